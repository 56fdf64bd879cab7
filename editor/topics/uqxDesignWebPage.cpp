#include "editor/topics/uqxDesignWebPage.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsOS.h"
#include "app/fqxDialogSME.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxDesignRouting.h"
#include "generator/uqxDesignKey.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"

#include <QDir>
#include <QFileInfo>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

TQxDesignWebPage::TQxDesignWebPage(QWebEngineProfile *profile, TQxDesignContext *context,
                                   QObject *parent)
    : TQxWebPage(profile, parent)
    , FContext(context)
{
    Q_ASSERT(context);
    // The program's pages keep local pages off the web. The design profile lets them reach it
    // and narrows what they fetch to pictures, sheets, fonts, media and players: the design page
    // follows its profile.
    const auto remote = QWebEngineSettings::LocalContentCanAccessRemoteUrls;
    settings()->setAttribute(remote, profile->settings()->testAttribute(remote));
}

QUrl TQxDesignWebPage::DesignAddressOf(const QString &fileName) const
{
    const TQxSite *site = FContext ? FContext->Site() : nullptr;
    if (!site || site->FDirOutputDesign.isEmpty() || fileName.isEmpty()) {
        LogEvent(u"Design page without a site's design folder refused: "_s + fileName);
        return QUrl();
    }
    const QString folder = QDir::cleanPath(QFileInfo(site->FDirOutputDesign).absoluteFilePath());
    const QString file = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
    const QString relative = QDir(folder).relativeFilePath(file);
    // Only a file below the folder: its relative path neither climbs out nor starts elsewhere.
    if (relative.isEmpty() || relative == u"."_s || relative == u".."_s ||
        relative.startsWith(u"../"_s) || QDir::isAbsolutePath(relative)) {
        LogEvent(u"Design page outside the site's design folder refused: "_s + fileName);
        return QUrl();
    }
    return DesignAddress(relative);
}

bool TQxDesignWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type,
                                               bool isMainFrame)
{
    if (!FContext)
        return TQxWebPage::acceptNavigationRequest(url, type, isMainFrame);
    const TQxDesignRouting routing = RouteDesignNavigation(*FContext, url, type, isMainFrame);
    switch (routing.Route) {
    case TQxDesignRoute::Follow:
        return true;
    case TQxDesignRoute::Refuse:
        if (!routing.Trace.isEmpty())
            DebugLog(routing.Trace);
        if (routing.GoBackError)
            FContext->FGoBackError = true;
        return false;
    case TQxDesignRoute::Placeholder:
        emit FContext->PlaceholderLinkFollowed(url);
        return false;
    case TQxDesignRoute::LoadInstead: {
        // Not from inside the engine's own navigation test: on the next turn of the loop.
        const QUrl target = routing.Target;
        QMetaObject::invokeMethod(
            this, [this, target] { load(target); }, Qt::QueuedConnection);
        return false;
    }
    }
    return false;
}

void TQxDesignWebPage::javaScriptAlert(const QUrl &securityOrigin, const QString &msg)
{
    Q_UNUSED(securityOrigin);
    DebugLog(msg);
}

bool TQxDesignWebPage::javaScriptConfirm(const QUrl &securityOrigin, const QString &msg)
{
    // Only the program's own question (`appconfirm`, which puts the page's key before its text)
    // opens the box: a site's content never puts its words into the program's dialogs.
    const QString prefix = FContext ? PageKeyConfirmPrefix(FContext->ChannelKey()) : QString();
    if (prefix.size() <= 1 || !FromOwnOrigin(securityOrigin) || !msg.startsWith(prefix)) {
        LogEvent(u"Design page question without the page's key refused ("_s +
                 QString::number(msg.size()) + u" characters)"_s);
        return false;
    }
    // Its buttons speak the user's language, and it is centred on the window the user works in.
    return qxMessageDlg(msg.mid(prefix.size()), mtConfirmation, TQxMsgDlgButtons::OKCancel) == mrOK;
}

void TQxDesignWebPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level,
                                                const QString &message, int lineNumber,
                                                const QString &sourceID)
{
    // The browser's messages name addresses, whose queries may carry what a page put there.
    LogEvent(u"CEF Console msg (Topics Step) : "_s + LogText(message) + u" ("_s +
             LogText(sourceID) + u':' + QString::number(lineNumber) + u')');
    if (ConsoleMessageSeen)
        ConsoleMessageSeen(level, message);
}

bool TQxDesignWebPage::FromOwnOrigin(const QUrl &securityOrigin) const
{
    // A frame of an opaque origin (a sandbox, a data address) reports no origin at all.
    if (!securityOrigin.isValid() || securityOrigin.scheme().isEmpty())
        return false;
    const QUrl own = url();
    return securityOrigin.scheme() == own.scheme() && securityOrigin.host() == own.host() &&
           securityOrigin.port() == own.port();
}

bool TQxDesignWebPage::javaScriptPrompt(const QUrl &securityOrigin, const QString &msg,
                                        const QString &defaultValue, QString *result)
{
    // Only the design page itself speaks on the channel, never a frame it embeds.
    if (!FromOwnOrigin(securityOrigin)) {
        LogEvent(u"Design page message from another origin refused: "_s +
                 LogAddress(securityOrigin) + u" (page "_s + LogAddress(url()) + u')');
        return false;
    }
    // Only the program's own scripts know the page's key, which `appmsg` asks with: what a site's
    // content sends any other way is dropped unread.
    if (!FContext || FContext->ChannelKey().isEmpty() || msg != FContext->ChannelKey()) {
        LogEvent(u"Design page message without the page's key refused ("_s +
                 QString::number(defaultValue.size()) + u" characters)"_s);
        return false;
    }
    if (defaultValue.size() > kMaxMessageLength) {
        LogEvent(u"Design page message of "_s + QString::number(defaultValue.size()) +
                 u" characters dropped"_s);
        return false;
    }
    if (LogLevel() > 0)
        LogEvent(u"crmPreviewJsPrompt message="_s + defaultValue);
    // An editor command's answer goes back as the prompt's value: scripts run from here would
    // only reach the page after the prompt has returned, too late to keep the editor's order.
    if (defaultValue.startsWith(u"ckeditorcmd:"_s) && AnswerEditorCommand) {
        QString answer;
        if (AnswerEditorCommand(*this, defaultValue, answer)) {
            if (result)
                *result = answer;
            return true;
        }
    }
    // The text travels with its own call: no message can overwrite another before it is read.
    if (FReceiver)
        QMetaObject::invokeMethod(FReceiver, "WMPreviewJsDialog", Qt::QueuedConnection,
                                  Q_ARG(QString, defaultValue));
    // The page gets nothing back through its prompt for any other message.
    return false;
}

void TQxDesignWebPage::OnNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    Q_UNUSED(request);
    DebugLog(_("Action not available in design mode"));
}
