#pragma once

#include <QString>

#include <functional>

class TProgramServices;

// The program folders, decided once at start: where the program's data lies, where its own
// writable files go (settings file, log, temporary folder, downloaded maker files) and where the
// sites are. Every folder ends with "/".
struct TQxProgramFolders
{
    QString ProgramDir; // the folder of the executable
    bool Portable = false;
    QString DataDir; // templates, "ui/", "locale/", the maker's shipped ini files; only read
    // The log, "temp/" and the maker files downloaded again: the user's data folder, beside the
    // executable in portable mode.
    QString WritableDir;
    QString SettingsFile; // "Zanvo.ini": the user's configuration folder, or as WritableDir
    QString LogFile;
    QString TempDir;
    QString UIDir;
    QString LocaleDir;
    QString TemplatesDir;
    QString DocumentsDir; // the user's documents folder; empty when there is none
    QString SitesDir;
    // False when the sites folder could neither be found nor made (outside portable mode).
    bool SitesDirUsable = true;
};

// What the decision looks at; ProgramFolderInputs gives the running program's.
struct TQxFolderInputs
{
    QString ProgramDir;
    QString AppDataDir; // the XDG data home, where an installed data tree may lie
    // The user's own folders of the program: configuration (the settings file) and data (log,
    // temporary folder, downloaded files). Empty: the data folder, when it can be written to.
    QString UserConfigDir;
    QString UserDataDir;
    QString DocumentsDir; // empty when the user has none
    // ZANVO_DATA_DIR and ZANVO_SITES_DIR: a packager's or a test's place for the writable files
    // (the settings file included) and for the sites, above every rule.
    QString WritableDirOverride;
    QString SitesDirOverride;
    // Only the first running instance empties the temporary folder: another one may be using
    // its files.
    bool CleanTempDir = false;
    // Whether files can be made in a folder.
    std::function<bool(const QString &folder)> IsWritable;
};

// The size of the temporary folder's files above which it is emptied at start.
inline constexpr qint64 kTempDirCleanLimit = 10485760;

// Also before the application object exists (the browser engine is set up from the settings
// file before it), but after the organization and application names are set: they name the
// user's configuration and data folders.
TQxFolderInputs ProgramFolderInputs(bool firstInstance);

// Decides the folders and makes those the program writes to: the writable data folder, its
// temporary folder (emptied first when asked and grown above kTempDirCleanLimit), the folder of
// the settings file and the sites folder ([General] "SitesDir" of the settings file). The data
// folder is the XDG data home's "Quorel/Zanvo V13/" when it holds "templates/", else the program
// folder, which portable mode ("Zanvo.portable" beside the executable) always takes. What the
// program writes belongs to the user: the settings file goes to the user's configuration folder
// and the rest to the user's data folder, so that another user (or another home) starts afresh;
// only a portable copy that can write beside itself keeps everything there. Registers the folders
// that no tree deletion may remove.
TQxProgramFolders DecideProgramFolders(const TQxFolderInputs &inputs);

// The checks of the start that may end the run, asked through the services: the stop message
// when no sites folder could be made (the run ends while [General] "CriticalSecurityMode" is
// 1), and the questions when the documents folder is missing or moved since the last run (any
// answer but Yes ends it). The stop message and the question about a moved documents folder are
// warnings, the one about a missing documents folder an error. Stores the documents folder for
// the next run. False when the run must end.
bool ConfirmProgramFolders(TProgramServices &services, const TQxProgramFolders &folders);

// The stop message shown when the program cannot use its folders.
QString CriticalSecurityMessage();

// The start marker "qxstart" of the sites folder, which lives from early in the start until the
// main window exists. A start deletes the marker a failed start left behind, and otherwise makes
// one; the main window deletes it once it exists. Failures are ignored.
void ToggleStartMarker(const QString &sitesDir);
void DeleteStartMarker(const QString &sitesDir);

// A new empty file with a unique name and the prefix in the temporary folder; empty when it
// cannot be made.
QString GetAppTempFileName(const QString &prefix);

// The user's own templates folder's sub-folder `sub` ("fonts", "shopcart"), ending with "/":
// what the user or a site adds to the program's templates goes there, never into the program's
// data folder, which is shared by every user and may be read-only.
QString UserTemplatesFolder(const QString &sub);

// Maker links

// The key in section "General" of the maker settings file of a link number (1 to 100); empty
// for the numbers without one.
QString WebLinkKey(int linkNumber);
// The maker's web site, "https://" + its host name: [General] "MakerWebSite" of the settings
// file, without a final "/".
QString MakerHomeAddress();
// The root address of the placeholder links of model sites: a fixed page of our own web site,
// followed by "?" and the query of the link ("topic-p1", "footerfat_s2" ...). It is the maker's
// home page of the default settings with its final "/", as model pages write it.
extern const QString ModelSitePlaceholderAddress;
// The address of a maker link, ready to open. A link on the maker's web site without a language
// path ("/fr", "/en") gets the user-interface language's (or "$LC" replaced by it; "$NOP$" only
// drops the marker). Without a value the maker's home page, or the empty text with `noDefault`;
// an address elsewhere becomes the maker's home page unless `noDefault` is set.
QString GetWebLinkURL(int linkNumber, bool noDefault = false);

// Downloads the maker settings file "quorel13.ini" again when the maker's copy differs in size
// from ours, unless ours is kept by hand (a non-empty "local" in [General]). The download
// replaces ours only when it is an INI text holding [General]; `timeoutMs` bounds each request.
// True when a new file was stored.
bool RefreshMakerSettings(int timeoutMs);

// Colour scheme

// Decides the dark colour scheme from [General] "AppColorScheme" of the settings file: "auto"
// (the default) follows the desktop's preference, exactly "dark" is dark, anything else light.
bool IsDarkColorScheme();
// The same decision from the setting's value and the desktop's preference.
bool IsDarkColorSchemeFor(const QString &appColorScheme, bool desktopDark);
// The program-wide colour scheme every form colours itself by; light until decided.
bool DarkColorScheme();
void SetDarkColorScheme(bool dark);
// Stores the user's choice, decides the scheme again; true when it changed.
bool SetAppColorScheme(const QString &value);
// With "auto", decides the scheme again after the desktop changed its settings; true when it
// changed.
bool RefreshAutoColorScheme();
