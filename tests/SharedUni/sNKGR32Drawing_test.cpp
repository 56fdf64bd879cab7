/*
 * Checks the drawing helpers that work on TBitmap32: text rendering, blur and shadow, blending,
 * colour shifts and picture frames. Expected sizes are computed from the font metrics at run time,
 * so the text tests do not depend on the font that is installed. Text pixels are compared between
 * two renderings rather than with stored pictures, using a style without softening or glow. The
 * frame tests write small PNG files into a temporary folder, apply them to a plain picture and
 * check the returned rectangle, the new size and a few telling pixels.
 */
#include "SharedUni/sNKGR32Drawing.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Transform.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFontMetrics>

namespace sNKGR32Drawing_test {

// A style that draws bare letters: no softening, no glow, so pixels can be compared.
static TNKTextStyle bareStyle()
{
    TNKTextStyle style;
    style.FAntiAlias = 0;
    style.FStroke = false;
    return style;
}

static int alphaAt(const TBitmap32 &Bitmap, int X, int Y)
{
    return AlphaComponent(Bitmap.Pixel(X, Y));
}

TEST(GR32Drawing, RenderTextBitmap_SizeComesFromTheFontMetricsBordersAndShadow)
{
    // The metrics must come from the font of a default style, because the cases below render with
    // that same font.
    const QFontMetrics metrics(TextStyleFont(TNKTextStyle()));
    const int lineHeight = metrics.height();
    const int wide = metrics.horizontalAdvance(QStringLiteral("Wider line"));
    // Without a shadow the size is the text plus 5 pixels on each side. A shadow adds the absolute
    // value of its offset, whichever way it points: -3 and 3 give 10 + 3 = 13 both ways, 4 and -2
    // give 14 and 12.
    const struct
    {
        const char *name;
        QString text;
        bool shadow;
        int dx, dy;
        int width, height;
    } cases[] = {
        {"one line", QStringLiteral("Wider line"), false, 3, 3, wide + 10, lineHeight + 10},
        {"shadow left and down", QStringLiteral("Wider line"), true, -3, 3, wide + 13,
         lineHeight + 13},
        {"shadow right and up", QStringLiteral("Wider line"), true, 4, -2, wide + 14,
         lineHeight + 12},
        {"three lines, widest counts", QStringLiteral("a\r\nWider line\r\nb"), false, 0, 0,
         wide + 10, 3 * lineHeight + 10},
        {"final line break adds no line", QStringLiteral("Wider line\r\n"), false, 0, 0, wide + 10,
         lineHeight + 10},
        {"no text keeps the borders", QString(), false, 0, 0, 10, 10},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TNKTextStyle style; // glow on and softened: neither changes the size
        style.FShadow = c.shadow;
        style.FShadowDx = c.dx;
        style.FShadowDy = c.dy;
        TBitmap32 bitmap;
        RenderTextBitmap(bitmap, c.text, style, 0);
        EXPECT_EQ(QSize(bitmap.Width(), bitmap.Height()), QSize(c.width, c.height));
    }
}

TEST(GR32Drawing, RenderTextBitmap_TextMovesAwayFromAShadowThatPointsLeftOrUp)
{
    TNKTextStyle plain = bareStyle();
    TNKTextStyle shadowed = bareStyle();
    shadowed.FShadow = true;
    shadowed.FShadowDx = -3;
    shadowed.FShadowDy = 3;
    shadowed.FShadowOpacity = 0; // an invisible shadow leaves the letters alone
    TBitmap32 a, b;
    RenderTextBitmap(a, QStringLiteral("Hg"), plain, 0);
    RenderTextBitmap(b, QStringLiteral("Hg"), shadowed, 0);
    // The extra 3 columns come from the shadow offset; they also keep x + 3 inside b for each
    // column of a in the loop below.
    ASSERT_EQ(b.Width(), a.Width() + 3);
    int inked = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            // Drawn at (5, 5) without the shadow and at (8, 5) with it. (The blend with the
            // shadow makes partly covered pixels opaque, so only the inked pixels compare.)
            ASSERT_EQ(alphaAt(b, x + 3, y) > 0, alphaAt(a, x, y) > 0) << x << "," << y;
            inked += alphaAt(a, x, y) > 0;
        }
    // Two blank bitmaps would pass the comparison above, so some letters must really have been
    // drawn.
    EXPECT_GT(inked, 20);
}

