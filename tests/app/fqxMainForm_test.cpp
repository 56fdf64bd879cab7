/*
 * Drives a real TQxMainForm through its start, step switching, language handling, dialogs, closing
 * and toolbar painting. The step tests put recording frames in place of the real ones: a
 * RecordingSteps object registers the factories, CreateSteps calls them, and the shared log then
 * shows in which order frames are left and entered. Dialogs run modally, so their answers are
 * queued before the call that opens them. The painting tests grab the widgets and measure pixels
 * against the background. Language, style and scheme are global to the program, so tests that
 * change them put them back on leaving.
 */
#include "app/fqxMainForm.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "SharedUni/widgets/sNKShape.h"
#include "app/fqxDialogSME.h"
#include "app/uqxColorScheme.h"
#include "app/uqxDataModule.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxIcons.h"
#include "model/uqxSite.h"

#include "support/ColorContrast.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QStyle>
#include <QToolButton>

#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QMap>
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
        // Building the form makes it the object that QxMainServices() hands out. The cast to the
        // base is needed because the two addresses are compared as TQxMainServices pointers.
        EXPECT_EQ(&QxMainServices(), static_cast<TQxMainServices *>(&form));
    }
    // Once the form is destroyed the services must no longer lead to it. The function still
    // returns a reference, so the check is that a cast to the form fails.
    EXPECT_EQ(dynamic_cast<TQxMainForm *>(&QxMainServices()), nullptr);
}

TEST(MainForm, RetranslatesItsCaptionsWhenTheLanguageChanges)
{
    TQxMainForm form;
    form.show();
    // The product title reads the same in German, so without this stale text the test could not
    // tell a rewritten caption from an untouched one.
    form.setWindowTitle(QStringLiteral("stale"));
    ASSERT_TRUE(UseUILanguage(QStringLiteral("de")));
    // Declared after the form and so run before the form's destructor, also when an assertion ends
    // the test early. Later tests then find the default language again.
    const auto english = qScopeGuard([] { UseUILanguage(QString()); });
    // The language change reaches the window as a posted event. No event loop runs here, so the
    // event is delivered by hand, and limited to this one type.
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
        // Runs after the initialiser list, so FLog is already bound should a virtual call reach
        // one of the overrides here.
        AfterConstruction();
    }
    void OnActivate(bool bActivate, int Tag) override
    {
        // The base class does its own work first and the entry is written afterwards. An entry
        // reads frame, direction, tag, so "40 on 1" means frame 40 was entered with tag 1.
        TQxCustomMainForm::OnActivate(bActivate, Tag);
        FLog << QStringLiteral("%1 %2 %3")
                    .arg(FFrameID)
                    .arg(bActivate ? QStringLiteral("on") : QStringLiteral("off"))
                    .arg(Tag);
    }
    // The entry does not say whether the panel was shown or hidden, just that the call came and
    // for which frame. The state is kept so that IsSidePanelVisible answers consistently.
    void ShowSidePanel(bool bShow) override
    {
        FSidePanel = bShow;
        FLog << QStringLiteral("%1 panel").arg(FFrameID);
    }
    bool IsSidePanelVisible() override { return FSidePanel; }

private:
    // The list belongs to the RecordingSteps object, which must therefore outlive the frames. The
    // tests declare it before the form, so the form goes first.
    QStringList &FLog;
    bool FSidePanel = false;
};

