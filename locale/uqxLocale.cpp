#include "locale/uqxLocale.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsIni.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "locale/sNKLocale.h"
#include "locale/uqxTranslate.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <stdexcept>

static const struct
{
    const char *Code;
    const char *Name;
} kUILanguages[] = {{"en", "English"},   {"es", "Español"},  {"fr", "Français"},
                    {"pt", "Português"}, {"it", "Italiano"}, {"de", "Deutsch"}};

bool IsSupportedUILanguage(const QString &code)
{
    for (const auto &language : kUILanguages)
        if (code == QLatin1String(language.Code))
            return true;
    return false;
}

// The system's language when it is an interface language, else English.
static QString SystemUILanguage()
{
    const QString language = GetUserLocale().name().left(2);
    return IsSupportedUILanguage(language) ? language : QStringLiteral("en");
}

QString GetUILanguage()
{
    const QString current = GetCurrentUILanguage();
    return current.isEmpty() ? SystemUILanguage() : current.left(2);
}

quint32 GetUILanguageID()
{
    return LanguageCodeToLCID(GetUILanguage());
}

void AddUILanguages(QStringList &list)
{
    for (const auto &language : kUILanguages)
        list.append(QString::fromUtf8(language.Name) + u'=' + QLatin1String(language.Code));
}

void InitUILanguage()
{
    // Any code is taken: one without a catalogue shows the English texts.
    UseUILanguage(ProgramServices().Settings().ReadString(
        QStringLiteral("General"), QStringLiteral("Language"), SystemUILanguage()));
}

QString FixBackupWording(const QString &text)
{
    if (GetUILanguage() != QLatin1String("en") || !text.contains(QLatin1String("ackuping")))
        return text;
    const QString fixed =
        ReplaceFirst(text, QStringLiteral("Backuping"), QStringLiteral("Backing up"));
    return ReplaceFirst(fixed, QStringLiteral("backuping"), QStringLiteral("backing up"));
}

static QString LocaleDir()
{
    return ProgramServices().DataDir() + QStringLiteral("locale/");
}

static QString LanguageCode(quint32 LCID)
{
    return LCIDToLanguageCode(LCID, GetUILanguage());
}

QString GetCountriesFileName(quint32 LanguageID)
{
    const QString fileName = LocaleDir() + QStringLiteral("countries-") + LanguageCode(LanguageID) +
                             QStringLiteral(".txt");
    if (QFileInfo::exists(fileName))
        return fileName;
    return LocaleDir() + QStringLiteral("countries-en.txt");
}

// A country code goes into file names and a name filter: anything but letters and digits could
// leave the locale folder or match the files of other countries.
static bool IsPlainCode(const QString &code)
{
    if (code.isEmpty())
        return false;
    for (const QChar c : code)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}

QString GetStatesFileName(const QString &CountryCode, quint32 LanguageID)
{
    const QString country = CountryCode.toUpper();
    if (!IsPlainCode(country))
        return {};
    const QString dir = LocaleDir();
    const QString prefix = QStringLiteral("states-") + country + u'-';
    for (const QString &language : {LanguageCode(LanguageID), QStringLiteral("en")}) {
        const QString fileName = dir + prefix + language + QStringLiteral(".txt");
        if (QFileInfo::exists(fileName))
            return fileName;
    }
    const QStringList others = QDir(dir).entryList({prefix + QStringLiteral("*.txt")},
                                                   QDir::Files | QDir::Readable, QDir::Name);
    return others.isEmpty() ? QString() : dir + others.first();
}

QString GetLCSiteMessagesSiteFile(const QString &siteDataDir, quint32 LCID)
{
    if (siteDataDir.isEmpty())
        return {};
    return siteDataDir + QStringLiteral("_locales/LCSiteMessages-") + LanguageCode(LCID) +
           QStringLiteral(".txt");
}

QString GetLCSiteMessagesFile(const QString &siteDataDir, quint32 LCID, bool bFallbackEn)
{
    const QString siteFile = GetLCSiteMessagesSiteFile(siteDataDir, LCID);
    if (!siteFile.isEmpty() && QFileInfo::exists(siteFile))
        return siteFile;
    const QString defaultFile = GetLCSiteMessagesDefaultFile(LCID, false);
    if (QFileInfo::exists(defaultFile))
        return defaultFile;
    if (bFallbackEn)
        return LocaleDir() + QStringLiteral("LCSiteMessages-en.default.txt");
    return siteFile;
}

