/*
 * Drives the backup page of the site home through its own widgets and checks the archives, texts
 * and site flags that result. The fixture opens a saved site in a main window, gives it an empty
 * backup folder and shows the backup page. A test then fills in the fields, queues an answer for a
 * message box it expects and clicks the backup button. Answers have to be queued before the click,
 * because the boxes open and close while the click runs. Outcomes are read back from the backup
 * folder, the zip entries and comment, and the labels of the page.
 */
#include "steps/sites/fqxSiteBackup.h"

#include "SharedUni/sNKZipUnzip.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/sites/fqxMainFrameSiteProps.h"

#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/SiteFixture.h"
#include "support/SiteHomeFixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace fqxSiteBackup_test {

using namespace Qt::StringLiterals;

namespace {
// The main window with the site home on its backup page, a saved site "site" open and an empty
// backup folder chosen.
class SiteBackupPageTest : public SiteTest
{
protected:
    // The folder is stored in the site and saved before the page is shown, and the last check
    // proves that the page took it from there. An ASSERT that fails here ends SetUp early; the
    // test body is then skipped but TearDown still runs, possibly without a form.
    void SetUp() override
    {
        SiteTest::SetUp();
        openTopics(u"<topic uid=\"a\"><title>Home</title></topic>"_s, u"<title>Bakery</title>"_s);
        WriteBytes(siteDir() + u"/Data/picture.jpg"_s, QByteArray(4000, 'j'));
        form = MakeSiteHomeWindow(frame);
        ASSERT_NE(frame, nullptr);
        page = frame->SiteBackup;
        ASSERT_NE(page, nullptr);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        // The folder has to exist on disk, because the page treats a chosen folder that is missing
        // as no choice.
        QDir().mkpath(backupDir());
        site()->SetWgaBackupFolder(backupDir());
        ASSERT_TRUE(form->SaveSite(true));
        form->GotoFrame(20, 0);
        frame->nklBackup->click();
        ASSERT_EQ(frame->tabWebsiteSummary->currentWidget(), frame->tabBackup);
        ASSERT_EQ(page->sbtBrowseBackupFolder->text(), backupDir());
    }
    // Leftover answers go first: their lambdas hold this fixture and would otherwise meet a dialog
    // of the closing window or of a later test. The window is closed and destroyed before the base
    // fixture takes down the site it shows.
    void TearDown() override
    {
        ClearModalAnswers();
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(20, {});
        SiteTest::TearDown();
    }
    // Looks the site up anew at each call, so a test sees the site that is current at that moment.
    static TQxSite *site() { return QxMainServices().FCurrentSite; }
    // The trailing slash is part of the value: file names are appended straight to it, and the
    // page's text is compared with it slash included.
    QString backupDir() const { return filePath(u"usbkey"_s) + u'/'; }
    // Answers the next message box with the button given, keeping its text.
    void answer(QMessageBox::StandardButton button)
    {
        // Runs later, when the dialog opens. The text is kept before the button is looked up, so a
        // box that lacks the button still leaves its text in messages. A dialog that is not a
        // message box makes the cast to a reference throw.
        QueueModalAnswer([this, button](QDialog &dialog) {
            auto &box = dynamic_cast<QMessageBox &>(dialog);
            messages << box.text();
            ASSERT_NE(box.button(button), nullptr) << box.text().toStdString();
            box.button(button)->click();
        });
    }
    // Sends key presses, so whatever the field does to typed input takes effect. Tests that need a
    // name to arrive unfiltered use setEditText instead.
    void typeName(const QString &name)
    {
        page->cbxArchiveName->lineEdit()->clear();
        QTest::keyClicks(page->cbxArchiveName->lineEdit(), name);
    }
    // Hidden files are listed too, so a leftover temporary file shows up even when its name starts
    // with a dot. The list comes sorted by name, which the comparisons with a whole list rely on.
    QStringList backupFiles() const
    {
        return QDir(backupDir()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // The fixture owns the window; frame and page are plain pointers obtained through it and must
    // not be used after form.reset().
    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameSiteProps *frame = nullptr;
    TQxSiteBackup *page = nullptr;
    // Texts of the answered boxes in the order they appeared. A test with several rounds clears
    // the list before each one.
    QStringList messages;
};
} // namespace

// A refusal has to show exactly one box and change neither folder nor card. The rows share one
// window, so the end of the loop undoes what a row's preparation changed.
TEST_F(SiteBackupPageTest, Refusals_LeaveNoFileAndSayWhy)
{
    struct TCase
    {
        const char *what;
        // Put into the field with setEditText, which lets the row with "my:backup" get a reserved
        // character past the typing filter.
        QString name;
        // Prepares the case and queues the answers it needs.
        std::function<void()> prepare;
        // The full text expected in the box. An empty value means that the row checks for a
        // fragment instead.
        QString message;
    };
    const QString existing = u"The backup \"mine\" already exists and will be erased and "
                             "replaced.\n\nDo you want to continue ?"_s;
    const std::vector<TCase> cases = {
        {"blank name", u"   "_s, [this] { answer(QMessageBox::Ok); },
         u"Please enter a name for your backup file."_s},
        {"reserved character", u"my:backup"_s, [this] { answer(QMessageBox::Ok); },
         u"A backup name can't contain these characters :\n/ \\ : * ? \" < > |"_s},
        {"missing folder", u"mine"_s,
         [this] {
             // Just the text on the button changes, while the folder stored in the site stays the
             // same, so the refusal shows that the page goes by the displayed folder.
             page->sbtBrowseBackupFolder->setText(filePath(u"unplugged"_s));
             answer(QMessageBox::Ok);
         },
         u"Please select a destination folder by clicking the 'Browse' button"_s},
        {"unsaved changes not saved", u"mine"_s,
         [this] {
             site()->SetModified(true);
             answer(QMessageBox::No);
         },
         u"Before making a backup of Bakery, you have to save your changes.\n\nDo you want to "
         "save your changes now ?"_s},
        {"existing archive kept", u"mine"_s,
         [this] {
             WriteBytes(backupDir() + u"mine.wga"_s, "older backup");
             answer(QMessageBox::No);
         },
         existing},
        {"WebP copies unfinished", u"mine"_s,
         [this] {
             // The counts travel from this tool tip into the question: "WebP files (3/10) in
             // progress" has to come out as "(only 3/10 done)".
             form->imgWebPConvert->setToolTip(u"WebP files (3/10) in progress"_s);
             form->imgWebPConvert->show();
             answer(QMessageBox::No);
         },
         QString()},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // Removes the archive written by the row "existing archive kept". Left in place, it would
        // raise the overwrite question in the next row as well, and the count of one message would
        // fail.
        QFile::remove(backupDir() + u"mine.wga"_s);
        page->cbxArchiveName->setEditText(c.name);
        c.prepare();
        const QStringList before = FileTree(siteDir());
        page->sbtDoBackup->click();
        // No pending answer means that the expected box did open; the single message below means
        // that no second one was answered.
        EXPECT_EQ(PendingModalAnswers(), 0);
        ASSERT_EQ(messages.size(), 1);
        if (c.message.isEmpty()) {
            EXPECT_TRUE(messages.first().contains(u"(only 3/10 done)"_s))
                << messages.first().toStdString();
        } else {
            EXPECT_EQ(messages.first(), c.message);
        }
        // The one row that starts with an archive must end with that same archive, its content
        // included; the other rows must leave the folder empty.
        const QStringList expected = QString::fromUtf8(c.what) == u"existing archive kept"_s
                                         ? QStringList{u"mine.wga"_s}
                                         : QStringList{};
        EXPECT_EQ(backupFiles(), expected);
        if (!expected.isEmpty()) {
            EXPECT_EQ(ReadBytes(backupDir() + u"mine.wga"_s), "older backup");
        }
        EXPECT_EQ(FileTree(siteDir()), before);
        EXPECT_EQ(page->CardPanelBackup->currentWidget(), page->cpnlBackupStatus);
        form->imgWebPConvert->hide();
        site()->SetModified(false);
        page->sbtBrowseBackupFolder->setText(backupDir());
    }
}

// The typed text alternates ten letters with the nine reserved characters. The letters alone
// remain, and the site receives the filtered name, not the raw input.
TEST_F(SiteBackupPageTest, TypedReservedCharactersNeverReachTheName)
{
    typeName(u"a/b\\c:d*e?f\"g<h>i|j"_s);
    EXPECT_EQ(page->cbxArchiveName->currentText(), u"abcdefghij"_s);
    EXPECT_EQ(site()->LastArchiveName(), u"abcdefghij"_s);
}

TEST_F(SiteBackupPageTest, ChoosingAnExistingNameLoadsItsComment)
{
    // BackupSite returns an error text, so an empty string means success. The archive made here
    // carries the comment that the page should find.
    ASSERT_EQ(TQxSite::BackupSite(backupDir() + u"monday.wga"_s, u"before the redesign"_s,
                                  siteDir(), QString(), {}, {}, QString()),
              QString());
    WriteBytes(backupDir() + u"broken.wga"_s, "no archive");
    QTest::keyClicks(page->mmoArchiveComment, u"typed"_s);

    // The unreadable archive comes first, while the box still holds "typed": a file without a
    // readable comment must not wipe the user's words. The name "monday" then replaces them with
    // the stored comment.
    typeName(u"broken"_s);
    EXPECT_EQ(page->mmoArchiveComment->toPlainText(), u"typed"_s);
    typeName(u"monday"_s);
    EXPECT_EQ(page->mmoArchiveComment->toPlainText(), u"before the redesign"_s);
}

TEST_F(SiteBackupPageTest, APasswordWithoutCommentTurnsTheLabelRed)
{
    // The normal colour depends on the palette in use, so it is read before the label turns red
    // and compared again later.
    const QColor normal = page->lblBackupComment->palette().color(QPalette::WindowText);
    EXPECT_EQ(page->lblBackupComment->text(), u"Backup comment (optional)"_s);
    EXPECT_EQ(page->edtArchivePassword->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(page->edtArchivePassword->toolTip().contains(u"casual readers"_s));

    QTest::keyClicks(page->edtArchivePassword, u"s3cret"_s);
    EXPECT_EQ(page->lblBackupComment->text(),
              u"Recommended comment to help you remember your password if you forget it"_s);
    EXPECT_EQ(page->lblBackupComment->palette().color(QPalette::WindowText), QColor(Qt::red));
    EXPECT_EQ(site()->ArchivePassword(), u"s3cret"_s);

    // A comment brings the normal colour back while the password is still set, so the warning
    // depends on both fields together.
    QTest::keyClicks(page->mmoArchiveComment, u"the cat"_s);
    EXPECT_EQ(page->lblBackupComment->palette().color(QPalette::WindowText), normal);
    EXPECT_EQ(site()->ArchiveComment(), u"the cat"_s);

    // Unticking "Hide" shows the password and is remembered.
    page->chkHideArchivePassword->click();
    EXPECT_EQ(page->edtArchivePassword->echoMode(), QLineEdit::Normal);
    // The tick box writes through to the site, which is how the choice outlasts the page.
    EXPECT_FALSE(site()->HideArchivePassword());

    page->edtArchivePassword->clear();
    EXPECT_EQ(page->lblBackupComment->text(), u"Backup comment (optional)"_s);
}

TEST_F(SiteBackupPageTest, ProgressShowsRoundedPercentAndIgnoresNegativeValues)
{
    // The value 41.6 is rounded, not cut, so both the label and the bar show 42. The call with -3
    // after it must leave both as they were.
    page->OnZFBackupProgress(41.6);
    EXPECT_EQ(page->lblTotalProgressBk->text(), u"Backing up your site...42 %"_s);
    EXPECT_EQ(page->pgbTotalBk->value(), 42);
    page->OnZFBackupProgress(-3);
    EXPECT_EQ(page->lblTotalProgressBk->text(), u"Backing up your site...42 %"_s);
    EXPECT_EQ(page->pgbTotalBk->value(), 42);

    // During a backup of several sites only the bar of the site under way moves.
    page->pgbCurrentBackup->setProperty("Tag", 1);
    // With the Tag property of pgbCurrentBackup at 1, the 70 goes to that bar and the total stays
    // at the 42 of the earlier call.
    page->OnZFBackupProgress(70);
    EXPECT_EQ(page->pgbCurrentBackup->value(), 70);
    EXPECT_EQ(page->pgbTotalBk->value(), 42);
}

TEST_F(SiteBackupPageTest, BackupWritesTheArchiveAndShowsTheResult)
{
    // Another window's backup under way in the same folder keeps its temporary archive.
    WriteBytes(backupDir() + u"_temp.zip"_s, "another window");
    QTest::keyClicks(page->edtArchivePassword, u"pw"_s);
    QTest::keyClicks(page->mmoArchiveComment, u"my pet"_s);
    // A name of blanks alone is refused, but blanks around other text are accepted and kept, here
    // one on either side.
    page->cbxArchiveName->setEditText(u" week 1 "_s);
    page->sbtDoBackup->click();
    EXPECT_EQ(PendingModalAnswers(), 0);

    // The blanks around the name stay in the file name; no temporary archive is left.
    const QString archive = backupDir() + u" week 1 .wga"_s;
    // The space sorts before the underscore, which gives the order of this list.
    EXPECT_EQ(backupFiles(), (QStringList{u" week 1 .wga"_s, u"_temp.zip"_s}));
    EXPECT_EQ(ReadBytes(backupDir() + u"_temp.zip"_s), "another window");
    EXPECT_EQ(GetZipComment(archive), u"my pet"_s);
    // Entry names are relative to the site folder: the document lies at the root of the archive
    // and the picture below Data.
    EXPECT_TRUE(GetZipEntryNames(archive).contains(u"site13.xml"_s));
    EXPECT_TRUE(GetZipEntryNames(archive).contains(u"Data/picture.jpg"_s));
    EXPECT_EQ(page->CardPanelBackup->currentWidget(), page->cpnlBackupEnd);
    EXPECT_EQ(page->lblStatusTitleBk->text(), u"Backup successfully created."_s);
    EXPECT_EQ(page->lblBackupStatusDetails->text(),
              u"Your backup \" week 1 \" has been successfully created."_s);
    // The backup records its date in the site's settings, yet the site must not count as modified
    // afterwards, or closing it would ask about changes the user did not make.
    EXPECT_TRUE(
        QxSettings::IsStored(*site(), QxSettings::SiteBase(*site()), TQxSite::kRowLastBackupDate));
    EXPECT_FALSE(site()->Modified());
    EXPECT_TRUE(form->isEnabled());
    // isHidden reads the widget's own flag, so the result does not depend on which card is in
    // front after the backup.
    EXPECT_FALSE(page->sbtDoBackup->isHidden());
    EXPECT_TRUE(page->pgbTotalBk->isHidden());

    // The password opens the archive.
    const QString out = filePath(u"out"_s);
    // Counts the password requests. The first call answers "pw" with skip false; a second call
    // would make asked 2 and set skip, which ends the requests if the password were refused. A
    // final count of 1 shows that the first answer was accepted.
    int asked = 0;
    EXPECT_EQ(UnzipFiles(archive, out, {}, {}, u"*.*"_s,
                         [&asked](const QString &, QString &password, bool &skip) {
                             password = u"pw"_s;
                             skip = ++asked > 1;
                         }),
              QString());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(ReadBytes(out + u"/Data/picture.jpg"_s), QByteArray(4000, 'j'));

    // The result card stays until this button is clicked, and then the status card returns for
    // another backup.
    page->btnBackupEnd->click();
    EXPECT_EQ(page->CardPanelBackup->currentWidget(), page->cpnlBackupStatus);
}

TEST_F(SiteBackupPageTest, AFailedBackupKeepsTheOlderArchive)
{
    WriteBytes(backupDir() + u"mine.wga"_s, "older backup");
    // A picture that does not compress: its archive cannot fit the space left, the site
    // document still does.
    QByteArray noise(300000, 0);
    // The fixed seed gives the same bytes on every run. The range is counted in 32-bit values, so
    // 300000 bytes make 75000 of them.
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
    WriteBytes(siteDir() + u"/Data/big.jpg"_s, noise);
    page->cbxArchiveName->setEditText(u"mine"_s);
    // The user agrees to replace the older archive, so its survival below is due to the failed
    // write and not to a refusal.
    answer(QMessageBox::Yes);
    {
        // The limit ends with this block, so it covers the backup click and not the checks that
        // follow.
        ScopedFileSizeLimit full(100000);
        page->sbtDoBackup->click();
    }
    EXPECT_EQ(page->lblStatusTitleBk->text(), u"An error occurred. Backup aborted."_s);
    EXPECT_TRUE(page->lblBackupStatusDetails->text().startsWith(u"ERROR : insufficient disk"_s))
        << page->lblBackupStatusDetails->text().toStdString();
    EXPECT_EQ(page->lblBackupStatusDetails->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Comparing the whole list also proves that the aborted backup leaves no partial or temporary
    // file behind.
    EXPECT_EQ(backupFiles(), QStringList{u"mine.wga"_s});
    EXPECT_EQ(ReadBytes(backupDir() + u"mine.wga"_s), "older backup");
    EXPECT_TRUE(form->isEnabled());
}

TEST_F(SiteBackupPageTest, WithVersioningTheActiveVersionAloneCanBeBackedUp)
{
    // Two plain files stand for the versioning data; the name of the active version comes from the
    // FActiveVersion hook set below, so no real repository is needed.
    WriteBytes(siteDir() + u"/.git/HEAD"_s, "ref: refs/heads/main\n");
    WriteBytes(siteDir() + u"/.gitignore"_s, "Preview/\n");
    // Without versioning the box stays hidden.
    EXPECT_TRUE(page->chkExcludeGitFromBackup->isHidden());

    page->FActiveVersion = [] { return u"main"_s; };
    // The box is brought up to date when the page is shown, so the test leaves the page and comes
    // back after setting the hook.
    frame->nklGeneral->click();
    frame->nklBackup->click();
    ASSERT_FALSE(page->chkExcludeGitFromBackup->isHidden());
    EXPECT_EQ(page->chkExcludeGitFromBackup->text(),
              u"Backup only the active version \"main\" and exclude all versioning information "
              "from the backup"_s);
    EXPECT_FALSE(page->chkExcludeGitFromBackup->isChecked());

    page->cbxArchiveName->setEditText(u"all"_s);
    page->sbtDoBackup->click();
    // Closes the result card of the first backup so that the second one starts from the status
    // card.
    page->btnBackupEnd->click();
    page->chkExcludeGitFromBackup->click();
    page->cbxArchiveName->setEditText(u"active"_s);
    page->sbtDoBackup->click();
    EXPECT_EQ(PendingModalAnswers(), 0);

    const QStringList all = GetZipEntryNames(backupDir() + u"all.wga"_s);
    EXPECT_TRUE(all.contains(u".git/HEAD"_s));
    EXPECT_TRUE(all.contains(u".gitignore"_s));
    const QStringList active = GetZipEntryNames(backupDir() + u"active.wga"_s);
    EXPECT_TRUE(active.contains(u"site13.xml"_s));
    // The prefix covers the folder entry .git/HEAD as well as the file .gitignore.
    for (const QString &entry : active)
        EXPECT_FALSE(entry.startsWith(u".git"_s)) << entry.toStdString();

    // Each showing of the page unticks the box again.
    frame->nklGeneral->click();
    frame->nklBackup->click();
    EXPECT_FALSE(page->chkExcludeGitFromBackup->isChecked());
}

TEST_F(SiteBackupPageTest, ChoosingAFolderStoresItAndMarksTheSite)
{
    const QString other = filePath(u"disk2"_s) + u'/';
    QDir().mkpath(other);
    QString caption;
    // The lambda runs during the click below, while caption is still alive. The dialog is accepted
    // through QDialog because accept is protected in QFileDialog; the virtual call still reaches
    // the file dialog's own version.
    QueueModalAnswer([&caption, other](QDialog &dialog) {
        auto &files = dynamic_cast<QFileDialog &>(dialog);
        caption = files.windowTitle();
        files.setDirectory(other);
        static_cast<QDialog &>(files).accept();
    });
    page->sbtBrowseBackupFolder->click();
    EXPECT_EQ(caption, u"Choose a backup folder"_s);
    EXPECT_EQ(site()->WgaBackupFolder(), other);
    EXPECT_EQ(page->sbtBrowseBackupFolder->text(), other);
    EXPECT_TRUE(site()->Modified());

    // A folder gone since shows as not defined.
    QDir(other).removeRecursively();
    // Deleting the folder does not change the button by itself; this call makes the frame look at
    // the disk again.
    frame->RefreshRestoreLocation();
    EXPECT_EQ(page->sbtBrowseBackupFolder->text(), u"<not defined yet>"_s);
}

} // namespace fqxSiteBackup_test
