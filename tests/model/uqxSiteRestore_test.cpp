#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKZipUnzip.h"
#include "model/uqxGit.h"
#include "model/uqxSite.h"
#include "model/uqxSiteRestore.h"

#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"
#include "support/ZipBomb.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>

#include <filesystem>
#include <memory>
#include <system_error>

#include <sys/stat.h>
#include <zip.h>

namespace uqxSiteRestore_test {

namespace {

class SiteRestoreTest : public SiteTest
{
protected:
    void TearDown() override
    {
        SiteRestoreRenameHook = {};
        current.reset();
        SiteTest::TearDown();
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteBytes(path, bytes);
    }

    static QByteArray randomBytes(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->generate());
        return bytes;
    }

    // Every file and folder below the folder with the files' contents.
    static QMap<QString, QByteArray> Snapshot(const QString &folder)
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString rel = QDir(folder).relativeFilePath(path);
            files.insert(QFileInfo(path).isDir() ? rel + u'/' : rel,
                         QFileInfo(path).isDir() ? QByteArray() : ReadBytes(path));
        }
        return files;
    }

    // The main window's part: one site object open at a time.
    TQxRestoreHost host()
    {
        TQxRestoreHost h;
        h.CloseSite = [this](bool) {
            ++closes;
            current.reset();
            return true;
        };
        h.OpenSite = [this](const QString &file, bool) {
            opened.append(QFileInfo(file).fileName());
            if (failOpens > 0) {
                --failOpens;
                return false;
            }
            try {
                current = std::make_unique<TQxSite>(file, true);
            } catch (...) {
                return false;
            }
            return true;
        };
        h.CurrentSite = [this] { return current.get(); };
        h.SaveSite = [this] {
            if (!current->Save())
                return false;
            return !versioned || bool(GitSaveChanges(current->FDirRoot));
        };
        return h;
    }

    // The current site "site" with a title, old data, a preview and a file of its own.
    void makeCurrentSite()
    {
        current = openSite(QStringLiteral("<general><title>Old</title></general>"));
        writeFile(siteDir() + QStringLiteral("/Data/old.txt"), "old data");
        writeFile(siteDir() + QStringLiteral("/Preview/index.html"), "old preview");
        writeFile(siteDir() + QStringLiteral("/extra/style.css"), "old style");
        writeFile(siteDir() + QStringLiteral("/notes.txt"), "mine");
    }

    // A backup of another site: "New", new data, its own style sheet.
    QString makeArchive(const QString &password = QString(), bool withGit = false)
    {
        const QString source = filePath(QStringLiteral("source"));
        writeFile(source + QStringLiteral("/site13.xml"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><qxversion>" +
                      ProgramFileVersion().toUtf8() +
                      "</qxversion><general><title>New</title><uniqueid>archive-id</uniqueid>"
                      "</general></site>");
        writeFile(source + QStringLiteral("/Data/new.bin"), randomBytes(20000));
        writeFile(source + QStringLiteral("/extra/sub/deep.txt"), "deep");
        writeFile(source + QStringLiteral("/extra/style.css"), "new style");
        if (withGit) {
            EXPECT_TRUE(bool(GitInitVersioning(source, nullptr)));
            // A hook that must never run once the repository is here.
            writeFile(source + QStringLiteral("/.git/hooks/pre-commit"),
                      "#!/bin/sh\ntouch \"$PWD/hook-ran\"\n");
            QFile::setPermissions(source + QStringLiteral("/.git/hooks/pre-commit"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const QString archive = filePath(QStringLiteral("backup.wga"));
        EXPECT_EQ(TQxSite::BackupSite(archive, QString(), source, QString(), {}, {}, password), "");
        return archive;
    }

    TQxRestoreOutcome restoreHere(const QString &archive, bool activeVersion = false,
                                  const TZFPasswordEvent &password = {})
    {
        TQxRestoreRequest request;
        request.ArchiveFileName = archive;
        request.SiteFolder = siteDir();
        request.IntoCurrentSite = true;
        request.IntoActiveVersion = activeVersion;
        request.OnPassword = password;
        return RestoreArchive(request, host());
    }

    // The names of the restore's own folders left in the site folder.
    QStringList leftovers() const
    {
        return QDir(siteDir()).entryList({QStringLiteral(".restore-*"),
                                          QStringLiteral(".recovery-*"), QStringLiteral("_temp")},
                                         QDir::AllEntries | QDir::Hidden | QDir::System);
    }

    std::unique_ptr<TQxSite> current;
    QStringList opened;
    int closes = 0;
    int failOpens = 0;
    bool versioned = false;
};

bool RealRename(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(),
                            QFile::encodeName(to).toStdString(), error);
    return !error;
}

TEST_F(SiteRestoreTest, IntoANewSite_KeepsEveryFileAndMakesANewIdentity)
{
    const QString archive = makeArchive();
    const QString source = filePath(QStringLiteral("source"));
    current = openSite(QString());
    TQxRestoreRequest request;
    request.ArchiveFileName = archive;
    request.SiteFolder = filePath(QStringLiteral("copy"));
    request.NewSiteName = QStringLiteral("My copy");

    const TQxRestoreOutcome outcome = RestoreArchive(request, host());

    EXPECT_TRUE(outcome.Attempted);
    EXPECT_TRUE(outcome.Restored);
    EXPECT_EQ(outcome.Error, "");
    EXPECT_EQ(outcome.OpenedDocument, request.SiteFolder + QStringLiteral("/site13.xml"));
    for (const char *name : {"Data/new.bin", "extra/sub/deep.txt", "extra/style.css"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadBytes(request.SiteFolder + u'/' + QLatin1String(name)),
                  ReadBytes(source + u'/' + QLatin1String(name)));
    }
    ASSERT_TRUE(current);
    EXPECT_EQ(current->FDirRoot.chopped(current->FDirRoot.endsWith(u'/') ? 1 : 0),
              request.SiteFolder);
    EXPECT_EQ(current->Name(), "My copy");
    EXPECT_NE(current->UniqueID(), "archive-id");
    EXPECT_FALSE(current->UniqueID().isEmpty());
    // The new identity is saved with the name.
    const QByteArray saved = ReadBytes(request.SiteFolder + QStringLiteral("/site13.xml"));
    EXPECT_TRUE(saved.contains(current->UniqueID().toUtf8()));
    EXPECT_FALSE(saved.contains("archive-id"));
}

TEST_F(SiteRestoreTest, IntoANewSite_AFolderThatHoldsFilesIsNeverUsed)
{
    const QString archive = makeArchive();
    writeFile(filePath(QStringLiteral("taken/mine.txt")), "mine");
    current = openSite(QString());
    TQxRestoreRequest request;
    request.ArchiveFileName = archive;
    request.SiteFolder = filePath(QStringLiteral("taken"));

    const TQxRestoreOutcome outcome = RestoreArchive(request, host());

    EXPECT_FALSE(outcome.Restored);
    EXPECT_NE(outcome.Error, "");
    EXPECT_EQ(Snapshot(filePath(QStringLiteral("taken"))).keys(), QStringList{"mine.txt"});
    EXPECT_EQ(closes, 0);
}

TEST_F(SiteRestoreTest, IntoTheCurrentSite_ReplacesDataDocumentsAndPreview_KeepsOtherFiles)
{
    makeCurrentSite();
    const QString archive = makeArchive();

    const TQxRestoreOutcome outcome = restoreHere(archive);

    EXPECT_TRUE(outcome.Attempted);
    EXPECT_TRUE(outcome.Restored) << outcome.Error.toStdString();
    EXPECT_EQ(outcome.OpenedDocument, siteFile());
    EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/Data/old.txt")));
    EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/Preview")));
    EXPECT_EQ(ReadBytes(siteDir() + QStringLiteral("/extra/sub/deep.txt")), "deep");
    EXPECT_EQ(ReadBytes(siteDir() + QStringLiteral("/extra/style.css")), "new style");
    EXPECT_EQ(ReadBytes(siteDir() + QStringLiteral("/notes.txt")), "mine");
    EXPECT_EQ(leftovers(), QStringList());
    ASSERT_TRUE(current);
    EXPECT_EQ(current->Name(), "New");
}

// Each rename of the swap failing in turn, the restored site failing to open, and a disk that
// fills during the unpacking: the old site comes back whole and opens again.
TEST_F(SiteRestoreTest, IntoTheCurrentSite_AnyFailurePutsTheOldSiteBackAndOpensIt)
{
    makeCurrentSite();
    const QString archive = makeArchive();
    current->Save();
    const auto before = Snapshot(siteDir());

    // A dry run counts the renames of a whole swap.
    int renames = 0;
    SiteRestoreRenameHook = [&renames](const QString &from, const QString &to) {
        ++renames;
        return RealRename(from, to);
    };
    ASSERT_TRUE(restoreHere(archive).Restored);
    ASSERT_GE(renames, 5);
    // Back to the old site for the faults.
    SiteRestoreRenameHook = {};
    current.reset();
    QDir(siteDir()).removeRecursively();
    QDir().mkpath(siteDir());
    for (auto it = before.begin(); it != before.end(); ++it) {
        if (it.key().endsWith(u'/'))
            QDir().mkpath(siteDir() + u'/' + it.key());
        else
            writeFile(siteDir() + u'/' + it.key(), it.value());
    }
    current = std::make_unique<TQxSite>(siteFile(), true);
    ASSERT_EQ(Snapshot(siteDir()), before);

    const auto expectOldSite = [&](const TQxRestoreOutcome &outcome) {
        EXPECT_TRUE(outcome.Attempted);
        EXPECT_FALSE(outcome.Restored);
        EXPECT_NE(outcome.Error, "");
        EXPECT_EQ(Snapshot(siteDir()), before);
        EXPECT_EQ(leftovers(), QStringList());
        ASSERT_TRUE(current);
        EXPECT_EQ(current->Name(), "Old");
    };
    for (int failing = 1; failing <= renames; ++failing) {
        SCOPED_TRACE(failing);
        int call = 0;
        SiteRestoreRenameHook = [&call, failing](const QString &from, const QString &to) {
            return ++call != failing && RealRename(from, to);
        };
        expectOldSite(restoreHere(archive));
    }
    SiteRestoreRenameHook = {};

    {
        SCOPED_TRACE("the restored site does not open");
        failOpens = 1;
        opened.clear();
        expectOldSite(restoreHere(archive));
        EXPECT_EQ(opened, QStringList({"site13.xml", "site13.xml"}));
    }
    {
        SCOPED_TRACE("a full disk");
        TQxRestoreOutcome outcome;
        {
            const ScopedFileSizeLimit full(4096);
            outcome = restoreHere(archive);
        }
        expectOldSite(outcome);
    }
}

TEST_F(SiteRestoreTest, HostileArchives_AreRefusedAndTheSiteIsUntouched)
{
    makeCurrentSite();
    current->Save();
    const auto before = Snapshot(siteDir());
    const QByteArray document = "<?xml version=\"1.0\"?><site/>";
    const QString archive = filePath(QStringLiteral("hostile.wga"));

    const auto libzipArchive = [&](const QByteArray &name, const QByteArray &data, bool link) {
        int error = 0;
        zip_t *zip = zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE,
                              &error);
        ASSERT_NE(zip, nullptr);
        for (const auto &[entryName, entryData, isLink] :
             {std::tuple{QByteArray("site13.xml"), document, false},
              std::tuple{name, data, link}}) {
            zip_source_t *source =
                zip_source_buffer(zip, entryData.constData(), zip_uint64_t(entryData.size()), 0);
            const zip_int64_t index = zip_file_add(zip, entryName.constData(), source, 0);
            ASSERT_GE(index, 0);
            if (isLink) {
                ASSERT_EQ(zip_file_set_external_attributes(zip, zip_uint64_t(index), 0,
                                                           ZIP_OPSYS_UNIX,
                                                           zip_uint32_t(S_IFLNK | 0777) << 16),
                          0);
            }
        }
        ASSERT_EQ(zip_close(zip), 0);
    };

    const struct
    {
        const char *name;
        std::function<void()> make;
    } cases[] = {
        {"bomb", [&] { WriteBombArchive(archive, QList<TBombEntry>{{"site13.xml", document, 0}} +
                                                     BombEntries()); }},
        {"20 GB declared",
         [&] {
             QList<TBombEntry> entries{{"site13.xml", document, 0}};
             for (int i = 0; i < 5; ++i)
                 entries.append({"Data/big" + QByteArray::number(i), "", 4000});
             WriteBombArchive(archive, entries);
         }},
        {"leaves its folder", [&] { libzipArchive("../x", "outside", false); }},
        {"absolute name", [&] { libzipArchive("/abs", "outside", false); }},
        {"symbolic link", [&] { libzipArchive("Data/link", "/etc/passwd", true); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        TQxRestoreOutcome outcome;
        {
            // Were it not refused, the extraction would stop at a size that a test may write.
            const ScopedFileSizeLimit bounded(64 << 20);
            outcome = restoreHere(archive);
        }
        EXPECT_FALSE(outcome.Restored);
        EXPECT_NE(outcome.Error, "");
        EXPECT_EQ(Snapshot(siteDir()), before);
        EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("x"))));
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/abs")));
        // Refused before the old site was closed.
        EXPECT_EQ(closes, 0);
        ASSERT_TRUE(current);
    }
}

