/*
 * Checks that translation catalogues in gettext's PO format survive being written and read, and
 * that lookups in them give the right text. Entries are built in memory, written with WritePOFile,
 * read back with ReadPOFile and compared; files from other tools and older versions are written as
 * raw bytes instead. Line breaks are CR LF in memory and a backslash with n in the file, so both
 * directions have to convert. POTranslate is tried on catalogues that were sorted first.
 */
#include "locale/sNKPOFile.h"

#include "SharedUni/sNKUtilsTextFile.h"

#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QFile>
#include <QProcess>

// Failures show the entries' texts.
void PrintTo(const POEntry &entry, std::ostream *os)
{
    *os << "{msgid " << ::testing::PrintToString(entry.untranslated_string) << ", msgstr "
        << ::testing::PrintToString(entry.translated_string) << ", # "
        << ::testing::PrintToString(entry.translator_comments) << ", #. "
        << ::testing::PrintToString(entry.extracted_comments)
        << ", #: " << ::testing::PrintToString(entry.references) << ", #, "
        << ::testing::PrintToString(entry.flags) << "}";
}

namespace sNKPOFile_test {

namespace {

// The flags are not a parameter and stay as a new POEntry has them; a test that expects flags sets
// them on the result.
POEntry Entry(const QString &msgid, const QString &msgstr = QString(),
              const QString &comments = QString(), const QString &extracted = QString(),
              const QString &references = QString())
{
    POEntry entry;
    entry.untranslated_string = msgid;
    entry.translated_string = msgstr;
    entry.translator_comments = comments;
    entry.extracted_comments = extracted;
    entry.references = references;
    return entry;
}

void WriteRaw(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    // A failed assertion leaves only this helper, not the test that called it. The file is opened
    // without text mode, so the line breaks and the byte order mark arrive on disk exactly as
    // given.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed when the object goes out of scope, so the bytes are written out before
    // the caller starts to read.
    file.write(bytes);
}

} // namespace

class POFileTest : public TempHomeTest
{
protected:
    // Unsorted by default, so that entries come back in file order and can be compared by
    // position.
    TPOFile readBack(const QString &fileName, bool bSort = false)
    {
        TPOFile read;
        ReadPOFile(fileName, read, bSort);
        return read;
    }
};

// Texts that a user may type anywhere, each with a translation shaped like it so that gettext's
// own checks (line breaks at both ends of both texts) hold.
TEST_F(POFileTest, HostileTextsRoundTripAndPassGettextChecks)
{
    // Not const, because writing with the sort argument set reorders this list itself, which is
    // checked further down.
    TPOFile catalogue = {
        Entry(R"(Say "hi")", R"(Dis "salut")"),
        Entry(R"(C:\new\table\x41\101)", R"(C:\neu\tab\x41\101)"),
        Entry(QStringLiteral("typed \\n, \\\" and a final \\"), QStringLiteral("getippt \\n \\")),
        Entry(QStringLiteral("a\r\nb"), QStringLiteral("x\r\ny")),
        Entry(QStringLiteral("\r\nboth ends\r\n"), QStringLiteral("\r\nbeide\r\n")),
        Entry(QStringLiteral("lone\nLF and lone\rCR\ttab\x01"), QStringLiteral("nur\nLF\r\t\x01")),
        Entry(QStringLiteral("\"\r\nmsgstr \"injected\"\r\n#"), QStringLiteral("\"\r\nx\r\n#")),
        Entry(QStringLiteral("Grüße · 日本 · emoji 😀"), QString()),
        Entry(QStringLiteral("<p>html</p>"), QString(),
              QStringLiteral("plain\nmsgid \"evil\"\r\n\r\nmore"),
              QStringLiteral("https://example.com/en/a.html\r\nhttps://example.com/en/b.html"),
              QStringLiteral("muid=m1")),
    };
    const QString fileName = filePath(QStringLiteral("texts.po"));
    ASSERT_TRUE(WritePOFile(fileName, catalogue, true));

    // A comment's lines come back with CR LF between them, whatever broke them.
    for (POEntry &entry : catalogue)
        entry.translator_comments.replace(QStringLiteral("plain\n"), QStringLiteral("plain\r\n"));
    // The copy is taken after writing. Sorting it must change nothing, which shows that
    // WritePOFile left the caller's list in sorted order.
    TPOFile expected = catalogue;
    SortPOFile(expected);
    EXPECT_EQ(catalogue, expected) << "written in sorted order";
    EXPECT_EQ(readBack(fileName), expected);

    const QByteArray bytes = ReadTextFileEnc(fileName, TEncoding::UTF8).toUtf8();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    // Files of older versions open with the same line, as a later test shows, so this line alone
    // does not tell how backslashes in a file are to be read.
    EXPECT_TRUE(bytes.startsWith("# PO FILE MADE WITH ZANVO\r\n# DATE : "));

    QProcess msgfmt;
    // The option -c turns on gettext's own checks of header, formats and line breaks; the compiled
    // result is thrown away, only the exit code matters.
    msgfmt.start(TestMsgfmtProgram(), {QStringLiteral("-c"), QStringLiteral("-o"),
                                       QStringLiteral("/dev/null"), fileName});
    // This is also false when the program could not be started, so the exit code below is read
    // only after a real run.
    ASSERT_TRUE(msgfmt.waitForFinished(30000));
    EXPECT_EQ(msgfmt.exitCode(), 0) << msgfmt.readAllStandardError().toStdString();
}

// Whatever a text holds, a written catalogue reads back as it was: the words of the header's
// values at the start of a text's line, quotes, backslashes, tabs, line breaks, empty texts.
TEST_F(POFileTest, WrittenCatalogueReadsBackUnchanged)
{
    const QStringList texts = {
        QStringLiteral("Intro\r\nMIME-Version: 1.0\r\nContent-Type: text/plain\r\n"
                       "Content-Transfer-Encoding: 8bit"),
        QStringLiteral("Content-Type: text/html\r\nthe first line too"),
        QStringLiteral("a\r\ncontent-type: lower case\r\nMIME-VERSION: upper case\r\n"),
        QStringLiteral("a\r\n\"Content-Type: quoted\"\r\n\\Content-Type: after a backslash"),
        QStringLiteral("C:\\dir\\new\r\n\\\"\r\n\\"),
        QStringLiteral("\ttab\r\n\tContent-Transfer-Encoding:\t8bit\t"),
        QStringLiteral("\r\n"),
        QStringLiteral("\r\n\r\n\r\nMIME-Version:\r\n\r\n"),
        QStringLiteral("msgstr \"x\"\r\n\"MIME-Version: 1.0\\n\"\r\n"),
        QStringLiteral("single line MIME-Version: 1.0"),
    };
    // The header of a PO file is itself an entry with an empty msgid. A first entry of that same
    // form shows that the reader drops only the header and keeps what follows it.
    TPOFile catalogue = {Entry(QString())};
    for (const QString &text : texts) {
        catalogue.append(Entry(text, text));
        // The same source text comes back for each of the ten texts with another translation, so
        // neither writing nor reading may merge entries with equal msgid.
        catalogue.append(Entry(QStringLiteral("source"), text, QStringLiteral("MIME-Version: 1"),
                               QStringLiteral("Content-Type: x\r\n\"Content-Type: y")));
        catalogue.append(Entry(text));
        catalogue.append(Entry(QString()));
        // An entry of no source text is no header: its translation's lines are all kept.
        catalogue.append(Entry(QString(), text));
    }
    catalogue.append(Entry(QString(), QStringLiteral("translation of nothing")));
    catalogue.append(Entry(QString()));

    const QString fileName = filePath(QStringLiteral("texts.po"));
    // Sorting is off, since the entries are compared one by one at their own index.
    ASSERT_TRUE(WritePOFile(fileName, catalogue, false));
    const TPOFile read = readBack(fileName);
    // With one entry in front, five for each of ten texts and two at the end, 53 must come back.
    // Fewer would make the loop read past the end.
    ASSERT_EQ(read.size(), catalogue.size());
    for (qsizetype i = 0; i < catalogue.size(); ++i)
        EXPECT_EQ(read.at(i), catalogue.at(i)) << "entry " << i;
}

TEST_F(POFileTest, QuotingOfQuotesBackslashesAndLineBreaks)
{
    EXPECT_EQ(POQuote(QStringLiteral("a \"b\"")), QStringLiteral(R"("a \"b\"")"));
    EXPECT_EQ(POQuote(QStringLiteral("a\\nb")), QStringLiteral(R"("a\\nb")"));
    // A text with a line break starts with an empty string and then takes one quoted line per text
    // line. CR LF inside the text becomes a backslash and n; the CR LF in the result only
    // separates the lines of the file.
    EXPECT_EQ(POQuote(QStringLiteral("a\r\nb")), QStringLiteral("\"\"\r\n\"a\\n\"\r\n\"b\""));
    // A break at the end leaves an empty last line, written as an empty pair of quotes.
    EXPECT_EQ(POQuote(QStringLiteral("a\r\n")), QStringLiteral("\"\"\r\n\"a\\n\"\r\n\"\""));

    const QString text = GeneratePOText({Entry(QStringLiteral("s"), QString(), QStringLiteral("c"),
                                               QStringLiteral("x\r\ny"), QStringLiteral("r"))});
    // Only the end is compared because the header before it holds the date. Each line of a comment
    // needs its own mark: "x" and "y" become two lines, or the second would be read as something
    // other than a comment.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n\r\n# c\r\n#. x\r\n#. y\r\n#: r\r\n"
                                             "msgid \"s\"\r\nmsgstr \"\"\r\n")))
        << text.toStdString();
}

