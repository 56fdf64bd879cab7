#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cmath>

// A site that keeps WebP twins and drops collected files at once.
class TBenchMediaOwner final : public TQxMediaLibOwner
{
public:
    bool GCDiscardFile(const QString &fileName) override { return QFile::remove(fileName); }
    bool SiteUseWebP() const override { return true; }
    bool SiteFullWebP() const override { return false; }
    QString SiteISO639Code() const override { return QStringLiteral("en"); }
    bool GeneratingDesignPage() const override { return false; }
    int PageLazyLoad() const override { return 1; }
    bool PageUseWebP() const override { return true; }
    bool PageFullWebP() const override { return false; }
    QString WebPAdviceText() const override { return QString(); }
};

// A 3000 x 2000 photo-like JPEG: gradients with detail, so the encoders have work to do.
static QString BenchPhoto(const QString &folder)
{
    const QString path = folder + QStringLiteral("/photo.jpg");
    if (QFile::exists(path))
        return path;
    QImage image(3000, 2000, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = qRgb((x / 12) % 256, (y / 8) % 256,
                          int(128 + 127 * std::sin(x * 0.013) * std::cos(y * 0.021)));
    }
    image.save(path, "JPEG", 92);
    return path;
}

static double PeakChildrenMB()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

static double PeakSelfMB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

// The peak signal-to-noise ratio of two pictures of one size, in dB; 0 when they differ in size.
static double Psnr(const QImage &a, const QImage &b)
{
    if (a.size() != b.size() || a.isNull())
        return 0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int r = 0; r < x.height(); ++r) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(r));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(r));
        for (int c = 0; c < x.width(); ++c) {
            const double dr = qRed(p[c]) - qRed(q[c]);
            const double dg = qGreen(p[c]) - qGreen(q[c]);
            const double db = qBlue(p[c]) - qBlue(q[c]);
            sum += dr * dr + dg * dg + db * db;
        }
    }
    const double mse = sum / (3.0 * x.width() * x.height());
    return mse <= 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

// One photo into its seven variants and their WebP twins.
static void BM_ImportPhotoWithTwins(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString photo = BenchPhoto(dir.path());
    TBenchMediaOwner owner;
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString site = dir.path() + QStringLiteral("/site%1/").arg(run++);
        state.ResumeTiming();
        TQxMediaLib lib(site + QStringLiteral("medialib.xml"),
                        site + QStringLiteral("Design/_media/"), &owner);
        benchmark::DoNotOptimize(lib.AddMedia(photo, {}, {}, {}, {}, 0));
    }
    state.counters["peak_MB"] = PeakSelfMB();
}
BENCHMARK(BM_ImportPhotoWithTwins)->Unit(benchmark::kMillisecond)->Iterations(5);

// The same work done by libvips and cwebp: five fitted sizes, two centred squares, seven twins.
static void BM_ImportPhotoWithVips(benchmark::State &state)
{
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    const QString cwebp = QStandardPaths::findExecutable(QStringLiteral("cwebp"));
    if (vips.isEmpty() || cwebp.isEmpty()) {
        state.SkipWithError("vipsthumbnail or cwebp missing");
        return;
    }
    QTemporaryDir dir;
    const QString photo = BenchPhoto(dir.path());
    const auto run = [](const QString &program, const QStringList &arguments) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(-1);
        return process.exitCode() == 0;
    };
    const struct
    {
        const char *name;
        int size;
        bool square;
    } variants[] = {{"xlarge", 1600, false}, {"large", 1024, false}, {"medium", 768, false},
                    {"small", 480, false},   {"thumb", 160, false},  {"sq_thumb", 160, true},
                    {"sq_icon", 75, true}};
    for (auto _ : state) {
        for (const auto &v : variants) {
            const QString out = dir.path() + u'/' + QLatin1String(v.name) + QStringLiteral(".jpg");
            QStringList arguments = {photo, QStringLiteral("--size"),
                                     QStringLiteral("%1x%1").arg(v.size), QStringLiteral("-o"),
                                     out + QStringLiteral("[Q=90]")};
            if (v.square)
                arguments << QStringLiteral("--smartcrop") << QStringLiteral("centre");
            run(vips, arguments);
            run(cwebp, {QStringLiteral("-quiet"), QStringLiteral("-q"), QStringLiteral("80"), out,
                        QStringLiteral("-o"),
                        dir.path() + u'/' + QLatin1String(v.name) + QStringLiteral(".webp")});
        }
    }
    state.counters["peak_child_MB"] = PeakChildrenMB();

    // How close our large variant comes to libvips's.
    TBenchMediaOwner owner;
    const QString site = dir.path() + QStringLiteral("/site/");
    TQxMediaLib lib(site + QStringLiteral("medialib.xml"), site + QStringLiteral("Design/_media/"),
                    &owner);
    const QString uid = lib.AddMedia(photo, {}, {}, {}, {}, 0);
    const QImage ours(site + QStringLiteral("Design/_media/img/large/") + uid);
    const QImage theirs(dir.path() + QStringLiteral("/large.jpg"));
    state.counters["large_PSNR_dB"] = Psnr(ours, theirs);
}
BENCHMARK(BM_ImportPhotoWithVips)->Unit(benchmark::kMillisecond)->Iterations(5);

// Collection over a catalogue of 10,000 entries, each with two stored variants, all in use but
// 1 %, which is made again before each run.
static void BM_GarbageCollect10000(benchmark::State &state)
{
    constexpr int kCount = 10000;
    QTemporaryDir dir;
    const QString media = dir.path() + QStringLiteral("/Design/_media/");
    TBenchMediaOwner owner;
    TQxMediaLib lib(dir.path() + QStringLiteral("/medialib.xml"), media, &owner);
    TXMLTag *root = lib.FXMLData->FindTag(QStringLiteral("medialib"), true);
    QStringList used;
    const auto add = [&](int i) {
        const QString name = QStringLiteral("photo-%1.jpg").arg(i);
        TXMLTag *entry = root->AddChild(QStringLiteral("media"));
        entry->SetAttr(QStringLiteral("uid"), name);
        entry->WriteString(QStringLiteral("dstfn"), name);
        for (const char *variant : {"img/thumb/", "img/large/"}) {
            QFile file(media + QLatin1String(variant) + name);
            file.open(QIODevice::WriteOnly);
            file.write("j");
        }
    };
    for (int i = 0; i < kCount; ++i) {
        add(i);
        if (i % 100 != 0)
            used << QStringLiteral("photo-%1.jpg").arg(i);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(lib.GarbageCollect(used));
        state.PauseTiming();
        for (int i = 0; i < kCount; i += 100)
            add(i);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GarbageCollect10000)->Unit(benchmark::kMillisecond)->Iterations(5);
