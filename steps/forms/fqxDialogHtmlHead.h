#pragma once

#include "app/fqxCustomForm.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// A text of the site in a code editor: the code added to the head of every page (type 0,
// cleaned on OK of what users paste from whole pages), or the site's "robots.txt" (1) or
// ".htaccess" (2), taken as typed. The caller stores FHeadLines after OK.
class TqxDialogHtmlHead : public TQxCustomDialog
{
    Q_OBJECT

public:
    TqxDialogHtmlHead(QWidget *AOwner, int AHHType, const QString &AHeadLines);

    int FHHType = 0;
    // The result: the editor's lines, each followed by CR LF.
    QString FHeadLines;

    QLabel *lblInfo;
    QPlainTextEdit *memHeadLines;
    // The code editor in the memo's place; null when the memo is kept.
    QPlainTextEdit *FSynEdit = nullptr;
    // Shown by the caller for the head code only.
    QCheckBox *chkUseCustomHeadInDesign;
    QPushButton *btnOK, *btnCancel;

    // The editor in use.
    QPlainTextEdit *Editor() const;
    void btnOKClick();
};
