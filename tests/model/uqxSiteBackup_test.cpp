/*
 * Checks that a site folder packed by BackupSite comes back whole through RestoreSite, and that a
 * restore that fails leaves the target folder as it was. Most restore tests take one path: files
 * are written to a "source" folder and packed, the archive is restored into another folder, and
 * Snapshot maps are compared. Passwords come from a scripted handler that also records what was
 * asked. Failures are brought about by file size limits, a pretended small disk, damaged bytes and
 * a second file system. The last tests cover what the site document keeps about backups: recent
 * names, folder, comment and password.
 */
#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/sNKZipUnzip.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxStoredSecrets.h"

#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/SiteFixture.h"
#include "support/TextTranslator.h"
#include "support/ZanvoTest.h"
#include "support/ZipBomb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QTemporaryDir>

namespace uqxSiteBackup_test {

namespace {

class SiteBackupTest : public SiteTest
{
protected:
    void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteBytes(path, bytes);
    }

    // Every file and folder below the folder, relative to it, with "/" after folders.
    static QStringList Tree(const QString &folder)
    {
        QStringList entries;
        // QDir::Hidden is needed for names that begin with a dot, such as .gitignore. A link to a
        // folder is listed but not entered, because the iterator follows links only when told to.
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            entries.append(QDir(folder).relativeFilePath(path) +
                           (QFileInfo(path).isDir() ? QStringLiteral("/") : QString()));
        }
        // The iterator promises no order, so the list is sorted to make two trees comparable.
        entries.sort();
        return entries;
    }

    // The folder's files with their contents, for comparing a whole tree before and after.
    static QMap<QString, QByteArray> Snapshot(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        // Folders get an entry with empty contents, so an empty folder that appears or vanishes
        // also makes two snapshots differ.
        for (const QString &entry : Tree(folder))
            files.insert(entry,
                         entry.endsWith(u'/') ? QByteArray() : ReadBytes(folder + u'/' + entry));
        return files;
    }

    // A small site folder backed up into "backup.wga"; only one with a site document restores.
    QString backupOf(const QMap<QString, QByteArray> &files, const QString &password = QString(),
                     const QString &comment = QString())
    {
        // Files are added to whatever the source folder already holds, so a test that packs more
        // than once has to clear the folder itself.
        const QString source = filePath(QStringLiteral("source"));
        for (auto it = files.begin(); it != files.end(); ++it)
            writeFile(source + u'/' + it.key(), it.value());
        const QString archive = filePath(QStringLiteral("backup.wga"));
        // BackupSite reports a failure as text, and an empty result means success.
        EXPECT_EQ(TQxSite::BackupSite(archive, comment, source, QString(), {}, {}, password), "");
        return archive;
    }

    // A password handler answering from the list (an exhausted list cancels), recording the
    // prompts.
    TZFPasswordEvent handler(QStringList answers)
    {
        // The answers are captured by value and the lambda is mutable, so each handler uses up its
        // own copy. The prompts go into the fixture through the captured this, which ties the
        // handler to the running test.
        return MakeRestorePasswordHandler([this, answers](const QString &prompt,
                                                          const QString &caption,
                                                          QString &password) mutable {
            prompts.append(prompt);
            captions.append(caption);
            if (answers.isEmpty())
                return false;
            password = answers.takeFirst();
            return true;
        });
    }

    // Prompts and captions pile up over all restores of a test; one that counts them for each run
    // clears them in between.
    QStringList prompts;
    QStringList captions;
};

