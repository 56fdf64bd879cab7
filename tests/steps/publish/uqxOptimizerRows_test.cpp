/*
 * Checks the optimizer page's rows: which ones a site gets, their state, and whether they count as
 * issues. It also covers the detail shown for a row and the link and certificate reminders. Most
 * tests start from a site with the advised settings, change one thing, and build the rows again.
 * The current time is passed in as a fixed value, so no result depends on the clock.
 */
#include "steps/publish/uqxOptimizerRows.h"

#include "SharedUni/sNKDateTime.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/SiteAdvice.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QString>
#include <QStringList>

namespace uqxOptimizerRows_test {

using namespace Qt::StringLiterals;

namespace {

// A home page that passes every topic check, and a second topic that fails the meta title.
const QString kTopics =
    u"<topic uid=\"home\" type=\"page\"><general><name>Home</name><meta><title>A fine home "
    "page</title><description>Home.</description></meta></general></topic>"
    "<topic uid=\"t2\" type=\"page\"><general><name>Second</name><htmlfilename>t2.html"
    "</htmlfilename><meta><description>Two.</description></meta></general></topic>"_s;

// Dates count in days, so the .5 is noon, subtracting 1 goes back a day and subtracting 2.0 / 24
// goes back two hours.
const TDateTime kNow = 46000.5;

// Builds the starting site and finds rows by id, so the tests don't depend on a row's position.
class OptimizerRowsTest : public SiteTest
{
protected:
    // Not free of issues: the second topic still lacks its meta title, and no link check is
    // recorded. The image date is set to kNow because a site that was never optimised would get a
    // warning on row 7.
    std::unique_ptr<TQxSite> clean()
    {
        auto s = openTopics(kTopics);
        SetAllAdvised(*s);
        s->SetLastImgOptimDate(kNow);
        return s;
    }
    static QList<int> ids(const TQxOptimRows &rows)
    {
        QList<int> list;
        for (const TQxOptimRow &r : rows.Rows)
            list << r.Id;
        return list;
    }
    // Returns a reference into the given rows, so a result built on the fly must be copied or read
    // within the same statement. An id that is absent gives a default row instead of failing, and
    // for an id that occurs twice, such as -1, the first row is returned.
    static const TQxOptimRow &row(const TQxOptimRows &rows, int id)
    {
        for (const TQxOptimRow &r : rows.Rows)
            if (r.Id == id)
                return r;
        static const TQxOptimRow none;
        return none;
    }
    // Records a link check directly in the settings, without running one. In spite of the name,
    // passing false records a check that failed.
    static void passedCheck(TQxSite &s, TDateTime when, bool passed = true)
    {
        QxSettings::Set(s, TQxSite::kRowLastLinkCheckDate, when);
        QxSettings::Set(s, TQxSite::kRowLastLinkCheckPassed, passed);
    }
};

} // namespace

TEST_F(OptimizerRowsTest, EighteenRowsOrSeventeenWithoutGdpr)
{
    auto s = clean();
    s->SetComplyToGDPR(true);
    // The result is a snapshot: switching GDPR off further down does not change it, so the checks
    // at the end still read these rows.
    const TQxOptimRows rows = BuildOptimizerRows(*s, kNow);
    // The two fixed rows share the id -1, which is why they are reached by position below. Row 16
    // is the one that disappears without GDPR.
    EXPECT_EQ(ids(rows), (QList<int>{-1, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16,
                                     17}));
    s->SetComplyToGDPR(false);
    EXPECT_EQ(ids(BuildOptimizerRows(*s, kNow)),
              (QList<int>{-1, -1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 17}));
    // The fixed rows are satisfied and never open anything; the meta-title row lists t2 and its
    // hint shows the name literally.
    EXPECT_EQ(rows.Rows.at(0).State, osSatisfied);
    EXPECT_FALSE(rows.Rows.at(1).Clickable);
    const TQxOptimRow &title = row(rows, 3);
    EXPECT_EQ(title.State, osImportant);
    EXPECT_TRUE(title.Clickable);
    // The hint is rich text, so the title's angle brackets are escaped, and the uids of the
    // failing topics follow the first line break tag.
    EXPECT_EQ(title.Hint, u"<b>Meta &lt;title&gt;</b><br>t2"_s);
}

TEST_F(OptimizerRowsTest, IgnoredWarningsLeaveOrangeRowsOutOfTheCountButNotUnknownOnes)
{
    // A menu link never checked leaves the dead-link row unknown.
    auto s = openTopics(kTopics + u"<topic uid=\"ext\" type=\"external\"><general><name>Out"
                                  "</name><title>https://a.example/</title></general></topic>"_s);
    SetAllAdvised(*s);
    s->SetLastImgOptimDate(kNow);
    // Leaves row 16 out, so that the cookie settings have no part in the count.
    s->SetComplyToGDPR(false);
    s->SetUseRSS(false); // orange
    s->SetUseSSL(false); // orange without a cart
    // Rebuilds the rows at each call, so it reflects the settings of that moment.
    const auto count = [&] { return BuildOptimizerRows(*s, kNow).Issues; };
    const int withWarnings = count();
    s->SetOptimIgnoreWarnings(true);
    const TQxOptimRows ignoring = BuildOptimizerRows(*s, kNow);
    // The two settings switched off above account for the difference of 2. An ignored row keeps
    // its state and its hint and merely stops counting as an issue.
    EXPECT_EQ(ignoring.Issues, withWarnings - 2);
    EXPECT_EQ(row(ignoring, 13).State, osWarning);
    EXPECT_FALSE(row(ignoring, 13).Hint.isEmpty());
    // t2's meta title (important) stays counted.
    EXPECT_TRUE(row(ignoring, 3).Issue);
    EXPECT_EQ(row(ignoring, 12).State, osUnknown);
    EXPECT_TRUE(row(ignoring, 12).Issue);
}

TEST_F(OptimizerRowsTest, BadgeCaptionAboveNine)
{
    // Nine is the last number shown; from ten on the badge has a fixed sign, which keeps it one
    // character wide.
    EXPECT_EQ(OptimBadgeCaption(9), u"9"_s);
    EXPECT_EQ(OptimBadgeCaption(10), u"!"_s);
}

TEST_F(OptimizerRowsTest, ImageRowAfterThirtyWholeDaysAndWithUnsavedMedia)
{
    auto s = clean();
    const auto state = [&](TDateTime now) { return row(BuildOptimizerRows(*s, now), 7).State; };
    // 29.99 days make 29 whole days and still pass, while exactly 30 is already too old.
    s->SetLastImgOptimDate(kNow - 29.99);
    EXPECT_EQ(state(kNow), osSatisfied);
    s->SetLastImgOptimDate(kNow - 30);
    EXPECT_EQ(state(kNow), osWarning);
    s->SetLastImgOptimDate(kNow);
    // Unsaved media raise the warning even though the last optimisation is dated right now.
    s->FMediaLib->FModified = true;
    EXPECT_EQ(state(kNow), osWarning);
    s->FMediaLib->FModified = false;
    // Never optimised.
    s->SetLastImgOptimDate(0);
    EXPECT_EQ(state(kNow), osWarning);
}

TEST_F(OptimizerRowsTest, PersonalDataRowMarkers)
{
    auto s = clean();
    s->SetComplyToGDPR(true);
    struct Case
    {
        bool banner, custom;
        int state;
        QString advice;
    };
    // A missing banner is important, while a missing custom consent is just a warning. The case
    // with both missing is not covered here.
    const Case cases[] = {
        {true, true, osSatisfied, QString()},
        {false, true, osImportant, u"NoCookieConsentBanner"_s},
        {true, false, osWarning, u"NoCustomCookieConsent"_s},
    };
    for (const Case &c : cases) {
        s->SetShowCookieConsent(c.banner);
        s->SetUseCustomCookieConsent(c.custom);
        // Copied by value, because the rows it comes from are destroyed at the end of this
        // statement.
        const TQxOptimRow r = row(BuildOptimizerRows(*s, kNow), 16);
        EXPECT_EQ(r.State, c.state);
        EXPECT_EQ(r.Advice, c.advice);
        const TQxOptimDetail d = OptimizerDetail(16, r.Hint);
        if (!c.advice.isEmpty()) {
            // The advice of this row is a marker, not a list of topics, so the message form is
            // expected.
            EXPECT_FALSE(d.ListForm);
            EXPECT_EQ(d.Tag, 45008);
            EXPECT_TRUE(d.ButtonVisible);
        }
    }
}

TEST_F(OptimizerRowsTest, TargetsAndForms)
{
    // Pairs of row id and target tag, where -1 means the row leads nowhere.
    const std::pair<int, int> targets[] = {{6, 45007}, {13, 45007}, {9, 45006}, {10, 45006},
                                           {11, 45010}, {14, 45010}, {15, 45009}, {17, 45009},
                                           {7, 100000}, {8, -1},     {12, -1},    {2, -1}};
    for (const auto &[id, tag] : targets)
        EXPECT_EQ(OptimTargetTag(id, true), tag) << id;
    // With false as the second argument row 16 has no target, whereas its details in the personal
    // data test carry 45008.
    EXPECT_EQ(OptimTargetTag(16, false), -1);

    // List form: the intro keeps the hint's heading, the lines follow its first "<br>".
    const TQxOptimDetail list = OptimizerDetail(3, u"<b>Meta &lt;title&gt;</b><br>a\r\nb(fr)"_s);
    EXPECT_TRUE(list.ListForm);
    EXPECT_EQ(list.Lines, (QStringList{u"a"_s, u"b(fr)"_s}));
    EXPECT_TRUE(list.Intro.startsWith(u"<b>Meta &lt;title&gt;</b><br><br>"_s));
    EXPECT_EQ(list.ButtonCaption, u"Edit the selected topic"_s);
    EXPECT_TRUE(list.ButtonVisible);
    // Message form: the hint itself, and "Modify" names the row.
    const TQxOptimDetail message = OptimizerDetail(13, u"<b>RSS</b><br><br>advice"_s);
    EXPECT_FALSE(message.ListForm);
    EXPECT_EQ(message.Intro, u"<b>RSS</b><br><br>advice"_s);
    EXPECT_EQ(message.ButtonCaption, u"Modify \"RSS\""_s);
    // A message without a target hides the button.
    EXPECT_FALSE(OptimizerDetail(8, u"<b>Site menu</b><br>x"_s).ButtonVisible);
    // The description intro names the first refused length.
    EXPECT_TRUE(TopicWarningsIntro(4).contains(u"<b>less than 268 characters</b>"_s));
    EXPECT_TRUE(TopicWarningsIntro(3).contains(u"Meta &lt;title&gt;"_s));
    // An id that has no topic list gives an empty intro.
    EXPECT_TRUE(TopicWarningsIntro(7).isEmpty());
}

TEST_F(OptimizerRowsTest, DeadLinkReminderStates)
{
    auto s = clean();
    bool passed = true;
    // With no check on record the state is unknown and the output flag is left alone, so callers
    // must give it a value first.
    EXPECT_EQ(DeadLinkCheckState(*s, kNow, &passed), osUnknown);
    EXPECT_TRUE(passed); // untouched without a check
    EXPECT_EQ(DeadLinkCheckAge(*s, kNow), QString());
    struct Case
    {
        const char *frequency;
        double age;
        int state;
    };
    // Ages are in days. A check expires on reaching its interval: 6.9 days pass for "weekly" and 7
    // do not. "automatic" has no period of grace, as 0.001 day, about 86 seconds, is already too
    // old.
    const Case cases[] = {
        {"daily", 23.0 / 24, osSatisfied}, {"daily", 1, osUnknown},
        {"weekly", 6.9, osSatisfied},      {"weekly", 7, osUnknown},
        {"monthly", 29.9, osSatisfied},    {"monthly", 30, osUnknown},
        {"yearly", 364.9, osSatisfied},    {"yearly", 365, osUnknown},
        {"automatic", 0.001, osUnknown},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.frequency);
        s->SetOptimDeadLinkFrequency(QLatin1String(c.frequency));
        passedCheck(*s, kNow - c.age);
        EXPECT_EQ(DeadLinkCheckState(*s, kNow, &passed), c.state) << c.age;
    }
    // This check is one day old, which would be expired for "daily", yet the state is important: a
    // failure outranks the age. No age is told for it either.
    passedCheck(*s, kNow - 1, false);
    s->SetOptimDeadLinkFrequency(u"daily"_s);
    EXPECT_EQ(DeadLinkCheckState(*s, kNow, &passed), osImportant);
    EXPECT_FALSE(passed);
    EXPECT_EQ(DeadLinkCheckAge(*s, kNow), QString());
    // Under five minutes no age is told.
    passedCheck(*s, kNow - 299.0 / 86400);
    EXPECT_EQ(DeadLinkCheckAge(*s, kNow), QString());
    passedCheck(*s, kNow - 2.0 / 24);
    EXPECT_EQ(DeadLinkCheckAge(*s, kNow), u"2 hours"_s);
}

