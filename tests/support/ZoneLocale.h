#pragma once

#include "support/FileBytes.h"

#include <QDir>
#include <QString>

// A locale folder of five countries in file order CA, DE, FR, MX, US (France's line has a field
// between code and name); US and CA have states files, the others none.
inline void WriteZoneLocale(const QString &dataDir)
{
    const QString locale = dataDir + QStringLiteral("locale/");
    QDir().mkpath(locale);
    WriteBytes(locale + QStringLiteral("countries-en.txt"),
               "CA;Canada\r\nDE;Germany\r\nFR;FRA;France\r\nMX;Mexico\r\nUS;United States\r\n");
    WriteBytes(locale + QStringLiteral("states-US-en.txt"),
               "State\r\nCA;California\r\nNY;New York\r\nTX;Texas\r\n");
    WriteBytes(locale + QStringLiteral("states-CA-en.txt"),
               "Province\r\nNB;New Brunswick\r\nON;Ontario\r\n");
}
