/*
 * Copies the program and the ticked websites to a portable folder, or brings ticked websites back
 * from it. The two radio buttons choose the direction and share one handler, which refills the
 * list of sites; each entry carries its folder, and the ticks are read back from there when a
 * transfer starts. Starting first checks the portable folder, then branches into sending or
 * fetching. Both paths ask for confirmation, close the open site, run the copy under a modeless
 * progress window with the main window disabled, report the outcome and open the site again. The
 * path field is the state that ties browsing, listing and transferring together.
 */
#include "steps/sites/fqxSitePortable.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogBuildProgress.h"
#include "app/fqxMainForm.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxSiteList.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// Message kinds of the program's message box.
static constexpr int kWarning = 0;
static constexpr int kError = 1;
static constexpr int kInformation = 2;
static constexpr int kConfirm = 3;
// Passed as the third argument of ShowMessageEx where a question is asked; the calls that only
// inform pass 0 there.
static constexpr int kYesNoCancel = 4;
// Both transfers compare the answer with this value alone, so no and cancel have the same effect.
static constexpr int kYes = 6;

// The folder of an entry.
static constexpr int kFolderRole = Qt::UserRole + 1;

namespace {
// A site entry shows its title in one line, 2 pixels from the left edge, in bold when ticked.
class TSiteEntryDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Room between the entries, so that each box and title reads as one line of its own.
        return QStyledItemDelegate::sizeHint(option, index) + QSize(0, 8);
    }

protected:
    // Changes only how an entry is drawn: the item keeps its full text and its check state.
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // The base class fills the option from the model, so it has to run first or it would
        // overwrite the font and text set below.
        QStyledItemDelegate::initStyleOption(option, index);
        option->font.setBold(index.data(Qt::CheckStateRole).toInt() == Qt::Checked);
        // Keeps what stands before the first line break: "Shop\nsecond line" is drawn as "Shop",
        // and a title without a break stays whole.
        option->text = option->text.section(u'\n', 0, 0);
        option->rect.adjust(2, 0, 0, 0);
    }
};
} // namespace

TQxSitePortable::TQxSitePortable(TQxMainForm &mainForm, QWidget *parent)
    : QWidget(parent)
    , FMainForm(mainForm)
{
    setObjectName(u"SitePortable"_s);

    lblUSBIntro = new QLabel(QString::fromUtf8(
                                 N_("Install Zanvo and your website on an USB flash drive to edit "
                                    "your website from any Windows computer without requiring any "
                                    "prior installation.")),
                             this);
    lblUSBIntro->setObjectName(u"lblUSBIntro"_s);
    lblUSBIntro->setWordWrap(true);

    lblUSBPath = new QLabel(QString::fromUtf8(N_("Portable folder")), this);
    lblUSBPath->setObjectName(u"lblUSBPath"_s);
    edtUSBPath = new QLineEdit(this);
    edtUSBPath->setObjectName(u"edtUSBPath"_s);
    edtUSBPath->setReadOnly(true);
    btnBrowseUSB = new QPushButton(QString::fromUtf8(N_("Browse...")), this);
    btnBrowseUSB->setObjectName(u"btnBrowseUSB"_s);
    // Inside a dialog a push button is auto default and could take the Enter key from the
    // Synchronize button, which is the default one.
    btnBrowseUSB->setAutoDefault(false);

    lblUSBAction = new QLabel(QString::fromUtf8(N_("Action")), this);
    lblUSBAction->setObjectName(u"lblUSBAction"_s);
    rbtUSBSend = new QRadioButton(
        QString::fromUtf8(
            N_("Send Zanvo and your websites from this computer to your portable folder")),
        this);
    rbtUSBSend->setObjectName(u"rbtUSBSend"_s);
    rbtUSBSend->setChecked(true);
    rbtUSBGet = new QRadioButton(
        QString::fromUtf8(N_("Update the websites of this computer from your portable folder ")),
        this);
    rbtUSBGet->setObjectName(u"rbtUSBGet"_s);

    // Created without text because the wording depends on the direction; rbtUSBSendClick sets it.
    lblUSBSelectWS = new QLabel(this);
    lblUSBSelectWS->setObjectName(u"lblUSBSelectWS"_s);
    lbxUSBSiteList = new QListWidget(this);
    lbxUSBSiteList->setObjectName(u"lbxUSBSiteList"_s);
    lbxUSBSiteList->setItemDelegate(new TSiteEntryDelegate(lbxUSBSiteList));
    // Lets the list measure one entry and use that size for the others, which holds because the
    // delegate draws a single line for each.
    lbxUSBSiteList->setUniformItemSizes(true);

    btnUSBStart = new QPushButton(QString::fromUtf8(N_("Synchronize")), this);
    btnUSBStart->setObjectName(u"btnUSBStart"_s);
    btnUSBStart->setDefault(true);
    btnUSBStart->setMinimumWidth(120);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(8);
    grid->addWidget(lblUSBPath, 0, 0);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(edtUSBPath, 1);
    pathRow->addWidget(btnBrowseUSB);
    grid->addLayout(pathRow, 0, 1);
    grid->addWidget(lblUSBAction, 1, 0, Qt::AlignTop);
    auto *actions = new QVBoxLayout;
    actions->addWidget(rbtUSBSend);
    actions->addWidget(rbtUSBGet);
    grid->addLayout(actions, 1, 1);
    grid->setColumnStretch(1, 1);

    auto *startRow = new QHBoxLayout;
    startRow->addStretch(1);
    startRow->addWidget(btnUSBStart);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->addWidget(lblUSBIntro);
    layout->addSpacing(8);
    layout->addLayout(grid);
    layout->addSpacing(8);
    layout->addWidget(lblUSBSelectWS);
    layout->addWidget(lbxUSBSiteList, 1);
    layout->addLayout(startRow);

    // Both buttons run the same handler, which looks at which one is checked. The clicked signal
    // comes from a click and not from setChecked, so the list stays empty after construction until
    // LoadFromSite or a click fills it.
    connect(rbtUSBSend, &QRadioButton::clicked, this, [this] { rbtUSBSendClick(); });
    connect(rbtUSBGet, &QRadioButton::clicked, this, [this] { rbtUSBSendClick(); });
    connect(btnBrowseUSB, &QPushButton::clicked, this, [this] { btnBrowseUSBClick(); });
    connect(btnUSBStart, &QPushButton::clicked, this, [this] { btnUSBStartClick(); });
}

