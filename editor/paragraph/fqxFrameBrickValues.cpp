// The value lists of the objects on their panels: the buttons that add, edit, remove, duplicate
// and move values, the readers that fill the lists, the design page's requests to open a value,
// and the link list's selection and double click. The document work is TQxObjectValueList's.
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxObjectValueList.h"

#include "SharedUni/sNKXML.h"
#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxTopic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

using K = TQxValueListKind;

// Reads back the element whose address LoadValueList stored in the row's user data, and gives null
// for no row. The row does not own the element and the address is not checked, so a row may be
// read only while its element is still alive. ShowValueListChange therefore reloads the list after
// a change.
TXMLTag *ValueOf(const QTreeWidgetItem *line)
{
    return line ? reinterpret_cast<TXMLTag *>(line->data(0, Qt::UserRole).value<quintptr>())
                : nullptr;
}

// The row's position in the list, not the value's position in the document, which SelectedValue
// finds. It is -1 when no row is current, and LoadValueList tests for that before it goes back to
// a row.
int SelectedRow(const QTreeWidget *list)
{
    return list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) : -1;
}

// The object name matters beyond lookup: BuildValueListControls reads it to tell a move down from
// a move up. The hint comes in untranslated, marked with N_, and is translated here when the
// button is made.
QToolButton *ValueButton(QWidget *parent, const QString &name, const char *icon, const char *hint)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(ProgramIcon(QString::fromLatin1(icon)));
    button->setToolTip(_(hint));
    return button;
}

} // namespace

// Maps a kind to its tree widget; the other methods reach the lists through it. The switch has no
// default, so a compiler can warn about a kind that was added without a case. A new kind needs its
// case here, because the callers use the result without testing it.
QTreeWidget *TQxFrameBrick::ValueListView(TQxValueListKind kind) const
{
    switch (kind) {
    case K::Percent:
        return lvwPercentVals;
    case K::KeyFigure:
        return lvwKeyFigureVals;
    case K::PlanPrice:
        return lvwPlanPriceVals;
    case K::VCard:
        return lvwVCardVals;
    case K::Rating:
        return lvwRatingsVals;
    case K::Timeline:
        return lvwTimelineVals;
    case K::LinkList:
        return lvwLinkListVals;
    }
    return nullptr;
}

