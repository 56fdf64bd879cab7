/*
 * Builds small sites from XML strings and checks what a topic reports and stores about its
 * paragraphs: menu entries, panels, picture grids, blog, captcha and object use. The builders nest
 * from the inside out, paragraphs into an item, items into a topic, and open() turns the result
 * into a site that the fixture owns. para() then looks an element up again in the topic with uid
 * "t", so a site with such a topic has to be open first. Opening the next site destroys the
 * previous one, and topic or element pointers taken from it end there.
 */
#include "model/uqxTopic.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

namespace uqxParagraphSettings_test {

namespace {

// The uid doubles as the topic's name, which is why generated menu names below start with "t". The
// inner markup lands beside "general", where topic-wide settings such as the blog switch are read
// from.
QString Topic(const char *uid, const char *type, const QString &items,
              const QString &inner = QString())
{
    // One arg() call with all values substitutes in a single pass, so a percent sign followed by a
    // digit inside the items would stay as it is. Chained calls would replace it.
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general><name>%1</name></general>%3"
                          "<data><items>%4</items></data></topic>")
        .arg(QLatin1String(uid), QLatin1String(type), inner, items);
}

// The inner markup goes ahead of "brickvals", so it sets something on the item itself and not on
// one of its paragraphs. The blog cases use it to close a whole item.
QString Item(const QString &paragraphs, const char *enabled = "yes",
             const QString &inner = QString())
{
    return QStringLiteral("<item enabled=\"%1\">%2<brickvals>%3</brickvals></item>")
        .arg(QLatin1String(enabled), inner, paragraphs);
}

// The inner text is inserted as raw markup. A title that is to contain tags as text must arrive
// escaped, as the "&lt;b&gt;" case does.
QString Para(const char *uid, const QString &inner = QString())
{
    return QStringLiteral("<brickval uid=\"%1\">%2</brickval>").arg(QLatin1String(uid), inner);
}

QString Panel(const char *uid, const QString &inner = QString())
{
    return Para(uid, QStringLiteral("<design><position>panel</position></design>") + inner);
}

QString Title(const QString &title)
{
    return QStringLiteral("<title>%1</title>").arg(title);
}

// A paragraph with a used picture object of that width, with or without a text.
QString Picture(const char *uid, int width, bool text = true)
{
    return Para(uid, QStringLiteral("<picture used=\"yes\"/><design><width>%1</width></design>%2")
                         .arg(QString::number(width),
                              text ? QStringLiteral("<text>Words</text>") : QString()));
}

} // namespace

class ParagraphSettingsTest : public SiteTest
{
protected:
    // The fixed lcid 1033 keeps the language independent of the machine. The body is placed beside
    // "topics", so it can carry site-wide services. The returned topic belongs to the site and
    // lives until the next call.
    TQxTopic *open(const QString &topics, const QString &body = QString())
    {
        site = openSite(QStringLiteral("<general><lcid>1033</lcid></general>") + body +
                        QStringLiteral("<topics>") + topics + QStringLiteral("</topics>"));
        return site->GetTopicFromUID(QStringLiteral("t"));
    }
    // The paragraph of that uid in the topic "t".
    TXMLTag *para(const char *uid) const
    {
        // The search covers disabled items too, so a test can inspect a paragraph that the topic's
        // own menu methods skip. The first match wins, and an unknown uid gives null. Looking up
        // anew on each call avoids holding pointers across open().
        const TQxTopic *topic = site->GetTopicFromUID(QStringLiteral("t"));
        for (const TXMLTag *item : topic->Item_GetAllItems()) {
            for (TXMLTag *brickval : TQxTopic::Item_ReadBrickVals(item)) {
                if (brickval->GetAttr(QStringLiteral("uid")) == QLatin1String(uid))
                    return brickval;
            }
        }
        return nullptr;
    }

    std::unique_ptr<TQxSite> site;
};

