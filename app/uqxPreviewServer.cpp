/*
 * Serves the files below one folder over HTTP to clients on the same machine. For each accepted
 * socket the server creates a connection object that takes a copy of the folder and port, collects
 * one request head, checks it, lets Resolve turn the target into a file or a refusal, and sends
 * the answer. File bodies go out piece by piece, driven by the socket's own progress signal, so
 * the event loop must be running. An idle timer ends connections that stall, and connections
 * delete themselves. Listen must succeed before Port or Address give anything usable.
 */
#include "app/uqxPreviewServer.h"

#include "SharedUni/sNKLog.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QPointer>
#include <QStringDecoder>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <utility>

// A file goes out in pieces of this size, the next one when the previous ones have left.
static constexpr qint64 kChunkBytes = 65536;

namespace {
// Extensions stand here in lower case and without the dot, because ContentType lower-cases the
// suffix before it compares. Since answers carry nosniff, a browser refuses a style sheet or
// script whose type is wrong, so a new kind of file needs its entry here.
struct TMediaType
{
    const char *Extension;
    const char *Type;
};

// Text types carry no charset: as from a file address, the page's own declaration (or its
// byte-order mark) decides, since generated pages are not all UTF-8.
const TMediaType kMediaTypes[] = {
    {"html", "text/html"},
    {"htm", "text/html"},
    {"css", "text/css"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"xml", "application/xml"},
    {"rss", "application/rss+xml"},
    {"txt", "text/plain"},
    // A preview runs no server script: its source shows as text.
    {"php", "text/plain"},
    {"svg", "image/svg+xml"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"gif", "image/gif"},
    {"webp", "image/webp"},
    {"avif", "image/avif"},
    {"bmp", "image/bmp"},
    {"ico", "image/x-icon"},
    {"woff", "font/woff"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
    {"eot", "application/vnd.ms-fontobject"},
    {"mp4", "video/mp4"},
    {"webm", "video/webm"},
    {"ogv", "video/ogg"},
    {"mp3", "audio/mpeg"},
    {"ogg", "audio/ogg"},
    {"wav", "audio/wav"},
    {"pdf", "application/pdf"},
    {"zip", "application/zip"},
};

struct TResolved
{
    int Status = 200;
    QString File;        // with 200
    QByteArray Location; // with 301
};

QByteArray ReasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 301:
        return "Moved Permanently";
    case 400:
        return "Bad Request";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 431:
        return "Request Header Fields Too Large";
    default:
        return "Internal Server Error";
    }
}

// Both paths must be canonical already. The slash added to the root keeps out neighbours with the
// same beginning: for root /srv/site, /srv/site/a passes and /srv/site2/a does not.
bool IsInside(const QString &path, const QString &root)
{
    const QString prefix = root.endsWith(u'/') ? root : root + u'/';
    return path == root || path.startsWith(prefix);
}

// The file a request target names below the root, or why there is none. Every step that could
// leave the root refuses: a ".." part, an absolute path, and (by the canonical path, which
// resolves links) a link that points outside.
TResolved Resolve(const QString &rootDir, const QByteArray &target)
{
    TResolved result;
    // The raw path may go back out in a Location header, so a stray carriage return or other
    // control byte must not get past this point.
    const bool control = std::any_of(target.cbegin(), target.cend(),
                                     [](char c) { return uchar(c) <= 0x20 || uchar(c) == 0x7f; });
    if (!target.startsWith('/') || control) {
        result.Status = 400;
        return result;
    }
    // The query is cut off before decoding, so that an encoded question mark stays part of the
    // name: /a%3Fb?x=1 names the file "a?b".
    const qsizetype queryAt = target.indexOf('?');
    const QByteArray rawPath = queryAt < 0 ? target : target.left(queryAt);
    const QByteArray decoded = QByteArray::fromPercentEncoding(rawPath);
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString path = utf8(decoded);
    if (utf8.hasError() || decoded.contains('\0')) {
        result.Status = 400;
        return result;
    }
    // Backslashes count as separators, also those that came encoded, so that /..%5Cx is split
    // below and meets the ".." check. This has to follow the decoding and precede the split.
    path.replace(u'\\', u'/');
    const QString relative = path.mid(1);
    if (relative.startsWith(u'/')) {
        result.Status = 403;
        return result;
    }
    // Empty and "." parts vanish, so /a//./b/ becomes a and b. A ".." is refused even where the
    // result would stay below the root, as in /a/../b.
    QStringList parts;
    for (const QString &part : relative.split(u'/', Qt::SkipEmptyParts)) {
        if (part == QLatin1String("."))
            continue;
        if (part == QLatin1String("..")) {
            result.Status = 403;
            return result;
        }
        parts.append(part);
    }

    // The canonical path is empty when the folder does not exist; every well-formed request then
    // gets 404.
    const QString root = QFileInfo(rootDir).canonicalFilePath();
    if (rootDir.isEmpty() || root.isEmpty()) {
        result.Status = 404;
        return result;
    }
    // Gives 404 for a missing path and 403 for one whose real place is outside the root. The file
    // is filled in with the canonical path even on 403, so the status must be checked before it is
    // used.
    const auto locate = [&root](const QString &candidate, QString &file) {
        const QFileInfo info(candidate);
        if (!info.exists())
            return 404;
        file = info.canonicalFilePath();
        return IsInside(file, root) ? 200 : 403;
    };
    QString file;
    result.Status = locate(parts.isEmpty() ? root : root + u'/' + parts.join(u'/'), file);
    if (result.Status != 200)
        return result;
    if (QFileInfo(file).isDir()) {
        // Relative addresses of the folder's index page need the address to end with "/".
        if (!rawPath.endsWith('/')) {
            // The path goes back still encoded and with its query: /docs?x=1 is sent on to
            // /docs/?x=1.
            result.Status = 301;
            result.Location = rawPath + '/' + (queryAt < 0 ? QByteArray() : target.mid(queryAt));
            return result;
        }
        // The index page passes through the same check, since it may itself be a link that leads
        // outside. A folder without one gives 404; its contents are not listed.
        result.Status = locate(file + QStringLiteral("/index.html"), file);
        if (result.Status != 200)
            return result;
    }
    if (!QFileInfo(file).isFile()) {
        result.Status = 404;
        return result;
    }
    result.File = file;
    return result;
}

