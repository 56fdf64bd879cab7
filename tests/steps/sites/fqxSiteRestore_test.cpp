/*
 * Drives the page that restores site backups through its real widgets, inside a full main window.
 * The fixture opens a site titled "Old" and puts a backup titled "New" in its backup folder, so
 * the name of the open site afterwards tells which document won. A test chooses an archive or
 * hands over a file, queues answers for the dialogs it expects, clicks, then compares the labels,
 * FLastOutcome, the open site and the files on disk. Answers have to be queued before the click
 * that brings up the dialog, and in the order the dialogs come. The texts seen on the way are kept
 * in the fixture for later checks.
 */
#include "steps/sites/fqxSiteRestore.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKZipUnzip.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "steps/sites/fqxMainFrameSiteProps.h"

#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/SiteHomeFixture.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

namespace fqxSiteRestore_test {

using namespace Qt::StringLiterals;

namespace {
// The main window with the site home and a site open, on the restore page, and a backup of
// another site in the open site's backup folder.
class RestorePageTest : public SiteTest
{
protected:
    // The old probe address is read before it is replaced, so that TearDown can put it back. The
    // site document and the backup are on disk before the window opens the site, and the backup
    // folder is set before the page is shown.
    void SetUp() override
    {
        SiteTest::SetUp();
        m_probeHost = InternetProbeHost();
        m_probePort = InternetProbePort();
        // Points the internet probe at the local machine, so that the tests do not depend on the
        // network where they run.
        SetInternetProbeHost(QStringLiteral("127.0.0.1"), offline.port());
        openTopics(QStringLiteral("<topic uid=\"a\"><title>Home</title></topic>"),
                   QStringLiteral("<title>Old</title>"));
        writeBackup(QString());
        // The window is returned and the site home comes back through `frame`, which is why
        // `frame` is checked next.
        form = MakeSiteHomeWindow(frame);
        ASSERT_NE(frame, nullptr);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        // This is the folder where writeBackup has just put other.wga. It is a value of the open
        // site, so it can be set only after OpenSite.
        QxMainServices().FCurrentSite->SetWgaBackupFolder(filePath(QStringLiteral("backups")));
        QCoreApplication::processEvents();
        form->GotoFrame(20, 6);
        QCoreApplication::processEvents();
        page = frame->SiteRestore;
        ASSERT_NE(page, nullptr);
    }
    // The site is closed before its window is destroyed, and step 20 and the probe address are
    // reset after that, so that the next test starts without anything of this window. The check on
    // `form` covers a SetUp that ended without a window.
    void TearDown() override
    {
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(20, {});
        SetInternetProbeHost(m_probeHost, m_probePort);
        SiteTest::TearDown();
    }

