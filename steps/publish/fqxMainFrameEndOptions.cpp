// The publish step's options, its local export and its sitemap announcement: the controls of the
// host card that shape a publication, the backup made after one, the scheduled publication, the
// export page and the sitemap panel of the end card.

#include "steps/publish/fqxMainFrameEnd.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogBuildProgress.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/uqxDataModule.h"
#include "app/uqxDirectoriesDialogs.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/publish/uqxPublishOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

using namespace Qt::StringLiterals;

namespace {

// Gives the main window behind the services object, or null when that object is not a TQxMainForm.
// chkAutoPublishClick tests the result, since it needs the window's timer button.
TQxMainForm *MainWindowOf()
{
    return dynamic_cast<TQxMainForm *>(&QxMainServices());
}

// Changes a copy of the widget's present font and sets it back, so family and size stay and the
// weight alone differs.
void SetBold(QWidget *w, bool bold)
{
    QFont f = w->font();
    f.setBold(bold);
    w->setFont(f);
}

// The "#" target leads nowhere; it is there so that the label draws a link and emits
// linkActivated. The caption is escaped first, or a "<" or "&" in a translation would be read as
// markup.
QString LinkText(const QString &caption)
{
    return u"<a href=\"#\">"_s + caption.toHtmlEscaped() + u"</a>"_s;
}

// The translated text keeps printf marks but is filled in by hand: "%d" first, then "%%" becomes
// one "%". With 42 the English text ends in "42 %". A translation must keep both marks, or the
// number or the sign goes wrong.
QString BackupProgressText(int percent)
{
    QString text = _("Backuping your site...%d %%");
    text.replace(u"%d"_s, QString::number(percent)).replace(u"%%"_s, u"%"_s);
    return FixBackupWording(text);
}

} // namespace

// Host card

