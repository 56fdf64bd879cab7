// The panel of a form paragraph: its list of fields with their kinds, the sentence on where the
// submitted data go, the personal-data consent mark and the layout boxes, and the handlers that
// add, edit, remove and order the fields, set how the form is sent and its consent status.

#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxFormFieldList.h"

#include "SharedUni/sNKXML.h"
#include "app/fqxDialogSME.h"
#include "app/sNKLabel.h"
#include "app/uqxDataModule.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaFormPreset.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScopedValueRollback>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

// The web help link of the personal-data consent of forms.
constexpr int kLinkGDPRHelp = 75;
// Side in pixels of the icons that MakeImage draws beside the hint.
constexpr int kIconSize = 16;

// Converts the UTF-8 text and nothing more; it doesn't look up a translation.
QString E(const char *text)
{
    return QString::fromUtf8(text);
}

// Makes a flat icon button owned by its parent. A null hint leaves it without a tooltip, and only
// a button with a caption switches to showing text beside its icon.
QToolButton *MakeImageButton(QWidget *parent, const QString &name, const QString &icon,
                             const char *hint, const char *caption = nullptr)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setIcon(ProgramIcon(icon));
    if (hint)
        button->setToolTip(E(hint));
    if (caption) {
        button->setText(E(caption));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    }
    return button;
}

QLabel *MakeImage(QWidget *parent, const QString &name, const QString &icon)
{
    auto *image = new QLabel(parent);
    image->setObjectName(name);
    image->setPixmap(ProgramIcon(icon).pixmap(kIconSize, kIconSize));
    return image;
}

QCheckBox *MakeCheck(QWidget *parent, const QString &name, const char *caption)
{
    auto *check = new QCheckBox(E(caption), parent);
    check->setObjectName(name);
    return check;
}

// Reads back the field's address that LoadFormFields stored in column 0 of the row. The row
// doesn't own the field, so the pointer is good only as long as the field stays in the form; the
// list has to be rebuilt after a field goes. No row gives null, which the callers take as "nothing
// selected".
TXMLTag *FieldOf(const QTreeWidgetItem *line)
{
    return line ? reinterpret_cast<TXMLTag *>(line->data(0, Qt::UserRole).value<quintptr>())
                : nullptr;
}

} // namespace

