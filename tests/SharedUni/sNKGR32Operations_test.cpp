/*
 * Checks the bitmap operations on pictures built in memory: resizing, cropping, canvas growth,
 * turning, colour changes and distortion, then saving and resizing picture files. A typical test
 * fills a small bitmap with known pixels, runs one operation that changes it in place, and
 * compares the new size and chosen pixels with values worked out by hand. Tests share helpers and
 * a list of resampler names but no bitmaps, so they can run in any order. Within a test, though,
 * several calls often work on the same bitmap, and a later expectation then depends on what the
 * earlier call left behind.
 */
#include "SharedUni/sNKGR32Utils.h"

#include "SharedUni/sNKWinCompat.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QImage>
#include <QImageReader>

#include <functional>
#include <limits>

namespace sNKGR32Operations_test {

// A limit of 0 means no limit on that side, and of two limits the stricter one sets the scale. For
// 1280x960 in 1000x300 the height allows 300/960 = 0.3125 and the width 0.78, so the result is
// 400x300. For the 3000x1 sliver the height would come to 0.03, which is raised to 1.
TEST(GR32Utils, ResizeBitmapToFit_ShrinksWithinBothLimitsAndNeverEnlarges)
{
    const struct
    {
        QSize picture;
        int maxWidth, maxHeight;
        QSize expected;
    } cases[] = {
        {{1280, 960}, 512, 0, {512, 384}},
        {{1280, 960}, 0, 480, {640, 480}},
        {{1280, 960}, 1000, 300, {400, 300}},
        {{400, 300}, 512, 0, {400, 300}},
        {{400, 300}, 0, 0, {400, 300}},
        // A sliver keeps at least one pixel of each side.
        {{3000, 1}, 100, 0, {100, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << 'x' << c.picture.height() << " in "
                                        << c.maxWidth << 'x' << c.maxHeight);
        TBitmap32 bitmap(c.picture.width(), c.picture.height());
        bitmap.Clear(Color32(255, 0, 0));
        ResizeBitmapToFit(bitmap, c.maxWidth, c.maxHeight, QStringLiteral("TDraftResampler"));
        EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), c.expected);
    }
}

TEST(GR32Utils, CropBitmapToRect_ClampsTheRectangleToThePicture)
{
    TBitmap32 bitmap(1600, 960);
    bitmap.Clear(Color32(255, 255, 255));
    // The only black pixel sits in the bottom left corner, so finding it again at the same place
    // shows that the first crop removed and moved nothing.
    bitmap.SetPixel(0, 959, Color32(0, 0, 0));
    CropBitmapToRect(bitmap, QRect(0, 0, 1600, 1200));
    EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), QSize(1600, 960));
    EXPECT_EQ(bitmap.Pixel(0, 959), Color32(0, 0, 0));
    // This crop works on what the first one left. Columns -10 to 89 lose their ten negative ones,
    // leaving 90, and rows 900 to 999 stop at 959, leaving 60.
    CropBitmapToRect(bitmap, QRect(-10, 900, 100, 100));
    EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), QSize(90, 60));
}

static QSize sizeOf(const TBitmap32 &Bitmap)
{
    return QSize(Bitmap.Width(), Bitmap.Height());
}

