/*
 * Measures how fast ResizeBitmapToFit shrinks a synthetic 3000 by 2000 picture to 1600 pixels of
 * width, once for each registered resampler, and sets the Lanczos result beside that of the vips
 * program. The cases share one picture, built on first use and copied before it is resized. Speeds
 * are megapixels of the source per second of wall-clock time. The vips case also compares the
 * pixels of both results, outside the timed loop, and is skipped where the program is not
 * installed.
 */
#include "SharedUni/sNKGR32Utils.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>

static constexpr int kWidth = 3000, kHeight = 2000, kTargetWidth = 1600;

// A picture with what photographs have: smooth light, sharp edges, fine texture and grain.
static const TBitmap32 &photo()
{
    static const TBitmap32 picture = [] {
        TBitmap32 bitmap(kWidth, kHeight);
        std::uint32_t seed = 12345;
        for (int y = 0; y < kHeight; ++y) {
            TColor32 *line = bitmap.ScanLine(y);
            for (int x = 0; x < kWidth; ++x) {
                // Unsigned arithmetic wraps at 32 bits, and the fixed seed gives the same picture
                // in every run. The top four bits, 0 to 15, become a grain of -8 to 7.
                seed = seed * 1664525u + 1013904223u;
                const int grain = int(seed >> 28) - 8;
                const double sky = 120 + 80 * std::sin(x / 400.0) * std::cos(y / 300.0);
                const bool disc = (x - 1800) * (x - 1800) + (y - 900) * (y - 900) < 500 * 500;
                // Integer division makes cells of 6 by 9 pixels that alternate like a chessboard.
                // They start below row 1400, where the disc (centre 1800, 900, radius 500) has
                // ended.
                const bool stripes = y > 1400 && (x / 6 + y / 9) % 2 == 0;
                const int r = disc ? 230 : (stripes ? 40 : int(sky));
                const int g = disc ? 180 : (stripes ? 90 : int(sky * 0.8 + x / 50));
                const int b = disc ? 60 : (stripes ? 30 : int(255 - sky / 2));
                line[x] = Color32(ClampByte(r + grain), ClampByte(g + grain), ClampByte(b + grain));
            }
        }
        return bitmap;
    }();
    return picture;
}

static void setMegapixelRate(benchmark::State &state)
{
    // One iteration counts 3000 * 2000 / 1e6 = 6 megapixels, whatever the size of the result;
    // kIsRate divides the sum by the elapsed time. Call it after the loop, when the iterations are
    // complete.
    state.counters["MP/s"] = benchmark::Counter(double(kWidth) * kHeight / 1e6 * state.iterations(),
                                                benchmark::Counter::kIsRate);
}

static void BM_ShrinkPhoto(benchmark::State &state, const char *resampler)
{
    // Fetched before the loop, so that building the picture is not timed.
    const TBitmap32 &source = photo();
    for (auto _ : state) {
        // The resize changes its bitmap, so each round needs a fresh copy; the copying is part of
        // the measured time.
        TBitmap32 bitmap = source;
        ResizeBitmapToFit(bitmap, kTargetWidth, kHeight, QLatin1String(resampler));
        benchmark::DoNotOptimize(bitmap.ScanLine(0));
    }
    setMegapixelRate(state);
}
BENCHMARK_CAPTURE(BM_ShrinkPhoto, Nearest, "TNearestResampler")->UseRealTime();
BENCHMARK_CAPTURE(BM_ShrinkPhoto, Draft, "TDraftResampler")->UseRealTime();
BENCHMARK_CAPTURE(BM_ShrinkPhoto, Linear, "TLinearResampler")->UseRealTime();
BENCHMARK_CAPTURE(BM_ShrinkPhoto, Cosine, "TCosineKernel")->UseRealTime();
BENCHMARK_CAPTURE(BM_ShrinkPhoto, Spline, "TSplineKernel")->UseRealTime();
BENCHMARK_CAPTURE(BM_ShrinkPhoto, Lanczos, "TLanczosKernel")->UseRealTime();
BENCHMARK_CAPTURE(BM_ShrinkPhoto, Mitchell, "TMitchellKernel")->UseRealTime();

static bool runVips(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("vips"), arguments);
    // False when the program does not start, runs longer than 120 s, crashes or returns a code
    // other than 0.
    return process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// The same shrink by the vips program with its Lanczos kernel, timed as a whole run of the
// program on a picture in its own uncompressed format; PSNR (dB) of the two results.
static void BM_ShrinkPhotoVipsLanczos3(benchmark::State &state)
{
    if (QStandardPaths::findExecutable(QStringLiteral("vips")).isEmpty()) {
        state.SkipWithError("the vips program is not installed");
        return;
    }
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("photo.png"));
    const QString input = dir.filePath(QStringLiteral("photo.v"));
    const QString output = dir.filePath(QStringLiteral("small.v"));
    const QString outputPng = dir.filePath(QStringLiteral("small.png"));
    // Our result comes first because its size sets the scales vips is given below.
    TBitmap32 ours = photo();
    ResizeBitmapToFit(ours, kTargetWidth, kHeight, QStringLiteral("TLanczosKernel"));
    // Qt writes a PNG and vips turns it into its own format before the timing starts, so the timed
    // runs decode no PNG.
    if (!photo().ToImage().convertToFormat(QImage::Format_RGB888).save(png) ||
        !runVips({QStringLiteral("copy"), png, input})) {
        state.SkipWithError("vips could not read the picture");
        return;
    }
    // Each axis has its own scale, as rounding to whole pixels can make the two differ; 17 digits
    // carry a double over exactly.
    const QStringList resize = {QStringLiteral("resize"),
                                input,
                                output,
                                QString::number(double(ours.Width()) / kWidth, 'g', 17),
                                QStringLiteral("--vscale"),
                                QString::number(double(ours.Height()) / kHeight, 'g', 17),
                                QStringLiteral("--kernel"),
                                QStringLiteral("lanczos3")};
    for (auto _ : state) {
        if (!runVips(resize)) {
            state.SkipWithError("vips resize failed");
            return;
        }
    }
    setMegapixelRate(state);

    if (!runVips({QStringLiteral("copy"), output, outputPng}))
        return;
    const QImage theirs = QImage(outputPng).convertToFormat(QImage::Format_ARGB32);
    // The two programs may round a size differently; only the area both results have is compared.
    const int width = std::min(theirs.width(), ours.Width());
    const int height = std::min(theirs.height(), ours.Height());
    double squares = 0;
    for (int y = 0; y < height; ++y) {
        const auto *a = reinterpret_cast<const TColor32 *>(theirs.constScanLine(y));
        const TColor32 *b = ours.ScanLine(y);
        for (int x = 0; x < width; ++x) {
            // Blue, green and red; the alpha byte at shift 24 is left out, hence the 3 channels in
            // the mean below.
            for (int shift : {0, 8, 16}) {
                const int d = int(a[x] >> shift & 0xFF) - int(b[x] >> shift & 0xFF);
                squares += d * d;
            }
        }
    }
    const double mse = squares / (3.0 * width * height);
    // A mean squared error of 1 gives about 48.1 dB. Identical pictures would divide by zero, so
    // 99 stands for them.
    state.counters["PSNR_dB"] = mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99.0;
    state.counters["vips_w"] = theirs.width();
    state.counters["vips_h"] = theirs.height();
}
// The work happens in a child process, whose CPU time is not the benchmark thread's, so wall-clock
// time counts. Five runs are fixed.
BENCHMARK(BM_ShrinkPhotoVipsLanczos3)->UseRealTime()->Iterations(5);