// Creates the panel's widgets and connects them, without reading the paragraph; LoadFormFields
// fills them in. The layout must already belong to a widget, since that widget becomes the parent
// of what is made here. The field list, NKLabel35 and sbtParaFormWidth must exist beforehand, as
// they are only placed and connected.
void TQxFrameBrick::BuildFormPanel(QVBoxLayout *body)
{
    QWidget *p = body->parentWidget();
    // The consent mark and its label; every one of them opens the consent's help or dialog.
    pnlGDPR = new QFrame(p);
    pnlGDPR->setObjectName(u"pnlGDPR"_s);
    auto *consent = new QHBoxLayout(pnlGDPR);
    consent->setContentsMargins(0, 0, 0, 0);
    consent->setSpacing(4);
    imgGDPRHelp = MakeImageButton(pnlGDPR, u"imgGDPRHelp"_s, u"information"_s, N_("Help"));
    imgGDPRok = MakeImageButton(pnlGDPR, u"imgGDPRok"_s, u"check-bold"_s, nullptr);
    imgGDPRko = MakeImageButton(pnlGDPR, u"imgGDPRko"_s, u"close"_s, nullptr);
    imgGDPRWarning = MakeImageButton(pnlGDPR, u"imgGDPRWarning"_s, u"alert"_s, nullptr);
    for (QToolButton *image : {imgGDPRHelp, imgGDPRok, imgGDPRko, imgGDPRWarning}) {
        image->setCursor(Qt::PointingHandCursor);
        // The marks start hidden because which one applies depends on the form; LoadFormFields
        // decides it on each load.
        image->hide();
        consent->addWidget(image);
        connect(image, &QToolButton::clicked, this, [this] { imgGDPRHelpClick(); });
    }
    // Label and width button move into the frame, so showing or hiding pnlGDPR takes them along.
    NKLabel35->setParent(pnlGDPR);
    consent->addWidget(NKLabel35);
    consent->addStretch(1);
    sbtParaFormWidth->setParent(pnlGDPR);
    consent->addWidget(sbtParaFormWidth);
    body->addWidget(pnlGDPR);
    connect(NKLabel35, &TNKLabel::Clicked, this, [this] { imgGDPRHelpClick(); });

    lvwFormFields->setHeaderHidden(false);
    lvwFormFields->setHeaderLabels({E(N_("Field")), E(N_("Type"))});
    // The rows are only a view of the form's XML, and text typed into a cell would be lost at the
    // next rebuild. A double click opens the field dialog instead.
    lvwFormFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvwFormFields->setSelectionBehavior(QAbstractItemView::SelectRows);
    body->addWidget(lvwFormFields);
    // This signal also fires while LoadFormFields clears and refills the list. The handler only
    // looks at the current row, and LoadFormFields calls it once more when the selection is final.
    connect(lvwFormFields, &QTreeWidget::currentItemChanged, this,
            [this] { lvsFormFieldsChange(); });
    connect(lvwFormFields, &QTreeWidget::itemDoubleClicked, this,
            [this] { lvsFormFieldsDblClick(); });

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(2);
    sbtParaFormAddField =
        MakeImageButton(p, u"sbtParaFormAddField"_s, u"plus-circle-outline"_s, N_("New field"));
    sbtParaFormFieldEdit =
        MakeImageButton(p, u"sbtParaFormFieldEdit"_s, u"pencil-outline"_s, N_("Edit field"));
    sbtParaFormFieldDel =
        MakeImageButton(p, u"sbtParaFormFieldDel"_s, u"trash-can-outline"_s, N_("Remove field"));
    sbtParaFormFieldMoveUp =
        MakeImageButton(p, u"sbtParaFormFieldMoveUp"_s, u"arrow-up-bold"_s, N_("Move up"));
    sbtParaFormFieldMoveDown =
        MakeImageButton(p, u"sbtParaFormFieldMoveDown"_s, u"arrow-down-bold"_s, N_("Move down"));
    sbtParaFormSettings = MakeImageButton(p, u"sbtParaFormSettings"_s, u"email-fast-outline"_s,
                                          N_("Form action"), N_("Form action"));
    for (QToolButton *button : {sbtParaFormAddField, sbtParaFormFieldEdit, sbtParaFormFieldDel,
                                sbtParaFormFieldMoveUp, sbtParaFormFieldMoveDown})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(sbtParaFormSettings);
    body->addLayout(buttons);
    connect(sbtParaFormAddField, &QToolButton::clicked, this, [this] { btnFormAddFieldClick(); });
    connect(sbtParaFormFieldEdit, &QToolButton::clicked, this, [this] { btnFormEditFieldClick(); });
    connect(sbtParaFormFieldDel, &QToolButton::clicked, this,
            [this] { btnFormRemoveFieldClick(); });
    connect(sbtParaFormFieldMoveUp, &QToolButton::clicked, this, [this] { imgFieldMoveUpClick(); });
    connect(sbtParaFormFieldMoveDown, &QToolButton::clicked, this,
            [this] { imgFieldMoveDownClick(); });
    connect(sbtParaFormSettings, &QToolButton::clicked, this, [this] { btnFormSettingsClick(); });
    BindDialogControl(sbtParaFormAddField, &TQxEditorHooks::DialogFormField);
    BindDialogControl(sbtParaFormFieldEdit, &TQxEditorHooks::DialogFormField);
    BindDialogControl(sbtParaFormSettings, &TQxEditorHooks::DialogFormSettings);

    auto *hint = new QHBoxLayout;
    hint->setSpacing(4);
    // The two icons stand for the two outcomes of the submit hint; LoadFormFields shows one and
    // hides the other.
    imgFormAction = MakeImage(p, u"imgFormAction"_s, u"check-bold"_s);
    imgFormWarning = MakeImage(p, u"imgFormWarning"_s, u"information"_s);
    imgFormWarning->hide();
    lblFormHint = new QLabel(p);
    lblFormHint->setObjectName(u"lblFormHint"_s);
    lblFormHint->setWordWrap(true);
    hint->addWidget(imgFormAction, 0, Qt::AlignTop);
    hint->addWidget(imgFormWarning, 0, Qt::AlignTop);
    hint->addWidget(lblFormHint, 1);
    body->addLayout(hint);

    chkParaFormCenter = MakeCheck(p, u"chkParaFormCenter"_s, N_("Center"));
    chkParaFormLabelHint =
        MakeCheck(p, u"chkParaFormLabelHint"_s, N_("Show hint text below fields"));
    chkParaFormLabelPos = MakeCheck(p, u"chkParaFormLabelPos"_s, N_("Show labels next to fields"));
    for (QCheckBox *check : {chkParaFormCenter, chkParaFormLabelHint, chkParaFormLabelPos})
        body->addWidget(check);
    // The boxes are connected to clicked, which Qt emits for the user's action but not for
    // setChecked. LoadFormFields can therefore set them without writing the values back into the
    // form.
    connect(chkParaFormCenter, &QCheckBox::clicked, this, [this] { chkParaFormCenterClick(); });
    connect(chkParaFormLabelHint, &QCheckBox::clicked, this,
            [this] { chkParaFormLabelHintClick(); });
    connect(chkParaFormLabelPos, &QCheckBox::clicked, this, [this] { chkParaFormLabelPosClick(); });
}

