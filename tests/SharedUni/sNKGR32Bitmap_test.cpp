/*
 * Checks TBitmap32 as a 32-bit pixel store: the byte order of TColor32, resizing, access at and
 * beyond the edges, filling, and conversion to and from QImage. The tests build their own bitmaps
 * and share no state. Results are read back through Pixel, ScanLine or ToImage, so a change to the
 * channel layout or to the transparent start state of a new bitmap fails several tests at once.
 */
#include "SharedUni/sNKGR32Bitmap.h"

#include "support/ZanvoTest.h"

#include <QColor>
#include <QImage>

#include <array>

namespace sNKGR32Bitmap_test {

TEST(GR32Bitmap, PixelLayout_BlueLowThenGreenRedAlpha)
{
    const TColor32 c = Color32(0x11, 0x22, 0x33, 0x44);
    EXPECT_EQ(c, 0x44112233u);
    EXPECT_EQ(RedComponent(c), 0x11);
    EXPECT_EQ(GreenComponent(c), 0x22);
    EXPECT_EQ(BlueComponent(c), 0x33);
    EXPECT_EQ(AlphaComponent(c), 0x44);
    EXPECT_EQ(SetAlpha(c, 0), 0x00112233u);

    TBitmap32 bitmap(2, 1);
    bitmap.SetPixel(1, 0, c);
    // Adding 1 to the scan line steps over a whole pixel, so these bytes belong to x = 1. On a
    // little-endian machine 0x44112233 lies in memory as 33 22 11 44.
    const auto *bytes = reinterpret_cast<const unsigned char *>(bitmap.ScanLine(0) + 1);
    EXPECT_EQ((std::array<int, 4>{bytes[0], bytes[1], bytes[2], bytes[3]}),
              (std::array<int, 4>{0x33, 0x22, 0x11, 0x44}));
}

TEST(GR32Bitmap, SetSize_ClearsToTransparentAndKeepsTheDrawingProperties)
{
    TBitmap32 bitmap(3, 2);
    bitmap.SetDrawMode(TDrawMode::dmBlend);
    // Out of range on purpose: 300 is cut to 255, which is read back after the resize.
    bitmap.SetMasterAlpha(300);
    bitmap.SetResamplerName(QStringLiteral("TLinearResampler"));
    bitmap.Clear(Color32(255, 0, 0));
    bitmap.SetSize(4, 5);
    EXPECT_EQ(bitmap.Width(), 4);
    EXPECT_EQ(bitmap.Height(), 5);
    EXPECT_EQ(bitmap.Pixel(3, 4), 0u);
    EXPECT_EQ(bitmap.DrawMode(), TDrawMode::dmBlend);
    EXPECT_EQ(bitmap.MasterAlpha(), 255);
    EXPECT_EQ(bitmap.ResamplerName(), QStringLiteral("TLinearResampler"));

    // One side of zero or less empties both: 5 x 0 must also report width 0.
    for (const QSize size : {QSize(0, 5), QSize(5, 0), QSize(-1, -1)}) {
        bitmap.SetSize(size.width(), size.height());
        EXPECT_TRUE(bitmap.Empty());
        EXPECT_EQ(bitmap.Width(), 0);
        bitmap.Clear(Color32(1, 2, 3));
        bitmap.FillRect(QRect(0, 0, 5, 5), 0);
        EXPECT_TRUE(bitmap.ToImage().isNull());
    }
}

TEST(GR32Bitmap, PixelAccessOutsideTheBitmap_AnswersTheOuterColourAndWritesNothing)
{
    TBitmap32 bitmap(2, 2);
    bitmap.SetOuterColor(Color32(9, 9, 9, 9));
    bitmap.SetPixel(-1, 0, Color32(1, 1, 1));
    bitmap.SetPixel(2, 1, Color32(1, 1, 1));
    EXPECT_EQ(bitmap.Pixel(-1, 0), Color32(9, 9, 9, 9));
    EXPECT_EQ(bitmap.Pixel(0, 2), Color32(9, 9, 9, 9));
    EXPECT_EQ(bitmap.ToImage(), TBitmap32(2, 2).ToImage());
}

TEST(GR32Bitmap, FillRect_ClipsToTheBitmap)
{
    TBitmap32 bitmap(4, 3);
    // Columns -2 to 1 and rows 1 to 10 are asked for; clipping leaves columns 0 and 1 of rows 1
    // and 2.
    bitmap.FillRect(QRect(-2, 1, 4, 10), Color32(0, 255, 0));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(bitmap.Pixel(x, y), x < 2 && y >= 1 ? Color32(0, 255, 0) : 0u)
                << x << ',' << y;
}

TEST(GR32Bitmap, QImageRoundTrip_KeepsStraightAlpha)
{
    QImage premultiplied(2, 1, QImage::Format_ARGB32_Premultiplied);
    // Premultiplied, red is stored as about 200 x 128 / 255 = 100 and comes back as 199, hence the
    // tolerance of 1.
    premultiplied.setPixelColor(0, 0, QColor(200, 100, 50, 128));
    premultiplied.setPixelColor(1, 0, QColor(10, 20, 30));
    const TBitmap32 bitmap = TBitmap32::FromImage(premultiplied);
    ASSERT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(AlphaComponent(bitmap.Pixel(0, 0)), 128);
    EXPECT_NEAR(RedComponent(bitmap.Pixel(0, 0)), 200, 1);
    EXPECT_EQ(bitmap.Pixel(1, 0), Color32(10, 20, 30));

    const QImage image = bitmap.ToImage();
    EXPECT_EQ(image.format(), QImage::Format_ARGB32);
    EXPECT_EQ(image.pixel(1, 0), Color32(10, 20, 30));
    EXPECT_TRUE(TBitmap32::FromImage(QImage()).Empty());
}

TEST(GR32Bitmap, Copies_AreIndependent)
{
    TBitmap32 a(1, 1);
    TBitmap32 b = a;
    b.SetPixel(0, 0, Color32(1, 2, 3));
    b.ScanLine(0)[0] |= 0xFF000000u;
    EXPECT_EQ(a.Pixel(0, 0), 0u);
    EXPECT_EQ(b.Pixel(0, 0), Color32(1, 2, 3));
}

} // namespace sNKGR32Bitmap_test