TEST_F(SiteBackupTest, Backup_LeavesOutGeneratedFilesArchivesAndTheGivenMasks)
{
    auto site = openSite(QString());
    const QString root = siteDir();
    // Near misses stand beside the files to leave out: in Design the page goes and the style sheet
    // stays, and in Data/_frame the _work folder goes while theme.xml stays.
    for (const char *name :
         {"old.wga", "Data/older.wga", "Backup/b.txt", "Preview/index.html", "Publish/index.html",
          "Design/page.html", "Design/style.css", "Data/_temp/x.txt", "Data/_frame/_work/t.txt",
          "Data/_frame/theme.xml", "Data/keep.txt", ".git/config", ".gitignore", "Data/.gitignore",
          "Data/.hidden"})
        writeFile(root + u'/' + QLatin1String(name), QByteArray("x"));
    // Extra masks are parted by semicolons and work on top of the built-in ones. In the second
    // case the one with the leading backslash takes out the contents of the .git folder, and the
    // other takes out .gitignore at every depth.
    const struct
    {
        const char *extra;
        bool gitKept;
    } cases[] = {{"", true}, {"\\.git;.gitignore", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.extra);
        const QString archive = filePath(QStringLiteral("out/site.wga"));
        QDir().mkpath(filePath(QStringLiteral("out")));
        ASSERT_EQ(TQxSite::BackupSite(archive, QString(), root, QLatin1String(c.extra), {}, {},
                                      QString()),
                  "");
        const QString check = filePath(QStringLiteral("check"));
        // Emptied for each case, as files unpacked from the first archive would otherwise pass for
        // contents of the second.
        QDir(check).removeRecursively();
        ASSERT_EQ(UnzipFiles(archive, check, {}, {}, QStringLiteral("*.*"), {}), "");
        const QStringList tree = Tree(check);
        // A name ending in a slash is the folder itself, so Backup, Preview and Publish must not
        // come back even as empty folders.
        for (const char *gone : {"old.wga", "Data/older.wga", "Backup/", "Preview/", "Publish/",
                                 "Design/page.html", "Data/_temp/", "Data/_frame/_work/"})
            EXPECT_FALSE(tree.contains(QLatin1String(gone))) << gone;
        for (const char *kept : {"site13.xml", "Design/style.css", "Data/_frame/theme.xml",
                                 "Data/keep.txt", "Data/.hidden", "Design/"})
            EXPECT_TRUE(tree.contains(QLatin1String(kept))) << kept;
        for (const char *git : {".git/config", ".gitignore", "Data/.gitignore"})
            EXPECT_EQ(tree.contains(QLatin1String(git)), c.gitKept) << git;
    }
}

TEST_F(SiteBackupTest, Backup_LeavesOutLeftoversOfInterruptedSaves)
{
    // The names a broken-off save leaves: the file's name, then in most of them a run of ten or
    // thirteen letters and digits, then ".tmp". The document's .bak file has such leftovers too,
    // with and without that run.
    const QStringList leftovers = {"site13.xml.1y2p0ij32e8e7.tmp",
                                   "Data/contacts.xml.abcdefghij.tmp",
                                   "Data/odd; *?! name/x.xml.3w5e11264sgsf.tmp",
                                   "site13.xml.bak.1y2p0ij32e8e7.tmp", "site13.xml.bak.tmp"};
    // The user's files with names alike; characters that mean something in a mask included.
    const QStringList userFiles = {"site13.xml.old.tmp", "Data/notes.tmp", "Data/contacts.xml.tmp",
                                   "Data/odd; *?! name/x.xml",
                                   "Data/odd; *?! name/x.xml.3w5e11264sgsf.tmp.txt"};
    // Each name to keep misses the pattern in one way: "old" stands where the long run would be,
    // contacts.xml.tmp has no run at all, and another goes on after ".tmp".
    QMap<QString, QByteArray> files;
    for (const QString &name : leftovers + userFiles)
        files.insert(name, "x");
    const QString archive = backupOf(files);
    const QString check = filePath(QStringLiteral("check"));
    ASSERT_EQ(UnzipFiles(archive, check, {}, {}, QStringLiteral("*.*"), {}), "");
    const QStringList tree = Tree(check);
    for (const QString &name : leftovers)
        EXPECT_FALSE(tree.contains(name)) << name.toStdString();
    for (const QString &name : userFiles)
        EXPECT_TRUE(tree.contains(name)) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(filePath(QStringLiteral("source/")) + leftovers.first()))
        << "a backup removes nothing";
}

