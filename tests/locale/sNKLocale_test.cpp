/*
 * Checks the conversions between language codes, Windows locale ids and Qt locales, the names,
 * countries, directions and code pages looked up from the ids, and the cleaning of HTML in
 * translations. A locale id holds the primary language in its low ten bits and the sub-language
 * above them, so the expected ids can be worked out by hand. Table-driven tests name the current
 * row in a trace, so one run shows every row whose expectation fails. The user's locale is state
 * shared by the tests: one that sets it must not leave it behind for those that expect the
 * system's.
 */
#include "support/ZanvoTest.h"

#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"

#include "support/MarkupCheck.h"
#include "support/SiteFixture.h"

#include <QDateTime>
#include <QLocale>

#include <algorithm>

namespace sNKLocale_test {

TEST(LocaleLanguageTable, HoldsEveryLanguageInTableOrder)
{
    int count = 0;
    const RISO639Language *table = ISO639Languages(&count);
    // Asserted and not just expected, because the lines below read up to index 95, the last that a
    // table of 96 rows has. A row added or lost before the end also shifts the row found at that
    // index.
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
    // The number is the primary language part of a locale id: 7 for German becomes 0x0407 with the
    // default sub-language.
    EXPECT_EQ(LanguageCodeToLangID("DE"), 7);
    EXPECT_EQ(LanguageCodeToLangID("sr"), 26);
    // Serbian and Croatian share the number 26, so the number alone does not lead back to one
    // code. The sub-language has to decide: 0x041A reads as Croatian and 0x081A as Serbian.
    EXPECT_EQ(LanguageCodeToLangID("hr"), 26);
    EXPECT_EQ(LanguageCodeToLangID("xx"), 0);
    EXPECT_EQ(LanguageCodeToLangID(""), 0);
}

TEST(LocaleLanguageNames, KnowsOldAndNewCodesAndNonAsciiNames)
{
    // Both codes of Hebrew stay in the list of 96 and give the same name, so a name cannot serve
    // as a key for a language code.
    EXPECT_EQ(LanguageCodeToName("iw"), "Hebrew");
    EXPECT_EQ(LanguageCodeToName("he"), "Hebrew");
    EXPECT_EQ(LanguageCodeToName("PT"), QString::fromUtf8("Portugu\xC3\xAAs"));
    EXPECT_EQ(LanguageCodeToName("te"), "Tegulu");
    EXPECT_TRUE(LanguageCodeToName("xx").isEmpty());
}

TEST(IsValidLanguageCode, AcceptsOnlyCodesSafeAsKeyAndFileNameSuffixes)
{
    // A code is two or three letters from a to z, optionally followed by one hyphen and a subtag
    // of letters in either case. Subtags of two and four letters pass here; one letter, five
    // letters, a digit or a second subtag fail. Unlike the lookups above, the first part is
    // refused in upper case, so "DE" must be lowered before it comes here.
    const struct
    {
        const char *code;
        bool valid;
    } cases[] = {
        {"de", true},
        {"haw", true},
        {"pt-BR", true},
        {"zh-Hant", true},
        {"sr-latn", true},
        {"", false},
        {"d", false},
        {"dddd", false},
        {"DE", false},
        {"De", false},
        {"..", false},
        {"de/../x", false},
        {"../de", false},
        {"de\\x", false},
        {"de.x", false},
        {"de-", false},
        {"-de", false},
        {"de-x", false},
        {"de-abcde", false},
        {"de-B1", false},
        {"de_BR", false},
        {"pt-BR-x", false},
        {"de ", false},
        {" de", false},
        {"de\nfr", false},
        {"d\xC3\xA9", false},                // a letter outside a to z
        {"\xEF\xBD\x84\xEF\xBD\x85", false}, // full-width "de"
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // Decoding as UTF-8 turns the last two rows into real letters, an accented e and
        // full-width forms. A check for letters in the Unicode sense would accept them, so the
        // range a to z itself has to be compared.
        EXPECT_EQ(IsValidLanguageCode(QString::fromUtf8(c.code)), c.valid);
    }
    // A NUL cuts no check short.
    EXPECT_FALSE(IsValidLanguageCode(QStringLiteral("de") + QChar(0) + QStringLiteral("/x")));
}

TEST(LanguageCodeToLCID, GivesDefaultSubLanguageOrTheUsersOwnLocale)
{
    // An unknown code has language number 0, and the default sub-language 1 gives 1 << 10 plus 0,
    // which is 0x0400. The other lookups read that id as the user's locale, so an unknown code
    // ends there and not at an error.
    EXPECT_EQ(LanguageCodeToLCID("xx"), 0x0400u);
    EXPECT_EQ(LanguageCodeToLCID(""), 0x0400u);
    // The user's own locale wins only for the user's language.
    const quint32 user = GetUserLCID();
    // The expected id depends on the machine, so the test starts from the user's locale and goes
    // back through its code. The code is passed in upper case to show that this lookup ignores
    // case too.
    const QString userCode = LCIDToLanguageCode(user);
    // An empty code would turn the next check into the unknown-code case, which gives 0x0400 and
    // not the user's id.
    ASSERT_FALSE(userCode.isEmpty());
    EXPECT_EQ(LanguageCodeToLCID(userCode.toUpper()), user);
    // On a Serbian system the user's own id would come back, so the fixed value is checked only
    // elsewhere. It is 1 << 10 plus 26, or 0x041A, which LCIDToLanguageCode reads as "hr": this
    // code does not survive the way there and back.
    if (userCode != "sr") {
        EXPECT_EQ(LanguageCodeToLCID("sr"), 0x041Au);
    }
    if (userCode != "fr") {
        EXPECT_EQ(LanguageCodeToLCID("fr"), 0x040Cu);
    }
}

TEST(LCIDToLanguageCode, UsesLocaleDataThenLanguageIdTableThenDefault)
{
    // 0x0C0C splits into sub-language 3 and language 12, 0x103B into sub-language 4 and language
    // 59. A sort id lies above the low 16 bits, so 0x0001040C must give the same code as 0x040C.
    // 0x0009 has a language but no sub-language, and that is not enough for a code: the caller's
    // default comes back.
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
    // Without a second argument the default is an empty string, so callers can test for a missing
    // code with isEmpty().
    EXPECT_TRUE(LCIDToLanguageCode(0x0009).isEmpty());
    // The default locale ids stand for the user's locale.
    EXPECT_EQ(LCIDToLanguageCode(0x0400, "??"), LCIDToLanguageCode(GetUserLCID()));
}

TEST(QLocaleToLCID, MapsLanguageAndTerritoryToWindowsLocale)
{
    // Austria is sub-language 3 of German: 3 << 10 plus 7 is 0x0C07. The script counts as much as
    // the country: sr_RS and sr_Latn_RS differ in nothing else, yet get sub-languages 10 and 9,
    // hence 0x281A and 0x241A.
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
        // A result of 0 means that no Windows locale fits. Replacing it is left to the caller, as
        // GetUserLCID does with 0x0409.
        EXPECT_EQ(QLocaleToLCID(c.locale), c.lcid);
    }
}

