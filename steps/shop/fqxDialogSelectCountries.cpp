/*
 * Lets the user build a list of countries, and for some of them states, by ticking them in a tree.
 * FTree holds the data and the ticks; the model shows them to the view and passes ticks back, and
 * must announce each row that appears or goes. Every change of the ticks ends in RefreshSummary,
 * through the Checked signal or a direct call, which rewrites the text, the counts and the store
 * list. The country list "*" turns on the states switch and the store choice. FIsUpdating marks
 * changes made by code, so that their signals are not handled as the user's.
 */
#include "steps/shop/fqxDialogSelectCountries.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// The states shown when the site says nothing of them.
const QString kDefaultEnabledStates = u";CA;US;"_s;
// The key of a store item: "FR", or "US+CA" for a state.
constexpr int kStoreKeyRole = Qt::UserRole;

} // namespace

// The tree's rows: a country's internal id is 0, a state's is its country's row + 1.

TQxZoneTreeModel::TQxZoneTreeModel(TQxZoneTree &tree, const QString &storeCnt,
                                   const QString &storeSta, QObject *parent)
    : QAbstractItemModel(parent)
    , FTree(tree)
    , FStoreCnt(storeCnt)
    , FStoreSta(storeSta)
{}

// The internal id carries the parent: a state under the country in row 4 gets id 5. The added 1
// keeps the states of row 0 apart from the countries, whose id is 0.
QModelIndex TQxZoneTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (column != 0 || row < 0)
        return {};
    if (!parent.isValid())
        return row < FTree.Countries().size() ? createIndex(row, 0, quintptr(0)) : QModelIndex();
    // The tree has two levels, so a state never has children.
    if (IsState(parent))
        return {};
    if (row >= FTree.Countries().at(parent.row()).States.size())
        return {};
    return createIndex(row, 0, quintptr(parent.row() + 1));
}

QModelIndex TQxZoneTreeModel::parent(const QModelIndex &child) const
{
    if (!IsState(child))
        return {};
    // Undoes the id made in index(): id 5 leads back to the country in row 4.
    return createIndex(int(child.internalId() - 1), 0, quintptr(0));
}

int TQxZoneTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!parent.isValid())
        return int(FTree.Countries().size());
    if (IsState(parent) || parent.column() != 0)
        return 0;
    // A country whose states are not loaded has no rows below it and shows as a leaf; ShowStates
    // and HideStates change that.
    return int(FTree.Countries().at(parent.row()).States.size());
}

int TQxZoneTreeModel::columnCount(const QModelIndex &) const
{
    return 1;
}

bool TQxZoneTreeModel::IsState(const QModelIndex &index) const
{
    // An invalid index counts as no state, which lets parent() answer with the root for it.
    return index.isValid() && index.internalId() != 0;
}

int TQxZoneTreeModel::CountryOf(const QModelIndex &index) const
{
    // -1 stands for no country; data and setData test for it before they touch the tree.
    if (!index.isValid())
        return -1;
    return IsState(index) ? int(index.internalId() - 1) : index.row();
}

QVariant TQxZoneTreeModel::data(const QModelIndex &index, int role) const
{
    const int c = CountryOf(index);
    if (c < 0 || c >= FTree.Countries().size())
        return {};
    const TQxZoneTree::TCountry &country = FTree.Countries().at(c);
    // Null for a country row; the cases below use it to choose between the two levels.
    const TQxZoneTree::TState *state = IsState(index) ? &country.States.at(index.row()) : nullptr;
    switch (role) {
    case Qt::DisplayRole:
        return state ? state->Name : country.Name;
    case Qt::CheckStateRole:
        if (state)
            return state->Checked ? Qt::Checked : Qt::Unchecked;
        return country.Check == TQxZoneCheck::Checked ? Qt::Checked
               : country.Check == TQxZoneCheck::Mixed ? Qt::PartiallyChecked
                                                      : Qt::Unchecked;
    case Qt::FontRole: {
        // A mixed country counts as ticked here, so it is bold as soon as its mark is not plainly
        // unchecked.
        const bool ticked = state ? state->Checked : country.Check != TQxZoneCheck::Unchecked;
        if (!ticked)
            return {};
        QFont bold;
        bold.setBold(true);
        return bold;
    }
    // With the store at "US" and "CA" both the country's row and that state's row are blue; with
    // no store state only the country's row is.
    case Qt::ForegroundRole: {
        // The store's state is one of the store country's states.
        const bool store = country.Code == FStoreCnt &&
                           (!state || (!FStoreSta.isEmpty() && state->Code == FStoreSta));
        return store ? QVariant(QColor(Qt::blue)) : QVariant();
    }
    default:
        return {};
    }
}