TEST_F(SiteBackupTest, Backup_OnAFullDisk_NamesTheMountPointAndTheArchive)
{
    const QString source = filePath(QStringLiteral("source"));
    // Varied numbers compress badly enough that the archive is sure to pass the limit of 1024
    // bytes set below.
    QByteArray big;
    for (int i = 0; i < 20000; ++i)
        big += QByteArray::number(i * 7919) + ' ';
    writeFile(source + QStringLiteral("/big.txt"), big);
    const QString archive = filePath(QStringLiteral("my.backup.wga"));
    QString result;
    {
        // A write beyond the limit fails, which stands in for a full disk. The inner block lifts
        // the limit again before the checks run.
        ScopedFileSizeLimit full(1024);
        result = TQxSite::BackupSite(archive, QString(), source, QString(), {}, {}, QString());
    }
    const QString drive = QStorageInfo(dir()).rootPath();
    EXPECT_EQ(result, QStringLiteral("ERROR : insufficient disk space on drive %1 to create the "
                                     "backup file (my.backup.wga).")
                          .arg(drive));
    // The part written before the failure must be removed, or it could be taken for a usable
    // backup.
    EXPECT_FALSE(QFileInfo::exists(archive));
}

TEST_F(SiteBackupTest, Restore_RoundTrip_WithAndWithoutPassword)
{
    // The binary content needs its length given, since a string that begins with a zero byte would
    // otherwise count as empty.
    const QMap<QString, QByteArray> files = {{"site13.xml", "<site/>"},
                                             {"Data/a.txt", "alpha"},
                                             {"Data/sub/b.bin", QByteArray("\0\1\2", 3)},
                                             {".gitignore", "*.tmp"}};
    for (const char *password : {"", "s3cret"}) {
        SCOPED_TRACE(password);
        // The source is cleared because backupOf only adds to it. The empty folder is made by
        // hand, as a map of files cannot express one.
        QDir(filePath(QStringLiteral("source"))).removeRecursively();
        QDir().mkpath(filePath(QStringLiteral("source/Data/empty")));
        const QString archive =
            backupOf(files, QLatin1String(password), QStringLiteral("before the move"));
        const QString target = filePath(QStringLiteral("restored"));
        QDir(target).removeRecursively();
        prompts.clear();

        // The answer carries blanks around the password and must still open the archive, so they
        // are trimmed off. In the pass without a password the handler is not called at all.
        EXPECT_EQ(
            TQxSite::RestoreSite(archive, target, {}, {}, handler({QStringLiteral("  s3cret ")})),
            "");

        EXPECT_EQ(Snapshot(target), Snapshot(filePath(QStringLiteral("source"))));
        EXPECT_TRUE(QFileInfo(target + QStringLiteral("/Data/empty")).isDir());
        // The comment is not returned by RestoreSite but left in this variable, which is read
        // after the call.
        EXPECT_EQ(RestoreArchiveComment, "before the move");
        EXPECT_EQ(prompts.size(), *password ? 1 : 0);
        // No working folder is left beside the site.
        EXPECT_EQ(QDir(dir()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({"backup.wga", "restored", "source"}));
    }
}

TEST_F(SiteBackupTest, Restore_PasswordPrompt_ShowsTheCommentAsAHint)
{
    const QString archive = backupOf({{"site13.xml", "<site/>"}, {"a.txt", "a"}},
                                     QStringLiteral("pw"), QStringLiteral("Summer backup"));
    ASSERT_EQ(TQxSite::RestoreSite(archive, filePath(QStringLiteral("r")), {}, {},
                                   handler({QStringLiteral("pw")})),
              "");
    ASSERT_EQ(prompts.size(), 1);
    // The backup's comment follows the question after a blank line, introduced by "Note : ".
    EXPECT_EQ(prompts[0], "Enter the password used to create this backup\r\n\r\nNote : Summer "
                          "backup");
    EXPECT_EQ(captions[0], "Password protected backup");

    // The same source is packed again without a comment, so the prompt must end after the
    // question, with no empty note.
    const QString plain = filePath(QStringLiteral("plain.wga"));
    ASSERT_EQ(TQxSite::BackupSite(plain, QString(), filePath(QStringLiteral("source")), QString(),
                                  {}, {}, QStringLiteral("pw")),
              "");
    prompts.clear();
    ASSERT_EQ(TQxSite::RestoreSite(plain, filePath(QStringLiteral("r2")), {}, {},
                                   handler({QStringLiteral("pw")})),
              "");
    EXPECT_EQ(prompts, QStringList({"Enter the password used to create this backup"}));
}

TEST_F(SiteBackupTest, Restore_ThreeTries_ThenIncorrectPasswordAndNothingRestored)
{
    const QString archive = backupOf(
        {{"site13.xml", "<site/>"}, {"a.txt", "new a"}, {"b.txt", "new b"}, {"c/d.txt", "new d"}},
        "right");
    const QString target = filePath(QStringLiteral("site"));
    writeFile(target + QStringLiteral("/a.txt"), "old a");
    const auto before = Snapshot(target);

    // The first case offers the right password as a fourth answer, which must not be reached after
    // three tries. The successful case has to stand last, because it changes the target that the
    // others compare with the earlier snapshot.
    const struct
    {
        QStringList answers;
        QString result;
        int asked;
    } cases[] = {
        {{"wrong", "wrong", "wrong", "right"}, "Incorrect password", 3},
        {{}, "Incorrect password", 1}, // cancelled: given up at once
        {{"wrong", "right"}, "", 2},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answers.join(u',').toStdString());
        prompts.clear();
        EXPECT_EQ(TQxSite::RestoreSite(archive, target, {}, {}, handler(c.answers)), c.result);
        EXPECT_EQ(prompts.size(), c.asked);
        if (c.result.isEmpty()) {
            EXPECT_EQ(ReadBytes(target + QStringLiteral("/a.txt")), "new a");
            EXPECT_EQ(ReadBytes(target + QStringLiteral("/c/d.txt")), "new d");
            // The cases before left the flag set, so this also shows that a restore with the right
            // password clears it.
            EXPECT_FALSE(RestorePasswordRefused);
        } else {
            EXPECT_EQ(Snapshot(target), before);
            EXPECT_TRUE(RestorePasswordRefused);
        }
    }
}

