#include "SharedUni/sNKUtilsTextFile.h"

#include "SharedUni/sNKXML.h"

#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <iterator>
#include <random>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace sNKUtilsTextFile_test {

class TextFileTest : public TempHomeTest
{
protected:
    QString writeBytes(const QString &name, const QByteArray &bytes)
    {
        const QString path = filePath(name);
        WriteBytes(path, bytes);
        return path;
    }
};

TEST_F(TextFileTest, LineBreaksBecomeCrLfWithoutTheLastOne)
{
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"a\r\nb\r\n", u"a\r\nb"_qs},         {"a\nb", u"a\r\nb"_qs}, {"a\r\n\r\n", u"a\r\n"_qs},
        {"a\rb\n\rc", u"a\r\nb\r\n\r\nc"_qs}, {"\r\n", QString()},    {"", QString()},
        {"no break", u"no break"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toStdString());
        EXPECT_EQ(ReadTextFile(writeBytes(u"f.txt"_qs, c.bytes)), c.text);
    }
}

TEST_F(TextFileTest, MissingFileReadsEmptyAndUnreadableOneThrows)
{
    EXPECT_EQ(ReadTextFile(filePath(u"missing.txt"_qs)), QString());
    // A folder exists but cannot be read as a file.
    EXPECT_THROW(ReadTextFile(dir()), std::runtime_error);
}

