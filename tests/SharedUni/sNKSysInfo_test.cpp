/*
 * Checks the functions that describe the program and the machine it runs on: version records,
 * system and processor names, registry-style settings, the mail client, the programs tied to file
 * types and the virus scanner. Functions that only interpret text are fed tables of input and
 * expected output. Those that ask the real host are checked by the shape of their answers. Those
 * that run desktop helpers meet small scripts on a PATH that holds nothing else, together with
 * desktop entries written by the test.
 */
#include "SharedUni/sNKSysInfo.h"

#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

#include <optional>

namespace sNKSysInfo_test {

// ---- version records

TEST(SysInfoVersionTest, ProgramFileVersion_IsFourNumbersOfVersion13)
{
    // Only the leading 13 is fixed. The other three parts may be any run of digits.
    static const QRegularExpression shape(QStringLiteral("^13\\.\\d+\\.\\d+\\.\\d+$"));
    EXPECT_TRUE(shape.match(ProgramFileVersion()).hasMatch()) << ProgramFileVersion().toStdString();
    // Without an argument the function answers for the program itself.
    EXPECT_EQ(GetModuleFileVersion(), (TModuleVersion{13, 0}));
}

class SysInfoFileVersionTest : public TempHomeTest
{};

TEST_F(SysInfoFileVersionTest, ReadFileVersionInfo_FillsOnlyTheProgramsOwnRecord)
{
    const QString program = filePath(QStringLiteral("zanvo"));
    const QString link = filePath(QStringLiteral("zanvo-link"));
    const QString other = filePath(QStringLiteral("other"));
    // Both files stay empty, so the record cannot come from their content. What counts is whether
    // the path leads to the program file.
    for (const QString &path : {program, other}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QFile::link(program, link));

    // Any path that leads to the program file reads its record; the name keeps the caller's form.
    const TFileVersionInfo own = ReadFileVersionInfoFor(link, program);
    // The link is followed for the comparison, but the record keeps the path as it was passed in.
    EXPECT_EQ(own.Filename, link);
    EXPECT_EQ(own.FileVersion, ProgramFileVersion());
    EXPECT_EQ(own.ProductVersion, ProgramFileVersion());
    EXPECT_EQ(own.ProductName, u"Zanvo"_qs);
    EXPECT_EQ(own.CompanyName, u"Quorel"_qs);
    EXPECT_EQ(own.InternalName, u"zanvo"_qs);
    EXPECT_EQ(own.OriginalFilename, u"zanvo"_qs);
    EXPECT_TRUE(own.Comments.isEmpty());
    EXPECT_TRUE(own.SpecialBuild.isEmpty());

    // Expected for any file that is not the program: the path is filled in and every other field
    // stays at its default. A foreign file, a missing file and an empty path are tried in turn.
    TFileVersionInfo onlyName;
    for (const QString &path : {other, filePath(QStringLiteral("missing")), QString()}) {
        SCOPED_TRACE(path.toStdString());
        onlyName.Filename = path;
        EXPECT_EQ(ReadFileVersionInfoFor(path, program), onlyName);
    }
    // A missing file and a missing program file are not "the same file".
    onlyName.Filename = filePath(QStringLiteral("missing"));
    // The same missing path is passed twice, so equal text alone does not make a match.
    EXPECT_EQ(ReadFileVersionInfoFor(onlyName.Filename, onlyName.Filename), onlyName);
}

TEST(SysInfoVersionTest, ReadFileVersionInfo_KnowsTheRunningExecutable)
{
    const QString self = QCoreApplication::applicationFilePath();
    // Here the running test executable takes the place of the program file and so gets the
    // program's version.
    EXPECT_EQ(ReadFileVersionInfo(self).FileVersion, ProgramFileVersion());
    EXPECT_EQ(GetModuleFileVersion(self), (TModuleVersion{13, 0}));
    // A path that cannot be matched gives the default version and no error.
    EXPECT_EQ(GetModuleFileVersion(QStringLiteral("/nonexistent/libc.so.6")), TModuleVersion());
}

// ---- operating system

TEST(SysInfoOSTest, WindowsVersionName_FollowsTheTable)
{
    const int nt = VER_PLATFORM_WIN32_NT;
    const int w9x = VER_PLATFORM_WIN32_WINDOWS;
    const int w32s = VER_PLATFORM_WIN32s;
    // On the Windows 9x rows the build holds the version in its upper half, and only the lower
    // half is shown: 0x040003B6 has 0x03B6 = 950 below 0x0400, and 0x040A08AE has 0x08AE = 2222.
    const struct
    {
        // Platform and version are looked up together, so 3.51 is known for NT but not for 9x. NT
        // 6.3 and 10.0 are outside the table and give "Unknown Platform". The w32s row shows build
        // 0 whatever number is passed.
        int platform, major, minor, build;
        // A letter that names an edition is used up by the name: "C" on 9x 4.0 gives OSR2 and no
        // longer appears in the brackets. Other text follows the build after a colon.
        QString csd;
        QString name;
    } cases[] = {
        {nt, 3, 51, 1057, u""_qs, u"Windows NT 3.51 (Build 1057)"_qs},
        {w9x, 3, 51, 1057, u""_qs, u"Unknown Platform (Build 1057)"_qs},
        {nt, 4, 0, 1381, u"Service Pack 6"_qs, u"Windows NT 4.0 (Build 1381 : Service Pack 6)"_qs},
        // "C" and "A" name an edition only on their own version; elsewhere they stay visible.
        {nt, 4, 0, 1381, u"C"_qs, u"Windows NT 4.0 (Build 1381 : C)"_qs},
        {w9x, 4, 0, 0x040003B6, u"C"_qs, u"Windows 95 OSR2 (Build 950)"_qs},
        {w9x, 4, 0, 0x040003B6, u"B"_qs, u"Windows 95 (Build 950 : B)"_qs},
        {w9x, 4, 10, 0x040A08AE, u"A"_qs, u"Windows 98 Second Edition (Build 2222)"_qs},
        {w9x, 4, 10, 0x040A07CE, u""_qs, u"Windows 98 (Build 1998)"_qs},
        {w9x, 4, 90, 0x045A0BB8, u""_qs, u"Windows ME (Build 3000)"_qs},
        {nt, 5, 0, 2195, u""_qs, u"Windows 2000 (Build 2195)"_qs},
        {nt, 5, 1, 2600, u"Service Pack 3"_qs, u"Windows XP (Build 2600 : Service Pack 3)"_qs},
        {nt, 5, 2, 3790, u""_qs, u"Windows XP Server 2003 family (Build 3790)"_qs},
        {nt, 6, 0, 6002, u""_qs, u"Windows Vista (Build 6002)"_qs},
        {nt, 6, 1, 7601, u"Service Pack 1"_qs, u"Windows 7 (Build 7601 : Service Pack 1)"_qs},
        {nt, 6, 2, 9200, u""_qs, u"Windows 8 (Build 9200)"_qs},
        {nt, 6, 3, 9600, u""_qs, u"Unknown Platform (Build 9600)"_qs},
        {nt, 10, 0, 19045, u""_qs, u"Unknown Platform (Build 19045)"_qs},
        {w32s, 4, 0, 1234, u""_qs, u"Windows 95 (Build 0)"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(WindowsVersionName(c.platform, c.major, c.minor, c.build, c.csd), c.name);
    }
}

TEST(SysInfoOSTest, OSDescriptionFrom_NamesSystemArchitectureAndKernel)
{
    // The sample holds NAME as well, so the cases below show that PRETTY_NAME wins when both are
    // present.
    const QString debian = QStringLiteral("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n"
                                          "NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\n");
    // The kernel version is cut to its first two numbers, so "6.1.0-18-amd64" becomes 6.1. The
    // architecture x86_64 is written as x64, arm64 stays as it is and i386 is left out. A leading
    // "Microsoft" is dropped from the system's name.
    const struct
    {
        // When the system's name is missing or empty, the fallback text follows the kernel in
        // brackets. When the kernel version is empty or 0.0.0, the fallback text stands alone,
        // even if the name is known.
        QString osRelease, kernel, arch, description;
    } cases[] = {
        {debian, u"6.1.0-18-amd64"_qs, u"x86_64"_qs,
         u"Debian GNU/Linux 12 (bookworm) x64 [6.1]"_qs},
        {debian, u"6.12.9"_qs, u"arm64"_qs, u"Debian GNU/Linux 12 (bookworm) arm64 [6.12]"_qs},
        {debian, u"6.1.0"_qs, u"i386"_qs, u"Debian GNU/Linux 12 (bookworm) [6.1]"_qs},
        // Quoting of the shell-like format, comments, and NAME when there is no PRETTY_NAME.
        {u"# PRETTY_NAME=\"Not this\"\nPRETTY_NAME='Fedora Linux 40 (Workstation)'\n"_qs,
         u"6.8.5-301.fc40.x86_64"_qs, u"x86_64"_qs, u"Fedora Linux 40 (Workstation) x64 [6.8]"_qs},
        {u"PRETTY_NAME=\"Distro \\\"Edge\\\" 1\"\r\n"_qs, u"5.4.0"_qs, u"x86_64"_qs,
         u"Distro \"Edge\" 1 x64 [5.4]"_qs},
        {u"NAME=Alpine\nID=alpine\n"_qs, u"6.6.1-lts"_qs, u"x86_64"_qs, u"Alpine x64 [6.6]"_qs},
        {u"PRETTY_NAME=\"Microsoft Azure Linux 3.0\"\n"_qs, u"6.6.0"_qs, u"x86_64"_qs,
         u"Azure Linux 3.0 x64 [6.6]"_qs},
        // Without the system's name, or without a kernel version, the fallback shape.
        {u""_qs, u"6.1.0-18-amd64"_qs, u"x86_64"_qs, u"[6.1] Fallback OS"_qs},
        {u"ID=debian\nPRETTY_NAME=\"\"\n"_qs, u"6.1.0"_qs, u"x86_64"_qs, u"[6.1] Fallback OS"_qs},
        {debian, u""_qs, u"x86_64"_qs, u"Fallback OS"_qs},
        {debian, u"0.0.0"_qs, u"x86_64"_qs, u"Fallback OS"_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description.toStdString());
        EXPECT_EQ(OSDescriptionFrom(c.osRelease, c.kernel, c.arch, u"Fallback OS"_qs),
                  c.description);
    }
}

TEST(SysInfoOSTest, HostFacts_AreFilled)
{
    // The real values differ between machines, so only their form can be checked.
    static const QRegularExpression majorMinor(QStringLiteral("^\\d+\\.\\d+$"));
    EXPECT_TRUE(majorMinor.match(GetKernelVersionText()).hasMatch())
        << GetKernelVersionText().toStdString();
    const QString description = GetOSDescription();
    // Ties the two functions together: the description must contain the same kernel version in
    // brackets.
    EXPECT_TRUE(description.contains(QLatin1Char('[') + GetKernelVersionText() + QLatin1Char(']')))
        << description.toStdString();
    EXPECT_FALSE(GetUserNameText().isEmpty());
    EXPECT_FALSE(GetProcessorName().isEmpty());
    // Callers can append a file name directly, because the separator is already there.
    EXPECT_TRUE(GetTempDirectory().endsWith(QLatin1Char('/')));
    // From here on the answers do not depend on the machine: the questions about a minimum Windows
    // version are answered with yes, those about a server edition or Wow64 with no.
    EXPECT_TRUE(IsWindows7OrLater());
    EXPECT_TRUE(IsWindowsVistaOrLater());
    EXPECT_FALSE(IsServerEdition());
    EXPECT_FALSE(IsWow64());
    // The account address and the WMI query have nothing to report and come back empty.
    EXPECT_TRUE(GetWindowsAccountEmail().isEmpty());
    EXPECT_TRUE(GetWMIProperties(u"CIMV2"_qs, u"SELECT * FROM Win32_BIOS"_qs, u"."_qs).isEmpty());
}

TEST(SysInfoOSTest, ProcessorNameFromCpuInfo_TakesTheFirstModelName)
{
    // The line "model : 1" must not be taken for "model name", blanks around the value go, and the
    // second processor is ignored. Without a model name, "Hardware" or "cpu model" is used. A
    // model name without a value gives an empty result.
    const struct
    {
        QString cpuinfo, name;
    } cases[] = {
        {u"processor\t: 0\nvendor_id\t: AuthenticAMD\nmodel\t\t: 1\n"
         "model name\t: AMD EPYC 7763 64-Core Processor  \n\n"
         "processor\t: 1\nmodel name\t: Other\n"_qs,
         u"AMD EPYC 7763 64-Core Processor"_qs},
        // A model name given later wins over a board name given first.
        {u"Hardware\t: BCM2835\nprocessor\t: 0\nmodel name\t: ARMv7 Processor rev 4 (v7l)\n"_qs,
         u"ARMv7 Processor rev 4 (v7l)"_qs},
        {u"processor\t: 0\nBogoMIPS\t: 38.40\nHardware\t: Allwinner sun50i\n"_qs,
         u"Allwinner sun50i"_qs},
        {u"system type\t: MediaTek MT7621\ncpu model\t: MIPS 1004Kc V2.15\n"_qs,
         u"MIPS 1004Kc V2.15"_qs},
        {u"model name\t:\nprocessor\t: 0\n"_qs, u""_qs},
        {u""_qs, u""_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(ProcessorNameFromCpuInfo(c.cpuinfo), c.name);
    }
}

// ---- settings

class SysInfoRegistryTest : public TempHomeTest
{
protected:
    // The path is spelled out here and not asked from the tested code, so the tests also pin down
    // where the settings are kept.
    QString settingsFile() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/Quorel/Zanvo.conf");
    }
};

TEST_F(SysInfoRegistryTest, ReadRegistryString_DefaultOnlyWhenTheKeyIsMissing)
{
    // The key uses backslashes and ends with one. In the settings file the same key is written
    // with slashes, below the name of its root.
    const QString key = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\");
    const QString dflt = QStringLiteral("/fallback/");
    // Nothing has been written yet, so the key is missing and the default comes back.
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, key, u"ProgramFilesDir"_qs, dflt), dflt);
    {
        // The inner block matters: QSettings writes its values out at the latest when it is
        // destroyed, so the file is complete before the reads that follow.
        QSettings settings(settingsFile(), QSettings::IniFormat);
        settings.setValue(u"HKEY_LOCAL_MACHINE/Software/Microsoft/Windows/CurrentVersion/"
                          "ProgramFilesDir"_qs,
                          u"/opt"_qs);
        // A list is stored on purpose, to have a value that cannot be read as one text.
        settings.setValue(u"HKEY_LOCAL_MACHINE/Software/Microsoft/Windows/CurrentVersion/"
                          "List"_qs,
                          QStringList{u"a"_qs, u"b"_qs});
        settings.setValue(u"HKEY_CLASSES_ROOT/.htm/(Default)"_qs, u"htmlfile"_qs);
    }
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, key, u"ProgramFilesDir"_qs, dflt), u"/opt"_qs);
    // A backslash in front of the key makes no difference.
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, QStringLiteral("\\") + key,
                                 u"ProgramFilesDir"_qs, dflt),
              u"/opt"_qs);
    // The key exists but not the value: empty, not the default.
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, key, u"CommonFilesDir"_qs, dflt), u""_qs);
    // A value that is no text keeps the default.
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, key, u"List"_qs, dflt), dflt);
    // Another root, another key.
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, key, u"ProgramFilesDir"_qs, dflt), dflt);
    // The parent key exists but not this one below it, so the default applies, unlike for a
    // missing value in an existing key.
    EXPECT_EQ(ReadRegistryString(HKEY_LOCAL_MACHINE, key + u"Missing"_qs, u"X"_qs, dflt), dflt);
    // A read without a value name finds the entry stored as "(Default)".
    EXPECT_EQ(ReadRegistryString(HKEY_CLASSES_ROOT, u".htm"_qs, QString(), dflt), u"htmlfile"_qs);
}

