/*
 * Checks how pictures are read, written, measured and converted on disk in JPEG, PNG, WebP, GIF,
 * BMP and ICO form. Fixtures come from three sources: the savers under test, giflib calls that
 * give exact control over frames, and byte strings built by hand for headers that are damaged or
 * unusual. Saved files are often read back by other means than the loader, so a saver and a loader
 * with the same mistake cannot hide each other. Lossy formats are compared by signal-to-noise
 * ratio and exact ones pixel by pixel. All files live in a temporary folder that the fixture
 * prepares before each test.
 */
#include "SharedUni/sNKGR32Files.h"

#include "support/FileBytes.h"
#include "support/ZanvoTest.h"

#include <gif_lib.h>
#include <webp/demux.h>

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cmath>
#include <functional>
#include <stdexcept>
#include <vector>

namespace sNKGR32Files_test {

namespace {

// A GIF frame for the fixtures: indices into the four-colour palette below.
struct TFrame
{
    // Position and size within the GIF screen. The pixels run row by row and must hold width x
    // height entries, since WriteGif reads that many.
    int left, top, width, height;
    std::vector<GifByteType> pixels;
    int transparentIndex = NO_TRANSPARENT_COLOR;
    // GIF counts delays in hundredths of a second, so 10 is a tenth of a second.
    int delay = 10;
};

const GifColorType kPalette[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};

// Writes the frames with giflib alone, independent of the saver under test. ASSERT macros leave
// only the current function and need it to return void, so after a failure here the calling test
// still runs on.
void WriteGif(const QString &fileName, int width, int height, const std::vector<TFrame> &frames)
{
    int error = 0;
    GifFileType *gif = EGifOpenFileName(fileName.toLocal8Bit().constData(), false, &error);
    ASSERT_NE(gif, nullptr);
    ColorMapObject *map = GifMakeMapObject(4, kPalette);
    // Graphic control extensions belong to the 89a version. The choice must be made before the
    // screen descriptor, because that call writes the file signature.
    EGifSetGifVersion(gif, true);
    ASSERT_EQ(EGifPutScreenDesc(gif, width, height, 2, 3, map), GIF_OK);
    // giflib made its own copy of the colour map, so this one is freed here.
    GifFreeMapObject(map);
    for (const TFrame &frame : frames) {
        // Carries the delay and the transparent index of one frame. The extension has to be
        // written before the image descriptor it applies to.
        GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, frame.delay, frame.transparentIndex};
        GifByteType extension[4];
        EGifGCBToExtension(&gcb, extension);
        ASSERT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), GIF_OK);
        ASSERT_EQ(
            EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height, false, nullptr),
            GIF_OK);
        // A copy is needed because EGifPutLine takes a pointer to writable pixels and the frame is
        // const.
        std::vector<GifByteType> pixels = frame.pixels;
        for (int y = 0; y < frame.height; ++y)
            ASSERT_EQ(EGifPutLine(gif, pixels.data() + y * frame.width, frame.width), GIF_OK);
    }
    ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK);
}

// The transparent index and the palette entry it shows, as a GIF file states them.
struct TGifTransparency
{
    int index = NO_TRANSPARENT_COLOR;
    TColor32 color = 0;
};

// Reads the first frame's transparency straight from giflib, so the save tests see what the file
// says and not what LoadGifFile makes of it. A file without transparency gives the default index;
// an unreadable one also fails the test.
TGifTransparency ReadGifTransparency(const QString &fileName)
{
    TGifTransparency result;
    int error = 0;
    GifFileType *gif = DGifOpenFileName(fileName.toLocal8Bit().constData(), &error);
    if (!gif || DGifSlurp(gif) != GIF_OK) {
        ADD_FAILURE() << "unreadable GIF";
        return result;
    }
    GraphicsControlBlock gcb;
    // The call fails when the frame has no graphic control extension, and the index is negative
    // when the extension names no transparent colour. Both must be ruled out before the index is
    // used on the palette.
    if (DGifSavedExtensionToGCB(gif, 0, &gcb) == GIF_OK && gcb.TransparentColor >= 0) {
        result.index = gcb.TransparentColor;
        // A frame's own colour map takes precedence over the one shared by the whole file.
        const ColorMapObject *map = gif->SavedImages[0].ImageDesc.ColorMap
                                        ? gif->SavedImages[0].ImageDesc.ColorMap
                                        : gif->SColorMap;
        const GifColorType c = map->Colors[gcb.TransparentColor];
        result.color = Color32(c.Red, c.Green, c.Blue);
    }
    DGifCloseFile(gif, &error);
    return result;
}

// Peak signal-to-noise ratio over the colour channels.
double Psnr(const TBitmap32 &a, const TBitmap32 &b)
{
    // The size is taken from a, so b must be at least as large. Alpha is left out: the shifts 0, 8
    // and 16 pick blue, green and red.
    double sum = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            const TColor32 p = a.Pixel(x, y), q = b.Pixel(x, y);
            for (int shift : {0, 8, 16}) {
                // The conversion to int comes before the subtraction, as an unsigned difference
                // below zero would wrap to a huge number.
                const double d = int(p >> shift & 0xFF) - int(q >> shift & 0xFF);
                sum += d * d;
            }
        }
    const double mse = sum / (3.0 * a.Width() * a.Height());
    // Equal pictures would divide by zero, so they get a fixed high score. As a scale, a mean
    // squared error of 650.25, or 25.5 steps per channel, gives 20, and an error of about 65 gives
    // 30.
    return mse == 0 ? 99.0 : 10 * std::log10(255.0 * 255.0 / mse);
}

