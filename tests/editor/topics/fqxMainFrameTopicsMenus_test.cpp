/*
 * Checks the context menus of the topics frame: which menu opens for a request, and how its
 * entries are captioned, shown and enabled. Most tests hand a popupmenu message straight to the
 * frame's dispatcher; two others send a right-click to the web view and let the page produce the
 * request. Each test waits until a topic's design page has completed before it asks for a menu.
 * The result arrives in the shared variable opened, which has to be cleared before a request so
 * that an earlier menu is not taken for the new one. The last two tests also trigger entries and
 * read the outcome from the topic's data.
 */
#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/TopicsStepFixture.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QWebEngineView>

namespace fqxMainFrameTopicsMenus_test {

using namespace Qt::StringLiterals;

class MenusTest : public TopicsMenuTest
{
protected:
    // Shows the topic of the tag and waits for its design page.
    void open(int tag)
    {
        // The spy exists before go() is called, so a completion signal emitted during the
        // navigation is counted too.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(tag);
        // ASSERT_TRUE returns from this helper alone, which is why it has to be void; after a
        // failed load the calling test still runs its next line.
        ASSERT_TRUE(completed(done));
    }
    // The message as the dispatcher hands it over; which menu it opened, if any.
    QMenu *ask(const QString &message)
    {
        // Without this reset, a message that opens nothing would return the menu of the previous
        // call. The result is read straight after the dispatcher returns, so this helper suits
        // menus that open during the call; clicks in the page need waitOpened() instead.
        opened = nullptr;
        frame->WMPreviewJsDialog(message);
        return opened;
    }
    TXMLTag *brick(TQxTopic *t, int item = 0, int index = 0)
    {
        // Both indexes count from 0 and must exist: brick(home, 0, 2) is the third paragraph of
        // the topic's first item.
        return TQxTopic::Item_ReadBrickVals(t->Item_GetAllItems().at(item)).at(index);
    }
    QString uid(TQxTopic *t, TXMLTag *b) { return t->BrickVal_GetUId(b); }
    static QString topicMsg(const QString &element, const QString &fourth)
    {
        // topicMsg("0", "1") gives "popupmenu=topic:0,20,30,1". The fourth field is a zone number
        // on paragraph and item pages, but the uid of a grouped topic on a group page.
        return u"popupmenu=topic:"_s + element + u",20,30,"_s + fourth;
    }
    // Right-clicks the design view at a point of the page (CSS pixels).
    void rightClick(const QPointF &cssPoint)
    {
        // QWebEngineView receives its input through a child widget that it names as focus proxy;
        // an event sent to the view itself would not reach the page. The view serves as target if
        // there is no proxy.
        QWidget *target = frame->PreviewView()->focusProxy();
        if (!target)
            target = frame->PreviewView();
        // CSS pixels grow with the zoom: at a factor of 1.5 the page point (100, 40) lies at (150,
        // 60) in the view. The view point is then mapped to the child widget, whose origin may
        // differ.
        const double zoom = frame->PreviewView()->zoomFactor();
        const QPoint viewPos(qRound(cssPoint.x() * zoom), qRound(cssPoint.y() * zoom));
        const QPoint local = target->mapFrom(frame->PreviewView(), viewPos);
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, target->mapToGlobal(local));
        QCoreApplication::sendEvent(target, &event);
    }
    // The centre of the first element that the selector finds, in CSS pixels of the view.
    QPointF centreOf(const QString &selector)
    {
        // Encoding the selector as a JSON string keeps the quotes in selectors such as [id="..."]
        // from ending the script's own literal. The element is scrolled into view first because
        // getBoundingClientRect() measures from the visible area, and a click outside it would hit
        // nothing. An element at left 100 with width 50 gives x = 125.
        const QVariantList rect =
            run(u"(function(){var e=document.querySelector("_s + EncodeJSONString(selector) +
                u");if(!e)return [];e.scrollIntoView({block:'center'});"
                u"var r=e.getBoundingClientRect();return [r.left+r.width/2,r.top+r.height/2];"
                u"})()"_s)
                .toList();
        // The script returns an empty array when nothing matches. The negative point then fails
        // the callers' check that x is at least 0, before any click is sent.
        if (rect.size() != 2)
            return QPointF(-1, -1);
        return QPointF(rect.at(0).toDouble(), rect.at(1).toDouble());
    }
    bool waitOpened()
    {
        // Runs the event loop for up to ten seconds, as the request has to come back from the
        // page's process. Set opened to null before the click, or this returns at once.
        return QTest::qWaitFor([this] { return opened != nullptr; }, 10000);
    }
};

