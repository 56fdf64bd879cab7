/*
 * Checks TMemIniFile and TIniFile against real bytes on disk. Most tests write an exact file with
 * WriteBytes(), open it through one of the two classes, read or change it, then compare values,
 * return codes or the whole file from ReadBytes(). Comparing bytes makes line ends, spacing,
 * encoding and order part of the contract, not just the stored values. TMemIniFile holds changes
 * until UpdateFile() is called, while TIniFile is expected to store each write at once and to
 * notice changes made outside it.
 */
#include "SharedUni/sNKIniFiles.h"

#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <atomic>
#include <climits>
#include <thread>

namespace sNKIniFiles_test {

namespace {

// A settings file as people write them by hand: comments, blank lines, odd spacing, CR LF.
const QByteArray kHandWritten = "; Zanvo settings\r\n"
                                "orphan=before any section\r\n"
                                "\r\n"
                                "[General] \r\n"
                                "  SitesDir =  /home/me/Sites  \r\n"
                                "Empty=\r\n"
                                "Quoted=\"  padded  \"\r\n"
                                "Single='x'\r\n"
                                "Mismatched=\"x'\r\n"
                                "; Commented=1\r\n"
                                "NoEquals\r\n"
                                "dup=first\r\n"
                                "DUP=second\r\n"
                                "\r\n"
                                "[Window] trailing text\r\n"
                                "Left\t=\t10\r\n"
                                "\r\n"
                                "[general]\r\n"
                                "Hidden=in a duplicate section\r\n";

class IniFileTest : public TempHomeTest
{
protected:
    // The failed-write test lists the folder and expects exactly this file name, so both must
    // change together.
    QString iniPath() const { return filePath(QStringLiteral("Zanvo.ini")); }
};

} // namespace

// Section and key names match in any case, and the first of several equal sections or keys wins.
// Lines before the first header belong to no section, not even to one with an empty name.
TEST_F(IniFileTest, ReadString_FollowsTheProfileParser)
{
    WriteBytes(iniPath(), kHandWritten);
    TMemIniFile ini(iniPath());
    // A default that the file does not contain tells a missing key from an empty one: "Empty" must
    // give "" while "NoEquals" must give this marker.
    const QString missing = QStringLiteral("<default>");
    // One pair of equal quotes is removed and the spaces inside it stay, so Quoted gives "  padded
    // ". Mismatched starts and ends with different quotes and therefore keeps both.
    const struct
    {
        const char *section;
        const char *key;
        const char *expected;
    } cases[] = {
        {"General", "SitesDir", "/home/me/Sites"},
        {"GENERAL", "sitesdir", "/home/me/Sites"},
        {"General", "Empty", ""},
        {"General", "Quoted", "  padded  "},
        {"General", "Single", "x"},
        {"General", "Mismatched", "\"x'"},
        {"General", "Commented", "<default>"},
        {"General", "; Commented", "<default>"},
        {"General", "NoEquals", "<default>"},
        {"General", "dup", "first"},
        {"General", "Hidden", "<default>"},
        {"General", "orphan", "<default>"},
        {"", "orphan", "<default>"},
        {"Window", "Left", "10"},
        {"Window] trailing text", "Left", "<default>"},
        {"Missing", "Left", "<default>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.ReadString(QString::fromUtf8(c.section), QString::fromUtf8(c.key), missing),
                  QString::fromUtf8(c.expected));
    }
}

// The second [general] is neither listed nor merged, so its Hidden key must not show up anywhere.
// A repeated key is listed once, in the spelling of its first line: "dup", not "DUP".
TEST_F(IniFileTest, SectionsAndKeys_ListedOnceInFileOrder)
{
    WriteBytes(iniPath(), kHandWritten);
    TMemIniFile ini(iniPath());
    EXPECT_EQ(ini.ReadSections(), QStringList({"General", "Window"}));
    EXPECT_EQ(ini.ReadSection("general"),
              QStringList({"SitesDir", "Empty", "Quoted", "Single", "Mismatched", "dup"}));
    // The line is rebuilt from key and value, so the tabs around the equals sign in the file are
    // gone.
    EXPECT_EQ(ini.ReadSectionValues("Window"), QStringList({"Left=10"}));
    EXPECT_TRUE(ini.SectionExists("WINDOW"));
    EXPECT_FALSE(ini.SectionExists("Missing"));
    // A key with an empty value still counts as existing.
    EXPECT_TRUE(ini.ValueExists("General", "empty"));
    EXPECT_FALSE(ini.ValueExists("General", "Hidden"));
    EXPECT_TRUE(ini.ReadSection("Missing").isEmpty());
}

// A value counts only if all of it is a number that fits; "12abc" gives the default, not 12.
TEST_F(IniFileTest, TypedReads_TakeTheDefaultUnlessTheWholeValueIsANumber)
{
    WriteBytes(iniPath(), "[N]\r\n"
                          "dec= -42 \r\nplus=+5\r\nhex=0x1F\r\nhex2=$ff\r\nallbits=$FFFFFFFF\r\n"
                          "tail=12abc\r\nempty=\r\nbig=2147483648\r\nmin=-2147483648\r\n"
                          "long=$100000000\r\nquoted=\" 7 \"\r\n"
                          "one=1\r\nzero=0\r\ntwo=2\r\nyes=yes\r\n"
                          "f1=1.5\r\nf2=1,5\r\nf3=1e3\r\nf4=1.000,5\r\nf5=inf\r\n");
    TMemIniFile ini(iniPath());
    // Hex may fill all 32 bits and is then taken as a signed pattern, so $FFFFFFFF is -1, but
    // $100000000 needs a 33rd bit and is refused. Decimal has to fit the signed range: 2147483648
    // is one above INT_MAX and gives 99, while -2147483648 is just INT_MIN. In " 7 " the quotes go
    // first, then the spaces are tolerated.
    const struct
    {
        const char *key;
        int expected;
    } integers[] = {
        {"dec", -42},     {"plus", 5},  {"hex", 31},   {"hex2", 255},
        {"allbits", -1},  {"tail", 99}, {"empty", 99}, {"big", 99},
        {"min", INT_MIN}, {"long", 99}, {"quoted", 7}, {"missing", 99},
    };
    for (const auto &c : integers) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ini.ReadInteger("N", c.key, 99), c.expected);
    }
    EXPECT_TRUE(ini.ReadBool("N", "one", false));
    EXPECT_FALSE(ini.ReadBool("N", "zero", true));
    EXPECT_TRUE(ini.ReadBool("N", "two", false));
    // Asking with both defaults shows that "yes" is not understood as true: the answer merely
    // follows the default.
    EXPECT_TRUE(ini.ReadBool("N", "yes", true));
    EXPECT_FALSE(ini.ReadBool("N", "yes", false));
    // Either a dot or a comma may be the decimal sign, but "1.000,5" holds both and is refused, as
    // is "inf". Those two use -1 as the default so that a wrongly parsed 0 could not pass.
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "f1", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "f2", 0), 1.5);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "f3", 0), 1000);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "f4", -1), -1);
    EXPECT_DOUBLE_EQ(ini.ReadFloat("N", "f5", -1), -1);
}

