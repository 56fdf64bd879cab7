/*
 * Runs the optimizer page of the publish step inside a real main form, on a bilingual site with
 * known gaps, and checks its rows, its badge and the places its rows lead to. start() opens the
 * site, replaces the page's clock and navigation with members of the fixture, and brings the site
 * to a known state. Tests then adjust the site, call go() to show the page, and click through
 * links, boxes and buttons. Rows are found by object names that end in the row number, and their
 * results are read from Tag properties.
 */
#include "steps/publish/fqxOptimizerPage.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "steps/publish/fqxDeadLinksPage.h"
#include "steps/publish/fqxMainFrameEnd.h"
#include "steps/publish/uqxOptimizerRows.h"

#include "support/FileBytes.h"
#include "support/SiteAdvice.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace fqxOptimizerPage_test {

using namespace Qt::StringLiterals;

namespace {

// Dates are counted in days, so kNow - 2 is two days ago and kNow + 10 is ten days ahead.
const TDateTime kNow = 46000.5;

// A home page, a topic without meta title in English and German, and a menu link to check.
const QString kTopics =
    u"<topic uid=\"home\" type=\"page\"><general><name>Home</name><meta><title>A fine home "
    "page</title><title-de>Eine schöne Startseite</title-de><description>Home.</description>"
    "<description-de>Start.</description-de></meta><htmlfilename-de>h</htmlfilename-de>"
    "</general></topic>"
    "<topic uid=\"t2\" type=\"page\"><general><name>Second</name><htmlfilename>t2.html"
    "</htmlfilename><htmlfilename-de>t2.html</htmlfilename-de><meta><description>Two."
    "</description><description-de>Zwei.</description-de></meta></general></topic>"
    "<topic uid=\"ext\" type=\"external\"><general><name>Out</name>"
    "<title>https://a.example/</title></general></topic>"_s;

class OptimizerPageTest : public SiteTest
{
protected:
    // The page's callbacks capture this fixture, so the form is destroyed here, while the members
    // they write to still exist.
    void TearDown() override
    {
        ClearModalAnswers();
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(50, {});
        SiteTest::TearDown();
    }
    void start()
    {
        openSite(u"<general><lcid>1033</lcid></general><multilingual><enabled>1</enabled>"
                 "<languages><de/></languages></multilingual><topics>"_s +
                 kTopics + u"</topics>"_s);
        RegisterStepFrame(50, [](QWidget *owner) -> TQxCustomMainForm * {
            return new TQxMainFrameEnd(owner);
        });
        form = std::make_unique<TQxMainForm>();
        WriteBytes(form->WritableDataDir() + u"quorel13.ini"_s, "[General]\r\n");
        form->CreateSteps();
        frame = qobject_cast<TQxMainFrameEnd *>(form->FramePtrFromFrameID(50));
        ASSERT_NE(frame, nullptr);
        page = frame->FOptimizer;
        // The callbacks stand in for the clock, the step change and the language switch. Dates are
        // judged against the fixed now, jumps are recorded in gone as frame and tag, and chosen
        // languages are recorded in selected with success reported.
        page->FClock = [this] { return now; };
        page->FGotoFrame = [this](int f, int t) { gone.append({f, t}); };
        page->FSelectLanguage = [this](const QString &code) {
            selected.append(code);
            return true;
        };
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
        // The general state comes first, because the lines below override parts of it. All of this
        // needs the open site. The certificate ends in 10 days, inside the default 14-day warning,
        // so its row starts unmet.
        SetAllAdvised(site());
        site().SetLastImgOptimDate(now);
        site().SetComplyToGDPR(false);
        site().SetUseSSL(true);
        site().SetSSLExpDate(now + 10);
    }
    void go()
    {
        frame->FSkipOnActivate = false;
        form->GotoFrame(50, 4);
        QCoreApplication::processEvents();
    }
    TQxSite &site() const { return *QxMainServices().FCurrentSite; }
    // Reads the count from the Tag property rather than the label's text, which one test compares
    // separately.
    int badge() const { return page->lylOptimToolAlert->property("Tag").toInt(); }
    QLabel *name(int id) const
    {
        // Gives null when there is no such row.
        return page->sbxOptimList->findChild<QLabel *>(u"lblOptName"_s + QString::number(id));
    }
    int state(int id) const
    {
        // The row must exist, as the result of the search is used unchecked.
        return page->sbxOptimList->findChild<QLabel *>(u"imgOptState"_s + QString::number(id))
            ->property("Tag")
            .toInt();
    }

    TDateTime now = kNow;
    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameEnd *frame = nullptr;
    TQxOptimizerPage *page = nullptr;
    QList<std::pair<int, int>> gone;
    QStringList selected;
};

} // namespace