// Marks one element at a time as used on the same paragraph and asks for its menu, so each
// difference between rows comes from that element.
TEST_F(MenusTest, ObjectSubMenuNamesTheParagraphsObjectAndHidesItsOwnEntry)
{
    open(60);
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *b = brick(home);
    const struct
    {
        // The empty string stands for a paragraph without an object.
        const char *Element;
        const char *Replace;
        // Null means that the entry for removing the object has to be hidden, as there is nothing
        // to remove.
        const char *None;
        // Names the entry that would insert the same kind of object again. It is null where no
        // entry is expected to disappear: a used picture, for instance, keeps mnuAddParagPicture.
        const char *Hidden;
    } rows[] = {
        {"", "Add an object to this paragraph", nullptr, nullptr},
        {"picture", "Replace the Picture with...", "No picture", nullptr},
        {"table", "Replace the Table with...", "No table", "mnuAddParagTable"},
        {"form", "Replace the Form with...", "No form", "mnuAddParagForm"},
        {"gmap", "Replace the Google Map with...", "No Google map", "mnuAddParagGMap"},
        {"youtube", "Replace the YouTube Video with...", "No YouTube video", "mnuAddParagYoutube"},
        {"video", "Replace the HTML5 Video with...", "No HTML5 video", nullptr},
        {"audio", "Replace the HTML5 Audio with...", "No HTML5 audio", nullptr},
        {"poll", "Replace the Poll with...", "No poll", nullptr},
        {"mailinglist", "Replace this Mailing List with...", "No Mailing list", nullptr},
        {"tweets", "Replace this Twitter Widget with...", "No Twitter Widget", nullptr},
        {"chart", "Replace this Chart with...", "No chart", nullptr},
        {"countdown", "Replace this Time counter with...", "No time counter", nullptr},
        {"vimeo", "Replace current object with...", "No object", nullptr},
        {"percentbars", "Replace current object with...", "No object", nullptr},
        {"keyfigurebars", "Replace current object with...", "No object", nullptr},
        {"postit", "Replace current object with...", "No object", nullptr},
        {"planprice", "Replace current object with...", "No object", nullptr},
        {"vcard", "Replace current object with...", "No object", nullptr},
        {"timeline", "Replace current object with...", "No object", nullptr},
        {"ratings", "Replace the Rating with...", "No rating", nullptr},
        {"lottie", "Replace the Lottie animation with...", "No Lottie animation", nullptr},
        {"tiktok", "Replace the TikTok video with...", "No TikTok video", nullptr},
        {"multilinks", "Replace the list of links with...", "No list of links", nullptr},
        {"pdfviewer", "Replace current object with...", "No object", nullptr},
    };
    // These stay visible in each row, even in the row of their own element.
    const QStringList always = {u"mnuAddParagPicture"_s, u"mnuAddParagH5Video"_s,
                                u"mnuAddParagH5Audio"_s, u"mnuAddParagPoll"_s,
                                u"mnuAddParagMailing"_s, u"mnuAddParagTikTok"_s};
    // Cleared before each row. An element added to the table has to be added here as well, or its
    // mark would survive into the following rows and could change their captions.
    const QStringList everyElement = {
        u"picture"_s, u"table"_s,     u"form"_s,       u"gmap"_s,        u"youtube"_s,
        u"video"_s,   u"audio"_s,     u"poll"_s,       u"mailinglist"_s, u"tweets"_s,
        u"chart"_s,   u"countdown"_s, u"vimeo"_s,      u"percentbars"_s, u"keyfigurebars"_s,
        u"postit"_s,  u"planprice"_s, u"vcard"_s,      u"timeline"_s,    u"ratings"_s,
        u"lottie"_s,  u"tiktok"_s,    u"multilinks"_s, u"pdfviewer"_s};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Element);
        for (const QString &element : everyElement)
            home->BrickVal_SetFieldUsed(b, element, false, false);
        // The first character of the empty name is the terminating zero, so the first row marks
        // nothing and tests the bare paragraph.
        if (*row.Element)
            home->BrickVal_SetFieldUsed(b, QString::fromLatin1(row.Element), true, false);
        ASSERT_EQ(ask(topicMsg(uid(home, b), u"0"_s)), frame->popTopicParag);
        EXPECT_EQ(caption("mnuAddParagObject"), QString::fromLatin1(row.Replace));
        EXPECT_EQ(isShown("mnuNoParagObj"), row.None != nullptr);
        if (row.None) {
            EXPECT_EQ(caption("mnuNoParagObj"), QString::fromLatin1(row.None));
        }
        // qstrcmp() returns 0 for equal names, so in the "table" row mnuAddParagTable must be
        // hidden while the other three show; with a null Hidden all four must show.
        for (const char *entry :
             {"mnuAddParagTable", "mnuAddParagForm", "mnuAddParagGMap", "mnuAddParagYoutube"})
            EXPECT_EQ(isShown(entry), !row.Hidden || qstrcmp(entry, row.Hidden) != 0) << entry;
        for (const QString &entry : always)
            EXPECT_TRUE(visibleEntries.contains(entry)) << entry.toStdString();
        // The frame has to remember the paragraph whose uid was in the message, not merely show
        // the right captions.
        EXPECT_EQ(frame->FContextBrick, b);
    }
    // "tiktok" names the object before "multilinks" when both are used.
    home->BrickVal_SetFieldUsed(b, u"multilinks"_s, true, false);
    // The mark of the table's last row, pdfviewer, is still set here, so tiktok has to come before
    // that one too.
    home->BrickVal_SetFieldUsed(b, u"tiktok"_s, true, false);
    ask(topicMsg(uid(home, b), u"0"_s));
    EXPECT_EQ(caption("mnuAddParagObject"), u"Replace the TikTok video with..."_s);
}

