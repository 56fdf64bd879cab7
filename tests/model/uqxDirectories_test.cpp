/*
 * Exercises the choice of the program's folders, the questions asked at start, the maker links and
 * their refresh, the colour scheme and the start marker. The folder tests fill a set of inputs
 * below a temporary home, hand them to DecideProgramFolders and compare the result with the paths
 * expected and with what is on the disk. The fixtures grow from one another: one adds a recorder
 * of message boxes, another a fake of the program's services, and a third a local HTTP server that
 * plays both the maker's site and the Internet probe. Process-wide state such as the log file, the
 * probe host, the application names and the dark flag is reset or put back by whatever changed it.
 */
#include "model/uqxDirectories.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsIni.h"
#include "SharedUni/sNKUtilsOS.h"

#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>

namespace uqxDirectories_test {

namespace {
class DirectoriesTest : public TempHomeTest
{
protected:
    // Clears the process-wide list, so that folders protected during one test do not carry over
    // into the next.
    void TearDown() override { SetProtectedFolders({}); }

    // A program folder, an XDG data home, the user's configuration and data folders of the
    // program and a documents folder under `base`.
    TQxFolderInputs inputs(const QString &base) const
    {
        // Each path ends with a separator because names are appended directly, here and in the
        // expectations. The overrides and IsWritable keep their defaults until a test sets them.
        TQxFolderInputs in;
        in.ProgramDir = base + QStringLiteral("/prog/");
        in.AppDataDir = base + QStringLiteral("/xdg/");
        in.UserConfigDir = base + QStringLiteral("/config/Quorel/Zanvo/");
        in.UserDataDir = base + QStringLiteral("/xdg/Quorel/Zanvo/");
        in.DocumentsDir = base + QStringLiteral("/docs/");
        // The program's own configuration and data folders are deliberately not made here: a later
        // check that they exist then shows that the decision itself made them.
        QDir().mkpath(in.ProgramDir);
        QDir().mkpath(in.AppDataDir);
        QDir().mkpath(in.DocumentsDir);
        return in;
    }
    static QString installed(const TQxFolderInputs &in)
    {
        // Lies beside UserDataDir under the same data home but has a different last part, so a
        // mix-up of installed data and user data shows up in the path comparisons.
        return in.AppDataDir + QStringLiteral("Quorel/Zanvo V13/");
    }
};

// Sparse files: the sizes count, not the bytes on the disk.
void WriteSized(const QString &fileName, qint64 size)
{
    // Opening a QFile for writing does not make missing parent folders, so they come first.
    QDir().mkpath(QFileInfo(fileName).path());
    QFile file(fileName);
    // A failed ASSERT leaves only this helper; the calling test records the failure and goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(size));
}
} // namespace

// The names of the program's own folders, as the program sets them before it decides its
// folders; the test program's own names come back afterwards.
class ScopedProgramNames
{
public:
    // The initializer list reads the old names before the body replaces them.
    ScopedProgramNames()
        : m_organization(QCoreApplication::organizationName())
        , m_application(QCoreApplication::applicationName())
    {
        QCoreApplication::setOrganizationName(QStringLiteral("Quorel"));
        QCoreApplication::setApplicationName(QStringLiteral("Zanvo"));
    }
    ~ScopedProgramNames()
    {
        QCoreApplication::setOrganizationName(m_organization);
        QCoreApplication::setApplicationName(m_application);
    }
    // A copy would put the names back a second time, at the end of its own life, so copying is
    // ruled out.
    ScopedProgramNames(const ScopedProgramNames &) = delete;
    ScopedProgramNames &operator=(const ScopedProgramNames &) = delete;

private:
    QString m_organization;
    QString m_application;
};

// The entries of a folder, hidden ones included.
QStringList EntriesOf(const QString &folder)
{
    // Without "." and ".." an empty folder gives an empty list, which the tests compare with
    // QStringList().
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
}

// Runs one decision for each row and checks the whole result. Data, settings and written files are
// expected separately, because one row can send them to three different places.
TEST_F(DirectoriesTest, Folders_InstalledPortableAndOverride)
{
    // The rows name places instead of paths, since the real paths depend on the base folder of
    // each case; the `place` lambda below turns one into the other.
    enum Place { Program, Installed, UserConfig, UserData, Override };
    struct Case
    {
        const char *name;
        bool portable;
        bool installedTemplates;
        // The answer of IsWritable for the program folder alone; the other folders are reported as
        // writable.
        bool programWritable;
        bool override;
        Place data;
        Place settings;
        Place writable; // the log, "temp/" and the downloaded maker files
    };
    const Case cases[] = {
        {"a build run in place", false, false, true, false, Program, UserConfig, UserData},
        {"an installed data folder", false, true, true, false, Installed, UserConfig, UserData},
        {"an installed copy that cannot write beside itself", false, false, false, false, Program,
         UserConfig, UserData},
        {"portable: everything beside the executable", true, true, true, false, Program, Program,
         Program},
        {"portable on a read-only medium", true, false, false, false, Program, UserConfig,
         UserData},
        {"the override holds what the program writes", false, true, true, true, Installed, Override,
         Override},
        {"the override in portable mode", true, false, true, true, Program, Override, Override},
    };
    // Gives each case its own base folder, so a marker or templates folder left by one row cannot
    // influence the next.
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = filePath(QString::number(index++));
        TQxFolderInputs in = inputs(base);
        // The marker file is empty: its presence beside the executable is what turns portable mode
        // on.
        if (c.portable)
            WriteBytes(in.ProgramDir + QStringLiteral("Zanvo.portable"), "");
        // A templates folder in the installed data folder makes that folder the data folder;
        // without it the rows expect the program folder.
        if (c.installedTemplates)
            QDir().mkpath(installed(in) + QStringLiteral("templates"));
        // Given without a final separator on purpose, as an environment variable would be; the
        // expected paths have one.
        if (c.override)
            in.WritableDirOverride = base + QStringLiteral("/packaged");
        const QString program = in.ProgramDir;
        // Captures by reference, which holds because the decision is called within the same loop
        // pass. Faking the answer makes the read-only rows independent of the rights of the user
        // who runs the test.
        in.IsWritable = [&](const QString &folder) {
            return c.programWritable || folder != program;
        };
        const auto place = [&](Place p) {
            switch (p) {
            case Program:
                return in.ProgramDir;
            case Installed:
                return installed(in);
            case UserConfig:
                return in.UserConfigDir;
            case UserData:
                return in.UserDataDir;
            case Override:
                // Leaves the switch for the return below, which adds the separator missing from
                // the override: base + "/packaged" becomes base + "/packaged/".
                break;
            }
            return in.WritableDirOverride + u'/';
        };

        // For the row with a portable read-only medium, IsWritable refuses the program folder:
        // Portable stays true and the data still comes from there, but the settings go to
        // UserConfigDir and the log and temporary files to UserDataDir.
        const TQxProgramFolders folders = DecideProgramFolders(in);
        const QString data = place(c.data);
        const QString writable = place(c.writable);
        EXPECT_EQ(folders.Portable, c.portable);
        EXPECT_EQ(folders.ProgramDir, in.ProgramDir);
        EXPECT_EQ(folders.DataDir, data);
        EXPECT_EQ(folders.TemplatesDir, data + QStringLiteral("templates/"));
        EXPECT_EQ(folders.LocaleDir, data + QStringLiteral("locale/"));
        EXPECT_EQ(folders.UIDir, data + QStringLiteral("ui/"));
        EXPECT_EQ(folders.SettingsFile, place(c.settings) + QStringLiteral("Zanvo.ini"));
        // Only the folder has to exist after the decision; the settings file itself is written
        // later.
        EXPECT_TRUE(QFileInfo(place(c.settings)).isDir()) << "the settings file can be made";
        EXPECT_EQ(folders.WritableDir, writable);
        EXPECT_EQ(folders.LogFile, writable + QStringLiteral("Zanvo.log"));
        EXPECT_EQ(folders.TempDir, writable + QStringLiteral("temp/"));
        EXPECT_TRUE(QFileInfo(folders.TempDir).isDir());
        // Outside portable mode nothing is made beside the executable.
        if (c.writable != Program) {
            // On the portable read-only medium the marker that the test wrote must remain the sole
            // entry, since the program's own files went to the user's folders.
            EXPECT_EQ(EntriesOf(in.ProgramDir),
                      c.portable ? QStringList{QStringLiteral("Zanvo.portable")} : QStringList());
        }
    }
}

