/*
 * Checks script handling from text to disk: minifying, renaming identifiers by a map, and writing
 * and reading script files plain, minified or enciphered. Tables fix exact results first; a
 * corpus, its cuts and its random mutations then check general properties, such as literals
 * surviving, output never growing and the routines coming to an end. The file tests write with one
 * routine and read with its counterpart, so pass phrase and decoding flag have to fit each other.
 * The template pass phrase is shared by the whole process, so the test that changes it puts it
 * back.
 */
#include "SharedUni/sNKUtilsScript.h"

#include "SharedUni/sNKCodePages.h"
#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include "support/FileBytes.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QFileInfo>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <random>
#include <stdexcept>

namespace sNKUtilsScript_test {

// ---- minifier

TEST(ScriptMinifierTest, PreprocessScript_ShrinksCodeAndKeepsLiterals)
{
    // Joined to the inputs as a separate string, so that they really hold U+0000 in the middle.
    const QString nul(QChar(0));
    const struct
    {
        // Whether "/" starts an expression depends on what stands before it: after "(" or "=" it
        // does, after a name or ")" it divides. In "(a) / 2 / 'z'" both are divisions, so the
        // blanks around them go.
        QString input;
        // When set, a run of line breaks shrinks to one "\n", also from CR LF. When not set, a
        // break becomes a space between two names and nothing elsewhere: "f(x)\ng(y)" gives
        // "f(x)g(y)". No semicolon is added, so scripts minified this way must end their
        // statements themselves.
        bool keepLineBreaks;
        // A closed comment acts like a blank: it separates "a" from "b" but disappears before ";".
        // A block comment that never closes leaves the character U+0001 in its place.
        QString output;
    } cases[] = {
        {u"var  a = 1 ;\nvar b=2;"_qs, false, u"var a=1;var b=2;"_qs},
        {u"f(x)\ng(y)"_qs, false, u"f(x)g(y)"_qs},
        {u"f(x)\ng(y)"_qs, true, u"f(x)\ng(y)"_qs},
        {u"a\n\n\nb"_qs, false, u"a b"_qs},
        {u"a\n\n\nb"_qs, true, u"a\nb"_qs},
        {u"a\r\n\r\nb"_qs, true, u"a\nb"_qs},
        {u"x++\ny"_qs, false, u"x++y"_qs},
        {u"x = 'a  /* not a comment */  b'; // end"_qs, false,
         u"x='a  /* not a comment */  b';"_qs},
        {u"s = a.replace(/ +/g, ' ')"_qs, false, u"s=a.replace(/ +/g,' ')"_qs},
        {u"y = a / b / c"_qs, false, u"y=a/b/c"_qs},
        {u"x = (a) / 2 / 'z'"_qs, false, u"x=(a)/2/'z'"_qs},
        {u"a = `x  y`;"_qs, false, u"a=`x  y`;"_qs},
        {u"a /* open"_qs, false, u"a\u0001"_qs},
        {u"a/**/b /* c */ ;"_qs, false, u"a b;"_qs},
        {u"  \n\t x\t=\t1"_qs, false, u"x=1"_qs},
        {u"s = 'it\\'s  x';"_qs, false, u"s='it\\'s  x';"_qs},
        // A character class may hold "/" and "*" without closing the expression or opening a
        // comment.
        {u"s = t.replace(/[/ ]+/g, '-');"_qs, false, u"s=t.replace(/[/ ]+/g,'-');"_qs},
        {u"r = /[/*]x/; // c"_qs, false, u"r=/[/*]x/;"_qs},
        {u"r = /a\\/ b/;"_qs, false, u"r=/a\\/ b/;"_qs},
        // Line breaks and tabs inside a literal are part of its value.
        {u"t = `a\r\n${b}\r\n\tc`;"_qs, false, u"t=`a\r\n${b}\r\n\tc`;"_qs},
        {u"t = `a\r\n${b}\r\n\tc`;"_qs, true, u"t=`a\r\n${b}\r\n\tc`;"_qs},
        {u"s = 'a\\\r\nb';"_qs, false, u"s='a\\\r\nb';"_qs},
        // A literal that never closes is copied with the rest of the script as it is.
        {u"s = 'ab  c\n  d"_qs, false, u"s='ab  c\n  d"_qs},
        {u"t = `a\n  b"_qs, false, u"t=`a\n  b"_qs},
        {u"r = (/ab  [c/"_qs, false, u"r=(/ab  [c/"_qs},
        {u"s = 'a\\"_qs, false, u"s='a\\"_qs},
        // U+0000 ends the script, also inside a comment or a literal.
        {u"a;"_qs + nul + u" b;"_qs, false, u"a;"_qs},
        {u"a /* x"_qs + nul + u" */ b"_qs, false, u"a\u0001"_qs},
        {u"s = 'a"_qs + nul + u"b';"_qs, false, u"s='a"_qs},
        {QString(), false, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input.toStdString());
        EXPECT_EQ(PreprocessScript(c.input, c.keepLineBreaks, false), c.output);
    }
}

TEST(ScriptMinifierTest, PreprocessScript_RemovesDebugBlocksOnlyWhenAsked)
{
    // Each marker is a line comment of its own. With removal off the markers go like other
    // comments and the code between them stays.
    const QString script = u"x;// <DEBUG>\nlog(1);\n// </DEBUG>\ny;"_qs;
    EXPECT_EQ(PreprocessScript(script, false, true), u"x;y;"_qs);
    EXPECT_EQ(PreprocessScript(script, false, false), u"x;log(1);y;"_qs);
    // Every block goes; a start marker without an end stays with what follows it.
    EXPECT_EQ(PreprocessScript(
                  u"a;// <DEBUG>\nb;// </DEBUG>\nc;// <DEBUG>\nd;// </DEBUG>\ne;// <DEBUG>\nf;"_qs,
                  false, true),
              u"a;c;e;f;"_qs);
}

TEST(ScriptMinifierTest, IsScriptIdentChar_CoversNamesAndEverythingAboveAscii)
{
    // The backslash and U+007F count as part of a name as well, although both are ASCII.
    for (const QChar c : u"azAZ09_$\\\u007F\u00E9\u20AC"_qs)
        EXPECT_TRUE(IsScriptIdentChar(c)) << int(c.unicode());
    // Code numbers are printed on failure, since blanks and line breaks would not be visible.
    for (const QChar c : u" \t\n\r!\"#%&'()*+,-./:;<=>?@[]^`{|}~"_qs)
        EXPECT_FALSE(IsScriptIdentChar(c)) << int(c.unicode());
}

// ---- minifier on a corpus and its mutations

// Scripts with traps for a minifier (comment-like text in strings, template literals with
// placeholders, regular expressions holding "/" and quotes, divisions) and the literals each
// holds, which must reach the output exactly as written.
struct TCorpusScript
{
    QString script;
    // Spelled as in the source, with quotes, slashes and flags, because the tests search the
    // output for exactly this text.
    QStringList literals;
};

static QList<TCorpusScript> scriptCorpus()
{
    // The order matters: a later test takes the entry at index 2 for its divisions.
    QList<TCorpusScript> corpus = {
        {u"// A line comment with 'quotes' and \"doubles\"\n"
         "var url = \"http://example.com/*not*/a\"; /* block with // inside */\n"
         "var s = 'it\\'s // not a comment';\n"_qs,
         {u"\"http://example.com/*not*/a\""_qs, u"'it\\'s // not a comment'"_qs}},
        {u"function clean(path) {\n"
         "    return path.replace(/[/]+/g, '/').replace(/\\/\\*+/g, \"*\");\n"
         "}\n"
         "var trim = /[/ ]+$/, parts = s.split(/[/*]/); // split\n"_qs,
         {u"/[/]+/g"_qs, u"'/'"_qs, u"/\\/\\*+/g"_qs, u"\"*\""_qs, u"/[/ ]+$/"_qs, u"/[/*]/"_qs}},
        {u"var html = `<div class=\"${cls}\">  ${ items.map(function (i) { return i * 2; })"
         ".join(', ') }  </div>`;\n"
         "var half = total / 2 / count;\n"
         "var ratio = (a + b) / (c - d) / 'x'.length;\n"_qs,
         {u"`<div class=\"${cls}\">  ${ items.map(function (i) { return i * 2; })"
          ".join(', ') }  </div>`"_qs,
          u"'x'"_qs}},
        {u"if (!/^\\d+$/.test(v) && /[a-z]/i.test(w)) { x = v ? /x\\/y/ : /[\"']/; }\n"
         "var q = { re: /[\\]/]/, s: \"a\\\"b\" };\n"
         "var list = [/a b/, /c|d/];\n"_qs,
         {u"/^\\d+$/"_qs, u"/[a-z]/i"_qs, u"/x\\/y/"_qs, u"/[\"']/"_qs, u"/[\\]/]/"_qs,
          u"\"a\\\"b\""_qs, u"/a b/"_qs, u"/c|d/"_qs}},
        {u"var a = \"/* not */\", b = '// not', c = \"\\\\\", d = '\\\\\\'';\n"
         "var e = \"tab\\there\";   // an escape sequence, not a tab\n"
         "var f = '  spaced  ' + \"x\" + '\"' + \"'\";\n"_qs,
         {u"\"/* not */\""_qs, u"'// not'"_qs, u"\"\\\\\""_qs, u"'\\\\\\''"_qs,
          u"\"tab\\there\""_qs, u"'  spaced  '"_qs, u"'\"'"_qs, u"\"'\""_qs}},
        {u"var tpl = `line one\n    line two ${name}\nend`;\n"
         "// <DEBUG>\nconsole.log(tpl);\n// </DEBUG>\n"
         "var g = x / y; var h = (p) / q / r;\n"_qs,
         {u"`line one\n    line two ${name}\nend`"_qs}},
    };
    // The same scripts with the line breaks the program's texts have.
    const qsizetype count = corpus.size();
    // The count is taken beforehand because the loop appends to the list it walks; six scripts
    // become twelve.
    for (qsizetype i = 0; i < count; ++i) {
        // A copy, not a reference, since appending may move the list's elements.
        TCorpusScript crlf = corpus[i];
        crlf.script.replace(u"\n"_qs, u"\r\n"_qs);
        // Breaks inside a template literal are part of its value, so the expected literals change
        // along with the script.
        for (QString &literal : crlf.literals)
            literal.replace(u"\n"_qs, u"\r\n"_qs);
        corpus.append(crlf);
    }
    return corpus;
}

// Runs the work on another thread and ends the test program when it does not finish in time: a
// minifier that loops must fail the run rather than hang it.
static void runWithDeadline(const std::function<void()> &work)
{
    // The limit covers the whole work, not a single input.
    constexpr std::chrono::seconds limit(120);
    // The explicit policy forces a new thread. A deferred task would never report a timeout and
    // would run, without any limit, in `get`.
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(limit) == std::future_status::timeout) {
        std::fprintf(stderr, "The script routines did not finish within %lld seconds.\n",
                     static_cast<long long>(limit.count()));
        // A running thread cannot be stopped, and the destructor of a future from `std::async`
        // waits for it, so returning or throwing here would hang. `_Exit` leaves without running
        // destructors.
        std::_Exit(EXIT_FAILURE);
    }
    // Passes on an exception thrown by the work.
    done.get();
}

