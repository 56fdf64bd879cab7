/*
 * Drives the publish step inside a real main form opened on a one-topic site, and checks what it
 * shows and hands on: pages, cards, the host summary, the support text, the stop question and the
 * contacts sheet. Each test calls start() first, which registers the step, builds the form and
 * opens the site. A test then writes settings on the current site and activates the step again
 * with go() before looking at the widgets, or calls the frame's handlers directly. Hooks and flags
 * that outlive a single test are put back in TearDown.
 */
#include "steps/publish/fqxMainFrameEnd.h"

#include "steps/contacts/fqxContactsPage.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxMainForm.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>
#include <QToolButton>

namespace fqxMainFrameEnd_test {

using namespace Qt::StringLiterals;

namespace {

const QString kPlainSite =
    u"<topic uid=\"home\"><general><name>Home</name><title>Home</title></general></topic>"_s;

class PublishStepTest : public SiteTest
{
protected:
    // The support opener is static and may hold a lambda that refers to a test's locals, and
    // FPublishing sits in the shared services, so both would otherwise leak into the next test.
    // The site is closed while the form still exists, and the base fixture goes last.
    void TearDown() override
    {
        ClearModalAnswers();
        TQxMainFrameEnd::SupportDialogOpener = {};
        QxMainServices().FPublishing = false;
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(50, {});
        SiteTest::TearDown();
    }
    void start()
    {
        openTopics(kPlainSite);
        // CreateSteps() builds frame 50 through this factory, so the registration has to come
        // first.
        RegisterStepFrame(50, [](QWidget *owner) -> TQxCustomMainForm * {
            return new TQxMainFrameEnd(owner);
        });
        form = std::make_unique<TQxMainForm>();
        WriteBytes(form->WritableDataDir() + u"quorel13.ini"_s, "[General]\r\n");
        form->CreateSteps();
        // The cast also gives null when frame 50 is of another class, so the assertion catches a
        // wrong frame as well as a missing one.
        frame = qobject_cast<TQxMainFrameEnd *>(form->FramePtrFromFrameID(50));
        ASSERT_NE(frame, nullptr);
        form->resize(1280, 800);
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
    }
    void go(int tag)
    {
        // Cleared before each jump so that a flag left by an earlier activation cannot make this
        // one a no-op. The event loop then runs once, so queued work is done before the checks.
        frame->FSkipOnActivate = false;
        form->GotoFrame(50, tag);
        QCoreApplication::processEvents();
    }
    // Needs an open site: the pointer is dereferenced unchecked, so call it only after start() has
    // succeeded.
    TQxSite &site() const { return *QxMainServices().FCurrentSite; }
    QWidget *card() const { return frame->CardPanelPublish->currentWidget(); }
    // Sets only the date that marks the site as published; nothing is uploaded. The test calls
    // go(2) afterwards to see the effect.
    void publish() { QxSettings::Set(site(), TQxSite::kRowLastPublicationDate, Now()); }

