/*
 * Edits the mailing list options of a site: the choice between the site's own list and Letrix, the
 * look of the subscribe form, the consent block and the confirmation mails. Load fills the widgets
 * from the stored settings or default texts, ApplyServiceChoice and UpdateConsent keep dependent
 * controls in step, and btnOKClick checks the Letrix link before it writes anything. Several combo
 * boxes are tied to lists by position, so items and lists must change together. The editor reaches
 * the dialog through the hook set at the end.
 */
#include "steps/forms/fqxDialogIServMLConfig.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxLinkMarkup.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxLetrixLinks.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxSiteHomeLinks.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The button classes of links, from the plain button to the inverse one: the order of the style
// pictures ui/layout/btn-1..7.
const QStringList &Styles()
{
    // Leaves out entry 0 of the link classes and takes the next seven. The position matters twice:
    // it is the index in the style box, and DrawStyle adds 1 to it to get the picture number.
    static const QStringList styles = LinkStyleClasses.mid(1, 7);
    return styles;
}
// Stored keys in the order of the items of cbxLayout: item 1, "Horizontal", is stored as
// "horizontal". A new layout needs an entry at the same place in both lists.
const QStringList kLayouts = {u"auto"_s, u"horizontal"_s, u"vertical"_s};

// The consent help page of the maker's site.
constexpr int kLinkConsentHelp = 75;

// A function and not a constant, so the text is translated when it is asked for and not during
// static initialisation.
QString MailPromptDefault()
{
    return _("EMail:");
}

QString MailTextDefault()
{
    return _("Your email address");
}

} // namespace

// The captions fill cbxFieldSize in this order and the keys are what gets stored. "Custom" has to
// stay at position 7, because the dialog tests for that number when it shows and saves the width.
// The list is built anew on each call, so the captions are translated at that moment.
QList<TQxMLFieldSize> MailingListFieldSizes()
{
    return {{_("Automatic"), u"xxlarge"_s}, {_("Mini"), u"mini"_s},    {_("Small"), u"small"_s},
            {_("Normal"), u"normal"_s},     {_("Large"), u"large"_s},  {_("XLarge"), u"xlarge"_s},
            {_("XXLarge"), u"xxlarge"_s},   {_("Custom"), u"custom"_s}};
}

// Returns the first match. The key "xxlarge" stands at positions 0 and 6, so a stored "xxlarge" is
// shown as "Automatic". An empty or unknown key also gives 0.
int MailingListFieldSizeIndex(const QString &stored)
{
    const QList<TQxMLFieldSize> sizes = MailingListFieldSizes();
    for (int i = 0; i < sizes.size(); ++i)
        if (sizes.at(i).Key == stored)
            return i;
    return 0;
}

// Turns the typed width into a clean positive number: " 35 " gives "35" and "007" gives "7". Empty
// text, letters, zero, negative numbers and values too large for an int all give "20".
QString MailingListFieldWidth(const QString &typed)
{
    bool ok = false;
    const int width = typed.trimmed().toInt(&ok);
    return ok && width > 0 ? QString::number(width) : u"20"_s;
}