// The page shows the rows, the badge counts the unmet ones (meta title, never-checked links,
// the certificate expiring in 10 days with the default 14), and the certificate box moves the
// badge without a rebuild.
TEST_F(OptimizerPageTest, RowsBadgeAndCertificateReminder)
{
    start();
    go();
    EXPECT_EQ(frame->tabPublishMain->currentWidget(), frame->tabOptimizationTools);
    EXPECT_EQ(page->FchkIServices.size(), 17);
    EXPECT_EQ(badge(), 3);
    EXPECT_EQ(page->lylOptimToolAlert->text(), u"3"_s);
    EXPECT_TRUE(page->imgOptimToolAlert->isVisible());
    EXPECT_FALSE(page->lblOptSiteOptimized->isVisible());
    EXPECT_EQ(state(17), osImportant);
    auto *box = page->sbxOptimList->findChild<QComboBox *>(u"cbxOptRemindFreq17"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), u"2 weeks"_s);
    // Kept to compare later: a rebuild would replace the labels, so the same pointer shows that
    // the rows stayed.
    QLabel *const first = page->FchkIServices.first();
    // The entry stores 7 days. With 10 days left the certificate is now outside the warning, so
    // its row is satisfied and the badge drops from 3 to 2.
    box->setCurrentIndex(0); // one week
    EXPECT_EQ(site().OptimSSLExpWarningDays(), 7);
    EXPECT_EQ(state(17), osSatisfied);
    EXPECT_EQ(badge(), 2);
    // The frame must report the same count and certificate state as the page, without another
    // activation.
    EXPECT_EQ(frame->OptimIssueCount(), 2);
    EXPECT_EQ(page->FchkIServices.first(), first); // not rebuilt
    EXPECT_EQ(frame->GetSSLCheckState(), osSatisfied);
}

TEST_F(OptimizerPageTest, DeadLinkReminderAndFilters)
{
    start();
    // These are written before go(), which builds the rows from them. A check that passed two days
    // ago is still fresh under a weekly reminder.
    QxSettings::Set(site(), TQxSite::kRowLastLinkCheckDate, kNow - 2);
    QxSettings::Set(site(), TQxSite::kRowLastLinkCheckPassed, true);
    site().SetOptimDeadLinkFrequency(u"weekly"_s);
    go();
    EXPECT_EQ(state(12), osSatisfied);
    auto *age = page->sbxOptimList->findChild<QLabel *>(u"lblOptLastVerificationTime12"_s);
    ASSERT_NE(age, nullptr);
    EXPECT_EQ(age->text(), u"Last verification: 2 days"_s);
    auto *box = page->sbxOptimList->findChild<QComboBox *>(u"cbxOptRemindFreq12"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->currentText(), u"Weekly"_s);
    // The change is measured against this value, so the test does not depend on how many other
    // rows are unmet.
    const int before = badge();
    box->setCurrentIndex(1); // daily: two days old is due
    EXPECT_EQ(site().OptimDeadLinkFrequency(), u"daily"_s);
    EXPECT_EQ(state(12), osUnknown);
    EXPECT_EQ(badge(), before + 1);
    box->setCurrentIndex(0); // automatic
    EXPECT_EQ(state(12), osUnknown);

    // A failed check: important, and no box.
    QxSettings::Set(site(), TQxSite::kRowLastLinkCheckPassed, false);
    // The failed result was written straight to the site, so the page has not seen it yet. The
    // click stores its own setting and also has the rows made anew, which brings the failure in.
    page->chkOptimIgnoreWarnings->click();
    EXPECT_TRUE(site().OptimIgnoreWarnings());
    EXPECT_EQ(state(12), osImportant);
    // A null result also shows that the former row and its box are gone.
    EXPECT_EQ(page->sbxOptimList->findChild<QComboBox *>(u"cbxOptRemindFreq12"_s), nullptr);
    // The unpublished filter off brings nothing new here but rebuilds with the setting stored.
    page->chkOptimIgnoreNotPublishedTopics->click();
    EXPECT_FALSE(site().OptimTopicsNotPublished());
}

