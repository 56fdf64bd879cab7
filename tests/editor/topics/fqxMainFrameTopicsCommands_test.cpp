/*
 * Drives the topics step through the messages of its preview page and checks what they do to the
 * site, the page and the window. A test opens a topic, sends a message through the page's script,
 * and then looks at the topic's XML elements, at the live page, or at what a hook recorded.
 * Messages name paragraphs, items and topics mostly by handles obtained from the site. The page
 * follows asynchronously and is waited for, while the model is mostly checked right after the
 * message. Dialogs are replaced by hooks or by queued answers.
 */
#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxCustomForm.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/TopicsStepFixture.h"

#include <QAction>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWebEngineView>

namespace fqxMainFrameTopicsCommands_test {

using namespace Qt::StringLiterals;

// A shop step that only records the page it was shown on.
class ShopStepStub : public TQxCustomMainForm
{
public:
    explicit ShopStepStub(QWidget *parent)
        : TQxCustomMainForm(parent)
    {
        FFrameID = 30;
    }
    void OnActivate(bool bActivate, int Tag) override
    {
        // Leaving the step keeps the tag of the last showing.
        if (bActivate)
            FShownWithTag = Tag;
    }
    // Stays at -1 until the step is shown; a test can set it back to see that no further showing
    // follows.
    int FShownWithTag = -1;
};

// Extends the shared topics step with a way to send page messages, access to paragraphs and items,
// and records of the two effects that would otherwise leave the test: beeps and opened addresses.
class TopicsCommandsTest : public TopicsStepTest
{
protected:
    // Every hook a test installs goes with the test.
    TQxEditorHookScope hooks;
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        // Both callbacks are replaced, so a test makes no sound and an address lands in the list
        // instead of a browser.
        frame->FBeep = [this] { ++beeps; };
        frame->FOpenUrl = [this](const QString &address) {
            opened << address;
            return true;
        };
    }
    // A tag of 60 plus a topic's index shows that topic; 60 + 4 is the shop.
    void open(int tag = 0)
    {
        // The spy must exist before the navigation starts, or an early completion would be missed.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(tag);
        ASSERT_TRUE(completed(done));
    }
    // The message is encoded as a JSON string, so quotes and brackets in a value stay part of the
    // text and do not end the script call. Processing events afterwards lets queued work run
    // before the caller checks the result.
    void send(const QString &message)
    {
        run(u"appmsg("_s + EncodeJSONString(message) + u");"_s);
        QCoreApplication::processEvents();
    }
    // Reads the item's paragraphs anew at each call, so after a move or a delete the same index
    // can give another element. Both indexes must exist.
    TXMLTag *brick(TQxTopic *t, int item = 0, int index = 0)
    {
        return TQxTopic::Item_ReadBrickVals(t->Item_GetAllItems().at(item)).at(index);
    }
    QString handle(const TXMLTag *element) { return site().ElementHandle(element); }
    // The class list of the paragraph's block in its row; empty when it is in none.
    QString blockClasses(const QString &h)
    {
        // Climbs from the paragraph to the element directly below its row, because the span and
        // offset classes are looked for there and not on the paragraph.
        return run(u"(function(){var p=document.querySelector(\".qx-para[data-pbv='"_s + h +
                   u"']\");while(p&&!(p.parentNode&&p.parentNode.classList&&"
                   u"p.parentNode.classList.contains('qxpara-row')))p=p.parentNode;"
                   u"return p?p.className:'';})()"_s)
            .toString();
    }
    // Returns UIds and not element pointers, so a list taken earlier can still be compared after
    // some of its items are deleted.
    QStringList itemUids(TQxTopic *t)
    {
        QStringList uids;
        for (TXMLTag *item : t->Item_GetAllItems())
            uids << t->Item_GetUId(item);
        return uids;
    }
    // Shows the arrangement page of the topic shown and waits until its list is there.
    void startSorting(int count)
    {
        send(u"items_sort_start"_s);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The list alone is not enough: jQuery and its sortable plugin must be loaded
                // before the page can be worked with. Until then the expression gives no number
                // and reads as 0, so the count waited for must be above 0.
                return run(u"typeof $==='function'&&$.fn.sortable&&"
                           u"document.querySelectorAll('#items > li').length"_s)
                           .toInt() == count;
            },
            20000));
    }
    // Clicks a button of the arrangement page, waits for the design page that follows, and
    // compares the topic's items only then, when the button's work is done.
    void clickAndWait(const QString &selector, TQxTopic *t, const QStringList &uids)
    {
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        run(u"$("_s + EncodeJSONString(selector) + u").click();"_s);
        EXPECT_TRUE(completed(done));
        EXPECT_EQ(itemUids(t), uids);
    }

    int beeps = 0;
    QStringList opened;
};

