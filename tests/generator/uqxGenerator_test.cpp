#include "generator/uqxGenerator.h"

#include "model/uqxSite.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

TEST_F(SiteTest, Generator_IsTheSitesGenerationWhileItLives_InnerOneGivesBackTheOuterMode)
{
    auto site = openSite(QString(), false);
    {
        TQxGenerator preview(*site, QStringLiteral("preview"));
        EXPECT_EQ(site->FGenerator, &preview);
        EXPECT_TRUE(site->FGP_Preview);
        {
            TQxGenerator snapshot(*site, QStringLiteral("design"));
            EXPECT_EQ(site->FGenerator, &snapshot);
            EXPECT_TRUE(site->FGP_Design);
        }
        EXPECT_EQ(site->FGenerator, &preview);
        EXPECT_EQ(site->FGP_mode, QStringLiteral("preview"));
    }
    EXPECT_EQ(site->FGenerator, nullptr);
}

TEST_F(SiteTest, Generator_BeginPage_EmptiesThePageCollectionsOnly)
{
    auto site = openSite(QString(), false);
    TQxGenerator build(*site, QStringLiteral("publish"));
    build.FGP_DocCodeJs = QStringLiteral("var a;");
    build.FGP_DocReadyJs = QStringLiteral("init();");
    build.FGP_DocLoadJs = QStringLiteral("loaded();");
    build.FGP_DocCss = QStringLiteral(".a{}");
    build.FGP_RibbonUsed = true;
    build.FObfExt = QStringLiteral(".sec");
    build.BeginPage();
    EXPECT_TRUE(build.FGP_DocCodeJs.isEmpty());
    EXPECT_TRUE(build.FGP_DocReadyJs.isEmpty());
    EXPECT_TRUE(build.FGP_DocLoadJs.isEmpty());
    EXPECT_TRUE(build.FGP_DocCss.isEmpty());
    EXPECT_TRUE(build.FGP_RibbonUsed);
    EXPECT_EQ(build.FObfExt, QStringLiteral(".sec"));
}
