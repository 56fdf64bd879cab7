#pragma once

#include "SharedUni/sNKGR32Bitmap.h"

#include <QByteArray>
#include <QSize>
#include <QString>

class QImage;

// Picture files read into and written from 32-bit bitmaps, chosen by the file name's extension.
// Loaders and writers throw std::runtime_error when a file cannot be read, decoded or written;
// every file is written through a temporary file, so a failed write leaves the old one in place.

// Loads by extension (".jpg", ".jpeg", ".png", ".webp", ".gif", ".bmp", ".ico", any case); any
// other extension leaves the bitmap as it was. Returns 1 when a GIF file has a transparent colour,
// which goes to GifTransparentColor (opaque), else 0. MaxSize (-1 = none) is kept for callers of
// scalable pictures, which this platform does not read.
int LoadPictureFileEx(TBitmap32 &Bitmap, const QString &FileName, TColor32 &GifTransparentColor,
                      int MaxSize = -1);
void LoadPictureFile(TBitmap32 &Bitmap, const QString &FileName);
// Writes by extension: JPEG at quality 90, PNG, WebP at quality 100, GIF (transparent when
// GifTransparent is non-zero), BMP and ICO (shrunk to fit 256 x 256, the largest icon the format
// holds). False, and nothing written, for any other extension.
bool SavePictureFile(const TBitmap32 &Bitmap, const QString &FileName, int GifTransparent = 0,
                     TColor32 GifTransparentColor = 0);
// The same writer for a QImage; false instead of an exception when nothing could be written.
bool SavePictureFile(const QImage &Bitmap, const QString &FileName);

// Every pixel opaque.
void LoadJpegFile(TBitmap32 &Bitmap, const QString &FileName);
// Alpha is dropped, the colours are kept as they are.
void SaveJpegFile(const TBitmap32 &Bitmap, const QString &FileName, int Quality);
void SaveBitmapAsJpeg(const QImage &Bitmap, const QString &FileName, int Quality);

void LoadPngFile(TBitmap32 &Bitmap, const QString &FileName);
void SavePngFile(const TBitmap32 &Bitmap, const QString &FileName);

// The first frame on the GIF's logical screen; with a transparent colour everything outside the
// frame and every pixel of the transparent index gets alpha 0. Returns 1 when it has one.
int LoadGifFile(TBitmap32 &Bitmap, const QString &FileName, TColor32 &TransparentColor);
// True when a pixel's alpha is below 32, the threshold under which the GIF writer makes a pixel
// transparent.
bool HasClearPixels(const TBitmap32 &Bitmap);
// BitmapToGif with alpha threshold 32, then written.
void SaveGifFile(const TBitmap32 &Bitmap, const QString &FileName, int Transparent,
                 TColor32 TransparentColor);
// The bitmap as the bytes of a one-frame GIF with a 256-colour palette made from the picture.
// With Transparent, pixels whose alpha is below AlphaThreshold take a palette index that the
// picture does not use (else its least used one), which shows TransparentColor and is marked
// transparent.
QByteArray BitmapToGif(const TBitmap32 &Bitmap, int AlphaThreshold, bool Transparent,
                       TColor32 TransparentColor);

// The draw mode becomes blend.
void LoadWebPFile(TBitmap32 &Bitmap, const QString &FileName);
// Lossy at quality 100, alpha kept.
void SaveWebPFile(const TBitmap32 &Bitmap, const QString &FileName);
// Writes the WebP twin of a JPEG, PNG or GIF file (same name, ".webp", quality 80; an animated
// GIF gets an animated twin) and returns its name; returns FileName itself for a WebP file or
// any other extension, writing nothing.
QString CreateWebPCopy(const QString &FileName);

// Re-encodes every JPEG file of the folder tree as a progressive JPEG with optimised tables at the
// quality (the encoder's default when 0 or less). A file that cannot be decoded stays as it was.
// Returns how many files it found.
int RecompressJpegFolder(const QString &Folder, int Quality);

// The pixel size read from the file's header: (-1, -1) for an unknown extension, an unreadable
// BMP, JPEG or PNG header; (0, 0) for an unreadable GIF. Throws when a JPEG or PNG file cannot be
// opened or a WebP file cannot be read.
QSize GetPictureDimensions(const QString &FileName);
bool IsAnimatedGif(const QString &FileName);
// True for a RIFF "WEBP" file with an "ANIM" chunk.
bool IsAnimatedWebP(const QString &FileName);

// A JPEG decoded straight at 1/2, 1/4 or 1/8 of its size by the decoder's own scaling, the
// smallest of these whose larger side is still at least MinSide (the full size when none is, or
// MinSide is 0 or less); every pixel opaque, the EXIF orientation not applied. Returns the
// picture's full size. Throws like LoadJpegFile, and also for a truncated or corrupt file.
QSize LoadJPEGScaled(TBitmap32 &Bitmap, const QString &FileName, int MinSide);
// Writes the WebP twin that CreateWebPCopy would write for a picture already decoded: quality 80,
// alpha kept.
void SaveWebPTwin(const TBitmap32 &Bitmap, const QString &TwinFileName);
// A JPEG with the colour kept at full resolution (no chroma subsampling) and optimised tables,
// alpha dropped: what shrunk copies with fine coloured detail need to stay sharp.
void SaveJpegFileFullColour(const TBitmap32 &Bitmap, const QString &FileName, int Quality);