void TQxMainFrameEnd::BuildPublishOptions(QVBoxLayout *left)
{
    QWidget *card = cpnlPublishHost;
    lblPublishOptions = new QLabel(_("Publish option"), card);
    lblPublishOptions->setObjectName(u"lblPublishOptions"_s);
    SetBold(lblPublishOptions, true);
    left->addWidget(lblPublishOptions);
    const auto check = [card](QCheckBox *&field, const char *name, const QString &caption) {
        field = new QCheckBox(caption, card);
        field->setObjectName(QLatin1StringView(name));
    };

    check(chkShutdownAfterPublish, "chkShutdownAfterPublish",
          _("Shutdown computer after publication"));
    left->addWidget(chkShutdownAfterPublish);
    // Two check boxes share this handler, so the lambda passes the one that was toggled; the other
    // sits on the details card.
    connect(chkShutdownAfterPublish, &QCheckBox::toggled, this,
            [this] { chkShutdownAfterPublishClick(chkShutdownAfterPublish); });

    check(chkBackupAfterPublish, "chkBackupAfterPublish", _("Backup your site after publishing"));
    left->addWidget(chkBackupAfterPublish);
    connect(chkBackupAfterPublish, &QCheckBox::toggled, this,
            [this] { chkBackupAfterPublishClick(); });
    pnlAutoBackupOptions = new QWidget(card);
    pnlAutoBackupOptions->setObjectName(u"pnlAutoBackupOptions"_s);
    auto *grid = new QGridLayout(pnlAutoBackupOptions);
    grid->setContentsMargins(20, 0, 0, 0);
    grid->addWidget(new QLabel(_("File name :"), pnlAutoBackupOptions), 0, 0);
    cbxBackupFilename = new QComboBox(pnlAutoBackupOptions);
    cbxBackupFilename->setObjectName(u"cbxBackupFilename"_s);
    cbxBackupFilename->setEditable(true);
    // A name typed here does not enter the list by itself. DoBackupAfterPublish hands it to the
    // site's list of recent names and fills the box from that list.
    cbxBackupFilename->setInsertPolicy(QComboBox::NoInsert);
    grid->addWidget(cbxBackupFilename, 0, 1);
    rbtBackupOverwrited = new QRadioButton(_("Replace it"), pnlAutoBackupOptions);
    rbtBackupOverwrited->setObjectName(u"rbtBackupOverwrited"_s);
    // Both radio buttons have the same parent, so Qt lets one of them at most be ticked. The
    // "Replace it" choice holds until LoadPublishOptions reads the site's own.
    rbtBackupOverwrited->setChecked(true);
    rbtBackupAdded = new QRadioButton(_("Keep both (add numbers)"), pnlAutoBackupOptions);
    rbtBackupAdded->setObjectName(u"rbtBackupAdded"_s);
    grid->addWidget(rbtBackupOverwrited, 1, 1);
    grid->addWidget(rbtBackupAdded, 2, 1);
    lylChangeBackupPath = new QLabel(LinkText(_("Location :")), pnlAutoBackupOptions);
    lylChangeBackupPath->setObjectName(u"lylChangeBackupPath"_s);
    connect(lylChangeBackupPath, &QLabel::linkActivated, this,
            [this] { lylChangeBackupPathClick(); });
    grid->addWidget(lylChangeBackupPath, 3, 0);
    lblBackupPath = new QLabel(pnlAutoBackupOptions);
    lblBackupPath->setObjectName(u"lblBackupPath"_s);
    // A folder path is shown as it stands; with automatic format detection, characters in it could
    // be taken for rich text.
    lblBackupPath->setTextFormat(Qt::PlainText);
    lblBackupPath->setWordWrap(true);
    grid->addWidget(lblBackupPath, 3, 1);
    grid->setColumnStretch(1, 1);
    left->addWidget(pnlAutoBackupOptions);

    check(chkPlaySoundAfterPublish, "chkPlaySoundAfterPublish",
          _("Play a sound of 3 beeps after publication"));
    left->addWidget(chkPlaySoundAfterPublish);
    connect(chkPlaySoundAfterPublish, &QCheckBox::toggled, this,
            [this] { chkPlaySoundAfterPublishClick(); });

    auto *hourRow = new QHBoxLayout;
    check(chkAutoPublish, "chkAutoPublish", _("Publish website at :"));
    hourRow->addWidget(chkAutoPublish);
    cbxPublishHour = new QComboBox(card);
    cbxPublishHour->setObjectName(u"cbxPublishHour"_s);
    // Item index and hour are the same number: index 7 reads "07". The reading below and
    // cbxPublishHourChange rely on this, so the list must start at 0 and have no gaps.
    for (int h = 0; h < 24; ++h)
        cbxPublishHour->addItem(QString::number(h).rightJustified(2, u'0'));
    hourRow->addWidget(cbxPublishHour);
    lblPublishHour = new QLabel(u"h"_s, card);
    lblPublishHour->setObjectName(u"lblPublishHour"_s);
    hourRow->addWidget(lblPublishHour);
    hourRow->addStretch();
    left->addLayout(hourRow);
    FUpdating = true;
    // The hour comes from the program's settings and not from the site. A stored value outside 0
    // to 23, such as 24 or -1, selects 23, which is also the default when nothing is stored.
    const int hour = ProgramServices().Settings().ReadInteger(u"General"_s, u"BackupHour"_s, 23);
    cbxPublishHour->setCurrentIndex(hour >= 0 && hour < 24 ? hour : 23);
    FUpdating = false;
    // Unticked by the program too (the scheduled publication does so): the handler runs alike.
    connect(chkAutoPublish, &QCheckBox::toggled, this, [this] { chkAutoPublishClick(); });
    connect(cbxPublishHour, &QComboBox::currentIndexChanged, this,
            [this] { cbxPublishHourChange(); });

    // The long caption has a line of its own, the limit below it.
    check(chkStopPublishOnWarnings, "chkStopPublishOnWarnings",
          _("Do not allow publishing if the number of site optimizations detected is greater "
            "than"));
    left->addWidget(chkStopPublishOnWarnings);
    auto *optimRow = new QHBoxLayout;
    optimRow->setContentsMargins(20, 0, 0, 0);
    cbxMaxOptimAccepted = new QComboBox(card);
    cbxMaxOptimAccepted->setObjectName(u"cbxMaxOptimAccepted"_s);
    // The items run from 1 to 13, so the index is one less than the limit shown.
    // LoadPublishOptions clamps to 0..12 and cbxMaxOptimAcceptedChange adds 1; all three must
    // change together if the range does.
    for (int n = 1; n <= 13; ++n)
        cbxMaxOptimAccepted->addItem(QString::number(n));
    // Index 2 shows the limit 3. It is set before the signal is connected, so this starting value
    // is not written to a site. The box stays disabled until chkStopPublishOnWarnings is ticked.
    cbxMaxOptimAccepted->setCurrentIndex(2);
    cbxMaxOptimAccepted->setEnabled(false);
    optimRow->addWidget(cbxMaxOptimAccepted);
    optimRow->addStretch();
    left->addLayout(optimRow);
    connect(chkStopPublishOnWarnings, &QCheckBox::toggled, this,
            [this] { chkStopPublishOnWarningsClick(); });
    connect(cbxMaxOptimAccepted, &QComboBox::currentIndexChanged, this,
            [this] { cbxMaxOptimAcceptedChange(); });

    // Marks the option widgets with a dynamic property, so they can be recognised as a group
    // without naming each one. A new option that belongs with them needs the mark too. The limit
    // box is left out; chkStopPublishOnWarningsClick sets whether it is enabled.
    for (QWidget *w : std::initializer_list<QWidget *>{
             chkShutdownAfterPublish, chkBackupAfterPublish, pnlAutoBackupOptions,
             chkPlaySoundAfterPublish, chkAutoPublish, cbxPublishHour, chkStopPublishOnWarnings})
        w->setProperty("PublishOption", true);
}

