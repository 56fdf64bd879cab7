#include "app/fqxMainForm.h"

#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "locale/uqxTranslate.h"

#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

TEST(MainForm, StartsWithTheProductTitle)
{
    TQxMainForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quorel Zanvo"));
    EXPECT_TRUE(form.isVisible());
}

TEST(MainForm, IsTheMainWindowTheSiteModelReaches)
{
    {
        TQxMainForm form;
        EXPECT_EQ(&QxMainServices(), static_cast<TQxMainServices *>(&form));
    }
    EXPECT_EQ(dynamic_cast<TQxMainForm *>(&QxMainServices()), nullptr);
}

TEST(MainForm, RetranslatesItsCaptionsWhenTheLanguageChanges)
{
    TQxMainForm form;
    form.show();
    form.setWindowTitle(QStringLiteral("stale"));
    ASSERT_TRUE(UseUILanguage(QStringLiteral("de")));
    const auto english = qScopeGuard([] { UseUILanguage(QString()); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quorel Zanvo"));
    EXPECT_EQ(_("Error"), QStringLiteral("Fehler"));
}

TEST(MainForm, AnswersTheQuestionsAndMessagesOfTheLowerLayers)
{
    TQxMainForm form;
    QueueModalAnswer([](QDialog &dialog) {
        auto &box = dynamic_cast<TQxDialogSME &>(dialog);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Confirm"));
        // The program's own link markup reaches the label as a link.
        EXPECT_TRUE(box.htmlLabel->text().contains(QLatin1String("href=\"https://example.com/\"")));
        box.btnNo->click();
    });
    EXPECT_EQ(QxMainServices().ShowInfoOrQuestion(
                  QStringLiteral("<b>Go?</b><br><a:https://example.com/>advice</a>"), 4),
              7);

    QueueModalAnswer([](QDialog &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Quorel Zanvo"));
        EXPECT_EQ(box.text(), QStringLiteral("Done."));
        box.button(QMessageBox::Ok)->click();
    });
    QxMainServices().ShowMessage(QStringLiteral("Done."));
    EXPECT_EQ(PendingModalAnswers(), 0);
}
