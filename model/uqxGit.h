#pragma once

// The versions of a site: branches of a git repository in the site folder, kept by running the
// git program and reading what it prints.
//
// Every run is bounded and checked: git is started as a program with an argument list (never a
// shell), with the repository's hooks, its file-system monitor, its pager and its filter drivers
// switched off, without prompts and with untranslated messages, and it is stopped when it runs
// past its time limit. A run whose exit code is not 0 fails, and the sequence it belongs to stops
// there: a refused checkout never passes as done. The log list (optional) receives ">>> " and the
// command line of each run, then the lines git printed.

#include <QString>
#include <QStringList>

// The outcome of a git operation: whether every command ran and succeeded, and when not, the
// last lines git printed for the command that failed (or why it could not run).
struct TGitResult
{
    bool Ok = true;
    QStringList Error;
    explicit operator bool() const { return Ok; }
};

// The time limits of git runs in milliseconds: most commands, and "add" and "commit", which
// read and write every file of a large site.
struct TGitTimeouts
{
    int CommandMs = 120000;
    int AddCommitMs = 600000;
};
TGitTimeouts GitTimeouts();
// Tests shorten the limits so that a stopped run takes no minutes; returns the previous ones.
TGitTimeouts SetGitTimeouts(const TGitTimeouts &timeouts);

// The name of the first version of a site.
inline constexpr const char *kFirstVersionName = "version-1";

// Runs one git command in the site folder (with or without a final "/"). `output` (optional)
// receives git's lines only. The command fails when git cannot be started, runs past timeoutMs
// (0: the command limit) or ends with an exit code other than 0.
TGitResult RunGit(const QString &siteFolder, const QStringList &arguments, QStringList *log,
                  QStringList *output = nullptr, int timeoutMs = 0);
// Runs the commands in order, stopping at the first that fails.
TGitResult RunGitCommands(const QString &siteFolder, const QList<QStringList> &commands,
                          QStringList *log, QStringList *output = nullptr);

// Starts versioning: writes ".gitignore", makes the repository with its first version and
// commits the whole site into it. On a folder that holds a repository already, the ignore file is
// replaced and the commands run again.
TGitResult GitInitVersioning(const QString &siteFolder, QStringList *log);
// Ends versioning: deletes ".git" and ".gitignore" of the site folder; the files of the site stay
// as the active version has them. Links inside ".git" are removed, never followed.
void GitRemoveVersioning(const QString &siteFolder);
// Records every change of a versioned site folder in a commit "<time stamp> save website
// changes"; a folder without changes commits nothing and is no failure.
TGitResult GitSaveChanges(const QString &siteFolder, QStringList *log = nullptr);
// A new version based on the active one, which it then becomes; the site's files do not change.
// A refused name runs nothing.
TGitResult GitCreateVersion(const QString &siteFolder, const QString &name, QStringList *log);
// Renames a version; the new name is checked as for a new version.
TGitResult GitRenameVersion(const QString &siteFolder, const QString &oldName,
                            const QString &newName, QStringList *log);
// Deletes a version with its own commits.
TGitResult GitDeleteVersion(const QString &siteFolder, const QString &name, QStringList *log);
// Commits the active version's changes, then makes the named version the working copy.
TGitResult GitSwitchVersion(const QString &siteFolder, const QString &name, QStringList *log);
// The branch list: one line per version, the active one "* name", the others "  name".
TGitResult GitListVersions(const QString &siteFolder, QStringList *log, QStringList *output);

// Whether a typed name may name a version: at least two characters, ASCII letters, digits, "/",
// "_" and "-" but for the last one, which is neither "/" nor "."; no leading "/" or "-", no "//".
bool IsValidVersionName(const QString &name);
// The bare name of a branch list line or of a typed name: blanks and asterisks around it gone.
QString NormalizeVersionName(const QString &text);

// The time stamp that begins every commit message: UTC, "yyyy-mm-ddThh:nn:ssZ".
QString GitCommitStamp();

// Makes a repository that came from elsewhere (a restored backup, a template) safe to run git
// in: its config is rewritten to the keys versioning sets and git's core basics, its hooks are
// deleted and ".git/info/attributes" is removed. False when a file could not be written or
// removed.
bool GitSanitizeRepository(const QString &siteFolder);
