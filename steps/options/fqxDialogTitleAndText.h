#pragma once

#include "app/fqxCustomForm.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TQxSite;

// Edits one title and one text of an outside service shown in the cookie configuration window.
// It keeps no state: the caller fills the boxes, and reads them back after OK. The caption names
// the service, and "Default value" keys on it.
class TQxDialogTitleAndText : public TQxCustomDialog
{
    Q_OBJECT

public:
    // site: where the default texts are read (its language being edited); may be null, then
    // "Default value" gives empty texts.
    TQxDialogTitleAndText(QWidget *owner, const TQxSite *site, const QString &caption,
                          const QString &title, const QString &text);

    QLabel *Label1, *Label2;
    QLineEdit *edtTitle;
    QPlainTextEdit *mmoText;
    QPushButton *btnDefaultValue, *btnOK, *btnCancel;

    void btnDefaultValueClick();

private:
    const TQxSite *FSite;
};