// The last argument picks the menu, true for the local one and false for the main one. In the
// setter the new value comes before it, so (false, true) takes the paragraph out of the local
// menu.
TEST_F(ParagraphSettingsTest, MenuFlags_LocalByDefaultMainNot_SettersMarkNothing)
{
    TQxTopic *topic = open(Topic("t", "page", Item(Para("a"))));
    EXPECT_TRUE(topic->BrickVal_IsInMenu(para("a"), true));
    EXPECT_FALSE(topic->BrickVal_IsInMenu(para("a"), false));

    topic->BrickVal_SetInMenu(para("a"), false, true);
    topic->BrickVal_SetInMenu(para("a"), true, false);
    topic->BrickVal_SetMenuName(para("a"), QStringLiteral("Shop"));
    EXPECT_FALSE(topic->BrickVal_IsInMenu(para("a"), true));
    EXPECT_TRUE(topic->BrickVal_IsInMenu(para("a"), false));
    EXPECT_EQ(topic->BrickVal_GetMenuName(para("a")), QStringLiteral("Shop"));
    // The flags and the name have changed by now, yet the site is unmarked: marking it is up to
    // whoever calls these setters.
    EXPECT_FALSE(site->Modified());
}

// The order of sources is a stored name, then the title without tags and outer blanks if it has at
// most 14 characters, then topic name, dot and position number. The limit applies to the stripped
// text: " <b>Opening</b> hours " has 22 characters but counts as 13. The number is no index: an
// ordinary paragraph gives 0, a panel 2. Without a title the name is empty.
TEST_F(ParagraphSettingsTest, MenuName_StoredElsePlainTitleElseTopicNameAndPosition)
{
    struct Case
    {
        QString paragraph;
        QString expected;
    };
    const Case cases[] = {
        {Para("p", QStringLiteral("<sitemenu><name>Stored</name></sitemenu>") +
                       Title(QStringLiteral("Title"))),
         "Stored"},
        {Para("p", Title(QStringLiteral(" &lt;b&gt;Opening&lt;/b&gt; hours "))), "Opening hours"},
        {Para("p", Title(QStringLiteral("Fourteen chars"))), "Fourteen chars"},
        {Para("p", Title(QStringLiteral("Fifteen letters"))), "t.0"},
        {Panel("p", Title(QStringLiteral("A rather long panel title"))), "t.2"},
        {Para("p"), ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paragraph.toStdString());
        // Each case opens its own site, so para("p") has to be called after this line and never
        // carried over from the case before.
        TQxTopic *topic = open(Topic("t", "page", Item(c.paragraph)));
        EXPECT_EQ(topic->BrickVal_GetMenuName(para("p")), c.expected);
    }

    // The name is kept in the open site's languages: without one there is none to read or write.
    TQxTopic *topic = open(Topic("t", "page", Item(Para("p", Title(QStringLiteral("Shop"))))));
    // The pointer is put back before the last check. The checks in between do not leave the
    // function when they fail, so the restore is reached either way.
    TQxSite *current = main.FCurrentSite;
    main.FCurrentSite = nullptr;
    EXPECT_EQ(topic->BrickVal_GetMenuName(para("p")), QString());
    topic->BrickVal_SetMenuName(para("p"), QStringLiteral("Other"));
    main.FCurrentSite = current;
    // The missing element shows that the write was dropped entirely, without even an empty
    // container left behind.
    EXPECT_EQ(para("p")->FindTag(QStringLiteral("sitemenu")), nullptr);
}