// A settings file beside a shared executable made a new home reopen the previous home's site and
// report its documents folder as moved.
TEST_F(DirectoriesTest, AnotherHome_StartsWithItsOwnSettings_BesideTheSameProgram)
{
    // QStandardPaths builds the configuration and data locations from these names, so they must be
    // set before ProgramFolderInputs is called.
    const ScopedProgramNames names;
    const QString program = filePath(QStringLiteral("build/bin/"));
    QDir().mkpath(program);
    // Reads the inputs anew at each call, so the home in force at that moment counts, while the
    // program folder stays the same for both homes.
    const auto decide = [&program] {
        TQxFolderInputs in = ProgramFolderInputs(true);
        in.ProgramDir = program;
        return DecideProgramFolders(in);
    };

    QString firstSettings;
    {
        // The inner block ends the first home before the second one begins; only the path of its
        // settings file is kept for the comparison.
        const ScopedTempHome first;
        const TQxProgramFolders folders = decide();
        const QString home = first.path() + u'/';
        EXPECT_EQ(folders.SettingsFile, home + QStringLiteral(".config/Quorel/Zanvo/Zanvo.ini"));
        EXPECT_EQ(folders.WritableDir, home + QStringLiteral(".local/share/Quorel/Zanvo/"));
        EXPECT_EQ(folders.LogFile, folders.WritableDir + QStringLiteral("Zanvo.log"));
        EXPECT_EQ(folders.TempDir, folders.WritableDir + QStringLiteral("temp/"));
        EXPECT_EQ(folders.DataDir, program);
        // Leaves a trace in the first home's settings. If the second home shared that file, the
        // read at the end would find this path instead of its default.
        IniWriteString(folders.SettingsFile, QStringLiteral("General"),
                       QStringLiteral("LastPersonalFolderPath"), folders.DocumentsDir);
        firstSettings = folders.SettingsFile;
    }
    const ScopedTempHome second;
    const TQxProgramFolders folders = decide();
    EXPECT_NE(folders.SettingsFile, firstSettings);
    EXPECT_TRUE(folders.SettingsFile.startsWith(second.path()));
    EXPECT_EQ(IniReadString(folders.SettingsFile, QStringLiteral("General"),
                            QStringLiteral("LastPersonalFolderPath"), QStringLiteral("<none>")),
              QStringLiteral("<none>"));
    // Two full decisions have run by now, and neither may have left a settings file, log or
    // temporary folder beside the program.
    EXPECT_EQ(EntriesOf(program), QStringList());
}

