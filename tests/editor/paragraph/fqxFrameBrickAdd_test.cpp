// Tests of adding paragraphs and sidebar panels through the editor's buttons, in the live design
// page: where the new element goes in the document and in the page, when the page is reloaded
// instead, and what the add dialog's answer writes.

#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxParagInsertScript.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxAddParagraph.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/topics/uqxTopicListView.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/MessageAnswers.h"
#include "support/NodeScript.h"
#include "support/PageScript.h"
#include "support/ParagraphGroups.h"
#include "support/TopicsStepFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>
#include <optional>

namespace fqxFrameBrickAdd_test {

using namespace Qt::StringLiterals;
using namespace QxElementRows;

// The dialog's answer for a text paragraph placed "after the selected paragraph".
TQxAddParagraphResult TextAnswer(const QString &title = u"New title"_s)
{
    TQxAddParagraphResult v;
    v.FParagTitle = AddParagraphTitle(title);
    v.FParagText = AddParagraphText(u"New text"_s, QString());
    v.rbtText = true;
    // With both flags off the place comes from the selection. A test that turns one on changes the
    // stored answer, and the change lasts until that answer is replaced.
    v.rbtParagPos0 = false;
    v.rbtParagPos2 = false;
    return v;
}

// A topic of the build site shown in the design view; the add dialog answered by a fake hook
// that records what it was asked; reloads counted from the binding on.
class FrameBrickAddTest : public ParagraphGroupsTest
{
protected:
    void TearDown() override
    {
        // Answers still queued for modal dialogs are dropped first, so that a test that stopped
        // early leaves none for a dialog of the next one.
        ClearModalAnswers();
        ParagraphGroupsTest::TearDown();
    }
    // Shows the topic (its panels added first) and answers the dialog with the values.
    void open(const QString &uid = u"home"_s, int panels = 0)
    {
        // A failed ASSERT leaves only this helper, not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on with a null topic or
        // editor.
        shownTopic = topic(uid);
        ASSERT_TRUE(shownTopic);
        item = shownTopic->Item_GetEnabledItems().value(0);
        for (int i = 0; i < panels; ++i)
            shownTopic->BrickVal_Add(item, 2);
        // The spy exists before the page is asked for, so a completion that comes early is still
        // recorded.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        if (uid == u"home"_s) {
            go(0);
        } else {
            go(0);
            ASSERT_TRUE(completed(done));
            // Without this the completion of the first page would satisfy the wait at the end, and
            // the test would start before the page of the wanted topic is there.
            done.clear();
            frame->ResetTopicList();
            frame->cbxTopicList->setCurrentIndex(
                TopicListIndexOf(frame->cbxTopicList, TQxPageRef(shownTopic)));
            // The handler is called directly, so the change of topic doesn't rest on which signals
            // the combo box sends for an index set from code.
            frame->lbxTopicListClick();
        }
        ASSERT_TRUE(completed(done));
        ASSERT_EQ(frame->FCurrentTopic, shownTopic);
        editor = frame->FFrameBrick;
        // The hook reads the answer at each call, so a test can change it between two clicks
        // without installing the hook again. An empty answer returns the result without mrOK,
        // which the editor takes as a cancelled dialog. The arguments are recorded in both cases.
        EditorHooks().DialogAddParagraph = [this](const TQxDialogAddParagraphArgs &args) {
            asked << args;
            TQxDialogAddParagraphResult result;
            if (answer) {
                result.ModalResult = mrOK;
                result.Values = *answer;
            }
            return result;
        };
    }
    void bind(TXMLTag *brick)
    {
        // Selects the paragraph as the frame does, lets the events this causes run, and checks
        // that the editor has taken it. Counting starts last, so that reloads noticed before this
        // point don't spoil a later check for zero.
        frame->DoSelectBrick(brick);
        QCoreApplication::processEvents();
        ASSERT_EQ(editor->FBrickVal, brick);
        startCounting();
    }
    // A reload began (it may start after the scripts sent before it have run).
    bool reloaded() { return loads->count() > 0 || loads->wait(10000); }
    // The id of the element that follows the paragraph's block in #top-content; empty when it is
    // the last one.
    QString lastChildOfContent()
    {
        // Reads the last element child of the container, whichever paragraph is selected. An
        // element without an id gives its class name instead, and a missing or childless container
        // gives an empty string.
        return run(uR"JS((function(){var c=document.getElementById("top-content");)JS"
                   uR"JS(var e=c&&c.lastElementChild;return e?(e.id||e.className):"";})())JS"_s)
            .toString();
    }
    // Works because the editor makes an added paragraph the current one. Read it before another
    // paragraph is added or selected.
    QString newUid() { return shownTopic->BrickVal_GetUId(editor->FBrickVal); }

