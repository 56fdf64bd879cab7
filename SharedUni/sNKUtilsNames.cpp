#include "SharedUni/sNKUtilsNames.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKUtilsText.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <limits>

// Consonants and vowels of the pronounceable names. The mixed-case strings are not a plain
// upper-and-lower pattern ("ii", "LL"); derived codes already stored depend on them as they are.
static const QString MixedVowels = QStringLiteral("AaEeiiOoUuYy");
static const QString MixedConsonants = QStringLiteral("BbCcDdFfGgHhJjKkLLMmNnPpQqRrSsTtVvWwXxZz");
static const QString LowerVowels = QStringLiteral("aeiouy");
static const QString LowerConsonants = QStringLiteral("bcdfghjklmnpqrstvwxz");
static const QString UpperVowels = QStringLiteral("AEIOUY");
static const QString UpperConsonants = QStringLiteral("BCDFGHJKLMNPQRSTVWXZ");

// 62 characters with "L" twice and no "l"; product codes already published depend on it.
static const QString AlphaCodeChars =
    QStringLiteral("AxRZq0YuaScEz2Dre1I3BbP4y5pi6Cn87oOUGHQTVsthXwfgvWdFJkKLjNMmL9");
static const QString Base52Digits =
    QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");
static const QString Base62Digits =
    QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");

static const QString PronounceableCodeSalt = QStringLiteral("kq72mw05zx6vbn");
static const QString AlphaCodeSalt = QStringLiteral("GtrUw9KmYsLq2ZdN");

// Names and identifiers

// The folded form of a letter for web-safe names; a null QString for a character to drop.
static QString WebSafeLetter(QChar ch, bool german)
{
    const char16_t c = ch.unicode();
    if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z'))
        return QString(ch);
    if (c >= u'A' && c <= u'Z')
        return QString(QChar(c + (u'a' - u'A')));
    switch (c) {
    case u'Æ':
    case u'æ':
        return QStringLiteral("ae");
    case u'Ø':
    case u'ø':
        return QStringLiteral("oe");
    case u'ß':
        return QStringLiteral("ss");
    case u'à':
    case u'á':
    case u'â':
    case u'ã':
    case u'å':
        return QStringLiteral("a");
    case u'ä':
        return german ? QStringLiteral("ae") : QStringLiteral("a");
    case u'ç':
        return QStringLiteral("c");
    case u'è':
    case u'é':
    case u'ê':
    case u'ë':
        return QStringLiteral("e");
    case u'ì':
    case u'í':
    case u'î':
    case u'ï':
        return QStringLiteral("i");
    case u'ñ':
        return QStringLiteral("n");
    case u'ò':
    case u'ó':
    case u'ô':
    case u'õ':
        return QStringLiteral("o");
    case u'ö':
        return german ? QStringLiteral("oe") : QStringLiteral("o");
    case u'ù':
    case u'ú':
    case u'û':
    case u'ű':
        return QStringLiteral("u");
    case u'ü':
        return german ? QStringLiteral("ue") : QStringLiteral("u");
    case u'ý':
    case u'ÿ':
        return QStringLiteral("y");
    default:
        return QString();
    }
}

QString MakeWebSafeName(const QString &text, const QString &languageCode, bool removeExtension,
                        bool dotAsSeparator, bool trimTrailingSeparator)
{
    QString source = text;
    if (removeExtension) {
        // Names may come as Windows or Linux paths: a "." inside a folder name is no extension.
        const qsizetype lastDot = source.lastIndexOf(u'.');
        const qsizetype lastSeparator = std::max(
            {source.lastIndexOf(u'\\'), source.lastIndexOf(u'/'), source.lastIndexOf(u':')});
        if (lastDot >= 0 && lastDot > lastSeparator)
            source.truncate(lastDot);
    }

    const bool german = languageCode == QLatin1String("de");
    QString result;
    result.reserve(source.size() * 2);
    for (const QChar ch : std::as_const(source)) {
        const char16_t c = ch.unicode();
        if (c == u' ' || c == u'-' || c == u'_' || (c == u'.' && dotAsSeparator)) {
            if (!result.isEmpty() && !result.endsWith(u'-'))
                result += u'-';
        } else if (c == u'.') {
            if (!result.isEmpty() && (result.endsWith(u'-') || result.endsWith(u'.')))
                result.back() = u'.';
            else
                result += u'.';
        } else {
            result += WebSafeLetter(ch, german);
        }
    }

    if (trimTrailingSeparator) {
        while (result.endsWith(u'-'))
            result.chop(1);
    }
    return result;
}

