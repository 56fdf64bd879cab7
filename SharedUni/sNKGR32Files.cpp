/*
 * Loads, saves, converts and measures pictures, with the format picked by the lower-cased file
 * extension. JPEG is decoded with libjpeg, GIF with giflib, WebP with libwebp, and PNG, BMP and
 * ICO with Qt. A load reads the file, checks the claimed size against the memory limit and hands a
 * finished bitmap to the caller; a save encodes the whole picture in memory and then writes it in
 * one step. Failures travel as std::runtime_error from the shared helper, and a few entry points
 * turn them into false. The animated formats have their frames counted against one memory bound
 * before frames are decoded. The dimension functions at the end read headers rather than pixels.
 */
#include "SharedUni/sNKGR32Files.h"

#include "SharedUni/sNKUtilsTextFile.h"

#include <gif_lib.h>
#include <webp/decode.h>
#include <webp/demux.h>
#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdio> // before jpeglib.h, which needs FILE
#include <jerror.h>
#include <jpeglib.h>

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <array>
#include <climits>
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <vector>

// ---- files and extensions

// The extension with its dot, as written: from the last dot of the file's own name.
static QString extensionOf(const QString &FileName)
{
    // A dot in a folder name must not count: for "a.b/c" the slash is at 3 and the dot at 1, so
    // the result is empty. A name without a dot gives -1, which is not above the slash position
    // either.
    const qsizetype slash = FileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = FileName.lastIndexOf(QLatin1Char('.'));
    return dot > slash ? FileName.mid(dot) : QString();
}

// Used wherever a format is chosen, so that ".JPG" and ".jpg" take the same branch.
static QString lowerExtensionOf(const QString &FileName)
{
    return extensionOf(FileName).toLower();
}

// The one way errors leave the helpers below. Callers that must not throw catch
// std::runtime_error, so another exception type here would pass through them.
[[noreturn]] static void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

static QByteArray readWholeFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        fail(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    return file.readAll();
}

// The bytes are complete before this is called, so an encoder that fails leaves an existing file
// under that name untouched.
static void writeWholeFile(const QString &FileName, const QByteArray &bytes)
{
    if (!WriteFileAtomically(FileName, bytes))
        fail(QStringLiteral("Cannot create file \"%1\".").arg(FileName));
}

// The decoders written here obey the same memory limit as Qt's own readers, so that a header
// claiming a huge picture is refused instead of exhausting memory.
static bool allocationFits(qint64 width, qint64 height)
{
    // The limit is in megabytes at 4 bytes a pixel, and 0 or less means no limit. With a limit of
    // 256, a picture of 8192 x 8192 takes exactly 268,435,456 bytes and just passes.
    const qint64 limitMB = QImageReader::allocationLimit();
    return width > 0 && height > 0 && (limitMB <= 0 || width * height * 4 <= limitMB * 1024 * 1024);
}

// The throwing form of the test. decodeJpeg asks allocationFits first, because it has to release
// the decoder before anything is thrown.
static void checkAllocation(qint64 width, qint64 height, const QString &FileName)
{
    if (!allocationFits(width, height))
        fail(QStringLiteral("Picture too large or empty: \"%1\" (%2 x %3).")
                 .arg(FileName, QString::number(width), QString::number(height)));
}

// ---- Qt codecs

static QImage decodeWithQt(const QString &FileName, const char *format)
{
    // Tested beforehand so that a missing file is reported as such and not as a decoding error.
    if (!QFileInfo::exists(FileName))
        fail(QStringLiteral("Cannot open file \"%1\".").arg(FileName));
    QImageReader reader(FileName, format);
    // Pixels come as they are stored, without turning them by orientation metadata.
    reader.setAutoTransform(false);
    // The format of the name or nothing: a file whose content is another format is refused.
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull())
        fail(QStringLiteral("Cannot read picture \"%1\": %2").arg(FileName, reader.errorString()));
    return image;
}

// A quality of -1 leaves the choice to the codec. Progressive output also asks for optimised
// coding tables, which makes the file smaller at the cost of encoding time.
static QByteArray encodeWithQt(const QImage &image, const char *format, int quality = -1,
                               bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(quality);
    if (progressive) {
        writer.setProgressiveScanWrite(true);
        writer.setOptimizedWrite(true);
    }
    // A null image is refused before the writer runs; the text after the colon is then whatever
    // the writer holds as its error.
    if (image.isNull() || !writer.write(image))
        fail(QStringLiteral("Cannot encode picture as %1: %2")
                 .arg(QString::fromLatin1(format), writer.errorString()));
    return bytes;
}

// The picture without its alpha channel, as a screen bitmap shows it: colours kept, all opaque.
static QImage deviceBitmapOf(const TBitmap32 &Bitmap)
{
    QImage image = Bitmap.ToImage();
    if (image.isNull())
        return image;
    // The alpha byte is set to 255 before the image is relabelled as RGB32, because relabelling
    // converts nothing and that format expects 0xFF there. A transparent pixel therefore shows the
    // colour stored under it.
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    image.reinterpretAsFormat(QImage::Format_RGB32);
    return image;
}

// ---- JPEG

namespace {
// libjpeg reports damaged data as warnings and goes on, filling what is missing with grey; the
// warnings that mean lost pixels are kept here so that such a file is refused.
struct TJpegErrors
{
    // Must stay the first member: libjpeg only knows a pointer to the manager, and the callbacks
    // cast that pointer back to the whole structure.
    jpeg_error_mgr manager;
    // Where jpegErrorExit returns to. It has to be filled by setjmp before the first libjpeg call
    // that can fail.
    std::jmp_buf jump;
    // Holds the text of the fatal error, or of the first warning that marked the data as damaged.
    char message[JMSG_LENGTH_MAX];
    bool damaged;
};
} // namespace

// libjpeg requires that this handler does not return. The message is formatted first, while the
// error code is at hand, and the jump then unwinds the C frames of the library; the exception is
// thrown later, from the function that called setjmp.
static void jpegErrorExit(j_common_ptr info)
{
    auto *errors = reinterpret_cast<TJpegErrors *>(info->err);
    info->err->format_message(info, errors->message);
    std::longjmp(errors->jump, 1);
}

static void jpegEmitMessage(j_common_ptr info, int level)
{
    // Warnings have level -1; 0 and above are trace messages, which say nothing about the data.
    if (level >= 0)
        return;
    auto *errors = reinterpret_cast<TJpegErrors *>(info->err);
    switch (info->err->msg_code) {
    case JWRN_JPEG_EOF:
    case JWRN_HIT_MARKER:
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
    case JWRN_NOT_SEQUENTIAL:
        // The first warning is kept, since later ones are often consequences of it.
        if (!errors->damaged) {
            errors->damaged = true;
            info->err->format_message(info, errors->message);
        }
        break;
    default:
        break;
    }
}

// Replaces the default handler, which prints to the standard error stream.
static void jpegOutputMessage(j_common_ptr) {}