// ---- helper programs

// A search path that holds only the test's own stand-ins for the desktop's helper programs. Their
// desktop entries go to the user's applications folder, which comes before the system's.
class SysInfoToolsTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(binDir()));
        // PATH is replaced, not extended, so helper programs installed on the machine cannot
        // answer in place of the scripts.
        m_path.emplace("PATH", binDir());
    }
    // Destroying the object here ends the change to PATH together with the test.
    void TearDown() override { m_path.reset(); }

    QString binDir() const { return filePath(QStringLiteral("bin")); }

    // Writes an executable shell script into the only folder on PATH. A second call with the same
    // name replaces the script, which some tests use to change the helper's behaviour midway.
    void writeTool(const QString &AName, const QByteArray &AScript)
    {
        QFile file(binDir() + QLatin1Char('/') + AName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The interpreter needs its full path, since the search path holds no sh.
        file.write("#!/bin/sh\n" + AScript);
        // The script must be closed before it runs, as Linux refuses to start a file that is open
        // for writing.
        file.close();
        ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    // A desktop entry in the user's applications folder, at a path relative to it.
    void writeDesktopEntry(const QString &ARelativePath, const QByteArray &AText)
    {
        const QString path =
            QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) +
            QLatin1Char('/') + ARelativePath;
        // The relative path may contain a folder, as in "vendor/mailer.desktop", so its parent is
        // created first.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(AText);
    }

    // xdg-mime answering for the mail scheme and for HTML.
    void writeXdgMime()
    {
        // The script gets by with what the shell has built in, because no other program is on
        // PATH. For HTML it answers with a list of two entries, of which the first is expected to
        // be used. Any other query ends with exit code 1.
        writeTool(QStringLiteral("xdg-mime"),
                  "[ \"$1 $2\" = \"query default\" ] || exit 1\n"
                  "case \"$3\" in\n"
                  "  x-scheme-handler/mailto) echo 'vendor-mailer.desktop' ;;\n"
                  "  text/html) echo 'browser.desktop;other.desktop' ;;\n"
                  "  *) exit 1 ;;\n"
                  "esac\n");
    }

private:
    // Optional, so that the change to PATH can begin in SetUp and not when the fixture is
    // constructed.
    std::optional<ScopedEnvironmentVariable> m_path;
};