TEST(GR32Drawing, RenderTextBitmap_ThirdLineLiesTwoLineHeightsBelowTheBorder)
{
    const TNKTextStyle style = bareStyle();
    const int lineHeight = QFontMetrics(TextStyleFont(style)).height();
    TBitmap32 three, single;
    RenderTextBitmap(three, QStringLiteral("x\r\ny\r\nW"), style, 0);
    RenderTextBitmap(single, QStringLiteral("W"), style, 0);
    // Only the rows of the last line are compared. The two lines above it differ from the single
    // rendering by design.
    for (int y = 0; y < lineHeight; ++y)
        for (int x = 0; x < single.Width(); ++x)
            ASSERT_EQ(alphaAt(three, x, style.FVBorder + 2 * lineHeight + y),
                      alphaAt(single, x, style.FVBorder + y))
                << x << "," << y;
}

TEST(GR32Drawing, RenderTextBitmap_ReplacesCopyrightAndQuoteMarkers)
{
    const TNKTextStyle style = bareStyle();
    TBitmap32 marked, direct;
    // One marker is in upper case and one in lower case, so both spellings must be recognised.
    // Comparing whole images also proves that the size was measured after the replacement, not
    // from the longer marked text.
    RenderTextBitmap(marked, QStringLiteral("((C)) <<a>> ((r))"), style, 0);
    RenderTextBitmap(direct, QStringLiteral("\u00A9 \u00ABa\u00BB \u00AE"), style, 0);
    EXPECT_EQ(marked.ToImage(), direct.ToImage());
}

TEST(GR32Drawing, RenderTextBitmap_QuarterTurnSwapsTheSides)
{
    TBitmap32 flat, turned;
    RenderTextBitmap(flat, QStringLiteral("Turn"), TNKTextStyle(), 0);
    RenderTextBitmap(turned, QStringLiteral("Turn"), TNKTextStyle(), 90);
    // Width and height change places. One pixel of slack allows for rounding in the rotation.
    EXPECT_NEAR(turned.Width(), flat.Height(), 1);
    EXPECT_NEAR(turned.Height(), flat.Width(), 1);
}

TEST(GR32Drawing, BuildGaussianKernel_RadiusFollowsSigmaAndWeightsSumToOne)
{
    // The three small sigmas share radius 1, so even a very narrow blur still reads its direct
    // neighbours.
    const struct
    {
        double sigma;
        int radius;
    } cases[] = {{0.3, 1}, {0.6, 1}, {0.8, 1}, {1.0, 2}, {2.0, 5}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sigma);
        TGaussianKernel kernel;
        BuildGaussianKernel(kernel, c.sigma);
        EXPECT_EQ(kernel.Radius, c.radius);
        double sum = 0;
        // Weight takes signed offsets from -Radius to Radius, with 0 as the centre. The sum must
        // be 1, otherwise a blur would brighten or darken flat areas.
        for (int j = -kernel.Radius; j <= kernel.Radius; ++j)
            sum += kernel.Weight(j);
        EXPECT_NEAR(sum, 1.0, 1e-5);
        EXPECT_FLOAT_EQ(kernel.Weight(-1), kernel.Weight(1));
    }
}

