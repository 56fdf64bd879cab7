#pragma once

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
