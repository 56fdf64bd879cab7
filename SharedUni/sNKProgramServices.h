#pragma once

#include "SharedUni/sNKProgress.h"

#include <QString>
#include <QStringList>

#include <memory>

class TCustomIniFile;

// What the layers below the user interface ask of the running program: its settings file and
// folders, questions and messages to the user, and the progress of long jobs. The main window
// implements it and registers itself (through the site model, which adds the current site);
// without one (tests, tools) a headless stand-in answers: it shows nothing, answers No, and its
// critical stop throws.
class TProgramServices
{
public:
    TProgramServices();
    virtual ~TProgramServices();
    TProgramServices(const TProgramServices &) = delete;
    TProgramServices &operator=(const TProgramServices &) = delete;

    // Lets every step frame reload its content at its next activation.
    virtual void ResetSkipActivates();
    // Tells the user that a program folder cannot be created or used, then ends the program.
    // The headless stand-in throws std::runtime_error with the message instead.
    [[noreturn]] virtual void ShowCriticalSecurityError(const QString &folder);
    // The program settings file "Zanvo.ini"; without a main window, an empty file in memory.
    virtual TCustomIniFile &Settings();
    // The program folder (the folder of the executable, where the browser engine's files lie),
    // ending with "/".
    virtual QString ProgramDir();
    // The program data folder (templates, locale files), ending with "/"; the headless stand-in
    // answers the folder of the executable, where the build lays the data tree.
    virtual QString DataDir();
    // The folder of the program's own writable files (the log, the temporary folder, the maker
    // files downloaded again), ending with "/": the user's data folder, beside the executable in
    // portable mode. The headless stand-in answers ZANVO_DATA_DIR, else the user's data folder
    // of the running program, made when missing.
    virtual QString WritableDataDir();
    // Shows an HTML message or asks an HTML question; flags 4: Yes, No and Cancel; 16: OK and
    // Cancel. Returns 1 (OK), 6 (Yes), 7 (No) or 2 (Cancel). Without a user (the headless
    // stand-in) the answer is No.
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
    // The program's HTML message box: kind 0 warning, 1 error, 2 information, 3 confirmation;
    // flags and memory id as the main window's message box takes them (1 show once, 2 "do not
    // show again", 4 Yes/No/Cancel, 16 OK/Cancel, 32 silent). Returns 1 (OK), 2 (Cancel),
    // 6 (Yes) or 7 (No). The headless stand-in shows nothing and answers No to a question,
    // Cancel to OK/Cancel and OK otherwise.
    virtual int ShowMessageEx(int kind, const QString &text, int flags, const QString &id);
    // Asks the user for one line of text under the program's title, value holding the proposal
    // and then the answer; false when the user cancelled. The headless stand-in cancels.
    virtual bool InputQuery(const QString &prompt, QString &value);
    // The conversion of a site's pictures to WebP, which runs in the background: shows or hides
    // its progress animation, and gives the progress text the animation carries ("WebP (42%)").
    // The headless stand-in shows nothing.
    virtual void ShowWebPProgressAnimation(bool bOn);
    virtual void WebPProgress(const QString &hint);
    // Opens the progress dialog of a job on the web host (the i-Services picture) with its
    // caption and description, shows it and lets pending events run; the job closes it by
    // destroying it. The headless stand-in opens none (null).
    virtual std::unique_ptr<TNKProgress> OpenHostJobProgress(const QString &caption,
                                                             const QString &description);
    // Opens the progress dialog of a job that the user waits for (an import of pictures), with
    // its caption and description, in front of the program's windows, which take no input until
    // the job destroys it. The headless stand-in opens none (null).
    virtual std::unique_ptr<TNKProgress> OpenJobProgress(const QString &caption,
                                                         const QString &description);
    // Whether the user holds the key (a Qt::Key value) down in the program's windows right now;
    // the main window follows the Down arrow only. The headless stand-in answers false.
    virtual bool IsKeyHeld(int qtKey);

    // The sites folder, ending with "/": the one decided at start, else [General] "SitesDir",
    // else "Zanvo Sites" of the documents folder.
    virtual QString SitesDir();
    // The program's template folder, "templates/" of the data folder.
    QString TemplatesDir();
    // The program's temporary folder, "temp/" of the writable data folder.
    QString TempDir();
    // The user's own templates folder, "templates/" of the user's application data, ending with
    // "/": where the files the user adds to the program's templates go (fonts, shop pictures),
    // since the program's data folder may be read-only.
    QString UserTemplatesDir();
    // A file that the maker provides ("quorel13.ini", "hosts13.ini"): the copy downloaded into
    // the writable data folder when there is one, else the data folder's own.
    QString MakerFileName(const QString &name);

private:
    std::unique_ptr<TCustomIniFile> FSettings;
};

// The maker's switch of the WebP pictures ("WebPActivated" of "quorel13.ini"), on unless it
// reads other than "1".
bool IsWebPActivated();

// The registered program services, or the headless stand-in.
TProgramServices &ProgramServices();
// The headless stand-in itself, whatever is registered; a stand-in of a higher layer shares its
// settings file with it.
TProgramServices &HeadlessProgramServices();
// Registers the program services (null goes back to the stand-in); the caller keeps ownership.
// The site model registers its main services here too, so register through it where there is
// one.
void SetProgramServices(TProgramServices *services);