// Brings the option controls and the export page in line with the given site. It sets many
// controls whose signals are connected, so the caller must hold FUpdating, or the handlers would
// store half-loaded values in the current site.
void TQxMainFrameEnd::LoadPublishOptions(TQxSite &site)
{
    // Called under FUpdating: nothing below writes back.
    chkPlaySoundAfterPublish->setChecked(site.PlaySoundAfterPublish());
    // Turns the stored limit into an index and keeps it in range: 3 selects index 2, 0 gives -1
    // and is raised to 0, and 20 gives 19 and is lowered to 12, the item "13".
    cbxMaxOptimAccepted->setCurrentIndex(std::clamp(site.OptimMaxAccepted() - 1, 0, 12));
    chkStopPublishOnWarnings->setChecked(site.OptimStopPublishOnErrors());
    // Called by hand because toggled is emitted on a change only. If the box already had the
    // site's value, the limit box would otherwise keep an enabled state that nobody has checked.
    chkStopPublishOnWarningsClick();
    // While a publication runs the tick is left alone, because DoBackupAfterPublish reads the box
    // itself at the end of the run, and a reload in between could change what the user asked for.
    if (!QxMainServices().FPublishing) {
        const bool fallback =
            ProgramServices().Settings().ReadBool(u"WebHost"_s, u"BackupAfterPublish"_s, false);
        // The program-wide setting serves as the fallback for a site without a value of its own. A
        // disabled box is loaded unticked, whatever the site holds, so that no backup is made from
        // an option the user cannot reach.
        chkBackupAfterPublish->setChecked(
            chkBackupAfterPublish->isEnabled() &&
            QxSettings::GetOr(site, TQxSite::kRowHostBackupAfterPublish, fallback));
    }
    if (QxSettings::Get(site, TQxSite::kRowBackupPublishOverwrite))
        rbtBackupOverwrited->setChecked(true);
    else
        rbtBackupAdded->setChecked(true);
    lblBackupPath->setText(site.WgaBackupFolder());
    QStringList names;
    site.FillWithBackupFilenameMRU(names);
    // Emptied first, or each load would append the recent names to those of the site loaded
    // before.
    cbxBackupFilename->clear();
    cbxBackupFilename->addItems(names);

    // Export page: the folder chosen before and the version.
    const QString folder = QxSettings::Get(site, TQxSite::kRowExportFolder);
    // The button's caption also holds the chosen folder: btnDoExportClick reads the destination
    // from it. The translated "Browse..." stands for no folder chosen.
    btnBrowseExportPath->setText(folder.isEmpty() ? _("Browse...") : folder);
    if (QxSettings::Get(site, TQxSite::kRowExportType) == u"preview"_s)
        rbtExportPreviewVersion->setChecked(true);
    else
        rbtExportPublishVersion->setChecked(true);
    // Sets the bold type even when the ticked button did not change and no signal came. Under
    // FUpdating it stops before storing the version.
    rbtExportPreviewVersionClick();
    RefreshPublishOptions();
}