TEST_F(IniFileTest, TypedWrites_UseDotsAndDigitsWhateverTheLocale)
{
    // Keeps the current default locale, which is shared by the whole process. German writes a
    // decimal comma, so a locale-dependent writer would fail the string checks below.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TMemIniFile ini(iniPath());
    EXPECT_TRUE(ini.WriteFloat("N", "f", 0.1 + 0.2));
    EXPECT_TRUE(ini.WriteFloat("N", "g", 1234567.25));
    EXPECT_TRUE(ini.WriteBool("N", "b", true));
    EXPECT_TRUE(ini.WriteInteger("N", "i", -3));
    // Restored before the checks. The EXPECT macros above do not leave the function on failure, so
    // this line is still reached and later tests do not run under German settings.
    QLocale::setDefault(saved);
    EXPECT_EQ(ini.ReadString("N", "f", ""), "0.30000000000000004");
    // Compared exactly, without the tolerance of EXPECT_DOUBLE_EQ: the 17 digits written must give
    // back the very same double.
    EXPECT_EQ(ini.ReadFloat("N", "f", 0), 0.1 + 0.2);
    EXPECT_EQ(ini.ReadString("N", "g", ""), "1234567.25");
    EXPECT_EQ(ini.ReadString("N", "b", ""), "1");
    EXPECT_EQ(ini.ReadString("N", "i", ""), "-3");
}