// A smooth picture that lossy codecs keep well; alpha as given.
TBitmap32 Gradient(int width, int height, int alpha = 255)
{
    TBitmap32 bitmap(width, height);
    // Red grows to the right and green downwards, neither quite reaching 255: with width 40 the
    // last column gets 39 x 255 / 40 = 248. The position can therefore be told from the colour.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            bitmap.SetPixel(x, y, Color32(x * 255 / width, y * 255 / height, 128, alpha));
    return bitmap;
}

// High byte first, as JPEG and PNG headers store numbers: 300 becomes 01 2C.
QByteArray Be16(int v)
{
    return QByteArray(1, char(v >> 8)) + char(v & 0xFF);
}

// Split into two halves: 70000 is 1 x 65536 + 4464, so the bytes are 00 01 11 70.
QByteArray Be32(quint32 v)
{
    return Be16(int(v >> 16)) + Be16(int(v & 0xFFFF));
}

// Low byte first, as GIF, BMP and RIFF store numbers: 300 becomes 2C 01.
QByteArray Le16(int v)
{
    return QByteArray(1, char(v & 0xFF)) + char(v >> 8);
}

QByteArray Le32(quint32 v)
{
    return Le16(int(v & 0xFFFF)) + Le16(int(v >> 16));
}

// The length field counts the four letters WEBP and the chunks, but not the eight bytes of RIFF
// and the length itself.
QByteArray Riff(const QByteArray &chunks)
{
    return "RIFF" + Le32(quint32(chunks.size() + 4)) + "WEBP" + chunks;
}

} // namespace

class GR32FilesTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first, as dir() and filePath() are used only after it has set
        // up. The folder is then made, so that tests can write into it at once.
        TempHomeTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(dir()));
    }
};

TEST_F(GR32FilesTest, SavePictureFile_WritesTheFormatOfTheExtensionAndLoadsItBack)
{
    // Opaque on purpose, so that formats without alpha can be compared too. Its 40 x 30 = 1200
    // different colours exceed what a GIF palette can hold, which is one reason for the low limit
    // of 20 below.
    const TBitmap32 bitmap = Gradient(40, 30);
    const struct
    {
        const char *name;
        // A QByteArray made from a plain literal ends at the first zero byte, so the ICO signature
        // is given with its length.
        QByteArray signature;
    } cases[] = {
        {"a.JPG", "\xFF\xD8"},
        {"a.jpeg", "\xFF\xD8"},
        {"a.png", "\x89PNG"},
        {"a.webp", "RIFF"},
        {"a.Gif", "GIF8"},
        {"a.bmp", "BM"},
        {"a.ico", QByteArray("\0\0\1\0", 4)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = filePath(QString::fromLatin1(c.name));
        // Mixed spellings such as JPG and Gif show that letter case in the extension does not
        // matter.
        ASSERT_TRUE(SavePictureFile(bitmap, file, 0, 0));
        EXPECT_TRUE(ReadBytes(file).startsWith(c.signature));
        TBitmap32 loaded;
        LoadPictureFile(loaded, file);
        EXPECT_EQ(loaded.Width(), 40);
        EXPECT_EQ(loaded.Height(), 30);
        EXPECT_GT(Psnr(bitmap, loaded), 20);
    }
    // Other extensions write nothing; metafiles are not written either.
    for (const char *name : {"a.tif", "a.wmf", "a.emf", "noextension"})
        EXPECT_FALSE(SavePictureFile(bitmap, filePath(QString::fromLatin1(name)), 0, 0));
    // One file per saved case: the refused names must not leave even an empty file behind.
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files).size(), std::size(cases));
}

TEST_F(GR32FilesTest, LoadPictureFile_UnknownExtensionLeavesTheBitmapAsItWas)
{
    for (const char *name : {"a.txt", "a.wmf", "a.emf"}) {
        SCOPED_TRACE(name);
        const QString file = filePath(QString::fromLatin1(name));
        WriteBytes(file, "hello");
        TBitmap32 bitmap(3, 2);
        bitmap.Clear(Color32(1, 2, 3));
        // An arbitrary value that must still be there afterwards, as the colour is an output only
        // when a picture is loaded.
        TColor32 colour = 7;
        EXPECT_EQ(LoadPictureFileEx(bitmap, file, colour, 100), 0);
        EXPECT_EQ(bitmap.Width(), 3);
        EXPECT_EQ(bitmap.Pixel(2, 1), Color32(1, 2, 3));
        EXPECT_EQ(colour, 7u);
    }
}