// Decodes with libjpeg itself, which (unlike Qt's reader) tells a complete file from a damaged one.
// Nothing with a destructor is made between setjmp and the decoder's last call.
// With minSide, the decoder's own scaling (1/2, 1/4 or 1/8) gives the smallest picture whose
// longer side is still at least minSide; fullSize then gets the picture's own size.
static QImage decodeJpeg(const QByteArray &bytes, const QString &FileName, int minSide = 0,
                         QSize *fullSize = nullptr)
{
    jpeg_decompress_struct info;
    TJpegErrors errors;
    errors.damaged = false;
    errors.message[0] = 0;
    QImage image;
    std::vector<JSAMPLE> cmykRow;
    // jpeg_std_error fills in the whole table of handlers, so it has to run before the three
    // replacements below. The table must also be in place before the decoder is created, as
    // creation itself can report an error.
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegErrorExit;
    errors.manager.emit_message = jpegEmitMessage;
    errors.manager.output_message = jpegOutputMessage;
    // Returns 0 when set and non-zero when jpegErrorExit jumps here. The decoder is released
    // before the exception, which would otherwise leave its memory behind.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        fail(QStringLiteral("Cannot read picture \"%1\": %2")
                 .arg(FileName, QString::fromLocal8Bit(errors.message)));
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // libjpeg turns YCCK into CMYK but not into RGB, so both kinds are decoded as CMYK and
    // converted by hand below. Other pictures are delivered as BGRA, the byte order of a 32-bit
    // QImage on little-endian machines, with alpha 255.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    if (fullSize)
        *fullSize = QSize(int(info.image_width), int(info.image_height));
    const qint64 side = std::max(info.image_width, info.image_height);
    // The strongest reduction is tried first, with the side rounded up as the decoder does. For a
    // longer side of 4000 and minSide 600, 1/8 gives 500, which is too small, and 1/4 gives 1000,
    // so 1/4 is taken. If none fits, or minSide is 0, the scale stays 1:1.
    for (const unsigned denom : {8u, 4u, 2u}) {
        if (minSide > 0 && (side + denom - 1) / denom >= qint64(minSide)) {
            info.scale_num = 1;
            info.scale_denom = denom;
            break;
        }
    }
    jpeg_calc_output_dimensions(&info);
    const qint64 width = info.output_width, height = info.output_height;
    // The test uses the scaled output size, so a picture too large at full size may still be
    // loaded reduced. checkAllocation throws, hence the release just before it.
    if (!allocationFits(width, height)) {
        jpeg_destroy_decompress(&info);
        checkAllocation(width, height, FileName);
    }
    image = QImage(int(width), int(height), QImage::Format_ARGB32);
    // The image could not be allocated. A size of 0 x 0 fails the check by definition, so this
    // call throws.
    if (image.isNull()) {
        jpeg_destroy_decompress(&info);
        checkAllocation(0, 0, FileName);
    }
    jpeg_start_decompress(&info);
    if (cmyk)
        cmykRow.resize(size_t(width) * 4);
    // jpeg_read_scanlines advances output_scanline itself, which is what ends the loop.
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        // Ordinary rows are decoded straight into the image; CMYK rows go through a buffer, being
        // a different set of channels.
        JSAMPROW row = cmyk ? cmykRow.data() : image.scanLine(y);
        jpeg_read_scanlines(&info, &row, 1);
        if (cmyk) {
            // Photoshop writes CMYK inverted, and every CMYK JPEG in use follows it.
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (qint64 x = 0; x < width; ++x) {
                const JSAMPLE *p = cmykRow.data() + x * 4;
                const int k = p[3];
                // With inverted values 255 means no ink, so each colour is its channel scaled by
                // black. For bytes 255, 128, 0 and k = 128 the result is red 128, green 128 * 128
                // / 255 = 64 and blue 0.
                line[x] = qRgb(k * p[0] / 255, k * p[1] / 255, k * p[2] / 255);
            }
        }
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    // Warnings do not stop the decoder, so the verdict is read after the last row. The decoder is
    // released by then and throwing leaks nothing.
    if (errors.damaged)
        fail(QStringLiteral("Cannot read picture \"%1\": %2")
                 .arg(FileName, QString::fromLocal8Bit(errors.message)));
    return image;
}

void LoadJpegFile(TBitmap32 &Bitmap, const QString &FileName)
{
    Bitmap.Assign(decodeJpeg(readWholeFile(FileName), FileName));
}

// JPEG has no alpha, so the bitmap is flattened to opaque colours first rather than blended on a
// background.
void SaveJpegFile(const TBitmap32 &Bitmap, const QString &FileName, int Quality)
{
    SaveBitmapAsJpeg(deviceBitmapOf(Bitmap), FileName, Quality);
}

void SaveBitmapAsJpeg(const QImage &Bitmap, const QString &FileName, int Quality)
{
    writeWholeFile(FileName, encodeWithQt(Bitmap, "jpeg", Quality));
}

void LoadPngFile(TBitmap32 &Bitmap, const QString &FileName)
{
    Bitmap.Assign(decodeWithQt(FileName, "png"));
}

// The image goes to the encoder with its alpha, unlike in the JPEG path.
void SavePngFile(const TBitmap32 &Bitmap, const QString &FileName)
{
    writeWholeFile(FileName, encodeWithQt(Bitmap.ToImage(), "png"));
}

// ---- GIF

