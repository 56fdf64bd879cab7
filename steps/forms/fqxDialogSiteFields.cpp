/*
 * Edits a site's library of named text and script fields on a working copy. LoadFields builds
 * FFields from the site's XML and its two value lists, ShowField puts one field in the editor, and
 * the change handlers write each edit back to the field of the current row. FFields and lbxFields
 * run in parallel, row for row, and FUpdating is held while code fills or rearranges the controls,
 * so that their signals are not taken for the user's edits. btnOKClick checks the names, rewrites
 * the site's field data and copies the attached files; cancelling after an edit offers the same
 * saving.
 */
#include "steps/forms/fqxDialogSiteFields.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "app/uqxMainServicesUI.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxSiteFieldRules.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDesktopServices>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolButton>
#include <QUrl>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

const QString kSection = u"DlgSiteFields"_s;
// Passed in place of a field name to open the whole library for choosing a field to insert.
const QString kNewMarker = u"<new>"_s;

// The box's text as a field value: lines joined by CR LF, without a final line break.
QString EditorText(const QPlainTextEdit *editor)
{
    // CR LF is first reduced to LF and then built up again; replacing LF straight away would turn
    // an existing CR LF into CR CR LF. One final break is taken off, so of two line breaks at the
    // end one remains.
    QString text = editor->toPlainText();
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').replace(u'\n', u"\r\n"_s);
    if (text.endsWith(u"\r\n"_s))
        text.chop(2);
    return text;
}

// The room of an icon, so that entries with and without one line up.
const QIcon &NoIcon()
{
    // Built on the first call rather than at program start, because a QPixmap needs the running
    // application object.
    static const QIcon none = [] {
        QPixmap blank(16, 16);
        blank.fill(Qt::transparent);
        return QIcon(blank);
    }();
    return none;
}

// The counterpart of EditorText: values are stored with CR LF, the box gets plain LF.
void SetEditorText(QPlainTextEdit *editor, const QString &value)
{
    QString text = value;
    text.replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n');
    editor->setPlainText(text);
}

} // namespace

