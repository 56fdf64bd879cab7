// The site home's backup page.
#include "steps/sites/fqxMainFrameSiteProps.h"

#include "locale/uqxTranslate.h"
#include "steps/sites/fqxSiteBackup.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void TQxMainFrameSiteProps::BuildBackupPage()
{
    delete tabBackup->findChild<QLabel *>(u"tabBackupTitle"_s);
    delete tabBackup->findChild<QLabel *>(u"tabBackupNotYet"_s);
    SiteBackup = new TQxSiteBackup(FMainForm, tabBackup);
    auto *layout = static_cast<QVBoxLayout *>(tabBackup->layout());
    layout->insertWidget(0, SiteBackup, 1);
    // The password is as optional as the comment: its label takes the comment label's
    // "(optional)" in the user's language.
    const QString comment = _("Backup comment (optional)");
    const qsizetype open = comment.lastIndexOf(u'(');
    if (open >= 0)
        SiteBackup->lblArchivePassword->setText(_("Password") + u' ' + comment.mid(open));
    SiteBackup->FActiveVersion = [this] { return GetGitActiveVersion(); };
    SiteBackup->FAfterFolderChange = [this] { RefreshRestoreLocation(); };
}

void TQxMainFrameSiteProps::RefreshRestoreLocation()
{
    SiteBackup->RefreshRestoreLocation();
}
