// Watermarks the pictures of a bench site in a fresh process, as the watermark tool's OK does:
//   zanvo_watermark_bench FOLDER   (an empty or missing folder is filled with the site first)
// The site holds 30 JPEG pictures of 768, 1024 and 1600 pixels (90 files, listed one a line in
// FOLDER/files.txt for a comparison with another picture program). The site is never saved, so
// every run finds the pictures to watermark again; the snapshots of a run are dropped before the
// next, which takes them anew as a user's first run does. Run it twice: the first run only
// writes the site.

#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsOS.h"
#include "editor/dialogs/uqxWatermark.h"
#include "model/uqxSite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPictures = 30;
const int kWidths[] = {768, 1024, 1600};
const char *const kFolders[] = {"medium", "large", "xlarge"};

// A photograph's worth of detail: soft colours under a fine grain, so that the coder works as on
// a real picture.
QImage Photo(int width, int height, int seed)
{
    QImage image(width, height, QImage::Format_RGB32);
    quint32 grain = quint32(seed) * 2654435761u + 1u;
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            grain = grain * 1103515245u + 12345u;
            const int noise = int(grain >> 28);
            line[x] = qRgb((x * 200 / width + seed * 7) % 240 + noise,
                           (y * 200 / height + seed * 13) % 240 + noise,
                           ((x + y) * 100 / (width + height) + seed * 3) % 240 + noise);
        }
    }
    return image;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool MakeSite(const QString &folder)
{
    QString catalogue, pics;
    QStringList files;
    for (int n = 1; n <= kPictures; ++n) {
        const QString uid = QStringLiteral("photo%1.jpg").arg(n);
        for (int i = 0; i < 3; ++i) {
            const QString path = folder + QStringLiteral("/Design/_media/img/") +
                                 QLatin1String(kFolders[i]) + u'/' + uid;
            QDir().mkpath(QFileInfo(path).path());
            if (!Photo(kWidths[i], kWidths[i] * 2 / 3, n).save(path, "JPEG", 90))
                return false;
            files << path;
        }
        catalogue += QStringLiteral("<media uid=\"%1\"><dstfn>%1</dstfn></media>").arg(uid);
        pics += QStringLiteral("<pic><muid>%1</muid></pic>").arg(uid);
    }
    return WriteFile(folder + QStringLiteral("/medialib.xml"),
                     (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><medialib>") +
                      catalogue + QStringLiteral("</medialib>"))
                         .toUtf8()) &&
           WriteFile(folder + QStringLiteral("/site13.xml"),
                     (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general>"
                                     "<qxversion>") +
                      ProgramFileVersion() +
                      QStringLiteral(
                          "</qxversion><lcid>1033</lcid><watermark><font>DejaVu Sans Bold</font>"
                          "</watermark></general><topics><topic uid=\"album\" "
                          "type=\"album\"><general><name>Album</name></general><data>"
                          "<items><item uid=\"i1\" enabled=\"yes\"><brickvals><brickval "
                          "uid=\"b1\"><picture used=\"yes\"><piclist>") +
                      pics +
                      QStringLiteral("</piclist></picture></brickval></brickvals></item></items>"
                                     "</data></topic></topics></site>"))
                         .toUtf8()) &&
           WriteFile(folder + QStringLiteral("/files.txt"), files.join(u'\n').toUtf8() + '\n');
}

} // namespace

int main(int argc, char **argv)
{
    SetUpProgramHeap();
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: zanvo_watermark_bench FOLDER\n");
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    if (!QFileInfo::exists(folder + QStringLiteral("/site13.xml"))) {
        if (!MakeSite(folder)) {
            std::fprintf(stderr, "cannot write the bench site into %s\n", argv[1]);
            return 1;
        }
        std::printf("bench site written: %s (run again to time the watermark)\n", argv[1]);
        return 0;
    }

    QElapsedTimer clock;
    clock.start();
    auto site = std::make_unique<TQxSite>(folder + QStringLiteral("/site13.xml"), true);
    site->GCClearSnapshots();
    const QStringList uids =
        CollectWatermarkMedia(*site, site->GetTopicFromUID(QStringLiteral("album")));
    const TQxWatermarkSettings settings = TQxWatermarkSettings::Read(*site);
    const qint64 opened = clock.elapsed();
    TQxWatermarkRun run(*site, settings, WatermarkFont(settings.Font), 8);
    const QStringList failures = run.Run(uids);
    const qint64 done = clock.elapsed();
    for (const QString &failure : failures)
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    std::printf("%d pictures, %d files watermarked in %lld ms (site opened in %lld ms)\n",
                int(uids.size()), run.Written(), done - opened, opened);
    // Left unsaved: the next run finds the same pictures to watermark.
    site->SetModified(false);
    return failures.isEmpty() && run.Written() == kPictures * 3 ? 0 : 1;
}
