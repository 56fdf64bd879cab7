/*
 * Pins down how INI values are read and written by file name, how a rectangle of a given ratio is
 * fitted into a box, and how a window's bounds and state pass through an INI section. The INI
 * tests put exact bytes into a temporary file, or let the routines create it, then compare the
 * returned values or the bytes left behind. The tolerant readers answer with the default when the
 * file cannot be read, while the line scanner throws. Table-driven tests run their rows through
 * one loop and trace the row, so a failure names its input.
 */
#include "SharedUni/sNKUtilsIni.h"

#include "SharedUni/sNKIniFiles.h"
#include "support/FileBytes.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace sNKUtilsIni_test {

namespace {

class IniByNameTest : public TempHomeTest
{
protected:
    // The path must be free when a test starts: some tests expect the write to create the file,
    // others put a folder there.
    QString iniPath() const { return filePath(QStringLiteral("hosts13.ini")); }
};

} // namespace

TEST_F(IniByNameTest, IniReadString_CutsToOneLessThanTheMaximumLength)
{
    const QString exact(199, QLatin1Char('a'));
    // 250 characters whose first 199 are all b, so a single c in the result would show a cut made
    // too late.
    const QString longer = QString(199, QLatin1Char('b')) + QString(51, QLatin1Char('c'));
    WriteBytes(iniPath(), "[S]\r\nexact=" + exact.toLatin1() + "\r\nlong=" + longer.toLatin1() +
                              "\r\nempty=\r\nspaced =  v  \r\n");
    EXPECT_EQ(IniReadString(iniPath(), "S", "exact", "d"), exact);
    EXPECT_EQ(IniReadString(iniPath(), "S", "long", "d"), longer.left(199));
    // The maximum counts one place more than is returned: 4 gives three characters, and 1 leaves
    // room for none.
    EXPECT_EQ(IniReadString(iniPath(), "S", "long", "d", 4), "bbb");
    EXPECT_EQ(IniReadString(iniPath(), "S", "long", "d", 1), "");
    // Section and key match in any case, and blanks around the value are dropped.
    EXPECT_EQ(IniReadString(iniPath(), "s", "SPACED", "d"), "v");
    // A key that is present but empty gives the empty text, not the default.
    EXPECT_EQ(IniReadString(iniPath(), "S", "empty", "d"), "");
    // The default comes back whole: all 250 characters, although a stored value of that length is
    // cut to 199.
    EXPECT_EQ(IniReadString(iniPath(), "S", "missing", longer), longer);
    EXPECT_EQ(IniReadString(filePath("missing.ini"), "S", "exact", "d"), "d");
}

TEST_F(IniByNameTest, IniReadInteger_TakesTheLeadingNumber)
{
    WriteBytes(iniPath(), "[N]\r\n"
                          "plain=42\r\ntail=12abc\r\nletters=abc\r\nempty=\r\nneg=-5\r\n"
                          "hex=0x1F\r\nbarehex=0x\r\nquoted=' 7'\r\nwrapped=4294967297\r\n");
    // Text without a leading number gives 0, but an empty value counts as missing and gives 99.
    // Quotes are removed and the blank inside them skipped, so ' 7' is 7. A bare 0x has no digits
    // and gives 0. The result keeps 32 bits: 4294967297 is 2^32 + 1 and wraps to 1.
    const struct
    {
        const char *key;
        int expected;
    } cases[] = {
        {"plain", 42}, {"tail", 12},   {"letters", 0}, {"empty", 99},  {"neg", -5},
        {"hex", 31},   {"barehex", 0}, {"quoted", 7},  {"wrapped", 1}, {"missing", 99},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(IniReadInteger(iniPath(), "N", c.key, 99), c.expected);
    }
}

TEST_F(IniByNameTest, IniReadBool_LooksAtTheLowEightBits)
{
    WriteBytes(iniPath(), "[B]\r\none=1\r\nzero=0\r\ntwo=2\r\nbig=256\r\nminus=-1\r\n");
    EXPECT_TRUE(IniReadBool(iniPath(), "B", "one", false));
    EXPECT_FALSE(IniReadBool(iniPath(), "B", "zero", true));
    EXPECT_TRUE(IniReadBool(iniPath(), "B", "two", false));
    // 256 is 0x100, whose low byte is 0, so it reads as false although the number is not zero; -1
    // has the low byte 0xFF and reads as true.
    EXPECT_FALSE(IniReadBool(iniPath(), "B", "big", true));
    EXPECT_TRUE(IniReadBool(iniPath(), "B", "minus", false));
    EXPECT_TRUE(IniReadBool(iniPath(), "B", "missing", true));
    EXPECT_FALSE(IniReadBool(iniPath(), "B", "missing", false));
}

