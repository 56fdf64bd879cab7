// Tests of the page-model picker of the new-topic page.

#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "model/uqxMainServices.h"
#include "model/uqxTopicArchive.h"

#include "support/TopicsStepFixture.h"

#include "SharedUni/widgets/sNKHTMLText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace fqxMainFrameTopicsModels_test {

using namespace Qt::StringLiterals;

// Drives the model picker of the new-topic page, a web view whose thumbnails report the chosen
// picture by a message to the frame. BuildModelPage() fills FWireFrameFiles and clears
// FSelectedWireFrame, and the page's message then arrives through the event loop, so the tests
// wait for the name instead of reading it at once. A derived fixture further down switches the
// page loading off and calls the handler directly, to check the options a model sets. Those tests
// run one model after another on the same frame, so the order of their steps matters.
class ModelPickerTest : public TopicsStepTest
{
protected:
    void TearDown() override
    {
        // Queued answers are dropped before the base class tears down, so that none is left for a
        // box of the next test.
        ClearModalAnswers();
        TopicsStepTest::TearDown();
    }
    QVariant runModels(const QString &script)
    {
        // runJavaScript() returns before the script has run, and its result comes by callback
        // while events are processed. The wait therefore spins the event loop for up to 10
        // seconds. A script that does not answer fails the test and leaves an invalid QVariant,
        // which toBool() reads as false and toInt() as 0.
        QVariant result;
        bool done = false;
        frame->crmWireFrames->page()->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000)) << script.toStdString();
        return result;
    }
    // Loads the models of the kind and waits until the page chose its first one.
    void load(const QString &kind)
    {
        frame->BuildModelPage(kind, true);
        // The old choice has to be gone right after the call. Otherwise the wait below would end
        // at once on the name left by the previous kind.
        EXPECT_TRUE(frame->FSelectedWireFrame.isEmpty());
        // ASSERT leaves this helper and not the test that called it, so the callers go on and
        // check the selection themselves.
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return !frame->FSelectedWireFrame.isEmpty(); }, 30000));
        // Lets events still queued behind the first choice run before the test looks at the frame.
        QCoreApplication::processEvents();
    }
};

// The new-topic page opened from its toolbar button: the picker is filled at once with the
// page models, the first one chosen and its message arrived, without a click on a type.
TEST_F(ModelPickerTest, OpeningTheNewTopicPageShowsThePageModels)
{
    go(2);
    ASSERT_TRUE(frame->crmWireFrames);
    // Emptied by hand, so that a name or a list found later can come from the toolbar click alone
    // and not from an earlier load.
    frame->FSelectedWireFrame.clear();
    frame->FWireFrameFiles.clear();
    frame->nklStartNewTopicClick(nullptr);
    ASSERT_EQ(frame->FramePageControl->currentWidget(), frame->tabCreateTopic);
    ASSERT_TRUE(frame->rbtAddPage->isChecked());
    // The choice comes from the web page after it has loaded, which is why it is awaited while the
    // tab and the radio button above are checked directly.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->FSelectedWireFrame.isEmpty(); }, 30000));
    ASSERT_FALSE(frame->FWireFrameFiles.isEmpty());
    EXPECT_EQ(frame->FSelectedWireFrame, frame->FWireFrameFiles.first());
    // The name holds a raw ampersand. It must be listed as the file is called, not in the escaped
    // form that HTML needs.
    EXPECT_TRUE(frame->FWireFrameFiles.contains(u"topic12-Plan&Price.png"_s));
}

