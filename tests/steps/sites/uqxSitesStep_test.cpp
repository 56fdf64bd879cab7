/*
 * Checks which entry a site list selects, how a menu caption is built, what the delete question
 * says and which site folders may be removed. The first test works on plain values; the other two
 * lay out real paths in a temporary home.
 */
#include "steps/sites/uqxSitesStep.h"

#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <QDir>

#include <gtest/gtest.h>

namespace uqxSitesStep_test {

TEST(SitesStep, SelectionAfterAFillAndARefresh)
{
    // Case does not matter in the match: "/s/b/SITE13.xml" finds entry 1. An unknown or empty path
    // falls back to entry 0, and an empty list gives -1.
    const QStringList files{"/s/a/site13.xml", "/s/B/site13.xml"};
    EXPECT_EQ(SiteEntryToSelect(files, QStringLiteral("/s/b/SITE13.xml")), 1);
    EXPECT_EQ(SiteEntryToSelect(files, QStringLiteral("/s/c/site13.xml")), 0);
    EXPECT_EQ(SiteEntryToSelect(files, QString()), 0);
    EXPECT_EQ(SiteEntryToSelect({}, QStringLiteral("/s/a/site13.xml")), -1);
    // An index past the end becomes the last valid one: 5 with three entries gives 2.
    EXPECT_EQ(CappedSiteIndex(5, 3), 2);
    EXPECT_EQ(CappedSiteIndex(-1, 3), -1);
    EXPECT_EQ(CappedSiteIndex(0, 0), -1);
    EXPECT_EQ(SiteMenuCaption(QStringLiteral("Open"), QStringLiteral("My site")),
              QStringLiteral("Open \"My site\""));
    EXPECT_EQ(SiteMenuCaption(QStringLiteral("Open"), QString()), QStringLiteral("Open"));
}

class SitesStepFolders : public TempHomeTest
{};

TEST_F(SitesStepFolders, FormerSitesWithBackupsWarnThatTheyGoToo)
{
    const QString site = filePath(QStringLiteral("old/site12.xml"));
    WriteBytes(site, "<site/>");
    const QString plain = SiteDeleteQuestion(QStringLiteral("Old"), true, site);
    EXPECT_EQ(
        plain,
        QStringLiteral("Do you want to permanently delete all the data of the website \"Old\" ?"));
    // Nothing but this file changes between the two questions, so the added warning must come from
    // it.
    WriteBytes(filePath(QStringLiteral("old/Backup/a.wga")), "PK");
    EXPECT_EQ(SiteDeleteQuestion(QStringLiteral("Old"), true, site),
              plain + QStringLiteral("\n\nIf you confirm, your website and its local backups "
                                     "will be lost."));
    // The recent list does not warn about backups.
    EXPECT_EQ(SiteDeleteQuestion(QStringLiteral("Old"), false, site), plain);
}

TEST_F(SitesStepFolders, TheSitesFolderAndTheFoldersAboveItAreNeverDeleted)
{
    const QString sites = filePath(QStringLiteral("home/sites"));
    QDir().mkpath(sites + QStringLiteral("/one"));
    // The folder holding the site file decides: one below the sites folder may go, while the sites
    // folder, its parent, the root and a folder never made are refused.
    const struct
    {
        QString sitefile;
        bool allowed;
    } cases[] = {
        {sites + QStringLiteral("/one/site13.xml"), true},
        {sites + QStringLiteral("/site13.xml"), false},
        {filePath(QStringLiteral("home/site13.xml")), false},
        {QStringLiteral("/site13.xml"), false},
        {filePath(QStringLiteral("missing/site13.xml")), false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SiteFolderMayBeDeleted(c.sitefile, sites), c.allowed) << c.sitefile.toStdString();
}

} // namespace uqxSitesStep_test