// One connection: reads one request, answers it and closes.
class TPreviewConnection : public QObject
{
public:
    TPreviewConnection(QTcpSocket *socket, QString rootDir, quint16 port, int idleTimeoutMs,
                       QObject *parent)
        : QObject(parent)
        , FSocket(socket)
        , FRootDir(std::move(rootDir))
        , FPort(port)
        , FIdleTimeoutMs(idleTimeoutMs)
    {
        // The socket arrives as a child of the server; taking it over makes it go when this
        // connection is deleted.
        FSocket->setParent(this);
        FIdle.setSingleShot(true);
        connect(&FIdle, &QTimer::timeout, this, [this] {
            FSocket->abort();
            deleteLater();
        });
        connect(FSocket, &QTcpSocket::readyRead, this, &TPreviewConnection::Read);
        connect(FSocket, &QTcpSocket::bytesWritten, this, &TPreviewConnection::Feed);
        connect(FSocket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        FIdle.start(FIdleTimeoutMs);
        // Bytes that came before readyRead was connected raise no further signal, so they are
        // fetched here.
        Read();
    }

private:
    void Read()
    {
        const QByteArray bytes = FSocket->readAll();
        if (FAnswered)
            return;
        FRequest += bytes;
        qsizetype end = FRequest.indexOf("\r\n\r\n");
        if (end < 0)
            end = FRequest.indexOf("\n\n");
        // The end of the head may still come. Only new bytes restart the idle timer.
        if (end < 0 && FRequest.size() <= TQxPreviewServer::kMaxRequestBytes) {
            if (!bytes.isEmpty())
                FIdle.start(FIdleTimeoutMs);
            return;
        }
        // The second test catches a long head that arrived complete, together with its end.
        if (end < 0 || end > TQxPreviewServer::kMaxRequestBytes) {
            SendStatus(431, false);
            return;
        }
        Answer(FRequest.left(end));
    }

    void Answer(const QByteArray &head)
    {
        QList<QByteArray> lines = head.split('\n');
        for (QByteArray &line : lines)
            if (line.endsWith('\r'))
                line.chop(1);
        const QList<QByteArray> request = lines.value(0).split(' ');
        if (request.size() != 3 || !request[2].startsWith("HTTP/1.")) {
            SendStatus(400, false);
            return;
        }
        const QByteArray &method = request[0];
        const bool headOnly = method == "HEAD";
        QByteArray host;
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0 && lines[i].left(colon).trimmed().toLower() == "host")
                host = lines[i].mid(colon + 1).trimmed().toLower();
        }
        const QByteArray port = ':' + QByteArray::number(FPort);
        // The port must be given too. A foreign host name that resolves to this machine sends its
        // own name here and gets 403; a missing Host gets 400.
        if (host != "127.0.0.1" + port && host != "localhost" + port) {
            SendStatus(host.isEmpty() ? 400 : 403, headOnly);
            return;
        }
        if (method != "GET" && !headOnly) {
            SendStatus(405, false, {{"Allow", "GET, HEAD"}});
            return;
        }
        const TResolved resolved = Resolve(FRootDir, request[1]);
        if (resolved.Status == 301) {
            SendStatus(301, headOnly, {{"Location", resolved.Location}});
            return;
        }
        if (resolved.Status != 200) {
            SendStatus(resolved.Status, headOnly);
            return;
        }
        FFile.setFileName(resolved.File);
        if (!FFile.open(QIODevice::ReadOnly)) {
            SendStatus(403, headOnly);
            return;
        }
        // For HEAD nothing remains to send, so Feed closes at once, while the announced length is
        // still the file's size.
        FRemaining = headOnly ? 0 : FFile.size();
        SendHead(200, TQxPreviewServer::ContentType(resolved.File).toLatin1(), FFile.size(), {});
        Feed();
    }

    void SendHead(int status, const QByteArray &type, qint64 length,
                  const QList<std::pair<QByteArray, QByteArray>> &headers)
    {
        // From here on Read drops whatever else arrives, and Feed may start sending.
        FAnswered = true;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + ReasonPhrase(status) +
                         "\r\nContent-Type: " + type +
                         "\r\nContent-Length: " + QByteArray::number(length) +
                         "\r\nConnection: close\r\nCache-Control: no-store"
                         "\r\nX-Content-Type-Options: nosniff\r\n";
        for (const auto &[name, value] : headers)
            out += name + ": " + value + "\r\n";
        out += "\r\n";
        FSocket->write(out);
    }

    void SendStatus(int status, bool headOnly,
                    const QList<std::pair<QByteArray, QByteArray>> &headers = {})
    {
        const QByteArray body = QByteArray::number(status) + ' ' + ReasonPhrase(status) + '\n';
        SendHead(status, "text/plain; charset=utf-8", body.size(), headers);
        if (!headOnly)
            FSocket->write(body);
        // Bytes already written still leave before the socket closes.
        FSocket->disconnectFromHost();
    }

    // Sends the next pieces of the file while little waits to leave; closes after the last.
    void Feed()
    {
        // Status answers raise bytesWritten as well, without an open file, and so does the tail of
        // a file already closed below.
        if (!FAnswered || !FFile.isOpen())
            return;
        FIdle.start(FIdleTimeoutMs);
        // Less than two pieces ever wait in memory. A file of 200000 bytes goes out as three
        // pieces of 65536 and one of 3392; bytes added to the file meanwhile are not sent.
        while (FRemaining > 0 && FSocket->bytesToWrite() < kChunkBytes) {
            const QByteArray piece = FFile.read(qMin(kChunkBytes, FRemaining));
            if (piece.isEmpty()) {
                // The file shrank while it was sent: the announced length cannot be kept.
                FSocket->abort();
                deleteLater();
                return;
            }
            FRemaining -= piece.size();
            FSocket->write(piece);
        }
        if (FRemaining == 0) {
            FFile.close();
            FSocket->disconnectFromHost();
        }
    }

    QTcpSocket *FSocket;
    QString FRootDir;
    quint16 FPort;
    int FIdleTimeoutMs;
    QTimer FIdle;
    QByteArray FRequest;
    bool FAnswered = false;
    QFile FFile;
    qint64 FRemaining = 0;
};
} // namespace

