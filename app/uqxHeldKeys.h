#pragma once

#include <QMutex>
#include <QObject>
#include <QSet>

class QEvent;

// Follows which of some keys the user holds down in the program's windows, from the key
// presses and releases every window receives (an event filter on the application), so that
// code without a window of its own (the page generation) can ask. Auto-repeated presses and
// releases of a held key change nothing; leaving the program forgets every key, as its release
// may then reach another program. It may be asked from any thread: a design page can be made on
// a thread of the browser engine.
class TQxHeldKeys : public QObject
{
    Q_OBJECT

public:
    // Follows the keys (Qt::Key values) from now until it is destroyed.
    explicit TQxHeldKeys(QSet<int> keys, QObject *parent = nullptr);
    ~TQxHeldKeys() override;

    bool IsHeld(int qtKey) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    const QSet<int> FKeys;
    mutable QMutex FLock;
    QSet<int> FHeld;
};
