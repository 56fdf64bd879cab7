/*
 * Exercises the update reminder, first through the functions that compare and parse version text,
 * then through whole checks against a local HTTP server. In the server tests the maker's address
 * and the Internet probe both point at a test server before CheckForUpdate runs, and the outcome
 * is read from its result, PublishedVersion and the recorded requests. The published version and
 * the probe address outlive a test, so the fixture puts them back.
 */
#include "model/uqxUpdateCheck.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsHttp.h"

#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QElapsedTimer>

namespace uqxUpdateCheck_test {

TEST(UpdateCheck, ShouldRemindUpdate_ComparesNumberByNumber)
{
    struct Case
    {
        const char *running;
        const char *published;
        bool remind;
    };
    const Case cases[] = {
        {"13.9.0.1", "13.10.0.1", true},     {"13.10.0.1", "13.9.0.1", false},
        {"13.1.0.988", "13.1.0.1000", true}, {"13.1.0.1000", "13.1.0.988", false},
        {"13.1.0.988", "13.1.0.988", false}, {"13.2.0.0", "13.2", false},
        {"13.99.99.99", "14", true},         {"13.1.0.988", "", false},
        {"13.1.0.988", "<html>", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.running << " running, " << c.published << " published");
        // With 0 as the last reminder, some 46000 days have passed, so the versions alone decide.
        EXPECT_EQ(ShouldRemindUpdate(QString::fromLatin1(c.running),
                                     QString::fromLatin1(c.published), 0, 46000.5),
                  c.remind);
    }
}

TEST(UpdateCheck, ParseVersionText_TakesTheFirstWordWhenItIsAVersion)
{
    // The first word must be a version as a whole: 13.2.x is not cut down to 13.2, and a fifth
    // part or a leading letter also gives an empty text.
    const std::pair<const char *, const char *> cases[] = {
        {"13.2.0.1001", "13.2.0.1001"},
        {"  13.2.0.1001\r\n", "13.2.0.1001"},
        {"13.10.0.12 released 2026-01-05", "13.10.0.12"},
        {"13.2.0.1001\nnotes", "13.2.0.1001"},
        {"", ""},
        {"<html><body>Not here</body></html>", ""},
        {"13.2.x", ""},
        {"13.2.0.1.7", ""},
        {"v13.2", ""},
    };
    for (const auto &[body, expected] : cases) {
        SCOPED_TRACE(body);
        EXPECT_EQ(ParseVersionText(QString::fromLatin1(body)), QString::fromLatin1(expected));
    }
}

TEST(UpdateCheck, ShouldRemindUpdate_MoreThanThreeDaysAfterTheLastReminder)
{
    // The value counts days. The wait must exceed three of them: at exactly now - 3.0 there is
    // still no reminder.
    const TDateTime now = 46000.5;
    const QString running = QStringLiteral("13.1.0.988");
    const QString published = QStringLiteral("13.2.0.1001");
    EXPECT_TRUE(ShouldRemindUpdate(running, published, 0, now));
    EXPECT_TRUE(ShouldRemindUpdate(running, published, now - 3.5, now));
    EXPECT_FALSE(ShouldRemindUpdate(running, published, now - 3.0, now));
    EXPECT_FALSE(ShouldRemindUpdate(running, published, now - 2.5, now));
}

namespace {
class UpdateCheckServerTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        m_probeHost = InternetProbeHost();
        m_probePort = InternetProbePort();
        // A marker that no test server sends: finding an empty version afterwards proves that the
        // check cleared it.
        SetPublishedVersion(QStringLiteral("stale"));
    }
    void TearDown() override
    {
        SetInternetProbeHost(m_probeHost, m_probePort);
        SetPublishedVersion(QString());
    }
    // The maker's site is the test server, which also answers the Internet probe.
    void useMaker(const TestHttpServer &server)
    {
        main.Settings().WriteString(QStringLiteral("General"), QStringLiteral("MakerWebSite"),
                                    server.url(QString()));
        SetInternetProbeHost(QStringLiteral("127.0.0.1"), server.port());
    }

    FakeMainServices main;

private:
    QString m_probeHost;
    quint16 m_probePort = 0;
};
} // namespace

TEST_F(UpdateCheckServerTest, PublishedVersion_NewerSameOlderGarbage)
{
    struct Case
    {
        const char *body;
        bool remind;
        const char *kept;
    };
    // An older version is kept although it gives no reminder, while the running version itself
    // leaves an empty text.
    const Case cases[] = {
        {"13.2.0.1001\r\n", true, "13.2.0.1001"},
        {"13.1.0.988", false, ""},
        {"13.1.0.900", false, "13.1.0.900"},
        {"<html>Maintenance</html>", false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body);
        const QByteArray body = c.body;
        TestHttpServer server(
            [body](const TestHttpRequest &) { return TestHttpResponse::text(body); });
        ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
        useMaker(server);
        EXPECT_EQ(CheckForUpdate(QStringLiteral("13.1.0.988"), 2000), c.remind);
        EXPECT_EQ(PublishedVersion(), QString::fromLatin1(c.kept));
        ASSERT_EQ(server.requests().size(), 1);
        EXPECT_EQ(server.requests().at(0).path, "/download/qx13-version.txt");
    }
}

TEST_F(UpdateCheckServerTest, RecentReminder_KeepsTheVersionButAsksNothing)
{
    TestHttpServer server(
        [](const TestHttpRequest &) { return TestHttpResponse::text("13.2.0.1001"); });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    useMaker(server);
    StoreLastRemindDate(Now() - 2.5);
    // The server is still asked, since its version replaces the marker; just the reminder is held
    // back.
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("13.1.0.988"), 2000));
    EXPECT_EQ(PublishedVersion(), QStringLiteral("13.2.0.1001"));
    // 0.001 day is about 86 seconds, room for the time between the calls of Now. A check without a
    // reminder must leave the date alone.
    EXPECT_NEAR(LastRemindDate(), Now() - 2.5, 0.001);

    StoreLastRemindDate(Now() - 3.5);
    EXPECT_TRUE(CheckForUpdate(QStringLiteral("13.1.0.988"), 2000));
}

TEST_F(UpdateCheckServerTest, ServerDownOrSilent_QuietAndBounded)
{
    // The body names a newer version, so it is the status 500 that must make the check discard it.
    TestHttpServer failing([](const TestHttpRequest &) {
        return TestHttpResponse::text("13.9.0.1", "text/plain", 500);
    });
    ASSERT_TRUE(failing.isListening()) << failing.errorString().toStdString();
    useMaker(failing);
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("13.1.0.988"), 2000));
    EXPECT_EQ(PublishedVersion(), QString());

    TestHttpServer silent({}, {.mode = TestHttpMode::NeverAnswer});
    ASSERT_TRUE(silent.isListening()) << silent.errorString().toStdString();
    useMaker(silent);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("13.1.0.988"), 300));
    // Far above the 300 ms limit, to allow for a slow machine, yet it still shows that the wait
    // ends.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(PublishedVersion(), QString());

    // Offline: no request at all.
    TestHttpServer maker;
    useMaker(maker);
    TestClosedPort offline;
    // Must follow useMaker, which points the probe at the server. The maker itself stays
    // reachable, so the empty request list is due to the failed probe.
    SetInternetProbeHost(QStringLiteral("127.0.0.1"), offline.port());
    EXPECT_FALSE(CheckForUpdate(QStringLiteral("13.1.0.988"), 2000));
    EXPECT_TRUE(maker.requests().isEmpty());
    EXPECT_EQ(PublishedVersion(), QString());
}

} // namespace uqxUpdateCheck_test