TEST_F(TopicsCommandsTest, AWidthOfWholeColumnsIsStoredAndReflowsThePageWithoutReloading)
{
    open();
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *text = brick(home);
    TXMLTag *pic = brick(home, 0, 1);
    const QString h = handle(text);
    // Counts page loads from here to the end of the test, where it must still be 0.
    QSignalSpy loads(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    // Cleared so that the flag checked below can only come from this command.
    site().SetModified(false);
    send(u"brick_width("_s + h + u")=6"_s);
    EXPECT_EQ(text->ReadString(u"design.width"_s), u"6"_s);
    EXPECT_TRUE(site().Modified());
    // The classes are split and compared whole, so a longer class that merely contains span6 does
    // not count.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return blockClasses(h).split(u' ').contains(u"span6"_s); }, 5000))
        << blockClasses(h).toStdString();
    // Six and twelve columns do not share a row.
    EXPECT_FALSE(run(u"(function(){var a=document.querySelector(\".qx-para[data-pbv='"_s + h +
                     u"']\"),b=document.querySelector(\".qx-para[data-pbv='"_s + handle(pic) +
                     u"']\");return a.closest('.qxpara-row')===b.closest('.qxpara-row');})()"_s)
                     .toBool());
    send(u"brick_offset("_s + h + u")=3"_s);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return blockClasses(h).split(u' ').contains(u"offset3"_s); }, 5000));

    // Widths 13 and 0 and offsets 12 and -1 lie outside their ranges. The others are not plain
    // whole numbers, even where a lenient conversion would read +6 or a padded 6 as one. The last
    // value would end an attribute early if it reached the page as it is.
    const struct
    {
        const char *command;
        QString value;
    } refused[] = {
        {"brick_width", u"13"_s},  {"brick_width", u"abc"_s},
        {"brick_width", u"0"_s},   {"brick_width", QString()},
        {"brick_width", u"+6"_s},  {"brick_width", u" 6"_s},
        {"brick_width", u"6.5"_s}, {"brick_offset", u"12"_s},
        {"brick_offset", u"-1"_s}, {"brick_offset", u"3\" onclick=\"x"_s},
    };
    for (const auto &c : refused) {
        send(QString::fromLatin1(c.command) + u'(' + h + u")="_s + c.value);
        // Both values are checked after each command, so a refused offset must not disturb the
        // width either.
        EXPECT_EQ(text->ReadString(u"design.width"_s), u"6"_s)
            << c.command << " " << c.value.toStdString();
        EXPECT_EQ(text->ReadString(u"design.offset"_s), u"3"_s)
            << c.command << " " << c.value.toStdString();
    }
    // A reload might start only after the message is handled, so it gets time to show before the
    // loads are counted.
    QTest::qWait(300);
    EXPECT_EQ(loads.count(), 0);
}