// Registers recording frames for every step while it lives; the steps listed in `broken`
// fail to be made.
struct RecordingSteps
{
    // The factories registered here capture the address of this object and are called later, from
    // CreateSteps. The object must stay where it is and not be copied or moved meanwhile. The list
    // of broken steps is captured by value.
    explicit RecordingSteps(QList<int> broken = {})
    {
        for (const TQxStepFrameInfo &info : StepFrames())
            RegisterStepFrame(
                info.FrameID,
                [this, broken, id = info.FrameID](QWidget *owner) -> TQxCustomMainForm * {
                    // The exception leaves the factory inside CreateSteps, which is expected to
                    // carry on without that step.
                    if (broken.contains(id))
                        throw std::runtime_error("no such frame");
                    return new RecordingFrame(owner, log);
                });
    }
    // Replaces the factories by empty ones, since they hold a pointer to this object and would
    // dangle after it. The theme page test is cleared too, because a test may have registered one
    // that refers to its own local variables.
    ~RecordingSteps()
    {
        for (const TQxStepFrameInfo &info : StepFrames())
            RegisterStepFrame(info.FrameID, {});
        RegisterThemePageTest({});
    }
    // Hands over the entries so far and empties the log, so that a comparison sees just what
    // happened since the previous call.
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
    // CreateSteps itself opens the first page, so the log already has an entry before any
    // GotoFrame.
    EXPECT_EQ(steps.take(), QStringList{QStringLiteral("20 on 0")});
    EXPECT_EQ(form.GetActiveFrame()->FUITitle, QStringLiteral("Start"));
    EXPECT_EQ(form.FramePtrFromFrameID(45)->objectName(), QStringLiteral("TQxMainFrameSettings"));
    EXPECT_TRUE(form.FramePtrFromFrameID(50)->FUIAllowPrev);
    EXPECT_FALSE(form.FramePtrFromFrameID(50)->FUIAllowNext);

