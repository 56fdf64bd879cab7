// The site home's restore page.
#include "steps/sites/fqxMainFrameSiteProps.h"

#include "steps/sites/fqxSiteRestore.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void TQxMainFrameSiteProps::BuildRestorePage()
{
    // The site home's title names the page already.
    delete tabRestore->findChild<QLabel *>(u"tabRestoreTitle"_s);
    delete tabRestore->findChild<QLabel *>(u"tabRestoreNotYet"_s);
    SiteRestore = new TQxSiteRestore(FMainForm, tabRestore);
    auto *layout = static_cast<QVBoxLayout *>(tabRestore->layout());
    layout->insertWidget(0, SiteRestore, 1);
    // Every page shows the restored site, and the result stays in view: loading a newly opened
    // site starts the site home on its summary.
    SiteRestore->FAfterRestore = [this] {
        OnActivate(true, 0);
        OnSubmenuClick(nklRestore);
    };
}

void TQxMainFrameSiteProps::ShowRestorePage()
{
    SiteRestore->SetActiveGitVersion(GetGitActiveVersion());
    SiteRestore->tabRestoreShow();
}

bool TQxMainFrameSiteProps::StartRestore(const QString &fileName, bool createSite,
                                         bool intoCurrentSite, bool intoActiveVersion)
{
    return SiteRestore->StartRestore(fileName, createSite, intoCurrentSite, intoActiveVersion);
}
