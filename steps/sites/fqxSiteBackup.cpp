/*
 * Shows the backup page of the current site and writes the site to a .wga archive, on two stacked
 * cards: the form and the result. The input fields mirror values held by the current site:
 * LoadFromSite copies them in, and the change handlers copy each edit back. FUpdating is true
 * while code fills the fields, which stops the handlers from storing those values as if the user
 * had typed them. A click on the backup button runs the checks and questions, saves the site, lets
 * RunBackup write the archive and ends on the result card. Without a current site the handlers
 * store nothing.
 */
#include "steps/sites/fqxSiteBackup.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKZipUnzip.h"
#include "SharedUni/widgets/sNKControls.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/uqxDataModule.h"
#include "app/uqxDirectoriesDialogs.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <filesystem>

using namespace Qt::StringLiterals;

// Shared by the key filter, the check before a backup and the text of the warning, so a character
// added here takes effect in all three.
static const QString kReserved = u"/\\:*?\"<>|"_s;

QString BackupNameReservedCharacters()
{
    QStringList each;
    for (QChar c : kReserved)
        each << QString(c);
    return each.join(u' ');
}

// One reserved character anywhere is enough: "shop:1" gives true, "shop-1" and an empty text give
// false.
static bool HoldsReservedCharacter(const QString &text)
{
    for (QChar c : text)
        if (kReserved.contains(c))
            return true;
    return false;
}

// Lets callers append a file name directly: "D:/Backups" becomes "D:/Backups/", while a folder
// that already ends in either kind of slash is returned as it is.
static QString WithSlash(const QString &folder)
{
    return folder.endsWith(u'/') || folder.endsWith(u'\\') ? folder : folder + u'/';
}

// The caption is translated here, so callers pass the untranslated text, marked with N_.
static QLabel *MakeLabel(const char *caption, QWidget *parent)
{
    auto *label = new QLabel(_(caption), parent);
    label->setWordWrap(true);
    return label;
}