bool TQxZoneTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const int c = CountryOf(index);
    if (role != Qt::CheckStateRole || c < 0)
        return false;
    // A country the user ticks is ticked whole, never made mixed by hand.
    const bool checked = value.toInt() != Qt::Unchecked;
    if (IsState(index))
        FTree.SetStateChecked(c, index.row(), checked);
    else
        FTree.SetCountryChecked(c, checked);
    // A tick on one level can alter the mark on the other, so the country and all its states are
    // reported. It takes two signals, because the range of dataChanged must lie under one parent.
    const QModelIndex country = this->index(c, 0);
    emit dataChanged(country, country);
    // Without states there is no last row to name, so the second signal is left out.
    if (const int states = rowCount(country))
        emit dataChanged(this->index(0, 0, country), this->index(states - 1, 0, country));
    // Sent only for ticks that come through the view. SetCountries and SelectAll change the tree
    // directly and refresh the summary themselves.
    emit Checked();
    return true;
}

Qt::ItemFlags TQxZoneTreeModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
}

// Makes the view read all rows again after the ticks or the store changed outside setData. It
// reports changed data and not a reset, so expanded countries and the current row stay as they
// are. The set of rows must be the same as before; added or removed rows need ShowStates or
// HideStates.
void TQxZoneTreeModel::ChecksChanged()
{
    const int countries = rowCount();
    if (countries == 0)
        return;
    emit dataChanged(index(0, 0), index(countries - 1, 0));
    for (int c = 0; c < countries; ++c) {
        const QModelIndex country = index(c, 0);
        if (const int states = rowCount(country))
            emit dataChanged(index(0, 0, country), index(states - 1, 0, country));
    }
}

// The country must have no states shown yet, as the new rows are announced from 0 on;
// chkUseStatesClick checks this before the call.
bool TQxZoneTreeModel::ShowStates(int country)
{
    // Loaded before anything is announced: the number of rows must be known first, and when
    // nothing loads the view must hear of no insertion.
    QList<TQxZoneTree::TState> states = FTree.LoadStates(country);
    if (states.isEmpty())
        return false;
    const QModelIndex parent = index(country, 0);
    // The last row is inclusive: 13 states are announced as rows 0 to 12.
    beginInsertRows(parent, 0, int(states.size() - 1));
    // The tree may change only between the begin and end calls, since rowCount reads the states
    // straight from it.
    FTree.SetStates(country, std::move(states));
    endInsertRows();
    // The country's own mark and font can change with its states.
    emit dataChanged(parent, parent);
    return true;
}

void TQxZoneTreeModel::HideStates(int country)
{
    const QModelIndex parent = index(country, 0);
    // Counted before the tree drops the states; with none shown no removal may be announced.
    if (const int states = rowCount(parent)) {
        beginRemoveRows(parent, 0, states - 1);
        FTree.HideStates(country);
        endRemoveRows();
    }
    emit dataChanged(parent, parent);
}

