// The backup page's tab for several sites.
#include "steps/sites/fqxSiteMultiBackup.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxSiteList.h"
#include "model/uqxSiteLock.h"
#include "model/uqxSiteMultiBackup.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The password column edits the clear password, masked like the cell unless the passwords are
// shown: a password never appears on screen unless the user asked for it.
class TPasswordDelegate : public QStyledItemDelegate
{
public:
    TPasswordDelegate(QCheckBox *show, QObject *parent)
        : QStyledItemDelegate(parent)
        , FShow(show)
    {}

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        // The editor comes from the base class, which picks it by the type of the cell's value.
        // Text gives a line edit, and the cast lets another kind of editor through unchanged.
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
            edit->setObjectName(u"edtSitePassword"_s);
            // The echo mode is read when the editor opens, so toggling the check box later changes
            // the cells but not an editor that is already open.
            edit->setEchoMode(FShow->isChecked() ? QLineEdit::Normal : QLineEdit::Password);
        }
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The text comes from PasswordRole because the cell's own text may be the mask. Loading
        // the cell text would let the user edit dots and store them as the password.
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            edit->setText(index.data(TQxSiteMultiBackup::PasswordRole).toString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        // Writing to PasswordRole leaves the visible text as it was. The change raises
        // itemChanged, and vstSitesNewText then trims the password and redraws the cell through
        // ShowPassword.
        if (auto *edit = qobject_cast<QLineEdit *>(editor))
            model->setData(index, edit->text(), TQxSiteMultiBackup::PasswordRole);
    }

private:
    QCheckBox *FShow;
};

// The site titles are the sites' own: the list only shows them.
class TReadOnlyDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        // Item flags hold for a whole row, so the title cell is editable as far as the tree knows.
        // Giving no editor is what keeps the title from being changed.
        return nullptr;
    }
};

QString MaskedText(const QString &password)
{
    // One black circle per character, so "abc" shows three and an empty password shows an empty
    // cell.
    return QString(password.size(), QChar(0x25CF));
}

} // namespace

