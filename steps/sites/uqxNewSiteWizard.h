#pragma once

#include "locale/sNKLocale.h"

#include <QList>
#include <QString>

// The decisions of the new-site wizard that need no window: the folder it shows, whether a name
// and a folder may hold a new site, the site's language and the shop's order e-mail.

// The folder the new site will get, as the wizard shows it: with `replacesDefaultSite` (the first
// site replaces the default site in place) the default site's folder under the root; otherwise
// the web-safe form of the name, made unique among the root's folders; empty without a root or a
// name. Every folder shown ends with a separator.
QString NewSiteFolderDisplay(const QString &rootPath, const QString &typedName,
                             bool replacesDefaultSite);

// The web-safe form of a typed site name (dots kept, no trailing "-"): the folder name the site
// gets, before it is made unique.
QString NewSiteWebSafeName(const QString &typedName);

// Why a name and a folder cannot hold a new site, in the order they are checked.
enum class TQxNewSiteRefusal {
    None,
    EmptyName,       // nothing left of the name once made web-safe
    ReservedName,    // "defaultv..." in any case: the names of the default sites
    NoLocation,      // no folder chosen to hold the site
    LocationMissing, // that folder does not exist
    FolderExists,    // the site's own folder exists already
};
struct TQxNewSiteTarget
{
    TQxNewSiteRefusal Refusal = TQxNewSiteRefusal::None;
    QString Name;     // the web-safe name with a final separator
    QString RootPath; // the root with a final separator (empty when none was chosen)
};
TQxNewSiteTarget CheckNewSiteTarget(const QString &typedName, const QString &rootPath);
// The translated warning of a refusal; empty for None.
QString NewSiteRefusalMessage(TQxNewSiteRefusal refusal, const QString &rootPath);

// The shop's order e-mail of a new site: the stored address when it has the program's e-mail
// form (lower case only), else the account's when that one has it, else none.
QString NewSiteOrderEmail(const QString &stored, const QString &accountEmail);
// The e-mail address of the user's online account. This system keeps none: always empty.
QString UserAccountEmail();

// The locales a new site can be made in: the system's locales that have a locale id, one entry
// per id, by name.
QList<RLocaleListEntry> NewSiteLocaleList();
// The entry the list starts on: the locale of the user's country code read as a language code,
// else that of the interface language, else English; -1 when the list holds none of them.
int DefaultNewSiteLocale(const QList<RLocaleListEntry> &list, const QString &countryCode,
                         const QString &uiLanguage);
// The two-letter language of the new site for the chosen locale id; "en" when the id names no
// such language.
QString NewSiteLanguage(quint32 lcid, const QString &uiLanguage);

// The archive a template is restored from: the given one, or, when it brings a repository of its
// own (".git" or ".gitignore" at its top), a copy without it written into scratchDir (an existing
// folder). A template is a start, not a history: the maker's repository must not become the
// user's. Empty, with the reason in error, when the copy could not be made.
QString TemplateArchiveWithoutRepository(const QString &archive, const QString &scratchDir,
                                         QString *error = nullptr);