TEST_F(MenusTest, ZonesPanelsAndUnknownElementsDecideTheParagraphMenu)
{
    open(60);
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *text = brick(home, 0, 0);
    TXMLTag *pic = brick(home, 0, 1);
    TXMLTag *table = brick(home, 0, 2);
    // Taking the picture out of the column leaves the text first and the table last there, which
    // the checks of the move entries below depend on.
    home->BrickVal_SetPos(pic, 2); // a sidebar panel
    const QString id = uid(home, text);
    const struct
    {
        QString Message;
        // Where this is false, the Title and Text columns are not read.
        bool Opens;
        bool Title;
        bool Text;
    } zones[] = {
        {topicMsg(id, u"-1"_s), true, true, false},
        {topicMsg(id, u"-2"_s), true, false, true},
        {topicMsg(id, u"0"_s), true, false, false},
        {topicMsg(id, u"-1.5"_s), true, true, false}, // cut at its "."
        {topicMsg(id, u"1"_s), false, false, false},  // items of a page: nothing
        {topicMsg(u"nosuchuid"_s, u"-2"_s), false, false, false},
        {topicMsg(u"0"_s, u"-2"_s), false, false, false},
        {u"popupmenu=topic:"_s + id + u",abc,30,0"_s, false, false, false},
        {u"popupmenu=topic:"_s + id + u",20,30,zone"_s, false, false, false},
    };
    // Zone -1 is the title, -2 the text and 0 the rest of the paragraph. "-1.5" counts as -1 and
    // so offers the title entry. An unknown uid, the element "0" or a field that is not a number
    // opens no menu here.
    for (const auto &zone : zones) {
        SCOPED_TRACE(zone.Message.toStdString());
        QMenu *menu = ask(zone.Message);
        EXPECT_EQ(menu != nullptr, zone.Opens);
        if (!menu)
            continue;
        EXPECT_EQ(isShown("mnuEditParagTitle"), zone.Title);
        EXPECT_EQ(isShown("mnuEditParagText"), zone.Text);
        // The entry carries the paragraph's uid in its status tip, and does so even in the zones
        // where it is hidden.
        EXPECT_EQ(frame->mnuEditParagTitle->statusTip(), id);
    }

    // A paragraph against a sidebar panel.
    ASSERT_EQ(ask(topicMsg(id, u"-2"_s)), frame->popTopicParag);
    EXPECT_EQ(caption("mnuTopicDuplicateParag"), u"Export/Duplicate this paragraph..."_s);
    EXPECT_TRUE(isShown("mnuTopicParagWidth"));
    EXPECT_TRUE(isShown("mnuTopicAddParag"));
    EXPECT_FALSE(isShown("mnuTopicAddBrick"));
    EXPECT_FALSE(isShown("mnuTopicAddPanel"));
    EXPECT_FALSE(isShown("mnuTopicChangePicture"));
    EXPECT_EQ(caption("mnuTopicDeleteParag"), u"Delete this paragraph"_s);
    // Asking for the menu also loads the paragraph into the paragraph editor.
    EXPECT_EQ(frame->FFrameBrick->FBrickVal, text);
    // The first paragraph of the column cannot move up; the table, after it, can.
    EXPECT_FALSE(isEnabled("mnuTopicMoveBefore"));
    EXPECT_TRUE(isEnabled("mnuTopicMoveAfter"));
    ASSERT_EQ(ask(topicMsg(uid(home, table), u"-2"_s)), frame->popTopicParag);
    EXPECT_TRUE(isEnabled("mnuTopicMoveBefore"));
    EXPECT_FALSE(isEnabled("mnuTopicMoveAfter"));

    // The same menu serves a panel, with "panel" in its captions and without the entries for width
    // and for adding a paragraph.
    ASSERT_EQ(ask(topicMsg(uid(home, pic), u"0"_s)), frame->popTopicParag);
    EXPECT_EQ(caption("mnuTopicDuplicateParag"), u"Export/Duplicate this panel..."_s);
    EXPECT_EQ(caption("mnuTopicMoveBefore"), u"Move this panel before"_s);
    EXPECT_EQ(caption("mnuTopicDeleteParag"), u"Delete this panel"_s);
    EXPECT_EQ(caption("mnuAddParagObject"), u"Replace the Picture with..."_s);
    EXPECT_FALSE(isShown("mnuTopicParagWidth"));
    EXPECT_FALSE(isShown("mnuTopicAddParag"));
    // A panel alone in its column moves nowhere.
    EXPECT_FALSE(isEnabled("mnuTopicMoveBefore"));
    EXPECT_FALSE(isEnabled("mnuTopicMoveAfter"));
}