// A bitmap whose every pixel differs: red from x, green from y.
static TBitmap32 gradient(int Width, int Height)
{
    // Red and green step by 20, so a side may be at most 13 pixels long: column 12 gives 240,
    // while column 13 would give 260 and no longer fit a byte.
    TBitmap32 bitmap(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            bitmap.SetPixel(x, y, Color32(20 * x, 20 * y, 7));
    return bitmap;
}

// The limits come first and the value last. ClampTrunc drops the fraction toward zero, which shows
// below zero: -2.7 becomes -2, where rounding down would give -3.
TEST(GR32Utils, Clamps)
{
    EXPECT_EQ(ClampByte(-1), 0);
    EXPECT_EQ(ClampByte(256), 255);
    EXPECT_EQ(ClampByte(17), 17);
    EXPECT_EQ(ClampInt(2, 5, 9), 5);
    EXPECT_EQ(ClampInt(2, 5, -9), 2);
    EXPECT_EQ(ClampTrunc(0, 10, 3.7), 3);
    EXPECT_EQ(ClampTrunc(-5, 5, -2.7), -2);
    EXPECT_EQ(ClampTrunc(0, 10, 10.5), 10);
    EXPECT_EQ(ClampTrunc(-5, 5, -5.5), -5);
}

// With both limits set the picture is only ever shrunk, so 200x100 stays as it is in a box of
// 300x300. A width limit of 0 or -1 leaves the height alone to decide: 100x50 at height 200 grows
// by 4 to 400x200.
TEST(GR32Utils, ResizeBitmapToFit_FitsTheBoxOrTakesTheHeightLimitAlone)
{
    const struct
    {
        QSize picture;
        int maxWidth, maxHeight;
        QSize expected;
    } cases[] = {
        {{1000, 500}, 300, 300, {300, 150}},
        {{500, 1000}, 300, 300, {150, 300}},
        {{200, 100}, 300, 300, {200, 100}},
        // Without a width limit the height limit is met exactly, even by enlarging.
        {{100, 50}, -1, 200, {400, 200}},
        {{1000, 400}, 0, 200, {500, 200}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << 'x' << c.picture.height() << " in "
                                        << c.maxWidth << 'x' << c.maxHeight);
        TBitmap32 bitmap(c.picture.width(), c.picture.height());
        // The return value is the size before resizing, which the caller can no longer read from
        // the bitmap afterwards.
        EXPECT_EQ(
            ResizeBitmapToFit(bitmap, c.maxWidth, c.maxHeight, QStringLiteral("TLinearResampler")),
            c.picture);
        EXPECT_EQ(sizeOf(bitmap), c.expected);
    }
}

TEST(GR32Utils, ResizeBitmapTo_StretchesOrKeepsTheAspectAndDrawsOpaque)
{
    TBitmap32 bitmap(100, 50);
    bitmap.SetDrawMode(TDrawMode::dmBlend);
    // With the aspect kept, 30x30 is a box to fit into: 100x50 scales by 0.3 to 30x15. The blend
    // mode set before the call does not survive it, as the bitmap comes back opaque.
    ResizeBitmapTo(bitmap, 30, 30, QStringLiteral("TNearestResampler"), true);
    EXPECT_EQ(sizeOf(bitmap), QSize(30, 15));
    EXPECT_EQ(bitmap.DrawMode(), TDrawMode::dmOpaque);
    // Without the aspect the same numbers are the exact new size, so the 30x15 picture from the
    // call above is stretched to twice its height.
    ResizeBitmapTo(bitmap, 30, 30, QStringLiteral("TNearestResampler"), false);
    EXPECT_EQ(sizeOf(bitmap), QSize(30, 30));
}

// A kernel name that is not supported raises no error but silently selects the linear resampler,
// so reading the name back from the bitmap is how the fallback shows.
TEST(GR32Utils, SetResamplerByName_UnlistedKernelsAreLinear)
{
    const std::pair<const char *, const char *> cases[] = {
        {"TLanczosKernel", "TLanczosKernel"},    {"TMitchellKernel", "TMitchellKernel"},
        {"TCosineKernel", "TCosineKernel"},      {"TSplineKernel", "TSplineKernel"},
        {"TGaussianKernel", "TLinearResampler"}, {"TBoxKernel", "TLinearResampler"},
        {"TDraftResampler", "TDraftResampler"},  {"TNearestResampler", "TNearestResampler"},
    };
    for (const auto &[name, expected] : cases) {
        SCOPED_TRACE(name);
        TBitmap32 bitmap;
        SetResamplerByName(bitmap, QLatin1String(name));
        EXPECT_EQ(bitmap.ResamplerName(), QLatin1String(expected));
    }
}

// These are the names that SetResamplerByName keeps as they are. Names that fall back to linear
// are left out, since they would only repeat the linear case.
static const char *const kResamplers[] = {
    "TNearestResampler", "TDraftResampler", "TLinearResampler", "TCosineKernel",
    "TSplineKernel",     "TLanczosKernel",  "TMitchellKernel",
};

// Whatever the kernel, the weights that make up one target pixel must add up to one, also at the
// borders where part of the kernel lies outside the picture. Otherwise the colour or the alpha of
// 180 would drift there.
TEST(GR32Utils, Resampling_KeepsAConstantPictureConstant)
{
    const TColor32 colour = Color32(200, 100, 30, 180);
    for (const char *name : kResamplers) {
        // From 40x30 the first size shrinks and the second enlarges, as the two directions can
        // weigh source pixels differently.
        for (const QSize size : {QSize(13, 7), QSize(97, 61)}) {
            SCOPED_TRACE(testing::Message()
                         << name << " to " << size.width() << 'x' << size.height());
            TBitmap32 bitmap(40, 30);
            bitmap.Clear(colour);
            ResizeBitmapTo(bitmap, size.width(), size.height(), QLatin1String(name), false);
            ASSERT_EQ(sizeOf(bitmap), size);
            // The assertion ends the test at the first wrong pixel, so that a bad kernel does not
            // report thousands of them.
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x)
                    ASSERT_EQ(bitmap.Pixel(x, y), colour) << x << ',' << y;
        }
    }
}