TQxPreviewServer::TQxPreviewServer(QObject *parent)
    : QObject(parent)
    , FServer(new QTcpServer(this))
{
    connect(FServer, &QTcpServer::newConnection, this, &TQxPreviewServer::AcceptConnections);
}

TQxPreviewServer::~TQxPreviewServer() = default;

bool TQxPreviewServer::Listen()
{
    if (FServer->isListening())
        return true;
    // Port 0 lets the system pick a free port, and the loopback address keeps other machines out.
    // A repeated call keeps the port already in use.
    if (FServer->listen(QHostAddress::LocalHost, 0))
        return true;
    LogEvent(QStringLiteral("Preview server: ") + FServer->errorString());
    return false;
}

bool TQxPreviewServer::IsListening() const
{
    return FServer->isListening();
}

QString TQxPreviewServer::ErrorString() const
{
    return FServer->errorString();
}

quint16 TQxPreviewServer::Port() const
{
    return FServer->serverPort();
}

void TQxPreviewServer::SetRootDir(const QString &dir)
{
    // Connections accepted earlier keep the folder they started with.
    FRootDir = dir;
}

// The path must not begin with a slash: the address would then hold two, which Resolve answers
// with 403.
QString TQxPreviewServer::Address(const QString &relativePath) const
{
    return QStringLiteral("http://127.0.0.1:") + QString::number(Port()) + u'/' +
           URLPath(relativePath);
}

// Encodes each part by itself so that the slashes survive: "my page/a#1.html" becomes
// my%20page/a%231.html, which Resolve decodes again.
QString TQxPreviewServer::URLPath(const QString &relativePath)
{
    QStringList parts = relativePath.split(u'/');
    for (QString &part : parts)
        part = QString::fromLatin1(QUrl::toPercentEncoding(part));
    return parts.join(u'/');
}

QString TQxPreviewServer::ContentType(const QString &fileName)
{
    // Only what follows the last dot counts: lib.min.js is a script.
    const QString extension = QFileInfo(fileName).suffix().toLower();
    for (const TMediaType &type : kMediaTypes)
        if (extension == QLatin1String(type.Extension))
            return QLatin1String(type.Type);
    return QStringLiteral("application/octet-stream");
}

void TQxPreviewServer::AcceptConnections()
{
    // One signal may stand for several waiting sockets, so the queue is emptied.
    while (QTcpSocket *socket = FServer->nextPendingConnection())
        new TPreviewConnection(socket, FRootDir, Port(), FIdleTimeoutMs, this);
}

TQxPreviewServer &PreviewServer()
{
    // The application object owns the server; the guarded pointer turns null when it is deleted,
    // and the next call makes a new one, which must be told to listen again.
    static QPointer<TQxPreviewServer> server;
    if (!server)
        server = new TQxPreviewServer(QCoreApplication::instance());
    return *server;
}