QString TextToIdentifier(const QString &text)
{
    static const struct
    {
        char16_t from, to;
    } folds[] = {
        {u'à', u'a'}, {u'â', u'a'}, {u'ä', u'a'}, {u'ç', u'c'}, {u'é', u'e'}, {u'ê', u'e'},
        {u'è', u'e'}, {u'ë', u'e'}, {u'ï', u'i'}, {u'î', u'i'}, {u'ö', u'o'}, {u'ô', u'o'},
        {u'û', u'u'}, {u'ü', u'u'}, {u'ù', u'u'}, {u'ñ', u'n'},
    };

    QString result;
    result.reserve(text.size());
    for (const QChar ch : text) {
        char16_t c = ch.unicode();
        if (c >= u'A' && c <= u'Z')
            c += u'a' - u'A';
        for (const auto &fold : folds) {
            if (c == fold.from) {
                c = fold.to;
                break;
            }
        }
        if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || c == u'_')
            result += QChar(c);
        else if (c == u'-')
            result += u'_';
    }
    return result;
}

bool IsIdentifierText(const QString &text)
{
    // A character test rather than "^[_a-zA-Z0-9]*$": the regular expression's "$" also matches
    // before a final line break, which would let "abc\n" pass as an identifier.
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
              c == u'_'))
            return false;
    }
    return true;
}

// Random and derived codes

// The pair of consonant and vowel strings for the chosen letter cases; false when none is chosen.
static bool PronounceableAlphabet(bool lowerCase, bool upperCase, const QString *&consonants,
                                  const QString *&vowels)
{
    if (lowerCase && upperCase) {
        consonants = &MixedConsonants;
        vowels = &MixedVowels;
    } else if (lowerCase) {
        consonants = &LowerConsonants;
        vowels = &LowerVowels;
    } else if (upperCase) {
        consonants = &UpperConsonants;
        vowels = &UpperVowels;
    } else {
        return false;
    }
    return true;
}

QString RandomString(int length)
{
    length = std::clamp(length, 0, 255);
    QRandomGenerator *generator = QRandomGenerator::system();
    QString result(length, Qt::Uninitialized);
    for (QChar &ch : result) {
        const int r = static_cast<int>(generator->bounded(62u));
        if (r <= 9)
            ch = QChar(u'0' + r);
        else if (r <= 35)
            ch = QChar(u'A' + (r - 10));
        else
            ch = QChar(u'a' + (r - 36));
    }
    return result;
}

QString RandomPronounceableName(int length, bool lowerCase, bool upperCase)
{
    const QString *consonants = nullptr;
    const QString *vowels = nullptr;
    if (length <= 0 || !PronounceableAlphabet(lowerCase, upperCase, consonants, vowels))
        return QString();

    QRandomGenerator *generator = QRandomGenerator::system();
    QString result(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i) {
        const QString &letters = (i % 2 == 0) ? *consonants : *vowels;
        result[i] = letters.at(generator->bounded(static_cast<int>(letters.size())));
    }
    return result;
}

// The value (0 to 255) of the hex digit pair that picks the character at `index` of a derived
// code. Positions 30 and 31 of every 32 read the same last pair of the digest.
static int DigestByteForIndex(const QString &hexDigest, int index)
{
    const int k = std::min(index % 32, 30); // 0-based start of the pair
    return hexDigest.mid(k, 2).toInt(nullptr, 16);
}

QString MakePronounceableCode(int length, const QString &text, bool lowerCase, bool upperCase)
{
    const QString *consonants = nullptr;
    const QString *vowels = nullptr;
    if (length <= 0 || !PronounceableAlphabet(lowerCase, upperCase, consonants, vowels))
        return QString();

    const QString digest = MD5Hex(text + PronounceableCodeSalt + text);
    QString result(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i) {
        const QString &letters = (i % 2 == 0) ? *consonants : *vowels;
        result[i] = letters.at(DigestByteForIndex(digest, i) % letters.size());
    }
    return result;
}

QString MakeAlphaCode(int length, const QString &text)
{
    if (length <= 0)
        return QString();

    const QString digest = MD5Hex(text + AlphaCodeSalt + text);
    QString result(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i)
        result[i] = AlphaCodeChars.at(DigestByteForIndex(digest, i) % AlphaCodeChars.size());
    return result;
}

static QString IntToBase(qint64 value, int digitCount, const QString &digits)
{
    if (value < 0 || digitCount < 0)
        return QString();

    const qint64 base = digits.size();
    // The value must be below base^digitCount. Once the power passes the largest 64-bit value
    // every value fits, so the power is never computed beyond that.
    qint64 power = 1;
    bool fits = false;
    for (int i = 0; i < digitCount; ++i) {
        if (power > std::numeric_limits<qint64>::max() / base) {
            fits = true;
            break;
        }
        power *= base;
    }
    if (!fits && value >= power)
        return QString();

    QString result(digitCount, digits.at(0));
    for (int i = digitCount - 1; i >= 0 && value > 0; --i) {
        result[i] = digits.at(static_cast<qsizetype>(value % base));
        value /= base;
    }
    return result;
}

