// Tests of the new-topic page of the topics step.

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/sNKColorBox.h"
#include "app/sNKLabel.h"
#include "editor/topics/uqxPictureListDelegate.h"
#include "editor/topics/uqxTopicListView.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "theme/uqxTheme.h"

#include "support/ColorContrast.h"
#include "support/SchemeSwitch.h"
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
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyleOptionViewItem>
#include <QTemporaryDir>
#include <QToolButton>

namespace fqxMainFrameTopicsNewTopic_test {

using namespace Qt::StringLiterals;

// One request for the file dialog, kept in the order the frame passed its values. The hook set in
// SetUp fills it, so a test checks what would have been asked without a window opening.
struct DialogCall
{
    QString title, folder, filter;
    bool several = false;
};

// Fixture whose tests steer the page through two replaced hooks: answers decides which files the
// dialog returns, while dialogs and kinds record what the frame asked for. SetUp has already
// opened the page once, so a test that compares kinds exactly clears it first.
class NewTopicTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        // The base goes first because everything below already works on frame.
        TopicsStepTest::SetUp();
        ASSERT_TRUE(files.isValid());
        // The hook returns answers whatever the arguments are, so an empty list plays a cancelled
        // dialog. It captures the fixture, whose members must outlive the calls made through
        // frame.
        frame->FChooseFilesToOpen = [this](const QString &title, const QString &folder,
                                           const QString &filter, bool several) {
            dialogs.append({title, folder, filter, several});
            return answers;
        };
        frame->FLoadPageModels = [this](const QString &kind) { kinds << kind; };
        go(2);
        // The step was entered by the new-topic page: its topic list is filled as the content
        // entry would have filled it.
        frame->ResetTopicList();
        open();
        ASSERT_EQ(page(), frame->tabCreateTopic);
    }
    void TearDown() override
    {
        ClearModalAnswers();
        // A test may have pointed this link at a topic of the site, so it is dropped before the
        // base takes its things down.
        frame->FParentTopicLink = nullptr;
        TopicsStepTest::TearDown();
    }
    // A small picture file of the temporary folder (made with its folders).
    QString picture(const QString &relative)
    {
        const QString path = files.filePath(relative);
        // QImage::save creates no folders, so a path such as "Summer/b.png" needs its folder made
        // first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        // EXPECT rather than ASSERT, since a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The texts come back from top to bottom, so comparing the result with a list also checks the
    // order of the entries.
    QStringList entries(QListWidget *list)
    {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    // Calls the slot directly with a chosen sender. The default null stands for an opening that no
    // button or menu entry asked for, which the page treats differently when a parent link is set.
    // Pending events are processed before the caller checks anything.
    void open(QObject *sender = nullptr)
    {
        frame->nklStartNewTopicClick(sender);
        QCoreApplication::processEvents();
    }

    // The folder and what was written into it disappear with the fixture object.
    QTemporaryDir files;
    QList<DialogCall> dialogs;
    // The value stays until a test changes it, so several dialogs in a row can get the same files.
    QStringList answers;
    QStringList kinds;
};

TEST_F(NewTopicTest, OpensWithItsDefaultsWhateverWasLeft)
{
    // The page is first left in a state that differs from its defaults: filled lists, another
    // type, another panel count, a ticked menu option and another tab in front. The reopening must
    // undo all of it.
    frame->lbxNewAlbumPics->addItem(u"left.png"_s);
    frame->lbxNewPagePics->addItem(u"left.png"_s);
    frame->rbtAddAlbum->click();
    frame->cbxNewTopicPanels->setCurrentIndex(2);
    frame->chkUpdateMenu->setChecked(true);
    frame->FramePageControl->setCurrentWidget(frame->tabTopicProps);
    // The click on the album type has loaded models too, and the exact comparison further down
    // would count them.
    kinds.clear();

    open(frame->mnuAddNexTopic);
    EXPECT_EQ(page(), frame->tabCreateTopic);
    EXPECT_TRUE(frame->rbtAddPage->isChecked());
    EXPECT_FALSE(frame->rbtAddAlbum->isChecked());
    EXPECT_EQ(frame->pgcControlNewTopic->currentWidget(), frame->tabNewPage);
    EXPECT_EQ(frame->lbxNewAlbumPics->count(), 0);
    EXPECT_EQ(frame->lbxNewPagePics->count(), 0);
    EXPECT_EQ(frame->edtNewTopicName->text(), u"Page"_s);
    // The proposed name was put in by the program, so it must not count as the user's own;
    // otherwise a change of type could no longer replace it.
    EXPECT_FALSE(frame->FNewTopicNameChanged);
    EXPECT_EQ(frame->cbxNewTopicParags->currentText(), u"5"_s);
    EXPECT_EQ(frame->cbxNewTopicPanels->currentIndex(), 0);
    EXPECT_FALSE(frame->chkNewTopicPanelLinks->isEnabled());
    EXPECT_FALSE(frame->chkUpdateMenu->isChecked());
    EXPECT_FALSE(frame->chkHideNewTopicInMenu->isChecked());
    EXPECT_TRUE(frame->rbtAddPage->font().bold());
    EXPECT_FALSE(frame->rbtAddAlbum->font().bold());
    // Opening shows the models of the ticked type, once.
    EXPECT_EQ(kinds, QStringList{u"page"_s});
    EXPECT_TRUE(frame->nklCreateTopicCancel->isEnabled());

    // The links option depends on the number of panels: it was disabled at index 0 and the first
    // real choice enables it.
    frame->cbxNewTopicPanels->setCurrentIndex(1);
    EXPECT_TRUE(frame->chkNewTopicPanelLinks->isEnabled());

    // The options of the page's models.
    EXPECT_EQ(frame->pgcPageOptions->currentWidget(), frame->tabPageNormalOptions);
    EXPECT_TRUE(frame->rbtPageBkgImg->isChecked());
    EXPECT_TRUE(frame->chkNoNavStruc->isChecked());
    EXPECT_FALSE(frame->chkTopicLocalMenu->isEnabled());
    // The five colours are joined and upper-cased, so the check covers their order but not the
    // letter case of the hexadecimal digits.
    const QStringList colours{frame->clrBkg1->SelectedHTML(), frame->clrBkg2->SelectedHTML(),
                              frame->clrBkg3->SelectedHTML(), frame->clrBkg4->SelectedHTML(),
                              frame->clrBkg5->SelectedHTML()};
    EXPECT_EQ(colours.join(u' ').toUpper(), u"#FFC536 #FFCCCC #CCCCFF #CCFFCC #996699"_s);
}

TEST_F(NewTopicTest, MapSampleTakesTheShopAddressWithoutTheSampleCompany)
{
    // This string has the form "latitude,longitude", which is why the two edits are joined with a
    // comma before they are compared with it. Both cases expect it, as the stored address changes
    // only the text and not the position.
    const QString sampleLocation = GetMapSampleLocation(true, true);
    const struct
    {
        // A stored "Your Company, 12 Main Street" loses its leading sample company and shows "12
        // Main Street". An address of blanks counts as none and gives way to the sample address.
        QString stored, first;
    } cases[] = {
        {u"Your Company, 12 Main Street"_s, u"12 Main Street"_s},
        {u"   "_s, GetMapSampleLocation(true, false)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        site().SetOrganizationAddress(c.stored);
        open();
        EXPECT_EQ(frame->edtMapTitle->text(), site().Name());
        // Only the first line is compared, section 0 to 0 of the text split at line breaks, so
        // further lines of the address do not matter here.
        EXPECT_EQ(frame->mmoAddress->toPlainText().section(u'\n', 0, 0),
                  c.first.section(u'\n', 0, 0));
        EXPECT_EQ(frame->edtMapLatitude->text() + u',' + frame->edtMapLongitude->text(),
                  sampleLocation);
    }
}

TEST_F(NewTopicTest, CancelIsDisabledWithoutATopicToGoBackTo)
{
    // Entry 1 is removed again and again, as the later ones move up into its place, until only
    // entry 0 is left. The reopened page then has no topic to return to.
    while (frame->cbxTopicList->count() > 1)
        frame->cbxTopicList->removeItem(1);
    open();
    EXPECT_FALSE(frame->nklCreateTopicCancel->isEnabled());
}

TEST_F(NewTopicTest, TypeButtonsLoadTheirModelsAndProposeTheirNames)
{
    const struct
    {
        // The page type stands last because opening has already ticked it. By then another type is
        // ticked, so its click is a real change like the others.
        QRadioButton *button;
        QString kind, name, caption;
        // Some types share an options tab: catalogue and collection use one, article and group
        // another. The models asked for still differ, "sales" against "catalog".
        QWidget *options;
    } cases[] = {
        {frame->rbtAddAlbum, u"album"_s, u"Album"_s, u"Album pictures"_s, frame->tabNewAlbum},
        {frame->rbtAddCatalogue, u"sales"_s, u"Catalog"_s, u"Catalog products"_s,
         frame->tabNewCatalogue},
        {frame->rbtAddCollection, u"catalog"_s, u"Catalog"_s, u"Catalog of items or pages"_s,
         frame->tabNewCatalogue},
        {frame->rbtAddArticle, u"article"_s, u"Article"_s, u"Article"_s, frame->tabNewArticle},
        {frame->rbtAddCalendar, u"calendar"_s, u"Calendar"_s, u"Calendar events"_s,
         frame->tabNewCalendar},
        {frame->rbtAddIntro, u"siteintro"_s, u"Welcome"_s, u"Page content"_s, frame->tabSiteIntro},
        {frame->rbtAddGroup, u"group"_s, u"Group"_s, u"Group"_s, frame->tabNewArticle},
        {frame->rbtAddPage, u"page"_s, u"Page"_s, u"Page content"_s, frame->tabNewPage},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind.toStdString());
        // Emptied for each type, so that the comparison proves one single request per click.
        kinds.clear();
        c.button->click();
        EXPECT_EQ(kinds, QStringList{c.kind});
        EXPECT_EQ(frame->edtNewTopicName->text(), c.name);
        EXPECT_EQ(frame->lblStartingTemplate->text(), c.caption);
        EXPECT_EQ(frame->pgcControlNewTopic->currentWidget(), c.options);
        EXPECT_TRUE(c.button->font().bold());
    }
    // The collection has no import and falls back to an empty start.
    frame->rbtAddCatalogue->click();
    // The import start is ticked while the catalogue still offers it. The change to the collection
    // must then hide it and move the tick, or a hidden choice would stay in force.
    frame->rbtStartImportCatalogue->setChecked(true);
    frame->rbtAddCollection->click();
    EXPECT_TRUE(frame->rbtStartImportCatalogue->isHidden());
    EXPECT_TRUE(frame->rbtStartEmptyCatalogue->isChecked());
}

TEST_F(NewTopicTest, DefaultNamesAreNumberedAndATypedNameSurvivesTypeChanges)
{
    // With "Page" and "Page 2" both taken by other topics, the first free name is "Page 3".
    topic(u"home"_s)->SetTopicName(u"Page"_s);
    topic(u"about"_s)->SetTopicName(u"Page 2"_s);
    open();
    EXPECT_EQ(frame->edtNewTopicName->text(), u"Page 3"_s);

    frame->edtNewTopicName->clear();
    QTest::keyClicks(frame->edtNewTopicName, u"My own"_s);
    EXPECT_TRUE(frame->FNewTopicNameChanged);
    // The round ends on the page type, whose own proposal would be "Page 3", so the typed name is
    // seen to survive even a return to the first type.
    for (QRadioButton *type : {frame->rbtAddAlbum, frame->rbtAddGroup, frame->rbtAddPage})
        type->click();
    EXPECT_EQ(frame->edtNewTopicName->text(), u"My own"_s);

    // A new opening forgets the typed name.
    open();
    EXPECT_EQ(frame->edtNewTopicName->text(), u"Page 3"_s);
}

TEST_F(NewTopicTest, AlbumPicturesNameTheTopicAfterTheirFolder)
{
    frame->rbtAddAlbum->click();
    // The files are answered with b before a on purpose: the list must keep the order of the
    // dialog and not sort by name.
    answers = {picture(u"Summer/b.png"_s), picture(u"Summer/a.png"_s)};
    frame->btnNewAlbumAddPics->click();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.first().filter,
              u"Images (*.gif;*.png;*.webp;*.jpg;*.jpeg)|*.gif;*.png;*.webp;*.jpg;*.jpeg"_s);
    EXPECT_TRUE(dialogs.first().several);
    EXPECT_EQ(entries(frame->lbxNewAlbumPics), answers);
    EXPECT_EQ(frame->edtNewTopicName->text(), u"Summer"_s);
    // The folder's name is kept like a typed one.
    frame->rbtAddPage->click();
    EXPECT_EQ(frame->edtNewTopicName->text(), u"Summer"_s);

    // Made unique among the topics; a typed name is never replaced.
    topic(u"home"_s)->SetTopicName(u"Summer"_s);
    open();
    frame->rbtAddAlbum->click();
    frame->btnNewAlbumAddPics->click();
    EXPECT_EQ(frame->edtNewTopicName->text(), u"Summer 2"_s);
    open();
    frame->rbtAddAlbum->click();
    // A name set by setText counts as the user's own here as well, so the pictures added next
    // leave it alone.
    frame->edtNewTopicName->setText(u"Holidays"_s);
    frame->btnNewAlbumAddPics->click();
    EXPECT_EQ(frame->edtNewTopicName->text(), u"Holidays"_s);
    // Cancelled: nothing changes.
    answers.clear();
    open();
    frame->rbtAddAlbum->click();
    frame->btnNewAlbumAddPics->click();
    EXPECT_EQ(frame->edtNewTopicName->text(), u"Album"_s);
    EXPECT_EQ(frame->lbxNewAlbumPics->count(), 0);
}

