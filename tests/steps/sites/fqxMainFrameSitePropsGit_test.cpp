/*
 * Exercises the versioning page of the site properties frame with the real git program, mostly
 * through clicks on the page's own buttons. The fixture opens a site of one topic in a main
 * window, goes to that page and offers helpers that select versions, click and answer boxes. An
 * answer has to be queued before the click that opens its box; it stores the box text or the
 * proposed name in a list that the test reads afterwards. Results are then checked in the version
 * list, the command log, the window title, the open site and the files on disk.
 */
#include "steps/sites/fqxMainFrameSiteProps.h"

#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "model/uqxGit.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/SiteHomeFixture.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace fqxMainFrameSitePropsGit_test {

namespace {
// The main window with the site home and a site of one topic open, on the versioning page.
class VersioningTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
            GTEST_SKIP() << "git is not installed";
        // The probe address is shared beyond this fixture, so the old one is kept here and put
        // back in TearDown.
        m_probeHost = InternetProbeHost();
        m_probePort = InternetProbePort();
        // Points the probe at a closed local port, so that it fails at once and no test depends on
        // a network.
        SetInternetProbeHost(QStringLiteral("127.0.0.1"), offline.port());
        openTopics(QStringLiteral("<topic uid=\"a\"><title>Home</title></topic>"));
        form = MakeSiteHomeWindow(frame);
        ASSERT_NE(frame, nullptr);
        // The window needs a real size and has to be shown, because the helpers send mouse events
        // to widget positions and insist on visible buttons.
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        QCoreApplication::processEvents();
        form->GotoFrame(20, 7);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // The form is null when SetUp stopped before making the window, since TearDown runs even
        // then.
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        // The registration would outlast the window, so it is replaced with an empty one.
        RegisterStepFrame(20, {});
        SetInternetProbeHost(m_probeHost, m_probePort);
        SiteTest::TearDown();
    }

    // Gives the texts exactly as listed: the active version starts with "* ", the others with two
    // spaces. Comparing them checks names, order and active version at once.
    QStringList items() const
    {
        QStringList texts;
        for (int i = 0; i < frame->lbxGitVersions->count(); ++i)
            texts.append(frame->lbxGitVersions->item(i)->text());
        return texts;
    }
    // A plain click on the item (which also lets go of any key a previous click held).
    void select(int row)
    {
        QListWidget *list = frame->lbxGitVersions;
        // Scrolls first, because the rectangle of an item out of view lies outside the viewport
        // and the click would miss it.
        list->scrollToItem(list->item(row));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(list->item(row)).center());
    }
    void doubleClick(int row)
    {
        QListWidget *list = frame->lbxGitVersions;
        // There is no scrolling here, so the row must already be in view.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    void click(QPushButton *button)
    {
        // A disabled button would swallow the click silently, so its state is checked first. A
        // failed ASSERT leaves this helper only; the test itself goes on.
        ASSERT_TRUE(button->isVisible());
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // Answers the next message box with a button and keeps its text.
    void answerBox(QPushButton *TQxDialogSME::*button)
    {
        // The pointer to member lets a test name the button before the box exists; it is applied
        // to the box once that shows.
        QueueModalAnswer([this, button](QDialog &dialog) {
            auto &box = dynamic_cast<TQxDialogSME &>(dialog);
            boxes.append(box.htmlLabel->Text());
            (box.*button)->click();
        });
    }
    // Answers the next input dialog: keeps its proposal, types the text when given, then OK.
    void answerInput(const QString &typed = QString(), bool ok = true)
    {
        // The arguments are copied because the handler runs after this helper has returned.
        QueueModalAnswer([this, typed, ok](QDialog &dialog) {
            auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("edtValue"));
            ASSERT_NE(edit, nullptr);
            proposals.append(edit->text());
            // An empty text means that the proposal is accepted as it stands.
            if (!typed.isEmpty()) {
                edit->selectAll();
                QTest::keyClicks(edit, typed);
            }
            auto *button =
                dialog.findChild<QPushButton *>(QString::fromLatin1(ok ? "btnOK" : "btnCancel"));
            ASSERT_NE(button, nullptr);
            button->click();
        });
    }
    void enable()
    {
        // Enabling leaves the page on its log card; quitting the log leads to the card with the
        // buttons for adding, renaming, switching and deleting.
        click(frame->btnGitInitVersioning);
        click(frame->btnGitQuitLog);
    }
    void addVersion()
    {
        // Adding opens two boxes, first the input for the name and then the question, so the
        // answers are queued in that order.
        answerInput();
        answerBox(&TQxDialogSME::btnYes);
        click(frame->btnGitAddVersion);
    }
    QString log() const { return frame->mmoGitOutput->toPlainText(); }
    QString siteFolder() const { return siteDir() + u'/'; }

    // Makes git ignore the machine's system-wide configuration, which could otherwise change what
    // the commands do.
    ScopedEnvironmentVariable noSystem{"GIT_CONFIG_NOSYSTEM", QStringLiteral("1")};
    TestClosedPort offline;
    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameSiteProps *frame = nullptr;
    QStringList boxes;
    QStringList proposals;

private:
    QString m_probeHost;
    quint16 m_probePort = 0;
};
} // namespace

