/*
 * Checks how a site finds the date picker's locale script for a language, reads names and formats
 * out of it and writes dates with them. Each test starts with an empty script folder and lays in
 * made-up scripts or copies of real ones, so a missing script is tested by leaving it out. The
 * scripts go in first, then open() gives a site of the wanted main language. An empty language
 * argument means the one in FML_LangISO639, which the tests change directly to put another
 * language in force.
 */
#include "model/uqxSite.h"

#include "locale/uqxDatePickerLocale.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <stdexcept>

namespace uqxSiteDatePicker_test {

// A site whose program data folder holds only the locale scripts a test lays into it, some of
// them the real scripts that the build laid beside the test program.
class SiteDatePickerTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        main.dataDir = filePath(QStringLiteral("data/"));
        // folder() is built from main.dataDir, so the new data folder has to be set before this
        // line.
        QDir().mkpath(folder());
    }

    QString folder() const
    {
        return main.dataDir + QStringLiteral("templates/scripts/jquery/ui/locales/");
    }
    QString file(const QString &language) const
    {
        return folder() + QStringLiteral("jquery.ui.datepicker-") + language +
               QStringLiteral(".js");
    }
    void put(const QString &language, const QByteArray &bytes) const
    {
        WriteBytes(file(language), bytes);
    }
    // QFile::copy does not overwrite, so a test must not lay in the same language twice. A failed
    // assertion leaves only this helper; the test itself runs on with the failure recorded.
    void putReal(const QString &language) const
    {
        const QString real = QCoreApplication::applicationDirPath() +
                             QStringLiteral("/templates/scripts/jquery/ui/locales/"
                                            "jquery.ui.datepicker-") +
                             language + QStringLiteral(".js");
        ASSERT_TRUE(QFile::copy(real, file(language))) << real.toStdString();
    }
    // A site whose main language is that of the locale id, generating that language.
    std::unique_ptr<TQxSite> open(int lcid)
    {
        auto site = openSite(
            QStringLiteral("<general><lcid>%1</lcid></general>").arg(QString::number(lcid)));
        // Makes the main language the one being generated, so that an empty language argument
        // leads to it.
        site->FML_LangISO639 = site->SiteISO639Code();
        return site;
    }
};

// An older script: values in apostrophes, escaped apostrophes, lists over several lines.
static const QByteArray kOldStyle =
    "jQuery(function($){\n"
    "\t$.datepicker.regional['xx'] = {\n"
    "\t\tcloseText: 'Close\\'d',\n"
    "\t\tprevText: '&#x3c;Prev',\n"
    "\t\tnextText: 'Next, later',\n"
    "\t\tcurrentText: 'x',\n"
    "\t\tmonthNames: ['M1','M2','M3','M4','M5','M6',\n"
    "\t\t'M7','M8','M9','M10','M11','M12'],\n"
    "\t\tmonthNamesShort: ['s1','s2','s3','s4','s5','s6','s7','s8','s9','s10','s11','D\\'c'],\n"
    "\t\tdayNames: ['Sun\\'day','Mon','Tue','Wed','Thu','Fri','Sat'],\n"
    "\t\tdayNamesShort: ['Su','Mo','Tu','We','Th','Fr','Sa'],\n"
    "\t\tdayNamesMin: ['S','M','T','W','T','F','Z'],\n"
    "\t\tweekHeader: 'Wk',\n"
    "\t\tdateFormat: 'dd/mm/yy',\n"
    "\t\tfirstDay: 1,\n"
    "\t\tshowMonthAfterYear: TRUE,\n"
    "\t\tyearSuffix: ''};\n"
    "});\n";