// Applies one to four small random edits, so that the text stays close to a script but its quotes,
// brackets and comments no longer pair up.
static QString mutate(const QString &script, std::mt19937 &random)
{
    // Mostly characters that open, close or escape something, plus U+0001, which the minifier
    // itself writes, and U+0000, which ends a script.
    static const QString alphabet =
        u"'\"`/\\*[](){}$\r\n\t +-=;:,.!?|&%x0\u00E9\u0001"_qs + QChar(0);
    QString text = script;
    // Gives a number from 0 to bound - 1. A bound of 0 occurs once the text is empty and would
    // make the range of the distribution invalid, so it simply gives 0.
    const auto below = [&random](qsizetype bound) {
        return bound <= 0
                   ? qsizetype(0)
                   : qsizetype(std::uniform_int_distribution<qsizetype>(0, bound - 1)(random));
    };
    const int steps = 1 + int(below(4));
    for (int step = 0; step < steps; ++step) {
        // May equal the size, so that insertions can also append.
        const qsizetype at = below(text.size() + 1);
        switch (below(5)) {
        case 0:
            text.insert(at, alphabet[below(alphabet.size())]);
            break;
        case 1:
            // Takes out up to five characters; fewer when the end is nearer, none when the
            // position is the end itself.
            text.remove(at, 1 + below(5));
            break;
        case 2:
            // Repeats a piece of up to twelve characters elsewhere, which can double a quote or a
            // comment opener. `mid` makes a copy, so the insertion does not disturb its source.
            text.insert(at, text.mid(below(text.size()), 1 + below(12)));
            break;
        case 3:
            if (text.size() > 1) {
                const qsizetype other = below(text.size());
                // The position may be one past the last character, which can be inserted at but
                // not swapped.
                const qsizetype here = qMin(at, text.size() - 1);
                std::swap(text[here], text[other]);
            }
            break;
        default:
            // Cuts off the rest, possibly leaving an empty text for the steps that follow.
            text.truncate(at);
            break;
        }
    }
    return text;
}

