/*
 * Checks the settings of the newsletter popup: default texts that depend on whether the site sells
 * anything, numbers cleaned up before they are stored, an end date that moves until one is set,
 * and a switch that hands the mailing list to an outside service. Each test compares what the
 * getters answer with what the document holds, through a helper that makes an absent element
 * visible. The setters compare with the value in force, so passing a default leaves the document
 * alone.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"

#include "support/SiteFixture.h"
#include "support/TextTranslator.h"
#include "support/ZanvoTest.h"

#include <QScopeGuard>
#include <QThread>

#include <functional>

namespace uqxSiteSubscribe_test {

namespace {

// Ends with a dot because the keys are appended directly; a key may itself be a path, such as
// "img.width".
const QString Popup = QStringLiteral("site.iserv.mailinglist.popup.");

// Reads the document past the getters, which would answer a default. The text "<missing>" stands
// for an absent element, so "nothing was written" can be told from "the default was written".
QString Stored(const TQxSite &site, const char *key)
{
    return site.FXMLData->ReadString(Popup + QLatin1String(key), QStringLiteral("<missing>"));
}

} // namespace

TEST_F(SiteTest, SubscribePopup_DefaultTextsFollowTheShop)
{
    // Translates a single text and answers a null string for the others. The message below is
    // still expected in English, which shows that a null answer falls back to the source text.
    SetUITranslator(TranslatorOf([](const QString &text) {
        if (text == QLatin1String("Subscribe to our newsletter"))
            return QStringLiteral("Abonnez-vous");
        return QString();
    }));
    // The translator is global to the process, so it is taken out again on leaving the test.
    const auto untranslated = qScopeGuard([] { SetUITranslator({}); });

    auto site = openTopics(QStringLiteral("<topic uid=\"p\" type=\"page\"><general/></topic>"));
    EXPECT_EQ(site->SubscribePopupTitle(), QStringLiteral("Abonnez-vous"));
    EXPECT_EQ(site->SubscribePopupMessage(),
              QStringLiteral("Leave us your email address to be informed each month of our latest "
                             "news and upcoming events"));
    // Storing the text of the moment writes nothing.
    site->SetSubscribePopupTitle(QStringLiteral("Abonnez-vous"));
    EXPECT_EQ(Stored(*site, "title"), QStringLiteral("<missing>"));
    EXPECT_FALSE(site->Modified());

    auto shop = openTopics(QStringLiteral("<topic uid=\"c\" type=\"catalogue\"><general>"
                                          "<useprice>1</useprice></general></topic>"));
    // A catalogue topic with useprice set to 1 is enough to turn the site into a shop and change
    // both default texts.
    EXPECT_EQ(shop->SubscribePopupTitle(), QStringLiteral("Don't leave without getting 15% off"));
    EXPECT_EQ(
        shop->SubscribePopupMessage(),
        QStringLiteral("Join our club to get 15% off your purchase. Offer valid until 12/31"));
    // A stored text stands whatever the shop does.
    shop->SetSubscribePopupTitle(QStringLiteral("Abonnez-vous"));
    EXPECT_EQ(shop->SubscribePopupTitle(), QStringLiteral("Abonnez-vous"));
    // The same title wrote nothing on the first site, where it equalled the default. Here the
    // default is the 15% text, so it differs and is stored.
    EXPECT_TRUE(shop->Modified());
}

// A usable number is stored in a normal form: blanks and leading zeros go and the unit is added or
// put in small letters, so "0450" becomes "450px". Any other text, such as "50%", "-300px" or a
// number too large for 32 bits, has the current value written instead: "wide" on a new site stores
// "600px" and marks it. Only the value in force itself, "600px", writes nothing.
TEST_F(SiteTest, SubscribePopup_NumbersAreNormalisedOrKeepTheCurrentValue)
{
    using Setter = void (TQxSite::*)(const QString &);
    struct Case
    {
        Setter set;
        const char *key;
        const char *value;
        const char *stored; // what the element holds afterwards
        bool modified;
    } cases[] = {
        {&TQxSite::SetSubscribePopupWidth, "maxwidth", "450PX", "450px", true},
        {&TQxSite::SetSubscribePopupWidth, "maxwidth", " 450 px", "450px", true},
        {&TQxSite::SetSubscribePopupWidth, "maxwidth", "0450", "450px", true},
        {&TQxSite::SetSubscribePopupWidth, "maxwidth", "wide", "600px", true},
        {&TQxSite::SetSubscribePopupWidth, "maxwidth", "px", "600px", true},
        {&TQxSite::SetSubscribePopupWidth, "maxwidth", "50%", "600px", true},
        {&TQxSite::SetSubscribePopupWidth, "maxwidth", "-300px", "600px", true},
        {&TQxSite::SetSubscribePopupWidth, "maxwidth", "99999999999px", "600px", true},
        {&TQxSite::SetSubscribePopupWidth, "maxwidth", "600px", "<missing>", false},
        {&TQxSite::SetSubscribeImgWidth, "img.width", "120", "120px", true},
        {&TQxSite::SetSubscribeImgWidth, "img.width", "260px", "<missing>", false},
        {&TQxSite::SetSubscribeTriggerSeconds, "trig_secs", "10", "10", true},
        {&TQxSite::SetSubscribeTriggerSeconds, "trig_secs", "soon", "5", true},
        {&TQxSite::SetSubscribeTriggerSeconds, "trig_secs", "", "5", true},
        {&TQxSite::SetSubscribeTriggerSeconds, "trig_secs", "5", "<missing>", false},
        {&TQxSite::SetSubscribeFrequencyDays, "freq_days", "030", "30", true},
        {&TQxSite::SetSubscribeFrequencyDays, "freq_days", "1e3", "90", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.value);
        // A new site for each row, so that the current value is the default and the modified flag
        // starts clear.
        auto site = openSite(QString());
        (site.get()->*c.set)(QLatin1String(c.value));
        EXPECT_EQ(Stored(*site, c.key), QLatin1String(c.stored));
        EXPECT_EQ(site->Modified(), c.modified);
    }

    // A text that is no number keeps a value stored before.
    auto site = openSite(QStringLiteral("<iserv><mailinglist><popup><maxwidth>350px</maxwidth>"
                                        "</popup></mailinglist></iserv>"));
    // The value kept is the stored 350px, not the 600px default that the rows above fall back to.
    site->SetSubscribePopupWidth(QStringLiteral("auto"));
    EXPECT_EQ(site->SubscribePopupWidth(), QStringLiteral("350px"));
}

// Without a stored date the getter works out the present moment plus one day at each call. A
// TDateTime counts in days, so adding 1.0 is one day.
TEST_F(SiteTest, SubscribePopup_EndDateIsADayAheadUntilStored)
{
    auto site = openSite(QString());
    // Taken before the call, and Now() is read again after it, so the answer is held between two
    // limits however slowly the test runs.
    const TDateTime before = Now();
    const TDateTime first = site->SubscribeEndDate();
    EXPECT_GE(first, before + 1.0);
    EXPECT_LE(first, Now() + 1.0);
    // Long enough for the clock to move on, so that a second answer computed afresh is strictly
    // later.
    QThread::msleep(20);
    EXPECT_GT(site->SubscribeEndDate(), first);

    TDateTime date = 0;
    ASSERT_TRUE(TryEncodeDateTime(2030, 12, 31, 23, 59, 0, 0, date));
    site->SetSubscribeEndDate(date);
    EXPECT_EQ(site->SubscribeEndDate(), date);
    // The date is stored in separate parts, the year in an element of its own.
    EXPECT_EQ(site->FXMLData->ReadInteger(Popup + QStringLiteral("enddate.date.year")), 2030);
    site->SetModified(false);
    site->SetSubscribeEndDate(date);
    EXPECT_FALSE(site->Modified());
}

TEST_F(SiteTest, SubscribePopup_LetrixSwitchMarksNothingAndDecidesTheMailingList)
{
    auto site = openSite(QStringLiteral("<iserv><mailinglist><enabled>0</enabled></mailinglist>"
                                        "</iserv>"));
    site->SetUseSubscribePopup(true);
    // The popup needs somewhere to put the addresses, so the list counts as used although its own
    // switch is stored as 0.
    EXPECT_TRUE(site->UseISMailingList());
    // Cleared so that the check below sees only the effect of SetIsLetrixUsed.
    site->SetModified(false);

    site->SetIsLetrixUsed(true);
    EXPECT_TRUE(site->IsLetrixUsed());
    EXPECT_FALSE(site->Modified());
    // The outside service collects the addresses: the site's own list is not needed.
    EXPECT_FALSE(site->UseISMailingList());
}

} // namespace uqxSiteSubscribe_test