// Derives the enabled states from the two check boxes and stores nothing, so it may be called at
// any time once the controls exist. RefreshPublishButtons runs first, so the states set here have
// the last word.
void TQxMainFrameEnd::RefreshPublishOptions()
{
    RefreshPublishButtons();
    const bool scheduled = chkAutoPublish->isChecked();
    cbxPublishHour->setEnabled(scheduled);
    lblPublishHour->setEnabled(scheduled);
    SetBold(chkAutoPublish, scheduled);
    // With a publication scheduled, publishing everything and erasing the site are disabled. They
    // come back when chkAutoPublish is unticked, which ScheduledPublication does just before its
    // run.
    sbtPublishAll->setEnabled(!scheduled);
    sbtEraseWebsite->setEnabled(!scheduled);
    pnlAutoBackupOptions->setEnabled(chkBackupAfterPublish->isChecked());
}

// Keeps the two shutdown boxes, on the host card and the details card, equal, so the choice can
// still be changed during a run. The tick lives in the boxes alone; this handler writes it neither
// to the site nor to the settings.
void TQxMainFrameEnd::chkShutdownAfterPublishClick(QCheckBox *Sender)
{
    SetBold(Sender, Sender->isChecked());
    if (FUpdating)
        return;
    QCheckBox *other =
        Sender == chkShutdownAfterPublish ? chkShutdownAfterPublish2 : chkShutdownAfterPublish;
    // The other box is null as long as its card has not been built.
    if (!other)
        return;
    // Setting the other box emits its toggled signal and enters this handler again. The flag makes
    // that inner call stop after the bold type, instead of setting the first box in turn. It was
    // false on entry, so clearing it afterwards restores it.
    FUpdating = true;
    other->setChecked(Sender->isChecked());
    SetBold(other, other->isChecked());
    FUpdating = false;
}

void TQxMainFrameEnd::chkBackupAfterPublishClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    // Only a change by the user is stored and marks the site as modified. The refresh below runs
    // in both cases, because the file name panel must follow the tick after a load as well.
    if (!FUpdating && site) {
        QxSettings::Set(*site, TQxSite::kRowHostBackupAfterPublish,
                        chkBackupAfterPublish->isChecked());
        site->SetModified(true);
    }
    RefreshPublishOptions();
}

void TQxMainFrameEnd::lylChangeBackupPathClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    const QString folder = SelectFolder(this, _("Choose a backup folder"), u"dlgChangeBackupPath"_s);
    if (folder.isEmpty())
        return;
    site->SetWgaBackupFolder(folder);
    // The label is read back from the site rather than set to the picked folder, so it shows what
    // the site reports. DoBackupAfterPublish takes its target folder from this label, so the two
    // must agree.
    lblBackupPath->setText(site->WgaBackupFolder());
    site->SetModified(true);
}

void TQxMainFrameEnd::chkPlaySoundAfterPublishClick()
{
    if (FUpdating)
        return;
    if (TQxSite *site = QxMainServices().FCurrentSite)
        site->SetPlaySoundAfterPublish(chkPlaySoundAfterPublish->isChecked());
}

void TQxMainFrameEnd::chkAutoPublishClick()
{
    // The timer follows the box without a look at FUpdating, so it also stops when the program
    // clears the tick. Without a main window or its timer button, the controls are refreshed and
    // nothing is started.
    if (TQxMainForm *main = MainWindowOf(); main && main->btnPublishTimer) {
        if (chkAutoPublish->isChecked())
            main->btnPublishTimer->start();
        else
            main->btnPublishTimer->stop();
    }
    RefreshPublishOptions();
}

void TQxMainFrameEnd::cbxPublishHourChange()
{
    // An index of -1 means no item is selected and must not be stored as an hour.
    if (FUpdating || cbxPublishHour->currentIndex() < 0)
        return;
    ProgramServices().Settings().WriteInteger(u"General"_s, u"BackupHour"_s,
                                              cbxPublishHour->currentIndex());
}

void TQxMainFrameEnd::chkStopPublishOnWarningsClick()
{
    // Comes before the FUpdating test on purpose: LoadPublishOptions calls this handler to set the
    // enabled state, while the write below is meant for the user's own clicks.
    cbxMaxOptimAccepted->setEnabled(chkStopPublishOnWarnings->isChecked());
    if (FUpdating)
        return;
    if (TQxSite *site = QxMainServices().FCurrentSite)
        site->SetOptimStopPublishOnErrors(chkStopPublishOnWarnings->isChecked());
}

void TQxMainFrameEnd::cbxMaxOptimAcceptedChange()
{
    if (FUpdating || cbxMaxOptimAccepted->currentIndex() < 0)
        return;
    // The site holds the limit itself, not the index: choosing the third item, index 2, stores 3.
    if (TQxSite *site = QxMainServices().FCurrentSite)
        site->SetOptimMaxAccepted(cbxMaxOptimAccepted->currentIndex() + 1);
}

