#pragma once

#include <QList>
#include <QString>

class TQxSiteLock;
class TQxSiteMetaList;

// Backups of several sites in one go: the rows of the list of sites, the archive names, and the
// backup values written back into the documents of sites that are not the open one.

// One row of the list: a site of the recently used ones with the backup values to use for it.
struct TQxMultiBackupEntry
{
    QString folder;   // the site folder, with a final separator
    QString sitefile; // the site document
    QString title;
    QString name;     // archive name without ".wga"
    QString password; // in clear
    QString comment;
};

// The rows for the entries of a site list, in list order; entries whose document is gone are
// left out. A site without a stored backup name is proposed its title with dashes for blanks.
QList<TQxMultiBackupEntry> MultiBackupEntries(const TQxSiteMetaList &sites);

// The archive file name for a backup name in the folder (with a final separator): the name +
// ".wga" when no file has it, else the name with "-" and a four-digit counter from 0001 before
// ".wga", the first that is free.
QString UniqueBackupFileName(const QString &folder, const QString &name);

// A fresh temporary archive name in the folder, reserved by an empty file so that two windows
// backing up into one folder never share it.
QString ReserveTemporaryArchive(const QString &folder);

// Moves the finished temporary archive onto its final name in one rename. With bOverwrite an
// existing archive of that name is replaced atomically; without it the archive never replaces
// another: should a file of that name have appeared meanwhile, the next free counter name is
// taken. Returns the final file name; empty when the move failed (the temporary archive stays).
QString MoveArchiveIntoPlace(const QString &tempArchive, const QString &folder, const QString &name,
                             bool bOverwrite);

// The outcome of writing the backup values into another site's document.
enum class TQxOtherSiteUpdate {
    Updated,   // a value differed; the document was saved (its previous state kept as ".bak")
    Unchanged, // the document held the values already
    Locked,    // the site is open in another window: nothing was written
    Failed,    // the document could not be opened or saved: nothing was written
};

// Writes the backup name, password and comment, with the backup date, into the document of a
// site that is not the open one, through the site's own atomic save. The site's lock is taken
// for the time of the write so that no other window opens it meanwhile, unless the caller holds
// it already (heldLock).
TQxOtherSiteUpdate UpdateOtherSiteBackupValues(const TQxMultiBackupEntry &entry,
                                               TQxSiteLock *heldLock = nullptr);
