/*
 * Checks the file helpers on real files: masks, file names, sizes, dates, searching, deleting and
 * copying. Tests that touch the disk use a fixture that lays out small trees in a scratch folder,
 * calls one helper and compares the resulting tree with a list of names. Two rules run through the
 * deleting and copying tests: links are handled as links and never entered, and protected folders
 * are not removed. Some state belongs to the whole process, namely the protected folders, the
 * message handler, the default locale and the override cursor, so a test that changes it must put
 * it back.
 */
#include "SharedUni/sNKUtilsFiles.h"

#include "support/FileFaults.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <QStandardPaths>
#include <QTimer>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sNKUtilsFiles_test {

// A scratch folder with helpers to lay out trees of files, folders and links.
class UtilsFilesTest : public TempHomeTest
{
protected:
    // The list of protected folders outlives a test, so it is emptied here; otherwise folders
    // registered by one test would still be refused in the next.
    void TearDown() override { SetProtectedFolders({}); }

    QString path(const QString &relative) const { return filePath(relative); }

    // Makes missing parent folders and truncates an existing file, so writing again replaces the
    // content and sets a new modification time. A failed ASSERT leaves only this helper, not the
    // calling test.
    void write(const QString &relative, const QByteArray &content = {})
    {
        const QString file = path(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(file).path()));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
    }
    void mkdir(const QString &relative) { ASSERT_TRUE(QDir().mkpath(path(relative))); }
    // The target is stored as given. A relative one such as "a.txt" is therefore resolved from the
    // folder that holds the link, and a target that does not exist is fine.
    void link(const QString &target, const QString &relative)
    {
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(path(relative)).constData()),
                  0);
    }
    bool exists(const QString &relative) const
    {
        const QFileInfo info(path(relative));
        // QFileInfo::exists() follows a link and is false for a broken one, so the link itself is
        // asked for as well.
        return info.exists() || info.isSymbolicLink();
    }
    QByteArray read(const QString &relative) const
    {
        QFile in(path(relative));
        // The marker keeps a file that cannot be opened apart from one that is empty.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<missing>");
    }
    // The names in a folder tree, folders with a final "/", in a stable order.
    QStringList tree(const QString &relative) const
    {
        QStringList names;
        const QString root = path(relative) + u'/';
        // Without Hidden the dot files would be left out, and without System the broken links, so
        // leftovers could go unnoticed.
        const QFileInfoList infos = QDir(root).entryInfoList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QFileInfo &info : infos) {
            const QString name = info.fileName();
            // A link to a folder is listed as a plain name and not entered. That lets a test tell
            // a recreated link from a copied folder, and a link that points back up cannot cause
            // endless recursion.
            if (info.isDir() && !info.isSymbolicLink()) {
                names << name + u'/';
                for (const QString &inner : tree(relative + u'/' + name))
                    names << name + u'/' + inner;
            } else {
                names << name;
            }
        }
        return names;
    }
};

// The permission bits stored with the file (without the "user" bits Qt derives from them).
static QFileDevice::Permissions StoredPermissions(const QString &file)
{
    return QFile::permissions(file) &
           ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; a refused date
// marks the test as failed and execution goes on.
static TDateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second,
                              int millisecond = 0)
{
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDateTime(year, month, day, hour, minute, second, millisecond, value));
    return value;
}

// Masks

