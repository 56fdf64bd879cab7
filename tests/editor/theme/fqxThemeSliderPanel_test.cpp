/*
 * Drives the slide commands of the theme editor through their real buttons, lists and fields, and
 * checks the outcome in the theme, in the widgets and in the requests sent to the design page. The
 * fixture swaps the panel's host callbacks and the global image editor hook for lambdas that read
 * the test's answers and record each call, so a test sets its answers first, then clicks. Slides
 * are numbered from 1 in the theme, while list rows and carousel positions count from 0. Several
 * tests write to the theme directly, and the widgets show such values only after the next fill or
 * selection.
 */
#include "editor/theme/fqxThemeSliderPanel.h"

#include "SharedUni/widgets/sNKModal.h"
#include "editor/theme/fqxDialogSliderOptions.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/theme/fqxThemeTree.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxDirectories.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"

#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace fqxThemeSliderPanel_test {

using namespace Qt::StringLiterals;

// The "Slider" page of the full theme editor and the quick "Slides" panel on the build site's
// default theme (no slide yet), under the theme editor. The picture dialog answers the file the
// test names, the image editor's crop copies the picture or is cancelled, and what the panel asks
// of the design page (scripts, reloads) is recorded.
class ThemeSliderPanelTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        // The base fixture must run first, since the frame and its panel are read right after it.
        TopicsStepTest::SetUp();
        panel = frame->FSliderPanel;
        ASSERT_NE(panel, nullptr);
        QCoreApplication::processEvents();
        // The lambda reads the answer at click time, so a test can change it between two clicks.
        // An empty path stands for a cancelled dialog.
        panel->FHost.ChoosePicture = [this](const QString &folder) {
            dialogFolders << folder;
            return chosen;
        };
        panel->FHost.RunScript = [this](const QString &script) { scripts << script; };
        panel->FHost.ReloadPage = [this] { ++reloads; };
        // The result tells the panel whether the crop was accepted. QFile::copy does not
        // overwrite, so an existing target would give the same false as a cancelled crop.
        ThemeImageEditorHook = [this](const QString &fileName, const QString &saveAs, int, int) {
            return cropAccepted && QFile::copy(fileName, saveAs);
        };
        // The element is selected last, after the tree has been refreshed and the full editor mode
        // set, because the selection goes through that tree.
        QxSettings::SetThemeEditing(true);
        frame->RefreshThemeTree();
        frame->SetThemeEditMode(false, false);
        showSlider();
    }
    // The hook is global and captures this fixture, so it must be cleared before the fixture is
    // destroyed. The theme editing setting is put back for the same reason: it outlives the test.
    void TearDown() override
    {
        ThemeImageEditorHook = nullptr;
        QxSettings::SetThemeEditing(false);
        TopicsStepTest::TearDown();
    }

    TQxThemeStylePages &pages() { return *frame->FThemePages; }
    TQxTheme &theme() { return *site().FNewTheme; }
    QListWidget *list() { return pages().lbxSlides; }
    // Selects the slider element, which fills the "Slider" page.
    void showSlider()
    {
        // An index of 0 or below is treated as not found. A failed ASSERT leaves this helper only,
        // so when a test body calls it, the test runs on.
        const int slider = TQxTheme::GetElementIdx(u"slider"_s);
        ASSERT_GT(slider, 0);
        frame->FThemeTree->SelectElement(slider);
        // Chosen already, the element is filled again.
        frame->tvElementsChange();
    }
    // A picture file of the test's own.
    QString picture(const QString &name, int width = 120, int height = 60, QColor color = Qt::red)
    {
        const QString folder = filePath(u"pictures"_s);
        QDir().mkpath(folder);
        QImage image(width, height, QImage::Format_ARGB32);
        // One solid colour lets a painted thumbnail be recognised from a single pixel.
        image.fill(color);
        const QString file = folder + u'/' + name;
        // QImage::save picks the format from the suffix, so the name needs one, such as ".png".
        // Saving the same name again overwrites the file.
        EXPECT_TRUE(image.save(file));
        return file;
    }
    // Adds slides "s1.png" ... through the page's "+" button.
    void addSlides(int count)
    {
        // Counting from the current rows lets a test call this more than once. The names restart
        // at "s1.png" on each call, so a second call picks the same files again.
        const int before = list()->count();
        for (int n = 1; n <= count; ++n) {
            chosen = picture(u"s"_s + QString::number(n) + u".png"_s);
            pages().btnAddSlide->click();
        }
        // From here on the picture dialog counts as cancelled until a test names another file.
        chosen.clear();
        ASSERT_EQ(list()->count(), before + count);
    }
    QStringList slideFiles()
    {
        QStringList files;
        theme().GetSlideList(files, false);
        return files;
    }
    QStringList slideTitles()
    {
        // The theme is asked slide by slide, from 1 up to the number of files, so list row 2
        // corresponds to the third title.
        QStringList titles;
        for (int n = 1; n <= slideFiles().size(); ++n)
            titles << theme().GetSlideTitle(n);
        return titles;
    }

    TQxThemeSliderPanel *panel = nullptr;
    // Path the picture dialog returns; empty means cancelled.
    QString chosen;
    bool cropAccepted = true;
    QStringList dialogFolders;
    QStringList scripts;
    int reloads = 0;
};

