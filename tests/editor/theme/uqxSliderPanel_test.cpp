/*
 * Checks the slider panel's script and row rules and its cache of slide thumbnails. The thumbnail
 * tests write real pictures to a temporary folder, ask the cache for them, and tell from its load
 * counter whether a file was read again or answered from memory. File dates are set by hand where
 * they matter, because a changed date makes the cache read a picture anew.
 */
#include "editor/theme/uqxSliderPanel.h"

#include "support/TempHome.h"

#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace uqxSliderPanel_test {

using namespace Qt::StringLiterals;

TEST(SliderPanelRules, TheCarouselScriptTakesTheRowAsANumber)
{
    EXPECT_EQ(SlideCarouselScript(0), u"$(\".carousel\").carousel(0);"_s);
    EXPECT_EQ(SlideCarouselScript(12), u"$(\".carousel\").carousel(12);"_s);
}

TEST(SliderPanelRules, TheRowBeforeADeletedOneIsChosen)
{
    // The middle number counts the rows after the deletion: deleting row 4 of five leaves 4 and
    // chooses row 3. Deleting row 0 keeps row 0, and an emptied list gives -1.
    const struct
    {
        int deleted, remaining, chosen;
    } cases[] = {{0, 4, 0}, {2, 4, 1}, {4, 4, 3}, {0, 0, -1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.deleted);
        EXPECT_EQ(RowAfterSlideDeletion(c.deleted, c.remaining), c.chosen);
    }
}

class SlideThumbnailsTest : public TempHomeTest
{
protected:
    QString write(const QString &name, int width, int height, QColor color)
    {
        // Saving a picture does not create its folder, so that comes first.
        QDir().mkpath(dir());
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(color);
        const QString file = filePath(name);
        EXPECT_TRUE(image.save(file));
        return file;
    }
    // ReadWrite opens the file without emptying it, so the picture survives. A failed ASSERT
    // leaves only this helper and not the test that called it.
    static void setModified(const QString &file, const QDateTime &when)
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    TQxSlideThumbnails thumbnails;
};

TEST_F(SlideThumbnailsTest, APictureIsReadOnceUntilItsDateChanges)
{
    const QString file = write(u"slide.png"_s, 200, 100, Qt::blue);
    // An hour back leaves room for a later date that is still in the past.
    const QDateTime when = QDateTime::currentDateTimeUtc().addSecs(-3600);
    setModified(file, when);
    const QRgb window = qRgb(255, 255, 255), highlight = qRgb(0, 0, 128);
    QImage shown = thumbnails.Thumbnail(file, 50, window);
    // 200 by 100 brought to a height of 50 keeps its proportions: 100 by 50.
    EXPECT_EQ(shown.size(), QSize(100, 50));
    for (int paint = 0; paint < 5; ++paint) {
        // Alternating the colour must not count as a new picture: eleven calls in all make one
        // load.
        thumbnails.Thumbnail(file, 50, window);
        thumbnails.Thumbnail(file, 50, highlight);
    }
    EXPECT_EQ(thumbnails.Loads(), 1);

    // Replaced in place, under the same name and size: its new date has it read again.
    write(u"slide.png"_s, 200, 100, Qt::green);
    setModified(file, when.addSecs(60));
    shown = thumbnails.Thumbnail(file, 50, window);
    EXPECT_EQ(thumbnails.Loads(), 2);
    EXPECT_EQ(QColor(shown.pixel(10, 10)), QColor(Qt::green));
}

TEST_F(SlideThumbnailsTest, SmallPicturesStaySmallAndMissingOrBrokenOnesDrawNothing)
{
    const QString small = write(u"small.png"_s, 30, 20, Qt::red);
    EXPECT_EQ(thumbnails.Thumbnail(small, 64, qRgb(255, 255, 255)).size(), QSize(30, 20));

    EXPECT_TRUE(thumbnails.Thumbnail(filePath(u"missing.png"_s), 64, 0).isNull());
    QFile broken(filePath(u"broken.png"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("no picture");
    broken.close();
    // The check below is relative to this count, so it does not depend on whether the missing file
    // was counted as a load.
    const int loads = thumbnails.Loads();
    EXPECT_TRUE(thumbnails.Thumbnail(broken.fileName(), 64, 0).isNull());
    EXPECT_TRUE(thumbnails.Thumbnail(broken.fileName(), 64, 0).isNull());
    // A broken file is not decoded again at every painting.
    EXPECT_EQ(thumbnails.Loads(), loads + 1);
}

TEST_F(SlideThumbnailsTest, OnlyAFewFilesAreKept)
{
    QStringList files;
    // One file more than the capacity, hence the <=.
    for (int n = 0; n <= TQxSlideThumbnails::kCapacity; ++n)
        files << write(u"p"_s + QString::number(n) + u".png"_s, 8, 8, Qt::red);
    for (const QString &file : std::as_const(files))
        thumbnails.Thumbnail(file, 8, 0);
    EXPECT_EQ(thumbnails.Loads(), files.size());
    // The first went to make room; the last stays.
    thumbnails.Thumbnail(files.last(), 8, 0);
    EXPECT_EQ(thumbnails.Loads(), files.size());
    thumbnails.Thumbnail(files.first(), 8, 0);
    EXPECT_EQ(thumbnails.Loads(), files.size() + 1);
}

} // namespace uqxSliderPanel_test
