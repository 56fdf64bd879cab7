/*
 * Builds and runs the page on which a user picks a recent site to open or a former one to import.
 * OnActivate fills both lists and chooses which one is in front; ChangeSiteList then fits the
 * captions and buttons to that choice, and lbxSiteListClick shows the state and preview of the
 * current entry. Every list item carries its TQxSiteMeta, from which opening, deleting and
 * previewing take the site's file. Filling and selecting are done with the list's signals blocked,
 * so code that changes a list calls lbxSiteListClick itself afterwards.
 */
#include "steps/sites/fqxMainFrameStart.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxSiteList.h"
#include "settings/uqxSiteHome.h"
#include "steps/sites/uqxSiteListDelegate.h"
#include "steps/sites/uqxSitesStep.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// A site list: a click always selects the entry under the mouse, Ctrl held or not (Ctrl+click
// opens the site's address, it must not take the selection away).
class TQxSiteListBox : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override
    {
        // The view asks for a command on the press and again on the release, so both get the same
        // answer. A press on the empty area, a null event and other events such as key presses
        // keep Qt's own handling.
        if (index.isValid() && event &&
            (event->type() == QEvent::MouseButtonPress ||
             event->type() == QEvent::MouseButtonRelease))
            return QItemSelectionModel::ClearAndSelect;
        return QListWidget::selectionCommand(index, event);
    }
};

// Returns the widget under its own type, so that creating, naming and assigning it fit in one
// expression. The name is what findChild looks for.
template <class T>
T *Named(T *widget, const QString &name)
{
    widget->setObjectName(name);
    return widget;
}

// The text serves as the tooltip as well. Without a data module the button simply has no icon. A
// caller that passes an empty text, as for sbtSiteOpen, sets the tooltip later.
QToolButton *ToolButton(QWidget *parent, const QString &name, const QString &icon,
                        const QString &text)
{
    auto *button = Named(new QToolButton(parent), name);
    button->setText(text);
    button->setToolTip(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (TDataModule1 *icons = DataModule1())
        button->setIcon(icons->Icon(icon));
    return button;
}

// The menu owns the action, so nobody deletes it separately.
QAction *MenuAction(QMenu *menu, const QString &name, const QString &text)
{
    QAction *action = menu->addAction(text);
    action->setObjectName(name);
    return action;
}
} // namespace