TEST_F(VersioningTest, EnableShowsTheLogAndThenTheFirstVersionActive_DisableRemovesTheRepository)
{
    ASSERT_EQ(frame->tabWebsiteSummary->currentWidget(), frame->tabGIT);
    EXPECT_EQ(frame->CardPanelGit->currentWidget(), frame->crdGitInfo);
    EXPECT_FALSE(frame->btnGitRemoveVersioning->isVisible());

    click(frame->btnGitInitVersioning);
    EXPECT_EQ(frame->CardPanelGit->currentWidget(), frame->crdGitLog);
    // The log repeats each command line after ">>> ", which lets the tests check what was run.
    EXPECT_TRUE(log().startsWith(QStringLiteral(">>> git -c core.hooksPath=")));
    EXPECT_TRUE(log().contains(QStringLiteral(" init --initial-branch=version-1")));
    EXPECT_EQ(items(), QStringList{QStringLiteral("* version-1")});
    EXPECT_EQ(frame->GetGitActiveVersion(), QStringLiteral("version-1"));
    EXPECT_TRUE(form->windowTitle().contains(QStringLiteral(" ] [ version-1 ] - ")))
        << form->windowTitle().toStdString();
    EXPECT_FALSE(frame->btnGitInitVersioning->isVisible());
    EXPECT_TRUE(frame->btnGitRemoveVersioning->isVisible());

    click(frame->btnGitQuitLog);
    EXPECT_EQ(frame->CardPanelGit->currentWidget(), frame->crdGitActions);
    // The active version is selected: it can be renamed, not switched to nor deleted.
    EXPECT_TRUE(frame->btnGitAddVersion->isEnabled());
    EXPECT_TRUE(frame->btnGitRenameVersion->isEnabled());
    EXPECT_FALSE(frame->btnGitChangeVersion->isEnabled());
    EXPECT_FALSE(frame->btnGitDeleteVersion->isEnabled());

    // A No keeps everything; a Yes removes the repository and the ignore file only.
    answerBox(&TQxDialogSME::btnNo);
    click(frame->btnGitRemoveVersioning);
    // After the No, the repository must still be there.
    EXPECT_TRUE(QFileInfo(siteFolder() + QStringLiteral(".git")).isDir());
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("The active version <b>version-1</b> will be "
                                                 "preserved, but all other versions will be "
                                                 "lost.Do you want to continue ?")));
    answerBox(&TQxDialogSME::btnYes);
    click(frame->btnGitRemoveVersioning);
    EXPECT_FALSE(QFileInfo::exists(siteFolder() + QStringLiteral(".git")));
    EXPECT_FALSE(QFileInfo::exists(siteFolder() + QStringLiteral(".gitignore")));
    EXPECT_TRUE(QFileInfo::exists(siteFile()));
    EXPECT_TRUE(frame->btnGitInitVersioning->isVisible());
    EXPECT_EQ(frame->CardPanelGit->currentWidget(), frame->crdGitInfo);
    EXPECT_FALSE(form->windowTitle().contains(QStringLiteral("version-1")));
}