void TQxFrameBrick::BuildValueListControls()
{
    // Report views: one column per field of the kind, headers that sort nothing.
    for (const TQxValueListInfo &info : ValueListKinds()) {
        // The tree widgets must already exist when this runs: they are set up here, and the
        // buttons are then placed below them.
        QTreeWidget *list = ValueListView(info.Kind);
        QStringList captions;
        for (const char *caption : info.Columns)
            captions << _(caption);
        list->setColumnCount(int(captions.size()));
        list->setHeaderLabels(captions);
        list->setHeaderHidden(false);
        list->header()->setSectionsClickable(false);
        list->header()->setStretchLastSection(true);
        list->setSelectionBehavior(QAbstractItemView::SelectRows);
        list->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // With one height for all rows the view need not measure them one by one. A row of another
        // height would need this taken out.
        list->setUniformRowHeights(true);
    }

    // The pointers lead to the frame's members, not to buttons, because the buttons do not exist
    // yet: the loop below creates them and stores them in the members. A null pointer means that
    // this table makes no such button for the panel.
    struct TButtons
    {
        K kind;
        QToolButton **add, **edit, **del, **dup, **up, **down;
        const char *names[6];
    };
    const TButtons panels[] = {
        {K::Percent,
         &bntPercentAddVal,
         &btnPercentEditVal,
         &btnPercentDelVal,
         nullptr,
         &btnPercentMoveUp,
         &btnPercentMoveDown,
         {"bntPercentAddVal", "btnPercentEditVal", "btnPercentDelVal", nullptr, "btnPercentMoveUp",
          "btnPercentMoveDown"}},
        {K::KeyFigure,
         &btnKeyFigureAddVal,
         &btnKeyFigureEditVal,
         &btnKeyFigureDelVal,
         nullptr,
         &btnKeyFigureMoveUp,
         &btnKeyFigureMoveDown,
         {"btnKeyFigureAddVal", "btnKeyFigureEditVal", "btnKeyFigureDelVal", nullptr,
          "btnKeyFigureMoveUp", "btnKeyFigureMoveDown"}},
        {K::PlanPrice,
         &btnPlanPriceAdd,
         &btnPlanPriceEdit,
         &btnPlanPriceDel,
         &btnPlanPriceDup,
         &btnPlanPriceMoveUp,
         &btnPlanPriceMoveDown,
         {"btnPlanPriceAdd", "btnPlanPriceEdit", "btnPlanPriceDel", "btnPlanPriceDup",
          "btnPlanPriceMoveUp", "btnPlanPriceMoveDown"}},
        {K::VCard,
         &btnVCardAdd,
         &btnVCardEdit,
         &btnVCardDelete,
         &btnVCardDup,
         &btnVCardMoveUp,
         &btnVCardMoveDown,
         {"btnVCardAdd", "btnVCardEdit", "btnVCardDelete", "btnVCardDup", "btnVCardMoveUp",
          "btnVCardMoveDown"}},
        {K::Rating,
         &btnRatingsAddVal,
         &btnRatingsEditVal,
         &btnRatingsDelVal,
         nullptr,
         &btnRatingsMoveUp,
         &btnRatingsMoveDown,
         {"btnRatingsAddVal", "btnRatingsEditVal", "btnRatingsDelVal", nullptr, "btnRatingsMoveUp",
          "btnRatingsMoveDown"}},
        // The timeline's move buttons are made beside its sort, which switches them.
        {K::Timeline,
         &btnTimelineAdd,
         &btnTimelineEdit,
         &btnTimelineDel,
         &btnTimelineDup,
         nullptr,
         nullptr,
         {"btnTimelineAdd", "btnTimelineEdit", "btnTimelineDel", "btnTimelineDup", nullptr,
          nullptr}},
    };
    static const char *const icons[] = {"plus",         "pencil",        "trash-can-outline",
                                        "content-copy", "arrow-up-bold", "arrow-down-bold"};
    static const char *const hints[] = {N_("Add"),       N_("Edit"),    N_("Remove field"),
                                        N_("Duplicate"), N_("Move up"), N_("Move down")};
    for (const TButtons &panel : panels) {
        QTreeWidget *list = ValueListView(panel.kind);
        QWidget *parent = list->parentWidget();
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        // Index i stands for the same action here and in names, icons and hints, so the four must
        // be changed together. For Percent, i = 3 is null and skipped, which leaves add, edit,
        // remove, up and down in the row.
        QToolButton **buttons[] = {panel.add, panel.edit, panel.del,
                                   panel.dup, panel.up,   panel.down};
        for (int i = 0; i < 6; ++i) {
            if (!buttons[i])
                continue;
            *buttons[i] =
                ValueButton(parent, QString::fromLatin1(panel.names[i]), icons[i], hints[i]);
            row->addWidget(*buttons[i]);
        }
        row->addStretch(1);
        // The buttons go right under their list.
        auto *body = static_cast<QVBoxLayout *>(parent->layout());
        // The cast is unchecked, so the panel's layout has to be a vertical box. With the list at
        // position 2 the buttons go in at 3, and what followed moves down by one.
        body->insertLayout(body->indexOf(list) + 1, row);

        // The lambdas keep the kind by value, since the table of panels is gone by the time a
        // button is clicked.
        const K kind = panel.kind;
        connect(*panel.add, &QToolButton::clicked, this, [this, kind] { ValueListAdd(kind); });
        connect(*panel.edit, &QToolButton::clicked, this, [this, kind] { ValueListEdit(kind); });
        connect(list, &QTreeWidget::itemDoubleClicked, this, [this, kind] { ValueListEdit(kind); });
        connect(*panel.del, &QToolButton::clicked, this, [this, kind] { ValueListRemove(kind); });
        // Add, edit and remove are set for all panels of the table, so duplicate alone needs a
        // test here. The move buttons are connected further down.
        if (panel.dup)
            connect(*panel.dup, &QToolButton::clicked, this,
                    [this, kind] { ValueListDuplicate(kind); });
    }
    // This table copies the button pointers themselves, so it has to come after the loop that
    // creates the buttons. The timeline's two are not created by that loop and must exist by now
    // as well.
    const std::pair<QToolButton *, K> moves[] = {
        {btnPercentMoveUp, K::Percent},     {btnPercentMoveDown, K::Percent},
        {btnKeyFigureMoveUp, K::KeyFigure}, {btnKeyFigureMoveDown, K::KeyFigure},
        {btnPlanPriceMoveUp, K::PlanPrice}, {btnPlanPriceMoveDown, K::PlanPrice},
        {btnVCardMoveUp, K::VCard},         {btnVCardMoveDown, K::VCard},
        {btnRatingsMoveUp, K::Rating},      {btnRatingsMoveDown, K::Rating},
        {btnTimelineMoveUp, K::Timeline},   {btnTimelineMoveDown, K::Timeline}};
    // The timeline's move buttons, made with its sort, look like the others.
    btnTimelineMoveUp->setIcon(ProgramIcon(u"arrow-up-bold"_s));
    btnTimelineMoveDown->setIcon(ProgramIcon(u"arrow-down-bold"_s));
    for (const auto &[button, kind] : moves) {
        // The direction comes from the object name: a button whose name does not end in "Down"
        // moves its value up. Renaming a move button can therefore change what it does.
        const bool down = button->objectName().endsWith(u"Down"_s);
        connect(button, &QToolButton::clicked, this,
                [this, kind, down] { ValueListMove(kind, down); });
    }

    // The link list: its Edit and Delete need a row.
    connect(lvwLinkListVals, &QTreeWidget::currentItemChanged, this,
            [this] { lvsLinklistChange(); });
    // Called once by hand, because the signal comes only with a change of row. While the list is
    // still empty, this leaves both buttons disabled.
    lvsLinklistChange();
}

