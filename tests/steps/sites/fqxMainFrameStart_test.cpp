/*
 * Drives the sites step, frame 10 of the main window, through its lists, buttons and menus, and
 * checks which site ends up open, started elsewhere, imported or deleted. Each test writes small
 * site folders below a temporary home, then calls start() to create the steps and go() to activate
 * the frame. Message boxes, dialogs, the Ctrl key, popup menus and process starts are replaced by
 * hooks or queued answers, which must be in place before the click that needs them. The last tests
 * call the list delegate directly and look at what it reports having drawn.
 */
#include "steps/sites/fqxMainFrameStart.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "app/sNKLabel.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxSiteList.h"
#include "model/uqxSiteLock.h"
#include "steps/sites/uqxSiteListDelegate.h"
#include "steps/sites/uqxSitesStep.h"

#include "support/FileBytes.h"
#include "support/MessageAnswers.h"
#include "support/TempHome.h"
#include "support/UrlRecorder.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLockFile>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace fqxMainFrameStart_test {

namespace {

// One call to the start hook, kept so that a test can look at the program and its arguments
// without a process being run.
struct StartedProcess
{
    QString program;
    QStringList arguments;
};
} // namespace

// The main window with the sites step as its frame 10 (the other steps are placeholders) and a
// sites folder of the test's own.
class SitesStepTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        sitesDir = filePath(QStringLiteral("sites"));
        QDir().mkpath(sitesDir);
        RegisterStepFrame(
            10, [](QWidget *owner) -> TQxCustomMainForm * { return new TQxMainFrameStart(owner); });
        // Only the window is made here. Its steps come with start(), so that a test can first lay
        // out the sites they will list.
        makeForm();
        // Returning true tells the program that the start succeeded, so it goes on as after a real
        // one.
        SetStartDetached([this](const QString &program, const QStringList &arguments) {
            started.append({program, arguments});
            return true;
        });
    }
    void TearDown() override
    {
        // Answers that a test queued but did not use are dropped, so they cannot reply to a dialog
        // of a later test.
        ClearModalAnswers();
        // The hook refers to this fixture and has to go before the fixture does.
        SetStartDetached({});
        if (form && form->FCurrentSite)
            form->CloseSite(true);
        form.reset();
        RegisterStepFrame(10, {});
    }
    // A main window on the settings file of the test.
    void makeForm()
    {
        // Calling this a second time imitates a restart: the settings file keeps its path, so the
        // new window reads what the former one stored.
        form = std::make_unique<TQxMainForm>();
        TQxProgramFolders folders;
        folders.ProgramDir = form->ProgramDir();
        folders.DataDir = filePath(QStringLiteral("data/"));
        folders.WritableDir = folders.DataDir;
        folders.SettingsFile = filePath(QStringLiteral("Zanvo.ini"));
        folders.SitesDir = sitesDir + u'/';
        // The data folder is created before the form is told to use it. Apart from the program
        // folder, the paths set here lie in the temporary home.
        QDir().mkpath(folders.DataDir);
        form->SetProgramFolders(folders);
    }
    // A site folder of the sites folder with its document; a site that was worked on has its
    // data folder.
    QString addSite(const QString &folder, const QString &title,
                    const QString &fileName = QStringLiteral("site13.xml"), bool worked = true,
                    const QString &general = QString())
    {
        const QString dir = sitesDir + u'/' + folder;
        QDir().mkpath(dir);
        // The Data folder is what tells a site that was worked on. Without it the site counts as
        // fresh, which changes both the activation and the colour of its title.
        if (worked)
            QDir().mkpath(dir + QStringLiteral("/Data"));
        const QString version = fileName == QLatin1String("site13.xml")
                                    ? QStringLiteral("13.0.0.1")
                                    : QStringLiteral("12.0.4.1");
        // The text in general goes inside the general element as it is, so callers pass complete
        // XML elements, such as a remote_site.
        WriteBytes(dir + u'/' + fileName,
                   (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general>"
                                   "<qxversion>") +
                    version + QStringLiteral("</qxversion><lcid>1033</lcid><title>") + title +
                    QStringLiteral("</title>") + general +
                    QStringLiteral("</general><topics></topics></site>"))
                       .toUtf8());
        return dir + u'/' + fileName;
    }
    // Makes the steps (the window starts on the site home) and shows the window.
    void start()
    {
        form->CreateSteps();
        frame = qobject_cast<TQxMainFrameStart *>(form->FramePtrFromFrameID(10));
        // A failed assertion leaves only this helper, not the test that called it. A null frame
        // here means that frame 10 is missing or of another class.
        ASSERT_NE(frame, nullptr);
        form->resize(1280, 800);
        form->show();
    }
    void go(int tag)
    {
        // Tag 0 is the plain visit; tag 99 is used to pick another site, and with it the step
        // keeps showing its list.
        form->GotoFrame(10, tag);
        QCoreApplication::processEvents();
    }
    int active() const
    {
        TQxCustomMainForm *frame = form->GetActiveFrame();
        // Gives 0 when no frame is active, so a test compares numbers and needs no null check of
        // its own.
        return frame ? frame->FFrameID : 0;
    }
    static QStringList titles(QListWidget *list)
    {
        // The titles come in the order of the rows, so a comparison checks the sorting as well as
        // the content.
        QStringList result;
        for (int i = 0; i < list->count(); ++i)
            result << list->item(i)->text();
        return result;
    }
    static void select(QListWidget *list, const QString &title)
    {
        const QList<QListWidgetItem *> found = list->findItems(title, Qt::MatchExactly);
        // The title must belong to exactly one entry, otherwise the click could land on another
        // site than the test means.
        ASSERT_EQ(found.size(), 1) << title.toStdString();
        const QRect rect = list->visualItemRect(found.first());
        list->scrollToItem(found.first());
        // A real click is sent, so that the handlers for mouse and selection both run. The
        // position is worked out after scrolling, because scrolling moves the entry within the
        // viewport.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          list->visualItemRect(found.first()).center());
        Q_UNUSED(rect);
        ASSERT_EQ(list->currentItem(), found.first());
    }

    QString sitesDir;
    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameStart *frame = nullptr;
    // Filled by the start hook, in the order of the starts.
    QList<StartedProcess> started;
};

