/*
 * Builds the option pages of the add-paragraph dialog, fills them for a chosen model, and runs the
 * web view in which the model is picked. A choice arrives as the text of an alert raised by the
 * gallery page; the widget checks it against the names the page lists, stores it and emits
 * ModelChosen from the event loop. ApplyModelChoice then turns such a name into a title, a visible
 * page and sample contents. It works on the controls that MakeObjectOptionPages returned, so the
 * pages have to be made first.
 */
#include "editor/dialogs/fqxParagModelGallery.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/uqxWebEngine.h"
#include "editor/dialogs/uqxParagModels.h"
#include "generator/paragraphs/uqxParaPlayers.h"
#include "generator/paragraphs/uqxParaRatings.h"
#include "locale/uqxTranslate.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QWebEngineView>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Searches by object name, which MakeObjectOptionPages sets on each page it adds; the first match
// wins.
QWidget *PageNamed(QStackedWidget *pages, const QString &name)
{
    for (int i = 0; i < pages->count(); ++i) {
        if (pages->widget(i)->objectName() == name)
            return pages->widget(i);
    }
    return nullptr;
}

QString LabelMarkupOf(const QString &html)
{
    try {
        return HTMLToLabelMarkup(html);
    } catch (const std::runtime_error &) {
        // A translation that breaks the link still says what to do, as plain text.
        return HTMLEscapeText(HTMLToText(html), QString());
    }
}

} // namespace

// Every widget made here has a page as its parent, and the pages belong to the stack. The returned
// struct only borrows the pointers, so it must not be used once the stack is gone.
TQxObjectOptionControls MakeObjectOptionPages(QStackedWidget *pgcObjectOptions)
{
    TQxObjectOptionControls c;
    c.pgcObjectOptions = pgcObjectOptions;
    // A lookup of a name that is not in the table gives null, so the three page names fetched
    // below must stay among those of ObjectOptionPageNames().
    QHash<QString, QWidget *> pages;
    for (const QString &name : ObjectOptionPageNames()) {
        auto *page = new QWidget(pgcObjectOptions);
        page->setObjectName(name);
        pgcObjectOptions->addWidget(page);
        pages.insert(name, page);
    }

    QWidget *tabPhotos = pages.value(u"tabPhotos"_s);
    auto *photos = new QVBoxLayout(tabPhotos);
    c.lbxNewPics = new QListWidget(tabPhotos);
    c.lbxNewPics->setObjectName(u"lbxNewPics"_s);
    c.chkVCardScrollUsed = new QCheckBox(_("Horizontal Scroll"), tabPhotos);
    c.chkVCardScrollUsed->setObjectName(u"chkVCardScrollUsed"_s);
    // Without the box (a slider) the list reaches down to where the box would end.
    photos->addWidget(c.lbxNewPics, 1);
    photos->addWidget(c.chkVCardScrollUsed);

    QWidget *tabMap = pages.value(u"tabMap"_s);
    auto *map = new QVBoxLayout(tabMap);
    c.mmoAddress = new QPlainTextEdit(tabMap);
    c.mmoAddress->setObjectName(u"mmoAddress"_s);
    map->addWidget(c.mmoAddress);

    QWidget *tabYouTube = pages.value(u"tabYouTube"_s);
    auto *video = new QVBoxLayout(tabYouTube);
    c.htmObjYT = new TDzHTMLText(tabYouTube);
    c.htmObjYT->setObjectName(u"htmObjYT"_s);
    c.edtObjYT = new QLineEdit(tabYouTube);
    c.edtObjYT->setObjectName(u"edtObjYT"_s);
    video->addWidget(c.htmObjYT);
    video->addWidget(c.edtObjYT);
    video->addStretch(1);
    return c;
}

