// What the i-Services rows of the options step do: switch, configure and help.
#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/sNKUtilsOS.h"
#include "app/fqxDialogSME.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "editor/uqxEditorHooks.h"
#include "generator/site/uqxISFiles.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "steps/forms/fqxDialogISAdminLogin.h"
#include "steps/forms/fqxDialogIServFormConfig.h"
#include "steps/options/fqxDialogIServDownloadFiles.h"
#include "steps/publish/fqxMainFrameEnd.h"
#include "SharedUni/widgets/sNKModal.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// What one service needs besides its setting: the text shown when it is switched on, the
// identifier that goes with the "do not show again" choice, and its help link.
struct TIServiceInfo
{
    // Untranslated: N_ only marks the text for the catalog, and OnISCheck translates it when it is
    // shown, so the interface language of that moment counts.
    const char *Message;
    const char *MessageId;
    // Number handed to GetWebLinkURL, not an address.
    int HelpLink;
};

// The order is that of the service rows and of the switches in OnISCheck and OnISConfigure:
// comments, forms, mailing list, polls, downloads. A new service has to be added at the same
// position in all of them, and the limits 4 and 5 in the index tests have to follow.
const TIServiceInfo kIServices[] = {
    {N_("The user comments i-service is now active but needs to be configured for each topics "
        "of your website by using the option called <b>allow visitors to post comments on this "
        "topic</b> located under each <b>topic settings</b>."),
     "BlogActivation", 26},
    {N_("The form service is now active by default for all forms of your website."),
     "iFormActivation", 27},
    {N_("The mailing list service allows your visitors to automatically add (or remove) their "
        "email to the contact list managed in the <b>Publish step</b> of Zanvo under the "
        "<b>Notify your contacts</b> menu.<br><br>To add a mailing list into a topic, you need "
        "to create or select a <b>paragraph</b> and select the <b>Mailing List</b> in the "
        "paragraph <b>Object</b> list."),
     "MLActivation", 28},
    {N_("The poll service is now active. You can create and manage polls using the "
        "<b>Configure</b> link and add them anywhere as an additional element inside any "
        "paragraph of your topics."),
     "PollActivation", 46},
    {N_("The download files service is now active. You can <b>Configure</b> it and add files "
        "for sale to your catalogs"),
     "DFilesActivation", 50},
};

constexpr int kISFormHelp = 27;

} // namespace

// Shared by all frames and held as a function object, so it can be replaced without touching the
// buttons. restore selects the direction: true restores the data, false backs it up.
std::function<bool(TQxSite &site, bool restore)> TQxMainFrameSettings::FIServDataJob =
    [](TQxSite &site, bool restore) {
        return restore ? site.IS_RestoreData(true, true, true) : site.IS_BackupData(true, true);
    };

// The callbacks capture this frame, so they may be called only while it exists.
void TQxMainFrameSettings::InstallIServiceHandlers()
{
    FOnISCheck = [this](int index) { OnISCheck(index); };
    FOnISConfigure = [this](int index) { OnISConfigure(index); };
    FOnISHelp = [this](int index) { OnISHelp(index); };
}

// Stores the switch in the site, tells the user what to do next when a service is turned on,
// refreshes the row, the markers and the advice, and then generates the service files. The setting
// has to be stored first because the generator works from the site.
void TQxMainFrameSettings::OnISCheck(int index)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    // The row count protects the access to FchkIServices, and the limit of 4 protects kIServices,
    // which has five entries.
    if (FUpdating || !site || index < 0 || index >= FchkIServices.size() || index > 4)
        return;
    const bool on = FchkIServices[index].Check->isChecked();
    switch (index) {
    case 0: site->SetUseISBlog(on); break;
    case 1: site->SetUseISForm2mail(on); break;
    case 2: site->SetUseISMailingList(on); break;
    case 3: site->SetUseISPoll(on); break;
    default: site->SetUseISDownloadFiles(on); break;
    }
    if (on) {
        // For the downloads (index 4) the last full stop follows "now active", so only "The
        // download files service is now active." is shown. The cut applies to the translated text,
        // and one without a full stop is shown whole.
        QString message = _(kIServices[index].Message);
        // The downloads' message stops at its last full stop: files for sale are not offered.
        if (index == 4 && message.lastIndexOf(u'.') > 0)
            message = message.left(message.lastIndexOf(u'.') + 1);
        ShowInfoOrQuestion(message, smeNotAgain, QLatin1StringView(kIServices[index].MessageId));
    }
    SetIServiceRowState(index, on);
    UpdateIServiceMarkers();
    UpdateIServiceCapLabel();
    // Also removes the folders of the services now off from the output.
    try {
        GenerateISFilesBySettings(*site);
    } catch (const std::exception &e) {
        // A failure while writing is reported here instead of leaving the click handler as an
        // exception. The switch stays as the user set it.
        qxMessageDlg(QString::fromUtf8(e.what()), mtError, TQxMsgDlgButtons::OK);
    }
}

// Opens the settings of a service only while its box is ticked; a click on a row that is switched
// off has no effect.
void TQxMainFrameSettings::OnISConfigure(int index)
{
    if (index < 0 || index >= FchkIServices.size() || !FchkIServices[index].Check->isChecked())
        return;
    switch (index) {
    case 0: OpenDialogIServBlogConfig({.AOwner = this}); break;
    case 1: EditIServFormConfig(this); break;
    case 2: OpenDialogIServMLConfig({.AOwner = this}); break;
    case 3: OpenDialogISPollConfig({.AOwner = this, .APollIndex = -1}); break;
    default: {
        TQxDialogIServDownloadFiles dialog(this, QxMainServices().FCurrentSite);
        ExecModal(dialog);
        break;
    }
    }
}