// Rebuilds the list and the marks around it from the XML. With ASelect the row of that field is
// selected, as after adding or moving; without it the selection stays at its former position. It
// has to run after each change to the set or order of the fields, since the rows hold addresses of
// the field elements.
void TQxFrameBrick::LoadFormFields(TXMLTag *ASelect)
{
    if (!FBrickVal || !FTopic || !FTopic->FParentSite)
        return;
    TQxSite &site = *FTopic->FParentSite;
    // Handlers that test FUpdating return at once while the list is rebuilt. The former value
    // comes back on exit, so a call from inside a larger load doesn't end that load's guard early.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    QTreeWidgetItem *current = lvwFormFields->currentItem();
    // The position has to be taken before clear(), which deletes the rows and the current item
    // with them.
    const int remembered = current ? lvwFormFields->indexOfTopLevelItem(current) : -1;
    lvwFormFields->clear();
    TXMLTag *form = ObjectElement(u"form"_s);
    // A file field needs the form-to-mail service: without it the row is red.
    const bool form2mail = site.UseISForm2mailForTopics();
    QTreeWidgetItem *selected = nullptr;
    for (TXMLTag *field : FormFields(form)) {
        const TQxFormFieldRow row = FormFieldRow(site, field);
        auto *line = new QTreeWidgetItem(lvwFormFields, {row.Caption, row.TypeText});
        line->setIcon(0, ProgramIcon(ILFieldTypes.value(row.Icon)));
        // FieldOf reads this value back, so the type and the role have to stay the same in both
        // places.
        line->setData(0, Qt::UserRole, QVariant::fromValue(quintptr(field)));
        // Required fields stand out in bold in both columns.
        if (QxSettings::Get(field, kRowForm_FieldRequired)) {
            QFont font = line->font(0);
            font.setBold(true);
            for (int column : {0, 1})
                line->setFont(column, font);
        }
        if (!form2mail && QxSettings::Get(field, kRowForm_FieldType) == u"file"_s) {
            for (int column : {0, 1})
                line->setForeground(column, QColor(Qt::red));
        }
        if (field == ASelect)
            selected = line;
    }
    const int count = lvwFormFields->topLevelItemCount();
    // The position is cut to the last row. With three fields and the last one removed, remembered
    // is 2 and count is 2, so row 1 is selected. After removing a field from the middle, the one
    // that moved up into its place is selected.
    if (!ASelect && remembered >= 0 && count > 0)
        selected = lvwFormFields->topLevelItem(qMin(remembered, count - 1));
    lvwFormFields->setCurrentItem(selected);
    // Without a row to select, the leftover selection is cleared too, and lvsFormFieldsChange then
    // disables the edit and remove buttons.
    if (!selected)
        lvwFormFields->clearSelection();
    lvsFormFieldsChange();

    const TQxFormSubmitHint hint = FormSubmitHint(site, form);
    imgFormAction->setVisible(!hint.Warning);
    imgFormWarning->setVisible(hint.Warning);
    lblFormHint->setText(hint.Text);
    // The ready look keeps the style's own text colour.
    lblFormHint->setStyleSheet(hint.Warning ? u"color: #ff0000;"_s : QString());

    const TQxFormConsentMark mark = FormConsentMark(site, FBrickVal);
    // All four are hidden first, since the mark of the previous load may differ from the one
    // chosen now.
    for (QToolButton *image : {imgGDPRok, imgGDPRWarning, imgGDPRHelp, imgGDPRko})
        image->hide();
    if (mark == TQxFormConsentMark::Help)
        imgGDPRHelp->show();
    else if (mark == TQxFormConsentMark::Compliant)
        imgGDPRok->show();
    else
        imgGDPRWarning->show();

    if (selected)
        lvwFormFields->scrollToItem(selected);
    // A paragraph may have no form element, and the boxes then show as unticked.
    chkParaFormCenter->setChecked(form && QxSettings::Get(form, kRowForm_Centered));
    chkParaFormLabelHint->setChecked(form && QxSettings::Get(form, kRowForm_HintPosition) ==
                                                 u"afterfield"_s);
    // A form that never chose keeps its labels above, as the page shows them.
    chkParaFormLabelPos->setChecked(form &&
                                    QxSettings::Get(form, kRowForm_LabelsPosition) == u"aside"_s);
}

