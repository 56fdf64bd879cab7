#include "editor/topics/uqxDesignScheme.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxDesignInterceptor.h"
#include "editor/topics/uqxDesignProfile.h"
#include "editor/topics/uqxDesignRequests.h"
#include "editor/topics/uqxDesignRouting.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "generator/pages/uqxDesignPage.h"
#include "generator/uqxGenerator.h"
#include "model/uqxDirectories.h"
#include "model/uqxModelBusy.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/SiteBuildFixture.h"
#include "support/ZanvoTest.h"

#include <QDialog>
#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QTest>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include <algorithm>
#include <functional>
#include <list>
#include <optional>
#include <stdexcept>

namespace uqxDesignScheme_test {

using namespace Qt::StringLiterals;

using Info = QWebEngineUrlRequestInfo;

TEST(DesignScheme, FilesAreServedAsTheTypeTheirNameSays)
{
    const struct
    {
        const char *name;
        const char *type;
    } cases[] = {
        {"_design=en=home=home-i=.html", "text/html"},
        {"_frame/STYLE.CSS", "text/css"},
        {"_scripts/jquery/jquery.min.js", "text/javascript"},
        {"a.svg", "image/svg+xml"},
        {"MEDIA_UID_fav.ICO", "image/x-icon"},
        {"f.woff2", "font/woff2"},
        {"data.json", "application/json"},
        {"noextension", "application/octet-stream"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesignMimeType(QString::fromLatin1(c.name)), QByteArray(c.type));
    }
}

TEST(DesignInterceptor, OnlyWhatADesignPageMayShowGoesOut)
{
    const QUrl page(QStringLiteral("local://design"));
    const QUrl player(QStringLiteral("https://www.youtube.com"));
    // The hosts the shown site names.
    const TQxDesignHostTest siteNames = [](const QString &host) {
        return host == QLatin1String("named.example") ||
               host == QLatin1String("xn--bcher-kva.example");
    };
    const struct
    {
        const char *url;
        Info::ResourceType type;
        QUrl initiator;
        bool allowed;
    } cases[] = {
        {"local://design/_scripts/jquery/jquery.min.js", Info::ResourceTypeScript, page, true},
        {"data:image/png;base64,AA==", Info::ResourceTypeImage, page, true},
        {"https://named.example/a.png", Info::ResourceTypeImage, page, true},
        {"https://named.example/favicon.ico", Info::ResourceTypeFavicon, page, true},
        {"https://named.example/a.css", Info::ResourceTypeStylesheet, page, true},
        {"https://named.example/a.woff2", Info::ResourceTypeFontResource, page, true},
        {"https://named.example/a.mp4", Info::ResourceTypeMedia, page, true},
        {"https://NAMED.Example:8443/a.png?any=thing", Info::ResourceTypeImage, page, true},
        {"https://b\u00FCcher.example/a.png", Info::ResourceTypeImage, page, true},
        // Hosts only a script could have put together.
        {"https://example.org/a.png", Info::ResourceTypeImage, page, false},
        {"https://example.org/favicon.ico", Info::ResourceTypeFavicon, page, false},
        {"https://example.org/a.css", Info::ResourceTypeStylesheet, page, false},
        {"https://example.org/a.woff2", Info::ResourceTypeFontResource, page, false},
        {"https://example.org/a.mp4", Info::ResourceTypeMedia, page, false},
        {"https://named.example.evil.example/a.png", Info::ResourceTypeImage, page, false},
        {"https://cdn.named.example/a.png", Info::ResourceTypeImage, page, false},
        {"https://named.example@evil.example/a.png", Info::ResourceTypeImage, page, false},
        {"http://named.example/a.png", Info::ResourceTypeImage, page, false},
        {"https://named.example/a.js", Info::ResourceTypeScript, page, false},
        {"https://named.example/api", Info::ResourceTypeXhr, page, false},
        {"https://named.example/", Info::ResourceTypeMainFrame, page, false},
        {"https://named.example/", Info::ResourceTypeSubFrame, page, false},
        {"file:///etc/passwd", Info::ResourceTypeImage, page, false},
        {"https://www.youtube.com/embed/x", Info::ResourceTypeSubFrame, page, true},
        {"https://youtu.be/x", Info::ResourceTypeSubFrame, page, true},
        {"https://www.youtube-nocookie.com/embed/x", Info::ResourceTypeSubFrame, page, true},
        {"https://player.vimeo.com/video/1", Info::ResourceTypeSubFrame, page, true},
        {"https://www.tiktok.com/embed/v2/1", Info::ResourceTypeSubFrame, page, true},
        {"https://platform.twitter.com/embed/x", Info::ResourceTypeSubFrame, page, true},
        {"https://www.facebook.com/plugins/page.php", Info::ResourceTypeSubFrame, page, true},
        {"http://www.youtube.com/embed/x", Info::ResourceTypeSubFrame, page, false},
        {"https://www.youtube.com.example.org/", Info::ResourceTypeSubFrame, page, false},
        // What an embedded player asks for itself is its own business.
        {"https://www.youtube.com/s/player.js", Info::ResourceTypeScript, player, true},
        {"https://i.ytimg.com/vi/x/hq.jpg", Info::ResourceTypeImage, player, true},
        {"https://www.youtube.com/s/player.js", Info::ResourceTypeScript, page, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        const QUrl url(QString::fromUtf8(c.url));
        EXPECT_EQ(DesignRequestAllowed(url, c.type, c.initiator, siteNames), c.allowed);
        // Where the site names no host, no file comes from the web but the players'.
        if (c.initiator == page && url.scheme() == QLatin1String("https") &&
            c.type != Info::ResourceTypeSubFrame) {
            EXPECT_FALSE(DesignRequestAllowed(url, c.type, c.initiator, {}));
        }
    }
}

TEST(DesignInterceptor, WebFontSheetsGoToTheMakersProxyWhenItNamesOne)
{
    const QString proxy = QStringLiteral("https://fonts.maker.example/download/webfonts.php");
    const QUrl sheet(QStringLiteral("https://fonts.googleapis.com/css?family=Open+Sans:400,700"));
    EXPECT_EQ(DesignFontRequest(sheet, proxy).toString(),
              proxy + QStringLiteral("?family=Open+Sans:400,700"));
    EXPECT_EQ(DesignFontRequest(sheet, QString()), sheet);
    for (const char *other :
         {"https://fonts.googleapis.com/css2?family=Roboto",
          "https://fonts.gstatic.com/s/roboto/v1.woff2", "https://example.org/css?family=x"}) {
        SCOPED_TRACE(other);
        const QUrl url(QString::fromLatin1(other));
        EXPECT_EQ(DesignFontRequest(url, proxy), url);
    }
}

TEST(DesignInterceptor, TheProxyComesFromTheMakersSettings)
{
    FakeMainServices main;
    EXPECT_EQ(DesignFontProxy(), QString());
    ProgramServices().Settings().WriteString(QStringLiteral("General"),
                                             QStringLiteral("WebFontProxy"),
                                             QStringLiteral(" https://p.example/f.php "));
    EXPECT_EQ(DesignFontProxy(), QStringLiteral("https://p.example/f.php"));
}

class DesignBrowserTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        context.SetSite(site.get());
        context.ContentEditorShown = [] { return true; };
        profile = MakeDesignProfile(&context);
        handler = profile->findChild<TQxDesignSchemeHandler *>();
        page.emplace(profile, &context);
    }
    void TearDown() override
    {
        page.reset();
        others.clear();
        delete profile;
        context.SetSite(nullptr);
        site.reset();
    }