// Goes through the whole round trip: the list is built, the pictures load in the view, a script
// plays the user's click and the frame takes or refuses the reported name. The second half loads
// another kind to show that the accepted names change with the page.
TEST_F(ModelPickerTest, ThePageShowsTheModelsAndReportsOnlyItsOwnPictures)
{
    go(2);
    ASSERT_TRUE(frame->crmWireFrames);
    const QString topicDir = ProgramServices().DataDir() + u"ui/topic/"_s;
    // The picker's data has to be there first. Without this check a missing folder would show up
    // as a confusing empty list further down.
    ASSERT_TRUE(QFile::exists(topicDir + u"index.txt"_s)) << topicDir.toStdString();

    load(u"page"_s);
    const QStringList files = frame->FWireFrameFiles;
    ASSERT_FALSE(files.isEmpty());
    EXPECT_EQ(frame->FSelectedWireFrame, files.first());
    // Paragraph models belong to the page kind too and stand behind the topic models, so the last
    // entry carries their prefix.
    EXPECT_TRUE(files.last().startsWith(u"parag-"_s)) << files.last().toStdString();
    EXPECT_TRUE(files.contains(u"topic12-Plan&Price.png"_s));
    // Nothing is written into the program's data.
    EXPECT_FALSE(QFile::exists(topicDir + u"index.html"_s));
    // Every thumbnail shows: a picture that failed to load keeps no natural width.
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            return runModels(u"Array.from(document.images).every(i=>i.naturalWidth>0)"_s).toBool();
        },
        // Decoding every thumbnail takes its time on a busy machine.
        30000));
    // every() is also true for a page without pictures, so this count is what proves that the
    // thumbnails exist, one for each listed file.
    EXPECT_EQ(runModels(u"document.images.length"_s).toInt(), files.size());

    // A click on a thumbnail chooses its model.
    runModels(u"selImg('topic10-Parallax_2.png')"_s);
    // The click is reported back through the event loop, so the new name may not be there yet when
    // the script returns.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return frame->FSelectedWireFrame == u"topic10-Parallax_2.png"_s; }, 10000));

    // An alert of a name the page did not list, or of none, is no choice.
    runModels(u"alert('topic99-None.png'); alert('../../etc/passwd'); alert('')"_s);
    // A refused name gives no event to wait for. The test allows a fixed time in which a wrong
    // choice could arrive, then checks that the old one still stands.
    QTest::qWait(200);
    EXPECT_EQ(frame->FSelectedWireFrame, u"topic10-Parallax_2.png"_s);

    // Another kind lists only its own pictures; the old page's names no longer count.
    load(u"group"_s);
    // load() has already waited for the first picture of the new page, so a topic40- name here
    // shows that the choice moved on from the Parallax_2 model.
    EXPECT_TRUE(frame->FSelectedWireFrame.startsWith(u"topic40-"_s));
    for (const QString &file : frame->FWireFrameFiles)
        EXPECT_TRUE(file.startsWith(u"topic40-"_s)) << file.toStdString();
    // This very name was accepted a moment ago on the page kind. It is refused now because the
    // check goes by the list of the page on show.
    runModels(u"alert('topic10-Parallax_2.png')"_s);
    QTest::qWait(200);
    EXPECT_TRUE(frame->FSelectedWireFrame.startsWith(u"topic40-"_s));
}

// The wizard's options after a model is chosen, with the handler called directly.
class ModelRulesTest : public ModelPickerTest
{
protected:
    void SetUp() override
    {
        ModelPickerTest::SetUp();
        // The base SetUp() has to run first, since go() and the frame come from there. With the
        // loader cleared afterwards, FSelectedWireFrame keeps what choose() writes into it.
        go(2);
        // The type buttons would load a model page whose first model answers later.
        frame->FLoadPageModels = nullptr;
    }
    // Plays the choice of a model without the web view. The type is checked first and its events
    // are run, so that whatever the button sets off is over before the file name is stored. The
    // handler takes no arguments and finds its input in the frame, so the name must be in place
    // before the call.
    void choose(QRadioButton *type, const QString &file)
    {
        type->setChecked(true);
        QCoreApplication::processEvents();
        frame->FSelectedWireFrame = file;
        frame->WMWireFrameJsDialog();
    }
    // Gives the text the user sees and not the index, so the expected values below are paragraph
    // counts as shown.
    QString parags() { return frame->cbxNewTopicParags->currentText(); }
};

