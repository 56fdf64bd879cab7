#pragma once

#include "app/fqxCustomForm.h"

#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;

// Whether a paragraph shows in the printable PDF copy of its page. The caller sets the caption
// and the choice, and stores the choice after OK.
class TqxDialogParagPDFOptions : public TQxCustomDialog
{
    Q_OBJECT

public:
    explicit TqxDialogParagPDFOptions(QWidget *AOwner);

    // Opens a help address; unset, the system's browser does.
    std::function<void(const QString &)> FOpenUrl;

    QLabel *Label1;
    QToolButton *btnPdfHelp;
    QRadioButton *rbtVisible, *rbtNotVisible;
    QPushButton *btnOK, *btnCancel;

    void btnPdfHelpClick();
};

// Installs the dialog as the editor's DialogParagPDFOptions.
void InstallParagPDFOptionsDialog();
