// The site home's portable page.
#include "steps/sites/fqxMainFrameSiteProps.h"

#include "steps/sites/fqxSitePortable.h"

#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

void TQxMainFrameSiteProps::BuildPortablePage()
{
    // The site home's title names the page already; the controls take the place of the page's
    // provisional caption and note.
    delete tabUSB->findChild<QLabel *>(u"tabUSBTitle"_s);
    delete tabUSB->findChild<QLabel *>(u"tabUSBNotYet"_s);
    SitePortable = new TQxSitePortable(FMainForm, tabUSB);
    auto *layout = static_cast<QVBoxLayout *>(tabUSB->layout());
    layout->insertWidget(0, SitePortable, 1);
    // After a fetch the site home shows the site opened again from its first page's state.
    SitePortable->FAfterFetch = [this] { OnActivate(true, 0); };
}
