/*
 * Builds a settings form for image and font loading, and keeps it and the current site in step.
 * Load copies the site's values into the controls, with FUpdating set so that nothing is written
 * back. The click and change handlers go the other way: they store the new value in the site, and
 * those whose setting affects other controls or the badge refresh these afterwards. Turning on
 * WebP, or WebP only, must first pass confirmations, and a refusal puts the box back and leaves
 * the site untouched. Questions, backup, optimisation and link opening run through replaceable
 * function members, so the handlers hold just the order of the steps.
 */
#include "steps/publish/fqxPerformancePage.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsOS.h"
#include "app/fqxDialogSME.h"
#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxDirectories.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "steps/uqxSideMenu.h"
#include "theme/uqxTheme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Finds the link number by trying keys 1 to 100 in turn, and gives an empty string when none
// matches. A key numbered above 100 would need a higher limit here.
QString HelpLinkURL(const QString &key)
{
    for (int n = 1; n <= 100; ++n) {
        if (WebLinkKey(n) == key)
            return GetWebLinkURL(n);
    }
    return {};
}

// Only stores the key in the label's "helpKey" property. The label reacts to clicks once the
// caller installs the THelpClicks filter on it.
QLabel *HelpIcon(QWidget *parent, const char *name, const QString &key,
                 const std::function<void(const QString &)> &open)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1StringView(name));
    label->setPixmap(ProgramIcon(u"help-circle"_s).pixmap(18, 18));
    label->setCursor(Qt::PointingHandCursor);
    label->setProperty("helpKey", key);
    Q_UNUSED(open);
    return label;
}

// One instance serves all the help labels: the filter reads the key from whichever object was
// clicked, so a new help label needs just the "helpKey" property and installEventFilter.
class THelpClicks : public QObject
{
public:
    THelpClicks(QObject *parent, std::function<void(const QString &)> open)
        : QObject(parent), FOpen(std::move(open))
    {
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            const QString key = watched->property("helpKey").toString();
            if (!key.isEmpty())
                FOpen(HelpLinkURL(key));
        }
        // Returning false lets the label still handle the event itself; the filter only listens.
        return false;
    }

private:
    std::function<void(const QString &)> FOpen;
};

} // namespace

