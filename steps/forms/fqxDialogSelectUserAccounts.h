#pragma once

#include "app/fqxCustomForm.h"

class QCheckBox;
class QLabel;
class QRadioButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TQxSite;
class TQxTopic;

// The site's user accounts and, opened for a protected topic, which of them may enter it. The
// list is a working copy: the accounts, the other topics' lists and the topic's users change on
// OK only.
class TQxDialogSelectUserAccounts : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogSelectUserAccounts(QWidget *AOwner, TQxSite *ASite, TQxTopic *ATopic);

    TQxTopic *FTopic = nullptr;

    QWidget *pnlSelect;
    QLabel *lblSelect;
    QRadioButton *rbtAll, *rbtSelection;
    QLabel *lblIntro;
    QTreeWidget *lvUsers;
    QToolButton *lylAddUser, *lylEditUser, *lylDeleteUser, *btnSelectAll, *btnUnselectAll;
    QCheckBox *chkHidePassword;
    QPushButton *btnOK, *btnCancel;

    // The logins of the list, in its order.
    QStringList Logins() const;

    void rbtAllClick();
    void chkHidePasswordClick();
    void lylAddUserClick();
    void lylEditUserClick();
    void lylDeleteUserClick();
    void OKClick();

private:
    QTreeWidgetItem *AddEntry(const QString &login, const QString &password);
    void CheckAll(bool checked);
    bool SelectedOrTell();

    TQxSite *FSite;
};

// Installs the dialog in the editor's hook: the topics step opens it for its current topic.
void InstallSelectUserAccountsDialog();
