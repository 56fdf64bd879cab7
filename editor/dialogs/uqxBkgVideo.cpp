/*
 * Measures a video chosen for a paragraph background, takes a still from it and stores both.
 * TQxBkgVideoChoice carries the state: SetVideo records path, size and probed length, ExtractStill
 * puts a picture into the choice's temporary folder, and Commit hands the files to the media
 * library and writes the resulting identifiers to the paragraph. SetVideo must come first, since
 * the other two give up without an existing video file. The free functions turn lengths, sizes and
 * settings into the values and texts to show.
 */
#include "editor/dialogs/uqxBkgVideo.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsIni.h"
#include "SharedUni/sNKXML.h"
#include "editor/topics/uqxVideoFrame.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopedValueRollback>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace QxBkgVideo {
QString Prober = u"ffprobe"_s;
} // namespace QxBkgVideo

bool IsBkgVideoFile(const QString &fileName)
{
    // Only the part after the last dot counts: "clip.final.MP4" passes, "clip.mp4.txt" does not.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == "mp4"_L1 || suffix == "webm"_L1 || suffix == "ogv"_L1;
}

double ProbeVideoDuration(const QString &videoFile)
{
    const QFileInfo video(videoFile);
    if (videoFile.isEmpty() || !video.isFile())
        return -1;
    // Arguments as a list, the video by its full path: no shell reads the name and it cannot
    // pass for an option. Events go on while the probe runs.
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    if (!RunVideoTool(process, QxBkgVideo::Prober,
                      {u"-v"_s, u"error"_s, u"-show_entries"_s, u"format=duration"_s, u"-of"_s,
                       u"default=noprint_wrappers=1:nokey=1"_s, video.absoluteFilePath()},
                      kVideoProbeWait, u"Video length"_s))
        return -1;
    // The first line that is a number: the format's length.
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        bool ok = false;
        const double seconds = line.trimmed().toDouble(&ok);
        if (ok && std::isfinite(seconds) && seconds >= 0)
            return seconds;
    }
    return -1;
}

int LastCaptureSecond(double durationSeconds)
{
    // Written as a negation so that NaN, for which every ordering comparison is false, also counts
    // as unknown.
    if (!(durationSeconds >= 0) || !std::isfinite(durationSeconds))
        return 60;
    // 75.4 seconds gives 74, cut to 60; 12.9 gives 11; 0.5 gives -1, raised to 0.
    return int(qBound(0.0, std::floor(durationSeconds) - 1, 60.0));
}

QString FormatVideoDuration(double durationSeconds)
{
    if (!(durationSeconds >= 0) || !std::isfinite(durationSeconds))
        return QString();
    // 3675.8 seconds becomes 3675: 1 hour, 61 % 60 = 1 minute and 15 seconds, so "01:01:15". The
    // width of 2 only pads, so 100 hours show in full.
    const qint64 seconds = qint64(std::floor(durationSeconds));
    return u"%1:%2:%3"_s.arg(seconds / 3600, 2, 10, QChar(u'0'))
        .arg(seconds / 60 % 60, 2, 10, QChar(u'0'))
        .arg(seconds % 60, 2, 10, QChar(u'0'));
}

int BkgVideoMaxSize()
{
    const int size =
        ProgramServices().Settings().ReadInteger(u"General"_s, u"BkgVideoMaxSize"_s, 15);
    return size > 0 ? size : 15;
}

qint64 WholeMegabytes(qint64 bytes)
{
    // 15728639 bytes, one short of 15 megabytes, gives 14.
    return bytes > 0 ? bytes / 1048576 : 0;
}

QString FreeBkgVideoAddress()
{
    const QString value = IniReadString(ProgramServices().MakerFileName(u"quorel13.ini"_s),
                                        u"Thirdparties"_s, u"FreeMP4BkgVideo"_s, QString(), 200)
                              .trimmed();
    const QUrl url(value, QUrl::StrictMode);
    if (url.isValid() && (url.scheme() == "https"_L1 || url.scheme() == "http"_L1) &&
        !url.host().isEmpty())
        return value;
    return u"https://www.pexels.com/videos/"_s;
}

QString BkgVideoHowToMarkup()
{
    QString text = _("<b>How to get videos ?</b><br>You can use your own MP4 video or download a "
                     "free one from internet like for example here:");
    // Done on the translated text, so the key of the translation stays unchanged; a translation
    // without " MP4" is left as it is.
    text.replace(u" MP4"_s, u" HD"_s);
    // Escaped because the address goes into both the quoted attribute and the visible text, where
    // a quote or "&" would upset the markup.
    const QString address = FreeBkgVideoAddress().toHtmlEscaped();
    return text + u"<br><b><a href=\""_s + address + u"\">"_s + address + u"</a></b>"_s;
}