TEST(GetUserLCID, IsTheSystemLocaleOrEnglishUnitedStates)
{
    // The expected value comes from the system's locale, so this holds only while no other locale
    // has been chosen with SetUserLocale.
    const quint32 mapped = QLocaleToLCID(QLocale::system());
    EXPECT_EQ(GetUserLCID(), mapped ? mapped : 0x0409u);
}

TEST(LocaleDirectionAndCountry, RightToLeftAndCountryCodeOfLocaleIds)
{
    // Direction needs only the language, the country needs a sub-language as well: 0x0001 is right
    // to left and has no country, while 0x0C01, sub-language 3 of the same language, is Egypt. An
    // id without locale data reads as left to right with an empty country.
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
    // 0x0800 is the second default id, the system's on Windows. Here it follows the user's locale
    // just as 0x0400 does.
    EXPECT_EQ(IsRightToLeftLCID(0x0800), IsRightToLeftLCID(GetUserLCID()));
}

TEST(UserLocale, ChosenLocaleDecidesCountryLocaleIdAndInterfaceLanguage)
{
    // The locales are handed over by address. They are locals of the test body and so stay alive
    // until the last call takes the choice back.
    const QLocale denmark(QStringLiteral("da_DK"));
    SetUserLocale(&denmark);
    EXPECT_EQ(GetUserCountryCode(), QStringLiteral("DK"));
    EXPECT_EQ(GetUserLCID(), 0x0406u);
    EXPECT_EQ(GetUILanguage(), QStringLiteral("en")); // Danish is no interface language

    const QLocale swiss(QStringLiteral("fr_CH"));
    SetUserLocale(&swiss);
    EXPECT_EQ(GetUserCountryCode(), QStringLiteral("CH"));
    // The interface language follows the language and ignores the country: Swiss French gets the
    // French interface, whereas Danish above fell back to English.
    EXPECT_EQ(GetUILanguage(), QStringLiteral("fr"));

    // The C locale has no territory, and QLocaleToLCID maps it to 0. The country therefore stays
    // empty while the locale id falls back to 0x0409: only the id has a substitute, so the two can
    // disagree.
    const QLocale plain = QLocale::c();
    SetUserLocale(&plain);
    EXPECT_EQ(GetUserCountryCode(), QString());
    EXPECT_EQ(GetUserLCID(), 0x0409u);

    // A null pointer puts the system's locale back in force. Without this call, later tests that
    // expect the system's locale would run under the C locale.
    SetUserLocale(nullptr);
    EXPECT_EQ(GetUserLocale(), QLocale::system());
}