// The order matters. The publish page is shown first, then the tick is cleared, which stops the
// main window's timer through chkAutoPublishClick and enables the buttons again, and only then
// does the run start. Clearing the tick afterwards would leave the timer running during the
// publication.
void TQxMainFrameEnd::ScheduledPublication()
{
    OnSubMenuClick(lylPublish);
    chkAutoPublish->setChecked(false);
    btnPublishClick(nullptr);
}

QString TQxMainFrameEnd::FormatDuration(qint64 seconds, bool bHideShort)
{
    return TQxPublishOptions::FormatDuration(seconds, bHideShort);
}

QString TQxMainFrameEnd::FormatTimeSpan(double span)
{
    return TQxPublishOptions::FormatTimeSpan(span);
}

// Backup after a publication

QString TQxMainFrameEnd::DoBackupAfterPublish(QObject *Sender, bool bSkipISBackup)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    // An empty text here means that no backup was asked for or that no site is open; the caller
    // cannot tell this from a backup that succeeded.
    if (!site || !chkBackupAfterPublish->isChecked())
        return QString();
    pgbPublishTotal->setMaximum(100);
    pgbPublishTotal->setValue(0);
    lblPublishTotal->setText(BackupProgressText(0));
    // The backup that follows works within this call, without a return to the event loop in
    // between. An ordinary update would be drawn too late, so the label is painted at once.
    lblPublishTotal->repaint();

    // The i-Services data are fetched before the archive is written. This is left out after the
    // website was erased, when the caller asks to skip it, and when the site does not use that
    // data or its automatic backup.
    if (Sender != sbtEraseWebsite && !bSkipISBackup && site->UseIServiceData() &&
        site->ISAutoBackup())
        site->IS_BackupData(true, false);

    const QString folder = lblBackupPath->text();
    // Read before the list is rebuilt, because clear() also empties the edit field. The name is
    // put back after the refill, so the user still sees it even if the first recent name is
    // another one.
    const QString name = cbxBackupFilename->currentText().trimmed();
    QxSettings::Set(*site, TQxSite::kRowBackupPublishOverwrite, rbtBackupOverwrited->isChecked());
    site->AddBackupFilenameToMRU(name);
    QStringList names;
    site->FillWithBackupFilenameMRU(names);
    cbxBackupFilename->clear();
    cbxBackupFilename->addItems(names);
    cbxBackupFilename->setCurrentText(name);

    // The last argument carries the "Keep both (add numbers)" choice, so the final path can differ
    // from the plain folder and name.
    const QString archive =
        TQxPublishOptions::BackupArchivePath(folder, name, rbtBackupAdded->isChecked());
    // Returns the error text, empty on success, and that text becomes this method's own result.
    // The lambda passes the progress on and leaves its second parameter alone, so this backup
    // cannot be cancelled from here.
    const QString error = TQxSite::BackupSite(
        archive,
        _("This backup has been generated just after the last successful publication of your "
          "site"),
        site->FDirRoot, QString(),
        [this](double progress, bool &) { OnZFAfterPublishBackupProgress(progress); }, {},
        site->ArchivePassword());
    // Stamped only once the archive is written: a writer that failed or raised leaves the date
    // of the last real backup.
    if (error.isEmpty()) {
        // Set before Save, so that the new date is part of what is saved.
        QxSettings::Set(*site, TQxSite::kRowLastBackupDate, Now());
        site->Save();
    }
    return error;
}

void TQxMainFrameEnd::OnZFAfterPublishBackupProgress(double Progress)
{
    // The value is taken as a percentage, matching the bar's maximum of 100, and rounded to the
    // nearest whole number: 41.6 shows as 42. Bar and label are repainted at once for the same
    // reason as at the start of the backup.
    const int p = int(std::lround(Progress));
    pgbPublishTotal->setValue(p);
    pgbPublishTotal->repaint();
    lblPublishTotal->setText(BackupProgressText(p));
    lblPublishTotal->repaint();
}

// Export page