namespace {
// A read position over bytes owned by the caller. giflib keeps a pointer to this structure, so
// both it and the byte array must outlive the open GIF. Each new pass over a file needs a new
// source starting at 0.
struct TGifSource
{
    const QByteArray *bytes;
    qsizetype pos;
};

// Lets a unique_ptr close the decoder on every way out, including the exceptions thrown halfway
// through a walk. The close error has no reader here.
struct TGifCloser
{
    void operator()(GifFileType *gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using TGifPtr = std::unique_ptr<GifFileType, TGifCloser>;
} // namespace

// The copy is cut to the bytes that remain. A result smaller than count, down to 0 at the end, is
// how giflib learns that the data has run out.
static int readGifBytes(GifFileType *gif, GifByteType *target, int count)
{
    auto *source = static_cast<TGifSource *>(gif->UserData);
    const qsizetype n = std::min<qsizetype>(count, source->bytes->size() - source->pos);
    std::memcpy(target, source->bytes->constData() + source->pos, size_t(n));
    source->pos += n;
    return int(n);
}

// The pixel memory that decoding an animation's frames may take, all frames together (frame count x
// frame area x 4 bytes, each frame counted at least as large as the logical screen it is composed
// on). A small file can describe thousands of huge frames; without a bound an import would spend
// gigabytes and minutes on it before anything could refuse it.
static constexpr qint64 MaxAnimationBytes = qint64(1) << 30;

[[noreturn]] static void failGif(const QString &FileName, int error)
{
    // giflib returns null for codes it has no text for; the number is shown then.
    const char *reason = GifErrorString(error);
    fail(QStringLiteral("Cannot read GIF picture \"%1\": %2")
             .arg(FileName, reason ? QString::fromLatin1(reason) : QString::number(error)));
}

// Opening already reads the header and the logical screen size, so an oversized screen is refused
// before a canvas of that size is made. The error comes through the local variable because there
// is no GIF object to ask when opening fails.
static TGifPtr openGif(TGifSource &source, const QString &FileName)
{
    int error = 0;
    TGifPtr gif(DGifOpen(&source, readGifBytes, &error));
    if (!gif)
        failGif(FileName, error);
    checkAllocation(gif->SWidth, gif->SHeight, FileName);
    return gif;
}

// Reads past the data sub-blocks of an extension; the first one is in hand already.
static void skipGifSubBlocks(GifFileType *gif, GifByteType *block, const QString &FileName)
{
    // giflib sets the block to null at the terminator that ends an extension, which ends the loop.
    // Stopping earlier would leave the next record read starting in the middle of the data.
    while (block)
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            failGif(FileName, gif->Error);
}

// Walks every record of the GIF without decoding any pixel, and returns how many frames it holds.
// Throws when the file ends early, a frame is empty or the frames together exceed the bound.
static int countGifFrames(const QByteArray &bytes, const QString &FileName)
{
    TGifSource source{&bytes, 0};
    TGifPtr gif = openGif(source, FileName);
    const qint64 screen = qint64(gif->SWidth) * gif->SHeight;
    int frames = 0;
    qint64 pixels = 0;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK)
            failGif(FileName, gif->Error);
        if (type == TERMINATE_RECORD_TYPE)
            break;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType *block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK)
                failGif(FileName, gif->Error);
            skipGifSubBlocks(gif.get(), block, FileName);
            continue;
        }
        // The order matters for the message: a record of the wrong type never reaches
        // DGifGetImageDesc, so its error code is supplied here, while a failed descriptor has set
        // the code in the GIF object.
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif.get()) != GIF_OK)
            failGif(FileName, type != IMAGE_DESC_RECORD_TYPE ? D_GIF_ERR_WRONG_RECORD : gif->Error);
        const GifImageDesc &desc = gif->Image;
        if (desc.Width <= 0 || desc.Height <= 0)
            fail(QStringLiteral("Picture too large or empty: \"%1\" (frame %2: %3 x %4).")
                     .arg(FileName, QString::number(frames + 1), QString::number(desc.Width),
                          QString::number(desc.Height)));
        ++frames;
        // A tiny frame still costs a whole canvas when composed, so the larger area counts. On a
        // 1000 x 1000 screen each such frame adds 4,000,000 bytes: 268 frames stay under the bound
        // of 1,073,741,824 and the 269th is refused. Testing inside the loop stops the walk there.
        pixels += std::max(qint64(desc.Width) * desc.Height, screen);
        if (pixels * 4 > MaxAnimationBytes)
            fail(QStringLiteral("Picture too large: \"%1\" (%2 frames or more of %3 x %4).")
                     .arg(FileName, QString::number(frames), QString::number(desc.Width),
                          QString::number(desc.Height)));
        // The compressed pixel data is fetched block by block and dropped without being
        // decompressed. It has to be passed to reach the next record, and a file cut short inside
        // it is noticed here.
        int codeSize = 0;
        GifByteType *block = nullptr;
        if (DGifGetCode(gif.get(), &codeSize, &block) != GIF_OK)
            failGif(FileName, gif->Error);
        while (block)
            if (DGifGetCodeNext(gif.get(), &block) != GIF_OK)
                failGif(FileName, gif->Error);
    }
    if (frames == 0)
        fail(QStringLiteral("Picture too large or empty: \"%1\" (no frame).").arg(FileName));
    return frames;
}

// Every frame decoded; the caller has counted the frames within the bound first.
static TGifPtr decodeGif(TGifSource &source, const QString &FileName)
{
    // DGifSlurp decodes the whole file into SavedImages and puts interlaced rows into display
    // order, so the painting code can treat the rows as consecutive.
    TGifPtr gif = openGif(source, FileName);
    if (DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1)
        failGif(FileName, gif->Error);
    return gif;
}

// An index beyond the palette, a negative index or a missing palette gives black instead of
// reading outside the table.
static TColor32 gifColor(const ColorMapObject *map, int index)
{
    if (!map || index < 0 || index >= map->ColorCount)
        return Color32(0, 0, 0);
    const GifColorType &c = map->Colors[index];
    return Color32(c.Red, c.Green, c.Blue);
}

// A frame's own palette wins over the global one. The result may be null when the file has
// neither, which gifColor accepts.
static const ColorMapObject *gifFrameMap(const GifFileType *gif, int frame)
{
    const ColorMapObject *local = gif->SavedImages[frame].ImageDesc.ColorMap;
    return local ? local : gif->SColorMap;
}

// Paints one frame's pixels onto the canvas at the frame's place; pixels of the transparent
// index are skipped when skipTransparent is set, else painted with their palette colour.
static void paintGifFrame(const GifImageDesc &desc, const GifByteType *raster,
                          const ColorMapObject *map, TBitmap32 &canvas, int transparentIndex,
                          bool skipTransparent)
{
    if (!raster)
        return;
    for (int row = 0; row < desc.Height; ++row) {
        // Frames may reach beyond the logical screen, so rows and columns are clipped one by one.
        const int y = desc.Top + row;
        if (y < 0 || y >= canvas.Height())
            continue;
        TColor32 *line = canvas.ScanLine(y);
        // The raster is packed at desc.Width pixels a row whatever part of it is visible, so the
        // offset uses the row within the frame and not the canvas row.
        const GifByteType *bits = raster + qsizetype(row) * desc.Width;
        for (int col = 0; col < desc.Width; ++col) {
            const int x = desc.Left + col;
            if (x < 0 || x >= canvas.Width())
                continue;
            const int index = bits[col];
            if (index == transparentIndex && skipTransparent)
                continue;
            line[x] = gifColor(map, index);
        }
    }
}

// The form for frames held in SavedImages after decodeGif; LoadGifFile uses the other one with a
// raster it has read itself.
static void paintGifFrame(GifFileType *gif, int frame, TBitmap32 &canvas, int transparentIndex,
                          bool skipTransparent)
{
    const SavedImage &image = gif->SavedImages[frame];
    paintGifFrame(image.ImageDesc, image.RasterBits, gifFrameMap(gif, frame), canvas,
                  transparentIndex, skipTransparent);
}