TEST_F(TopicsCommandsTest, AMovedParagraphChangesPlacesInThePageWithoutReloading)
{
    open();
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *text = brick(home);
    TXMLTag *pic = brick(home, 0, 1);
    TXMLTag *table = brick(home, 0, 2);
    // The order as the page shows it, read from the handles on those paragraphs that sit in a row.
    const auto pageOrder = [&] {
        return run(u"Array.prototype.map.call(document.querySelectorAll("
                   u"'.qxpara-row .qx-para[data-pbv]'),function(e){return e.dataset.pbv;})"
                   u".join(',')"_s)
            .toString();
    };
    const QString handles = QStringList({handle(text), handle(pic), handle(table)}).join(u',');
    // Page and model must agree at the start, or the orders compared below would prove nothing
    // about the move.
    ASSERT_EQ(pageOrder(), handles);
    QSignalSpy loads(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    send(u"brick_move_after("_s + handle(text) + u')');
    // The comparison is by pointer: the move must rearrange the elements themselves and not
    // replace them by copies. Text, picture, table becomes picture, text, table.
    EXPECT_EQ(TQxTopic::Item_ReadBrickVals(home->Item_GetAllItems().at(0)),
              TXMLTags({pic, text, table}));
    const QString moved = QStringList({handle(pic), handle(text), handle(table)}).join(u',');
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageOrder() == moved; }, 5000))
        << pageOrder().toStdString();
    send(u"brick_move_before("_s + handle(text) + u')');
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageOrder() == handles; }, 5000));
    // The top paragraph has nowhere to go.
    send(u"brick_move_before("_s + handle(text) + u')');
    // No change is expected, so there is no condition to wait for; the pause gives a late change
    // time to appear.
    QTest::qWait(300);
    EXPECT_EQ(pageOrder(), handles);
    EXPECT_EQ(loads.count(), 0);
}

TEST_F(TopicsCommandsTest, ThePageDeletesItsParagraphWithoutAskingAndItsNextSelectIsIgnored)
{
    open();
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *text = brick(home);
    TXMLTag *pic = brick(home, 0, 1);
    TXMLTag *table = brick(home, 0, 2);
    // Taken while the paragraph exists, because its handle is sent once more after the delete.
    const QString h = handle(pic);
    const QString picInPage = u"document.getElementById("_s +
                              EncodeJSONString(home->BrickVal_GetUId(pic)) + u")!==null"_s;
    // Binds the editor to a paragraph that is not the deleted one, so the change of binding
    // checked below is the work of the delete.
    send(u"select_brick:"_s + handle(text));
    ASSERT_EQ(frame->FFrameBrick->FBrickVal, text);
    ASSERT_TRUE(run(picInPage).toBool());
    // The page asked already: no box may show (an unanswered box fails the test).
    QSignalSpy loads(frame->PreviewPage(), &QWebEnginePage::loadStarted);
    send(u"brick_del("_s + h + u')');
    EXPECT_EQ(TQxTopic::Item_ReadBrickVals(home->Item_GetAllItems().at(0)),
              TXMLTags({text, table}));
    // The paragraph that followed is bound now: the picture stood at index 1, and the table has
    // moved up to it.
    EXPECT_EQ(frame->FFrameBrick->FBrickVal, table);
    // The paragraph leaves the page without a reload; the click that follows on it selects
    // nothing.
    EXPECT_FALSE(run(picInPage).toBool());
    EXPECT_TRUE(loads.isEmpty());
    TXMLTag *bound = frame->FFrameBrick->FBrickVal;
    send(u"select_brick:"_s + h);
    EXPECT_EQ(frame->FFrameBrick->FBrickVal, bound);
    // A handle that is still valid selects as before, so only the deleted paragraph is ignored.
    send(u"select_brick:"_s + handle(text));
    EXPECT_EQ(frame->FFrameBrick->FBrickVal, text);
}