// Creates the widgets and connects them, but leaves both lists empty: they get their entries in
// OnActivate or RefreshSiteList. The buttons and menu entries share a few handlers, and OnSiteOpen
// tells its callers apart by the sender passed to it.
TQxMainFrameStart::TQxMainFrameStart(QWidget *parent)
    : TQxCustomMainForm(parent)
{
    setObjectName(u"TQxMainFrameStart"_s);
    FFrameID = 10;
    FUITitle = _("Sites");

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    tabRestart = Named(new QWidget(this), u"tabRestart"_s);
    outer->addWidget(tabRestart);
    auto *page = new QVBoxLayout(tabRestart);
    lblTitle = Named(new QLabel(_("Open or Import a website"), tabRestart), u"lblTitle"_s);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(titleFont.pointSize() + 4);
    lblTitle->setFont(titleFont);
    page->addWidget(lblTitle);

    rbtOpenNewSite = Named(new QRadioButton(tabRestart), u"rbtOpenNewSite"_s);
    rbtConvertOldSite = Named(new QRadioButton(tabRestart), u"rbtConvertOldSite"_s);
    page->addWidget(rbtOpenNewSite);
    page->addWidget(rbtConvertOldSite);

    auto *columns = new QHBoxLayout;
    page->addLayout(columns, 1);
    auto *left = new QVBoxLayout;
    columns->addLayout(left, 3);
    auto *right = new QVBoxLayout;
    columns->addLayout(right, 2);

    auto *header = new QHBoxLayout;
    lblSelectSite = Named(new QLabel(tabRestart), u"lblSelectSite"_s);
    header->addWidget(lblSelectSite, 1);
    sbtSortSL = ToolButton(tabRestart, u"sbtSortSL"_s, u"sort-ascending"_s, QString());
    sbtSortSL->setToolButtonStyle(Qt::ToolButtonIconOnly);
    sbtSortSL->setCheckable(true);
    header->addWidget(sbtSortSL);
    chkTemplatesOnly =
        Named(new QCheckBox(u"Templates only (DEBUG)"_s, tabRestart), u"chkTemplatesOnly"_s);
    header->addWidget(chkTemplatesOnly);
    left->addLayout(header);

    // One delegate draws both lists. A view does not take ownership of its delegate, so this page
    // is the parent.
    FDelegate = new TQxSiteListDelegate(this);
    // The state is gathered anew at each call, so nothing has to be passed to the delegate when
    // another site is opened. With no open site, OpenSiteFile and OpenSiteName keep their default
    // values.
    FDelegate->FState = [] {
        TQxSiteEntryState state;
        TQxMainServices &main = QxMainServices();
        if (TQxSite *site = main.FCurrentSite) {
            state.OpenSiteFile = site->FSiteFileName;
            state.OpenSiteName = site->Name();
        }
        state.SitesDir = main.SitesDir();
        state.IsLocked = [](const QString &file) { return TQxMainForm::IsSiteLocked(file); };
        state.IsEmpty = [](const QString &file) { return QxMainServices().IsSiteEmpty(file); };
        return state;
    };
    pgcLists = Named(new QStackedWidget(tabRestart), u"pgcLists"_s);
    left->addWidget(pgcLists, 1);
    cpnlMRU = Named(new QWidget(pgcLists), u"cpnlMRU"_s);
    cpnlSiteList = Named(new QWidget(pgcLists), u"cpnlSiteList"_s);
    pgcLists->addWidget(cpnlMRU);
    pgcLists->addWidget(cpnlSiteList);
    // Makes one list filling its card, wired the same way for both kinds of site. Moving through
    // the list by keyboard reaches lbxSiteListClick through currentRowChanged, with bClicked
    // false; a mouse click also arrives through itemClicked with true. A click on another row
    // therefore runs the handler twice, and only the second run may open a web address.
    const auto makeList = [this](QWidget *card, const QString &name) {
        auto *layout = new QVBoxLayout(card);
        layout->setContentsMargins(0, 0, 0, 0);
        QListWidget *list = Named(new TQxSiteListBox(card), name);
        list->setItemDelegate(FDelegate);
        list->setUniformItemSizes(true);
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        layout->addWidget(list, 1);
        connect(list, &QListWidget::currentRowChanged, this,
                [this, list] { lbxSiteListClick(list); });
        connect(list, &QListWidget::itemClicked, this,
                [this, list] { lbxSiteListClick(list, true); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { lbxSiteListDblClick(); });
        connect(list, &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint &at) { lbxMRUContextPopup(list, at); });
        return list;
    };
    lbxMRU = makeList(cpnlMRU, u"lbxMRU"_s);
    lbxSiteList = makeList(cpnlSiteList, u"lbxSiteList"_s);
    lblImportHint = Named(new QLabel(_("Websites are copied before import so they remain editable "
                                       "with the former version of Zanvo used to design them."),
                                     cpnlSiteList),
                          u"lblImportHint"_s);
    lblImportHint->setWordWrap(true);
    cpnlSiteList->layout()->addWidget(lblImportHint);

    auto *commands = new QHBoxLayout;
    sbtSiteAdd =
        ToolButton(tabRestart, u"sbtSiteAdd"_s, u"plus-circle-outline"_s, _("New website"));
    sbtSiteDelete =
        ToolButton(tabRestart, u"sbtSiteDelete"_s, u"trash-can-outline"_s, _("Delete website"));
    sbtSiteOpen = ToolButton(tabRestart, u"sbtSiteOpen"_s, u"folder-open-outline"_s, QString());
    sbtSiteOpen->setToolButtonStyle(Qt::ToolButtonIconOnly);
    commands->addWidget(sbtSiteAdd);
    commands->addWidget(sbtSiteDelete);
    commands->addStretch(1);
    commands->addWidget(sbtSiteOpen);
    left->addLayout(commands);

    auto *opens = new QHBoxLayout;
    sbtSiteOpenInNewWindow = ToolButton(tabRestart, u"sbtSiteOpenInNewWindow"_s, u"open-in-new"_s,
                                        _("Open in a new Zanvo window"));
    nklSiteOpen = Named(new QPushButton(_("Open"), tabRestart), u"nklSiteOpen"_s);
    nklSiteOpen->setDefault(true);
    nklBack = Named(new QPushButton(_("Cancel"), tabRestart), u"nklBack"_s);
    opens->addWidget(sbtSiteOpenInNewWindow);
    opens->addStretch(1);
    opens->addWidget(nklBack);
    opens->addWidget(nklSiteOpen);
    left->addLayout(opens);

    imvVID = Named(new TNKLabel(tabRestart), u"imvVID"_s);
    imvVID->setToolTip(_("Click to open the website in your Internet browser"));
    imvVID->setAlignment(Qt::AlignCenter);
    imvVID->setMinimumSize(160, 120);
    // Ignored keeps the picture's own size out of the layout. Otherwise a scaled pixmap would
    // change the size hint and could itself cause the resize that scales it again.
    imvVID->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    imvVID->setCursor(Qt::PointingHandCursor);
    lblSelectASite =
        Named(new QLabel(_("Select a site to in the sites list to preview it"), tabRestart),
              u"lblSelectASite"_s);
    lblNoPreview =
        Named(new QLabel(_("Preview not available. The website is probably not yet generated."),
                         tabRestart),
              u"lblNoPreview"_s);
    for (QLabel *label : {lblSelectASite, lblNoPreview}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
    }
    right->addWidget(imvVID, 1);
    right->addWidget(lblSelectASite);
    right->addWidget(lblNoPreview);
    right->addStretch(0);

    popSiteMRU = Named(new QMenu(this), u"popSiteMRU"_s);
    mnuOpenSite = MenuAction(popSiteMRU, u"mnuOpenSite"_s, _("Open"));
    mnuOpenSiteInNewWindows =
        MenuAction(popSiteMRU, u"mnuOpenSiteInNewWindows"_s, _("Open in a new Zanvo window"));
    popSiteMRU->addSeparator();
    mnuDeleteWebsite = MenuAction(popSiteMRU, u"mnuDeleteWebsite"_s, _("Delete website"));
    popImportMRU = Named(new QMenu(this), u"popImportMRU"_s);
    mnuImportSite = MenuAction(popImportMRU, u"mnuImportSite"_s, _("Import"));
    popImportMRU->addSeparator();
    mnuDeleteOldSite = MenuAction(popImportMRU, u"mnuDeleteOldSite"_s, _("Delete website"));

    connect(nklSiteOpen, &QPushButton::clicked, this, [this] { OnSiteOpen(nklSiteOpen); });
    connect(mnuOpenSite, &QAction::triggered, this, [this] { OnSiteOpen(mnuOpenSite); });
    connect(mnuImportSite, &QAction::triggered, this, [this] { OnSiteOpen(mnuImportSite); });
    connect(sbtSiteOpenInNewWindow, &QToolButton::clicked, this,
            [this] { sbtSiteOpenInNewWindowClick(); });
    connect(mnuOpenSiteInNewWindows, &QAction::triggered, this,
            [this] { sbtSiteOpenInNewWindowClick(); });
    for (QAction *action : {mnuDeleteWebsite, mnuDeleteOldSite})
        connect(action, &QAction::triggered, this, [this] { OnSiteDelete(); });
    connect(sbtSiteDelete, &QToolButton::clicked, this, [this] { OnSiteDelete(); });
    connect(sbtSiteAdd, &QToolButton::clicked, this, [this] { OnSiteCreate(); });
    connect(sbtSiteOpen, &QToolButton::clicked, this, [this] { nklOpenSiteClick(); });
    // The signal is clicked and not toggled, so setChecked in OnActivate does not run
    // ChangeSiteList; OnActivate calls it once by itself.
    for (QRadioButton *radio : {rbtOpenNewSite, rbtConvertOldSite})
        connect(radio, &QRadioButton::clicked, this, [this] { ChangeSiteList(); });
    connect(sbtSortSL, &QToolButton::clicked, this, [this] { sbtSortSLClick(); });
    connect(imvVID, &TNKLabel::Clicked, this, [this] { imvVIDClick(); });
    connect(nklBack, &QPushButton::clicked, this, [this] { nklBackClick(); });

    // Create
    FUpdating = false;
    chkTemplatesOnly->setVisible(false);
    sbtSiteOpen->setVisible(!QxMainServices().Portable());
    // setChecked does not emit clicked, so restoring the stored choice neither refreshes the lists
    // nor writes the setting back.
    sbtSortSL->setChecked(ReadSortMRU());
    rbtConvertOldSite->setText(
        ImportChoiceCaption(_("Import a former Zanvo V1, V2, V3, V4 or V5 site")));
    rbtOpenNewSite->setText(OpenChoiceCaption(_("Open a recent Zanvo V6 site")));
    nklBack->setVisible(false);
    imvVID->setVisible(false);
    lblNoPreview->setVisible(false);

    // The main window's lists change when it opened a site: they are shown again.
    if (TQxMainForm *main = MainWindow())
        connect(main, &TQxMainForm::AfterSiteOpened, this, [this] { RefreshSiteList(); });
    AfterConstruction();
}