TEST_F(MenusTest, AnAlbumPictureHasAMenuOnItsFirstParagraphOnly)
{
    TQxTopic *photos = topic(u"photos"_s);
    TXMLTag *item = photos->Item_GetAllItems().at(1);
    // Added before the page opens, so the page is built with an item of two paragraphs.
    TXMLTag *second = photos->BrickVal_Add(item, 0);
    ASSERT_NE(second, nullptr);
    open(63);
    TXMLTag *first = photos->Item_GetFirstBrickVal(item);
    // The rest of the test needs the added paragraph to be a later one: the first has a menu, the
    // second must have none.
    ASSERT_NE(first, second);
    // The page may name the picture by its bare uid or with "pict-" in front; both have to lead to
    // the same menu.
    for (const QString &element : {uid(photos, first), u"pict-"_s + uid(photos, first)}) {
        SCOPED_TRACE(element.toStdString());
        ASSERT_EQ(ask(topicMsg(element, u"-2"_s)), frame->popTopicParag);
        EXPECT_TRUE(isShown("mnuTopicChangePicture"));
        EXPECT_EQ(caption("mnuTopicDeleteParag"), u"Delete this picture"_s);
        EXPECT_FALSE(isShown("mnuTopicParagProps"));
        EXPECT_FALSE(isShown("mnuAddParagObject"));
        EXPECT_FALSE(isShown("mnuTopicParagWidth"));
        EXPECT_FALSE(isShown("mnuTopicDuplicateParag"));
        EXPECT_FALSE(isShown("mnuTopicAddParag"));
    }
    // Same item and same zone as above; the paragraph's place in the item is all that differs.
    EXPECT_EQ(ask(topicMsg(uid(photos, second), u"-2"_s)), nullptr);

    // The item menu: over a picture, and beside every picture.
    ASSERT_EQ(ask(topicMsg(u"pict-"_s + uid(photos, first), u"1"_s)), frame->popTopicItems);
    EXPECT_TRUE(isShown("mnuTopicItemChangePicture"));
    EXPECT_TRUE(isShown("mnuTopicItemsAddPic"));
    EXPECT_TRUE(isShown("mnuTopicItemsAddPicAfter"));
    EXPECT_FALSE(isShown("mnuTopicItemsAdd"));
    EXPECT_FALSE(isShown("mnuSaveAsPDF"));
    EXPECT_FALSE(isShown("mnuTopicItemsGridview"));
    EXPECT_EQ(caption("mnuTopicItemsDelete"), u"Delete this picture"_s);
    EXPECT_EQ(caption("mnuTopicItemsArrange"), u"Arrange pictures"_s);
    EXPECT_TRUE(isEnabled("mnuTopicItemsMoveup")); // the second of three
    EXPECT_TRUE(isEnabled("mnuTopicItemsMovedown"));
    // The element "0" stands for no picture. The entries that act on a single picture disappear,
    // while arranging, which concerns the whole album, remains.
    ASSERT_EQ(ask(topicMsg(u"0"_s, u"1"_s)), frame->popTopicItems);
    for (const char *onItem : {"mnuTopicItemChangePicture", "mnuTopicItemsAddPicAfter",
                               "mnuTopicItemsDuplicate", "mnuTopicItemsDelete"})
        EXPECT_FALSE(isShown(onItem)) << onItem;
    EXPECT_TRUE(isShown("mnuTopicItemsArrange"));
}

