#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QKeyEvent;
class QWidget;

// Whether the user just asked for a paste in the design view. The page's inline editor asks the
// program for the clipboard when it pastes; whatever else runs in that page could ask the same
// way, and the clipboard may hold anything the user copied elsewhere. So the clipboard is given
// only right after a paste key that the view itself received: each key is good for one paste,
// and only for a short time.
class TQxPasteGesture : public QObject
{
    Q_OBJECT

public:
    struct TGesture
    {
        // SHIFT was held with V (the editor's paste of the text alone).
        bool Plain = false;
    };

    // How long a paste key stays good, in milliseconds.
    static constexpr qint64 kLifetimeMs = 2000;

    explicit TQxPasteGesture(QObject *parent = nullptr);

    // Follows the keys typed into the view: into the widget that takes its input, which the view
    // makes anew as it shows pages, or into the view itself while it has none.
    void Watch(QWidget *view);
    // The keys on which the browser pastes: Ctrl+V, Ctrl+Shift+V, Shift+Insert and the Paste key.
    static bool IsPasteKey(const QKeyEvent &event);
    // Notes a key pressed in the view.
    void KeyPressed(const QKeyEvent &event);
    // The paste key of the last kLifetimeMs, which is then used up; nothing without one.
    std::optional<TGesture> Take();

    // The time in milliseconds of a steady clock; replaceable by a test.
    std::function<qint64()> FClock;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FollowProxy();

    QPointer<QWidget> FView;
    QPointer<QWidget> FProxy;
    std::optional<TGesture> FGesture;
    qint64 FGestureAt = 0;
};
