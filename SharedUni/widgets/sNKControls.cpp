/*
 * Changes existing Qt widgets from outside and keeps no state of its own between calls. The list
 * routine swaps item content in place, the enabling routine works through a container from its
 * leaves upwards, and the tree routine mirrors an XML element tree by recursion. The placement
 * routines turn a window's geometry and state into a TFormPlacement and back, and leave the INI
 * side to the overloads that take that structure. The public routines accept a null widget and
 * then do nothing.
 */
#include "SharedUni/widgets/sNKControls.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsIni.h"
#include "SharedUni/sNKWinCompat.h"
#include "SharedUni/sNKXML.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTreeWidget>
#include <QTreeWidgetItem>

// An item's assignment copies its content without telling the view; the protected
// emitDataChanged does, and a pointer to it taken here may be called on any item.
struct TTreeItemNotifier : QTreeWidgetItem
{
    static void Notify(QTreeWidgetItem *item) { (item->*(&TTreeItemNotifier::emitDataChanged))(); }
};

// The two item objects stay at their rows and only trade content, so a pointer held elsewhere
// shows the other row's text afterwards.
void ListViewExchangeItems(QTreeWidget *listView, int first, int second, bool keepSelection)
{
    if (!listView || first == second)
        return;
    QTreeWidgetItem *firstItem = listView->topLevelItem(first);
    QTreeWidgetItem *secondItem = listView->topLevelItem(second);
    if (!firstItem || !secondItem)
        return;
    // Updates are switched back on only if they were on at entry, so a caller that turned them off
    // around several swaps keeps them off.
    const bool bracket = listView->updatesEnabled();
    if (bracket)
        listView->setUpdatesEnabled(false);

    const bool firstSelected = firstItem->isSelected();
    const bool secondSelected = secondItem->isSelected();
    QTreeWidgetItem *current = listView->currentItem();
    const QTreeWidgetItem copy(*firstItem);
    *firstItem = *secondItem;
    *secondItem = copy;
    TTreeItemNotifier::Notify(firstItem);
    TTreeItemNotifier::Notify(secondItem);

    // Selection and current item belong to the row, not to the content, so following the content
    // means crossing them over: with row 2 selected and row 5 not, row 2 ends unselected and row 5
    // selected. NoUpdate moves the current item without touching the selection, which the two
    // setSelected calls then settle.
    if (keepSelection) {
        const int column = qMax(0, listView->currentColumn());
        if (current == firstItem)
            listView->setCurrentItem(secondItem, column, QItemSelectionModel::NoUpdate);
        else if (current == secondItem)
            listView->setCurrentItem(firstItem, column, QItemSelectionModel::NoUpdate);
        firstItem->setSelected(secondSelected);
        secondItem->setSelected(firstSelected);
    }

    if (bracket)
        listView->setUpdatesEnabled(true);
}

static void AutoSizeButton(QAbstractButton *button)
{
    if (!button)
        return;
    // The extra 20 pixels apply at 96 dpi and grow with the screen: at 144 dpi MulDiv gives 20 *
    // 144 / 96 = 30. The width is also set as the minimum, so the button cannot later be squeezed
    // below its caption.
    const int width = QFontMetrics(button->font()).horizontalAdvance(button->text()) +
                      MulDiv(20, button->logicalDpiX(), 96);
    button->setMinimumWidth(width);
    button->resize(width, button->height());
}

void AutoSizeCheckBox(QCheckBox *checkBox)
{
    AutoSizeButton(checkBox);
}

void AutoSizeRadioButton(QRadioButton *radioButton)
{
    AutoSizeButton(radioButton);
}

// Controls built from internal widgets: enabling or disabling them as one keeps the internals
// consistent, and an excluded one keeps its internals as they are.
static bool IsAtomicControl(const QWidget *control)
{
    return qobject_cast<const QAbstractButton *>(control) ||
           qobject_cast<const QAbstractSpinBox *>(control) ||
           qobject_cast<const QComboBox *>(control) || qobject_cast<const QLineEdit *>(control) ||
           qobject_cast<const QAbstractSlider *>(control) ||
           qobject_cast<const QLabel *>(control) || qobject_cast<const QProgressBar *>(control) ||
           qobject_cast<const QTabBar *>(control) ||
           qobject_cast<const QAbstractScrollArea *>(control);
}

// QScrollArea has to be tested first: it is a QAbstractScrollArea too, so IsAtomicControl would
// end the walk before the widget it scrolls.
static QList<QWidget *> ChildControls(QWidget *control)
{
    if (auto *scrollArea = qobject_cast<QScrollArea *>(control))
        return scrollArea->widget() ? QList<QWidget *>{scrollArea->widget()} : QList<QWidget *>{};
    if (IsAtomicControl(control))
        return {};
    QList<QWidget *> result;
    for (QObject *child : control->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        // A dialog or popup parented to the control is a window of its own and is not switched
        // along with it.
        if (widget && !widget->isWindow())
            result.append(widget);
    }
    return result;
}