// Only the value itself may change. Comments, the line without an equals sign, duplicates and the
// text after the [Window] header must survive byte for byte.
TEST_F(IniFileTest, ChangingOneValue_KeepsEveryOtherByte)
{
    WriteBytes(iniPath(), kHandWritten);
    {
        TMemIniFile ini(iniPath());
        // Names are given in another case on purpose; the file must keep its own spelling of both.
        EXPECT_TRUE(ini.WriteString("general", "sitesdir", "/srv/sites"));
        EXPECT_EQ(ReadBytes(iniPath()), kHandWritten) << "a memory file writes only on request";
        EXPECT_TRUE(ini.UpdateFile());
    }
    QByteArray expected = kHandWritten;
    // The indent and the spaces around the equals sign stay, but the two spaces after the old
    // value go with it.
    expected.replace("  SitesDir =  /home/me/Sites  \r\n", "  SitesDir =  /srv/sites\r\n");
    EXPECT_EQ(ReadBytes(iniPath()), expected);

    // Needs no UpdateFile(): the write alone must change the file, on top of what the memory file
    // stored before.
    TIniFile ini(iniPath());
    EXPECT_TRUE(ini.WriteInteger("Window", "Left", 20));
    expected.replace("Left\t=\t10\r\n", "Left\t=\t20\r\n");
    EXPECT_EQ(ReadBytes(iniPath()), expected);
}