    // Null until open() has shown a page.
    TQxFrameBrick *editor = nullptr;
    // Resetting it makes the next dialog count as cancelled.
    std::optional<TQxAddParagraphResult> answer = TextAnswer();
    // Gains one entry each time the dialog is asked for, cancelled or not, so its size also tells
    // how often that happened.
    QList<TQxDialogAddParagraphArgs> asked;
};

// Runs the add button once for each pairing of selection and position, and checks the result on
// both sides: the index in the topic and the order in the live page. A count of zero reloads shows
// that the page was changed in place and not made again.
TEST_F(FrameBrickAddTest, ParagraphsGoWhereTheDialogAndTheSelectionSayWithoutAReload)
{
    ASSERT_NO_FATAL_FAILURE(open());
    const TXMLTags former = group(false);
    ASSERT_EQ(former.size(), 3);
    // The expected index is the one in the list after the add. With three paragraphs, following
    // the one at index 1 gives 1 + 1 = 2, the beginning gives 0, and the end gives 3. The last
    // case selects index 0, so a result of 1 would show that the selection had won over the
    // dialog.
    struct
    {
        const char *what;
        int selected; // -1: no paragraph selected
        bool first, last;
        int expectedIndex;
    } cases[] = {
        // With nothing selected the paragraph goes to the end, whatever the dialog shows.
        {"no selection, beginning asked", -1, true, false, 3},
        {"after the middle one", 1, false, false, 2},
        {"at the beginning", 2, true, false, 0},
        {"after the last one", 2, false, false, 3},
        {"at the end", 0, false, true, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the page's three paragraphs.
        for (TXMLTag *brick : group(false))
            if (!former.contains(brick))
                shownTopic->BrickVal_Delete(brick);
        // The deletion above changes only the topic, so the page still shows the paragraph of the
        // previous case. Reloading brings the two back in step before the next add is compared.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        frame->sbtReloadClick();
        ASSERT_TRUE(completed(done));
        answer->rbtParagPos0 = c.first;
        answer->rbtParagPos2 = c.last;
        if (c.selected < 0) {
            // A null paragraph clears the selection. The click handler is then called directly,
            // because QToolButton's click() does nothing on a disabled button and this case is
            // about the handler. Counting is started here, as bind() is not used.
            editor->MapToBrickVal(shownTopic, nullptr, nullptr, QString());
            startCounting();
            editor->sbtAddBrickClick(editor->sbtAddBrick);
        } else {
            ASSERT_NO_FATAL_FAILURE(bind(former.at(c.selected)));
            editor->sbtAddBrick->click();
        }
        ASSERT_EQ(group(false).size(), 4);
        TXMLTag *added = group(false).at(c.expectedIndex);
        EXPECT_FALSE(former.contains(added));
        EXPECT_EQ(editor->FBrickVal, added);
        EXPECT_EQ(pageOrder(), documentOrder());
        EXPECT_EQ(reloads(), 0);
        EXPECT_EQ(QxSettings::Get(site(), added, kRowPara_Title), u"New title"_s);
        // The rows are laid out again: every paragraph sits in a row of the content.
        EXPECT_TRUE(run(u"Array.prototype.every.call(document.querySelectorAll("
                        u"'#top-content .qx-para[data-pbv]'),function(p){"
                        u"return p.parentNode.classList.contains('qxpara-row');})"_s)
                        .toBool());
        EXPECT_TRUE(site().Modified());
    }
    // The dialog was asked for a paragraph with the paragraph samples.
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(asked.at(0).AAddWhat, 0);
    EXPECT_EQ(asked.at(0).edtParagTitle, AddParagSampleTitle(false));
    EXPECT_TRUE(asked.at(0).rbtMultipleParags);
}

// Covers both starting points of the panel button while a sidebar already exists. A selected main
// paragraph gives no place among the panels, so "after the selected one" ends in an append. With a
// panel selected, the position chosen in the dialog is followed.
TEST_F(FrameBrickAddTest, APanelGoesToTheEndOfTheSidebarWhicheverButton)
{
    ASSERT_NO_FATAL_FAILURE(open(u"home"_s, 1));
    const QString firstPanel = documentOrder(true).value(0);
    // From a main paragraph the panel button appends the panel to the sidebar.
    ASSERT_NO_FATAL_FAILURE(bind(group(false).at(0)));
    editor->sbtAddPanel->click();
    ASSERT_EQ(asked.size(), 1);
    // The argument tells the dialog what is being added: 2 for a panel here, 0 for a paragraph in
    // the test above.
    EXPECT_EQ(asked.at(0).AAddWhat, 2);
    EXPECT_EQ(asked.at(0).edtParagTitle, AddParagSampleTitle(true));
    EXPECT_FALSE(asked.at(0).rbtMultipleParags);
    EXPECT_EQ(asked.at(0).NKLabel1, u"Add a sidebar panel"_s);
    EXPECT_EQ(asked.at(0).rbtOneParag, u"A full width panel"_s);
    ASSERT_EQ(group(true).size(), 2);
    EXPECT_EQ(documentOrder(true), QStringList({firstPanel, newUid()}));
    EXPECT_EQ(pageOrder(true), documentOrder(true));
    EXPECT_EQ(pageOrder(), documentOrder());
    EXPECT_EQ(reloads(), 0);
    // From a panel, "at the beginning" puts the new one first.
    answer->rbtParagPos0 = true;
    // No new selection is needed, as the panel added by the first click is now the current one.
    editor->sbtAddPanel->click();
    ASSERT_EQ(group(true).size(), 3);
    EXPECT_EQ(documentOrder(true).value(0), newUid());
    EXPECT_EQ(pageOrder(true), documentOrder(true));
    EXPECT_EQ(reloads(), 0);
}

// A page without panels has no sidebar yet, and the side set in the theme decides how it gets one.
// On the right it is made in the live page and the content column is narrowed; on the left the
// page is reloaded. Each pass opens the topic again.
TEST_F(FrameBrickAddTest, TheFirstPanelMakesTheSidebarOrReloadsForALeftOne)
{
    for (const bool left : {false, true}) {
        SCOPED_TRACE(left ? "left" : "right");
        // Set before open(), so that the page is made with the side this pass is about.
        site().FNewTheme->SetSidebarRight(!left);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(group(true).isEmpty());
        ASSERT_NO_FATAL_FAILURE(bind(group(false).at(1)));
        editor->sbtAddPanel->click();
        ASSERT_EQ(group(true).size(), 1);
        EXPECT_EQ(editor->FBrickVal, group(true).at(0));
        if (left) {
            // First the start of the reload is seen, then its completion is awaited, so the next
            // pass doesn't change the topic and the theme while a page is still loading.
            EXPECT_TRUE(reloaded());
            QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
            ASSERT_TRUE(completed(done));
        } else {
            EXPECT_EQ(reloads(), 0);
            // Sidebar and content share a grid of 12 columns: a width of 3 needs span3 on the
            // sidebar and span9 on the content.
            const int width = site().FNewTheme->GetSidebarWidth();
            EXPECT_EQ(pageOrder(true), documentOrder(true));
            EXPECT_TRUE(run(u"document.getElementById('top-sb').classList.contains('span"_s +
                            QString::number(width) +
                            u"')&&document.getElementById('top-content').classList."
                            u"contains('span"_s +
                            QString::number(12 - width) + u"')"_s)
                            .toBool());
        }
        // The next case starts without the panel.
        shownTopic->BrickVal_Delete(group(true).at(0));
    }
}

// The navigation bar lies in the same container as the paragraphs, so a paragraph simply appended
// there would land below it. The setting belongs to the parent topic and is made before the page
// is opened.
TEST_F(FrameBrickAddTest, TheArticleNavigationBarStaysLast)
{
    // The article's pages show their previous and next links below the content.
    topic(u"guide1"_s)->GetParentTopic()->SetArticleNavTypeBottom(u"prevnext"_s);
    ASSERT_NO_FATAL_FAILURE(open(u"guide1"_s));
    // The bar has to be present and last before the add, otherwise finding it last afterwards
    // would prove little.
    ASSERT_TRUE(run(u"!!document.getElementById('mpnav-bottom')"_s).toBool());
    ASSERT_EQ(lastChildOfContent(), u"mpnav-bottom"_s);
    // Adding after the last paragraph is the case in which the new block and the bar compete for
    // the end.
    ASSERT_NO_FATAL_FAILURE(bind(group(false).last()));
    editor->sbtAddBrick->click();
    EXPECT_EQ(group(false).last(), editor->FBrickVal);
    EXPECT_EQ(pageOrder(), documentOrder());
    EXPECT_EQ(lastChildOfContent(), u"mpnav-bottom"_s);
    // A bar put back at the end without removing the former one would still be last, so the number
    // of bars is checked too.
    EXPECT_EQ(run(u"document.querySelectorAll('#mpnav-bottom').length"_s).toInt(), 1);
    EXPECT_EQ(reloads(), 0);
}

// Unlike a single paragraph, a group of paragraphs is shown through a reload. The copies share
// title, width and margin setting, and the first of them becomes the current paragraph.
TEST_F(FrameBrickAddTest, SeveralParagraphsAreCopiesOfOneWidthAndReload)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TXMLTag *pic = group(false).at(1);
    ASSERT_NO_FATAL_FAILURE(bind(pic));
    answer->rbtOneParag = false;
    answer->rbtMultipleParags = true;
    // The value 1 yields three paragraphs here, so the topic goes from 3 to 3 + 3 = 6. Each gets a
    // width of 4, which fills the 12 columns of the grid. As index 1 is selected, the new ones
    // take the indexes 2 to 4.
    answer->cbxNbParag = 1;
    answer->chkNoParagMargin = true;
    editor->sbtAddBrick->click();
    const TXMLTags bricks = group(false);
    ASSERT_EQ(bricks.size(), 6);
    // The three new ones follow the selected paragraph.
    for (int i = 2; i <= 4; ++i) {
        EXPECT_EQ(QxSettings::Get(bricks.at(i), kRowFrame_Width), 4) << i;
        EXPECT_TRUE(QxSettings::Get(bricks.at(i), kRowFrame_NoMargin)) << i;
        EXPECT_EQ(QxSettings::Get(site(), bricks.at(i), kRowPara_Title), u"New title"_s) << i;
    }
    EXPECT_EQ(editor->FBrickVal, bricks.at(2));
    EXPECT_TRUE(reloaded());
}