TEST_F(NewTopicTest, CatalogueStartFromPicturesOpensTheDialogOfTheMedia)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    // The setting belongs to the program's services and not to the fixture, so its value is kept
    // here and written back at the end.
    const QString kept = settings.ReadString(u"General"_s, u"LastICSFolder"_s, QString());
    const QString videos = files.filePath(u"videos"_s);
    QDir().mkpath(videos);
    settings.WriteString(u"General"_s, u"LastICSFolder"_s, videos);

    frame->rbtAddCollection->click();
    EXPECT_FALSE(frame->pnlStartCatalogueWithPics->isEnabled());
    // No Tag has been set on the button yet, and the dialog asks for images.
    answers = {picture(u"shop/one.png"_s)};
    frame->rbtStartCatalogueWithPics->click();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs.last().filter.startsWith(u"Images (*.gif"_s));
    EXPECT_EQ(entries(frame->lbxNewCataloguePics), answers);
    EXPECT_TRUE(frame->btnNewCatalogueAddPics->isEnabled());
    // With entries, ticking the start again opens nothing.
    frame->rbtStartEmptyCatalogue->click();
    frame->rbtStartCatalogueWithPics->click();
    EXPECT_EQ(dialogs.size(), 1);

    // The list is emptied because ticking the start asks for files only while there are no
    // entries.
    frame->lbxNewCataloguePics->clear();
    // The button's Tag chooses the media for both the start option and the button itself: 2 gives
    // the video filter, 1 the audio filter and 0 goes back to pictures.
    frame->btnNewCatalogueAddPics->setProperty("Tag", 2);
    const QString clip = files.filePath(u"clips/clip.mp4"_s);
    QDir().mkpath(QFileInfo(clip).absolutePath());
    // Opening for writing is enough to create the file; it stays empty, as the list only takes its
    // path.
    QFile(clip).open(QIODevice::WriteOnly);
    answers = {clip};
    // The empty start is ticked in between, so that the next click changes the choice again.
    frame->rbtStartEmptyCatalogue->click();
    frame->rbtStartCatalogueWithPics->click();
    ASSERT_EQ(dialogs.size(), 2);
    EXPECT_EQ(dialogs.last().filter, u"Video files|*.mp4;*.webm;*.ogv"_s);
    EXPECT_EQ(dialogs.last().folder, videos);
    EXPECT_TRUE(dialogs.last().several);
    EXPECT_EQ(dialogs.last().title, frame->rbtStartCatalogueWithPics->text());
    EXPECT_EQ(entries(frame->lbxNewCataloguePics), answers);
    // The dialog started in "videos" but the file came from "clips", so the remembered folder must
    // follow the chosen file.
    EXPECT_EQ(settings.ReadString(u"General"_s, u"LastICSFolder"_s, QString()),
              QFileInfo(clip).absolutePath());

    frame->btnNewCatalogueAddPics->setProperty("Tag", 1);
    // The button opens the dialog even though the list already holds the clip; only ticking the
    // start option is held back by existing entries.
    frame->btnNewCatalogueAddPics->click();
    EXPECT_EQ(dialogs.last().filter, u"Audio files|*.mp3;*.ogg"_s);
    frame->btnNewCatalogueAddPics->setProperty("Tag", 0);
    settings.WriteString(u"General"_s, u"LastICSFolder"_s, kept);
}

