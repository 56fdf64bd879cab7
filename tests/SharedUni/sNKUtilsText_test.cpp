/*
 * Pins down the results of a set of free text functions, from trimming and cutting to replacing,
 * marking and notifying, at their edges: empty text, absent or empty search text, counts out of
 * range, overlapping matches. Most tests walk a table of inputs and expected results, so a new
 * edge case is a new row. One form of ReplaceBetween is also compared with a slow, simple model on
 * random texts. The notify event tests look at lifetime instead: who holds the wrapped procedure,
 * and what a call does once the owner is destroyed. The tests share no changing state and can run
 * in any order.
 */
#include "SharedUni/sNKUtilsText.h"

#include "support/ZanvoTest.h"

#include <QPointer>

#include <memory>
#include <optional>
#include <random>

namespace sNKUtilsText_test {

// Being a QString, it can be joined to plain literals with + in the tables below; two bare
// literals could not be added that way.
static const QString CRLF = QStringLiteral("\r\n");

// A no-break space is text here, so trimming stops at it. In the last row a blank stands before
// one: TrimLeft drops that blank and keeps the no-break space although only white space precedes
// the letter.
TEST(UtilsTextTrim, RemovesOnlyControlCodesAndBlanks)
{
    const QChar nbsp(0x00A0);
    struct Case
    {
        QString text, both, left, right;
    } cases[] = {
        {"", "", "", ""},
        {" \t\r\n", "", "", ""},
        {"\x01 a b \x1f", "a b", "a b \x1f", "\x01 a b"},
        {QString(nbsp) + " a " + nbsp, QString(nbsp) + " a " + nbsp, QString(nbsp) + " a " + nbsp,
         QString(nbsp) + " a " + nbsp},
        {" " + QString(nbsp) + "a ", QString(nbsp) + "a", QString(nbsp) + "a ",
         " " + QString(nbsp) + "a"},
    };
    for (const Case &c : cases) {
        // Adds the row's text to a failure message. The checks are EXPECT rather than ASSERT, so
        // one bad row does not hide the rows after it.
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Trim(c.text), c.both);
        EXPECT_EQ(TrimLeft(c.text), c.left);
        EXPECT_EQ(TrimRight(c.text), c.right);
    }
}

TEST(UtilsTextCut, CopyBeforeAndAfterChar)
{
    struct Case
    {
        QString text;
        // Chooses what an absent character gives: false returns the whole text, true returns an
        // empty one.
        bool flag;
        QString before;
    } beforeCases[] = {
        {".a.b", false, ".a.b"}, // at the first position the character counts as absent
        {".a.b", true, ""},      {"a.b.c", false, "a"}, {"abc", false, "abc"},
        {"abc", true, ""},       {"", false, ""},
    };
    for (const Case &c : beforeCases) {
        // The same text occurs with both flags, so the text alone would not tell which row failed.
        SCOPED_TRACE(c.text.toStdString() + (c.flag ? " emptyIfAbsent" : ""));
        EXPECT_EQ(CopyBeforeChar(u'.', c.text, c.flag), c.before);
    }

    // Unlike the cut before a character, a match at the first position counts as found here: "."
    // gives an empty text with emptyIfAbsent off, where an absent character would have given the
    // text back.
    struct AfterCase
    {
        QString text;
        bool fromEnd, emptyIfAbsent;
        QString after;
    } afterCases[] = {
        {"a.b.c", false, false, "b.c"}, {"a.b.c", true, false, "c"},  {"abc.", true, false, ""},
        {"abc.", false, true, ""},      {"abc", false, false, "abc"}, {"abc", true, false, "abc"},
        {"abc", false, true, ""},       {".", false, false, ""},
    };
    for (const AfterCase &c : afterCases) {
        SCOPED_TRACE(c.text.toStdString() + (c.fromEnd ? " fromEnd" : "") +
                     (c.emptyIfAbsent ? " emptyIfAbsent" : ""));
        EXPECT_EQ(CopyAfterChar(u'.', c.text, c.fromEnd, c.emptyIfAbsent), c.after);
    }
}

