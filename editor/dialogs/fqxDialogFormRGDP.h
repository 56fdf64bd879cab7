#pragma once

#include "app/fqxCustomForm.h"

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

// The personal-data consent status of a form paragraph: the form complies, does not yet, or the
// program adds a confirmation field. The caller sets the status text and the choice, and reads
// the choice after OK.
class TQxDialogFormGDPR : public TQxCustomDialog
{
    Q_OBJECT

public:
    explicit TQxDialogFormGDPR(QWidget *AOwner);

    // Shows the checked choice's caption in bold and the others in the normal style.
    void SelectAction();

    // Opens a help address; unset, the system's browser does.
    std::function<void(const QString &)> FOpenUrl;

    QLabel *lblStatus;
    QLabel *NKLabel35;
    QRadioButton *rbtOK, *rbtKO, *rbtUPD;
    QToolButton *imgOK, *imgKO, *imgUPD;
    QToolButton *btnImgHelp;
    QPushButton *btnOK, *btnCancel;

    void btnImgHelpClick();
};

// Installs the dialog as the editor's DialogFormGDPR.
void InstallFormGDPRDialog();
