#include "SharedUni/sNKLog.h"

#include "SharedUni/sNKUtilsOS.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// One lock for the whole process: it makes each line one open-append-close sequence that no
// other line can interleave, and guards the log's place and level.
struct TLogState
{
    QMutex LogLock;
    QString FileName;
    int Level = 0;
};
} // namespace

static TLogState &LogState()
{
    static TLogState state;
    return state;
}

void SetLogFile(const QString &fileName, int level)
{
    TLogState &state = LogState();
    const QMutexLocker locker(&state.LogLock);
    state.FileName = fileName;
    state.Level = level;
}

QString LogFileName()
{
    TLogState &state = LogState();
    const QMutexLocker locker(&state.LogLock);
    return state.FileName;
}

int LogLevel()
{
    TLogState &state = LogState();
    const QMutexLocker locker(&state.LogLock);
    return state.Level;
}

// Opens without waiting: O_NONBLOCK keeps a log path that names a pipe nobody reads from
// hanging the caller.
static int OpenLog(const QString &fileName, int flags)
{
    const QByteArray path = QFile::encodeName(fileName);
    int handle;
    do {
        handle = ::open(path.constData(), flags | O_WRONLY | O_CLOEXEC | O_NONBLOCK, 0644);
    } while (handle < 0 && errno == EINTR);
    return handle;
}

// One write call per line where the system allows it, so that a second instance appending to
// the same file cannot split a line either.
static void WriteAll(int handle, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(handle, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        left -= written;
    }
}

void LogEvent(const QString &text)
{
    DebugLog(text);
    TLogState &state = LogState();
    const QMutexLocker locker(&state.LogLock);
    if (state.Level < 0 || state.FileName.isEmpty())
        return;
    const QByteArray line = (LogTimeStamp(QDateTime::currentDateTime(), QLocale::system()) + text +
                             QStringLiteral("\r\n"))
                                .toUtf8();
    const int handle = OpenLog(state.FileName, O_CREAT | O_APPEND);
    if (handle < 0)
        return;
    WriteAll(handle, line);
    ::close(handle);
}

void ResetLog()
{
    const QString fileName = LogFileName();
    if (fileName.isEmpty())
        return;
    QFile::remove(QFileInfo(fileName).absolutePath() + QStringLiteral("/Zanvo.debug.txt"));
    TLogState &state = LogState();
    const QMutexLocker locker(&state.LogLock);
    const int handle = OpenLog(state.FileName, O_CREAT | O_TRUNC);
    if (handle >= 0)
        ::close(handle);
}

void HandleApplicationException(const QString &message, int offset)
{
    // One arg call: a "%1" inside the message must not take the offset's place.
    LogEvent(QStringLiteral("[EX] %1 (%2)").arg(message, QString::number(offset)));
}

// The character that follows the first run of one of the letters in a date or time format of
// the locale ("dd.MM.yy" gives "."); the fallback when the format has none there.
static QString SeparatorAfter(const QString &format, const QString &letters, QChar fallback)
{
    qsizetype i = 0;
    while (i < format.size() && !letters.contains(format.at(i)))
        ++i;
    if (i >= format.size())
        return fallback;
    const QChar letter = format.at(i);
    while (i < format.size() && format.at(i) == letter)
        ++i;
    if (i >= format.size())
        return fallback;
    const QChar separator = format.at(i);
    if (separator.isLetterOrNumber() || separator.isSpace() || separator == u'\'')
        return fallback;
    return separator;
}

QString LogTimeStamp(const QDateTime &time, const QLocale &locale)
{
    const QString date =
        SeparatorAfter(locale.dateFormat(QLocale::ShortFormat), QStringLiteral("dMy"), u'/');
    const QString clock =
        SeparatorAfter(locale.timeFormat(QLocale::ShortFormat), QStringLiteral("hHm"), u':');
    const QDate day = time.date();
    const QTime moment = time.time();
    const auto two = [](int value) { return QString::number(value).rightJustified(2, u'0'); };
    return QString::number(day.year()).rightJustified(4, u'0') + date + two(day.month()) + date +
           two(day.day()) + u' ' + two(moment.hour()) + clock + two(moment.minute()) + clock +
           two(moment.second()) + u' ';
}
