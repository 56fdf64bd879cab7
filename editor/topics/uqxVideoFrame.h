#pragma once

#include <QString>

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
