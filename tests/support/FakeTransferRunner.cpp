/*
 * Plays a transfer script against a local folder instead of a real host. A run is recorded first,
 * then its lines are taken one by one: each is split into arguments, its host paths are resolved
 * against a current folder and checked to stay below the root, and the file operation is done on
 * disk. Failures are gathered as text and returned together at the end. The object registers
 * itself on construction and clears the registration on destruction, so one runner should live at
 * a time.
 */
#include "support/FakeTransferRunner.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <optional>

// The root is cleaned of ".." and trailing slashes because onHost() compares path prefixes with it
// as plain text.
FakeTransferRunner::FakeTransferRunner(const QString &root)
    : hostRoot(QDir::cleanPath(root))
{
    QDir().mkpath(hostRoot);
    SetHostTransferRunner(this);
}

FakeTransferRunner::~FakeTransferRunner()
{
    SetHostTransferRunner(nullptr);
}

// The arguments of a command line; nothing for an unterminated quote.
static std::optional<QStringList> Arguments(const QString &line)
{
    QStringList arguments;
    QString current;
    bool inQuotes = false;
    // Tells an argument that has begun from none at all, so "" yields an empty argument while a
    // run of blanks yields nothing.
    bool started = false;
    for (const QChar ch : line) {
        // A quote only toggles grouping and may stand inside a word: a"b c"d gives the single
        // argument ab cd.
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

// The files of the folder (relative paths, subfolders included) that match one of the masks.
static QStringList MatchingFiles(const QString &folder, const QStringList &masks)
{
    // The whole list is gathered before the caller copies anything, so new files cannot disturb
    // the walk.
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // A mask is held against the bare file name, so *.txt also finds sub/a.TXT.
        const QString name = QFileInfo(path).fileName();
        bool matches = masks.isEmpty();
        for (const QString &mask : masks)
            matches =
                matches ||
                QRegularExpression::fromWildcard(mask, Qt::CaseInsensitive).match(name).hasMatch();
        if (matches)
            files.append(QDir(folder).relativeFilePath(path));
    }
    return files;
}

static bool CopyReplacing(const QString &from, const QString &to)
{
    QDir().mkpath(QFileInfo(to).absolutePath());
    // QFile::copy() refuses an existing target, so the old file has to go first.
    QFile::remove(to);
    return QFile::copy(from, to);
}

QString FakeTransferRunner::ExecFTPScriptOnHost(const QString &address, const QString &logDir,
                                                const QString &remoteDir, const QString &commands)
{
    runs.append(Run{address, logDir, remoteDir, commands, {}});
    Run &run = runs.last();
    if (!failure.isEmpty())
        return failure + QStringLiteral("\r\n");

    QString errors;
    const auto fail = [&errors](const QString &message) {
        errors += message + QStringLiteral("\r\n");
    };
    // A host path below the host folder; nothing when it leaves it.
    QString cwd;
    const auto onHost = [this, &cwd](const QString &path) -> std::optional<QString> {
        const QString relative = path.startsWith(u'/') ? path : cwd + u'/' + path;
        const QString full = QDir::cleanPath(hostRoot + u'/' + relative);
        // The slash in the prefix keeps a sibling out: with the root /tmp/host, the path
        // ../host2/a cleans to /tmp/host2/a, which begins with the root's text but is refused.
        if (full != hostRoot && !full.startsWith(hostRoot + u'/'))
            return std::nullopt;
        return full;
    };
    // A bad start folder is only reported; the commands still run, from the host's root.
    if (!remoteDir.isEmpty()) {
        if (!onHost(remoteDir) || !QFileInfo(*onHost(remoteDir)).isDir())
            fail(QStringLiteral("No such folder: ") + remoteDir);
        else
            cwd = remoteDir;
    }

    for (const QString &line : commands.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        // Taken before the quotes are read, so an echoed text may hold an unpaired quote.
        if (line.startsWith(QLatin1String("echo "))) {
            run.echoes.append(line.mid(5));
            continue;
        }
        const std::optional<QStringList> parsed = Arguments(line);
        if (!parsed || parsed->isEmpty()) {
            fail(QStringLiteral("Cannot read the command: ") + line);
            continue;
        }
        QStringList arguments = *parsed;
        const QString command = arguments.takeFirst();
        if (command == QLatin1String("option") || command == QLatin1String("open") ||
            command == QLatin1String("close") || command == QLatin1String("exit"))
            continue;
        if (command == QLatin1String("cd") && arguments.size() == 1) {
            // The folder is stored relative to the root, so a later relative path is joined to it
            // and checked again.
            const std::optional<QString> folder = onHost(arguments.at(0));
            if (!folder || !QFileInfo(*folder).isDir())
                fail(QStringLiteral("No such folder: ") + arguments.at(0));
            else
                cwd = QDir(hostRoot).relativeFilePath(*folder);
        } else if (command == QLatin1String("rm") && arguments.size() == 1) {
            const std::optional<QString> file = onHost(arguments.at(0));
            if (!file || !QFile::remove(*file))
                fail(QStringLiteral("Cannot remove: ") + arguments.at(0));
        } else if (command == QLatin1String("put") && arguments.size() == 1) {
            // Only the file name is kept: the upload lands in the current host folder, whatever
            // local folder it came from.
            const std::optional<QString> target = onHost(QFileInfo(arguments.at(0)).fileName());
            if (!target || !CopyReplacing(arguments.at(0), *target))
                fail(QStringLiteral("Cannot upload: ") + arguments.at(0));
        } else if (command == QLatin1String("synchronize") && arguments.size() >= 3) {
            const QString direction = arguments.takeFirst();
            QStringList masks;
            QStringList folders;
            for (const QString &argument : arguments) {
                // -filemask=*.ini;*.txt becomes two masks; other options are skipped, and what is
                // left must be the local and the remote folder, in that order.
                if (argument.startsWith(QLatin1String("-filemask=")))
                    masks = argument.mid(10).split(u';', Qt::SkipEmptyParts);
                else if (!argument.startsWith(u'-'))
                    folders.append(argument);
            }
            const std::optional<QString> remote =
                folders.size() == 2 ? onHost(folders.at(1)) : std::nullopt;
            if (!remote ||
                (direction != QLatin1String("local") && direction != QLatin1String("remote"))) {
                fail(QStringLiteral("Cannot read the command: ") + line);
                continue;
            }
            const QString local = folders.at(0);
            // The direction names the side that is changed: local copies from the host, remote
            // copies to it.
            const bool fetch = direction == QLatin1String("local");
            const QString from = fetch ? *remote : local;
            const QString to = fetch ? local : *remote;
            if (!QFileInfo(from).isDir()) {
                fail(QStringLiteral("No such folder: ") + (fetch ? folders.at(1) : local));
                continue;
            }
            QDir().mkpath(to);
            for (const QString &file : MatchingFiles(from, masks))
                if (!CopyReplacing(from + u'/' + file, to + u'/' + file))
                    fail(QStringLiteral("Cannot copy: ") + file);
        } else {
            fail(QStringLiteral("Unknown command: ") + line);
        }
    }
    return errors;
}
