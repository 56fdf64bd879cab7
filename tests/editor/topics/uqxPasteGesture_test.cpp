#include "editor/topics/uqxPasteGesture.h"

#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

namespace uqxPasteGesture_test {

struct Key
{
    const char *name;
    int key;
    Qt::KeyboardModifiers modifiers;
};

// A gesture whose clock the test sets.
struct Clocked
{
    Clocked()
    {
        gesture.FClock = [this] { return now; };
    }
    void press(const Key &k, QEvent::Type type = QEvent::KeyPress)
    {
        gesture.KeyPressed(QKeyEvent(type, k.key, k.modifiers));
    }
    qint64 now = 1000;
    TQxPasteGesture gesture;
};

TEST(PasteGesture, OnlyTheBrowsersPasteKeysCount_ShiftWithVAsksForTheText)
{
    const struct
    {
        Key key;
        bool paste;
        bool plain;
    } cases[] = {
        {{"Ctrl+V", Qt::Key_V, Qt::ControlModifier}, true, false},
        {{"Ctrl+Shift+V", Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier}, true, true},
        {{"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier}, true, false},
        {{"Shift+Insert of the number pad", Qt::Key_Insert, Qt::ShiftModifier | Qt::KeypadModifier},
         true,
         false},
        {{"Paste key", Qt::Key_Paste, Qt::NoModifier}, true, false},
        {{"V", Qt::Key_V, Qt::NoModifier}, false, false},
        {{"Shift+V", Qt::Key_V, Qt::ShiftModifier}, false, false},
        {{"Alt+V", Qt::Key_V, Qt::AltModifier}, false, false},
        {{"Ctrl+Alt+V (AltGr)", Qt::Key_V, Qt::ControlModifier | Qt::AltModifier}, false, false},
        {{"Ctrl+C", Qt::Key_C, Qt::ControlModifier}, false, false},
        {{"Ctrl+Insert (copy)", Qt::Key_Insert, Qt::ControlModifier}, false, false},
        {{"Insert", Qt::Key_Insert, Qt::NoModifier}, false, false},
        {{"Ctrl", Qt::Key_Control, Qt::ControlModifier}, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.key.name);
        Clocked clocked;
        clocked.press(c.key);
        const auto taken = clocked.gesture.Take();
        ASSERT_EQ(taken.has_value(), c.paste);
        if (taken) {
            EXPECT_EQ(taken->Plain, c.plain);
        }
        // The release of a paste key is no new paste.
        clocked.press(c.key, QEvent::KeyRelease);
        EXPECT_FALSE(clocked.gesture.Take().has_value());
    }
}

TEST(PasteGesture, AKeyIsGoodOnceAndForAShortTime)
{
    const Key ctrlV{"Ctrl+V", Qt::Key_V, Qt::ControlModifier};
    const Key other{"A", Qt::Key_A, Qt::NoModifier};
    const qint64 life = TQxPasteGesture::kLifetimeMs;
    const struct
    {
        const char *name;
        qint64 askedAfter;
        bool given;
    } cases[] = {
        {"at once", 0, true},
        {"at the end of its time", life, true},
        {"just after", life + 1, false},
        {"much later", 60000, false},
        // A clock that went back is no proof of a recent key.
        {"before it was pressed", -1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Clocked clocked;
        clocked.press(ctrlV);
        clocked.now += c.askedAfter;
        EXPECT_EQ(clocked.gesture.Take().has_value(), c.given);
        // Used up, or expired: a second ask gets nothing.
        EXPECT_FALSE(clocked.gesture.Take().has_value());
    }

    // Other keys typed after it leave it alone; a new paste key gives a new paste.
    Clocked clocked;
    EXPECT_FALSE(clocked.gesture.Take().has_value());
    clocked.press(ctrlV);
    clocked.press(other);
    EXPECT_TRUE(clocked.gesture.Take().has_value());
    clocked.now += 10 * life;
    clocked.press(ctrlV);
    clocked.now += life / 2;
    EXPECT_TRUE(clocked.gesture.Take().has_value());
}

// The browser view hands its keys to a widget it makes anew: the gesture follows whichever
// widget the view names, and stops hearing one the view dropped.
TEST(PasteGesture, FollowsTheWidgetThatTakesTheViewsKeys)
{
    const auto ctrlV = [](QWidget *target) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier);
        QCoreApplication::sendEvent(target, &event);
    };
    QWidget view;
    auto *first = new QWidget(&view);
    view.setFocusProxy(first);
    TQxPasteGesture gesture;
    gesture.Watch(&view);
    ctrlV(first);
    EXPECT_TRUE(gesture.Take().has_value());

    // A new input widget, named once made, as the view does with a new page.
    auto *second = new QWidget(&view);
    view.setFocusProxy(second);
    QCoreApplication::processEvents();
    ctrlV(first);
    EXPECT_FALSE(gesture.Take().has_value());
    ctrlV(second);
    EXPECT_TRUE(gesture.Take().has_value());

    // Without an input widget, the view's own keys count; no longer watched, nothing does.
    view.setFocusProxy(nullptr);
    delete second;
    ctrlV(&view);
    EXPECT_TRUE(gesture.Take().has_value());
    gesture.Watch(nullptr);
    ctrlV(&view);
    ctrlV(first);
    EXPECT_FALSE(gesture.Take().has_value());
}

} // namespace uqxPasteGesture_test
