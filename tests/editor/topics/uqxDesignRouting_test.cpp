#include "editor/topics/uqxDesignRouting.h"

#include "SharedUni/sNKLog.h"
#include "editor/topics/uqxDesignContext.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"

#include "support/SiteBuildFixture.h"
#include "support/ZanvoTest.h"

#include <QFile>
#include <QScopeGuard>

namespace uqxDesignRouting_test {

using Nav = QWebEnginePage::NavigationType;

QString NoTopicTrace()
{
    return _("This topic does not exist anymore or link has not been created yet. You need to "
             "update or delete this link.");
}

QString CannotOpenTrace(const QString &shown)
{
    return _("Zanvo can't open files or external links in editing mode (%s). You may use the "
             "build button to preview your website in your browser or publish it to test it.")
        .replace(QStringLiteral("%s"), shown);
}

// Readable in a failure's message.
const char *RouteName(TQxDesignRoute route)
{
    switch (route) {
    case TQxDesignRoute::Follow:
        return "Follow";
    case TQxDesignRoute::Refuse:
        return "Refuse";
    case TQxDesignRoute::Placeholder:
        return "Placeholder";
    case TQxDesignRoute::LoadInstead:
        return "LoadInstead";
    }
    return "?";
}

struct TRouteCase
{
    const char *name;
    QString address;
    bool mainFrame;
    Nav type;
    TQxDesignRoute route;
    QString target = QString(); // LoadInstead
    QString trace = QString();  // Refuse
    bool goBackError = false;
};

class DesignRoutingTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        context.SetSite(site.get());
    }

    void expectRoutes(const std::vector<TRouteCase> &cases)
    {
        for (const TRouteCase &c : cases) {
            SCOPED_TRACE(c.name);
            const TQxDesignRouting r =
                RouteDesignNavigation(context, QUrl(c.address), c.type, c.mainFrame);
            EXPECT_STREQ(RouteName(r.Route), RouteName(c.route));
            EXPECT_EQ(r.Target.toString(), c.target);
            EXPECT_EQ(r.Trace, c.trace);
            EXPECT_EQ(r.GoBackError, c.goBackError);
        }
    }

    std::unique_ptr<TQxSite> site;
    TQxDesignContext context;
};

constexpr Nav Link = QWebEnginePage::NavigationTypeLinkClicked;
constexpr Nav Script = QWebEnginePage::NavigationTypeOther;
constexpr auto Follow = TQxDesignRoute::Follow;
constexpr auto Refuse = TQxDesignRoute::Refuse;

TEST_F(DesignRoutingTest, LinksOfTheMainFrame)
{
    const QString home = MakerHomeAddress();
    expectRoutes({
        {"design link of the site", "local://design/_design=en=about=about-i=.html", true, Link,
         Follow},
        {"special page", "local://design/_design=en=tos=noitem=.html", true, Link, Follow},
        {"query and fragment ignored",
         "local://design/_design=en=home=home-i=.html?x=TOPIC_UID_gone#TOPIC_UID_gone", true, Link,
         Follow},
        {"unknown design topic",
         "local://design/_design=en=gone=noitem=.html",
         true,
         Link,
         Refuse,
         {},
         {},
         true},
        {"unknown design topic, escaped",
         "local://design/_design%3Den%3Dgone%3Dnoitem%3D.html",
         true,
         Link,
         Refuse,
         {},
         {},
         true},
        {"other page of the folder", "local://design/_checkout.HTML", true, Script, Follow},
        {"existing topic", "local://design/TOPIC_UID_about", true, Link, Follow},
        {"deleted topic", "local://design/TOPIC_UID_gone", true, Link, Refuse, {}, NoTopicTrace()},
        {"deleted topic, query ignored",
         "local://design/TOPIC_UID_gone?about",
         true,
         Link,
         Refuse,
         {},
         NoTopicTrace()},
        {"terms of sale", "local://design/TOPIC_UID_PFN_TOPIC_TOS", true, Link, Follow},
        {"catalogue item", "local://design/TOPIC_UID_shop?q=1#pr1", true, Link,
         TQxDesignRoute::LoadInstead, "local://design/_design=en=shop=pr1=.html"},
        {"album item", "local://design/TOPIC_UID_photos#ph2", true, Script,
         TQxDesignRoute::LoadInstead, "local://design/_design=en=photos=ph2=.html"},
        {"catalogue without item", "local://design/TOPIC_UID_shop", true, Link, Follow},
        {"page anchor", "local://design/TOPIC_UID_home#anchor", true, Link, Follow},
        {"placeholder of a sample text", home + "/?topic-p3", true, Link,
         TQxDesignRoute::Placeholder},
        {"placeholder of the fat footer", home + "/?footerfat_s2-", true, Link,
         TQxDesignRoute::Placeholder},
        {"placeholder of the small footer", home + "/?foot-sec1-", true, Script,
         TQxDesignRoute::Placeholder},
        {"placeholder compared with case",
         home + "/?Topic-p3",
         true,
         Link,
         Refuse,
         {},
         CannotOpenTrace(home + "/")},
        {"file link",
         "file:///home/u/Sites/other/Design/_design=en=home=home-i=.html",
         true,
         Link,
         Refuse,
         {},
         CannotOpenTrace("_design=en=home=home-i=.html"),
         true},
        {"web link",
         "https://example.org/a/b.html?q=1#top",
         true,
         Link,
         Refuse,
         {},
         CannotOpenTrace("https://example.org/a/b.html")},
        {"line break stays escaped",
         "https://example.org/a%0D%0Ab",
         true,
         Link,
         Refuse,
         {},
         CannotOpenTrace("https://example.org/a%0D%0Ab")},
        {"script address",
         "javascript:alert(1)",
         true,
         Link,
         Refuse,
         {},
         CannotOpenTrace("javascript:alert(1)")},
        {"media download",
         "local://design/MEDIA_UID_price-list.pdf",
         true,
         Link,
         Refuse,
         {},
         CannotOpenTrace("price-list.pdf")},
        {"player in the main frame",
         "https://www.youtube.com/embed/abc",
         true,
         Link,
         Refuse,
         {},
         CannotOpenTrace("https://www.youtube.com/embed/abc")},
        {"blank page", "about:blank", true, Link, Refuse},
    });
}

