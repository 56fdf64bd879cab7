// The site home's template gallery and new-site wizard.
#include "steps/sites/fqxMainFrameSiteProps.h"

#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxMainForm.h"
#include "model/uqxSite.h"
#include "steps/sites/fqxSiteGallery.h"

#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Fills the two pages of a new site, the template gallery and its options form, and links them to
// the frame. BuildGalleryPages has to run first, because the other methods hand their calls
// straight to SiteGallery. Reaching the gallery page, by whatever route calls
// FramePageControlChange, leads to cbxTplFilterChange.
void TQxMainFrameSiteProps::BuildGalleryPages()
{
    for (QWidget *page : {tabChooseTemplate, tabStartNewSite}) {
        // The label names derive from the page's own: a page named tabX loses tabXTitle and
        // tabXNotYet. A label that isn't found gives null, which delete ignores.
        delete page->findChild<QLabel *>(page->objectName() + u"Title"_s);
        delete page->findChild<QLabel *>(page->objectName() + u"NotYet"_s);
    }
    // The options come before the gallery, whose constructor takes them by reference.
    NewSiteOptions = new TQxNewSiteOptions(tabStartNewSite);
    static_cast<QVBoxLayout *>(tabStartNewSite->layout())->insertWidget(0, NewSiteOptions, 1);
    SiteGallery = new TQxSiteGallery(*this, FMainForm, *NewSiteOptions, tabChooseTemplate);
    auto *layout = static_cast<QVBoxLayout *>(tabChooseTemplate->layout());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->insertWidget(0, SiteGallery, 1);

    // The new-site form names the open site's advice on introduction pages.
    if (const TQxSite *site = QxMainServices().FCurrentSite)
        NewSiteOptions->htmIntroPageLabel->SetText(u"<i>"_s + site->GetAdviceMsg(10, false, true) +
                                                   u"</i>"_s);

    // Ctrl+N: the main window shows the site home, then the wizard starts.
    connect(&FMainForm, &TQxMainForm::StepShortcut, this,
            [this](int key, Qt::KeyboardModifiers modifiers) {
                // The shortcut does nothing without an open site, or while the gallery is already
                // the current page, so a repeated Ctrl+N doesn't start over there.
                if (key == Qt::Key_N && modifiers.testFlag(Qt::ControlModifier) &&
                    QxMainServices().FCurrentSite &&
                    FramePageControl->currentWidget() != tabChooseTemplate)
                    nklNewSiteClick();
            });
}

void TQxMainFrameSiteProps::FramePageControlChange()
{
    if (FramePageControl->currentWidget() == tabChooseTemplate)
        cbxTplFilterChange();
}

void TQxMainFrameSiteProps::cbxTplFilterChange() { SiteGallery->cbxTplFilterChange(); }
void TQxMainFrameSiteProps::backToSitesTplList() { SiteGallery->backToSitesTplList(); }
void TQxMainFrameSiteProps::nklStartMyWebsiteClick(QObject *Sender)
{
    SiteGallery->nklStartMyWebsiteClick(Sender);
}
void TQxMainFrameSiteProps::btnCreateNewSiteClick() { SiteGallery->btnCreateNewSiteClick(); }
void TQxMainFrameSiteProps::edtNewSiteDirnameChange() { SiteGallery->edtNewSiteDirnameChange(); }
void TQxMainFrameSiteProps::nklCancelClick() { SiteGallery->nklCancelClick(); }