TEST(LocaleIds, LocaleDataOfWindowsLocaleIds)
{
    // Each row asks five lookups about one id, because they do not fail together. 0x0457 has a
    // name and a country but no code, and 0x0009 has a name and a code page but no country. The
    // two Serbian ids 0x081A and 0x0C1A share code and country, yet the script changes the name
    // and the code page, 1250 against 1251.
    const struct
    {
        quint32 lcid;
        const char *code; // "??" when none
        const char *name;
        const char *country;
        bool rightToLeft;
        // 0 is given both for a language without such a code page, as 0x0439, and for an id
        // without locale data, as 0x04FF. The value alone does not tell the two apart.
        int ansiCodePage;
    } cases[] = {
        {0x040C, "fr", "Français", "FR", false, 1252},
        {0x0C0C, "fr", "Français", "CA", false, 1252},
        {0x0001040C, "fr", "Français", "FR", false, 1252}, // a sort id
        {0x040B, "fi", "Suomi", "FI", false, 1252},
        {0x0409, "en", "English", "US", false, 1252},
        {0x0407, "de", "Deutsch", "DE", false, 1252},
        {0x0414, "no", "Norsk bokmål", "NO", false, 1252},
        {0x0405, "cs", "Čeština", "CZ", false, 1250},
        {0x081A, "sr", "Srpski", "CS", false, 1250},
        {0x0C1A, "sr", "Српски", "CS", false, 1251},
        {0x0419, "ru", "Русский", "RU", false, 1251},
        {0x0408, "el", "Ελληνικά", "GR", false, 1253},
        {0x041F, "tr", "Türkçe", "TR", false, 1254},
        {0x040D, "he", "עברית", "IL", true, 1255},
        {0x0401, "ar", "العربية", "SA", true, 1256},
        {0x0429, "fa", "فارسی", "IR", true, 1256},
        {0x0426, "lv", "Latviešu", "LV", false, 1257},
        {0x042A, "vi", "Tiếng việt", "VN", false, 1258},
        {0x041E, "th", "ไทย", "TH", false, 874},
        {0x0411, "ja", "日本語", "JP", false, 932},
        {0x0804, "zh", "中文", "CN", false, 936},
        {0x0412, "ko", "한국어", "KR", false, 949},
        {0x0404, "zh", "中文", "TW", false, 950},
        {0x0439, "hi", "हिन्दी", "IN", false, 0}, // a script without ANSI code page
        {0x0465, "dv", "Divehi", "MV", true, 0}, // Thaana, written right to left
        // Two locale ids carry the name of a neighbouring language.
        {1050, "hr", "Srpski", "HR", false, 1250},
        {1084, "gd", "Gaeilge", "GB", false, 1252},
        // A three-letter language: the language id table answers, or the default.
        {0x046C, "st", "Northern sotho", "ZA", false, 1252},
        {0x0457, "??", "कोंकणी", "IN", false, 0},
        // Neutral locales name a language but no country.
        {0x0009, "??", "English", "", false, 1252},
        {0x0001, "??", "العربية", "", true, 1256},
        // The invariant locale and ids the locale data does not know.
        {0x007F, "??", "", "", false, 0},
        {0x0000, "??", "", "", false, 0},
        {0x04FF, "??", "", "", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::number(c.lcid, 16).toStdString());
        EXPECT_EQ(LCIDToLanguageCode(c.lcid, "??"), c.code);
        // The names in the rows are UTF-8 bytes and must be decoded as such; languages appear
        // under their own names, not in English.
        EXPECT_EQ(LCIDToLanguageName(c.lcid), QString::fromUtf8(c.name));
        EXPECT_EQ(LCIDToCountryCode(c.lcid), c.country);
        EXPECT_EQ(IsRightToLeftLCID(c.lcid), c.rightToLeft);
        EXPECT_EQ(LCIDToAnsiCodePage(c.lcid), c.ansiCodePage);
    }
}