TQxDialogSelectCountries::TQxDialogSelectCountries(QWidget *AOwner, const QString &ACountryList,
                                                   bool AAllowNoSel)
    : TQxCustomDialog(AOwner)
    , FCountryList(ACountryList)
    , FAllowNoSel(AAllowNoSel)
{
    setObjectName(u"qxDialogSelectCountries"_s);
    setWindowTitle(_("Countries"));
    // "*" stands for the list of all countries; any other list limits the tree to a zone among the
    // given ones.
    FAllCountries = FCountryList == u"*"_s;

    lblCntList = Named(new QLabel(this), u"lblCntList"_s);
    lblCntList->setWordWrap(true);
    cbxSelect = Named(new QComboBox(this), u"cbxSelect"_s);
    cbxSelect->addItem(_("<Click here to select a predefined zone>"));
    // The caption is translated for display, while the zones travel as the item's data. Row 0, the
    // prompt, has no data.
    for (const TQxZonePreset &preset : ZonePresets())
        cbxSelect->addItem(_(preset.Caption), QString::fromLatin1(preset.Zones));
    cbxSelect->setCurrentIndex(0);

    VST = Named(new QTreeView(this), u"VST"_s);
    VST->setHeaderHidden(true);
    // Spares the view measuring every row: it takes one height for all.
    VST->setUniformRowHeights(true);
    VST->setEditTriggers(QAbstractItemView::NoEditTriggers);
    VST->setSelectionMode(QAbstractItemView::SingleSelection);
    VST->setMinimumSize(260, 320);
    mmoSelCountries = Named(new QPlainTextEdit(this), u"mmoSelCountries"_s);
    mmoSelCountries->setReadOnly(true);
    lblSelection = Named(new QLabel(this), u"lblSelection"_s);
    QFont bold = lblSelection->font();
    bold.setBold(true);
    lblSelection->setFont(bold);
    lblSelection->setWordWrap(true);
    chkUseStates = Named(new QCheckBox(this), u"chkUseStates"_s);
    // Stays hidden until VSTChange finds a country that can have states.
    chkUseStates->setVisible(false);
    lblStoreCnt = Named(new QLabel(_("Where is located your store ?"), this), u"lblStoreCnt"_s);
    cbxStoreCnt = Named(new QComboBox(this), u"cbxStoreCnt"_s);
    cbxStoreCnt->setMinimumContentsLength(30);
    // The width follows the 30 characters above and not the entries, which change with the ticks.
    cbxStoreCnt->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    QHBoxLayout *closing = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    auto *selection = new QVBoxLayout;
    selection->addWidget(mmoSelCountries, 1);
    selection->addWidget(lblSelection);
    auto *lists = new QHBoxLayout;
    lists->addWidget(VST, 1);
    lists->addLayout(selection, 1);
    auto *store = new QHBoxLayout;
    store->addWidget(lblStoreCnt);
    store->addWidget(cbxStoreCnt, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblCntList);
    layout->addWidget(cbxSelect);
    layout->addLayout(lists, 1);
    layout->addWidget(chkUseStates);
    layout->addLayout(store);
    layout->addSpacing(8);
    layout->addLayout(closing);
    // A zone among the site's own countries: no states switch and no store. The hidden switch
    // takes no room, so the tree reaches down to where it stood.
    if (!FAllCountries) {
        lblStoreCnt->setVisible(false);
        cbxStoreCnt->setVisible(false);
    }

    QString enabledStates = kDefaultEnabledStates;
    if (const TQxSite *site = QxMainServices().FCurrentSite)
        enabledStates = QxSettings::GetOr(*site, TQxSite::kRowStateCountries, enabledStates);
    // Filled before the model is attached to the view, so the load needs no row signals.
    FLoaded = FTree.Load(FCountryList, enabledStates, GetUILanguageID());
    FModel = new TQxZoneTreeModel(FTree, FStoreCnt, FStoreSta, this);
    VST->setModel(FModel);

    connect(FModel, &TQxZoneTreeModel::Checked, this, [this] { RefreshSummary(); });
    // Must come after setModel, which gives the view a new selection model; a connection to the
    // earlier one would be lost.
    connect(VST->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { VSTChange(); });
    connect(cbxSelect, &QComboBox::currentIndexChanged, this, [this] { cbxSelectChange(); });
    connect(cbxStoreCnt, &QComboBox::currentIndexChanged, this, [this] { cbxStoreCntChange(); });
    // clicked comes only from the user, not from the setChecked calls that bring the box in line
    // with the tree.
    connect(chkUseStates, &QCheckBox::clicked, this, [this] { chkUseStatesClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    // Nothing has raised Checked so far, so the first summary and the store list are made here.
    RefreshSummary();
    resize(640, 520);
}

void TQxDialogSelectCountries::SetCountries(const QString &cnt, bool bUnselectAll)
{
    // The tree changes first, then the rows are redrawn and the summary is read from it.
    FTree.SetCountries(cnt, bUnselectAll);
    FModel->ChecksChanged();
    RefreshSummary();
}

void TQxDialogSelectCountries::SelectAll(bool bCheck)
{
    FTree.SelectAll(bCheck);
    FModel->ChecksChanged();
    RefreshSummary();
}

QString TQxDialogSelectCountries::GetCountries(bool bFullNames) const
{
    return FTree.GetCountries(bFullNames);
}

QString TQxDialogSelectCountries::GetCountries(bool bFullNames, int &nCnt, int &nStates,
                                               QComboBox *storeCnt)
{
    // Without a combo box this only counts and leaves the store alone.
    if (!storeCnt)
        return FTree.GetCountries(bFullNames, &nCnt, &nStates);
    QList<TQxZoneTree::TStoreItem> places;
    const QString result = FTree.GetCountries(bFullNames, &nCnt, &nStates, &places);
    // clear() and the first addItem both move the current index. Without the flag
    // cbxStoreCntChange would forget the store on the one and take the first place as the store on
    // the other.
    const QScopedValueRollback<bool> updating(FIsUpdating, true);
    storeCnt->clear();
    // Only the label shows; the key says which place it is.
    for (const TQxZoneTree::TStoreItem &place : std::as_const(places))
        storeCnt->addItem(place.Label, place.Key);
    // The position of the store can shift with each tick, so it is looked up again by its codes,
    // which stay untouched here.
    storeCnt->setCurrentIndex(TQxZoneTree::IndexOfStore(places, FStoreCnt, FStoreSta));
    return result;
}

void TQxDialogSelectCountries::RefreshSummary()
{
    int nCnt = 0;
    int nStates = 0;
    // The call also refills the store list, so every refresh keeps it in step with the ticks.
    mmoSelCountries->setPlainText(GetCountries(true, nCnt, nStates, cbxStoreCnt));
    // 2 countries and 5 states name both counts; 3 countries and no states name only the
    // countries.
    if (nCnt > 0 && nStates > 0)
        lblSelection->setText(
            FormatNumbers(_("You have selected %d countrie(s) and %d state(s)"), {nCnt, nStates}));
    else if (nCnt == 0)
        lblSelection->setText(_("No country selected"));
    else
        lblSelection->setText(FormatNumbers(_("You have selected %d countrie(s)"), {nCnt}));
}

void TQxDialogSelectCountries::cbxSelectChange()
{
    const int item = cbxSelect->currentIndex();
    // Row 0 is the prompt and not a zone.
    if (FIsUpdating || item <= 0)
        return;
    // Shift adds the zone to the selection.
    const bool add = ProgramServices().IsKeyHeld(Qt::Key_Shift) ||
                     QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    const QString zones = cbxSelect->itemData(item).toString();
    {
        // Back to the prompt, so that choosing the same zone again is a change of index and raises
        // the signal once more.
        const QScopedValueRollback<bool> updating(FIsUpdating, true);
        cbxSelect->setCurrentIndex(0);
    }
    // Without Shift the zone replaces the selection, with it the ticks already set remain.
    SetCountries(zones, !add);
}

void TQxDialogSelectCountries::cbxStoreCntChange()
{
    if (FIsUpdating)
        return;
    const int item = cbxStoreCnt->currentIndex();
    if (item < 0) {
        FStoreCnt.clear();
    } else {
        // Emptied first, because a key without "+" names no state and must not keep the one chosen
        // before.
        FStoreSta.clear();
        FStoreCnt = cbxStoreCnt->itemData(item, kStoreKeyRole).toString();
        // "US+CA" has the plus at 2: the state becomes "CA", then the country is cut to "US". The
        // state is taken first, as the cut drops it. "FR" has no plus and stays whole.
        const qsizetype plus = FStoreCnt.indexOf(u'+');
        if (plus >= 0) {
            FStoreSta = FStoreCnt.mid(plus + 1);
            FStoreCnt.truncate(plus);
        }
    }
    // Only the blue of the store's rows moves; the ticks are unchanged, so the summary needs no
    // refresh.
    FModel->ChecksChanged();
}

void TQxDialogSelectCountries::SetUseStatesFont()
{
    QFont font = chkUseStates->font();
    // Bold while the box is off, plain once the states are in use. The font does not follow by
    // itself, so this runs after each setChecked on the box.
    font.setBold(!chkUseStates->isChecked());
    chkUseStates->setFont(font);
}

void TQxDialogSelectCountries::VSTChange()
{
    const QModelIndex node = VST->currentIndex();
    // A state's code is no country's: only a country has states to switch.
    if (!node.isValid() || FModel->IsState(node)) {
        chkUseStates->setVisible(false);
        return;
    }
    const int country = node.row();
    // The switch is offered only with the "*" list and for a country that has a states file.
    chkUseStates->setVisible(FAllCountries && FTree.HasStatesFile(country));
    chkUseStates->setText(
        FormatText(_("Use states/departments for %s"), FTree.Countries().at(country).Name));
    {
        const QScopedValueRollback<bool> updating(FIsUpdating, true);
        // The box reflects the tree: it is on when the country's states are loaded.
        chkUseStates->setChecked(!FTree.Countries().at(country).States.isEmpty());
    }
    SetUseStatesFont();
}

void TQxDialogSelectCountries::chkUseStatesClick()
{
    const QModelIndex node = VST->currentIndex();
    if (FIsUpdating || !node.isValid() || FModel->IsState(node))
        return;
    const int country = node.row();
    // The tree and not the box decides what the click does, so the two cannot drift apart.
    if (!FTree.Countries().at(country).States.isEmpty())
        FModel->HideStates(country);
    else
        FModel->ShowStates(country);
    {
        const QScopedValueRollback<bool> updating(FIsUpdating, true);
        // ShowStates may find nothing to load; the box, already on from the click, then goes off
        // again.
        chkUseStates->setChecked(!FTree.Countries().at(country).States.isEmpty());
    }
    SetUseStatesFont();
    // Showing or hiding states does not send Checked, although the counts and the store list can
    // change with it.
    RefreshSummary();
}

// Each failed check returns without done(), so the dialog stays open with its ticks. The site's
// states setting is written only here, after all checks, so Cancel leaves it as it was.
void TQxDialogSelectCountries::btnOKClick()
{
    if (!FAllowNoSel && !FTree.HasSelection()) {
        qxMessageDlg(_("Please select at least one country in the list."), mtInformation,
                     TQxMsgDlgButtons::OK);
        return;
    }
    if (FAllCountries) {
        // The store is asked for only with the "*" list; otherwise its controls are hidden and the
        // user could not answer.
        if (cbxStoreCnt->currentIndex() < 0) {
            qxMessageDlg(_("Please select the country of your store in the list."), mtInformation,
                         TQxMsgDlgButtons::OK);
            return;
        }
        // The caller's writes that follow mark the site modified.
        if (TQxSite *site = QxMainServices().FCurrentSite)
            site->SetStateCountries(FTree.EnabledStates());
    }
    done(mrOK);
}
