/*
 * Checks how a picture transform travels through INI files, how it changes bitmaps and picture
 * files, and how Lanczos resampling treats detail and transparency. The INI tests fill a
 * TNKImageTransform, save it, look at the text on disk and load it into another object, so that
 * the written form and the value read back are pinned separately. The bitmap tests compare results
 * with the plain operations, with corner points worked out by hand or with a pattern drawn afresh
 * at the target size. Tests that use the fixture get a folder from TempHomeTest through dir() and
 * filePath(), and the pictures are generated in code.
 */
#include "SharedUni/sNKGR32Transform.h"

#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKIniFiles.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <functional>
#include <numbers>

namespace sNKGR32Transform_test {

// Gives the INI tests a look at the stored text itself. A round trip alone would still pass if
// saving and loading agreed on a wrong format.
class GR32TransformTest : public TempHomeTest
{
protected:
    QString readRaw(const QString &name)
    {
        QFile file(filePath(name));
        // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so need
        // a void function. If the open fails, the test is marked as failed and readAll yields an
        // empty string.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QString::fromLatin1(file.readAll()); // the INI files' code page
    }
};

// A picture whose every pixel differs, so that any change shows.
static TBitmap32 gradient(int W, int H)
{
    // Red grows with x, green with y and blue with their sum. On a width of 80 the pixel at x =
    // 20, y = 0 is red 20 * 255 / 80 = 63 and blue 20, so a shifted or mirrored result can't pass
    // for the source.
    TBitmap32 bitmap(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            bitmap.SetPixel(x, y, Color32(x * 255 / W, y * 255 / H, (x + y) % 256));
    return bitmap;
}

TEST_F(GR32TransformTest, FrameFolderIsStoredRelativeToTheFrameRootWhateverItsCase)
{
    const QString ini = filePath(QStringLiteral("t.ini"));
    TNKImageTransform saved(dir() + QStringLiteral("/Frames"));
    EXPECT_EQ(saved.FFrameRootDir, dir() + QStringLiteral("/Frames/"));
    // The folder differs from the frame root only in case (FRAMES against Frames). It must still
    // count as lying below the root, or the absolute path would be stored and the setting would
    // not survive a move of the frames.
    saved.FFrameDir = dir() + QStringLiteral("/FRAMES/Wood/");
    // The four switches choose which groups are written. Only the third is on here, and FrameDir
    // is stored; the caption group hangs on the fourth.
    saved.SaveToFile(ini, QStringLiteral("ImageTransform"), false, false, true, false);
    EXPECT_THAT(readRaw(QStringLiteral("t.ini")).toStdString(),
                testing::HasSubstr("FrameDir=$(FRM)Wood/"));

    // A different root shows that $(FRM) is expanded with the root of the loading object, not with
    // the one that was in force when the file was saved.
    TNKImageTransform loaded(QStringLiteral("/elsewhere/frames/"), ini);
    EXPECT_EQ(loaded.FFrameDir, QStringLiteral("/elsewhere/frames/Wood/"));

    // The macro is found in any letter case.
    TMemIniFile other(filePath(QStringLiteral("u.ini")));
    other.WriteString(QStringLiteral("S"), QStringLiteral("FrameDir"),
                      QStringLiteral("$(frm)Gold/"));
    loaded.LoadFromIni(&other, QStringLiteral("S"));
    EXPECT_EQ(loaded.FFrameDir, QStringLiteral("/elsewhere/frames/Gold/"));
}

TEST_F(GR32TransformTest, IniRoundTripKeepsEveryGroupAndItsValueForms)
{
    const QString ini = filePath(QStringLiteral("t.ini"));
    TNKImageTransform saved(dir());
    // The arguments are left, top, right and bottom, not a width and height: CropRight() gives 300
    // back further down. The values set from here on differ from the defaults where they can,
    // since a key that was never saved would otherwise go unnoticed.
    saved.SetCropRect(10, 20, 300, 400);
    saved.FCropRotate = 1;
    saved.FCropRotateAngle = 90;
    saved.FCropMirror = 2;
    saved.FCropRatio = 7;
    saved.FAdjustFilter = ifSepia;
    saved.FAdjustGamma = -30;
    saved.FAdjustContrast = 40;
    saved.FAdjustSaturation = 10;
    saved.FAdjustSharpness = -2;
    saved.FFrameRotateAngle = 15;
    saved.FFrameDistortFilter = 5;
    saved.FFrameMirrorEffect = true;
    saved.FFrameMirrorDist = 4;
    saved.FTextString = QStringLiteral("First line\r\nSecond line");
    saved.FTextHPos = tpLeftTop;
    saved.FTextVPos = tpCenter;
    saved.FTextAngle = tamFallingDiagonal;
    saved.FTextOpacity = 60;
    TNKTextStyle &style = *saved.FTextStyle;
    style.FFontName = QStringLiteral("Liberation Serif");
    style.FFontSize = 20;
    style.FFontStyle = fsBold | fsStrikeOut;
    style.FFontColor = 0x3366CC;
    style.FStroke = false;
    style.FStrokeDiffusion = 0.25; // halves to even: written 2
    style.FShadow = true;
    style.FShadowDx = -4;
    style.FShadowOpacity = 0.7;
    style.FEffectMirror = true;
    saved.SaveToFile(ini, QStringLiteral("ImageTransform"), true, true, true, true);

    const std::string raw = readRaw(QStringLiteral("t.ini")).toStdString();
    EXPECT_THAT(raw, testing::HasSubstr("CropRectRight=300"));
    // The line break has to be replaced by a mark because an INI value ends with its line. The
    // START and END marks enclose the whole text. readRaw turns the Latin-1 bytes into Unicode, so
    // the "¤" of this literal matches after toStdString().
    EXPECT_THAT(raw,
                testing::HasSubstr("TextString=¤¤START¤¤First line¤¤CR¤¤Second line¤¤END¤¤\r\n"));
    EXPECT_THAT(raw, testing::HasSubstr("TxtStrokeDiffusion=2\r\n"));
    // Colours keep red in the lowest byte, while the file has the HTML order: 0x3366CC is red CC,
    // green 66, blue 33 and is written as #cc6633.
    EXPECT_THAT(raw, testing::HasSubstr("TxtFontColor=#cc6633"));
    EXPECT_THAT(raw, testing::HasSubstr("FrameMirrorEffect=1"));

    TNKImageTransform loaded(dir(), ini);
    EXPECT_EQ(loaded.FCropRectLocation, saved.FCropRectLocation);
    EXPECT_EQ(loaded.CropRight(), 300);
    EXPECT_EQ(loaded.CropBottom(), 400);
    EXPECT_EQ(loaded.FCropRotate, 1);
    EXPECT_EQ(loaded.FCropRotateAngle, 90);
    EXPECT_EQ(loaded.FCropMirror, 2);
    EXPECT_EQ(loaded.FCropRatio, 7);
    EXPECT_EQ(loaded.FAdjustFilter, ifSepia);
    EXPECT_EQ(loaded.FAdjustGamma, -30);
    EXPECT_EQ(loaded.FAdjustContrast, 40);
    EXPECT_EQ(loaded.FAdjustSaturation, 10);
    EXPECT_EQ(loaded.FAdjustSharpness, -2);
    EXPECT_EQ(loaded.FFrameRotateAngle, 15);
    EXPECT_EQ(loaded.FFrameDistortFilter, 5);
    EXPECT_TRUE(loaded.FFrameMirrorEffect);
    EXPECT_EQ(loaded.FFrameMirrorDist, 4);
    EXPECT_EQ(loaded.FTextString, saved.FTextString);
    EXPECT_EQ(loaded.FTextHPos, tpLeftTop);
    EXPECT_EQ(loaded.FTextVPos, tpCenter);
    EXPECT_EQ(loaded.FTextAngle, tamFallingDiagonal);
    EXPECT_EQ(loaded.FTextOpacity, 60);
    const TNKTextStyle &back = *loaded.FTextStyle;
    EXPECT_EQ(back.FFontName, QStringLiteral("Liberation Serif"));
    EXPECT_EQ(back.FFontSize, 20);
    EXPECT_EQ(back.FFontStyle, fsBold | fsStrikeOut);
    EXPECT_EQ(back.FFontColor, 0x3366CC);
    EXPECT_FALSE(back.FStroke);
    // The loss is expected: the file holds tenths as a whole number, so 0.25 becomes 2.5, is
    // rounded to the even 2 and comes back as 0.2. The shadow opacity 0.7 is an exact number of
    // tenths and returns unchanged.
    EXPECT_DOUBLE_EQ(back.FStrokeDiffusion, 0.2);
    EXPECT_DOUBLE_EQ(back.FStrokeOpacity, 1.0);
    EXPECT_TRUE(back.FShadow);
    EXPECT_EQ(back.FShadowDx, -4);
    EXPECT_DOUBLE_EQ(back.FShadowOpacity, 0.7);
    EXPECT_TRUE(back.FEffectMirror);

    // Assign copies everything but the frame root.
    TNKImageTransform copy(QStringLiteral("/other/"));
    copy.Assign(loaded);
    EXPECT_EQ(copy.FFrameRootDir, QStringLiteral("/other/"));
    EXPECT_EQ(copy.FTextString, saved.FTextString);
    EXPECT_EQ(copy.FTextStyle->FFontSize, 20);
    // Each transform must own its style object. If Assign shared the pointer, a later change of
    // the copy's font would also alter the transform it came from.
    EXPECT_NE(copy.FTextStyle.get(), loaded.FTextStyle.get());
}

TEST_F(GR32TransformTest, MissingKeysAndFilesGiveTheDefaults)
{
    TNKImageTransform fresh(dir(), filePath(QStringLiteral("absent.ini")));
    EXPECT_EQ(fresh.CropLeft(), 0);
    // The default right and bottom edges lie far beyond the pictures used here. CropBitmap clamps
    // them to the source, so an untouched transform keeps the whole picture.
    EXPECT_EQ(fresh.CropRight(), 50000);
    EXPECT_EQ(fresh.CropBottom(), 50000);
    EXPECT_EQ(fresh.FTextHPos, tpCenter);
    EXPECT_EQ(fresh.FTextVPos, tpRightBottom);
    EXPECT_EQ(fresh.FTextOpacity, 100);

    // The values stay in memory: LoadFromIni takes the TMemIniFile itself, so nothing has to reach
    // the disk first.
    TMemIniFile ini(filePath(QStringLiteral("t.ini")));
    ini.WriteString(QStringLiteral("ImageTransform"), QStringLiteral("AdjustGamma"),
                    QStringLiteral("lots"));
    // The caption style is read from the section TextStyle, whatever section name LoadFromIni is
    // given for the rest.
    ini.WriteString(QStringLiteral("TextStyle"), QStringLiteral("TxtStroke"), QStringLiteral("7"));
    // A value other than the default is set first, to prove that loading overwrites it: the
    // unreadable "lots" yields the default 0 rather than leaving the 9 in place.
    fresh.FAdjustGamma = 9;
    fresh.LoadFromIni(&ini, QStringLiteral("ImageTransform"));
    EXPECT_EQ(fresh.FAdjustGamma, 0);
    EXPECT_TRUE(fresh.FTextStyle->FStroke); // any non-zero number is true
    EXPECT_EQ(fresh.FTextStyle->FStrokeColor, 0xFF0000);
    EXPECT_DOUBLE_EQ(fresh.FTextStyle->FShadowDiffusion, 0.3);
}

TEST_F(GR32TransformTest, TwoTransformsInOneFileShareOneCaptionStyle)
{
    const QString ini = filePath(QStringLiteral("t.ini"));
    TNKImageTransform first(dir()), second(dir());
    first.FTextStyle->FFontSize = 11;
    first.FTextString = QStringLiteral("one");
    second.FTextStyle->FFontSize = 33;
    second.FTextString = QStringLiteral("two");
    first.SaveToFile(ini, QStringLiteral("First"), false, false, false, true);
    // The second save must add its section without dropping First, yet it writes the style to the
    // same shared section and so replaces the font size 11 by 33.
    second.SaveToFile(ini, QStringLiteral("Second"), false, false, false, true);

    TMemIniFile file(ini);
    EXPECT_FALSE(file.ValueExists(QStringLiteral("First"), QStringLiteral("TxtFontSize")));
    TNKImageTransform back(dir());
    back.LoadFromIni(&file, QStringLiteral("First"));
    EXPECT_EQ(back.FTextString, QStringLiteral("one"));
    // The text comes from First and the style from the last save. Whoever stores several
    // transforms in one file has to expect this.
    EXPECT_EQ(back.FTextStyle->FFontSize, 33);
}

TEST(GR32Transform, TransformBitmap_DefaultsChangeNoPixelAndReturnTheCorners)
{
    TNKImageTransform transform(QStringLiteral("/frames/"));
    // A frame folder that does not exist must be passed over without an error and without touching
    // the picture.
    transform.FFrameDir = QStringLiteral("/no/such/frame/");
    TBitmap32 bitmap = gradient(64, 40);
    const QImage before = bitmap.ToImage();
    const TNKFloatRectEx corners = transform.TransformBitmap(bitmap, true, true);
    EXPECT_EQ(bitmap.ToImage(), before);
    // The corners are edges of the picture area, not pixel centres: the right edge of a picture 64
    // pixels wide is 64, not 63.
    EXPECT_EQ(corners.TopLeft, QPointF(0, 0));
    EXPECT_EQ(corners.TopRight, QPointF(64, 0));
    EXPECT_EQ(corners.BottomRight, QPointF(64, 40));
    EXPECT_EQ(corners.BottomLeft, QPointF(0, 40));

    // Mosaic blocks are a 70th of the larger side: 1 pixel on 100 x 50, no change.
    TBitmap32 small = gradient(100, 50);
    const QImage smallBefore = small.ToImage();
    transform.FAdjustFilter = ifMosaic;
    transform.TransformBitmap(small, true, true);
    EXPECT_EQ(small.ToImage(), smallBefore);
}

TEST(GR32Transform, TransformBitmap_FiltersAndAdjustmentsMatchTheirOperations)
{
    const TBitmap32 source = gradient(40, 30);
    struct Case
    {
        // The name goes to SCOPED_TRACE, and expected applies by hand the operations that the
        // settings should lead to.
        const char *name;
        int filter, saturation;
        std::function<void(TBitmap32 &)> expected;
    };
    const Case cases[] = {
        {"grey", ifGrayscale, 0, [](TBitmap32 &b) { GrayscaleBitmap(b); }},
        {"sepia at 50", ifSepia, 0, [](TBitmap32 &b) { SepiaBitmap(b, 50); }},
        {"sepia follows saturation", ifSepia, 20,
         [](TBitmap32 &b) {
             // The order matters: saturation is adjusted before the filter runs. The sepia
             // strength is 50 plus the saturation, here 50 + 20 = 70, which also explains the
             // plain 50 in the case above.
             AdjustSaturation(b, 20);
             SepiaBitmap(b, 70);
         }},
        {"negative", ifNegative, 0,
         [](TBitmap32 &b) {
             for (int y = 0; y < b.Height(); ++y)
                 for (int x = 0; x < b.Width(); ++x)
                     b.SetPixel(x, y, b.Pixel(x, y) ^ 0x00FFFFFF);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TNKImageTransform transform(QStringLiteral("/frames/"));
        transform.FAdjustFilter = c.filter;
        transform.FAdjustSaturation = c.saturation;
        TBitmap32 actual = source, expected = source;
        transform.TransformBitmap(actual, false, false);
        c.expected(expected);
        EXPECT_EQ(actual.ToImage(), expected.ToImage());
    }
}

TEST(GR32Transform, TransformBitmap_CaptionLandsAtItsPositionWithItsOpacity)
{
    TNKImageTransform transform(QStringLiteral("/frames/"));
    transform.FTextString = QStringLiteral("Hi");
    transform.FTextHPos = tpRightBottom;
    transform.FTextVPos = tpLeftTop;
    TBitmap32 caption;
    // Rendering the caption separately gives its size, from which the permitted area follows
    // without fixed numbers that would depend on the installed fonts.
    RenderTextBitmap(caption, transform.FTextString, *transform.FTextStyle, 0);

    TBitmap32 bitmap(200, 100);
    bitmap.Clear(Color32(0, 0, 0));
    transform.TransformBitmap(bitmap, true, true);
    // Right means that the caption's right edge touches the picture's: x starts at 200 minus the
    // caption's width. Top means y starts at 0.
    const QRect where(200 - caption.Width(), 0, caption.Width(), caption.Height());
    int changed = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            if (bitmap.Pixel(x, y) != Color32(0, 0, 0)) {
                ++changed;
                ASSERT_TRUE(where.contains(x, y)) << x << "," << y;
            }
    // Without this lower bound the test would also pass if no caption were drawn, as the check
    // inside the loop looks only at changed pixels.
    EXPECT_GT(changed, 20);

    // Without the caption switch or at opacity 0 the picture stays as it was.
    for (const auto &[render, opacity] : {std::pair{false, 100}, std::pair{true, 0}}) {
        transform.FTextOpacity = opacity;
        TBitmap32 plain(50, 50);
        plain.Clear(Color32(0, 0, 0));
        transform.TransformBitmap(plain, true, render);
        EXPECT_EQ(plain.Pixel(25, 40), Color32(0, 0, 0));
    }
}

TEST(GR32Transform, TransformBitmap_FrameRotationGrowsTheBitmapAndTurnsTheCorners)
{
    TNKImageTransform transform(QStringLiteral("/frames/"));
    transform.FFrameRotateAngle = 90;
    TBitmap32 bitmap = gradient(60, 20);
    const TNKFloatRectEx corners = transform.TransformBitmap(bitmap, true, false);
    // A quarter turn swaps the sides. A point (x, y) moves to (y, 60 - x): the old top right (60,
    // 0) lands on (0, 0) and the old bottom right (60, 20) on (20, 0). The returned corners keep
    // the names they had before the turn.
    EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), QSize(20, 60));
    // Turned counter-clockwise: the picture's top-left corner ends at the bottom left.
    EXPECT_EQ(corners.TopLeft, QPointF(0, 60));
    EXPECT_EQ(corners.TopRight, QPointF(0, 0));
    EXPECT_EQ(corners.BottomRight, QPointF(20, 0));
    EXPECT_EQ(corners.BottomLeft, QPointF(20, 60));

    // Without the frame switch the rotation is left out.
    TBitmap32 flat = gradient(60, 20);
    transform.TransformBitmap(flat, false, false);
    EXPECT_EQ(QSize(flat.Width(), flat.Height()), QSize(60, 20));
}

TEST(GR32Transform, CropBitmap_ClampsTheRectangleAndLimitsTheLargerSide)
{
    const TBitmap32 source = gradient(300, 200);
    const struct
    {
        // Used only as a holder of four numbers: its width() and height() carry the right and
        // bottom edges, which is how SetCropRect receives them below.
        QRect crop; // left, top, right, bottom
        int max;
        QSize size;
    } cases[] = {
        {{0, 0, 50000, 50000}, -1, {300, 200}}, {{0, 0, 50000, 50000}, 150, {150, 100}},
        {{10, 20, 110, 220}, -1, {100, 180}},   {{10, 20, 110, 220}, 90, {50, 90}},
        {{-5, -5, 30, 20}, 1000, {30, 20}},
    };
    // The third case is 110 - 10 = 100 wide, and its bottom 220 is cut to the source's 200, which
    // leaves 180 rows. The fourth limits that larger side to 90 and halves the width to 50. In the
    // last, negative edges become 0, and a limit of 1000 does not enlarge the 30 x 20 result. A
    // limit of -1 means none.
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.crop.x() << "," << c.crop.y() << " max " << c.max);
        TNKImageTransform transform(QStringLiteral("/frames/"));
        transform.SetCropRect(c.crop.x(), c.crop.y(), c.crop.width(), c.crop.height());
        TBitmap32 out;
        transform.CropBitmap(out, source, c.max);
        EXPECT_EQ(QSize(out.Width(), out.Height()), c.size);
    }
    TNKImageTransform whole(QStringLiteral("/frames/"));
    TBitmap32 copy;
    whole.CropBitmap(copy, source, -1);
    EXPECT_EQ(copy.ToImage(), source.ToImage());
}