TEST_F(OptimizerPageTest, WarningsPageOpensTopicsThroughThePicker)
{
    start();
    go();
    QLabel *title = name(3);
    ASSERT_NE(title, nullptr);
    // Emitting the signal stands for a click on the row's name. Only "Second" is listed: the home
    // topic has a title in both languages, and the external topic is not reported for lacking one.
    emit title->linkActivated(u"#"_s);
    EXPECT_EQ(page->pgcOptimTools->currentWidget(), page->tabOptTopicsWarnings);
    EXPECT_FALSE(page->lbxOptTopicsWarnings->isHidden());
    ASSERT_EQ(page->lbxOptTopicsWarnings->count(), 1);
    EXPECT_EQ(page->lbxOptTopicsWarnings->item(0)->text(), u"Second  (EN,DE)"_s);
    EXPECT_EQ(page->btnGotoStep->text(), u"Edit the selected topic"_s);

    // No selection: the button tells to select a topic and goes nowhere.
    QString told;
    // The answer has to be queued before the click, because the message box blocks until it is
    // closed. The zero count of pending answers afterwards proves that the box did open.
    QueueModalAnswer([&](QDialog &box) {
        told = static_cast<QMessageBox &>(box).text();
        box.accept();
    });
    page->btnGotoStep->click();
    EXPECT_EQ(told, u"Please select an existing topic"_s);
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_TRUE(gone.isEmpty());

    // Two languages: the picker asks; Cancel changes nothing.
    QStringList asked;
    page->FPickLanguage = [&](const QString &codes, const QString &topicName, QString &) {
        asked << codes << topicName;
        return false;
    };
    page->lbxOptTopicsWarnings->setCurrentRow(0);
    page->btnGotoStep->click();
    // The codes arrive as one string with a line break between them. Comparing the whole list also
    // shows that the picker was asked just once.
    EXPECT_EQ(asked, (QStringList{u"en\r\nde"_s, u"Second"_s}));
    EXPECT_TRUE(gone.isEmpty());
    EXPECT_TRUE(selected.isEmpty());
    // OK with "de": the language is selected and the topics step opens on the topic.
    page->FPickLanguage = [](const QString &, const QString &, QString &code) {
        code = u"de"_s;
        return true;
    };
    // A double click takes the same path as the button, through the picker and on to the topic.
    emit page->lbxOptTopicsWarnings->itemDoubleClicked(page->lbxOptTopicsWarnings->item(0));
    EXPECT_EQ(selected, QStringList{u"de"_s});
    ASSERT_EQ(gone.size(), 1);
    // The tag for a topic is 60 plus its index in the site, and frame 40 is the topics step.
    EXPECT_EQ(gone.first(), std::make_pair(40, 60 + site().GetTopicIndexFromUID(u"t2"_s)));

    page->btnOptTopicsWarningsBack->click();
    EXPECT_EQ(page->pgcOptimTools->currentWidget(), page->tabOTSummary);
}

TEST_F(OptimizerPageTest, MessageFormTargetsAndClosedLinks)
{
    start();
    // Both must be set before go(), so that the RSS and image rows are unmet when the page is
    // built.
    site().SetUseRSS(false);
    site().SetLastImgOptimDate(0);
    go();
    // RSS concerns the site and not single topics, so the list stays hidden and the button leads
    // to the setting.
    emit name(13)->linkActivated(u"#"_s);
    EXPECT_TRUE(page->lbxOptTopicsWarnings->isHidden());
    EXPECT_TRUE(page->lblOptTopicsWarningsIntro->text().startsWith(u"<b>RSS</b><br>"_s));
    EXPECT_EQ(page->btnGotoStep->text(), u"Modify \"RSS\""_s);
    // With the list hidden the topic message is never asked for.
    SetModalAnswersRequired(true);
    page->btnGotoStep->click();
    SetModalAnswersRequired(false);
    // A single jump, to frame 45 with tag 7.
    EXPECT_EQ(gone, (QList<std::pair<int, int>>{{45, 7}}));

    // The image row starts the optimisation of the performance page.
    int optimisations = 0;
    page->FOptimizePictures = [&optimisations] { ++optimisations; };
    emit name(7)->linkActivated(u"#"_s);
    EXPECT_EQ(page->btnGotoStep->text(), u"Start images optimization"_s);
    page->btnGotoStep->click();
    EXPECT_EQ(optimisations, 1);
    // Still the one jump from before: the image row calls its callback and does not change the
    // step.
    EXPECT_TRUE(gone == (QList<std::pair<int, int>>{{45, 7}}));
    // The dead-link row opens the dead-link sheet with the links its hint lists.
    emit name(12)->linkActivated(u"#"_s);
    EXPECT_EQ(page->pgcOTtests->currentWidget(), page->tabOTDeadLinks);
    bool listed = false;
    // The iterator visits nested items too, and both columns are searched, so the check does not
    // depend on how the tree groups its links. The address is the title of the external topic in
    // kTopics.
    for (QTreeWidgetItemIterator it(frame->FDeadLinksPage->lvwExternalLinks); *it; ++it)
        listed = listed || (*it)->text(0).contains(u"https://a.example/"_s) ||
                 (*it)->text(1).contains(u"https://a.example/"_s);
    EXPECT_TRUE(listed);
}

// A topic's name with markup in the dead-link hint is shown, not obeyed.
TEST_F(OptimizerPageTest, NamesInHintsAreEscaped)
{
    start();
    TQxTopic *ext = site().GetTopicFromUID(u"ext"_s);
    // The name is changed before go(), so the hint is built from it. The markup is stored as plain
    // text in the topic's data.
    ext->FXMLData->WriteString(u"general.name"_s, u"<i>Out</i>"_s);
    go();
    const QString hint = name(12)->property("Hint").toString();
    EXPECT_TRUE(hint.contains(u"&lt;i&gt;Out&lt;/i&gt;"_s)) << hint.toStdString();
    // The whole hint is searched, so an unescaped copy of the name elsewhere in it would fail the
    // test too.
    EXPECT_FALSE(hint.contains(u"<i>"_s));
}

} // namespace fqxOptimizerPage_test