// Returns 1 and sets TransparentColor when the first frame declares a transparent index, else
// returns 0 and leaves TransparentColor alone. The result has the size of the logical screen.
// Bitmap is assigned at the very end, so a load that throws leaves it as it was.
int LoadGifFile(TBitmap32 &Bitmap, const QString &FileName, TColor32 &TransparentColor)
{
    const QByteArray bytes = readWholeFile(FileName);
    // The full walk comes first, so damage in a later frame refuses the file although that frame
    // is not decoded. It also ensures that the first frame has a size above zero and within the
    // bound, on which the raster allocation below relies.
    countGifFrames(bytes, FileName);

    // Only the first frame is decoded: records are read up to its pixels.
    TGifSource source{&bytes, 0};
    // A second decoder on a fresh source, since the walk has used up the first one.
    TGifPtr gif = openGif(source, FileName);
    int transparentIndex = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) != GIF_OK)
            failGif(FileName, gif->Error);
        if (type == IMAGE_DESC_RECORD_TYPE)
            break;
        if (type != EXTENSION_RECORD_TYPE)
            failGif(FileName, D_GIF_ERR_NO_IMAG_DSCR);
        int code = 0;
        GifByteType *block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK)
            failGif(FileName, gif->Error);
        GraphicsControlBlock gcb;
        // block[0] is the length of the sub-block and its data starts at block + 1; giflib rejects
        // a length that does not suit a control block, and the index then keeps its former value.
        if (code == GRAPHICS_EXT_FUNC_CODE && block &&
            DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK)
            transparentIndex = gcb.TransparentColor;
        skipGifSubBlocks(gif.get(), block, FileName);
    }
    if (DGifGetImageDesc(gif.get()) != GIF_OK)
        failGif(FileName, gif->Error);
    const GifImageDesc desc = gif->Image;
    std::vector<GifByteType> raster(size_t(desc.Width) * size_t(desc.Height));
    const auto readRow = [&](int row) {
        if (DGifGetLine(gif.get(), raster.data() + size_t(row) * size_t(desc.Width), desc.Width) !=
            GIF_OK)
            failGif(FileName, gif->Error);
    };
    if (desc.Interlace) {
        // Interlaced rows arrive in four passes. For a height of 10 these are rows 0 and 8, then
        // 4, then 2 and 6, then 1, 3, 5, 7 and 9. Each row is stored at its final place, so the
        // raster ends up in display order.
        static const int firstRows[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int row = firstRows[pass]; row < desc.Height; row += steps[pass])
                readRow(row);
    } else {
        for (int row = 0; row < desc.Height; ++row)
            readRow(row);
    }
    const ColorMapObject *map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;

    TBitmap32 canvas(gif->SWidth, gif->SHeight);
    // A frame smaller than the screen leaves a border, which shows the background colour of the
    // global palette, or black without one.
    canvas.Clear(gif->SColorMap ? gifColor(gif->SColorMap, gif->SBackGroundColor)
                                : Color32(0, 0, 0));
    // Transparent pixels are painted too, so that they hold their palette colour; the loop below
    // then takes away only their alpha.
    paintGifFrame(desc, raster.data(), map, canvas, transparentIndex, false);

    int result = 0;
    if (transparentIndex != NO_TRANSPARENT_COLOR) {
        result = 1;
        TransparentColor = gifColor(map, transparentIndex);
        for (int y = 0; y < canvas.Height(); ++y) {
            TColor32 *line = canvas.ScanLine(y);
            for (int x = 0; x < canvas.Width(); ++x) {
                const int col = x - desc.Left, row = y - desc.Top;
                const bool inside = col >= 0 && row >= 0 && col < desc.Width && row < desc.Height;
                // With transparency, canvas pixels the frame does not cover become clear as well.
                // The test for being inside must come first, as it guards the raster index.
                if (!inside ||
                    raster[size_t(row) * size_t(desc.Width) + size_t(col)] == transparentIndex)
                    line[x] = SetAlpha(line[x], 0);
            }
        }
    }
    // The drawing settings of the target are put on the canvas before the assignment, so that
    // loading a picture replaces the pixels and keeps how the bitmap is drawn.
    canvas.SetDrawMode(Bitmap.DrawMode());
    canvas.SetMasterAlpha(Bitmap.MasterAlpha());
    canvas.SetOuterColor(Bitmap.OuterColor());
    canvas.SetResamplerName(Bitmap.ResamplerName());
    Bitmap = canvas;
    return result;
}

// giflib treats a result other than count as a write error.
static int writeGifBytes(GifFileType *gif, const GifByteType *data, int count)
{
    static_cast<QByteArray *>(gif->UserData)->append(reinterpret_cast<const char *>(data), count);
    return count;
}

// Builds a single-frame GIF with one global palette of 256 entries. When Transparent is set,
// pixels with alpha below AlphaThreshold go to one palette index that is declared transparent.
QByteArray BitmapToGif(const TBitmap32 &Bitmap, int AlphaThreshold, bool Transparent,
                       TColor32 TransparentColor)
{
    if (Bitmap.Empty())
        fail(QStringLiteral("Cannot encode an empty picture as GIF."));
    // The colours are reduced from the opaque version, with the error spread to neighbouring
    // pixels. Alpha plays no part here and is read from the original bitmap below.
    const QImage indexed =
        deviceBitmapOf(Bitmap).convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither);
    QList<QRgb> palette = indexed.colorTable();
    // The quantiser may return fewer colours; the table is filled up with black because the GIF
    // palette is written with its full 256 entries.
    palette.resize(256, qRgb(0, 0, 0));

    const int width = Bitmap.Width(), height = Bitmap.Height();
    std::array<qint64, 256> uses{};
    for (int y = 0; y < height; ++y) {
        const uchar *line = indexed.constScanLine(y);
        for (int x = 0; x < width; ++x)
            ++uses[line[x]];
    }
    // Finds the index with the fewest pixels, the lowest one on a tie. If the picture uses entries
    // 0 to 199, the counts from 200 on are zero and 200 is chosen.
    int chosen = 0;
    for (int i = 1; i < 256; ++i)
        if (uses[i] < uses[chosen])
            chosen = i;

    std::vector<GifByteType> raster(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const uchar *line = indexed.constScanLine(y);
        const TColor32 *pixels = Bitmap.ScanLine(y);
        GifByteType *target = raster.data() + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x)
            target[x] =
                Transparent && AlphaComponent(pixels[x]) < AlphaThreshold ? chosen : line[x];
    }
    // The entry takes the requested colour, which is what LoadGifFile reports as TransparentColor
    // when the file is read back.
    if (Transparent)
        palette[chosen] = qRgb(RedComponent(TransparentColor), GreenComponent(TransparentColor),
                               BlueComponent(TransparentColor));

    std::array<GifColorType, 256> colors;
    for (int i = 0; i < 256; ++i)
        colors[i] = GifColorType{GifByteType(qRed(palette[i])), GifByteType(qGreen(palette[i])),
                                 GifByteType(qBlue(palette[i]))};
    std::unique_ptr<ColorMapObject, void (*)(ColorMapObject *)> map(
        GifMakeMapObject(256, colors.data()), GifFreeMapObject);

    QByteArray bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(&bytes, writeGifBytes, &error);
    bool ok = gif && map;
    if (ok) {
        // Graphics control extensions belong to GIF89a. The version goes out with the header, so
        // it has to be set before the screen descriptor is written.
        EGifSetGifVersion(gif, Transparent);
        ok = EGifPutScreenDesc(gif, width, height, 8, 0, map.get()) == GIF_OK;
        if (ok && Transparent) {
            // The control block applies to the image that follows it, hence its place before the
            // image descriptor.
            GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, chosen};
            GifByteType extension[4];
            const size_t length = EGifGCBToExtension(&gcb, extension);
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension) == GIF_OK;
        }
        ok = ok && EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
        // The first failed row ends the loop, and ok carries the failure to the end.
        for (int y = 0; ok && y < height; ++y)
            ok = EGifPutLine(gif, raster.data() + size_t(y) * size_t(width), width) == GIF_OK;
    }
    // Closing writes the trailer and frees the encoder, so it runs even after an earlier failure.
    // The bytes are complete only after it.
    if (gif && EGifCloseFile(gif, &error) != GIF_OK)
        ok = false;
    if (!ok)
        fail(QStringLiteral("Cannot encode picture as GIF: %1")
                 .arg(QString::fromLatin1(GifErrorString(error))));
    return bytes;
}

// Uses the same limit of 32 as SaveGifFile, so it tells whether saving with transparency would
// give at least one transparent pixel.
bool HasClearPixels(const TBitmap32 &Bitmap)
{
    for (int y = 0; y < Bitmap.Height(); ++y) {
        const TColor32 *line = Bitmap.ScanLine(y);
        for (int x = 0; x < Bitmap.Width(); ++x)
            if (AlphaComponent(line[x]) < 32)
                return true;
    }
    return false;
}

