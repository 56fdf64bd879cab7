/*
 * Lets the user pick a Lottie animation from a gallery shown in an embedded web page. Start fills
 * the categories and loads the newest animations from the catalogue, or the recent list from a
 * file when that gives nothing; ShowGallery turns the list into a page. A choice comes back as a
 * script message from that page, is checked against FLottieFiles, and is taken over by a queued
 * call that enables OK. Start has to run before the window is shown, and its result tells whether
 * there is anything to show.
 */
#include "editor/dialogs/fqxDialogLottieFiles.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxWebEngine.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxLottieFiles.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEventLoop>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>
#include <QUrl>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The laid player of the generated pages, below the program's templates.
const QString kPlayerPath = u"scripts/lottie/dotlottie-player.js"_s;

// The catalogue's newest animations, fetched on a worker thread while the window stays alive;
// the fetch itself is bounded in time.
QStringList FetchWhileResponsive(const QString &page, int timeoutMs)
{
    // Shared by this function and the worker's lambda. It is read here only after wait(), so the
    // two threads do not touch it at the same time.
    auto files = std::make_shared<QStringList>();
    QThread *worker = QThread::create(
        [files, page, timeoutMs] { *files = FetchNewestLottieFiles(page, timeoutMs); });
    QEventLoop loop;
    // Connected before the thread starts, so a very quick fetch cannot finish unnoticed and leave
    // the loop running for ever.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    worker->start();
    // Repaints and timers go on, but clicks and keys are held back. The user therefore cannot
    // switch the category or close the window in the middle of this call.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    // The finished signal comes shortly before the thread has really ended, and deleting a QThread
    // that still runs is a fatal error in Qt.
    worker->wait();
    delete worker;
    return *files;
}

// The number of a maker link by its key.
int LinkNumberOf(const QString &key)
{
    for (int n = 1; n <= 100; ++n)
        if (WebLinkKey(n) == key)
            return n;
    // No match among the numbers 1 to 100 gives 0.
    return 0;
}

} // namespace

QString MoreLottieAnimationsText()
{
    const QString home = LottieCatalogueHome();
    const QString domain = QUrl(home).host();
    QString text = _("In order to use another animation please go to %s and copy/paste the URL "
                     "of the JSON animation file you want.");
    // The placeholder is filled after translation, so translators can move it freely. The link
    // shows just the host name while its target is the full address.
    text.replace(u"%s"_s, u"<a href=\""_s + HTMLEscapeAttr(home) + u"\">"_s +
                              HTMLEscapeAttr(domain) + u"</a>"_s);
    QString about = _("About Lottie animations...");
    // Turns a menu-like caption into the end of a sentence: "About Lottie animations..." loses its
    // dots and its capital, and the link below reads "Help about Lottie animations". A translation
    // without dots is kept whole.
    if (const qsizetype dots = about.indexOf(u"..."_s); dots >= 0)
        about.remove(dots, 3);
    if (!about.isEmpty())
        about[0] = about[0].toLower();
    return text + u"<br><br><a href=\""_s +
           HTMLEscapeAttr(GetWebLinkURL(LinkNumberOf(u"LottieHelp"_s))) + u"\">"_s + _("Help") +
           u" "_s + HTMLEscapeAttr(about) + u"</a>"_s;
}

TqxDialogLottieFiles::TqxDialogLottieFiles(QWidget *AOwner)
    : TQxCustomDialog(AOwner)
{
    setObjectName(u"QxDialogLottieFiles"_s);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(_("Add a Lottie animation"));
    setSizeGripEnabled(true);
    setMinimumSize(480, 360);

    // These three sources are read later, when Start loads a list and ShowGallery builds the page.
    FRecentFileName = TQxFrameBrick::LottieListFileName();
    FRecentPage = LottieRecentPageAddress();
    FPlayerBase = ProgramServices().TemplatesDir();

    lblCategory = new QLabel(_("Category"), this);
    lblCategory->setObjectName(u"lblCategory"_s);
    cbxLottieCategory = new QComboBox(this);
    cbxLottieCategory->setObjectName(u"cbxLottieCategory"_s);
    lblCategory->setBuddy(cbxLottieCategory);
    lblSelect = new QLabel(_("Select the animation you want to use"), this);
    lblSelect->setObjectName(u"lblSelect"_s);

    crwLottieFiles = new QWidget(this);
    crwLottieFiles->setObjectName(u"crwLottieFiles"_s);
    crwLottieFiles->setStyleSheet(u"background-color:white"_s);
    crmLottieFiles = new QWebEngineView(crwLottieFiles);
    crmLottieFiles->setObjectName(u"crmLottieFiles"_s);
    crmLottieFiles->setContextMenuPolicy(Qt::NoContextMenu);
    // The page keeps this callback, so the guarded pointer is tested first: a message arriving
    // after the dialog is gone does nothing.
    crmLottieFiles->setPage(new TQxAlertWebPage(
        [self = QPointer(this)](const QString &message) {
            if (self)
                self->crmLottieFilesJsdialog(message);
        },
        crmLottieFiles));
    // The player fetches each animation from its host; the gallery's own policy keeps the page to
    // that (see MakeLottieGallery).
    crmLottieFiles->page()->settings()->setAttribute(
        QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    auto *browser = new QVBoxLayout(crwLottieFiles);
    browser->setContentsMargins(0, 0, 0, 0);
    browser->addWidget(crmLottieFiles);

    btnMoreLottieAnim = new QPushButton(_("More animations..."), this);
    btnMoreLottieAnim->setObjectName(u"btnMoreLottieAnim"_s);
    btnMoreLottieAnim->setAutoDefault(false);
    QHBoxLayout *buttons = MakeOKCancelRow(this, btnOK, btnCancel, _("OK"));
    buttons->insertWidget(0, btnMoreLottieAnim);
    // OK stays disabled until WMLottieFilesJsDialog has taken over a choice.
    btnOK->setEnabled(false);

    auto *category = new QHBoxLayout;
    category->addWidget(lblCategory);
    category->addWidget(cbxLottieCategory, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(category);
    layout->addWidget(lblSelect);
    layout->addWidget(crwLottieFiles, 1);
    layout->addLayout(buttons);

    connect(cbxLottieCategory, &QComboBox::currentIndexChanged, this,
            [this] { cbxLottieCategoryChange(); });
    connect(btnMoreLottieAnim, &QPushButton::clicked, this, [this] { btnMoreLottieAnimClick(); });
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (!FLottieURL.isEmpty())
            done(mrOK);
    });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    AfterConstruction();
    resize(800, 600);
}