TEST_F(MenusTest, ACatalogueWithPricesAndCartOffersTheProductEntries)
{
    open(64);
    TQxTopic *shop = topic(u"shop"_s);
    const TXMLTags items = shop->Item_GetAllItems();
    TXMLTag *first = shop->Item_GetFirstBrickVal(items.first());
    // A product is named by "prod-" and the uid of its first paragraph.
    const QString element = u"prod-"_s + uid(shop, first);
    ASSERT_EQ(ask(topicMsg(element, u"1"_s)), frame->popTopicItems);
    EXPECT_EQ(caption("mnuTopicItemsAdd"), u"Add a new product..."_s);
    EXPECT_EQ(caption("mnuTopicItemsDelete"), u"Delete this product"_s);
    for (const char *entry :
         {"mnuTopicItemDuplicateInfo", "mnuTopicItemsGridview", "mnuTopicItemsImport",
          "mnuTopicItemsExport", "mnuSaveAsPDF", "mnuTopicItemsAdd"})
        EXPECT_TRUE(isShown(entry)) << entry;
    // The entry for saving the whole catalogue as PDF shows here, but the one for a single item
    // does not.
    EXPECT_FALSE(isShown("mnuSaveItemAsPDF"));
    EXPECT_FALSE(isShown("mnuTopicItemsAddPic"));
    // The status tip keeps the element exactly as sent, prefix included, although the entry is
    // hidden.
    EXPECT_EQ(frame->mnuSaveItemAsPDF->statusTip(), element);
    EXPECT_FALSE(isEnabled("mnuTopicItemsMoveup")); // the first product
    EXPECT_TRUE(isEnabled("mnuTopicItemsMovedown"));

    // Without prices the same catalogue lists items.
    shop->FXMLData->WriteBool(u"general.useprice"_s, false);
    ASSERT_EQ(ask(topicMsg(element, u"1"_s)), frame->popTopicItems);
    EXPECT_EQ(caption("mnuTopicItemsAdd"), u"Add a new item..."_s);
    EXPECT_EQ(caption("mnuTopicItemsMoveup"), u"Move this item before"_s);
    for (const char *entry : {"mnuTopicItemDuplicateInfo", "mnuTopicItemsGridview",
                              "mnuTopicItemsImport", "mnuTopicItemsExport"})
        EXPECT_FALSE(isShown(entry)) << entry;
}

