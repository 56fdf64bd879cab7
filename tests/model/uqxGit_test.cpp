/*
 * Runs the site versioning functions against a real git in a temporary home and compares what they
 * return and log with what a plain git command finds. The fixture builds a small site folder; a
 * test turns it into a repository, changes files and reads the outcome through versions(), git()
 * and the log. Log lines that start with ">>> " are command lines, so several tests filter on that
 * prefix to prove which commands ran or did not run. The environment and the time limits belong to
 * the whole process, so a test that changes them restores them.
 */
#include "model/uqxGit.h"

#include "support/FileBytes.h"
#include "support/TempHome.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace uqxGit_test {

namespace {
// A site folder with a few files, in a home of its own and without the system's git settings.
class GitTest : public TempHomeTest
{
protected:
    // A skip in here keeps the test body from running, so no test needs its own check for git. The
    // home is set up first because the site folder lies in it. At the end the site is still a
    // plain folder, not a repository.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
            GTEST_SKIP() << "git is not installed";
        site = filePath(QStringLiteral("site"));
        ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("/Data")));
        WriteBytes(site + QStringLiteral("/site13.xml"), "<site/>");
        WriteBytes(site + QStringLiteral("/Data/page.txt"), "one");
    }
    // Runs git as a user would, to look at the repository.
    QString git(const QStringList &arguments, int *exitCode = nullptr)
    {
        // Unlike the functions under test this adds no "-c" settings, so the repository's own
        // config applies to the command as it stands.
        QProcess process;
        process.setWorkingDirectory(site);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(QStringLiteral("git"), arguments);
        process.waitForFinished(30000);
        if (exitCode)
            *exitCode = process.exitCode();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
    QStringList versions()
    {
        // The lines stay as listed, with "* " before the version checked out and two blanks before
        // the others, so one comparison checks the names and the active version together.
        QStringList lines;
        EXPECT_TRUE(GitListVersions(site, nullptr, &lines));
        return lines;
    }
    void initVersioning()
    {
        QStringList log;
        const TGitResult result = GitInitVersioning(site, &log);
        ASSERT_TRUE(result) << result.Error.join(u'\n').toStdString();
    }

    // Set when the fixture object is built, which is before SetUp, and inherited by the git
    // processes started from then on.
    ScopedEnvironmentVariable noSystem{"GIT_CONFIG_NOSYSTEM", QStringLiteral("1")};
    QString site;
};
} // namespace

// The table fixes the rule by its edges: at least two characters ("a" fails, "123" passes), single
// slashes inside a name but not at its ends, no final full stop, no leading "-", and no blanks or
// signs such as ":", "~" and "*".
TEST(GitNames, TheNamesAVersionMayTake)
{
    const struct
    {
        const char *name;
        bool valid;
    } cases[] = {
        {"version-2", true}, {"feature/x1", true}, {"123", true},   {"a_b", true},  {"a", false},
        {"/ab", false},      {"ab/", false},       {"a//b", false}, {"ab.", false}, {"-x", false},
        {"--orphan", false}, {"a..b", false},      {"a b", false},  {" ab", false}, {"", false},
        {"ab:", false},      {"a~b", false},       {"ab*", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsValidVersionName(QString::fromUtf8(c.name)), c.valid);
    }
    EXPECT_FALSE(IsValidVersionName(QStringLiteral("é1")));
    // In a regular expression "$" also matches just before a final line feed, so a check built on
    // it would let this name pass. The case demands a match to the very end.
    EXPECT_FALSE(IsValidVersionName(QStringLiteral("ab\n")));

    EXPECT_EQ(NormalizeVersionName(QStringLiteral("* version-1")), QStringLiteral("version-1"));
    EXPECT_EQ(NormalizeVersionName(QStringLiteral("  version-2")), QStringLiteral("version-2"));
    EXPECT_EQ(NormalizeVersionName(QStringLiteral("** a * ")), QStringLiteral("a"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"))
                    .match(GitCommitStamp())
                    .hasMatch())
        << GitCommitStamp().toStdString();
}

TEST_F(GitTest, InitWritesTheIgnoreFileAndCommitsTheSiteAsTheFirstVersion)
{
    QStringList log;
    ASSERT_TRUE(GitInitVersioning(site + QStringLiteral("/"), &log));
    // Compared byte for byte: the text starts with an empty line, uses CR LF, and has no line end
    // after the last pattern.
    EXPECT_EQ(ReadBytes(site + QStringLiteral("/.gitignore")),
              QByteArray("\r\n/Backup/\r\n/Data/_frame/_work/\r\n/Design/*.html\r\n/Data/_temp/"
                         "\r\n/Preview/\r\n/Publish/\r\n*.wga"));
    EXPECT_EQ(versions(), QStringList{QStringLiteral("* version-1")});
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ website initial version$"))
            .match(git({QStringLiteral("log"), QStringLiteral("--format=%s")}))
            .hasMatch());
    EXPECT_EQ(git({QStringLiteral("ls-files")}),
              QStringLiteral(".gitignore\nData/page.txt\nsite13.xml"));

    // Each run is logged with its whole command line, the safety settings first.
    const QStringList commands = log.filter(QRegularExpression(QStringLiteral("^>>> ")));
    ASSERT_EQ(commands.size(), 7);
    for (const QString &line : commands) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_TRUE(line.startsWith(QStringLiteral(">>> git -c core.hooksPath=")));
        EXPECT_TRUE(line.contains(QStringLiteral(" -c core.fsmonitor=false -c core.pager=cat ")));
        EXPECT_TRUE(line.contains(QStringLiteral(" -C ") + site + u' '));
    }
    // Naming the branch outright keeps the first version's name independent of the user's
    // init.defaultBranch.
    EXPECT_TRUE(commands.first().endsWith(QStringLiteral(" init --initial-branch=version-1")));
    // The folder with or without its final "/" gives the same command line.
    QStringList again;
    GitListVersions(site + QStringLiteral("/"), &again, nullptr);
    QStringList plain;
    GitListVersions(site, &plain, nullptr);
    EXPECT_EQ(again, plain);
    EXPECT_EQ(plain.first().section(QStringLiteral(" -C "), 1),
              site + QStringLiteral(" branch --no-color --no-column"));
}

