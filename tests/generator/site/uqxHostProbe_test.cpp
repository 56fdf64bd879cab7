/*
 * Checks how a site object reads the expiry date of its host's certificate, with a local TLS
 * server or a closed port in the host's place. The address goes in through the site's XML data,
 * the probe runs, and the date it gives is compared with that of the server's own certificate. A
 * failed probe gives zero and leaves its reason in a log file, so the tests look at the log after
 * each call as well as at the result.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"

#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace uqxHostProbe_test {

class HostProbeTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openSite(QStringLiteral("<general/>"));
        // The log belongs to the test's own home, never to a shared folder.
        ASSERT_TRUE(QDir::cleanPath(logFile()).startsWith(QFileInfo(dir()).path() + u'/'))
            << logFile().toStdString();
    }
    void setAddress(const QString &address)
    {
        // Written straight into the XML data, so one open site can be probed with several
        // addresses in turn.
        site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"), address);
    }
    QString logFile() { return main.WritableDataDir() + QStringLiteral("sslexpdate.txt"); }

    // A proxy named in the environment must not take the probes off this machine.
    ScopedEnvironmentVariable noProxy{"no_proxy", QStringLiteral("*")};
    ScopedEnvironmentVariable noProxyUpper{"NO_PROXY", QStringLiteral("*")};
    std::unique_ptr<TQxSite> site;
};

// The date of the test server's certificate at midnight.
static TDateTime ServerCertificateDate()
{
    const QDate date = TestHttpServer::certificateExpiry(TestTls::On).date();
    TDateTime expected = 0;
    EXPECT_TRUE(TryEncodeDate(date.year(), date.month(), date.day(), expected));
    return expected;
}

TEST_F(HostProbeTest, PublicAddressIsProbedOnHttps_GivesTheExpiryDateAtMidnight)
{
    TestHttpServer server({}, {.tls = TestTls::On});
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    const TDateTime expected = ServerCertificateDate();
    // A failed probe gives zero too, so an expected date of zero would let the comparisons below
    // pass with nothing read.
    ASSERT_GT(expected, 0);
    // A TDateTime counts days and keeps the time of day in its fraction: 45000.5 is noon, a whole
    // number is midnight.
    ASSERT_EQ(expected, std::floor(expected));

    const QString port = QString::number(server.port());
    const QString addresses[] = {
        QStringLiteral("http://127.0.0.1:%1/").arg(port),
        QStringLiteral("http://127.0.0.1:%1").arg(port),
        QStringLiteral("127.0.0.1:%1").arg(port),
        QStringLiteral("https://localhost:%1/site/").arg(port),
    };
    for (const QString &address : addresses) {
        SCOPED_TRACE(address.toStdString());
        setAddress(address);
        EXPECT_EQ(site->GetSSLExpDateFromHost(), expected);
        EXPECT_FALSE(QFileInfo::exists(logFile()));
    }
    // The handshake already hands over the certificate, so no HTTP request may reach the server.
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HostProbeTest, Failure_GivesZeroAndTheReason_ALaterSuccessDeletesIt)
{
    TestClosedPort closedPort;
    ASSERT_NE(closedPort.port(), 0);
    TestHttpServer server({}, {.tls = TestTls::On});
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();

    const QString failing[] = {
        QStringLiteral("http://127.0.0.1:%1/").arg(closedPort.port()),
        // No public address at all.
        QString(),
    };
    for (const QString &address : failing) {
        SCOPED_TRACE(address.toStdString());
        setAddress(address);
        EXPECT_EQ(site->GetSSLExpDateFromHost(), 0);
        const QString log = ReadTextFile(logFile());
        EXPECT_TRUE(log.startsWith(QStringLiteral("ERROR: "))) << log.toStdString();
        // The prefix takes 7 characters, so more than 10 means that a reason of at least 4 follows
        // it.
        EXPECT_GT(log.size(), 10);
        EXPECT_FALSE(log.contains(u'\n')) << log.toStdString();
    }

    // The log of the last failure still lies there, so its absence below is the work of this
    // success.
    setAddress(QStringLiteral("http://127.0.0.1:%1/").arg(server.port()));
    EXPECT_EQ(site->GetSSLExpDateFromHost(), ServerCertificateDate());
    EXPECT_FALSE(QFileInfo::exists(logFile()));
}

} // namespace uqxHostProbe_test
