/*
 * Pins down what is asked or refused before a site is published, how the run's target, criterion
 * and outcome are worked out, and which services a site uses while they are switched off. Tests of
 * P::Checks and P::Walk start from a TCheckState made by Clean() or Everything() and change a few
 * fields. P::Checks gives the questions for a sender in order; P::Walk puts them to a callback and
 * returns a verdict, the ids asked and whether services are to be switched on. The other tests
 * pass plain values, except the last, which opens a site from XML.
 */
#include "steps/publish/uqxPublication.h"

#include "model/uqxSite.h"
#include "steps/publish/uqxWinSCP.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <map>

namespace uqxPublication_test {

using P = TQxPublication;
using Id = P::TCheckId;
using S = P::TSender;
using A = P::TAnswer;
using V = P::TVerdict;

// A site that passes every check, with i-Services in use.
P::TCheckState Clean()
{
    // Fields not set here keep the defaults of TCheckState, and the tests rely on those defaults
    // raising no question: Checks(S::None, Clean()) must come out empty.
    P::TCheckState s;
    s.serverAddress = QStringLiteral("srv/www");
    s.usesIServices = true;
    return s;
}

// A site that meets every question and every refusal that can stand together.
P::TCheckState Everything()
{
    // Starting from Clean() matters: it supplies the server address, whose absence is a refusal of
    // its own, and turns i-Services on, without which their questions would not be expected.
    P::TCheckState s = Clean();
    s.siteModified = true;
    s.optimStopOn = true;
    // A count equal to the maximum is already enough for the limit, so 3 of 3 raises OptimLimit.
    s.optimCount = 3;
    s.optimMax = 3;
    // Two fields describe the last run: whether its result is known, and the result itself. A
    // known failure is what raises LastPublishFailed.
    s.publishSucceededKnown = true;
    s.publishSucceeded = false;
    s.deactivatedServices = {QStringLiteral("Poll")};
    s.internetAvailable = false;
    s.phpCapYes = false;
    s.webpRunning = true;
    s.webpDone = QStringLiteral("3/9");
    return s;
}

// Keeps the order of the checks, so comparing the result with a whole list proves the sequence and
// also that nothing else was raised.
QList<Id> Ids(const QList<P::TCheck> &checks)
{
    QList<Id> ids;
    for (const P::TCheck &c : checks)
        ids.append(c.id);
    return ids;
}

TEST(PublicationChecks, OrderOfTheCommandAndThePublicationChecks)
{
    // This sequence is part of what the user sees, since P::Walk puts the questions in this order
    // and may stop at an early one. A new check needs its place here.
    const QList<Id> all = {Id::SaveChanges, Id::OptimLimit, Id::LastPublishFailed,
                           Id::DeactivatedServices, Id::NoInternet, Id::PhpTest,
                           Id::WebpUnfinished};
    EXPECT_EQ(Ids(P::Checks(S::PublishChanges, Everything())), all);
    EXPECT_EQ(Ids(P::Checks(S::PublishAll, Everything())), all);
    // The scheduled run skips the questions of the command, the save question among them.
    EXPECT_EQ(Ids(P::Checks(S::None, Everything())),
              (QList<Id>{Id::DeactivatedServices, Id::NoInternet, Id::PhpTest,
                         Id::WebpUnfinished}));
    // An erase has neither the optimizer limit nor the i-Services checks.
    EXPECT_EQ(Ids(P::Checks(S::Erase, Everything())),
              (QList<Id>{Id::SaveChanges, Id::NoInternet, Id::WebpUnfinished}));

    // An undefined host replaces all other questions: the state still meets everything in
    // Everything(), yet the wizard is the sole entry.
    P::TCheckState noHost = Everything();
    noHost.hostDefined = false;
    EXPECT_EQ(Ids(P::Checks(S::PublishChanges, noHost)), QList<Id>{Id::HostWizard});
    EXPECT_EQ(Ids(P::Checks(S::None, Clean())), QList<Id>{});
}

// With a maximum of 3, a count of 2 passes while 3 and 4 are blocked. The erase and the scheduled
// run pass even at 9, three times the maximum, because the sender alone exempts them.
TEST(PublicationChecks, OptimizerLimitFromTheMaximumOnAndNeverForEraseOrScheduledRun)
{
    struct Case
    {
        S sender;
        int count;
        bool blocked;
    };
    for (const Case &c : {Case{S::PublishChanges, 4, true}, Case{S::PublishChanges, 3, true},
                          Case{S::PublishChanges, 2, false}, Case{S::PublishAll, 3, true},
                          Case{S::Erase, 9, false}, Case{S::None, 9, false}}) {
        P::TCheckState s = Clean();
        // The limit needs this switch as well as the count; the last lines of the test leave it at
        // its default and expect no block at 9.
        s.optimStopOn = true;
        s.optimMax = 3;
        s.optimCount = c.count;
        const QList<P::TCheck> checks = P::Checks(c.sender, s);
        EXPECT_EQ(Ids(checks).contains(Id::OptimLimit), c.blocked) << int(c.sender) << c.count;
        if (c.blocked) {
            // Taking the first check is right only because Clean() raises no other question. The
            // message must show the actual count in bold, for example <b>4</b>, not the maximum.
            EXPECT_THAT(checks.first().message.toStdString(),
                        testing::HasSubstr("<b>" + std::to_string(c.count) + "</b>"));
        }
    }
    // Only the count is raised here, so a block could come from nothing but the count, which must
    // not be enough by itself.
    P::TCheckState off = Clean();
    off.optimCount = 9;
    EXPECT_FALSE(Ids(P::Checks(S::PublishChanges, off)).contains(Id::OptimLimit));
}

// Each row spoils one aspect of a clean site. The callback answers Yes to everything, so the row
// also proves that a Yes does not carry the walk past the refusal.
TEST(PublicationChecks, RefusalsAndBackupChecksEachEndTheCommand)
{
    struct Case
    {
        const char *name;
        // Edits a fresh Clean() state for its row, so no row can influence the next one.
        std::function<void(P::TCheckState &)> set;
        Id id;
        V verdict;
    };
    // Blank text counts as missing: two spaces for the server address and one space for the backup
    // name must be refused just like empty strings. Two of the refusals do not end plainly but
    // send the user on, to the host wizard or to the i-Services login.
    const std::vector<Case> cases = {
        {"home page", [](auto &s) { s.homePageValid = false; }, Id::HomePage, V::End},
        {"no server", [](auto &s) { s.serverAddress = QStringLiteral("  "); }, Id::NoServer,
         V::OpenHostWizard},
        {"no back-office password", [](auto &s) { s.adminPasswordEmpty = true; },
         Id::AdminPassword, V::OpenISLogin},
        {"backup name",
         [](auto &s) {
             // The backup fields matter once the backup is ticked, so the three backup rows tick
             // it first.
             s.backupTicked = true;
             s.backupName = QStringLiteral(" ");
         },
         Id::BackupName, V::End},
        {"backup folder undefined",
         [](auto &s) {
             s.backupTicked = true;
             // A real name is given so that the blank-name refusal cannot end the walk in place of
             // the folder one.
             s.backupName = QStringLiteral("b");
             s.backupFolderNotDefined = true;
         },
         Id::BackupFolderUndefined, V::End},
        {"backup folder missing",
         [](auto &s) {
             s.backupTicked = true;
             s.backupName = QStringLiteral("b");
             // Here the folder is named but absent from the disk, a separate case from the
             // previous row, where none is defined.
             s.backupFolder = QStringLiteral("/gone");
             s.backupFolderExists = false;
         },
         Id::BackupFolderMissing, V::End},
    };
    for (const Case &c : cases) {
        P::TCheckState s = Clean();
        c.set(s);
        const P::TWalk walk = P::Walk(S::PublishChanges, s, [](const P::TCheck &) { return A::Yes; });
        EXPECT_EQ(walk.verdict, c.verdict) << c.name;
        // Must be an ASSERT, because last() on an empty list is not allowed and the next line
        // calls it.
        ASSERT_FALSE(walk.asked.isEmpty()) << c.name;
        EXPECT_EQ(walk.asked.last(), c.id) << c.name;
    }
    // The password is asked of a site that uses i-Services only, and never for an erase.
    P::TCheckState s = Clean();
    // The password is empty in both checks below. In the first the erase is what drops the
    // question, as i-Services are still in use; in the second it is the site without i-Services,
    // as the sender is an ordinary publication.
    s.adminPasswordEmpty = true;
    EXPECT_FALSE(Ids(P::Checks(S::Erase, s)).contains(Id::AdminPassword));
    s.usesIServices = false;
    EXPECT_FALSE(Ids(P::Checks(S::PublishChanges, s)).contains(Id::AdminPassword));
}

// Follows the walk through a site with many open questions. In the "webp declined" row, for
// example, the failed last run is answered No, the services Yes, the missing connection Yes and
// the PHP test No, and the walk still goes on; the No to the WebP question then ends it.
TEST(PublicationChecks, AnswersDecideWhereTheWalkStops)
{
    struct Case
    {
        const char *name;
        std::map<Id, A> answers; // unlisted questions are answered No
        V verdict;
        // The question at which the walk must stop, or the final one when it gets through.
        Id last;
        bool switchOn;
    };
    const std::vector<Case> cases = {
        {"save declined", {{Id::SaveChanges, A::Cancel}}, V::End, Id::SaveChanges, false},
        {"save accepted", {{Id::SaveChanges, A::Yes}}, V::Save, Id::SaveChanges, false},
        {"verify the host", {{Id::LastPublishFailed, A::Yes}}, V::OpenHostWizard,
         Id::LastPublishFailed, false},
        {"offline cancelled", {}, V::End, Id::NoInternet, true},
        {"php test", {{Id::NoInternet, A::Yes}, {Id::PhpTest, A::Yes}}, V::OpenPhpTest,
         Id::PhpTest, true},
        {"webp declined", {{Id::NoInternet, A::Yes}}, V::End, Id::WebpUnfinished, true},
        {"all through", {{Id::NoInternet, A::Yes}, {Id::WebpUnfinished, A::Yes}}, V::Go,
         Id::WebpUnfinished, true},
    };
    for (const Case &c : cases) {
        P::TCheckState s = Everything();
        // The save question comes first, so it is raised only in the two rows meant to stop there.
        // The others would otherwise meet it with an unplanned No.
        s.siteModified = c.last == Id::SaveChanges;
        // Everything() sits at the optimizer limit, second in the order, which would come before
        // the questions examined here.
        s.optimStopOn = false;
        std::map<Id, A> answers = c.answers;
        // No row lists this question, so it is answered Yes wherever it is reached. That is why
        // switchOn is true in the rows that get past it and false in those that stop at the save
        // or last-publish question.
        answers.emplace(Id::DeactivatedServices, A::Yes);
        const P::TWalk walk = P::Walk(S::PublishChanges, s, [&](const P::TCheck &check) {
            const auto it = answers.find(check.id);
            return it == answers.end() ? A::No : it->second;
        });
        EXPECT_EQ(walk.verdict, c.verdict) << c.name;
        EXPECT_EQ(walk.asked.last(), c.last) << c.name;
        EXPECT_EQ(walk.switchServicesOn, c.switchOn) << c.name;
    }
}

// The address is cut at its first slash or backslash and only that separator becomes "/", so
// "srv\www\site" keeps its second backslash. The login folder is put in front unless the path
// already starts with it: with "/home/user", both "srv/www" and "srv/home/user/www" give
// "/home/user/www". A login folder standing alone loses its trailing slash, while a typed path
// keeps its own.
TEST(PublicationTarget, FirstBackslashAndTheLoginFolder)
{
    struct Case
    {
        const char *address, *pwd, *server, *dir;
    };
    for (const Case &c : {Case{"srv\\www\\site", "/", "srv", "/www\\site"},
                          Case{"srv/www", "/home/user", "srv", "/home/user/www"},
                          Case{"srv/home/user/www", "/home/user", "srv", "/home/user/www"},
                          Case{" srv ", "/", "srv", "/"}, Case{"srv", "/home/user/", "srv", "/home/user"},
                          Case{"srv/www/", "/", "srv", "/www/"}}) {
        const P::TTarget t = P::Target(QString::fromUtf8(c.address), QString::fromUtf8(c.pwd));
        EXPECT_EQ(t.server, QString::fromUtf8(c.server)) << c.address;
        EXPECT_EQ(t.remoteDir, QString::fromUtf8(c.dir)) << c.address << " " << c.pwd;
    }
}

TEST(PublicationTarget, ConnectionAddressKeepsAnyPasswordIntact)
{
    // Chosen for characters that mean something in an address: an "@" left as it is could be taken
    // for the end of the password, and "%" for the start of an escape.
    const QString password = QStringLiteral("a b+c%d@é");
    const QString address = P::ConnectionAddress(1, QStringLiteral("user"), password,
                                                 QStringLiteral("srv"), true);
    // The comparison stops before the accented letter; the round trip through ParseHostAddress
    // below covers the whole password.
    EXPECT_TRUE(address.startsWith(QStringLiteral("ftps://user:a%20b%2Bc%25d%40")));
    const THostAddress parsed = ParseHostAddress(address);
    EXPECT_EQ(parsed.password, password);
    EXPECT_EQ(parsed.host, QStringLiteral("srv"));
    // Unencoded, the password stands as it is.
    EXPECT_EQ(P::ConnectionAddress(0, QStringLiteral("u"), QStringLiteral("p w"),
                                   QStringLiteral("h"), false),
              QStringLiteral("ftp://u:p w@h"));
    // The first argument picks the scheme: 0 gives ftp, 1 ftps and 2 sftp. Empty user and password
    // are accepted.
    EXPECT_TRUE(P::ConnectionAddress(2, {}, {}, QStringLiteral("h"), true).startsWith(u"sftp://"));
}

TEST(PublicationRun, CriterionOutcomeAndFinalStatus)
{
    // Ctrl and Shift are read after the generation: held then gives "time".
    EXPECT_EQ(P::Criterion(S::PublishChanges, true), QStringLiteral("time"));
    // For changed files the held keys decide between "size" and "time". A full publication gives
    // "time" even without them, and an erase gives "empty" even with them.
    EXPECT_EQ(P::Criterion(S::PublishChanges, false), QStringLiteral("size"));
    EXPECT_EQ(P::Criterion(S::None, true), QStringLiteral("time"));
    EXPECT_EQ(P::Criterion(S::PublishAll, false), QStringLiteral("time"));
    EXPECT_EQ(P::Criterion(S::Erase, true), QStringLiteral("empty"));
    // Ctrl alone: still "size", and the command is not a fast one.
    EXPECT_FALSE(P::FastPublish(true));
    EXPECT_TRUE(P::FastPublish(false));

    // A stop wins over the result, so a run that was stopped is neither a success nor a failure,
    // whatever the second argument says.
    EXPECT_EQ(P::Outcome(true, true), P::TOutcome::Stopped);
    EXPECT_EQ(P::Outcome(true, false), P::TOutcome::Stopped);
    EXPECT_EQ(P::Outcome(false, true), P::TOutcome::Success);
    EXPECT_EQ(P::Outcome(false, false), P::TOutcome::Failure);

    // Zero goes with a first argument of true; when it is false, the second one chooses between 2
    // and 3.
    EXPECT_EQ(P::FinalStatus(true, true), 0);
    EXPECT_EQ(P::FinalStatus(false, false), 2);
    EXPECT_EQ(P::FinalStatus(false, true), 3);

    // The host is matched without regard to case and with a path behind it.
    EXPECT_TRUE(P::IsMakerHost(QStringLiteral("FTP.zanvo.net/www")));
    EXPECT_FALSE(P::IsMakerHost(QStringLiteral("srv.example")));
    EXPECT_TRUE(P::SuccessTitle(false, true, true, QStringLiteral("5 s"))
                    .endsWith(QStringLiteral(" but backup has failed (5 s)")));
    EXPECT_TRUE(P::SuccessTitle(true, false, false, QStringLiteral("1 s"))
                    .startsWith(QStringLiteral("Success\r\n")));
}

// Advice falls back step by step: the activation address first, then the support address, then the
// host's web site. Each one that is missing moves the following advice up, so with neither of the
// first two, the advice to contact the host becomes the first text. Without a host name only the
// "not correctly saved" text appears, even though all three addresses are given.
TEST(PublicationRun, AdviceMatrix)
{
    const QString act = QStringLiteral("act.example"), sup = QStringLiteral("sup.example"),
                  web = QStringLiteral("web.example");
    struct Case
    {
        QString host, activate, support, web;
        const char *text1;
        QString url1;
        const char *text2;
        QString url2;
    };
    const std::vector<Case> cases = {
        {{}, act, sup, web, "not correctly saved", {}, "", {}},
        {QStringLiteral("H"), act, sup, web, "already been activated", act, "following address",
         sup},
        {QStringLiteral("H"), act, {}, web, "already been activated", act, "please contact", web},
        {QStringLiteral("H"), {}, sup, {}, "following address", sup, "please contact", {}},
        {QStringLiteral("H"), {}, {}, {}, "please contact", {}, "activate manually", {}},
    };
    for (const Case &c : cases) {
        const P::TAdvice a = P::Advice(c.host, c.activate, c.support, c.web);
        EXPECT_THAT(a.text1.toStdString(), testing::HasSubstr(c.text1)) << c.text1;
        EXPECT_EQ(a.url1, c.url1) << c.text1;
        // An empty expectation needs its own branch, since every string contains the empty string
        // and HasSubstr would accept any text.
        if (*c.text2) {
            EXPECT_THAT(a.text2.toStdString(), testing::HasSubstr(c.text2)) << c.text1;
        } else {
            EXPECT_TRUE(a.text2.isEmpty());
        }
        EXPECT_EQ(a.url2, c.url2) << c.text1;
    }
}

TEST(PublicationChecks, DeactivatedServicesInTheQuestionsOrder)
{
    using Sv = P::TService;
    struct Case
    {
        const char *name;
        P::TServiceUse use;
        QList<Sv> listed;
    };
    P::TServiceUse allOff;
    // The "used" fields stay at their defaults, which must mean unused: only the form to mail is
    // expected from this state.
    allOff.form2mailOn = allOff.commentsOn = allOff.pollOn = allOff.mailingListOn = false;
    P::TServiceUse usedAndOff = allOff;
    usedAndOff.commentsUsed = usedAndOff.pollUsed = usedAndOff.mailingListUsed = true;
    // The "on" fields are not set, so the empty list expected for this state also fixes that
    // services count as on by default.
    P::TServiceUse usedAndOn;
    usedAndOn.commentsUsed = usedAndOn.pollUsed = usedAndOn.mailingListUsed = true;
    const std::vector<Case> cases = {
        // The form to mail is listed whenever it is off, used or not.
        {"nothing used, all off", allOff, {Sv::Form2mail}},
        {"all used and off", usedAndOff, {Sv::Form2mail, Sv::Comments, Sv::Poll, Sv::MailingList}},
        {"all used and on", usedAndOn, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(P::Deactivated(c.use), c.listed) << c.name;

    // The part done of the WebP work, from the indicator's hint.
    EXPECT_EQ(P::WebPDone(QStringLiteral("WebP files (12/40) (a)")), QStringLiteral("12/40"));
    // The count is the text between the first pair of parentheses, so "(a)" is ignored above.
    // Without a complete pair the result is empty.
    EXPECT_EQ(P::WebPDone(QStringLiteral("no count")), QString());
    EXPECT_EQ(P::WebPDone(QStringLiteral("open (only")), QString());
}

class PublicationServiceUseTest : public SiteTest
{};

TEST_F(PublicationServiceUseTest, PagesUseServicesThatTheSiteSwitchedOff)
{
    // Comments on a page and a poll paragraph, while the site has both services off: the
    // topics' own accessors answer false then, which must not hide the use.
    const std::unique_ptr<TQxSite> site = openSite(QStringLiteral(
        "<general><lcid>1033</lcid></general>"
        "<iserv><blog><enabled>0</enabled></blog><poll><enabled>0</enabled></poll></iserv>"
        "<topics><topic uid=\"t\" type=\"page\"><general><name>t</name></general>"
        "<iserv><blog><enabled>1</enabled></blog></iserv><data><items>"
        "<item enabled=\"yes\"><brickvals><brickval uid=\"a\"><poll used=\"yes\"/></brickval>"
        "</brickvals></item></items></data></topic></topics>"));
    // The use is read from the pages and not from the site's switches; both kinds of setting are
    // in the XML above, with opposite values for the comments.
    const P::TServiceUse use = P::ServiceUse(*site);
    EXPECT_TRUE(use.commentsUsed);
    EXPECT_TRUE(use.pollUsed);
    EXPECT_FALSE(use.mailingListUsed);
    EXPECT_EQ(P::Deactivated(use), (QList<P::TService>{P::TService::Comments, P::TService::Poll}));

    // Changes the site itself, so the use has to be read again afterwards; the earlier result
    // would still list both services.
    P::SwitchOn(*site, P::TService::Comments);
    P::SwitchOn(*site, P::TService::Poll);
    EXPECT_TRUE(P::Deactivated(P::ServiceUse(*site)).isEmpty());
}

} // namespace uqxPublication_test