void TQxFrameBrick::LoadValueList(TQxValueListKind kind, TXMLTag *ASelect)
{
    if (!FBrickVal)
        return;
    QTreeWidget *list = ValueListView(kind);
    // This controller only lists rows, so it gets neither FOwner nor FBeep; ValueListOf sets those
    // for the operations.
    TQxObjectValueList values(kind, FTopic, FBrickVal);
    values.FNow = FNow;
    // Clearing the list and choosing a row send signals as a user's click does. While the flag is
    // set, the ValueList operations return at once. The rollback restores the earlier value
    // instead of writing false, so a load within a longer update does not end that update.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    // Read before the list is cleared, since no row is current afterwards.
    const int row = SelectedRow(list);
    // One redraw for the whole list, however many values it holds.
    list->setUpdatesEnabled(false);
    list->clear();
    QList<QTreeWidgetItem *> lines;
    QTreeWidgetItem *selected = nullptr;
    for (const TQxValueRow &value : values.Rows()) {
        auto *line = new QTreeWidgetItem(value.Texts);
        line->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(value.Value)));
        if (value.Bold) {
            QFont font = list->font();
            font.setBold(true);
            for (int column = 0; column < value.Texts.size(); ++column)
                line->setFont(column, font);
        }
        if (value.Icon >= 0)
            line->setIcon(0, ProgramIcon(ILFieldTypes.value(value.Icon)));
        if (value.Value == ASelect)
            selected = line;
        lines << line;
    }
    list->addTopLevelItems(lines);
    if (!lines.isEmpty()) {
        // Without ASelect the old position is kept as far as it exists: if row 4 was current and
        // five values have become four, qMin(4, 3) takes the new last row. An ASelect that is not
        // among the rows does not fall back to the old position but to the first row.
        if (!ASelect && row >= 0)
            selected = lines.at(qMin(row, int(lines.size()) - 1));
        if (!selected)
            selected = lines.constFirst();
    }
    // For an empty list this is null, which leaves no row current; the scrolling below is then
    // skipped.
    list->setCurrentItem(selected);
    list->setUpdatesEnabled(true);
    if (selected)
        list->scrollToItem(selected);
    // The buttons are set here as well, because a list that was empty and stays empty changes no
    // current row and so sends no signal.
    if (kind == K::LinkList)
        lvsLinklistChange();
}

