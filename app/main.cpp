#include "app/fqxCustomForm.h"
#include "app/fqxDialogEditImage.h"
#include "app/fqxDialogLocaleSettings.h"
#include "app/fqxDialogSME.h"
#include "app/fqxDialogSplash.h"
#include "app/fqxDialogUpdateZanvo.h"
#include "app/fqxMainForm.h"
#include "app/uqxColorScheme.h"
#include "app/uqxDataModule.h"
#include "app/uqxInputQuery.h"
#include "app/uqxInstance.h"
#include "app/uqxSitePreview.h"
#include "app/uqxWebEngine.h"
#include "generator/site/uqxISFiles.h"
#include "locale/uqxLocale.h"
#include "media/uqxWebPConversion.h"
#include "model/uqxUpdateCheck.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKModal.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxSiteLock.h"
#include "theme/uqxTheme.h"

#include <QApplication>
#include <QScreen>
#include <QUrl>
#include <QWebEngineProfile>
#include <QtWebEngineCore/qtwebenginecoreglobal.h>

#include <exception>

namespace {
// An exception that reaches the event loop is logged, and the program goes on with the next
// event: the user sees nothing of it.
class TQxApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            HandleApplicationException(QString::fromUtf8(error.what()), 0);
        } catch (...) {
            HandleApplicationException(QString(), 0);
        }
        return false;
    }
};
} // namespace

// The program's arguments as the application object will give them, before it exists.
static QStringList ProgramArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

static void LogStart(const TQxProgramFolders &folders, const TQxWebEngineSettings &engine)
{
    LogEvent(QStringLiteral("Starting Zanvo " ZANVO_VERSION ".x64 / ") + GetOSDescription() +
             QStringLiteral(" / QtWebEngine ") + QString::fromLatin1(qWebEngineVersion()));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        LogEvent(QStringLiteral("Screen.PixelsPerInch = ") +
                 QString::number(qRound(screen->logicalDotsPerInch())));
    LogEvent(QStringLiteral("App folder : ") + folders.ProgramDir);
    LogEvent(QStringLiteral("Data folder : ") + folders.DataDir);
    if (folders.WritableDir != folders.DataDir)
        LogEvent(QStringLiteral("User data folder : ") + folders.WritableDir);
    LogEvent(QStringLiteral("Settings file : ") + folders.SettingsFile);
    if (engine.SingleProcess)
        LogEvent(QStringLiteral("CEF: SingleProcessMode activated!"));
    if (engine.EnableGPU)
        LogEvent(QStringLiteral("CEF: EnableGPU activated!"));
}

// What the shared library asks of the running program.
static void RegisterProgramHooks()
{
    SetFileNameMessageHandler(
        [](const QString &message) { ProgramServices().ShowMessage(message); });
    // The maker's own web site tells whether the Internet can be reached.
    const QUrl maker(MakerHomeAddress());
    if (!maker.host().isEmpty())
        SetInternetProbeHost(maker.host(), quint16(maker.port(443)));
    // The background WebP conversion of a site's pictures writes the same twins as an import.
    SetWebPConverter(&CreateWebPCopy);
    // The media library and the theme edit pictures in the image editor.
    RegisterImageEditorHooks();
    // The preview builds the site; the pages of a preview served by the
    // program's own server are spared the notice meant for a preview put on a web host.
    RegisterSiteBuild();
    // Opening a site writes its server scripts into the design output.
    RegisterISFilesHook();
}

static void BringForward(QWidget &window)
{
    if (window.isMinimized())
        window.showNormal();
    window.raise();
    window.activateWindow();
}

