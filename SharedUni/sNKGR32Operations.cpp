/*
 * Resizes, crops, pads, turns, recolours and distorts 32-bit bitmaps, in most cases changing the
 * bitmap passed in. Stretching runs from the resampler name through filterKindOf to a filter, from
 * there through axisTaps to a weight table for each axis, and then through stretchDraw, which
 * mixes rows first and columns second. stretchDraw takes the resampler, draw mode and master alpha
 * from the bitmap itself, so callers set these before they call it. Simple colour changes go
 * through forEachColor, which leaves alpha alone. Effects that move pixels or mix neighbours read
 * from a copy, because the bitmap they write is also their input.
 */
#include "SharedUni/sNKGR32Operations.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKWinCompat.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <vector>

int ClampByte(int Value)
{
    return std::clamp(Value, 0, 255);
}

// The value comes last here, unlike in std::clamp. Crossed limits still give a defined result: Low
// for a value below Low, otherwise High.
int ClampInt(int Low, int High, int Value)
{
    return Value < Low ? Low : (Value > High ? High : Value);
}

// The limits are tested while the value is still a double, so a number too large for int is
// replaced by a limit and does not reach the conversion. Fractions are cut towards zero: 2.7 gives
// 2 and -2.7 gives -2 when the limits allow them.
int ClampTrunc(int Low, int High, double Value)
{
    if (Value > High)
        return High;
    if (Value < Low)
        return Low;
    return int(std::trunc(Value));
}

// ---- Resampling

namespace {

enum class TFilterKind { Nearest, Draft, Linear, Cosine, Spline, Lanczos, Mitchell };

// One resampling kernel. Radius is the distance from the centre beyond which Weight returns 0, in
// source pixels when enlarging; axisTaps multiplies it when shrinking.
struct TFilter
{
    double Radius;
    double (*Weight)(double);
};

// The taps of one output pixel along one axis: source indices First.. with their weights.
struct TAxisTaps
{
    // The taps of pixel i are the entries k from Offset[i] up to, but not including, Offset[i +
    // 1]. Entry k belongs to source index First[i] + k - Offset[i], so the sources of one pixel
    // are always consecutive.
    std::vector<int> First;
    std::vector<int> Offset; // into Weights, one more entry than pixels
    // The weights of each output pixel add up to 1, apart from rounding, so flat areas keep their
    // brightness.
    std::vector<float> Weights;
};

} // namespace

// The interval is open at one end so that a source pixel lying exactly on the border of two target
// pixels counts once. With 3 pixels shrunk to 2, the middle one sits at 0.5 for the first target
// and at -0.5 for the second, and goes to the second.
static double boxWeight(double X)
{
    return X >= -0.5 && X < 0.5 ? 1.0 : 0.0;
}

static double triangleWeight(double X)
{
    X = std::fabs(X);
    return X < 1.0 ? 1.0 - X : 0.0;
}

static double cosineWeight(double X)
{
    X = std::fabs(X);
    return X < 1.0 ? (std::cos(std::numbers::pi * X) + 1.0) / 2.0 : 0.0;
}

// A cubic B-spline. Its weight is 2/3 at the centre and 1/6 at a distance of one pixel, so it
// softens the picture even where the scale hardly changes.
static double splineWeight(double X)
{
    X = std::fabs(X);
    if (X < 1.0)
        return 2.0 / 3.0 + 0.5 * X * X * X - X * X;
    if (X < 2.0) {
        const double t = 2.0 - X;
        return t * t * t / 6.0;
    }
    return 0.0;
}

// The quotient is 0/0 at zero, where its limit is 1.
static double sinc(double X)
{
    if (std::fabs(X) < 1e-9)
        return 1.0;
    const double px = std::numbers::pi * X;
    return std::sin(px) / px;
}

// The weight is negative between 1 and 2, which sharpens edges but can push a mixed channel below
// 0 or above 255. stretchDraw clamps its results for this reason.
static double lanczosWeight(double X)
{
    X = std::fabs(X);
    return X < 3.0 ? sinc(X) * sinc(X / 3.0) : 0.0;
}

// The Mitchell-Netravali cubic with B = C = 1/3. It gives 8/9 at the centre and 1/18 at a distance
// of one pixel, so a sample and its two neighbours add up to 1. It also has small negative weights
// between 1 and 2.
static double mitchellWeight(double X)
{
    constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
    X = std::fabs(X);
    if (X < 1.0)
        return ((12 - 9 * B - 6 * C) * X * X * X + (-18 + 12 * B + 6 * C) * X * X + (6 - 2 * B)) /
               6.0;
    if (X < 2.0)
        return ((-B - 6 * C) * X * X * X + (6 * B + 30 * C) * X * X + (-12 * B - 48 * C) * X +
                (8 * B + 24 * C)) /
               6.0;
    return 0.0;
}

// The comparison is exact, including case. An unknown name counts as linear, so a bitmap with any
// resampler name can still be stretched.
static TFilterKind filterKindOf(const QString &ResamplerName)
{
    static const std::pair<const char *, TFilterKind> kinds[] = {
        {"TNearestResampler", TFilterKind::Nearest}, {"TDraftResampler", TFilterKind::Draft},
        {"TLinearResampler", TFilterKind::Linear},   {"TCosineKernel", TFilterKind::Cosine},
        {"TSplineKernel", TFilterKind::Spline},      {"TLanczosKernel", TFilterKind::Lanczos},
        {"TMitchellKernel", TFilterKind::Mitchell},
    };
    for (const auto &[name, kind] : kinds)
        if (ResamplerName == QLatin1String(name))
            return kind;
    return TFilterKind::Linear;
}