void TQxFrameBrick::lvsFormFieldsChange()
{
    // Edit and remove need a current row; adding works without one and puts the field at the end
    // of the list.
    const bool any = lvwFormFields->currentItem() != nullptr;
    sbtParaFormFieldEdit->setEnabled(any);
    sbtParaFormFieldDel->setEnabled(any);
}

void TQxFrameBrick::lvsFormFieldsDblClick()
{
    // Without a current row, btnFormEditFieldClick would beep and show its message.
    if (lvwFormFields->currentItem())
        btnFormEditFieldClick();
}

// Lets the user fill in a field outside the form, takes it over on confirmation and moves it
// behind the selected one. Depending on the kinds of field involved, the page is then reloaded or
// only the paragraph is refreshed.
void TQxFrameBrick::btnFormAddFieldClick()
{
    if (FUpdating || !FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    TQxSite &site = *FTopic->FParentSite;
    TXMLTag *form = FBrickVal->FindTag(u"form"_s, true);
    // Noted before the dialog, so that the decision at the end covers both a form that already had
    // a date field and one that has just got its first.
    const bool hadDate = FormHasDateField(form);
    TQxDialogFormFieldArgs args;
    args.AOwner = this;
    args.Caption = _("New Form Field");
    args.bUseISForm2mail = site.UseISForm2mailForTopics();
    // 2 has the editor refuse a second file field.
    args.UploadFieldAccepted = FormHasFileField(form) ? 2 : 1;
    args.FFormFields = FormFields(form);
    // The editor fills a field of its own; it joins the form only when confirmed.
    TXMLTag scratch;
    args.formField = scratch.AddChild(u"formfield"_s);
    const TQxDialogFormFieldResult result = OpenDialogFormField(args);
    // On cancel the scratch element goes out of scope together with the unfinished field, and the
    // form's fields stay as they were.
    if (!result.IsOK())
        return;
    // On a site that complies with the rules, adding a field puts the consent status back to
    // "auto", also when the user had settled it by hand in the consent dialog.
    if (site.ComplyToGDPR())
        QxSettings::Write(form, kRowForm_GdprStatus, u"auto"_s);
    TXMLTag *fields = form->FindTag(u"formfields"_s, true);
    TXMLTag *field = args.formField;
    // The field has to leave the scratch element before the function ends, or it would be
    // destroyed along with it. It joins the form as the last field, which the loop below starts
    // from.
    field->SetParent(fields);
    FTopic->SetModified(true);
    // The new field goes right after the selected one, passing its followers one by one.
    if (TXMLTag *selected = FieldOf(lvwFormFields->currentItem())) {
        const TXMLTags all = fields->FindTags(u"formfield"_s);
        const qsizetype after = all.indexOf(selected);
        if (after >= 0) {
            // Take fields a, b, c, d with b selected and the new one, n, last: all has five
            // entries and after is 1. At 4 n changes places with d, at 3 with c, and at 2 the loop
            // stops, leaving a, b, n, c, d. The list all is a snapshot, so its indexes still name
            // the old order during the exchanges.
            for (qsizetype at = all.size() - 1; at > after + 1; --at)
                fields->ExchangeTags(field, all.at(at - 1));
        }
    }
    LoadFormFields(field);
    if (hadDate || FormHasDateField(form) || result.FOnOffScriptChanged) {
        // The page needs its date and switch scripts.
        if (FView)
            FView->Reload();
    } else {
        RefreshParagObject();
    }
}

void TQxFrameBrick::btnFormEditFieldClick()
{
    if (FUpdating || !FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    TQxSite &site = *FTopic->FParentSite;
    TXMLTag *field = FieldOf(lvwFormFields->currentItem());
    if (!field) {
        // FBeep, when set, takes the place of the application's beep.
        FBeep ? FBeep() : QApplication::beep();
        qxMessageDlg(_("Please select a field in the list before editing it"), mtInformation,
                     TQxMsgDlgButtons::OK);
        return;
    }
    const bool form2mail = site.UseISForm2mailForTopics();
    // A file field can't be edited while the form service is off. LoadFormFields shows the same
    // rows in red.
    if (QxSettings::Get(field, kRowForm_FieldType) == u"file"_s && !form2mail) {
        FBeep ? FBeep() : QApplication::beep();
        qxMessageDlg(
            _("The form i-service must be activated first in order to use the file attachment "
              "field"),
            mtInformation, TQxMsgDlgButtons::OK);
        return;
    }
    TXMLTag *form = FBrickVal->FindTag(u"form"_s, true);
    TQxDialogFormFieldArgs args;
    args.AOwner = this;
    args.Caption = _("Edit Form Field");
    args.bUseISForm2mail = form2mail;
    args.UploadFieldAccepted = 2;
    args.FFormFields = FormFields(form);
    // The dialog is given the form's own field, with ALoad set, whereas adding a field hands it a
    // scratch element.
    args.formField = field;
    args.ALoad = true;
    const TQxDialogFormFieldResult result = OpenDialogFormField(args);
    if (!result.IsOK())
        return;
    FTopic->SetModified(true);
    if (result.FOnOffScriptChanged) {
        if (FView)
            FView->Reload();
        return;
    }
    LoadFormFields();
    RefreshParagObject();
}

void TQxFrameBrick::btnFormRemoveFieldClick()
{
    if (FUpdating || !FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    TXMLTag *field = FieldOf(lvwFormFields->currentItem());
    if (!field) {
        FBeep ? FBeep() : QApplication::beep();
        qxMessageDlg(_("Please select a field in the list before removing it"), mtInformation,
                     TQxMsgDlgButtons::OK);
        return;
    }
    FBeep ? FBeep() : QApplication::beep();
    // A field without a label still has to be named in the question, hence the substitute text.
    const QString label =
        QxSettings::GetOr(*FTopic->FParentSite, field, kRowForm_FieldLabel, _("<no label>"));
    // Only a plain Yes removes the field; No, Cancel and closing the box all leave it.
    if (qxMessageDlg(FormFieldRemoveQuestion(label), mtWarning, TQxMsgDlgButtons::YesNoCancel) !=
        mrYes)
        return;
    // From here until LoadFormFields the row still holds the address of the removed field, so
    // FieldOf must not be used in between.
    TXMLTag::Remove(field);
    FTopic->SetModified(true);
    LoadFormFields();
    RefreshParagObject();
}

namespace {

// The field and its neighbour by step (-1 before, 1 after); none at the ends.
std::pair<TXMLTag *, TXMLTag *> FieldAndNeighbour(TXMLTag *brickVal, TXMLTag *field, int step)
{
    // The path is looked up without creating it, so a paragraph that has no form yields no list
    // and the move is dropped.
    TXMLTag *fields = brickVal ? brickVal->FindTag(u"form.formfields"_s) : nullptr;
    if (!field || !fields)
        return {};
    const TXMLTags all = fields->FindTags(u"formfield"_s);
    const qsizetype at = all.indexOf(field);
    // For the first field with step -1, at + step is -1; for the last of three with step 1 it's 3,
    // equal to the size. Both give an empty pair, as does a field that isn't in this form (at is
    // -1).
    if (at < 0 || at + step < 0 || at + step >= all.size())
        return {};
    // The first of the pair is the list element, on which the callers run ExchangeTags; the second
    // is the neighbour to change places with.
    return {fields, all.at(at + step)};
}

} // namespace

// The move buttons stay enabled at the ends of the list, so a missing neighbour is the normal way
// to find that there is nowhere to go. The topic is then not marked as modified.
void TQxFrameBrick::imgFieldMoveUpClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TXMLTag *field = FieldOf(lvwFormFields->currentItem());
    const auto [fields, neighbour] = FieldAndNeighbour(FBrickVal, field, -1);
    if (!neighbour)
        return;
    fields->ExchangeTags(field, neighbour);
    FTopic->SetModified(true);
    // Naming the field makes the selection follow it to its new row, so that repeated clicks keep
    // moving the same field. Without it the selection would stay at the old position, on the
    // neighbour.
    LoadFormFields(field);
    RefreshParagObject();
}

// Mirrors imgFieldMoveUpClick with a step of 1.
void TQxFrameBrick::imgFieldMoveDownClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TXMLTag *field = FieldOf(lvwFormFields->currentItem());
    const auto [fields, neighbour] = FieldAndNeighbour(FBrickVal, field, 1);
    if (!neighbour)
        return;
    fields->ExchangeTags(field, neighbour);
    FTopic->SetModified(true);
    LoadFormFields(field);
    RefreshParagObject();
}

// The dialog gets the form's element and the topic, and OK counts as a change without comparing
// the settings before and after.
void TQxFrameBrick::btnFormSettingsClick()
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TQxDialogFormSettingsArgs args;
    args.AOwner = this;
    args.ATopic = FTopic;
    args.FForm = FBrickVal->FindTag(u"form"_s, true);
    if (!OpenDialogFormSettings(args).IsOK())
        return;
    FTopic->SetModified(true);
    // The sentence on where the data go follows the new settings.
    LoadFormFields();
    RefreshParagObject();
}