    // A backup of a site named "New"; `document` is the name its site document has in the
    // archive, which is that of an older version when it is given with that version.
    void writeBackup(const QString &password,
                     const QString &comment = QStringLiteral("before the move"),
                     const QString &document = QStringLiteral("site13.xml"),
                     const QByteArray &version = ProgramFileVersion().toUtf8())
    {
        // Emptied first, so that a second call with another document name does not pack the
        // earlier site13.xml beside site12.xml.
        const QString source = filePath(QStringLiteral("source"));
        QDir(source).removeRecursively();
        QDir().mkpath(source + QStringLiteral("/Data"));
        WriteBytes(source + u'/' + document,
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><qxversion>" + version +
                       "</qxversion><general><title>New</title></general>"
                       "<topics><topic uid=\"n\"><title>Home</title></topic></topics></site>");
        // A file besides the document, by which the tests see that the folders of the archive are
        // restored too.
        WriteBytes(source + QStringLiteral("/Data/new.txt"), "new");
        QDir().mkpath(filePath(QStringLiteral("backups")));
        // BackupSite returns an error text, empty on success. A second call writes to the same
        // other.wga, so the list still has one entry. A failed ASSERT leaves only this helper; the
        // calling test goes on.
        ASSERT_EQ(TQxSite::BackupSite(filePath(QStringLiteral("backups/other.wga")), comment,
                                      source, QString(), {}, {}, password),
                  "");
    }
    // Answers the next message box with Yes and keeps its text.
    void answerYes()
    {
        // The function given here runs later, when the dialog is up. The cast to a reference
        // throws std::bad_cast for a dialog that is not a message box, so Yes is not given to the
        // wrong question.
        QueueModalAnswer([this](QDialog &dialog) {
            auto &box = dynamic_cast<QMessageBox &>(dialog);
            boxes.append(box.text());
            ASSERT_NE(box.button(QMessageBox::Yes), nullptr);
            box.button(QMessageBox::Yes)->click();
        });
    }
    // Queues one answer for one text prompt: it types into edtValue and presses btnOK. A prompt
    // that comes back after a wrong entry needs a call of its own. The dialog is known only as a
    // QDialog, so its widgets are found by object name.
    void answerInput(const QString &typed)
    {
        QueueModalAnswer([this, typed](QDialog &dialog) {
            auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("edtValue"));
            ASSERT_NE(edit, nullptr);
            echoModes.append(edit->echoMode());
            // A missing label is no failure here; it leaves `prompts` empty, which the password
            // test checks for itself.
            if (auto *prompt = dialog.findChild<TDzHTMLText *>(QStringLiteral("lblPrompt")))
                prompts.append(prompt->Text());
            QTest::keyClicks(edit, typed);
            dialog.findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
        });
    }
    // The page shown again and the backup chosen in the list, to restore over the open site.
    void chooseBackupOverTheSite()
    {
        // Makes the page list the backup folder again, so that an archive written after SetUp is
        // shown as it is now.
        frame->tabWebsiteSummaryChange();
        ASSERT_EQ(page->lvwArchives->topLevelItemCount(), 1);
        page->lvwArchives->setCurrentItem(page->lvwArchives->topLevelItem(0));
        page->rbtRestoreInSameSite->click();
    }

    // A member, so it exists before SetUp reads its port and lasts until after TearDown.
    TestClosedPort offline;
    std::unique_ptr<TQxMainForm> form;
    // Filled in by MakeSiteHomeWindow, and `page` is taken from it; the fixture deletes neither.
    TQxMainFrameSiteProps *frame = nullptr;
    TQxSiteRestore *page = nullptr;
    // Texts of the boxes answered through answerYes. Answers queued as a plain mrYes or mrNo are
    // not recorded here.
    QStringList boxes;
    QList<QLineEdit::EchoMode> echoModes;
    QStringList prompts;

private:
    // The probe address found by SetUp, kept for TearDown.
    QString m_probeHost;
    quint16 m_probePort = 0;
};
} // namespace

TEST_F(RestorePageTest, TheRestoreButtonReplacesTheOpenSiteAndShowsTheResult)
{
    chooseBackupOverTheSite();
    EXPECT_EQ(page->lblComment->text(), "before the move");
    EXPECT_TRUE(page->sbtDoRestore->isEnabled());
    answerYes();

    page->sbtDoRestore->click();
    QCoreApplication::processEvents();

    // Exactly one question: an empty list would mean that the open site was replaced without
    // asking.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(page->FLastOutcome.Restored) << page->FLastOutcome.Error.toStdString();
    EXPECT_TRUE(page->pnlRestoreEnd->isVisible());
    EXPECT_EQ(page->lblStatusTitle->text(), "Backup successfully restored.");
    // The name in the text comes from the file, other.wga, and not from the title "New" inside it.
    EXPECT_TRUE(page->lblStatusDetails->text().startsWith("Backup \"other\" has been"));
    EXPECT_FALSE(page->Panel5->isVisible());
    ASSERT_NE(QxMainServices().FCurrentSite, nullptr);
    EXPECT_EQ(QxMainServices().FCurrentSite->Name(), "New");
    EXPECT_EQ(ReadBytes(siteDir() + QStringLiteral("/Data/new.txt")), "new");

    // The result panel and the list's bar take turns: the result hid Panel5, and this button
    // brings it back.
    page->btnRestoreEnd->click();
    EXPECT_FALSE(page->pnlRestoreEnd->isVisible());
    EXPECT_TRUE(page->Panel5->isVisible());
}

