#pragma once

#include <QSize>
#include <QString>

// Picture operations on files and bitmaps.

// Loads the picture SrcFileName, shrinks it with its proportions kept to fit MaxWidth x
// MaxHeight (a limit of 0 or less is no limit; nothing is enlarged) with the named resampler
// ("TLinearResampler", "TDraftResampler" ...) and writes it to DstFileName in the format its
// extension names. Returns the picture's former size; an invalid size when it could not be read
// or the target could not be written.
QSize ResizePictureFile(const QString &SrcFileName, const QString &DstFileName, int MaxWidth,
                        int MaxHeight, const QString &ResamplerName);
