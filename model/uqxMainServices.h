#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TCustomIniFile;
class TQxSite;

// What the site model asks of the program's one main window and its start-up: the current site,
// the publication flag, the program settings file and the stop on an unusable program folder.
// The main window derives from it and registers itself with SetQxMainServices; without one
// (tests, tools) a headless stand-in answers.
class TQxMainServices
{
public:
    TQxMainServices();
    virtual ~TQxMainServices();
    TQxMainServices(const TQxMainServices &) = delete;
    TQxMainServices &operator=(const TQxMainServices &) = delete;

    // The open site; null when none is open. A site sets it to itself while it is being opened.
    TQxSite *FCurrentSite = nullptr;
    // True while a publication runs.
    bool FPublishing = false;

    // Lets every step frame reload its content at its next activation.
    virtual void ResetSkipActivates();
    // Tells the user that a program folder cannot be created or used, then ends the program.
    // The headless stand-in throws std::runtime_error with the message instead.
    [[noreturn]] virtual void ShowCriticalSecurityError(const QString &folder);
    // The program settings file "Zanvo.ini"; the headless stand-in has an empty one in memory.
    virtual TCustomIniFile &Settings();
    // The program data folder (templates, locale files), ending with "/"; the headless stand-in
    // answers the folder of the executable, where the build lays the data tree.
    virtual QString DataDir();
    // Asks the user an HTML question; flags 4: Yes, No and Cancel; 16: a two-button question.
    // Returns 6 (Yes), 7 (No) or 2 (Cancel). Without a user (the headless stand-in) the answer
    // is No.
    virtual int ShowInfoOrQuestion(const QString &text, int flags);
    // Shows what git said while committing a save (the site home's output box); dropped when
    // there is none.
    virtual void ShowGitOutput(const QStringList &lines);
    // What the conversion of an older site shows: a warning about data it could not take over
    // (HTML), the progress of the long import of old sites, and the main window locked while
    // that import runs. The headless stand-in shows nothing.
    virtual void ShowConversionNotice(const QString &html);
    virtual void ConversionProgress(const QString &text);
    virtual void SetMainWindowEnabled(bool enabled);
    // Shows a plain message box; the headless stand-in shows nothing.
    virtual void ShowMessage(const QString &text);

    // The sites folder ([General] "SitesDir", else "Zanvo Sites" of the documents folder),
    // ending with "/".
    QString SitesDir();
    // The program's template folder, "templates/" of the data folder.
    QString TemplatesDir();
    // The recently used site files, one full path of a "site13.xml" per line (CR LF), newest
    // first: the existing files of [General] "MRU_V13", then every site of the search folder not
    // listed yet. Writes the combined list back to "MRU_V13".
    QString GetMRU();

private:
    std::unique_ptr<TCustomIniFile> FSettings;
};

// The registered main window, or the headless stand-in.
TQxMainServices &QxMainServices();
// Registers the main window (null goes back to the stand-in); the caller keeps ownership.
void SetQxMainServices(TQxMainServices *services);

class TXMLTag;
// Per-language values of the open site (the main window's current site); the default, or
// nothing written, when no site is open.
QString ReadSiteLocString(const TXMLTag *tag, const QString &path, const QString &defValue,
                          bool bIsAttr = false);
void WriteSiteLocString(TXMLTag *tag, const QString &path, const QString &value,
                        bool bIsAttr = false);