// Gathers the folders a transfer works with. When FFolders is set, its answer replaces the whole
// set and the services are not asked.
TQxPortableFolders TQxSitePortable::CurrentFolders() const
{
    if (FFolders)
        return FFolders();
    TQxMainServices &services = QxMainServices();
    TQxPortableFolders folders;
    folders.ProgramDir = services.ProgramDir();
    folders.DataDir = services.DataDir();
    folders.SitesDir = services.SitesDir();
    // Goes two levels up from the site document: "C:/Sites/shop/site13.xml" gives the folder
    // "C:/Sites/shop/", then "C:/Sites/shop" without the slash, and from that "C:/Sites/". With no
    // site open the field is left as it was built.
    if (const TQxSite *site = services.FCurrentSite)
        folders.OpenSiteParentDir = ExtractFilePath(
            QFileInfo(ExtractFilePath(site->FSiteFileName)).absolutePath());
    return folders;
}

// Sets the path before refilling the list, because the list of the fetch direction is read from
// that path. With no site open the path already shown is kept.
void TQxSitePortable::LoadFromSite()
{
    if (const TQxSite *site = QxMainServices().FCurrentSite)
        edtUSBPath->setText(site->PortableFolder());
    rbtUSBSendClick();
}

void TQxSitePortable::AddSiteEntry(const QString &title, const QString &folder)
{
    // Passing the list to the constructor appends the entry and makes the list its owner, so
    // clear() frees it.
    auto *item = new QListWidgetItem(title, lbxUSBSiteList);
    // TickedFolders reads this value back; the title is for display and does not identify the
    // site.
    item->setData(kFolderRole, folder);
    item->setToolTip(folder);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    item->setCheckState(Qt::Unchecked);
}

// Rebuilds the list for the checked direction. It also serves as the general refresh after the
// path changes, and the ticks set so far are lost each time.
void TQxSitePortable::rbtUSBSendClick()
{
    btnUSBStart->setEnabled(true);
    lbxUSBSiteList->clear();
    if (rbtUSBSend->isChecked()) {
        lblUSBSelectWS->setText(_("Websites to send to your portable folder"));
        // The recently used sites as the sites step lists them.
        const TQxSiteMRU recent;
        for (int i = 0; i < recent.Count(); ++i) {
            const QString file = recent.Objects(i).sitefile;
            // A recent entry is listed only if it names a site document, in any letter case, that
            // still exists on disk; sites moved or deleted since then drop out.
            if (file.endsWith(u"site13.xml"_s, Qt::CaseInsensitive) && QFileInfo(file).isFile())
                AddSiteEntry(recent.Strings(i), ExtractFilePath(file));
        }
        return;
    }
    lblUSBSelectWS->setText(_("Websites to update from your portable folder"));
    // For the path "E:/Portable" the sites are looked for in "E:/Portable/Data/". The empty path
    // is tested on its own below, since the joined text would then name a folder nobody picked. In
    // both refused cases the list stays empty.
    const QString data = IncludeTrailingBackslash(edtUSBPath->text()) + u"Data/"_s;
    if (edtUSBPath->text().isEmpty() || !QFileInfo(data).isDir())
        return;
    const TNKWaitCursor wait;
    const TQxSiteList sites(data, true);
    for (int i = 0; i < sites.Count(); ++i)
        AddSiteEntry(sites.Strings(i), ExtractFilePath(sites.Objects(i).sitefile));
}

