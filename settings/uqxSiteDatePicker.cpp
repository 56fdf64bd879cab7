// The site's calendar vocabulary, read from the date-picker locale scripts of the templates.

#include "model/uqxSite.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKProgramServices.h"
#include "locale/sNKLocale.h"
#include "locale/uqxDatePickerLocale.h"
#include "locale/uqxLocale.h"

#include <QDate>
#include <QFileInfo>

#include <stdexcept>

// The scripts lie where the pages ask for them ("_scripts/jquery/ui/locales/" of the site, which
// the site build fills from the program's script folder), so a suffix named by DatePickerLangExt
// is always a script the pages can load.
static QString LocaleFileBase()
{
    return ProgramServices().TemplatesDir() +
           QStringLiteral("scripts/jquery/ui/locales/jquery.ui.datepicker-");
}

static bool IsFile(const QString &fileName)
{
    // A folder that happens to bear the script's name does not count, only a file does.
    return QFileInfo(fileName).isFile();
}

// The script of the language, or the en-GB one when it has none.
static QString LocaleFileOrFallback(const QString &base, const QString &language)
{
    const QString fileName = base + language + QStringLiteral(".js");
    // An empty language would ask for a script with nothing after the hyphen, so it goes straight
    // to en-GB. That last path is returned without a check that it exists.
    return !language.isEmpty() && IsFile(fileName) ? fileName : base + QStringLiteral("en-GB.js");
}

// An empty code and the site's main code both stand for FML_LangISO639. Only when that equals the
// main code is the country of SiteLCID tried: "de" with country "AT" gives the de-AT script if
// there is one, otherwise the plain "de" one. Other codes are looked up as passed.
QString TQxSite::GetLocDateFile(const QString &sLang) const
{
    const QString base = LocaleFileBase();
    QString language = sLang;
    const QString mainLanguage = SiteISO639Code();
    if (language.isEmpty() || language == mainLanguage) {
        language = FML_LangISO639;
        if (language == mainLanguage) {
            const QString country = LCIDToCountryCode(quint32(SiteLCID()));
            const QString variant = language + QLatin1Char('-') + country;
            if (!country.isEmpty() && IsFile(base + variant + QStringLiteral(".js")))
                language = variant;
        }
    }
    return LocaleFileOrFallback(base, language);
}

// Gives only the suffix of the script name. Unlike GetLocDateFile it does not fall back to en-GB:
// an empty result tells the caller that neither the country variant nor the plain language has a
// script.
QString TQxSite::DatePickerLangExt() const
{
    const QString base = LocaleFileBase();
    const QString language = FML_LangISO639;
    if (language.isEmpty())
        return QString();
    // SiteLCID describes the main language only, so another language takes its country from
    // FML_CountryCode.
    const QString country =
        language == SiteISO639Code() ? LCIDToCountryCode(quint32(SiteLCID())) : FML_CountryCode;
    const QString variant = language + QLatin1Char('-') + country;
    if (!country.isEmpty() && IsFile(base + variant + QStringLiteral(".js")))
        return variant;
    if (IsFile(base + language + QStringLiteral(".js")))
        return language;
    return QString();
}

// 1 selects the short names, 2 the minimal ones, and any other number the full ones. The colon and
// bracket belong to the marker: "dayNames: [" cannot match inside "dayNamesShort: [".
static QString DayListMarker(quint8 nShortName)
{
    switch (nShortName) {
    case 1:
        return QStringLiteral("dayNamesShort: [");
    case 2:
        return QStringLiteral("dayNamesMin: [");
    default:
        return QStringLiteral("dayNames: [");
    }
}

static QString MonthListMarker(bool bShortName)
{
    return bShortName ? QStringLiteral("monthNamesShort: [") : QStringLiteral("monthNames: [");
}

QString TQxSite::ReadLocWeekDays(quint8 nShortName, const QString &sLang) const
{
    return DatePickerDayList(ReadDatePickerLocale(GetLocDateFile(sLang)),
                             DayListMarker(nShortName));
}

// The index goes unchanged to DatePickerListItem, which alone decides how it counts and what an
// index outside the list gives.
QString TQxSite::ReadLocWeekDayName(int nWeekDay, quint8 nShortName, const QString &sLang) const
{
    return DatePickerListItem(ReadLocWeekDays(nShortName, sLang), nWeekDay);
}

QString TQxSite::ReadLocMonths(bool bShortName, const QString &sLang) const
{
    return DatePickerMonthList(ReadDatePickerLocale(GetLocDateFile(sLang)),
                               MonthListMarker(bShortName));
}

QString TQxSite::ReadLocMonthName(int nMonth, bool bShortName, const QString &sLang) const
{
    return DatePickerListItem(ReadLocMonths(bShortName, sLang), nMonth);
}

QString TQxSite::ReadLocWeekHeaderName(bool bShortName, const QString &sLang) const
{
    Q_UNUSED(bShortName)
    return DatePickerWeekHeader(ReadDatePickerLocale(GetLocDateFile(sLang)));
}