// Builds both cards without needing a site; LoadFromSite and tabBackupShow fill them later. The
// signals are connected last, so nothing set during construction reaches a handler.
TQxSiteBackup::TQxSiteBackup(TQxMainForm &mainForm, QWidget *parent)
    : QWidget(parent)
    , FMainForm(mainForm)
{
    setObjectName(u"SiteBackup"_s);
    CardPanelBackup = new QStackedWidget(this);
    CardPanelBackup->setObjectName(u"CardPanelBackup"_s);

    // The form
    cpnlBackupStatus = new QWidget(CardPanelBackup);
    cpnlBackupStatus->setObjectName(u"cpnlBackupStatus"_s);
    htmBackupIntro = new TDzHTMLText(cpnlBackupStatus);
    htmBackupIntro->setObjectName(u"htmBackupIntro"_s);
    htmBackupIntro->SetText(
        _("<b>Backup your site frequently</b> on external devices (usb key, backup hd..), "
          "<i>not on your local hard drive !</i> If your computer crashes, you will not be able "
          "to restore the data of your site from the published version but only from a backup "
          "file !"));
    lblBackupFolder =
        MakeLabel(N_("Where do you want to save your backup file ?"), cpnlBackupStatus);
    sbtBrowseBackupFolder = new QPushButton(cpnlBackupStatus);
    sbtBrowseBackupFolder->setObjectName(u"sbtBrowseBackupFolder"_s);
    sbtBrowseBackupFolder->setFlat(true);
    sbtBrowseBackupFolder->setIcon(ProgramIcon(u"folder-open-outline"_s));
    sbtBrowseBackupFolder->setText(_("Browse..."));

    pgcBackupType = new QTabWidget(cpnlBackupStatus);
    pgcBackupType->setObjectName(u"pgcBackupType"_s);
    tabCurrentSite = new QWidget(pgcBackupType);
    tabCurrentSite->setObjectName(u"tabCurrentSite"_s);
    tabMultipleSites = new QWidget(pgcBackupType);
    tabMultipleSites->setObjectName(u"tabMultipleSites"_s);
    pgcBackupType->addTab(tabCurrentSite, _("Current site"));
    pgcBackupType->addTab(tabMultipleSites, _("Multiple sites"));
    pgbCurrentBackup = new QProgressBar(tabMultipleSites);
    pgbCurrentBackup->setObjectName(u"pgbCurrentBackup"_s);
    pgbCurrentBackup->setRange(0, 100);
    // OnZFBackupProgress reads this property: 0 sends progress to pgbTotalBk and its label, a
    // value above 0 sends it to this bar instead.
    pgbCurrentBackup->setProperty("Tag", 0);
    pgbCurrentBackup->hide();
    auto *multiLayout = new QVBoxLayout(tabMultipleSites);
    multiLayout->addWidget(pgbCurrentBackup);
    multiLayout->addStretch(1);

    lblArchiveName = MakeLabel(N_("Backup name"), tabCurrentSite);
    cbxArchiveName = new QComboBox(tabCurrentSite);
    cbxArchiveName->setObjectName(u"cbxArchiveName"_s);
    cbxArchiveName->setEditable(true);
    // Enter must not add the typed name to the list, which tabBackupShow fills from the site.
    cbxArchiveName->setInsertPolicy(QComboBox::NoInsert);
    // The key presses of an editable combo box go to its inner line edit, so the filter has to sit
    // there and not on the combo box.
    cbxArchiveName->lineEdit()->installEventFilter(this);
    chkExcludeGitFromBackup = new QCheckBox(tabCurrentSite);
    chkExcludeGitFromBackup->setObjectName(u"chkExcludeGitFromBackup"_s);
    // Stays hidden until tabBackupShow finds an active version to name in its caption.
    chkExcludeGitFromBackup->hide();
    lblArchivePassword = MakeLabel(N_("Password"), tabCurrentSite);
    htmArchivePassword = new TDzHTMLText(tabCurrentSite);
    htmArchivePassword->setObjectName(u"htmArchivePassword"_s);
    htmArchivePassword->SetText(_("Protect and encrypt your backup file by entering a password. "
                                  "This password will be absolutely necessary when restoring "
                                  "your backup."));
    edtArchivePassword = new QLineEdit(tabCurrentSite);
    edtArchivePassword->setObjectName(u"edtArchivePassword"_s);
    edtArchivePassword->setEchoMode(QLineEdit::Password);
    // The archive keeps the classic zip encryption that every zip tool opens: the user must not
    // take it for strong protection.
    edtArchivePassword->setToolTip(
        _("The password keeps casual readers out only: the backup uses the classic zip "
          "encryption, which is weak."));
    chkHideArchivePassword = new QCheckBox(_("Hide"), tabCurrentSite);
    chkHideArchivePassword->setObjectName(u"chkHideArchivePassword"_s);
    // Matches the Password echo mode set above; the two must agree because setChecked() does not
    // run the click handler.
    chkHideArchivePassword->setChecked(true);
    lblBackupComment = MakeLabel(N_("Backup comment (optional)"), tabCurrentSite);
    lblBackupComment->setObjectName(u"lblBackupComment"_s);
    mmoArchiveComment = new QPlainTextEdit(tabCurrentSite);
    mmoArchiveComment->setObjectName(u"mmoArchiveComment"_s);
    pgbTotalBk = new QProgressBar(tabCurrentSite);
    pgbTotalBk->setObjectName(u"pgbTotalBk"_s);
    pgbTotalBk->setRange(0, 100);
    pgbTotalBk->hide();
    lblTotalProgressBk = new QLabel(tabCurrentSite);
    lblTotalProgressBk->setObjectName(u"lblTotalProgressBk"_s);
    QFont bold = lblTotalProgressBk->font();
    bold.setBold(true);
    lblTotalProgressBk->setFont(bold);
    lblTotalProgressBk->hide();
    sbtDoBackup = new QPushButton(_("Backup"), tabCurrentSite);
    sbtDoBackup->setObjectName(u"sbtDoBackup"_s);
    sbtDoBackup->setDefault(true);

    auto *current = new QVBoxLayout(tabCurrentSite);
    current->addWidget(lblArchiveName);
    current->addWidget(cbxArchiveName);
    current->addWidget(chkExcludeGitFromBackup);
    current->addWidget(lblArchivePassword);
    current->addWidget(htmArchivePassword);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(edtArchivePassword, 1);
    passwordRow->addWidget(chkHideArchivePassword);
    current->addLayout(passwordRow);
    current->addWidget(lblBackupComment);
    current->addWidget(mmoArchiveComment, 1);
    current->addWidget(pgbTotalBk);
    current->addWidget(lblTotalProgressBk);
    current->addWidget(sbtDoBackup, 0, Qt::AlignRight);

    auto *form = new QVBoxLayout(cpnlBackupStatus);
    form->addWidget(htmBackupIntro);
    form->addWidget(lblBackupFolder);
    form->addWidget(sbtBrowseBackupFolder, 0, Qt::AlignLeft);
    form->addWidget(pgcBackupType, 1);

    // The result
    cpnlBackupEnd = new QWidget(CardPanelBackup);
    cpnlBackupEnd->setObjectName(u"cpnlBackupEnd"_s);
    lblStatusTitleBk = new QLabel(cpnlBackupEnd);
    lblStatusTitleBk->setObjectName(u"lblStatusTitleBk"_s);
    lblStatusTitleBk->setAlignment(Qt::AlignCenter);
    QFont title = lblStatusTitleBk->font();
    title.setBold(true);
    // Scales the default size rather than fixing one: 10 points become 16.
    title.setPointSizeF(title.pointSizeF() * 1.6);
    lblStatusTitleBk->setFont(title);
    QPalette highlight = lblStatusTitleBk->palette();
    highlight.setColor(QPalette::WindowText, highlight.color(QPalette::Highlight));
    lblStatusTitleBk->setPalette(highlight);
    lblBackupStatusDetails = new QLabel(cpnlBackupEnd);
    lblBackupStatusDetails->setObjectName(u"lblBackupStatusDetails"_s);
    lblBackupStatusDetails->setAlignment(Qt::AlignCenter);
    lblBackupStatusDetails->setWordWrap(true);
    // Error texts and backup names are shown literally; with automatic detection, one that holds
    // tags could be rendered as rich text.
    lblBackupStatusDetails->setTextFormat(Qt::PlainText);
    btnBackupEnd = new QPushButton(_("OK"), cpnlBackupEnd);
    btnBackupEnd->setObjectName(u"btnBackupEnd"_s);
    auto *end = new QVBoxLayout(cpnlBackupEnd);
    end->addStretch(1);
    end->addWidget(lblStatusTitleBk);
    end->addWidget(lblBackupStatusDetails);
    end->addWidget(btnBackupEnd, 0, Qt::AlignCenter);
    end->addStretch(1);

    CardPanelBackup->addWidget(cpnlBackupStatus);
    CardPanelBackup->addWidget(cpnlBackupEnd);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(CardPanelBackup);

    connect(sbtBrowseBackupFolder, &QPushButton::clicked, this,
            [this] { sbtBrowseBackupFolderClick(); });
    // This signal also fires when code changes the text, as do the textChanged signals below,
    // which is why their handlers look at FUpdating.
    connect(cbxArchiveName, &QComboBox::editTextChanged, this, [this] { cbxArchiveNameChange(); });
    connect(edtArchivePassword, &QLineEdit::textChanged, this,
            [this] { edtArchivePasswordChange(); });
    connect(mmoArchiveComment, &QPlainTextEdit::textChanged, this,
            [this] { mmoArchiveCommentChange(); });
    // Uses clicked and not toggled, so the setChecked() in LoadFromSite does not come back as a
    // choice of the user.
    connect(chkHideArchivePassword, &QCheckBox::clicked, this,
            [this] { chkHideArchivePasswordClick(); });
    connect(sbtDoBackup, &QPushButton::clicked, this, [this] { sbtDoBackupClick(); });
    connect(btnBackupEnd, &QPushButton::clicked, this, [this] { btnBackupEndClick(); });
}