// The list has the form uid, "(on)" or "(off)", name, semicolon. Since the semicolon ends an
// entry, one inside a name is listed as a comma: "Q; A" becomes "Q, A".
TEST_F(ParagraphSettingsTest, ParagsInMenu_ListOfEveryParagraphButTheFirst_RoundTrips)
{
    const QString paragraphs =
        Para("head", Title(QStringLiteral("Welcome"))) +
        Para("b", QStringLiteral("<inmainmenu>1</inmainmenu><sitemenu><name>Prices</name>"
                                 "</sitemenu>")) +
        Para("c", Title(QStringLiteral("A title far too long"))) +
        Panel("d", QStringLiteral("<inmainmenu>1</inmainmenu>") + Title(QStringLiteral("Q; A")));
    TQxTopic *topic = open(Topic("t", "page", Item(paragraphs)));
    const QString list = topic->GetParagsInMenu();
    EXPECT_EQ(list, QStringLiteral("b(on)Prices;c(off)t.0;d(on)Q, A;"));
    // The longest of the listed names counts: "Prices" has 6 characters, "t.0" 3 and "Q, A" 4.
    EXPECT_EQ(topic->GetParagsInMenuMaxNameLength(), 6);

    // Cleared first so that a mark left by SetParagsInMenu itself would show.
    site->SetModified(false);
    topic->SetParagsInMenu(list);
    EXPECT_EQ(topic->GetParagsInMenu(), list);
    // The list handed back carried "Q, A", but the name keeps its semicolon. Writing an unchanged
    // list must not replace a name by its listed form.
    EXPECT_EQ(topic->BrickVal_GetMenuName(para("d")), QStringLiteral("Q; A"));
    EXPECT_FALSE(site->Modified());

    // Entries of other paragraphs and unknown uids change nothing.
    topic->SetParagsInMenu(QStringLiteral("zz(on)Lost;c(on)Terms;b(off);"));
    // The entry "b(off)" has an empty name, which switches the flag and keeps "Prices". Paragraph
    // d is not mentioned and stays as it was, and the result follows the order of the paragraphs,
    // not of the input.
    EXPECT_EQ(topic->GetParagsInMenu(), QStringLiteral("b(off)Prices;c(on)Terms;d(on)Q, A;"));
    topic->SetParagsInMenu(QStringLiteral("b(on)Fees;"));
    EXPECT_EQ(topic->GetParagsInMenu(), QStringLiteral("b(on)Fees;c(on)Terms;d(on)Q, A;"));

    // Every flag off, "(on)" in a name included, gives no list; so does a single paragraph.
    topic->ResetParagsInMenu(false);
    topic->BrickVal_SetMenuName(para("c"), QStringLiteral("Sale (on)"));
    EXPECT_EQ(topic->GetParagsInMenu(), QString());
    // The reset reaches the first paragraph as well, although the list leaves it out.
    EXPECT_FALSE(topic->BrickVal_IsInMenu(para("head"), false));
    topic->ResetParagsInMenu(true);
    EXPECT_TRUE(topic->BrickVal_IsInMenu(para("head"), false));
    EXPECT_FALSE(site->Modified());
    topic = open(Topic("t", "page", Item(Para("a", QStringLiteral("<inmainmenu>1</inmainmenu>")))));
    EXPECT_EQ(topic->GetParagsInMenu(), QString());
    EXPECT_EQ(topic->GetParagsInMenuMaxNameLength(), 0);
}

// Menu entries come from one item, the first enabled one. The disabled item ahead of it is
// skipped, and the item after it is ignored although its paragraph d has the flag set.
TEST_F(ParagraphSettingsTest, ParagsInMenu_FirstEnabledItemOnly)
{
    const QString two = Para("a") + Para("b", QStringLiteral("<inmainmenu>1</inmainmenu>"));
    TQxTopic *topic = open(Topic("t", "album",
                                 Item(Para("x") + Para("y"), "no") + Item(two) +
                                     Item(Para("c") + Para("d", QStringLiteral("<inmainmenu>1"
                                                                               "</inmainmenu>")))));
    // Paragraph b has neither a stored name nor a title, so nothing stands between the flag and
    // the semicolon.
    EXPECT_EQ(topic->GetParagsInMenu(), QStringLiteral("b(on);"));
    topic = open(Topic("t", "album", Item(two, "no")));
    EXPECT_EQ(topic->GetParagsInMenu(), QString());
    // With no enabled item there is nothing to write to either: b keeps its flag although the list
    // says off.
    topic->SetParagsInMenu(QStringLiteral("b(off)Name;"));
    EXPECT_TRUE(topic->BrickVal_IsInMenu(para("b"), false));
}