TEST_F(RestorePageTest, ThreeWrongPasswordsEndWithIncorrectPasswordAndTheSiteStaysOpen)
{
    // Replaces the archive of SetUp by one with a password, whose comment holds markup characters.
    writeBackup(QStringLiteral("s3cret"), QStringLiteral("<b>bold</b> & <img src=x>"));
    chooseBackupOverTheSite();
    // Read before the click, as the measure for the check that an aborted restore leaves the
    // document byte for byte the same.
    const QByteArray document = ReadBytes(siteFile());
    // Four answers, used in this order: Yes to replacing the site, then a wrong password for each
    // of the three tries.
    answerYes();
    for (int i = 0; i < 3; ++i)
        answerInput(QStringLiteral("wrong"));

    page->sbtDoRestore->click();
    QCoreApplication::processEvents();

    EXPECT_FALSE(page->FLastOutcome.Restored);
    EXPECT_EQ(page->lblStatusTitle->text(), "An Error occurred. Restore operation aborted.");
    EXPECT_EQ(page->lblStatusDetails->text(), "Incorrect password");
    // The password is masked, and the archive's comment is shown as text.
    EXPECT_EQ(echoModes, QList<QLineEdit::EchoMode>(3, QLineEdit::Password));
    ASSERT_FALSE(prompts.isEmpty());
    // The prompt is an HTML label, so the comment has to be escaped on its way in: "<b>" must
    // arrive as "&lt;b&gt;" and "&" as "&amp;". Unescaped, it would be taken as markup.
    EXPECT_TRUE(prompts.first().contains(u"&lt;b&gt;bold&lt;/b&gt; &amp; &lt;img src=x&gt;"_s))
        << prompts.first().toStdString();
    EXPECT_EQ(ReadBytes(siteFile()), document);
    ASSERT_NE(QxMainServices().FCurrentSite, nullptr);
    EXPECT_EQ(QxMainServices().FCurrentSite->Name(), "Old");
}

// The new-site wizard's pending name and folder: the backup becomes a new site there, with a new
// identity, and the open site is left as it was.
TEST_F(RestorePageTest, IntoANewSite_ThePendingNameAndFolderOfTheWizardAreUsed)
{
    QDir().mkpath(filePath(QStringLiteral("sites")));
    // Set by hand to what the wizard leaves pending; the page takes the target of the new site
    // from these two.
    form->FNewSiteRootPath = filePath(QStringLiteral("sites"));
    form->FNewSiteName = QStringLiteral("My Bakery");
    const QByteArray oldDocument = ReadBytes(siteFile());
    frame->tabWebsiteSummaryChange();
    page->lvwArchives->setCurrentItem(page->lvwArchives->topLevelItem(0));
    // On without a click. No answer is queued either, since this path replaces nothing and is
    // expected to ask nothing.
    ASSERT_TRUE(page->rbtRestoreInNewSite->isChecked());

    page->sbtDoRestore->click();
    QCoreApplication::processEvents();

    EXPECT_TRUE(page->FLastOutcome.Restored) << page->FLastOutcome.Error.toStdString();
    EXPECT_EQ(page->lblStatusTitle->text(), "Backup successfully restored.");
    // Only a restore over the open site hides the list's bar.
    EXPECT_TRUE(page->Panel5->isVisibleTo(page));
    ASSERT_NE(QxMainServices().FCurrentSite, nullptr);
    // The folder name is made from the site name: "My Bakery" becomes "my-bakery".
    const QString folder = filePath(QStringLiteral("sites/my-bakery"));
    EXPECT_EQ(QxMainServices().FCurrentSite->FSiteFileName, folder + QStringLiteral("/site13.xml"));
    // The name is the wizard's and not the backup's "New", while Data/new.txt below shows that the
    // content is the backup's.
    EXPECT_EQ(QxMainServices().FCurrentSite->Name(), "My Bakery");
    EXPECT_EQ(ReadBytes(folder + QStringLiteral("/Data/new.txt")), "new");
    EXPECT_EQ(ReadBytes(siteFile()), oldDocument);
}

