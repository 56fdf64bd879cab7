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
        QWidget *tab = tabs->findChild<QWidget *>(u"tabMultipleSites"_s);
        auto *layout = tab ? qobject_cast<QVBoxLayout *>(tab->layout()) : nullptr;
        if (layout) {
            // The page's own tab for several sites: the list takes its room.
            if (QLayoutItem *stretch = layout->itemAt(layout->count() - 1);
                stretch && stretch->spacerItem())
                delete layout->takeAt(layout->count() - 1);
            layout->insertWidget(0, SiteMultiBackup, 1);
        } else {
            tab = SiteMultiBackup;
            tabs->addTab(SiteMultiBackup, _("Multiple sites"));
        }
        connect(tabs, &QTabWidget::currentChanged, this, [this, tabs, tab] {
            if (tabs->currentWidget() == tab)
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