// Looks at typed keys alone. Pasted text and names set by code do not pass here, so
// sbtDoBackupClick checks the whole name again. Keys without text, such as the arrows, go through.
bool TQxSiteBackup::eventFilter(QObject *watched, QEvent *event)
{
    // A reserved character typed into the name never reaches it.
    if (watched == cbxArchiveName->lineEdit() && event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent *>(event)->text();
        if (!typed.isEmpty() && HoldsReservedCharacter(typed))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Copies the stored backup settings into the fields and leaves them as they are when there is no
// site. The rollback resets FUpdating on return.
void TQxSiteBackup::LoadFromSite()
{
    const TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    QScopedValueRollback updating(FUpdating, true);
    const bool bHide = site->HideArchivePassword();
    chkHideArchivePassword->setChecked(bHide);
    edtArchivePassword->setEchoMode(bHide ? QLineEdit::Password : QLineEdit::Normal);
    edtArchivePassword->setText(site->ArchivePassword());
    // Has to come before the comment: a changed name runs cbxArchiveNameChange, which may load the
    // comment of an existing archive, and the site's own comment must win here.
    cbxArchiveName->setEditText(site->LastArchiveName());
    mmoArchiveComment->setPlainText(site->ArchiveComment());
    RefreshCommentLabel(true);
}

// Prepares the form each time the page is shown: the list of names, the versioning option, the
// folder, and the controls a previous run may have left on the result card.
void TQxSiteBackup::tabBackupShow()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    {
        QScopedValueRollback updating(FUpdating, true);
        // Filling the list changes the edit text, since the first item added to an empty combo box
        // becomes the current one. The text is kept here and put back afterwards.
        const QString text = cbxArchiveName->currentText();
        QStringList names;
        site->FillWithBackupFilenameMRU(names);
        cbxArchiveName->clear();
        cbxArchiveName->addItems(names);
        cbxArchiveName->setEditText(text);
        // The callback is optional. Without it, or when it returns an empty name, the check box is
        // hidden.
        const QString version = FActiveVersion ? FActiveVersion() : QString();
        chkExcludeGitFromBackup->setText(FormatText(
            _("Backup only the active version \"%s\" and exclude all versioning information from "
              "the backup"),
            version));
        // Cleared on every visit, so leaving out the versioning data has to be chosen anew;
        // RunBackup reads the box even when it is hidden.
        chkExcludeGitFromBackup->setChecked(false);
        chkExcludeGitFromBackup->setVisible(!version.isEmpty());
    }
    // Called by hand once FUpdating is false again, so that the name shown is stored in the site
    // and the comment of an archive of that name is loaded.
    cbxArchiveNameChange();
    RefreshRestoreLocation();
    // Waits for the next turn of the event loop, so the focus is set after the work of showing the
    // page. With the combo box as context, the call is dropped if the box is destroyed first.
    QTimer::singleShot(0, cbxArchiveName, [this] { cbxArchiveName->setFocus(); });
    lblTotalProgressBk->hide();
    pgbTotalBk->hide();
    sbtDoBackup->show();
    CardPanelBackup->setCurrentWidget(cpnlBackupStatus);
}

// The caption set here is more than display: sbtDoBackupClick reads the target folder back from
// it. It must therefore stay the bare path, or a text that is no folder.
void TQxSiteBackup::RefreshRestoreLocation()
{
    const TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    const QString folder = site->WgaBackupFolder();
    const QString shown = QFileInfo(folder).isDir() ? folder : _("<not defined yet>");
    sbtBrowseBackupFolder->setText(shown);
    // The whole folder must show: a flat button does not widen itself for its new caption.
    sbtBrowseBackupFolder->setMinimumWidth(
        sbtBrowseBackupFolder->fontMetrics().horizontalAdvance(shown) +
        sbtBrowseBackupFolder->iconSize().width() + 24);
}

// An empty result from the dialog changes nothing. Otherwise the site takes the folder and is
// marked modified before FAfterFolderChange runs, so the callback already sees the new value.
void TQxSiteBackup::sbtBrowseBackupFolderClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    const QString folder =
        SelectFolder(this, _("Choose a backup folder"), u"dlgBrowseBackupFolder"_s);
    if (folder.isEmpty())
        return;
    site->SetWgaBackupFolder(folder);
    site->SetModified(true);
    if (FAfterFolderChange)
        FAfterFolderChange();
    RefreshRestoreLocation();
}