TEST_F(OptimizerRowsTest, CertificateReminderStates)
{
    auto s = clean();
    s->SetUseSSL(true);
    s->SetSSLExpDate(kNow + 10);
    EXPECT_EQ(SSLCheckState(*s, kNow), osImportant);
    // The same certificate, ten days from expiry, is a problem under the setting left by clean()
    // but not when the warning starts at 7 days.
    s->SetOptimSSLExpWarningDays(7);
    EXPECT_EQ(SSLCheckState(*s, kNow), osSatisfied);
    s->SetSSLExpDate(kNow - 1);
    EXPECT_EQ(SSLCheckState(*s, kNow), osImportant);
    // The certificate is still expired here, but with SSL off its date no longer matters and the
    // state drops to a warning.
    s->SetUseSSL(false);
    EXPECT_EQ(SSLCheckState(*s, kNow), osWarning);
    // A shop without SSL is important.
    auto shop = openTopics(u"<topic uid=\"shop\" type=\"catalogue\"><general><useprice>1"
                           "</useprice><usecart>1</usecart></general></topic>"_s);
    // Guards the check below: if the topic's settings did not switch the cart on, the state would
    // be the plain warning.
    ASSERT_TRUE(shop->IsCartUsed());
    EXPECT_EQ(SSLCheckState(*shop, kNow), osImportant);
    // The lookup goes by the item's stored value, and a value that is not in the list gives -1.
    EXPECT_EQ(ReminderItemIndex(SSLWarningItems(), u"14"_s), 1);
    EXPECT_EQ(ReminderItemIndex(SSLWarningItems(), u"15"_s), -1);
    EXPECT_EQ(ReminderItemIndex(DeadLinkFrequencyItems(), u"weekly"_s), 2);
}

