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

// A path or name as one argument of a command: enclosed in double quotes. Nothing when it holds
// a line break or a double quote, which would end the argument or the command early and let a
// stored name add commands of its own.
std::optional<QString> TransferArgument(const QString &text);
