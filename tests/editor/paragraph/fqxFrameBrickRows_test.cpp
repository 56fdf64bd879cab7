/*
 * Drives the paragraph editor's width and offset bars and the layout script they lead to, at two
 * levels. The first fixture maps a paragraph to the frame and puts a recording view where the page
 * would be, so a test can compare the bars, the stored settings, the site's modified flag and the
 * scripts sent. One of its tests runs the layout script in node against a stub document. The
 * second fixture uses a real design page: settings are written, UpdateParaLayout rearranges the
 * rows in place, and the result is compared with the same page after a reload. Modified flags,
 * recorded scripts and load counters need resetting after the set-up and before the step under
 * test, or the set-up's own effects are counted.
 */
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxParaLayoutScript.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"
#include "support/NodeScript.h"
#include "support/TopicsStepFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QWebEnginePage>

#include <optional>

using namespace Qt::StringLiterals;

namespace fqxFrameBrickRows_test {

// The view the editor sends its scripts to, recorded instead of run.
class RecordingView : public TQxChromiumView
{
public:
    RecordingView()
        : TQxChromiumView(nullptr)
    {}
    // Keeps the scripts in sending order, so last() is the newest one and size() tells how many
    // times the editor wrote to the page.
    void RunJS(const QString &script) override { scripts << script; }
    void Reload() override { ++reloads; }
    QStringList scripts;
    int reloads = 0;
};

class FrameBrickBarsTest : public FrameBrickFixture<>
{
protected:
    // Reads the list from the item at each call, so the pointer follows the document as it stands.
    // An index past the end gives null instead of a failure.
    TXMLTag *paragraph(int index) { return TQxTopic::Item_ReadBrickVals(item).value(index); }
    // Brings a paragraph into the frame and then wipes the traces of doing so. The view has to be
    // set before the mapping, and the flag and the scripts cleared after it, so that what a test
    // finds later comes from its own steps.
    void bind(TQxTopic *topic, TXMLTag *onItem, TXMLTag *brick)
    {
        frame->SetView(&view);
        frame->MapToBrickVal(topic, onItem, brick, ownSite->ElementHandle(brick));
        ownSite->SetModified(false);
        view.scripts.clear();
    }
    // Moves the slider as its keys do, one step a press.
    static void press(QSlider *slider, Qt::Key key, int times)
    {
        // Real key events go through the slider's own range check and its signals, as a user's
        // would. Four presses of Right from 0 end at 4 and pass through 1, 2 and 3, so the
        // handlers run for the steps between too.
        for (int i = 0; i < times; ++i)
            QTest::keyClick(slider, key);
    }

