#include "locale/uqxLocale.h"

QString GetUILanguage()
{
    return QStringLiteral("en");
}
QString GetCountriesFileName(quint32)
{
    return {};
}
QString GetStatesFileName(const QString &, quint32)
{
    return {};
}
QString GetLCSiteMessagesFile(quint32, bool)
{
    return {};
}
QString GetLCSiteMessagesDefaultFile(quint32, bool)
{
    return {};
}
QString GetValueFromTexts(const QString &, const QString &, const QString &, const QString &,
                          const QString &)
{
    return {};
}
QString FormatDateTimeLCID(quint32, const QString &, TDateTime)
{
    return {};
}
