#include "app/uqxWebEngine.h"

#include "SharedUni/sNKIniFiles.h"

#include "support/HttpServer.h"
#include "support/ZanvoTest.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

namespace uqxWebEngine_test {

namespace {
// Records what the desktop was asked to open.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    OpenedUrls()
    {
        for (const char *scheme : kSchemes)
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~OpenedUrls() override
    {
        for (const char *scheme : kSchemes)
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QStringList urls;

public slots:
    void open(const QUrl &url) { urls << url.toString(); }

private:
    static constexpr const char *kSchemes[] = {"http", "https", "mailto", "file"};
};

class WebEngineTest : public TempHomeTest
{};
} // namespace

TEST(WebEngine, LocalSchemeIsRegisteredBeforeTheApplicationAsALocalSchemeWithAHost)
{
    const QWebEngineUrlScheme scheme = QWebEngineUrlScheme::schemeByName("local");
    ASSERT_EQ(scheme.name(), QByteArray("local"));
    EXPECT_EQ(scheme.syntax(), QWebEngineUrlScheme::Syntax::Host);
    EXPECT_TRUE(scheme.flags().testFlag(QWebEngineUrlScheme::LocalScheme));
    EXPECT_TRUE(scheme.flags().testFlag(QWebEngineUrlScheme::LocalAccessAllowed));
    RegisterLocalScheme(); // once only: a second call after the start changes nothing
    EXPECT_EQ(QWebEngineUrlScheme::schemeByName("local").flags(), scheme.flags());
}

TEST(WebEngine, FlagsKeepTheUsersOwnAndAddTheSwitchesNotSetYet)
{
    const auto switches = [](bool gpu, bool singleProcess, bool log) {
        TQxWebEngineSettings settings;
        settings.EnableGPU = gpu;
        settings.SingleProcess = singleProcess;
        if (log)
            settings.LogFile = QStringLiteral("/data/webengine.log");
        return settings;
    };
    const struct
    {
        const char *user;
        TQxWebEngineSettings settings;
        const char *flags;
    } cases[] = {
        {"", switches(false, false, false), "--disable-gpu"},
        {"", switches(true, false, false), ""},
        {"", switches(true, true, false), "--single-process"},
        {"--lang=fr", switches(false, false, false), "--lang=fr --disable-gpu"},
        {" --disable-gpu ", switches(false, false, false), "--disable-gpu"},
        {"", switches(true, false, true), "--enable-logging --log-level=0 --v=1"},
        {"--log-level=2", switches(false, false, true),
         "--log-level=2 --disable-gpu --enable-logging --v=1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string("user flags \"") + c.user + '"');
        EXPECT_EQ(WebEngineChromiumFlags(c.user, c.settings), QByteArray(c.flags));
    }
}

TEST_F(WebEngineTest, SwitchesComeFromTheGeneralSectionOfTheSettingsFile)
{
    const QString settingsFile = filePath(QStringLiteral("Zanvo.ini"));
    TQxWebEngineSettings defaults = ReadWebEngineSettings(settingsFile, dir());
    EXPECT_FALSE(defaults.EnableGPU);
    EXPECT_FALSE(defaults.SingleProcess);
    EXPECT_TRUE(defaults.LogFile.isEmpty());

    {
        TIniFile ini(settingsFile);
        ini.WriteInteger(QStringLiteral("General"), QStringLiteral("CefEnableGPU"), 1);
        ini.WriteInteger(QStringLiteral("General"), QStringLiteral("CefSingleProcess"), 1);
        ini.WriteInteger(QStringLiteral("General"), QStringLiteral("CefLogFile"), 1);
    }
    const TQxWebEngineSettings set = ReadWebEngineSettings(settingsFile, dir());
    EXPECT_TRUE(set.EnableGPU);
    EXPECT_TRUE(set.SingleProcess);
    EXPECT_EQ(set.LogFile, dir() + QStringLiteral("/webengine.log"));
}

// What earlier versions stored of the design pages goes at start; a link met there goes as a
// link, and nothing outside the data folder is touched.
TEST_F(WebEngineTest, TheDesignStorageOfEarlierVersionsGoesAndNoLinkIsFollowed)
{
    const auto write = [](const QString &file) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        return out.open(QIODevice::WriteOnly) && out.write("x") == 1;
    };
    const QString outside = filePath(QStringLiteral("outside"));
    ASSERT_TRUE(write(outside + QStringLiteral("/keep.txt")));

