#pragma once

// The rules of the sites step that need no window: which list an activation shows, the entry
// selected in a list, the texts of its choices and menus, the question of a delete, the settings
// it keeps, and the start of a second program instance on a site. The frame only dispatches.

#include <QString>
#include <QStringList>

#include <functional>

// What an activation of the sites step shows.
struct TQxSitesActivation
{
    bool ShowFormerSites = false; // the former-sites list rather than the recent one
    bool ShowChoice = false;      // both radio buttons (only with former sites to import)
    int Tag = 0;                  // the Tag after the step's own rule (1: on to the site home)
    bool ShowCancel = false;
};
// formerCount and recentCount are the entries of both lists; onlyRecentIsEmptySite tells that
// the recent list's single entry is a site never worked on.
TQxSitesActivation SitesActivation(int formerCount, int recentCount, bool onlyRecentIsEmptySite,
                                   int Tag);

// Two site files name the same site (compared without case, as the lists store them).
bool SameSiteFile(const QString &a, const QString &b);
// The entry selected when a list is filled: the first whose site file is the open site's, else
// the first; -1 for an empty list.
int SiteEntryToSelect(const QStringList &sitefiles, const QString &openSiteFile);
// A remembered selection after a refresh: capped at the last entry; -1 stays -1.
int CappedSiteIndex(int remembered, int count);

// The captions of the two choices, from their translated texts.
QString ImportChoiceCaption(const QString &translated);
QString OpenChoiceCaption(const QString &translated);
// A menu command followed by the entry's line text in double quotes; the command alone for an
// empty line text.
QString SiteMenuCaption(const QString &command, const QString &lineText);
// The version line of an entry.
QString SiteEntryVersionText(const QString &qxversion);
// The question asked before a site folder is deleted; former sites with local backups (a
// non-empty "Backup" folder) are warned that those go too.
QString SiteDeleteQuestion(const QString &lineText, bool bFormerSites, const QString &sitefile);
// Whether a site folder may be handed to the delete at all: never the sites folder nor a folder
// that holds it (checked before a site object is made on it, which would make its data folders).
bool SiteFolderMayBeDeleted(const QString &sitefile, const QString &sitesDir);
// The page that shows the site in the browser: "Preview/index.html" of its folder.
QString SitePreviewPage(const QString &sitefile);

// Zanvo.ini values of the step.
bool ReadSortMRU();
void WriteSortMRU(bool value);
QString ReadRestoreFromPath();

// A second program instance on a site: the program's own executable with the site file and its
// check token as two arguments, started without a shell.
using TQxStartDetached = std::function<bool(const QString &program, const QStringList &arguments)>;
// Replaces the start (tests record it); an empty function puts back QProcess::startDetached.
void SetStartDetached(TQxStartDetached start);
bool StartSiteInstance(const QString &sitefile);
