/*
 * Runs the dialog in which a user chooses how a web form is submitted and edits the texts and
 * addresses that go with that choice. Each method is a bar-separated text entry, and the
 * placeholders in its form tag decide which controls apply, so a new entry needs no control logic
 * of its own. The constructor collects the entries and return pages, Load copies the form's stored
 * settings into the controls, and Save writes back those that the chosen method uses. The
 * installed hook runs these in a fixed order: construct, set the form, load, show, and save only
 * after OK.
 */
#include "steps/forms/fqxDialogFormSettings.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaForm.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

const QString kIService = u"i-service"_s;
// This name and the custom one are the first field of their entries and also the value Save stores
// as the form's action. Changing the text would stop Load from matching forms already saved with
// it.
const QString kMailto = u"mailto"_s;
const QString kCustom = u"custom"_s;

// The form tag of the form-to-mail service, as its script expects the fields.
QString IServiceEntry()
{
    // Fields are name, code 2 and form tag. The tag holds the placeholders for e-mail, subject and
    // return page, so UpdateControls offers all three. There is no fourth field, hence no
    // thank-you message for this method.
    return u"i-service|2|<form name=\"%FORM_ID%\" id=\"%FORM_ID%\" method=\"POST\" "
           "action=\"_iserv/form2mail/form2mail.php\" target=\"_top\" "
           "enctype=\"multipart/form-data\">{CRLF}<input type=\"hidden\" name=\"f2mlang\" "
           "value=\"%UILANG%\">{CRLF}<input type=\"hidden\" name=\"f2msitelang\" "
           "value=\"%SITELANG%\">{CRLF}<input type=\"hidden\" name=\"f2memail\" "
           "value=\"%EMAIL%\">{CRLF}<input type=\"hidden\" name=\"f2memail_exp\" "
           "value=\"\">{CRLF}<input type=\"hidden\" name=\"f2msubj\" data-id=\"%SUBJECT%\" "
           "value=\"%SUBJECT%\">{CRLF}<input type=\"hidden\" name=\"f2murl\" "
           "value=\"%RETURN_URL%\">"_s;
}

// The site's host: its own choice, else the one the program was last set up with.
QString HostName(const TQxSite &site)
{
    // The program-wide name is read on every call, as it is passed as the fallback argument. The
    // result can be empty, in which case the constructor adds no host entry.
    return QxSettings::GetOr(
        site, TQxSite::kRowHostName,
        QxMainServices().Settings().ReadString(u"WebHost"_s, u"HostName"_s, QString()));
}

// The sentence a method entry is listed with.
QString EntrySentence(const QStringList &entries, int index)
{
    // The two fixed names are tested before the code because both carry code 0, which has no
    // sentence of its own. An entry that fits no case is listed under its bare name.
    const QString name = GetScriptField(entries, index, 0);
    const QString code = GetScriptField(entries, index, 1);
    if (name == kMailto)
        return _("Send the form data using the mailing software of the visitor");
    if (name == kCustom)
        return _("Send the form data to your own script or to another URL");
    if (code == u"2"_s)
        return _("Use the Form i-service");
    if (code == u"1"_s)
        return FormatText(_("Use the script of your host provider (%s)"), name);
    return name;
}

// A visitor's browser posts the form there: only a web address may become the form's action,
// never a script or a local scheme.
bool IsWebAddress(const QString &url)
{
    return url.startsWith(u"http://"_s, Qt::CaseInsensitive) ||
           url.startsWith(u"https://"_s, Qt::CaseInsensitive);
}

// Tells the user why OK was declined and puts the cursor in the field to correct. It does not
// touch the dialog's result, so the caller must return without calling done() to keep the dialog
// open.
void Refuse(QWidget *focus, const QString &text)
{
    QApplication::beep();
    qxMessageDlg(text, mtInformation, TQxMsgDlgButtons::OK);
    focus->setFocus();
}

} // namespace

// Returns field n of an entry laid out as name|code|form tag|result, counted from 0. A bad index
// or a missing field gives an empty string, so callers may pass a combo box index of -1 unchecked.
// For "custom|0", field 0 is "custom", field 1 is "0" and field 2 is empty.
QString GetScriptField(const QStringList &entries, int index, int n)
{
    if (index < 0 || index >= entries.size() || n < 0)
        return QString();
    const QString &entry = entries.at(index);
    if (n == 0) {
        const qsizetype bar = entry.indexOf(u'|');
        // Without a bar, or with one as the first character, the whole entry serves as the name,
        // so a non-empty entry never yields an empty name.
        return bar <= 0 ? entry : entry.left(bar);
    }
    const QStringList fields = entry.split(u'|');
    return n < fields.size() ? fields.at(n) : QString();
}

