/*
 * Drives GrabVideoFrame with small generated videos and checks the picture it saves, the reuse of
 * that picture and the empty answer on failure. The tool it starts is named by the static
 * QxVideoFrame::Grabber, which both tests swap and a scope guard puts back. In the first test the
 * swapped-in script adds a line to a counter file on each run, so the line count tells a fresh
 * grab from a reused one.
 */
#include "editor/topics/uqxVideoFrame.h"

#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace uqxVideoFrame_test {

namespace {
// Makes a 2 s video of a colour with the system's tool; false when it is missing.
bool MakeVideo(const QString &file, const QString &colour)
{
    QProcess tool;
    // The lavfi source draws the colour itself, so no sample file is needed. yuv420p stores colour
    // for blocks of two by two pixels, so the frame size must stay even, as 64x48 is.
    tool.start(QStringLiteral("ffmpeg"),
               {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-loglevel"),
                QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                QStringLiteral("-i"),
                QStringLiteral("color=c=") + colour + QStringLiteral(":s=64x48:d=2"),
                QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), file});
    return tool.waitForFinished(30000) && tool.exitCode() == 0 && QFileInfo(file).isFile();
}

// Answers 0 for a picture that cannot be loaded; its red and blue are then 0, so the checks for
// more than 200 fail.
QRgb CentreOf(const QString &picture)
{
    const QImage image(picture);
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
}

// A stand-in for the tool that counts its runs and then runs the real one.
QString CountingGrabber(const QString &folder, const QString &counter)
{
    const QString script = QDir(folder).filePath(QStringLiteral("grabber.sh"));
    QFile file(script);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    // exec replaces the shell, so the caller sees the real tool's exit code, and "$@" passes
    // arguments with spaces unbroken.
    file.write(("#!/bin/sh\necho run >> '" + counter.toUtf8() + "'\nexec ffmpeg \"$@\"\n"));
    // Closed before it runs: the text may sit in a buffer until then, and Linux refuses to execute
    // a file still open for writing.
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    return script;
}

int Lines(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count('\n')) : 0;
}
} // namespace

TEST(VideoFrame, AFrameIsTakenOnceAndEachVideoHasItsOwn)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty())
        GTEST_SKIP() << "ffmpeg is missing: scripts/install-deps installs it";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString red = dir.filePath(QStringLiteral("a/clip.mp4"));
    const QString blue = dir.filePath(QStringLiteral("b/clip.mp4"));
    QDir().mkpath(dir.filePath(QStringLiteral("a")));
    QDir().mkpath(dir.filePath(QStringLiteral("b")));
    ASSERT_TRUE(MakeVideo(red, QStringLiteral("red")));
    ASSERT_TRUE(MakeVideo(blue, QStringLiteral("blue")));
    const QString counter = dir.filePath(QStringLiteral("runs.txt"));
    const QString shipped = QxVideoFrame::Grabber;
    // The guard also runs when an ASSERT leaves the test early, so later tests do not get the
    // counting script.
    const auto restore = qScopeGuard([&] { QxVideoFrame::Grabber = shipped; });
    QxVideoFrame::Grabber = CountingGrabber(dir.path(), counter);
    const QString frames = dir.filePath(QStringLiteral("_capturetmp"));

    const QString redFrame = GrabVideoFrame(frames, red, 1);
    ASSERT_FALSE(redFrame.isEmpty());
    EXPECT_TRUE(redFrame.startsWith(frames));
    EXPECT_GT(qRed(CentreOf(redFrame)), 200);
    EXPECT_EQ(Lines(counter), 1);
    // Taken again without the tool.
    EXPECT_EQ(GrabVideoFrame(frames, red, 1), redFrame);
    EXPECT_EQ(Lines(counter), 1);
    // A video of the same name elsewhere has a frame of its own.
    const QString blueFrame = GrabVideoFrame(frames, blue, 1);
    ASSERT_FALSE(blueFrame.isEmpty());
    EXPECT_NE(blueFrame, redFrame);
    EXPECT_GT(qBlue(CentreOf(blueFrame)), 200);
    EXPECT_EQ(Lines(counter), 2);
}

TEST(VideoFrame, NoVideoOrNoToolGivesNoFrame)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString frames = dir.filePath(QStringLiteral("_capturetmp"));
    EXPECT_EQ(GrabVideoFrame(frames, QString(), 0), QString());
    EXPECT_EQ(GrabVideoFrame(frames, dir.filePath(QStringLiteral("missing.mp4")), 0), QString());

    // A file the tool cannot read, and a tool that is not there.
    const QString broken = dir.filePath(QStringLiteral("broken.mp4"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a video");
    file.close();
    if (!QStandardPaths::findExecutable(QStringLiteral("ffmpeg")).isEmpty()) {
        EXPECT_EQ(GrabVideoFrame(frames, broken, 0), QString());
    }
    const QString shipped = QxVideoFrame::Grabber;
    const auto restore = qScopeGuard([&] { QxVideoFrame::Grabber = shipped; });
    QxVideoFrame::Grabber = dir.filePath(QStringLiteral("no-such-tool"));
    EXPECT_EQ(GrabVideoFrame(frames, broken, 0), QString());
    // Also holds when the folder was never made; what it rules out is a partial picture left by a
    // failed grab.
    EXPECT_TRUE(QDir(frames).entryList(QDir::Files).isEmpty());
}

} // namespace uqxVideoFrame_test