TEST_F(GR32FilesTest, Loaders_ThrowForMissingAndDamagedFiles)
{
    // The damaged files start with the right signature for their type, so the error has to come
    // from the decoding behind it and not from a wrong first byte.
    WriteBytes(filePath(QStringLiteral("bad.png")), "\x89PNG\r\n\x1A\nrubbish");
    WriteBytes(filePath(QStringLiteral("bad.jpg")), "\xFF\xD8\xFF\xE0rubbish");
    WriteBytes(filePath(QStringLiteral("bad.gif")), "GIF89a\1");
    WriteBytes(filePath(QStringLiteral("bad.webp")), Riff("VP8 rubbish"));
    for (const char *name : {"missing.jpg", "missing.png", "missing.gif", "missing.webp",
                             "missing.bmp", "bad.png", "bad.jpg", "bad.gif", "bad.webp"}) {
        SCOPED_TRACE(name);
        TBitmap32 bitmap;
        EXPECT_THROW(LoadPictureFile(bitmap, filePath(QString::fromLatin1(name))),
                     std::runtime_error);
    }
    TBitmap32 bitmap;
    // EXPECT_THROW cannot look at the text, so the exception is caught by hand. The failure after
    // the call is reached only if nothing was thrown.
    try {
        LoadWebPFile(bitmap, filePath(QStringLiteral("bad.webp")));
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Erreur de chargement de l'image WebP");
    }

    // An empty picture is refused under its own name, even one that looks like a placeholder.
    const QString empty = filePath(QStringLiteral("empty %1.gif"));
    // Six signature bytes and a screen descriptor of seven zero bytes, which states a size of 0 x
    // 0. The length is given because the text would otherwise end at the first zero.
    WriteBytes(empty, QByteArray("GIF89a\0\0\0\0\0\0\0", 13));
    try {
        LoadPictureFile(bitmap, empty);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("Picture too large or empty: \"%1\" (0 x 0).").arg(empty));
    }
}

TEST_F(GR32FilesTest, Codecs_KeepSizeColoursAndAlphaAsTheirFormatAllows)
{
    // Three bands with different alpha: 0 in rows 0 to 7, 100 in rows 8 to 15 and 255 below.
    // FillRect replaces pixels rather than blending, otherwise a fill with alpha 0 would change
    // nothing.
    TBitmap32 bitmap = Gradient(64, 48, 255);
    bitmap.FillRect(QRect(0, 0, 64, 8), Color32(200, 100, 50, 0));
    bitmap.FillRect(QRect(0, 8, 64, 8), Color32(200, 100, 50, 100));

    // PNG is exact, alpha included.
    const QString png = filePath(QStringLiteral("a.png"));
    SavePngFile(bitmap, png);
    TBitmap32 loaded;
    LoadPngFile(loaded, png);
    EXPECT_EQ(loaded.ToImage(), bitmap.ToImage());

    // JPEG drops alpha but keeps the colours under it; every pixel comes back opaque.
    const QString jpeg = filePath(QStringLiteral("a.jpg"));
    SaveJpegFile(bitmap, jpeg, 90);
    LoadJpegFile(loaded, jpeg);
    EXPECT_GT(Psnr(bitmap, loaded), 30);
    // One row from each band: transparent, partly covered and opaque.
    for (int y : {0, 10, 40})
        EXPECT_EQ(AlphaComponent(loaded.Pixel(5, y)), 255);
    // Row 4 was fully transparent, yet its red must survive. Blending onto a background before
    // saving would lose it.
    EXPECT_NEAR(RedComponent(loaded.Pixel(30, 4)), 200, 8);

    // Lossy WebP at quality 100 keeps alpha; loading makes the bitmap blend.
    const QString webp = filePath(QStringLiteral("a.webp"));
    SaveWebPFile(bitmap, webp);
    // Starting from a new bitmap shows that the draw mode below is set by the load and not left
    // from an earlier one.
    loaded = TBitmap32();
    LoadWebPFile(loaded, webp);
    EXPECT_EQ(loaded.DrawMode(), TDrawMode::dmBlend);
    EXPECT_EQ(AlphaComponent(loaded.Pixel(5, 3)), 0);
    EXPECT_NEAR(AlphaComponent(loaded.Pixel(5, 12)), 100, 2);
    EXPECT_EQ(AlphaComponent(loaded.Pixel(5, 40)), 255);
    // The colour comparison needs a picture without transparency, since lossy WebP need not keep
    // the colours of invisible pixels.
    TBitmap32 opaque = Gradient(64, 48);
    SaveWebPFile(opaque, webp);
    LoadWebPFile(loaded, webp);
    EXPECT_GT(Psnr(opaque, loaded), 35);

    // The device-bitmap writer takes any QImage.
    QImage device(20, 10, QImage::Format_RGB888);
    device.fill(Qt::blue);
    SaveBitmapAsJpeg(device, jpeg, 50);
    EXPECT_EQ(QImage(jpeg).size(), QSize(20, 10));

    try {
        SaveWebPFile(TBitmap32(), webp);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Erreur lors de la création de l'image Skia.");
    }
    // The folder does not exist, and the saver must report that rather than create it.
    EXPECT_THROW(SavePngFile(bitmap, filePath(QStringLiteral("none/a.png"))), std::runtime_error);
}

TEST_F(GR32FilesTest, LoadGifFile_FrameSmallerThanTheScreen)
{
    // A 4 x 3 screen with a 2 x 2 first frame at (1, 1); index 1 is the transparent one.
    const std::vector<GifByteType> pixels = {0, 1, 2, 3};
    for (const bool transparent : {true, false}) {
        SCOPED_TRACE(transparent);
        const QString file = filePath(QStringLiteral("a.gif"));
        // The indices land as 0 at (1, 1), 1 at (2, 1), 2 at (1, 2) and 3 at (2, 2). So the
        // transparent pixel is (2, 1), and the bitmap must have the size of the screen, not of the
        // frame.
        WriteGif(file, 4, 3, {{1, 1, 2, 2, pixels, transparent ? 1 : NO_TRANSPARENT_COLOR}});
        TBitmap32 bitmap;
        TColor32 colour = 0;
        EXPECT_EQ(LoadPictureFileEx(bitmap, file, colour, -1), transparent ? 1 : 0);
        ASSERT_EQ(bitmap.Width(), 4);
        ASSERT_EQ(bitmap.Height(), 3);
        EXPECT_EQ(colour, transparent ? Color32(0, 255, 0) : 0u);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x) {
                const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
                // The area around the frame follows the flag as well: it is clear when the GIF has
                // a transparent colour and opaque when it has none.
                const bool clear = transparent && (!inside || (x == 2 && y == 1));
                EXPECT_EQ(AlphaComponent(bitmap.Pixel(x, y)), clear ? 0 : 255) << x << ',' << y;
            }
        EXPECT_EQ(bitmap.Pixel(1, 1), Color32(255, 0, 0));
        EXPECT_EQ(bitmap.Pixel(2, 2), Color32(255, 255, 255));
        // The transparent pixel keeps its palette colour.
        EXPECT_EQ(SetAlpha(bitmap.Pixel(2, 1), 255), Color32(0, 255, 0));
    }
}

