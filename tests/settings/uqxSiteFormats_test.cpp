/*
 * Tests where a site takes its number, currency and weight formats from. Each test opens a site
 * from an XML fragment and reads the format getters: with nothing stored the user's locale
 * decides, with a stored lcid that locale does, and a stored value goes before both.
 * FormatSiteCurrency shows how separator, symbol, position and number of decimals combine in one
 * amount.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

namespace uqxSiteFormats_test {

// The user locale is replaced before the site is opened and stays replaced to the end of the loop
// body, so that opening and reading both see it.
TEST_F(SiteTest, Formats_OfANewSiteFollowTheUsersLocale)
{
    struct Case
    {
        const char *userLocale;
        const char *separator;
        const char *format;
        const char *symbol;
        int decimals;
        const char *amount;
        const char *weightUnit;
    };
    const Case cases[] = {
        {"en_US", ".", "before", "$", 2, "$1234.50", " Lbs."},
        {"fr_FR", ",", "after", " €", 2, "1234,50 €", " kg"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.userLocale);
        ScopedUserLocale user{QLatin1String(c.userLocale)};
        auto site = openSite(QString());
        EXPECT_EQ(site->SiteDecimalSeparator(), QString::fromUtf8(c.separator));
        EXPECT_EQ(site->SiteCurrencyFormat(), QString::fromUtf8(c.format));
        EXPECT_EQ(site->SiteCurrencyString(), QString::fromUtf8(c.symbol));
        EXPECT_EQ(site->SiteCurrencyDecimals(), c.decimals);
        EXPECT_EQ(site->FormatSiteCurrency(1234.5, true), QString::fromUtf8(c.amount));
        EXPECT_EQ(site->WeightDecimals(), 3);
        // The unit opens with its own blank, as the symbol " €" does.
        EXPECT_EQ(site->WeightUnitString(), QString::fromUtf8(c.weightUnit));
        // Reading the defaults writes nothing.
        EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.general.weightunitstring")),
                  nullptr);
        EXPECT_FALSE(site->Modified());
    }
}

TEST_F(SiteTest, Formats_OpenValuesFollowTheSiteLocale)
{
    struct Case
    {
        int lcid;
        const char *separator;
        const char *format;
        const char *symbol;
    };
    const Case cases[] = {
        {0x0409, ".", "before", "$"},  // symbol first, no blank
        {0x040C, ",", "after", " €"},  // symbol last after a blank
        {0x0413, ",", "before", "€ "}, // symbol first before a blank
        // A separator that is neither "." nor "," gives ".".
        {0x0401, ".", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lcid);
        // arg() writes the id in decimal, so 0x040C is stored as 1036, the id the next test uses.
        auto site = openSite(QStringLiteral("<general><lcid>%1</lcid></general>").arg(c.lcid));
        EXPECT_EQ(site->SiteDecimalSeparator(), QString::fromUtf8(c.separator));
        // A null format or symbol marks a value that the case leaves unchecked.
        if (c.format) {
            EXPECT_EQ(site->SiteCurrencyFormat(), QString::fromUtf8(c.format));
        }
        if (c.symbol) {
            EXPECT_EQ(site->SiteCurrencyString(), QString::fromUtf8(c.symbol));
        }
    }
}

TEST_F(SiteTest, Formats_StoredValuesWinUntilTheMarkerIsStoredAgain)
{
    // The blank that opens the weight unit is stored as the writer writes it.
    auto site = openSite(QStringLiteral("<general><lcid>1036</lcid><currencydecimals>0"
                                        "</currencydecimals><decimalseparator>::"
                                        "</decimalseparator><currencyformat>left</currencyformat>"
                                        "<weightunitstring>%1</weightunitstring></general>")
                             .arg(TXMLTag::EncodeXMLEntities(QStringLiteral(" oz"))));
    // Stored texts come back unchecked; a format other than "before" puts the symbol after.
    EXPECT_EQ(site->SiteDecimalSeparator(), QStringLiteral("::"));
    EXPECT_EQ(site->SiteCurrencyFormat(), QStringLiteral("left"));
    EXPECT_EQ(site->SiteCurrencyDecimals(), 0);
    // No decimals are kept, so 1234.5 is rounded to 1235 and the stored separator has no place to
    // appear. The symbol is not stored: it comes from lcid 1036, with its blank.
    EXPECT_EQ(site->FormatSiteCurrency(1234.5, true), QStringLiteral("1235 €"));
    EXPECT_EQ(site->WeightUnitString(), QStringLiteral(" oz"));

    // A negative count means no choice of its own, so the getter goes back to 2 decimals.
    site->SetSiteCurrencyDecimals(-5);
    EXPECT_EQ(site->SiteCurrencyDecimals(), 2);
    // For the separator the marker is the text "<undef>", after which the comma of lcid 1036
    // applies again.
    site->SetSiteDecimalSeparator(QStringLiteral("<undef>"));
    EXPECT_EQ(site->SiteDecimalSeparator(), QStringLiteral(","));
    EXPECT_EQ(site->FormatSiteCurrency(1234.5, true), QStringLiteral("1234,50 €"));
}

} // namespace uqxSiteFormats_test
