// Tests of the option controls of the new-topic page.

#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "generator/paragraphs/uqxParaPlanPrice.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QToolButton>

namespace fqxMainFrameTopicsNewTopicOptions_test {

using namespace Qt::StringLiterals;

// Checks the option controls of the new-topic page: which are shown or enabled together, where
// chosen files go and which values they start with. The file dialog and the opening of web links
// are replaced by hooks on the frame. A test puts its answer into chosen, calls a click handler
// and then reads what the hook recorded in the asked... fields. Message boxes are answered through
// a queue that must be filled before the call that opens the box. The last folder is kept in the
// program's settings, so tests that look at it write a known start value first.
class NewTopicOptionsTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        // Has to come first, since the hooks below are set on the frame that the base fixture
        // provides.
        TopicsStepTest::SetUp();
        // Returns chosen as it stands when the dialog is asked for, so a test can change its
        // answer between two calls. The first parameter is of no interest here and stays unnamed.
        frame->FChooseFilesToOpen = [this](const QString &, const QString &folder,
                                           const QString &filter, bool several) {
            askedFolder = folder;
            askedFilter = filter;
            askedSeveral = several;
            return chosen;
        };
        frame->FOpenUrl = [this](const QString &address) {
            opened << address;
            // Reports success, so the code that opens the link sees it as opened while nothing
            // leaves the test.
            return true;
        };
    }
    void TearDown() override
    {
        // An answer still in the queue holds a pointer to this fixture, so it has to go before the
        // fixture does.
        ClearModalAnswers();
        TopicsStepTest::TearDown();
    }
    // A file of the temporary folder, made empty.
    QString file(const QString &name)
    {
        const QString path = temp.filePath(name);
        // The file has no content but really exists, which matters because the handlers treat a
        // missing file like a cancelled dialog. It is closed when the object goes out of scope.
        QFile made(path);
        EXPECT_TRUE(made.open(QIODevice::WriteOnly));
        return path;
    }
    // Answers the next box with OK and keeps the texts of its labels.
    void answerBox()
    {
        // Must be queued before the action, because the box is modal and holds up the test until
        // it is closed. The label texts are added to boxText, so a test that answers several boxes
        // clears it in between.
        QueueModalAnswer([this](QDialog &dialog) {
            for (const QLabel *label : dialog.findChildren<QLabel *>())
                boxText += label->text();
            dialog.done(mrOK);
        });
    }
    QString lastDocDir()
    {
        // Gives an empty string when the key is not set.
        return ProgramServices().Settings().ReadString(u"DlgEditLink"_s, u"LastDocDir"_s, {});
    }
    // Brings the page into parallax style with a given number of paragraphs. The parameter is the
    // index in the combo box, so 2 means three paragraphs. The update is called at the end, when
    // both choices it depends on are made.
    void parallax(int paragraphIndex)
    {
        frame->rbtPageParallax->setChecked(true);
        frame->cbxNewTopicParags->setCurrentIndex(paragraphIndex);
        frame->UpdateParallaxEnabers();
    }
    // Reads the widget's own flag. isVisible() would also be false whenever a parent is not on
    // screen.
    static bool shownIn(const QWidget *w) { return !w->isHidden(); }

    // Created anew with the fixture of each test and removed with it, together with the files made
    // inside.
    QTemporaryDir temp;
    // The answer of the file dialog. An empty list stands for a cancelled dialog.
    QStringList chosen;
    QString askedFolder, askedFilter;
    bool askedSeveral = false;
    QStringList opened;
    QString boxText;
};

// The colour boxes depend on the paragraph count, and the transition option on two things at once:
// a gradient and more than one paragraph.
TEST_F(NewTopicOptionsTest, ColourBoxesFollowTheParagraphsAndGradient)
{
    parallax(2);
    frame->rbtPageBkgColor->setChecked(true);
    TNKColorBox *boxes[] = {frame->clrBkg1, frame->clrBkg2, frame->clrBkg3, frame->clrBkg4,
                            frame->clrBkg5};
    // Index 2 means three paragraphs, so boxes 1 to 3 are shown and boxes 4 and 5 are hidden.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(shownIn(boxes[i]), i < 3) << "box " << i + 1;
    EXPECT_FALSE(shownIn(frame->chkNoParagSlideEffect));
    frame->chkPageBkColorGradient->setChecked(true);
    EXPECT_TRUE(shownIn(frame->chkNoParagSlideEffect));

    // One paragraph: one colour, and no transition to show even with a gradient.
    parallax(0);
    EXPECT_TRUE(shownIn(frame->clrBkg1));
    EXPECT_FALSE(shownIn(frame->clrBkg2));
    EXPECT_FALSE(shownIn(frame->chkNoParagSlideEffect));
}

