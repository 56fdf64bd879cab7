#include "app/uqxGalleryPages.h"

#include "SharedUni/sNKLog.h"
#include "locale/uqxTranslate.h"
#include "model/uqxTemplateGallery.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWebEngineLoadingInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

QWebEngineProfile *GalleryProfile()
{
    static QPointer<QWebEngineProfile> profile;
    if (!profile) {
        // No storage name: off the record, so that nothing a remote page stores outlives the run
        // or meets the design pages.
        profile = new QWebEngineProfile(qApp);
        StartWebEngine(profile);
        // The only local page these browsers show is the wait page, which reads no file.
        profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls,
                                          false);
    }
    return profile;
}

// ---- Keys -------------------------------------------------------------------------------------

namespace {
// Hands every key pressed in a view to the main window's shortcuts. The view takes its keys in a
// proxy widget that it makes (and may make again) when it shows a page, so the filter is attached
// again at each load. Only presses go: the main window runs its table once per key it is given,
// and a release passed on too would run each shortcut twice.
class TQxGalleryKeyForwarder : public QObject
{
public:
    TQxGalleryKeyForwarder(QWebEngineView *view, QObject *mainWindow)
        : QObject(view)
        , FView(view)
        , FMain(mainWindow)
    {
        Attach();
        connect(view, &QWebEngineView::loadStarted, this, &TQxGalleryKeyForwarder::Attach);
        connect(view, &QWebEngineView::loadFinished, this, &TQxGalleryKeyForwarder::Attach);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == FProxy && event->type() == QEvent::KeyPress && FMain) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            QMetaObject::invokeMethod(FMain, "WMBrowserKey", Qt::QueuedConnection,
                                      Q_ARG(int, key));
        }
        return false;
    }

private:
    void Attach()
    {
        QWidget *proxy = FView ? FView->focusProxy() : nullptr;
        if (!proxy || proxy == FProxy)
            return;
        if (FProxy)
            FProxy->removeEventFilter(this);
        FProxy = proxy;
        // The main window leaves the keys of this widget to the forwarding.
        proxy->setProperty("qxForwardsKeys", true);
        proxy->installEventFilter(this);
    }

    QPointer<QWebEngineView> FView;
    QPointer<QObject> FMain;
    QPointer<QWidget> FProxy;
};
} // namespace

void SetUpGalleryView(QWebEngineView *view, QObject *mainWindow)
{
    view->setContextMenuPolicy(Qt::NoContextMenu);
    if (mainWindow)
        new TQxGalleryKeyForwarder(view, mainWindow);
}

// ---- Shared rules -----------------------------------------------------------------------------

// Whether a dialog's security origin is the gallery's own site. A frame of an opaque origin (a
// sandboxed frame) comes with an empty one.
static bool IsGallerySecurityOrigin(const QUrl &securityOrigin, const QString &galleryOrigin)
{
    return !securityOrigin.isEmpty() &&
           DecideGalleryNavigation(securityOrigin, galleryOrigin) != TQxGalleryNavigation::Refuse;
}

// Signals go out once the engine has its answer and the page's script has gone on: what the
// owner does with them (a message box, a load) must not run inside the engine's call.
template <typename Emit>
static void EmitLater(QObject *page, Emit emitter)
{
    QMetaObject::invokeMethod(page, emitter, Qt::QueuedConnection);
}

// ---- Gallery page -----------------------------------------------------------------------------

TQxGalleryPage::TQxGalleryPage(const QString &base, const QString &consoleName, QObject *parent)
    : TQxWebPage(GalleryProfile(), parent)
    , FBase(base)
    , FOrigin(GalleryOrigin(base))
    , FConsoleName(consoleName)
{
    if (FOrigin.isEmpty())
        LogEvent(QStringLiteral("Gallery address refused: ") + LogAddress(QUrl(base)));
}

bool TQxGalleryPage::acceptNavigationRequest(const QUrl &url, NavigationType type,
                                             bool isMainFrame)
{
    Q_UNUSED(type);
    const TQxGalleryNavigation decision = DecideGalleryNavigation(url, FOrigin);
    if (!isMainFrame) {
        // A frame of the page is part of the gallery: it may come from the gallery's site only.
        const bool allowed = decision != TQxGalleryNavigation::Refuse;
        if (!allowed)
            LogEvent(QStringLiteral("Gallery frame refused: ") + LogAddress(url));
        return allowed;
    }
    switch (decision) {
    case TQxGalleryNavigation::Stay:
        return true;
    case TQxGalleryNavigation::ToPreview:
        EmitLater(this, [this, url] { emit PreviewRequested(url); });
        return false;
    case TQxGalleryNavigation::Refuse:
        break;
    }
    LogEvent(QStringLiteral("Gallery navigation refused: ") + LogAddress(url));
    EmitLater(this, [this] { emit NavigationRefused(); });
    return false;
}

