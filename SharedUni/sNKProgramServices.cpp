/*
 * Supplies default answers for what lower layers ask of the running program: notices are dropped,
 * questions get a fixed answer, and folders are worked out from the executable's place, the
 * environment and the user's data location. Callers go through ProgramServices(), which returns
 * the registered object or, while none is registered, one shared default object. The folder
 * helpers call the virtual methods, so overriding DataDir, WritableDataDir or Settings also moves
 * what is built on them.
 */
#include "SharedUni/sNKProgramServices.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <stdexcept>

// Defined here because the header only declares TCustomIniFile, and destroying the unique_ptr
// FSettings needs the complete type.
TProgramServices::TProgramServices() = default;
TProgramServices::~TProgramServices() = default;

void TProgramServices::ResetSkipActivates() {}

void TProgramServices::ShowCriticalSecurityError(const QString &folder)
{
    // Throwing keeps the [[noreturn]] promise; an override must not return either.
    throw std::runtime_error(
        QStringLiteral("The folder \"%1\" cannot be created or used.").arg(folder).toStdString());
}

TCustomIniFile &TProgramServices::Settings()
{
    // Created at the first call and then kept, so values written by one caller stay readable for
    // the next.
    if (!FSettings)
        FSettings = std::make_unique<TMemIniFile>(QString());
    return *FSettings;
}

QString TProgramServices::ProgramDir()
{
    return QCoreApplication::applicationDirPath() + u'/';
}

QString TProgramServices::DataDir()
{
    return QCoreApplication::applicationDirPath() + u'/';
}

QString TProgramServices::WritableDataDir()
{
    // Never the data folder: it is shared by every user of the program, and a build's by every
    // test run.
    QString folder = qEnvironmentVariable("ZANVO_DATA_DIR");
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty())
        return DataDir();
    folder = IncludeTrailingBackslash(folder);
    QDir().mkpath(folder);
    return folder;
}

int TProgramServices::ShowInfoOrQuestion(const QString &text, int flags)
{
    Q_UNUSED(text);
    Q_UNUSED(flags);
    return 7;
}

void TProgramServices::ShowGitOutput(const QStringList &lines)
{
    Q_UNUSED(lines);
}

void TProgramServices::ShowConversionNotice(const QString &html)
{
    Q_UNUSED(html);
}

void TProgramServices::ConversionProgress(const QString &text)
{
    Q_UNUSED(text);
}

void TProgramServices::SetMainWindowEnabled(bool enabled)
{
    Q_UNUSED(enabled);
}

void TProgramServices::ShowMessage(const QString &text)
{
    Q_UNUSED(text);
}

int TProgramServices::ShowMessageEx(int kind, const QString &text, int flags, const QString &id)
{
    Q_UNUSED(kind);
    Q_UNUSED(text);
    Q_UNUSED(id);
    // Bit 4 is tested before bit 16: flags 20 (16 + 4) gives 7, flags 17 (16 + 1) gives 2 and
    // flags 1 gives 1.
    if (flags & 4)
        return 7;
    return flags & 16 ? 2 : 1;
}

bool TProgramServices::InputQuery(const QString &prompt, QString &value)
{
    Q_UNUSED(prompt);
    Q_UNUSED(value);
    return false;
}

void TProgramServices::ShowWebPProgressAnimation(bool bOn)
{
    Q_UNUSED(bOn);
}

void TProgramServices::WebPProgress(const QString &hint)
{
    Q_UNUSED(hint);
}

std::unique_ptr<TNKProgress> TProgramServices::OpenHostJobProgress(const QString &caption,
                                                                   const QString &description)
{
    Q_UNUSED(caption);
    Q_UNUSED(description);
    // Null is a regular answer, so the caller must test the pointer before reporting steps.
    return nullptr;
}

std::unique_ptr<TNKProgress> TProgramServices::OpenJobProgress(const QString &caption,
                                                               const QString &description)
{
    Q_UNUSED(caption);
    Q_UNUSED(description);
    return nullptr;
}

bool TProgramServices::IsKeyHeld(int qtKey)
{
    Q_UNUSED(qtKey);
    return false;
}

QString TProgramServices::SitesDir()
{
    // The fixed folder name is used only when the setting is missing or trims to nothing.
    QString folder = Trim(
        Settings().ReadString(QStringLiteral("General"), QStringLiteral("SitesDir"), QString()));
    if (folder.isEmpty())
        folder = GetSpecialFolder(5) + QStringLiteral("Zanvo Sites/");
    return IncludeTrailingBackslash(folder);
}

QString TProgramServices::TemplatesDir()
{
    return DataDir() + QStringLiteral("templates/");
}

QString TProgramServices::TempDir()
{
    return WritableDataDir() + QStringLiteral("temp/");
}

QString TProgramServices::UserTemplatesDir()
{
    // ZANVO_DATA_DIR counts here only through the fallback; a standard location that is known wins
    // over it.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Without a home there is no user folder: the program's writable folder stands in, never the
    // root of the file system.
    if (data.isEmpty())
        return WritableDataDir() + QStringLiteral("templates/");
    return data + QStringLiteral("/templates/");
}

QString TProgramServices::MakerFileName(const QString &name)
{
    // Looked up at each call, so a newly downloaded copy takes over without a restart. The data
    // folder's path is returned unchecked.
    const QString downloaded = WritableDataDir() + name;
    return QFileInfo::exists(downloaded) ? downloaded : DataDir() + name;
}

// Not owned: the registered object must stay alive until another one or null is registered.
static TProgramServices *RegisteredServices = nullptr;

TProgramServices &HeadlessProgramServices()
{
    static TProgramServices headless;
    return headless;
}

TProgramServices &ProgramServices()
{
    return RegisteredServices ? *RegisteredServices : HeadlessProgramServices();
}

void SetProgramServices(TProgramServices *services)
{
    RegisteredServices = services;
}

bool IsWebPActivated()
{
    // Read anew at each call. A missing value counts as "1", and the comparison is exact, so
    // "true" means off.
    TMemIniFile makerSettings(ProgramServices().MakerFileName(QStringLiteral("quorel13.ini")));
    // The maker's reader takes 200 characters of the value at most.
    return makerSettings
               .ReadString(QStringLiteral("General"), QStringLiteral("WebPActivated"),
                           QStringLiteral("1"))
               .left(200) == QLatin1String("1");
}
