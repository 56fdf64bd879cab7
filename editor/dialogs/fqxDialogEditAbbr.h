#pragma once

#include "app/fqxCustomForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class TNKLabel;

// Edits an abbreviation of a text: its term and its definition. It writes nothing: after OK the
// caller inserts FHtmlAbbr where the abbreviation was.
class TQxDialogEditAbbr : public TQxCustomDialog
{
    Q_OBJECT

public:
    // AbbrData: the abbreviation as tagged segments, the term and the definition; empty for a new
    // one.
    TQxDialogEditAbbr(QWidget *AOwner, const QString &AbbrData);

    // After OK: the abbreviation element, or the bare term when the definition was left blank.
    QString FHtmlAbbr;

    TNKLabel *lblName;
    QLineEdit *edtAbbr;
    TNKLabel *lblEMail;
    QLineEdit *edtTitle;
    QLabel *lblDeleteInfo;
    QPushButton *btnOK, *btnCancel;

    void btnOKClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool FShown = false;
};

// Installs the dialog as the editor's DialogEditAbbr.
void InstallEditAbbrDialog();
