// Tests of the watermark dialog: its opening, its controls and preview, OK with its question,
// and the installed dialog opened from the paragraph editor's button.

#include "editor/dialogs/fqxDialogWatermark.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/uqxEditorHooks.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/FrameBrickFixture.h"
#include "support/WatermarkSite.h"

#include <QComboBox>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace fqxDialogWatermark_test {

using namespace Qt::StringLiterals;

// Answers the next message box with that button and keeps its text.
std::shared_ptr<QString> AnswerBox(int button)
{
    // The text is shared because the box opens after this function has returned; the queued
    // handler and the caller each hold the string. It stays empty until the box has been shown, so
    // read it after the call that opens the box.
    auto text = std::make_shared<QString>();
    QueueModalAnswer([text, button](QDialog &dialog) {
        // The cast to a reference throws std::bad_cast when the next dialog is of another type, so
        // answers must be queued in the order in which the dialogs appear.
        auto &box = dynamic_cast<TQxDialogSME &>(dialog);
        *text = box.htmlLabel->Text();
        // Values other than mrYes and mrNo, such as mrOK, press the OK button.
        QPushButton *clicked = button == mrYes  ? box.btnYes
                               : button == mrNo ? box.btnNo
                                                : box.btnOK;
        ASSERT_TRUE(clicked);
        clicked->click();
    });
    return text;
}

// Opens sites made of generated pictures and drives the watermark dialog on them, either built
// directly or through the installed hook. Each test fills site itself, after its addPicture calls.
class DialogWatermarkTest : public WatermarkSiteTest
{
protected:
    void SetUp() override
    {
        WatermarkSiteTest::SetUp();
        InstallEditorDialogs();
    }
    void TearDown() override
    {
        ClearModalAnswers();
        // The member would otherwise live until the fixture object is destroyed, which is after
        // the base class has been torn down.
        site.reset();
        WatermarkSiteTest::TearDown();
    }
    TQxTopic *topic(const QString &uid) const { return site->GetTopicFromUID(uid); }
    // Takes the way the editor takes: arguments in, modal dialog, result out. The call returns
    // once the dialog has closed, so any answers must be queued before it. Mode 1 is used with a
    // topic; mode 2 is used with a null topic and takes the site from main.FCurrentSite, which the
    // test sets beforehand.
    TQxDialogWatermarkResult openHook(int mode, TQxTopic *topic)
    {
        TQxDialogWatermarkArgs args;
        args.AImgEditMode = mode;
        args.ATopic = topic;
        return OpenDialogWatermark(args);
    }

    TQxEditorHookScope hooks;
    std::unique_ptr<TQxSite> site;
};

