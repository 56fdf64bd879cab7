#pragma once

// The file-transfer console of the publication and the host probes: lftp, run with a script of
// its own for each run, and the inventory of the files a publication put on the web host.
//
// A run writes its script into an owner-only temporary file and starts "lftp --norc -f <file>".
// The password never stands in the script, on the command line or in a log: lftp reads it from
// LFTP_PASSWORD, set in the child's environment only. lftp's exit code does not tell whether a
// command failed, so every command stands between "echo @@B <n>" and "|| echo @@F <n>": a run is
// read from those markers, the error lines between them and lftp's session log (the server's
// replies only), and written out as an XML log of our own (elements "session", "failure",
// "message", "upload", "result", "destination", "ls", "files", "file", "filename", "type").
//
// No run accepts any certificate or host key: ProbeHostIdentity fetches the host's, and a run
// goes on only when a certificate authority this program trusts vouches for the certificate or
// its SHA-256 fingerprint is one of the trusted ones of the host settings. The run then pins
// exactly that certificate, or gives ssh a known_hosts file of that run holding only the trusted
// keys.

#include "SharedUni/sNKUtilsProcess.h"
#include "generator/site/uqxHostTransfer.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// The result of a connection test.
struct TWinSCPStatus
{
    bool success = false;
    QString log;      // the failure's messages, each followed by CR LF
    QString pwd;      // the folder the listing was made in
    QString rootdirs; // the folders of the listing, each followed by CR LF
    QString docroot;  // the first known document-root name among them
    bool empty = false;
};

// The result of a synchronisation.
struct TWinSCPSyncStatus
{
    bool success = false;
    QString pubfiles; // the destination of each file sent, each followed by CR LF
    QString log;      // the messages of the failure, each followed by CR LF
};

// What a run needs to know of the host beyond its address (rows of "site.host").
struct TTransferHostOptions
{
    bool passive = true;
    // SHA-256 fingerprints ("SHA256:" and base64) of the certificates and host keys the user
    // confirmed.
    QStringList trusted;
};

// An address "ftp://", "ftps://" or "sftp://" + login + ":" + password + "@" + host[:port].
struct THostAddress
{
    QString scheme; // "ftp", "ftps" or "sftp"; empty when the address is not one of them
    QString login;
    QString password; // percent-decoded
    QString host;
    int port = 0; // the scheme's own port when the address names none
    bool IsValid() const { return !scheme.isEmpty() && !host.isEmpty(); }
};
THostAddress ParseHostAddress(const QString &address);

// The identity a host shows: its SSH host keys or its TLS certificate.
struct THostIdentity
{
    bool reached = false;
    QString error;
    QStringList fingerprints; // SHA-256, "SHA256:" + base64 without padding
    // SSH: the known_hosts lines of the keys, in the order of fingerprints.
    QStringList knownHosts;
    // TLS: the certificate's SHA-1 as lftp names it (upper-case hexadecimal pairs joined by
    // ":"), and whether a certificate authority the program trusts vouches for it.
    QString sha1;
    bool authorityTrusted = false;
};
// Plain FTP has no identity: reached with nothing else set.
THostIdentity ProbeHostIdentity(const QString &address, int timeoutMs = 10000);

// How a run may reach the host: empty error when it may.
struct THostTrust
{
    QString error;
    QString knownHosts; // SSH: the file content for ssh
    QString pinSha1;    // TLS: the certificate to accept although no authority vouches for it
    bool authorityTrusted = false;
};
THostTrust CheckHostIdentity(const QString &address, const TTransferHostOptions &options);

// The line filter of the console's output: the first occurrence of removeText is taken out,
// and a " |" separator is moved to column 60.
QString FilterTransferLine(const QString &line, const QString &removeText);

// Text quoted as one lftp argument; nothing when it cannot stand on a script line.
std::optional<QString> LftpQuoted(const QString &text);

// Runs lftp with the arguments; its exit code, -1 when it could not be started. The output
// lines (as lftp printed them) go to output; environment entries are for the child only.
int ExecWinSCP(qint64 *process, const QStringList &arguments, QStringList *output,
               const QStringList &environment = {}, const TLineFilter &lineFilter = {});
// Writes the script into an owner-only temporary file "_nk..." of the program's temporary
// folder, runs it and deletes the file. -1 also when the file could not be written.
int ExecWinSCPScript(qint64 *process, const QString &script, QStringList *output,
                     const QString &password, const TLineFilter &lineFilter = {});

TWinSCPStatus TestConnection(const QString &address, const QString &logDir, const QString &folder,
                             QStringList *output, const TTransferHostOptions &options = {});
QString ExecFTPScriptOnHost(const QString &address, const QString &logDir, const QString &remoteDir,
                            const QString &commands, const TTransferHostOptions &options = {});
TWinSCPSyncStatus SyncRemote(qint64 *process, const QString &address, const QString &localDir,
                             const QString &remoteDir, const QString &logDir,
                             const QString &criterion, QStringList *output,
                             int resumeThreshold = 10000, const TTransferHostOptions &options = {});

// The inventory of a local folder: "path*<size>N</size><crc32>$XXXXXXXX</crc32>" lines, CR LF.
QString ListPubFiles(const QString &folder);
// The inventory file's bytes: Windows-1252 when every name fits it, else UTF-8 with a mark.
bool WritePubFiles(const QString &fileName, const QString &inventory);

// What the inventories ask of the next synchronisation.
struct TCleanPlan
{
    QStringList removals; // old names no longer published, "/"-separated, inside the folder
    QStringList resends;  // same size, other content (criterion "size" only)
};
TCleanPlan MakeCleanCommands(const QString &oldInventory, const QString &newInventory,
                             const QString &criterion);

// The evaluation of a synchronisation's XML log and output lines.
TWinSCPSyncStatus ReadSyncXMLLog(const QString &xml, const QStringList &output);
// The evaluation of a connection test's XML log.
TWinSCPStatus ReadTestXMLLog(const QString &xml);

// The runner of the server services' scripts, registered at start-up.
class TQxLftpTransferRunner : public TQxHostTransferRunner
{
public:
    QString ExecFTPScriptOnHost(const QString &address, const QString &logDir,
                                const QString &remoteDir, const QString &commands) override;
};
void InstallHostTransferRunner();