namespace {

// Brings the editor up to date after an operation of the list.
void ShowValueListChange(TQxFrameBrick &frame, TQxValueListKind kind,
                         const TQxValueListChange &change)
{
    // Handled before the reload, since after SetParagObject(0) there is no list of values left to
    // show and nothing to refresh.
    if (change.What == TQxValueListChange::RemovedLast) {
        // The paragraph's object goes with its last value.
        frame.SetParagObject(0);
        return;
    }
    // Any other outcome leaves the list, its selection and the object as they are.
    if (change.What != TQxValueListChange::Changed)
        return;
    // The rows hold addresses of elements that the operation may have removed, so they are rebuilt
    // before one is read again. A null Select keeps the row position.
    frame.LoadValueList(kind, change.Select);
    // A timeline kept in date order is sorted again, which refreshes the object.
    if (kind == K::Timeline && frame.cbxTimelineSort->currentIndex() > 0)
        frame.cbxTimelineSortChange();
    else
        frame.RefreshParagObject();
}

} // namespace

namespace {

// A controller of the frame's paragraph that beeps and asks as the frame does.
TQxObjectValueList ValueListOf(TQxFrameBrick &frame, TQxValueListKind kind)
{
    // The controller is bound to the topic and brick of this moment, so the operations make a new
    // one each time and do not keep it.
    TQxObjectValueList values(kind, frame.FTopic, frame.FBrickVal);
    values.FOwner = &frame;
    values.FBeep = frame.FBeep;
    values.FNow = frame.FNow;
    return values;
}

// The document index of the selected row's value; -1 without one.
int SelectedValue(TQxObjectValueList &values, const QTreeWidget *list)
{
    // The element is looked up by its address, so the result does not depend on the rows being in
    // document order: if the second row shows the fourth value, the result is 3. The cast drops
    // const for the comparison alone; nothing is written.
    const TXMLTag *value = ValueOf(list->currentItem());
    return value ? int(values.Values().indexOf(const_cast<TXMLTag *>(value))) : -1;
}

} // namespace

void TQxFrameBrick::ValueListAdd(TQxValueListKind kind)
{
    // No value is changed while the frame fills its controls, or without a topic and a brick to
    // change. The other operations below start with the same test.
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TQxObjectValueList values = ValueListOf(*this, kind);
    // The dialog is modal: the selection it leaves is the one it found.
    const int selected = SelectedValue(values, ValueListView(kind));
    ShowValueListChange(*this, kind, values.Add(selected));
}

void TQxFrameBrick::ValueListEdit(TQxValueListKind kind)
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TQxObjectValueList values = ValueListOf(*this, kind);
    // Edit takes the element itself, where the other operations take a document index. Without a
    // current row it is given null.
    ShowValueListChange(*this, kind, values.Edit(ValueOf(ValueListView(kind)->currentItem())));
}

void TQxFrameBrick::ValueListEditAt(TQxValueListKind kind, int index)
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    QTreeWidget *list = ValueListView(kind);
    TQxObjectValueList values = ValueListOf(*this, kind);
    const QList<TXMLTag *> all = values.Values();
    // The row of the page's value is selected first, as if the user had clicked it.
    if (index >= 0 && index < all.size()) {
        // The index counts in the order of Values(), so the row is found by its element and not by
        // the same number in the list.
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            if (ValueOf(list->topLevelItem(i)) == all.at(index)) {
                list->setCurrentItem(list->topLevelItem(i));
                list->scrollToItem(list->topLevelItem(i));
            }
        }
    }
    // An index outside the values selects no row but is still passed on unchanged.
    ShowValueListChange(*this, kind, values.EditAt(index));
}

