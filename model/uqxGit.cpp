#include "model/uqxGit.h"

#include "SharedUni/sNKUtilsProcess.h"
#include "SharedUni/sNKUtilsText.h"
#include "locale/uqxTranslate.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>

using namespace Qt::StringLiterals;

static TGitTimeouts &CurrentTimeouts()
{
    static TGitTimeouts timeouts;
    return timeouts;
}

TGitTimeouts GitTimeouts()
{
    return CurrentTimeouts();
}

TGitTimeouts SetGitTimeouts(const TGitTimeouts &timeouts)
{
    const TGitTimeouts previous = CurrentTimeouts();
    CurrentTimeouts() = timeouts;
    return previous;
}

// How many of git's lines a failure keeps for the message: the reason is at the end.
static constexpr int kErrorLines = 8;

static QString FolderWithoutSlash(const QString &siteFolder)
{
    QString folder = QDir::cleanPath(QDir::fromNativeSeparators(siteFolder));
    while (folder.size() > 1 && folder.endsWith(u'/'))
        folder.chop(1);
    return folder;
}

// An empty folder of our own that core.hooksPath points at, so that no hook of the repository
// (nor of the user's global settings) ever runs from our commands. It lives as long as the
// program does.
static QString EmptyHooksFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + u"/zanvo-nohooks-XXXXXX"_s);
    return folder.isValid() ? folder.path() : QDir::tempPath() + u"/zanvo-nohooks-missing"_s;
}

// The settings every run starts with, before its own arguments.
static QStringList SafetyOptions(const QString &folder)
{
    return {u"-c"_s, u"core.hooksPath="_s + EmptyHooksFolder(),
            u"-c"_s, u"core.fsmonitor=false"_s,
            u"-c"_s, u"core.pager=cat"_s,
            u"-c"_s, u"commit.gpgSign=false"_s,
            u"-c"_s, u"color.ui=false"_s,
            u"-C"_s, folder};
}

// The environment of every run: no question on a terminal, no system-wide settings, messages
// as git writes them, and the repository of the site folder itself, whatever its config says
// about its working tree and whatever repository may enclose the folder.
static QStringList GitEnvironment(const QString &folder)
{
    return {u"GIT_TERMINAL_PROMPT=0"_s, u"GIT_CONFIG_NOSYSTEM=1"_s, u"LC_ALL=C"_s,
            u"GIT_DIR="_s + folder + u"/.git"_s, u"GIT_WORK_TREE="_s + folder};
}

// The command line as a reader would type it, for the log only: nothing is ever run from it.
static QString CommandLineText(const QStringList &parts)
{
    QStringList shown;
    for (const QString &part : parts) {
        if (part.isEmpty() || part.contains(u' ') || part.contains(u'"'))
            shown.append(u'"' + QString(part).replace(u"\""_s, u"\\\""_s) + u'"');
        else
            shown.append(part);
    }
    return shown.join(u' ');
}

// The output of a run and how it ended.
struct TGitRun
{
    int ExitCode = -1;
    QStringList Lines;
    QString StartError;
};

static TGitRun RunGitProcess(const QString &folder, const QStringList &arguments, int timeoutMs)
{
    TGitRun run;
    run.ExitCode = RunProcessCaptured(u"git"_s, arguments, &run.Lines, folder, nullptr, {},
                                      &run.StartError, timeoutMs, GitEnvironment(folder));
    return run;
}

// The filter drivers the repository's settings (and the user's) define: a clean or smudge
// command of a foreign repository would run on "add" or "checkout". Every run switches them off.
static QStringList FilterOverrides(const QString &folder)
{
    const TGitRun run =
        RunGitProcess(folder,
                      SafetyOptions(folder) + QStringList{u"config"_s, u"--name-only"_s,
                                                          u"--get-regexp"_s, u"^filter\\."_s},
                      GitTimeouts().CommandMs);
    QStringList options;
    QStringList seen;
    for (const QString &key : run.Lines) {
        const qsizetype last = key.lastIndexOf(u'.');
        if (!key.startsWith(u"filter."_s, Qt::CaseInsensitive) || last <= 7)
            continue;
        const QString name = key.mid(7, last - 7);
        if (seen.contains(name))
            continue;
        seen.append(name);
        for (const char *setting : {".clean=", ".smudge=", ".process=", ".required=false"})
            options << u"-c"_s << u"filter."_s + name + QString::fromLatin1(setting);
    }
    return options;
}