TEST_F(NewTopicTest, CalendarFileIsChosenInTheRememberedFolder)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    const QString kept = settings.ReadString(u"General"_s, u"LastICSFolder"_s, QString());
    settings.WriteString(u"General"_s, u"LastICSFolder"_s, files.path());
    const QString events = files.filePath(u"cal/events.ics"_s);
    QDir().mkpath(QFileInfo(events).absolutePath());
    QFile(events).open(QIODevice::WriteOnly);

    frame->rbtAddCalendar->click();
    // Choosing the calendar type alone asks for nothing. The dialog belongs to the option that
    // starts from a file.
    EXPECT_TRUE(dialogs.isEmpty());
    // isHidden tells whether the widget itself was hidden, whatever its parents show, so the check
    // does not depend on the window being visible.
    EXPECT_TRUE(frame->lblICSFilename->isHidden());
    answers = {events};
    frame->rbtICSCal->click();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.first().filter, u"iCalendar file|*.ics"_s);
    EXPECT_EQ(dialogs.first().folder, files.path());
    EXPECT_FALSE(dialogs.first().several);
    EXPECT_EQ(frame->lblICSFilename->text(), events);
    EXPECT_FALSE(frame->lblICSFilename->isHidden());
    EXPECT_EQ(settings.ReadString(u"General"_s, u"LastICSFolder"_s, QString()),
              QFileInfo(events).absolutePath());
    // The empty start hides the file, which stays for a later choice; a cancelled dialog too.
    frame->rbtEmptyCal->click();
    EXPECT_TRUE(frame->lblICSFilename->isHidden());
    // The empty answer plays the cancelled dialog: the label must keep the earlier file instead of
    // being cleared.
    answers.clear();
    frame->rbtICSCal->click();
    EXPECT_EQ(frame->lblICSFilename->text(), events);
    settings.WriteString(u"General"_s, u"LastICSFolder"_s, kept);
}