// An absent substring gives an empty result on both sides, not the whole text as the character
// versions do by default. In "xaaa" the first "aa" is at index 1, leaving "x" before and "a"
// after; the last is at index 2, overlapping the first, and leaves nothing after it.
TEST(UtilsTextCut, CopyBeforeAndAfterSubstring)
{
    struct Case
    {
        QString sub, text, before, after, afterLast;
    } cases[] = {
        {"=", "key=value=x", "key", "value=x", "x"},
        {"=", "abc", "", "", ""},
        {"", "abc", "", "", ""},
        {"ab", "abab", "", "ab", ""},
        {"aa", "xaaa", "x", "a", ""}, // the last occurrence is the one that ends last
        {"=", "", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sub.toStdString() + " in " + c.text.toStdString());
        EXPECT_EQ(CopyBefore(c.sub, c.text), c.before);
        EXPECT_EQ(CopyAfter(c.sub, c.text), c.after);
        EXPECT_EQ(CopyAfter(c.sub, c.text, true), c.afterLast);
    }
}

// A negative count drops that many characters from the opposite end: with -2, LeftStrEx keeps
// "abcd" and RightStrEx keeps "cdef". Counts beyond the length are clamped to the whole text or to
// nothing. INT_MIN has its own row because its negation does not fit an int.
TEST(UtilsTextCut, LeftAndRightStrEx)
{
    struct Case
    {
        int count;
        QString left, right;
    } cases[] = {
        {0, "", ""},
        {2, "ab", "ef"},
        {6, "abcdef", "abcdef"},
        {10, "abcdef", "abcdef"},
        {-2, "abcd", "cdef"},
        {-6, "", ""},
        {-10, "", ""},
        {INT_MIN, "", ""},
        {INT_MAX, "abcdef", "abcdef"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(LeftStrEx("abcdef", c.count), c.left);
        EXPECT_EQ(RightStrEx("abcdef", c.count), c.right);
    }
}

// Blocks are numbered from 1, and 0 or a negative number means the first. In "((1))" the second
// block is "1", so the next start marker is sought right after the previous start marker, not
// after the end of its block. An empty block gives an empty text even when the markers are to be
// kept, so callers cannot tell it from a missing one.
TEST(UtilsTextCut, CopyBetween)
{
    const QString two = "<a>1</a><a>2</a>";
    struct Case
    {
        QString text, start, end;
        bool keep;
        int n;
        QString result;
    } cases[] = {
        {two, "<a>", "</a>", false, 1, "1"},       {two, "<a>", "</a>", false, 2, "2"},
        {two, "<a>", "</a>", false, 3, ""},        {two, "<a>", "</a>", false, 1000, ""},
        {two, "<a>", "</a>", false, 0, "1"},       {two, "<a>", "</a>", false, -5, "1"},
        {two, "<a>", "</a>", true, 2, "<a>2</a>"}, {"<a></a>", "<a>", "</a>", true, 1, ""},
        {"<a>1", "<a>", "</a>", false, 1, ""},     {"</a><a>", "<a>", "</a>", false, 1, ""},
        {"x(1)(2)", "(", ")", false, 1, "1"},      {"((1))", "(", ")", false, 2, "1"},
        {two, "", "</a>", false, 1, ""},           {two, "<a>", "", false, 1, ""},
        {"", "<a>", "</a>", false, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " n=" + std::to_string(c.n) + (c.keep ? " keep" : ""));
        EXPECT_EQ(CopyBetween(c.text, c.start, c.end, c.keep, c.n), c.result);
    }
}

TEST(UtilsTextCut, CopyBetween_VisitsEveryOccurrence)
{
    const QString sheet = "a{background:url(x.png)} b{background:url('y.jpg')} c{url()} d{url(z)";
    QStringList found;
    // Block 3 is the empty url(), so the loop stops there and never asks for block 4, which would
    // give "z". A caller that must get past empty blocks cannot rely on this kind of loop.
    for (int n = 1;; ++n) {
        const QString url = CopyBetween(sheet, "url(", ")", false, n);
        if (url.isEmpty())
            break;
        found << url;
    }
    // An empty block ends the visit: to the caller it looks like the end of the blocks.
    EXPECT_EQ(found, QStringList({"x.png", "'y.jpg'"}));
}

// The separator added is a slash, but a backslash already at the end is accepted as one and left
// alone. An empty text stays empty; adding a slash would turn it into the root folder.
TEST(UtilsTextCut, IncludeTrailingBackslash)
{
    struct Case
    {
        QString text, result;
    } cases[] = {
        {"", ""},
        {"/home/user/site", "/home/user/site/"},
        {"/home/user/site/", "/home/user/site/"},
        {"Data\\", "Data\\"},
        {"Data", "Data/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(IncludeTrailingBackslash(c.text), c.result);
    }
}

TEST(UtilsTextCut, FormatText_ReplacesTheFirstPlaceholderOnly)
{
    EXPECT_EQ(FormatText(QStringLiteral("drive %s, %s."), QStringLiteral("/mnt/a.b")),
              QStringLiteral("drive /mnt/a.b, %s."));
    EXPECT_EQ(FormatText(QStringLiteral("no placeholder"), QStringLiteral("x")),
              QStringLiteral("no placeholder"));
    // A value holding the placeholder is not taken for one.
    EXPECT_EQ(FormatText(QStringLiteral("%s"), QStringLiteral("%s%s")), QStringLiteral("%s%s"));
}

// The search goes on behind each inserted value. Were the text searched from its start again, the
// "b" would land in the "%s" that came in as the first value. Placeholders without a value stay as
// they are, and values without a placeholder are dropped.
TEST(UtilsTextCut, FormatText_FillsThePlaceholdersInTurnAndNeverItsOwnValues)
{
    const QString format = QStringLiteral("use %s and %s, then %s.");
    EXPECT_EQ(FormatText(format, QStringList{QStringLiteral("%s"), QStringLiteral("b")}),
              QStringLiteral("use %s and b, then %s."));
    EXPECT_EQ(FormatText(format, QStringList{QStringLiteral("a"), QStringLiteral("b"),
                                             QStringLiteral("c"), QStringLiteral("d")}),
              QStringLiteral("use a and b, then c."));
    EXPECT_EQ(FormatText(format, QStringList()), format);
}

// ReversePos counts from 1 and returns 0 for no match. It sees overlapping matches where
// CountOccurrences does not: in "aaa" the last "aa" starts at position 2, yet only one is counted.
// An empty search text is found nowhere by either.
TEST(UtilsTextSearch, ReversePosAndCountOccurrences)
{
    struct Case
    {
        QString sub, text;
        int reversePos, count, countMaxOne;
    } cases[] = {
        {"aa", "aaa", 2, 1, 1},   {"aa", "aaaa", 3, 2, 1}, {"ab", "xabyab", 5, 2, 1},
        {"x", "abc", 0, 0, 0},    {"", "abc", 0, 0, 0},    {"abc", "", 0, 0, 0},
        {"abcd", "abc", 0, 0, 0}, {"abc", "abc", 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sub.toStdString() + " in " + c.text.toStdString());
        EXPECT_EQ(ReversePos(c.sub, c.text), c.reversePos);
        EXPECT_EQ(CountOccurrences(c.sub, c.text), c.count);
        EXPECT_EQ(CountOccurrences(c.sub, c.text, 1), c.countMaxOne);
    }
    EXPECT_EQ(CountOccurrences("a", "aaaaa", 3), 3);
    // A negative limit means no limit.
    EXPECT_EQ(CountOccurrences("a", "aaaaa", -1), 5);
}

// With include set, the markers go together with what is between them; otherwise only the content
// changes. A block runs from the first start marker to the first end marker after it, so "[a[b]c]"
// loses "[a[b]" and keeps "c]". A start marker that is never closed stays, and an empty marker
// changes nothing.
TEST(UtilsTextChange, ReplaceBetween)
{
    struct Case
    {
        QString text, start, end, newText;
        bool include, all;
        QString result;
    } cases[] = {
        {"x/*1*/y/*2*/z", "/*", "*/", "", true, true, "xyz"},
        {"x/*1*/y/*2", "/*", "*/", "", true, true, "xy/*2"},
        {"x/*1*/y/*2*/z", "/*", "*/", "", true, false, "xy/*2*/z"},
        {"[a][b]", "[", "]", "c", false, false, "[c][b]"},
        {"[a][b]", "[", "]", "c", true, false, "c[b]"},
        {"[][b]", "[", "]", "c", false, false, "[c][b]"},
        {"a]b[c", "[", "]", "x", true, true, "a]b[c"},
        {"a[b", "[", "]", "x", true, true, "a[b"},
        {"[a[b]c]", "[", "]", "", true, true, "c]"},
        {"abc", "", "c", "x", true, true, "abc"},
        {"abc", "a", "", "x", true, true, "abc"},
        {"", "[", "]", "x", true, true, ""},
        // Markers that meet across a removed block are removed too, as a fresh search would.
        {"a//*1*/*b*/c", "/*", "*/", "", true, true, "ac"},
        {"<<!---->!-- x -->y", "<!--", "-->", "", true, true, "y"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.include ? " include" : "") + (c.all ? " all" : ""));
        EXPECT_EQ(ReplaceBetween(c.text, c.start, c.end, c.newText, c.include, c.all), c.result);
    }
}

// Empty blocks are filled as well, which is why "[]" becomes "[c]", while the open bracket at the
// end has no partner and stays.
TEST(UtilsTextChange, ReplaceBetween_AllWithoutMarkersReplacesEveryBlockContent)
{
    EXPECT_EQ(ReplaceBetween("[a][bb]x[]y[", "[", "]", "c", false, true), "[c][c]x[c]y[");
    // The new text may hold both markers: the search resumes after each block's end marker.
    EXPECT_EQ(ReplaceBetween("{a}{b}", "{", "}", "{x}", false, true), "{{x}}{{x}}");
}

// In the last case the first replacement turns "baabaab" into "ababaaab". A new "baa" now stands
// at index 3, made of the end of the new text and the "a" behind it, and replacing it gives
// "abaababa". That text again holds "baa" with a "b" after it, at index 1, and the expected result
// stops there.
TEST(UtilsTextChange, ReplaceBetween_AllEndsWhateverTheNewTextHolds)
{
    // A new text with the start marker, or a whole block, is not searched again.
    EXPECT_EQ(ReplaceBetween("a[1]b[2]c", "[", "]", "[", true, true), "a[b[c");
    EXPECT_EQ(ReplaceBetween("a[1]b[2]c", "[", "]", "[x]", true, true), "a[x]b[x]c");
    // The new text lacks the start marker, but a fresh one forms each time where it meets the
    // text around it: a search from the start would grow the text for ever.
    EXPECT_EQ(ReplaceBetween("baabaab", "baa", "b", "ababa", true, true), "abaababa");
}

// Restarting the search from the first character after every replacement, as the routine is
// defined. Gives up (empty optional) when that never ends.
static std::optional<QString> replaceAllFromStart(QString text, const QString &start,
                                                  const QString &end, const QString &newText)
{
    // The bound is far above what the random test needs. Each replacement there removes at least
    // two of at most 14 letters and puts in none that a marker could use, so seven replacements
    // are the most possible.
    for (int i = 0; i < 1000; ++i) {
        const qsizetype s = text.indexOf(start);
        if (s < 0)
            return text;
        // Starting behind the start marker keeps the two from overlapping: with "ab" and "b" as
        // markers, the "b" inside "ab" does not close the block. If no end follows the first
        // start, none follows a later one either, so the work is done.
        const qsizetype e = text.indexOf(end, s + start.size());
        if (e < 0)
            return text;
        // The span covers both markers, so this model matches ReplaceBetween only with include and
        // all both set.
        text.replace(s, e + end.size() - s, newText);
    }
    return std::nullopt;
}

// The routine is held against the plain restart model on 20000 small inputs. The fixed seed keeps
// the generator's sequence the same on each run, and a mismatch stops the test and prints the
// text, both markers and the new text, enough to add the case to the table above.
TEST(UtilsTextChange, ReplaceBetween_AllGivesWhatSearchingFromTheStartGives)
{
    // Short texts of few letters make markers that overlap, nest and meet across replacements.
    std::mt19937 random(20240611);
    // Both bounds of the distribution are inclusive, hence the size minus one for the index; an
    // empty set of letters would make that range invalid. The generator is captured by reference,
    // so each call continues the one sequence instead of repeating it.
    const auto randomText = [&](const QString &letters, int minLength, int maxLength) {
        QString text;
        const int length = std::uniform_int_distribution<int>(minLength, maxLength)(random);
        for (int i = 0; i < length; ++i)
            text += letters[std::uniform_int_distribution<int>(0, int(letters.size()) - 1)(random)];
        return text;
    };
    for (int i = 0; i < 20000; ++i) {
        // Markers have at least one letter. The model would find an empty marker at once wherever
        // it looks, while ReplaceBetween leaves the text alone for one.
        const QString start = randomText("abc", 1, 3);
        const QString end = randomText("abc", 1, 3);
        // A new text without the markers' letters cannot help form a marker.
        const QString newText = i % 2 ? QString() : randomText("xy", 1, 3);
        const QString text = randomText("abc", 0, 14);
        const std::optional<QString> expected = replaceAllFromStart(text, start, end, newText);
        // Must be an ASSERT: the next check dereferences the optional, which is undefined when it
        // is empty.
        ASSERT_TRUE(expected.has_value());
        ASSERT_EQ(ReplaceBetween(text, start, end, newText, true, true), *expected)
            << text.toStdString() << " " << start.toStdString() << " " << end.toStdString() << " "
            << newText.toStdString();
    }
}

// The case setting affects the search only; the replacement goes in as written. Ignoring case
// therefore moves the match in the paragraph row to the earlier closing tag. Among overlapping
// matches the leftmost wins: "aaa" becomes "ba".
TEST(UtilsTextChange, ReplaceFirst)
{
    struct Case
    {
        QString text, what, with;
        Qt::CaseSensitivity cs;
        QString result;
    } cases[] = {
        {"a.js b.js", ".js", ".min.js", Qt::CaseSensitive, "a.min.js b.js"},
        {"<P>x</P><p>y</p>", "</p>", "</C>", Qt::CaseSensitive, "<P>x</P><p>y</C>"},
        {"<P>x</P><p>y</p>", "</p>", "</C>", Qt::CaseInsensitive, "<P>x</C><p>y</p>"},
        {"aaa", "aa", "b", Qt::CaseSensitive, "ba"},
        {"abc", "x", "y", Qt::CaseSensitive, "abc"},
        {"abc", "abc", "", Qt::CaseSensitive, ""},
        // An empty search text is found nowhere: nothing is put in front of the text.
        {"name", "", "_preview", Qt::CaseSensitive, "name"},
        {"", "", "x", Qt::CaseSensitive, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what.toStdString() + " in " + c.text.toStdString());
        EXPECT_EQ(ReplaceFirst(c.text, c.what, c.with, c.cs), c.result);
    }
}

// A page template filled at once: a value that holds another placeholder's name stays as it
// is, every occurrence is filled, and the first of two placeholders starting alike is taken.
TEST(UtilsTextChange, FillPlaceholders_OnePassOverTheTemplate)
{
    // The order of the rows matters. "{K" also matches where "{KEY}" stands and loses only because
    // it comes later; "{K}" in the text does not match "{KEY}", so it becomes "never" followed by
    // the leftover brace. The value of the first row is itself a name in the table, which would
    // show up any second pass.
    const QList<std::pair<QString, QString>> table = {
        {"{TITLE}", "{ITEMS}"}, {"{KEY}", "k1"}, {"{ITEMS}", "<li>a</li>"}, {"{K", "never"}};
    const struct
    {
        QString text, result;
    } cases[] = {
        {"<h1>{TITLE}</h1><ul>{ITEMS}</ul>", "<h1>{ITEMS}</h1><ul><li>a</li></ul>"},
        {"{KEY}.{KEY}.{KEY}", "k1.k1.k1"},
        {"{K}{UNKNOWN}{", "never}{UNKNOWN}{"},
        {"", ""},
        {"plain", "plain"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(FillPlaceholders(c.text, table), c.result);
    }
    // An empty name would match at every position and, being first in the table, would win over
    // the real one, so it has to be passed over.
    EXPECT_EQ(FillPlaceholders("{TITLE}", {{"", "x"}, {"{TITLE}", "t"}}), "t");
}

// Only the "T" of "ÉTÉ" changes. Case mapping for the whole of Unicode would change the accented
// letters too, and names compared by this result would then match differently.
TEST(UtilsTextChange, LowerAZ_LowersOnlyTheLettersAToZ)
{
    const struct
    {
        QString text, result;
    } cases[] = {
        {"Hello WORLD-09 [@]", "hello world-09 [@]"},
        // Letters beyond A to Z keep their case, as the stored names were compared.
        {"ÉTÉ Ärger Straße İ", "ÉtÉ Ärger straße İ"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(LowerAZ(c.text), c.result);
    }
}

// The first occurrence stays and later ones are cut out, counted without overlap: in "aaaaa" the
// first "aa" is kept, the second removed, and the single "a" left over remains, giving "aaa".
TEST(UtilsTextChange, RemoveStringDuplicates)
{
    struct Case
    {
        QString text, sub, result;
    } cases[] = {
        {"a<br>b<br>c<br>", "<br>", "a<br>bc"},
        {"a<br>b", "<br>", "a<br>b"},
        {"abc", "<br>", "abc"},
        {"abc", "", "abc"},
        {"aaaaa", "aa", "aaa"},
        // Substrings that a stand-in marker for the first occurrence would have held.
        {"see the tree", "e", "se th tr"},
        {"Tag1 Tag2 Tag3", "Tag", "Tag1 2 3"},
        {"²²²x²²²", "²", "²x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sub.toStdString() + " in " + c.text.toStdString());
        EXPECT_EQ(RemoveStringDuplicates(c.text, c.sub), c.result);
    }
}

// The text is trimmed first, then its first character is raised and all others are lowered. A
// digit in front uses up that first place, so "1ABC" gets no capital at all. "ß" stays as it is
// instead of growing into "SS".
TEST(UtilsTextChange, CapitalizeWord)
{
    struct Case
    {
        QString text, result;
    } cases[] = {
        {"", ""},         {"  ", ""},       {" hELLO wORLD\t", "Hello world"},
        {"élan", "Élan"}, {"1ABC", "1abc"}, {"ßA", "ßa"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(CapitalizeWord(c.text), c.result);
    }
}

// The one-sided versions first trim blanks at both ends, then strip the character from their own
// side: " xxa bxx " loses its last blank in TrimLeftChar too. Blanks uncovered by the stripping
// stay, as in "  a" from "x  a". TrimChar removes those as well, so "x x" ends up empty.
TEST(UtilsTextChange, TrimCharFamily)
{
    struct Case
    {
        QString text, left, right, both;
    } cases[] = {
        {"x  a", "  a", "x  a", "a"}, {" xxa bxx ", "a bxx", "xxa b", "a b"},
        {"a  x", "a  x", "a  ", "a"}, {"x x", " x", "x ", ""},
        {"xxx", "", "", ""},          {"", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(TrimLeftChar(c.text, u'x'), c.left);
        EXPECT_EQ(TrimRightChar(c.text, u'x'), c.right);
        EXPECT_EQ(TrimChar(c.text, u'x'), c.both);
    }
}

// Whole CR LF pairs are taken off the end, however many there are, but a lone CR or LF is not half
// a pair and stays. With alsoTrim set, blanks and control codes at both ends go as well, including
// the LF left in " a\n".
TEST(UtilsTextChange, TrimTrailingCRLF)
{
    struct Case
    {
        QString text;
        bool alsoTrim;
        QString result;
    } cases[] = {
        {"a" + CRLF + CRLF, false, "a"},
        {"a\n" + CRLF, false, "a\n"},
        {"a\r", false, "a\r"},
        {" a " + CRLF, false, " a "},
        {" a " + CRLF, true, "a"},
        {" a\n" + CRLF, true, "a"},
        {CRLF, false, ""},
        {"", true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString() + (c.alsoTrim ? " alsoTrim" : ""));
        EXPECT_EQ(TrimTrailingCRLF(c.text, c.alsoTrim), c.result);
    }
}

TEST(UtilsTextChange, RemoveZeroWidthSpaces)
{
    const QChar zwsp(0x200B);
    EXPECT_EQ(RemoveZeroWidthSpaces(QString(zwsp) + "a" + zwsp + zwsp + "b" + zwsp), "ab");
    EXPECT_EQ(RemoveZeroWidthSpaces("ab"), "ab");
}

// The START and END markers fence the text, so its outer blanks are no longer at the edge, and
// each line break becomes a marker, leaving the text on one line.
TEST(UtilsTextChange, TextMarkers_RoundTrip)
{
    const QString text = " a" + CRLF + "b ";
    const QString marked = AddTextMarkers(text);
    EXPECT_EQ(marked, "¤¤START¤¤ a¤¤CR¤¤b ¤¤END¤¤");
    EXPECT_EQ(RemoveTextMarkers(marked), text);

    // These samples are the awkward ones: nothing at all, a pair among lone CR and LF characters
    // that must survive unchanged, and text whose own "¤" touches a marker, so that three of them
    // stand in a row and the right two must be taken.
    const QStringList samples = {"", CRLF, "\r\r\n\n", "x" + CRLF + CRLF + " ", "¤" + CRLF + "¤"};
    for (const QString &sample : samples) {
        SCOPED_TRACE(sample.toStdString());
        EXPECT_FALSE(AddTextMarkers(sample).contains(CRLF));
        EXPECT_EQ(RemoveTextMarkers(AddTextMarkers(sample)), sample);
    }
}

TEST(UtilsTextChange, RemoveTextMarkers_IgnoresLetterCase)
{
    EXPECT_EQ(RemoveTextMarkers("¤¤start¤¤a¤¤Cr¤¤b¤¤eNd¤¤"), "a" + CRLF + "b");
    EXPECT_EQ(RemoveTextMarkers("plain text"), "plain text");
}

// The list is changed in place. A line counts as empty when it holds only blanks or control codes;
// as with Trim, a no-break space is content and keeps its line.
TEST(UtilsTextLists, DeleteEmptyLines)
{
    QStringList lines = {"", "a", " \t", "b", "\r", QString(QChar(0x00A0))};
    DeleteEmptyLines(lines);
    EXPECT_EQ(lines, QStringList({"a", "b", QString(QChar(0x00A0))}));
}

// The last argument is what comes back when no line matches, and it is returned unchecked: 99 is
// far outside this list. Callers should pass a value they can tell from a real index. The
// comparison respects letter case.
TEST(UtilsTextLists, IndexOfLineStartingWith)
{
    const QStringList lines = {"ab", "cd", "ce"};
    EXPECT_EQ(IndexOfLineStartingWith(lines, "c", -1), 1);
    EXPECT_EQ(IndexOfLineStartingWith(lines, "ce", -1), 2);
    EXPECT_EQ(IndexOfLineStartingWith(lines, "x", -1), -1);
    EXPECT_EQ(IndexOfLineStartingWith(lines, "C", 99), 99);
    EXPECT_EQ(IndexOfLineStartingWith({}, "c", 7), 7);
}

TEST(UtilsTextNotifyEvent, FiresWithTheSender)
{
    QObject owner;
    QObject sender;
    QList<QObject *> calls;
    const TNotifyEvent event = MakeNotifyEvent(&owner, [&](QObject *s) { calls << s; });
    event(&sender);
    event(nullptr);
    EXPECT_EQ(calls, QList<QObject *>({&sender, nullptr}));
    // The wrapper is a child of the owner, and calling the event twice has not made a second one.
    EXPECT_EQ(owner.findChildren<TNotifyEventWrapper *>().size(), 1);
}

TEST(UtilsTextNotifyEvent, DoesNothingOnceTheOwnerIsGone)
{
    auto owner = std::make_unique<QObject>();
    int calls = 0;
    auto captured = std::make_shared<int>(0);
    // The procedure holds a copy of the shared pointer, so the use count shows whether the
    // procedure still exists.
    const TNotifyEvent event =
        MakeNotifyEvent(owner.get(), [&calls, captured](QObject *) { ++calls; });
    QPointer<TNotifyEventWrapper> wrapper = owner->findChild<TNotifyEventWrapper *>();
    // Without this check the later test for a null pointer would also pass if no wrapper had ever
    // been found.
    ASSERT_TRUE(wrapper);
    event(nullptr);
    // Destroying a QObject deletes its children, the wrapper among them. The event outlives both
    // here, and calling it again must neither reach the deleted wrapper nor run the procedure.
    owner.reset();
    EXPECT_TRUE(wrapper.isNull());
    // The procedure and what it holds went with the wrapper.
    EXPECT_EQ(captured.use_count(), 1);
    event(nullptr);
    EXPECT_EQ(calls, 1);
}

// With no owner to delete the wrapped procedure, the event has to keep it alive itself. The count
// of 2 inside the block is the test's pointer plus the one in the procedure; back at 1 after the
// block, it shows that nothing leaked.
TEST(UtilsTextNotifyEvent, WithoutOwnerLivesAsLongAsTheEvent)
{
    int calls = 0;
    auto captured = std::make_shared<int>(0);
    {
        const TNotifyEvent event =
            MakeNotifyEvent(nullptr, [&calls, captured](QObject *) { ++calls; });
        event(nullptr);
        EXPECT_EQ(captured.use_count(), 2);
    }
    EXPECT_EQ(captured.use_count(), 1);
    EXPECT_EQ(calls, 1);
}

// The opening has to stand at the very start, so a leading blank is enough to fail. It also has to
// be complete: "Nunc sapien mauris" fails without the comma and what follows it, and a single word
// from a sample text does not count.
TEST(UtilsTextPlaceholder, SampleOpeningsInAnyLetterCase)
{
    EXPECT_TRUE(IsPlaceholderText(QStringLiteral("lorem ipsum dolor sit amet")));
    EXPECT_TRUE(IsPlaceholderText(QStringLiteral("DONEC SED ORCI UT IPSUM, more")));
    EXPECT_TRUE(IsPlaceholderText(QStringLiteral("Nunc sapien mauris, x")));
    EXPECT_FALSE(IsPlaceholderText(QStringLiteral("Nunc sapien mauris")));
    EXPECT_FALSE(IsPlaceholderText(QStringLiteral("Ipsum")));
    EXPECT_FALSE(IsPlaceholderText(QStringLiteral(" Lorem ipsum dolor")));
    EXPECT_FALSE(IsPlaceholderText(QString()));
}

} // namespace sNKUtilsText_test