TEST_F(SiteRestoreTest, ThreeWrongPasswords_EndWithIncorrectPasswordAndAnUnchangedSite)
{
    makeCurrentSite();
    current->Save();
    const QString archive = makeArchive(QStringLiteral("s3cret"));
    const auto before = Snapshot(siteDir());
    int asked = 0;
    const TZFPasswordEvent password =
        MakeRestorePasswordHandler([&asked](const QString &, const QString &, QString &answer) {
            ++asked;
            answer = QStringLiteral("wrong");
            return true;
        });

    const TQxRestoreOutcome outcome = restoreHere(archive, false, password);

    EXPECT_TRUE(outcome.Attempted);
    EXPECT_FALSE(outcome.Restored);
    EXPECT_EQ(outcome.Error, "Incorrect password");
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(Snapshot(siteDir()), before);
    EXPECT_EQ(closes, 0);
}

class SiteRestoreGitTest : public SiteRestoreTest
{
protected:
    // Runs git in the site folder as a user would, to look at the repository.
    QString git(const QStringList &arguments)
    {
        QProcess process;
        process.setWorkingDirectory(siteDir());
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("git"), arguments);
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    QStringList versions()
    {
        QStringList lines;
        EXPECT_TRUE(GitListVersions(siteDir(), nullptr, &lines));
        return lines;
    }
    // The current site under versioning, with a second version that is the active one.
    void makeVersionedSite()
    {
        makeCurrentSite();
        current->Save();
        ASSERT_TRUE(bool(GitInitVersioning(siteDir(), nullptr)));
        ASSERT_TRUE(bool(GitCreateVersion(siteDir(), QStringLiteral("version-2"), nullptr)));
        versioned = true;
    }
    bool hookRan() const
    {
        return QFileInfo::exists(siteDir() + QStringLiteral("/hook-ran")) ||
               QFileInfo::exists(filePath(QStringLiteral("source/hook-ran")));
    }