TEST_F(ThemeSliderPanelTest, WithoutSlidesTheSlideCommandsAreHiddenAndAnimationWaitsForTwo)
{
    ASSERT_EQ(list()->count(), 0);
    // isHidden() reports the button's own state, so the check does not depend on its window being
    // on screen.
    for (QToolButton *button :
         {pages().btnChangeSlidePic, pages().btnDelSlide, pages().imgSlideUp, pages().imgSlideDown,
          pages().btnLinkSlideImg, pages().btnUnlinkSlideImg}) {
        EXPECT_TRUE(button->isHidden()) << button->objectName().toStdString();
    }
    EXPECT_FALSE(pages().btnAddSlide->isHidden());
    EXPECT_FALSE(pages().btnSliderAnimation->isEnabled());
    // With true as the first argument the quick panel is in use. It keeps its buttons in view and
    // disables them, where the page hides its own.
    frame->SetThemeEditMode(true, true);
    EXPECT_FALSE(panel->btnChangeSlidePicQ->isEnabled());
    EXPECT_FALSE(panel->btnDelSlideQ->isEnabled());
    EXPECT_TRUE(panel->btnAddSlideQ->isEnabled());

    // Back to the full page, as addSlides presses that page's button.
    frame->SetThemeEditMode(false, true);
    addSlides(1);
    for (QToolButton *button : {pages().btnChangeSlidePic, pages().btnDelSlide, pages().imgSlideUp,
                                pages().imgSlideDown, pages().btnLinkSlideImg}) {
        EXPECT_FALSE(button->isHidden()) << button->objectName().toStdString();
    }
    // No link yet: nothing to unlink.
    EXPECT_TRUE(pages().btnUnlinkSlideImg->isHidden());
    EXPECT_FALSE(pages().btnSliderAnimation->isEnabled());
    // Two more make three slides in all, the number the quick list must load below.
    addSlides(2);
    EXPECT_TRUE(pages().btnSliderAnimation->isEnabled());

    // The quick panel loads the theme's slides; choosing one enables its commands.
    frame->SetThemeEditMode(true, true);
    ASSERT_EQ(panel->lbxSlidesQ->count(), 3);
    EXPECT_FALSE(panel->btnDelSlideQ->isEnabled());
    panel->lbxSlidesQ->setCurrentRow(1);
    EXPECT_TRUE(panel->btnChangeSlidePicQ->isEnabled());
    EXPECT_TRUE(panel->btnDelSlideQ->isEnabled());
    // The carousel position equals the list row: row 1, the second slide, gives carousel(1).
    EXPECT_EQ(scripts.last(), u"$(\".carousel\").carousel(1);"_s);
}