    const struct
    {
        // The cases form one sequence: each starts from the frame the one before left active, so
        // they cannot be reordered. Going to the frame that is already active still leaves and
        // re-enters it, which is how a new tag arrives. An unknown frame such as 99, or NextStep
        // on frame 50, which allows no next step, leaves the log empty. NextStep and PrevStep
        // touch the target's side panel before the old frame is left. The button pnlStep35 opens
        // frame 40 with tag 1.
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
    // Has to be set before CreateSteps, which picks the opening tag: 4 here, against 0 in the test
    // above.
    form.FNewDefaultSite = true;
    form.CreateSteps();
    EXPECT_EQ(steps.take(), QStringList{QStringLiteral("20 on 4")});
    EXPECT_EQ(form.FramePtrFromFrameID(30), nullptr);
    EXPECT_EQ(form.TabIndexFromFrameID(40), 2);
    // Asking for the step that could not be made is ignored as a whole: the active frame gets no
    // "off" entry either.
    form.GotoFrame(30, 0);
    EXPECT_TRUE(steps.take().isEmpty());
}

TEST(MainForm, MarkerSitsBesideTheActiveStepsButton)
{
    RecordingSteps steps;
    bool themePage = false;
    // The flag is captured by reference, so changing the local variable later changes the answer
    // without registering again.
    RegisterThemePageTest([&themePage](TQxCustomMainForm &) { return themePage; });
    TQxMainForm form;
    form.show();
    form.CreateSteps();
    // Compares the vertical position and the height, not the horizontal position. The marker must
    // also be visible.
    const auto markerBeside = [&form](const QToolButton *button) {
        return form.shpSelStep->isVisible() && form.shpSelStep->y() == button->y() &&
               form.shpSelStep->height() == button->height();
    };
    EXPECT_TRUE(markerBeside(form.pnlStep20));
    form.GotoFrame(45, 0);
    EXPECT_TRUE(markerBeside(form.pnlStep45));
    form.GotoFrame(10, 0);
    // With no button to move to, the marker keeps its last place, here beside the button of frame
    // 45.
    EXPECT_TRUE(markerBeside(form.pnlStep45)) << "the sites step has no button";
    form.GotoFrame(40, 0);
    EXPECT_TRUE(markerBeside(form.pnlStep40));
    themePage = true;
    // Frame 40 is served by two buttons. Now that the registered test answers true, the marker
    // goes to pnlStep35 instead of pnlStep40, although the frame is the same.
    form.GotoFrame(40, 1);
    EXPECT_TRUE(markerBeside(form.pnlStep35));
}

TEST(MainForm, ResetSkipActivatesReachesEveryFrame)
{
    RecordingSteps steps;
    TQxMainForm form;
    form.CreateSteps();
    // The flags can be set only after CreateSteps, because the frames do not exist before. All of
    // them are raised so that a frame passed over by the reset is reported by its number.
    for (const TQxStepFrameInfo &info : StepFrames())
        form.FramePtrFromFrameID(info.FrameID)->FSkipOnActivate = true;
    // Called through the services, not the form, which also checks that this route ends at the
    // form.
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
    // Stops the test here if the layout gave the toolbar no useful width, before pixels are read
    // at positions derived from it.
    ASSERT_GT(toolbar.width(), 40);
    int ink = 0;
    // QRect::bottom() and right() already name the last row and column, so this loop leaves those
    // out and stays inside the picture.
    for (int y = toolbar.top(); y < toolbar.bottom(); ++y)
        for (int x = toolbar.left(); x < toolbar.right(); ++x)
            if (qGray(shot.pixel(x, y)) < 128)
                ++ink;
    // Sampled two pixels in from the left edge at half height, to show that the background is
    // white and the dark pixels counted are not the toolbar itself.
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
    // Must be queued before close(), which does not return until the message box has been
    // answered.
    QueueModalAnswer([&told](QDialog &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        told = box.text();
        box.button(QMessageBox::Ok)->click();
    });
    // A refused close returns false and the window stays up. With the flag cleared below, the same
    // call succeeds.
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
    // With false the choice goes into the settings and the running interface keeps its language.
    // The second call, with true, switches at once.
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
    // Lists two further languages besides the site's own, so the combo is expected to hold three
    // entries with the site's own language, "=en", first.
    auto multi = openSite(QStringLiteral(
        "<general><lcid>1033</lcid></general><multilingual><enabled>1</enabled><languages><de/>"
        "<fr/></languages></multilingual>"));
    TQxMainForm form;
    // The form gets a plain pointer and the test keeps ownership. The sites are declared before
    // the form and so outlive it.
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
    // Called directly to take over the selected entry. It writes the code "fr" into the site, and
    // the next FillLangList finds its selection from there.
    form.cbxLangsChange();
    EXPECT_EQ(multi->FML_LangISO639, QStringLiteral("fr"));
    form.FillLangList();
    EXPECT_EQ(form.cbxLangs->currentIndex(), 2);
    // Detaches the site so that the form is destroyed without one.
    form.FCurrentSite = nullptr;
}

TEST(MainForm, CountryComboSelectsTheUsersCountry)
{
    const auto english = qScopeGuard([] { UseUILanguage(QString()); });
    QComboBox combo;
    {
        // A French locale in Canada tells country from language: the selection must be CA, not FR.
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
        // Entries have the form name=code, and the part before the sign is the country's name in
        // the interface language. The code FR stays while the name turns German.
        EXPECT_EQ(combo.currentText().section(u'=', 0, 0), QStringLiteral("Frankreich"));
    }
}

TEST(MainForm, AnswersTheQuestionsAndMessagesOfTheLowerLayers)
{
    TQxMainForm form;
    QueueModalAnswer([](QDialog &dialog) {
        // The cast to a reference throws if another kind of dialog appears, so a wrong dialog
        // cannot pass unnoticed.
        auto &box = dynamic_cast<TQxDialogSME &>(dialog);
        EXPECT_EQ(box.windowTitle(), QStringLiteral("Confirm"));
        // The program's own link markup reaches the label as a link.
        EXPECT_TRUE(box.htmlLabel->text().contains(QLatin1String("href=\"https://example.com/\"")));
        box.btnNo->click();
    });
    // The call blocks until the queued answer has clicked btnNo, and that choice comes back as 7.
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
    // Nothing left in the queue proves that both dialogs really opened. Otherwise the expectations
    // inside the answers would never have run.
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
        // The typed text must replace the "old" the box was opened with, since the result is
        // expected to be the address alone.
        QTest::keyClicks(edit, QStringLiteral("https://q.example"));
        QTest::keyClick(edit, Qt::Key_Return);
    });
    QString value = QStringLiteral("old");
    EXPECT_TRUE(ProgramServices().InputQuery(QStringLiteral("Address"), value));
    EXPECT_EQ(value, QStringLiteral("https://q.example"));
    EXPECT_EQ(seen, QStringLiteral("Quorel Zanvo"));
}

