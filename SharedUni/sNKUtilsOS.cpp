#include "SharedUni/sNKUtilsOS.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QPalette>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <malloc.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <exception>
#include <stdexcept>

// Operating system

void SetUpProgramHeap()
{
    // Site documents are read, parsed and written as texts of tens of megabytes. The C library
    // would map and unmap each such block afresh, so every open and save paid the first-touch
    // cost of all its pages again; kept in the heap they are reused (12 ms instead of 200 ms to
    // read a 20 MB document).
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    // A closed document frees hundreds of thousands of small blocks. Held back in fast bins they
    // were merged only when the next large block was asked for, so the next opening paid for the
    // last closing (about 70 ms for a 20 MB document); without fast bins each is merged as it goes.
    mallopt(M_MXFAST, 0);
}

bool IsRunningOnWine()
{
    return false;
}

TLogindRequest LogindRequestForExitFlags(unsigned exitFlags, const QString &sessionId)
{
    TLogindRequest request;
    request.ForceDropped = (exitFlags & (EWX_FORCE | EWX_FORCEIFHUNG)) != 0;
    if (exitFlags & EWX_REBOOT) {
        request.Method = QStringLiteral("Reboot");
        request.Arguments = {true};
    } else if (exitFlags & (EWX_SHUTDOWN | EWX_POWEROFF)) {
        request.Method = QStringLiteral("PowerOff");
        request.Arguments = {true};
    } else {
        request.Method = QStringLiteral("TerminateSession");
        request.Arguments = {sessionId};
    }
    return request;
}

static const QString login1Service = QStringLiteral("org.freedesktop.login1");
static const QString login1Path = QStringLiteral("/org/freedesktop/login1");
static const QString login1Manager = QStringLiteral("org.freedesktop.login1.Manager");

// The id of the session this process belongs to: the one the session manager exported to it,
// else the one it finds for the process.
static QString callerSessionId(const QDBusConnection &bus)
{
    const QString exported = qEnvironmentVariable("XDG_SESSION_ID");
    if (!exported.isEmpty())
        return exported;
    QDBusMessage lookup = QDBusMessage::createMethodCall(login1Service, login1Path, login1Manager,
                                                         QStringLiteral("GetSessionByPID"));
    lookup << quint32(::getpid());
    const QDBusMessage session = bus.call(lookup, QDBus::Block, 5000);
    if (session.type() != QDBusMessage::ReplyMessage || session.arguments().isEmpty())
        return {};
    const QString sessionPath =
        qvariant_cast<QDBusObjectPath>(session.arguments().constFirst()).path();
    if (sessionPath.isEmpty())
        return {};
    QDBusMessage property = QDBusMessage::createMethodCall(
        login1Service, sessionPath, QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("Get"));
    property << QStringLiteral("org.freedesktop.login1.Session") << QStringLiteral("Id");
    const QDBusMessage id = bus.call(property, QDBus::Block, 5000);
    if (id.type() != QDBusMessage::ReplyMessage || id.arguments().isEmpty())
        return {};
    return qvariant_cast<QDBusVariant>(id.arguments().constFirst()).variant().toString();
}

bool ShutdownWindows(unsigned exitFlags)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected()) {
        DebugLog(QStringLiteral("ShutdownWindows: no system bus to reach the session manager"));
        return false;
    }
    const bool logOff = (exitFlags & (EWX_SHUTDOWN | EWX_REBOOT | EWX_POWEROFF)) == 0;
    const TLogindRequest request =
        LogindRequestForExitFlags(exitFlags, logOff ? callerSessionId(bus) : QString());
    // Forcing would end other users' sessions and override the inhibitors that protect unsaved
    // work; the session manager's own policy decides instead.
    if (request.ForceDropped)
        DebugLog(QStringLiteral("ShutdownWindows: forced exit asked for; left to the session "
                                "manager's policy"));
    if (request.Method == QLatin1String("TerminateSession") &&
        request.Arguments.constFirst().toString().isEmpty()) {
        DebugLog(QStringLiteral("ShutdownWindows: the session of the program is not known"));
        return false;
    }
    QDBusMessage call =
        QDBusMessage::createMethodCall(login1Service, login1Path, login1Manager, request.Method);
    call.setArguments(request.Arguments);
    call.setInteractiveAuthorizationAllowed(true);
    // The user may be asked to authorise; the window keeps painting meanwhile.
    const QDBusMessage reply = bus.call(call, QDBus::BlockWithGui, 120000);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        DebugLog(QStringLiteral("ShutdownWindows: %1 refused: %2")
                     .arg(request.Method, reply.errorMessage()));
        return false;
    }
    return true;
}