    std::unique_ptr<TQxMainForm> form;
    TQxMainFrameEnd *frame = nullptr;
};

} // namespace

// Calls GotoFrame() directly at first, because go() would clear the skip flag and hide what the
// load count is to show. Tag 0 keeps the current page: it stays on tabPublish after tag 2 and on
// tabNotify after tag 3.
TEST_F(PublishStepTest, TwoActivationsLoadOnceAndTagsChooseThePage)
{
    start();
    form->GotoFrame(50, 2);
    const int loads = frame->FLoads;
    form->GotoFrame(50, 0);
    EXPECT_EQ(frame->FLoads, loads) << "the second activation reloads nothing";
    EXPECT_EQ(frame->tabPublishMain->currentWidget(), frame->tabPublish);
    EXPECT_EQ(frame->OnContextHelp(), 20);
    go(3);
    EXPECT_EQ(frame->tabPublishMain->currentWidget(), frame->tabNotify);
    EXPECT_EQ(frame->OnContextHelp(), 39);
    go(0);
    EXPECT_EQ(frame->tabPublishMain->currentWidget(), frame->tabNotify);
    go(4);
    EXPECT_EQ(frame->OnContextHelp(), -1);
}

// Walks one site through three states: no address, an address, then an address with a publication
// date. isVisibleTo(frame) is used because it ignores whether the frame's own window is on screen.
TEST_F(PublishStepTest, CardsOfAnUnpublishedSiteWithAndWithoutAddress)
{
    start();
    go(2);
    EXPECT_EQ(card(), frame->cpnlPublishNoHost);
    EXPECT_FALSE(frame->chkPlaySoundAfterPublish->isVisibleTo(frame));

    QxSettings::Set(site(), TQxSite::kRowRemoteSite, u"www.example.org"_s);
    go(2);
    EXPECT_EQ(card(), frame->cpnlPublishHost);
    EXPECT_TRUE(frame->lylActions->isVisibleTo(frame));
    EXPECT_TRUE(frame->chkPlaySoundAfterPublish->isVisibleTo(frame));
    EXPECT_FALSE(frame->sbtEraseWebsite->isVisibleTo(frame));
    EXPECT_FALSE(frame->btnDirectPublish->isEnabled());
    EXPECT_FALSE(frame->lylSiteURL->isEnabled()) << "not published: the address is not live";

    publish();
    go(2);
    EXPECT_TRUE(frame->sbtEraseWebsite->isVisibleTo(frame));
    EXPECT_TRUE(frame->btnDirectPublish->isEnabled());
    // Publishing at a set hour leaves "Publish changes" to the schedule.
    frame->chkAutoPublish->setChecked(true);
    EXPECT_FALSE(frame->btnDirectPublish->isEnabled());
    frame->chkAutoPublish->setChecked(false);
    EXPECT_TRUE(frame->btnDirectPublish->isEnabled());
}

TEST_F(PublishStepTest, HostSummary)
{
    start();
    struct Case
    {
        QString hostName, ftp;
        const char *shown, *server, *dir;
        bool defined;
    };
    // The address is cut at its first slash or backslash, so srv\dir\sub gives server srv and
    // directory dir\sub; without a separator the directory is "/". A host name in angle brackets
    // is replaced by the address in the summary, while a plain name is shown itself. An empty
    // address means no host, whatever the name says.
    const std::vector<Case> cases = {
        {u"<Customize>"_s, u"srv\\dir\\sub"_s, "srv\\dir\\sub", "srv", "dir\\sub", true},
        {u"<Person 2>"_s, u"srv"_s, "srv", "srv", "/", true},
        {u"Host One"_s, u"ftp.one.example/www"_s, "Host One", "ftp.one.example", "www", true},
        {u"<Customize>"_s, QString(), "not defined yet", "", "", false},
    };
    for (const Case &c : cases) {
        QxSettings::Set(site(), TQxSite::kRowHostName, c.hostName);
        QxSettings::Set(site(), TQxSite::kRowHostFTPServer, c.ftp);
        frame->RefreshHostInfo();
        EXPECT_EQ(TQxMainFrameEnd::IsPublishHostDefined(site()), c.defined) << c.shown;
        EXPECT_TRUE(frame->lylHostConfiguration->text().contains(
            QString::fromUtf8(c.shown).toHtmlEscaped()))
            << frame->lylHostConfiguration->text().toStdString();
        EXPECT_EQ(frame->lblFTPHost->text(), QString::fromUtf8(c.server)) << c.shown;
        EXPECT_EQ(frame->lblFTPRemoteDir->text(), QString::fromUtf8(c.dir)) << c.shown;
    }
}

// The same click is made twice. The second, with the flag down, proves that the first was held
// back by FPublishing and not by a dead link.
TEST_F(PublishStepTest, NoPageChangeWhilePublishing)
{
    start();
    go(2);
    QxMainServices().FPublishing = true;
    frame->OnSubMenuClick(frame->lylNotify);
    EXPECT_EQ(frame->tabPublishMain->currentWidget(), frame->tabPublish);
    QxMainServices().FPublishing = false;
    frame->OnSubMenuClick(frame->lylNotify);
    EXPECT_EQ(frame->tabPublishMain->currentWidget(), frame->tabNotify);
}

TEST_F(PublishStepTest, SupportShortcutOnTheEndCardOnly)
{
    start();
    go(2);
    QStringList issues;
    TQxMainFrameEnd::SupportDialogOpener = [&](const QString &text) { issues.append(text); };
    EXPECT_FALSE(frame->TakeSupportShortcut()) << "the host card leaves it to the main window";

    frame->lblPublishEndDetails->setText(u"Login incorrect"_s);
    QStringList lines;
    // Every fifth line holds three spaces, not nothing, so splitting with SkipEmptyParts below
    // would still count it if it were sent.
    for (int i = 1; i <= 25; ++i)
        lines.append(i % 5 == 0 ? u"   "_s : u"line %1"_s.arg(i));
    frame->mmoFTPLog->setPlainText(lines.join(u'\n'));
    frame->lylSupport->setVisible(true);
    frame->CardPanelPublish->setCurrentWidget(frame->cpnlPublishEnd);
    EXPECT_TRUE(frame->TakeSupportShortcut());
    ASSERT_EQ(issues.size(), 1);
    // The last 20 lines, 6 to 25, without the four blank ones among them.
    const QStringList sent = issues[0].split(u"\r\n"_s, Qt::SkipEmptyParts);
    EXPECT_EQ(sent.first(), u"Login incorrect"_s);
    EXPECT_EQ(sent.at(2), u"line 6"_s);
    // Two leading lines, the first being the error details, and then the 16 log lines that remain.
    EXPECT_EQ(sent.size(), 2 + 16);
    EXPECT_FALSE(issues[0].contains(u"line 5\r\n"_s));
}

// A zero handle stands for no running console. The question is still asked once, but even a Yes
// must neither set FAborted nor write to the log.
TEST_F(PublishStepTest, StopWithoutARunningConsoleChangesNothing)
{
    start();
    go(2);
    int asked = 0;
    frame->FAsk = [&](const QString &, TQxPublication::TCheckId) {
        ++asked;
        return 6; // Yes
    };
    frame->FWinSCPProcHandle = 0;
    frame->btnStopPublishClick();
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(frame->FAborted);
    EXPECT_TRUE(frame->mmoFTPLog->toPlainText().isEmpty());
}

TEST_F(PublishStepTest, TheNotificationPageShowsTheContactsSheetLoaded)
{
    start();
    site().ImportContact(u"Ann"_s, u"ann@a.test"_s);
    go(3);
    EXPECT_EQ(frame->tabPublishMain->currentWidget(), frame->tabNotify);
    ASSERT_NE(frame->FContactsPage, nullptr);
    // indexOf() returns -1 for a widget that is not a tab, so this proves the sheet was added.
    EXPECT_GE(frame->pgcNotify->indexOf(frame->FContactsPage), 0);
    EXPECT_EQ(frame->FContactsPage->lvwContacts->topLevelItemCount(), 1);
    EXPECT_EQ(frame->FContactsPage->edtNotifyTitle->text(), u"My new website is online !"_s);
    // The Letrix sheet comes first; another sheet goes where it asks, before the contacts.
    EXPECT_EQ(frame->pgcNotify->indexOf(frame->FContactsPage), 1);
    auto *other = new QWidget;
    EXPECT_EQ(frame->AddNotifySheet(other, u"Other"_s, 1), 1);
    EXPECT_EQ(frame->pgcNotify->indexOf(frame->FContactsPage), 2);
    EXPECT_EQ(frame->GetContactsText(true, false), u"ann@a.test"_s);
}

} // namespace fqxMainFrameEnd_test