void TQxSitePortable::btnBrowseUSBClick()
{
    QFileDialog dialog(this, _("Choose your portable Zanvo folder"));
    dialog.setObjectName(u"dlgBrowseUSB"_s);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    const QString current = edtUSBPath->text();
    // Opens the dialog on the parent, so that the present folder appears as one of the choices.
    if (!current.isEmpty())
        dialog.setDirectory(PortableParentFolder(current));
    if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // The field takes what PortableFolderOfPick makes of the selection, which need not be the
    // selected folder itself.
    const QString folder = PortableFolderOfPick(dialog.selectedFiles().constFirst());
    edtUSBPath->setText(folder);
    // Only the fetch list depends on the path. Refilling in the send direction would drop the
    // user's ticks for nothing.
    if (rbtUSBGet->isChecked())
        rbtUSBSendClick();
    // Hands the folder to the open site, from which LoadFromSite reads it back. With no site open
    // the choice lives in the field alone.
    if (TQxSite *site = QxMainServices().FCurrentSite)
        site->SetPortableFolder(folder);
}

// Returns the folders in list order; the result is empty when nothing is ticked.
QStringList TQxSitePortable::TickedFolders() const
{
    QStringList folders;
    for (int i = 0; i < lbxUSBSiteList->count(); ++i) {
        const QListWidgetItem *item = lbxUSBSiteList->item(i);
        if (item->checkState() == Qt::Checked)
            folders.append(item->data(kFolderRole).toString());
    }
    return folders;
}

// Checks the folder before either direction starts. A refusal shows its message and returns, so
// neither transfer runs and the open site is not touched.
void TQxSitePortable::btnUSBStartClick()
{
    TQxMainServices &services = QxMainServices();
    const QString portable = edtUSBPath->text();
    const TQxPortableFolders folders = CurrentFolders();
    switch (CheckPortableFolder(portable, folders.ProgramDir, FSameDevice)) {
    case TQxPortableRefusal::NoFolder:
        services.ShowMessageEx(
            kError, _("Please click on the \"Browse...\" button to select a drive/folder"), 0,
            QString());
        return;
    case TQxPortableRefusal::Unavailable:
        services.ShowMessageEx(
            kError,
            FormatText(_("The portable folder %s is not available. If this folder is located on "
                         "an external device (USB key..) please check that your device is "
                         "connected"),
                       PortableParentFolder(portable)),
            0, QString());
        return;
    case TQxPortableRefusal::SameDevice:
        services.ShowMessageEx(
            kError,
            FormatText(_("Your portable folder can't be on the same drive/device (%s) where Zanvo "
                         "is already installed.<br><br>Please select another portable folder "
                         "location."),
                       StorageDeviceName(folders.ProgramDir).toHtmlEscaped()),
            0, QString());
        return;
    case TQxPortableRefusal::None:
        break;
    }
    // Later code appends names directly, so the separator must be there: "E:/Portable/" plus
    // "zanvo-portable" gives the path shown at the end of a send.
    const QString portableDir = IncludeTrailingBackslash(portable);
    if (rbtUSBSend->isChecked())
        Send(portableDir);
    else
        Fetch(portableDir);
}

// The progress window of a transfer, shown without modality over the disabled main window; the
// guard frees it and enables the window again.
static QPointer<TQxDialogBuildProgress> OpenTransferProgress(QWidget &window,
                                                            const QString &caption,
                                                            const QString &description)
{
    // The window is a child of the main window and may be destroyed by it; the QPointer then turns
    // null, which the callers test before using it.
    QPointer<TQxDialogBuildProgress> dialog = new TQxDialogBuildProgress(&window);
    dialog->setObjectName(u"dlgPortableProgress"_s);
    dialog->ShowImgStepExport();
    dialog->setWindowTitle(caption);
    dialog->lblDescription->setText(description);
    window.setEnabled(false);
    // A disabled window takes the windows it owns along; Cancel must stay usable.
    dialog->setEnabled(true);
    dialog->show();
    // Lets the window paint before the copy begins. Other events run here too, one more reason for
    // the callers to test the pointer.
    QCoreApplication::processEvents();
    return dialog;
}

