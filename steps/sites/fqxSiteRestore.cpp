// The site home's restore page.
#include "steps/sites/fqxSiteRestore.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/uqxDataModule.h"
#include "app/uqxInputQuery.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/widgets/uqxSiteBackupControls.h"
#include "steps/sites/fqxDialogCreateDirectory.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

using namespace Qt::StringLiterals;

// Position of the hidden path column, which must match the fourth label passed to setHeaderLabels.
// Selecting, deleting and restoring a row all read the archive's path from this column.
static constexpr int kFullFileNameColumn = 3;

// Builds the page in code and wires its signals. The three radio buttons share this widget as
// parent, so Qt makes them exclusive: checking one unchecks the others, and SetActiveGitVersion
// relies on that.
TQxSiteRestore::TQxSiteRestore(TQxMainForm &mainForm, QWidget *parent)
    : QWidget(parent)
    , FMainForm(mainForm)
{
    setObjectName(u"SiteRestore"_s);
    auto *layout = new QVBoxLayout(this);
    nklChangeBackupPath = new QLabel(_("Select a backup file to restore"), this);
    nklChangeBackupPath->setObjectName(u"nklChangeBackupPath"_s);
    lblArchivesLocation = new QLabel(this);
    lblArchivesLocation->setObjectName(u"lblArchivesLocation"_s);
    rbtRestoreInActiveGitVersion = new QRadioButton(this);
    rbtRestoreInActiveGitVersion->setObjectName(u"rbtRestoreInActiveGitVersion"_s);
    // Stays hidden until SetActiveGitVersion is given a version name.
    rbtRestoreInActiveGitVersion->hide();
    auto *where = new QLabel(_("Where do you want to restore your backup file ?"), this);
    rbtRestoreInNewSite = new QRadioButton(_("In a new website"), this);
    rbtRestoreInNewSite->setObjectName(u"rbtRestoreInNewSite"_s);
    // The preselected target is the one that leaves the current site alone; both other choices ask
    // for confirmation before a restore.
    rbtRestoreInNewSite->setChecked(true);
    rbtRestoreInSameSite =
        new QRadioButton(_("On your current website (which will be erased)"), this);
    rbtRestoreInSameSite->setObjectName(u"rbtRestoreInSameSite"_s);
    lvwArchives = new QTreeWidget(this);
    lvwArchives->setObjectName(u"lvwArchives"_s);
    lvwArchives->setHeaderLabels({_("Archive name"), _("Size"), _("Date"), u"FullFileName"_s});
    // The archive's path is the row's data, not something to read.
    lvwArchives->setColumnHidden(kFullFileNameColumn, true);
    lvwArchives->setRootIsDecorated(false);
    lvwArchives->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvwArchives->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grpComment = new QGroupBox(_("File comment"), this);
    lblComment = new QLabel(grpComment);
    lblComment->setObjectName(u"lblComment"_s);
    lblComment->setWordWrap(true);
    (new QVBoxLayout(grpComment))->addWidget(lblComment);

    Panel5 = new QWidget(this);
    Panel5->setObjectName(u"Panel5"_s);
    auto *bar = new QHBoxLayout(Panel5);
    lblTotalProgress = new QLabel(Panel5);
    lblTotalProgress->setObjectName(u"lblTotalProgress"_s);
    lblTotalProgress->hide();
    pgbTotal = new QProgressBar(Panel5);
    pgbTotal->setObjectName(u"pgbTotal"_s);
    // Matches the percentages that OnZFRestoreProgress passes on after capping them at 100.
    pgbTotal->setRange(0, 100);
    pgbTotal->hide();
    sbtDeleteArchive = new QToolButton(Panel5);
    sbtDeleteArchive->setObjectName(u"sbtDeleteArchive"_s);
    sbtDeleteArchive->setToolTip(_("Delete backup file"));
    sbtDeleteArchive->setIcon(ProgramIcon(u"trash-can-outline"_s));
    sbtBrowseBackupFile = new QToolButton(Panel5);
    sbtBrowseBackupFile->setObjectName(u"sbtBrowseBackupFile"_s);
    sbtBrowseBackupFile->setIcon(ProgramIcon(u"folder-open-outline"_s));
    sbtDoRestore = new QPushButton(_("Restore"), Panel5);
    sbtDoRestore->setObjectName(u"sbtDoRestore"_s);
    sbtDoRestore->setDefault(true);
    bar->addWidget(lblTotalProgress);
    bar->addWidget(pgbTotal, 1);
    bar->addWidget(sbtDeleteArchive);
    bar->addWidget(sbtBrowseBackupFile);
    bar->addWidget(sbtDoRestore);

    layout->addWidget(nklChangeBackupPath);
    layout->addWidget(lblArchivesLocation);
    layout->addWidget(where);
    layout->addWidget(rbtRestoreInActiveGitVersion);
    layout->addWidget(rbtRestoreInNewSite);
    layout->addWidget(rbtRestoreInSameSite);
    layout->addWidget(lvwArchives, 1);
    layout->addWidget(grpComment);
    layout->addWidget(Panel5);

    // The result stands over the page until OK.
    pnlRestoreEnd = new QWidget(this);
    // This panel is a child of the page but belongs to no layout, so ShowResult has to size it and
    // raise it each time.
    pnlRestoreEnd->setObjectName(u"pnlRestoreEnd"_s);
    // A plain child widget paints no background of its own, and the controls beneath would show
    // through the result.
    pnlRestoreEnd->setAutoFillBackground(true);
    auto *end = new QVBoxLayout(pnlRestoreEnd);
    lblStatusTitle = new QLabel(pnlRestoreEnd);
    lblStatusTitle->setObjectName(u"lblStatusTitle"_s);
    lblStatusDetails = new QLabel(pnlRestoreEnd);
    lblStatusDetails->setObjectName(u"lblStatusDetails"_s);
    lblStatusDetails->setWordWrap(true);
    lblStatusDetails->setAlignment(Qt::AlignCenter);
    lblStatusTitle->setAlignment(Qt::AlignCenter);
    btnRestoreEnd = new QPushButton(_("OK"), pnlRestoreEnd);
    btnRestoreEnd->setObjectName(u"btnRestoreEnd"_s);
    end->addStretch();
    end->addWidget(lblStatusTitle);
    end->addWidget(lblStatusDetails);
    end->addWidget(btnRestoreEnd, 0, Qt::AlignCenter);
    end->addStretch();
    pnlRestoreEnd->hide();

    // Listening to the selection rather than to mouse clicks keeps the comment and the buttons
    // right for keyboard moves too.
    connect(lvwArchives, &QTreeWidget::itemSelectionChanged, this,
            &TQxSiteRestore::lvwArchivesClick);
    connect(sbtDeleteArchive, &QToolButton::clicked, this, &TQxSiteRestore::nklDeleteArchiveClick);
    // Both buttons share one handler, which compares the pointer passed here to tell the listed
    // archive from a file still to be chosen.
    connect(sbtDoRestore, &QPushButton::clicked, this, [this] { btnDoRestoreClick(sbtDoRestore); });
    connect(sbtBrowseBackupFile, &QToolButton::clicked, this,
            [this] { btnDoRestoreClick(sbtBrowseBackupFile); });
    connect(btnRestoreEnd, &QPushButton::clicked, this, &TQxSiteRestore::btnRestoreEndClick);
}