TEST_F(FrameBrickAddTest, CancelChangesNothing)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TXMLTag *pic = group(false).at(1);
    ASSERT_NO_FATAL_FAILURE(bind(pic));
    // Cleared after the selection, so that the check at the end sees only what the cancelled adds
    // did.
    site().SetModified(false);
    const QStringList before = documentOrder();
    // From here on the hook returns without mrOK.
    answer.reset();
    editor->sbtAddBrick->click();
    editor->sbtAddPanel->click();
    EXPECT_FALSE(editor->sbtAddBrickFillFirst());
    // One request for each of the three calls above, which shows that all of them reached the
    // dialog and stopped at its answer.
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(documentOrder(), before);
    EXPECT_TRUE(group(true).isEmpty());
    EXPECT_EQ(pageOrder(), before);
    EXPECT_EQ(editor->FBrickVal, pic);
    EXPECT_FALSE(site().Modified());
    EXPECT_EQ(reloads(), 0);
}

// Here the answer goes into the paragraph the topic already has at the first place. The number of
// elements stays as it was, the existing paragraph takes the values and becomes current, and the
// page is reloaded to show it.
TEST_F(FrameBrickAddTest, FillingTheFirstParagraphMakesNoElementAndReloads)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TXMLTag *first = group(false).at(0);
    const qsizetype count = TQxTopic::Item_ReadBrickVals(item).size();
    editor->MapToBrickVal(shownTopic, nullptr, nullptr, QString());
    // Called after the selection is cleared, since bind() is not used in this test.
    startCounting();
    answer->rbtParagPos0 = true;
    answer->chkUseBkgColor = true;
    EXPECT_TRUE(editor->sbtAddBrickFillFirst());
    EXPECT_EQ(TQxTopic::Item_ReadBrickVals(item).size(), count);
    EXPECT_EQ(QxSettings::Get(site(), first, kRowPara_Title), u"New title"_s);
    EXPECT_EQ(QxSettings::Get(first, kRowFrame_BkgColor), u"#E0E0E0"_s);
    EXPECT_EQ(editor->FBrickVal, first);
    EXPECT_TRUE(reloaded());
}

