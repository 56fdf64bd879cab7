/*
 * Checks helpers for HTML text, tags, script and PHP literals, link addresses and sanitising by
 * comparing their results with exact expected strings and positions. Most tests walk a local table
 * in which a row holds an input and its result, so the rows record the precise rules, including
 * the plain handling of upper-case tags and unclosed elements. Script literals are also parsed
 * back with Qt's JSON parser. Sanitised links are checked twice from one shared table, first as
 * text and then by clicking them in a browser. The tests share no state that they change, so their
 * order does not matter.
 */
#include "SharedUni/sNKUtilsHTML.h"

#include "support/BrowserFlow.h"
#include "support/ScriptAddressCases.h"
#include "support/ZanvoTest.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace sNKUtilsHTML_test {

using namespace Qt::StringLiterals;

// A closing tag such as </p> leaves one space, while <br> leaves nothing. Runs of blanks shrink to
// one, leading blanks go and a trailing one stays, so "  a \t\r\n b  " gives "a b ". &nbsp; counts
// as a blank, yet a literal U+00A0 is kept. References outside the known set, hexadecimal ones and
// zero-padded ones stay as written. A comment ends at its first ">", and only a lower-case <head>
// loses its content.
TEST(UtilsHTMLText, HTMLToText)
{
    struct Case
    {
        QString html, text;
    } cases[] = {
        {"<p>Hello</p><p>World</p>", "Hello World "},
        {"a<br>b", "ab"},
        {"a &amp; b", "a & b"},
        {"AT&T", "AT&T"},
        {"&eacute;t&eacute;", "&eacute;t&eacute;"},
        {"&shy;&Amp;&#x41;&#173;", "&shy;&Amp;&#x41;&#173;"},
        {"x&nbsp;&nbsp;y", "x y"},
        {"&nbsp;x&#160; ", "x "},
        {"&#8364; 5", "€ 5"},
        {"&pound;3", "£3"},
        {"&#39;&#039;&apos;", "'&#039;'"},
        {"a &hellip; &diams;&frac34;", "a … ♦¾"},
        {"&amp x;", "&amp x;"},
        {"a&", "a&"},
        {"<head><title>T</title></head>B", "B"},
        {"<HEAD><title>T</title></HEAD>B", "T B"},
        {"<head>never closed", ""},
        {"a<script>x()</script>b", "ab"},
        {"a<script type=\"x\">if (a<b) c()</script>b", "ab"},
        {"a<script>unclosed", "a"},
        {"a<b", "a"},
        {"a</p", "a "},
        {"<!-- c > d -->e", "d -->e"},
        {"  a \t\r\n b  ", "a b "},
        {QString::fromUtf16(u"a\u3000\u200Bb\uFEFF\u202F"), "a b "},
        {QString::fromUtf16(u"a\u00A0b"), QString::fromUtf16(u"a\u00A0b")},
        {"", ""},
    };
    for (const Case &c : cases) {
        // The comparisons do not stop the loop, so the trace is what tells which row failed.
        SCOPED_TRACE(c.html.toStdString());
        EXPECT_EQ(HTMLToText(c.html), c.text);
    }
}

TEST(UtilsHTMLText, HTMLToText_ManyAmpersandsWithoutSemicolon)
{
    // Each "&" looks only a few characters ahead for its ";", so such a text stays linear.
    const QString text = QString(200000, u'&') + u';';
    // The closing "&;" names no character, so the text comes back unchanged. Nothing here measures
    // time: a scan that became quadratic would show as a slow run, not as a failed comparison.
    EXPECT_EQ(HTMLToText(text), text);
}

