/*
 * Lists a site's logins and passwords and, when opened with a topic, adds a check box to each
 * login and a choice between everyone and a selection. The constructor fills the rows from the
 * site's accounts and the topic's stored users, and the buttons beside the list then change rows
 * only. OKClick carries the result back in a fixed order: it compares the former logins with the
 * rows, updates the topics, rewrites the accounts and sets the topic's own users last. The hook
 * installed at the end chooses the site and runs the dialog modally.
 */
#include "steps/forms/fqxDialogSelectUserAccounts.h"

#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxTopic.h"
#include "settings/uqxUserAccounts.h"
#include "steps/forms/fqxDialogContact.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

namespace {

// The stored value of a topic open to every account. OKClick writes a selection with a semicolon
// after each login, so a single chosen login spelled "all" becomes "all;" and stays distinct.
const QString kAllUsers = u"all"_s;

QToolButton *ListButton(QWidget *parent, const QString &name, const QString &icon,
                        const QString &hint)
{
    auto *button = Named(new QToolButton(parent), name);
    button->setIcon(ProgramIcon(icon));
    button->setIconSize(QSize(20, 20));
    button->setAutoRaise(true);
    button->setToolTip(hint);
    return button;
}

} // namespace

TQxDialogSelectUserAccounts::TQxDialogSelectUserAccounts(QWidget *AOwner, TQxSite *ASite,
                                                         TQxTopic *ATopic)
    : TQxCustomDialog(AOwner)
    , FTopic(ATopic)
    , FSite(ASite)
{
    setObjectName(u"QxDialogSelectUserAccounts"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("User Accounts"));

    pnlSelect = Named(new QWidget(this), u"pnlSelect"_s);
    lblSelect = Named(new QLabel(_("Please select which users will be authorized to access the "
                                   "content of this topic by providing his/her login and "
                                   "password."),
                                 pnlSelect),
                      u"lblSelect"_s);
    lblSelect->setWordWrap(true);
    rbtAll = Named(new QRadioButton(_("All user accounts"), pnlSelect), u"rbtAll"_s);
    rbtSelection = Named(new QRadioButton(_("Only a selection of user accounts"), pnlSelect),
                         u"rbtSelection"_s);
    auto *select = new QVBoxLayout(pnlSelect);
    select->setContentsMargins(0, 0, 0, 0);
    select->addWidget(lblSelect);
    select->addWidget(rbtAll);
    select->addWidget(rbtSelection);

    lblIntro = Named(new QLabel(_("Add, remove or check the authorized users on your website"),
                                this),
                     u"lblIntro"_s);
    lblIntro->setWordWrap(true);
    lvUsers = Named(new QTreeWidget(this), u"lvUsers"_s);
    lvUsers->setColumnCount(2);
    lvUsers->setHeaderLabels({_("Login name"), _("Password")});
    lvUsers->setRootIsDecorated(false);
    lvUsers->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvUsers->setSelectionMode(QAbstractItemView::SingleSelection);
    lvUsers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvUsers->setColumnWidth(0, 200);
    lvUsers->header()->setStretchLastSection(false);
    // Sorting is on before the rows come in, so each finds its place as it is added. Row numbers
    // therefore follow the displayed order, which a click on a header changes.
    lvUsers->setSortingEnabled(true);
    lvUsers->sortByColumn(0, Qt::AscendingOrder);

    lylAddUser = ListButton(this, u"lylAddUser"_s, u"plus-circle-outline"_s, _("Add a new user"));
    lylEditUser = ListButton(this, u"lylEditUser"_s, u"pencil-outline"_s,
                             _("Modify a user password"));
    lylDeleteUser = ListButton(this, u"lylDeleteUser"_s, u"trash-can-outline"_s, _("Delete"));
    btnSelectAll =
        ListButton(this, u"btnSelectAll"_s, u"checkbox-multiple-outline"_s, _("Select all"));
    btnUnselectAll = ListButton(this, u"btnUnselectAll"_s, u"checkbox-multiple-blank-outline"_s,
                                _("Unselect all"));
    chkHidePassword =
        Named(new QCheckBox(_("Hide all passwords"), this), u"chkHidePassword"_s);
    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    auto *listButtons = new QVBoxLayout;
    for (QToolButton *b : {lylAddUser, lylEditUser, lylDeleteUser, btnSelectAll, btnUnselectAll})
        listButtons->addWidget(b);
    listButtons->addStretch();
    auto *list = new QHBoxLayout;
    list->addWidget(lvUsers, 1);
    list->addLayout(listButtons);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pnlSelect);
    layout->addWidget(lblIntro);
    layout->addLayout(list, 1);
    layout->addWidget(chkHidePassword);
    layout->addLayout(buttons);

    // The working copy of the accounts.
    if (FSite && FSite->FUsers) {
        const TQxSiteFieldList &users = *FSite->FUsers;
        for (int i = 0; i < users.Count(); ++i)
            AddEntry(users.Name(i), users.GetSiteFieldValue(users.Name(i)));
    }
    if (FTopic) {
        // A stored "ann;bob;" splits into ann and bob, the empty part after the last semicolon
        // being dropped, and those two rows are checked. An empty value opens as a selection with
        // nothing checked.
        const QString allowed = QxSettings::Get(*FTopic, TQxTopic::kRowUsers);
        const bool all = allowed == kAllUsers;
        (all ? rbtAll : rbtSelection)->setChecked(true);
        const QStringList logins = allowed.split(u';', Qt::SkipEmptyParts);
        for (int i = 0; i < lvUsers->topLevelItemCount(); ++i) {
            QTreeWidgetItem *item = lvUsers->topLevelItem(i);
            // With everyone allowed each row is checked too, so a switch to the selection starts
            // from all accounts.
            item->setCheckState(0, all || logins.contains(item->text(0)) ? Qt::Checked
                                                                         : Qt::Unchecked);
        }
        // setChecked does not emit clicked, so the enabled states are brought in line by hand.
        rbtAllClick();
    } else {
        pnlSelect->hide();
        lblIntro->setText(_("Add or remove any website users from the list below"));
        btnSelectAll->hide();
        btnUnselectAll->hide();
    }
    // Without a site the passwords start hidden. The handler is called directly for the same
    // reason as rbtAllClick above.
    chkHidePassword->setChecked(!FSite || FSite->HostHidePasswords());
    chkHidePasswordClick();

    connect(rbtAll, &QRadioButton::clicked, this, [this] { rbtAllClick(); });
    connect(rbtSelection, &QRadioButton::clicked, this, [this] { rbtAllClick(); });
    connect(chkHidePassword, &QCheckBox::clicked, this, [this] { chkHidePasswordClick(); });
    connect(btnSelectAll, &QToolButton::clicked, this, [this] { CheckAll(true); });
    connect(btnUnselectAll, &QToolButton::clicked, this, [this] { CheckAll(false); });
    connect(lylAddUser, &QToolButton::clicked, this, [this] { lylAddUserClick(); });
    connect(lylEditUser, &QToolButton::clicked, this, [this] { lylEditUserClick(); });
    connect(lylDeleteUser, &QToolButton::clicked, this, [this] { lylDeleteUserClick(); });
    connect(lvUsers, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (!FTopic)
            lylEditUserClick();
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { OKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    resize(520, 440);
}

// An item without a check state shows no check box, so the state is set only when there is a topic
// to choose for. New rows begin unchecked and the caller checks those it wants.
QTreeWidgetItem *TQxDialogSelectUserAccounts::AddEntry(const QString &login,
                                                       const QString &password)
{
    auto *item = new QTreeWidgetItem(lvUsers, {login, password});
    if (FTopic)
        item->setCheckState(0, Qt::Unchecked);
    return item;
}

QStringList TQxDialogSelectUserAccounts::Logins() const
{
    QStringList logins;
    for (int i = 0; i < lvUsers->topLevelItemCount(); ++i)
        logins << lvUsers->topLevelItem(i)->text(0);
    return logins;
}

void TQxDialogSelectUserAccounts::CheckAll(bool checked)
{
    for (int i = 0; i < lvUsers->topLevelItemCount(); ++i)
        lvUsers->topLevelItem(i)->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked);
}

