#include "SharedUni/sNKCodePages.h"

#include <unicode/ucnv.h>

#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <limits>

// Bytes 0x80-0x9F of Windows-1252. The five bytes that the code page leaves undefined map to the
// C1 control of the same number, as the original platform's conversion does, so every byte
// survives a round trip.
static constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Bytes 0x80-0xFF of CP850.
static constexpr std::array<char16_t, 128> kCp850High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};

static char16_t decodeByte(unsigned char b, TEncoding codePage)
{
    if (b < 0x80)
        return b;
    if (codePage == TEncoding::OEM)
        return kCp850High[b - 0x80];
    return b < 0xA0 ? kCp1252High[b - 0x80] : char16_t(b);
}

// Reverse table of the upper half of a code page: character -> byte.
static const QHash<char16_t, unsigned char> &reverseTable(TEncoding codePage)
{
    static const auto build = [](TEncoding cp) {
        QHash<char16_t, unsigned char> table;
        for (int b = 0x80; b < 0x100; ++b)
            table.insert(decodeByte(static_cast<unsigned char>(b), cp),
                         static_cast<unsigned char>(b));
        return table;
    };
    static const QHash<char16_t, unsigned char> ansi = build(TEncoding::ANSI);
    static const QHash<char16_t, unsigned char> oem = build(TEncoding::OEM);
    return codePage == TEncoding::OEM ? oem : ansi;
}

static bool encodeChar(char16_t c, TEncoding codePage, unsigned char *out)
{
    if (c < 0x80) {
        *out = static_cast<unsigned char>(c);
        return true;
    }
    // Latin-1 characters from U+00A0 map to themselves in Windows-1252.
    if (codePage != TEncoding::OEM && c >= 0xA0 && c <= 0xFF) {
        *out = static_cast<unsigned char>(c);
        return true;
    }
    const auto &table = reverseTable(codePage);
    const auto it = table.constFind(c);
    if (it == table.constEnd())
        return false;
    *out = it.value();
    return true;
}

TEncoding DetectByteOrderMark(QByteArrayView bytes, qsizetype *markLength)
{
    TEncoding found = TEncoding::Auto;
    qsizetype length = 0;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        found = TEncoding::UTF8;
        length = 3;
    } else if (bytes.startsWith("\xFF\xFE")) {
        found = TEncoding::UTF16LE;
        length = 2;
    } else if (bytes.startsWith("\xFE\xFF")) {
        found = TEncoding::UTF16BE;
        length = 2;
    }
    if (markLength)
        *markLength = length;
    return found;
}

QByteArray ByteOrderMark(TEncoding encoding)
{
    switch (encoding) {
    case TEncoding::UTF8:
        return QByteArrayLiteral("\xEF\xBB\xBF");
    case TEncoding::UTF16LE:
        return QByteArrayLiteral("\xFF\xFE");
    case TEncoding::UTF16BE:
        return QByteArrayLiteral("\xFE\xFF");
    default:
        return {};
    }
}

bool IsValidUTF8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder only runs when its result is taken as a text.
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

bool ReadsBackAsAnsi(QByteArrayView bytes)
{
    if (DetectByteOrderMark(bytes) != TEncoding::Auto)
        return false;
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char b) { return (b & 0x80) == 0; });
    return ascii || !IsValidUTF8(bytes);
}

static QString decodeCodePage(QByteArrayView bytes, TEncoding codePage)
{
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (char b : bytes)
        *out++ = decodeByte(static_cast<unsigned char>(b), codePage);
    return text;
}

// The caller has dealt with the byte-order mark; a U+FEFF still at the start is part of the text.
static QString decodeUtf(QByteArrayView bytes, QStringConverter::Encoding encoding,
                         bool *error = nullptr)
{
    QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless |
                                         QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (error)
        *error = decoder.hasError();
    return text;
}

QString DecodeText(QByteArrayView bytes, TEncoding encoding)
{
    qsizetype markLength = 0;
    const TEncoding marked = DetectByteOrderMark(bytes, &markLength);
    if (encoding == TEncoding::Auto)
        encoding = marked != TEncoding::Auto ? marked : TEncoding::UTF8;
    if (marked == encoding)
        bytes = bytes.sliced(markLength);

    switch (encoding) {
    case TEncoding::UTF8: {
        // A mark says the text is UTF-8: a stray byte in it is damage, not a sign of ANSI.
        if (marked == TEncoding::UTF8)
            return DecodeUTF8Replacing(bytes);
        bool error = false;
        QString text = decodeUtf(bytes, QStringConverter::Utf8, &error);
        // Bytes that are not UTF-8 were written in the ANSI code page (a file without mark, or
        // an old file read as UTF-8): read them that way rather than replace them.
        return error ? decodeCodePage(bytes, TEncoding::ANSI) : text;
    }
    case TEncoding::UTF16LE:
        return decodeUtf(bytes, QStringConverter::Utf16LE);
    case TEncoding::UTF16BE:
        return decodeUtf(bytes, QStringConverter::Utf16BE);
    case TEncoding::OEM:
        return decodeCodePage(bytes, TEncoding::OEM);
    case TEncoding::ANSI:
    case TEncoding::Auto:
        break;
    }
    return decodeCodePage(bytes, TEncoding::ANSI);
}