TEST_F(NewTopicOptionsTest, EnabledGroupsFollowTheBackgroundChoice)
{
    // Five paragraphs, so that clrBkg3 belongs to a paragraph in use and its state depends on the
    // background choice alone.
    parallax(4);
    // One row for each kind of background, with the groups of controls that it enables.
    const struct
    {
        QRadioButton *choice;
        bool colours, pictures, video;
    } cases[] = {{frame->rbtPageBkgColor, true, false, false},
                 {frame->rbtPageBkgImg, false, true, false},
                 {frame->rbtPageBkgVideo, false, false, true}};
    for (const auto &c : cases) {
        // The radio buttons exclude each other, so every pass also checks that the group enabled
        // by the row before is switched off again.
        c.choice->setChecked(true);
        SCOPED_TRACE(c.choice->objectName().toStdString());
        EXPECT_EQ(frame->clrBkg3->isEnabled(), c.colours);
        EXPECT_EQ(frame->chkPageBkColorGradient->isEnabled(), c.colours);
        EXPECT_EQ(frame->btnAddBkgImg->isEnabled(), c.pictures);
        EXPECT_EQ(frame->PngSpeedButton5->isEnabled(), c.pictures);
        EXPECT_EQ(frame->lbxPageBkgImg->isEnabled(), c.pictures);
        EXPECT_EQ(frame->chkParagSlideEffect->isEnabled(), c.pictures);
        EXPECT_EQ(frame->cbxPageBkgVideo->isEnabled(), c.video);
        EXPECT_EQ(frame->lblBkgVideoFile->isEnabled(), c.video);
    }
}

TEST_F(NewTopicOptionsTest, PageStyleShowsItsOptionsAndResetsPanels)
{
    // Set away from the values the parallax style brings, so that the checks below can see them
    // being reset.
    frame->cbxNewTopicPanels->setCurrentIndex(2);
    frame->chkParagSlideEffect->setChecked(false);
    frame->rbtPageParallax->setChecked(true);
    EXPECT_EQ(frame->pgcPageOptions->currentWidget(), frame->tabPageParallaxOptions);
    EXPECT_TRUE(frame->rbtPageParallax->font().bold());
    EXPECT_FALSE(frame->rbtPageNormal->font().bold());
    EXPECT_EQ(frame->cbxNewTopicPanels->currentIndex(), 0);
    EXPECT_TRUE(frame->chkParagSlideEffect->isChecked());
    EXPECT_TRUE(frame->chkNoParagSlideEffect->isChecked());

    // Bold type marks the active style, so it has to move to the other button along with the
    // option page.
    frame->rbtPageNormal->setChecked(true);
    EXPECT_EQ(frame->pgcPageOptions->currentWidget(), frame->tabPageNormalOptions);
    EXPECT_TRUE(frame->rbtPageNormal->font().bold());
    EXPECT_FALSE(frame->rbtPageParallax->font().bold());
}

TEST_F(NewTopicOptionsTest, NoThemeEnablesTheLocalMenuOnlyOnAParallaxPage)
{
    frame->rbtPageNormal->setChecked(true);
    // Enabled by hand, to see that on a normal page the theme option does not take the local menu
    // away.
    frame->chkNewTopicLocalMenu->setEnabled(true);
    frame->chkNoNavStruc->setChecked(false);
    EXPECT_TRUE(frame->chkNewTopicLocalMenu->isEnabled());

    frame->rbtPageParallax->setChecked(true);
    // From here on the page is parallax with a theme, and the local menu is locked. The clicks
    // after this change the theme box alone, and the menu has to follow in both directions without
    // another update call.
    frame->UpdateParallaxEnabers();
    EXPECT_FALSE(frame->chkNewTopicLocalMenu->isEnabled());
    frame->chkNoNavStruc->setChecked(true);
    EXPECT_TRUE(frame->chkNewTopicLocalMenu->isEnabled());
    frame->chkNoNavStruc->setChecked(false);
    EXPECT_FALSE(frame->chkNewTopicLocalMenu->isEnabled());
}

