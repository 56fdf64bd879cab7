/*
 * Asks for the folder and the content of the contacts export, and leaves the answers in
 * FExportPath and FExportOnlyEmails for the caller to read once the dialog is accepted. It writes
 * no contacts file itself. The folder starts from the one remembered in the site, and accept
 * stores the new one there after its checks pass.
 */
#include "steps/contacts/fqxDialogExportContacts.h"

#include "SharedUni/sNKUtilsText.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDirectoriesDialogs.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TQxDialogExportContacts::TQxDialogExportContacts(QWidget *owner, TQxSite &site)
    : TQxCustomDialog(owner)
    , FSite(site)
{
    setObjectName(u"QxDialogExportContacts"_s);
    setWindowTitle(_("Export Contacts"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(_("Folder where the \"contacts.txt\" file is written:"), this));
    auto *row = new QHBoxLayout;
    edtExportPath = Named(new QLineEdit(this), u"edtExportPath"_s);
    // Read-only, so the path comes either from the remembered folder or from the folder chooser,
    // not from typing.
    edtExportPath->setReadOnly(true);
    btnBrowseExportPath = Named(new QPushButton(_("Browse..."), this), u"btnBrowseExportPath"_s);
    row->addWidget(edtExportPath, 1);
    row->addWidget(btnBrowseExportPath);
    layout->addLayout(row);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(_("Export options"), this));
    rbtEmailsOnly = Named(new QRadioButton(_("Export only emails"), this), u"rbtEmailsOnly"_s);
    rbtEmailsWithNames = Named(new QRadioButton(_("Export emails with names, eg. : ") +
                                                    u"\"Jane Doe\" <jane.doe@example.com>"_s,
                                                this),
                               u"rbtEmailsWithNames"_s);
    layout->addWidget(rbtEmailsOnly);
    layout->addWidget(rbtEmailsWithNames);
    layout->addStretch();
    layout->addLayout(MakeOKCancelRow(this, btnOK, btnCancel, _("OK")));
    // accept is virtual, so connecting the base class's method still runs the checks of the
    // override below.
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    FExportPath = QxSettings::Get(site, TQxSite::kRowContactsExportFolder);
    // A remembered folder that is gone is not offered again.
    if (!FExportPath.isEmpty() && QFileInfo(FExportPath).isDir())
        edtExportPath->setText(FExportPath);
    // Radio buttons with the same parent exclude each other, so this also leaves rbtEmailsOnly
    // off.
    rbtEmailsWithNames->setChecked(true);
    connect(btnBrowseExportPath, &QPushButton::clicked, this,
            [this] { btnBrowseExportPathClick(); });
    resize(480, 220);
}

void TQxDialogExportContacts::btnBrowseExportPathClick()
{
    const QString folder = SelectFolder(this, _("Select a folder where to export your contacts"));
    // An empty result keeps the folder already shown.
    if (!folder.isEmpty())
        edtExportPath->setText(QDir::toNativeSeparators(folder));
}

void TQxDialogExportContacts::accept()
{
    // Both fields are filled before the checks, so they may hold refused values while the dialog
    // stays open; they count only once it is accepted.
    FExportOnlyEmails = rbtEmailsOnly->isChecked();
    FExportPath = edtExportPath->text();
    if (FExportPath.isEmpty()) {
        ShowMessageEx(mtWarning, _("Select a folder where to export your contacts"));
        return;
    }
    const QString file = QDir(FExportPath).filePath(u"contacts.txt"_s);
    // An answer other than Yes returns to the open dialog, where another folder can be chosen.
    if (QFileInfo::exists(file) &&
        qxMessageDlg(
            _("A \"contacts.txt\" already exists. Do you confirm you want to replace it ?"),
            mtWarning, TQxMsgDlgButtons::YesNo) != mrYes)
        return;
    QxSettings::Set(FSite, TQxSite::kRowContactsExportFolder, FExportPath);
    FSite.SetModified(true);
    // The base method closes the dialog with Accepted, so it is reached only after both checks
    // have passed and the folder is stored.
    TQxCustomDialog::accept();
}