TEST_F(SitesStepTest, ActivationShowsTheListThatHasSitesAndGoesOnForAFreshDefaultSite)
{
    const struct
    {
        const char *name;
        QStringList recent; // site13 folders (worked on unless named "empty")
        QStringList former; // site12 folders
        int tag;
        bool radios;
        bool formerShown;
        bool cancel;
        int activeAfter;
        // When set, the row opens the site in the folder named empty and marks it as the new
        // default site before the step is entered.
        bool openFreshDefault = false; // the first recent site is open as the new default site
    } cases[] = {
        {"no former sites", {"a", "b"}, {}, 0, false, false, false, 10},
        {"former sites only", {}, {"old"}, 0, true, true, false, 10},
        {"both", {"a"}, {"old"}, 0, true, false, false, 10},
        {"one empty default site", {"empty"}, {}, 0, false, false, true, 20, true},
        // The start site is held by another window: the list is what is left to the user.
        {"one empty site, none open", {"empty"}, {}, 0, false, false, false, 10},
        {"picking another site", {"a"}, {}, 99, false, false, true, 10},
        // Asked for from the site home of the fresh default site: the list stays to open a file.
        {"picking another site from the fresh default site",
         {"empty"},
         {},
         99,
         false,
         false,
         true,
         10,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // One window serves all rows, so the folders and the stored list of recent sites are
        // emptied for each of them.
        QDir(sitesDir).removeRecursively();
        QDir().mkpath(sitesDir);
        form->Settings().WriteString(QStringLiteral("General"), QStringLiteral("MRU_V13"),
                                     QString());
        // The title is the folder name in capitals, so folder a is listed as A. The folder named
        // empty gets no Data folder and stays a fresh site.
        for (const QString &folder : c.recent)
            form->AddToMRU(addSite(folder, folder.toUpper(), QStringLiteral("site13.xml"),
                                   folder != QLatin1String("empty")));
        for (const QString &folder : c.former)
            addSite(folder, folder.toUpper(), QStringLiteral("site12.xml"));
        // The steps are created in the first row, after its sites exist. Later rows use the same
        // frame and depend on the refreshes below.
        if (!frame)
            start();
        if (c.openFreshDefault) {
            ASSERT_TRUE(form->OpenSite(sitesDir + QStringLiteral("/empty/site13.xml"), false, false,
                                       false));
            QCoreApplication::processEvents();
            // Set by hand, since the site was opened here in the ordinary way and not made by the
            // program as its default.
            form->FNewDefaultSite = true;
        }
        // The folders were changed behind the program's back, so both lists have to be read again
        // before the step is activated.
        form->SiteMRU()->Refresh();
        form->SiteList()->Refresh();
        go(c.tag);
        EXPECT_EQ(frame->lbxMRU->count(), c.recent.size());
        EXPECT_EQ(frame->lbxSiteList->count(), c.former.size());
        // Visibility is asked relative to the frame. In the row with the fresh default site, frame
        // 20 has already taken over, and plain isVisible() would be false for everything here.
        EXPECT_EQ(frame->rbtOpenNewSite->isVisibleTo(frame), c.radios);
        EXPECT_EQ(frame->rbtConvertOldSite->isVisibleTo(frame), c.radios);
        // With no recent and one former site the import choice is preset and the button says
        // Import. With one of each, the recent list comes first and the button says Open.
        EXPECT_EQ(frame->rbtConvertOldSite->isChecked(), c.formerShown);
        EXPECT_EQ(frame->pgcLists->currentWidget(),
                  c.formerShown ? frame->cpnlSiteList : frame->cpnlMRU);
        EXPECT_EQ(frame->nklSiteOpen->text(), c.formerShown ? "Import" : "Open");
        EXPECT_EQ(frame->nklBack->isVisibleTo(frame), c.cancel);
        EXPECT_EQ(active(), c.activeAfter);
        // Cancel goes on to the site home.
        if (c.cancel && active() == 10) {
            frame->nklBack->click();
            EXPECT_EQ(active(), 20);
        }
        // The site is closed before the next row deletes its folder, and the default-site flag is
        // taken back so that it does not leak into that row.
        if (form->FCurrentSite) {
            ASSERT_TRUE(form->CloseSite(true));
        }
        form->FNewDefaultSite = false;
    }
}

TEST_F(SitesStepTest, CreateCaptionsNameEveryVersionAndTheSortButtonKeepsItsState)
{
    addSite(QStringLiteral("b"), QStringLiteral("beta"));
    addSite(QStringLiteral("a"), QStringLiteral("Alpha"));
    addSite(QStringLiteral("c"), QStringLiteral("Gamma"));
    form->AddToMRU(sitesDir + QStringLiteral("/a/site13.xml"));
    form->AddToMRU(sitesDir + QStringLiteral("/c/site13.xml"));
    form->AddToMRU(sitesDir + QStringLiteral("/b/site13.xml"));
    start();
    go(0);
    EXPECT_EQ(frame->rbtConvertOldSite->text(),
              "Import a former Zanvo V1, V2, V3, V4, V5, V6, V7, V8, V9, V10, V11 or V12 site");
    EXPECT_EQ(frame->rbtOpenNewSite->text(), "Open a recent Zanvo V13 site");
    EXPECT_FALSE(frame->chkTemplatesOnly->isVisibleTo(frame));
    EXPECT_EQ(frame->OnContextHelp(), 35);
    // The sites were added in the order Alpha, Gamma, beta, and the unsorted list shows the latest
    // first.
    EXPECT_EQ(titles(frame->lbxMRU), (QStringList{"beta", "Gamma", "Alpha"}));

    frame->sbtSortSL->click();
    // The sorting ignores case: by character codes both capitals would come before beta and give
    // Alpha, Gamma, beta.
    EXPECT_EQ(titles(frame->lbxMRU), (QStringList{"Alpha", "beta", "Gamma"}));
    // The fallback given to ReadBool is the opposite of what is expected, so a setting that was
    // not written fails the check. The last check of this test does the same with true.
    EXPECT_TRUE(
        form->Settings().ReadBool(QStringLiteral("General"), QStringLiteral("SortMRU"), false));
    // A new window starts sorted, as the user left it.
    form.reset();
    // The frame pointer still refers to the destroyed window until start() sets it again.
    makeForm();
    start();
    go(0);
    EXPECT_TRUE(frame->sbtSortSL->isChecked());
    EXPECT_EQ(titles(frame->lbxMRU), (QStringList{"Alpha", "beta", "Gamma"}));
    frame->sbtSortSL->click();
    EXPECT_EQ(titles(frame->lbxMRU), (QStringList{"beta", "Gamma", "Alpha"}));
    EXPECT_FALSE(
        form->Settings().ReadBool(QStringLiteral("General"), QStringLiteral("SortMRU"), true));
}

TEST_F(SitesStepTest, OpeningTheOpenSiteShowsTheSiteHomeWithoutReopeningIt)
{
    const QString open = addSite(QStringLiteral("open"), QStringLiteral("Open one"));
    addSite(QStringLiteral("other"), QStringLiteral("Other"));
    start();
    ASSERT_TRUE(form->OpenSite(open, false, false, false));
    QCoreApplication::processEvents();
    // The object itself is remembered, because a site closed and opened again would have the same
    // file name but need not be the same object.
    TQxSite *const site = form->FCurrentSite;
    for (const char *how : {"Open", "Ctrl+Open", "new window", "menu new window"}) {
        SCOPED_TRACE(how);
        // Each way ends on the site home, so the list has to be brought back for the next one.
        go(99);
        select(frame->lbxMRU, QStringLiteral("Open one"));
        const QString command = QString::fromLatin1(how);
        // The hook answers in place of the keyboard, and is true only for the round that opens
        // with Ctrl held.
        frame->FCtrlHeld = [command] { return command == QLatin1String("Ctrl+Open"); };
        if (command == QLatin1String("new window"))
            frame->sbtSiteOpenInNewWindow->click();
        else if (command == QLatin1String("menu new window"))
            frame->mnuOpenSiteInNewWindows->trigger();
        else
            frame->nklSiteOpen->click();
        EXPECT_EQ(active(), 20);
        EXPECT_EQ(form->FCurrentSite, site);
        // Even the commands for a new window start nothing here, since the chosen site is already
        // open in this one.
        EXPECT_TRUE(started.isEmpty());
    }
}

TEST_F(SitesStepTest, ASiteOfAnotherWindowIsRefusedAndANewWindowGetsTheSiteAsTwoArguments)
{
    const QString open = addSite(QStringLiteral("open"), QStringLiteral("Open one"));
    const QString held = addSite(QStringLiteral("held"), QStringLiteral("Held & busy"));
    const QString free = addSite(QStringLiteral("free"), QStringLiteral("Free \"one\""));
    start();
    ASSERT_TRUE(form->OpenSite(open, false, false, false));
    QCoreApplication::processEvents();
    TQxSite *const site = form->FCurrentSite;

    // Another instance holds this one.
    QLockFile other(TQxSiteLock::LockFileName(held));
    // Takes the lock file that belongs to the site, without waiting, and so plays the part of the
    // other instance.
    ASSERT_TRUE(other.tryLock(0));
    go(99);
    select(frame->lbxMRU, QStringLiteral("Held & busy"));
    QStringList texts;
    // The answer must be queued before the click, because the message box is shown and answered
    // while the click is still being handled.
    AnswerMessageBox(QMessageBox::Ok, &texts);
    frame->nklSiteOpen->click();
    EXPECT_EQ(texts,
              QStringList{"The project Held & busy is already opened in another Zanvo window."});
    // The refusal leaves the window as it was: the site that was open stays open and the list
    // stays in front.
    EXPECT_EQ(form->FCurrentSite, site);
    EXPECT_EQ(active(), 10);
    other.unlock();

    // Ctrl held and the new-window commands start the program on the site; this window keeps
    // its own site.
    select(frame->lbxMRU, QStringLiteral("Free \"one\""));
    // Ctrl is released again after the first Open, so that the button and the menu command have to
    // start the new window by themselves.
    frame->FCtrlHeld = [] { return true; };
    frame->nklSiteOpen->click();
    frame->FCtrlHeld = [] { return false; };
    frame->sbtSiteOpenInNewWindow->click();
    frame->mnuOpenSiteInNewWindows->trigger();
    // Three commands, three starts. The size is asserted first, as are the two arguments below, so
    // that at() is not called beyond the end of a list.
    ASSERT_EQ(started.size(), 3);
    for (const StartedProcess &process : std::as_const(started)) {
        EXPECT_EQ(process.program, QCoreApplication::applicationFilePath());
        ASSERT_EQ(process.arguments.size(), 2);
        EXPECT_EQ(process.arguments.at(0), free);
        // The second instance accepts exactly these arguments.
        EXPECT_TRUE(CheckParamStr(process.arguments));
    }
    EXPECT_EQ(form->FCurrentSite, site);
    EXPECT_EQ(active(), 10);

    // A plain Open opens it here and shows the site home's summary.
    frame->nklSiteOpen->click();
    // With Ctrl released and the lock gone, the same button replaces the window's site by the
    // selected one.
    ASSERT_NE(form->FCurrentSite, nullptr);
    EXPECT_EQ(form->FCurrentSite->FSiteFileName, free);
    EXPECT_EQ(active(), 20);
}

TEST_F(SitesStepTest, AFormerSiteIsImportedThroughTheWindowsOpen)
{
    const QString open = addSite(QStringLiteral("open"), QStringLiteral("Open one"));
    const QString old =
        addSite(QStringLiteral("old12"), QStringLiteral("Old one"), QStringLiteral("site12.xml"));
    start();
    ASSERT_TRUE(form->OpenSite(open, false, false, false));
    QCoreApplication::processEvents();
    go(99);
    ASSERT_EQ(titles(frame->lbxSiteList), QStringList{"Old one"});
    // A recent site exists, so the step opens on the recent list and the former sites have to be
    // chosen first.
    frame->rbtConvertOldSite->click();
    EXPECT_EQ(frame->pgcLists->currentWidget(), frame->cpnlSiteList);
    select(frame->lbxSiteList, QStringLiteral("Old one"));
    // Queued for the dialog that asks for a name. The typed text becomes the folder below the
    // sites folder, here imported, and Return accepts it.
    QueueModalAnswer([](QDialog &dialog) {
        auto *edit = dialog.findChild<QLineEdit *>();
        ASSERT_NE(edit, nullptr);
        edit->setText(QStringLiteral("imported"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    frame->nklSiteOpen->click();
    ASSERT_NE(form->FCurrentSite, nullptr);
    EXPECT_EQ(form->FCurrentSite->FSiteFileName, sitesDir + QStringLiteral("/imported/site13.xml"));
    EXPECT_EQ(active(), 20);
    // The import leaves the former document where it was.
    EXPECT_TRUE(QFileInfo::exists(old));
    // The lists were read again: the imported site is a recent one now.
    QCoreApplication::processEvents();
    // The new entry goes by the name typed in the dialog, not by the former title Old one.
    EXPECT_TRUE(titles(frame->lbxMRU).contains(QStringLiteral("imported")));
}

TEST_F(SitesStepTest, DeleteRefusesTheOpenSiteAndRemovesAnotherAfterYes)
{
    const QString open = addSite(QStringLiteral("open"), QStringLiteral("Open one"));
    const QString first = addSite(QStringLiteral("first"), QStringLiteral("First"));
    const QString second = addSite(QStringLiteral("second"), QStringLiteral("Second"));
    form->AddToMRU(open);
    form->AddToMRU(second);
    form->AddToMRU(first);
    start();
    ASSERT_TRUE(form->OpenSite(open, false, false, false));
    QCoreApplication::processEvents();
    TQxSite *const site = form->FCurrentSite;
    go(99);
    // Added in the order open, second, first, the list would start with First. Opening the site
    // has moved it to the front.
    ASSERT_EQ(titles(frame->lbxMRU), (QStringList{"Open one", "First", "Second"}));

    QStringList texts;
    select(frame->lbxMRU, QStringLiteral("Open one"));
    // One answer is enough: the open site is refused with a message, before any question about
    // deleting it.
    AnswerMessageBox(QMessageBox::Ok, &texts);
    frame->sbtSiteDelete->click();
    EXPECT_TRUE(QFileInfo::exists(open));

    // No keeps the folder.
    select(frame->lbxMRU, QStringLiteral("Second"));
    // The same list of texts is passed on each time, so it collects the messages of all attempts
    // in their order.
    AnswerMessageBox(QMessageBox::No, &texts);
    frame->sbtSiteDelete->click();
    EXPECT_TRUE(QFileInfo::exists(second));

    // Yes needs two answers, one for the question and one for the message that reports the
    // success.
    AnswerMessageBox(QMessageBox::Yes, &texts);
    AnswerMessageBox(QMessageBox::Ok, &texts);
    frame->sbtSiteDelete->click();
    EXPECT_FALSE(QFileInfo::exists(sitesDir + QStringLiteral("/second")));
    // Four boxes in all: the refusal, the question answered with No, the question answered with
    // Yes, and the success message.
    EXPECT_EQ(texts, (QStringList{
                         "This website is opened in Zanvo and can't be deleted. Please select "
                         "and open another website before deleting this one.",
                         "Do you want to permanently delete all the data of the website "
                         "\"Second\" ?",
                         "Do you want to permanently delete all the data of the website "
                         "\"Second\" ?",
                         "website successfully deleted.",
                     }));
    // The entry before the deleted one is selected; the window's site is the same object.
    EXPECT_EQ(titles(frame->lbxMRU), (QStringList{"Open one", "First"}));
    // Second was in row 2, the last one, so the selection moves up to row 1.
    EXPECT_EQ(frame->lbxMRU->currentRow(), 1);
    EXPECT_EQ(form->FCurrentSite, site);
    EXPECT_TRUE(QFileInfo::exists(first));
}

TEST_F(SitesStepTest, AFolderHoldingTheSitesFolderIsNeverDeleted)
{
    // A site document right above the sites folder.
    const QString parentSite = QFileInfo(sitesDir).absolutePath() + QStringLiteral("/site13.xml");
    // Deleting the folder of this site would take the whole sites folder with it, including the
    // other site made below.
    WriteBytes(parentSite, "<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general>"
                           "<qxversion>13.0.0.1</qxversion><title>Above</title></general></site>");
    // With a Data folder the site above looks like one that was worked on, so being fresh cannot
    // be the reason it is kept.
    QDir().mkpath(QFileInfo(sitesDir).absolutePath() + QStringLiteral("/Data"));
    const QString other = addSite(QStringLiteral("other"), QStringLiteral("Other"));
    form->AddToMRU(other);
    form->AddToMRU(parentSite);
    start();
    go(99);
    select(frame->lbxMRU, QStringLiteral("Above"));
    // A Yes stands ready, so the folder may not depend on the user's answer for its survival.
    AnswerMessageBox(QMessageBox::Yes);
    frame->sbtSiteDelete->click();
    EXPECT_TRUE(QFileInfo::exists(parentSite));
    EXPECT_TRUE(QFileInfo::exists(other));
    // Nothing was made in that folder on the way.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(sitesDir).absolutePath() + QStringLiteral("/Design")));
    // Both entries are still listed, as neither site was removed.
    EXPECT_EQ(frame->lbxMRU->count(), 2);
}

TEST_F(SitesStepTest, SelectionShowsThePreviewAndCtrlClickOpensOnlyWebAddresses)
{
    const QString withPreview =
        addSite(QStringLiteral("pic"), QStringLiteral("Pictured"), QStringLiteral("site13.xml"),
                true, QStringLiteral("<remote_site>https://example.com/</remote_site>"));
    // The preview is looked for at this path below the site folder, so a picture saved elsewhere
    // would not be shown.
    QDir().mkpath(sitesDir + QStringLiteral("/pic/Data/_frame"));
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(sitesDir + QStringLiteral("/pic/Data/_frame/preview.jpg")));
    // This site has an address too, but one for mail, which must not be opened by the Ctrl click.
    addSite(QStringLiteral("bare"), QStringLiteral("Bare"), QStringLiteral("site13.xml"), true,
            QStringLiteral("<remote_site>mailto:owner@example.com</remote_site>"));
    start();
    go(99);
    UrlRecorder urls;
    select(frame->lbxMRU, QStringLiteral("Pictured"));
    EXPECT_TRUE(frame->imvVID->isVisibleTo(frame));
    EXPECT_FALSE(frame->imvVID->pixmap().isNull());
    EXPECT_FALSE(frame->lblNoPreview->isVisibleTo(frame));
    select(frame->lbxMRU, QStringLiteral("Bare"));
    EXPECT_FALSE(frame->imvVID->isVisibleTo(frame));
    EXPECT_TRUE(frame->lblNoPreview->isVisibleTo(frame));
    // Two entries were clicked without Ctrl, and neither click may open an address.
    EXPECT_TRUE(urls.opened.isEmpty());

    frame->FCtrlHeld = [] { return true; };
    // Bare comes first, so the recorder must still be empty when the web address is tried.
    select(frame->lbxMRU, QStringLiteral("Bare"));
    EXPECT_TRUE(urls.opened.isEmpty());
    select(frame->lbxMRU, QStringLiteral("Pictured"));
    // The list holds exactly one address, so the click opened it once and the mail address left no
    // trace.
    EXPECT_EQ(urls.opened, QStringList{"https://example.com/"});
    // The click kept the selection.
    EXPECT_EQ(frame->lbxMRU->currentItem()->text(), QStringLiteral("Pictured"));
    Q_UNUSED(withPreview);

    // The preview picture opens the built preview, which is not there yet.
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    // Ctrl still counts as held here, but the picture leads to the locally built site and not to
    // the remote address.
    QTest::mouseClick(frame->imvVID, Qt::LeftButton);
    EXPECT_EQ(texts, QStringList{"Zanvo is not able to open this website in your Internet "
                                 "browser. The website is probably not yet generated."});
}

TEST_F(SitesStepTest, TheContextMenuSelectsTheEntryUnderTheMouseAndNamesIt)
{
    addSite(QStringLiteral("a"), QStringLiteral("First"));
    addSite(QStringLiteral("b"), QStringLiteral("Second"));
    addSite(QStringLiteral("old"), QStringLiteral("Former"), QStringLiteral("site12.xml"));
    start();
    // Neither site was added with AddToMRU: the test relies on the recent list finding site13
    // documents in the sites folder by itself.
    go(99);
    QMenu *opened = nullptr;
    // The menu is only noted and not shown, since an open menu would wait for the user.
    frame->FPopupMenu = [&opened](QMenu *menu, const QPoint &) { opened = menu; };
    const auto rightClick = [](QListWidget *list, const QPoint &at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
        // sendEvent returns after the event was handled, so the result can be checked at once.
        QApplication::sendEvent(list->viewport(), &event);
    };
    QListWidget *recent = frame->lbxMRU;
    // value(0) gives null when nothing is found, which the assertion below reports.
    QListWidgetItem *second =
        recent->findItems(QStringLiteral("Second"), Qt::MatchExactly).value(0);
    ASSERT_NE(second, nullptr);
    rightClick(recent, recent->visualItemRect(second).center());
    EXPECT_EQ(opened, frame->popSiteMRU);
    EXPECT_EQ(recent->currentItem(), second);
    EXPECT_EQ(frame->mnuOpenSite->text(), QStringLiteral("Open \"Second\""));
    EXPECT_TRUE(frame->mnuOpenSite->isEnabled());
    // Below the last entry nothing opens.
    opened = nullptr;
    // Two pixels above the lower edge there is no entry, as two sites do not fill the list.
    rightClick(recent, QPoint(10, recent->viewport()->height() - 2));
    EXPECT_EQ(opened, nullptr);

    // The former list must be the one showing before its entry is clicked. The noted menu was
    // reset above, so it can only come from this second click.
    frame->rbtConvertOldSite->click();
    QListWidget *former = frame->lbxSiteList;
    rightClick(former, former->visualItemRect(former->item(0)).center());
    EXPECT_EQ(opened, frame->popImportMRU);
    EXPECT_EQ(frame->mnuImportSite->text(), QStringLiteral("Import \"Former\""));
}

TEST_F(SitesStepTest, ABackupFileGoesToTheSiteHomesRestore)
{
    addSite(QStringLiteral("a"), QStringLiteral("A"));
    const QString backup = filePath(QStringLiteral("saved.wga"));
    // The content is no complete archive; the test ends at the message below and needs only a file
    // with this extension.
    WriteBytes(backup, "PK");
    start();
    go(99);
    QueueModalAnswer([backup](QDialog &dialog) {
        // These are the object names inside Qt's own file dialog, so the answer works only while
        // that dialog is used and not the one of the platform.
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        ASSERT_NE(edit, nullptr);
        ASSERT_NE(buttons, nullptr);
        edit->setText(backup);
        buttons->button(QDialogButtonBox::Open)->click();
    });
    // The site home of this build has no restore yet: the user is told so.
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    // This button asks for a file, unlike nklSiteOpen, which acts on the selected entry.
    frame->sbtSiteOpen->click();
    EXPECT_EQ(texts, QStringList{"This dialog is not available yet."});
    EXPECT_EQ(active(), 20);
}

// What the delegate draws for an entry, through the seam it reports to.
class SiteEntryDrawingTest : public SitesStepTest
{
protected:
    TQxDrawnSiteEntry draw(QListWidget *list, const QString &title, bool selected = false)
    {
        TQxDrawnSiteEntry drawn;
        bool found = false;
        // The delegate reports each entry it paints here. The flag tells a real report from the
        // default values that drawn starts with.
        frame->FDelegate->FDrawn = [&](const TQxDrawnSiteEntry &entry) {
            drawn = entry;
            found = true;
        };
        QListWidgetItem *item = nullptr;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->data(SiteMetaRole).value<TQxSiteMeta>().title == title)
                item = list->item(i);
        EXPECT_NE(item, nullptr) << title.toStdString();
        if (!item)
            return drawn;
        QStyleOptionViewItem option;
        option.initFrom(list->viewport());
        // The rectangle has a fixed width and the delegate's own height, so the result does not
        // depend on the size of the window.
        option.rect = QRect(0, 0, 500, TQxSiteListDelegate::ItemHeight());
        option.state =
            selected ? QStyle::State_Selected | QStyle::State_Enabled : QStyle::State_Enabled;
        QPixmap pixmap(option.rect.size());
        QPainter painter(&pixmap);
        // The painting is called directly on a pixmap, so the report has come in when the call
        // returns and the entry need not be visible on screen.
        frame->FDelegate->paint(&painter, option, list->model()->index(list->row(item), 0));
        EXPECT_TRUE(found);
        frame->FDelegate->FDrawn = {};
        return drawn;
    }
};

TEST_F(SiteEntryDrawingTest, TitlesFontsAndDetailLines)
{
    const QString open = addSite(QStringLiteral("open"), QStringLiteral("Stored title"));
    addSite(QStringLiteral("untitled"), QStringLiteral("  "));
    // The recent list leaves templates out: a former one shows how they are drawn.
    addSite(QStringLiteral("tpl"), QStringLiteral("Template"), QStringLiteral("site12.xml"));
    // The presence of template.ini in the folder makes the site a template.
    WriteBytes(sitesDir + QStringLiteral("/tpl/template.ini"), "[General]\r\n");
    // The ampersand in the folder name is there to test its drawing, and the publication date to
    // bring up the fourth line.
    addSite(QStringLiteral("R&D"), QStringLiteral("Research"), QStringLiteral("site13.xml"), true,
            QStringLiteral("<remote_site>https://rd.example/</remote_site>"
                           "<lastpublicationdate><year>2025</year><month>2</month><day>3</day>"
                           "<hour>4</hour><minute>5</minute><second>6</second>"
                           "</lastpublicationdate>"));
    const QString held = addSite(QStringLiteral("held"), QStringLiteral("Held"));
    addSite(QStringLiteral("fresh"), QStringLiteral("Fresh"), QStringLiteral("site13.xml"), false);
    start();
    ASSERT_TRUE(form->OpenSite(open, false, false, false));
    // Renames the open site without touching the list entry, which keeps the stored title.
    form->FCurrentSite->SetName(QStringLiteral("Renamed"));
    QCoreApplication::processEvents();
    QLockFile other(TQxSiteLock::LockFileName(held));
    ASSERT_TRUE(other.tryLock(0));
    go(99);
    QListWidget *list = frame->lbxMRU;
    const QColor red(Qt::red);

    const TQxDrawnSiteEntry opened = draw(list, QStringLiteral("Stored title"));
    // The open site is drawn with its current name and in bold. It is open in this window and so
    // is not marked red like one held elsewhere.
    EXPECT_EQ(opened.Title, QStringLiteral("Renamed"));
    EXPECT_TRUE(opened.TitleFont.bold());
    EXPECT_NE(opened.TitleColor, red);

    const TQxDrawnSiteEntry untitled = draw(list, QStringLiteral("  "));
    EXPECT_EQ(untitled.Title, QStringLiteral("<no title>"));
    EXPECT_FALSE(untitled.TitleFont.bold());

    // The template's title is put between double angle brackets and set in by three spaces.
    EXPECT_EQ(draw(frame->lbxSiteList, QStringLiteral("Template")).Title,
              QStringLiteral("   << Template >>"));

    const TQxDrawnSiteEntry research = draw(list, QStringLiteral("Research"));
    // Version, pencil, folder and cloud line make four. The size is asserted before at() is used
    // on them.
    ASSERT_EQ(research.Lines.size(), 4);
    EXPECT_EQ(research.Icons, (QStringList{"information-outline", "pencil-outline",
                                           "folder-outline", "cloud-upload-outline"}));
    EXPECT_EQ(research.Lines.at(0), QStringLiteral("Zanvo 13.0.0.1"));
    // The ampersand is doubled, because Qt's text drawing can take a single one as the mark of a
    // shortcut letter: R&D becomes R&&D.
    EXPECT_EQ(research.Lines.at(2), QStringLiteral("Zanvo Sites/R&&D/"));
    EXPECT_TRUE(research.Lines.at(3).startsWith(QStringLiteral("https://rd.example/ (")));

    // Held was not published, so it has three lines and lacks the cloud one. Its lock is in other
    // hands, which turns the title red.
    const TQxDrawnSiteEntry locked = draw(list, QStringLiteral("Held"));
    EXPECT_EQ(locked.TitleColor, red);
    EXPECT_EQ(locked.Lines.size(), 3);

    // A site never worked on: red, or white on red while selected.
    EXPECT_EQ(draw(list, QStringLiteral("Fresh")).TitleColor, red);
    // Red on a red background could not be read, so the colours are swapped for the selected
    // entry.
    const TQxDrawnSiteEntry freshSelected = draw(list, QStringLiteral("Fresh"), true);
    EXPECT_EQ(freshSelected.TitleColor, QColor(Qt::white));
    EXPECT_EQ(freshSelected.Background, red);
}

TEST_F(SiteEntryDrawingTest, ThumbnailsAreReadOnceUntilTheirFileChanges)
{
    addSite(QStringLiteral("pic"), QStringLiteral("Pictured"));
    const QString file = sitesDir + QStringLiteral("/pic/Data/_frame/preview.jpg");
    QDir().mkpath(QFileInfo(file).absolutePath());
    // At 600 by 200 the picture is three times as wide as high, which the thumbnail has to keep.
    QImage wide(600, 200, QImage::Format_RGB32);
    wide.fill(Qt::green);
    ASSERT_TRUE(wide.save(file));
    addSite(QStringLiteral("broken"), QStringLiteral("Broken"));
    QDir().mkpath(sitesDir + QStringLiteral("/broken/Data/_frame"));
    // The file exists but cannot be read as an image, which is a different case from a missing
    // preview.
    WriteBytes(sitesDir + QStringLiteral("/broken/Data/_frame/preview.jpg"), "not a picture");
    start();
    go(99);
    QListWidget *list = frame->lbxMRU;
    const TQxDrawnSiteEntry first = draw(list, QStringLiteral("Pictured"));
    // The shape is compared with a tolerance of 3, because one pixel of rounding in the height
    // counts three times in the width.
    ASSERT_FALSE(first.Thumbnail.isEmpty());
    // Shrunk into the square keeping its shape.
    EXPECT_NEAR(first.Thumbnail.width(), 3 * first.Thumbnail.height(), 3);
    EXPECT_LE(first.Thumbnail.width(), TQxSiteListDelegate::ItemHeight());
    // FReads counts how often a picture was read from disk. Drawing the same entry again must
    // leave it unchanged.
    const int reads = frame->FDelegate->FReads;
    draw(list, QStringLiteral("Pictured"));
    EXPECT_EQ(frame->FDelegate->FReads, reads);

    QImage square(300, 300, QImage::Format_RGB32);
    square.fill(Qt::red);
    ASSERT_TRUE(square.save(file));
    QFile touched(file);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // The time is moved 60 seconds ahead, as two files written in quick succession may carry the
    // same time and the change would go unnoticed. The file has to be open for this.
    touched.setFileTime(QDateTime::currentDateTime().addSecs(60),
                        QFileDevice::FileModificationTime);
    touched.close();
    const TQxDrawnSiteEntry changed = draw(list, QStringLiteral("Pictured"));
    // One more read and no second one: the changed file is read again, and its square shape proves
    // that the new picture is used.
    EXPECT_EQ(frame->FDelegate->FReads, reads + 1);
    EXPECT_EQ(changed.Thumbnail.width(), changed.Thumbnail.height());

    EXPECT_TRUE(draw(list, QStringLiteral("Broken")).Thumbnail.isEmpty());
    // Once the file is gone, the remembered picture may no longer be drawn either.
    QFile::remove(file);
    EXPECT_TRUE(draw(list, QStringLiteral("Pictured")).Thumbnail.isEmpty());
}

} // namespace fqxMainFrameStart_test