TQxBkgVideoChoice::TQxBkgVideoChoice()
    : FTmp(std::make_unique<QTemporaryDir>(QDir::tempPath() + u"/zanvo-bkgvideo-XXXXXX"_s))
{
    // The choice stays usable without its folder: ExtractStill then gives nothing, but Commit can
    // still store the video.
    if (!FTmp->isValid())
        LogEvent(u"Background video: no folder for the stills: "_s + FTmp->errorString());
}

// The temporary folder goes with its stills.
TQxBkgVideoChoice::~TQxBkgVideoChoice() = default;

QString TQxBkgVideoChoice::StillFolder() const
{
    return FTmp->isValid() ? FTmp->path() + u'/' : QString();
}

void TQxBkgVideoChoice::SetVideo(const QString &videoFile)
{
    FVideoFile = videoFile;
    FVideoBytes = QFileInfo(videoFile).size();
    FDuration = ProbeVideoDuration(videoFile);
    // The still belongs to the previous video; kept, it would be stored by Commit as the picture
    // of the new one. Its file stays in the folder until ClearStills.
    FStill.clear();
}

void TQxBkgVideoChoice::ClearStills()
{
    const QString folder = StillFolder();
    // An empty path must not reach QDir, which would take it as the current directory, and the
    // loop below would delete the files there.
    if (folder.isEmpty())
        return;
    QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden))
        dir.remove(name);
    FStill.clear();
}

QString TQxBkgVideoChoice::ExtractStill(int second)
{
    // The grabber keeps events going: a request made meanwhile is refused.
    if (FBusy)
        return QString();
    // Dropped before the grab, so that after a failure Commit finds no current still.
    FStill.clear();
    const QString folder = StillFolder();
    if (folder.isEmpty() || FVideoFile.isEmpty() || !QFileInfo(FVideoFile).isFile())
        return QString();
    // Puts the flag back on every way out, an exception included; otherwise later requests would
    // stay refused.
    const QScopedValueRollback<bool> busy(FBusy, true);
    const QString still = GrabVideoFrame(folder, FVideoFile, qMax(0, second));
    if (still.isEmpty())
        return QString();
    // Path and second change together and only on success, so that they describe the same picture.
    // A negative second counts as 0.
    FStill = still;
    FCaptureTime = qMax(0, second);
    return FStill;
}

bool TQxBkgVideoChoice::Commit(TQxMediaLib &media, TXMLTag *brick, int captureSecond,
                               TCommitted *committed)
{
    if (!brick || FVideoFile.isEmpty() || !QFileInfo(FVideoFile).isFile())
        return false;
    TCommitted done;
    try {
        // AddMedia may throw or return an empty identifier; both end in the same refusal below,
        // before anything is written to the paragraph.
        done.VideoUID = media.AddMedia(FVideoFile, QString(), QString(), QString(), QString(), 0);
    } catch (const std::runtime_error &error) {
        LogEvent(u"Background video: not stored: "_s + QString::fromUtf8(error.what()));
    }
    if (done.VideoUID.isEmpty())
        return false;
    QxSettings::Write(brick, kRowFrame_BkgVideo, done.VideoUID);
    QxSettings::Write(brick, kRowFrame_BkgVideoSize, QString::number(VideoSizeMB()));

    if (!FStill.isEmpty() && QFileInfo(FStill).isFile()) {
        QString still = FStill;
        if (captureSecond >= 0) {
            QxSettings::Write(brick, kRowFrame_BkgVideoCaptureTime, captureSecond);
            // Stored under the video's name, not the grabber's name of the second.
            const QString plain = QFileInfo(FStill).absolutePath() + u'/' +
                                  QFileInfo(FVideoFile).completeBaseName() + u".jpg"_s;
            // QFile::copy does not overwrite, so a copy left by an earlier Commit has to go first.
            // For "clip.final.mp4" the name is "clip.final.jpg"; if the copy fails, the grabber's
            // own file is stored instead.
            QFile::remove(plain);
            if (QFile::copy(FStill, plain))
                still = plain;
        }
        try {
            done.StillUID = media.AddMedia(still, QString(), QString(), QString(), QString(), 0);
        } catch (const std::runtime_error &error) {
            LogEvent(u"Background video: still not stored: "_s + QString::fromUtf8(error.what()));
        }
        // A still that could not be stored does not undo the video: the background picture keeps
        // its value and the result is still true.
        if (!done.StillUID.isEmpty())
            QxSettings::Write(brick, kRowFrame_BkgPicture, done.StillUID);
    }
    if (committed)
        *committed = done;
    return true;
}
