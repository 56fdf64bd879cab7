// Tests of the subscription pop-up page of the options step, through its controls.

#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "editor/uqxEditorHooks.h"
#include "media/uqxMediaLib.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/MessageAnswers.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFrame>
#include <QMessageBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace fqxSettingsSubscribe_test {

using namespace Qt::StringLiterals;

namespace {

// Placed inside the topics element by body(), which wraps it with the popup settings of each test.
const QString kPlainSite =
    u"<topic uid=\"home\"><general><name>Home</name><title>Home</title></general></topic>"_s;

// Runs the subscription page in a real main form with the file chooser replaced. A test calls
// open() with a document from body(), and popup() reads back what the page wrote. open() can stop
// before the page is shown, for checks on boxes that are not filled yet; showPage() then finishes
// the job.
class SubscribePageTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The hooks are shared by the whole process, so both are saved here and put back in
        // TearDown(), also when a test replaces the picker halfway.
        savedChooser = EditorHooks().ChooseMediaFile;
        savedPicker = EditorHooks().DialogOpenMediaPics;
        // Returns the value that chosen has at the time of the call, so a test sets the path just
        // before its click. The counter shows whether the file dialog was used at all.
        EditorHooks().ChooseMediaFile = [this](const TQxMediaFileChoiceArgs &) {
            ++chooserCalls;
            return chosen;
        };
    }
    void TearDown() override
    {
        ClearModalAnswers();
        SetModalAnswersRequired(false);
        // The replacements refer to this fixture or to locals of the finished test, so they are
        // removed before the form closes.
        EditorHooks().ChooseMediaFile = savedChooser;
        EditorHooks().DialogOpenMediaPics = savedPicker;
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(45, {});
        SiteTest::TearDown();
    }
    // Opens the site of this document body in the main window; the options step is shown only
    // when asked.
    void open(const QString &body, bool show = true)
    {
        openSite(body);
        RegisterStepFrame(45, [](QWidget *owner) -> TQxCustomMainForm * {
            return new TQxMainFrameSettings(owner);
        });
        form = std::make_unique<TQxMainForm>();
        // The ini path depends on the form, and the file has to be there before CreateSteps()
        // runs.
        WriteBytes(form->WritableDataDir() + u"quorel13.ini"_s, "[General]\r\n");
        form->CreateSteps();
        frame = qobject_cast<TQxMainFrameSettings *>(form->FramePtrFromFrameID(45));
        ASSERT_NE(frame, nullptr);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        // Without showPage() the frame exists but its loading pass has not run, and boxes are not
        // yet held to the answer queue.
        if (show)
            showPage();
    }
    void showPage()
    {
        // The step is opened first and the page then chosen by passing the menu link to its
        // handler, as a click on that link would.
        form->GotoFrame(45, 0);
        frame->OnSubMenuClick(frame->findChild<QObject *>(u"lylSubscribe"_s));
        QCoreApplication::processEvents();
        SetModalAnswersRequired(true);
    }
    // Puts popup inside iserv/mailinglist/popup. For example, "<enabled>1</enabled>" becomes the
    // setting site.iserv.mailinglist.popup.enabled with value 1. The iserv text goes in front of
    // that element, so a test can add service settings of its own.
    static QString body(const QString &popup, const QString &iserv = QString())
    {
        return u"<general><lcid>1033</lcid></general><topics>"_s + kPlainSite +
               u"</topics><iserv>"_s + iserv + u"<mailinglist><popup>"_s + popup +
               u"</popup></mailinglist></iserv>"_s;
    }
    TQxSite &site() const { return *QxMainServices().FCurrentSite; }
    QString popup(const char *key) const
    {
        return site().FXMLData->ReadString(u"site.iserv.mailinglist.popup."_s +
                                               QLatin1StringView(key),
                                           u"<none>"_s);
    }
    // Writes a real image that can be decoded again, with the format taken from the file
    // extension, and returns its full path.
    QString picture(const QString &name)
    {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString file = filePath(name);
        EXPECT_TRUE(image.save(file));
        return file;
    }

    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameSettings *frame = nullptr;
    TQxMediaFileChoiceHook savedChooser;
    std::function<TQxDialogOpenMediaPicsResult(const TQxDialogOpenMediaPicsArgs &)> savedPicker;
    // An empty path until a test sets it.
    QString chosen;
    int chooserCalls = 0;
};

} // namespace