static QStringList LastLines(const QStringList &lines)
{
    QStringList last = lines.mid(std::max<qsizetype>(0, lines.size() - kErrorLines));
    last.removeAll(QString());
    return last;
}

// One run; exit codes in `accepted` count as success and are handed back in `exitCode`.
static TGitResult RunGitChecked(const QString &siteFolder, const QStringList &arguments,
                                QStringList *log, QStringList *output, int timeoutMs,
                                QList<int> accepted = {0}, int *exitCode = nullptr)
{
    const QString folder = FolderWithoutSlash(siteFolder);
    const int limit = timeoutMs > 0 ? timeoutMs : GitTimeouts().CommandMs;
    const QStringList command =
        QStringList{u"git"_s} + SafetyOptions(folder) + FilterOverrides(folder) + arguments;
    if (log)
        log->append(u">>> "_s + CommandLineText(command));
    const TGitRun run = RunGitProcess(folder, command.mid(1), limit);
    if (log)
        *log += run.Lines;
    if (output)
        *output += run.Lines;
    if (exitCode)
        *exitCode = run.ExitCode;

    TGitResult result;
    // Git's own lines are in the log already; a reason of ours is added to them.
    bool ownReason = true;
    if (run.ExitCode == -1) {
        result.Ok = false;
        result.Error = QStringList{FormatText(_("git could not be started: %s"),
                                              run.StartError.section(u"\r\n"_s, 0, 0).trimmed())};
    } else if (run.ExitCode == TIMED_OUT_PROCESS_EXIT_CODE) {
        result.Ok = false;
        result.Error = LastLines(run.Lines);
        result.Error.append(FormatText(_("git did not end within %s seconds and was stopped."),
                                       QString::number((limit + 999) / 1000)));
    } else if (!accepted.contains(run.ExitCode)) {
        result.Ok = false;
        result.Error = LastLines(run.Lines);
        ownReason = result.Error.isEmpty();
        if (ownReason)
            result.Error.append(
                FormatText(_("git ended with the error code %s."), QString::number(run.ExitCode)));
    }
    if (!result && ownReason && log)
        log->append(result.Error.last());
    return result;
}

TGitResult RunGit(const QString &siteFolder, const QStringList &arguments, QStringList *log,
                  QStringList *output, int timeoutMs)
{
    return RunGitChecked(siteFolder, arguments, log, output, timeoutMs);
}

TGitResult RunGitCommands(const QString &siteFolder, const QList<QStringList> &commands,
                          QStringList *log, QStringList *output)
{
    for (const QStringList &arguments : commands) {
        const bool long_ = !arguments.isEmpty() &&
                           (arguments.first() == u"add"_s || arguments.first() == u"commit"_s);
        const TGitResult result =
            RunGit(siteFolder, arguments, log, output, long_ ? GitTimeouts().AddCommitMs : 0);
        if (!result)
            return result;
    }
    return {};
}

// Every command but "init" works on the site folder's own repository only: a ".git" file that
// points elsewhere, or a missing one, would send it to another repository.
static TGitResult RequireRepository(const QString &siteFolder, QStringList *log)
{
    const QFileInfo git(FolderWithoutSlash(siteFolder) + u"/.git"_s);
    if (git.isDir() && !git.isSymLink())
        return {};
    TGitResult refused;
    refused.Ok = false;
    refused.Error = QStringList{_("The site folder holds no repository of its own.")};
    if (log)
        *log += refused.Error;
    return refused;
}

