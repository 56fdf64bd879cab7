/*
 * Runs real FTP and SFTP servers as child processes on loopback ports. The base class prepares the
 * served folder, and a derived constructor checks what it needs, picks a port and calls
 * startProcess. A host is usable only once startProcess has stored the running process; on the way
 * there, a missing requirement or failed step leaves a reason in m_skip and no process. Stopping
 * works on the server's process group, which startProcess sets up.
 */
#include "support/TransferHosts.h"

#include "support/PhpServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <grp.h>
#include <pwd.h>

// Runs a helper program to its end and returns an empty text on success, otherwise a message fit
// for a skip reason. A program that can't start, takes over 60 seconds or exits with a code other
// than 0 counts as failed.
static QString TransferHostRun(const QString &program, const QStringList &arguments,
                               const QByteArray &input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(5000))
        return program + QStringLiteral(" could not be started");
    process.write(input);
    // Closing the channel gives the program its end of input, so one that reads to the end does
    // not wait forever.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return program + QStringLiteral(" failed: ") +
               QString::fromUtf8(process.readAllStandardError());
    return {};
}

// Changing the owner takes root. For an ordinary user the call fails and the folder keeps its
// owner, which is accepted here because both hosts refuse to start without root anyway.
static void TransferHostGiveToNobody(const QString &path)
{
    const passwd *nobody = getpwnam("nobody");
    if (!nobody)
        return;
    [[maybe_unused]] const int result =
        ::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid);
}

// Names just the first program not found, in the order of the list.
QString MissingTransferPrograms()
{
    for (const char *program : {"lftp", "ssh", "ssh-keyscan"})
        if (QStandardPaths::findExecutable(QLatin1String(program)).isEmpty())
            return QStringLiteral("%1 is not installed (scripts/install-deps)").arg(program);
    return {};
}

// Sets m_skip from the program check, so derived constructors test it before doing anything else.
TransferHostBase::TransferHostBase(const QString &folder, bool rootOutside)
    : m_folder(QDir::cleanPath(folder))
    , m_root(m_folder + QStringLiteral("/root"))
    , m_rootOutside(rootOutside)
{
    QDir().mkpath(m_folder);
    if (rootOutside) {
        // mkdtemp replaces the X's in place, so pattern then holds the real name. If it fails,
        // m_root stays the "root" folder inside the test's folder.
        QByteArray pattern = "/tmp/zanvo-sftp-XXXXXX";
        if (::mkdtemp(pattern.data()))
            m_root = QString::fromLocal8Bit(pattern);
        // mkdtemp creates the folder for its owner only (0700); this makes it 0705, so that other
        // users can list and enter it.
        QFile::setPermissions(m_root, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner | QFileDevice::ExeOther |
                                          QFileDevice::ReadOther);
    }
    QDir().mkpath(m_root);
    TransferHostGiveToNobody(m_root);
    m_skip = MissingTransferPrograms();
}

TransferHostBase::~TransferHostBase()
{
    stop();
    // The prefix check limits the recursive removal to a folder made by mkdtemp; the fallback root
    // inside the test's folder is left alone.
    if (m_rootOutside && m_root.startsWith(QLatin1String("/tmp/zanvo-sftp-")))
        QDir(m_root).removeRecursively();
}

void TransferHostBase::stop()
{
    if (!m_process)
        return;
    // A negative id signals the whole group, whose id equals the server's process id because of
    // setpgid in startProcess. It has to be sent before the server is stopped, since processId()
    // is 0 once the process has ended.
    if (m_process->processId() > 0)
        ::kill(-pid_t(m_process->processId()), SIGTERM);
    StopServerProcess(m_process.get());
    if (m_process->processId() > 0)
        ::kill(-pid_t(m_process->processId()), SIGKILL);
    m_process.reset();
}

QString TransferHostBase::address(const QString &scheme) const
{
    // The password holds characters that would split the address, so they are encoded: "%" becomes
    // "%25", "@" becomes "%40", ":" becomes "%3A" and "#" becomes "%23".
    return scheme + QStringLiteral("://") + login() + u':' +
           QString::fromLatin1(QUrl::toPercentEncoding(m_password)) +
           QStringLiteral("@127.0.0.1:") + QString::number(m_port);
}