TEST_F(DesignRoutingTest, FramesAndTheProgramsOwnLoads)
{
    expectRoutes({
        {"design file in a frame", "local://design/_scripts/frame.html", false, Script, Follow},
        {"YouTube player", "https://www.youtube.com/embed/aqz-KE-bpKQ?rel=0", false, Script,
         Follow},
        {"YouTube without cookies", "https://www.youtube-nocookie.com/embed/x", false, Script,
         Follow},
        {"Vimeo player", "https://player.vimeo.com/video/76979871", false, Script, Follow},
        {"TikTok player", "https://www.tiktok.com/embed/v2/1", false, Script, Follow},
        {"Facebook plug-in", "https://www.facebook.com/plugins/page.php?x=1", false, Script,
         Follow},
        {"frame source", "about:srcdoc", false, Script, Follow},
        {"blank frame", "about:blank", false, Script, Follow},
        {"Facebook page in a frame",
         "https://www.facebook.com/someone",
         false,
         Script,
         Refuse,
         {},
         CannotOpenTrace("https://www.facebook.com/someone")},
        {"player host as user name",
         "https://www.youtube.com@evil.example/embed/x",
         false,
         Script,
         Refuse,
         {},
         CannotOpenTrace("https://evil.example/embed/x")},
        {"user name, password, query and fragment stay out of the trace",
         "https://me:secret@ads.example/f.html?secret=1#secret",
         false,
         Script,
         Refuse,
         {},
         CannotOpenTrace("https://ads.example/f.html")},
        {"other host",
         "https://ads.example/frame.html",
         false,
         Script,
         Refuse,
         {},
         CannotOpenTrace("https://ads.example/frame.html")},
        {"typed design page", "local://design/_design=en=gone=noitem=.html", true,
         QWebEnginePage::NavigationTypeTyped, Follow},
        {"reload", "local://design/_design=en=home=home-i=.html", true,
         QWebEnginePage::NavigationTypeReload, Follow},
        {"history step", "local://design/TOPIC_UID_gone", true,
         QWebEnginePage::NavigationTypeBackForward, Follow},
        {"redirect of the scheme handler", "local://design/_tos.html", true,
         QWebEnginePage::NavigationTypeRedirect, Follow},
        {"redirect to the web",
         "https://example.org/",
         true,
         QWebEnginePage::NavigationTypeRedirect,
         Refuse,
         {},
         CannotOpenTrace("https://example.org/")},
    });
}

TEST_F(DesignRoutingTest, ReplacedFrameSourcesStandForThePlayers)
{
    const QStringList shipped = QxDesignRouting::FrameSources;
    const auto restore = qScopeGuard([&] { QxDesignRouting::FrameSources = shipped; });
    QxDesignRouting::FrameSources = {QStringLiteral("http://127.0.0.1:8123/embed/")};
    expectRoutes({
        {"the stand-in", "http://127.0.0.1:8123/embed/v1", false, Script, Follow},
        {"another port",
         "http://127.0.0.1:8124/embed/v1",
         false,
         Script,
         Refuse,
         {},
         CannotOpenTrace("http://127.0.0.1:8124/embed/v1")},
        {"another path",
         "http://127.0.0.1:8123/other",
         false,
         Script,
         Refuse,
         {},
         CannotOpenTrace("http://127.0.0.1:8123/other")},
        {"a player no longer listed",
         "https://player.vimeo.com/video/1",
         false,
         Script,
         Refuse,
         {},
         CannotOpenTrace("https://player.vimeo.com/video/1")},
    });
}

TEST_F(DesignRoutingTest, NoSiteOpen)
{
    context.SetSite(nullptr);
    expectRoutes({
        {"topic reference", "local://design/TOPIC_UID_home", true, Link, Refuse},
        {"design page",
         "local://design/_design=en=home=home-i=.html",
         true,
         Link,
         Refuse,
         {},
         {},
         true},
        {"program's own page", "local://design/_design=en=home=home-i=.html", true,
         QWebEnginePage::NavigationTypeTyped, Follow},
        {"blank page loaded by the program", "about:blank", true,
         QWebEnginePage::NavigationTypeTyped, Follow},
    });
}

// By scheme, host and path: a page may compose the rest out of anything it read.
TEST_F(DesignRoutingTest, DebugModeLogsEveryAddress)
{
    const QString logFile = filePath(QStringLiteral("Zanvo.log"));
    SetLogFile(logFile, 1);
    const auto reset = qScopeGuard([] { SetLogFile(QString(), 0); });
    RouteDesignNavigation(context,
                          QUrl(QStringLiteral("https://u:secret@example.org/x?y=secret#secret")),
                          Link, true);
    RouteDesignNavigation(
        context, QUrl(QStringLiteral("local://design/_design=en=gone=noitem=.html?secret")), Link,
        true);
    QFile file(logFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString log = QString::fromUtf8(file.readAll());
    EXPECT_TRUE(
        log.contains(QStringLiteral("crmPreviewBeforeBrowse request.url=https://example.org/x")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral(
        "Design link to no page of the site: local://design/_design=en=gone=noitem=.html")))
        << log.toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("secret"))) << log.toStdString();
}

} // namespace uqxDesignRouting_test