// The message of a commit: the time stamp, then what it records.
static QStringList CommitCommand(const QString &what)
{
    return {u"commit"_s, u"--no-verify"_s, u"--no-gpg-sign"_s, u"-m"_s,
            GitCommitStamp() + u' ' + what};
}

// Stages every change, then commits it unless nothing is staged: a commit without changes is
// git's failure, not ours.
static TGitResult CommitAll(const QString &siteFolder, const QString &what, QStringList *log)
{
    TGitResult result =
        RunGit(siteFolder, {u"add"_s, u"-A"_s}, log, nullptr, GitTimeouts().AddCommitMs);
    if (!result)
        return result;
    int staged = 0;
    result = RunGitChecked(
        siteFolder,
        {u"diff"_s, u"--cached"_s, u"--quiet"_s, u"--no-ext-diff"_s, u"--no-textconv"_s}, log,
        nullptr, 0, {0, 1}, &staged);
    if (!result || staged == 0)
        return result;
    return RunGit(siteFolder, CommitCommand(what), log, nullptr, GitTimeouts().AddCommitMs);
}

// The ignore file lists what a backup leaves out too: generated and temporary folders.
static const char kIgnoreText[] = "\r\n/Backup/\r\n/Data/_frame/_work/\r\n/Design/*.html\r\n"
                                  "/Data/_temp/\r\n/Preview/\r\n/Publish/\r\n*.wga";

static bool WriteIgnoreFile(const QString &folder)
{
    QSaveFile file(folder + u"/.gitignore"_s);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text(kIgnoreText);
    return file.write(text) == text.size() && file.commit();
}

TGitResult GitInitVersioning(const QString &siteFolder, QStringList *log)
{
    const QString folder = FolderWithoutSlash(siteFolder);
    // A ".git" that is a file or a link would make init work elsewhere.
    const QFileInfo git(folder + u"/.git"_s);
    if (git.exists() && (!git.isDir() || git.isSymLink()))
        return RequireRepository(folder, log);
    if (!WriteIgnoreFile(folder)) {
        TGitResult failed;
        failed.Ok = false;
        failed.Error = QStringList{
            FormatText(_("The file %s could not be written."), folder + u"/.gitignore"_s)};
        if (log)
            *log += failed.Error;
        return failed;
    }
    TGitResult result = RunGitCommands(
        folder,
        {{u"init"_s, u"--initial-branch="_s + QString::fromLatin1(kFirstVersionName)},
         {u"config"_s, u"core.autocrlf"_s, u"false"_s},
         {u"config"_s, u"core.eol"_s, u"lf"_s},
         {u"config"_s, u"user.name"_s, u"Zanvo"_s},
         {u"config"_s, u"user.email"_s, u"zanvo@localhost.invalid"_s},
         {u"add"_s, u"."_s}},
        log);
    if (!result)
        return result;
    // The first version exists as a branch only once it has a commit, even for an empty folder.
    QStringList commit = CommitCommand(u"website initial version"_s);
    commit.insert(1, u"--allow-empty"_s);
    return RunGit(folder, commit, log, nullptr, GitTimeouts().AddCommitMs);
}

void GitRemoveVersioning(const QString &siteFolder)
{
    const QString folder = FolderWithoutSlash(siteFolder);
    const QFileInfo git(folder + u"/.git"_s);
    if (git.isSymLink() || git.isFile())
        QFile::remove(git.filePath());
    else if (git.isDir())
        QDir(git.filePath()).removeRecursively();
    QFile::remove(folder + u"/.gitignore"_s);
}

TGitResult GitSaveChanges(const QString &siteFolder, QStringList *log)
{
    if (TGitResult refused = RequireRepository(siteFolder, log); !refused)
        return refused;
    return CommitAll(siteFolder, u"save website changes"_s, log);
}

// What git itself says of a branch name, beyond our own rule: "check-ref-format --branch".
static TGitResult CheckVersionName(const QString &siteFolder, const QString &name, QStringList *log)
{
    if (!IsValidVersionName(name)) {
        TGitResult refused;
        refused.Ok = false;
        refused.Error = QStringList{FormatText(_("%s is not a valid version name."), name)};
        if (log)
            *log += refused.Error;
        return refused;
    }
    return RunGit(siteFolder, {u"check-ref-format"_s, u"--branch"_s, name}, log);
}

