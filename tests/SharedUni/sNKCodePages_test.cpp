#include "SharedUni/sNKCodePages.h"

#include "support/ZanvoTest.h"

#include <iconv.h>

namespace sNKCodePages_test {

// The code page tables are checked byte by byte against the C library's converters.
static QString iconvDecodeByte(const char *codePage, unsigned char byte, bool *ok)
{
    iconv_t cd = iconv_open("UTF-16LE", codePage);
    if (cd == iconv_t(-1)) {
        *ok = false;
        return {};
    }
    char in[1] = {static_cast<char>(byte)};
    char out[8] = {};
    char *inPtr = in;
    char *outPtr = out;
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    *ok = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) != size_t(-1);
    iconv_close(cd);
    return QString::fromUtf16(reinterpret_cast<const char16_t *>(out),
                              qsizetype(sizeof out - outLeft) / 2);
}

TEST(CodePages, EveryByteDecodesAsTheSystemConverterDoes)
{
    const struct
    {
        const char *iconvName;
        TEncoding encoding;
    } pages[] = {{"CP1252", TEncoding::ANSI}, {"CP850", TEncoding::OEM}};
    for (const auto &page : pages) {
        for (int b = 0; b < 256; ++b) {
            SCOPED_TRACE(testing::Message() << page.iconvName << " byte " << b);
            bool ok = false;
            const QString expected =
                iconvDecodeByte(page.iconvName, static_cast<unsigned char>(b), &ok);
            const char byte = static_cast<char>(b);
            const QString decoded = DecodeText(QByteArrayView(&byte, 1), page.encoding);
            if (ok)
                EXPECT_EQ(decoded, expected);
            else // bytes that Windows-1252 leaves undefined keep their number as a C1 control
                EXPECT_EQ(decoded, QString(QChar(b)));
            // Every byte comes back unchanged.
            bool fits = false;
            EXPECT_EQ(EncodeText(decoded, page.encoding, &fits), QByteArray(1, byte));
            EXPECT_TRUE(fits);
        }
    }
}

TEST(CodePages, CharactersOutsideTheCodePageAreReported)
{
    bool fits = true;
    EXPECT_EQ(EncodeText(u"a\u4E2Db", TEncoding::ANSI, &fits), QByteArray("a?b"));
    EXPECT_FALSE(fits);
    EXPECT_TRUE(FitsCodePage(u"Ünïcödé €", TEncoding::ANSI));
    EXPECT_FALSE(FitsCodePage(u"€", TEncoding::OEM));
    EXPECT_TRUE(FitsCodePage(u"Ünïcödé ╬", TEncoding::OEM));
    EXPECT_EQ(WritableEncoding(u"été", TEncoding::ANSI), TEncoding::ANSI);
    EXPECT_EQ(WritableEncoding(u"\u4E2D", TEncoding::Auto), TEncoding::UTF8);
    EXPECT_EQ(WritableEncoding(u"\u4E2D", TEncoding::UTF16LE), TEncoding::UTF16LE);
}