// visitAll matters only for the direct children of the first control, since the recursion passes
// true. Below that level an excluded control is still entered: its children are switched while its
// own flag stays. Every control reached gets its flag set explicitly, so one disabled here stays
// disabled when only its container is enabled later.
void EnableControls(QWidget *control, const QList<QWidget *> &exclusions, bool enable,
                    bool visitAll)
{
    if (!control)
        return;
    for (QWidget *child : ChildControls(control)) {
        if (visitAll || !exclusions.contains(child))
            EnableControls(child, exclusions, enable, true);
    }
    if (!exclusions.contains(control))
        control->setEnabled(enable);
}

// WindowActive is not in this mask, so clearing these bits leaves it as it is.
static constexpr Qt::WindowStates PlacementStates =
    Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;

static TFormPlacement PlacementOf(const QWidget *form)
{
    TFormPlacement placement;
    // The normal geometry is the restored rectangle even while the window is maximised. Where Qt
    // has none to give, the current geometry stands in.
    const QRect normal = form->normalGeometry();
    placement.Bounds = normal.isValid() ? normal : form->geometry();
    const Qt::WindowStates states = form->windowState();
    // Minimised is tested first because a window can hold the minimised and the maximised bit
    // together. Full screen has no value of its own here and comes back as maximised.
    if (states & Qt::WindowMinimized)
        placement.State = TWindowState::wsMinimized;
    else if (states & (Qt::WindowMaximized | Qt::WindowFullScreen))
        placement.State = TWindowState::wsMaximized;
    else
        placement.State = TWindowState::wsNormal;
    return placement;
}

void SaveFormPlacement(QWidget *form, TCustomIniFile *ini, const QString &section)
{
    if (!form || !ini)
        return;
    SaveFormPlacement(PlacementOf(form), ini, section);
}

void LoadFormPlacement(QWidget *form, TCustomIniFile *ini, const QString &section)
{
    if (!form || !ini)
        return;
    const TFormPlacement placement = LoadFormPlacement(PlacementOf(form), ini, section);
    // The bounds are the normal rectangle: give them to a restored window, then apply the state.
    const Qt::WindowStates others = form->windowState() & ~PlacementStates;
    if (form->windowState() & PlacementStates)
        form->setWindowState(others);
    form->setGeometry(placement.Bounds);
    switch (placement.State) {
    case TWindowState::wsNormal:
        break;
    case TWindowState::wsMinimized:
        form->setWindowState(others | Qt::WindowMinimized);
        break;
    case TWindowState::wsMaximized:
        form->setWindowState(others | Qt::WindowMaximized);
        break;
    }
}

// The tag passed in gets no node itself, only its descendants do, so the document's children
// become the top-level nodes. An element "Page" with the ID "7" reads "Page 7".
static void addTreeNodes(const TXMLTag *tag, QTreeWidgetItem *parentNode, QTreeWidget *treeView)
{
    for (const TXMLTag *child : tag->Children) {
        const QString text = child->Name() + u' ' + child->GetAttr(QStringLiteral("ID"));
        auto *node = parentNode ? new QTreeWidgetItem(parentNode, {text})
                                : new QTreeWidgetItem(treeView, {text});
        // Only the address is stored, so the node data is valid no longer than the document;
        // rebuild the tree after elements are deleted.
        node->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(child)));
        addTreeNodes(child, node, treeView);
        node->setExpanded(true);
    }
}

void BuildTreeView(const TXMLTag *document, QTreeWidget *treeView)
{
    if (!treeView)
        return;
    treeView->clear();
    if (document)
        addTreeNodes(document, nullptr, treeView);
}

void SetProgressPosition(QProgressBar *progressBar, int position)
{
    if (!progressBar)
        return;
    // The bar ignores a value outside its range; the caller means the nearest end.
    progressBar->setValue(qBound(progressBar->minimum(), position, progressBar->maximum()));
}

// After a reset Qt holds a value one below the minimum, so the first step lands on the minimum. At
// the maximum further steps change nothing.
void StepProgressBar(QProgressBar *progressBar)
{
    if (progressBar)
        SetProgressPosition(progressBar, progressBar->value() + 1);
}

void ValidateFloatEdit(QLineEdit *edit, const QString &defaultText)
{
    if (!edit)
        return;
    QString text = edit->text();
    if (text.isEmpty()) {
        edit->setText(defaultText);
        return;
    }
    const QLocale locale;
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // The replacement serves the check alone: in a locale with a decimal comma "1.5" is tested as
    // "1,5" and passes, and the field keeps "1.5". Code that reads the field must therefore accept
    // both separators.
    if (dot >= 0)
        text.replace(dot, 1, locale.decimalPoint());
    bool ok = false;
    locale.toDouble(text, &ok);
    if (!ok)
        edit->setText(defaultText);
}
