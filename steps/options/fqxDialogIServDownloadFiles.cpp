/*
 * Builds a small dialog with two links: one opens the site's download counter page in the system's
 * browser, the other brings up the i-Service login editor. The page address is worked out once, in
 * the constructor, so later changes to the site don't reach an open dialog. OK and Cancel just
 * close it with their result; nothing is stored here.
 */
#include "steps/options/fqxDialogIServDownloadFiles.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "steps/forms/fqxDialogISAdminLogin.h"

#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kISDownloadFilesHelp = 50;
}

TQxDialogIServDownloadFiles::TQxDialogIServDownloadFiles(QWidget *AOwner, TQxSite *ASite)
    : TQxCustomDialog(AOwner)
{
    setObjectName(u"TQxDialogIServDownloadFiles"_s);
    setWindowTitle(_("Downloads"));
    auto *layout = new QVBoxLayout(this);
    HTMLabel1 = new TDzHTMLText(this);
    HTMLabel1->setObjectName(u"HTMLabel1"_s);
    QString text = _("You can view and manage the download file counters from your "
                     "<a>download counter files' backoffice</a>");
    // Runs after translation, so a translated text must keep the literal <a> or the link gets no
    // address. Without a site the bare tag stays. The address is encoded because a raw quote would
    // end the attribute.
    if (ASite)
        text.replace(u"<a>"_s,
                     u"<a href=\""_s + HTMLEncodeChars(BackOfficeURL(*ASite), true) + u"\">"_s);
    HTMLabel1->SetText(text);
    connect(HTMLabel1, &TDzHTMLText::LinkClicked, this,
            [](const QString &address) { ShellOpenURL(address); });
    layout->addWidget(HTMLabel1);
    HTMLabel2 = new TDzHTMLText(this);
    HTMLabel2->setObjectName(u"HTMLabel2"_s);
    HTMLabel2->SetText(_("<a href=\"login\">View or modify the i-Service login & password</a>"));
    // The "login" target is only a placeholder: the handler ignores the clicked address.
    connect(HTMLabel2, &TDzHTMLText::LinkClicked, this, [this] { HTMLabel2AnchorClick(); });
    layout->addWidget(HTMLabel2);
    layout->addStretch();
    // Must come before the connects, which use the two buttons it sets.
    layout->addLayout(MakeOKCancelRow(this, btnOK, btnCancel, _("OK")));
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString TQxDialogIServDownloadFiles::BackOfficeURL(const TQxSite &site)
{
    QString address = AddURLScheme(site.GetAbsoluteURL(), site.UseSSL());
    // The appended path brings its own slash, so "site//" is cut to "site" and gives
    // "site/_iserv/..."; an empty address ends the loop at once.
    while (address.endsWith(u'/'))
        address.chop(1);
    return address + u"/_iserv/common/admin.php?view=dlfiles"_s;
}

void TQxDialogIServDownloadFiles::HTMLabel2AnchorClick()
{
    EditISAdminLogin(this, kISDownloadFilesHelp);
}
