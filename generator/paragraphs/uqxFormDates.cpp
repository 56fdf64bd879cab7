#include "generator/paragraphs/uqxFormDates.h"

#include "SharedUni/sNKDateTime.h"

#include <QStringList>

static bool IsDateLetter(QChar c)
{
    return c == u'd' || c == u'm' || c == u'y';
}

static bool ToPositive(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && !text.isEmpty() && text.at(0).isDigit();
}

// The date in the format's fields: runs of "d" and "m" are the day and month (two digits for a
// run of two or more), a run of "y" shorter than four the two-digit year, else the whole year.
static QString FormatDate(const QString &format, int year, int month, int day)
{
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        if (!IsDateLetter(c)) {
            out += c;
            ++i;
            continue;
        }
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run) == c)
            ++run;
        i += run;
        if (c == u'y') {
            out += run < 4 ? QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'))
                           : QString::number(year);
        } else {
            const int v = c == u'd' ? day : month;
            out += run >= 2 ? QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'))
                            : QString::number(v);
        }
    }
    return out;
}

QString ConvertFormDate(const QString &date, const QString &sourceKind, const QString &format)
{
    QChar sep;
    for (qsizetype i = 0; i + 1 < format.size(); ++i) {
        if (!IsDateLetter(format.at(i))) {
            sep = format.at(i);
            break;
        }
    }
    if (sep.isNull())
        return QString();
    QString result = date;
    for (const QChar c : {u'.', u'-', u'/'})
        result.replace(c, sep);
    const QStringList parts = result.split(sep);
    if (parts.size() < 3)
        return result;
    // Fixed limits are stored in the site's own date format: a US site's "mm/dd/yyyy" reads
    // them month first, as the validator kind "dateus" does.
    const bool monthFirst =
        sourceKind == QLatin1String("dateus") || sourceKind.startsWith(u'm', Qt::CaseInsensitive);
    int day = 0, month = 0, year = 0;
    if (!ToPositive(parts.at(monthFirst ? 1 : 0), day) ||
        !ToPositive(parts.at(monthFirst ? 0 : 1), month) || !ToPositive(parts.at(2), year) ||
        day <= 0 || year <= 0)
        return result;
    if (year < 100)
        year += 2000;
    // An impossible date (a 13th month, the 31st of April) is left as it was typed.
    TDateTime check = 0;
    if (!TryEncodeDate(year, month, day, check))
        return result;
    return FormatDate(format, year, month, day);
}

static bool AllDigits(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

QString MakeMomentDateExpr(const QString &text, QChar q)
{
    if (text.size() <= 3 || (text.at(0) != u'+' && text.at(0) != u'-'))
        return QString();
    QString pieces;
    qsizetype p = 2;
    if (text.at(1) != u'0') {
        p = -1;
        for (qsizetype i = 1; i < text.size(); ++i) {
            if (text.at(i) == u'+' || text.at(i) == u'-') {
                p = i;
                break;
            }
        }
        const QString years = text.mid(1, p < 0 ? -1 : p - 1);
        // The limits dialog always writes both signs; anything else is no relative date.
        if (p < 0 || !AllDigits(years))
            return QString();
        pieces += (text.at(0) == u'+' ? QStringLiteral(".add(") : QStringLiteral(".subtract(")) +
                  years + u',' + q + QStringLiteral("years") + q + u')';
    }
    if (p >= text.size() || (text.at(p) != u'+' && text.at(p) != u'-'))
        return QString();
    const QString days = text.mid(p + 1);
    if (!AllDigits(days))
        return QString();
    if (days.at(0) != u'0')
        pieces += (text.at(p) == u'+' ? QStringLiteral(".add(") : QStringLiteral(".subtract(")) +
                  days + u',' + q + QStringLiteral("days") + q + u')';
    return QStringLiteral("moment()") + pieces + QStringLiteral(".format(") + q + u'L' + q + u')';
}
