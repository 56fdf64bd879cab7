/*
 * Drives the lftp program to test a web host, run small scripts on it and synchronise a site's
 * folder with it. An address is parsed, TLftpSession checks the host's identity, and commands
 * collected in a TRun become one script whose echoed markers let the output be dealt out to the
 * commands again. TXmlLog turns each run into XML, and the Read functions judge the result from
 * that XML rather than from the run itself. SyncRemote chains up to three runs: a dry run that
 * lists what differs, the transfer, and the removals. It also relies on an inventory kept in the
 * log folder, which is replaced only after a success.
 */
#include "steps/publish/uqxWinSCP.h"

#include "SharedUni/sNKCodePages.h"
#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsProcess.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryFile>
#include <QTimer>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <chrono>
#include <functional>
#include <future>
#include <memory>

namespace {
const QString CRLF = QStringLiteral("\r\n");
// Lies in the log folder. SyncRemote reads it as the state of the last successful publication and
// writes it anew at the end of a successful run.
const QString kInventoryName = QStringLiteral("SyncRemote.pubfiles.txt");

// The names a host gives its document root, tried in this order.
const char *const kDocRoots[] = {"public_html", "www",       "htdocs",     "httpdocs", "webroot",
                                 "webdocs",     "wwwroot",   "public_www", "html",     "public",
                                 "pub",         "homepages", "pubwww",     "site",     "web"};

// The build's own bookkeeping and the comments visitors leave on the host never travel.
const QRegularExpression kBuildFolder(QStringLiteral("(^|/)\\.zanvo-build(/|$)"));
const QRegularExpression kBlogData(QStringLiteral("(^|/)_iserv/blog/data(/|$)"),
                                   QRegularExpression::CaseInsensitiveOption);
// The same two for lftp's mirror, whose expressions know no case option; folders end with "/".
const char *const kMirrorExcludeBuild = "(^|/)[.]zanvo-build/";
const char *const kMirrorExcludeBlog =
    "(^|/)[_][iI][sS][eE][rR][vV]/[bB][lL][oO][gG]/[dD][aA][tT][aA]/";

// An empty folder stays empty instead of becoming "/", so a folder that was not set never turns
// into the root.
QString WithSlash(const QString &folder)
{
    QString result = QDir::fromNativeSeparators(folder);
    if (!result.isEmpty() && !result.endsWith(u'/'))
        result += u'/';
    return result;
}

// Tells whether a relative name could lead out of the published folder or does not name a plain
// entry in it. "a/../b", "/a", "c:/a" and "a//b" all count as outside, the last because of its
// empty part.
bool IsOutsideFolder(const QString &relative)
{
    if (relative.isEmpty() || relative.startsWith(u'/') || relative.contains(u':'))
        return true;
    const QStringList parts = relative.split(u'/');
    for (const QString &part : parts)
        if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
            return true;
    return false;
}

// One command of a run, between its markers.
struct TCommand
{
    // The kind steers more than the log: a failed Cd ends the script, Put gets an upload entry,
    // the output of List, Pwd and Plan is kept from the display, and a failed Fetch may be
    // forgiven by the caller.
    enum Kind { Plain, Cd, Put, Rm, List, Pwd, Plan, Fetch, Mkdir };
    Kind kind = Plain;
    QString local;   // Put: the local file
    QString remote;  // Put: the name on the host
    QString display; // the line shown when it starts ("path | size")
    // begun and failed are set only by the markers read back from lftp. A command that was queued
    // but never reached therefore keeps begun at false.
    bool begun = false;
    bool failed = false;
    QStringList lines;
};

// One script for lftp together with what came of it. Add fills commands and body in step;
// TLftpSession::Run then fills in the rest, so the results mean something only after that call.
struct TRun
{
    QList<TCommand> commands;
    QString body;
    int exitCode = 0;
    bool started = false;
    QStringList replies; // the server's replies, from lftp's session log
    QStringList prelude; // what lftp printed before the first command
    QString error;       // the run could not be made or did not end well

    int Add(TCommand::Kind kind, const QString &command, TCommand info = {})
    {
        // Numbers count from 1 and equal the position in commands plus one, which is why callers
        // read commands.at(n - 1). A first command "pwd" becomes the lines "echo @@B 1" and "pwd
        // || echo @@F 1".
        const int n = int(commands.size()) + 1;
        info.kind = kind;
        commands.append(info);
        // A run whose folder cannot be entered ends there: each later command would act in
        // another folder (a removal would take the wrong files), and each would log in once
        // more where the host refused the login, for minutes.
        const QString onFailure = kind == TCommand::Cd
                                      ? QStringLiteral("(echo @@F %1; exit top)").arg(n)
                                      : QStringLiteral("echo @@F %1").arg(n);
        // The failure marker stands on the command's own line behind "||", so it is printed
        // exactly when that command fails. In a chain joined with "&&", a failure of either part
        // leads to it.
        body += QStringLiteral("echo @@B %1\n%2 || %3\n").arg(n).arg(command, onFailure);
        return n;
    }
    bool Failed() const
    {
        if (!error.isEmpty())
            return true;
        // A command that never began counts as failed, because nothing shows that it was carried
        // out. A run to which no command was added and which has no error is not failed.
        for (const TCommand &command : commands)
            if (command.failed || !command.begun)
                return true;
        return false;
    }
};

// The last error reply of the server (4xx or 5xx), empty when there was none.
QString LastErrorReply(const QStringList &replies)
{
    // Takes both "550 text" and "550-text", the last and the inner lines of an FTP reply. The
    // search runs from the end, so the latest error wins.
    static const QRegularExpression code(QStringLiteral("^[45]\\d\\d[ -]"));
    for (qsizetype i = replies.size() - 1; i >= 0; --i)
        if (code.match(replies.at(i)).hasMatch())
            return replies.at(i);
    return {};
}

// A temporary file of the program's temporary folder, readable by its owner only (QTemporaryFile
// makes it so), removed when it goes.
std::unique_ptr<QTemporaryFile> MakeTempFile(const QByteArray &content)
{
    const QString folder = WithSlash(ProgramServices().TempDir());
    QDir().mkpath(folder);
    auto file = std::make_unique<QTemporaryFile>(folder + QStringLiteral("_nkXXXXXX"));
    if (!file->open())
        return nullptr;
    // flush is tested as well, since a full disk may only show when the buffered bytes are
    // written. Either failure returns null, and the callers then report that the script could not
    // be written.
    if (file->write(content) != content.size() || !file->flush()) {
        file->close();
        return nullptr;
    }
    // The file is closed but stays on the disk while the returned pointer lives. Callers must hold
    // the pointer until the program that reads the file by its name has ended.
    file->close();
    return file;
}

QString Sha256Fingerprint(const QByteArray &blob)
{
    // A SHA-256 hash has 32 bytes, which Base64 writes as 44 characters with one "=" at the end;
    // 43 remain. This is the form OpenSSH prints. Confirmed identities are compared as plain
    // strings, so a change of form would make every stored one differ.
    QByteArray hash = QCryptographicHash::hash(blob, QCryptographicHash::Sha256).toBase64();
    while (hash.endsWith('='))
        hash.chop(1);
    return QStringLiteral("SHA256:") + QString::fromLatin1(hash);
}
} // namespace