TEST_F(VersioningTest, AddProposesTheNextFreeName_SwitchCommitsFirstAndReopensTheSite)
{
    enable();
    addVersion();
    EXPECT_EQ(proposals, QStringList{QStringLiteral("version-2")});
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("Do you want to create a new version <b>version-2</b> "
                                       "based on the currently active version <b>version-1</b>?"));
    EXPECT_EQ(items(), (QStringList{QStringLiteral("  version-1"), QStringLiteral("* version-2")}));

    // A save of the versioned site commits, and the log page shows that commit.
    TQxSite *site = form->FCurrentSite;
    site->SetName(QStringLiteral("Second"));
    ASSERT_TRUE(site->Save(false));
    EXPECT_TRUE(log().contains(QStringLiteral(" save website changes")));
    // Takes the text after the second-last ">>> ", which is the last two commands with their
    // output; the commit must be one of them.
    EXPECT_TRUE(log().section(QStringLiteral(">>> "), -2).contains(QStringLiteral(" commit ")))
        << log().toStdString();

    // Switching back commits what lies in the folder, then reopens the site as version-1 has it.
    WriteBytes(siteFolder() + QStringLiteral("loose.txt"), "loose");
    QList<bool> opened;
    QObject::connect(form.get(), &TQxMainForm::AfterSiteOpened, frame,
                     [&opened](bool undo) { opened.append(undo); });
    select(0);
    EXPECT_TRUE(frame->btnGitChangeVersion->isEnabled());
    click(frame->btnGitChangeVersion);
    QCoreApplication::processEvents();
    EXPECT_EQ(items(), (QStringList{QStringLiteral("* version-1"), QStringLiteral("  version-2")}));
    ASSERT_NE(form->FCurrentSite, nullptr);
    // Opened again as an undo: the loaded site went without being saved.
    EXPECT_EQ(opened, QList<bool>{true});
    // The new name was saved while version-2 was active, so version-1 must not have it.
    EXPECT_NE(form->FCurrentSite->Name(), QStringLiteral("Second"));
    EXPECT_FALSE(QFileInfo::exists(siteFolder() + QStringLiteral("loose.txt")));
    EXPECT_TRUE(log().contains(QStringLiteral(" safe commit before changing branch")));
    EXPECT_TRUE(log().contains(QStringLiteral(" checkout version-2 --")) ||
                log().contains(QStringLiteral(" checkout version-1 --")));

    // Switching to the active version runs nothing and opens nothing.
    const QString before = log();
    // A double click on a version is another way to ask for a switch; row 0 is now the active one.
    doubleClick(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(log(), before);
    EXPECT_EQ(opened.size(), 1);

    // With version-1 active and version-2 there, the proposal skips the name taken.
    answerInput(QString(), false);
    click(frame->btnGitAddVersion);
    EXPECT_EQ(proposals.last(), QStringLiteral("version-3"));
    EXPECT_EQ(items().size(), 2);
}