TEST_F(OptimizerRowsTest, WarningLinesAreDrawnByName)
{
    // The name is escaped for XML, so the stored name holds real bold tags, which the warning line
    // passes on as markup.
    auto s = openTopics(u"<topic uid=\"a\" type=\"page\"><general><name>&lt;b&gt;Bold&lt;/b&gt;"
                        "</name></general></topic>"_s);
    EXPECT_EQ(TopicWarningText(*s, u"a(fr,de)"_s), u"<b>Bold</b>  (FR,DE)"_s);
    // When a count is present it alone is shown and the language part is dropped; without one, as
    // above, the language codes are put in capitals.
    EXPECT_EQ(TopicWarningText(*s, u"a(3)(en,fr=3)"_s), u"<b>Bold</b>  (3)"_s);
    EXPECT_EQ(TopicWarningText(*s, u"a"_s), u"<b>Bold</b>"_s);
    // The topic does not exist, so the line is returned unchanged instead of being left blank.
    EXPECT_EQ(TopicWarningText(*s, u"gone(fr)"_s), u"gone(fr)"_s);
    const TQxWarningLine w = SplitWarningLine(u"a(3)(en,fr=3)"_s);
    EXPECT_EQ(w.Uid, u"a"_s);
    // The inner part runs from the first opening parenthesis to the last closing one, so the pair
    // in the middle stays in it.
    EXPECT_EQ(w.Inner, u"3)(en,fr=3"_s);
}

} // namespace uqxOptimizerRows_test
