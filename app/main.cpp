#include "app/fqxMainForm.h"
#include "app/uqxDataModule.h"
#include "locale/uqxLocale.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKSysInfo.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"

#include <QApplication>
#include <QDir>
#include <QLockFile>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>

#include <exception>
#include <malloc.h>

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

// The one running instance of the session: its lock file and the local server through which
// later starts reach it, in the user's runtime folder.
static QString InstanceName()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/Zanvo InstanceMutex");
}

static void LogStart(const TQxProgramFolders &folders)
{
    LogEvent(QStringLiteral("Starting Zanvo " ZANVO_VERSION ".x64 / ") + GetOSDescription() +
             QStringLiteral(" / Qt ") + QString::fromLatin1(qVersion()));
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        LogEvent(QStringLiteral("Screen.PixelsPerInch = ") +
                 QString::number(qRound(screen->logicalDotsPerInch())));
    LogEvent(QStringLiteral("App folder : ") + folders.ProgramDir);
    LogEvent(QStringLiteral("Data folder : ") + folders.DataDir);
    if (folders.WritableDir != folders.DataDir)
        LogEvent(QStringLiteral("Settings folder : ") + folders.WritableDir);
}

int main(int argc, char *argv[])
{
    // Site documents are read, parsed and written as texts of tens of megabytes. The C library
    // would map and unmap each such block afresh, so every open and save paid the first-touch
    // cost of all its pages again; kept in the heap they are reused (12 ms instead of 200 ms to
    // read a 20 MB document).
    mallopt(M_MMAP_THRESHOLD, 512 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);

    TQxApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quorel"));
    QApplication::setApplicationName(QStringLiteral("Zanvo"));
    QApplication::setApplicationVersion(QStringLiteral(ZANVO_VERSION));
    // The system's language until the settings file is known: a second start may have to speak.
    InitUILanguage();

    // Only a dead owner frees the lock: the program may run for days.
    const QString instance = InstanceName();
    QLockFile instanceLock(instance + QStringLiteral(".lock"));
    instanceLock.setStaleLockTime(0);
    const bool firstInstance = instanceLock.tryLock(0);
    const TQxProgramFolders folders = DecideProgramFolders(ProgramFolderInputs(firstInstance));
    if (!firstInstance) {
        // The log and the temporary folder belong to the running instance: this one leaves them.
        if (folders.Portable)
            QMessageBox::information(
                nullptr, QStringLiteral("Quorel Zanvo"),
                _("Please close Zanvo before opening it from your portable folder."));
        TQxMainForm::BringRunningInstanceForward(instance);
        return 0;
    }

    TQxMainForm mainForm;
    mainForm.SetProgramFolders(folders);
    // Now the language the user chose in the settings file.
    InitUILanguage();
    SetLogFile(folders.LogFile, mainForm.Settings().ReadInteger(QStringLiteral("General"),
                                                                QStringLiteral("debugmode"), 0));
    ResetLog();
    LogStart(folders);
    if (!ConfirmProgramFolders(mainForm, folders)) {
        LogEvent(QStringLiteral("Close"));
        return 0;
    }
    mainForm.ListenForSecondStarts(instance);
    RefreshMakerSettings(10000);
    CreateDataModule1();
    mainForm.CreateSteps();

    mainForm.show();
    LogEvent(QStringLiteral("Run"));
    const int result = app.exec();
    LogEvent(QStringLiteral("Exit"));
    instanceLock.unlock();
    LogEvent(QStringLiteral("Close"));
    return result;
}
