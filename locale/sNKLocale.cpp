/*
 * Translates between Windows locale ids, language codes, language names, ANSI code pages and Qt
 * locales, and sends texts to web translation services. Locale questions run one path: a default
 * id is replaced by the user's own, the low 16 bits become an ICU locale name, and small helpers
 * read the language, script or country out of that name, with fixed tables filling gaps. The
 * user's locale is shared state: an override set by SetUserLocale, else the system's, and it
 * decides what the default ids mean. A translation replaces tokens by numbered marks, requests the
 * text line by line, parses each answer, then restores the tokens and sanitises the joined result.
 */
#include "locale/sNKLocale.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsText.h"
#include "locale/uqxTranslate.h"

#include <unicode/uloc.h>
#include <unicode/ustring.h>

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <utility>

// Each row holds a code, a name in UTF-8 and the primary language id, the low ten bits of a locale
// id. Codes are unique, but ids are not: "he" and "iw" share 13, "hr" and "sr" share 26, so an id
// alone cannot be turned back into one row.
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

// The two-letter language codes by language id, for the locales the locale data does not name.
struct RLangIDCode
{
    // The full 16-bit id, sub-language times 1024 plus primary language: 0x0C0C is sub-language 3
    // of primary id 0x0C, one of the French rows.
    quint16 LangID;
    const char *Code;
};

// Consulted by LCIDToLanguageCode after ICU gave no usable answer. The match is on the whole
// 16-bit id, so a bare primary id such as 0x0007 finds nothing here.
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

// GetUserLCID falls back to this id when the user's locale has none of its own.
static constexpr quint32 kEnglishUnitedStates = 0x0409;
// These two ids are placeholders, not languages; resolvedLCID must replace them before ICU is
// asked.
static constexpr quint32 kLocaleUserDefault = 0x0400;
static constexpr quint32 kLocaleSystemDefault = 0x0800;

// German (7) gives 0x0407. A primary id of 0 gives 0x0400, which is the user default id, so an
// unknown language ends up standing for the user's locale.
static quint32 makeDefaultLCID(int primLangID)
{
    // The sub-language id 1 (the default one) times 1024 plus the primary language id.
    return (1u << 10) + static_cast<quint32>(primLangID);
}