TEST_F(TopicsCommandsTest, TheEditorsDeleteAsksInThePageFirst)
{
    // An unused answer would be taken by a later question, so the queue is emptied even when an
    // assertion ends the test early.
    const auto reset = qScopeGuard([] { ClearModalAnswers(); });
    open();
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *text = brick(home);
    TXMLTag *pic = brick(home, 0, 1);
    // Reads the list at each call, since it changes during the test.
    const auto bricks = [home] {
        return TQxTopic::Item_ReadBrickVals(home->Item_GetAllItems().at(0));
    };
    send(u"select_brick:"_s + handle(pic));
    ASSERT_EQ(frame->FFrameBrick->FBrickVal, pic);
    // Cancelled in the page: nothing goes, and the paragraph loses its warning mark.
    QueueModalAnswer(mrCancel);
    frame->FFrameBrick->onQueryDelBrick();
    // The question goes through the page, so its answer is used up only some time after the call
    // has returned.
    EXPECT_TRUE(QTest::qWaitFor([] { return PendingModalAnswers() == 0; }, 10000));
    EXPECT_EQ(run(u"document.querySelectorAll('.lve-selected-warn').length"_s).toInt(), 0);
    EXPECT_EQ(bricks().size(), 3);
    // Confirmed: the page sends its delete, and its click on the deleted paragraph selects
    // nothing.
    const QString h = handle(pic);
    QueueModalAnswer(mrOK);
    frame->FFrameBrick->onQueryDelBrick();
    // Only the pointer is compared. After the delete the element must not be read, which is why
    // its handle was taken beforehand.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bricks().contains(pic); }, 10000));
    TXMLTag *bound = frame->FFrameBrick->FBrickVal;
    send(u"select_brick:"_s + h);
    EXPECT_EQ(frame->FFrameBrick->FBrickVal, bound);
    // The step's delete message deletes as the editor's button does, without a question.
    send(u"select_brick:"_s + handle(text));
    // Acts on the paragraph selected just before. The list is checked without a wait, so the
    // delete must be done when the call returns.
    frame->WMDelPara();
    EXPECT_FALSE(bricks().contains(text));
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST_F(TopicsCommandsTest, AnObjectValueOpensOnlyForAParagraphOfThePage)
{
    open();
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *text = brick(home);
    TXMLTag *bars = text->FindTag(u"percentbars.percentages"_s, true);
    // The order of adding sets the index used in the messages: One is 0 and Two is 1.
    TXMLTag *first = bars->AddChild(u"percentage"_s);
    first->WriteString(u"label"_s, u"One"_s);
    TXMLTag *second = bars->AddChild(u"percentage"_s);
    second->WriteString(u"label"_s, u"Two"_s);
    home->BrickVal_SetFieldUsed(text, u"percentbars"_s, true, false);
    QStringList edited;
    // Takes the place of the input dialog: it notes the label it was opened with and returns a
    // default result.
    EditorHooks().DialogInput = [&](const TQxDialogInputArgs &args) {
        edited << args.edtPercentName;
        return TQxDialogInputResult{};
    };
    // The paragraph frame has a beep of its own beside the step's, and both feed the same counter.
    frame->FFrameBrick->FBeep = [this] { ++beeps; };
    // A paragraph of another topic: the site knows its handle, but it is not on the page shown.
    TXMLTag *elsewhere = brick(topic(u"about"_s));
    // A paragraph elsewhere, an unknown handle and an index past the end beep once. A message
    // whose index is missing or is no number is dropped without a sound.
    const struct
    {
        QString message;
        int beeps;
        TXMLTag *entry;
    } cases[] = {
        {u"edit_pct:"_s + handle(text) + u",1"_s, 0, second},
        {u"edit_pct:"_s + handle(elsewhere) + u",0"_s, 1, nullptr},
        {u"edit_pct:987654321,0"_s, 1, nullptr},
        {u"edit_pct:"_s + handle(text) + u",5"_s, 1, nullptr},
        {u"edit_pct:"_s + handle(text) + u",x"_s, 0, nullptr},
        {u"edit_pct:"_s + handle(text), 0, nullptr},
    };
    for (const auto &c : cases) {
        beeps = 0;
        edited.clear();
        send(c.message);
        EXPECT_EQ(beeps, c.beeps) << c.message.toStdString();
        EXPECT_EQ(edited.size(), c.entry ? 1 : 0) << c.message.toStdString();
        if (c.entry && !edited.isEmpty()) {
            EXPECT_EQ(edited.first(), c.entry->ReadString(u"label"_s));
            // The editor's own list follows, with the entry that was opened as its current row.
            EXPECT_EQ(frame->FFrameBrick->lvwPercentVals->currentItem()->text(0), u"Two"_s);
        }
    }
    // The table editor likewise.
    int tables = 0;
    EditorHooks().DialogEditTable = [&](const TQxDialogEditTableArgs &) {
        ++tables;
        return TQxDialogEditTableResult{};
    };
    beeps = 0;
    // The third paragraph of home is its table and opens the editor; the paragraph of the other
    // topic only beeps.
    send(u"edit_table:"_s + handle(brick(home, 0, 2)));
    send(u"edit_table:"_s + handle(elsewhere));
    EXPECT_EQ(tables, 1);
    EXPECT_EQ(beeps, 1);
}

// A command of the page whose dialog is missing has no control to disable: the status line
// tells the user instead of nothing happening.
TEST_F(TopicsCommandsTest, APageCommandReachingAMissingDialogSaysSoInTheStatusLine)
{
    // Removes the hooks before the page opens, so the commands below find no dialog behind them.
    ResetEditorHooks();
    open();
    TQxTopic *home = topic(u"home"_s);
    const QString messages[] = {
        u"totop_button=1"_s,
        u"edit_calevents"_s,
        u"edit_table:"_s + handle(brick(home, 0, 2)),
    };
    for (const QString &message : messages) {
        SCOPED_TRACE(message.toStdString());
        // Cleared for each message, or the text left by the one before would satisfy the check.
        form->statusBar()->clearMessage();
        send(message);
        EXPECT_EQ(form->statusBar()->currentMessage(), DialogUnavailableText());
        EXPECT_EQ(PendingModalAnswers(), 0);
    }
}

TEST_F(TopicsCommandsTest, ArrangingItemsDeletesTheTrashedOnesAndKeepsTheNewOrder)
{
    open(60 + 4); // the shop
    TQxTopic *shop = topic(u"shop"_s);
    const QStringList before = itemUids(shop);
    ASSERT_EQ(before.size(), 5);
    startSorting(5);
    const QString file = site().FDirOutputDesign + u"_htmlui_organize_items.html"_s;
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The arrangement page is written as a file that starts with the UTF-8 byte order mark.
    EXPECT_TRUE(written.read(3) == QByteArray("\xEF\xBB\xBF"));
    // Cancel leaves everything as it was.
    run(u"$('#items > li').eq(1).find('a.m-btn').click();"_s);
    // The item was trashed on the page only, so after Cancel all five are still in the topic.
    clickAndWait(u"#btn-cancel"_s, shop, before);

    startSorting(5);
    // Trashes rows 3 and 1, the higher one first so that the lower index holds either way, and
    // puts the last row in front. Of items 0 1 2 3 4 that leaves 4 0 2.
    run(u"$('#items > li').eq(3).find('a.m-btn').click();"
        u"$('#items > li').eq(1).find('a.m-btn').click();"
        u"$('#items').prepend($('#items > li').last());"_s);
    clickAndWait(u"#btn-save"_s, shop, {before.at(4), before.at(0), before.at(2)});
}

TEST_F(TopicsCommandsTest, AnItemOrderOfAnotherTopicOrOfNoItemIsRefused)
{
    open(60 + 4);
    TQxTopic *shop = topic(u"shop"_s);
    const TXMLTags items = shop->Item_GetAllItems();
    const QStringList before = itemUids(shop);
    // The message names the topic by the handle of its XML element, in front of the list of item
    // handles.
    const QString own = handle(shop->FXMLData);
    const QString other = handle(topic(u"home"_s)->FXMLData);
    const QString h0 = handle(items.at(0));
    const QString h1 = handle(items.at(1));
    // An item the site knows but the shop does not own.
    const QString homeItem = handle(topic(u"home"_s)->Item_GetAllItems().at(0));
    // Each message is refused as a whole: a foreign topic, an empty list, separators alone,
    // handles that name no item of the shop, and a topic handle that is no number. An empty result
    // must not be taken as an order to delete everything.
    for (const QString &message :
         {u"items_sort_save("_s + other + u"):"_s + h0 + u'/' + h1,
          u"items_sort_save("_s + own + u"):"_s, u"items_sort_save("_s + own + u"):///"_s,
          u"items_sort_save("_s + own + u"):x/987654321/"_s + homeItem,
          u"items_sort_save(x):"_s + h0}) {
        send(message);
        EXPECT_EQ(itemUids(shop), before) << message.toStdString();
    }
    // A handle given twice keeps one item.
    QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
    // Items missing from the list are deleted. Here the list is item 1, item 0, item 1 again and
    // one of another topic, so items 1 and 0 remain in that order.
    send(u"items_sort_save("_s + own + u"):"_s + h1 + u'/' + h0 + u'/' + h1 + u'/' + homeItem);
    EXPECT_EQ(itemUids(shop), QStringList({before.at(1), before.at(0)}));
    EXPECT_TRUE(completed(done));
}

TEST_F(TopicsCommandsTest, TheArrangementPageEscapesTitlesAndShowsTheTitleOfAnItemWithoutPicture)
{
    open();
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *text = brick(home);
    const QString page = frame->OrganizeItemsPage(*home);
    ASSERT_FALSE(page.isEmpty());
    for (const QString &placeholder :
         {u"{TITLE}"_s, u"{HINT}"_s, u"{PTOPIC}"_s, u"{BTNSAVE}"_s, u"{BTNCANCEL}"_s, u"{ITEMS}"_s})
        EXPECT_FALSE(page.contains(placeholder)) << placeholder.toStdString();
    EXPECT_TRUE(page.contains(u"<h1>"_s + HTMLEscapeText(home->TopicTextTitle(), {}) + u"</h1>"_s));
    EXPECT_TRUE(page.contains(u" items to change their order."_s));
    // The wording of the hint depends on the topic: photos speaks of pictures, home of items.
    EXPECT_TRUE(frame->OrganizeItemsPage(*topic(u"photos"_s))
                    .contains(u" pictures to change their order."_s));
    // The escaped title is expected between the end of a tag and the div that follows, which ties
    // the match to the item's visible text and not to an attribute.
    EXPECT_TRUE(page.contains(
        u'>' + HTMLEscapeText(site().ReadLocString(text, u"title"_s, {}), {}) + u"<div >"_s))
        << page.toStdString();
    // A title that names a placeholder is shown as written, and the items are all there.
    home->SetTopicTitle(u"{ITEMS} and {KEY}"_s);
    const QString named = frame->OrganizeItemsPage(*home);
    EXPECT_TRUE(named.contains(u"<h1>{ITEMS} and {KEY}</h1>"_s)) << named.toStdString();
    // If the title's placeholder were filled in, the items would appear a second time and this
    // count would grow.
    EXPECT_EQ(named.count(u"data-pitem="_s), page.count(u"data-pitem="_s));
    EXPECT_GT(page.count(u"data-pitem="_s), 0);
    QStringList pages;
    QStringList labels;
    // Each value serves as the topic's title and as the paragraph's title at once, so one page
    // covers both places.
    for (const HostileValue &v : HostileValues()) {
        home->SetTopicTitle(v.value);
        text->WriteString(u"title"_s, v.value);
        pages << frame->OrganizeItemsPage(*home);
        labels << QString::fromLatin1(v.what);
    }
    ExpectCleanMarkups(pages, labels, {}, {}, {u"data-ptopic"_s, u"data-pitem"_s});
}

TEST_F(TopicsCommandsTest, OnlyWebAddressesWithAHostAreOpened)
{
    open();
    // Needed are http or https in either case of letters, and a host. A scheme that only begins
    // like them, such as httpx, is refused, and so is a mail address, which the share panel does
    // accept.
    const struct
    {
        QString address;
        bool opened;
    } cases[] = {
        {u"https://example.org/a?b=1"_s, true},   {u"HTTP://example.org"_s, true},
        {u"mailto:someone@example.org"_s, false}, {u"file:///etc/passwd"_s, false},
        {u"javascript:alert(1)"_s, false},        {u"http:/no-host"_s, false},
        {u"httpx://example.org"_s, false},        {QString(), false},
    };
    for (const auto &c : cases) {
        opened.clear();
        send(u"open_url="_s + c.address);
        EXPECT_EQ(opened.size(), c.opened ? 1 : 0) << c.address.toStdString();
    }
    // The legal-texts service: its default on the maker's site, and a stored address only when
    // it is a web address.
    TCustomIniFile &settings = ProgramServices().Settings();
    // The settings are shared through the program services, so the key is deleted again even when
    // an assertion ends the test early.
    const auto restore = qScopeGuard([&] { settings.DeleteKey(u"General"_s, u"Clausiva"_s); });
    opened.clear();
    send(u"clausiva:"_s);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().startsWith(MakerHomeAddress() + u'/'));
    settings.WriteString(u"General"_s, u"Clausiva"_s, u"javascript:alert(1)"_s);
    opened.clear();
    send(u"clausiva:"_s);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(TopicsCommandsTest, LoadCompleteClicksTheParagraphToSelectOnlyWhileTheStepIsShown)
{
    open();
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *pic = brick(home, 0, 1);
    // If the picture were bound already, the wait below would succeed without the click.
    ASSERT_NE(frame->FFrameBrick->FBrickVal, pic);
    // Puts the context by hand into the state of a page that is about to complete with a selection
    // pending.
    frame->DesignContext()->FSelBrickOnComplete = pic;
    frame->DesignContext()->FBrickSelected = false;
    send(u"load_complete"_s);
    // The pending selection is used up at once, but the editor is bound only after the click in
    // the page has come back, hence the wait below.
    EXPECT_EQ(frame->DesignContext()->FSelBrickOnComplete, nullptr);
    EXPECT_TRUE(frame->DesignContext()->FBrickSelected);
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->FFrameBrick->FBrickVal == pic; }, 5000));

    // Another step shown: only the reload button follows.
    auto *other = new TQxCustomMainForm(form->PageControlMain);
    form->PageControlMain->addWidget(other);
    form->PageControlMain->setCurrentWidget(other);
    ASSERT_EQ(form->GetActiveFrame(), other);
    // Disabled by hand, so that finding it enabled shows the message was handled although another
    // step is in front.
    frame->sbtReload->setEnabled(false);
    frame->DesignContext()->FSelBrickOnComplete = brick(home);
    frame->pgcTopic->setCurrentWidget(frame->tabFrameBrick);
    send(u"load_complete"_s);
    EXPECT_TRUE(frame->sbtReload->isEnabled());
    // The selection stays pending and the tab does not change while the step is hidden.
    EXPECT_EQ(frame->DesignContext()->FSelBrickOnComplete, brick(home));
    EXPECT_EQ(frame->pgcTopic->currentWidget(), frame->tabFrameBrick);
}