// With the threshold of 32, a pixel of alpha 31 becomes transparent and one of alpha 32 keeps its
// colour at full opacity.
void SaveGifFile(const TBitmap32 &Bitmap, const QString &FileName, int Transparent,
                 TColor32 TransparentColor)
{
    writeWholeFile(FileName, BitmapToGif(Bitmap, 32, Transparent != 0, TransparentColor));
}

// ---- WebP

[[noreturn]] static void failWebP(const QString &FileName)
{
    fail(QStringLiteral("Cannot read WebP picture \"%1\": the data is incomplete or damaged.")
             .arg(FileName));
}

// An animation is read whole by its frame headers, before any frame is decoded: a file cut short
// or frames beyond the bound are refused.
static void checkWebPAnimation(const WebPData &data, const QString &FileName)
{
    // WebPDemux gives null for data that is incomplete, which is how a file cut short is found.
    std::unique_ptr<WebPDemuxer, void (*)(WebPDemuxer *)> demux(WebPDemux(&data), WebPDemuxDelete);
    if (!demux)
        failWebP(FileName);
    const qint64 width = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_WIDTH);
    const qint64 height = WebPDemuxGetI(demux.get(), WEBP_FF_CANVAS_HEIGHT);
    const qint64 frames = WebPDemuxGetI(demux.get(), WEBP_FF_FRAME_COUNT);
    checkAllocation(width, height, FileName);
    if (frames < 1)
        failWebP(FileName);
    // Each frame counts as a whole canvas, the same reckoning as for GIF.
    if (frames * width * height * 4 > MaxAnimationBytes)
        fail(QStringLiteral("Picture too large: \"%1\" (%2 frames of %3 x %4).")
                 .arg(FileName, QString::number(frames), QString::number(width),
                      QString::number(height)));
    WebPIterator frame;
    if (!WebPDemuxGetFrame(demux.get(), 1, &frame))
        failWebP(FileName);
    bool whole = true;
    // Frames are numbered from 1. WebPGetFeatures reads just the start of a frame's data, so this
    // loop costs little even for long animations; it stops at the first bad frame.
    do {
        WebPBitstreamFeatures features;
        whole =
            frame.width > 0 && frame.height > 0 &&
            WebPGetFeatures(frame.fragment.bytes, frame.fragment.size, &features) == VP8_STATUS_OK;
    } while (whole && WebPDemuxNextFrame(&frame));
    // Released before the failure is raised, so that both outcomes pass through here.
    WebPDemuxReleaseIterator(&frame);
    if (!whole)
        failWebP(FileName);
}

// Fills a separate bitmap and assigns it last, so Bitmap keeps its content when the data is
// refused. The result is set to blend when drawn, while the other settings are carried over from
// the target.
static void decodeWebP(TBitmap32 &Bitmap, const QByteArray &bytes, const QString &FileName)
{
    const auto *data = reinterpret_cast<const uint8_t *>(bytes.constData());
    const size_t size = size_t(bytes.size());
    int width = 0, height = 0;
    WebPBitstreamFeatures features;
    if (!WebPGetInfo(data, size, &width, &height) ||
        WebPGetFeatures(data, size, &features) != VP8_STATUS_OK)
        fail(QStringLiteral("Erreur de chargement de l'image WebP"));
    // Must precede the bitmap below, whose size comes straight from the file header.
    checkAllocation(width, height, FileName);

    TBitmap32 picture(width, height);
    if (!features.has_animation) {
        // libwebp's simple decoder does not take animations, which is why the two kinds part here.
        // The buffer belongs to the library's allocator and goes back through WebPFree.
        uint8_t *pixels = WebPDecodeBGRA(data, size, &width, &height);
        if (!pixels)
            failWebP(FileName);
        for (int y = 0; y < height; ++y)
            std::memcpy(picture.ScanLine(y), pixels + size_t(y) * size_t(width) * 4,
                        size_t(width) * 4);
        WebPFree(pixels);
    } else {
        // An animated picture: its first frame on the canvas.
        const WebPData webpData{data, size};
        checkWebPAnimation(webpData, FileName);
        WebPAnimDecoderOptions options;
        WebPAnimDecoderOptionsInit(&options);
        // The default order is RGBA; BGRA matches the still-picture branch and allows rows to be
        // copied as they are.
        options.color_mode = MODE_BGRA;
        std::unique_ptr<WebPAnimDecoder, void (*)(WebPAnimDecoder *)> decoder(
            WebPAnimDecoderNew(&webpData, &options), WebPAnimDecoderDelete);
        WebPAnimInfo info;
        // Set by the decoder to memory it owns, so the rows are copied out while the decoder is
        // still alive.
        uint8_t *frame = nullptr;
        int timestamp = 0;
        // The canvas must have the size read from the header, because the copy loop below takes
        // its row length and count from there.
        if (!decoder || !WebPAnimDecoderGetInfo(decoder.get(), &info) ||
            int(info.canvas_width) != width || int(info.canvas_height) != height ||
            !WebPAnimDecoderGetNext(decoder.get(), &frame, &timestamp))
            failWebP(FileName);
        for (int y = 0; y < height; ++y)
            std::memcpy(picture.ScanLine(y), frame + size_t(y) * size_t(width) * 4,
                        size_t(width) * 4);
    }
    picture.SetMasterAlpha(Bitmap.MasterAlpha());
    picture.SetOuterColor(Bitmap.OuterColor());
    picture.SetResamplerName(Bitmap.ResamplerName());
    picture.SetDrawMode(TDrawMode::dmBlend);
    Bitmap = picture;
}

void LoadWebPFile(TBitmap32 &Bitmap, const QString &FileName)
{
    decodeWebP(Bitmap, readWholeFile(FileName), FileName);
}

namespace {
// A WebP picture holding the bitmap's pixels, freed with it.
struct TWebPPicture
{
    WebPPicture picture;
    bool ok;
    explicit TWebPPicture(const TBitmap32 &Bitmap)
    {
        ok = WebPPictureInit(&picture) != 0;
        if (!ok)
            return;
        // Asks for ARGB storage; without it the import would convert to YUV at once and lose
        // colour detail. It and the size must be set before the import.
        picture.use_argb = 1;
        picture.width = Bitmap.Width();
        picture.height = Bitmap.Height();
        const QImage image = Bitmap.ToImage();
        ok = WebPPictureImportBGRA(&picture, image.constBits(), int(image.bytesPerLine())) != 0;
    }
    // Also runs when the import failed, so callers just test ok and throw.
    ~TWebPPicture() { WebPPictureFree(&picture); }
    // A copy would free the same pixel memory twice.
    TWebPPicture(const TWebPPicture &) = delete;
    TWebPPicture &operator=(const TWebPPicture &) = delete;
};
} // namespace

// Starts from libwebp's defaults, which are lossy, so a quality of 100 is the finest lossy setting
// and not lossless.
static WebPConfig webPConfig(int quality)
{
    WebPConfig config;
    if (!WebPConfigInit(&config))
        fail(QStringLiteral("Erreur lors de l'encodage de l'image en WebP."));
    config.quality = float(quality);
    return config;
}