TEST_F(SiteDatePickerTest, Readers_TakeNamesAndTextsInEitherQuoteStyle)
{
    put(QStringLiteral("xx"), kOldStyle);
    putReal(QStringLiteral("fr"));
    auto site = open(1033);
    const QString xx = QStringLiteral("xx");

    // Days count from 1 with Sunday first. The second argument picks the list: 0 for the full
    // names, 2 for the shortest ones. Day 8 is outside the list and gives an empty text.
    EXPECT_EQ(site->ReadLocWeekDayName(1, 0, xx), u"Sun'day");
    EXPECT_EQ(site->ReadLocWeekDayName(7, 2, xx), u"Z");
    EXPECT_EQ(site->ReadLocWeekDayName(8, 0, xx), u"");
    // A list number that is not known reads as the full names.
    EXPECT_EQ(site->ReadLocWeekDays(3, xx), site->ReadLocWeekDays(0, xx));
    // True asks for the short names. The escaped apostrophe in the script comes back as a plain
    // one.
    EXPECT_EQ(site->ReadLocMonthName(12, true, xx), u"D'c");
    EXPECT_EQ(site->ReadLocMonthName(7, false, xx), u"M7");
    // Month lists lose their line breaks and tabs; the JavaScript content stays as it is.
    EXPECT_EQ(site->ReadLocMonths(false, xx),
              u"'M1','M2','M3','M4','M5','M6','M7','M8','M9','M10','M11','M12'");
    EXPECT_EQ(site->ReadLocTextClose(xx), u"Close'd");
    EXPECT_EQ(site->ReadLocTextPrevious(xx), u"&#x3c;Prev");
    EXPECT_EQ(site->ReadLocTextNext(xx), u"'Next");
    EXPECT_EQ(site->ReadLocTextToday(xx), u"x");
    EXPECT_EQ(site->ReadLocWeekHeaderName(true, xx), u"Wk");
    EXPECT_EQ(site->ReadLocDateFormat(xx), u"dd/mm/yy");
    // The script counts from Sunday as 0, the site from Sunday as 1, so the script's firstDay of
    // 1, Monday, becomes 2.
    EXPECT_EQ(site->ReadLocFirstWeekDay(xx), 2);
    // The script spells the value in capitals, so the reader must not depend on case.
    EXPECT_TRUE(site->ReadLocShowMonthAfterYear(xx));

    const QString fr = QStringLiteral("fr");
    // The apostrophe belongs to the word itself and must not end the text.
    EXPECT_EQ(site->ReadLocTextToday(fr), u"Aujourd'hui");
    EXPECT_EQ(site->ReadLocWeekDayName(6, 0, fr), u"vendredi");
    EXPECT_EQ(site->ReadLocMonthName(2, true, fr), u"févr.");
    EXPECT_EQ(site->ReadLocWeekHeaderName(false, fr), u"Sem.");
    EXPECT_EQ(site->ReadLocDateFormat(fr), u"dd/mm/yy");
    EXPECT_FALSE(site->ReadLocShowMonthAfterYear(fr));
}

TEST_F(SiteDatePickerTest, MissingScriptOrEntry_GivesEmptyValuesWithoutError)
{
    // A French site whose script folder is empty.
    auto site = open(1036);
    // No script at all, not even the fallback.
    EXPECT_EQ(site->ReadLocMonths(false, QString()), u"");
    EXPECT_EQ(site->ReadLocDateFormat(QStringLiteral("en-GB")), u"");
    EXPECT_EQ(site->FormatLocDate(QStringLiteral("2024-03-15"), QStringLiteral("M"), QString()),
              u"");
    // Sunday, the same answer a script with firstDay 0 would give.
    EXPECT_EQ(site->ReadLocFirstWeekDay(QString()), 1);

    // An entry without its end marker reads as missing.
    put(QStringLiteral("en-GB"), "monthNames: ['A'],\ndayNames: ['B',");
    // The site is French, but only the en-GB script exists, so the empty language ends there.
    EXPECT_EQ(site->ReadLocMonthName(1, false, QString()), u"A");
    // The list of days has no closing bracket, so not even its complete first name is returned.
    EXPECT_EQ(site->ReadLocWeekDays(0, QString()), u"");
    EXPECT_EQ(site->ReadLocTextClose(QString()), u"");
    EXPECT_FALSE(site->ReadLocShowMonthAfterYear(QString()));

    // A folder in place of a script is no script; a path that cannot be read gives no text.
    QDir().mkpath(file(QStringLiteral("it")));
    EXPECT_EQ(site->ReadLocMonthName(1, false, QStringLiteral("it")), u"A");
    EXPECT_EQ(ReadDatePickerLocale(file(QStringLiteral("it"))), u"");
}