TEST(GR32Utils, Resampling_TransparentPixelsLendNoColour)
{
    // Transparent white beside opaque blue: any red or green in the result came from pixels
    // that cannot be seen.
    for (const char *name : kResamplers) {
        SCOPED_TRACE(name);
        TBitmap32 bitmap(64, 64);
        // The white has alpha 0 but full colour values. Averaging the channels without weighting
        // them by alpha would let it bleed into the edge of the blue square.
        bitmap.Clear(Color32(255, 255, 255, 0));
        bitmap.FillRect(QRect(20, 20, 24, 24), Color32(0, 0, 255));
        ResizeBitmapToFit(bitmap, 21, 21, QLatin1String(name));
        ASSERT_EQ(sizeOf(bitmap), QSize(21, 21));
        int seen = 0;
        for (int y = 0; y < 21; ++y) {
            for (int x = 0; x < 21; ++x) {
                const TColor32 c = bitmap.Pixel(x, y);
                // The colour of an invisible pixel does not matter, so only pixels with some alpha
                // are judged.
                if (AlphaComponent(c) == 0)
                    continue;
                ++seen;
                // The mask picks out red and green. Blue and alpha are left free, because the edge
                // of the square may be partly transparent.
                EXPECT_EQ(c & 0x00FFFF00, 0u) << x << ',' << y;
            }
        }
        // Without this count a result that is transparent throughout would pass, since the loop
        // would skip all its pixels.
        EXPECT_GT(seen, 0);
    }
}

TEST(GR32Utils, Resampling_BlendModeFadesByTheMasterAlpha)
{
    for (const char *name : {"TLinearResampler", "TNearestResampler"}) {
        SCOPED_TRACE(name);
        TBitmap32 bitmap(8, 8);
        bitmap.Clear(Color32(10, 20, 30));
        // The master alpha is set once and must outlast the first resize. In opaque mode that
        // resize ignores it, so the pixels stay at full alpha.
        bitmap.SetMasterAlpha(128);
        ResizeBitmapTo(bitmap, 4, 4, QLatin1String(name), false);
        EXPECT_EQ(bitmap.Pixel(1, 1), Color32(10, 20, 30));

        // The mode has to be set again here because resizing resets it to opaque. Now the master
        // alpha counts, and full alpha comes out as 128.
        bitmap.SetDrawMode(TDrawMode::dmBlend);
        ResizeBitmapToFit(bitmap, 2, 2, QLatin1String(name));
        EXPECT_EQ(bitmap.Pixel(1, 1), Color32(10, 20, 30, 128));
    }
}

TEST(GR32Utils, CropBitmapToRect_EmptyRectangleEmptiesTheBitmap)
{
    // The three rectangles have no width, lie to the right of the ten columns, and end above the
    // first row (rows -9 to -5). None of them covers a pixel, and the result is an empty bitmap,
    // not an unchanged one.
    for (const QRect &rect : {QRect(5, 0, 0, 4), QRect(12, 0, 3, 3), QRect(0, -9, 4, 5)}) {
        TBitmap32 bitmap(10, 10);
        CropBitmapToRect(bitmap, rect);
        EXPECT_TRUE(bitmap.Empty());
    }
}