TEST_F(IniByNameTest, IniWrite_CreatesAndEditsInPlace)
{
    EXPECT_TRUE(IniWriteString(iniPath(), "Host", "Name", "example"));
    EXPECT_TRUE(IniWriteInteger(iniPath(), "Host", "Port", 21));
    EXPECT_TRUE(IniWriteBool(iniPath(), "Other", "Passive", true));
    // The differently cased names find the existing entry: its value is replaced in place, and the
    // file keeps the spelling Host and Name from the first write.
    EXPECT_TRUE(IniWriteString(iniPath(), "host", "name", "changed"));
    EXPECT_EQ(ReadBytes(iniPath()),
              "[Host]\r\nName=changed\r\nPort=21\r\n\r\n[Other]\r\nPassive=1\r\n");
    EXPECT_TRUE(IniReadBool(iniPath(), "Other", "Passive", false));
    EXPECT_EQ(IniReadInteger(iniPath(), "Host", "Port", 0), 21);

    // Missing folders are not created; the failure is reported through the result.
    EXPECT_FALSE(IniWriteString(filePath("no/such/folder/x.ini"), "S", "k", "v"));
}

TEST_F(IniByNameTest, IniRoutines_NeverThrowOnAnUnreadableFile)
{
    // A folder at the file's own path exists but cannot be opened as a file, which a merely
    // missing file would not test.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    EXPECT_EQ(IniReadString(iniPath(), "S", "k", "d"), "d");
    EXPECT_EQ(IniReadInteger(iniPath(), "S", "k", 5), 5);
    EXPECT_FALSE(IniWriteString(iniPath(), "S", "k", "v"));
}

TEST_F(IniByNameTest, ReadIniFileValue_ScansLinesLiterally)
{
    // A header counts only when the line is exactly the bracketed name, so "[General] " and "
    // [Indented]" open no section and Deep=3 still belongs to Next. "Key = 1" is passed over
    // because the blank before the equals sign is part of its name; KEY=a=b then matches, split at
    // the first equals sign. An empty line does not end a section, and values keep their blanks
    // and quotes.
    WriteBytes(iniPath(), "[General] \r\n"
                          "Key=trailing blank section\r\n"
                          "[Exact]\r\n"
                          "Key = 1\r\n"
                          "\r\n"
                          "KEY=a=b\r\n"
                          "Spaced= \"x\" \r\n"
                          "[Next]\r\n"
                          "Later=2\r\n"
                          " [Indented]\r\n"
                          "Deep=3\r\n");
    const struct
    {
        const char *section;
        const char *key;
        const char *expected;
    } cases[] = {
        {"General", "Key", "<default>"},   {"Exact", "Key", "a=b"},
        {"exact", "key", "a=b"},           {"Exact", "Spaced", " \"x\" "},
        {"Exact", "Later", "<default>"},   {"Next", "Later", "2"},
        {"Indented", "Deep", "<default>"}, {"Next", "Deep", "3"},
        {"Missing", "Key", "<default>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ReadIniFileValue(iniPath(), c.section, c.key, "<default>"),
                  QString::fromUtf8(c.expected));
    }
    // A missing file still gives the default; the exception is kept for one that exists but cannot
    // be read.
    EXPECT_EQ(ReadIniFileValue(filePath("missing.ini"), "Next", "Later", "d"), "d");
}

TEST_F(IniByNameTest, ReadIniFileValue_ThrowsWhenTheFileCannotBeRead)
{
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    EXPECT_THROW(ReadIniFileValue(iniPath(), "S", "k", "d"), std::runtime_error);
}