TEST_F(IniFileTest, NewKeysAndSections_GoWhereAPersonWouldPutThem)
{
    // Each row gives the file before and after adding new=v. A new key goes after the last
    // non-blank line of its section, and a new section is set off by one blank line unless there
    // already is one. Line ends follow the file, CR LF when it is empty. If the last line had no
    // break, one is added before the new key and none after it.
    const struct
    {
        const char *name;
        QByteArray before;
        const char *section;
        QByteArray after;
    } cases[] = {
        {"key after the last line of its section, before the blank lines", //
         "[A]\r\nx=1\r\n\r\n\r\n[B]\r\ny=2\r\n", "A",
         "[A]\r\nx=1\r\nnew=v\r\n\r\n\r\n[B]\r\ny=2\r\n"},
        {"key into a section that has only its header", //
         "[A]\r\n[B]\r\n", "A", "[A]\r\nnew=v\r\n[B]\r\n"},
        {"key after a trailing comment of its section", //
         "[A]\r\nx=1\r\n; end of A\r\n\r\n[B]\r\n", "A",
         "[A]\r\nx=1\r\n; end of A\r\nnew=v\r\n\r\n[B]\r\n"},
        {"key at the end of a file without final line break", //
         "[A]\r\nx=1", "A", "[A]\r\nx=1\r\nnew=v"},
        {"section after a blank line", //
         "[A]\r\nx=1\r\n", "B", "[A]\r\nx=1\r\n\r\n[B]\r\nnew=v\r\n"},
        {"section after an existing blank line", //
         "[A]\r\nx=1\r\n\r\n", "B", "[A]\r\nx=1\r\n\r\n[B]\r\nnew=v\r\n"},
        {"section in a file of LF lines", //
         "[A]\nx=1\n", "B", "[A]\nx=1\n\n[B]\nnew=v\n"},
        {"section in an empty file", //
         "", "B", "[B]\r\nnew=v\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(iniPath(), c.before);
        TIniFile ini(iniPath());
        EXPECT_TRUE(ini.WriteString(c.section, "new", "v"));
        EXPECT_EQ(ReadBytes(iniPath()), c.after);
        // A fresh object reads from disk, so the value cannot come from what the writer holds in
        // memory.
        EXPECT_EQ(TMemIniFile(iniPath()).ReadString(c.section, "new", ""), "v");
    }
}

TEST_F(IniFileTest, EraseAndDelete_RemoveOnlyTheirLines)
{
    WriteBytes(iniPath(), "[A]\r\nx=1\r\ny=2\r\nX=dup\r\n\r\n[B]\r\nz=3\r\n\r\n[a]\r\nw=4\r\n");
    TIniFile ini(iniPath());
    // Removes both x=1 and X=dup. If only the first went, the duplicate would take its place and
    // the key would still exist.
    EXPECT_TRUE(ini.DeleteKey("A", "X"));
    EXPECT_EQ(ReadBytes(iniPath()), "[A]\r\ny=2\r\n\r\n[B]\r\nz=3\r\n\r\n[a]\r\nw=4\r\n");
    EXPECT_FALSE(ini.ValueExists("A", "x"));
    // Deleting something that is not there counts as success, here and for the section below.
    EXPECT_TRUE(ini.DeleteKey("A", "missing"));
    // Takes out [A] as well as [a], each with its blank lines, for the same reason as with
    // duplicate keys.
    EXPECT_TRUE(ini.EraseSection("a"));
    EXPECT_EQ(ReadBytes(iniPath()), "[B]\r\nz=3\r\n\r\n");
    EXPECT_FALSE(ini.SectionExists("A"));
    EXPECT_TRUE(ini.EraseSection("missing"));
}

TEST_F(IniFileTest, WrittenValues_ReadBackExactly)
{
    TIniFile ini(iniPath());
    // Values that would come back changed or misread if stored as they are: outer blanks would be
    // trimmed and a matching pair of quotes removed.
    const QString values[] = {"",    " leading",        "trailing\t",      "\"quoted\"", "'single'",
                              "a=b", "; not a comment", "[not a section]", "\"",         "'x\""};
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        EXPECT_TRUE(ini.WriteString("S", "k", value));
        EXPECT_EQ(TMemIniFile(iniPath()).ReadString("S", "k", "<default>"), value);
    }
}

// Each CR and each LF becomes one space, so CR LF leaves two spaces and a lone LF one. Without
// this, text in a value could start a section of its own when the file is read again.
TEST_F(IniFileTest, LineBreaksInNamesAndValues_CannotAddSectionsOrKeys)
{
    TIniFile ini(iniPath());
    EXPECT_TRUE(ini.WriteString("S", "k", "x\r\n[Evil]\r\nadmin=1"));
    EXPECT_TRUE(ini.WriteString("S", "key\nadmin", "1"));
    EXPECT_TRUE(ini.WriteString("T\r\n[Evil]", "k", "2"));
    EXPECT_EQ(ReadBytes(iniPath()),
              "[S]\r\nk=x  [Evil]  admin=1\r\nkey admin=1\r\n\r\n[T  [Evil]]\r\nk=2\r\n");
    TMemIniFile reread(iniPath());
    // The header line is "[T  [Evil]]", so the name must run to the last bracket on the line.
    // Ending it at the first one would lose the bracket that belongs to the name.
    EXPECT_EQ(reread.ReadSections(), QStringList({"S", "T  [Evil]"}));
    EXPECT_EQ(reread.ReadSection("S"), QStringList({"k", "key admin"}));
    EXPECT_EQ(reread.ReadString("S", "k", ""), "x  [Evil]  admin=1");
}

