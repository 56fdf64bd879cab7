#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QWebEnginePage>

#include <functional>

class QWebEngineNewWindowRequest;
class QWebEngineProfile;
struct TQxProgramFolders;

// The browser engine of the program, set up once at start, and the page every browser of the
// program shows its pages in.

// The custom scheme under which the design pages and the files they ask for are loaded.
inline constexpr char kLocalScheme[] = "local";

// An address as the log writes it: scheme, host, port and path. A page may compose the user
// name, password, query and fragment of the addresses it asks for out of anything it read, so
// they stay out of the log and of the debugger output.
QString LogAddress(const QUrl &url);
// A text as the log writes it (a message of a page's console, which names the addresses it is
// about): every web address in it without user name, password, query and fragment.
QString LogText(const QString &text);

// The engine's switches of the settings file, [General].
struct TQxWebEngineSettings
{
    bool EnableGPU = false;     // "CefEnableGPU"
    bool SingleProcess = false; // "CefSingleProcess"
    QString LogFile;            // with "CefLogFile": the engine's own log file, else empty
};

// Reads the switches from the settings file; the engine's log file would lie in logFolder.
TQxWebEngineSettings ReadWebEngineSettings(const QString &settingsFile, const QString &logFolder);

// The engine's command-line flags: those the user set in QTWEBENGINE_CHROMIUM_FLAGS first, then
// the switches' own (a flag the user set already is not repeated).
QByteArray WebEngineChromiumFlags(const QByteArray &userFlags,
                                  const TQxWebEngineSettings &settings);

// Registers the scheme "local"; only before the application object exists, and once.
void RegisterLocalScheme();

// Everything the engine needs before the application object exists: the switches of the
// settings file of the decided folders turned into flags, the scheme, the engine's log file
// (emptied; the engine writes to the standard error, which goes there from now on). Returns the
// switches, for the start's log lines.
TQxWebEngineSettings SetUpWebEngine(const TQxProgramFolders &folders);

// Once the application object exists: the profile's safe settings and its HTTP cache in memory.
void StartWebEngine(QWebEngineProfile *profile);

// Removes what earlier versions stored of the design pages below the writable data folder
// (the folders "design" and "design-cache" of its "webengine"): every site's values in one place,
// which no design view reads any more. A link met there goes as a link; nothing behind one is
// touched, nor anything when "webengine" itself is a link.
void RemoveEarlierDesignStorage(const QString &writableDir);

// Where a page's navigation goes: into the page, out to the desktop's browser (and not into the
// page), or nowhere.
enum class TQxNavigation { Load, OpenOutside, Refuse };

// The decision for a navigation of a page now showing `current`. The program's own loads, reloads,
// history steps, redirects and frames inside a page load; a link, a form or a script that leads
// the whole page elsewhere than to the program's own addresses ("local", "about:blank", "data:")
// or the origin of the web page shown opens outside when it is a web or mail address, and
// nowhere otherwise.
TQxNavigation DecideNavigation(const QUrl &target, QWebEnginePage::NavigationType type,
                               bool isMainFrame, const QUrl &current);

// The page of every browser of the program: it refuses pages whose certificate fails, and sends
// the links and windows that lead away from its pages to the desktop's browser.
class TQxWebPage : public QWebEnginePage
{
    Q_OBJECT

public:
    explicit TQxWebPage(QObject *parent = nullptr);
    explicit TQxWebPage(QWebEngineProfile *profile, QObject *parent = nullptr);

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    // No window of its own: a window the page asks for opens outside (see newWindowRequested).
    QWebEnginePage *createWindow(WebWindowType type) override;
    // A window the page asks for: a web or mail address opens in the desktop's browser, any
    // other is dropped. Pages that must never leave for the desktop decide otherwise.
    virtual void OnNewWindowRequested(QWebEngineNewWindowRequest &request);

private:
    void Initialize();
};

// A page whose only dialog is the alert its own script raises to talk to the program: the alert's
// text goes to onAlert, and no confirm or prompt the page could raise reaches the user.
class TQxAlertWebPage : public TQxWebPage
{
    Q_OBJECT

public:
    TQxAlertWebPage(std::function<void(const QString &)> onAlert, QObject *parent = nullptr);

protected:
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;

private:
    std::function<void(const QString &)> FOnAlert;
};