void TQxFrameBrick::ValueListRemove(TQxValueListKind kind)
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TQxObjectValueList values = ValueListOf(*this, kind);
    ShowValueListChange(*this, kind, values.Remove(SelectedValue(values, ValueListView(kind))));
}

void TQxFrameBrick::ValueListDuplicate(TQxValueListKind kind)
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TQxObjectValueList values = ValueListOf(*this, kind);
    ShowValueListChange(*this, kind, values.Duplicate(SelectedValue(values, ValueListView(kind))));
}

void TQxFrameBrick::ValueListMove(TQxValueListKind kind, bool down)
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TQxObjectValueList values = ValueListOf(*this, kind);
    // The move starts from the value's index in the document, not from its row number.
    ShowValueListChange(*this, kind, values.Move(SelectedValue(values, ValueListView(kind)), down));
}

// The handlers by the names of their buttons.

void TQxFrameBrick::bntPercentAddValClick()
{
    // The named handlers end in the same methods as the connections made in
    // BuildValueListControls, so both ways share the guard and the reload.
    ValueListAdd(K::Percent);
}
void TQxFrameBrick::lvwPercentValsDblClick()
{
    ValueListEdit(K::Percent);
}
void TQxFrameBrick::btnPercentDelValClick()
{
    ValueListRemove(K::Percent);
}
void TQxFrameBrick::btnPercentMoveUpClick()
{
    // For ValueListMove, false is up and true is down.
    ValueListMove(K::Percent, false);
}
void TQxFrameBrick::btnPercentMoveDownClick()
{
    ValueListMove(K::Percent, true);
}
void TQxFrameBrick::btnKeyFigureAddValClick()
{
    ValueListAdd(K::KeyFigure);
}
void TQxFrameBrick::btnKeyFigureEditValClick()
{
    ValueListEdit(K::KeyFigure);
}
void TQxFrameBrick::btnKeyFigureDelValClick()
{
    ValueListRemove(K::KeyFigure);
}
void TQxFrameBrick::btnKeyFigureMoveUpClick()
{
    ValueListMove(K::KeyFigure, false);
}
void TQxFrameBrick::btnKeyFigureMoveDownClick()
{
    ValueListMove(K::KeyFigure, true);
}
void TQxFrameBrick::btnPlanPriceAddClick()
{
    ValueListAdd(K::PlanPrice);
}
void TQxFrameBrick::btnPlanPriceEditClick()
{
    ValueListEdit(K::PlanPrice);
}
void TQxFrameBrick::btnPlanPriceDelClick()
{
    ValueListRemove(K::PlanPrice);
}
void TQxFrameBrick::btnPlanPriceDupClick()
{
    ValueListDuplicate(K::PlanPrice);
}
void TQxFrameBrick::btnPlanPriceMoveUpClick()
{
    ValueListMove(K::PlanPrice, false);
}
void TQxFrameBrick::btnPlanPriceMoveDownClick()
{
    ValueListMove(K::PlanPrice, true);
}
void TQxFrameBrick::btnVCardAddClick()
{
    ValueListAdd(K::VCard);
}
void TQxFrameBrick::btnVCardEditClick()
{
    ValueListEdit(K::VCard);
}
void TQxFrameBrick::btnVCardDeleteClick()
{
    ValueListRemove(K::VCard);
}
void TQxFrameBrick::btnVCardDupClick()
{
    ValueListDuplicate(K::VCard);
}
void TQxFrameBrick::btnVCardMoveUpClick()
{
    ValueListMove(K::VCard, false);
}
void TQxFrameBrick::btnVCardMoveDownClick()
{
    ValueListMove(K::VCard, true);
}
void TQxFrameBrick::btnRatingsAddValClick()
{
    ValueListAdd(K::Rating);
}
void TQxFrameBrick::btnRatingsEditValClick()
{
    ValueListEdit(K::Rating);
}
void TQxFrameBrick::btnRatingsDelValClick()
{
    ValueListRemove(K::Rating);
}
void TQxFrameBrick::btnRatingsMoveUpClick()
{
    ValueListMove(K::Rating, false);
}
void TQxFrameBrick::btnRatingsMoveDownClick()
{
    ValueListMove(K::Rating, true);
}
void TQxFrameBrick::btnTimelineAddClick()
{
    ValueListAdd(K::Timeline);
}
void TQxFrameBrick::btnTimelineEditClick()
{
    ValueListEdit(K::Timeline);
}
void TQxFrameBrick::btnTimelineDelClick()
{
    ValueListRemove(K::Timeline);
}
void TQxFrameBrick::btnTimelineDupClick()
{
    ValueListDuplicate(K::Timeline);
}
void TQxFrameBrick::btnTimelineMoveUpClick()
{
    ValueListMove(K::Timeline, false);
}
void TQxFrameBrick::btnTimelineMoveDownClick()
{
    ValueListMove(K::Timeline, true);
}