TEST_F(IniFileTest, Encoding_StaysTheFilesOwnUnlessACharacterDoesNotFit)
{
    // Copies the UTF-16 units as they lie in memory, two bytes each, which matches the FF FE mark
    // on a little-endian machine.
    const auto utf16 = [](const char *text) {
        const QString s = QString::fromUtf8(text);
        return QByteArray(reinterpret_cast<const char *>(s.utf16()), s.size() * 2);
    };
    // A character that does not fit converts the whole file: with an omega added, the old E9 also
    // becomes C3 A9. The last row is subtler. Its two characters do fit Windows-1252, as the bytes
    // C3 A9, but those are also valid UTF-8 for a single "é" and would be read back as that, so
    // UTF-8 is written instead.
    const struct
    {
        const char *name;
        QByteArray before;
        const char *value;
        QByteArray after;
    } cases[] = {
        {"Windows-1252 stays Windows-1252", "[S]\r\nname=caf\xE9\r\n", "\xC3\xA9t\xC3\xA9",
         "[S]\r\nname=caf\xE9\r\nnew=\xE9t\xE9\r\n"},
        {"a character outside Windows-1252 makes it UTF-8", "[S]\r\nname=caf\xE9\r\n", "\xCE\xA9",
         "[S]\r\nname=caf\xC3\xA9\r\nnew=\xCE\xA9\r\n"},
        {"UTF-8 without mark stays UTF-8", "[S]\r\nname=caf\xC3\xA9\r\n", "x",
         "[S]\r\nname=caf\xC3\xA9\r\nnew=x\r\n"},
        {"UTF-8 keeps its mark", "\xEF\xBB\xBF[S]\r\nname=a\r\n", "\xC3\xA9",
         "\xEF\xBB\xBF[S]\r\nname=a\r\nnew=\xC3\xA9\r\n"},
        {"UTF-16 keeps its mark", "\xFF\xFE" + utf16("[S]\r\nname=a\r\n"), "\xCE\xA9",
         "\xFF\xFE" + utf16("[S]\r\nname=a\r\nnew=\xCE\xA9\r\n")},
        {"a new file is Windows-1252", "", "\xC3\xA9", "[S]\r\nnew=\xE9\r\n"},
        {"code-page bytes that would read as UTF-8 are written as UTF-8", "", "\xC3\x83\xC2\xA9",
         "[S]\r\nnew=\xC3\x83\xC2\xA9\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Rows with nothing before must start without a file, not with the one left by the
        // previous row.
        QFile::remove(iniPath());
        if (!c.before.isEmpty())
            WriteBytes(iniPath(), c.before);
        // Read before the write, so the check at the end compares the text and not the bytes,
        // which may have been converted. Rows without this key compare "" with "".
        const QString name = TMemIniFile(iniPath()).ReadString("S", "name", "");
        TIniFile ini(iniPath());
        EXPECT_TRUE(ini.WriteString("S", "new", QString::fromUtf8(c.value)));
        EXPECT_EQ(ReadBytes(iniPath()), c.after);
        TMemIniFile reread(iniPath());
        EXPECT_EQ(reread.ReadString("S", "new", ""), QString::fromUtf8(c.value));
        EXPECT_EQ(reread.ReadString("S", "name", ""), name);
    }
}

TEST_F(IniFileTest, IniFile_CreatesTheFileOnItsFirstWriteOnly)
{
    TIniFile ini(iniPath());
    // Reading a missing file gives defaults and must not create it.
    EXPECT_EQ(ini.ReadString("General", "SitesDir", "<default>"), "<default>");
    EXPECT_TRUE(ini.ReadSections().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
    EXPECT_TRUE(ini.WriteString("General", "SitesDir", "/srv"));
    EXPECT_EQ(ReadBytes(iniPath()), "[General]\r\nSitesDir=/srv\r\n");
}

TEST_F(IniFileTest, IniFile_SeesChangesMadeByOthers)
{
    WriteBytes(iniPath(), "[S]\r\na=1\r\n");
    TIniFile first(iniPath());
    TIniFile second(iniPath());
    // Both objects read before either writes, so whatever they remember is out of date from here
    // on and must be refreshed.
    EXPECT_EQ(first.ReadString("S", "a", ""), "1");
    EXPECT_EQ(second.ReadString("S", "a", ""), "1");

    EXPECT_TRUE(second.WriteString("S", "b", "2"));
    EXPECT_EQ(first.ReadString("S", "b", ""), "2");
    // A write of the first object must not drop what the second one wrote.
    EXPECT_TRUE(first.WriteString("S", "a", "3"));
    EXPECT_EQ(ReadBytes(iniPath()), "[S]\r\na=3\r\nb=2\r\n");

    // Rewritten in place by another program.
    WriteBytes(iniPath(), "[S]\r\na=4444\r\n");
    // The key b, which this object knew a moment ago, must vanish along with the old content.
    EXPECT_EQ(first.ReadString("S", "a", ""), "4444");
    EXPECT_FALSE(first.ValueExists("S", "b"));

    // A file that has been deleted reads as empty, not as its last known content.
    QFile::remove(iniPath());
    EXPECT_FALSE(first.SectionExists("S"));
}

TEST_F(IniFileTest, FailedWrite_ReturnsFalseAndKeepsTheFile)
{
    const QByteArray before = "[S]\r\na=1\r\n";
    WriteBytes(iniPath(), before);
    TIniFile ini(iniPath());
    TMemIniFile memory(iniPath());
    {
        // The limit holds only inside this block and is smaller than the file to be written, so
        // storing fails in the middle of the job.
        const ScopedFileSizeLimit fullDisk(4);
        EXPECT_FALSE(ini.WriteString("S", "a", "2"));
        // Changing the memory file succeeds because nothing is stored yet; the failure shows only
        // in UpdateFile().
        EXPECT_TRUE(memory.WriteString("S", "b", "3"));
        EXPECT_FALSE(memory.UpdateFile());
    }
    EXPECT_EQ(ReadBytes(iniPath()), before);
    // No temporary file may be left behind by the failed attempts.
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files), QStringList({"Zanvo.ini"}));
    // The failed change stays readable in the object, so its reads differ from the file until a
    // later write succeeds.
    EXPECT_EQ(ini.ReadString("S", "a", ""), "2");
    EXPECT_EQ(memory.ReadString("S", "b", ""), "3");
    // Once the disk has room again the kept change is stored with the next write.
    EXPECT_TRUE(ini.WriteString("S", "c", "4"));
    // Holds a=2 from the failed write next to c=4. The b=3 of the memory object is absent because
    // its UpdateFile() never succeeded.
    EXPECT_EQ(ReadBytes(iniPath()), "[S]\r\na=2\r\nc=4\r\n");
}

