#include "editor/topics/uqxDesignHosts.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include "support/ParagraphFixture.h"
#include "support/SiteBuildFixture.h"
#include "support/ZanvoTest.h"

#include <QRegularExpression>
#include <QScopeGuard>

namespace uqxDesignHosts_test {

QSet<QString> HostsIn(const QString &text)
{
    QSet<QString> hosts;
    AddAddressHosts(text, hosts);
    return hosts;
}

TEST(DesignHosts, TheHostsOfTheWebAddressesInAText)
{
    const struct
    {
        const char *text;
        QStringList hosts;
    } cases[] = {
        {"<img src=\"https://CDN.Example.com:8443/a.png?x=https\">", {"cdn.example.com"}},
        {"see https://a.example/x, and (http://b.example).", {"a.example", "b.example"}},
        {"HTTPS://D.EXAMPLE/", {"d.example"}},
        {"https://me:pass@c.example/", {"c.example"}},
        {"https://a.example@c.example/", {"c.example"}},
        {"https://b\u00FCcher.example/", {"xn--bcher-kva.example"}},
        {"https://example.com.evil.net/", {"example.com.evil.net"}},
        {"url(https://e.example)", {"e.example"}},
        {"https://f.example?x=1#top", {"f.example"}},
        {"https://[::1]:8080/", {"::1"}},
        // Neither web addresses nor hosts.
        {"ftp://g.example/ //h.example/x javascript://i.example", {}},
        {"https://{s}.tile.example/ https:// https://:80/ https://a b", {"a"}},
        {"https://exa_mple%.com/", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const QSet<QString> expected(c.hosts.begin(), c.hosts.end());
        EXPECT_EQ(HostsIn(QString::fromUtf8(c.text)), expected);
    }
}

TEST(DesignHosts, TheHostOfARequestAsTheSetsHoldIt)
{
    EXPECT_EQ(DesignHostOf(QUrl(QStringLiteral("https://u@WWW.Example.ORG:81/a?b"))),
              QStringLiteral("www.example.org"));
    EXPECT_EQ(DesignHostOf(QUrl(QString::fromUtf8("https://B\u00DCCHER.example/"))),
              QStringLiteral("xn--bcher-kva.example"));
    EXPECT_EQ(DesignHostOf(QUrl(QStringLiteral("data:image/png;base64,AA=="))), QString());
}

class DesignSiteHostsTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        TQxTopic *home = site->GetTopicFromUID(QStringLiteral("home"));
        ASSERT_NE(home, nullptr);
        ASSERT_FALSE(home->Item_GetAllItems().isEmpty());
        text = home->Item_GetFirstBrickVal(home->Item_GetAllItems().constFirst())
                   ->FindTag(QStringLiteral("text"));
        ASSERT_NE(text, nullptr);
    }

    std::unique_ptr<TQxSite> site;
    TXMLTag *text = nullptr; // the text of the home page's first paragraph
};

TEST_F(DesignSiteHostsTest, TheSiteNamesTheHostsOfItsContentItsThemeAndTheProgramsOwn)
{
    text->SetAsString(QStringLiteral("<p><img src=\"https://Pics.Example/a.png\"></p>"));
    site->FXMLData->FindTag(QStringLiteral("site.general"), true)
        ->SetAttr(QStringLiteral("test"), QStringLiteral("https://attribute.example/x"));
    ASSERT_NE(site->FNewTheme, nullptr);
    site->FNewTheme->SetStyle(QStringLiteral("#site"), QStringLiteral("background-image"),
                              QStringLiteral("url(https://theme.example/bg.png)"));

    const QSet<QString> hosts = DesignSiteHosts(site.get());
    for (const char *named :
         {"pics.example", "attribute.example", "theme.example",
          // The external link topic.
          "example.org",
          // The program's own: web fonts, map tiles, placeholder pictures.
          "fonts.googleapis.com", "fonts.gstatic.com", "a.tile.openstreetmap.org",
          "c.tile.openstreetmap.org", "server.arcgisonline.com", "placehold.co"}) {
        SCOPED_TRACE(named);
        EXPECT_TRUE(hosts.contains(QLatin1String(named)));
    }
    for (const char *other : {"evil.example", "tile.openstreetmap.org", "d.tile.openstreetmap.org",
                              "example.org.evil.example", "www.example.org"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(hosts.contains(QLatin1String(other)));
    }
    EXPECT_EQ(DesignSiteHosts(nullptr), DesignProgramHosts());
    EXPECT_FALSE(DesignProgramHosts().contains(QStringLiteral("pics.example")));
}

TEST_F(DesignSiteHostsTest, TheSettingsNameTheProxyAndTileServers)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    const auto reset = qScopeGuard([&] {
        settings.DeleteKey(QStringLiteral("General"), QStringLiteral("WebFontProxy"));
        settings.EraseSection(QStringLiteral("Leaflet"));
    });
    settings.WriteString(QStringLiteral("General"), QStringLiteral("WebFontProxy"),
                         QStringLiteral("https://fonts.maker.example/webfonts.php"));
    settings.WriteString(QStringLiteral("Leaflet"), QStringLiteral("ApiUrlStreet"),
                         QStringLiteral("https://{s}.streets.example/{z}/{x}/{y}.png"));
    settings.WriteString(QStringLiteral("Leaflet"), QStringLiteral("ApiUrlSatellite"),
                         QStringLiteral("https://sky.example/{z}/{y}/{x}"));
    const QSet<QString> hosts = DesignSiteHosts(site.get());
    for (const char *named :
         {"fonts.maker.example", "a.streets.example", "b.streets.example", "sky.example"}) {
        SCOPED_TRACE(named);
        EXPECT_TRUE(hosts.contains(QLatin1String(named)));
    }
}