TEST_F(GR32FilesTest, SaveGifFile_AlphaBelow32BecomesTheTransparentColour)
{
    TBitmap32 bitmap(4, 1);
    // The values 31 and 32 sit on the two sides of the limit; 0 and 255 are the extremes.
    bitmap.SetPixel(0, 0, Color32(255, 0, 0, 31));
    bitmap.SetPixel(1, 0, Color32(255, 0, 0, 32));
    bitmap.SetPixel(2, 0, Color32(0, 0, 255, 0));
    bitmap.SetPixel(3, 0, Color32(0, 0, 255));
    const QString file = filePath(QStringLiteral("a.gif"));
    const TColor32 c = Color32(10, 20, 30);

    ASSERT_TRUE(SavePictureFile(bitmap, file, 1, c));
    // Two colours are used, so the first unused palette index is taken.
    const TGifTransparency stated = ReadGifTransparency(file);
    EXPECT_EQ(stated.index, 2);
    EXPECT_EQ(stated.color, c);
    TBitmap32 loaded;
    TColor32 colour = 0;
    EXPECT_EQ(LoadGifFile(loaded, file, colour), 1);
    EXPECT_EQ(colour, c);
    // The original red of this pixel is gone: after saving it has the colour passed in, with alpha
    // 0. Its neighbour with alpha 32 comes back fully opaque, because GIF pixels are either
    // visible or not.
    EXPECT_EQ(loaded.Pixel(0, 0), SetAlpha(c, 0));
    EXPECT_EQ(loaded.Pixel(1, 0), Color32(255, 0, 0));
    EXPECT_EQ(AlphaComponent(loaded.Pixel(2, 0)), 0);
    EXPECT_EQ(loaded.Pixel(3, 0), Color32(0, 0, 255));

    // Without the flag alpha is ignored.
    ASSERT_TRUE(SavePictureFile(bitmap, file, 0, c));
    EXPECT_EQ(ReadGifTransparency(file).index, NO_TRANSPARENT_COLOR);
    EXPECT_EQ(LoadGifFile(loaded, file, colour), 0);
    // This pixel had alpha 31 and would have vanished with the flag set; now it is opaque red.
    EXPECT_EQ(loaded.Pixel(0, 0), Color32(255, 0, 0));
}

TEST_F(GR32FilesTest, SaveGifFile_TransparencyLoadedIsCarriedBackOnSave)
{
    const QString source = filePath(QStringLiteral("in.gif"));
    // Three pixels in red, blue and white, with the blue of index 2 declared transparent.
    WriteGif(source, 3, 1, {{0, 0, 3, 1, {0, 2, 3}, 2}});
    TBitmap32 bitmap;
    TColor32 colour = 0;
    const int transparent = LoadPictureFileEx(bitmap, source, colour);
    ASSERT_EQ(transparent, 1);
    const QString target = filePath(QStringLiteral("out.gif"));
    // The return value and colour of the load are passed on unchanged, which is how callers keep
    // transparency through an edit.
    ASSERT_TRUE(SavePictureFile(bitmap, target, transparent, colour));
    // The colour is compared and not the index, as the saver may place it elsewhere in its own
    // palette.
    EXPECT_EQ(ReadGifTransparency(target).color, Color32(0, 0, 255));
    TBitmap32 again;
    EXPECT_EQ(LoadGifFile(again, target, colour), 1);
    EXPECT_EQ(colour, Color32(0, 0, 255));
    EXPECT_EQ(again.Pixel(0, 0), Color32(255, 0, 0));
    EXPECT_EQ(AlphaComponent(again.Pixel(1, 0)), 0);
    EXPECT_EQ(again.Pixel(2, 0), Color32(255, 255, 255));
}

TEST_F(GR32FilesTest, BitmapToGif_FullPaletteGivesUpItsLeastUsedIndex)
{
    // 256 colours, one of which is used by a single pixel: that colour becomes transparent.
    TBitmap32 bitmap(32, 16);
    // The 512 pixels run through 256 colours twice, so at this point each colour is used exactly
    // two times.
    for (int i = 0; i < 512; ++i)
        bitmap.SetPixel(i % 32, i / 32, Color32(i % 256, 255 - i % 256, 7));
    const TColor32 rare = Color32(77, 255 - 77, 7);
    // Pixel 333 at (13, 10) held the second use of colour 77 and now takes colour 78. That leaves
    // 77 with one use, at (13, 2), and makes it the least used.
    bitmap.SetPixel((256 + 77) % 32, (256 + 77) / 32, bitmap.Pixel(78 % 32, 78 / 32));
    const QString file = filePath(QStringLiteral("a.gif"));
    WriteBytes(file, BitmapToGif(bitmap, 32, true, Color32(1, 2, 3)));
    TBitmap32 loaded;
    TColor32 colour = 0;
    ASSERT_EQ(LoadGifFile(loaded, file, colour), 1);
    EXPECT_EQ(colour, Color32(1, 2, 3));
    // One lost pixel is the price of a full palette. The loop checks that it is the rare colour
    // that went and that the rest is exact.
    int cleared = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            if (AlphaComponent(loaded.Pixel(x, y)) == 0) {
                ++cleared;
                EXPECT_EQ(bitmap.Pixel(x, y), rare);
            } else {
                EXPECT_EQ(loaded.Pixel(x, y), bitmap.Pixel(x, y));
            }
        }
    EXPECT_EQ(cleared, 1);
}

