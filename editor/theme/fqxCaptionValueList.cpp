/*
 * A combo box whose entries are "caption=value" strings, of which the user sees only the caption.
 * The items keep the whole string, so the value can be read or searched without a second list. The
 * delegate paints the opened list and paintEvent the closed box; both go through ShownCaption,
 * which keeps the two looking alike.
 */
#include "editor/theme/fqxCaptionValueList.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionViewItem>
#include <QStylePainter>

using namespace Qt::StringLiterals;

void TQxCaptionValueDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                    const QModelIndex &index) const
{
    QStyleOptionViewItem item(option);
    initStyleOption(&item, index);
    // An invalid index is passed on as -1, for which the background is painted but no caption.
    cbxFontSHPresetDrawItem(painter, item, index.isValid() ? index.row() : -1,
                            index.data(Qt::DisplayRole).toString(), FIndent);
}

void TQxCaptionValueDelegate::cbxFontSHPresetDrawItem(QPainter *painter,
                                                      const QStyleOptionViewItem &option, int Index,
                                                      const QString &text, int indent)
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool enabled = option.state.testFlag(QStyle::State_Enabled);
    const QPalette &palette = option.palette;
    painter->save();
    // The background comes from the active colours even in a disabled list; only the text colour
    // below shows the disabled state.
    painter->fillRect(option.rect, palette.brush(QPalette::Active,
                                                 selected ? QPalette::Highlight : QPalette::Base));
    QRect textRect = option.rect;
    // A check list keeps its boxes: the caption follows them.
    if (option.features.testFlag(QStyleOptionViewItem::HasCheckIndicator)) {
        // The option may come without a widget; the application's style then draws the box.
        const QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        QStyleOptionViewItem check(option);
        check.rect =
            style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, option.widget);
        // The copied option gets its check state as style flags, which is what the primitive
        // reads, and loses the focus flag so that no focus mark is drawn on the box.
        check.state &= ~QStyle::State_HasFocus;
        check.state |= option.checkState == Qt::Checked            ? QStyle::State_On
                       : option.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                                   : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, option.widget);
        textRect.setLeft(check.rect.right() + 1);
    }
    if (Index >= 0) {
        painter->setPen(!enabled   ? palette.color(QPalette::Disabled, QPalette::Text)
                        : selected ? palette.color(QPalette::Active, QPalette::HighlightedText)
                                   : palette.color(QPalette::Active, QPalette::Text));
        painter->setFont(option.font);
        // Centred: an item of a Qt list is taller than its line of text.
        painter->drawText(textRect.adjusted(indent, 0, 0, 0),
                          Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          ShownCaption(text));
    }
    painter->restore();
}

QString TQxCaptionValueDelegate::ShownCaption(const QString &entry)
{
    // A doubled ampersand stands for a single one: "Fonts && Sizes=3" is shown as "Fonts & Sizes".
    return TQxCaptionValueList::Caption(entry).replace(u"&&"_s, u"&"_s);
}

TQxCaptionValueList::TQxCaptionValueList(QWidget *parent)
    : QComboBox(parent)
{
    // Qt's views do not take ownership of a delegate, so the combo box is made its parent and
    // deletes it.
    setItemDelegate(new TQxCaptionValueDelegate(this));
}

QString TQxCaptionValueList::Caption(const QString &entry)
{
    const qsizetype at = entry.indexOf(u'=');
    // An entry that begins with "=" is returned whole, so the caption does not come out empty.
    return at <= 0 ? entry : entry.left(at);
}

QString TQxCaptionValueList::Value(const QString &entry)
{
    // The value starts after the last "=", while the caption ends at the first: "a=b=c" has
    // caption "a" and value "c". Without "=", lastIndexOf gives -1 and the whole entry is the
    // value.
    return entry.mid(entry.lastIndexOf(u'=') + 1);
}

int TQxCaptionValueList::IndexOfValue(const QStringList &entries, const QString &value)
{
    // The "=" in front stops partial hits: 2 does not match "Wide=12". The first matching entry
    // wins, and the case of letters counts. Only when no entry ends this way is the value looked
    // for as a whole entry, with -1 if that fails too.
    const QString ending = u'=' + value;
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries.at(i).endsWith(ending))
            return int(i);
    return int(entries.indexOf(value));
}

int TQxCaptionValueList::IndexOfValue(const QString &value) const
{
    QStringList entries;
    for (int i = 0; i < count(); ++i)
        entries << itemText(i);
    return IndexOfValue(entries, value);
}

void TQxCaptionValueList::SetCaptionIndent(int pixels)
{
    // If another delegate has been installed, the indent is ignored.
    if (auto *delegate = dynamic_cast<TQxCaptionValueDelegate *>(itemDelegate()))
        delegate->FIndent = pixels;
}

void TQxCaptionValueList::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // Only the painted copy of the text is shortened; the current item keeps its full entry for
    // Value and IndexOfValue.
    option.currentText = TQxCaptionValueDelegate::ShownCaption(option.currentText);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