TEST(ScriptMinifierTest, PreprocessScript_KeepsEveryLiteralOfTheCorpus)
{
    for (const TCorpusScript &entry : scriptCorpus()) {
        for (const bool keepLineBreaks : {false, true}) {
            SCOPED_TRACE(entry.script.toStdString());
            // Debug blocks are removed here, which the check for "console.log" below relies on: in
            // the corpus that call stands only inside such a block.
            const QString output = PreprocessScript(entry.script, keepLineBreaks, true);
            for (const QString &literal : entry.literals)
                EXPECT_TRUE(output.contains(literal))
                    << "literal " << literal.toStdString() << "\noutput " << output.toStdString();
            EXPECT_FALSE(output.contains(u"console.log"_qs));
            // Strictly smaller, because each script of the corpus holds blanks or comments that
            // can go.
            EXPECT_LT(output.size(), entry.script.size());
        }
    }
    // Divisions stay divisions.
    const QString output = PreprocessScript(scriptCorpus()[2].script, false, true);
    EXPECT_TRUE(output.contains(u"total/2/count"_qs)) << output.toStdString();
    EXPECT_TRUE(output.contains(u"(a+b)/(c-d)/'x'.length"_qs)) << output.toStdString();
}

TEST(ScriptMinifierTest, ScriptRoutines_EndOnEveryCutAndMutationOfTheCorpus)
{
    // Names such as "count" and "items" occur in the corpus, so the renamer really has
    // replacements to make; the comment line must be skipped.
    const QString map = u"name=n\ncount=c\nSC_ID=7\n// x=y\nitems=it"_qs;
    runWithDeadline([&map] {
        // A failed assertion in here leaves only this one call, and the remaining inputs are still
        // tried.
        const auto check = [&map](const QString &input) {
            for (const bool keepLineBreaks : {false, true}) {
                const QString output = PreprocessScript(input, keepLineBreaks, true);
                // Nothing is ever written twice: every character out stands for one read.
                ASSERT_LE(output.size(), input.size()) << input.toStdString();
                // The result is not looked at; what counts is that the call returns. The renamer
                // gets both the minified and the raw text, so it also meets literals left open.
                RenameScriptIdentifiers(output, map);
            }
            RenameScriptIdentifiers(input, map);
        };
        const QList<TCorpusScript> corpus = scriptCorpus();
        for (const TCorpusScript &entry : corpus) {
            // Every cut leaves some literal or comment open somewhere.
            for (qsizetype cut = 0; cut <= entry.script.size(); ++cut)
                check(entry.script.left(cut));
        }
        // The fixed seed gives a build the same mutations on each run, so a failure can be
        // repeated. Another standard library may derive different numbers from it.
        std::mt19937 random(20240611);
        // The rounds cycle through the twelve scripts, about 1,667 mutations for each.
        for (int round = 0; round < 20000; ++round)
            check(mutate(corpus[round % corpus.size()].script, random));
    });
}

