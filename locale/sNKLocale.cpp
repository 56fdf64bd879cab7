#include "locale/sNKLocale.h"

#include <QLocale>

#include <array>
#include <optional>

static constexpr std::array<RISO639Language, 96> kISO639Languages = {{
    {"af", "Afrikaans", 54},    {"am", "Amharic", 94},        {"ar", "Arabic", 1},
    {"as", "Assamese", 77},     {"az", "Azerbaijani", 44},    {"ba", "Bashkir", 109},
    {"be", "Byelorussian", 35}, {"bg", "Bulgarian", 2},       {"bn", "Bengali", 69},
    {"bo", "Tibetan", 81},      {"br", "Breton", 126},        {"ca", "Catalan", 3},
    {"co", "Corsican", 131},    {"cs", "Ceský", 5},           {"cy", "Cymraeg", 82},
    {"da", "Dansk", 6},         {"de", "Deutsch", 7},         {"el", "Greek", 8},
    {"en", "English", 9},       {"es", "Español", 10},        {"et", "Estonian", 37},
    {"eu", "Basque", 45},       {"fa", "Persian", 41},        {"fi", "Suomi", 11},
    {"fo", "Faeroese", 56},     {"fr", "Français", 12},       {"fy", "Frisian", 98},
    {"ga", "Irish", 60},        {"gl", "Galician", 86},       {"gu", "Gujarati", 71},
    {"ha", "Hausa", 104},       {"he", "Hebrew", 13},         {"hi", "Hindi", 57},
    {"hr", "Croatian", 26},     {"hu", "Magyar", 14},         {"hy", "Armenian", 43},
    {"in", "Indonesian", 33},   {"is", "Icelandic", 15},      {"it", "Italiano", 16},
    {"iw", "Hebrew", 13},       {"ja", "Japanese", 17},       {"ka", "Georgian", 55},
    {"kk", "Kazakh", 63},       {"kl", "Greenlandic", 111},   {"kn", "Kannada", 75},
    {"ko", "Korean", 18},       {"ky", "Kirghiz", 64},        {"lo", "Laothian", 84},
    {"lt", "Lithuanian", 39},   {"lv", "Latvian", 38},        {"mi", "Maori", 129},
    {"mk", "Macedonian", 47},   {"ml", "Malayalam", 76},      {"mn", "Mongolian", 80},
    {"mr", "Marathi", 78},      {"ms", "Malay", 62},          {"mt", "Maltese", 58},
    {"ne", "Nepali", 97},       {"nl", "Nederlands", 19},     {"no", "Norwegian", 20},
    {"oc", "Occitan", 130},     {"or", "Oriya", 72},          {"pa", "Punjabi", 70},
    {"pl", "Polski", 21},       {"ps", "Pashto", 99},         {"pt", "Português", 22},
    {"qu", "Quechua", 107},     {"rm", "Rhaeto-Romance", 23}, {"ro", "Romanian", 24},
    {"ru", "Russian", 25},      {"rw", "Kinyarwanda", 135},   {"sa", "Sanskrit", 79},
    {"si", "Singhalese", 91},   {"sk", "Slovak", 27},         {"sl", "Slovenian", 36},
    {"sq", "Albanian", 28},     {"sr", "Serbian", 26},        {"sv", "Swedish", 29},
    {"sw", "Swahili", 65},      {"ta", "Tamil", 73},          {"te", "Tegulu", 74},
    {"tg", "Tajik", 40},        {"th", "Thai", 30},           {"tk", "Turkmen", 66},
    {"tn", "Setswana", 50},     {"tr", "Turkish", 31},        {"tt", "Tatar", 68},
    {"uk", "Ukrainian", 34},    {"ur", "Urdu", 32},           {"uz", "Uzbek", 67},
    {"vi", "Vietnamese", 42},   {"wo", "Wolof", 136},         {"xh", "Xhosa", 52},
    {"yo", "Yoruba", 106},      {"zh", "Chinese", 4},         {"zu", "Zulu", 53},
}};