TEST_F(SiteBackupTest, Restore_OverAnExistingSite_ReplacesItsFilesAndKeepsTheOthers)
{
    const QString archive =
        backupOf({{"site13.xml", "<site/>"}, {"a.txt", "new a"}, {"Data/b.txt", "new b"}});
    const QString target = filePath(QStringLiteral("site"));
    writeFile(target + QStringLiteral("/a.txt"), "old a");
    writeFile(target + QStringLiteral("/Data/b.txt"), "old b");
    writeFile(target + QStringLiteral("/Data/mine.txt"), "mine");
    writeFile(target + QStringLiteral("/other.txt"), "other");

    // The backup has no password, so an empty handler will do.
    EXPECT_EQ(TQxSite::RestoreSite(archive, target, {}, {}, {}), "");

    // Files the archive does not name, mine.txt and other.txt, stay where they are: a restore lays
    // the backup over the folder and does not empty it first.
    EXPECT_EQ(Snapshot(target), (QMap<QString, QByteArray>{{"Data/", ""},
                                                           {"Data/b.txt", "new b"},
                                                           {"Data/mine.txt", "mine"},
                                                           {"a.txt", "new a"},
                                                           {"other.txt", "other"},
                                                           {"site13.xml", "<site/>"}}));
}

TEST_F(SiteBackupTest, Restore_DamagedOrMissingArchive_LeavesTheSiteUntouched)
{
    QMap<QString, QByteArray> files;
    for (int i = 0; i < 6; ++i) {
        QByteArray content;
        // The unsigned product wraps around and the remainder scatters the numbers, so each file
        // stays large when packed and leaves enough bytes to damage.
        for (int j = 0; j < 4000; ++j)
            content += QByteArray::number((i + 3) * j * 2654435761u % 1000003) + ',';
        files.insert(QStringLiteral("f%1.txt").arg(i), content);
    }
    files.insert(QStringLiteral("site13.xml"), "<site/>");
    const QString archive = backupOf(files);
    const QByteArray bytes = ReadBytes(archive);
    const QString target = filePath(QStringLiteral("site"));
    writeFile(target + QStringLiteral("/f0.txt"), "old");
    writeFile(target + QStringLiteral("/f5.txt"), "old");
    const auto before = Snapshot(target);

    // The entries' data damaged past the first file: the central directory is still readable.
    QByteArray damaged = bytes;
    // Each entry of a zip file starts with the bytes PK 3 4. The inner search begins at 4, past
    // the header at the very start, and finds the second entry; the outer one goes on from there
    // to the third.
    const qsizetype third = damaged.indexOf("PK\x03\x04", damaged.indexOf("PK\x03\x04", 4) + 4);
    ASSERT_GT(third, 0);
    // Starting 200 bytes after the header leaves the header itself intact, and XOR with a value
    // other than zero is certain to change each byte.
    for (qsizetype i = third + 200; i < third + 400; ++i)
        damaged[i] = char(damaged[i] ^ 0x5A);
    // The cases fail at different stages. A zip file has its directory at the end, so the
    // truncated one loses it and cannot be listed, while the damaged one lists well and breaks
    // only when its data is unpacked.
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {{"truncated", bytes.left(bytes.size() / 2)},
                 {"damaged", damaged},
                 {"not an archive", "hello"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(archive, c.bytes);
        EXPECT_NE(TQxSite::RestoreSite(archive, target, {}, {}, {}), "");
        EXPECT_EQ(Snapshot(target), before);
    }
    EXPECT_NE(TQxSite::RestoreSite(filePath(QStringLiteral("missing.wga")), target, {}, {}, {}),
              "");
    EXPECT_EQ(Snapshot(target), before);
    // Snapshot looks only inside the target, so the folder around it is listed too, where a
    // forgotten working folder would show.
    EXPECT_EQ(QDir(dir()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"backup.wga", "site", "source"}));

    // A missing site folder stays missing.
    WriteBytes(archive, damaged);
    // The damaged archive is used because its directory still reads, so the restore gets further
    // than with the other two before it fails.
    EXPECT_NE(TQxSite::RestoreSite(archive, filePath(QStringLiteral("new")), {}, {}, {}), "");
    EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("new"))));
}