TEST_F(NewTopicTest, MenuAndGroupChoicesFollowTheType)
{
    ASSERT_GT(frame->cbxAddToGroup->count(), 0);
    // The group option is ticked beforehand, so that whether the group list is enabled depends on
    // the type alone.
    frame->chkAddToGroup->setChecked(true);
    const struct
    {
        QRadioButton *type;
        // Expected state for each type: the option to hide the topic in the menu is offered, a
        // group can be chosen, and the paragraph links are offered. The album comes after the
        // introduction, which turns two of them off, to show that they return.
        bool menuChoice, groupPlacement, paragLinks;
    } cases[] = {
        {frame->rbtAddPage, true, true, true},      {frame->rbtAddGroup, false, false, true},
        {frame->rbtAddArticle, false, false, true}, {frame->rbtAddIntro, true, false, false},
        {frame->rbtAddAlbum, true, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type->objectName().toStdString());
        c.type->click();
        EXPECT_EQ(!frame->chkHideNewTopicInMenu->isHidden(), c.menuChoice);
        EXPECT_EQ(frame->pnlAddToGroup->isEnabled(), c.groupPlacement);
        EXPECT_EQ(frame->cbxAddToGroup->isEnabled(), c.groupPlacement);
        EXPECT_EQ(!frame->chkNewTopicParagLinks->isHidden(), c.paragLinks);
        EXPECT_EQ(!frame->pnlIntroPageOptions->isHidden(), c.type == frame->rbtAddIntro);
    }
}

