#include "SharedUni/sNKGR32Utils.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

// The image editor's preview: the enhance source is at most 1600 pixels wide, and each step of a
// track bar runs the whole transform on a fresh copy of it. The preview should follow within
// about 100 ms.
static const TBitmap32 &previewSource()
{
    static const TBitmap32 picture = [] {
        TBitmap32 bitmap(1600, 1067);
        std::uint32_t seed = 777;
        for (int y = 0; y < bitmap.Height(); ++y) {
            TColor32 *line = bitmap.ScanLine(y);
            for (int x = 0; x < bitmap.Width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                const int grain = int(seed >> 28) - 8;
                const double light = 128 + 90 * std::sin(x / 170.0) * std::cos(y / 130.0);
                line[x] =
                    Color32(ClampByte(int(light) + grain), ClampByte(int(light * 0.8) + grain),
                            ClampByte(255 - int(light / 2) + grain));
            }
        }
        return bitmap;
    }();
    return picture;
}

static void BM_TransformBitmapPreviewStep(benchmark::State &state)
{
    TNKImageTransform transform(QStringLiteral("/frames/"));
    transform.FAdjustGamma = 20;
    transform.FAdjustContrast = 30;
    transform.FAdjustSaturation = 20;
    transform.FAdjustSharpness = static_cast<int>(state.range(0));
    transform.FAdjustFilter = ifSepia;
    const TBitmap32 &source = previewSource(); // made once, outside the timing
    for (auto _ : state) {
        TBitmap32 copy = source;
        transform.TransformBitmap(copy, true, true);
        benchmark::DoNotOptimize(copy.ScanLine(0));
    }
}
// Sharpening and blurring cost differently: one step of each.
BENCHMARK(BM_TransformBitmapPreviewStep)->Arg(3)->Arg(-3)->Unit(benchmark::kMillisecond);

// The variants' filter alone on a 24 MP picture already decoded: 6000 x 4000 to 800 wide.
static void BM_ResampleLanczos3_6000x4000To800(benchmark::State &state)
{
    static const TBitmap32 picture = [] {
        TBitmap32 bitmap(6000, 4000);
        for (int y = 0; y < bitmap.Height(); ++y) {
            TColor32 *line = bitmap.ScanLine(y);
            for (int x = 0; x < bitmap.Width(); ++x)
                line[x] = Color32(x % 256, y % 256, (x ^ y) % 256);
        }
        return bitmap;
    }();
    for (auto _ : state) {
        TBitmap32 resized;
        ResampleLanczos3(picture, resized, 800, 533);
        benchmark::DoNotOptimize(resized.ScanLine(0));
    }
}
BENCHMARK(BM_ResampleLanczos3_6000x4000To800)->Unit(benchmark::kMillisecond);