// The title is set even when the model has no options page. Each control is tested for null before
// use, so a partly filled struct is accepted.
void ApplyModelChoice(TQxObjectOptionControls &controls, const QString &wireFrame,
                      const QString &uiLanguage)
{
    if (controls.edtObjTitle)
        controls.edtObjTitle->setText(GetUIFrameName(wireFrame));
    QStackedWidget *options = controls.pgcObjectOptions;
    if (!options)
        return;
    const QString pageName = ObjectOptionsPageOf(wireFrame);
    QWidget *page = pageName.isEmpty() ? nullptr : PageNamed(options, pageName);
    // Hides the whole stack, not just a page, so the options of the previously chosen model do not
    // stay on view.
    options->setVisible(page != nullptr);
    if (!page)
        return;
    options->setCurrentWidget(page);

    if (pageName == u"tabPhotos"_s && controls.lbxNewPics) {
        const bool card = ModelNameHolds(wireFrame, u"Card"_s);
        // The samples replace the whole list, including pictures the user added, each time a model
        // with this page is chosen.
        controls.lbxNewPics->clear();
        if (card) {
            for (int n = 1; n <= 4; ++n)
                controls.lbxNewPics->addItem(GetRatingsSample(u"img"_s, n));
        } else {
            const QString images = ProgramServices().TemplatesDir() + u"images/"_s;
            controls.lbxNewPics->addItem(images + u"picture1.png"_s);
            controls.lbxNewPics->addItem(images + u"item1.png"_s);
        }
        if (controls.chkVCardScrollUsed)
            controls.chkVCardScrollUsed->setVisible(card);
    } else if (pageName == u"tabMap"_s && controls.mmoAddress) {
        controls.mmoAddress->setFocus();
    } else if (pageName == u"tabYouTube"_s) {
        const bool vimeo = ModelNameHolds(wireFrame, u"Vimeo"_s);
        if (controls.htmObjYT)
            controls.htmObjYT->SetText(LabelMarkupOf(VideoLinkHint(vimeo)));
        if (controls.edtObjYT)
            controls.edtObjYT->setPlaceholderText(SampleVideoAddress(vimeo, uiLanguage));
    }
}

TQxParagModelGallery::TQxParagModelGallery(QWidget *parent, const QString &paragDir)
    : QWidget(parent)
{
    setObjectName(u"crwWireFrames"_s);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    crmWireFrames = new QWebEngineView(this);
    crmWireFrames->setObjectName(u"crmWireFrames"_s);
    crmWireFrames->setContextMenuPolicy(Qt::NoContextMenu);
    // The callback holds a guarded pointer, so an alert that comes after the gallery is destroyed
    // is dropped.
    crmWireFrames->setPage(new TQxAlertWebPage(
        [self = QPointer(this)](const QString &msg) {
            if (self)
                self->crmWireFramesJsdialog(msg);
        },
        crmWireFrames));
    layout->addWidget(crmWireFrames);
    connect(crmWireFrames, &QWebEngineView::urlChanged, this,
            &TQxParagModelGallery::crmWireFramesAddressChange);
    connect(crmWireFrames, &QWebEngineView::loadFinished, this,
            &TQxParagModelGallery::crmWireFramesAddressChange);

    QString folder = paragDir.isEmpty() ? ProgramServices().DataDir() + u"ui/parag/"_s : paragDir;
    // The folder becomes the page's base address, where a last part without a slash counts as a
    // file: "a.png" against "ui/parag" would resolve to "ui/a.png" instead of "ui/parag/a.png".
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const QPalette palette = QApplication::palette();
    const QString face = palette.color(QPalette::Button).name();
    const TQxModelPageColors colors{face, face, face, palette.color(QPalette::Highlight).name()};
    const TQxModelPage page = MakeParagModelGallery(ParagModelFiles(folder), colors);
    // Stored before the page is loaded, because an alert is matched against this list and the
    // page's first choice would otherwise be ignored.
    FWireFrameFiles = page.Files;
    // The page is made in memory: nothing is written into the program's data.
    crmWireFrames->setHtml(page.Html, QUrl::fromLocalFile(folder));
}

// The match is exact, letter case included. A refused message leaves the earlier selection as it
// is.
void TQxParagModelGallery::crmWireFramesJsdialog(const QString &message)
{
    if (!FWireFrameFiles.contains(message))
        return;
    FSelectedWireFrame = message;
    // Queued so that the alert callback returns to the web page before any receiver of ModelChosen
    // runs. The call is made by name, which needs the slot to stay Q_INVOKABLE.
    QMetaObject::invokeMethod(this, "WMWireFrameJsDialog", Qt::QueuedConnection);
}

// Reads the selection on delivery, not when queued: two quick choices emit the later name twice.
void TQxParagModelGallery::WMWireFrameJsDialog()
{
    if (!FSelectedWireFrame.isEmpty())
        emit ModelChosen(FSelectedWireFrame);
}

// Serves both urlChanged and loadFinished; whichever comes first emits the signal, and the flag,
// set before emitting, silences the rest.
void TQxParagModelGallery::crmWireFramesAddressChange()
{
    if (FAddressShown)
        return;
    FAddressShown = true;
    emit AddressChanged();
}