void TQxMainFrameEnd::BuildExportPage()
{
    auto *col = new QVBoxLayout(tabLocalCopy);
    btnBrowseExportPath = new QPushButton(_("Browse..."), tabLocalCopy);
    btnBrowseExportPath->setObjectName(u"btnBrowseExportPath"_s);
    connect(btnBrowseExportPath, &QPushButton::clicked, this,
            [this] { btnBrowseExportPathClick(); });
    col->addWidget(btnBrowseExportPath, 0, Qt::AlignLeft);
    // Builds a radio button with its explanation below and stores both in the fields passed by
    // reference. The shared parent makes the two buttons exclude each other.
    const auto choice = [this, col](QRadioButton *&field, const char *name, const QString &caption,
                                    QLabel *&hint, const char *hintName, const QString &text) {
        field = new QRadioButton(caption, tabLocalCopy);
        field->setObjectName(QLatin1StringView(name));
        col->addWidget(field);
        hint = new QLabel(text, tabLocalCopy);
        hint->setObjectName(QLatin1StringView(hintName));
        hint->setWordWrap(true);
        hint->setContentsMargins(24, 0, 0, 8);
        col->addWidget(hint);
        connect(field, &QRadioButton::toggled, this, [this](bool on) {
            // Switching versions toggles both buttons, one off and one on. Reacting to the one
            // turned on runs the handler once for each switch.
            if (on)
                rbtExportPreviewVersionClick();
        });
    };
    choice(rbtExportPublishVersion, "rbtExportPublishVersion",
           _("Export a \"ready to publish\" version of your website"), Label4, "Label4",
           _("Choose this version to publish your website yourself with another file transfer "
             "program."));
    choice(rbtExportPreviewVersion, "rbtExportPreviewVersion",
           _("Export a preview version of your website"), Label5, "Label5",
           _("Choose this version to open the exported website from a computer with a local "
             "browser, without a web server."));
    // Ticked only now that both buttons exist: the handler it sets off reads and formats the two
    // of them, and one would still be null any earlier.
    rbtExportPublishVersion->setChecked(true);
    btnDoExport = new QPushButton(_("Export"), tabLocalCopy);
    btnDoExport->setObjectName(u"btnDoExport"_s);
    connect(btnDoExport, &QPushButton::clicked, this, [this] { btnDoExportClick(); });
    col->addWidget(btnDoExport, 0, Qt::AlignLeft);
    col->addStretch();
}

// Serves both radio buttons, whatever its name says: it looks at the preview button and treats
// everything else as the publish version. The stored words "preview" and "publish" are the ones
// LoadPublishOptions compares with.
void TQxMainFrameEnd::rbtExportPreviewVersionClick()
{
    const bool preview = rbtExportPreviewVersion->isChecked();
    SetBold(rbtExportPreviewVersion, preview);
    SetBold(rbtExportPublishVersion, !preview);
    if (FUpdating)
        return;
    if (TQxSite *site = QxMainServices().FCurrentSite)
        QxSettings::Set(*site, TQxSite::kRowExportType, preview ? u"preview"_s : u"publish"_s);
}

void TQxMainFrameEnd::btnBrowseExportPathClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    const QString folder = SelectFolder(this, _("Select a folder where to export your website"),
                                        u"dlgBrowseExportPath"_s);
    if (folder.isEmpty())
        return;
    btnBrowseExportPath->setText(folder);
    // The folder is kept in the site as well as in the caption, so that LoadPublishOptions can
    // show it again.
    QxSettings::Set(*site, TQxSite::kRowExportFolder, folder);
}

