/*
 * Edits how a shop's orders are sent, which buyer details are asked, the merchant's own extra
 * fields and the look of the order page, as a dialog or docked. The controls are built tab by tab
 * and then connected; Load fills them from the site, and SaveOrderForm writes them back. The extra
 * fields are edited in FOrderForm, a private copy of the site's block, which replaces that block
 * on saving only if its text changed. Rows of the field list are matched to the tags of that copy
 * by position, so both must change together. User changes call SetOrderFormFields.
 */
#include "steps/shop/fqxDialogOrderFormFields.h"

#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKControls.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "settings/uqxFormField.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The custom field block of the site, made empty when missing.
TXMLTag *SiteFormFields(TQxSite &site)
{
    return site.FXMLData->FindTag(u"site.shopcart.order.form.formfields"_s, true);
}

// The merchant's script becomes the action of the visitor's order form: only a web address may,
// never a "javascript:" or other scheme that would run in the visitor's browser.
bool IsWebAddress(const QString &address)
{
    return address.startsWith(u"http://"_s, Qt::CaseInsensitive) ||
           address.startsWith(u"https://"_s, Qt::CaseInsensitive);
}

// Names an input field by the first thing that applies: a known validator code, then the password
// flag, then the height. A password field with the code "numeric" is therefore listed as numeric.
QString ValidatorText(const TXMLTag *field)
{
    const QString code = QxSettings::Get(field, QxElementRows::kRowForm_FieldValidatorType);
    // The table is static and holds untranslated captions; the translation happens at the return,
    // so it follows the language in use at each call.
    static const std::pair<const char *, const char *> kTexts[] = {
        {"alphabetic", N_("Alphabetic text")},
        {"alphanumeric", N_("Alphanumeric text")},
        {"numeric", N_("Numeric")},
        {"decimal", N_("Decimal")},
        {"email", N_("Email")},
        {"dateus", N_("Date")},
        {"datefr", N_("Date")},
        {"time", N_("Time")},
        {"uploadfile", N_("Upload file")},
        {"custom", N_("Custom")},
    };
    for (const auto &[stored, caption] : kTexts) {
        if (code == QLatin1StringView(stored))
            return _(caption);
    }
    if (QxSettings::Get(field, QxElementRows::kRowForm_FieldPassword))
        return _("Password");
    // A height below 2 counts as a single line, so 1 gives "Short text" and 2 gives "Long
    // message".
    return QxSettings::Get(field, QxElementRows::kRowForm_FieldHeight) < 2 ? _("Short text")
                                                                           : _("Long message");
}

QString SizeText(const TXMLTag *field)
{
    // The codes of the field editor's width list, read as it reads them (a missing mode is its
    // first entry, "Automatic"); "auto" is the older code of "Automatic".
    const QString mode = QxSettings::Get(field, QxElementRows::kRowForm_FieldWidthMode);
    if (mode == u"auto"_s)
        return _("Automatic");
    // A custom width is shown as its stored number, or as 150 when none is stored.
    if (mode == u"custom"_s)
        return QxSettings::GetOr(field, QxElementRows::kRowForm_FieldWidthValue, u"150"_s);
    for (int index = 0; index < QxFormField::kWidthCount; ++index) {
        if (mode == QLatin1StringView(QxFormField::Width(index).Code))
            return _(QxFormField::Width(index).Caption);
    }
    // A code outside the width list leaves the size cell empty instead of showing the raw code.
    return QString();
}

// A label made of blanks counts as missing, so that its row in the list still has something to
// read; any other label is returned untrimmed.
QString FieldLabel(const TXMLTag *field, const QString &key)
{
    const QString label = ReadSiteLocString(field, key, QString());
    return label.trimmed().isEmpty() ? _("<no label>") : label;
}

} // namespace

// FOrderForm starts as an empty document, so FormFieldsRoot() has something to work on before the
// first Load. The tabs must exist before the Build methods, which put their controls into them.
TQxDialogOrderFormFields::TQxDialogOrderFormFields(QWidget *AOwner, bool bCreateAsFrame)
    : TQxShopPage(AOwner, bCreateAsFrame, "SetOrderFormFields")
    , FOrderForm(std::make_unique<TXMLParser>())
{
    setObjectName(u"qxDialogOrderFormFields"_s);
    setWindowTitle(En(N_("Order form")));

    PageControl = Named(new QTabWidget(Body()), u"PageControl"_s);
    tabSubmit = ScrolledTab(PageControl, u"tabSubmit"_s, En(N_("Order submission")));
    tabStandardFields = ScrolledTab(PageControl, u"tabStandardFields"_s, En(N_("Standard fields")));
    tabCustomFields = ScrolledTab(PageControl, u"tabCustomFields"_s, En(N_("Custom fields")));
    tabOrderPage = ScrolledTab(PageControl, u"tabOrderPage"_s, En(N_("Order page")));
    auto *body = new QVBoxLayout(Body());
    body->setContentsMargins(0, 0, 0, 0);
    body->addWidget(PageControl);

    BuildSubmit();
    BuildStandardFields();
    BuildCustomFields();
    BuildOrderPage();

    PageControl->setCurrentIndex(0);
    // Needs the controls made by the four Build calls above; connecting earlier would use pointers
    // not yet set.
    ConnectControls();
    FinishConstruction();
}

// Defaulted here, where TXMLParser is a complete type, as unique_ptr needs one to delete its
// object.
TQxDialogOrderFormFields::~TQxDialogOrderFormFields() = default;

