/*
 * Fills its whole area with one colour, repaints when that colour changes and lets mouse events
 * through to what lies beneath.
 */
#include "SharedUni/widgets/sNKShape.h"

#include <QPainter>

TShape::TShape(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TShape::SetBrushColor(const QColor &color)
{
    if (color == FBrushColor)
        return;
    FBrushColor = color;
    update();
}

void TShape::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), FBrushColor);
}