// Stores the name unless code is filling the field, then looks for an archive of that name. If one
// exists, its comment replaces the one shown.
void TQxSiteBackup::cbxArchiveNameChange()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site)
        return;
    const QString name = cbxArchiveName->currentText();
    if (!FUpdating)
        site->SetLastArchiveName(name);
    // The folder "D:/Backups" and the name "Shop" give "D:/Backups/Shop.wga", the same pattern
    // sbtDoBackupClick writes to.
    const QString archive = WithSlash(site->WgaBackupFolder()) + name + u".wga"_s;
    if (name.isEmpty() || !QFileInfo(archive).isFile())
        return;
    // A file of that name that is no archive keeps the comment typed.
    try {
        // Setting the text runs mmoArchiveCommentChange, so outside of an update the archive's
        // comment also becomes the site's.
        mmoArchiveComment->setPlainText(GetZipComment(archive));
    } catch (const std::exception &) {
    }
}

// bCaption is true when the password may have changed, and then both caption and colour are set.
// After a comment edit it is false and the colour alone is looked at. Example: with the password
// "abc" and an empty comment the label is red; the first visible character typed into the comment
// turns it back to the normal colour. Blanks alone count as empty in both fields.
void TQxSiteBackup::RefreshCommentLabel(bool bCaption)
{
    const bool bPassword = !edtArchivePassword->text().trimmed().isEmpty();
    if (bCaption)
        lblBackupComment->setText(
            bPassword ? _("Recommended comment to help you remember your password if you forget it")
                      : _("Backup comment (optional)"));
    // Without a password the colour does not depend on the comment, and the last password change
    // has already set the normal one.
    if (!bPassword && !bCaption)
        return;
    QPalette palette = lblBackupComment->palette();
    // Taken from the style and not from the label, whose own palette may still hold the red of an
    // earlier call.
    const QColor text = style()->standardPalette().color(QPalette::WindowText);
    palette.setColor(
        QPalette::WindowText,
        bPassword && mmoArchiveComment->toPlainText().trimmed().isEmpty() ? QColor(Qt::red) : text);
    lblBackupComment->setPalette(palette);
}

