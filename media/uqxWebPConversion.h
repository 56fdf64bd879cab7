#pragma once

#include "media/uqxFileRun.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// Writes the WebP twin of one picture file (same folder, same name, ".webp") and returns the
// twin's name, or the file's own name when it gets no twin. Throws std::runtime_error when the
// picture cannot be read or the twin cannot be written; the run then skips that file. It runs on a
// worker thread, so it touches nothing but that file and its twin.
using TQxWebPConverter = TQxFileJob;

// The converter of the picture code, installed at start; none until then, and a conversion
// without one fails at its first file.
void SetWebPConverter(TQxWebPConverter converter);
TQxWebPConverter WebPConverter();

// One run of the converter over a list of files, in the background (see TQxFileRun).
class TQxWebPConversion : public TQxFileRun
{
public:
    using TQxFileRun::TQxFileRun;
};