// Builds the controls, then the method entries and return pages, and connects the signals after
// the lists are filled, so that filling them triggers no update. FSite is null when there is no
// topic, and everything that depends on the site is then left out.
TQxDialogFormSettings::TQxDialogFormSettings(QWidget *AOwner, TQxTopic *ATopic)
    : TQxCustomDialog(AOwner)
    , FTopic(ATopic)
    , FSite(ATopic ? ATopic->FParentSite : nullptr)
{
    setObjectName(u"QxDialogFormSettings"_s);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("Form Settings"));

    lblMethod =
        Named(new QLabel(_("Post method or script to submit this form"), this), u"lblMethod"_s);
    lblMethod->setWordWrap(true);
    cbxMethod = Named(new QComboBox(this), u"cbxMethod"_s);

    pnlScriptURL = Named(new QWidget(this), u"pnlScriptURL"_s);
    lblScriptURL = Named(new QLabel(_("Script URL"), pnlScriptURL), u"lblScriptURL"_s);
    edtScriptURL = Named(new QLineEdit(pnlScriptURL), u"edtScriptURL"_s);
    lblScriptURLHelp =
        Named(new QLabel(_("If you have a script able to email a form content or if your host "
                           "provider is providing one to you then enter the http address of "
                           "this script above."),
                         pnlScriptURL),
              u"lblScriptURLHelp"_s);
    lblScriptURLHelp->setWordWrap(true);
    lblScriptURL->setBuddy(edtScriptURL);

    pnlDelivery = Named(new QWidget(this), u"pnlDelivery"_s);
    lblEmail = Named(new QLabel(_("Your email address"), pnlDelivery), u"lblEmail"_s);
    edtEmail = Named(new QLineEdit(pnlDelivery), u"edtEmail"_s);
    lblEmailWarning =
        Named(new QLabel(_("      Please verify your email address. You'll never receive any "
                           "form data or error message if your email address is incorrect."),
                         pnlDelivery),
              u"lblEmailWarning"_s);
    lblEmailWarning->setWordWrap(true);
    MakeRed(lblEmailWarning);
    imgEmailHelp = MakeHelpImage(pnlDelivery, u"imgEmailHelp"_s, u"alert-circle-orange"_s);
    lblSubject = Named(new QLabel(_("Email subject"), pnlDelivery), u"lblSubject"_s);
    edtSubject = Named(new QLineEdit(pnlDelivery), u"edtSubject"_s);
    lblReturnPage = Named(new QLabel(_("Return page after the form is posted"), pnlDelivery),
                          u"lblReturnPage"_s);
    cbxReturnPage = Named(new QComboBox(pnlDelivery), u"cbxReturnPage"_s);
    lblOkMsg = Named(new QLabel(_("Message to your visitor after the form is sent"), pnlDelivery),
                     u"lblOkMsg"_s);
    edtOkMsg = Named(new QLineEdit(pnlDelivery), u"edtOkMsg"_s);
    lblEmail->setBuddy(edtEmail);
    lblSubject->setBuddy(edtSubject);
    lblReturnPage->setBuddy(cbxReturnPage);
    lblOkMsg->setBuddy(edtOkMsg);

    chkNoCaptcha = Named(new QCheckBox(_("Disable the captcha security code on this form (see "
                                         "\"Options > Security\" step) "),
                                       this),
                         u"chkNoCaptcha"_s);
    lblSubmitBtn = Named(new QLabel(_("Submit button"), this), u"lblSubmitBtn"_s);
    edtSubmitBtn = Named(new QLineEdit(this), u"edtSubmitBtn"_s);
    lblSubmitBtn->setBuddy(edtSubmitBtn);
    chkResetBtn = Named(new QCheckBox(_("Add a \"reset form\" button"), this), u"chkResetBtn"_s);
    edtResetBtn = Named(new QLineEdit(this), u"edtResetBtn"_s);

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    auto *script = new QVBoxLayout(pnlScriptURL);
    script->setContentsMargins(0, 0, 0, 0);
    script->addWidget(lblScriptURL);
    script->addWidget(edtScriptURL);
    script->addWidget(lblScriptURLHelp);
    auto *info = new QGridLayout(pnlDelivery);
    info->setContentsMargins(0, 0, 0, 0);
    info->addWidget(lblEmail, 0, 0);
    info->addWidget(edtEmail, 0, 1);
    info->addWidget(imgEmailHelp, 1, 0, Qt::AlignRight | Qt::AlignTop);
    info->addWidget(lblEmailWarning, 1, 1);
    info->addWidget(lblSubject, 2, 0);
    info->addWidget(edtSubject, 2, 1);
    info->addWidget(lblReturnPage, 3, 0);
    info->addWidget(cbxReturnPage, 3, 1);
    info->addWidget(lblOkMsg, 4, 0);
    info->addWidget(edtOkMsg, 4, 1);
    info->setColumnStretch(1, 1);
    auto *captions = new QGridLayout;
    captions->addWidget(lblSubmitBtn, 0, 0);
    captions->addWidget(edtSubmitBtn, 0, 1);
    captions->addWidget(chkResetBtn, 1, 0);
    captions->addWidget(edtResetBtn, 1, 1);
    captions->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblMethod);
    layout->addWidget(cbxMethod);
    layout->addSpacing(6);
    layout->addWidget(pnlScriptURL);
    layout->addWidget(pnlDelivery);
    layout->addSpacing(6);
    layout->addWidget(chkNoCaptcha);
    layout->addLayout(captions);
    layout->addStretch();
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // The method entries: the service, the host's script, the visitor's mail program, the
    // user's own script.
    if (FSite && FSite->UseISForm2mail())
        FScripts << IServiceEntry();
    if (FSite) {
        const QString host = HostName(*FSite);
        if (!host.isEmpty()) {
            // The file has one section per host. FORMSCRIPT is the form tag, without which the
            // host gets no entry, and FORMRESULT becomes the optional fourth field that makes
            // UpdateControls show the thank-you message.
            TMemIniFile hosts(ProgramServices().MakerFileName(u"hosts13.ini"_s));
            const QString form = hosts.ReadString(host, u"FORMSCRIPT"_s, QString());
            if (!form.isEmpty()) {
                QString entry = host + u"|1|"_s + form;
                const QString result = hosts.ReadString(host, u"FORMRESULT"_s, QString());
                if (!result.isEmpty())
                    entry += u'|' + result;
                FScripts << entry;
            }
        }
    }
    FScripts << u"mailto|0|<form name=\"%FORM_ID%\" method=\"POST\" action=\"mailto:%EMAIL%\">"_s
             << u"custom|0"_s;
    // The combo box rows must stay in the order of FScripts, because the current index is used
    // directly to look up the entry.
    for (int i = 0; i < FScripts.size(); ++i)
        cbxMethod->addItem(EntrySentence(FScripts, i));
    // Disabling the box only stops the user from changing it: Load still selects a row by code and
    // Save still stores that row's name.
    if (FSite && FSite->UseISForm2mail() && FSite->UseISForm2mailForTopics()) {
        cbxMethod->setEnabled(false);
        lblMethod->setText(_("The Form i-Service is configured as the post method to use (see "
                             "\"Options > i-Service > Form > Configure\")."));
    }

    // The pages to return to; one under construction only for a page that is so too.
    if (FSite && FSite->FTopicList) {
        // FTopic can be used without a check here, since FSite is only set when a topic was given.
        const bool ownUnderConstruction = FTopic->UnderConstruction();
        for (TQxTopic *topic : FSite->FTopicList->Topics()) {
            if (topic->UnderConstruction() && !ownUnderConstruction)
                continue;
            // The title is added only if it says more than the name: a topic "Home" titled
            // "Welcome" shows as "Home (Welcome)", but one titled "HOME" shows as "Home".
            QString caption = topic->TopicName();
            const QString title = topic->TopicTextTitle();
            if (!title.isEmpty() && title.compare(caption, Qt::CaseInsensitive) != 0)
                caption += u" ("_s + title + u')';
            cbxReturnPage->addItem(caption);
            // Kept in step with the combo box, row for row, so that Load and Save can turn an
            // index into a topic and back. A skipped topic must be left out of both.
            FReturnPages << topic;
        }
    }

    // Load sets FUpdating while it selects the stored method and then refreshes once itself.
    connect(cbxMethod, &QComboBox::currentIndexChanged, this, [this] {
        if (!FUpdating)
            UpdateControls();
    });
    connect(chkResetBtn, &QCheckBox::toggled, edtResetBtn, &QWidget::setEnabled);
    connect(imgEmailHelp, &QToolButton::clicked, this, [this] {
        // The label's text begins with blanks for its place in the layout, which the message box
        // does not need.
        qxMessageDlg(lblEmailWarning->text().trimmed(), mtInformation, TQxMsgDlgButtons::OK);
    });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    // The first entry became current while the list was filled, before the signal was connected,
    // so the controls have to be matched to it here, ahead of the size calculation.
    UpdateControls();
    setMinimumWidth(520);
    adjustSize();
}

