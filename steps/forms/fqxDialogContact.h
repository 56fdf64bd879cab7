#pragma once

#include "app/fqxCustomForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TQxSite;

// Two values for the caller to store: a contact's name and e-mail address (modes 0 add, 1 edit)
// or a protected-page user's login and password (modes 2 add, 3 change the password). The caller
// fills the boxes and OK's first state; every change of a box decides OK from then on.
class TQxDialogContact : public TQxCustomDialog
{
    Q_OBJECT

public:
    // ASite decides whether passwords start masked (modes 2 and 3); without one the program's
    // setting does.
    TQxDialogContact(QWidget *AOwner, int ADlgMode, const TQxSite *ASite = nullptr);

    int DlgMode = 0;

    QLabel *lblContactName, *lblContactEmail;
    QLineEdit *edtContactName, *edtContactEmail;
    QCheckBox *chkHidePassword;
    QPushButton *btnOK, *btnCancel;

    // OK's rule for the boxes as they are.
    bool ValuesAccepted() const;

private:
    void UpdateOK();
};