QString TransferHostBase::makeFolder(const QString &relative) const
{
    QString path = m_root;
    // Goes level by level so that each new parent is handed to nobody too: "a/b" gives away
    // root/a, then root/a/b. A single mkpath would leave root/a with the test's user. Empty parts
    // are skipped, so "/www/" equals "www", and an empty text returns the root itself.
    for (const QString &part : relative.split(u'/', Qt::SkipEmptyParts)) {
        path += u'/' + part;
        QDir().mkpath(path);
        TransferHostGiveToNobody(path);
    }
    return path;
}

// m_port must be set before the call, as the wait for connections uses it. m_process is filled
// only after the port accepts, so ok() never reports a server that is still starting.
bool TransferHostBase::startProcess(const QString &program, const QStringList &arguments)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    // Its own process group, so that the sessions it forks end with it.
    process->setChildProcessModifier([] { ::setpgid(0, 0); });
    // Both streams append to one file, so the output of an earlier start survives a restart.
    process->setStandardOutputFile(m_folder + QStringLiteral("/server.log"), QIODevice::Append);
    process->setStandardErrorFile(m_folder + QStringLiteral("/server.log"), QIODevice::Append);
    process->start();
    if (!process->waitForStarted(5000) || !WaitUntilAccepting(m_port, *process, 15000)) {
        m_skip = program + QStringLiteral(" did not start: see ") + m_folder +
                 QStringLiteral("/server.log");
        if (process->processId() > 0)
            ::kill(-pid_t(process->processId()), SIGKILL);
        StopServerProcess(process.get());
        return false;
    }
    m_process = std::move(process);
    return true;
}

// The test authority and the server certificate for 127.0.0.1, made once per process.
static QString TransferHostCertificates(const QString &folder, QString *error)
{
    const QString ca = folder + QStringLiteral("/ca.pem");
    const QString pem = folder + QStringLiteral("/server.pem");
    // server.pem is written last, so its presence means that the openssl steps in this folder
    // succeeded.
    if (QFileInfo::exists(pem))
        return pem;
    QFile ext(folder + QStringLiteral("/san.ext"));
    if (!ext.open(QIODevice::WriteOnly))
        return {};
    ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    ext.close();
    const QString openssl = QStringLiteral("openssl");
    // Each step needs the files of the one before: the self-signed authority, then the server's
    // key and request, then the request signed by the authority. The extension file adds the
    // address as a subject alternative name, which clients compare with the host they connect to.
    for (const QStringList &arguments :
         {QStringList{"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout",
                      folder + "/ca.key", "-out", ca, "-days", "3", "-subj",
                      "/CN=Transfer Test Authority"},
          QStringList{"req", "-newkey", "rsa:2048", "-nodes", "-keyout", folder + "/server.key",
                      "-out", folder + "/server.csr", "-subj", "/CN=127.0.0.1"},
          QStringList{"x509", "-req", "-in", folder + "/server.csr", "-CA", ca, "-CAkey",
                      folder + "/ca.key", "-CAcreateserial", "-out", folder + "/server.crt",
                      "-days", "3", "-extfile", folder + "/san.ext"}}) {
        *error = TransferHostRun(openssl, arguments);
        if (!error->isEmpty())
            return {};
    }
    QFile out(pem);
    QFile key(folder + QStringLiteral("/server.key"));
    QFile crt(folder + QStringLiteral("/server.crt"));
    if (!out.open(QIODevice::WriteOnly) || !key.open(QIODevice::ReadOnly) ||
        !crt.open(QIODevice::ReadOnly))
        return {};
    // The server is given a single file, so key and certificate are joined.
    out.write(key.readAll() + crt.readAll());
    return pem;
}