// Builds the tab, sets the default callbacks and connects the signals. The list stays empty until
// pgcBackupTypeChange fills it.
TQxSiteMultiBackup::TQxSiteMultiBackup(TQxMainForm &mainForm, QWidget *parent)
    : QWidget(parent)
    , FMainForm(mainForm)
{
    setObjectName(u"tabMultipleSites"_s);
    auto *layout = new QVBoxLayout(this);

    htmMultiIntro = new QLabel(this);
    htmMultiIntro->setObjectName(u"htmMultiIntro"_s);
    htmMultiIntro->setWordWrap(true);
    htmMultiIntro->setText(
        _("Select the sites you wish to back up, indicating each time their file name as well as "
          "their possible password and comments. Also make sure you have enough free space on "
          "your backup disk beforehand."));
    layout->addWidget(htmMultiIntro);

    chkOverwriteBackups =
        new QCheckBox(_("Overwrite previous backups that have the same file names"), this);
    chkOverwriteBackups->setObjectName(u"chkOverwriteBackups"_s);
    chkShowPasswords = new QCheckBox(_("Show passwords"), this);
    chkShowPasswords->setObjectName(u"chkShowPasswords"_s);
    layout->addWidget(chkOverwriteBackups);
    layout->addWidget(chkShowPasswords);

    vstSites = new QTreeWidget(this);
    vstSites->setObjectName(u"vstSites"_s);
    vstSites->setRootIsDecorated(false);
    vstSites->setColumnCount(4);
    vstSites->setHeaderLabels(
        {_("Zanvo sites"), _("Backup name"), _("Password"), _("File comment")});
    vstSites->header()->setSectionsMovable(false);
    vstSites->header()->setSectionResizeMode(QHeaderView::Interactive);
    vstSites->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // A view does not take ownership of its delegates, so the tree is also given as their parent
    // and deletes them with itself.
    vstSites->setItemDelegateForColumn(colTitle, new TReadOnlyDelegate(vstSites));
    vstSites->setItemDelegateForColumn(colPassword,
                                       new TPasswordDelegate(chkShowPasswords, vstSites));
    // Rows of 34 pixels with grid lines; a selected row keeps the usual highlight.
    vstSites->setStyleSheet(
        u"QTreeView::item { height: 34px; border-bottom: 1px solid palette(mid); "
        "border-right: 1px solid palette(mid); }"
        "QHeaderView::section { padding: 4px; }"
        "QTreeView::item:selected { background: palette(highlight); "
        "color: palette(highlighted-text); }"_s);
    // The header check box of the first column ticks or unticks every site.
    chkAllSites = new QCheckBox(vstSites->header());
    chkAllSites->setObjectName(u"chkAllSites"_s);
    chkAllSites->setToolTip(_("Zanvo sites"));
    // Six pixels more than the box needs leave three above and three below it once
    // PlaceHeaderCheckBox centres it.
    vstSites->header()->setMinimumHeight(chkAllSites->sizeHint().height() + 6);
    // The check box lies on the header without a layout, so it has to be placed again whenever the
    // header changes size.
    vstSites->header()->installEventFilter(this);
    layout->addWidget(vstSites, 1);

    auto *bottom = new QHBoxLayout;
    pgbCurrentBackup = new QProgressBar(this);
    pgbCurrentBackup->setObjectName(u"pgbCurrentBackup"_s);
    pgbCurrentBackup->setRange(0, 100);
    pgbCurrentBackup->hide();
    lblTotalProgressBkpAll = new QLabel(this);
    lblTotalProgressBkpAll->setObjectName(u"lblTotalProgressBkpAll"_s);
    QFont bold = lblTotalProgressBkpAll->font();
    bold.setBold(true);
    lblTotalProgressBkpAll->setFont(bold);
    lblTotalProgressBkpAll->hide();
    lblEditCellHint = new QLabel(this);
    lblEditCellHint->setObjectName(u"lblEditCellHint"_s);
    // Two translated hints become one pair of parentheses: mid(1) drops the opening one of the
    // second text, giving "(double click to edit or press F2 to edit the selected cell)". A
    // translation of the second text must therefore start with a parenthesis as well.
    lblEditCellHint->setText(u'(' + _("double click to edit") + u' ' + _("or") + u' ' +
                             _("(press F2 to edit the selected cell)").mid(1));
    btnBackupAll = new QPushButton(_("Backup"), this);
    btnBackupAll->setObjectName(u"btnBackupAll"_s);
    btnBackupAll->setDefault(true);
    bottom->addWidget(pgbCurrentBackup, 1);
    bottom->addWidget(lblTotalProgressBkpAll, 1);
    bottom->addWidget(lblEditCellHint, 1);
    bottom->addWidget(btnBackupAll);
    layout->addLayout(bottom);

    lblStatusTitleBk = new QLabel(this);
    lblStatusTitleBk->setObjectName(u"lblStatusTitleBk"_s);
    lblStatusTitleBk->setFont(bold);
    lblBackupStatusDetails = new QLabel(this);
    lblBackupStatusDetails->setObjectName(u"lblBackupStatusDetails"_s);
    lblBackupStatusDetails->setWordWrap(true);
    layout->addWidget(lblStatusTitleBk);
    layout->addWidget(lblBackupStatusDetails);

    // The folder is asked for at each click on the backup button, so it follows the current site.
    // Without a current site it is an empty string.
    FBackupFolder = [] {
        TQxSite *site = QxMainServices().FCurrentSite;
        return site ? site->WgaBackupFolder() : QString();
    };
    FShowResult = [this](const QString &title, const QString &details, bool bSuccess) {
        lblStatusTitleBk->setText(title);
        lblBackupStatusDetails->setStyleSheet(bSuccess ? u"color: green;"_s : u"color: red;"_s);
        lblBackupStatusDetails->setText(details);
    };
    // The returned text is the error message, and btnBackupAllClick takes an empty one as success.
    // A replacement for this callback has to keep to that.
    FBackupSite = [](const QString &archive, const QString &comment, const QString &folder,
                     const TZFOverallProgressEvent &progress, const QString &password) {
        return TQxSite::BackupSite(archive, comment, folder, QString(), progress, {}, password);
    };

    connect(btnBackupAll, &QPushButton::clicked, this, [this] { btnBackupAllClick(); });
    connect(chkShowPasswords, &QCheckBox::toggled, this, [this] { chkShowPasswordsClick(); });
    // The signal is clicked and not toggled, so the rows follow the box when the user clicks it,
    // but not when the code resets it with setChecked after a backup.
    connect(chkAllSites, &QCheckBox::clicked, this, [this] { vstSitesColumnChecked(); });
    // itemChanged is raised by the code's own changes to the items as well as by the user's edits.
    // FUpdating tells the two apart.
    connect(vstSites, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *item, int column) { vstSitesNewText(item, column); });
}