static QByteArray encodeWebP(const TBitmap32 &Bitmap, int quality)
{
    if (Bitmap.Empty())
        fail(QStringLiteral("Erreur lors de la création de l'image Skia."));
    TWebPPicture source(Bitmap);
    if (!source.ok)
        fail(QStringLiteral("Erreur lors de la création de l'image Skia."));
    const WebPConfig config = webPConfig(quality);
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    source.picture.writer = WebPMemoryWrite;
    source.picture.custom_ptr = &writer;
    const bool ok = WebPEncode(&config, &source.picture) != 0;
    // The bytes are copied out before the writer's memory is cleared, and the result is tested
    // after that, so a failed encode frees the memory too.
    QByteArray bytes(reinterpret_cast<const char *>(writer.mem), qsizetype(writer.size));
    WebPMemoryWriterClear(&writer);
    if (!ok)
        fail(QStringLiteral("Erreur lors de l'encodage de l'image en WebP."));
    return bytes;
}

void SaveWebPFile(const TBitmap32 &Bitmap, const QString &FileName)
{
    writeWholeFile(FileName, encodeWebP(Bitmap, 100));
}

// The loop count of the "NETSCAPE2.0" application extension; 0 (for ever) without one.
static int gifLoopCount(const GifFileType *gif)
{
    // The extensions stored with the first frame are searched. The bound i + 1 leaves room for the
    // sub-block after the name, which holds the count.
    const SavedImage &first = gif->SavedImages[0];
    for (int i = 0; i + 1 < first.ExtensionBlockCount; ++i) {
        const ExtensionBlock &block = first.ExtensionBlocks[i];
        const ExtensionBlock &next = first.ExtensionBlocks[i + 1];
        // The name is 11 bytes long. The next sub-block starts with 1, followed by the count with
        // its low byte first: 1, 5, 1 gives 5 + 256 = 261.
        if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
            std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0 && next.ByteCount >= 3 &&
            next.Bytes[0] == 1)
            return next.Bytes[1] | next.Bytes[2] << 8;
    }
    return 0;
}

// Every frame of an animated GIF, composed as a browser shows it, into an animated WebP.
static QByteArray animatedGifToWebP(GifFileType *gif, int quality)
{
    WebPAnimEncoderOptions options;
    if (!WebPAnimEncoderOptionsInit(&options))
        fail(QStringLiteral("Erreur lors de l'encodage de l'image en WebP."));
    // Set before the encoder is created, since the encoder takes its options then.
    options.anim_params.loop_count = gifLoopCount(gif);
    std::unique_ptr<WebPAnimEncoder, void (*)(WebPAnimEncoder *)> encoder(
        WebPAnimEncoderNew(gif->SWidth, gif->SHeight, &options), WebPAnimEncoderDelete);
    if (!encoder)
        fail(QStringLiteral("Erreur lors de l'encodage de l'image en WebP."));
    const WebPConfig config = webPConfig(quality);

    // Carried from frame to frame: GIF frames may hold only the part that changes, while the
    // encoder is given the complete picture each time.
    TBitmap32 canvas(gif->SWidth, gif->SHeight);
    // Start time of the current frame in milliseconds; GIF delays are in hundredths of a second.
    // Delays of 0, 5 and 20 put the frames at 0, 100 and 150, with the end at 350.
    int timestamp = 0;
    for (int frame = 0; frame < gif->ImageCount; ++frame) {
        // Made anew for each frame, so that one without a control block gets these defaults and
        // not the values of the frame before.
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
        DGifSavedExtensionToGCB(gif, frame, &gcb);
        // Taken before painting, for frames that ask to be undone afterwards.
        const TBitmap32 previous = canvas;
        // Transparent pixels are skipped here, unlike in LoadGifFile, so that the earlier frames
        // show through.
        paintGifFrame(gif, frame, canvas, gcb.TransparentColor, true);
        TWebPPicture picture(canvas);
        if (!picture.ok || !WebPAnimEncoderAdd(encoder.get(), &picture.picture, timestamp, &config))
            fail(QStringLiteral("Erreur lors de l'encodage de l'image en WebP."));
        // Browsers show frames of 0 or 10 ms for 100 ms.
        timestamp += gcb.DelayTime <= 1 ? 100 : gcb.DelayTime * 10;
        const GifImageDesc &desc = gif->SavedImages[frame].ImageDesc;
        // Disposal happens after the frame is encoded and prepares the canvas for the next one.
        // The frame's area is cleared to transparent, not to the palette's background colour;
        // other modes leave the canvas as painted.
        if (gcb.DisposalMode == DISPOSE_BACKGROUND)
            canvas.FillRect(QRect(desc.Left, desc.Top, desc.Width, desc.Height), 0);
        else if (gcb.DisposalMode == DISPOSE_PREVIOUS)
            canvas = previous;
    }
    WebPData output;
    WebPDataInit(&output);
    // The null frame marks the end of the animation. Its timestamp is what gives the last frame
    // its duration.
    if (!WebPAnimEncoderAdd(encoder.get(), nullptr, timestamp, nullptr) ||
        !WebPAnimEncoderAssemble(encoder.get(), &output))
        fail(QStringLiteral("Erreur lors de l'encodage de l'image en WebP."));
    QByteArray bytes(reinterpret_cast<const char *>(output.bytes), qsizetype(output.size));
    WebPDataClear(&output);
    return bytes;
}

// Writes a WebP next to a JPEG, PNG or GIF and returns its name; for other extensions nothing is
// written and the given name comes back. An existing file under the new name is replaced.
QString CreateWebPCopy(const QString &FileName)
{
    const QString ext = lowerExtensionOf(FileName);
    if (ext != QLatin1String(".jpg") && ext != QLatin1String(".jpeg") &&
        ext != QLatin1String(".png") && ext != QLatin1String(".gif"))
        return FileName;
    // The original case is cut off with the extension, so "a/b.JPG" gives "a/b.webp".
    const QString twin = FileName.left(FileName.size() - ext.size()) + QStringLiteral(".webp");

    QByteArray bytes;
    if (ext == QLatin1String(".gif")) {
        const QByteArray source = readWholeFile(FileName);
        // The count enforces the memory bound that decodeGif relies on. Only GIFs of two or more
        // frames are decoded here; the reader is declared before the GIF so that it is destroyed
        // after it.
        if (countGifFrames(source, FileName) > 1) {
            TGifSource reader{&source, 0};
            TGifPtr gif = decodeGif(reader, FileName);
            bytes = animatedGifToWebP(gif.get(), 80);
        }
    }
    // Still empty for JPEG, PNG and GIFs of one frame, which are encoded as a single picture.
    if (bytes.isEmpty()) {
        TBitmap32 bitmap;
        LoadPictureFile(bitmap, FileName);
        bytes = encodeWebP(bitmap, 80);
    }
    writeWholeFile(twin, bytes);
    return twin;
}

// ---- by extension

int LoadPictureFileEx(TBitmap32 &Bitmap, const QString &FileName, TColor32 &GifTransparentColor,
                      int MaxSize)
{
    Q_UNUSED(MaxSize);
    // The name alone decides. An unlisted extension leaves Bitmap unchanged and returns 0 without
    // an exception, and 1 can only come from a GIF with a transparent index.
    const QString ext = lowerExtensionOf(FileName);
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg"))
        LoadJpegFile(Bitmap, FileName);
    else if (ext == QLatin1String(".png"))
        LoadPngFile(Bitmap, FileName);
    else if (ext == QLatin1String(".webp"))
        LoadWebPFile(Bitmap, FileName);
    else if (ext == QLatin1String(".gif"))
        return LoadGifFile(Bitmap, FileName, GifTransparentColor);
    else if (ext == QLatin1String(".bmp"))
        Bitmap.Assign(decodeWithQt(FileName, "bmp"));
    else if (ext == QLatin1String(".ico"))
        Bitmap.Assign(decodeWithQt(FileName, "ico"));
    return 0;
}

