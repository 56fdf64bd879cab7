/*
 * Renders styled text into bitmaps, blurs and blends them, shifts colours through HSL and puts
 * picture frames around images. RenderTextBitmap draws the plain text with QPainter and then runs
 * the effects over the pixels in a fixed order. A shadow is a coloured copy of the text's alpha,
 * moved, blurred and laid beneath it. The blending routines share BlendPixel, and
 * ApplyPictureFrame combines the mask, margin and blending steps. The routines change the bitmap
 * passed to them in place.
 */
#include "SharedUni/sNKGR32Drawing.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKGR32Transform.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

// A partly transparent foreground is mixed as if the background were opaque, and the result has
// alpha 255. Only a foreground of alpha 0 lets the background's own alpha through.
TColor32 BlendPixel(TColor32 Foreground, TColor32 Background)
{
    const int a = AlphaComponent(Foreground);
    if (a == 0)
        return Background;
    if (a == 255)
        return Foreground;
    // Adding 127 before the division rounds to nearest: 255 over 0 at alpha 128 gives (32640 +
    // 127) / 255 = 128.
    const auto mix = [a](int f, int b) { return (f * a + b * (255 - a) + 127) / 255; };
    return Color32(mix(RedComponent(Foreground), RedComponent(Background)),
                   mix(GreenComponent(Foreground), GreenComponent(Background)),
                   mix(BlueComponent(Foreground), BlueComponent(Background)), 255);
}

static TColor32 colorToColor32(TColor Color)
{
    // A TColor is read with red in the low byte, the reverse of TColor32: 0x0000FF becomes
    // 0xFFFF0000, opaque red.
    const TColor rgb = ColorToRGB(Color);
    return Color32(rgb & 0xFF, rgb >> 8 & 0xFF, rgb >> 16 & 0xFF, 255);
}