TEST_F(SiteBackupTest, Restore_MoreThanTheDiskHolds_IsRefusedBeforeWritingAnything)
{
    const QString target = filePath(QStringLiteral("site"));
    writeFile(target + QStringLiteral("/site13.xml"), "<site/>");
    writeFile(target + QStringLiteral("/Data/a.txt"), "old");
    const auto before = Snapshot(target);
    const QString archive = filePath(QStringLiteral("bomb.wga"));
    // A small site document goes in first; without it the archive would be refused for lacking
    // one, and the size would not be tested.
    WriteBombArchive(archive,
                     QList<TBombEntry>{{"site13.xml", "<site>new</site>", 0}} + BombEntries());
    // The translator puts brackets around each text it is given, so the brackets in the expected
    // message prove that it went through translation.
    SetUITranslator(TranslatorOf([](const QString &text) { return u'[' + text + u']'; }));
    // The translator outlives this test unless it is reset, and the guard does that on every way
    // out of the function.
    const auto untranslated = qScopeGuard([] { SetUITranslator({}); });
    // A backup is only held against the overall cap and the disk: here a disk smaller than it.
    const ScopedFreeSpace disk(qint64(512) << 20);
    QString result;
    {
        // Were it not refused, the extraction would stop at a size that a test may write.
        const ScopedFileSizeLimit bounded(64 << 20);
        result = TQxSite::RestoreSite(archive, target, {}, {}, {});
    }

    EXPECT_EQ(result,
              QStringLiteral("[ERROR : insufficient disk space on drive %1 to restore the backup.]")
                  .arg(QStorageInfo(dir()).rootPath()));
    // The old document and Data/a.txt must both be unchanged, although the archive holds a new
    // site13.xml that would fit on the disk by itself.
    EXPECT_EQ(Snapshot(target), before);
    EXPECT_EQ(QDir(dir()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"bomb.wga", "site"}));
}