    // Loads the address in the page; whether the load ended well (nullopt: it did not end).
    std::optional<bool> load(const QUrl &url, QWebEnginePage &in, int ms = 30000)
    {
        QSignalSpy loaded(&in, &QWebEnginePage::loadFinished);
        in.load(url);
        if (!loaded.wait(ms))
            return std::nullopt;
        return loaded.takeFirst().at(0).toBool();
    }
    QVariant run(const QString &script)
    {
        QVariant result;
        bool done = false;
        page->runJavaScript(script, [&](const QVariant &value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&done] { return done; }, 10000)) << script.toStdString();
        return result;
    }

    std::unique_ptr<TQxSite> site;
    TQxDesignContext context;
    QWebEngineProfile *profile = nullptr;
    TQxDesignSchemeHandler *handler = nullptr;
    std::optional<TQxDesignWebPage> page;
    std::list<TQxDesignWebPage> others;
};

TEST_F(DesignBrowserTest, ADesignPageLoadsWithItsStyleSheetsAndScripts)
{
    // Nothing a design page stores reaches the disk, nor another profile.
    EXPECT_TRUE(profile->isOffTheRecord());
    EXPECT_TRUE(
        profile->settings()->testAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls));
    ASSERT_NE(handler, nullptr);

    const QUrl home = DesignAddress(QStringLiteral("_design=en=home=home-i=.html"));
    ASSERT_EQ(load(home, *page), std::optional<bool>(true));
    EXPECT_EQ(page->url(), home);
    EXPECT_EQ(run(QStringLiteral("document.contentType")).toString(), QStringLiteral("text/html"));
    EXPECT_EQ(run(QStringLiteral("typeof jQuery")).toString(), QStringLiteral("function"));
    // The theme's and the framework's sheets are read as style sheets.
    for (const char *sheet : {"_frame/style.css", "bootstrap.min.css"}) {
        SCOPED_TRACE(sheet);
        EXPECT_GT(run(QStringLiteral("[...document.styleSheets].filter(s => s.href && "
                                     "s.href.includes('%1')).map(s => s.cssRules.length)"
                                     ".concat([0])[0]")
                          .arg(QLatin1String(sheet)))
                      .toInt(),
                  0);
    }

    // A topic token leads the whole page to the topic's design page.
    ASSERT_EQ(load(DesignAddress(QStringLiteral("TOPIC_UID_about")), *page),
              std::optional<bool>(true));
    EXPECT_EQ(page->url(), DesignAddress(QStringLiteral("_design=en=about=about-i=.html")));

    // Missing files and other hosts are not found.
    EXPECT_EQ(load(DesignAddress(QStringLiteral("nosuch.html")), *page),
              std::optional<bool>(false));
    EXPECT_EQ(load(QUrl(QStringLiteral("local://other/_design=en=home=home-i=.html")), *page),
              std::optional<bool>(false));
}