// Shows or hides the choice of restoring into the active version. With a name the button appears
// with that name in its text, but it is not checked for the user.
void TQxSiteRestore::SetActiveGitVersion(const QString &name)
{
    if (name.isEmpty()) {
        // The choice has to move before the button is hidden: btnDoRestoreClick reads isChecked(),
        // which stays true for a hidden button, and would go on restoring into a version that is
        // no longer offered.
        if (rbtRestoreInActiveGitVersion->isChecked())
            rbtRestoreInNewSite->setChecked(true);
        rbtRestoreInActiveGitVersion->hide();
        return;
    }
    rbtRestoreInActiveGitVersion->setText(FormatText(
        _("On your current website into the active version \"%s\" (keep the other versions)"),
        name));
    rbtRestoreInActiveGitVersion->show();
}

// Brings the page back to its starting state and lists the archives again. With no open site the
// list stays empty, which leaves the Restore and delete buttons disabled.
void TQxSiteRestore::tabRestoreShow()
{
    pnlRestoreEnd->hide();
    lblTotalProgress->hide();
    pgbTotal->hide();
    lvwArchives->clear();
    if (const TQxSite *site = QxMainServices().FCurrentSite)
        FillArchivesList(*site, lvwArchives);
    // Called directly because refilling the list need not emit a selection change, and the
    // location, comment and buttons must fit the new list in either case.
    lvwArchivesClick();
    lvwArchives->setFocus();
}