// A name read from the branch list: never an option, whatever git printed.
static TGitResult CheckListedName(const QString &name, QStringList *log)
{
    if (!name.isEmpty() && !name.startsWith(u'-'))
        return {};
    TGitResult refused;
    refused.Ok = false;
    refused.Error = QStringList{FormatText(_("%s is not a valid version name."), name)};
    if (log)
        *log += refused.Error;
    return refused;
}

TGitResult GitCreateVersion(const QString &siteFolder, const QString &name, QStringList *log)
{
    const QString bare = NormalizeVersionName(name);
    if (!IsValidVersionName(bare)) {
        TGitResult refused;
        refused.Ok = false;
        refused.Error = QStringList{FormatText(_("%s is not a valid version name."), name)};
        return refused;
    }
    if (TGitResult refused = RequireRepository(siteFolder, log); !refused)
        return refused;
    if (TGitResult refused = CheckVersionName(siteFolder, bare, log); !refused)
        return refused;
    return RunGit(siteFolder, {u"checkout"_s, u"-b"_s, bare}, log);
}

TGitResult GitRenameVersion(const QString &siteFolder, const QString &oldName,
                            const QString &newName, QStringList *log)
{
    const QString old = NormalizeVersionName(oldName);
    if (TGitResult refused = RequireRepository(siteFolder, log); !refused)
        return refused;
    if (TGitResult refused = CheckListedName(old, log); !refused)
        return refused;
    // The new name goes on as typed: a blank or an option in it is refused, never trimmed away.
    if (TGitResult refused = CheckVersionName(siteFolder, newName, log); !refused)
        return refused;
    return RunGit(siteFolder, {u"branch"_s, u"-m"_s, u"--"_s, old, newName}, log);
}

TGitResult GitDeleteVersion(const QString &siteFolder, const QString &name, QStringList *log)
{
    const QString bare = NormalizeVersionName(name);
    if (TGitResult refused = RequireRepository(siteFolder, log); !refused)
        return refused;
    if (TGitResult refused = CheckListedName(bare, log); !refused)
        return refused;
    return RunGit(siteFolder, {u"branch"_s, u"-D"_s, u"--"_s, bare}, log);
}

TGitResult GitSwitchVersion(const QString &siteFolder, const QString &name, QStringList *log)
{
    const QString bare = NormalizeVersionName(name);
    if (TGitResult refused = RequireRepository(siteFolder, log); !refused)
        return refused;
    if (TGitResult refused = CheckListedName(bare, log); !refused)
        return refused;
    if (TGitResult result = CommitAll(siteFolder, u"safe commit before changing branch"_s, log);
        !result)
        return result;
    // The "--" after the name makes it a version, never a file of the site.
    return RunGit(siteFolder, {u"checkout"_s, bare, u"--"_s}, log);
}

TGitResult GitListVersions(const QString &siteFolder, QStringList *log, QStringList *output)
{
    if (TGitResult refused = RequireRepository(siteFolder, log); !refused)
        return refused;
    // Colours and columns of the user's settings would change the lines the list reads.
    QStringList lines;
    TGitResult result =
        RunGit(siteFolder, {u"branch"_s, u"--no-color"_s, u"--no-column"_s}, log, &lines);
    if (output) {
        lines.removeAll(QString());
        *output += lines;
    }
    return result;
}

bool IsValidVersionName(const QString &name)
{
    static const QRegularExpression pattern(
        uR"(^(?!/|.*([.][.])|@{|.*//|.*[\\]|.*[\x00-\x20\x7F]|.*[~^:?*[\]].*|.*[\s]).*^[a-zA-Z0-9/_-]+[^/.]$)"_s);
    // A leading "-" would reach git as an option.
    return !name.startsWith(u'-') && pattern.match(name).hasMatch();
}