TEST(UtilsFilesMask, MatchesLikeFileDialogs)
{
    // Letter case is ignored, also for "Ä". A final ".*" also accepts a name without a dot, so
    // "readme.*" takes README, while "*." takes only names without one. Parts are separated by ";"
    // with blanks around them dropped, and a part with "!" takes names away again: for
    // "*.*;!*.bak" the name x.BAK is matched by the first part and removed by the second.
    const struct
    {
        QString mask, name;
        bool expected;
    } cases[] = {
        {"*.*", "noext", true},
        {"*.*", "a.b.c", true},
        {"*.*", ".htaccess", true},
        {"*", "anything.at.all", true},
        {"*.JPG", "a.jpg", true},
        {"*.jpg", "PHOTO.JPG", true},
        {"*.jpg", "a.jpeg", false},
        {"*.htm", "a.html", false},
        {"*.tmp", ".tmp", true},
        {"a?c", "abc", true},
        {"a?c", "ac", false},
        {"a?c", "abbc", false},
        {"readme.*", "README", true},
        {"readme.*", "readme.txt", true},
        {"readme.*", "readmex", false},
        {"*.", "noext", true},
        {"*.", "a.b", false},
        {"stock*.svg", "Stock-12.SVG", true},
        {"payment-1-btn.*", "payment-1-btn.png", true},
        {"payment-1-btn.*", "payment-10-btn.png", false},
        {"*a*b", "xaxxb", true},
        {"*a*b", "xaxxbc", false},
        {"[a].txt", "[a].txt", true}, // no character classes
        {"[a].txt", "a.txt", false},
        {"Ä*.txt", "äpfel.TXT", true},
        {"*.jpg;*.png", "x.PNG", true},
        {"*.jpg;*.png", "x.gif", false},
        {" *.jpg ; *.png ", "x.png", true},
        {"*.jpg;;", "x.jpg", true},
        {"*.*;!*.bak", "x.bak", false},
        {"*.*;!*.bak", "x.BAK", false},
        {"*.*;!*.bak", "x.txt", true},
        {"!*.bak", "x.txt", false}, // exclusions alone take nothing
        {"!*.bak", "x.bak", false},
        {"!", "x", false},
        {"", "x", false},
        {";", "x", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE((c.mask + " ~ " + c.name).toStdString());
        // The name comes first here, the reverse of the order in the table.
        EXPECT_EQ(MatchesMask(c.name, c.mask), c.expected);
    }
}

// File names

TEST(UtilsFilesNames, IsValidFileNameRejectsForbiddenCharacters)
{
    // requireNonBlank decides only about empty and blank names; a forbidden character is refused
    // with either setting.
    const struct
    {
        QString name;
        bool requireNonBlank, expected;
    } cases[] = {
        {"   ", false, true},  {"   ", true, false}, {"", false, true},          {"", true, false},
        {"a/b", false, false}, {"a/b", true, false}, {"index.html", true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(IsValidFileName(c.name, c.requireNonBlank), c.expected);
    }
    // Apart from "/", these characters are legal in names on Linux, but they are refused all the
    // same. The leading "a" makes sure that blankness cannot be the reason.
    for (const QChar ch : QStringLiteral("\\/:*?\"<>|")) {
        SCOPED_TRACE(QString(ch).toStdString());
        EXPECT_FALSE(IsValidFileName(QStringLiteral("a") + ch));
    }
}

TEST(UtilsFilesNames, CleanFileNameRemovesForbiddenAndReplacesBlanks)
{
    QStringList shown;
    // The handler keeps a reference to the local list, so it has to be taken out again before the
    // test ends; a later message would otherwise write to a list that is gone.
    SetFileNameMessageHandler([&shown](const QString &message) { shown << message; });
    // Only the third row both loses characters and has a message: the first two lose ":" but carry
    // no message, and the last has a message but loses nothing. That is why a single message is
    // expected. The replacement is a text of any length, such as "%20".
    const struct
    {
        QString name, message, replacement, expected;
    } cases[] = {
        {"a:b c", "", "_", "ab_c"},
        {"a:b c", "", "", "abc"},
        {R"(\/:*?"<>|x y)", "Bad name", "-", "x-y"},
        {"plain name", "Bad name", "%20", "plain%20name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(CleanFileName(c.name, c.message, c.replacement), c.expected);
    }
    // The message is shown only when something was removed and there is a message.
    EXPECT_EQ(shown, QStringList{"Bad name"});
    SetFileNameMessageHandler({});
}

// Both "/" and "\" separate folders here. A file directly in the root or without any folder has no
// parent name and gives an empty text.
TEST(UtilsFilesNames, ExtractParentFolderNameTakesTheHoldingFolder)
{
    EXPECT_EQ(ExtractParentFolderName("/a/b/c.txt"), "b");
    EXPECT_EQ(ExtractParentFolderName("C:\\a\\b\\c.txt"), "b");
    EXPECT_EQ(ExtractParentFolderName("b/c.txt"), "b");
    EXPECT_EQ(ExtractParentFolderName("/c.txt"), "");
    EXPECT_EQ(ExtractParentFolderName("c.txt"), "");
}

// The final "/" stays, so the result plus the file name gives the path back unchanged.
TEST(UtilsFilesNames, ExtractFilePathKeepsTheFolderPartAsWritten)
{
    const struct
    {
        QString path, folder;
    } cases[] = {
        {"/a/b/c.txt", "/a/b/"},
        {"/c.txt", "/"},
        {"b/c.txt", "b/"},
        {"/a/b/", "/a/b/"},
        {"c.txt", ""},
        {"", ""},
        // A path of this system: "\" belongs to a name.
        {"/a/b\\c.txt", "/a/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(ExtractFilePath(c.path), c.folder);
    }
}

// Both separators count, and what cannot name a file in a folder comes back empty: ".", ".." and a
// drive prefix. Trimming has to come before that check: " .. " is an ordinary name while its
// blanks stay, but once trimmed it would mean the parent folder.
TEST(UtilsFilesNames, BareFileNameTakesTheLastPartOfAnySystemsPath)
{
    const struct
    {
        QString path;
        bool trimBlanks;
        QString name;
    } cases[] = {
        {"C:\\pictures\\photo.jpg", false, "photo.jpg"},
        {"/home/u/photo.jpg", false, "photo.jpg"},
        {"mixed\\dir/photo.jpg", false, "photo.jpg"},
        {"photo.jpg", false, "photo.jpg"},
        {"folder/", false, ""},
        {"a/..", false, ""},
        {".", false, ""},
        {"C:photo.jpg", false, ""},
        {"", false, ""},
        {"dir/ photo.jpg ", false, " photo.jpg "},
        {"dir/ photo.jpg ", true, "photo.jpg"},
        {"dir/ .. ", false, " .. "},
        {"dir/ .. ", true, ""},
        {"dir/ \t ", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString() + (c.trimBlanks ? " trimmed" : ""));
        EXPECT_EQ(BareFileName(c.path, c.trimBlanks), c.name);
    }
}

TEST_F(UtilsFilesTest, CanonicalFolderResolvesExistingFoldersOnly)
{
    mkdir("real/sub");
    write("real/file.txt");
    link(path("real"), "alias");
    // Built from the resolved path because the scratch folder may itself be reached through a
    // link.
    const QString real = QFileInfo(path("real")).canonicalFilePath() + u'/';
    const struct
    {
        QString folder, canonical;
    } cases[] = {
        {path("real"), real},
        {path("real/"), real},
        {path("alias"), real},
        {path("alias/sub/.."), real},
        {path("real/sub"), real + "sub/"},
        {"/", "/"},
        {path("real/file.txt"), ""},
        {path("missing"), ""},
        {QString(), ""},
        // A path of this system: "\" belongs to a name.
        {path("real") + "\\sub", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(CanonicalFolder(c.folder), c.canonical);
    }
}

TEST_F(UtilsFilesTest, MakeUniqueFolderNameCountsPastExistingFolders)
{
    // The plain name counts as the first, so numbering starts at 2; with site and site-2 taken the
    // next free name is site-3.
    mkdir("S/site");
    mkdir("S/site-2");
    write("S/file");
    EXPECT_EQ(MakeUniqueFolderName(path("S/site")), path("S/site-3"));
    EXPECT_EQ(MakeUniqueFolderName(path("S/site/")), path("S/site-3"));
    EXPECT_EQ(MakeUniqueFolderName(path("S/file")), path("S/file")); // only folders count
    EXPECT_EQ(MakeUniqueFolderName(path("S/new")), path("S/new"));
    // A path written with "\" is understood when looking for folders, but the number is added to
    // the text as it was passed in, so the caller gets the same spelling back.
    const QString stored = dir() + "\\S\\site";
    EXPECT_EQ(MakeUniqueFolderName(stored), stored + "-3");
}

TEST_F(UtilsFilesTest, MakeTempFileNameCreatesOrOnlyFormsTheName)
{
    const QString first = MakeTempFileName(dir(), "qx");
    const QString second = MakeTempFileName(dir() + "/", "qx");
    ASSERT_FALSE(first.isEmpty());
    // The names differ because the first call has already created its file.
    EXPECT_NE(first, second);
    EXPECT_TRUE(QFileInfo(first).isFile());
    EXPECT_EQ(QFileInfo(first).size(), 0);
    EXPECT_TRUE(QFileInfo(first).fileName().startsWith("qx"));
    EXPECT_TRUE(first.endsWith(".tmp"));
    EXPECT_EQ(QFileInfo(first).path(), dir());

    // With a number given, the name is only put together, with the number in upper-case hex, and
    // no file is made. Uniqueness is then up to the caller.
    EXPECT_EQ(MakeTempFileName(dir(), "qx", 0x1a2b), dir() + "/qx1A2B.tmp");
    EXPECT_FALSE(exists("qx1A2B.tmp"));
    EXPECT_EQ(MakeTempFileName(path("missing"), "qx"), "");
}

TEST_F(UtilsFilesTest, IsFileLockedOnlyForMissingOrUnwritableFiles)
{
    write("a.txt", "abc");
    mkdir("folder");
    EXPECT_FALSE(IsFileLocked(path("a.txt")));
    EXPECT_EQ(read("a.txt"), "abc"); // the test neither truncates nor appends
    EXPECT_TRUE(IsFileLocked(path("missing.txt")));
    // A folder cannot be opened for writing as a file, so it counts as locked, just like a missing
    // file.
    EXPECT_TRUE(IsFileLocked(path("folder")));
    ScopedUnwritableFile unwritable(path("a.txt"));
    // The guard tells whether it took effect; where it did not, the file is still writable and the
    // check below would fail for the wrong reason.
    if (!unwritable.active())
        GTEST_SKIP() << "cannot make a file unwritable here";
    EXPECT_TRUE(IsFileLocked(path("a.txt")));
}

// Special folders and the wait cursor

TEST(UtilsFilesSpecial, SpecialFoldersEndWithSeparator)
{
    EXPECT_EQ(GetSpecialFolder(5),
              QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + "/");
    // The expected text is taken from the environment; with the variable unset it would shrink to
    // a lone "/".
    EXPECT_EQ(GetCommonAppDataFolder(), qEnvironmentVariable("XDG_DATA_HOME") + "/");
    // Number 38 is the folder above the one that holds the running program, so the expectation
    // follows the test binary wherever it is built.
    QDir parent(QCoreApplication::applicationDirPath());
    ASSERT_TRUE(parent.cdUp());
    EXPECT_EQ(GetSpecialFolder(38), parent.path() + "/");
    EXPECT_EQ(GetProgramFilesFolder(), GetSpecialFolder(38));
    EXPECT_EQ(GetProgramFilesFolder(true), GetSpecialFolder(42));
    EXPECT_EQ(GetSystemFolder(), "/usr/bin/");
    // An unknown number gives an empty text, not a lone separator that would point at the root.
    EXPECT_EQ(GetSpecialFolder(999), "");
}

TEST(UtilsFilesWaitCursor, NestedGuardsRestoreInReverseOrder)
{
    // Override cursors belong to QGuiApplication, so a core application alone would not do for
    // this test.
    ASSERT_TRUE(qobject_cast<QGuiApplication *>(QCoreApplication::instance()));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    {
        TNKWaitCursor outer;
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        {
            TNKWaitCursor inner;
            EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
        }
        // Qt keeps override cursors on a stack. The end of the inner guard must take off one entry
        // only, leaving the outer guard's cursor in force.
        ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Sizes and dates

TEST(UtilsFilesSizes, FormatByteSizeScalesAndUsesTheLocaleSeparator)
{
    // A default-constructed QLocale is a copy of the current default. It is kept because
    // setDefault below affects the whole process and has to be undone at the end.
    const QLocale saved;
    // The unit changes at powers of 1000 but the division is by powers of 1024. So 1000000 is
    // already M and shows 0.95, while 999999 is still K with 999999 / 1024 = 976.6. Bytes have no
    // decimals, K has one, M and G have two. Beyond G there is no larger unit, so the number just
    // grows.
    const struct
    {
        qint64 bytes;
        QString c, french;
    } cases[] = {
        {0, "0 B", "0 B"},
        {999, "999 B", "999 B"},
        {1000, "1.0 K", "1,0 K"},
        {1280, "1.3 K", "1,3 K"}, // an exact half rounds up
        {999999, "976.6 K", "976,6 K"},
        {1000000, "0.95 M", "0,95 M"},
        {999999999, "953.67 M", "953,67 M"},
        {1048576000, "0.98 G", "0,98 G"},
        {1073741824000, "1000.00 G", "1000,00 G"}, // no group separators
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes);
        QLocale::setDefault(QLocale::c());
        EXPECT_EQ(FormatByteSize(c.bytes, "B", "K", "M", "G"), c.c);
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
        EXPECT_EQ(FormatByteSize(c.bytes, "B", "K", "M", "G"), c.french);
    }
    // Units are taken as they are, digits and pattern characters included.
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(FormatByteSize(2048, "b", "0.# KB", "m", "g"), "2.0 0.# KB");
    QLocale::setDefault(saved);
}

TEST_F(UtilsFilesTest, SizesCountFilesOfTheWholeTree)
{
    write("t/a.bin", QByteArray(10, 'a'));
    write("t/sub/b.bin", QByteArray(20, 'b'));
    write("t/sub/deep/c.bin", QByteArray(30, 'c'));
    write("t/.hidden", QByteArray(5, 'h'));
    // 10 + 20 + 30 + 5: sub-folders and the hidden file are included.
    EXPECT_EQ(GetFolderSize(path("t")), 65);
    EXPECT_EQ(GetFolderSize(path("t") + "/"), 65);
    EXPECT_EQ(GetFolderSize(path("missing")), 0);
    EXPECT_FALSE(IsFolderEmpty(path("t")));

    EXPECT_EQ(FileSizeOf(path("t/sub/b.bin")), 20);
    EXPECT_EQ(FileSizeOf(path("t/missing.bin")), 0);
    // A mask looks at the one folder only: of the three .bin files just a.bin with its 10 bytes is
    // counted.
    EXPECT_EQ(FileSizeOf(path("t/*.bin")), 10);
    // Separators of the other kind are accepted and the mask ignores letter case, so "?.BIN" finds
    // b.bin.
    EXPECT_EQ(FileSizeOf(dir() + "\\t\\sub\\?.BIN"), 20);
    EXPECT_EQ(FileSizeOf(path("t/*.none")), 0);
    EXPECT_EQ(FileSizeOf(path("t")), 0);
}

TEST_F(UtilsFilesTest, FolderWithEmptyFileAndEmptySubFolderIsEmpty)
{
    // The file has no content, and that is the point: such a file does not make a folder
    // non-empty, and neither does an empty sub-folder. A true result is therefore no proof that
    // the folder has no entries.
    write("e/empty.txt");
    mkdir("e/sub");
    EXPECT_TRUE(IsFolderEmpty(path("e")));
    EXPECT_TRUE(IsFolderEmpty(path("missing")));
}

TEST_F(UtilsFilesTest, SetFileDateKeepsEvenSecondsAndGetFileDateReadsIt)
{
    write("a.txt", "x");
    // Times are kept in steps of two seconds, rounded down: 31.700 seconds is read back as 30.000.
    // Dates to be compared exactly should use even seconds, as the copy tests do.
    SetFileDate(path("a.txt"), MakeDateTime(2024, 5, 6, 10, 20, 31, 700));
    const TDateTimeParts parts = DecodeDateTime(GetFileDate(path("a.txt")));
    EXPECT_EQ(parts.Year, 2024);
    EXPECT_EQ(parts.Month, 5);
    EXPECT_EQ(parts.Day, 6);
    EXPECT_EQ(parts.Hour, 10);
    EXPECT_EQ(parts.Minute, 20);
    EXPECT_EQ(parts.Second, 30);
    EXPECT_EQ(parts.Millisecond, 0);
    EXPECT_EQ(read("a.txt"), "x");

    EXPECT_EQ(GetFileDate(path("missing.txt")), 0);
    // A missing file is passed over quietly and not created; a file that exists but cannot be
    // written throws, as the next test shows.
    EXPECT_NO_THROW(SetFileDate(path("missing.txt"), MakeDateTime(2024, 1, 1, 0, 0, 0)));
    EXPECT_FALSE(exists("missing.txt"));
}

TEST_F(UtilsFilesTest, SetFileDateThrowsForUnwritableFile)
{
    write("a.txt", "x");
    ScopedUnwritableFile unwritable(path("a.txt"));
    if (!unwritable.active())
        GTEST_SKIP() << "cannot make a file unwritable here";
    EXPECT_THROW(SetFileDate(path("a.txt"), MakeDateTime(2024, 5, 6, 10, 20, 30)),
                 std::runtime_error);
}

// Deleting

TEST_F(UtilsFilesTest, DeleteFileSafeReportsWhetherAFileWent)
{
    write("a.txt");
    mkdir("folder");
    // The link has no target, so a check that follows links would say there is nothing to delete;
    // the link must go nevertheless.
    link(path("missing-target"), "broken");
    EXPECT_TRUE(DeleteFileSafe(path("a.txt")));
    EXPECT_FALSE(exists("a.txt"));
    EXPECT_FALSE(DeleteFileSafe(path("a.txt")));
    EXPECT_FALSE(DeleteFileSafe(path("folder")));
    EXPECT_TRUE(exists("folder"));
    EXPECT_TRUE(DeleteFileSafe(path("broken")));
    EXPECT_FALSE(exists("broken"));
}

TEST_F(UtilsFilesTest, DeleteFilesByMaskWithExceptions)
{
    // keep.tmp and Keep.tmp are two files on a case-sensitive system. The exception is compared
    // with exact case, so only keep.tmp survives, although masks ignore case.
    write("x/a.tmp");
    write("x/keep.tmp");
    write("x/Keep.tmp");
    write("x/b.txt");
    write("x/old.tmp/inner.tmp");
    write("x/old.tmp/keep.tmp");
    write("x/sub/c.tmp");

    // Without recursion a folder that matches the mask stays with all its content.
    EXPECT_TRUE(DeleteFiles(path("x/*.tmp"), false, "keep.tmp"));
    EXPECT_EQ(tree("x"), (QStringList{"b.txt", "keep.tmp", "old.tmp/", "old.tmp/inner.tmp",
                                      "old.tmp/keep.tmp", "sub/", "sub/c.tmp"}));

    // With recursion matching folders go with all their content; the exceptions apply only to
    // the files of the top folder.
    EXPECT_TRUE(DeleteFiles(dir() + "\\x\\*.tmp", true, "keep.tmp;b.txt"));
    // old.tmp is gone along with the keep.tmp inside it, whereas sub does not match "*.tmp", so it
    // is not entered and its c.tmp stays.
    EXPECT_EQ(tree("x"), (QStringList{"b.txt", "keep.tmp", "sub/", "sub/c.tmp"}));

    EXPECT_TRUE(DeleteFiles(path("x/*.*;!*.txt"), false));
    EXPECT_EQ(tree("x"), (QStringList{"b.txt", "sub/", "sub/c.tmp"}));
}

TEST_F(UtilsFilesTest, DeleteFilesOfAFolderPathDeletesItOnlyWithRecursion)
{
    write("x/sub/a.txt");
    // A path without a mask means the folder itself. Nothing is deleted here and the result is
    // still true, so true does not say that something went; a missing folder below gives true as
    // well.
    EXPECT_TRUE(DeleteFiles(path("x/sub"), false));
    EXPECT_TRUE(exists("x/sub/a.txt"));
    EXPECT_TRUE(DeleteFiles(path("x/sub"), true));
    EXPECT_FALSE(exists("x/sub"));
    EXPECT_TRUE(exists("x"));
    EXPECT_TRUE(DeleteFiles(path("missing/*.*"), true));
}

TEST_F(UtilsFilesTest, DeleteFolderAndEmptyFolder)
{
    write("d/a.txt");
    write("d/.hidden");
    write("d/sub/deep/b.txt");
    mkdir("d/emptysub");
    // Hidden files and nested folders go too, but the folder itself remains, and a final "/" makes
    // no difference.
    EXPECT_TRUE(EmptyFolder(path("d") + "/"));
    EXPECT_TRUE(exists("d"));
    EXPECT_EQ(tree("d"), QStringList());

    write("d/sub/c.txt");
    EXPECT_TRUE(DeleteFolder(path("d")));
    EXPECT_FALSE(exists("d"));
    // Both functions return false for a folder that is not there, unlike DeleteFiles.
    EXPECT_FALSE(DeleteFolder(path("d")));
    EXPECT_FALSE(EmptyFolder(path("d")));

    write("f.txt");
    EXPECT_FALSE(DeleteFolder(path("f.txt")));
    EXPECT_TRUE(exists("f.txt"));
}

TEST_F(UtilsFilesTest, DeletingGetsThroughReadOnlyAndUnreadableFolders)
{
    write("d/ro/a.txt");
    write("d/closed/b.txt");
    write("e/ro/c.txt");
    // Removing an entry needs write permission on its folder, and listing a folder needs read
    // permission. These folders lack one or both, so deletion works for an ordinary user only if
    // the permissions are restored first.
    ASSERT_TRUE(
        QFile::setPermissions(path("d/ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    ASSERT_TRUE(QFile::setPermissions(path("d/closed"), {}));
    ASSERT_TRUE(
        QFile::setPermissions(path("e/ro"), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    EXPECT_TRUE(DeleteFolder(path("d")));
    EXPECT_FALSE(exists("d"));
    EXPECT_TRUE(DeleteFiles(path("e/ro/*.*")));
    EXPECT_FALSE(exists("e/ro/c.txt"));
}

TEST_F(UtilsFilesTest, ClearFolderAttributesMakesTheTreeWritable)
{
    write("t/a.txt");
    write("t/sub/b.txt");
    QFile::setPermissions(path("t/a.txt"), QFileDevice::ReadOwner);
    QFile::setPermissions(path("t/sub/b.txt"), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    ClearFolderAttributes(path("t"));
    // Only the owner's write bit is added. The bits for others stay as they were, as the group's
    // read bit on b.txt shows.
    EXPECT_EQ(StoredPermissions(path("t/a.txt")), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(StoredPermissions(path("t/sub/b.txt")),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
}

// Protection of the root, the home and registered folders

TEST_F(UtilsFilesTest, TreeDeletionRefusesRootHomeAndRegisteredFolders)
{
    // The root must be recognised in each spelling, so the comparison cannot be one of plain
    // texts.
    EXPECT_TRUE(IsProtectedFolder("/"));
    EXPECT_TRUE(IsProtectedFolder("/."));
    EXPECT_TRUE(IsProtectedFolder("//"));
    EXPECT_TRUE(IsProtectedFolder(QDir::homePath()));
    EXPECT_TRUE(IsProtectedFolder(QDir::homePath() + "/"));
    EXPECT_FALSE(IsProtectedFolder(dir()));

    // The root reached through a link: refused before the link could even be removed.
    link("/", "root");
    // A link to an ordinary folder is simply removed by DeleteFolder; because this one leads to a
    // protected folder it is refused and stays.
    EXPECT_FALSE(DeleteFolder(path("root")));
    EXPECT_FALSE(EmptyFolder(path("root")));
    EXPECT_TRUE(exists("root"));

    // The home folder of this test (a temporary folder): nothing of it goes.
    write("home-marker.txt");
    EXPECT_FALSE(EmptyFolder(QDir::homePath()));
    EXPECT_FALSE(DeleteFolder(QDir::homePath()));
    // The result is true although nothing was deleted, so callers cannot tell from it that a
    // folder was protected.
    EXPECT_TRUE(DeleteFiles(QDir::homePath() + "/*.*", true));
    EXPECT_TRUE(exists("home-marker.txt"));

    // A registered folder, and every folder that holds it, is refused; its sub-folders are not.
    write("parent/sites/site1/site13.xml");
    write("parent/sites/list.txt");
    // Registered with the other separator and a final one, to check that the spelling does not
    // matter.
    SetProtectedFolders({dir() + "\\parent\\sites\\"});
    EXPECT_TRUE(IsProtectedFolder(path("parent/sites")));
    // Deleting the parent would take the registered folder with it, so protection extends upwards.
    EXPECT_TRUE(IsProtectedFolder(path("parent")));
    EXPECT_FALSE(DeleteFolder(path("parent/sites")));
    EXPECT_FALSE(DeleteFolder(path("parent")));
    EXPECT_FALSE(EmptyFolder(path("parent/sites")));
    EXPECT_TRUE(DeleteFiles(path("parent/sites/*.*"), true));
    EXPECT_TRUE(DeleteFiles(path("parent/*.*"), true));
    EXPECT_TRUE(DeleteFiles(path("parent/sites"), true));
    EXPECT_EQ(tree("parent"),
              (QStringList{"sites/", "sites/list.txt", "sites/site1/", "sites/site1/site13.xml"}));
    // Deleting files of a protected folder without touching its tree stays possible.
    EXPECT_TRUE(DeleteFiles(path("parent/sites/*.txt"), false));
    EXPECT_FALSE(exists("parent/sites/list.txt"));
    EXPECT_TRUE(DeleteFolder(path("parent/sites/site1")));
    EXPECT_FALSE(exists("parent/sites/site1"));

    // A mirror whose target is protected copies but never cleans up.
    write("src/new.txt", "n");
    CopyFolder(path("src"), path("parent/sites"), true);
    EXPECT_EQ(tree("parent"), (QStringList{"sites/", "sites/new.txt"}));
}

// Links are never followed

class UtilsFilesLinkTest : public UtilsFilesTest
{
protected:
    // Puts a read-only file in "outside" and links to that folder from two levels of "tree". A
    // helper that followed a link would delete the file, make it writable, count its 100 bytes or
    // add something beside it. The base SetUp has to run first because the other lines write into
    // its scratch folder.
    void SetUp() override
    {
        UtilsFilesTest::SetUp();
        write("outside/precious.txt", QByteArray(100, 'p'));
        QFile::setPermissions(path("outside/precious.txt"), QFileDevice::ReadOwner);
        write("tree/a.txt", QByteArray(10, 'a'));
        write("tree/sub/b.txt", QByteArray(20, 'b'));
        link(path("outside"), "tree/linkdir");
        link("a.txt", "tree/linkfile");
        link(path("outside"), "tree/sub/deeplink");
    }
    // Compares content, permissions and the list of names, since following a link could change any
    // one of them alone.
    void expectOutsideIntact()
    {
        EXPECT_EQ(read("outside/precious.txt"), QByteArray(100, 'p'));
        EXPECT_EQ(StoredPermissions(path("outside/precious.txt")), QFileDevice::ReadOwner);
        EXPECT_EQ(tree("outside"), QStringList{"precious.txt"});
    }
};

TEST_F(UtilsFilesLinkTest, DeletingRemovesLinksNotTheirTargets)
{
    EXPECT_TRUE(DeleteFiles(path("tree/*.*"), true));
    EXPECT_EQ(tree("tree"), QStringList());
    expectOutsideIntact();

    link(path("outside"), "tree/linkdir");
    // Emptying or masking through a link does nothing: the first reports false, the second true,
    // and in both cases the target keeps its file.
    EXPECT_FALSE(EmptyFolder(path("tree/linkdir")));
    EXPECT_TRUE(DeleteFiles(path("tree/linkdir/*.*"), true));
    expectOutsideIntact();
    // With a final "/" the system resolves a link to its target, so the slash has to be dropped
    // before the link itself can be removed.
    EXPECT_TRUE(DeleteFolder(path("tree/linkdir") + "/"));
    EXPECT_FALSE(exists("tree/linkdir"));
    expectOutsideIntact();
}

TEST_F(UtilsFilesLinkTest, DeleteFolderOfATreeWithLinks)
{
    EXPECT_TRUE(DeleteFolder(path("tree")));
    EXPECT_FALSE(exists("tree"));
    expectOutsideIntact();
}

TEST_F(UtilsFilesLinkTest, NonRecursiveDeleteLeavesLinksToFolders)
{
    EXPECT_TRUE(DeleteFiles(path("tree/*.*"), false));
    // A link to a file counts as a file and is gone; a link to a folder counts as a folder and
    // stays without recursion.
    EXPECT_EQ(tree("tree"), (QStringList{"linkdir", "sub/", "sub/b.txt", "sub/deeplink"}));
    expectOutsideIntact();
}

TEST_F(UtilsFilesLinkTest, SizesAndSearchesSkipLinks)
{
    // The 10 and 20 bytes of the two real files; the 100 bytes behind the links are not counted.
    EXPECT_EQ(GetFolderSize(path("tree")), 30);
    QStringList list;
    // The count and the list differ on purpose. Counted are the entries of the top folder: a.txt,
    // linkdir, linkfile and sub. Listed are files, so linkdir and sub are missing and sub/b.txt is
    // added.
    EXPECT_EQ(FindFilesRecursive(path("tree/*.*"), &list), 4);
    EXPECT_EQ(list,
              (QStringList{path("tree/a.txt"), path("tree/linkfile"), path("tree/sub/b.txt")}));
    ClearFolderAttributes(path("tree"));
    expectOutsideIntact();
}

TEST_F(UtilsFilesLinkTest, CopiesRecreateLinks)
{
    CopyFolder(path("tree"), path("copy"), true);
    CopyFindFiles(path("tree"), "*.*", path("copy2"));
    for (const QString &copy : {QStringLiteral("copy"), QStringLiteral("copy2")}) {
        SCOPED_TRACE(copy.toStdString());
        EXPECT_EQ(tree(copy), (QStringList{"a.txt", "linkdir", "linkfile", "sub/", "sub/b.txt",
                                           "sub/deeplink"}));
        EXPECT_TRUE(QFileInfo(path(copy + "/linkdir")).isSymbolicLink());
        // The relative target is copied as it is, so the new link leads to the file next to it and
        // not back into the source.
        EXPECT_EQ(QFileInfo(path(copy + "/linkfile")).symLinkTarget(), path(copy + "/a.txt"));
    }
    // Mirroring over the copy keeps the links and never cleans inside what they point at.
    write("outside/extra.txt");
    CopyFolder(path("tree"), path("copy"), true);
    EXPECT_TRUE(exists("outside/extra.txt"));
    // Taken away again because expectOutsideIntact accepts precious.txt as the only name.
    ASSERT_TRUE(QFile::remove(path("outside/extra.txt")));
    expectOutsideIntact();

    // A link in the target is replaced, never written through.
    ASSERT_TRUE(DeleteFolder(path("copy/sub")));
    link(path("outside"), "copy/sub");
    CopyFolder(path("tree"), path("copy"), true);
    EXPECT_FALSE(QFileInfo(path("copy/sub")).isSymbolicLink());
    // Written through the link, b.txt would have ended up in "outside"; instead the link gave way
    // to a real folder.
    EXPECT_EQ(read("copy/sub/b.txt"), QByteArray(20, 'b'));
    expectOutsideIntact();
}

// Finding

TEST_F(UtilsFilesTest, FindFilesListsOneFolderSkippingDotNames)
{
    write("x/b.txt");
    write("x/A.TXT");
    write("x/.htaccess");
    write("x/noext");
    write("x/photos/inner.txt");
    mkdir("x/folder.txt");
    // The old entry shows that the list is emptied first unless the caller asks to append.
    QStringList list{"previous"};

    // Five names: .htaccess is skipped, and a folder counts as an entry but is not entered, so
    // inner.txt is missing.
    EXPECT_EQ(FindFiles(path("x/*.*"), &list), 5);
    EXPECT_EQ(list, (QStringList{"A.TXT", "b.txt", "folder.txt", "noext", "photos"}));

    // Attributes 0 mean files only, which leaves out folder.txt although it matches. The false
    // keeps the five names from before, so the new ones start at index 5.
    EXPECT_EQ(FindFiles(dir() + "\\x\\*.txt", &list, 0, false), 2); // no folders, appended
    EXPECT_EQ(list.mid(5), (QStringList{"A.TXT", "b.txt"}));

    // Folders only, and listed with their full path. The next call also wants folders only but
    // passes attributes 0, which exclude them, so it finds nothing.
    EXPECT_EQ(FindFiles(path("x/*.*"), &list, faDirectory, true, true, true), 2);
    EXPECT_EQ(list, (QStringList{path("x/folder.txt"), path("x/photos")}));
    EXPECT_EQ(FindFiles(path("x/*.*"), &list, 0, true, true), 0);

    // Without a list the entries are just counted, and faHidden does not bring in names that begin
    // with a dot.
    EXPECT_EQ(FindFiles(path("x/*.*"), nullptr, faAnyFile | faHidden), 5);
    EXPECT_EQ(FindFiles(path("missing/*.*"), &list), 0);
    // The list is emptied even when the folder is missing, so no old result remains.
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(UtilsFilesTest, FindFilesRecursiveEntersOnlyMatchingFolders)
{
    write("x/a.jpg");
    write("x/photos/b.jpg");
    write("x/photos/deep/c.jpg");
    write("x/photos/.cache/d.jpg");
    write("x/album.jpg/e.jpg");
    write("x/notes.txt");

    QStringList list;
    // The mask also applies to folders: photos does not match and is not entered, so b.jpg is not
    // found, while album.jpg is. The two counted entries are a.jpg and that folder.
    EXPECT_EQ(FindFilesRecursive(path("x/*.jpg"), &list), 2);
    EXPECT_EQ(list, (QStringList{path("x/a.jpg"), path("x/album.jpg/e.jpg")}));

    // Entries of sub-folders are listed but only the top folder's entries are counted.
    EXPECT_EQ(FindFilesRecursive(path("x/*.*"), &list), 4);
    EXPECT_EQ(list, (QStringList{path("x/a.jpg"), path("x/album.jpg/e.jpg"), path("x/notes.txt"),
                                 path("x/photos/b.jpg"), path("x/photos/deep/c.jpg")}));

    list = QStringList{"kept"};
    EXPECT_EQ(FindFilesRecursive(path("x/*.*"), &list, false, true), 2);
    EXPECT_EQ(list, QStringList{"kept"}); // folders only: nothing is listed
}

// Copying

TEST_F(UtilsFilesTest, CopyFileIfNewerComparesModificationTimes)
{
    write("src.txt", "new");
    // A fixed date, so that the targets below can be made clearly newer or older without waiting.
    SetFileDate(path("src.txt"), MakeDateTime(2024, 1, 1, 12, 0, 0));

    EXPECT_FALSE(CopyFileIfNewer(path("missing.txt"), path("t/dst.txt")));
    // The third argument allows replacing an existing target only; with none there, nothing is
    // copied.
    EXPECT_FALSE(CopyFileIfNewer(path("src.txt"), path("t/dst.txt"), true));
    EXPECT_FALSE(exists("t/dst.txt"));
    // With the fourth argument false the missing folder "t" is not made and so nothing is copied;
    // by default it is.
    EXPECT_FALSE(CopyFileIfNewer(path("src.txt"), path("t/dst.txt"), false, false));
    EXPECT_TRUE(CopyFileIfNewer(path("src.txt"), path("t/dst.txt")));
    EXPECT_EQ(read("t/dst.txt"), "new");
    // The copy takes over the date of its source. With the current time instead, the repeated call
    // below would see two different dates for equal files.
    EXPECT_EQ(GetFileDate(path("t/dst.txt")), GetFileDate(path("src.txt")));
    EXPECT_FALSE(CopyFileIfNewer(path("src.txt"), path("t/dst.txt"))); // same time

    write("t/dst.txt", "newer target");
    // Must come after the write, which sets the time to now.
    SetFileDate(path("t/dst.txt"), MakeDateTime(2024, 6, 1, 12, 0, 0));
    EXPECT_FALSE(CopyFileIfNewer(path("src.txt"), path("t/dst.txt")));
    EXPECT_EQ(read("t/dst.txt"), "newer target");

    SetFileDate(path("t/dst.txt"), MakeDateTime(2023, 6, 1, 12, 0, 0));
    EXPECT_TRUE(CopyFileIfNewer(path("src.txt"), path("t/dst.txt"), true));
    EXPECT_EQ(read("t/dst.txt"), "new");
}

TEST_F(UtilsFilesTest, CopyFilesCopiesAFileOrATree)
{
    write("a.txt", "a");
    write("tree/b.txt", "b");
    write("tree/sub/c.txt", "c");
    mkdir("into");

    EXPECT_TRUE(CopyFiles(path("a.txt"), path("out/renamed.txt")));
    EXPECT_EQ(read("out/renamed.txt"), "a");
    // An existing folder as the target means "into it", with the name kept; any other target is
    // the new name itself, as in the call above. The same holds for the two tree copies below,
    // where treecopy is new but into already exists.
    EXPECT_TRUE(CopyFiles(path("a.txt"), path("into")));
    EXPECT_EQ(read("into/a.txt"), "a");
    EXPECT_TRUE(CopyFiles(path("tree"), path("treecopy")));
    EXPECT_EQ(tree("treecopy"), (QStringList{"b.txt", "sub/", "sub/c.txt"}));
    EXPECT_TRUE(CopyFiles(path("tree"), path("into") + "/"));
    EXPECT_EQ(tree("into"),
              (QStringList{"a.txt", "tree/", "tree/b.txt", "tree/sub/", "tree/sub/c.txt"}));
    EXPECT_FALSE(CopyFiles(path("missing"), path("into")));
}

TEST_F(UtilsFilesTest, CopyFolderFilesCopiesOnlyTheTopFiles)
{
    write("s/a.txt", "a");
    write("s/.config", "c");
    write("s/sub/b.txt", "b");
    write("s/ro.txt", "r");
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(path("s/ro.txt"), readOnly));
    // Makes all missing levels of the target and copies hidden files, but leaves out sub.
    EXPECT_TRUE(CopyFolderFiles(path("s"), path("t/deeper")));
    EXPECT_EQ(tree("t/deeper"), (QStringList{".config", "a.txt", "ro.txt"}));
    EXPECT_EQ(StoredPermissions(path("t/deeper/ro.txt")), readOnly); // also when run as root
    EXPECT_FALSE(CopyFolderFiles(path("missing"), path("t2")));
    // The source is checked before the target is made, so a failed call leaves no empty folder
    // behind.
    EXPECT_FALSE(exists("t2"));

    // A folder where a file should go makes the copy fail.
    write("s/z.txt", "z");
    mkdir("t/deeper/z.txt");
    EXPECT_FALSE(CopyFolderFiles(path("s"), path("t/deeper")));
}

TEST_F(UtilsFilesTest, CopyFindFilesCopiesMatchingFilesAndFolders)
{
    write("s/a.jpg", "a");
    write("s/b.png", "b");
    write("s/c.txt", "c");
    write("s/pics.jpg/inner.txt", "i");
    write("s/pics.jpg/deep/d.gif", "d");
    write("s/other/e.jpg", "e");
    write("t/a.jpg", "old");

    // The mask decides about top-level entries only. The folder pics.jpg matches and is copied
    // whole, including inner.txt and d.gif; the folder other does not match, so its e.jpg is left
    // out.
    CopyFindFiles(path("s"), "*.jpg;*.png", path("t") + "/");
    EXPECT_EQ(tree("t"), (QStringList{"a.jpg", "b.png", "pics.jpg/", "pics.jpg/deep/",
                                      "pics.jpg/deep/d.gif", "pics.jpg/inner.txt"}));
    EXPECT_EQ(read("t/a.jpg"), "a");

    // The last argument leaves out folders even if the mask matches them.
    CopyFindFiles(dir() + "\\s", "*.*", path("u"), true);
    EXPECT_EQ(tree("u"), (QStringList{"a.jpg", "b.png", "c.txt"}));
}

TEST_F(UtilsFilesTest, CopyFindFilesWithMissingSourceDoesNothing)
{
    EXPECT_NO_THROW(CopyFindFiles(path("missing"), "*.*", path("t")));
    EXPECT_FALSE(exists("t"));
}

TEST_F(UtilsFilesTest, CopyFindFilesThrowsWhenTheTargetCannotBeMadeOrACopyFails)
{
    write("s/a.txt", "a");
    // A file has the name of a parent folder, so the target folder cannot be created, whatever the
    // user's rights.
    write("blocker", "a file where a folder should be");
    try {
        CopyFindFiles(path("s"), "*.*", path("blocker/t"));
        // Reached only if nothing was thrown; without it the test would pass although the check in
        // the catch block never ran.
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        const QString message = QString::fromStdString(error.what());
        EXPECT_TRUE(message.startsWith("CopyFindFiles critical ERROR! Failed to create directory " +
                                       path("blocker/t/")))
            << message.toStdString();
    }

    // A folder where the file should go makes the copy of this one file fail, and the message has
    // to name the source file.
    mkdir("t/a.txt");
    try {
        CopyFindFiles(path("s"), "*.*", path("t"));
        FAIL() << "no exception";
    } catch (const std::runtime_error &error) {
        EXPECT_TRUE(QString::fromStdString(error.what()).contains(path("s/a.txt")));
    }
}

TEST_F(UtilsFilesTest, CopyIntoItsOwnSubFolderEnds)
{
    write("s/a.txt", "a");
    write("s/sub/b.txt", "b");
    // The target lies inside the source. A walk that picked up what it had just written would copy
    // the copy again without end; here "sub/copy" does not appear inside itself.
    CopyFindFiles(path("s"), "*.*", path("s/sub/copy"));
    EXPECT_EQ(tree("s/sub/copy"), (QStringList{"a.txt", "sub/", "sub/b.txt"}));
    // The mirror leaves itself out in the same way, but the copy from the step before is ordinary
    // content by now and is included.
    CopyFolder(path("s"), path("s/mirror"), true);
    EXPECT_EQ(tree("s/mirror"),
              (QStringList{"a.txt", "sub/", "sub/b.txt", "sub/copy/", "sub/copy/a.txt",
                           "sub/copy/sub/", "sub/copy/sub/b.txt"}));
}

TEST_F(UtilsFilesTest, CopyFolderMirrorsTheSource)
{
    write("s/a.txt", "aaaa");
    write("s/sub/b.txt", "b");
    write("s/sub/deep/c.txt", "c");
    // A tree of folders without a single file; it is not created in the target.
    mkdir("s/nofiles/empty");

    CopyFolder(path("s"), path("t"));
    EXPECT_EQ(tree("t"), (QStringList{"a.txt", "sub/", "sub/b.txt", "sub/deep/",
                                      "sub/deep/c.txt"})); // no folder without files
    EXPECT_EQ(GetFileDate(path("t/a.txt")), GetFileDate(path("s/a.txt")));

    // Same time and size: left alone even though the content differs.
    write("t/a.txt", "AAAA");
    {
        QFile file(path("t/a.txt"));
        // ExistingOnly opens the file without truncating, so the text written above stays and only
        // its date changes. The block closes the file before CopyFolder looks at it.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly));
        ASSERT_TRUE(file.setFileTime(QFileInfo(path("s/a.txt")).lastModified(),
                                     QFileDevice::FileModificationTime));
    }
    // A different size is copied again; what the source no longer has goes.
    write("t/sub/b.txt", "changed");
    write("t/extra.txt", "x");
    write("t/gone/x.txt", "x");
    ASSERT_TRUE(QDir(path("s/sub/deep")).removeRecursively());

    // Without mirroring, b.txt is copied again because 7 bytes differ from 1, but extra.txt, gone
    // and the deep folder that left the source all stay.
    CopyFolder(path("s"), path("t"), false);
    EXPECT_EQ(read("t/sub/b.txt"), "b");
    EXPECT_EQ(tree("t"), (QStringList{"a.txt", "extra.txt", "gone/", "gone/x.txt", "sub/",
                                      "sub/b.txt", "sub/deep/", "sub/deep/c.txt"}));

    CopyFolder(path("s"), path("t"), true);
    EXPECT_EQ(tree("t"), (QStringList{"a.txt", "sub/", "sub/b.txt"}));
    // Still the text of the target, which proves that a.txt was skipped and not copied again with
    // the same size.
    EXPECT_EQ(read("t/a.txt"), "AAAA");
    EXPECT_EQ(read("t/sub/b.txt"), "b");
}

TEST_F(UtilsFilesTest, CopyFolderLetsEventsRunAndKeepsTheTargetWhenTheSourceIsMissing)
{
    write("s/a.txt", "a");
    bool fired = false;
    // A timer of 0 fires only when events are processed, and nothing else in this test does that,
    // so the flag shows that CopyFolder lets them run. Callers must expect other code to run
    // during a copy.
    QTimer::singleShot(0, QCoreApplication::instance(), [&fired] { fired = true; });
    CopyFolder(path("s"), path("t"), true);
    EXPECT_TRUE(fired);

    // Seen as an empty source, a missing one would make the mirror delete everything in the
    // target.
    CopyFolder(path("missing"), path("t"), true);
    EXPECT_EQ(tree("t"), QStringList{"a.txt"});
}

TEST_F(UtilsFilesTest, MirrorNeverDeletesTheSourceInsideTheTarget)
{
    write("t/src/a.txt", "a");
    write("t/old.txt", "o");
    // Seen from the target, src is an extra entry that the source does not have. The clean-up
    // removes old.txt but has to spare the folder being copied from.
    CopyFolder(path("t/src"), path("t"), true);
    EXPECT_EQ(tree("t"), (QStringList{"a.txt", "src/", "src/a.txt"}));
}

TEST_F(UtilsFilesTest, CopyOnAFullDiskFailsAndKeepsThePreviousTarget)
{
    write(u"src/big.bin"_qs, QByteArray(200000, 'b'));
    write(u"dst/big.bin"_qs, "previous");
    {
        // The file needs 200000 bytes and the limit is 4096, so writing fails partway. The limit
        // ends with the block, before the results are read.
        ScopedFileSizeLimit diskFull(4096);
        EXPECT_THROW(CopyFindFiles(path(u"src"_qs), u"*.*"_qs, path(u"dst"_qs), true),
                     std::runtime_error);
    }
    EXPECT_EQ(read(u"dst/big.bin"_qs), QByteArray("previous"));
    // Only the old file is there, so the unfinished copy left no partial file beside it.
    EXPECT_EQ(tree(u"dst"_qs), QStringList{u"big.bin"_qs});
}

// The style sources of a design folder stay out of a build's copy of it: named entries are not
// copied, and a mirror takes away what an earlier copy left of them.
TEST_F(UtilsFilesTest, CopyFolderLeavesOutTheNamedEntries)
{
    write(u"s/a.txt"_qs, "a");
    write(u"s/css/x.css"_qs, "x");
    write(u"s/sub/css/y.css"_qs, "y");
    write(u"s/sub/keep.txt"_qs, "k");
    write(u"t/css/old.css"_qs, "o");

    // Names are paths from the top of the source: "css" leaves out s/css but not s/sub/css.
    // Without mirroring, the old t/css is not touched.
    CopyFolder(path(u"s"_qs), path(u"t"_qs), false, {u"css"_qs});
    EXPECT_EQ(tree(u"t"_qs),
              (QStringList{u"a.txt"_qs, u"css/"_qs, u"css/old.css"_qs, u"sub/"_qs, u"sub/css/"_qs,
                           u"sub/css/y.css"_qs, u"sub/keep.txt"_qs}));

    // A named entry counts as missing from the source, so the mirror removes t/css and also
    // sub/keep.txt, which the call before had copied.
    CopyFolder(path(u"s"_qs), path(u"t"_qs), true, {u"css"_qs, u"sub/keep.txt"_qs});
    EXPECT_EQ(tree(u"t"_qs),
              (QStringList{u"a.txt"_qs, u"sub/"_qs, u"sub/css/"_qs, u"sub/css/y.css"_qs}));
}

// A theme's working copy left by an earlier run: what equals the saved file stays as it is (the
// same file, not a new copy), what differs is copied again, and whatever else is there goes.
TEST_F(UtilsFilesTest, MirrorFolderFilesCopiesWhatDiffersAndRemovesTheRest)
{
    write(u"s/same.txt"_qs, "same");
    write(u"s/changed.txt"_qs, "new");
    write(u"s/sub/not-a-top-file.txt"_qs, "n");
    ASSERT_TRUE(MirrorFolderFiles(path(u"s"_qs), path(u"t"_qs)));
    EXPECT_EQ(tree(u"t"_qs), (QStringList{u"changed.txt"_qs, u"same.txt"_qs}));
    // The inode number identifies the file itself. A file that is deleted and written anew, or
    // replaced by a renamed copy, would normally show another number, even with equal content and
    // date.
    const auto inode = [this](const QString &relative) {
        struct stat info
        {};
        return ::stat(QFile::encodeName(path(relative)).constData(), &info) == 0 ? info.st_ino
                                                                                 : ino_t(0);
    };
    const ino_t same = inode(u"t/same.txt"_qs);

    // Differs from the source in size too, 6 bytes against 3, so the difference does not depend on
    // the clock.
    write(u"t/changed.txt"_qs, "edited");
    write(u"t/extra.txt"_qs, "x");
    write(u"t/folder/x.txt"_qs, "x");
    ASSERT_TRUE(MirrorFolderFiles(path(u"s"_qs), path(u"t"_qs)));
    // Files and folders that are not among the source's top files are removed, here extra.txt and
    // folder with its content.
    EXPECT_EQ(tree(u"t"_qs), (QStringList{u"changed.txt"_qs, u"same.txt"_qs}));
    EXPECT_EQ(read(u"t/changed.txt"_qs), QByteArray("new"));
    EXPECT_EQ(inode(u"t/same.txt"_qs), same);

    // A missing source is no reason to empty the target.
    EXPECT_FALSE(MirrorFolderFiles(path(u"missing"_qs), path(u"t"_qs)));
    EXPECT_EQ(tree(u"t"_qs), (QStringList{u"changed.txt"_qs, u"same.txt"_qs}));
}

} // namespace sNKUtilsFiles_test