TEST_F(MenusTest, TheGroupMenuFollowsTheGroupedTopicUnderThePointer)
{
    open(65);
    TQxTopic *news = topic(u"news"_s);
    // The type is checked first because it changes the meaning of the fourth field: here it holds
    // a grouped topic's uid, with "0" for none.
    ASSERT_EQ(news->GetType(), u"group"_s);
    // Outside every grouped topic: the group's own entries.
    ASSERT_EQ(ask(topicMsg(u"0"_s, u"0"_s)), frame->popGroupItems);
    for (const char *entry : {"mnuEditGroupItemText", "mnuGroupItemMoveUp", "mnuGroupItemMoveDown",
                              "mnuGroupItemUngroup", "mnuGroupItemEditMeta", "mnuGroupItemDelete"})
        EXPECT_FALSE(isShown(entry)) << entry;
    for (const char *entry :
         {"mnuGroupDelete", "mnuGroupItemDuplicate", "mnuGroupTopicEdit", "mnuGroupItemAddTopic"})
        EXPECT_TRUE(isShown(entry)) << entry;
    EXPECT_EQ(caption("mnuGroupDelete"), u"Delete this group..."_s);

    // The group holds news1 and then news2, so the first can move down only and the second up
    // only.
    const struct
    {
        const char *Grouped;
        bool Up;
        bool Down;
    } rows[] = {{"news1", false, true}, {"news2", true, false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Grouped);
        const QString grouped = QString::fromLatin1(row.Grouped);
        ASSERT_EQ(ask(topicMsg(u"card-"_s + grouped, grouped)), frame->popGroupItems);
        EXPECT_FALSE(isShown("mnuGroupDelete"));
        EXPECT_TRUE(isShown("mnuGroupItemEditMeta"));
        EXPECT_EQ(isEnabled("mnuGroupItemMoveUp"), row.Up);
        EXPECT_EQ(isEnabled("mnuGroupItemMoveDown"), row.Down);
        // The two entries carry different values: mnuGroupTopicEdit the bare uid, such as news1,
        // and mnuEditGroupItemText the page element, such as card-news1.
        EXPECT_EQ(frame->mnuGroupTopicEdit->statusTip(), grouped);
        EXPECT_EQ(frame->mnuEditGroupItemText->statusTip(), u"card-"_s + grouped);
        EXPECT_EQ(caption("mnuGroupItemEditMeta"), u"Keywords, author and date"_s);
        EXPECT_EQ(caption("mnuGroupItemAddTopic"), u"Add a new topic"_s);
    }
    // A uid of no topic moves nothing.
    ASSERT_EQ(ask(topicMsg(u"card-x"_s, u"nosuchtopic"_s)), frame->popGroupItems);
    EXPECT_FALSE(isEnabled("mnuGroupItemMoveUp"));
    EXPECT_FALSE(isEnabled("mnuGroupItemMoveDown"));
}