// SelectedField chooses the mode: the marker for inserting, empty for the whole library, or the
// name of the one field to edit. The controls are built and connected first and the fields loaded
// last.
TQxDialogSiteFields::TQxDialogSiteFields(QWidget *AOwner, const QString &SelectedField,
                                         TQxSite *ASite)
    : TQxCustomDialog(AOwner)
    , FSite(ASite ? ASite : QxMainServices().FCurrentSite)
{
    setObjectName(u"QxDialogSiteFields"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setWindowTitle(_("Text & Script Fields"));
    setSizeGripEnabled(true);

    // The library: its title, its buttons and the names.
    auto *pnlFields = Named(new QWidget(this), u"pnlFields"_s);
    lblFields = Named(new QLabel(_("Fields"), pnlFields), u"lblFields"_s);
    lylNewField = MakeSpeedButton(pnlFields, u"lylNewField"_s, u"plus-circle"_s, _("New field"));
    lylDuplicateField = MakeSpeedButton(pnlFields, u"lylDuplicateField"_s, u"content-copy"_s,
                                        _("Duplicate the selected field"));
    lylDeleteField = MakeSpeedButton(pnlFields, u"lylDeleteField"_s, u"trash-can-outline"_s,
                                     _("Delete the selected field"));
    lbxFields = Named(new QListWidget(pnlFields), u"lbxFields"_s);
    lbxFields->setToolTip(_("Field List. Added or modified fields are displayed in red."));
    lbxFields->setIconSize(QSize(16, 16));
    auto *fieldButtons = new QHBoxLayout;
    fieldButtons->setContentsMargins(0, 0, 0, 0);
    fieldButtons->addWidget(lblFields, 1);
    fieldButtons->addWidget(lylNewField);
    fieldButtons->addWidget(lylDuplicateField);
    fieldButtons->addWidget(lylDeleteField);
    auto *fieldsColumn = new QVBoxLayout(pnlFields);
    fieldsColumn->setContentsMargins(0, 0, 0, 0);
    fieldsColumn->addLayout(fieldButtons);
    fieldsColumn->addWidget(lbxFields, 1);
    pnlFields->setMinimumWidth(180);

    // The field shown.
    pnlEditor = Named(new QWidget(this), u"pnlEditor"_s);
    pnlEditor->setAcceptDrops(true);
    lblFieldName = Named(new QLabel(_("Field name"), pnlEditor), u"lblFieldName"_s);
    edtFieldName = Named(new QLineEdit(pnlEditor), u"edtFieldName"_s);
    lblFieldName->setBuddy(edtFieldName);
    lblFieldDescription =
        Named(new QLabel(_("Comment (optional)"), pnlEditor), u"lblFieldDescription"_s);
    edtFieldDescription = Named(new QLineEdit(pnlEditor), u"edtFieldDescription"_s);
    lblFieldDescription->setBuddy(edtFieldDescription);
    rbtFieldType = Named(new QGroupBox(_("Field type"), pnlEditor), u"rbtFieldType"_s);
    rbtFieldTypeText = Named(new QRadioButton(_("Text"), rbtFieldType), u"rbtFieldTypeText"_s);
    rbtFieldTypeScript =
        Named(new QRadioButton(_("HTML script (may contain Javascript, VBScript, applet..)"),
                               rbtFieldType),
              u"rbtFieldTypeScript"_s);
    auto *typeRow = new QHBoxLayout(rbtFieldType);
    typeRow->addWidget(rbtFieldTypeText);
    typeRow->addWidget(rbtFieldTypeScript, 1);

    pgcContent = Named(new QTabWidget(pnlEditor), u"pgcContent"_s);
    tabFieldText = Named(new QWidget, u"tabFieldText"_s);
    mmoFieldText = Named(new QPlainTextEdit(tabFieldText), u"mmoFieldText"_s);
    (new QVBoxLayout(tabFieldText))->addWidget(mmoFieldText);
    pgcContent->addTab(tabFieldText, _("Field text content"));

    tabFieldScript = Named(new QWidget, u"tabFieldScript"_s);
    synFieldScript = Named(new QPlainTextEdit(tabFieldScript), u"synFieldScript"_s);
    QFont courier(u"Courier New"_s);
    courier.setStyleHint(QFont::Monospace);
    synFieldScript->setFont(courier);
    synFieldScript->setLineWrapMode(QPlainTextEdit::NoWrap);
    edtSearch = Named(new QLineEdit(tabFieldScript), u"edtSearch"_s);
    edtSearch->setPlaceholderText(_("[Enter string to search]"));
    btnSearch = Named(new QPushButton(_("Search (F3)"), tabFieldScript), u"btnSearch"_s);
    auto *searchRow = new QHBoxLayout;
    searchRow->addWidget(edtSearch, 1);
    searchRow->addWidget(btnSearch);
    auto *scriptColumn = new QVBoxLayout(tabFieldScript);
    scriptColumn->addWidget(synFieldScript, 1);
    scriptColumn->addLayout(searchRow);
    pgcContent->addTab(tabFieldScript, _("Field script content"));

    tabFieldFiles = Named(new QWidget, u"tabFieldFiles"_s);
    lbxFieldFiles = Named(new QListWidget(tabFieldFiles), u"lbxFieldFiles"_s);
    lbxFieldFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbxFieldFiles->setTextElideMode(Qt::ElideMiddle);
    lbxFieldFiles->setIconSize(QSize(16, 16));
    lylAddFile = MakeSpeedButton(tabFieldFiles, u"lylAddFile"_s, u"plus-circle"_s,
                                 _("Add some file(s) needed by your script"));
    lylRemoveFile = MakeSpeedButton(tabFieldFiles, u"lylRemoveFile"_s, u"trash-can-outline"_s,
                                    _("Remove the selected file(s) from the list"));
    auto *fileButtons = new QVBoxLayout;
    fileButtons->addWidget(lylAddFile);
    fileButtons->addWidget(lylRemoveFile);
    fileButtons->addStretch(1);
    auto *filesRow = new QHBoxLayout(tabFieldFiles);
    filesRow->addWidget(lbxFieldFiles, 1);
    filesRow->addLayout(fileButtons);
    pgcContent->addTab(tabFieldFiles, _("Additional script files"));

    auto *editorColumn = new QVBoxLayout(pnlEditor);
    editorColumn->setContentsMargins(0, 0, 0, 0);
    editorColumn->addWidget(lblFieldName);
    editorColumn->addWidget(edtFieldName);
    editorColumn->addWidget(lblFieldDescription);
    editorColumn->addWidget(edtFieldDescription);
    editorColumn->addWidget(rbtFieldType);
    editorColumn->addWidget(pgcContent, 1);

    lblSelectField = Named(
        new QLabel(_("Select a field in the list in order to edit it, or create a new field"),
                   this),
        u"lblSelectField"_s);
    lblSelectField->setWordWrap(true);
    lblSelectField->setAlignment(Qt::AlignCenter);

    btnOK = Named(new QPushButton(_("OK"), this), u"btnOK"_s);
    btnCancel = Named(new QPushButton(_("Cancel"), this), u"btnCancel"_s);
    btnInsert = Named(new QPushButton(_("Insert the selected field"), this), u"btnInsert"_s);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnInsert);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);

    auto *body = new QHBoxLayout;
    body->addWidget(pnlFields);
    body->addWidget(pnlEditor, 1);
    body->addWidget(lblSelectField, 1);
    auto *root = new QVBoxLayout(this);
    root->addLayout(body, 1);
    root->addLayout(buttons);

    // The three modes.
    if (SelectedField == kNewMarker) {
        btnOK->hide();
        btnInsert->setDefault(true);
    } else {
        btnInsert->hide();
        btnOK->setDefault(true);
        FSelectedField = SelectedField;
        // One field only: the library is out of sight and the editor takes the whole width.
        if (!SelectedField.isEmpty())
            pnlFields->hide();
    }
    // Push buttons in a dialog are auto-default and would take over Enter when focused. With that
    // switched off on these three, Enter stays with the default chosen above.
    btnInsert->setAutoDefault(false);
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);

    // currentRowChanged also fires when code adds, removes or selects rows; FUpdating keeps those
    // from loading a field in the middle of the change. Row -1 means no selection.
    connect(lbxFields, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!FUpdating && row >= 0 && row < int(FFields.size()))
            ShowField(FFields.at(row).get());
    });
    connect(edtFieldName, &QLineEdit::textChanged, this, [this] { edtFieldNameChange(); });
    connect(edtFieldDescription, &QLineEdit::textChanged, this,
            [this] { edtFieldDescriptionChange(); });
    // The two buttons exclude each other, so a change of type toggles this one whichever is
    // clicked; connecting the other too would run the handler twice.
    connect(rbtFieldTypeText, &QRadioButton::toggled, this, [this] { rbtFieldTypeClick(); });
    connect(mmoFieldText, &QPlainTextEdit::textChanged, this, [this] { mmoFieldTextChange(); });
    connect(synFieldScript, &QPlainTextEdit::textChanged, this,
            [this] { synFieldScriptChange(); });
    connect(lylNewField, &QToolButton::clicked, this, [this] { lylNewFieldClick(); });
    connect(lylDuplicateField, &QToolButton::clicked, this, [this] { lylDuplicateFieldClick(); });
    connect(lylDeleteField, &QToolButton::clicked, this, [this] { lylDeleteFieldClick(); });
    connect(lylAddFile, &QToolButton::clicked, this, [this] { lylAddFileClick(); });
    connect(lylRemoveFile, &QToolButton::clicked, this, [this] { lylRemoveFileClick(); });
    connect(lbxFieldFiles, &QListWidget::itemSelectionChanged, this,
            [this] { UpdateRemoveFileButton(); });
    connect(lbxFieldFiles, &QListWidget::itemDoubleClicked, this,
            [this] { lbxFieldFilesDblClick(); });
    connect(btnSearch, &QPushButton::clicked, this, [this] { btnSearchClick(); });
    auto *f3 = new QShortcut(QKeySequence(Qt::Key_F3), this);
    connect(f3, &QShortcut::activated, this, [this] {
        if (pgcContent->currentWidget() == tabFieldScript)
            btnSearchClick();
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnInsert, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { reject(); });
    AfterConstruction();
    // Typed names and dropped files, once every control is there.
    edtFieldName->installEventFilter(this);
    edtSearch->installEventFilter(this);
    pnlEditor->installEventFilter(this);

    FScriptMessage =
        _("Enter the field script here. This content will be inserted as is in your site.");
    // FSynEdit is the script box in use from here on: the plain one under Wine, elsewhere the one
    // that replaces it. The other methods read and fill the script through it, not through
    // synFieldScript.
    FSynEdit = IsRunningOnWine() ? synFieldScript : replaceMemoBySynEdit(this, synFieldScript);
    FSynEdit->setObjectName(u"FSynEdit"_s);

    resize(780, 540);
    LoadFormPlacement(this, &ProgramServices().Settings(), kSection);
    {
        TNKWaitCursor wait;
        LoadFields();
    }
    // Nothing is chosen yet: the hint stands in for the editor until FormActivate picks a field.
    ShowField(nullptr);
}