TEST_F(DesignBrowserTest, OnlyTheAllowedRemoteFramesLoad)
{
    TestHttpServer server([](const TestHttpRequest &request) {
        if (request.path.startsWith("/frame"))
            return TestHttpResponse::text("<p>frame</p><img src='/frame-picture.png'>",
                                          "text/html; charset=utf-8");
        if (request.path.startsWith("/s.js"))
            return TestHttpResponse::text("window.remoteRan = 1;", "text/javascript");
        return TestHttpResponse::text("x");
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    ASSERT_NE(profile->findChild<TQxDesignInterceptor *>(), nullptr);
    // The test's server stands for a player, for the routing and the request filter alike.
    const QStringList shipped = QxDesignRouting::FrameSources;
    const auto restore = qScopeGuard([&] { QxDesignRouting::FrameSources = shipped; });
    QxDesignRouting::FrameSources = {server.url(QStringLiteral("/frame"))};
    WriteBytes(
        site->FDirOutputDesign + QStringLiteral("remote.html"),
        (QStringLiteral("<!doctype html><html><body>"
                        "<script src='%1'></script>"
                        "<img id='pic' src='%2'>"
                        "<iframe id='frame' src='%3'></iframe>"
                        "</body></html>")
             .arg(server.url(QStringLiteral("/s.js")), server.url(QStringLiteral("/picture.png")),
                  server.url(QStringLiteral("/frame.html"))))
            .toUtf8());
    const auto paths = [&server] {
        QStringList seen;
        for (const TestHttpRequest &request : server.requests())
            seen << QString::fromLatin1(request.path);
        return seen;
    };

    ASSERT_EQ(load(DesignAddress(QStringLiteral("remote.html")), *page), std::optional<bool>(true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return paths().contains("/frame-picture.png"); }, 10000))
        << paths().join(u' ').toStdString();
    EXPECT_TRUE(paths().contains("/frame.html"));
    EXPECT_FALSE(paths().contains("/s.js"));
    EXPECT_FALSE(paths().contains("/picture.png"));
    EXPECT_EQ(run(QStringLiteral("typeof window.remoteRan")).toString(),
              QStringLiteral("undefined"));

    // With the local pages kept off the web, as the program's other pages are, not even an
    // allowed frame loads: the design page must follow its profile.
    const qsizetype before = server.requests().size();
    profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    TQxDesignWebPage &kept = others.emplace_back(profile, &context);
    ASSERT_EQ(load(DesignAddress(QStringLiteral("remote.html")), kept), std::optional<bool>(true));
    QTest::qWait(500);
    EXPECT_EQ(server.requests().size(), before) << paths().join(u' ').toStdString();
}

// The page trusts the certificates of the tests' authority, as a browser whose store holds that
// authority would; any other certificate is refused, as the program refuses it.
void TrustTestAuthority(QWebEnginePage &page)
{
    const QList<QSslCertificate> authority = QSslCertificate::fromPath(TestHttpServer::caFile());
    ASSERT_EQ(authority.size(), 1) << TestHttpServer::certificateError().toStdString();
    QObject::disconnect(&page, &QWebEnginePage::certificateError, nullptr, nullptr);
    QObject::connect(&page, &QWebEnginePage::certificateError, &page,
                     [issuer = authority.constFirst().subjectInfo(QSslCertificate::CommonName)](
                         const QWebEngineCertificateError &error) {
                         QWebEngineCertificateError answer = error;
                         const QList<QSslCertificate> chain = error.certificateChain();
                         if (!chain.isEmpty() &&
                             chain.constFirst().issuerInfo(QSslCertificate::CommonName) == issuer)
                             answer.acceptCertificate();
                         else
                             answer.rejectCertificate();
                     });
}

// A web host over TLS on the loopback, which the site names as "localhost" (a picture in the
// text of the home page's first paragraph) and nowhere as "127.0.0.1".
class DesignRemoteFilesTest : public DesignBrowserTest
{
protected:
    void SetUp() override
    {
        DesignBrowserTest::SetUp();
        server = std::make_unique<TestHttpServer>(
            [](const TestHttpRequest &) { return TestHttpResponse::text("GIF89a", "image/gif"); },
            TestHttpOptions{.tls = TestTls::On});
        ASSERT_TRUE(server->isListening()) << server->errorString().toStdString();
        TQxTopic *home = site->GetTopicFromUID(QStringLiteral("home"));
        ASSERT_NE(home, nullptr);
        TXMLTag *text = home->Item_GetFirstBrickVal(home->Item_GetAllItems().constFirst())
                            ->FindTag(QStringLiteral("text"));
        ASSERT_NE(text, nullptr);
        text->SetAsString(QStringLiteral("<p><img src=\"%1\"></p>")
                              .arg(address(QStringLiteral("/named.png"), named)));
    }
    void TearDown() override
    {
        DesignBrowserTest::TearDown();
        server.reset();
    }

    QString address(const QString &path, const QString &host) const
    {
        return server->url(path, host);
    }
    QStringList paths() const
    {
        QStringList seen;
        for (const TestHttpRequest &request : server->requests())
            seen << QString::fromLatin1(request.path);
        return seen;
    }

    const QString named = QStringLiteral("localhost");
    const QString unnamed = QStringLiteral("127.0.0.1");
    const QUrl home = DesignAddress(QStringLiteral("_design=en=home=home-i=.html"));
    std::unique_ptr<TestHttpServer> server;
};

TEST_F(DesignRemoteFilesTest, RemoteFilesComeOnlyFromHostsTheSiteNames)
{
    const QString logFile = filePath(QStringLiteral("Zanvo.log"));
    SetLogFile(logFile, 1);
    const auto reset = qScopeGuard([] { SetLogFile(QString(), 0); });
    TrustTestAuthority(*page);
    ASSERT_EQ(load(home, *page), std::optional<bool>(true));

    // Content asking for a picture, a style sheet, a font and a video of each host, the one
    // nobody named first.
    const QString ask = QStringLiteral(
        "(function(h){new Image().src=h+'/%1.png?d=1';"
        "var l=document.createElement('link');l.rel='stylesheet';l.href=h+'/%1.css?d=1';"
        "document.head.appendChild(l);"
        "new FontFace('f%1','url('+h+'/%1.woff2?d=1)').load().catch(function(){});"
        "var v=document.createElement('video');v.preload='auto';v.src=h+'/%1.mp4?d=1';"
        "document.body.appendChild(v);})(%2)");
    run(ask.arg(QStringLiteral("other"), EncodeJSONString(address(QString(), unnamed))));
    run(ask.arg(QStringLiteral("mine"), EncodeJSONString(address(QString(), named))));
    for (const char *kind : {"png", "css", "woff2", "mp4"}) {
        SCOPED_TRACE(kind);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return paths().contains(QStringLiteral("/mine.%1?d=1").arg(kind)); }, 10000))
            << paths().join(u' ').toStdString();
        // Asked for, and refused before it left.
        QFile log(logFile);
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(log.readAll())
                        .contains(u"Design view: request refused: "_s +
                                  address(QStringLiteral("/other.%1").arg(kind), unnamed)));
    }
    QTest::qWait(300);
    for (const QString &path : paths())
        EXPECT_FALSE(path.startsWith(QStringLiteral("/other"))) << path.toStdString();
}

