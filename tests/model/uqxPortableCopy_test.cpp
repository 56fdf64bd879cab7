/*
 * Checks the portable copy from four sides: naming and approving the target folder, planning and
 * copying out to it, writing the settings beside the copied program, and fetching sites back. The
 * cases work on real files below the folder that TempHomeTest supplies, apart from the first,
 * which handles path texts alone. A send goes through PlanPortableSend, whose file list
 * RunPortableCopy then carries out; a fetch goes from source and target pairs straight into
 * RunPortableFetch. Both runs report to a StoppingProgress, which can also cancel them at a chosen
 * file. Most checks compare what is on disk afterwards with what was there before.
 */
#include "model/uqxPortableCopy.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgress.h"

#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace uqxPortableCopy_test {

using namespace Qt::StringLiterals;

namespace {
// Builds folder paths below the test's own folder. The result is a path only: tests that need the
// folder on disk create it with mkpath or by writing a file into it.
class PortableCopyTest : public TempHomeTest
{
protected:
    // The closing slash lets tests append names directly, as in folder("sites") + "shop/", and
    // matches the form that the functions under test return.
    QString folder(const QString &name) const { return filePath(name) + u'/'; }
};

// Counts the files it was told of and asks to stop at one of them.
class StoppingProgress : public TNKProgress
{
public:
    // With the default of -1 the progress never cancels, because HasCancelled requires FStopAt to
    // be at least 0.
    explicit StoppingProgress(int stopAt = -1)
        : FStopAt(stopAt)
    {}
    void SetText(const QString &text) override { texts.append(text); }
    void SetRange(int, int maximum) override { this->maximum = maximum; }
    void SetPosition(int position) override { this->position = position; }
    void Step() override { ++position; }
    // The answer is worked out from the position each time. With a stop at 2 it turns true once
    // two steps are counted and stays true while the position is not set back.
    bool HasCancelled() const override { return FStopAt >= 0 && position >= FStopAt; }
    // Left empty on purpose of the tests: the cancel state follows from the position, so a run
    // that resets it cannot lose the stop.
    void ResetCancelled() override {}

    QStringList texts;
    // Starts at -1 so that a range that was never set differs from a range of 0 files.
    int maximum = -1;
    int position = 0;

private:
    int FStopAt;
};
} // namespace

// The folder name is added unless the last part of the picked path already is that name. Case is
// ignored and the picked spelling kept, so "portablezanvo13" gains no second folder. The whole
// last part must match: "MyPortableZanvo13" merely ends in the name and still gets a folder inside
// it, as does a folder below an existing portable one.
TEST(PortableCopy, PickedFolderReceivesThePortableFolderOnce)
{
    const struct
    {
        const char *picked;
        const char *portable;
    } cases[] = {
        {"/media/key", "/media/key/PortableZanvo13/"},
        {"/media/key/", "/media/key/PortableZanvo13/"},
        {"/", "/PortableZanvo13/"},
        {"/media/key/PortableZanvo13", "/media/key/PortableZanvo13/"},
        {"/media/key/portablezanvo13/", "/media/key/portablezanvo13/"},
        {"/media/key/MyPortableZanvo13", "/media/key/MyPortableZanvo13/PortableZanvo13/"},
        {"/media/key/PortableZanvo13/x", "/media/key/PortableZanvo13/x/PortableZanvo13/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picked);
        const QString portable = PortableFolderOfPick(QString::fromUtf8(c.picked));
        EXPECT_EQ(portable, QString::fromUtf8(c.portable));
        // Picking the result again keeps it.
        EXPECT_EQ(PortableFolderOfPick(portable), portable);
    }
    // The parent keeps its closing slash, and for a portable folder directly below the root it is
    // "/" and not an empty text.
    EXPECT_EQ(PortableParentFolder(u"/media/key/PortableZanvo13/"_s), u"/media/key/"_s);
    EXPECT_EQ(PortableParentFolder(u"/PortableZanvo13/"_s), u"/"_s);
}

TEST_F(PortableCopyTest, RefusalsInOrder_TheDeviceDecidedByItsTest)
{
    QDir().mkpath(folder(u"key"_s));
    const QString portable = folder(u"key"_s) + u"PortableZanvo13/"_s;
    const QString program = folder(u"program"_s);
    // Collects both arguments of each device question, which shows whether the test was asked at
    // all and about which folders.
    QStringList asked;
    const auto device = [&asked](bool same) -> TQxSameDeviceTest {
        return [&asked, same](const QString &a, const QString &b) {
            asked << a << b;
            return same;
        };
    };
    EXPECT_EQ(CheckPortableFolder(QString(), program, device(false)),
              TQxPortableRefusal::NoFolder);
    // The folder "gone" is never created, so the place that should hold the portable folder is
    // absent.
    EXPECT_EQ(CheckPortableFolder(folder(u"gone"_s) + u"PortableZanvo13/"_s, program,
                                  device(false)),
              TQxPortableRefusal::Unavailable);
    // An empty or unavailable folder is refused before the device question, so the list must still
    // be empty here.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(CheckPortableFolder(portable, program, device(true)),
              TQxPortableRefusal::SameDevice);
    // The folder that holds the portable folder is compared: the portable one need not exist.
    EXPECT_EQ(asked, (QStringList{folder(u"key"_s), program}));
    EXPECT_EQ(CheckPortableFolder(portable, program, device(false)), TQxPortableRefusal::None);

    // The real test: one folder and its neighbour lie on one device, whatever their texts.
    QDir().mkpath(program);
    EXPECT_TRUE(IsOnSameStorageDevice(folder(u"key"_s), program));
    EXPECT_EQ(CheckPortableFolder(portable, program, IsOnSameStorageDevice),
              TQxPortableRefusal::SameDevice);
}

