#include "app/uqxHeldKeys.h"

#include "SharedUni/sNKProgramServices.h"
#include "app/fqxMainForm.h"

#include "support/ZanvoTest.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

namespace uqxHeldKeys_test {

// A key event as the window system delivers it, to a widget inside the window.
static void SendKey(QWidget *widget, QEvent::Type type, int key, bool autoRepeat = false)
{
    QKeyEvent event(type, key, Qt::NoModifier, QString(), autoRepeat);
    QCoreApplication::sendEvent(widget, &event);
}

static void LeaveProgram()
{
    QApplicationStateChangeEvent event(Qt::ApplicationInactive);
    QCoreApplication::sendEvent(qApp, &event);
}

TEST(HeldKeys, FollowsPressAndReleaseOfItsKeysInAnyWidget_AutoRepeatChangesNothing)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    TQxHeldKeys keys({Qt::Key_Down});
    EXPECT_FALSE(keys.IsHeld(Qt::Key_Down));

    SendKey(edit, QEvent::KeyPress, Qt::Key_Down);
    EXPECT_TRUE(keys.IsHeld(Qt::Key_Down));
    // Holding the key repeats it as releases and presses marked as repeated.
    SendKey(edit, QEvent::KeyRelease, Qt::Key_Down, true);
    EXPECT_TRUE(keys.IsHeld(Qt::Key_Down));
    SendKey(edit, QEvent::KeyPress, Qt::Key_Down, true);
    EXPECT_TRUE(keys.IsHeld(Qt::Key_Down));
    // Keys it does not follow are never held.
    SendKey(&window, QEvent::KeyPress, Qt::Key_Up);
    EXPECT_FALSE(keys.IsHeld(Qt::Key_Up));
    // The release may reach another widget than the press did.
    SendKey(&window, QEvent::KeyRelease, Qt::Key_Down);
    EXPECT_FALSE(keys.IsHeld(Qt::Key_Down));
}

TEST(HeldKeys, LeavingTheProgramForgetsTheKey_AGoneFollowerHearsNothing)
{
    QWidget window;
    {
        TQxHeldKeys keys({Qt::Key_Down});
        SendKey(&window, QEvent::KeyPress, Qt::Key_Down);
        ASSERT_TRUE(keys.IsHeld(Qt::Key_Down));
        // The release then reaches another program.
        LeaveProgram();
        EXPECT_FALSE(keys.IsHeld(Qt::Key_Down));
    }
    // A destroyed follower has left the application's filters: events still pass.
    SendKey(&window, QEvent::KeyPress, Qt::Key_Down);
    SendKey(&window, QEvent::KeyRelease, Qt::Key_Down);
}

TEST(HeldKeys, TheMainWindowTellsThePageGenerationWhileTheDownArrowIsHeld)
{
    TQxMainForm form;
    TProgramServices &services = ProgramServices();
    ASSERT_EQ(&services, static_cast<TProgramServices *>(&form));
    EXPECT_FALSE(services.IsKeyHeld(Qt::Key_Down));

    QTest::keyPress(&form, Qt::Key_Down);
    EXPECT_TRUE(services.IsKeyHeld(Qt::Key_Down));
    EXPECT_FALSE(services.IsKeyHeld(Qt::Key_Up));
    QTest::keyRelease(&form, Qt::Key_Down);
    EXPECT_FALSE(services.IsKeyHeld(Qt::Key_Down));

    // Only the Down arrow is followed.
    QTest::keyPress(&form, Qt::Key_Up);
    EXPECT_FALSE(services.IsKeyHeld(Qt::Key_Up));
    QTest::keyRelease(&form, Qt::Key_Up);
}

TEST(HeldKeys, WithoutTheMainWindowNoKeyIsHeld)
{
    QWidget window;
    SendKey(&window, QEvent::KeyPress, Qt::Key_Down);
    EXPECT_FALSE(HeadlessProgramServices().IsKeyHeld(Qt::Key_Down));
    EXPECT_FALSE(ProgramServices().IsKeyHeld(Qt::Key_Down));
    SendKey(&window, QEvent::KeyRelease, Qt::Key_Down);
}

} // namespace uqxHeldKeys_test