// A page may put into the query, fragment or user name of an address what it read: whatever the
// design view refuses or lets through is logged without them.
TEST_F(DesignRemoteFilesTest, NoAddressReachesTheLogWithItsQuery)
{
    const QString logFile = filePath(QStringLiteral("Zanvo.log"));
    SetLogFile(logFile, 1);
    const auto reset = qScopeGuard([] { SetLogFile(QString(), 0); });
    const auto log = [&logFile] {
        QFile file(logFile);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    ASSERT_EQ(load(home, *page), std::optional<bool>(true));
    // Refused by the request filter, by the certificate check (this page trusts no test
    // certificate) and by the navigation test.
    run(QStringLiteral("new Image().src=%1;new Image().src=%2;window.location=%3")
            .arg(EncodeJSONString(address(QStringLiteral("/other.png?secret=1#secret"), unnamed)),
                 EncodeJSONString(address(QStringLiteral("/mine.png?secret=1"), named)),
                 EncodeJSONString(address(QStringLiteral("/away?secret=1#secret"), unnamed)
                                      .replace(u"https://"_s, u"https://me:secret@"_s))));
    const QStringList lines = {
        u"Design view: request refused: "_s + address(QStringLiteral("/other.png"), unnamed),
        u"Certificate refused: "_s + address(QStringLiteral("/mine.png"), named),
        u"crmPreviewBeforeBrowse request.url="_s + address(QStringLiteral("/away"), unnamed),
    };
    for (const QString &line : lines) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_TRUE(QTest::qWaitFor([&] { return log().contains(line); }, 10000))
            << log().toStdString();
    }
    EXPECT_FALSE(log().contains(QStringLiteral("secret"))) << log().toStdString();
}