// Creates the widgets, arranges them, connects the signals and then calls Load. The combo boxes
// are filled before the connections exist, so adding items triggers none of the handlers. Load
// needs all the widgets in place, as it sets nearly each of them.
TQxDialogIServMLConfig::TQxDialogIServMLConfig(QWidget *AOwner, TQxSite &site)
    : TQxCustomDialog(AOwner)
    , FSite(site)
{
    setObjectName(u"QxDialogIServMLConfig"_s);
    setWindowTitle(_("Mailing list i-Service Configuration"));

    pgcMain = Named(new QTabWidget(this), u"pgcMain"_s);
    tsSubscribeForm = Named(new QWidget(pgcMain), u"tsSubscribeForm"_s);
    tsConfirm = Named(new QWidget(pgcMain), u"tsConfirm"_s);
    tsUnsubLink = Named(new QWidget(pgcMain), u"tsUnsubLink"_s);
    pgcMain->addTab(tsSubscribeForm, _("Subscribe form"));
    // The doubled ampersand shows as a single one; a lone one would be taken as a shortcut mark.
    pgcMain->addTab(tsConfirm, _("Subscribe && unsubscribe confirmation"));
    pgcMain->addTab(tsUnsubLink, _("Unsubscribe link"));

    // The service.
    grpService = Named(new QGroupBox(tsSubscribeForm), u"grpService"_s);
    lblService = Named(new QLabel(_("Which subscribing service do you want to use ?"), grpService),
                       u"lblService"_s);
    rbtISMailing = Named(new QRadioButton(_("Mailing list") + u" (i-service)"_s, grpService),
                         u"rbtISMailing"_s);
    rbtLetrixMailing = Named(new QRadioButton(u"Letrix"_s, grpService), u"rbtLetrixMailing"_s);
    AutoSizeRadioButton(rbtISMailing);
    AutoSizeRadioButton(rbtLetrixMailing);
    imgLetrixHelp = MakeHelpImage(grpService, u"imgLetrixHelp"_s);
    edtLetrixURL = Named(new QLineEdit(grpService), u"edtLetrixURL"_s);
    // The user cannot type here. Text arrives from the stored setting or from the Paste button,
    // which cleans and checks the link first.
    edtLetrixURL->setReadOnly(true);
    btnPasteLetrixURL =
        Named(new QPushButton(ProgramIcon(u"content-paste"_s), _("Paste"), grpService),
              u"btnPasteLetrixURL"_s);
    lblLetrixSteps = Named(new QLabel(grpService), u"lblLetrixSteps"_s);
    lblLetrixSteps->setWordWrap(true);
    lblLetrixSteps->setTextFormat(Qt::RichText);
    // Keeps QLabel from opening the link itself, so that linkActivated is emitted and the address
    // passes the check in OpenLetrix.
    lblLetrixSteps->setOpenExternalLinks(false);

    // The form.
    auto *grpForm = new QGroupBox(_("Subscribe form"), tsSubscribeForm);
    cbxMailDisplay = Named(new QComboBox(grpForm), u"cbxMailDisplay"_s);
    cbxMailDisplay->addItems({_("Before"), _("Inside")});
    lblMailPrompt = Named(new QLabel(_("Enter email prompt"), grpForm), u"lblMailPrompt"_s);
    edtMailPrompt = Named(new QLineEdit(grpForm), u"edtMailPrompt"_s);
    edtSubBtnText = Named(new QLineEdit(grpForm), u"edtSubBtnText"_s);
    // The local pointer keeps the derived type, which SetDrawItem needs; the field holds the same
    // box as a plain QComboBox.
    auto *style = new TQxDrawnComboBox(grpForm);
    cbxSubBtnStyle = Named(static_cast<QComboBox *>(style), u"cbxSubBtnStyle"_s);
    // The items are the class names themselves, and btnOKClick stores the current text.
    // Translating them would change what is saved and break the lookup in Load.
    cbxSubBtnStyle->addItems(Styles());
    style->SetDrawItem([this](QPainter *p, int i, const QRect &r, bool) { DrawStyle(p, i, r); },
                       30);
    cbxLayout = Named(new QComboBox(grpForm), u"cbxLayout"_s);
    cbxLayout->addItems({_("Automatic"), _("Horizontal"), _("Vertical")});
    cbxFieldSize = Named(new QComboBox(grpForm), u"cbxFieldSize"_s);
    for (const TQxMLFieldSize &size : MailingListFieldSizes())
        cbxFieldSize->addItem(size.Caption);
    edtFieldWidth = Named(new QLineEdit(grpForm), u"edtFieldWidth"_s);
    edtFieldWidth->setMaximumWidth(60);

    // The consent.
    chkPrivacyUsed = Named(new QCheckBox(_("Users personal data consent"), tsSubscribeForm),
                           u"chkPrivacyUsed"_s);
    imgPrivacyHelp = MakeHelpImage(tsSubscribeForm, u"imgPrivacyHelp"_s);
    grpPrivacy = Named(new QGroupBox(tsSubscribeForm), u"grpPrivacy"_s);
    auto *lblMailMsg = new QLabel(_("Message"), grpPrivacy);
    mmoMailMsg = Named(new QPlainTextEdit(grpPrivacy), u"mmoMailMsg"_s);
    mmoMailMsg->setMaximumHeight(60);
    lblMailMsg->setBuddy(mmoMailMsg);
    chkUserConf =
        Named(new QCheckBox(_("User confirmation required for the subscribe message"), grpPrivacy),
              u"chkUserConf"_s);
    chkPrivacyLink =
        Named(new QCheckBox(_("Add a link to the privacy policy of your site"), grpPrivacy),
              u"chkPrivacyLink"_s);

    // The mails of the own list.
    edtFromEmail = Named(new QLineEdit(tsConfirm), u"edtFromEmail"_s);
    edtSubConfirmSubject = Named(new QLineEdit(tsConfirm), u"edtSubConfirmSubject"_s);
    mmoSubConfirmText = Named(new QPlainTextEdit(tsConfirm), u"mmoSubConfirmText"_s);
    edtUnsubConfirmSubject = Named(new QLineEdit(tsConfirm), u"edtUnsubConfirmSubject"_s);
    mmoUnsubConfirmText = Named(new QPlainTextEdit(tsConfirm), u"mmoUnsubConfirmText"_s);
    mmoUnsubSign = Named(new QPlainTextEdit(tsUnsubLink), u"mmoUnsubSign"_s);

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    // Layout.
    auto *letrixRow = new QHBoxLayout;
    letrixRow->addWidget(edtLetrixURL, 1);
    letrixRow->addWidget(btnPasteLetrixURL);
    auto *choiceRow = new QHBoxLayout;
    choiceRow->addWidget(rbtISMailing);
    choiceRow->addSpacing(16);
    choiceRow->addWidget(rbtLetrixMailing);
    choiceRow->addWidget(imgLetrixHelp);
    choiceRow->addStretch();
    auto *service = new QVBoxLayout(grpService);
    service->addWidget(lblService);
    service->addLayout(choiceRow);
    service->addWidget(lblLetrixSteps);
    service->addLayout(letrixRow);
    auto *widthRow = new QHBoxLayout;
    widthRow->addWidget(cbxFieldSize, 1);
    widthRow->addWidget(edtFieldWidth);
    auto *form = new QFormLayout(grpForm);
    form->addRow(_("Display"), cbxMailDisplay);
    form->addRow(lblMailPrompt, edtMailPrompt);
    form->addRow(_("Text of the subscribe button"), edtSubBtnText);
    form->addRow(_("Style"), cbxSubBtnStyle);
    form->addRow(_("Layout"), cbxLayout);
    form->addRow(_("EMail field size"), widthRow);
    auto *privacy = new QVBoxLayout(grpPrivacy);
    privacy->addWidget(lblMailMsg);
    privacy->addWidget(mmoMailMsg);
    privacy->addWidget(chkUserConf);
    privacy->addWidget(chkPrivacyLink);
    auto *consentRow = new QHBoxLayout;
    consentRow->addWidget(chkPrivacyUsed);
    consentRow->addWidget(imgPrivacyHelp);
    consentRow->addStretch();
    auto *first = new QVBoxLayout(tsSubscribeForm);
    first->addWidget(grpService);
    first->addWidget(grpForm);
    first->addLayout(consentRow);
    first->addWidget(grpPrivacy);
    first->addStretch();
    auto *mails = new QFormLayout(tsConfirm);
    mails->setRowWrapPolicy(QFormLayout::WrapAllRows);
    mails->addRow(_("Sender email address (\"from\" field of the verification emails)"),
                  edtFromEmail);
    mails->addRow(_("Subscribe mail subject"), edtSubConfirmSubject);
    mails->addRow(_("Subscribe mail text (will be followed by its confirmation link)"),
                  mmoSubConfirmText);
    mails->addRow(_("Unsubscribe mail subject"), edtUnsubConfirmSubject);
    mails->addRow(_("Unsubscribe mail text (will be followed by its confirmation link)"),
                  mmoUnsubConfirmText);
    auto *unsub = new QFormLayout(tsUnsubLink);
    unsub->setRowWrapPolicy(QFormLayout::WrapAllRows);
    unsub->addRow(_("Unsubscribe signature (will be followed by the unsubscribe link)"),
                  mmoUnsubSign);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(pgcMain, 1);
    layout->addLayout(buttons);

    // Connections.
    for (QRadioButton *option : {rbtISMailing, rbtLetrixMailing})
        connect(option, &QRadioButton::clicked, this, [this] { ApplyServiceChoice(); });
    connect(btnPasteLetrixURL, &QPushButton::clicked, this, [this] { btnPasteLetrixURLClick(); });
    connect(lblLetrixSteps, &QLabel::linkActivated, this,
            [this](const QString &link) { OpenLetrix(link); });
    connect(imgLetrixHelp, &QToolButton::clicked, this,
            [this] { OpenLetrix(LetrixTutorialAddress(GetUILanguage())); });
    connect(imgPrivacyHelp, &QToolButton::clicked, this,
            [] { ShellOpenURL(GetWebLinkURL(kLinkConsentHelp)); });
    // Load sets the index and then the prompt text itself, so the signal raised meanwhile is
    // ignored. Later changes come from the user and swap the text.
    connect(cbxMailDisplay, &QComboBox::currentIndexChanged, this, [this] {
        if (!FUpdating)
            cbxMailDisplayChange();
    });
    // Position 7 is "Custom" in MailingListFieldSizes, the one size that needs a typed width.
    connect(cbxFieldSize, &QComboBox::currentIndexChanged, this,
            [this] { edtFieldWidth->setVisible(cbxFieldSize->currentIndex() == 7); });
    connect(chkPrivacyUsed, &QCheckBox::clicked, this, [this] { UpdateConsent(); });
    connect(mmoMailMsg, &QPlainTextEdit::textChanged, this, [this] { UpdateConsent(); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    Load();
    resize(640, 620);
}

void TQxDialogIServMLConfig::Load()
{
    // Put back when Load ends, by whatever path, so that the handler of cbxMailDisplay works
    // again.
    const QScopedValueRollback<bool> updating(FUpdating, true);
    TQxSite &site = FSite;
    pgcMain->setCurrentWidget(tsSubscribeForm);

    // The sign-up link of the steps leads to the service's lists, in French for a French user.
    const QString language = GetUILanguage() == u"fr"_s ? u"fr"_s : QString();
    const QString lists = GetLetrixBaseURL(u"list"_s, LetrixHomeAddress(), language);
    // The address goes into an attribute of rich text, so quotes and ampersands in it must be
    // escaped or they could cut the link short.
    lblLetrixSteps->setText(
        FormatText(_("Sign up in <a href=\"%s\">Letrix</a>, open the Lists menu, press SHARE on "
                     "the list to use and paste its subscribe form link here:"),
                   lists.toHtmlEscaped()));

    (site.IsLetrixUsed() ? rbtLetrixMailing : rbtISMailing)->setChecked(true);
    edtLetrixURL->setText(QxSettings::Get(site, TQxSite::kRowISMLLetrixUrl));

    // One edit field serves two settings: the text inside the mail field, or the prompt before it.
    // This flag picks which one is shown, and btnOKClick makes the same choice when it writes.
    const bool inside = QxSettings::Get(site, TQxSite::kRowISMLMailPlaceholder);
    cbxMailDisplay->setCurrentIndex(inside ? 1 : 0);
    edtMailPrompt->setText(
        inside ? QxSettings::GetOr(site, TQxSite::kRowISMLMailText, MailTextDefault())
               : QxSettings::GetOr(site, TQxSite::kRowISMLMailPrompt, MailPromptDefault()));
    // Where a default text is shown for want of a stored one, OK passes it on like typed text.
    // From then on it is a stored value and no longer follows the language of the interface.
    edtSubBtnText->setText(QxSettings::GetOr(site, TQxSite::kRowISMLSubBtnText, _("Subscribe")));
    // An unknown stored style gives index -1, which leaves the box without a selection. btnOKClick
    // then skips the style, so the stored value survives unless the user picks another.
    cbxSubBtnStyle->setCurrentIndex(
        int(Styles().indexOf(QxSettings::Get(site, TQxSite::kRowISMLSubBtnStyle))));
    // An unknown or empty layout gives -1, which is raised to 0, "Automatic". Unlike an unknown
    // style, it is replaced by "auto" on OK.
    cbxLayout->setCurrentIndex(
        qMax(0, int(kLayouts.indexOf(QxSettings::Get(site, TQxSite::kRowISMLLayout)))));
    cbxFieldSize->setCurrentIndex(
        MailingListFieldSizeIndex(QxSettings::Get(site, TQxSite::kRowISMLFieldSize)));
    edtFieldWidth->setText(QxSettings::Get(site, TQxSite::kRowISMLFieldWidth));
    // Needed besides the connection: the box already stands at index 0 after it is filled, so
    // loading size 0 emits no change signal and the width field would stay visible.
    edtFieldWidth->setVisible(cbxFieldSize->currentIndex() == 7);

    // On a site that does not comply with GDPR the consent box is locked, and btnOKClick leaves
    // the consent settings as they were. The same flag is the default for a site that has no
    // stored choice.
    const bool gdpr = site.ComplyToGDPR();
    chkPrivacyUsed->setEnabled(gdpr);
    chkPrivacyUsed->setChecked(QxSettings::GetOr(site, TQxSite::kRowISMLPrivacyUsed, gdpr));
    mmoMailMsg->setPlainText(
        QxSettings::GetOr(site, TQxSite::kRowISMLMailMsg, site.GetAdviceMsg(14, false, false)));
    chkPrivacyLink->setChecked(QxSettings::Get(site, TQxSite::kRowISMLPrivacyLink));
    chkUserConf->setChecked(QxSettings::Get(site, TQxSite::kRowISMLUserConf));

    edtFromEmail->setText(
        QxSettings::GetOr(site, TQxSite::kRowISMLFromEmail, site.GetDefaultUserEmail()));
    edtSubConfirmSubject->setText(QxSettings::GetOr(site, TQxSite::kRowISMLSubConfirmSubject,
                                                    _("Subscription confirmation")));
    mmoSubConfirmText->setPlainText(QxSettings::GetOr(
        site, TQxSite::kRowISMLSubConfirmText,
        _("Please click on the link below to confirm your subscription to my mailing list:")));
    edtUnsubConfirmSubject->setText(QxSettings::GetOr(site, TQxSite::kRowISMLUnsubConfirmSubject,
                                                      _("Unsubscription confirmation")));
    mmoUnsubConfirmText->setPlainText(QxSettings::GetOr(
        site, TQxSite::kRowISMLUnsubConfirmText,
        _("Please click on the link below to confirm your unsubscription from my mailing "
          "list:")));
    mmoUnsubSign->setPlainText(QxSettings::GetOr(
        site, TQxSite::kRowISMLUnsubSign, _("Click here to unsubscribe from this mailing list: ")));

    // The radio buttons and the check box are connected through clicked, which setChecked does not
    // emit. The dependent controls therefore have to be brought in step by hand after loading.
    ApplyServiceChoice();
    UpdateConsent();
}

// Makes the controls follow the chosen service. The link field belongs to Letrix, and the two mail
// tabs belong to the site's own list. Hidden tabs keep their contents, and btnOKClick still stores
// them, so switching the service back and forth loses no mail text.
void TQxDialogIServMLConfig::ApplyServiceChoice()
{
    const bool letrix = rbtLetrixMailing->isChecked();
    edtLetrixURL->setEnabled(letrix);
    btnPasteLetrixURL->setEnabled(letrix);
    pgcMain->setTabVisible(pgcMain->indexOf(tsConfirm), !letrix);
    pgcMain->setTabVisible(pgcMain->indexOf(tsUnsubLink), !letrix);
}

// The consent counts only if the site allows the box and it is ticked. The user confirmation also
// needs a message to confirm, so emptying the text disables it; a single space is enough to enable
// it. Disabling leaves the ticks alone, and OK stores them as they stand.
void TQxDialogIServMLConfig::UpdateConsent()
{
    const bool consent = chkPrivacyUsed->isEnabled() && chkPrivacyUsed->isChecked();
    grpPrivacy->setEnabled(consent);
    chkUserConf->setEnabled(consent && !mmoMailMsg->toPlainText().isEmpty());
}

// Cuts the dialog down to the form and consent parts. The hidden service choice keeps its value
// and is still checked and stored on OK. Call it once, since each call subtracts the height again.
// At a height of 620, with a service group of 110 and a tab bar of 30, the new height is 620 -
// (110 + 30 + 14) = 466, or the minimum height if that is larger.
void TQxDialogIServMLConfig::ShowSubscribeFormOnly()
{
    // Everything above the form's heading goes: the dialog is shorter by that much.
    const int above = grpService->sizeHint().height() + pgcMain->tabBar()->sizeHint().height() + 14;
    grpService->hide();
    pgcMain->tabBar()->hide();
    resize(width(), qMax(minimumHeight(), height() - above));
}

// Replaces the text with the stored one of the mode just chosen. Whatever was typed for the other
// mode is dropped, as nothing is written to the site before OK.
void TQxDialogIServMLConfig::cbxMailDisplayChange()
{
    edtMailPrompt->setText(
        cbxMailDisplay->currentIndex() == 1
            ? QxSettings::GetOr(FSite, TQxSite::kRowISMLMailText, MailTextDefault())
            : QxSettings::GetOr(FSite, TQxSite::kRowISMLMailPrompt, MailPromptDefault()));
}

// Takes the link from the clipboard in its cleaned form, and that form is what gets checked and
// shown. If it is refused, the previous link stays in the field.
void TQxDialogIServMLConfig::btnPasteLetrixURLClick()
{
    const QString link = CleanLetrixLink(QGuiApplication::clipboard()->text());
    if (!GetLetrixSubscribeURL(link)) {
        qxMessageDlg(_("Please copy/paste a valid Letrix URL"), mtCustom, TQxMsgDlgButtons::OK);
        return;
    }
    edtLetrixURL->setText(link);
}

// Shared by the sign-up link in the steps and the help image. An address that does not pass is
// dropped without a message.
void TQxDialogIServMLConfig::OpenLetrix(const QString &address)
{
    // Addresses of the maker settings file are opened in the browser only over https.
    if (IsOpenableLetrixAddress(address))
        ShellOpenURL(address);
}

// The one place where the dialog writes to the site. The link check comes before the first write,
// so a refusal leaves the site untouched and, as done() is not called, the dialog open.
void TQxDialogIServMLConfig::btnOKClick()
{
    TQxSite &site = FSite;
    const bool letrix = rbtLetrixMailing->isChecked();
    if (letrix && !GetLetrixSubscribeURL(edtLetrixURL->text())) {
        qxMessageDlg(_("Please copy/paste a valid Letrix URL"), mtCustom, TQxMsgDlgButtons::OK);
        setResult(mrNone);
        return;
    }
    // The two service flags are written as opposites, so that exactly one of them is asked for.
    site.SetIsLetrixUsed(letrix);
    site.SetUseISMailingList(!letrix);
    // Choosing the own list clears the stored link. Going back to Letrix in a later session means
    // pasting it again.
    QxSettings::Set(site, TQxSite::kRowISMLLetrixUrl, letrix ? edtLetrixURL->text() : QString());
    const bool inside = cbxMailDisplay->currentIndex() == 1;
    QxSettings::Set(site, TQxSite::kRowISMLMailPlaceholder, inside);
    if (site.ComplyToGDPR()) {
        QxSettings::Set(site, TQxSite::kRowISMLPrivacyUsed, chkPrivacyUsed->isChecked());
        QxSettings::Set(site, TQxSite::kRowISMLMailMsg, mmoMailMsg->toPlainText());
        QxSettings::Set(site, TQxSite::kRowISMLPrivacyLink, chkPrivacyLink->isChecked());
        QxSettings::Set(site, TQxSite::kRowISMLUserConf, chkUserConf->isChecked());
    }
    // Just the setting of the current mode is written. With "Inside" chosen, the stored prompt for
    // "Before" stays and comes back when the user switches.
    QxSettings::Set(site, inside ? TQxSite::kRowISMLMailText : TQxSite::kRowISMLMailPrompt,
                    edtMailPrompt->text());
    QxSettings::Set(site, TQxSite::kRowISMLSubBtnText, edtSubBtnText->text());
    // An index outside the list, such as -1 for no selection, falls back to "auto".
    QxSettings::Set(site, TQxSite::kRowISMLLayout,
                    kLayouts.value(cbxLayout->currentIndex(), u"auto"_s));
    // With no selection the index is -1, which at() must not be given. The width is written for
    // "Custom" alone: after saving 35 and then choosing "Small", the 35 remains stored and
    // reappears in the field when "Custom" is chosen again.
    const int size = cbxFieldSize->currentIndex();
    if (size >= 0) {
        QxSettings::Set(site, TQxSite::kRowISMLFieldSize, MailingListFieldSizes().at(size).Key);
        if (size == 7)
            QxSettings::Set(site, TQxSite::kRowISMLFieldWidth,
                            MailingListFieldWidth(edtFieldWidth->text()));
    }
    QxSettings::Set(site, TQxSite::kRowISMLFromEmail, edtFromEmail->text());
    QxSettings::Set(site, TQxSite::kRowISMLSubConfirmSubject, edtSubConfirmSubject->text());
    QxSettings::Set(site, TQxSite::kRowISMLSubConfirmText, mmoSubConfirmText->toPlainText());
    QxSettings::Set(site, TQxSite::kRowISMLUnsubConfirmSubject, edtUnsubConfirmSubject->text());
    QxSettings::Set(site, TQxSite::kRowISMLUnsubConfirmText, mmoUnsubConfirmText->toPlainText());
    QxSettings::Set(site, TQxSite::kRowISMLUnsubSign, mmoUnsubSign->toPlainText());
    if (cbxSubBtnStyle->currentIndex() >= 0)
        QxSettings::Set(site, TQxSite::kRowISMLSubBtnStyle, cbxSubBtnStyle->currentText());
    // Reached after the values are accepted and written; Cancel leaves the modified mark as it
    // was.
    site.SetModified(true);
    done(mrOK);
}

// Paints one entry of the style box, with its picture centred on the window colour. Index 0 loads
// btn-1.png, index 6 btn-7.png. A negative index, which stands for no selection, gets the
// background alone, and an entry whose picture cannot be loaded shows its class name. The picture
// is read on every paint, with no cache here.
void TQxDialogIServMLConfig::DrawStyle(QPainter *painter, int index, const QRect &rect)
{
    painter->fillRect(rect, palette().color(QPalette::Window));
    if (index < 0)
        return;
    const QImage picture(ProgramServices().DataDir() + u"ui/layout/btn-"_s +
                         QString::number(index + 1) + u".png"_s);
    if (picture.isNull()) {
        painter->setPen(palette().color(QPalette::Text));
        painter->drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          cbxSubBtnStyle->itemText(index));
        return;
    }
    // The picture is first laid over an opaque image in the window colour, so its transparent
    // parts take on that colour before it reaches the target.
    QImage blended(picture.size(), QImage::Format_RGB32);
    blended.fill(palette().color(QPalette::Window));
    {
        // The inner block ends this painter before the image is used below; an image should not be
        // read while a painter is still active on it.
        QPainter blend(&blended);
        blend.drawImage(0, 0, picture);
    }
    // Half of the spare room goes on each side: a picture 80 wide in a rectangle of 200 starts 60
    // from the left. A picture larger than the rectangle gets a negative offset and sticks out
    // about evenly on both sides.
    painter->drawImage(QPoint(rect.left() + (rect.width() - blended.width()) / 2,
                              rect.top() + (rect.height() - blended.height()) / 2),
                       blended);
}

// Has to run before the editor calls the hook. The function captures nothing and looks up the
// current site at each call, so it can be installed before a site is open.
void InstallMailingListConfigDialog()
{
    EditorHooks().DialogIServMLConfig = [](const TQxDialogIServMLConfigArgs &args) {
        TQxDialogIServMLConfigResult result;
        TQxSite *site = QxMainServices().FCurrentSite;
        // With no site open, the caller gets the result as constructed, and no dialog appears.
        if (!site)
            return result;
        TQxDialogIServMLConfig dialog(args.AOwner, *site);
        result.ModalResult = ExecModal(dialog);
        // Read from the widget while the dialog object still exists. It is filled after Cancel
        // too, when it shows the last choice on screen and not a stored one, so ModalResult tells
        // whether it counts.
        result.rbtLetrixMailing = dialog.rbtLetrixMailing->isChecked();
        return result;
    };
}