// Serves both radio buttons and reads one, as the two exclude each other. lylAddUser is not among
// the widgets, so an account can be added even while everyone is allowed.
void TQxDialogSelectUserAccounts::rbtAllClick()
{
    const bool selection = rbtSelection->isChecked();
    for (QWidget *w : std::initializer_list<QWidget *>{lblIntro, lvUsers, chkHidePassword,
                                                       btnSelectAll, btnUnselectAll, lylEditUser,
                                                       lylDeleteUser})
        w->setEnabled(selection);
}

// Hiding affects the column only: the password stays in the item's second text, where OKClick
// reads it. The choice goes to the site's settings at once and does not wait for OK.
void TQxDialogSelectUserAccounts::chkHidePasswordClick()
{
    const bool hide = chkHidePassword->isChecked();
    lvUsers->setColumnHidden(1, hide);
    if (!hide)
        lvUsers->setColumnWidth(1, 200);
    if (FSite) {
        QxSettings::Set(*FSite, TQxSite::kRowHostHidePassword, hide);
        FSite->SetModified(true);
    }
}

// Guards the edit and delete handlers, which use the current item once this returns true. An item
// can be current without being selected, for instance after a Ctrl click on the selected row, so
// both are asked.
bool TQxDialogSelectUserAccounts::SelectedOrTell()
{
    if (lvUsers->currentItem() && lvUsers->currentItem()->isSelected())
        return true;
    qxMessageDlg(_("Please select a user before to proceed to this action"), mtCustom,
                 TQxMsgDlgButtons::OK);
    return false;
}