TEST_F(IniFileTest, UnreadableFile_ReadsAsEmptyAndIsNeverOverwritten)
{
    // A folder in place of the file cannot be read.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    TIniFile ini(iniPath());
    EXPECT_EQ(ini.ReadString("S", "a", "<default>"), "<default>");
    // The same change fails here at once but only at UpdateFile() for the memory file, since that
    // is where each of them touches the disk.
    EXPECT_FALSE(ini.WriteString("S", "a", "1"));
    TMemIniFile memory(iniPath());
    EXPECT_TRUE(memory.WriteString("S", "a", "1"));
    EXPECT_FALSE(memory.UpdateFile());
    EXPECT_TRUE(QFileInfo(iniPath()).isDir());
}

TEST_F(IniFileTest, LineView_GivesEveryLineAndTakesThemBack)
{
    WriteBytes(iniPath(), "; note\r\n[A]\r\nx = 1\r\n\r\n[B]\r\ny=2");
    TMemIniFile ini(iniPath());
    // Spacing inside a line is kept, unlike in ReadSectionValues(), and blank lines come as empty
    // strings.
    EXPECT_EQ(ini.GetStrings(), QStringList({"; note", "[A]", "x = 1", "", "[B]", "y=2"}));

    // Lines taken back are read as a file would be; a line with breaks makes several.
    EXPECT_TRUE(ini.SetStrings({"[B]", "y=3\r\n[C]", "z=4"}));
    EXPECT_EQ(ini.ReadSections(), QStringList({"B", "C"}));
    // The new lines replace the old content entirely; section A is gone.
    EXPECT_EQ(ini.ReadString("A", "x", "none"), "none");
    EXPECT_EQ(ini.ReadString("c", "Z", ""), "4");
    EXPECT_TRUE(ini.WriteString("B", "w", "5"));
    EXPECT_TRUE(ini.UpdateFile());
    // The embedded break made [C] a real header, so w=5 lands before it, at the end of [B].
    EXPECT_EQ(ReadBytes(iniPath()), "[B]\r\ny=3\r\nw=5\r\n[C]\r\nz=4\r\n");
}