// Covers the order of the rules for the sites folder: the override first, then the portable
// layout, then the configured folder, and last the default below the documents folder.
TEST_F(DirectoriesTest, SitesFolder_SettingDefaultPortableAndOverride)
{
    struct Case
    {
        const char *name;
        bool portable;
        const char *programSubfolder; // below the base, instead of "prog"
        const char *setting;          // [General] "SitesDir", below the base ("" none)
        // Whether the configured folder is made before the decision. Outside portable mode a
        // missing one is passed over in favour of the default.
        bool settingExists;
        const char *override; // ZANVO_SITES_DIR below the base ("" none)
        const char *expected; // below the base
        // Whether the folder exists after the decision. It is false for the portable row with a
        // missing folder, whose path is returned as configured without being made.
        bool created;
    };
    // In the portable App layout the program folder's last two parts are dropped and "Data" is
    // added: a program two levels below /E ends up with /E/Data/, even though the row also
    // configures "/mine".
    const Case cases[] = {
        {"no setting: the documents folder's", false, "", "", false, "", "/docs/Zanvo Sites/",
         true},
        {"a setting without a final separator", false, "", "/mine", true, "", "/mine/", true},
        {"a configured folder that is gone", false, "", "/gone", false, "", "/docs/Zanvo Sites/",
         true},
        {"portable: the configured folder as it is", true, "", "/gone", false, "", "/gone/", false},
        {"portable in App/Zanvo13: Data beside App", true, "/E/App/Zanvo13", "/mine", true, "",
         "/E/Data/", true},
        {"the override above every rule", true, "/E/App/Zanvo13", "/mine", true, "/packaged",
         "/packaged/", true},
    };
    int index = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString base = filePath(QString::number(index++));
        TQxFolderInputs in = inputs(base);
        // Replaces the program folder from inputs(), so the new one has to be made before the
        // marker can be written into it.
        if (*c.programSubfolder) {
            in.ProgramDir = base + QString::fromLatin1(c.programSubfolder) + u'/';
            QDir().mkpath(in.ProgramDir);
        }
        if (c.portable)
            WriteBytes(in.ProgramDir + QStringLiteral("Zanvo.portable"), "");
        if (*c.setting) {
            const QString setting = base + QString::fromLatin1(c.setting);
            if (c.settingExists)
                QDir().mkpath(setting);
            // The setting must be in the file that the decision will read: beside the executable
            // in portable mode, otherwise in the user's configuration folder. inputs() does not
            // make the latter, hence the mkpath.
            const QString settingsDir = c.portable ? in.ProgramDir : in.UserConfigDir;
            QDir().mkpath(settingsDir);
            IniWriteString(settingsDir + QStringLiteral("Zanvo.ini"), QStringLiteral("General"),
                           QStringLiteral("SitesDir"), setting);
        }
        if (*c.override)
            in.SitesDirOverride = base + QString::fromLatin1(c.override);

        const TQxProgramFolders folders = DecideProgramFolders(in);
        EXPECT_EQ(folders.SitesDir, base + QString::fromLatin1(c.expected));
        // Compares with the flag instead of expecting true, so a folder made where none should be
        // fails as well.
        EXPECT_EQ(QFileInfo(folders.SitesDir).isDir(), c.created);
        // Holds even for the portable folder that does not exist: a missing configured folder
        // alone does not count as unusable.
        EXPECT_TRUE(folders.SitesDirUsable);
    }
}

TEST_F(DirectoriesTest, SitesFolderThatCannotBeMade_IsUnusable)
{
    TQxFolderInputs in = inputs(dir());
    // A file where the documents folder should be: nothing can be made below it, not even by
    // the super-user.
    WriteBytes(filePath(QStringLiteral("blocked")), "");
    in.DocumentsDir = filePath(QStringLiteral("blocked/docs/"));
    const TQxProgramFolders folders = DecideProgramFolders(in);
    // The failure is reported through this flag and the decision still returns;
    // ConfirmProgramFolders acts on the flag later.
    EXPECT_FALSE(folders.SitesDirUsable);
}

// Steps through the size limit one byte at a time in the same temporary folder, so the order of
// the steps matters: each one builds on the files left by the one before.
TEST_F(DirectoriesTest, TempFolder_EmptiedAboveTenMegabytes_OnlyByTheFirstInstance)
{
    TQxFolderInputs in = inputs(dir());
    const QString temp = in.UserDataDir + QStringLiteral("temp/");
    // Together with the single byte in the subfolder this makes exactly kTempDirCleanLimit, so the
    // next check shows that the total must exceed the limit. The byte sits in "sub/" so that files
    // in subfolders have to be counted too.
    WriteSized(temp + QStringLiteral("big.tmp"), kTempDirCleanLimit - 1);
    WriteSized(temp + QStringLiteral("sub/one.tmp"), 1);

    in.CleanTempDir = true;
    DecideProgramFolders(in);
    EXPECT_TRUE(QFileInfo::exists(temp + QStringLiteral("big.tmp"))) << "exactly the limit stays";

    // Brings the total to the limit plus one. With CleanTempDir off nothing may go, because
    // another running instance could be using the files.
    WriteSized(temp + QStringLiteral("sub/two.tmp"), 1);
    in.CleanTempDir = false;
    DecideProgramFolders(in);
    EXPECT_TRUE(QFileInfo::exists(temp + QStringLiteral("big.tmp"))) << "not the first instance";

    // The size is unchanged from the step before; only the flag differs, so the flag alone
    // explains the clean-up.
    in.CleanTempDir = true;
    const TQxProgramFolders folders = DecideProgramFolders(in);
    EXPECT_EQ(folders.TempDir, temp);
    // The clean-up removes the content but leaves the folder itself in place for the program to
    // write to.
    EXPECT_TRUE(QFileInfo(temp).isDir());
    EXPECT_TRUE(QDir(temp).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));

    // A sites folder configured inside the temporary folder keeps the clean-up away.
    const QString sites = temp + QStringLiteral("sites/");
    WriteSized(sites + QStringLiteral("mysite/site13.xml"), 10);
    // The decisions above have already made the configuration folder, so the settings file can be
    // written directly.
    IniWriteString(in.UserConfigDir + QStringLiteral("Zanvo.ini"), QStringLiteral("General"),
                   QStringLiteral("SitesDir"), sites);
    // Above the limit again and CleanTempDir still true: size and flag both call for a clean-up,
    // and only the sites folder inside holds it back.
    WriteSized(temp + QStringLiteral("big.tmp"), kTempDirCleanLimit + 1);
    EXPECT_EQ(DecideProgramFolders(in).SitesDir, sites);
    EXPECT_TRUE(QFileInfo::exists(sites + QStringLiteral("mysite/site13.xml")));
}

