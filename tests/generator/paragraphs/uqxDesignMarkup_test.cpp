/*
 * Checks the markup the generator adds for editing a page in design mode, and the encoding of file
 * paths for URLs. The fixture opens a one-topic site with two paragraphs in design mode; the tests
 * then ask for editing attributes or a toolbar and compare the text literally or hand it to
 * CheckMarkup. Toolbar handlers arrive marked with the page's key, so tests that expect a plain
 * onclick pass the markup through Unkeyed first. Switches, modes and settings changed on the way
 * decide whether the extra markup appears and where it is placed.
 */
#include "generator/paragraphs/uqxDesignMarkup.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "generator/uqxDesignKey.h"
#include "model/uqxIcons.h"

#include "support/DesignKeys.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

namespace uqxDesignMarkup_test {

TEST(DesignMarkup, EncodeFileURLPath)
{
    // Backslashes turn into slashes, which stay as separators, while the colon, the blank and the
    // dot are written as a percent sign and a hex code. In the UTF-16 case below, the euro sign is
    // written with its whole code unit, U+20AC as "%20AC", while U+00E9 passes through as it is.
    EXPECT_EQ(EncodeFileURLPath(QStringLiteral("C:\\My Sites\\a.b")), "C%3A/My%20Sites/a%2Eb");
    EXPECT_EQ(EncodeFileURLPath(QStringLiteral("/data/templates/images/bkvideo.png")),
              "/data/templates/images/bkvideo%2Epng");
    // Control characters, the euro sign and beyond, and every reserved character are escaped.
    EXPECT_EQ(EncodeFileURLPath(QString::fromUtf16(u"\t\u20AC\u00E9#?'\"")),
              QString::fromUtf16(u"%09%20AC\u00E9%23%3F%27%22"));
}

class DesignMarkupTest : public ParagraphTest
{
protected:
    void SetUp() override
    {
        ParagraphTest::SetUp();
        // p1 is an ordinary paragraph and p2 is placed as a panel, so one toolbar kind can be
        // requested for both and the difference traced to the position alone.
        open(
            Topic("page", {},
                  Item(Para("p1", {}) + Para("p2", "<design><position>panel</position></design>"))),
            "design");
    }
};

TEST_F(DesignMarkupTest, MakeCEAttr_OnlyInDesignEditing)
{
    TXMLTag *p1 = para("p1");
    const QString handle = site->ElementHandle(p1);
    // Without a text the result is a run of attributes with a leading blank, ready to be put
    // inside a tag that is already open. With a text, as in the next check, the same attributes go
    // between the given opening "<span" and the text, and the closing tag follows.
    EXPECT_EQ(site->MakeCEAttr(p1, "title"), " contenteditable=\"false\" data-xmltagref=\"" +
                                                 handle + "\" data-xmltagname=\"title\"");
    EXPECT_EQ(site->MakeCEAttr(p1, "text", "Hi", "<span", "</span>"),
              "<span contenteditable=\"false\" data-xmltagref=\"" + handle +
                  "\" data-xmltagname=\"text\">Hi</span>");
    // The switch works inversely on the attribute: with CKEditMode on the element is
    // contenteditable "false", with it off "true".
    setSwitch(&TQxDesignSwitches::CKEditMode, false);
    EXPECT_TRUE(site->MakeCEAttr(p1, "title").startsWith(" contenteditable=\"true\""));
    // The handle written to data-xmltagref must lead back to the same tag, since it is what
    // identifies the edited element.
    EXPECT_EQ(site->ElementFromHandle(handle), p1);

    // With design editing off the attributes vanish, and a given text comes back bare, without
    // even the span that would have carried them.
    setSwitch(&TQxDesignSwitches::DesignEditing, false);
    EXPECT_EQ(site->MakeCEAttr(p1, "title"), "");
    EXPECT_EQ(site->MakeCEAttr(p1, "text", "Hi", "<span", "</span>"), "Hi");
    // Switched on again before the modes are tried, so that an empty result below is owed to the
    // mode and not to the switch.
    setSwitch(&TQxDesignSwitches::DesignEditing, true);
    for (const char *mode : {"preview", "publish"}) {
        setMode(mode);
        EXPECT_EQ(site->MakeCEAttr(p1, "title"), "");
        EXPECT_EQ(site->MakeCEAttr(p1, "text", "Hi", "<span", "</span>"), "Hi");
    }
}

TEST_F(DesignMarkupTest, Toolbars_ByKind)
{
    TXMLTag *p1 = para("p1");
    const QString N = site->ElementHandle(p1);
    const QString pencil = GetSVGIconAsText("pencil-outline", true);
    // The icon is spliced into the expected texts below, so an empty one would let those
    // comparisons pass without proving that a button has its picture.
    ASSERT_FALSE(pencil.isEmpty());
    ASSERT_FALSE(pencil.contains('"'));

    // The buttons' handlers are the program's: they carry the page's key.
    const QString keyed = site->GetDesignToolbar("para", "p1", p1);
    // The first button is compared up to the end of its handler, so the key mark, the paragraph's
    // handle as the argument and the closing "return false", which keeps the "#" link from being
    // followed, are all pinned.
    EXPECT_TRUE(keyed.startsWith("<div class=\"lve-toolbar\"><a class=\"lve-toolbar-btn\" "
                                 "title=\"Add a paragraph\" href=\"#\" data-znv-onclick=\"" +
                                 PageKeyMark(gen->PageKey()) + "appmsg('brick_add(" + N +
                                 ")');return false;\">"))
        << keyed.toStdString();
    EXPECT_FALSE(keyed.contains(" onclick="));
    const QString main = Unkeyed(keyed);
    EXPECT_TRUE(main.contains("title=\"Duplicate this paragraph\" href=\"#\" "
                              "onclick=\"appmsg('brick_duplicate(" +
                              N + ")');return false;\">"));
    // Every button is a plain link: no stray attribute between its address and its handler.
    EXPECT_FALSE(main.contains("\" + onclick"));
    EXPECT_TRUE(main.contains("onclick=\"appmsg('brick_del(" + N + ")'); return false;\">"));
    EXPECT_TRUE(main.contains("title=\"Edit title\""));
    EXPECT_TRUE(main.endsWith(GetSVGIconAsText("dots-horizontal", true) + "</a></div>"));

    // The first paragraph of a catalogue item has no title button; a side panel keeps it.
    EXPECT_FALSE(site->GetDesignToolbar("para-item-1st", "p1", p1).contains("Edit title"));
    // The kind is the same as for p1 above; the panel position of p2 alone brings the title button
    // back and changes the wording of the add and delete buttons.
    const QString panel = site->GetDesignToolbar("para-item-1st", "p2", para("p2"));
    EXPECT_TRUE(panel.contains("Edit title"));
    EXPECT_TRUE(panel.contains("title=\"Add a sidebar panel\""));
    EXPECT_TRUE(panel.contains("title=\"Delete this panel\""));

    const QString album = site->GetDesignToolbar("para-album-pic", "p1", p1);
    EXPECT_TRUE(album.contains("title=\"Delete current picture\""));
    EXPECT_FALSE(album.contains("brick_add"));

    // Without an element id or a tag this kind still gives a full toolbar. The whole text is
    // compared, so an additional button or a changed order fails too.
    EXPECT_EQ(Unkeyed(site->GetDesignToolbar("menu")),
              "<div class=\"lve-toolbar\"><a class=\"lve-toolbar-btn\" title=\"Edit menu\" "
              "href=\"#\" onclick=\"appmsg('edit_menu:0');return false;\">" +
                  pencil +
                  "</a><a class=\"lve-toolbar-btn\" title=\"Add a new topic\" href=\"#\" "
                  "onclick=\"appmsg('new_topic');return false;\">" +
                  GetSVGIconAsText("file-document-plus-outline", true) + "</a></div>");
    for (const char *kind : {"multipagenavbar-x", "shopcart", "tobotbtn", "localmenu", "general",
                             "lefttitle", "topic-idx"}) {
        SCOPED_TRACE(kind);
        const QString html = site->GetDesignToolbar(kind, "p1", p1);
        // An empty toolbar, "<div class="lve-toolbar"></div>", is 31 characters long, so more than
        // 40 shows that the kind was recognised and got content.
        EXPECT_GT(html.size(), 40);
        // The lists name the handlers, elements and attributes that are expected here in addition
        // to what the checker accepts by itself; others come back as problems.
        const MarkupReport report = CheckMarkup(html, {"onclick"}, {"svg", "path", "g"},
                                                {"viewbox", "d", "xmlns", "fill", "+"});
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList());
    }
    // "generalx" and "menus" begin with known kinds, so they show that a mere common beginning
    // does not select a toolbar.
    for (const char *kind : {"", "unknown", "generalx", "menus"})
        EXPECT_EQ(site->GetDesignToolbar(kind, "p1", p1), "<div class=\"lve-toolbar\"></div>");
}