// The sites step hands a chosen ".wga" file to the site home by name.
TEST_F(RestorePageTest, StartRestoreByName_RestoresTheFileAndRemembersItsFolder)
{
    // Moved out of the backup folder, so that the file can be reached only by the path passed in.
    const QString moved = filePath(QStringLiteral("elsewhere/other.wga"));
    QDir().mkpath(filePath(QStringLiteral("elsewhere")));
    ASSERT_TRUE(QFile::rename(filePath(QStringLiteral("backups/other.wga")), moved));
    bool result = false;
    // Called by name, so the name and the argument types have to match the method, and the ASSERT
    // fails when they do not. The connection must be direct: a queued call could not fill in
    // `result`.
    ASSERT_TRUE(QMetaObject::invokeMethod(
        frame, "StartRestore", Qt::DirectConnection, Q_RETURN_ARG(bool, result),
        Q_ARG(QString, moved), Q_ARG(bool, false), Q_ARG(bool, true), Q_ARG(bool, false)));
    QCoreApplication::processEvents();

    // The ASSERT above proves only that the method was called; this is the value it returned.
    EXPECT_TRUE(result);
    EXPECT_TRUE(page->FLastOutcome.Restored) << page->FLastOutcome.Error.toStdString();
    ASSERT_NE(QxMainServices().FCurrentSite, nullptr);
    EXPECT_EQ(QxMainServices().FCurrentSite->Name(), "New");
    // The slash at the end is part of the remembered value.
    const QString folder = filePath(QStringLiteral("elsewhere")) + u'/';
    EXPECT_EQ(QxMainServices().Settings().ReadString(QStringLiteral("RestoreFrom"),
                                                     QStringLiteral("Path"), QString()),
              folder);
    EXPECT_EQ(QxMainServices().FCurrentSite->WgaBackupFolder(), folder);
}

// A backup made by the previous major version is converted as it opens, in the site's folder.
TEST_F(RestorePageTest, AnArchiveOfThePreviousVersionOpensConvertedInThePlaceOfTheSite)
{
    // Both the document name and the version inside it are those of the older program.
    writeBackup(QString(), QStringLiteral("version 12"), QStringLiteral("site12.xml"), "12.0.2.1");
    chooseBackupOverTheSite();
    answerYes();

    page->sbtDoRestore->click();
    QCoreApplication::processEvents();

    EXPECT_TRUE(page->FLastOutcome.Restored) << page->FLastOutcome.Error.toStdString();
    // The converted document has the path of the site that was open before, though the archive
    // held site12.xml, and no site12.xml stays beside it.
    EXPECT_EQ(page->FLastOutcome.OpenedDocument, siteFile());
    EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/site12.xml")));
    ASSERT_NE(QxMainServices().FCurrentSite, nullptr);
    EXPECT_EQ(QxMainServices().FCurrentSite->FSiteFileName, siteFile());
    EXPECT_EQ(QxMainServices().FCurrentSite->Name(), "New");
    EXPECT_EQ(ReadBytes(siteDir() + QStringLiteral("/Data/new.txt")), "new");
    EXPECT_EQ(page->lblStatusTitle->text(), "Backup successfully restored.");
}