QString TQxDialogFormSettings::ChosenField(int n) const
{
    return GetScriptField(FScripts, cbxMethod->currentIndex(), n);
}

// Shows or enables the controls that the chosen entry calls for. Save and btnOKClick read these
// enabled and hidden states to decide what to store and check, so a change here also changes what
// is validated and written.
void TQxDialogFormSettings::UpdateControls()
{
    const QString name = ChosenField(0);
    // Empty for the custom entry, which has no form tag, so the placeholder tests below all fail
    // for it.
    const QString form = ChosenField(2);
    const bool custom = name == kCustom;
    pnlScriptURL->setHidden(!custom);
    pnlDelivery->setHidden(custom);
    const bool returnPage = form.contains(u"%RETURN_URL%"_s);
    lblReturnPage->setHidden(!returnPage);
    cbxReturnPage->setHidden(!returnPage);
    const bool email = form.contains(u"%EMAIL%"_s);
    for (QWidget *w :
         std::initializer_list<QWidget *>{lblEmail, edtEmail, lblEmailWarning, imgEmailHelp})
        w->setEnabled(email);
    // The mailto entry carries no subject placeholder in its tag, so it has to be named here to
    // keep the subject editable.
    const bool subject = form.contains(u"%SUBJECT%"_s) || name == kMailto;
    lblSubject->setEnabled(subject);
    edtSubject->setEnabled(subject);
    // The message needs a result field in the entry and gives way to a return page: a form tag
    // with %RETURN_URL% hides the message even if the entry has a fourth field.
    const bool okMessage = !ChosenField(3).isEmpty() && !returnPage;
    lblOkMsg->setHidden(!okMessage);
    edtOkMsg->setHidden(!okMessage);
}

