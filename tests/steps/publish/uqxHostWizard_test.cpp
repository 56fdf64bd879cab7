/*
 * Checks the rules behind the host wizard, first as plain functions and then as a complete finish
 * over a site. The functions expand templates, normalise folders, build connection addresses,
 * validate the login and address pages, and decide what the i-Services status allows. The finish
 * takes the collected wizard state, may offer a backup, writes the host data to the site and warns
 * about services the new host lacks. The state survives from one finish to the next, so the later
 * tests depend on the order of their steps.
 */
#include "steps/publish/uqxHostWizard.h"

#include "SharedUni/sNKUtilsText.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"

#include <gmock/gmock.h>

namespace uqxHostWizard_test {

using namespace Qt::StringLiterals;
using testing::HasSubstr;

// [ID] and [id] stand for the id and [IDFL] for its first letter, so "jim" gives
// j/jim.host.example. With a subdomain the webspace name is used instead of the id. An empty id
// leaves gaps, as in "perso..example/".
TEST(HostTemplates, IdFirstLetterWebspaceAndLogin)
{
    const struct
    {
        const char *tmpl, *id, *webspace;
        bool subdomain;
        const char *site;
    } cases[] = {
        {"[IDFL]/[id].host.example", "jim", "", false, "j/jim.host.example"},
        {"perso.[IDFL].example/[ID]", "", "", false, "perso..example/"},
        {"[ID].pages.example", "jim@mail.example", "web", true, "web.pages.example"},
        {"[ID].pages.example", "jim", "", false, "jim.pages.example"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExpandRemoteSite(QString::fromUtf8(c.tmpl), QString::fromUtf8(c.id),
                                   QString::fromUtf8(c.webspace), c.subdomain),
                  QString::fromUtf8(c.site))
            << c.tmpl << " / " << c.id;
    EXPECT_EQ(ExpandLogin(u"[ID]@host.example"_s, u"jim"_s), u"jim@host.example"_s);
    // A login that already contains an at sign counts as complete, so the template around it is
    // dropped.
    EXPECT_EQ(ExpandLogin(u"[ID]@host.example"_s, u"jim@other.example"_s), u"jim@other.example"_s);
    EXPECT_EQ(ExpandIdTemplate(u"ftp.[id].example/www"_s, u"jim"_s), u"ftp.jim.example/www"_s);
    EXPECT_EQ(CopyBeforeAt(u"jim@mail"_s), u"jim"_s);
}

// Backslashes become slashes, doubled slashes shrink to one, and a leading slash is added. The
// flag matters only for an empty box, which then gives "/" instead of nothing. The checked form
// has no leading slash, so "/" becomes empty.
TEST(HostDirectories, NormalisedServerAndDirAndCheckedDir)
{
    const struct
    {
        const char *box, *normal, *root, *checked;
    } cases[] = {
        {"", "", "/", ""},
        {"  ", "", "/", ""},
        {"www", "/www", "/www", "www"},
        {"\\www\\site", "/www/site", "/www/site", "www/site"},
        {"//www//a", "/www/a", "/www/a", "www/a"},
        {"/", "/", "/", ""},
        {" /public_html ", "/public_html", "/public_html", "public_html"},
    };
    for (const auto &c : cases) {
        const QString box = QString::fromUtf8(c.box);
        EXPECT_EQ(NormalizeRemoteDir(box, false), QString::fromUtf8(c.normal)) << c.box;
        EXPECT_EQ(NormalizeRemoteDir(box, true), QString::fromUtf8(c.root)) << c.box;
        EXPECT_EQ(CheckedRemoteDir(box), QString::fromUtf8(c.checked)) << c.box;
        // The server is followed by the normalised folder: "www" gives ftp.h/www, and an empty box
        // leaves the bare server.
        EXPECT_EQ(GetServerAndDir(u"ftp.h"_s, box), u"ftp.h"_s + QString::fromUtf8(c.normal));
    }
    const TServerAndDir split = SplitHostAndDir(u"ftp.h.example/www/site"_s);
    EXPECT_EQ(split.server, u"ftp.h.example"_s);
    EXPECT_EQ(split.dir, u"www/site"_s);
    // The split returns the folder without its leading slash, and hasDir tells a server without a
    // folder from one that has it.
    EXPECT_FALSE(SplitHostAndDir(u"ftp.h.example"_s).hasDir);
}

// The first argument chooses between the other two: a custom host uses its own protocol, a preset
// uses the preset's mode. Both count 0 for ftp, 1 for ftps and 2 for sftp.
TEST(HostConnection, SchemeAndEncodedPassword)
{
    EXPECT_EQ(GetConnectionScheme(true, 1, 0), u"ftps://"_s);
    EXPECT_EQ(GetConnectionScheme(true, 2, 1), u"sftp://"_s);
    EXPECT_EQ(GetConnectionScheme(false, 0, 1), u"ftps://"_s) << "the preset's mode counts";
    EXPECT_EQ(GetConnectionScheme(false, 2, 0), u"ftp://"_s);
    // User, password and host are trimmed. With encoding on, the at sign becomes %40 and the colon
    // %3A, so they cannot be taken for the separators of the address.
    EXPECT_EQ(HostConnectionAddress(u"ftp://"_s, u" jim "_s, u" p@ss:w "_s, true, u" h "_s),
              u"ftp://jim:p%40ss%3Aw@h"_s);
    // With encoding off the password is still trimmed, but its at sign is left as typed.
    EXPECT_EQ(HostConnectionAddress(u"ftp://"_s, u"jim"_s, u" p@ss "_s, false, u"h"_s),
              u"ftp://jim:p@ss@h"_s);
}

TEST(HostLoginPage, NextNeedsIdAndPasswordAndNoWebAddress)
{
    const struct
    {
        const char *id, *password;
        bool next;
    } cases[] = {
        {"", "", false},
        {"jim", "", false},
        {"  ", "pw", false},
        {"jim", "  ", false},
        {"jim", "pw", true},
        {"http://jim", "pw", false},
        {"HTTPS://x", "pw", false},
        {"httpjim", "pw", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsLoginComplete(QString::fromUtf8(c.id), QString::fromUtf8(c.password)), c.next)
            << c.id << " / " << c.password;
}

TEST(HostAddressPage, AtPageNamesAndBlanks)
{
    // A null kept text marks the refused rows, where only the result is compared.
    const struct
    {
        const char *typed, *kept;
        TSiteAddressCheck check;
    } cases[] = {
        {"  www.site.example  ", "www.site.example", TSiteAddressCheck::Ok},
        {"www.site.example/jim@mail.example", nullptr, TSiteAddressCheck::HasAt},
        {"www.site.example/index.html", nullptr, TSiteAddressCheck::HasPageName},
        {"www.site.example/INDEX.HTM ", nullptr, TSiteAddressCheck::HasPageName},
        {"www.html-site.example", "www.html-site.example", TSiteAddressCheck::Ok},
    };
    for (const auto &c : cases) {
        QString address = QString::fromUtf8(c.typed);
        // The check trims the address in place, so the variable holds the cleaned text afterwards.
        // That is why the blank behind "INDEX.HTM " does not hide the page name, while ".html" in
        // the middle of a host name does no harm.
        EXPECT_EQ(CheckSiteAddress(address), c.check) << c.typed;
        if (c.kept) {
            EXPECT_EQ(address, QString::fromUtf8(c.kept));
        }
    }
}

// Decides whether the wizard may leave the i-Services page: pass, warn, or ask. Holding Ctrl or
// Shift passes in each of the three states tried. A server that was not activated yet warns until
// one test was started and asks after that.
TEST(HostIServCheck, StatusTestsAndKeys)
{
    const THostMessages m = MakeHostMessages();
    using K = TIServCheckKind;
    // The undefined status is more patient than the never activated one: after two started tests
    // it still warns, and after three it asks. A free server or a preset that promises PHP mail
    // passes without any test.
    const struct
    {
        TIServStatusFlags status;
        int tests;
        bool presetMail, free, pending, keys;
        K kind;
        QString text;
    } cases[] = {
        {issNotSupported, 0, false, false, false, false, K::AskOrFirstPage, m.mayNotWork},
        {issNotSupported, 0, false, false, false, true, K::Pass, {}},
        {issNeverActivated, 0, false, false, false, false, K::Warn, m.notActivated},
        {issNeverActivated, 0, false, false, false, true, K::Pass, {}},
        {issNeverActivated, 1, false, false, false, false, K::Ask, m.continueNoPHP},
        {issNeverActivated, 0, true, false, false, false, K::Pass, {}},
        {issActivated, 1, false, false, true, false, K::Warn, u"confirm"_s},
        {issActivated, 1, false, false, false, false, K::Pass, {}},
        {issActivatedWithNoMail, 1, false, false, false, false, K::Ask, u"without mail"_s},
        {issUndefined, 2, false, false, false, false, K::Warn, m.configChanged},
        {issUndefined, 3, false, false, false, false, K::Ask, m.continueNoPHP},
        {issUndefined, 0, false, true, false, false, K::Pass, {}},
        {issUndefined, 0, true, false, false, false, K::Pass, {}},
        {issUndefined, 0, false, false, false, true, K::Pass, {}},
    };
    for (const auto &c : cases) {
        TIServCheckInput in;
        in.status = c.status;
        in.testsStarted = c.tests;
        in.presetPhpMailYes = c.presetMail;
        in.hostIsFreeServer = c.free;
        in.mailAnswerPending = c.pending;
        in.ctrlOrShift = c.keys;
        const TIServCheck check = IServCheck(in, m);
        EXPECT_EQ(check.kind, c.kind) << c.status << " tests " << c.tests;
        // Every text contains the empty string, so the rows without a text compare the kind alone.
        EXPECT_THAT(check.text.toStdString(), HasSubstr(c.text.toStdString()))
            << c.status << " tests " << c.tests;
    }
    TIServCheckInput hidden;
    hidden.testVisible = false;
    EXPECT_EQ(IServCheck(hidden, m).kind, K::Pass) << "no test offered, no check";
}

// An edit of the address makes a confirmed result uncertain, and another host makes it count as
// never activated. The three states that confirm nothing stay as they are.
TEST(HostStatus, MovesOnHostAddressWebspaceDirectory)
{
    const struct
    {
        TIServStatusFlags from, afterEdit, afterHost;
    } cases[] = {
        {issNotSupported, issNotSupported, issNotSupported},
        {issNeverActivated, issNeverActivated, issNeverActivated},
        {issActivated, issUndefined, issNeverActivated},
        {issActivatedWithNoMail, issUndefined, issNeverActivated},
        {issUndefined, issUndefined, issUndefined},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(StatusAfterEdit(c.from), c.afterEdit) << c.from;
        EXPECT_EQ(StatusAfterHostChange(c.from), c.afterHost) << c.from;
    }
    // A yes or no in the preset decides the status, and an unknown value keeps the one passed in.
    EXPECT_EQ(StatusFromPreset(issNeverActivated, icvYes), issActivated);
    EXPECT_EQ(StatusFromPreset(issNeverActivated, icvNo), issNotSupported);
    EXPECT_EQ(StatusFromPreset(issNeverActivated, icvUnknown), issNeverActivated);
    // The last two arguments are PHP and PHP mail, as the site stores them. Mail alone is enough
    // for activated, PHP without mail gives the state without mail, and a host marked as not
    // supported is not raised by either.
    EXPECT_EQ(StatusFromSite(issNeverActivated, icvUnknown, icvYes), issActivated);
    EXPECT_EQ(StatusFromSite(issNeverActivated, icvYes, icvNo), issActivatedWithNoMail);
    EXPECT_EQ(StatusFromSite(issNotSupported, icvYes, icvYes), issNotSupported);
}

// Each line is trimmed, its backslashes are turned and a leading slash is added, so " stats "
// becomes "/stats". Blank lines and a lone slash are dropped, since a slash would exclude the
// whole site, and no line break is left at the end.
TEST(HostExclusions, TrimmedSlashedAndLeadingSlash)
{
    EXPECT_EQ(NormalizeExclusions(u" stats \r\n\\cgi-bin\\old\r\n   \r\n/\r\n /keep\r\n/ "_s),
              u"/stats\r\n/cgi-bin/old\r\n/keep"_s);
    EXPECT_EQ(NormalizeExclusions(QString()), QString());
}

// The label renders markup, so values typed by the user have to be escaped to show as written. The
// status text is markup already: its bold part is kept, and its leading line break is gone from
// the line.
TEST(HostSummary, ValuesEscapedForTheLabel)
{
    THostSummary s;
    s.server = u"ftp.<b>x</b>.example"_s;
    s.remoteDir = u"a&b"_s;
    s.login = u"<jim>"_s;
    s.remoteSite = u"www.x.example/<i>"_s;
    s.passive = false;
    s.iservStatus = u"<br><b>ok</b>"_s;
    s.testAddress = u"jim@x.example"_s;
    const QString text = BuildSummary(s);
    EXPECT_THAT(text.toStdString(), HasSubstr("ftp.&lt;b&gt;x&lt;/b&gt;.example"));
    EXPECT_THAT(text.toStdString(), HasSubstr("a&amp;b"));
    EXPECT_THAT(text.toStdString(), HasSubstr("&lt;jim&gt;"));
    EXPECT_THAT(text.toStdString(), HasSubstr("www.x.example/&lt;i&gt;"));
    EXPECT_THAT(text.toStdString(), HasSubstr("FTP Mode : ACTIVE"));
    EXPECT_THAT(text.toStdString(), HasSubstr("i-Services :  <b>ok</b>"));
    EXPECT_THAT(text.toStdString(), HasSubstr("<b>jim@x.example</b> and PHP mail()"));
    s.remoteDir.clear();
    // An empty folder is shown as the word root in angle brackets, and those are escaped as well.
    EXPECT_THAT(BuildSummary(s).toStdString(), HasSubstr("&lt;root&gt;"));
}

// Finish over a site.
class HostFinishTest : public SiteTest
{
protected:
    // Fills the state as the wizard pages would leave it. The blanks around id and password and
    // the lone slash in the exclusions are there to show that finishing cleans them.
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openTopics({});
        state.hostName = u"Acme"_s;
        state.server = u"ftp.acme.example"_s;
        state.dirBox = u"www"_s;
        state.remoteSite = u"jim.acme.example"_s;
        state.login = u"jim"_s;
        state.id = u" jim "_s;
        state.password = u" secret "_s;
        state.xfiles = u"stats\r\n/"_s;
        state.trusted = {u"SHA256:abc"_s};
    }
    // Finishes once with a canned reply to the backup question: 7 is No and 2 is Cancel. The
    // counter and the warnings are reset first, so they describe the latest call only.
    bool finish(int backupAnswer = 7)
    {
        asked = 0;
        warnings.clear();
        return HostFinish(
            *site, state,
            [&](const QString &) {
                ++asked;
                return backupAnswer;
            },
            [&](const QString &text) { warnings << text; });
    }
    std::unique_ptr<TQxSite> site;
    THostWizardState state;
    int asked = 0;
    QStringList warnings;
};

// PHP is stored as yes for both activated states, and PHP mail only where mail works. An undefined
// status gets the benefit of the doubt and stores yes for both.
TEST_F(HostFinishTest, WritesHostDataAndCapabilitiesByStatus)
{
    const struct
    {
        TIServStatusFlags status;
        TIServCapValue php, phpmail;
    } cases[] = {
        {issNotSupported, icvNo, icvNo}, {issNeverActivated, icvNo, icvNo},
        {issActivated, icvYes, icvYes},  {issActivatedWithNoMail, icvYes, icvNo},
        {issUndefined, icvYes, icvYes},
    };
    for (const auto &c : cases) {
        state.status = c.status;
        // The same site is finished for every row, so the flag is reset to show that each finish
        // marks the site as modified.
        site->SetModified(false);
        ASSERT_TRUE(finish());
        EXPECT_EQ(site->GetIServCap(u"php"_s), c.php) << c.status;
        EXPECT_EQ(site->GetIServCap(u"phpmail"_s), c.phpmail) << c.status;
        EXPECT_TRUE(site->Modified());
    }
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowHostName), u"Acme"_s);
    // The server and the folder box are stored as one text, here ftp.acme.example and www joined
    // by a slash.
    EXPECT_EQ(site->HostFTPServer(), u"ftp.acme.example/www"_s);
    EXPECT_EQ(site->HostLogin(), u"jim"_s);
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowHostID), u"jim"_s);
    EXPECT_EQ(site->HostPassword(), u"secret"_s);
    // The markers around the stored text are removed first, so that only the cleaned exclusion
    // list is compared.
    EXPECT_EQ(RemoveTextMarkers(QxSettings::Get(*site, TQxSite::kRowHostXFiles)), u"/stats"_s);
    EXPECT_EQ(site->HostTrustedIdentities(), u"SHA256:abc"_s);
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowHostFTPServerMode), 0);

    // The custom configuration keeps its protocol and no webspace name.
    state.custom = true;
    state.protocol = 2;
    state.webspace = u"web"_s;
    state.webspaceShown = true;
    ASSERT_TRUE(finish());
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowHostName), QStringLiteral("<Customize>"));
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowHostFTPServerMode), 2);
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowHostSubdomain), QString());
}