TQxDialogSiteFields::~TQxDialogSiteFields()
{
    SaveFormPlacement(this, &ProgramServices().Settings(), kSection);
}

// The list row is the index into FFields. Without a current row the result is null, which the
// handlers check before they touch a field.
TQxField *TQxDialogSiteFields::SelectedField() const
{
    const int row = lbxFields->currentRow();
    return row >= 0 && row < int(FFields.size()) ? FFields.at(row).get() : nullptr;
}

// Compares exactly, with case, unlike the ordering in AddField. Gives the first match, or -1.
int TQxDialogSiteFields::IndexOfField(const QString &AName) const
{
    for (int i = 0; i < int(FFields.size()); ++i)
        if (FFields.at(i)->Name == AName)
            return i;
    return -1;
}

void TQxDialogSiteFields::LoadFields()
{
    if (!FSite || !FSite->FXMLData)
        return;
    TXMLTag *fields = FSite->FXMLData->FindTag(u"site.fields"_s, true);
    for (const TXMLTag *element : fields->FindTags(u"field"_s)) {
        auto field = std::make_unique<TQxField>();
        field->Name = QxSettings::Get(element, kRowSiteField_Name);
        field->Description = QxSettings::Get(element, kRowSiteField_Description);
        // A field without a kind has its value in the text list (the site reads it so): shown
        // as a script it would lose that text on saving.
        const QString kind = QxSettings::Get(element, kRowSiteField_Kind);
        field->Kind = kind == u"text"_s || kind.isEmpty() ? TQxField::fkText : TQxField::fkScript;
        if (FSite->FSiteFieldTexts)
            field->Text = FSite->FSiteFieldTexts->GetSiteFieldValue(field->Name);
        if (FSite->FSiteFieldScripts)
            field->Script = FSite->FSiteFieldScripts->GetSiteFieldValue(field->Name);
        field->Files = QxSettings::Get(element, kRowSiteField_Files);
        AddField(std::move(field));
    }
}

