#include "app/uqxSitePreview.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "app/fqxDialogBuildProgress.h"
#include "app/fqxDialogSME.h"
#include "app/uqxPreviewServer.h"
#include "generator/site/uqxSiteBuild.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopicList.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QWidget>

#include <exception>
#include <utility>

static TQxSiteGenerator &SiteGenerator()
{
    static TQxSiteGenerator generator;
    return generator;
}

static TQxPreviewPageHook &PreviewPageHook()
{
    static TQxPreviewPageHook hook;
    return hook;
}

void SetSiteGenerator(TQxSiteGenerator generator)
{
    SiteGenerator() = std::move(generator);
}

TQxBuildResult BuildSite(TQxSite &site, const QString &mode, TNKProgress &progress,
                         const QString &targetDir)
{
    TQxSiteBuildReport report;
    const bool ok = site.GenerateSite(mode, progress, targetDir, &report);
    return BuildResultOf(ok, report);
}

TQxBuildResult BuildResultOf(bool ok, const TQxSiteBuildReport &report)
{
    const QStringList missing = report.FailedTopics + report.UnwrittenPages;
    if (!ok || missing.isEmpty())
        return TQxBuildResult(ok);
    // A site whose every page fails would fill the screen: the log keeps the whole list.
    constexpr qsizetype kNamed = 3;
    QString reason = missing.mid(0, kNamed).join(u'\n');
    if (missing.size() > kNamed)
        reason += u'\n' + FormatText(_("... and %s more, listed in the log."),
                                     QString::number(missing.size() - kNamed));
    return TQxBuildResult(true, reason);
}

static QString &OriginInPlace()
{
    static QString origin;
    return origin;
}

TQxPreviewOriginScope::TQxPreviewOriginScope(const QString &origin)
    : FPrevious(std::exchange(OriginInPlace(), origin))
{}

TQxPreviewOriginScope::~TQxPreviewOriginScope()
{
    OriginInPlace() = FPrevious;
}

QString PreviewServerOrigin()
{
    if (!OriginInPlace().isEmpty())
        return OriginInPlace();
    TQxPreviewServer &server = PreviewServer();
    if (!server.Listen())
        return QString();
    return QStringLiteral("http://127.0.0.1:") + QString::number(server.Port());
}

void RegisterSiteBuild()
{
    SetSiteGenerator(&BuildSite);
    SetPreviewServerOriginSource(&PreviewServerOrigin);
}

void SetPreviewPageHook(TQxPreviewPageHook hook)
{
    PreviewPageHook() = std::move(hook);
}

static TQxCloseSitePageHook &CloseSitePageHook()
{
    static TQxCloseSitePageHook hook;
    return hook;
}

void SetCloseSitePageHook(TQxCloseSitePageHook hook)
{
    CloseSitePageHook() = std::move(hook);
}

void RunCloseSitePageHook()
{
    // A copy: the hook may register another one while it runs.
    if (const TQxCloseSitePageHook hook = CloseSitePageHook())
        hook();
}

static const char *const kRedirectName = "_preview.html";

QString PreviewRedirectPage(bool cartUsed, const QString &pageFileName)
{
    QString page = QStringLiteral("<!doctype html><html><head><title>preview</title>"
                                  "<script src=\"_scripts/jquery/jquery.min.js\"></script>");
    if (cartUsed)
        page += QStringLiteral(
            "<script src=\"_qxsc/qxsc.common.js\" charset=\"utf-8\"></script>"
            "<script src=\"_qxsc/qxsc.checkout.js\" charset=\"utf-8\"></script>"
            "<script src=\"_qxsc/qxsc.data.js\" charset=\"utf-8\"></script>"
            "<script src=\"_iserv/qxsc/data/realtime.stock.js\" charset=\"utf-8\"></script>"
            "<script src=\"_qxsc/qxsc.shopcart.js\" charset=\"utf-8\"></script>"
            "<script src=\"_qxsc/shop.js\" charset=\"utf-8\"></script>");
    page += QStringLiteral("<script src=\"_scripts/cookie/jquery.ckie.min.js\"></script>"
                           "</head><body><script type=\"text/javascript\">");
    if (cartUsed)
        page += QStringLiteral("dosc(\"ec\");");
    // The name becomes an address (a "#" or "%" in it must not change which file loads), and
    // the address a string of the script that no name can end.
    page += QStringLiteral("document.location.href=") +
            EncodeJSONString(TQxPreviewServer::URLPath(pageFileName)) + u';';
    page += QStringLiteral("</script></body></html>");
    return page;
}

