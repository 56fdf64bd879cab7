#include "editor/topics/uqxVideoFrame.h"

#include "SharedUni/sNKLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

namespace QxVideoFrame {
QString Grabber = QStringLiteral("ffmpeg");
} // namespace QxVideoFrame

// The frame's name: the video's base name for the user's eyes, then a hash of what makes the
// frame what it is.
static QString FrameName(const QFileInfo &video, int second)
{
    const QByteArray key = video.absoluteFilePath().toUtf8() + '\n' +
                           QByteArray::number(video.lastModified().toMSecsSinceEpoch()) + '\n' +
                           QByteArray::number(second);
    const QString hash = QString::fromLatin1(
        QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(16));
    return video.completeBaseName() + u'-' + QString::number(second) + u'-' + hash +
           QStringLiteral(".jpg");
}

QString GrabVideoFrame(const QString &folder, const QString &videoFile, int second)
{
    const QFileInfo video(videoFile);
    if (videoFile.isEmpty() || !video.isFile() || folder.isEmpty())
        return QString();
    if (!QDir().mkpath(folder))
        return QString();
    const QString frame = QDir(folder).filePath(FrameName(video, qMax(0, second)));
    if (QFileInfo(frame).isFile())
        return frame;

    // Arguments as a list: no shell reads the names, which are full paths. "-nostdin" keeps the
    // tool from waiting for input, "-y" from asking. Events go on while it runs.
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(folder);
    if (!RunVideoTool(process, QxVideoFrame::Grabber,
                      {QStringLiteral("-nostdin"), QStringLiteral("-y"), QStringLiteral("-ss"),
                       QString::number(qMax(0, second)), QStringLiteral("-i"),
                       video.absoluteFilePath(), QStringLiteral("-vframes"), QStringLiteral("1"),
                       QStringLiteral("-q:v"), QStringLiteral("2"), frame},
                      kVideoFrameWait, QStringLiteral("Video frame")) ||
        !QFileInfo(frame).isFile()) {
        LogEvent(QStringLiteral("Video frame: none taken of ") + video.absoluteFilePath());
        QFile::remove(frame);
        return QString();
    }
    return frame;
}

bool RunVideoTool(QProcess &process, const QString &program, const QStringList &arguments, int ms,
                  const QString &what)
{
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop,
                     [&loop](QProcess::ProcessError error) {
                         if (error == QProcess::FailedToStart)
                             loop.quit();
                     });
    process.start(program, arguments);
    limit.start(ms);
    // Not running already: the tool could not be started at all.
    if (process.state() != QProcess::NotRunning)
        loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(2000);
        LogEvent(what + QStringLiteral(": no answer in time from ") + program);
        return false;
    }
    return process.error() != QProcess::FailedToStart &&
           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