// The three plans have the same set of controls, so the test makes sure that a box reaches the
// controls of its own plan and not those of a neighbour.
TEST_F(NewTopicOptionsTest, ClearingAPlanDisablesOnlyItsGroup)
{
    frame->chkPlanPrice2->setChecked(false);
    EXPECT_FALSE(frame->gbxPlanPrice2->isEnabled());
    EXPECT_FALSE(frame->edtPlanPriceName2->isEnabled());
    EXPECT_FALSE(frame->edtPlanPriceVal2->isEnabled());
    // The box itself must stay usable, or a plan once cleared could not be switched on again.
    EXPECT_TRUE(frame->chkPlanPrice2->isEnabled());
    for (QWidget *other : QList<QWidget *>{frame->gbxPlanPrice1, frame->gbxPlanPrice3,
                                           frame->edtPlanPriceName1, frame->edtPlanPriceVal3})
        EXPECT_TRUE(other->isEnabled()) << other->objectName().toStdString();

    // Another sender leaves the plans as they are.
    frame->chkPlanPriceClick(frame->chkPercent1);
    EXPECT_FALSE(frame->gbxPlanPrice2->isEnabled());
    frame->chkPlanPrice2->setChecked(true);
    EXPECT_TRUE(frame->edtPlanPriceVal2->isEnabled());
}

TEST_F(NewTopicOptionsTest, PercentageAndKeyFigureRowsFollowTheirBoxes)
{
    EXPECT_EQ(frame->edtPercentVal1->text(), u"100"_s);
    EXPECT_EQ(frame->edtPercentVal2->text(), u"60"_s);
    EXPECT_EQ(frame->edtPercentVal3->text(), u"40"_s);
    // The object name equals the member name, so the field can also be found by a name put
    // together from a prefix and a row number.
    EXPECT_EQ(frame->findChild<QLineEdit *>(u"edtPercentVal2"_s), frame->edtPercentVal2);
    EXPECT_EQ(frame->edtKeyFigureVal1->text(), u"15"_s);
    EXPECT_EQ(frame->edtKeyFigureVal2->text(), u"124"_s);
    EXPECT_EQ(frame->edtKeyFigureVal3->text(), u"49"_s);

    // One row is cleared in each of the two groups, with different numbers. A mix-up of groups or
    // rows would show in the neighbours checked below.
    frame->chkPercent2->setChecked(false);
    frame->chkKeyFigure3->setChecked(false);
    for (QWidget *off :
         QList<QWidget *>{frame->edtPercentName2, frame->lblPercent2, frame->edtPercentVal2,
                          frame->updPercentVal2, frame->edtKeyFigureName3, frame->lblKeyFigure3,
                          frame->edtKeyFigureVal3})
        EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
    for (QWidget *on :
         QList<QWidget *>{frame->edtPercentName1, frame->updPercentVal3, frame->edtPercentVal3,
                          frame->edtKeyFigureName2, frame->edtKeyFigureVal1})
        EXPECT_TRUE(on->isEnabled()) << on->objectName().toStdString();

    // Both the field and the up-down control beside it have to come back with the box.
    frame->chkPercent2->setChecked(true);
    EXPECT_TRUE(frame->edtPercentVal2->isEnabled());
    EXPECT_TRUE(frame->updPercentVal2->isEnabled());
}

TEST_F(NewTopicOptionsTest, MediaFileGoesToTheFieldOfItsFormat)
{
    // The upper-case name checks that the ending is compared without regard to case. Audio has two
    // formats, so no audio row uses field 3.
    const struct
    {
        bool video;
        const char *name;
        int field; // 1 to 3
    } cases[] = {{true, "clip.mp4", 1},
                 {true, "clip.webm", 2},
                 {true, "CLIP.OGV", 3},
                 {false, "song.mp3", 1},
                 {false, "song.ogg", 2}};
    QLineEdit *fields[] = {frame->edtObjMedia1, frame->edtObjMedia2, frame->edtObjMedia3};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (QLineEdit *field : fields)
            field->clear();
        // Written anew in each pass. The folder found at the end must then come from this pass and
        // not from the one before.
        ProgramServices().Settings().WriteString(u"DlgEditLink"_s, u"LastDocDir"_s, u"/start"_s);
        chosen = {file(QString::fromLatin1(c.name))};
        // Both buttons write to the same three fields, with their own filters and their own order
        // of formats.
        c.video ? frame->sbVideoH5BrowseClick() : frame->sbAudioH5BrowseClick();
        EXPECT_EQ(askedFolder, u"/start"_s);
        EXPECT_EQ(askedFilter,
                  c.video ? u"Video files|*.mp4;*.webm;*.ogv"_s : u"Audio files|*.mp3;*.ogg"_s);
        EXPECT_FALSE(askedSeveral);
        // Exactly one field takes the path. For clip.webm, with field 2, the one at i = 1 holds
        // the path, and those at i = 0 and i = 2 stay empty.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(fields[i]->text(), i + 1 == c.field ? chosen.first() : QString()) << i;
        EXPECT_EQ(lastDocDir(), temp.path());
    }
}