TEST_F(PortableCopyTest, FetchedSiteMapsInsideTheSitesFolderOnly)
{
    const QString portable = folder(u"key/PortableZanvo13"_s);
    const QString data = portable + u"Data/"_s;
    const QString sites = folder(u"sites"_s);
    QDir().mkpath(data + u"shop"_s);
    QDir().mkpath(sites);
    // Used twice: as a site that lies outside the portable folder, and as the place the link in
    // the sites folder leads to.
    QDir().mkpath(folder(u"elsewhere"_s));
    // A link of the sites folder that leads out of it.
    ASSERT_TRUE(QFile::link(folder(u"elsewhere"_s), sites + u"linked"_s));

    // A site keeps its path relative to Data, so Data/group/shop becomes sites/group/shop/ even
    // though it does not exist on disk and came without a closing slash. The ".." case climbs from
    // Data through PortableZanvo13 and key to the test folder and ends in elsewhere, although its
    // text begins with the Data path. In the last two cases the target would be the source itself
    // or lie within it.
    const struct
    {
        const char *name;
        QString site;
        QString sitesDir;
        TQxPortableMapping mapping;
        QString local;
    } cases[] = {
        {"a site of the portable folder", data + u"shop/"_s, sites, TQxPortableMapping::Ok,
         sites + u"shop/"_s},
        {"a nested site", data + u"group/shop"_s, sites, TQxPortableMapping::Ok,
         sites + u"group/shop/"_s},
        {"a folder outside the portable folder", folder(u"elsewhere"_s), sites,
         TQxPortableMapping::OutsidePortable, QString()},
        {"the Data folder itself", data, sites, TQxPortableMapping::OutsidePortable, QString()},
        {"a way out by ..", data + u"../../../elsewhere/"_s, sites,
         TQxPortableMapping::OutsidePortable, QString()},
        {"a link of the sites folder", data + u"linked/"_s, sites,
         TQxPortableMapping::OutsideSites, QString()},
        {"below such a link", data + u"linked/inner/"_s, sites, TQxPortableMapping::OutsideSites,
         QString()},
        {"the sites folder is the portable Data folder", data + u"shop/"_s, data,
         TQxPortableMapping::SameAsSource, QString()},
        {"the sites folder lies inside the portable site", data + u"shop/"_s,
         data + u"shop/inner/"_s, TQxPortableMapping::SameAsSource, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts with a text no case expects, so a refusal passes only if the function empties the
        // result itself.
        QString local = u"unchanged"_s;
        EXPECT_EQ(MapPortableSite(c.site, portable, c.sitesDir, &local), c.mapping);
        EXPECT_EQ(local, c.local);
    }
}

TEST_F(PortableCopyTest, SendPlanMapsEveryTree_LeavesOutInstallerFiles_StopsAtAStrayFile)
{
    const QString program = folder(u"program"_s);
    const QString data = folder(u"data"_s);
    const QString sites = folder(u"sites"_s);
    // Each file stands for one rule of the plan: the program, an installer file to leave out, user
    // data, the launcher, a site in the sites folder, one in the other known folder, and one in no
    // known folder.
    WriteBytes(program + u"zanvo"_s, "exe");
    WriteBytes(program + u"unins000.dat"_s, "installer");
    WriteBytes(data + u"templates/a.txt"_s, "a");
    WriteBytes(data + u"Portable/zanvo-portable"_s, "launcher");
    WriteBytes(sites + u"one/site13.xml"_s, "<site/>");
    WriteBytes(folder(u"other/two"_s) + u"site13.xml"_s, "<site/>");
    WriteBytes(folder(u"stray"_s) + u"site13.xml"_s, "<site/>");

    const QString portable = folder(u"key/PortableZanvo13"_s);
    const QString app = portable + u"App/Zanvo13/"_s;
    TQxPortableFolders folders{program, data, sites, folder(u"other"_s)};
    TQxPortableSendPlan plan =
        PlanPortableSend(portable, folders, {sites + u"one/"_s, folder(u"other/two"_s)});
    EXPECT_EQ(plan.AppDir, app);
    QStringList targets;
    for (const TQxPortableFile &file : plan.Files)
        targets << file.Target;
    // The order matters as well as the paths. The launcher moves from data/Portable to the top of
    // the portable folder, program and user data merge in App/Zanvo13, and both sites land side by
    // side in Data, whichever folder they came from. unins000.dat has no target.
    EXPECT_EQ(targets, (QStringList{portable + u"zanvo-portable"_s, app + u"zanvo"_s,
                                    app + u"templates/a.txt"_s, portable + u"Data/one/site13.xml"_s,
                                    portable + u"Data/two/site13.xml"_s}));

    StoppingProgress progress;
    TQxPortableRunResult run = RunPortableCopy(plan.Files, progress);
    EXPECT_EQ(run.End, TQxPortableRunResult::Done);
    EXPECT_EQ(run.Copied, 5);
    // The range is the number of planned files, and the text counts from 1, so the last one reads
    // 5 on 5.
    EXPECT_EQ(progress.maximum, 5);
    EXPECT_EQ(progress.texts.last(), u"Transferring file 5 on 5"_s);
    EXPECT_EQ(ReadBytes(portable + u"Data/two/site13.xml"_s), "<site/>");

    // A site outside every known folder stops the run there; what came before stays copied.
    plan = PlanPortableSend(portable, folders, {folder(u"stray"_s)});
    WriteBytes(program + u"zanvo"_s, "exe 2");
    QFile(program + u"zanvo"_s).setFileTime(QDateTime::currentDateTime().addSecs(60),
                                            QFileDevice::FileModificationTime);
    run = RunPortableCopy(plan.Files, progress);
    EXPECT_EQ(run.End, TQxPortableRunResult::Unmapped);
    EXPECT_EQ(run.UnmappedFile, folder(u"stray"_s) + u"site13.xml"_s);
    // Of the files ahead of the stray one, just the rewritten program counts as copied; the
    // launcher and the template are unchanged since the first run.
    EXPECT_EQ(run.Copied, 1);
    EXPECT_EQ(ReadBytes(app + u"zanvo"_s), "exe 2");
}

TEST_F(PortableCopyTest, AppFilesAreTheMarkerAndTheSettingsWithoutRecentSites)
{
    const QString app = folder(u"key/PortableZanvo13/App/Zanvo13"_s);
    // An earlier copy's settings are replaced as a whole.
    WriteBytes(app + u"Zanvo.ini"_s, "[Old]\r\nGone=1\r\n");
    // Keys are matched whole: MRU and LastSiteOpened keep their line but lose the value, while
    // MRU_V13 and SortMRU pass through as they are.
    const QStringList settings{u"[General]"_s, u"MRU=/home/u/a/site13.xml"_s,
                               u"LastSiteOpened=/home/u/a/site13.xml"_s,
                               u"MRU_V13=/home/u/a/site13.xml"_s, u"Language=fr"_s,
                               u"[Sites Manager]"_s, u"SortMRU=1"_s};
    ASSERT_TRUE(WritePortableAppFiles(app, settings));
    // The marker has no content; that it exists is shown by the folder listing at the end.
    EXPECT_EQ(ReadBytes(app + u"Zanvo.portable"_s), QByteArray());
    EXPECT_EQ(ReadBytes(app + u"Zanvo.ini"_s),
              "[General]\r\nMRU=\r\nLastSiteOpened=\r\nMRU_V13=/home/u/a/site13.xml\r\n"
              "Language=fr\r\n[Sites Manager]\r\nSortMRU=1\r\n");
    // Written whole in one rename: no temporary file stays beside it.
    EXPECT_EQ(QDir(app).entryList(QDir::Files | QDir::Hidden),
              (QStringList{u"Zanvo.ini"_s, u"Zanvo.portable"_s}));
}

TEST_F(PortableCopyTest, FetchReplacesByRenamesOnlyWhenComplete)
{
    const QString sites = folder(u"sites"_s);
    const QString portableSite = folder(u"key/PortableZanvo13/Data/shop"_s);
    WriteBytes(portableSite + u"site13.xml"_s, "<site>new</site>");
    WriteBytes(portableSite + u"Data/a.txt"_s, "a");
    WriteBytes(portableSite + u"Data/b.txt"_s, "b");
    WriteBytes(sites + u"shop/site13.xml"_s, "<site>old</site>");
    WriteBytes(sites + u"shop/Data/old-only.txt"_s, "old");
    // Taken before the first run, as the state a cancelled fetch must leave behind.
    const QStringList before = FileTree(sites);
    const QList<TQxPortableFetchSite> fetch{{portableSite, sites + u"shop/"_s}};

    // Cancelled at the second file: nothing of the local site changed, no staging folder stays.
    StoppingProgress stop(2);
    TQxPortableFetchResult result = RunPortableFetch(fetch, sites, stop);
    EXPECT_TRUE(result.Cancelled);
    EXPECT_EQ(FileTree(sites), before);
    // Hidden entries are listed too, so a leftover folder whose name starts with a dot would also
    // fail the check.
    EXPECT_EQ(QDir(sites).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"shop"_s});

    StoppingProgress progress;
    result = RunPortableFetch(fetch, sites, progress);
    EXPECT_FALSE(result.Cancelled);
    EXPECT_EQ(result.Replaced, QStringList{sites + u"shop/"_s});
    // Equal trees mean that old-only.txt is gone: the fetched site replaces the local one and is
    // not merged into it.
    EXPECT_EQ(FileTree(sites + u"shop"_s), FileTree(portableSite));
    EXPECT_EQ(QDir(sites).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{u"shop"_s});
}

