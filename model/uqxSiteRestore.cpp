// The restore of a site backup once its archive is unpacked: swapping the old site for the
// restored one, opening it, and putting the old site back when anything fails.
#include "model/uqxSiteRestore.h"

#include "SharedUni/sNKUtilsText.h"
#include "locale/uqxTranslate.h"
#include "model/uqxGit.h"
#include "model/uqxSite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <filesystem>
#include <system_error>
#include <vector>

std::function<bool(const QString &from, const QString &to)> SiteRestoreRenameHook;

QStringList SiteDocumentNames()
{
    QStringList names;
    for (int version = 13; version >= 4; --version)
        names.append(QStringLiteral("site%1.xml").arg(version));
    names.append(QStringLiteral("site.xml"));
    return names;
}

namespace {

bool EntryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool IsRealDir(const QString &path)
{
    const QFileInfo info(path);
    return info.isDir() && !info.isSymLink();
}

// A rename onto a free name, never a copy: a copy could neither be atomic nor be undone simply.
bool RenameEntry(const QString &from, const QString &to)
{
    if (SiteRestoreRenameHook)
        return SiteRestoreRenameHook(from, to);
    if (EntryExists(to))
        return false;
    std::error_code error;
    std::filesystem::rename(QFile::encodeName(from).toStdString(),
                            QFile::encodeName(to).toStdString(), error);
    return !error;
}

bool RemoveEntry(const QString &path)
{
    if (IsRealDir(path))
        return QDir(path).removeRecursively();
    return !EntryExists(path) || QFile::remove(path);
}

// The first site document present in the folder, newest version first; empty when none is.
QString FirstDocument(const QString &folder)
{
    for (const QString &name : SiteDocumentNames()) {
        if (QFileInfo(folder + u'/' + name).isFile())
            return name;
    }
    return QString();
}

// The renames of one swap, noted so that they can be undone in reverse order. Paths are
// relative: an entry moves between the site folder, the unpack folder and the recovery folder.
class TSiteSwap
{
public:
    TSiteSwap(const QString &site, const QString &unpacked, const QString &recovery)
        : FSite(site)
        , FUnpacked(unpacked)
        , FRecovery(recovery)
    {}

    // Moves an entry of the site folder into the recovery folder.
    bool PutAside(const QString &rel)
    {
        const QString aside = FRecovery + u'/' + rel;
        if (!QDir().mkpath(QFileInfo(aside).absolutePath()) ||
            !RenameEntry(FSite + u'/' + rel, aside)) {
            FFailed = FSite + u'/' + rel;
            return false;
        }
        FSteps.push_back({false, rel});
        return true;
    }

    // Moves the unpacked entries below rel into the site folder: a folder the site lacks goes in
    // whole, a folder both hold is merged, and an entry of the site in the way is put aside.
    bool MoveIn(const QString &rel = QString())
    {
        const QString from = rel.isEmpty() ? FUnpacked : FUnpacked + u'/' + rel;
        const QStringList names = QDir(from).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : names) {
            const QString entry = rel.isEmpty() ? name : rel + u'/' + name;
            const QString target = FSite + u'/' + entry;
            if (IsRealDir(FUnpacked + u'/' + entry) && IsRealDir(target)) {
                if (!MoveIn(entry))
                    return false;
                continue;
            }
            if (EntryExists(target) && !PutAside(entry))
                return false;
            if (!RenameEntry(FUnpacked + u'/' + entry, target)) {
                FFailed = target;
                return false;
            }
            FSteps.push_back({true, entry});
        }
        return true;
    }

    // Puts every moved entry back where it was; false when one could not be.
    bool Undo()
    {
        bool complete = true;
        for (auto step = FSteps.rbegin(); step != FSteps.rend(); ++step) {
            const bool undone =
                step->placed ? RenameEntry(FSite + u'/' + step->rel, FUnpacked + u'/' + step->rel)
                             : RenameEntry(FRecovery + u'/' + step->rel, FSite + u'/' + step->rel);
            complete = undone && complete;
        }
        FSteps.clear();
        return complete;
    }