// Follows each option of the dialog to the settings it writes. Every case starts from the plain
// text answer, changes a few fields, clicks the add button once and reads the new paragraph back.
TEST_F(FrameBrickAddTest, TextAndProductOptionsWriteTheirValues)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // The template picture and video, in a templates folder of the test's own.
    QTemporaryDir data;
    // The closing slash matters, as the file names are joined on without one.
    const QString images = data.filePath(u"templates/images/"_s);
    ASSERT_TRUE(QDir().mkpath(images));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(images + u"picture1.png"_s));
    ASSERT_TRUE(picture.save(images + u"video-bkg.jpg"_s));
    QFile video(images + u"video-bkg.mp4"_s);
    ASSERT_TRUE(video.open(QIODevice::WriteOnly));
    // The content is no real video. The video case needs a file whose recorded size is above zero,
    // and 64 bytes give that.
    video.write(QByteArray(64, 'v'));
    video.close();
    // The function holds a reference to the local folder object, so it may be called only while
    // this test body runs.
    editor->FTemplatesDir = [&] { return data.filePath(u"templates/"_s); };
    // Turned on before the adds, as the plain case expects a new paragraph to show its date.
    QxSettings::Set(*shownTopic, TQxTopic::kRowIsDefaultParagDateUsed, true);
    // Taken before anything is added: the first add goes after index 0, and from then on index 1
    // is a different paragraph.
    const QString productPicture = shownTopic->BrickVal_GetPicUID(group(false).at(1), 0);
    ASSERT_FALSE(productPicture.isEmpty());
    struct
    {
        const char *what;
        std::function<void(TQxAddParagraphResult &)> set;
        std::function<void(TXMLTag *)> check;
    } cases[] = {
        {"plain", [](TQxAddParagraphResult &) {},
         [&](TXMLTag *b) {
             // This class is what a paragraph gets without an alert. Whether the background stays
             // fixed is a separate setting, on in the picture case that asks for parallax and off
             // in the video case.
             EXPECT_EQ(shownTopic->BrickVal_GetCSSParaStyle(b), u"qx-parallax"_s);
             EXPECT_TRUE(QxSettings::Get(b, kRowFrame_ShowDate));
             EXPECT_FALSE(QxSettings::Get(b, kRowFrame_FullHeight));
             EXPECT_EQ(QxSettings::Get(b, kRowFrame_BkgPicture), QString());
         }},
        {"full height, colour and bookmark",
         [](TQxAddParagraphResult &v) {
             v.rbtFullHeight = true;
             v.chkUseBkgColor = true;
             v.sbtParagBookmark = u"mark"_s;
         },
         [&](TXMLTag *b) {
             EXPECT_TRUE(QxSettings::Get(b, kRowFrame_FullHeight));
             EXPECT_EQ(QxSettings::Get(b, kRowFrame_BkgColor), u"#E0E0E0"_s);
             EXPECT_EQ(shownTopic->BrickVal_GetAnchorName(b, false), u"mark"_s);
         }},
        {"picture with parallax",
         [](TQxAddParagraphResult &v) {
             v.chkUseBkgImage = true;
             v.chkUseParallax = true;
         },
         [&](TXMLTag *b) {
             EXPECT_FALSE(QxSettings::Get(b, kRowFrame_BkgPicture).isEmpty());
             EXPECT_EQ(QxSettings::Get(b, kRowFrame_BkgOpacity), 5);
             EXPECT_TRUE(QxSettings::Get(b, kRowFrame_BkgFixed));
         }},
        {"video", [](TQxAddParagraphResult &v) { v.chkUseBkgVideo = true; },
         [&](TXMLTag *b) {
             EXPECT_FALSE(QxSettings::Get(b, kRowFrame_BkgVideo).isEmpty());
             // The video option fills the picture setting as well, which is why the templates
             // folder holds a jpg beside the mp4.
             EXPECT_FALSE(QxSettings::Get(b, kRowFrame_BkgPicture).isEmpty());
             EXPECT_GT(b->ReadString(u"design.bkg.mp4_size"_s).toLongLong(), 0);
             EXPECT_FALSE(QxSettings::Get(b, kRowFrame_BkgFixed));
             EXPECT_FALSE(QxSettings::Get(b, kRowFrame_DarkText));
         }},
        {"alert",
         [](TQxAddParagraphResult &v) {
             v.chkUseBkgAlert = true;
             // The answer carries a caption and a class joined by an equals sign. Only the part
             // after the sign is stored, so "Warning=alert-warning" becomes "alert-warning".
             v.cbxParagAlertColor = u"Warning=alert-warning"_s;
         },
         [&](TXMLTag *b) {
             EXPECT_EQ(shownTopic->BrickVal_GetCSSParaStyle(b), u"alert"_s);
             EXPECT_EQ(QxSettings::Get(b, kRowFrame_AlertStyle), u"alert-warning"_s);
             EXPECT_TRUE(QxSettings::Get(b, kRowFrame_AlertShadow));
         }},
        {"product with its picture and badge",
         [&](TQxAddParagraphResult &v) {
             // The answer starts as a text one, so that choice is turned off before the product is
             // chosen.
             v.rbtText = false;
             v.rbtProduct = true;
             v.GetProductPicMUID = productPicture;
             v.GetProductPicBadge = u"badge-uid"_s;
         },
         [&](TXMLTag *b) {
             EXPECT_TRUE(shownTopic->BrickVal_GetFieldUsed(b, u"picture"_s, false));
             EXPECT_EQ(shownTopic->BrickVal_GetPicUID(b, 0), productPicture);
             EXPECT_EQ(QxSettings::Get(b, kRowPicture_BadgeMUID), u"badge-uid"_s);
             EXPECT_EQ(QxSettings::Get(b, kRowPicture_Width), 160);
             EXPECT_EQ(QxSettings::Get(b, kRowFrame_Layout), 4);
             // No background for a product.
             EXPECT_EQ(QxSettings::Get(b, kRowFrame_BkgColor), u"#000001"_s);
         }},
    };
    ASSERT_NO_FATAL_FAILURE(bind(group(false).at(0)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh answer for each case keeps the options of one from leaking into the next. The
        // new paragraph becomes current, so each add follows the one before it, and the reloads
        // are counted over all of them.
        answer = TextAnswer();
        c.set(*answer);
        editor->sbtAddBrick->click();
        TXMLTag *added = editor->FBrickVal;
        ASSERT_TRUE(added);
        c.check(added);
        EXPECT_EQ(pageOrder(), documentOrder());
    }
    EXPECT_EQ(reloads(), 0);
}