void LoadPictureFile(TBitmap32 &Bitmap, const QString &FileName)
{
    TColor32 ignored = 0;
    LoadPictureFileEx(Bitmap, FileName, ignored, -1);
}

bool SavePictureFile(const TBitmap32 &Bitmap, const QString &FileName, int GifTransparent,
                     TColor32 GifTransparentColor)
{
    // An unlisted extension returns false and writes nothing, while a failed encode or write
    // throws. JPEG is saved at quality 90 and WebP at 100.
    const QString ext = lowerExtensionOf(FileName);
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg"))
        SaveJpegFile(Bitmap, FileName, 90);
    else if (ext == QLatin1String(".png"))
        SavePngFile(Bitmap, FileName);
    else if (ext == QLatin1String(".webp"))
        SaveWebPFile(Bitmap, FileName);
    else if (ext == QLatin1String(".gif"))
        SaveGifFile(Bitmap, FileName, GifTransparent, GifTransparentColor);
    else if (ext == QLatin1String(".bmp"))
        writeWholeFile(FileName, encodeWithQt(Bitmap.ToImage(), "bmp"));
    else if (ext == QLatin1String(".ico"))
        writeWholeFile(FileName, encodeWithQt(Bitmap.ToImage(), "ico"));
    else
        return false;
    return true;
}

// The form without exceptions: a null image, an unlisted extension and a failed write all give
// false.
bool SavePictureFile(const QImage &Bitmap, const QString &FileName)
{
    try {
        return !Bitmap.isNull() && SavePictureFile(TBitmap32::FromImage(Bitmap), FileName);
    } catch (const std::runtime_error &) {
        return false;
    }
}

// ---- progressive JPEG

int RecompressJpegFolder(const QString &Folder, int Quality)
{
    static const QString jpegExtensions = QStringLiteral(".jpg;.jpeg");
    // The list is complete before the first file is rewritten, so replacing files does not disturb
    // the directory walk.
    QStringList files;
    QDirIterator it(Folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString ext = extensionOf(it.fileName());
        if (!ext.isEmpty() && jpegExtensions.contains(ext))
            files << file;
    }
    for (const QString &file : files) {
        try {
            // Only JPEG data is re-encoded, whatever the name says.
            const QByteArray source = readWholeFile(file);
            // FF D8 is the marker that opens a JPEG stream.
            if (!source.startsWith("\xFF\xD8"))
                continue;
            QImage picture = QImage::fromData(source, "jpeg");
            if (picture.isNull())
                continue;
            picture = picture.convertToFormat(QImage::Format_RGB32);
            // A Quality of 0 or less becomes -1, the codec's default. The new data is complete in
            // memory before it replaces the source file.
            writeWholeFile(file, encodeWithQt(picture, "jpeg", Quality > 0 ? Quality : -1, true));
        } catch (const std::runtime_error &) {
            // A file that cannot be re-encoded keeps its bytes; the others go on.
        }
    }
    // Counts the files picked by name, including those that were skipped or could not be
    // re-encoded.
    return int(files.size());
}

// ---- headers

namespace {
// Reads a file byte by byte; every read past the end answers false.
class THeaderReader
{
public:
    explicit THeaderReader(QFile &file)
        : FFile(file)
    {}
    bool Byte(quint8 &value)
    {
        char c;
        if (!FFile.getChar(&c))
            return false;
        value = quint8(c);
        return true;
    }
    // When fewer bytes remain, target holds what there was and the answer is false.
    bool Bytes(QByteArray &target, qint64 count)
    {
        target = FFile.read(count);
        return target.size() == count;
    }
    // Landing exactly on the end also answers false, because the callers expect another field
    // after the skipped part.
    bool Skip(qint64 count) { return FFile.seek(FFile.pos() + count) && !FFile.atEnd(); }
    // The high byte comes first: 0x01, 0x2C gives 256 + 44 = 300.
    bool BigEndian16(int &value)
    {
        quint8 hi, lo;
        if (!Byte(hi) || !Byte(lo))
            return false;
        value = hi << 8 | lo;
        return true;
    }

private:
    // Shares the file's position, so reading may start with the file and go on with the reader.
    // The file must be open and outlive it.
    QFile &FFile;
};
} // namespace

// Goes from the last byte down: 0x2C, 0x01 gives 0x012C = 300. The quint8 cast keeps bytes above
// 127 from being sign-extended. Callers check that offset + count lies within the array; at most 4
// bytes fit the result.
static quint32 littleEndian(const QByteArray &bytes, qsizetype offset, int count)
{
    quint32 value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes[offset + i]);
    return value;
}

static quint32 bigEndian(const QByteArray &bytes, qsizetype offset, int count)
{
    quint32 value = 0;
    for (int i = 0; i < count; ++i)
        value = value << 8 | quint8(bytes[offset + i]);
    return value;
}

static void openOrThrow(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        fail(
            QStringLiteral("Cannot open file \"%1\". %2").arg(file.fileName(), file.errorString()));
}

static QSize bmpDimensions(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return QSize(-1, -1);
    // 26 bytes reach to the end of the height field, which starts at 22, after the width at 18.
    const QByteArray header = file.read(26);
    if (header.size() < 26)
        return QSize(-1, -1);
    return QSize(int(littleEndian(header, 18, 2)), int(littleEndian(header, 22, 2)));
}

static QSize jpegDimensions(const QString &FileName)
{
    QFile file(FileName);
    openOrThrow(file);
    THeaderReader reader(file);
    quint8 b0 = 0, b1 = 0;
    if (!reader.Byte(b0) || !reader.Byte(b1) || b0 != 0xFF || b1 != 0xD8)
        return QSize(-1, -1);
    for (;;) {
        quint8 b = 0;
        if (!reader.Byte(b) || b != 0xFF)
            return QSize(-1, -1);
        // Extra 0xFF bytes may pad the space before a marker; they are read over until the
        // marker's own code comes.
        quint8 marker = 0xFF;
        while (marker == 0xFF)
            if (!reader.Byte(marker))
                return QSize(-1, -1);
        // These markers stand alone, without a length field, so the next marker follows at once.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue;
        // Frame headers, the baseline and progressive ones among them. The 3 skipped bytes are the
        // two of the length and one for the sample precision; the height is stored before the
        // width.
        if (marker >= 0xC0 && marker <= 0xC3) {
            int height = 0, width = 0;
            if (!reader.Skip(3) || !reader.BigEndian16(height) || !reader.BigEndian16(width))
                return QSize(-1, -1);
            return QSize(width, height);
        }
        int length = 0;
        // The length counts its own two bytes, already read, hence the subtraction; a value below
        // 2 would move backwards.
        if (!reader.BigEndian16(length) || length < 2 || !reader.Skip(length - 2))
            return QSize(-1, -1);
    }
}

