#pragma once

#include "app/fqxCustomForm.h"

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class TQxTopic;

// Edits one plan of a plan-and-price paragraph: name, price, description lines, message, style
// and an optional link button. It stores nothing: the caller reads the fields back after OK.
class TQxDialogEditPlanPriceValue : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogEditPlanPriceValue(QWidget *AOwner, TQxTopic *ACurrentTopic, bool ANewVal);

    // Shows the visible text of the link s in the link button's caption; a link without text
    // (an icon alone) leaves the caption.
    void SetLinkButtonCaption(const QString &s);

    TQxTopic *FCurrentTopic;
    // Opens an address with the desktop; unset, the system's browser.
    std::function<void(const QString &)> FOpenURL;

    QLabel *Label1, *Label2, *Label3, *Label4;
    QPlainTextEdit *mmoLabel, *mmoPrice, *mmoDetails, *mmoMessage;
    QLabel *lblSelected;
    QComboBox *cbxSelected;
    QToolButton *imgHelp;
    QLabel *lblHelp;
    QToolButton *btnLink, *imgUnlink;
    QLineEdit *edtLink;
    QPushButton *btnOK, *btnCancel;

    void imgHelpClick();
    void btnLinkMoreClick();
    void imgUnlinkClick();
};

// Installs the dialog as the editor's DialogEditPlanPriceValue.
void InstallEditPlanPriceValueDialog();