TEST(GR32Utils, AddBitmapMarginsAndExtendBitmapCanvas_PlaceThePicture)
{
    const TColor32 fill = Color32(1, 2, 3);
    TBitmap32 bitmap = gradient(3, 2);
    // The margins are given as left, top, right, bottom: the width becomes 1 + 3 + 3 = 7 and the
    // height 2 + 2 + 4 = 8. The picture's first pixel moves to (1, 2) and its last to (3, 3).
    AddBitmapMargins(bitmap, 1, 2, 3, 4, fill);
    EXPECT_EQ(sizeOf(bitmap), QSize(7, 8));
    EXPECT_EQ(bitmap.Pixel(0, 0), fill);
    EXPECT_EQ(bitmap.Pixel(1, 2), Color32(0, 0, 7));
    EXPECT_EQ(bitmap.Pixel(3, 3), Color32(40, 20, 7));
    EXPECT_EQ(bitmap.Pixel(4, 3), fill);

    // The flags say where the 3x2 picture lies on the 8x6 canvas. Without a flag it goes to the
    // right and bottom, at 8 - 3 = 5 and 6 - 2 = 4. Centring halves the free space and drops the
    // fraction: 5 / 2 = 2 and 4 / 2 = 2.
    const struct
    {
        int flags;
        QPoint origin;
    } cases[] = {
        {0, {5, 4}},
        {cafLeft | cafTop, {0, 0}},
        {cafHCenter | cafVCenter, {2, 2}},
        {cafLeft | cafVCenter, {0, 2}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        TBitmap32 canvas = gradient(3, 2);
        ExtendBitmapCanvas(canvas, 8, 6, fill, c.flags);
        EXPECT_EQ(sizeOf(canvas), QSize(8, 6));
        EXPECT_EQ(canvas.Pixel(c.origin.x(), c.origin.y()), Color32(0, 0, 7));
        EXPECT_EQ(canvas.Pixel(c.origin.x() + 2, c.origin.y() + 1), Color32(40, 20, 7));
        // The probe has to miss the picture. A picture at the left edge covers columns 0 to 2, so
        // the last column is used there, and the first one otherwise.
        EXPECT_EQ(canvas.Pixel(c.origin.x() == 0 ? 7 : 0, 0), fill);
    }
    // A canvas that is large enough stays as it is.
    TBitmap32 large = gradient(9, 9);
    ExtendBitmapCanvas(large, 8, 6, fill, 0);
    EXPECT_EQ(sizeOf(large), QSize(9, 9));
}

TEST(GR32Utils, AutoCropTransparent_KeepsTheRowAboveTheFirstVisiblePixel)
{
    TBitmap32 bitmap(10, 10);
    bitmap.SetPixel(3, 4, Color32(9, 9, 9));
    // An alpha of 1 already counts as visible, so this pixel sets the right and bottom limits of
    // the crop.
    bitmap.SetPixel(6, 7, Color32(8, 8, 8, 1));
    AutoCropTransparent(bitmap);
    // Columns 3 to 6 give the width of 4. Rows 4 to 7, with the one above them, give the height of
    // 5, which is why the first pixel ends up in row 1 and not in row 0.
    EXPECT_EQ(sizeOf(bitmap), QSize(4, 5));
    EXPECT_EQ(bitmap.Pixel(0, 1), Color32(9, 9, 9));
    EXPECT_EQ(bitmap.Pixel(3, 4), Color32(8, 8, 8, 1));

    TBitmap32 clear(6, 4);
    // With no visible pixel there is nothing to crop to, and the bitmap keeps its size instead of
    // becoming empty.
    AutoCropTransparent(clear);
    EXPECT_EQ(sizeOf(clear), QSize(6, 4));
}

// Angles are in degrees and turn counter-clockwise. Quarter turns only move pixels, so they can be
// compared exactly. At 90 the source's top right pixel (3, 0) comes to the top left, and the sides
// 4x2 swap to 2x4.
TEST(GR32Utils, RotateBitmap_ExactTurns)
{
    const struct
    {
        float angle;
        QSize size;
        QPoint fromTopLeft; // the source pixel that lands at (0, 0)
        QPoint fromBottomRight;
    } cases[] = {
        {0, {4, 2}, {0, 0}, {3, 1}},
        {90, {2, 4}, {3, 0}, {0, 1}},
        {180, {4, 2}, {3, 1}, {0, 0}},
        {270, {2, 4}, {0, 1}, {3, 0}},
    };
    const TBitmap32 source = gradient(4, 2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.angle);
        TBitmap32 turned;
        RotateBitmap(turned, &source, c.angle, false);
        ASSERT_EQ(sizeOf(turned), c.size);
        EXPECT_EQ(turned.Pixel(0, 0), source.Pixel(c.fromTopLeft.x(), c.fromTopLeft.y()));
        EXPECT_EQ(turned.Pixel(c.size.width() - 1, c.size.height() - 1),
                  source.Pixel(c.fromBottomRight.x(), c.fromBottomRight.y()));

        // In place, with the source missing, gives the same.
        TBitmap32 inPlace = source;
        RotateBitmap(inPlace, nullptr, c.angle, false);
        // Comparing whole images covers the pixels between the two corners as well, and would show
        // an in-place turn that overwrote pixels it still had to read.
        EXPECT_EQ(inPlace.ToImage(), turned.ToImage());
    }
    // The former right column lies on top after a quarter turn to the left.
    TBitmap32 turned = source;
    RotateBitmap(turned, nullptr, 90, false);
    EXPECT_EQ(turned.Pixel(0, 0), Color32(60, 0, 7));
    EXPECT_EQ(turned.Pixel(1, 0), Color32(60, 20, 7));
}