    ScopedEnvironmentVariable noSystem{"GIT_CONFIG_NOSYSTEM", QStringLiteral("1")};
};

TEST_F(SiteRestoreGitTest, IntoTheActiveVersion_KeepsTheRepositoryAndCommitsTheRestoredFiles)
{
    makeVersionedSite();
    const QString archive = makeArchive(QString(), true);

    const TQxRestoreOutcome outcome = restoreHere(archive, true);

    ASSERT_TRUE(outcome.Restored) << outcome.Error.toStdString();
    EXPECT_EQ(versions(), (QStringList{QStringLiteral("  version-1"), QStringLiteral("* version-2")}));
    EXPECT_EQ(git({QStringLiteral("status"), QStringLiteral("--porcelain")}), "");
    EXPECT_TRUE(git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")})
                    .endsWith(QStringLiteral(" save website changes")));
    EXPECT_EQ(git({QStringLiteral("show"), QStringLiteral("HEAD:extra/sub/deep.txt")}), "deep");
    // The other version still has the old site.
    EXPECT_EQ(git({QStringLiteral("show"), QStringLiteral("version-1:Data/old.txt")}), "old data");
    EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/.git/hooks/pre-commit")));
    EXPECT_FALSE(hookRan());
    EXPECT_EQ(leftovers(), QStringList());
}

