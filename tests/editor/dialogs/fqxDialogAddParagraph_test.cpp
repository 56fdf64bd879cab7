// Tests of the dialog that chooses the content and the place of a new paragraph.

#include "editor/dialogs/fqxDialogAddParagraph.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxAddParagraph.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/MessageAnswers.h"
#include "support/SiteBuildFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace fqxDialogAddParagraph_test {

using namespace Qt::StringLiterals;

// Section and key under which the dialog remembers the last position; the fixture deletes the
// entry before and after each test.
const QString kSection = u"General"_s;
const QString kKey = u"AddParagPos"_s;

// Opens a site in which the tests use the topics "home" and "shop", and keeps the remembered
// position from passing between tests. The settings belong to the program's services and not to
// the fixture, so they outlive a test unless they are cleared.
class DialogAddParagraphTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        ASSERT_TRUE(site);
        // A position left over from earlier would change which button starts out ticked.
        settings().DeleteKey(kSection, kKey);
    }
    void TearDown() override
    {
        // Leftover answers go first, so that none waits for a dialog of the next test. The site is
        // released before the base class tears down its own part.
        ClearModalAnswers();
        settings().DeleteKey(kSection, kKey);
        site.reset();
        SiteBuildTest::TearDown();
    }
    static TCustomIniFile &settings() { return ProgramServices().Settings(); }
    TQxTopic *topic(const QString &uid) { return site->GetTopicFromUID(uid); }
    // The checked position: 0, 1 or 2; -1 for none.
    static int ticked(const TQxDialogAddParagraph &dialog)
    {
        // The index in this array is the value stored in the settings: 0 for the beginning, 2 for
        // the end.
        const QRadioButton *radios[] = {dialog.rbtParagPos0, dialog.rbtParagPos1,
                                        dialog.rbtParagPos2};
        for (int i = 0; i < 3; ++i)
            if (radios[i]->isChecked())
                return i;
        return -1;
    }
    static void click(QAbstractButton *button) { QTest::mouseClick(button, Qt::LeftButton); }
    // The paragraph-count pictures shown.
    static QStringList shownCountPictures(const TQxDialogAddParagraph &dialog)
    {
        QStringList shown;
        // One pair of pictures for each count from 2 to 4; those ending in "b" are for paragraphs
        // without margin. Asking for visibility relative to the panel gives a label's own state
        // even while the panel isn't on screen.
        for (const QLabel *picture : {dialog.imgParag2, dialog.imgParag3, dialog.imgParag4,
                                      dialog.imgParag2b, dialog.imgParag3b, dialog.imgParag4b})
            if (picture->isVisibleTo(dialog.pnlMultipleParags))
                shown << picture->objectName();
        return shown;
    }

    std::unique_ptr<TQxSite> site;
    // Tests replace entries of EditorHooks(). gtest builds a new fixture for each test, so this
    // scope spans exactly one of them.
    TQxEditorHookScope hooks;
};

// The button link's pattern for a class: the maker's page with 8 characters of a new id.
QString LinkPattern(const QString &linkClass)
{
    // The id is new for each link, so only its form can be checked: "p" and eight hexadecimal
    // digits, as in "p0a1b2c3d". Class and address are escaped because a dot in them would
    // otherwise match any character.
    return u"<a class=\""_s + QRegularExpression::escape(linkClass) + u"\" href=\""_s +
           QRegularExpression::escape(MakerHomeAddress()) +
           u"/\\?topic-p[0-9a-f]{8}\" target=\"_blank\">More\\.\\.\\.</a>"_s;
}

