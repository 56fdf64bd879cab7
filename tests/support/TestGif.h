#pragma once

// GIF pictures that tests build in memory with giflib.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gif_lib.h>

#include <vector>

// A GIF in memory: one frame per entry of frames (each a row-major index per pixel) on a screen of
// its size, palette black, red, green and white; index 0 transparent when asked.
inline QByteArray TestGifBytes(int width, int height,
                               const std::vector<std::vector<GifByteType>> &frames,
                               bool transparent)
{
    const GifColorType palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {255, 255, 255}};
    QByteArray bytes;
    int error = 0;
    GifFileType *gif = EGifOpen(
        &bytes,
        [](GifFileType *file, const GifByteType *data, int count) {
            static_cast<QByteArray *>(file->UserData)
                ->append(reinterpret_cast<const char *>(data), count);
            return count;
        },
        &error);
    EXPECT_NE(gif, nullptr);
    if (!gif)
        return bytes;
    ColorMapObject *map = GifMakeMapObject(4, palette);
    EGifSetGifVersion(gif, true);
    EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 2, 0, map), GIF_OK);
    GifFreeMapObject(map);
    for (const auto &pixels : frames) {
        if (transparent) {
            GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, 0};
            GifByteType extension[4];
            EGifGCBToExtension(&gcb, extension);
            EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), GIF_OK);
        }
        EXPECT_EQ(EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr), GIF_OK);
        for (int y = 0; y < height; ++y)
            EGifPutLine(gif, const_cast<GifByteType *>(pixels.data()) + size_t(y) * size_t(width),
                        width);
    }
    EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
    return bytes;
}

// A GIF of two frames (red, then green) of the size: an animation.
inline void WriteTwoFrameGif(const QString &fileName, int width, int height)
{
    const size_t area = size_t(width) * size_t(height);
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TestGifBytes(width, height,
                            {std::vector<GifByteType>(area, 1), std::vector<GifByteType>(area, 2)},
                            false));
}