// Combines the awkward parts of the format: a translated name before the plain one, "\s" for a
// blank, a quoted program path with a blank in it, and a second group whose Name and Exec must not
// be picked up.
static const char kMailerEntry[] = "[Desktop Entry]\n"
                                   "Type=Application\n"
                                   "Name[de]=Post Deluxe\n"
                                   "Name=Mailer\\sDeluxe\n"
                                   "Exec=\"/opt/Mail Client/MailProg\" -compose %u\n"
                                   "\n"
                                   "[Desktop Action compose]\n"
                                   "Name=Compose\n"
                                   "Exec=composer\n";

TEST(SysInfoDesktopEntryTest, MailClientFromDesktopEntry_NameAndLowerCaseProgram)
{
    // Index 0 asks for the name and 1 for the program. Other indexes give an empty text.
    EXPECT_EQ(MailClientFromDesktopEntry(QString::fromUtf8(kMailerEntry), 0), u"Mailer Deluxe"_qs);
    // From "/opt/Mail Client/MailProg" the folder is removed and the rest put in lower case.
    EXPECT_EQ(MailClientFromDesktopEntry(QString::fromUtf8(kMailerEntry), 1), u"mailprog"_qs);
    EXPECT_EQ(MailClientFromDesktopEntry(QString::fromUtf8(kMailerEntry), 2), u""_qs);
    // Only the group "[Desktop Entry]" counts. An action group on its own yields nothing.
    EXPECT_EQ(MailClientFromDesktopEntry(u"[Desktop Action x]\nName=X\nExec=x\n"_qs, 0), u""_qs);
    EXPECT_EQ(MailClientFromDesktopEntry(u""_qs, 1), u""_qs);
}