// Blanks around punctuation go, and so does the last semicolon before a closing brace: "a { color
// : red ; }" becomes "a{color:red}". The blank between two values stays, as in "0 auto". Closed
// comments are cut out but a blank after one survives at the start of the text, and an unclosed
// comment is left as it is.
TEST(UtilsHTMLText, CompressCSS)
{
    struct Case
    {
        QString css, compressed;
    } cases[] = {
        {"a { color : red ; }", "a{color:red}"},
        {"/* x */ b {}", " b{}"},
        {"h1 ,h2  >  p", "h1,h2>p"},
        {"a ~ b", "a~b"},
        {"a{\r\n  color: red;\r\n  margin: 0 auto;\r\n}\r\n", "a{color:red;margin:0 auto}"},
        {"/*1*/a/*2*/{}/* open", "a{}/* open"},
        {"h1\r\nh2{}", "h1h2{}"},                       // selectors on two lines are joined
        {"a\t{ }\nb", "a\t{}\nb"},                      // tabs and lone line breaks stay
        {"q{content: \"a: b\"}", "q{content:\"a:b\"}"}, // strings are not protected
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.css.toStdString());
        EXPECT_EQ(CompressCSS(c.css), c.compressed);
    }
}

TEST(UtilsHTMLText, EscapeJSString)
{
    struct Case
    {
        QString text, lineBreak, escaped;
    } cases[] = {
        {"It's", "<br>", "It\\'s"},
        {"a\r\nb", "<br>", "a<br>b"},
        {"a\r\nb", "\r\n", "a\r\nb"},
        {"a\r\nb", "", "ab"},
        {"a\r\nb\r\n", " ", "a b "},
        {"say \"hi\" \\o/", "", "say \\\"hi\\\" \\\\o/"},
        {"a\nb\r</script>\t", "<br>", "a\nb\r</script>\t"},
        {"", "<br>", ""},
    };
    for (const Case &c : cases) {
        // The text "a\r\nb" occurs in several rows, so the trace needs the line break too.
        SCOPED_TRACE(c.text.toStdString() + " / " + c.lineBreak.toStdString());
        EXPECT_EQ(EscapeJSString(c.text, c.lineBreak), c.escaped);
    }
}

// Positions count from 1 and 0 means not found. In "<br><b>x</b>" the tag <br> fills 1 to 4, so
// <b> is at 5 and the position after it is 8. An empty tag is passed over, with or without
// attributes. The name must be followed by ">" or a space, not a tab or line break, and case
// matters. A start of 0 acts like 1, and a start past the end finds nothing.
TEST(UtilsHTMLTags, PosOfOpenTag)
{
    struct Case
    {
        QString html, name;
        int start, position, after;
    } cases[] = {
        {"<br><b>x</b>", "b", 1, 5, 8},
        {"<b/><b >y</b>", "b", 1, 5, 9},
        {"<b class='x'>", "b", 1, 1, 14},
        {"<b x/><b>", "b", 1, 7, 10},
        {"<b />", "b", 1, 0, 0},
        {"<b\tx>", "b", 1, 0, 0},
        {"<b\n>", "b", 1, 0, 0},
        {"x<b", "b", 1, 0, 0},
        {"<b x", "b", 1, 0, 0},
        {"<B>", "b", 1, 0, 0},
        {"<b>x<b>", "b", 2, 5, 8},
        {"<b>x<b>", "b", 0, 1, 4},
        {"<b>", "b", 5, 0, 0},
        {"", "b", 1, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html.toStdString() + " from " + std::to_string(c.start));
        EXPECT_EQ(PosOfOpenTag(c.html, c.name, false, c.start), c.position);
        // With true the result is the position just past the tag's ">", where its content begins;
        // when nothing is found it is 0 as well.
        EXPECT_EQ(PosOfOpenTag(c.html, c.name, true, c.start), c.after);
    }
}

TEST(UtilsHTMLTags, PosOfOpenTag_ManyUnfinishedTags)
{
    QString html;
    // The text has 80000 characters and no ">", so a fresh search to the end from each of the
    // 20000 openings would take quadratic time.
    for (int i = 0; i < 20000; ++i)
        html += QStringLiteral("<b x");
    EXPECT_EQ(PosOfOpenTag(html, "b", false), 0);
    // The first tag runs to the final "/>" and so counts as empty, as does any later opening,
    // which leaves no open tag to report.
    EXPECT_EQ(PosOfOpenTag(html + "/>", "b", false), 0);
    EXPECT_EQ(PosOfOpenTag(html + "<b>", "b", false), 1); // the first tag runs to that ">"
}

