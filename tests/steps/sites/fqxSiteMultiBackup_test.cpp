/*
 * Drives the page that backs up several sites in one go through its real widgets: cells are typed
 * into, boxes ticked and the button clicked, then the results are read from the backup folder, the
 * site documents and the page's labels. The fixture opens one site and puts two more on the
 * recently used list, which gives the page three rows. Helpers find a row by its title, so the
 * tests need not fix the order. Two tests replace the page's FBackupSite callback, one to make a
 * site fail and one to watch the progress, and pass the other calls to the saved original.
 */
#include "steps/sites/fqxSiteMultiBackup.h"

#include "SharedUni/sNKZipUnzip.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxSiteLock.h"
#include "model/uqxSiteMultiBackup.h"
#include "steps/sites/fqxMainFrameSiteProps.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/SiteHomeFixture.h"
#include "support/TestPaths.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace fqxSiteMultiBackup_test {

using namespace Qt::StringLiterals;

namespace {
// The main window with the site home, the site "Bakery" open, and two more recently used sites
// "Alpha" and "Beta" in folders of their own; backups go to a folder of the test.
class SiteMultiBackupTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        openTopics(u"<topic uid=\"a\"><title>Home</title></topic>"_s, u"<title>Bakery</title>"_s);
        writeOtherSite(alphaFile(), u"Alpha"_s);
        writeOtherSite(betaFile(), u"Beta"_s);
        // Fills frame as well as returning the window, hence the check of frame right after it.
        form = MakeSiteHomeWindow(frame);
        ASSERT_NE(frame, nullptr);
        page = frame->SiteMultiBackup;
        ASSERT_NE(page, nullptr);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        // The rows follow the recently used list, so both files are added before the page is
        // brought up below. The row check at the end of SetUp confirms that Alpha arrived.
        QxMainServices().AddToMRU(betaFile());
        QxMainServices().AddToMRU(alphaFile());
        QDir().mkpath(backupDir());
        QxMainServices().FCurrentSite->SetWgaBackupFolder(backupDir());
        // Saving leaves the open site without pending changes. A modified site that is ticked
        // brings up a question, which most tests here do not queue an answer for.
        ASSERT_TRUE(form->SaveSite(true));
        form->GotoFrame(20, 0);
        frame->nklBackup->click();
        ASSERT_EQ(frame->tabWebsiteSummary->currentWidget(), frame->tabBackup);
        // The tab of several sites, as the user picks it beside the current site's.
        auto *tabs = frame->tabBackup->findChild<QTabWidget *>(u"pgcBackupType"_s);
        ASSERT_NE(tabs, nullptr);
        QWidget *multiple = tabs->findChild<QWidget *>(u"tabMultipleSites"_s);
        ASSERT_NE(multiple, nullptr);
        // tabRect answers in the tab bar's own coordinates, so the click is sent to the bar and
        // not to the tab widget.
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {},
                          tabs->tabBar()->tabRect(tabs->indexOf(multiple)).center());
        ASSERT_EQ(tabs->currentWidget(), multiple);
        ASSERT_GE(row(u"Alpha"_s), 0);
    }
    void TearDown() override
    {
        // An answer left in the queue by a failed test must not reach a dialog of a later one.
        ClearModalAnswers();
        // Google Test runs TearDown even after a failed assertion in SetUp, so the window may not
        // be there.
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(20, {});
        SiteTest::TearDown();
    }
    QString alphaFile() const { return filePath(u"alpha"_s) + u"/site13.xml"_s; }
    QString betaFile() const { return filePath(u"beta"_s) + u"/site13.xml"_s; }
    // Ends with a slash, so archive names can be appended directly.
    QString backupDir() const { return filePath(u"backups"_s) + u'/'; }
    // The document stores no archive name, password, comment or backup date. The name column then
    // starts as the title, which is why "Beta" is still there after a rejected edit.
    static void writeOtherSite(const QString &file, const QString &title)
    {
        WriteBytes(file, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general><lcid>1033"
                         "</lcid><title>" +
                             title.toUtf8() + "</title></general><topics></topics></site>");
    }
    int row(const QString &title) const
    {
        for (int i = 0; i < page->vstSites->topLevelItemCount(); ++i)
            if (page->vstSites->topLevelItem(i)->text(0) == title)
                return i;
        return -1;
    }
    // The title must be in the list: row gives -1 for an unknown one, topLevelItem then gives
    // null, and tick and ticked use the result unchecked.
    QTreeWidgetItem *item(const QString &title) const
    {
        return page->vstSites->topLevelItem(row(title));
    }
    void tick(const QString &title) { item(title)->setCheckState(0, Qt::Checked); }
    bool ticked(const QString &title) const { return item(title)->checkState(0) == Qt::Checked; }
    // Types into a cell as a user does: F2 on the selected cell, the text, Enter.
    QLineEdit *startEditing(const QString &title, int column)
    {
        page->vstSites->setCurrentItem(item(title), column);
        QTest::keyClick(page->vstSites, Qt::Key_F2);
        // The view makes its cell editor a child of the viewport. Null means that the cell did not
        // open for editing, which the first test expects of the title column.
        return page->vstSites->viewport()->findChild<QLineEdit *>();
    }
    void typeInto(const QString &title, int column, const QString &text)
    {
        QLineEdit *editor = startEditing(title, column);
        // A failed assertion leaves only this helper. The failure is recorded, but the calling
        // test goes on.
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view takes the typed text in a queued call.
        QCoreApplication::processEvents();
        // The view drops a closed editor with deleteLater, and processEvents leaves such deletions
        // pending. Without this line the next startEditing could find the old editor and take it
        // for a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The files of the backup folder.
    QStringList backups() const
    {
        // Hidden files are listed too, so leftovers show up. The sort is case-sensitive:
        // "Beta.wga" comes before "alpha-backup.wga", and "Alpha-0001.wga" before "Alpha.wga"
        // because '-' sorts before '.'.
        return QDir(backupDir()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    QString details() const { return page->lblBackupStatusDetails->text(); }

    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameSiteProps *frame = nullptr;
    TQxSiteMultiBackup *page = nullptr;
};
} // namespace

TEST_F(SiteMultiBackupTest, ThreeSitesGoIntoTheirArchivesAndTheOthersDocumentsAreSavedWithBackups)
{
    // Read before any typing, so the ".bak" comparison also fails if editing a cell had already
    // rewritten Alpha's document.
    const QByteArray alphaBefore = ReadBytes(alphaFile());
    typeInto(u"Alpha"_s, 1, u"alpha backup"_s);
    EXPECT_EQ(page->CellValue(row(u"Alpha"_s), 1), u"alpha-backup"_s);
    typeInto(u"Alpha"_s, 2, u"s3cret"_s);
    typeInto(u"Alpha"_s, 3, u"  weekly  "_s);
    EXPECT_EQ(page->CellValue(row(u"Alpha"_s), 3), u"weekly"_s);
    EXPECT_EQ(startEditing(u"Alpha"_s, 0), nullptr) << "the title is not edited here";
    // A name made only of reserved characters keeps the previous one.
    typeInto(u"Beta"_s, 1, u"*?"_s);
    EXPECT_EQ(page->CellValue(row(u"Beta"_s), 1), u"Beta"_s);

    const QByteArray bakeryBefore = ReadBytes(siteFile());
    page->chkAllSites->click();
    page->btnBackupAll->click();

    EXPECT_EQ(page->lblStatusTitleBk->text(), u"Backup successfully created."_s);
    EXPECT_TRUE(
        details().startsWith(u"Your backup has been successfully created\r\n3 Sites. Total : "_s))
        << details().toStdString();
    EXPECT_EQ(backups(), (QStringList{u"Bakery.wga"_s, u"Beta.wga"_s, u"alpha-backup.wga"_s}));
    // The archive can be listed as a zip and holds the document at its top level, without a folder
    // in front.
    EXPECT_TRUE(GetZipEntryNames(backupDir() + u"alpha-backup.wga"_s).contains(u"site13.xml"_s));
    for (const QString &title : {u"Alpha"_s, u"Beta"_s, u"Bakery"_s})
        EXPECT_FALSE(ticked(title)) << title.toStdString();
    EXPECT_FALSE(page->chkAllSites->isChecked());
    EXPECT_TRUE(page->pgbCurrentBackup->isHidden());

    // The other site's document went through its own save: the values are in, the document as it
    // was is kept beside it.
    EXPECT_EQ(ReadBytes(alphaFile() + u".bak"_s), alphaBefore);
    {
        // The current site is noted before a second TQxSite is made and put back right after, so
        // the checks below still read Bakery through FCurrentSite.
        TQxSite *const current = QxMainServices().FCurrentSite;
        TQxSite alpha(alphaFile(), false);
        QxMainServices().FCurrentSite = current;
        EXPECT_EQ(alpha.LastArchiveName(), u"alpha-backup"_s);
        EXPECT_EQ(alpha.ArchivePassword(), u"s3cret"_s);
        EXPECT_EQ(alpha.ArchiveComment(), u"weekly"_s);
        EXPECT_GT(QxSettings::Get(alpha, TQxSite::kRowLastBackupDate), 0.0);
    }
    EXPECT_FALSE(ReadBytes(alphaFile()).contains("s3cret")) << "the password is stored protected";
    EXPECT_EQ(QxMainServices().FCurrentSite->LastArchiveName(), u"Bakery"_s);
    EXPECT_FALSE(QxMainServices().FCurrentSite->Modified());
    // The open site was saved once with its values: its ".bak" is the document before the walk.
    EXPECT_EQ(ReadBytes(siteFile() + u".bak"_s), bakeryBefore);
}

TEST_F(SiteMultiBackupTest, AnExistingArchiveIsKeptUnlessOverwriteIsTicked)
{
    // These bytes are no zip. While they can be read back the old file is untouched; once the zip
    // listing works, at the end, it has been replaced.
    WriteBytes(backupDir() + u"Alpha.wga"_s, "older");
    tick(u"Alpha"_s);
    page->btnBackupAll->click();
    EXPECT_EQ(backups(), (QStringList{u"Alpha-0001.wga"_s, u"Alpha.wga"_s}));
    EXPECT_EQ(ReadBytes(backupDir() + u"Alpha.wga"_s), "older");
    // The stored name is the one of the list, not the file's.
    EXPECT_TRUE(ReadBytes(alphaFile()).contains("<lastarchivename>Alpha</lastarchivename>"));

    // A successful backup clears the tick, so each round has to set it again.
    tick(u"Alpha"_s);
    page->btnBackupAll->click();
    EXPECT_EQ(backups(), (QStringList{u"Alpha-0001.wga"_s, u"Alpha-0002.wga"_s, u"Alpha.wga"_s}));

    page->chkOverwriteBackups->click();
    tick(u"Alpha"_s);
    page->btnBackupAll->click();
    EXPECT_EQ(backups(), (QStringList{u"Alpha-0001.wga"_s, u"Alpha-0002.wga"_s, u"Alpha.wga"_s}));
    EXPECT_TRUE(GetZipEntryNames(backupDir() + u"Alpha.wga"_s).contains(u"site13.xml"_s));
}

TEST_F(SiteMultiBackupTest, ASiteOpenInAnotherWindowIsLeftAloneAndNamed)
{
    // Another program window holds the site open.
    QProcess otherWindow;
    otherWindow.start(TestSiteChild(), {u"lock"_s, alphaFile()});
    // Output may arrive in pieces, so the loop waits for a whole line, up to ten seconds at a
    // time.
    while (!otherWindow.canReadLine())
        ASSERT_TRUE(otherWindow.waitForReadyRead(10000)) << "the child did not take the lock";
    ASSERT_EQ(otherWindow.readLine().trimmed(), QByteArray("locked"));
    // Declared after the process, so it runs before the process object is destroyed, also when a
    // later assertion ends the test early.
    const auto stop = qScopeGuard([&otherWindow] {
        otherWindow.kill();
        otherWindow.waitForFinished(10000);
    });
    // Taken once the child holds the lock, so that anything the lock puts in the folder is in both
    // lists.
    const QStringList alphaTree = FileTree(filePath(u"alpha"_s));
    tick(u"Alpha"_s);
    tick(u"Beta"_s);
    page->btnBackupAll->click();

    EXPECT_EQ(backups(), QStringList{u"Beta.wga"_s});
    EXPECT_EQ(FileTree(filePath(u"alpha"_s)), alphaTree);
    EXPECT_TRUE(ticked(u"Alpha"_s));
    EXPECT_FALSE(ticked(u"Beta"_s));
    EXPECT_EQ(page->FSkippedSites, QStringList{u"Alpha"_s});
    // Two sites were ticked, but the count covers only the one that was backed up.
    EXPECT_TRUE(details().contains(u"1 Sites. Total : "_s)) << details().toStdString();
    EXPECT_TRUE(details().endsWith(u"open in another window: Alpha"_s)) << details().toStdString();
    EXPECT_TRUE(QFileInfo::exists(betaFile() + u".bak"_s));
}

TEST_F(SiteMultiBackupTest, AFailingSiteStopsTheWalkAndStaysTicked)
{
    // The list order is the recently used one: the site failing is the second of three.
    const QString failing = page->vstSites->topLevelItem(1)->text(0);
    const QString before = page->vstSites->topLevelItem(0)->text(0);
    const QString after = page->vstSites->topLevelItem(2)->text(0);
    // This is a copy. Calling page->FBackupSite from inside the replacement would call the
    // replacement itself without end.
    const auto backup = page->FBackupSite;
    page->FBackupSite = [&](const QString &archive, const QString &comment, const QString &folder,
                            const TZFOverallProgressEvent &progress, const QString &password) {
        // The callback is not given the title, so the site is recognised by the folder stored in
        // its row.
        if (folder == item(failing)->data(0, TQxSiteMultiBackup::FolderRole).toString()) {
            // Leaves a partial archive behind before reporting the error, so the file count at the
            // end shows that it was removed.
            WriteBytes(archive, "half");
            return u"ERROR : the disk went away"_s;
        }
        return backup(archive, comment, folder, progress, password);
    };
    page->chkAllSites->click();
    page->btnBackupAll->click();

    EXPECT_EQ(page->lblStatusTitleBk->text(), u"An error occurred. Backup aborted."_s);
    EXPECT_EQ(details(), u"ERROR : the disk went away"_s);
    EXPECT_FALSE(ticked(before));
    EXPECT_TRUE(ticked(failing));
    EXPECT_TRUE(ticked(after));
    EXPECT_EQ(backups().size(), 1) << backups().join(u' ').toStdString();
    EXPECT_FALSE(backups().join(u' ').contains(u"_temp"_s));
}

TEST_F(SiteMultiBackupTest, PasswordsAreMaskedUntilTheSwitchShowsThem)
{
    // Puts the password straight into Alpha's document, so the page has to read it from there
    // rather than from a typed cell.
    TQxMultiBackupEntry alpha{
        filePath(u"alpha"_s) + u'/', alphaFile(), u"Alpha"_s, u"Alpha"_s, u"hunter2"_s, QString()};
    ASSERT_EQ(UpdateOtherSiteBackupValues(alpha), TQxOtherSiteUpdate::Updated);
    // Leaving the backup tab and coming back makes the page show the value just stored.
    frame->nklGeneral->click();
    frame->nklBackup->click();

    EXPECT_FALSE(page->chkShowPasswords->isChecked());
    EXPECT_EQ(page->CellValue(row(u"Alpha"_s), 2), u"hunter2"_s);
    // CellValue gives the real password and CellText what is shown: "hunter2" has seven
    // characters, so seven dots.
    EXPECT_EQ(page->CellText(row(u"Alpha"_s), 2), QString(7, QChar(0x25CF)));
    QLineEdit *editor = startEditing(u"Alpha"_s, 2);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Password);
    QTest::keyClick(editor, Qt::Key_Escape);
    // The masked editor must be gone before the next startEditing, or its Password echo mode could
    // be read instead of the new editor's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    page->chkShowPasswords->click();
    EXPECT_EQ(page->CellText(row(u"Alpha"_s), 2), u"hunter2"_s);
    editor = startEditing(u"Alpha"_s, 2);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->echoMode(), QLineEdit::Normal);
    QTest::keyClick(editor, Qt::Key_Escape);

    page->chkShowPasswords->click();
    EXPECT_EQ(page->CellText(row(u"Alpha"_s), 2), QString(7, QChar(0x25CF)));
}

