// The main window's keyboard shortcuts and window events.
#include "app/fqxMainForm.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "app/fqxDialogSME.h"
#include "app/uqxHeldKeys.h"
#include "app/uqxMainServicesUI.h"
#include "app/uqxOffscreenBrowser.h"
#include "app/uqxPreviewServer.h"
#include "app/uqxSitePreview.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxPageRef.h"
#include "model/uqxSite.h"
#include "theme/uqxTheme.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

// Shortcuts

bool TQxMainForm::ApplicationEventsShortCut(int key, Qt::KeyboardModifiers modifiers)
{
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool siteOpen = FCurrentSite != nullptr;
    const auto enabled = [](const QToolButton *button) { return button->isEnabled(); };
    const auto go = [this](int frame, int tag) {
        CloseWelcomePanel();
        GotoFrame(frame, tag);
    };
    const TQxCustomMainForm *active = GetActiveFrame();
    const int activeId = active ? active->FFrameID : 0;

    if (ctrl && key == Qt::Key_Q) {
        go(30, 0);
    } else if (key == Qt::Key_F10) {
        pnlToolbar->setVisible(!pnlToolbar->isVisible());
    } else if (ctrl && key == Qt::Key_F11 && activeId == 50) {
        // The publish step may offer its own support link on its last card.
        emit StepShortcut(key, modifiers);
        TQxCustomMainForm *frame = GetActiveFrame();
        if (!(frame && frame->TakeSupportShortcut()) && enabled(btnSupport))
            btnSupportClick();
    } else if (ctrl && key == Qt::Key_F11 && enabled(btnSupport)) {
        btnSupportClick();
    } else if (key == Qt::Key_F11) {
        btnHelpClick();
    } else if (ctrl && key == Qt::Key_F3) {
        if (activeId == 40)
            emit StepShortcut(key, modifiers);
    } else if (ctrl && key == Qt::Key_T) {
        QSize size(1024, 768);
        if (height() == 960)
            size = QSize(1665, 920);
        else if (height() == 768)
            size = QSize(1280, 960);
        resize(size);
        if (const QScreen *screen = this->screen()) {
            const QRect area = screen->availableGeometry();
            QRect frame(QPoint(), size);
            frame.moveCenter(area.center());
            if (frame.bottom() > area.bottom())
                frame.moveBottom(area.bottom());
            if (size.height() == 920)
                frame.moveTop(10);
            if (frame.right() > area.right())
                frame.moveRight(area.right());
            move(frame.topLeft());
        }
    } else if (ctrl && key == Qt::Key_O && siteOpen) {
        CloseWelcomePanel();
        btnStepClick(pnlStep20);
        GotoFrame(10, 99);
    } else if (ctrl && key == Qt::Key_O && FNoStartSite) {
        // Without a site there is no way back: the site list alone.
        go(10, 0);
    } else if (ctrl && key == Qt::Key_L && siteOpen) {
        pbxStep0Click();
    } else if (ctrl && key == Qt::Key_S && siteOpen) {
        SaveSite(false);
        return true;
    } else if (key == Qt::Key_F5 && enabled(pnlStep20)) {
        go(20, 0);
    } else if (key == Qt::Key_F6 && enabled(pnlStep40)) {
        go(40, 1);
    } else if (key == Qt::Key_F7 && enabled(pnlStep40)) {
        go(40, 0);
    } else if (key == Qt::Key_F8 && enabled(pnlStep50)) {
        go(50, 0);
        // Alt publishes the changes, Shift the whole site, Ctrl opens the host settings.
        if (modifiers & (Qt::AltModifier | Qt::ShiftModifier | Qt::ControlModifier))
            emit StepShortcut(key, modifiers);
    } else if (key == Qt::Key_F9 && enabled(pnlStep45)) {
        go(45, 0);
    } else if (ctrl && key == Qt::Key_F1 && enabled(btnSupport)) {
        btnSupportClick();
    } else if (ctrl && key == Qt::Key_W && siteOpen) {
        go(20, 2);
    } else if (ctrl && key == Qt::Key_R && siteOpen) {
        go(20, 6);
    } else if (ctrl && key == Qt::Key_N && siteOpen) {
        go(20, 3);
        emit StepShortcut(key, modifiers);
    } else if (ctrl && key == Qt::Key_H && siteOpen) {
        go(45, 9);
    } else if (key == Qt::Key_F4 && siteOpen && enabled(pnlStep30)) {
        go(30, 0);
    } else if (ctrl && key == Qt::Key_G && siteOpen) {
        go(20, 7);
    } else if (key == Qt::Key_F12 && btnBuild->isVisibleTo(pnlToolbar) && enabled(btnBuild)) {
        PreviewSite(true);
    }
    return false;
}

void TQxMainForm::WMBrowserKey(int key)
{
    ApplicationEventsShortCut(key, QGuiApplication::queryKeyboardModifiers());
}