// A Windows locale with its language, script and territory as Qt names them. The script is
// given only where one language and territory have a locale per script; a locale marked
// `ReverseOnly` shares its language and territory with a preferred one (Spanish of Spain has a
// traditional-sort locale beside the modern one) and is never chosen for a Qt locale.
struct RWindowsLocale
{
    quint16 LCID;
    const char *Language;
    const char *Script;
    const char *Territory;
    bool ReverseOnly = false;
};

// The Windows locales that have a counterpart among Qt's locales, in ascending order of their
// primary language, default sub-language first.
// clang-format off
static const RWindowsLocale kWindowsLocales[] = {
    {0x0401, "ar", nullptr, "SA"},   {0x0801, "ar", nullptr, "IQ"},   {0x0C01, "ar", nullptr, "EG"},
    {0x1001, "ar", nullptr, "LY"},   {0x1401, "ar", nullptr, "DZ"},   {0x1801, "ar", nullptr, "MA"},
    {0x1C01, "ar", nullptr, "TN"},   {0x2001, "ar", nullptr, "OM"},   {0x2401, "ar", nullptr, "YE"},
    {0x2801, "ar", nullptr, "SY"},   {0x2C01, "ar", nullptr, "JO"},   {0x3001, "ar", nullptr, "LB"},
    {0x3401, "ar", nullptr, "KW"},   {0x3801, "ar", nullptr, "AE"},   {0x3C01, "ar", nullptr, "BH"},
    {0x4001, "ar", nullptr, "QA"},
    {0x0402, "bg", nullptr, "BG"},
    {0x0403, "ca", nullptr, "ES"},
    {0x0404, "zh", nullptr, "TW"},   {0x0804, "zh", nullptr, "CN"},   {0x0C04, "zh", nullptr, "HK"},
    {0x1004, "zh", nullptr, "SG"},   {0x1404, "zh", nullptr, "MO"},
    {0x0405, "cs", nullptr, "CZ"},
    {0x0406, "da", nullptr, "DK"},
    {0x0407, "de", nullptr, "DE"},   {0x0807, "de", nullptr, "CH"},   {0x0C07, "de", nullptr, "AT"},
    {0x1007, "de", nullptr, "LU"},   {0x1407, "de", nullptr, "LI"},
    {0x0408, "el", nullptr, "GR"},
    {0x0409, "en", nullptr, "US"},   {0x0809, "en", nullptr, "GB"},   {0x0C09, "en", nullptr, "AU"},
    {0x1009, "en", nullptr, "CA"},   {0x1409, "en", nullptr, "NZ"},   {0x1809, "en", nullptr, "IE"},
    {0x1C09, "en", nullptr, "ZA"},   {0x2009, "en", nullptr, "JM"},   {0x2809, "en", nullptr, "BZ"},
    {0x2C09, "en", nullptr, "TT"},   {0x3009, "en", nullptr, "ZW"},   {0x3409, "en", nullptr, "PH"},
    {0x4009, "en", nullptr, "IN"},   {0x4409, "en", nullptr, "MY"},   {0x4809, "en", nullptr, "SG"},
    {0x040A, "es", nullptr, "ES", true},
    {0x080A, "es", nullptr, "MX"},   {0x0C0A, "es", nullptr, "ES"},
    {0x100A, "es", nullptr, "GT"},   {0x140A, "es", nullptr, "CR"},   {0x180A, "es", nullptr, "PA"},
    {0x1C0A, "es", nullptr, "DO"},   {0x200A, "es", nullptr, "VE"},   {0x240A, "es", nullptr, "CO"},
    {0x280A, "es", nullptr, "PE"},   {0x2C0A, "es", nullptr, "AR"},   {0x300A, "es", nullptr, "EC"},
    {0x340A, "es", nullptr, "CL"},   {0x380A, "es", nullptr, "UY"},   {0x3C0A, "es", nullptr, "PY"},
    {0x400A, "es", nullptr, "BO"},   {0x440A, "es", nullptr, "SV"},   {0x480A, "es", nullptr, "HN"},
    {0x4C0A, "es", nullptr, "NI"},   {0x500A, "es", nullptr, "PR"},   {0x540A, "es", nullptr, "US"},
    {0x040B, "fi", nullptr, "FI"},
    {0x040C, "fr", nullptr, "FR"},   {0x080C, "fr", nullptr, "BE"},   {0x0C0C, "fr", nullptr, "CA"},
    {0x100C, "fr", nullptr, "CH"},   {0x140C, "fr", nullptr, "LU"},   {0x180C, "fr", nullptr, "MC"},
    {0x200C, "fr", nullptr, "RE"},   {0x240C, "fr", nullptr, "CD"},   {0x280C, "fr", nullptr, "SN"},
    {0x2C0C, "fr", nullptr, "CM"},   {0x300C, "fr", nullptr, "CI"},   {0x340C, "fr", nullptr, "ML"},
    {0x380C, "fr", nullptr, "MA"},   {0x3C0C, "fr", nullptr, "HT"},
    {0x040D, "he", nullptr, "IL"},
    {0x040E, "hu", nullptr, "HU"},
    {0x040F, "is", nullptr, "IS"},
    {0x0410, "it", nullptr, "IT"},   {0x0810, "it", nullptr, "CH"},
    {0x0411, "ja", nullptr, "JP"},
    {0x0412, "ko", nullptr, "KR"},
    {0x0413, "nl", nullptr, "NL"},   {0x0813, "nl", nullptr, "BE"},
    {0x0414, "nb", nullptr, "NO"},   {0x0814, "nn", nullptr, "NO"},
    {0x0415, "pl", nullptr, "PL"},
    {0x0416, "pt", nullptr, "BR"},   {0x0816, "pt", nullptr, "PT"},
    {0x0417, "rm", nullptr, "CH"},
    {0x0418, "ro", nullptr, "RO"},   {0x0818, "ro", nullptr, "MD"},
    {0x0419, "ru", nullptr, "RU"},   {0x0819, "ru", nullptr, "MD"},
    {0x041A, "hr", nullptr, "HR"},   {0x101A, "hr", nullptr, "BA"},   {0x081A, "sr", "Latn", "CS"},
    {0x0C1A, "sr", "Cyrl", "CS"},    {0x181A, "sr", "Latn", "BA"},    {0x1C1A, "sr", "Cyrl", "BA"},
    {0x241A, "sr", "Latn", "RS"},    {0x281A, "sr", "Cyrl", "RS"},    {0x2C1A, "sr", "Latn", "ME"},
    {0x301A, "sr", "Cyrl", "ME"},    {0x141A, "bs", "Latn", "BA"},    {0x201A, "bs", "Cyrl", "BA"},
    {0x041B, "sk", nullptr, "SK"},
    {0x041C, "sq", nullptr, "AL"},
    {0x041D, "sv", nullptr, "SE"},   {0x081D, "sv", nullptr, "FI"},
    {0x041E, "th", nullptr, "TH"},
    {0x041F, "tr", nullptr, "TR"},
    {0x0420, "ur", nullptr, "PK"},   {0x0820, "ur", nullptr, "IN"},
    {0x0421, "id", nullptr, "ID"},
    {0x0422, "uk", nullptr, "UA"},
    {0x0423, "be", nullptr, "BY"},
    {0x0424, "sl", nullptr, "SI"},
    {0x0425, "et", nullptr, "EE"},
    {0x0426, "lv", nullptr, "LV"},
    {0x0427, "lt", nullptr, "LT"},
    {0x0428, "tg", nullptr, "TJ"},
    {0x0429, "fa", nullptr, "IR"},   {0x048C, "fa", nullptr, "AF"},
    {0x042A, "vi", nullptr, "VN"},
    {0x042B, "hy", nullptr, "AM"},
    {0x042C, "az", "Latn", "AZ"},    {0x082C, "az", "Cyrl", "AZ"},
    {0x042D, "eu", nullptr, "ES"},
    {0x042E, "hsb", nullptr, "DE"},  {0x082E, "dsb", nullptr, "DE"},
    {0x042F, "mk", nullptr, "MK"},
    {0x0430, "st", nullptr, "ZA"},
    {0x0431, "ts", nullptr, "ZA"},
    {0x0432, "tn", nullptr, "ZA"},   {0x0832, "tn", nullptr, "BW"},
    {0x0433, "ve", nullptr, "ZA"},
    {0x0434, "xh", nullptr, "ZA"},
    {0x0435, "zu", nullptr, "ZA"},
    {0x0436, "af", nullptr, "ZA"},
    {0x0437, "ka", nullptr, "GE"},
    {0x0438, "fo", nullptr, "FO"},
    {0x0439, "hi", nullptr, "IN"},
    {0x043A, "mt", nullptr, "MT"},
    {0x043B, "se", nullptr, "NO"},   {0x083B, "se", nullptr, "SE"},   {0x0C3B, "se", nullptr, "FI"},
    {0x103B, "smj", nullptr, "NO"},  {0x143B, "smj", nullptr, "SE"},
    {0x183B, "sma", nullptr, "NO"},  {0x1C3B, "sma", nullptr, "SE"},
    {0x203B, "sms", nullptr, "FI"},  {0x243B, "smn", nullptr, "FI"},
    {0x083C, "ga", nullptr, "IE"},
    {0x043E, "ms", nullptr, "MY"},   {0x083E, "ms", nullptr, "BN"},
    {0x043F, "kk", nullptr, "KZ"},
    {0x0440, "ky", nullptr, "KG"},
    {0x0441, "sw", nullptr, "KE"},
    {0x0442, "tk", nullptr, "TM"},
    {0x0443, "uz", "Latn", "UZ"},    {0x0843, "uz", "Cyrl", "UZ"},
    {0x0444, "tt", nullptr, "RU"},
    {0x0445, "bn", nullptr, "IN"},   {0x0845, "bn", nullptr, "BD"},
    {0x0446, "pa", nullptr, "IN"},   {0x0846, "pa", nullptr, "PK"},
    {0x0447, "gu", nullptr, "IN"},
    {0x0448, "or", nullptr, "IN"},
    {0x0449, "ta", nullptr, "IN"},
    {0x044A, "te", nullptr, "IN"},
    {0x044B, "kn", nullptr, "IN"},
    {0x044C, "ml", nullptr, "IN"},
    {0x044D, "as", nullptr, "IN"},
    {0x044E, "mr", nullptr, "IN"},
    {0x044F, "sa", nullptr, "IN"},
    {0x0450, "mn", nullptr, "MN"},   {0x0850, "mn", nullptr, "CN"},
    {0x0451, "bo", nullptr, "CN"},
    {0x0452, "cy", nullptr, "GB"},
    {0x0453, "km", nullptr, "KH"},
    {0x0454, "lo", nullptr, "LA"},
    {0x0455, "my", nullptr, "MM"},
    {0x0456, "gl", nullptr, "ES"},
    {0x0457, "kok", nullptr, "IN"},
    {0x0859, "sd", nullptr, "PK"},
    {0x045A, "syr", nullptr, "SY"},
    {0x045B, "si", nullptr, "LK"},
    {0x045D, "iu", "Cans", "CA"},    {0x085D, "iu", "Latn", "CA"},
    {0x045E, "am", nullptr, "ET"},
    {0x0461, "ne", nullptr, "NP"},   {0x0861, "ne", nullptr, "IN"},
    {0x0462, "fy", nullptr, "NL"},
    {0x0463, "ps", nullptr, "AF"},
    {0x0464, "fil", nullptr, "PH"},
    {0x0465, "dv", nullptr, "MV"},
    {0x0867, "ff", nullptr, "SN"},
    {0x0468, "ha", nullptr, "NG"},
    {0x046A, "yo", nullptr, "NG"},
    {0x046B, "qu", nullptr, "BO"},   {0x086B, "qu", nullptr, "EC"},   {0x0C6B, "qu", nullptr, "PE"},
    {0x046C, "nso", nullptr, "ZA"},
    {0x046D, "ba", nullptr, "RU"},
    {0x046E, "lb", nullptr, "LU"},
    {0x046F, "kl", nullptr, "GL"},
    {0x0470, "ig", nullptr, "NG"},
    {0x0472, "om", nullptr, "ET"},
    {0x0473, "ti", nullptr, "ET"},   {0x0873, "ti", nullptr, "ER"},
    {0x0475, "haw", nullptr, "US"},
    {0x0477, "so", nullptr, "SO"},
    {0x0478, "ii", nullptr, "CN"},
    {0x047A, "arn", nullptr, "CL"},
    {0x047C, "moh", nullptr, "CA"},
    {0x047E, "br", nullptr, "FR"},
    {0x0480, "ug", nullptr, "CN"},
    {0x0481, "mi", nullptr, "NZ"},
    {0x0482, "oc", nullptr, "FR"},
    {0x0483, "co", nullptr, "FR"},
    {0x0484, "gsw", nullptr, "FR"},
    {0x0485, "sah", nullptr, "RU"},
    {0x0487, "rw", nullptr, "RW"},
    {0x0488, "wo", nullptr, "SN"},
    {0x0491, "gd", nullptr, "GB"},
};
// clang-format on