// The length of the UTF-8 sequence at the start of `in` when it is one whole character, else the
// negated length of its longest start that could begin one (at least 1): that much is read as one
// U+FFFD, as the Unicode standard recommends.
static qsizetype utf8SequenceAt(const unsigned char *in, qsizetype n)
{
    const unsigned c = in[0];
    int length = 0;
    unsigned low = 0x80;
    unsigned high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0)
            low = 0xA0; // overlong below
        else if (c == 0xED)
            high = 0x9F; // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0)
            low = 0x90; // overlong below
        else if (c == 0xF4)
            high = 0x8F; // beyond U+10FFFF
    } else {
        return -1;
    }
    for (int k = 1; k < length; ++k) {
        if (k >= n || in[k] < low || in[k] > high)
            return -k;
        low = 0x80;
        high = 0xBF;
    }
    return length;
}

QString DecodeUTF8Replacing(QByteArrayView bytes, TUTF8Damage *damage)
{
    const auto *in = reinterpret_cast<const unsigned char *>(bytes.data());
    const qsizetype n = bytes.size();
    TUTF8Damage found;
    QString text;
    text.reserve(n);
    // Where the current run of whole characters began, and the line and column of its start.
    qsizetype run = 0;
    int line = 1;
    int column = 1;
    // A U+FEFF that begins a run is a character of the text, not a mark to drop.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const auto appendRun = [&](qsizetype end) {
        if (end > run)
            text += decoder.decode(bytes.sliced(run, end - run));
    };
    qsizetype i = 0;
    while (i < n) {
        const unsigned c = in[i];
        if (c < 0x80) {
            if (!found) {
                if (c == '\n' || (c == '\r' && (i + 1 == n || in[i + 1] != '\n'))) {
                    ++line;
                    column = 1;
                } else if (c != '\r') {
                    ++column;
                }
            }
            ++i;
            continue;
        }
        const qsizetype length = utf8SequenceAt(in + i, n - i);
        if (length > 0) {
            if (!found)
                ++column;
            i += length;
            continue;
        }
        appendRun(i);
        text += QChar::ReplacementCharacter;
        if (!found) {
            found.Offset = i;
            found.Line = line;
            found.Column = column;
        }
        ++found.Count;
        i -= length;
        run = i;
    }
    appendRun(n);
    if (damage)
        *damage = found;
    return text;
}

bool DecodeWindowsCodePage(QByteArrayView bytes, int codePage, QString *text)
{
    if (codePage <= 0 || !text || bytes.size() >= std::numeric_limits<int32_t>::max() / 2)
        return false;
    UErrorCode error = U_ZERO_ERROR;
    const QByteArray name = "windows-" + QByteArray::number(codePage);
    UConverter *converter = ucnv_open(name.constData(), &error);
    if (U_FAILURE(error) || !converter)
        return false;
    // A byte sequence the code page does not define stops the conversion rather than becoming a
    // replacement character: a text must not lose characters on its way.
    ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
    // Every byte gives at most one UTF-16 unit in the Windows code pages, a pair at most in any.
    QString decoded(bytes.size() * 2 + 1, Qt::Uninitialized);
    const int32_t length =
        ucnv_toUChars(converter, reinterpret_cast<UChar *>(decoded.data()), int32_t(decoded.size()),
                      bytes.data(), int32_t(bytes.size()), &error);
    ucnv_close(converter);
    if (U_FAILURE(error))
        return false;
    decoded.truncate(length);
    *text = decoded;
    return true;
}

QByteArray EncodeText(QStringView text, TEncoding encoding, bool *allFit)
{
    if (allFit)
        *allFit = true;
    switch (encoding) {
    case TEncoding::UTF8:
        return QStringEncoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless).encode(text);
    case TEncoding::UTF16LE:
        return QStringEncoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless)
            .encode(text);
    case TEncoding::UTF16BE:
        return QStringEncoder(QStringEncoder::Utf16BE, QStringEncoder::Flag::Stateless)
            .encode(text);
    case TEncoding::Auto:
    case TEncoding::ANSI:
    case TEncoding::OEM:
        break;
    }
    const TEncoding codePage = encoding == TEncoding::OEM ? TEncoding::OEM : TEncoding::ANSI;
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    for (QChar c : text) {
        unsigned char b = '?';
        if (!encodeChar(c.unicode(), codePage, &b) && allFit)
            *allFit = false;
        *out++ = static_cast<char>(b);
    }
    return bytes;
}

bool FitsCodePage(QStringView text, TEncoding codePage)
{
    unsigned char b = 0;
    for (QChar c : text) {
        if (!encodeChar(c.unicode(), codePage, &b))
            return false;
    }
    return true;
}

TEncoding WritableEncoding(QStringView text, TEncoding encoding)
{
    if (encoding == TEncoding::Auto || encoding == TEncoding::ANSI)
        return FitsCodePage(text, TEncoding::ANSI) ? TEncoding::ANSI : TEncoding::UTF8;
    return encoding;
}