bool TQxGalleryPage::HandleDialog(const QUrl &securityOrigin, bool isAlert, const QString &msg)
{
    if (!IsGallerySecurityOrigin(securityOrigin, FOrigin)) {
        LogEvent(QStringLiteral("Gallery dialog of another origin ignored: ") +
                 LogAddress(securityOrigin));
        return true;
    }
    switch (DecideGalleryDialog(isAlert, msg, FSwallowNext)) {
    case TQxGalleryDialog::OpenDemoPage:
        EmitLater(this, [this, msg] { emit DemoPageRequested(msg); });
        return true;
    case TQxGalleryDialog::Swallowed:
        return true;
    case TQxGalleryDialog::TemplateChosen:
        if (ReadTemplateInfo(msg))
            EmitLater(this, [this, msg] { emit TemplateChosen(msg); });
        else
            LogEvent(QStringLiteral("Gallery template info refused: ") + LogText(msg.left(200)));
        return true;
    case TQxGalleryDialog::Default:
        break;
    }
    return false;
}

void TQxGalleryPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    if (!HandleDialog(securityOrigin, true, msg))
        QWebEnginePage::javaScriptAlert(securityOrigin, msg);
}

// A question of a remote page is not put to the user: it is answered "no" without being shown.
bool TQxGalleryPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    if (!HandleDialog(securityOrigin, false, msg))
        LogEvent(QStringLiteral("Gallery confirm answered no: ") + LogText(msg.left(200)));
    return false;
}

bool TQxGalleryPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                                      const QString &defaultValue, QString *result)
{
    Q_UNUSED(defaultValue);
    Q_UNUSED(result);
    if (!HandleDialog(securityOrigin, false, msg))
        LogEvent(QStringLiteral("Gallery prompt cancelled: ") + LogText(msg.left(200)));
    return false;
}

void TQxGalleryPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                              const QString &message, int lineNumber,
                                              const QString &sourceID)
{
    Q_UNUSED(level);
    Q_UNUSED(lineNumber);
    Q_UNUSED(sourceID);
    LogEvent(QStringLiteral("CEF Console msg (") + FConsoleName + QStringLiteral(") : ") +
             LogText(message));
}

void TQxGalleryPage::OnNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    LogEvent(QStringLiteral("Gallery window refused: ") + LogAddress(request.requestedUrl()));
    EmitLater(this, [this] { emit NavigationRefused(); });
}

// ---- Preview page -----------------------------------------------------------------------------

namespace {
// Sends the preview's web-font style sheets to the maker's proxy.
class TQxWebFontInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    TQxWebFontInterceptor(const QString &origin, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , FOrigin(origin)
    {}

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl requested = info.requestUrl();
        const QUrl proxied = RewriteWebFontRequest(requested, FOrigin);
        if (proxied != requested)
            info.redirect(proxied);
    }

private:
    QString FOrigin;
};
} // namespace

// The engine turns a window asked for "about:help" into "about:blank#blocked", as it does any
// address of its own pages, so the preview's pages ask for it under a mark of ours instead.
static const char kHelpWindowMark[] = "about:blank#qx-help";

static QString HelpWindowScript()
{
    return QStringLiteral(
               "(function () {"
               "  var open = window.open;"
               "  var help = function () { return open.call(window, '%1'); };"
               "  window.open = function (url) {"
               "    return String(url) === 'about:help' ? help() : open.apply(window, arguments);"
               "  };"
               "  document.addEventListener('click', function (event) {"
               "    var link = event.target && event.target.closest ?"
               "      event.target.closest('a[href=\"about:help\"]') : null;"
               "    if (link) { event.preventDefault(); help(); }"
               "  }, true);"
               "})();")
        .arg(QLatin1String(kHelpWindowMark));
}

TQxPreviewPage::TQxPreviewPage(const QString &base, bool helpAllowed, bool hearsChoices,
                               QObject *parent)
    : TQxWebPage(GalleryProfile(), parent)
    , FBase(base)
    , FOrigin(GalleryOrigin(base))
    , FHelpAllowed(helpAllowed)
    , FHearsChoices(hearsChoices)
{
    setUrlRequestInterceptor(new TQxWebFontInterceptor(FOrigin, this));
    if (FHelpAllowed) {
        QWebEngineScript script;
        script.setName(QStringLiteral("qx-help-window"));
        script.setSourceCode(HelpWindowScript());
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        script.setRunsOnSubFrames(false);
        scripts().insert(script);
    }
}

