#pragma once

// A web host on this computer for transfer scripts: a folder stands for the host's files, and the
// runner applies the commands of each run to it and records the run. Registered as the program's
// transfer runner while it lives.
//
//   FakeTransferRunner host(filePath("host"));
//   site->IS_BackupData(false, true);
//   EXPECT_EQ(host.runs.at(0).remoteDir, "www/site");
//
// Commands: "echo" (recorded), "cd", "rm", "put", and "synchronize local|remote [-options] local
// remote" (files of the "-filemask" masks, all files without one, copied with their subfolders).
// "option", "open", "close" and "exit" are taken without effect. Arguments are separated by
// blanks; double quotes group one and are dropped. Every failure (an unknown command, a missing
// file or folder, an unterminated quote, a path that leaves the host folder) adds its message and
// CR LF to the run's answer, and the run goes on with the next command.

#include "generator/site/uqxHostTransfer.h"

#include <QList>
#include <QString>
#include <QStringList>

class FakeTransferRunner : public TQxHostTransferRunner
{
public:
    explicit FakeTransferRunner(const QString &hostRoot);
    ~FakeTransferRunner() override;

    QString ExecFTPScriptOnHost(const QString &address, const QString &logDir,
                                const QString &remoteDir, const QString &commands) override;

    struct Run
    {
        QString address;
        QString logDir;
        QString remoteDir;
        QString commands;
        QStringList echoes;
    };
    QList<Run> runs;
    // When not empty, every run does nothing and answers it (and CR LF).
    QString failure;
    // The folder that stands for the host's files.
    const QString hostRoot;
};