TEST_F(DirectoriesTest, RunningProgramInputs_ComeFromTheHomeAndTheEnvironment)
{
    const QString writable = filePath(QStringLiteral("packaged/data"));
    const QString sites = filePath(QStringLiteral("packaged/sites"));
    // Both variables must be set before ProgramFolderInputs reads the environment.
    ScopedEnvironmentVariable data("ZANVO_DATA_DIR", writable);
    ScopedEnvironmentVariable sitesVariable("ZANVO_SITES_DIR", sites);
    TQxFolderInputs in = ProgramFolderInputs(false);
    EXPECT_EQ(in.AppDataDir, qEnvironmentVariable("XDG_DATA_HOME") + u'/');
    EXPECT_EQ(in.UserConfigDir,
              QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + u'/');
    EXPECT_EQ(in.UserDataDir,
              QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u'/');
    EXPECT_TRUE(in.DocumentsDir.startsWith(qEnvironmentVariable("HOME")));
    EXPECT_FALSE(in.CleanTempDir);
    // The argument is passed on as CleanTempDir, so the caller says whether this is the first
    // instance.
    EXPECT_TRUE(ProgramFolderInputs(true).CleanTempDir);

    // Replaces the folder of the test executable, so the outcome does not depend on files that
    // happen to lie beside it.
    in.ProgramDir = filePath(QStringLiteral("prog/"));
    QDir().mkpath(in.ProgramDir);
    const TQxProgramFolders folders = DecideProgramFolders(in);
    EXPECT_EQ(folders.DataDir, in.ProgramDir);
    EXPECT_EQ(folders.WritableDir, writable + u'/');
    // ZANVO_DATA_DIR moves the settings file as well as the log and temporary files, while the
    // data is still read from the program folder.
    EXPECT_EQ(folders.SettingsFile, writable + QStringLiteral("/Zanvo.ini"));
    EXPECT_TRUE(QFileInfo(folders.TempDir).isDir());
    EXPECT_EQ(folders.SitesDir, sites + u'/');
    EXPECT_TRUE(QFileInfo(folders.SitesDir).isDir());
}

TEST_F(DirectoriesTest, WritableProbe_RefusesAFolderWhereNoFileCanBeMade)
{
    // Nobody, not even the super-user, makes files in /proc: a program folder as read-only as
    // an installed one, whoever runs the test. Without the user's own folders (no home) the
    // program's files go where they can.
    TQxFolderInputs in = inputs(dir());
    in.ProgramDir = QStringLiteral("/proc/");
    in.UserConfigDir.clear();
    in.UserDataDir.clear();
    // Without a function from the caller, the decision has to find out by itself whether a folder
    // takes files; the other tests with read-only folders use a faked answer.
    in.IsWritable = nullptr;
    const TQxProgramFolders folders = DecideProgramFolders(in);
    EXPECT_EQ(folders.DataDir, QStringLiteral("/proc/"));
    // With neither the program folder nor a user data folder to write to, the installed data
    // folder below AppDataDir is the fallback.
    EXPECT_EQ(folders.WritableDir, installed(in));
    EXPECT_TRUE(QFileInfo(folders.TempDir).isDir());
}

// Start-up questions

namespace {
// The program's message boxes shown, with their kind and buttons; each answered with `answer`.
class MessageBoxRecorder : public FakeMainServices
{
public:
    struct Box
    {
        int kind;
        int flags;
        QString text;
    };
    // Keeps the box and returns at once, so a test never waits for a click. `answer` comes from
    // the base class and is set by the test beforehand.
    int ShowMessageEx(int kind, const QString &text, int flags, const QString &id) override
    {
        Q_UNUSED(id);
        boxes.append({kind, flags, text});
        return answer;
    }
    // In the order shown. The list grows until a test clears it, so tests that loop over cases
    // empty it first.
    QList<Box> boxes;
};

// The values of `kind` that the program passes: 0 for a moved documents folder or an unusable
// sites folder, 1 for a missing documents folder.
constexpr int WarningKind = 0;
constexpr int ErrorKind = 1;

class ConfirmFoldersTest : public DirectoriesTest
{
protected:
    void SetUp() override
    {
        DirectoriesTest::SetUp();
        // Sends the log into the test's folder, where log() can read it back.
        SetLogFile(filePath(QStringLiteral("Zanvo.log")), 0);
    }
    void TearDown() override
    {
        // Detaches the log before the base class cleans up, so later lines do not go to a path of
        // a finished test.
        SetLogFile(QString(), 0);
        DirectoriesTest::TearDown();
    }
    QString stored()
    {
        return main.Settings().ReadString(QStringLiteral("General"),
                                          QStringLiteral("LastPersonalFolderPath"),
                                          QStringLiteral("<none>"));
    }
    QString log() const
    {
        return QString::fromUtf8(ReadBytes(filePath(QStringLiteral("Zanvo.log"))));
    }

    MessageBoxRecorder main;
};
} // namespace