void TQxDialogSelectUserAccounts::lylAddUserClick()
{
    // The name box of this dialog holds the login and its e-mail box the password, here and in
    // lylEditUserClick.
    TQxDialogContact dialog(this, 2, FSite);
    dialog.btnOK->setEnabled(true);
    if (ExecModal(dialog) != mrOK)
        return;
    // Sorting is off until the row is complete, so it moves to its place once. The item pointer
    // survives the move and can then make the new row current.
    const bool sorting = lvUsers->isSortingEnabled();
    lvUsers->setSortingEnabled(false);
    QTreeWidgetItem *item =
        AddEntry(dialog.edtContactName->text(), dialog.edtContactEmail->text());
    if (FTopic)
        item->setCheckState(0, Qt::Checked);
    lvUsers->setSortingEnabled(sorting);
    lvUsers->setCurrentItem(item);
}

void TQxDialogSelectUserAccounts::lylEditUserClick()
{
    if (!SelectedOrTell())
        return;
    QTreeWidgetItem *item = lvUsers->currentItem();
    TQxDialogContact dialog(this, 3, FSite);
    dialog.edtContactName->setText(item->text(0));
    dialog.edtContactEmail->setText(item->text(1));
    dialog.btnOK->setEnabled(true);
    if (ExecModal(dialog) != mrOK)
        return;
    // With sorting on, a new login can move the row at once. The item pointer stays valid, where a
    // row number would not, so the password still lands on the same account.
    item->setText(0, dialog.edtContactName->text());
    item->setText(1, dialog.edtContactEmail->text());
}

void TQxDialogSelectUserAccounts::lylDeleteUserClick()
{
    if (!SelectedOrTell())
        return;
    if (qxMessageDlg(
            _("Do you confirm the permanent removal of the selected user account from your "
              "website ?"),
            mtWarning, TQxMsgDlgButtons::YesNo) != mrYes)
        return;
    // Deleting the item also takes it out of the tree. The account leaves the site in OKClick,
    // which no longer finds its login in the list.
    delete lvUsers->currentItem();
}

