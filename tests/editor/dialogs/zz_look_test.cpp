/*
 * Opens the real add-paragraph dialog on the home topic and saves a picture of it as it opens,
 * then with the object and the product choice, all from an answer queued to run while the dialog
 * is up.
 */
#include "editor/dialogs/fqxDialogAddParagraph.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "support/SiteBuildFixture.h"
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
namespace zz_look_test {
using namespace Qt::StringLiterals;
class LookTest : public SiteBuildTest {};
TEST_F(LookTest, Shots)
{
    auto site = openBuildSite();
    InstallEditorDialogs();
    TQxDialogAddParagraphArgs args;
    args.ATopic = site->GetTopicFromUID(u"home"_s);
    args.edtParagTitle = u"Paragraph title"_s;
    args.mmoParagText = u"Lorem ipsum"_s;
    // Queued before the dialog is opened, since the call that opens it returns only after the
    // dialog has closed.
    QueueModalAnswer([](QDialog &shown) {
        auto &d = dynamic_cast<TQxDialogAddParagraph &>(shown);
        // Waits until a model is selected, for at most 30 seconds.
        QTest::qWaitFor([&d] { return !d.FSelectedWireFrame.isEmpty(); }, 30000);
        QTest::qWait(1500);
        d.grab().save(u"/tmp/ap-text.png"_s);
        QTest::mouseClick(d.rbtObject, Qt::LeftButton);
        QTest::qWait(1500);
        d.grab().save(u"/tmp/ap-object.png"_s);
        QTest::mouseClick(d.rbtProduct, Qt::LeftButton);
        QTest::qWait(1500);
        d.grab().save(u"/tmp/ap-product.png"_s);
        d.reject();
    });
    OpenDialogAddParagraph(args);
}
}