QString GetLCSiteMessagesDefaultFile(quint32 LCID, bool bFallbackEn)
{
    const QString fileName = LocaleDir() + QStringLiteral("LCSiteMessages-") + LanguageCode(LCID) +
                             QStringLiteral(".default.txt");
    if (bFallbackEn && !QFileInfo::exists(fileName))
        return LocaleDir() + QStringLiteral("LCSiteMessages-en.default.txt");
    return fileName;
}

// A catalogue that cannot be read counts as a missing one.
static QString ReadGeneralValue(const QString &fileName, const QString &key,
                                const QString &defaultValue)
{
    try {
        return ReadIniFileValue(fileName, QStringLiteral("General"), key, defaultValue);
    } catch (const std::runtime_error &) {
        return defaultValue;
    }
}

QString ReadLCMessage(const QString &fileName, const QString &key)
{
    return ReadGeneralValue(fileName, key, key);
}

// The values of section "General" of a catalogue by case-folded key, the first line of a key
// winning as it does for ReadIniFileValue; none when the catalogue is missing or unreadable.
static QHash<QString, QString> ReadGeneralSection(const QString &fileName)
{
    QHash<QString, QString> values;
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return values;
    QStringList lines;
    try {
        lines = ReadTextFile(fileName).split(QStringLiteral("\r\n"));
    } catch (const std::runtime_error &) {
        return values;
    }
    const QString header = QStringLiteral("[General]");
    qsizetype i = 0;
    while (i < lines.size() && lines.at(i).compare(header, Qt::CaseInsensitive) != 0)
        ++i;
    for (++i; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.startsWith(u'['))
            break;
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0)
            continue;
        const QString key = line.left(equals).toCaseFolded();
        if (!values.contains(key))
            values.insert(key, line.sliced(equals + 1));
    }
    return values;
}

QStringList ReadLCMessages(const QString &fileName, const QStringList &keys)
{
    const QHash<QString, QString> values = ReadGeneralSection(fileName);
    QStringList messages;
    messages.reserve(keys.size());
    for (const QString &key : keys)
        messages.append(values.value(key.toCaseFolded(), key));
    return messages;
}

QStringList GetLCSiteMessages(const QString &siteDataDir, quint32 LCID, quint32 SiteLCID,
                              const QStringList &keys)
{
    // Each catalogue is read once for all the keys: the dialog asks for every message at once.
    const QHash<QString, QString> ownDefault =
        ReadGeneralSection(GetLCSiteMessagesDefaultFile(LCID, LCID == SiteLCID));
    const QHash<QString, QString> own =
        ReadGeneralSection(GetLCSiteMessagesFile(siteDataDir, LCID, false));
    QHash<QString, QString> mainDefault;
    QHash<QString, QString> main;
    bool mainRead = false;
    QStringList messages;
    messages.reserve(keys.size());
    for (const QString &key : keys) {
        const QString folded = key.toCaseFolded();
        if (own.contains(folded)) {
            messages.append(own.value(folded));
            continue;
        }
        if (ownDefault.contains(folded)) {
            messages.append(ownDefault.value(folded));
            continue;
        }
        if (!mainRead) {
            mainDefault = ReadGeneralSection(GetLCSiteMessagesDefaultFile(SiteLCID, true));
            main = ReadGeneralSection(GetLCSiteMessagesFile(siteDataDir, SiteLCID, false));
            mainRead = true;
        }
        messages.append(main.value(folded, mainDefault.value(folded, key)));
    }
    return messages;
}

QString GetLCSiteMessage(const QString &siteDataDir, quint32 LCID, quint32 SiteLCID,
                         const QString &key)
{
    return GetLCSiteMessages(siteDataDir, LCID, SiteLCID, {key}).constFirst();
}

bool WriteLCSiteMessagesFile(const QString &fileName, const QStringList &keys,
                             const QStringList &messages)
{
    static const QRegularExpression lineBreaks(QStringLiteral(R"([\r\n\x{2028}\x{2029}]+)"));
    QString text = QStringLiteral("[General]\r\n");
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // A line break inside a message would end its line and start a key of its own.
        QString message = i < messages.size() ? messages.at(i) : QString();
        message.replace(lineBreaks, QStringLiteral(" "));
        text += keys.at(i) + u'=' + message + QStringLiteral("\r\n");
    }
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    return WriteUTF8TextFile(fileName, text, true);
}

// The lines of a list of the locale folder; none when it cannot be read.
static QStringList ReadListLines(const QString &fileName)
{
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return {};
    try {
        QString text = ReadTextFile(fileName);
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        return text.split(u'\n');
    } catch (const std::runtime_error &) {
        return {};
    }
}

