#pragma once

#include <QString>

// What the main window needs to open a site: the site to open at start, the site file names of
// the older major versions, the conversion of a site folder written by one of them into a site
// of this version, and the payment modes the program no longer offers. Nothing here asks the
// user: the main window asks and shows the messages from the results.

// True when the site file is one of an older major version: its path does not end with
// "site13.xml".
bool IsOldSiteFile(const QString &path);
// True when the site file is one of versions 5 to 12: its path ends with "site5.xml" ...
// "site12.xml". Their sites keep data of the server services in their design folder.
bool IsMiddleVersionSiteFile(const QString &path);
// The row (1 to 12) of the table of site file names by major version (SiteFileNameForVersion)
// whose name occurs, with case, in the file name of the path; rows 1 to 3 share "site.xml", so
// that name gives 1. Folder names are not looked at: a folder "site.xml.d" says nothing of the
// version of the file inside it. 0 when no older name occurs.
int OldSiteFileRow(const QString &path);
// The default site of a sites folder: its "defaultV13/site13.xml".
QString DefaultSiteFile(const QString &sitesFolder);

// Gives an older site file its name of this version in place: the old name of its row becomes
// "site13.xml" (first occurrence, ignoring case) and the file is moved; sites of versions 1 to 3
// get their text converted to UTF-8 first (ConvertSiteCodePage). The new path, or empty when the
// file has no old name, its text could not be converted or the move failed; the old file then
// stays where it was.
QString RenameSiteFileInPlace(const QString &path);

// Versions 1 to 3 wrote the site file and the "topic.xml" of each folder of "Data/" in the ANSI
// code page of the site's locale. Unless the locale ("<lcid>" of the site file) is absent, 1033
// or 1036, converts them to UTF-8 and makes their XML declarations say so. Each file is replaced
// at once or not at all, and a file that says it is UTF-8 already is left alone, so that a
// conversion broken off can be run again. A locale whose code page cannot be read is logged and
// leaves the files as they are. False when a file could not be converted.
bool ConvertSiteCodePage(const QString &siteFile);

// The result of copying an older site folder into a new one.
struct TOldSiteCopyResult
{
    enum TFailure {
        cfNone,
        cfFolder, // a data folder failed: `FailedFolder` names it ("Data", "Design/_media" ...)
        cfFiles,  // the files of the site folder failed
        cfRename, // the copied site file could not take its new name
        // The target folder holds entries already: nothing was copied, since the copy would
        // overwrite them.
        cfTargetNotEmpty,
    };

    TFailure Failure = cfNone;
    QString FailedFolder;
    // The site file of the copy, with its name of this version.
    QString SiteFile;

    explicit operator bool() const { return Failure == cfNone; }
};

// Copies an older site folder into the target folder: "Data" with all it holds, the files of
// the site folder, and for a middle version the data folders of the server services that those
// versions kept in "Design/" (each only while the one before succeeded); other versions lose
// their "Data/_themes/saved". Then the copied site file gets its new name (RenameSiteFileInPlace),
// taking the place of a current site file that came along from the source folder.
// A target that is the source folder is only renamed in place; any other target must be new or
// empty. On failure the target is deleted (or emptied, when it existed) again, never when it is
// the source folder or holds it.
TOldSiteCopyResult CopyOldSiteFolder(const QString &sourceFolder, const QString &targetFolder,
                                     const QString &oldFileName, bool bMiddleVersion);

// True when the folder is the default site folder of the sites folder and holds nothing but what
// making a new site writes there: its content may then be replaced by an older site being
// opened, since the user never put anything of their own in it.
bool IsDisposableNewDefaultSite(const QString &siteFolder, const QString &sitesFolder);

// The site the program opens at start.
struct TStartSite
{
    QString SiteFile;
    // The site file does not exist: it is made as a new default site.
    bool NewDefaultSite = false;
};

// Chooses the site to open at start: the site of an accepted command line, else the most recently
// used site (GetLastOpenSite), else [General] "LastSiteOpened" when it names an existing
// "site13.xml", else the default site of the sites folder.
TStartSite ChooseStartSite(const QString &commandLineSite, const QString &lastOpenSite,
                           const QString &lastSiteOpened, const QString &sitesFolder);

// Withdraws the payment modes that the program no longer offers from its shop template folder:
// "pm.bnp-fr.xml" and "pm.bnp-en.xml" become "pm.bnp-fr._xml" and "pm.bnp-en._xml" (deleted when
// they cannot be renamed). Failures are ignored.
void WithdrawPaymentModes(const QString &shopTemplateFolder);