// Builds the tap table of one axis; stretchDraw calls it once for the width and once for the
// height. Both sizes must be at least 1, since DstSize divides and SrcSize - 1 is used as the last
// index.
static TAxisTaps axisTaps(int SrcSize, int DstSize, TFilterKind Kind)
{
    TAxisTaps taps;
    taps.First.reserve(DstSize);
    taps.Offset.reserve(DstSize + 1);
    taps.Offset.push_back(0);
    const double scale = double(SrcSize) / DstSize;
    if (Kind == TFilterKind::Nearest) {
        for (int i = 0; i < DstSize; ++i) {
            // Picks the source pixel under the centre of the target pixel: shrinking 4 to 2 takes
            // pixels 1 and 3. The minimum keeps a product that rounds up to SrcSize inside the
            // row.
            taps.First.push_back(std::min(SrcSize - 1, int((i + 0.5) * scale)));
            taps.Weights.push_back(1.0f);
            taps.Offset.push_back(int(taps.Weights.size()));
        }
        return taps;
    }
    // Linear is the starting value, which also serves Draft when it enlarges and the default
    // branch.
    TFilter filter{1.0, triangleWeight};
    switch (Kind) {
    case TFilterKind::Draft:
        // Draft averages the covered pixels when it shrinks and interpolates when it enlarges.
        if (scale > 1.0)
            filter = {0.5, boxWeight};
        break;
    case TFilterKind::Cosine:
        filter = {1.0, cosineWeight};
        break;
    case TFilterKind::Spline:
        filter = {2.0, splineWeight};
        break;
    case TFilterKind::Lanczos:
        filter = {3.0, lanczosWeight};
        break;
    case TFilterKind::Mitchell:
        filter = {2.0, mitchellWeight};
        break;
    default:
        break;
    }
    // Shrinking widens the kernel over every source pixel that one target pixel covers.
    const double filterScale = std::max(1.0, scale);
    const double support = filter.Radius * filterScale;
    std::vector<double> window;
    for (int i = 0; i < DstSize; ++i) {
        // Pixel centres lie at half positions, so the middle of target pixel i is (i + 0.5) *
        // scale on the source axis. Without the halves the picture would shift towards one corner.
        const double center = (i + 0.5) * scale;
        const int lo = int(std::floor(center - support));
        const int hi = int(std::ceil(center + support));
        const int first = std::clamp(lo, 0, SrcSize - 1);
        const int last = std::clamp(hi, 0, SrcSize - 1);
        // Example for linear, 4 pixels to 2, first target: the centre is 1 and the support 2.
        // Sources -1, 0, 1 and 2 weigh 0.25, 0.75, 0.75 and 0.25. Source -1 folds onto pixel 0, so
        // the window is 1, 0.75, 0.25, 0, and dividing by the sum 2 gives 0.5, 0.375, 0.125, 0.
        window.assign(last - first + 1, 0.0);
        double sum = 0.0;
        for (int j = lo; j <= hi; ++j) {
            const double w = filter.Weight((j + 0.5 - center) / filterScale);
            if (w == 0.0)
                continue;
            // Beyond the edges the edge pixels repeat.
            window[std::clamp(j, 0, SrcSize - 1) - first] += w;
            sum += w;
        }
        // Weights that cancel out or are all zero cannot be normalised, so the pixel nearest to
        // the centre is taken alone.
        if (std::fabs(sum) < 1e-12) {
            window.assign(last - first + 1, 0.0);
            window[std::clamp(int(center), first, last) - first] = 1.0;
            sum = 1.0;
        }
        taps.First.push_back(first);
        for (double w : window)
            taps.Weights.push_back(float(w / sum));
        taps.Offset.push_back(int(taps.Weights.size()));
    }
    return taps;
}

// Stretches Src over the whole of a new DstWidth x DstHeight bitmap with Src's resampler. The
// filter works on premultiplied values so that the colour of transparent pixels does not bleed
// into their neighbours. In blend mode the master alpha of Src fades the result, as it would
// when mixed onto the transparent target; in opaque mode the pixels are copied.
static QImage stretchDraw(const TBitmap32 &Src, int DstWidth, int DstHeight)
{
    // Format_ARGB32 holds plain, not premultiplied, colour, which is why the final loop divides
    // the alpha out again. Clearing first makes the early return give a transparent picture.
    QImage target(DstWidth, DstHeight, QImage::Format_ARGB32);
    target.fill(0);
    if (Src.Empty() || DstWidth <= 0 || DstHeight <= 0)
        return target;
    const int srcWidth = Src.Width(), srcHeight = Src.Height();
    const TFilterKind kind = filterKindOf(Src.ResamplerName());
    const TAxisTaps xTaps = axisTaps(srcWidth, DstWidth, kind);
    const TAxisTaps yTaps = axisTaps(srcHeight, DstHeight, kind);
    const bool blend = Src.DrawMode() == TDrawMode::dmBlend;
    // Opaque mode ignores the master alpha, so 255 stands for no fading in both paths below.
    const int masterAlpha = blend ? Src.MasterAlpha() : 255;

    if (kind == TFilterKind::Nearest) {
        // One source pixel per target pixel: nothing to mix, so the pixels are copied.
        for (int j = 0; j < DstHeight; ++j) {
            const TColor32 *from = Src.ScanLine(yTaps.First[j]);
            auto *line = reinterpret_cast<TColor32 *>(target.scanLine(j));
            for (int i = 0; i < DstWidth; ++i) {
                const TColor32 c = from[xTaps.First[i]];
                line[i] = masterAlpha == 255
                              ? c
                              : SetAlpha(c, MulDiv(AlphaComponent(c), masterAlpha, 255));
            }
        }
        return target;
    }

    // Rows of Src that no target row reads are skipped.
    std::vector<char> rowUsed(srcHeight, 0);
    for (int i = 0; i < DstHeight; ++i)
        for (int k = yTaps.Offset[i]; k < yTaps.Offset[i + 1]; ++k)
            rowUsed[yTaps.First[i] + k - yTaps.Offset[i]] = 1;

    std::vector<float> row(std::size_t(srcWidth) * 4);
    // The horizontal pass comes first, so this buffer has the target's width but the source's
    // height. It takes 16 bytes per entry: a source 4000 rows high stretched to 1000 columns needs
    // 64 million bytes.
    std::vector<float> horizontal(std::size_t(DstWidth) * 4 * srcHeight);
    for (int y = 0; y < srcHeight; ++y) {
        if (!rowUsed[y])
            continue;
        const TColor32 *line = Src.ScanLine(y);
        for (int x = 0; x < srcWidth; ++x) {
            const TColor32 c = line[x];
            // Colours are scaled by alpha / 255 while alpha stays in 0..255. Mixing an opaque red
            // of 200 half and half with a clear pixel gives red 100 and alpha 127.5; multiplying
            // by 255 / 127.5 at the end restores red 200.
            const float a = float(AlphaComponent(c));
            const float f = a / 255.0f;
            float *p = &row[std::size_t(x) * 4];
            p[0] = float(BlueComponent(c)) * f;
            p[1] = float(GreenComponent(c)) * f;
            p[2] = float(RedComponent(c)) * f;
            p[3] = a;
        }
        float *out = &horizontal[std::size_t(y) * DstWidth * 4];
        for (int i = 0; i < DstWidth; ++i) {
            float acc[4] = {0, 0, 0, 0};
            const float *p = &row[std::size_t(xTaps.First[i]) * 4];
            for (int k = xTaps.Offset[i]; k < xTaps.Offset[i + 1]; ++k, p += 4) {
                const float w = xTaps.Weights[k];
                acc[0] += w * p[0];
                acc[1] += w * p[1];
                acc[2] += w * p[2];
                acc[3] += w * p[3];
            }
            std::copy(acc, acc + 4, out + std::size_t(i) * 4);
        }
    }

    const float master = float(masterAlpha) / 255.0f;
    std::vector<float> acc(std::size_t(DstWidth) * 4);
    for (int j = 0; j < DstHeight; ++j) {
        std::fill(acc.begin(), acc.end(), 0.0f);
        // The vertical pass adds whole weighted rows, so it walks the buffer in memory order and
        // does not jump from row to row for each pixel.
        for (int k = yTaps.Offset[j]; k < yTaps.Offset[j + 1]; ++k) {
            const float w = yTaps.Weights[k];
            const int y = yTaps.First[j] + k - yTaps.Offset[j];
            const float *in = &horizontal[std::size_t(y) * DstWidth * 4];
            for (std::size_t n = 0; n < acc.size(); ++n)
                acc[n] += w * in[n];
        }
        auto *line = reinterpret_cast<TColor32 *>(target.scanLine(j));
        for (int i = 0; i < DstWidth; ++i) {
            const float *p = &acc[std::size_t(i) * 4];
            const float a = p[3];
            const int alpha = ClampByte(int(std::lround(a * master)));
            // Negative kernel weights can bring alpha to zero or below, where the division that
            // follows would fail or flip the signs. Such pixels become fully clear, colour
            // included.
            if (a <= 0.0f || alpha == 0) {
                line[i] = 0;
                continue;
            }
            // The division uses alpha before the master alpha is applied, so fading changes the
            // transparency and not the colour.
            const float f = 255.0f / a;
            line[i] = Color32(ClampByte(int(std::lround(p[2] * f))),
                              ClampByte(int(std::lround(p[1] * f))),
                              ClampByte(int(std::lround(p[0] * f))), alpha);
        }
    }
    return target;
}