// Radio buttons exclude each other within one parent. The way of sending and the BCC choice are
// independent because each pair sits in its own group box; putting all four into one box would
// merge the choices.
void TQxDialogOrderFormFields::BuildSubmit()
{
    QWidget *tab = tabSubmit;
    auto *layout = new QVBoxLayout(tab);
    auto *grpSubmit = Named(new QGroupBox(En(N_("Send the orders through")), tab), u"grpSubmit"_s);
    rbtSubmitISForm2mail = Named(new QRadioButton(En(N_("the form to mail i-Service")), grpSubmit),
                                 u"rbtSubmitISForm2mail"_s);
    rbtSubmitScript = Named(
        new QRadioButton(En(N_("a specific script, located at the following URL:")), grpSubmit),
        u"rbtSubmitScript"_s);
    edtSubmitScript = Named(new QLineEdit(grpSubmit), u"edtSubmitScript"_s);
    // Left without text here: Load sets the wording and the colour, and UpdateSubmitControls shows
    // it only while the script is chosen.
    lblSubmitWarning = Named(new QLabel(grpSubmit), u"lblSubmitWarning"_s);
    lblSubmitWarning->setWordWrap(true);
    auto *submit = new QVBoxLayout(grpSubmit);
    submit->addWidget(rbtSubmitISForm2mail);
    submit->addWidget(rbtSubmitScript);
    submit->addWidget(edtSubmitScript);
    submit->addWidget(lblSubmitWarning);
    layout->addWidget(grpSubmit);

    auto *grpEmails = Named(new QGroupBox(En(N_("Emails")), tab), u"grpEmails"_s);
    auto *emails = new QGridLayout(grpEmails);
    emails->addWidget(
        new QLabel(En(N_("Email address where orders will be sent to you")), grpEmails), 0, 0);
    edtOrderEmail = Named(new QLineEdit(grpEmails), u"edtOrderEmail"_s);
    emails->addWidget(edtOrderEmail, 0, 1);
    emails->addWidget(
        new QLabel(En(N_("Email address your customers will see and may reply to")), grpEmails), 1,
        0);
    edtMerchantEmailFrom = Named(new QLineEdit(grpEmails), u"edtMerchantEmailFrom"_s);
    emails->addWidget(edtMerchantEmailFrom, 1, 1);
    imgMerchantEmailFromTip = Named(new QToolButton(grpEmails), u"imgMerchantEmailFromTip"_s);
    imgMerchantEmailFromTip->setIcon(ProgramIcon(u"information"_s));
    imgMerchantEmailFromTip->setAutoRaise(true);
    imgMerchantEmailFromTip->setCursor(Qt::PointingHandCursor);
    // This text is used twice: as the tool tip, and as the second half of the message shown when
    // the icon is clicked.
    imgMerchantEmailFromTip->setToolTip(
        En(N_("You may leave this field blank if you want the email address to be the same as "
              "the one of the orders.")));
    emails->addWidget(imgMerchantEmailFromTip, 1, 2);
    rbtMerchantBcc = Named(new QRadioButton(En(N_("I want to receive the orders by email but "
                                                  "also be in BCC of the emails sent to "
                                                  "customers")),
                                            grpEmails),
                           u"rbtMerchantBcc"_s);
    rbtMerchantEmailOnly =
        Named(new QRadioButton(En(N_("I only want to receive the orders by email")), grpEmails),
              u"rbtMerchantEmailOnly"_s);
    emails->addWidget(rbtMerchantBcc, 2, 0, 1, 3);
    emails->addWidget(rbtMerchantEmailOnly, 3, 0, 1, 3);
    layout->addWidget(grpEmails);
    layout->addStretch();
}

void TQxDialogOrderFormFields::BuildStandardFields()
{
    QWidget *tab = tabStandardFields;
    auto *layout = new QVBoxLayout(tab);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);
    struct TDesign
    {
        const char *Key;
        const char *Caption;
    };
    // The order of this table is a contract. Load fills the boxes from two lists in the same
    // order, and SaveOrderForm reads them by number: 0 is the person title, 6 the email, 10 the
    // country. Inserting or moving an entry means changing all three places, or values end up
    // under the wrong field.
    static const TDesign kFields[] = {
        {"persontitle", N_("Person title :")},
        {"firstname", N_("First name :")},
        {"lastname", N_("Last name :")},
        {"company", N_("Company :")},
        {"phone", N_("Phone :")},
        {"fax", N_("Fax :")},
        {"email", N_("Email :")},
        {"address", N_("Address :")},
        {"city", N_("City :")},
        {"postalcode", N_("Postal code :")},
        {"country", N_("Country :")},
    };
    int row = 0;
    for (const TDesign &design : kFields) {
        TFixedField field;
        field.Key = design.Key;
        const QString key = QLatin1StringView(design.Key);
        // Object names are derived from the key: "city" gives lbl_city, chk_city_required and
        // chk_city_mandatory.
        field.Label = Named(new QLabel(En(design.Caption), tab), u"lbl_"_s + key);
        field.Used = Named(new QCheckBox(En(N_("Used")), tab), u"chk_"_s + key + u"_required"_s);
        grid->addWidget(field.Label, row, 0);
        grid->addWidget(field.Used, row, 1);
        // The country has no Mandatory box. Its pointer is therefore tested before use in
        // ConnectControls and Load, and SaveOrderForm does not ask for it.
        if (key != u"country"_s) {
            field.Mandatory =
                Named(new QCheckBox(En(N_("Mandatory")), tab), u"chk_"_s + key + u"_mandatory"_s);
            grid->addWidget(field.Mandatory, row, 2);
        }
        if (key == u"email"_s) {
            // Always asked and required: the order is mailed to the buyer.
            field.Used->setChecked(true);
            field.Mandatory->setChecked(true);
            field.Used->setEnabled(false);
            field.Mandatory->setEnabled(false);
        }
        FFixedFields.append(field);
        ++row;
    }
    grid->addWidget(new QLabel(En(N_("Comment :")), tab), row, 0);
    chkNotes =
        Named(new QCheckBox(En(N_("(allow buyers to include a note with their purchase)")), tab),
              u"chkNotes"_s);
    chkNotesMandatory = Named(new QCheckBox(En(N_("Mandatory")), tab), u"chkNotesMandatory"_s);
    grid->addWidget(chkNotes, row, 1);
    grid->addWidget(chkNotesMandatory, row, 2);
    ++row;
    grid->addWidget(new QLabel(En(N_("Terms of Sales :")), tab), row, 0);
    // Check box captions read "&" as an accelerator mark: doubled, it shows as one ampersand.
    chkTermsOfSale = Named(
        new QCheckBox(
            En(N_("Require the customer to validate your terms && conditions when ordering")), tab),
        u"chkTermsOfSale"_s);
    grid->addWidget(chkTermsOfSale, row, 1, 1, 2);
    ++row;
    chkMandatoryMarker =
        Named(new QCheckBox(En(N_("Add a marker (*) to the labels of mandatory fields")), tab),
              u"chkMandatoryMarker"_s);
    // Hidden, but still loaded and saved like the others, so the stored choice survives a save
    // although the user can't change it here.
    chkMandatoryMarker->hide();
    grid->addWidget(chkMandatoryMarker, row, 1, 1, 2);

    auto *grpBilling = Named(new QGroupBox(En(N_("Billing")), tab), u"grpBilling"_s);
    chkBillingFormUsed = Named(
        new QCheckBox(En(N_("Allow buyer to enter billing details different than the shipping "
                            "ones")),
                      grpBilling),
        u"chkBillingFormUsed"_s);
    chkBillingFormOpened =
        Named(new QCheckBox(En(N_("Activate and display by default all the billing fields ")),
                            grpBilling),
              u"chkBillingFormOpened"_s);
    lblBillingFormNote =
        Named(new QLabel(En(N_("(this option is only available when shipments are activated)")),
                         grpBilling),
              u"lblBillingFormNote"_s);
    auto *billing = new QVBoxLayout(grpBilling);
    billing->addWidget(chkBillingFormUsed);
    billing->addWidget(chkBillingFormOpened);
    billing->addWidget(lblBillingFormNote);
    layout->addWidget(grpBilling);
    layout->addStretch();
}