TEST(LocaleIds, DefaultLocaleIdsStandForTheUsersLocale)
{
    const ScopedUserLocale canada(QStringLiteral("fr_CA"));
    // Both default ids must resolve to the chosen locale, down to its country: Canada, and not
    // France as the default for French.
    for (const quint32 lcid : {0x0400u, 0x0800u}) {
        EXPECT_EQ(LCIDToLanguageName(lcid), QStringLiteral("Français"));
        EXPECT_EQ(LCIDToCountryCode(lcid), QStringLiteral("CA"));
        EXPECT_EQ(LCIDToLocale(lcid).territory(), QLocale::Canada);
    }
    // The user speaks French, so the user's own id wins over the default sub-language: 0x0C0C and
    // not 0x040C.
    EXPECT_EQ(LanguageCodeToLCID(QStringLiteral("fr")), 0x0C0Cu);
}

TEST(LocaleIds, LCIDToLocale_GivesTheCountrysNumberAndCurrencyForms)
{
    // The first two ids share the language and differ in sub-language, so a lookup that dropped
    // the country would give both the same currency sign.
    EXPECT_EQ(LCIDToLocale(0x040C).currencySymbol(), QStringLiteral("€"));
    EXPECT_EQ(LCIDToLocale(0x0C0C).currencySymbol(), QStringLiteral("$"));
    EXPECT_EQ(LCIDToLocale(0x0C0C).decimalPoint(), QStringLiteral(","));
    EXPECT_EQ(LCIDToLocale(0x0816).territory(), QLocale::Portugal);
    EXPECT_EQ(LCIDToLocale(0x0404).script(), QLocale::TraditionalChineseScript);
    EXPECT_EQ(LCIDToLocale(0x0C1A).script(), QLocale::CyrillicScript);
    // An id without locale data gives the C locale, so callers get a usable object and can
    // recognise the case by its language.
    EXPECT_EQ(LCIDToLocale(0x04FF).language(), QLocale::C);
}