TEST(GR32Drawing, GaussianBlur_AlphaFactorAppliesInEachPassAndEdgesRepeat)
{
    TBitmap32 bitmap(9, 7);
    bitmap.Clear(Color32(40, 120, 200));
    GaussianBlur(bitmap, 1.0, 0.3);
    // The first pixel reads only unchanged ones: 255 x 0.3 = 76 after the rows, x 0.3 = 22
    // after the columns. Later pixels read pixels already faded and fade further.
    EXPECT_EQ(bitmap.Pixel(0, 0), Color32(40, 120, 200, 22));
    // In a plain area the blur may change only alpha. The colour is compared with alpha set to 0
    // on both sides, since the alpha differs from pixel to pixel.
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x) {
            EXPECT_LE(alphaAt(bitmap, x, y), 22);
            EXPECT_EQ(SetAlpha(bitmap.Pixel(x, y), 0), Color32(40, 120, 200, 0));
        }

    // Each new pixel is written back at once, so a dot spreads further along the direction of
    // the passes (right, down) than against it.
    TBitmap32 dot(11, 11);
    dot.SetPixel(5, 5, Color32(255, 255, 255));
    // Sigma 1.0 gives radius 2, so columns 3 to 7 are in direct reach of the dot at 5. Columns 2
    // and 8 are both 3 away, yet only column 8 is reached, because column 7 was already written
    // when it was computed.
    GaussianBlur(dot, 1.0, 1.0);
    EXPECT_GT(alphaAt(dot, 5, 5), alphaAt(dot, 4, 5));
    EXPECT_GT(alphaAt(dot, 4, 5), 0);
    EXPECT_EQ(alphaAt(dot, 2, 5), 0); // beyond the radius of 2
    EXPECT_GT(alphaAt(dot, 8, 5), 0); // reached through the pixels written before it
    EXPECT_EQ(alphaAt(dot, 5, 2), 0);
    EXPECT_GT(alphaAt(dot, 5, 8), 0);
}

TEST(GR32Drawing, AddTextShadow_PutsAColouredBlurredCopyUnderTheShape)
{
    TBitmap32 bitmap(12, 12);
    bitmap.FillRect(QRect(2, 2, 3, 3), Color32(255, 255, 255));
    // The 3 x 3 shape at columns and rows 2 to 4 casts its copy at 6 to 8, so (7, 7) is the centre
    // of the copy. Sigma 0.3 means radius 1, which keeps the blur at that point within covered
    // pixels. Column 10 of row 2 lies outside both the shape and the copy.
    AddTextShadow(bitmap, 4, 4, 0.3, 1.0, Color32(0, 0, 255));
    EXPECT_EQ(bitmap.Pixel(3, 3), Color32(255, 255, 255)); // the shape stays on top
    const TColor32 shadow = bitmap.Pixel(7, 7);            // the moved copy shows below
    EXPECT_EQ(RedComponent(shadow), 0);
    EXPECT_GE(BlueComponent(shadow), 250); // float weights truncated: a step or two below 255
    EXPECT_GE(AlphaComponent(shadow), 250);
    EXPECT_EQ(alphaAt(bitmap, 10, 2), 0);
}

TEST(GR32Drawing, Blends_MixByForegroundAlphaAndGiveOpaquePixels)
{
    TBitmap32 bitmap(2, 1);
    bitmap.SetPixel(0, 0, 0);                       // fully transparent
    bitmap.SetPixel(1, 0, Color32(255, 0, 0, 128)); // half-transparent red
    // A fully transparent pixel takes the background as it is, with its alpha of 200.
    // Half-transparent red keeps 127 / 255 of the white in green and blue, which gives 127, and
    // the result becomes opaque.
    BlendBitmapOnColor32(bitmap, Color32(255, 255, 255, 200));
    EXPECT_EQ(bitmap.Pixel(0, 0), Color32(255, 255, 255, 200));
    EXPECT_EQ(bitmap.Pixel(1, 0), Color32(255, 127, 127, 255));

    TBitmap32 onColor(1, 1);
    onColor.SetPixel(0, 0, Color32(0, 0, 0, 0));
    // This function expects red in the low byte, the reverse of TColor32, where blue is lowest.
    // Passing a TColor32 here would swap red and blue.
    BlendBitmapOnColor(onColor, 0x0000FF); // red in the low byte
    EXPECT_EQ(onColor.Pixel(0, 0), Color32(255, 0, 0));

    TBitmap32 top(2, 1), under(2, 1);
    top.SetPixel(0, 0, Color32(0, 255, 0, 255));
    top.SetPixel(1, 0, Color32(0, 0, 0, 0));
    under.Clear(Color32(9, 9, 9, 50));
    // The result is written into the first bitmap; the second one only supplies what shows
    // through.
    BlendOverBitmap(top, under);
    EXPECT_EQ(top.Pixel(0, 0), Color32(0, 255, 0));
    EXPECT_EQ(top.Pixel(1, 0), Color32(9, 9, 9, 50));
}