// Every object model of the gallery through the editor's button: the new paragraph holds its
// object, the object list shows its kind, the page shows it in place, and the factory that
// completes the object asks nothing more.
TEST_F(FrameBrickAddTest, ObjectModelsArriveInThePageWithTheirKind)
{
    ASSERT_NO_FATAL_FAILURE(open());
    QTemporaryDir data;
    const QString pictureFile = data.filePath(u"photo.png"_s);
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(pictureFile));
    // The model is the picture name the dialog would report as selected, and the object is the
    // field the new paragraph must then use. An entry with {} for its function needs no more than
    // the values given to all models in the loop.
    struct
    {
        const char *model;
        const char *object; // empty: no object used
        int row;            // the object list's row once the paragraph is current
        std::function<void(TQxAddParagraphResult &)> set;
    } cases[] = {
        // First, while the page is light: the animation player takes a while to start, the
        // longer the more objects the page already runs.
        {"parag-Lottie.png", "lottie", 21,
         [](TQxAddParagraphResult &v) { v.FAddress = u"https://example.com/a.lottie"_s; }},
        {"parag-Percentage.png", "percentbars", 14, {}},
        {"parag-Key figure.png", "keyfigurebars", 15, {}},
        {"parag-Plan&Price.png", "planprice", 17, {}},
        {"parag-Note.png", "postit", 16, {}},
        {"parag-Rating.png", "ratings", 20, {}},
        {"parag-Timeline.png", "timeline", 19, {}},
        {"parag-Table.png", "table", 2, {}},
        {"parag-Chart_2.png", "chart", 11, {}},
        {"parag-Form.png", "form", 3, {}},
        {"parag-Poll.png", "poll", 8,
         [](TQxAddParagraphResult &v) {
             v.edtObjPollTitle = u"Visits"_s;
             v.mmoObjPollChoices = u"Daily\r\nWeekly"_s;
         }},
        {"parag-Time counter.png", "countdown", 12,
         [](TQxAddParagraphResult &v) {
             // Worked out when the case runs and not when the table is built, so the date still
             // lies two hours ahead at that moment.
             v.dtpObjEventDate = QDateTime::currentDateTime().addSecs(7200);
         }},
        {"parag-Google Map.png", "gmap", 4,
         [](TQxAddParagraphResult &v) {
             v.FMapLatLong = u"48.85,2.35"_s;
             v.FMapTitle = u"Here"_s;
             v.FAddress = u"Here: 1 main street"_s;
         }},
        {"parag-YouTube.png", "youtube", 5, {}},
        {"parag-Vimeo.png", "vimeo", 13, {}},
        {"parag-HTML5 Audio.png", "audio", 7, {}},
        {"parag-HTML5 Video.png", "video", 6, {}},
        {"parag-Multi Links.png", "multilinks", 22, {}},
        {"parag-Tiktok.png", "tiktok", 23, {}},
        {"parag-PDF.png", "pdfviewer", 24, {}},
        {"parag-Card.png", "vcard", 18,
         [&](TQxAddParagraphResult &v) { v.lbxNewPics = {pictureFile}; }},
        {"parag-Photo.png", "picture", 1,
         [&](TQxAddParagraphResult &v) {
             v.FPicture = pictureFile;
             v.lbxNewPics = {pictureFile};
         }},
        {"parag-Slider.png", "picture", 1,
         [&](TQxAddParagraphResult &v) {
             // A slider has no kind of its own: its two entries give a picture object, found at
             // row 1 just as for the single photo.
             v.lbxNewPics = {pictureFile, pictureFile};
         }},
        {"parag-Sitemap.png", "", 0,
         [](TQxAddParagraphResult &v) { v.FParagText = u"<ul><li>Home</li></ul>"_s; }},
    };
    ASSERT_NO_FATAL_FAILURE(bind(group(false).at(0)));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        answer = TextAnswer(u"Object"_s);
        answer->rbtText = false;
        answer->rbtObject = true;
        // The text from TextAnswer is removed, so that only a model that sets its own, as the
        // sitemap does, brings one. The sample for the others goes into mmoParagText.
        answer->FParagText.clear();
        answer->FSelectedWireFrame = QString::fromUtf8(c.model);
        answer->mmoParagText = u"Sample text"_s;
        answer->edtPercentName = {u"Quality"_s, u"Price"_s, u"Style"_s};
        answer->edtKeyFigureName = {u"Projects"_s, u"Employees"_s, u"Skills"_s};
        answer->edtKeyFigureVal = {u"15"_s, u"124"_s, u"49"_s};
        if (c.set)
            c.set(*answer);
        // The editor keeps its current paragraph when an add fails, so a non-null pointer alone
        // proves nothing. It must also differ from the one held before the click.
        TXMLTag *before = editor->FBrickVal;
        editor->sbtAddBrick->click();
        TXMLTag *added = editor->FBrickVal;
        ASSERT_TRUE(added);
        ASSERT_NE(added, before);
        // The first animation brings the page its player, which takes a while to start.
        RunPageScript(frame->PreviewPage(), u"1"_s, 60000);
        // Counts how many of the known object fields the paragraph uses. A total of 1 shows that
        // no second object came along with the wanted one. A new kind has to join this list, or
        // the count will not see it.
        int used = 0;
        for (const QString &object :
             {u"table"_s,  u"form"_s,        u"gmap"_s,          u"youtube"_s, u"picture"_s,
              u"video"_s,  u"audio"_s,       u"poll"_s,          u"chart"_s,   u"countdown"_s,
              u"vimeo"_s,  u"percentbars"_s, u"keyfigurebars"_s, u"postit"_s,  u"planprice"_s,
              u"vcard"_s,  u"timeline"_s,    u"ratings"_s,       u"lottie"_s,  u"multilinks"_s,
              u"tiktok"_s, u"pdfviewer"_s})
            used += shownTopic->BrickVal_GetFieldUsed(added, object, false) ? 1 : 0;
        // Tests the first character, which is the terminating zero for the empty name of the
        // sitemap. That model is plain text and must use no object at all.
        if (*c.object) {
            EXPECT_TRUE(
                shownTopic->BrickVal_GetFieldUsed(added, QString::fromUtf8(c.object), false));
            EXPECT_EQ(used, 1);
        } else {
            EXPECT_EQ(used, 0);
        }
        EXPECT_EQ(editor->cbxParaObj->currentIndex(), c.row);
        EXPECT_EQ(reloads(), 0);
        EXPECT_EQ(pageOrder(), documentOrder());
        EXPECT_EQ(QxSettings::Get(site(), added, kRowPara_Title), u"Object"_s);
        // The next model follows the one just added.
        ASSERT_NO_FATAL_FAILURE(bind(added));
    }
    EXPECT_EQ(PendingModalAnswers(), 0);
}

