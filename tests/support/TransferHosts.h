#pragma once

// Web hosts on this computer for the transfer console's tests, on free loopback ports, ended
// with the object (their whole process group: no server process outlives a test).
//
//   FtpHost host(tempPath("ftp"), FtpHost::Tls::Required);
//   if (!host.ok()) GTEST_SKIP() << host.skipReason();
//   SyncRemote(nullptr, host.address("ftps"), local, "www", logs, "size", nullptr);
//   EXPECT_TRUE(QFile::exists(host.root() + "/www/index.html"));
//
// FtpHost: pure-ftpd, chrooted into root(), one virtual user of a password database in the
// test's folder (never the system's), TLS with a certificate of a test authority for
// "127.0.0.1" (caFile()). Runs as root only.
// SftpHost: the system's python3 with paramiko, password log-in, the "sftp" subsystem handed to
// OpenSSH's sftp-server started in root() as nobody. Not chrooted: tests name folders inside
// root() only.
//
// Both serve their files as nobody: makeFolder() makes a folder of the host that it may write.

#include <QProcess>
#include <QString>

#include <memory>

class TransferHostBase
{
public:
    virtual ~TransferHostBase();
    bool ok() const { return m_process != nullptr; }
    QString skipReason() const { return m_skip; }
    QString root() const { return m_root; }
    quint16 port() const { return m_port; }
    QString login() const { return QStringLiteral("publisher"); }
    QString password() const { return m_password; }
    // scheme + "://" + login + ":" + password (percent-encoded) + "@127.0.0.1:" + port.
    QString address(const QString &scheme) const;
    // A folder below root(), made with its parents, that the server may write.
    QString makeFolder(const QString &relative) const;
    // Stops the server and every process it started.
    void stop();

protected:
    // The files are served from root, or from a folder of its own below /tmp when rootOutside is
    // set (a server that runs as nobody must reach it: test folders are their owner's only).
    TransferHostBase(const QString &folder, bool rootOutside);
    bool startProcess(const QString &program, const QStringList &arguments);

    QString m_folder;
    QString m_root;
    QString m_password = QStringLiteral("Pw-9%z@x:Q7#dist");
    QString m_skip;
    quint16 m_port = 0;
    std::unique_ptr<QProcess> m_process;
    bool m_rootOutside = false;
};

class FtpHost : public TransferHostBase
{
public:
    enum class Tls { Allowed, Required };
    FtpHost(const QString &folder, Tls tls);
    // The test authority's certificate (PEM).
    QString caFile() const { return m_caFile; }

private:
    QString m_caFile;
};

class SftpHost : public TransferHostBase
{
public:
    explicit SftpHost(const QString &folder);
    // Starts the server again on the same port with a new host key (a changed identity).
    bool changeHostKey();

private:
    bool start();
};

// The transfer console programs that the tests run are there: empty, or why not.
QString MissingTransferPrograms();