void TQxDialogOrderFormFields::BuildCustomFields()
{
    QWidget *tab = tabCustomFields;
    auto *layout = new QVBoxLayout(tab);
    lvsFormFields = Named(new QTreeWidget(tab), u"lvsFormFields"_s);
    lvsFormFields->setRootIsDecorated(false);
    lvsFormFields->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvsFormFields->setSelectionMode(QAbstractItemView::SingleSelection);
    lvsFormFields->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvsFormFields->setHeaderLabels({En(N_("Label")), En(N_("Type")), En(N_("Size"))});
    lvsFormFields->headerItem()->setTextAlignment(2, Qt::AlignCenter);
    QHeaderView *header = lvsFormFields->header();
    header->setStretchLastSection(false);
    // The type column takes up the spare width; the label and size columns start at the widths set
    // below, which is why the last section must not stretch.
    header->setSectionResizeMode(1, QHeaderView::Stretch);
    header->resizeSection(0, 375);
    header->resizeSection(2, 95);
    layout->addWidget(lvsFormFields, 1);

    auto *buttons = new QHBoxLayout;
    btnFormAddField = Named(new QPushButton(En(N_("Add")), tab), u"btnFormAddField"_s);
    btnFormEditField = Named(new QPushButton(En(N_("Edit")), tab), u"btnFormEditField"_s);
    btnFormRemoveField = Named(new QPushButton(En(N_("Remove")), tab), u"btnFormRemoveField"_s);
    imgFieldMoveUp = Named(new QToolButton(tab), u"imgFieldMoveUp"_s);
    imgFieldMoveUp->setIcon(ProgramIcon(u"arrow-up-bold"_s));
    imgFieldMoveDown = Named(new QToolButton(tab), u"imgFieldMoveDown"_s);
    imgFieldMoveDown->setIcon(ProgramIcon(u"arrow-down-bold"_s));
    for (QWidget *widget :
         {static_cast<QWidget *>(btnFormAddField), static_cast<QWidget *>(btnFormEditField),
          static_cast<QWidget *>(btnFormRemoveField)})
        buttons->addWidget(widget);
    buttons->addStretch();
    buttons->addWidget(imgFieldMoveUp);
    buttons->addWidget(imgFieldMoveDown);
    layout->addLayout(buttons);
    // Edit and Remove need a row, and the list is still empty; LoadFormFields and
    // lvsFormFieldsChange enable them once one is selected.
    btnFormEditField->setEnabled(false);
    btnFormRemoveField->setEnabled(false);

    chkShowCustomFields =
        Named(new QCheckBox(En(N_("Redisplay values of all custom fields inside the summary of the "
                                  "customer order")),
                            tab),
              u"chkShowCustomFields"_s);
    layout->addWidget(chkShowCustomFields);
}

// Makes the information button that goes with a radio button or check box and returns it for the
// caller to lay out. The control must already have its caption and object name, because both are
// read here: chkShowTitle yields an icon named chkShowTitleInfo.
QToolButton *TQxDialogOrderFormFields::AddInfoIcon(QWidget *control, QWidget *parent)
{
    QString caption;
    if (auto *radio = qobject_cast<QRadioButton *>(control)) {
        AutoSizeRadioButton(radio);
        caption = radio->text();
    } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
        AutoSizeCheckBox(box);
        box->setFixedWidth(box->width() + 6);
        caption = box->text();
    }
    auto *icon = Named(new QToolButton(parent), control->objectName() + u"Info"_s);
    icon->setIcon(ProgramIcon(u"information"_s));
    icon->setFixedSize(26, 26);
    icon->setAutoRaise(true);
    icon->setCursor(Qt::PointingHandCursor);
    // The hint quotes the caption as it is now; a later change of the control's text does not
    // reach it.
    icon->setProperty("infoHint",
                      u"\""_s + caption + u"\""_s +
                          _(" is one of the predefined texts that can be customized from the "
                            "\"Options > Language\" step."));
    // The hint is read from the property at the click, so the handler shows whatever the property
    // holds by then.
    connect(icon, &QToolButton::clicked, this,
            [this, icon] { ShowMessageEx(mtInformation, icon->property("infoHint").toString()); });
    FInfoIcons.append(icon);
    return icon;
}

void TQxDialogOrderFormFields::BuildOrderPage()
{
    QWidget *tab = tabOrderPage;
    auto *layout = new QVBoxLayout(tab);
    // Puts a control and its icon side by side, with the stretch at the end keeping both to the
    // left.
    auto beside = [](QWidget *control, QWidget *icon) {
        auto *row = new QHBoxLayout;
        row->addWidget(control, 0, Qt::AlignVCenter);
        row->addWidget(icon, 0, Qt::AlignVCenter);
        row->addStretch();
        return row;
    };
    chkShowTitle = Named(new QCheckBox(En(N_("Printable order title")), tab), u"chkShowTitle"_s);
    chkShowHeader = Named(new QCheckBox(En(N_("Printable order header")), tab), u"chkShowHeader"_s);
    chkShowFooter = Named(new QCheckBox(En(N_("Printable order footer")), tab), u"chkShowFooter"_s);
    for (QCheckBox *box : {chkShowTitle, chkShowHeader, chkShowFooter})
        layout->addLayout(beside(box, AddInfoIcon(box, tab)));

    grpLogoIntro = Named(new QGroupBox(tab), u"grpLogoIntro"_s);
    grpLogoIntro->setTitle(_("Logo") + u" / "_s + _("Introduction"));
    auto *group = new QVBoxLayout(grpLogoIntro);
    auto *logoRow = new QHBoxLayout;
    imgLogo = Named(new QLabel(grpLogoIntro), u"imgLogo"_s);
    imgLogo->setFixedSize(200, 80);
    imgLogo->setFrameShape(QFrame::StyledPanel);
    imgLogo->setAlignment(Qt::AlignCenter);
    edtLogoFile = Named(new QLineEdit(grpLogoIntro), u"edtLogoFile"_s);
    // Never shown: it serves as the store for the path of the logo on display. ShowOrderLogo sets
    // it and SaveOrderForm reads it.
    edtLogoFile->hide();
    btnLogoBrowse =
        Named(new QPushButton(En(N_("Browse Picture")), grpLogoIntro), u"btnLogoBrowse"_s);
    btnLogoDelete = Named(new QPushButton(grpLogoIntro), u"btnLogoDelete"_s);
    btnLogoDelete->setIcon(ProgramIcon(u"trash-can-outline"_s));
    btnLogoDelete->setEnabled(false);
    logoRow->addWidget(imgLogo);
    logoRow->addWidget(btnLogoBrowse);
    logoRow->addWidget(btnLogoDelete);
    logoRow->addStretch();
    group->addLayout(logoRow);

    auto *alignRow = new QHBoxLayout;
    alignRow->addWidget(new QLabel(En(N_("Alignment")), grpLogoIntro));
    cbxIntroAlign = Named(new QComboBox(grpLogoIntro), u"cbxIntroAlign"_s);
    // Load and SaveOrderForm use these positions as numbers: 0 left, 1 center, 2 right.
    cbxIntroAlign->addItems({En(N_("Left")), En(N_("Center")), En(N_("Right"))});
    alignRow->addWidget(cbxIntroAlign);
    alignRow->addStretch();
    group->addLayout(alignRow);

    rbtIntroNone = Named(new QRadioButton(En(N_("None")), grpLogoIntro), u"rbtIntroNone"_s);
    rbtIntroTitle =
        Named(new QRadioButton(En(N_("Printable order title")), grpLogoIntro), u"rbtIntroTitle"_s);
    rbtIntroHeader = Named(new QRadioButton(En(N_("Printable order header")), grpLogoIntro),
                           u"rbtIntroHeader"_s);
    rbtIntroFooter = Named(new QRadioButton(En(N_("Printable order footer")), grpLogoIntro),
                           u"rbtIntroFooter"_s);
    rbtIntroCustom = Named(new QRadioButton(En(N_("Custom")), grpLogoIntro), u"rbtIntroCustom"_s);
    // The explicit group lets Load reach all five buttons through rbtIntroNone->group() and lift
    // their exclusivity for a moment.
    auto *intro = new QButtonGroup(grpLogoIntro);
    group->addWidget(rbtIntroNone);
    for (QRadioButton *radio :
         {rbtIntroNone, rbtIntroTitle, rbtIntroHeader, rbtIntroFooter, rbtIntroCustom}) {
        intro->addButton(radio);
        // Only the three predefined texts get an information icon. "None" and "Custom" join the
        // group here but are placed outside the loop, one above and one below the others.
        if (radio != rbtIntroNone && radio != rbtIntroCustom)
            group->addLayout(beside(radio, AddInfoIcon(radio, grpLogoIntro)));
    }
    group->addWidget(rbtIntroCustom);
    mmoIntroCustom = Named(new QPlainTextEdit(grpLogoIntro), u"mmoIntroCustom"_s);
    group->addWidget(mmoIntroCustom, 1);
    layout->addWidget(grpLogoIntro, 1);
}