// Does nothing if a site is already open, if none was open before the transfer, or if its document
// no longer exists.
void TQxSitePortable::ReopenSite(const QString &siteFile)
{
    if (!QxMainServices().FCurrentSite && !siteFile.isEmpty() && QFileInfo(siteFile).isFile())
        FMainForm.OpenSite(siteFile, false, false, false);
}

// Sends the program and the ticked sites. Returning before the plan is made, on a refused question
// or a failed close, leaves the portable folder unwritten.
void TQxSitePortable::Send(const QString &portableDir)
{
    TQxMainServices &services = QxMainServices();
    if (services.ShowMessageEx(
            kConfirm,
            FormatText(_("Do you want to send Zanvo and the selected websites to %s ?"),
                       edtUSBPath->text().toHtmlEscaped()),
            kYesNoCancel, QString()) != kYes)
        return;

    // The files are listed once the site is closed: its lock and what closing saves are
    // settled by then.
    const QStringList ticked = TickedFolders();
    // Taken before the close, because the parent folder of the open site is derived from
    // FCurrentSite.
    const TQxPortableFolders folders = CurrentFolders();
    // Copies the path as text, since ReopenSite needs it after CloseSite, when the site object can
    // no longer be relied on.
    const QString openSite =
        services.FCurrentSite ? services.FCurrentSite->FSiteFileName : QString();
    // With no site open the close is skipped. If CloseSite reports false, the transfer is given
    // up.
    if (!openSite.isEmpty() && !FMainForm.CloseSite(false))
        return;
    TQxPortableSendPlan plan;
    {
        const TNKWaitCursor wait;
        plan = PlanPortableSend(portableDir, folders, ticked);
    }

    const QPointer<TQxDialogBuildProgress> dialog =
        OpenTransferProgress(FMainForm, _("Transferring Files to Portable Folder"),
                             _("Please wait while Zanvo and your website(s) are transferred to "
                               "your portable folder. This may take several minutes."));
    TQxPortableRunResult result;
    {
        // Runs at the end of this block, before the result is reported, so the message boxes
        // appear over an enabled window. Deleting is harmless if the dialog is already gone, as
        // the pointer is then null.
        const auto restore = qScopeGuard([this, &dialog] {
            delete dialog.data();
            FMainForm.setEnabled(true);
        });
        if (dialog)
            result = RunPortableCopy(plan.Files, *dialog);
    }

    switch (result.End) {
    case TQxPortableRunResult::Unmapped:
        services.ShowMessage(_("error 0 on file ") + result.UnmappedFile);
        break;
    case TQxPortableRunResult::Cancelled:
        services.ShowMessage(_("Transfer canceled."));
        break;
    case TQxPortableRunResult::Done:
        // A copy with holes is no working copy: the marker and the success wait for a full one.
        if (result.Failed > 0) {
            services.ShowMessageEx(
                kError,
                FormatText(_("%s files could not be copied to your portable folder. Please check "
                             "the free space and the access rights of your portable device, then "
                             "synchronize again."),
                           QString::number(result.Failed)),
                0, QString());
        } else if (!WritePortableAppFiles(plan.AppDir, services.Settings().GetStrings())) {
            // WritePortableAppFiles runs as the condition of this branch, so it is called only
            // when no file failed, and success is announced only if it returns true.
            services.ShowMessageEx(
                kError,
                FormatText(_("The settings of your portable Zanvo could not be written in %s."),
                           plan.AppDir.toHtmlEscaped()),
                0, QString());
        } else {
            services.ShowMessageEx(
                kInformation,
                FormatText(_("Files transferred successfully ! You may now start Zanvo portable "
                             "from :<br><br><b>%s</b><br><br>IMPORTANT : you are not allowed to "
                             "copy this portable installation of Zanvo to another place or to "
                             "share it with any third party."),
                           (portableDir + u"zanvo-portable"_s).toHtmlEscaped()),
                0, QString());
        }
        break;
    }
    // The cases leave the switch with break and not with return, so the site comes back after a
    // cancelled or failed copy too.
    ReopenSite(openSite);
}

