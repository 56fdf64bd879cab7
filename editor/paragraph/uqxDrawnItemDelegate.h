#pragma once

#include "app/sNKDrawnComboBox.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include <functional>

// Draws an entry of a list the paragraph editor draws itself: the painter, the row, its
// rectangle and whether it is selected.
using TQxDrawItem = std::function<void(QPainter *, int, const QRect &, bool)>;

// The entries of an owner-drawn list, each drawn by the editor; rows are at least minHeight
// high.
class TQxDrawnItemDelegate : public QStyledItemDelegate
{
public:
    TQxDrawnItemDelegate(QObject *parent, TQxDrawItem draw, int minHeight)
        : QStyledItemDelegate(parent)
        , FDraw(std::move(draw))
        , FMinHeight(minHeight)
    {}
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        painter->save();
        FDraw(painter, index.row(), option.rect, option.state & QStyle::State_Selected);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(qMax(size.height(), FMinHeight));
        return size;
    }

private:
    TQxDrawItem FDraw;
    int FMinHeight;
};

// A list drawn by the editor whose closed face shows its current entry drawn the same way.
class TQxDrawnComboBox : public TNKDrawnComboBox
{
public:
    using TNKDrawnComboBox::TNKDrawnComboBox;
    TQxDrawItem DrawItem;

    // The entries, at least minHeight high, and the face.
    void SetDrawItem(TQxDrawItem draw, int minHeight)
    {
        DrawItem = draw;
        setItemDelegate(new TQxDrawnItemDelegate(this, std::move(draw), minHeight));
    }

protected:
    void DrawCurrentItem(QPainter &painter, const QRect &field) override
    {
        if (DrawItem)
            DrawItem(&painter, currentIndex(), field, false);
    }
};
