#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <cstdint>

// One pixel of a 32-bit bitmap: blue in the low byte, then green, red and alpha (straight, not
// premultiplied).
using TColor32 = std::uint32_t;

constexpr TColor32 Color32(int R, int G, int B, int A = 255)
{
    return TColor32(A & 0xFF) << 24 | TColor32(R & 0xFF) << 16 | TColor32(G & 0xFF) << 8 |
           TColor32(B & 0xFF);
}
constexpr int AlphaComponent(TColor32 Color)
{
    return int(Color >> 24);
}
constexpr int RedComponent(TColor32 Color)
{
    return int(Color >> 16 & 0xFF);
}
constexpr int GreenComponent(TColor32 Color)
{
    return int(Color >> 8 & 0xFF);
}
constexpr int BlueComponent(TColor32 Color)
{
    return int(Color & 0xFF);
}
constexpr TColor32 SetAlpha(TColor32 Color, int A)
{
    return (Color & 0x00FFFFFF) | TColor32(A & 0xFF) << 24;
}

// How a bitmap is drawn onto another: its pixels copied as they are, or mixed by their alpha.
enum class TDrawMode { dmOpaque, dmBlend };

// A 32-bit ARGB bitmap with the drawing properties that travel with it. It copies like a value
// (the pixels are shared until one copy changes them).
class TBitmap32
{
public:
    TBitmap32() = default;
    TBitmap32(int Width, int Height);

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    bool Empty() const { return FImage.isNull(); }
    QRect BoundsRect() const { return QRect(0, 0, Width(), Height()); }

    // The new pixels are all 0 (transparent black); a size of 0 or less on either side empties
    // the bitmap. The drawing properties stay.
    void SetSize(int Width, int Height);

    // Outside the bitmap Pixel answers the outer colour and SetPixel does nothing.
    TColor32 Pixel(int X, int Y) const;
    void SetPixel(int X, int Y, TColor32 Color);
    // Row Y, Width() pixels; Y must lie inside the bitmap.
    TColor32 *ScanLine(int Y);
    const TColor32 *ScanLine(int Y) const;

    void Clear(TColor32 Color = 0);
    // Rect is clipped to the bitmap; the pixels are replaced, not blended.
    void FillRect(const QRect &Rect, TColor32 Color);

    // A copy of the pixels as a QImage of Format_ARGB32; a null image when the bitmap is empty.
    QImage ToImage() const { return FImage; }
    // Takes the pixels of any QImage (converted to straight ARGB); the drawing properties stay.
    void Assign(const QImage &Image);
    static TBitmap32 FromImage(const QImage &Image);

    TDrawMode DrawMode() const { return FDrawMode; }
    void SetDrawMode(TDrawMode Value) { FDrawMode = Value; }
    // The opacity of the whole bitmap when it is blended onto another.
    int MasterAlpha() const { return FMasterAlpha; }
    void SetMasterAlpha(int Value) { FMasterAlpha = qBound(0, Value, 255); }
    // The colour that resampling and Pixel see outside the bitmap.
    TColor32 OuterColor() const { return FOuterColor; }
    void SetOuterColor(TColor32 Value) { FOuterColor = Value; }
    // The class name of the resampler that stretches the bitmap ("TNearestResampler",
    // "TLinearResampler", "TDraftResampler", a kernel name ...).
    QString ResamplerName() const { return FResamplerName; }
    void SetResamplerName(const QString &Value) { FResamplerName = Value; }

private:
    QImage FImage;
    TDrawMode FDrawMode = TDrawMode::dmOpaque;
    int FMasterAlpha = 255;
    TColor32 FOuterColor = 0;
    QString FResamplerName = QStringLiteral("TNearestResampler");
};