TEST_F(DialogWatermarkTest, NothingToWatermarkIsToldAndTheDialogCloses)
{
    // This picture has variants of 768 pixels and more, yet it must not count as new, so width is
    // not what rules it out here.
    addPicture(u"done.png"_s, {480, 768, 1024, 1600}, true);
    // Below 768 pixels there is no variant to draw into.
    addPicture(u"narrow.png"_s, {480});
    site = openPictures(
        PicturesTopic(u"alb"_s, u"album"_s, {PictureParagraph(u"p"_s, {u"done.png"_s})}) +
        PicturesTopic(u"pg"_s, u"page"_s, {PictureParagraph(u"q"_s, {u"narrow.png"_s})}));
    ASSERT_TRUE(site);
    // Needed by the case of mode 2, which passes no topic from which the site could be found.
    main.FCurrentSite = site.get();
    const struct
    {
        int mode;
        const char *topic;
        QString message;
    } cases[] = {
        {1, "alb", u"No new images to watermark on this topic."_s},
        {1, "pg", u"No new images to watermark on this topic."_s},
        {2, nullptr, u"No new images to watermark on your website."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // Queued before the dialog is opened, because openHook does not return while a box is
        // waiting.
        const auto told = AnswerBox(mrOK);
        const TQxDialogWatermarkResult result =
            openHook(c.mode, c.topic ? topic(QString::fromLatin1(c.topic)) : nullptr);
        EXPECT_EQ(*told, c.message);
        // The caller gets Cancel although the message itself was answered with OK.
        EXPECT_EQ(result.ModalResult, mrCancel);
        // The dialog itself never waited for an answer.
        EXPECT_EQ(PendingModalAnswers(), 0);
    }
    // main holds a plain pointer to a site that this fixture owns and destroys in TearDown, so it
    // is cleared here.
    main.FCurrentSite = nullptr;

    // Shown all the same (by its own caller), it closes at once.
    AnswerBox(mrOK);
    TQxDialogWatermark dialog(nullptr, 1, topic(u"alb"_s));
    dialog.show();
    // The wait runs the event loop until the dialog is gone, for two seconds at most, so closing
    // through a posted event is seen too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog.isVisible(); }, 2000));
    EXPECT_EQ(dialog.result(), mrCancel);
    EXPECT_FALSE(site->Modified());
}

TEST_F(DialogWatermarkTest, PreviewNavigationAndControls)
{
    addPicture(u"a.png"_s);
    // Without a 1024 variant the picture still counts, since it has one of 768 pixels; the message
    // below therefore speaks of two.
    addPicture(u"b.png"_s, {480, 768});
    site = openPictures(
        PicturesTopic(u"alb"_s, u"album"_s, {PictureParagraph(u"p"_s, {u"a.png"_s, u"b.png"_s})}));
    ASSERT_TRUE(site);
    // Built directly and not run modally, so the test can work the controls step by step without a
    // queued handler.
    TQxDialogWatermark d(nullptr, 1, topic(u"alb"_s));
    EXPECT_EQ(d.windowTitle(), u"Watermark Pictures"_s);
    EXPECT_EQ(d.nklApplicableMsg->text(),
              u"The watermark will be applied to <b>2 pictures</b> used in this topic."_s);
    EXPECT_EQ(d.lblInfosize->text(), u"The watermark function is only applicable to pictures "
                                     u"with a minimum width of 768px"_s);
    // With Cancel as the default button, Enter does not start an action that cannot be undone.
    EXPECT_TRUE(d.btnCancel->isDefault());
    EXPECT_FALSE(d.btnOK->isDefault());
    // The dialog is not shown yet, so isVisible() would be false for every control; isHidden()
    // reads the state of the bar itself.
    EXPECT_TRUE(d.pgb->isHidden());
    // The stored settings: "DejaVu Sans Bold" is no family of the list.
    EXPECT_EQ(d.edtText->text(), u"Zanvo test"_s);
    EXPECT_EQ(d.cbxFont->currentIndex(), -1);
    EXPECT_EQ(d.cbxSize->currentText(), u"10"_s);
    EXPECT_EQ(d.cbxPos->currentText(), u"Bottom Right"_s);
    EXPECT_EQ(d.tbOpacity->value(), 60);
    // The slider's value reaches the picture unscaled: 60 stays 60, and 200 stays 200 further
    // down.
    EXPECT_EQ(d.Image321->MasterAlpha(), 60);

    // The first picture at 768 pixels, its watermark bottom right.
    EXPECT_EQ(d.lblPicNum->text(), u"Picture 1/2"_s);
    EXPECT_EQ(d.Image321->Picture().size(), QSize(768, 576));
    const QImage &layer = d.Image321->Layer();
    ASSERT_FALSE(layer.isNull());
    // The expected place comes from the same function with zero offsets, so this checks the
    // arguments the dialog works with. Fixed numbers for a place follow below for the centred
    // position.
    EXPECT_EQ(d.Image321->LayerPos(),
              PlaceWatermark({768, 576}, layer.size(), wmpBottomRight, 0, 0, d.BottomMargin()));
    // As the stored font is not in the list, the text is drawn in the font that WatermarkFont
    // returns for Impact. Comparing heights is enough to see that font and size were used.
    EXPECT_EQ(layer.height(),
              RenderWatermarkLayer(u"Zanvo test"_s, WatermarkFont(u"Impact"_s), 69).height());
    EXPECT_GT(d.BottomMargin(), 0);

    // Arrows and the picture itself go round the list.
    d.btnNextPic->click();
    EXPECT_EQ(d.lblPicNum->text(), u"Picture 2/2"_s);
    // Shown before the click so that the picture has its place and size when the mouse event
    // arrives.
    d.show();
    QTest::mouseClick(d.Image321, Qt::LeftButton);
    EXPECT_EQ(d.lblPicNum->text(), u"Picture 1/2"_s);
    d.btnPrevPic->click();
    // The index counts from 0 and the label from 1: going back from index 0 wraps to index 1,
    // which reads "Picture 2/2".
    EXPECT_EQ(d.FCurrImgIdx, 1);
    EXPECT_EQ(d.lblPicNum->text(), u"Picture 2/2"_s);
    // Wraps from index 1 to 0, so the checks below run on the first picture, whose size of 768 x
    // 576 was checked above.
    d.btnNextPic->click();

    // The opacity fades the layer; offsets move it.
    d.tbOpacity->setValue(200);
    EXPECT_EQ(d.Image321->MasterAlpha(), 200);
    d.tbDx->setValue(10);
    d.tbDy->setValue(20);
    EXPECT_EQ(d.Image321->LayerPos(),
              PlaceWatermark({768, 576}, layer.size(), wmpBottomRight, 10, 20, d.BottomMargin()));
    // A new position starts at its corner; centred, the horizontal offset is off.
    d.cbxPos->setCurrentIndex(wmpTopCentered);
    // The offsets 10 and 20 set above must be gone, or the watermark would start away from its new
    // place.
    EXPECT_EQ(d.tbDx->value(), 0);
    EXPECT_EQ(d.tbDy->value(), 0);
    EXPECT_FALSE(d.tbDx->isEnabled());
    EXPECT_FALSE(d.lblDx->isEnabled());
    EXPECT_TRUE(d.tbDy->isEnabled());
    d.tbDy->setValue(10);
    // The layer is centred by whole-number division, and its y comes from the offset alone: 10
    // percent of the height 576 is 57.6, which rounds to the 58 expected here.
    EXPECT_EQ(d.Image321->LayerPos(), QPoint((768 - d.Image321->Layer().width()) / 2, 58));
    d.cbxPos->setCurrentIndex(wmpTopLeft);
    EXPECT_TRUE(d.tbDx->isEnabled());

    // A text wider than the picture starts left of it at "Top Left".
    d.cbxSize->setCurrentIndex(14);
    d.edtText->setText(u"A watermark far wider than the picture"_s);
    EXPECT_GT(d.Image321->Layer().width(), 768);
    // The right edges of layer and picture meet when the layer is the wider one: a layer of 1000
    // pixels would start at 768 - 1000 = -232.
    EXPECT_EQ(d.Image321->LayerPos().x(), 768 - d.Image321->Layer().width());
    EXPECT_LT(d.Image321->LayerPos().x(), 0);

    // "©" goes in at the caret.
    d.edtText->setText(u"Zanvo"_s);
    // setText leaves the caret at the end, where the sign would be appended; moving it to 0 shows
    // that the caret decides the place.
    d.edtText->setCursorPosition(0);
    d.sbtCopyright->click();
    EXPECT_EQ(d.edtText->text(), u"\u00A9Zanvo"_s);

    QString opened;
    // Replaces the opening of a browser and keeps the address for the check.
    d.FOpenUrl = [&](const QString &address) { opened = address; };
    d.btnHelp->click();
    // Ties the number 49 to its key, so that the address compared next is known to be the one of
    // the watermark help.
    EXPECT_EQ(WebLinkKey(49), u"WatermarkHelp"_s);
    EXPECT_EQ(opened, GetWebLinkURL(49));
    // Moving controls and changing the text leaves the site alone; settings are stored on OK.
    EXPECT_FALSE(site->Modified());
}

TEST_F(DialogWatermarkTest, OneSitePictureDisablesTheArrows)
{
    addPicture(u"a.png"_s);
    // No topic uses the picture, yet mode 2 counts it, because that mode goes by the pictures of
    // the site. The site is passed in place of a topic.
    site = openPictures(QString());
    ASSERT_TRUE(site);
    TQxDialogWatermark d(nullptr, 2, nullptr, site.get());
    EXPECT_EQ(d.nklApplicableMsg->text(),
              u"The watermark will be applied to <b>1 picture</b> used in your website."_s);
    EXPECT_FALSE(d.btnPrevPic->isEnabled());
    EXPECT_FALSE(d.btnNextPic->isEnabled());
}

TEST_F(DialogWatermarkTest, OkAsksThenStoresWritesAndListsWhatFailed)
{
    addPicture(u"a.png"_s);
    addPicture(u"b.png"_s);
    site = openPictures(
        PicturesTopic(u"alb"_s, u"album"_s, {PictureParagraph(u"p"_s, {u"a.png"_s, u"b.png"_s})}));
    ASSERT_TRUE(site);
    // The bytes before any writing, compared once after No and once after Yes.
    const QByteArray a768 = ReadBytes(variant(u"a.png"_s, 768));
    // Blocks one variant of b.png while a.png stays writable, so a single run has one success and
    // one failure. The lock lasts until the end of the test.
    ScopedUnwritableFile unwritable(variant(u"b.png"_s, 1024));
    // Without a working lock b.png would be written as well and no failure would be listed.
    if (!unwritable.active())
        GTEST_SKIP() << "the file system cannot lock a file against its owner";

    std::shared_ptr<QString> question, failed;
    int afterNo = -1;
    // The handler runs inside openHook below, while the dialog is open; the locals it captures by
    // reference are still alive then.
    QueueModalAnswer([&](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogWatermark &>(dialog);
        // findText gives -1 when the family is not installed; the stored font would then be empty
        // and the check on it below would fail.
        d.cbxFont->setCurrentIndex(d.cbxFont->findText(u"DejaVu Sans"_s));
        d.cbxSize->setCurrentIndex(4);
        d.cbxPos->setCurrentIndex(wmpBottomLeft);
        d.tbDx->setValue(3);
        d.tbDy->setValue(4);
        d.tbOpacity->setValue(128);
        d.edtText->setText(u"\u00A9 Mine"_s);
        // No keeps the dialog open and writes nothing.
        question = AnswerBox(mrNo);
        d.btnOK->click();
        // Read while the dialog is still open: mrNone shows that No has not ended it.
        afterNo = d.result();
        EXPECT_TRUE(ReadBytes(variant(u"a.png"_s, 768)) == a768);
        EXPECT_FALSE(site->Modified());
        // The two answers are used up in this order: Yes for the question, OK for the list of
        // failures that comes after the writing.
        AnswerBox(mrYes);
        failed = AnswerBox(mrOK);
        d.btnOK->click();
    });
    const TQxDialogWatermarkResult result = openHook(1, topic(u"alb"_s));
    // Zero shows that the second question and the list of failures really appeared.
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(afterNo, mrNone);
    ASSERT_TRUE(question);
    EXPECT_EQ(*question, u"The watermark will be applied to <b>2 pictures</b> used in this "
                         u"topic.<br><br>There is no undo possible thereafter for this action "
                         u"except if you exit Zanvo without saving any changes.<br><br>Do you "
                         u"want to continue ?"_s);
    // A picture that failed does not turn the result into Cancel.
    EXPECT_EQ(result.ModalResult, mrOK);

    // The settings of the controls are the site's now.
    const TQxWatermarkSettings stored = TQxWatermarkSettings::Read(*site);
    EXPECT_EQ(stored.Text, u"\u00A9 Mine"_s);
    EXPECT_EQ(stored.Font, u"DejaVu Sans"_s);
    // The stored size is the index in the combo box, not the number it displays.
    EXPECT_EQ(stored.Size, 4);
    EXPECT_EQ(stored.Position, int(wmpBottomLeft));
    EXPECT_EQ(stored.Dx, 3);
    EXPECT_EQ(stored.Dy, 4);
    EXPECT_EQ(stored.Opacity, 128);
    // One picture done, the other named at the end and left for another try.
    EXPECT_TRUE(ReadBytes(variant(u"a.png"_s, 768)) != a768);
    EXPECT_TRUE(site->FMediaLib->IsMediaWatermarked(u"a.png"_s, 768));
    // The lock was on the 1024 variant, but the picture's 768 variant is not marked either.
    EXPECT_FALSE(site->FMediaLib->IsMediaWatermarked(u"b.png"_s, 768));
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->contains(u"large/b.png"_s)) << failed->toStdString();
    EXPECT_TRUE(site->Modified());
}