    // Both folders with their trees, one holding a link out; the rest of "webengine" stays.
    const QString data = filePath(QStringLiteral("data"));
    const QString engine = data + QStringLiteral("/webengine");
    ASSERT_TRUE(write(engine + QStringLiteral("/design/Local Storage/leveldb/000003.log")));
    ASSERT_TRUE(write(engine + QStringLiteral("/design-cache/Cache/index")));
    ASSERT_TRUE(QFile::link(outside, engine + QStringLiteral("/design-cache/Cache/out")));
    ASSERT_TRUE(write(engine + QStringLiteral("/other/kept")));
    RemoveEarlierDesignStorage(data);
    EXPECT_FALSE(QFileInfo::exists(engine + QStringLiteral("/design")));
    EXPECT_FALSE(QFileInfo::exists(engine + QStringLiteral("/design-cache")));
    EXPECT_TRUE(QFileInfo::exists(engine + QStringLiteral("/other/kept")));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));

    // The folder itself a link: the link goes, and "webengine", now empty, with it.
    ASSERT_TRUE(QDir(engine).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(engine));
    ASSERT_TRUE(QFile::link(outside, engine + QStringLiteral("/design-cache")));
    RemoveEarlierDesignStorage(data + u'/');
    EXPECT_FALSE(QFileInfo(engine + QStringLiteral("/design-cache")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(engine));
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));

    // "webengine" a link: nothing behind it is touched.
    ASSERT_TRUE(write(outside + QStringLiteral("/design/kept")));
    ASSERT_TRUE(QFile::link(outside, engine));
    RemoveEarlierDesignStorage(data);
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/design/kept")));
    EXPECT_TRUE(QFileInfo(engine).isSymLink());

    // Nothing there, or no data folder: nothing happens.
    RemoveEarlierDesignStorage(filePath(QStringLiteral("missing")));
    RemoveEarlierDesignStorage(QString());
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/keep.txt")));
}

// A profile with storage of its own, as the design view's, may go soon after it was started:
// a design view closed as soon as it opened. No cache of an earlier run reaches its pages, and the
// engine has no emptying of a disk cache left to finish when it goes, which it would finish on the
// profile's freed folder names (a heap corruption that AddressSanitizer reports at once). The
// rounds wait a little, each a different time, for the engine's background work to begin.
TEST(WebEngine, AStartedProfileKeepsItsCacheInMemoryAndMayGoAtOnce)
{
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (int round = 0; round < 24; ++round) {
        SCOPED_TRACE(round);
        auto *profile = new QWebEngineProfile(QStringLiteral("started"));
        profile->setPersistentStoragePath(folder.filePath(QStringLiteral("storage")));
        profile->setCachePath(folder.filePath(QStringLiteral("cache")));
        StartWebEngine(profile);
        EXPECT_EQ(profile->httpCacheType(), QWebEngineProfile::MemoryHttpCache);
        EXPECT_FALSE(profile->isOffTheRecord());
        QTest::qWait(round % 6);
        delete profile;
    }
}

TEST(WebEngine, NavigationsLeavingTheProgramsPagesOpenOutsideOrNowhere)
{
    using P = QWebEnginePage;
    const QUrl design(QStringLiteral("local://design/_design=en=1=noitem.html"));
    const QUrl gallery(QStringLiteral("https://www.quorel.com/templates/"));
    const struct
    {
        const char *name;
        const char *target;
        P::NavigationType type;
        bool mainFrame;
        QUrl current;
        TQxNavigation decision;
    } cases[] = {
        {"design page link", "local://design/other.html", P::NavigationTypeLinkClicked, true,
         design, TQxNavigation::Load},
        {"blank page", "about:blank", P::NavigationTypeOther, true, design, TQxNavigation::Load},
        {"data page", "data:text/html,x", P::NavigationTypeOther, true, design,
         TQxNavigation::Load},
        {"web link clicked", "https://example.com/", P::NavigationTypeLinkClicked, true, design,
         TQxNavigation::OpenOutside},
        {"script leads away", "http://example.com/", P::NavigationTypeOther, true, design,
         TQxNavigation::OpenOutside},
        {"form sent away", "https://example.com/f", P::NavigationTypeFormSubmitted, true, design,
         TQxNavigation::OpenOutside},
        {"mail link", "mailto:a@example.com", P::NavigationTypeLinkClicked, true, design,
         TQxNavigation::OpenOutside},
        {"script address", "javascript:alert(1)", P::NavigationTypeLinkClicked, true, design,
         TQxNavigation::Refuse},
        {"local file", "file:///etc/passwd", P::NavigationTypeLinkClicked, true, design,
         TQxNavigation::Refuse},
        {"other about page", "about:version", P::NavigationTypeLinkClicked, true, design,
         TQxNavigation::Refuse},
        {"video frame inside the page", "https://www.youtube.com/embed/x", P::NavigationTypeOther,
         false, design, TQxNavigation::Load},
        {"the program's own load", "https://www.quorel.com/", P::NavigationTypeTyped, true, design,
         TQxNavigation::Load},
        {"reload", "https://example.com/", P::NavigationTypeReload, true, design,
         TQxNavigation::Load},
        {"redirect", "file:///tmp/x.html", P::NavigationTypeRedirect, true, design,
         TQxNavigation::Load},
        {"same web site", "https://www.quorel.com/templates/2", P::NavigationTypeLinkClicked, true,
         gallery, TQxNavigation::Load},
        {"other web site", "https://example.com/", P::NavigationTypeLinkClicked, true, gallery,
         TQxNavigation::OpenOutside},
        {"same host, plain http", "http://www.quorel.com/", P::NavigationTypeLinkClicked, true,
         gallery, TQxNavigation::OpenOutside},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            DecideNavigation(QUrl(QString::fromLatin1(c.target)), c.type, c.mainFrame, c.current),
            c.decision);
    }
}

