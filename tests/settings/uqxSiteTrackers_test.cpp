/*
 * Checks the settings for visitor tracking and search engines. An event switch has a stored value
 * and an effective one: the getter answers true only when the switch is on and its service has a
 * code or pixel id, and the setter compares with that effective answer. The other tests cover the
 * cleaning of a pixel id, the form a Google verification file name must have, and element names
 * and defaults that documents depend on.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <utility>

namespace uqxSiteTrackers_test {

namespace {

// Event switches stored on while no code or pixel id is set.
const QString SwitchesOn =
    QStringLiteral("<google><use_analytics_se_events>1</use_analytics_se_events>"
                   "<use_analytics_biz_events>1</use_analytics_biz_events></google>"
                   "<facebook><use_pixel_se_events>1</use_pixel_se_events>"
                   "<use_pixel_biz_events>1</use_pixel_biz_events></facebook>");

} // namespace

TEST_F(SiteTest, EventSwitches_OffUntilTheirServiceHasACode)
{
    auto site = openSite(QStringLiteral("<general>") + SwitchesOn + QStringLiteral("</general>"));
    // Both lambdas call the getters anew each time, so one line shows the effect of the setter
    // just before it.
    const auto analytics = [&] {
        return std::pair(site->UseGoogleAnalytics_SE_Events(),
                         site->UseGoogleAnalytics_BIZ_Events());
    };
    const auto pixel = [&] {
        return std::pair(site->UseFacebookPixel_SE_Events(), site->UseFacebookPixel_BIZ_Events());
    };
    // All four switches are stored as 1, yet read false while no code is set.
    EXPECT_EQ(analytics(), std::pair(false, false));
    EXPECT_EQ(pixel(), std::pair(false, false));

    // Either analytics version's code is enough.
    site->SetGoogleUACode(QStringLiteral("UA-1234-1"));
    EXPECT_EQ(analytics(), std::pair(true, true));
    // The first code is removed before the other is entered, so that each is shown to be enough
    // alone.
    site->SetGoogleUACode(QString());
    site->SetGoogleAnalyticsCode(QStringLiteral("G-ABCDEF"));
    EXPECT_EQ(analytics(), std::pair(true, true));
    EXPECT_EQ(pixel(), std::pair(false, false));

    site->SetFacebookPixelId(QStringLiteral("998877"));
    EXPECT_EQ(pixel(), std::pair(true, true));
    // A stored switch off stays off with a code.
    site->SetUseFacebookPixel_BIZ_Events(false);
    EXPECT_EQ(pixel(), std::pair(true, false));
}

// As the comparison uses the effective value, writing false without a code is no change, while
// writing true is one even though the getter goes on answering false.
TEST_F(SiteTest, EventSwitches_CompareWithWhatTheyRead)
{
    auto site = openSite(QString());
    // Without a code the switch reads false: writing false changes nothing.
    site->SetUseGoogleAnalytics_SE_Events(false);
    site->SetUseFacebookPixel_SE_Events(false);
    EXPECT_FALSE(site->Modified());
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.general.google")), nullptr);

    // Writing true stores it, to take effect once a code is entered.
    site->SetUseGoogleAnalytics_SE_Events(true);
    EXPECT_TRUE(site->Modified());
    EXPECT_EQ(
        site->FXMLData->ReadString(QStringLiteral("site.general.google.use_analytics_se_events")),
        QStringLiteral("1"));
    EXPECT_FALSE(site->UseGoogleAnalytics_SE_Events());
    site->SetGoogleAnalyticsCode(QStringLiteral("G-1"));
    EXPECT_TRUE(site->UseGoogleAnalytics_SE_Events());
}

TEST_F(SiteTest, FacebookPixelId_StoredTrimmedComparedAsTyped)
{
    auto site = openSite(QString());
    // The control character \x01 is not white space, so an ordinary trim would stop at it and keep
    // it. The stored id must lose it together with the blanks and line ends.
    const QString typed = QStringLiteral(" \t123456\x01\r\n");
    site->SetFacebookPixelId(typed);
    EXPECT_EQ(site->FacebookPixelId(), QStringLiteral("123456"));
    EXPECT_TRUE(site->Modified());

    // The typed text differs from the stored one, so it is written (and marks) again.
    site->SetModified(false);
    site->SetFacebookPixelId(typed);
    EXPECT_TRUE(site->Modified());
    site->SetModified(false);
    site->SetFacebookPixelId(QStringLiteral("123456"));
    EXPECT_FALSE(site->Modified());
}

// A name must be "google", at least one digit or small letter, then ".html", with nothing before
// or after. Paths, capitals and a trailing line break are all refused.
TEST_F(SiteTest, GoogleDiagFilename_OnlyTheSearchConsoleForm)
{
    struct Case
    {
        const char *stored;
        bool accepted;
    } cases[] = {
        {"google1a2b3c4d5e6f7a8b.html", true},
        {"google0.html", true},
        {"google.html", false},
        {"GOOGLE1a2b.html", false},
        {"google1A2B.html", false},
        {"google1a2b.htm", false},
        {"google1a2b.html.php", false},
        {"../google1a2b.html", false},
        {"sub/google1a2b.html", false},
        {"google1a2b.html\r\n", false},
    };
    auto site = openSite(QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        site->SetGoogleDiagFilename(QLatin1String(c.stored));
        // The site is shared by the rows, so a refused name has to read as empty and not as the
        // accepted name of an earlier row.
        EXPECT_EQ(site->GoogleDiagFilename(), c.accepted ? QLatin1String(c.stored) : QString());
    }
}

TEST_F(SiteTest, TrackerSettings_StoredAsOlderVersionsRead)
{
    auto site = openSite(QString());
    EXPECT_EQ(site->GoogleDiagMethod(), 0);
    EXPECT_TRUE(site->UseGoogleUniversalAnalytics());
    EXPECT_TRUE(site->RobotsAuto());
    EXPECT_FALSE(site->UseErrorPages());

    site->FXMLData->WriteString(QStringLiteral("site.general.google.diag_method"),
                                QStringLiteral("meta"));
    // A text that is no number reads as the default method 0.
    EXPECT_EQ(site->GoogleDiagMethod(), 0);
    // The element keeps the capital letters of older documents.
    site->SetGoogleAnalyticsIPAnomization(true);
    // The default passed is false, so the check holds only if the setter wrote to exactly this
    // element.
    EXPECT_TRUE(
        site->FXMLData->ReadBool(QStringLiteral("site.general.google.analytics_anonym_IP"), false));
}

} // namespace uqxSiteTrackers_test