// The design page's requests to open a value.

void TQxFrameBrick::SelectPercentVal(int index)
{
    // The index is the value's place in the document, counted from 0; ValueListEditAt finds the
    // row that shows it.
    ValueListEditAt(K::Percent, index);
}
void TQxFrameBrick::SelectKeyFigureVal(int index)
{
    ValueListEditAt(K::KeyFigure, index);
}
void TQxFrameBrick::SelectPlanPriceVal(int index)
{
    ValueListEditAt(K::PlanPrice, index);
}
void TQxFrameBrick::SelectVCardVal(int index)
{
    ValueListEditAt(K::VCard, index);
}
void TQxFrameBrick::SelectRatingsVal(int index)
{
    ValueListEditAt(K::Rating, index);
}
void TQxFrameBrick::SelectTimelineVal(int index)
{
    ValueListEditAt(K::Timeline, index);
}

// The link list.

void TQxFrameBrick::lvsLinklistChange()
{
    const bool selected = lvwLinkListVals->currentItem() != nullptr;
    sbtParaLinkListEdit->setEnabled(selected);
    sbtParaLinkListDelete->setEnabled(selected);
}

void TQxFrameBrick::lvsLinklistDblClick()
{
    // Without a current row a double click does nothing, just as the Edit button is disabled then.
    if (lvwLinkListVals->currentItem())
        sbtParaLinkListEditClick();
}

// The readers of the panels.

void TQxFrameBrick::LoadPercentVals(TXMLTag *ASelect)
{
    LoadValueList(K::Percent, ASelect);
}
void TQxFrameBrick::LoadKeyFigureVals(TXMLTag *ASelect)
{
    LoadValueList(K::KeyFigure, ASelect);
}
void TQxFrameBrick::LoadPlanPriceVals(TXMLTag *ASelect)
{
    LoadValueList(K::PlanPrice, ASelect);
}
void TQxFrameBrick::LoadVCardVals(TXMLTag *ASelect)
{
    LoadValueList(K::VCard, ASelect);
}
void TQxFrameBrick::LoadRatingsVals(TXMLTag *ASelect)
{
    LoadValueList(K::Rating, ASelect);
}
void TQxFrameBrick::LoadTimelineVals(TXMLTag *ASelect)
{
    LoadValueList(K::Timeline, ASelect);
}

void TQxFrameBrick::LoadLinkListVals(TXMLTag *ASelect)
{
    LoadValueList(K::LinkList, ASelect);
    if (!FBrickVal)
        return;
    // The rollback inside LoadValueList has already ended, so the flag is set again here: the
    // option controls below send the same signals when filled as when the user changes them.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    chkParaLinkListCentered->setChecked(QxSettings::Get(FBrickVal, kRowLinks_Centered));
    SelectComboByValue(cbxParaLinkListDesign, QxSettings::Get(FBrickVal, kRowLinks_Design));
    if (FTopic)
        edtParaLinkListButtonText->setText(
            QxSettings::Get(*FTopic, FBrickVal, kRowLinks_ButtonText));
    // Called directly, because the design list sends no signal when its entry stays the same, and
    // the group would then keep the visibility left by the previous object.
    UpdateLinkListButtonGroup();
}
