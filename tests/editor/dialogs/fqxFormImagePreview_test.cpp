// Tests of the window that shows a picture at its natural size.

#include "editor/dialogs/fqxFormImagePreview.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"
#include "support/MessageAnswers.h"
#include "support/TestPictures.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

namespace fqxFormImagePreview_test {

using namespace Qt::StringLiterals;

// Shows picture files in the preview, either through the installed hook or by a click in the
// paragraph editor. The tests look at the window from a queued handler, because the call that
// opens it is modal.
class FormImagePreviewTest : public FrameBrickFixture<>
{
protected:
    void SetUp() override
    {
        FrameBrickFixture::SetUp();
        InstallEditorDialogs();
        // Makes sure that the folder exists before writeFile puts pictures into it.
        QDir().mkpath(dir());
    }
    void TearDown() override
    {
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    // The file is closed when the function ends, so its bytes are on disk before the caller uses
    // the path.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    static TQxFormImagePreviewResult open(const QString &fileName)
    {
        TQxFormImagePreviewArgs args;
        args.ImageFileName = fileName;
        return OpenFormImagePreview(args);
    }
};

TEST_F(FormImagePreviewTest, TheWindowFitsThePictureCentredAndEscapeClosesIt)
{
    // The window is the picture plus 50 by 80, with a least size of 360 by 243. So 500 x 300 gives
    // 550 x 380, 200 x 200 gives 360 x 280, and 200 x 60 is raised from 140 to 243 in height.
    const struct
    {
        int width, height;
        QSize client;
    } cases[] = {
        // Narrow pictures get room for the OK button; the picture sits in the middle.
        {200, 200, {360, 280}},
        // A low picture gets the window's least height.
        {200, 60, {360, 243}},
        {500, 300, {550, 380}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        // The name is built from the width, so the second case overwrites the p200.png of the
        // first one.
        const QString file =
            writeFile(u"p%1.png"_s.arg(c.width), PngBytes(c.width, c.height, Qt::green));
        QueueModalAnswer([&c](QDialog &dialog) {
            auto &form = dynamic_cast<TQxFormImagePreview &>(dialog);
            EXPECT_EQ(form.windowTitle(), u"Picture Preview"_s);
            EXPECT_EQ(form.size(), c.client);
            EXPECT_EQ(form.ImagePreview->size(), QSize(c.width, c.height));
            const QRect shown = form.ImagePreview->geometry();
            const QSize room = form.ScrollBox->viewport()->size();
            EXPECT_EQ(shown.left(), (room.width() - c.width) / 2);
            // A picture taller than the room starts at 0 instead of at a negative position, where
            // its top could not be reached by scrolling.
            EXPECT_EQ(shown.top(), qMax(0, (room.height() - c.height) / 2));
            // Made wider, the picture stays in the middle.
            form.resize(c.client.width() + 100, c.client.height());
            // Lets pending layout events run, so that the geometry read next belongs to the new
            // width.
            QCoreApplication::processEvents();
            EXPECT_EQ(form.ImagePreview->geometry().left(),
                      (form.ScrollBox->viewport()->width() - c.width) / 2);
            QTest::keyClick(&form, Qt::Key_Escape);
            EXPECT_FALSE(form.isVisible());
        });
        // Closing with Escape counts as OK here, because the window has nothing to cancel.
        EXPECT_EQ(open(file).ModalResult, mrOK);
        EXPECT_EQ(PendingModalAnswers(), 0);
    }
}

TEST_F(FormImagePreviewTest, APictureThatCannotBeLoadedIsNotShown)
{
    // The name looks like a picture but the content cannot be decoded, so the failure comes from
    // loading and not from a missing file.
    const QString broken = writeFile(u"broken.png"_s, "not a picture");
    QStringList said;
    AnswerMessageBox(QMessageBox::Ok, &said);
    const TQxFormImagePreviewResult result = open(broken);
    EXPECT_FALSE(result.IsOK());
    // The one box shown is the message; no preview window was opened.
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(said, QStringList{u"The picture \"broken.png\" cannot be shown."_s});
    // Built directly, without the hook, the window reports a picture it cannot load by throwing,
    // and no message box is involved.
    EXPECT_THROW(TQxFormImagePreview(nullptr, filePath(u"missing.png"_s)), std::runtime_error);
}

// A click on the paragraph's picture in the editor shows it.
TEST_F(FormImagePreviewTest, AClickOnTheParagraphPictureOpensIt)
{
    // The second brick of the paragraph is its picture; value(1) gives null if there are fewer
    // bricks, which the next line catches.
    TXMLTag *pic = TQxTopic::Item_ReadBrickVals(item).value(1);
    ASSERT_TRUE(pic);
    frame->MapToBrickVal(home, item, pic, ownSite->ElementHandle(pic));
    // The path the preview is expected to show; its width is compared at the end.
    const QString file = home->BrickVal_GetPic(pic, 0, 1024, false);
    ASSERT_FALSE(file.isEmpty());
    // Stays empty if the handler does not run, so the comparison at the end fails as well.
    QString shown;
    QueueModalAnswer([&shown](QDialog &dialog) {
        auto &form = dynamic_cast<TQxFormImagePreview &>(dialog);
        ASSERT_FALSE(form.ImagePreview->pixmap().isNull());
        shown = QString::number(form.ImagePreview->pixmap().width());
        // The editor shows its pictures on white.
        EXPECT_EQ(form.ScrollBox->viewport()->palette().color(QPalette::Window), QColor(Qt::white));
        QTest::keyClick(&form, Qt::Key_Escape);
    });
    QTest::mouseClick(frame->pbxPicture, Qt::LeftButton);
    EXPECT_EQ(PendingModalAnswers(), 0);
    // Equal widths show that the window got the file of the 1024 request at its natural size, not
    // the scaled picture of the editor.
    EXPECT_EQ(shown, QString::number(QImage(file).width()));
}

} // namespace fqxFormImagePreview_test
