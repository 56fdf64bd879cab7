#include "app/uqxPreviewServer.h"

#include "support/FileBytes.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTest>

namespace uqxPreviewServer_test {

namespace {
struct TReply
{
    int Status = 0; // 0: no answer
    QList<QByteArray> Lines;
    QByteArray Body;

    QByteArray Header(const QByteArray &name) const
    {
        for (const QByteArray &line : Lines) {
            const qsizetype colon = line.indexOf(':');
            if (colon > 0 && line.left(colon).toLower() == name.toLower())
                return line.mid(colon + 1).trimmed();
        }
        return {};
    }
};

// Sends the raw bytes and takes everything the server answers until it closes the connection.
TReply Exchange(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    QByteArray received;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket,
                     [&socket, &received] { received += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!QTest::qWaitFor([&socket] { return socket.state() == QAbstractSocket::ConnectedState; },
                         5000))
        return {};
    socket.write(request);
    // A server that never closes leaves what it sent, which the test then judges.
    (void)QTest::qWaitFor([&socket] { return socket.state() == QAbstractSocket::UnconnectedState; },
                          5000);
    received += socket.readAll();

    TReply reply;
    const qsizetype end = received.indexOf("\r\n\r\n");
    if (end < 0)
        return reply;
    reply.Lines = received.left(end).split('\n');
    for (QByteArray &line : reply.Lines)
        line = line.trimmed();
    reply.Status = reply.Lines.value(0).split(' ').value(1).toInt();
    reply.Body = received.mid(end + 4);
    return reply;
}
} // namespace

class PreviewServerTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        root = filePath(QStringLiteral("site/Preview"));
        WriteBytes(root + "/index.html", "<p>home</p>");
        WriteBytes(root + "/style.css", "p{}");
        WriteBytes(root + "/page.php", "<?php echo 'x'; ?>");
        WriteBytes(root + "/a b#c%.html", "odd name");
        WriteBytes(root + "/sub/index.html", "sub home");
        // A sibling folder whose name starts with the served folder's.
        WriteBytes(filePath(QStringLiteral("site/Preview2/secret.txt")), "sibling");
        WriteBytes(filePath(QStringLiteral("site/secret.txt")), "outside");
        ASSERT_TRUE(QFile::link(filePath(QStringLiteral("site/secret.txt")), root + "/out.txt"));
        ASSERT_TRUE(QFile::link(filePath(QStringLiteral("site/Preview2")), root + "/shop"));
        ASSERT_TRUE(QFile::link(root + "/index.html", root + "/home.html"));
        server.SetRootDir(root + u'/');
        ASSERT_TRUE(server.Listen()) << server.ErrorString().toStdString();
    }

    QByteArray Request(const QByteArray &method, const QByteArray &target) const
    {
        return method + ' ' + target +
               " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(server.Port()) +
               "\r\nUser-Agent: test\r\n\r\n";
    }
    TReply Get(const QByteArray &target, const QByteArray &method = "GET")
    {
        return Exchange(server.Port(), Request(method, target));
    }

    QString root;
    TQxPreviewServer server;
};

