#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QStyledItemDelegate>

class QPainter;

// Draws the entries of a list of "caption=value" entries (the preset lists, the gradient presets,
// the grey-scale filters, the rating list ...): only the caption shows. One delegate serves every
// such list, whether a combo box, a list box or a check list.
class TQxCaptionValueDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The drawing of one entry: the background filled, then, for an index of 0 or more, the
    // caption `indent` pixels right of the item's left edge, in the grey-text colour when the
    // list is disabled.
    static void cbxFontSHPresetDrawItem(QPainter *painter, const QStyleOptionViewItem &option,
                                        int Index, const QString &text, int indent = 2);
    // What an entry shows: its caption with a doubled "&" shown as one.
    static QString ShownCaption(const QString &entry);

    // How far right of the item's left edge the captions start.
    int FIndent = 2;
};

// A combo box of "caption=value" entries that shows only the captions, in the list and in the
// closed box.
class TQxCaptionValueList : public QComboBox
{
public:
    explicit TQxCaptionValueList(QWidget *parent = nullptr);
    // The text before the first "=" (the whole text when it has none or begins with it).
    static QString Caption(const QString &entry);
    // The text after the last "=" (the whole text when it has none).
    static QString Value(const QString &entry);
    // The entry that shows a stored value: the first whose text ends with "=" + value, else the
    // first equal to the value; -1 when none is.
    static int IndexOfValue(const QStringList &entries, const QString &value);
    int IndexOfValue(const QString &value) const;
    // The captions' distance from the item's left edge in the open list (2 pixels unless set).
    void SetCaptionIndent(int pixels);

protected:
    void paintEvent(QPaintEvent *event) override;
};
