#include "SharedUni/sNKGR32Utils.h"

#include "support/ZanvoTest.h"

#include <QDir>
#include <QImage>
#include <QImageReader>

TEST(GR32Utils, ResizeBitmapToFit_ShrinksWithinBothLimitsAndNeverEnlarges)
{
    const struct
    {
        QSize picture;
        int maxWidth, maxHeight;
        QSize expected;
    } cases[] = {
        {{1280, 960}, 512, 0, {512, 384}},
        {{1280, 960}, 0, 480, {640, 480}},
        {{1280, 960}, 1000, 300, {400, 300}},
        {{400, 300}, 512, 0, {400, 300}},
        {{400, 300}, 0, 0, {400, 300}},
        // A sliver keeps at least one pixel of each side.
        {{3000, 1}, 100, 0, {100, 1}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << 'x' << c.picture.height() << " in "
                                        << c.maxWidth << 'x' << c.maxHeight);
        QImage bitmap(c.picture, QImage::Format_RGB32);
        bitmap.fill(Qt::red);
        ResizeBitmapToFit(bitmap, c.maxWidth, c.maxHeight, QStringLiteral("TDraftResampler"));
        EXPECT_EQ(bitmap.size(), c.expected);
    }
}

TEST(GR32Utils, CropBitmapToRect_ClampsTheRectangleToThePicture)
{
    QImage bitmap(1600, 960, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    bitmap.setPixelColor(0, 959, Qt::black);
    CropBitmapToRect(bitmap, QRect(0, 0, 1600, 1200));
    EXPECT_EQ(bitmap.size(), QSize(1600, 960));
    EXPECT_EQ(bitmap.pixelColor(0, 959), QColor(Qt::black));
    CropBitmapToRect(bitmap, QRect(-10, 900, 100, 100));
    EXPECT_EQ(bitmap.size(), QSize(90, 60));
}

class GR32UtilsFileTest : public TempHomeTest
{};

TEST_F(GR32UtilsFileTest, SavePictureFile_WritesTheFormatOfTheExtension)
{
    ASSERT_TRUE(QDir().mkpath(dir()));
    QImage bitmap(40, 30, QImage::Format_RGB32);
    bitmap.fill(Qt::blue);
    for (const char *name : {"a.jpg", "a.JPEG", "a.png"}) {
        SCOPED_TRACE(name);
        const QString file = filePath(QString::fromLatin1(name));
        ASSERT_TRUE(SavePictureFile(bitmap, file));
        QImageReader reader(file);
        reader.setDecideFormatFromContent(true);
        EXPECT_EQ(reader.format(), QByteArray(name[2] == 'p' ? "png" : "jpeg"));
        EXPECT_EQ(reader.size(), QSize(40, 30));
    }
    EXPECT_FALSE(SavePictureFile(bitmap, filePath(QStringLiteral("a.unknownformat"))));
    EXPECT_FALSE(SavePictureFile(bitmap, filePath(QStringLiteral("none/a.jpg"))));
    EXPECT_FALSE(SavePictureFile(QImage(), filePath(QStringLiteral("b.jpg"))));
    EXPECT_EQ(QDir(dir()).entryList(QDir::Files), QStringList({"a.JPEG", "a.jpg", "a.png"}));
}