// Most signals used here, such as clicked, textEdited and activated, come from the user alone, so
// filling the controls in Load does not report a change. Keep to them when adding a control:
// toggled or textChanged would also fire while values are being loaded.
void TQxDialogOrderFormFields::ConnectControls()
{
    for (QLineEdit *edit : {edtSubmitScript, edtOrderEmail, edtMerchantEmailFrom})
        connect(edit, &QLineEdit::textEdited, this, &TQxDialogOrderFormFields::offModified);
    // Docked, a script address that is no web address is not stored; the user hears why once
    // the field is left, not at every keystroke of an address being typed.
    connect(edtSubmitScript, &QLineEdit::editingFinished, this, [this] {
        const QString address = edtSubmitScript->text();
        if (FCreateAsFrame && !FUpdating && rbtSubmitScript->isChecked() && !address.isEmpty() &&
            !IsWebAddress(address)) {
            QApplication::beep();
            qxMessageDlg(_("The URL of the script you entered is not valid."), mtError,
                         TQxMsgDlgButtons::OK);
        }
    });
    for (QRadioButton *radio : {rbtSubmitISForm2mail, rbtSubmitScript})
        connect(radio, &QRadioButton::clicked, this,
                &TQxDialogOrderFormFields::rbtSubmitScriptClick);
    for (QRadioButton *radio : {rbtMerchantBcc, rbtMerchantEmailOnly})
        connect(radio, &QRadioButton::clicked, this, &TQxDialogOrderFormFields::offModified);
    for (const TFixedField &field : std::as_const(FFixedFields)) {
        connect(field.Used, &QCheckBox::clicked, this, &TQxDialogOrderFormFields::offModified);
        if (field.Mandatory)
            connect(field.Mandatory, &QCheckBox::clicked, this,
                    &TQxDialogOrderFormFields::offModified);
    }
    for (QCheckBox *box :
         {chkNotes, chkNotesMandatory, chkTermsOfSale, chkMandatoryMarker, chkBillingFormOpened,
          chkShowCustomFields, chkShowTitle, chkShowHeader, chkShowFooter})
        connect(box, &QCheckBox::clicked, this, &TQxDialogOrderFormFields::offModified);
    connect(chkBillingFormUsed, &QCheckBox::clicked, this,
            &TQxDialogOrderFormFields::chkBillingFormUsedClick);
    connect(cbxIntroAlign, &QComboBox::activated, this, &TQxDialogOrderFormFields::offModified);
    // QPlainTextEdit has no signal limited to the user's typing, so this one also fires when Load
    // sets the text.
    connect(mmoIntroCustom, &QPlainTextEdit::textChanged, this,
            &TQxDialogOrderFormFields::offModified);
    for (QRadioButton *radio :
         {rbtIntroNone, rbtIntroTitle, rbtIntroHeader, rbtIntroFooter, rbtIntroCustom})
        connect(radio, &QRadioButton::clicked, this,
                &TQxDialogOrderFormFields::rbtIntroPredefNoneClick);
    connect(btnLogoBrowse, &QPushButton::clicked, this,
            &TQxDialogOrderFormFields::btnLogoBrowseClick);
    connect(btnLogoDelete, &QPushButton::clicked, this,
            &TQxDialogOrderFormFields::btnLogoDeleteClick);
    connect(imgMerchantEmailFromTip, &QToolButton::clicked, this,
            &TQxDialogOrderFormFields::imgMerchantEmailFromTipClick);
    connect(btnFormAddField, &QPushButton::clicked, this,
            &TQxDialogOrderFormFields::btnFormAddFieldClick);
    connect(btnFormEditField, &QPushButton::clicked, this,
            &TQxDialogOrderFormFields::btnFormEditFieldClick);
    connect(btnFormRemoveField, &QPushButton::clicked, this,
            &TQxDialogOrderFormFields::btnFormRemoveFieldClick);
    // The test avoids the "Please select a field" message that btnFormEditFieldClick shows when no
    // row is selected.
    connect(lvsFormFields, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (SelectedRow() >= 0)
            btnFormEditFieldClick();
    });
    connect(imgFieldMoveUp, &QToolButton::clicked, this,
            &TQxDialogOrderFormFields::imgFieldMoveUpClick);
    connect(imgFieldMoveDown, &QToolButton::clicked, this,
            &TQxDialogOrderFormFields::imgFieldMoveDownClick);
    connect(lvsFormFields, &QTreeWidget::itemSelectionChanged, this,
            &TQxDialogOrderFormFields::lvsFormFieldsChange);
}

void TQxDialogOrderFormFields::offModified()
{
    SetOrderFormFields();
}

void TQxDialogOrderFormFields::rbtSubmitScriptClick()
{
    // Runs before the store, since it may also switch the BCC choice, and the values stored should
    // be those now on screen.
    UpdateSubmitControls();
    SetOrderFormFields();
}