TEST_F(TopicsCommandsTest, CatalogueToolsNeedPrices)
{
    open(60 + 4);
    TQxTopic *shop = topic(u"shop"_s);
    const TQxEditorHookScope keep;
    int imports = 0;
    int exports = 0;
    EditorHooks().DialogImportCatalogs = [&](const TQxDialogImportCatalogsArgs &args) {
        // The import must be given the topic that is shown.
        EXPECT_EQ(args.ACatalog, shop);
        ++imports;
        return TQxDialogImportCatalogsResult{};
    };
    EditorHooks().DialogExportCatalogs = [&](const TQxDialogExportCatalogsArgs &) {
        ++exports;
        return TQxDialogExportCatalogsResult{};
    };
    send(u"items_import"_s);
    send(u"items_export"_s);
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(exports, 1);
    // The grid view is the products page of the shop step.
    auto *shopStep = new ShopStepStub(form->PageControlMain);
    form->PageControlMain->addWidget(shopStep);
    send(u"items_gridview"_s);
    EXPECT_EQ(shopStep->FShownWithTag, 3);
    // Set back, so that another showing would be noticed even with the same tag.
    shopStep->FShownWithTag = -1;
    // Switches prices off in the topic's XML. From here the same three messages must leave both
    // counters and the shop step as they are.
    shop->FXMLData->WriteString(u"general.useprice"_s, u"0"_s);
    ASSERT_FALSE(shop->UsePrice());
    send(u"items_import"_s);
    send(u"items_export"_s);
    send(u"items_gridview"_s);
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(exports, 1);
    EXPECT_EQ(shopStep->FShownWithTag, -1);
}