// Takes ownership and returns a plain pointer that callers can give to ShowField. It stays valid
// when FFields grows, because the unique_ptrs move and the fields themselves do not.
TQxField *TQxDialogSiteFields::AddField(std::unique_ptr<TQxField> AField)
{
    // The list is kept in name order.
    int row = 0;
    // Stops at the first name that sorts after the new one: BETA put among ALPHA and GAMMA passes
    // ALPHA and gets row 1. An equal name is passed too, so it comes before the newcomer.
    while (row < int(FFields.size()) &&
           QString::compare(FFields.at(row)->Name, AField->Name, Qt::CaseInsensitive) <= 0)
        ++row;
    TQxField *field = AField.get();
    // Held across both insertions: a row signal in between would find the two lists out of step.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    FFields.insert(FFields.begin() + row, std::move(AField));
    lbxFields->insertItem(row, QString());
    UpdateFieldItem(row);
    return field;
}

// The field starts as text but carries a script as well, so changing its type shows a starting
// content instead of an empty box. It counts as changed from the start, which colours it red and
// makes cancelling ask.
TQxField *TQxDialogSiteFields::NewField(const QString &AName, const QString &AScript)
{
    auto field = std::make_unique<TQxField>();
    field->Name = AName;
    field->Kind = TQxField::fkText;
    field->Text = _("Enter your field text here");
    field->Script = AScript;
    field->State = TQxField::fsChanged;
    return AddField(std::move(field));
}

void TQxDialogSiteFields::UpdateFieldItem(int row)
{
    QListWidgetItem *item = lbxFields->item(row);
    // item() gives null for a row outside the list, -1 included, so a call without a current row
    // ends here.
    if (!item || row >= int(FFields.size()))
        return;
    const TQxField &field = *FFields.at(row);
    item->setText(field.Name);
    item->setIcon(field.Kind == TQxField::fkScript ? ProgramIcon(u"xml"_s) : NoIcon());
    // An unchanged field has the role cleared, which gives the entry back the palette's own colour
    // instead of a fixed one.
    if (field.State == TQxField::fsChanged)
        item->setForeground(QColor(Qt::red));
    else
        item->setData(Qt::ForegroundRole, QVariant());
}

void TQxDialogSiteFields::showEvent(QShowEvent *event)
{
    TQxCustomDialog::showEvent(event);
    if (!FActivated) {
        FActivated = true;
        // After the dialog is on screen, so that a question about a missing field stands over
        // it.
        QMetaObject::invokeMethod(this, [this] { FormActivate(); }, Qt::QueuedConnection);
    }
}

// The second half of the opening, run from the event queue: it offers to create a missing field
// and then puts a field in the editor.
void TQxDialogSiteFields::FormActivate()
{
    if (!FSelectedField.isEmpty() && IndexOfField(FSelectedField) < 0) {
        if (qxMessageDlg(FormatText(_("The field \"%s\" doesn't exists, do you want to create it ?"),
                                    FSelectedField),
                         mtConfirmation, TQxMsgDlgButtons::YesNo) == mrYes)
            NewField(FSelectedField,
                     u"<!-- "_s + FScriptMessage + u"\r\n\r\n//-->"_s);
    }
    // Looked up again, since the field may just have been created. With no name asked for, the
    // first field of the list is shown, or the hint if the library is empty.
    const int index = IndexOfField(FSelectedField);
    if (index >= 0)
        ShowField(FFields.at(index).get());
    else
        ShowField(FFields.empty() ? nullptr : FFields.front().get());
}