// Each row is one start: what was remembered, what the system reports now, and the answer given.
// With 7 (No) after a move the start stops and the old path stays stored, so the next start asks
// again; with 6 (Yes) it goes on and the new path replaces the old.
TEST_F(ConfirmFoldersTest, DocumentsFolder_AMovedOneIsAskedAbout_OutsidePortableMode)
{
    struct Case
    {
        const char *name;
        const char *stored; // "" none
        const char *current;
        bool portable;
        // 6 is Yes, 7 No and 2 Cancel. Where a question is asked, only 6 lets the start go on;
        // rows without a question use 7 to show that the answer plays no part.
        int answer;
        bool goesOn;
        bool asked;
        const char *storedAfter; // "<none>": nothing written
    };
    const Case cases[] = {
        {"first run", "", "/home/u/Documents/", false, 7, true, false, "/home/u/Documents/"},
        {"unchanged", "/home/u/Documents/", "/home/u/Documents/", false, 7, true, false,
         "/home/u/Documents/"},
        {"moved, answered No", "/home/u/Documents/", "/home/u/Dokumente/", false, 7, false, true,
         "/home/u/Documents/"},
        {"moved, answered Cancel", "/home/u/Documents/", "/home/u/Dokumente/", false, 2, false,
         true, "/home/u/Documents/"},
        {"moved, answered Yes", "/home/u/Documents/", "/home/u/Dokumente/", false, 6, true, true,
         "/home/u/Dokumente/"},
        {"moved in portable mode", "/home/u/Documents/", "/media/u/Documents/", true, 7, true,
         false, "/media/u/Documents/"},
        {"no documents folder, answered No", "/home/u/Documents/", "", false, 7, false, true,
         "/home/u/Documents/"},
        {"no documents folder, answered Yes", "", "", false, 6, true, true, "<none>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The settings live as long as the fixture, so the path stored by the previous row has to
        // go first.
        main.Settings().DeleteKey(QStringLiteral("General"),
                                  QStringLiteral("LastPersonalFolderPath"));
        if (*c.stored)
            main.Settings().WriteString(QStringLiteral("General"),
                                        QStringLiteral("LastPersonalFolderPath"),
                                        QString::fromLatin1(c.stored));
        main.boxes.clear();
        main.answer = c.answer;
        TQxProgramFolders folders;
        folders.DocumentsDir = QString::fromLatin1(c.current);
        folders.Portable = c.portable;

        EXPECT_EQ(ConfirmProgramFolders(main, folders), c.goesOn);
        EXPECT_EQ(main.boxes.size(), c.asked ? 1 : 0);
        // The question must arrive through ShowMessageEx, which the recorder overrides, and not
        // through the fake's other way of asking.
        EXPECT_EQ(main.questions.size(), 0);
        EXPECT_EQ(stored(), QString::fromLatin1(c.storedAfter));
        // EXPECT does not stop the test, so the list is checked again before its first box is
        // read.
        if (c.asked && !main.boxes.isEmpty()) {
            const MessageBoxRecorder::Box &box = main.boxes.at(0);
            // A missing documents folder is an error, a moved one a warning; both ask Yes/No.
            EXPECT_EQ(box.kind, *c.current ? WarningKind : ErrorKind);
            EXPECT_EQ(box.flags, 4);
            // The question points at the advice about a lost documents folder, link 44.
            EXPECT_TRUE(box.text.contains(GetWebLinkURL(44)));
            EXPECT_TRUE(box.text.contains(QString::fromLatin1(
                *c.current ? "has changed since your last use" : "unable to retrieve the path")));
        }
    }
    // The log gathers the lines of the whole loop, so it is enough to look for both messages once
    // at the end.
    EXPECT_TRUE(log().contains(QStringLiteral(
        "MyDoc has changed : (cur=/home/u/Dokumente/) (old=/home/u/Documents/)\r\n")));
    EXPECT_TRUE(log().contains(QStringLiteral("MyDoc is <null> !\r\n")));
}

TEST_F(ConfirmFoldersTest, UnusableSitesFolder_StopsTheRunUnlessTheCriticalModeIsOff)
{
    // No documents path is stored yet, which counts as a first run without a question; the single
    // box expected below is therefore the one about the sites folder.
    TQxProgramFolders folders;
    folders.DocumentsDir = QStringLiteral("/home/u/Documents/");
    folders.SitesDir = QStringLiteral("/home/u/Documents/Zanvo Sites/");
    folders.SitesDirUsable = false;
    main.answer = 6;

    // Stops the start although the answer is 6: this box has flags 0, so it is a notice and its
    // answer does not count.
    EXPECT_FALSE(ConfirmProgramFolders(main, folders));
    ASSERT_EQ(main.boxes.size(), 1);
    EXPECT_EQ(main.boxes.at(0).text, CriticalSecurityMessage());
    EXPECT_EQ(main.boxes.at(0).kind, WarningKind);
    EXPECT_EQ(main.boxes.at(0).flags, 0);
    // The address of link 23 appears twice, as the target and as the visible text, in the form of
    // link that the message boxes use.
    EXPECT_TRUE(CriticalSecurityMessage().endsWith(QStringLiteral("<br><a:") + GetWebLinkURL(23) +
                                                   u'>' + GetWebLinkURL(23) +
                                                   QStringLiteral("</a>")));

    // Turning the mode off does not silence the box: a second one is recorded, but the start now
    // goes on.
    main.Settings().WriteInteger(QStringLiteral("General"), QStringLiteral("CriticalSecurityMode"),
                                 0);
    EXPECT_TRUE(ConfirmProgramFolders(main, folders));
    EXPECT_EQ(main.boxes.size(), 2);
}

// Maker links

namespace {
class MakerLinksTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Makes the fake look for the maker settings in the test's own folder, where
        // writeMakerSettings puts them.
        main.dataDir = dir() + u'/';
    }
    void writeMakerSettings(const QByteArray &text)
    {
        WriteBytes(main.dataDir + QStringLiteral("quorel13.ini"), text);
    }

    FakeMainServices main;
    // Fixes the user's language, from which the "de" in the expected links comes, whatever the
    // locale of the machine.
    ScopedUserLocale german{QStringLiteral("de_DE")};
};
} // namespace