// With the last argument false the result grows to hold the turned picture, and with true it keeps
// the old size and shrinks the picture into it. Either way a square at 45 degrees becomes a
// diamond, with clear corners around it.
TEST(GR32Utils, RotateBitmap_OtherAnglesGrowOrFit)
{
    TBitmap32 bitmap(101, 101);
    bitmap.Clear(Color32(0, 128, 0));
    TBitmap32 grown;
    RotateBitmap(grown, &bitmap, 45, false);
    ASSERT_EQ(sizeOf(grown), QSize(141, 141));
    for (const QPoint corner : {QPoint(0, 0), QPoint(140, 0), QPoint(0, 140), QPoint(140, 140)})
        EXPECT_EQ(AlphaComponent(grown.Pixel(corner.x(), corner.y())), 0);
    EXPECT_EQ(grown.Pixel(70, 70), Color32(0, 128, 0));
    // The diamond's upper tip is near the middle of the top edge, so ten rows below it the picture
    // is already solid.
    EXPECT_EQ(grown.Pixel(70, 10), Color32(0, 128, 0));

    TBitmap32 fitted = bitmap;
    RotateBitmap(fitted, nullptr, 45, true);
    ASSERT_EQ(sizeOf(fitted), QSize(101, 101));
    // In the fitted diamond the solid pixels are those whose distances from (50, 50) across and
    // down add up to less than about 50. Here they add up to 96, while (50, 12) below gives 38.
    EXPECT_EQ(AlphaComponent(fitted.Pixel(2, 2)), 0);
    EXPECT_EQ(fitted.Pixel(50, 50), Color32(0, 128, 0));
    EXPECT_EQ(fitted.Pixel(50, 12), Color32(0, 128, 0));
}

TEST(GR32Utils, BuildLevelsLUT)
{
    // No adjustment, and input and output both running from 0 to 255 around a middle of 127, must
    // leave each sampled level as it is.
    const TColorLUT identity = BuildLevelsLUT(0, 0, 0, 0, 127, 255, 0, 255);
    for (int i : {0, 1, 64, 126, 200, 254, 255})
        EXPECT_EQ(identity[i], i) << i;

    // Full brightness meets the output white; the levels below the input black stay black.
    const TColorLUT bright = BuildLevelsLUT(100, 0, 0, 10, 127, 255, 0, 240);
    EXPECT_EQ(bright[5], 0);
    EXPECT_EQ(bright[10], 240);
    EXPECT_EQ(bright[255], 240);

    // Input levels that meet give a table, not garbage.
    const TColorLUT flat = BuildLevelsLUT(0, 0, 0, 100, 100, 100, 0, 255);
    EXPECT_EQ(flat[99], 0);
    EXPECT_EQ(flat[100], 128);
    EXPECT_EQ(flat[101], 255);

    TColorLUT invert;
    for (int i = 0; i < 256; ++i)
        invert[i] = std::uint8_t(255 - i);
    TBitmap32 bitmap(1, 1);
    bitmap.Clear(Color32(10, 20, 30, 40));
    // The table is applied to red, green and blue, turning 10, 20, 30 into 245, 235, 225. The
    // alpha of 40 is not looked up.
    ApplyColorLUT(bitmap, invert);
    EXPECT_EQ(bitmap.Pixel(0, 0), Color32(245, 235, 225, 40));
}