TEST_F(SiteMultiBackupTest, TheProgressNamesTheSiteAndItsRankAndIgnoresNegativeValues)
{
    // Both lists are filled while the run is under way, as the label is hidden again once it ends.
    QStringList labels;
    QList<int> positions;
    const auto backup = page->FBackupSite;
    page->FBackupSite = [&](const QString &archive, const QString &comment, const QString &folder,
                            const TZFOverallProgressEvent &progress, const QString &password) {
        labels << page->lblTotalProgressBkpAll->text();
        bool cancel = false;
        progress(42, cancel);
        positions << page->pgbCurrentBackup->value();
        // The bar stays at 42 after -1, so two sites give four readings of 42.
        progress(-1, cancel);
        positions << page->pgbCurrentBackup->value();
        return backup(archive, comment, folder, progress, password);
    };
    // A name unlike the title shows which of the two goes where in the label: "Beta"
    // (beta-june.wga).
    typeInto(u"Beta"_s, 1, u"beta-june"_s);
    tick(u"Alpha"_s);
    tick(u"Beta"_s);
    page->btnBackupAll->click();

    // The walk follows the rows, so the expected order is taken from them.
    const QString first = row(u"Alpha"_s) < row(u"Beta"_s) ? u"Alpha"_s : u"Beta"_s;
    const QString second = first == u"Alpha"_s ? u"Beta"_s : u"Alpha"_s;
    const auto label = [](int rank, const QString &title) {
        const QString name = title == u"Beta"_s ? u"beta-june"_s : title;
        return u"Backing up your site (%1 on 2)  : \"%2\" (%3.wga)"_s.arg(rank).arg(title, name);
    };
    EXPECT_EQ(labels, (QStringList{label(1, first), label(2, second)}));
    EXPECT_EQ(positions, (QList<int>{42, 42, 42, 42}));
    EXPECT_TRUE(page->lblTotalProgressBkpAll->isHidden());
    EXPECT_TRUE(page->lblEditCellHint->isVisibleTo(page));
}