TEST_F(ParagraphSettingsTest, PositionAndStyle_PanelReadsItsOwnStyleClass)
{
    TQxTopic *topic = open(Topic("t", "page", Item(Para("a") + Panel("b"))));
    // No style is stored here. The class follows from the panel position, and it disappears below
    // as soon as the position is reset.
    EXPECT_EQ(topic->BrickVal_GetCSSParaStyle(para("b")), QStringLiteral("qxps-panel"));
    EXPECT_EQ(topic->BrickVal_GetCSSParaStyle(para("a")), QString());
    EXPECT_EQ(topic->BrickVal_GetCssBkgName(para("b")), QStringLiteral("qx-bkgimg-b"));

    topic->BrickVal_SetPos(para("b"), 0);
    // Position 0 is stored as the absence of the element, so a paragraph moved back looks like one
    // that was never placed.
    EXPECT_EQ(para("b")->FindTag(QStringLiteral("design.position")), nullptr);
    EXPECT_EQ(topic->BrickVal_GetCSSParaStyle(para("b")), QString());
    topic->BrickVal_SetCSSParaStyle(para("b"), QStringLiteral("alert"));
    topic->BrickVal_SetPos(para("b"), 2);
    // A style that was set explicitly survives the change of position and takes precedence over
    // the panel's default class.
    EXPECT_EQ(topic->BrickVal_GetCSSParaStyle(para("b")), QStringLiteral("alert"));
    EXPECT_TRUE(site->Modified());

    site->SetModified(false);
    // A null paragraph is accepted and must not mark the site, since nothing was changed.
    topic->BrickVal_SetPos(nullptr, 2);
    EXPECT_FALSE(site->Modified());
}

// The index is the number of panels up to and including the paragraph, minus one, counted across
// items. So a gives 0 - 1 = -1, p1 gives 0, b after it still 0, and p2 in the second item 1. Null
// gives -1 too.
TEST_F(ParagraphSettingsTest, Panels_CountedAndRankedOverEveryItem)
{
    TQxTopic *topic = open(Topic(
        "t", "album", Item(Para("a") + Panel("p1") + Para("b")) + Item(Panel("p2") + Para("c"))));
    EXPECT_EQ(topic->GetPanelCount(), 2);
    EXPECT_EQ(topic->GetPanelIndex(para("a")), -1);
    EXPECT_EQ(topic->GetPanelIndex(para("p1")), 0);
    EXPECT_EQ(topic->GetPanelIndex(para("b")), 0);
    EXPECT_EQ(topic->GetPanelIndex(para("p2")), 1);
    EXPECT_EQ(topic->GetPanelIndex(nullptr), -1);
}