TEST_F(MenusTest, FrenchGroupMenuCaptions)
{
    open(65);
    // Switched once the page is open, so the captions have to be translated when the menu opens.
    UseUILanguage(u"fr"_s);
    // Restores the language on every way out, a failed ASSERT included; otherwise later tests that
    // compare English captions would fail.
    const auto reset = qScopeGuard([] { UseUILanguage(QString()); });
    ASSERT_EQ(ask(topicMsg(u"card-news1"_s, u"news1"_s)), frame->popGroupItems);
    EXPECT_EQ(caption("mnuGroupItemAddTopic"), u"Ajouter une nouvelle rubrique"_s);
    const QString meta = caption("mnuGroupItemEditMeta");
    EXPECT_TRUE(meta.contains(u", "_s)) << meta.toStdString();
    EXPECT_TRUE(meta.contains(u" et "_s)) << meta.toStdString();
    // The caption is joined from separate words, and what follows the first ", " has to be in
    // lower case. "Aaa, bbb et ccc" equals its rebuilt form; "Aaa, Bbb et ccc" does not. The 2 is
    // the length of the separator.
    EXPECT_EQ(meta,
              meta.left(meta.indexOf(u", "_s) + 2) + meta.mid(meta.indexOf(u", "_s) + 2).toLower());
}

TEST_F(MenusTest, ARightClickInTheViewOpensTheMenuOfWhatLiesUnderThePointer)
{
    open(60);
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *table = brick(home, 0, 2);
    const QString id = uid(home, table);
    QCoreApplication::processEvents();
    // An attribute selector accepts a uid that begins with a digit, which "#" followed by the uid
    // would not without escaping.
    const QPointF title = centreOf(u"[id=\""_s + id + u"\"] h2"_s);
    ASSERT_GE(title.x(), 0);
    // Uses the same rounding and mapping as rightClick(), since the menu's position is compared
    // below without tolerance. A change to one conversion has to be made in the other.
    const QPoint expectedAt = [&] {
        QWidget *target = frame->PreviewView()->focusProxy() ? frame->PreviewView()->focusProxy()
                                                             : frame->PreviewView();
        const double zoom = frame->PreviewView()->zoomFactor();
        return target->mapToGlobal(target->mapFrom(
            frame->PreviewView(), QPoint(qRound(title.x() * zoom), qRound(title.y() * zoom))));
    }();
    opened = nullptr;
    rightClick(title);
    ASSERT_TRUE(waitOpened());
    EXPECT_EQ(opened, frame->popTopicParag);
    EXPECT_EQ(openedAt, expectedAt);
    EXPECT_TRUE(isShown("mnuEditParagTitle"));
    EXPECT_FALSE(isShown("mnuEditParagText"));
    EXPECT_EQ(caption("mnuAddParagObject"), u"Replace the Table with..."_s);
    EXPECT_EQ(frame->FContextBrick, table);
    EXPECT_EQ(frame->FFrameBrick->FBrickVal, table);

    // The object's zone, under a zoom: still the point under the pointer.
    frame->PreviewView()->setZoomFactor(1.5);
    // Gives the page time to lay itself out at the new zoom; centreOf() would otherwise measure
    // the old positions.
    QTest::qWait(200);
    const QPointF object = centreOf(u"[id=\""_s + id + u"\"] .pobj"_s);
    ASSERT_GE(object.x(), 0);
    opened = nullptr;
    rightClick(object);
    ASSERT_TRUE(waitOpened());
    // Neither the title nor the text lies under the pointer, so this is zone 0, where both edit
    // entries are hidden.
    EXPECT_FALSE(isShown("mnuEditParagTitle"));
    EXPECT_FALSE(isShown("mnuEditParagText"));

    // Full screen: nothing at all.
    frame->ShowSidePanel(false);
    opened = nullptr;
    rightClick(object);
    // There is no signal for a menu that does not open, so the test allows a full second in which
    // a wrong one could still appear.
    QTest::qWait(1000);
    EXPECT_EQ(opened, nullptr);
}