// The services object is the main window in the running program. When it is of another class the
// cast gives null, so each caller tests the result before using it.
TQxMainForm *TQxMainFrameStart::MainWindow() const
{
    return dynamic_cast<TQxMainForm *>(&QxMainServices());
}

bool TQxMainFrameStart::Publishing() const
{
    return QxMainServices().FPublishing;
}

// When FCtrlHeld is set its answer replaces the real keyboard state, which lets a caller drive the
// Ctrl variants of opening without a key being held.
bool TQxMainFrameStart::CtrlHeld() const
{
    if (FCtrlHeld)
        return FCtrlHeld();
    return QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier);
}

// Gives an empty string when no site is open; callers compare it through SameSiteFile.
QString TQxMainFrameStart::OpenSiteFile() const
{
    TQxSite *site = QxMainServices().FCurrentSite;
    return site ? site->FSiteFileName : QString();
}

// Goes by the card in front, not by the radio buttons. ChangeSiteList keeps the two in step, so it
// has to run after a radio button is changed in code.
QListWidget *TQxMainFrameStart::ShownList() const
{
    return pgcLists->currentWidget() == cpnlSiteList ? lbxSiteList : lbxMRU;
}

// Rebuilds a list from the entries and leaves it without a current row. A caller that wants to
// keep the position must read currentRow before this call and select a row after it. The blocked
// signals keep the handlers from seeing a half-filled list.
void TQxMainFrameStart::FillList(QListWidget *list, const TQxSiteMetaList &entries)
{
    const QSignalBlocker blocker(list);
    list->clear();
    // Pointers are sorted instead of the entries, so the model's own order is untouched. They are
    // used only within this method, while the entries stay as they are.
    QList<const TQxSiteMeta *> order;
    for (int i = 0; i < entries.Count(); ++i)
        order << &entries.Objects(i);
    // The property is set on lbxMRU alone, so lbxSiteList keeps the order of its source. The sort
    // is stable: of two sites titled "Shop" and "shop", the one that came first stays first.
    if (list->property("SortedByTitle").toBool())
        std::stable_sort(order.begin(), order.end(), [](const auto *a, const auto *b) {
            return a->title.compare(b->title, Qt::CaseInsensitive) < 0;
        });
    for (const TQxSiteMeta *meta : std::as_const(order)) {
        auto *item = new QListWidgetItem(meta->title, list);
        // The item holds a copy of the entry, so it stays valid when the underlying list is
        // refreshed.
        item->setData(SiteMetaRole, QVariant::fromValue(*meta));
    }
}

