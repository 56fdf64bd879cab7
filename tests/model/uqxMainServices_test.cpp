#include "model/uqxMainServices.h"

#include "SharedUni/sNKIniFiles.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>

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
