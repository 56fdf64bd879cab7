#pragma once

#include "SharedUni/sNKGR32Bitmap.h"

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <array>
#include <cstdint>

// Operations on pictures in memory and on picture files. They work in place on the bitmap they
// are given; colour operations leave the alpha channel alone unless they say otherwise.

int ClampByte(int Value);
int ClampInt(int Low, int High, int Value);
// Value truncated toward zero when it lies in [Low, High]; High above it, Low below it.
int ClampTrunc(int Low, int High, double Value);

// Sets the bitmap's resampler: "TNearestResampler", "TLinearResampler", "TDraftResampler" or a
// kernel ("TCosineKernel", "TSplineKernel", "TLanczosKernel", "TMitchellKernel"); any other
// kernel name gives the linear resampler.
void SetResamplerByName(TBitmap32 &Bitmap, const QString &ResamplerName);

// Scales Bitmap with its proportions kept: with both limits above 0 it shrinks to fit the box;
// with a width limit of 0 or less it takes exactly the height limit; with a height limit of 0 or
// less it shrinks to the width limit. Returns the former size.
QSize ResizeBitmapToFit(TBitmap32 &Bitmap, int MaxWidth, int MaxHeight,
                        const QString &ResamplerName);

// Loads the picture SrcFileName, fits it with ResizeBitmapToFit and writes it to DstFileName in
// the format its extension names, with the GIF transparency of the source. Returns the picture's
// former size; an invalid size when it could not be read or the target could not be written.
QSize ResizePictureFile(const QString &SrcFileName, const QString &DstFileName, int MaxWidth,
                        int MaxHeight, const QString &ResamplerName);

// Stretches Bitmap to exactly Width x Height, or with KeepAspect to the largest size of its own
// proportions inside that box.
void ResizeBitmapTo(TBitmap32 &Bitmap, int Width, int Height, const QString &ResamplerName,
                    bool KeepAspect);

// Keeps only Rect clamped to the bitmap; an empty rectangle empties the bitmap.
void CropBitmapToRect(TBitmap32 &Bitmap, const QRect &Rect);

// Grows Bitmap by margins filled with FillColor.
void AddBitmapMargins(TBitmap32 &Bitmap, int Left, int Top, int Right, int Bottom,
                      TColor32 FillColor);

// Alignment flags of ExtendBitmapCanvas: without a horizontal flag the picture keeps to the right,
// without a vertical one to the bottom.
enum : int { cafLeft = 1, cafHCenter = 2, cafTop = 8, cafVCenter = 16 };

// Grows the canvas, filled with FillColor, to at least MinWidth x MinHeight.
void ExtendBitmapCanvas(TBitmap32 &Bitmap, int MinWidth, int MinHeight, TColor32 FillColor,
                        int Alignment);

// Removes fully transparent margins; a wholly transparent bitmap stays as it is.
void AutoCropTransparent(TBitmap32 &Bitmap);

// Turns Src (Dst when null) counter-clockwise by Angle degrees into Dst. With Fit the destination
// keeps its size and the turned picture shrinks into it; without, it grows to hold it.
void RotateBitmap(TBitmap32 &Dst, const TBitmap32 *Src, float Angle, bool Fit);
// Mirrors the picture left to right (the EXIF orientations 2, 4, 5 and 7 need it).
void FlipHorz(TBitmap32 &Bitmap);

using TColorLUT = std::array<std::uint8_t, 256>;

TColorLUT BuildLevelsLUT(int Brightness, int Contrast, int Gamma, int InBlack, int InMid,
                         int InWhite, int OutBlack, int OutWhite);
// Maps red, green and blue through LUT.
void ApplyColorLUT(TBitmap32 &Bitmap, const TColorLUT &LUT);

// Amount -100..-1 takes colour away, 1..100 adds it; any other amount does nothing.
void AdjustSaturation(TBitmap32 &Bitmap, int Amount);
void GrayscaleBitmap(TBitmap32 &Bitmap);
void SepiaBitmap(TBitmap32 &Bitmap, int Strength);
// Every block of BlockWidth x BlockHeight (smaller at the right and bottom) takes its average.
void MosaicBitmap(TBitmap32 &Bitmap, int BlockWidth, int BlockHeight);
// Amount -5..-1 blurs, 1..5 sharpens, 0 does nothing.
void SharpenBitmap(TBitmap32 &Bitmap, int Amount);

// Adds a mirror image below the picture, Gap pixels down, ReflectionHeight high (a fifth of the
// picture when 0), starting at Strength x 10 % of the picture's opacity and fading out.
void AddReflection(TBitmap32 &Bitmap, int Gap, int ReflectionHeight, int Strength);
// Narrows one side (Mode 1 right, 2 left, 3 top, 4 bottom); -1 takes the default depth or shift.
void PerspectiveDistort(TBitmap32 &Bitmap, int Mode, int Depth = -1, int Shift = -1);
void TwirlBitmap(TBitmap32 &Bitmap, int Amount, bool Smooth);

// P turned about Center by Degrees counter-clockwise, rounded to whole pixels.
QPoint RotatePoint(const QPoint &P, const QPointF &Center, int Degrees);
std::array<QPoint, 4> RotateQuad(const std::array<QPoint, 4> &Corners, const QPointF &Center,
                                 int Degrees);
