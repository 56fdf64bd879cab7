/*
 * Tests what a site answers for its shop: country and state lists, tax lines, coupon hashes, the
 * terms and privacy links, the store country, the web address and prices. A test builds a site
 * from a fragment of site XML through openSite and compares its answers with the values expected.
 * Locale files and program settings lie outside that XML; they are reached through main and
 * written before the site is opened. Mode, messages and XML values are changed on the open site,
 * which then has to answer by the new state.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxMainServices.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocale>

namespace uqxSiteShop_test {

namespace {

// Windows language id of English (United States), 1033 in decimal; it selects the locale files
// whose names end in -en.
const quint32 English = 0x0409;

// CA is Canada here and California in the states table, so a mix-up of country and state codes
// would show. FR carries an extra field; its name is expected to be France, not FRA.
const QString Countries = QStringLiteral("BE;Belgium\r\n"
                                         "CA;Canada\r\n"
                                         "FR;FRA;France\r\n"
                                         "US;United States\r\n");
// The first line has no code: it is the label of the list, which becomes the third element of the
// country's script row.
const QString USStates = QStringLiteral("States\r\n"
                                        "AL;Alabama\r\n"
                                        "CA;California\r\n"
                                        "NY;New York\r\n");

QString Shopcart(const QString &inner)
{
    return QStringLiteral("<shopcart>") + inner + QStringLiteral("</shopcart>");
}

} // namespace

// A site with its own program data folder, whose locale folder holds small country and state
// files in English.
class SiteShopTest : public SiteTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, before main and filePath are used. The data path keeps its
        // trailing slash because file names are appended to it directly, and the locale folder has
        // to exist before the two files are written.
        SiteTest::SetUp();
        main.dataDir = filePath(QStringLiteral("data/"));
        QDir().mkpath(main.dataDir + QStringLiteral("locale"));
        writeLocale(QStringLiteral("countries-en.txt"), Countries);
        writeLocale(QStringLiteral("states-US-en.txt"), USStates);
    }
    // Site messages whose texts hold double quotes.
    static void setQuotedMessages(TQxSite &site)
    {
        // The quotes let a test tell an escaped label from a raw one. User and default texts are
        // made the same, so the lookup finds these quotes whichever of the two it reads.
        site.FML_LC_SiteUsr =
            QStringLiteral("Terms of sales label=I accept the \"terms\"\r\n"
                           "Privacy policy (%QX-PRIVACY%)=Our \"privacy\" policy\r\n");
        site.FML_LC_SiteDef = site.FML_LC_SiteUsr;
    }
    void writeLocale(const QString &name, const QString &text)
    {
        WriteBytes(main.dataDir + QStringLiteral("locale/") + name, text.toUtf8());
    }
};

// Countries and states

TEST_F(SiteShopTest, Countries_DefaultEnabledStates_GiveStatesOnlyToTheirCountries)
{
    auto site = openSite(QString());
    // With no enabled_states stored, US still gets its states. A country without states is a pair
    // of name and code; one with states adds the label and an array of such pairs.
    EXPECT_EQ(
        site->GetSC_Countries(English, QStringLiteral("FR;US")),
        QStringLiteral("[\"France\",\"FR\"],[\"United States\",\"US\",\"States\","
                       "[[\"Alabama\",\"AL\"],[\"California\",\"CA\"],[\"New York\",\"NY\"]]]"));
    // The last argument chooses only what stands between countries, a comma or a line break.
    // States inside the parentheses are joined by commas either way.
    EXPECT_EQ(site->GetSC_CountriesAsList(English, QStringLiteral("FR;US"), false),
              QStringLiteral("France,United States (Alabama,California,New York)"));
    EXPECT_EQ(site->GetSC_CountriesAsList(English, QStringLiteral("FR;US"), true),
              QStringLiteral("France\r\nUnited States (Alabama,California,New York)"));
}

TEST_F(SiteShopTest, Countries_ConsecutiveStateEntries_ShareOneRowWithOnlyThoseStates)
{
    auto site = openSite(QString());
    // A four-letter entry is a country code followed by a state code: USCA is California in US.
    // The two neighbouring US entries must merge into one row, and Alabama, which is in the file
    // but not in this list, must not appear.
    const QString list = QStringLiteral("FR;USCA;USNY");
    EXPECT_EQ(site->GetSC_Countries(English, list),
              QStringLiteral("[\"France\",\"FR\"],[\"United States\",\"US\",\"States\","
                             "[[\"California\",\"CA\"],[\"New York\",\"NY\"]]]"));
    EXPECT_EQ(site->GetSC_CountriesAsList(English, list, false),
              QStringLiteral("France,United States (California,New York)"));
}

TEST_F(SiteShopTest, Countries_StatesOnlyForEnabledCountriesWithStatesFile)
{
    writeLocale(QStringLiteral("states-CA-en.txt"), QStringLiteral("Provinces\r\n"));
    {
        // Canada's states file holds only its label.
        auto site = openSite(QString());
        // A states file without states still gives the script row its label, with an empty array,
        // while the readable list shows no empty parentheses.
        EXPECT_EQ(site->GetSC_Countries(English, QStringLiteral("CA")),
                  QStringLiteral("[\"Canada\",\"CA\",\"Provinces\",[]]"));
        EXPECT_EQ(site->GetSC_CountriesAsList(English, QStringLiteral("CA"), false),
                  QStringLiteral("Canada"));
    }
    // The United States are not among the enabled countries; Belgium has no states file.
    auto site = openSite(
        Shopcart(QStringLiteral("<countries><enabled_states>;BE;</enabled_states></countries>")));
    // Both countries end as plain pairs, for different reasons: BE is enabled but has no file, US
    // has a file but is not enabled.
    EXPECT_EQ(site->GetSC_Countries(English, QStringLiteral("BE;US")),
              QStringLiteral("[\"Belgium\",\"BE\"],[\"United States\",\"US\"]"));
}

TEST_F(SiteShopTest, Countries_UnknownCodesGiveNothing_MissingCountryFileGivesEmptyTexts)
{
    auto site = openSite(QString());
    EXPECT_EQ(site->GetSC_Countries(English, QStringLiteral("XX;FR;ZZ")),
              QStringLiteral("[\"France\",\"FR\"]"));
    EXPECT_EQ(site->GetSC_CountriesAsList(English, QStringLiteral("FR;XX"), false),
              QStringLiteral("France"));

    // The same site is asked again once the file is gone, and its earlier answers must not
    // survive: both forms become empty, not a list of bare codes.
    QFile::remove(main.dataDir + QStringLiteral("locale/countries-en.txt"));
    EXPECT_EQ(site->GetSC_Countries(English, QStringLiteral("FR;US")), QString());
    EXPECT_EQ(site->GetSC_CountriesAsList(English, QStringLiteral("FR;US"), true), QString());
}

TEST_F(SiteShopTest, Countries_QuotesAndBackslashesInNames_StayInsideTheirScriptStrings)
{
    writeLocale(QStringLiteral("countries-en.txt"),
                QStringLiteral("FR;The \"Hexagon\"\r\nUS;Back\\slash\r\n"));
    writeLocale(QStringLiteral("states-US-en.txt"),
                QStringLiteral("St\"ates\r\nNY;New \"York\r\n"));
    auto site = openSite(QString());
    // The rows are script text, so a quote gets a backslash before it and a backslash is doubled.
    // The states label and the state names need this as much as the country name, since they come
    // from files too.
    EXPECT_EQ(site->GetSC_Countries(English, QStringLiteral("FR;US")),
              QStringLiteral("[\"The \\\"Hexagon\\\"\",\"FR\"],[\"Back\\\\slash\",\"US\","
                             "\"St\\\"ates\",[[\"New \\\"York\",\"NY\"]]]"));
    // The readable list is no script: names stay as written.
    EXPECT_EQ(site->GetSC_CountriesAsList(English, QStringLiteral("FR"), false),
              QStringLiteral("The \"Hexagon\""));
}

// Taxes and coupons

TEST_F(SiteShopTest, TaxesList_TakesTheStoreZoneValue)
{
    // Here store and state are the shop's own location, and zones holds code=value parts. The
    // expected line reads uid=autoapply/value#name, with a percent sign after the value of a rate.
    struct Case
    {
        const char *store;
        const char *state;
        const char *type;
        const char *zones;
        const char *expected;
    };
    // The state's zone goes before the country's: USCA=7.25 wins for a store in CA, while NY finds
    // no USNY and falls back to US=5. In FR;BE=20;DE=19 the code FR has no value of its own and
    // takes 20, the next one in the text. A store missing from the zones gets 0, but an empty
    // value stays empty.
    const Case cases[] = {
        {"US", "CA", "rate", "USCA=7.25;US=5;", "t=0/7.25%#Tax\r\n"}, // the state's own rate
        {"US", "NY", "rate", "USCA=7.25;US=5;", "t=0/5%#Tax\r\n"},    // else the country's
        {"FR", "", "fixed", "FR;BE=20;DE=19", "t=0/20#Tax\r\n"},      // ";" then the next "="
        {"FR", "", "rate", "BE=20;DE=19", "t=0/0%#Tax\r\n"},          // no zone of the store
        {"FR", "", "fixed", "FR=", "t=0/#Tax\r\n"},                   // an empty value
        {"FR", "", "Rate", "FR=4.5abc", "t=0/4.5#Tax\r\n"},           // only "rate" is a rate
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zones);
        auto site = openSite(Shopcart(
            QStringLiteral("<countries><store_cnt>%1</store_cnt><store_sta>%2</store_sta>"
                           "</countries><taxes><tax><uid>t</uid><name>Tax</name><type>%3</type>"
                           "<zones>%4</zones></tax></taxes>")
                .arg(QLatin1String(c.store), QLatin1String(c.state), QLatin1String(c.type),
                     QLatin1String(c.zones))));
        EXPECT_EQ(site->GetSC_TaxesList(QStringLiteral("\r\n")), QLatin1String(c.expected));
    }
}

TEST_F(SiteShopTest, TaxesList_OneLinePerTaxInDocumentOrder)
{
    // The first tax shares one value between two zones: BE;FR=20 gives FR 20. The second leaves
    // out type and autoapply, which yields a fixed amount and a 0. The separator follows the last
    // tax too, so a list with taxes ends in it.
    auto site = openSite(Shopcart(QStringLiteral(
        "<countries><store_cnt>FR</store_cnt></countries><taxes>"
        "<tax><uid>vat</uid><name>VAT</name><type>rate</type><autoapply>1</autoapply>"
        "<zones>BE;FR=20</zones></tax>"
        "<tax><uid>eco</uid><name>Eco</name><zones>FR=0.5</zones></tax></taxes>")));
    EXPECT_EQ(site->GetSC_TaxesList(QStringLiteral("|")),
              QStringLiteral("vat=1/20%#VAT|eco=0/0.5#Eco|"));
    auto none = openSite(QString());
    EXPECT_EQ(none->GetSC_TaxesList(QStringLiteral("|")), QString());
}

TEST_F(SiteShopTest, MD5Of_UpperCaseFlagMakesCodesCaseInsensitive)
{
    auto site = openSite(QString());
    const QString salt = QStringLiteral("s4lt");
    EXPECT_EQ(site->GetMD5Of(QStringLiteral("summer"), true, salt),
              site->GetMD5Of(QStringLiteral("SUMMER"), true, salt));
    EXPECT_NE(site->GetMD5Of(QStringLiteral("summer"), false, salt),
              site->GetMD5Of(QStringLiteral("SUMMER"), false, salt));
    // Fixes the exact input: the salt first, then the upper-case code, with nothing between them,
    // and the digest in lower-case hex. Another order would still pass the two checks above.
    EXPECT_EQ(site->GetMD5Of(QStringLiteral("summer"), true, salt),
              QString::fromLatin1(
                  QCryptographicHash::hash("s4ltSUMMER", QCryptographicHash::Md5).toHex()));
}

TEST_F(SiteShopTest, MD5Of_CodesInOtherScriptsStayApart)
{
    auto site = openSite(QString());
    // Both words have six letters. A conversion that replaced each Cyrillic letter with the same
    // placeholder would turn them into one text and give them one hash.
    const QString a = site->GetMD5Of(QStringLiteral("скидка"), true, QString());
    const QString b = site->GetMD5Of(QStringLiteral("летние"), true, QString());
    EXPECT_NE(a, b);
    // Upper-casing has to reach Cyrillic as well: the flagged hash of the small letters equals the
    // unflagged hash of the capitals.
    EXPECT_EQ(a, site->GetMD5Of(QStringLiteral("СКИДКА"), false, QString()));
}

// Links

TEST_F(SiteShopTest, TermsOfSaleLink_PopupOutsideDesignMode_LabelEscaped)
{
    auto site = openSite(QString());
    setQuotedMessages(*site);
    site->SetMode(QStringLiteral("preview"));
    const QString label =
        site->_LC(QStringLiteral("Terms of sales label")).replace(u'"', QStringLiteral("\\\""));
    // Without a quote in the label the comparisons below would pass even if nothing were escaped,
    // so the test stops here.
    ASSERT_TRUE(label.contains(QStringLiteral("\\\""))) << label.toStdString();
    const QString page = site->GetPageFN(TQxPageRef::Special(5));

    EXPECT_EQ(site->GetTermsOfSaleLink(true),
              QStringLiteral("<a href='") + page +
                  QStringLiteral("?qxtheme=no' class='tos cboxElement' rel='nofollow'>") + label +
                  QStringLiteral("</a>"));
    EXPECT_EQ(site->GetTermsOfSaleLink(false), QStringLiteral("<a href='") + page +
                                                   QStringLiteral("' rel='nofollow'>") + label +
                                                   QStringLiteral("</a>"));

    // In design mode the popup request has no effect. The page name is asked for again after the
    // switch, so the test does not rely on it being the same in both modes.
    site->SetMode(QStringLiteral("design"));
    EXPECT_EQ(site->GetTermsOfSaleLink(true),
              QStringLiteral("<a href='") + site->GetPageFN(TQxPageRef::Special(5)) +
                  QStringLiteral("' rel='nofollow'>") + label + QStringLiteral("</a>"));
}

TEST_F(SiteShopTest, TermsOfSaleLink_TermsDisabled_GivesTheLabelUnescaped)
{
    auto site = openSite(QStringLiteral("<tos><enabled>0</enabled></tos>"));
    setQuotedMessages(*site);
    site->SetMode(QStringLiteral("preview"));
    // With the terms switched off there is no link to build, so the label comes back as the bare
    // message, quotes included.
    EXPECT_EQ(site->GetTermsOfSaleLink(true), site->_LC(QStringLiteral("Terms of sales label")));
}

TEST_F(SiteShopTest, PrivacyPolicyLink_LinkAndAddressForms)
{
    auto site =
        openSite(QStringLiteral("<host><remote_site>www.example.com/</remote_site></host>"));
    setQuotedMessages(*site);
    site->SetMode(QStringLiteral("preview"));
    const QString label = site->_LC(QStringLiteral("Privacy policy (%QX-PRIVACY%)"))
                              .replace(u'"', QStringLiteral("\\\""));
    ASSERT_TRUE(label.contains(QStringLiteral("\\\""))) << label.toStdString();
    const QString page = site->GetPageFN(TQxPageRef::Special(5));

    // No consent topic is chosen in this site, so the link goes to special page 5, the target of
    // the terms link.
    EXPECT_EQ(site->GetPrivacyPolicyLink(true),
              QStringLiteral("<a href='") + page +
                  QStringLiteral("?qxtheme=no' class='tos cboxElement' rel='nofollow'>") + label +
                  QStringLiteral("</a>"));
    EXPECT_EQ(site->GetPrivacyPolicyLink(false),
              label + QStringLiteral(" ( http://www.example.com/") + page + QStringLiteral(" )"));

    // Design mode drops the popup parts and the rel attribute, and the text form loses its
    // address.
    site->SetMode(QStringLiteral("design"));
    EXPECT_EQ(site->GetPrivacyPolicyLink(true),
              QStringLiteral("<a href='") + site->GetPageFN(TQxPageRef::Special(5)) +
                  QStringLiteral("'>") + label + QStringLiteral("</a>"));
    EXPECT_EQ(site->GetPrivacyPolicyLink(false), label);

    site->SetMode(QStringLiteral("preview"));
    // Emptying the remote site removes the host that an address needs, so the label stands alone
    // in preview mode too.
    site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"), QString());
    EXPECT_EQ(site->GetPrivacyPolicyLink(false), label);
}

TEST_F(SiteShopTest, PrivacyPolicyLink_TargetsTheCookieConsentTopic)
{
    auto site = openSite(
        QStringLiteral("<general><cookieconsent><uidtopicmore>priv</uidtopicmore></cookieconsent>"
                       "</general><topics><topic uid=\"priv\" type=\"page\"><general/></topic>"
                       "</topics>"));
    TQxTopic *topic = site->CookieConsentMoreTopic();
    ASSERT_NE(topic, nullptr);
    EXPECT_EQ(topic, site->GetTopicFromUID(QStringLiteral("priv")));
    site->SetMode(QStringLiteral("design"));
    const QString page = site->GetPageFN(TQxPageRef(topic));
    // Guards the check after it: were both page names the same, the expected link would not show
    // which page was chosen.
    EXPECT_NE(page, site->GetPageFN(TQxPageRef::Special(5)));
    EXPECT_EQ(site->GetPrivacyPolicyLink(true),
              QStringLiteral("<a href='") + page + QStringLiteral("'>") +
                  site->_LC(QStringLiteral("Privacy policy (%QX-PRIVACY%)")) +
                  QStringLiteral("</a>"));
}

TEST_F(SiteShopTest, IsCookieConsentPage_OnlyTheChosenTopic)
{
    auto site = openSite(QStringLiteral(
        "<general><cookieconsent><uidtopicmore>priv</uidtopicmore></cookieconsent></general>"
        "<topics><topic uid=\"priv\" type=\"page\"><general/></topic>"
        "<topic uid=\"other\" type=\"page\"><general/></topic></topics>"));
    EXPECT_TRUE(site->GetTopicFromUID(QStringLiteral("priv"))->IsCookieConsentPage());
    EXPECT_FALSE(site->GetTopicFromUID(QStringLiteral("other"))->IsCookieConsentPage());
    // The terms page is a special page: it cannot be chosen, so no topic answers for it.
    site->FXMLData->WriteString(QStringLiteral("site.general.cookieconsent.uidtopicmore"),
                                QStringLiteral("PFN_TOPIC_TOS"));
    // This topic answered yes before, so the answer has to follow the value stored at the time of
    // the call.
    EXPECT_FALSE(site->GetTopicFromUID(QStringLiteral("priv"))->IsCookieConsentPage());
    EXPECT_FALSE(site->GetTopicFromUID(QStringLiteral("other"))->IsCookieConsentPage());
}

TEST_F(SiteShopTest, CookieConsentMoreTopic_NoneForEmptyUnknownOrSpecialPageUid)
{
    for (const char *uid : {"", "nosuchtopic", "PFN_TOPIC_TOS"}) {
        SCOPED_TRACE(uid);
        auto site = openSite(QStringLiteral("<general><cookieconsent><uidtopicmore>%1"
                                            "</uidtopicmore></cookieconsent></general>")
                                 .arg(QLatin1String(uid)));
        EXPECT_EQ(site->CookieConsentMoreTopic(), nullptr);
    }
}

// Shop values

TEST_F(SiteShopTest, StoreCountry_StoredValueElseComputed_CountryListDefaultsToIt)
{
    auto stored = openSite(Shopcart(QStringLiteral(
        "<countries><store_cnt>BE</store_cnt><store_sta>VL</store_sta></countries>")));
    EXPECT_EQ(stored->SC_StoreCnt(), QStringLiteral("BE"));
    EXPECT_EQ(stored->SC_StoreSta(), QStringLiteral("VL"));
    EXPECT_EQ(stored->SC_CountryList(), QStringLiteral("BE"));

    // Without a stored country: the user's, else one chosen by the interface language.
    auto absent = openSite(QString());
    const QString computed = absent->SC_StoreCnt();
    EXPECT_EQ(computed.size(), 2);
    // The expected country depends on the machine that runs the test, so it is worked out from the
    // system locale, with US where that names no territory.
    const QLocale::Territory territory = QLocale::system().territory();
    if (territory != QLocale::AnyTerritory)
        EXPECT_EQ(computed, QLocale::territoryToCode(territory));
    else
        EXPECT_EQ(computed, QStringLiteral("US")); // the interface runs in English here
    EXPECT_EQ(absent->SC_StoreSta(), QString());
    EXPECT_EQ(absent->SC_CountryList(), computed);

    // An empty stored country is computed too; an empty stored list stays empty.
    auto empty = openSite(
        Shopcart(QStringLiteral("<countries><store_cnt></store_cnt><list></list></countries>")));
    EXPECT_EQ(empty->SC_StoreCnt(), computed);
    EXPECT_EQ(empty->SC_CountryList(), QString());
}

TEST_F(SiteShopTest, DisplayCatalogReference_DefaultsToTrue)
{
    EXPECT_TRUE(openSite(QString())->DisplayCatalogReference());
    EXPECT_FALSE(
        openSite(Shopcart(QStringLiteral("<displaycatalogreference>0</displaycatalogreference>")))
            ->DisplayCatalogReference());
}

TEST_F(SiteShopTest, AbsoluteURL_Cases)
{
    struct Case
    {
        const char *host;    // the inner XML of site.host
        const char *program; // [WebHost] RemoteSite; nullptr: not set
        bool hint;
        const char *hintText;
        const char *expected;
    };
    const Case cases[] = {
        {"<remote_site> www.example.com/ </remote_site>", nullptr, false, "",
         "http://www.example.com"},
        {"<remote_site>www.example.com//</remote_site>", nullptr, false, "",
         "http://www.example.com/"},
        {"", "example.org/shop/", false, "", "http://example.org/shop"},
        {"<remote_site></remote_site>", "example.org", false, "", ""},
        {"<remote_site></remote_site>", "example.org", true, "", "<not defined yet>"},
        {"", nullptr, true, "(none)", "(none)"},
        {"<remote_site>/</remote_site>", nullptr, false, "", ""},
        {"<ssl_enabled>1</ssl_enabled><remote_site>www.example.com</remote_site>", nullptr, false,
         "", "https://www.example.com"},
        {"<ssl_enabled>1</ssl_enabled><remote_site>http://example.com</remote_site>", nullptr,
         false, "", "https://example.com"},
        {"<remote_site>https://example.com</remote_site>", nullptr, false, "",
         "https://example.com"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.host);
        SCOPED_TRACE(c.program ? c.program : "(no program setting)");
        // The settings in main outlast one round of the loop. Without DeleteKey, example.org from
        // the fifth case would still be set in the sixth, which expects the hint text.
        if (c.program)
            main.Settings().WriteString(QStringLiteral("WebHost"), QStringLiteral("RemoteSite"),
                                        QLatin1String(c.program));
        else
            main.Settings().DeleteKey(QStringLiteral("WebHost"), QStringLiteral("RemoteSite"));
        auto site =
            openSite(QStringLiteral("<host>") + QLatin1String(c.host) + QStringLiteral("</host>"));
        EXPECT_EQ(site->GetAbsoluteURL(c.hint, QLatin1String(c.hintText)),
                  QLatin1String(c.expected));
    }
}

// Prices

class SiteShopPriceTest : public SiteShopTest
{
protected:
    std::unique_ptr<TQxSite> openCurrencySite(const QString &symbol, const QString &format,
                                              const QString &separator, int decimals)
    {
        // Only the symbol is encoded, since one test passes markup characters in it; the other
        // texts must be plain. The first arg call fills %1 to %3 together, the second fills %4.
        return openSite(QStringLiteral("<general><currencystring>%1</currencystring>"
                                       "<currencyformat>%2</currencyformat>"
                                       "<decimalseparator>%3</decimalseparator>"
                                       "<currencydecimals>%4</currencydecimals></general>")
                            .arg(TXMLTag::EncodeXMLEntities(symbol), format, separator)
                            .arg(decimals));
    }
};

TEST_F(SiteShopPriceTest, FormatSiteCurrency_SettingsOfTheSite)
{
    auto euro =
        openCurrencySite(QStringLiteral("€"), QStringLiteral("after"), QStringLiteral(","), 2);
    EXPECT_EQ(euro->FormatSiteCurrency(1234.5, true), QStringLiteral("1234,50€"));
    EXPECT_EQ(euro->FormatSiteCurrency(-1234.5, true), QStringLiteral("-1234,50€"));
    // In binary 1.005 is held as slightly less than that, so rounding the raw value would give
    // 1,00; the expected 1,01 rounds the decimal number as written. The -0.001 after it rounds to
    // zero and must lose its minus sign.
    EXPECT_EQ(euro->FormatSiteCurrency(1.005, true), QStringLiteral("1,01€"));
    EXPECT_EQ(euro->FormatSiteCurrency(-0.001, true), QStringLiteral("0,00€"));

    auto dollar =
        openCurrencySite(QStringLiteral("$ "), QStringLiteral("before"), QStringLiteral(".x"), 0);
    // Halves go away from zero, 2.5 to 3 and -2.5 to -3, with the minus sign before the symbol.
    // Without decimals the separator is left out.
    EXPECT_EQ(dollar->FormatSiteCurrency(2.5, true), QStringLiteral("$ 3"));
    EXPECT_EQ(dollar->FormatSiteCurrency(-2.5, true), QStringLiteral("-$ 3"));

    auto four =
        openCurrencySite(QStringLiteral("¤"), QStringLiteral("before"), QStringLiteral("."), 6);
    // The amount is rounded to four places, 0.1235, and then filled with zeros to the six that are
    // set.
    EXPECT_EQ(four->FormatSiteCurrency(0.12345678, true), QStringLiteral("¤0.123500"));
}

TEST_F(SiteShopPriceTest, FormatSiteCurrency_ThousandsSeparatorOfTheSiteLocale)
{
    auto site = openSite(QStringLiteral("<general><lcid>1036</lcid><currencystring>€"
                                        "</currencystring><currencyformat>after</currencyformat>"
                                        "<decimalseparator>,</decimalseparator>"
                                        "<currencydecimals>2</currencydecimals></general>"));
    // Read from Qt rather than typed in, since the character comes from Qt's locale data.
    const QString group = QLocale(QStringLiteral("fr")).groupSeparator();
    EXPECT_EQ(site->FormatSiteCurrency(1234567.5, false), QStringLiteral("1") + group +
                                                              QStringLiteral("234") + group +
                                                              QStringLiteral("567,50€"));
    EXPECT_EQ(site->FormatSiteCurrency(123.5, false), QStringLiteral("123,50€"));
}

TEST_F(SiteShopPriceTest, FormatSiteCurrency_OpenSettingsFollowTheSiteLocale)
{
    // French: "," as decimal separator, the euro after the amount with a blank, 2 decimals.
    auto french = openSite(QStringLiteral("<general><lcid>1036</lcid></general>"));
    EXPECT_EQ(french->FormatSiteCurrency(3.5, true), QStringLiteral("3,50 €"));
    // English (United States): the dollar before the amount without a blank.
    auto english = openSite(QStringLiteral("<general><lcid>1033</lcid></general>"));
    EXPECT_EQ(english->FormatSiteCurrency(3.5, true), QStringLiteral("$3.50"));
}

TEST_F(SiteShopPriceTest, FormatSiteCurrency_OpenSettingsFollowTheCountryOfTheSiteLocale)
{
    // French of Canada (0x0C0C) writes amounts in dollars, after the amount.
    auto canada = openSite(QStringLiteral("<general><lcid>3084</lcid></general>"));
    EXPECT_EQ(canada->FormatSiteCurrency(3.5, true), QStringLiteral("3,50 $"));
}

TEST_F(SiteShopPriceTest, FormatPriceToHTML_Cases)
{
    auto site =
        openCurrencySite(QStringLiteral("€"), QStringLiteral("after"), QStringLiteral(","), 2);
    struct Case
    {
        const char *price;
        bool strike;
        const char *expected;
    };
    // Only text that reads as a number of zero or more is formatted. Negative numbers, words, a
    // decimal comma and nan pass through unchanged inside the span. An empty price gives no span
    // at all, even with strike set.
    const Case cases[] = {
        {"", false, ""},
        {"", true, ""},
        {"12.5", false, "<span class=\"qx-price\">12,50€</span>"},
        {"1234.5", false, "<span class=\"qx-price\">1234,50€</span>"},
        {"5", true, "<span class=\"qx-price striked\">5,00€</span>"},
        {"0", false, "<span class=\"qx-price\">0,00€</span>"},
        {"-3", false, "<span class=\"qx-price\">-3</span>"},
        {"on request", false, "<span class=\"qx-price\">on request</span>"},
        {"12,5", false, "<span class=\"qx-price\">12,5</span>"},
        {"nan", true, "<span class=\"qx-price striked\">nan</span>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(site->FormatPriceToHTML(QString::fromUtf8(c.price), c.strike),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(SiteShopPriceTest, FormatPriceToHTML_EscapesTheFormattedAmount)
{
    auto site =
        openCurrencySite(QStringLiteral(" <R&D>"), QStringLiteral("after"), QStringLiteral("."), 2);
    // The symbol is escaped twice on its way: openCurrencySite encodes it for the site XML,
    // reading undoes that, and the finished price then needs its own HTML escaping.
    EXPECT_EQ(site->FormatPriceToHTML(QStringLiteral("1"), false),
              QStringLiteral("<span class=\"qx-price\">1.00 &lt;R&amp;D&gt;</span>"));
}

TEST_F(SiteShopPriceTest, CurrencySetters_StoreOnlyAChange_ThenMarkTheCartFilesOutdated)
{
    // French locale: "," and the euro after the amount with a blank, while nothing is stored.
    auto site = openSite(QStringLiteral("<general><lcid>1036</lcid></general>"));
    EXPECT_EQ(site->SiteDecimalSeparator(), QStringLiteral(","));
    EXPECT_EQ(site->SiteCurrencyFormat(), QStringLiteral("after"));
    EXPECT_EQ(site->SiteCurrencyString(), QStringLiteral(" €"));

    // This file is the witness: a changed currency setting deletes it, so its presence shows that
    // no setter took effect.
    const QString cartFile = site->FDirOutput + QStringLiteral("_qxsc/cart.js");
    QDir().mkpath(site->FDirOutput + QStringLiteral("_qxsc"));
    WriteBytes(cartFile, "js");

    // The values the locale already gives: nothing is written, marked or deleted.
    site->SetSiteDecimalSeparator(QStringLiteral(","));
    site->SetSiteCurrencyFormat(QStringLiteral("after"));
    site->SetSiteCurrencyString(QStringLiteral(" €"));
    EXPECT_FALSE(site->Modified());
    EXPECT_TRUE(QFileInfo::exists(cartFile));
    // Not even an element with the locale's own value may be stored, or the setting would stop
    // following the locale.
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.general.decimalseparator")), nullptr);

    site->SetSiteCurrencyString(QStringLiteral("$ "));
    site->SetSiteCurrencyFormat(QStringLiteral("before"));
    site->SetSiteDecimalSeparator(QStringLiteral("."));
    EXPECT_TRUE(site->Modified());
    EXPECT_FALSE(QFileInfo::exists(cartFile));
    EXPECT_EQ(site->FormatSiteCurrency(3.5, true), QStringLiteral("$ 3.50"));

    // The marker puts a value back under the locale.
    site->SetSiteCurrencyString(QStringLiteral("<undef>"));
    EXPECT_EQ(site->SiteCurrencyString(), QStringLiteral(" €"));
}

TEST_F(SiteShopTest, StoreCountry_WithoutStoredValue_IsTheUsersCountry)
{
    auto site = openSite(QString());
    {
        // The country comes from the territory part, BE, not from the language nl. The inner
        // blocks end one locale before the next begins, and one site serves both, so the country
        // is worked out anew on a later call.
        ScopedUserLocale belgium(QStringLiteral("nl_BE"));
        EXPECT_EQ(site->SC_StoreCnt(), QStringLiteral("BE"));
    }
    {
        // The C locale names no country: the interface language chooses.
        ScopedUserLocale none(QStringLiteral("C"));
        EXPECT_EQ(site->SC_StoreCnt(), QStringLiteral("US"));
    }
}

} // namespace uqxSiteShop_test
