#include "generator/build/uqxModeLists.h"

#include "generator/build/uqxCartFiles.h"

#include <QLocale>

QString BuildDeliveryModesList(TQxCartRun &)
{
    return QString();
}

QString BuildPaymentModesList(TQxCartRun &)
{
    return QString();
}

QString DateToCartText(TDateTime date, bool compact)
{
    // The date part alone decides: a date that was never set is day 0, whatever its time.
    const TDateTimeParts parts = DecodeDateTime(date);
    const TDateTimeParts zero = DecodeDateTime(0);
    if (parts.Year == zero.Year && parts.Month == zero.Month && parts.Day == zero.Day)
        return QString();
    const QDate day(parts.Year, parts.Month, parts.Day);
    return compact ? day.toString(QStringLiteral("yyyyMMdd"))
                   : QLocale::system().toString(day, QLocale::ShortFormat);
}