// The two-letter language codes by language id, for the locales the locale data does not name.
struct RLangIDCode
{
    quint16 LangID;
    const char *Code;
};

static constexpr RLangIDCode kLangIDCodes[] = {
    {0x0436, "af"}, {0x0401, "ar"}, {0x0801, "ar"}, {0x0C01, "ar"}, {0x1001, "ar"}, {0x1401, "ar"},
    {0x1801, "ar"}, {0x1C01, "ar"}, {0x2001, "ar"}, {0x2401, "ar"}, {0x2801, "ar"}, {0x2C01, "ar"},
    {0x3001, "ar"}, {0x3401, "ar"}, {0x3801, "ar"}, {0x3C01, "ar"}, {0x4001, "ar"}, {0x0423, "be"},
    {0x0402, "bg"}, {0x0445, "bn"}, {0x141A, "bs"}, {0x0403, "ca"}, {0x0405, "cs"}, {0x0452, "cy"},
    {0x0406, "da"}, {0x0407, "de"}, {0x0807, "de"}, {0x0C07, "de"}, {0x1007, "de"}, {0x1407, "de"},
    {0x0465, "dv"}, {0x0408, "el"}, {0x0409, "en"}, {0x0809, "en"}, {0x0C09, "en"}, {0x1009, "en"},
    {0x1409, "en"}, {0x1809, "en"}, {0x1C09, "en"}, {0x2009, "en"}, {0x2409, "en"}, {0x2809, "en"},
    {0x2C09, "en"}, {0x3009, "en"}, {0x3409, "en"}, {0x040A, "es"}, {0x080A, "es"}, {0x0C0A, "es"},
    {0x100A, "es"}, {0x140A, "es"}, {0x180A, "es"}, {0x1C0A, "es"}, {0x200A, "es"}, {0x240A, "es"},
    {0x280A, "es"}, {0x2C0A, "es"}, {0x300A, "es"}, {0x340A, "es"}, {0x380A, "es"}, {0x3C0A, "es"},
    {0x400A, "es"}, {0x440A, "es"}, {0x480A, "es"}, {0x4C0A, "es"}, {0x500A, "es"}, {0x0425, "et"},
    {0x042D, "eu"}, {0x040B, "fi"}, {0x0438, "fo"}, {0x040C, "fr"}, {0x080C, "fr"}, {0x0C0C, "fr"},
    {0x100C, "fr"}, {0x140C, "fr"}, {0x180C, "fr"}, {0x0456, "gl"}, {0x0447, "gu"}, {0x040D, "he"},
    {0x0439, "hi"}, {0x041A, "hr"}, {0x101A, "hr"}, {0x040E, "hu"}, {0x042B, "hy"}, {0x0421, "id"},
    {0x040F, "is"}, {0x0410, "it"}, {0x0810, "it"}, {0x0411, "ja"}, {0x0437, "ka"}, {0x044B, "kn"},
    {0x0412, "ko"}, {0x0812, "ko"}, {0x0427, "lt"}, {0x0827, "lt"}, {0x0426, "lv"}, {0x0481, "mi"},
    {0x042F, "mk"}, {0x044C, "ml"}, {0x0450, "mn"}, {0x044E, "mr"}, {0x043E, "ms"}, {0x083E, "ms"},
    {0x043A, "mt"}, {0x0455, "my"}, {0x0413, "nl"}, {0x0813, "nl"}, {0x0414, "no"}, {0x0814, "no"},
    {0x0446, "pa"}, {0x0415, "pl"}, {0x0416, "pt"}, {0x0816, "pt"}, {0x046B, "qu"}, {0x086B, "qu"},
    {0x0C6B, "qu"}, {0x0418, "ro"}, {0x0419, "ru"}, {0x044F, "sa"}, {0x043B, "se"}, {0x083B, "se"},
    {0x0C3B, "se"}, {0x103B, "se"}, {0x143B, "se"}, {0x183B, "se"}, {0x1C3B, "se"}, {0x203B, "se"},
    {0x243B, "se"}, {0x041B, "sk"}, {0x0424, "sl"}, {0x041C, "sq"}, {0x081A, "sr"}, {0x0C1A, "sr"},
    {0x181A, "sr"}, {0x1C1A, "sr"}, {0x046C, "st"}, {0x041D, "sv"}, {0x081D, "sv"}, {0x0441, "sw"},
    {0x0449, "ta"}, {0x044A, "te"}, {0x041E, "th"}, {0x0432, "tn"}, {0x041F, "tr"}, {0x0444, "tt"},
    {0x0422, "uk"}, {0x0420, "ur"}, {0x0820, "ur"}, {0x0443, "uz"}, {0x0843, "uz"}, {0x042A, "vi"},
    {0x0434, "xh"}, {0x0404, "zh"}, {0x0804, "zh"}, {0x0C04, "zh"}, {0x1004, "zh"}, {0x1404, "zh"},
    {0x0435, "zu"}};

