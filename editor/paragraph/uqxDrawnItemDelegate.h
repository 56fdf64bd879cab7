#pragma once

#include "app/sNKDrawnComboBox.h"

#include <QComboBox>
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

// The name of a "name=value" entry: the text before its first "=", the whole entry when it has
// none or starts with it.
inline QString EntryName(const QString &entry)
{
    const qsizetype equal = entry.indexOf(u'=');
    return equal <= 0 ? entry : entry.left(equal);
}

// The value of a "name=value" entry: the text after its last "=", the whole entry without one.
inline QString EntryValue(const QString &entry)
{
    const qsizetype equal = entry.lastIndexOf(u'=');
    return equal < 0 ? entry : entry.mid(equal + 1);
}

// Draws the name of an entry of a name and value list (as shown gives it), 2 pixels from the
// left, greyed in a list that is off.
inline void DrawEntryName(const QComboBox *combo, QPainter *painter, int index, const QRect &rect,
                          bool selected, QString (*shown)(const QString &) = nullptr)
{
    if (index < 0 || index >= combo->count())
        return;
    const QPalette palette = combo->palette();
    painter->fillRect(rect, selected ? palette.highlight() : palette.base());
    painter->setPen(palette.color(!combo->isEnabled() ? QPalette::PlaceholderText
                                  : selected          ? QPalette::HighlightedText
                                                      : QPalette::Text));
    const QString name = EntryName(combo->itemText(index));
    painter->drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      shown ? shown(name) : name);
}