// ---- renamer

TEST(ScriptRenamerTest, RenameScriptIdentifiers_ReplacesWholeNamesInCode)
{
    const struct
    {
        // One "name=replacement" per line, ended by LF or CR LF; blanks around both parts are
        // ignored.
        QString map;
        // A name matches only as a whole and not after a dot: "counter" and "obj.$.count" stay,
        // while in "count.x" the part before the dot is replaced. Blanks inside the brackets go
        // with a replacement, so "[ count ]" becomes "[c]", but "[ ]" stays.
        QString input;
        // Replacements are not searched again: with a=b and b=c, "a b" becomes "b c", not "c c".
        // Quoted text normally stays, as 'count' does, but 'SC_ID' is replaced inside its quotes.
        QString output;
    } cases[] = {
        {u"count=c"_qs, u"count+1 ${count} [ count ] counter obj.$.count 'count' %count% count"_qs,
         u"c+1 ${c} [c] counter obj.$.count 'count' %count% c"_qs},
        {u"SC_ID=77"_qs, u"var id = 'SC_ID';"_qs, u"var id = '77';"_qs},
        {u"a=b\r\nb=c"_qs, u"a b"_qs, u"b c"_qs},
        {u"ab=x\nabc=y"_qs, u"ab abc abcd"_qs, u"x y abcd"_qs},
        {u" count = c "_qs, u"x=count;"_qs, u"x=c;"_qs},
        {u"count=c"_qs, u"${count[0]} [count] [count ] `count` \"count\" count.x"_qs,
         u"${c[0]} [c] [c] `count` \"count\" c.x"_qs},
        {u"count=c"_qs, u"x=/count/g;y=count;"_qs, u"x=/count/g;y=c;"_qs},
        // An escaped backslash ends a string; a quote inside a character class does not open one.
        {u"count=c"_qs, u"s='C:\\\\';t='count';count;"_qs, u"s='C:\\\\';t='count';c;"_qs},
        {u"count=c"_qs, u"r=(/[/']/gm);m='count';count"_qs, u"r=(/[/']/gm);m='count';c"_qs},
        {u"count=c"_qs, u"$count"_qs, u"$c"_qs},
        {u"SC_ID=7"_qs, u"$.SC_ID SC_IDS xSC_ID SC_ID"_qs, u"$.SC_ID SC_IDS xSC_ID 7"_qs},
        // Comment lines and lines without a name change nothing.
        {u"// count=c\n=x\n\nnothing"_qs, u"count [ ] ${} x"_qs, u"count [ ] ${} x"_qs},
        {QString(), u"count"_qs, u"count"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.map.toStdString() + " | " + c.input.toStdString());
        EXPECT_EQ(RenameScriptIdentifiers(c.input, c.map), c.output);
    }
}