static QSize pngDimensions(const QString &FileName)
{
    QFile file(FileName);
    openOrThrow(file);
    // After the 8-byte signature come 4 bytes of chunk length and 4 of chunk type, which puts the
    // width at 16 and the height at 20.
    const QByteArray header = file.read(26);
    if (header.size() < 8 || !header.startsWith("\x89PNG\r\n\x1A\n"))
        return QSize(-1, -1);
    if (header.size() < 26)
        return QSize(-1, -1);
    // The full 32-bit IHDR fields: pictures wider or taller than 65,535 pixels are legal PNG.
    const quint32 width = bigEndian(header, 16, 4), height = bigEndian(header, 20, 4);
    // A larger value would turn negative in the int conversion below.
    if (width > quint32(INT_MAX) || height > quint32(INT_MAX))
        return QSize(-1, -1);
    return QSize(int(width), int(height));
}

static QSize gifDimensions(const QString &FileName)
{
    QFile file(FileName);
    // Failures here give 0 x 0, not the -1 x -1 of the BMP, JPEG and PNG functions.
    if (FileName.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QSize(0, 0);
    const QByteArray header = file.read(13);
    if (header.size() < 13 || !header.startsWith("GIF"))
        return QSize(0, 0);
    const quint8 flags = quint8(header[10]);
    if (flags & 0x80) {
        // The low three flag bits give the palette size: 7 means 2 to the 8th = 256 colours of 3
        // bytes, so 768. The palette is read past so that a colour byte equal to 0x2C is not taken
        // for the start of an image.
        const qint64 tableSize = 3 * (qint64(1) << ((flags & 7) + 1));
        if (file.read(tableSize).size() < tableSize)
            return QSize(0, 0);
    }
    THeaderReader reader(file);
    quint8 b = 0;
    while (reader.Byte(b)) {
        if (b != 0x2C)
            continue;
        // The descriptor holds left, top, width and height as two bytes each, then a flag byte.
        // The size is therefore that of the frame and not of the logical screen.
        QByteArray descriptor;
        if (!reader.Bytes(descriptor, 9))
            return QSize(0, 0);
        return QSize(int(littleEndian(descriptor, 4, 2)), int(littleEndian(descriptor, 6, 2)));
    }
    return QSize(0, 0);
}

static QSize webPDimensions(const QString &FileName)
{
    QFile file(FileName);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // A file that cannot be opened leaves the bytes empty, which WebPGetInfo refuses, so both
    // failures end in the same exception.
    int width = 0, height = 0;
    if (!WebPGetInfo(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()),
                     &width, &height))
        fail(QStringLiteral("Impossible de charger l'image WebP."));
    return QSize(width, height);
}

// How failure shows depends on the format: an unlisted extension gives -1 x -1, a GIF 0 x 0, and
// WebP throws. JPEG and PNG throw when the file cannot be opened and give -1 x -1 for a bad
// header.
QSize GetPictureDimensions(const QString &FileName)
{
    const QString ext = lowerExtensionOf(FileName);
    if (ext == QLatin1String(".jpg") || ext == QLatin1String(".jpeg"))
        return jpegDimensions(FileName);
    if (ext == QLatin1String(".png"))
        return pngDimensions(FileName);
    if (ext == QLatin1String(".gif"))
        return gifDimensions(FileName);
    if (ext == QLatin1String(".bmp"))
        return bmpDimensions(FileName);
    if (ext == QLatin1String(".webp"))
        return webPDimensions(FileName);
    return QSize(-1, -1);
}

// Walks the whole file, so a GIF that is damaged, cut short or beyond the memory bound counts as
// not animated.
bool IsAnimatedGif(const QString &FileName)
{
    if (lowerExtensionOf(FileName) != QLatin1String(".gif"))
        return false;
    try {
        return countGifFrames(readWholeFile(FileName), FileName) > 1;
    } catch (const std::runtime_error &) {
        return false;
    }
}

// Goes by the content and ignores the extension, unlike IsAnimatedGif.
bool IsAnimatedWebP(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray header = file.read(12);
    if (header.size() < 12 || !header.startsWith("RIFF") || header.mid(8, 4) != "WEBP")
        return false;
    for (;;) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return false;
        if (chunk.startsWith("ANIM"))
            return true;
        // RIFF chunks are padded to an even length: a chunk of 7 bytes is followed by one filler
        // byte, so 8 are skipped. The loop ends when fewer than 8 bytes are left for a chunk
        // header.
        const qint64 size = littleEndian(chunk, 4, 4);
        if (!file.seek(file.pos() + size + (size & 1)))
            return false;
    }
}

// ---- JPEG decoded at a reduced scale

QSize LoadJPEGScaled(TBitmap32 &Bitmap, const QString &FileName, int MinSide)
{
    // Bitmap may come out at 1/2, 1/4 or 1/8 of the size, but the returned size is the one in the
    // file, so callers can relate the two. A MinSide of 0 loads at full size.
    QSize full;
    Bitmap.Assign(decodeJpeg(readWholeFile(FileName), FileName, MinSide, &full));
    return full;
}

// Uses the same quality of 80 as CreateWebPCopy, for a bitmap already in memory.
void SaveWebPTwin(const TBitmap32 &Bitmap, const QString &TwinFileName)
{
    writeWholeFile(TwinFileName, encodeWebP(Bitmap, 80));
}

void SaveJpegFileFullColour(const TBitmap32 &Bitmap, const QString &FileName, int Quality)
{
    if (Bitmap.Empty())
        fail(QStringLiteral("Cannot encode picture as jpeg: empty picture"));
    jpeg_compress_struct info{};
    TJpegErrors errors{};
    // libjpeg allocates this with malloc and leaves it to the caller, so both ways out of the
    // function free it.
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegErrorExit;
    errors.manager.emit_message = jpegEmitMessage;
    errors.manager.output_message = jpegOutputMessage;
    // Reached with a non-zero value when an encoder call below fails; the message was stored by
    // jpegErrorExit before the jump.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        fail(QStringLiteral("Cannot encode picture as jpeg: %1")
                 .arg(QString::fromLocal8Bit(errors.message)));
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(Bitmap.Width());
    info.image_height = JDIMENSION(Bitmap.Height());
    info.input_components = 4;
    // The fourth byte is ignored, so the alpha is dropped and the stored colours are written as
    // they are.
    info.in_color_space = JCS_EXT_BGRX;
    // Depends on the input colour space set above, and fills in the sampling factors that the loop
    // below overrides, so this order must stay.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, Quality, TRUE);
    for (int c = 0; c < info.num_components; ++c) {
        // The default stores colour at half resolution in both directions. With 1 x 1 for each
        // component every pixel keeps its own colour sample, which keeps coloured edges sharp in a
        // larger file.
        info.comp_info[c].h_samp_factor = 1;
        info.comp_info[c].v_samp_factor = 1;
    }
    // Coding tables are computed for this picture in an extra pass instead of using the standard
    // ones; the pixels are the same and the file is smaller.
    info.optimize_coding = TRUE;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // The encoder only reads the rows it is handed.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            const_cast<TColor32 *>(Bitmap.ScanLine(int(info.next_scanline))));
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Flushes the last data and sets the final buffer address and size, which are not valid before
    // it.
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Copied and freed before writing, because writeWholeFile can throw and the buffer would then
    // be lost.
    const QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    writeWholeFile(FileName, bytes);
}