TEST_F(VersioningTest, AModifiedSiteIsRefused_ARenameOnlyInCaseKeepsOKDisabled)
{
    enable();
    form->FCurrentSite->SetModified(true);
    QCoreApplication::processEvents();
    const QString before = log();
    // Just one answer is queued, because the refusal has to come before the input for a name
    // opens.
    answerBox(&TQxDialogSME::btnOK);
    click(frame->btnGitAddVersion);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(
        QStringLiteral("This operation is not allowed on a website in the modified state.")));
    EXPECT_EQ(log(), before);
    EXPECT_EQ(items(), QStringList{QStringLiteral("* version-1")});
    // Takes the flag back, so that the rename below is not refused for the same reason.
    form->FCurrentSite->SetModified(false);
    QCoreApplication::processEvents();

    // The same name in other letters keeps OK off; a new name renames the active version.
    QueueModalAnswer([](QDialog &dialog) {
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("edtValue"));
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("btnOK"));
        ASSERT_TRUE(edit && ok);
        EXPECT_EQ(edit->text(), QStringLiteral("version-1"));
        EXPECT_FALSE(ok->isEnabled());
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("VERSION-1"));
        EXPECT_FALSE(ok->isEnabled());
        edit->selectAll();
        // Git does not allow a branch name with a leading hyphen, so OK has to stay off.
        QTest::keyClicks(edit, QStringLiteral("-bad"));
        EXPECT_FALSE(ok->isEnabled());
        edit->selectAll();
        // A slash is allowed in a branch name, so this one can be confirmed.
        QTest::keyClicks(edit, QStringLiteral("main/site"));
        EXPECT_TRUE(ok->isEnabled());
        ok->click();
    });
    click(frame->btnGitRenameVersion);
    EXPECT_EQ(items(), QStringList{QStringLiteral("* main/site")});
    // The "--" ends the options, so git takes what follows as names only.
    EXPECT_TRUE(log().contains(QStringLiteral(" branch -m -- version-1 main/site")));
    EXPECT_TRUE(form->windowTitle().contains(QStringLiteral("[ main/site ]")));
}

TEST_F(VersioningTest, TheActiveVersionIsNeverDeleted_CtrlDeletesWithoutAsking)
{
    enable();
    addVersion();
    // Drops the question recorded by addVersion, so that the indexes below start at 0.
    boxes.clear();
    ASSERT_EQ(items(), (QStringList{QStringLiteral("  version-1"), QStringLiteral("* version-2")}));
    select(1);
    EXPECT_FALSE(frame->btnGitDeleteVersion->isEnabled());
    answerBox(&TQxDialogSME::btnOK);
    // The button is disabled for the active version and a click would do nothing. Calling the
    // handler directly reaches the check it makes itself.
    frame->btnGitDeleteVersionClick();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0], QStringLiteral("<b>version-2</b> is the active version and can't be "
                                       "deleted. Switch to another version before deleting this "
                                       "one."));

    // Asked, No keeps it.
    select(0);
    answerBox(&TQxDialogSME::btnNo);
    click(frame->btnGitDeleteVersion);
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[1], QStringLiteral("Do you want to delete the version <b>  version-1</b>?"));
    EXPECT_EQ(items().size(), 2);

    // With Ctrl held no question comes (an unexpected box would fail the test).
    select(0);
    // The click helper sends no modifier, so the mouse event is sent directly here.
    QTest::mouseClick(frame->btnGitDeleteVersion, Qt::LeftButton, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(items(), QStringList{QStringLiteral("* version-2")});
    EXPECT_TRUE(log().contains(QStringLiteral(" branch -D -- version-1")));
    // A last plain click lets go of the Ctrl key, which could otherwise still count as held in a
    // later test.
    select(0);
}

TEST_F(VersioningTest, AFailedSwitchIsShownWithGitsLinesAndTheSiteStays)
{
    enable();
    addVersion();
    boxes.clear();
    // The other version goes behind the page's back: git refuses the checkout.
    QProcess git;
    git.setWorkingDirectory(siteDir());
    // Version-2 is active, so git lets version-1 go. The page is not told and still lists it,
    // which is how the switch below comes to fail.
    git.start(QStringLiteral("git"),
              {QStringLiteral("branch"), QStringLiteral("-D"), QStringLiteral("version-1")});
    // False when git did not start or took more than 30 seconds.
    ASSERT_TRUE(git.waitForFinished(30000));
    TQxSite *site = form->FCurrentSite;
    select(0);
    answerBox(&TQxDialogSME::btnOK);
    click(frame->btnGitChangeVersion);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].startsWith(QStringLiteral("The versioning command failed:")));
    EXPECT_TRUE(boxes[0].contains(QStringLiteral("version-1"))) << boxes[0].toStdString();
    // The same pointer as before shows that the site was not closed and opened again.
    EXPECT_EQ(form->FCurrentSite, site);
    // The list was read anew after the failure, so the version that is gone no longer shows.
    EXPECT_EQ(items(), QStringList{QStringLiteral("* version-2")});
}

} // namespace fqxMainFrameSitePropsGit_test