// The country variant belongs to the main language alone. On a Canadian French site "fr" leads to
// fr-CA, while "de" stays with the plain script although de-CA lies beside it. A language without
// a script gets en-GB.
TEST_F(SiteDatePickerTest, GetLocDateFile_MainLanguageTakesItsCountryVariant)
{
    // Each script holds just its own name, because only the presence of the file matters here.
    for (const char *language : {"fr", "fr-CA", "de", "de-CA", "en-GB"})
        put(QString::fromLatin1(language), language);
    auto site = open(3084); // French (Canada)
    EXPECT_EQ(site->GetLocDateFile(QString()), file(QStringLiteral("fr-CA")));
    EXPECT_EQ(site->GetLocDateFile(QStringLiteral("fr")), file(QStringLiteral("fr-CA")));
    EXPECT_EQ(site->GetLocDateFile(QStringLiteral("de")), file(QStringLiteral("de")));
    EXPECT_EQ(site->GetLocDateFile(QStringLiteral("it")), file(QStringLiteral("en-GB")));
    EXPECT_EQ(site->DatePickerLangExt(), u"fr-CA");

    // While a sub-language is generated, the empty language is that one, with its own country.
    site->FML_LangISO639 = QStringLiteral("de");
    site->FML_CountryCode = QStringLiteral("CA");
    // The two lookups differ for a sub-language: the file is the plain German one, while the
    // extension takes FML_CountryCode into account and gives de-CA.
    EXPECT_EQ(site->GetLocDateFile(QString()), file(QStringLiteral("de")));
    EXPECT_EQ(site->DatePickerLangExt(), u"de-CA");
    site->FML_CountryCode = QStringLiteral("AT");
    // No de-AT script exists, so the extension drops the country.
    EXPECT_EQ(site->DatePickerLangExt(), u"de");
    site->FML_LangISO639 = QStringLiteral("it");
    // GetLocDateFile falls back on en-GB for Italian, but the extension stays empty and so tells
    // that the language has no script of its own.
    EXPECT_EQ(site->DatePickerLangExt(), u"");

    site->FML_LangISO639 = QStringLiteral("fr");
    QFile::remove(file(QStringLiteral("fr-CA")));
    // With the variant gone, the main language falls back on its plain script in both lookups.
    EXPECT_EQ(site->GetLocDateFile(QString()), file(QStringLiteral("fr")));
    EXPECT_EQ(site->DatePickerLangExt(), u"fr");
}

// Plain English takes the site's own format instead of a script's. In the picker's notation "yy"
// is the four-digit year, so "yyyy" is turned into "yy"; the expected "mm/dd/yy yyyy" shows that
// only the first one is replaced.
TEST_F(SiteDatePickerTest, ReadLocDateFormat_EnglishIsTheSiteFormatWithoutAnyScript)
{
    auto site = open(1033);
    site->SetUserDateFormat(QStringLiteral("mm/dd/yyyy yyyy"));
    EXPECT_EQ(site->ReadLocDateFormat(QStringLiteral("en")), u"mm/dd/yy yyyy");
    EXPECT_EQ(site->ReadLocDateFormat(QString()), u"mm/dd/yy yyyy");
    // en-GB is a language with a script, not the site's English, so it is empty until that script
    // is laid in.
    EXPECT_EQ(site->ReadLocDateFormat(QStringLiteral("en-GB")), u"");
    putReal(QStringLiteral("en-GB"));
    EXPECT_EQ(site->ReadLocDateFormat(QStringLiteral("en-GB")), u"dd/mm/yy");
}

