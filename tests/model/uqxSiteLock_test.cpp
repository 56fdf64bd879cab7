/*
 * Checks the lock that keeps a site document from being held twice, by two program instances or by
 * two lock objects of one process, and the check of the command line that hands a site to a second
 * instance. The fixture supplies one site path in a scratch home and can start a child process
 * that takes the lock and is then killed, so that a lock file without a living owner really
 * arises. Lock state reaches other processes through a file in the runtime folder named after the
 * site path, so the tests look at that file as well as at the answers of the static queries.
 */
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include "model/uqxSiteLock.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKUtilsNames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace uqxSiteLock_test {

namespace {

class SiteLockTest : public TempHomeTest
{
protected:
    QString site() const { return filePath(QStringLiteral("site13.xml")); }

    // Starts a second program instance that holds the lock of `site()` until it is killed.
    void startHolder(QProcess &child)
    {
        // The child prints a line once it holds the lock. Waiting for that line, and not just for
        // the process to start, makes sure the lock exists when the test goes on; the time limit
        // turns a child that stays silent into a failure instead of a hang.
        child.start(TestSiteChild(), {QStringLiteral("lock"), site()});
        while (!child.canReadLine())
            ASSERT_TRUE(child.waitForReadyRead(10000)) << "the child did not take the lock";
        ASSERT_EQ(child.readLine().trimmed(), QByteArray("locked"));
    }

    static void killAbruptly(QProcess &child)
    {
        child.kill(); // SIGKILL: the child leaves its lock file behind
        // Until the child is reaped its process id still exists, so a check for a living owner
        // could take the dead child for a running one.
        ASSERT_TRUE(child.waitForFinished(10000));
    }
};

} // namespace

TEST_F(SiteLockTest, LockFileName_IsInRuntimeFolderUnderMd5OfPath)
{
    // The digest is written out instead of computed, so a change in how the path is encoded or
    // hashed fails here. Two instances that derived different names for one path would not see
    // each other's lock.
    EXPECT_EQ(TQxSiteLock::LockFileName(QStringLiteral("/home/u/Zanvo Sites/défaut/site13.xml")),
              QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
                  QStringLiteral("/Zanvo_Site_82e32e883707349c872fcff00ffa99a1.lock"));
}

TEST_F(SiteLockTest, LockAndUnlock_InThisProcess_ShowInIsSiteLocked)
{
    // Same file name, other folder: the lock has to go by the whole path.
    const QString other = filePath(QStringLiteral("other/site13.xml"));
    TQxSiteLock lock;
    EXPECT_FALSE(TQxSiteLock::IsSiteLocked(site()));

    ASSERT_TRUE(lock.LockSite(site()));
    EXPECT_TRUE(TQxSiteLock::IsSiteLocked(site()));
    EXPECT_TRUE(TQxSiteLock::IsSiteLocked(site())) << "asking must not release the lock";
    EXPECT_FALSE(TQxSiteLock::IsSiteLocked(other));

    EXPECT_TRUE(lock.LockSite(site())) << "locking the held site again";
    EXPECT_TRUE(TQxSiteLock::IsSiteLocked(site()));

    ASSERT_TRUE(lock.LockSite(other));
    EXPECT_FALSE(TQxSiteLock::IsSiteLocked(site())) << "the previous site is given up";
    EXPECT_TRUE(TQxSiteLock::IsSiteLocked(other));

    lock.UnlockSite();
    lock.UnlockSite();
    EXPECT_FALSE(TQxSiteLock::IsSiteLocked(other));
    EXPECT_FALSE(QFileInfo::exists(TQxSiteLock::LockFileName(other)));

    {
        TQxSiteLock scoped;
        ASSERT_TRUE(scoped.LockSite(site()));
    }
    EXPECT_FALSE(TQxSiteLock::IsSiteLocked(site())) << "the destructor releases the lock";
}

TEST_F(SiteLockTest, SecondObjectInThisProcess_CannotLockTheSameSite)
{
    TQxSiteLock first;
    TQxSiteLock second;
    ASSERT_TRUE(first.LockSite(site()));
    EXPECT_FALSE(second.LockSite(site()));
    // Asking again shows that a refusal leaves nothing behind in `second` that would let the next
    // call pass as relocking its own site.
    EXPECT_FALSE(second.LockSite(site()));
    second.UnlockSite(); // holds nothing: must not release the first object's lock
    EXPECT_TRUE(TQxSiteLock::IsSiteLocked(site()));

    first.UnlockSite();
    EXPECT_TRUE(second.LockSite(site()));
}