TQxPerformancePage::TQxPerformancePage(QWidget *page, QToolButton *menuEntry)
    : QWidget(page), FMenuEntry(menuEntry)
{
    setObjectName(u"pnlPerformances"_s);
    // Asked again on every use instead of being kept, so the page follows a change of the current
    // site.
    FSite = [] { return QxMainServices().FCurrentSite; };
    FWebPActivated = [] { return IsWebPActivated(); };
    // With no site there is nothing to ask about, so the answer is yes. The same holds for the
    // WebP only question below when the site has no media library.
    FConfirmConvertAllMedia2WebP = [this] {
        TQxSite *site = Site();
        return !site || site->ConfirmConvertAllMedia2WebP();
    };
    FConfirmConvertToFullWebP = [this] {
        TQxSite *site = Site();
        return !site || !site->FMediaLib || site->FMediaLib->ConfirmConvertToFullWebP();
    };
    FWebPConversionRunning = [this] {
        TQxSite *site = Site();
        return site && site->IsWebPConversionRunning();
    };
    FMessage = [](int kind, const QString &text, int flags) {
        return ShowMessageEx(kind, text, flags);
    };
    FInform = [](const QString &text) {
        qxMessageDlg(text, mtInformation, TQxMsgDlgButtons::OK);
    };
    // Reports failure as text, and an empty string means success; MakeWebPBackup and
    // chkFullWebPClick rely on this.
    FBackup = [this](const QString &file) {
        TQxSite *site = Site();
        if (!site)
            return _("No site is open.");
        return TQxSite::BackupSite(file,
                                   _("This backup has been generated just before converting and "
                                     "replacing all images in WebP format"),
                                   site->FDirRoot, QString(), {}, {}, QString());
    };
    // The theme's folder is done before the media library and both write to the same log, so the
    // last line, which btnOptimizePicSizeClick shows, comes from the library run when that adds
    // any.
    FOptimize = [this](QStringList &log) {
        TQxSite *site = Site();
        if (!site || !site->FMediaLib)
            return;
        if (site->FNewTheme)
            site->FMediaLib->OptimizeFolder(site->FNewTheme->FThemeDirData, log);
        site->FMediaLib->OptimizeImgSize(&log);
    };
    FOpenURL = [](const QString &url) {
        if (IsOpenableWebAddress(url))
            ShellOpenURL(url);
    };
    // The lambda looks up FOpenURL at the time of the click, so replacing that member after
    // construction still takes effect.
    auto *helps = new THelpClicks(this, [this](const QString &url) { FOpenURL(url); });

    if (!page->layout())
        new QVBoxLayout(page);
    page->layout()->addWidget(this);
    auto *layout = new QVBoxLayout(this);

    auto *lazy = new QGroupBox(_("Lazy loading of images"), this);
    auto *lazyRow = new QHBoxLayout(lazy);
    rbtLazyLoadScript = new QRadioButton(_("Script"), lazy);
    rbtLazyLoadScript->setObjectName(u"rbtLazyLoadScript"_s);
    rbtLazyLoadNative = new QRadioButton(_("Native"), lazy);
    rbtLazyLoadNative->setObjectName(u"rbtLazyLoadNative"_s);
    rbtLazyloadNone = new QRadioButton(_("None"), lazy);
    rbtLazyloadNone->setObjectName(u"rbtLazyloadNone"_s);
    for (QRadioButton *r : {rbtLazyLoadScript, rbtLazyLoadNative, rbtLazyloadNone}) {
        lazyRow->addWidget(r);
        // The three buttons share one handler, which reads the group's state instead of being told
        // which was clicked. They exclude one another because they have the same parent.
        connect(r, &QRadioButton::clicked, this, [this] { rbtLazyloadNoneClick(); });
    }
    imgLazyLoadHelp = HelpIcon(lazy, "imgLazyLoadHelp", u"LazyLoadHelp"_s, {});
    imgLazyLoadHelp->installEventFilter(helps);
    lazyRow->addWidget(imgLazyLoadHelp);
    lazyRow->addStretch();
    layout->addWidget(lazy);

    // Creates a check box in the given member, puts it in a row of its own and returns the row, so
    // that the caller can add a help icon and must add the closing stretch.
    const auto box = [this, layout](QCheckBox *&field, const char *name, const QString &caption) {
        field = new QCheckBox(caption, this);
        field->setObjectName(QLatin1StringView(name));
        auto *row = new QHBoxLayout;
        row->addWidget(field);
        layout->addLayout(row);
        return row;
    };
    QHBoxLayout *row = box(chkUseWebP, "chkUseWebP",
                           _("Create WebP images to optimize pages speed"));
    imgWebPHelp = HelpIcon(this, "imgWebPHelp", u"WebPHelp"_s, {});
    imgWebPHelp->installEventFilter(helps);
    row->addWidget(imgWebPHelp);
    row->addStretch();
    // In English the caption ends after "(removing other formats)". A translation without a
    // closing bracket is kept whole.
    QString fullCaption =
        _("Serve all images exclusively in WebP format (removing other formats) to optimize site "
          "size and performance");
    // Only up to the first ")": the rest is said by the help.
    if (const qsizetype close = fullCaption.indexOf(u')'); close >= 0)
        fullCaption = fullCaption.left(close + 1);
    row = box(chkFullWebP, "chkFullWebP", fullCaption);
    lblNewFullWebp = new QLabel(_("New !"), this);
    lblNewFullWebp->setObjectName(u"lblNewFullWebp"_s);
    // The same key as the icon beside chkUseWebP, so both open the same help page.
    lblNewFullWebp->setProperty("helpKey", u"WebPHelp"_s);
    lblNewFullWebp->installEventFilter(helps);
    row->addWidget(lblNewFullWebp);
    row->addStretch();
    row = box(chkUseProgressiveJPEG, "chkUseProgressiveJPEG",
              _("Use \"Progressive JPEG\" image format"));
    imgProgressiveJPEGHelp = HelpIcon(this, "imgProgressiveJPEGHelp", u"JPEGPHelp"_s, {});
    imgProgressiveJPEGHelp->installEventFilter(helps);
    row->addWidget(imgProgressiveJPEGHelp);
    row->addStretch();
    fpJpeg = new QWidget(this);
    fpJpeg->setObjectName(u"fpJpeg"_s);
    auto *jpegRow = new QHBoxLayout(fpJpeg);
    jpegRow->setContentsMargins(24, 0, 0, 0);
    jpegRow->addWidget(new QLabel(_("JPEG quality"), fpJpeg));
    cbxJPEGQuality = new QComboBox(fpJpeg);
    cbxJPEGQuality->setObjectName(u"cbxJPEGQuality"_s);
    // Offers 98%, 96% and so on down to 10%, which is 45 entries. Load finds the site's quality by
    // this exact text, so the format must stay the same in both places.
    for (int q = 98; q >= 10; q -= 2)
        cbxJPEGQuality->addItem(QString::number(q) + u'%');
    jpegRow->addWidget(cbxJPEGQuality);
    jpegRow->addStretch();
    layout->addWidget(fpJpeg);
    box(chkUsePreload, "chkUsePreload",
        _("Preload requests and Reduce of pages render-blocking resources in modern web browsers"))
        ->addStretch();
    box(chkUseDisplaySwap, "chkUseDisplaySwap",
        _("Ensure text remains visible during webfonts load"))
        ->addStretch();
    mmoOptimLog = new QPlainTextEdit(this);
    mmoOptimLog->setObjectName(u"mmoOptimLog"_s);
    mmoOptimLog->setReadOnly(true);
    mmoOptimLog->hide();
    layout->addWidget(mmoOptimLog);
    layout->addStretch();

    // The clicked signal comes from the user's action and not from setChecked, so filling the
    // boxes from code does not start these handlers.
    connect(chkUseWebP, &QCheckBox::clicked, this, [this] { chkUseWebPClick(); });
    connect(chkFullWebP, &QCheckBox::clicked, this, [this] { chkFullWebPClick(); });
    connect(chkUseProgressiveJPEG, &QCheckBox::clicked, this,
            [this] { chkUseProgressiveJPEGClick(); });
    connect(chkUsePreload, &QCheckBox::clicked, this, [this] { chkUsePreloadClick(); });
    connect(chkUseDisplaySwap, &QCheckBox::clicked, this, [this] { chkUseDisplaySwapClick(); });
    // Unlike clicked, this signal also fires when code changes the index. It is therefore
    // connected after the list is filled, and Load blocks it while selecting.
    connect(cbxJPEGQuality, &QComboBox::currentIndexChanged, this,
            [this] { cbxJPEGQualityChange(); });

    // The badge sits in the side menu, right of the entry's caption.
    QWidget *host = FMenuEntry && FMenuEntry->parentWidget() ? FMenuEntry->parentWidget() : page;
    // The badge is a child of the entry's parent, beside the button and not inside it. Without an
    // entry or a parent it falls back to the page.
    imgPerformanceAlert = new QLabel(host);
    imgPerformanceAlert->setObjectName(u"imgPerformanceAlert"_s);
    imgPerformanceAlert->setPixmap(ProgramIcon(u"alert"_s).pixmap(20, 20));
    imgPerformanceAlert->setFixedSize(20, 20);
    imgPerformanceAlert->setStyleSheet(u"background: #e8a000; border-radius: 10px"_s);
    lylPerformanceAlert = new QLabel(u"!"_s, host);
    lylPerformanceAlert->setObjectName(u"lylPerformanceAlert"_s);
    lylPerformanceAlert->setStyleSheet(u"color: white; font-weight: bold"_s);
    lylPerformanceAlert->adjustSize();
    const QString hint = _("Your site may not be fully optimized, please check the advice");
    imgPerformanceAlert->setToolTip(hint);
    lylPerformanceAlert->setToolTip(hint);
}