TEST_F(SubscribePageTest, CheckingThePopupSwitchesTheMailingListOnWithoutItsMessage)
{
    // The mailing list is switched off explicitly, so that the popup has something to switch on.
    open(body(QString(), u"<mailinglist><enabled>0</enabled></mailinglist>"_s));
    ASSERT_FALSE(site().UseISMailingList());
    // The size is checked before an index is used. Entry 2 is the mailing list's row on the
    // services page, and it has to follow what happens on this page.
    ASSERT_EQ(frame->FchkIServices.size(), 5);
    EXPECT_FALSE(frame->FchkIServices[2].Check->isChecked());
    EXPECT_FALSE(frame->pnlSubscribeContent->isEnabled());
    EXPECT_FALSE(frame->gbxSubscribeOptions->isEnabled());

    frame->chkSubscribePopup->click(); // a message box now would throw: none is queued
    // Read from the setting itself, then checked on both pages: the service row is checked and can
    // be configured, and the popup's own panels are enabled.
    EXPECT_TRUE(QxSettings::Get(site(), TQxSite::kRowUseISMailingList));
    EXPECT_TRUE(site().UseSubscribePopup());
    EXPECT_TRUE(frame->FchkIServices[2].Check->isChecked());
    EXPECT_TRUE(frame->FchkIServices[2].Configure->isEnabled());
    EXPECT_TRUE(frame->pnlSubscribeContent->isEnabled());
    EXPECT_TRUE(frame->btnSubscribeConfig->isEnabled());
    EXPECT_TRUE(frame->gbxSubscribeOptions->isEnabled());

    // The hook refers to a local counter, so it is put back right after the click and not left to
    // TearDown(), which does not restore this one.
    int configCalls = 0;
    const auto savedConfig = EditorHooks().DialogIServMLConfig;
    EditorHooks().DialogIServMLConfig = [&](const TQxDialogIServMLConfigArgs &) {
        ++configCalls;
        return TQxDialogIServMLConfigResult{};
    };
    frame->btnSubscribeConfig->click();
    EditorHooks().DialogIServMLConfig = savedConfig;
    EXPECT_EQ(configCalls, 1);

    // The link works in one direction: switching the popup on starts the service, but switching it
    // off leaves the service running, as other parts may use it.
    frame->chkSubscribePopup->click();
    EXPECT_FALSE(site().UseSubscribePopup());
    EXPECT_TRUE(QxSettings::Get(site(), TQxSite::kRowUseISMailingList)) << "the service stays on";
    EXPECT_FALSE(frame->pnlSubscribeContent->isEnabled());
}

TEST_F(SubscribePageTest, NumberBoxesAreWrittenOnlyOnceTheLoadingPassFilledThem)
{
    // Neither trig_secs nor freq_days is stored, so whatever popup() returns for them later was
    // written by the page.
    open(body(u"<enabled>1</enabled><trig_mode>delay</trig_mode><freq_mode>days</freq_mode>"_s),
         false);
    // The step has not been shown yet: its boxes hold nothing of the site.
    QTest::keyClicks(frame->edtSubscribeTriggerDelay, u"12"_s);
    QTest::keyClicks(frame->edtSubscribeFreqDays, u"7"_s);
    // The typed digits reached the boxes but must not reach the site, since the boxes do not show
    // the site's values yet.
    EXPECT_EQ(popup("trig_secs"), u"<none>"_s);
    EXPECT_EQ(popup("freq_days"), u"<none>"_s);

    showPage();
    // The loading pass replaces the typed 12 and 7 by the defaults 5 and 90, and showing a default
    // does not store it.
    EXPECT_EQ(frame->edtSubscribeTriggerDelay->text(), u"5"_s);
    EXPECT_EQ(frame->edtSubscribeFreqDays->text(), u"90"_s);
    EXPECT_EQ(popup("trig_secs"), u"<none>"_s) << "loading writes nothing";
    // Selecting all makes the typed digits replace the 5; otherwise they would be added to it, as
    // in "512".
    frame->edtSubscribeTriggerDelay->selectAll();
    QTest::keyClicks(frame->edtSubscribeTriggerDelay, u"12"_s);
    EXPECT_EQ(popup("trig_secs"), u"12"_s);
    // The up-down steps within its bounds.
    frame->edtSubscribeFreqDays->setText(u"365"_s);
    frame->findChild<QWidget *>(u"udSubscribeFreqDaysUp"_s)->setFocus();
    QTest::mouseClick(frame->findChild<QWidget *>(u"udSubscribeFreqDaysUp"_s), Qt::LeftButton);
    // At 365, the upper bound, a step up changes nothing; the step down then gives 364 and stores
    // it.
    EXPECT_EQ(frame->edtSubscribeFreqDays->text(), u"365"_s);
    QTest::mouseClick(frame->findChild<QWidget *>(u"udSubscribeFreqDaysDown"_s), Qt::LeftButton);
    EXPECT_EQ(popup("freq_days"), u"364"_s);
}

