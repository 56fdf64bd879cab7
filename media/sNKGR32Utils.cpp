/*
 * Shrinks, crops and saves pictures held as QImage. The file-to-file route decodes the source,
 * fits it in memory and hands it to the saver, which encodes by the target's extension; a GIF
 * target skips both steps and is copied byte for byte. No state is kept between calls, and the
 * bitmap operations change the caller's image in place.
 */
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
        // Reading everything before writing lets source and target be the same file. An unreadable
        // source gives no bytes and so an invalid size.
        const QByteArray bytes = [&] {
            QFile source(SrcFileName);
            return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
        }();
        return !bytes.isEmpty() && WriteFileAtomically(DstFileName, bytes) ? former : QSize();
    }

    ResizeBitmapToFit(picture, MaxWidth, MaxHeight, ResamplerName);
    return SavePictureFile(picture, DstFileName) ? former : QSize();
}

void ResizeBitmapToFit(QImage &Bitmap, int MaxWidth, int MaxHeight, const QString &ResamplerName)
{
    if (Bitmap.isNull())
        return;
    // Starting at 1 rules out enlarging, and the tighter limit wins: 4000x3000 into 1600x1600
    // takes min(0.4, 0.533), giving 1600x1200.
    double scale = 1.0;
    if (MaxWidth > 0)
        scale = std::min(scale, double(MaxWidth) / Bitmap.width());
    if (MaxHeight > 0)
        scale = std::min(scale, double(MaxHeight) / Bitmap.height());
    if (scale < 1.0) {
        // A very thin picture could round to 0, which would scale to a null image.
        const int width = std::max(1, int(std::lround(Bitmap.width() * scale)));
        const int height = std::max(1, int(std::lround(Bitmap.height() * scale)));
        Bitmap =
            Bitmap.scaled(width, height, Qt::IgnoreAspectRatio, transformationOf(ResamplerName));
    }
}

void CropBitmapToRect(QImage &Bitmap, const QRect &Rect)
{
    // QImage::copy fills any area outside the picture with blank pixels, so the rectangle is
    // clipped first.
    Bitmap = Bitmap.copy(Rect.intersected(Bitmap.rect()));
}

bool SavePictureFile(const QImage &Bitmap, const QString &FileName)
{
    if (Bitmap.isNull())
        return false;
    const QByteArray format = QFileInfo(FileName).suffix().toLower().toLatin1();
    // Encoding in memory first means a failed encode leaves an existing target untouched.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const bool jpeg = format == "jpg" || format == "jpeg";
    if (!Bitmap.save(&buffer, format.isEmpty() ? nullptr : format.constData(), jpeg ? 90 : -1))
        return false;
    return WriteFileAtomically(FileName, bytes);
}