// Files of older versions wrote backslashes as typed; their "\n" was always a line break.
TEST_F(POFileTest, OlderFilesReadInTheirOwnForm)
{
    // The file holds single backslashes here. The same bytes are used twice below, and only what
    // stands before them decides how they are read.
    const QByteArray body = "msgid \"\"\r\nmsgstr \"\"\r\n\"MIME-Version: 1.0\\n\"\r\n\r\n"
                            "msgid \"C:\\dir\\table \\\"q\\\"\"\r\n"
                            "msgstr \"\"\r\n\"a\\n\"\r\n\"b\"\r\n";
    WriteRaw(filePath(QStringLiteral("old.po")),
             "\xEF\xBB\xBF# PO FILE MADE WITH ZANVO\r\n# DATE : 1/2/2020\r\n# \r\n" + body);
    // In the older form a backslash stays as typed, except before a quote and in the mark for a
    // line break, so the path comes back whole.
    EXPECT_EQ(readBack(filePath(QStringLiteral("old.po"))),
              TPOFile({Entry(QStringLiteral("C:\\dir\\table \"q\""), QStringLiteral("a\r\nb"))}));

    // The same lines from a translator's tool are read with the escapes of the format.
    WriteRaw(filePath(QStringLiteral("other.po")), "# Translated\n" + body);
    // Read by the rules of the format, the backslash and t of "\table" become a tab, leaving
    // "able". The one before "dir" starts no known escape and is kept.
    EXPECT_EQ(readBack(filePath(QStringLiteral("other.po"))),
              TPOFile({Entry(QStringLiteral("C:\\dir\table \"q\""), QStringLiteral("a\r\nb"))}));
}