int main(int argc, char *argv[])
{
    SetUpProgramHeap();

    // The names give the user's own folders, where the settings file and the log go.
    QApplication::setOrganizationName(QStringLiteral("Quorel"));
    QApplication::setApplicationName(QStringLiteral("Zanvo"));
    QApplication::setApplicationVersion(QStringLiteral(ZANVO_VERSION));
    // The browser engine takes its switches from the settings file before the application object
    // exists, so the instance and the folders are decided first: only the first instance may
    // empty the temporary folder. A second instance goes on only with a site handed to it.
    TQxInstance instance;
    const bool firstInstance = instance.TryLock();
    const bool goesOn = firstInstance || CheckParamStr(ProgramArguments(argc, argv));
    const TQxProgramFolders folders = DecideProgramFolders(ProgramFolderInputs(firstInstance));
    // A start that only knocks at the running instance shows no page, and leaves the engine's
    // log file to the running instance.
    TQxWebEngineSettings engine;
    if (goesOn)
        engine = SetUpWebEngine(folders);

    TQxApplication app(argc, argv);
    // The system's language until the settings file is known: a second start may have to speak.
    InitUILanguage();

    if (!goesOn) {
        // The log and the temporary folder belong to the running instance: this one leaves them.
        if (folders.Portable)
            ShowInfoOrQuestion(_("Please close Zanvo before opening it from your portable folder."),
                               0, QString(), QString());
        TQxInstance::BringRunningInstanceForward(instance.Name());
        return 0;
    }
    StartWebEngine(QWebEngineProfile::defaultProfile());

    TQxMainForm mainForm;
    mainForm.SetProgramFolders(folders);
    // Now the language the user chose in the settings file.
    InitUILanguage();
    SetLogFile(folders.LogFile, mainForm.Settings().ReadInteger(QStringLiteral("General"),
                                                                QStringLiteral("debugmode"), 0));
    // A second instance with a site of its own writes into the running instance's log.
    if (firstInstance)
        ResetLog();
    LogStart(folders, engine);
    RegisterProgramHooks();
    if (!ConfirmProgramFolders(mainForm, folders)) {
        LogEvent(QStringLiteral("Close"));
        return 0;
    }
    // Only the first instance owns the data folder.
    if (firstInstance)
        RemoveEarlierDesignStorage(folders.WritableDir);
    ToggleStartMarker(folders.SitesDir);
    // Choosing to download a newer version ends this run before any window exists.
    if (RunUpdateCheck()) {
        instance.Unlock();
        LogEvent(QStringLiteral("Close"));
        return 0;
    }
    if (firstInstance)
        instance.Listen([&mainForm] { BringForward(mainForm); });
    RefreshMakerSettings(10000);

    // The question about a predefined text opens the message editor on the page it names.
    SetLocaleSettingsDialogOpener([](QWidget *owner, quint32 lcid, int, int tabIndex) {
        return ExecLocaleSettingsDialog(owner, lcid, tabIndex);
    });
    SetDarkColorScheme(IsDarkColorScheme());
    // The desktop's switch of its colour scheme, followed while the setting is "auto".
    const TQxColorSchemeWatcher colorSchemeWatcher([&mainForm] {
        if (RefreshAutoColorScheme())
            mainForm.UpdateDarkColorMode();
    });
    {
        // The splash stands while the steps are made; a failure there still leaves a window.
        TQxDialogSplash splash(folders.Portable);
        splash.ShowAtOnce();
        try {
            ApplyColorScheme(DarkColorScheme());
            CreateDataModule1();
            mainForm.UpdateDarkColorMode();
            mainForm.OpenStartSite();
            RegisterStepFrames();
            mainForm.CreateSteps();
            mainForm.PrepareWelcomePanel(PublishedVersion());
        } catch (const std::exception &error) {
            LogEvent(QStringLiteral("[EX] ") + QString::fromUtf8(error.what()) +
                     QStringLiteral(" (Startup)"));
        }
        mainForm.show();
    }
    DeleteStartMarker(folders.SitesDir);

    LogEvent(QStringLiteral("Run"));
    const int result = app.exec();
    // A run ended without closing the window (a failed conversion quits at once) must not
    // leave a print or a snapshot of the offscreen browser running into the shutdown either.
    mainForm.CloseOffscreenBrowser();
    LogEvent(QStringLiteral("Exit"));
    instance.Unlock();
    LogEvent(QStringLiteral("Close"));
    return result;
}