TEST_F(SubscribePageTest, ModeRadiosStoreTheirWordAndEnableTheirBox)
{
    open(body(u"<enabled>1</enabled><trig_mode>delay</trig_mode><freq_mode>days</freq_mode>"_s));
    EXPECT_TRUE(frame->rbtSubscribeTriggerDelay->isChecked());
    EXPECT_TRUE(frame->rbtSubscribeFreqDays->isChecked());
    EXPECT_TRUE(frame->edtSubscribeFreqDays->isEnabled());
    EXPECT_TRUE(frame->udSubscribeFreqDays->isEnabled());

    frame->rbtSubscribeFreqVisit->click();
    EXPECT_EQ(popup("freq_mode"), QString()) << "stored empty";
    EXPECT_FALSE(frame->edtSubscribeFreqDays->isEnabled());
    EXPECT_FALSE(frame->udSubscribeFreqDays->isEnabled());
    frame->rbtSubscribeTriggerScroll->click();
    EXPECT_EQ(popup("trig_mode"), QString());
    EXPECT_FALSE(frame->edtSubscribeTriggerDelay->isEnabled());
    frame->rbtSubscribeTriggerDelay->click();
    EXPECT_EQ(popup("trig_mode"), u"delay"_s);
    EXPECT_TRUE(frame->edtSubscribeTriggerDelay->isEnabled());

    // Until a date is stored the end shown is a day after the reading.
    EXPECT_NEAR(double(QDateTime::currentDateTime().secsTo(frame->dtpSubscribeEndDate->dateTime())),
                86400.0, 120.0);
    // The date field stays disabled until the end date is switched on, even though it already
    // shows a date.
    EXPECT_FALSE(frame->dtpSubscribeEndDate->isEnabled());
    frame->chkSubscribeEndDate->click();
    EXPECT_TRUE(site().SubscribeUseEndDate());
    EXPECT_TRUE(frame->dtpSubscribeEndDate->isEnabled());
}

TEST_F(SubscribePageTest, StoredWidthsOutsideTheListsShowUnchanged)
{
    // The value 450px is not among the choices of the two boxes, yet both have to show it, and
    // loading must neither replace it nor mark the site as modified.
    open(body(u"<img><width>450px</width></img><maxwidth>450px</maxwidth>"_s));
    EXPECT_EQ(frame->cbxSubscribeImgWidth->currentText(), u"450px"_s);
    EXPECT_EQ(frame->cbxSubscribeMaxWidth->currentText(), u"450px"_s);
    EXPECT_FALSE(site().Modified());
    // Once the user picks a choice, the odd value is replaced: the first entry stores 500px.
    frame->cbxSubscribeMaxWidth->setCurrentIndex(0);
    EXPECT_EQ(site().SubscribePopupWidth(), u"500px"_s);
}

