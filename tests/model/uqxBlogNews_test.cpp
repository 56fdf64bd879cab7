/*
 * Checks how the number of unread blog posts is worked out and how web font families are fetched
 * and listed, with a local HTTP server in place of the real ones. For the blog, an address comes
 * from the maker's ini file or the settings, the page there is fetched, its posts are counted, and
 * the count is set against the stored BlogV11NewsViewed. The tests share the fixture's settings
 * and the Internet probe's host and port, which live outside the fixture and are put back after
 * each test. A server has to be listening before useMaker takes its address and port.
 */
#include "model/uqxBlogNews.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsHttp.h"

#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

namespace uqxBlogNews_test {

namespace {
class BlogNewsTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // The slash at the end is needed because writeMakerSettings joins the file name straight
        // onto this path.
        main.dataDir = dir() + u'/';
        m_probeHost = InternetProbeHost();
        m_probePort = InternetProbePort();
    }
    // GoogleTest calls this even when an ASSERT has left the test early, so a later test does not
    // inherit a probe aimed at a port that is gone.
    void TearDown() override { SetInternetProbeHost(m_probeHost, m_probePort); }
    // The maker's site is the test server, which also answers the Internet probe.
    void useMaker(const TestHttpServer &server)
    {
        main.Settings().WriteString(QStringLiteral("General"), QStringLiteral("MakerWebSite"),
                                    server.url(QString()));
        SetInternetProbeHost(QStringLiteral("127.0.0.1"), server.port());
    }
    void writeMakerSettings(const QByteArray &text)
    {
        WriteBytes(main.dataDir + QStringLiteral("quorel13.ini"), text);
    }
    // The default of -99 cannot be mistaken for a real count, so a value that was not stored shows
    // up as such.
    int viewed() { return main.Settings().ReadInteger("General", "BlogV11NewsViewed", -99); }

    FakeMainServices main;
    // Makes BlogFR the key for the user's own language, which the address test relies on.
    ScopedUserLocale french{QStringLiteral("fr_FR")};

private:
    QString m_probeHost;
    quint16 m_probePort = 0;
};

// The intro's class "qx-parag" begins like the posts' "qx-para", so a count by prefix would be one
// too high: BlogPage(7) must give 7, not 8.
QByteArray BlogPage(int posts)
{
    QByteArray page = "<html><body><p class=\"qx-parag\">intro</p>";
    for (int i = 0; i < posts; ++i)
        page += "<div class=\"qx-para\">post</div>";
    return page + "</body></html>";
}
} // namespace

TEST_F(BlogNewsTest, Address_LanguageThenEnglishThenTheMakersPage)
{
    writeMakerSettings(
        "[General]\r\nBlogFR=https://q.example/fr/blog\r\nBlogEN=https://q.example/en\r\n");
    EXPECT_EQ(BlogNewsAddress(), QStringLiteral("https://q.example/fr/blog"));
    // A key that is present but empty counts as absent, so the English one is used.
    writeMakerSettings("[General]\r\nBlogFR=\r\nBlogEN=https://q.example/en\r\n");
    EXPECT_EQ(BlogNewsAddress(), QStringLiteral("https://q.example/en"));
    writeMakerSettings("[General]\r\n");
    main.Settings().WriteString("General", "MakerWebSite", "https://maker.example");
    // The last fallback is the English page even under the French locale.
    EXPECT_EQ(BlogNewsAddress(), QStringLiteral("https://maker.example/en/zanvo-blog.html"));
}