// Makes AField the current row and fills the editor from it; null, or a field not in FFields,
// shows the hint instead. FUpdating is held throughout, because filling the boxes fires the same
// signals as typing and would mark the field as changed.
void TQxDialogSiteFields::ShowField(TQxField *AField)
{
    const QScopedValueRollback<bool> updating(FUpdating, true);
    int row = -1;
    for (int i = 0; i < int(FFields.size()); ++i)
        if (FFields.at(i).get() == AField)
            row = i;
    // The row is set before the boxes are filled: FillFileList finds its field through the current
    // row.
    lbxFields->setCurrentRow(row);
    if (row < 0) {
        lbxFields->clearSelection();
        pnlEditor->hide();
        lblSelectField->show();
        // The editor's hook reads its result from this box, so no field must leave no name.
        edtFieldName->clear();
    } else {
        edtFieldName->setText(AField->Name);
        edtFieldDescription->setText(AField->Description);
        rbtFieldTypeText->setChecked(AField->Kind == TQxField::fkText);
        rbtFieldTypeScript->setChecked(AField->Kind == TQxField::fkScript);
        UpdateContentTabs();
        SetEditorText(FSynEdit, AField->Script);
        SetEditorText(mmoFieldText, AField->Text);
        FillFileList();
        pnlEditor->show();
        lblSelectField->hide();
    }
    lylDeleteField->setEnabled(row >= 0);
    lylDuplicateField->setEnabled(row >= 0);
    // Each field opens on its content page, even if the file page was open for the one before.
    pgcContent->setCurrentWidget(rbtFieldTypeScript->isChecked() ? tabFieldScript : tabFieldText);
}

void TQxDialogSiteFields::UpdateContentTabs()
{
    const bool script = rbtFieldTypeScript->isChecked();
    // Taken before the tabs change, because hiding the current tab makes the tab widget move to
    // another by itself.
    const bool textWasActive = pgcContent->currentWidget() == tabFieldText;
    pgcContent->setTabVisible(pgcContent->indexOf(tabFieldScript), script);
    pgcContent->setTabVisible(pgcContent->indexOf(tabFieldFiles), script);
    pgcContent->setTabVisible(pgcContent->indexOf(tabFieldText), !script);
    // For a script the page moves only when the text page was or is current, so an open file page
    // stays open.
    if (!script)
        pgcContent->setCurrentWidget(tabFieldText);
    else if (textWasActive || pgcContent->currentWidget() == tabFieldText)
        pgcContent->setCurrentWidget(tabFieldScript);
}

void TQxDialogSiteFields::FillFileList()
{
    lbxFieldFiles->clear();
    const TQxField *field = SelectedField();
    if (field) {
        for (const QString &path : SplitFieldFiles(field->Files)) {
            // The entry shows where the file goes below the output folder, such as
            // _fields/menu.js, while the full source path is kept as item data for removing or
            // opening it.
            auto *item = new QListWidgetItem(u"_fields/"_s + FieldFileName(path), lbxFieldFiles);
            item->setData(Qt::UserRole, path);
            item->setToolTip(path);
            // A source that is gone is not copied on saving: the user sees it at once.
            if (!QFileInfo(path).isFile()) {
                item->setForeground(QColor(Qt::red));
                item->setIcon(ProgramIcon(u"close-circle"_s));
            } else {
                item->setIcon(NoIcon());
            }
        }
    }
    UpdateRemoveFileButton();
}

void TQxDialogSiteFields::UpdateRemoveFileButton()
{
    lylRemoveFile->setEnabled(!lbxFieldFiles->selectedItems().isEmpty());
}

// AField must be the selected field, because the entry repainted is the current row; the callers
// here pass SelectedField(). The mark is not taken back when a value returns to what it was.
void TQxDialogSiteFields::Changed(TQxField *AField)
{
    AField->State = TQxField::fsChanged;
    const int row = lbxFields->currentRow();
    const QScopedValueRollback<bool> updating(FUpdating, true);
    UpdateFieldItem(row);
}

bool TQxDialogSiteFields::AnyChanged() const
{
    return std::any_of(FFields.cbegin(), FFields.cend(),
                       [](const auto &f) { return f->State == TQxField::fsChanged; });
}

bool TQxDialogSiteFields::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edtFieldName && event->type() == QEvent::KeyPress) {
        // Names are typed in upper case; other characters never reach the box.
        auto *key = static_cast<QKeyEvent *>(event);
        const QString text = key->text();
        // Combinations with Ctrl, Alt or Meta go through, so shortcuts such as paste still work;
        // what they bring in is cleaned by edtFieldNameChange.
        const bool command =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        // Backspace, arrows and the like carry no printable text and pass on to the box.
        if (!command && text.size() == 1 && text.at(0).isPrint()) {
            // insert() replaces a selection as typing would and fires textChanged, so the field
            // gets its name by the usual path: typing b over a selected A gives B.
            if (IsFieldNameChar(text.at(0)))
                edtFieldName->insert(text.toUpper());
            return true;
        }
    }
    if (watched == edtSearch && event->type() == QEvent::KeyPress) {
        // Enter searches again; it must not reach the dialog's default button, which closes it.
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            btnSearchClick();
            return true;
        }
    }
    const QEvent::Type type = event->type();
    if (watched == pnlEditor &&
        (type == QEvent::DragEnter || type == QEvent::DragMove || type == QEvent::Drop)) {
        const bool filesShown = pgcContent->currentWidget() == tabFieldFiles &&
                                rbtFieldTypeScript->isChecked();
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *drag = static_cast<QDropEvent *>(event);
            if (filesShown && drag->mimeData()->hasUrls()) {
                drag->acceptProposedAction();
                return true;
            }
            drag->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto *drop = static_cast<QDropEvent *>(event);
            QStringList paths;
            // Links that are not local files have no path to copy from and are passed over.
            for (const QUrl &url : drop->mimeData()->urls())
                if (url.isLocalFile())
                    paths << url.toLocalFile();
            DropFiles(paths);
            drop->acceptProposedAction();
            return true;
        }
    }
    return TQxCustomDialog::eventFilter(watched, event);
}