// Runs through its checks and questions before it touches the folder: destination, protected
// folders, two confirmations, saving and site address. Each early return leaves the folder as it
// was. Only then is it emptied, if need be, and the site generated into it.
void TQxMainFrameEnd::btnDoExportClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    const QString folder = btnBrowseExportPath->text();
    // The comparison uses the same translated text that the button was given when no folder was
    // known, so both places must keep the same wording.
    if (folder.isEmpty() || folder == _("Browse...")) {
        ShowMessageEx(mtInformation, _("Please use the \"Browse\" button to select a destination "
                                       "where to export your website files."));
        return;
    }
    if (!QDir(folder).exists()) {
        ShowMessageEx(mtInformation,
                      FormatText(_("The directory \"%s\" does not exist, please verify this "
                                   "location or browse for another destination."),
                                 folder.toHtmlEscaped()));
        return;
    }
    // Collects the folders the export must not harm: the user's home, the folder of all sites,
    // this site's own root and the program's folders. The check stands before the emptying, since
    // a wrong destination would lose the files in it. An empty refusal lets the export go on.
    TQxPublishOptions::TProtectedFolders keep;
    keep.home = QDir::homePath();
    keep.sites = ProgramServices().SitesDir();
    keep.site = site->FDirRoot;
    keep.program = {ProgramServices().ProgramDir(), ProgramServices().DataDir(),
                    ProgramServices().WritableDataDir()};
    if (const QString refusal = TQxPublishOptions::ExportDestinationRefusal(folder, keep);
        !refusal.isEmpty()) {
        ShowMessageEx(mtWarning, refusal.toHtmlEscaped());
        return;
    }
    // A folder is emptied only when its size exceeds the limit. At exactly the limit or below, the
    // user gets no deletion warning and the files there are not removed beforehand. The same flag
    // decides about the question and the emptying, so nothing is wiped without having been
    // announced.
    const bool wipe = GetFolderSize(folder) > TQxPublishOptions::kExportQuietBytes;
    if (wipe &&
        qxMessageDlg(FormatText(_("The folder\r\n%s\r\nis not empty and the export will DELETE "
                                  "ALL FILES in there. Do you want to continue ?"),
                                folder),
                     mtWarning, TQxMsgDlgButtons::YesNo) != mrYes)
        return;
    if (qxMessageDlg(FormatText(_("You are about to generate all your website files into the "
                                  "following folder :\r\n%s\r\nDo you confirm this action ?"),
                                folder),
                     mtWarning, TQxMsgDlgButtons::YesNo) != mrYes)
        return;
    // Only a Yes saves; after another answer the export goes on with the unsaved state.
    if (site->Modified() &&
        ShowInfoOrQuestion(_("Before exporting your website, it is HIGHLY recommended to save "
                             "your changes.<br><br>Do you want to save your changes now ?"),
                           4) == mrYes)
        site->Save();
    // An empty address ends the export here, before anything has been deleted.
    const QString address = site->DlgChangeSiteURL();
    if (address.isEmpty())
        return;
    // The pages of the export link to the address just confirmed.
    if (address != site->RemoteSite())
        QxSettings::Set(*site, TQxSite::kRowRemoteSite, address);
    // If the folder cannot be emptied, the export stops rather than mix new pages with leftovers.
    if (wipe && !TQxPublishOptions::EmptyExportFolder(folder)) {
        ShowMessageEx(mtWarning, FormatText(_("The folder \"%s\" could not be emptied."),
                                            folder.toHtmlEscaped()));
        return;
    }

    QWidget *main = window();
    bool done = false;
    QString failure;
    {
        // The inner block ends the dialog's life before a result is shown. The guard, declared
        // after the dialog, is destroyed first: the main window is enabled again and pending
        // events are handled, then the dialog goes. The message boxes below thus open over a
        // usable window.
        TQxDialogBuildProgress progress(main);
        progress.setWindowTitle(_("Exporting Website"));
        progress.imgStep->setVisible(false);
        progress.imgStepExport->setVisible(true);
        progress.lblDescription->setText(
            _("Please wait while Zanvo is exporting your site. This may take several minutes "
              "depending on the content of your topics."));
        main->setEnabled(false);
        const auto enable = qScopeGuard([main] {
            main->setEnabled(true);
            QApplication::processEvents();
        });
        progress.show();
        // An exception is turned into text here and shown after the block, once the main window is
        // enabled again.
        try {
            done = site->GenerateSite(rbtExportPublishVersion->isChecked() ? u"publish"_s
                                                                           : u"preview"_s,
                                      progress, folder);
        } catch (const std::exception &e) {
            failure = QString::fromUtf8(e.what());
        }
        if (done)
            progress.hide();
    }
    // An exception gives its text and a success names the folder. If GenerateSite returns false
    // without raising, no message comes from here.
    if (!failure.isEmpty())
        ShowMessageEx(mtError, failure.toHtmlEscaped());
    else if (done)
        ShowMessageEx(mtInformation,
                      FormatText(_("Your website files have been successfully exported to your "
                                   "folder : \"%s\"."),
                                 folder.toHtmlEscaped()));
}

// Sitemap panel