// The label follows the field even while code fills it; storing the password is what FUpdating
// holds back. RunBackup later takes the password from the site, so this copy must be kept up to
// date.
void TQxSiteBackup::edtArchivePasswordChange()
{
    RefreshCommentLabel(true);
    if (FUpdating)
        return;
    if (TQxSite *site = QxMainServices().FCurrentSite)
        site->SetArchivePassword(edtArchivePassword->text());
}

// Passes false because the caption depends on the password, not on the comment.
void TQxSiteBackup::mmoArchiveCommentChange()
{
    RefreshCommentLabel(false);
    if (FUpdating)
        return;
    if (TQxSite *site = QxMainServices().FCurrentSite)
        site->SetArchiveComment(mmoArchiveComment->toPlainText());
}

// Changes how the password is displayed and remembers the choice in the site; the password itself
// is untouched.
void TQxSiteBackup::chkHideArchivePasswordClick()
{
    if (FUpdating)
        return;
    QScopedValueRollback updating(FUpdating, true);
    const bool bHide = chkHideArchivePassword->isChecked();
    edtArchivePassword->setEchoMode(bHide ? QLineEdit::Password : QLineEdit::Normal);
    if (TQxSite *site = QxMainServices().FCurrentSite)
        site->SetHideArchivePassword(bHide);
}

void TQxSiteBackup::SetDetailsColour(const QColor &colour)
{
    QPalette palette = lblBackupStatusDetails->palette();
    palette.setColor(QPalette::WindowText, colour);
    lblBackupStatusDetails->setPalette(palette);
}

