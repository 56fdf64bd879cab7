/*
 * Checks the defaults of the optimizer, sitemap and RSS settings on a new site, and when their
 * setters write to the document. The defaults test also shows that reading these settings leaves
 * the site unmodified. The second test contrasts a setter that compares first with one that writes
 * regardless, using the Modified flag and the stored tags as evidence.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

namespace uqxSiteOptimizer_test {

TEST_F(SiteTest, Optimizer_NewSiteDefaults)
{
    auto site = openSite(QString());
    EXPECT_TRUE(site->OptimTopicsNotPublished());
    EXPECT_TRUE(site->OptimTopicsNotSEO());
    EXPECT_FALSE(site->OptimIgnoreWarnings());
    EXPECT_EQ(site->OptimDeadLinkFrequency(), QStringLiteral("daily"));
    EXPECT_EQ(site->OptimMaxAccepted(), 3);
    EXPECT_FALSE(site->OptimStopPublishOnErrors());
    EXPECT_TRUE(site->UseSitemap());
    EXPECT_FALSE(site->AddProductsToSitemap());
    EXPECT_FALSE(site->UseSitemapImg());
    EXPECT_TRUE(site->SitemapImgExternal());
    EXPECT_EQ(site->SitemapImgMinSize(), 240);
    EXPECT_TRUE(site->SitemapImgAlbum());
    EXPECT_TRUE(site->SitemapImgCatalog());
    EXPECT_FALSE(site->SitemapImgPage());
    EXPECT_FALSE(site->UseRSS());
    EXPECT_FALSE(site->Modified());
}

TEST_F(SiteTest, Optimizer_OnlyTheThresholdComparesFirst)
{
    auto site = openSite(QString());
    // 3 is the default, so nothing is stored and the tag stays absent.
    site->SetOptimMaxAccepted(3);
    EXPECT_FALSE(site->Modified());
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.general.optimizer.maxaccepted")),
              nullptr);

    // Every other setter writes even the value the site already has.
    site->SetOptimStopPublishOnErrors(false);
    // False was already the value read, yet the flag is set and the document now holds an explicit
    // "0".
    EXPECT_TRUE(site->Modified());
    EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.general.optimizer.publishstopmax")),
              QStringLiteral("0"));
    site->SetOptimMaxAccepted(5);
    EXPECT_EQ(site->OptimMaxAccepted(), 5);
}

} // namespace uqxSiteOptimizer_test