TEST(FitRect, GivesTheLargestAlignedRectangleOfTheRatio)
{
    // The box's full width is tried first: 400 at 16:9 needs a height of 225, leaving 75, so
    // centring (2) puts the top at 75 / 2 = 37 and far alignment (3) at 75. At 3:4 the height
    // would not fit, so the height is kept and the width becomes 225. Codes 0, 1 and 7 stay at the
    // near edge. A ratio part of zero or less returns the box. Halves round to the even number:
    // 2.5 gives 2, 3.5 gives 4.
    const struct
    {
        QRect box;
        int ratioWidth, ratioHeight, horizontal, vertical;
        QRect expected;
    } cases[] = {
        {QRect(0, 0, 400, 300), 16, 9, 2, 2, QRect(0, 37, 400, 225)},
        {QRect(0, 0, 400, 300), 3, 4, 2, 2, QRect(87, 0, 225, 300)},
        {QRect(0, 0, 400, 300), 16, 9, 3, 3, QRect(0, 75, 400, 225)},
        {QRect(0, 0, 400, 300), 0, 1, 2, 2, QRect(0, 0, 400, 300)},
        {QRect(0, 0, 400, 300), 1, -1, 2, 2, QRect(0, 0, 400, 300)},
        {QRect(10, 20, 400, 300), 16, 9, 3, 3, QRect(10, 95, 400, 225)},
        {QRect(10, 20, 400, 300), 16, 9, 1, 7, QRect(10, 20, 400, 225)},
        {QRect(0, 0, 400, 100), 16, 9, 2, 2, QRect(111, 0, 178, 100)},
        {QRect(0, 0, 100, 300), 1, 2, 2, 2, QRect(0, 50, 100, 200)},
        {QRect(0, 0, 5, 10), 2, 1, 0, 0, QRect(0, 0, 5, 2)},
        {QRect(0, 0, 7, 10), 2, 1, 0, 0, QRect(0, 0, 7, 4)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.box) + " " + std::to_string(c.ratioWidth) + ":" +
                     std::to_string(c.ratioHeight));
        EXPECT_EQ(FitRect(c.box, c.ratioWidth, c.ratioHeight, c.horizontal, c.vertical),
                  c.expected);
    }
}

namespace {

class FormPlacementTest : public TempHomeTest
{
protected:
    QString iniPath() const { return filePath(QStringLiteral("Zanvo.ini")); }
};

} // namespace

TEST_F(FormPlacementTest, SavedPlacement_LoadsBack)
{
    TIniFile ini(iniPath());
    SaveFormPlacement({QRect(10, 20, 300, 200), TWindowState::wsNormal}, &ini, "dlgLinks");
    // The bytes are compared while ini is still alive, so saving must reach the disk without
    // waiting for the object to be destroyed.
    EXPECT_EQ(ReadBytes(iniPath()), "[dlgLinks]\r\nFormLeft=10\r\nFormTop=20\r\nFormWidth=300\r\n"
                                    "FormHeight=200\r\nFormState=wsNormal\r\n");
    // Differs from the saved placement in every value, so a value that was not loaded would show.
    const TFormPlacement current{QRect(0, 0, 50, 50), TWindowState::wsMaximized};
    TFormPlacement loaded = LoadFormPlacement(current, &ini, "dlgLinks");
    EXPECT_EQ(loaded.Bounds, QRect(10, 20, 300, 200));
    EXPECT_EQ(loaded.State, TWindowState::wsNormal);

    // Saving again into the same section replaces the earlier values; a negative left edge
    // survives the round trip.
    SaveFormPlacement({QRect(-5, 0, 640, 480), TWindowState::wsMinimized}, &ini, "dlgLinks");
    loaded = LoadFormPlacement(current, &ini, "dlgLinks");
    EXPECT_EQ(loaded.Bounds, QRect(-5, 0, 640, 480));
    EXPECT_EQ(loaded.State, TWindowState::wsMinimized);
}

TEST_F(FormPlacementTest, NoSavedPlacement_KeepsBoundsAndMaximises)
{
    TIniFile ini(iniPath());
    const TFormPlacement current{QRect(30, 40, 500, 400), TWindowState::wsNormal};
    const TFormPlacement loaded = LoadFormPlacement(current, &ini, "dlgNew");
    EXPECT_EQ(loaded.Bounds, current.Bounds);
    // With nothing stored under the section the window opens maximised, even though the current
    // state is normal.
    EXPECT_EQ(loaded.State, TWindowState::wsMaximized);
}

TEST_F(FormPlacementTest, PartialOrUnknownValues_KeepTheCurrentOnes)
{
    // Each value falls back by itself: the stored width 700 replaces 500 while left, top and
    // height stay, and a state name that is not known keeps the current state.
    WriteBytes(iniPath(), "[dlg]\r\nFormWidth=700\r\nFormState=wsFullScreen\r\n");
    TIniFile ini(iniPath());
    const TFormPlacement current{QRect(30, 40, 500, 400), TWindowState::wsNormal};
    const TFormPlacement loaded = LoadFormPlacement(current, &ini, "dlg");
    EXPECT_EQ(loaded.Bounds, QRect(30, 40, 700, 400));
    EXPECT_EQ(loaded.State, TWindowState::wsNormal);

    // Without an INI object the state stays as it is too, unlike the missing section above, which
    // maximises.
    const TFormPlacement withoutIni = LoadFormPlacement(current, nullptr, "dlg");
    EXPECT_EQ(withoutIni.Bounds, current.Bounds);
    EXPECT_EQ(withoutIni.State, current.State);
    SaveFormPlacement(current, nullptr, "dlg"); // nothing to write to, nothing happens
}

} // namespace sNKUtilsIni_test
