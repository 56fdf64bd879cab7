// Tests of the background video's rules that need no dialog: which files are videos, the seconds
// offered for the still, the length as shown, and the probe's failures.

#include "editor/dialogs/uqxBkgVideo.h"

#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>

namespace uqxBkgVideo_test {

using namespace Qt::StringLiterals;

TEST(BkgVideoTest, VideoKindsSecondsAndLengths)
{
    // The first std::pair fixes the element type, and the braced rows after it convert to that
    // type. The names show that letter case is ignored, that only the last extension counts, and
    // that a bare "mp4" without a dot is no video.
    for (const auto &[name, video] : {std::pair{u"a.mp4"_s, true},
                                      {u"/x/B.WEBM"_s, true},
                                      {u"c.ogv"_s, true},
                                      {u"d.avi"_s, false},
                                      {u"e.mp4.txt"_s, false},
                                      {u"mp4"_s, false},
                                      {QString(), false}})
        EXPECT_EQ(IsBkgVideoFile(name), video) << name.toStdString();

    // The last second offered: the whole seconds less one, 0 to 60; unknown offers the minute.
    for (const auto &[duration, last] : {std::pair{12.0, 11},
                                         {12.96, 11},
                                         {1.0, 0},
                                         {0.4, 0},
                                         {0.0, 0},
                                         {61.0, 60},
                                         {75.0, 60},
                                         {3600.5, 60},
                                         {-1.0, 60}})
        EXPECT_EQ(LastCaptureSecond(duration), last) << duration;

    // Fractions are cut off, not rounded: 3725.9 is 3600 + 120 + 5 whole seconds, so 01:02:05. A
    // length of zero is still shown, while the unknown length -1 gives an empty text.
    for (const auto &[duration, text] : {std::pair{12.5, u"00:00:12"_s},
                                         {75.0, u"00:01:15"_s},
                                         {3725.9, u"01:02:05"_s},
                                         {0.0, u"00:00:00"_s},
                                         {-1.0, QString()}})
        EXPECT_EQ(FormatVideoDuration(duration), text) << duration;

    EXPECT_EQ(WholeMegabytes(20 * 1048576), 20);
    // One byte short of 20 megabytes counts as 19, because the division rounds down.
    EXPECT_EQ(WholeMegabytes(20 * 1048576 - 1), 19);
    EXPECT_EQ(WholeMegabytes(0), 0);
}

class BkgVideoProbeTest : public TempHomeTest
{
protected:
    // Prober is static and outlives the test that changes it. Restoring it here works even when an
    // ASSERT ends the test early.
    void TearDown() override
    {
        QxBkgVideo::Prober = u"ffprobe"_s;
        TempHomeTest::TearDown();
    }
};

// Each failure gives -1, the value that LastCaptureSecond turns into 60 and FormatVideoDuration
// into an empty text.
TEST_F(BkgVideoProbeTest, NoLengthWithoutAVideoOrAProbe)
{
    EXPECT_EQ(ProbeVideoDuration(filePath(u"none.mp4"_s)), -1);
    EXPECT_EQ(ProbeVideoDuration(QString()), -1);
    const QString notVideo = filePath(u"text.mp4"_s);
    {
        // The inner scope destroys the QFile, which closes it and writes out its bytes before the
        // probe reads them.
        QFile file(notVideo);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a video");
    }
    // The name alone would pass IsBkgVideoFile, so it is the content that leaves the length
    // unknown here.
    EXPECT_EQ(ProbeVideoDuration(notVideo), -1);
    QxBkgVideo::Prober = filePath(u"no-such-probe"_s);
    EXPECT_EQ(ProbeVideoDuration(notVideo), -1);
}

} // namespace uqxBkgVideo_test