// The page of the preview folder to open for the page the user asked for: through
// "_preview.html", written for it, when the site uses the cart or the page is no ".html" file,
// unless bDirect; otherwise the page itself. Empty when "_preview.html" could not be written.
static QString PreviewPageToOpen(TQxSite &site, const QString &pageFileName, bool bDirect)
{
    if (bDirect)
        return pageFileName;
    const bool cartUsed = site.IsCartUsed();
    if (!cartUsed && pageFileName.toLower().endsWith(QLatin1String(".html")))
        return pageFileName;
    QDir().mkpath(site.FDirOutputPreview);
    const QString redirect = site.FDirOutputPreview + QLatin1String(kRedirectName);
    if (!WriteTextFile(redirect, PreviewRedirectPage(cartUsed, pageFileName))) {
        LogEvent(QStringLiteral("Cannot write ") + redirect);
        return QString();
    }
    return QLatin1String(kRedirectName);
}

// The page the user asked for: the topics step's topic, else the home page (whose server
// script form has an ".html" twin in a preview).
static QString RequestedPage(TQxSite &site)
{
    if (const TQxPreviewPageHook &hook = PreviewPageHook()) {
        const QString page = hook();
        if (!page.isEmpty())
            return page;
    }
    QString page = site.Get_ML_HTMLMainFilename(site.GetHomePage());
    if (page.endsWith(QLatin1String(".php"), Qt::CaseInsensitive))
        page = page.left(page.size() - 4) + QStringLiteral(".html");
    return page;
}

static void OpenPreview(TQxSite &site)
{
    // Qt does not tell the right Shift key from the left one on every platform: either opens
    // the page itself.
    const bool bDirect = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    const QString requested = RequestedPage(site);
    const QString page = PreviewPageToOpen(site, requested, bDirect);
    QString failure;
    TQxPreviewServer &server = PreviewServer();
    if (page.isEmpty())
        failure = site.FDirOutputPreview + QLatin1String(kRedirectName);
    else if (!server.Listen())
        failure = server.ErrorString();
    if (!failure.isEmpty()) {
        qxMessageDlg(FormatText(_("The preview cannot be opened in your browser: %s"), failure),
                     mtError, TQxMsgDlgButtons::OK);
        return;
    }
    server.SetRootDir(site.FDirOutputPreview);
    // A browser that does not start is not reported: the preview is built all the same.
    ShellOpenURL(server.Address(page));
}

// Tells the user why the preview was not built.
static void ShowBuildFailure(const QString &reason)
{
    qxMessageDlg(reason.isEmpty()
                     ? _("The preview of your site could not be built.")
                     : FormatText(_("The preview of your site could not be built: %s"), reason),
                 mtError, TQxMsgDlgButtons::OK);
}

bool PreviewSite(TQxSite &site, QWidget *window, bool bOpenInBrowser)
{
    // The window is disabled while the build runs, but its timers still fire.
    static bool running = false;
    if (running)
        return false;
    const QScopedValueRollback<bool> guard(running, true);

    if (!site.FTopicList || site.FTopicList->Count() == 0) {
        qxMessageDlg(_("Your site is empty. You need to add some topics."), mtCustom,
                     TQxMsgDlgButtons::OK);
        return false;
    }
    if (!site.IsHomePageValid(true))
        return false;
    // A copy: a build that lets events run may see the registration change.
    const TQxSiteGenerator generator = SiteGenerator();
    if (!generator) {
        // Said before any progress shows, so that the user does not see a window flash by.
        LogEvent(QStringLiteral("The site cannot be built: no site generator"));
        ShowBuildFailure(_("this version of Zanvo has no site builder."));
        return false;
    }

    TQxBuildResult result;
    bool cancelled = false;
    try {
        const QPointer<QWidget> owner(window);
        const QPointer<TQxDialogBuildProgress> dialog = new TQxDialogBuildProgress(window);
        LogEvent(QStringLiteral("Build site starts"));
        const auto restore = qScopeGuard([&owner, &dialog] {
            delete dialog.data();
            if (owner)
                owner->setEnabled(true);
        });
        if (owner) {
            owner->setEnabled(false);
            // A disabled window takes the windows it owns along; Cancel must stay usable.
            dialog->setEnabled(true);
        }
        if (!bOpenInBrowser)
            dialog->ShowImgStepExport();
        dialog->show();
        QCoreApplication::processEvents();

        if (dialog) // gone only with its window, while events ran
            result = generator(site, QStringLiteral("preview"), *dialog, QString());
        cancelled = !dialog || dialog->HasCancelled();
        LogEvent(QStringLiteral("Build site ends"));
    } catch (const std::exception &e) {
        // The dialog is gone and the window enabled again: the user is told before the error
        // goes on to the program's handler.
        ShowBuildFailure(QString::fromUtf8(e.what()));
        throw;
    }
    if (!result) {
        // The user who pressed Cancel knows why nothing opens.
        if (!cancelled)
            ShowBuildFailure(result.Reason);
        return false;
    }
    if (!result.Reason.isEmpty())
        qxMessageDlg(FormatText(_("Some pages are missing from the preview of your site:\n%s"),
                                result.Reason),
                     mtWarning, TQxMsgDlgButtons::OK);
    if (bOpenInBrowser)
        OpenPreview(site);
    return true;
}