TEST_F(TextFileTest, FileBytesMapRegularFilesAndReadOthersWhole)
{
    const QByteArray page(4096, 'x');
    const struct
    {
        QString path;
        bool mapped;
        bool empty;
    } cases[] = {
        {filePath(u"missing.bin"_qs), false, true},
        {writeBytes(u"empty.bin"_qs, QByteArray()), false, true},
        {writeBytes(u"page.bin"_qs, page), true, false},
        // Its size is 0 although it has bytes to read.
        {u"/proc/self/status"_qs, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const TFileBytes file(c.path);
        EXPECT_EQ(file.Mapped(), c.mapped);
        EXPECT_EQ(file.Bytes().isEmpty(), c.empty);
        if (c.mapped) {
            EXPECT_EQ(file.Bytes(), QByteArrayView(page));
        }
    }
    EXPECT_THROW(TFileBytes{dir()}, std::runtime_error);
}

TEST_F(TextFileTest, FileBytesStayReadableWhileAndAfterTheirPagesAreGivenBack)
{
    QByteArray bytes(3 * 1024 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        bytes[i] = char('a' + i % 26);
    const TFileBytes file(writeBytes(u"big.bin"_qs, bytes));
    ASSERT_TRUE(file.Mapped());
    // Read back and forth, giving back what was read each time; memory that is no file's, such
    // as the copy in the heap, is not given back.
    bool same = true;
    file.ReadReleasing([&] {
        for (int round = 0; round < 3; ++round) {
            same = same && file.Bytes() == QByteArrayView(bytes);
            const QByteArrayView read = file.Bytes();
            GiveBackPagesRead(read.data(), read.data() + read.size());
            GiveBackPagesRead(bytes.constData(), bytes.constData() + bytes.size());
            std::this_thread::sleep_for(std::chrono::milliseconds(12));
        }
    });
    EXPECT_TRUE(same);
    EXPECT_EQ(bytes.count('a'), (bytes.size() + 25) / 26);
    EXPECT_EQ(file.Bytes(), QByteArrayView(bytes));
    // A reader that fails ends the releasing as well.
    EXPECT_THROW(file.ReadReleasing([] { throw std::runtime_error("stop"); }), std::runtime_error);
    EXPECT_EQ(file.Bytes(), QByteArrayView(bytes));
}

// Another program may cut a document short while it is read. The reading must then end in an
// error or in what the file held at some moment, never in a signal: each case runs in a child
// process, which a bus error would kill.
TEST_F(TextFileTest, DocumentCutShortWhileItIsReadFailsOrReadsWhole)
{
    QByteArray document = "<site>\r\n";
    while (document.size() < 12 * 1024 * 1024)
        document += "\t<topic uid=\"a1B2c3D4\" title=\"Caf\xC3\xA9\"><text>Some words, some more "
                    "words &amp; a few others</text></topic>\r\n";
    document += "</site>\r\n";
    const qsizetype cutTo = document.size() / 5;
    const QString path = writeBytes(u"site13.xml"_qs, document);
    for (const int delayMs : {0, 3, 10, 25}) {
        SCOPED_TRACE(std::to_string(delayMs) + " ms");
        WriteBytes(path, document);
        EXPECT_EXIT(
            {
                std::thread cutter([&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
                    (void)::truncate(QFile::encodeName(path).constData(), off_t(cutTo));
                });
                int outcome = 0;
                try {
                    const TFileBytes file(path);
                    TXMLParser doc;
                    TXMLParseResult parsed;
                    file.ReadReleasing([&] { parsed = doc.ParseBytes(file.Bytes()); });
                    const QByteArrayView bytes = file.Bytes();
                    // The whole document, or the whole of what was left of it.
                    const bool whole = bytes == QByteArrayView(document) ||
                                       bytes == QByteArrayView(document).first(cutTo);
                    // Cut after the read, the bytes given back read differently now: then the
                    // file is no longer the one read, and Release says so.
                    if (!whole)
                        file.Release();
                    outcome = whole && bool(parsed) == (bytes.size() == document.size()) ? 0 : 3;
                } catch (const std::runtime_error &) {
                }
                cutter.join();
                std::_Exit(outcome);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(TextFileTest, ByteOrderMarkIsNotPartOfTheText)
{
    const QString path = writeBytes(u"bom.txt"_qs, "\xEF\xBB\xBFhello\r\n");
    EXPECT_EQ(ReadTextFileEnc(path, TEncoding::UTF8), u"hello"_qs);
    EXPECT_EQ(ReadTextFile(path), u"hello"_qs);
}

TEST_F(TextFileTest, WritesTheRequestedEncodingAndMark)
{
    const QString path = filePath(u"out.txt"_qs);
    const struct
    {
        TEncoding encoding;
        bool mark;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {TEncoding::UTF8, true, u"é"_qs, "\xEF\xBB\xBF\xC3\xA9"},
        {TEncoding::UTF8, false, u"é"_qs, "\xC3\xA9"},
        {TEncoding::ANSI, false, u"é\r\n€"_qs, "\xE9\r\n\x80"},
        {TEncoding::Auto, true, u"é"_qs, "\xE9"}, // the ANSI code page has no mark
        {TEncoding::UTF16LE, true, u"é"_qs, QByteArray("\xFF\xFE\xE9\x00", 4)},
        // A character the ANSI code page lacks turns the file into UTF-8 instead of losing it.
        {TEncoding::ANSI, true, u"é\u4E2D"_qs, "\xC3\xA9\xE4\xB8\xAD"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_TRUE(WriteTextFileEnc(path, c.text, c.encoding, c.mark));
        EXPECT_EQ(ReadBytes(path), c.bytes);
        EXPECT_EQ(ReadTextFile(path), c.text);
    }
}

TEST_F(TextFileTest, AnsiTextsReadBackAsWritten)
{
    const QByteArray mark("\xEF\xBB\xBF");
    const struct
    {
        QString text;
        QByteArray bytes; // what ANSI writes without a mark asked for
    } cases[] = {
        {QString(), {}},
        {u"plain ASCII\r\nsecond line"_qs, "plain ASCII\r\nsecond line"},
        {u"café été €‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ"_qs,
         "caf\xE9 \xE9t\xE9 \x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8E\x91\x92"
         "\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F"},
        {u"Ã"_qs, "\xC3"}, // a lead byte alone is no UTF-8
        // Code-page bytes that start like a byte-order mark.
        {u"ï»¿ÿþ"_qs, mark + "\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xBF\xC3\xBE"},
        {u"ÿþ"_qs, mark + "\xC3\xBF\xC3\xBE"},
        {u"þÿa"_qs, mark + "\xC3\xBE\xC3\xBF" + "a"},
        // Code-page bytes that form valid UTF-8.
        {u"cafÃ©"_qs, mark + "caf\xC3\x83\xC2\xA9"},
        {u"5Â€ and more"_qs, mark + "5\xC3\x82\xE2\x82\xAC and more"},
        // Characters outside the code page.
        {u"é\u4E2D \U0001F600"_qs, "\xC3\xA9\xE4\xB8\xAD \xF0\x9F\x98\x80"},
        {u"\uFEFFΩ"_qs, mark + "\xEF\xBB\xBF\xCE\xA9"},
    };
    const QString path = filePath(u"ansi.txt"_qs);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_TRUE(WriteTextFileEnc(path, c.text, TEncoding::ANSI, false));
        EXPECT_EQ(ReadBytes(path), c.bytes);
        EXPECT_EQ(ReadTextFile(path), c.text);
        for (const TEncoding encoding : {TEncoding::ANSI, TEncoding::Auto}) {
            ASSERT_TRUE(WriteTextFileEnc(path, c.text, encoding, true));
            EXPECT_EQ(ReadTextFile(path), c.text);
        }
    }
}

TEST_F(TextFileTest, ShortcutsWriteAnsiAndUtf8)
{
    const QString path = filePath(u"s.txt"_qs);
    ASSERT_TRUE(WriteTextFile(path, u"ü"_qs));
    EXPECT_EQ(ReadBytes(path), QByteArray("\xFC"));
    ASSERT_TRUE(WriteUTF8TextFile(path, u"ü"_qs, true));
    EXPECT_EQ(ReadBytes(path), QByteArray("\xEF\xBB\xBF\xC3\xBC"));
    ASSERT_TRUE(WriteUTF8TextFile(path, u"ü"_qs, false));
    EXPECT_EQ(ReadBytes(path), QByteArray("\xC3\xBC"));
}

TEST_F(TextFileTest, WriteIntoMissingFolderFailsQuietly)
{
    const QString path = filePath(u"no/such/folder/f.txt"_qs);
    EXPECT_FALSE(WriteTextFile(path, u"x"_qs));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_FALSE(QDir(filePath(u"no"_qs)).exists());
}

TEST_F(TextFileTest, FailedWriteKeepsThePreviousContent)
{
    const QString path = writeBytes(u"keep.txt"_qs, "previous content");
    {
        ScopedFileSizeLimit diskFull(8);
        EXPECT_FALSE(WriteTextFile(path, QString(4096, u'x')));
    }
    EXPECT_EQ(ReadBytes(path), QByteArray("previous content"));
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files), QStringList{u"keep.txt"_qs});
}

TEST_F(TextFileTest, ReplacingKeepsPermissionsAndWritesThroughLinks)
{
    const QString path = writeBytes(u"target.txt"_qs, "old");
    const auto mode = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path, mode));
    const QString link = filePath(u"link.txt"_qs);
    ASSERT_TRUE(QFile::link(path, link));

    ASSERT_TRUE(WriteTextFile(link, u"new"_qs));
    EXPECT_EQ(ReadBytes(path), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // Owner, group and other bits; the "user" bits only mirror the owner.
    EXPECT_EQ(QFile::permissions(path) & 0x7077, mode & 0x7077);
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files | QDir::System).size(), 2);
}

TEST_F(TextFileTest, WriteFileAtomically_ReplacesWholeWithOrWithoutWaitingForTheDisk)
{
    for (const bool durable : {true, false}) {
        SCOPED_TRACE(durable);
        const QString path = filePath(u"page.html"_qs);
        ASSERT_TRUE(WriteFileAtomically(path, "old", durable));
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        ASSERT_TRUE(WriteFileAtomically(path, "new page", durable));
        EXPECT_EQ(ReadBytes(path), QByteArray("new page"));
        EXPECT_EQ(QFile::permissions(path) & 0x7077, QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(QDir(dir()).entryList(QDir::Files), QStringList({u"page.html"_qs}));
        // A missing folder fails in either way, and leaves nothing.
        EXPECT_FALSE(WriteFileAtomically(filePath(u"no/page.html"_qs), "x", durable));
        ASSERT_TRUE(QFile::remove(path));
    }
}

// A site's output folders are remade while a generation names them: files below them, and only
// those, are written without waiting for the disk; a folder named twice stays remade until both
// let go of it.
TEST(RemadeFoldersTest, OnlyFilesBelowANamedFolderWhileItIsNamed)
{
    const QString site = u"/srv/sites/garden/"_qs;
    const QString file = site + u"Preview/index.html"_qs;
    EXPECT_FALSE(IsInRemadeFolder(file));
    {
        const TRemadeFolders outer({site + u"Preview"_qs, QString()});
        const struct
        {
            QString path;
            bool remade;
        } cases[] = {
            {file, true},
            {site + u"Preview/_media/a/b.png"_qs, true},
            {site + u"Preview"_qs, false},
            {site + u"PreviewOld/index.html"_qs, false},
            {site + u"site13.xml"_qs, false},
            {site + u"Preview/../site13.xml"_qs, false},
            {site + u"Data/_frame/css.ini"_qs, false},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            EXPECT_EQ(IsInRemadeFolder(c.path), c.remade);
        }
        {
            const TRemadeFolders inner({site + u"Preview/"_qs});
        }
        EXPECT_TRUE(IsInRemadeFolder(file));
    }
    EXPECT_FALSE(IsInRemadeFolder(file));
}

TEST_F(TextFileTest, AtomicWriteLeftovers_AreTheWritersTemporaryNamesAndNoOthers)
{
    // The name the writer really gives its temporary file, caught before the rename.
    {
        TAtomicFileWriter writer(filePath(u"site13.xml"_qs));
        ASSERT_TRUE(writer.Open());
        ASSERT_TRUE(writer.Write("<site/>"));
        const QStringList temporary = QDir(dir()).entryList(QDir::Files);
        ASSERT_EQ(temporary.size(), 1);
        EXPECT_TRUE(IsAtomicWriteLeftover(temporary.first())) << temporary.first().toStdString();
        EXPECT_TRUE(IsAtomicWriteLeftover(filePath(temporary.first())));
    }
    const struct
    {
        const char *name;
        bool leftover;
    } cases[] = {
        {"site13.xml.1y2p0ij32e8e7.tmp", true},
        {"/site/Data/contacts.xml.3w5e11264sgsf.tmp", true}, // the largest 64-bit number
        {".htaccess.abcdefghij.tmp", true},
        {"a.b.c.9876543210.tmp", true},
        {"site13.xml.3w5e11264sgsg.tmp", false}, // more than 64 bits
        {"site13.xml.1y2p0ij32e8e7a.tmp", false},
        {"site13.xml.123456789.tmp", false}, // short: a name of the user's own
        {"site13.xml.old.tmp", false},
        {"site13.xml.bak.tmp", false},
        {"site13.xml.01y2p0ij32e8e.tmp", false}, // the writer writes no leading zero
        {"site13.xml.1Y2P0IJ32E8E7.tmp", false},
        {"site13.xml.1y2p0-j32e8e7.tmp", false},
        {"site13.xml.1y2p0ij32e8e7.TMP", false},
        {"site13.xml.1y2p0ij32e8e7.tmp.txt", false},
        {"site13.xml.tmp", false},
        {".1y2p0ij32e8e7.tmp", false},
        {"1y2p0ij32e8e7.tmp", false},
        {"/site/a.b/1y2p0ij32e8e7.tmp", false},
        {"notes.tmp", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsAtomicWriteLeftover(QString::fromUtf8(c.name)), c.leftover) << c.name;
}

// Decoding and line-break normalisation in one pass must give exactly what the two steps give,
// including the fall-back to the ANSI code page for bytes that are no UTF-8.
TEST(DecodeTextLinesTest, GivesWhatDecodingThenNormalisingGives)
{
    const QByteArray cases[] = {
        "",
        "\r\n",
        "a\nb",
        "a\rb\n\rc",
        "a\r\n\r\n",
        "abcdefgh\nijklmnop\r",
        "0123456789abcdefghijklmnop",
        "x\x01\x0D"
        "y\tz\x0Ew\x0C",
        QByteArray(1000, '\n'),
        QByteArray(999, '\r') + "tail",
        "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\r\n",
        "12345678\xC3\xA9"
        "abcdefg\xE2\x82\xAC\n",
        "\xEF\xBF\xBE\xEF\xBF\xBF",
        // No UTF-8: overlong forms, surrogates, beyond U+10FFFF, truncated and stray bytes.
        "\xC0\x80",
        "\xC1\xBF",
        "\xE0\x9F\xBF",
        "\xED\xA0\x80",
        "\xF0\x8F\xBF\xBF",
        "\xF4\x90\x80\x80",
        "\xF5\x80\x80\x80",
        "\xE2\x82",
        "ab\x80"
        "cd\n",
        "\xC3",
        "\xFF\n",
        // Byte-order marks: UTF-8 (a second one is text), UTF-16.
        "\xEF\xBB\xBF"
        "a\nb",
        "\xEF\xBB\xBF\xEF\xBB\xBFx",
        "\xEF\xBB\xBF\xC0\x80",
        QByteArray("\xFF\xFE"
                   "a\0\n\0b\0",
                   8),
    };
    for (const TEncoding encoding : {TEncoding::Auto, TEncoding::UTF8, TEncoding::ANSI}) {
        for (const QByteArray &bytes : cases) {
            SCOPED_TRACE(bytes.toHex().toStdString());
            EXPECT_EQ(DecodeTextLines(bytes, encoding),
                      NormalizeLineBreaks(DecodeText(bytes, encoding)));
        }
    }
    // Random mixtures of line breaks and pieces of sequences, some broken.
    const char *const pieces[] = {
        "a",        "\r",       "\n",           "\xC3",      "\xA9", "\xE2\x82\xAC",
        "\xF0\x9F", "\x98\x80", "\xED\xA0\x80", "bcdefghijk"};
    std::mt19937 random(20261213);
    for (int i = 0; i < 3000; ++i) {
        QByteArray bytes;
        for (int n = int(random() % 24); n > 0; --n)
            bytes += pieces[random() % std::size(pieces)];
        ASSERT_EQ(DecodeTextLines(bytes, TEncoding::Auto),
                  NormalizeLineBreaks(DecodeText(bytes, TEncoding::Auto)))
            << bytes.toHex().toStdString();
    }
}

} // namespace sNKUtilsTextFile_test