TEST_F(MakerLinksTest, GetWebLinkURL_LanguageTable)
{
    // Each key stands for one rule of the address handling: no language part, a fixed language,
    // the $lc and $NOP$ marks, an address on another site, a mail address, an empty value and
    // plain text that is no address.
    writeMakerSettings("[General]\r\n"
                       "Help=https://www.quorel.com/zanvo/help/\r\n"
                       "PublishHelp=https://www.quorel.com/fr/aide.html\r\n"
                       "Download=https://www.quorel.com/$lc/download.html\r\n"
                       "VersionHistory=https://www.quorel.com/$NOP$news.html\r\n"
                       "HostsHlp=https://elsewhere.example/hosts\r\n"
                       "MailSupport=support@quorel.com\r\n"
                       "SiteProblems=\r\n"
                       "ExportHelp=https://www.quorel.com/en/export.html\r\n"
                       "JSRegExp=^[a-z]+$\r\n");
    struct Case
    {
        int link;
        // Asks for the value itself: a missing key then gives an empty string, and an address on
        // another site comes back unchanged instead of being replaced by the maker's home page.
        bool noDefault;
        const char *expected;
    };
    // An address without a language gets "/de" after the host, while one that already has "/fr/"
    // or "/en/" keeps it. $lc is replaced by "de"; $NOP$ is removed and keeps the language from
    // being inserted. A missing key falls back to the home page, but a key with an empty value
    // stays empty.
    const Case cases[] = {
        {6, false, "https://www.quorel.com/de/zanvo/help/"},
        {6, true, "https://www.quorel.com/de/zanvo/help/"},
        {7, false, "https://www.quorel.com/fr/aide.html"},
        {24, false, "https://www.quorel.com/en/export.html"},
        {8, false, "https://www.quorel.com/de/download.html"},
        {12, false, "https://www.quorel.com/news.html"},
        // An address outside the maker's site is not opened, unless the caller asks for the
        // value itself.
        {20, false, "https://www.quorel.com/de"},
        {20, true, "https://elsewhere.example/hosts"},
        {5, false, "support@quorel.com"},
        {16, true, "^[a-z]+$"},
        // Missing keys, empty values and numbers without a key.
        {23, false, "https://www.quorel.com/de"},
        {23, true, ""},
        {21, false, ""},
        {3, false, "https://www.quorel.com/de"},
        {3, true, ""},
        {101, false, "https://www.quorel.com/de"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.link << (c.noDefault ? " without default" : ""));
        EXPECT_EQ(GetWebLinkURL(c.link, c.noDefault), QString::fromLatin1(c.expected));
    }

    // The maker's site is a setting: links stay on it.
    main.Settings().WriteString(QStringLiteral("General"), QStringLiteral("MakerWebSite"),
                                QStringLiteral("http://127.0.0.1:8080/"));
    // The final slash of the setting is cut, so that paths can be appended with their own.
    EXPECT_EQ(MakerHomeAddress(), QStringLiteral("http://127.0.0.1:8080"));
    // The Help address in the file now lies outside the configured site, so the home page of the
    // new site is returned in its place.
    EXPECT_EQ(GetWebLinkURL(6), QStringLiteral("http://127.0.0.1:8080/de"));
}

// Checks the numbers in the code against the settings file that the program really ships with, so
// a link added on one side only is noticed.
TEST_F(MakerLinksTest, ShippedMakerSettings_HoldEveryLinkAndAreKeptByHand)
{
    const QString shipped = HeadlessProgramServices().DataDir() + QStringLiteral("quorel13.ini");
    ASSERT_TRUE(QFileInfo::exists(shipped));
    EXPECT_EQ(WebLinkKey(1), QStringLiteral("General"));
    EXPECT_EQ(WebLinkKey(44), QStringLiteral("DataLostHelp"));
    EXPECT_EQ(WebLinkKey(100), QStringLiteral("JPEGPHelp"));
    QSet<QString> keys;
    // Starts one below and ends one above the valid range of 1 to 100, to include the numbers just
    // outside it.
    for (int link = 0; link <= 101; ++link) {
        const QString key = WebLinkKey(link);
        const bool hasKey =
            link >= 1 && link <= 100 && link != 3 && link != 9 && link != 14 && link != 91;
        EXPECT_EQ(!key.isEmpty(), hasKey) << link;
        if (key.isEmpty())
            continue;
        keys.insert(key);
        EXPECT_FALSE(IniReadString(shipped, QStringLiteral("General"), key, QString()).isEmpty())
            << key.toStdString();
    }
    // 100 numbers less the 4 without a key. The set drops duplicates, so two numbers sharing one
    // key would make the count smaller.
    EXPECT_EQ(keys.size(), 96);
    // With local=1 RefreshMakerSettings sends no request, as a later test shows, so the shipped
    // file is not replaced by a download.
    EXPECT_EQ(IniReadString(shipped, QStringLiteral("General"), QStringLiteral("local"), QString()),
              QStringLiteral("1"));
    EXPECT_EQ(
        IniReadString(shipped, QStringLiteral("Translator"), QStringLiteral("Service"), QString()),
        QStringLiteral("no"));
    EXPECT_EQ(IniReadString(shipped, QStringLiteral("General"), QStringLiteral("WebPActivated"),
                            QString()),
              QStringLiteral("1"));
}

// The refresh of the maker settings

namespace {
class MakerRefreshTest : public MakerLinksTest
{
protected:
    void SetUp() override
    {
        MakerLinksTest::SetUp();
        // The probe target is shared by the whole process; it is kept here so that TearDown can
        // put it back.
        m_probeHost = InternetProbeHost();
        m_probePort = InternetProbePort();
    }
    void TearDown() override { SetInternetProbeHost(m_probeHost, m_probePort); }
    // The maker's site is the test server, which also answers the Internet probe.
    void useMaker(const TestHttpServer &server)
    {
        // Both settings are needed: the first says where the file is fetched from, the second
        // makes the program believe it is online. Without the second the refresh could stop before
        // asking the server.
        main.Settings().WriteString(QStringLiteral("General"), QStringLiteral("MakerWebSite"),
                                    server.url(QString()));
        SetInternetProbeHost(QStringLiteral("127.0.0.1"), server.port());
    }
    // The maker settings the program reads: a downloaded copy first, else the shipped one.
    QByteArray local() { return ReadBytes(main.MakerFileName(QStringLiteral("quorel13.ini"))); }

private:
    QString m_probeHost;
    quint16 m_probePort = 0;
};

// The two texts differ in length, 49 bytes against 71, because the refresh compares sizes to
// decide whether there is something new.
const QByteArray OldSettings = "[General]\r\nHelp=https://www.quorel.com/old.html\r\n";
const QByteArray NewSettings =
    "[General]\r\nHelp=https://www.quorel.com/new-help.html\r\nWebPActivated=0\r\n";
} // namespace