TEST(LocaleLists, FillLanguageCodeList_OrdersTheCodesByName)
{
    // The old entry must be gone after the call: the size is exactly 96, not 97, so the function
    // replaces the content and does not append.
    QStringList codes{QStringLiteral("stale")};
    FillLanguageCodeList(codes);
    ASSERT_EQ(codes.size(), 96);
    EXPECT_EQ(codes.mid(0, 4), QStringList({"af", "sq", "am", "ar"}));
    // True when the second code stands directly behind the first. A missing second code has index
    // -1, which cannot equal the right side, as that is at least 0. A missing first code makes the
    // right side 0, the place of "af", which is not asked for as a second code.
    const auto follows = [&codes](const char *first, const char *second) {
        return codes.indexOf(QLatin1String(second)) == codes.indexOf(QLatin1String(first)) + 1;
    };
    EXPECT_TRUE(follows("de", "en"));
    EXPECT_TRUE(follows("en", "es"));
    // By code "fi" would come long before "sl". It stands behind it because Finnish is sorted
    // under its own name, Suomi.
    EXPECT_TRUE(follows("sl", "fi"));
    EXPECT_TRUE(follows("fi", "sw"));
    // Both codes carry the name Hebrew, so the name cannot order them; the old code is expected
    // first.
    EXPECT_TRUE(follows("iw", "he"));
}

TEST(LocaleLists, FillLocaleList_NamesTheKnownLocalesInTheUsersLanguage)
{
    const ScopedUserLocale english(QStringLiteral("en_US"));
    QList<RLocaleListEntry> list{{QStringLiteral("stale"), 1}};
    FillLocaleList(list);
    // Holds one id for each list entry in the same order, so an index found here is also valid in
    // the list.
    QList<quint32> lcids;
    for (const RLocaleListEntry &entry : list)
        lcids.append(entry.LCID);

    // Neutral locales first, then those of the default sub-language, each in id order.
    ASSERT_FALSE(list.isEmpty());
    EXPECT_TRUE(std::is_sorted(lcids.cbegin(), lcids.cend()));
    EXPECT_EQ(lcids.first(), 0x0001u);
    // The upper bound is the default sub-language 0x0400 plus language 0x83. 0x0809 below is
    // sub-language 2 and stays out, although it is a known locale; 0x04FF lies in the right range
    // but has no locale data.
    EXPECT_LE(lcids.last(), 0x0483u);
    EXPECT_FALSE(lcids.contains(0x04FFu));
    EXPECT_FALSE(lcids.contains(0x0809u));
    EXPECT_EQ(list.at(lcids.indexOf(0x000Cu)).Name, QStringLiteral("French"));
    EXPECT_EQ(list.at(lcids.indexOf(0x040Cu)).Name, QStringLiteral("French (France)"));

    const ScopedUserLocale german(QStringLiteral("de_DE"));
    // The names are texts made at the time of the call, so a change of the user's locale shows
    // only after the list is filled again.
    FillLocaleList(list);
    EXPECT_THAT(list, testing::Contains(testing::Field(
                          &RLocaleListEntry::Name, QStringLiteral("Französisch (Frankreich)"))));
}

TEST(LocaleTime, LocalToUTC_AddsTheTimeZoneOffset)
{
    // The bias is what must be added to local time to get UTC, so its sign is opposite to the
    // zone's offset. One hour east of UTC is 3600 seconds: -3600 / 86400 is about -0.0417 days,
    // and 45000.5 becomes about 45000.4583.
    const double bias = GetTimeZoneBiasDays();
    EXPECT_DOUBLE_EQ(bias, -QDateTime::currentDateTime().offsetFromUtc() / 86400.0);
    EXPECT_DOUBLE_EQ(LocalToUTC(45000.5), 45000.5 + bias);
    const TDateTime utc = QDateTimeToDateTime(QDateTime::currentDateTimeUtc());
    // The two clocks are read one after the other, so a difference of up to five seconds, written
    // as a fraction of a day, is allowed.
    EXPECT_NEAR(NowUTC(), utc, 5.0 / 86400.0);
}