// Brings ticked sites back in two stages: first it settles the target of each site and asks about
// overwriting, then it confirms the whole, closes the open site and copies. Nothing is transferred
// while questions are still being asked.
void TQxSitePortable::Fetch(const QString &portableDir)
{
    TQxMainServices &services = QxMainServices();
    const QString sitesDir = IncludeTrailingBackslash(CurrentFolders().SitesDir);
    QList<TQxPortableFetchSite> sites;
    {
        const TNKWaitCursor wait;
        for (const QString &folder : TickedFolders()) {
            QString local;
            // Fills local with the target folder on this computer. A site that cannot be mapped is
            // reported and skipped, and the others go on.
            if (MapPortableSite(folder, portableDir, sitesDir, &local) !=
                TQxPortableMapping::Ok) {
                services.ShowMessageEx(
                    kError,
                    FormatText(_("The website <b>%s</b> cannot be transferred: its place on this "
                                 "computer would not lie inside your websites folder %s, or it "
                                 "would be the portable website itself."),
                               {folder.toHtmlEscaped(), sitesDir.toHtmlEscaped()}),
                    0, QString());
                continue;
            }
            if (QFileInfo(local + u"site13.xml"_s).isFile()) {
                // Shortens the target for the question: with "C:/Sites/" as the websites folder,
                // "C:/Sites/shop/" loses its first 9 characters and then the final slash, leaving
                // "shop".
                QString shown = local.mid(sitesDir.size());
                if (shown.endsWith(u'/'))
                    shown.chop(1);
                // Any answer but yes leaves out this site alone; the loop continues with the next
                // one.
                if (services.ShowMessageEx(
                        kWarning,
                        FormatText(_("The website <b>%s</b> already exists on your computer and "
                                     "will be erased during the transfer.<br><br>Do you still "
                                     "want to transfer this website from your portable folder "
                                     "to your computer ?"),
                                   shown.toHtmlEscaped()),
                        kYesNoCancel, QString()) != kYes)
                    continue;
            }
            sites.append({folder, local});
        }
    }
    // Reached with an empty list when nothing was ticked, but also when each ticked site was
    // refused by the mapping or by the user.
    if (sites.isEmpty()) {
        services.ShowMessageEx(kInformation, _("Nothing to transfer"), 0, QString());
        return;
    }
    if (services.ShowMessageEx(
            kConfirm,
            FormatText(_("Do you want to transfer the selected websites from %s to your local "
                         "computer ?"),
                       edtUSBPath->text().toHtmlEscaped()),
            kYesNoCancel, QString()) != kYes)
        return;

    const QString openSite =
        services.FCurrentSite ? services.FCurrentSite->FSiteFileName : QString();
    if (!openSite.isEmpty() && !FMainForm.CloseSite(false))
        return;

    const QPointer<TQxDialogBuildProgress> dialog = OpenTransferProgress(
        FMainForm, _("Transferring Files from Portable Folder"),
        _("Please wait while your website(s) are transferred from your portable folder to your "
          "computer. This may take several minutes depending on the selected website(s)."));
    TQxPortableFetchResult result;
    {
        // Refreshes the site list whatever the outcome, since a cancelled or partly failed fetch
        // may already have changed sites on disk.
        const auto restore = qScopeGuard([this, &dialog] {
            if (TQxSiteList *list = FMainForm.SiteList())
                list->Refresh();
            delete dialog.data();
            FMainForm.setEnabled(true);
        });
        // A progress window that is already gone counts as a cancel; otherwise the empty list of
        // failures would be announced as a success.
        if (dialog)
            result = RunPortableFetch(sites, sitesDir, *dialog);
        else
            result.Cancelled = true;
    }

    if (!result.Cancelled) {
        // Failed holds folders here, not a count as in Send. One failed site is enough to replace
        // the success message, even if others arrived.
        if (!result.Failed.isEmpty()) {
            QStringList shown;
            // The names are joined with line break tags, so each is escaped first to keep
            // characters such as "&" or "<" from being read as markup.
            for (const QString &folder : std::as_const(result.Failed))
                shown.append(folder.toHtmlEscaped());
            services.ShowMessageEx(
                kError,
                FormatText(_("These websites could not be transferred and were left as they "
                             "were on your computer:<br><br>%s"),
                           shown.join(u"<br>"_s)),
                0, QString());
        } else {
            services.ShowMessageEx(
                kInformation,
                FormatText(_("Websites transferred successfully from %s to your computer."),
                           edtUSBPath->text().toHtmlEscaped()),
                0, QString());
        }
    }
    // The site is opened again before FAfterFetch is called. The callback runs after a cancelled
    // fetch as well, but not after the early returns above.
    ReopenSite(openSite);
    if (FAfterFetch)
        FAfterFetch();
}