// Splits an address into its parts. After the scheme, "me:a@b@h:2121/x" gives login "me", password
// "a@b", host "h" and port 2121; the path is dropped. The scheme is stored only at the very end,
// so an address refused on the way comes back without one.
THostAddress ParseHostAddress(const QString &address)
{
    THostAddress result;
    const qsizetype schemeEnd = address.indexOf(QLatin1String("://"));
    if (schemeEnd < 0)
        return result;
    const QString scheme = address.left(schemeEnd).toLower();
    if (scheme != QLatin1String("ftp") && scheme != QLatin1String("ftps") &&
        scheme != QLatin1String("sftp"))
        return result;
    const QString rest = address.mid(schemeEnd + 3);
    // A password may hold "@": the host is what follows the last one.
    const qsizetype at = rest.lastIndexOf(u'@');
    const QString credentials = at < 0 ? QString() : rest.left(at);
    QString host = at < 0 ? rest : rest.mid(at + 1);
    const qsizetype slash = host.indexOf(u'/');
    if (slash >= 0)
        host.truncate(slash);
    const qsizetype colon = credentials.indexOf(u':');
    result.login = colon < 0 ? credentials : credentials.left(colon);
    // Only the password is percent-decoded; the login is taken as it stands. A password that holds
    // a "%" must therefore arrive encoded.
    result.password =
        colon < 0 ? QString() : QUrl::fromPercentEncoding(credentials.mid(colon + 1).toUtf8());
    // "ftps" shares port 21 with "ftp" because encryption is asked for after connecting, as
    // ProbeTls does with AUTH TLS.
    result.port = scheme == QLatin1String("sftp") ? 22 : 21;
    const qsizetype portColon = host.lastIndexOf(u':');
    // The colons of an IPv6 address in square brackets belong to the address, so such a host is
    // not split here.
    if (portColon >= 0 && !host.contains(u']')) {
        bool ok = false;
        const int port = host.mid(portColon + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535)
            return result;
        result.port = port;
        host.truncate(portColon);
    }
    result.host = host.trimmed();
    // Host and login end up on a script line and must fit there. The password is not tested,
    // because ExecWinSCPScript hands it over in the environment instead.
    if (!FitsTransferLine(result.host, TTransferValue::Quoted) ||
        !FitsTransferLine(result.login, TTransferValue::Quoted) || result.host.contains(u' '))
        return result;
    result.scheme = scheme;
    return result;
}

// Puts a text in double quotes for a script line and sets a backslash before each quote and
// backslash: a"b becomes "a\"b". Nothing is returned for a text that cannot stand on one line,
// including the Unicode line and paragraph separators, so callers test the result for names that
// come from outside.
std::optional<QString> LftpQuoted(const QString &text)
{
    if (!FitsTransferLine(text, TTransferValue::Bare) || text.contains(QChar(0x2028)) ||
        text.contains(QChar(0x2029)) || text.contains(QChar(0x85)))
        return std::nullopt;
    QString quoted = QStringLiteral("\"");
    for (const QChar ch : text) {
        if (ch == u'"' || ch == u'\\')
            quoted += u'\\';
        quoted += ch;
    }
    return quoted + u'"';
}

QString FilterTransferLine(const QString &line, const QString &removeText)
{
    QString result = line;
    if (!removeText.isEmpty()) {
        // Only the first occurrence is cut out. SyncRemote passes the local folder here, so the
        // display shows names relative to it.
        const qsizetype at = result.indexOf(removeText);
        if (at >= 0)
            result.remove(at, removeText.size());
    }
    const qsizetype bar = result.indexOf(QLatin1String(" |"));
    if (bar >= 0) {
        constexpr qsizetype column = 59; // position 60 counted from 1
        // The " |" is moved to index 59 so that the sizes line up. In "index.html | 12 B" it
        // stands at 10 and 49 blanks are inserted; after a name of 70 characters the last 11 of
        // the name are cut.
        if (bar < column)
            result.insert(bar, QString(column - bar, u' '));
        else if (bar > column)
            result.remove(column, bar - column);
    }
    return result;
}

// ---------------------------------------------------------------------------------------------
// Identity of the host

static THostIdentity ProbeSsh(const THostAddress &host, int timeoutMs)
{
    THostIdentity identity;
    QStringList lines;
    QString error;
    // ssh-keyscan takes whole seconds, and anything under 1000 ms would round to 0, hence the
    // lower bound of 1. The process gets five seconds more than the scan, so the scan's own limit
    // ends it first. "--" keeps a host name that starts with "-" from being read as an option.
    const int code = RunProcessCaptured(
        QStringLiteral("ssh-keyscan"),
        {QStringLiteral("-p"), QString::number(host.port), QStringLiteral("-T"),
         QString::number(qMax(1, timeoutMs / 1000)), QStringLiteral("--"), host.host},
        &lines, {}, nullptr, {}, &error, timeoutMs + 5000);
    if (code < 0) {
        identity.error = error.trimmed();
        return identity;
    }
    for (const QString &line : lines) {
        if (line.startsWith(u'#') || line.trimmed().isEmpty())
            continue;
        // A key line holds the host, the key type and the key in Base64. Lines with fewer parts or
        // a key that decodes to nothing are skipped.
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        if (parts.size() < 3)
            continue;
        const QByteArray blob = QByteArray::fromBase64(parts.at(2).toLatin1());
        if (blob.isEmpty())
            continue;
        identity.fingerprints.append(Sha256Fingerprint(blob));
        // Both lists grow together, so index i names the same key in each. CheckHostIdentity
        // depends on that when it picks the known-hosts lines of the accepted keys.
        identity.knownHosts.append(parts.at(0) + u' ' + parts.at(1) + u' ' + parts.at(2));
    }
    identity.reached = !identity.fingerprints.isEmpty();
    if (!identity.reached)
        identity.error = _("The host showed no SSH host key.");
    return identity;
}

// Waits until ready() holds, the connection fails or the time runs out, in an event loop of
// its own: the probe runs at the start of a publication, whose window must stay live (Stop, the
// elapsed time) while a slow host answers. The blocking waits of the socket would freeze it.
static bool WaitLive(QAbstractSocket &socket, const std::function<bool()> &ready, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before each wait, so an event that arrived earlier is not waited for
    // in vain. A signal only wakes the loop for another test; the clock runs on across all rounds,
    // which makes timeoutMs the limit of the whole call.
    while (!ready()) {
        const qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || socket.state() == QAbstractSocket::UnconnectedState)
            return false;
        // A nested event loop also delivers the user's clicks and timers, so other code of the
        // program can run before this call returns.
        QEventLoop loop;
        QTimer limit;
        limit.setSingleShot(true);
        QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QAbstractSocket::connected, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QIODevice::readyRead, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QAbstractSocket::errorOccurred, &loop, &QEventLoop::quit);
        QObject::connect(&socket, &QAbstractSocket::stateChanged, &loop, &QEventLoop::quit);
        if (auto *ssl = qobject_cast<QSslSocket *>(&socket))
            QObject::connect(ssl, &QSslSocket::encrypted, &loop, &QEventLoop::quit);
        limit.start(int(left));
        loop.exec();
    }
    return true;
}

// Reads one complete FTP reply (the last line "NNN text"); empty on a time-out.
static QString ReadFtpReply(QTcpSocket &socket, int timeoutMs)
{
    static const QRegularExpression last(QStringLiteral("^\\d\\d\\d "));
    while (true) {
        // Inner lines such as "220-Welcome" do not match and are passed over; "220 Ready" ends the
        // reply and is returned. Several lines that came together are read without waiting.
        while (socket.canReadLine()) {
            const QString line = QString::fromUtf8(socket.readLine()).trimmed();
            if (last.match(line).hasMatch())
                return line;
        }
        // Part of a line may already be buffered, so the wait asks for more bytes than now instead
        // of any bytes, which would hold at once and spin. Each wait gets the full timeoutMs
        // again; it does not bound the whole reply.
        const qint64 before = socket.bytesAvailable();
        if (!WaitLive(socket, [&] { return socket.canReadLine() || socket.bytesAvailable() > before; },
                      timeoutMs))
            return {};
    }
}