// Fills the controls from the form's stored settings, with defaults where nothing is stored. FForm
// must be set beforehand; without it or a site, the controls stay as the constructor left them.
void TQxDialogFormSettings::Load()
{
    if (!FSite || !FForm)
        return;
    const TQxSite &site = *FSite;
    FUpdating = true;
    const QString action = GetFormScriptAction(site, FForm);
    // A stored action that matches no entry, such as a host script that is not on offer now, falls
    // back to the first entry.
    int chosen = 0;
    for (int i = 0; i < FScripts.size(); ++i)
        if (GetScriptField(FScripts, i, 0) == action)
            chosen = i;
    cbxMethod->setCurrentIndex(FScripts.isEmpty() ? -1 : chosen);
    FUpdating = false;
    // Called explicitly because the handler was held off above, and because the combo box sends no
    // signal when the index stays the same.
    UpdateControls();

    chkNoCaptcha->setEnabled(site.EnableCaptcha());
    // The box shows as unchecked when the site has no captcha, whatever the form has stored.
    chkNoCaptcha->setChecked(chkNoCaptcha->isEnabled() &&
                             QxSettings::Get(site, FForm, kRowForm_SubmitNoCaptcha));

    const QString returnUid = QxSettings::Get(site, FForm, kRowForm_SubmitReturnUrl);
    // With nothing stored the first page is preselected. A stored page that is not in the list,
    // for instance one under construction, leaves the box at -1, and Save then keeps the stored
    // uid instead of replacing it with another page.
    int page = FReturnPages.isEmpty() ? -1 : 0;
    if (!returnUid.isEmpty()) {
        page = -1;
        for (int i = 0; i < FReturnPages.size(); ++i)
            if (FReturnPages.at(i)->GetTopicUID() == returnUid) {
                page = i;
                break;
            }
    }
    cbxReturnPage->setCurrentIndex(page);

    const QString url = QxSettings::Get(site, FForm, kRowForm_SubmitUserScriptUrl).trimmed();
    // The prefilled scheme is only a typing aid. At 7 characters it falls short of the 10 that
    // btnOKClick asks for, so leaving it untouched is refused.
    edtScriptURL->setText(url.isEmpty() ? u"http://"_s : url);
    edtEmail->setText(
        QxSettings::GetOr(site, FForm, kRowForm_SubmitEmailAddress, site.GetDefaultUserEmail())
            .trimmed());
    edtSubject->setText(QxSettings::Get(site, FForm, kRowForm_SubmitSubject).trimmed());
    edtOkMsg->setText(
        QxSettings::GetOr(site, FForm, kRowForm_SubmitOkMessage, _("Thanks for your submission.")));
    edtSubmitBtn->setText(QxSettings::GetOr(site, FForm, kRowForm_SubmitButtonTitle, _("Send")));
    chkResetBtn->setChecked(QxSettings::Get(site, FForm, kRowForm_ShowResetButton));
    // Set by hand because toggled is only sent on a change: an unchecked box that is set to
    // unchecked would leave the caption editable.
    edtResetBtn->setEnabled(chkResetBtn->isChecked());
    edtResetBtn->setText(QxSettings::GetOr(site, FForm, kRowForm_ResetButtonTitle, _("Reset")));
}