// An unknown name ending in "Kernel" is stored as the linear resampler. Other names are stored as
// given, and filterKindOf later reads the unknown ones as linear too.
void SetResamplerByName(TBitmap32 &Bitmap, const QString &ResamplerName)
{
    if (ResamplerName.endsWith(QLatin1String("Kernel"))) {
        static const char *const kernels[] = {"TCosineKernel", "TSplineKernel", "TLanczosKernel",
                                              "TMitchellKernel"};
        for (const char *kernel : kernels) {
            if (ResamplerName == QLatin1String(kernel)) {
                Bitmap.SetResamplerName(ResamplerName);
                return;
            }
        }
        Bitmap.SetResamplerName(QStringLiteral("TLinearResampler"));
        return;
    }
    Bitmap.SetResamplerName(ResamplerName);
}

// ---- Sizes and canvas

QSize ResizeBitmapToFit(TBitmap32 &Bitmap, int MaxWidth, int MaxHeight,
                        const QString &ResamplerName)
{
    const int W = Bitmap.Width(), H = Bitmap.Height();
    // The size before the change is the result on every path, so a caller can compare it with the
    // bitmap to see whether anything was resized.
    const QSize former(W, H);
    if (Bitmap.Empty() || (MaxWidth <= 0 && MaxHeight <= 0))
        return former;
    QSize size;
    if (MaxHeight <= 0) {
        // A width limit alone only shrinks: a height of 0 would leave no picture at all.
        if (W <= MaxWidth)
            return former;
        size = QSize(MaxWidth, MulDiv(H, MaxWidth, W));
    } else {
        // Without a width limit this test cannot succeed, so a height limit alone sets the height
        // exactly and may also enlarge: 100 x 50 with a height of 100 becomes 200 x 100.
        if (W <= MaxWidth && H <= MaxHeight)
            return former;
        // The side with the smaller ratio decides. For 400 x 200 into 100 x 100 the ratios are 0.5
        // for the height and 0.25 for the width, so the width decides and the result is 100 x 50.
        if (MaxWidth > 0 && double(MaxHeight) / H > double(MaxWidth) / W)
            size = QSize(MulDiv(W, MaxWidth, W), MulDiv(H, MaxWidth, W));
        else
            size = QSize(MulDiv(W, MaxHeight, H), MulDiv(H, MaxHeight, H));
    }
    // A sliver keeps at least one pixel of each side.
    size = size.expandedTo(QSize(1, 1));
    // The name must be set before the stretch, because stretchDraw reads it from the bitmap.
    SetResamplerByName(Bitmap, ResamplerName);
    Bitmap.Assign(stretchDraw(Bitmap, size.width(), size.height()));
    return former;
}