TEST_F(NewTopicTest, PlaceholderLinkTopicStaysOutOfTheMenu)
{
    // The link only matters for an opening without a sender. The menu update is ticked as well, to
    // show that such an opening clears it.
    frame->FParentTopicLink = topic(u"home"_s);
    frame->chkUpdateMenu->setChecked(true);
    open();
    EXPECT_TRUE(frame->chkHideNewTopicInMenu->isChecked());
    EXPECT_FALSE(frame->chkUpdateMenu->isChecked());
    // Asked by a button, the placeholder plays no part.
    open(frame->mnuAddNexTopic);
    EXPECT_FALSE(frame->chkHideNewTopicInMenu->isChecked());
}

TEST_F(NewTopicTest, IntroductionPageIsOfferedOnlyOnce)
{
    EXPECT_TRUE(frame->rbtAddIntro->isEnabled());
    EXPECT_TRUE(frame->pnlLinkIntroPage->isHidden());
    // Once the site has an introduction page, the type is disabled and a link to that page takes
    // its place. The page looks at this when it opens, hence the reopening.
    site().SetSiteIntroPageUID(u"about"_s);
    open();
    EXPECT_FALSE(frame->rbtAddIntro->isEnabled());
    EXPECT_FALSE(frame->imgAddIntroPage->isEnabled());
    EXPECT_FALSE(frame->pnlLinkIntroPage->isHidden());

    QTest::mouseClick(frame->nklSiteIntroPage, Qt::LeftButton);
    EXPECT_EQ(page(), frame->tabTopicProps);
    // The row is looked up by the topic's reference and not written as a number, so the check
    // holds whatever the order of the list.
    EXPECT_EQ(frame->cbxTopicList->currentIndex(),
              TopicListIndexOf(frame->cbxTopicList, TQxPageRef(topic(u"about"_s))));
    EXPECT_EQ(shown(), topic(u"about"_s));
}