TEST_F(BlogNewsTest, CountsUnreadAndViewed)
{
    int posts = 7;
    // The handler holds posts by reference, so setting it to 0 further down changes what the
    // running server answers.
    TestHttpServer server([&posts](const TestHttpRequest &) {
        return TestHttpResponse::text(BlogPage(posts), "text/html; charset=utf-8");
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    useMaker(server);
    // With no blog keys in the ini file, the address falls back to the MakerWebSite that useMaker
    // has set.
    writeMakerSettings("[General]\r\n");

    EXPECT_EQ(GetBlogNewsCount(2000), 7);
    EXPECT_EQ(server.requests().at(0).path, "/en/zanvo-blog.html");
    EXPECT_EQ(GetUnreadBlogNews(2000), 7);

    // More posts seen than the blog holds now: one unread, so that the change is noticed.
    main.Settings().WriteInteger("General", "BlogV11NewsViewed", 9);
    EXPECT_EQ(GetUnreadBlogNews(2000), 1);

    SetBlogNewsAsViewed(2000);
    // The stored number follows the page downwards too: 9 becomes 7, and 7 - 7 leaves nothing
    // unread.
    EXPECT_EQ(viewed(), 7);
    EXPECT_EQ(GetUnreadBlogNews(2000), 0);
    posts = 0;
    EXPECT_EQ(GetBlogNewsCount(2000), 0);
}

TEST_F(BlogNewsTest, OfflineOrFailing_ZeroWithoutTouchingTheSettings)
{
    TestClosedPort offline;
    SetInternetProbeHost(QStringLiteral("127.0.0.1"), offline.port());
    main.Settings().WriteString("General", "BlogV11NewsViewed", "not read");
    EXPECT_EQ(GetBlogNewsCount(2000), 0);
    EXPECT_EQ(GetUnreadBlogNews(2000), 0);

    TestHttpServer failing([](const TestHttpRequest &) {
        // The body does hold three posts, so a result of 0 can come only from the 404 status.
        return TestHttpResponse::text(BlogPage(3), "text/html", 404);
    });
    ASSERT_TRUE(failing.isListening()) << failing.errorString().toStdString();
    // Aims the probe at a live server again, so that the page itself is what fails here.
    useMaker(failing);
    writeMakerSettings("[General]\r\n");
    EXPECT_EQ(GetBlogNewsCount(2000), 0);
}

TEST_F(BlogNewsTest, HalvesForAWorker_OfflineKeepsWhatWasRead)
{
    TestHttpServer server([](const TestHttpRequest &) {
        return TestHttpResponse::text(BlogPage(5), "text/html; charset=utf-8");
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    useMaker(server);
    const QString address = server.url(QStringLiteral("/blog"));
    EXPECT_EQ(FetchBlogNewsCount(address, 2000), 5);
    main.Settings().WriteInteger("General", "BlogV11NewsViewed", 2);
    EXPECT_EQ(UnreadBlogNewsOf(5), 3);
    StoreBlogNewsViewed(5);
    EXPECT_EQ(viewed(), 5);

    TestClosedPort offline;
    SetInternetProbeHost(QStringLiteral("127.0.0.1"), offline.port());
    // -1 marks a failed fetch and keeps it apart from a page without posts, where GetBlogNewsCount
    // above gives a plain 0.
    EXPECT_EQ(FetchBlogNewsCount(address, 2000), -1);
    EXPECT_EQ(UnreadBlogNewsOf(-1), 0);
    // Offline, the news already read stay read.
    StoreBlogNewsViewed(-1);
    EXPECT_EQ(viewed(), 5);
}

TEST_F(BlogNewsTest, WebFonts_KeyFromTheSettingsAndFamiliesCollected)
{
    // The first entry has a space after the colon and the others have none; both forms must be
    // read. "regular" and "sans-serif" must not be taken for families.
    const QByteArray answer = R"({"kind":"webfonts#webfontList","items":[
        {"family": "ABeeZee","variants":["regular"]},
        {"family":"Open Sans","category":"sans-serif"},
        {"family":"Zilla Slab"}]})";
    TestHttpServer server([answer](const TestHttpRequest &) {
        return TestHttpResponse::text(answer, "application/json");
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();

    const QStringList expected{"ABeeZee", "Open Sans", "Zilla Slab"};
    EXPECT_EQ(FetchWebFontFamilies(server.url(QString()), 2000), expected);
    EXPECT_EQ(server.requests().at(0).path,
              "/webfonts/v1/webfonts?key=Kp7mWq2ZxR9tLb4VnC8dHf3JsG6yTe1UoN5iBcX");

    // A key of the user's own stays one query value.
    main.Settings().WriteString("General", "WebFontsKey", "k&x=1");
    // This base address ends in a slash and the one before did not, yet both requests must have a
    // single slash before "webfonts".
    EXPECT_EQ(FetchWebFontFamilies(server.url(QStringLiteral("/")), 2000), expected);
    EXPECT_EQ(server.requests().at(1).path, "/webfonts/v1/webfonts?key=k%26x%3D1");

    const QStringList lines = WebFontListText(expected).split(QStringLiteral("\r\n"));
    // One blank entry, 21 fixed fonts, the 3 fetched ones and the empty piece after the final line
    // break make 26. The fetched families thus sit at 22 to 24, which puts Open Sans at 23.
    ASSERT_EQ(lines.size(), 1 + 21 + 3 + 1);
    EXPECT_EQ(lines.at(0), QStringLiteral(" "));
    EXPECT_EQ(lines.at(1), QStringLiteral("'Arial','Helvetica',sans-serif"));
    EXPECT_EQ(lines.at(21), QStringLiteral("'Wingdings','Zapf Dingbats',sans-serif"));
    EXPECT_EQ(lines.at(23), QStringLiteral("*'Open Sans',cursive"));
    EXPECT_EQ(lines.last(), QString());

    TestClosedPort down;
    EXPECT_TRUE(FetchWebFontFamilies(QStringLiteral("http://127.0.0.1:%1").arg(down.port()), 2000)
                    .isEmpty());
}

} // namespace uqxBlogNews_test