// Each model is chosen on top of the state the one before left behind. The test thus checks both
// what a model switches on and what it has to put back, and reordering the steps would change what
// is proved.
TEST_F(ModelRulesTest, PageModelsSetCountsOptionsAndPages)
{
    auto *f = frame;
    choose(f->rbtAddPage, u"topic10-Parallax_2.png"_s);
    // The number in a file name is not the paragraph count: Parallax_2 gives 3 paragraphs, while
    // Parallax_4 and Columns_3 both give 5.
    EXPECT_EQ(parags(), u"3"_s);
    EXPECT_TRUE(f->chkNewTopicLocalMenu->isChecked());
    EXPECT_TRUE(f->chkPageBkColorGradient->isChecked());
    EXPECT_TRUE(f->rbtPageBkgColor->isChecked());
    EXPECT_TRUE(f->rbtPageParallax->isChecked());
    EXPECT_TRUE(f->chkNoNavStruc->isChecked());
    EXPECT_TRUE(f->chkNewTopicParagLinks->isChecked());
    EXPECT_EQ(f->pgcPageOptions->currentWidget(), f->tabPageParallaxOptions);
    // isHidden() reads the widget's own flag, so it gives the right answer even while the tab or
    // the window around it is not on screen.
    EXPECT_TRUE(f->chkNewTopicParagCentered->isHidden());

    choose(f->rbtAddPage, u"topic10-Parallax_4.png"_s);
    EXPECT_EQ(parags(), u"5"_s);
    // Parallax_2 had switched the local menu on and chosen a colour background, so this model must
    // actively clear the one and move the other to pictures.
    EXPECT_FALSE(f->chkNewTopicLocalMenu->isChecked());
    EXPECT_TRUE(f->rbtPageBkgImg->isChecked());

    // The next model undoes what a parallax model set.
    choose(f->rbtAddPage, u"topic10-Columns_3.png"_s);
    EXPECT_EQ(parags(), u"5"_s);
    EXPECT_FALSE(f->chkUseBkgVideo->isHidden());
    EXPECT_FALSE(f->chkNewTopicParagCentered->isHidden());
    EXPECT_FALSE(f->chkNewTopicParagCentered->isChecked());
    EXPECT_FALSE(f->chkNewTopicParagLinks->isChecked());
    EXPECT_TRUE(f->rbtPageNormal->isChecked());
    EXPECT_EQ(f->pgcPageOptions->currentWidget(), f->tabPageNormalOptions);

    choose(f->rbtAddPage, u"topic11-Info_3.png"_s);
    EXPECT_TRUE(f->chkNewTopicParagCentered->isChecked());
    EXPECT_TRUE(f->chkUseBkgVideo->isHidden());

    choose(f->rbtAddPage, u"topic10-Sidebar.png"_s);
    EXPECT_EQ(parags(), u"1"_s);
    // Sidebar is the one model here that asks for a panel, so the combo box and its label have to
    // appear together.
    EXPECT_EQ(f->cbxNewTopicPanels->currentText(), u"1"_s);
    EXPECT_FALSE(f->cbxNewTopicPanels->isHidden());
    EXPECT_FALSE(f->lblNewTopicPanels->isHidden());
    // A plain paragraph model after Sidebar must take the panel choice back and hide the box, or
    // the panel would be carried into the new page.
    choose(f->rbtAddPage, u"parag-Text.png"_s);
    EXPECT_EQ(f->cbxNewTopicPanels->currentIndex(), 0);
    EXPECT_TRUE(f->cbxNewTopicPanels->isHidden());

    // Pairs a model that holds a single object with the option page where that object is set up.
    const struct
    {
        QString file;
        QWidget *page;
    } objects[] = {
        {u"topic12-Plan&Price.png"_s, f->tabPagePlanPrice},
        {u"topic12-Chart_2.png"_s, f->tabPageChart},
        {u"topic12-Time counter.png"_s, f->tabPageCountdown},
        {u"topic12-Google Map.png"_s, f->tabPageMap},
        {u"topic12-YouTube.png"_s, f->tabPageMediaURL},
    };
    for (const auto &object : objects) {
        // Going back to a parallax model before each object puts the radio button and the option
        // page in the wrong state on purpose. Without it, the second and later passes would start
        // from a normal page and prove nothing about the switch.
        choose(f->rbtAddPage, u"topic10-Parallax.png"_s);
        choose(f->rbtAddPage, object.file);
        EXPECT_TRUE(f->rbtPageNormal->isChecked()) << object.file.toStdString();
        EXPECT_EQ(f->pgcPageOptions->currentWidget(), object.page) << object.file.toStdString();
    }
}