TEST(SysInfoDesktopEntryTest, DesktopExecProgram_FindsTheProgramToken)
{
    // Quotes are removed and escaped quotes inside them kept. A leading env is skipped with its
    // assignments and options, and "-u X" takes two words, so "/usr/bin/env -u X LANG=C evolution"
    // gives "evolution". If nothing follows the assignments, the result is empty.
    const struct
    {
        QString exec, program;
    } cases[] = {
        {u"thunderbird %u"_qs, u"thunderbird"_qs},
        {u"\"/opt/My Apps/Mail\" %u"_qs, u"/opt/My Apps/Mail"_qs},
        {u"\"/opt/a \\\"q\\\"/b\""_qs, u"/opt/a \"q\"/b"_qs},
        {u"env GTK_THEME=Adwaita BAMF=x /snap/bin/mailer %u"_qs, u"/snap/bin/mailer"_qs},
        {u"/usr/bin/env -u X LANG=C evolution"_qs, u"evolution"_qs},
        {u"   "_qs, u""_qs},
        {u"env A=1"_qs, u""_qs},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.exec.toStdString());
        EXPECT_EQ(DesktopExecProgram(c.exec), c.program);
    }
}

TEST_F(SysInfoToolsTest, GetDefaultMailClient_ReadsTheDesktopsMailtoHandler)
{
    writeXdgMime();
    // The id "vendor-mailer.desktop" may live in the folder "vendor".
    writeDesktopEntry(QStringLiteral("vendor/mailer.desktop"), kMailerEntry);
    // The first dash of the id stands for a folder separator here, since the entry exists only as
    // "vendor/mailer.desktop".
    EXPECT_EQ(GetDefaultMailClient(0), u"Mailer Deluxe"_qs);
    EXPECT_EQ(GetDefaultMailClient(1), u"mailprog"_qs);
    EXPECT_EQ(GetDefaultMailClient(3), u""_qs);
}

