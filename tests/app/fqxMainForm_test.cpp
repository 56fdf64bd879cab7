#include "app/fqxMainForm.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "SharedUni/widgets/sNKShape.h"
#include "app/fqxDialogSME.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QComboBox>
#include <QImage>
#include <QToolButton>

#include <functional>
#include <stdexcept>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>

namespace fqxMainForm_test {

TEST(MainForm, StartsWithTheProductTitle)
{
    TQxMainForm form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quorel Zanvo"));
    EXPECT_TRUE(form.isVisible());
}

TEST(MainForm, IsTheMainWindowTheSiteModelReaches)
{
    {
        TQxMainForm form;
        EXPECT_EQ(&QxMainServices(), static_cast<TQxMainServices *>(&form));
    }
    EXPECT_EQ(dynamic_cast<TQxMainForm *>(&QxMainServices()), nullptr);
}

TEST(MainForm, RetranslatesItsCaptionsWhenTheLanguageChanges)
{
    TQxMainForm form;
    form.show();
    form.setWindowTitle(QStringLiteral("stale"));
    ASSERT_TRUE(UseUILanguage(QStringLiteral("de")));
    const auto english = qScopeGuard([] { UseUILanguage(QString()); });
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Quorel Zanvo"));
    EXPECT_EQ(_("Error"), QStringLiteral("Fehler"));
}

namespace {
// A step frame that records how the main window activates it.
class RecordingFrame : public TQxCustomMainForm
{
public:
    RecordingFrame(QWidget *owner, QStringList &log)
        : TQxCustomMainForm(owner)
        , FLog(log)
    {
        AfterConstruction();
    }
    void OnActivate(bool bActivate, int Tag) override
    {
        TQxCustomMainForm::OnActivate(bActivate, Tag);
        FLog << QStringLiteral("%1 %2 %3")
                    .arg(FFrameID)
                    .arg(bActivate ? QStringLiteral("on") : QStringLiteral("off"))
                    .arg(Tag);
    }
    void ShowSidePanel(bool bShow) override
    {
        FSidePanel = bShow;
        FLog << QStringLiteral("%1 panel").arg(FFrameID);
    }
    bool IsSidePanelVisible() override { return FSidePanel; }

private:
    QStringList &FLog;
    bool FSidePanel = false;
};

// Registers recording frames for every step while it lives; the steps listed in `broken`
// fail to be made.
struct RecordingSteps
{
    explicit RecordingSteps(QList<int> broken = {})
    {
        for (const TQxStepFrameInfo &info : StepFrames())
            RegisterStepFrame(
                info.FrameID,
                [this, broken, id = info.FrameID](QWidget *owner) -> TQxCustomMainForm * {
                    if (broken.contains(id))
                        throw std::runtime_error("no such frame");
                    return new RecordingFrame(owner, log);
                });
    }
    ~RecordingSteps()
    {
        for (const TQxStepFrameInfo &info : StepFrames())
            RegisterStepFrame(info.FrameID, {});
        RegisterThemePageTest({});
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

TEST(MainForm, StepSwitchActivatesLeavesAndReactivatesFrames)
{
    RecordingSteps steps;
    TQxMainForm form;
    EXPECT_EQ(form.GetActiveFrame(), nullptr);
    form.CreateSteps();
    EXPECT_EQ(steps.take(), QStringList{QStringLiteral("20 on 0")});
    EXPECT_EQ(form.GetActiveFrame()->FUITitle, QStringLiteral("Start"));
    EXPECT_EQ(form.FramePtrFromFrameID(45)->objectName(), QStringLiteral("TQxMainFrameSettings"));
    EXPECT_TRUE(form.FramePtrFromFrameID(50)->FUIAllowPrev);
    EXPECT_FALSE(form.FramePtrFromFrameID(50)->FUIAllowNext);

    const struct
    {
        std::function<void()> act;
        QStringList log;
    } cases[] = {
        {[&] { form.GotoFrame(40, 1); }, {"20 off 0", "40 on 1"}},
        {[&] { form.GotoFrame(40, 2); }, {"40 off 0", "40 on 2"}},
        {[&] { form.NextStep(); }, {"45 panel", "40 off 0", "45 on 0"}},
        {[&] { form.PrevStep(); }, {"40 panel", "45 off 0", "40 on 0"}},
        {[&] { form.GotoFrame(99, 3); }, {}},
        {[&] { form.GotoFrame(50, 2); }, {"40 off 0", "50 on 2"}},
        {[&] { form.NextStep(); }, {}},
        // A step button first shows the side panel of the step being left.
        {[&] { form.pnlStep35->click(); }, {"50 panel", "50 off 0", "40 on 1"}},
    };
    for (const auto &c : cases) {
        c.act();
        EXPECT_EQ(steps.take(), c.log);
    }
}

TEST(MainForm, ANewDefaultSiteOpensTheSiteHomeWithTagFourAndBrokenStepsAreLeftOut)
{
    RecordingSteps steps({30});
    TQxMainForm form;
    form.FNewDefaultSite = true;
    form.CreateSteps();
    EXPECT_EQ(steps.take(), QStringList{QStringLiteral("20 on 4")});
    EXPECT_EQ(form.FramePtrFromFrameID(30), nullptr);
    EXPECT_EQ(form.TabIndexFromFrameID(40), 2);
    form.GotoFrame(30, 0);
    EXPECT_TRUE(steps.take().isEmpty());
}

TEST(MainForm, MarkerSitsBesideTheActiveStepsButton)
{
    RecordingSteps steps;
    bool themePage = false;
    RegisterThemePageTest([&themePage](TQxCustomMainForm &) { return themePage; });
    TQxMainForm form;
    form.show();
    form.CreateSteps();
    const auto markerBeside = [&form](const QToolButton *button) {
        return form.shpSelStep->isVisible() && form.shpSelStep->y() == button->y() &&
               form.shpSelStep->height() == button->height();
    };
    EXPECT_TRUE(markerBeside(form.pnlStep20));
    form.GotoFrame(45, 0);
    EXPECT_TRUE(markerBeside(form.pnlStep45));
    form.GotoFrame(10, 0);
    EXPECT_TRUE(markerBeside(form.pnlStep45)) << "the sites step has no button";
    form.GotoFrame(40, 0);
    EXPECT_TRUE(markerBeside(form.pnlStep40));
    themePage = true;
    form.GotoFrame(40, 1);
    EXPECT_TRUE(markerBeside(form.pnlStep35));
}

TEST(MainForm, ResetSkipActivatesReachesEveryFrame)
{
    RecordingSteps steps;
    TQxMainForm form;
    form.CreateSteps();
    for (const TQxStepFrameInfo &info : StepFrames())
        form.FramePtrFromFrameID(info.FrameID)->FSkipOnActivate = true;
    QxMainServices().ResetSkipActivates();
    for (const TQxStepFrameInfo &info : StepFrames())
        EXPECT_FALSE(form.FramePtrFromFrameID(info.FrameID)->FSkipOnActivate) << info.FrameID;
}

TEST(MainForm, ShowsItsToolbar)
{
    TQxMainForm form;
    form.resize(1000, 700);
    form.show();
    form.CreateSteps();
    const QImage shot = form.grab().toImage();
    const QRect toolbar = form.pnlToolbar->geometry();
    ASSERT_GT(toolbar.width(), 40);
    int ink = 0;
    for (int y = toolbar.top(); y < toolbar.bottom(); ++y)
        for (int x = toolbar.left(); x < toolbar.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 128)
                ++ink;
    EXPECT_EQ(shot.pixelColor(toolbar.left() + 2, toolbar.center().y()), QColor(Qt::white));
    EXPECT_GT(ink, 200) << "the step buttons' captions";
    for (QToolButton *button : {form.pnlStep20, form.pnlStep35, form.pnlStep40, form.pnlStep30,
                                form.pnlStep45, form.pnlStep50})
        EXPECT_TRUE(button->isVisible()) << button->objectName().toStdString();
    EXPECT_FALSE(form.cbxLangs->isVisible());
}

TEST(MainForm, ClosingIsRefusedWhilePublishing)
{
    TQxMainForm form;
    form.show();
    form.FPublishing = true;
    QString told;
    QueueModalAnswer([&told](QDialog &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        told = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    EXPECT_FALSE(form.close());
    EXPECT_TRUE(told.startsWith(QStringLiteral("Zanvo is publishing your website")));
    EXPECT_TRUE(form.isVisible());
    form.FPublishing = false;
    EXPECT_TRUE(form.close());
}

TEST(MainForm, SetLanguageStoresTheChoiceAndSwitchesOnlyInRealTime)
{
    TQxMainForm form;
    const auto english = qScopeGuard([] { UseUILanguage(QString()); });
    form.SetLanguage(QStringLiteral("de"), false);
    EXPECT_EQ(form.Settings().ReadString(QStringLiteral("General"), QStringLiteral("Language"),
                                         QString()),
              QStringLiteral("de"));
    EXPECT_NE(GetCurrentUILanguage(), QStringLiteral("de"));
    form.SetLanguage(QStringLiteral("de"), true);
    EXPECT_EQ(GetCurrentUILanguage(), QStringLiteral("de"));
}

class MainFormSite : public SiteTest
{};

TEST_F(MainFormSite, LanguageListFollowsTheOpenSite)
{
    auto mono = openSite(QStringLiteral("<general><lcid>1033</lcid></general>"));
    auto multi = openSite(QStringLiteral(
        "<general><lcid>1033</lcid></general><multilingual><enabled>1</enabled><languages><de/>"
        "<fr/></languages></multilingual>"));
    TQxMainForm form;
    form.FCurrentSite = mono.get();
    form.FillLangList();
    EXPECT_EQ(form.cbxLangs->count(), 0);
    EXPECT_FALSE(form.cbxLangs->isEnabled());

    form.FCurrentSite = multi.get();
    form.FillLangList();
    ASSERT_EQ(form.cbxLangs->count(), 3);
    EXPECT_TRUE(form.cbxLangs->itemText(0).endsWith(QStringLiteral("=en")));
    EXPECT_TRUE(form.cbxLangs->itemText(2).endsWith(QStringLiteral("=fr")));
    EXPECT_EQ(form.cbxLangs->currentIndex(), 0);

    // The language being edited stays selected when the list is filled again.
    form.cbxLangs->setCurrentIndex(2);
    form.cbxLangsChange();
    EXPECT_EQ(multi->FML_LangISO639, QStringLiteral("fr"));
    form.FillLangList();
    EXPECT_EQ(form.cbxLangs->currentIndex(), 2);
    form.FCurrentSite = nullptr;
}

TEST(MainForm, CountryComboSelectsTheUsersCountry)
{
    const auto english = qScopeGuard([] { UseUILanguage(QString()); });
    QComboBox combo;
    {
        ScopedUserLocale french(QStringLiteral("fr_CA"));
        FillCountryCombo(&combo);
        ASSERT_GT(combo.count(), 100);
        EXPECT_TRUE(combo.currentText().endsWith(QStringLiteral("=CA")));
    }
    {
        // Without a country of the system: the United States for an English interface, France
        // for any other.
        ScopedUserLocale none(QStringLiteral("C"));
        UseUILanguage(QStringLiteral("en"));
        FillCountryCombo(&combo);
        EXPECT_TRUE(combo.currentText().endsWith(QStringLiteral("=US")));
        UseUILanguage(QStringLiteral("de"));
        FillCountryCombo(&combo);
        EXPECT_TRUE(combo.currentText().endsWith(QStringLiteral("=FR")));
        EXPECT_EQ(combo.currentText().section(u'=', 0, 0), QStringLiteral("Frankreich"));
    }
}

TEST(MainForm, AnswersTheQuestionsAndMessagesOfTheLowerLayers)
{
    TQxMainForm form;
    QueueModalAnswer([](QDialog &dialog) {
        auto &box = dynamic_cast<TQxDialogSME &>(dialog);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Confirm"));
        // The program's own link markup reaches the label as a link.
        EXPECT_TRUE(box.htmlLabel->text().contains(QLatin1String("href=\"https://example.com/\"")));
        box.btnNo->click();
    });
    EXPECT_EQ(QxMainServices().ShowInfoOrQuestion(
                  QStringLiteral("<b>Go?</b><br><a:https://example.com/>advice</a>"), 4),
              7);

    QueueModalAnswer([](QDialog &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Quorel Zanvo"));
        EXPECT_EQ(box.text(), QStringLiteral("Done."));
        box.button(QMessageBox::Ok)->click();
    });
    QxMainServices().ShowMessage(QStringLiteral("Done."));
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST(MainForm, InputQuery_AsksWithTheInputBoxUnderTheProgramTitle)
{
    TQxMainForm form;
    QString seen;
    QueueModalAnswer([&seen](QDialog &dialog) {
        seen = dialog.windowTitle();
        auto *edit = dialog.findChild<QLineEdit *>(QStringLiteral("edtValue"));
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, QStringLiteral("https://q.example"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QString value = QStringLiteral("old");
    EXPECT_TRUE(ProgramServices().InputQuery(QStringLiteral("Address"), value));
    EXPECT_EQ(value, QStringLiteral("https://q.example"));
    EXPECT_EQ(seen, QStringLiteral("Quorel Zanvo"));
}

} // namespace fqxMainForm_test
