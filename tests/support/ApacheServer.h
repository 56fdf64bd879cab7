#pragma once

// The Apache 2.4 web server of the system (/usr/sbin/apache2) on a loopback port, for tests that
// prove the server accepts and obeys the configuration files a build writes.
//
//   if (!ApacheServer::available())
//       GTEST_SKIP() << ApacheServer::missingMessage();
//   ApacheServer apache(siteFolder, dir());
//   ASSERT_TRUE(apache.start()) << apache.errorString().toStdString();
//   EXPECT_EQ(apache.get(QStringLiteral("/_downloads/price.pdf")).status, 403);
//
// - The server runs as a child of the test, in the foreground and in one process ("-X"), from a
//   configuration written into the work folder: the document root allows every override, and
//   only the modules listed there are loaded. The compatibility module of the older access
//   directives is left out on purpose, so a file that relies on them alone is not obeyed.
// - Its pid file, error log and run-time files lie in the work folder; the system's service and
//   its configuration are never used. The destructor stops the server by its own pid.
// - ApacheOptions choose how the document root is served: with "AllowOverride None" and
//   "Options Indexes FollowSymLinks", Debian's index names and its refusal of ".ht*" files (its
//   default for its web root: every ".htaccess" is ignored and a folder without an index is
//   listed), and with PHP's module (files named
//   ".php", ".phtml", ".phar" run as Debian's PHP configuration runs them).
// - Run by root, the server serves as an unprivileged user (it refuses to serve as root): the
//   folders above the document root get the right to be passed through, and the tree below it
//   the right to be read, for everyone.

#include "support/PhpServer.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QProcess;

struct ApacheOptions
{
    // False: "AllowOverride None" with listings on, as Debian serves its web root.
    bool overrides = true;
    // PHP's module runs the PHP files (phpAvailable()).
    bool php = false;
};

class ApacheServer
{
public:
    static QString program() { return QStringLiteral("/usr/sbin/apache2"); }
    // True when the server program is installed.
    static bool available();
    static const char *missingMessage() { return "apache2 is not installed (package apache2)"; }
    // True when PHP's module for the server is installed.
    static bool phpAvailable();
    static const char *phpMissingMessage()
    {
        return "PHP's module of apache2 is not installed (package libapache2-mod-php8.2)";
    }

    ApacheServer(const QString &root, const QString &workFolder, ApacheOptions options = {});
    ~ApacheServer();
    ApacheServer(const ApacheServer &) = delete;
    ApacheServer &operator=(const ApacheServer &) = delete;

    bool start(int timeoutMs = 8000);
    QString errorString() const { return m_error; }
    quint16 port() const { return m_port; }
    LoopbackReply get(const QString &path, int timeoutMs = 5000) const;
    // The server's error log: why a request failed or a ".htaccess" was refused.
    QByteArray errorLog() const;

private:
    QString configFile() const;
    QString writeConfig() const;

    QString m_root;
    QString m_work;
    ApacheOptions m_options;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
    QString m_error;
};