// Rebuilds the list from the recent sites. Ticks and edits made in the old rows are lost, since
// the rows are cleared and read again.
void TQxSiteMultiBackup::pgcBackupTypeChange()
{
    btnBackupAll->setEnabled(true);
    vstSites->setEnabled(true);
    chkOverwriteBackups->setEnabled(true);
    lblEditCellHint->show();
    // Filling the cells raises itemChanged for the rows. With the flag set, vstSitesNewText does
    // not treat the stored values as new input.
    const QScopedValueRollback updating(FUpdating, true);
    vstSites->clear();
    TQxSiteMRU mru;
    mru.Refresh();
    for (const TQxMultiBackupEntry &entry : MultiBackupEntries(mru)) {
        auto *item = new QTreeWidgetItem(vstSites);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable |
                       Qt::ItemIsUserCheckable);
        item->setCheckState(colTitle, Qt::Unchecked);
        item->setText(colTitle, entry.title);
        item->setData(colTitle, FolderRole, entry.folder);
        item->setData(colTitle, SiteFileRole, entry.sitefile);
        item->setText(colName, entry.name);
        // A second copy of the name, kept beside the visible one, is the last accepted name.
        // vstSitesNewText goes back to it when an edit leaves nothing usable.
        item->setData(colName, Qt::UserRole, entry.name);
        item->setData(colPassword, PasswordRole, entry.password);
        // Has to come after PasswordRole is set, since the visible text is made from that value.
        ShowPassword(item);
        item->setText(colComment, entry.comment);
    }
    vstSites->header()->adjustSize();
    PlaceHeaderCheckBox();
    // The leading blanks keep the caption clear of the check box that lies over the left end of
    // this header section.
    vstSites->headerItem()->setText(colTitle, u"      "_s + _("Zanvo sites"));
}

void TQxSiteMultiBackup::PlaceHeaderCheckBox()
{
    QHeaderView *header = vstSites->header();
    // Centres the box vertically: a header of 30 pixels and a box of 18 give a top of 6. The lower
    // bound of 0 keeps the top of the box visible when the header is smaller than the box.
    chkAllSites->move(4, std::max(0, (header->height() - chkAllSites->sizeHint().height()) / 2));
}

bool TQxSiteMultiBackup::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == vstSites->header() && event->type() == QEvent::Resize)
        PlaceHeaderCheckBox();
    // The event is passed on, so the header still handles its own resize.
    return QWidget::eventFilter(watched, event);
}

void TQxSiteMultiBackup::ShowPassword(QTreeWidgetItem *item)
{
    // The rollback restores the former value rather than false. When the caller has already set
    // the flag, as vstSitesNewText does, it is still set after this returns.
    const QScopedValueRollback updating(FUpdating, true);
    const QString password = item->data(colPassword, PasswordRole).toString();
    item->setText(colPassword, chkShowPasswords->isChecked() ? password : MaskedText(password));
}

// Changes the visible text alone; the passwords under PasswordRole stay as they are, so the box
// can be switched back and forth without loss.
void TQxSiteMultiBackup::chkShowPasswordsClick()
{
    for (int i = 0; i < vstSites->topLevelItemCount(); ++i)
        ShowPassword(vstSites->topLevelItem(i));
}

void TQxSiteMultiBackup::vstSitesColumnChecked()
{
    // Keeps the tick changes from reaching vstSitesNewText as edits, once for each row.
    const QScopedValueRollback updating(FUpdating, true);
    const Qt::CheckState state = chkAllSites->isChecked() ? Qt::Checked : Qt::Unchecked;
    for (int i = 0; i < vstSites->topLevelItemCount(); ++i)
        vstSites->topLevelItem(i)->setCheckState(colTitle, state);
}