TEST_F(DialogWatermarkTest, AFontNotInstalledIsStoredEmpty)
{
    addPicture(u"a.png"_s);
    site = openPictures(QString(), u"<font>No Such Font 42</font>"_s);
    ASSERT_TRUE(site);
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogWatermark &>(dialog);
        // An unknown family selects nothing in the list, and drawing falls back to the font for
        // Impact.
        EXPECT_EQ(d.cbxFont->currentIndex(), -1);
        EXPECT_EQ(d.DrawnFont().family(), WatermarkFont(u"Impact"_s).family());
        // Queued from inside the handler, since the question appears during the click that
        // follows.
        AnswerBox(mrYes);
        d.btnOK->click();
    });
    main.FCurrentSite = site.get();
    EXPECT_EQ(openHook(2, nullptr).ModalResult, mrOK);
    main.FCurrentSite = nullptr;
    // With no entry selected an empty name is stored; the unknown name from the site's settings is
    // not kept.
    EXPECT_EQ(TQxWatermarkSettings::Read(*site).Font, QString());
    EXPECT_TRUE(site->FMediaLib->IsMediaWatermarked(u"a.png"_s, 768));
}

// The installed dialog from the paragraph editor's button, on the album of the build site.
class WatermarkButtonTest : public FrameBrickFixture<>
{
protected:
    void TearDown() override
    {
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    TQxEditorHookScope hooks;
};

TEST_F(WatermarkButtonTest, TheEditorsButtonOpensTheDialogOnItsTopic)
{
    // Starts from reset hooks, so the dialog that the button opens is the one installed on the
    // next line.
    ResetEditorHooks();
    InstallEditorDialogs();
    TQxTopic *photos = ownSite->GetTopicFromUID(u"photos"_s);
    ASSERT_TRUE(photos);
    // value(0) gives a null pointer for an empty list instead of failing, and the assertion below
    // catches it.
    TXMLTag *photoItem = photos->Item_GetAllItems().value(0);
    TXMLTag *brick = photos->Item_GetBrickVals(photoItem, -1).value(0);
    ASSERT_TRUE(brick);
    // The button works on what the frame is showing, so the frame is put on the first brick of the
    // topic first.
    frame->MapToBrickVal(photos, photoItem, brick, ownSite->ElementHandle(brick));
    const QString ph1 = ownSite->FMediaLib->GetMediaFullPath(u"ph1.png"_s, 768, false, true);
    const QByteArray before = ReadBytes(ph1);

    QString shown;
    QueueModalAnswer([&](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogWatermark &>(dialog);
        shown = d.nklApplicableMsg->text();
        d.btnCancel->click();
    });
    frame->sbtParagWatermark->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    // All three pictures of the topic count, although the frame shows a single brick.
    EXPECT_EQ(shown, u"The watermark will be applied to <b>3 pictures</b> used in this topic."_s);
    EXPECT_TRUE(ReadBytes(ph1) == before);
    EXPECT_FALSE(ownSite->FMediaLib->IsMediaWatermarked(u"ph1.png"_s, 768));

    // A second round after the cancelled one: the same button opens the dialog again, and this
    // time the pictures are written.
    QueueModalAnswer([](QDialog &dialog) {
        AnswerBox(mrYes);
        dynamic_cast<TQxDialogWatermark &>(dialog).btnOK->click();
    });
    frame->sbtParagWatermark->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_TRUE(ReadBytes(ph1) != before);
    for (const QString &uid : {u"ph1.png"_s, u"ph2.png"_s, u"ph3.png"_s})
        EXPECT_TRUE(ownSite->FMediaLib->IsMediaWatermarked(uid, 768)) << uid.toStdString();
    EXPECT_TRUE(ownSite->Modified());
}

} // namespace fqxDialogWatermark_test