void TQxDialogOrderFormFields::chkBillingFormUsedClick()
{
    // Only greyed, not unchecked: the box keeps its state and shows it again when billing details
    // are allowed once more.
    chkBillingFormOpened->setEnabled(chkBillingFormUsed->isChecked());
    SetOrderFormFields();
}

void TQxDialogOrderFormFields::rbtIntroPredefNoneClick()
{
    // The custom text stays in the box while another introduction is chosen, so coming back to
    // "Custom" finds it again.
    mmoIntroCustom->setEnabled(rbtIntroCustom->isChecked());
    SetOrderFormFields();
}

void TQxDialogOrderFormFields::imgMerchantEmailFromTipClick()
{
    ShowMessageEx(mtInformation, _("Email address your customers will see when receiving an "
                                   "order email summary coming from your site.") +
                                     u"\r\n"_s + imgMerchantEmailFromTip->toolTip());
}

// Both the path and the picture are emptied first and set again only when the file exists and
// decodes. After the call edtLogoFile holds a path exactly when a picture is on display, and the
// delete button follows from that.
void TQxDialogOrderFormFields::ShowOrderLogo(const QString &path)
{
    edtLogoFile->clear();
    imgLogo->clear();
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        const QImage image(path);
        if (!image.isNull()) {
            // Scaled to fit the label with its proportions kept: a 400 by 400 picture is shown at
            // 80 by 80 in the 200 by 80 frame.
            imgLogo->setPixmap(QPixmap::fromImage(image).scaled(
                imgLogo->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
            edtLogoFile->setText(path);
        }
    }
    btnLogoDelete->setEnabled(!edtLogoFile->text().isEmpty());
}

bool TQxDialogOrderFormFields::ChooseOrderLogo(const QString &fileName)
{
    // A file that does not decode would empty the field and so drop the stored logo: the
    // current one stays.
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile() || QImage(fileName).isNull()) {
        // The file dialog returns an empty name when cancelled, which passes without a message;
        // only a real file that can't be read is reported.
        if (!fileName.isEmpty()) {
            QApplication::beep();
            qxMessageDlg(_("Your picture file is not recognized"), mtWarning, TQxMsgDlgButtons::OK);
        }
        return false;
    }
    ShowOrderLogo(fileName);
    SetOrderFormFields();
    return true;
}

void TQxDialogOrderFormFields::btnLogoBrowseClick()
{
    QString filter =
        _("Image files "
          "(*.jpg;*.jpeg;*.webp;*.gif;*.png;*.ico)|*.jpg;*.jpeg;*.webp;*.gif;*.png;*.ico");
    // Takes the icon format out of both halves of the text, the caption in brackets and the
    // pattern list, since both contain it.
    filter.remove(u";*.ico"_s);
    const qsizetype bar = filter.indexOf(u'|');
    // The stored filter is "caption|patterns"; the platform dialog takes the caption with its
    // patterns separated by blanks.
    const QString patterns = bar < 0 ? QString() : filter.mid(bar + 1).replace(u';', u' ');
    const QString caption = bar < 0 ? filter : filter.left(bar);
    // The caption is cut at its bracket and given the blank-separated patterns, which makes "Image
    // files (*.jpg *.jpeg *.webp *.gif *.png)". A translation without a bracket is used whole, as
    // left() returns the entire string for -1.
    const QString file = QFileDialog::getOpenFileName(
        this, _("Browse for a file"), QString(),
        caption.left(caption.indexOf(u'(')).trimmed() + u" ("_s + patterns + u")"_s);
    ChooseOrderLogo(file);
}

void TQxDialogOrderFormFields::btnLogoDeleteClick()
{
    // An empty path clears the preview and edtLogoFile, so the next save stores an empty logo
    // name.
    ShowOrderLogo(QString());
    SetOrderFormFields();
}

// The root of the private copy, made when missing. Edits below this tag do not touch the site
// before SaveOrderForm. Null is returned only when there is no document at all.
TXMLTag *TQxDialogOrderFormFields::FormFieldsRoot() const
{
    return FOrderForm ? FOrderForm->FindTag(u"formfields"_s, true) : nullptr;
}

// The row number doubles as the index into FindTags("formfield"), because LoadFormFields adds one
// row for each tag in document order.
int TQxDialogOrderFormFields::SelectedRow() const
{
    const QList<QTreeWidgetItem *> selected = lvsFormFields->selectedItems();
    return selected.isEmpty() ? -1 : lvsFormFields->indexOfTopLevelItem(selected.first());
}

// Rebuilds the whole list from the private copy. It is called after adding, editing or removing a
// field, and the selected row number is kept across the rebuild as far as it still exists.
void TQxDialogOrderFormFields::LoadFormFields()
{
    if (!FOrderForm)
        return;
    TXMLTag *root = FormFieldsRoot();
    const int remembered = SelectedRow();
    {
        // Clearing and reselecting would otherwise emit itemSelectionChanged, and through
        // lvsFormFieldsChange each would be stored as if the user had changed something.
        const QSignalBlocker blocker(lvsFormFields);
        lvsFormFields->setUpdatesEnabled(false);
        lvsFormFields->clear();
        for (TXMLTag *field : root->FindTags(u"formfield"_s)) {
            const QString type = QxSettings::Get(field, QxElementRows::kRowForm_FieldType);
            const QString hidden = QxSettings::Get(field, QxElementRows::kRowForm_FieldHidden)
                                       ? u" ("_s + _("Hidden") + u")"_s
                                       : QString();
            QString label = FieldLabel(field, u"label"_s);
            // A field of a type not listed below keeps these two cells empty but still gets its
            // row; skipping it would shift every later row against its tag.
            QString typeText;
            QString sizeText;
            if (type == u"label"_s) {
                typeText = _("Label");
                sizeText = u"-"_s;
            } else if (type == u"onoff"_s) {
                // An on/off button is listed by its message, which replaces the label read above,
                // and has no size.
                typeText = _("On/Off button");
                label = FieldLabel(field, u"onoff_msg"_s);
            } else if (type == u"input"_s) {
                typeText = ValidatorText(field) + hidden;
                sizeText = SizeText(field);
            } else if (type == u"file"_s) {
                typeText = _("File attachment") + hidden;
                sizeText = SizeText(field);
            } else if (type == u"popuplist"_s) {
                typeText = _("Popup list");
                sizeText = SizeText(field);
            } else if (type == u"choicelist"_s) {
                typeText = QxSettings::Get(field, QxElementRows::kRowForm_FieldRadioList)
                               ? _("Single selection list")
                               : _("Multiple selection list");
                sizeText = u"-"_s;
            }
            auto *item = new QTreeWidgetItem(lvsFormFields, {label, typeText, sizeText});
            item->setTextAlignment(2, Qt::AlignCenter);
            // A field the buyer must fill shows bold.
            if (QxSettings::Get(field, QxElementRows::kRowForm_FieldRequired)) {
                for (int column = 0; column < 3; ++column) {
                    QFont font = item->font(column);
                    font.setBold(true);
                    item->setFont(column, font);
                }
            }
        }
        const int count = lvsFormFields->topLevelItemCount();
        // The choice stays at the same number or moves to the last row. With three fields and row
        // 2 selected, removing it leaves count 2 and selects row 1; removing the only field gives
        // min(0, -1), so nothing is selected.
        const int select = remembered < 0 ? -1 : std::min(remembered, count - 1);
        if (select >= 0)
            lvsFormFields->topLevelItem(select)->setSelected(true);
        lvsFormFields->setUpdatesEnabled(true);
    }
    // The blocker kept lvsFormFieldsChange from running, so the buttons are brought up to date
    // here.
    const bool selected = SelectedRow() >= 0;
    btnFormEditField->setEnabled(selected);
    btnFormRemoveField->setEnabled(selected);
}