TEST_F(SysInfoToolsTest, HelperProgramMissingOrFailing_GivesEmptyAnswers)
{
    // The entries are in place and valid, so the empty answers below can only come from the helper
    // program.
    writeDesktopEntry(QStringLiteral("vendor-mailer.desktop"), kMailerEntry);
    writeDesktopEntry(QStringLiteral("browser.desktop"), "[Desktop Entry]\nExec=browser %U\n");
    // The same five questions are asked after each kind of failure. Both the texts and the version
    // records must be empty, including the file name in the record.
    const auto expectEmpty = [] {
        EXPECT_EQ(GetDefaultMailClient(0), u""_qs);
        EXPECT_EQ(GetDefaultMailClient(1), u""_qs);
        EXPECT_EQ(GetAssociatedCommand(u"page.htm"_qs), u""_qs);
        EXPECT_EQ(GetAssociatedProgramVersionInfo(u".htm"_qs), TFileVersionInfo());
        EXPECT_EQ(GetExecutableVersionInfo(u"page.htm"_qs), TFileVersionInfo());
    };
    {
        SCOPED_TRACE("no xdg-mime");
        // No script has been written at this point, so the program cannot be found at all.
        expectEmpty();
    }
    {
        SCOPED_TRACE("xdg-mime fails");
        // The output names a valid entry, but the exit code 4 outweighs it.
        writeTool(QStringLiteral("xdg-mime"), "echo vendor-mailer.desktop\nexit 4\n");
        expectEmpty();
    }
    {
        // An answer that is a path must not lead out of the application folders.
        SCOPED_TRACE("xdg-mime names a path");
        // This path would lead back to the entry that exists. Only the refusal of paths as such
        // makes the answer empty.
        writeTool(QStringLiteral("xdg-mime"), "echo ../applications/vendor-mailer.desktop\n");
        expectEmpty();
    }
}

