#include "SharedUni/sNKCypher.h"

#include "SharedUni/sNKCodePages.h"
#include "SharedUni/sNKUtilsText.h"

#include <crypt.h>
#include <nettle/des.h>
#include <zlib.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

#include <array>
#include <memory>
#include <optional>
#include <stdexcept>

// Files are checksummed chunk by chunk, so a large file costs no more memory than one chunk.
static constexpr qint64 kCrcChunkSize = 65521;

static constexpr qsizetype kBlockSize = DES_BLOCK_SIZE;

// The text's code units as little-endian bytes. Built by hand rather than through a codec so
// that every text, even one with a lone surrogate, comes back exactly as it went in.
static QByteArray utf16LEBytes(const QString &text)
{
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    char *out = bytes.data();
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        *out++ = static_cast<char>(unit & 0xFF);
        *out++ = static_cast<char>(unit >> 8);
    }
    return bytes;
}

static QString fromUtf16LEBytes(const uint8_t *bytes, qsizetype size)
{
    QString text(size / 2, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(text.data());
    for (qsizetype i = 0; i + 1 < size; i += 2)
        *out++ = static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));
    return text;
}

// The DES key of a pass phrase. Enciphered templates shipped with the program and secrets kept
// in users' site documents depend on this derivation: it must never change.
//
//   material = the UTF-16LE bytes of the pass phrase (no byte-order mark)
//   digest   = SHA-256(material)
//   key      = the first 8 bytes of digest, each with its lowest bit set for odd parity
//
// When that key is one of DES's weak or semi-weak keys, the next candidate is
// SHA-256(material + round as 4 little-endian bytes) for round = 1, 2, ..., treated the same
// way; the first key that is not weak is used, so every pass phrase gets a usable key.
static void setKeyFromPassPhrase(des_ctx *ctx, const QString &passPhrase)
{
    const QByteArray material = utf16LEBytes(passPhrase);
    for (quint32 round = 0;; ++round) {
        QCryptographicHash hash(QCryptographicHash::Sha256);
        hash.addData(material);
        if (round > 0) {
            const std::array<char, 4> counter = {
                static_cast<char>(round & 0xFF), static_cast<char>((round >> 8) & 0xFF),
                static_cast<char>((round >> 16) & 0xFF), static_cast<char>(round >> 24)};
            hash.addData(QByteArrayView(counter.data(), counter.size()));
        }
        const QByteArray digest = hash.result();
        std::array<uint8_t, DES_KEY_SIZE> key{};
        des_fix_parity(key.size(), key.data(), reinterpret_cast<const uint8_t *>(digest.data()));
        if (des_set_key(ctx, key.data()) != 0)
            return;
    }
}

// The deciphered text, or nothing when the text is no cipher text of this pass phrase. Every
// shape rule of the cipher bytes is checked, so that a wrong pass phrase or a text that merely
// looks like base64 is reported as a failure instead of coming back as meaningless characters.
static std::optional<QString> decipher(const QString &text, const QString &passPhrase)
{
    // Only the canonical form that the encoder writes is accepted: the standard alphabet,
    // "=" only as the padding of the last group, and no stray bits in that group.
    const QByteArray base64 = text.toLatin1();
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray &cipher = *decoded;
    if (cipher.isEmpty() || cipher.size() % kBlockSize != 0 || cipher.toBase64() != base64)
        return std::nullopt;

    des_ctx ctx;
    setKeyFromPassPhrase(&ctx, passPhrase);
    QByteArray plain(cipher.size(), Qt::Uninitialized);
    uint8_t *bytes = reinterpret_cast<uint8_t *>(plain.data());
    des_decrypt(&ctx, static_cast<size_t>(cipher.size()), bytes,
                reinterpret_cast<const uint8_t *>(cipher.constData()));

    // The last block: the remaining bytes, zero bytes, then their count.
    const qsizetype lastBlock = cipher.size() - kBlockSize;
    const uint8_t remaining = bytes[cipher.size() - 1];
    if (remaining >= kBlockSize)
        return std::nullopt;
    for (qsizetype i = lastBlock + remaining; i < cipher.size() - 1; ++i) {
        if (bytes[i] != 0)
            return std::nullopt;
    }
    const qsizetype plainSize = lastBlock + remaining;
    if (plainSize % 2 != 0)
        return std::nullopt;
    return fromUtf16LEBytes(bytes, plainSize);
}

// Enciphered templates hold UTF-8 text whose bytes were widened one by one through the ANSI
// code page: narrow them back the same way and read them as UTF-8. A character the code page
// lacks, or bytes that are not UTF-8, mean the text was not enciphered that way.
static std::optional<QString> decodeUtf8FromAnsi(const QString &text)
{
    bool allFit = true;
    const QByteArray bytes = EncodeText(text, TEncoding::ANSI, &allFit);
    if (!allFit || !IsValidUTF8(bytes))
        return std::nullopt;
    return QString::fromUtf8(bytes);
}

// The CRC-32 of the device from its position to its end; nothing when a read fails.
static std::optional<quint32> deviceCRC32(QIODevice &device)
{
    QByteArray buffer(kCrcChunkSize, Qt::Uninitialized);
    uLong crc = crc32(0L, Z_NULL, 0);
    for (;;) {
        const qint64 count = device.read(buffer.data(), kCrcChunkSize);
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.constData()),
                    static_cast<uInt>(count));
    }
    return static_cast<quint32>(crc);
}

quint32 StreamCRC32(QIODevice &AStream)
{
    const std::optional<quint32> crc = deviceCRC32(AStream);
    if (!crc)
        throw std::runtime_error(QStringLiteral("Cannot read from the stream. %1")
                                     .arg(AStream.errorString())
                                     .toStdString());
    return *crc;
}