void TQxDialogOrderFormFields::lvsFormFieldsChange()
{
    const bool selected = SelectedRow() >= 0;
    btnFormEditField->setEnabled(selected);
    btnFormRemoveField->setEnabled(selected);
    SetOrderFormFields();
}

// Opens the field editor on the given tag itself, not on a copy, and returns true when it was
// accepted. bLoad tells the editor whether it gets an existing field or a new one; storing and
// refreshing the list are left to the caller.
bool TQxDialogOrderFormFields::EditField(TXMLTag *field, bool bLoad, const QString &caption)
{
    TQxSite *site = Site();
    TQxDialogFormFieldArgs args;
    args.AOwner = this;
    args.Caption = caption;
    args.bUseISForm2mail = site && site->UseISForm2mailForTopics();
    args.UploadFieldAccepted = 0;
    args.bOrderField = true;
    args.FAllowAppend = false;
    // The editor gets all the fields of the form. An edited field is among them, while a new one
    // is not, as it still lives in another document.
    for (TXMLTag *other : FormFieldsRoot()->FindTags(u"formfield"_s))
        args.FFormFields.append(other);
    args.formField = field;
    args.ALoad = bLoad;
    return OpenDialogFormField(args).ModalResult == mrOK;
}

void TQxDialogOrderFormFields::btnFormAddFieldClick()
{
    // A new field is created in a document of its own and moved into the form only after OK. A
    // cancelled editor therefore leaves the form as it was, and the move must come before this
    // local document goes out of scope.
    TXMLParser scratch;
    TXMLTag *field = scratch.AddChild(u"formfield"_s);
    if (!EditField(field, false, _("New Form Field")))
        return;
    field->SetParent(FormFieldsRoot());
    LoadFormFields();
    SetOrderFormFields();
}

void TQxDialogOrderFormFields::btnFormEditFieldClick()
{
    const int row = SelectedRow();
    const TXMLTags fields = FormFieldsRoot()->FindTags(u"formfield"_s);
    // Tests the row against the tags as well as against -1, so the access by index below stays
    // within range.
    if (row < 0 || row >= fields.size()) {
        QApplication::beep();
        qxMessageDlg(_("Please select a field in the list before editing it"), mtInformation,
                     TQxMsgDlgButtons::OK);
        return;
    }
    if (!EditField(fields.at(row), true, _("Edit Form Field")))
        return;
    LoadFormFields();
    SetOrderFormFields();
}