// Tells two kinds of failure apart. An existing file of the wrong format brings a message and its
// folder is remembered, while no file at all leaves both the fields and the folder alone.
TEST_F(NewTopicOptionsTest, MediaFileOfAnotherFormatIsRefusedButItsFolderKept)
{
    // song.ogv would be fine as a video but is refused by the audio button, and a name without an
    // ending is refused as well.
    const struct
    {
        bool video;
        const char *name;
        QString message;
    } cases[] = {{true, "clip.avi", u"Please select a .mp4, .webm or .ogv file"_s},
                 {false, "song.ogv", u"Please select a .mp3 or .ogg file"_s},
                 {true, "noextension", u"Please select a .mp4, .webm or .ogv file"_s}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ProgramServices().Settings().WriteString(u"DlgEditLink"_s, u"LastDocDir"_s, u"/start"_s);
        chosen = {file(QString::fromLatin1(c.name))};
        boxText.clear();
        answerBox();
        c.video ? frame->sbVideoH5BrowseClick() : frame->sbAudioH5BrowseClick();
        // No answer left in the queue proves that the box really opened.
        EXPECT_EQ(PendingModalAnswers(), 0);
        EXPECT_TRUE(boxText.contains(c.message)) << boxText.toStdString();
        for (QLineEdit *field : {frame->edtObjMedia1, frame->edtObjMedia2, frame->edtObjMedia3})
            EXPECT_TRUE(field->text().isEmpty());
        EXPECT_EQ(lastDocDir(), temp.path());
    }

    // A cancelled dialog, or a file that is gone, changes nothing.
    ProgramServices().Settings().WriteString(u"DlgEditLink"_s, u"LastDocDir"_s, u"/start"_s);
    // The first list is a cancelled dialog, the second a path in the temporary folder that was not
    // created. No answer is queued, since no box is expected in either case.
    for (const QStringList &files : {QStringList(), QStringList{temp.filePath(u"gone.mp4"_s)}}) {
        chosen = files;
        frame->sbVideoH5BrowseClick();
        EXPECT_TRUE(frame->edtObjMedia1->text().isEmpty());
        EXPECT_EQ(lastDocDir(), u"/start"_s);
    }
}

TEST_F(NewTopicOptionsTest, BrowsingForABackgroundVideoShowsItsFileOrKeepsTheDefault)
{
    ProgramServices().Settings().WriteString(u"DlgEditLink"_s, u"LastDocDir"_s, u"/start"_s);
    chosen = {};
    // Index 1 is the entry for a video of the user's own and index 0 the default. The handler is
    // called directly after the index is set.
    frame->cbxPageBkgVideo->setCurrentIndex(1);
    frame->cbxPageBkgVideoChange();
    EXPECT_EQ(askedFilter, u"Video files|*.mp4;*.webm;*.ogv"_s);
    EXPECT_EQ(askedFolder, u"/start"_s);
    // Without a file the entry for an own video would have nothing to stand for, so the box falls
    // back to the default.
    EXPECT_EQ(frame->cbxPageBkgVideo->currentIndex(), 0);

    chosen = {file(u"waves.mp4"_s)};
    frame->cbxPageBkgVideo->setCurrentIndex(1);
    frame->cbxPageBkgVideoChange();
    // The tooltip carries the full path, while the label shows the bare file name.
    EXPECT_EQ(frame->lblBkgVideoFile->toolTip(), chosen.first());
    EXPECT_EQ(frame->lblBkgVideoFile->text(), u"waves.mp4"_s);
    EXPECT_EQ(frame->cbxPageBkgVideo->currentIndex(), 1);
    EXPECT_EQ(lastDocDir(), temp.path());

    // Cancelling later keeps the video chosen before.
    chosen = {};
    // The index is still 1 and a path is already stored, so a cancelled dialog changes nothing.
    // The fall-back to the default above applies when there is no earlier video.
    frame->cbxPageBkgVideoChange();
    EXPECT_EQ(frame->lblBkgVideoFile->toolTip(), temp.filePath(u"waves.mp4"_s));
    EXPECT_EQ(frame->cbxPageBkgVideo->currentIndex(), 1);
    EXPECT_EQ(frame->lblGMap->text(), u"Map"_s);
}