TEST_F(NewTopicTest, GroupListHoldsGroupNamesAndGroupTopics)
{
    // Two topics carry the same group name, yet the list below has "Extras" only once. That entry
    // stands for a mere name and carries a null pointer, while the group topics carry their own
    // address.
    topic(u"home"_s)->SetTopicGroupName(u"Extras"_s);
    topic(u"about"_s)->SetTopicGroupName(u"Extras"_s);
    // A title that differs from the name is added in brackets, giving "Guides (All the guides)";
    // "News" is listed by its name alone.
    topic(u"guides"_s)->SetTopicTitle(u"All the guides"_s);
    open();
    QStringList texts;
    QList<void *> objects;
    for (int i = 0; i < frame->cbxAddToGroup->count(); ++i) {
        texts << frame->cbxAddToGroup->itemText(i);
        objects << frame->cbxAddToGroup->itemData(i).value<void *>();
    }
    EXPECT_EQ(texts, (QStringList{u"Extras"_s, u"News"_s, u"Guides (All the guides)"_s}));
    EXPECT_EQ(objects, (QList<void *>{nullptr, topic(u"news"_s), topic(u"guides"_s)}));
    // Not opened from a group: nothing ticked, the first entry.
    EXPECT_FALSE(frame->chkAddToGroup->isChecked());
    EXPECT_EQ(frame->cbxAddToGroup->currentIndex(), 0);

    // Both ways of coming from a group are tried: "news2" belongs to the group "news", and
    // "guides" is a group itself. Either way the group is ticked and preselected.
    for (const QString &uid : {u"news2"_s, u"guides"_s}) {
        SCOPED_TRACE(uid.toStdString());
        frame->SelectTopic(topic(uid), false);
        open();
        EXPECT_TRUE(frame->FNewTopicFromGroup);
        EXPECT_TRUE(frame->chkAddToGroup->isChecked());
        const QString group = uid == u"news2"_s ? u"news"_s : uid;
        EXPECT_EQ(frame->cbxAddToGroup->currentData().value<void *>(), topic(group));
    }
}

TEST_F(NewTopicTest, PictureListButtonsMoveTheSelectedEntryWithinTheEnds)
{
    const QStringList abc{u"a.png"_s, u"b.png"_s, u"c.png"_s};
    const struct
    {
        const char *what;
        QListWidget *list;
        QToolButton *up, *down, *del;
    } lists[] = {
        {"page", frame->lbxNewPagePics, frame->btnNewPagePicsMoveUp, frame->btnNewPagePicsMoveDown,
         frame->btnNewPagePicsDelete},
        {"album", frame->lbxNewAlbumPics, frame->btnNewAlbumMovePicUp,
         frame->btnNewAlbumMovePicDown, frame->btnNewAlbumDeletePic},
        {"catalogue", frame->lbxNewCataloguePics, frame->btnNewCataloguePicsMoveUp,
         frame->btnNewCataloguePicsMoveDown, frame->btnNewCataloguePicsDelete},
    };
    for (const auto &l : lists) {
        SCOPED_TRACE(l.what);
        const struct
        {
            // Row selected before the click; -1 leaves nothing selected, in which case the buttons
            // must change nothing.
            int selected;
            QToolButton *button;
            QStringList after;
        } steps[] = {
            {0, l.up, abc},
            {2, l.down, abc},
            {-1, l.del, abc},
            {-1, l.up, abc},
            {0, l.down, {u"b.png"_s, u"a.png"_s, u"c.png"_s}},
            {2, l.up, {u"a.png"_s, u"c.png"_s, u"b.png"_s}},
            {1, l.del, {u"a.png"_s, u"c.png"_s}},
        };
        for (const auto &s : steps) {
            // Each step starts again from a, b, c, so the expected lists do not build on one
            // another.
            l.list->clear();
            l.list->addItems(abc);
            l.list->clearSelection();
            if (s.selected >= 0)
                l.list->item(s.selected)->setSelected(true);
            // The buttons act even when their panel is disabled for the type shown.
            s.button->setEnabled(true);
            s.button->click();
            EXPECT_EQ(entries(l.list), s.after) << s.selected;
            // The selection stays at its place.
            if (s.selected >= 0 && s.button != l.del) {
                // The row is what keeps the selection, not the entry: after moving a.png down from
                // row 0, row 0 is still selected although it now holds b.png.
                EXPECT_TRUE(l.list->item(s.selected)->isSelected());
            }
        }
    }
}

TEST_F(NewTopicTest, ArticleTopicsMoveWithTheirSelection)
{
    frame->rbtAddArticle->click();
    QListWidget *list = frame->lbxTopicsArticle;
    ASSERT_GE(list->count(), 3);
    // Pages without a parent only.
    for (int i = 0; i < list->count(); ++i) {
        // The entries carry the address of their topic as a plain pointer, so the cast is only
        // valid because a TQxTopic was stored there.
        auto *t = static_cast<TQxTopic *>(list->item(i)->data(Qt::UserRole).value<void *>());
        EXPECT_EQ(t->GetType(), u"page"_s);
        EXPECT_EQ(t->GetParentTopic(), nullptr);
    }
    const QStringList before = entries(list);
    const QVariant second = list->item(1)->data(Qt::UserRole);
    // Rows 0 and 1 are both selected but row 1 is the current one, and the current row is what
    // moves. The Select flag adds row 1 without dropping row 0.
    list->item(0)->setSelected(true);
    list->setCurrentRow(1, QItemSelectionModel::Select);

    frame->rbtArticleWithExistingPages->click();
    frame->btnNewArticleMoveUp->click();
    EXPECT_EQ(list->item(0)->text(), before.at(1));
    // The topic behind the entry has to travel with its text, or the list would show one page and
    // use another.
    EXPECT_EQ(list->item(0)->data(Qt::UserRole), second);
    EXPECT_EQ(list->currentRow(), 0);
    EXPECT_TRUE(list->item(0)->isSelected());
    EXPECT_TRUE(list->item(1)->isSelected());
    // The current row is now 0, so a second move up must leave the order as it is.
    frame->btnNewArticleMoveUp->click();
    EXPECT_EQ(list->item(0)->text(), before.at(1));

    list->setCurrentRow(list->count() - 1, QItemSelectionModel::Select);
    const QStringList atEnd = entries(list);
    frame->btnNewArticleMoveDown->click();
    EXPECT_EQ(entries(list), atEnd);
}