// The locale database's name of the Windows locale of a locale id ("fr_CA" for 0x0C0C), its sort
// id ignored; empty when the database does not know the id. The invariant locale (a variant of
// English in the database) names no language, so it is no answer either.
static QByteArray icuLocaleOf(quint32 lcid)
{
    char name[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    // The mask drops the sort id in the upper bits: 0x00010407 is looked up as 0x0407.
    const int32_t length = uloc_getLocaleForLCID(lcid & 0xFFFF, name, sizeof name, &status);
    // Stricter than U_FAILURE on purpose of the calls below: a warning, such as the one for a
    // result that filled the buffer without its closing zero, is refused too, because name is next
    // read as a C string.
    if (status != U_ZERO_ERROR || length <= 0 || length >= int32_t(sizeof name))
        return {};
    char part[ULOC_FULLNAME_CAPACITY];
    status = U_ZERO_ERROR;
    // A name without a language part is no answer for the callers, which go on to read the
    // language from it.
    if (uloc_getLanguage(name, part, sizeof part, &status) <= 0 || U_FAILURE(status))
        return {};
    // ICU functions do nothing when they are handed a status that already holds an error, so each
    // call starts from a cleared one.
    status = U_ZERO_ERROR;
    if (uloc_getVariant(name, part, sizeof part, &status) > 0)
        return {};
    return QByteArray(name, length);
}

// Runs one of ICU's getters (language, script or country) on a locale name. A part the name lacks
// has length 0 and comes back as an empty string. An empty locale gives empty parts as well, so
// callers may pass on the result of icuLocaleOf unchecked; constData() of an empty QByteArray is
// "" and not null, which ICU would take for the process's default locale.
static QString icuPart(const QByteArray &locale,
                       int32_t (*get)(const char *, char *, int32_t, UErrorCode *))
{
    char part[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = get(locale.constData(), part, sizeof part, &status);
    // A length equal to the buffer size means there was no room for the closing zero; it is
    // treated like a truncated result.
    if (U_FAILURE(status) || length <= 0 || length >= int32_t(sizeof part))
        return {};
    return QString::fromLatin1(part, length);
}

static QString icuLanguage(const QByteArray &locale)
{
    return icuPart(locale, uloc_getLanguage);
}

// The country of a locale: two letters, never a region such as the world ("001") or Latin
// America ("419").
static QString icuCountry(const QByteArray &locale)
{
    const QString country = icuPart(locale, uloc_getCountry);
    // The length test drops the three-digit regions, the letter test any two-character code that
    // is not made of letters.
    if (country.size() != 2 || !country.at(0).isLetter() || !country.at(1).isLetter())
        return {};
    return country;
}

// UChar and QChar are both UTF-16 code units, so the buffer can be read as it is. The characters
// are copied into the string, and the explicit length makes a closing zero unnecessary.
static QString fromUChars(const UChar *text, int32_t length)
{
    return QString(reinterpret_cast<const QChar *>(text), length);
}

// The user's and the system's default locale ids stand for the user's locale.
static quint32 resolvedLCID(quint32 lcid)
{
    // Only the low word is compared, so a default id with a sort id on top is still recognised.
    // GetUserLCID does not come back here: it falls back to US English instead of a default id,
    // which keeps this from recursing.
    const quint32 langID = lcid & 0xFFFF;
    return langID == kLocaleUserDefault || langID == kLocaleSystemDefault ? GetUserLCID() : lcid;
}

// The code that the program's language table and catalogues use for a language: the table
// knows Norwegian by its older code only, so both written forms answer "no".
static QString siteLanguageCode(const QString &language)
{
    // For 0x0414 ICU names the language "nb", which findLanguage would not find; as "no" it leads
    // to the row with primary id 20.
    if (language == QLatin1StringView("nb") || language == QLatin1StringView("nn"))
        return QStringLiteral("no");
    return language;
}

// Hands out the static table itself: the pointer stays valid for the whole run and must not be
// freed. Pass null for count when the number of rows is not needed.
const RISO639Language *ISO639Languages(int *count)
{
    if (count)
        *count = static_cast<int>(kISO639Languages.size());
    return kISO639Languages.data();
}

// A linear search that ignores case, so "DE" finds the row of "de". Null means that no row has the
// code; an empty code matches none.
static const RISO639Language *findLanguage(const QString &code)
{
    for (const RISO639Language &row : kISO639Languages)
        if (code.compare(QLatin1StringView(row.ISO639Code), Qt::CaseInsensitive) == 0)
            return &row;
    return nullptr;
}

// The primary language id alone, without a sub-language: "de" gives 7. An unknown code gives 0,
// which makeDefaultLCID and QLocaleToLCID treat differently, so check what the caller does with
// it.
int LanguageCodeToLangID(const QString &code)
{
    const RISO639Language *row = findLanguage(code);
    return row ? row->PrimLangID : 0;
}

// Empty for an unknown code. The table's names are a mixture: some are in the language itself
// ("Deutsch"), others in English ("Greek").
QString LanguageCodeToName(const QString &code)
{
    const RISO639Language *row = findLanguage(code);
    return row ? QString::fromUtf8(row->LanguageName) : QString();
}

// The number of ASCII letters at code[from] onwards, lower-case ones only unless anyCase.
static qsizetype asciiLetterRun(const QString &code, qsizetype from, bool anyCase)
{
    // The ranges are compared by hand because QChar::isLetter would also accept letters outside
    // ASCII, such as "é". A start at or past the end gives 0.
    qsizetype i = from;
    while (i < code.size()) {
        const char16_t c = code.at(i).unicode();
        const bool lower = c >= u'a' && c <= u'z';
        const bool upper = c >= u'A' && c <= u'Z';
        if (!lower && !(anyCase && upper))
            break;
        ++i;
    }
    return i - from;
}

// Checks the form only, not whether the language exists: two or three lower-case letters,
// optionally a hyphen and two to four letters of either case. "de", "pt-BR" and "zh-Hans" pass;
// "DE", "en_US", "en-" and "es-419" do not.
bool IsValidLanguageCode(const QString &code)
{
    const qsizetype primary = asciiLetterRun(code, 0, false);
    if (primary < 2 || primary > 3)
        return false;
    if (primary == code.size())
        return true;
    // The index is within the string here, since a code that ends after its primary part has
    // already returned.
    if (code.at(primary) != u'-')
        return false;
    const qsizetype region = asciiLetterRun(code, primary + 1, true);
    // The sum makes sure nothing follows the region: "zh-Hant-TW" has 2 + 1 + 4 = 7 characters up
    // to there but is 10 long, so it is refused.
    return region >= 2 && region <= 4 && primary + 1 + region == code.size();
}

// Prefers the user's own variant of a language to its default one: for a user with Austrian German
// (0x0C07) the code "de" gives 0x0C07, for a French user it gives 0x0407. A code the table lacks,
// which includes codes with a region such as "pt-BR", gives 0x0400, the user default id.
quint32 LanguageCodeToLCID(const QString &code)
{
    const quint32 userLCID = GetUserLCID();
    // The test for an empty code keeps it from equalling an empty answer for the user's locale,
    // which would return the user's id for no language at all.
    if (!code.isEmpty() && LCIDToLanguageCode(userLCID).compare(code, Qt::CaseInsensitive) == 0)
        return userLCID;
    return makeDefaultLCID(LanguageCodeToLangID(code));
}

// Asks ICU first and the fixed table second, and gives defaultCode when neither knows the id. The
// result is a code without a region: 0x0C0C gives "fr".
QString LCIDToLanguageCode(quint32 lcid, const QString &defaultCode)
{
    const QByteArray locale = icuLocaleOf(resolvedLCID(lcid));
    const QString language = icuLanguage(locale);
    // ICU's answer counts only with a two-letter language and a real country. Three-letter
    // languages and bare language ids go on to the table.
    if (language.size() == 2 && icuCountry(locale).size() == 2)
        return siteLanguageCode(language);
    // The id as passed in is looked up, not the resolved one. The table holds neither 0x0400 nor
    // 0x0800, so a default id that ICU could not answer yields defaultCode.
    const quint16 langID = static_cast<quint16>(lcid & 0xFFFF);
    for (const RLangIDCode &row : kLangIDCodes)
        if (row.LangID == langID)
            return QString::fromLatin1(row.Code);
    return defaultCode;
}

// The name of the language in the language itself, with a capital first letter, or empty for an id
// ICU does not know. Both fixed answers are compared with the complete id, sort id included, and
// come before default ids are resolved.
QString LCIDToLanguageName(quint32 lcid)
{
    // Two locale ids carry the name of a neighbouring language.
    if (lcid == 1050)
        return QStringLiteral("Srpski");
    if (lcid == 1084)
        return QStringLiteral("Gaeilge");
    const QByteArray locale = icuLocaleOf(resolvedLCID(lcid));
    if (locale.isEmpty())
        return {};
    UChar name[128];
    UErrorCode status = U_ZERO_ERROR;
    // The same locale is passed twice: once as the language to name and once as the language to
    // name it in, so a German id gives "Deutsch".
    int32_t length = uloc_getDisplayLanguage(locale.constData(), locale.constData(), name,
                                             int32_t(std::size(name)), &status);
    // A language without names in itself would be named in the process's default locale, which
    // is the machine's: the English name is the same on every machine.
    if (status == U_USING_DEFAULT_WARNING) {
        // The warning has to be cleared before the second call, whose own result is tested below.
        status = U_ZERO_ERROR;
        length = uloc_getDisplayLanguage(locale.constData(), "en", name, int32_t(std::size(name)),
                                         &status);
    }
    // A length that exactly fills the buffer is accepted here, unlike in icuPart, because
    // fromUChars works from the length and needs no closing zero.
    if (U_FAILURE(status) || length <= 0 || length > int32_t(std::size(name)))
        return {};
    // Many languages write their own name in lower case ("français"), hence the capital for
    // display.
    return CapitalizeWord(fromUChars(name, length));
}

// 0x0C0C leads to "fr_CA" and so to "CA". Empty when the id is unknown or names no two-letter
// country.
QString LCIDToCountryCode(quint32 lcid)
{
    return icuCountry(icuLocaleOf(resolvedLCID(lcid)));
}

// The Windows ANSI code pages by script. The locale data knows no Windows code page; the code
// page of a locale follows from the script its language is written in, and for the Latin script
// from the region the language belongs to.
static int ansiCodePageOfScript(const QString &script, const QString &language)
{
    // A language has to be listed here, among the Turkic or among the Baltic codes to get anything
    // but the Western page for Latin script. Some languages are written in two scripts, so these
    // lists are read only after the script is known: Serbian in Latin letters gives 1250, in
    // Cyrillic letters 1251.
    static const char *const centralEurope[] = {"bs", "cs", "hr", "hu", "pl", "ro",
                                                "sk", "sl", "sq", "sr", "tk"};
    static const char *const turkic[] = {"az", "tr", "uz"};
    static const char *const baltic[] = {"et", "lt", "lv"};
    // Generic over the array type because the lists differ in length, and each length is a type of
    // its own.
    const auto isOneOf = [&language](const auto &codes) {
        return std::any_of(std::begin(codes), std::end(codes), [&language](const char *code) {
            return language == QLatin1String(code);
        });
    };
    if (script == QLatin1String("Latn")) {
        if (isOneOf(centralEurope))
            return 1250;
        if (isOneOf(turkic))
            return 1254;
        if (isOneOf(baltic))
            return 1257;
        if (language == QLatin1String("vi"))
            return 1258;
        // The answer for Latin-script languages not listed above, so a new language needs no entry
        // when 1252 is right for it.
        return 1252;
    }
    // One page per script, whatever the language. Chinese is told apart by its script codes:
    // "Hans" gives 936 and "Hant" 950.
    static const struct
    {
        const char *Script;
        int CodePage;
    } byScript[] = {{"Cyrl", 1251}, {"Grek", 1253}, {"Hebr", 1255}, {"Arab", 1256}, {"Thai", 874},
                    {"Jpan", 932},  {"Hans", 936},  {"Kore", 949},  {"Hant", 950}};
    for (const auto &row : byScript)
        if (script == QLatin1String(row.Script))
            return row.CodePage;
    // Scripts without a Windows code page: the locale is one of Unicode only.
    return 0;
}

// The code page follows from the script, which most locale names leave out, so ICU first completes
// the name. "zh_TW" becomes "zh_Hant_TW" and gives 950; "de_DE" becomes "de_Latn_DE" and gives
// 1252. A result of 0 means either an unknown locale or a script without an ANSI code page;
// callers cannot tell the two apart.
int LCIDToAnsiCodePage(quint32 lcid)
{
    const QByteArray locale = icuLocaleOf(resolvedLCID(lcid));
    if (locale.isEmpty())
        return 0;
    char full[ULOC_FULLNAME_CAPACITY];
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uloc_addLikelySubtags(locale.constData(), full, sizeof full, &status);
    // A truncated name could have lost its script or country, so it counts as a failure.
    if (U_FAILURE(status) || length <= 0 || length >= int32_t(sizeof full))
        return 0;
    const QByteArray likely(full, length);
    return ansiCodePageOfScript(icuPart(likely, uloc_getScript), icuLanguage(likely));
}

// An id ICU does not know counts as left to right.
bool IsRightToLeftLCID(quint32 lcid)
{
    const QByteArray locale = icuLocaleOf(resolvedLCID(lcid));
    return !locale.isEmpty() && uloc_isRightToLeft(locale.constData());
}

// Rebuilds the locale as a Qt name, language, then script, then country, each left out when
// absent. The script matters for languages with two of them: Qt needs "sr_Latn" or "sr_Cyrl" to
// choose the right one. An unknown id gives the C locale.
QLocale LCIDToLocale(quint32 lcid)
{
    const QByteArray locale = icuLocaleOf(resolvedLCID(lcid));
    if (locale.isEmpty())
        return QLocale::c();
    const QString language = icuLanguage(locale);
    const QString script = icuPart(locale, uloc_getScript);
    const QString country = icuCountry(locale);
    QString name = language;
    if (!script.isEmpty())
        name += u'_' + script;
    if (!country.isEmpty())
        name += u'_' + country;
    // QLocale's constructor does not report an unknown name; it quietly picks a substitute, so the
    // language of the result has to be compared with the one asked for.
    const QLocale result(name);
    // Qt answers a language it lacks with the C locale; a country it lacks with the language's
    // main country.
    return result.language() == QLocale::codeToLanguage(language) ? result : QLocale::c();
}

// Replaces the content of list with name and id pairs. Candidates are the bare languages 0x01 to
// 0x83, then the same languages with their default sub-language (0x0401 to 0x0483), then one extra
// id; those ICU cannot name are skipped. The entries keep this order and are not sorted by name.
void FillLocaleList(QList<RLocaleListEntry> &list)
{
    list.clear();
    QList<quint32> lcids;
    // Starting at 1 matters for both loops: primary id 0 would become 0x0400 in the second one,
    // which stands for the user's default and is no language.
    for (quint32 primary = 0x01; primary <= 0x83; ++primary)
        lcids.append(primary);
    for (quint32 primary = 0x01; primary <= 0x83; ++primary)
        lcids.append(makeDefaultLCID(int(primary)));
    // Added by itself because its primary part, 0xFF, lies beyond the range of the loops.
    lcids.append(0x04FF);

    // The names are in the user's own language, as the system shows them.
    QByteArray display = GetUserLocale().name().toLatin1();
    // The C locale's name is "C", which is no language ICU could write names in, so English takes
    // its place.
    if (GetUserLocale().language() == QLocale::C)
        display = "en";
    for (const quint32 lcid : lcids) {
        const QByteArray locale = icuLocaleOf(lcid);
        if (locale.isEmpty())
            continue;
        UChar name[128];
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = uloc_getDisplayName(locale.constData(), display.constData(), name,
                                                   int32_t(std::size(name)), &status);
        if (U_FAILURE(status) || length <= 0 || length > int32_t(std::size(name)))
            continue;
        // The list stores the id from the candidate list, not one derived from the name, so it can
        // be passed straight back to the functions above.
        list.append({fromUChars(name, length), lcid});
    }
}

// Gives codes only, but in the order of their names, so a caller that shows LanguageCodeToName for
// each entry gets a sorted list: it begins with "af" (Afrikaans) and ends with "zu" (Zulu).
// Pointers are sorted because the table itself is constant.
void FillLanguageCodeList(QStringList &list)
{
    std::vector<const RISO639Language *> rows;
    for (const RISO639Language &row : kISO639Languages)
        rows.push_back(&row);
    // Names compared by their characters' codes; "iw" stands before "he", whose name it shares.
    std::sort(rows.begin(), rows.end(), [](const RISO639Language *a, const RISO639Language *b) {
        const int byName =
            QString::fromUtf8(a->LanguageName).compare(QString::fromUtf8(b->LanguageName));
        if (byName != 0)
            return byName < 0;
        // The reversed comparison puts the greater code first. With equal codes it answers false,
        // as std::sort requires of an element compared with itself.
        return qstrcmp(a->ISO639Code, b->ISO639Code) > 0;
    });
    list.clear();
    for (const RISO639Language *row : rows)
        list.append(QString::fromLatin1(row->ISO639Code));
}

// Fractions of a day, to be added to a TDateTime. Two hours east of Greenwich the offset is 7200
// seconds, so the bias is -7200 / 86400, about -0.083. The offset is the one in force at the
// moment of the call, daylight saving time included.
double GetTimeZoneBiasDays()
{
    // UTC = local time + bias.
    return -QDateTime::currentDateTime().offsetFromUtc() / 86400.0;
}

// At two hours east of Greenwich 12:00 becomes 10:00. The bias comes from the current offset,
// whatever date dt holds.
TDateTime LocalToUTC(TDateTime dt)
{
    return dt + GetTimeZoneBiasDays();
}

TDateTime NowUTC()
{
    return LocalToUTC(Now());
}

// The one place that holds the override. As a local static it is created at the first call, so it
// can be used however early in the program's start that happens.
static std::optional<QLocale> &UserLocaleOverride()
{
    static std::optional<QLocale> chosen;
    return chosen;
}

// With no override the system's locale is asked for at each call, not remembered.
QLocale GetUserLocale()
{
    const std::optional<QLocale> &chosen = UserLocaleOverride();
    return chosen ? *chosen : QLocale::system();
}

// Copies the locale, so the caller keeps its own object. Null removes the override and brings the
// system's locale back. The change also affects what the default locale ids mean in the functions
// above.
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
    // Some territories, such as the world ("001"), have a three-character code; they count as no
    // country.
    return code.size() == 2 ? code : QString();
}

// Never 0: the C locale, or a locale without a Windows id, is answered with US English.
// resolvedLCID and LanguageCodeToLCID rely on getting a usable id.
quint32 GetUserLCID()
{
    const quint32 lcid = QLocaleToLCID(GetUserLocale());
    return lcid ? lcid : kEnglishUnitedStates;
}

// The locale id of a locale name when it names a country of the language; 0 otherwise.
static quint32 countryLCID(const QString &name, const QString &language)
{
    const quint32 lcid = uloc_getLCID(name.toLatin1().constData());
    // Below 0x0400 the sub-language is 0: ICU knew the language but not the country, or, with 0,
    // neither.
    if (lcid < 0x0400)
        return 0;
    const QByteArray locale = icuLocaleOf(lcid);
    // The id is turned back into a locale name as a check, since an id found for the name may
    // belong to another language that shares the primary id, or to no country.
    return icuLanguage(locale) == language && !icuCountry(locale).isEmpty() ? lcid : 0;
}

// Goes from the most exact match to the loosest: language with script and country, language with
// country, then a locale of the same language in another country. 0 means that no id was found, or
// that the locale is the C locale; GetUserLCID turns that into a default.
quint32 QLocaleToLCID(const QLocale &locale)
{
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return 0;
    const QString language = QLocale::languageToCode(locale.language());
    const QString territory = QLocale::territoryToCode(locale.territory());
    const QString script = QLocale::scriptToCode(locale.script());

    // The locale database names some locales with their script (Serbian in Latin and Cyrillic
    // letters) and most without it.
    if (const quint32 lcid = countryLCID(language + u'_' + script + u'_' + territory, language))
        return lcid;
    if (const quint32 lcid = countryLCID(language + u'_' + territory, language))
        return lcid;

    // Another country of a known language: the first locale of the language by sub-language
    // id, which is its default one unless the primary id is shared (Serbian with Croatian).
    int primLangID = int(uloc_getLCID(language.toLatin1().constData()) & 0x3FF);
    // Languages for which ICU gives no id still get a chance through the program's own table.
    if (primLangID == 0)
        primLangID = LanguageCodeToLangID(language);
    if (primLangID == 0)
        return 0;
    // The sub-language fills the upper six bits of a 16-bit id, so 63 is the highest; 0 would be
    // the bare language. For "sr" the primary id is 0x1A: sub-language 1 gives 0x041A, which is
    // Croatian and is passed over, and 2 gives 0x081A, the first Serbian one.
    for (quint32 subLangID = 1; subLangID < 64; ++subLangID) {
        const quint32 lcid = (subLangID << 10) + quint32(primLangID);
        const QByteArray candidate = icuLocaleOf(lcid);
        if (icuLanguage(candidate) == language && !icuCountry(candidate).isEmpty())
            return lcid;
    }
    return 0;
}

// Machine translation

QString StripTextMarkup(const QString &text)
{
    static const char *const marks[] = {"**", "*!", "!*", "//", "[[", "]]", "{{",
                                        "}}", "^^", "::", "//", "__", "\"", "--"};
    QString result = text;
    for (const char *mark : marks)
        result.remove(QLatin1String(mark));
    return result;
}

// The services know Chinese only by its simplified form's code.
static QString serviceLanguage(const QString &code)
{
    // Used for the Bing and MyMemory addresses; GoogleTranslateURL passes the codes on unchanged.
    return code == QLatin1String("zh") ? QStringLiteral("zh-CHS") : code;
}

// Works on its own copy of the line and drops one sign at most; later ones stay in the text.
static QString withoutFirstRegisteredSign(QString line)
{
    const qsizetype at = line.indexOf(QChar(0x00AE));
    if (at >= 0)
        line.remove(at, 1);
    return line;
}

static QString languagePair(const QString &from, const QString &to)
{
    // The bar between the codes is written as it is and only the codes are encoded: "de" and "en"
    // give "de|en".
    return URLEncodeUTF8(from) + u'|' + URLEncodeUTF8(to);
}

QString GoogleTranslateURL(const QString &base, const QString &line, const QString &from,
                           const QString &to, const QString &userip)
{
    // The base must not end in a slash, as the path added here begins with one; serviceBase sees
    // to that.
    QString url =
        base + QStringLiteral("/ajax/services/language/translate?v=1.0&q=") + URLEncodeForm(line);
    if (!userip.isEmpty())
        url += QStringLiteral("&userip=") + URLEncodeUTF8(userip);
    return url + QStringLiteral("&langpair=") + languagePair(from, to);
}

// Both languages go in parameters of their own, not as a pair. Without an appId the query begins
// "?&text=", whose empty first part carries no parameter.
QString BingTranslateURL(const QString &base, const QString &line, const QString &from,
                         const QString &to, const QString &appId, bool bHTML)
{
    QString url = base + QStringLiteral("/V2/Http.svc/Translate?");
    if (!appId.isEmpty())
        url += QStringLiteral("appId=") + URLEncodeUTF8(appId);
    url += QStringLiteral("&text=") + URLEncodeUTF8(withoutFirstRegisteredSign(line)) +
           QStringLiteral("&from=") + URLEncodeUTF8(serviceLanguage(from)) +
           QStringLiteral("&to=") + URLEncodeUTF8(serviceLanguage(to));
    if (bHTML)
        url += QStringLiteral("&contentType=text%2Fhtml");
    return url;
}

// Chinese is renamed before the pair is built, so "zh" to "en" is sent as "zh-CHS|en". An empty
// email leaves its parameter out.
QString MyMemoryTranslateURL(const QString &base, const QString &line, const QString &from,
                             const QString &to, const QString &email, bool bHTML)
{
    QString url = base + QStringLiteral("/get?");
    if (!email.isEmpty())
        url += QStringLiteral("de=") + URLEncodeUTF8(email);
    url += QStringLiteral("&q=") + URLEncodeUTF8(withoutFirstRegisteredSign(line)) +
           QStringLiteral("&langpair=") + languagePair(serviceLanguage(from), serviceLanguage(to));
    if (bHTML)
        url += QStringLiteral("&contentType=text%2Fhtml");
    return url;
}

// The JSON string that starts at `from` (just after its opening quote), its escapes undone up
// to its closing quote; the escapes of "&", "<", ">", "=" and the zero-width space stay written
// out for FinishTranslation, which turns them into what pages need.
static QString readJSONString(const QString &text, qsizetype from)
{
    // If the closing quote is missing, the loop ends with the text and returns what was read up to
    // there.
    QString result;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch == u'"')
            break;
        // A backslash as the very last character has nothing to escape and is kept as an ordinary
        // character.
        if (ch != u'\\' || i + 1 >= text.size()) {
            result += ch;
            continue;
        }
        const QChar escaped = text.at(++i);
        switch (escaped.unicode()) {
        case 'b':
            result += u'\b';
            break;
        case 'f':
            result += u'\f';
            break;
        case 'n':
            result += u'\n';
            break;
        case 'r':
            result += u'\r';
            break;
        case 't':
            result += u'\t';
            break;
        case 'u': {
            bool ok = false;
            // At this point i stands on the "u", so the four digits begin one further on.
            const ushort code = text.mid(i + 1, 4).toUShort(&ok, 16);
            if (!ok || text.mid(i + 1, 4).size() != 4) {
                result += QStringLiteral("\\u");
                break;
            }
            if (code == 0x26 || code == 0x3C || code == 0x3E || code == 0x3D || code == 0x200B)
                result += QStringLiteral("\\u") + text.mid(i + 1, 4).toLower();
            else
                result += QChar(code);
            // Skips the four digits; the loop's own increment then moves past the last of them.
            i += 4;
            break;
        }
        default:
            result += escaped; // \" \\ \/
        }
    }
    return result;
}

