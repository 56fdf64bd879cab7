/*
 * Writes Qt values to a stream as text for test failure messages. Strings, views, characters, list
 * entries and a variant's text share one escaping routine, while byte arrays have their own, which
 * works on bytes instead of UTF-16 units. Points, sizes and rectangles are written with their
 * numbers.
 */
#include "support/QtPrinters.h"

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <ostream>

// Control characters and non-ASCII code units are shown escaped, so that CR LF, TABs and
// look-alike characters are visible in a failure message.
static void printEscaped(QStringView value, std::ostream *os)
{
    *os << '"';
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (u == '\r')
            *os << "\\r";
        else if (u == '\n')
            *os << "\\n";
        else if (u == '\t')
            *os << "\\t";
        else if (u == '"' || u == '\\')
            *os << '\\' << char(u);
        else if (u >= 0x20 && u < 0x7F)
            *os << char(u);
        else
            *os << "\\u" << QString::number(u, 16).rightJustified(4, u'0').toStdString();
    }
    *os << '"';
}

void PrintTo(const QString &value, std::ostream *os)
{
    printEscaped(value, os);
}
void PrintTo(QStringView value, std::ostream *os)
{
    printEscaped(value, os);
}
void PrintTo(QChar value, std::ostream *os)
{
    // The view points at the parameter itself, which lives until the call returns.
    printEscaped(QStringView(&value, 1), os);
}

void PrintTo(const QByteArray &value, std::ostream *os)
{
    *os << "QByteArray(\"";
    for (char ch : value) {
        // Where char is signed, byte 0xE9 would be negative and widen to a long hex number; the
        // cast keeps it at e9.
        const auto b = static_cast<unsigned char>(ch);
        if (b >= 0x20 && b < 0x7F && b != '\\' && b != '"')
            *os << ch;
        else
            *os << "\\x" << QByteArray::number(b, 16).rightJustified(2, '0').toStdString();
    }
    *os << "\")";
}

void PrintTo(const QStringList &value, std::ostream *os)
{
    *os << '[';
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (i)
            *os << ", ";
        printEscaped(value.at(i), os);
    }
    *os << ']';
}

// The type name tells apart values with the same text: the number 1 gives QVariant(int, "1"), the
// string QVariant(QString, "1").
void PrintTo(const QVariant &value, std::ostream *os)
{
    *os << "QVariant(" << value.typeName() << ", ";
    printEscaped(value.toString(), os);
    *os << ')';
}

void PrintTo(const QPoint &value, std::ostream *os)
{
    *os << "QPoint(" << value.x() << ", " << value.y() << ')';
}

void PrintTo(const QSize &value, std::ostream *os)
{
    *os << "QSize(" << value.width() << ", " << value.height() << ')';
}

void PrintTo(const QRect &value, std::ostream *os)
{
    *os << "QRect(x " << value.x() << ", y " << value.y() << ", w " << value.width() << ", h "
        << value.height() << ')';
}