// Can be null when no site is open, so callers must test the result.
TQxSite *TQxPerformancePage::Site() const
{
    return FSite ? FSite() : nullptr;
}

// Signals are blocked only until the function returns. Since nothing reacts to the change, the
// caller must itself update whatever depends on the box.
void TQxPerformancePage::SetSilently(QCheckBox *box, bool checked)
{
    const QSignalBlocker block(box);
    box->setChecked(checked);
}

// WebP only overrides progressive JPEG: the box is then shown unchecked and disabled, and the
// quality row is disabled with it. This changes the display alone, not the site's stored value.
// The quality row reads the box, so the box must be set first.
void TQxPerformancePage::RefreshJpeg()
{
    const TQxSite *site = Site();
    const bool fullWebP = site && site->FullWebP();
    SetSilently(chkUseProgressiveJPEG, site && site->UseProgressiveJPEG() && !fullWebP);
    chkUseProgressiveJPEG->setEnabled(!fullWebP);
    fpJpeg->setEnabled(chkUseProgressiveJPEG->isChecked());
}

// Leaves the controls as they are when there is no site. The order matters, since later lines read
// boxes set by earlier ones.
void TQxPerformancePage::Load()
{
    const TQxSite *site = Site();
    if (!site)
        return;
    FUpdating = true;
    // Clears the flag on every way out, including an exception; if it stayed set, the handlers
    // would ignore the user.
    const auto done = qScopeGuard([this] { FUpdating = false; });
    SetSilently(chkUseWebP, site->UseWebP());
    SetSilently(chkFullWebP, site->FullWebP());
    chkFullWebP->setEnabled(chkUseWebP->isChecked() && FWebPActivated());
    RefreshJpeg();
    {
        const QSignalBlocker block(cbxJPEGQuality);
        // A quality of 90 selects "90%", index 4. A value not in the list, such as 85, gives index
        // -1 and an empty box, and the site keeps its 85 until the user picks an entry.
        cbxJPEGQuality->setCurrentIndex(
            cbxJPEGQuality->findText(QString::number(site->JPEGQuality()) + u'%'));
    }
    SetSilently(chkUsePreload, site->UsePreload());
    SetSilently(chkUseDisplaySwap, site->UseDisplaySwap());
    // 0 is none, 2 is script, and any other value shows as native. rbtLazyloadNoneClick writes the
    // same codes.
    const int lazy = site->LazyLoad();
    (lazy == 0 ? rbtLazyloadNone : lazy == 2 ? rbtLazyLoadScript : rbtLazyLoadNative)
        ->setChecked(true);
    ShowHidePerformanceAlert();
}