void TQxDialogSiteFields::edtFieldNameChange()
{
    TQxField *field = SelectedField();
    if (FUpdating || !field)
        return;
    // Catches what the key filter does not see, such as pasted text.
    const QString clean = CleanFieldName(edtFieldName->text());
    if (clean != edtFieldName->text()) {
        // setText fires this handler again; FUpdating ends that inner call at once, and the name
        // is stored once below.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        edtFieldName->setText(clean);
    }
    // A renamed field keeps its row, since the order is settled on insertion only.
    field->Name = clean;
    Changed(field);
}

void TQxDialogSiteFields::edtFieldDescriptionChange()
{
    TQxField *field = SelectedField();
    if (FUpdating || !field)
        return;
    field->Description = edtFieldDescription->text();
    Changed(field);
}

void TQxDialogSiteFields::rbtFieldTypeClick()
{
    TQxField *field = SelectedField();
    if (FUpdating || !field)
        return;
    // The text and the script both stay in the field while the dialog is open, so switching back
    // finds the former content. btnOKClick stores the one that fits the type.
    field->Kind = rbtFieldTypeScript->isChecked() ? TQxField::fkScript : TQxField::fkText;
    Changed(field);
    const QScopedValueRollback<bool> updating(FUpdating, true);
    UpdateContentTabs();
}

void TQxDialogSiteFields::mmoFieldTextChange()
{
    TQxField *field = SelectedField();
    if (FUpdating || !field)
        return;
    field->Text = EditorText(mmoFieldText);
    Changed(field);
}

void TQxDialogSiteFields::synFieldScriptChange()
{
    TQxField *field = SelectedField();
    if (FUpdating || !field)
        return;
    field->Script = EditorText(FSynEdit);
    Changed(field);
}

void TQxDialogSiteFields::lylNewFieldClick()
{
    // The names in use go along so that the new field gets a free one. Its script begins as an
    // HTML comment, ready should the type be changed.
    QStringList names;
    for (const auto &f : FFields)
        names << f->Name;
    ShowField(NewField(FreeFieldName(names, _("NEW_FIELD"), true),
                       u"<!-- "_s + FScriptMessage + u" //-->\r\n\r\n"_s));
}

void TQxDialogSiteFields::lylDuplicateFieldClick()
{
    const TQxField *source = SelectedField();
    if (!source)
        return;
    QStringList names;
    for (const auto &f : FFields)
        names << f->Name;
    // Copies the kind, both contents, the comment and the file list; name and state are then set
    // anew. The copy refers to the same source files.
    auto copy = std::make_unique<TQxField>(*source);
    copy->Name = FreeFieldName(names, source->Name, false);
    copy->State = TQxField::fsChanged;
    ShowField(AddField(std::move(copy)));
}

