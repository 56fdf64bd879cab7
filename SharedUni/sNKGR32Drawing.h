#pragma once

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKWinCompat.h"

#include <QRect>
#include <QString>

#include <array>

class TNKTextStyle;

// Drawing on pictures: text with soft edges, glow, shadow and reflection; the Gaussian blur and
// the blends those effects use; colour shifts in HSL; decorative frames.
//
// The pixel blend used below mixes one foreground pixel over one background pixel: foreground
// alpha 0 keeps the background, 255 gives the foreground, anything between mixes the colour
// channels by the foreground alpha and gives an opaque pixel.
TColor32 BlendPixel(TColor32 Foreground, TColor32 Background);

// Draws Text in Style into Bitmap, which takes exactly the size of the drawn (and, with an Angle
// other than 0, turned counter-clockwise) text. "((c))", "((r))", "<<" and ">>" become the
// copyright and registered signs and the angle quotes. The character set of the older platform
// has no meaning here: fonts cover every script.
void RenderTextBitmap(TBitmap32 &Bitmap, const QString &Text, const TNKTextStyle &Style,
                      float Angle, int CharSet = 1);

// Weights for offsets -100..100 (index offset + 100) and the radius that GaussianBlur uses.
struct TGaussianKernel
{
    std::array<float, 201> Weights{};
    int Radius = 1;
    float Weight(int Offset) const { return Weights[std::size_t(Offset + 100)]; }
};
void BuildGaussianKernel(TGaussianKernel &Kernel, double Sigma, int Range = 255,
                         double Precision = 1.0);
// Two passes in place, rows then columns; each new pixel is written back at once, so the next
// pixels of the pass read it. The alpha is multiplied by AlphaFactor in each pass.
void GaussianBlur(TBitmap32 &Bitmap, double Sigma, double AlphaFactor);

// Puts a blurred copy of the bitmap's shape in Color, moved by (Dx, Dy), under the bitmap.
void AddTextShadow(TBitmap32 &Bitmap, int Dx, int Dy, double Diffusion, double Opacity,
                   TColor32 Color);
// Target := Color with the alpha of Source; with ScaleByColorAlpha the colour's own alpha below
// 255 scales it.
void ColorizeAlphaMask(TBitmap32 &Target, const TBitmap32 &Source, TColor32 Color,
                       bool ScaleByColorAlpha);
// Every pixel of Bitmap := the pixel blend of itself over the pixel of Other at the same place
// (Other takes Bitmap's size when they differ).
void BlendOverBitmap(TBitmap32 &Bitmap, const TBitmap32 &Other);
void BlendBitmapOnColor32(TBitmap32 &Bitmap, TColor32 Color);
// Color is an RGB or system colour (red in the low byte).
void BlendBitmapOnColor(TBitmap32 &Bitmap, TColor Color);
void MatchBitmapSize(TBitmap32 &Target, const TBitmap32 &Source);
// Blends Src, faded by its master alpha, onto Dst with its top-left corner at (X, Y), clipped.
void BlendBitmapAt(TBitmap32 &Dst, const TBitmap32 &Src, int X, int Y);

// Hue, saturation and lightness bytes (0..255) of a colour and back (alpha 255).
void RGBToHSL(TColor32 Color, int &H, int &S, int &L);
TColor32 HSLToRGB(int H, int S, int L);
// Hue moved by DH (wrapping), saturation and lightness moved by a percentage of the way towards
// 0 (below 0) or 255 (above 0); the alpha stays.
TColor32 ShiftColorHSL(TColor32 Color, int DH, int DS, int DL);

// Frames the picture with the "frame.png" and "alpha.png" of FrameDir (either may be missing);
// a folder whose path contains "FRM-SYS-0000-CssSimpleBorder" draws a one-pixel black border.
// The margins that the frame adds are filled with FillColor. Returns where the picture lies in
// the enlarged bitmap.
QRect ApplyPictureFrame(TBitmap32 &Bitmap, const QString &FrameDir, TColor32 FillColor);