// The media models share one option page and its fields, so each model has to relabel, show or
// hide them for its own needs, whatever the previous one left.
TEST_F(ModelRulesTest, MediaAndMapModelsShapeTheirOptionPage)
{
    auto *f = frame;
    // Planted text, to show that choosing a media model empties the field.
    f->edtObjMedia1->setText(u"old"_s);
    choose(f->rbtAddPage, u"topic12-HTML5 Audio.png"_s);
    EXPECT_TRUE(f->edtObjMedia1->text().isEmpty());
    EXPECT_EQ(f->lblObjMedia1->text(), u"MP3"_s);
    EXPECT_EQ(f->lblObjMedia2->text(), u"OGG"_s);
    EXPECT_FALSE(f->sbAudioH5Browse->isHidden());
    EXPECT_TRUE(f->sbVideoH5Browse->isHidden());
    // Audio knows two formats here, MP3 and OGG, so the third field has no use.
    EXPECT_TRUE(f->edtObjMedia3->isHidden());
    EXPECT_EQ(f->htmObjMedia->Text(),
              u"Copy &amp; paste the audio link from internet or add your audio file"_s);

    choose(f->rbtAddPage, u"topic12-Vimeo.png"_s);
    EXPECT_TRUE(f->htmObjMedia->Text().contains(u"<a href=\"https://vimeo.com\">Vimeo</a>"_s))
        << f->htmObjMedia->Text().toStdString();
    EXPECT_TRUE(f->edtObjMedia1->placeholderText().contains(u"vimeo"_s));
    // An online video needs just its address in the first field. The second field and the audio
    // button, both in use for the model before, must go.
    EXPECT_TRUE(f->edtObjMedia2->isHidden());
    EXPECT_TRUE(f->sbAudioH5Browse->isHidden());

    // Contact brings the map and the form together, and Form keeps the form alone. Choosing them
    // in this order shows that the map panel is hidden again.
    choose(f->rbtAddPage, u"topic12-Contact.png"_s);
    EXPECT_EQ(parags(), u"2"_s);
    EXPECT_FALSE(f->pnlGMap->isHidden());
    EXPECT_FALSE(f->pnlFormFields->isHidden());
    choose(f->rbtAddPage, u"topic12-Form.png"_s);
    EXPECT_TRUE(f->pnlGMap->isHidden());
    EXPECT_FALSE(f->pnlFormFields->isHidden());
}

TEST_F(ModelRulesTest, OtherTypesSetTheirOwnOptions)
{
    auto *f = frame;
    // The two article models put the navigation in opposite places: Article_2 sets the top one and
    // resets the bottom one to index 0, and Article does the reverse with bottom index 3.
    choose(f->rbtAddArticle, u"topic50-Article_2.png"_s);
    EXPECT_EQ(f->cbxArticleNavTypeTop->currentIndex(), 1);
    EXPECT_EQ(f->cbxArticleNavTypeBottom->currentIndex(), 0);
    choose(f->rbtAddArticle, u"topic50-Article.png"_s);
    EXPECT_EQ(f->cbxArticleNavTypeTop->currentIndex(), 0);
    EXPECT_EQ(f->cbxArticleNavTypeBottom->currentIndex(), 3);

    // The access model hides the topic in the menu and has two paragraphs in parallax style. The
    // agreement model after it has one paragraph and switches both of its boxes on.
    choose(f->rbtAddIntro, u"topic70-Site access_2.png"_s);
    EXPECT_TRUE(f->chkHideNewTopicInMenu->isChecked());
    EXPECT_FALSE(f->chkIntroPageAgreement->isChecked());
    EXPECT_FALSE(f->chkIntroPageExitLink->isChecked());
    EXPECT_EQ(parags(), u"2"_s);
    EXPECT_TRUE(f->rbtPageParallax->isChecked());
    EXPECT_EQ(f->pgcPageOptions->currentWidget(), f->tabPageParallaxOptions);
    choose(f->rbtAddIntro, u"topic70-Site agreement.png"_s);
    EXPECT_TRUE(f->chkIntroPageAgreement->isChecked());
    EXPECT_TRUE(f->chkIntroPageExitLink->isChecked());
    EXPECT_EQ(parags(), u"1"_s);

    // Card clears the full-size option, so that Portfolio has to set it again and does not just
    // find it checked.
    choose(f->rbtAddAlbum, u"topic21-Card.png"_s);
    EXPECT_FALSE(f->chkNewAlbumOpenFullSizeImages->isChecked());
    choose(f->rbtAddAlbum, u"topic20-Portfolio.png"_s);
    EXPECT_TRUE(f->chkNewAlbumHideTitleText->isChecked());
    EXPECT_TRUE(f->chkNewAlbumOpenFullSizeImages->isChecked());

    // A media collection takes only its own kind of files.
    choose(f->rbtAddCollection, u"topic30-Catalog.png"_s);
    f->lbxNewCataloguePics->addItem(u"/pictures/a.jpg"_s);
    choose(f->rbtAddCollection, u"topic31-Videos.png"_s);
    // The Tag property of the button records the kind of files the list takes: 2 for videos and 0
    // for pictures, as checked further down.
    EXPECT_EQ(f->btnNewCatalogueAddPics->property("Tag").toInt(), 2);
    EXPECT_EQ(f->btnNewCatalogueAddPics->text(), u"Add videos"_s);
    EXPECT_TRUE(f->rbtStartCatalogueWithPics->text().contains(u"videos"_s));
    EXPECT_FALSE(f->rbtStartCatalogueWithPics->text().contains(u'('));
    // The picture added above must be gone, since the kind changed from pictures to videos.
    EXPECT_EQ(f->lbxNewCataloguePics->count(), 0);
    EXPECT_TRUE(f->chkNewCatalogNoText->isHidden());
    f->lbxNewCataloguePics->addItem(u"/videos/a.mp4"_s);
    choose(f->rbtAddCollection, u"topic31-Videos_2.png"_s);
    // Both models are video collections, so the kind stays the same and the file the user added is
    // kept.
    EXPECT_EQ(f->lbxNewCataloguePics->count(), 1);
    choose(f->rbtAddCatalogue, u"topic30-Products.png"_s);
    EXPECT_EQ(f->btnNewCatalogueAddPics->property("Tag").toInt(), 0);
    EXPECT_EQ(f->btnNewCatalogueAddPics->text(), u"Add pictures"_s);
    EXPECT_EQ(f->lbxNewCataloguePics->count(), 0);
    EXPECT_FALSE(f->chkNewCatalogNoText->isHidden());
}