TEST_F(GR32FilesTest, GetPictureDimensions_ReadsHeaders)
{
    // The length of a JPEG segment includes its own two bytes: 2 + 14 = 16.
    const QByteArray app0 = "\xFF\xE0" + Be16(16) + QByteArray(14, 'J');
    // A progressive frame header. JPEG states the height before the width, so 120 comes first and
    // the expected size is 300 x 120. The component data is left off, as the size is complete
    // before it.
    const QByteArray sof2 = "\xFF\xC2" + Be16(17) + "\x08" + Be16(120) + Be16(300) + "\x03";
    const QByteArray dht = "\xFF\xC4" + Be16(4) + "ab";
    // PNG states the width first, in four bytes. A width of 70000 does not fit into two, so a
    // reader that keeps only 16 bits would answer 4464.
    const QByteArray ihdr = Be32(13) + "IHDR" + Be32(70000) + Be32(3) + "\x08\x06\0\0\0";
    const QByteArray png = "\x89PNG\r\n\x1A\n";
    // Two-entry colour table whose last byte is 2C, then a graphic control extension.
    const QByteArray gifHead = "GIF89a" + Le16(50) + Le16(40) + "\x80\0\0" + "\1\2\3\4\5\x2C";
    // Position (1, 2) and size 33 x 22. The answer must be this size of the first frame and not
    // the 50 x 40 of the screen.
    const QByteArray descriptor = "\x2C" + Le16(1) + Le16(2) + Le16(33) + Le16(22) + '\0';
    const QByteArray gce = QByteArray("\x21\xF9\x04\x01\x0A\0\x01\0", 8);
    // The width stands at offset 18 and the height at 22; cutting the file to 20 bytes ends it
    // inside the width.
    const QByteArray bmp = "BM" + QByteArray(16, '\0') + Le32(640) + Le32(480);
    const struct
    {
        // The extension selects the header reader, so valid BMP bytes named ico or tif give no
        // size. Failure has two forms that callers must know apart: GIF answers 0 x 0, while the
        // other types in this table answer -1 x -1.
        const char *name;
        QByteArray bytes;
        QSize size;
    } cases[] = {
        {"sof2.jpg", "\xFF\xD8" + app0 + sof2, {300, 120}},
        // Fill bytes before a marker and a stand-alone marker are passed over.
        {"fill.JPEG", "\xFF\xD8" + app0 + "\xFF\xD3\xFF\xFF" + sof2.mid(1), {300, 120}},
        {"nosof.jpg", "\xFF\xD8" + app0 + dht + "\xFF\xC5" + Be16(3) + "x\xFF\xD9", {-1, -1}},
        {"notjpeg.jpg", "\xFF\xD9" + app0 + sof2, {-1, -1}},
        {"truncated.jpg", "\xFF\xD8" + app0 + sof2.left(7), {-1, -1}},
        {"junk.jpg", "\xFF\xD8" + app0 + "x" + sof2, {-1, -1}},
        {"wide.png", png + ihdr, {70000, 3}},
        {"upper.PNG", png + ihdr, {70000, 3}},
        {"short.png", png + ihdr.left(10), {-1, -1}},
        {"notpng.png", "\x89PNX\r\n\x1A\n" + ihdr, {-1, -1}},
        {"table.gif", gifHead + gce + descriptor, {33, 22}},
        {"shorttable.gif", gifHead.left(16), {0, 0}},
        {"notgif.gif", "GIX89a" + gifHead.mid(6) + descriptor, {0, 0}},
        {"nodescriptor.gif", gifHead + gce, {0, 0}},
        {"shortdescriptor.gif", gifHead + descriptor.left(8), {0, 0}},
        {"short.gif", gifHead.left(12), {0, 0}},
        {"a.bmp", bmp, {640, 480}},
        {"short.bmp", bmp.left(20), {-1, -1}},
        {"a.ico", bmp, {-1, -1}},
        {"a.tif", bmp, {-1, -1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = filePath(QString::fromLatin1(c.name));
        WriteBytes(file, c.bytes);
        EXPECT_EQ(GetPictureDimensions(file), c.size);
    }
    // A missing file follows the same split for GIF and BMP. For JPEG, PNG and WebP it throws
    // instead, so only the damaged JPEG and PNG headers above give -1 x -1.
    EXPECT_EQ(GetPictureDimensions(filePath(QStringLiteral("missing.gif"))), QSize(0, 0));
    EXPECT_EQ(GetPictureDimensions(filePath(QStringLiteral("missing.bmp"))), QSize(-1, -1));
    WriteBytes(filePath(QStringLiteral("bad.webp")), "\xFF\xD8");
    for (const char *name : {"missing.jpg", "missing.png", "missing.webp", "bad.webp"}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(GetPictureDimensions(filePath(QString::fromLatin1(name))), std::runtime_error);
    }

    const QString webp = filePath(QStringLiteral("a.webp"));
    SaveWebPFile(Gradient(17, 9), webp);
    EXPECT_EQ(GetPictureDimensions(webp), QSize(17, 9));
}

TEST_F(GR32FilesTest, IsAnimatedWebP_WalksTheChunks)
{
    // The flag bytes are all zero, so the expected answers rest on finding an ANIM chunk and not
    // on the animation flag.
    const QByteArray vp8x = "VP8X" + Le32(10) + QByteArray(10, '\0');
    // The length says 3, but chunks start at even positions, so a padding byte follows that the
    // length does not count.
    const QByteArray iccp = "ICCP" + Le32(3) + "abc" + '\0';
    const QByteArray anim = "ANIM" + Le32(6) + QByteArray(6, '\0');
    const struct
    {
        // In the "huge" case the chunk claims nearly 4 GB. Its data starts at 20, and in 32-bit
        // arithmetic 20 + 0xFFFFFFF0 wraps to 4, which would send the walk back to the start of
        // the file. The expected answer is false, as if the file ended there.
        const char *name;
        QByteArray bytes;
        bool animated;
    } cases[] = {
        {"odd.webp", Riff(vp8x + iccp + anim), true},
        // Without the padding byte the next chunk name is read one byte early.
        {"unpadded.webp", Riff(vp8x + iccp.chopped(1) + anim), false},
        {"still.webp", Riff(vp8x + iccp), false},
        {"notriff.webp", "RIFX" + Riff(anim).mid(4), false},
        {"notwebp.webp", Riff(anim).replace(8, 4, "WAVE"), false},
        {"truncated.webp", Riff(vp8x).left(10), false},
        {"huge.webp", Riff("JUNK" + Le32(0xFFFFFFF0u) + anim), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = filePath(QString::fromLatin1(c.name));
        WriteBytes(file, c.bytes);
        EXPECT_EQ(IsAnimatedWebP(file), c.animated);
    }
    EXPECT_FALSE(IsAnimatedWebP(filePath(QStringLiteral("missing.webp"))));
}

TEST_F(GR32FilesTest, IsAnimatedGif_CountsFramesOfGifFilesOnly)
{
    const TFrame frame{0, 0, 2, 1, {0, 1}};
    WriteGif(filePath(QStringLiteral("two.GIF")), 2, 1, {frame, frame});
    WriteGif(filePath(QStringLiteral("one.gif")), 2, 1, {frame});
    // The same animated content under another extension must give false, because the name is part
    // of the test.
    WriteGif(filePath(QStringLiteral("two.png")), 2, 1, {frame, frame});
    WriteBytes(filePath(QStringLiteral("bad.gif")), "GIF89a");
    EXPECT_TRUE(IsAnimatedGif(filePath(QStringLiteral("two.GIF"))));
    EXPECT_FALSE(IsAnimatedGif(filePath(QStringLiteral("one.gif"))));
    EXPECT_FALSE(IsAnimatedGif(filePath(QStringLiteral("two.png"))));
    EXPECT_FALSE(IsAnimatedGif(filePath(QStringLiteral("bad.gif"))));
    EXPECT_FALSE(IsAnimatedGif(filePath(QStringLiteral("missing.gif"))));
}

TEST_F(GR32FilesTest, CreateWebPCopy_WritesTwinsOfJpegPngAndGif)
{
    TBitmap32 bitmap = Gradient(30, 20);
    // Rows 0 to 4 are transparent. The checks below read row 2 inside this band and row 12 outside
    // it.
    bitmap.FillRect(QRect(0, 0, 30, 5), Color32(0, 0, 0, 0));
    SavePictureFile(bitmap, filePath(QStringLiteral("a.jpg")), 0, 0);
    SavePictureFile(bitmap, filePath(QStringLiteral("b.PNG")), 0, 0);
    // The flag 1 is needed here, as without it the GIF would drop the transparent band and its
    // twin would be opaque.
    SavePictureFile(bitmap, filePath(QStringLiteral("c.gif")), 1, Color32(0, 0, 0));
    SavePictureFile(bitmap, filePath(QStringLiteral("d.webp")), 0, 0);
    SavePictureFile(bitmap, filePath(QStringLiteral("e.bmp")), 0, 0);
    const struct
    {
        // A WebP file and an unsupported type are answered with their own name, so a caller can
        // always use the returned path. The JPEG twin has no alpha because the JPEG itself lost
        // it.
        const char *name, *twin;
        bool alpha;
    } cases[] = {
        {"a.jpg", "a.webp", false}, {"b.PNG", "b.webp", true}, {"c.gif", "c.webp", true},
        {"d.webp", "d.webp", true}, {"e.bmp", "e.bmp", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = filePath(QString::fromLatin1(c.name));
        const QString twin = filePath(QString::fromLatin1(c.twin));
        EXPECT_EQ(CreateWebPCopy(file), twin);
        if (!twin.endsWith(QLatin1String(".webp")))
            continue;
        TBitmap32 loaded;
        LoadWebPFile(loaded, twin);
        ASSERT_EQ(loaded.Width(), 30);
        EXPECT_EQ(AlphaComponent(loaded.Pixel(3, 2)), c.alpha ? 0 : 255);
        EXPECT_EQ(AlphaComponent(loaded.Pixel(3, 12)), 255);
    }
    EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("e.webp"))));

    WriteBytes(filePath(QStringLiteral("bad.png")), "not a picture");
    EXPECT_THROW(CreateWebPCopy(filePath(QStringLiteral("bad.png"))), std::runtime_error);
    // A conversion that fails must not leave a partial twin, which could later be taken for a
    // finished one.
    EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("bad.webp"))));
}

