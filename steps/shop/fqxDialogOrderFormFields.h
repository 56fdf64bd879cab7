#pragma once

#include "steps/shop/fqxShopPage.h"

#include <QList>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class TXMLParser;
class TXMLTag;

// The order form page of the shop step: how an order is sent (the form-to-mail i-Service or the
// merchant's own script) and to which addresses, the fixed customer fields the form asks and
// requires, the merchant's own fields, and the printable order's texts, logo and introduction.
class TQxDialogOrderFormFields : public TQxShopPage
{
    Q_OBJECT

public:
    TQxDialogOrderFormFields(QWidget *AOwner, bool bCreateAsFrame);
    ~TQxDialogOrderFormFields() override;

    // The page's change operation.
    void SetOrderFormFields() { SetModified(); }
    // Writes the whole page into the site; as a dialog it first checks the three addresses and
    // answers false (nothing written) at the first one refused.
    bool SaveOrderForm(TQxSite &site);

    // The submission choice, and the two addresses with bLoadEmails.
    void LoadSubmitSettings(TQxSite &site, bool bLoadEmails);
    // The enabled and ticked states of the submission controls as the choice stands.
    void UpdateSubmitControls();
    // Shows a logo in the preview and keeps its path; a file that does not decode as a picture
    // is no logo and leaves the field empty.
    void ShowOrderLogo(const QString &path);
    // The custom field list from the working copy of the fields.
    void LoadFormFields();
    // The logo the user picked: only a picture that decodes replaces the current one.
    bool ChooseOrderLogo(const QString &fileName);

    void offModified();
    void rbtSubmitScriptClick();
    void chkBillingFormUsedClick();
    void rbtIntroPredefNoneClick();
    void btnLogoBrowseClick();
    void btnLogoDeleteClick();
    void imgMerchantEmailFromTipClick();
    void btnFormAddFieldClick();
    void btnFormEditFieldClick();
    void btnFormRemoveFieldClick();
    void imgFieldMoveUpClick();
    void imgFieldMoveDownClick();
    void lvsFormFieldsChange();

    // The working copy of the custom fields (its "formfields" root).
    TXMLTag *FormFieldsRoot() const;

    QTabWidget *PageControl = nullptr;
    QWidget *tabSubmit = nullptr;
    QWidget *tabStandardFields = nullptr;
    QWidget *tabCustomFields = nullptr;
    QWidget *tabOrderPage = nullptr;

    // Order submission.
    QRadioButton *rbtSubmitISForm2mail = nullptr;
    QRadioButton *rbtSubmitScript = nullptr;
    QLineEdit *edtSubmitScript = nullptr;
    QLabel *lblSubmitWarning = nullptr;
    QLineEdit *edtOrderEmail = nullptr;
    QLineEdit *edtMerchantEmailFrom = nullptr;
    QToolButton *imgMerchantEmailFromTip = nullptr;
    QRadioButton *rbtMerchantBcc = nullptr;
    QRadioButton *rbtMerchantEmailOnly = nullptr;

    // Standard fields, in the order of the fixed-field table.
    struct TFixedField
    {
        const char *Key;
        QLabel *Label = nullptr;
        QCheckBox *Used = nullptr;
        QCheckBox *Mandatory = nullptr;
    };
    QList<TFixedField> FFixedFields;
    QCheckBox *chkNotes = nullptr;
    QCheckBox *chkNotesMandatory = nullptr;
    QCheckBox *chkTermsOfSale = nullptr;
    QCheckBox *chkMandatoryMarker = nullptr;
    QCheckBox *chkBillingFormUsed = nullptr;
    QCheckBox *chkBillingFormOpened = nullptr;
    QLabel *lblBillingFormNote = nullptr;

    // Custom fields.
    QTreeWidget *lvsFormFields = nullptr;
    QPushButton *btnFormAddField = nullptr;
    QPushButton *btnFormEditField = nullptr;
    QPushButton *btnFormRemoveField = nullptr;
    QToolButton *imgFieldMoveUp = nullptr;
    QToolButton *imgFieldMoveDown = nullptr;
    QCheckBox *chkShowCustomFields = nullptr;

    // Order page.
    QCheckBox *chkShowTitle = nullptr;
    QCheckBox *chkShowHeader = nullptr;
    QCheckBox *chkShowFooter = nullptr;
    QGroupBox *grpLogoIntro = nullptr;
    QLabel *imgLogo = nullptr;
    QLineEdit *edtLogoFile = nullptr;
    QPushButton *btnLogoBrowse = nullptr;
    QPushButton *btnLogoDelete = nullptr;
    QComboBox *cbxIntroAlign = nullptr;
    QRadioButton *rbtIntroNone = nullptr;
    QRadioButton *rbtIntroTitle = nullptr;
    QRadioButton *rbtIntroHeader = nullptr;
    QRadioButton *rbtIntroFooter = nullptr;
    QRadioButton *rbtIntroCustom = nullptr;
    QPlainTextEdit *mmoIntroCustom = nullptr;
    // The information icons of the six printable-text controls.
    QList<QToolButton *> FInfoIcons;

    // The XML text of the site's custom fields at the last load.
    QString FOldOrderFieldValues;

protected:
    void Load(TQxSite &site) override;
    bool Save(TQxSite &site) override;

private:
    void BuildSubmit();
    void BuildStandardFields();
    void BuildCustomFields();
    void BuildOrderPage();
    void ConnectControls();
    // A 26 pixel information icon right after the control; a click shows its hint.
    QToolButton *AddInfoIcon(QWidget *control, QWidget *parent);
    // The form field editor on the field; true when it closed with OK.
    bool EditField(TXMLTag *field, bool bLoad, const QString &caption);
    int SelectedRow() const;
    // Refuses a dialog-mode OK: the submission tab, the message, the field selected.
    bool Refuse(QLineEdit *field, const QString &message);
    void MoveField(int delta);

    std::unique_ptr<TXMLParser> FOrderForm;
    // Shipments were off at the last load: the billing values are not written.
    bool FBillingLocked = false;
};
