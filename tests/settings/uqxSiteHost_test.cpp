/*
 * Checks how a TQxSite answers questions about its host and its online services. A test passes an
 * XML fragment to openSite, whose content is then found under the site element, so `<host>` is
 * read back as site.host. Answers come from that document first and, depending on the question,
 * from the program settings in main or from a host list file. The main object also supplies dialog
 * answers and records messages and prompts for the tests to inspect. Setters are judged by three
 * effects: what the getter returns, what stands in FXMLData, and whether Modified() was raised.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKXML.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>

#include <limits>

namespace uqxSiteHost_test {

namespace {

// A site whose program data folder holds a host list.
class SiteHostTest : public SiteTest
{
protected:
    // Points main.dataDir at a folder of the test and writes the host list there. The trailing
    // slash in the path is needed because the file name is appended to dataDir directly. The tests
    // call this before openSite.
    void useHostList(const QByteArray &content)
    {
        main.dataDir = filePath(QStringLiteral("data/"));
        QDir().mkpath(main.dataDir);
        WriteBytes(main.dataDir + QStringLiteral("hosts13.ini"), content);
    }

    // Writes to the program's settings, not to the site's XML, so a test can tell a program-wide
    // fallback from a value the site holds itself.
    void setProgram(const char *section, const char *key, const char *value)
    {
        main.Settings().WriteString(QLatin1String(section), QLatin1String(key),
                                    QLatin1String(value));
    }
};

// Turns the value into a word so that a failed EXPECT_STREQ prints "yes" or "no" instead of a bare
// number.
const char *CapName(TIServCapValue value)
{
    switch (value) {
    case icvYes:
        return "yes";
    case icvNo:
        return "no";
    case icvUnknown:
        return "unknown";
    }
    // Reached only by a value outside the three enumerators. Leaving out a default label lets
    // compilers that check switches report an enumerator added later.
    return "?";
}

} // namespace

// Looks a capability up in two places: an element stored in the site decides alone when present,
// and otherwise the ISERVCAP line of the site's host does. For Acme the list says "phpmail-", yet
// a stored "yes" gives icvYes.
TEST_F(SiteHostTest, IServCap_TheSitesOwnTestOutranksTheHostList)
{
    // In the Both section the minus stands before the plus, so an answer taken from the first
    // match would be icvNo, not the expected icvYes. MailOnly has "phpmail+" alone to show that a
    // search for "php" must not stop at a longer name that begins with it.
    useHostList("[Acme]\r\nISERVCAP=php+ phpmail-\r\n"
                "[Both]\r\nISERVCAP=phpmail- phpmail+\r\n"
                "[MailOnly]\r\nISERVCAP=phpmail+\r\n");
    struct Case
    {
        const char *hostName; // site.host.host_name; nullptr: none
        const char *stored;   // site.iserv.capabilities.<cap>; nullptr: none
        const char *cap;
        TIServCapValue expected;
    };
    const Case cases[] = {
        {"Acme", nullptr, "php", icvYes},
        {"Acme", nullptr, "phpmail", icvNo},
        {"Acme", "yes", "phpmail", icvYes},
        {"Acme", "no", "php", icvNo},
        // Only the exact words count, and the host list is then not asked.
        {"Acme", "Yes", "phpmail", icvUnknown},
        {"Acme", "", "php", icvUnknown},
        // "+" wins over "-"; "phpmail+" says nothing about "php".
        {"Both", nullptr, "phpmail", icvYes},
        {"MailOnly", nullptr, "php", icvUnknown},
        {"Nowhere", nullptr, "php", icvUnknown},
        {"", nullptr, "php", icvUnknown},
        {"Acme", nullptr, "mysql", icvUnknown},
        {"Acme", nullptr, "PHP", icvUnknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(QLatin1String(c.hostName), QLatin1String(c.stored ? c.stored : "-"),
                              QLatin1String(c.cap))
                         .toStdString());
        QString body =
            QStringLiteral("<host><host_name>%1</host_name></host>").arg(QLatin1String(c.hostName));
        // A null pointer leaves the element out, while an empty string writes an empty element.
        // The two differ: for Acme and "php" the missing element gives the list's icvYes, the
        // empty one icvUnknown.
        if (c.stored)
            body += QStringLiteral("<iserv><capabilities><%1>%2</%1></capabilities></iserv>")
                        .arg(QLatin1String(c.cap), QLatin1String(c.stored));
        auto site = openSite(body);
        EXPECT_STREQ(CapName(site->GetIServCap(QLatin1String(c.cap))), CapName(c.expected));
    }

    // Without a host of its own the site answers for the program's last host.
    setProgram("WebHost", "HostName", "Acme");
    auto site = openSite(QString());
    EXPECT_EQ(site->GetIServCap(QStringLiteral("php")), icvYes);
    // The static form takes the host name as an argument and needs no open site, so the program's
    // last host, Acme, plays no part in this answer.
    EXPECT_EQ(TQxSite::GetHostIServCap(QStringLiteral("MailOnly"), QStringLiteral("phpmail")),
              icvYes);
}

// Follows one capability through being set and being cleared again. Clearing with icvUnknown
// removes the element instead of storing a word, because any element left behind would keep the
// host list from being asked.
TEST_F(SiteHostTest, SetIServCap_UnknownGivesTheHostListBackAndNothingIsMarked)
{
    // There is no blank between the marks here, unlike in the test above, and "phpmail-" must
    // still be found.
    useHostList("[Acme]\r\nISERVCAP=php+phpmail-\r\n");
    auto site = openSite(QStringLiteral("<host><host_name>Acme</host_name></host>"));

    site->SetIServCap(QStringLiteral("phpmail"), icvYes);
    EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.iserv.capabilities.phpmail")),
              QStringLiteral("yes"));
    // The stored "yes" overrides the list's "phpmail-". Although warnings are requested, a
    // successful answer produces none, which the empty message list at the end confirms.
    EXPECT_TRUE(site->HasISMailCap(true, QString()));
    site->SetIServCap(QStringLiteral("phpmail"), icvUnknown);
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.iserv.capabilities.phpmail")), nullptr);
    EXPECT_EQ(site->GetIServCap(QStringLiteral("phpmail")), icvNo);

    // A capability such as "mysql" is ignored by the setter: no element appears and the getter
    // goes on answering icvUnknown.
    site->SetIServCap(QStringLiteral("mysql"), icvYes);
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.iserv.capabilities.mysql")), nullptr);
    EXPECT_EQ(site->GetIServCap(QStringLiteral("mysql")), icvUnknown);
    EXPECT_FALSE(site->Modified());
    EXPECT_TRUE(main.messages.isEmpty());
}

TEST_F(SiteHostTest, HasISMailCap_WarnsOnlyWhenAskedAndNamesTheFeature)
{
    useHostList("[Acme]\r\nISERVCAP=php+phpmail-\r\n");
    auto site = openSite(QStringLiteral("<host><host_name>Acme</host_name></host>"));

    EXPECT_FALSE(site->HasISMailCap(false, QStringLiteral("the order form")));
    EXPECT_TRUE(main.messages.isEmpty());

    EXPECT_FALSE(site->HasISMailCap(true, QStringLiteral("the order form")));
    ASSERT_EQ(main.messages.size(), 1);
    // The feature name is put into the text in three places, and the next check makes sure that no
    // placeholder was left unfilled.
    EXPECT_EQ(main.messages[0].count(QStringLiteral("the order form")), 3);
    EXPECT_FALSE(main.messages[0].contains(QStringLiteral("%s")));
    EXPECT_TRUE(main.messages[0].startsWith(QStringLiteral("<b>Sorry, the order form is not")));
    EXPECT_EQ(main.messageKinds, QList<int>{0}) << "an HTML warning";

    // Unknown is not enough either; an unnamed feature gets the general wording.
    site->SetIServCap(QStringLiteral("phpmail"), icvYes);
    // Writing past the setter replaces "yes" with "Yes", a spelling GetIServCap reads as
    // icvUnknown.
    site->FXMLData->WriteString(QStringLiteral("site.iserv.capabilities.phpmail"),
                                QStringLiteral("Yes"));
    EXPECT_FALSE(site->HasISMailCap(true, QString()));
    ASSERT_EQ(main.messages.size(), 2);
    // The two blanks after the comma belong to the expected text when the feature name is empty.
    EXPECT_TRUE(main.messages[1].startsWith(QStringLiteral("<b>Sorry,  this feature is not")));
}

TEST_F(SiteTest, PHPVersion_ComparedByNumberAndUnreadableIsNoError)
{
    struct Case
    {
        const char *version; // nullptr: never tested
        const char *minimum;
        bool expected;
    };
    // Numbers are compared part by part, not as text or as a decimal fraction: 10.0 passes a
    // minimum of 8.3 although "1" sorts before "8", and 8.10 passes 8.9 because 10 is greater than
    // 9. The version needs both a major and a minor number, so "8" fails even against "7", whereas
    // a minimum of "8" may stand alone. Text after the minor digits is ignored, as in "8.2RC1".
    const Case cases[] = {
        {nullptr, "5", false},
        {"?", "5", false},
        {"", "5", false},
        {"8.1.2", "8", true},
        {"8.1.2", "8.2", false},
        {"7.4", "8", false},
        {"10.0", "8.3", true},
        {"8.0", "8", true},
        // The whole minor number counts: 8.10 comes after 8.9.
        {"8.10", "8.9", true},
        {"8.10.1", "8.2", true},
        {"8.9", "8.10", false},
        {"7.4.33-nmm1", "7.4", true},
        {"8.2RC1", "8.2", true},
        {" 8.2 ", "8.2", true},
        // Versions and minimums that cannot be read answer false instead of failing.
        {"8", "7", false},
        {".5", "0", false},
        {"8.", "8", false},
        {"8.x", "8", false},
        {"v8.2", "8", false},
        {"99999999999.1", "8", false},
        {"8.2", "eight", false},
        {"8.2", "8.x", false},
        {"8.2", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1 >= %2")
                .arg(QLatin1String(c.version ? c.version : "(none)"), QLatin1String(c.minimum))
                .toStdString());
        // The null case opens a site with no phpversion element at all, and the empty string one
        // with an empty element. Both have to answer false.
        auto site = openSite(c.version ? QStringLiteral("<general><phpversion>%1</phpversion>"
                                                        "</general>")
                                             .arg(QLatin1String(c.version))
                                       : QString());
        EXPECT_EQ(site->isPHPVersionAtLeast(QLatin1String(c.minimum)), c.expected);
    }
}

TEST_F(SiteTest, HostConfigured_PresetOrHandTypedHostWithAServer)
{
    struct Case
    {
        const char *host; // the content of site.host
        const char *programHost;
        bool expected;
    };
    // A preset name such as Acme is enough by itself, while `<Customize>` also needs a server. A
    // missing ftp_server falls back to the program's host, but an empty element does not: with
    // "ftp.x" in the settings the fourth row is still false and the seventh true. The name is
    // escaped because a bare angle bracket would start a tag.
    const Case cases[] = {
        {"", "", false},
        {"<host_name></host_name>", "", false},
        {"<host_name>Acme</host_name>", "", true},
        {"<host_name>&lt;Customize&gt;</host_name><ftp_server></ftp_server>", "ftp.x", false},
        {"<host_name>&lt;Customize&gt;</host_name><ftp_server>ftp.x</ftp_server>", "", true},
        {"<host_name>&lt;Customize&gt;</host_name>", "", false},
        {"<host_name>&lt;Customize&gt;</host_name>", "ftp.x", true},
        // The program's last host name alone sets nothing up.
        {"<ftp_server>ftp.x</ftp_server>", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        // Both settings are written again in each round, the empty host included, so no case
        // inherits the server of the one before.
        main.Settings().WriteString(QStringLiteral("WebHost"), QStringLiteral("Host"),
                                    QLatin1String(c.programHost));
        main.Settings().WriteString(QStringLiteral("WebHost"), QStringLiteral("HostName"),
                                    QStringLiteral("Acme"));
        auto site = openSite(QStringLiteral("<host>%1</host>").arg(QLatin1String(c.host)));
        EXPECT_EQ(site->HostConfigured(), c.expected);
    }
}

// The argument chooses how much is tested. With false the PHP version alone decides; with true the
// site must also have a host and use the form to mail.
TEST_F(SiteTest, OAuth2_NeedsPHP8AndWhenCheckedAHostAndTheFormToMail)
{
    const QString host = QStringLiteral("<host><host_name>Acme</host_name></host>");
    auto site = openSite(QStringLiteral("<general><phpversion>8.1</phpversion></general>") + host +
                         QStringLiteral("<iserv><form2mail><enabled>0</enabled></form2mail>"
                                        "</iserv>"));
    EXPECT_FALSE(site->isOAuth2Supported(true));
    EXPECT_TRUE(site->isOAuth2Supported(false));
    site->SetUseISForm2mail(true);
    EXPECT_TRUE(site->isOAuth2Supported(true));
    // Host and form to mail are both in place by now, so the old version is the sole reason for
    // the refusal.
    site->SetPHPVersion(QStringLiteral("7.4"));
    EXPECT_FALSE(site->isOAuth2Supported(false));

    auto unhosted = openSite(QStringLiteral("<general><phpversion>8.1</phpversion></general>"));
    EXPECT_FALSE(unhosted->isOAuth2Supported(true));
    EXPECT_TRUE(unhosted->isOAuth2Supported(false));
}

TEST_F(SiteHostTest, DlgChangeSiteURL_TrimmedAnswerWithoutSchemeAndNothingWritten)
{
    setProgram("WebHost", "RemoteSite", "www.program.org");
    auto site = openSite(QString());
    struct Case
    {
        const char *answer; // nullptr: cancelled
        const char *expected;
    };
    const Case cases[] = {
        {"  HTTPS://www.example.org/shop  ", "www.example.org/shop"},
        {"http://a.org", "a.org"},
        {"Http://b.org", "b.org"},
        {" www.c.org\t", "www.c.org"},
        {"ftp://d.org", "ftp://d.org"},
        {nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer ? c.answer : "(cancel)");
        main.inputAnswer =
            c.answer ? std::optional<QString>(QLatin1String(c.answer)) : std::nullopt;
        EXPECT_EQ(site->DlgChangeSiteURL(), QLatin1String(c.expected));
    }
    EXPECT_EQ(main.inputPrompts.last(), QStringLiteral("Enter the main URL of your website"));
    // The proposal is the program's last address while the site has none.
    EXPECT_EQ(main.inputProposals.last(), QStringLiteral("www.program.org"));
    // The caller gets the address as a return value only: after all these answers the site still
    // has no host element and is unmodified.
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.host")), nullptr);
    EXPECT_FALSE(site->Modified());

    auto own = openSite(QStringLiteral("<host><remote_site>www.own.org</remote_site>"
                                       "</host>"));
    // The answer is still the cancel left by the last case, which does not matter because only the
    // proposal is checked.
    own->DlgChangeSiteURL();
    EXPECT_EQ(main.inputProposals.last(), QStringLiteral("www.own.org"));
}

TEST_F(SiteTest, ISPollNextUID_HandsOutEveryNumberOnce)
{
    auto site = openSite(QString());
    EXPECT_EQ(site->ISPollNextUID(), 1);
    EXPECT_TRUE(site->Modified());
    EXPECT_EQ(site->ISPollNextUID(), 2);
    // The element holds the number to hand out next, so it reads 3 after 1 and 2 were given away.
    EXPECT_EQ(site->FXMLData->ReadInteger(QStringLiteral("site.iserv.poll.nextuid")), 3);

    // The top of the range starts again instead of overflowing.
    auto full = openSite(QStringLiteral("<iserv><poll><nextuid>2147483647</nextuid>"
                                        "</poll></iserv>"));
    // The largest int is itself handed out before the count returns to 1; adding one to it would
    // be signed overflow, which is undefined.
    EXPECT_EQ(full->ISPollNextUID(), std::numeric_limits<int>::max());
    EXPECT_EQ(full->ISPollNextUID(), 1);
}

TEST_F(SiteTest, Form2mail_UsesReadFalseWhileTheServiceTheyNeedIsOff)
{
    const QString stored =
        QStringLiteral("<topics_used>1</topics_used><orders_used>1</orders_used>"
                       "<formfiles_used>1</formfiles_used><formfilesbyemail>1</formfilesbyemail>"
                       "<formfilesuploaded>1</formfilesuploaded><orders_saved>1</orders_saved>"
                       "<realtime_stock>1</realtime_stock><email_order_url>1</email_order_url>");
    // Collects nine getters in a fixed order so that one comparison covers them all. The stored
    // fragment has eight elements; UseISBiz has none named after it and still has to follow the
    // service.
    const auto uses = [](const TQxSite &site) {
        return QList<bool>{site.UseISForm2mailForTopics(),
                           site.UseISForm2mailForOrders(),
                           site.UseISFormFiles(),
                           site.UseISFormFilesByEmail(),
                           site.UseISFormFilesUploaded(),
                           site.UseISForm2mailSaveOrders(),
                           site.UseISForm2mailRealtimeStock(),
                           site.OrderEmailAddURL(),
                           site.UseISBiz()};
    };

    auto on = openSite(QStringLiteral("<iserv><form2mail><enabled>1</enabled>") + stored +
                       QStringLiteral("</form2mail></iserv>"));
    // The parentheses matter: they build a list of nine copies of true.
    EXPECT_EQ(uses(*on), QList<bool>(9, true));

    auto off = openSite(QStringLiteral("<iserv><form2mail><enabled>0</enabled>") + stored +
                        QStringLiteral("</form2mail></iserv>"));
    EXPECT_EQ(uses(*off), QList<bool>(9, false));
    // What the getter already gives is not written (compares first).
    off->SetUseISForm2mailForOrders(false);
    EXPECT_FALSE(off->Modified());
    // The stored "1" survives while the service is off, so the user's choice is back once the
    // service is enabled again.
    EXPECT_EQ(off->FXMLData->ReadString(QStringLiteral("site.iserv.form2mail.orders_used")),
              QStringLiteral("1"));

    // Orders without the form to mail's order use: their options read false too.
    auto noOrders = openSite(QStringLiteral("<iserv><form2mail><enabled>1</enabled>"
                                            "<orders_used>0</orders_used><orders_saved>1"
                                            "</orders_saved></form2mail></iserv>"));
    EXPECT_FALSE(noOrders->UseISForm2mailSaveOrders());
    // There is no topics_used element in this site, so a missing one counts as in use while the
    // service is on.
    EXPECT_TRUE(noOrders->UseISForm2mailForTopics());
}

// Outdated means deleted here: the cart file disappears when the order use really changes and
// stays when the setter is given the value already in force.
TEST_F(SiteTest, Form2mailOrders_AChangeMarksTheCartFilesOutdated)
{
    auto site = openSite(QString());
    const QString cartFile = site->FDirOutput + QStringLiteral("_qxsc/cart.js");
    // The folder has to exist before the file can be written. FDirOutput is joined without a
    // separator, so it must end with one.
    QDir().mkpath(site->FDirOutput + QStringLiteral("_qxsc"));
    WriteBytes(cartFile, "js");

    site->SetUseISForm2mailForOrders(true);
    // The file survives because an empty site already reads true for this use, which makes the
    // first call no change. The second call is one, and it removes the file.
    EXPECT_TRUE(QFileInfo::exists(cartFile));
    site->SetUseISForm2mailForOrders(false);
    EXPECT_FALSE(QFileInfo::exists(cartFile));
    EXPECT_TRUE(site->Modified());
    EXPECT_FALSE(site->UseISBiz());
}

TEST_F(SiteTest, DownloadFiles_ZeroIsNoLimitAndOrdersFollowTheSwitch)
{
    auto site = openSite(QStringLiteral("<iserv><dlfiles><enabled>0</enabled>"
                                        "<maxdays>0</maxdays><maxdownloads>5</maxdownloads>"
                                        "</dlfiles></iserv>"));
    // A stored 0 is reported as -1, meaning no limit, and so is a missing element, as the fresh
    // site below shows. Other values pass through, like the 5, even while the service is off.
    EXPECT_EQ(site->ISDownloadFiles_MaxDays(), -1);
    EXPECT_EQ(site->ISDownloadFiles_MaxDownloads(), 5);
    EXPECT_FALSE(site->UseISDownloadFilesOrders());
    site->SetUseISDownloadFiles(true);
    // No element for the orders exists yet, so their use follows the service as it is switched on.
    // An explicit false then holds although the service stays on.
    EXPECT_TRUE(site->UseISDownloadFilesOrders());
    site->SetUseISDownloadFilesOrders(false);
    EXPECT_FALSE(site->UseISDownloadFilesOrders());

    auto fresh = openSite(QString());
    EXPECT_EQ(fresh->ISDownloadFiles_MaxDays(), -1);
    EXPECT_EQ(fresh->ISDownloadFiles_MaxDownloads(), -1);
}

TEST_F(SiteTest, MailingList_KeptInUseByAPopupThatFillsTheSitesOwnList)
{
    struct Case
    {
        const char *enabled;
        const char *popup;
        const char *letrix;
        bool mailingList;
    };
    // The list is in use when it is enabled, or when the popup is on and letrix is not. So 0,1,0
    // gives true, 0,1,1 gives false because the popup no longer fills the site's own list, and
    // 1,1,1 is true through the first switch alone.
    const Case cases[] = {
        {"1", "0", "0", true},  {"0", "0", "0", false}, {"0", "1", "0", true},
        {"0", "1", "1", false}, {"1", "1", "1", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            QStringLiteral("%1%2%3")
                .arg(QLatin1String(c.enabled), QLatin1String(c.popup), QLatin1String(c.letrix))
                .toStdString());
        // Every other service off: the mailing list alone decides whether any is used.
        auto site = openSite(
            QStringLiteral("<iserv><blog><enabled>0</enabled></blog><poll><enabled>0"
                           "</enabled></poll><form2mail><enabled>0</enabled></form2mail>"
                           "<mailinglist><enabled>%1</enabled><popup><enabled>%2</enabled>"
                           "</popup><config><letrix><used>%3</used></letrix></config>"
                           "</mailinglist></iserv>")
                .arg(QLatin1String(c.enabled), QLatin1String(c.popup), QLatin1String(c.letrix)));
        EXPECT_EQ(site->UseISMailingList(), c.mailingList);
        EXPECT_EQ(site->UseIServices(), c.mailingList);
        EXPECT_EQ(site->UseIServiceData(), c.mailingList);
    }
}

TEST_F(SiteTest, LastPublishedRealtimeStockStatus_EmptyRemovesTheElement)
{
    auto site = openSite(QString());
    const QString path = QStringLiteral("site.general.last_online_rts_status");
    // Setting an empty status where none is stored is no change, so neither the flag nor an
    // element may appear.
    site->SetLastPublishedRealtimeStockStatus(QString());
    EXPECT_FALSE(site->Modified());
    EXPECT_EQ(site->FXMLData->FindTag(path), nullptr);

    site->SetLastPublishedRealtimeStockStatus(QStringLiteral("activated"));
    EXPECT_EQ(site->LastPublishedRealtimeStockStatus(), QStringLiteral("activated"));
    EXPECT_TRUE(site->Modified());

    // The flag is cleared so that the last check proves the removal raises it by itself, not the
    // earlier write.
    site->SetModified(false);
    site->SetLastPublishedRealtimeStockStatus(QString());
    EXPECT_EQ(site->FXMLData->FindTag(path), nullptr);
    EXPECT_TRUE(site->Modified());
}

} // namespace uqxSiteHost_test
