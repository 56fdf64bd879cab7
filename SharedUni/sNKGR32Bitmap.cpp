/*
 * Stores a bitmap's pixels in one QImage that is either null (empty) or in Format_ARGB32, and
 * gives access to them by pixel, row or rectangle. SetSize and Assign keep to those two states,
 * which the casts in ScanLine rely on.
 */
#include "SharedUni/sNKGR32Bitmap.h"

#include <algorithm>

// QImage's ARGB32 keeps each pixel as one native 32-bit value 0xAARRGGBB, which is the bitmap's
// own pixel layout, so scanlines are handed out as they are.
static_assert(sizeof(QRgb) == sizeof(TColor32));

TBitmap32::TBitmap32(int Width, int Height)
{
    SetSize(Width, Height);
}

void TBitmap32::SetSize(int Width, int Height)
{
    if (Width <= 0 || Height <= 0) {
        FImage = QImage();
        return;
    }
    // QImage leaves new pixels uninitialised, hence the fill.
    FImage = QImage(Width, Height, QImage::Format_ARGB32);
    FImage.fill(0);
}

TColor32 TBitmap32::Pixel(int X, int Y) const
{
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height())
        return FOuterColor;
    return ScanLine(Y)[X];
}

void TBitmap32::SetPixel(int X, int Y, TColor32 Color)
{
    if (X < 0 || Y < 0 || X >= Width() || Y >= Height())
        return;
    ScanLine(Y)[X] = Color;
}

TColor32 *TBitmap32::ScanLine(int Y)
{
    // The non-const scanLine detaches shared pixels first, so a write does not reach other copies.
    return reinterpret_cast<TColor32 *>(FImage.scanLine(Y));
}

const TColor32 *TBitmap32::ScanLine(int Y) const
{
    return reinterpret_cast<const TColor32 *>(FImage.constScanLine(Y));
}

void TBitmap32::Clear(TColor32 Color)
{
    if (!Empty())
        FImage.fill(Color);
}

void TBitmap32::FillRect(const QRect &Rect, TColor32 Color)
{
    const QRect area = Rect.intersected(BoundsRect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        TColor32 *line = ScanLine(y);
        // QRect::right() is the last column inside the rectangle, so the range ends one past it.
        std::fill(line + area.left(), line + area.right() + 1, Color);
    }
}

void TBitmap32::Assign(const QImage &Image)
{
    if (Image.isNull())
        FImage = QImage();
    else
        FImage = Image.convertToFormat(QImage::Format_ARGB32);
}

TBitmap32 TBitmap32::FromImage(const QImage &Image)
{
    TBitmap32 bitmap;
    bitmap.Assign(Image);
    return bitmap;
}