void TQxDialogSiteFields::lylDeleteFieldClick()
{
    const TQxField *field = SelectedField();
    if (!field)
        return;
    if (qxMessageDlg(FormatText(_("Delete field \"%s\" ?"), field->Name), mtWarning,
                     TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    const int row = lbxFields->currentRow();
    {
        // takeItem changes the current row and fires its signal while FFields still holds the
        // deleted field; FUpdating holds that back until both lists agree.
        const QScopedValueRollback<bool> updating(FUpdating, true);
        delete lbxFields->takeItem(row);
        FFields.erase(FFields.begin() + row);
    }
    // The field that moves up into the row is shown next, or else the new last one. Of three
    // fields, deleting row 0 shows row 0 again, while deleting row 2 gives min(2, 1), which is row
    // 1.
    if (FFields.empty())
        ShowField(nullptr);
    else
        ShowField(FFields.at(std::min(row, int(FFields.size()) - 1)).get());
}

// Adds one path to the selected field without marking or repainting it; callers do that once
// through FilesChanged after their last path. A Reserved name is reported and an Invalid path
// skipped silently, and both leave the field's files as they were.
void TQxDialogSiteFields::AddFieldFilePath(const QString &path)
{
    TQxField *field = SelectedField();
    if (!field)
        return;
    QStringList files = SplitFieldFiles(field->Files);
    switch (AddFieldFile(files, path)) {
    case TQxFieldFileAdd::Reserved:
        qxMessageDlg(FormatText(_("\"%s\" since is a reserved Zanvo file name."),
                                FieldFileName(path)),
                     mtError, TQxMsgDlgButtons::OK);
        return;
    case TQxFieldFileAdd::Invalid:
        return;
    case TQxFieldFileAdd::Added:
    case TQxFieldFileAdd::Replaced:
        break;
    }
    field->Files = JoinFieldFiles(files);
}

void TQxDialogSiteFields::FilesChanged()
{
    if (TQxField *field = SelectedField()) {
        Changed(field);
        FillFileList();
    }
}

void TQxDialogSiteFields::lylAddFileClick()
{
    if (!SelectedField())
        return;
    TCustomIniFile &settings = ProgramServices().Settings();
    QFileDialog dialog(this, _("Select file(s) needed to run your script"),
                       settings.ReadString(kSection, u"LastFileDir"_s, QString()));
    dialog.setObjectName(u"dlgAddFile"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QStringList chosen = dialog.selectedFiles();
    // The folder of the first chosen file is where the next selection starts, also when the dialog
    // is opened again.
    settings.WriteString(kSection, u"LastFileDir"_s, QFileInfo(chosen.constFirst()).absolutePath());
    for (const QString &path : chosen)
        AddFieldFilePath(path);
    FilesChanged();
}

void TQxDialogSiteFields::DropFiles(const QStringList &paths)
{
    if (!SelectedField() || pgcContent->currentWidget() != tabFieldFiles)
        return;
    // isFile is false for folders and for paths that do not exist, so neither is attached.
    for (const QString &path : paths)
        if (QFileInfo(path).isFile())
            AddFieldFilePath(path);
    FilesChanged();
}

void TQxDialogSiteFields::lylRemoveFileClick()
{
    TQxField *field = SelectedField();
    const QList<QListWidgetItem *> selected = lbxFieldFiles->selectedItems();
    if (!field || selected.isEmpty())
        return;
    // The paths are copied out of the items, because FilesChanged clears the list and deletes
    // them.
    QStringList paths;
    for (const QListWidgetItem *item : selected)
        paths << item->data(Qt::UserRole).toString();
    const QString question =
        paths.size() == 1 ? FormatText(_("Remove \"%s\" ?"), paths.constFirst())
                          : FormatText(_("Remove these files ?") + u"\n\n%s"_s, paths.join(u'\n'));
    if (qxMessageDlg(question, mtConfirmation, TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    QStringList files = SplitFieldFiles(field->Files);
    // removeOne takes one occurrence for each selected row, so a path listed twice keeps its other
    // entry.
    for (const QString &path : paths)
        files.removeOne(path);
    field->Files = JoinFieldFiles(files);
    FilesChanged();
}

// The target of the copying in btnOKClick: "D:/site" and "D:/site/" both give "D:/site/_fields/".
// The result is empty without a site or an output folder, and btnOKClick then copies nothing.
QString TQxDialogSiteFields::FieldsFolder() const
{
    if (!FSite || FSite->FDirOutput.isEmpty())
        return QString();
    QString folder = FSite->FDirOutput;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + u"_fields/"_s;
}

void TQxDialogSiteFields::lbxFieldFilesDblClick()
{
    const QListWidgetItem *item = lbxFieldFiles->currentItem();
    if (!item)
        return;
    QString path = item->data(Qt::UserRole).toString();
    // When the source is gone, the copy in the output folder is tried instead; the check at the
    // end opens nothing if that is missing too.
    if (!QFileInfo(path).isFile()) {
        const QString name = FieldFileName(path);
        path = name.isEmpty() || !FSite ? QString() : FieldsFolder() + name;
    }
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TQxDialogSiteFields::btnSearchClick()
{
    const QString needle = edtSearch->text();
    if (needle.isEmpty())
        return;
    const QString script = FSynEdit->toPlainText();
    const QTextCursor cursor = FSynEdit->textCursor();
    // A match is left selected, so starting at the selection's end makes repeated searches move
    // on. For var in "var a; var b" the first match is at 0, the next search starts at 3 and finds
    // 7, and the one from 10 finds nothing and wraps to 0.
    const int from = cursor.selectionEnd();
    qsizetype found = script.indexOf(needle, from, Qt::CaseSensitive);
    if (found < 0 && from > 0)
        found = script.indexOf(needle, 0, Qt::CaseSensitive);
    if (found < 0)
        return;
    QTextCursor match(FSynEdit->document());
    // A line break is one character both in toPlainText and in the document, so the index can be
    // used as it is. The first setPosition places the anchor, the second extends the selection
    // over the match.
    match.setPosition(int(found));
    match.setPosition(int(found + needle.size()), QTextCursor::KeepAnchor);
    FSynEdit->setTextCursor(match);
    FSynEdit->setFocus();
}

// Saves and closes; false means that a duplicate name kept the dialog open. The names are checked
// before anything is written, so a refused OK leaves the site as it was.
bool TQxDialogSiteFields::btnOKClick()
{
    QStringList names;
    for (const auto &f : FFields)
        names << f->Name;
    const int duplicate = FirstDuplicateFieldName(names);
    if (duplicate >= 0) {
        qxMessageDlg(FormatText(_("A field is already named \"%s\"."), names.at(duplicate)),
                     mtError, TQxMsgDlgButtons::OK);
        ShowField(FFields.at(duplicate).get());
        edtFieldName->setFocus();
        setResult(mrNone);
        return false;
    }
    if (!FSite || !FSite->FXMLData) {
        done(mrOK);
        return true;
    }
    TQxSite &site = *FSite;
    TQxFieldFilesCopy copies;
    {
        // The enclosing block ends the wait cursor before the messages below are shown.
        TNKWaitCursor wait;
        // The tag is removed and built anew, so deleted and renamed fields leave nothing behind;
        // the two value lists are emptied below for the same reason.
        site.FXMLData->DeleteTag(u"site.fields"_s);
        TXMLTag *fields = site.FXMLData->FindTag(u"site.fields"_s, true);
        if (!site.FSiteFieldTexts)
            site.FSiteFieldTexts = std::make_unique<TQxSiteFieldList>(&site);
        if (!site.FSiteFieldScripts)
            site.FSiteFieldScripts = std::make_unique<TQxSiteFieldList>(&site);
        site.FSiteFieldTexts->FEntries.clear();
        site.FSiteFieldScripts->FEntries.clear();
        QStringList sources;
        for (const auto &f : FFields) {
            TXMLTag *element = fields->AddChild(u"field"_s);
            const bool script = f->Kind == TQxField::fkScript;
            QxSettings::Write(element, kRowSiteField_Name, f->Name);
            QxSettings::Write(element, kRowSiteField_Description, f->Description);
            QxSettings::Write(element, kRowSiteField_Kind, script ? u"script"_s : u"text"_s);
            QxSettings::Write(element, kRowSiteField_Files, f->Files);
            // Each name is set in both lists, with an empty value in the one that does not match
            // its kind. Content left over from a former type is dropped here.
            site.FSiteFieldScripts->SetSiteFieldValue(f->Name, script ? f->Script : QString());
            site.FSiteFieldTexts->SetSiteFieldValue(f->Name, script ? QString() : f->Text);
            // Files are collected from text fields as well, since a field keeps its list when its
            // type changes.
            sources << SplitFieldFiles(f->Files);
        }
        if (!FieldsFolder().isEmpty())
            copies = CopyFieldFiles(sources, FieldsFolder());
        site.SetModified(true);
        site.FSiteFieldModified = true;
    }
    for (const QString &path : std::as_const(copies.failed))
        LogEvent(u"[FIELDS] cannot copy \""_s + path + u"\" to \""_s + FieldsFolder() + u'"');
    // The library is saved; what could not reach the output folder is told, not hidden.
    QString problems;
    if (!copies.missing.isEmpty())
        problems += _("These attached files were not found and were not copied:") + u"\n"_s +
                    copies.missing.join(u'\n');
    if (!copies.failed.isEmpty()) {
        if (!problems.isEmpty())
            problems += u"\n\n"_s;
        problems += _("These attached files could not be copied into the site's output folder:") +
                    u"\n"_s + copies.failed.join(u'\n');
    }
    if (!problems.isEmpty())
        qxMessageDlg(problems, mtWarning, TQxMsgDlgButtons::OK);
    done(mrOK);
    return true;
}

// Also reached by Esc and the window's close button, which QDialog sends here. After Yes the
// return fits both outcomes of btnOKClick: it has closed the dialog, or a duplicate name keeps it
// open. Any other answer discards the working copy.
void TQxDialogSiteFields::reject()
{
    if (AnyChanged()) {
        if (qxMessageDlg(_("Save changes ?"), mtWarning, TQxMsgDlgButtons::YesNo) == mrYes) {
            btnOKClick();
            return;
        }
    }
    TQxCustomDialog::reject();
}

void InstallSiteFieldsDialog()
{
    // The name is taken from the box after closing, so a field renamed or chosen in the dialog
    // comes back under its final name. It is filled after a cancel too, so the caller has to look
    // at ModalResult.
    EditorHooks().DialogSiteFields = [](const TQxDialogSiteFieldsArgs &args) {
        TQxDialogSiteFieldsResult result;
        TQxDialogSiteFields dialog(args.AOwner, args.AFieldName);
        result.ModalResult = ExecModal(dialog);
        result.edtFieldName = dialog.edtFieldName->text();
        return result;
    };
}