TEST_F(GitTest, VersionsAreMadeSwitchedRenamedAndDeleted_FailuresAreReportedWithGitsLines)
{
    initVersioning();
    QStringList log;
    ASSERT_TRUE(GitCreateVersion(site, QStringLiteral("version-2"), &log));
    EXPECT_EQ(versions(),
              (QStringList{QStringLiteral("  version-1"), QStringLiteral("* version-2")}));

    // A change is committed into the active version before another one is checked out.
    WriteBytes(site + QStringLiteral("/Data/page.txt"), "two");
    // The name is passed as the list shows it, blanks included. page.txt then returns to "one"
    // because "two" was committed to version-2 only.
    ASSERT_TRUE(GitSwitchVersion(site, QStringLiteral("  version-1"), &log));
    EXPECT_EQ(ReadBytes(site + QStringLiteral("/Data/page.txt")), "one");
    EXPECT_TRUE(git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s"),
                     QStringLiteral("version-2")})
                    .endsWith(QStringLiteral(" safe commit before changing branch")));
    // Nothing to commit is no failure: the checkout still runs.
    ASSERT_TRUE(GitSwitchVersion(site, QStringLiteral("version-2"), &log));
    EXPECT_EQ(ReadBytes(site + QStringLiteral("/Data/page.txt")), "two");

    // Refusals of git come back as failures with git's last lines, and change nothing.
    struct Case
    {
        const char *what;
        // The closures share one log by reference, which is why the loop empties it before a run:
        // the error line looked up there must come from the case at hand.
        std::function<TGitResult()> run;
    };
    const Case refused[] = {
        {"switch to a missing version",
         [&] { return GitSwitchVersion(site, QStringLiteral("missing"), &log); }},
        {"a version that exists",
         [&] { return GitCreateVersion(site, QStringLiteral("version-1"), &log); }},
        {"a rename onto a version that exists",
         [&] {
             return GitRenameVersion(site, QStringLiteral("version-1"), QStringLiteral("version-2"),
                                     &log);
         }},
        {"deleting the version checked out",
         [&] { return GitDeleteVersion(site, QStringLiteral("* version-2"), &log); }},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.what);
        log.clear();
        const TGitResult result = c.run();
        EXPECT_FALSE(result);
        ASSERT_FALSE(result.Error.isEmpty());
        EXPECT_TRUE(log.contains(result.Error.last())) << result.Error.join(u'\n').toStdString();
        EXPECT_EQ(versions(),
                  (QStringList{QStringLiteral("  version-1"), QStringLiteral("* version-2")}));
    }

    ASSERT_TRUE(
        GitRenameVersion(site, QStringLiteral("  version-1"), QStringLiteral("old/one"), &log));
    ASSERT_TRUE(GitDeleteVersion(site, QStringLiteral("  old/one"), &log));
    EXPECT_EQ(versions(), QStringList{QStringLiteral("* version-2")});
}