// Text stays empty in a failure. Successful results are built without setting Status, so its
// default has to mean success.
static TTranslateResult translateFailure(TTranslateResult::TStatus status, const QString &error)
{
    TTranslateResult result;
    result.Status = status;
    result.Error = error;
    return result;
}

static bool isSuccessStatus(int httpStatus)
{
    return httpStatus >= 200 && httpStatus < 300;
}

// Searches the answer with patterns instead of parsing it as JSON. The checks run from the outside
// in: no answer, a refusal, another HTTP error, an error status inside the body, and last the
// text. The body's own status matters because a service can answer with HTTP 200 and still say
// "responseStatus": 403, which is then reported as refused.
TTranslateResult ParseTranslateJSONAnswer(const QString &answer, int httpStatus)
{
    // The optional quote accepts the status as a number or as a string, 200 or "200".
    static const QRegularExpression statusPattern(
        QStringLiteral(R"("responseStatus"\s*:\s*"?(\d+))"));
    // Needs an opening quote, so a null in this place does not match and leaves the explanation
    // empty.
    static const QRegularExpression detailsPattern(QStringLiteral(R"("responseDetails"\s*:\s*")"));
    // Matches "translatedText" only as the first member of its object, directly after the brace.
    // The match ends just behind the opening quote, where readJSONString has to start.
    static const QRegularExpression textPattern(QStringLiteral(R"(\{\s*"translatedText"\s*:\s*")"));
    if (httpStatus == 0)
        return translateFailure(TTranslateResult::tsFailed, _("The service did not answer."));
    const QRegularExpressionMatch status = statusPattern.match(answer);
    const QString code = status.hasMatch() ? status.captured(1) : QString();
    const QRegularExpressionMatch details = detailsPattern.match(answer);
    // The services explain a refusal or an error in words of their own ("INVALID KEY"); a
    // sentence is all the user needs of it.
    const QString explanation =
        details.hasMatch() ? readJSONString(answer, details.capturedEnd()).trimmed().left(200)
                           : QString();
    // Appends the service's own words to the message when it gave some, as in "message: INVALID
    // KEY".
    const auto failure = [&explanation](TTranslateResult::TStatus kind, const QString &error) {
        return translateFailure(
            kind, explanation.isEmpty() ? error : error + QStringLiteral(": ") + explanation);
    };
    if (httpStatus == 403 || code == QLatin1String("403"))
        return failure(TTranslateResult::tsRefused,
                       _("The service refused the request (status 403)"));
    if (!isSuccessStatus(httpStatus))
        return failure(TTranslateResult::tsFailed,
                       QStringLiteral("HTTP status %1").arg(httpStatus));
    if (!code.isEmpty() && code != QLatin1String("200"))
        return failure(TTranslateResult::tsFailed,
                       FormatText(_("The service answered with the status %s"), code));
    const QRegularExpressionMatch text = textPattern.match(answer);
    // A body without a status is refused even if it holds a text, because nothing confirms that
    // the text is a translation.
    if (code.isEmpty() || !text.hasMatch())
        return translateFailure(TTranslateResult::tsFailed,
                                _("The answer of the service holds no translation."));
    TTranslateResult result;
    result.Text = readJSONString(answer, text.capturedEnd());
    return result;
}

// Undoes character references in one pass, so a decoded "&" is not looked at again: "&amp;lt;"
// becomes "&lt;", not "<". Text between the matches is copied unchanged, and last marks how far
// that copying has come.
static QString decodeXMLText(const QString &text)
{
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9a-fA-F]+|#[0-9]+|[a-z]+);"));
    QString result;
    qsizetype last = 0;
    for (const QRegularExpressionMatch &match : entity.globalMatch(text)) {
        result += text.mid(last, match.capturedStart() - last);
        last = match.capturedEnd();
        const QString name = match.captured(1);
        char32_t code = 0;
        bool ok = true;
        if (name.startsWith(QLatin1String("#x")))
            code = name.mid(2).toUInt(&ok, 16);
        else if (name.startsWith(u'#'))
            code = name.mid(1).toUInt(&ok, 10);
        else if (name == QLatin1String("amp"))
            code = '&';
        else if (name == QLatin1String("lt"))
            code = '<';
        else if (name == QLatin1String("gt"))
            code = '>';
        else if (name == QLatin1String("quot"))
            code = '"';
        else if (name == QLatin1String("apos"))
            code = '\'';
        else
            ok = false;
        // An unknown name, the code 0, a number too large for 32 bits or one beyond Unicode's last
        // code point is left in the text as it was written.
        if (ok && code > 0 && code <= 0x10FFFF)
            result += QString::fromUcs4(&code, 1);
        else
            result += match.captured(0);
    }
    return result + text.mid(last);
}

TTranslateResult ParseBingAnswer(const QString &answer)
{
    // Takes the first string element, with or without attributes; the dot option lets its content
    // run over line breaks. The self-closing form matches without a captured text, so an empty
    // translation counts as a success and not as a missing one.
    static const QRegularExpression element(
        QStringLiteral(R"(<string(?:\s[^>]*)?(?:/>|>(.*?)</string\s*>))"),
        QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = element.match(answer);
    if (!match.hasMatch())
        return translateFailure(TTranslateResult::tsFailed,
                                _("The answer of the service holds no translation."));
    TTranslateResult result;
    result.Text = decodeXMLText(match.captured(1));
    return result;
}

// Decides whether tokens are swapped for numbered marks. Only the first token is tested, so a list
// that begins with an empty one turns protection on only through "%QX-". ProtectTranslateTokens
// and FinishTranslation must act on the same answer.
bool TranslateProtectionOn(const QString &text, const QStringList &tokens)
{
    return (!tokens.isEmpty() && !tokens.first().isEmpty() && text.contains(u'{')) ||
           text.contains(QLatin1String("%QX-"));
}

// Replaces each token by its index in brackets, which a service is likely to leave alone: with the
// tokens "{name}" and "{city}", "{city}" becomes "[1]". Empty tokens are passed over but still
// count, so the numbers agree with those in FinishTranslation, which needs the same list in the
// same order.
QString ProtectTranslateTokens(const QString &text, const QStringList &tokens)
{
    QString result = text;
    for (qsizetype i = 0; i < tokens.size(); ++i) {
        if (!tokens.at(i).isEmpty())
            result.replace(tokens.at(i), QStringLiteral("[%1]").arg(i), Qt::CaseInsensitive);
    }
    return result;
}

QString RemoveScriptsFromHTML(const QString &html)
{
    // A translation service answers with whatever it likes: only what an HTML parser reads as
    // text and harmless formatting goes on into the program and the pages.
    return SanitizeHTML(html);
}

QString FinishTranslation(const QString &result, const QStringList &tokens, bool protectionOn)
{
    static const std::pair<const char *, const char *> escapes[] = {
        {"\\u0026quot;", "\""}, {"\\u0026#39;", "'"}, {"\\u0026amp;", "&"}, {"\\u0026lt;", "<"},
        {"\\u0026gt;", ">"},    {"\\u0026", "&"},     {"\\u003c", "<"},     {"\\u003e", ">"},
        {"\\u200b", ""},        {"\\u003d", "="},     {"&amp;amp;", "&"}};
    QString text = result;
    for (const auto &[escape, replacement] : escapes)
        text.replace(QLatin1String(escape), QLatin1String(replacement), Qt::CaseInsensitive);
    if (protectionOn) {
        // The reverse of ProtectTranslateTokens: "[1]" becomes the second token again. It runs
        // only if protection was on, since a text may contain such brackets of its own.
        for (qsizetype i = 0; i < tokens.size(); ++i)
            text.replace(QStringLiteral("[%1]").arg(i), tokens.at(i), Qt::CaseInsensitive);
    }
    // The closing form is replaced only when the opening one occurs as well; a text with U+201D
    // alone keeps it.
    if (text.contains(QChar(0x201C))) {
        text.replace(QChar(0x201C), u'"');
        text.replace(QChar(0x201D), u'"');
    }
    // Has to be the last step: the replacements above can create tags out of escapes and put
    // tokens back, and the sanitiser must see the text in its final form.
    return RemoveScriptsFromHTML(text);
}

static const QString kTranslator = QStringLiteral("Translator");

// The address from the settings, or the default one, without slashes at its end, because the URL
// builders append paths that start with a slash.
static QString serviceBase(const char *key, const char *defaultAddress)
{
    QString base = ProgramServices().Settings().ReadString(kTranslator, QLatin1String(key),
                                                           QLatin1String(defaultAddress));
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

TTranslateSettings ReadTranslateSettings()
{
    TTranslateSettings settings;
    settings.GoogleURL = serviceBase("GoogleURL", "https://ajax.googleapis.com");
    settings.BingURL = serviceBase("BingURL", "https://api.microsofttranslator.com");
    settings.MyMemoryURL = serviceBase("MyMemoryURL", "https://api.mymemory.translated.net");
    const int timeOut =
        ProgramServices().Settings().ReadInteger(kTranslator, QStringLiteral("TimeOut"), 20000);
    // Zero and negative values from the settings are replaced by the default, so a request is not
    // started with a time limit of nothing.
    settings.TimeOut = timeOut > 0 ? timeOut : 20000;
    settings.BingAppID = BingAppID();
    return settings;
}

static QStringList textLines(const QString &text)
{
    // The pair comes first, so that CR LF counts as one break and not as two with an empty line
    // between. Empty lines are kept as entries, and an empty text gives one empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    return text.split(lineBreak);
}

// Sends each line of the text as one request and puts the translated lines back together. The
// first line that fails fails the whole text: half a translation is none, and the lines after a
// refusal would be refused too.
static TTranslateResult
translateLines(const QString &text, const QStringList &tokens, const QString &referer, int timeOut,
               const std::function<QString(const QString &)> &url,
               const std::function<TTranslateResult(const THTTPAnswer &)> &read)
{
    // Decided once, on the original text: the tokens are gone from the prepared one, so asking
    // again later could give a different answer.
    const bool protectionOn = TranslateProtectionOn(text, tokens);
    const QString prepared = protectionOn ? ProtectTranslateTokens(text, tokens) : text;
    QStringList lines;
    // An exception while a line is requested or read becomes a failed result, so callers have one
    // way of learning about errors.
    try {
        for (const QString &line : textLines(prepared)) {
            TTranslateResult answer = read(HTTPGetAnswer(url(line), timeOut, referer));
            // The answer converts to false when it is a failure; it is returned as it stands, with
            // its status and explanation.
            if (!answer)
                return answer;
            lines.append(answer.Text);
        }
    } catch (const std::exception &error) {
        return translateFailure(TTranslateResult::tsFailed, QString::fromLocal8Bit(error.what()));
    }
    TTranslateResult result;
    // The lines are joined with CR LF whatever breaks the text had. Finishing the whole text at
    // once instead of line by line lets the sanitiser see elements that open on one line and close
    // on another.
    result.Text = FinishTranslation(lines.join(QStringLiteral("\r\n")), tokens, protectionOn);
    return result;
}

// The first and third services answer in JSON, their refusals and errors included.
static TTranslateResult readJSONAnswer(const THTTPAnswer &answer)
{
    // A failed connection has a message of its own, which says more than the parser's general one.
    // Answers with an HTTP error still go to the parser, because their body may explain the
    // refusal.
    if (answer.status == 0 && !answer.error.isEmpty())
        return translateFailure(TTranslateResult::tsFailed, answer.error);
    return ParseTranslateJSONAnswer(answer.body, answer.status);
}

// The second service says what went wrong in its status line.
static TTranslateResult readBingAnswer(const THTTPAnswer &answer)
{
    // Kept apart from other failures so that callers can tell a refusal from a fault in the
    // connection or the service.
    if (answer.status == 401 || answer.status == 403)
        return translateFailure(TTranslateResult::tsRefused, answer.error);
    if (!answer.succeeded())
        return translateFailure(TTranslateResult::tsFailed, answer.error);
    return ParseBingAnswer(answer.body);
}

static TTranslateResult translateWithGoogle(const TTranslateSettings &settings, const QString &text,
                                            const QString &from, const QString &to,
                                            const QStringList &tokens, const QString &referer,
                                            const QString &userip)
{
    // The lambda captures by reference, which holds because translateLines calls it before
    // returning and does not keep it.
    return translateLines(
        text, tokens, referer, settings.TimeOut,
        [&](const QString &line) {
            return GoogleTranslateURL(settings.GoogleURL, line, from, to, userip);
        },
        readJSONAnswer);
}

static TTranslateResult translateWithMyMemory(const TTranslateSettings &settings,
                                              const QString &text, const QString &from,
                                              const QString &to, const QStringList &tokens,
                                              const QString &email, bool bHTML)
{
    // This service gets no referer; the caller is identified by the email in the address, if there
    // is one.
    return translateLines(
        text, tokens, QString(), settings.TimeOut,
        [&](const QString &line) {
            return MyMemoryTranslateURL(settings.MyMemoryURL, line, from, to, email, bHTML);
        },
        readJSONAnswer);
}

static TTranslateResult translateWithBing(const TTranslateSettings &settings, const QString &text,
                                          const QString &from, const QString &to,
                                          const QStringList &tokens, const QString &appId,
                                          bool bHTML)
{
    return translateLines(
        text, tokens, QString(), settings.TimeOut,
        [&](const QString &line) {
            return BingTranslateURL(settings.BingURL, line, from, to, appId, bHTML);
        },
        readBingAnswer);
}

TTranslateResult TranslateWithGoogle(const QString &text, const QString &from, const QString &to,
                                     const QStringList &tokens, const QString &referer,
                                     const QString &userip)
{
    return translateWithGoogle(ReadTranslateSettings(), text, from, to, tokens, referer, userip);
}

TTranslateResult TranslateWithMyMemory(const QString &text, const QString &from, const QString &to,
                                       const QStringList &tokens, const QString &email, bool bHTML)
{
    return translateWithMyMemory(ReadTranslateSettings(), text, from, to, tokens, email, bHTML);
}

// Uses the appId of the caller, even an empty one; the id from the settings is used only when the
// service is chosen through TranslateWithService.
TTranslateResult TranslateWithBing(const QString &text, const QString &from, const QString &to,
                                   const QStringList &tokens, const QString &appId, bool bHTML)
{
    return translateWithBing(ReadTranslateSettings(), text, from, to, tokens, appId, bHTML);
}

// The service's name as TranslateWithService expects it. The default "no" matches none of the
// names there, so an unset service ends in its "not available" failure.
QString TranslationService()
{
    TMemIniFile maker(ProgramServices().MakerFileName(QStringLiteral("quorel13.ini")));
    return maker.ReadString(kTranslator, QStringLiteral("Service"), QStringLiteral("no")).left(200);
}

QString BingAppID()
{
    return ProgramServices().Settings().ReadString(
        kTranslator, QStringLiteral("BingAppID"),
        QStringLiteral("A9B8C7D6E5F4A3B2C1D0E9F8A7B6C5D4E3F2A1B0"));
}

// Reads the settings anew at each call. A caller with many texts can read them once and use the
// other overload.
TTranslateResult TranslateWithService(const QString &service, const QString &text,
                                      const QString &from, const QString &to,
                                      const QStringList &tokens, const QString &referer,
                                      const QString &userip, bool bHTML)
{
    return TranslateWithService(ReadTranslateSettings(), service, text, from, to, tokens, referer,
                                userip, bHTML);
}

// Picks the service by its exact lower-case name. The parameters are shared by all three services
// but not used by each: referer and userip reach Google alone, bHTML only the other two, and
// MyMemory is called without an email.
TTranslateResult TranslateWithService(const TTranslateSettings &settings, const QString &service,
                                      const QString &text, const QString &from, const QString &to,
                                      const QStringList &tokens, const QString &referer,
                                      const QString &userip, bool bHTML)
{
    if (service == QLatin1String("google"))
        return translateWithGoogle(settings, text, from, to, tokens, referer, userip);
    if (service == QLatin1String("bing"))
        return translateWithBing(settings, text, from, to, tokens, settings.BingAppID, bHTML);
    if (service == QLatin1String("mymemory"))
        return translateWithMyMemory(settings, text, from, to, tokens, QString(), bHTML);
    return translateFailure(TTranslateResult::tsFailed, _("No translation service is available."));
}