static constexpr quint32 kEnglishUnitedStates = 0x0409;
static constexpr quint32 kLocaleUserDefault = 0x0400;
static constexpr quint32 kLocaleSystemDefault = 0x0800;

static quint32 makeDefaultLCID(int primLangID)
{
    // The sub-language id 1 (the default one) times 1024 plus the primary language id.
    return (1u << 10) + static_cast<quint32>(primLangID);
}

static const RWindowsLocale *findWindowsLocale(quint32 lcid)
{
    for (const RWindowsLocale &row : kWindowsLocales)
        if (row.LCID == lcid)
            return &row;
    return nullptr;
}

// The code that the program's language table and catalogues use for a language: the table
// knows Norwegian by its older code only, so both written forms answer "no".
static QString siteLanguageCode(const char *language)
{
    const QLatin1StringView code(language);
    if (code == QLatin1StringView("nb") || code == QLatin1StringView("nn"))
        return QStringLiteral("no");
    return code.toString();
}

// The language and country names that the locale data gives for a locale id; false when it has
// no answer. The user's and the system's default locale ids stand for the user's locale.
static bool localeNames(quint32 lcid, QString *language, QString *territory)
{
    if (lcid == kLocaleUserDefault || lcid == kLocaleSystemDefault)
        lcid = GetUserLCID();
    const RWindowsLocale *row = findWindowsLocale(lcid);
    if (!row)
        return false;
    *language = siteLanguageCode(row->Language);
    *territory = QString::fromLatin1(row->Territory);
    return true;
}