// Returns a copy of the path, or an empty string without a current row. Being a copy, it outlives
// the item, which matters to callers that refresh the list afterwards.
QString TQxMainFrameStart::SelectedSiteFile(QListWidget *list)
{
    QListWidgetItem *item = list->currentRow() < 0 ? nullptr : list->currentItem();
    return item ? item->data(SiteMetaRole).value<TQxSiteMeta>().sitefile : QString();
}

// Selects without emitting currentRowChanged, so the preview and buttons do not follow by
// themselves. A negative row means no selection.
static void SelectRow(QListWidget *list, int row)
{
    const QSignalBlocker blocker(list);
    list->setCurrentRow(row);
    if (row < 0)
        list->clearSelection();
}

// The files come in the order shown, after any sorting, so an index found in the result is also a
// row of the list. It must be called after FillList.
static QStringList SiteFiles(QListWidget *list)
{
    QStringList files;
    for (int i = 0; i < list->count(); ++i)
        files << list->item(i)->data(SiteMetaRole).value<TQxSiteMeta>().sitefile;
    return files;
}

// Fills both lists, selects the entry for the open site where SiteEntryToSelect finds one, and
// lets SitesActivation decide which list is shown, whether Cancel appears and which Tag applies.
// Leaving the page ends after the base class call, and so does a page whose main window has no
// lists yet.
void TQxMainFrameStart::OnActivate(bool bActivate, int Tag)
{
    TQxCustomMainForm::OnActivate(bActivate, Tag);
    if (!bActivate)
        return;
    TQxMainForm *main = MainWindow();
    if (!main || !main->SiteList() || !main->SiteMRU())
        return;
    {
        // sbtSortSLClick does nothing while FUpdating is true. The rollback restores the earlier
        // value at the end of this block, before OnSiteCreate below can leave the page.
        const QScopedValueRollback updating(FUpdating, true);
        const bool enabled = !Publishing();
        for (QWidget *control : std::initializer_list<QWidget *>{nklSiteOpen, rbtConvertOldSite,
                                                                 sbtSiteAdd, sbtSiteOpen})
            control->setEnabled(enabled);
        const QString open = OpenSiteFile();
        FillList(lbxSiteList, *main->SiteList());
        SelectRow(lbxSiteList, SiteEntryToSelect(SiteFiles(lbxSiteList), open));
        // FillList reads this property, so it has to be set first.
        lbxMRU->setProperty("SortedByTitle", sbtSortSL->isChecked());
        FillList(lbxMRU, *main->SiteMRU());
        SelectRow(lbxMRU, SiteEntryToSelect(SiteFiles(lbxMRU), open));

        // Without an open site (the start site is held by another window) the site home has
        // nothing to show: the list stays, whatever the one site is.
        const bool onlyEmpty = QxMainServices().FCurrentSite && lbxMRU->count() == 1 &&
                               QxMainServices().IsSiteEmpty(SiteFiles(lbxMRU).constFirst());
        // The counts are taken from the filled widgets, so this must come after both FillList
        // calls. The returned Tag replaces the one passed in and is tested below.
        const TQxSitesActivation activation =
            SitesActivation(lbxSiteList->count(), lbxMRU->count(), onlyEmpty, Tag);
        (activation.ShowFormerSites ? rbtConvertOldSite : rbtOpenNewSite)->setChecked(true);
        ChangeSiteList();
        Tag = activation.Tag;
        nklBack->setVisible(activation.ShowCancel);
    }
    // Tag 1 goes straight on to creating a site, unless sbtSiteAdd is disabled because a
    // publication is running. isEnabledTo looks at the button and its parents below this page, so
    // a disabled window does not count.
    if (Tag == 1 && sbtSiteAdd->isEnabledTo(this))
        OnSiteCreate();
}