TEST_F(ThemeSliderPanelTest, AnAddedSlideIsChosenShownAndNamedAfterItsFile)
{
    // The space and the capitals matter here: the stored file becomes "beach-day.png", while the
    // title keeps "Beach Day.png".
    chosen = picture(u"Beach Day.png"_s);
    pages().btnAddSlide->click();
    ASSERT_EQ(slideFiles(), QStringList{u"beach-day.png"_s});
    EXPECT_EQ(theme().GetSlideTitle(1), u"Beach Day.png"_s);
    EXPECT_TRUE(QFileInfo::exists(site().FDirOutputDesign + u"_frame/beach-day.png"_s));
    ASSERT_EQ(list()->count(), 1);
    EXPECT_EQ(list()->item(0)->text(), u"beach-day.png"_s);
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_EQ(pages().edtSlideTitle->text(), u"Beach Day.png"_s);
    // Comparing the whole list proves that adding a slide moves the carousel once, not once for
    // the fill and again for the selection.
    EXPECT_EQ(scripts, QStringList{u"$(\".carousel\").carousel(0);"_s});
    EXPECT_EQ(reloads, 1);

    // The quick panel adds to its own list and shows the new slide.
    frame->SetThemeEditMode(true, true);
    chosen = picture(u"two.png"_s);
    panel->btnAddSlideQ->click();
    EXPECT_EQ(slideFiles(), (QStringList{u"beach-day.png"_s, u"two.png"_s}));
    ASSERT_EQ(panel->lbxSlidesQ->count(), 2);
    EXPECT_EQ(panel->lbxSlidesQ->currentRow(), 1);
    EXPECT_EQ(scripts.last(), u"$(\".carousel\").carousel(1);"_s);
    EXPECT_EQ(reloads, 2);

    // A quick list older than the theme: the new slide still follows the theme's last one, as a
    // gap in the numbers would lose every slide after it.
    theme().DelSlide(1);
    // The theme now holds just "two.png", while the quick list still has two rows. Numbering from
    // the list would make the new slide 3 and leave number 2 empty; numbering from the theme makes
    // it 2. The list is brought level too, so it ends with two rows, not three.
    chosen = picture(u"three.png"_s);
    panel->btnAddSlideQ->click();
    EXPECT_EQ(slideFiles(), (QStringList{u"two.png"_s, u"three.png"_s}));
    ASSERT_EQ(panel->lbxSlidesQ->count(), 2);
    EXPECT_EQ(panel->lbxSlidesQ->currentRow(), 1);
}