TEST_F(POFileTest, ReaderSkipsHeaderAndForeignLines)
{
    // Obsolete entries, the context, previous texts and empty comments leave no trace in the
    // result. A fuzzy entry is read like the others and keeps its flag; leaving it out is the task
    // of the lookup. Strings on following lines are joined with nothing between them.
    WriteRaw(filePath(QStringLiteral("tool.po")),
             "# header comment\nmsgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: x\\n\"\n"
             "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
             "#~ msgid \"obsolete\"\nmsgctxt \"ctx\"\n#| msgid \"previous\"\n#\n"
             "#, fuzzy\nmsgid \"b\"\nmsgstr \"B\"\n\n\n\n"
             "msgid \"a\"\nmsgstr \"\"\n\"first \"\n\"last\"\n");
    EXPECT_EQ(readBack(filePath(QStringLiteral("tool.po")), true),
              TPOFile({Entry(QStringLiteral("a"), QStringLiteral("first last")), [] {
                           POEntry b = Entry(QStringLiteral("b"), QStringLiteral("B"));
                           b.flags = QStringLiteral("fuzzy");
                           return b;
                       }()}));

    // The header ends at the first blank line. Without one, the msgid that follows directly counts
    // as part of it and no entry is left.
    WriteRaw(filePath(QStringLiteral("noblank.po")), "msgid \"\"\nmsgstr \"\"\nmsgid \"a\"\n");
    EXPECT_TRUE(readBack(filePath(QStringLiteral("noblank.po"))).isEmpty());
    // A missing file must empty the list as well, or the caller would go on with the entries of an
    // earlier catalogue.
    TPOFile kept = {Entry(QStringLiteral("x"))};
    ReadPOFile(filePath(QStringLiteral("missing.po")), kept, true);
    EXPECT_TRUE(kept.isEmpty());
}