int TQxMainFrameStart::OnContextHelp()
{
    return 35;
}

// Brings the captions, buttons and front card in line with the checked radio button, then shows
// the current entry of the list now in front. It can be repeated at any time, as it sets
// everything from the present state.
void TQxMainFrameStart::ChangeSiteList()
{
    TNKWaitCursor wait;
    const bool enabled = !Publishing();
    const bool portable = QxMainServices().Portable();
    sbtSiteAdd->setEnabled(enabled);
    sbtSiteOpen->setVisible(!portable);
    if (rbtConvertOldSite->isChecked()) {
        lblSelectSite->setText(_("Select a former website to import"));
        // Former sites can only be imported in this window. For recent sites the button is enabled
        // even during a publication, which matches OnSiteOpen letting that one sender through.
        sbtSiteOpenInNewWindow->setEnabled(false);
        sbtSortSL->setVisible(false);
        sbtSiteOpen->setToolTip(_("Import") + u" ..."_s);
        nklSiteOpen->setText(_("Import"));
        pgcLists->setCurrentWidget(cpnlSiteList);
    } else {
        sbtSiteOpen->setToolTip(_("Open a website not displayed in the list"));
        sbtSiteOpenInNewWindow->setEnabled(true);
        sbtSortSL->setVisible(true);
        lblSelectSite->setText(_("Select a website to open"));
        nklSiteOpen->setText(_("Open"));
        pgcLists->setCurrentWidget(cpnlMRU);
    }
    // With no former sites there is nothing to choose, so both radio buttons are hidden.
    // nklOpenSiteClick relies on this visibility to tell an import from a search for a file.
    const bool choice = lbxSiteList->count() > 0;
    rbtOpenNewSite->setVisible(choice);
    rbtConvertOldSite->setVisible(choice);
    lbxSiteListClick(ShownList());
}

// Reads both sources again and rebuilds the lists. What is carried over is the row number, not the
// site, limited by CappedSiteIndex to the new count. A caller that needs a particular row selects
// it afterwards, as OnSiteDelete does.
void TQxMainFrameStart::RefreshSiteList()
{
    TQxMainForm *main = MainWindow();
    if (!main || !main->SiteList() || !main->SiteMRU())
        return;
    lbxMRU->setUpdatesEnabled(false);
    lbxSiteList->setUpdatesEnabled(false);
    // Painting is switched on again on every way out, so a list cannot stay frozen.
    const auto unlock = qScopeGuard([this] {
        lbxMRU->setUpdatesEnabled(true);
        lbxSiteList->setUpdatesEnabled(true);
    });
    main->SiteMRU()->Refresh();
    // The row must be read before FillList, which clears the list and with it the current row.
    int remembered = lbxMRU->currentRow();
    lbxMRU->setProperty("SortedByTitle", sbtSortSL->isChecked());
    FillList(lbxMRU, *main->SiteMRU());
    SelectRow(lbxMRU, CappedSiteIndex(remembered, lbxMRU->count()));
    main->SiteList()->Refresh();
    remembered = lbxSiteList->currentRow();
    FillList(lbxSiteList, *main->SiteList());
    SelectRow(lbxSiteList, CappedSiteIndex(remembered, lbxSiteList->count()));
    lbxSiteListClick(lbxSiteList);
}

