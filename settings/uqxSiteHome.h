#pragma once

// The rules of the sites step and the site home that need no window: the text of a site entry in
// the site lists, the entry selected after a delete, what an activation Tag of the site home
// does, the checks of a new site's name and folder, and the advice counter of the site summary.
// The frames only draw and dispatch what these answer.

#include "SharedUni/sNKDateTime.h"

#include <QString>

#include <array>
#include <functional>

class TQxSite;

// Site entries

// The title drawn for a site entry: "   << title >>" for a site template (its folder holds
// "template.ini") unless the site is empty, whose title is drawn in red instead; a title that is
// blank after all that reads "<no title>".
QString SiteEntryTitle(const QString &title, bool bSiteEmpty, bool bTemplate);
// True when the folder of the site file holds "template.ini".
bool IsTemplateSiteFile(const QString &sitefile);
// The folder line of a site entry: the folder of the site file (the site file's name taken off),
// shown as "Zanvo Sites/" + the rest when it lies in the sites folder, every "&" doubled so that
// the label shows it instead of taking it as an accelerator.
QString SiteEntryFolderText(const QString &sitefile, const QString &sitesDir);
// The entry to select once the selected one was deleted from a list of count entries: the one
// before it (at least the first); -1 for the former-sites list when it held fewer than two.
int SiteIndexAfterDelete(bool bFormerSites, int count, int selected);

// Site home

// What the site home does after an activation.
enum class TQxSiteHomeAction {
    None,
    General, // the summary page, as "General" of the side menu
    Backup,
    Restore,
    Git,     // the versioning page
    NewSite, // the new-site wizard
};
// The action of an activation Tag (2 backup, 3 summary, 4 new site, 6 restore, 7 versioning);
// an empty site always goes to the new-site wizard.
TQxSiteHomeAction SiteHomeTagAction(int Tag, bool bSiteEmpty);
// The side-menu entry of an action ("nklGeneral" ...); empty for None and NewSite.
QString SiteHomeMenuEntry(TQxSiteHomeAction action);
// The index of the inner page that a side-menu entry shows: the page named like the entry with
// "nkl" made "tab", compared without case as the frame's names differ in it ("nklGit" shows
// "tabGIT"); -1 for an entry that shows no page.
int SiteHomePageIndex(const QString &menuEntry);
// The side-menu entry that marks an inner page ("tabGIT" is marked by "nklGit"); empty when the
// page has none.
QString SiteHomeMenuEntryOfPage(int pageIndex);
// While a publication runs, the restore, portable-copy and versioning pages are refused.
bool SiteHomePageRefusedWhilePublishing(int pageIndex);

// The dates of the site summary.
enum class TQxSiteHomeDate { LastModification, LastPublication, LastBackup };
// The stored date; false, with value 0, while the site has none.
bool SiteHomeDate(const TQxSite &site, TQxSiteHomeDate which, TDateTime &value);

// New site name and folder

// The result of the checks of a new site's name and folder, in the order the dialog makes them.
struct TQxNewSiteNameCheck
{
    enum TStatus {
        Ok,
        EmptyName,    // no usable folder name: "Please enter a name for your web site"
        ReservedName, // "defaultv..." is the default site's
        NoRootPath,   // no folder chosen yet: the folder browser opens
        FolderExists, // the site folder exists already
        RootMissing,  // the chosen folder is not there: the folder browser opens
    };
    TStatus Status = Ok;
    // The site's folder name and the folder that holds it, each ending with "/" once checked.
    QString Dirname;
    QString RootPath;
    // The warning the dialog shows; empty when accepted.
    QString Message;

    explicit operator bool() const { return Status == Ok; }
};
// The folder name of a site typed as name: its web-safe form.
QString NewSiteDirname(const QString &name);
// The site folder the dialog shows while the name is typed: the root folder and the folder name,
// each ending with "/"; empty while no root folder is known.
QString NewSiteFolderText(const QString &rootPath, const QString &name);
// Checks a typed name against a root folder. A folder name that is empty, made of dots or
// starting with "." is refused as empty, so that no hidden folder nor "." or ".." is ever taken.
TQxNewSiteNameCheck CheckNewSiteName(const QString &name, const QString &rootPath);

// Advice counter

// The fourteen conditions of the advice counter, in the summary's order; true where advice is
// given. The page checks are the site's own: a topic list or advice that is not empty. now is
// the time the picture optimisation's age is counted to.
std::array<bool, 14> SiteAdviceConditions(const TQxSite &site, TDateTime now);
// The number of true conditions.
int SiteAdviceCount(const TQxSite &site, TDateTime now);
// The summary's advice line: N and "advice", or the fully-optimized text for 0.
QString SiteAdviceText(int count);