TEST_F(DesignBrowserTest, RequestsWaitWhileTheModelIsBusyAndAreAnsweredInOrder)
{
    QSignalSpy requested(&context, &TQxDesignContext::DesignPageRequested);
    const QString home = QStringLiteral("_design=en=home=home-i=.html");
    const QString about = QStringLiteral("_design=en=about=about-i=.html");
    QWebEnginePage &second = others.emplace_back(profile, &context);
    QSignalSpy firstLoaded(&*page, &QWebEnginePage::loadFinished);
    QSignalSpy secondLoaded(&second, &QWebEnginePage::loadFinished);
    {
        const TQxModelBusy busy;
        page->load(DesignAddress(home));
        ASSERT_TRUE(QTest::qWaitFor([this] { return handler->WaitingRequests() == 1; }, 30000));
        second.load(DesignAddress(about));
        ASSERT_TRUE(QTest::qWaitFor([this] { return handler->WaitingRequests() == 2; }, 30000));
        QTest::qWait(200);
        EXPECT_EQ(requested.size(), 0);
        EXPECT_EQ(firstLoaded.size(), 0);
    }
    ASSERT_TRUE(secondLoaded.wait(30000) || secondLoaded.size() == 1);
    ASSERT_TRUE(firstLoaded.size() == 1 || firstLoaded.wait(30000));
    EXPECT_TRUE(firstLoaded.at(0).at(0).toBool());
    EXPECT_TRUE(secondLoaded.at(0).at(0).toBool());
    ASSERT_EQ(requested.size(), 2);
    EXPECT_EQ(requested.at(0).at(0).toString(), home);
    EXPECT_EQ(requested.at(1).at(0).toString(), about);

    // A modal dialog holds the requests back the same way.
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return TQxDesignSchemeHandler::ModelBusy(); }, 5000));
    page->load(DesignAddress(about));
    ASSERT_TRUE(QTest::qWaitFor([this] { return handler->WaitingRequests() == 1; }, 30000));
    firstLoaded.clear();
    dialog.close();
    ASSERT_TRUE(firstLoaded.wait(30000));
    EXPECT_EQ(requested.size(), 3);
}