// Returns the source picture's size on success and an invalid QSize on failure. The
// std::runtime_error that loaders and writers throw is caught here and turned into that result.
QSize ResizePictureFile(const QString &SrcFileName, const QString &DstFileName, int MaxWidth,
                        int MaxHeight, const QString &ResamplerName)
{
    TBitmap32 bitmap;
    TColor32 transparentColor = 0;
    int transparent = 0;
    try {
        transparent = LoadPictureFileEx(bitmap, SrcFileName, transparentColor);
    } catch (const std::runtime_error &) {
        return QSize();
    }
    // A source with an unknown extension raises no exception but leaves the new bitmap empty, so
    // it is caught here.
    if (bitmap.Empty())
        return QSize();
    const QSize former(bitmap.Width(), bitmap.Height());

    // An animated GIF keeps its own bytes, and so its frames.
    if (QFileInfo(DstFileName).suffix().toLower() == QLatin1String("gif") &&
        QFileInfo(SrcFileName).suffix().toLower() == QLatin1String("gif") &&
        IsAnimatedGif(SrcFileName)) {
        // Empty bytes stand for an unreadable source, so the destination is not overwritten with
        // nothing. The size limits do not apply to this copy.
        const QByteArray bytes = [&] {
            QFile source(SrcFileName);
            return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
        }();
        return !bytes.isEmpty() && WriteFileAtomically(DstFileName, bytes) ? former : QSize();
    }

    ResizeBitmapToFit(bitmap, MaxWidth, MaxHeight, ResamplerName);
    try {
        // The transparency found while loading is passed on, so a still GIF with a transparent
        // colour is written as a transparent GIF again.
        return SavePictureFile(bitmap, DstFileName, transparent, transparentColor) ? former
                                                                                   : QSize();
    } catch (const std::runtime_error &) {
        return QSize();
    }
}

void ResizeBitmapTo(TBitmap32 &Bitmap, int Width, int Height, const QString &ResamplerName,
                    bool KeepAspect)
{
    const int W = Bitmap.Width(), H = Bitmap.Height();
    if (Bitmap.Empty() || (W == Width && H == Height))
        return;
    int width = Width, height = Height;
    if (KeepAspect) {
        // The smaller ratio makes both sides fit: 300 x 200 into 100 x 100 gives a scale of 1/3
        // and a result of 100 x 67.
        const float s = std::min(float(Width) / float(W), float(Height) / float(H));
        width = int(std::nearbyint(float(W) * s));
        height = int(std::nearbyint(float(H) * s));
    }
    // Opaque mode stops stretchDraw from applying the master alpha, so this has to come before the
    // stretch. A bitmap that already has the requested size returns earlier and keeps its mode.
    Bitmap.SetDrawMode(TDrawMode::dmOpaque);
    // Rounding can bring a thin side to 0: 1000 x 2 into 100 x 100 gives a height of 0.2. The
    // bitmap is then emptied, whereas ResizeBitmapToFit keeps one pixel.
    if (width <= 0 || height <= 0) {
        Bitmap.SetSize(0, 0);
        return;
    }
    SetResamplerByName(Bitmap, ResamplerName);
    Bitmap.Assign(stretchDraw(Bitmap, width, height));
}

void CropBitmapToRect(TBitmap32 &Bitmap, const QRect &Rect)
{
    const int W = Bitmap.Width(), H = Bitmap.Height();
    const int left = std::max(0, Rect.x());
    const int top = std::max(0, Rect.y());
    // right and bottom are exclusive, unlike QRect::right() and QRect::bottom(), which name the
    // last pixel inside. A rectangle from x = -5 with width 20 keeps columns 0 to 14.
    const int right = std::min(W, Rect.x() + Rect.width());
    const int bottom = std::min(H, Rect.y() + Rect.height());
    // A rectangle wholly outside the bitmap, or one with no area, leaves an empty bitmap, not an
    // unchanged one.
    if (right <= left || bottom <= top) {
        Bitmap.SetSize(0, 0);
        return;
    }
    Bitmap.Assign(
        Bitmap.ToImage().copy(left, top, std::min(W, right - left), std::min(H, bottom - top)));
}

// Copies the rows of Src into Dst at (X, Y), clipped to Dst.
static void copyPixels(TBitmap32 &Dst, const TBitmap32 &Src, int X, int Y)
{
    // Without an overlap, intersected() returns a null rectangle whose bottom lies above its top,
    // so the loop does not run.
    const QRect area = QRect(X, Y, Src.Width(), Src.Height()).intersected(Dst.BoundsRect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // Subtracting X and Y turns target positions back into source positions. With X = -3 the
        // copy starts at target column 0 and source column 3.
        const TColor32 *from = Src.ScanLine(y - Y) + (area.left() - X);
        std::copy(from, from + area.width(), Dst.ScanLine(y) + area.left());
    }
}

// A negative margin crops its side, because copyPixels clips whatever falls outside the new size.
void AddBitmapMargins(TBitmap32 &Bitmap, int Left, int Top, int Right, int Bottom,
                      TColor32 FillColor)
{
    TBitmap32 grown = Bitmap;
    grown.SetSize(Bitmap.Width() + Left + Right, Bitmap.Height() + Top + Bottom);
    grown.Clear(FillColor);
    copyPixels(grown, Bitmap, Left, Top);
    Bitmap = grown;
}

// The canvas grows and does not shrink: a side that is already long enough keeps its length while
// the other one is extended.
void ExtendBitmapCanvas(TBitmap32 &Bitmap, int MinWidth, int MinHeight, TColor32 FillColor,
                        int Alignment)
{
    const int W = Bitmap.Width(), H = Bitmap.Height();
    if (W >= MinWidth && H >= MinHeight)
        return;
    TBitmap32 grown = Bitmap;
    grown.SetSize(std::max(MinWidth, W), std::max(MinHeight, H));
    grown.Clear(FillColor);
    const int dx = grown.Width() - W, dy = grown.Height() - H;
    // Left wins over centre, and neither flag means right; the next line treats top and bottom
    // alike. An odd surplus puts the spare pixel on the right: 5 extra columns become 2 on the
    // left and 3 on the right.
    const int x = Alignment & cafLeft ? 0 : (Alignment & cafHCenter ? dx / 2 : dx);
    const int y = Alignment & cafTop ? 0 : (Alignment & cafVCenter ? dy / 2 : dy);
    copyPixels(grown, Bitmap, x, y);
    Bitmap = grown;
}