TEST_F(NewTopicTest, ArticleSourceEnablesItsControls)
{
    frame->rbtAddArticle->click();
    EXPECT_EQ(frame->cbxArticleNavTypeTop->currentIndex(), 1);
    EXPECT_EQ(frame->cbxArticleNavTypeBottom->currentIndex(), 0);
    frame->rbtArticleWithExistingPages->click();
    EXPECT_TRUE(frame->pnlTopicsArticle->isEnabled());
    EXPECT_TRUE(frame->lbxTopicsArticle->isEnabled());
    EXPECT_FALSE(frame->cbxArticlesNewPageCount->isEnabled());
    // The words of the count row choose new pages.
    QTest::mouseClick(frame->lblArticlesParag, Qt::LeftButton);
    EXPECT_TRUE(frame->rbtArticleWithNewPages->isChecked());
    EXPECT_FALSE(frame->rbtArticleWithExistingPages->isChecked());
    EXPECT_TRUE(frame->cbxArticlesParagCount->isEnabled());
    EXPECT_FALSE(frame->lbxTopicsArticle->isEnabled());
    // A group takes existing topics only.
    frame->rbtAddGroup->click();
    EXPECT_TRUE(frame->lbxTopicsArticle->isEnabled());
    EXPECT_TRUE(frame->pnlNewArticleOptions->isHidden());
}

TEST_F(NewTopicTest, NewTopicButtonPopsItsMenu)
{
    QMenu *opened = nullptr;
    // The menu is handed to a local variable instead of being popped up, so the test can go on and
    // look at its entries.
    frame->FPopupMenu = [&](QMenu *menu, const QPoint &) { opened = menu; };
    frame->FramePageControl->setCurrentWidget(frame->tabTopicProps);
    frame->sbtNewTopic->click();
    ASSERT_EQ(opened, frame->popImportTopic);
    ASSERT_EQ(opened->actions().size(), 2);
    EXPECT_EQ(opened->actions().at(0)->text(), u"Add a new topic"_s);
    EXPECT_EQ(opened->actions().at(1)->text(), u"Import a new topic"_s);
    // Popping the menu must not leave the current page; only the entry that adds a topic does so,
    // as the triggers below show.
    EXPECT_EQ(page(), frame->tabTopicProps);

    frame->mnuImportTopic->trigger();
    EXPECT_EQ(page(), frame->tabTopicProps);
    frame->mnuAddNexTopic->trigger();
    EXPECT_EQ(page(), frame->tabCreateTopic);
}

TEST_F(NewTopicTest, DropMenuStyleFollowsTheTheme)
{
    TQxTheme &theme = *site().FNewTheme;
    theme.SetDropMenuStyle(u"icon"_s);
    // The style was set on the theme directly, behind the editor's back. Leaving the quick theme
    // tab and entering it again makes the buttons take it over.
    frame->pgcEditor->setCurrentWidget(frame->tabEditTopic);
    frame->pgcEditor->setCurrentWidget(frame->tabEditThemeQuick);
    EXPECT_TRUE(frame->rbtDropMenuAsIcon->isChecked());
    frame->rbtDropMenuAsText->click();
    EXPECT_EQ(theme.GetDropMenuStyle(), u"text"_s);
    frame->rbtDropMenuAsIcon->click();
    EXPECT_EQ(theme.GetDropMenuStyle(), u"icon"_s);
}

// The delegate of the picture lists, drawn on an image.
// A test whose program look starts light with the program's icons.
class NewTopicSchemeTest : public NewTopicTest
{
protected:
    // As a member it is constructed before SetUp runs and destroyed after TearDown, so it covers
    // the whole life of the page.
    SchemeSwitchScope scheme;
};

