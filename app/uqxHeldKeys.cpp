/*
 * Keeps the set of followed keys that are down by filtering the events of the whole application.
 * The event filter writes the set and IsHeld reads it, possibly from another thread, so both take
 * the same mutex; the list of followed keys is const and needs no lock.
 */
#include "app/uqxHeldKeys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMutexLocker>

#include <utility>

TQxHeldKeys::TQxHeldKeys(QSet<int> keys, QObject *parent)
    : QObject(parent)
    , FKeys(std::move(keys))
{
    // Without an application object nothing is installed, and IsHeld then answers false.
    if (QCoreApplication *app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TQxHeldKeys::~TQxHeldKeys()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool TQxHeldKeys::IsHeld(int qtKey) const
{
    const QMutexLocker lock(&FLock);
    return FHeld.contains(qtKey);
}

bool TQxHeldKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // A key event travels up through the parents of the widget it was pressed in; each
        // delivery passes here, which a set shrugs off.
        const auto *key = static_cast<const QKeyEvent *>(event);
        if (!key->isAutoRepeat() && FKeys.contains(key->key())) {
            const QMutexLocker lock(&FLock);
            if (event->type() == QEvent::KeyPress)
                FHeld.insert(key->key());
            else
                FHeld.remove(key->key());
        }
        break;
    }
    case QEvent::ApplicationStateChange:
        if (static_cast<const QApplicationStateChangeEvent *>(event)->applicationState() !=
            Qt::ApplicationActive) {
            // After the return to the program a key counts as held again only on a fresh press,
            // since auto-repeated ones are skipped.
            const QMutexLocker lock(&FLock);
            FHeld.clear();
        }
        break;
    default:
        break;
    }
    // The event is only observed: the base filter answers false, so it still reaches its receiver.
    return QObject::eventFilter(watched, event);
}
