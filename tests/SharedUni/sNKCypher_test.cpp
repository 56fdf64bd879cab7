/*
 * Checks file and stream checksums, MD5 texts, a pass-phrase text cipher, the stored values built
 * on that cipher, and a few small encoders. Expected results are fixed answers, Qt's own MD5, or
 * the output of two helpers written independently here: a bitwise CRC-32 and a writer for the
 * legacy stored form. The cipher works on UTF-16 bytes in blocks of 8 and gives base64.
 * Deciphering must refuse text whose character range, base64, block size or last block is wrong;
 * it then returns its input, or an empty text when the fourth argument is true.
 */
#include "SharedUni/sNKCypher.h"

#include "SharedUni/sNKCodePages.h"

#include "support/FileBytes.h"
#include "support/ZanvoTest.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

namespace sNKCypher_test {

// ---- checksums

// The reflected CRC-32 of ZIP, bit by bit: an independent reference for the table-driven one.
static quint32 referenceCRC32(const QByteArray &bytes)
{
    // CRC-32 starts with all bits set and ends with a complement. Starting from 0 would make
    // leading zero bytes invisible to the checksum.
    quint32 crc = 0xFFFFFFFFu;
    for (const char b : bytes) {
        // The cast keeps bytes above 7F from being sign-extended, which would flip the upper 24
        // bits of the register as well.
        crc ^= static_cast<unsigned char>(b);
        // The reflected form takes the lowest bit first and shifts right, so the polynomial
        // constant is written with its bits reversed to match.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
    }
    return ~crc;
}

// A device whose every read fails, as a broken disk or a dropped network share would.
class FailingDevice : public QIODevice
{
public:
    // QIODevice turns reads away before they reach readData() unless the device is open.
    FailingDevice() { open(QIODevice::ReadOnly); }

protected:
    qint64 readData(char *, qint64) override
    {
        setErrorString(QStringLiteral("I/O error"));
        // -1 is how a QIODevice reports an error; 0 would only mean that no data came this time.
        return -1;
    }
    qint64 writeData(const char *, qint64) override { return -1; }
};

// Only the tests that need files use this fixture. They need a suite name of their own, because
// GoogleTest does not allow TEST and TEST_F to share one.
class CypherFileTest : public TempHomeTest
{};

TEST_F(CypherFileTest, FileCRC32_GivesDollarAndEightUpperCaseDigits)
{
    // The large file spans several read chunks, so the register must carry across them.
    QByteArray large(200000, Qt::Uninitialized);
    // The i / 251 term breaks the 256-byte period of i * 7: byte 0 is 0, but byte 256 is (1792 +
    // 1) & FFh = 1. Chunks read twice, skipped or swapped therefore change the checksum, which a
    // plain repeating pattern could hide.
    for (qsizetype i = 0; i < large.size(); ++i)
        large[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    const struct
    {
        QByteArray bytes;
        QString checksum;
    } cases[] = {
        {QByteArray(), u"$00000000"_qs},
        {"123456789", u"$CBF43926"_qs},
        {"a", u"$E8B7BE43"_qs}, // a leading zero digit would show here as a short text
        {large,
         QStringLiteral("$%1").arg(referenceCRC32(large), 8, 16, QLatin1Char('0')).toUpper()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.size());
        const QString path = filePath(u"f.bin"_qs);
        WriteBytes(path, c.bytes);
        EXPECT_EQ(FileCRC32(path), c.checksum);
    }
    // Ties the reference itself to the standard CRC-32 check value, so that the large case cannot
    // pass merely because both sides share a mistake.
    EXPECT_EQ(referenceCRC32("123456789"), 0xCBF43926u);
}

// A missing file must not give a checksum: $00000000 is already the correct answer for an empty
// file.
TEST_F(CypherFileTest, FileCRC32_OfMissingFile_Throws)
{
    EXPECT_THROW(FileCRC32(filePath(u"missing.bin"_qs)), std::runtime_error);
}

TEST(CypherTest, StreamCRC32_CountsFromThePositionToTheEnd)
{
    QByteArray bytes("skip123456789");
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // Moves past the 4 bytes of "skip". What remains is "123456789", so the standard check value
    // appears only if the stream is neither rewound first nor left partly unread.
    ASSERT_TRUE(buffer.seek(4));
    EXPECT_EQ(StreamCRC32(buffer), 0xCBF43926u);
    EXPECT_TRUE(buffer.atEnd());
}

// A failed read must not pass for the end of the data, or the checksum of whatever came before the
// failure would be returned as if it were complete.
TEST(CypherTest, StreamCRC32_ReadFailure_Throws)
{
    FailingDevice device;
    EXPECT_THROW(StreamCRC32(device), std::runtime_error);
}

// ---- MD5

TEST(CypherTest, MD5Hex_MatchesTheRfc1321Vectors)
{
    // These texts are pure ASCII, where the ANSI and UTF-8 bytes are the same, so one digest
    // serves both functions. The next two tests cover the characters for which they differ.
    const struct
    {
        QString text;
        QString digest;
    } cases[] = {
        {u""_qs, u"d41d8cd98f00b204e9800998ecf8427e"_qs},
        {u"a"_qs, u"0cc175b9c0f1b6a831c399e269772661"_qs},
        {u"abc"_qs, u"900150983cd24fb0d6963f7d28e17f72"_qs},
        {u"message digest"_qs, u"f96b697d7cb7938d525a2f31aaf161d0"_qs},
        {u"abcdefghijklmnopqrstuvwxyz"_qs, u"c3fcd3d76192e4007dfb496cca67e13b"_qs},
        {u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"_qs,
         u"d174ab98d277d9f5a5611c2c9f419d9f"_qs},
        {u"12345678901234567890123456789012345678901234567890123456789012345678901234567890"_qs,
         u"57edf4a22be3c955ac49da2e2107b67a"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(MD5Hex(c.text), c.digest);
        EXPECT_EQ(MD5HexUTF8(c.text), c.digest);
    }
}

TEST(CypherTest, MD5Hex_HashesAnsiBytes_MissingCharactersAsQuestionMark)
{
    // Hashes bytes given literally, so the comparison also shows which bytes MD5Hex made from the
    // text: E9 for "é" and 80 for "€".
    const auto md5 = [](const QByteArray &bytes) {
        return QString::fromLatin1(
            QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    };
    EXPECT_EQ(MD5Hex(u"caf\u00e9 \u20ac"_qs), md5("caf\xe9 \x80"));
    EXPECT_EQ(MD5Hex(u"a\u4e2db"_qs), MD5Hex(u"a?b"_qs));
    EXPECT_EQ(MD5Hex(u"\U0001F600"_qs), MD5Hex(u"??"_qs)); // one "?" per UTF-16 code unit
}

TEST(CypherTest, MD5HexUTF8_TellsNonLatinTextsApart)
{
    // The expected digest is taken over the three UTF-8 bytes of the character, E4 B8 AD.
    EXPECT_EQ(MD5HexUTF8(u"\u4e2d"_qs),
              QString::fromLatin1(
                  QCryptographicHash::hash("\xe4\xb8\xad", QCryptographicHash::Md5).toHex()));
    EXPECT_NE(MD5HexUTF8(u"\u4e2d"_qs), MD5HexUTF8(u"\u6587"_qs));
    // Both characters become "?" in ANSI and so share one digest. A caller that must tell such
    // texts apart needs MD5HexUTF8.
    EXPECT_EQ(MD5Hex(u"\u4e2d"_qs), MD5Hex(u"\u6587"_qs));
}

// ---- the text cipher

static const QString kTemplatePassPhrase = u"Rk58VamedQj"_qs;

// The cipher texts of enciphered template files and of secrets in users' site documents:
// deciphering them must keep working in every later version.
TEST(CypherTest, EncryptString_KnownAnswers)
{
    // A round trip alone would still pass if both directions changed together; fixed cipher texts
    // reveal a change in key derivation, byte order or padding. The cases cover an empty text, an
    // empty pass phrase, whole and partial last blocks, and characters outside ANSI on both sides.
    const struct
    {
        QString text;
        QString passPhrase;
        QString cipher;
    } cases[] = {
        {u""_qs, kTemplatePassPhrase, u"02mO/QcKr7I="_qs},
        {u"abcd"_qs, kTemplatePassPhrase, u"O75wcIx8kg/OeP15Cmgjoq=="_qs},
        {u"<?php echo 'Hello'; ?>"_qs, kTemplatePassPhrase,
         u"61xbpOo7yGWoXJCy6uCFqFpBWEc9YrXlD5oskgXmtSATE7MNnQIpGU+Tb5PB0U0J"_qs},
        {u"secret"_qs, u"12345"_qs, u"MlHe1xhz2vpr4mAguH/NGg=="_qs},
        {u"Gr\u00fc\u00dfe \u4e2d\u6587 \U0001F600"_qs, u"p\u00e4ss \u5bc6\u7801"_qs,
         u"XlSLwiqekmB2kU+nq6cQOMYKHA+tdnBD"_qs},
        {u"x"_qs, u""_qs, u"iOvwPphK50Y="_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(EncryptString(c.text, c.passPhrase), c.cipher);
        EXPECT_EQ(DecryptString(c.cipher, c.passPhrase, false, true), c.text);
    }
}

TEST(CypherTest, EncryptString_RoundTripsEveryText)
{
    // The lone surrogate and the embedded NUL must survive too. That rules out passing the text
    // through UTF-8, which has no form for a lone surrogate, or through zero-terminated strings.
    const QString texts[] = {
        u""_qs,
        u"a"_qs,
        u"abc"_qs,
        u"abcd"_qs,     // 8 bytes: a whole block
        u"abcdefgh"_qs, // 16 bytes
        u"\u4e2d\u6587\u7f51\u7ad9\u5efa\u8bbe"_qs,
        u"emoji \U0001F600\U0001F680 end"_qs,
        u"\U0001F600\U0001F601"_qs, // 8 bytes of surrogate pairs
        u"line\r\nbreak\ttab\u0000nul"_qs,
        QString(QChar(0xD800)) + u"lone surrogate"_qs,
        QString(1000, QChar(u'\u00e9')),
    };
    const QString passPhrases[] = {kTemplatePassPhrase, u""_qs, u"12345"_qs,
                                   u"\u043f\u0430\u0440\u043e\u043b\u044c \U0001F511"_qs};
    for (const QString &passPhrase : passPhrases) {
        for (const QString &text : texts) {
            SCOPED_TRACE((passPhrase + u" / "_qs + text.left(20)).toStdString());
            const QString cipher = EncryptString(text, passPhrase);
            // DecryptString returns text outside this character range undeciphered, so cipher
            // output that failed this check could never be read back.
            EXPECT_TRUE(LooksCiphered(cipher));
            EXPECT_EQ(DecryptString(cipher, passPhrase, false, true), text);
            EXPECT_EQ(DecryptStringDefault(cipher, passPhrase, false), text);
        }
    }
}

TEST(CypherTest, EncryptString_LastBlockIsAlwaysPresent)
{
    // The number of blocks is bytes / 8 + 1, rounded down. "abcd" is 8 bytes and already fills a
    // block, yet a second one follows to hold the padding and count: 16 bytes, which base64 writes
    // as 6 groups of 4, or 24 characters.
    const struct
    {
        QString text;
        qsizetype base64Length;
    } cases[] = {
        {u""_qs, 12},         // 0 bytes: 1 block
        {u"abc"_qs, 12},      // 6 bytes: 1 block
        {u"abcd"_qs, 24},     // 8 bytes: 2 blocks
        {u"abcdefg"_qs, 24},  // 14 bytes: 2 blocks
        {u"abcdefgh"_qs, 32}, // 16 bytes: 3 blocks
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const QString cipher = EncryptString(c.text, u"key"_qs);
        EXPECT_EQ(cipher.size(), c.base64Length);
        // A line feed lies below "+", so a wrapped cipher text would no longer pass LooksCiphered.
        EXPECT_FALSE(cipher.contains(u'\n'));
    }
    // One block is 8 bytes, two more than a multiple of 3, so base64 ends it with a single "=".
    EXPECT_TRUE(EncryptString(QString(), u"key"_qs).endsWith(u'='));
}

TEST(CypherTest, EncryptString_DependsOnThePassPhrase)
{
    const QString text = u"same text"_qs;
    // Enciphering is repeatable: no random part goes in. The known answers and the stored-value
    // tests rely on this.
    EXPECT_EQ(EncryptString(text, u"one"_qs), EncryptString(text, u"one"_qs));
    EXPECT_NE(EncryptString(text, u"one"_qs), EncryptString(text, u"One"_qs));
    // The length of the pass phrase counts: a single NUL character is not the same as no pass
    // phrase.
    EXPECT_NE(EncryptString(text, u""_qs), EncryptString(text, u"\u0000"_qs));
    // In ANSI both phrases would be "?", so this fails if the key is ever derived from ANSI bytes.
    EXPECT_NE(EncryptString(text, u"\u4e2d"_qs), EncryptString(text, u"\u6587"_qs));
}

TEST(CypherTest, DecryptString_NotCipheredText_ComesBackWithoutDeciphering)
{
    // These texts each hold a character outside "+" to "z": a space, "*", "{", "é" or a line feed.
    // "*" and "{" sit directly beside the two ends of the range.
    const QString texts[] = {u"plain text"_qs, u"a*b"_qs, u"abc{"_qs, u"\u00e9t\u00e9"_qs,
                             u"line\nbreak"_qs};
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(DecryptString(text, kTemplatePassPhrase, false, false), text);
        EXPECT_EQ(DecryptString(text, kTemplatePassPhrase, true, false), text);
        EXPECT_EQ(DecryptStringDefault(text, kTemplatePassPhrase, false), text);
        EXPECT_EQ(DecryptString(text, kTemplatePassPhrase, false, true), QString());
    }
}

TEST(CypherTest, DecryptString_WrongPassPhrase_IsDetected)
{
    // The empty text enciphers to one block, so nothing but the check of that block can expose a
    // wrong key; the longer text has full blocks before it.
    const QString texts[] = {u""_qs, u"Secret value 123"_qs};
    for (const QString &text : texts) {
        const QString cipher = EncryptString(text, u"right"_qs);
        int rejected = 0;
        // The likeliest false match is a count of 6, which still needs one zero byte: two fixed
        // bytes out of eight, or 1 in 256 * 256. With 200 tries a hit is rare, and the limit of
        // 195 leaves room for a few.
        for (int i = 0; i < 200; ++i) {
            const QString wrong = QStringLiteral("wrong-%1").arg(i);
            const QString result = DecryptString(cipher, wrong, false, false);
            EXPECT_NE(result, text) << wrong.toStdString();
            // A rejection must show in both failure modes: the cipher text comes back with the
            // last argument false, and an empty text with it true. Garbage from an accepted wrong
            // key meets neither condition.
            if (result == cipher && DecryptString(cipher, wrong, false, true).isEmpty())
                ++rejected;
        }
        // A wrong key passes the block checks with a chance of about 1 in 65,536.
        EXPECT_GE(rejected, 195) << text.toStdString();
    }
}

TEST(CypherTest, DecryptString_WrongPassPhraseWithPlausibleCount_IsRejectedByThePadding)
{
    // Under these pass phrases the last block deciphers to a count byte of 1, 3 and 6: only
    // the zero bytes that must follow the remaining bytes give the wrong key away.
    const QString cipher = EncryptString(QString(), u"right"_qs);
    // The three pass phrases below were picked for exactly this block. If the cipher text changed,
    // they would probably no longer give a plausible count, and the loop could pass without
    // reaching the padding check.
    ASSERT_EQ(cipher, u"Q1JlUA35+0I="_qs);
    for (const QString &wrong : {u"wrong-8"_qs, u"wrong-60"_qs, u"wrong-112"_qs}) {
        SCOPED_TRACE(wrong.toStdString());
        EXPECT_EQ(DecryptString(cipher, wrong, false, false), cipher);
    }
}

TEST(CypherTest, DecryptString_DamagedCipherText_IsRejected)
{
    // 13 characters are 26 bytes: three full blocks, then a last one with 2 remaining bytes. 32
    // bytes make 44 base64 characters with one "=", the shape that the edits below depend on.
    const QString cipher = EncryptString(u"a secret text"_qs, u"key"_qs); // 32 bytes
    const QString oneBlock = EncryptString(QString(), u"key"_qs);         // 8 bytes
    ASSERT_EQ(cipher.size(), 44);
    ASSERT_TRUE(cipher.endsWith(u'=') && !cipher.endsWith(u"=="_qs));
    ASSERT_EQ(oneBlock.size(), 12);

    // The 11th of 12 characters carries 2 bits past the 8 bytes: set them, which a lenient
    // decoder would ignore.
    const QString alphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"_qs;
    QString strayBits = oneBlock;
    // 11 characters carry 66 bits for 64 bits of data. The unused two are 0, so the index is a
    // multiple of 4 and XOR 1 picks the next letter, for instance "I" (8) to "J" (9).
    strayBits[10] = alphabet[alphabet.indexOf(oneBlock[10]) ^ 1];

    QString lastBlockChanged = cipher;
    // Character 38 covers bits 228 to 233, in bytes 28 and 29, and the last block is bytes 24 to
    // 31. The base64 stays valid, so only the block check can notice the change.
    lastBlockChanged[38] = lastBlockChanged[38] == u'A' ? u'B' : u'A';

    const struct
    {
        const char *what;
        QString text;
    } cases[] = {
        {"empty text", u""_qs},
        {"changed last block", lastBlockChanged},
        {"last block dropped",
         QString::fromLatin1(QByteArray::fromBase64(cipher.toLatin1()).chopped(8).toBase64())},
        {"not whole blocks",
         QString::fromLatin1(QByteArray::fromBase64(cipher.toLatin1()).chopped(2).toBase64())},
        {"padding missing", cipher.chopped(1)},
        {"padding added", cipher + u"="_qs},
        {"padding inside", cipher.left(8) + u"="_qs + cipher.mid(9)},
        {"url-safe alphabet", cipher.left(4) + u"-_"_qs + cipher.mid(6)},
        {"stray bits", strayBits},
        {"short base64", u"AAAA"_qs},
        {"block of zeros", u"AAAAAAAAAAA="_qs},
    };
    // All these texts lie within the range LooksCiphered accepts, even the empty one and the
    // url-safe "-" and "_", so their refusal has to come from the stricter steps after it.
    // Dropping the last block leaves 24 bytes, still whole blocks, and a block of text then stands
    // where the padding is expected.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DecryptString(c.text, u"key"_qs, false, false), c.text);
        EXPECT_EQ(DecryptString(c.text, u"key"_qs, false, true), QString());
    }
}

// Enciphered template files hold UTF-8 text whose bytes were taken one by one as ANSI
// characters before enciphering.
TEST(CypherTest, DecryptString_DecodeUTF8_ReadsAnsiCharactersAsUtf8Bytes)
{
    // "Á" and "ō" end in the bytes 81 and 8D, which Windows-1252 leaves undefined.
    const QString text = u"Gr\u00fc\u00dfe \u00c1\u014d \u4e2d\u6587 \U0001F600"_qs;
    // One character results per UTF-8 byte: "ü" is C3 BC and becomes "Ã¼". Undefined bytes must
    // keep their number as control characters here, or the way back to UTF-8 would lose them.
    const QString asAnsi = DecodeText(text.toUtf8(), TEncoding::ANSI);
    const QString cipher = EncryptString(asAnsi, kTemplatePassPhrase);
    EXPECT_EQ(DecryptString(cipher, kTemplatePassPhrase, true, true), text);
    EXPECT_EQ(DecryptString(cipher, kTemplatePassPhrase, false, true), asAnsi);

    // Here the deciphering itself succeeds and only the UTF-8 step fails. Replacing the second
    // text by "?" would give valid UTF-8 and lose the character unnoticed, so it has to count as a
    // failure.
    const struct
    {
        const char *what;
        QString plain;
    } failures[] = {
        {"not UTF-8", u"caf\u00e9"_qs},
        {"outside the ANSI code page", u"\u4e2d"_qs},
    };
    for (const auto &c : failures) {
        SCOPED_TRACE(c.what);
        const QString bad = EncryptString(c.plain, kTemplatePassPhrase);
        // The caller gets the whole cipher text back, not the half-processed plain text.
        EXPECT_EQ(DecryptString(bad, kTemplatePassPhrase, true, false), bad);
        EXPECT_EQ(DecryptString(bad, kTemplatePassPhrase, true, true), QString());
    }
}

TEST(CypherTest, LooksCiphered_AcceptsOnlyPlusToLowerZ)
{
    // This is a range test, 2Bh to 7Ah, and no base64 check: punctuation such as "-_.:;<>?@[]"
    // passes. True therefore means only that deciphering is worth trying.
    const struct
    {
        QString text;
        bool ciphered;
    } cases[] = {
        {u""_qs, true},          {u"+"_qs, true},           {u"z"_qs, true},
        {u"AZaz09+/="_qs, true}, {u"-_.:;<>?@[]"_qs, true}, {u"*"_qs, false},
        {u"{"_qs, false},        {u"a b"_qs, false},        {u"ab\r\n"_qs, false},
        {u"\u00e9"_qs, false},   {u"a\u4e2d"_qs, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(LooksCiphered(c.text), c.ciphered);
    }
}

// ---- stored values

// Writes the legacy scrambled form, the inverse of the reader, for characters up to U+00FF.
static QString encodeLegacyStoredValue(const QString &plain, quint16 seed)
{
    QString stored;
    quint32 key = seed;
    for (const QChar ch : plain) {
        // One byte is kept per character, so two hex digits are always enough; the zero fill keeps
        // the pairs aligned for the reader.
        const quint32 c = (ch.unicode() ^ (key >> 8)) & 0xFFu;
        stored += QStringLiteral("%1").arg(c, 2, 16, QLatin1Char('0')).toUpper();
        // The next key depends on the stored byte, not the plain one, so a reader can follow the
        // same sequence. Unsigned 32 bits are needed: (255 + 65535) * 37679 + 62040 is
        // 2,478,963,450, too large for a signed int.
        key = ((c + key) * 37679u + 62040u) & 0xFFFFu;
    }
    return stored;
}

TEST(CypherTest, StoredValue_RoundTripsUnderTheSeed)
{
    const QString values[] = {u""_qs, u"password"_qs, u"p\u00e4ss w\u00f6rd \u4e2d \U0001F511"_qs};
    const quint16 seeds[] = {0, 1, 4711, 65535};
    for (const quint16 seed : seeds) {
        for (const QString &value : values) {
            SCOPED_TRACE((QString::number(seed) + u" / "_qs + value).toStdString());
            const QString stored = EncryptStoredValue(value, seed);
            // The pass phrase is the seed in decimal, such as "4711". The leading "x" marks the
            // current form and cannot be mistaken for the legacy one, which starts with a hex
            // digit.
            EXPECT_EQ(stored, u"x"_qs + EncryptString(value, QString::number(seed)));
            EXPECT_EQ(DecryptStoredValue(stored, seed), value);
        }
    }
}

TEST(CypherTest, DecryptStoredValue_CurrentFormThatFails_GivesTheTextWithoutX)
{
    const QString underOtherSeed = EncryptStoredValue(u"password"_qs, 1);
    // A value that was never enciphered, or was written under another seed, comes back as it
    // stands after the "x"; no error is raised. The lone "x" gives an empty value.
    const struct
    {
        QString stored;
        QString value;
    } cases[] = {
        {u"x"_qs, u""_qs},
        {u"xnot a cipher"_qs, u"not a cipher"_qs},
        {u"xAAAA"_qs, u"AAAA"_qs},
        {underOtherSeed, underOtherSeed.mid(1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        EXPECT_EQ(DecryptStoredValue(c.stored, 2), c.value);
    }
}

TEST(CypherTest, DecryptStoredValue_ReadsTheLegacyHexForm)
{
    // Worked by hand: seed 0 leaves "A" as 41; then k = (65 * 37679 + 62040) mod 65536 = 5147h,
    // so "B" (42h) is stored as 42h XOR 51h = 13h.
    EXPECT_EQ(DecryptStoredValue(u"4113"_qs, 0), u"AB"_qs);
    EXPECT_EQ(DecryptStoredValue(u""_qs, 0), QString());

    // "ÿ" and U+0001 are the ends of what one byte can hold here, apart from NUL. Lower-case
    // digits and a dangling last digit must not alter the result.
    const QString values[] = {u"password"_qs, u"p\u00e4ss \u00ff\u0001 ~"_qs};
    const quint16 seeds[] = {0, 1234, 65535};
    for (const quint16 seed : seeds) {
        for (const QString &value : values) {
            SCOPED_TRACE((QString::number(seed) + u" / "_qs + value).toStdString());
            const QString stored = encodeLegacyStoredValue(value, seed);
            EXPECT_EQ(DecryptStoredValue(stored, seed), value);
            EXPECT_EQ(DecryptStoredValue(stored.toLower(), seed), value);
            EXPECT_EQ(DecryptStoredValue(stored + u"7"_qs, seed), value); // odd length
        }
    }
}

TEST(CypherTest, DecryptStoredValue_LegacyFormWithNonHexPair_Throws)
{
    // EXPECT_THROW cannot look at the message, so the exception is caught by hand; FAIL is reached
    // only when nothing was thrown.
    try {
        DecryptStoredValue(u"41zz"_qs, 0);
        FAIL() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "'zz' is not a valid integer value");
    }
    // A space must count as a wrong digit, although Qt's number parsing ignores surrounding white
    // space and would read "4 " as 4.
    EXPECT_THROW(DecryptStoredValue(u"4 "_qs, 0), std::runtime_error);
    EXPECT_NO_THROW(DecryptStoredValue(u"41z"_qs, 0)); // the odd last character is not read
}

// ---- identifiers and codes

TEST(CypherTest, NewUniqueID_IsAFreshMD5Text)
{
    static const QRegularExpression md5Shape(u"^[0-9a-f]{32}$"_qs);
    QSet<QString> seen;
    for (int i = 0; i < 1000; ++i) {
        const QString id = NewUniqueID();
        ASSERT_TRUE(md5Shape.match(id).hasMatch()) << id.toStdString();
        seen.insert(id);
    }
    // The set drops duplicates, so 1000 entries mean that no two calls in this fast loop gave the
    // same text; a source based on a coarse clock alone would repeat.
    EXPECT_EQ(seen.size(), 1000);
}

TEST(CypherTest, Rot13_MovesOnlyAsciiLetters)
{
    // "[", "`", "{" and "@" are the direct neighbours of "Z", "a", "z" and "A", so a range that is
    // one too wide shows up here. Two shifts by 13 make 26, which is why applying it twice
    // restores the text.
    const struct
    {
        QString text;
        QString rotated;
    } cases[] = {
        {u""_qs, u""_qs},
        {u"Hello, World!"_qs, u"Uryyb, Jbeyq!"_qs},
        {u"abcmnxyzABCMNXYZ"_qs, u"nopzaklmNOPZAKLM"_qs},
        {u"0123 \u00e9\u00c4\u00df \u4e2d [`{@"_qs, u"0123 \u00e9\u00c4\u00df \u4e2d [`{@"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(Rot13(c.text), c.rotated);
        EXPECT_EQ(Rot13(Rot13(c.text)), c.text);
    }
}

TEST(CypherTest, EncodeBase64Text_EncodesAnsiBytesWithoutLineBreaks)
{
    const struct
    {
        QString text;
        QString base64;
    } cases[] = {
        {u""_qs, u""_qs},           {u"Man"_qs, u"TWFu"_qs},
        {u"Ma"_qs, u"TWE="_qs},     {u"\u00e9\u20ac"_qs, u"6YA="_qs}, // E9 80
        {u"\u4e2d"_qs, u"Pw=="_qs},                                   // "?"
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(EncodeBase64Text(c.text), c.base64);
    }

    // 46 bytes need 16 groups of 4 characters, the last of them padded: 64 in all. The length
    // would differ if line breaks were inserted.
    const QString text46 = u"The quick brown fox jumps over the lazy dog 46"_qs;
    ASSERT_EQ(text46.size(), 46);
    const QString encoded = EncodeBase64Text(text46);
    EXPECT_EQ(encoded.size(), 64);
    EXPECT_FALSE(encoded.contains(u'\n'));
    EXPECT_EQ(QByteArray::fromBase64(encoded.toLatin1()), text46.toLatin1());
}

} // namespace sNKCypher_test