TEST_F(DesignSiteHostsTest, TheCacheComputesAgainOnlyWhenTheSiteMayHaveChanged)
{
    qint64 now = 1000000;
    TQxDesignHostCache cache;
    cache.FClock = [&now] { return now; };
    text->SetAsString(QStringLiteral("<img src=\"https://first.example/a.png\">"));
    EXPECT_TRUE(cache.Names(site.get(), QStringLiteral("first.example")));
    EXPECT_TRUE(cache.Names(site.get(), QStringLiteral("fonts.gstatic.com")));
    EXPECT_EQ(cache.Computations(), 1);

    // An unknown host soon after: the hosts stand, however often it is asked for.
    text->SetAsString(QStringLiteral("<img src=\"https://second.example/a.png\">"));
    for (int i = 0; i < 10; ++i)
        EXPECT_FALSE(cache.Names(site.get(), QStringLiteral("second.example")));
    EXPECT_EQ(cache.Computations(), 1);

    // A design page loading: the address just added counts, the one removed no longer does.
    cache.PageLoading();
    EXPECT_TRUE(cache.Names(site.get(), QStringLiteral("second.example")));
    EXPECT_EQ(cache.Computations(), 2);
    EXPECT_FALSE(cache.Names(site.get(), QStringLiteral("first.example")));
    EXPECT_EQ(cache.Computations(), 2);

    // A second later, without a page load.
    text->SetAsString(QStringLiteral("<img src=\"https://third.example/a.png\">"));
    now += 1000;
    EXPECT_TRUE(cache.Names(site.get(), QStringLiteral("third.example")));
    EXPECT_EQ(cache.Computations(), 3);

    // Another site: its own hosts at once, whatever the clock.
    const QString folder = filePath(QStringLiteral("other"));
    SiteBuild::WriteSite(folder);
    const auto other = std::make_unique<TQxSite>(folder + QStringLiteral("/site13.xml"), false);
    EXPECT_FALSE(cache.Names(other.get(), QStringLiteral("third.example")));
    EXPECT_EQ(cache.Computations(), 4);
    EXPECT_TRUE(cache.Names(nullptr, QStringLiteral("fonts.googleapis.com")));
    EXPECT_FALSE(cache.Names(nullptr, QStringLiteral("third.example")));
    EXPECT_EQ(cache.Computations(), 5);
}

// The map generator's tile servers are named as the generator writes them, for every map type.
TEST_F(ParagraphTest, DesignHosts_TheTilesOfEveryMapTypeAreNamed)
{
    const QSet<QString> hosts = DesignProgramHosts();
    static const QRegularExpression tiles(QStringLiteral("L\\.tileLayer\\(\"([^\"]+)\""));
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE(type);
        open(Topic(QStringLiteral("page"), {},
                   Item(Para("p1", QStringLiteral("<gmap used=\"yes\"><maptype>%1</maptype></gmap>")
                                       .arg(type)))),
             QStringLiteral("design"));
        QString width;
        BrickVal_GenerateGMap(*gen, *topic, para("p1"), width);
        const QRegularExpressionMatch match = tiles.match(gen->FGP_DocReadyJs);
        ASSERT_TRUE(match.hasMatch()) << gen->FGP_DocReadyJs.toStdString();
        const QString address =
            match.captured(1).replace(QStringLiteral("{s}"), QStringLiteral("b"));
        EXPECT_TRUE(hosts.contains(DesignHostOf(QUrl(address)))) << address.toStdString();
    }
}

} // namespace uqxDesignHosts_test