TEST_F(TopicsCommandsTest, GroupCommandsNameTheGroupedTopicAndRunTheirMenuCommand)
{
    // The group page lists its topics.
    open(60 + site().FTopicList->GetTopicIndex(topic(u"news"_s)));
    const auto reset = qScopeGuard([] { ClearModalAnswers(); });
    // Each command asks about the grouped topic (or, for a group of two, about the group); every
    // question is declined.
    QStringList asked;
    // The default result stands for a declined dialog, so the topic's properties stay as they are.
    EditorHooks().DialogMetaProps = [&](const TQxDialogMetaPropsArgs &args) {
        asked << u"meta "_s + args.ATopic->GetTopicUID();
        return TQxDialogMetaPropsResult();
    };
    EditorHooks().DialogDeleteTopicGroup = [&](const TQxDialogDeleteTopicGroupArgs &args) {
        // Taking a page out of its group names the page and passes no topic.
        asked << (args.ATopic ? u"group dialog "_s + args.ATopic->GetTopicUID()
                              : u"remove "_s + args.ATopicName);
        return TQxDialogDeleteTopicGroupResult();
    };
    // Counted now to show at the end that no declined question added or removed a topic.
    const int topics = site().FTopicList->Count();
    // The copy expects no entry because its question is a modal box and not a hook. Deleting news1
    // asks about news, since its group holds only two topics.
    const struct
    {
        QString prefix;
        QString asked;
    } cases[] = {
        {u"meta_groupitem="_s, u"meta news1"_s},
        {u"dup_groupitem="_s, QString()},
        {u"rem_groupitem="_s, u"remove "_s + topic(u"news1"_s)->TopicName()},
        {u"del_groupitem="_s, u"group dialog news"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.prefix.toStdString());
        asked.clear();
        // The copy's name is asked in a box of its own.
        if (c.prefix == u"dup_groupitem="_s)
            QueueModalAnswer(mrCancel);
        send(c.prefix + u"news1"_s);
        // The message leaves the topic's name in the status tip of this menu action.
        EXPECT_EQ(frame->mnuGroupTopicEdit->statusTip(), u"news1"_s);
        EXPECT_EQ(asked, c.asked.isEmpty() ? QStringList() : QStringList{c.asked});
        // For the copy this proves that its box did appear, as the queued cancel has been used up.
        EXPECT_EQ(PendingModalAnswers(), 0);
        // Without a topic nothing is asked.
        asked.clear();
        send(c.prefix);
        // An empty name clears the tip, so the topic of the message before does not linger there.
        EXPECT_EQ(frame->mnuGroupTopicEdit->statusTip(), QString());
        EXPECT_TRUE(asked.isEmpty());
    }
    EXPECT_EQ(site().FTopicList->Count(), topics);
}

} // namespace fqxMainFrameTopicsCommands_test
