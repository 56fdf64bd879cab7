/*
 * Runs CheckLinks against small HTTP servers started by the tests and checks what JudgeLink makes
 * of the results. CheckLinks hands each finished link to a callback as an index and a raw result,
 * and JudgeLink turns such a result into a verdict, a reason, a code and a text without touching
 * the network. The options steer the run: Resolve maps host names to the local machine, NotFound
 * makes names fail, CAFile picks the certificate authority and WholeMs bounds the time. Two tests
 * measure elapsed time, so their limits depend on the delays set in the server handlers.
 */
#include "SharedUni/sNKLinkCheck.h"

#include "support/HttpServer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <vector>

namespace sNKLinkCheck_test {

using namespace Qt::StringLiterals;

namespace {

// Gathers the results in the order the callback receives them. The callback returns true each
// time, so the run is not stopped early, and order, when given, records the indexes for
// comparison.
std::vector<TLinkCheckResult> run(const QStringList &urls, const TLinkCheckOptions &options = {},
                                  std::vector<int> *order = nullptr)
{
    std::vector<TLinkCheckResult> results;
    CheckLinks(urls, options, [&](int index, const TLinkCheckResult &r) {
        if (order)
            order->push_back(index);
        results.push_back(r);
        return true;
    });
    return results;
}

// Sends a single link through run(). If no result arrives, a default judgement comes back instead
// of front() being called on an empty vector.
TLinkJudgement judge(const QString &url, const TLinkCheckOptions &options = {})
{
    const auto results = run({url}, options);
    return results.empty() ? TLinkJudgement{} : JudgeLink(results.front());
}

} // namespace

TEST(LinkCheck, StatusVerdicts)
{
    TestHttpServer server([](const TestHttpRequest &request) {
        TestHttpResponse response;
        // The path selects the answer: "/404" loses its slash and becomes status 404.
        response.status = request.path.mid(1).toInt();
        response.body = QByteArray(200000, 'x'); // never read: the headers are enough
        return response;
    });
    ASSERT_TRUE(server.isListening());
    const struct
    {
        int status;
        TLinkVerdict verdict;
        const char *text;
    } cases[] = {
        {200, TLinkVerdict::Working, "200 OK"},
        {301, TLinkVerdict::Doubtful, "301 Moved Permanently"},
        {403, TLinkVerdict::Doubtful, "403 Forbidden"},
        {404, TLinkVerdict::Dead, "404 Not Found"},
        {500, TLinkVerdict::Dead, "500 Internal Server Error"},
    };
    for (const auto &c : cases) {
        const TLinkJudgement j = judge(server.url(u"/"_s + QString::number(c.status)));
        EXPECT_EQ(j.Verdict, c.verdict) << c.status;
        // The judgement's code is the HTTP status itself, and its text is the status line without
        // the protocol version.
        EXPECT_EQ(j.Code, c.status);
        EXPECT_EQ(j.Text, QString::fromLatin1(c.text));
    }
    // GET without following the redirect.
    for (const TestHttpRequest &request : server.requests()) {
        EXPECT_EQ(request.method, "GET");
    }
    // One request per case. A followed redirect or a second attempt would push the count above
    // five.
    EXPECT_EQ(server.requests().size(), 5);
}

TEST(LinkCheck, FailuresAreJudgedByTheirKind)
{
    TestHttpServer closing({}, {.mode = TestHttpMode::CloseImmediately});
    TestHttpServer silent({}, {.mode = TestHttpMode::NeverAnswer});
    TestHttpServer untrusted({}, {.tls = TestTls::On});
    TestHttpServer wrongHost({}, {.tls = TestTls::WrongHost});
    TestClosedPort closedPort;
    // The TLS cases need the test authority's certificate. Without it they would fail for another
    // reason, so the test ends here and prints why.
    ASSERT_FALSE(TestHttpServer::caFile().isEmpty()) << TestHttpServer::certificateError().toStdString();

    TLinkCheckOptions quick;
    // The limit is one second while the check below allows five, which leaves room for a slow
    // machine but still catches a run that ignores the limit.
    quick.WholeMs = 1000;
    QElapsedTimer clock;
    clock.start();
    const TLinkJudgement never = judge(silent.url(), quick);
    EXPECT_LT(clock.elapsed(), 5000) << "the bound holds a silent server";
    EXPECT_EQ(never.Verdict, TLinkVerdict::Dead);
    EXPECT_EQ(never.Reason, TLinkReason::NoAnswer);

    const TLinkJudgement closed = judge(closing.url());
    EXPECT_EQ(closed.Verdict, TLinkVerdict::Dead);
    EXPECT_EQ(closed.Reason, TLinkReason::NoAnswer);

    TLinkCheckOptions systemCAs; // the test authority is not among the system's
    systemCAs.CAFile = u"/nonexistent-ca.pem"_s;
    const TLinkJudgement tls = judge(untrusted.url(), systemCAs);
    EXPECT_EQ(tls.Verdict, TLinkVerdict::Doubtful) << tls.Text.toStdString();
    EXPECT_EQ(tls.Reason, TLinkReason::Tls);

    TLinkCheckOptions trusted;
    trusted.CAFile = TestHttpServer::caFile();
    // The same server as before, now with its authority known: only the certificate's issuer made
    // the link doubtful.
    EXPECT_EQ(judge(untrusted.url(), trusted).Verdict, TLinkVerdict::Working);
    // The issuer is accepted here too, so the host name in the certificate is the one thing left
    // to object to.
    const TLinkJudgement host = judge(wrongHost.url(), trusted);
    EXPECT_EQ(host.Verdict, TLinkVerdict::Doubtful) << host.Text.toStdString();
    EXPECT_EQ(host.Reason, TLinkReason::Tls);

    // A refused connection is dead like a dropped one, but its reason is Other and not NoAnswer.
    const TLinkJudgement refused =
        judge(u"http://127.0.0.1:"_s + QString::number(closedPort.port()) + u"/"_s);
    EXPECT_EQ(refused.Verdict, TLinkVerdict::Dead);
    EXPECT_EQ(refused.Reason, TLinkReason::Other);
}

TEST(LinkCheck, ResolveSeamAndTwitter)
{
    TestHttpServer server;
    ASSERT_TRUE(server.isListening());
    TLinkCheckOptions options;
    // An entry reads host:port:address, as curl's resolve option expects. Its port must equal the
    // one in the link, or the entry does not apply.
    options.Resolve = {u"www.example.test:"_s + QString::number(server.port()) + u":127.0.0.1"_s};
    // Both names fail to resolve, which lets the test compare an ordinary host with twitter.com
    // under the same failure.
    options.NotFound = {u"gone.example.test"_s, u"twitter.com"_s};
    const QString port = QString::number(server.port());
    const auto results = run({u"http://www.example.test:"_s + port + u"/a"_s,
                              u"https://gone.example.test/page"_s,
                              u"https://twitter.com/someone"_s},
                             options);
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(JudgeLink(results[0]).Verdict, TLinkVerdict::Working);
    // The Host header still carries the name from the link. Only the address behind it was
    // replaced.
    EXPECT_EQ(server.requests().value(0).header("Host"), "www.example.test:" + port.toLatin1());
    const TLinkJudgement gone = JudgeLink(results[1]);
    EXPECT_EQ(gone.Verdict, TLinkVerdict::Dead);
    EXPECT_EQ(gone.Reason, TLinkReason::NotFound);
    // The lookup fails just as for the link before, yet the verdict is Doubtful, with a reason of
    // its own.
    const TLinkJudgement twitter = JudgeLink(results[2]);
    EXPECT_EQ(twitter.Verdict, TLinkVerdict::Doubtful);
    EXPECT_EQ(twitter.Reason, TLinkReason::Twitter);
    // A status from Twitter is judged as any other.
    TLinkCheckResult answered;
    // Built by hand, as JudgeLink needs only the fields of the result. The www form of the host is
    // used here.
    answered.Url = u"https://www.twitter.com/x"_s;
    answered.Status = 404;
    answered.StatusLine = u"HTTP/1.1 404 Not Found"_s;
    EXPECT_EQ(JudgeLink(answered).Verdict, TLinkVerdict::Dead);
    // A lack of memory proves nothing about the link.
    TLinkCheckResult memory;
    memory.CurlCode = 27; // CURLE_OUT_OF_MEMORY
    EXPECT_EQ(JudgeLink(memory).Verdict, TLinkVerdict::Doubtful);
}

TEST(LinkCheck, RunsSideBySideWithinTheBoundsAndReportsInOrder)
{
    TestHttpServer server([](const TestHttpRequest &request) {
        TestHttpResponse response;
        // The first link is the slowest: the others wait for it to be handed over.
        response.delayMs = request.path == "/0" ? 900 : 600;
        return response;
    });
    ASSERT_TRUE(server.isListening());
    const QString port = QString::number(server.port());
    TLinkCheckOptions options;
    QStringList urls;
    // Each link gets a host name of its own, so the limit on requests to one host does not slow
    // this run.
    for (int i = 0; i < 8; ++i) {
        const QString host = u"h"_s + QString::number(i) + u".test"_s;
        options.Resolve.append(host + u':' + port + u":127.0.0.1"_s);
        urls.append(u"http://"_s + host + u':' + port + u'/' + QString::number(i));
    }
    std::vector<int> order;
    QElapsedTimer clock;
    clock.start();
    const auto results = run(urls, options, &order);
    const qint64 spread = clock.elapsed();
    // One after another the links would need 900 + 7 * 600 = 5100 ms, all together about 900 ms.
    // The limit lies between the two.
    EXPECT_LT(spread, 2500) << "eight hosts, eight requests at once";
    // Links 1 to 7 are answered before link 0, so this order shows that finished results are held
    // back until their turn.
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    for (const TLinkCheckResult &r : results) {
        EXPECT_EQ(r.Status, 200);
    }

    // One host: two at a time, so four slow links take two rounds.
    QStringList oneHost;
    // Counting starts at 1 because "/0" would get the longer delay and spoil the sum below.
    for (int i = 1; i <= 4; ++i)
        oneHost.append(server.url(u"/"_s + QString::number(i)));
    clock.restart();
    run(oneHost);
    // Two rounds of 600 ms make 1200 ms. The slightly lower bound allows for timers that fire a
    // little early.
    EXPECT_GE(clock.elapsed(), 1150);
}

TEST(LinkCheck, StopsWhenAsked)
{
    TestHttpServer server;
    ASSERT_TRUE(server.isListening());
    TLinkCheckOptions options;
    // The first two links fail by name, so the callback is reached without any request for them.
    options.NotFound = {u"a.test"_s};
    int seen = 0;
    // The callback returns true for the first result (1 < 2) and false for the second (2 < 2). The
    // third link is then not reported, and CheckLinks returns false for the unfinished run.
    const bool completed = CheckLinks(
        {u"http://a.test/"_s, u"http://a.test/2"_s, server.url()}, options,
        [&](int, const TLinkCheckResult &) { return ++seen < 2; });
    EXPECT_FALSE(completed);
    EXPECT_EQ(seen, 2);
}

} // namespace sNKLinkCheck_test