TEST(GR32Utils, ColourAdjustments_ExactPixels)
{
    // Runs an operation on a bitmap of one pixel, so the result depends on that colour alone.
    const auto apply = [](TColor32 Colour, const std::function<void(TBitmap32 &)> &Operation) {
        TBitmap32 bitmap(1, 1);
        bitmap.Clear(Colour);
        Operation(bitmap);
        return bitmap.Pixel(0, 0);
    };
    const auto saturation = [](int Amount) {
        return [=](TBitmap32 &b) { AdjustSaturation(b, Amount); };
    };
    // Saturation moves the channels away from the mean of the highest and lowest, here (200 + 50)
    // / 2 = 125. At 50 the distances grow by half: red 75 becomes 113 and gives 238, green -25
    // becomes -38 and gives 87. At -100 they vanish, leaving 125 throughout. An amount of 150
    // changes nothing.
    const struct
    {
        const char *what;
        TColor32 colour;
        std::function<void(TBitmap32 &)> operation;
        TColor32 expected;
    } cases[] = {
        {"saturation 0", Color32(200, 100, 50), saturation(0), Color32(200, 100, 50)},
        {"saturation 150", Color32(200, 100, 50), saturation(150), Color32(200, 100, 50)},
        {"saturation of grey", Color32(90, 90, 90, 9), saturation(100), Color32(90, 90, 90, 9)},
        // Halves of MulDiv round away from zero: 112.5 -> 113, -37.5 -> -38.
        {"saturation 50", Color32(200, 100, 50, 77), saturation(50), Color32(238, 87, 12, 77)},
        {"saturation -100", Color32(200, 100, 50), saturation(-100), Color32(125, 125, 125)},
        {"grey of red", Color32(255, 0, 0, 5), GrayscaleBitmap, Color32(60, 60, 60, 5)},
        {"grey of green", Color32(0, 255, 0), GrayscaleBitmap, Color32(173, 173, 173)},
        {"grey of blue", Color32(0, 0, 255), GrayscaleBitmap, Color32(20, 20, 20)},
        {"sepia", Color32(100, 100, 100, 50), [](TBitmap32 &b) { SepiaBitmap(b, 30); },
         Color32(119, 96, 80, 50)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(apply(c.colour, c.operation), c.expected);
    }
}

TEST(GR32Utils, MosaicBitmap_LastBlocksTakeWhatIsLeft)
{
    TBitmap32 bitmap = gradient(10, 10);
    // A block at the right or bottom edge is averaged over the pixels it really has: 160 and 180
    // give 170. Dividing by the full block width of 4 would give 85 and darken the edge.
    MosaicBitmap(bitmap, 4, 4);
    // Blocks of 4, 4 and 2 pixels: averages of 0..60, 80..140 and 160..180 by steps of 20.
    const int average[10] = {30, 30, 30, 30, 110, 110, 110, 110, 170, 170};
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            ASSERT_EQ(bitmap.Pixel(x, y), Color32(average[x], average[y], 7)) << x << ',' << y;
}

TEST(GR32Utils, SharpenBitmap_KernelsOfTheStrongestSettings)
{
    // A dark pixel in a grey field shows the kernel: each neighbour loses its weight of the
    // grey, the field loses what the kernel's sum lacks of 256.
    const struct
    {
        int amount;
        int centre, neighbour, field;
    } cases[] = {
        // corners and edges -21, centre 427: sum 259
        {1, 0, (100 * 259 + 21 * 100 + 128) >> 8, (100 * 259 + 128) >> 8},
        // all nine 28: sum 252
        {-5, (100 * 252 - 28 * 100 + 128) >> 8, (100 * 252 - 28 * 100 + 128) >> 8,
         (100 * 252 + 128) >> 8},
        {0, 0, 100, 100},
        // beyond the range the strongest setting: corners and edges -64, centre 768
        {9, 0, (100 * 256 + 64 * 100 + 128) >> 8, 100},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.amount);
        TBitmap32 bitmap(7, 7);
        bitmap.Clear(Color32(100, 100, 100, 200));
        bitmap.SetPixel(3, 3, Color32(0, 0, 0, 200));
        SharpenBitmap(bitmap, c.amount);
        EXPECT_EQ(bitmap.Pixel(3, 3), Color32(c.centre, c.centre, c.centre, 200));
        for (const QPoint p : {QPoint(2, 2), QPoint(3, 2), QPoint(4, 3), QPoint(4, 4)})
            EXPECT_EQ(bitmap.Pixel(p.x(), p.y()),
                      Color32(c.neighbour, c.neighbour, c.neighbour, 200));
        // Two rows from the dark pixel the 3x3 kernel no longer reaches it. The corner below must
        // show the same value, so kernel positions outside the picture may not count as black.
        EXPECT_EQ(bitmap.Pixel(3, 5), Color32(c.field, c.field, c.field, 200));
        EXPECT_EQ(bitmap.Pixel(0, 0), Color32(c.field, c.field, c.field, 200));
    }
}