// Tidies what the user typed in the name, password or comment cell and writes it back. A change in
// the title column, such as a tick, matches no branch and needs no work.
void TQxSiteMultiBackup::vstSitesNewText(QTreeWidgetItem *item, int column)
{
    if (FUpdating || !item)
        return;
    // The writes below raise itemChanged again; without the flag this method would call itself
    // through the signal.
    const QScopedValueRollback updating(FUpdating, true);
    if (column == colName) {
        QString message = _("A backup name can't contain these characters :");
        // Appends each forbidden character after a space, so the message ends with a readable list
        // of them.
        for (const QChar c : u"\\/:*?\"<>|"_s)
            message += u' ' + c;
        // Trimmed before and after the cleaning, so that blanks which end up at either end of the
        // cleaned name go too.
        const QString name = Trim(CleanFileName(Trim(item->text(colName)), message, u"-"_s));
        // The previous name stays when nothing usable was typed.
        const QString kept = name.isEmpty() ? item->data(colName, Qt::UserRole).toString() : name;
        // The accepted name becomes the next one to fall back on. With "site" stored, typing just
        // blanks gives an empty name, so "site" is stored again and put back in the cell.
        item->setData(colName, Qt::UserRole, kept);
        item->setText(colName, kept);
    } else if (column == colPassword) {
        item->setData(colPassword, PasswordRole,
                      Trim(item->data(colPassword, PasswordRole).toString()));
        ShowPassword(item);
    } else if (column == colComment) {
        item->setText(colComment, Trim(item->text(colComment)));
    }
}

// Gives the clear password even while the cell shows the mask, unlike CellText, which returns what
// is on screen. A row that does not exist gives an empty string.
QString TQxSiteMultiBackup::CellValue(int row, int column) const
{
    const QTreeWidgetItem *item = vstSites->topLevelItem(row);
    if (!item)
        return QString();
    return column == colPassword ? item->data(colPassword, PasswordRole).toString()
                                 : item->text(column);
}

QString TQxSiteMultiBackup::CellText(int row, int column) const
{
    const QTreeWidgetItem *item = vstSites->topLevelItem(row);
    return item ? item->text(column) : QString();
}

void TQxSiteMultiBackup::OnZFBackupProgress(double progress, bool &cancel)
{
    Q_UNUSED(cancel);
    // A negative value is no percentage and leaves the bar where it is.
    if (progress < 0)
        return;
    // The fraction is cut off, not rounded: 45.9 shows as 45.
    pgbCurrentBackup->setValue(int(progress));
    // The archive is made inside the click handler, so the bar is repainted during it because
    // events are handled here.
    QCoreApplication::processEvents();
}

// Builds the label from parts of two existing translations, so it needs no text of its own. It
// ends with the site's title in quotes and the archive name with its extension.
QString TQxSiteMultiBackup::ProgressLabel(int rank, int count, const QString &title,
                                          const QString &name) const
{
    QString text = FixBackupWording(_("Backuping your site...%d %%"));
    const qsizetype dot = text.indexOf(u'.');
    // Keeps what stands before the first dot, which cuts off the "%d" placeholder. A translation
    // without a dot is dropped whole instead of showing the raw placeholder.
    text = dot < 0 ? QString() : text.left(dot);
    const QString counter = _("Translating text %d on %d");
    // Takes the words between the two placeholders: " on " with rank 2 and count 5 gives " (2 on
    // 5) ".
    const qsizetype first = counter.indexOf(u"%d"_s);
    const qsizetype second = first < 0 ? -1 : counter.indexOf(u"%d"_s, first + 2);
    // Holds only when both placeholders are there with some text between them. If either is
    // missing the positions are -1 and the counter is left out.
    if (second > first + 2)
        text += u" ("_s + QString::number(rank) + counter.mid(first + 2, second - first - 2) +
                QString::number(count) + u") "_s;
    return text + u" : \""_s + title + u"\" ("_s + name + u".wga)"_s;
}

// Records in the open site's document what its archive was made with. Without a current site it
// does nothing.
void TQxSiteMultiBackup::StoreCurrentSiteValues(QTreeWidgetItem *item)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    const QString name = item->text(colName);
    const QString password = item->data(colPassword, PasswordRole).toString();
    const QString comment = item->text(colComment);
    // The site is saved once, completely, below: the setters would each save it on their own
    // and leave the document's ".bak" holding a state half-way through.
    site->SetModified(true);
    // Each setter is called only for a value that differs from the stored one.
    if (site->LastArchiveName() != name)
        site->SetLastArchiveName(name);
    if (site->ArchivePassword() != password)
        site->SetArchivePassword(password);
    if (site->ArchiveComment() != comment)
        site->SetArchiveComment(comment);
    QxSettings::Set(*site, TQxSite::kRowLastBackupDate, Now());
    FMainForm.SaveSite(false);
}