// Translations come from a service on the network: whatever it answers must reach the program
// and the pages as text and formatting only.
TEST(LocaleSanitizer, KnownBypassesComeOutHarmless)
{
    // Rows with a NUL pass their length in bytes, since fromUtf8 would otherwise stop at the NUL.
    // The first of them counts 4 + 1 + 4 for the opening tag, 8 for the text and 10 for the
    // closing tag, 27 in all; a changed row needs a new count. In the very first row, taking out
    // the inner pair joins the pieces around it into a new script tag, so a single simple removal
    // is not enough.
    const QString bypasses[] = {
        "<scri<script></script>pt>alert(1)</scri<script></script>pt>",
        "<ScRiPt>alert(1)</sCrIpT>",
        "<script src=//x.org/a.js></script>",
        QString::fromUtf8("<scr\0ipt>alert(1)</scr\0ipt>", 27),
        QString::fromUtf8("<img src=x o\0nerror=alert(1)>", 29),
        QString::fromUtf8("<a href=\"java\0script:alert(1)\">x</a>", 36),
        "<script>alert(1)",
        "<img src=x onerror=alert(1)",
        "<a href=\"javascript:alert(1)\">never closed",
        "<!--<script>alert(1)</script>-->",
        "<!--><script>alert(1)</script>-->",
        "<!-- --!><img src=x onerror=alert(1)>-->",
        "<!--[if IE]><script>alert(1)</script><![endif]-->",
        "<![CDATA[<script>alert(1)</script>]]>",
        "<svg><![CDATA[</svg><img src=x onerror=alert(1)>]]></svg>",
        "<svg onload=alert(1)>",
        "<svg><script>alert(1)</script></svg>",
        "<svg><a xlink:href=\"javascript:alert(1)\"><text>x</text></a></svg>",
        "<img src=x onerror=alert(1)>",
        "<IMG SRC=x OnErRoR=alert(1)>",
        "<img src=\"javascript:alert(1)\">",
        "<a href=\"jav&#x61;script:alert(1)\">x</a>",
        "<a href=\"&#106;avascript:alert(1)\">x</a>",
        "<a href=\"java&#9;script:alert(1)\">x</a>",
        "<a href=\" JAVASCRIPT:alert(1)\">x</a>",
        "<a href=javascript:alert(1)>x</a>",
        "<a href=\"vbscript:msgbox(1)\">x</a>",
        "<a href=\"data:text/html,<script>alert(1)</script>\">x</a>",
        "<div onclick=alert(1)>x</div>",
        "<p onmouseover=\"alert(1)\" title=x>x</p>",
        "<iframe srcdoc=\"<script>alert(1)</script>\"></iframe>",
        "<iframe src=\"javascript:alert(1)\"></iframe>",
        "<math><mtext><table><mglyph><style><img src=x onerror=alert(1)>",
        "<math href=\"javascript:alert(1)\">x</math>",
        "<template><script>alert(1)</script></template>",
        "<template><img src=x onerror=alert(1)></template>",
        "<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\"></noscript>",
        "<textarea><script>alert(1)</script></textarea>",
        "<title><script>alert(1)</script></title>",
        "<xmp><script>alert(1)</script></xmp>",
        "<plaintext><script>alert(1)</script>",
        "<<x></x>script>alert(1)<<x></x>/script>",
        "<<!---->script>alert(1)<<!---->/script>",
        "<div style=\"background:url(javascript:alert(1))\">x</div>",
        "<p style=\"width:expression(alert(1))\">x</p>",
        "<span style=\"background:u\\72l(x.png)\">x</span>",
        "<style>@import 'x.css'</style>",
        "<object data=\"javascript:alert(1)\"></object>",
        "<embed src=\"x.swf\">",
        "<form action=\"javascript:alert(1)\"><button>x</button></form>",
        "<input onfocus=alert(1) autofocus>",
        "<meta http-equiv=\"refresh\" content=\"0;url=javascript:alert(1)\">",
        "<base href=\"javascript:alert(1)//\">",
        "<frameset onload=alert(1)>",
        "<body onload=alert(1)>x",
        "x<html onmouseover=alert(1)>y",
        "<div data-x=\"<img src=x onerror=alert(1)>\">x</div>",
        "<a href=\"x\" href=\"javascript:alert(1)\" onclick=\"alert(1)\">x</a>",
    };
    // Each result on its own: a text the sanitiser left unclosed is closed by its own end, as a
    // translation is where it lands.
    for (const QString &html : bypasses) {
        SCOPED_TRACE(html.toStdString());
        const QString out = RemoveScriptsFromHTML(html);
        // What was text stays text: running the result through again changes nothing.
        EXPECT_EQ(RemoveScriptsFromHTML(out), out);
        const MarkupReport report = CheckMarkup(out);
        // A check that did not run could also report no problems, so the report counts only once
        // it is known to have run.
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList()) << out.toStdString();
        for (const MarkupReport::Element &e : report.elements) {
            // The list goes beyond scripts: elements that load content, take input, change the
            // page's head or make a parser read their content differently must not remain either.
            EXPECT_FALSE(QStringList({"script", "style", "iframe", "object", "embed", "form",
                                      "input", "button", "textarea", "meta", "base", "link",
                                      "noscript", "title", "template"})
                             .contains(e.tag))
                << e.tag.toStdString() << " in " << out.toStdString();
            // Style attributes are not dropped everywhere: the next test keeps one with a colour
            // and a font weight. Those in the rows above carry a url or an expression, and the
            // whole attribute has to go.
            EXPECT_FALSE(e.attrs.contains("style")) << out.toStdString();
        }
    }
}