TEST(GR32Utils, AddReflection_StartsAtTheStrengthAndFades)
{
    const struct
    {
        int strength;
        int firstAlpha, lastAlpha;
    } cases[] = {
        {7, 140, 20},  // 70 % of 200, then 1/7 of it
        {0, 20, 3},    // at least 10 %
        {15, 200, 29}, // at most the picture's own
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.strength);
        TBitmap32 bitmap(3, 35);
        bitmap.Clear(Color32(1, 2, 3, 200));
        // One pixel of the last row is marked, because that row is the first to appear in the
        // mirrored part.
        bitmap.SetPixel(1, 34, Color32(9, 8, 7, 200));
        AddReflection(bitmap, 2, 0, c.strength);
        // A fifth of 35 is 7 rows of reflection, then 10 more.
        ASSERT_EQ(sizeOf(bitmap), QSize(3, 35 + 2 + 7 + 10));
        EXPECT_EQ(bitmap.Pixel(1, 34), Color32(9, 8, 7, 200));
        EXPECT_EQ(AlphaComponent(bitmap.Pixel(1, 35)), 0);
        // Row 37 follows the 35 picture rows and the gap of 2, and mirrors row 34. Row 43 is the
        // last of the 7 mirrored rows and has a seventh of the first alpha, rounded: 200 / 7 =
        // 28.6 gives 29.
        EXPECT_EQ(bitmap.Pixel(1, 37), Color32(9, 8, 7, c.firstAlpha));
        EXPECT_EQ(bitmap.Pixel(0, 43), Color32(1, 2, 3, c.lastAlpha));
        EXPECT_EQ(AlphaComponent(bitmap.Pixel(0, 44)), 0);
    }
}

TEST(GR32Utils, PerspectiveDistort_NarrowsOneSide)
{
    // Points counted from the right or bottom where negative, as the cropped size varies.
    const struct
    {
        int mode;
        QSize size;
        QPoint clear, solid;
    } cases[] = {
        {1, {40, 60}, {-3, 2}, {1, 2}},
        {2, {40, 60}, {1, 2}, {-2, 2}},
        {3, {50, 50}, {1, 1}, {2, -2}},
        {4, {50, 50}, {1, -2}, {2, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        TBitmap32 bitmap(c.size.width(), c.size.height());
        bitmap.Clear(Color32(50, 60, 70));
        PerspectiveDistort(bitmap, c.mode);
        EXPECT_LT(bitmap.Width() * bitmap.Height(), c.size.width() * c.size.height());
        const auto at = [&](QPoint p) {
            return bitmap.Pixel(p.x() < 0 ? bitmap.Width() + p.x() : p.x(),
                                p.y() < 0 ? bitmap.Height() + p.y() : p.y());
        };
        EXPECT_EQ(AlphaComponent(at(c.clear)), 0);
        EXPECT_EQ(at(c.solid), Color32(50, 60, 70));
    }
    // The default depth of a side narrowing is a fifth of the height, the shift in proportion.
    TBitmap32 bitmap(100, 50);
    bitmap.Clear(Color32(50, 60, 70));
    PerspectiveDistort(bitmap, 1);
    // A fifth of 50 is a depth of 10, which in proportion to the width is 10 * 100 / 50 = 20, so
    // about 80 columns remain. One pixel either way is allowed for rounding at the slanted edge.
    EXPECT_NEAR(bitmap.Width(), 100 - MulDiv(10, 100, 50), 1);
    EXPECT_EQ(bitmap.Height(), 50);
}

TEST(GR32Utils, TwirlBitmap)
{
    // Without twisting only the canvas changes: a square around the picture, cropped back but
    // for the row above it.
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth);
        const TBitmap32 source = gradient(10, 10);
        TBitmap32 bitmap = source;
        TwirlBitmap(bitmap, 0, smooth);
        // The extra row is the clear one that the automatic crop keeps above the first visible
        // pixel, so each source row y is found at y + 1. Smoothing must not alter a picture that
        // is not twisted.
        ASSERT_EQ(sizeOf(bitmap), QSize(10, 11));
        EXPECT_EQ(AlphaComponent(bitmap.Pixel(4, 0)), 0);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 10; ++x)
                ASSERT_EQ(bitmap.Pixel(x, y + 1), source.Pixel(x, y)) << x << ',' << y;
    }
    TBitmap32 bitmap = gradient(10, 10);
    TwirlBitmap(bitmap, 100, false);
    EXPECT_FALSE(bitmap.Empty());
    EXPECT_NE(bitmap.ToImage(), gradient(10, 10).ToImage());
}