    RecordingView view;
};

// Offset and width share a row of 12 columns. With offset 4 the width bar's maximum becomes 12 - 4
// = 8, and the width of 12 has to come down with it, in the bar and in the stored settings alike.
TEST_F(FrameBrickBarsTest, TheOffsetBarLimitsTheWidthBarToTheRestOfTheRow)
{
    TXMLTag *text = paragraph(0);
    bind(home, item, text);
    // The later numbers depend on starting from a full row: from a narrower width the lowered
    // maximum need not move the bar, and no new width would be stored.
    ASSERT_EQ(frame->tbWidth->value(), 12);
    press(frame->tbOffset, Qt::Key_Right, 4);
    EXPECT_EQ(frame->tbOffset->value(), 4);
    EXPECT_EQ(frame->tbWidth->maximum(), 8);
    EXPECT_EQ(frame->tbWidth->value(), 8);
    EXPECT_EQ(text->ReadString(u"design.offset"_s), u"4"_s);
    // The width was never touched by hand. It is stored because lowering the maximum forced the
    // bar from 12 to 8, so the settings agree with what the bar shows.
    EXPECT_EQ(text->ReadString(u"design.width"_s), u"8"_s);
    EXPECT_TRUE(ownSite->Modified());
    ASSERT_FALSE(view.scripts.isEmpty());
    EXPECT_TRUE(view.scripts.last().contains(u"\"o\":4"_s)) << view.scripts.last().toStdString();

    // Back to no offset: the whole row is open again, the width stays until it is moved.
    press(frame->tbOffset, Qt::Key_Home, 1);
    EXPECT_EQ(frame->tbWidth->maximum(), 12);
    // End goes to the bar's maximum, so storing 12 here also proves that the limit of 8 was lifted
    // for the user and not just in the number read above.
    press(frame->tbWidth, Qt::Key_End, 1);
    EXPECT_EQ(text->ReadString(u"design.width"_s), u"12"_s);
    // Going back to no offset is stored as an explicit 0.
    EXPECT_EQ(text->ReadString(u"design.offset"_s), u"0"_s);
}

// Showing a paragraph must not change it. Offset 4 and width 12 add up to 16 columns, so the width
// bar shows 8, but the stored 12 has to survive until the user moves something.
TEST_F(FrameBrickBarsTest, FillingTheBarsLimitsTheWidthButWritesNothing)
{
    // A stored width wider than the rest of the row, as an older site may hold.
    TXMLTag *pic = paragraph(1);
    // Written straight into the tag and not through the bars, since the bars would not let this
    // pair of values arise.
    pic->WriteString(u"design.width"_s, u"12"_s);
    pic->WriteString(u"design.offset"_s, u"4"_s);
    // The first paragraph is bound beforehand to set the view and clear the flag and the scripts.
    // The second one is then mapped directly, because bind() would wipe the very effects that the
    // checks below look for.
    bind(home, item, paragraph(0));
    frame->MapToBrickVal(home, item, pic, ownSite->ElementHandle(pic));
    EXPECT_EQ(frame->tbWidth->maximum(), 8);
    EXPECT_EQ(frame->tbWidth->value(), 8);
    EXPECT_EQ(pic->ReadString(u"design.width"_s), u"12"_s);
    EXPECT_FALSE(ownSite->Modified());
    EXPECT_TRUE(view.scripts.isEmpty());

    // The offset bar moved while the editor fills its controls still narrows the width bar.
    frame->FUpdating = true;
    press(frame->tbOffset, Qt::Key_Right, 2);
    frame->FUpdating = false;
    // Two steps on from the mapped offset of 4 make 6, which leaves 12 - 6 = 6 columns. The stored
    // offset stays at 4, as the next check shows.
    EXPECT_EQ(frame->tbWidth->maximum(), 6);
    EXPECT_EQ(pic->ReadString(u"design.offset"_s), u"4"_s);
    EXPECT_EQ(pic->ReadString(u"design.width"_s), u"12"_s);
    EXPECT_FALSE(ownSite->Modified());
    EXPECT_TRUE(view.scripts.isEmpty());
}

// SetParagWidth takes a width from outside the bar, so it has to cope with values that the bar
// itself could never give.
TEST_F(FrameBrickBarsTest, SetParagWidthWritesOnlyAWidthThatChanges)
{
    TXMLTag *text = paragraph(0);
    bind(home, item, text);
    // 0 and -1 lie below the range, 13 lies above it, and 12 is the width already in force. All
    // four must leave the bar, the settings, the flag and the page as they were.
    for (int width : {0, 13, -1, 12}) {
        frame->SetParagWidth(width);
        // The default of 12 is given because a paragraph at full width may have no stored width at
        // all. Both states count as unchanged here.
        EXPECT_EQ(text->ReadString(u"design.width"_s, u"12"_s), u"12"_s) << width;
        EXPECT_EQ(frame->tbWidth->value(), 12) << width;
        EXPECT_FALSE(ownSite->Modified()) << width;
        EXPECT_TRUE(view.scripts.isEmpty()) << width;
    }
    frame->SetParagWidth(6);
    EXPECT_EQ(frame->tbWidth->value(), 6);
    EXPECT_EQ(text->ReadString(u"design.width"_s), u"6"_s);
    EXPECT_TRUE(ownSite->Modified());
    // One change of width makes one script, even though the bar moves along with it; a second one
    // would mean the bar's own handler had sent the layout again.
    EXPECT_EQ(view.scripts.size(), 1);

    // The page's own width command stores a width behind the bar's back: the menu's width is
    // still written when the bar already shows it.
    text->WriteString(u"design.width"_s, u"4"_s);
    ownSite->SetModified(false);
    // The bar still shows 6 from the call before, while the settings now hold 4. Comparing the new
    // width with the bar would find no change and lose the choice, so the stored value has to
    // decide.
    frame->SetParagWidth(6);
    EXPECT_EQ(text->ReadString(u"design.width"_s), u"6"_s);
    EXPECT_TRUE(ownSite->Modified());
}

// UpdateParaLayout sends a script for a page, with or without a current paragraph, and for a
// catalogue item. A catalogue with no item chosen, an album and a calendar get none.
TEST_F(FrameBrickBarsTest, OnlyPagesAndACatalogueItemHaveRowsToLayOut)
{
    TQxTopic *photos = ownSite->GetTopicFromUID(u"photos"_s);
    TQxTopic *events = ownSite->GetTopicFromUID(u"events"_s);
    TQxTopic *shop = ownSite->GetTopicFromUID(u"shop"_s);
    // The cases below use these topics without further checks, so a site that lacks one has to
    // stop the test here.
    ASSERT_TRUE(photos && events && shop);
    TXMLTag *product = shop->Item_GetAllItems().value(0);
    TXMLTag *photo = photos->Item_GetAllItems().value(0);
    ASSERT_TRUE(product && photo);
    const struct
    {
        const char *name;
        TQxTopic *topic;
        TXMLTag *item;
        bool sends;
    } cases[] = {
        {"page", home, item, true},
        {"page without a current paragraph", home, nullptr, true},
        {"catalogue item", shop, product, true},
        {"catalogue without an item", shop, nullptr, false},
        {"album", photos, photo, false},
        {"calendar", events, events->Item_GetAllItems().value(0), false},
    };
    frame->SetView(&view);
    for (const auto &c : cases) {
        // A case without an item has no paragraph either, and the handle passed on is then an
        // empty string.
        TXMLTag *brick = c.item ? TQxTopic::Item_ReadBrickVals(c.item).value(0) : nullptr;
        frame->MapToBrickVal(c.topic, c.item, brick,
                             brick ? ownSite->ElementHandle(brick) : QString());
        // Cleared after the mapping, so that the count belongs to UpdateParaLayout alone.
        view.scripts.clear();
        frame->UpdateParaLayout();
        EXPECT_EQ(view.scripts.size(), c.sends ? 1 : 0) << c.name;
    }

    // A page that lost its item gets it back, and its (empty) rows are still laid out.
    home->FXMLData->DeleteTag(u"data.items"_s);
    ASSERT_TRUE(home->Item_GetAllItems().isEmpty());
    frame->MapToBrickVal(home, nullptr, nullptr, QString());
    view.scripts.clear();
    frame->UpdateParaLayout();
    EXPECT_EQ(view.scripts.size(), 1);
    // Laying out put exactly one item back, so the page topic has somewhere to hold paragraphs
    // again.
    EXPECT_EQ(home->Item_GetAllItems().size(), 1);
}

// Paragraph uids end up inside a script, so LayoutScript has to encode them as string data. The
// script is run in node against a stub page, which shows both the ids it asks for and any code it
// happens to run.
TEST_F(FrameBrickBarsTest, TheLayoutScriptTakesAHostileUidAsDataOnly)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is missing";
    // The uid mixes what could end a string early: a double quote, a single quote, brackets and a
    // closing script tag. It ends with the six characters of a written-out escape followed by the
    // real line separator U+2028, so the two must come out as different text.
    const QString hostile = u"x\"]'),alert(1);</script><b id='y'>\\u2028\u2028"_s;
    TXMLTag *text = paragraph(0);
    TXMLTag *pic = paragraph(1);
    text->SetAttr(u"uid"_s, hostile);
    // This uid reads as a selector list. Looked up by id it finds nothing, whereas a selector
    // query would match other paragraphs.
    pic->SetAttr(u"uid"_s, u"#p-pic, .qx-para"_s);
    // An aside position is set so that the script also has to deal with this paragraph's
    // background settings, with the odd uid in place.
    pic->WriteString(u"design.bkg.aside.position"_s, u"left"_s);
    // A page of no elements that records what the script looks for and what it runs.
    const QString page = uR"JS(
var asked = [];
var ran = [];
window.alert = function(x) { ran.push(x); };
var top = { children: [], insertBefore: function() {}, removeChild: function() {} };
document.createComment = function() { return {}; };
document.getElementById = function(id) {
  asked.push(id);
  return id === "top-content" ? top : null;
};
document.querySelectorAll = function(s) { asked.push("all:" + s); return []; };
location.reload = function() { ran.push("reload"); };
)JS"_s;
    QString error;
    // LayoutScript yields an expression, so its value can be caught in a variable. The stub's two
    // arrays come back as JSON text, followed by the script's own result.
    const QJsonArray values =
        NodeValues(page + u"var result = "_s + LayoutScript(*home, item, true),
                   {u"JSON.stringify(asked)"_s, u"JSON.stringify(ran)"_s, u"result"_s}, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    ASSERT_EQ(values.size(), 3);
    // Decoded before comparing, so the check is on the uid the script really used and not on one
    // way of escaping it.
    const QJsonArray asked = QJsonDocument::fromJson(values.at(0).toString().toUtf8()).array();
    EXPECT_TRUE(asked.contains(QJsonValue(hostile))) << values.at(0).toString().toStdString();
    EXPECT_TRUE(asked.contains(QJsonValue(u"#p-pic, .qx-para"_s)));
    // Paragraphs the page lacks ask for a reload; nothing else runs.
    EXPECT_EQ(values.at(1).toString(), u"[\"reload\"]"_s);
    // The script answers false when it could not lay the rows out in place and asked for a reload.
    EXPECT_FALSE(values.at(2).toBool());
}

