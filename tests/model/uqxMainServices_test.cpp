#include "model/uqxMainServices.h"

#include "SharedUni/sNKIniFiles.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace uqxMainServices_test {

class MainServicesTest : public TempHomeTest
{
protected:
    // A site folder of the sites folder holding the named document.
    QString addSite(const QString &folder, const QString &document = QStringLiteral("site13.xml"))
    {
        QDir().mkpath(sites() + folder);
        const QString path = sites() + folder + u'/' + document;
        WriteBytes(path, "<site/>");
        return path;
    }
    // A site folder of the temporary home, outside the sites folder.
    QString site(const QString &folder)
    {
        QDir().mkpath(filePath(folder));
        const QString path = filePath(folder + QStringLiteral("/site13.xml"));
        WriteBytes(path, "<site/>");
        return path;
    }
    QString sites() const { return filePath(QStringLiteral("Sites/")); }
    QString stored() { return main.Settings().ReadString("General", "MRU_V13", QString()); }

    FakeMainServices main;
};

TEST_F(MainServicesTest, SitesDir_SettingWithSeparator_ElseTheDocumentsFolder)
{
    EXPECT_TRUE(main.SitesDir().endsWith(QStringLiteral("/Zanvo Sites/")));
    main.Settings().WriteString("General", "SitesDir", QStringLiteral("  /srv/sites  "));
    EXPECT_EQ(main.SitesDir(), QStringLiteral("/srv/sites/"));
    EXPECT_EQ(main.TemplatesDir(), main.DataDir() + QStringLiteral("templates/"));
}

TEST_F(MainServicesTest, GetMRU_DropsMissingSites_AppendsSitesOfTheSearchFolder_WritesBack)
{
    main.Settings().WriteString("General", "SitesDir", sites());
    const QString listed = addSite(QStringLiteral("listed"));
    const QString found = addSite(QStringLiteral("found"));
    addSite(QStringLiteral("older"), QStringLiteral("site12.xml"));
    WriteBytes(sites() + QStringLiteral("loose.txt"), "x");
    main.Settings().WriteString("General", "MRU_V13",
                                sites() + QStringLiteral("gone/site13.xml|") + listed);

    EXPECT_EQ(main.GetMRU(), listed + QStringLiteral("\r\n") + found);
    EXPECT_EQ(stored(), listed + u'|' + found);

    // The search folder comes from its own setting, with or without a final separator.
    const QString elsewhere = filePath(QStringLiteral("Elsewhere/one/site13.xml"));
    QDir().mkpath(filePath(QStringLiteral("Elsewhere/one")));
    WriteBytes(elsewhere, "<site/>");
    main.Settings().WriteString("Sites Manager", "SearchPaths",
                                filePath(QStringLiteral("Elsewhere")));
    EXPECT_EQ(main.GetMRU(),
              listed + QStringLiteral("\r\n") + found + QStringLiteral("\r\n") + elsewhere);
}

TEST_F(MainServicesTest, GetMRU_NothingAnywhere_IsEmpty)
{
    main.Settings().WriteString("General", "SitesDir", filePath(QStringLiteral("missing")));
    EXPECT_EQ(main.GetMRU(), QString());
    EXPECT_EQ(stored(), QString());
}

TEST_F(MainServicesTest, AddToMRU_PutsTheWholeEntryFirst_PathsCompareExactly)
{
    main.Settings().WriteString("General", "SitesDir", filePath(QStringLiteral("NoSites")));
    QDir().mkpath(filePath(QStringLiteral("NoSites")));
    const QString lower = site(QStringLiteral("one"));
    const QString upper = site(QStringLiteral("One"));
    // A path that ends with the whole of another one must stay whole when the shorter moves.
    const QString longer = site(QStringLiteral("nest") + lower.chopped(11));

    main.AddToMRU(lower);
    EXPECT_EQ(stored(), lower) << "an empty list takes the path alone";
    main.AddToMRU(upper);
    main.AddToMRU(longer);
    EXPECT_EQ(stored(), longer + u'|' + upper + u'|' + lower);
    main.AddToMRU(lower);
    EXPECT_EQ(stored(), lower + u'|' + longer + u'|' + upper);
    EXPECT_EQ(main.GetLastOpenSite(), lower);

    main.RemoveFromMRU(filePath(QStringLiteral("ONE/site13.xml")));
    EXPECT_EQ(stored(), lower + u'|' + longer + u'|' + upper);
    main.RemoveFromMRU(lower);
    EXPECT_EQ(stored(), longer + u'|' + upper);
    EXPECT_EQ(main.GetLastOpenSite(), longer);
}