// Only a site's backup is restored: an archive without a site document at its top, a bomb of
// one huge entry among them, is refused before anything is written, also when the disk would
// hold it.
TEST_F(SiteBackupTest, Restore_AnArchiveWithoutASiteDocument_IsRefusedBeforeWritingAnything)
{
    const QString target = filePath(QStringLiteral("site"));
    writeFile(target + QStringLiteral("/site13.xml"), "<site/>");
    writeFile(target + QStringLiteral("/Data/a.txt"), "old");
    const auto before = Snapshot(target);
    const QString archive = filePath(QStringLiteral("other.wga"));
    // Being named like the document is not enough: the entry has to be a file, so a folder called
    // site13.xml does not count, and neither does the .bak copy.
    const struct
    {
        const char *name;
        QList<TBombEntry> entries;
    } cases[] = {
        {"bomb", {{"-", "", 200}}},
        {"document in a sub-folder", {{"Data/site13.xml", "<site/>", 0}, {"a.txt", "a", 0}}},
        {"document's backup only", {{"site13.xml.bak", "<site/>", 0}}},
        {"folder of the document's name", {{"site13.xml/", "", 0}, {"site13.xml/a", "a", 0}}},
        {"no entry", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteBombArchive(archive, c.entries);
        QString result;
        {
            // Were it not refused, the extraction would stop at a size that a test may write.
            const ScopedFileSizeLimit bounded(64 << 20);
            result = TQxSite::RestoreSite(archive, target, {}, {}, {});
        }
        // The wording is checked because a refusal for lack of space would leave the target just
        // as untouched.
        EXPECT_THAT(result.toStdString(), testing::HasSubstr("holds no site document"));
        EXPECT_EQ(Snapshot(target), before);
        EXPECT_EQ(QDir(dir()).entryList(QDir::Hidden | QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList({"other.wga", "site"}));
        // The same archive is tried on a folder that does not exist yet, which the refusal must
        // not create.
        EXPECT_NE(TQxSite::RestoreSite(archive, filePath(QStringLiteral("new")), {}, {}, {}), "");
        EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("new"))));
    }

    // The document of an older version, which the site converts when it opens, makes a backup.
    for (const char *name : {"site.xml", "site4.xml", "Site12.xml", "./site13.xml"}) {
        SCOPED_TRACE(name);
        // Removed before each name, so that the b.txt read below can only come from the current
        // archive.
        QDir(filePath(QStringLiteral("new"))).removeRecursively();
        WriteBombArchive(archive, {{name, "<site/>", 0}, {"Data/b.txt", "b", 0}});
        // The name is matched without regard to case, the number may be missing, and a leading
        // "./" is ignored.
        EXPECT_EQ(TQxSite::RestoreSite(archive, filePath(QStringLiteral("new")), {}, {}, {}), "");
        EXPECT_EQ(ReadBytes(filePath(QStringLiteral("new/Data/b.txt"))), "b");
    }
}

TEST_F(SiteBackupTest, Restore_AMoveFailingMidway_PutsBackWhatWasReplaced)
{
    // A folder of the site that is a link onto another file system cannot take a renamed file.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/zanvo-restore-XXXXXX"));
    // Where there is no second file system, or the temporary folder lies on the same one, the
    // rename would succeed and the failure could not be produced, so the test is skipped.
    if (!elsewhere.isValid() ||
        QStorageInfo(elsewhere.path()).device() == QStorageInfo(dir()).device())
        GTEST_SKIP() << "no second file system";
    // The names are chosen to sort with Z last. When the files are moved in that order, A.txt is
    // already replaced and B already created by the time Z/z.txt fails, and both have to be
    // undone.
    const QString archive = backupOf({{"A.txt", "new A"},
                                      {"B/b.txt", "new b"},
                                      {"Z/z.txt", "new z"},
                                      {"site13.xml", "<site/>"}});
    const QString target = filePath(QStringLiteral("site"));
    writeFile(target + QStringLiteral("/A.txt"), "old A");
    writeFile(elsewhere.path() + QStringLiteral("/z.txt"), "old z");
    // The link makes Z look like part of the site although its files lie on the other device, and
    // a rename cannot cross from one to the other.
    ASSERT_TRUE(QFile::link(elsewhere.path(), target + QStringLiteral("/Z")));
    const auto before = Snapshot(target);

    const QString result = TQxSite::RestoreSite(archive, target, {}, {}, {});

    EXPECT_THAT(result.toStdString(), testing::HasSubstr("could not be replaced"));
    EXPECT_EQ(Snapshot(target), before);
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("/B")));
    // The file behind the link is read directly, since Snapshot lists Z but does not look inside.
    EXPECT_EQ(ReadBytes(elsewhere.path() + QStringLiteral("/z.txt")), "old z");
}