using namespace QxElementRows;

// The grid settings of one paragraph in units of a 12-column row. The defaults are a full row, and
// {4, 2} means 4 columns wide after a gap of 2.
struct Grid
{
    int width = 12;
    int offset = 0;
    bool noMargin = false;
};

// The topics step over the build site's home page in the design view, its rows laid out again
// by the editor and compared with the page made anew.
class FrameBrickRowsPageTest : public TopicsStepTest
{
protected:
    // The spy has to exist before go(0) starts the page, or a completion that comes early would be
    // missed and the wait would run out.
    void open()
    {
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
    }
    void reload()
    {
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        frame->sbtReloadClick();
        ASSERT_TRUE(completed(done));
    }
    // The rows of the page's content (empty rows left out), each block with its grid classes
    // and, for a container, its paragraph's; then the sidebar's blocks.
    QString rows()
    {
        // Turns the live page into one line that can be compared. Rows are parted by a bar and the
        // sidebar follows a double bar, as in "p-text[offset4 span8] | p-pic[span12] || p-panel".
        // Class names are sorted so their order in the element does not matter, and classes
        // outside the grid are left out because they say nothing about the layout.
        return run(uR"JS((function(){
  var top = document.getElementById("top-content");
  if (!top) return "no content";
  var grid = /^(spanx?\d+|offset\d+)$/;
  var cls = function(e) {
    return Array.prototype.filter.call(e.classList, function(c) { return grid.test(c); })
      .sort().join(" ");
  };
  var out = Array.prototype.filter.call(top.children, function(r) {
    return r.classList.contains("qxpara-row") && r.children.length;
  }).map(function(r) {
    return Array.prototype.map.call(r.children, function(b) {
      var p = b.matches(".qx-para") ? b : b.querySelector(".qx-para");
      return b.id + "[" + cls(b) + "]" + (p && p !== b ? "/" + p.id + "[" + cls(p) + "]" : "");
    }).join(" ");
  }).join(" | ");
  var sb = document.getElementById("top-sb");
  return "[" + cls(top) + "] " + out + " || " +
    (sb ? Array.prototype.map.call(sb.children, function(e) { return e.id; }).join(" ") : "");
})())JS"_s)
            .toString();
    }
};

