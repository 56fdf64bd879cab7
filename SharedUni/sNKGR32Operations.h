#pragma once

#include <QRect>
#include <QSize>
#include <QString>

class QImage;

// Operations on pictures in memory and on picture files.

// Loads the picture SrcFileName, shrinks it with its proportions kept to fit MaxWidth x
// MaxHeight (a limit of 0 or less is no limit; nothing is enlarged) with the named resampler
// ("TLinearResampler", "TDraftResampler" ...) and writes it to DstFileName in the format its
// extension names, with the GIF transparency of the source. Returns the picture's former size;
// an invalid size when it could not be read or the target could not be written.
QSize ResizePictureFile(const QString &SrcFileName, const QString &DstFileName, int MaxWidth,
                        int MaxHeight, const QString &ResamplerName);

// Shrinks Bitmap with its proportions kept to fit MaxWidth x MaxHeight (a limit of 0 or less is
// no limit; nothing is enlarged) with the named resampler.
void ResizeBitmapToFit(QImage &Bitmap, int MaxWidth, int MaxHeight, const QString &ResamplerName);

// Crops Bitmap in place to Rect clamped to its bounds.
void CropBitmapToRect(QImage &Bitmap, const QRect &Rect);