TEST_F(SysInfoToolsTest, HangingHelperProgram_IsGivenUpAfterTheTimeOut)
{
    // The script prints a usable answer and then hangs. With exec the sleep replaces the shell, so
    // ending the helper process ends the sleep too. Its full path is needed because PATH holds
    // only the scripts.
    writeTool(QStringLiteral("xdg-mime"), "echo vendor-mailer.desktop\nexec /bin/sleep 30\n");
    writeDesktopEntry(QStringLiteral("vendor-mailer.desktop"), kMailerEntry);
    QElapsedTimer timer;
    timer.start();
    // The text printed before the time-out is not used.
    EXPECT_EQ(GetDefaultMailClient(0), u""_qs);
    // Well below the 30 seconds of the sleep, so waiting for the helper to finish would fail the
    // test.
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST_F(SysInfoToolsTest, AssociatedProgram_IsTheDefaultApplicationOfTheFileType)
{
    // The file type is found through the shared MIME database. If .htm is not known there, the
    // xdg-mime script would not be asked for text/html.
    if (QMimeDatabase().mimeTypeForFile(u"x.htm"_qs, QMimeDatabase::MatchExtension).name() !=
        u"text/html"_qs)
        GTEST_SKIP() << "no mime database";
    writeXdgMime();
    // The entry names the program without a folder, so an executable of that name must be on PATH
    // to be turned into a full path.
    writeTool(QStringLiteral("browser"), "exit 0\n");
    writeDesktopEntry(QStringLiteral("browser.desktop"),
                      "[Desktop Entry]\nName=Browser\nExec=browser --new-window %U\n");
    const QString browser = binDir() + u"/browser"_qs;

    // The command is returned as the entry holds it, with the placeholder %U still in it.
    EXPECT_EQ(GetAssociatedCommand(u"index.htm"_qs), u"browser --new-window %U"_qs);
    EXPECT_EQ(GetAssociatedCommand(u"index.unknown-extension"_qs), u""_qs);
    // The browser is not the program's own file, so only the file name is filled in.
    TFileVersionInfo expected;
    expected.Filename = browser;
    EXPECT_EQ(GetAssociatedProgramVersionInfo(u".htm"_qs), expected);
    EXPECT_EQ(GetAssociatedProgramVersionInfo(u".html"_qs), expected);
    // For an unknown type even the file name stays empty.
    EXPECT_EQ(GetAssociatedProgramVersionInfo(u".unknown-extension"_qs), TFileVersionInfo());

    const QString page = filePath(u"page.htm"_qs);
    QFile file(page);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content is HTML as well, so the name and the content of the page point to the same type.
    file.write("<!DOCTYPE html><html><body>x</body></html>\n");
    file.close();
    EXPECT_EQ(GetExecutableVersionInfo(page), expected);
}

TEST_F(SysInfoToolsTest, GetAntivirusList_NamesClamAVWithItsVersion)
{
    // There is no clamscan on PATH yet, which gives the fixed text for no scanner.
    EXPECT_EQ(GetAntivirusList(), u"<AV not found>"_qs);
    // The version line is cut at its first slash, so "ClamAV 1.0.5/27400/..." becomes "ClamAV
    // 1.0.5".
    writeTool(QStringLiteral("clamscan"),
              "[ \"$1\" = --version ] && echo 'ClamAV 1.0.5/27400/Mon Sep 30 08:36:25 2024'\n");
    EXPECT_EQ(GetAntivirusList(), u"ClamAV 1.0.5"_qs);
    // The scanner is there but does not tell its version. It is still listed, by name only.
    writeTool(QStringLiteral("clamscan"), "exit 2\n");
    EXPECT_EQ(GetAntivirusList(), u"ClamAV"_qs);
}

TEST(SysInfoMailTest, GetMailAccountsXML_ListsNoAccounts)
{
    // The document is complete but holds no account. Its lines are joined by CR LF, with none
    // after the closing tag.
    EXPECT_EQ(GetMailAccountsXML(), u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                                    "<mail_accounts>\r\n"
                                    "</mail_accounts>"_qs);
}

} // namespace sNKSysInfo_test