TEST_F(NewTopicOptionsTest, BackgroundPictureListOrdering)
{
    // These files are not created by the test, so the list takes the paths as the dialog gives
    // them.
    chosen = {u"/p/a.jpg"_s, u"/p/b.png"_s, u"/p/c.webp"_s};
    frame->btnAddBkgImgClick();
    EXPECT_TRUE(askedSeveral);
    // Checks the patterns alone and leaves the wording in front of them open.
    EXPECT_TRUE(askedFilter.endsWith(u"|*.gif;*.png;*.webp;*.jpg;*.jpeg"_s));
    QListWidget *list = frame->lbxPageBkgImg;
    const auto entries = [list] {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    };
    ASSERT_EQ(entries(), chosen);

    // The first row cannot move up, and below the last row cannot move down. Both clicks must
    // leave the order as it is.
    list->setCurrentRow(0);
    frame->PngSpeedButton3Click();
    EXPECT_EQ(entries(), chosen);
    list->setCurrentRow(2);
    frame->PngSpeedButton4Click();
    EXPECT_EQ(entries(), chosen);

    // Row 2 is still current, so c.webp changes places with b.png. The selection follows it to row
    // 1, which lets the next click move the same entry straight back.
    frame->PngSpeedButton3Click();
    EXPECT_EQ(entries(), (QStringList{u"/p/a.jpg"_s, u"/p/c.webp"_s, u"/p/b.png"_s}));
    EXPECT_EQ(list->currentRow(), 1);
    frame->PngSpeedButton4Click();
    EXPECT_EQ(entries(), chosen);
    EXPECT_EQ(list->currentRow(), 2);

    list->setCurrentRow(1);
    // Removes the current row 1, which is b.png after the move back is undone by the next check.
    frame->PngSpeedButton5Click();
    EXPECT_EQ(entries(), (QStringList{u"/p/a.jpg"_s, u"/p/c.webp"_s}));
    // With no row selected the button must do nothing, so both remaining entries stay.
    list->setCurrentRow(-1);
    frame->PngSpeedButton5Click();
    EXPECT_EQ(list->count(), 2);
}

TEST_F(NewTopicOptionsTest, GroupListEntries)
{
    // The levels of a group's path are separated by CR LF in the entry and shown on one line with
    // " > " between them.
    EXPECT_EQ(TQxMainFrameTopics::AddToGroupEntryText(u"A\r\nB"_s), u"A > B"_s);
    EXPECT_EQ(TQxMainFrameTopics::AddToGroupEntryText(u"News\r\nArchive\r\n2024"_s),
              u"News > Archive > 2024"_s);
    EXPECT_EQ(TQxMainFrameTopics::AddToGroupEntryText(u"Plain"_s), u"Plain"_s);

    TQxTopic *group = topic(u"news"_s);
    ASSERT_TRUE(group);
    const struct
    {
        // Portal and article groups have icons of their own, and a blog gives an empty name, which
        // means no icon here.
        const char *type;
        QString icon;
    } cases[] = {
        {"portal", u"folder-outline"_s}, {"article", u"archive-outline"_s}, {"blog", QString()}};
    for (const auto &c : cases) {
        group->SetTopicGroupType(QString::fromLatin1(c.type));
        EXPECT_EQ(TQxMainFrameTopics::AddToGroupIconName(group), c.icon) << c.type;
    }
    // No group is a valid input, and it gets an icon of its own instead of an empty name.
    EXPECT_EQ(TQxMainFrameTopics::AddToGroupIconName(nullptr), u"dots-horizontal-circle-outline"_s);

    // The closed box draws an entry with a group and one without.
    QComboBox *groups = frame->cbxAddToGroup;
    // The topic travels as a void pointer in the item's data. The second entry has no data, so the
    // drawing code must cope with both.
    groups->addItem(u"News\r\nArchive"_s, QVariant::fromValue(static_cast<void *>(group)));
    groups->addItem(u"None"_s);
    for (int i = 0; i < groups->count(); ++i) {
        groups->setCurrentIndex(i);
        // grab() makes the box paint itself at once, which runs the drawing code without a window
        // on screen.
        EXPECT_FALSE(groups->grab().isNull());
    }

    frame->chkAddToGroup->setChecked(true);
    EXPECT_TRUE(frame->cbxAddToGroup->isEnabled());
    frame->chkAddToGroup->setChecked(false);
    EXPECT_FALSE(frame->cbxAddToGroup->isEnabled());
}