// Covers two ways for an import to fail: a file that doesn't exist and one that exists but is no
// archive. Both must end in one message that names the file, with the topic and the page left as
// they were.
TEST_F(FrameBrickAddTest, AFailedImportSaysWhyAndLeavesNoParagraph)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(bind(group(false).at(0)));
    QTemporaryDir dir;
    const QString notAnArchive = dir.filePath(u"broken.qxp"_s);
    QFile file(notAnArchive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no archive");
    // Closing writes the buffered text out, so that the import finds it on the disk.
    file.close();
    const QStringList before = documentOrder();
    for (const QString &name : {dir.filePath(u"missing.qxp"_s), notAnArchive}) {
        SCOPED_TRACE(name.toStdString());
        answer = TextAnswer();
        answer->rbtText = false;
        answer->rbtImport = true;
        answer->edtImportParaFile = name;
        QStringList texts;
        // The answer is queued before the click, because the message box is modal and the click
        // returns only once it has been closed.
        AnswerMessageBox(QMessageBox::Ok, &texts);
        editor->sbtAddBrick->click();
        ASSERT_EQ(texts.size(), 1);
        // QTemporaryDir gives paths with forward slashes, while the message shows the form of the
        // platform, with backslashes on Windows.
        EXPECT_TRUE(texts.at(0).contains(QDir::toNativeSeparators(name)))
            << texts.at(0).toStdString();
        EXPECT_EQ(documentOrder(), before);
        EXPECT_EQ(pageOrder(), before);
    }
    EXPECT_EQ(reloads(), 0);
}

