/*
 * Builds and runs the dialog for the options of the form-to-mail service on the open site.
 * EditIServFormConfig creates it and runs it modally. The constructor lays out the widgets and
 * lets Load fill them from the site, and btnOKClick writes them back and closes with mrOK. The
 * dialog works on a reference to the site, so the site must outlive it. While the service is
 * switched off, the dialog can still be read and its links followed, but nothing is stored.
 */
#include "steps/forms/fqxDialogIServFormConfig.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxBackOffice.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/forms/fqxDialogISAdminLogin.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

// The first flag decides alone when it is false: (false, true) gives 0, so a leftover e-mail flag
// does not matter. (true, true) gives 1 and (true, false) gives 2. Load picks the radio button
// from this number.
int FormFilesOption(bool used, bool byEmail)
{
    if (!used)
        return 0;
    return byEmail ? 1 : 2;
}

TQxDialogIServFormConfig::TQxDialogIServFormConfig(QWidget *AOwner, TQxSite &site)
    : TQxCustomDialog(AOwner)
    , FSite(site)
{
    setObjectName(u"QxDialogIServFormConfig"_s);
    setWindowTitle(_("Form i-Service Configuration"));

    auto *grpTopics = new QGroupBox(_("Topics forms"), this);
    rbtTopicsUsed = Named(
        new QRadioButton(_("Use this i-service for all my website forms (recommended)"), grpTopics),
        u"rbtTopicsUsed"_s);
    rbtTopicsEach =
        Named(new QRadioButton(_("Let me decide for each form of my website which post action "
                                 "to choose"),
                               grpTopics),
              u"rbtTopicsEach"_s);
    auto *grpFiles = new QGroupBox(_("Form attached files"), this);
    rbtFilesNone =
        Named(new QRadioButton(_("Disable form attached files on your website"), grpFiles),
              u"rbtFilesNone"_s);
    rbtFilesByEmail =
        Named(new QRadioButton(
                  _("Send form attached files by email (not saved on your host space)"), grpFiles),
              u"rbtFilesByEmail"_s);
    rbtFilesUploaded = Named(
        new QRadioButton(_("Save attached files on my host space (not send by email)"), grpFiles),
        u"rbtFilesUploaded"_s);
    chkEmailReceipt = Named(new QCheckBox(_("Send all emails with return receipts (may prevent "
                                            "spam on some servers)"),
                                          this),
                            u"chkEmailReceipt"_s);
    auto *grpAdmin = new QGroupBox(_("Administration"), this);
    // The "&" of the caption is a character to show, not an accelerator.
    btnAdminLogin = Named(
        new QPushButton(_("View or modify the i-Service login & password").replace(u'&', u"&&"_s),
                        grpAdmin),
        u"btnAdminLogin"_s);
    btnAdminLogin->setFlat(true);
    btnAdminLogin->setCursor(Qt::PointingHandCursor);
    // Drawn as the link it stands for.
    btnAdminLogin->setStyleSheet(
        u"QPushButton { color: palette(link); text-decoration: underline; border: none; }"_s);
    lblAdminFiles = Named(new QLabel(grpAdmin), u"lblAdminFiles"_s);
    lblAdminFiles->setWordWrap(true);
    lblAdminFiles->setTextFormat(Qt::RichText);
    // The link of this label names no real address. With external opening off, QLabel emits
    // linkActivated instead, and the handler connected below opens the administration view.
    lblAdminFiles->setOpenExternalLinks(false);

    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));

    // Each group is one choice of its own.
    auto *topics = new QButtonGroup(this);
    topics->addButton(rbtTopicsUsed);
    topics->addButton(rbtTopicsEach);
    auto *files = new QButtonGroup(this);
    for (QRadioButton *option : {rbtFilesNone, rbtFilesByEmail, rbtFilesUploaded})
        files->addButton(option);

    auto *topicsLayout = new QVBoxLayout(grpTopics);
    topicsLayout->addWidget(rbtTopicsUsed);
    topicsLayout->addWidget(rbtTopicsEach);
    auto *filesLayout = new QVBoxLayout(grpFiles);
    for (QRadioButton *option : {rbtFilesNone, rbtFilesByEmail, rbtFilesUploaded})
        filesLayout->addWidget(option);
    auto *adminLayout = new QVBoxLayout(grpAdmin);
    adminLayout->addWidget(btnAdminLogin, 0, Qt::AlignLeft);
    adminLayout->addWidget(lblAdminFiles);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(grpTopics);
    layout->addWidget(grpFiles);
    layout->addWidget(chkEmailReceipt);
    layout->addWidget(grpAdmin);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(btnAdminLogin, &QPushButton::clicked, this, [this] { btnAdminLoginClick(); });
    connect(lblAdminFiles, &QLabel::linkActivated, this,
            [this] { OpenBackOfficeView(FSite, u"form2mail"_s); });
    connect(btnOK, &QPushButton::clicked, this, [this] { btnOKClick(); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    // Load sets the text of the administration label, so it has to run before adjustSize measures
    // the contents.
    Load();
    adjustSize();
}

void TQxDialogIServFormConfig::Load()
{
    const TQxSite &site = FSite;
    const bool enabled = site.UseISForm2mail();
    rbtTopicsUsed->setEnabled(enabled);
    rbtTopicsEach->setEnabled(enabled);
    btnOK->setEnabled(enabled);
    // With the service off, the first choice is shown whatever the stored flag says. This display
    // cannot reach the site, because OK is disabled and btnOKClick checks the service again.
    const bool topics = !enabled || QxSettings::Get(site, TQxSite::kRowUseISForm2mailForTopics);
    (topics ? rbtTopicsUsed : rbtTopicsEach)->setChecked(true);
    chkEmailReceipt->setChecked(site.UseISFormReceipt());
    // The stored flags as they are: the getters read false while the service is off.
    const int option = FormFilesOption(QxSettings::Get(site, TQxSite::kRowUseISFormFiles),
                                       QxSettings::Get(site, TQxSite::kRowUseISFormFilesByEmail));
    (option == 0   ? rbtFilesNone
     : option == 1 ? rbtFilesByEmail
                   : rbtFilesUploaded)
        ->setChecked(true);
    QString text = _("You can view, download or delete the form attached files saved directly "
                     "from the <a>attached files login page of your host space</a>.");
    // The translated sentence carries a bare tag, which makes no clickable link. Giving it an href
    // does, and the value is just a marker that the handler ignores. A translation has to keep the
    // tag written exactly this way, or the replacement finds nothing.
    text.replace(u"<a>"_s, u"<a href=\"admin\">"_s);
    lblAdminFiles->setText(text);
}

QString TQxDialogIServFormConfig::AdminAddress() const
{
    // The page asks for the login itself: the address carries no login or password.
    return BackOfficeURL(FSite, u"form2mail"_s);
}

void TQxDialogIServFormConfig::btnAdminLoginClick()
{
    EditISAdminLogin(this, kISHelpAdminLogin);
}

// Stores the choices, then closes with mrOK. The early return leaves out done(), so the dialog
// stays open in that case.
void TQxDialogIServFormConfig::btnOKClick()
{
    if (!FSite.UseISForm2mail()) {
        // Switched off, the service has nothing to store: only Cancel ends the dialog.
        setResult(mrNone);
        return;
    }
    TQxSite &site = FSite;
    site.SetUseISForm2mailForTopics(rbtTopicsUsed->isChecked());
    site.SetUseISFormReceipt(chkEmailReceipt->isChecked());
    // The three flags as the option says, each written: the setters compare with getters that
    // read false while attached files are off, and would keep a stale flag.
    QxSettings::Set(site, TQxSite::kRowUseISFormFiles, !rbtFilesNone->isChecked());
    // Choosing e-mail stores used = true, by e-mail = true and uploaded = false, and Load reads
    // that back as FormFilesOption(true, true) = 1. Load does not read the uploaded flag, so it
    // must be kept in step here.
    QxSettings::Set(site, TQxSite::kRowUseISFormFilesByEmail, rbtFilesByEmail->isChecked());
    QxSettings::Set(site, TQxSite::kRowUseISFormFilesUploaded, rbtFilesUploaded->isChecked());
    done(mrOK);
}

bool EditIServFormConfig(QWidget *owner)
{
    // Without an open site there is nothing to edit, and the caller gets the same false as after
    // Cancel.
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return false;
    TQxDialogIServFormConfig dialog(owner, *site);
    return ExecModal(dialog) == mrOK;
}