// Both searches use the same counting from 1 and the same 0 for not found. The tag must be written
// exactly, so "</b >" and "<br />" do not match. A match that begins before the start is skipped:
// in "<br/>x<br/>" from 2, the result is 7.
TEST(UtilsHTMLTags, PosOfCloseAndEmptyTag)
{
    EXPECT_EQ(PosOfCloseTag("<b>x</b>", "b", false), 5);
    EXPECT_EQ(PosOfCloseTag("<b>x</b>", "b", true), 9);
    EXPECT_EQ(PosOfCloseTag("</b></b>", "b", false, 2), 5);
    EXPECT_EQ(PosOfCloseTag("</B>", "b", false), 0);
    EXPECT_EQ(PosOfCloseTag("</b >", "b", false), 0);

    EXPECT_EQ(PosOfEmptyTag("x<br/>", "br", false), 2);
    EXPECT_EQ(PosOfEmptyTag("x<br/>", "br", true), 7);
    EXPECT_EQ(PosOfEmptyTag("<br/>x<br/>", "br", false, 2), 7);
    EXPECT_EQ(PosOfEmptyTag("x<br />", "br", false), 0);
}

// GetTagBlock returns the content between the tags, while GetTagInner returns the element with its
// tags. The first closing tag ends the element even when it belongs to a nested one, so
// "<p>a<p>b</p></p>" yields "a<p>b". With stopAtEmptyTag, a <p/> ahead of the first open tag makes
// the block empty; one that comes later has no effect.
TEST(UtilsHTMLTags, GetTagBlockAndInner)
{
    struct Case
    {
        QString html;
        bool stopAtEmptyTag;
        QString block, inner;
    } cases[] = {
        {"<p>x</p>", false, "x", "<p>x</p>"},
        {"<p></p><p>y</p>", false, "", "<p></p>"},
        {"<p/><p>z</p>", true, "", "<p>z</p>"},
        {"<p/><p>z</p>", false, "z", "<p>z</p>"},
        {"<p>z</p><p/>", true, "z", "<p>z</p>"},
        {"a<p class='c'>x</p>b", false, "x", "<p class='c'>x</p>"},
        {"<p>a<p>b</p></p>", false, "a<p>b", "<p>a<p>b</p>"},
        {"<p>open", false, "", ""},
        {"<P>x</P>", false, "", ""},
        {"<pre>x</pre>", false, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html.toStdString());
        EXPECT_EQ(GetTagBlock(c.html, "p", c.stopAtEmptyTag), c.block);
        EXPECT_EQ(GetTagInner(c.html, "p"), c.inner);
    }
}

// Here the inner part is the content alone, unlike in GetTagInner. Only the first element changes
// and its start tag keeps its attributes. Without a closing tag or a matching element the text
// comes back unchanged.
TEST(UtilsHTMLTags, SetTagInner)
{
    EXPECT_EQ(SetTagInner("<p></p>", "p", "x"), "<p>x</p>");
    EXPECT_EQ(SetTagInner("a<p class='c'>old</p>b<p>2</p>", "p", "new"),
              "a<p class='c'>new</p>b<p>2</p>");
    EXPECT_EQ(SetTagInner("<p>x", "p", "y"), "<p>x");
    EXPECT_EQ(SetTagInner("<div>x</div>", "p", "y"), "<div>x</div>");
}

