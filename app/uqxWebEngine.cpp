#include "app/uqxWebEngine.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "model/uqxDirectories.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWebEngineCertificateError>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlScheme>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

static const char kChromiumFlagsVariable[] = "QTWEBENGINE_CHROMIUM_FLAGS";

QString LogAddress(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

QString LogText(const QString &text)
{
    static const QRegularExpression address(QStringLiteral("\\b(?:https?|wss?)://[^\\s'\"<>`]+"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString logged;
    qsizetype done = 0;
    for (const QRegularExpressionMatch &match : address.globalMatch(text)) {
        QStringView found = match.capturedView();
        // By text, not through QUrl: the message keeps the address as it showed it.
        const auto cut = std::find_if(found.begin(), found.end(),
                                      [](QChar c) { return c == u'?' || c == u'#'; });
        found.truncate(cut - found.begin());
        const qsizetype authority = found.indexOf(u"://") + 3;
        const qsizetype path = found.indexOf(u'/', authority);
        const QStringView host = found.mid(authority, path < 0 ? -1 : path - authority);
        logged += QStringView(text).mid(done, match.capturedStart() - done);
        logged += found.left(authority);
        logged += host.mid(host.lastIndexOf(u'@') + 1);
        if (path >= 0)
            logged += found.mid(path);
        done = match.capturedEnd();
    }
    logged += QStringView(text).mid(done);
    return logged;
}

TQxWebEngineSettings ReadWebEngineSettings(const QString &settingsFile, const QString &logFolder)
{
    TIniFile ini(settingsFile);
    const QString general = QStringLiteral("General");
    TQxWebEngineSettings settings;
    settings.EnableGPU = ini.ReadBool(general, QStringLiteral("CefEnableGPU"), false);
    settings.SingleProcess = ini.ReadBool(general, QStringLiteral("CefSingleProcess"), false);
    if (ini.ReadBool(general, QStringLiteral("CefLogFile"), false))
        settings.LogFile = IncludeTrailingBackslash(logFolder) + QStringLiteral("webengine.log");
    return settings;
}

// The name of a flag: what comes before its "=".
static QByteArray FlagName(const QByteArray &flag)
{
    const qsizetype equals = flag.indexOf('=');
    return equals < 0 ? flag : flag.left(equals);
}

QByteArray WebEngineChromiumFlags(const QByteArray &userFlags, const TQxWebEngineSettings &settings)
{
    QByteArrayList ours;
    if (!settings.EnableGPU)
        ours << "--disable-gpu";
    if (settings.SingleProcess)
        ours << "--single-process";
    // The engine logs to the standard error only; SetUpWebEngine sends that into the log file.
    if (!settings.LogFile.isEmpty())
        ours << "--enable-logging"
             << "--log-level=0"
             << "--v=1";

    QByteArrayList userNames;
    for (const QByteArray &flag : userFlags.simplified().split(' '))
        userNames << FlagName(flag);
    QByteArrayList flags;
    if (!userFlags.trimmed().isEmpty())
        flags << userFlags.trimmed();
    for (const QByteArray &flag : std::as_const(ours))
        if (!userNames.contains(FlagName(flag)))
            flags << flag;
    return flags.join(' ');
}

void RegisterLocalScheme()
{
    const QByteArray name(kLocalScheme);
    if (QWebEngineUrlScheme::schemeByName(name).name() == name)
        return;
    QWebEngineUrlScheme scheme(name);
    // "local://host/path", so that the files of a design page resolve against its address. A
    // local scheme: web pages cannot reach it, while its pages reach its own files and the local
    // files (LocalAccessAllowed), and their scripts may fetch from it (CorsEnabled).
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed |
                    QWebEngineUrlScheme::CorsEnabled);
    QWebEngineUrlScheme::registerScheme(scheme);
}

// The engine's standard error into the log file, for the engine's sub-processes too, which
// inherit it.
static bool RedirectStandardError(const QString &fileName)
{
    QFile::remove(fileName);
    const int file = ::open(QFile::encodeName(fileName).constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    if (file < 0)
        return false;
    const bool redirected = ::dup2(file, STDERR_FILENO) >= 0;
    ::close(file);
    return redirected;
}

TQxWebEngineSettings SetUpWebEngine(const TQxProgramFolders &folders)
{
    TQxWebEngineSettings settings =
        ReadWebEngineSettings(folders.SettingsFile, folders.WritableDir);
    if (!settings.LogFile.isEmpty() && !RedirectStandardError(settings.LogFile))
        settings.LogFile.clear();
    // Always set, even empty: without it the engine would take the program's own arguments (a
    // site file and its token) for its flags.
    qputenv(kChromiumFlagsVariable,
            WebEngineChromiumFlags(qgetenv(kChromiumFlagsVariable), settings));
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    RegisterLocalScheme();
    return settings;
}

// Web security stays on: the pages of the program reach their own and the local files, but a
// local page reaches no remote content beyond what any page may, and a secure page runs no
// insecure content.
static void ApplySafeSettings(QWebEngineSettings *settings)
{
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
}

void StartWebEngine(QWebEngineProfile *profile)
{
    ApplySafeSettings(profile->settings());
    // Pages of an earlier run must not be served from a cache: a design page and its files are
    // made again under the same addresses. The cache is therefore kept in memory, where no run
    // finds another's, rather than emptied on disk: the engine (6.4) empties a disk cache in
    // the background, and a profile deleted before that has ended (a design view closed soon
    // after it opened) has the engine read the profile's folder names after freeing them,
    // which corrupts the heap.
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
}

void RemoveEarlierDesignStorage(const QString &writableDir)
{
    if (writableDir.isEmpty())
        return;
    const QString engine = IncludeTrailingBackslash(writableDir) + QStringLiteral("webengine");
    const QFileInfo engineInfo(engine);
    if (engineInfo.isSymbolicLink() || !engineInfo.isDir())
        return;
    for (const char *name : {"design", "design-cache"}) {
        const QString folder = engine + u'/' + QLatin1String(name);
        if (QFileInfo(folder).isSymbolicLink())
            DeleteFileSafe(folder);
        else
            DeleteFolder(folder);
    }
    // Only when nothing else lies there.
    QDir().rmdir(engine);
}

static bool IsProgramAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String(kLocalScheme) || scheme == QLatin1String("data") ||
           url.toString() == QLatin1String("about:blank");
}

static bool IsWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

TQxNavigation DecideNavigation(const QUrl &target, QWebEnginePage::NavigationType type,
                               bool isMainFrame, const QUrl &current)
{
    if (!isMainFrame)
        return TQxNavigation::Load;
    switch (type) {
    case QWebEnginePage::NavigationTypeTyped:
    case QWebEnginePage::NavigationTypeReload:
    case QWebEnginePage::NavigationTypeBackForward:
    case QWebEnginePage::NavigationTypeRedirect:
        return TQxNavigation::Load;
    case QWebEnginePage::NavigationTypeLinkClicked:
    case QWebEnginePage::NavigationTypeFormSubmitted:
    case QWebEnginePage::NavigationTypeOther:
        break;
    }
    if (IsProgramAddress(target))
        return TQxNavigation::Load;
    if (IsWebAddress(target) && IsWebAddress(current) &&
        target.scheme().compare(current.scheme(), Qt::CaseInsensitive) == 0 &&
        target.host() == current.host() && target.port() == current.port())
        return TQxNavigation::Load;
    if (IsWebAddress(target) ||
        target.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0)
        return TQxNavigation::OpenOutside;
    return TQxNavigation::Refuse;
}

TQxWebPage::TQxWebPage(QObject *parent)
    : QWebEnginePage(parent)
{
    Initialize();
}

TQxWebPage::TQxWebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    Initialize();
}

void TQxWebPage::Initialize()
{
    ApplySafeSettings(settings());
    connect(this, &QWebEnginePage::certificateError, this,
            [](const QWebEngineCertificateError &error) {
                QWebEngineCertificateError refused = error;
                refused.rejectCertificate();
                LogEvent(QStringLiteral("Certificate refused: ") + LogAddress(error.url()) +
                         QStringLiteral(" (") + error.description() + u')');
            });
    connect(this, &QWebEnginePage::newWindowRequested, this,
            [this](QWebEngineNewWindowRequest &request) { OnNewWindowRequested(request); });
}

void TQxWebPage::OnNewWindowRequested(QWebEngineNewWindowRequest &request)
{
    const QUrl target = request.requestedUrl();
    if (DecideNavigation(target, NavigationTypeLinkClicked, true, QUrl()) ==
        TQxNavigation::OpenOutside)
        ShellOpenURL(target.toString(QUrl::FullyEncoded));
}

bool TQxWebPage::acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame)
{
    switch (DecideNavigation(url, type, isMainFrame, this->url())) {
    case TQxNavigation::Load:
        return true;
    case TQxNavigation::OpenOutside:
        ShellOpenURL(url.toString(QUrl::FullyEncoded));
        return false;
    case TQxNavigation::Refuse:
        break;
    }
    return false;
}

QWebEnginePage *TQxWebPage::createWindow(WebWindowType type)
{
    Q_UNUSED(type);
    return nullptr;
}

TQxAlertWebPage::TQxAlertWebPage(std::function<void(const QString &)> onAlert, QObject *parent)
    : TQxWebPage(parent)
    , FOnAlert(std::move(onAlert))
{}

void TQxAlertWebPage::javaScriptAlert(const QUrl &, const QString &msg)
{
    if (FOnAlert)
        FOnAlert(msg);
}

bool TQxAlertWebPage::javaScriptConfirm(const QUrl &, const QString &)
{
    return false;
}

bool TQxAlertWebPage::javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *)
{
    return false;
}
