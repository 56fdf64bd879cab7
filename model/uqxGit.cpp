#include "model/uqxGit.h"

#include "SharedUni/sNKUtilsProcess.h"

#include <QDateTime>

bool GitSaveChanges(const QString &siteFolder, QStringList *output)
{
    // git runs as a program with its arguments, never through a shell: the folder name and the
    // message cannot turn into commands. The child does not start in the site folder: "-C" says
    // where the repository is.
    QStringList lines;
    const QString git = QStringLiteral("git");
    const int added = RunProcessCaptured(
        git, {QStringLiteral("-C"), siteFolder, QStringLiteral("add"), QStringLiteral("-A")},
        &lines, siteFolder);
    if (added != 0) {
        if (output)
            *output += lines;
        return false;
    }
    const QString message =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) +
        QStringLiteral(" save website changes");
    QStringList status;
    RunProcessCaptured(
        git,
        {QStringLiteral("-C"), siteFolder, QStringLiteral("status"), QStringLiteral("--porcelain")},
        &status, siteFolder);
    status.removeAll(QString());
    if (status.isEmpty()) {
        if (output)
            *output += lines;
        return true;
    }
    const int committed =
        RunProcessCaptured(git,
                           {QStringLiteral("-C"), siteFolder, QStringLiteral("commit"),
                            QStringLiteral("-q"), QStringLiteral("-m"), message},
                           &lines, siteFolder);
    if (output)
        *output += lines;
    return committed == 0;
}