// The badge goes away when at least one image box (WebP or progressive JPEG) and at least one
// loading box (display swap or preload) are checked. WebP with progressive JPEG but neither of the
// other two still shows it. It reads the boxes, not the site, so call it after they are up to
// date.
void TQxPerformancePage::ShowHidePerformanceAlert()
{
    const bool hidden = (chkUseWebP->isChecked() || chkUseProgressiveJPEG->isChecked()) &&
                        (chkUseDisplaySwap->isChecked() || chkUsePreload->isChecked());
    imgPerformanceAlert->setVisible(!hidden);
    lylPerformanceAlert->setVisible(!hidden);
    if (!FMenuEntry)
        return;
    PlaceSideMenuBadge(FMenuEntry, imgPerformanceAlert, lylPerformanceAlert);
    // Again once the side menu is laid out.
    QTimer::singleShot(0, this, [this] {
        PlaceSideMenuBadge(FMenuEntry, imgPerformanceAlert, lylPerformanceAlert);
    });
}

void TQxPerformancePage::chkUseWebPClick()
{
    TQxSite *site = Site();
    if (FUpdating || !site)
        return;
    // Asked only when switching on; switching off goes straight to the site.
    if (chkUseWebP->isChecked() && !FConfirmConvertAllMedia2WebP()) {
        SetSilently(chkUseWebP, false);
        return;
    }
    site->SetUseWebP(chkUseWebP->isChecked());
    chkFullWebP->setEnabled(chkUseWebP->isChecked() && FWebPActivated());
    // Read back from the site, so that the box shows what the site holds after the change.
    // RefreshJpeg follows because it depends on the WebP only state.
    SetSilently(chkFullWebP, site->FullWebP());
    RefreshJpeg();
    ShowHidePerformanceAlert();
}