void TQxMainFrameStart::sbtSortSLClick()
{
    if (FUpdating)
        return;
    RefreshSiteList();
    // RefreshSiteList ends by showing the state of lbxSiteList, so the preview and buttons are set
    // again for lbxMRU, the list being sorted.
    lbxSiteListClick(lbxMRU);
    WriteSortMRU(sbtSortSL->isChecked());
}

// Shows the preview for the sender's current entry and sets the open and delete buttons. Callers
// also use it directly after a silent SelectRow. A null Sender counts as no entry.
void TQxMainFrameStart::lbxSiteListClick(QListWidget *Sender, bool bClicked)
{
    if (!Publishing() && (Sender == lbxMRU || Sender == lbxSiteList)) {
        sbtSiteOpen->setEnabled(true);
        sbtSiteDelete->setEnabled(true);
    }
    // The recent list gets a current row whenever it has entries, whichever list is the sender.
    // SelectRow is silent, so this does not call the handler again.
    if (lbxMRU->currentRow() < 0 && lbxMRU->count() > 0)
        SelectRow(lbxMRU, 0);
    QListWidgetItem *item = Sender && Sender->currentRow() >= 0 ? Sender->currentItem() : nullptr;
    if (!item) {
        lblNoPreview->setVisible(false);
        lblSelectASite->setVisible(true);
        imvVID->setVisible(false);
        sbtSiteOpen->setEnabled(false);
        sbtSiteDelete->setEnabled(false);
        return;
    }
    const TQxSiteMeta meta = item->data(SiteMetaRole).value<TQxSiteMeta>();
    // Only a web address is opened: the stored value comes from the site document.
    if (bClicked && CtrlHeld() && IsOpenableWebAddress(meta.siteUrl))
        ShellOpenURL(meta.siteUrl.trimmed());
    // A stored file name is not enough: when the file has gone, or the name is a folder, the note
    // about the missing preview is shown instead.
    if (!meta.previewFilename.isEmpty() && QFileInfo(meta.previewFilename).isFile()) {
        lblSelectASite->setVisible(false);
        lblNoPreview->setVisible(false);
        ShowPreview(meta.previewFilename);
    } else {
        lblSelectASite->setVisible(false);
        lblNoPreview->setVisible(true);
        imvVID->setVisible(false);
        FPreviewFile.clear();
    }
}