TEST_F(MakerRefreshTest, ANewFileOfAnotherSize_ReplacesOurs)
{
    writeMakerSettings(OldSettings);
    TestHttpServer server(
        [](const TestHttpRequest &) { return TestHttpResponse::text(NewSettings); });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    useMaker(server);

    // The argument is the time limit in milliseconds; true means that a new file was stored.
    EXPECT_TRUE(RefreshMakerSettings(2000));
    EXPECT_EQ(local(), NewSettings);
    EXPECT_EQ(ReadBytes(main.dataDir + QStringLiteral("quorel13.ini")), OldSettings)
        << "the shipped file stays as it is";
    // The maker's site is now the test server, so this address counts as foreign; without `true`
    // the home page would come back instead of the value from the new file.
    EXPECT_EQ(GetWebLinkURL(6, true), QStringLiteral("https://www.quorel.com/new-help.html"));
    const QList<TestHttpRequest> requests = server.requests();
    // A HEAD request first to learn the size, then a GET because it differs. The Internet probe to
    // the same port adds no entry.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests.at(0).method, "HEAD");
    EXPECT_EQ(requests.at(1).method, "GET");
    EXPECT_EQ(requests.at(1).path, "/download/quorel13.ini");
    // No temporary file of the download may be left behind.
    EXPECT_TRUE(QDir(main.WritableDataDir()).entryList({QStringLiteral("*.tmp")}).isEmpty());

    // The same size again: nothing is downloaded, even when the content differs.
    QByteArray sameSize = NewSettings;
    // Both words have eight letters, so the content changes while the size stays the same.
    sameSize.replace("new-help", "old-help");
    TestHttpServer sameServer(
        [sameSize](const TestHttpRequest &) { return TestHttpResponse::text(sameSize); });
    useMaker(sameServer);
    EXPECT_FALSE(RefreshMakerSettings(2000));
    EXPECT_EQ(local(), NewSettings);
    // A single HEAD: the equal size ends the refresh before any download.
    ASSERT_EQ(sameServer.requests().size(), 1);
    EXPECT_EQ(sameServer.requests().at(0).method, "HEAD");
}

TEST_F(MakerRefreshTest, GarbageOrNoAnswer_KeepsOurs)
{
    writeMakerSettings(OldSettings);
    // The first answer is an error page sent as if it were the file. The second has a proper
    // section and key but zero bytes in the value; it is joined from parts because a plain literal
    // would be cut at the first zero.
    const QByteArray answers[] = {
        "<html><body>Service unavailable</body></html>",
        QByteArray("[General]\r\nHelp=") + QByteArray(4, '\0') + "\r\n",
    };
    for (const QByteArray &answer : answers) {
        SCOPED_TRACE(answer.toStdString());
        TestHttpServer server(
            [answer](const TestHttpRequest &) { return TestHttpResponse::text(answer); });
        useMaker(server);
        EXPECT_FALSE(RefreshMakerSettings(2000));
        EXPECT_EQ(local(), OldSettings);
        // Both requests were made: the answers have 45 and 22 bytes against our 49, so the file
        // was fetched and then refused for its content, not skipped for its size.
        EXPECT_EQ(server.requests().size(), 2);
    }
    EXPECT_TRUE(QDir(main.WritableDataDir()).entryList({QStringLiteral("*.tmp")}).isEmpty());

    // Accepts the connection but never replies, so only the time limit can end the call.
    TestHttpServer silent({}, {.mode = TestHttpMode::NeverAnswer});
    ASSERT_TRUE(silent.isListening()) << silent.errorString().toStdString();
    useMaker(silent);
    QElapsedTimer timer;
    timer.start();
    EXPECT_FALSE(RefreshMakerSettings(300));
    // Far above the limit of 300 ms, so that a slow machine does not fail the test, yet low enough
    // to catch a wait that ignores the limit.
    EXPECT_LT(timer.elapsed(), 2000);
    EXPECT_EQ(local(), OldSettings);
}

TEST_F(MakerRefreshTest, KeptByHandOrOffline_AsksNothing)
{
    TestHttpServer server(
        [](const TestHttpRequest &) { return TestHttpResponse::text(NewSettings); });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    useMaker(server);
    // The server is reachable and offers a file of another size, so the local=1 entry alone
    // explains why nothing is asked.
    writeMakerSettings("[General]\r\nlocal=1\r\n");
    EXPECT_FALSE(RefreshMakerSettings(2000));
    EXPECT_TRUE(server.requests().isEmpty());

    writeMakerSettings(OldSettings);
    // The probe now goes to a port where nobody listens, while the maker's address still points at
    // the running server. The empty request list therefore shows that the failed probe stopped the
    // refresh, not an unreachable site.
    TestClosedPort offline;
    SetInternetProbeHost(QStringLiteral("127.0.0.1"), offline.port());
    EXPECT_FALSE(RefreshMakerSettings(2000));
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(local(), OldSettings);
}

