#include "support/ZanvoTest.h"

#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"

#include <QLocale>

TEST(LocaleLanguageTable, HoldsEveryLanguageInTableOrder)
{
    int count = 0;
    const RISO639Language *table = ISO639Languages(&count);
    ASSERT_EQ(count, 96);
    EXPECT_STREQ(table[0].ISO639Code, "af");
    EXPECT_STREQ(table[31].ISO639Code, "he");
    EXPECT_STREQ(table[32].ISO639Code, "hi");
    EXPECT_STREQ(table[64].ISO639Code, "ps");
    EXPECT_STREQ(table[95].ISO639Code, "zu");
    EXPECT_EQ(table[95].PrimLangID, 53);
}

TEST(LanguageCodeToLangID, IgnoresCaseAndGivesZeroForUnknownCode)
{
    EXPECT_EQ(LanguageCodeToLangID("DE"), 7);
    EXPECT_EQ(LanguageCodeToLangID("sr"), 26);
    EXPECT_EQ(LanguageCodeToLangID("hr"), 26);
    EXPECT_EQ(LanguageCodeToLangID("xx"), 0);
    EXPECT_EQ(LanguageCodeToLangID(""), 0);
}

TEST(LocaleLanguageNames, KnowsOldAndNewCodesAndNonAsciiNames)
{
    EXPECT_EQ(LanguageCodeToName("iw"), "Hebrew");
    EXPECT_EQ(LanguageCodeToName("he"), "Hebrew");
    EXPECT_EQ(LanguageCodeToName("PT"), QString::fromUtf8("Portugu\xC3\xAAs"));
    EXPECT_EQ(LanguageCodeToName("te"), "Tegulu");
    EXPECT_TRUE(LanguageCodeToName("xx").isEmpty());
}

TEST(LanguageCodeToLCID, GivesDefaultSubLanguageOrTheUsersOwnLocale)
{
    EXPECT_EQ(LanguageCodeToLCID("xx"), 0x0400u);
    EXPECT_EQ(LanguageCodeToLCID(""), 0x0400u);
    // The user's own locale wins only for the user's language.
    const quint32 user = GetUserLCID();
    const QString userCode = LCIDToLanguageCode(user);
    ASSERT_FALSE(userCode.isEmpty());
    EXPECT_EQ(LanguageCodeToLCID(userCode.toUpper()), user);
    if (userCode != "sr") {
        EXPECT_EQ(LanguageCodeToLCID("sr"), 0x041Au);
    }
    if (userCode != "fr") {
        EXPECT_EQ(LanguageCodeToLCID("fr"), 0x040Cu);
    }
}

TEST(LCIDToLanguageCode, UsesLocaleDataThenLanguageIdTableThenDefault)
{
    const struct
    {
        quint32 lcid;
        const char *code;
    } cases[] = {
        {0x040C, "fr"},     {0x040B, "fi"}, {0x0C0C, "fr"}, // locale data
        {0x0414, "no"},     {0x0814, "no"},                 // Norwegian keeps the table's code
        {0x0812, "ko"},     {0x046C, "st"},                 // only in the language id table
        {0x0001040C, "fr"}, {0x103B, "se"},                 // sort id, three-letter language name
        {0x0009, "??"},     {0x007F, "??"}, {0x0457, "??"}, {0x0000, "??"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::number(c.lcid, 16).toStdString());
        EXPECT_EQ(LCIDToLanguageCode(c.lcid, "??"), c.code);
    }
    EXPECT_TRUE(LCIDToLanguageCode(0x0009).isEmpty());
    // The default locale ids stand for the user's locale.
    EXPECT_EQ(LCIDToLanguageCode(0x0400, "??"), LCIDToLanguageCode(GetUserLCID()));
}

TEST(QLocaleToLCID, MapsLanguageAndTerritoryToWindowsLocale)
{
    const struct
    {
        QLocale locale;
        quint32 lcid;
    } cases[] = {
        {QLocale("en_US"), 0x0409}, {QLocale("en_GB"), 0x0809},      {QLocale("fr_CA"), 0x0C0C},
        {QLocale("de_DE"), 0x0407}, {QLocale("de_AT"), 0x0C07},      {QLocale("pt_BR"), 0x0416},
        {QLocale("pt_PT"), 0x0816}, {QLocale("es_ES"), 0x0C0A},      {QLocale("zh_TW"), 0x0404},
        {QLocale("sr_RS"), 0x281A}, {QLocale("sr_Latn_RS"), 0x241A}, {QLocale("nn_NO"), 0x0814},
        {QLocale("fr_BF"), 0x040C}, // another country: the language's default locale
        {QLocale("sr_XK"), 0x081A}, // whose default id belongs to Croatian
        {QLocale("ga_GB"), 0x083C}, // whose default id has no locale
        {QLocale(QLocale::C), 0},   {QLocale(QLocale::Yiddish), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(QLocaleToLCID(c.locale), c.lcid);
    }
}

TEST(GetUserLCID, IsTheSystemLocaleOrEnglishUnitedStates)
{
    const quint32 mapped = QLocaleToLCID(QLocale::system());
    EXPECT_EQ(GetUserLCID(), mapped ? mapped : 0x0409u);
}

TEST(LocaleDirectionAndCountry, RightToLeftAndCountryCodeOfLocaleIds)
{
    const struct
    {
        quint32 lcid;
        bool rightToLeft;
        const char *country;
    } cases[] = {
        {0x0401, true, "SA"},  {0x0C01, true, "EG"},     {0x040D, true, "IL"},
        {0x0429, true, "IR"},  {0x0420, true, "PK"},     {0x0463, true, "AF"},
        {0x0409, false, "US"}, {0x0809, false, "GB"},    {0x040C, false, "FR"},
        {0x0414, false, "NO"}, {0x0419, false, "RU"},    {0x081A, false, "CS"},
        {0x0001, true, ""},    {0x0001040D, true, "IL"}, // neutral Arabic; a sort id
        {0x0000, false, ""},   {0x04FF, false, ""},      {0x0009, false, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::number(c.lcid, 16).toStdString());
        EXPECT_EQ(IsRightToLeftLCID(c.lcid), c.rightToLeft);
        EXPECT_EQ(LCIDToCountryCode(c.lcid), c.country);
    }
    // The default locale ids stand for the user's locale.
    EXPECT_EQ(LCIDToCountryCode(0x0400), LCIDToCountryCode(GetUserLCID()));
    EXPECT_EQ(IsRightToLeftLCID(0x0800), IsRightToLeftLCID(GetUserLCID()));
}

TEST(UserLocale, ChosenLocaleDecidesCountryLocaleIdAndInterfaceLanguage)
{
    const QLocale denmark(QStringLiteral("da_DK"));
    SetUserLocale(&denmark);
    EXPECT_EQ(GetUserCountryCode(), QStringLiteral("DK"));
    EXPECT_EQ(GetUserLCID(), 0x0406u);
    EXPECT_EQ(GetUILanguage(), QStringLiteral("en")); // Danish is no interface language

    const QLocale swiss(QStringLiteral("fr_CH"));
    SetUserLocale(&swiss);
    EXPECT_EQ(GetUserCountryCode(), QStringLiteral("CH"));
    EXPECT_EQ(GetUILanguage(), QStringLiteral("fr"));

    const QLocale plain = QLocale::c();
    SetUserLocale(&plain);
    EXPECT_EQ(GetUserCountryCode(), QString());
    EXPECT_EQ(GetUserLCID(), 0x0409u);

    SetUserLocale(nullptr);
    EXPECT_EQ(GetUserLocale(), QLocale::system());
}
