/*
 * Resizes, crops, turns, mirrors, sharpens and recolours a TBitmap32 by way of a QImage: each
 * method calls ToImage, works on that image and hands the outcome back through Assign. The methods
 * are static and share no state, so they need no order among themselves, and the caller's bitmap
 * changes only at the closing Assign. Resizing and cropping go to global functions of the same
 * names; the other operations use Qt transforms or pixel loops written here.
 */
#include "media/uqxMediaPictures.h"

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Operations.h"

#include <QColor>
#include <QImage>
#include <QTransform>

#include <algorithm>
#include <cmath>

QSize TQxMediaPictures::ResizeBitmapToFit(TBitmap32 &Bitmap, int MaxWidth, int MaxHeight,
                                          const QString &ResamplerName)
{
    const QSize former(Bitmap.Width(), Bitmap.Height());
    // The leading :: below is needed: inside the class the plain name finds this method, which
    // takes a TBitmap32, and not the global function for a QImage.
    QImage image = Bitmap.ToImage();
    ::ResizeBitmapToFit(image, MaxWidth, MaxHeight, ResamplerName);
    // A picture that already fits is not assigned back, so its pixels stay as they were.
    if (image.size() != former)
        Bitmap.Assign(image);
    return former;
}

void TQxMediaPictures::CropBitmapToRect(TBitmap32 &Bitmap, const QRect &Rect)
{
    QImage image = Bitmap.ToImage();
    ::CropBitmapToRect(image, Rect);
    Bitmap.Assign(image);
}

void TQxMediaPictures::RotateBitmap(TBitmap32 &Dst, const TBitmap32 *Src, float Angle, bool Fit)
{
    const QImage source = (Src ? *Src : Dst).ToImage();
    // A null source leaves Dst as it is.
    if (source.isNull())
        return;
    // Read before Dst is overwritten, since Dst's present size is the frame for Fit. An empty Dst
    // gives no frame, and the turned picture then keeps its full size.
    const QSize box(Dst.Width(), Dst.Height());
    // Quarter turns move pixels exactly; other angles are smoothed.
    const bool quarter = std::fmod(std::fabs(Angle), 90.0F) == 0.0F;
    // Screen rows grow downwards, so a counter-clockwise turn is a negative angle here.
    QImage turned = source.transformed(QTransform().rotate(-Angle),
                                       quarter ? Qt::FastTransformation : Qt::SmoothTransformation);
    if (Fit && !box.isEmpty() && turned.size() != box) {
        QImage fitted(box, QImage::Format_ARGB32);
        fitted.fill(Qt::transparent);
        // Centres the turned picture; a negative offset cuts it. A 200 x 100 picture turned by 90
        // degrees is 100 x 200, so in its old box the offset is (50, -50): rows 50 to 149 are
        // kept, with 50 transparent columns on either side.
        const QPoint offset((box.width() - turned.width()) / 2,
                            (box.height() - turned.height()) / 2);
        for (int y = 0; y < turned.height(); ++y) {
            const int ty = y + offset.y();
            if (ty < 0 || ty >= box.height())
                continue;
            for (int x = 0; x < turned.width(); ++x) {
                const int tx = x + offset.x();
                if (tx >= 0 && tx < box.width())
                    fitted.setPixel(tx, ty, turned.pixel(x, y));
            }
        }
        turned = fitted;
    }
    Dst.Assign(turned);
}

void TQxMediaPictures::FlipHorz(TBitmap32 &Bitmap)
{
    Bitmap.Assign(Bitmap.ToImage().mirrored(true, false));
}

void TQxMediaPictures::SharpenBitmap(TBitmap32 &Bitmap, int Amount)
{
    if (Amount == 0 || Bitmap.Empty())
        return;
    // ARGB32 gives the plain QRgb pixels that the scan line casts below rely on. Reading from
    // source and writing to result keeps changed pixels out of their neighbours' means.
    const QImage source = Bitmap.ToImage().convertToFormat(QImage::Format_ARGB32);
    QImage result = source;
    const int w = source.width();
    const int h = source.height();
    // Each step of the amount weighs the pixel against its four neighbours once more (below 0
    // towards their mean, which blurs).
    const double strength = std::clamp(Amount, -5, 5) * 0.25;
    for (int y = 0; y < h; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        // At the borders the pixel's own row or column stands in for the missing neighbour.
        const auto *up = reinterpret_cast<const QRgb *>(source.constScanLine(std::max(y - 1, 0)));
        const auto *down =
            reinterpret_cast<const QRgb *>(source.constScanLine(std::min(y + 1, h - 1)));
        auto *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const QRgb left = row[std::max(x - 1, 0)];
            const QRgb right = row[std::min(x + 1, w - 1)];
            const auto channel = [&](int (*part)(QRgb)) {
                const double mean = (part(left) + part(right) + part(up[x]) + part(down[x])) / 4.0;
                // Amount 2 gives strength 0.5: a channel of 120 with a neighbour mean of 100
                // becomes 130, and Amount -2 makes it 110.
                const double value = part(row[x]) + strength * (part(row[x]) - mean);
                return std::clamp(int(std::lround(value)), 0, 255);
            };
            out[x] = qRgba(channel(qRed), channel(qGreen), channel(qBlue), qAlpha(row[x]));
        }
    }
    Bitmap.Assign(result);
}

void TQxMediaPictures::AdjustSaturation(TBitmap32 &Bitmap, int Amount)
{
    if (Amount == 0 || Bitmap.Empty())
        return;
    QImage image = Bitmap.ToImage().convertToFormat(QImage::Format_ARGB32);
    // Amount 50 gives 1.5, so a saturation of 0.4 becomes 0.6, stored as 153 of 255, while 0.8
    // stops at 255. Amount -100 gives 0, a grey picture.
    const double factor = 1.0 + std::clamp(Amount, -100, 100) / 100.0;
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            QColor colour = QColor::fromRgba(row[x]).toHsl();
            const int saturation =
                std::clamp(int(std::lround(colour.hslSaturationF() * factor * 255.0)), 0, 255);
            // Greys have hue -1, which setHsl accepts; their saturation of 0 stays 0 under any
            // factor.
            colour.setHsl(colour.hslHue(), saturation, colour.lightness(), colour.alpha());
            row[x] = colour.rgba();
        }
    }
    Bitmap.Assign(image);
}
