/*
 * Pins down the helpers for colours, HTML text and URLs, largely through tables of inputs and
 * exact outputs. The colour tests lead from text to TColor and back and on to shading and
 * contrast; the escaping tests fix which characters each function touches and in what order
 * entities are decoded. The mail link tests run the generated script through
 * writtenByMailtoScript, a small reader that stands in for a browser, and compare the markup it
 * would write. The URL tests keep apart several encodings that look alike but are not
 * interchangeable.
 */
#include "SharedUni/sNKHTMLUtils.h"

#include "support/ZanvoTest.h"

#include <QRegularExpression>
#include <QUrl>

#include <climits>
#include <stdexcept>
#include <tuple>

namespace sNKHTMLUtils_test {

// A TColor has red in the lowest byte and blue in the third: rgb(255, 128, 0) is 0x0080FF, the
// reverse of the HTML digits FF8000.
static constexpr TColor rgb(int r, int g, int b)
{
    return TColor(r | (g << 8) | (b << 16));
}

// Halves go away from zero on both sides: 255 * 3 / 2 = 382.5 gives 383 and 5 / -2 = -2.5 gives
// -3. Division by zero and results that don't fit an int give -1. That is also a regular result,
// as for -1 * 1 / 2, so a caller can't recognise an error by the value alone.
TEST(WinCompat, MulDivRoundsHalvesAwayFromZeroAndReportsOverflow)
{
    struct Case
    {
        int a, b, c, result;
    } cases[] = {
        {1, 1, 2, 1},
        {-1, 1, 2, -1},
        {3, 1, 2, 2},
        {5, 1, -2, -3},
        {-5, -1, -2, -3},
        {1, 1, 3, 0},
        {2, 1, 3, 1},
        {255, 3, 2, 383},
        {127, 50, 100, 64},
        {10, 10, 0, -1},
        {INT_MAX, 2, 1, -1},
        {INT_MAX, -2, 1, -1},
        {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, // the product needs 64 bits
        {-INT_MAX, 1, 1, -INT_MAX},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " * " + std::to_string(c.b) + " / " +
                     std::to_string(c.c));
        EXPECT_EQ(MulDiv(c.a, c.b, c.c), c.result);
    }
}

// Shortening takes effect only together with the hash: white becomes #FFF, but stays FFFFFF
// without it. clNone gives the word "transparent" whatever the two switches say.
TEST(HTMLColors, ColorToHTML)
{
    struct Case
    {
        TColor color;
        bool withHash, shorten;
        QString text;
    } cases[] = {
        {clNone, true, false, "transparent"},
        {clNone, false, true, "transparent"},
        {rgb(255, 128, 0), true, false, "#FF8000"},
        {rgb(255, 128, 0), false, false, "FF8000"},
        {rgb(255, 128, 0), true, true, "#FF8000"},
        {clWhite, true, true, "#FFF"},
        {clWhite, false, true, "FFFFFF"},
        {clBlack, true, false, "#000000"},
        {rgb(0xAB, 0xCD, 0xEF), true, false, "#ABCDEF"},
        {0x02FF0000, true, false, "#0000FF"}, // bits above blue do not show
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(ColorToHTML(c.color, c.withHash, c.shorten), c.text);
    }
}

TEST(HTMLColors, ColorToHTML_ResolvesSystemColours)
{
    const TColor windowBackground = TColor(0x80000005);
    const QString text = ColorToHTML(windowBackground, true, false);
    // The expected text is computed rather than written out, as the window background depends on
    // the system. The colour must be resolved first; its raw value is an index, and its low bytes
    // would otherwise be printed as if they were a colour.
    EXPECT_EQ(text, ColorToHTML(ColorToRGB(windowBackground), true, false));
    EXPECT_EQ(HTMLToColor(text), ColorToRGB(windowBackground));
}

// Three or six hex digits are accepted, in either case and with at most one hash. Three digits are
// doubled, so f80 is read as ff8800 and its green is 0x88 = 136. Other text, including a leading
// space or a seventh digit, gives clNone and not an error.
TEST(HTMLColors, HTMLToColor)
{
    struct Case
    {
        QString text;
        TColor color;
    } cases[] = {
        {"#f80", rgb(255, 136, 0)},
        {"ff8000", rgb(255, 128, 0)},
        {"#FF8000", rgb(255, 128, 0)},
        {"#aBcDeF", rgb(0xAB, 0xCD, 0xEF)},
        {"000", clBlack},
        {"#FFFFFF", clWhite},
        {"", clNone},
        {"transparent", clNone},
        {"Transparent", clNone},
        {"#", clNone},
        {"#ff80", clNone},
        {"#ggg", clNone},
        {"##fff", clNone},
        {" #fff", clNone},
        {"#ff80001", clNone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(HTMLToColor(c.text), c.color);
    }
}

// The short form must lose nothing, and clNone has to survive as well, by way of "transparent".
// rgb(1, 2, 3) is here for the leading zeros: without padding, its six digits would shrink to
// three and be read as another colour.
TEST(HTMLColors, ColorTextsRoundTrip)
{
    for (const TColor color : {clBlack, clWhite, rgb(1, 2, 3), rgb(0xFE, 0x10, 0x9A), clNone}) {
        SCOPED_TRACE(color);
        EXPECT_EQ(HTMLToColor(ColorToHTML(color, true, false)), color);
        EXPECT_EQ(HTMLToColor(ColorToHTML(color, true, true)), color);
        EXPECT_EQ(HTMLToColor(ColorToHTML(color, false, false)), color);
    }
}

// Each channel's two digits must be the same character, so "#aAbbcc" stays as it is. With hasHash
// the first character is skipped without being looked at and a hash is written in its place, which
// is why "XAABBCC" becomes "#ABC". A length that doesn't fit the switch leaves the text unchanged.
TEST(HTMLColors, ShortenHexColor)
{
    struct Case
    {
        QString text;
        bool hasHash;
        QString result;
    } cases[] = {
        {"#AABBCC", true, "#ABC"},     {"AABBCC", false, "ABC"},  {"#AABBCD", true, "#AABBCD"},
        {"#aAbbcc", true, "#aAbbcc"},  {"XAABBCC", true, "#ABC"}, {"AABBCC", true, "AABBCC"},
        {"#AABBCC", false, "#AABBCC"}, {"#ABC", true, "#ABC"},    {"", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.hasHash ? " hasHash" : ""));
        EXPECT_EQ(ShortenHexColor(c.text, c.hasHash), c.result);
    }
}

// Positive percentages move each channel towards black, negative ones towards white, and a half
// lands on the target's side. At 50, 255 becomes 127.5 and then 7F; at -50, 128 becomes 191.5 and
// then C0. Text that names no colour counts as white. INT_MIN is in the table because its negation
// doesn't fit an int, so the range has to be limited before the sign is changed.
TEST(HTMLColors, ShadeHTMLColor)
{
    struct Case
    {
        QString text;
        int percent;
        QString result;
    } cases[] = {
        {"#FF8040", 50, "#7F4020"},
        {"#FF8040", -50, "#FFC0A0"},
        {"#FF8040", 0, "#FF8040"},
        {"#FF8040", 100, "#000000"},
        {"#FF8040", -100, "#FFFFFF"},
        {"#f80", 0, "#FF8800"},
        {"transparent", 50, "#7F7F7F"},
        {"#ggg", 0, "#FFFFFF"},
        // Beyond the range the shade stops at black or white instead of mixing the channels.
        {"#FF8040", 150, "#000000"},
        {"#FF8040", -150, "#FFFFFF"},
        {"#FF8040", INT_MIN, "#FFFFFF"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " " + std::to_string(c.percent));
        EXPECT_EQ(ShadeHTMLColor(c.text, c.percent), c.result);
    }
}

// A colour is light when its three channels add up to more than 383. #808080 gives 384 and is
// light, while #7F8080 gives exactly 383 and is not. Transparent and malformed texts count as
// white, hence as light.
TEST(HTMLColors, LightnessAndContrast)
{
    struct Case
    {
        QString text;
        bool light;
    } cases[] = {
        {"#808080", true}, {"#7F7F80", false}, {"#7F8080", false}, // 383 is not above itself
        {"#FFFF00", true}, {"#000080", false}, {"transparent", true},
        {"#ggg", true},    {"#000", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IsLightColor(c.text), c.light);
        EXPECT_EQ(ContrastColor(c.text), c.light ? "#000000" : "#ffffff");
        EXPECT_EQ(ContrastColorInverse(c.text), c.light ? "#ffffff" : "#000000");
    }
}

// Light colours are darkened and dark ones lightened. #FF8040 adds up to 447 and gets darker,
// black at 50 rises to 808080, and white at 20 keeps 80 percent of 255, which is 204 or CC.
TEST(HTMLColors, ShadeByContrast_MovesAwayFromTheBackground)
{
    EXPECT_EQ(ShadeByContrast("#FF8040", 50), "#7F4020");
    EXPECT_EQ(ShadeByContrast("#000000", 50), "#808080");
    EXPECT_EQ(ShadeByContrast("#FFFFFF", 20), "#CCCCCC");
    EXPECT_EQ(ShadeByContrast("#000080", 0), "#000080");
}

// HTML and URL helpers

TEST(HTMLEscape, HTMLEscapeAttr)
{
    struct Case
    {
        QString text, escaped;
    } cases[] = {
        {"b'c<d>&", "b&apos;c&lt;d&gt;&amp;"},
        {"abc", "abc"},
        {"say \"hi\"", "say &quot;hi&quot;"},
        {"&quot;", "&amp;quot;"}, // one pass: the entity's own "&" is not escaped twice
        {"a\r\nb é€", "a\r\nb é€"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(HTMLEscapeAttr(c.text), c.escaped);
    }
}

// Equal constData() pointers mean that the result shares the argument's buffer, so text without
// special characters costs no copy. The second sample has no space because the named form turns
// spaces into &nbsp;, and its apostrophe shows that this form leaves that character alone.
TEST(HTMLEscape, UnchangedTextIsTheSameString)
{
    const QString attr = QStringLiteral("plain text, nothing to escape");
    EXPECT_EQ(HTMLEscapeAttr(attr).constData(), attr.constData());
    EXPECT_EQ(HTMLEncodeChars(attr, false).constData(), attr.constData());
    const QString word = QStringLiteral("it's-one-word");
    EXPECT_EQ(HTMLEncodeChars(word, true).constData(), word.constData());
}

// Only a CR LF pair counts as a line break; a lone LF stays. Quotes stay too, so the result suits
// text between tags but not an attribute value, for which HTMLEscapeAttr exists.
TEST(HTMLEscape, HTMLEscapeText)
{
    struct Case
    {
        QString text, lineBreak, escaped;
    } cases[] = {
        {"a<b>&c\r\nd", "<br>", "a&lt;b&gt;&amp;c<br>d"},
        {"a\r\nb", "\r\n", "a\r\nb"},
        {"a\r\nb\r\n", "", "ab"},
        {"a\nb\"'", "<br>", "a\nb\"'"},
        {"&lt;", "<br>", "&amp;lt;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " / " + c.lineBreak.toStdString());
        EXPECT_EQ(HTMLEscapeText(c.text, c.lineBreak), c.escaped);
    }
}

// The two forms differ in more than spelling: the named one also replaces spaces and keeps the
// apostrophe, the numeric one does the opposite.
TEST(HTMLEscape, HTMLEncodeChars)
{
    struct Case
    {
        QString text;
        bool named;
        QString encoded;
    } cases[] = {
        {"a b", true, "a&nbsp;b"},
        {"a b", false, "a b"},
        {"<\"&'>€", true, "&lt;&quot;&amp;'&gt;&euro;"},
        {"<\"&'>€", false, "&#60;&#34;&#38;&#39;&#62;&#8364;"},
        {"&amp;", false, "&#38;amp;"},
        {"", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.named ? " named" : ""));
        EXPECT_EQ(HTMLEncodeChars(c.text, c.named), c.encoded);
    }
}

// The order of replacement shows in the nested cases. "&amp;lt;" first becomes "&lt;" and then
// "<", so text that was escaped twice is fully decoded in one call. Names are matched by exact
// case, and other spellings of a known character, such as &#039; or &#x3C;, are left as they are.
TEST(HTMLEscape, DecodeEntities)
{
    struct Case
    {
        QString text, numeric, all;
    } cases[] = {
        {"&#60;&#62;&#34;&#38;&#39;&#8364;", "<>\"&'€", "<>\"&'€"},
        {"&lt;&gt;&quot;&amp;&euro;&nbsp;", "&lt;&gt;&quot;&amp;&euro;&nbsp;", "<>\"&€ "},
        {"&amp;lt;", "&amp;lt;", "<"},
        {"&#38;#60;", "<", "<"}, // each entity is decoded on the result of the ones before
        {"&Amp;&LT;&apos;&#039;&#x3C;", "&Amp;&LT;&apos;&#039;&#x3C;",
         "&Amp;&LT;&apos;&#039;&#x3C;"},
        {"no entities", "no entities", "no entities"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(DecodeNumericHTMLEntities(c.text), c.numeric);
        EXPECT_EQ(DecodeHTMLEntities(c.text), c.all);
    }
    EXPECT_EQ(DecodeHTMLEntities("&nbsp;"), " ");
}

// Only <br>, in any letter case, counts as a line break; <br/> and <br /> vanish like other tags.
// With withBreaks on, CR LF pairs of the source turn into <br> as well. A tag runs from its "<" to
// the next ">", so "<b <c>" is one tag, and an unclosed one takes the rest of the text with it.
TEST(HTMLEscape, StripHTMLTags)
{
    struct Case
    {
        QString html, text, withBreaks;
    } cases[] = {
        {"<b>a</b><BR>b", "a\r\nb", "a<br>b"},
        {"x &lt; y", "x < y", "x < y"},
        {"a\r\nb<bR>", "a\r\nb\r\n", "a<br>b<br>"},
        {"a<br/>b<br />c", "abc", "abc"},
        {"a <b <c> d", "a  d", "a  d"},
        {"a<b", "a", "a"},
        {"&amp;lt;b&amp;gt;", "<b>", "<b>"}, // entities are decoded after the tags went
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.html.toStdString());
        EXPECT_EQ(StripHTMLTags(c.html, false), c.text);
        EXPECT_EQ(StripHTMLTags(c.html, true), c.withBreaks);
    }
}

// The function works on a selection of characters, not on everything beyond ASCII: the euro sign
// is encoded, while ¢, ¤, Ā and ŵ pass unchanged. Of the ASCII signs, the group from [ to ` and
// the braces pass too.
TEST(HTMLEscape, HTMLEntityEncode)
{
    struct Case
    {
        QString text, encoded;
    } cases[] = {
        {"Ab 1_", "&#65;&#98;&#160;&#49;_"},
        {"!@", "&#33;&#64;"},
        {"[\\]^_`{|}~\t", "[\\]^_`{|}~\t"},
        {"£§©ª«°±»¿", "&#163;&#167;&#169;&#170;&#171;&#176;&#177;&#187;&#191;"},
        {"¢¤ÀÿĀ€ŵ", "¢¤&#192;&#255;Ā&#8364;ŵ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(HTMLEntityEncode(c.text), c.encoded);
    }
}

TEST(HTMLMarkedBlocks, CollectsBlocksWithoutTag)
{
    QString text = "@keyframes a{x}\n@keyframes b {y}";
    const QString original = text;
    // The list is filled beforehand to show that the function clears it instead of appending.
    QStringList blocks{"stale"};
    ExtractMarkedBlocks(text, blocks, "@keyframes ", "{", "", false);
    // The markers are not part of a block, but white space is kept, as in "b ". With an empty tag
    // the text itself stays untouched.
    EXPECT_EQ(blocks, QStringList({"a", "b "}));
    EXPECT_EQ(text, original);
}

TEST(HTMLMarkedBlocks, TagReplacesEachBlockAndEscapeEncodes)
{
    QString text = "x[1]y[<b>]z[open";
    QStringList blocks;
    ExtractMarkedBlocks(text, blocks, "[", "]", "T", true);
    // The index in each inserted mark is the block's place in the list, so T1 leads back to
    // blocks[1] when the blocks are put back. The last "[" has no end marker and stays in the
    // text.
    EXPECT_EQ(blocks, QStringList({"1", "&#60;b&#62;"}));
    EXPECT_EQ(text, "x¤¤T0¤¤y¤¤T1¤¤z[open");
}

TEST(HTMLMarkedBlocks, OverlappingAndDegenerateMarkers)
{
    QString text = "[a[b]";
    QStringList blocks;
    ExtractMarkedBlocks(text, blocks, "[", "]", "", false);
    // Without a tag the search resumes right behind the start marker. Both "[" therefore find the
    // same "]", which gives "a[b" and then "b".
    EXPECT_EQ(blocks, QStringList({"a[b", "b"})); // the search goes on inside the block

    text = "ab";
    // An empty start marker would match at every position without moving on, so it yields no
    // blocks. The list is still cleared of the earlier results.
    ExtractMarkedBlocks(text, blocks, "", "b", "T", false);
    EXPECT_TRUE(blocks.isEmpty());
    EXPECT_EQ(text, "ab");

    // A start marker that also occurs in the inserted mark is not found in it again.
    text = "¤a¤b";
    ExtractMarkedBlocks(text, blocks, "¤", "¤", "x", false);
    EXPECT_EQ(blocks, QStringList({"a"}));
    // The search must resume behind the inserted mark. Started inside it, it would take the mark's
    // own "¤" characters for new blocks.
    EXPECT_EQ(text, "¤¤x0¤¤b");
}

// What a browser's document.write receives from a mailto script: the string literals of the
// unescape() calls with their \x and \u escapes read, then unescape()'s %XX and %uXXXX.
static QString writtenByMailtoScript(const QString &script)
{
    const QString prefix = "<script type=\"text/javascript\">document.open();";
    const QString suffix = "document.close();</script><noscript>(Sorry, a Javascript-enabled "
                           "browser is required to see this content)</noscript>";
    EXPECT_TRUE(script.startsWith(prefix)) << script.toStdString();
    EXPECT_TRUE(script.endsWith(suffix)) << script.toStdString();
    static const QRegularExpression call(
        R"re(document\.write\(unescape\("((?:\\x[0-9A-F]{2}|\\u[0-9A-F]{4})*)"\)\);)re");
    QString written;
    qsizetype at = prefix.size();
    // The calls must follow each other without a gap: the match is anchored at the current
    // position, so stray text between two calls is reported instead of being skipped.
    while (at < script.size() - suffix.size()) {
        const QRegularExpressionMatch m = call.match(script, at, QRegularExpression::NormalMatch,
                                                     QRegularExpression::AnchorAtOffsetMatchOption);
        if (!m.hasMatch()) {
            ADD_FAILURE() << "unexpected script text at " << at << ": " << script.toStdString();
            return QString();
        }
        const QString escaped = m.captured(1);
        QString literal;
        for (qsizetype i = 0; i < escaped.size();) {
            const int digits = escaped[i + 1] == u'x' ? 2 : 4;
            literal += QChar(char16_t(escaped.mid(i + 2, digits).toUInt(nullptr, 16)));
            i += 2 + digits;
        }
        // The second reading is that of unescape(). An incomplete or invalid escape is kept as
        // plain text, as unescape() does. The size checks are needed because toUInt would also
        // accept the single digit of a "%4" at the end.
        for (qsizetype i = 0; i < literal.size(); ++i) {
            bool ok = false;
            if (literal[i] == u'%' && literal.mid(i + 1, 1) == u"u") {
                const uint c = literal.mid(i + 2, 4).toUInt(&ok, 16);
                if (ok && literal.mid(i + 2, 4).size() == 4) {
                    written += QChar(char16_t(c));
                    // Five here and one from the loop step over the six characters of %uXXXX; the
                    // two-digit form needs two plus one.
                    i += 5;
                    continue;
                }
            } else if (literal[i] == u'%') {
                const uint c = literal.mid(i + 1, 2).toUInt(&ok, 16);
                if (ok && literal.mid(i + 1, 2).size() == 2) {
                    written += QChar(char16_t(c));
                    i += 2;
                    continue;
                }
            }
            written += literal[i];
        }
        at = m.capturedEnd();
    }
    return written;
}

TEST(HTMLMailto, MakeMailtoLink_WritesTheLinkInThreePieces)
{
    // Writes each character as \xHH. toUpper() is meant for the digits but also turns the \x into
    // \X, which the last line takes back. Two digits are enough because the pieces used here stay
    // below U+0100.
    const auto js = [](const QString &piece) {
        QString out;
        for (const QChar ch : piece)
            out += QStringLiteral("\\x%1").arg(ch.unicode(), 2, 16, QChar(u'0')).toUpper();
        return out.replace("\\X", "\\x");
    };
    // The cuts come after the "@", once in the link target and once in the visible text, so no
    // single piece holds the whole address. The target is also percent-encoded (%78 is x, %40 is
    // @), which unescape() undoes as it writes. The two spaces after "<a" surround the empty
    // attributes.
    const QString expected =
        "<script type=\"text/javascript\">document.open();document.write(unescape(\"" +
        js("<a  href=\"&#109;&#97;&#105;&#108;&#116;&#111;:%78%40") +
        "\"));document.write(unescape(\"" + js("%79\">x&#64;") + "\"));document.write(unescape(\"" +
        js("y</a>") +
        "\"));document.close();</script><noscript>(Sorry, a Javascript-enabled browser is required "
        "to see this content)</noscript>";
    EXPECT_EQ(MakeMailtoLink("x@y", "", "", ""), expected);
}

TEST(HTMLMailto, MakeMailtoLink_HidesTheAddressFromThePageSource)
{
    const QString script = MakeMailtoLink("someone@example.com", "", "Hello", "class=\"m\"");
    // Looks at the script as a crawler would find it. Not even the "@" may appear, neither from
    // the target nor from the visible text.
    EXPECT_FALSE(script.contains("someone"));
    EXPECT_FALSE(script.contains("example"));
    EXPECT_FALSE(script.contains("mailto"));
    EXPECT_FALSE(script.contains("@"));
    EXPECT_EQ(writtenByMailtoScript(script),
              "<a class=\"m\" href=\"&#109;&#97;&#105;&#108;&#116;&#111;:someone@example.com"
              "?subject=Hello\">someone&#64;example.com</a>");
}

// An empty link text, or one equal to the address, shows the address itself in escaped form. Any
// other link text is taken as markup and passed through, tags included. In "50%41 off" the percent
// sign has to be encoded for the script, or unescape() would turn %41 into an A.
TEST(HTMLMailto, MakeMailtoLink_WrittenLinks)
{
    const QString mailto = "href=\"&#109;&#97;&#105;&#108;&#116;&#111;:";
    struct Case
    {
        QString address, linkText, subject, attributes, written;
    } cases[] = {
        {"x@y", "", "", "", "<a  " + mailto + "x@y\">x&#64;y</a>"},
        {"x@y", "x@y", "", "", "<a  " + mailto + "x@y\">x&#64;y</a>"},
        {"x@y", "Mail <b>me</b>", "", "", "<a  " + mailto + "x@y\">Mail <b>me</b></a>"},
        {"x@y", "me@home", "", "title=\"a@b\"",
         "<a title=\"a&#64;b\" " + mailto + "x@y\">me@home</a>"},
        {"noat", "", "", "", "<a  " + mailto + "noat\">noat</a>"},
        {"x@y", "", "Hi [you] *", "", "<a  " + mailto + "x@y?subject=Hi [you] *\">x&#64;y</a>"},
        // Characters above U+00FF reach the written link as themselves.
        {"ŵ@y", "", "ŵ", "", "<a  " + mailto + "ŵ@y?subject=ŵ\">ŵ&#64;y</a>"},
        // "%" of the markup parts survives the script's unescape().
        {"x@y", "50%41 off", "", "style=\"width:10%AB\"",
         "<a style=\"width:10%AB\" " + mailto + "x@y\">50%41 off</a>"},
        // Nothing in the address ends the attribute or shows as markup.
        {"a\"b<c>@y", "", "", "", "<a  " + mailto + "a%22b<c>@y\">a\"b&lt;c&gt;&#64;y</a>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.written.toStdString());
        EXPECT_EQ(
            writtenByMailtoScript(MakeMailtoLink(c.address, c.linkText, c.subject, c.attributes)),
            c.written);
    }
}

TEST(HTMLMailto, MakeMailtoLink_SubjectReachesTheMailProgramIntact)
{
    const QString subjects[] = {
        "Q&A: 100% \"sure\"",
        "€5 #1 + more",
        "line\nbreak",
        "%41 stays",
        QString::fromUtf16(u"emoji \U0001F600 ŵ é"),
    };
    for (const QString &subject : subjects) {
        SCOPED_TRACE(subject.toStdString());
        const QString written = writtenByMailtoScript(MakeMailtoLink("x@y", "", subject, ""));
        // Nine is the length of "?subject=". If it is missing, indexOf gives -1 and begin becomes
        // 8, which the assertion after next catches.
        const qsizetype begin = written.indexOf("?subject=") + 9;
        const qsizetype end = written.indexOf(u'"', begin);
        ASSERT_GT(begin, 8);
        ASSERT_GT(end, begin) << "the subject must not end the attribute";
        const QString query = written.mid(begin, end - begin);
        // A bare "&" would start a further field of the mailto link and "#" a fragment, and either
        // would cut the subject short in the mail program.
        EXPECT_FALSE(query.contains(u'&'));
        EXPECT_FALSE(query.contains(u'#'));
        // fromPercentEncoding leaves "+" alone, so the subject's plus sign must arrive as a plus
        // and its spaces must not have been written as plus signs.
        EXPECT_EQ(QUrl::fromPercentEncoding(query.toUtf8()), subject);
    }
}

TEST(HTMLURL, AddURLScheme)
{
    struct Case
    {
        QString address, plain, forced;
    } cases[] = {
        {"a.b/c", "http://a.b/c", "https://a.b/c"},
        {"HTTP://a.b", "HTTP://a.b", "https://a.b"},
        {"Http://a.b", "Http://a.b", "https://a.b"},
        {"https://a.b", "https://a.b", "https://a.b"},
        {"mailto:x", "mailto:x", "mailto:x"},
        {"MailTo:x", "MailTo:x", "MailTo:x"},
        {"ftp://x", "ftp://x", "ftp://x"},
        {"a.b/?u=c://d", "a.b/?u=c://d", "a.b/?u=c://d"},
        {" http://a", " http://a", " http://a"},
        {"", "http://", "https://"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        EXPECT_EQ(AddURLScheme(c.address, false), c.plain);
        EXPECT_EQ(AddURLScheme(c.address, true), c.forced);
    }
}

// Backslashes become slashes and the result ends in exactly one slash, so a file name can be
// appended directly. The empty path becomes "/".
TEST(HTMLURL, PathToURL)
{
    EXPECT_EQ(PathToURL("a\\b"), "a/b/");
    EXPECT_EQ(PathToURL("a\\b\\"), "a/b/");
    EXPECT_EQ(PathToURL("a/b/"), "a/b/");
    EXPECT_EQ(PathToURL(""), "/");
}

// Characters are written by their UTF-16 code unit with at least two hex digits, not as UTF-8
// bytes: € is %20AC and ŵ is %175. URLDecodeUTF8 doesn't reverse this, since it reads %20AC as a
// space followed by "AC". The wide switch lets ÿ and ŵ through unchanged. A "%" is kept, so text
// that is already encoded isn't encoded twice.
TEST(HTMLURL, URLEncode)
{
    struct Case
    {
        QString text, plain, wide;
    } cases[] = {
        {"a b", "a%20b", "a%20b"},
        {"é", "é", "é"},
        {"ÿ", "%FF", "ÿ"},
        {"€", "%20AC", "%20AC"},
        {"ŵ", "%175", "ŵ"},
        {"\x01\t", "%01%09", "%01%09"},
        {"*<>[]{}\"|^`", "%2A%3C%3E%5B%5D%7B%7D%22%7C%5E%60", "%2A%3C%3E%5B%5D%7B%7D%22%7C%5E%60"},
        {"a-b_c.d/e?f=g&h#i%", "a-b_c.d/e?f=g&h#i%", "a-b_c.d/e?f=g&h#i%"},
        {QString::fromUtf16(u"\U0001F600"), "%D83D%DE00", "%D83D%DE00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(URLEncode(c.text, false), c.plain);
        EXPECT_EQ(URLEncode(c.text, true), c.wide);
    }
}

// Made for a single form value: unlike URLEncode it also encodes separators such as &, /, ? and
// the percent sign, and it writes a space as "+". Characters beyond Latin-1 may still take the
// code unit form, as the euro sign does.
TEST(HTMLURL, URLEncodeForm)
{
    struct Case
    {
        QString text, encoded;
    } cases[] = {
        {"a b&c", "a+b%26c"},
        {"1.5", "1%2E5"},
        {"é ŵ", "é+ŵ"},
        {"€\x1F\t", "%20AC%1F%09"},
        {"\"'#%&?@()[]{}/\\|<>=^~:;,.+",
         "%22%27%23%25%26%3F%40%28%29%5B%5D%7B%7D%2F%5C%7C%3C%3E%3D%5E%7E%3A%3B%2C%2E%2B"},
        {"*!-_$`", "*!-_$`"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(URLEncodeForm(c.text), c.encoded);
    }
}

// Works on the UTF-8 bytes, so é is the two escapes C3 and A9 and a character outside the basic
// plane takes four. A surrogate without its partner has no UTF-8 form and becomes the replacement
// character.
TEST(HTMLURL, URLEncodeUTF8)
{
    struct Case
    {
        QString text, encoded;
    } cases[] = {
        {"é a", "%C3%A9+a"},
        {"!$'()*-.@_AZaz09", "!$'()*-.@_AZaz09"},
        {"~/:?=&+%#\"", "%7E%2F%3A%3F%3D%26%2B%25%23%22"},
        {"€", "%E2%82%AC"},
        {QString::fromUtf16(u"\U0001F600"), "%F0%9F%98%80"},
        {QString(QChar(0xD800)) + "x", "%EF%BF%BDx"}, // a lone surrogate as U+FFFD
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(URLEncodeUTF8(c.text), c.encoded);
    }
}

// A plus sign and %20 both give a space, hex digits may be lower case, and "%%" stands for one
// percent sign. Bytes that form no valid UTF-8, such as a lone FF, give the replacement character
// and no error. Characters that were never encoded pass through.
TEST(HTMLURL, URLDecodeUTF8)
{
    struct Case
    {
        QString text, decoded;
    } cases[] = {
        {"%C3%A9+a", "é a"},
        {"100%%", "100%"},
        {"%e2%82%ac", "€"},
        {"é€ŵ", "é€ŵ"},
        {"a%20b+c", "a b c"},
        {"%FF", QString(QChar::ReplacementCharacter)},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(URLDecodeUTF8(c.text), c.decoded);
    }
    for (const QString &text :
         {QString("a b+c%d&e"), QString::fromUtf16(u"Zürich € \U0001F600 中文"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        // The samples contain "+", "%" and "&" on purpose: left unencoded, the first would come
        // back as a space and the second would start an escape.
        EXPECT_EQ(URLDecodeUTF8(URLEncodeUTF8(text)), text);
    }
}

TEST(HTMLURL, URLDecodeUTF8_RaisesForAMalformedEscape)
{
    // Covers both kinds of fault, a digit that isn't hex and a text that ends inside the escape,
    // at the start as well as further in.
    for (const char *text : {"%G1", "%4", "%", "a%", "%4G", "ok%2"}) {
        SCOPED_TRACE(text);
        EXPECT_THROW(URLDecodeUTF8(text), std::runtime_error);
    }
    // The message quotes the escape as it stands, even one that looks like a placeholder.
    try {
        // The offending "%1" looks like a placeholder of QString::arg. If it were inserted before
        // the position, the next arg call could fill it in and garble the message. Positions count
        // from 1, so the "%" at index 2 is reported as position 3.
        URLDecodeUTF8(QStringLiteral("ab%1"));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &error) {
        EXPECT_STREQ(error.what(), "Invalid escape \"%1\" at position 3 of an encoded text");
    }
}

TEST(HTMLColors, HSVAndHSLConversions)
{
    struct Case
    {
        double hue, saturation, value;
        TColor color;
    };
    // The hue wraps round, so 480 equals 120, pure green. Channels are rounded: a hue of 30 puts
    // green at 127.5, which gives 80, and at 359.9 the remaining blue of about 0.4 rounds to 0.
    const Case cases[] = {
        {0, 1, 1, 0x0000FF},     {120, 1, 1, 0x00FF00}, {480, 1, 1, 0x00FF00},
        {300, 1, 1, 0xFF00FF},   {0, 0, 0.5, 0x808080}, {30, 1, 1, 0x0080FF},
        {359.9, 1, 1, 0x0000FF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.hue);
        EXPECT_EQ(HSVToColor(c.hue, c.saturation, c.value), c.color);
    }

    // The starting values of -1 can't be results, so an output left unset for black would show.
    // Black needs care because its largest channel is 0 and the saturation is a division by it.
    double h = -1, s = -1, v = -1;
    ColorToHSV(0x000000, h, s, v);
    EXPECT_EQ(std::make_tuple(h, s, v), std::make_tuple(0.0, 0.0, 0.0));
    ColorToHSV(0xFF0080, h, s, v); // #8000FF
    // Blue is the largest channel, so the hue is 240 + 60 * 128 / 255, about 270.12.
    EXPECT_NEAR(h, 270.1, 0.1);
    EXPECT_EQ(s, 1.0);
    EXPECT_EQ(v, 1.0);

    // Greys, black and white are included because they have no hue and the spread between their
    // channels is 0. Each colour must return exactly, which the doubles allow as long as the way
    // back rounds rather than truncates.
    for (const TColor color : {0x0080FF, 0x563412, 0xFFFFFF, 0x000000, 0x7F7F7F, 0xAA00FF}) {
        SCOPED_TRACE(color);
        double hue = 0, saturation = 0, lightness = 0;
        ColorToHSL(color, hue, saturation, lightness);
        EXPECT_EQ(HSLToColor(hue, saturation, lightness), color);
    }
}

} // namespace sNKHTMLUtils_test