QString FileCRC32(const QString &AFileName)
{
    QFile file(AFileName);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("Cannot open file \"%1\". %2")
                                     .arg(AFileName, file.errorString())
                                     .toStdString());
    const std::optional<quint32> crc = deviceCRC32(file);
    if (!crc)
        throw std::runtime_error(QStringLiteral("Cannot read file \"%1\". %2")
                                     .arg(AFileName, file.errorString())
                                     .toStdString());
    return QStringLiteral("$%1").arg(*crc, 8, 16, QLatin1Char('0')).toUpper();
}

QString EncryptString(const QString &AText, const QString &APassPhrase)
{
    // The last block is always present and ends with the count of plain bytes it holds, so
    // a text of whole blocks gets one more block.
    QByteArray plain = utf16LEBytes(AText);
    const qsizetype remaining = plain.size() % kBlockSize;
    plain.append(QByteArray(kBlockSize - remaining, '\0'));
    plain[plain.size() - 1] = static_cast<char>(remaining);

    des_ctx ctx;
    setKeyFromPassPhrase(&ctx, APassPhrase);
    QByteArray cipher(plain.size(), Qt::Uninitialized);
    des_encrypt(&ctx, static_cast<size_t>(plain.size()), reinterpret_cast<uint8_t *>(cipher.data()),
                reinterpret_cast<const uint8_t *>(plain.constData()));
    return QString::fromLatin1(cipher.toBase64());
}

QString DecryptString(const QString &AText, const QString &APassPhrase, bool ADecodeUTF8,
                      bool AEmptyOnFailure)
{
    const QString failed = AEmptyOnFailure ? QString() : AText;
    if (!LooksCiphered(AText))
        return failed;
    std::optional<QString> plain = decipher(AText, APassPhrase);
    if (plain && ADecodeUTF8)
        plain = decodeUtf8FromAnsi(*plain);
    return plain ? *plain : failed;
}

QString DecryptStringDefault(const QString &AText, const QString &APassPhrase, bool ADecodeUTF8)
{
    return DecryptString(AText, APassPhrase, ADecodeUTF8, false);
}

bool LooksCiphered(const QString &AText)
{
    for (const QChar c : AText) {
        if (c.unicode() < u'+' || c.unicode() > u'z')
            return false;
    }
    return true;
}

QString EncryptStoredValue(const QString &AValue, quint16 ASeed)
{
    return QLatin1Char('x') + EncryptString(AValue, QString::number(ASeed));
}

// The scrambled form that older versions wrote: one pair of hexadecimal digits per character,
// each XOR-ed with the high byte of a running 16-bit key.
static QString decodeLegacyStoredValue(const QString &stored, quint16 seed)
{
    QString plain;
    plain.reserve(stored.size() / 2);
    quint32 key = seed;
    for (qsizetype i = 0; i + 1 < stored.size(); i += 2) {
        const int high = HexDigitValue(stored[i]);
        const int low = HexDigitValue(stored[i + 1]);
        if (high < 0 || low < 0)
            throw std::runtime_error(QStringLiteral("'%1' is not a valid integer value")
                                         .arg(stored.mid(i, 2))
                                         .toStdString());
        const quint32 cipherByte = static_cast<quint32>(high * 16 + low);
        plain.append(QChar(static_cast<char16_t>(cipherByte ^ (key >> 8))));
        key = ((cipherByte + key) * 37679u + 62040u) & 0xFFFFu;
    }
    return plain;
}

QString DecryptStoredValue(const QString &AStored, quint16 ASeed)
{
    if (!AStored.startsWith(QLatin1Char('x')))
        return decodeLegacyStoredValue(AStored, ASeed);
    // A failed decipher gives back its input, which is the stored text without its "x".
    return DecryptString(AStored.mid(1), QString::number(ASeed), false, false);
}

QString MD5Hex(const QString &AText)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(EncodeText(AText, TEncoding::ANSI), QCryptographicHash::Md5)
            .toHex());
}

QString MD5HexUTF8(const QString &AText)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(AText.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString NewUniqueID()
{
    // 128 bits from the system's cryptographic source: unpredictable, and unique without
    // depending on the clock.
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    return QString::fromLatin1(
        QByteArray(reinterpret_cast<const char *>(words.data()), sizeof(words)).toHex());
}

QString BcryptHash(const QString &APassword)
{
    std::array<quint32, 4> salt{};
    QRandomGenerator::system()->fillRange(salt.data(), salt.size());
    std::array<char, CRYPT_GENSALT_OUTPUT_SIZE> setting{};
    if (!crypt_gensalt_rn("$2b$", 12, reinterpret_cast<const char *>(salt.data()),
                          int(sizeof(salt)), setting.data(), int(setting.size())))
        return QString();
    // The work area is large (about 32 KB): kept off the stack.
    const auto data = std::make_unique<crypt_data>();
    const QByteArray phrase = APassword.toUtf8();
    const char *hash = crypt_rn(phrase.constData(), setting.data(), data.get(), int(sizeof(*data)));
    // A failed hash starts with "*" rather than the method's prefix.
    if (!hash || hash[0] != '$')
        return QString();
    return QString::fromLatin1(hash);
}

QString Rot13(const QString &AText)
{
    QString result = AText;
    for (QChar &c : result) {
        const char16_t u = c.unicode();
        if (u >= u'A' && u <= u'Z')
            c = QChar(static_cast<char16_t>(u'A' + (u - u'A' + 13) % 26));
        else if (u >= u'a' && u <= u'z')
            c = QChar(static_cast<char16_t>(u'a' + (u - u'a' + 13) % 26));
    }
    return result;
}

QString EncodeBase64Text(const QString &AText)
{
    return QString::fromLatin1(EncodeText(AText, TEncoding::ANSI).toBase64());
}