// Walks one site through several hosts, each finish starting from what the last one stored. The
// backup question needs both a changed server and a last publication that used i-Services.
TEST_F(HostFinishTest, ChangedServerOffersTheBackupAndListsLostServices)
{
    state.status = issNeverActivated;
    ASSERT_TRUE(finish());
    EXPECT_EQ(asked, 0) << "nothing published with i-Services yet";
    EXPECT_TRUE(warnings.isEmpty()) << "a first host loses nothing";
    state.status = issActivated;
    ASSERT_TRUE(finish());
    // The same server and login again: no question and no list.
    QxSettings::Set(*site, TQxSite::kRowLastPublicationUseIServ, true);
    state.status = issActivatedWithNoMail;
    ASSERT_TRUE(finish());
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(warnings.isEmpty());

    // Another server: Cancel keeps the wizard open and writes nothing more.
    state.server = u"ftp.other.example"_s;
    state.status = issNeverActivated;
    // Cancel makes the finish return false and keeps the old server, but the stored capabilities
    // are already unknown by then.
    EXPECT_FALSE(finish(2));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(site->HostFTPServer(), u"ftp.acme.example/www"_s);
    EXPECT_EQ(site->GetIServCap(u"php"_s), icvUnknown) << "the old capabilities are gone";

    // No goes on; the new host without PHP loses every noted service.
    ASSERT_TRUE(finish(7));
    EXPECT_EQ(site->HostFTPServer(), u"ftp.other.example/www"_s);
    // All lost services come in a single warning, not in one for each.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_THAT(warnings.first().toStdString(), HasSubstr("Comments"));
    EXPECT_THAT(warnings.first().toStdString(), HasSubstr("Form"));
    EXPECT_THAT(warnings.first().toStdString(), HasSubstr("Mailing list"));

    // PHP without mail: the comments still work.
    state.server = u"ftp.third.example"_s;
    state.status = issActivatedWithNoMail;
    ASSERT_TRUE(finish(7));
    ASSERT_EQ(warnings.size(), 1);
    // Comments need only PHP, so they are missing from the list, while the mailing list needs mail
    // and is named.
    EXPECT_THAT(warnings.first().toStdString(), testing::Not(HasSubstr("Comments")));
    EXPECT_THAT(warnings.first().toStdString(), HasSubstr("Mailing list"));
}

} // namespace uqxHostWizard_test