// A site called "My Site" gives "Backup-Before-WebP_My_Site.wga" in English. The base is cut to 60
// characters before any number is added, so "(2)" is never cut off.
QString TQxPerformancePage::GetWebPBackupFileName(const QString &folder) const
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    QString dir = folder;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    const TQxSite *site = Site();
    QString base = u"Backup-"_s + _("Before") + u"-WebP_"_s +
                   (site ? site->Name() : QString()).replace(u' ', u'_');
    base = base.left(60);
    // Replaces characters that file names cannot hold on some systems, one for one, so the length
    // stays within 60: "A/B:C" becomes "A_B_C". The folder is added later, as its own slashes must
    // survive.
    for (const QChar c : u"\"'*+/:;<=>?[\\]|"_s)
        base.replace(c, u'_');
    if (QFileInfo::exists(dir + base + u".wga"_s)) {
        int n = 2;
        // Counts up from 2 to the first free number, so an existing backup is not chosen as the
        // target.
        while (QFileInfo::exists(dir + base + u'(' + QString::number(n) + u")"_s + u".wga"_s))
            ++n;
        base += u'(' + QString::number(n) + u')';
    }
    return dir + base + u".wga"_s;
}

// Turns exceptions into error text, so the caller has one kind of failure to check. The guard
// restores the cursor before any message is shown.
QString TQxPerformancePage::MakeWebPBackup(const QString &file) const
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    try {
        return FBackup(file);
    } catch (const std::exception &e) {
        return _("The backup could not be made:") + u' ' + QString::fromLocal8Bit(e.what());
    } catch (...) {
        return _("The backup could not be made.");
    }
}

// Switching on passes these steps in order: WebP is on, the backup folder exists, the user agrees,
// the backup succeeds, no conversion is running, and the last confirmation is given. The first
// failure skips the rest and unchecks the box. Switching off skips them all.
void TQxPerformancePage::chkFullWebPClick()
{
    TQxSite *site = Site();
    if (FUpdating || !site || !FWebPActivated())
        return;
    if (chkFullWebP->isChecked()) {
        bool cancel = !site->UseWebP();
        if (!cancel) {
            // The backup goes into the folder that holds the site's root. cleanPath removes a
            // trailing slash first: "/sites/demo/" gives "/sites", whereas without it path() would
            // return "/sites/demo" itself.
            const QString folder =
                QFileInfo(QDir::cleanPath(site->FDirRoot)).path();
            const QString name = GetWebPBackupFileName(folder);
            // The order of this chain matters: the question is asked only when there is a place
            // for the backup, and the backup is made, inside the last condition, only after a yes.
            if (name.isEmpty()) {
                FMessage(mtError,
                         QString(_("The backup location \"%s\" is not accessible. Please check "
                                   "this drive or choose another location."))
                             .replace(u"%s"_s, folder.toHtmlEscaped()),
                         0);
                cancel = true;
            } else if (FMessage(mtInformation,
                                _("All images on your website will be converted to WebP format "
                                  "and all original images using another format will be "
                                  "deleted. Since this action is irreversible, a backup file of "
                                  "your website will be automatically created beforehand in "
                                  "case you want to go back and restore it.<br>Do you want to "
                                  "continue?"),
                                smeYesNoCancel) != mrYes) {
                cancel = true;
            } else if (const QString error = MakeWebPBackup(name); !error.isEmpty()) {
                FMessage(mtError, error.toHtmlEscaped(), 0);
                cancel = true;
            } else {
                QString done = _("Your backup \"%s\" has been successfully created.");
                // The name and location are listed below, so the placeholder and its quotes are
                // taken out, leaving "Your backup has been successfully created."
                done.remove(u"\"%s\" "_s);
                const QFileInfo info(name);
                FMessage(mtInformation,
                         done + u"<br><br>"_s + _("File name :") + u"<br><b>"_s +
                             info.fileName().toHtmlEscaped() + u"</b><br>"_s + _("Location :") +
                             u"<br><b>"_s + info.path().toHtmlEscaped() + u"</b>"_s,
                         0);
            }
        }
        if (!cancel && FWebPConversionRunning()) {
            FInform(_("The creation of WebP images for your site is still in progress. You will "
                      "only be able to enable this option once it is complete."));
            cancel = true;
        }
        if (!cancel && !FConfirmConvertToFullWebP())
            cancel = true;
        if (cancel) {
            SetSilently(chkFullWebP, false);
            return;
        }
    }
    site->SetFullWebP(chkFullWebP->isChecked());
    // Progressive JPEG means nothing once no JPEG is served: it stays off until checked again.
    if (site->FullWebP())
        site->SetUseProgressiveJPEG(false);
    // Runs after both setters, because it takes its state from the site.
    RefreshJpeg();
    ShowHidePerformanceAlert();
}

