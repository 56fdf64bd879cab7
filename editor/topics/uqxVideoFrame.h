#pragma once

#include <QString>
#include <QStringList>

class QProcess;

// One frame of a video as a JPEG picture, for the background of a new page: taken by the video
// tool of the system (ffmpeg) into folder (made when missing). The picture's name comes from
// the video's full path, its modification time and the second, so that two videos of one name
// and a video replaced since have frames of their own; a picture already there is taken again
// without running the tool. Empty when the video does not exist or no frame could be taken (no
// tool, an error, or no answer within kVideoFrameWait ms).
QString GrabVideoFrame(const QString &folder, const QString &videoFile, int second);

inline constexpr int kVideoFrameWait = 30000;

namespace QxVideoFrame {
// The tool run; replaceable by a test.
extern QString Grabber;
} // namespace QxVideoFrame

// Runs one of the video tools: its arguments as a list (no shell reads them), the event loop going
// on meanwhile, at most ms. A tool still running then is killed and the time-out logged as
// "<what>: no answer in time from <program>". True when the tool ran to a normal end with exit
// code 0; its output stays in process.
bool RunVideoTool(QProcess &process, const QString &program, const QStringList &arguments, int ms,
                  const QString &what);