FtpHost::FtpHost(const QString &folder, Tls tls)
    : TransferHostBase(folder, false)
{
    if (!m_skip.isEmpty())
        return;
    if (::geteuid() != 0) {
        m_skip = QStringLiteral("the FTP test server needs root (pure-ftpd chroots its users)");
        return;
    }
    const QString server =
        QStandardPaths::findExecutable(QStringLiteral("pure-ftpd"), {"/usr/sbin", "/usr/bin"});
    const QString pw = QStandardPaths::findExecutable(QStringLiteral("pure-pw"));
    if (server.isEmpty() || pw.isEmpty()) {
        m_skip = QStringLiteral("pure-ftpd is not installed (scripts/install-deps)");
        return;
    }
    QString error;
    const QString pem = TransferHostCertificates(m_folder, &error);
    if (pem.isEmpty()) {
        m_skip = QStringLiteral("the test certificates could not be made: ") + error;
        return;
    }
    m_caFile = m_folder + QStringLiteral("/ca.pem");
    // The user's database lives in the test's folder: never "-m", which writes /etc.
    const QString list = m_folder + QStringLiteral("/users.passwd");
    const QString db = m_folder + QStringLiteral("/users.pdb");
    // pure-pw asks for the password twice, hence the repeated line.
    const QByteArray typed = (m_password + u'\n' + m_password + u'\n').toUtf8();
    error = TransferHostRun(
        pw, {"useradd", login(), "-u", "nobody", "-g", "nogroup", "-d", m_root, "-f", list}, typed);
    if (error.isEmpty()) {
        // pure-pw hashes with argon2 at a cost of seconds per log-in; tests log in dozens of
        // times, so the entry gets a SHA-512 crypt hash of the same password instead.
        QProcess hash;
        hash.start(QStringLiteral("openssl"), {"passwd", "-6", "-stdin"});
        hash.waitForStarted(5000);
        hash.write(m_password.toUtf8());
        hash.closeWriteChannel();
        hash.waitForFinished(10000);
        const QByteArray crypt = hash.readAllStandardOutput().trimmed();
        QFile file(list);
        // "$6$" marks a SHA-512 crypt hash. Without it the entry keeps the hash pure-pw wrote, and
        // log-ins work but are slower.
        if (crypt.startsWith("$6$") && file.open(QIODevice::ReadOnly)) {
            // The entry is one line of fields separated by colons: the login is field 0 and the
            // hash field 1. The other fields are written back unchanged.
            QList<QByteArray> fields = file.readAll().trimmed().split(':');
            file.close();
            if (fields.size() > 2 && file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                fields[1] = crypt;
                file.write(fields.join(':') + '\n');
                file.close();
            }
        }
        // The server reads the compiled database, not the text list, so this must follow the
        // exchange of the hash.
        error = TransferHostRun(pw, {"mkdb", db, "-f", list});
    }
    if (!error.isEmpty()) {
        m_skip = error;
        return;
    }
    m_port = FreeLoopbackPort();
    // With "-Y", 2 refuses sessions without TLS and 1 accepts both kinds. "-p" sets the range of
    // ports for passive data connections.
    startProcess(server, {"-S", QStringLiteral("127.0.0.1,%1").arg(m_port), "-l", "puredb:" + db,
                          "-A", "-E", "-H", "-Y", tls == Tls::Required ? "2" : "1", "-2", pem, "-p",
                          "40000:49999", "-O", "stats:" + m_folder + "/transfers.log"});
}

SftpHost::SftpHost(const QString &folder)
    : TransferHostBase(folder, true)
{
    if (!m_skip.isEmpty())
        return;
    if (::geteuid() != 0) {
        m_skip = QStringLiteral("the SFTP test server needs root (it serves files as nobody)");
        return;
    }
    // Importing paramiko in the same interpreter that will run the server shows whether the module
    // is there: a failed import ends with a nonzero exit code.
    if (!QFileInfo::exists(QStringLiteral("/usr/lib/openssh/sftp-server")) ||
        !QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ||
        !TransferHostRun(QStringLiteral("/usr/bin/python3"), {"-c", "import paramiko"}).isEmpty()) {
        m_skip = QStringLiteral("openssh-sftp-server or python3-paramiko is not installed "
                                "(scripts/install-deps)");
        return;
    }
    // Chosen here and not in start(), so that changeHostKey() comes back on the same port.
    m_port = FreeLoopbackPort();
    start();
}

bool SftpHost::start()
{
    // The script ends when its standard input closes, so a crashed test leaves no server.
    const bool started =
        startProcess(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral(ZANVO_SFTP_HOST_SCRIPT), QString::number(m_port), m_root,
                      login(), m_password, m_folder + QStringLiteral("/host_key")});
    return started;
}

bool SftpHost::changeHostKey()
{
    // The server is stopped before its key file goes. Root, login and password stay, so a client
    // finds the same address with another identity.
    stop();
    QFile::remove(m_folder + QStringLiteral("/host_key"));
    return start();
}