TEST_F(POFileTest, TranslateLooksUpTheSortedCatalogue)
{
    TPOFile catalogue = {Entry(QStringLiteral("b"), QStringLiteral("B")),
                         Entry(QStringLiteral("a"), QStringLiteral("A")),
                         Entry(QStringLiteral("empty")), Entry(QStringLiteral("B"), "upper")};
    // The catalogue is sorted before the lookups. The order has to keep "b" and "B" apart, as they
    // have different translations; an entry without translation and an unknown text both give back
    // the text asked for.
    SortPOFile(catalogue);
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {{"a", "A"}, {"b", "B"}, {"B", "upper"}, {"empty", "empty"}, {"none", "none"}};
    for (const auto &c : cases)
        EXPECT_EQ(POTranslate(catalogue, QString::fromUtf8(c.text)), QString::fromUtf8(c.expected))
            << c.text;
    EXPECT_EQ(POTranslate(TPOFile(), QStringLiteral("a")), u"a");
}

// A fuzzy entry holds a guess that awaits the translator's review; gettext leaves it out of the
// catalogue it compiles, and so do we: its text stays untranslated.
TEST_F(POFileTest, FuzzyEntriesTranslateNothing)
{
    // Fuzzy has to be found among several flags, on a second flag line and without a space after
    // the comma, while c-format alone does not block a translation. The text "six" occurs twice:
    // the lookup must pass over the fuzzy entry and find the finished one.
    WriteRaw(filePath(QStringLiteral("fuzzy.po")),
             "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
             "msgid \"one\"\nmsgstr \"un\"\n\n"
             "#, fuzzy\nmsgid \"two\"\nmsgstr \"deux\"\n\n"
             "#, fuzzy, c-format\nmsgid \"three %d\"\nmsgstr \"trois %d\"\n\n"
             "#, c-format\n#,fuzzy\nmsgid \"four\"\nmsgstr \"quatre\"\n\n"
             "#, c-format\nmsgid \"five %d\"\nmsgstr \"cinq %d\"\n\n"
             "#, fuzzy\nmsgid \"six\"\nmsgstr \"six?\"\n\nmsgid \"six\"\nmsgstr \"SIX\"\n");
    // Sorted while reading, so the two entries for "six" stand next to each other when POTranslate
    // looks for the text.
    const TPOFile catalogue = readBack(filePath(QStringLiteral("fuzzy.po")), true);
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {{"one", "un"},    {"two", "two"},         {"three %d", "three %d"},
                 {"four", "four"}, {"five %d", "cinq %d"}, {"six", "SIX"}};
    for (const auto &c : cases)
        EXPECT_EQ(POTranslate(catalogue, QString::fromUtf8(c.text)), QString::fromUtf8(c.expected))
            << c.text;
}

} // namespace sNKPOFile_test