    QString Failed() const { return FFailed; }

private:
    struct TStep
    {
        // Moved in from the unpack folder; otherwise put aside into the recovery folder.
        bool placed;
        QString rel;
    };

    QString FSite;
    QString FUnpacked;
    QString FRecovery;
    QString FFailed;
    std::vector<TStep> FSteps;
};

QString CleanFolder(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(QString(folder).replace(u'\\', u'/')).absoluteFilePath());
}

TQxRestoreOutcome RestoreIntoCurrentSite(const TQxRestoreRequest &request,
                                         const TQxRestoreHost &host)
{
    TQxRestoreOutcome outcome;
    const QString site = CleanFolder(request.SiteFolder);
    // Never the site's own "_temp": that folder may hold the user's files, and is emptied by
    // nobody here.
    QTemporaryDir unpackDir(site + QStringLiteral("/.restore-XXXXXX"));
    if (!unpackDir.isValid()) {
        outcome.Error =
            FormatText(_("The folder %s could not be created."), QDir::toNativeSeparators(site));
        return outcome;
    }
    const QString unpacked = unpackDir.path();
    outcome.Attempted = true;
    outcome.Error = TQxSite::RestoreSite(request.ArchiveFileName, unpacked, request.OnProgress, {},
                                         request.OnPassword);
    if (!outcome.Error.isEmpty())
        return outcome;

    if (request.IntoActiveVersion) {
        // The site keeps its own repository: the archive's one does not come in.
        if (!RemoveEntry(unpacked + QStringLiteral("/.git")) ||
            !RemoveEntry(unpacked + QStringLiteral("/.gitignore"))) {
            outcome.Error = FormatText(_("The backup could not be restored: %s could not be replaced."),
                                       QDir::toNativeSeparators(unpacked + QStringLiteral("/.git")));
            return outcome;
        }
    } else if (EntryExists(unpacked + QStringLiteral("/.git")) &&
               !GitSanitizeRepository(unpacked)) {
        // A repository from elsewhere may carry hooks and settings that run commands: it is
        // made safe before any git command can see it, or it does not come in.
        outcome.Error = FormatText(_("The backup could not be restored: %s could not be replaced."),
                                   QDir::toNativeSeparators(site + QStringLiteral("/.git")));
        return outcome;
    }

    QTemporaryDir recoveryDir(site + QStringLiteral("/.recovery-XXXXXX"));
    if (!recoveryDir.isValid()) {
        outcome.Error =
            FormatText(_("The folder %s could not be created."), QDir::toNativeSeparators(site));
        return outcome;
    }
    // Removed by hand: only once the restored site has opened, or once everything is back.
    recoveryDir.setAutoRemove(false);
    const QString recovery = recoveryDir.path();

    if (host.CloseSite && !host.CloseSite(true)) {
        QDir(recovery).removeRecursively();
        outcome.Error = _("The open site could not be closed: the backup was not restored.");
        return outcome;
    }

    QStringList oldParts = {QStringLiteral("Data"), QStringLiteral("Preview"),
                            QStringLiteral("Publish")};
    oldParts += SiteDocumentNames();
    if (!request.IntoActiveVersion)
        oldParts += {QStringLiteral(".git"), QStringLiteral(".gitignore")};
    oldParts.removeDuplicates();

    TSiteSwap swap(site, unpacked, recovery);
    bool swapped = true;
    for (const QString &part : oldParts) {
        if (EntryExists(site + u'/' + part) && !swap.PutAside(part)) {
            swapped = false;
            break;
        }
    }
    swapped = swapped && swap.MoveIn();

    QString failure;
    if (!swapped) {
        failure = FormatText(_("The backup could not be restored: %s could not be replaced."),
                             QDir::toNativeSeparators(swap.Failed()));
    } else {
        const QString document = FirstDocument(site);
        const bool opened =
            !document.isEmpty() && host.OpenSite &&
            host.OpenSite(site + u'/' + document, document != QLatin1String("site13.xml"));
        if (!opened) {
            failure = _("The restored site could not be opened: the previous site was put back.");
        } else {
            outcome.Restored = true;
            outcome.OpenedDocument = site + u'/' + FirstDocument(site);
        }
    }

    if (outcome.Restored) {
        // Gone before the commit of the active version, which would record them otherwise.
        QDir(recovery).removeRecursively();
        unpackDir.remove();
        if (request.IntoActiveVersion && host.SaveSite && !host.SaveSite())
            outcome.Error = _("The backup was restored, but the site could not be saved.");
        return outcome;
    }

    outcome.Error = failure;
    if (!swap.Undo()) {
        // What could not be put back stays where the user can find it.
        unpackDir.setAutoRemove(false);
        outcome.Error += QStringLiteral("\r\n") +
                         FormatText(_("The replaced files are kept in %s."),
                                    QDir::toNativeSeparators(recovery));
    } else {
        QDir(recovery).removeRecursively();
    }
    const QString oldDocument = FirstDocument(site);
    if (!oldDocument.isEmpty() && host.OpenSite)
        host.OpenSite(site + u'/' + oldDocument, false);
    return outcome;
}

