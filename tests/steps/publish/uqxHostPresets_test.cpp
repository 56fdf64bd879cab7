/*
 * Checks how host presets are read from an INI list, shown by name and updated from a server. A
 * small list is written to a temporary data folder, and a local HTTP server plays both the
 * download site and the target of the internet probe. The update probes the network, compares
 * sizes, rejects unusable lists, asks the user and then replaces the file, and the tests stop it
 * at each of these points.
 */
#include "steps/publish/uqxHostPresets.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHttp.h"

#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>

namespace uqxHostPresets_test {

using namespace Qt::StringLiterals;

namespace {

// The sections cover the spellings a list may use: switches as YES, yes, no, 0 and 1, modes in
// either case, a note in place of a host, and a section without keys.
const QByteArray kHosts = "[Zeta Hosting (EU)]\r\nFTP=ftp.zeta.example\r\nCOUNTRY=de\r\n"
                          "[# maker note]\r\nFTP=x\r\n"
                          "[Free]\r\nFTP=ftpperso.free.example\r\nSSL=YES\r\nSUBDOMAIN=1\r\n"
                          "ENCODEPWD=yes\r\nFTPMODE=SFTP\r\nPASSIVEFTP=0\r\n"
                          "[alpha]\r\nFTPMODE=ftps\r\nENCODEPWD=0\r\nSUBDOMAIN=no\r\n"
                          "[Bare]\r\n";

// The probe's host and port are global to the program, so they are saved before a test changes
// them and put back afterwards.
class HostListTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        main.dataDir = dir() + u'/';
        WriteBytes(main.dataDir + u"hosts13.ini"_s, kHosts);
        m_probeHost = InternetProbeHost();
        m_probePort = InternetProbePort();
    }
    void TearDown() override
    {
        SetInternetProbeHost(m_probeHost, m_probePort);
        TempHomeTest::TearDown();
    }
    // Points the download address and the probe at the same local server, so the update counts as
    // online without an outside network.
    void useMaker(const TestHttpServer &server)
    {
        main.Settings().WriteString(u"General"_s, u"MakerWebSite"_s, server.url(QString()));
        SetInternetProbeHost(u"127.0.0.1"_s, server.port());
    }
    // Reads the list the program would use, which is the copy in the writable folder after an
    // accepted update.
    QByteArray current() { return ReadBytes(main.MakerFileName(u"hosts13.ini"_s)); }

    FakeMainServices main;
    QString m_probeHost;
    quint16 m_probePort = 0;
};

} // namespace

TEST_F(HostListTest, ListDefaultsAndSwitches)
{
    TMemIniFile hosts(main.dataDir + u"hosts13.ini"_s);
    const QStringList list = FillHostList(hosts);
    // Names are sorted without regard to case, which puts alpha before Bare, and the section that
    // starts with a hash sign is left out.
    EXPECT_EQ(list, (QStringList{u"alpha"_s, u"Bare"_s, u"Free"_s, u"Zeta Hosting (EU)"_s}));
    // French gets the entry Free when the list has it, English gets the first entry, and an empty
    // list gives an empty name.
    EXPECT_EQ(DefaultHostEntry(list, u"fr"_s), u"Free"_s);
    EXPECT_EQ(DefaultHostEntry(list, u"en"_s), u"alpha"_s);
    EXPECT_EQ(DefaultHostEntry({}, u"fr"_s), QString());

    const THostPreset free = ReadHostPreset(hosts, u"Free"_s);
    EXPECT_TRUE(free.ssl);
    EXPECT_TRUE(free.subdomain);
    EXPECT_TRUE(free.encodePassword);
    // The mode is a number: 2 for SFTP, 1 for ftps and 0 when the key is missing.
    EXPECT_EQ(free.ftpMode, 2);
    EXPECT_FALSE(free.passive);
    EXPECT_TRUE(IsSubdomainHost(false, free));
    EXPECT_FALSE(IsSubdomainHost(true, free)) << "a custom server has no webspace name";

    const THostPreset alpha = ReadHostPreset(hosts, u"alpha"_s);
    EXPECT_EQ(alpha.ftpMode, 1);
    EXPECT_FALSE(alpha.encodePassword);
    EXPECT_FALSE(alpha.subdomain);

    // Missing keys read as their defaults.
    const THostPreset bare = ReadHostPreset(hosts, u"Bare"_s);
    EXPECT_EQ(bare.login, u"[ID]"_s);
    EXPECT_TRUE(bare.passive);
    EXPECT_TRUE(bare.encodePassword);
    EXPECT_FALSE(bare.subdomain);
    EXPECT_FALSE(bare.ssl);
    EXPECT_EQ(bare.ftpMode, 0);
    // The list holds the country in small letters and the preset returns it in capitals.
    EXPECT_EQ(ReadHostPreset(hosts, u"Zeta Hosting (EU)"_s).country, u"DE"_s);
}

