/*
 * Converts wiki text with Wiki2Html and compares the HTML character by character, mostly from
 * tables of text, options and expected result. The fixture opens a fresh site with four topics for
 * each test, and wiki links are resolved against these by uid or name before they are taken for
 * addresses. Expected e-mail links are built with MakeMailtoLink instead of being written out. The
 * macro removal at the end is tested without a site.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKHTMLUtils.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

namespace uqxWiki_test {

namespace {

struct WikiCase
{
    const char *text;
    // Bits: 1 turns on paragraph mode (lists, headings, centred lines, paragraphs), 2 automatic
    // links, 3 is both. Inline styles and wiki links work with 0 as well.
    int options;
    const char *html;
};

// Builds the XML of one topic with a single item, whose uid is derived from the topic's. The name
// and the extra markup go in as they are, so the caller must escape them, as in "Tom &amp; Jerry".
QString Topic(const char *uid, const char *type, const char *name, const char *more = "")
{
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general><name>%3</name>%4</general>"
                          "<data><items><item uid=\"i-%1\"/></items></data></topic>")
        .arg(QLatin1String(uid), QLatin1String(type), QString::fromUtf8(name), QLatin1String(more));
}

} // namespace

class WikiTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The two external topics differ in externalopennew, which is why links to Blog carry a
        // target and links to Shop do not.
        site = openTopics(
            Topic("abcdef", "page", "Home") +
            Topic("ext001", "external", "Blog", "<externalopennew>1</externalopennew>") +
            Topic("ext002", "external", "Shop") + Topic("tj0001", "page", "Tom &amp; Jerry"));
    }
    QString wiki(const QString &text, int options) const { return site->Wiki2Html(text, options); }
    void expectCases(std::initializer_list<WikiCase> cases) const
    {
        for (const WikiCase &c : cases) {
            const QString text = QString::fromUtf8(c.text);
            SCOPED_TRACE(text.toStdString() + " / " + std::to_string(c.options));
            EXPECT_EQ(wiki(text, c.options), QString::fromUtf8(c.html));
        }
    }

    std::unique_ptr<TQxSite> site;
};

TEST_F(WikiTest, HiddenBlocksCommentsAndEscaping)
{
    // Hidden blocks vanish with their content, and a text of nothing else gives no empty paragraph
    // even in paragraph mode. A nowiki without its end tag is ordinary text and gets escaped. Of
    // the two macros just the obsolete one is removed.
    expectCases({
        {"a<nowiki>x</nowiki>b<html><b>y</b></html>c", 0, "abc"},
        {"a(((note)))b", 0, "ab"},
        {"<nowiki>only</nowiki>", 3, ""},
        {"", 3, ""},
        {"a<nowiki>x", 0, "a&lt;nowiki&gt;x"},
        {"x%QX-SEARCH%y%QX-YEAR%", 0, "xy%QX-YEAR%"},
        {"<b onclick=\"f()\">'&'</b>", 3,
         "<p>&lt;b onclick=&quot;f()&quot;&gt;&apos;&amp;&apos;&lt;/b&gt;</p>"},
        {"a\tb", 0, "a                b"},
    });
}

TEST_F(WikiTest, ParagraphMode_ListsHeadingsCentredLinesAndParagraphs)
{
    // List marks count only at the very start of a line, so an indented dash stays text, and a
    // double dash is strike-through, not a list item. A heading's level is its number of plus
    // signs plus 2, with h6 as the limit: "++" gives h4, five signs would give 7 and end as h6. A
    // change of mark closes the list and opens another.
    expectCases({
        {"- a\r\n- b\r\ntext", 1, "<ul><li> a</li><li> b</li></ul><p>text</p>"},
        {"- a\r\n  - b", 1, "<ul><li> a</li></ul><p>  - b</p>"},
        {"text\r\n- a", 1, "<p>text</p><ul><li> a</li></ul>"},
        {"# one\r\n# two", 1, "<ol><li> one</li><li> two</li></ol>"},
        {"- a\r\n\r\n# b", 1, "<ul><li> a</li></ul><ol><li> b</li></ol>"},
        {"--gone--", 1, "<p><del>gone</del></p>"},
        {"+Title\r\nnext", 1, "<h3>Title<br></h3><p>next</p>"},
        {"++Sub", 1, "<h4>Sub</h4>"},
        {"+++++Title", 1, "<h6>Title</h6>"},
        {"+A\r\n+B", 1, "<h3>A<br></h3><h3>B</h3>"},
        {"a + b", 1, "<p>a + b</p>"},
        {"::Hi::", 1, "<p class=\"ta-center\">Hi</p>"},
        {"a::::b", 1, "<p>a::::b</p>"},
        {"::x", 1, "<p>::x</p>"},
        {"a\r\n\r\nb", 1, "<p>a</p><p>b</p>"},
        {"a\r\n\r\n\r\nb", 1, "<p>a</p><p>b</p>"},
        {"a\r\nb", 1, "<p>a<br>b</p>"},
        // Without paragraph mode the block markup stays text.
        {"- a\r\n+b\r\n::c::", 0, "- a<br>+b<br>::c::"},
    });
}

TEST_F(WikiTest, InlineStyles)
{
    expectCases({
        {"**a**", 0, "<strong>a</strong>"},
        {"****", 0, "****"},
        {"**a", 0, "**a"},
        {"*!a!*", 0, "<strong>a</strong>"},
        {"//a//", 0, "<em>a</em>"},
        {"--a--", 0, "<del>a</del>"},
        {"__a__", 0, "<u>a</u>"},
        {"^^a^^", 0, "<sup>a</sup>"},
        {"_^a^_", 0, "<sub>a</sub>"},
        {"**a** and **b**", 0, "<strong>a</strong> and <strong>b</strong>"},
        {"**a //b// c**", 0, "<strong>a <em>b</em> c</strong>"},
        {"see http://x.com //x//", 0, "see http://x.com <em>x</em>"},
        {"HTTPS://x.org/p //y//", 0, "HTTPS://x.org/p <em>y</em>"},
        {"a\r\n**b**", 0, "a<br><strong>b</strong>"},
    });
}

TEST_F(WikiTest, AutomaticLinks)
{
    const QString mail = MakeMailtoLink(QStringLiteral("info@example.com"),
                                        QStringLiteral("info@example.com"), QString(), QString());
    expectCases({
        {"Visit www.example.com. Now", 2,
         "Visit <a target=\"_blank\" href=\"http://www.example.com\">www.example.com</a>. Now"},
        {"(http://a.b/c)", 2, "(<a target=\"_blank\" href=\"http://a.b/c\">http://a.b/c</a>)"},
        {"https://a.b", 2, "<a target=\"_blank\" href=\"https://a.b\">https://a.b</a>"},
        {"xwww.a.com", 2, "xwww.a.com"},
        {"http://user@host.com", 2,
         "<a target=\"_blank\" href=\"http://user@host.com\">http://user@host.com</a>"},
        {"x@ y", 2, "x@ y"},
        {"www.a.com", 0, "www.a.com"},
        // Inside a wiki link only the wiki link is made.
        {"[[www.a.com]]", 2, "<a target=\"_blank\" href=\"http://www.a.com\">www.a.com</a>"},
        {"- see www.a.com\r\n- **b**", 3,
         "<ul><li> see <a target=\"_blank\" href=\"http://www.a.com\">www.a.com</a></li>"
         "<li> <strong>b</strong></li></ul>"},
    });
    // Kept out of the table because the expected text is put together at run time, while the table
    // holds literals.
    EXPECT_EQ(wiki(QStringLiteral("Mail info@example.com."), 2),
              QStringLiteral("Mail ") + mail + u'.');
}

TEST_F(WikiTest, AutomaticLinks_QuotesOfTheTextCannotLeaveTheAddress)
{
    // A raw quote would end the href attribute and make an attribute of what follows, so quotes
    // must come out as &quot; in both address and label. The last bracket falls outside the link
    // as usual.
    const QString html = wiki(QStringLiteral("http://a.com/\"onmouseover=\"alert(1)"), 2);
    EXPECT_EQ(html,
              QStringLiteral("<a target=\"_blank\" href=\"http://a.com/&quot;onmouseover=&quot;"
                             "alert(1\">http://a.com/&quot;onmouseover=&quot;alert(1</a>)"));
}

TEST_F(WikiTest, WikiLinksToTopicsByUidAndName)
{
    // The uid is found in any letter case and behind "./" or "../", with a page name after it
    // ignored. Names also match without regard to case, and against the unescaped text: "Tom &
    // Jerry" finds the topic stored with &amp;. The third part picks the button style. Page links
    // have two blanks before href, external topics one, and the comparison is exact.
    expectCases({
        {"[[./AbCdEf|Home|primary]]", 0,
         "<a class=\"btn btn-primary\"  href=\"TOPIC_UID_abcdef\">Home</a>"},
        {"[[../abcdef/page.html|Up]]", 0, "<a  href=\"TOPIC_UID_abcdef\">Up</a>"},
        {"[[Home]]", 0, "<a  href=\"TOPIC_UID_abcdef\">Home</a>"},
        {"[[home|Start]]", 0, "<a  href=\"TOPIC_UID_abcdef\">Start</a>"},
        {"[[Tom & Jerry|TJ]]", 0, "<a  href=\"TOPIC_UID_tj0001\">TJ</a>"},
        {"[[Blog]]", 0, "<a href=\"TOPIC_UID_ext001\" target=\"_new\">Blog</a>"},
        {"[[Shop|S|danger]]", 0, "<a class=\"btn btn-danger\" href=\"TOPIC_UID_ext002\">S</a>"},
        {"a [[Home]] b [[Shop]]", 0,
         "a <a  href=\"TOPIC_UID_abcdef\">Home</a> b <a href=\"TOPIC_UID_ext002\">Shop</a>"},
    });
}

TEST_F(WikiTest, WikiLinksToAddressesAndButtons)
{
    expectCases({
        {"[[#|Top|disabled]]", 0, "<a class=\"btn disabled\" href=\"#\">Top</a>"},
        {"[[#|Top|big]]", 0, "<a class=\"btn\" href=\"#\">Top</a>"},
        {"[[http://x.org/a|X]]", 0, "<a target=\"_blank\" href=\"http://x.org/a\">X</a>"},
        {"[[x.org|X|info]]", 0,
         "<a class=\"btn btn-info\" target=\"_blank\" href=\"http://x.org\">X</a>"},
        {"\\[[x]]", 0, "[[x]]"},
        {"[[]]", 0, "[[]]"},
        {"[[x", 0, "[[x"},
        {"((c)) ((r)) ((tm))", 0, "&copy; &reg; &trade;"},
    });
    EXPECT_EQ(wiki(QStringLiteral("[[mail@x.com|Write]]"), 0),
              MakeMailtoLink(QStringLiteral("mail@x.com"), QStringLiteral("Write"), QString(),
                             QString()));
    EXPECT_EQ(wiki(QStringLiteral("[[o'hara@x.com|Write|info]]"), 0),
              MakeMailtoLink(QStringLiteral("o'hara@x.com"), QStringLiteral("Write"), QString(),
                             QStringLiteral("class=\"btn btn-info\"")));

    // Replaces the prefix given to addresses without a scheme. The site belongs to this test
    // alone, so nothing has to be restored.
    site->FGP_HTTP_S = QStringLiteral("https://");
    EXPECT_EQ(wiki(QStringLiteral("[[x.org]]"), 0),
              QStringLiteral("<a target=\"_blank\" href=\"https://x.org\">x.org</a>"));
}

TEST_F(WikiTest, WikiLinks_ScriptAddressesKeepOnlyTheLabel)
{
    // The whole link is dropped, button style included, and the label stays. The scheme has to be
    // recognised behind capitals, blanks, a line break, a control character or a character
    // reference. file and gopher are refused too, so it is not just a matter of scripts; the https
    // case shows that a query and a fragment survive.
    expectCases({
        {"[[javascript:alert(1)|Click]]", 0, "Click"},
        {"[[JavaScript://%0aalert(1)|Click|primary]]", 0, "Click"},
        {"[[java\r\nscript://x|Click]]", 0, "Click"},
        {"[[  vbscript://x|Click]]", 0, "Click"},
        {"[[data://text/html,x|Click]]", 0, "Click"},
        {"[[javascript://%0Aalert(1)|x]]", 0, "x"},
        {"[[javascript://%0Aalert(1)|x]]", 3, "<p>x</p>"},
        {"[[jav&#x61;script://x|Click]]", 0, "Click"},
        {"[[\x01javascript://x|Click]]", 0, "Click"},
        {"[[file:///etc/passwd|Click]]", 0, "Click"},
        {"[[gopher://x.org|Click]]", 0, "Click"},
        {"[[https://x.org/a?b=1#c|Go]]", 0,
         "<a target=\"_blank\" href=\"https://x.org/a?b=1#c\">Go</a>"},
    });
}

TEST_F(WikiTest, WikiLinks_MarkupOfEarlierPassesStaysOutOfTheTarget)
{
    expectCases({
        {"[[http://a.com/**b**|x]]", 0, "<a target=\"_blank\" href=\"http://a.com/b\">x</a>"},
        {"[[see http://a.com ok|x]]", 2, "<a target=\"_blank\" href=\"see http://a.com ok\">x</a>"},
        // The address script of an automatic e-mail link leaves nothing in the target.
        {"[[write a@b.com ok|x]]", 2, "<a target=\"_blank\" href=\"http://write  ok\">x</a>"},
    });
}

TEST_F(WikiTest, WithoutTopicListLinksByAddressOnly)
{
    auto bare = openSite(QStringLiteral("<general/>"), false);
    // In the fixture's site the same text leads to the topic abcdef; with no topics to search, the
    // name is taken for a host.
    EXPECT_EQ(bare->Wiki2Html(QStringLiteral("[[Home]]"), 0),
              QStringLiteral("<a target=\"_blank\" href=\"http://Home\">Home</a>"));
}

TEST(WikiMacros, RemoveObsoleteMacros_RemovesOnlyTheOldMacrosExactly)
{
    // Neighbouring macros share no percent sign, so removing one must leave the next intact. The
    // match is exact in case and length: %QX-DATE% must not take a piece out of %QX-DATEFULL%.
    EXPECT_EQ(RemoveObsoleteMacros(QStringLiteral(
                  "a%QX-DATE%%QX-ML%%QX-SEARCH%%QX-SHOPCART%%QX-CALENDAR%%QX-LANGBAR%b"
                  "%QX-FAVORITE-BTN%%QX-FAVORITE-LINK%%QX-RSS-SMALL%%QX-RSS-NORMAL%"
                  "%QX-RSS-LARGE%c")),
              QStringLiteral("abc"));
    EXPECT_EQ(RemoveObsoleteMacros(QStringLiteral("%QX-YEAR% %qx-date% %QX-DATEFULL%")),
              QStringLiteral("%QX-YEAR% %qx-date% %QX-DATEFULL%"));
    EXPECT_EQ(RemoveObsoleteMacros(QStringLiteral("100% plain")), QStringLiteral("100% plain"));
}

} // namespace uqxWiki_test