TEST_F(GR32FilesTest, CreateWebPCopy_AnimatedGifGetsAnAnimatedTwin)
{
    const QString file = filePath(QStringLiteral("anim.gif"));
    // The second frame covers only columns 1 and 2, and the third only the lower row, with index 3
    // transparent. A converter therefore has to place the frames on the 4 x 2 screen and cannot
    // take the size from each frame.
    WriteGif(file, 4, 2,
             {{0, 0, 4, 2, {0, 0, 0, 0, 0, 0, 0, 0}},
              {1, 0, 2, 2, {1, 1, 1, 1}, NO_TRANSPARENT_COLOR, 20},
              {0, 1, 4, 1, {2, 3, 2, 3}, 3, 30}});
    const QString twin = CreateWebPCopy(file);
    ASSERT_EQ(twin, filePath(QStringLiteral("anim.webp")));
    EXPECT_TRUE(IsAnimatedWebP(twin));
    EXPECT_EQ(GetPictureDimensions(twin), QSize(4, 2));

    const QByteArray bytes = ReadBytes(twin);
    // The demuxer works on this memory without copying it, so bytes has to stay alive and
    // unchanged until WebPDemuxDelete.
    const WebPData data{reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size())};
    WebPDemuxer *demux = WebPDemux(&data);
    ASSERT_NE(demux, nullptr);
    EXPECT_EQ(WebPDemuxGetI(demux, WEBP_FF_FRAME_COUNT), 3u);
    EXPECT_EQ(WebPDemuxGetI(demux, WEBP_FF_CANVAS_WIDTH), 4u);
    WebPDemuxDelete(demux);

    // A still picture can be made of it: its first frame.
    TBitmap32 first;
    LoadWebPFile(first, twin);
    ASSERT_EQ(first.Width(), 4);
    // The pixel (2, 1) is red in the first frame, green in the second and blue in the third, so
    // red proves that the first one was read.
    EXPECT_NEAR(RedComponent(first.Pixel(2, 1)), 255, 8);
    EXPECT_NEAR(GreenComponent(first.Pixel(2, 1)), 0, 8);
}

