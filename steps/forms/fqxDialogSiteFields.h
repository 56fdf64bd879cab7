#pragma once

#include "app/fqxCustomForm.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QTabWidget;
class QToolButton;
class QWidget;
class TQxSite;

// The working copy of one field while the library is open; the site changes only on saving.
class TQxField
{
public:
    enum TKind { fkText, fkScript };
    enum TState { fsNormal, fsChanged };

    QString Name;
    QString Description;
    TKind Kind = fkText;
    QString Text;
    QString Script;
    // The attached files' source paths, each followed by a line break.
    QString Files;
    TState State = fsNormal;
};

// The site's library of text and script fields. Opened with an empty name it edits the whole
// library; with "<new>" the user picks or creates a field to insert ("Insert the selected
// field"); with any other name only that field is edited (offered for creation when missing).
class TQxDialogSiteFields : public TQxCustomDialog
{
    Q_OBJECT

public:
    TQxDialogSiteFields(QWidget *AOwner, const QString &SelectedField, TQxSite *ASite = nullptr);
    ~TQxDialogSiteFields() override;

    // Cancel, Escape and the close box: changed fields are offered for saving first.
    void reject() override;

    QLabel *lblFields;
    QToolButton *lylNewField, *lylDuplicateField, *lylDeleteField;
    QListWidget *lbxFields;
    QWidget *pnlEditor;
    QLabel *lblFieldName, *lblFieldDescription;
    QLineEdit *edtFieldName, *edtFieldDescription;
    QGroupBox *rbtFieldType;
    QRadioButton *rbtFieldTypeText, *rbtFieldTypeScript;
    QTabWidget *pgcContent;
    QWidget *tabFieldText, *tabFieldScript, *tabFieldFiles;
    QPlainTextEdit *mmoFieldText;
    QPlainTextEdit *synFieldScript;
    QLineEdit *edtSearch;
    QPushButton *btnSearch;
    QListWidget *lbxFieldFiles;
    QToolButton *lylAddFile, *lylRemoveFile;
    QLabel *lblSelectField;
    QPushButton *btnOK, *btnCancel, *btnInsert;

    // The working copies, in the list's order.
    std::vector<std::unique_ptr<TQxField>> FFields;
    bool FUpdating = false;
    // The name the caller asked for; empty in insert mode.
    QString FSelectedField;
    QString FScriptMessage;
    // The code editor in the script memo's place; the memo itself without one.
    QPlainTextEdit *FSynEdit = nullptr;

    // The field shown in the editor; null when none.
    TQxField *SelectedField() const;
    int IndexOfField(const QString &AName) const;
    void ShowField(TQxField *AField);

    // The handlers of the controls, also run by the tests.
    void FormActivate();
    void lylNewFieldClick();
    void lylDuplicateFieldClick();
    void lylDeleteFieldClick();
    void lylAddFileClick();
    void lylRemoveFileClick();
    void lbxFieldFilesDblClick();
    void btnSearchClick();
    // Saves and closes with OK; false when a name check keeps the dialog open.
    bool btnOKClick();
    // Files dropped onto the editor panel; taken only while the attached files are shown.
    void DropFiles(const QStringList &paths);
    // Adds one source path to the shown field's files, or tells why not.
    void AddFieldFilePath(const QString &path);

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TQxSite *FSite;
    bool FActivated = false;

    void LoadFields();
    TQxField *AddField(std::unique_ptr<TQxField> AField);
    TQxField *NewField(const QString &AName, const QString &AScript);
    void UpdateContentTabs();
    void UpdateFieldItem(int row);
    void FillFileList();
    void UpdateRemoveFileButton();
    void FilesChanged();
    void Changed(TQxField *AField);
    bool AnyChanged() const;
    QString FieldsFolder() const;

    void edtFieldNameChange();
    void edtFieldDescriptionChange();
    void rbtFieldTypeClick();
    void mmoFieldTextChange();
    void synFieldScriptChange();
};

// Installs the dialog as the editor's DialogSiteFields.
void InstallSiteFieldsDialog();