qint64 DelayWithMessages(qint64 milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    if (!QCoreApplication::instance()) {
        if (milliseconds > 0)
            QThread::msleep(static_cast<unsigned long>(milliseconds));
        return clock.elapsed();
    }
    if (milliseconds <= 0) {
        QCoreApplication::processEvents();
        return clock.elapsed();
    }
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (qint64 left = milliseconds; left > 0; left = milliseconds - clock.elapsed()) {
        timer.start(std::chrono::milliseconds(qMin<qint64>(left, INT_MAX)));
        loop.exec();
        // The loop also ends when the application quits; waiting on would delay that.
        if (timer.isActive())
            break;
    }
    return clock.elapsed();
}

void RunWithMessages(const std::function<void()> &job)
{
    if (!QCoreApplication::instance()) {
        job();
        return;
    }
    std::exception_ptr failure;
    QThread *worker = QThread::create([&] {
        try {
            job();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    QEventLoop loop;
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    loop.exec();
    // A quit of the application ends the loop early; the job holds references to this frame.
    worker->wait();
    delete worker;
    if (failure)
        std::rethrow_exception(failure);
}

std::optional<bool> ColorSchemeIsDark(const QVariant &portalValue)
{
    QVariant value = portalValue;
    for (int depth = 0; depth < 4 && value.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth)
        value = qvariant_cast<QDBusVariant>(value).variant();
    switch (value.typeId()) {
    case QMetaType::UInt:
    case QMetaType::Int:
    case QMetaType::UShort:
    case QMetaType::Short:
    case QMetaType::UChar:
    case QMetaType::ULongLong:
    case QMetaType::LongLong:
        break;
    default:
        return std::nullopt;
    }
    switch (value.toLongLong()) {
    case 1:
        return true;
    case 2:
        return false;
    default:
        return std::nullopt;
    }
}

static std::optional<bool> portalColorScheme()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage read = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.Settings"), QStringLiteral("Read"));
    read << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme");
    // A missing or slow portal must not hold up the window that asks.
    const QDBusMessage reply = bus.call(read, QDBus::Block, 300);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    return ColorSchemeIsDark(reply.arguments().constFirst());
}

bool ShellOpenURL(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    const bool web = (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
                     !url.host().isEmpty();
    const bool mail = scheme == QLatin1String("mailto") && !url.path().isEmpty();
    if (!url.isValid() || (!web && !mail)) {
        qWarning().noquote() << "Refused to open the address" << address.left(200);
        return false;
    }
    return QDesktopServices::openUrl(url);
}

static std::optional<QColor> &DesktopWindowColor()
{
    static std::optional<QColor> color;
    return color;
}

void SetDesktopPalette(const QPalette &palette)
{
    DesktopWindowColor() = palette.color(QPalette::Window);
}

bool IsWindowsDarkMode()
{
    if (!QCoreApplication::instance())
        return false;
    if (const std::optional<bool> dark = portalColorScheme())
        return *dark;
    if (const std::optional<QColor> &desktop = DesktopWindowColor())
        return desktop->lightness() < 128;
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
    return false;
}

QString GetVolumeSerial(const QString &path)
{
    if (path.isEmpty())
        return {};
    struct statvfs info = {};
    if (::statvfs(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    const auto serial = static_cast<quint32>(info.f_fsid);
    return QStringLiteral("%1 - %2")
        .arg(serial >> 16, 4, 16, QLatin1Char('0'))
        .arg(serial & 0xFFFF, 4, 16, QLatin1Char('0'))
        .toUpper();
}

QString DateTimeToISO8601UTC(TDateTime localDateTime)
{
    const QDateTime local =
        localDateTime == 0 ? QDateTime::currentDateTime() : DateTimeToQDateTime(localDateTime);
    if (!local.isValid())
        return {};
    return local.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss'Z'"));
}

void DebugLog(const QString &message)
{
    qDebug().noquote() << DateTimeToISO8601UTC(0) + QLatin1Char(' ') + message;
}

// Clipboard and HTML labels

QString GetClipboardHTML(bool textOnly, const QString &dumpFileName, bool *isHtml)
{
    if (isHtml)
        *isHtml = false;
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    if (!mime)
        return {};
    QString result;
    if (!textOnly && mime->hasHtml()) {
        // The desktop's clipboard holds the HTML itself, without the offset header of the
        // Windows format, so the raw block already is the fragment. It may come from any page
        // or program: only its text and harmless markup go on.
        const QString raw = mime->html();
        result = SanitizeHTML(raw);
        if (!dumpFileName.isEmpty()) {
            const QString crlf = QStringLiteral("\r\n");
            WriteTextFile(dumpFileName,
                          QStringLiteral("************") + crlf + QStringLiteral("* RAW HTML *") +
                              crlf + QStringLiteral("************") + crlf + raw + crlf + crlf +
                              QStringLiteral("******************") + crlf +
                              QStringLiteral("* PROCESSED HTML *") + crlf +
                              QStringLiteral("******************") + crlf + crlf + result);
        }
    }
    if (!Trim(result).isEmpty()) {
        if (isHtml)
            *isHtml = true;
    } else if (mime->hasText()) {
        result = mime->text();
    }
    return result;
}

// The 10 characters after the header field's name as a decimal number; -1 when the field is
// missing or its value is no number.
static qsizetype clipboardHeaderOffset(const QByteArray &data, QByteArrayView name)
{
    const qsizetype at = data.indexOf(name);
    if (at < 0)
        return -1;
    bool ok = false;
    const qsizetype value = data.mid(at + name.size(), 10).trimmed().toLongLong(&ok, 10);
    return ok ? value : -1;
}

QString ExtractHTMLClipboardFragment(const QByteArray &data)
{
    if (!data.contains("StartHTML:") || !data.contains("EndHTML:"))
        return {};
    const qsizetype start = clipboardHeaderOffset(data, "StartHTML:");
    const qsizetype end = clipboardHeaderOffset(data, "EndHTML:");
    if (start < 0 || start >= end)
        return {};
    return QString::fromUtf8(data.mid(start, end - start));
}

QString HTMLToLabelMarkup(const QString &html)
{
    QString text = html;
    const QString anchor = QStringLiteral("<a href=\"");
    text = ReplaceFirst(text, QStringLiteral("<a href = \""), anchor);
    for (qsizetype at = text.indexOf(anchor); at >= 0; at = text.indexOf(anchor)) {
        const qsizetype close = text.indexOf(QLatin1Char('"'), at + anchor.size());
        if (close < 0)
            throw std::runtime_error("HTMLToLabelMarkup: link address without closing quote");
        text.replace(at, anchor.size(), QStringLiteral("<a:"));
        text.remove(close - anchor.size() + 3, 1);
    }

    const QString centred = QStringLiteral("<p align=\"center\">");
    if (text.contains(centred)) {
        text = ReplaceFirst(text, centred, QStringLiteral("<C>"), Qt::CaseInsensitive);
        text =
            ReplaceFirst(text, QStringLiteral("</p>"), QStringLiteral("</C>"), Qt::CaseInsensitive);
    }
    text.remove(QStringLiteral("</p>"));
    for (qsizetype at = text.indexOf(QLatin1String("<p")); at >= 0;
         at = text.indexOf(QLatin1String("<p"))) {
        const qsizetype close = text.indexOf(QLatin1Char('>'), at + 2);
        if (close < 0)
            throw std::runtime_error("HTMLToLabelMarkup: paragraph tag without closing \">\"");
        text.remove(at, close - at + 1);
    }

    text.replace(QStringLiteral("<ul>"), QStringLiteral("<br><ul>"), Qt::CaseInsensitive);
    text = ReplaceFirst(text, QStringLiteral(" > "), QStringLiteral(" &gt; "));
    text = ReplaceFirst(text, QStringLiteral(" < "), QStringLiteral(" &lt; "));
    text.replace(QStringLiteral("</ a>"), QStringLiteral("</a>"));
    text.replace(QStringLiteral("&&"), QStringLiteral("&"));

    // A colour without its closing quote is left as it stands: the label shows the rest of the
    // text rather than the message failing as a whole.
    const QString font = QStringLiteral("<font color=\"");
    for (qsizetype at = text.indexOf(font); at >= 0; at = text.indexOf(font)) {
        const qsizetype close = text.indexOf(QLatin1Char('"'), at + font.size());
        if (close < 0)
            break;
        text.replace(at, font.size(), QStringLiteral("<fc:"));
        text.remove(close - font.size() + 4, 1);
    }
    text.replace(QStringLiteral("</font>"), QStringLiteral("</fc>"), Qt::CaseInsensitive);
    return text;
}

// Scrambling

QString XorToHex(const QString &text, const QString &key)
{
    if (text.isEmpty() || key.isEmpty())
        return {};
    static const char digits[] = "0123456789ABCDEF";
    QString result;
    const auto appendHex = [&result](unsigned value) {
        result += QLatin1Char(digits[(value >> 4) & 0xF]);
        result += QLatin1Char(digits[value & 0xF]);
    };
    bool latin1 = true;
    for (qsizetype i = 0; i < text.size() && latin1; ++i)
        latin1 = text[i].unicode() <= 0xFF && key[i % key.size()].unicode() <= 0xFF;
    if (latin1) {
        result.reserve(text.size() * 2);
        for (qsizetype i = 0; i < text.size(); ++i)
            appendHex(text[i].unicode() ^ key[i % key.size()].unicode());
        return result;
    }
    // A character beyond Latin-1 has no single-byte form, so the text and the key go as their
    // UTF-8 bytes. The PHP side combines the hex pairs with the bytes of the key as written into
    // its UTF-8 file, which restores the UTF-8 bytes of the text; for ASCII texts and keys both
    // forms are the same.
    const QByteArray bytes = text.toUtf8();
    const QByteArray keyBytes = key.toUtf8();
    result.reserve(bytes.size() * 2);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        appendHex(static_cast<uchar>(bytes[i]) ^ static_cast<uchar>(keyBytes[i % keyBytes.size()]));
    return result;
}

// Text routines

QString FetchToken(QString &list, QChar delimiter, const QString &quote)
{
    const bool hasQuote = !quote.isEmpty();
    const QChar quoteChar = hasQuote ? quote.front() : QChar();
    bool escaped = false;
    bool insideQuotes = false;
    bool wasQuoted = false;
    QString token;
    bool delimited = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar ch = list[i];
        if (ch == QLatin1Char('\\')) {
            escaped = true;
            continue;
        }
        if (escaped && ((hasQuote && ch == quoteChar) || (!hasQuote && ch == delimiter))) {
            escaped = false;
            continue;
        }
        if (hasQuote && ch == quoteChar) {
            wasQuoted = true;
            insideQuotes = !insideQuotes;
            continue;
        }
        if (ch == delimiter && !insideQuotes) {
            token = list.left(i);
            list = Trim(list.mid(i + 1));
            delimited = true;
            break;
        }
        escaped = false;
    }
    if (!delimited) {
        token = list;
        list.clear();
    }
    token = Trim(token);
    if (wasQuoted) {
        token = token.size() >= 2 ? token.mid(1, token.size() - 2) : QString();
        token.replace(QString(2, quoteChar), QString(quoteChar));
    }
    const QChar escapedChar = hasQuote ? quoteChar : delimiter;
    token.replace(QLatin1Char('\\') + QString(escapedChar), QString(escapedChar));
    return token;
}

QString UpperFirstChar(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString result = text;
    const char16_t first = result[0].unicode();
    if (first >= u'a' && first <= u'z')
        result[0] = QChar(first - u'a' + u'A');
    else if (first == u'\u00E9')
        result[0] = QLatin1Char('E');
    return result;
}

QString LowerFirstChar(const QString &text)
{
    if (text.isEmpty())
        return text;
    QString result = text;
    const char16_t first = result[0].unicode();
    if (first >= u'A' && first <= u'Z')
        result[0] = QChar(first - u'A' + u'a');
    return result;
}

QString AbbreviateWithInitials(const QString &text)
{
    QString initials;
    for (qsizetype i = 0; i + 1 < text.size(); ++i)
        if (text[i] >= QLatin1Char('A') && text[i] <= QLatin1Char('Z'))
            initials += text[i];
    if (initials.size() < 2)
        return text;
    return initials + QStringLiteral(" (") + text + QLatin1Char(')');
}

int LastCharPos(const QString &text, QChar ch)
{
    return static_cast<int>(text.lastIndexOf(ch)) + 1;
}

int GetMediaKind(const QString &fileNameOrExtension)
{
    QString extension = fileNameOrExtension;
    if (!extension.startsWith(QLatin1Char('.'))) {
        qsizetype at = extension.size() - 1;
        while (at >= 0 && extension[at] != QLatin1Char('.') && extension[at] != QLatin1Char('/') &&
               extension[at] != QLatin1Char('\\') && extension[at] != QLatin1Char(':'))
            --at;
        extension = at >= 0 && extension[at] == QLatin1Char('.') ? extension.mid(at) : QString();
    }
    extension = extension.toLower();
    if (extension == u".mp3" || extension == u".ogg")
        return 1;
    if (extension == u".mp4" || extension == u".ogv" || extension == u".webm")
        return 2;
    if (extension == u".jpg" || extension == u".jpeg" || extension == u".gif" ||
        extension == u".png")
        return 0;
    return -1;
}

static bool isAsciiDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

QString IncrementNameSuffix(const QString &name)
{
    qsizetype start = name.size();
    while (start > 0 && isAsciiDigit(name[start - 1]))
        --start;
    if (start == name.size())
        return name + QStringLiteral("-2");
    bool ok = false;
    const int number = QStringView(name).mid(start).toInt(&ok, 10);
    // 64-bit so that the number after the largest 32-bit one does not wrap to a negative suffix.
    const QString suffix = ok ? QString::number(qint64(number) + 1) : QStringLiteral("2");
    return name.left(start) + suffix;
}

// What the leading decimal digits of a version part give, after optional blanks and a sign.
static qint64 versionPartNumber(const QString &part)
{
    qsizetype i = 0;
    while (i < part.size() && (part[i] == QLatin1Char(' ') || part[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < part.size() && (part[i] == QLatin1Char('+') || part[i] == QLatin1Char('-')))
        negative = part[i++] == QLatin1Char('-');
    qint64 number = 0;
    constexpr qint64 ceiling = Q_INT64_C(1000000000000000000);
    // The bound is checked before the next digit is added: a long run of digits (a damaged or
    // hostile document) must stop at the ceiling, not overflow on the way to it.
    for (; i < part.size() && isAsciiDigit(part[i]); ++i) {
        const int digit = part[i].unicode() - u'0';
        number = number > (ceiling - digit) / 10 ? ceiling : number * 10 + digit;
    }
    return negative ? -number : number;
}

int CompareVersions(const QString &a, const QString &b)
{
    QString restA = a;
    QString restB = b;
    for (;;) {
        const QString partA = FetchToken(restA, QLatin1Char('.'), QString());
        const QString partB = FetchToken(restB, QLatin1Char('.'), QString());
        const qint64 numberA = versionPartNumber(partA);
        const qint64 numberB = versionPartNumber(partB);
        if (numberA != numberB)
            return numberA > numberB ? 1 : -1;
        // A missing part counts as 0 and the comparison goes on to the end of the longer
        // version, so "1.2.0.1" stays higher than "1.2".
        if (restA.isEmpty() && restB.isEmpty())
            return 0;
    }
}

bool IsValidLinkURL(const QString &address, bool flag)
{
    Q_UNUSED(flag)
    if (address.startsWith(QLatin1String("./")) || address.startsWith(QLatin1String("../")))
        return true;
    if (!address.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) &&
        !address.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return false;
    const QString afterScheme = address.mid(address.indexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = afterScheme.indexOf(QLatin1Char('.'));
    return dot >= 3 && dot + 1 < afterScheme.size();
}