// Reads the picture from disk and fits it into the label. A file that can't be read hides the
// label, clears FPreviewFile so that a resize does not try it again, and leaves a line in the log.
void TQxMainFrameStart::ShowPreview(const QString &file)
{
    QImageReader reader(file);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        imvVID->setVisible(false);
        FPreviewFile.clear();
        LogEvent(u"[EX] %1 (preview.jpg)"_s.arg(reader.errorString()));
        return;
    }
    FPreviewFile = file;
    // A label under 16 pixels either way has no usable size yet, so its minimum of 160 by 120 is
    // taken. A picture of 800 by 400 then becomes 160 by 80, as the width sets the scale.
    QSize box = imvVID->size();
    if (box.width() < 16 || box.height() < 16)
        box = imvVID->minimumSize();
    imvVID->setPixmap(
        QPixmap::fromImage(picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    imvVID->setVisible(true);
}

void TQxMainFrameStart::resizeEvent(QResizeEvent *event)
{
    TQxCustomMainForm::resizeEvent(event);
    // Scaling starts from the file each time, so repeated resizing does not blur the picture.
    // Visibility is tested too, because FPreviewFile can still hold a name while no entry is
    // current and the label is hidden.
    if (!FPreviewFile.isEmpty() && imvVID->isVisibleTo(this))
        ShowPreview(FPreviewFile);
}

void TQxMainFrameStart::lbxSiteListDblClick()
{
    // This sender is not sbtSiteOpenInNewWindow, so a double click opens the site here, or in a
    // new window with Ctrl held, and does nothing during a publication.
    OnSiteOpen(sbtSiteOpen);
}

// Makes the entry under the mouse current before showing a menu, because the menu's actions work
// on the current row and not on the mouse position. The empty area gets no menu.
void TQxMainFrameStart::lbxMRUContextPopup(QListWidget *Sender, const QPoint &MousePos)
{
    QListWidgetItem *item = Sender->itemAt(MousePos);
    if (!item)
        return;
    if (item != Sender->currentItem()) {
        SelectRow(Sender, Sender->row(item));
        if (Sender == lbxMRU)
            lbxSiteListClick(Sender);
    }
    const QString text = item->text();
    // For a scrolling view the position is given relative to the viewport, so it is mapped from
    // there and not from the list's frame.
    const QPoint at = Sender->viewport()->mapToGlobal(MousePos);
    QMenu *menu = nullptr;
    if (Sender == lbxMRU) {
        mnuOpenSite->setText(SiteMenuCaption(_("Open"), text));
        mnuOpenSiteInNewWindows->setEnabled(true);
        mnuOpenSite->setEnabled(nklSiteOpen->isEnabledTo(this));
        menu = popSiteMRU;
    } else {
        mnuImportSite->setText(SiteMenuCaption(_("Import"), text));
        mnuImportSite->setEnabled(nklSiteOpen->isEnabledTo(this));
        menu = popImportMRU;
    }
    // A set FPopupMenu receives the menu and the position in place of the menu being shown.
    if (FPopupMenu)
        FPopupMenu(menu, at);
    else
        menu->popup(at);
}

// Opens or imports the current entry according to the checked radio button. Sender is only
// compared, so null is allowed. During a publication only the request for a new window passes.
void TQxMainFrameStart::OnSiteOpen(QObject *Sender)
{
    if (Publishing() && Sender != sbtSiteOpenInNewWindow)
        return;
    if (rbtOpenNewSite->isChecked() && lbxMRU->currentItem() && lbxMRU->currentRow() >= 0) {
        const QString file = SelectedSiteFile(lbxMRU);
        // The lock is asked first, then whose it is: the site open in this window leads back to
        // it, while one held by another window gives a message.
        if (TQxMainForm::IsSiteLocked(file)) {
            if (SameSiteFile(file, OpenSiteFile()))
                nklBackClick();
            else
                qxMessageDlg(_("The project %s is already opened in another Zanvo window.")
                                 .replace(u"%s"_s, lbxMRU->currentItem()->text()),
                             mtCustom, TQxMsgDlgButtons::OK);
        } else if (Sender == sbtSiteOpenInNewWindow || CtrlHeld()) {
            if (!StartSiteInstance(file))
                LogEvent(u"The second window on %1 could not be started."_s.arg(file));
        } else {
            OpenHere(file);
        }
        return;
    }
    if (rbtConvertOldSite->isChecked() && lbxSiteList->currentItem() &&
        lbxSiteList->currentRow() >= 0)
        OpenHere(SelectedSiteFile(lbxSiteList));
}

void TQxMainFrameStart::OpenHere(const QString &sitefile)
{
    TQxMainForm *main = MainWindow();
    if (!main)
        return;
    TNKWaitCursor wait;
    // The site already open is not loaded again; the page just moves on to it. When loading fails
    // the method ends here and the user stays on this page with the lists unchanged.
    if (!SameSiteFile(sitefile, OpenSiteFile()) && !main->OpenSite(sitefile, false, false, false))
        return;
    RefreshSiteList();
    main->GotoFrame(20, 3);
}

void TQxMainFrameStart::sbtSiteOpenInNewWindowClick()
{
    OnSiteOpen(sbtSiteOpenInNewWindow);
}

void TQxMainFrameStart::OnSiteCreate()
{
    RefreshSiteList();
    if (TQxMainForm *main = MainWindow())
        main->GotoFrame(20, 0);
}

// Deletes the current entry's site after several refusals and a question. The file and title are
// copied first, because RefreshSiteList destroys the items.
void TQxMainFrameStart::OnSiteDelete()
{
    QListWidget *list = ShownList();
    QListWidgetItem *item = list->currentRow() >= 0 ? list->currentItem() : nullptr;
    if (!item)
        return;
    const QString file = SelectedSiteFile(list);
    const QString text = item->text();
    const bool former = list == lbxSiteList;
    // The site open here is tested before the lock, so that the user is told to open another site
    // first rather than that another window holds it.
    if (SameSiteFile(file, OpenSiteFile())) {
        QApplication::beep();
        qxMessageDlg(_("This website is opened in Zanvo and can't be deleted. Please select and "
                       "open another website before deleting this one."),
                     mtInformation, TQxMsgDlgButtons::OK);
        return;
    }
    if (TQxMainForm::IsSiteLocked(file)) {
        qxMessageDlg(
            _("The project %s is already opened in another Zanvo window.").replace(u"%s"_s, text),
            mtCustom, TQxMsgDlgButtons::OK);
        return;
    }
    QApplication::beep();
    // Only Yes goes on; No, Cancel and closing the question all leave the site alone.
    if (qxMessageDlg(SiteDeleteQuestion(text, former, file), mtWarning,
                     TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    bool deleted = false;
    int next = -1;
    {
        TNKWaitCursor wait;
        // The row to select next is worked out while the count and current row still describe the
        // list with the deleted site in it.
        next = SiteIndexAfterDelete(former, list->count(), list->currentRow());
        TQxMainServices &main = QxMainServices();
        if (SiteFolderMayBeDeleted(file, main.SitesDir())) {
            // The object made on the folder only serves the delete; the window's own site stays
            // the open one whatever the object did on the way.
            TQxSite *const current = main.FCurrentSite;
            // The guard is declared before the site object, so it runs after that object's
            // destructor and also undoes a change made there.
            const auto restore = qScopeGuard([&main, current] { main.FCurrentSite = current; });
            TQxSite site(file, false);
            deleted = site.DeleteSite();
        }
    }
    if (!deleted)
        return;
    RefreshSiteList();
    // This replaces the row RefreshSiteList chose. As the selection is silent, the preview and
    // buttons are updated by the next call.
    SelectRow(list, next);
    lbxSiteListClick(list);
    QApplication::beep();
    qxMessageDlg(_("website successfully deleted."), mtInformation, TQxMsgDlgButtons::OK);
}

void TQxMainFrameStart::nklOpenSiteClick()
{
    // With a former site selected the button imports it and no file dialog appears.
    if (rbtConvertOldSite->isVisibleTo(this) && rbtConvertOldSite->isChecked() &&
        lbxSiteList->currentRow() >= 0) {
        OnSiteOpen(nullptr);
        return;
    }
    QFileDialog dialog(this, _("Select a Zanvo site file"), ReadRestoreFromPath(),
                       _("Zanvo sites") + u" (site*.xml *.wga)"_s);
    dialog.setObjectName(u"dlgOpenSite"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString file = dialog.selectedFiles().constFirst();
    TQxMainForm *main = MainWindow();
    if (!main)
        return;
    // The suffix is compared in lower case, so "Home.WGA" goes to the restore and "site.xml" is
    // opened as a site.
    if (QFileInfo(file).suffix().toLower() != u"wga"_s) {
        main->OpenSite(file, false, false, false);
    } else {
        // The site home must be in front before GetActiveFrame is asked for it.
        main->GotoFrame(20, 6);
        // The restore belongs to the site home; it is called by name, a step above this one.
        TQxCustomMainForm *home = main->GetActiveFrame();
        // The frame may still be another one, so its number and the exact signature are checked
        // before the call. The arguments ask for a new site, not the current site or active
        // version. The direct call runs StartRestore before the lists are refreshed below.
        if (home && home->FFrameID == 20 &&
            home->metaObject()->indexOfMethod("StartRestore(QString,bool,bool,bool)") >= 0)
            QMetaObject::invokeMethod(home, "StartRestore", Qt::DirectConnection,
                                      Q_ARG(QString, file), Q_ARG(bool, true), Q_ARG(bool, false),
                                      Q_ARG(bool, false));
        else
            qxMessageDlg(_("This dialog is not available yet."), mtInformation,
                         TQxMsgDlgButtons::OK);
    }
    RefreshSiteList();
}

// Opens the site's generated page from the local disk, for either list. This differs from a
// Ctrl+click on an entry, which opens the site's web address.
void TQxMainFrameStart::imvVIDClick()
{
    QListWidget *list = ShownList();
    if (list->currentRow() < 0 || !list->currentItem()) {
        qxMessageDlg(_("Please select a website in the list."), mtInformation,
                     TQxMsgDlgButtons::OK);
        return;
    }
    const QString page = SitePreviewPage(SelectedSiteFile(list));
    if (QFileInfo(page).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(page));
    else
        qxMessageDlg(_("Zanvo is not able to open this website in your Internet browser. The "
                       "website is probably not yet generated."),
                     mtInformation, TQxMsgDlgButtons::OK);
}

// Serves the Cancel button and also OnSiteOpen, when the chosen site is the one already open in
// this window.
void TQxMainFrameStart::nklBackClick()
{
    if (TQxMainForm *main = MainWindow())
        main->NextStep();
}