// Archives the ticked sites one after the other. The checks and questions come first, so refusing
// one leaves the list and the backups untouched. The first error ends the run; finished sites have
// lost their tick by then, so another click goes on with the rest.
void TQxSiteMultiBackup::btnBackupAllClick()
{
    // The trailing separator is needed because the folder is later joined directly to the file
    // name.
    const QString folder = IncludeTrailingBackslash(FBackupFolder ? FBackupFolder() : QString());
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        qxMessageDlg(_("Please select a destination folder by clicking the 'Browse' button"),
                     mtInformation, TQxMsgDlgButtons::OK);
        return;
    }
    TQxSite *current = QxMainServices().FCurrentSite;
    if (FMainForm.imgWebPConvert && FMainForm.imgWebPConvert->isVisible() && current) {
        const QString hint = FMainForm.imgWebPConvert->toolTip();
        const qsizetype open = hint.indexOf(u'(');
        const qsizetype close = open < 0 ? -1 : hint.indexOf(u')', open);
        // Cuts out the text between the parentheses of the tool tip for the question below: in
        // "abc (40)" they stand at 4 and 7, so two characters from position 5 give "40". Without a
        // closing one after the opening one the text is empty.
        const QString done = close < 0 ? QString() : hint.mid(open + 1, close - open - 1);
        if (qxMessageDlg(FormatText(current->GetAdviceMsg(17, false, false), done), mtCustom,
                         TQxMsgDlgButtons::YesNo) != mrYes)
            return;
    }

    // Both folders are compared in lower case, so a difference in case does not hide that a row is
    // the current site.
    const QString currentFolder = current ? current->FDirRoot.toLower() : QString();
    QList<QTreeWidgetItem *> ticked;
    int currentRank = 0;
    for (int i = 0; i < vstSites->topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = vstSites->topLevelItem(i);
        if (item->checkState(colTitle) != Qt::Checked)
            continue;
        ticked.append(item);
        // The rank counts ticked rows from 1, and 0 means the current site is not among them. With
        // rows A, B and C, B unticked and C current, C gets rank 2.
        if (item->data(colTitle, FolderRole).toString().toLower() == currentFolder)
            currentRank = int(ticked.size());
    }
    const int count = int(ticked.size());
    if (count == 0) {
        qxMessageDlg(_("Please select a website in the list."), mtInformation,
                     TQxMsgDlgButtons::OK);
        return;
    }
    // The archive is made from the site's folder, so changes not yet saved would be missing from
    // it. Both No and Cancel give up the whole backup, and so does a failed save.
    if (currentRank > 0 && current->Modified()) {
        if (qxMessageDlg(FormatText(_("Before making a backup of %s, you have to save your "
                                      "changes.\r\n\r\nDo you want to save your changes now ?"),
                                    current->Name()),
                         mtCustom, TQxMsgDlgButtons::YesNoCancel) != mrYes)
            return;
        if (!FMainForm.SaveSite(false))
            return;
    }

    lblEditCellHint->hide();
    pgbCurrentBackup->show();
    lblTotalProgressBkpAll->show();
    pgbCurrentBackup->setProperty("Tag", 1);
    // Starts afresh, so the result names the sites skipped in this run and not those of an earlier
    // one.
    FSkippedSites.clear();

    QString error;
    qint64 total = 0;
    int done = 0;
    for (int j = 1; j <= count; ++j) {
        QTreeWidgetItem *item = ticked.at(j - 1);
        // The values are read from the row, so edits made in the list count even though they are
        // not yet stored in the site.
        TQxMultiBackupEntry entry;
        entry.folder = item->data(colTitle, FolderRole).toString();
        entry.sitefile = item->data(colTitle, SiteFileRole).toString();
        entry.title = item->text(colTitle);
        entry.name = item->text(colName);
        entry.password = item->data(colPassword, PasswordRole).toString();
        entry.comment = item->text(colComment);
        const bool isCurrent = j == currentRank;

        // A site open in another window may be half-way through a save: neither its folder is
        // archived nor its document written; it stays ticked and the result names it.
        TQxSiteLock lock;
        // The current site is open in this window, so it is not locked here. A skipped site is no
        // error: the loop goes on, and the site is left out of the number of sites done.
        if (!isCurrent && !lock.LockSite(entry.sitefile)) {
            FSkippedSites.append(entry.title);
            continue;
        }

        // The rank includes skipped sites: with the second of three skipped, the label goes from 1
        // to 3.
        lblTotalProgressBkpAll->setText(ProgressLabel(j, count, entry.title, entry.name));
        pgbCurrentBackup->setValue(0);
        QCoreApplication::processEvents();

        // The archive is first written under a temporary name. An earlier backup of the same name
        // is thus not touched while the new one is still being made and may fail.
        const QString temp = ReserveTemporaryArchive(folder);
        if (temp.isEmpty()) {
            error = FormatText(_("The file %s could not be created."), folder);
        } else {
            TNKWaitCursor wait;
            error = FBackupSite(
                temp, entry.comment, entry.folder,
                [this](double progress, bool &cancel) { OnZFBackupProgress(progress, cancel); },
                entry.password);
        }
        if (error.isEmpty()) {
            // The size is read before the move, because afterwards there is no file under the
            // temporary name.
            const qint64 size = QFileInfo(temp).size();
            // An empty result means the archive could not be put in place and becomes an error
            // like a failed backup.
            if (MoveArchiveIntoPlace(temp, folder, entry.name, chkOverwriteBackups->isChecked())
                    .isEmpty())
                error = FormatText(_("The file %s could not be created."),
                                   folder + entry.name + u".wga"_s);
            else
                total += size;
        }
        if (!error.isEmpty()) {
            QApplication::beep();
            // Removes the unfinished or unmoved archive, so a failed run leaves no temporary file
            // behind. Backups finished earlier in the run are kept.
            if (!temp.isEmpty())
                QFile::remove(temp);
            break;
        }
        ++done;
        // Unticked once the archive is in place, which marks the site as done for a later run.
        item->setCheckState(colTitle, Qt::Unchecked);
        QCoreApplication::processEvents();
        // The backup values are stored after the archive is in place, so a failed backup does not
        // change them.
        if (isCurrent) {
            StoreCurrentSiteValues(item);
        } else {
            // The lock taken for the archive is held on through the document's save.
            UpdateOtherSiteBackupValues(entry, &lock);
        }
    }

    if (!error.isEmpty()) {
        FShowResult(_("An error occurred. Backup aborted."), error, false);
    } else {
        // Reuses a translated sentence by cutting out the quoted name, the space after it and the
        // first dot: 'Your backup "%s" has been successfully created.' becomes "Your backup has
        // been successfully created". A translation without such quotes keeps its wording.
        QString success = _("Your backup \"%s\" has been successfully created.");
        const qsizetype quote = success.indexOf(u'"');
        const qsizetype end = quote < 0 ? -1 : success.indexOf(u"\" "_s, quote + 1);
        if (end >= 0)
            success.remove(quote, end + 2 - quote);
        const qsizetype dot = success.indexOf(u'.');
        if (dot >= 0)
            success.remove(dot, 1);
        // The second line gives the number of sites done and the sum of their archive sizes.
        QString details = success + u"\r\n"_s + QString::number(done) + u' ' + _("Sites") +
                          u". "_s + _("Total") + u" : "_s +
                          FormatByteSize(total, _("bytes"), _("KB"), _("MB"), _("GB"));
        if (!FSkippedSites.isEmpty())
            details +=
                u"\r\n"_s + FormatText(_("Left alone because they are open in another window: %s"),
                                       FSkippedSites.join(u", "_s));
        FShowResult(_("Backup successfully created."), details, true);
    }
    pgbCurrentBackup->hide();
    lblTotalProgressBkpAll->hide();
    pgbCurrentBackup->setProperty("Tag", 0);
    lblEditCellHint->show();
    // Resets the header box without touching the rows, so sites that were skipped or not reached
    // keep their ticks.
    if (chkAllSites->isChecked())
        chkAllSites->setChecked(false);
}