TEST(LocaleSanitizer, OrdinaryTranslationsComeOutUnchanged)
{
    // These rows fix what must survive to the letter: unquoted and single-quoted attributes,
    // upper-case tags, entities, CR LF, a lone less-than sign and an element left open. Cleaning
    // by parsing and writing the markup anew would alter several of them. Link targets without a
    // scheme, such as TOPIC_UID_abc, must pass too.
    const char *const texts[] = {
        "Ajouter au panier",
        "Votre commande {OrderID} est confirmée",
        "Nom\u00A0: %QX-YEAR% et %QX-COOKIE-LINK%",
        "[0] et [1]",
        "Tom & Jerry, 1 < 2 > 0, x &lt;b&gt; y &amp; z",
        "<b>Gras</b> et <i>italique</i>, <u>souligné</u>, <em>a</em> <strong>b</strong>",
        "Ligne 1<br>Ligne 2<br/>Ligne 3<BR />",
        "Ligne 1\r\n<b>deux</b>\r\nLigne 3\r\n",
        "<a href=\"https://x.org/cgv.html\" target=\"_blank\">conditions</a>",
        "<a href='TOPIC_UID_abc#top'>Accueil</a> <a href=#top>haut</a>",
        "<a href=\"mailto:contact@x.org\">écrire</a> ou <a href=\"tel:+331234\">appeler</a>",
        "<p class=\"note\" style=\"color:#c00; font-weight:bold\">Attention</p>",
        "<ul><li>un</li><li>deux</li></ul><ol><li>trois</li></ol>",
        "<span lang=\"en\" dir=\"ltr\">Hello</span>",
        "<small>petit</small> <sup>2</sup> <sub>n</sub> <code>x</code>",
        "<p>a</p><p>b</p>",
        "<strong>Note&nbsp;:</strong> &copy; 2024 &#8364;",
        "<img src=\"MEDIA_UID_logo.png\" alt=\"logo\">",
        "<P>Haut de casse</P>",
        "<b>ouvert",
    };
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(RemoveScriptsFromHTML(QString::fromUtf8(text)), QString::fromUtf8(text));
    }
}

} // namespace sNKLocale_test
