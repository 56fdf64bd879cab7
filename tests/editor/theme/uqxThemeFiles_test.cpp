/*
 * Checks the file rules for themes: the name an export is written under, which names and folders
 * count as local themes, and what unpacking accepts. The name rules run on plain strings, while
 * the folder and archive tests work on real files in a temporary directory that goes with the
 * test. The unpack cases share one archive path and one target folder, so each has to clean up for
 * the next.
 */
#include "editor/theme/uqxThemeFiles.h"

#include "support/ZipBomb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace uqxThemeFiles_test {

using namespace Qt::StringLiterals;

// The extension is compared without its case and kept as typed. A foreign one is not replaced, so
// mytheme.zip becomes mytheme.zip.qxd.
TEST(ThemeFileRules, ExportNameKeepsOrAddsTheThemeExtension)
{
    const struct
    {
        QString chosen, written;
    } cases[] = {
        {u"/d/mytheme"_s, u"/d/mytheme.qxd"_s},
        {u"/d/mytheme.QXD"_s, u"/d/mytheme.QXD"_s},
        {u"/d/mytheme.qxd"_s, u"/d/mytheme.qxd"_s},
        {u"/d/mytheme.zip"_s, u"/d/mytheme.zip.qxd"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ThemeExportFileName(c.chosen), c.written) << c.chosen.toStdString();
    }
}

// A leading dot or one of nine characters has a name refused; a dot further in, as in blue.v2, and
// letters beyond ASCII are fine. An empty error means the name is accepted.
TEST(ThemeFileRules, LocalThemeNamesStayOnePlainFolderName)
{
    for (const QString &name : {u"."_s, u".."_s, u".hidden"_s, u"a\\b"_s, u"a/b"_s, u"a:b"_s,
                                u"a*b"_s, u"a?b"_s, u"a\"b"_s, u"a<b"_s, u"a>b"_s, u"a|b"_s}) {
        const QString error = LocalThemeNameError(name);
        // The message ends with the forbidden characters even where the dot is the reason.
        EXPECT_TRUE(error.endsWith(u"\n\n     \\ / : * ? \" < > |"_s)) << name.toStdString();
    }
    for (const QString &name : {u"my theme"_s, u"blue.v2"_s, u"été"_s}) {
        EXPECT_EQ(LocalThemeNameError(name), QString()) << name.toStdString();
    }
}

TEST(ThemeFileRules, OnlyAFolderDirectlyUnderTheLocalThemesIsOne)
{
    QTemporaryDir temp;
    const QString root = temp.filePath(u"_themes"_s);
    ASSERT_TRUE(QDir().mkpath(root + u"/blue/deeper"_s));
    ASSERT_TRUE(QDir().mkpath(temp.filePath(u"elsewhere"_s)));
    // A trailing slash on either path makes no difference.
    EXPECT_TRUE(IsLocalThemeFolder(root + u'/', root + u"/blue"_s));
    EXPECT_TRUE(IsLocalThemeFolder(root, root + u"/blue/"_s));
    EXPECT_FALSE(IsLocalThemeFolder(root, root));
    // This path begins with the root but resolves to the root itself, so comparing prefixes alone
    // would accept it.
    EXPECT_FALSE(IsLocalThemeFolder(root, root + u"/blue/.."_s));
    EXPECT_FALSE(IsLocalThemeFolder(root, root + u"/blue/deeper"_s));
    EXPECT_FALSE(IsLocalThemeFolder(root, temp.filePath(u"elsewhere"_s)));
    EXPECT_FALSE(IsLocalThemeFolder(root, root + u"/missing"_s));
    // A link inside the folder that leads out of it is no local theme.
    ASSERT_TRUE(QFile::link(temp.filePath(u"elsewhere"_s), root + u"/link"_s));
    EXPECT_FALSE(IsLocalThemeFolder(root, root + u"/link"_s));
}

TEST(ThemeFileRules, UnpackingRefusesWhatIsNoThemeAndLeavesNothing)
{
    QTemporaryDir temp;
    const QByteArray ini = "[x]\r\ny=1\r\n";
    const QString folder = temp.filePath(u"_themes/_tmp-theme-to-zip/"_s);
    QList<TBombEntry> bomb = BombEntries();
    // With both ini files present the archive has what a theme needs, so the refusal comes from
    // its other entries.
    bomb.prepend({"html.ini", ini});
    bomb.prepend({"css.ini", ini});
    const struct
    {
        const char *what;
        QList<TBombEntry> entries;
        TQxThemeUnpack expected;
    } cases[] = {
        {"a theme", {{"css.ini", ini}, {"html.ini", ini}, {"logo.png", "png"}},
         TQxThemeUnpack::Unpacked},
        {"no html.ini", {{"css.ini", ini}, {"logo.png", "png"}}, TQxThemeUnpack::NotATheme},
        {"the files one folder down", {{"t/css.ini", ini}, {"t/html.ini", ini}},
         TQxThemeUnpack::NotATheme},
        {"an entry leaving the folder", {{"css.ini", ini}, {"html.ini", ini}, {"../x", "x"}},
         TQxThemeUnpack::Failed},
        {"a bomb", bomb, TQxThemeUnpack::Failed},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString archive = temp.filePath(u"t.qxd"_s);
        WriteBombArchive(archive, c.entries);
        EXPECT_EQ(UnpackThemeFile(archive, folder), c.expected);
        // A refused archive must leave no folder behind, not even with the entries that stood
        // before the bad one.
        EXPECT_EQ(QFileInfo::exists(folder), c.expected == TQxThemeUnpack::Unpacked);
        // The place where ../x would land, one level above the target folder.
        EXPECT_FALSE(QFileInfo::exists(temp.filePath(u"_themes/x"_s)));
        // An unpacked theme has to go, or the next case would find its folder already there.
        QDir(folder).removeRecursively();
    }
}

} // namespace uqxThemeFiles_test
