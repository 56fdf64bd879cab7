/*
 * Drives a live main window through key presses, timer ticks, modal questions and PDF jobs, then
 * checks its signals, button states, message texts and files on disk. Modal boxes hold up the
 * caller, so a test queues the answer before the call that raises the box and reads the captured
 * text afterwards. Where step changes matter, the real step frames are replaced by recorders that
 * write each activation as "frame/tag" into a shared log. These must be registered before the
 * window creates its steps, and the log is emptied between actions so that each check sees its own
 * action's activations.
 */
#include "app/fqxMainForm.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/uqxMainServicesUI.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/TestPaths.h"
#include "support/UrlRecorder.h"
#include "support/ZanvoTest.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace fqxMainFormEvents_test {

namespace {
// A step frame that records its activations.
class LoggingFrame : public TQxCustomMainForm
{
public:
    // The log is kept by reference, so the list has to outlive the frame.
    LoggingFrame(QWidget *owner, QStringList &log)
        : TQxCustomMainForm(owner)
        , FLog(log)
    {
        // Runs in the constructor body, when the base and FLog are already set up.
        AfterConstruction();
    }
    void OnActivate(bool bActivate, int Tag) override
    {
        // The base does its real work first. Deactivations are left out of the log, so moving from
        // one step to another adds the new step alone: frame 40 activated with tag 1 gives "40/1".
        TQxCustomMainForm::OnActivate(bActivate, Tag);
        if (bActivate)
            FLog << QStringLiteral("%1/%2").arg(FFrameID).arg(Tag);
    }

private:
    QStringList &FLog;
};

// Replaces the factory of every listed step frame for as long as it lives. Tests declare it before
// the window: locals are destroyed in reverse order, so the window and its frames go while the log
// they refer to still exists.
struct LoggingSteps
{
    LoggingSteps()
    {
        // The factories capture this, so a copy of the object would still log into the original.
        for (const TQxStepFrameInfo &info : StepFrames())
            RegisterStepFrame(info.FrameID, [this](QWidget *owner) -> TQxCustomMainForm * {
                return new LoggingFrame(owner, log);
            });
    }
    ~LoggingSteps()
    {
        // Empty functions take the place of the factories, as those would otherwise keep a pointer
        // to this destroyed object into the next test.
        for (const TQxStepFrameInfo &info : StepFrames())
            RegisterStepFrame(info.FrameID, {});
    }
    // Returns what was logged since the last call and starts afresh. Tests also call it just to
    // discard the activations of their own preparations.
    QStringList take()
    {
        QStringList taken = log;
        log.clear();
        return taken;
    }
    // One list for all frames, so it also shows the order in which different steps were activated.
    QStringList log;
};
} // namespace

// Answers the next standard box with OK, and records its text.
void AnswerOk(QString &text)
{
    // The answer runs later, when the box opens, and writes through the reference: the caller's
    // string must live until then.
    QueueModalAnswer([&text](QDialog &dialog) {
        // Casting to a reference throws std::bad_cast if some other kind of dialog appears, so a
        // wrong box cannot pass as the expected one.
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        text = box.text();
        box.button(QMessageBox::Ok)->click();
    });
}

// The shop step's dialogs as a test plays them: records what it is asked, gives its answers.
class FakeShopDialogs : public TQxShopDialogs
{
public:
    // The registration lasts exactly as long as the object, so a test can look at the window
    // without the shop's dialogs first and with them after declaring this.
    FakeShopDialogs() { RegisterShopDialogs(this); }
    ~FakeShopDialogs() override { RegisterShopDialogs(nullptr); }

    bool SelectCountries(QWidget *window, const QString &countryFilter, const QString &caption,
                         QString &storeCountry, QString &storeState, QString &countryList,
                         bool allowNoSelection) override
    {
        // The incoming values are noted before they are overwritten below, so the log shows what
        // the window passed in.
        asked << countryFilter << caption << storeCountry << storeState << countryList;
        EXPECT_FALSE(allowNoSelection) << "the shop sells to one country at least";
        owner = window;
        // A refusal returns before the output parameters are touched, which lets a test see that
        // the site keeps its own values.
        if (!ok)
            return false;
        storeCountry = QStringLiteral("DE");
        storeState = QStringLiteral("BY");
        countryList = QStringLiteral("DE;AT;CH");
        return true;
    }
    bool UpdateStockManually(QWidget *window) override
    {
        owner = window;
        // Counted before the answer is given, so refused calls count too.
        ++stockUpdates;
        return ok;
    }