// The system's certificate authorities. Reading them takes more than a tenth of a second, which
// the window of a publication would freeze for: they are read once, on a thread of their own,
// while the window stays live.
static QList<QSslCertificate> SystemAuthorities()
{
    static std::optional<QList<QSslCertificate>> authorities;
    if (!authorities) {
        std::future<QList<QSslCertificate>> reading = std::async(
            std::launch::async, [] { return QSslConfiguration::systemCaCertificates(); });
        while (reading.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents may lead back into this function and fill the list meanwhile. The second
        // test keeps that list and drops the one read here.
        if (!authorities)
            authorities = reading.get();
    }
    return *authorities;
}

// Learns the certificate of an FTP host that switches to encryption on request: connect, wait for
// the greeting, send AUTH TLS, then shake hands. No login is sent. Each early return carries the
// socket's or the server's own words as the error.
static THostIdentity ProbeTls(const THostAddress &host, int timeoutMs)
{
    THostIdentity identity;
    QSslSocket socket;
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    QList<QSslCertificate> authorities = SystemAuthorities();
    // When an extra authority file is set, hosts certified by it pass as well as those the system
    // knows.
    if (!HTTPCAFile().isEmpty())
        authorities += QSslCertificate::fromPath(HTTPCAFile());
    config.setCaCertificates(authorities);
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket.setSslConfiguration(config);
    socket.setPeerVerifyName(host.host);
    // Records whether the certificate failed any verification. The errors are ignored so that the
    // handshake goes on and a self-signed certificate can be read too; the outcome is kept as
    // authorityTrusted further down.
    bool errors = false;
    QObject::connect(&socket, &QSslSocket::sslErrors, &socket, [&](const QList<QSslError> &) {
        // Only to see the certificate: nothing is sent over this connection.
        errors = true;
        socket.ignoreSslErrors();
    });
    socket.connectToHost(host.host, quint16(host.port));
    if (!WaitLive(socket, [&] { return socket.state() == QAbstractSocket::ConnectedState; },
                  timeoutMs)) {
        identity.error = socket.errorString();
        return identity;
    }
    const QString greeting = ReadFtpReply(socket, timeoutMs);
    if (!greeting.startsWith(u'2')) {
        identity.error = greeting.isEmpty() ? socket.errorString() : greeting;
        return identity;
    }
    socket.write("AUTH TLS\r\n");
    const QString answer = ReadFtpReply(socket, timeoutMs);
    // 234 is the server's consent to AUTH TLS. With any other answer it does not expect a
    // handshake.
    if (!answer.startsWith(QLatin1String("234"))) {
        identity.error = answer.isEmpty() ? socket.errorString() : answer;
        return identity;
    }
    socket.startClientEncryption();
    // A handshake that breaks off late may still have delivered the certificate, and that is all
    // this probe needs. It gives up only when there is none.
    if (!WaitLive(socket, [&] { return socket.isEncrypted(); }, timeoutMs) &&
        socket.peerCertificate().isNull()) {
        identity.error = socket.errorString();
        return identity;
    }
    const QSslCertificate certificate = socket.peerCertificate();
    if (certificate.isNull()) {
        identity.error = _("The host showed no certificate.");
        return identity;
    }
    identity.reached = true;
    identity.authorityTrusted = !errors;
    identity.fingerprints.append(Sha256Fingerprint(certificate.toDer()));
    // Two forms of the same certificate are kept: the SHA-256 fingerprint is compared with the
    // confirmed ones, while the SHA-1 as "AB:CD:..." with 20 pairs is the form in which lftp's
    // setting names a certificate.
    const QByteArray sha1 = certificate.digest(QCryptographicHash::Sha1).toHex().toUpper();
    QStringList pairs;
    for (qsizetype i = 0; i + 1 < sha1.size(); i += 2)
        pairs.append(QString::fromLatin1(sha1.mid(i, 2)));
    identity.sha1 = pairs.join(u':');
    if (socket.isEncrypted()) {
        socket.write("QUIT\r\n");
        socket.waitForBytesWritten(1000);
    }
    socket.abort();
    return identity;
}

THostIdentity ProbeHostIdentity(const QString &address, int timeoutMs)
{
    const THostAddress host = ParseHostAddress(address);
    THostIdentity identity;
    if (!host.IsValid()) {
        identity.error = _("The address of the web host is not valid.");
        return identity;
    }
    if (host.scheme == QLatin1String("sftp"))
        return ProbeSsh(host, timeoutMs);
    if (host.scheme == QLatin1String("ftps"))
        return ProbeTls(host, timeoutMs);
    // Plain FTP has no identity to show, so the host counts as reached with no fingerprint, and no
    // connection is made.
    identity.reached = true;
    return identity;
}

// Decides whether a transfer may start; an empty error means yes. A certificate backed by an
// authority is enough for "ftps". Otherwise a shown fingerprint must be among the confirmed ones,
// and for "sftp" that is the only way.
THostTrust CheckHostIdentity(const QString &address, const TTransferHostOptions &options)
{
    THostTrust trust;
    const THostAddress host = ParseHostAddress(address);
    if (!host.IsValid()) {
        trust.error = _("The address of the web host is not valid.");
        return trust;
    }
    if (host.scheme == QLatin1String("ftp"))
        return trust;
    const THostIdentity identity = ProbeHostIdentity(address);
    if (!identity.reached) {
        trust.error = _("The identity of the web host %1 could not be checked: %2")
                          .arg(host.host, identity.error);
        return trust;
    }
    if (host.scheme == QLatin1String("ftps") && identity.authorityTrusted) {
        trust.authorityTrusted = true;
        // The certificate is pinned in this case as well, so that lftp accepts just what was
        // verified here without depending on its own list of authorities.
        trust.pinSha1 = identity.sha1;
        return trust;
    }
    // A host may show several SSH keys, and one confirmed key is enough. Only the confirmed ones
    // reach knownHosts, so ssh will accept no other. The index test is for TLS, which yields a
    // fingerprint but no known-hosts line.
    QStringList accepted;
    for (qsizetype i = 0; i < identity.fingerprints.size(); ++i)
        if (options.trusted.contains(identity.fingerprints.at(i))) {
            accepted.append(identity.fingerprints.at(i));
            if (i < identity.knownHosts.size())
                trust.knownHosts += identity.knownHosts.at(i) + u'\n';
        }
    if (!accepted.isEmpty()) {
        trust.pinSha1 = identity.sha1;
        return trust;
    }
    const QString shown = identity.fingerprints.join(QStringLiteral(", "));
    // With nothing confirmed yet this is a first contact and the user is asked to confirm. With
    // earlier fingerprints that no longer match, both the old and the new ones are named.
    if (options.trusted.isEmpty())
        trust.error = _("The identity of the web host %1 is not confirmed yet: %2. Confirm it "
                        "before the transfer.")
                          .arg(host.host, shown);
    else
        trust.error = _("The identity of the web host %1 has changed: it was %2 and is now %3. "
                        "Nothing was transferred.")
                          .arg(host.host, options.trusted.join(QStringLiteral(", ")), shown);
    return trust;
}

// ---------------------------------------------------------------------------------------------
// Running lftp

int ExecWinSCP(qint64 *process, const QStringList &arguments, QStringList *output,
               const QStringList &environment, const TLineFilter &lineFilter)
{
    QString error;
    const int code = RunProcessCaptured(QStringLiteral("lftp"), arguments, output, {}, process,
                                        lineFilter, &error, 0, environment);
    // A negative code means that the program did not run. The reason is then added to the output,
    // so callers that show only the output still tell it.
    if (code < 0 && output) {
        for (const QString &line : error.split(QStringLiteral("\r\n")))
            output->append(line);
    }
    return code;
}

int ExecWinSCPScript(qint64 *process, const QString &script, QStringList *output,
                     const QString &password, const TLineFilter &lineFilter)
{
    // The script file lives as long as this local pointer, which covers the whole run of lftp, and
    // is deleted on return.
    std::unique_ptr<QTemporaryFile> file = MakeTempFile(script.toUtf8());
    if (!file) {
        if (output)
            output->append(_("The transfer script could not be written."));
        // The same sign as a failed start, so TLftpSession::Run treats both cases alike.
        return -1;
    }
    // "--norc" keeps the user's own lftp settings from changing the run. The password travels in
    // LFTP_PASSWORD, which "open --env-password" in the script reads, so it stands neither in the
    // script nor among the arguments.
    return ExecWinSCP(
        process, {QStringLiteral("--norc"), QStringLiteral("-f"), file->fileName()}, output,
        // English messages, which the evaluation reads, in UTF-8, which names need.
        {QStringLiteral("LFTP_PASSWORD=") + password, QStringLiteral("LC_ALL=C.UTF-8")},
        lineFilter);
}

namespace {
// Runs one script of commands on the host: the settings of the connection, the commands
// between their markers, and the reading of the output into the commands.
class TLftpSession
{
public:
    TLftpSession(const QString &address, const TTransferHostOptions &options)
        : FAddress(ParseHostAddress(address))
        , FOptions(options)
    {}

    // The identity check; false (and the error) when no run may start.
    bool Prepare(QString *error)
    {
        if (!FAddress.IsValid()) {
            *error = _("The address of the web host is not valid.");
            return false;
        }
        // The address is rebuilt without login and password, since the identity check needs
        // neither.
        FTrust = CheckHostIdentity(FAddress.scheme + QStringLiteral("://") + FAddress.host + u':' +
                                       QString::number(FAddress.port),
                                   FOptions);
        if (!FTrust.error.isEmpty()) {
            *error = FTrust.error;
            return false;
        }
        return true;
    }

    // Carries out one script and sorts the results into run. Prepare must have returned true
    // before, because the pinned certificate or the known keys come from it. One prepared session
    // can make several runs, and each opens its own connection.
    void Run(TRun &run, qint64 *process, QStringList *display, const QString &removeText,
             QStringList *raw)
    {
        // Both files are held until the method returns: lftp writes the first while it runs, and
        // ssh reads the second.
        std::unique_ptr<QTemporaryFile> debugLog = MakeTempFile({});
        std::unique_ptr<QTemporaryFile> knownHosts;
        if (FAddress.scheme == QLatin1String("sftp"))
            knownHosts = MakeTempFile(FTrust.knownHosts.toUtf8());
        if (!debugLog || (FAddress.scheme == QLatin1String("sftp") && !knownHosts)) {
            run.error = _("The transfer script could not be written.");
            return;
        }
        QString script;
        // With fail-exit off, lftp goes on after a failed command, so the failure marker is
        // printed and the following commands still get their turn. The low retry and time-out
        // values make a dead host fail in reasonable time.
        script += QStringLiteral("set cmd:fail-exit no\n"
                                 "set cmd:interactive no\n"
                                 "set net:max-retries 2\n"
                                 "set net:reconnect-interval-base 1\n"
                                 "set net:reconnect-interval-max 2\n"
                                 "set net:timeout 30\n"
                                 "set xfer:clobber yes\n"
                                 "set cmd:verbose no\n");
        script += QStringLiteral("set ftp:passive-mode %1\n")
                      .arg(FOptions.passive ? QStringLiteral("yes") : QStringLiteral("no"));
        if (FAddress.scheme == QLatin1String("ftps")) {
            // Without these three settings lftp could fall back to an open login or send files and
            // listings unencrypted.
            script += QStringLiteral("set ftp:ssl-force yes\n"
                                     "set ftp:ssl-protect-data yes\n"
                                     "set ftp:ssl-protect-list yes\n");
            // Switches lftp's own verification off for the one certificate with this fingerprint.
            // A different certificate is still verified in the normal way.
            if (!FTrust.pinSha1.isEmpty())
                script += QStringLiteral("set ssl:verify-certificate/%1 no\n").arg(FTrust.pinSha1);
        } else if (FAddress.scheme == QLatin1String("ftp")) {
            // Plain FTP stays plain: otherwise lftp might try TLS by itself and stumble over a
            // certificate that CheckHostIdentity never looked at for this scheme.
            script += QStringLiteral("set ftp:ssl-allow no\n");
        } else {
            // ssh sees only the keys accepted by the identity check: the system-wide list is cut
            // off, and strict checking refuses the rest instead of asking. Keys for the login are
            // off and one password prompt is allowed, so a wrong password fails at once.
            const QString ssh =
                QStringLiteral(
                    "ssh -a -x -o UserKnownHostsFile=%1 -o GlobalKnownHostsFile=/dev/null "
                    "-o StrictHostKeyChecking=yes -o PubkeyAuthentication=no "
                    "-o NumberOfPasswordPrompts=1")
                    .arg(knownHosts->fileName());
            script += QStringLiteral("set sftp:connect-program ") + *LftpQuoted(ssh) + u'\n';
            script += QStringLiteral("set sftp:auto-confirm no\n");
        }
        // lftp writes its dialogue with the server into this file. The replies are picked out of
        // it after the run, apart from the output of the commands.
        script += QStringLiteral("debug -o ") + *LftpQuoted(debugLog->fileName()) +
                  QStringLiteral(" -t 4\n");
        QUrl url;
        // "ftps" is opened as "ftp" too, because in lftp the "ftps" scheme means encryption from
        // the first byte on another port. The ssl-force setting above demands the encryption
        // instead.
        url.setScheme(FAddress.scheme == QLatin1String("sftp") ? QStringLiteral("sftp")
                                                               : QStringLiteral("ftp"));
        url.setHost(FAddress.host);
        url.setPort(FAddress.port);
        url.setUserName(FAddress.login);
        script += QStringLiteral("open --env-password ") +
                  *LftpQuoted(url.toString(QUrl::FullyEncoded)) + u'\n';
        script += run.body;
        script += QStringLiteral("close\nexit\n");

        int reading = -1;
        static const QRegularExpression marker(QStringLiteral("^@@([BF]) (\\d+)$"));
        // Called for each output line while lftp runs. "@@B 2" makes the second command the
        // current one, later lines are added to it, and "@@F 2" marks it as failed. What comes
        // before the first marker, such as complaints about the settings, goes to prelude.
        const TLineFilter filter = [&](const QString &line) {
            const QRegularExpressionMatch match = marker.match(line);
            if (match.hasMatch()) {
                const int n = match.captured(2).toInt();
                if (n >= 1 && n <= run.commands.size()) {
                    TCommand &command = run.commands[n - 1];
                    if (match.captured(1) == QLatin1String("B")) {
                        reading = n - 1;
                        command.begun = true;
                        if (display && !command.display.isEmpty())
                            display->append(FilterTransferLine(command.display, {}));
                    } else {
                        command.failed = true;
                    }
                }
                return line;
            }
            if (reading >= 0)
                run.commands[reading].lines.append(line);
            else
                run.prelude.append(line);
            // Before the first marker reading is -1, and value() then gives a default command of
            // kind Plain, so those lines are shown. Plans, listings and the folder query are input
            // for the program, not news for the user.
            if (display && run.commands.value(reading).kind != TCommand::Plan &&
                run.commands.value(reading).kind != TCommand::List &&
                run.commands.value(reading).kind != TCommand::Pwd)
                display->append(FilterTransferLine(line, removeText));
            return line;
        };
        QStringList lines;
        run.exitCode = ExecWinSCPScript(process, script, &lines, FAddress.password, filter);
        run.started = run.exitCode >= 0;
        if (raw)
            *raw += lines;
        debugLog->open();
        const QString session = QString::fromUtf8(debugLog->readAll());
        debugLog->close();
        // A line "<--- 550 Denied" is stored as "550 Denied". LastErrorReply relies on the code
        // standing at the start.
        for (const QString &line : session.split(u'\n')) {
            // Only what the server answered: lftp's own lines name files and commands.
            const qsizetype at = line.indexOf(QLatin1String("<--- "));
            if (at >= 0)
                run.replies.append(line.mid(at + 5).trimmed());
        }
        if (!run.started) {
            run.error = _("The transfer program could not be started.");
            if (display)
                *display += lines;
        } else if (run.exitCode == STOPPED_PROCESS_EXIT_CODE) {
            run.error = _("The transfer was stopped.");
        } else if (run.exitCode != 0) {
            run.error = _("The transfer program ended with the exit code %1.").arg(run.exitCode);
        } else {
            // An exit code of 0 does not prove that the script ran to its end, since failed
            // commands are tolerated and a failed cd leaves early. The begin markers show how far
            // it really came.
            for (const TCommand &command : std::as_const(run.commands))
                if (!command.begun) {
                    run.error = _("The transfer program ended before the end of its script.");
                    break;
                }
        }
    }

    const THostAddress &Address() const { return FAddress; }

private:
    THostAddress FAddress;
    TTransferHostOptions FOptions;
    THostTrust FTrust;
};

// The XML log of runs, in the layout the evaluations read.
class TXmlLog
{
public:
    // The document and its "session" element are opened here and closed by Finish, so all entries
    // must be written in between. An evaluation given the text without Finish would find broken
    // XML.
    TXmlLog()
        : FWriter(&FText)
    {
        FWriter.setAutoFormatting(true);
        FWriter.writeStartDocument();
        FWriter.writeStartElement(QStringLiteral("session"));
    }

    void Failure(const QStringList &messages)
    {
        FWriter.writeStartElement(QStringLiteral("failure"));
        for (const QString &message : messages)
            Value(QStringLiteral("message"), message, true);
        FWriter.writeEndElement();
    }

    // The failures and uploads of a run; a failure's messages are the error lines of its command,
    // and the server's last error reply when they do not hold it.
    void Add(const TRun &run, const std::function<bool(const TCommand &)> &ignoreFailure = {})
    {
        const QString reply = LastErrorReply(run.replies);
        for (const TCommand &command : run.commands) {
            // Only a put that began gets an entry. A failed one appears twice: as an upload with
            // success "false" and as a failure with its messages.
            if (command.kind == TCommand::Put && command.begun) {
                FWriter.writeStartElement(QStringLiteral("upload"));
                Value(QStringLiteral("filename"), command.local);
                Value(QStringLiteral("destination"), command.remote);
                FWriter.writeStartElement(QStringLiteral("result"));
                FWriter.writeAttribute(QStringLiteral("success"), command.failed
                                                                      ? QStringLiteral("false")
                                                                      : QStringLiteral("true"));
                FWriter.writeEndElement();
                FWriter.writeEndElement();
            }
            if (command.failed && !(ignoreFailure && ignoreFailure(command))) {
                QStringList messages;
                for (const QString &line : command.lines)
                    if (!line.trimmed().isEmpty())
                        messages.append(line);
                // The first three characters of the reply are its code. When a message already
                // contains, say, "550", the reply is not added a second time.
                bool holdsReply = false;
                for (const QString &message : std::as_const(messages))
                    holdsReply =
                        holdsReply || (!reply.isEmpty() && message.contains(reply.left(3)));
                if (!reply.isEmpty() && !holdsReply)
                    messages.append(reply);
                // A failure needs at least one message, because ReadSyncXMLLog passes over a
                // failure that has none.
                if (messages.isEmpty())
                    messages.append(_("The command failed."));
                Failure(messages);
            }
        }
        // An error of the run as a whole comes after those of its commands. The evaluations use
        // the first failure, so a concrete command error is told before the general one.
        if (!run.error.isEmpty()) {
            QStringList messages{run.error};
            for (const QString &line : run.prelude)
                if (!line.trimmed().isEmpty())
                    messages.append(line);
            Failure(messages);
        }
    }

    void Listing(const QString &pwd, const QStringList &entries)
    {
        FWriter.writeStartElement(QStringLiteral("ls"));
        Value(QStringLiteral("destination"), pwd);
        FWriter.writeStartElement(QStringLiteral("files"));
        for (const QString &entry : entries) {
            // lftp's "cls -F" marks folders with a final "/": "www/" is written as the name "www"
            // with type "d". Everything else gets "-".
            const bool folder = entry.endsWith(u'/');
            FWriter.writeStartElement(QStringLiteral("file"));
            Value(QStringLiteral("filename"), folder ? entry.chopped(1) : entry);
            Value(QStringLiteral("type"), folder ? QStringLiteral("d") : QStringLiteral("-"));
            FWriter.writeEndElement();
        }
        FWriter.writeEndElement();
        FWriter.writeEndElement();
    }

    QString Finish()
    {
        FWriter.writeEndElement();
        FWriter.writeEndDocument();
        return FText;
    }

private:
    void Value(const QString &name, const QString &value, bool asText = false)
    {
        FWriter.writeStartElement(name);
        // A name or message may hold characters XML cannot carry.
        QString clean;
        // Control characters other than the tab become "?", line feeds included. A single odd file
        // name would otherwise make the log unreadable and the whole run count as failed.
        for (const QChar ch : value)
            clean += (ch.unicode() < 0x20 && ch != u'\t') ? QChar(u'?') : ch;
        if (asText)
            FWriter.writeCharacters(clean);
        else
            FWriter.writeAttribute(QStringLiteral("value"), clean);
        FWriter.writeEndElement();
    }

    // FWriter writes into FText and so must be declared after it: members are built in the order
    // of their declaration and destroyed in reverse.
    QString FText;
    QXmlStreamWriter FWriter;
};

// Writes the three copies of a run's logs into the log folder.
void WriteLogCopies(const QString &logDir, const QString &name, const QStringList &display,
                    const QStringList &replies, const QString &xml)
{
    const QString folder = WithSlash(logDir);
    // Without a log folder nothing is written.
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QString live;
    for (const QString &line : display)
        live += line + CRLF;
    QString session;
    for (const QString &line : replies)
        session += line + CRLF;
    // The live copy holds the lines the user saw, the second the server's replies, and the XML is
    // the text from which the result was judged.
    WriteUTF8TextFile(folder + name + QStringLiteral(".ftplog.live.txt"), live, true);
    WriteUTF8TextFile(folder + name + QStringLiteral(".ftplog.txt"), session, true);
    WriteUTF8TextFile(folder + name + QStringLiteral(".ftplog.xml"), xml, true);
}

QString CdCommand(const QString &folder)
{
    // Callers test the folder with LftpQuoted first and report a name that cannot be written. The
    // empty fallback would leave a bare "cd".
    return QStringLiteral("cd ") + LftpQuoted(folder).value_or(QString());
}

// The value of an XML element's "value" attribute, or its text.
struct TXmlNode
{
    QString name;
    QString value;
    QString text;
    QHash<QString, QString> attributes;
    QList<TXmlNode> children;

    const TXmlNode *Child(const QString &childName) const
    {
        for (const TXmlNode &child : children)
            if (child.name == childName)
                return &child;
        return nullptr;
    }
};

bool ParseXml(const QString &xml, TXmlNode &root)
{
    QXmlStreamReader reader(xml);
    // Holds the path of open elements as pointers into the children lists. Adding a sibling may
    // move a list in memory, but by then the previous sibling has been closed and taken off the
    // stack, so no pointer in use goes stale.
    QList<TXmlNode *> stack;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            TXmlNode node;
            node.name = reader.name().toString();
            for (const QXmlStreamAttribute &attribute : reader.attributes())
                node.attributes.insert(attribute.name().toString(), attribute.value().toString());
            node.value = node.attributes.value(QStringLiteral("value"));
            if (stack.isEmpty()) {
                root = node;
                stack.append(&root);
            } else {
                stack.last()->children.append(node);
                stack.append(&stack.last()->children.last());
            }
        } else if (reader.isEndElement()) {
            stack.removeLast();
        } else if (reader.isCharacters() && !stack.isEmpty()) {
            // Text can arrive in several pieces and is joined.
            stack.last()->text += reader.text();
        }
    }
    return !reader.hasError() && !root.name.isEmpty();
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Evaluations

TWinSCPSyncStatus ReadSyncXMLLog(const QString &xml, const QStringList &output)
{
    // Judges a synchronisation from its XML log and raw output. It starts from success; an
    // unreadable log, the first failure that counts, or a transfer error in the output takes it
    // back.
    TWinSCPSyncStatus status;
    status.success = true;
    TXmlNode session;
    const bool parsed = ParseXml(xml, session) && session.name == QLatin1String("session");
    if (!parsed) {
        // A run without its log is no success: nothing says what reached the host.
        status.success = false;
        status.log = _("The transfer program wrote no log.") + CRLF;
    } else {
        bool failed = false;
        for (const TXmlNode &failure : session.children) {
            if (failure.name != QLatin1String("failure"))
                continue;
            QStringList messages;
            for (const TXmlNode &message : failure.children)
                if (message.name == QLatin1String("message"))
                    messages.append(message.text);
            // A failure about reading a file's attributes does not count, and neither does one
            // without messages. The next failure is looked at instead.
            if (messages.isEmpty() ||
                messages.first().startsWith(QLatin1String("Can't get attributes of file"),
                                            Qt::CaseInsensitive))
                continue;
            for (const QString &message : std::as_const(messages))
                status.log += message + CRLF;
            status.success = false;
            failed = true;
            break;
        }
        // The published files are listed only when no failure counted, each with its name on the
        // host.
        if (!failed)
            for (const TXmlNode &upload : session.children) {
                if (upload.name != QLatin1String("upload"))
                    continue;
                const TXmlNode *result = upload.Child(QStringLiteral("result"));
                const TXmlNode *destination = upload.Child(QStringLiteral("destination"));
                if (result && destination &&
                    result->attributes.value(QStringLiteral("success"))
                            .compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
                    status.pubfiles += destination->value + CRLF;
            }
    }
    // The output is searched even after a log without failures, so an error told only there still
    // turns the result.
    for (const QString &line : output)
        if (line.startsWith(QLatin1String("Error transferring file "))) {
            status.log += line + CRLF;
            status.success = false;
        }
    return status;
}

TWinSCPStatus ReadTestXMLLog(const QString &xml)
{
    // Reads the outcome of a connection test. A failure entry ends it with that entry's messages;
    // success is set only after this, and the folder details are filled in only when a listing was
    // logged.
    TWinSCPStatus status;
    TXmlNode session;
    if (!ParseXml(xml, session) || session.name != QLatin1String("session")) {
        status.log = _("The transfer program wrote no log.") + CRLF;
        return status;
    }
    if (const TXmlNode *failure = session.Child(QStringLiteral("failure"))) {
        for (const TXmlNode &message : failure->children)
            if (message.name == QLatin1String("message"))
                status.log += message.text + CRLF;
        return status;
    }
    status.success = true;
    if (const TXmlNode *ls = session.Child(QStringLiteral("ls"))) {
        if (const TXmlNode *destination = ls->Child(QStringLiteral("destination")))
            status.pwd = destination->value;
        // Stays true until a folder is found: plain files, "." and ".." do not change it.
        status.empty = true;
        if (const TXmlNode *files = ls->Child(QStringLiteral("files")))
            for (const TXmlNode &file : files->children) {
                const TXmlNode *name = file.Child(QStringLiteral("filename"));
                const TXmlNode *type = file.Child(QStringLiteral("type"));
                if (file.name != QLatin1String("file") || !name || !type ||
                    type->value.compare(QLatin1String("d"), Qt::CaseInsensitive) != 0 ||
                    name->value == QLatin1String(".") || name->value == QLatin1String(".."))
                    continue;
                status.empty = false;
                status.rootdirs += name->value + CRLF;
            }
        // The order of kDocRoots decides, not that of the listing: a host with both "www" and
        // "public_html" gets "public_html".
        for (const char *root : kDocRoots)
            if (status.rootdirs.contains(QLatin1String(root) + CRLF)) {
                status.docroot = QLatin1String(root);
                break;
            }
    }
    return status;
}

// ---------------------------------------------------------------------------------------------
// Runs

TWinSCPStatus TestConnection(const QString &address, const QString &logDir, const QString &folder,
                             QStringList *output, const TTransferHostOptions &options)
{
    // The caller may leave output out; the lines are then gathered here, since the log copies need
    // them either way.
    QStringList own;
    QStringList *display = output ? output : &own;
    TLftpSession session(address, options);
    TXmlLog log;
    TRun run;
    QString error;
    if (session.Prepare(&error)) {
        if (!folder.trimmed().isEmpty()) {
            if (!LftpQuoted(folder.trimmed()))
                error = _("The folder \"%1\" cannot be named in a transfer script.").arg(folder);
            else
                run.Add(TCommand::Cd, CdCommand(folder.trimmed()));
        }
        if (error.isEmpty()) {
            // Add returns the command's number, which differs by one depending on whether a cd was
            // queued before. The results below are read through these numbers, not through fixed
            // positions.
            const int list = run.Add(TCommand::List, QStringLiteral("cls -1aF"));
            const int pwd = run.Add(TCommand::Pwd, QStringLiteral("pwd"));
            session.Run(run, nullptr, display, {}, nullptr);
            log.Add(run);
            if (!run.Failed()) {
                // lftp answers pwd with a full URL, so its decoded path is the folder on the host.
                const QString url = run.commands.at(pwd - 1).lines.value(0).trimmed();
                log.Listing(QUrl(url).path(QUrl::FullyDecoded), run.commands.at(list - 1).lines);
            }
        }
    }
    // Errors from before the run go into the XML as well. ReadTestXMLLog thus reports them in the
    // same way as an error of the host.
    if (!error.isEmpty()) {
        display->append(error);
        log.Failure({error});
    }
    const QString xml = log.Finish();
    WriteLogCopies(logDir, QStringLiteral("TestSession"), *display, run.replies, xml);
    return ReadTestXMLLog(xml);
}

// The arguments of a script line of the server services: blanks separate them and double
// quotes group one; nothing for an unterminated quote.
static std::optional<QStringList> ScriptArguments(const QString &line)
{
    // For the line put "a b" c the result is three arguments: put, a b and c. started is what lets
    // a pair of quotes with nothing between them still count as an empty argument.
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    bool started = false;
    for (const QChar ch : line) {
        if (ch == u'"') {
            inQuotes = !inQuotes;
            started = true;
        } else if (ch == u' ' && !inQuotes) {
            if (started)
                arguments.append(current);
            current.clear();
            started = false;
        } else {
            current += ch;
            started = true;
        }
    }
    if (inQuotes)
        return std::nullopt;
    if (started)
        arguments.append(current);
    return arguments;
}

// One line of a server-service script in lftp's terms; empty for the lines the session itself
// takes care of, nothing when the line cannot be carried.
static std::optional<QString> TranslateCommand(const QString &line, TCommand::Kind &kind)
{
    // Three results have to be told apart: a text is a command to queue, an empty text is a line
    // to pass over, and no value means that the script is refused.
    kind = TCommand::Plain;
    const QString trimmed = line.trimmed();
    // Handled before the line is split, because the text of an echo may hold a lone quote that
    // ScriptArguments would refuse.
    if (trimmed.startsWith(QLatin1String("echo "))) {
        const auto text = LftpQuoted(trimmed.mid(5));
        return text ? QStringLiteral("echo ") + *text : std::optional<QString>();
    }
    const std::optional<QStringList> parsed = ScriptArguments(trimmed);
    if (!parsed || parsed->isEmpty())
        return std::nullopt;
    QStringList arguments = *parsed;
    const QString command = arguments.takeFirst().toLower();
    // TLftpSession::Run writes its own settings and its own open, close and exit, so these lines
    // must not reach the script.
    if (command == QLatin1String("option") || command == QLatin1String("open") ||
        command == QLatin1String("close") || command == QLatin1String("exit"))
        return QString();
    QStringList quoted;
    for (const QString &argument : std::as_const(arguments)) {
        // Switches are left out of quoted, so the counts tested below cover plain arguments only.
        // The file mask is read later from the full list.
        if (argument.startsWith(u'-'))
            continue;
        const auto value = LftpQuoted(argument);
        if (!value)
            return std::nullopt;
        quoted.append(*value);
    }
    if (command == QLatin1String("cd") && quoted.size() == 1) {
        kind = TCommand::Cd;
        return QStringLiteral("cd ") + quoted.at(0);
    }
    if (command == QLatin1String("rm") && quoted.size() == 1) {
        kind = TCommand::Rm;
        // Quoted, so no wildcard is expanded; a file already gone is what was asked.
        return QStringLiteral("rm -f ") + quoted.at(0);
    }
    if (command == QLatin1String("put") && quoted.size() == 1)
        return QStringLiteral("put ") + quoted.at(0);
    // The three plain arguments are the direction, the local folder and the remote folder. The
    // direction must come before any switch.
    if (command == QLatin1String("synchronize") && !arguments.isEmpty() && quoted.size() == 3) {
        const QString direction = arguments.first().toLower();
        QString masks;
        // The prefix "-filemask=" has 10 characters. A mask "a*;b*" yields two --include-glob
        // options, one for each part.
        for (const QString &argument : std::as_const(arguments))
            if (argument.startsWith(QLatin1String("-filemask=")))
                for (const QString &mask : argument.mid(10).split(u';', Qt::SkipEmptyParts))
                    masks += QStringLiteral(" --include-glob ") + *LftpQuoted(mask);
        // lftp puts a source into a folder of its name below a target that ends with "/".
        const auto target = [](QString folder) {
            while (folder.size() > 1 && folder.endsWith(u'/'))
                folder.chop(1);
            return *LftpQuoted(folder);
        };
        const QStringList plain = arguments.filter(QRegularExpression(QStringLiteral("^[^-]")));
        // mirror takes its source first: "local" fetches, so the remote folder leads; "remote"
        // sends with -R, and the local folder leads.
        if (direction == QLatin1String("local")) {
            kind = TCommand::Fetch;
            return QStringLiteral("mirror --no-perms") + masks + u' ' + quoted.at(2) + u' ' +
                   target(plain.at(1));
        }
        if (direction == QLatin1String("remote"))
            return QStringLiteral("mirror -R --no-perms") + masks + u' ' + quoted.at(1) + u' ' +
                   target(plain.at(2));
    }
    return std::nullopt;
}

QString ExecFTPScriptOnHost(const QString &address, const QString &logDir, const QString &remoteDir,
                            const QString &commands, const TTransferHostOptions &options)
{
    QStringList display;
    TLftpSession session(address, options);
    TXmlLog log;
    TRun run;
    QString error;
    if (session.Prepare(&error)) {
        if (!remoteDir.trimmed().isEmpty()) {
            if (!LftpQuoted(remoteDir.trimmed()))
                error = _("The folder \"%1\" cannot be named in a transfer script.").arg(remoteDir);
            else
                run.Add(TCommand::Cd, CdCommand(remoteDir.trimmed()));
        }
        // All lines are translated before anything is run. One line that cannot be carried out
        // sets the error and the loop ends, so the host never gets half a script.
        for (const QString &line : commands.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
            if (!error.isEmpty())
                break;
            TCommand::Kind kind;
            const std::optional<QString> translated = TranslateCommand(line, kind);
            if (!translated)
                error = _("The transfer command cannot be carried out: %1").arg(line);
            else if (!translated->isEmpty())
                run.Add(kind, *translated);
        }
        if (error.isEmpty()) {
            session.Run(run, nullptr, &display, {}, nullptr);
            // A folder the host lacks holds nothing to fetch.
            log.Add(run, [](const TCommand &command) {
                // Only a fetch is forgiven, and only when its output says "No such file". Any
                // other command with that message is still logged as failed.
                if (command.kind != TCommand::Fetch)
                    return false;
                for (const QString &line : command.lines)
                    if (line.contains(QLatin1String("No such file"), Qt::CaseInsensitive))
                        return true;
                return false;
            });
        }
    }
    if (!error.isEmpty()) {
        display.append(error);
        log.Failure({error});
    }
    const QString xml = log.Finish();
    WriteLogCopies(logDir, QStringLiteral("ExecFTPScriptOnHost"), display, run.replies, xml);
    TXmlNode root;
    QString result;
    if (!ParseXml(xml, root))
        return _("The transfer program wrote no log.") + CRLF;
    // An empty result means success. Only the first failure is told.
    if (const TXmlNode *failure = root.Child(QStringLiteral("failure")))
        for (const TXmlNode &message : failure->children)
            result += message.text + CRLF;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Inventory

QString ListPubFiles(const QString &folder)
{
    // Lists the files below a folder, one line each with size and checksum. The folder must be
    // given as a clean absolute path, because its length is cut from each entry's absolute path to
    // get the relative name.
    const QString base = WithSlash(folder);
    QString inventory;
    QStringList queue{base};
    while (!queue.isEmpty()) {
        const QString current = queue.takeFirst();
        // Links are skipped, in line with the --no-symlinks option of the mirror in SyncRemote.
        // Hidden files are included.
        const QFileInfoList entries = QDir(current).entryInfoList(
            QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks, QDir::Name);
        for (const QFileInfo &entry : entries) {
            const QString relative = entry.absoluteFilePath().mid(base.size());
            // Tested for folders too, so an excluded folder is never entered.
            if (kBlogData.match(relative).hasMatch() || kBuildFolder.match(relative).hasMatch())
                continue;
            if (entry.isDir()) {
                queue.append(entry.absoluteFilePath() + u'/');
                continue;
            }
            // A name that cannot stand on a line is left out; the transfer reports it.
            if (!FitsTransferLine(relative, TTransferValue::Bare))
                continue;
            QString crc;
            // A file whose checksum cannot be read gets no line, and the listing goes on.
            try {
                crc = FileCRC32(entry.absoluteFilePath());
            } catch (const std::exception &) {
                continue;
            }
            // Names are stored with "\", as in "img\a.png*<size>12</size><crc32>...</crc32>".
            // MakeCleanCommands turns them back into "/".
            inventory += QString(relative).replace(u'/', u'\\') + QStringLiteral("*<size>") +
                         QString::number(entry.size()) + QStringLiteral("</size><crc32>") + crc +
                         QStringLiteral("</crc32>") + CRLF;
        }
    }
    return inventory;
}

bool WritePubFiles(const QString &fileName, const QString &inventory)
{
    bool fits = false;
    // ANSI is used only when the text fits into it and the bytes would be read back as ANSI.
    // Otherwise UTF-8 with its mark is written, so that the reader can tell the two apart.
    QByteArray bytes = EncodeText(inventory, TEncoding::ANSI, &fits);
    if (!fits || !ReadsBackAsAnsi(bytes))
        bytes = ByteOrderMark(TEncoding::UTF8) + inventory.toUtf8();
    return WriteFileAtomically(fileName, bytes);
}

// The lines of an inventory as name and value; "*" may stand in a name, so the value starts at
// the last "*<size>".
static QList<std::pair<QString, QString>> InventoryLines(const QString &inventory)
{
    QList<std::pair<QString, QString>> lines;
    for (const QString &line : inventory.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype at = line.lastIndexOf(QLatin1String("*<size>"));
        // Lines without the size mark, or with nothing in front of it, are dropped. The value
        // begins after the "*", that is with "<size>".
        if (at <= 0)
            continue;
        lines.append({line.left(at), line.mid(at + 1)});
    }
    return lines;
}

static QString Part(const QString &value, const QString &tag)
{
    const QString open = u'<' + tag + u'>';
    const qsizetype start = value.indexOf(open);
    const qsizetype end = value.indexOf(QStringLiteral("</") + tag + u'>');
    // This also covers an absent closing tag, whose position is -1. For "<size>12</size>" the
    // start is 0 and the end 8, which leaves 8 - 0 - 6 = 2 characters: "12".
    if (start < 0 || end < start)
        return {};
    return value.mid(start + open.size(), end - start - open.size());
}

// Compares the last published state with the present one. A name found only in the old inventory
// is to be removed from the host; an empty old inventory therefore yields an empty plan.
TCleanPlan MakeCleanCommands(const QString &oldInventory, const QString &newInventory,
                             const QString &criterion)
{
    TCleanPlan plan;
    QHash<QString, QString> current;
    // Names are compared without regard to case, so a file whose name changed only in its case is
    // not put among the removals.
    for (const auto &[name, value] : InventoryLines(newInventory))
        current.insert(name.toLower(), value);
    for (const auto &[name, value] : InventoryLines(oldInventory)) {
        const QString path = QString(name).replace(u'\\', u'/');
        const auto found = current.constFind(name.toLower());
        if (found == current.constEnd()) {
            // Only names inside the published folder, and never the comments' data.
            if (!IsOutsideFolder(path) && !kBlogData.match(path).hasMatch() &&
                !kBuildFolder.match(path).hasMatch())
                plan.removals.append(path);
        } else if (criterion == QLatin1String("size") && *found != value &&
                   Part(*found, QStringLiteral("size")) == Part(value, QStringLiteral("size")) &&
                   Part(*found, QStringLiteral("crc32")) != Part(value, QStringLiteral("crc32"))) {
            // By size alone lftp sees no difference between two versions of equal length. With 120
            // bytes before and after but another checksum, the file is added here so that it is
            // sent all the same.
            plan.resends.append(path);
        }
    }
    return plan;
}

// ---------------------------------------------------------------------------------------------
// Synchronisation

TWinSCPSyncStatus SyncRemote(qint64 *process, const QString &address, const QString &localDir,
                             const QString &remoteDir, const QString &logDir,
                             const QString &criterion, QStringList *output, int resumeThreshold,
                             const TTransferHostOptions &options)
{
    const QString local = WithSlash(localDir);
    const QString logs = WithSlash(logDir);
    const QString remote = remoteDir.trimmed();
    QStringList own;
    QStringList *display = output ? output : &own;
    // The caller's list may already hold lines. Only those from here on go into this run's log
    // copies.
    const qsizetype shownFrom = display->size();
    QStringList raw;
    QStringList replies;
    TXmlLog log;

    QString oldInventory;
    // On a first publication there is no inventory. The old one then stays empty, and nothing is
    // removed or sent again on its account.
    try {
        oldInventory = ReadTextFile(logs + kInventoryName);
    } catch (const std::exception &) {
    }
    // With the criterion "empty" the new inventory is empty, so each name of the old one that
    // passes the checks becomes a removal. No mirror runs, and synced starts as true so that the
    // cleaning is reached.
    const bool emptying = criterion == QLatin1String("empty");
    const QString newInventory = emptying ? QString() : ListPubFiles(local);
    const TCleanPlan clean = MakeCleanCommands(oldInventory, newInventory, criterion);

    TLftpSession session(address, options);
    QString error;
    bool synced = emptying;
    // All runs share one XML log and one list of replies, so the result at the end covers the
    // whole synchronisation.
    const auto addRun = [&](TRun &run, const std::function<bool(const TCommand &)> &ignore = {}) {
        session.Run(run, process, display, local, &raw);
        replies += run.replies;
        log.Add(run, ignore);
    };
    // Each run logs in afresh and starts in the login folder, so each must enter the remote folder
    // again.
    const auto cdFirst = [&](TRun &run) {
        if (!remote.isEmpty())
            run.Add(TCommand::Cd, CdCommand(remote));
    };
    // Nothing to do here: Prepare has filled error, and the steps below are skipped until the
    // error is logged.
    if (!session.Prepare(&error)) {
    } else if (!remote.isEmpty() && !LftpQuoted(remote)) {
        error = _("The folder \"%1\" cannot be named in a transfer script.").arg(remote);
    } else if (!emptying) {
        // The plan: what lftp's own comparison would send.
        TRun plan;
        cdFirst(plan);
        const int pwd = plan.Add(TCommand::Pwd, QStringLiteral("pwd"));
        const QString compare = criterion == QLatin1String("time")
                                    ? QStringLiteral("--only-newer")
                                    : QStringLiteral("--ignore-time");
        // With --dry-run lftp only prints the commands it would carry out. No option to delete is
        // given, since files are removed solely by way of the inventory.
        const int mirror = plan.Add(
            TCommand::Plan,
            QStringLiteral("mirror -R --dry-run --no-perms --no-symlinks %1 -x %2 -x %3 %4 .")
                .arg(compare, *LftpQuoted(QLatin1String(kMirrorExcludeBuild)),
                     *LftpQuoted(QLatin1String(kMirrorExcludeBlog)), *LftpQuoted(local)));
        addRun(plan);
        if (!plan.Failed()) {
            // pwd gives the remote folder as a URL, and the planned mkdir lines start with the
            // same URL. Without its final "/", base can be cut off evenly.
            QString base = plan.commands.at(pwd - 1).lines.value(0).trimmed();
            while (base.endsWith(u'/'))
                base.chop(1);
            QStringList folders;
            QStringList files;
            static const QRegularExpression put(
                QStringLiteral("^(?:get|put)(?: -[a-z])* -O \\S+ file:(\\S+)$"));
            for (const QString &line : plan.commands.at(mirror - 1).lines) {
                // With a base B, "mkdir B/img/a%20b" yields the folder "img/a b": the six
                // characters of "mkdir ", the base and one "/" are cut off and the rest is
                // decoded.
                if (line.startsWith(QLatin1String("mkdir ")) &&
                    line.mid(6).startsWith(base + u'/')) {
                    folders.append(
                        QUrl::fromPercentEncoding(line.mid(6 + base.size() + 1).toUtf8()));
                    continue;
                }
                const QRegularExpressionMatch match = put.match(line);
                if (!match.hasMatch())
                    continue;
                // The names in the plan are percent-encoded, which is why the pattern can treat
                // them as text without blanks. Only after decoding do they compare with the local
                // folder.
                const QString path = QUrl::fromPercentEncoding(match.captured(1).toUtf8());
                if (path.startsWith(local))
                    files.append(path.mid(local.size()));
            }
            // A file already in the plan is not queued twice, and one deleted since the inventory
            // was made is left out.
            for (const QString &file : clean.resends)
                if (!files.contains(file) && QFileInfo::exists(local + file))
                    files.append(file);

            TRun transfer;
            cdFirst(transfer);
            for (const QString &folder : std::as_const(folders)) {
                // One name that cannot be written stops the whole transfer, and it does so before
                // the transfer has sent anything.
                if (IsOutsideFolder(folder) || !LftpQuoted(folder)) {
                    error = _("The file \"%1\" cannot be named in a transfer script.").arg(folder);
                    break;
                }
                transfer.Add(TCommand::Mkdir, QStringLiteral("mkdir -p ") + *LftpQuoted(folder));
            }
            for (const QString &file : std::as_const(files)) {
                if (!error.isEmpty())
                    break;
                const auto source = LftpQuoted(local + file);
                const auto target = LftpQuoted(file);
                const auto part = LftpQuoted(file + QStringLiteral(".filepart"));
                if (IsOutsideFolder(file) || !source || !target || !part) {
                    error = _("The file \"%1\" cannot be named in a transfer script.").arg(file);
                    break;
                }
                const qint64 size = QFileInfo(local + file).size();
                // The threshold is in units of 1024 bytes, and a negative one turns resuming off.
                // With 100, a file of 102401 bytes gets "-c" and continues a partial file left on
                // the host; one of 102400 bytes is sent from the start.
                const bool resume = resumeThreshold >= 0 && size > qint64(resumeThreshold) * 1024;
                TCommand info;
                info.local = local + file;
                info.remote = file;
                info.display =
                    file + QStringLiteral(" | ") + QString::number(size) + QStringLiteral(" B");
                // The file gets its real name only once it is there whole; a host whose rename
                // does not replace a file (SFTP) gets the old one removed first.
                transfer.Add(
                    TCommand::Put,
                    QStringLiteral("put %1%2 -o %3 && (mv %3 %4 || (rm -f %4 && mv %3 %4))")
                        .arg(resume ? QStringLiteral("-c ") : QString(), *source, *part, *target),
                    info);
            }
            if (error.isEmpty()) {
                // With a remote folder the run already holds its cd, so a single command means
                // that there is nothing to send.
                if (transfer.commands.size() > (remote.isEmpty() ? 0 : 1))
                    addRun(transfer);
                // A transfer that was not needed must count as done. Its queued cd never began, so
                // Failed alone would call it failed and the removals would be left out.
                synced =
                    !transfer.Failed() || transfer.commands.size() <= (remote.isEmpty() ? 0 : 1);
            }
        }
    }
    // Removals only follow a synchronisation that went through in this same run.
    if (error.isEmpty() && synced && !clean.removals.isEmpty()) {
        TRun cleaning;
        // Queued before the cd so that the user sees the heading first.
        cleaning.Add(TCommand::Plain, QStringLiteral("echo Cleaning..."));
        cdFirst(cleaning);
        // A name that cannot be quoted is passed over; the other removals still take place.
        for (const QString &name : clean.removals)
            if (const auto quoted = LftpQuoted(name))
                cleaning.Add(TCommand::Rm, QStringLiteral("rm -f ") + *quoted);
        addRun(cleaning);
    }
    if (!error.isEmpty()) {
        display->append(error);
        log.Failure({error});
    }
    const QString xml = log.Finish();
    TWinSCPSyncStatus status = ReadSyncXMLLog(xml, raw);
    QDir().mkpath(logs);
    // The inventory is replaced only after a success. After a failure the old one stays, and the
    // next run works out the same removals again.
    if (status.success && !WritePubFiles(logs + kInventoryName, newInventory)) {
        // Without a new inventory the next run would compare against an outdated state, so this
        // turns the result into a failure although the files are on the host.
        status.success = false;
        status.log += _("The list of the published files could not be written: %1")
                          .arg(QDir::toNativeSeparators(logs + kInventoryName)) +
                      CRLF;
    }
    WriteLogCopies(logs, QStringLiteral("SyncRemote"), display->mid(shownFrom), replies, xml);
    return status;
}

// ---------------------------------------------------------------------------------------------
// The registered runner

static TTransferHostOptions CurrentSiteOptions()
{
    TTransferHostOptions options;
    // Read anew for each call, so a changed setting applies to the next script. Without a current
    // site the default options are used.
    if (const TQxSite *site = QxMainServices().FCurrentSite) {
        options.passive = site->HostFTPPassive();
        // The confirmed fingerprints are kept in one text, separated by blanks.
        options.trusted = site->HostTrustedIdentities().split(u' ', Qt::SkipEmptyParts);
    }
    return options;
}

QString TQxLftpTransferRunner::ExecFTPScriptOnHost(const QString &address, const QString &logDir,
                                                   const QString &remoteDir,
                                                   const QString &commands)
{
    // The leading "::" picks the free function; the bare name would mean this method itself.
    return ::ExecFTPScriptOnHost(address, logDir, remoteDir, commands, CurrentSiteOptions());
}

void InstallHostTransferRunner()
{
    // Static, because only its address is handed over: the object has to outlive this function.
    static TQxLftpTransferRunner runner;
    SetHostTransferRunner(&runner);
}