TEST_F(PreviewServerTest, ServesFilesWithTheirTypes)
{
    struct Case
    {
        const char *target, *type, *body;
    } cases[] = {
        {"/index.html", "text/html", "<p>home</p>"},
        {"/style.css?v=2", "text/css", "p{}"},
        // A preview never runs server scripts.
        {"/page.php", "text/plain", "<?php echo 'x'; ?>"},
        {"/a%20b%23c%25.html", "text/html", "odd name"},
        {"/", "text/html", "<p>home</p>"},
        {"/sub/", "text/html", "sub home"},
        // A link that stays inside the folder is followed.
        {"/home.html", "text/html", "<p>home</p>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        const TReply reply = Get(c.target);
        EXPECT_EQ(reply.Status, 200);
        EXPECT_EQ(reply.Header("Content-Type"), c.type);
        EXPECT_EQ(reply.Header("Content-Length"), QByteArray::number(qstrlen(c.body)));
        EXPECT_EQ(reply.Header("Connection"), "close");
        EXPECT_EQ(reply.Body, c.body);
    }
}

TEST_F(PreviewServerTest, HeadAnswersWithoutTheBodyAndFoldersGetTheirSlash)
{
    const TReply head = Get("/index.html", "HEAD");
    EXPECT_EQ(head.Status, 200);
    EXPECT_EQ(head.Header("Content-Length"), "11");
    EXPECT_TRUE(head.Body.isEmpty());

    const TReply folder = Get("/sub?x=1");
    EXPECT_EQ(folder.Status, 301);
    EXPECT_EQ(folder.Header("Location"), "/sub/?x=1");
}

TEST_F(PreviewServerTest, SendsALargeFileWhole)
{
    QByteArray video(700000, '\0');
    for (qsizetype i = 0; i < video.size(); ++i)
        video[i] = char(i * 7);
    WriteBytes(root + "/clip.mp4", video);
    const TReply reply = Get("/clip.mp4");
    EXPECT_EQ(reply.Status, 200);
    EXPECT_EQ(reply.Header("Content-Type"), "video/mp4");
    EXPECT_EQ(reply.Header("Content-Length"), "700000");
    EXPECT_TRUE(reply.Body == video);
}

TEST_F(PreviewServerTest, NothingOutsideTheFolderIsServed)
{
    struct Case
    {
        const char *target;
        int status;
    } cases[] = {
        {"/../secret.txt", 403},
        {"/%2e%2e/secret.txt", 403},
        {"/sub/..%2F..%2Fsecret.txt", 403},
        {"/sub/..\\..\\secret.txt", 403},
        {"/%2F" /* absolute */ "etc/passwd", 403},
        {"//etc/passwd", 403},
        // Links whose targets lie outside, in the sibling folder with the same prefix too.
        {"/out.txt", 403},
        {"/shop/secret.txt", 403},
        {"/missing.html", 404},
        {"/sub/missing/", 404},
        {"/%FF.html", 400},
        {"/a%00.html", 400},
        {"http://127.0.0.1/index.html", 400},
        {"/sub?a\rLocation:/x", 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target);
        const TReply reply = Get(c.target);
        EXPECT_EQ(reply.Status, c.status);
        EXPECT_FALSE(reply.Body.contains("outside"));
        EXPECT_FALSE(reply.Body.contains("sibling"));
    }
}

TEST_F(PreviewServerTest, RefusesOtherMethodsAndOtherHosts)
{
    for (const char *method : {"POST", "PUT", "DELETE", "OPTIONS", "get"}) {
        SCOPED_TRACE(method);
        const TReply reply = Get("/index.html", method);
        EXPECT_EQ(reply.Status, 405);
        EXPECT_EQ(reply.Header("Allow"), "GET, HEAD");
    }
    // A page of another site reaching this machine through a name of its own.
    const QByteArray port = QByteArray::number(server.Port());
    EXPECT_EQ(Exchange(server.Port(),
                       "GET /index.html HTTP/1.1\r\nHost: evil.example:" + port + "\r\n\r\n")
                  .Status,
              403);
    EXPECT_EQ(Exchange(server.Port(), "GET /index.html HTTP/1.1\r\n\r\n").Status, 400);
    EXPECT_EQ(
        Exchange(server.Port(), "GET /index.html HTTP/1.1\r\nHost: LocalHost:" + port + "\r\n\r\n")
            .Status,
        200);
}

TEST_F(PreviewServerTest, LimitsTheRequestsSizeAndTime)
{
    const QByteArray huge = "GET /index.html HTTP/1.1\r\nX-Pad: " +
                            QByteArray(TQxPreviewServer::kMaxRequestBytes, 'a') + "\r\n\r\n";
    EXPECT_EQ(Exchange(server.Port(), huge).Status, 431);

    // A client that never finishes its request is dropped.
    server.SetIdleTimeout(200);
    QTcpSocket idle;
    idle.connectToHost(QHostAddress::LocalHost, server.Port());
    ASSERT_TRUE(idle.waitForConnected(5000));
    idle.write("GET /index.html HTTP/1.1\r\n");
    EXPECT_TRUE(QTest::qWaitFor(
        [&idle] { return idle.state() == QAbstractSocket::UnconnectedState; }, 5000));
}

TEST_F(PreviewServerTest, FollowsTheFolderItIsPointedAt)
{
    const QString other = filePath(QStringLiteral("other/Preview"));
    WriteBytes(other + "/index.html", "other site");
    server.SetRootDir(other + u'/');
    EXPECT_EQ(Get("/index.html").Body, "other site");
    server.SetRootDir(filePath(QStringLiteral("none/Preview/")));
    EXPECT_EQ(Get("/index.html").Status, 404);
}

TEST(PreviewServer, AddressesEncodeEachPartOfThePath)
{
    EXPECT_EQ(TQxPreviewServer::URLPath(QStringLiteral("index.html")), "index.html");
    EXPECT_EQ(TQxPreviewServer::URLPath(QStringLiteral("sub/a b#c%.html")),
              "sub/a%20b%23c%25.html");
    EXPECT_EQ(TQxPreviewServer::URLPath(QStringLiteral("caf\u00e9\"<.html")),
              "caf%C3%A9%22%3C.html");
}

} // namespace uqxPreviewServer_test