    // The answer to both dialogs; a test switches it between calls.
    bool ok = true;
    QStringList asked;
    // The window passed by the latest call of either dialog.
    QWidget *owner = nullptr;
    int stockUpdates = 0;
};

class MainFormEventsTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        openTopics(QStringLiteral("<topic uid=\"a\"><title>Home</title></topic>"));
    }
    // Answers left unused, such as the one in the closing test that must not be needed, would
    // otherwise be given to a later test's dialog.
    void TearDown() override { ClearModalAnswers(); }
    // A page to print, in the test's folder.
    QString page() const
    {
        // Written on the first call and reused afterwards, so two print jobs in one test get the
        // same page.
        const QString file = filePath(QStringLiteral("page.html"));
        if (!QFileInfo::exists(file))
            WriteBytes(file, "<html><body>A topic</body></html>");
        return file;
    }
};

// Presses each key on the focused widget and compares the step activations that follow with the
// row's list.
TEST_F(MainFormEventsTest, ShortcutTable)
{
    LoggingSteps steps;
    TQxMainForm form;
    form.show();
    form.activateWindow();
    // There is a focus widget only while one of the program's windows is active, and the presses
    // below are sent to it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.CreateSteps();
    // Drops what creating the steps has logged, so the first row starts with an empty log.
    steps.take();
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Once opened, the site stays open for the remaining rows, so rows that expect no site
        // must come before the first true. Ctrl+W appears on both sides of that point: nothing
        // without a site, "20/2" with one.
        bool withSite;
        // In the order they happen: Ctrl+O with a site goes to 20 with tag 0 and then to 10 with
        // tag 99.
        QStringList activations;
    } cases[] = {
        {Qt::Key_Q, Qt::ControlModifier, false, {"30/0"}},
        {Qt::Key_F5, Qt::NoModifier, false, {"20/0"}},
        {Qt::Key_F6, Qt::NoModifier, false, {"40/1"}},
        {Qt::Key_F7, Qt::ShiftModifier, false, {"40/0"}},
        {Qt::Key_F8, Qt::NoModifier, false, {"50/0"}},
        {Qt::Key_F9, Qt::NoModifier, false, {"45/0"}},
        // The site's own shortcuts need a site.
        {Qt::Key_W, Qt::ControlModifier, false, {}},
        {Qt::Key_W, Qt::ControlModifier, true, {"20/2"}},
        {Qt::Key_R, Qt::ControlModifier, true, {"20/6"}},
        {Qt::Key_H, Qt::ControlModifier, true, {"45/9"}},
        {Qt::Key_G, Qt::ControlModifier, true, {"20/7"}},
        {Qt::Key_F4, Qt::NoModifier, true, {"30/0"}},
        {Qt::Key_O, Qt::ControlModifier, true, {"20/0", "10/99"}},
    };
    for (const auto &c : cases) {
        // Opens the site at the first row that needs it and discards the activations this causes.
        if (c.withSite && !form.FCurrentSite) {
            ASSERT_TRUE(form.OpenSite(siteFile(), false, false, false));
            steps.take();
        }
        // Asked again for each row, since activating a step can move the focus. The form itself
        // takes the key when nothing has the focus.
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &form, c.key, c.modifiers);
        EXPECT_EQ(steps.take(), c.activations)
            << QKeySequence(c.key | c.modifiers).toString().toStdString();
    }
    // A disabled step button's key does nothing.
    form.EnabledStepButtons(true, true, false, true, true);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &form, Qt::Key_F6);
    EXPECT_TRUE(steps.take().isEmpty());
}

TEST_F(MainFormEventsTest, CtrlSSavesAndIsUsedUpAlsoFromABrowser)
{
    TQxMainForm form;
    form.show();
    QApplication::setActiveWindow(&form);
    ASSERT_TRUE(form.OpenSite(siteFile(), false, false, false));
    int saves = 0;
    QObject::connect(&form, &TQxMainForm::SiteSaved, [&saves] { ++saves; });
    form.FCurrentSite->SetName(QStringLiteral("Changed"));
    // The result tells whether the key was used up: true for Ctrl+S, false for F5.
    EXPECT_TRUE(form.ApplicationEventsShortCut(Qt::Key_S, Qt::ControlModifier));
    EXPECT_FALSE(form.ApplicationEventsShortCut(Qt::Key_F5, Qt::NoModifier));
    form.WMBrowserKey(Qt::Key_S); // no Ctrl held: nothing
    // One save in all: neither F5 nor the S reported by the browser without Ctrl added another.
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(form.FCurrentSite->Modified());
}