namespace {
// The colour most opaque pixels of the icon have.
QColor IconInk(const QIcon &icon)
{
    const QImage image = icon.pixmap(32, 32).toImage().convertToFormat(QImage::Format_ARGB32);
    QMap<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) == 255)
                ++counts[image.pixel(x, y)];
    // Zero is a safe start because it has no alpha and so cannot be a key: its count is 0 and the
    // first real colour beats it. On a tie the smaller key stays, as the map is walked in key
    // order.
    QRgb best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(best))
            best = it.key();
    return counts.isEmpty() ? QColor() : QColor::fromRgb(best);
}

// A test that switches the colour scheme: the program's look, icons and data module are put
// back as the other tests expect them.
class MainFormScheme : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Read before a test touches the scheme, so that TearDown can return to the style that was
        // in use.
        m_style = QApplication::style()->name();
        CreateDataModule1();
    }
    void TearDown() override
    {
        // The windows are locals of the test bodies and are gone by now, so none is left that
        // could still use the data module.
        delete DataModule1();
        SetDarkColorScheme(false);
        SetIconsFixedColor(QColor());
        QApplication::setStyle(m_style);
        QApplication::setPalette(QPalette());
    }
    // A main window made in the scheme, as the program starts one.
    static std::unique_ptr<TQxMainForm> startIn(bool dark, const QSize &size)
    {
        // Chosen before the window is built, so that its construction already sees the scheme.
        SetDarkColorScheme(dark);
        auto form = std::make_unique<TQxMainForm>();
        form->UpdateDarkColorMode();
        form->resize(size);
        form->show();
        form->CreateSteps();
        // Repeated because adding the frames may change the window's size, and the size decides
        // between full and compact toolbar. The events processed next let the layout settle before
        // anything is measured.
        form->resize(size);
        QCoreApplication::processEvents();
        return form;
    }

private:
    QString m_style;
};
} // namespace

TEST_F(MainFormScheme, ToolbarIconsAndCaptionsStandOutFromTheToolbarInEitherSchemeAndSize)
{
    const struct
    {
        QSize size;
        bool compact;
    } sizes[] = {{QSize(1600, 1000), false}, {QSize(1280, 800), true}};
    // Two sizes, two starting schemes and two states for each start make eight checked
    // combinations.
    for (const auto &size : sizes)
        for (const bool startDark : {false, true}) {
            const auto form = startIn(startDark, size.size);
            // Each start is checked, then the scheme switched at run time.
            for (const bool dark : {startDark, !startDark}) {
                SCOPED_TRACE(std::string(dark ? "dark" : "light") +
                             (startDark == dark ? " from the start" : " by a switch") +
                             (size.compact ? ", compact" : ", full size"));
                // The first round has dark equal to startDark and checks the window as started.
                // The second changes the scheme and must then tell the existing window to follow.
                if (dark != startDark) {
                    SetDarkColorScheme(dark);
                    form->UpdateDarkColorMode();
                }
                EXPECT_EQ(form->CompactToolbar(), size.compact);
                // Grabbing the toolbar rather than the window makes the picture's origin the
                // toolbar's own, so the geometry of its buttons can be used unchanged.
                const QImage shot = form->pnlToolbar->grab().toImage();
                const QColor background =
                    shot.pixelColor(1, form->pnlStep20->geometry().center().y());
                EXPECT_EQ(Luminance(background) < 0.2, dark) << background.name().toStdString();
                for (QToolButton *button :
                     {form->pnlStep20, form->pnlStep35, form->pnlStep40, form->pnlStep30,
                      form->pnlStep45, form->pnlStep50, form->btnBuild, form->btnSupport}) {
                    SCOPED_TRACE(button->objectName().toStdString());
                    const QColor ink = IconInk(button->icon());
                    // Ends the test if the icon has no opaque pixel, as a contrast computed from
                    // an invalid colour would mean nothing.
                    ASSERT_TRUE(ink.isValid());
                    EXPECT_GT(Contrast(ink, background), 7.0)
                        << ink.name().toStdString() << " on " << background.name().toStdString();
                    // The caption colour comes from the palette, so it is also checked in the
                    // compact toolbar.
                    EXPECT_GT(Contrast(button->palette().color(QPalette::ButtonText), background),
                              7.0);
                    // What is drawn: the icon, and in the full toolbar the caption too.
                    EXPECT_GT(PixelsStandingOut(shot, button->geometry(), background, 3.0), 60);
                }
            }
        }
}