QString NormalizeVersionName(const QString &text)
{
    QString name = text.trimmed();
    while (name.startsWith(u'*'))
        name.remove(0, 1);
    while (name.endsWith(u'*'))
        name.chop(1);
    return name.trimmed();
}

QString GitCommitStamp()
{
    return QDateTime::currentDateTimeUtc().toString(u"yyyy-MM-dd'T'HH:mm:ss'Z'"_s);
}

// Sanitizing a foreign repository

// The config of a sanitized repository: git's core basics and what versioning sets, nothing a
// foreign repository could have added (hooks paths, filters, aliases, includes, work trees).
static QByteArray SanitizedConfig(const QString &formatVersion, const QString &objectFormat)
{
    QByteArray text = "[core]\n\trepositoryformatversion = " + formatVersion.toLatin1() +
                      "\n\tfilemode = true\n\tbare = false\n\tlogallrefupdates = true\n"
                      "\tautocrlf = false\n\teol = lf\n"
                      "[user]\n\tname = Zanvo\n\temail = zanvo@localhost.invalid\n";
    if (!objectFormat.isEmpty())
        text += "[extensions]\n\tobjectformat = " + objectFormat.toLatin1() + "\n";
    return text;
}

// One value of a config file, read by git without any repository around it.
static QString ConfigValue(const QString &configFile, const QString &key)
{
    QStringList lines;
    const int code =
        RunProcessCaptured(u"git"_s, {u"config"_s, u"--file"_s, configFile, u"--get"_s, key},
                           &lines, QString(), nullptr, {}, nullptr, GitTimeouts().CommandMs,
                           {u"GIT_CONFIG_NOSYSTEM=1"_s, u"LC_ALL=C"_s, u"GIT_TERMINAL_PROMPT=0"_s});
    return code == 0 && !lines.isEmpty() ? lines.first().trimmed() : QString();
}

bool GitSanitizeRepository(const QString &siteFolder)
{
    const QString git = FolderWithoutSlash(siteFolder) + u"/.git"_s;
    const QFileInfo info(git);
    if (!info.isDir() || info.isSymLink())
        return false;
    bool ok = true;

    const QString configFile = git + u"/config"_s;
    // Only the values git needs to read the repository's own objects are kept.
    QString formatVersion = ConfigValue(configFile, u"core.repositoryformatversion"_s);
    if (formatVersion != u"0"_s && formatVersion != u"1"_s)
        formatVersion = u"0"_s;
    QString objectFormat = ConfigValue(configFile, u"extensions.objectformat"_s).toLower();
    if (objectFormat != u"sha1"_s && objectFormat != u"sha256"_s)
        objectFormat.clear();
    if (!objectFormat.isEmpty())
        formatVersion = u"1"_s;
    QSaveFile config(configFile);
    const QByteArray text = SanitizedConfig(formatVersion, objectFormat);
    if (QFileInfo(configFile).isSymLink())
        QFile::remove(configFile);
    ok = config.open(QIODevice::WriteOnly) && config.write(text) == text.size() &&
         config.commit() && ok;
    // Per-worktree settings would come back through the worktree extension's file.
    if (QFileInfo::exists(git + u"/config.worktree"_s))
        ok = QFile::remove(git + u"/config.worktree"_s) && ok;

    const QString hooks = git + u"/hooks"_s;
    const QFileInfo hooksInfo(hooks);
    if (hooksInfo.isSymLink()) {
        ok = QFile::remove(hooks) && ok;
    } else if (hooksInfo.isDir()) {
        QDir dir(hooks);
        const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                        QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo &entry : entries) {
            if (entry.isDir() && !entry.isSymLink())
                ok = QDir(entry.filePath()).removeRecursively() && ok;
            else
                ok = QFile::remove(entry.filePath()) && ok;
        }
    }
    const QString attributes = git + u"/info/attributes"_s;
    if (QFileInfo(attributes).exists() || QFileInfo(attributes).isSymLink())
        ok = QFile::remove(attributes) && ok;
    return ok;
}
