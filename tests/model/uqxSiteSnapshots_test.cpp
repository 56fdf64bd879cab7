/*
 * Checks how files return to their last saved state when a site is dropped without a save.
 * GCSnapshotFile is called before a file changes and leaves a copy or a deletion marker in the
 * snapshot folder. The next TQxSite built on the same folder applies these and removes the folder,
 * while a full save discards them. A test therefore changes files, drops the site, opens it again
 * and looks at the disk.
 */
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace uqxSiteSnapshots_test {

class SnapshotTest : public TempHomeTest
{
protected:
    QString siteDir() const { return filePath(QStringLiteral("site")); }
    QString siteFile() const { return siteDir() + QStringLiteral("/site13.xml"); }
    QString snapshotDir() const { return siteDir() + QStringLiteral("/Data/_temp/gc_snapfiles"); }
    QStringList snapshots() const { return QDir(snapshotDir()).entryList(QDir::Files); }
    // Opening and dropping the site without a save is what the user's "close without saving"
    // amounts to for the files.
    std::unique_ptr<TQxSite> open(bool data = false)
    {
        return std::make_unique<TQxSite>(siteFile(), data);
    }
};

TEST_F(SnapshotTest, FirstSnapshotSinceSaveStandsAndIsPutBackOnNextOpening)
{
    auto site = open();
    const QString file = site->FDirData + QStringLiteral("_fields/intro_text.txt");
    QDir().mkpath(QFileInfo(file).path());
    WriteBytes(file, "saved state");

    site->GCSnapshotFile(file);
    // The name is the path relative to the site folder with (--) for each slash, so files from
    // different folders fit into one flat folder.
    EXPECT_EQ(snapshots(), QStringList{QStringLiteral("Data(--)_fields(--)intro_text.txt")});
    WriteBytes(file, "first change");
    // This second call must not replace the copy, or the next opening would bring back "first
    // change".
    site->GCSnapshotFile(file);
    WriteBytes(file, "second change");
    // Dropped explicitly, because in site = open() the new site is built before the old one is
    // destroyed.
    site.reset();

    site = open();
    EXPECT_EQ(ReadBytes(file), "saved state");
    EXPECT_FALSE(QFileInfo::exists(snapshotDir()));
}

TEST_F(SnapshotTest, FileCreatedSinceSaveIsDeletedOnNextOpening)
{
    auto site = open();
    const QString file = site->FDirOutputDesign + QStringLiteral("_media/new.png");
    // Called while the file does not exist yet: that is what makes it a deletion marker and not a
    // copy.
    site->GCSnapshotFile(file);
    EXPECT_EQ(snapshots(), QStringList{QStringLiteral("[todel]Design(--)_media(--)new.png")});
    EXPECT_EQ(ReadBytes(snapshotDir() + QStringLiteral("/[todel]Design(--)_media(--)new.png")),
              "file to delete");
    QDir().mkpath(QFileInfo(file).path());
    WriteBytes(file, "png");
    site.reset();

    site = open();
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_FALSE(QFileInfo::exists(snapshotDir()));
}

TEST_F(SnapshotTest, DeepFileIsRestoredIntoItsFolderEvenWhenTheFolderWasRemoved)
{
    auto site = open();
    const QString folder = site->FDirData + QStringLiteral("a/b/c");
    QDir().mkpath(folder);
    WriteBytes(folder + QStringLiteral("/deep.txt"), "deep");
    site->GCSnapshotFile(folder + QStringLiteral("/deep.txt"));
    QDir(site->FDirData + QStringLiteral("a")).removeRecursively();
    site.reset();

    // The returned site is destroyed at once; restoring happens during construction, so nothing
    // needs to hold it.
    open();
    EXPECT_EQ(ReadBytes(folder + QStringLiteral("/deep.txt")), "deep");
}

TEST_F(SnapshotTest, FilesOutsideTheSiteFolderAreNeverSnapshotted)
{
    auto site = open();
    WriteBytes(filePath(QStringLiteral("elsewhere.txt")), "x");
    site->GCSnapshotFile(filePath(QStringLiteral("elsewhere.txt")));
    // A sibling folder whose name begins with the site folder's is elsewhere too.
    QDir().mkpath(siteDir() + QStringLiteral("2"));
    site->GCSnapshotFile(siteDir() + QStringLiteral("2/x.txt"));
    EXPECT_TRUE(snapshots().isEmpty());
}

TEST_F(SnapshotTest, AnswersWhetherTheFileIsKept)
{
    auto site = open();
    const QString file = site->FDirData + QStringLiteral("kept.txt");
    WriteBytes(file, "kept");
    EXPECT_TRUE(site->GCSnapshotFile(file));
    // Kept since the last save, or to be deleted: kept too.
    EXPECT_TRUE(site->GCSnapshotFile(file));
    EXPECT_TRUE(site->GCSnapshotFile(site->FDirData + QStringLiteral("new.txt")));
    EXPECT_FALSE(site->GCSnapshotFile(filePath(QStringLiteral("elsewhere.txt"))));

    // No snapshot folder can be made: the caller must leave its file alone.
    QDir(snapshotDir()).removeRecursively();
    // A plain file at the folder's path keeps the folder from being created.
    WriteBytes(snapshotDir(), "a file in the way");
    EXPECT_FALSE(site->GCSnapshotFile(file));
}

TEST_F(SnapshotTest, FullSaveDropsSnapshotsDocumentSaveKeepsThem)
{
    auto site = open(true);
    const QString file = site->FDirData + QStringLiteral("messages.txt");
    WriteBytes(file, "saved");
    site->GCSnapshotFile(file);

    // The argument true saves the document alone and keeps the one snapshot; false is the full
    // save, after which the later change has to survive the next opening.
    ASSERT_TRUE(site->Save(true));
    EXPECT_EQ(snapshots().size(), 1);
    ASSERT_TRUE(site->Save(false));
    EXPECT_FALSE(QFileInfo::exists(snapshotDir()));

    WriteBytes(file, "changed after the save");
    site.reset();
    open();
    EXPECT_EQ(ReadBytes(file), "changed after the save");
}

TEST_F(SnapshotTest, SnapshotNamesThatLeaveTheSiteFolderAreDropped)
{
    QDir().mkpath(snapshotDir());
    // Decoded from the site folder, this name means ../../escaped.txt, two levels up, and the next
    // one means ../victim.txt, right beside the site folder.
    WriteBytes(snapshotDir() + QStringLiteral("/..(--)..(--)escaped.txt"), "evil");
    WriteBytes(snapshotDir() + QStringLiteral("/[todel]..(--)victim.txt"), "file to delete");
    WriteBytes(filePath(QStringLiteral("victim.txt")), "keep me");

    open();
    EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("escaped.txt"))));
    EXPECT_FALSE(QFileInfo::exists(dir() + QStringLiteral("/../escaped.txt")));
    EXPECT_EQ(ReadBytes(filePath(QStringLiteral("victim.txt"))), "keep me");
    EXPECT_FALSE(QFileInfo::exists(snapshotDir()));
}

} // namespace uqxSiteSnapshots_test