bool TqxDialogLottieFiles::Start()
{
    {
        // Clearing, filling and selecting would each be able to signal a change and start a fetch.
        // With the signals blocked, the single call after this block does the loading once.
        const QSignalBlocker quiet(cbxLottieCategory);
        cbxLottieCategory->clear();
        cbxLottieCategory->addItems(LottieCategoryTexts());
        cbxLottieCategory->setCurrentIndex(lcNewest);
    }
    cbxLottieCategoryChange();
    if (!FLottieFiles.isEmpty())
        return true;
    // Both lists came out empty, so the user is told where to find animations, and the false
    // result keeps the caller from opening an empty gallery.
    btnMoreLottieAnimClick();
    return false;
}

void TqxDialogLottieFiles::cbxLottieCategoryChange()
{
    TNKWaitCursor wait;
    // The old choice goes before the fetch starts, so an address from the previous list cannot be
    // confirmed with the new one. The emptied list also makes late messages from the old page fail
    // their check.
    FLottieURL.clear();
    FLottieFiles.clear();
    btnOK->setEnabled(false);
    if (cbxLottieCategory->currentIndex() == lcNewest) {
        FLottieFiles = FetchWhileResponsive(FRecentPage, FPageTimeoutMs);
        if (FLottieFiles.isEmpty()) {
            // An unreachable or empty catalogue shows the recent list, without a word.
            const QSignalBlocker quiet(cbxLottieCategory);
            // With signals blocked, this only corrects what the box shows. The recent list is read
            // further down in the same call.
            cbxLottieCategory->setCurrentIndex(lcRecent);
        }
    }
    // Serves two cases: the recent category was chosen, or the newest one brought nothing.
    if (FLottieFiles.isEmpty())
        FLottieFiles = ReadRecentLottieFiles(FRecentFileName);
    if (!FLottieFiles.isEmpty())
        ShowGallery();
}

void TqxDialogLottieFiles::ShowGallery()
{
    QString base = FPlayerBase;
    // The slash makes the folder itself the base. A relative address replaces whatever follows the
    // last slash, so "templates" without one would be dropped from the player's path.
    if (!base.endsWith(u'/'))
        base += u'/';
    // Made in memory: nothing is written beside the program.
    crmLottieFiles->setHtml(MakeLottieGallery(FLottieFiles, kPlayerPath),
                            QUrl::fromLocalFile(base));
}

void TqxDialogLottieFiles::crmLottieFilesJsdialog(const QString &message)
{
    // The page's script could say anything: only an animation it was given is a choice.
    if (!FLottieFiles.contains(message))
        return;
    // The choice is parked and handled from the event loop, so the page's script call can return
    // first. If two messages arrive before that, the later one counts.
    FMessageText = message;
    QMetaObject::invokeMethod(this, "WMLottieFilesJsDialog", Qt::QueuedConnection);
}

void TqxDialogLottieFiles::WMLottieFilesJsDialog()
{
    // Checked again because the category, and with it the list, may have changed between the
    // posting and this call.
    if (!FLottieFiles.contains(FMessageText))
        return;
    FLottieURL = FMessageText;
    btnOK->setEnabled(!FLottieURL.isEmpty());
}

void TqxDialogLottieFiles::btnMoreLottieAnimClick()
{
    const QString text = MoreLottieAnimationsText();
    if (FShowInfo)
        FShowInfo(text);
    else
        ShowInfoOrQuestion(text);
}

void InstallLottieFilesDialog()
{
    EditorHooks().DialogLottieFiles = [](const TQxDialogLottieFilesArgs &args) {
        TQxDialogLottieFilesResult result;
        // Preset for the early return: when Start finds nothing, the caller sees a cancelled
        // dialog although no window was opened.
        result.ModalResult = mrCancel;
        TqxDialogLottieFiles dialog(args.AOwner);
        if (!dialog.Start())
            return result;
        result.ModalResult = ExecModal(dialog);
        if (result.IsOK())
            result.FLottieURL = dialog.FLottieURL;
        return result;
    };
}
