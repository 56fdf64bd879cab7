/*
 * Follows a web font from pasted CSS to a stored archive. Table tests cover the text steps:
 * checking the pasted sheet, squeezing it to one line, renaming its family and deriving a file
 * name. The fixture tests then work with real files in two folders, the program's and the user's,
 * where the user's copy wins. The last test builds a ZIP, stores it, unpacks the result and then
 * tries inputs that must leave the stored font alone.
 */
#include "theme/uqxThemeCssCodec.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKZipUnzip.h"
#include "model/uqxDirectories.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace uqxThemeCssCodecArchives_test {

using namespace Qt::StringLiterals;

TEST(ThemeCssCodecArchives, CheckFontCSS_StatusesAndFamily)
{
    // An empty status means that the sheet was accepted; the family is then expected as it will be
    // shown.
    struct Case
    {
        const char *what;
        QString css;
        QString status;
        QString family;
    };
    // Statuses are compared as whole strings, so the wording matters, down to the closing blank of
    // the "clipboard is empty" text.
    const QString invalid = u"CSS font code is invalid or incomplete"_s;
    const QString missing = u"CSS font-family name is missing"_s;
    // The checks have an order: text left empty once comments are gone, then a missing or empty
    // rule, then a missing family. So "@font-face { }" is reported as invalid, not as lacking a
    // family. An accepted family gets a capital first letter and lower case after it: 'My Font'
    // becomes "My font".
    const Case cases[] = {
        {"nothing pasted", u""_s, u"The clipboard is empty. "_s, {}},
        {"only blanks, tabs and line breaks", u" \t\n\r\n "_s, u"The clipboard is empty. "_s, {}},
        {"a comment alone",
         u"/* @font-face { font-family: X; } */"_s,
         u"The clipboard is empty. "_s,
         {}},
        {"no @font-face", u"body { font-family: 'X'; }"_s, invalid, {}},
        {"an empty rule", u"@font-face { }"_s, invalid, {}},
        {"no family", u"@font-face { src: url('a.woff2'); }"_s, missing, {}},
        {"an empty family", u"@font-face { font-family: ''; src: url(a) }"_s, missing, {}},
        {"blanks around the colon, lower case but the first letter",
         u"@font-face {\n  font-family : 'My Font';\n}"_s, QString(), u"My font"_s},
        {"double quotes, the last declaration",
         u"/* latin */\n@FONT-FACE{font-family:\"open sans\"}"_s, QString(), u"Open sans"_s},
        {"the first rule's family", u"@font-face{font-family:A;}@font-face{font-family:B;}"_s,
         QString(), u"A"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const TQxFontCSSCheck check = CheckFontCSS(c.css);
        EXPECT_EQ(check.Status, c.status);
        // The check converts to true exactly when its status is empty, so callers may test either
        // one.
        EXPECT_EQ(bool(check), c.status.isEmpty());
        EXPECT_EQ(check.Family, c.family);
    }
}

TEST(ThemeCssCodecArchives, CheckFontCSS_CleansTheTextItShowsAgain)
{
    // Comments, carriage returns and blank lines go, but the remaining line breaks stay because
    // this text is shown to the user again. Joining it into one line is left to NormalizeFontCSS.
    EXPECT_EQ(CheckFontCSS(u"/* cyrillic */\r\n@font-face {\r\n\r\nsrc: x;\r\n}"_s).Css,
              u"@font-face {\nsrc: x;\n}"_s);
}

TEST(ThemeCssCodecArchives, NormalizeFontCSS_OneLineWithReferencesIntoTheFontsFolder)
{
    struct Case
    {
        const char *what;
        QString css;
        QString expected;
    };
    // The comparison is exact, blanks included: the two blanks before 'My Font' shrink to one,
    // while the single blank in "font-weight: 400" disappears. In the repeated-reference row both
    // places must end up with one prefix, so replacing the text again for the second match must
    // not add another.
    const Case cases[] = {
        {"blanks, tabs, line breaks and comments",
         u"/* latin */\n@font-face {\n\tfont-family:  'My Font';\n  font-weight: 400;\n}"_s,
         u"@font-face{font-family: 'My Font';font-weight:400;}"_s},
        {"a reference in a sub-folder takes the file's name",
         u"@font-face { src: url('fonts/x/abc.woff2') format('woff2'), url('abc.ttf'); }"_s,
         u"@font-face{src:url('../_fonts/abc.woff2') format('woff2'),url('../_fonts/abc.ttf');}"_s},
        {"double quotes and bare references are left",
         u"@font-face { src: url(\"fonts/x/a.woff\"), url(fonts/b.woff); }"_s,
         u"@font-face{src:url(\"fonts/x/a.woff\"),url(fonts/b.woff);}"_s},
        {"the same reference twice", u"a{src:url('f/a.woff')}b{src:url('f/a.woff')}"_s,
         u"a{src:url('../_fonts/a.woff')}b{src:url('../_fonts/a.woff')}"_s},
        {"a reference already in place stays", u"a{src:url('../_fonts/a.woff')}"_s,
         u"a{src:url('../_fonts/a.woff')}"_s},
        {"an unclosed reference", u"a{src:url('f/a.woff)}"_s, u"a{src:url('f/a.woff)}"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NormalizeFontCSS(c.css, u"../_fonts/"_s), c.expected);
    }
}

TEST(ThemeCssCodecArchives, WebFontFileName_NeverNamesAFileElsewhere)
{
    // Slashes, backslashes and leading dots are dropped, while an inner dot, a blank or an
    // underscore turns into a hyphen: "a.zip" gives "a-zip", so the name cannot bring its own
    // extension. When nothing usable remains, as with "../..", the result is empty and callers
    // have to handle that.
    const std::pair<QString, QString> cases[] = {
        {u"Open sans"_s, u"open-sans"_s}, {u"../x"_s, u"x"_s},
        {u"..\\..\\x"_s, u"x"_s},         {u"/etc/passwd"_s, u"etcpasswd"_s},
        {u"a.zip"_s, u"a-zip"_s},         {u"Roboto_Slab "_s, u"roboto-slab"_s},
        {u"../.."_s, QString()},          {u"\"'<>"_s, QString()},
    };
    for (const auto &[family, name] : cases) {
        SCOPED_TRACE(family.toStdString());
        EXPECT_EQ(WebFontFileName(family), name);
    }
}

TEST(ThemeCssCodecArchives, SetFontFaceFamily_WritesTheNameQuotedInEveryFontFaceRule)
{
    // The semicolon inside "x;y" must not end the declaration, or the tail of the old name would
    // stay behind in the sheet. The h1 rule keeps its family because it uses a font instead of
    // defining one.
    EXPECT_EQ(SetFontFaceFamily(u"@font-face{font-family:'My Font';src:url('a')}"
                                u"@FONT-FACE{src:url('b');font-family : \"x;y\"}"
                                u"h1{font-family:'My Font'}"_s,
                                u"my-font"_s),
              u"@font-face{font-family:'my-font';src:url('a')}"
              u"@FONT-FACE{src:url('b');font-family:'my-font'}"
              u"h1{font-family:'My Font'}"_s);
}

// Gives the tests a program fonts folder below the test's own data folder, next to the user's
// fonts folder. Both paths end in a slash, since file names are appended to them directly.
class WebFontArchivesTest : public SiteTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the lines below use the site and the paths it
        // prepares.
        SiteTest::SetUp();
        main.dataDir = filePath(u"data"_s) + u'/';
        ASSERT_TRUE(QDir().mkpath(program()));
        ASSERT_TRUE(QDir().mkpath(user()));
    }
    QString program() { return main.dataDir + u"templates/fonts/"_s; }
    QString user() { return UserTemplatesFolder(u"fonts"_s); }
};

