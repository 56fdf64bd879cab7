#pragma once

#include "app/fqxCustomForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

// The value the search engine hands out to verify that the user owns the site: the meta tag
// (method 1) or the file name (method 2). The caller stores strParam after OK; other methods
// show no guidance and take any value.
class TQxDialogGoogleParam : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogGoogleParam(QWidget *AOwner, const QString &ADefautParam, int AVerifMethod);

    int FVerifMethod = 0;
    // The accepted value, as stored: trimmed, with the method's conversion.
    QString strParam;

    QLabel *htmIntro;
    QLineEdit *edtParam;
    QPushButton *btnOK, *btnCancel;

    void btnOKClick();
};