TEST(MainFormEvents, ToolbarTurnsCompactBelowTheThresholds)
{
    TQxMainForm form;
    form.show();
    form.CreateSteps();
    // The sizes are applied in turn, so both directions are tried. At height 900 the toolbar is
    // compact at width 1300 and full at 1400; at width 1500 it is compact at height 800 and full
    // at 900.
    const struct
    {
        QSize size;
        bool compact;
    } steps[] = {
        {{1500, 900}, false}, {{1300, 900}, true},  {{1400, 900}, false},
        {{1500, 800}, true},  {{1500, 900}, false},
    };
    for (const auto &step : steps) {
        form.resize(step.size);
        // Layout work after a resize is posted, so it has to run before the toolbar is looked at.
        QCoreApplication::processEvents();
        EXPECT_EQ(form.CompactToolbar(), step.compact)
            << step.size.width() << "x" << step.size.height();
    }
    EXPECT_TRUE(form.pnlStep20->toolTip().isEmpty());
}

TEST(MainFormEvents, ScheduledPublicationRunsOnceWithinItsHour)
{
    LoggingSteps steps;
    TQxMainForm form;
    form.CreateSteps();
    steps.take();
    // The hour of publication is 23, and the clock below starts one minute before it.
    form.Settings().WriteInteger(QStringLiteral("General"), QStringLiteral("BackupHour"), 23);
    QDateTime now(QDate(2026, 12, 13), QTime(22, 59));
    // The window reads the time through this reference, so the test moves the clock by changing
    // now instead of waiting.
    form.FClock = [&now] { return now; };
    int due = 0;
    QObject::connect(&form, &TQxMainForm::ScheduledPublicationDue, [&due] { ++due; });
    // Started so that the last check can see the window stop it; the ticks themselves are called
    // by hand.
    form.btnPublishTimer->start();

    form.btnPublishTimerTimer();
    EXPECT_EQ(due, 0);
    // 22:59 plus 60 seconds is 23:00, the first minute of the hour.
    now = now.addSecs(60);
    // A publication under way: the tick is skipped, the next one in the hour publishes.
    form.FPublishing = true;
    form.btnPublishTimerTimer();
    EXPECT_EQ(due, 0);
    form.FPublishing = false;
    form.btnPublishTimerTimer();
    EXPECT_EQ(due, 1);
    EXPECT_EQ(steps.take(), QStringList{QStringLiteral("50/0")});
    // With the timer stopped no further tick follows in the same hour, which keeps it to one
    // publication.
    EXPECT_FALSE(form.btnPublishTimer->isActive());
}

TEST(MainFormEvents, UndoAsksBeforeDroppingTheChanges)
{
    TQxMainForm form;
    form.btnUndo->setProperty("HelpKeyword", QStringLiteral("/nowhere/site13.xml"));
    QString asked;
    // Cancel ends the test at the question, so no site has to exist at the path given above.
    QueueModalAnswer([&asked](QDialog &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        asked = box.text();
        box.button(QMessageBox::Cancel)->click();
    });
    form.btnUndoClick();
    EXPECT_TRUE(asked.contains(QStringLiteral("All changes will be lost if you click Yes!")));
}

TEST_F(MainFormEventsTest, PreviewWithoutASiteTellsTheUser)
{
    TQxMainForm form;
    QString shown;
    // Queued first, because the key press does not return until the box is closed.
    AnswerOk(shown);
    EXPECT_FALSE(form.ApplicationEventsShortCut(Qt::Key_F12, Qt::NoModifier));
    EXPECT_EQ(shown, QStringLiteral("No site is open: there is nothing to preview."));
}