// Returns an empty string on success and the error text otherwise. Needs a current site, which
// sbtDoBackupClick has checked. It may also throw, and the caller turns that into an error text as
// well.
QString TQxSiteBackup::RunBackup(const QString &archive)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    // Each run writes its own temporary archive: two windows backing up into one folder must not
    // write into the same file.
    const QString temporary = ExtractFilePath(archive) + u"_temp-"_s +
                              QUuid::createUuid().toString(QUuid::Id128) + u".zip"_s;
    // Removes a partial file after an error, an exception or a failed rename. After a successful
    // rename the temporary name no longer exists and there is nothing left to remove.
    const auto cleanup = qScopeGuard([&] { QFile::remove(temporary); });
    const QString exclusions =
        chkExcludeGitFromBackup->isChecked() ? u"\\.git;.gitignore"_s : QString();
    const QString error = TQxSite::BackupSite(
        temporary, mmoArchiveComment->toPlainText(), site->FDirRoot, exclusions,
        [this](double progress, bool &) { OnZFBackupProgress(progress); }, {},
        site->ArchivePassword());
    if (!error.isEmpty())
        return error;
    // One rename puts the new archive in the place of an older one: there is never a moment
    // without a complete archive of that name.
    std::error_code failure;
    // The overload with an error code reports a failure there instead of throwing, so the message
    // can name the archive.
    std::filesystem::rename(QFile::encodeName(temporary).toStdString(),
                            QFile::encodeName(archive).toStdString(), failure);
    if (failure)
        return FormatText(_("The backup file %s could not be written."), archive) + u' ' +
               QString::fromLocal8Bit(failure.message());
    return {};
}