// What a page may have composed out of what it read stays out of the log.
TEST(WebEngine, TheLogWritesAddressesWithoutUserQueryOrFragment)
{
    const struct
    {
        const char *address, *logged;
    } addresses[] = {
        {"https://me:pw@Example.org:8443/a/b.png?secret=1#secret",
         "https://example.org:8443/a/b.png"},
        {"https://example.org?secret", "https://example.org"},
        {"local://design/_design=en=home=home-i=.html?x=secret",
         "local://design/_design=en=home=home-i=.html"},
        {"https://example.org/a%0D%0Ab", "https://example.org/a%0D%0Ab"},
    };
    for (const auto &c : addresses) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(LogAddress(QUrl(QString::fromUtf8(c.address))), QString::fromUtf8(c.logged));
    }
    const struct
    {
        const char *text, *logged;
    } texts[] = {
        {"Access to font at 'https://h.example:81/f.woff2?d=secret' from origin 'local://design' "
         "has been blocked",
         "Access to font at 'https://h.example:81/f.woff2' from origin 'local://design' has been "
         "blocked"},
        {"GET HTTPS://u:secret@h.example/a#secret and wss://h.example?secret done",
         "GET HTTPS://h.example/a and wss://h.example done"},
        {"Uncaught ReferenceError: x is not defined", "Uncaught ReferenceError: x is not defined"},
    };
    for (const auto &c : texts) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LogText(QString::fromUtf8(c.text)), QString::fromUtf8(c.logged));
    }
}

TEST(WebPage, LinksAndWindowsToTheWebOpenOutsideAndThePageStays)
{
    OpenedUrls opened;
    TQxWebPage page;
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.setHtml(QStringLiteral("<a id='out' href='https://example.com/out'>out</a>"
                                "<a id='file' href='file:///etc/hostname'>file</a>"));
    ASSERT_TRUE(loaded.wait(30000));
    ASSERT_TRUE(loaded.takeFirst().at(0).toBool());
    const QUrl shown = page.url();

    page.runJavaScript(QStringLiteral("document.getElementById('file').click();"
                                      "document.getElementById('out').click();"));
    EXPECT_TRUE(QTest::qWaitFor([&opened] { return !opened.urls.isEmpty(); }, 10000));
    page.runJavaScript(QStringLiteral("window.open('https://example.com/window');"));
    EXPECT_TRUE(QTest::qWaitFor([&opened] { return opened.urls.size() >= 2; }, 10000));

    EXPECT_EQ(opened.urls, QStringList({QStringLiteral("https://example.com/out"),
                                        QStringLiteral("https://example.com/window")}));
    QTest::qWait(200);
    EXPECT_EQ(page.url(), shown);
    // A refused navigation ends as a failed load of the page that stays.
    for (const QList<QVariant> &load : std::as_const(loaded))
        EXPECT_FALSE(load.at(0).toBool()) << "the page loaded another one";
}

TEST(WebPage, AWebPageWhoseCertificateFailsIsRefused)
{
    TestHttpServer server(
        [](const TestHttpRequest &) {
            return TestHttpResponse::text("<p>served</p>", "text/html; charset=utf-8");
        },
        TestHttpOptions{.tls = TestTls::On});
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    TQxWebPage page;
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.load(QUrl(server.url(QStringLiteral("/page"))));
    ASSERT_TRUE(loaded.wait(30000));
    EXPECT_FALSE(loaded.takeFirst().at(0).toBool());
    EXPECT_TRUE(server.requests().isEmpty()) << "no request went over the refused connection";
}

} // namespace uqxWebEngine_test

#include "uqxWebEngine_test.moc"