// A design page whose generator fails goes without the page, as a missing file does, and the
// view goes on: the next page generates and loads.
TEST_F(DesignBrowserTest, AGeneratorThatFailsAnswersNotFound)
{
    const auto reset = qScopeGuard([] { SetPageAssembly({}); });
    // The error of the last load that failed.
    int failure = 0;
    QObject::connect(&*page, &QWebEnginePage::loadingChanged, &*page,
                     [&failure](const QWebEngineLoadingInfo &info) {
                         if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
                             failure = info.errorCode();
                     });
    ASSERT_EQ(load(DesignAddress(u"nosuch.html"_s), *page), std::optional<bool>(false));
    const int notFound = failure;
    ASSERT_NE(notFound, 0);

    const QUrl home = DesignAddress(u"_design=en=home=home-i=.html"_s);
    const struct
    {
        const char *what;
        std::function<void()> fail;
    } failures[] = {
        {"a runtime error", [] { throw std::runtime_error("broken paragraph"); }},
        {"a logic error", [] { throw std::out_of_range("no such item"); }},
        {"anything thrown", [] { throw 42; }},
    };
    for (const auto &thrown : failures) {
        SCOPED_TRACE(thrown.what);
        SetPageAssembly([&thrown](TQxGenerator &, const TQxPageRef &, TXMLTag *, int) -> QString {
            thrown.fail();
            return QString();
        });
        failure = 0;
        EXPECT_EQ(load(home, *page), std::optional<bool>(false));
        EXPECT_EQ(failure, notFound);
        EXPECT_FALSE(TQxDesignSchemeHandler::ModelBusy());
    }
    SetPageAssembly({});
    EXPECT_EQ(load(home, *page), std::optional<bool>(true));
}