TEST_F(SiteRestoreGitTest, OnTheCurrentSite_TheArchivesRepositoryReplacesTheSitesOrNoneIsLeft)
{
    makeVersionedSite();
    {
        SCOPED_TRACE("the archive holds a repository");
        const QString archive = makeArchive(QString(), true);
        const TQxRestoreOutcome outcome = restoreHere(archive);
        ASSERT_TRUE(outcome.Restored) << outcome.Error.toStdString();
        EXPECT_EQ(versions(), QStringList{QStringLiteral("* version-1")});
        // Made safe before any git command: its hook is gone and never runs.
        EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/.git/hooks/pre-commit")));
        writeFile(siteDir() + QStringLiteral("/Data/later.txt"), "later");
        EXPECT_TRUE(bool(GitSaveChanges(siteDir())));
        EXPECT_FALSE(hookRan());
    }
    {
        SCOPED_TRACE("the archive holds none");
        QDir(filePath(QStringLiteral("source"))).removeRecursively();
        const QString archive = makeArchive();
        versioned = false;
        const TQxRestoreOutcome outcome = restoreHere(archive);
        ASSERT_TRUE(outcome.Restored) << outcome.Error.toStdString();
        EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/.git")));
        EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/.gitignore")));
        EXPECT_EQ(leftovers(), QStringList());
    }
}

} // namespace

} // namespace uqxSiteRestore_test