TEST(GR32Drawing, ColorizeAlphaMask_TakesTheSourceAlphaScaledByTheColourOnRequest)
{
    TBitmap32 source(3, 2), target;
    source.Clear(Color32(1, 2, 3, 200));
    // The target starts empty and takes the size of the source. Without the flag the colour's own
    // alpha of 128 is ignored; with it, 200 x 128 / 255 gives 100.
    ColorizeAlphaMask(target, source, Color32(10, 20, 30, 128), false);
    EXPECT_EQ(QSize(target.Width(), target.Height()), QSize(3, 2));
    EXPECT_EQ(target.Pixel(2, 1), Color32(10, 20, 30, 200));
    ColorizeAlphaMask(target, source, Color32(10, 20, 30, 128), true);
    EXPECT_EQ(target.Pixel(2, 1), Color32(10, 20, 30, 100));
}

TEST(GR32Drawing, ShiftColorHSL_WrapsHueAndMovesSaturationAndLightnessToTheirEnds)
{
    // Hue, saturation and lightness are whole numbers with 255 as the top value, not degrees or
    // fractions. The odd alpha of 77 shows whether a shift carries alpha through.
    const TColor32 start = SetAlpha(HSLToRGB(250, 200, 128), 77);
    int h, s, l;
    RGBToHSL(start, h, s, l);
    // Conversion to RGB and back may move the hue by one step, so the checks below start from the
    // measured h and not from 250.
    ASSERT_NEAR(h, 250, 1);

    int h2, s2, l2;
    RGBToHSL(ShiftColorHSL(start, 20, 0, 0), h2, s2, l2);
    EXPECT_NEAR(h2, h + 20 - 256, 1); // 250 + 20 wraps to 14
    EXPECT_NEAR(s2, s, 2);
    EXPECT_NEAR(l2, l, 1);

    const TColor32 grey = ShiftColorHSL(start, 0, -100, 0);
    EXPECT_EQ(RedComponent(grey), GreenComponent(grey));
    EXPECT_EQ(GreenComponent(grey), BlueComponent(grey));
    // The lightness shift is not simply added: 128 + 100 would stop at 228, but 100 has to reach
    // white. Hue differs in this, as its shift of 20 is added directly.
    EXPECT_EQ(ShiftColorHSL(start, 0, 0, 100), Color32(255, 255, 255, 77));
    EXPECT_EQ(ShiftColorHSL(start, -30, 0, -100), Color32(0, 0, 0, 77));
    EXPECT_EQ(AlphaComponent(ShiftColorHSL(start, 5, 5, 5)), 77);
}

// Frame folders drawn for a 100 x 60 landscape frame whose window leaves a border of 10 pixels
// left and right and 6 above and below.
class GR32FrameTest : public TempHomeTest
{
protected:
    static constexpr TColor32 frameColor = Color32(200, 0, 0);
    static constexpr TColor32 pictureColor = Color32(0, 160, 0);

    // Writes the chosen pictures into a new folder and returns its path with a closing slash,
    // because file names are joined to it directly. With both flags false the result is an empty
    // folder.
    QString makeFrame(const QString &name, bool withFrame, bool withMask)
    {
        const QString folder = filePath(name) + QLatin1Char('/');
        QDir().mkpath(folder);
        const QRect window(10, 6, 80, 48);
        if (withFrame) {
            TBitmap32 frame(100, 60);
            frame.Clear(frameColor);
            // Alpha 0 cuts the opening: columns 10 to 89 and rows 6 to 53. The mask marks the same
            // area in white on black.
            frame.FillRect(window, 0);
            SavePngFile(frame, folder + QStringLiteral("frame.png"));
        }
        if (withMask) {
            TBitmap32 mask(100, 60);
            mask.Clear(Color32(0, 0, 0));
            mask.FillRect(window, Color32(255, 255, 255));
            SavePngFile(mask, folder + QStringLiteral("alpha.png"));
        }
        return folder;
    }
};

