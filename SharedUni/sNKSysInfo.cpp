/*
 * Answers Windows-style questions about the machine, its user and the default applications from
 * Linux sources: xdg-mime and desktop entries, os-release, /proc, the password database and a
 * settings file. The search for an associated program goes from a mime type to a desktop file id,
 * then to the entry's text, its Exec line and the program's path. Several parsers take their text
 * as a parameter, and thin wrappers feed them the live system's data. Failures come back as an
 * empty result or a fallback value, not as an error.
 */
#include "SharedUni/sNKSysInfo.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QSysInfo>

#include <pwd.h>
#include <unistd.h>

#include <vector>

// A helper program gets this long to answer; a desktop whose tools hang must not hang the program.
static constexpr int kToolTimeoutMs = 3000;

// ---- helper programs and desktop entries

// The standard output of a helper program found on the search path, or empty when it is missing,
// does not finish in time or fails. No shell is involved.
static QString runTool(const QString &AProgram, const QStringList &AArguments)
{
    const QString path = QStandardPaths::findExecutable(AProgram);
    if (path.isEmpty())
        return QString();
    QProcess process;
    process.setProgram(path);
    process.setArguments(AArguments);
    // With the null device as input, a tool that reads sees the end of file at once instead of
    // waiting for a terminal. Its error text is dropped, so only its real output can reach the
    // caller.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // One deadline covers both waits: when starting took 500 ms, finishing gets the 2500 ms that
    // remain.
    const QDeadlineTimer deadline(kToolTimeoutMs);
    process.start();
    if (!process.waitForStarted(int(deadline.remainingTime())))
        return QString();
    if (!process.waitForFinished(int(deadline.remainingTime()))) {
        process.kill();
        // Collects the killed process before the QProcess object goes out of scope, as QProcess
        // warns when it is destroyed while its process still runs.
        process.waitForFinished(1000);
        return QString();
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The first desktop file id that xdg-mime names as the default application of a mime type (or
// URL scheme handler), or empty. An id never names a path, so it cannot leave the folders of
// desktop entries.
static QString defaultDesktopId(const QString &AMimeType)
{
    const QString output = runTool(QStringLiteral("xdg-mime"),
                                   {QStringLiteral("query"), QStringLiteral("default"), AMimeType});
    // The answer can be a list with semicolons and ends with a line break: "a.desktop;b.desktop"
    // gives "a.desktop".
    static const QRegularExpression separators(QStringLiteral("[;\\s]+"));
    const QStringList ids = output.split(separators, Qt::SkipEmptyParts);
    if (ids.isEmpty())
        return QString();
    const QString id = ids.first();
    // A bad id is refused rather than repaired: "../x.desktop" fails on the slash and ".desktop"
    // on the leading dot.
    if (!id.endsWith(QLatin1String(".desktop")) || id.contains(QLatin1Char('/')) ||
        id.startsWith(QLatin1Char('.')))
        return QString();
    return id;
}

// A desktop file id "vendor-name.desktop" may also live as "vendor/name.desktop".
static QString findDesktopFileIn(const QString &AFolder, const QString &AId)
{
    // The undivided name wins over a match in a subfolder.
    const QString direct = AFolder + QLatin1Char('/') + AId;
    if (QFileInfo(direct).isFile())
        return direct;
    // Each dash may stand for a folder boundary, tried from the left: "a-b-c.desktop" is looked up
    // as "b-c.desktop" in "a", then as "c.desktop" in "a-b". The recursion splits the rest again,
    // so "a/b/c.desktop" is found too; it ends because the rest gets shorter each time. The test
    // dash > 0 stops at -1 and also at a leading dash, which would give an empty folder name.
    for (qsizetype dash = AId.indexOf(QLatin1Char('-')); dash > 0;
         dash = AId.indexOf(QLatin1Char('-'), dash + 1)) {
        const QString sub = AFolder + QLatin1Char('/') + AId.left(dash);
        if (QFileInfo(sub).isDir()) {
            const QString found = findDesktopFileIn(sub, AId.mid(dash + 1));
            if (!found.isEmpty())
                return found;
        }
    }
    return QString();
}

// The text of the desktop entry with the id, searched in the user's and then the system's
// application folders; empty when there is none.
static QString readDesktopEntry(const QString &AId)
{
    if (AId.isEmpty())
        return QString();
    const QStringList folders =
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString &folder : folders) {
        const QString path = findDesktopFileIn(folder, AId);
        if (path.isEmpty())
            continue;
        // An entry that cannot be opened does not end the search; the next folder is tried.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll());
    }
    return QString();
}

// The value escapes of desktop entries: \s \n \t \r \\.
static QString unescapeDesktopValue(const QString &AValue)
{
    QString result;
    result.reserve(AValue.size());
    for (qsizetype i = 0; i < AValue.size(); ++i) {
        const QChar c = AValue.at(i);
        // A backslash at the very end has nothing to escape and is kept.
        if (c != QLatin1Char('\\') || i + 1 == AValue.size()) {
            result += c;
            continue;
        }
        // Moves past the escaped character, so that it cannot start an escape itself: two
        // backslashes followed by "n" give one backslash and "n", not a line break.
        const QChar next = AValue.at(++i);
        switch (next.unicode()) {
        case 's':
            result += QLatin1Char(' ');
            break;
        case 'n':
            result += QLatin1Char('\n');
            break;
        case 't':
            result += QLatin1Char('\t');
            break;
        case 'r':
            result += QLatin1Char('\r');
            break;
        case '\\':
            result += QLatin1Char('\\');
            break;
        default:
            // An unknown escape keeps its backslash, so a later step such as splitExecLine can
            // still interpret it.
            result += c;
            result += next;
        }
    }
    return result;
}

// Reads the main group only, since other groups, such as those of desktop actions, can have a Name
// and an Exec of their own. The first matching key wins. Keys are compared whole and with their
// case, so "Name[de]" does not answer for "Name". A missing key and an empty value both give an
// empty string.
QString DesktopEntryValue(const QString &ADesktopEntry, const QString &AKey)
{
    bool inMainGroup = false;
    const QStringList lines = ADesktopEntry.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line without "=" or with nothing before it is passed over. Only the first "=" splits,
        // so the value may contain more of them, as in "Exec=env A=1 app".
        if (equals > 0 && QStringView(line).left(equals).trimmed() == AKey)
            return unescapeDesktopValue(line.mid(equals + 1).trimmed());
    }
    return QString();
}

// The arguments of an Exec line: blanks separate them, double quotes group them, and inside
// quotes a backslash takes the next character literally.
static QStringList splitExecLine(const QString &AExec)
{
    QStringList arguments;
    QString current;
    // Tells an empty quoted argument from no argument at all: a pair of quotes sets this while
    // current stays empty, and an empty string is then added to the list.
    bool inArgument = false;
    bool quoted = false;
    for (qsizetype i = 0; i < AExec.size(); ++i) {
        const QChar c = AExec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < AExec.size())
                current += AExec.at(++i);
            else if (c == QLatin1Char('"'))
                quoted = false;
            else
                current += c;
        } else if (c == QLatin1Char('"')) {
            // Quotes may open in the middle of an argument: a"b c"d becomes the single argument
            // "ab cd".
            quoted = true;
            inArgument = true;
        } else if (c.isSpace()) {
            if (inArgument)
                arguments += current;
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    // The last argument has no blank after it to close it. One with an unclosed quote is kept as
    // well.
    if (inArgument)
        arguments += current;
    return arguments;
}

// Gives the program of an Exec line without its arguments: "env -u LANG A=1 /usr/bin/app %u" gives
// "/usr/bin/app". The name is returned as written, with no check that it exists;
// resolveExecProgram does the search.
QString DesktopExecProgram(const QString &AExec)
{
    const QStringList arguments = splitExecLine(AExec);
    qsizetype i = 0;
    // "env NAME=value ... program" starts the program with settings of its own.
    if (i < arguments.size() && QFileInfo(arguments.at(i)).fileName() == QLatin1String("env")) {
        ++i;
        while (i < arguments.size()) {
            const QString &argument = arguments.at(i);
            if (argument == QLatin1String("-u") || argument == QLatin1String("-C"))
                i += 2; // the option's own argument follows
            else if (argument.contains(QLatin1Char('=')) || argument.startsWith(QLatin1Char('-')))
                ++i;
            else
                break;
        }
    }
    // The index can lie beyond the end: "env -u" has two arguments and leaves it at 3. Such a line
    // names no program, so the result is empty.
    return i < arguments.size() ? arguments.at(i) : QString();
}

// Kind 0 gives the display name and kind 1 the program's file name in lower case, so
// "Exec=/opt/Mail/MailApp %u" gives "mailapp". Other kinds give an empty string.
QString MailClientFromDesktopEntry(const QString &ADesktopEntry, int AKind)
{
    if (AKind == 0)
        return DesktopEntryValue(ADesktopEntry, QStringLiteral("Name"));
    if (AKind == 1) {
        const QString program =
            DesktopExecProgram(DesktopEntryValue(ADesktopEntry, QStringLiteral("Exec")));
        return QFileInfo(program).fileName().toLower();
    }
    return QString();
}

// The path of the program an Exec line starts: as written when it is absolute or cannot be found
// on the search path.
static QString resolveExecProgram(const QString &AExec)
{
    const QString program = DesktopExecProgram(AExec);
    if (program.isEmpty() || QDir::isAbsolutePath(program))
        return program;
    const QString found = QStandardPaths::findExecutable(program);
    return found.isEmpty() ? program : found;
}

// The Exec line of the default application of a mime type, or empty.
static QString defaultCommandFor(const QMimeType &AMimeType)
{
    // The default type is application/octet-stream, which Qt answers when nothing matches.
    // Refusing it keeps an unknown file from being credited to whatever program opens raw data.
    if (!AMimeType.isValid() || AMimeType.isDefault())
        return QString();
    return DesktopEntryValue(readDesktopEntry(defaultDesktopId(AMimeType.name())),
                             QStringLiteral("Exec"));
}

// The record is filled in only when the associated program is this very executable; for another
// program just its Filename is set, and without an associated program the record stays empty.
static TFileVersionInfo programVersionInfoFor(const QMimeType &AMimeType)
{
    const QString program = resolveExecProgram(defaultCommandFor(AMimeType));
    if (program.isEmpty())
        return TFileVersionInfo();
    return ReadFileVersionInfo(program);
}

// ---- version records

QString ProgramFileVersion()
{
    // ZANVO_VERSION must be defined as a string literal, as QStringLiteral accepts nothing else.
    // GetModuleFileVersion reads its first two numbers, so it should begin like "13.0".
    return QStringLiteral(ZANVO_VERSION);
}

// The path of the running executable, also before the application object exists.
static QString programFileName()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // The link in /proc leads to the running executable, and canonicalFilePath follows it to the
    // real path.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// Filename holds the name as it was passed in, not the resolved path, and is set even when the
// file is not the program and the other fields stay untouched.
TFileVersionInfo ReadFileVersionInfoFor(const QString &AFileName, const QString &AProgramFileName)
{
    TFileVersionInfo info;
    info.Filename = AFileName;
    const QString file = QFileInfo(AFileName).canonicalFilePath();
    const QString program = QFileInfo(AProgramFileName).canonicalFilePath();
    // Canonical paths make a symbolic link to the program count as the program itself. The path is
    // empty for a file that does not exist, so without the first test two missing files would
    // compare as equal.
    if (file.isEmpty() || file != program)
        return info;
    const QString programName = QFileInfo(program).fileName();
    info.CompanyName = QStringLiteral("Quorel");
    info.FileDescription = QStringLiteral("Zanvo");
    info.FileVersion = ProgramFileVersion();
    info.InternalName = programName;
    info.LegalCopyright = QStringLiteral("Copyright Quorel");
    info.OriginalFilename = programName;
    info.ProductName = QStringLiteral("Zanvo");
    info.ProductVersion = ProgramFileVersion();
    return info;
}

TFileVersionInfo ReadFileVersionInfo(const QString &AFileName)
{
    return ReadFileVersionInfoFor(AFileName, programFileName());
}

// Describes the program that opens the file, not the file itself. The mime type may be found from
// the content as well as from the name, unlike in GetAssociatedCommand.
TFileVersionInfo GetExecutableVersionInfo(const QString &AFileName)
{
    if (AFileName.isEmpty())
        return TFileVersionInfo();
    return programVersionInfoFor(QMimeDatabase().mimeTypeForFile(AFileName));
}

TFileVersionInfo GetAssociatedProgramVersionInfo(const QString &AExtension)
{
    if (AExtension.isEmpty())
        return TFileVersionInfo();
    // The database matches file names, not bare extensions, so the extension is put behind a
    // made-up stem. It must bring its own dot: ".txt" becomes "_wgdummy.txt". With MatchExtension
    // only the name counts and no such file has to exist.
    return programVersionInfoFor(QMimeDatabase().mimeTypeForFile(
        QStringLiteral("_wgdummy") + AExtension, QMimeDatabase::MatchExtension));
}

// Only the name is matched, so the file need not exist. The result is the whole Exec line, with
// its arguments and field codes such as %u still in place.
QString GetAssociatedCommand(const QString &AFileName)
{
    if (AFileName.isEmpty())
        return QString();
    return defaultCommandFor(
        QMimeDatabase().mimeTypeForFile(AFileName, QMimeDatabase::MatchExtension));
}

// ---- operating system

// Major and minor of a version text ("6.1.0-18-amd64", "13.0.0.1"); 0 and 0 when it has none.
static TModuleVersion majorMinorOf(const QString &AVersion)
{
    // Anchored at the start, so numbers further on are not mistaken for the version:
    // "6.1.0-18-amd64" gives 6 and 1, while "v6.1" gives no match.
    static const QRegularExpression leading(QStringLiteral("^\\s*(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch match = leading.match(AVersion);
    if (!match.hasMatch())
        return TModuleVersion();
    // The pattern accepts any number of digits, so a conversion can overflow. Both numbers are
    // then given up rather than one being returned alone.
    bool majorOk = false;
    bool minorOk = false;
    const int major = match.captured(1).toInt(&majorOk);
    const int minor = match.captured(2).toInt(&minorOk);
    if (!majorOk || !minorOk)
        return TModuleVersion();
    return TModuleVersion{major, minor};
}

static QString kernelVersionTextOf(const QString &AKernelRelease)
{
    const TModuleVersion version = majorMinorOf(AKernelRelease);
    // 0 and 0 is the mark for no version, so it becomes an empty text instead of "0.0".
    if (version == TModuleVersion())
        return QString();
    return QStringLiteral("%1.%2").arg(version.Major).arg(version.Minor);
}

// An empty name asks for the running program. A file other than the running program has no
// FileVersion in its record and so gives 0 and 0.
TModuleVersion GetModuleFileVersion(const QString &AModuleFileName)
{
    if (AModuleFileName.isEmpty())
        return majorMinorOf(ProgramFileVersion());
    return majorMinorOf(ReadFileVersionInfo(AModuleFileName).FileVersion);
}

QString GetKernelVersionText()
{
    return kernelVersionTextOf(QSysInfo::kernelVersion());
}

// A constant answer: a caller that chooses by Windows version takes its branch for newer systems.
bool IsWindows7OrLater()
{
    return true;
}

bool IsWindowsVistaOrLater()
{
    return true;
}

bool IsServerEdition()
{
    return false;
}

bool IsWow64()
{
    return false;
}

// A value of an os-release line: double quotes with backslash escapes, single quotes, or bare.
static QString osReleaseValue(const QString &ARaw)
{
    const QString raw = ARaw.trimmed();
    // The size test keeps a lone quote, which both starts and ends the text, from passing as a
    // quoted pair. Backslashes between single quotes stay as they are.
    if (raw.size() >= 2 && raw.startsWith(QLatin1Char('\'')) && raw.endsWith(QLatin1Char('\'')))
        return raw.mid(1, raw.size() - 2);
    if (raw.size() >= 2 && raw.startsWith(QLatin1Char('"')) && raw.endsWith(QLatin1Char('"'))) {
        QString result;
        const QString inner = raw.mid(1, raw.size() - 2);
        for (qsizetype i = 0; i < inner.size(); ++i) {
            // Drops the backslash and takes the next character as it is, so an escaped quote
            // becomes a plain one and an escaped backslash does not escape what follows it.
            if (inner.at(i) == QLatin1Char('\\') && i + 1 < inner.size())
                ++i;
            result += inner.at(i);
        }
        return result;
    }
    return raw;
}

// The system's name in an os-release text: PRETTY_NAME, else NAME, without the word "Microsoft".
static QString osReleaseCaption(const QString &AOSRelease)
{
    QString prettyName;
    QString name;
    const QStringList lines = AOSRelease.split(QLatin1Char('\n'));
    for (const QString &rawLine : lines) {
        const QString line = rawLine.trimmed();
        // 12 and 5 are the lengths of "PRETTY_NAME=" and "NAME=", and must change with them.
        // Matching at the start of the line keeps keys such as "CODENAME=" out. The first value
        // that is not empty wins for each key.
        if (line.startsWith(QLatin1String("PRETTY_NAME=")) && prettyName.isEmpty())
            prettyName = osReleaseValue(line.mid(12));
        else if (line.startsWith(QLatin1String("NAME=")) && name.isEmpty())
            name = osReleaseValue(line.mid(5));
    }
    QString caption = prettyName.trimmed().isEmpty() ? name : prettyName;
    // Trimmed after the removal, because cutting out a leading word leaves its blank behind.
    return caption.remove(QLatin1String("Microsoft"), Qt::CaseInsensitive).trimmed();
}

// The text of the first os-release file that names the system, or empty.
static QString readOSRelease()
{
    for (const char *path : {"/etc/os-release", "/usr/lib/os-release"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        if (!osReleaseCaption(text).isEmpty())
            return text;
    }
    return QString();
}

QString GetWMIOSCaption()
{
    return osReleaseCaption(readOSRelease());
}

// Names a Windows version from the given numbers alone, without asking the running system.
// VER_PLATFORM_WIN32_NT with 6, 1, 7601 and "Service Pack 1" gives "Windows 7 (Build 7601 :
// Service Pack 1)". Numbers that match no branch keep "Unknown Platform" but still get their
// build.
QString WindowsVersionName(int APlatform, int AMajor, int AMinor, int ABuild,
                           const QString &ACSDVersion)
{
    const bool nt = APlatform == VER_PLATFORM_WIN32_NT;
    QString csd = ACSDVersion;
    QString name = QStringLiteral("Unknown Platform");
    if (nt && AMajor == 3 && AMinor == 51) {
        name = QStringLiteral("Windows NT 3.51");
    } else if (AMajor == 4 && AMinor == 0) {
        // Version 4.0 belongs to both product lines, so here the platform has to decide.
        if (nt) {
            name = QStringLiteral("Windows NT 4.0");
        } else {
            name = QStringLiteral("Windows 95");
            if (csd == QLatin1String("C")) {
                name += QStringLiteral(" OSR2");
                // The letter is used up by the name; clearing it keeps it from appearing again
                // after the build number.
                csd.clear();
            }
        }
    } else if (AMajor == 4 && AMinor == 10) {
        name = QStringLiteral("Windows 98");
        if (csd == QLatin1String("A")) {
            name += QStringLiteral(" Second Edition");
            csd.clear();
        }
    } else if (AMajor == 4 && AMinor == 90) {
        name = QStringLiteral("Windows ME");
    } else if (AMajor == 5 && AMinor >= 0 && AMinor <= 2) {
        // The range test on AMinor in the condition above guards the index, so a longer table
        // needs a wider test as well.
        static const char *const names[] = {"Windows 2000", "Windows XP",
                                            "Windows XP Server 2003 family"};
        name = QString::fromLatin1(names[AMinor]);
    } else if (AMajor == 6 && AMinor >= 0 && AMinor <= 2) {
        static const char *const names[] = {"Windows Vista", "Windows 7", "Windows 8"};
        name = QString::fromLatin1(names[AMinor]);
    }
    int build = 0;
    // On the Windows 95 line the build is in the low 16 bits, with the version repeated above
    // them: 0x040A08AE & 0xFFFF is 0x08AE, or 2222. Other platforms keep build 0.
    if (nt)
        build = ABuild;
    else if (APlatform == VER_PLATFORM_WIN32_WINDOWS)
        build = ABuild & 0xFFFF;
    if (!csd.isEmpty())
        return QStringLiteral("%1 (Build %2 : %3)").arg(name).arg(build).arg(csd);
    return QStringLiteral("%1 (Build %2)").arg(name).arg(build);
}

// " x64" on a 64-bit x86 system, blank and the name on other 64-bit systems, else nothing.
static QString architectureSuffix(const QString &ACpuArchitecture)
{
    if (ACpuArchitecture == QLatin1String("x86_64"))
        return QStringLiteral(" x64");
    // "arm64" gives " arm64", while "i386" has no "64" in it and gives nothing.
    if (ACpuArchitecture.contains(QLatin1String("64")))
        return QLatin1Char(' ') + ACpuArchitecture;
    return QString();
}

// "Example Linux 1", "6.1.0-18-amd64" and "x86_64" give "Example Linux 1 x64 [6.1]". Without a
// caption the result is "[6.1] " and the fallback name. Without a readable kernel version it is
// the fallback name alone, even when a caption is known.
QString OSDescriptionFrom(const QString &AOSRelease, const QString &AKernelRelease,
                          const QString &ACpuArchitecture, const QString &AFallbackName)
{
    const QString kernel = kernelVersionTextOf(AKernelRelease);
    const QString caption = osReleaseCaption(AOSRelease);
    if (!caption.isEmpty() && !kernel.isEmpty())
        return caption + architectureSuffix(ACpuArchitecture) + QStringLiteral(" [") + kernel +
               QLatin1Char(']');
    QString description;
    if (!kernel.isEmpty())
        description = QLatin1Char('[') + kernel + QStringLiteral("] ");
    return description + AFallbackName;
}

QString GetOSDescription()
{
    return OSDescriptionFrom(readOSRelease(), QSysInfo::kernelVersion(),
                             QSysInfo::currentCpuArchitecture(), QSysInfo::prettyProductName());
}

// ---- settings, names and the rest

static QString registryRootName(THKEY ARoot)
{
    // A root outside this list gives an empty name, for which ReadRegistryString answers its
    // default.
    switch (ARoot) {
    case HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT");
    case HKEY_CURRENT_USER:
        return QStringLiteral("HKEY_CURRENT_USER");
    case HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE");
    case HKEY_USERS:
        return QStringLiteral("HKEY_USERS");
    case HKEY_CURRENT_CONFIG:
        return QStringLiteral("HKEY_CURRENT_CONFIG");
    }
    return QString();
}

// Looks up a registry value in an INI file, where the root and the key form one nested group:
// HKEY_CURRENT_USER with "Software\Foo" reads the group "HKEY_CURRENT_USER/Software/Foo". ADefault
// is returned when the file or the key is missing or the value is no string. When the key exists
// but the value does not, the result is an empty string instead.
QString ReadRegistryString(THKEY ARoot, const QString &AKey, const QString &AValueName,
                           const QString &ADefault, quint32 AAccess)
{
    Q_UNUSED(AAccess) // every open is read-only
    const QString root = registryRootName(ARoot);
    // The path of the file is taken at each call: QSettings' own lookup of the configuration
    // folder is made once per process and would miss a changed home folder.
    const QString fileName =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/Quorel/Zanvo.conf");
    if (root.isEmpty() || !QFileInfo(fileName).isFile())
        return ADefault;
    QSettings settings(fileName, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError)
        return ADefault;
    // Both kinds of slash separate, and empty parts are skipped, so a leading, trailing or doubled
    // one changes nothing.
    static const QRegularExpression separators(QStringLiteral("[\\\\/]+"));
    QStringList group = AKey.split(separators, Qt::SkipEmptyParts);
    group.prepend(root);
    settings.beginGroup(group.join(QLatin1Char('/')));
    // QSettings has no direct test for a group, so one without values and subgroups counts as
    // missing.
    if (settings.childKeys().isEmpty() && settings.childGroups().isEmpty())
        return ADefault; // no such key
    const QString valueName = AValueName.isEmpty() ? QStringLiteral("(Default)") : AValueName;
    // QSettings would take a slash in the name as a path into a subgroup and read a value of
    // another key.
    if (valueName.contains(QLatin1Char('/')) || !settings.contains(valueName))
        return QString();
    const QVariant value = settings.value(valueName);
    // In the INI format an unquoted comma makes QSettings return a string list: a,b ends here with
    // the default, while the same text in double quotes arrives as one string.
    if (value.typeId() != QMetaType::QString)
        return ADefault; // a list or another typed value is no string
    return value.toString();
}

QString GetDefaultMailClient(int AKind)
{
    // Tested first so that an unsupported kind does not start a helper process.
    if (AKind != 0 && AKind != 1)
        return QString();
    // Mail links have the scheme "mailto", and the desktop registers its handler under this mime
    // type. When no entry is found the text is empty, and so is the name taken from it.
    const QString entry =
        readDesktopEntry(defaultDesktopId(QStringLiteral("x-scheme-handler/mailto")));
    return MailClientFromDesktopEntry(entry, AKind);
}

QString GetComputerNameText()
{
    return QSysInfo::machineHostName();
}

QString GetUserNameText()
{
    // sysconf answers -1 when the system sets no limit, hence the size of our own.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd entry{};
    passwd *result = nullptr;
    // getpwuid_r also returns 0 when the user has no entry and then leaves result null, so both
    // are tested. The name lies in buffer and is converted before that is freed. The effective
    // user is asked for, which can differ from the one who started the program.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result &&
        result->pw_name && *result->pw_name)
        return QString::fromLocal8Bit(result->pw_name);
    return qEnvironmentVariable("USER");
}

QString ProcessorNameFromCpuInfo(const QString &ACpuInfo)
{
    // x86 and most others name the model; some ARM and MIPS systems only the board or core.
    static const char *const keys[] = {"model name", "Hardware", "cpu model"};
    const QStringList lines = ACpuInfo.split(QLatin1Char('\n'));
    // The keys form the outer loop, so a "model name" anywhere in the text wins over a "Hardware"
    // line that stands before it. With several processors the first value that is not empty is
    // returned.
    for (const char *key : keys) {
        for (const QString &line : lines) {
            const qsizetype colon = line.indexOf(QLatin1Char(':'));
            if (colon < 0 || QStringView(line).left(colon).trimmed() != QLatin1String(key))
                continue;
            const QString value = line.mid(colon + 1).trimmed();
            if (!value.isEmpty())
                return value;
        }
    }
    return QString();
}

QString GetProcessorName()
{
    QFile file(QStringLiteral("/proc/cpuinfo"));
    QString name;
    // /proc files report a size of 0, so read to the end rather than by size.
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        name = ProcessorNameFromCpuInfo(QString::fromUtf8(file.readAll()));
    // An unreadable file or one without a known key still gives a usable text, such as "x86_64".
    return name.isEmpty() ? QSysInfo::currentCpuArchitecture() : name;
}

QString GetWindowsAccountEmail()
{
    return QString();
}

QString GetTempDirectory()
{
    // The slash is added so that a caller can append a file name directly.
    return QDir::tempPath() + QLatin1Char('/');
}

QStringList GetWMIProperties(const QString &ANamespace, const QString &AQuery, const QString &AHost)
{
    Q_UNUSED(ANamespace)
    Q_UNUSED(AQuery)
    Q_UNUSED(AHost)
    return QStringList();
}

QString GetAntivirusList()
{
    const QString notFound = QStringLiteral("<AV not found>");
    // clamscan is preferred and clamd is looked for only without it; the one found is then asked
    // for its version.
    QString scanner = QStandardPaths::findExecutable(QStringLiteral("clamscan"));
    if (scanner.isEmpty())
        scanner = QStandardPaths::findExecutable(QStringLiteral("clamd"));
    if (scanner.isEmpty())
        return notFound;
    // "ClamAV 1.0.5/27400/Mon Sep 30 08:36:25 2024": the version ends at the first "/".
    static const QRegularExpression version(QStringLiteral("ClamAV\\s+([^/\\s]+)"));
    const QRegularExpressionMatch match =
        version.match(runTool(scanner, {QStringLiteral("--version")}));
    // A scanner that is installed but gives no readable version, or does not answer in time, is
    // still reported: "ClamAV " is trimmed to "ClamAV".
    const QString text =
        QStringLiteral("ClamAV ") + (match.hasMatch() ? match.captured(1) : QString());
    return text.trimmed();
}

// Gives a well-formed document with no accounts, so code that parses it still finds the root
// element.
QString GetMailAccountsXML()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                          "<mail_accounts>\r\n"
                          "</mail_accounts>");
}