// Serves the consent marks and their label alike. On a site that doesn't comply with the rules it
// only opens the help page; otherwise it shows the consent dialog and stores its outcome.
void TQxFrameBrick::imgGDPRHelpClick()
{
    if (FUpdating || !FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    TQxSite &site = *FTopic->FParentSite;
    if (!site.ComplyToGDPR()) {
        OpenHelpAddress(GetWebLinkURL(kLinkGDPRHelp));
        return;
    }
    TXMLTag *form = FBrickVal->FindTag(u"form"_s, true);
    const QString status = QxSettings::Get(form, kRowForm_GdprStatus);
    // What the form itself shows and what the user has declared are kept apart: detected comes
    // from the paragraph, status from the stored setting. Both are needed for the dialog's first
    // state and again to work out the new status.
    const bool detected = BrickVal_IsFormGDPR(FBrickVal);
    const TQxFormConsentState state = FormConsentState(detected, status);
    TQxDialogFormGDPRArgs args;
    args.AOwner = this;
    args.lblStatus = state.lblStatus;
    args.rbtOK = state.rbtOK;
    args.rbtKO = state.rbtKO;
    const TQxDialogFormGDPRResult result = OpenDialogFormGDPR(args);
    if (!result.IsOK())
        return;
    bool changed = false;
    // The request to add a consent field comes first; the two status choices are looked at only
    // when it wasn't made.
    if (result.rbtUPD) {
        AppendFormConsentField(site, form->FindTag(u"formfields"_s, true));
        changed = true;
    } else if (const std::optional<QString> next =
                   FormConsentNewStatus(detected, status, result.rbtOK, result.rbtKO)) {
        // An empty optional means that the answer changes nothing, so the status isn't written and
        // the topic isn't marked as modified.
        QxSettings::Write(form, kRowForm_GdprStatus, *next);
        changed = true;
    }
    if (!changed)
        return;
    FTopic->SetModified(true);
    LoadFormFields();
    RefreshParagObject();
}

// The box's state is read before EditValue is called, and the write and the refresh are passed to
// it as two separate steps. The other two boxes work in the same way.
void TQxFrameBrick::chkParaFormCenterClick()
{
    const bool on = chkParaFormCenter->isChecked();
    EditValue(
        [&] { QxSettings::Write(FBrickVal->FindTag(u"form"_s, true), kRowForm_Centered, on); },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::chkParaFormLabelHintClick()
{
    // Both states are written out, so unticking stores "afterlabel" rather than removing the
    // setting. LoadFormFields ticks the box for "afterfield" alone.
    const QString value = chkParaFormLabelHint->isChecked() ? u"afterfield"_s : u"afterlabel"_s;
    EditValue(
        [&] {
            QxSettings::Write(FBrickVal->FindTag(u"form"_s, true), kRowForm_HintPosition, value);
        },
        [this] { RefreshParagObject(); });
}

void TQxFrameBrick::chkParaFormLabelPosClick()
{
    // Unticking stores "above", which from then on is an explicit choice of the form. It looks the
    // same in the box as a form that never chose, since only "aside" ticks it.
    const QString value = chkParaFormLabelPos->isChecked() ? u"aside"_s : u"above"_s;
    EditValue(
        [&] {
            QxSettings::Write(FBrickVal->FindTag(u"form"_s, true), kRowForm_LabelsPosition, value);
        },
        [this] { RefreshParagObject(); });
}
