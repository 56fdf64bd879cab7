#pragma once

// Where the contacts file goes and what it holds: the addresses alone, or names and addresses.

#include "app/fqxCustomForm.h"

#include <QString>

class QLineEdit;
class QPushButton;
class QRadioButton;
class TQxSite;

class TQxDialogExportContacts : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogExportContacts(QWidget *owner, TQxSite &site);

    void btnBrowseExportPathClick();

    QLineEdit *edtExportPath = nullptr;
    QPushButton *btnBrowseExportPath = nullptr;
    QRadioButton *rbtEmailsOnly = nullptr, *rbtEmailsWithNames = nullptr;
    QPushButton *btnOK = nullptr, *btnCancel = nullptr;

    QString FExportPath;
    bool FExportOnlyEmails = false;

public slots:
    // Refuses an empty folder and asks before an existing "contacts.txt" is replaced; then
    // remembers the folder.
    void accept() override;

private:
    TQxSite &FSite;
};
