#include "SharedUni/sNKGR32Operations.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <stdexcept>

// The nearest-neighbour resampler keeps hard pixel edges; every other one smooths.
static Qt::TransformationMode transformationOf(const QString &ResamplerName)
{
    return ResamplerName == QLatin1String("TNearestResampler") ? Qt::FastTransformation
                                                               : Qt::SmoothTransformation;
}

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
    if (bitmap.Empty())
        return QSize();
    const QSize former(bitmap.Width(), bitmap.Height());

    // A GIF keeps its own bytes, and so its frames.
    if (QFileInfo(DstFileName).suffix().toLower() == QLatin1String("gif") &&
        QFileInfo(SrcFileName).suffix().toLower() == QLatin1String("gif")) {
        const QByteArray bytes = [&] {
            QFile source(SrcFileName);
            return source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
        }();
        return !bytes.isEmpty() && WriteFileAtomically(DstFileName, bytes) ? former : QSize();
    }

    QImage picture = bitmap.ToImage();
    ResizeBitmapToFit(picture, MaxWidth, MaxHeight, ResamplerName);
    bitmap.Assign(picture);
    try {
        return SavePictureFile(bitmap, DstFileName, transparent, transparentColor) ? former
                                                                                   : QSize();
    } catch (const std::runtime_error &) {
        return QSize();
    }
}

void ResizeBitmapToFit(QImage &Bitmap, int MaxWidth, int MaxHeight, const QString &ResamplerName)
{
    if (Bitmap.isNull())
        return;
    double scale = 1.0;
    if (MaxWidth > 0)
        scale = std::min(scale, double(MaxWidth) / Bitmap.width());
    if (MaxHeight > 0)
        scale = std::min(scale, double(MaxHeight) / Bitmap.height());
    if (scale < 1.0) {
        const int width = std::max(1, int(std::lround(Bitmap.width() * scale)));
        const int height = std::max(1, int(std::lround(Bitmap.height() * scale)));
        Bitmap =
            Bitmap.scaled(width, height, Qt::IgnoreAspectRatio, transformationOf(ResamplerName));
    }
}

void CropBitmapToRect(QImage &Bitmap, const QRect &Rect)
{
    Bitmap = Bitmap.copy(Rect.intersected(Bitmap.rect()));
}