void TQxSiteRestore::RefreshRestoreLocation()
{
    const TQxSite *site = QxMainServices().FCurrentSite;
    lblArchivesLocation->setText(site ? site->WgaBackupFolder() : _("<not defined yet>"));
    sbtDoRestore->setEnabled(lvwArchives->currentItem() != nullptr);
}

// Brings everything that depends on the current row up to date. The old comment is cleared first,
// so a row whose file is gone or unreadable does not show the text of the row before it.
void TQxSiteRestore::lvwArchivesClick()
{
    lblComment->clear();
    RefreshRestoreLocation();
    const QTreeWidgetItem *item = lvwArchives->currentItem();
    sbtDeleteArchive->setEnabled(item && lvwArchives->isEnabled());
    if (!item)
        return;
    const QString file = item->text(kFullFileNameColumn);
    if (QFileInfo::exists(file)) {
        try {
            lblComment->setText(GetZipComment(file));
        } catch (const std::exception &) {
            // A damaged archive has no comment to show; its restore reports the damage.
        }
    }
}

void TQxSiteRestore::nklDeleteArchiveClick()
{
    QTreeWidgetItem *item = lvwArchives->currentItem();
    if (!item)
        return;
    if (qxMessageDlg(FormatText(_("Delete the backup \"%s\" ?"), item->text(0)), mtWarning,
                     TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    QFile::remove(item->text(kFullFileNameColumn));
    // Deleting the item also takes it out of the tree, so its path had to be read before this. The
    // refresh that follows then works on whatever row is current now, or on none.
    delete item;
    lvwArchivesClick();
}

// Runs a restore from either button: the Restore button takes the current row, any other sender
// asks for a file. The radio buttons decide the target in both cases, and overwriting the open
// site needs a Yes first.
void TQxSiteRestore::btnDoRestoreClick(QObject *Sender)
{
    const bool intoActive = rbtRestoreInActiveGitVersion->isChecked();
    // The active version is part of the current site, so that choice sets both flags. With "In a
    // new website" both are false and no question is asked.
    const bool intoCurrent = rbtRestoreInSameSite->isChecked() || intoActive;
    const QString question =
        intoActive ? _("Do you want to erase and replace your website current active version "
                       "with your backup file ?")
                   : _("Do you want to erase and replace your website with your backup file ?");
    bool done = false;
    if (Sender == sbtDoRestore) {
        if (!lvwArchives->currentItem())
            return;
        if (intoCurrent && qxMessageDlg(question, mtWarning, TQxMsgDlgButtons::YesNo) != mrYes)
            return;
        // The empty name tells RestoreArchive to take the list's current row.
        done = RestoreArchive(QString(), false, intoCurrent, intoActive);
    } else {
        // StartRestore stores this folder, so the file box opens where the last chosen archive
        // lay.
        const QString folder =
            ProgramServices().Settings().ReadString(u"RestoreFrom"_s, u"Path"_s, QString());
        const QString file = ChooseFileToOpen({this, _("Select a Zanvo backup file to restore"),
                                               _("Zanvo backup files (*.wga)"), folder});
        if (file.isEmpty())
            return;
        if (intoCurrent && qxMessageDlg(question, mtWarning, TQxMsgDlgButtons::YesNo) != mrYes)
            return;
        done = StartRestore(file, false, intoCurrent, intoActive);
    }
    if (done) {
        lblArchivesLocation->hide();
        nklChangeBackupPath->hide();
        // The result panel covers the page at this point; btnRestoreEndClick brings the bar back.
        Panel5->hide();
    }
}

// Packs the main window's operations into callbacks. They hold a reference to the window, so the
// host must not outlive it.
TQxRestoreHost MainWindowRestoreHost(TQxMainForm &mainForm)
{
    TQxRestoreHost host;
    host.CloseSite = [&mainForm](bool discard) { return mainForm.CloseSite(discard); };
    host.OpenSite = [&mainForm](const QString &file, bool afterRestore) {
        return mainForm.OpenSite(file, false, afterRestore, false);
    };
    // Looked up at the time of the call, not captured: closing and opening sites during a restore
    // changes which site is current.
    host.CurrentSite = [] { return QxMainServices().FCurrentSite; };
    host.SaveSite = [&mainForm] { return mainForm.SaveSite(false); };
    return host;
}

TQxRestoreHost TQxSiteRestore::Host()
{
    return MainWindowRestoreHost(FMainForm);
}

// Finds the archive, works out the target folder, then runs the restore with the main window
// disabled and shows what came of it. Giving up before the restore starts returns false and leaves
// FLastOutcome at its defaults.
bool TQxSiteRestore::RestoreArchive(const QString &fileName, bool createSite, bool intoCurrentSite,
                                    bool intoActiveVersion)
{
    Q_UNUSED(createSite);
    FLastOutcome = {};
    QString archive = fileName;
    QString shownName = QFileInfo(fileName).fileName();
    if (archive.isEmpty()) {
        const QTreeWidgetItem *item = lvwArchives->currentItem();
        if (!item)
            return false;
        archive = item->text(kFullFileNameColumn);
        shownName = item->text(0);
    }
    // Refuses a path that is missing or names a folder, before the user is asked for a new site's
    // name.
    if (!QFileInfo(archive).isFile())
        return false;

    TQxRestoreRequest request;
    request.ArchiveFileName = archive;
    request.IntoCurrentSite = intoCurrentSite;
    request.IntoActiveVersion = intoActiveVersion;
    if (intoCurrentSite) {
        const TQxSite *site = QxMainServices().FCurrentSite;
        if (!site)
            return false;
        request.SiteFolder = site->FDirRoot;
    } else if (QFileInfo(FMainForm.FNewSiteRootPath).isDir() && !FMainForm.FNewSiteName.isEmpty()) {
        // The main form already holds a root folder and a site name, so no dialog is needed. The
        // site keeps the name as given, while its folder gets the form made by MakeWebSafeName.
        request.NewSiteName = FMainForm.FNewSiteName;
        request.SiteFolder = IncludeTrailingBackslash(FMainForm.FNewSiteRootPath) +
                             MakeWebSafeName(FMainForm.FNewSiteName, QString(), false, false, true);
    } else {
        TQxDialogCreateDirectory dialog(this, QString(), QString(), FMainForm.FNewSiteRootPath);
        if (ExecModal(dialog) != QDialog::Accepted)
            return false;
        // The typed text becomes the site's name and the dialog's FDirname its folder. The two
        // parts of the path are joined without adding a separator.
        request.NewSiteName = dialog.edtDirname->text();
        request.SiteFolder = dialog.FRootPath + dialog.FDirname;
    }
    request.OnProgress = [this](double percent, bool &) { OnZFRestoreProgress(percent); };
    request.OnPassword = MakeRestorePasswordHandler([](const QString &prompt,
                                                       const QString &caption, QString &answer) {
        // A cancelled box gives an empty password, which uses up a prompt too. The prompt
        // holds the archive's own comment: it is shown as text, never as markup.
        QString typed;
        // Escaping has to come before the line breaks are turned into tags, or the tags would be
        // escaped as well. For example "a<b", a line break and "c" become "a&lt;b<br>c".
        answer =
            qxInputPassword(caption, prompt.toHtmlEscaped().replace(u"\r\n"_s, u"<br>"_s), typed)
                ? typed
                : QString();
        return true;
    });

    sbtDoRestore->hide();
    lblTotalProgress->show();
    pgbTotal->show();
    // The restore may close and reopen the site, so the user must not work in the main window
    // until it returns.
    ProgramServices().SetMainWindowEnabled(false);
    {
        // The inner block ends the wait cursor before the window is enabled again and the result
        // is shown.
        TNKWaitCursor wait;
        FLastOutcome = ::RestoreArchive(request, Host());
    }
    ProgramServices().SetMainWindowEnabled(true);
    // The site home shows the restored site first: that shows this page afresh too.
    if (FLastOutcome.Restored && FAfterRestore)
        FAfterRestore();
    // Comes after FAfterRestore because showing the page afresh runs tabRestoreShow, which hides
    // the result panel and empties the list. The name shown was copied from the row earlier for
    // the same reason.
    if (FLastOutcome.Attempted)
        ShowResult(shownName);
    sbtDoRestore->show();
    lblTotalProgress->hide();
    // A failed attempt over the current site counts as true too, while a restore into a new site
    // gives false even when it succeeds.
    return intoCurrentSite && FLastOutcome.Attempted;
}

// Wraps RestoreArchive for a file picked from disk. The folder is remembered before the restore
// runs, so it is kept even if that fails or is cancelled.
bool TQxSiteRestore::StartRestore(const QString &fileName, bool createSite, bool intoCurrentSite,
                                  bool intoActiveVersion)
{
    const QString folder = IncludeTrailingBackslash(QFileInfo(fileName).absolutePath());
    ProgramServices().Settings().WriteString(u"RestoreFrom"_s, u"Path"_s, folder);
    const bool result = RestoreArchive(fileName, createSite, intoCurrentSite, intoActiveVersion);
    if (result) {
        // Asks for the current site again after the restore, since the object that was open before
        // may have been closed. The save that follows puts the new backup folder on disk.
        if (TQxSite *site = QxMainServices().FCurrentSite)
            site->SetWgaBackupFolder(folder);
        FMainForm.SaveSite(false);
        RefreshRestoreLocation();
    }
    return result;
}

void TQxSiteRestore::ShowResult(const QString &shownName)
{
    if (FLastOutcome.Restored) {
        lblStatusTitle->setText(_("Backup successfully restored."));
        QString details =
            FormatText(_("Backup \"%s\" has been successfully restored.\r\n\r\n"), shownName);
        // A restore can succeed and still carry a message, which is then added below the success
        // text.
        if (!FLastOutcome.Error.isEmpty())
            details += FLastOutcome.Error;
        lblStatusDetails->setText(details);
    } else {
        lblStatusTitle->setText(_("An Error occurred. Restore operation aborted."));
        lblStatusDetails->setText(FLastOutcome.Error);
    }
    // Takes the page's size at this moment, as no layout manages the panel.
    pnlRestoreEnd->setGeometry(rect());
    pnlRestoreEnd->raise();
    pnlRestoreEnd->show();
}

void TQxSiteRestore::btnRestoreEndClick()
{
    pnlRestoreEnd->hide();
    lblArchivesLocation->hide();
    nklChangeBackupPath->hide();
    Panel5->show();
    pgbTotal->hide();
}

void TQxSiteRestore::OnZFRestoreProgress(double percent)
{
    // Rounds to the nearest whole percent: 99.6 gives 100, and -0.4 gives 0 and is shown, whereas
    // -0.5 gives -1 and is dropped.
    const int p = int(std::lround(percent));
    if (p < 0)
        return;
    pgbTotal->setValue(std::min(p, 100));
    // Fills in the number first, then reduces the doubled sign: for 42, "%d %%" becomes "42 %%"
    // and then "42 %".
    lblTotalProgress->setText(QString(_("Restoring backup...%d %%"))
                                  .replace(u"%d"_s, QString::number(p))
                                  .replace(u"%%"_s, u"%"_s));
    // The restore runs inside a blocking call, so an ordinary update would wait for the event
    // loop; repaint draws the new text at once.
    lblTotalProgress->repaint();
}
