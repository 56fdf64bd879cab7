#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Transform.h"
#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <vector>

extern char **environ;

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

// The variants one import stores, as box size and folder name: vipsthumbnail is asked for the
// same boxes so that both sides make the same files.
struct TBenchVariant
{
    const char *name;
    int size;
    bool square;
};
static constexpr TBenchVariant kImportVariants[] = {
    {"xlarge", 1600, false}, {"large", 1024, false},  {"medium", 768, false}, {"small", 480, false},
    {"thumb", 160, false},   {"sq_thumb", 160, true}, {"sq_icon", 75, true}};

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
    for (auto _ : state) {
        for (const auto &v : kImportVariants) {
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

// ---- Side by side with libvips, cwebp and ImageMagick
//
// Each side runs as processes of its own, ours included (this program again, running only
// BM_ChildTask), so that both sides' time and peak memory are whole-process figures taken the
// same way: the wall time around the process and its own peak resident size.

struct TProcessFigures
{
    double Ms = 0;
    double PeakMB = 0;
    bool Ok = false;
};

// A process forked from this one inherits this one's resident size into its peak, however
// little it uses itself; GNU time, small, starts the measured process and reports its peak.
static TProcessFigures RunProcess(const QString &program, const QStringList &arguments,
                                  const QStringList &environment = {})
{
    TProcessFigures figures;
    static const QString gnuTime = QStandardPaths::findExecutable(QStringLiteral("time"),
                                                                  {QStringLiteral("/usr/bin")});
    QTemporaryDir scratch;
    const QString peakFile = scratch.filePath(QStringLiteral("peak"));
    std::vector<QByteArray> argumentBytes;
    if (!gnuTime.isEmpty()) {
        for (const QString &argument :
             {gnuTime, QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), peakFile})
            argumentBytes.push_back(QFile::encodeName(argument));
    }
    argumentBytes.push_back(QFile::encodeName(program));
    for (const QString &argument : arguments)
        argumentBytes.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &bytes : argumentBytes)
        argv.push_back(bytes.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> environmentBytes;
    for (const QString &variable : environment)
        environmentBytes.push_back(variable.toLocal8Bit());
    std::vector<char *> envp;
    for (char **variable = environ; *variable; ++variable)
        envp.push_back(*variable);
    for (QByteArray &bytes : environmentBytes)
        envp.push_back(bytes.data());
    envp.push_back(nullptr);

    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, 1);
        dup2(devNull, 2);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    if (pid < 0)
        return figures;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    figures.Ms = double(timer.nsecsElapsed()) / 1e6;
    figures.PeakMB = double(usage.ru_maxrss) / 1024.0;
    figures.Ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    QFile peak(peakFile);
    if (!gnuTime.isEmpty() && peak.open(QIODevice::ReadOnly))
        figures.PeakMB = peak.readAll().trimmed().toDouble() / 1024.0;
    return figures;
}

// Ours as a process of its own: this program running just BM_ChildTask on Task.
static TProcessFigures RunOurs(const char *task, const QString &in, const QString &out)
{
    return RunProcess(QCoreApplication::applicationFilePath(),
                      {QStringLiteral("--benchmark_filter=^BM_ChildTask/")},
                      {QStringLiteral("ZANVO_BENCH_TASK=") + QLatin1String(task),
                       QStringLiteral("ZANVO_BENCH_IN=") + in,
                       QStringLiteral("ZANVO_BENCH_OUT=") + out});
}

static void BM_ChildTask(benchmark::State &state)
{
    const QByteArray task = qgetenv("ZANVO_BENCH_TASK");
    if (task.isEmpty()) {
        state.SkipWithError("run only by the side-by-side benchmarks");
        return;
    }
    const QString in = qEnvironmentVariable("ZANVO_BENCH_IN");
    const QString out = qEnvironmentVariable("ZANVO_BENCH_OUT");
    for (auto _ : state) {
        if (task == "import") {
            TBenchMediaOwner owner;
            TQxMediaLib lib(out + QStringLiteral("/medialib.xml"),
                            out + QStringLiteral("/Design/_media/"), &owner);
            benchmark::DoNotOptimize(lib.AddMedia(in, {}, {}, {}, {}, 0));
        } else {
            // "resize" decodes every pixel as `vips resize` does; "thumbnail" lets the decoder
            // shrink first, as vipsthumbnail does.
            TBitmap32 picture;
            LoadJPEGScaled(picture, in, task == "thumbnail" ? 800 : 0);
            TBitmap32 resized;
            ResampleLanczos3(picture, resized, 800,
                             int(std::lround(800.0 * picture.Height() / picture.Width())));
            SaveJpegFile(resized, out, 90);
        }
    }
}
BENCHMARK(BM_ChildTask)->Iterations(1)->Unit(benchmark::kMillisecond);

