#pragma once

#include "app/fqxCustomForm.h"
#include "settings/uqxFormField.h"

#include <QList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TNKColorBox;
class TQxSite;
class TXMLTag;

// One field of a form, new from a preset or the element given. The dialog reads and writes only
// that element (and, on OK of an on/off button, the uids of the fields it names); the caller
// marks what changed.
class TQxDialogFormField : public TQxCustomDialog
{
    Q_OBJECT

public:
    // UploadFieldAccepted: 0 no attached-files field offered, 1 offered, 2 refused (the form has
    // one already).
    TQxDialogFormField(QWidget *AOwner, bool bUseISForm2mail, int UploadFieldAccepted,
                       bool bOrderField);

    // Fills the dialog from an existing field; adds nothing to the document.
    void Load(const TXMLTag *formField);
    // Writes the dialog's values into the field.
    void Save(TXMLTag *formField);

    // The order form offers neither e-mail option.
    bool FAllowAppend = true;
    // Every field of the form; without them an on/off button has no list of fields.
    QList<TXMLTag *> FFormFields;
    // The user changed an on/off button's list since it was loaded.
    bool FOnOffScriptChanged = false;

    // The preset page.
    QStackedWidget *pcPages;
    QWidget *tsPresets, *tsField;
    QLabel *lblPresets;
    QListWidget *lvPresets;
    // The field page.
    QLabel *lblFieldTypeCaption, *imgFieldType, *lblFieldType;
    QLineEdit *edtLabel, *edtHint;
    QLabel *lblNameHelp;
    QLabel *lblWidth;
    QComboBox *cbxWidth;
    QLineEdit *edtWidth;
    QStackedWidget *pcProps;
    QWidget *tsInput, *tsList, *tsRange, *tsColor, *tsConfirm, *tsNone;
    // Input page.
    QLabel *lblValidator, *lblMinLen, *lblMaxLen, *lblLines, *lblDefault;
    QComboBox *cbxValidator;
    QLineEdit *edtMinLen, *edtMaxLen, *edtDefault;
    QSpinBox *spnLines;
    QCheckBox *chkRequired, *chkHidden, *chkConfirmed, *chkPassword, *chkAutocomplete,
        *chkSpellcheck, *chkAppend, *chkSender;
    QLabel *lblSpellNew;
    QWidget *pnlRegExp;
    QLineEdit *edtRegExp, *edtRegExpMsg;
    QCheckBox *chkIgnoreCase;
    QWidget *pnlDates;
    QGroupBox *grpMinDate, *grpMaxDate;
    QRadioButton *rbtMinToday, *rbtMinDate, *rbtMaxToday, *rbtMaxDate;
    QComboBox *cbxMinYearSign, *cbxMinDaySign, *cbxMaxYearSign, *cbxMaxDaySign;
    QLineEdit *edtMinYears, *edtMinDays, *edtMaxYears, *edtMaxDays, *edtMinDate, *edtMaxDate;
    QCheckBox *chkShowWeek;
    QWidget *pnlMaxDuration;
    QCheckBox *chkMaxDuration;
    QLineEdit *edtMaxDuration;
    QWidget *pnlFile;
    QComboBox *cbxFileSize, *cbxDefFiles;
    QLineEdit *edtAcceptedFiles;
    QLabel *lblFilesHelp, *lblDefFiles, *lblFilesNew;
    QSpinBox *spnMaxFiles;
    // List page.
    QPlainTextEdit *memList;
    QLabel *lblValueHelp, *lblColumns;
    QComboBox *cbxDefaultChoice, *cbxColumns;
    QCheckBox *chkListRequired;
    // Range page.
    QSpinBox *spnRangeMin, *spnRangeMax, *spnRangeStep, *spnRangeDefault;
    // Colour page.
    TNKColorBox *clrDefault;
    // Confirm page.
    QPlainTextEdit *memMessage;
    QLabel *lblDefState;
    QComboBox *cbxDefState;
    QCheckBox *chkConfirmRequired;
    QLabel *lblOnOffFields;
    QTreeWidget *lvOnOffFields;

    QPushButton *btnNext, *btnOK, *btnCancel;

    // Applies the preset of that row (as "Next >" does); false when it is refused.
    bool ApplyPreset(int row);
    // The controls that follow the kind and the other values.
    void RefreshControls();
    // The dialog's values as they would be saved.
    QxFormField::TValues Values() const;
    QxFormField::TKind Kind() const { return FKind; }

    void btnNextClick();
    void btnOKClick();

private:
    void FillPresets();
    void FillOnOffFieldList();
    void LoadOnOffStates(const QString &stored);
    void RefillDefaultChoice();
    void RangeBoundsChanged();
    void MaxFilesChanged();
    void DateControlsChanged();
    void ShowPresets();
    void SetValidator(int index);
    void SetBound(const QxFormField::TDateBound &bound, bool isMin);
    QxFormField::TDateBound Bound(bool isMin) const;
    void SetDisplay(QTreeWidgetItem *item, bool shown);

    TQxSite *FSite;
    bool FUseISForm2mail;
    bool FOrderField;
    int FUploadFieldAccepted;
    QxFormField::TKind FKind = QxFormField::TKind::Text;
    bool FLoaded = false;
    // A choice list of one choice only: fixed by its preset or by the stored field.
    bool FRadioPreset = false;
    bool FUpdating = false;
    bool FNewMarksShown = true;
    // The stored greatest file size, kept when it is none of the list's entries.
    int FStoredFileSize = 200;
    // The preset rows by their index in the preset table.
    QList<int> FPresetRows;
};

// Installs the dialog as the editor's DialogFormField.
void InstallFormFieldDialog();