TEST_F(PortableCopyTest, AFetchKeepsTheLocalSitesVersions)
{
    const QString sites = folder(u"sites"_s);
    const QString portableSite = folder(u"key/PortableZanvo13/Data/shop"_s);
    WriteBytes(portableSite + u"site13.xml"_s, "<site>new</site>");
    WriteBytes(sites + u"shop/site13.xml"_s, "<site>old</site>");
    // The portable site has neither .git nor .gitignore, so these can survive the replacement only
    // by being carried over from the local site, unlike other files found only there.
    WriteBytes(sites + u"shop/.git/HEAD"_s, "ref: refs/heads/version-1\n");
    WriteBytes(sites + u"shop/.git/objects/ab/cdef"_s, "object");
    WriteBytes(sites + u"shop/.gitignore"_s, "/Preview/\n");

    StoppingProgress progress;
    const TQxPortableFetchResult result =
        RunPortableFetch({{portableSite, sites + u"shop/"_s}}, sites, progress);
    EXPECT_EQ(result.Replaced, QStringList{sites + u"shop/"_s});
    EXPECT_EQ(ReadBytes(sites + u"shop/site13.xml"_s), "<site>new</site>");
    EXPECT_EQ(ReadBytes(sites + u"shop/.git/HEAD"_s), "ref: refs/heads/version-1\n");
    EXPECT_EQ(ReadBytes(sites + u"shop/.git/objects/ab/cdef"_s), "object");
    EXPECT_EQ(ReadBytes(sites + u"shop/.gitignore"_s), "/Preview/\n");
}

} // namespace uqxPortableCopy_test