TEST_F(MainFormScheme, PublicationStatusDrawsAMovingPictureAboveTheVersionsButton)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const auto form = startIn(dark, QSize(1600, 1000));
        // The versioning button shows while a site is open.
        form->btnGit->setVisible(true);
        const struct
        {
            int status;
            QLabel *image;
            QString hint;
        } cases[] = {
            {1, form->imgPubstatusRunning,
             QStringLiteral("Publication in progress but you can continue to use Zanvo")},
            {2, form->imgPubstatusSuccess,
             QStringLiteral("Congratulations! Your site has been successfully published")},
            {3, form->imgPubstatusError, QStringLiteral("Publishing aborted on errors")},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.status);
            form->ShowPubStatus(c.status, QString());
            QCoreApplication::processEvents();
            ASSERT_TRUE(c.image->isVisible());
            EXPECT_EQ(c.image->toolTip(), c.hint);
            EXPECT_FALSE(c.image->pixmap().isNull());
            const QImage shot = form->pnlToolbar->grab().toImage();
            const QColor background = shot.pixelColor(1, 1);
            // The label lies inside the status panel, so its position has to be translated into
            // toolbar coordinates to match the picture.
            const QRect area(c.image->mapTo(form->pnlToolbar, QPoint(0, 0)), c.image->size());
            EXPECT_GT(PixelsStandingOut(shot, area, background, 3.0), 60);
            // Right above the versioning button.
            const int bottom = form->pnlPubstatus->geometry().bottom();
            EXPECT_LT(bottom, form->btnGit->y());
            // bottom() is the last row of the panel, so a widget directly below starts one
            // further, plus the layout's spacing. With a spacing of 6 and a bottom of 99, the
            // button may start at 106 at the latest.
            EXPECT_LE(form->btnGit->y() - bottom, 1 + form->pnlToolbar->layout()->spacing());
        }

        // The running status moves; an outcome comes to rest.
        form->ShowPubStatus(1, QString());
        const QImage first = form->imgPubstatusRunning->pixmap().toImage();
        // qWait keeps the event loop running, which lets the animation go on. A plain sleep would
        // leave the picture as it was.
        QTest::qWait(250);
        EXPECT_NE(form->imgPubstatusRunning->pixmap().toImage(), first);
        form->ShowPubStatus(2, QString());
        // The wait grows by 80 ms per picture and adds 300 ms of reserve: 10 pictures would give
        // 1100 ms. Taken sooner, the picture at rest could still be one in motion.
        QTest::qWait(80 * PubStatusFrameCount(2) + 300);
        const QImage rest = form->imgPubstatusSuccess->pixmap().toImage();
        QTest::qWait(200);
        EXPECT_EQ(form->imgPubstatusSuccess->pixmap().toImage(), rest);

        form->ShowPubStatus(0, QString());
        EXPECT_FALSE(form->pnlPubstatus->isVisible());
        // isVisible() would be false for every label once the panel is hidden. isVisibleTo asks
        // whether the label itself was hidden, so an old picture cannot come back with the panel.
        for (QLabel *image :
             {form->imgPubstatusRunning, form->imgPubstatusSuccess, form->imgPubstatusError})
            EXPECT_FALSE(image->isVisibleTo(form->pnlPubstatus));
    }
}

} // namespace fqxMainForm_test