TEST_F(ThemeSliderPanelTest, ACancelledPictureOrCropAddsAndChangesNothing)
{
    addSlides(1);
    // The full text of the theme's settings is kept, so a stray write to any key shows up, not
    // just one to the slide keys.
    const QString before = theme().FHtmlIni->GetStrings().join(u'\n');
    // Adding the first slide left its own script and reload behind; they would hide what the
    // cancelled commands do.
    scripts.clear();
    reloads = 0;
    const struct
    {
        const char *name;
        bool choose, crop;
    } cases[] = {{"picture dialog cancelled", false, true}, {"crop cancelled", true, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        chosen = c.choose ? picture(u"new.png"_s) : QString();
        cropAccepted = c.crop;
        pages().btnAddSlide->click();
        panel->btnAddSlideQ->click();
        pages().btnChangeSlidePic->click();
        EXPECT_EQ(list()->count(), 1);
        // The quick list was never loaded in this mode, so it stays empty even though the theme
        // has a slide.
        EXPECT_EQ(panel->lbxSlidesQ->count(), 0);
        EXPECT_EQ(list()->item(0)->text(), u"s1.png"_s);
        EXPECT_EQ(theme().FHtmlIni->GetStrings().join(u'\n'), before);
        EXPECT_TRUE(scripts.isEmpty());
        EXPECT_EQ(reloads, 0);
    }
}

TEST_F(ThemeSliderPanelTest, AChangedPictureReplacesTheSlideAndRemembersItsFolder)
{
    addSlides(2);
    list()->setCurrentRow(1);
    // The title is set apart from the file name, so the check below can tell a kept title from one
    // taken from the new picture.
    theme().SetSlideTitle(2, u"Kept"_s);
    // The remembered folder is handed to the dialog as stored, even though it need not exist.
    // After the choice it is replaced by the picture's own folder, with a trailing slash.
    ProgramServices().Settings().WriteString(u"ThemeEditor"_s, u"LastSlideBrowseDir"_s,
                                             u"/nowhere/"_s);
    scripts.clear();
    chosen = picture(u"other.png"_s);
    pages().btnChangeSlidePic->click();
    EXPECT_EQ(dialogFolders.last(), u"/nowhere/"_s);
    EXPECT_EQ(ProgramServices().Settings().ReadString(u"ThemeEditor"_s, u"LastSlideBrowseDir"_s,
                                                      QString()),
              filePath(u"pictures"_s) + u'/');
    EXPECT_EQ(slideFiles(), (QStringList{u"s1.png"_s, u"other.png"_s}));
    EXPECT_EQ(theme().GetSlideTitle(2), u"Kept"_s);
    EXPECT_EQ(list()->item(1)->text(), u"other.png"_s);
    EXPECT_EQ(scripts.last(), u"$(\".carousel\").carousel(1);"_s);

    // A double click on the quick list changes its chosen slide too.
    frame->SetThemeEditMode(true, true);
    panel->lbxSlidesQ->setCurrentRow(0);
    chosen = picture(u"third.png"_s);
    // The signal is sent directly, so no mouse position is needed. The row is made current
    // beforehand because the chosen slide is the one to change.
    emit panel->lbxSlidesQ->itemDoubleClicked(panel->lbxSlidesQ->item(0));
    EXPECT_EQ(slideFiles(), (QStringList{u"third.png"_s, u"other.png"_s}));
    EXPECT_EQ(panel->lbxSlidesQ->item(0)->text(), u"third.png"_s);
}

TEST_F(ThemeSliderPanelTest, DeletingASlideChoosesTheOneBefore)
{
    // The row chosen afterwards is the deleted one minus 1, but not below 0: deleting row 2
    // selects 1, row 4 selects 3, and row 0 stays at 0.
    const struct
    {
        int deleted;
        int selected;
        const char *left;
    } cases[] = {{0, 0, "s2 s3 s4 s5"}, {2, 1, "s1 s2 s4 s5"}, {4, 3, "s1 s2 s3 s4"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.deleted);
        while (!slideFiles().isEmpty())
            theme().DelSlide(1);
        // The slides were removed behind the page's back. Without a new fill the list would keep
        // its old rows and the count of 4 below would not hold.
        showSlider();
        addSlides(5);
        // Short titles replace the file names given on adding, so the order left over can be
        // compared as one string.
        for (int n = 1; n <= 5; ++n)
            theme().SetSlideTitle(n, u"s"_s + QString::number(n));
        list()->setCurrentRow(c.deleted);
        // Adding five slides reloaded the page as well; from here the count covers the deletion
        // alone.
        reloads = 0;
        pages().btnDelSlide->click();
        EXPECT_EQ(slideTitles().join(u' '), QString::fromLatin1(c.left));
        EXPECT_EQ(list()->count(), 4);
        EXPECT_EQ(list()->currentRow(), c.selected);
        // The page shows the slide now chosen.
        EXPECT_EQ(pages().edtSlideTitle->text(), theme().GetSlideTitle(c.selected + 1));
        EXPECT_EQ(reloads, 1);
    }

    // The quick panel's last slide gone, its commands wait for a new one.
    frame->SetThemeEditMode(true, true);
    // The count is read once, before the first deletion. The last case left four slides, so row 0
    // is deleted four times.
    for (int left = panel->lbxSlidesQ->count(); left > 0; --left) {
        panel->lbxSlidesQ->setCurrentRow(0);
        panel->btnDelSlideQ->click();
    }
    EXPECT_TRUE(slideFiles().isEmpty());
    EXPECT_FALSE(panel->btnDelSlideQ->isEnabled());
}

TEST_F(ThemeSliderPanelTest, SlidesMoveOnePlaceButNotPastTheEnds)
{
    addSlides(3);
    const QStringList order{u"s1.png"_s, u"s2.png"_s, u"s3.png"_s};
    // Cleared so that the two moves beyond the ends can be shown to leave the theme unmodified,
    // not merely in the same order.
    theme().FModified = false;
    list()->setCurrentRow(0);
    pages().imgSlideUp->click();
    list()->setCurrentRow(2);
    pages().imgSlideDown->click();
    EXPECT_EQ(slideFiles(), order);
    EXPECT_FALSE(theme().FModified);
    EXPECT_EQ(list()->currentRow(), 2);

    // The moved slide stays chosen, in the list as in the theme.
    list()->setCurrentRow(0);
    // The following clicks select nothing again, so they work only if the selection travels with
    // "s1.png": row 0 to 1, then 2, then back to 1.
    pages().imgSlideDown->click();
    EXPECT_EQ(slideFiles(), (QStringList{u"s2.png"_s, u"s1.png"_s, u"s3.png"_s}));
    EXPECT_EQ(list()->currentRow(), 1);
    pages().imgSlideDown->click();
    EXPECT_EQ(slideFiles(), (QStringList{u"s2.png"_s, u"s3.png"_s, u"s1.png"_s}));
    EXPECT_EQ(list()->item(2)->text(), u"s1.png"_s);
    pages().imgSlideUp->click();
    EXPECT_EQ(slideFiles(), (QStringList{u"s2.png"_s, u"s1.png"_s, u"s3.png"_s}));
    EXPECT_EQ(list()->currentRow(), 1);
}

TEST_F(ThemeSliderPanelTest, TitleAndTextGoToTheChosenSlideOnly)
{
    addSlides(2);
    theme().SetSlideTitle(2, u"Second"_s);
    theme().SetSlideText(2, u"line 1\r\nline 2"_s);
    // After addSlides the second slide is current, and its fields still hold what they showed
    // before the direct writes above. Leaving it must not store them, or "Second" would be lost.
    list()->setCurrentRow(0);
    // The field holds the file name as title, and typing would add to it.
    pages().edtSlideTitle->clear();
    QTest::keyClicks(pages().edtSlideTitle, u"Hello"_s);
    pages().mmoSlideText->setFocus();
    QTest::keyClicks(pages().mmoSlideText, u"Some"_s);
    QTest::keyClick(pages().mmoSlideText, Qt::Key_Return);
    QTest::keyClicks(pages().mmoSlideText, u"text"_s);
    EXPECT_EQ(theme().GetSlideTitle(1), u"Hello"_s);
    // The theme keeps line breaks as \r\n while the text box works with \n, so the text is
    // converted on both ways.
    EXPECT_EQ(theme().GetSlideText(1), u"Some\r\ntext"_s);

    // Choosing the other slide shows its values and writes nothing back.
    scripts.clear();
    list()->setCurrentRow(1);
    EXPECT_EQ(pages().edtSlideTitle->text(), u"Second"_s);
    EXPECT_EQ(pages().mmoSlideText->toPlainText(), u"line 1\nline 2"_s);
    EXPECT_EQ(theme().GetSlideTitle(1), u"Hello"_s);
    EXPECT_EQ(theme().GetSlideText(2), u"line 1\r\nline 2"_s);
    EXPECT_EQ(list()->toolTip(), list()->item(1)->text());
    // A single script also shows that filling the fields did not trigger further page updates.
    EXPECT_EQ(scripts, QStringList{u"$(\".carousel\").carousel(1);"_s});
}

TEST_F(ThemeSliderPanelTest, TitlesOffDisableTheCaptionFields)
{
    addSlides(1);
    ASSERT_TRUE(pages().chkSliderShowCaptions->isChecked());
    QWidget *const captionFields[] = {pages().edtSlideTitle, pages().mmoSlideText, pages().Label20,
                                      pages().chkSliderCenterCaptions,
                                      pages().chkSliderHideCaptionsOnPhones};
    for (QWidget *field : captionFields) {
        EXPECT_TRUE(field->isEnabled()) << field->objectName().toStdString();
    }
    pages().chkSliderShowCaptions->click();
    EXPECT_FALSE(theme().GetSliderShowCaptions());
    for (QWidget *field : captionFields) {
        EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
    }
    pages().chkSliderShowCaptions->click();
    EXPECT_TRUE(theme().GetSliderShowCaptions());
    EXPECT_TRUE(pages().chkSliderHideCaptionsOnPhones->isEnabled());
    // A slider hidden on phones has no captions there to hide.
    pages().chkSliderHideOnPhones->click();
    EXPECT_TRUE(theme().GetSliderHideOnPhones());
    EXPECT_FALSE(pages().chkSliderHideCaptionsOnPhones->isEnabled());
    // Hiding the slider on phones affects just the phone caption box; the title stays editable for
    // other screens.
    EXPECT_TRUE(pages().edtSlideTitle->isEnabled());
}

TEST_F(ThemeSliderPanelTest, TheOptionBoxesAndPageModesStoreTheirChoice)
{
    // The page's fill stores nothing.
    addSlides(1);
    const QStringList stored = theme().FHtmlIni->GetStrings();
    showSlider();
    // showSlider has already filled the page, so this repeats the fill on an element that is
    // current. Setting the widgets must not be mistaken for user input.
    frame->tvElementsChange();
    EXPECT_EQ(theme().FHtmlIni->GetStrings(), stored);

    const struct
    {
        QCheckBox *box;
        std::function<bool()> value;
    } boxes[] = {
        {pages().chkSliderCenterCaptions, [this] { return theme().GetSliderCenterCaptions(); }},
        {pages().chkSliderHideCaptionsOnPhones,
         [this] { return theme().GetSliderHideCaptionsOnPhones(); }},
        {pages().chkSliderShowNewButtons, [this] { return theme().GetSliderShowNavButtons(); }},
        {pages().chkSliderShowIndicators, [this] { return theme().GetSliderShowIndicators(); }},
    };
    // Each box is clicked twice: the first click must flip the stored value, the second restores
    // it, so the next box starts from an unchanged theme.
    for (const auto &b : boxes) {
        SCOPED_TRACE(b.box->objectName().toStdString());
        const bool before = b.value();
        ASSERT_EQ(b.box->isChecked(), before);
        b.box->click();
        EXPECT_EQ(b.value(), !before);
        b.box->click();
        EXPECT_EQ(b.value(), before);
    }

    // Mode 0 is the home page, 1 all topics and 2 a single topic; the topic box is enabled for
    // mode 2 alone.
    const struct
    {
        QRadioButton *choice;
        int mode;
        bool topics;
    } modes[] = {{pages().rbtSliderAllTopics, 1, false},
                 {pages().rbtSliderTopic, 2, true},
                 {pages().rbtSliderHomePageOnly, 0, false}};
    for (const auto &m : modes) {
        SCOPED_TRACE(m.mode);
        m.choice->click();
        EXPECT_EQ(theme().GetSliderPageMode(), m.mode);
        EXPECT_EQ(pages().cbxSliderTopics->isEnabled(), m.topics);
    }
}

TEST_F(ThemeSliderPanelTest, AnUnlinkedSlideKeepsItsButtonUntilAnotherIsChosen)
{
    addSlides(2);
    // Stays empty until the link editor is called, so it tells both whether it was asked and with
    // which arguments.
    std::optional<TQxDialogEditLinkArgs> asked;
    EditorHooks().DialogEditLink = [&asked](const TQxDialogEditLinkArgs &args) {
        asked = args;
        TQxDialogEditLinkResult result;
        result.ModalResult = mrOK;
        result.FHtmlLink = u"<a href=\"https://example.com/\">x</a>"_s;
        return result;
    };
    // The second slide is current after adding, so this write to the first shows once row 0 is
    // selected.
    theme().SetSlideLink(1, u"<a href=\"old.html\">o</a>"_s);
    list()->setCurrentRow(0);
    ASSERT_FALSE(pages().btnUnlinkSlideImg->isHidden());
    list()->setCurrentRow(1);
    EXPECT_TRUE(pages().btnUnlinkSlideImg->isHidden());
    reloads = 0;
    pages().btnLinkSlideImg->click();
    ASSERT_TRUE(asked);
    // The chosen slide has no link of its own, and the first slide's "old.html" must not leak into
    // the request.
    EXPECT_EQ(asked->ALink, QString());
    EXPECT_FALSE(asked->ATextLinkMode);
    EXPECT_TRUE(asked->AAllowImgFile);
    EXPECT_EQ(theme().GetSlideLink(2), u"<a href=\"https://example.com/\">x</a>"_s);
    EXPECT_FALSE(pages().btnUnlinkSlideImg->isHidden());
    EXPECT_EQ(pages().btnUnlinkSlideImg->toolTip(), u"Delete (picture Link)"_s);
    EXPECT_EQ(reloads, 1);

    // Unlinking empties the stored link at once but asks for no reload, so the count stays at 1.
    // The button is hidden only when the slide is selected anew.
    pages().btnUnlinkSlideImg->click();
    EXPECT_EQ(theme().GetSlideLink(2), QString());
    EXPECT_FALSE(pages().btnUnlinkSlideImg->isHidden());
    EXPECT_EQ(reloads, 1);
    list()->setCurrentRow(0);
    list()->setCurrentRow(1);
    EXPECT_TRUE(pages().btnUnlinkSlideImg->isHidden());

    // A cancelled link editor leaves the link.
    EditorHooks().DialogEditLink = [](const TQxDialogEditLinkArgs &) {
        return TQxDialogEditLinkResult{};
    };
    list()->setCurrentRow(0);
    pages().btnLinkSlideImg->click();
    EXPECT_EQ(theme().GetSlideLink(1), u"<a href=\"old.html\">o</a>"_s);
}

TEST_F(ThemeSliderPanelTest, TheAnimationAnswerStoresWhatWasChosen)
{
    addSlides(2);
    ASSERT_TRUE(pages().btnSliderAnimation->isEnabled());
    std::optional<TQxSliderOptionsChoice> answer;
    // The answer is read when the button is clicked, so it must be set before each click.
    panel->FHost.SliderOptions = [&answer](QWidget *) { return *answer; };
    // In the answers the interval is followed by the zoom effect and then the transition. A
    // missing interval keeps the stored one, but a missing zoom effect clears it: "fade, 3 s"
    // turns the stored "zoom-out" into an empty value.
    const struct
    {
        const char *name;
        TQxSliderOptionsChoice answer;
        int interval;
        const char *transition, *zoom;
        int reloads;
    } cases[] = {
        // The stored 15000 ms is no entry of the dialog's list: no interval comes back.
        {"no interval chosen",
         {true, std::nullopt, u"zoom-in"_s, QString()},
         15000,
         "",
         "zoom-in",
         1},
        {"fade, 3 s", {true, 3000, std::nullopt, u"fade"_s}, 3000, "fade", "", 1},
        {"cancelled", {false, 7000, u"zoom-in"_s, QString()}, 15000, "", "zoom-out", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each pass starts from the same values, and "zoom-out" is in none of the answers, so a
        // kept value can be told from a stored one.
        theme().SetSliderTransition(QString());
        theme().SetSliderZoomEffect(u"zoom-out"_s);
        theme().SetSliderInterval(15000);
        answer = c.answer;
        reloads = 0;
        pages().btnSliderAnimation->click();
        EXPECT_EQ(theme().GetSliderInterval(), c.interval);
        EXPECT_EQ(theme().GetSliderTransition(), QString::fromLatin1(c.transition));
        EXPECT_EQ(theme().GetSliderZoomEffect(), QString::fromLatin1(c.zoom));
        EXPECT_EQ(reloads, c.reloads);
    }

    // Without the dialog in the program the button stores nothing.
    panel->FHost.SliderOptions = nullptr;
    // An answer that would change both values if it were used. The 15000 and the empty transition
    // expected below remain from the cancelled case.
    answer = TQxSliderOptionsChoice{true, 1000, std::nullopt, u"fade"_s};
    pages().btnSliderAnimation->click();
    EXPECT_EQ(theme().GetSliderInterval(), 15000);
    EXPECT_EQ(theme().GetSliderTransition(), QString());
}

// The button opens the program's own slider options dialog, and its answer is stored.
TEST_F(ThemeSliderPanelTest, TheAnimationButtonAsksTheSliderOptionsDialog)
{
    addSlides(2);
    // SetUp leaves this callback alone, so a filled one is the program's own.
    ASSERT_TRUE(panel->FHost.SliderOptions);
    theme().SetSliderTransition(QString());
    reloads = 0;
    // The answer must be queued before the click, because a modal dialog holds up the click until
    // it is closed.
    QueueModalAnswer([](QDialog &dialog) {
        // The cast to a reference throws if another kind of dialog opens.
        auto &options = dynamic_cast<TQxDialogSliderOptions &>(dialog);
        options.rbtFadeTrans->click();
        options.btnOK->click();
    });
    pages().btnSliderAnimation->click();
    // Nothing left in the queue proves that the dialog did open and took the answer.
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(theme().GetSliderTransition(), u"fade"_s);
    EXPECT_EQ(reloads, 1);
}

TEST_F(ThemeSliderPanelTest, HelpOpensTheSliderPageOfTheLinkTable)
{
    QStringList opened;
    // Records the address in place of opening it, and reports success.
    frame->FOpenUrl = [&opened](const QString &address) {
        opened << address;
        return true;
    };
    pages().btnSliderHelp->click();
    EXPECT_EQ(opened, QStringList{GetWebLinkURL(87)});
}

TEST_F(ThemeSliderPanelTest, ThumbnailsAreReadOnceAndMissingPicturesDrawEmptyRows)
{
    addSlides(2);
    // Tall enough for both rows, since a row outside the viewport is not painted and its picture
    // would not be read.
    list()->resize(300, 2 * TQxThemeSliderPanel::kSlideRowHeight + 10);
    // Without a selection no highlight colour can cover the pixels compared below.
    list()->setCurrentRow(-1);
    // Pictures may have been read before this point, so only the difference counts, and it may be
    // less than 2.
    const int loads = panel->FThumbnails.Loads();
    const QImage first = list()->viewport()->grab().toImage();
    list()->viewport()->grab();
    list()->viewport()->grab();
    // The two slides are read once for all the paintings.
    EXPECT_LE(panel->FThumbnails.Loads() - loads, 2);
    const int afterPaints = panel->FThumbnails.Loads();
    list()->viewport()->grab();
    EXPECT_EQ(panel->FThumbnails.Loads(), afterPaints);
    // The item's rectangle is in viewport coordinates, which is why the viewport is grabbed and
    // not the list with its frame.
    const QRect row0 = list()->visualItemRect(list()->item(0));
    EXPECT_EQ(QColor(first.pixel(row0.center())), QColor(Qt::red));

    // Slide 2's picture gone from the design output: its row is only its background.
    ASSERT_TRUE(QFile::remove(site().FDirOutputDesign + u"_frame/s2.png"_s));
    // The thumbnail was already read for the first painting, so this also checks that it is not
    // shown once its file is gone.
    const QImage second = list()->viewport()->grab().toImage();
    const QRect row1 = list()->visualItemRect(list()->item(1));
    EXPECT_EQ(QColor(second.pixel(row1.center())),
              list()->palette().color(QPalette::Active, QPalette::Base));
}

} // namespace fqxThemeSliderPanel_test
