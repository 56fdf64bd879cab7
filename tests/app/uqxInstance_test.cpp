/*
 * Checks that one running instance holds a lock per name and that a later start can signal it. A
 * child process plays the first instance, because a crash and a takeover need a real second
 * process; its printed lines tell the test when it listens and when it was signalled. The order is
 * TryLock, then Listen, then BringRunningInstanceForward from the other side.
 */
#include "app/uqxInstance.h"

#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QFileInfo>
#include <QProcess>
#include <QTest>

namespace uqxInstance_test {

namespace {
class InstanceTest : public TempHomeTest
{
protected:
    // The path lies in the test's temporary folder, so a program really running on the machine
    // cannot hold this lock.
    QString name() const { return filePath(QStringLiteral("Zanvo InstanceMutex")); }

    // Starts a running instance in another process, which holds the lock of `name()`.
    void startRunning(QProcess &child)
    {
        child.start(TestInstanceChild(), {name()});
        ASSERT_NO_FATAL_FAILURE(expectLine(child, "listening"));
    }
    static void expectLine(QProcess &child, const QByteArray &line)
    {
        // Output may arrive in pieces, so this waits until a whole line is buffered, up to 10
        // seconds for each piece. A fatal failure only leaves this function, hence the
        // ASSERT_NO_FATAL_FAILURE around its callers.
        while (!child.canReadLine())
            ASSERT_TRUE(child.waitForReadyRead(10000)) << "the child did not say " << line.data();
        EXPECT_EQ(child.readLine().trimmed(), line);
    }
};
} // namespace

TEST_F(InstanceTest, SecondStartIsRefusedWhileTheFirstRuns_AndReachesIt)
{
    QProcess running;
    ASSERT_NO_FATAL_FAILURE(startRunning(running));

    TQxInstance second(name());
    EXPECT_FALSE(second.TryLock());
    EXPECT_FALSE(second.IsLocked());
    EXPECT_FALSE(second.Listen([] {})) << "only the lock's owner listens";
    EXPECT_TRUE(TQxInstance::BringRunningInstanceForward(name()));
    ASSERT_NO_FATAL_FAILURE(expectLine(running, "knocked"));
    // A second signal shows that the listener keeps serving after the first one.
    EXPECT_TRUE(TQxInstance::BringRunningInstanceForward(name()));
    ASSERT_NO_FATAL_FAILURE(expectLine(running, "knocked"));

    // Killed, the first instance leaves its lock file and its server behind; the next start
    // takes both over.
    running.kill();
    ASSERT_TRUE(running.waitForFinished(10000));
    ASSERT_TRUE(QFileInfo::exists(name() + QStringLiteral(".lock")));
    EXPECT_FALSE(TQxInstance::BringRunningInstanceForward(name(), 500));
    TQxInstance next(name());
    ASSERT_TRUE(next.TryLock());
    int knocks = 0;
    ASSERT_TRUE(next.Listen([&knocks] { ++knocks; }));
    EXPECT_TRUE(TQxInstance::BringRunningInstanceForward(name()));
    // The listener lives in this same process, so its callback needs the event loop, which
    // qWaitFor runs while it waits.
    EXPECT_TRUE(QTest::qWaitFor([&knocks] { return knocks == 1; }, 5000));
}

TEST_F(InstanceTest, LockIsHeldUntilUnlocked_AndNotTakenTwiceInOneProcess)
{
    {
        TQxInstance first(name());
        ASSERT_TRUE(first.TryLock());
        EXPECT_TRUE(first.TryLock()) << "asking again keeps the lock";
        TQxInstance other(name());
        EXPECT_FALSE(other.TryLock());
        // Giving the lock up by hand must free it at once, while the first object still exists.
        first.Unlock();
        EXPECT_FALSE(first.IsLocked());
        EXPECT_TRUE(other.TryLock());
    }
    TQxInstance after(name());
    EXPECT_TRUE(after.TryLock()) << "the destructor gives the lock up";
    EXPECT_FALSE(TQxInstance::BringRunningInstanceForward(name(), 500))
        << "nobody listens before Listen";
}

} // namespace uqxInstance_test