void TQxPerformancePage::chkUseProgressiveJPEGClick()
{
    TQxSite *site = Site();
    if (FUpdating || !site)
        return;
    site->SetUseProgressiveJPEG(chkUseProgressiveJPEG->isChecked());
    fpJpeg->setEnabled(site->UseProgressiveJPEG());
    ShowHidePerformanceAlert();
}

void TQxPerformancePage::cbxJPEGQualityChange()
{
    TQxSite *site = Site();
    if (FUpdating || !site || cbxJPEGQuality->currentIndex() < 0)
        return;
    const QString text = cbxJPEGQuality->currentText();
    // Takes the digits before the percent sign: "98%" is stored as 98.
    site->SetJPEGQuality(text.left(text.indexOf(u'%')).toInt());
}

void TQxPerformancePage::rbtLazyloadNoneClick()
{
    TQxSite *site = Site();
    if (FUpdating || !site)
        return;
    site->SetLazyLoad(rbtLazyloadNone->isChecked() ? 0 : rbtLazyLoadScript->isChecked() ? 2 : 1);
}

void TQxPerformancePage::chkUsePreloadClick()
{
    TQxSite *site = Site();
    if (FUpdating || !site)
        return;
    site->SetUsePreload(chkUsePreload->isChecked());
    // Preload and display swap form the second half of the badge's condition, so either change can
    // show or hide it.
    ShowHidePerformanceAlert();
}

void TQxPerformancePage::chkUseDisplaySwapClick()
{
    TQxSite *site = Site();
    if (FUpdating || !site)
        return;
    site->SetUseDisplaySwap(chkUseDisplaySwap->isChecked());
    ShowHidePerformanceAlert();
}

// Asks first, then runs the optimisation, shows the last log line and records the time. A refusal
// leaves the log and the recorded date unchanged.
void TQxPerformancePage::btnOptimizePicSizeClick()
{
    TQxSite *site = Site();
    if (!site)
        return;
    QString advice = site->GetAdviceMsg(6, false, false);
    // Sets the first bold part of the advice off with a blank line; only the first "<b>" is
    // changed.
    if (const qsizetype b = advice.indexOf(u"<b>"_s); b >= 0)
        advice.replace(b, 3, u"<br><br><b>"_s);
    if (FMessage(mtWarning, advice + u' ' + _("Do you want to continue ?"), smeYesNoCancel) !=
        mrYes)
        return;
    QStringList log;
    {
        // The inner block ends the wait cursor before the closing message opens.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
        mmoOptimLog->clear();
        FOptimize(log);
        mmoOptimLog->setPlainText(log.join(u'\n'));
    }
    QString last = log.isEmpty() ? QString() : log.constLast();
    // Breaks the line after its first sentence only: "Done. 3 files. End" keeps "3 files. End"
    // together on the second line.
    if (const qsizetype dot = last.indexOf(u". "_s); dot >= 0)
        last.replace(dot, 2, u".\r\n"_s);
    FInform(last);
    site->SetLastImgOptimDate(Now());
}