// "|" joins the stored list and is a legal character of a file name.
TEST_F(MainServicesTest, PathsHoldingTheSeparator_SurviveTheStoredList)
{
    main.Settings().WriteString("General", "SitesDir", filePath(QStringLiteral("NoSites")));
    QDir().mkpath(filePath(QStringLiteral("NoSites")));
    const QString plain = site(QStringLiteral("plain"));
    const QString piped = site(QStringLiteral("a|b"));
    const QString ends = site(QStringLiteral("c|"));
    const QString doubled = site(QStringLiteral("d||e"));

    for (const QString &path : {plain, piped, ends, doubled})
        main.AddToMRU(path);
    const QString crlf = QStringLiteral("\r\n");
    EXPECT_EQ(main.GetMRU(), doubled + crlf + ends + crlf + piped + crlf + plain);
    EXPECT_EQ(main.GetLastOpenSite(), doubled);

    main.RemoveFromMRU(piped);
    EXPECT_EQ(main.GetMRU(), doubled + crlf + ends + crlf + plain);
    main.AddToMRU(ends);
    EXPECT_EQ(main.GetMRU(), ends + crlf + doubled + crlf + plain);
    // A list without such a path is stored as it always was.
    main.RemoveFromMRU(ends);
    main.RemoveFromMRU(doubled);
    EXPECT_EQ(stored(), plain);
}

TEST_F(MainServicesTest, AnOlderStoredList_ReadsAsBefore)
{
    main.Settings().WriteString("General", "SitesDir", filePath(QStringLiteral("NoSites")));
    const QString first = addSite(QStringLiteral("first"));
    const QString second = addSite(QStringLiteral("second"));
    // As an older version wrote it, and as hand edits leave it: empty entries are no sites.
    main.Settings().WriteString("General", "MRU_V13", first + u'|' + second + u'|');
    EXPECT_EQ(main.GetMRU(), first + QStringLiteral("\r\n") + second);
    EXPECT_EQ(stored(), first + u'|' + second);
}

TEST_F(MainServicesTest, RemovedSiteOfTheSearchFolder_ComesBackLast_NoSiteGivesNoLastSite)
{
    main.Settings().WriteString("General", "SitesDir", sites());
    EXPECT_EQ(main.GetLastOpenSite(), QString());
    const QString found = addSite(QStringLiteral("found"));
    const QString opened = filePath(QStringLiteral("opened/site13.xml"));
    QDir().mkpath(filePath(QStringLiteral("opened")));
    WriteBytes(opened, "<site/>");
    main.AddToMRU(opened);
    EXPECT_EQ(stored(), opened + u'|' + found);
    main.AddToMRU(found);
    main.RemoveFromMRU(found);
    EXPECT_EQ(stored(), opened);
    EXPECT_EQ(main.GetMRU(), opened + QStringLiteral("\r\n") + found);
    QFile::remove(opened);
    QFile::remove(found);
    EXPECT_EQ(main.GetLastOpenSite(), QString());
}

TEST_F(MainServicesTest, IsSiteEmpty_ASiteFileWithoutDataOrTheNewDefaultSite)
{
    const QString worked = addSite(QStringLiteral("worked"));
    QDir().mkpath(sites() + QStringLiteral("worked/Data"));
    const QString untouched = addSite(QStringLiteral("untouched"));
    EXPECT_FALSE(main.IsSiteEmpty(worked));
    EXPECT_TRUE(main.IsSiteEmpty(untouched));
    EXPECT_FALSE(main.IsSiteEmpty(sites() + QStringLiteral("missing/site13.xml")));
    EXPECT_FALSE(main.IsSiteEmpty()) << "no site open";
    main.FNewDefaultSite = true;
    EXPECT_TRUE(main.IsSiteEmpty(worked));
    EXPECT_TRUE(main.IsSiteEmpty());
}

class OpenSiteEmptinessTest : public SiteTest
{};