// Writes the controls back to the form. Settings the chosen method does not use are left as
// stored, so switching to another method and back later finds the earlier values again. It does
// not repeat the e-mail and subject checks of btnOKClick, which has to run first.
void TQxDialogFormSettings::Save()
{
    if (!FSite || !FForm || cbxMethod->currentIndex() < 0)
        return;
    TQxSite &site = *FSite;
    const QString name = ChosenField(0);
    QxSettings::Write(site, FForm, kRowForm_SubmitAction, name);
    QxSettings::Write(site, FForm, kRowForm_SubmitNoCaptcha, chkNoCaptcha->isChecked());
    if (name != kCustom) {
        if (edtEmail->isEnabled())
            QxSettings::Write(site, FForm, kRowForm_SubmitEmailAddress, edtEmail->text().trimmed());
        if (edtSubject->isEnabled())
            QxSettings::Write(site, FForm, kRowForm_SubmitSubject, edtSubject->text().trimmed());
        // Asks isHidden rather than isVisible because Save runs after the dialog has closed. By
        // then no child counts as visible, while isHidden still reports what UpdateControls set
        // for this control itself.
        if (!edtOkMsg->isHidden())
            QxSettings::Write(site, FForm, kRowForm_SubmitOkMessage, edtOkMsg->text());
        const int page = cbxReturnPage->currentIndex();
        if (!cbxReturnPage->isHidden() && page >= 0 && page < FReturnPages.size())
            QxSettings::Write(site, FForm, kRowForm_SubmitReturnUrl,
                              FReturnPages.at(page)->GetTopicUID());
    } else {
        // What OK refuses is never stored, whoever calls this.
        const QString url = edtScriptURL->text().trimmed();
        if (IsWebAddress(url))
            QxSettings::Write(site, FForm, kRowForm_SubmitUserScriptUrl, url);
    }
    // The button captions and the reset choice belong to every method, so they are written outside
    // the branches. The reset caption is kept even when the button is switched off.
    QxSettings::Write(site, FForm, kRowForm_SubmitButtonTitle, edtSubmitBtn->text());
    QxSettings::Write(site, FForm, kRowForm_ShowResetButton, chkResetBtn->isChecked());
    QxSettings::Write(site, FForm, kRowForm_ResetButtonTitle, edtResetBtn->text());
}

// Checks only the fields the chosen method uses and closes the dialog with mrOK if they pass. At
// the first failure it leaves the dialog open with the cursor in that field, so the user meets one
// message at a time.
void TQxDialogFormSettings::btnOKClick()
{
    if (ChosenField(0) != kCustom) {
        // A disabled address is not checked: a host script without %EMAIL% in its tag can be
        // accepted with this field empty.
        if (edtEmail->isEnabled() && !MatchesEmailPattern(edtEmail->text().trimmed())) {
            Refuse(edtEmail, _("The email address where to send the form data is not valid."));
            setResult(mrNone);
            return;
        }
        if (edtSubject->isEnabled() && edtSubject->text().trimmed().isEmpty()) {
            Refuse(edtSubject, _("Please enter an Email title"));
            setResult(mrNone);
            return;
        }
    } else {
        const QString url = edtScriptURL->text().trimmed();
        if (url.size() < 10 || !IsWebAddress(url)) {
            Refuse(edtScriptURL, _("Please enter a script url where to send the form data"));
            setResult(mrNone);
            return;
        }
    }
    done(mrOK);
}

// Registers the dialog with the editor's hooks, so the editor can open it without depending on
// this class. It must be called before the editor first uses the hook.
void InstallFormSettingsDialog()
{
    EditorHooks().DialogFormSettings = [](const TQxDialogFormSettingsArgs &args) {
        TQxDialogFormSettingsResult result;
        TQxDialogFormSettings dialog(args.AOwner, args.ATopic);
        // Load and Save both return at once without a form, so it has to be set before either is
        // called.
        dialog.FForm = args.FForm;
        dialog.Load();
        result.ModalResult = ExecModal(dialog);
        // Any other way of closing the dialog leaves the form's settings untouched, as nothing is
        // written while it is open. The caller learns from ModalResult whether there was a save.
        if (result.ModalResult == mrOK)
            dialog.Save();
        return result;
    };
}