TEST_F(DesignMarkupTest, Toolbars_GoTopAndLocalMenuAreValidMarkup)
{
    const QString pencil = GetSVGIconAsText("pencil-outline", true);
    // The go-top toolbar is written into a double-quoted script string by the page, so it holds
    // no double quote of its own; its click must not reach the button, which would scroll.
    const QString toTop = site->GetDesignToolbar("totopbtn");
    // Attributes are delimited by single quotes, so the quotes of the script call inside the
    // handler are written as &quot; and turn into real ones when the browser decodes the
    // attribute.
    EXPECT_EQ(toTop,
              "<div class='lve-toolbar' data-znv-onclick='" + PageKeyMark(gen->PageKey()) +
                  "var e=arguments[0]||window.event;"
                  "e.stopPropagation();appmsg(&quot;totop_button=0&quot;);' style='z-index:9000;"
                  "position:absolute;top:0;left:0'><span class='lve-toolbar-btn'>" +
                  pencil + "</span></div>");
    EXPECT_FALSE(toTop.contains('"'));
    // A second style attribute would be dropped by the browser: one carries both.
    const QString localMenu = site->GetDesignToolbar("localmenu");
    EXPECT_EQ(Unkeyed(localMenu),
              "<div class=\"lve-toolbar\"><a class=\"lve-toolbar-btn\" "
              "style=\"left:1px;bottom:1px;z-index:9000;position:absolute;margin:0;"
              "padding:0;\" href=\"#\" onclick=\"appmsg('localmenu=0');return false;\">" +
                  pencil + "</a></div>");
    // Literal comparison shows the text is as expected; the checker shows that it also parses,
    // with single-quoted attributes and without a duplicate one.
    for (const QString &html : {toTop, localMenu}) {
        const MarkupReport report =
            CheckMarkup(html, {"onclick"}, {"svg", "path", "g"}, {"viewbox", "d", "xmlns", "fill"});
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList()) << html.toStdString();
    }
}