TEST_F(OpenSiteEmptinessTest, IsSiteEmpty_TheOpenSiteWithoutTopics)
{
    auto empty = openTopics(QString());
    main.FCurrentSite = empty.get();
    EXPECT_TRUE(main.IsSiteEmpty());
    auto filled = openTopics(QStringLiteral("<topic uid=\"t1\" type=\"page\"/>"));
    main.FCurrentSite = filled.get();
    EXPECT_FALSE(main.IsSiteEmpty());
    main.FCurrentSite = nullptr;
}

// The program's own writable files (downloaded host lists and maker settings, the temporary
// folder) of a run without a main window go to the user's data folder, never into the data
// folder that every user and every test run shares.
TEST_F(MainServicesTest, StandInWritableFolder_IsTheUsersNotTheDataFolder)
{
    const QString home = qEnvironmentVariable("HOME") + u'/';
    for (TProgramServices *services :
         {static_cast<TProgramServices *>(&main), &HeadlessProgramServices()}) {
        const QString writable = services->WritableDataDir();
        EXPECT_NE(writable, services->DataDir());
        EXPECT_EQ(writable,
                  QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/');
        EXPECT_TRUE(writable.startsWith(home)) << writable.toStdString();
        EXPECT_TRUE(QFileInfo(writable).isDir());
        EXPECT_EQ(services->TempDir(), writable + QStringLiteral("temp/"));
    }
    const QString packaged = filePath(QStringLiteral("packaged"));
    const ScopedEnvironmentVariable data("ZANVO_DATA_DIR", packaged);
    EXPECT_EQ(main.WritableDataDir(), packaged + u'/');
}

// A file the program downloads again is read from the writable folder first, else the shipped
// copy of the data folder is.
TEST_F(MainServicesTest, MakerFiles_TheDownloadedCopyFirst_ThenTheShippedOne)
{
    TQxProgramFolders folders;
    folders.DataDir = filePath(QStringLiteral("shipped/"));
    folders.WritableDir = filePath(QStringLiteral("user/"));
    folders.SettingsFile = filePath(QStringLiteral("config/Zanvo.ini"));
    QDir().mkpath(filePath(QStringLiteral("config")));
    main.SetProgramFolders(folders);
    for (const QString &name : {QStringLiteral("hosts13.ini"), QStringLiteral("quorel13.ini")}) {
        SCOPED_TRACE(name.toStdString());
        WriteBytes(folders.DataDir + name, "[General]\r\n");
        EXPECT_EQ(main.MakerFileName(name), folders.DataDir + name);
        WriteBytes(folders.WritableDir + name, "[General]\r\nlocal=1\r\n");
        EXPECT_EQ(main.MakerFileName(name), folders.WritableDir + name);
    }
    EXPECT_EQ(main.TempDir(), folders.WritableDir + QStringLiteral("temp/"));
    main.Settings().WriteString("General", "debugmode", QStringLiteral("1"));
    EXPECT_TRUE(ReadBytes(folders.SettingsFile).contains("debugmode=1"));
}

// The layers below the model ask the program services; they must reach the same main window,
// and without one the same settings file as the model.
TEST(ProgramServices, AreTheRegisteredMainServices_ElseStandInsSharingOneSettingsFile)
{
    {
        FakeMainServices main;
        EXPECT_EQ(&ProgramServices(), static_cast<TProgramServices *>(&main));
        main.dataDir = QStringLiteral("/opt/data/");
        EXPECT_EQ(ProgramServices().DataDir(), QStringLiteral("/opt/data/"));
    }
    EXPECT_EQ(&ProgramServices(), &HeadlessProgramServices());
    QxMainServices().Settings().WriteString("General", "SitesDir", QStringLiteral("/srv/sites"));
    EXPECT_EQ(ProgramServices().Settings().ReadString("General", "SitesDir", QString()),
              QStringLiteral("/srv/sites"));
    EXPECT_EQ(ProgramServices().SitesDir(), QxMainServices().SitesDir());
    QxMainServices().Settings().DeleteKey("General", "SitesDir");
}

// Without a window no key can be held: ads of preview pages stay off in tests and tools.
TEST(ProgramServices, StandInsHoldNoKey)
{
    for (int key : {int(Qt::Key_Down), int(Qt::Key_Up), 0, -1}) {
        EXPECT_FALSE(HeadlessProgramServices().IsKeyHeld(key));
        EXPECT_FALSE(QxMainServices().IsKeyHeld(key));
    }
}

} // namespace uqxMainServices_test
