#include "model/uqxZXingQRCode.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

#include <vector>

namespace uqxZXingQRCode_test {

using namespace Qt::StringLiterals;

namespace {

// The bytes a reader of QR codes finds in the picture, as they are in the symbol (no character
// set conversion).
QByteArray ReadBack(const QString &picture)
{
    QProcess zbar;
    zbar.start(u"zbarimg"_s, {u"--raw"_s, u"-q"_s, u"-Sbinary"_s, picture});
    if (!zbar.waitForFinished(30000))
        return "<zbarimg did not finish>";
    return zbar.readAllStandardOutput();
}

// The 18 bits of a version information block, bit 0 first as the standard places them: the block
// below the top-right finder runs along its rows, the one beside the bottom-left along columns.
int VersionBlock(const TZXingQRCode &code, bool topRight)
{
    const int w = code.Rows();
    int bits = 0;
    for (int i = 0; i < 18; ++i) {
        const bool dark =
            topRight ? code.IsBlack(i / 3, w - 11 + i % 3) : code.IsBlack(w - 11 + i % 3, i / 3);
        bits |= int(dark) << i;
    }
    return bits;
}

} // namespace

TEST(QRCode, ReaderFindsTheExactBytes)
{
    ASSERT_FALSE(QStandardPaths::findExecutable(u"zbarimg"_s).isEmpty())
        << "zbar-tools is missing: run scripts/install-deps";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString long2900 = QString(u"abcdefghij"_s).repeated(290);
    struct Case
    {
        const char *what;
        QString text;
        QByteArray bytes;
        int side; // pixels, 0: not checked
    };
    const std::vector<Case> cases = {
        {"17 characters, lower case", u"http://abc.fr/xyz"_s, "http://abc.fr/xyz", 400},
        {"18 characters", u"http://abc.fr/xyzw"_s, "http://abc.fr/xyzw", 464},
        {"32 characters", u"http://www.example.org/abcdefghi"_s, "http://www.example.org/abcdefghi",
         464},
        {"e acute as one byte", u"http://café.fr"_s, "http://caf\xE9.fr", 0},
        {"euro behind the mark", u"10 €"_s,
         "\xEF\xBB\xBF"
         "10 \xE2\x82\xAC",
         0},
        {"empty text", QString(), "\xEF\xBB\xBF", 400},
        {"digits", u"0123456789012"_s, "0123456789012", 0},
        {"capitals", u"HTTP://ABC.FR/X $%*+-./:"_s, "HTTP://ABC.FR/X $%*+-./:", 0},
        {"2,900 bytes", long2900, long2900.toLatin1(), 0},
    };
    int n = 0;
    for (const Case &c : cases) {
        const QString file = dir.filePath(u"qr%1.png"_s.arg(++n));
        ASSERT_TRUE(SaveQRCodeToPng(c.text, file, 0x000000)) << c.what;
        const QImage picture(file);
        ASSERT_FALSE(picture.isNull()) << c.what;
        EXPECT_EQ(picture.width(), picture.height()) << c.what;
        if (c.side) {
            EXPECT_EQ(picture.width(), c.side) << c.what;
        }
        QByteArray read = ReadBack(file);
        // zbarimg ends each symbol's data with a line break.
        if (read.endsWith('\n'))
            read.chop(1);
        EXPECT_EQ(read.toHex(' '), c.bytes.toHex(' ')) << c.what;
    }
}

TEST(QRCode, ModeAndFilterOfEachEncoding)
{
    using M = TQRSegmentMode;
    struct Case
    {
        QString text;
        TQRCodeEncoding encoding;
        M mode;
        QByteArray data;
    };
    const std::vector<Case> cases = {
        {u"0042"_s, qrAuto, M::Numeric, "0042"},
        {u"A1 $%*+-./:"_s, qrAuto, M::Alphanumeric, "A1 $%*+-./:"},
        {u"Ab"_s, qrAuto, M::Byte, "Ab"},
        {u"a1b2c0"_s, qrNumeric, M::Numeric, "120"},
        {u"x-0y"_s, qrNumeric, M::Numeric, "0"},
        {u"ab0C d$é"_s, qrAlphanumeric, M::Alphanumeric, "0C $"},
        {u"é€a"_s, qrISO88591, M::Byte,
         "\xE9"
         "a"},
        {u"é"_s, qrUTF8NoBOM, M::Byte, "\xEF\xBB\xBF\xC3\xA9"},
        {u"é"_s, qrUTF8BOM, M::Byte, "\xC3\xA9"},
        {QString(), qrAuto, M::Byte, "\xEF\xBB\xBF"},
    };
    for (const Case &c : cases) {
        const TQRSegment s = QRCodeSegment(c.text, c.encoding);
        EXPECT_EQ(s.mode, c.mode) << c.text.toStdString() << " " << int(c.encoding);
        EXPECT_EQ(s.data.toHex(' '), c.data.toHex(' '))
            << c.text.toStdString() << " " << int(c.encoding);
    }
    // A forced mode that keeps nothing still makes a symbol, of no data.
    EXPECT_FALSE(EncodeQRMatrix(u"abc"_s, qrNumeric).isEmpty());
}

TEST(QRCode, QuietZoneBoundsAndOrientation)
{
    TZXingQRCode code;
    EXPECT_EQ(code.Rows(), 0);
    EXPECT_EQ(code.QuietZone(), 4);
    code.SetData(u"http://abc.fr/xyz"_s);
    EXPECT_EQ(code.Rows(), 21 + 8);
    for (int ignored : {101, -1}) {
        code.SetQuietZone(ignored);
        EXPECT_EQ(code.QuietZone(), 4) << ignored;
        EXPECT_EQ(code.Rows(), 29) << ignored;
    }
    code.SetQuietZone(3);
    ASSERT_EQ(code.Rows(), 27);
    EXPECT_EQ(code.Columns(), 27);
    const int q = 3, last = code.Rows() - 1;
    for (int i = 0; i <= last; ++i)
        for (int d = 0; d < q; ++d) {
            EXPECT_FALSE(code.IsBlack(d, i)) << "top " << d << "," << i;
            EXPECT_FALSE(code.IsBlack(last - d, i)) << "bottom " << d << "," << i;
            EXPECT_FALSE(code.IsBlack(i, d)) << "left " << i << "," << d;
            EXPECT_FALSE(code.IsBlack(i, last - d)) << "right " << i << "," << d;
        }
    // The finders' corners sit top left, top right and bottom left, never bottom right; and the
    // module that is always dark lies at column 8, row width - 8 of the symbol.
    EXPECT_TRUE(code.IsBlack(q, q));
    EXPECT_TRUE(code.IsBlack(q, last - q));
    EXPECT_TRUE(code.IsBlack(last - q, q));
    EXPECT_FALSE(code.IsBlack(q + 7, q + 7)) << "the separator of the top-left finder";
    EXPECT_TRUE(code.IsBlack(q + 21 - 8, q + 8));
    EXPECT_FALSE(code.IsBlack(q + 7, q + 21 - 8)) << "the separator of the top-right finder";
}

TEST(QRCode, VersionInformationFromVersionSeven)
{
    struct Case
    {
        int bytes, width, info;
    };
    // 154 bytes are the most version 7 holds at level L, 2,953 of version 40.
    for (const Case &c : {Case{154, 45, 0x07C94}, Case{2953, 177, 0x28C69}}) {
        TZXingQRCode code;
        code.SetQuietZone(0);
        code.SetData(QString(c.bytes, u'a'));
        ASSERT_EQ(code.Rows(), c.width) << c.bytes;
        EXPECT_EQ(VersionBlock(code, true), c.info) << c.bytes;
        EXPECT_EQ(VersionBlock(code, false), c.info) << c.bytes;
    }
    TZXingQRCode six;
    six.SetQuietZone(0);
    six.SetData(QString(134, u'a'));
    EXPECT_EQ(six.Rows(), 41) << "134 bytes still fit version 6";
}

TEST(QRCode, BeyondVersionFortyGivesNoSymbolAndNoPicture)
{
    const QString tooLong(2954, u'a');
    EXPECT_TRUE(EncodeQRMatrix(tooLong, qrAuto).isEmpty());
    TZXingQRCode code;
    code.SetData(tooLong);
    EXPECT_EQ(code.Rows(), 8);
    EXPECT_EQ(code.Columns(), 8);
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c) {
            EXPECT_FALSE(code.IsBlack(r, c));
        }
    QTemporaryDir dir;
    const QString file = dir.filePath(u"none.png"_s);
    EXPECT_FALSE(SaveQRCodeToPng(tooLong, file, 0));
    EXPECT_FALSE(QFile::exists(file));
}

TEST(QRCode, PictureInTheColourOnWhite)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"red.png"_s);
    // The colour is the platform's 0x00BBGGRR: this is red 0x20, green 0x40, blue 0xC0.
    ASSERT_TRUE(SaveQRCodeToPng(u"http://abc.fr/xyz"_s, file, 0xC04020));
    const QImage picture(file);
    ASSERT_EQ(picture.width(), 400);
    EXPECT_EQ(picture.pixel(0, 0), qRgb(255, 255, 255)) << "quiet zone";
    EXPECT_EQ(picture.pixel(31, 31), qRgb(255, 255, 255)) << "last pixel of the quiet zone";
    // The top-left finder's corner module: pixels 32 to 47.
    EXPECT_EQ(picture.pixel(32, 32), qRgb(0x20, 0x40, 0xC0));
    EXPECT_EQ(picture.pixel(47, 47), qRgb(0x20, 0x40, 0xC0));
    EXPECT_EQ(picture.pixel(32 + 16 * 7, 48), qRgb(255, 255, 255)) << "separator";
}

} // namespace uqxZXingQRCode_test