// Runs every check and question before anything is saved or written, so each early return leaves
// the site and an older archive as they were. From then on, success and failure both end on the
// result card.
void TQxSiteBackup::sbtDoBackupClick()
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site || FBackingUp)
        return;
    const QString name = cbxArchiveName->currentText();
    // Blanks alone are refused, but a name with other characters is used untrimmed.
    if (name.trimmed().isEmpty()) {
        qxMessageDlg(_("Please enter a name for your backup file."), mtCustom,
                     TQxMsgDlgButtons::OK);
        cbxArchiveName->setFocus();
        return;
    }
    // Catches what the key filter does not see, such as a pasted name.
    if (HoldsReservedCharacter(name)) {
        qxMessageDlg(_("A backup name can't contain these characters :") + u"\r\n"_s +
                         BackupNameReservedCharacters(),
                     mtCustom, TQxMsgDlgButtons::OK);
        cbxArchiveName->setFocus();
        return;
    }
    // Read from the button's caption. When no folder is set it holds the "not defined yet" text,
    // which is no directory and so leads to the message below.
    const QString folder = WithSlash(sbtBrowseBackupFolder->text());
    if (!QFileInfo(folder).isDir()) {
        qxMessageDlg(_("Please select a destination folder by clicking the 'Browse' button"),
                     mtInformation, TQxMsgDlgButtons::OK);
        return;
    }
    if (FMainForm.imgWebPConvert && FMainForm.imgWebPConvert->isVisible()) {
        const QString hint = FMainForm.imgWebPConvert->toolTip();
        const qsizetype open = hint.indexOf(u'(');
        const qsizetype close = hint.indexOf(u')', open + 1);
        // Takes the part of the tool tip between the parentheses: in "Converting (12/40)" they
        // stand at 11 and 17, so mid(12, 5) gives "12/40". Without a matching pair the result is
        // empty and the %s in the question disappears.
        const QString done =
            open >= 0 && close > open ? hint.mid(open + 1, close - open - 1) : QString();
        QString question = site->GetAdviceMsg(17, false, false);
        question.replace(u"%s"_s, done);
        if (qxMessageDlg(question, mtCustom, TQxMsgDlgButtons::YesNo) != mrYes)
            return;
    }
    const QString archive = folder + name + u".wga"_s;
    // Yes is the one answer that goes on; No and Cancel both give up the backup. The saving itself
    // waits until the question about an existing archive has been answered too.
    if (site->Modified() &&
        qxMessageDlg(FormatText(_("Before making a backup of %s, you have to save your "
                                  "changes.\r\n\r\nDo you want to save your changes now ?"),
                                site->Name()),
                     mtCustom, TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    if (QFileInfo::exists(archive) &&
        qxMessageDlg(FormatText(_("The backup \"%s\" already exists and will be erased and "
                                  "replaced.\r\n\r\nDo you want to continue ?"),
                                name),
                     mtWarning, TQxMsgDlgButtons::YesNoCancel) != mrYes)
        return;
    // A backup of a site that could not be saved would not hold what the user sees.
    if (!FMainForm.SaveSite(true))
        return;

    // Makes a further click return at the top of this method while the backup runs. The flag is
    // reset on every way out.
    QScopedValueRollback busy(FBackingUp, true);
    CardPanelBackup->setCurrentWidget(cpnlBackupStatus);
    // Undoes the red that a failed earlier run left on the details label.
    SetDetailsColour(style()->standardPalette().color(QPalette::WindowText));
    if (site->HostConfigured() && site->UseIServiceData() && site->ISAutoBackup()) {
        try {
            site->IS_BackupData(false, false);
        } catch (const std::exception &) {
            // The backup of the site matters more than the latest server data.
        }
    }
    // The progress bar and label take the button's place during the run; the end of this method
    // swaps them back.
    sbtDoBackup->hide();
    lblTotalProgressBk->show();
    pgbTotalBk->show();
    QString error;
    {
        // Blocks input to the main window while its site is being read. The guard enables it again
        // at the end of this block, even if an exception passes through.
        FMainForm.setEnabled(false);
        TNKWaitCursor wait;
        const auto enable = qScopeGuard([this] { FMainForm.setEnabled(true); });
        try {
            // Returned errors and standard exceptions end up in the same variable, so a single
            // test below decides between failure and success.
            error = RunBackup(archive);
        } catch (const std::exception &e) {
            error = QString::fromUtf8(e.what());
        }
    }
    if (!error.isEmpty()) {
        QApplication::beep();
        SetDetailsColour(Qt::red);
        lblStatusTitleBk->setText(_("An error occurred. Backup aborted."));
        lblBackupStatusDetails->setText(error);
    } else {
        lblStatusTitleBk->setText(_("Backup successfully created."));
        lblBackupStatusDetails->setText(
            FormatText(_("Your backup \"%s\" has been successfully created."), name));
        // The date is set once the archive is in place, so a failed run does not change it. The
        // second save then writes it to the site's files; the archive just made does not contain
        // it.
        QxSettings::Set(*site, TQxSite::kRowLastBackupDate, Now());
        FMainForm.SaveSite(true);
    }
    CardPanelBackup->setCurrentWidget(cpnlBackupEnd);
    sbtDoBackup->show();
    lblTotalProgressBk->hide();
    pgbTotalBk->hide();
}

// Returns to the form with its fields as they were, ready for another run.
void TQxSiteBackup::btnBackupEndClick()
{
    CardPanelBackup->setCurrentWidget(cpnlBackupStatus);
}

// Expects a percentage, as both bars run from 0 to 100. The value is rounded, 41.6 to 42, and a
// negative result is ignored.
void TQxSiteBackup::OnZFBackupProgress(double Progress)
{
    const int p = qRound(Progress);
    if (p < 0)
        return;
    if (pgbCurrentBackup->property("Tag").toInt() > 0) {
        SetProgressPosition(pgbCurrentBackup, p);
        return;
    }
    SetProgressPosition(pgbTotalBk, p);
    QString text = _("Backuping your site...%d %%");
    // The text is a printf pattern filled in by hand: for 42, "%d %%" becomes "42 %%" and then "42
    // %".
    text.replace(u"%d"_s, QString::number(p)).replace(u"%%"_s, u"%"_s);
    lblTotalProgressBk->setText(FixBackupWording(text));
    // Draws at once instead of waiting for the event loop, to which this thread does not return
    // until the backup is done.
    lblTotalProgressBk->repaint();
}