TEST(CodePages, AutomaticDecodingFollowsMarkThenUtf8ThenAnsi)
{
    const struct
    {
        QByteArray bytes;
        QString text;
    } cases[] = {
        {"\xEF\xBB\xBF\xC3\xA9t\xC3\xA9", u"été"_qs},
        {QByteArray("\xFF\xFE\xE9\x00t\x00", 6), u"ét"_qs},
        {QByteArray("\xFE\xFF\x00\xE9\x00t", 6), u"ét"_qs},
        {"\xC3\xA9t\xC3\xA9", u"été"_qs}, // valid UTF-8 without mark
        {"\xE9t\xE9 \x80", u"été €"_qs},  // not UTF-8: Windows-1252
        {"", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        EXPECT_EQ(DecodeText(c.bytes, TEncoding::Auto), c.text);
    }
}

TEST(CodePages, ExplicitEncodingSkipsOnlyItsOwnMark)
{
    EXPECT_EQ(DecodeText("\xEF\xBB\xBFx", TEncoding::UTF8), u"x"_qs);
    // Asked for UTF-8, bytes that are not UTF-8 are read as ANSI rather than replaced.
    EXPECT_EQ(DecodeText("caf\xE9", TEncoding::UTF8), u"café"_qs);
    EXPECT_EQ(DecodeText("\x82", TEncoding::OEM), u"é"_qs);
}

TEST(CodePages, KnownUtf8LosesOnlyItsDamagedBytes)
{
    const struct
    {
        QByteArray bytes;
        QString text;
        qsizetype count;
        qsizetype offset;
        int line;
        int column;
    } cases[] = {
        {"Caf\xC3\xA9 M\xC3\xBCller", u"Café Müller"_qs, 0, -1, 0, 0},
        {"", QString(), 0, -1, 0, 0},
        {"Caf\xC3\xA9 M\xFCller", u"Café M\uFFFDller"_qs, 1, 7, 1, 7},
        // Lines end at LF, CR LF and a lone CR; a character beyond U+FFFF is one column.
        {"a\nb\r\nc\rd\xF0\x9F\x98\x80\xFF", u"a\nb\r\nc\rd\U0001F600\uFFFD"_qs, 1, 12, 4, 3},
        // A sequence counts as one character as far as it could be one, then each stray byte.
        {"\xE2\x82x", u"\uFFFDx"_qs, 1, 0, 1, 1},
        {"\xF0\x9F\x98", u"\uFFFD"_qs, 1, 0, 1, 1},
        {"\xC0\xAF", u"\uFFFD\uFFFD"_qs, 2, 0, 1, 1},
        {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"_qs, 3, 0, 1, 1},
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"_qs, 4, 0, 1, 1},
        {"\xEF\xBB\xBFx", u"\uFEFFx"_qs, 0, -1, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bytes.toHex().toStdString());
        TUTF8Damage damage;
        EXPECT_EQ(DecodeUTF8Replacing(c.bytes, &damage), c.text);
        EXPECT_EQ(damage.Count, c.count);
        EXPECT_EQ(damage.Offset, c.offset);
        EXPECT_EQ(damage.Line, c.line);
        EXPECT_EQ(damage.Column, c.column);
    }
    // A UTF-8 mark makes the text UTF-8, damaged or not; without one the bytes decide.
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF"
                         "caf\xE9 \xC3\xA9",
                         TEncoding::Auto),
              u"caf\uFFFD é"_qs);
    EXPECT_EQ(DecodeText("\xEF\xBB\xBF"
                         "caf\xE9",
                         TEncoding::UTF8),
              u"caf\uFFFD"_qs);
    EXPECT_EQ(DecodeText("caf\xE9 \x80", TEncoding::Auto), u"café €"_qs);
}

TEST(CodePages, Utf8ValidityIsChecked)
{
    EXPECT_TRUE(IsValidUTF8("plain"));
    EXPECT_TRUE(IsValidUTF8("\xC3\xA9t\xC3\xA9"));
    EXPECT_FALSE(IsValidUTF8("caf\xE9"));
    EXPECT_FALSE(IsValidUTF8("\xC3")); // cut in the middle of a character
}

TEST(CodePages, WindowsCodePagesByNumber)
{
    const struct
    {
        int codePage;
        QByteArray bytes;
        QString text;
    } cases[] = {
        {1251, "\xCF\xF0\xE8\xE2\xE5\xF2 \xB8", u"Привет ё"_qs},
        {1253, "\xE1\xE2\xE3", u"αβγ"_qs},
        {1250, "\x8A\xE8", u"Šč"_qs},
        {932, "\x93\xFA\x96\x7B", u"日本"_qs}, // two bytes a character
        {1252, "caf\xE9 \x80", u"café €"_qs},
        {1251, "", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codePage);
        QString text;
        ASSERT_TRUE(DecodeWindowsCodePage(c.bytes, c.codePage, &text));
        EXPECT_EQ(text, c.text);
    }

    // Unknown code pages and bytes the code page does not define leave the text alone.
    QString text = u"kept"_qs;
    EXPECT_FALSE(DecodeWindowsCodePage("abc", 0, &text));
    EXPECT_FALSE(DecodeWindowsCodePage("abc", 12345, &text));
    EXPECT_FALSE(DecodeWindowsCodePage("\x93", 932, &text)); // a lead byte cut off
    EXPECT_EQ(text, u"kept"_qs);
}

} // namespace sNKCodePages_test
