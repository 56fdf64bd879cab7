#pragma once

#include "app/fqxCustomForm.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class TDzHTMLText;

// Asks which texts a machine translation is to cover, and names the service that will do it (the
// one the maker's settings name). It translates nothing: its caller adapts it before showing it
// (hiding choices, filling the text) and reads the choice after OK.
class TQxDialogTranslateMode : public TQxCustomDialog
{
    Q_OBJECT

public:
    explicit TQxDialogTranslateMode(QWidget *AOwner = nullptr);

    TDzHTMLText *HTMLabelIntro;
    QRadioButton *rbtSelText;
    QPlainTextEdit *mmoUText;
    QRadioButton *rbtEmptyTextOnly;
    QRadioButton *rbtEmptyAndFuzzyTextOnly;
    QRadioButton *rbtAllTexts;
    QLabel *Label5;
    QLabel *imgGoogle;
    QLabel *imgBing;
    QLabel *imgMyMemory;
    QPushButton *btnOK;
    QPushButton *btnCancel;
};