// A 24-megapixel camera photo: soft light, edges, and sensor grain at full resolution.
static QString CameraPhoto(const QString &folder)
{
    const QString path = folder + QStringLiteral("/camera.jpg");
    if (QFile::exists(path))
        return path;
    QImage image(6000, 4000, QImage::Format_RGB32);
    std::uint32_t seed = 2024;
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = int(seed >> 29) - 4;
            const double light = 110 + 70 * std::sin(x / 900.0) * std::cos(y / 700.0);
            const int stripes = ((x / 37 + y / 53) % 5 == 0) ? 40 : 0; // hard edges
            row[x] = qRgb(std::clamp(int(light) + stripes + grain, 0, 255),
                          std::clamp(int(light * 0.9 + 20 * std::sin(x * 0.02)) + grain, 0, 255),
                          std::clamp(int(200 - light / 2) - stripes + grain, 0, 255));
        }
    }
    image.save(path, "JPEG", 92);
    return path;
}

// A zone plate: rings whose frequency rises from nothing at the centre to the finest a pixel
// grid holds at the corners; any aliasing in a shrunk copy shows as false rings.
static QString ZonePlate(const QString &folder)
{
    const QString path = folder + QStringLiteral("/zone.jpg");
    if (QFile::exists(path))
        return path;
    const int W = 6000, H = 4000;
    QImage image(W, H, QImage::Format_RGB32);
    const double rMax = std::hypot(W / 2.0, H / 2.0);
    const double k = M_PI / (2 * rMax);
    for (int y = 0; y < H; ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < W; ++x) {
            const double dx = x - W / 2.0, dy = y - H / 2.0;
            const int g = int(std::lround(128 + 127 * std::cos(k * (dx * dx + dy * dy))));
            row[x] = qRgb(g, g, g);
        }
    }
    image.save(path, "JPEG", 95);
    return path;
}

static const QString &BenchInputs()
{
    static const QTemporaryDir dir;
    static const QString path = dir.path();
    return path;
}

// The commands vipsthumbnail and cwebp run for the same outputs as one import: five fitted
// sizes and two centred squares, each with its WebP twin.
static TProcessFigures RunVipsImport(const QString &vips, const QString &cwebp,
                                     const QString &photo, const QString &out)
{
    TProcessFigures total{0, 0, true};
    const auto add = [&](const TProcessFigures &run) {
        total.Ms += run.Ms;
        total.PeakMB = std::max(total.PeakMB, run.PeakMB);
        total.Ok = total.Ok && run.Ok;
    };
    for (const auto &v : kImportVariants) {
        const QString jpg = out + u'/' + QLatin1String(v.name) + QStringLiteral(".jpg");
        QStringList arguments = {photo, QStringLiteral("--size"),
                                 QStringLiteral("%1x%1").arg(v.size), QStringLiteral("-o"),
                                 jpg + QStringLiteral("[Q=90]")};
        if (v.square)
            arguments << QStringLiteral("--smartcrop") << QStringLiteral("centre");
        add(RunProcess(vips, arguments));
        add(RunProcess(cwebp, {QStringLiteral("-quiet"), QStringLiteral("-q"),
                               QStringLiteral("80"), jpg, QStringLiteral("-o"),
                               out + u'/' + QLatin1String(v.name) + QStringLiteral(".webp")}));
    }
    return total;
}

static void SetSideBySide(benchmark::State &state, const TProcessFigures &ours,
                          const TProcessFigures &theirs, int runs)
{
    state.counters["ours_ms"] = ours.Ms / runs;
    state.counters["theirs_ms"] = theirs.Ms / runs;
    state.counters["time_ratio"] = ours.Ms / theirs.Ms;
    state.counters["ours_peak_MB"] = ours.PeakMB;
    state.counters["theirs_peak_MB"] = theirs.PeakMB;
    state.counters["peak_ratio"] = ours.PeakMB / theirs.PeakMB;
}