void TQxMainFrameSettings::OnISHelp(int index)
{
    // Index 5 passes this test but has no entry in kIServices, so it gets an empty address below
    // and ends with "error 2". Anything else outside the range ends here with "error 1".
    if (index < 0 || index > 5) {
        qxMessageDlg(u"error 1"_s, mtError, TQxMsgDlgButtons::OK);
        return;
    }
    const QString address =
        index < 5 ? GetWebLinkURL(kIServices[index].HelpLink) : QString();
    if (address.isEmpty()) {
        qxMessageDlg(u"error 2"_s, mtError, TQxMsgDlgButtons::OK);
        return;
    }
    ShellOpenURL(address);
}

// Adds the backup, login and data controls below what the page already holds. The page and
// lblISerCapPHP must exist before this is called.
void TQxMainFrameSettings::BuildIServicesControls()
{
    auto *page = qobject_cast<QScrollArea *>(PageOfEntry(u"lyliServ"_s));
    QWidget *body = page->widget();
    auto *layout = static_cast<QVBoxLayout *>(body->layout());
    // The host's advice is a paragraph: wrapped, it never widens the page.
    lblISerCapPHP->setWordWrap(true);
    // With automatic opening off, a click on the link only emits LinkClicked, and the handler
    // decides what happens.
    lblISerCapPHP->AutoOpenLink = false;
    connect(lblISerCapPHP, &TDzHTMLText::LinkClicked, this, [this] { lblISerCapPHPLinkClick(); });

    auto *autoBackup = new QCheckBox(_("Backup i-Services data when making a standard website "
                                       "backup from the \"File\" step"),
                                     body);
    autoBackup->setObjectName(u"chkISAutoBackup"_s);
    layout->addWidget(autoBackup);
    chkISAutoBackup = autoBackup;
    // clicked, unlike toggled, is not emitted by setChecked, so LoadIServicesData can set the box
    // without writing back to the site.
    connect(autoBackup, &QCheckBox::clicked, this, [this] { chkISAutoBackupClick(); });

    btnEditIServLoginPwd = new TDzHTMLText(body);
    btnEditIServLoginPwd->setObjectName(u"btnEditIServLoginPwd"_s);
    btnEditIServLoginPwd->AutoOpenLink = false;
    // "login" is no real address, only something to click on; the label must therefore not open it
    // by itself.
    btnEditIServLoginPwd->SetText(
        _("<a href=\"login\">View or modify the i-Service login & password</a>"));
    layout->addWidget(btnEditIServLoginPwd);
    connect(btnEditIServLoginPwd, &TDzHTMLText::LinkClicked, this,
            [this] { btnEditIServLoginPwdAnchorClick(); });

    auto *row = new QHBoxLayout;
    auto *backup = new QPushButton(_("Backup my i-Services data"), body);
    backup->setObjectName(u"btnIServBackupData"_s);
    auto *restore = new QPushButton(_("Restore my i-Services data"), body);
    restore->setObjectName(u"btnIServRestoreData"_s);
    row->addWidget(backup);
    row->addWidget(restore);
    row->addStretch();
    layout->addLayout(row);
    btnIServBackupData = backup;
    btnIServRestoreData = restore;
    connect(backup, &QPushButton::clicked, this, [this] { btnIServBackupDataClick(); });
    connect(restore, &QPushButton::clicked, this, [this] { btnIServRestoreDataClick(); });
}

void TQxMainFrameSettings::LoadIServicesData(TQxSite &site)
{
    // The cast relies on BuildIServicesControls having stored a QCheckBox in this member, so that
    // method has to run first.
    static_cast<QCheckBox *>(chkISAutoBackup)->setChecked(site.ISAutoBackup());
}

void TQxMainFrameSettings::chkISAutoBackupClick()
{
    const bool on = static_cast<QCheckBox *>(chkISAutoBackup)->isChecked();
    EditSite([on](TQxSite &site) {
        // The site is marked as modified only if the value really differs.
        if (site.ISAutoBackup() != on) {
            site.SetISAutoBackup(on);
            site.SetModified(true);
        }
    });
}

void TQxMainFrameSettings::btnEditIServLoginPwdAnchorClick()
{
    EditISAdminLogin(this, kISFormHelp);
}

// Does nothing without an open site or when FIServDataJob is empty, since calling an empty
// function object would throw.
void TQxMainFrameSettings::btnIServBackupDataClick()
{
    if (TQxSite *site = QxMainServices().FCurrentSite; site && FIServDataJob)
        FIServDataJob(*site, false);
}

void TQxMainFrameSettings::btnIServRestoreDataClick()
{
    if (TQxSite *site = QxMainServices().FCurrentSite; site && FIServDataJob)
        FIServDataJob(*site, true);
}

void TQxMainFrameSettings::lblISerCapPHPLinkClick()
{
    // Without a sender the host wizard opens at its PHP test.
    if (!TQxMainFrameEnd::HostWizardOpener) {
        // Shown when no opener has been set; an empty one cannot be called.
        ShowMessageEx(mtInformation, _("This window is not available in this version."));
        return;
    }
    // The wizard may have changed what is known about the host, so the markers and the advice are
    // refreshed when the opener returns true; on false they stay as they are.
    if (TQxMainFrameEnd::HostWizardOpener(nullptr)) {
        UpdateIServiceMarkers();
        UpdateIServiceCapLabel();
    }
}