// Closes with mrOK unless the question about new users is cancelled; that one path leaves the
// dialog open, and it returns before anything is written.
void TQxDialogSelectUserAccounts::OKClick()
{
    if (!FSite) {
        done(mrOK);
        return;
    }
    TQxSite &site = *FSite;
    // Read before FUsers is cleared below. If the site had ann and bob and the list now holds ann
    // and cid, cid is added and bob removed. Passwords are not compared, so a new password alone
    // asks no question.
    QStringList former;
    if (site.FUsers)
        for (int i = 0; i < site.FUsers->Count(); ++i)
            former << site.FUsers->Name(i);
    const QStringList logins = Logins();
    const TQxUserListChanges changes = UserListChanges(former, logins);
    const QString removed = changes.Removed.join(u"\r\n"_s);

    if (!changes.Added.isEmpty() && site.HasAnotherUserProtectedTopicThan(FTopic)) {
        QString question;
        if (changes.Added.size() == 1) {
            question = FormatText(_("The new user \"%s\" is about to have acces to this topic."),
                                  changes.Added.first()) +
                       u"\n\n"_s +
                       _("Do you also want this user to access all the other protected topics "
                         "of your site ?");
        } else {
            QString header = _("The following new users are about to have acces to this topic :");
            // The check keeps an empty translation from being indexed.
            if (!header.isEmpty())
                header[0] = header.at(0).toUpper();
            question = header + u'\n' + changes.Added.join(u'\n') + u"\n\n"_s +
                       _("Do you also want these users to access all the other protected topics "
                         "of your site ?");
        }
        question += u'\n' + _("YES = add the new user access to all the other protected topics") +
                    u'\n' + _("NO = only apply new user access to this current topic");
        const int answer =
            qxMessageDlg(question, mtConfirmation, TQxMsgDlgButtons::YesNoCancel);
        // Removed logins are passed on with either answer; Yes or No decides about the added ones
        // alone.
        if (answer == mrYes)
            site.UpdateUsersToAllTopicTopics(changes.Added.join(u"\r\n"_s), removed);
        else if (answer == mrNo)
            site.UpdateUsersToAllTopicTopics(QString(), removed);
        else {
            setResult(mrNone);
            return;
        }
    } else if (!changes.Added.isEmpty() || !changes.Removed.isEmpty()) {
        site.UpdateUsersToAllTopicTopics(QString(), removed);
    }

    if (!site.FUsers)
        site.FUsers = std::make_unique<TQxSiteFieldList>(&site);
    // The accounts are rebuilt from the rows in displayed order, so added, renamed and deleted
    // ones need no separate handling.
    site.FUsers->FEntries.clear();
    for (int i = 0; i < lvUsers->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = lvUsers->topLevelItem(i);
        site.FUsers->AddSiteFieldValue(item->text(0), item->text(1));
    }
    site.FUsersModified = true;

    // Set after the site-wide update, so the rows checked here have the last word for this topic.
    // With ann and cid checked the value is "ann;cid;", with none checked it is empty.
    if (FTopic) {
        QString users;
        if (rbtAll->isChecked()) {
            users = kAllUsers;
        } else {
            for (int i = 0; i < lvUsers->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *item = lvUsers->topLevelItem(i);
                if (item->checkState(0) == Qt::Checked)
                    users += item->text(0) + u';';
            }
        }
        FTopic->SetUsers(users);
    }
    done(mrOK);
}

void InstallSelectUserAccountsDialog()
{
    // A topic brings its own site; without one the current site is taken. The changes are already
    // in the site when the dialog returns, so only the modal result is handed back.
    EditorHooks().DialogSelectUserAccounts = [](const TQxDialogSelectUserAccountsArgs &args) {
        TQxDialogSelectUserAccountsResult result;
        TQxSite *site = args.ATopic ? args.ATopic->FParentSite : QxMainServices().FCurrentSite;
        TQxDialogSelectUserAccounts dialog(args.AOwner, site, args.ATopic);
        result.ModalResult = ExecModal(dialog);
        return result;
    };
}