void TQxMainFrameEnd::BuildSitemapPanel(QVBoxLayout *into)
{
    pnlSubmitSitemap = new QWidget(cpnlPublishEnd);
    pnlSubmitSitemap->setObjectName(u"pnlSubmitSitemap"_s);
    auto *col = new QVBoxLayout(pnlSubmitSitemap);
    Label6 = new QLabel(_("Submit the sitemap.xml file of your website to the search engines so "
                          "that they find all your pages."),
                        pnlSubmitSitemap);
    Label6->setObjectName(u"Label6"_s);
    Label6->setWordWrap(true);
    Label6->setAlignment(Qt::AlignHCenter);
    col->addWidget(Label6);
    auto *row = new QHBoxLayout;
    row->addStretch();
    btnSubmitToGoogle =
        new QPushButton(ProgramIcon(u"google"_s), _("Submit sitemap to Google"), pnlSubmitSitemap);
    btnSubmitToGoogle->setObjectName(u"btnSubmitToGoogle"_s);
    btnSubmitToBing =
        new QPushButton(ProgramIcon(u"microsoft-bing"_s), QString(), pnlSubmitSitemap);
    btnSubmitToBing->setObjectName(u"btnSubmitToBing"_s);
    // Both buttons share one handler, which tells the engines apart by the button passed to it.
    for (QPushButton *b : {btnSubmitToGoogle, btnSubmitToBing}) {
        connect(b, &QPushButton::clicked, this, [this, b] { btnSubmitToBingClick(b); });
        row->addWidget(b);
    }
    row->addStretch();
    col->addLayout(row);
    // Its caption follows the Google one (set again when a publication starts).
    QString bing = btnSubmitToGoogle->text();
    // Replaces the six letters of "Google" wherever the translation puts them: "Submit sitemap to
    // Google" becomes "Submit sitemap to Yahoo / Bing". A translation without that word leaves the
    // two captions alike.
    if (const qsizetype at = bing.indexOf(u"Google"_s); at >= 0)
        bing.replace(at, 6, u"Yahoo / Bing"_s);
    btnSubmitToBing->setText(bing);
    // Built hidden; the end card is laid out with the panel in place, and showing it is a later
    // decision.
    pnlSubmitSitemap->setVisible(false);
    into->addWidget(pnlSubmitSitemap);

    // A shop that has just been published may tell its contacts about its products.
    pnlLetrixPromoteProductsAfterPublish = new QWidget(cpnlPublishEnd);
    pnlLetrixPromoteProductsAfterPublish->setObjectName(u"pnlLetrixPromoteProductsAfterPublish"_s);
    auto *promote = new QHBoxLayout(pnlLetrixPromoteProductsAfterPublish);
    promote->addStretch();
    auto *promoteButton = new QPushButton(_("Promote your products"),
                                          pnlLetrixPromoteProductsAfterPublish);
    promoteButton->setObjectName(u"btnMailPromoteProductsAfterPublish"_s);
    connect(promoteButton, &QPushButton::clicked, this,
            [this] { btnMailPromoteProductsClick(); });
    promote->addWidget(promoteButton);
    promote->addStretch();
    pnlLetrixPromoteProductsAfterPublish->setVisible(false);
    into->addWidget(pnlLetrixPromoteProductsAfterPublish);
}

void TQxMainFrameEnd::btnSubmitToBingClick(QObject *Sender)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    using TEngine = TQxPublishOptions::TEngine;
    // Any sender other than the Bing button counts as Google, a null one included.
    const TEngine engine = Sender == btnSubmitToBing ? TEngine::Bing : TEngine::Google;
    const QString sitemap =
        TQxPublishOptions::SitemapAddress(AddURLScheme(site->GetAbsoluteURL(), false));
    const QString address = TQxPublishOptions::PingAddress(
        TQxPublishOptions::PingBase(engine, ProgramServices().MakerFileName(u"quorel13.ini"_s)),
        sitemap);
    // The request holds up the window until it is answered or times out, hence the wait cursor. Qt
    // stacks override cursors, so this one needs exactly one restore, made before the message box
    // opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const THTTPAnswer answer =
        HTTPGetAnswer(address, TQxPublishOptions::kSitemapTimeoutMs, QString(), 1 << 20,
                      TQxPublishOptions::AcceptLanguage(GetUILanguage()));
    QApplication::restoreOverrideCursor();
    // One text is composed for both outcomes, from the error and the readable part of the answer;
    // success then decides only between the information and the warning icon.
    const QString message = TQxPublishOptions::SitemapMessage(
        answer.succeeded(), answer.error, TQxPublishOptions::SitemapAnswerText(answer.body),
        engine == TEngine::Bing ? u"BING/YAHOO"_s : u"GOOGLE"_s);
    ShowMessageEx(answer.succeeded() ? mtInformation : mtWarning, message);
}