TEST_F(GR32TransformTest, CropImageAndTransformImage_WorkOnFilesAndSkipMissingOnes)
{
    const QString src = filePath(QStringLiteral("src.png"));
    SavePngFile(gradient(80, 40), src);
    TNKImageTransform transform(dir());
    transform.SetCropRect(20, 0, 60, 40);
    // The crop is 40 x 40 and the limit 20, so the file must come out at 20 x 20.
    transform.CropImage(src, filePath(QStringLiteral("crop.png")), 20,
                        QStringLiteral("TLinearResampler"));
    EXPECT_EQ(GetPictureDimensions(filePath(QStringLiteral("crop.png"))), QSize(20, 20));

    transform.FAdjustFilter = ifNegative;
    transform.TransformImage(src, filePath(QStringLiteral("neg.png")));
    TBitmap32 neg;
    LoadPngFile(neg, filePath(QStringLiteral("neg.png")));
    // The crop rectangle is still set, but TransformImage leaves it out: pixel (0, 0) is the
    // source's own first pixel inverted, not the one at x = 20 where the crop begins.
    EXPECT_EQ(neg.Pixel(0, 0), gradient(80, 40).Pixel(0, 0) ^ 0x00FFFFFF);

    // A missing source is passed over quietly and must not leave an empty or partial target file
    // behind.
    transform.CropImage(filePath(QStringLiteral("none.png")), filePath(QStringLiteral("x.png")), -1,
                        QString());
    transform.TransformImage(filePath(QStringLiteral("none.png")),
                             filePath(QStringLiteral("y.png")));
    EXPECT_FALSE(QFile::exists(filePath(QStringLiteral("x.png"))));
    EXPECT_FALSE(QFile::exists(filePath(QStringLiteral("y.png"))));
}