// ---- files

class ScriptFileTest : public TempHomeTest
{};

TEST_F(ScriptFileTest, WriteTextFileEnc_WithPreprocess_WritesTheMinifiedScript)
{
    // Combines a debug block, a line comment, CR LF breaks and a literal with two blanks and
    // non-ASCII characters, so one file shows each step of the pre-processing.
    const QString script = u"var  count = 1;// <DEBUG>\r\nlog(count);\r\n// </DEBUG>\r\n"
                           "count++; // more\r\nshow('é  €');"_qs;
    const QString path = filePath(u"s.js"_qs);

    EXPECT_TRUE(WriteTextFileEnc(path, script, TEncoding::UTF8, false, true, QString()));
    // Bytes are compared rather than decoded text, so that the encoding and a byte order mark are
    // checked too.
    EXPECT_EQ(ReadBytes(path), u"var count=1;count++;show('é  €');"_qs.toUtf8());

    // The first flag adds the byte order mark; the map then renames "count" in the code that is
    // left.
    EXPECT_TRUE(WriteTextFileEnc(path, script, TEncoding::UTF8, true, true, u"count=n"_qs));
    EXPECT_EQ(ReadBytes(path), "\xEF\xBB\xBF" + u"var n=1;n++;show('é  €');"_qs.toUtf8());

    // Without pre-processing the text goes out unchanged and the map is not used.
    EXPECT_TRUE(WriteTextFileEnc(path, script, TEncoding::UTF8, false, false, u"count=n"_qs));
    EXPECT_EQ(ReadBytes(path), script.toUtf8());
}