TEST_F(SubscribePageTest, PictureIsAddedReusedAndDeleted)
{
    open(body(u"<enabled>1</enabled>"_s));
    EXPECT_TRUE(frame->btnAddSubscribeImg->isVisible());
    EXPECT_FALSE(frame->btnDeleteSubscribeImg->isVisible());
    EXPECT_FALSE(frame->imgSubscribeImage->isVisible());

    // The path is set before the click because the stub returns it from inside the handler.
    chosen = picture(u"popup.png"_s);
    frame->btnAddSubscribeImg->click();
    EXPECT_EQ(chooserCalls, 1);
    // The popup refers to the picture by its id in the media library, not by the file path that
    // was chosen.
    const QString uid = site().SubscribePopupImage();
    ASSERT_FALSE(uid.isEmpty());
    EXPECT_TRUE(site().FMediaLib->MediaExists(uid));
    // Add and reuse give way to delete while a picture is set; the buttons change back after it is
    // deleted.
    EXPECT_FALSE(frame->btnAddSubscribeImg->isVisible());
    EXPECT_FALSE(frame->btnReuseSubscribeImg->isVisible());
    EXPECT_TRUE(frame->btnDeleteSubscribeImg->isVisible());
    EXPECT_TRUE(frame->imgSubscribeImage->isVisible());
    EXPECT_FALSE(frame->imgSubscribeImage->pixmap().isNull());

    // Deleting clears the popup's reference. The id is kept in uid and used again below through
    // the picker.
    frame->btnDeleteSubscribeImg->click();
    EXPECT_TRUE(site().SubscribePopupImage().isEmpty());
    EXPECT_TRUE(frame->btnReuseSubscribeImg->isVisible());
    EXPECT_FALSE(frame->imgSubscribeImage->isVisible());

    // Reuse picks from the library; Ctrl with "Add" does the same.
    int pickerCalls = 0;
    // Captured by reference, so changing it later changes what the picker returns.
    QString picked = uid;
    EditorHooks().DialogOpenMediaPics = [&](const TQxDialogOpenMediaPicsArgs &) {
        ++pickerCalls;
        TQxDialogOpenMediaPicsResult r;
        r.ModalResult = mrOK;
        r.MUID = picked;
        return r;
    };
    frame->btnReuseSubscribeImg->click();
    EXPECT_EQ(site().SubscribePopupImage(), uid);
    frame->btnDeleteSubscribeImg->click();
    // Stands in for the keyboard, so no real key has to be held. It stays true for the rest of the
    // test.
    frame->FControlHeld = [] { return true; };
    frame->btnAddSubscribeImg->click();
    // Two picker calls, one from the reuse button and one from add with Ctrl, while the chooser
    // count is still the 1 from the first picture.
    EXPECT_EQ(pickerCalls, 2);
    EXPECT_EQ(chooserCalls, 1) << "no file dialog with Ctrl held";
    EXPECT_EQ(site().SubscribePopupImage(), uid);
    frame->btnDeleteSubscribeImg->click();

    // A library without pictures only says so.
    picked = u"empty"_s;
    // The picker answers mrOK even here and tells of a library without pictures through the word
    // "empty" in place of an id. The page has to recognise that word and not store it as the
    // popup's picture.
    QStringList messages;
    AnswerMessageBox(QMessageBox::Ok, &messages);
    frame->btnReuseSubscribeImg->click();
    EXPECT_EQ(messages, QStringList{u"No picture"_s});
    EXPECT_TRUE(site().SubscribePopupImage().isEmpty());
}

TEST_F(SubscribePageTest, AFileThatIsNoPictureIsRefusedWithItsMessage)
{
    open(body(u"<enabled>1</enabled>"_s));
    // The name ends in .png but the content is plain text, so a check of the extension alone would
    // let it through.
    chosen = filePath(u"notes.png"_s);
    WriteBytes(chosen, "not a picture at all");
    QStringList messages;
    AnswerMessageBox(QMessageBox::Ok, &messages);
    frame->btnAddSubscribeImg->click();
    EXPECT_EQ(messages, QStringList{u"Your picture file is not recognized"_s});
    EXPECT_TRUE(site().SubscribePopupImage().isEmpty());
    // The setting was not written at all, which is stricter than the empty id checked above.
    EXPECT_EQ(popup("img.muid"), u"<none>"_s);
    EXPECT_TRUE(frame->btnAddSubscribeImg->isVisible());
}

} // namespace fqxSettingsSubscribe_test
