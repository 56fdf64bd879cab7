#include "media/sNKGR32Utils.h"

#include "SharedUni/sNKUtilsTextFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

#include <algorithm>
#include <cmath>

// The nearest-neighbour resampler keeps hard pixel edges; every other one smooths.
static Qt::TransformationMode transformationOf(const QString &ResamplerName)
{
    return ResamplerName == QLatin1String("TNearestResampler") ? Qt::FastTransformation
                                                               : Qt::SmoothTransformation;
}

QSize ResizePictureFile(const QString &SrcFileName, const QString &DstFileName, int MaxWidth,
                        int MaxHeight, const QString &ResamplerName)
{
    QImageReader reader(SrcFileName);
    QImage picture = reader.read();
    if (picture.isNull())
        return QSize();
    const QSize former = picture.size();

    const QByteArray format = QFileInfo(DstFileName).suffix().toLower().toLatin1();
    // Nothing here writes GIF files: a GIF keeps its own bytes (and frames).
    if (format == "gif") {
        const QByteArray bytes = [&] {
            QFile source(SrcFileName);
            return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
        }();
        return !bytes.isEmpty() && WriteFileAtomically(DstFileName, bytes) ? former : QSize();
    }

    double scale = 1.0;
    if (MaxWidth > 0)
        scale = std::min(scale, double(MaxWidth) / former.width());
    if (MaxHeight > 0)
        scale = std::min(scale, double(MaxHeight) / former.height());
    if (scale < 1.0) {
        const int width = std::max(1, int(std::lround(former.width() * scale)));
        const int height = std::max(1, int(std::lround(former.height() * scale)));
        picture =
            picture.scaled(width, height, Qt::IgnoreAspectRatio, transformationOf(ResamplerName));
    }

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool jpeg = format == "jpg" || format == "jpeg";
    if (!picture.save(&buffer, format.isEmpty() ? nullptr : format.constData(), jpeg ? 90 : -1))
        return QSize();
    return WriteFileAtomically(DstFileName, bytes) ? former : QSize();
}
