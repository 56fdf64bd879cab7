/*
 * Reads and writes single INI values, and also scales rectangles and stores window placements. The
 * value routines keep no state between calls: each builds its own TMemIniFile from the file name,
 * and the integer and boolean writers funnel into IniWriteString, which saves at once.
 * ReadIniFileValue bypasses that class and scans the text lines itself. The placement routines
 * work instead on an INI object that the caller owns, and leave saving it to the caller.
 */
#include "SharedUni/sNKUtilsIni.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <QFileInfo>
#include <QStringList>

#include <cmath>

QString IniReadString(const QString &fileName, const QString &section, const QString &key,
                      const QString &defaultValue, int maxLength)
{
    TMemIniFile ini(fileName);
    // Checked first so that the default is returned whole; only a stored value goes through the
    // cut below.
    if (!ini.ValueExists(section, key))
        return defaultValue;
    // A maxLength of 200 keeps 199 characters; 1 or less gives the empty text, as qMax stops a
    // negative count, which left() would take as the whole text.
    return ini.ReadString(section, key, defaultValue).left(qMax(0, maxLength - 1));
}

bool IniWriteString(const QString &fileName, const QString &section, const QString &key,
                    const QString &value)
{
    TMemIniFile ini(fileName);
    // The file is updated only after the value was accepted, and both steps must succeed for true.
    return ini.WriteString(section, key, value) && ini.UpdateFile();
}

// The leading number of a text as the profile functions read it: blanks, a sign, "0x" for
// hexadecimal, then as many digits as there are; the number wraps at 32 bits.
static int LeadingInteger(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    quint32 base = 10;
    if (i + 1 < text.size() && text[i] == QLatin1Char('0') &&
        (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // Unsigned arithmetic makes overflow wrap in a defined way: "4294967295" ends as -1.
    quint32 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = HexDigitValue(text[i]);
        // The base test ends a decimal number at a letter: in "12abc" the "a" is 10, not below
        // base 10, so 12 remains.
        if (digit < 0 || quint32(digit) >= base)
            break;
        value = value * base + quint32(digit);
    }
    return qint32(negative ? 0u - value : value);
}

int IniReadInteger(const QString &fileName, const QString &section, const QString &key,
                   int defaultValue)
{
    TMemIniFile ini(fileName);
    // The empty default makes a missing key and an empty value look alike, so one test covers
    // both.
    const QString value = ini.ReadString(section, key, QString());
    if (value.isEmpty())
        return defaultValue;
    return LeadingInteger(value);
}

bool IniWriteInteger(const QString &fileName, const QString &section, const QString &key, int value)
{
    return IniWriteString(fileName, section, key, QString::number(value));
}

bool IniReadBool(const QString &fileName, const QString &section, const QString &key,
                 bool defaultValue)
{
    // Only the low byte counts: 256 reads as false, -1 as true.
    return (IniReadInteger(fileName, section, key, defaultValue ? 1 : 0) & 0xFF) != 0;
}

bool IniWriteBool(const QString &fileName, const QString &section, const QString &key, bool value)
{
    return IniWriteInteger(fileName, section, key, value ? 1 : 0);
}

QString ReadIniFileValue(const QString &fileName, const QString &section, const QString &key,
                         const QString &defaultValue)
{
    if (!QFileInfo::exists(fileName))
        return defaultValue;
    const QStringList lines = ReadTextFile(fileName).split(QStringLiteral("\r\n"));
    const QString header = QLatin1Char('[') + section + QLatin1Char(']');
    qsizetype i = 0;
    // The whole line must match apart from case; a header with trailing blanks is passed over.
    while (i < lines.size() && lines[i].compare(header, Qt::CaseInsensitive) != 0)
        ++i;
    if (i == lines.size())
        return defaultValue;
    const QString prefix = key + QLatin1Char('=');
    for (++i; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.isEmpty())
            continue;
        // The next section's header ends the search, so a later section of the same name is not
        // looked at.
        if (line.startsWith(QLatin1Char('[')))
            break;
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.sliced(line.indexOf(QLatin1Char('=')) + 1);
    }
    return defaultValue;
}

static int RoundHalfEven(double value)
{
    // With the default rounding mode, ties go to the even number: 2.5 gives 2, 3.5 gives 4.
    return int(std::nearbyint(value));
}

QRect FitRect(const QRect &box, int ratioWidth, int ratioHeight, int horizontalAlignment,
              int verticalAlignment)
{
    if (ratioWidth <= 0 || ratioHeight <= 0)
        return box;
    const double ratio = double(ratioWidth) / double(ratioHeight);
    const int boxWidth = box.width();
    const int boxHeight = box.height();
    int width = 0;
    int height = 0;
    // The longer side of the ratio fills the box first; if the other side then overflows, the
    // roles swap. For 16:9 in a 100 x 50 box, width 100 needs height 56, so height becomes 50 and
    // width 89.
    if (ratio >= 1) {
        width = boxWidth;
        height = RoundHalfEven(boxWidth / ratio);
        if (height > boxHeight) {
            height = boxHeight;
            width = RoundHalfEven(boxHeight * ratio);
        }
    } else {
        height = boxHeight;
        width = RoundHalfEven(boxHeight * ratio);
        if (width > boxWidth) {
            width = boxWidth;
            height = RoundHalfEven(boxWidth / ratio);
        }
    }
    int left = box.left();
    if (horizontalAlignment == 2)
        left += (boxWidth - width) / 2;
    else if (horizontalAlignment == 3)
        left += boxWidth - width;
    int top = box.top();
    if (verticalAlignment == 2)
        top += (boxHeight - height) / 2;
    else if (verticalAlignment == 3)
        top += boxHeight - height;
    return QRect(left, top, width, height);
}

// The order must follow TWindowState, because saving indexes this table by the state and loading
// casts the index back.
static const char *const WindowStateNames[] = {"wsNormal", "wsMinimized", "wsMaximized"};

void SaveFormPlacement(const TFormPlacement &placement, TCustomIniFile *ini, const QString &section)
{
    if (!ini)
        return;
    ini->WriteInteger(section, QStringLiteral("FormLeft"), placement.Bounds.x());
    ini->WriteInteger(section, QStringLiteral("FormTop"), placement.Bounds.y());
    ini->WriteInteger(section, QStringLiteral("FormWidth"), placement.Bounds.width());
    ini->WriteInteger(section, QStringLiteral("FormHeight"), placement.Bounds.height());
    ini->WriteString(section, QStringLiteral("FormState"),
                     QLatin1String(WindowStateNames[int(placement.State)]));
}

TFormPlacement LoadFormPlacement(const TFormPlacement &current, TCustomIniFile *ini,
                                 const QString &section)
{
    TFormPlacement result = current;
    if (!ini)
        return result;
    result.Bounds =
        QRect(ini->ReadInteger(section, QStringLiteral("FormLeft"), current.Bounds.x()),
              ini->ReadInteger(section, QStringLiteral("FormTop"), current.Bounds.y()),
              ini->ReadInteger(section, QStringLiteral("FormWidth"), current.Bounds.width()),
              ini->ReadInteger(section, QStringLiteral("FormHeight"), current.Bounds.height()));
    const QString name =
        ini->ReadString(section, QStringLiteral("FormState"), QStringLiteral("wsMaximized"));
    // An unmatched name leaves the state copied from current.
    for (int state = 0; state < 3; ++state) {
        if (name.compare(QLatin1String(WindowStateNames[state]), Qt::CaseInsensitive) == 0)
            result.State = TWindowState(state);
    }
    return result;
}
