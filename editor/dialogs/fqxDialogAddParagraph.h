#pragma once

#include "app/fqxCustomForm.h"
#include "editor/dialogs/fqxParagModelGallery.h"
#include "editor/dialogs/uqxAddParagraph.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QRect;
class QStackedWidget;
class QToolButton;
class QWidget;
class TQxAddParagraphProduct;
class TQxDrawnComboBox;
class TQxObjectOptionPages;
class TQxTopic;

// Chooses what a new paragraph (or sidebar panel) holds and where it goes: a title and text with
// layout, height, background and button options, an object model of the gallery, a copy of a
// catalogue product, or a paragraph file to import. It writes nothing into the site: OK checks
// the choice and computes the title and text; the caller builds the paragraph from Result(). The
// only lasting effect is the remembered position of new paragraphs.
class TQxDialogAddParagraph : public TQxCustomDialog
{
    Q_OBJECT

public:
    // AddWhat: 0 a paragraph of the page, 2 a sidebar panel.
    TQxDialogAddParagraph(QWidget *AOwner, TQxTopic *ATopic, int AddWhat);

    // Offers the object choice; it stays off until the model gallery is there.
    void SetObjectChoiceEnabled(bool enabled);
    // Offers the product choice when `available`. On OK `compute` gives the title and text of
    // the product paragraph for the link class of the button style; false refuses OK.
    void SetProductChoice(
        std::function<bool(const QString &linkClass, QString &title, QString &text)> compute,
        bool available);
    // The product's picture and badge uids that the result carries; empty for none.
    std::function<QString()> GetProductPicMUID, GetProductPicBadge;

    // True when `name` occurs in the chosen model's identifier, letter case aside.
    bool ContainsObj(const QString &name) const;
    // The public fields and the controls the caller reads.
    TQxAddParagraphResult Result() const;
    // The memo's text with its lines joined by CR LF.
    QString ParagText() const;

    QString FParagTitle, FParagText;
    QString FSelectedWireFrame;
    QString FPicture, FAddress, FMapLatLong, FMapTitle;

    QLabel *NKLabel1;
    QRadioButton *rbtText, *rbtObject, *rbtProduct, *rbtImport;
    QStackedWidget *pgcParagContent;
    QWidget *tabText, *tabObject, *tabProduct, *tabImport;

    // Page "Text".
    QLabel *nklTexts;
    QLineEdit *edtParagTitle;
    QPlainTextEdit *mmoParagText;
    QToolButton *sbtDelBrick, *sbtParagBookmark;
    QLabel *imgContentHeight, *imgFullHeight;
    QRadioButton *rbtContentHeight, *rbtFullHeight;
    QLabel *NKLabel8;
    QRadioButton *rbtOneParag, *rbtMultipleParags;
    QWidget *pnlMultipleParags;
    QComboBox *cbxNbParag;
    QLabel *lblNbParag;
    QCheckBox *chkNoParagMargin;
    QLabel *imgParag2, *imgParag3, *imgParag4, *imgParag2b, *imgParag3b, *imgParag4b;
    QLabel *NKLabel6;
    QCheckBox *chkUseBkgVideo, *chkUseBkgColor, *chkUseBkgImage, *chkUseParallax;
    QCheckBox *chkUseBkgAlert;
    TQxDrawnComboBox *cbxParagAlertColor;
    QLabel *btnParallaxHelp;
    QLabel *NKLabel4;
    QCheckBox *chkUseLink;
    TQxDrawnComboBox *cbxLinkStyle;

    // Page "Object": the model gallery goes into pnlWireFrames, the option pages of the models
    // into pgcObjectOptions.
    QWidget *pnlObjectName;
    QLabel *lblObjTitle;
    QLineEdit *edtObjTitle;
    QWidget *pnlWireFrames;
    QStackedWidget *pgcObjectOptions;

    // The gallery of the models and the controls of their options that a model choice sets.
    TQxParagModelGallery *FGallery;
    TQxObjectOptionControls FObjectOptions;
    // The controls of the options pages and what they do.
    TQxObjectOptionPages *FObjectPages;
    // Page "Product": the product page goes into pnlProduct.
    QWidget *pnlProduct;
    TQxAddParagraphProduct *FProduct;

    // Page "Import".
    QLabel *lblImportParaFile, *btnImportParaFileHelp;
    QLineEdit *edtImportParaFile;
    QPushButton *btnImportParaFile;
    QLabel *NKLabel7;
    QGroupBox *gbxImportParaInfo;
    QLabel *lblImportParaInfo;

    // Where the paragraph goes.
    QLabel *nklParagPos;
    QRadioButton *rbtParagPos0, *rbtParagPos1, *rbtParagPos2;

    QPushButton *btnOK, *btnCancel;

    void rbtContentClick(QRadioButton *Sender);
    void chkUseBkgClick(QCheckBox *Sender);
    void UpdateBkgControls();
    void rbtParagCountClick();
    void cbxNbParagChange();
    void sbtParagBookmarkClick();
    void btnImportParaFileClick();
    void btnOKClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Says why OK was refused; the dialog stays open.
    void RefuseGeneral();
    // OK on an object model: its title, then what its options make of it.
    void ObjectOK();
    void cbxLinkStyleDrawItem(QPainter *painter, int index, const QRect &rect);
    void cbxParagAlertColorDrawItem(QPainter *painter, int index, const QRect &rect);

    TQxTopic *FTopic;
    int FAddWhat;
    // The bookmark name of the new paragraph as typed; empty for none.
    QString FParagBookmark;
    std::function<bool(const QString &, QString &, QString &)> FComputeProduct;
};

// Installs the dialog as the editor's DialogAddParagraph.
void InstallAddParagraphDialog();