// The order of the parts and the commas depend on the language, the names come from its script.
// The real scripts are used so that a change in their form shows up here.
TEST_F(SiteDatePickerTest, FormatLocDate_LayoutsOfTheRealScripts)
{
    for (const char *language : {"en-GB", "es", "de", "fr"})
        putReal(QString::fromLatin1(language));
    auto site = open(1033);
    const QString friday = QStringLiteral("2024-03-15");
    struct Case
    {
        const char *language;
        const char *form;
        const char16_t *expected;
    };
    // "M" and "m" write the month in full or short, "U" and "u" do the same with the weekday in
    // front. "Month" gives the same result as "M".
    const Case cases[] = {
        {"en", "M", u"March 15, 2024"},
        {"en", "U", u"Friday, March 15, 2024"},
        {"en", "u", u"Fri, Mar 15, 2024"},
        {"en", "m", u"Mar 15, 2024"},
        {"es", "M", u"15 marzo, 2024"},
        {"es", "U", u"viernes, 15 marzo, 2024"},
        {"de", "M", u"15 März, 2024"},
        {"de", "U", u"Freitag 15 März, 2024"},
        {"fr", "M", u"15 mars 2024"},
        {"fr", "U", u"vendredi 15 mars 2024"},
        {"fr", "u", u"ven. 15 mars 2024"},
        {"fr", "Month", u"15 mars 2024"},
        // A language without a script writes with the English names in its own layout.
        {"it", "M", u"15 March 2024"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(site->FormatLocDate(friday, QString::fromLatin1(c.form),
                                      QString::fromLatin1(c.language)),
                  c.expected)
            << c.language << " " << c.form;

    // The main language stands for the language being generated.
    site->FML_LangISO639 = QStringLiteral("fr");
    EXPECT_EQ(site->FormatLocDate(friday, QStringLiteral("M"), QStringLiteral("en")),
              u"15 mars 2024");
}

// The order of day, month and year comes from the script, the separator from the user's region.
// The French "dd/mm/yy" under German settings gives 05.03.24 for "d", and "D" writes the year with
// four digits.
TEST_F(SiteDatePickerTest, FormatLocDate_ByTheScriptsPatternAndRegionalSeparator)
{
    const ScopedUserLocale german(QStringLiteral("de_DE"));
    putReal(QStringLiteral("fr"));
    auto site = open(1033);
    const QString fr = QStringLiteral("fr");
    EXPECT_EQ(site->FormatLocDate(QStringLiteral("2024-03-05"), QStringLiteral("d"), fr),
              u"05.03.24");
    EXPECT_EQ(site->FormatLocDate(QStringLiteral("2024-03-05"), QStringLiteral("D"), fr),
              u"05.03.2024");
    // Each part counts by its leading digits.
    EXPECT_EQ(site->FormatLocDate(QStringLiteral("2024-3x-5T10"), QStringLiteral("D"), fr),
              u"05.03.2024");

    // An empty date or an empty form is no error and gives an empty text.
    EXPECT_EQ(site->FormatLocDate(QString(), QStringLiteral("D"), fr), u"");
    EXPECT_EQ(site->FormatLocDate(QStringLiteral("2024-03-05"), QString(), fr), u"");
    // Each date fails in its own way: a day that February lacks, a thirteenth month, no digits at
    // all, and a missing day. These throw, unlike the empty date above.
    for (const char *date : {"2024-02-30", "2024-13-01", "today", "2024-03"})
        EXPECT_THROW(site->FormatLocDate(QString::fromLatin1(date), QStringLiteral("M"), fr),
                     std::runtime_error)
            << date;
}

} // namespace uqxSiteDatePicker_test
