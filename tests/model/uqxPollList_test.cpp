// The working copy of the site's polls, the rules of their choice lines, and the reset request
// the host's poll script checks.
#include "model/uqxPollList.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QUrl>

namespace uqxPollList_test {

using namespace Qt::StringLiterals;

namespace {

// Ids 3 and 7 with the counter at 8, so the next poll created gets 8. Poll 3 has choices but no
// savevote element, poll 7 has savevote 0 but no choices; the tests rely on a missing savevote
// reading as true. The line break between choices is written as character references, since XML
// line-end handling would reduce a literal CR LF to LF.
const QString kTwoPolls =
    u"<iserv><poll><nextuid>8</nextuid></poll><polls>"
    "<poll id=\"3\" used=\"yes\"><name>Pets</name><intro>Best pet?</intro>"
    "<choices>##1##Cats&#13;&#10;##2##Dogs</choices></poll>"
    "<poll id=\"7\" used=\"yes\"><name>Visits</name><savevote>0</savevote></poll>"
    "</polls></iserv>"_s;

class PollListTest : public SiteTest
{
protected:
    // Serialises the polls element held by the site itself, never a working copy, so comparing two
    // results shows whether an edit reached the site. A site without that element gives a null
    // string.
    QString storedPolls() const
    {
        const TXMLTag *polls = std::as_const(*site->FXMLData).FindTag(u"site.iserv.polls"_s);
        return polls ? polls->GenerateXML() : QString();
    }
    // Null until a test calls openSite, hence the ASSERT_TRUE that follows each call.
    std::unique_ptr<TQxSite> site;
};

} // namespace

// Each line typed becomes one choice, with its code counted from 1. Trimming also removes the CR
// of a CR LF ending. One trailing line break does not count as a blank choice: "Daily\n" is
// TooFew, not EmptyChoice, while a blank line between two choices refuses the whole input and
// yields no lines.
TEST(PollChoicesTest, NewChoicesAreTrimmedAndNumbered_BlankOrSingleRefused)
{
    const struct
    {
        const char *typed;
        TQxNewPollChoices::TStatus status;
        QStringList lines;
    } cases[] = {
        {" Daily \nWeekly\r\n Monthly",
         TQxNewPollChoices::Ok,
         {u"##1##Daily"_s, u"##2##Weekly"_s, u"##3##Monthly"_s}},
        {"Daily\nYearly\n", TQxNewPollChoices::Ok, {u"##1##Daily"_s, u"##2##Yearly"_s}},
        {"Daily\n\nYearly", TQxNewPollChoices::EmptyChoice, {}},
        {"Daily\n   \nYearly", TQxNewPollChoices::EmptyChoice, {}},
        {"Daily", TQxNewPollChoices::TooFew, {}},
        {"Daily\n", TQxNewPollChoices::TooFew, {}},
        {"", TQxNewPollChoices::TooFew, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const TQxNewPollChoices result = NumberNewPollChoices(QString::fromUtf8(c.typed));
        EXPECT_EQ(result.Status, c.status);
        EXPECT_EQ(result.Lines, c.lines);
    }
}

// The code comes from the old line and the rest from the typed text, so a typed marker can't be
// taken for a second code. Two hashes with a space between them go together with that space: "
// Every# #week " becomes "Everyweek", whereas the space after "##Every##" stays. An empty result
// means the name was refused.
TEST(PollChoicesTest, RenamingKeepsTheCodeAndDropsMarkers)
{
    const struct
    {
        const char *line, *typed, *expected;
    } cases[] = {
        {"##2##Weekly", "Every week", "##2##Every week"},
        {"##2##Weekly", "##Every## week", "##2##Every week"},
        {"##2##Weekly", " Every# #week ", "##2##Everyweek"},
        {"##12##Weekly", "Often", "##12##Often"},
        {"##2##Weekly", "   ", ""},
        // Nothing left once the markers are gone: refused as an empty choice.
        {"##2##Weekly", " #### ", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(RenamedPollChoice(QString::fromUtf8(c.line), QString::fromUtf8(c.typed)),
                  QString::fromUtf8(c.expected));
    }
}

// The second argument is the index, the third the offset. Code and text travel together, so after
// the move ##2## stands first and the codes are not renumbered.
TEST(PollChoicesTest, MovingExchangesWholeLinesWithinTheList)
{
    QStringList lines{u"##1##Daily"_s, u"##2##Weekly"_s, u"##3##Yearly"_s};
    EXPECT_TRUE(MovePollChoice(lines, 0, 1));
    EXPECT_EQ(lines, (QStringList{u"##2##Weekly"_s, u"##1##Daily"_s, u"##3##Yearly"_s}));
    // Targets -1 and 3 fall outside the three lines, and index 5 is itself out of range. Each
    // refusal must leave the list untouched, which the last comparison checks.
    EXPECT_FALSE(MovePollChoice(lines, 0, -1));
    EXPECT_FALSE(MovePollChoice(lines, 2, 1));
    EXPECT_FALSE(MovePollChoice(lines, 5, -1));
    EXPECT_EQ(lines, (QStringList{u"##2##Weekly"_s, u"##1##Daily"_s, u"##3##Yearly"_s}));
}

TEST_F(PollListTest, EditsStayInTheCopyUntilStored_CreatedIdsAreUsedAtOnce)
{
    site = openSite(kTwoPolls);
    ASSERT_TRUE(site);
    const QString before = storedPolls();
    {
        // The inner block ends this copy's life before the site is checked, so its rename,
        // deletion and new poll are lost.
        TQxPollList polls(*site);
        ASSERT_EQ(polls.Count(), 2);
        EXPECT_EQ(polls.Id(polls.Poll(1)), u"7"_s);
        EXPECT_EQ(polls.Choices(polls.Poll(0)), (QStringList{u"##1##Cats"_s, u"##2##Dogs"_s}));
        EXPECT_TRUE(polls.SaveVote(polls.Poll(0)));
        EXPECT_FALSE(polls.SaveVote(polls.Poll(1)));
        polls.SetName(polls.Poll(0), u"Animals"_s);
        polls.Delete(polls.Poll(1));
        TXMLTag *created = polls.Create(u"New"_s, u"Why?"_s, {u"##1##A"_s, u"##2##B"_s}, false);
        EXPECT_EQ(polls.Id(created), u"8"_s);
        EXPECT_EQ(created->GetAttr(u"used"_s), u"yes"_s);
        // Dropped without Store: the list is as it was, the id handed out stays used.
    }
    EXPECT_EQ(storedPolls(), before);
    // Create took 8 and moved the site's counter to 9 straight away, without Store. That write
    // alone marks the site as modified, although its poll list is unchanged.
    EXPECT_EQ(QxSettings::Get(*site, TQxSite::kRowISPollNextUID), 9);
    EXPECT_TRUE(site->Modified());

    // A fresh copy starts from the site's list, so it holds polls 3 and 7 again and its new poll
    // gets 9, not 8.
    TQxPollList polls(*site);
    polls.SetChoices(polls.Poll(0), {u"##2##Dogs"_s, u"##1##Cats"_s});
    polls.Create(u"Next"_s, u"Q"_s, {u"##1##A"_s, u"##2##B"_s}, true);
    // Create has already set the flag through the counter; clearing it here makes the next check
    // prove that Store sets it too.
    site->SetModified(false);
    polls.Store();
    EXPECT_TRUE(site->Modified());
    TQxPollList again(*site);
    ASSERT_EQ(again.Count(), 3);
    EXPECT_EQ(again.Id(again.Poll(2)), u"9"_s);
    EXPECT_EQ(again.Choices(again.Poll(0)), (QStringList{u"##2##Dogs"_s, u"##1##Cats"_s}));
    // Reads the raw setting: the lines are joined by CR LF in their new order, with none after the
    // last.
    EXPECT_EQ(QxSettings::Get(*site, again.Poll(0), QxElementRows::kRowPoll_Choices),
              u"##2##Dogs\r\n##1##Cats"_s);

    // An emptied list stays in the site as an empty one.
    while (again.Count() > 0)
        again.Delete(again.Poll(0));
    again.Store();
    EXPECT_EQ(TQxPollList(*site).Count(), 0);
    EXPECT_NE(std::as_const(*site->FXMLData).FindTag(u"site.iserv.polls"_s), nullptr);
}

TEST_F(PollListTest, ResetRequest_PostsIdTimeAndTheirCode)
{
    site = openSite(kTwoPolls);
    ASSERT_TRUE(site);
    EXPECT_TRUE(PollResetRequest(*site, u"3"_s, 1700000000).Url.isEmpty())
        << "no public address: nothing to send";

    QxSettings::Set(*site, TQxSite::kRowRemoteSite, u"www.example.com/"_s);
    const TQxPollResetRequest plain = PollResetRequest(*site, u"3"_s, 1700000000);
    EXPECT_EQ(plain.Url, u"http://www.example.com/_iserv/poll/poll.php"_s);
    // Must stop the test on failure, because the at() calls below need all three fields.
    ASSERT_EQ(plain.Fields.size(), 3);
    EXPECT_EQ(plain.Fields.at(0), (std::pair{u"uid"_s, u"3"_s}));
    EXPECT_EQ(plain.Fields.at(1), (std::pair{u"t"_s, u"1700000000"_s}));
    // The code covers id and time joined by a colon. Without the separator, poll 3 at 1700000000
    // and poll 31 at 700000000 would both give "31700000000" and share a code.
    EXPECT_EQ(plain.Fields.at(2).second, site->CounterCode(u"poll-reset:"_s, u"3:1700000000"_s));
    EXPECT_EQ(plain.Fields.at(2).second.size(), 64);
    // Another time or poll is another code: none can be reused for the other.
    EXPECT_NE(PollResetRequest(*site, u"3"_s, 1700000001).Fields.at(2).second,
              plain.Fields.at(2).second);
    EXPECT_NE(PollResetRequest(*site, u"31"_s, 1700000000).Fields.at(2).second,
              plain.Fields.at(2).second);

    // Just the scheme changes with SSL; the time is arbitrary here, as it does not appear in the
    // URL.
    site->SetUseSSL(true);
    EXPECT_EQ(PollResetRequest(*site, u"3"_s, 1).Url,
              u"https://www.example.com/_iserv/poll/poll.php"_s);
}

TEST_F(PollListTest, ResetSucceedsOnlyOnAnExactOK)
{
    site = openSite(kTwoPolls);
    ASSERT_TRUE(site);
    int sent = 0;
    const auto answering = [&](const QString &body) {
        return [&sent, body](const TQxPollResetRequest &) {
            ++sent;
            return body;
        };
    };
    // The sender would answer "OK", so the failure can come only from the missing address.
    EXPECT_FALSE(ResetPollVotes(*site, u"3"_s, answering(u"OK"_s)));
    EXPECT_EQ(sent, 0) << "no address, no request";
    QxSettings::Set(*site, TQxSite::kRowRemoteSite, u"www.example.com"_s);
    // The reply is compared as it stands, without trimming or case folding: a trailing line break
    // or a leading space already counts as failure.
    const struct
    {
        const char *body;
        bool success;
    } cases[] = {{"OK", true},   {"ok", false}, {"OK\n", false},
                 {" OK", false}, {"", false},   {"KO", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        EXPECT_EQ(ResetPollVotes(*site, u"3"_s, answering(QString::fromUtf8(c.body))), c.success);
    }
}

} // namespace uqxPollList_test