TEST_F(MenusTest, ARightClickOnAnAlbumPictureOpensTheItemMenuButNeverOnACheckoutPage)
{
    open(63);
    TQxTopic *photos = topic(u"photos"_s);
    TXMLTag *first = photos->Item_GetFirstBrickVal(photos->Item_GetAllItems().first());
    // Finds the first element whose id begins with "pict-", the album's first picture; the check
    // of FContextBrick below confirms it.
    const QPointF picture = centreOf(u"[id^=\"pict-\"] img"_s);
    ASSERT_GE(picture.x(), 0);
    opened = nullptr;
    rightClick(picture);
    ASSERT_TRUE(waitOpened());
    EXPECT_EQ(opened, frame->popTopicItems);
    EXPECT_EQ(frame->FContextBrick, first);
    EXPECT_TRUE(isShown("mnuTopicItemsDelete"));
    EXPECT_FALSE(isEnabled("mnuTopicItemsMoveup")); // the album's first picture

    // An element with the id div_co makes this a checkout page. It is added to the page already
    // loaded, so the page has to look for it at each click. Being empty and last in the body, it
    // leaves the picture where the first click hit it.
    run(u"var d=document.createElement('div');d.id='div_co';document.body.appendChild(d);"_s);
    opened = nullptr;
    rightClick(picture);
    QTest::qWait(1000);
    EXPECT_EQ(opened, nullptr);
}

TEST_F(MenusTest, DeleteCurrentObjectClearsTheParagraphsObject)
{
    open(60);
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *table = brick(home, 0, 2);
    ASSERT_TRUE(home->BrickVal_GetFieldUsed(table, u"table"_s, false));
    // The message has to come first: trigger() passes no paragraph, so the entry acts on the one
    // for which the menu was opened.
    ASSERT_EQ(ask(topicMsg(uid(home, table), u"0"_s)), frame->popTopicParag);
    frame->mnuNoParagObj->trigger();
    EXPECT_FALSE(home->BrickVal_GetFieldUsed(table, u"table"_s, false));
}

TEST_F(MenusTest, WidthEntriesSetTheirTwelfthsOfThePage)
{
    open(60);
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *text = brick(home, 0, 0);
    ASSERT_EQ(ask(topicMsg(uid(home, text), u"-2"_s)), frame->popTopicParag);
    // The page is twelve units wide: three quarters are 9, two thirds 8, a half 6, a third 4 and a
    // quarter 3.
    const struct
    {
        QAction *Entry;
        QString Twelfths;
    } widths[] = {
        {frame->mnuTopicParag3QuarterWidth, u"9"_s}, {frame->mnuTopicParag2ThirdWidth, u"8"_s},
        {frame->mnuTopicParagHalfWidth, u"6"_s},     {frame->mnuTopicParagThirdWidth, u"4"_s},
        {frame->mnuTopicParagQuarterWidth, u"3"_s},  {frame->mnuTopicParagFullWidth, u"12"_s}};
    for (const auto &width : widths) {
        SCOPED_TRACE(width.Twelfths.toStdString());
        // One opened menu serves all six entries. Each value differs from the one before it, so an
        // entry that wrote nothing would leave the old width and fail. Full width has to be stored
        // as "12", not by removing the value, as a lacking value reads as an empty string.
        width.Entry->trigger();
        EXPECT_EQ(text->ReadString(u"design.width"_s, QString()), width.Twelfths);
    }
}

} // namespace fqxMainFrameTopicsMenus_test
