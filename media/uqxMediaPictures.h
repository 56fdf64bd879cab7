#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class TBitmap32;

// The picture operations the media import needs, on 32-bit bitmaps in place. Every size
// variant, square and EXIF turn of an import goes through here, so the import follows whatever
// the picture layer's operations do.
class TQxMediaPictures
{
public:
    // Shrinks the bitmap with its proportions kept to fit MaxWidth x MaxHeight (0 or less: no
    // limit; nothing is enlarged) with the named resampler; returns the former size.
    static QSize ResizeBitmapToFit(TBitmap32 &Bitmap, int MaxWidth, int MaxHeight,
                                   const QString &ResamplerName);
    // Keeps only the rectangle, clamped to the bitmap.
    static void CropBitmapToRect(TBitmap32 &Bitmap, const QRect &Rect);
    // Turns Src (Dst itself when null) by Angle degrees counter-clockwise into Dst; with Fit the
    // result keeps Dst's size, else it grows to hold the whole turned picture.
    static void RotateBitmap(TBitmap32 &Dst, const TBitmap32 *Src, float Angle, bool Fit);
    // Mirrors the bitmap left to right.
    static void FlipHorz(TBitmap32 &Bitmap);
    // Amount -5..5: below 0 blurs, above 0 sharpens.
    static void SharpenBitmap(TBitmap32 &Bitmap, int Amount);
    // Amount -100..100: less or more saturated.
    static void AdjustSaturation(TBitmap32 &Bitmap, int Amount);
};