// One import of a 24 MP JPEG with all its variants and twins, against vipsthumbnail + cwebp
// making the same files. The timing shown is ours; the counters hold both sides.
static void BM_Import24MPSideBySide(benchmark::State &state)
{
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    const QString cwebp = QStandardPaths::findExecutable(QStringLiteral("cwebp"));
    if (vips.isEmpty() || cwebp.isEmpty()) {
        state.SkipWithError("vipsthumbnail or cwebp missing");
        return;
    }
    const QString photo = CameraPhoto(BenchInputs());
    QTemporaryDir out;
    TProcessFigures ours, theirs;
    int run = 0;
    for (auto _ : state) {
        const QString site = out.path() + QStringLiteral("/site%1").arg(run);
        const QString vipsOut = out.path() + QStringLiteral("/vips%1").arg(run++);
        QDir().mkpath(vipsOut);
        const TProcessFigures a = RunOurs("import", photo, site);
        const TProcessFigures b = RunVipsImport(vips, cwebp, photo, vipsOut);
        if (!a.Ok || !b.Ok) {
            state.SkipWithError("a process failed");
            return;
        }
        state.SetIterationTime(a.Ms / 1000);
        ours = {ours.Ms + a.Ms, std::max(ours.PeakMB, a.PeakMB), true};
        theirs = {theirs.Ms + b.Ms, std::max(theirs.PeakMB, b.PeakMB), true};
    }
    SetSideBySide(state, ours, theirs, run);
}
BENCHMARK(BM_Import24MPSideBySide)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// 6000 x 4000 to 800 wide: Arg 0 decodes every pixel, against `vips resize`; Arg 1 shrinks in
// the decoder first, against vipsthumbnail.
static void BM_Resize6000To800SideBySide(benchmark::State &state)
{
    const bool thumbnail = state.range(0) != 0;
    const QString vips = QStandardPaths::findExecutable(
        thumbnail ? QStringLiteral("vipsthumbnail") : QStringLiteral("vips"));
    if (vips.isEmpty()) {
        state.SkipWithError("vips missing");
        return;
    }
    const QString photo = CameraPhoto(BenchInputs());
    QTemporaryDir out;
    const QString ourFile = out.path() + QStringLiteral("/ours.jpg");
    const QString theirFile = out.path() + QStringLiteral("/theirs.jpg[Q=90]");
    const QStringList arguments =
        thumbnail ? QStringList{photo, QStringLiteral("--size"), QStringLiteral("800x"),
                                QStringLiteral("-o"), theirFile}
                  : QStringList{QStringLiteral("resize"), photo, theirFile,
                                QString::number(800.0 / 6000.0, 'g', 17)};
    TProcessFigures ours, theirs;
    int runs = 0;
    for (auto _ : state) {
        const TProcessFigures a = RunOurs(thumbnail ? "thumbnail" : "resize", photo, ourFile);
        const TProcessFigures b = RunProcess(vips, arguments);
        if (!a.Ok || !b.Ok) {
            state.SkipWithError("a process failed");
            return;
        }
        ++runs;
        state.SetIterationTime(a.Ms / 1000);
        ours = {ours.Ms + a.Ms, std::max(ours.PeakMB, a.PeakMB), true};
        theirs = {theirs.Ms + b.Ms, std::max(theirs.PeakMB, b.PeakMB), true};
    }
    SetSideBySide(state, ours, theirs, runs);
}
BENCHMARK(BM_Resize6000To800SideBySide)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// ImageMagick's own command: `magick`, else the `convert` of the system's package.
static QString ImageMagick()
{
    const QString magick = QStandardPaths::findExecutable(QStringLiteral("magick"));
    if (!magick.isEmpty())
        return magick;
    return QStandardPaths::findExecutable(QStringLiteral("convert"), {QStringLiteral("/usr/bin")});
}

// How far our stored variants and vipsthumbnail's of the same sizes lie from an ImageMagick
// Lanczos reference: Arg 0 on a photo, Arg 1 on a zone plate. Counters in dB, averaged over
// the five fitted variants, and the worst variant's lead of theirs over ours.
static void BM_VariantPsnrSideBySide(benchmark::State &state)
{
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    const QString magick = ImageMagick();
    if (vips.isEmpty() || magick.isEmpty()) {
        state.SkipWithError("vipsthumbnail or ImageMagick missing");
        return;
    }
    const QString source =
        state.range(0) ? ZonePlate(BenchInputs()) : CameraPhoto(BenchInputs());
    QTemporaryDir out;
    TBenchMediaOwner owner;
    double ours = 0, theirs = 0, worst = -99;
    int count = 0;
    for (auto _ : state) {
        const QString site = out.path() + QStringLiteral("/site/");
        TQxMediaLib lib(site + QStringLiteral("medialib.xml"),
                        site + QStringLiteral("Design/_media/"), &owner);
        const QString uid = lib.AddMedia(source, {}, {}, {}, {}, 0);
        for (const char *folder : {"xlarge", "large", "medium", "small", "thumb"}) {
            const QString mine =
                site + QStringLiteral("Design/_media/img/") + QLatin1String(folder) + u'/' + uid;
            const QImage ourVariant(mine);
            const QString size = QStringLiteral("%1x%2!").arg(ourVariant.width()).arg(
                ourVariant.height());
            const QString reference = out.path() + u'/' + QLatin1String(folder) + QStringLiteral("_ref.png");
            const QString vipsFile = out.path() + u'/' + QLatin1String(folder) + QStringLiteral("_vips.jpg");
            RunProcess(magick, {source, QStringLiteral("-filter"), QStringLiteral("Lanczos"),
                                QStringLiteral("-resize"), size, reference});
            RunProcess(vips, {source, QStringLiteral("--size"), size, QStringLiteral("-o"),
                              vipsFile + QStringLiteral("[Q=90]")});
            const QImage expected(reference);
            const double a = Psnr(ourVariant, expected);
            const double b = Psnr(QImage(vipsFile), expected);
            ours += a;
            theirs += b;
            if (b - a > worst)
                state.SetLabel(std::string("worst at ") + folder);
            worst = std::max(worst, b - a);
            ++count;
        }
    }
    state.counters["ours_dB"] = ours / count;
    state.counters["vips_dB"] = theirs / count;
    state.counters["worst_vips_lead_dB"] = worst;
}
BENCHMARK(BM_VariantPsnrSideBySide)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
