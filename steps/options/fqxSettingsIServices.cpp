// What the i-Services rows of the options step do: switch, configure and help.
#include "steps/options/fqxMainFrameSettings.h"

#include "SharedUni/sNKUtilsOS.h"
#include "app/fqxDialogSME.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "steps/forms/fqxDialogIServFormConfig.h"
#include "steps/options/fqxDialogIServDownloadFiles.h"
#include "SharedUni/widgets/sNKModal.h"

#include <QCheckBox>
#include <QLabel>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

struct TIServiceInfo
{
    const char *Message;
    const char *MessageId;
    int HelpLink;
};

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

} // namespace

void TQxMainFrameSettings::InstallIServiceHandlers()
{
    FOnISCheck = [this](int index) { OnISCheck(index); };
    FOnISConfigure = [this](int index) { OnISConfigure(index); };
    FOnISHelp = [this](int index) { OnISHelp(index); };
}

void TQxMainFrameSettings::OnISCheck(int index)
{
    TQxSite *site = QxMainServices().FCurrentSite;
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
        site->GenerateISFiles(false);
    } catch (const std::exception &e) {
        qxMessageDlg(QString::fromUtf8(e.what()), mtError, TQxMsgDlgButtons::OK);
    }
}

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