TEST_F(GR32FrameTest, ApplyPictureFrame_ScalesTheFrameAroundThePicture)
{
    // Margins grow with the picture and are rounded. For "both", 9 x 200 / 82 gives 22 and 5 x 120
    // / 50 gives 12, so the result is 200 + 44 by 120 + 24. For "mask", the margins 11 and 7 leave
    // an opening of 78 x 46, and 11 x 200 / 78 gives 28. For "square" the two sides scale
    // separately: 9 x 150 / 82 gives 16, 5 x 150 / 50 gives 15.
    const struct
    {
        const char *name;
        bool frame, mask;
        QSize picture;
        QRect inside;
        QSize result;
        TColor32 corner;
    } cases[] = {
        // The centre walks stop at column 9 and row 5: margins 9 x 200 / 82 and 5 x 120 / 50.
        {"both", true, true, {200, 120}, {22, 12, 200, 120}, {244, 144}, frameColor},
        // The mask alone counts its black columns and rows, plus one.
        {"mask", false, true, {200, 120}, {28, 18, 200, 120}, {256, 156}, 0},
        {"frame", true, false, {200, 120}, {22, 12, 200, 120}, {244, 144}, frameColor},
        // A portrait picture takes the transposed frame.
        {"portrait", true, true, {120, 200}, {12, 22, 120, 200}, {144, 244}, frameColor},
        // A square one keeps it as drawn.
        {"square", true, true, {150, 150}, {16, 15, 150, 150}, {182, 180}, frameColor},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = makeFrame(QString::fromLatin1(c.name), c.frame, c.mask);
        TBitmap32 picture(c.picture.width(), c.picture.height());
        picture.Clear(pictureColor);
        // The picture is enlarged in place. The returned rectangle tells where the original
        // content now lies, and its size must equal the size before the call.
        const QRect inside = ApplyPictureFrame(picture, folder, 0);
        EXPECT_EQ(inside, c.inside);
        EXPECT_EQ(QSize(picture.Width(), picture.Height()), c.result);
        EXPECT_EQ(picture.Pixel(0, 0), c.corner);
        EXPECT_EQ(picture.Pixel(inside.center().x(), inside.center().y()), pictureColor);
    }
}

TEST_F(GR32FrameTest, ApplyPictureFrame_SimpleBorderAndEmptyFolders)
{
    // The simple border ignores whatever pictures its folder holds.
    const QString simple = makeFrame(QStringLiteral("FRM-SYS-0000-CssSimpleBorder"), true, true);
    TBitmap32 picture(30, 20);
    picture.Clear(pictureColor);
    // The folder name decides here: both PNG files exist, yet the picture must keep its size. The
    // line is drawn over the outermost pixels, so (0, 0) turns black while (1, 1) keeps the
    // picture.
    EXPECT_EQ(ApplyPictureFrame(picture, simple, 0), QRect(0, 0, 30, 20));
    EXPECT_EQ(QSize(picture.Width(), picture.Height()), QSize(30, 20));
    for (const QPoint p : {QPoint(0, 0), QPoint(29, 10), QPoint(15, 19), QPoint(0, 19)})
        EXPECT_EQ(picture.Pixel(p.x(), p.y()), Color32(0, 0, 0));
    EXPECT_EQ(picture.Pixel(1, 1), pictureColor);

    const QString empty = makeFrame(QStringLiteral("empty"), false, false);
    TBitmap32 untouched(30, 20);
    untouched.Clear(pictureColor);
    const QImage before = untouched.ToImage();
    EXPECT_EQ(ApplyPictureFrame(untouched, empty, 0), QRect(0, 0, 30, 20));
    EXPECT_EQ(untouched.ToImage(), before);

    // A mask without any window would need an endless scale: the picture stays as it is.
    const QString blind = makeFrame(QStringLiteral("blind"), false, false);
    TBitmap32 black(100, 60);
    black.Clear(Color32(0, 0, 0));
    SavePngFile(black, blind + QStringLiteral("alpha.png"));
    // The bitmap from the empty folder case is used again, so it must still equal the copy taken
    // before both calls.
    EXPECT_EQ(ApplyPictureFrame(untouched, blind, 0), QRect(0, 0, 30, 20));
    EXPECT_EQ(untouched.ToImage(), before);
}

} // namespace sNKGR32Drawing_test