// Each case brings the page to a starting state, changes the settings, lets the editor rearrange
// the live rows, and then reloads. The text of the rows before and after the reload has to agree
// unless the case names its own live result.
TEST_F(FrameBrickRowsPageTest, TheLiveRowsMatchThePageMadeAnew)
{
    open();
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *item = home->Item_GetAllItems().value(0);
    const TXMLTags paragraphs = TQxTopic::Item_ReadBrickVals(item);
    // The cases carry three grids and are applied by index, so the page must have exactly three
    // paragraphs to begin with.
    ASSERT_EQ(paragraphs.size(), 3);
    TQxFrameBrick *editor = frame->FFrameBrick;
    ASSERT_TRUE(editor);

    // Writes all three settings even where they equal the default, so nothing from an earlier case
    // stays behind.
    const auto setGrid = [](TXMLTag *brick, const Grid &grid) {
        QxSettings::Write(brick, kRowFrame_Width, grid.width);
        QxSettings::Write(brick, kRowFrame_Offset, grid.offset);
        QxSettings::Write(brick, kRowFrame_NoMargin, grid.noMargin);
    };
    const struct
    {
        const char *name;
        // The page before: the second paragraph with an aside background, a panel after the
        // first paragraph, the first without margin.
        bool aside = false;
        bool panel = false;
        bool noMargin = false;
        // One grid for each paragraph, in page order, written after the starting page has loaded.
        Grid after[3];
        // The live rows where they differ from the page made anew.
        std::optional<QString> live;
    } cases[] = {
        {"6+6+12", false, false, false, {{6}, {6}, {12}}, {}},
        {"8, then 4 after 2", false, false, false, {{8}, {4, 2}, {12}}, {}},
        // The page generator keeps the stored width; the live page keeps to the row.
        {"12 after 4",
         false,
         false,
         false,
         {{12, 4}, {12}, {12}},
         u"[span12] p-text[offset4 span8] | p-pic[span12] | p-table[span12] || "_s},
        {"no margin", false, false, true, {{6, 0, true}, {6}, {12}}, {}},
        {"aside container", true, false, false, {{6}, {6}, {12}}, {}},
        {"panel", false, true, false, {{6}, {6}, {12}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TXMLTag *panel = nullptr;
        // The same site serves all cases, so each one starts by taking every paragraph back to a
        // full row with no aside background.
        for (TXMLTag *brick : paragraphs) {
            setGrid(brick, {});
            QxSettings::Write(brick, kRowFrame_AsidePosition, u"no"_s);
        }
        if (c.noMargin)
            setGrid(paragraphs.at(0), {12, 0, true});
        if (c.aside)
            QxSettings::Write(paragraphs.at(1), kRowFrame_AsidePosition, u"left"_s);
        if (c.panel) {
            panel = home->BrickVal_Add(item, 2);
            ASSERT_TRUE(panel);
            panel->SetAttr(u"uid"_s, u"p-panel"_s);
            TXMLTag *list = panel->Parent();
            // The new panel is moved to index 1, between the first and the second paragraph, so
            // that the rows have to close up around an element that is shown in the sidebar.
            list->Children.move(list->Children.indexOf(panel), 1);
        }
        reload();
        const QString before = rows();
        if (c.aside) {
            // A full-width aside paragraph sits in a container of its own, and the container
            // carries the grid class. The script therefore has to move and resize the container
            // and not the paragraph inside it.
            EXPECT_TRUE(before.contains(u"p-pic_container[span12]/p-pic"_s))
                << before.toStdString();
        }
        if (c.panel) {
            EXPECT_TRUE(before.endsWith(u"|| p-panel"_s)) << before.toStdString();
        }

        // Made after the reload above, whose own load would otherwise be counted.
        QSignalSpy loads(frame->PreviewPage(), &QWebEnginePage::loadStarted);
        for (int i = 0; i < 3; ++i)
            setGrid(paragraphs.at(i), c.after[i]);
        editor->UpdateParaLayout();
        // Scripts run in the page's own process, so the rows are polled until they differ. This
        // works because each case ends in a layout other than the one it starts with.
        EXPECT_TRUE(QTest::qWaitFor([&] { return rows() != before; }, 5000))
            << before.toStdString();
        const QString live = rows();
        EXPECT_EQ(loads.count(), 0);

        reload();
        const QString fresh = rows();
        // For "12 after 4" the live row shows span8, which is 12 - 4, so the case states that text
        // itself. The other cases leave it empty and are held to the freshly made page.
        EXPECT_EQ(live, c.live.value_or(fresh)) << "made anew: " << fresh.toStdString();
        // Taken out of the document again, since the next case counts on the three paragraphs
        // alone.
        if (panel)
            TXMLTag::Remove(panel);
    }
}

// The layout script has to recognise which rows are its own. Two foreign rows with the same class
// are planted, one after the paragraphs and one within a paragraph, and both must come through
// untouched.
TEST_F(FrameBrickRowsPageTest, RowsOfOtherContentAndInsideParagraphsStayRows)
{
    open();
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *item = home->Item_GetAllItems().value(0);
    const TXMLTags paragraphs = TQxTopic::Item_ReadBrickVals(item);
    ASSERT_EQ(paragraphs.size(), 3);
    // A row of other content after the paragraphs (as a catalogue item's related products) and
    // a row inside a paragraph (as a form's fields).
    run(uR"JS((function(){
  var top = document.getElementById("top-content");
  var other = document.createElement("div");
  other.className = "qxpara-row row-fluid";
  other.id = "other-row";
  other.innerHTML = "<div class='span12'>x</div>";
  top.appendChild(other);
  var inner = document.createElement("div");
  inner.className = "qxpara-row row-fluid";
  inner.id = "inner-row";
  inner.innerHTML = "<div class='span6'>y</div>";
  document.getElementById("p-pic").appendChild(inner);
})())JS"_s);
    // Widths of 6 and 6 fill one row of 12, so the first two paragraphs have to move together
    // while the foreign rows stay where they are.
    QxSettings::Write(paragraphs.at(0), kRowFrame_Width, 6);
    QxSettings::Write(paragraphs.at(1), kRowFrame_Width, 6);
    frame->FFrameBrick->UpdateParaLayout();
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // Compared by its beginning only, because rows() goes on to list the planted row,
            // which has the same class and a child.
            return rows().startsWith(u"[span12] p-text[span6] p-pic[span6] | p-table[span12]"_s);
        },
        5000))
        << rows().toStdString();
    // Reads both rows back by id: the parents, the classes and the number of children must be as
    // they were planted.
    EXPECT_EQ(run(u"(function(){var o=document.getElementById('other-row'),"
                  u"i=document.getElementById('inner-row');return [o.parentNode.id,"
                  u"o.className,o.children.length,i.parentNode.id,i.className].join(',');})()"_s)
                  .toString(),
              u"top-content,qxpara-row row-fluid,1,p-pic,qxpara-row row-fluid"_s);
}

} // namespace fqxFrameBrickRows_test