// Answers the file dialog of Browse with that file.
void ChooseFile(const QString &fileName)
{
    // The name is captured by value, since the answer runs after this function has returned.
    QueueModalAnswer([fileName](QDialog &dialog) {
        auto &files = dynamic_cast<QFileDialog &>(dialog);
        EXPECT_EQ(files.windowTitle(), u"Browse for a file"_s);
        EXPECT_EQ(files.nameFilters(), QStringList{u"Paragraph files (*.qxp)"_s});
        // This is the object name of the line edit inside Qt's own file dialog; a native dialog of
        // the platform has no such child.
        auto *name = files.findChild<QLineEdit *>(u"fileNameEdit"_s);
        ASSERT_TRUE(name);
        // The directory comes first, because the bare file name entered next is resolved against
        // it.
        files.setDirectory(QFileInfo(fileName).absolutePath());
        name->setText(QFileInfo(fileName).fileName());
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog &>(files).accept();
    });
}

// Runs one dialog per case: the case acts on the controls, then OK is clicked. An accepted choice
// is compared by title and text, a refused one by its message and by the dialog staying open.
TEST_F(DialogAddParagraphTest, OKGivesTheTitleAndTextOfTheChoiceOrRefusesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString paragraphFile = dir.filePath(u"intro.qxp"_s);
    {
        QFile file(paragraphFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte, which the import page must report as "Size : 1 bytes".
        file.write("x");
    }
    const QString general = u"In order to new paragraph please enter a title or text or use a "
                            u"link or a default object."_s;
    // A poll in "home" makes a second one refused there.
    TQxTopic *home = topic(u"home"_s);
    // The paragraph whose poll field two of the cases below switch on and off.
    TXMLTag *pollParagraph = TQxTopic::Item_ReadBrickVals(home->Item_GetAllItems().at(0)).at(0);

    using TAct = std::function<void(TQxDialogAddParagraph &)>;
    // Title and message are compared as they stand, while the text is a pattern for the whole
    // string. An empty pattern therefore demands an empty text.
    const struct
    {
        const char *what;
        TAct act;
        // The refusal's message; empty when OK is accepted.
        QString message;
        QString title;
        // The text, a pattern.
        QString text;
    } cases[] = {
        {"nothing typed", [](TQxDialogAddParagraph &) {}, general, {}, {}},
        {"the text deleted",
         [](TQxDialogAddParagraph &d) {
             // Typing first gives the delete button something to remove; OK must then refuse as if
             // nothing had been typed.
             QTest::keyClicks(d.mmoParagText, u"A"_s);
             click(d.sbtDelBrick);
         },
         general,
         {},
         {}},
        {"the button link alone",
         [](TQxDialogAddParagraph &d) { click(d.chkUseLink); },
         {},
         {},
         u"<p>"_s + LinkPattern(u"btn"_s) + u"</p>"_s},
        {"two lines",
         [](TQxDialogAddParagraph &d) {
             // Return separates the two lines, which end up in one paragraph with a line break
             // between them.
             QTest::keyClicks(d.mmoParagText, u"A"_s);
             QTest::keyClick(d.mmoParagText, Qt::Key_Return);
             QTest::keyClicks(d.mmoParagText, u"B"_s);
         },
         {},
         {},
         u"<p>A<br>B</p>"_s},
        {"a title with tags",
         [](TQxDialogAddParagraph &d) { QTest::keyClicks(d.edtParagTitle, u"<b>Big</b> news"_s); },
         {},
         u"Big news"_s,
         {}},
        {"import without a file",
         [](TQxDialogAddParagraph &d) {
             // Choosing the import button opens the file dialog at once, so its answer has to be
             // queued before the click. Here it is cancelled and OK finds no file.
             QueueModalAnswer(QDialog::Rejected);
             click(d.rbtImport);
         },
         u"Please select a .qxp file"_s,
         {},
         {}},
        {"import of a file",
         [&](TQxDialogAddParagraph &d) {
             // Queued before the click for the same reason, this time with a file to pick.
             ChooseFile(paragraphFile);
             click(d.rbtImport);
         },
         {},
         {},
         {}},
        {"an object without a model",
         [](TQxDialogAddParagraph &d) {
             // Enabled by hand, without waiting for the gallery; no model is selected, so OK has
             // nothing to insert.
             d.SetObjectChoiceEnabled(true);
             click(d.rbtObject);
         },
         general,
         {},
         {}},
        {"a second poll",
         [&](TQxDialogAddParagraph &d) {
             // Gives the topic its first poll. The change stays in the shared topic until the case
             // "an object model" takes it back, so the order of these cases matters.
             home->BrickVal_SetFieldUsed(pollParagraph, u"poll"_s, true, false);
             d.SetObjectChoiceEnabled(true);
             click(d.rbtObject);
             // Set directly in place of a choice in the gallery.
             d.FSelectedWireFrame = u"parag-Poll"_s;
         },
         u"Only one poll can be used per topic."_s,
         {},
         {}},
        {"an object model",
         [&](TQxDialogAddParagraph &d) {
             // Undoes the poll of the case before; otherwise this same model would be refused
             // again.
             home->BrickVal_SetFieldUsed(pollParagraph, u"poll"_s, false, false);
             d.SetObjectChoiceEnabled(true);
             click(d.rbtObject);
             d.FSelectedWireFrame = u"parag-Poll"_s;
             // The tags are dropped from an object's title just as from a typed one.
             QTest::keyClicks(d.edtObjTitle, u"<i>Vote</i>"_s);
             // The text page's sample is not the object's text.
             QTest::keyClicks(d.mmoParagText, u"sample"_s);
         },
         {},
         u"Vote"_s,
         {}},
        {"a product not chosen",
         [](TQxDialogAddParagraph &d) {
             // Stands in for a product page on which nothing is chosen: returning false makes OK
             // refuse.
             d.SetProductChoice([](const QString &, QString &, QString &) { return false; }, true);
             click(d.rbtProduct);
         },
         general,
         {},
         {}},
        {"a product",
         [](TQxDialogAddParagraph &d) {
             d.SetProductChoice(
                 [](const QString &linkClass, QString &title, QString &text) {
                     // Puts the link class into the text, so that the expected "btn" proves that
                     // the dialog passes its class on to the product page.
                     title = u"Shirt"_s;
                     text = u"<p>"_s + linkClass + u"</p>"_s;
                     return true;
                 },
                 true);
             click(d.rbtProduct);
         },
         {},
         u"Shirt"_s,
         u"<p>btn</p>"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A value that means nothing: the dialog shows the end, OK writes what it shows.
        settings().WriteInteger(kSection, kKey, 7);
        // Built after the settings were written, since the remembered position takes effect when
        // the dialog is created.
        TQxDialogAddParagraph dialog(nullptr, home, 0);
        dialog.show();
        c.act(dialog);
        QStringList messages;
        // Only cases that expect a refusal queue an answer; the check after the click then shows
        // that the message really came.
        if (!c.message.isEmpty())
            AnswerMessageBox(QMessageBox::Ok, &messages);
        click(dialog.btnOK);
        EXPECT_EQ(PendingModalAnswers(), 0);
        const bool import = dialog.rbtImport->isChecked();
        if (c.message.isEmpty()) {
            EXPECT_EQ(dialog.result(), int(mrOK));
            EXPECT_EQ(dialog.FParagTitle, c.title);
            // Anchored at both ends, so extra text before or after the pattern fails the case.
            EXPECT_TRUE(
                QRegularExpression(u"^"_s + c.text + u"$"_s).match(dialog.FParagText).hasMatch())
                << dialog.FParagText.toStdString();
            // An import leaves the remembered position alone.
            EXPECT_EQ(settings().ReadInteger(kSection, kKey, -1), import ? 7 : 2);
        } else {
            EXPECT_EQ(messages, QStringList{c.message});
            EXPECT_NE(dialog.result(), int(mrOK));
            EXPECT_TRUE(dialog.isVisible());
            // A refusal must not store a position either.
            EXPECT_EQ(settings().ReadInteger(kSection, kKey, -1), 7);
        }
        if (import && c.message.isEmpty()) {
            // The edit may show the platform's separators; they are turned into "/" before
            // comparing.
            EXPECT_EQ(QDir::fromNativeSeparators(dialog.edtImportParaFile->text()),
                      QFileInfo(paragraphFile).absoluteFilePath());
            EXPECT_TRUE(dialog.lblImportParaInfo->text().contains(u"Size : 1 bytes"_s))
                << dialog.lblImportParaInfo->text().toStdString();
        }
    }
}

// Each case stores a position, or none, and checks what a new dialog ticks. In "home" the stored
// value is followed and the end is the default; in "shop" a stored 0 still gives 2, with the
// beginning disabled.
TEST_F(DialogAddParagraphTest, ThePositionFollowsTheTopicAndTheLastChoice)
{
    const struct
    {
        QString topic;
        int stored; // -1: none stored
        int ticked;
        bool beginning;
    } cases[] = {
        // A catalogue's first item stays first, whatever was chosen last.
        {u"shop"_s, 0, 2, false},
        {u"home"_s, 1, 1, true},
        {u"home"_s, 0, 0, true},
        {u"home"_s, -1, 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.topic.toStdString() + " " + std::to_string(c.stored));
        if (c.stored < 0)
            settings().DeleteKey(kSection, kKey);
        else
            settings().WriteInteger(kSection, kKey, c.stored);
        // Never shown: the ticked position and the enabled state are already settled once the
        // dialog is constructed.
        TQxDialogAddParagraph dialog(nullptr, topic(c.topic), 0);
        EXPECT_EQ(ticked(dialog), c.ticked);
        EXPECT_EQ(dialog.rbtParagPos0->isEnabled(), c.beginning);
        EXPECT_EQ(dialog.nklParagPos->text(), u"Position of the new paragraph in your page"_s);
    }
    // The last argument selects the wording: 2 speaks of a panel, 0 of a paragraph.
    TQxDialogAddParagraph panel(nullptr, topic(u"home"_s), 2);
    EXPECT_EQ(panel.nklParagPos->text(), u"Position of the new panel in your page"_s);

    // OK remembers the position shown.
    TQxDialogAddParagraph dialog(nullptr, topic(u"home"_s), 0);
    dialog.show();
    click(dialog.rbtParagPos1);
    // Gives the paragraph some content, since OK refuses an empty one and would then store no
    // position.
    click(dialog.chkUseLink);
    click(dialog.btnOK);
    EXPECT_EQ(settings().ReadInteger(kSection, kKey, -1), 1);
    const TQxAddParagraphResult result = dialog.Result();
    // The result is checked for the first and last position only; both being false stands for the
    // middle one.
    EXPECT_FALSE(result.rbtParagPos0);
    EXPECT_FALSE(result.rbtParagPos2);
}

TEST_F(DialogAddParagraphTest, BackgroundsExcludeOneAnotherAndAnAlertHasNoHeight)
{
    TQxDialogAddParagraph dialog(nullptr, topic(u"home"_s), 0);
    dialog.show();
    // At first the controls that depend on an unticked box are disabled: alert colour, link style
    // and parallax.
    EXPECT_TRUE(dialog.rbtContentHeight->isChecked());
    EXPECT_FALSE(dialog.cbxParagAlertColor->isEnabled());
    EXPECT_FALSE(dialog.cbxLinkStyle->isEnabled());
    EXPECT_FALSE(dialog.chkUseParallax->isEnabled());
    // A click on the picture works like one on its radio button.
    QTest::mouseClick(dialog.imgFullHeight, Qt::LeftButton);
    EXPECT_TRUE(dialog.rbtFullHeight->isChecked());

    click(dialog.chkUseBkgColor);
    // The boxes act as a group in which ticking one clears the others, yet they can also all be
    // off. An alert goes further and disables both heights as well.
    click(dialog.chkUseBkgAlert);
    EXPECT_FALSE(dialog.chkUseBkgColor->isChecked());
    EXPECT_TRUE(dialog.chkUseBkgAlert->isChecked());
    EXPECT_TRUE(dialog.cbxParagAlertColor->isEnabled());
    EXPECT_FALSE(dialog.rbtContentHeight->isEnabled());
    EXPECT_FALSE(dialog.rbtFullHeight->isEnabled());
    // One step down from the first entry, "alert-success", reaches "alert-info".
    QTest::keyClick(dialog.cbxParagAlertColor, Qt::Key_Down);
    EXPECT_EQ(dialog.Result().cbxParagAlertColor, u"alert-info"_s);

    // Unchecking changes no other box and gives the heights back.
    click(dialog.chkUseBkgAlert);
    EXPECT_FALSE(dialog.chkUseBkgColor->isChecked());
    EXPECT_TRUE(dialog.rbtContentHeight->isEnabled());
    EXPECT_TRUE(dialog.rbtFullHeight->isEnabled());
    EXPECT_FALSE(dialog.cbxParagAlertColor->isEnabled());

    click(dialog.chkUseBkgImage);
    // Parallax goes with the image only: choosing the video clears the image and disables parallax
    // again.
    EXPECT_TRUE(dialog.chkUseParallax->isEnabled());
    click(dialog.chkUseBkgVideo);
    EXPECT_FALSE(dialog.chkUseBkgImage->isChecked());
    EXPECT_FALSE(dialog.chkUseParallax->isEnabled());
    const TQxAddParagraphResult result = dialog.Result();
    EXPECT_TRUE(result.chkUseBkgVideo);
    EXPECT_FALSE(result.chkUseBkgImage || result.chkUseBkgColor || result.chkUseBkgAlert);
    // The full height chosen at the start is still ticked, although the alert had disabled it in
    // between.
    EXPECT_TRUE(result.rbtFullHeight);

    click(dialog.chkUseLink);
    EXPECT_TRUE(dialog.cbxLinkStyle->isEnabled());
}

TEST_F(DialogAddParagraphTest, TheParagraphCountShowsOnePictureOfItsLayout)
{
    TQxDialogAddParagraph dialog(nullptr, topic(u"home"_s), 0);
    dialog.show();
    EXPECT_TRUE(dialog.rbtOneParag->isChecked());
    EXPECT_FALSE(dialog.cbxNbParag->isEnabled());
    EXPECT_FALSE(dialog.chkNoParagMargin->isEnabled());
    // With a single paragraph the panel still shows one picture, the one for two paragraphs with
    // margin.
    EXPECT_EQ(shownCountPictures(dialog), QStringList{u"imgParag2"_s});

    click(dialog.rbtMultipleParags);
    EXPECT_TRUE(dialog.cbxNbParag->isEnabled());
    // End jumps to the last entry, index 2, which stands for four paragraphs.
    QTest::keyClick(dialog.cbxNbParag, Qt::Key_End);
    EXPECT_EQ(shownCountPictures(dialog), QStringList{u"imgParag4"_s});
    // Swaps the picture for its "b" twin with the same count.
    click(dialog.chkNoParagMargin);
    EXPECT_EQ(shownCountPictures(dialog), QStringList{u"imgParag4b"_s});
    const TQxAddParagraphResult result = dialog.Result();
    EXPECT_TRUE(result.rbtMultipleParags);
    EXPECT_FALSE(result.rbtOneParag);
    // The result holds the index in the list and not the number of paragraphs: 2 means four.
    EXPECT_EQ(result.cbxNbParag, 2);
    EXPECT_TRUE(result.chkNoParagMargin);

    click(dialog.rbtOneParag);
    EXPECT_FALSE(dialog.cbxNbParag->isEnabled());
}

TEST_F(DialogAddParagraphTest, TheBookmarkIsTakenAsTypedInTheParagraphProperties)
{
    std::vector<TQxDialogParagPropsArgs> asked;
    // The first answer is an OK and the second a Cancel whose text must be ignored.
    std::vector<TQxDialogParagPropsResult> answers(2);
    answers[0].ModalResult = mrOK;
    answers[0].edtBookmark = u" intro "_s;
    answers[1].ModalResult = mrCancel;
    answers[1].edtBookmark = u"ignored"_s;
    // Replaces the properties dialog with a recorder. The arguments are stored first, so size() -
    // 1 is the index of the matching answer; a third call would make at() throw.
    EditorHooks().DialogParagProps = [&](const TQxDialogParagPropsArgs &args) {
        asked.push_back(args);
        return answers.at(asked.size() - 1);
    };
    TQxDialogAddParagraph dialog(nullptr, topic(u"home"_s), 0);
    dialog.show();
    EXPECT_EQ(dialog.Result().sbtParagBookmark, QString());
    click(dialog.sbtParagBookmark);
    // The blanks around the bookmark are kept as typed.
    EXPECT_EQ(dialog.Result().sbtParagBookmark, u" intro "_s);
    click(dialog.sbtParagBookmark);
    // The second call was cancelled, so the bookmark from the first one stays.
    EXPECT_EQ(dialog.Result().sbtParagBookmark, u" intro "_s);
    // Must hold before the entries are indexed below.
    ASSERT_EQ(asked.size(), 2u);
    // The bookmark page, without a paragraph or a date stamp, under the button.
    EXPECT_EQ(asked[0].ATabIndex, -2);
    EXPECT_EQ(asked[0].ABrickVal, nullptr);
    EXPECT_EQ(asked[0].ATopic, topic(u"home"_s));
    EXPECT_FALSE(asked[0].bEnableDatestamp);
    EXPECT_EQ(asked[0].Anchor, dialog.sbtParagBookmark);
    EXPECT_EQ(asked[0].edtBookmark, QString());
    // The second time the properties open with the bookmark entered before.
    EXPECT_EQ(asked[1].edtBookmark, u" intro "_s);
}

// Goes through OpenDialogAddParagraph() instead of building the dialog, to check that the
// arguments reach the controls and that the controls come back as result values.
TEST_F(DialogAddParagraphTest, TheHookShowsThePresetsAndAnswersTheControls)
{
    InstallEditorDialogs();
    TQxDialogAddParagraphArgs args;
    args.ATopic = topic(u"home"_s);
    args.AAddWhat = 2;
    args.NKLabel1 = u"Add a sidebar panel"_s;
    args.rbtOneParag = u"A full width panel"_s;
    args.edtParagTitle = u"Panel title"_s;
    // The line end comes back unchanged in mmoParagText, while FParagText turns it into a line
    // break tag.
    args.mmoParagText = u"A\r\nB"_s;
    args.rbtMultipleParags = false;
    // Queued first, because OpenDialogAddParagraph() returns only after the dialog has been
    // closed.
    QueueModalAnswer([](QDialog &shown) {
        auto &dialog = dynamic_cast<TQxDialogAddParagraph &>(shown);
        EXPECT_EQ(dialog.windowTitle(), u"New Paragraph"_s);
        EXPECT_EQ(dialog.NKLabel1->text(), u"Add a sidebar panel"_s);
        EXPECT_EQ(dialog.rbtOneParag->text(), u"A full width panel"_s);
        EXPECT_FALSE(dialog.rbtMultipleParags->isEnabled());
        EXPECT_EQ(dialog.pgcParagContent->currentWidget(), dialog.tabText);
        // The object waits for the gallery's page; the site's catalogue offers its products.
        EXPECT_FALSE(dialog.rbtObject->isEnabled());
        EXPECT_TRUE(dialog.rbtProduct->isEnabled());
        click(dialog.chkUseBkgColor);
        click(dialog.btnOK);
    });
    const TQxDialogAddParagraphResult result = OpenDialogAddParagraph(args);
    EXPECT_TRUE(result.IsOK());
    const TQxAddParagraphResult &values = result.Values;
    EXPECT_TRUE(values.rbtText);
    EXPECT_EQ(values.FParagTitle, u"Panel title"_s);
    EXPECT_EQ(values.FParagText, u"<p>A<br>B</p>"_s);
    EXPECT_EQ(values.mmoParagText, u"A\r\nB"_s);
    EXPECT_TRUE(values.chkUseBkgColor);
    EXPECT_TRUE(values.rbtOneParag);
    // The colour list reports its first entry even though the alert background isn't ticked.
    EXPECT_EQ(values.cbxParagAlertColor, u"alert-success"_s);

    // Cancel answers the cancelled result.
    QueueModalAnswer(QDialog::Rejected);
    // The same arguments as before, so the different outcome comes from the cancelling alone.
    EXPECT_FALSE(OpenDialogAddParagraph(args).IsOK());
}

// The dialog as the program shows it: the gallery's first model is chosen once its page is
// shown, and the catalogue's first product makes a paragraph that links to its page.
TEST_F(DialogAddParagraphTest, TheGalleryAndTheProductPageGiveTheirChoiceOnOK)
{
    InstallEditorDialogs();
    TQxDialogAddParagraphArgs args;
    args.ATopic = topic(u"home"_s);
    QueueModalAnswer([](QDialog &shown) {
        auto &dialog = dynamic_cast<TQxDialogAddParagraph &>(shown);
        // The gallery becomes ready only while events are processed, which qWaitFor() does for up
        // to 30 seconds. The button is enabled first and the model is selected after that, so both
        // are awaited before the click.
        ASSERT_TRUE(QTest::qWaitFor([&dialog] { return dialog.rbtObject->isEnabled(); }, 30000));
        ASSERT_TRUE(
            QTest::qWaitFor([&dialog] { return !dialog.FSelectedWireFrame.isEmpty(); }, 30000));
        click(dialog.rbtObject);
        EXPECT_EQ(dialog.pgcParagContent->currentWidget(), dialog.tabObject);
        // Choosing a model also fills in a title, so OK has one to return without any typing.
        EXPECT_FALSE(dialog.edtObjTitle->text().isEmpty());
        click(dialog.btnOK);
    });
    const TQxDialogAddParagraphResult object = OpenDialogAddParagraph(args);
    ASSERT_TRUE(object.IsOK());
    EXPECT_TRUE(object.Values.rbtObject);
    // Checks only the start of the model's name, so the test doesn't depend on which model comes
    // first in the gallery.
    EXPECT_TRUE(object.Values.FSelectedWireFrame.startsWith(u"parag"_s))
        << object.Values.FSelectedWireFrame.toStdString();
    EXPECT_FALSE(object.Values.FParagTitle.isEmpty());

    QueueModalAnswer([](QDialog &shown) {
        auto &dialog = dynamic_cast<TQxDialogAddParagraph &>(shown);
        // The product page needs no waiting; its first product is already selected when the page
        // is chosen.
        click(dialog.rbtProduct);
        EXPECT_EQ(dialog.pgcParagContent->currentWidget(), dialog.tabProduct);
        click(dialog.btnOK);
    });
    const TQxDialogAddParagraphResult product = OpenDialogAddParagraph(args);
    ASSERT_TRUE(product.IsOK());
    EXPECT_TRUE(product.Values.rbtProduct);
    EXPECT_FALSE(product.Values.FParagTitle.isEmpty());
    // Checks that the link leads to an item of the "shop" catalogue, without fixing which one.
    EXPECT_TRUE(product.Values.FParagText.contains(u"href=\"TOPIC_UID_shop#"_s))
        << product.Values.FParagText.toStdString();
}

} // namespace fqxDialogAddParagraph_test
