#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;
class TQxMediaLib;
class TXMLTag;

// A video a paragraph background can play: ".mp4", ".webm" or ".ogv", in any case.
bool IsBkgVideoFile(const QString &fileName);

// The length of a video in seconds as the system's media probe (ffprobe) reads it, within
// kVideoProbeWait ms; -1 when the video does not exist, the probe cannot run or gives no length.
double ProbeVideoDuration(const QString &videoFile);
inline constexpr int kVideoProbeWait = 15000;

namespace QxBkgVideo {
// The probe run; replaceable by a test.
extern QString Prober;
} // namespace QxBkgVideo

// The last second offered for the still of a video of that length: its whole seconds less one,
// never below 0 nor above 60; 60 when the length is unknown.
int LastCaptureSecond(double durationSeconds);
// A length as hours:minutes:seconds ("00:01:15"); empty when unknown.
QString FormatVideoDuration(double durationSeconds);
// [General] "BkgVideoMaxSize" of the program's settings: the size in megabytes from which a
// background video is said to be too big (15 when unset or not above 0).
int BkgVideoMaxSize();
// Whole megabytes of a size in bytes, truncated.
qint64 WholeMegabytes(qint64 bytes);
// The free stock-video site the dialog points to: [Thirdparties] "FreeMP4BkgVideo" of the maker's
// settings (200 characters at most, a web address only), else our default.
QString FreeBkgVideoAddress();
// "How to get videos ?" with the link to that site, as label markup.
QString BkgVideoHowToMarkup();

// A background video being chosen for a paragraph and the still picture taken from it. The
// stills are taken by the program's frame grabber (GrabVideoFrame) into a temporary folder of
// the choice's own, which it removes when it goes; a second already taken is not taken again.
// Nothing reaches the paragraph or the media library before Commit.
class TQxBkgVideoChoice
{
public:
    TQxBkgVideoChoice();
    ~TQxBkgVideoChoice();
    TQxBkgVideoChoice(const TQxBkgVideoChoice &) = delete;
    TQxBkgVideoChoice &operator=(const TQxBkgVideoChoice &) = delete;

    // The folder of the stills; empty when it could not be made.
    QString StillFolder() const;

    // Takes the video: its size and its length (by the probe). The still is not taken.
    void SetVideo(const QString &videoFile);
    // Drops every still taken so far.
    void ClearStills();
    // Takes (or finds again) the still at that second of the video; its path, or empty when
    // there is no video, a still is being taken already, or the grabber gave none. Empty keeps
    // nothing of an earlier still as the current one.
    QString ExtractStill(int second);

    const QString &VideoFile() const { return FVideoFile; }
    qint64 VideoBytes() const { return FVideoBytes; }
    qint64 VideoSizeMB() const { return WholeMegabytes(FVideoBytes); }
    // The length in seconds; -1 when unknown.
    double Duration() const { return FDuration; }
    // The seconds offered for the still: 0 to this.
    int LastSecond() const { return LastCaptureSecond(FDuration); }
    // The current still and the second it shows.
    const QString &Still() const { return FStill; }
    int CaptureTime() const { return FCaptureTime; }
    bool Busy() const { return FBusy; }

    // What OK stores, in the paragraph and the media library: the video, its size in whole
    // megabytes, and with a current still the capture second (when one is chosen, -1: none) and
    // the still as the paragraph's background picture. False, with nothing written, when the
    // video no longer exists or the library did not take it.
    struct TCommitted
    {
        QString VideoUID, StillUID;
    };
    bool Commit(TQxMediaLib &media, TXMLTag *brick, int captureSecond, TCommitted *committed);

private:
    std::unique_ptr<QTemporaryDir> FTmp;
    QString FVideoFile;
    qint64 FVideoBytes = 0;
    double FDuration = -1;
    QString FStill;
    int FCaptureTime = 0;
    bool FBusy = false;
};