TEST_F(SiteLockTest, HoldsSiteLock_OnlyWhileAnObjectOfThisInstanceHoldsIt)
{
    const QString other = filePath(QStringLiteral("other/site13.xml"));
    TQxSiteLock first;
    EXPECT_FALSE(TQxSiteLock::HoldsSiteLock(site()));
    ASSERT_TRUE(first.LockSite(site()));
    EXPECT_TRUE(TQxSiteLock::HoldsSiteLock(site()));
    EXPECT_FALSE(TQxSiteLock::HoldsSiteLock(other));
    {
        TQxSiteLock second;
        EXPECT_FALSE(second.LockSite(site()));
        second.UnlockSite();
    }
    EXPECT_TRUE(TQxSiteLock::HoldsSiteLock(site())) << "a failed attempt gives up nothing";

    ASSERT_TRUE(first.LockSite(other));
    EXPECT_FALSE(TQxSiteLock::HoldsSiteLock(site())) << "the previous site is given up";
    EXPECT_TRUE(TQxSiteLock::HoldsSiteLock(other));
    {
        TQxSiteLock scoped;
        // `first` still holds `other`, so this process has two sites locked at once and the query
        // must answer by path, not by whether the process holds some lock.
        ASSERT_TRUE(scoped.LockSite(site()));
        EXPECT_TRUE(TQxSiteLock::HoldsSiteLock(site()));
    }
    EXPECT_FALSE(TQxSiteLock::HoldsSiteLock(site())) << "the destructor gives the lock up";
    first.UnlockSite();
    EXPECT_FALSE(TQxSiteLock::HoldsSiteLock(other));
}

TEST_F(SiteLockTest, LockOfLiveInstance_Blocks_AndIsTakenOverOnceItIsKilled)
{
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(startHolder(child));
    // A site stays open for days: an old lock of a live instance still holds.
    QFile lockFile(TQxSiteLock::LockFileName(site()));
    ASSERT_TRUE(lockFile.open(QIODevice::ReadOnly));
    // Two days back makes the file look stale by age, so the refusal below shows that age alone
    // does not free a lock.
    ASSERT_TRUE(lockFile.setFileTime(QDateTime::currentDateTime().addDays(-2),
                                     QFileDevice::FileModificationTime));
    lockFile.close();
    TQxSiteLock lock;
    EXPECT_TRUE(TQxSiteLock::IsSiteLocked(site()));
    EXPECT_FALSE(lock.LockSite(site()));

    ASSERT_NO_FATAL_FAILURE(killAbruptly(child));
    // Without this check the success below could come from a lock file that had simply gone, and
    // not from a takeover.
    ASSERT_TRUE(QFileInfo::exists(TQxSiteLock::LockFileName(site())));
    EXPECT_TRUE(lock.LockSite(site()));
    EXPECT_TRUE(TQxSiteLock::IsSiteLocked(site()));
}

TEST_F(SiteLockTest, IsSiteLocked_LockOfKilledInstance_IsFalseAndLeavesNoLock)
{
    QProcess child;
    ASSERT_NO_FATAL_FAILURE(startHolder(child));
    ASSERT_NO_FATAL_FAILURE(killAbruptly(child));

    // No one locks the site in between: the query itself meets the dead owner's file, answers
    // false, and the file is gone afterwards.
    EXPECT_FALSE(TQxSiteLock::IsSiteLocked(site()));
    EXPECT_FALSE(QFileInfo::exists(TQxSiteLock::LockFileName(site())));
    TQxSiteLock lock;
    EXPECT_TRUE(lock.LockSite(site()));
}

TEST_F(SiteLockTest, CheckParamStr_AcceptsOnlyAnExistingSiteFileWithItsToken)
{
    const QString siteFile = filePath(QStringLiteral("My Site/site13.xml"));
    const QString oldSite = filePath(QStringLiteral("Old/site12.xml"));
    for (const QString &file : {siteFile, oldSite}) {
        QDir().mkpath(QFileInfo(file).path());
        QFile created(file);
        ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    }
    // The token is the MD5 hex of the path followed by a code made from that same path, so it fits
    // one path and no other file's token will do.
    const auto token = [](const QString &path) {
        return MD5Hex(path + MakePronounceableCode(8, path, true, false));
    };
    const QString missing = filePath(QStringLiteral("Gone/site13.xml"));
    const QString folder = filePath(QStringLiteral("Folder/site13.xml"));
    QDir().mkpath(folder);
    // The last four rows carry the right token for their path, so it is the file that gets them
    // refused. The two rows with a wrong token name a good file, which shows the opposite half of
    // the check.
    const struct
    {
        const char *name;
        QStringList arguments;
        bool accepted;
    } cases[] = {
        {"site file and token", {siteFile, token(siteFile)}, true},
        {"token in upper-case hex", {siteFile, token(siteFile).toUpper()}, false},
        {"token of another path", {siteFile, token(oldSite)}, false},
        {"site file alone", {siteFile}, false},
        {"a third argument", {siteFile, token(siteFile), QStringLiteral("x")}, false},
        {"no arguments", {}, false},
        {"older site file", {oldSite, token(oldSite)}, false},
        {"missing file", {missing, token(missing)}, false},
        {"a folder of that name", {folder, token(folder)}, false},
        {"name in other case", {siteFile.toUpper(), token(siteFile.toUpper())}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CheckParamStr(c.arguments), c.accepted);
    }
    // The command line the sites step starts the second instance with passes the check.
    EXPECT_EQ(BuildParamStr(siteFile), u'"' + siteFile + QStringLiteral("\" ") + token(siteFile));
    EXPECT_TRUE(CheckParamStr(QProcess::splitCommand(BuildParamStr(siteFile))));
}

} // namespace uqxSiteLock_test