void TQxDialogOrderFormFields::btnFormRemoveFieldClick()
{
    const int row = SelectedRow();
    const TXMLTags fields = FormFieldsRoot()->FindTags(u"formfield"_s);
    if (row < 0 || row >= fields.size()) {
        QApplication::beep();
        qxMessageDlg(_("Please select a field in the list before removing it"), mtInformation,
                     TQxMsgDlgButtons::OK);
        return;
    }
    QApplication::beep();
    // Only Yes removes the field; No, Cancel and closing the question all keep it.
    if (qxMessageDlg(FormatText(_("Remove field \"%s\" ?"), FieldLabel(fields.at(row), u"label"_s)),
                     mtWarning, TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    TXMLTag::Remove(fields.at(row));
    LoadFormFields();
    SetOrderFormFields();
}

// Swaps the selected field with its neighbour: -1 moves it up, 1 moves it down. From row 2, up
// exchanges rows 2 and 1.
void TQxDialogOrderFormFields::MoveField(int delta)
{
    const int row = SelectedRow();
    const TXMLTags fields = FormFieldsRoot()->FindTags(u"formfield"_s);
    const int other = row + delta;
    // No selection and a move past either end are ignored silently: row 0 moved up would give -1,
    // the last row moved down would give the number of fields.
    if (row < 0 || other < 0 || other >= fields.size() || row >= fields.size())
        return;
    FormFieldsRoot()->ExchangeTags(fields.at(row), fields.at(other));
    {
        // The tags were exchanged just before and the rows follow, so no reload is needed. Signals
        // are held back so that the swap is stored once, below, and not for each selection change
        // on the way.
        const QSignalBlocker blocker(lvsFormFields);
        ListViewExchangeItems(lvsFormFields, row, other, true);
    }
    SetOrderFormFields();
}

void TQxDialogOrderFormFields::imgFieldMoveUpClick()
{
    MoveField(-1);
}

void TQxDialogOrderFormFields::imgFieldMoveDownClick()
{
    MoveField(1);
}

// Shows the way of sending and the addresses. With bLoadEmails false the two address fields keep
// their present text, so the submission choice can be refreshed without losing what was typed.
void TQxDialogOrderFormFields::LoadSubmitSettings(TQxSite &site, bool bLoadEmails)
{
    rbtSubmitISForm2mail->setText(_("the form to mail i-Service (recommended)"));
    AutoSizeRadioButton(rbtSubmitISForm2mail);
    // Only the stored word "script" selects the script; any other value, an empty one included,
    // selects the i-Service.
    if (site.OrderFormSubmitAction() == u"script"_s) {
        rbtSubmitScript->setChecked(true);
        edtSubmitScript->setEnabled(true);
        edtSubmitScript->setText(site.OrderFormSubmitScript());
    } else {
        edtSubmitScript->clear();
        edtSubmitScript->setEnabled(false);
        rbtSubmitISForm2mail->setChecked(true);
    }
    // Reads the radio buttons, so it has to follow the choice made above.
    UpdateSubmitControls();
    if (bLoadEmails) {
        edtOrderEmail->setText(site.OrderFormEmail());
        edtMerchantEmailFrom->setText(site.MerchantEmailFrom());
    }
    // The remark is taken from the i-Service caption in the user's language and put after the
    // designed caption, which is built afresh so that it is added once only.
    const QString service = rbtSubmitISForm2mail->text();
    const qsizetype open = service.indexOf(u'(');
    const qsizetype close = open < 0 ? -1 : service.indexOf(u')', open);
    QString caption = _("I only want to receive the orders by email");
    if (close >= 0)
        caption += u' ' + service.mid(open, close - open + 1);
    rbtMerchantEmailOnly->setText(caption);
}

// Derives the dependent controls from the way of sending: the script field is open only for the
// script, the BCC choice only for the service, and the warning shows only for the script.
void TQxDialogOrderFormFields::UpdateSubmitControls()
{
    TQxSite *site = Site();
    const bool service = rbtSubmitISForm2mail->isChecked();
    rbtMerchantEmailOnly->setEnabled(true);
    edtSubmitScript->setEnabled(rbtSubmitScript->isChecked());
    rbtMerchantBcc->setEnabled(service);
    // The stored BCC choice counts only when the service is selected and the site has the mail
    // capability asked for here; in every other case the orders-only button is checked. It is read
    // from the site again at each call, not from the buttons.
    if (service && site && site->HasISMailCap(false, QString()))
        (site->MerchantEmailBcc() ? rbtMerchantBcc : rbtMerchantEmailOnly)->setChecked(true);
    else
        rbtMerchantEmailOnly->setChecked(true);
    lblSubmitWarning->setVisible(!service);
}

void TQxDialogOrderFormFields::Load(TQxSite &site)
{
    // This list and the next follow the order of the field table in BuildStandardFields. The plain
    // true at index 6 is the email, which is fixed, and the false at the end of the second list is
    // never used, because the country has no Mandatory box.
    const QList<bool> used = {site.OrderFormPersonTitleRequired(),
                              site.OrderFormFirstnameRequired(),
                              site.OrderFormLastnameRequired(),
                              site.OrderFormCompanyRequired(),
                              site.OrderFormPhoneRequired(),
                              site.OrderFormFaxRequired(),
                              true,
                              site.OrderFormAddressRequired(),
                              site.OrderFormCityRequired(),
                              site.OrderFormPostalCodeRequired(),
                              site.OrderFormCountryRequired()};
    const QList<bool> mandatory = {site.OrderFormPersonTitleMandatory(),
                                   site.OrderFormFirstnameMandatory(),
                                   site.OrderFormLastnameMandatory(),
                                   site.OrderFormCompanyMandatory(),
                                   site.OrderFormPhoneMandatory(),
                                   site.OrderFormFaxMandatory(),
                                   true,
                                   site.OrderFormAddressMandatory(),
                                   site.OrderFormCityMandatory(),
                                   site.OrderFormPostalCodeMandatory(),
                                   false};
    for (int i = 0; i < FFixedFields.size(); ++i) {
        FFixedFields[i].Used->setChecked(used.at(i));
        if (FFixedFields[i].Mandatory)
            FFixedFields[i].Mandatory->setChecked(mandatory.at(i));
    }
    chkNotes->setChecked(site.OrderFormNotes());
    chkNotesMandatory->setChecked(site.OrderFormNotesMandatory());
    chkTermsOfSale->setChecked(QxSettings::Get(site, TQxSite::kRowTermsOfSaleEnabled));
    chkMandatoryMarker->setChecked(site.OrderFormUseMandatoryMarker());
    chkShowCustomFields->setChecked(site.OrderFormShowCustomFields());
    chkShowTitle->setChecked(site.OrderDisplayTitle());
    chkShowHeader->setChecked(site.OrderDisplayHeader());
    chkShowFooter->setChecked(site.OrderDisplayFooter());

    const QString logo = site.GetOrderLogoFilename();
    // The site gives a bare file name, so its cart folder is put in front. An empty name stays
    // empty; with the folder added it would no longer mean "no logo".
    ShowOrderLogo(logo.isEmpty() ? QString() : site.FDirShopcart + logo);

    const QString align = site.OrderDisplayIntroAlign();
    // Any value other than left or right, an empty one included, is shown as centered.
    cbxIntroAlign->setCurrentIndex(align == u"left"_s ? 0 : align == u"right"_s ? 2 : 1);

    QRadioButton *const intros[] = {rbtIntroNone, rbtIntroTitle, rbtIntroHeader, rbtIntroFooter,
                                    rbtIntroCustom};
    const int introType = site.OrderIntroType();
    QButtonGroup *group = rbtIntroNone->group();
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted to
    // clear all five. A stored type outside 0 to 4 then leaves none checked instead of the choice
    // of an earlier load, and saving it gives 0.
    group->setExclusive(false);
    for (QRadioButton *radio : intros)
        radio->setChecked(false);
    group->setExclusive(true);
    if (introType >= 0 && introType <= 4)
        intros[introType]->setChecked(true);
    mmoIntroCustom->setEnabled(rbtIntroCustom->isChecked());
    mmoIntroCustom->setPlainText(site.OrderIntroCustom());

    // Billing details need shipments. The flag is kept for SaveOrderForm, which then leaves the
    // stored billing settings alone instead of writing boxes that were not loaded.
    FBillingLocked = !site.UseShipments();
    if (!FBillingLocked) {
        chkBillingFormUsed->setEnabled(true);
        chkBillingFormUsed->setChecked(site.OrderFormBillingUsed());
        chkBillingFormOpened->setChecked(site.OrderFormBillingOpened());
        chkBillingFormOpened->show();
        lblBillingFormNote->setEnabled(true);
        chkBillingFormOpened->setEnabled(chkBillingFormUsed->isChecked());
    } else {
        chkBillingFormUsed->setEnabled(false);
        chkBillingFormOpened->hide();
        lblBillingFormNote->setEnabled(false);
    }

    lblSubmitWarning->setText(
        _("Important: \"form to mail i-service\" is recommended otherwise only a basic and "
          "limited treatments will be applied to your orders"));
    lblSubmitWarning->setStyleSheet(u"color: red;"_s);

    LoadSubmitSettings(site, true);

    // The generated text serves twice: it is parsed into the private copy that the list edits, and
    // it is kept as the reference against which SaveOrderForm finds out whether a field has
    // changed.
    FOldOrderFieldValues = SiteFormFields(site)->GenerateXML();
    FOrderForm = std::make_unique<TXMLParser>();
    // The text was generated from the document just now: it reads back.
    if (!FOrderForm->Parse(FOldOrderFieldValues))
        FOrderForm->Clear();
    LoadFormFields();
}

// Reports a bad entry and leads the user to it. The checked fields are all on the first tab, so
// that tab is brought forward before the focus is set. The result is false in every case, so that
// a caller can return it directly as its refusal.
bool TQxDialogOrderFormFields::Refuse(QLineEdit *field, const QString &message)
{
    PageControl->setCurrentIndex(0);
    QApplication::beep();
    qxMessageDlg(message, mtError, TQxMsgDlgButtons::OK);
    field->selectAll();
    field->setFocus();
    return false;
}

bool TQxDialogOrderFormFields::Save(TQxSite &site)
{
    return SaveOrderForm(site);
}

// As a dialog, all checks come before the first write, so a refused entry leaves the site
// unchanged and returns false. Docked, nothing is refused: the checks are skipped and the result
// is true.
bool TQxDialogOrderFormFields::SaveOrderForm(TQxSite &site)
{
    const bool script = rbtSubmitScript->isChecked();
    // The trimmed address is both tested and stored, so blanks around a pasted address do no harm.
    const QString address = edtSubmitScript->text().trimmed();
    if (!FCreateAsFrame) {
        // Any address that is no web address is refused, not only one with "@": it would become
        // the action of the visitor's order form.
        if (script && !IsWebAddress(address))
            return Refuse(edtSubmitScript, _("The URL of the script you entered is not valid."));
        const auto badEmail = [](const QString &email) {
            return _("Error in email address : ") + email + u"\r\n"_s +
                   _("Please enter a valid email address");
        };
        const QString email = edtOrderEmail->text();
        // The address for the orders is required; the one the customers see may stay empty and is
        // checked only when filled in.
        if (email.isEmpty() || !MatchesEmailPattern(email))
            return Refuse(edtOrderEmail, badEmail(email));
        const QString from = edtMerchantEmailFrom->text();
        if (!from.isEmpty() && !MatchesEmailPattern(from))
            return Refuse(edtMerchantEmailFrom, badEmail(from));
    }

    if (script) {
        site.SetOrderFormSubmitAction(u"script"_s);
        // Docked, a text that is no web address is left out; clearing the field is stored.
        if (address.isEmpty() || IsWebAddress(address))
            site.SetOrderFormSubmitScript(address);
        // Only the use of the service for orders is switched off. The general setting stays as it
        // is, while choosing the service in the other branch turns on both.
        if (site.UseISForm2mail() && site.UseISForm2mailForOrders())
            site.SetUseISForm2mailForOrders(false);
    } else {
        site.SetOrderFormSubmitAction(u"order2mail"_s);
        if (!site.UseISForm2mail())
            site.SetUseISForm2mail(true);
        if (!site.UseISForm2mailForOrders())
            site.SetUseISForm2mailForOrders(true);
    }
    site.SetOrderFormEmail(edtOrderEmail->text());
    // The BCC button is disabled while the script is chosen, and the stored choice is then left
    // alone. Switching to the script and later back to the service thus finds the earlier choice
    // again.
    if (rbtMerchantBcc->isEnabled())
        site.SetMerchantEmailBcc(rbtMerchantBcc->isChecked());
    site.SetMerchantEmailFrom(edtMerchantEmailFrom->text());
    if (!FBillingLocked) {
        site.SetOrderFormBillingUsed(chkBillingFormUsed->isChecked());
        site.SetOrderFormBillingOpened(chkBillingFormOpened->isChecked());
    }

    // The numbers are positions in the field table of BuildStandardFields. The email, 6, is
    // skipped because it is fixed, and mandatory(10) must not be called: the country has no such
    // box, and its pointer would be null.
    const auto used = [this](int i) { return FFixedFields.at(i).Used->isChecked(); };
    const auto mandatory = [this](int i) { return FFixedFields.at(i).Mandatory->isChecked(); };
    site.SetOrderFormPersonTitleRequired(used(0));
    site.SetOrderFormFirstnameRequired(used(1));
    site.SetOrderFormLastnameRequired(used(2));
    site.SetOrderFormCompanyRequired(used(3));
    site.SetOrderFormPhoneRequired(used(4));
    site.SetOrderFormFaxRequired(used(5));
    site.SetOrderFormAddressRequired(used(7));
    site.SetOrderFormCityRequired(used(8));
    site.SetOrderFormPostalCodeRequired(used(9));
    site.SetOrderFormCountryRequired(used(10));
    site.SetOrderFormPersonTitleMandatory(mandatory(0));
    site.SetOrderFormFirstnameMandatory(mandatory(1));
    site.SetOrderFormLastnameMandatory(mandatory(2));
    site.SetOrderFormCompanyMandatory(mandatory(3));
    site.SetOrderFormPhoneMandatory(mandatory(4));
    site.SetOrderFormFaxMandatory(mandatory(5));
    site.SetOrderFormAddressMandatory(mandatory(7));
    site.SetOrderFormCityMandatory(mandatory(8));
    site.SetOrderFormPostalCodeMandatory(mandatory(9));
    site.SetOrderFormNotes(chkNotes->isChecked());
    site.SetOrderFormNotesMandatory(chkNotesMandatory->isChecked());

    // Through its row like every value, so that a change marks the site and is saved with it.
    if (QxSettings::Get(site, TQxSite::kRowTermsOfSaleEnabled) != chkTermsOfSale->isChecked())
        QxSettings::Set(site, TQxSite::kRowTermsOfSaleEnabled, chkTermsOfSale->isChecked());

    site.SetOrderFormUseMandatoryMarker(chkMandatoryMarker->isChecked());
    site.SetOrderFormShowCustomFields(chkShowCustomFields->isChecked());
    site.SetOrderDisplayHeader(chkShowHeader->isChecked());
    site.SetOrderDisplayTitle(chkShowTitle->isChecked());
    site.SetOrderDisplayFooter(chkShowFooter->isChecked());

    const int align = cbxIntroAlign->currentIndex();
    // The reverse of the mapping in Load: 0 is left, 2 is right, and everything else is stored as
    // center.
    site.SetOrderDisplayIntroAlign(align == 0 ? u"left"_s : align == 2 ? u"right"_s : u"center"_s);

    // The numbers match the order of the button array in Load; with none of the four below checked
    // the type is 0, no introduction.
    int introType = 0;
    if (rbtIntroTitle->isChecked())
        introType = 1;
    else if (rbtIntroHeader->isChecked())
        introType = 2;
    else if (rbtIntroFooter->isChecked())
        introType = 3;
    else if (rbtIntroCustom->isChecked())
        introType = 4;
    site.SetOrderIntroType(introType);
    // The text is written only while "Custom" is chosen; with another introduction the stored
    // custom text stays for later.
    if (introType == 4)
        site.SetOrderIntroCustom(mmoIntroCustom->toPlainText());

    // Receives the full path shown by ShowOrderLogo, or an empty text when no logo is on display.
    site.SetOrderLogoFilename(edtLogoFile->text());

    const QString fields = FormFieldsRoot()->GenerateXML();
    // Compares the XML as text, so a changed value, a new order, an addition or a removal all
    // count. When nothing differs, the site's block is not replaced and this part does not mark
    // the site.
    if (fields != FOldOrderFieldValues) {
        TXMLTag *old = SiteFormFields(site);
        // The parent has to be fetched before the old block is removed, as the block must not be
        // used afterwards.
        TXMLTag *parent = old->Parent();
        TXMLTag::Remove(old);
        TXMLTag *block = parent->AddChild(u"formfields"_s);
        // If the text can't be read back, the new block is emptied, so no partly read fields stay
        // behind.
        if (!block->ParseXML(fields))
            block->Clear();
        // The tags were replaced directly and not through one of the site's setters, so the cart
        // files and the site are marked as changed here.
        site.CartFilesDirty();
        site.SetModified(true);
    }
    return true;
}