// Only the exact code "en" takes the site's own notation; "en-GB" is read from its script. The
// empty code is resolved first, so an English site gets its own notation without naming the
// language.
QString TQxSite::ReadLocDateFormat(const QString &sLang) const
{
    const QString language = sLang.isEmpty() ? FML_LangISO639 : sLang;
    if (language == u"en") {
        // The site's own notation writes the four-digit year as yyyy, jQuery UI as yy.
        QString format = UserDateFormat();
        const qsizetype year = format.indexOf(QStringLiteral("yyyy"));
        // "dd/mm/yyyy" becomes "dd/mm/yy"; a format without yyyy is returned as it stands.
        if (year >= 0)
            format.replace(year, 4, QStringLiteral("yy"));
        return format;
    }
    return DatePickerDateFormat(ReadDatePickerLocale(GetLocDateFile(language)));
}

int TQxSite::ReadLocFirstWeekDay(const QString &sLang) const
{
    return DatePickerFirstWeekDay(ReadDatePickerLocale(GetLocDateFile(sLang)));
}

QString TQxSite::ReadLocTextClose(const QString &sLang) const
{
    return DatePickerButtonText(ReadDatePickerLocale(GetLocDateFile(sLang)),
                                QStringLiteral("closeText:"));
}

QString TQxSite::ReadLocTextPrevious(const QString &sLang) const
{
    return DatePickerButtonText(ReadDatePickerLocale(GetLocDateFile(sLang)),
                                QStringLiteral("prevText:"));
}

QString TQxSite::ReadLocTextNext(const QString &sLang) const
{
    return DatePickerButtonText(ReadDatePickerLocale(GetLocDateFile(sLang)),
                                QStringLiteral("nextText:"));
}

QString TQxSite::ReadLocTextToday(const QString &sLang) const
{
    return DatePickerButtonText(ReadDatePickerLocale(GetLocDateFile(sLang)),
                                QStringLiteral("currentText:"));
}

bool TQxSite::ReadLocShowMonthAfterYear(const QString &sLang) const
{
    return DatePickerShowMonthAfterYear(ReadDatePickerLocale(GetLocDateFile(sLang)));
}

// The value of a date part's leading decimal digits; 0 when there are none.
static int LeadingNumber(const QString &part)
{
    qsizetype digits = 0;
    // The limit of nine digits keeps the value at 999999999 or less, which fits an int. "05T10:00"
    // stops at the T and gives 5.
    while (digits < part.size() && digits < 9 && part.at(digits) >= u'0' && part.at(digits) <= u'9')
        ++digits;
    return digits == 0 ? 0 : part.left(digits).toInt();
}

// The first letter of sFmt picks the form: d or D writes the date in figures by the script's
// pattern, any other letter writes it in words. Empty input or an empty locale text gives an empty
// string, while a date that cannot be encoded throws.
QString TQxSite::FormatLocDate(const QString &sDate, const QString &sFmt,
                               const QString &sLang) const
{
    if (sDate.isEmpty() || sFmt.isEmpty())
        return QString();
    const QString language = sLang.isEmpty() || sLang == SiteISO639Code() ? FML_LangISO639 : sLang;
    // The country variant is not tried here, so the plain language script or en-GB supplies the
    // pattern and the words.
    const QString text = ReadDatePickerLocale(LocaleFileOrFallback(LocaleFileBase(), language));
    if (text.isEmpty())
        return QString();

    const QStringList parts = sDate.split(QLatin1Char('-'));
    // value() gives an empty string for a missing part, so "2024-03" yields day 0 instead of
    // reading past the list.
    const int year = LeadingNumber(parts.value(0));
    const int month = LeadingNumber(parts.value(1));
    const int day = LeadingNumber(parts.value(2));
    TDateTime dt = 0;
    // This check must stay ahead of both forms, since each relies on a real calendar date. Callers
    // have to expect the exception.
    if (!TryEncodeDateTime(year, month, day, 1, 0, 0, 0, dt))
        throw std::runtime_error("\"" + sDate.toStdString() + "\" is not a valid date");

    const QChar form = sFmt.front();
    if (form == u'd' || form == u'D') {
        QString pattern = DatePickerDatePattern(text);
        if (form == u'D') {
            // For D, "dd.mm.yy" becomes "dd.mm.yyyy"; d leaves the pattern's year as it is.
            const qsizetype year2 = pattern.indexOf(QStringLiteral("yy"));
            if (year2 >= 0)
                pattern.replace(year2, 2, QStringLiteral("yyyy"));
        }
        // The locale id passed here is the user's, not one derived from the language whose script
        // gave the pattern.
        return FormatDateTimeLCID(GetUserLCID(), pattern, dt);
    }
    return DatePickerDateInWords(text, language, form, QDate(year, month, day));
}
