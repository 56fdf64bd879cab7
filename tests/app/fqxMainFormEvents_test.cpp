#include "app/fqxMainForm.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/widgets/sNKModal.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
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
    LoggingFrame(QWidget *owner, QStringList &log)
        : TQxCustomMainForm(owner)
        , FLog(log)
    {
        AfterConstruction();
    }
    void OnActivate(bool bActivate, int Tag) override
    {
        TQxCustomMainForm::OnActivate(bActivate, Tag);
        if (bActivate)
            FLog << QStringLiteral("%1/%2").arg(FFrameID).arg(Tag);
    }

private:
    QStringList &FLog;
};

struct LoggingSteps
{
    LoggingSteps()
    {
        for (const TQxStepFrameInfo &info : StepFrames())
            RegisterStepFrame(info.FrameID, [this](QWidget *owner) -> TQxCustomMainForm * {
                return new LoggingFrame(owner, log);
            });
    }
    ~LoggingSteps()
    {
        for (const TQxStepFrameInfo &info : StepFrames())
            RegisterStepFrame(info.FrameID, {});
    }
    QStringList take()
    {
        QStringList taken = log;
        log.clear();
        return taken;
    }
    QStringList log;
};
} // namespace

class MainFormEventsTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        openTopics(QStringLiteral("<topic uid=\"a\"><title>Home</title></topic>"));
    }
    void TearDown() override { ClearModalAnswers(); }
};

TEST_F(MainFormEventsTest, ShortcutTable)
{
    LoggingSteps steps;
    TQxMainForm form;
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.CreateSteps();
    steps.take();
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool withSite;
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
        if (c.withSite && !form.FCurrentSite) {
            ASSERT_TRUE(form.OpenSite(siteFile(), false, false, false));
            steps.take();
        }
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
    EXPECT_TRUE(form.ApplicationEventsShortCut(Qt::Key_S, Qt::ControlModifier));
    EXPECT_FALSE(form.ApplicationEventsShortCut(Qt::Key_F5, Qt::NoModifier));
    form.WMBrowserKey(Qt::Key_S); // no Ctrl held: nothing
    EXPECT_EQ(saves, 1);
    EXPECT_FALSE(form.FCurrentSite->Modified());
}

TEST(MainFormEvents, ToolbarTurnsCompactBelowTheThresholds)
{
    TQxMainForm form;
    form.show();
    form.CreateSteps();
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
    form.Settings().WriteInteger(QStringLiteral("General"), QStringLiteral("BackupHour"), 23);
    QDateTime now(QDate(2026, 12, 13), QTime(22, 59));
    form.FClock = [&now] { return now; };
    int due = 0;
    QObject::connect(&form, &TQxMainForm::ScheduledPublicationDue, [&due] { ++due; });
    form.btnPublishTimer->start();

    form.btnPublishTimerTimer();
    EXPECT_EQ(due, 0);
    now = now.addSecs(60);
    // A publication under way: the tick is skipped, the next one in the hour publishes.
    form.FPublishing = true;
    form.btnPublishTimerTimer();
    EXPECT_EQ(due, 0);
    form.FPublishing = false;
    form.btnPublishTimerTimer();
    EXPECT_EQ(due, 1);
    EXPECT_EQ(steps.take(), QStringList{QStringLiteral("50/0")});
    EXPECT_FALSE(form.btnPublishTimer->isActive());
}

TEST(MainFormEvents, UndoAsksBeforeDroppingTheChanges)
{
    TQxMainForm form;
    form.btnUndo->setProperty("HelpKeyword", QStringLiteral("/nowhere/site13.xml"));
    QString asked;
    QueueModalAnswer([&asked](QDialog &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        asked = box.text();
        box.button(QMessageBox::Cancel)->click();
    });
    form.btnUndoClick();
    EXPECT_TRUE(asked.contains(QStringLiteral("All changes will be lost if you click Yes!")));
}

} // namespace fqxMainFormEvents_test