QString IntToBase52(qint64 value, int digitCount)
{
    return IntToBase(value, digitCount, Base52Digits);
}

QString IntToBase62(qint64 value, int digitCount)
{
    return IntToBase(value, digitCount, Base62Digits);
}

// Numbers

double StrToFloatDot(const QString &text)
{
    // Documents store "." whatever the locale, yet users also type their own separator. The text
    // is brought to one "." form and read with fixed C rules, so the user's locale never changes
    // how a stored number reads beyond its decimal separator.
    QString normalized = text;
    const QString localeSeparator = QLocale().decimalPoint();
    if (!localeSeparator.isEmpty() && localeSeparator != QLatin1String(".")) {
        const qsizetype dot = normalized.indexOf(u'.');
        if (dot >= 0)
            normalized.replace(dot, 1, localeSeparator);
        // A second separator, dot or locale one, leaves two "." and so fails below.
        normalized.replace(localeSeparator, QLatin1String("."));
    }

    QLocale reader = QLocale::c();
    reader.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double value = reader.toDouble(normalized, &ok);
    if (!ok || !std::isfinite(value))
        return 0;
    return value;
}

QString FormatFloatDot(const QString &text, int decimals)
{
    decimals = std::clamp(decimals, 0, 18);
    const double value = StrToFloatDot(text);

    // The exponent after rounding to 8 significant digits ("9999999.97" rounds up to 1.0e7).
    const QString scientific = QString::number(value, 'e', 7);
    const qsizetype exponentAt = scientific.indexOf(u'e');
    const int exponent = QStringView(scientific).mid(exponentAt + 1).toInt();

    QString result;
    const int decimalsKept = std::min(decimals, 7 - exponent);
    if (decimalsKept >= 0) {
        result = QString::number(value, 'f', decimalsKept);
        if (decimals > decimalsKept) {
            if (decimalsKept == 0)
                result += u'.';
            result += QString(decimals - decimalsKept, u'0');
        }
    } else {
        // More than 8 integer digits: the 8 significant digits, then zeros up to the point.
        QString mantissaDigits = scientific.left(exponentAt);
        const bool negative = mantissaDigits.startsWith(u'-');
        mantissaDigits.remove(u'-');
        mantissaDigits.remove(u'.');
        result = (negative ? QStringLiteral("-") : QString()) + mantissaDigits +
                 QString(exponent - 7, u'0');
        if (decimals > 0)
            result += u'.' + QString(decimals, u'0');
    }

    // A small negative value rounded to zero is written as plain zero.
    const bool allZero = std::none_of(result.cbegin(), result.cend(),
                                      [](QChar ch) { return ch >= u'1' && ch <= u'9'; });
    if (result.startsWith(u'-') && allZero)
        result.remove(0, 1);
    return result;
}

QString BoolToLowerStr(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

QString TrimLeadingZeros(const QString &numberText)
{
    if (numberText.startsWith(u'.'))
        return u'0' + numberText;

    qsizetype s = 0; // 0-based
    while (s + 1 < numberText.size() && numberText.at(s) == u'0' && numberText.at(s + 1) == u'0')
        ++s;
    if (s + 1 < numberText.size() && numberText.at(s) == u'0' && numberText.at(s + 1) != u'.')
        ++s;
    return numberText.mid(s);
}

QString TrimTrailingZeros(const QString &numberText)
{
    if (!numberText.contains(u'.'))
        return numberText;

    QString result = numberText;
    while (result.endsWith(u'0'))
        result.chop(1);
    if (result.endsWith(u'.'))
        result.chop(1);
    return result;
}

QString TrimNumberZeros(const QString &numberText)
{
    return TrimTrailingZeros(TrimLeadingZeros(numberText));
}

// Choice lines

// The 0-based position of the "##" that closes the code prefix, or -1 when the line has none.
static qsizetype HashPrefixEnd(const QString &text)
{
    if (!text.startsWith(QLatin1String("##")))
        return -1;
    const qsizetype end = text.indexOf(QLatin1String("##"), 2);
    return end >= 3 ? end : -1; // a code of at least one character
}

QString GetHashPrefix(const QString &text)
{
    const qsizetype end = HashPrefixEnd(text);
    return end < 0 ? QString() : text.mid(2, end - 2);
}

QString RemoveHashPrefix(const QString &text)
{
    const qsizetype end = text.size() > 4 ? HashPrefixEnd(text) : -1;
    return end < 0 ? text : text.mid(end + 2);
}

QString GetHashPrefixes(const QString &text)
{
    QStringList codes;
    for (const QString &line : SplitTextLines(text))
        codes << GetHashPrefix(line);
    return codes.join(QLatin1String("\r\n"));
}

QString RemoveHashPrefixes(const QString &text)
{
    QStringList labels;
    for (const QString &line : SplitTextLines(text))
        labels << RemoveHashPrefix(line);
    return labels.join(QLatin1String("\r\n"));
}