TEST_F(WebFontArchivesTest, TheUsersArchivesComeFirstAndEachIsListedOnce)
{
    EXPECT_EQ(UserWebFontsFolder(), user());
    EXPECT_TRUE(
        user().startsWith(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)));
    EXPECT_FALSE(user().startsWith(main.dataDir));
    // "Same.zip" goes into both folders to test precedence, and "c.ttf" must stay out of the list
    // because it is no archive.
    for (const char *name : {"b.zip", "Same.zip", "c.ttf"})
        WriteBytes(program() + QString::fromLatin1(name), "program");
    for (const char *name : {"a.zip", "Same.zip"})
        WriteBytes(user() + QString::fromLatin1(name), "user");
    // The merged list is sorted without regard to case. By character code "Same.zip" would come
    // before "a.zip".
    EXPECT_EQ(WebFontArchiveNames(), QStringList({u"a.zip"_s, u"b.zip"_s, u"Same.zip"_s}));
    // A name found in both folders resolves to the user's copy; otherwise the program's file is
    // used, and an unknown name gives an empty path.
    EXPECT_EQ(WebFontArchiveFile(u"Same.zip"_s), user() + u"Same.zip"_s);
    EXPECT_EQ(WebFontArchiveFile(u"b.zip"_s), program() + u"b.zip"_s);
    EXPECT_EQ(WebFontArchiveFile(u"none.zip"_s), QString());
    // A name from a theme file never reaches outside the two folders.
    WriteBytes(main.dataDir + u"templates/evil.zip"_s, "x");
    // The file written above really exists one level over the program's fonts folder. The empty
    // result therefore comes from refusing the name, not from failing to find a file.
    EXPECT_EQ(WebFontArchiveFile(u"../evil.zip"_s), QString());
}