TEST_F(DesignMarkupTest, Toolbars_ElementIdIsASelectorInAScriptString)
{
    // The id is read by the selector engine: any character beyond letters, digits, "-" and "_"
    // is escaped for it, then the selector is escaped as a script string in the attribute.
    const struct
    {
        const char *id;
        // The argument expected between "$(" and ")" as it stands in the attribute. For the id
        // "a.b" the selector is #a\.b, the script string doubles the backslash to #a\\.b, and the
        // quotes around it become &quot;. In "9 x" the leading digit becomes the code escape \39
        // with its closing blank, followed by the escaped blank, whereas "9-abc_D" needs no escape
        // and stays as it is.
        const char *selector;
    } cases[] = {
        {"p1", "&quot;#p1&quot;"},
        {"9-abc_D", "&quot;#9-abc_D&quot;"},
        {"a.b", "&quot;#a\\\\.b&quot;"},
        {"9 x", "&quot;#\\\\39 \\\\ x&quot;"},
        {"x\" onmouseover=\"alert(1)",
         "&quot;#x\\\\\\&quot;\\\\ onmouseover\\\\=\\\\\\&quot;alert\\\\(1\\\\)&quot;"},
        {"');alert(1);//", "&quot;#\\\\&apos;\\\\)\\\\;alert\\\\(1\\\\)\\\\;\\\\/\\\\/&quot;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        // This kind edits the element with the id itself; the "para" kind below looks for .ptext
        // inside it, so both places that build the selector are covered.
        EXPECT_TRUE(Unkeyed(site->GetDesignToolbar("general", c.id))
                        .contains(QStringLiteral(" onclick=\"doCKEdit($(") + c.selector +
                                  ")[0]);return false;\""))
            << site->GetDesignToolbar("general", c.id).toStdString();
        EXPECT_TRUE(site->GetDesignToolbar("para", c.id, para("p1"))
                        .contains(QStringLiteral("doCKEdit($(") + c.selector +
                                  ").find('.ptext')[0]);return false;"));
    }
}

TEST_F(DesignMarkupTest, Toolbars_HostileElementIdsStayStrings)
{
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        for (const char *kind : {"para", "general", "topic-idx"}) {
            // The hostile text takes the place of the element id. Whatever it holds, it must end
            // up inside the handler's string and add no element, attribute or script of its own.
            const QString html = site->GetDesignToolbar(kind, hostile.value, para("p1"));
            const MarkupReport report = CheckMarkup(html, {"onclick"}, {"svg", "path", "g"},
                                                    {"viewbox", "d", "xmlns", "fill", "+"});
            ASSERT_TRUE(report.ran) << report.error.toStdString();
            EXPECT_EQ(report.problems, QStringList()) << kind;
        }
    }
}

TEST_F(DesignMarkupTest, BkgVideoInfoBox_SideFollowsTheToolbarSetting)
{
    const QString box = GetBkgVideoInfoBox();
    EXPECT_TRUE(box.startsWith("<div class=\"bkvideoinfo\" onclick=\"javascript:appmsg('bkvideo:"
                               "showinfo');\" style=\"width: 30px;height: 30px;z-index: 9500;"
                               "position: absolute;top: 8px;left: 8px;cursor: help;"));
    // The picture's path goes through the URL encoding, hence "%2E" for the dot before the
    // extension.
    EXPECT_TRUE(box.endsWith("bkvideo%2Epng);\"></div>"));
    EXPECT_TRUE(box.contains("url(file:///"));
    // The box starts on the left and moves to the right when the toolbar takes the left side, so
    // the two do not cover each other.
    ProgramServices().Settings().WriteBool("General", "DesignToolbarOnLeft", true);
    EXPECT_TRUE(GetBkgVideoInfoBox().contains("top: 8px;right: 8px;cursor"));
    // Put back because the setting belongs to the shared program services and would otherwise
    // reach tests that run later.
    ProgramServices().Settings().WriteBool("General", "DesignToolbarOnLeft", false);
}

} // namespace uqxDesignMarkup_test