// The name after the last ";" of the first line from `first` on that begins with code + ";".
static bool FindListName(const QStringList &lines, qsizetype first, const QString &code,
                         QString &name)
{
    const QString prefix = code + u';';
    for (qsizetype i = first; i < lines.size(); ++i) {
        if (lines.at(i).startsWith(prefix)) {
            name = lines.at(i).mid(lines.at(i).lastIndexOf(u';') + 1);
            return true;
        }
    }
    return false;
}

QString GetCountryStateName(const QString &code, quint32 LCID, bool bStateFirst)
{
    const QString country = code.left(2);
    const QString state = code.size() < 3 ? QString() : code.mid(2);
    QString countryName;
    if (!FindListName(ReadListLines(GetCountriesFileName(LCID)), 0, country, countryName))
        return {};
    if (state.isEmpty())
        return countryName;
    // The first line of a states list is its title, no state.
    QString stateName;
    if (!FindListName(ReadListLines(GetStatesFileName(country, LCID)), 1, state, stateName))
        return countryName;
    return bStateFirst ? stateName + QStringLiteral(", ") + countryName
                       : countryName + QStringLiteral(" (") + stateName + u')';
}

// The value of the first line of text that is key "=" value (blanks before the key allowed).
// Whole lines only: the key "Close" must not answer from "ButtonClose=" or from a value.
static bool FindCatalogueValue(const QString &text, const QString &key, QString &value)
{
    const QString needle = key + u'=';
    for (qsizetype pos = text.indexOf(needle); pos >= 0; pos = text.indexOf(needle, pos + 1)) {
        qsizetype before = pos;
        while (before > 0 && (text.at(before - 1) == u' ' || text.at(before - 1) == u'\t'))
            --before;
        if (before > 0 && text.at(before - 1) != u'\n' && text.at(before - 1) != u'\r')
            continue;
        const qsizetype start = pos + needle.size();
        qsizetype end = start;
        while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        value = text.mid(start, end - start);
        return true;
    }
    return false;
}

QString GetValueFromTexts(const QString &text1, const QString &text2, const QString &text3,
                          const QString &text4, const QString &key)
{
    if (key.isEmpty())
        return {};
    QString value;
    for (const QString *text : {&text1, &text2, &text3, &text4})
        if (FindCatalogueValue(*text, key, value))
            return value;
    return {};
}

// FormatDateTimeLCID patterns. Letters are case-insensitive; runs of a letter count:
//   y, yy: two-digit year; yyy and more: four-digit year
//   m, mm: month (minutes right after an hour); mmm: short month name; mmmm: long month name
//   d, dd: day; ddd: short day name; dddd: long day name; ddddd: short date; dddddd: long date
//   h, hh: hour (12-hour clock when the pattern has an am/pm marker); n, nn: minutes;
//   s, ss: seconds; z: milliseconds, zzz: three digits
//   t: short time; tt: long time; c: short date, then the long time unless it is midnight
//   am/pm, a/p: the marker in the pattern's own case; ampm: the locale's marker
//   /: the locale's date separator; :: the locale's time separator
//   "text" and 'text': literal text; any other character stands for itself.
// An empty pattern is "c".

// The first character of a Qt date or time pattern that is no field letter or quote.
static QString PatternSeparator(const QString &pattern, const QString &fallback)
{
    for (const QChar c : pattern)
        if (!c.isLetter() && c != u'\'' && !c.isSpace())
            return QString(c);
    return fallback;
}

// A Qt time pattern without its time zone field, which the locale's long format carries.
static QString WithoutTimeZone(const QString &pattern)
{
    QString result;
    bool quoted = false;
    for (const QChar c : pattern) {
        if (c == u'\'')
            quoted = !quoted;
        if (!quoted && c == u't')
            continue;
        result += c;
    }
    return result.trimmed();
}

static QString Padded(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// The length of the am/pm marker at pos ("am/pm", "a/p" or "ampm", any case); 0 when none.
static int AmPmMarkerLength(const QString &format, qsizetype pos)
{
    for (const QLatin1StringView marker :
         {QLatin1StringView("am/pm"), QLatin1StringView("a/p"), QLatin1StringView("ampm")})
        if (QStringView(format).mid(pos, marker.size()).compare(marker, Qt::CaseInsensitive) == 0)
            return int(marker.size());
    return 0;
}

static bool HasAmPmMarker(const QString &format)
{
    QChar quote;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (AmPmMarkerLength(format, i) > 0) {
            return true;
        }
    }
    return false;
}

// The locale whose names and formats a locale id's dates take; English for an unknown id.
static QLocale DateLocale(quint32 LCID)
{
    const QLocale locale = LCIDToLocale(LCID);
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : locale;
}