TQxRestoreOutcome RestoreIntoNewSite(const TQxRestoreRequest &request, const TQxRestoreHost &host)
{
    TQxRestoreOutcome outcome;
    const QString target = CleanFolder(request.SiteFolder);
    // A new site goes only into a folder of its own: a folder that holds anything is not
    // emptied for it.
    const bool existed = QFileInfo(target).isDir();
    if (EntryExists(target) &&
        (!existed ||
         !QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                 QDir::NoDotAndDotDot).isEmpty())) {
        outcome.Error = FormatText(_("The folder %s is not empty: the backup was not restored."),
                                   QDir::toNativeSeparators(target));
        return outcome;
    }
    outcome.Attempted = true;
    outcome.Error = TQxSite::RestoreSite(request.ArchiveFileName, target, request.OnProgress, {},
                                         request.OnPassword);
    // The folder goes back to what it was: missing, or empty.
    const auto dropTarget = [&] {
        QDir(target).removeRecursively();
        if (existed)
            QDir().mkdir(target);
    };
    if (!outcome.Error.isEmpty()) {
        dropTarget();
        return outcome;
    }
    if (host.CloseSite && !host.CloseSite(false)) {
        dropTarget();
        outcome.Error = _("The open site could not be closed: the backup was not restored.");
        return outcome;
    }
    QString document = QStringLiteral("site13.xml");
    bool older = false;
    if (!QFileInfo(target + QStringLiteral("/site13.xml")).isFile()) {
        const QString found = FirstDocument(target);
        if (!found.isEmpty()) {
            document = found;
            older = true;
        }
    }
    const bool opened = host.OpenSite && host.OpenSite(target + u'/' + document, older);
    TQxSite *site = opened && host.CurrentSite ? host.CurrentSite() : nullptr;
    if (!site) {
        dropTarget();
        outcome.Error = _("The restored site could not be opened.");
        return outcome;
    }
    site->SetName(request.NewSiteName);
    // A copy is a site of its own: it must not share the backed-up site's identity.
    site->SetUniqueID(QString());
    site->UniqueID();
    if (host.SaveSite && !host.SaveSite()) {
        outcome.Error = site->SaveError();
        return outcome;
    }
    outcome.Restored = true;
    outcome.OpenedDocument = target + QStringLiteral("/site13.xml");
    return outcome;
}

} // namespace

TQxRestoreOutcome RestoreArchive(const TQxRestoreRequest &request, const TQxRestoreHost &host)
{
    if (request.ArchiveFileName.isEmpty() || !QFileInfo(request.ArchiveFileName).isFile())
        return {};
    return request.IntoCurrentSite ? RestoreIntoCurrentSite(request, host)
                                   : RestoreIntoNewSite(request, host);
}