// The lines of a text as a list of lines sees them: no line for an empty text, and no empty
// line after a final line break.
static QStringList textLines(const QString &Text)
{
    if (Text.isEmpty())
        return {};
    // CR LF stands first in the pattern so that it counts as one break, not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = Text.split(breaks);
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// The size is settled before drawing, with room for borders and shadow offset, because the shadow
// and stroke steps work inside the existing bitmap.
void RenderTextBitmap(TBitmap32 &Bitmap, const QString &Text, const TNKTextStyle &Style,
                      float Angle, int CharSet)
{
    Q_UNUSED(CharSet);
    // The markers are replaced before measuring, so the width is that of the characters drawn:
    // "((c))" takes the room of one sign.
    QString s = Text;
    s.replace(QStringLiteral("((c))"), QStringLiteral("\u00A9"), Qt::CaseInsensitive);
    s.replace(QStringLiteral("((r))"), QStringLiteral("\u00AE"), Qt::CaseInsensitive);
    s.replace(QStringLiteral("<<"), QStringLiteral("\u00AB"));
    s.replace(QStringLiteral(">>"), QStringLiteral("\u00BB"));
    const QStringList lines = textLines(s);

    const QFont font = TextStyleFont(Style);
    const QFontMetrics metrics(font);
    int textWidth = 0;
    for (const QString &line : lines)
        textWidth = std::max(textWidth, metrics.horizontalAdvance(line));
    const int lineHeight = metrics.height();

    int ox = 0, oy = 0, extraW = 0, extraH = 0;
    // The bitmap grows by the size of the shadow offset, and a negative offset also moves the text
    // away from the left or top edge: FShadowDx of -3 gives ox 3 and extraW 3, so the shadow still
    // starts at the border.
    if (Style.FShadow) {
        ox = Style.FShadowDx < 1 ? -Style.FShadowDx : 0;
        oy = Style.FShadowDy < 1 ? -Style.FShadowDy : 0;
        extraW = std::abs(Style.FShadowDx);
        extraH = std::abs(Style.FShadowDy);
    }
    const int width = textWidth + 2 * Style.FHBorder + extraW;
    const int height = int(lines.size()) * lineHeight + 2 * Style.FVBorder + extraH;
    // An empty text without borders or shadow offset ends here, since there is nothing for the
    // effects to work on.
    if (width <= 0 || height <= 0) {
        Bitmap.SetSize(0, 0);
        return;
    }

    // QPainter draws on premultiplied pixels; Assign below converts them to the straight alpha
    // that the effects expect.
    QImage canvas(width, height, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    {
        // The inner block ends the painter before the canvas is read.
        QPainter painter(&canvas);
        painter.setFont(font);
        const TColor32 c = colorToColor32(Style.FFontColor);
        painter.setPen(QColor(RedComponent(c), GreenComponent(c), BlueComponent(c)));
        for (int i = 0; i < lines.size(); ++i)
            painter.drawText(Style.FHBorder + ox,
                             Style.FVBorder + oy + i * lineHeight + metrics.ascent(), lines[i]);
    }
    Bitmap.SetSize(width, height);
    Bitmap.Assign(canvas);

    // FAntiAlias counts in tenths on top of a base of 0.4: a value of 5 blurs with a sigma of 0.9.
    if (Style.FAntiAlias > 0)
        GaussianBlur(Bitmap, Style.FAntiAlias / 10.0 + 0.4, 1.0);
    // A stroke is a shadow without offset. It comes before the shadow, so the shadow is cast by
    // the stroked text.
    if (Style.FStroke)
        AddTextShadow(Bitmap, 0, 0, Style.FStrokeDiffusion, Style.FStrokeOpacity,
                      colorToColor32(Style.FStrokeColor));
    if (Style.FShadow)
        AddTextShadow(Bitmap, Style.FShadowDx, Style.FShadowDy, Style.FShadowDiffusion,
                      Style.FShadowOpacity, colorToColor32(Style.FShadowColor));
    if (Style.FEffectMirror)
        AddReflection(Bitmap, 0, Bitmap.Height(), 7);
    if (Angle != 0.0f) {
        Bitmap.SetResamplerName(QStringLiteral("TLinearResampler"));
        RotateBitmap(Bitmap, nullptr, Angle, false);
    }
}

// Fills in normalised Gaussian weights for the offsets -100 to 100, stored at index offset + 100,
// then chooses the radius beyond which they are ignored. Sigma is a divisor and must not be 0.
void BuildGaussianKernel(TGaussianKernel &Kernel, double Sigma, int Range, double Precision)
{
    float sum = 0.0f;
    for (int j = -100; j <= 100; ++j) {
        const float x = float(j) / float(Sigma);
        const float w = std::exp(-x * x / 2.0f);
        Kernel.Weights[std::size_t(j + 100)] = w;
        sum += w;
    }
    for (float &w : Kernel.Weights)
        w /= sum;

    // Walks inwards from offset 100, adding up both tails until they reach the threshold. With
    // Sigma 1 and a threshold of 0.005, the offsets from 4 outwards add about 0.0003, offset 3
    // lifts the sum to about 0.009, and the radius becomes 2.
    const double threshold = Precision / (2.0 * Range);
    double t = 0.0;
    int k = 100;
    while (t < threshold && k >= 2) {
        t += 2.0 * Kernel.Weight(k);
        --k;
    }
    Kernel.Radius = std::max(1, k);

    // The weights kept are scaled to add up to 1 again; without this the cut tails would make each
    // pass slightly darker and more transparent.
    float inner = 0.0f;
    for (int j = -Kernel.Radius; j <= Kernel.Radius; ++j)
        inner += Kernel.Weight(j);
    for (int j = -Kernel.Radius; j <= Kernel.Radius; ++j)
        Kernel.Weights[std::size_t(j + 100)] /= inner;
}

// One pass of GaussianBlur over Count pixels that lie Step apart from First.
static void blurLine(TColor32 *First, int Count, int Step, const TGaussianKernel &Kernel,
                     double AlphaFactor)
{
    const int k = Kernel.Radius;
    for (int p = 0; p < Count; ++p) {
        double r = 0, g = 0, b = 0, a = 0;
        for (int i = -k; i <= k; ++i) {
            // Positions outside the line use its first or last pixel, so the edges do not fade
            // towards black.
            const int q = std::clamp(p - i, 0, Count - 1);
            const TColor32 c = First[std::ptrdiff_t(q) * Step];
            const double w = Kernel.Weight(i);
            r += w * RedComponent(c);
            g += w * GreenComponent(c);
            b += w * BlueComponent(c);
            a += w * AlphaComponent(c);
        }
        First[std::ptrdiff_t(p) * Step] =
            Color32(ClampTrunc(0, 255, r), ClampTrunc(0, 255, g), ClampTrunc(0, 255, b),
                    ClampTrunc(0, 255, a * AlphaFactor));
    }
}

// Blurs along the rows and then down the columns. AlphaFactor is applied in each of the two
// passes, so 0.5 leaves about a quarter of the alpha.
void GaussianBlur(TBitmap32 &Bitmap, double Sigma, double AlphaFactor)
{
    if (Bitmap.Empty())
        return;
    TGaussianKernel kernel;
    BuildGaussianKernel(kernel, Sigma);
    const int W = Bitmap.Width(), H = Bitmap.Height();
    for (int y = 0; y < H; ++y)
        blurLine(Bitmap.ScanLine(y), W, 1, kernel, AlphaFactor);
    // Column steps of W pixels work because rows of 32-bit pixels have no padding in a QImage.
    TColor32 *bits = Bitmap.ScanLine(0);
    for (int x = 0; x < W; ++x)
        blurLine(bits + x, H, W, kernel, AlphaFactor);
}

// Shifts the pixel memory by Dx + Dy x width pixels; the vacated pixels keep their values.
static void rollBitmap(TBitmap32 &Bitmap, int Dx, int Dy)
{
    if (Bitmap.Empty())
        return;
    const long long count = (long long)Bitmap.Width() * Bitmap.Height();
    // The shift treats the pixels as one long run, so what leaves a row on the right enters the
    // next one on the left: at width 10, Dx 2 and Dy 1 shift by 12, and column 9 of row 0 lands in
    // column 1 of row 2.
    const long long shift = (long long)Dx + (long long)Dy * Bitmap.Width();
    // A shift by the whole bitmap or more leaves it unchanged.
    if (shift == 0 || std::llabs(shift) >= count)
        return;
    TColor32 *bits = Bitmap.ScanLine(0);
    // Source and destination overlap, which memmove allows and memcpy does not.
    if (shift > 0)
        std::memmove(bits + shift, bits, std::size_t(count - shift) * sizeof(TColor32));
    else
        std::memmove(bits, bits - shift, std::size_t(count + shift) * sizeof(TColor32));
}

// Builds the shadow in a separate bitmap of the same size and then puts the original pixels on top
// of it. Nothing is enlarged here, so the caller must have left room for the offset and the blur.
void AddTextShadow(TBitmap32 &Bitmap, int Dx, int Dy, double Diffusion, double Opacity,
                   TColor32 Color)
{
    TBitmap32 work;
    ColorizeAlphaMask(work, Bitmap, Color, false);
    rollBitmap(work, Dx, Dy);
    GaussianBlur(work, Diffusion, Opacity);
    BlendOverBitmap(Bitmap, work);
}

void MatchBitmapSize(TBitmap32 &Target, const TBitmap32 &Source)
{
    // SetSize clears the pixels, so a target that already has the right size keeps its contents.
    if (Target.Width() != Source.Width() || Target.Height() != Source.Height())
        Target.SetSize(Source.Width(), Source.Height());
}

// Gives each target pixel the colour of Color and the alpha of the source pixel; the source's own
// colours play no part. With ScaleByColorAlpha, Color's alpha weakens the result: 128 under a
// colour alpha of 128 becomes 64.
void ColorizeAlphaMask(TBitmap32 &Target, const TBitmap32 &Source, TColor32 Color,
                       bool ScaleByColorAlpha)
{
    MatchBitmapSize(Target, Source);
    const int colorAlpha = AlphaComponent(Color);
    const bool scale = ScaleByColorAlpha && colorAlpha < 255;
    for (int y = 0; y < Source.Height(); ++y) {
        const TColor32 *from = Source.ScanLine(y);
        TColor32 *to = Target.ScanLine(y);
        for (int x = 0; x < Source.Width(); ++x) {
            int a = AlphaComponent(from[x]);
            if (scale)
                a = ClampByte(MulDiv(a, colorAlpha, 255));
            to[x] = SetAlpha(Color, a);
        }
    }
}

// Bitmap is the upper layer and also receives the result; Other lies beneath it.
void BlendOverBitmap(TBitmap32 &Bitmap, const TBitmap32 &Other)
{
    // Works on a copy because a size mismatch makes MatchBitmapSize clear it: Other stays intact,
    // but its pixels then count as transparent.
    TBitmap32 background = Other;
    MatchBitmapSize(background, Bitmap);
    for (int y = 0; y < Bitmap.Height(); ++y) {
        TColor32 *line = Bitmap.ScanLine(y);
        const TColor32 *under = background.ScanLine(y);
        for (int x = 0; x < Bitmap.Width(); ++x)
            line[x] = BlendPixel(line[x], under[x]);
    }
}

void BlendBitmapOnColor32(TBitmap32 &Bitmap, TColor32 Color)
{
    for (int y = 0; y < Bitmap.Height(); ++y) {
        TColor32 *line = Bitmap.ScanLine(y);
        for (int x = 0; x < Bitmap.Width(); ++x)
            line[x] = BlendPixel(line[x], Color);
    }
}

void BlendBitmapOnColor(TBitmap32 &Bitmap, TColor Color)
{
    BlendBitmapOnColor32(Bitmap, colorToColor32(Color));
}

void BlendBitmapAt(TBitmap32 &Dst, const TBitmap32 &Src, int X, int Y)
{
    // Clipping keeps both bitmaps' indexes in range, for negative positions too: with X = -5,
    // column 0 of Dst reads column 5 of Src.
    const QRect area = QRect(X, Y, Src.Width(), Src.Height()).intersected(Dst.BoundsRect());
    if (area.isEmpty())
        return;
    const int master = Src.MasterAlpha();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const TColor32 *from = Src.ScanLine(y - Y);
        TColor32 *to = Dst.ScanLine(y);
        for (int x = area.left(); x <= area.right(); ++x) {
            TColor32 c = from[x - X];
            // The master alpha scales the pixel's alpha before blending. The draw mode is not
            // consulted here.
            if (master < 255)
                c = SetAlpha(c, MulDiv(AlphaComponent(c), master, 255));
            to[x] = BlendPixel(c, to[x]);
        }
    }
}

// All three results lie in 0 to 255, with 256 hue steps to a full turn. Pure red gives H 0, S 255,
// L 127, and pure blue gives H 171.
void RGBToHSL(TColor32 Color, int &H, int &S, int &L)
{
    const int r = RedComponent(Color), g = GreenComponent(Color), b = BlueComponent(Color);
    const int cmax = std::max({r, g, b}), cmin = std::min({r, g, b});
    L = (cmax + cmin) / 2;
    // A grey has no hue, and leaving here avoids dividing by a difference of 0.
    if (cmax == cmin) {
        H = S = 0;
        return;
    }
    const int d = cmax - cmin;
    S = L <= 127 ? d * 255 / (cmax + cmin) : d * 255 / (510 - cmax - cmin);
    // The hue is counted in sixths of a turn: red lies at 0, green at 2 and blue at 4, and the
    // other two channels move it up to one step either way.
    double h;
    if (r == cmax)
        h = double(g - b) / d;
    else if (g == cmax)
        h = 2.0 + double(b - r) / d;
    else
        h = 4.0 + double(r - g) / d;
    if (h < 0)
        h += 6.0;
    // The mask turns a hue that rounds up to 256 back into 0.
    H = int(std::lround(h * 256.0 / 6.0)) & 0xFF;
}

// The hue is divided by 256 because it is cyclic, the other two by 255 because they have end
// points. Integer steps make the round trip inexact: pure red through RGBToHSL has L 127 and comes
// back as 254, 0, 0.
TColor32 HSLToRGB(int H, int S, int L)
{
    const double h = H / 256.0, s = S / 255.0, l = L / 255.0;
    if (S == 0) {
        const int v = ClampByte(int(std::lround(255.0 * l)));
        return Color32(v, v, v);
    }
    const double m2 = l <= 0.5 ? l * (1.0 + s) : l + s - l * s;
    const double m1 = 2.0 * l - m2;
    const auto channel = [&](double hue) {
        // Brings the hue back into one turn, as the offsets of a third for red and blue can leave
        // it.
        hue -= std::floor(hue);
        double v;
        if (6.0 * hue < 1.0)
            v = m1 + (m2 - m1) * hue * 6.0;
        else if (2.0 * hue < 1.0)
            v = m2;
        else if (3.0 * hue < 2.0)
            v = m1 + (m2 - m1) * (2.0 / 3.0 - hue) * 6.0;
        else
            v = m1;
        return ClampByte(int(std::lround(255.0 * v)));
    };
    return Color32(channel(h + 1.0 / 3.0), channel(h), channel(h - 1.0 / 3.0));
}

// Percent is a share of the distance left to the end of the range, not of 255: from 100, -50 gives
// 50 and 20 gives 100 + 31 = 131.
static int shiftTowardsEdge(int Value, int Percent)
{
    if (Percent < 0)
        return ClampByte(Value + MulDiv(Value, Percent, 100));
    if (Percent > 0)
        return ClampByte(Value + MulDiv(255 - Value, Percent, 100));
    return Value;
}

// DH is in steps of 1/256 turn, while DS and DL are percentages for shiftTowardsEdge. The alpha is
// put back at the end because HSLToRGB returns opaque colours.
TColor32 ShiftColorHSL(TColor32 Color, int DH, int DS, int DL)
{
    int h, s, l;
    RGBToHSL(Color, h, s, l);
    h += DH;
    // One correction is enough for DH from -256 to 256; HSLToRGB folds whatever lies beyond.
    if (h > 255)
        h -= 256;
    else if (h < 0)
        h += 256;
    s = shiftTowardsEdge(s, DS);
    l = shiftTowardsEdge(l, DL);
    return SetAlpha(HSLToRGB(h, s, l), AlphaComponent(Color));
}

// Frames are drawn for landscape pictures; the transposition fits them to portrait ones.
static void transpose(TBitmap32 &Bitmap)
{
    if (Bitmap.Empty())
        return;
    // Starting from a copy keeps the drawing properties, which SetSize leaves alone.
    TBitmap32 turned = Bitmap;
    turned.SetSize(Bitmap.Height(), Bitmap.Width());
    for (int y = 0; y < Bitmap.Height(); ++y) {
        const TColor32 *line = Bitmap.ScanLine(y);
        // Pixel (x, y) moves to (y, x), a mirroring along the diagonal rather than a rotation.
        for (int x = 0; x < Bitmap.Width(); ++x)
            turned.ScanLine(x)[y] = line[x];
    }
    Bitmap = turned;
}

// The border widths around a frame's opening, each measured inwards from its own edge.
struct TFrameWindow
{
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// Walks from the centre of Bitmap towards each edge, stopping at the first pixel that IsWall
// accepts.
template <typename F>
static TFrameWindow walkFromCentre(const TBitmap32 &Bitmap, F IsWall)
{
    // Only the middle row and middle column are examined. In a frame 100 wide with walls in
    // columns 0-9 and 90-99, the walks stop at 9 and 90, so Left and Right are both 9 and the
    // window includes one wall pixel on each side. Without a wall the walk ends at the edge and
    // the border is 0.
    const int fw = Bitmap.Width(), fh = Bitmap.Height();
    const int cx = fw / 2, cy = fh / 2;
    TFrameWindow w;
    int x = cx;
    while (x > 0 && !IsWall(Bitmap.Pixel(x, cy)))
        --x;
    w.Left = x;
    x = cx;
    while (x < fw - 1 && !IsWall(Bitmap.Pixel(x, cy)))
        ++x;
    w.Right = fw - x - 1;
    int y = cy;
    while (y > 0 && !IsWall(Bitmap.Pixel(cx, y)))
        --y;
    w.Top = y;
    y = cy;
    while (y < fh - 1 && !IsWall(Bitmap.Pixel(cx, y)))
        ++y;
    w.Bottom = fh - y - 1;
    return w;
}

static bool isOpaqueBlack(TColor32 C)
{
    // The match is exact: a very dark grey or a black that is not fully opaque is no wall.
    return C == 0xFF000000u;
}

// The count of black columns (or rows) at one edge of the mask, plus one.
static TFrameWindow maskBorders(const TBitmap32 &Mask)
{
    const int fw = Mask.Width(), fh = Mask.Height();
    const auto columnBlack = [&](int x) {
        for (int y = 0; y < fh; ++y)
            if (!isOpaqueBlack(Mask.Pixel(x, y)))
                return false;
        return true;
    };
    const auto rowBlack = [&](int y) {
        for (int x = 0; x < fw; ++x)
            if (!isOpaqueBlack(Mask.Pixel(x, y)))
                return false;
        return true;
    };
    TFrameWindow w;
    // Each count stops at half the size. An entirely black mask thus gets borders that leave no
    // opening, which ApplyPictureFrame rejects.
    while (w.Left < fw / 2 && columnBlack(w.Left))
        ++w.Left;
    while (w.Right < fw / 2 && columnBlack(fw - 1 - w.Right))
        ++w.Right;
    while (w.Top < fh / 2 && rowBlack(w.Top))
        ++w.Top;
    while (w.Bottom < fh / 2 && rowBlack(fh - 1 - w.Bottom))
        ++w.Bottom;
    // The extra one takes the first column or row that is not all black into the border: 10 black
    // columns give 11.
    ++w.Left;
    ++w.Right;
    ++w.Top;
    ++w.Bottom;
    return w;
}

// Returns where the original picture lies in the framed bitmap, or its plain bounds when it was
// not enlarged. The window is measured in the frame's own pixels, scaled to fit the picture, and
// turned into margins; then the mask and the frame are stretched over the whole.
QRect ApplyPictureFrame(TBitmap32 &Bitmap, const QString &FrameDir, TColor32 FillColor)
{
    QRect result = Bitmap.BoundsRect();
    const int W = Bitmap.Width(), H = Bitmap.Height();
    if (FrameDir.contains(QStringLiteral("FRM-SYS-0000-CssSimpleBorder"), Qt::CaseInsensitive)) {
        if (!Bitmap.Empty()) {
            const TColor32 black = Color32(0, 0, 0);
            // This border is drawn over the picture's outermost pixels, so its size and the
            // returned rectangle stay the same.
            Bitmap.FillRect(QRect(0, 0, W, 1), black);
            Bitmap.FillRect(QRect(0, H - 1, W, 1), black);
            Bitmap.FillRect(QRect(0, 0, 1, H), black);
            Bitmap.FillRect(QRect(W - 1, 0, 1, H), black);
        }
        return result;
    }
    const QString dir =
        FrameDir.endsWith(QLatin1Char('/')) ? FrameDir : FrameDir + QLatin1Char('/');
    const QString frameFile = dir + QStringLiteral("frame.png");
    const QString maskFile = dir + QStringLiteral("alpha.png");
    const bool hasFrame = QFileInfo(frameFile).isFile();
    const bool hasMask = QFileInfo(maskFile).isFile();
    if ((!hasFrame && !hasMask) || Bitmap.Empty())
        return result;

    TBitmap32 frame, mask;
    if (hasFrame)
        LoadPngFile(frame, frameFile);
    if (hasMask)
        LoadPngFile(mask, maskFile);
    // Frame and mask must share one size here, because the window measured in the mask is also
    // applied to the frame.
    if (hasFrame && hasMask)
        ResizeBitmapTo(mask, frame.Width(), frame.Height(), QStringLiteral("TLinearResampler"),
                       false);
    // Done before measuring, so that the window's sides already refer to the turned frame. An
    // image that was not loaded is empty and stays so.
    if (W < H) {
        transpose(frame);
        transpose(mask);
    }

    TFrameWindow window;
    int fw, fh;
    // The mask decides the window when there is one; a frame alone is searched for its first fully
    // opaque pixels.
    if (hasMask) {
        window = hasFrame ? walkFromCentre(mask, isOpaqueBlack) : maskBorders(mask);
        fw = mask.Width();
        fh = mask.Height();
    } else {
        window = walkFromCentre(frame, [](TColor32 c) { return AlphaComponent(c) == 255; });
        fw = frame.Width();
        fh = frame.Height();
    }
    // A frame without a window cannot hold the picture.
    if (fw - window.Left - window.Right <= 0 || fh - window.Top - window.Bottom <= 0)
        return result;
    // The scale makes the window exactly cover the picture. For a picture 800 wide and a frame 100
    // wide with borders of 10, sx is 800 / 80 = 10, so the left and right margins are 100 each.
    const float sx = float(W) / float(fw - window.Left - window.Right);
    const float sy = float(H) / float(fh - window.Top - window.Bottom);
    const int left = int(std::nearbyint(float(window.Left) * sx));
    const int top = int(std::nearbyint(float(window.Top) * sy));
    const int right = int(std::nearbyint(float(window.Right) * sx));
    const int bottom = int(std::nearbyint(float(window.Bottom) * sy));
    AddBitmapMargins(Bitmap, left, top, right, bottom, FillColor);
    result.translate(left, top);

    // Read again because the margins have changed the size.
    const int NW = Bitmap.Width(), NH = Bitmap.Height();
    if (hasMask) {
        ResizeBitmapTo(mask, NW, NH, QStringLiteral("TLinearResampler"), false);
        for (int y = 0; y < NH; ++y) {
            TColor32 *line = Bitmap.ScanLine(y);
            const TColor32 *m = mask.ScanLine(y);
            for (int x = 0; x < NW; ++x) {
                // The weights add up to 256, so white keeps a brightness of 255 and leaves the
                // alpha unchanged, while black makes the pixel transparent.
                const int lum = (61 * RedComponent(m[x]) + 174 * GreenComponent(m[x]) +
                                 21 * BlueComponent(m[x])) /
                                256;
                line[x] = SetAlpha(line[x], ClampByte(MulDiv(AlphaComponent(line[x]), lum, 255)));
            }
        }
    }
    if (hasFrame) {
        ResizeBitmapTo(frame, NW, NH, QStringLiteral("TLinearResampler"), false);
        // The masked picture goes beneath the frame first, and FillColor then fills what is still
        // transparent; the other way round, the fill would hide the picture.
        BlendOverBitmap(frame, Bitmap);
        BlendBitmapOnColor32(frame, FillColor);
        // Copying only the pixels keeps Bitmap's own drawing properties instead of taking over the
        // frame's.
        for (int y = 0; y < NH; ++y)
            std::copy(frame.ScanLine(y), frame.ScanLine(y) + NW, Bitmap.ScanLine(y));
    }
    return result;
}
