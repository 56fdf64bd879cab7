#pragma once

// Transfer scripts run on the site's web host: the commands of the file-transfer console
// ("synchronize local", "synchronize remote", "rm", "put", "cd", "echo"), one per line, joined
// by CR LF. The server services fetch and send their data with them, and the host probes upload
// and remove their scripts.
//
// The runner that carries the commands to the host belongs to the publishing layer, which
// registers it at start-up. It connects with the address it is given, checks the host's
// certificate or host key itself (no run may accept any certificate or host key), keeps its
// logs in the log folder it is given, and keeps the password out of every file that outlives
// the run.

#include <QString>

#include <optional>

class TQxHostTransferRunner
{
public:
    TQxHostTransferRunner() = default;
    virtual ~TQxHostTransferRunner();
    TQxHostTransferRunner(const TQxHostTransferRunner &) = delete;
    TQxHostTransferRunner &operator=(const TQxHostTransferRunner &) = delete;

    // Connects to address (scheme "ftp://", "ftps://" or "sftp://", then login, ":", password,
    // "@" and host), changes into remoteDir (none when empty) and runs the commands. Returns the
    // failure messages of the run, each followed by CR LF; empty when the run had none.
    virtual QString ExecFTPScriptOnHost(const QString &address, const QString &logDir,
                                        const QString &remoteDir, const QString &commands) = 0;
};

// The registered runner; until one is registered, a runner whose every run fails because no
// transfer program is there.
TQxHostTransferRunner &HostTransferRunner();
// Registers the runner (null goes back to the one that fails); the caller keeps ownership.
void SetHostTransferRunner(TQxHostTransferRunner *runner);

// How a value stands on a transfer script line.
enum class TTransferValue {
    Bare,   // as it is: the runner's host, folder, login and unencoded password
    Quoted, // as a command's argument, enclosed in double quotes
};

// Whether text may stand on a transfer script line as the given kind of value. A value that
// could end the line early would let a stored name or setting add commands of its own, so no
// value may hold CR, LF or NUL. A quoted argument may not hold a double quote either, which
// would end it, nor the Unicode line breaks U+0085, U+2028 and U+2029.
bool FitsTransferLine(const QString &text, TTransferValue kind);

// A path or name as one argument of a command: enclosed in double quotes. Nothing when it does
// not fit a transfer script line as a quoted argument.
std::optional<QString> TransferArgument(const QString &text);

// The connection address scheme + login + ":" + password + "@" + host that every run uses.
// With encodePassword the password is percent-encoded as a URL's user information (a blank is
// "%20"; a "+" would read back as a "+"), so that any password survives the address.
QString HostConnectionAddress(const QString &scheme, const QString &login,
                              const QString &password, const QString &host, bool encodePassword);
