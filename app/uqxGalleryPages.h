#pragma once

#include "app/uqxWebEngine.h"

#include <QString>
#include <QTimer>
#include <QUrl>
#include <QWidget>

class QLabel;
class QObject;
class QPushButton;
class QWebEngineProfile;
class QWebEngineView;

// The two pages of the maker's online galleries (the template gallery of the site home and the
// theme gallery dialog): the gallery page, which lists templates and answers a click with an
// alert, and the preview page, which shows one template. They apply the rules of
// model/uqxTemplateGallery and tell their owner what came of them through signals; the owner
// changes its controls. Remote pages run on an off-the-record profile of their own, with the
// certificate checks of every page of the program, so that nothing they store reaches the design
// pages or outlives the run.

// The gallery pages' profile: made on first use, off the record, owned by the application.
QWebEngineProfile *GalleryProfile();

// The view shows no context menu, and with `mainWindow` every key pressed in it also reaches the
// main window's shortcuts (its WMBrowserKey, by a queued call), the key itself going on to the
// page.
void SetUpGalleryView(QWebEngineView *view, QObject *mainWindow);

// The gallery page. `base` is the gallery base address (IsAllowedGalleryBase); `consoleName`
// names the page in the log lines of its console messages: "CEF Console msg (" + consoleName +
// ") : " + the message.
class TQxGalleryPage : public TQxWebPage
{
    Q_OBJECT

public:
    TQxGalleryPage(const QString &base, const QString &consoleName, QObject *parent = nullptr);

    QString Base() const { return FBase; }

signals:
    // An alert "tpl(...)" of the gallery's origin whose info passed ReadTemplateInfo: the choice.
    // Emitted after the page's script has gone on (the owner hears it by a queued connection).
    void TemplateChosen(const QString &info);
    // An alert holding "bkvideo:": the owner opens the demo page of that text.
    void DemoPageRequested(const QString &info);
    // A navigation to another page of the maker's site: the owner loads it into its preview.
    void PreviewRequested(const QUrl &url);
    // A navigation outside the maker's site was cancelled: the owner says
    // "Action not available in theme template preview".
    void NavigationRefused();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptConfirm(const QUrl &securityOrigin, const QString &msg) override;
    bool javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                          const QString &defaultValue, QString *result) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &message,
                                  int lineNumber, const QString &sourceID) override;
    void OnNewWindowRequested(QWebEngineNewWindowRequest &request) override;

private:
    // Whether the dialog is swallowed; true when the rules handled it.
    bool HandleDialog(const QUrl &securityOrigin, bool isAlert, const QString &msg);

    QString FBase;
    QString FOrigin;
    QString FConsoleName;
    bool FSwallowNext = false;
};

// The preview page. With `helpAllowed` (the site home) a window asked for "about:help" opens the
// help page (link 23); with `hearsChoices` (the site home) its own "tpl(" alerts are a choice too.
// Its requests for web-font style sheets go to the maker's proxy.
class TQxPreviewPage : public TQxWebPage
{
    Q_OBJECT

public:
    TQxPreviewPage(const QString &base, bool helpAllowed, bool hearsChoices,
                   QObject *parent = nullptr);

signals:
    void TemplateChosen(const QString &info);
    void HelpRequested();
    void NavigationRefused();

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl &securityOrigin, const QString &msg) override;
    void OnNewWindowRequested(QWebEngineNewWindowRequest &request) override;

private:
    QString FBase;
    QString FOrigin;
    bool FHelpAllowed = false;
    bool FHearsChoices = false;
};

// Watches each load of a gallery page: Failed when the load ends in failure (an HTTP error
// included) or has not ended within `timeoutMs`, Loaded when it ends well in time. A load the
// page starts again (Start) forgets the earlier one.
class TQxGalleryLoadWatch : public QObject
{
    Q_OBJECT

public:
    TQxGalleryLoadWatch(QWebEnginePage *page, int timeoutMs, QObject *parent = nullptr);
    // Loads the address into the page and watches that load.
    void Start(const QUrl &address);

signals:
    void Loaded();
    void Failed();

private:
    // Ends the watch with its outcome, once.
    void Finish(bool loaded);

    QWebEnginePage *FPage = nullptr;
    QTimer FTimer;
    bool FWatching = false;
    QUrl FAddress;         // the address being watched
    bool FStarted = false; // its load has started (what ends before is an earlier load)
};

// The card shown in place of a gallery that cannot be reached: "The template gallery can't be
// reached. Check your Internet connection, then try again." and the button "Try again"
// (btnGalleryRetry), which emits Retry.
class TQxGalleryOfflineCard : public QWidget
{
    Q_OBJECT

public:
    explicit TQxGalleryOfflineCard(QWidget *parent = nullptr);

    QLabel *lblGalleryOffline = nullptr;
    QPushButton *btnGalleryRetry = nullptr;

signals:
    void Retry();
};