QString FormatDateTimeLCID(quint32 LCID, const QString &Format, TDateTime dt)
{
    const QLocale locale = DateLocale(LCID);
    const TDateTimeParts parts = DecodeDateTime(dt);
    const QDate date(parts.Year, parts.Month, parts.Day);
    const QTime time(parts.Hour, parts.Minute, parts.Second, parts.Millisecond);
    const QString format = Format.isEmpty() ? QStringLiteral("c") : Format;
    const bool twelveHours = HasAmPmMarker(format);
    const QString longTime = WithoutTimeZone(locale.timeFormat(QLocale::LongFormat));

    QString result;
    QChar lastLetter;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format.at(i);
        if (c == u'"' || c == u'\'') {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            result += QStringView(format).mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        if (const int markerLength = AmPmMarkerLength(format, i)) {
            const QStringView marker = QStringView(format).mid(i, markerLength);
            const bool pm = parts.Hour >= 12;
            if (markerLength == 4)
                result += pm ? locale.pmText() : locale.amText();
            else if (markerLength == 3)
                result += marker.mid(pm ? 2 : 0, 1);
            else
                result += marker.mid(pm ? 3 : 0, 2);
            i += markerLength;
            continue;
        }
        if (c == u'/') {
            result +=
                PatternSeparator(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("/"));
            ++i;
            continue;
        }
        if (c == u':') {
            result +=
                PatternSeparator(locale.timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
            ++i;
            continue;
        }
        QChar letter = c.toLower();
        if (!QStringLiteral("ymdhnsztc").contains(letter)) {
            if (c.isLetter())
                lastLetter = letter;
            result += c;
            ++i;
            continue;
        }
        qsizetype count = 1;
        while (i + count < format.size() && format.at(i + count).toLower() == letter)
            ++count;
        i += count;
        if (letter == u'm' && lastLetter == u'h')
            letter = u'n';
        lastLetter = letter;
        switch (letter.unicode()) {
        case 'y':
            result += count <= 2 ? Padded(parts.Year % 100, 2) : Padded(parts.Year, 4);
            break;
        case 'm':
            if (count <= 2)
                result += Padded(parts.Month, int(count));
            else
                result += locale.monthName(parts.Month,
                                           count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'd':
            if (count <= 2)
                result += Padded(parts.Day, int(count));
            else if (count <= 4)
                result += locale.dayName(date.dayOfWeek(),
                                         count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            else
                result +=
                    locale.toString(date, count == 5 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case 'h': {
            int hour = parts.Hour;
            if (twelveHours)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            result += Padded(hour, count == 1 ? 1 : 2);
            break;
        }
        case 'n':
            result += Padded(parts.Minute, count == 1 ? 1 : 2);
            break;
        case 's':
            result += Padded(parts.Second, count == 1 ? 1 : 2);
            break;
        case 'z':
            result += Padded(parts.Millisecond, count == 1 ? 1 : 3);
            break;
        case 't':
            result += count == 1 ? locale.toString(time, QLocale::ShortFormat)
                                 : locale.toString(time, longTime);
            break;
        case 'c':
            result += locale.toString(date, QLocale::ShortFormat);
            if (time != QTime(0, 0))
                result += u' ' + locale.toString(time, longTime);
            break;
        }
    }
    return result;
}

// Replaces the first `longer` of format, else its first `shorter`, with the placeholder.
static void MarkDateField(QString &format, const QString &longer, const QString &shorter,
                          const QString &placeholder)
{
    qsizetype at = format.indexOf(longer);
    qsizetype length = longer.size();
    if (at < 0) {
        at = format.indexOf(shorter);
        length = shorter.size();
    }
    if (at >= 0)
        format.replace(at, length, placeholder);
}

QString FormatDatePlaceholders(quint32 LCID, const QString &day, const QString &month,
                               const QString &year)
{
    QString format = DateLocale(LCID).dateFormat(QLocale::ShortFormat).toLower();
    MarkDateField(format, QStringLiteral("dd"), QStringLiteral("d"), QStringLiteral("%DAY%"));
    MarkDateField(format, QStringLiteral("mm"), QStringLiteral("m"), QStringLiteral("%MONTH%"));
    MarkDateField(format, QStringLiteral("yyyy"), QStringLiteral("yy"), QStringLiteral("%YEAR%"));
    return format.replace(QStringLiteral("%DAY%"), day)
        .replace(QStringLiteral("%MONTH%"), month)
        .replace(QStringLiteral("%YEAR%"), year);
}