// The drawn name is cut at "France" or at the parenthesis, whichever comes first, and the country
// is appended in parentheses. "Big France (pro)" thus becomes "Big (France)", and an empty country
// still leaves the pair of parentheses.
TEST(HostEntry, DrawnNameCutBeforeFranceOrParenthesis)
{
    const struct
    {
        const char *name, *country, *drawn;
    } cases[] = {
        {"Orange France", "France", "Orange (France)"},
        {"Zeta Hosting (EU)", "Germany", "Zeta Hosting (Germany)"},
        {"Plain", "", "Plain ()"},
        {"Big France (pro)", "France", "Big (France)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(HostEntryText(QString::fromUtf8(c.name), QString::fromUtf8(c.country)),
                  QString::fromUtf8(c.drawn))
            << c.name;
    EXPECT_TRUE(IsCustomHostName(u"<Customize>"_s));
    EXPECT_TRUE(IsCustomHostName(u"<Personal>"_s));
    EXPECT_FALSE(IsCustomHostName(QString())) << "an empty name is a preset's";
}

TEST_F(HostListTest, UpdateSameSizeNewerGarbledAndOffline)
{
    // The same size: up to date, nothing downloaded.
    QByteArray same = kHosts;
    // One letter changes and the length stays, so a comparison by size calls the list up to date
    // although the bytes differ.
    same.replace("zeta", "zyta");
    {
        TestHttpServer server(
            [same](const TestHttpRequest &) { return TestHttpResponse::text(same); });
        ASSERT_TRUE(server.isListening());
        useMaker(server);
        bool asked = false;
        EXPECT_EQ(UpdateHostList([&] { return asked = true; }, 2000), THostListUpdate::UpToDate);
        EXPECT_FALSE(asked);
        // One request is enough to learn the size; a download would have added another.
        EXPECT_EQ(server.requests().size(), 1);
    }
    // A garbled answer of another size leaves ours.
    for (const QByteArray &answer :
         {QByteArray("<html><body>Service unavailable</body></html>"),
          QByteArray("[Only # notes]\r\nFTP=a\r\n[NoServer]\r\nWEB=x\r\n")}) {
        TestHttpServer server(
            [answer](const TestHttpRequest &) { return TestHttpResponse::text(answer); });
        useMaker(server);
        EXPECT_EQ(UpdateHostList([] { return true; }, 2000), THostListUpdate::Garbled);
        EXPECT_EQ(current(), kHosts);
    }
    // A newer list: asked, declined keeps ours, accepted replaces it in the writable folder.
    const QByteArray newer = kHosts + "[Newcomer]\r\nFTP=ftp.new.example\r\n";
    TestHttpServer server(
        [newer](const TestHttpRequest &) { return TestHttpResponse::text(newer); });
    useMaker(server);
    EXPECT_EQ(UpdateHostList([] { return false; }, 2000), THostListUpdate::Declined);
    EXPECT_EQ(current(), kHosts);
    EXPECT_EQ(UpdateHostList([] { return true; }, 2000), THostListUpdate::Updated);
    EXPECT_EQ(current(), newer);
    EXPECT_EQ(server.requests().last().path, "/download/hosts13.ini");
    // No temporary file may stay behind in the writable folder after the replacement.
    EXPECT_TRUE(QDir(main.WritableDataDir()).entryList({u"*.tmp"_s}).isEmpty());

    // No network: the probe fails at a closed port.
    TestClosedPort offline;
    // The server with the newer list is still listening, so the offline result comes from the
    // failed probe alone.
    SetInternetProbeHost(u"127.0.0.1"_s, offline.port());
    EXPECT_EQ(UpdateHostList([] { return true; }, 2000), THostListUpdate::Offline);
}

// The file has to exist, because a missing one would also give an empty list and let the second
// check pass for the wrong reason.
TEST(ShippedHostList, HoldsNoPreset)
{
    const QString shipped = HeadlessProgramServices().DataDir() + u"hosts13.ini"_s;
    ASSERT_TRUE(QFileInfo::exists(shipped));
    TMemIniFile hosts(shipped);
    EXPECT_TRUE(FillHostList(hosts).isEmpty()) << "no preset we cannot vouch for";
}

} // namespace uqxHostPresets_test
