/*
 * Turns a label into a clickable link with a hand pointer and an underline on hover. The enter,
 * leave and enabled-change handlers share SetUnderline, and a press hands over to its release
 * through FPressed. Clicks are reported whether or not the link look is on.
 */
#include "app/sNKLabel.h"

#include <QEnterEvent>
#include <QEvent>
#include <QMouseEvent>

TNKLabel::TNKLabel(QWidget *parent)
    : QLabel(parent)
{}

TNKLabel::TNKLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{}

void TNKLabel::SetHyperLink(bool Value)
{
    FHyperLink = Value;
    if (Value)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    if (!Value)
        SetUnderline(false);
}

void TNKLabel::enterEvent(QEnterEvent *event)
{
    QLabel::enterEvent(event);
    if (FHyperLink && isEnabled())
        SetUnderline(true);
}

void TNKLabel::leaveEvent(QEvent *event)
{
    QLabel::leaveEvent(event);
    SetUnderline(false);
}

void TNKLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // A link disabled under the mouse must not keep the look of an active one.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        SetUnderline(false);
}

void TNKLabel::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button clears the flag, so left down, right down, left up gives no click.
    FPressed = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TNKLabel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = FPressed && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    FPressed = false;
    QLabel::mouseReleaseEvent(event);
    if (click && isEnabled())
        emit Clicked();
}

void TNKLabel::SetUnderline(bool on)
{
    QFont f = font();
    // Leaving an unchanged font alone spares the label a needless new layout.
    if (f.underline() == on)
        return;
    f.setUnderline(on);
    setFont(f);
}