// The pictures of the topic types are drawn for the scheme of the moment: they stand out from the
// page when the desktop switches to dark while the program runs, and again when it switches back.
TEST_F(NewTopicSchemeTest, TypePicturesStandOutAfterALiveSwitchOfTheColourScheme)
{
    // Starting from light makes the first pass of the loop a real change to dark.
    SchemeSwitchScope::Switch(*form, false);
    const QList<QLabel *> pictures = frame->findChild<QWidget *>(u"grpNewTopicType"_s)
                                         ->findChildren<QLabel *>(QRegularExpression(u"^img"_s));
    // Without a minimum, a search that found no labels would let the loops pass with nothing
    // checked.
    ASSERT_GE(pictures.size(), 7);
    for (const bool dark : {true, false}) {
        SCOPED_TRACE(dark ? "switched to dark" : "switched back to light");
        SchemeSwitchScope::Switch(*form, dark);
        for (QLabel *picture : pictures) {
            SCOPED_TRACE(picture->objectName().toStdString());
            const QImage shot = picture->grab().toImage();
            const QColor background = picture->palette().color(picture->backgroundRole());
            // The background itself must have followed the switch, below 0.2 in luminance exactly
            // when dark. Otherwise the picture would be measured against the wrong colour.
            EXPECT_EQ(Luminance(background) < 0.2, dark) << background.name().toStdString();
            EXPECT_GT(PixelsStandingOut(shot, shot.rect(), background, 3.0), 30);
        }
    }
}

// Draws a single entry outside any visible list. The image is never looked at: what the tests
// check is the thumbnail file that painting leaves behind, or does not.
class PictureListDelegateTest : public NewTopicTest
{
protected:
    void draw(const QString &file)
    {
        QListWidget list;
        list.addItem(file);
        TQxPictureListDelegate delegate;
        QStyleOptionViewItem option;
        option.initFrom(&list);
        option.rect = QRect(0, 0, 300, TQxPictureListDelegate::kEntryHeight);
        QImage image(300, TQxPictureListDelegate::kEntryHeight, QImage::Format_RGB32);
        // Declared after the image, so it is destroyed first; a painter must not outlive the
        // device it paints on.
        QPainter painter(&image);
        delegate.paint(&painter, option, list.model()->index(0, 0));
    }
};

TEST_F(PictureListDelegateTest, ThumbnailIsCachedUnderANameThatFollowsTheFile)
{
    const QString file = picture(u"pics/photo.png"_s);
    const QString thumb = TQxPictureListDelegate::ThumbnailFile(file);
    EXPECT_TRUE(QFileInfo(thumb).fileName().startsWith(u"thumb-"_s));
    EXPECT_TRUE(thumb.endsWith(u".jpg"_s));
    EXPECT_EQ(QFileInfo(thumb).absolutePath(), QDir(ProgramServices().TempDir()).absolutePath());
    // A file left from before would make the check after drawing meaningless, so it is removed
    // first. Asking for the name does not need the file to exist.
    QFile::remove(thumb);
    draw(file);
    ASSERT_TRUE(QFileInfo::exists(thumb));
    const QImage cached(thumb);
    // The longer side must fit the entry's height less 8 pixels, whatever the shape of the
    // picture.
    EXPECT_LE(std::max(cached.width(), cached.height()), TQxPictureListDelegate::kEntryHeight - 8);

    // A picture changed in place has a new thumbnail.
    QFile touched(file);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // An hour ahead is far enough from the first time stamp to count as a change. The path and the
    // content stay the same, so only the modification time can alter the name.
    ASSERT_TRUE(touched.setFileTime(QDateTime::currentDateTime().addSecs(3600),
                                    QFileDevice::FileModificationTime));
    touched.close();
    const QString newer = TQxPictureListDelegate::ThumbnailFile(file);
    EXPECT_NE(newer, thumb);
    draw(file);
    EXPECT_TRUE(QFileInfo::exists(newer));
    // Thumbnails lie in the program's temporary folder and not in that of the fixture, so they
    // have to be removed by hand.
    QFile::remove(thumb);
    QFile::remove(newer);
}

TEST_F(PictureListDelegateTest, MediaAndMissingFilesLeaveNoThumbnail)
{
    const QString song = files.filePath(u"song.mp3"_s);
    QFile(song).open(QIODevice::WriteOnly);
    const QString missing = files.filePath(u"gone.png"_s);
    // Two reasons for having no thumbnail: the song exists but is no picture, and the other file
    // has a picture's ending but does not exist.
    for (const QString &file : {song, missing}) {
        draw(file);
        EXPECT_FALSE(QFileInfo::exists(TQxPictureListDelegate::ThumbnailFile(file)))
            << file.toStdString();
    }
    // The text breaks after the last slash, so the folder keeps its slash on the first line and
    // the file name stands alone on the second.
    EXPECT_EQ(TQxPictureListDelegate::EntryText(u"/a/b/c.png"_s), u"/a/b/\nc.png"_s);
}

} // namespace fqxMainFrameTopicsNewTopic_test