// The y axis points down, so a turn that looks counter-clockwise takes (10, 0) to (0, -10). At 45
// degrees both parts are 7.07 long and are rounded to 7.
TEST(GR32Utils, RotatePointAndQuad_TurnCounterClockwise)
{
    EXPECT_EQ(RotatePoint(QPoint(10, 0), QPointF(0, 0), 90), QPoint(0, -10));
    EXPECT_EQ(RotatePoint(QPoint(10, 5), QPointF(5, 5), 180), QPoint(0, 5));
    EXPECT_EQ(RotatePoint(QPoint(10, 0), QPointF(0, 0), 45), QPoint(7, -7));
    const std::array<QPoint, 4> square = {QPoint(0, 0), QPoint(10, 0), QPoint(10, 10),
                                          QPoint(0, 10)};
    // The corners keep their places in the array: the first entry is where the old first corner
    // went, from (0, 0) to (0, 10). The comparison therefore checks the order as well as the
    // outline.
    const std::array<QPoint, 4> turned = {QPoint(0, 10), QPoint(0, 0), QPoint(10, 0),
                                          QPoint(10, 10)};
    EXPECT_EQ(RotateQuad(square, QPointF(5, 5), 90), turned);
}

class GR32UtilsFileTest : public TempHomeTest
{};

TEST_F(GR32UtilsFileTest, SavePictureFile_WritesTheFormatOfTheExtension)
{
    // The directory has to exist before the first save, since saving does not create missing
    // directories, as the case with the subdirectory below shows.
    ASSERT_TRUE(QDir().mkpath(dir()));
    QImage bitmap(40, 30, QImage::Format_RGB32);
    bitmap.fill(Qt::blue);
    for (const char *name : {"a.jpg", "a.JPEG", "a.png"}) {
        SCOPED_TRACE(name);
        const QString file = filePath(QString::fromLatin1(name));
        ASSERT_TRUE(SavePictureFile(bitmap, file));
        QImageReader reader(file);
        // By default the reader may go by the file's suffix, which would prove nothing here.
        // Reading the format from the content shows what was really written.
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(name[2] == 'p' ? "png" : "jpeg"));
        EXPECT_EQ(reader.size(), QSize(40, 30));
    }
    EXPECT_FALSE(SavePictureFile(bitmap, filePath(QStringLiteral("a.unknownformat"))));
    EXPECT_FALSE(SavePictureFile(bitmap, filePath(QStringLiteral("none/a.jpg"))));
    EXPECT_FALSE(SavePictureFile(QImage(), filePath(QStringLiteral("b.jpg"))));
    // The listing proves that the failed saves, whether for an unknown extension, a missing
    // directory or a null image, left no file behind.
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files), QStringList({"a.JPEG", "a.jpg", "a.png"}));
}

TEST_F(GR32UtilsFileTest, ResizePictureFile_ResizesAStillGifAndKeepsItsTransparency)
{
    ASSERT_TRUE(QDir().mkpath(dir()));
    TBitmap32 picture(100, 400);
    picture.Clear(Color32(200, 0, 0));
    // The top quarter gets alpha 0. GIF knows no partial transparency, so this area has to be
    // stored through the transparent colour passed to the save below.
    picture.FillRect(QRect(0, 0, 100, 100), 0);
    const QString source = filePath(QStringLiteral("tall.gif"));
    ASSERT_TRUE(SavePictureFile(picture, source, 1, Color32(0, 255, 0)));

    const QString target = filePath(QStringLiteral("small.gif"));
    // The largest int stands for no width limit, so the height alone decides: 400 to 200 halves
    // the picture to 50x200. The returned size is that of the source.
    EXPECT_EQ(ResizePictureFile(source, target, std::numeric_limits<int>::max(), 200,
                                QStringLiteral("TLinearResampler")),
              QSize(100, 400));
    TBitmap32 resized;
    TColor32 transparentColor = 0;
    EXPECT_NE(LoadPictureFileEx(resized, target, transparentColor), 0);
    EXPECT_EQ(QSize(resized.Width(), resized.Height()), QSize(50, 200));
    // After halving, the clear part covers rows 0 to 49. Rows 10 and 150 are well away from that
    // border, where resampling could mix the two areas.
    EXPECT_EQ(AlphaComponent(resized.Pixel(25, 10)), 0);
    EXPECT_EQ(resized.Pixel(25, 150), Color32(200, 0, 0));

    // A source that cannot be read is reported by an invalid size, not by an exception.
    EXPECT_FALSE(ResizePictureFile(filePath(QStringLiteral("none.gif")), target, 10, 10,
                                   QStringLiteral("TLinearResampler"))
                     .isValid());
}

} // namespace sNKGR32Operations_test
