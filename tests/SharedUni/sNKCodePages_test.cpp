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