// The list's bar: the bin deletes the chosen archive once the user says yes; the folder button
// restores a file chosen anywhere.
TEST_F(RestorePageTest, TheBinDeletesTheChosenArchive_TheFolderButtonRestoresAChosenFile)
{
    const QString archive = filePath(QStringLiteral("backups/other.wga"));
    frame->tabWebsiteSummaryChange();
    page->lvwArchives->setCurrentItem(page->lvwArchives->topLevelItem(0));
    ASSERT_TRUE(page->sbtDeleteArchive->isEnabled());
    // No first: the file and its row must both stay. After Yes both go, and with an empty list the
    // buttons that need a chosen archive are disabled.
    QueueModalAnswer(mrNo);
    page->sbtDeleteArchive->click();
    EXPECT_TRUE(QFileInfo::exists(archive));
    EXPECT_EQ(page->lvwArchives->topLevelItemCount(), 1);
    QueueModalAnswer(mrYes);
    page->sbtDeleteArchive->click();
    EXPECT_FALSE(QFileInfo::exists(archive));
    EXPECT_EQ(page->lvwArchives->topLevelItemCount(), 0);
    EXPECT_FALSE(page->sbtDeleteArchive->isEnabled());
    EXPECT_FALSE(page->sbtDoRestore->isEnabled());
    // Two answers queued and none left, so each click on the bin asked once.
    EXPECT_EQ(PendingModalAnswers(), 0);

    // The first archive is deleted by now, so a new one is made and moved to where the list does
    // not show it.
    writeBackup(QString());
    const QString moved = filePath(QStringLiteral("elsewhere/other.wga"));
    QDir().mkpath(filePath(QStringLiteral("elsewhere")));
    ASSERT_TRUE(QFile::rename(archive, moved));
    // The hook is shared by the whole program, so the guard puts the former one back even when an
    // ASSERT leaves the test early.
    const auto chooser = EditorHooks().ChooseMediaFile;
    const auto reset = qScopeGuard([chooser] { EditorHooks().ChooseMediaFile = chooser; });
    QString chosen;
    QStringList filters;
    // `chosen` is captured by reference, so the test can change the reply between clicks: still
    // empty for the first, which counts as cancelled, and the moved file for the second.
    EditorHooks().ChooseMediaFile = [&](const TQxMediaFileChoiceArgs &args) {
        filters.append(args.AFilter);
        return chosen;
    };
    page->rbtRestoreInSameSite->click();
    page->sbtBrowseBackupFile->click(); // cancelled: nothing asked, nothing restored
    EXPECT_EQ(boxes.size(), 0);
    chosen = moved;
    answerYes();
    page->sbtBrowseBackupFile->click();
    QCoreApplication::processEvents();

    // Two entries, because the cancelled click opened the chooser as well.
    ASSERT_EQ(filters.size(), 2);
    EXPECT_TRUE(filters.first().contains(u"*.wga"_s)) << filters.first().toStdString();
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(page->FLastOutcome.Restored) << page->FLastOutcome.Error.toStdString();
    ASSERT_NE(QxMainServices().FCurrentSite, nullptr);
    EXPECT_EQ(QxMainServices().FCurrentSite->Name(), "New");
    // The choice to restore over the open site holds for a file from the chooser too.
    EXPECT_EQ(QxMainServices().FCurrentSite->FSiteFileName, siteFile());
    EXPECT_FALSE(page->Panel5->isVisible());
}

// The handler is called directly, without a restore. 42.4 gives 42 in both the label and the bar,
// and -1 must leave both at 42.
TEST_F(RestorePageTest, ProgressShowsTheRoundedPercentage_NegativeValuesChangeNothing)
{
    page->OnZFRestoreProgress(42.4);
    EXPECT_EQ(page->lblTotalProgress->text(), "Restoring backup...42 %");
    EXPECT_EQ(page->pgbTotal->value(), 42);
    page->OnZFRestoreProgress(-1);
    EXPECT_EQ(page->lblTotalProgress->text(), "Restoring backup...42 %");
    EXPECT_EQ(page->pgbTotal->value(), 42);
}

} // namespace fqxSiteRestore_test