TEST_F(GR32FilesTest, RecompressJpegFolder_MakesLowerCaseJpegExtensionsProgressive)
{
    const TBitmap32 bitmap = Gradient(48, 32);
    ASSERT_TRUE(QDir().mkpath(filePath(QStringLiteral("sub"))));
    for (const char *name : {"a.jpg", "sub/b.jpeg", "c.JPG"})
        SaveJpegFile(bitmap, filePath(QString::fromLatin1(name)), 90);
    const QByteArray upper = ReadBytes(filePath(QStringLiteral("c.JPG")));
    // FF C2 marks a progressive JPEG. In compressed data an FF is followed by a zero or a restart
    // marker, so the pair does not turn up there by chance. Here it must be absent, or the checks
    // after the call would prove nothing.
    ASSERT_FALSE(upper.contains("\xFF\xC2"));

    // Two files count: the one in the folder and the one in the subfolder. The upper-case JPG is
    // passed over and must keep its bytes.
    EXPECT_EQ(RecompressJpegFolder(dir(), 80), 2);
    for (const char *name : {"a.jpg", "sub/b.jpeg"}) {
        SCOPED_TRACE(name);
        const QString file = filePath(QString::fromLatin1(name));
        EXPECT_TRUE(ReadBytes(file).contains("\xFF\xC2"));
        EXPECT_EQ(GetPictureDimensions(file), QSize(48, 32));
        TBitmap32 loaded;
        LoadJpegFile(loaded, file);
        EXPECT_GT(Psnr(bitmap, loaded), 30);
    }
    EXPECT_EQ(ReadBytes(filePath(QStringLiteral("c.JPG"))), upper);
}

TEST_F(GR32FilesTest, RecompressJpegFolder_LeavesFilesItCannotDecodeAsTheyWere)
{
    // A valid PNG under a JPEG name shows that the content is checked: it must not be turned into
    // a JPEG.
    const QByteArray png = [] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&buffer, "png");
        return bytes;
    }();
    const struct
    {
        const char *name;
        QByteArray bytes;
    } files[] = {
        {"damaged.jpg", QByteArray("\xFF\xD8\xFF\xE0\0\x10JFIF broken", 18)},
        {"png.jpg", png},
        {"empty.jpeg", QByteArray()},
    };
    for (const auto &f : files)
        WriteBytes(filePath(QString::fromLatin1(f.name)), f.bytes);
    // The result counts the files visited, not those rewritten: 3, although none of them can be
    // decoded.
    EXPECT_EQ(RecompressJpegFolder(dir(), 0), 3);
    for (const auto &f : files)
        EXPECT_EQ(ReadBytes(filePath(QString::fromLatin1(f.name))), f.bytes) << f.name;
    // Also shows that no temporary file from a failed attempt stays in the folder.
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files).size(), std::size(files));
}