TEST_F(ScriptFileTest, WriteTextFileEnc_IntoMissingFolder_ReportsFailure)
{
    const QString path = filePath(u"missing/s.js"_qs);
    // The missing folder is not created, and the failure comes back as false, with pre-processing
    // and without.
    EXPECT_FALSE(WriteTextFileEnc(path, u"a;"_qs, TEncoding::UTF8, false, true, QString()));
    EXPECT_FALSE(WriteTextFileEnc(path, u"a;"_qs, TEncoding::UTF8, false, false, QString()));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(ScriptFileTest, WriteCipheredFile_ReadsBackTheTextItWrote)
{
    // Ends with a line break, which has to survive the round trip.
    const QString text = u"<?php\r\n$x = 'é €';\r\n// last line\r\n"_qs;
    const QString path = filePath(u"t.php"_qs);
    ASSERT_TRUE(WriteCipheredFile(path, text, u"Rk58VamedQj"_qs));

    const QByteArray stored = ReadBytes(path);
    // Latin-1 maps each byte to one character, so the check sees the stored bytes unaltered.
    EXPECT_TRUE(LooksCiphered(QString::fromLatin1(stored))) << stored.toStdString();
    // The first flag tells whether the deciphered characters are UTF-8 bytes still to be decoded,
    // the second whether a text that does not decipher gives an empty result.
    EXPECT_EQ(ReadCipheredFile(path, u"Rk58VamedQj"_qs, false, false), text);
    EXPECT_EQ(ReadCipheredFileAnsi(path, u"Rk58VamedQj"_qs, false), text);

    // One line break after the cipher text is allowed.
    WriteBytes(path, stored + "\r\n");
    EXPECT_EQ(ReadCipheredFile(path, u"Rk58VamedQj"_qs, false, true), text);

    // Another pass phrase does not decipher it: the text as read, or nothing.
    EXPECT_EQ(ReadCipheredFile(path, u"other"_qs, false, false), QString::fromLatin1(stored));
    EXPECT_EQ(ReadCipheredFile(path, u"other"_qs, false, true), QString());
    EXPECT_EQ(ReadCipheredFileAnsi(path, u"other"_qs, false), QString::fromLatin1(stored));

    EXPECT_FALSE(WriteCipheredFile(filePath(u"missing/t.php"_qs), text, u"k"_qs));
}

TEST_F(ScriptFileTest, ReadCipheredFile_DecodesTemplatesEncipheredAsUtf8Bytes)
{
    const QString text = u"var s = \"Café à 5 €\";"_qs;
    const QString path = filePath(u"t.js"_qs);
    // The UTF-8 bytes are first read as single ANSI characters, so "é" (C3 A9) is enciphered as
    // the two characters "Ã©". Reading with the decoding flag set joins them into "é" again.
    ASSERT_TRUE(WriteCipheredFile(path, DecodeText(text.toUtf8(), TEncoding::ANSI), u"p"_qs));
    EXPECT_EQ(ReadCipheredFile(path, u"p"_qs, true, true), text);
    EXPECT_EQ(ReadCipheredFileAnsi(path, u"p"_qs, true), text);
}

TEST_F(ScriptFileTest, ReadCipheredFile_OfPlainTemplate_GivesItUnchangedOrEmpty)
{
    const QString path = filePath(u"plain.js"_qs);
    // Reading a plain file turns LF into CR LF and drops the last break, so the two lines come
    // back as one text without a break at its end.
    WriteBytes(path, "var s = \"\xC3\xA9\";\nf();\n");
    EXPECT_EQ(ReadCipheredFile(path, TemplatePassPhrase(), true, false),
              u"var s = \"é\";\r\nf();"_qs);
    EXPECT_EQ(ReadCipheredFile(path, TemplatePassPhrase(), false, false),
              u"var s = \"é\";\r\nf();"_qs);
    // Insisting on a cipher text gives nothing for a plain template, even though the file could be
    // read.
    EXPECT_EQ(ReadCipheredFile(path, TemplatePassPhrase(), true, true), QString());
    EXPECT_EQ(ReadCipheredFileAnsi(path, TemplatePassPhrase(), false),
              u"var s = \"é\";\r\nf();"_qs);

    // A one-word template looks like a cipher text but does not decipher.
    WriteBytes(path, "abc");
    EXPECT_EQ(ReadCipheredFile(path, TemplatePassPhrase(), false, false), u"abc"_qs);
    EXPECT_EQ(ReadCipheredFile(path, TemplatePassPhrase(), false, true), QString());
}

TEST_F(ScriptFileTest, ReadCipheredFile_MissingGivesEmptyAndUnreadableThrows)
{
    // A missing file is an ordinary case and gives an empty text. A folder exists but cannot be
    // read as a file, so it throws; callers have to handle both.
    EXPECT_EQ(ReadCipheredFile(filePath(u"missing.js"_qs), u"p"_qs, true, false), QString());
    EXPECT_EQ(ReadCipheredFileAnsi(filePath(u"missing.js"_qs), u"p"_qs, true), QString());
    EXPECT_THROW(ReadCipheredFile(dir(), u"p"_qs, true, false), std::runtime_error);
    EXPECT_THROW(ReadCipheredFileAnsi(dir(), u"p"_qs, true), std::runtime_error);
}

TEST(TemplatePassPhraseTest, StartsAtTheBuildValueAndFollowsTheSetting)
{
    const QString built = QString::fromUtf8(ZANVO_TEMPLATE_PASSPHRASE);
    // Asserted, because going on from another value would mean restoring the wrong one below.
    ASSERT_EQ(TemplatePassPhrase(), built);
    SetTemplatePassPhrase(u"from settings"_qs);
    EXPECT_EQ(TemplatePassPhrase(), u"from settings"_qs);
    // Later tests in the same process decipher templates with this value. The check before it is
    // not a fatal one, so this line is reached even when that check fails.
    SetTemplatePassPhrase(built);
    EXPECT_EQ(TemplatePassPhrase(), built);
}

TEST(TemplateBuildTest, TemplateEncipheredByTheBuild_ReadsAsItsPlainSource)
{
    const QString plain = TestSourceDir() + u"/SharedUni/data/templates/sample.js"_qs;
    const QString enciphered = TestEncipheredDir() + u"/templates/sample.js"_qs;
    ASSERT_TRUE(QFileInfo::exists(enciphered));

    // The plain source goes through the same reader, so its line breaks are brought to CR LF in
    // the same way before the comparison.
    const QString expected = ReadCipheredFile(plain, TemplatePassPhrase(), true, false);
    // The fixture has several lines and non-ASCII text, so both matter on the way.
    ASSERT_TRUE(expected.contains(u"é"_qs) && expected.contains(u"€"_qs)) << expected.toStdString();
    ASSERT_TRUE(expected.contains(u"\r\n"_qs));

    const QByteArray stored = ReadBytes(enciphered);
    EXPECT_TRUE(LooksCiphered(QString::fromLatin1(stored))) << stored.toStdString();
    // With the last flag set, a template that does not decipher gives an empty text instead of its
    // raw content, so a wrong pass phrase shows up clearly.
    EXPECT_EQ(ReadCipheredFile(enciphered, TemplatePassPhrase(), true, true), expected);
    // What was enciphered are the UTF-8 bytes, each taken as one Windows-1252 character.
    EXPECT_EQ(ReadCipheredFile(enciphered, TemplatePassPhrase(), false, true),
              DecodeText(expected.toUtf8(), TEncoding::ANSI));
}

} // namespace sNKUtilsScript_test
