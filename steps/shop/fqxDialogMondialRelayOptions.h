#pragma once

#include "app/fqxCustomForm.h"

class QLineEdit;
class QPushButton;

// The two texts of the pick-up point chooser on the order page: the label before the chosen
// point and the text shown while none is chosen. The service is French only, and so are its
// texts.
class TQxDialogMondialRelayOptions : public TQxCustomDialog
{
    Q_OBJECT

public:
    explicit TQxDialogMondialRelayOptions(QWidget *AOwner);

    QLineEdit *edtLabelPR = nullptr;
    QLineEdit *edtNoPR = nullptr;
    QPushButton *btnOK = nullptr;
    QPushButton *btnCancel = nullptr;
};