bool TQxPreviewPage::acceptNavigationRequest(const QUrl &url, NavigationType type,
                                             bool isMainFrame)
{
    Q_UNUSED(type);
    if (PreviewNavigationAllowed(url, FOrigin))
        return true;
    LogEvent(QStringLiteral("Preview navigation refused: ") + LogAddress(url));
    // A frame the template embeds from elsewhere stays empty without a word; the user is told
    // only of a page he asked to leave for.
    if (isMainFrame)
        EmitLater(this, [this] { emit NavigationRefused(); });
    return false;
}

void TQxPreviewPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    if (FHearsChoices && msg.startsWith(QLatin1String("tpl("))) {
        if (IsGallerySecurityOrigin(securityOrigin, FOrigin) && ReadTemplateInfo(msg))
            EmitLater(this, [this, msg] { emit TemplateChosen(msg); });
        else
            LogEvent(QStringLiteral("Preview template info refused: ") + LogText(msg.left(200)));
        return;
    }
    QWebEnginePage::javaScriptAlert(securityOrigin, msg);
}

void TQxPreviewPage::OnNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    QUrl target = request.requestedUrl();
    if (target == QUrl(QLatin1String(kHelpWindowMark)))
        target = QUrl(QStringLiteral("about:help"));
    if (DecidePreviewWindow(target, FHelpAllowed) == TQxPreviewWindow::OpenHelp) {
        EmitLater(this, [this] { emit HelpRequested(); });
        return;
    }
    LogEvent(QStringLiteral("Preview window refused: ") + LogAddress(request.requestedUrl()));

    EmitLater(this, [this] { emit NavigationRefused(); });
}

// ---- Load watch -------------------------------------------------------------------------------

// An address as the engine reports the load of it: without its anchor, a scheme's own port left
// out, in the encoding of addresses on the wire.
static QString ComparableAddress(const QUrl &address)
{
    QUrl comparable = address.adjusted(QUrl::RemoveFragment | QUrl::NormalizePathSegments);
    if ((comparable.scheme() == QLatin1String("https") && comparable.port() == 443) ||
        (comparable.scheme() == QLatin1String("http") && comparable.port() == 80))
        comparable.setPort(-1);
    return comparable.toString(QUrl::FullyEncoded);
}

TQxGalleryLoadWatch::TQxGalleryLoadWatch(QWebEnginePage *page, int timeoutMs, QObject *parent)
    : QObject(parent)
    , FPage(page)
{
    FTimer.setSingleShot(true);
    FTimer.setInterval(timeoutMs);
    connect(&FTimer, &QTimer::timeout, this, [this] { Finish(false); });
    // The load's info rather than loadFinished: it tells an HTTP error page apart however the
    // engine reports its end (6.4 ends it with loadFinished(false) and the status in the info).
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo &info) {
        if (!FWatching)
            return;
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            // The end of a load that was under way before Start is not this one's.
            if (ComparableAddress(info.url()) == ComparableAddress(FAddress))
                FStarted = true;
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            // The engine (6.4) gives the HTTP status of every answer in this domain, 200 too.
            if (FStarted)
                Finish(!info.isErrorPage() &&
                       !(info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain &&
                         info.errorCode() >= 400));
            return;
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            if (FStarted)
                Finish(false);
            return;
        }
    });
}

void TQxGalleryLoadWatch::Start(const QUrl &address)
{
    FWatching = true;
    FStarted = false;
    FAddress = address;
    FTimer.start();
    FPage->load(address);
}

void TQxGalleryLoadWatch::Finish(bool loaded)
{
    if (!FWatching)
        return;
    FWatching = false;
    FTimer.stop();
    if (loaded)
        emit Loaded();
    else
        emit Failed();
}

// ---- Offline card -----------------------------------------------------------------------------

TQxGalleryOfflineCard::TQxGalleryOfflineCard(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("cardGalleryOffline"));
    auto *layout = new QVBoxLayout(this);
    lblGalleryOffline = new QLabel(_("The template gallery can't be reached. Check your Internet "
                                     "connection, then try again."),
                                   this);
    lblGalleryOffline->setObjectName(QStringLiteral("lblGalleryOffline"));
    lblGalleryOffline->setWordWrap(true);
    lblGalleryOffline->setAlignment(Qt::AlignCenter);
    btnGalleryRetry = new QPushButton(_("Try again"), this);
    btnGalleryRetry->setObjectName(QStringLiteral("btnGalleryRetry"));
    layout->addStretch(1);
    layout->addWidget(lblGalleryOffline);
    layout->addSpacing(12);
    layout->addWidget(btnGalleryRetry, 0, Qt::AlignHCenter);
    layout->addStretch(1);
    connect(btnGalleryRetry, &QPushButton::clicked, this, &TQxGalleryOfflineCard::Retry);
}