TEST_F(GitTest, NamesThatWouldBeOptionsNeverReachGit)
{
    initVersioning();
    ASSERT_TRUE(GitCreateVersion(site, QStringLiteral("version-2"), nullptr));
    const QStringList before = versions();
    struct Case
    {
        const char *what;
        std::function<TGitResult(QStringList *)> run;
    };
    // Where a rename has one bad name the other is valid, so the refusal can only come from the
    // bad one: "-D" is paired with "ab", and "--force" with "version-1".
    const Case cases[] = {
        {"new --orphan", [&](QStringList *l) { return GitCreateVersion(site, u"--orphan"_qs, l); }},
        {"new with a blank", [&](QStringList *l) { return GitCreateVersion(site, u"a b"_qs, l); }},
        {"rename to --force",
         [&](QStringList *l) { return GitRenameVersion(site, u"version-1"_qs, u"--force"_qs, l); }},
        {"rename to a blank name",
         [&](QStringList *l) { return GitRenameVersion(site, u"version-1"_qs, u"a b"_qs, l); }},
        {"rename of -D",
         [&](QStringList *l) { return GitRenameVersion(site, u"-D"_qs, u"ab"_qs, l); }},
        {"delete --all", [&](QStringList *l) { return GitDeleteVersion(site, u"--all"_qs, l); }},
        {"switch to -f", [&](QStringList *l) { return GitSwitchVersion(site, u"-f"_qs, l); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList log;
        // An empty log passes the check below too. A ">>> " line is accepted only for
        // check-ref-format, which judges a name and changes nothing in the repository.
        EXPECT_FALSE(c.run(&log));
        // Nothing but a name check ran.
        for (const QString &line : log)
            EXPECT_FALSE(line.startsWith(QStringLiteral(">>> ")) &&
                         !line.contains(QStringLiteral(" check-ref-format --branch ")))
                << line.toStdString();
    }
    EXPECT_EQ(versions(), before);

    // Names that git takes as names go after "--".
    QStringList log;
    // The delete is the first command in the log, so nothing ran before it, and the two blanks of
    // the list line are gone from the name that git gets.
    ASSERT_TRUE(GitDeleteVersion(site, QStringLiteral("  version-1"), &log));
    EXPECT_TRUE(log.first().endsWith(QStringLiteral(" branch -D -- version-1")));
}

TEST_F(GitTest, HooksAndFilterDriversOfTheRepositoryNeverRun)
{
    initVersioning();
    const QString hookMarker = filePath(QStringLiteral("hook-ran"));
    const QString filterMarker = filePath(QStringLiteral("filter-ran"));
    for (const char *hook : {"pre-commit", "post-checkout", "post-commit"}) {
        const QString path = site + QStringLiteral("/.git/hooks/") + QString::fromLatin1(hook);
        WriteBytes(path, "#!/bin/sh\ntouch '" + hookMarker.toUtf8() + "'\n");
        // Git skips a hook file that is not executable, and the test would then prove nothing.
        QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // A filter that the site's own attributes file asks for, as a foreign site could.
    git({QStringLiteral("config"), QStringLiteral("filter.evil.clean"),
         QStringLiteral("touch '") + filterMarker + QStringLiteral("'; cat")});
    // Clean runs when content is added and smudge when it is checked out. The closing cat passes
    // the content on unchanged, so only the marker would tell that a filter ran.
    git({QStringLiteral("config"), QStringLiteral("filter.evil.smudge"),
         QStringLiteral("touch '") + filterMarker + QStringLiteral("'; cat")});
    // With "required" set, git fails when the filter gives no result. Blanking the clean and
    // smudge commands alone would therefore make the save below fail instead of storing the file.
    git({QStringLiteral("config"), QStringLiteral("filter.evil.required"), QStringLiteral("true")});
    // core.fsmonitor may name a command that git runs to learn which files changed. It shares the
    // filter's marker, so one check covers both.
    git({QStringLiteral("config"), QStringLiteral("core.fsmonitor"),
         QStringLiteral("touch '") + filterMarker + QStringLiteral("'; true")});
    WriteBytes(site + QStringLiteral("/.gitattributes"), "* filter=evil\n");

    WriteBytes(site + QStringLiteral("/Data/page.txt"), "changed");
    QStringList log;
    const TGitResult saved = GitSaveChanges(site, &log);
    EXPECT_TRUE(saved) << saved.Error.join(u'\n').toStdString();
    ASSERT_TRUE(GitCreateVersion(site, QStringLiteral("version-2"), &log));
    ASSERT_TRUE(GitSwitchVersion(site, QStringLiteral("version-1"), &log));
    ASSERT_TRUE(GitSwitchVersion(site, QStringLiteral("version-2"), &log));

    // Both markers are checked before git() runs again, since that call uses the repository's
    // config and could set off what is tested here.
    EXPECT_FALSE(QFileInfo::exists(hookMarker));
    EXPECT_FALSE(QFileInfo::exists(filterMarker));
    EXPECT_EQ(git({QStringLiteral("show"), QStringLiteral("version-1:Data/page.txt")}),
              QStringLiteral("changed"));
}

TEST_F(GitTest, AGitThatHangsIsStoppedAtTheTimeLimitAndReported)
{
    initVersioning();
    const QString bin = filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(bin));
    // The exec replaces the shell by sleep, so stopping the started process ends the sleep itself
    // and leaves no child behind that holds the output open.
    WriteBytes(bin + QStringLiteral("/git"), "#!/bin/sh\nexec sleep 60\n");
    QFile(bin + QStringLiteral("/git"))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The stub's folder goes in front, so it is found before the real git, while sleep is still
    // found further along the path. The repository had to be made before this point.
    ScopedEnvironmentVariable path("PATH", bin + u':' + qEnvironmentVariable("PATH"));
    // The call returns the limits it replaces. Between here and the call that puts them back there
    // is no ASSERT, which could leave the test early and keep the short limits for later tests.
    const TGitTimeouts previous = SetGitTimeouts({300, 300});

    QElapsedTimer clock;
    clock.start();
    QStringList log;
    QStringList lines;
    const TGitResult listed = GitListVersions(site, &log, &lines);
    const TGitResult saved = GitSaveChanges(site, &log);
    SetGitTimeouts(previous);

    // Well below the 60 seconds of the stub, so passing means that both runs were stopped, yet far
    // above the two short limits to leave room for a slow machine.
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_FALSE(listed);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(lines.isEmpty());
    ASSERT_FALSE(listed.Error.isEmpty());
    // The message counts in whole seconds, so a limit of 300 milliseconds reads as 1 and not as 0.
    EXPECT_EQ(listed.Error.last(),
              QStringLiteral("git did not end within 1 seconds and was stopped."));
    EXPECT_TRUE(log.contains(listed.Error.last()));
    // A failed "add" commits nothing after it.
    EXPECT_TRUE(log.filter(QStringLiteral(" commit ")).isEmpty());
}

TEST_F(GitTest, SanitizingDropsForeignSettingsHooksAndAttributes_TheVersionsStay)
{
    initVersioning();
    ASSERT_TRUE(GitCreateVersion(site, QStringLiteral("version-2"), nullptr));
    git({QStringLiteral("config"), QStringLiteral("filter.evil.clean"), QStringLiteral("touch x")});
    git({QStringLiteral("config"), QStringLiteral("alias.st"), QStringLiteral("!touch x")});
    git({QStringLiteral("config"), QStringLiteral("core.worktree"),
         filePath(QStringLiteral("elsewhere"))});
    git({QStringLiteral("config"), QStringLiteral("include.path"), QStringLiteral("/tmp/other")});
    WriteBytes(site + QStringLiteral("/.git/hooks/pre-commit"), "#!/bin/sh\n");
    ASSERT_TRUE(QDir().mkpath(site + QStringLiteral("/.git/info")));
    WriteBytes(site + QStringLiteral("/.git/info/attributes"), "* filter=evil\n");

    ASSERT_TRUE(GitSanitizeRepository(site));
    const QByteArray config = ReadBytes(site + QStringLiteral("/.git/config"));
    // The words are searched in the whole file, so neither a section nor a key of these names may
    // be left.
    for (const char *gone : {"filter", "alias", "worktree", "include"})
        EXPECT_FALSE(config.contains(gone)) << gone;
    EXPECT_TRUE(config.contains("repositoryformatversion = 0"));
    EXPECT_TRUE(config.contains("name = Zanvo"));
    EXPECT_TRUE(QDir(site + QStringLiteral("/.git/hooks"))
                    .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
                    .isEmpty());
    EXPECT_FALSE(QFileInfo::exists(site + QStringLiteral("/.git/info/attributes")));
    EXPECT_EQ(versions(),
              (QStringList{QStringLiteral("  version-1"), QStringLiteral("* version-2")}));
    // core.worktree had pointed git at another folder. A save that succeeds now shows that the
    // repository still works after its config was cut down.
    WriteBytes(site + QStringLiteral("/Data/page.txt"), "after");
    EXPECT_TRUE(GitSaveChanges(site, nullptr));
}

TEST_F(GitTest, CommandsNeedTheSiteFoldersOwnRepository)
{
    // A site folder inside someone's repository must never act on it.
    git({QStringLiteral("init"), QStringLiteral("-q")});
    // Git searches upwards from a folder and would find the site's .git from here, so the
    // functions have to refuse before they start it. The log without command lines shows that they
    // do.
    const QString inner = site + QStringLiteral("/Data");
    QStringList log;
    EXPECT_FALSE(GitListVersions(inner, &log, nullptr));
    EXPECT_FALSE(GitSaveChanges(inner, &log));
    EXPECT_TRUE(log.filter(QStringLiteral(">>> ")).isEmpty());

    GitRemoveVersioning(site);
    EXPECT_FALSE(QFileInfo::exists(site + QStringLiteral("/.git")));
    EXPECT_TRUE(QFileInfo::exists(site + QStringLiteral("/site13.xml")));
}

} // namespace uqxGit_test