TEST_F(SiteBackupTest, BackupFilenameMRU_NewestFirstWithoutDuplicatesAtMostEleven)
{
    auto site = openSite(QString());
    EXPECT_EQ(site->GetLastBackupFilenameUsed(), "");

    site->AddBackupFilenameToMRU(QStringLiteral("/b/One.wga"));
    site->AddBackupFilenameToMRU(QStringLiteral("/b/two.wga"));
    // Differs from the first name in case only, so it takes that entry's place, moves to the front
    // and brings its new spelling along.
    site->AddBackupFilenameToMRU(QStringLiteral("/B/ONE.wga"));
    QStringList names;
    site->FillWithBackupFilenameMRU(names);
    EXPECT_EQ(names, QStringList({"/B/ONE.wga", "/b/two.wga"}));
    // Only the file name is returned, whereas the list and the document keep the full path.
    EXPECT_EQ(site->GetLastBackupFilenameUsed(), "ONE.wga");
    EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.general.backup_filename_mru")),
              "/B/ONE.wga\r\n/b/two.wga");
    EXPECT_TRUE(site->Modified());

    // Twelve new names join the two already there, which makes fourteen. The newest eleven stay,
    // n12 down to n2, so n1 and both earlier names drop out.
    for (int i = 1; i <= 12; ++i)
        site->AddBackupFilenameToMRU(QStringLiteral("C:\\backups\\n%1.wga").arg(i));
    site->FillWithBackupFilenameMRU(names);
    ASSERT_EQ(names.size(), 11);
    EXPECT_EQ(names.first(), "C:\\backups\\n12.wga");
    EXPECT_EQ(names.last(), "C:\\backups\\n2.wga");
    // The path is cut at backslashes too, so a name stored with a Windows path still yields the
    // bare file name.
    EXPECT_EQ(site->GetLastBackupFilenameUsed(), "n12.wga");
}