// A page counts as a portfolio when its pictures share a grid width and make up enough of the
// item. The cases put the border at one third: 2 of 6 paragraphs pass, 2 of 7 do not. The span is
// reported even where the answer is no.
TEST_F(ParagraphSettingsTest, PortfolioStyle_PictureGridsOfFourOrSixColumns)
{
    struct Case
    {
        const char *name;
        QString paragraphs;
        // The uid of the paragraph to judge from, or null to judge from the end of the item. With
        // "a" the grid is found although the item ends with plain paragraphs.
        const char *addAfter;
        bool portfolio;
        int span;
        bool useText;
    };
    const Case cases[] = {
        {"grid of three", Picture("a", 4) + Picture("b", 4) + Picture("c", 4), nullptr, true, 4,
         true},
        {"one without text", Picture("a", 6) + Picture("b", 6, false), nullptr, true, 6, false},
        {"after the first", Picture("a", 4) + Para("x") + Para("y"), "a", true, 4, true},
        {"no grid width", Picture("a", 12) + Picture("b", 3), nullptr, false, 0, true},
        // Most paragraphs of the item must belong to the grid.
        {"two of six",
         Picture("a", 6) + Para("w") + Para("x") + Para("y") + Para("z") + Picture("b", 6), nullptr,
         true, 6, true},
        {"two of seven",
         Picture("a", 6) + Para("v") + Para("w") + Para("x") + Para("y") + Para("z") +
             Picture("b", 6),
         nullptr, false, 6, true},
        {"last is no picture", Picture("a", 4) + Picture("b", 4) + Para("x"), nullptr, false, 4,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQxTopic *topic = open(Topic("t", "page", Item(c.paragraphs)));
        // No case expects -1, so a call that left the span alone would be noticed.
        int span = -1;
        bool useText = false;
        EXPECT_EQ(topic->IsPortfolioStyle(span, useText, c.addAfter ? para(c.addAfter) : nullptr),
                  c.portfolio);
        EXPECT_EQ(span, c.span);
        EXPECT_EQ(useText, c.useText);
    }

    // For an album the method returns before touching its outputs, while a page without a grid
    // gets 0 written. A caller has to initialise both variables.
    TQxTopic *album = open(Topic("t", "album", Item(Picture("a", 4) + Picture("b", 4))));
    int span = 99;
    bool useText = true;
    EXPECT_FALSE(album->IsPortfolioStyle(span, useText, nullptr));
    EXPECT_EQ(span, 99);
    EXPECT_TRUE(useText);
}

// The blog needs the topic's own switch, a site service that is not turned off, and something left
// open to comment on. By default that is an item; in the "allparas" mode it is a paragraph, and
// panels do not count as one.
TEST_F(ParagraphSettingsTest, Blog_PerItemOrPerParagraphAndOnlyWhereTheServiceIsOn)
{
    const QString on = QStringLiteral("<iserv><blog><enabled>1</enabled></blog></iserv>");
    const QString perParagraph =
        QStringLiteral("<iserv><blog><enabled>1</enabled><mode>allparas</mode></blog></iserv>");
    const QString disabled = QStringLiteral("<iserv><blog><disabled>1</disabled></blog></iserv>");
    struct Case
    {
        const char *name;
        QString topic;
        QString site;
        bool used;
    };
    const Case cases[] = {
        {"an item open",
         Topic("t", "album", Item(Para("a"), "yes", disabled) + Item(Para("b")), on), "", true},
        {"every item closed",
         Topic("t", "album", Item(Para("a"), "yes", disabled) + Item(Para("b"), "no", disabled),
               on),
         "", false},
        {"topic off", Topic("t", "album", Item(Para("a"))), "", false},
        {"service off", Topic("t", "album", Item(Para("a")), on),
         "<iserv><blog><enabled>0</enabled></blog></iserv>", false},
        {"group", Topic("t", "group", Item(Para("a")), on), "", false},
        {"a paragraph open",
         Topic("t", "page", Item(Para("a", disabled) + Para("b")), perParagraph), "", true},
        {"only panels open",
         Topic("t", "page", Item(Para("a", disabled) + Panel("p")), perParagraph), "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TQxTopic *topic = open(c.topic, c.site);
        EXPECT_EQ(topic->UseISBlog(), c.used);
        // The site holds a single topic, so its answer has to agree with the topic's.
        EXPECT_EQ(site->IsISBlogUsed(), c.used);
    }
}

// The general captcha switch is required in every case that gives true. Beyond it, a page needs a
// used form that does not decline the captcha, and an album needs its blog, unless the blog's
// site-wide configuration declines it. A form in an album does not count.
TEST_F(ParagraphSettingsTest, Captcha_ForBlogsAndFormsThatAskForIt)
{
    const QString captcha = QStringLiteral("<general><enablecaptcha>1</enablecaptcha></general>");
    const QString blog = QStringLiteral("<iserv><blog><enabled>1</enabled></blog></iserv>");
    const QString form = QStringLiteral("<form used=\"yes\"><submit><nocaptcha>0</nocaptcha>"
                                        "</submit></form>");
    const QString formNoCaptcha = QStringLiteral("<form used=\"yes\"><submit><nocaptcha>1"
                                                 "</nocaptcha></submit></form>");
    struct Case
    {
        const char *name;
        QString topic;
        QString site;
        bool used;
    };
    const Case cases[] = {
        {"form", Topic("t", "page", Item(Para("a", form))), captcha, true},
        {"form without captcha", Topic("t", "page", Item(Para("a", formNoCaptcha))), captcha,
         false},
        {"captcha off", Topic("t", "page", Item(Para("a", form))), "", false},
        {"album form", Topic("t", "album", Item(Para("a", form))), captcha, false},
        {"album blog", Topic("t", "album", Item(Para("a")), blog), captcha, true},
        {"album blog without captcha", Topic("t", "album", Item(Para("a")), blog),
         captcha + "<iserv><blog><config><nocaptcha>1</nocaptcha></config></blog></iserv>", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The site's own "general" replaces the fixture's.
        site =
            openSite(c.site + QStringLiteral("<topics>") + c.topic + QStringLiteral("</topics>"));
        EXPECT_EQ(site->GetTopicFromUID(QStringLiteral("t"))->UseCaptcha(), c.used);
        // The site asks its topics the same.
        EXPECT_EQ(site->IsCaptchaUsed(), c.used);
    }
}

TEST_F(ParagraphSettingsTest, ObjectTests_PollTableAndCustomFormScripts)
{
    const QString poll = QStringLiteral("<poll used=\"yes\"/>");
    const QString table = QStringLiteral("<table used=\"yes\"><responsive>1</responsive></table>");
    const QString customForm = QStringLiteral("<form used=\"yes\"><submit><action>custom</action>"
                                              "</submit></form>");
    // The poll and table sit in the second item, so looking at the first alone would miss them.
    // The custom form sits in a disabled item of another topic and still makes the site need the
    // script.
    TQxTopic *topic = open(Topic("t", "album", Item(Para("a")) + Item(Para("b", poll + table))) +
                           Topic("u", "page", Item(Para("c", customForm), "no")));
    EXPECT_TRUE(topic->UseISPoll());
    EXPECT_TRUE(topic->UseResponsiveTable());
    EXPECT_TRUE(site->IsCustomForm2mailScriptUsed());

    // An object marked as not used is ignored even when its settings are filled in, and a used
    // table without the responsive setting does not count either.
    topic = open(Topic("t", "page",
                       Item(Para("a", QStringLiteral("<poll used=\"no\"/><table used=\"no\">"
                                                     "<responsive>1</responsive></table>")) +
                            Para("b", QStringLiteral("<table used=\"yes\"/><form used=\"no\">"
                                                     "<submit><action>custom</action></submit>"
                                                     "</form>")))));
    EXPECT_FALSE(topic->UseISPoll());
    EXPECT_FALSE(topic->UseResponsiveTable());
    EXPECT_FALSE(site->IsCustomForm2mailScriptUsed());

    // The site's poll service decides first.
    topic = open(Topic("t", "page", Item(Para("a", poll))),
                 QStringLiteral("<iserv><poll><enabled>0</enabled></poll></iserv>"));
    EXPECT_FALSE(topic->UseISPoll());
}

// Despite its name the method returns the item element, not a number. It matches the uid against
// the first paragraph of enabled items: x opens a disabled item, d comes second in its item, and
// an empty uid matches nothing.
TEST_F(ParagraphSettingsTest, PageIndexFromBrickId_TheEnabledItemItOpens)
{
    TQxTopic *topic = open(
        Topic("t", "album",
              Item(Para("x") + Para("y"), "no") + Item(Para("c") + Para("d")) + Item(Para("e"))));
    // This list includes the disabled item at position 0, so the item with c is at 1 and the one
    // with e at 2.
    const TXMLTags items = topic->Item_GetAllItems();
    EXPECT_EQ(topic->GetPageIndexFromBrickId(QStringLiteral("c")), items.at(1));
    EXPECT_EQ(topic->GetPageIndexFromBrickId(QStringLiteral("e")), items.at(2));
    for (const char *uid : {"x", "d", ""})
        EXPECT_EQ(topic->GetPageIndexFromBrickId(QLatin1String(uid)), nullptr) << uid;
}

} // namespace uqxParagraphSettings_test