// One handler serves two layouts: the blog model leads to its own tab, and the plain group model
// to the tab it shares with articles.
TEST_F(ModelRulesTest, GroupModelsShowTheBlogOrTheGroupPage)
{
    auto *f = frame;
    choose(f->rbtAddGroup, u"topic40-Blog.png"_s);
    EXPECT_EQ(f->pgcControlNewTopic->currentWidget(), f->tabNewBlog);
    EXPECT_EQ(f->lblStartingTemplate->text(), u"Blog"_s);
    EXPECT_TRUE(f->edtNewTopicName->text().startsWith(u"Blog"_s));
    // The name was filled in by the model and not typed by the user, so it must not count as
    // changed by hand.
    EXPECT_FALSE(f->FNewTopicNameChanged);
    EXPECT_TRUE(f->Label136->text().endsWith(u" :"_s));
    EXPECT_TRUE(f->htmBlogTemplateInfo->Text().startsWith(u"<b><i>Blog</i></b><br><br>"_s));
    EXPECT_TRUE(f->htmBlogTemplateInfo->Text().contains(u"help/blog.html"_s))
        << f->htmBlogTemplateInfo->Text().toStdString();
    EXPECT_FALSE(f->htmBlogTemplateInfo->isHidden());
    EXPECT_EQ(f->lblBlogNewMaxPages2->text(), u"Number of sample posts:"_s);
    // The page count offers "2" up to every page of the model's archive, all of them chosen.
    const QString archive = ProgramServices().TemplatesDir() + u"topics/Blog.qxt"_s;
    const int pages = GetGroupedTopicsInQxt(QxMainServices().FCurrentSite, archive);
    // With fewer than two pages the expected list below would be empty, and the comparison would
    // say nothing.
    ASSERT_GT(pages, 1) << archive.toStdString();
    EXPECT_FALSE(f->pnlNewBlogMaxPages->isHidden());
    QStringList counts;
    for (int i = 2; i <= pages; ++i)
        counts << QString::number(i);
    QStringList shown;
    for (int i = 0; i < f->cbxNewBlogMaxPages->count(); ++i)
        shown << f->cbxNewBlogMaxPages->itemText(i);
    EXPECT_EQ(shown, counts);
    // The list starts at "2", so a count of n stands at index n - 2. For an archive of 6 pages the
    // entries are 2 to 6, and the last one has index 4.
    EXPECT_EQ(f->cbxNewBlogMaxPages->currentIndex(), pages - 2);

    choose(f->rbtAddGroup, u"topic40-Group.png"_s);
    EXPECT_EQ(f->pgcControlNewTopic->currentWidget(), f->tabNewArticle);
    EXPECT_EQ(f->lblStartingTemplate->text(), u"Group"_s);
    // Twice the same model leaves the caption as it was.
    choose(f->rbtAddGroup, u"topic40-Blog.png"_s);
    // choose() calls the handler itself, so it runs a second time although the radio button is
    // already checked. A suffix added blindly would then end the caption in " : :".
    choose(f->rbtAddGroup, u"topic40-Blog.png"_s);
    EXPECT_FALSE(f->Label136->text().endsWith(u" : :"_s));
}

} // namespace fqxMainFrameTopicsModels_test