TEST_F(MainFormEventsTest, SupportKeysWriteToTheMakersSupportAddress)
{
    TQxMainForm form;
    TQxProgramFolders folders;
    // The program folder stays the form's own, while data and settings move to the test's folder,
    // where the settings file written below is then found.
    folders.ProgramDir = form.ProgramDir();
    folders.DataDir = filePath(QStringLiteral("data/"));
    folders.WritableDir = folders.DataDir;
    folders.SettingsFile = filePath(QStringLiteral("Zanvo.ini"));
    ASSERT_TRUE(QDir().mkpath(folders.DataDir));
    form.SetProgramFolders(folders);
    UrlRecorder urls;
    const struct
    {
        const char *link;
        // A bare mail address gets the mailto: prefix, one that already has it is left as it is,
        // and a web address gives the same link as GetWebLinkURL(5).
        const char *opened; // empty: the link as the maker links give it
    } cases[] = {
        {"support@quorel.com", "mailto:support@quorel.com"},
        {"mailto:help@quorel.com", "mailto:help@quorel.com"},
        {"https://www.quorel.com/en/support.html", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.link);
        // The file changes while the window lives, so the keys must go by the setting as it stands
        // when they are pressed.
        WriteBytes(folders.DataDir + QStringLiteral("quorel13.ini"),
                   QByteArray("[General]\r\nMailSupport=") + c.link + "\r\n");
        const QString expected = *c.opened ? QString::fromLatin1(c.opened) : GetWebLinkURL(5);
        for (const Qt::Key key : {Qt::Key_F1, Qt::Key_F11}) {
            // Cleared for each key, so that both have to open exactly one address by themselves.
            urls.opened.clear();
            form.ApplicationEventsShortCut(key, Qt::ControlModifier);
            EXPECT_EQ(urls.opened, QStringList{expected}) << (key == Qt::Key_F1 ? "F1" : "F11");
        }
    }
}

