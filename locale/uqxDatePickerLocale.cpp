/*
 * Looks up single entries of a script by plain text search, without parsing it as JavaScript: an
 * entry reader cuts out what stands between a marker and a closing character with CopyBetween,
 * then cleans up the piece. The functions share no state, so the text from ReadDatePickerLocale
 * can be passed to them in any order. DatePickerDateInWords builds on the others: it cuts out a
 * name list, picks one item by number and joins it with the day and year. Markers match literally,
 * down to the blank in "dayNames: [".
 */
#include "locale/uqxDatePickerLocale.h"

#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <QStringList>

#include <exception>

QString ReadDatePickerLocale(const QString &fileName)
{
    try {
        return ReadTextFileEnc(fileName, TEncoding::UTF8);
    } catch (const std::exception &) {
        return QString();
    }
}

QString DatePickerDayList(const QString &text, const QString &marker)
{
    // Blanks and tabs between the items stay in the list, which is why DatePickerDateInWords trims
    // the item it picks.
    return CopyBetween(text, marker, QStringLiteral("]")).remove(QStringLiteral("\r\n"));
}

QString DatePickerMonthList(const QString &text, const QString &marker)
{
    QString list = CopyBetween(text, marker, QStringLiteral("]"));
    list.remove(QLatin1Char('\n')).remove(QLatin1Char('\r')).remove(QLatin1Char('\t'));
    return list;
}

// The quote of a value: its first character when that is a double quote, else the apostrophe.
static QChar QuoteOf(const QString &value)
{
    const QString trimmed = Trim(value);
    return trimmed.startsWith(QLatin1Char('"')) ? QLatin1Char('"') : QLatin1Char('\'');
}

// A script escape before either quote is the plain quote.
static QString Unescaped(QString value)
{
    value.replace(QStringLiteral("\\'"), QStringLiteral("'"));
    value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    return value;
}

QString DatePickerListItem(const QString &list, int n)
{
    QString rest = list;
    // The first item decides the quote for the whole list, so a list is expected to use one kind
    // throughout.
    const QString quote(QuoteOf(list));
    QString item;
    // Each pass takes one item off the front of rest. With two items and n = 3, rest is empty at
    // the third pass and the result is empty; n below 1 skips the loop and is empty too.
    for (int i = 0; i < n; ++i) {
        if (rest.isEmpty())
            return QString();
        item = FetchToken(rest, QLatin1Char(','), quote);
    }
    return Unescaped(item);
}

QString DatePickerButtonText(const QString &text, const QString &marker)
{
    QString value = Trim(CopyBetween(text, marker, QStringLiteral(",")));
    const QChar quote = QuoteOf(value);
    // Only an enclosing pair goes, so "Aujourd'hui" in double quotes keeps its apostrophe.
    if (value.size() > 2 && value.startsWith(quote) && value.endsWith(quote))
        value = value.mid(1, value.size() - 2);
    return Unescaped(value);
}

QString DatePickerWeekHeader(const QString &text)
{
    QString value = CopyBetween(text, QStringLiteral("weekHeader:"), QStringLiteral(","));
    return Trim(value.remove(QLatin1Char('\'')).remove(QLatin1Char('"')));
}

QString DatePickerDateFormat(const QString &text)
{
    QString value = CopyBetween(text, QStringLiteral("dateFormat:"), QStringLiteral(","));
    value = Trim(value.remove(QLatin1Char('\'')));
    return Trim(value.remove(QLatin1Char('"')));
}

QString DatePickerDatePattern(const QString &text)
{
    // The value ends at the quote that opened it, so 'd MM, yy' keeps its comma, where
    // DatePickerDateFormat would stop at it.
    for (const QLatin1StringView quote : {QLatin1StringView("'"), QLatin1StringView("\"")}) {
        const QString pattern =
            CopyBetween(text, QStringLiteral("dateFormat: ") + quote, QString(quote));
        if (!pattern.isEmpty())
            return pattern;
    }
    return QString();
}

bool DatePickerShowMonthAfterYear(const QString &text)
{
    return Trim(CopyBetween(text, QStringLiteral("showMonthAfterYear:"), QStringLiteral(",")))
               .toLower() == u"true";
}

int DatePickerFirstWeekDay(const QString &text)
{
    const QString value = Trim(CopyBetween(text, QStringLiteral("firstDay:"), QStringLiteral(",")));
    bool ok = false;
    const int day = value.toInt(&ok);
    // Entry 1 (Monday) gives 2 and 6 gives 7; 7, a negative number or no number gives 1.
    return ok && day >= 0 && day <= 6 ? day + 1 : 1;
}

static bool IsOneOf(const QString &language, const QString &list)
{
    // Splitting compares whole codes, so a part such as "e" does not match "en".
    return !language.isEmpty() && list.split(QLatin1Char(',')).contains(language);
}

QString DatePickerDateInWords(const QString &text, const QString &language, QChar form, QDate date)
{
    const bool english = language == u"en";
    const bool yearAfterComma = IsOneOf(language, QStringLiteral("es,pt,en,ro,et,fi,de,gl,el,sl"));
    const bool commaAfterDayName = IsOneOf(language, QStringLiteral("en,es"));
    const bool shortMonth = form == u'm' || form == u'u';

    QString result;
    if (form == u'u' || form == u'U') {
        const QString marker =
            form == u'u' ? QStringLiteral("dayNamesShort: [") : QStringLiteral("dayNames: [");
        // Sunday first, as the scripts list the days.
        const int weekDay = date.dayOfWeek() % 7 + 1;
        // Qt counts Monday as 1 and Sunday as 7, so Friday (5) becomes item 6 and Sunday item 1.
        result += Trim(DatePickerListItem(DatePickerDayList(text, marker), weekDay));
        result += commaAfterDayName ? QStringLiteral(", ") : QStringLiteral(" ");
    }
    if (!english)
        result += QString::number(date.day()) + QLatin1Char(' ');
    const QString monthMarker =
        shortMonth ? QStringLiteral("monthNamesShort: [") : QStringLiteral("monthNames: [");
    result += Trim(DatePickerListItem(DatePickerMonthList(text, monthMarker), date.month()));
    if (english)
        result += QLatin1Char(' ') + QString::number(date.day());
    // For Friday 15 March 2024 and form "U", "en" gives "Friday, March 15, 2024", "fr" "vendredi
    // 15 mars 2024".
    result += yearAfterComma ? QStringLiteral(", ") : QStringLiteral(" ");
    return result + QString::number(date.year());
}
