#pragma once

// Facts about the computer the program runs on, in the texts and records that the start-up log,
// the support report and the site build expect: version records of program files (the program's
// own version is read this way everywhere), a one-line description of the operating system, the
// program that opens a file type, the default mail client, the names of the computer, the user
// and the processor, and the antivirus product. Every routine answers with an empty or fallback
// text instead of failing. The helper programs asked (xdg-mime, clamscan) are optional: when one
// is missing, slow or fails, the answer that depends on it is empty.

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The version texts of one file. Linux executables carry no version resource, so only the
// program's own executable has more than `Filename` (filled from the build's constants).
struct TFileVersionInfo
{
    QString Filename; // the file name the record was read for, set even when nothing is found
    QString Comments;
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademark;
    QString OriginalFilename;
    QString ProductName;
    QString ProductVersion;
    QString PrivateBuild;
    QString SpecialBuild;

    bool operator==(const TFileVersionInfo &) const = default;
};
// The name some callers know the record by.
using TNKFileVersionInfo = TFileVersionInfo;

// Major and minor of a module's file version; 0 and 0 when it has none.
struct TModuleVersion
{
    int Major = 0;
    int Minor = 0;

    bool operator==(const TModuleVersion &) const = default;
};

// The roots of the settings tree that `ReadRegistryString` reads.
enum THKEY {
    HKEY_CLASSES_ROOT,
    HKEY_CURRENT_USER,
    HKEY_LOCAL_MACHINE,
    HKEY_USERS,
    HKEY_CURRENT_CONFIG
};
// Access rights of a read-only open (reads are the only thing done, so the value is kept only for
// the callers' sake).
inline constexpr quint32 KEY_READ = 0x20019;

// Platform identifiers of the operating-system name table.
inline constexpr int VER_PLATFORM_WIN32s = 0;
inline constexpr int VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr int VER_PLATFORM_WIN32_NT = 2;

// The running program's file version, "13.x.y.z".
QString ProgramFileVersion();

// The version record of a file: the program's own executable (any path that leads to it) gets
// the build's version texts, any other file only `Filename`.
TFileVersionInfo ReadFileVersionInfo(const QString &AFileName);
// The same with the program's executable named by the caller.
TFileVersionInfo ReadFileVersionInfoFor(const QString &AFileName, const QString &AProgramFileName);
// The version record of the program the desktop opens the document with (its `Filename` is that
// program's path); an empty record when there is none.
TFileVersionInfo GetExecutableVersionInfo(const QString &AFileName);
// The same for files of an extension given with its dot (".htm").
TFileVersionInfo GetAssociatedProgramVersionInfo(const QString &AExtension);
// The command line ("Exec" of its desktop entry) of the program that opens files of the file's
// extension, or empty.
QString GetAssociatedCommand(const QString &AFileName);

// The file version of a module; the empty name stands for the program itself.
TModuleVersion GetModuleFileVersion(const QString &AModuleFileName = QString());
// Major and minor of the running Linux kernel joined by "."; empty when they cannot be read.
QString GetKernelVersionText();
// The program runs, so the system is recent enough.
bool IsWindows7OrLater();
bool IsWindowsVistaOrLater();
bool IsServerEdition();
bool IsWow64();

// The operating system's name ("PRETTY_NAME" of os-release) without the word "Microsoft".
QString GetWMIOSCaption();
// The name of a Windows version with its build, as older logs and reports show them.
QString WindowsVersionName(int APlatform, int AMajor, int AMinor, int ABuild,
                           const QString &ACSDVersion);
// One line for the log and the support report: the system's name, " x64" (or the 64-bit
// architecture's name) and the kernel version in brackets, as "Debian GNU/Linux 12 (bookworm)
// x64 [6.1]"; "[" + kernel + "] " + Qt's product name when os-release cannot be read.
QString GetOSDescription();
// The same from the given os-release text, kernel release (as uname gives it), processor
// architecture (as QSysInfo names it) and fallback name.
QString OSDescriptionFrom(const QString &AOSRelease, const QString &AKernelRelease,
                          const QString &ACpuArchitecture, const QString &AFallbackName);

// A string value of the settings tree that stands in for the registry: the file
// "Quorel/Zanvo.conf" of the user's configuration folder, where a key is the group named by the
// root ("HKEY_LOCAL_MACHINE") followed by the key path ("\" separates levels) and the key's
// default value is named "(Default)". The default when the key does not exist or the value is
// no text; the empty text when the key exists without the value.
QString ReadRegistryString(THKEY ARoot, const QString &AKey, const QString &AValueName,
                           const QString &ADefault, quint32 AAccess = KEY_READ);

// Kind 0: the name of the desktop's default mail client; kind 1: its program file name in lower
// case; other kinds and any failure: empty.
QString GetDefaultMailClient(int AKind);
QString GetComputerNameText();
QString GetUserNameText();
// The processor's model name; the processor architecture when the system does not tell.
QString GetProcessorName();
// Always empty: there is no operating-system online account.
QString GetWindowsAccountEmail();
// The temporary folder with a trailing "/".
QString GetTempDirectory();
// There is no management instrumentation: always an empty list.
QStringList GetWMIProperties(const QString &ANamespace, const QString &AQuery,
                             const QString &AHost);
// "ClamAV" and its version when that scanner is installed, otherwise "<AV not found>".
QString GetAntivirusList();
// The accounts of the legacy mail client as XML; there is none, so a list without accounts.
QString GetMailAccountsXML();

// Readers of system texts, public so that they can be tried on sample texts.
// The first processor name of a /proc/cpuinfo text, or empty.
QString ProcessorNameFromCpuInfo(const QString &ACpuInfo);
// The unescaped value of a key of the "[Desktop Entry]" group of a desktop file, or empty.
QString DesktopEntryValue(const QString &ADesktopEntry, const QString &AKey);
// The program of a desktop entry's "Exec" line (quotes removed, a leading "env" with its
// settings skipped), or empty.
QString DesktopExecProgram(const QString &AExec);
// `GetDefaultMailClient`'s answer for the mail client's desktop entry text.
QString MailClientFromDesktopEntry(const QString &ADesktopEntry, int AKind);
