#pragma once

#include "app/fqxCustomForm.h"
#include "editor/dialogs/uqxMetaProps.h"

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QToolButton;
class TQxTopic;
class TXMLTag;

// The meta data of a page or of one item of it: the Open Graph tags that social networks show
// when the page is shared, extra code for the page's head, the date and author line with the
// reading time, and the keywords. The caller may hide tabs and set the caption before showing
// it; OK writes the values of the tabs shown then, Cancel writes nothing (the authors deleted
// from the site's list included).
class TQxDialogMetaProps : public TQxCustomDialog
{
    Q_OBJECT

public:
    // AItem null edits the topic, else that item of the topic.
    TQxDialogMetaProps(QWidget *AOwner, TQxTopic *ATopic, TXMLTag *AItem);
    ~TQxDialogMetaProps() override;

    // Shows or hides one of the four tabs.
    void SetTabShown(QWidget *tab, bool shown);
    bool IsTabShown(QWidget *tab) const;
    // The tabs shown, as TQxMetaTab flags.
    int ShownTabs() const;

    // Replaces the Ctrl key's state (held: the pictures come from the media library).
    std::function<bool()> FControlHeld;
    // Opens a help address; unset, the system's browser does.
    std::function<void(const QString &)> FOpenUrl;

    int FCurrentImgSel = ogNoPicture;
    QPlainTextEdit *FSynEdit = nullptr;
    QString FImgPath, FImgUID, FImgAuthorPath;
    bool FReloadPageNeeded = false;
    bool FAuthorListModified = false;
    TQxMetaProps &Props() { return *FProps; }

    QTabWidget *pgcMeta;
    QWidget *tabOG, *tabHEAD, *tabAuthor, *tabKeywords;
    // Open Graph
    QLabel *Label1, *lblOGTitle, *lblOGDesc, *lblOGImg, *imgOGImgPreview, *lblImgSize;
    QLabel *lblFaviconError, *Label2;
    QCheckBox *chkUseOG;
    QWidget *pnlOG;
    QLineEdit *edtOGTitle;
    QPlainTextEdit *mmoOGDEsc;
    QComboBox *cbxOGimg, *cbxOgPictureAlign;
    QPushButton *btnOGOpenImg;
    // HEAD
    QLabel *Label7;
    QPlainTextEdit *synSiteCustomHead;
    QCheckBox *chkUseParentCustomHead;
    // Date & Author
    QCheckBox *chkUseDate, *chkShowDate, *chkUseAuthor, *chkReadingTime;
    QGroupBox *gbxDate, *gbxAuthor, *gbxReadingTime;
    QDateEdit *dtpDate;
    QListWidget *lbxDateFormat;
    QLabel *lblAuthorName, *imgAuthorImgPreview, *lblAuthorImgStyle, *lblReadingMin;
    QLabel *lblReadingUnit;
    QComboBox *cbxAuthorName, *cbxAuthorImgStyle;
    QToolButton *btnDeleteAuthor;
    QPushButton *btnAddAuthorPicture, *btnDeleteAuthorPicture;
    QSpinBox *edtReadingMin;
    // Keywords
    QCheckBox *chkUseKeywords;
    QGroupBox *gbxKeywords;
    QLabel *lblKeywords;
    QPlainTextEdit *mmoKeywords;

    QPushButton *btnHelp, *btnOK, *btnCancel;

    // The Open Graph picture choice; fromList false for "Browse....".
    void cbxOGimgChange(bool fromList);
    void ShowOGPicturePreview();
    void cbxAuthorNameChange();
    void btnAddAuthorPictureClick();
    void btnDeleteAuthorPictureClick();
    void btnDeleteAuthorClick();
    void chkShowDateClick();
    void chkUseDateClick();
    void btnHelpClick();
    void btnOKClick();
    // The values as the controls hold them.
    TQxMetaPropsValues ControlValues() const;

private:
    void LoadValues();
    bool IsControlHeld() const;
    // A picture of the media library (Ctrl) or a file: its file, and its uid for a medium.
    // False when none was obtained (cancelled, empty library, a file that is no picture).
    bool ChoosePicture(QString &file, QString &uid);
    void ShowAuthorPicture(bool hasPicture);
    void SelectAuthorShape(const QString &shape);
    void FillAuthorNames();

    TQxTopic *FTopic;
    TXMLTag *FItem;
    std::unique_ptr<TQxMetaProps> FProps;
    bool FUpdating = false;
};

// Installs the dialog as the editor's DialogMetaProps.
void InstallMetaPropsDialog();
