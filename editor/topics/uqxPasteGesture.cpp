/*
 * Remembers the last paste key heard in the watched view until Take hands it out. Watch puts an
 * event filter on the view, and FollowProxy keeps a second one on the view's current focus proxy.
 * eventFilter sends their key presses to KeyPressed, which stores the key with its time. The
 * filter only listens: each event goes on to its receiver.
 */
#include "editor/topics/uqxPasteGesture.h"

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include <chrono>

TQxPasteGesture::TQxPasteGesture(QObject *parent)
    : QObject(parent)
    , FClock([] {
        // A steady clock does not follow changes of the system time, which would make a key look
        // older or newer than it is.
        return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    })
{}

void TQxPasteGesture::Watch(QWidget *view)
{
    if (FView == view)
        return;
    if (FView)
        FView->removeEventFilter(this);
    if (FProxy)
        FProxy->removeEventFilter(this);
    FProxy = nullptr;
    FView = view;
    // A key typed into the former view must not allow a paste in the new one.
    FGesture.reset();
    if (!FView)
        return;
    FView->installEventFilter(this);
    FollowProxy();
}

bool TQxPasteGesture::IsPasteKey(const QKeyEvent &event)
{
    if (event.type() != QEvent::KeyPress)
        return false;
    // The number pad and the layout group do not change what the key asks for.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    switch (event.key()) {
    case Qt::Key_V:
        return modifiers == Qt::ControlModifier ||
               modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    case Qt::Key_Insert:
        return modifiers == Qt::ShiftModifier;
    case Qt::Key_Paste:
        return modifiers == Qt::NoModifier;
    default:
        return false;
    }
}

void TQxPasteGesture::KeyPressed(const QKeyEvent &event)
{
    if (!IsPasteKey(event))
        return;
    // A new key replaces one not yet taken, so at most one paste is pending.
    FGesture = TGesture{event.key() == Qt::Key_V && event.modifiers().testFlag(Qt::ShiftModifier)};
    FGestureAt = FClock();
}

std::optional<TQxPasteGesture::TGesture> TQxPasteGesture::Take()
{
    std::optional<TGesture> gesture;
    // The swap empties FGesture before the age is checked, so an expired key is used up as well. A
    // key of time 1000 is good up to 3000; at 3001 nothing is returned.
    gesture.swap(FGesture);
    if (gesture) {
        const qint64 age = FClock() - FGestureAt;
        if (age < 0 || age > kLifetimeMs)
            gesture.reset();
    }
    return gesture;
}

bool TQxPasteGesture::eventFilter(QObject *watched, QEvent *event)
{
    const bool fromView = watched == FView.data();
    if (!fromView && watched != FProxy.data())
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        // While the view has an input widget, its keys are heard there; what reaches the view
        // then came from another of its children.
        if (!fromView || !FProxy)
            KeyPressed(*static_cast<QKeyEvent *>(event));
        break;
    case QEvent::ChildAdded:
        // The view names its new input widget only once it has made it.
        if (fromView)
            QMetaObject::invokeMethod(this, &TQxPasteGesture::FollowProxy, Qt::QueuedConnection);
        break;
    case QEvent::ChildPolished:
    case QEvent::ChildRemoved:
    case QEvent::FocusIn:
        if (fromView)
            FollowProxy();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TQxPasteGesture::FollowProxy()
{
    QWidget *proxy = FView ? FView->focusProxy() : nullptr;
    if (proxy == FProxy.data())
        return;
    // Both pointers are QPointers and turn null when their widget is destroyed, so no filter is
    // removed from a deleted widget.
    if (FProxy)
        FProxy->removeEventFilter(this);
    FProxy = proxy;
    if (FProxy)
        FProxy->installEventFilter(this);
}