// The encoding passed in is meant for files without a mark, and writing adds the mark even if the
// file had none. Without a given encoding, unmarked UTF-8 stays unmarked.
TEST_F(IniFileTest, GivenEncoding_ReadsPlainFilesInItAndWritesItsMark)
{
    const QByteArray utf8 = "[S]\r\nname=caf\xC3\xA9\r\n";
    const QByteArray latin = "[S]\r\nname=caf\xE9\r\n";
    WriteBytes(iniPath(), utf8);
    TMemIniFile plain(iniPath(), TEncoding::UTF8);
    EXPECT_EQ(plain.ReadString("S", "name", ""), QString::fromUtf8("caf\xC3\xA9"));
    EXPECT_TRUE(plain.WriteString("S", "k", "v"));
    EXPECT_TRUE(plain.UpdateFile());
    EXPECT_EQ(ReadBytes(iniPath()), "\xEF\xBB\xBF" + utf8 + "k=v\r\n");

    // A byte-order mark still decides, and bytes that are no UTF-8 are not lost.
    WriteBytes(iniPath(), "\xFF\xFE" + QByteArray("[\0S\0]\0", 6));
    // The test bytes are given with their length of 6 because a plain C string would end at the
    // first zero byte.
    EXPECT_EQ(TMemIniFile(iniPath(), TEncoding::UTF8).ReadSections(), QStringList({"S"}));
    WriteBytes(iniPath(), latin);
    // E9 followed by CR is not valid UTF-8, yet the "é" must still arrive, so the given encoding
    // is not forced on such bytes.
    EXPECT_EQ(TMemIniFile(iniPath(), TEncoding::UTF8).ReadString("S", "name", ""),
              QString::fromUtf8("caf\xC3\xA9"));
}

TEST_F(IniFileTest, ReadsFromAnotherThread_SeeWholeValues)
{
    TMemIniFile ini(iniPath());
    // Stored before the reader starts, so its first read already finds a number and every failed
    // conversion means a broken value.
    ini.WriteString("S", "k", "0");
    std::atomic<bool> done = false;
    std::atomic<int> torn = 0;
    std::thread reader([&] {
        while (!done) {
            bool ok = false;
            ini.ReadString("S", "k", "").toInt(&ok);
            if (!ok)
                ++torn;
            // Walks the whole section while the other thread adds keys to it; the result is not
            // checked, only that the walk survives.
            ini.ReadSectionValues("S");
        }
    });
    for (int i = 1; i <= 2000; ++i) {
        ini.WriteString("S", "k", QString::number(i));
        // The remainder gives 50 names, extra0 to extra49: the section grows during the first 50
        // rounds and is only overwritten after that.
        ini.WriteString("S", QStringLiteral("extra%1").arg(i % 50), "x");
    }
    // The flag ends the loop, and join() must follow before the function returns: the reader uses
    // these locals by reference, and destroying a thread that is still joinable ends the program.
    done = true;
    reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(ini.ReadInteger("S", "k", 0), 2000);
}

} // namespace sNKIniFiles_test