TEST_F(GR32FilesTest, Gif_FramesBoundedBeforeDecodingAndAFileCutShortRefused)
{
    // One 2048 x 2048 frame repeated 80 times: a small file asking for more than a gigabyte.
    const QString one = filePath(QStringLiteral("one.gif"));
    // The frame has 4,194,304 pixels of one colour, which compress well. Eighty of them at 4 bytes
    // per pixel would need 1,342,177,280 bytes.
    WriteGif(one, 2048, 2048, {{0, 0, 2048, 2048, std::vector<GifByteType>(2048 * 2048, 1)}});
    const QByteArray bytes = ReadBytes(one);
    // The signature and screen descriptor take 13 bytes, followed by the four palette entries of 3
    // bytes each.
    const qsizetype start = 13 + 3 * 4;
    // The last byte of the file is the closing semicolon. It is left out of the repeated part and
    // added once at the end, as a reader would stop at the first one.
    const QByteArray frame = bytes.mid(start, bytes.size() - start - 1);
    const QString many = filePath(QStringLiteral("many.gif"));
    WriteBytes(many, bytes.left(start) + frame.repeated(80) + ';');

    TBitmap32 bitmap;
    LoadPictureFile(bitmap, one);
    EXPECT_EQ(bitmap.Width(), 2048);
    // The question whether it is animated is answered with false rather than an error, although
    // the file holds 80 frames. The size still works, because it is read from the header without
    // decoding.
    EXPECT_FALSE(IsAnimatedGif(many));
    EXPECT_EQ(GetPictureDimensions(many), QSize(2048, 2048));
    // Both ways into the GIF decoder have to refuse the file, and with a message that names it.
    for (const auto &load : std::vector<std::function<void()>>{
             [&] { LoadPictureFile(bitmap, many); }, [&] { CreateWebPCopy(many); }}) {
        try {
            load();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(
                QStringLiteral("Picture too large: \"%1\"").arg(many)))
                << e.what();
        }
    }
    EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("many.webp"))));

    // A still read walks the whole file: a second frame cut short refuses the first one too.
    const QString two = filePath(QStringLiteral("two.gif"));
    WriteGif(two, 20, 20,
             {{0, 0, 20, 20, std::vector<GifByteType>(400, 0)},
              {0, 0, 20, 20, std::vector<GifByteType>(400, 2)}});
    const QString cut = filePath(QStringLiteral("cut.gif"));
    // Six bytes less removes the end of the second frame and the closing byte; the first frame is
    // still complete.
    WriteBytes(cut, ReadBytes(two).chopped(6));
    EXPECT_TRUE(IsAnimatedGif(two));
    EXPECT_FALSE(IsAnimatedGif(cut));
    EXPECT_THROW(LoadPictureFile(bitmap, cut), std::runtime_error);
    LoadPictureFile(bitmap, two);
    // Red is index 0 of the first frame; the second would show blue.
    EXPECT_EQ(bitmap.Pixel(5, 5), Color32(255, 0, 0)) << "the first frame";
}

TEST_F(GR32FilesTest, LoadGifFile_InterlacedFirstFrameRowsInPlace)
{
    // Rows stored by the four interlace passes; row y shows palette index y % 4.
    const QString file = filePath(QStringLiteral("interlaced.gif"));
    // Written with direct giflib calls because WriteGif does not set the interlace flag.
    int error = 0;
    GifFileType *gif = EGifOpenFileName(file.toLocal8Bit().constData(), false, &error);
    ASSERT_NE(gif, nullptr);
    ColorMapObject *map = GifMakeMapObject(4, kPalette);
    ASSERT_EQ(EGifPutScreenDesc(gif, 3, 8, 2, 0, map), GIF_OK);
    GifFreeMapObject(map);
    ASSERT_EQ(EGifPutImageDesc(gif, 0, 0, 3, 8, true, nullptr), GIF_OK);
    // giflib stores lines in the order of the calls, so the caller has to follow the passes: every
    // eighth row from 0, every eighth from 4, every fourth from 2, then the odd rows.
    for (int row : {0, 4, 2, 6, 1, 3, 5, 7}) {
        std::vector<GifByteType> line(3, GifByteType(row % 4));
        ASSERT_EQ(EGifPutLine(gif, line.data(), 3), GIF_OK);
    }
    ASSERT_EQ(EGifCloseFile(gif, &error), GIF_OK);

    TBitmap32 bitmap;
    LoadPictureFile(bitmap, file);
    for (int y = 0; y < 8; ++y) {
        // Rows taken in stored order would fail at once: the second stored line belongs to row 4
        // and is red, while row 1 must be green.
        const GifColorType c = kPalette[y % 4];
        EXPECT_EQ(bitmap.Pixel(1, y), Color32(c.Red, c.Green, c.Blue)) << y;
    }
}

TEST_F(GR32FilesTest, LoadJpegFile_RefusesAFileCutShort)
{
    QImage image(300, 200, QImage::Format_RGB32);
    // The busy pattern compresses badly, so half of the file ends well inside the image data, with
    // the headers intact.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
    const QString whole = filePath(QStringLiteral("whole.jpg"));
    ASSERT_TRUE(image.save(whole, "JPEG", 90));
    const QString cut = filePath(QStringLiteral("cut.jpg"));
    WriteBytes(cut, ReadBytes(whole).left(ReadBytes(whole).size() / 2));

    TBitmap32 bitmap;
    LoadJpegFile(bitmap, whole);
    EXPECT_EQ(bitmap.Width(), 300);
    try {
        LoadJpegFile(bitmap, cut);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        const QString message = QString::fromUtf8(e.what());
        // libjpeg treats a missing end as a warning and fills the rest of the picture. The loader
        // must turn that warning into an error, and the message has to carry both the file name
        // and the library's own text.
        EXPECT_TRUE(message.contains(cut) && message.contains(QLatin1String("Premature end")))
            << e.what();
    }
}

} // namespace sNKGR32Files_test