// The peak signal-to-noise ratio of two bitmaps of one size over the colour channels, in dB.
static double psnr(const TBitmap32 &a, const TBitmap32 &b)
{
    // Alpha, in the top byte, takes no part. The loops run over the size of a, so b must be at
    // least as large.
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y) {
        for (int x = 0; x < a.Width(); ++x) {
            const TColor32 p = a.Pixel(x, y), q = b.Pixel(x, y);
            for (const int shift : {0, 8, 16}) {
                const double d = double((p >> shift) & 0xFF) - double((q >> shift) & 0xFF);
                sum += d * d;
            }
        }
    }
    const double mse = sum / (3.0 * a.Width() * a.Height());
    // Equal pictures have no error to divide by, so 99 stands for a perfect match.
    return mse <= 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// A grey wave of the given period in pixels, across and down, sampled at pixel centres of a
// picture that spans SpanW x SpanH source pixels (so a resized copy can be drawn at its own
// centres).
static TBitmap32 wave(int W, int H, double period, double spanW, double spanH)
{
    TBitmap32 bitmap(W, H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            // The half steps put the sample at the pixel's centre. For 100 pixels spanning 400, x
            // = 0 gives u = 0.5 * 4 = 2, the middle of the first four source pixels. Without them
            // the copy would be compared with a shifted wave.
            const double u = (x + 0.5) * spanW / W, v = (y + 0.5) * spanH / H;
            // The values stay within 28 to 228, which leaves room for the slight overshoot of a
            // Lanczos filter before it would be clipped at 0 or 255.
            const int g = int(std::lround(128 + 100 * std::sin(2 * std::numbers::pi * u / period) *
                                                    std::cos(2 * std::numbers::pi * v / period)));
            bitmap.SetPixel(x, y, Color32(g, g, g));
        }
    }
    return bitmap;
}

