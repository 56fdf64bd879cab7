// The site home's tab for backups of several sites.
#include "steps/sites/fqxMainFrameSiteProps.h"

#include "locale/uqxTranslate.h"
#include "steps/sites/fqxSiteMultiBackup.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void TQxMainFrameSiteProps::BuildMultiBackupPage()
{
    SiteMultiBackup = new TQxSiteMultiBackup(FMainForm, tabBackup);
    // The tab sits beside the current site's backup in the page's tab set; while the page has
    // none, the tab takes the whole page in place of its provisional caption and note.
    if (auto *tabs = tabBackup->findChild<QTabWidget *>(u"pgcBackupType"_s)) {
        tabs->addTab(SiteMultiBackup, _("Multiple sites"));
        connect(tabs, &QTabWidget::currentChanged, this, [this, tabs] {
            if (tabs->currentWidget() == SiteMultiBackup)
                SiteMultiBackup->pgcBackupTypeChange();
        });
        return;
    }
    delete tabBackup->findChild<QLabel *>(u"tabBackupTitle"_s);
    delete tabBackup->findChild<QLabel *>(u"tabBackupNotYet"_s);
    static_cast<QVBoxLayout *>(tabBackup->layout())->insertWidget(0, SiteMultiBackup, 1);
}

void TQxMainFrameSiteProps::RefreshMultiBackupPage()
{
    if (SiteMultiBackup && SiteMultiBackup->isVisibleTo(tabBackup))
        SiteMultiBackup->pgcBackupTypeChange();
}
