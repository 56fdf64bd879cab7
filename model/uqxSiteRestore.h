#pragma once

#include "SharedUni/sNKZipUnzip.h"

#include <QString>
#include <QStringList>

#include <functional>

class TQxSite;

// What a restore asks of the main window: closing the open site, opening a site document and
// saving the open site completely. The main window answers with its own operations; tests with
// a site object of their own.
struct TQxRestoreHost
{
    // Closes the open site; with bDiscardChanges its unsaved changes are dropped without a
    // question. False when the site stays open.
    std::function<bool(bool bDiscardChanges)> CloseSite;
    // Opens a site document; bOpenAfterRestore when it is an older version's, which gets the
    // current name and is converted without questions. False when no site opened.
    std::function<bool(const QString &siteFile, bool bOpenAfterRestore)> OpenSite;
    // The open site, null when none is.
    std::function<TQxSite *()> CurrentSite;
    // Saves the open site completely (with versioning on, a commit of the active version).
    std::function<bool()> SaveSite;
};

struct TQxRestoreRequest
{
    QString ArchiveFileName;
    // The folder restored into: the open site's folder, or the new site's folder (which must not
    // exist yet or be empty).
    QString SiteFolder;
    // Replace the open site, whose folder is SiteFolder; otherwise make a new site there.
    bool IntoCurrentSite = false;
    // Into the current site, keeping its own repository and committing the restored files.
    bool IntoActiveVersion = false;
    // The name a new site is given.
    QString NewSiteName;
    TZFOverallProgressEvent OnProgress;
    TZFPasswordEvent OnPassword;
};

struct TQxRestoreOutcome
{
    // The archive was opened for unpacking (the result panel is to be shown).
    bool Attempted = false;
    // The restored site is the open site.
    bool Restored = false;
    // Why the restore failed; empty on success. With Restored: why the restored site, which is
    // open, could not be saved into the active version.
    QString Error;
    // The site document that was opened from the restored files.
    QString OpenedDocument;
};

// Restores a site backup. The archive is unpacked into a fresh folder of its own; nothing of the
// target changes unless the whole archive came out. Into the current site, the parts of the old
// site that the backup replaces (its data folder, its site documents, the preview and publish
// folders, and its repository unless the active version is kept) are moved by renames into a
// recovery folder of the site folder, the unpacked files are moved in, and the recovery folder
// is deleted only once the restored site has opened. Any failure moves everything back and opens
// the old site again. Into the active version, the restored files are then saved and committed.
// A repository that comes with the archive is made safe before git runs.
TQxRestoreOutcome RestoreArchive(const TQxRestoreRequest &request, const TQxRestoreHost &host);

// The site documents of every major version, newest first ("site13.xml" ... "site4.xml",
// "site.xml").
QStringList SiteDocumentNames();

// When set, every rename of a restore goes through it in place of the file system: lets tests
// make any one of them fail. Answers whether the rename was done.
extern std::function<bool(const QString &from, const QString &to)> SiteRestoreRenameHook;