TEST_F(GR32TransformTest, ResampleLanczos3_SizesKeepDetailBelowTheLimitAndDropWhatLiesAbove)
{
    struct Case
    {
        int srcW, srcH, dstW, dstH;
    };
    // Shrinks by whole and broken factors, an enlargement, slivers, and one large enough to be
    // shared out over threads.
    const Case cases[] = {{400, 300, 100, 75},  {401, 299, 160, 107}, {120, 80, 300, 200},
                          {300, 1, 50, 1},      {1, 300, 1, 40},       {200, 200, 200, 200},
                          {2400, 1600, 800, 533}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.srcW) + "x" + std::to_string(c.srcH) + " -> " +
                     std::to_string(c.dstW) + "x" + std::to_string(c.dstH));
        // A wave of 40 output pixels a period lies far below the output's limit: it survives.
        const double period = 40.0 * std::max(1.0, double(c.srcW) / c.dstW);
        const TBitmap32 source = wave(c.srcW, c.srcH, period, c.srcW, c.srcH);
        TBitmap32 shrunk;
        ResampleLanczos3(source, shrunk, c.dstW, c.dstH);
        ASSERT_EQ(QSize(shrunk.Width(), shrunk.Height()), QSize(c.dstW, c.dstH));
        // Sources one pixel wide or high are checked for size and opacity only. The period follows
        // the width alone, so 1 x 300 shrunk to 1 x 40 has just 40 / 7.5, about 5.3, output rows a
        // wave.
        if (c.srcW > 1 && c.srcH > 1) {
            // 38 dB corresponds to a root mean square error of about 3.2 levels out of 255.
            EXPECT_GT(psnr(shrunk, wave(c.dstW, c.dstH, period, c.srcW, c.srcH)), 38.0);
        }
        // The filter weights must add up to one at the borders too, where part of the kernel falls
        // outside; otherwise an opaque source would come out slightly transparent.
        for (int x = 0; x < shrunk.Width(); x += 7)
            EXPECT_EQ(AlphaComponent(shrunk.Pixel(x, shrunk.Height() / 2)), 255);
    }

    // Lines one pixel apart are finer than a quarter-size copy can show: they become their
    // average, with no moire left.
    TBitmap32 lines(400, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 400; ++x)
            lines.SetPixel(x, y, (x + y) % 2 ? Color32(255, 255, 255) : Color32(0, 0, 0));
    TBitmap32 grey;
    ResampleLanczos3(lines, grey, 100, 75);
    // Half the pixels are 255 and half 0, so the average is 127.5. Picking single source pixels
    // instead of averaging would give pure black or white and miss the tolerance of 3 at once.
    for (int y = 0; y < 75; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_NEAR(RedComponent(grey.Pixel(x, y)), 128, 3) << x << "," << y;

    TBitmap32 none;
    // A target side of 0 is allowed and gives an empty bitmap.
    ResampleLanczos3(lines, none, 0, 10);
    EXPECT_TRUE(none.Empty());
}

