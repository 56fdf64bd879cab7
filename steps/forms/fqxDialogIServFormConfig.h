#pragma once

#include "app/fqxCustomForm.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TQxSite;

// The site-wide options of the form-to-mail service: whether every form of the topics posts to
// it, what becomes of attached files, return receipts, and the links to the service's
// administration. It writes into the site on OK only.
class TQxDialogIServFormConfig : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogIServFormConfig(QWidget *AOwner, TQxSite &site);

    QRadioButton *rbtTopicsUsed, *rbtTopicsEach;
    QRadioButton *rbtFilesNone, *rbtFilesByEmail, *rbtFilesUploaded;
    QCheckBox *chkEmailReceipt;
    QPushButton *btnAdminLogin;
    QLabel *lblAdminFiles;
    QPushButton *btnOK, *btnCancel;

    // The address of the service's administration page on the web host; empty while the site
    // has no public address.
    QString AdminAddress() const;
    void btnAdminLoginClick();
    void btnOKClick();

private:
    void Load();

    TQxSite &FSite;
};

// The file option of the three stored flags: 0 no attached files, 1 sent by e-mail, 2 kept on
// the host.
int FormFilesOption(bool used, bool byEmail);

// Opens the dialog on the open site; true when closed with OK.
bool EditIServFormConfig(QWidget *owner);