bool TQxMainForm::IsKeyHeld(int qtKey)
{
    return FHeldKeys && FHeldKeys->IsHeld(qtKey);
}

bool TQxMainForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        // A key press travels up through the focus widget's parents: the table runs once, when
        // the key reaches the widget it was pressed in.
        auto *keyEvent = static_cast<QKeyEvent *>(event);
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = this;
        // A browser that forwards its keys (qxForwardsKeys) runs the table through
        // WMBrowserKey, once per key.
        if (watched == target && QApplication::activeWindow() == this &&
            !target->property("qxForwardsKeys").toBool()) {
            if (ApplicationEventsShortCut(keyEvent->key(), keyEvent->modifiers())) {
                keyEvent->accept();
                return true;
            }
        }
    } else if (event->type() == QEvent::MouseButtonRelease &&
               (watched == imgPubstatusRunning || watched == imgPubstatusSuccess ||
                watched == imgPubstatusError)) {
        GotoFrame(50, 2);
        if (watched != imgPubstatusRunning)
            ShowPubStatus(0, QString());
        return true;
    }
    return TQxForm<QMainWindow>::eventFilter(watched, event);
}

// Buttons

void TQxMainForm::CloseWelcomePanel()
{
    pnlWelcome->setVisible(false);
}

void TQxMainForm::btnHelpClick()
{
    int link = 6;
    if (pnlWelcome->isVisible())
        link = 14;
    else if (TQxCustomMainForm *frame = GetActiveFrame(); frame && frame->OnContextHelp() > 0)
        link = frame->OnContextHelp();
    ShellOpenURL(GetWebLinkURL(link));
}

// The maker's support link is a bare mail address ("support@..."), which the desktop only opens
// as a "mailto:" address; a link with a scheme of its own stays as it is.
static QString SupportAddress(const QString &link)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    const QString address = link.trimmed();
    if (!address.contains(u'@') || scheme.match(address).hasMatch())
        return address;
    return QStringLiteral("mailto:") + address;
}

static TQxSupportWizard &SupportWizardSlot()
{
    static TQxSupportWizard wizard;
    return wizard;
}

void SetSupportWizard(TQxSupportWizard wizard)
{
    SupportWizardSlot() = std::move(wizard);
}

const TQxSupportWizard &SupportWizard()
{
    return SupportWizardSlot();
}

void TQxMainForm::btnSupportClick()
{
    // The support request wizard belongs to the contacts step; without it, a message to the
    // maker's support.
    emit StepShortcut(Qt::Key_F1, Qt::ControlModifier);
    if (const TQxSupportWizard &wizard = SupportWizard()) {
        // Request type 5: a request from the main window, on the search page.
        wizard(this, 5, QString());
        return;
    }
    ShellOpenURL(SupportAddress(GetWebLinkURL(5)));
}

void TQxMainForm::pbxStep0Click()
{
    GotoFrame(20, 0);
    PlaceWelcomePanel();
    pnlWelcome->setVisible(true);
    pnlWelcome->raise();
}

void TQxMainForm::btnStepClick(QToolButton *button)
{
    TQxCustomMainForm *active = GetActiveFrame();
    int activeId = active ? active->FFrameID : 0;
    if (ActiveShowsThemePage())
        activeId = 35;
    const int tag = button->property("Tag").toInt();
    if (tag != activeId) {
        if (active && !active->IsSidePanelVisible())
            active->ShowSidePanel(true);
        StepButtonClick(tag);
    } else if (active && Settings().ReadBool(QStringLiteral("General"),
                                             QStringLiteral("HideSidebar"), false)) {
        active->ShowSidePanel(!active->IsSidePanelVisible());
    }
    pnlToolbar->update();
}

void TQxMainForm::btnUndoClick()
{
    const QString path = btnUndo->property("HelpKeyword").toString();
    if (path.isEmpty())
        return;
    const int answer = qxMessageDlg(
        _("Do you want to undo all the changes you made since you last saved this website ?") +
            QStringLiteral("\n\n") + _("All changes will be lost if you click Yes!"),
        mtWarning, TQxMsgDlgButtons::YesCancel);
    if (answer == mrYes)
        OpenSite(path, false, false, true);
}

void TQxMainForm::WMAfterSiteOpened(int undo)
{
    if (FNoStartSite && FSite) {
        // The steps that the site list held back work on the site now open.
        FNoStartSite = false;
        EnabledStepButtons(true, true, true, true, true);
        EnableBuildButtons(true, true, true);
    }
    // The step still shown after an undo showed the site as it was before: its page may be of a
    // topic the undo removed. It starts again on the site as saved.
    if (undo != 0 && FSite) {
        if (TQxCustomMainForm *active = GetActiveFrame())
            active->OnActivate(true, 0);
    }
    emit AfterSiteOpened(undo != 0);
}