TEST_F(MainFormEventsTest, AStartSiteOpenElsewhereLeavesTheSiteListToChooseAnother)
{
    QProcess other;
    // The child process takes the site's lock and prints a line once it has it. Going on before
    // that line would race with the child for the lock.
    other.start(TestSiteChild(), {QStringLiteral("lock"), siteFile()});
    while (!other.canReadLine())
        ASSERT_TRUE(other.waitForReadyRead(10000)) << "the other instance did not take the lock";
    LoggingSteps steps;
    TQxMainForm form;
    // The most recent site is the one OpenStartSite tries.
    form.AddToMRU(siteFile());
    QString refusal;
    QueueModalAnswer([&refusal](QDialog &dialog) {
        auto &box = dynamic_cast<TQxDialogSME &>(dialog);
        refusal = box.htmlLabel->Text();
        box.btnOK->click();
    });
    // The start site is tried before the steps exist, so they are created without a site and the
    // site list is the first to be activated.
    form.OpenStartSite();
    form.CreateSteps();
    EXPECT_TRUE(refusal.contains(QStringLiteral("already opened in another Zanvo window")));
    EXPECT_EQ(form.FCurrentSite, nullptr);

    // The site list, in a window that works, without the steps of a site.
    EXPECT_EQ(steps.take(), QStringList{QStringLiteral("10/0")});
    EXPECT_TRUE(form.isEnabled());
    EXPECT_TRUE(form.PageControlMain->isEnabled());
    for (QToolButton *button : {form.pnlStep20, form.pnlStep35, form.pnlStep40, form.pnlStep30,
                                form.pnlStep45, form.pnlStep50, form.btnBuild})
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(form.btnSupport->isEnabled());
    // F5 leads to "20/0" in the shortcut table, but that step's button is disabled here.
    form.ApplicationEventsShortCut(Qt::Key_F5, Qt::NoModifier);
    EXPECT_TRUE(steps.take().isEmpty());
    // Ctrl+O leads back to the site list.
    form.GotoFrame(20, 0);
    steps.take();
    form.ApplicationEventsShortCut(Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(steps.take(), QStringList{QStringLiteral("10/0")});

    // Another site chosen in the list opens, and its steps come back.
    other.kill();
    // The lock is free only when the process has really ended.
    other.waitForFinished(10000);
    ASSERT_TRUE(form.OpenSite(siteFile(), false, false, false));
    QCoreApplication::processEvents();
    for (QToolButton *button : {form.pnlStep20, form.pnlStep35, form.pnlStep40, form.pnlStep30,
                                form.pnlStep45, form.pnlStep50, form.btnBuild})
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
}

TEST_F(MainFormEventsTest, ARefusedSecondPdfLeavesTheFirstJobAlone)
{
    TQxMainForm form;
    const QString first = filePath(QStringLiteral("a.pdf"));
    const QString second = filePath(QStringLiteral("b.pdf"));
    QString refusal;
    // Two answers are queued in the order the boxes appear: first the refusal of the second job,
    // then the message that the first is finished.
    AnswerOk(refusal);
    QString finished;
    QueueModalAnswer([&finished](QDialog &dialog) {
        auto &box = dynamic_cast<TQxDialogSME &>(dialog);
        finished = box.htmlLabel->Text();
        box.btnCancel->click();
    });
    // Switched on beforehand, so the check after the refusal can tell whether the second call
    // wrongly put it out.
    form.ShowPdfProgressAnimation(true, QStringLiteral("a.pdf"));
    ASSERT_TRUE(form.PrintToPDF(first, page()));
    EXPECT_FALSE(form.PrintToPDF(second, page()));
    EXPECT_TRUE(refusal.startsWith(QStringLiteral("Zanvo is already creating a PDF file")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(form.imgPdfExport->isVisibleTo(form.pnlToolbar)) << "the first job runs on";

    // The queue is empty once the finished message has been answered, which marks the end of the
    // first job.
    ASSERT_TRUE(QTest::qWaitFor([] { return PendingModalAnswers() == 0; }, 60000));
    EXPECT_TRUE(finished.contains(QStringLiteral("<b>a.pdf</b>"))) << finished.toStdString();
    EXPECT_TRUE(ReadBytes(first).startsWith("%PDF"));
    EXPECT_FALSE(QFileInfo::exists(second));
}

TEST_F(MainFormEventsTest, ClosingWaitsForThePdfUnderWayAndShowsNothingAfterwards)
{
    TQxMainForm form;
    form.show();
    const QString pdf = filePath(QStringLiteral("closing.pdf"));
    bool asked = false;
    // A trap, not an expected answer: if a dialog opens after all, it sets the flag and is
    // dismissed.
    QueueModalAnswer([&asked](QDialog &dialog) {
        asked = true;
        dialog.reject();
    });
    ASSERT_TRUE(form.PrintToPDF(pdf, page()));
    // The file is read straight after close() returns, so the closing itself has to wait for the
    // job.
    EXPECT_TRUE(form.close());
    EXPECT_TRUE(ReadBytes(pdf).startsWith("%PDF")) << "written before the window went";
    // Lets the event loop run on, so that a late message about the finished job would have time to
    // appear.
    QTest::qWait(300);
    EXPECT_FALSE(asked) << "no question once the window is gone";
    EXPECT_FALSE(form.imgPdfExport->isVisibleTo(form.pnlToolbar));
}

TEST_F(MainFormEventsTest, ShopCountriesGoThroughTheShopsDialog)
{
    TQxMainForm form;
    ASSERT_TRUE(form.OpenSite(siteFile(), false, false, false));
    TQxSite &site = *form.FCurrentSite;
    site.SetSC_StoreCnt(QStringLiteral("FR"));
    site.SetSC_CountryList(QStringLiteral("FR;BE"));

    // Without the shop step the user is told, and nothing changes.
    QString told;
    AnswerOk(told);
    EXPECT_FALSE(form.SettingsBizCountries());
    EXPECT_EQ(told, QStringLiteral("The settings of the shop are not available."));
    AnswerOk(told);
    EXPECT_FALSE(form.SettingsBizUpdateStockManually());
    // Both queued answers are used, so each of the two calls showed its message.
    EXPECT_EQ(PendingModalAnswers(), 0);

    FakeShopDialogs shop;
    // The user cancels: the dialog receives the site's values, FR with an empty state and FR;BE,
    // and the site keeps them.
    shop.ok = false;
    EXPECT_FALSE(form.SettingsBizCountries());
    EXPECT_EQ(shop.asked,
              (QStringList{QStringLiteral("*"),
                           QStringLiteral("Select the countries where you want to sell & deliver "
                                          "your products"),
                           QStringLiteral("FR"), QString(), QStringLiteral("FR;BE")}));
    EXPECT_EQ(shop.owner, &form);
    EXPECT_EQ(site.SC_CountryList(), QStringLiteral("FR;BE"));
    EXPECT_FALSE(form.SettingsBizUpdateStockManually());

    shop.ok = true;
    EXPECT_TRUE(form.SettingsBizCountries());
    EXPECT_EQ(site.SC_StoreCnt(), QStringLiteral("DE"));
    EXPECT_EQ(site.SC_StoreSta(), QStringLiteral("BY"));
    EXPECT_EQ(site.SC_CountryList(), QStringLiteral("DE;AT;CH"));
    EXPECT_TRUE(form.SettingsBizUpdateStockManually());
    // One refused call and one accepted call.
    EXPECT_EQ(shop.stockUpdates, 2);
}

} // namespace fqxMainFormEvents_test
