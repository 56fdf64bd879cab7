#pragma once

#include "app/fqxCustomForm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class TQxTopic;

// What printing a topic to a PDF file needs: the file (asked at once, when the dialog is made),
// the orientation, a page break after each page and a front page taken from another page of the
// site. It prints nothing; the topics step does, with what the dialog holds after OK.
class TQxDialogPrintSaveAsPdf : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogPrintSaveAsPdf(QWidget *AOwner, TQxTopic *ACurrentTopic);

    // Opens a help address; unset, the system's browser does.
    std::function<void(const QString &)> FOpenUrl;

    TQxTopic *FPdfTopic;
    // The front page after OK; none for none.
    TQxTopic *FFrontPage = nullptr;
    // A file was accepted when the dialog was made; the dialog is not shown otherwise.
    bool FHasPDF = false;
    // The interface language, two letters.
    QString FLang;

    QGroupBox *grpFile, *grpLayout, *grpFrontPage, *grpPageBreak;
    QLabel *NKLabel2;
    QLineEdit *edtPdfFilename;
    QToolButton *sbtBrowsePDF;
    QRadioButton *rbtPortrait, *rbtLandscape;
    QLabel *lblFrontPage;
    QComboBox *cbxPdfFrontpage;
    QCheckBox *chxPageBreak;
    QPushButton *btnHelp, *btnOK, *btnCancel;

    // The save dialog with its replace question: the accepted file, shown in edtPdfFilename;
    // empty when none was accepted (the field then keeps what it held).
    QString AskPdfFileName();
    void sbtBrowsePDFClick();
    void btnHelpClick();
    void btnOKClick();

    // The help address for an interface language: the maker's help exists in French and
    // English only, so another language's folder in the address becomes "/en/".
    static QString HelpAddress(const QString &address, const QString &lang);

private:
    void FillFrontPages();
};

// Installs the dialog as the editor's DialogPrintSaveAsPdf.
void InstallPrintSaveAsPdfDialog();
