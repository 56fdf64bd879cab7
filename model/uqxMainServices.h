#pragma once

#include "SharedUni/sNKProgramServices.h"

#include <QString>

#include <memory>

class TQxSite;
class TIniFile;
struct TQxProgramFolders;

// What the site model asks of the program's one main window beyond the program services: the
// current site, the publication flag and the recently used sites. The main window derives from it
// and registers itself with SetQxMainServices; without one (tests, tools) a headless stand-in
// answers.
class TQxMainServices : public TProgramServices
{
public:
    TQxMainServices();
    ~TQxMainServices() override;

    // The open site; null when none is open. A site sets it to itself while it is being opened.
    TQxSite *FCurrentSite = nullptr;
    // True while a publication runs.
    bool FPublishing = false;
    // True while the default site has just been made anew at start.
    bool FNewDefaultSite = false;

    // Takes the folders decided at start: from then on the settings file, the data, writable
    // and sites folders are theirs.
    void SetProgramFolders(const TQxProgramFolders &folders);

    // True in portable mode (the program and its data in one folder).
    bool Portable() const;

    TCustomIniFile &Settings() override;
    QString ProgramDir() override;
    QString DataDir() override;
    QString WritableDataDir() override;
    QString SitesDir() override;

    // The recently used site files, one full path of a "site13.xml" per line (CR LF), newest
    // first: the existing files of [General] "MRU_V13", then every site of the search folder not
    // listed yet. Writes the combined list back to "MRU_V13".
    QString GetMRU();
    // The first site of GetMRU; empty when there is none.
    QString GetLastOpenSite();
    // Puts the site file at the head of the list (taking out its entry further down).
    void AddToMRU(const QString &path);
    // Takes the site file's entry out of the list.
    void RemoveFromMRU(const QString &path);
    // Without a file name: true when the open site has no topic. With one: true when that site
    // was never filled (no "Data" folder beside its file). Always true while the default site
    // has just been made anew.
    bool IsSiteEmpty(const QString &SiteFileName = QString());

private:
    std::unique_ptr<TQxProgramFolders> FFolders;
    std::unique_ptr<TIniFile> FSettingsFile;
};

// The registered main window, or the headless stand-in.
TQxMainServices &QxMainServices();
// Registers the main window (null goes back to the stand-in), as the program services too; the
// caller keeps ownership.
void SetQxMainServices(TQxMainServices *services);

class TXMLTag;
// Per-language values of the open site (the main window's current site); the default, or
// nothing written, when no site is open.
QString ReadSiteLocString(const TXMLTag *tag, const QString &path, const QString &defValue,
                          bool bIsAttr = false);
void WriteSiteLocString(TXMLTag *tag, const QString &path, const QString &value,
                        bool bIsAttr = false);
// The site message catalogue of a language for the open site: its own one in the data folder
// when it exists, else the default catalogue (see the locale folder's GetLCSiteMessagesFile).
QString GetLCSiteMessagesFile(quint32 LCID, bool bFallbackEn);