// A generator may let events run; a page asked for meanwhile waits until it has ended.
TEST_F(DesignBrowserTest, NoGenerationStartsInsideAnother)
{
    const auto reset = qScopeGuard([] { SetPageAssembly({}); });
    QWebEnginePage &second = others.emplace_back(profile, &context);
    QSignalSpy secondLoaded(&second, &QWebEnginePage::loadFinished);
    int depth = 0;
    int deepest = 0;
    QStringList made;
    SetPageAssembly([&](TQxGenerator &gen, const TQxPageRef &topic, TXMLTag *item, int number) {
        ++depth;
        deepest = std::max(deepest, depth);
        made << topic.Topic()->GetTopicUID();
        if (made.size() == 1) {
            second.load(DesignAddress(u"_design=en=about=about-i=.html"_s));
            QTest::qWait(300);
        }
        const QString file = gen.Site().GeneratePage(topic, item, number);
        --depth;
        return file;
    });
    EXPECT_EQ(load(DesignAddress(u"_design=en=home=home-i=.html"_s), *page),
              std::optional<bool>(true));
    ASSERT_TRUE(secondLoaded.size() == 1 || secondLoaded.wait(30000));
    EXPECT_TRUE(secondLoaded.at(0).at(0).toBool());
    EXPECT_EQ(deepest, 1);
    EXPECT_EQ(made, QStringList({u"home"_s, u"about"_s}));
}

// The step's side of the channel: every message the design page handed on, in order.
class Messages : public QObject
{
    Q_OBJECT

public:
    QStringList Received;

public slots:
    void WMPreviewJsDialog(const QString &text) { Received << text; }
};

// The whole road on a real design page of the build site: served through the scheme, its own
// scripts and style edits running, its messages heard, its links routed by the design page.
TEST_F(DesignBrowserTest, ADesignPageSpeaksAndItsLinksAreRouted)
{
    Messages messages;
    page->SetMessageReceiver(&messages);
    const QUrl home = DesignAddress(QStringLiteral("_design=en=home=home-i=.html"));
    ASSERT_EQ(load(home, *page), std::optional<bool>(true));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return messages.Received.contains(QStringLiteral("load_complete")); }, 30000));

    // A live style edit through the page's own style script, served from the program data.
    TQxChromiumView view(&*page);
    view.SetSelCSS(QStringLiteral("body"), QStringLiteral("outline-color"),
                   QStringLiteral("rgb(1, 2, 3)"));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return run(QStringLiteral("getComputedStyle(document.body).outlineColor")).toString() ==
                   QStringLiteral("rgb(1, 2, 3)");
        },
        10000));

    // The page's own sending function: an empty message travels as one blank.
    messages.Received.clear();
    run(QStringLiteral("appmsg('')"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.Received.isEmpty(); }, 10000));
    EXPECT_EQ(messages.Received, QStringList(QStringLiteral(" ")));

    // A catalogue's item named by its anchor loads the item's page in place of the link.
    QSignalSpy loaded(&*page, &QWebEnginePage::loadFinished);
    run(QStringLiteral("window.location = 'TOPIC_UID_shop#pr2'"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return page->url().toString().contains(QStringLiteral("=shop=pr2")) &&
                   !loaded.isEmpty();
        },
        30000))
        << page->url().toString().toStdString();

    // A placeholder of a template is offered to the step; the page stays.
    QSignalSpy placeholder(&context, &TQxDesignContext::PlaceholderLinkFollowed);
    const QUrl shown = page->url();
    run(QStringLiteral("window.location = %1")
            .arg(EncodeJSONString(MakerHomeAddress() + QStringLiteral("/?topic-p1"))));
    ASSERT_TRUE(placeholder.wait(10000) || placeholder.size() == 1);
    EXPECT_EQ(page->url(), shown);

    // A local file is refused and marks the history.
    context.FGoBackError = false;
    run(QStringLiteral("window.location = 'file:///etc/hostname'"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return context.FGoBackError; }, 10000));
    EXPECT_EQ(page->url(), shown);
}

} // namespace uqxDesignScheme_test

#include "uqxDesignScheme_test.moc"