TEST_F(WebFontArchivesTest, StoreWebFontArchive_ReplacesTheFormerFontOnlyOnceComplete)
{
    const QString source = filePath(u"source"_s) + u'/';
    ASSERT_TRUE(QDir().mkpath(source));
    WriteBytes(source + u"a.woff2"_s, "font one");
    // This sheet deliberately has the name that the stored sheet will get, to provoke a clash.
    WriteBytes(source + u"x.css"_s, "theirs");
    const QString zip = filePath(u"font.zip"_s);
    // The ZIP functions return an error text, and an empty one means success.
    ASSERT_EQ(ZipFolder(zip, source, u"*.*"_s, {}, {}, {}, {}, {}), u""_s);

    ASSERT_EQ(StoreWebFontArchive(u"x"_s, u"@font-face{font-family:'x'}"_s, zip), u""_s);
    const QString stored = user() + u"x.zip"_s;
    // Reads the archive afresh on each call, so it can be used before and after the failed store.
    // Sorting keeps the order of entries inside the ZIP from mattering.
    const auto entries = [&stored] {
        QStringList names = GetZipEntryNames(stored);
        names.sort();
        return names;
    };
    // Two entries, not three: the new sheet replaces the one from the source ZIP instead of being
    // stored beside it.
    EXPECT_EQ(entries(), QStringList({u"a.woff2"_s, u"x.css"_s}));
    const QString check = filePath(u"check"_s) + u'/';
    // Names alone cannot tell which x.css was kept, so the archive is unpacked and the bytes are
    // compared.
    ASSERT_EQ(UnzipFiles(stored, check, {}, {}, u"*.*"_s, {}), u""_s);
    EXPECT_EQ(ReadBytes(check + u"x.css"_s), "@font-face{font-family:'x'}")
        << "the normalised sheet wins over one of the same name in the user's ZIP";

    // A ZIP that does not unpack keeps the former font, and leaves no working folder behind.
    const QString broken = filePath(u"broken.zip"_s);
    WriteBytes(broken, "not a zip");
    EXPECT_NE(StoreWebFontArchive(u"x"_s, u"new"_s, broken), u""_s);
    EXPECT_EQ(entries(), QStringList({u"a.woff2"_s, u"x.css"_s}));
    // Hidden folders are searched too. This runs after one successful and one failed store, so it
    // covers the clean-up of both.
    EXPECT_EQ(QDir(ProgramServices().UserTemplatesDir())
                  .entryList({u"_fontwork-*"_s}, QDir::Dirs | QDir::Hidden),
              QStringList());

    // A name that would leave the folder is refused before anything is written.
    EXPECT_EQ(StoreWebFontArchive(u"../y"_s, u"css"_s, zip), u"CSS font-family name is missing"_s);
    // Looks one level above the fonts folder, where "../y" would have led. The store refuses such
    // a name instead of cleaning it as WebFontFileName does, so callers must pass a name that is
    // already cleaned.
    EXPECT_FALSE(QFileInfo::exists(ProgramServices().UserTemplatesDir() + u"y.zip"_s));
}

} // namespace uqxThemeCssCodecArchives_test
