#pragma once

#include "app/fqxCustomForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class TNKColorBox;

// Two arrow buttons that step a whole number within a range and write it into the edit field
// they are bound to; typing a number in the field moves them along. Detached, they leave the
// field alone.
class TQxUpDown : public QWidget
{
    Q_OBJECT

public:
    explicit TQxUpDown(QWidget *parent = nullptr);

    void SetRange(int min, int max);
    int Position() const { return FPosition; }
    // Clamped to the range; the bound field shows it.
    void SetPosition(int position);
    // The field shown and read; null detaches.
    void SetAssociate(QLineEdit *edit);
    QLineEdit *Associate() const { return FAssociate; }

    QToolButton *btnUp, *btnDown;

private:
    int FMin = 0, FMax = 100, FPosition = 0;
    QLineEdit *FAssociate = nullptr;
};

// A general input window: a multi-line text (page 0), or a labelled value with a percentage or a
// number, a unit, a colour and an icon (page 1). It writes nothing: the caller fills the controls
// before showing it and reads them after OK.
class TQxDialogInput : public TQxCustomDialog
{
    Q_OBJECT

public:
    // ATab: the page shown, 0 the text, 1 the value.
    TQxDialogInput(QWidget *AOwner, int ATab);

    // The icon of the value as an icon value: a symbol, font-icon classes or a media uid.
    QString FIconUID;

    QLabel *lblTitle;
    QStackedWidget *pgcInput;
    QWidget *tabMemo, *tabTextPercent;
    QPlainTextEdit *mmoInput;
    QLineEdit *edtPercentName;
    QLabel *lblPercentVal;
    QLineEdit *edtPercentVal;
    TQxUpDown *updPercentVal;
    QLabel *LblUnit;
    QComboBox *cbxUnit;
    QLabel *Label1;
    TNKColorBox *nkcPercentClr;
    QToolButton *btnIconOn, *btnIconOff;
    QPushButton *btnOK, *btnCancel;

    // Opens the icon picker on FIconUID and takes its choice; both icon buttons.
    void btnIconOnClick();
    // Shows the icon button that tells whether the value has an icon.
    void ShowIconButton();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool FShown = false;
};

// Installs the dialog as the editor's DialogInput.
void InstallInputDialog();