// Adds one paragraph for each hostile value, keeps the markup that the insertion produced, then
// reloads and compares. Both ways of making a paragraph must give the same element. Sorting the
// class names makes "b a" and "a b" equal, and working on a clone leaves the page itself
// untouched.
TEST_F(FrameBrickAddTest, TheInsertedParagraphIsTheOneAFreshPageShowsAndStaysClean)
{
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(bind(group(false).at(0)));
    // The element's markup, its class lists in one order: the rows' layout gives the grid class
    // its own place.
    const QString outer =
        u"(function(u){var e=document.getElementById(u);if(!e)return '';var c=e.cloneNode(true);"
        u"[c].concat([].slice.call(c.querySelectorAll('[class]'))).forEach(function(x){"
        u"x.setAttribute('class',x.getAttribute('class').split(/\\s+/).filter(Boolean).sort()"
        u".join(' '));});return c.outerHTML;})"_s;
    // The three lists run in parallel: the same index gives the markup, the label and the uid of
    // one value.
    QStringList inserted;
    QStringList labels;
    QStringList uids;
    for (const HostileValue &h : HostileValues()) {
        // The value is used as the title and as the text, as the two pass through different
        // functions.
        answer = TextAnswer(h.value);
        answer->FParagText = AddParagraphText(h.value, QString());
        editor->sbtAddBrick->click();
        uids << newUid();
        // The function text is called at once with the uid as a JSON string, which keeps it a
        // plain argument. The function returns an empty string when the page has no such element,
        // which the check below catches.
        inserted << run(outer + u'(' + EncodeJSONString(uids.last()) + u')').toString();
        labels << QString::fromLatin1(h.what);
        EXPECT_FALSE(inserted.last().isEmpty()) << h.what;
    }
    // The design page's own markup: the toolbar's icons and the fields edited in place.
    ExpectCleanMarkups(inserted, labels, {}, {u"svg"_s, u"path"_s},
                       {u"xmlns"_s, u"viewbox"_s, u"d"_s, u"contenteditable"_s});
    // The page made afresh shows the same elements.
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    frame->sbtReloadClick();
    ASSERT_TRUE(completed(done));
    for (int i = 0; i < uids.size(); ++i)
        EXPECT_EQ(run(outer + u'(' + EncodeJSONString(uids.at(i)) + u')').toString(),
                  inserted.at(i))
            << labels.at(i).toStdString();
}