const RISO639Language *ISO639Languages(int *count)
{
    if (count)
        *count = static_cast<int>(kISO639Languages.size());
    return kISO639Languages.data();
}

static const RISO639Language *findLanguage(const QString &code)
{
    for (const RISO639Language &row : kISO639Languages)
        if (code.compare(QLatin1StringView(row.ISO639Code), Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

int LanguageCodeToLangID(const QString &code)
{
    const RISO639Language *row = findLanguage(code);
    return row ? row->PrimLangID : 0;
}

QString LanguageCodeToName(const QString &code)
{
    const RISO639Language *row = findLanguage(code);
    return row ? QString::fromUtf8(row->LanguageName) : QString();
}

quint32 LanguageCodeToLCID(const QString &code)
{
    const quint32 userLCID = GetUserLCID();
    if (!code.isEmpty() && LCIDToLanguageCode(userLCID).compare(code, Qt::CaseInsensitive) == 0)
        return userLCID;
    return makeDefaultLCID(LanguageCodeToLangID(code));
}

QString LCIDToLanguageCode(quint32 lcid, const QString &defaultCode)
{
    QString language, territory;
    if (localeNames(lcid, &language, &territory) && language.size() == 2 && territory.size() == 2)
        return language;
    const quint16 langID = static_cast<quint16>(lcid & 0xFFFF);
    for (const RLangIDCode &row : kLangIDCodes)
        if (row.LangID == langID)
            return QString::fromLatin1(row.Code);
    return defaultCode;
}

// The Windows locale row of a locale id; the user's and the system's default locale ids stand
// for the user's locale, and the sort id is ignored.
static const RWindowsLocale *windowsLocaleOf(quint32 lcid)
{
    lcid &= 0xFFFF;
    if (lcid == kLocaleUserDefault || lcid == kLocaleSystemDefault)
        lcid = GetUserLCID();
    return findWindowsLocale(lcid);
}

QString LCIDToCountryCode(quint32 lcid)
{
    const RWindowsLocale *row = windowsLocaleOf(lcid);
    return row ? QString::fromLatin1(row->Territory) : QString();
}

bool IsRightToLeftLCID(quint32 lcid)
{
    const RWindowsLocale *row = windowsLocaleOf(lcid);
    // A neutral locale id (no sub-language) is written as its language's default locale.
    if (!row && (lcid & 0xFFFF) < 0x0400 && (lcid & 0x3FF) != 0)
        row = findWindowsLocale(makeDefaultLCID(int(lcid & 0x3FF)));
    if (!row)
        return false;
    const QLocale::Language language = QLocale::codeToLanguage(QString::fromLatin1(row->Language));
    if (language == QLocale::AnyLanguage)
        return false;
    const QLocale::Script script =
        row->Script ? QLocale::codeToScript(QString::fromLatin1(row->Script)) : QLocale::AnyScript;
    const QLocale locale(language, script,
                         QLocale::codeToTerritory(QString::fromLatin1(row->Territory)));
    // Qt falls back to another locale for a combination it lacks: only the language's own
    // answer counts.
    return locale.language() == language && locale.textDirection() == Qt::RightToLeft;
}

static std::optional<QLocale> &UserLocaleOverride()
{
    static std::optional<QLocale> chosen;
    return chosen;
}

QLocale GetUserLocale()
{
    const std::optional<QLocale> &chosen = UserLocaleOverride();
    return chosen ? *chosen : QLocale::system();
}

void SetUserLocale(const QLocale *locale)
{
    if (locale)
        UserLocaleOverride() = *locale;
    else
        UserLocaleOverride().reset();
}

QString GetUserCountryCode()
{
    const QLocale::Territory territory = GetUserLocale().territory();
    if (territory == QLocale::AnyTerritory)
        return QString();
    const QString code = QLocale::territoryToCode(territory);
    return code.size() == 2 ? code : QString();
}

quint32 GetUserLCID()
{
    const quint32 lcid = QLocaleToLCID(GetUserLocale());
    return lcid ? lcid : kEnglishUnitedStates;
}

quint32 QLocaleToLCID(const QLocale &locale)
{
    const QString language = QLocale::languageToCode(locale.language());
    const QString territory = QLocale::territoryToCode(locale.territory());
    const QString script = QLocale::scriptToCode(locale.script());

    const RWindowsLocale *sameTerritory = nullptr;
    const RWindowsLocale *firstOfLanguage = nullptr;
    for (const RWindowsLocale &row : kWindowsLocales) {
        if (row.ReverseOnly || language != QLatin1StringView(row.Language))
            continue;
        if (!firstOfLanguage)
            firstOfLanguage = &row;
        if (territory != QLatin1StringView(row.Territory))
            continue;
        if (!row.Script || script == QLatin1StringView(row.Script))
            return row.LCID;
        if (!sameTerritory)
            sameTerritory = &row;
    }
    if (sameTerritory)
        return sameTerritory->LCID;

    // Another country of a known language: the language's default locale, as long as that
    // locale is one of the language (Serbian shares its primary id with Croatian, whose
    // locale is the default one).
    if (firstOfLanguage) {
        const quint32 byDefault = makeDefaultLCID(firstOfLanguage->LCID & 0x3FF);
        const RWindowsLocale *row = findWindowsLocale(byDefault);
        if (row && language == QLatin1StringView(row->Language))
            return byDefault;
        return firstOfLanguage->LCID;
    }
    const int primLangID = LanguageCodeToLangID(language);
    return primLangID ? makeDefaultLCID(primLangID) : 0;
}
