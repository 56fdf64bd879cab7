#pragma once

#include <QObject>
#include <QString>

class QTcpServer;

// The web server of the site preview: serves the files of one folder (the open site's preview
// output) to the user's browser, on the loopback interface only. Pages opened from a file
// address lose their cookies and, with them, the shop's cart; served over HTTP they keep both.
// A request may read a regular file below the folder and nothing else: no "..", no absolute
// path, no link that leads out of the folder. PHP pages come back as text, never run. Only GET
// and HEAD are answered, one request per connection ("Connection: close"), and a request must
// name this server in its Host header (a page of another site cannot reach it through a name
// that resolves to this machine).
class TQxPreviewServer : public QObject
{
    Q_OBJECT

public:
    explicit TQxPreviewServer(QObject *parent = nullptr);
    ~TQxPreviewServer() override;

    // Starts listening on 127.0.0.1 on a free port, unless it listens already. False (the
    // reason in ErrorString) when it cannot.
    bool Listen();
    bool IsListening() const;
    QString ErrorString() const;
    quint16 Port() const;

    // The folder whose files are served; requests fail with 404 while it does not exist.
    void SetRootDir(const QString &dir);
    QString RootDir() const { return FRootDir; }

    // The address of a file of the folder, given by its path relative to it ("/" between
    // folders).
    QString Address(const QString &relativePath) const;
    // The relative address of that path: each part percent-encoded, so that a name with "#",
    // "?", "%" or a blank still names its file.
    static QString URLPath(const QString &relativePath);

    // A connection that sends nothing, or takes nothing, for this long is closed. Also the
    // longest wait for a whole request.
    void SetIdleTimeout(int milliseconds) { FIdleTimeoutMs = milliseconds; }
    // The most a request line and its headers may hold.
    static constexpr int kMaxRequestBytes = 16384;

    // The media type the server gives a file name.
    static QString ContentType(const QString &fileName);

private:
    void AcceptConnections();

    QTcpServer *FServer;
    QString FRootDir;
    int FIdleTimeoutMs = 10000;
};

// The program's one preview server, made at the first call and kept for the run.
TQxPreviewServer &PreviewServer();