// An empty tag and a whole element with its content are both replaced, attributes or not. Without
// the all flag only the one that comes first in the text goes. An opening with no closing tag
// stays, so "x<i>a</i><i>b" becomes "x-<i>b".
TEST(UtilsHTMLTags, ReplaceTag)
{
    struct Case
    {
        QString html, replacement;
        bool all;
        QString result;
    } cases[] = {
        {"<i/>a<i>b</i>c<i>d</i>", "-", true, "-a-c-"},
        {"<i/>a<i>b</i>c<i>d</i>", "-", false, "-a<i>b</i>c<i>d</i>"},
        {"<i>a</i><i>b</i>", "-", false, "-<i>b</i>"},
        {"<i class=x>a</i><i/>", "-", true, "--"},
        {"x<i>a", "-", true, "x<i>a"},
        {"x<i>a</i><i>b", "-", true, "x-<i>b"},
        {"<i/><i/>", "<i/>", true, "<i/><i/>"},
        // An element in the replacement is not replaced again: the routine ends.
        {"<i>a</i>.<i>b</i>", "<i>x</i>", true, "<i>x</i>.<i>x</i>"},
        {"<I>a</I>", "-", true, "<I>a</I>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html.toStdString() + (c.all ? " all" : ""));
        EXPECT_EQ(ReplaceTag(c.html, "i", c.replacement, c.all), c.result);
    }
}

// Line n of the keys is paired with line n of the values, and differing line counts give an empty
// result. \r\n, \n and \r each end a line, and a final line break adds no further line, so
// "a\nb\rc\r\n" has three keys. Empty lines in the middle count and make a pair.
TEST(UtilsHTMLScript, MakePHPArrayPairs)
{
    struct Case
    {
        QString keys, values, pairs;
    } cases[] = {
        {"a\r\nb", "1\r\n2", "'a' => '1', 'b' => '2'"},
        {"a", "1\r\n2", ""},
        {"a\nb\rc\r\n", "1\n2\n3", "'a' => '1', 'b' => '2', 'c' => '3'"},
        {"a\r\n\r\nc", "1\r\n\r\n3", "'a' => '1', '' => '', 'c' => '3'"},
        {"", "", ""},
        // A label can never become PHP code: no "$" expansion, no way out of the literal.
        {"k", "it's ${x} {$y} \\", "'k' => 'it\\'s ${x} {$y} \\\\'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys.toStdString() + " / " + c.values.toStdString());
        EXPECT_EQ(MakePHPArrayPairs(c.keys, c.values), c.pairs);
    }
}

static QString lone(char16_t c)
{
    return QString(QChar(c));
}

TEST(UtilsHTMLScript, EncodeJSONString)
{
    struct Case
    {
        QString text, literal;
    } cases[] = {
        {"", "\"\""},
        {"plain é€'", "\"plain é€'\""},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\n\r\t\b\f", "\"\\n\\r\\t\\b\\f\""},
        {QString(QChar(0)) + "\x01\x1F\x7F", "\"\\u0000\\u0001\\u001F\x7F\""},
        {"</script><!--x-->", "\"\\u003C/script>\\u003C!--x-->\""},
        {QString::fromUtf16(u"a\u2028b\u2029"), "\"a\\u2028b\\u2029\""},
        {QString::fromUtf16(u"\U0001F600"), QString::fromUtf16(u"\"\U0001F600\"")},
        {lone(0xD800) + "x" + lone(0xDC00), "\"\\uD800x\\uDC00\""},
        {lone(0xDE00) + lone(0xD83D), "\"\\uDE00\\uD83D\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.literal.toStdString());
        EXPECT_EQ(EncodeJSONString(c.text), c.literal);
    }
}

TEST(UtilsHTMLScript, EncodeJSONString_ParsesBackToTheText)
{
    const QString texts[] = {
        "",
        "It's \"quoted\" \\ and \\\\",
        "line\r\nbreaks\nand\ttabs\b\f",
        QString(QChar(0)) + "\x01\x02\x1B\x1F\x7F",
        "</script><script>alert(1)</script>",
        "<!-- --> ]]> </SCRIPT >",
        QString::fromUtf16(u"\u2028\u2029\u0085\u00A0\uFEFF"),
        QString::fromUtf16(u"emoji \U0001F600 and \U00010348"),
        lone(0xD800),
        "a" + lone(0xDFFF) + "b" + lone(0xDBFF),
        QString::fromUtf16(u"Zürich ŵ € 中文"),
    };
    for (const QString &text : texts) {
        const QString literal = EncodeJSONString(text);
        SCOPED_TRACE(literal.toStdString());
        // Safe inside a script element and on one line of script.
        EXPECT_FALSE(literal.contains(u'<'));
        for (const QChar ch : literal) {
            EXPECT_GE(ch.unicode(), 0x20);
            EXPECT_NE(ch.unicode(), 0x2028);
            EXPECT_NE(ch.unicode(), 0x2029);
        }
        QJsonParseError error;
        // The literal is wrapped in an array and read back as element 0. toUtf8() cannot carry an
        // unpaired surrogate, so those texts survive only because the literal holds them as
        // escapes.
        const QJsonDocument document =
            QJsonDocument::fromJson(('[' + literal + ']').toUtf8(), &error);
        // The test must stop here: a failed parse gives an empty document whose element 0 reads as
        // an empty string, which would match the empty text in the list.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
        EXPECT_EQ(document.array().at(0).toString(), text);
    }
}

// In a single-quoted PHP string only the backslash and the quote need escaping, so "$", "?>" and
// line breaks go in as they are. A backslash followed by a quote becomes four characters, two
// backslashes and then an escaped quote.
TEST(UtilsHTMLScript, EncodePHPLiteral)
{
    struct Case
    {
        QString text, literal;
    } cases[] = {
        {"", "''"},
        {"it's", "'it\\'s'"},
        {"a\\b", "'a\\\\b'"},
        {"a\\", "'a\\\\'"}, // a final backslash must not escape the closing quote
        {"\\'", "'\\\\\\''"},
        {"$x {$y} ${z} \"q\" \\n", "'$x {$y} ${z} \"q\" \\\\n'"},
        {"?><?php x(); ?>", "'?><?php x(); ?>'"},
        {"a\r\nb é€", "'a\r\nb é€'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(EncodePHPLiteral(c.text), c.literal);
    }
}

TEST(UtilsHTMLLinks, SafeLinkAndFrameTargets)
{
    // LinkOnly covers mailto and tel, which may be followed from a link but are refused as the
    // source of a frame. No value stands for an address that only a frame may use.
    enum Kept { Neither, LinkOnly, Both };
    const struct
    {
        const char *address;
        Kept kept;
    } cases[] = {
        {"https://example.com/a?b=1#c", Both},
        {"HTTP://example.com", Both},
        {"//cdn.example.com/x.js", Both},
        {"page.html", Both},
        {"_media/clip.mp4", Both},
        {"folder/name:with-colon", Both},
        {"?q=1:2", Both},
        {"#top", Both},
        {"#a:b", Both},
        {"TOPIC_UID_abc#x", Both},
        {"MEDIA_UID_clip.mp4", Both},
        {"", Both},
        // Not a scheme at all: a browser reads a relative address.
        {"see http://a.com ok", Both},
        {"https://x.org/?q=%3Cscript%3E&amp;r=1", Both},
        {"mailto:me@x.org?subject=Hi%20there", LinkOnly},
        {" MailTo:me@x.org", LinkOnly},
        {"tel:+33123456789", LinkOnly},
        {"javascript:alert(1)", Neither},
        {"  JavaScript:alert(1)", Neither},
        {"\x01\x02javascript:alert(1)", Neither},
        {"java\tscript:alert(1)", Neither},
        {"java\r\nscript:alert(1)", Neither},
        {"jav&#x61;script:alert(1)", Neither},
        {"jav&#X61script:alert(1)", Neither},
        {"&#106;&#0000097;vascript:alert(1)", Neither},
        {"javascript&colon;alert(1)", Neither},
        {"javascript&#58;alert(1)", Neither},
        {"jav&amp;#x61;script:alert(1)", Neither},
        {"%6Aavascript:alert(1)", Neither},
        {"javascript%3Aalert(1)", Neither},
        {"java\xE2\x80\x8Bscript:alert(1)", Neither},
        {"vbscript:msgbox(1)", Neither},
        {"data:text/html,<script>alert(1)</script>", Neither},
        {"DATA:image/png;base64,AAAA", Neither},
        {"file:///etc/passwd", Neither},
        {"gopher://x.org", Neither},
        {"localhost:8080/x", Neither},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        const QString address = QString::fromUtf8(c.address);
        EXPECT_EQ(SafeLinkTarget(address), c.kept != Neither ? address : QString());
        EXPECT_EQ(SafeFrameTarget(address), c.kept == Both ? address : QString());
    }
    // A reference nested deeper than any honest address is refused, not half decoded.
    QString deep = "javascript:alert(1)";
    // The first round turns ":" into "&#58;", and each later round only adds one more "amp;" after
    // the "&". After 40 rounds the colon lies under 39 such layers.
    for (int i = 0; i < 40; ++i)
        deep.replace("&", "&amp;").replace(":", "&#58;");
    EXPECT_EQ(SafeLinkTarget(deep), QString());
}

// The text with its control characters spelled out, for a failure's trace.
static std::string Visible(const QString &text)
{
    std::string out;
    // The loop goes by UTF-16 unit, so a character made of a surrogate pair does not come out
    // intact. That affects only the trace, not a comparison.
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            out += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toStdString();
        else
            out += QString(c).toStdString();
    }
    return out;
}

// A browser reads an address after dropping control characters and blanks around it and tabs
// and line breaks inside it, with its references decoded: the sanitiser judges that address,
// and writes what it judged.
TEST(UtilsHTMLSanitizer, AddressesAreJudgedAsABrowserReadsThem)
{
    // The browser test below draws on the same table, so a row added there is compared as text
    // here and, if its clickRuns is set, clicked there as well.
    for (const ScriptAddressCase &c : kScriptAddressCases) {
        SCOPED_TRACE(Visible(c.Markup()));
        EXPECT_EQ(SanitizeHTML(c.Markup()), QString::fromUtf8(c.sanitized));
    }
    // A character the parser reads otherwise than a browser does is written as the parser read
    // it, which is what was judged.
    const struct
    {
        // Control characters become U+FFFD. The rewritten attribute gets double quotes, while
        // class=c beside it keeps its form. The second markup is split after \x85 because a
        // hexadecimal escape takes in every hex digit that follows, and the "b" would become part
        // of it.
        const char *markup, *sanitized;
    } rewritten[] = {
        {"<a href=\"page\x01.html\">x</a>", "<a href=\"page\uFFFD.html\">x</a>"},
        {"<span title='a\x7F\xC2\x85"
         "b' class=c>x</span>",
         "<span title=\"a\uFFFD\uFFFDb\" class=c>x</span>"},
        {"<a href=\"https://x.org/\x1F\">x</a>", "<a href=\"https://x.org/\uFFFD\">x</a>"},
    };
    for (const auto &c : rewritten) {
        SCOPED_TRACE(Visible(QString::fromUtf8(c.markup)));
        EXPECT_EQ(SanitizeHTML(QString::fromUtf8(c.markup)), QString::fromUtf8(c.sanitized));
    }
}

// The links as written run their script when clicked in chromium; the sanitised ones run none.
TEST(UtilsHTMLSanitizer, SanitisedLinksRunNoScriptInChromium)
{
    if (!BrowserFlowAvailable())
        GTEST_SKIP() << BrowserFlowMissingMessage();
    // Each link records its number when its script runs: 100 + n as written, 200 + n sanitised.
    QString html;
    // An entry holds the id of a paragraph and the mark to wait for after clicking its link; a
    // mark of 0 means there is nothing to wait for.
    QJsonArray clicks;
    QJsonArray expected;
    int n = 0;
    for (const ScriptAddressCase &c : kScriptAddressCases) {
        // The click on a link as written waits for its mark, so a row whose script does not run on
        // a click cannot take part.
        if (!c.clickRuns)
            continue;
        ++n;
        // The recording depends on the markup containing "alert(1)" literally; without it the
        // replacement does nothing and no mark is stored.
        const auto recording = [&](int mark) {
            return c.Markup().replace(u"alert(1)"_s, u"ran.push("_s + QString::number(mark) + u')');
        };
        // The number is filled in first, and then both markups in a single call. Chained calls
        // would search the first markup for place markers, and a percent escape in an address,
        // such as %3A, would be taken for %3.
        html += u"<p id=\"r%1\">%2</p><p id=\"c%1\">%3</p>"_s.arg(n).arg(
            recording(100 + n), SanitizeHTML(recording(200 + n)));
        clicks.append(QJsonArray{u"r"_s + QString::number(n), 100 + n});
        // The sanitised link is clicked too, so it must still hold an "a" element. If its script
        // ran, 200 + n would land in the list and the final comparison would fail.
        clicks.append(QJsonArray{u"c"_s + QString::number(n), 0});
        expected.append(100 + n);
    }
    // The page goes in as one script string literal and the clicks as an array literal. The list
    // of marks is created after the content is set and before the first click. The short sleep at
    // the end gives a late script time to record its mark.
    const BrowserFlow f = RunBrowserFlow(
        u"await page.setContent("_s + EncodeJSONString(html) + u");\nconst clicks = "_s +
            QString::fromUtf8(QJsonDocument(clicks).toJson(QJsonDocument::Compact)) + uR"JS(;
        await page.evaluate(() => { window.ran = []; });
        for (const [id, mark] of clicks) {
            await page.click("#" + id + " a");
            if (mark)
                await h.waitFor((m) => window.ran.includes(m), mark);
        }
        await h.sleep(300);
        return await page.evaluate(() => window.ran);
    )JS"_s,
        u"http://127.0.0.1:9/"_s);
    ASSERT_TRUE(f.ok()) << f.error.toStdString();
    // Order counts as well: the wait after each link as written makes its mark arrive before the
    // next click, so the list must read 101, 102 and so on.
    EXPECT_EQ(f.result.toArray(), expected);
}

// The tag is rebuilt with double quotes from the attributes that are kept, and what follows it is
// dropped. Text or another element before the <a, or a missing ">", gives an empty result. A
// refused address or a target with a blank loses just that attribute. Of two href attributes the
// first counts, as in HTML parsing.
TEST(UtilsHTMLLinks, SafeAnchorStartTag)
{
    const struct
    {
        const char *tag, *expected;
    } cases[] = {
        {"<a href=\"TOPIC_UID_t5#x\">", "<a href=\"TOPIC_UID_t5#x\">"},
        {"<a href='p.html?a=1&amp;b=2' title=go class=\"btn\">rest</a>",
         "<a href=\"p.html?a=1&amp;b=2\" title=\"go\" class=\"btn\">"},
        {"<a href=\"javascript:alert(1)\" style=\"x\" onclick=\"alert(1)\" id=i>", "<a>"},
        {"<a href=\"x\" href=\"javascript:alert(1)\">", "<a href=\"x\">"},
        {"<a href=\"\x01javascript:alert(1)\" title=t>", "<a title=\"t\">"},
        {"<a target=\"_blank\" rel=\"noopener\">", "<a target=\"_blank\" rel=\"noopener\">"},
        {"<a target=\"a b\">", "<a>"},
        {"<b><a href=\"x\">", ""},
        {"text <a href=\"x\">", ""},
        {"<a href=\"x\"", ""},
        {"<svg><a href=\"x\">", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(SafeAnchorStartTag(QString::fromUtf8(c.tag)), QString::fromUtf8(c.expected));
    }
}

} // namespace sNKUtilsHTML_test