TEST_F(SiteMultiBackupTest, UnsavedChangesOfTheOpenSiteAreAskedAboutOnlyWhenItIsTicked)
{
    QxMainServices().FCurrentSite->SetModified(true);
    // Not ticked: no question, the others are backed up.
    tick(u"Alpha"_s);
    page->btnBackupAll->click();
    EXPECT_EQ(backups(), QStringList{u"Alpha.wga"_s});

    // Ticked and the question declined: nothing is written.
    QString question;
    // Queued before the click, because the click does not return until the question is answered.
    QueueModalAnswer([&question](QDialog &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        question = box.text();
        box.button(QMessageBox::No)->click();
    });
    tick(u"Alpha"_s);
    tick(u"Bakery"_s);
    page->btnBackupAll->click();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_TRUE(question.startsWith(u"Before making a backup of Bakery, you have to save"_s))
        << question.toStdString();
    // Alpha was ticked as well, yet there is no "Alpha-0001.wga": declining stops the whole run,
    // not just the open site.
    EXPECT_EQ(backups(), QStringList{u"Alpha.wga"_s});
    EXPECT_TRUE(ticked(u"Alpha"_s));
    EXPECT_TRUE(QxMainServices().FCurrentSite->Modified());
}

} // namespace fqxSiteMultiBackup_test