// Checks the values that the page offers before the user has touched anything. Texts that depend
// on the site's language are compared with the function that supplies them and not with fixed
// words.
TEST_F(NewTopicOptionsTest, SampleValuesAfterConstruction)
{
    EXPECT_EQ(frame->mmoObjPollChoices->toPlainText(), u"Daily\nWeekly\nMonthly\nYearly"_s);
    EXPECT_EQ(frame->edtObjPollTitle->text(), u"Frequency of your visit ?"_s);
    EXPECT_EQ(frame->lblPagePollChoices->text(), u"Choices"_s);
    EXPECT_EQ(frame->chkPlanPrice1->text(), u"Plan 1"_s);
    EXPECT_EQ(frame->chkPlanPrice3->text(), u"Plan 3"_s);
    const QString label = GetPlanPriceSample(site(), site().FML_LangISO639, u"label"_s, 2);
    // The sample can have several lines, and the field takes the first, up to the CR. With no CR,
    // indexOf() gives -1 and left(-1) returns the whole text, so a sample of one line works too.
    EXPECT_EQ(frame->edtPlanPriceName2->text(), label.left(label.indexOf(u'\r')));
    // Needed beside the comparison above, which would also pass if the sample and the field were
    // both empty.
    EXPECT_FALSE(frame->edtPlanPriceName2->text().isEmpty());
    EXPECT_EQ(frame->edtPlanPriceVal2->text(),
              GetPlanPriceSample(site(), site().FML_LangISO639, u"value"_s, 2));
    EXPECT_EQ(frame->lblChartName1->text(), u"Name 1"_s);
    EXPECT_EQ(frame->edtChartName2->text(), u"Name 2"_s);
    EXPECT_EQ(frame->rbtPageBkgVideo->text(), u"Video"_s);
    EXPECT_EQ(frame->chkUseBkgVideo->text(), u"Background video"_s);
    EXPECT_EQ(frame->cbxRating->currentText(), u"5=5"_s);
    EXPECT_EQ(frame->cbxObjTimelinePanels->currentIndex(), 3);
    EXPECT_EQ(frame->cbxObjTimelineSort->currentIndex(), 2);
    EXPECT_EQ(frame->edtNoteAuthor->text(), u"Quorel Software"_s);
    EXPECT_FALSE(frame->mmoNoteMsg->toPlainText().isEmpty());
    // The event time lies two hours after the page was built. The division drops part of a minute,
    // so one second later 7199 / 60 gives 119. The range from 115 to 120 leaves some minutes for a
    // slow machine.
    const qint64 ahead =
        QDateTime::currentDateTime().secsTo(frame->dtpObjEventTime->dateTime()) / 60;
    EXPECT_GE(ahead, 115);
    EXPECT_LE(ahead, 120);
}

TEST_F(NewTopicOptionsTest, HelpLinksAndAdvices)
{
    frame->imgMapLatLongHelp->click();
    // Compares the whole list, so the click must open this one address and no other.
    EXPECT_EQ(opened, QStringList{GetWebLinkURL(66)});

    // Queued before the signal is sent, because the box opens while the signal is being handled.
    answerBox();
    emit frame->htmVideoH5Info->LinkClicked(u"video"_s);
    EXPECT_TRUE(boxText.contains(u"prefer MP4 using codec H264"_s)) << boxText.toStdString();
    // The texts are appended, so without this the audio check would search the video advice as
    // well.
    boxText.clear();
    answerBox();
    emit frame->htmAudioH5Info->LinkClicked(u"audio"_s);
    EXPECT_TRUE(boxText.contains(u"prefer MP3"_s)) << boxText.toStdString();
    EXPECT_EQ(PendingModalAnswers(), 0);
}

} // namespace fqxMainFrameTopicsNewTopicOptions_test
