#pragma once

#include <QComboBox>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

// A combo box whose closed box shows an owner's drawing of the current entry: the style draws the
// frame and the arrow without text or icon, the owner draws inside the edit field.
class TNKDrawnComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    virtual void DrawCurrentItem(QPainter &painter, const QRect &field) = 0;

    void paintEvent(QPaintEvent *) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        option.currentText.clear();
        option.currentIcon = QIcon();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                    QStyle::SC_ComboBoxEditField, this);
        painter.save();
        painter.setClipRect(field);
        DrawCurrentItem(painter, field);
        painter.restore();
    }
};