// Any alpha above 0 counts as content, however faint. One pass over all pixels finds the outer
// columns and rows of that content.
void AutoCropTransparent(TBitmap32 &Bitmap)
{
    const int W = Bitmap.Width(), H = Bitmap.Height();
    int left = W, right = -1, firstRow = -1, lastRow = -1;
    for (int y = 0; y < H; ++y) {
        const TColor32 *line = Bitmap.ScanLine(y);
        for (int x = 0; x < W; ++x) {
            if (AlphaComponent(line[x]) == 0)
                continue;
            if (firstRow < 0)
                firstRow = y;
            lastRow = y;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // A fully transparent bitmap has no content to crop to and keeps its size; an empty bitmap
    // also ends here.
    if (firstRow < 0)
        return;
    const int top = std::max(0, firstRow - 1);
    const int bottom = std::max(top, std::min(H, lastRow + 1));
    const int end = std::min(W, right + 1);
    CropBitmapToRect(Bitmap, QRect(left, top, end - left, bottom - top));
}

// ---- Rotation

// Exact quarter and half turns: Turns 1 is a quarter turn to the left, 2 a half turn, 3 a
// quarter turn to the right.
static void turnExactly(TBitmap32 &Bitmap, int Turns)
{
    // The turn reads from this copy because the bitmap is resized or overwritten while it is being
    // filled.
    const TBitmap32 source = Bitmap;
    const int W = source.Width(), H = source.Height();
    if (Turns == 2) {
        for (int y = 0; y < H; ++y) {
            const TColor32 *from = source.ScanLine(H - 1 - y);
            TColor32 *to = Bitmap.ScanLine(y);
            std::reverse_copy(from, from + W, to);
        }
        return;
    }
    // A quarter turn swaps the sides. To the left, the source's last column becomes the top row,
    // so its top right pixel lands top left; to the right, the first column read from the bottom
    // up becomes the top row.
    Bitmap.SetSize(H, W);
    for (int y = 0; y < W; ++y) {
        TColor32 *to = Bitmap.ScanLine(y);
        for (int x = 0; x < H; ++x)
            to[x] = Turns == 1 ? source.ScanLine(x)[W - 1 - y] : source.ScanLine(H - 1 - x)[y];
    }
}

void FlipHorz(TBitmap32 &Bitmap)
{
    const int width = Bitmap.Width();
    for (int y = 0; y < Bitmap.Height(); ++y) {
        TColor32 *row = Bitmap.ScanLine(y);
        std::reverse(row, row + width);
    }
}

// A null Src turns Dst itself. Positive angles turn counter-clockwise on screen, as in
// RotatePoint.
void RotateBitmap(TBitmap32 &Dst, const TBitmap32 *Src, float Angle, bool Fit)
{
    const TBitmap32 &source = Src ? *Src : Dst;
    // These angles can be compared exactly, since float represents them without error. They move
    // whole pixels without any smoothing, and Fit has no effect on them. Other values, such as -90
    // or 360, are drawn by the painter.
    if (Angle == 0.0f || Angle == 90.0f || Angle == 180.0f || Angle == 270.0f) {
        if (&source != &Dst)
            Dst = source;
        if (Angle != 0.0f && !Dst.Empty())
            turnExactly(Dst, Angle == 90.0f ? 1 : (Angle == 180.0f ? 2 : 3));
        return;
    }
    // The destination may be the source, which must stay readable while it is drawn.
    TBitmap32 copy = source;
    if (copy.Empty())
        return;
    const float w = float(copy.Width() - 1), h = float(copy.Height() - 1);
    const float radians = Angle * std::numbers::pi_v<float> / 180.0f;
    // The bounding box of the turned rectangle. A 101 x 51 picture turned by 30 degrees needs 100
    // * 0.866 + 50 * 0.5 = 111.6 columns and 100 * 0.5 + 50 * 0.866 = 93.3 rows.
    const float turnedW = std::fabs(w * std::cos(radians)) + std::fabs(h * std::sin(radians));
    const float turnedH = std::fabs(w * std::sin(radians)) + std::fabs(h * std::cos(radians));

    // Counter-clockwise on screen, where y grows downwards, is a negative angle for QTransform.
    QTransform transform;
    if (Fit) {
        // With Fit the destination keeps its own size and the picture is scaled to it. An empty
        // destination first takes the size of the source.
        if (Dst.Empty())
            Dst.SetSize(copy.Width(), copy.Height());
        const float s = turnedW > 0 && turnedH > 0
                            ? std::min(float(Dst.Width()) / turnedW, float(Dst.Height()) / turnedH)
                            : 1.0f;
        transform.translate(w / 2, h / 2);
        transform.scale(s, s);
    } else {
        // A single pixel has no extent but must not vanish.
        Dst.SetSize(std::max(1, int(std::nearbyint(turnedW))),
                    std::max(1, int(std::nearbyint(turnedH))));
        transform.translate(Dst.Width() / 2, Dst.Height() / 2);
    }
    transform.rotate(-Angle);
    // QTransform applies the last call first: the picture's centre moves to the origin, then the
    // picture is turned, and the calls made above scale and place it.
    transform.translate(-w / 2, -h / 2);

    // Transparent outermost pixels let the turned edges blend into the background.
    const int W = copy.Width(), H = copy.Height();
    for (int x = 0; x < W; ++x) {
        copy.SetPixel(x, 0, SetAlpha(copy.Pixel(x, 0), 0));
        copy.SetPixel(x, H - 1, SetAlpha(copy.Pixel(x, H - 1), 0));
    }
    for (int y = 0; y < H; ++y) {
        copy.SetPixel(0, y, SetAlpha(copy.Pixel(0, y), 0));
        copy.SetPixel(W - 1, y, SetAlpha(copy.Pixel(W - 1, y), 0));
    }

    QImage target(Dst.Width(), Dst.Height(), QImage::Format_ARGB32_Premultiplied);
    target.fill(0);
    {
        // The painter must end before the target image is read, which is what the inner block is
        // for.
        QPainter painter(&target);
        // Nearest turns Qt's smoothing off. The other filters all share Qt's smooth transform,
        // since their own kernels are used in stretchDraw alone.
        painter.setRenderHint(QPainter::SmoothPixmapTransform,
                              filterKindOf(copy.ResamplerName()) != TFilterKind::Nearest);
        painter.setTransform(transform);
        painter.drawImage(0, 0,
                          copy.ToImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    Dst.Assign(target);
}

// ---- Colour

TColorLUT BuildLevelsLUT(int Brightness, int Contrast, int Gamma, int InBlack, int InMid,
                         int InWhite, int OutBlack, int OutWhite)
{
    const float c = float(Contrast) / 100.0f;
    // Gamma 0 gives the exponent 1, 200 gives 10 and -200 gives 0.1. The values raised to it lie
    // in 0..1, so a positive Gamma darkens.
    const float g = std::pow(10.0f, float(Gamma) / 200.0f);
    const float ib = float(InBlack) / 255.0f, im = float(InMid) / 255.0f,
                iw = float(InWhite) / 255.0f;
    const float ob = float(OutBlack) / 255.0f, ow = float(OutWhite) / 255.0f;
    // Input levels that meet leave a zero span: it counts as no span rather than a division by
    // zero that would fill the table with garbage.
    const auto fraction = [](float Part, float Span) { return Span > 0.0f ? Part / Span : 0.0f; };
    TColorLUT lut{};
    for (int i = 0; i < 256; ++i) {
        const float v = float(i) / 255.0f;
        float value;
        if (v < ib) {
            value = 0.0f;
        } else if (v > iw) {
            value = 1.0f;
        } else {
            // InBlack..InMid maps to 0..0.5 and InMid..InWhite to 0.5..1 before gamma. With levels
            // 0, 128, 255 and gamma 0, input 64 gives 0.25 and input 128 gives 0.5.
            const float t = v >= im ? std::pow(fraction((v - im) / 2.0f, iw - im) + 0.5f, g)
                                    : std::pow(fraction((v - ib) / 2.0f, im - ib), g);
            // Contrast stretches the distance from mid grey: -100 makes it zero and 100 doubles
            // it. Brightness then adds its hundredths, and the output levels clip this value
            // without rescaling it.
            value = (t - 0.5f) * (c + 1.0f) + 0.5f + float(Brightness) / 100.0f;
            value = std::max(ob, std::min(ow, value));
        }
        lut[i] = std::uint8_t(ClampByte(int(std::nearbyint(value * 255.0f))));
    }
    return lut;
}

// Calls Fn(red, green, blue) on every pixel, writing back the channels it changes.
template <typename F>
static void forEachColor(TBitmap32 &Bitmap, F Fn)
{
    for (int y = 0; y < Bitmap.Height(); ++y) {
        TColor32 *line = Bitmap.ScanLine(y);
        for (int x = 0; x < Bitmap.Width(); ++x) {
            int r = RedComponent(line[x]), g = GreenComponent(line[x]), b = BlueComponent(line[x]);
            Fn(r, g, b);
            line[x] = Color32(r, g, b, AlphaComponent(line[x]));
        }
    }
}

void ApplyColorLUT(TBitmap32 &Bitmap, const TColorLUT &LUT)
{
    forEachColor(Bitmap, [&](int &r, int &g, int &b) {
        r = LUT[r];
        g = LUT[g];
        b = LUT[b];
    });
}

void AdjustSaturation(TBitmap32 &Bitmap, int Amount)
{
    // Amounts outside -100..100 are ignored, not clamped.
    if (Amount == 0 || Amount < -100 || Amount > 100)
        return;
    forEachColor(Bitmap, [&](int &r, int &g, int &b) {
        const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
        if (mx == mn)
            return;
        // Each channel's distance from this midpoint is scaled by (Amount + 100) / 100. For 200,
        // 100, 50 the midpoint is 125: Amount -100 makes all three 125, while 100 gives 275, 75
        // and -25, clamped to 255, 75 and 0.
        const int l = (mx + mn) / 2;
        for (int *c : {&r, &g, &b})
            *c = ClampByte(l + MulDiv(*c - l, Amount + 100, 100));
    });
}

void GrayscaleBitmap(TBitmap32 &Bitmap)
{
    // The weights add up to 256, so white stays 255 and no clamping is needed.
    forEachColor(Bitmap,
                 [](int &r, int &g, int &b) { r = g = b = (61 * r + 174 * g + 21 * b) / 256; });
}

// The floating HSL model (every component 0..1) turned into a colour.
static void hslToRgb(float H, float S, float L, int &R, int &G, int &B)
{
    if (S == 0.0f) {
        R = G = B = ClampByte(int(std::nearbyint(255.0f * L)));
        return;
    }
    // m2 and m1 are the highest and lowest channel levels. For hue 0.07 with saturation and
    // lightness 0.5 they are 0.75 and 0.25, and the result is the brown 191, 117, 64.
    const float m2 = L <= 0.5f ? L * (1.0f + S) : L + S - L * S;
    const float m1 = 2.0f * L - m2;
    const auto channel = [&](float hue) {
        // Red and blue are read a third of the circle away from the hue, so the value can leave
        // 0..1 and is wrapped back here.
        hue -= std::floor(hue);
        float v;
        if (6.0f * hue < 1.0f)
            v = m1 + (m2 - m1) * hue * 6.0f;
        else if (2.0f * hue < 1.0f)
            v = m2;
        else if (3.0f * hue < 2.0f)
            v = m1 + (m2 - m1) * (2.0f / 3.0f - hue) * 6.0f;
        else
            v = m1;
        return ClampByte(int(std::nearbyint(255.0f * v)));
    };
    R = channel(H + 1.0f / 3.0f);
    G = channel(H);
    B = channel(H - 1.0f / 3.0f);
}

void SepiaBitmap(TBitmap32 &Bitmap, int Strength)
{
    // Strength -20 gives plain grey and 235 gives full saturation; each pixel keeps its own
    // lightness.
    const float saturation = float(Strength + 20) / 255.0f;
    forEachColor(Bitmap, [&](int &r, int &g, int &b) {
        const float lightness = float(std::max({r, g, b}) + std::min({r, g, b})) / 512.0f;
        hslToRgb(0.07f, saturation, lightness, r, g, b);
    });
}

void MosaicBitmap(TBitmap32 &Bitmap, int BlockWidth, int BlockHeight)
{
    if (BlockWidth <= 0 || BlockHeight <= 0 || Bitmap.Empty())
        return;
    const TBitmap32 source = Bitmap;
    const int W = Bitmap.Width(), H = Bitmap.Height();
    for (int top = 0; top < H; top += BlockHeight) {
        const int bottom = std::min(H, top + BlockHeight);
        for (int left = 0; left < W; left += BlockWidth) {
            const int right = std::min(W, left + BlockWidth);
            // 64-bit sums, because 255 per pixel would overflow an int in a block of more than
            // about 8.4 million pixels.
            qint64 r = 0, g = 0, b = 0;
            for (int y = top; y < bottom; ++y) {
                const TColor32 *line = source.ScanLine(y);
                for (int x = left; x < right; ++x) {
                    r += RedComponent(line[x]);
                    g += GreenComponent(line[x]);
                    b += BlueComponent(line[x]);
                }
            }
            // Blocks cut off by the right or bottom edge are divided by the pixels they really
            // have. Alpha has no influence on the average and stays as it was in each pixel.
            const qint64 count = qint64(bottom - top) * (right - left);
            const TColor32 average = Color32(int(r / count), int(g / count), int(b / count));
            for (int y = top; y < bottom; ++y) {
                TColor32 *line = Bitmap.ScanLine(y);
                for (int x = left; x < right; ++x)
                    line[x] = (average & 0x00FFFFFF) | (line[x] & 0xFF000000);
            }
        }
    }
}

void SharpenBitmap(TBitmap32 &Bitmap, int Amount)
{
    if (Amount == 0 || Bitmap.Empty())
        return;
    // Beyond the strongest settings the kernel divides by zero.
    Amount = ClampInt(-5, 5, Amount);
    // Weights in 1/256 units. Negative amounts blur: -5 gives nine equal weights of 28. Positive
    // amounts sharpen: 5 gives 768 in the centre and -64 around it, which adds up to 256.
    int corner, edge, centre;
    if (Amount < 0) {
        const double d = Amount + 6, f = 1.0 / ((d + 2) * (d + 2));
        corner = int(std::nearbyint(256 * f));
        edge = int(std::nearbyint(256 * d * f));
        centre = int(std::nearbyint(256 * d * d * f));
    } else {
        const double d = 22 - 2 * Amount, e = 1.0 / (d - 8);
        corner = edge = -int(std::nearbyint(256 * e));
        centre = int(std::nearbyint(256 * d * e));
    }
    const int kernel[3][3] = {{corner, edge, corner}, {edge, centre, edge}, {corner, edge, corner}};
    // Neighbours must be read unfiltered, so the sums come from this copy and not from rows
    // already written.
    const TBitmap32 source = Bitmap;
    const int W = Bitmap.Width(), H = Bitmap.Height();
    for (int y = 0; y < H; ++y) {
        TColor32 *line = Bitmap.ScanLine(y);
        for (int x = 0; x < W; ++x) {
            int r = 0, g = 0, b = 0;
            for (int ky = 0; ky < 3; ++ky) {
                // The edge pixels repeat beyond the picture.
                const TColor32 *from = source.ScanLine(std::clamp(y + ky - 1, 0, H - 1));
                for (int kx = 0; kx < 3; ++kx) {
                    const TColor32 c = from[std::clamp(x + kx - 1, 0, W - 1)];
                    r += kernel[ky][kx] * RedComponent(c);
                    g += kernel[ky][kx] * GreenComponent(c);
                    b += kernel[ky][kx] * BlueComponent(c);
                }
            }
            // Adding 128 before the shift rounds to the nearest value. Sharpening can give
            // negative or too large sums, which the clamp brings back into range.
            line[x] = Color32(ClampByte((r + 128) >> 8), ClampByte((g + 128) >> 8),
                              ClampByte((b + 128) >> 8), AlphaComponent(line[x]));
        }
    }
}

// ---- Effects

void AddReflection(TBitmap32 &Bitmap, int Gap, int ReflectionHeight, int Strength)
{
    if (Bitmap.Empty())
        return;
    const int s = ClampInt(1, 10, Strength);
    const int H = Bitmap.Height();
    const int r = ReflectionHeight == 0 ? H / 5 : ReflectionHeight;
    const TBitmap32 source = Bitmap;
    Bitmap.SetSize(source.Width(), H + Gap + r + 10);
    copyPixels(Bitmap, source, 0, 0);
    if (r <= 0)
        return;
    // Strength 10 makes this equal to the reflection height, so the first row keeps its full
    // alpha. With height 50 and strength 5 it is 100: row 0 gets 50/100 of its alpha and row 25 a
    // quarter.
    const int fade = MulDiv(r, 10, s);
    // The reflection takes the picture's rows from the bottom up and stops at the top row, so one
    // taller than the picture is filled in part.
    for (int i = 0; i < r && H - 1 - i >= 0; ++i) {
        const int y = H + Gap + i;
        if (y < 0 || y >= Bitmap.Height())
            continue;
        const TColor32 *from = source.ScanLine(H - 1 - i);
        TColor32 *to = Bitmap.ScanLine(y);
        for (int x = 0; x < source.Width(); ++x)
            to[x] = SetAlpha(from[x], ClampByte(MulDiv(AlphaComponent(from[x]), r - i, fade)));
    }
}

// Draws Src through Transform onto Dst (with its own pixels kept underneath).
static void drawTransformed(TBitmap32 &Dst, const TBitmap32 &Src, const QTransform &Transform,
                            bool Smooth)
{
    QImage target = Dst.ToImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, Smooth);
        painter.setTransform(Transform);
        painter.drawImage(0, 0, Src.ToImage().convertToFormat(QImage::Format_ARGB32_Premultiplied));
    }
    Dst.Assign(target);
}

void PerspectiveDistort(TBitmap32 &Bitmap, int Mode, int Depth, int Shift)
{
    if (Bitmap.Empty() || Mode < 1 || Mode > 4)
        return;
    const int W = Bitmap.Width(), H = Bitmap.Height();
    const bool sideways = Mode <= 2;
    // -1 asks for a default: a fifth of the side that gets shorter, and a shift in proportion to
    // the other side. In mode 1 a 400 x 200 picture gets d = 40 and s = 80, so its right edge runs
    // from (319, 40) to (319, 159).
    const int d = Depth == -1 ? (sideways ? H / 5 : W / 5) : Depth;
    const int s = Shift == -1 ? (sideways ? MulDiv(d, W, H) : MulDiv(d, H, W)) : Shift;
    const double r = W - 1, b = H - 1;
    QPolygonF quad;
    // Modes 1 to 4 shorten the right, left, top and bottom edge. Each quad lists its corners
    // clockwise from the top left, in the same order as rect, or the picture would be mirrored or
    // twisted.
    switch (Mode) {
    case 1:
        quad << QPointF(0, 0) << QPointF(r - s, d) << QPointF(r - s, b - d) << QPointF(0, b);
        break;
    case 2:
        quad << QPointF(s, d) << QPointF(r, 0) << QPointF(r, b) << QPointF(s, b - d);
        break;
    case 3:
        quad << QPointF(d, s) << QPointF(r - d, s) << QPointF(r, b) << QPointF(0, b);
        break;
    default:
        quad << QPointF(0, 0) << QPointF(r, 0) << QPointF(r - d, b - s) << QPointF(d, b - s);
        break;
    }
    QTransform transform;
    const QPolygonF rect({QPointF(0, 0), QPointF(r, 0), QPointF(r, b), QPointF(0, b)});
    // Corners that allow no mapping leave the bitmap untouched, because it is cleared only after
    // this test.
    if (!QTransform::quadToQuad(rect, quad, transform))
        return;
    const TBitmap32 copy = Bitmap;
    Bitmap.Clear(Bitmap.OuterColor());
    drawTransformed(Bitmap, copy, transform, true);
    // Trims the surroundings only when the outer colour is fully transparent.
    AutoCropTransparent(Bitmap);
}

// The premultiplied bilinear mix of the four pixels around (X, Y) in 1/256 pixel steps; the
// outer colour stands beyond the picture.
static TColor32 bilinearSample(const TBitmap32 &Bitmap, double X, double Y)
{
    const int fx = int(std::lround(X * 256)), fy = int(std::lround(Y * 256));
    // The shift rounds down for negative positions too, and the mask gives the matching remainder:
    // -0.25 becomes -64, which is pixel -1 with weight 192 of 256 for pixel 0.
    const int x = fx >> 8, y = fy >> 8;
    const int wx = fx & 255, wy = fy & 255;
    const TColor32 c[4] = {Bitmap.Pixel(x, y), Bitmap.Pixel(x + 1, y), Bitmap.Pixel(x, y + 1),
                           Bitmap.Pixel(x + 1, y + 1)};
    const int w[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
    // The four weights add up to 65536, so a colour sum can reach 65536 * 255 * 255, too much for
    // 32 bits. Dividing by a removes both weight and alpha from the colours; alpha itself needs
    // just the shift by 16.
    qint64 a = 0, r = 0, g = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        const int alpha = AlphaComponent(c[i]);
        a += qint64(w[i]) * alpha;
        r += qint64(w[i]) * alpha * RedComponent(c[i]);
        g += qint64(w[i]) * alpha * GreenComponent(c[i]);
        b += qint64(w[i]) * alpha * BlueComponent(c[i]);
    }
    if (a == 0)
        return 0;
    return Color32(int((r + a / 2) / a), int((g + a / 2) / a), int((b + a / 2) / a),
                   int((a + 32768) >> 16));
}

void TwirlBitmap(TBitmap32 &Bitmap, int Amount, bool Smooth)
{
    if (Bitmap.Empty())
        return;
    const int halfW = Bitmap.Width() / 2, halfH = Bitmap.Height() / 2;
    // The side is the picture's diagonal, so no turned pixel leaves the canvas: 300 x 400 gets a
    // 500 x 500 square.
    const int side = int(std::ceil(2 * std::sqrt(double(halfW) * halfW + double(halfH) * halfH)));
    ExtendBitmapCanvas(Bitmap, side, side, Bitmap.OuterColor(), cafHCenter | cafVCenter);
    const TBitmap32 copy = Bitmap;
    const int W = Bitmap.Width(), H = Bitmap.Height();
    const double cx = W / 2.0, cy = H / 2.0;
    // The turn grows with the distance from the centre. At half the canvas height it is Amount /
    // 10 radians, so Amount 10 turns those pixels by one radian while the centre stays still.
    const double k = -double(Amount) / 5.0 / H;
    for (int y = 0; y < H; ++y) {
        TColor32 *line = Bitmap.ScanLine(y);
        for (int x = 0; x < W; ++x) {
            const double dx = x - cx, dy = y - cy;
            const double r = std::sqrt(dx * dx + dy * dy);
            // The loop asks for each target pixel where it comes from in the source, so the result
            // has no holes.
            const double b = std::atan2(dy, dx) + r * k;
            const double sx = cx + r * std::cos(b), sy = cy + r * std::sin(b);
            line[x] = Smooth ? bilinearSample(copy, sx, sy)
                             : copy.Pixel(int(std::nearbyint(sx)), int(std::nearbyint(sy)));
        }
    }
    AutoCropTransparent(Bitmap);
}

// Positive degrees turn counter-clockwise on a screen whose y grows downwards: a point 10 to the
// right of the centre moves to 10 above it at 90 degrees.
QPoint RotatePoint(const QPoint &P, const QPointF &Center, int Degrees)
{
    const double a = Degrees * std::numbers::pi / 180.0;
    const double dx = P.x() - Center.x(), dy = P.y() - Center.y();
    return QPoint(int(std::nearbyint(Center.x() + std::cos(a) * dx + std::sin(a) * dy)),
                  int(std::nearbyint(Center.y() + std::cos(a) * dy - std::sin(a) * dx)));
}

// Corner i of the result is corner i of the input, turned and rounded on its own, so the order is
// kept but side lengths may differ by a rounding step.
std::array<QPoint, 4> RotateQuad(const std::array<QPoint, 4> &Corners, const QPointF &Center,
                                 int Degrees)
{
    std::array<QPoint, 4> turned;
    for (std::size_t i = 0; i < Corners.size(); ++i)
        turned[i] = RotatePoint(Corners[i], Center, Degrees);
    return turned;
}