// The insertion scripts in node over a recording page: hostile HTML and uids stay data.
TEST(FrameBrickAddScripts, HostileHtmlAndUidsStayData)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is missing";
    // Holds both kinds of quotes, a closing script tag, a backslash and braces. If a script put it
    // in without escaping, a quote would end the string early and the assignment to window.hit
    // could run.
    const QString hostile = u"a\"');window.hit=1;//</script>\\{VALUE}"_s;
    const QString page = uR"JS(
var log=[];window.hit=0;
function El(id){this.id=id;this.parentNode=null;this.classList={add:function(c){log.push("add:"+c);},
  remove:function(c){log.push("remove:"+c);}};}
var byId={};
var content=new El("top-content");content.parentNode={insertBefore:function(n){log.push("sidebar");},
  appendChild:function(){}};content.nextSibling=null;
content.insertBefore=function(n){log.push("row-first");};content.appendChild=function(n){log.push("row");};
content.firstChild=null;
byId["top-content"]=content;
document.getElementById=function(id){log.push("id:"+id);return byId[id]||null;};
document.createElement=function(t){return new El("");};
document.body={appendChild:function(){}};
function J(x){var o={};["append","prepend","after","remove","animate"].forEach(function(m){
  o[m]=function(v){log.push(m+":"+(typeof v==="string"?v:typeof v));return o;};});
  o.offset=function(){return {top:0};};return o;}
var $=function(x){return J(x);};
)JS"_s;
    // The log must show this text unchanged, so any character lost or altered on its way through a
    // script is noticed.
    const QString html = u"<div>"_s + hostile + u"</div>"_s;
    // A sidebar whose panel block holds the element of the hostile uid.
    const QString sidebar = u"var sb=new El('top-sb');byId['top-sb']=sb;"
                            u"var blk=new El('b');blk.parentNode=sb;"
                            u"var inner=new El('i');inner.parentNode=blk;byId["_s +
                            EncodeJSONString(hostile) + u"]=inner;"_s;
    // Each case lists its whole log in order. Without a sidebar the content gives up columns: a
    // width of 3 turns span12 into span9, a width of 4 into span8. The uid is not looked up then,
    // as there is no panel to follow. The scroll case stops after its lookup, because this page
    // has no such element.
    struct
    {
        const char *what;
        QString script;
        QStringList expected;
    } cases[] = {
        {"panel after a hostile uid in the sidebar",
         sidebar + AddPanelScript(html, hostile, false, 3),
         {u"id:top-sb"_s, u"id:"_s + hostile, u"after:"_s + html}},
        {"first panel",
         sidebar + AddPanelScript(html, hostile, true, 3),
         {u"id:top-sb"_s, u"prepend:"_s + html}},
        {"panel at the end, no sidebar",
         AddPanelScript(html, QString(), false, 3),
         {u"id:top-sb"_s, u"id:top-content"_s, u"remove:span12"_s, u"add:span9"_s, u"sidebar"_s,
          u"append:"_s + html}},
        {"panel with a sidebar of four",
         AddPanelScript(html, hostile, false, 4),
         {u"id:top-sb"_s, u"id:top-content"_s, u"remove:span12"_s, u"add:span8"_s, u"sidebar"_s,
          u"append:"_s + html}},
        {"row",
         AddParagRowScript(html, false),
         {u"id:top-content"_s, u"row"_s, u"append:"_s + html}},
        {"first row",
         AddParagRowScript(html, true),
         {u"id:top-content"_s, u"row-first"_s, u"append:"_s + html}},
        {"navigation bar",
         AppendBottomNavBarScript(html),
         {u"id:top-content"_s, u"append:"_s + html}},
        {"scroll", ScrollToParagScript(hostile), {u"id:"_s + hostile}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // Runs page and script together in node, then reads the two expressions back in this
        // order.
        const QJsonArray values = NodeValues(page + c.script, {u"window.hit"_s, u"log"_s}, &error);
        ASSERT_EQ(error, QString());
        ASSERT_EQ(values.size(), 2);
        // Still 0 only if the code inside the hostile text did not run.
        EXPECT_EQ(values.at(0).toInt(), 0);
        QStringList log;
        for (const QJsonValue &v : values.at(1).toArray())
            log << v.toString();
        // Comparing the complete lists makes an extra call or a changed order fail, not just a
        // missing call.
        EXPECT_EQ(log, c.expected);
    }
}

} // namespace fqxFrameBrickAdd_test