TEST_F(GR32TransformTest, ResampleLanczos3_TransparentPixelsLendNoColour)
{
    // Opaque blue beside fully transparent red: the shrunk copy's edge stays blue, however much
    // of it the transparent side covers, and the far side stays transparent.
    TBitmap32 source(300, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 300; ++x)
            source.SetPixel(x, y, x < 150 ? Color32(0, 0, 255) : Color32(255, 0, 0, 0));
    TBitmap32 shrunk;
    // The factor is 5, so the colour edge at source column 150 falls between output columns 29 and
    // 30. The kernel reaches about 15 source pixels to each side and mixes both halves in the
    // columns near it.
    ResampleLanczos3(source, shrunk, 60, 20);
    for (int x = 0; x < 60; ++x) {
        const TColor32 pixel = shrunk.Pixel(x, 10);
        // Colour counts only where something is visible. Averaging the channels without weighting
        // them by alpha would let the invisible red tint these pixels towards purple.
        if (AlphaComponent(pixel) > 0) {
            EXPECT_LE(RedComponent(pixel), 2) << x;
            EXPECT_GE(BlueComponent(pixel), 250) << x;
        }
    }
    EXPECT_EQ(AlphaComponent(shrunk.Pixel(0, 10)), 255);
    EXPECT_EQ(AlphaComponent(shrunk.Pixel(59, 10)), 0);
}

} // namespace sNKGR32Transform_test