void TQxMainForm::GotoStartStep()
{
    if (!FNoStartSite || FSite) {
        GotoFrame(20, FNewDefaultSite ? 4 : 0);
        return;
    }
    // The site chosen at start is held by another window (which told the user so) or could not
    // be opened: the steps of a site would show nothing, so the window offers the site list, from
    // which another site opens.
    pnlWelcome->setVisible(false);
    EnabledStepButtons(false, false, false, false, false);
    EnableBuildButtons(false, true, true);
    setEnabled(true);
    PageControlMain->setEnabled(true);
    GotoFrame(10, 0);
}

// The shop's dialogs

bool TQxMainForm::SettingsBizCountries()
{
    if (!FSite)
        return false;
    TQxShopDialogs *dialogs = ShopDialogsOrTell();
    if (!dialogs)
        return false;
    const TQxSite *site = FSite.get();
    QString storeCountry = FSite->SC_StoreCnt();
    QString storeState = FSite->SC_StoreSta();
    QString countryList = FSite->SC_CountryList();
    if (!dialogs->SelectCountries(
            this, QStringLiteral("*"),
            _("Select the countries where you want to sell & deliver your products"), storeCountry,
            storeState, countryList, false))
        return false;
    // The choice belongs to the site the dialog was opened for.
    if (FSite.get() != site)
        return false;
    FSite->SetSC_StoreCnt(storeCountry);
    FSite->SetSC_StoreSta(storeState);
    FSite->SetSC_CountryList(countryList);
    return true;
}

bool TQxMainForm::SettingsBizUpdateStockManually()
{
    if (!FSite)
        return false;
    TQxShopDialogs *dialogs = ShopDialogsOrTell();
    return dialogs && dialogs->UpdateStockManually(this);
}

// Scheduled publication

void TQxMainForm::btnPublishTimerTimer()
{
    const QDateTime now = FClock ? FClock() : QDateTime::currentDateTime();
    const int hour =
        Settings().ReadInteger(QStringLiteral("General"), QStringLiteral("BackupHour"), 23);
    if (now.time().hour() != hour)
        return;
    // A save or a publication under way: the next tick within the hour tries again.
    if (FPublishing || !isEnabled() || !pnlToolbar->isEnabled())
        return;
    GotoFrame(50, 0);
    const TQxCustomMainForm *active = GetActiveFrame();
    if (active && active->FFrameID == 50) {
        btnPublishTimer->stop();
        emit ScheduledPublicationDue();
    }
}

// Resizing

void TQxMainForm::ApplyToolbarLayout(bool compact)
{
    FCompact = compact;
    pnlToolbar->setFixedWidth(compact ? 64 : 104);
    for (QToolButton *button : pnlToolbar->findChildren<QToolButton *>()) {
        if (button->toolTip().isEmpty() || button->property("CaptionHint").toBool()) {
            button->setToolTip(compact ? button->text() : QString());
            button->setProperty("CaptionHint", compact);
        }
        button->setToolButtonStyle(compact ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextUnderIcon);
        button->setMinimumHeight(compact ? 40 : 64);
    }
    pnlToolbar->layout()->activate();
}

void TQxMainForm::FormResize()
{
    const int h = height();
    const int w = width();
    const bool noneRemembered = FLastHeight < 0;
    const bool toCompact = (h < 874 && (noneRemembered || FLastHeight >= 874)) ||
                           (w < 1400 && (noneRemembered || FLastWidth >= 1400));
    const bool toFull = (h >= 874 && (noneRemembered || FLastHeight < 874)) ||
                        (w >= 1400 && (noneRemembered || FLastWidth < 1400));
    if (toCompact)
        ApplyToolbarLayout(true);
    else if (toFull)
        ApplyToolbarLayout(false);
    FLastHeight = h;
    FLastWidth = w;
}

// The offscreen browser

TQxOffscreenBrowser *TQxMainForm::chrmosr()
{
    // Made at first use: a browser costs a process of the engine.
    if (!FOffscreenBrowser) {
        FOffscreenBrowser = new TQxOffscreenBrowser(this);
        connect(FOffscreenBrowser, &TQxOffscreenBrowser::PdfPrintFinished, this,
                [this](bool ok) { WMPdfPrintFinished(ok); });
    }
    return FOffscreenBrowser;
}

void TQxMainForm::ShowPdfProgressAnimation(bool bOn, const QString &AHint)
{
    imgPdfExport->setToolTip(AHint);
    imgPdfExport->setText(AHint);
    imgPdfExport->setVisible(bOn);
}