TEST_F(MakerRefreshTest, AnInstalledCopy_StoresTheDownloadInItsWritableFolder)
{
    // With its own data folder cleared, the fake takes its folders from SetProgramFolders, as the
    // running program would.
    main.dataDir.clear();
    TQxProgramFolders folders;
    folders.DataDir = filePath(QStringLiteral("installed/"));
    folders.WritableDir = filePath(QStringLiteral("home/"));
    folders.SettingsFile = folders.WritableDir + QStringLiteral("Zanvo.ini");
    QDir().mkpath(folders.DataDir);
    QDir().mkpath(folders.WritableDir);
    WriteBytes(folders.DataDir + QStringLiteral("quorel13.ini"), OldSettings);
    main.SetProgramFolders(folders);
    // Nothing has been downloaded yet, so the name leads to the shipped file.
    EXPECT_EQ(main.MakerFileName(QStringLiteral("quorel13.ini")),
              folders.DataDir + QStringLiteral("quorel13.ini"));

    TestHttpServer server(
        [](const TestHttpRequest &) { return TestHttpResponse::text(NewSettings); });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    // Must come after SetProgramFolders: it writes the maker's address to the settings, which the
    // last check expects in the settings file of these folders.
    useMaker(server);
    EXPECT_TRUE(RefreshMakerSettings(2000));
    EXPECT_EQ(ReadBytes(folders.DataDir + QStringLiteral("quorel13.ini")), OldSettings);
    EXPECT_EQ(ReadBytes(folders.WritableDir + QStringLiteral("quorel13.ini")), NewSettings);
    // The same name now leads to the downloaded copy, which takes precedence over the shipped
    // file; the link below is read from it.
    EXPECT_EQ(main.MakerFileName(QStringLiteral("quorel13.ini")),
              folders.WritableDir + QStringLiteral("quorel13.ini"));
    EXPECT_EQ(GetWebLinkURL(6, true), QStringLiteral("https://www.quorel.com/new-help.html"));
    // The settings file of the decided folders took the maker's address.
    EXPECT_TRUE(ReadBytes(folders.SettingsFile).contains("MakerWebSite"));
}

TEST(ColorScheme, OnlyTheExactWordDarkOrAutoOnADarkDesktopIsDark)
{
    FakeMainServices main;
    // Stores the word first and then asks, since IsDarkColorScheme takes no argument and reads the
    // setting itself.
    const auto scheme = [&main](const QString &value) {
        main.Settings().WriteString(QStringLiteral("General"), QStringLiteral("AppColorScheme"),
                                    value);
        return IsDarkColorScheme();
    };
    EXPECT_TRUE(scheme(QStringLiteral("dark")));
    // The comparison is case-sensitive; an unknown or empty word means light.
    EXPECT_FALSE(scheme(QStringLiteral("Dark")));
    EXPECT_FALSE(scheme(QStringLiteral("light")));
    EXPECT_FALSE(scheme(QString()));
    // Offscreen there is no portal and the palette is light.
    EXPECT_EQ(scheme(QStringLiteral("auto")), IsWindowsDarkMode());
}

TEST(ColorScheme, AChoiceReportsAChangeOnceAndOnlyAutoFollowsTheDesktop)
{
    FakeMainServices main;
    // Starts from light, so that choosing "dark" is a real change whatever an earlier test left
    // behind.
    SetDarkColorScheme(false);
    EXPECT_TRUE(SetAppColorScheme(QStringLiteral("dark")));
    EXPECT_TRUE(DarkColorScheme());
    EXPECT_EQ(main.Settings().ReadString(QStringLiteral("General"),
                                         QStringLiteral("AppColorScheme"), QString()),
              QStringLiteral("dark"));
    // The return value reports a change of the scheme, not that the setting was stored: choosing
    // the same word again gives false.
    EXPECT_FALSE(SetAppColorScheme(QStringLiteral("dark")));
    // A fixed choice ignores the desktop's settings messages.
    EXPECT_FALSE(RefreshAutoColorScheme());
    EXPECT_TRUE(DarkColorScheme());
    // The scheme is dark at this point, so "auto" changes it exactly when the desktop is light.
    // One of the two values is then true and the other false, on either kind of desktop.
    EXPECT_TRUE(SetAppColorScheme(QStringLiteral("auto")) != IsWindowsDarkMode());
    // The step before has already taken over the desktop's state, so there is nothing left to
    // change.
    EXPECT_FALSE(RefreshAutoColorScheme());
    // The flag is shared by the process; light is left behind for the tests that follow.
    SetDarkColorScheme(false);
}

// Passes the desktop's state as an argument, so both kinds of desktop are covered on any machine.
// Only "auto" looks at it; "dark" ignores it, and other words stay light even on a dark desktop.
TEST(ColorScheme, DecisionFromTheSettingAndTheDesktop)
{
    const struct
    {
        const char *setting;
        bool desktopDark;
        bool dark;
    } cases[] = {
        {"auto", true, true},   {"auto", false, false}, {"dark", false, true}, {"dark", true, true},
        {"light", true, false}, {"Dark", true, false},  {"Auto", true, false}, {"", true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.setting) + (c.desktopDark ? " on a dark desktop" : ""));
        EXPECT_EQ(IsDarkColorSchemeFor(QString::fromLatin1(c.setting), c.desktopDark), c.dark);
    }
}

TEST_F(DirectoriesTest, StartMarker_MadeByAStart_RemovedByTheNextAfterAFailedOne)
{
    const QString sites = dir() + QStringLiteral("/sites/");
    QDir().mkpath(sites);
    const QString marker = sites + QStringLiteral("qxstart");

    // Makes the marker when it is missing and removes it when it is there, so its state after the
    // call tells whether the previous start got through.
    ToggleStartMarker(sites);
    ASSERT_TRUE(QFileInfo::exists(marker));
    EXPECT_EQ(QFileInfo(marker).size(), 0);
    // Called once the main window is up; a marker still present at the next start therefore means
    // that the last one failed.
    DeleteStartMarker(sites);
    EXPECT_FALSE(QFileInfo::exists(marker)) << "the main window exists: the start went well";

    // The marker is gone after the successful start, so this call makes it again.
    ToggleStartMarker(sites);
    // That start failed before its main window existed; the next one only removes its marker.
    ToggleStartMarker(sites);
    EXPECT_FALSE(QFileInfo::exists(marker));
    // Removing a marker that is already gone is allowed: after a failed start, the next good one
    // reaches this call without a marker.
    DeleteStartMarker(sites);
    EXPECT_FALSE(QFileInfo::exists(marker));

    // Without a usable sites folder nothing is made, and nothing fails.
    ToggleStartMarker(dir() + QStringLiteral("/missing/"));
    EXPECT_FALSE(QFileInfo::exists(dir() + QStringLiteral("/missing/qxstart")));
    ToggleStartMarker(QString());
    DeleteStartMarker(QString());
}

} // namespace uqxDirectories_test