TEST_F(SiteBackupTest, AddingABackupName_MarksModifiedWithoutNotification)
{
    writeDocument(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site/>"));
    int notified = 0;
    TQxSite site(siteFile(), false, [&notified](TQxSite *) { ++notified; });
    site.SetModified(false);
    // Calls made while the site was opened or the flag was cleared do not count; only those caused
    // by the next step do.
    notified = 0;

    site.AddBackupFilenameToMRU(QStringLiteral("x.wga"));

    EXPECT_TRUE(site.Modified());
    EXPECT_EQ(notified, 0);
}

TEST_F(SiteBackupTest, BackupFolder_ReadsWithAFinalSeparator_AndMarksNothing)
{
    auto site = openSite(QString());
    // A folder that was never set reads as this placeholder text and not as an empty string, so
    // callers cannot test for emptiness.
    EXPECT_EQ(site->WgaBackupFolder(), "<not defined yet>");
    site->SetWgaBackupFolder(QStringLiteral("/home/me/backups"));
    EXPECT_EQ(site->WgaBackupFolder(), "/home/me/backups/");
    EXPECT_FALSE(site->Modified());
    // Written past the setter and without a final slash, which shows that the separator is added
    // on reading and not only on setting.
    site->FXMLData->WriteString(QStringLiteral("site.general.lastbackupfolder"),
                                QStringLiteral("/old/place"));
    EXPECT_EQ(site->WgaBackupFolder(), "/old/place/");
}

TEST_F(SiteBackupTest, BackupSettings_OnAnUnmodifiedSite_AreSavedAtOnce)
{
    auto site = openSite(QString());
    EXPECT_TRUE(site->HideArchivePassword());
    EXPECT_EQ(site->ArchiveComment(), "");
    EXPECT_EQ(site->ArchivePassword(), "");

    // With nothing else unsaved the setter writes the file itself, so the site still counts as
    // unmodified and the value is already on disk.
    site->SetArchiveComment(QStringLiteral("weekly"));
    EXPECT_FALSE(site->Modified());
    // The file is read from disk, because the document in memory would show the new value even
    // without a save.
    EXPECT_THAT(ReadBytes(siteFile()).toStdString(),
                testing::HasSubstr("<backup_comment>weekly</backup_comment>"));

    site->SetHideArchivePassword(false);
    EXPECT_FALSE(site->Modified());
    EXPECT_THAT(ReadBytes(siteFile()).toStdString(),
                testing::HasSubstr("<backup_password_hidden>0</backup_password_hidden>"));
    EXPECT_FALSE(site->HideArchivePassword());

    // With other unsaved changes the value waits for the next save.
    site->SetModified(true);
    site->SetArchiveComment(QStringLiteral("monthly"));
    EXPECT_TRUE(site->Modified());
    EXPECT_THAT(ReadBytes(siteFile()).toStdString(), testing::Not(testing::HasSubstr("monthly")));
    // The new comment is already in use in memory although the file does not hold it yet.
    EXPECT_EQ(site->ArchiveComment(), "monthly");
}

TEST_F(SiteBackupTest, ArchivePassword_IsNeverStoredInClear_AndTakesTheSeedFromTheSettings)
{
    auto site = openSite(QString());
    site->SetArchivePassword(QStringLiteral("Tr0ub4dor"));
    const QByteArray document = ReadBytes(siteFile());
    EXPECT_THAT(document.toStdString(), testing::HasSubstr("<backup_password>x"));
    EXPECT_THAT(document.toStdString(), testing::Not(testing::HasSubstr("Tr0ub4dor")));
    // The stored text is decrypted here apart from the site, which pins the scheme and the seed
    // used when the test has set none; a change to either would make passwords already stored
    // unreadable.
    const QString stored =
        site->FXMLData->ReadString(QStringLiteral("site.general.backup_password"));
    EXPECT_EQ(DecryptStoredValue(stored, 58213), "Tr0ub4dor");
    EXPECT_EQ(site->ArchivePassword(), "Tr0ub4dor");

    // The seed is looked up at each use, so the new one takes effect without reopening the site.
    // The password is set again because the earlier text was encrypted under the former seed.
    main.Settings().WriteInteger(QStringLiteral("General"), QStringLiteral("BackupPasswordSeed"),
                                 4242);
    site->SetArchivePassword(QStringLiteral("other"));
    EXPECT_EQ(DecryptStoredValue(
                  site->FXMLData->ReadString(QStringLiteral("site.general.backup_password")), 4242),
              "other");
    EXPECT_EQ(site->ArchivePassword(), "other");
}

TEST_F(SiteBackupTest, ArchivePassword_WrittenUnderAnotherSeed_ReadsEmptyAndTellsTheUser)
{
    // The state of the warning outlives a single test. It is reset here so that the message is
    // sure to appear, and again at the end so that later tests start fresh.
    ResetStoredSecretWarning();
    auto site = openSite(QString());
    site->SetArchivePassword(QStringLiteral("Tr0ub4dor"));
    main.Settings().WriteInteger(QStringLiteral("General"), QStringLiteral("BackupPasswordSeed"),
                                 4242);
    // A value that does not fit the present seed reads as empty instead of as garbled text, and
    // the one message tells the user why.
    EXPECT_EQ(site->ArchivePassword(), QString());
    EXPECT_EQ(main.messages.size(), 1);
    ResetStoredSecretWarning();
}

} // namespace

} // namespace uqxSiteBackup_test