bool TQxMainForm::PrintToPDF(const QString &PDFFilename, const QString &URLFilename, bool landscape)
{
    const QUrl url = QUrl::fromUserInput(URLFilename, QString(), QUrl::AssumeLocalFile);
    if (!chrmosr()->PrintToPDF(PDFFilename, url, landscape)) {
        // The job under way keeps its file: its end reports that file, not this one.
        if (!chrmosr()->IsClosed())
            qxMessageDlg(_("Zanvo is already creating a PDF file or a picture of a page. Please "
                           "wait for its end before creating another PDF file."),
                         mtInformation, TQxMsgDlgButtons::OK);
        return false;
    }
    FPDFFilename = PDFFilename;
    FPrintURLSrc = URLFilename;
    return true;
}

void TQxMainForm::CloseOffscreenBrowser()
{
    if (FOffscreenBrowser)
        FOffscreenBrowser->CloseBrowser();
    ShowPdfProgressAnimation(false, QString());
}

void TQxMainForm::WMPdfPrintFinished(bool ok)
{
    ShowPdfProgressAnimation(false, QString());
    const QFileInfo pdf(FPDFFilename);
    if (!ok || !pdf.isFile())
        return;
    const QString text =
        FormatText(_("File %s successfully created in your directory:"),
                   QStringLiteral("<b>") + pdf.fileName().toHtmlEscaped() +
                       QStringLiteral("</b>")) +
        QStringLiteral("<br><b>") + pdf.absolutePath().toHtmlEscaped() +
        QStringLiteral("</b><br><br>") +
        FormatText(FormatText(_("Click \"%s\" to open the file, otherwise \"%s\""), _("OK")),
                   _("Cancel"));
    // The file the program just wrote is opened by the desktop's program for PDF files.
    if (ShowInfoOrQuestion(text, 16) == 1)
        QDesktopServices::openUrl(QUrl::fromLocalFile(pdf.absoluteFilePath()));
}

// The picture of the site's home page as a visitor sees it: the page made in preview mode for a
// snapshot into the design output folder, beside the pictures, scripts and style sheets it links,
// and taken from a server of its own on the loopback interface, so that a preview the user has
// open keeps its server. The page file goes again once the picture is taken.
static QImage HomePageSnapshot(TQxSite &site, TQxOffscreenBrowser &browser, int vpW)
{
    TQxTopic *home = site.GetHomePage();
    if (!home) {
        LogEvent(QStringLiteral("Snapshot of the home page skipped: the site has no home page"));
        return {};
    }
    TQxPreviewServer server;
    if (!server.Listen()) {
        LogEvent(QStringLiteral("Snapshot of the home page skipped: ") + server.ErrorString());
        return {};
    }
    server.SetRootDir(site.FDirOutputDesign);
    QString page;
    QString writeError;
    {
        // The mode and the snapshot flag are the generation's: they go with it, also after an
        // error, and before the picture's wait lets the design view ask for its own pages.
        const QScopedValueRollback<QString> output(site.FDirOutput, site.FDirOutputDesign);
        // The theme drops its style sheets from the design folder whenever it changes, to make
        // them again when a page asks for them: this page asks now.
        if (site.FNewTheme &&
            !QFileInfo::exists(site.FNewTheme->GetDirOutput() + QStringLiteral("style.css")))
            site.FNewTheme->GenerateCSS(true);
        // A preview page blanks itself on a web server other than the program's preview server.
        const TQxPreviewOriginScope spared(QStringLiteral("http://127.0.0.1:") +
                                           QString::number(server.Port()));
        TQxGenerator gen(site, QStringLiteral("preview"));
        gen.FGP_4Snapshot = true;
        page = site.GeneratePage(home, nullptr, 0, &writeError);
    }
    const auto removePage = qScopeGuard([&page] {
        if (!page.isEmpty())
            QFile::remove(page);
    });
    if (page.isEmpty() || !writeError.isEmpty()) {
        LogEvent(QStringLiteral("Snapshot of the home page skipped: the page was not written") +
                 (writeError.isEmpty() ? QString() : QStringLiteral(": ") + writeError));
        return {};
    }
    const QString relative = QDir(site.FDirOutputDesign).relativeFilePath(page);
    return browser.Snapshot(QUrl(server.Address(relative)), vpW);
}

bool TQxMainForm::GetUrlSnapshot(const QString &AUrl, const QString &ALargeThumbFN,
                                 const QString &ASmallThumbFN, bool bRetinaSupport, int vpW)
{
    if (!FSite)
        return false;
    TNKWaitCursor wait;
    const QImage picture =
        AUrl.isEmpty()
            ? HomePageSnapshot(*FSite, *chrmosr(), vpW)
            : chrmosr()->Snapshot(QUrl::fromUserInput(AUrl, QString(), QUrl::AssumeLocalFile), vpW);
    if (picture.isNull())
        return false;
    return TQxOffscreenBrowser::SaveSnapshotFiles(picture, ALargeThumbFN, ASmallThumbFN,
                                                  bRetinaSupport, vpW);
}
