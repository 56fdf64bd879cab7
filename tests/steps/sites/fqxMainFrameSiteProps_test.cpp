/*
 * Runs the site home frame inside a real main window and checks which page, menu mark, title, news
 * badge and links the user ends up with. The fixture aims the internet probe at a closed local
 * port, prepares one site without topics and one with a single topic, and registers the frame as
 * step 20. Tests then enter it with GotoFrame and a tag, often by way of frame 40 so that it is
 * activated afresh. The news tests swap the closed port for a local HTTP server and wait for its
 * answer. Settings must be on disk before the steps are created.
 */
#include "steps/sites/fqxMainFrameSiteProps.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/widgets/sNKShape.h"
#include "app/fqxMainForm.h"
#include "app/sNKLabel.h"
#include "locale/uqxLocale.h"
#include "model/uqxSiteHomeLinks.h"
#include "steps/sites/fqxSiteSummary.h"

#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/UrlRecorder.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <atomic>
#include <memory>

namespace fqxMainFrameSiteProps_test {

namespace {
// The number of qx-para blocks is what the news tests expect to be counted: BlogPage(3) holds
// three of them and nothing else in its body.
QByteArray BlogPage(int posts)
{
    QByteArray page = "<html><body>";
    for (int i = 0; i < posts; ++i)
        page += "<div class=\"qx-para\">post</div>";
    return page + "</body></html>";
}

// The main window with the site home as its registered frame and a site of one topic open.
class SiteHomeTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The probe address is remembered before it is replaced, so that TearDown can put it back
        // whatever the test has set in between.
        m_probeHost = InternetProbeHost();
        m_probePort = InternetProbePort();
        // No test reaches the network: the probe answers nothing unless a test says so.
        SetInternetProbeHost(QStringLiteral("127.0.0.1"), offline.port());
        // A site without topics, kept aside, then the site of the test.
        openTopics(QString());
        ASSERT_TRUE(QDir().mkpath(emptySiteDir()));
        ASSERT_TRUE(QFile::copy(siteFile(), emptySiteDir() + QStringLiteral("/site13.xml")));
        // The copy above has to be taken before this call, because siteFile() names the site with
        // the topic from here on.
        openTopics(QStringLiteral("<topic uid=\"a\"><title>Home</title></topic>"));

        // The factory dereferences the cast of QxMainServices(), so it may only run while a
        // TQxMainForm provides those services.
        RegisterStepFrame(20, [](QWidget *owner) -> TQxCustomMainForm * {
            return new TQxMainFrameSiteProps(*dynamic_cast<TQxMainForm *>(&QxMainServices()),
                                             owner);
        });
        form = std::make_unique<TQxMainForm>();
        // This stands between construction and CreateSteps: the form is needed to tell the folder,
        // and the settings must be there when the steps are made.
        WriteBytes(form->WritableDataDir() + QStringLiteral("quorel13.ini"), makerSettings);
        form->CreateSteps();
        frame = qobject_cast<TQxMainFrameSiteProps *>(form->FramePtrFromFrameID(20));
        ASSERT_NE(frame, nullptr);
        // Counts the beeps, which is how a test sees that an entry was refused.
        frame->FBeep = [this] { ++beeps; };
        form->resize(1280, 800);
        // The window has to be shown, because isVisible() is false for every widget of a hidden
        // window and the badge and marker checks would mean nothing.
        form->show();
        ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
    }
    void TearDown() override
    {
        // SetUp can stop at a failed assertion before the form is made, hence the check. The site
        // is closed while its window still exists.
        if (form) {
            form->CloseSite(true);
            form.reset();
        }
        RegisterStepFrame(20, {});
        SetInternetProbeHost(m_probeHost, m_probePort);
        SiteTest::TearDown();
    }
    QString emptySiteDir() const { return filePath(QStringLiteral("empty")); }
    void go(int tag)
    {
        // The pending events are handled before returning, so that layout changes and queued calls
        // are done when the test reads geometry or visibility.
        form->GotoFrame(20, tag);
        QCoreApplication::processEvents();
    }
    // This is the page inside the summary tabs. The outer FramePageControl decides whether those
    // tabs or the template gallery are showing, and is checked separately.
    QWidget *page() const { return frame->tabWebsiteSummary->currentWidget(); }
    // The marker lies under the entry and nowhere else.
    bool marks(QToolButton *entry) const
    {
        // The remembered entry, the marker's visibility and its position are compared together,
        // since the marker could be right in one respect and left behind in another.
        return frame->FSelectedMenuLabel == entry && frame->shpST->isVisible() &&
               frame->shpST->geometry() == entry->geometry();
    }
    TCustomIniFile &settings() { return form->Settings(); }
    // The first activation for the site again, with the news never counted.
    void activateAnew()
    {
        StoreBlogPostCount(-1, 0);
        QxMainServices().ResetSkipActivates();
        // Leaves the site home, so that the caller's next GotoFrame(20, 0) is a new activation.
        form->GotoFrame(40, 0);
    }

    // A derived fixture may replace this, but only before it calls SetUp here, which writes it to
    // disk.
    QByteArray makerSettings = "[General]\r\n";
    TestClosedPort offline;
    std::unique_ptr<TQxMainForm> form;
    // Looked up through the form and not deleted here; it must not be used after form.reset().
    TQxMainFrameSiteProps *frame = nullptr;
    int beeps = 0;

private:
    QString m_probeHost;
    quint16 m_probePort = 0;
};
} // namespace

TEST_F(SiteHomeTest, TagsShowTheirPageAndMarkTheirEntry)
{
    go(0);
    EXPECT_EQ(page(), frame->tabGeneral);
    EXPECT_TRUE(marks(frame->nklGeneral));
    EXPECT_EQ(frame->lblMainTitle->text(), QStringLiteral(" Your website"));
    const struct
    {
        int tag;
        QWidget *page;
        QToolButton *entry;
    } cases[] = {
        {2, frame->tabBackup, frame->nklBackup},
        {3, frame->tabGeneral, frame->nklGeneral},
        {6, frame->tabRestore, frame->nklRestore},
        {5, frame->tabRestore, frame->nklRestore}, // no page change
        {7, frame->tabGIT, frame->nklGit},
        {0, frame->tabGIT, frame->nklGit},
    };
    // The rows depend on their order. Tag 5 follows tag 6 and finds the restore page already
    // chosen, and tag 0 follows tag 7 and keeps the versioning page, so neither can be moved
    // without changing its expected page.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tag);
        // Going away between rows makes each tag arrive with an activation, as it does when the
        // user comes from another step.
        form->GotoFrame(40, 0);
        go(c.tag);
        EXPECT_EQ(frame->FramePageControl->currentWidget(), frame->tabSiteInfos);
        EXPECT_EQ(page(), c.page);
        EXPECT_TRUE(marks(c.entry)) << frame->FSelectedMenuLabel->objectName().toStdString();
        // The title is the tab's caption after one space: the caption \"Backup your work\" is
        // shown as \" Backup your work\".
        EXPECT_EQ(frame->lblMainTitle->text(),
                  u' ' +
                      frame->tabWebsiteSummary->tabText(frame->tabWebsiteSummary->indexOf(c.page)));
    }
    // Tag 4 starts the new-site wizard on the gallery page.
    form->GotoFrame(40, 0);
    go(4);
    EXPECT_EQ(frame->FramePageControl->currentWidget(), frame->tabChooseTemplate);
    // The help of the backup pages, the program's otherwise.
    go(2);
    EXPECT_EQ(frame->OnContextHelp(), 34);
    go(3);
    EXPECT_EQ(frame->OnContextHelp(), -1);
}

TEST_F(SiteHomeTest, AnEmptySiteLandsOnTheNewSiteWayAndOnlyItsOwnStepStaysOpen)
{
    // These are the buttons that need a site with content. Steps 20 and support are left out
    // because they must stay usable for an empty site.
    const QList<QToolButton *> siteSteps{form->pnlStep35, form->pnlStep40, form->pnlStep30,
                                         form->pnlStep45, form->pnlStep50, form->btnBuild};
    ASSERT_TRUE(
        form->OpenSite(emptySiteDir() + QStringLiteral("/site13.xml"), false, false, false));
    // Without the new-site wizard the empty site's steps stay open: there is no other way on.
    frame->FHasNewSiteWizard = false;
    // Tag 7 is asked for in all three parts of this test. It is honoured only in the last, where
    // the site has a topic.
    go(7);
    EXPECT_EQ(page(), frame->tabGeneral) << "the Tag gives way to the new site";
    for (QToolButton *button : siteSteps)
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();

    frame->FHasNewSiteWizard = true;
    go(7);
    EXPECT_EQ(frame->FramePageControl->currentWidget(), frame->tabChooseTemplate)
        << "the Tag gives way to the new site";
    for (QToolButton *button : siteSteps)
        EXPECT_FALSE(button->isEnabled()) << button->objectName().toStdString();
    EXPECT_TRUE(form->pnlStep20->isEnabled());
    EXPECT_TRUE(form->btnSupport->isEnabled());

    // Opening a site with a topic must both unlock the steps that the empty one had closed and let
    // tags choose the page again.
    ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
    go(7);
    EXPECT_EQ(page(), frame->tabGIT);
    for (QToolButton *button : siteSteps)
        EXPECT_TRUE(button->isEnabled()) << button->objectName().toStdString();
}

TEST_F(SiteHomeTest, WhilePublishingRestorePortableAndVersioningOnlyBeep)
{
    go(3);
    // The flag is set by hand, so no publication runs; the frame only has to ask the window for
    // it.
    form->FPublishing = true;
    for (QToolButton *entry : {frame->nklRestore, frame->nklUSB, frame->nklGit}) {
        SCOPED_TRACE(entry->objectName().toStdString());
        entry->click();
        EXPECT_EQ(page(), frame->tabGeneral);
        EXPECT_TRUE(marks(frame->nklGeneral));
    }
    EXPECT_EQ(beeps, 3);
    // Backup and general stay reachable during publishing, and add no beep to the three counted
    // above.
    frame->nklBackup->click();
    EXPECT_EQ(page(), frame->tabBackup);
    EXPECT_TRUE(marks(frame->nklBackup));
    frame->nklGeneral->click();
    EXPECT_EQ(page(), frame->tabGeneral);
    EXPECT_TRUE(marks(frame->nklGeneral));
    // A Tag asks for the page as the entry would.
    go(6);
    EXPECT_EQ(page(), frame->tabGeneral);
    EXPECT_EQ(beeps, 4);
    form->FPublishing = false;
    // The same click that was refused now works, and the count stays at 4, so the refusal hung on
    // the flag alone.
    frame->nklRestore->click();
    EXPECT_EQ(page(), frame->tabRestore);
    EXPECT_EQ(beeps, 4);
}

TEST_F(SiteHomeTest, TheSummaryLoadsOncePerOpenedSite)
{
    go(0);
    // FSummaryLoads counts loads: 1 after the first visit, still 1 after a detour through frame 40
    // and another tag.
    EXPECT_EQ(frame->FSummaryLoads, 1);
    go(3);
    form->GotoFrame(40, 0);
    go(2);
    EXPECT_EQ(frame->FSummaryLoads, 1);
    // The same file is opened again, and that counts as a newly opened site: the counter goes to 2
    // on the next visit and stays there on the one after.
    ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
    go(0);
    EXPECT_EQ(frame->FSummaryLoads, 2);
    go(0);
    EXPECT_EQ(frame->FSummaryLoads, 2);
}

TEST_F(SiteHomeTest, UnreadNewsArriveWithoutHoldingUpTheActivation)
{
    // The blog answers late, with more news than the badge can count.
    TestHttpServer server([](const TestHttpRequest &) {
        TestHttpResponse response = TestHttpResponse::text(BlogPage(100), "text/html");
        // The delay is well above the 1000 ms allowed below, so an activation that waited for the
        // blog would fail the time check.
        response.delayMs = 2500;
        return response;
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    settings().WriteString(QStringLiteral("General"), QStringLiteral("MakerWebSite"),
                           server.url(QString()));
    // The probe must find something listening before the news are fetched, so it is sent to the
    // same local server.
    SetInternetProbeHost(QStringLiteral("127.0.0.1"), server.port());
    UrlRecorder urls;
    activateAnew();

    QElapsedTimer clock;
    clock.start();
    form->GotoFrame(20, 0);
    EXPECT_LT(clock.elapsed(), 1000);
    // The badge must still be hidden here, as the answer is held back for 2500 ms.
    EXPECT_FALSE(frame->imgZanvoBlogAlert->isVisible());

    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->nklZanvoBlogAlert->isVisible(); }, 15000));
    EXPECT_TRUE(frame->imgZanvoBlogAlert->isVisible());
    // With 100 unread posts the badge shows a question mark, while the tooltip and the stored
    // count keep the real number.
    EXPECT_EQ(frame->nklZanvoBlogAlert->text(), QStringLiteral("?"));
    EXPECT_EQ(frame->nklZanvoBlog->toolTip(),
              QStringLiteral("You did not read the 100 latest news"));
    EXPECT_EQ(StoredBlogPostCount().Count, 100);
    // The badge sits beside the blog entry, centred on it.
    EXPECT_NEAR(frame->imgZanvoBlogAlert->geometry().center().y(),
                frame->nklZanvoBlog->geometry().center().y(), 1);
    EXPECT_EQ(frame->nklZanvoBlogAlert->geometry(), frame->imgZanvoBlogAlert->geometry());

    // A click on the badge opens the blog and takes its news as read.
    QTest::mouseClick(frame->nklZanvoBlogAlert, Qt::LeftButton);
    // The page is built on the MakerWebSite setting, which is why it leads to the local server;
    // the recorder catches it.
    EXPECT_EQ(urls.opened, QStringList{server.url(QStringLiteral("/en/zanvo-blog.html"))});
    EXPECT_FALSE(frame->nklZanvoBlogAlert->isVisible());
    EXPECT_FALSE(frame->imgZanvoBlogAlert->isVisible());
    EXPECT_TRUE(frame->nklZanvoBlog->toolTip().isEmpty());
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            return settings().ReadInteger(QStringLiteral("General"),
                                          QStringLiteral("BlogV11NewsViewed"), 0) == 100;
        },
        15000));
    // The next site does not bring the badge back.
    ASSERT_TRUE(form->OpenSite(siteFile(), false, false, false));
    // Visits the home of the newly opened site, where the badge would return if the read count of
    // 100 had not been taken into account.
    go(0);
    EXPECT_FALSE(frame->nklZanvoBlogAlert->isVisible());
}

TEST_F(SiteHomeTest, ALateAnswerForAnEarlierActivationIsDropped)
{
    // The first count answers last.
    std::atomic<int> served{0};
    // The first request gets 50 posts after 1500 ms, each later one gets 3 posts at once. The
    // counter is atomic because the handler changes it while the test polls it.
    TestHttpServer server([&served](const TestHttpRequest &) {
        const bool first = served++ == 0;
        TestHttpResponse response = TestHttpResponse::text(BlogPage(first ? 50 : 3), "text/html");
        response.delayMs = first ? 1500 : 0;
        return response;
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    settings().WriteString(QStringLiteral("General"), QStringLiteral("MakerWebSite"),
                           server.url(QString()));
    SetInternetProbeHost(QStringLiteral("127.0.0.1"), server.port());
    activateAnew();
    form->GotoFrame(20, 0);
    // The first request must have reached the server before the second activation starts;
    // otherwise the roles of late and prompt answer could be mixed up.
    ASSERT_TRUE(QTest::qWaitFor([&served] { return served.load() == 1; }, 10000));
    activateAnew();
    form->GotoFrame(20, 0);
    ASSERT_TRUE(QTest::qWaitFor([this] { return frame->nklZanvoBlogAlert->isVisible(); }, 10000));
    EXPECT_EQ(frame->nklZanvoBlogAlert->text(), QStringLiteral("3"));
    EXPECT_EQ(frame->nklZanvoBlog->toolTip(), QStringLiteral("You did not read the 3 latest news"));
    // Waiting 2000 ms outlasts the 1500 ms delay, so the answer with 50 posts has had its time to
    // arrive and must have changed neither badge nor store.
    QTest::qWait(2000);
    EXPECT_EQ(frame->nklZanvoBlogAlert->text(), QStringLiteral("3"));
    EXPECT_EQ(StoredBlogPostCount().Count, 3);
}

TEST_F(SiteHomeTest, TheSummarysBackupLineShowsTheBackupPage)
{
    go(3);
    // The callback is called directly, in place of a click in the summary. Page, marked entry and
    // title have to change together, as they do for the menu entry.
    frame->SiteSummary->OnShowBackupPage();
    EXPECT_EQ(page(), frame->tabBackup);
    EXPECT_TRUE(marks(frame->nklBackup));
    EXPECT_EQ(frame->lblMainTitle->text(), QStringLiteral(" Backup your work"));
}

TEST_F(SiteHomeTest, OfflineTheActivationDoesNotWaitAndTheBadgeStaysHidden)
{
    // This stores -1 as the count, so the 0 awaited below can only come from the new activation.
    // The probe still points to the closed port from SetUp.
    activateAnew();
    QElapsedTimer clock;
    clock.start();
    form->GotoFrame(20, 0);
    EXPECT_LT(clock.elapsed(), 1000);
    // The answer has come once the count is stored.
    ASSERT_TRUE(QTest::qWaitFor([] { return StoredBlogPostCount().Count == 0; }, 10000));
    QCoreApplication::processEvents();
    EXPECT_FALSE(frame->imgZanvoBlogAlert->isVisible());
    EXPECT_FALSE(frame->nklZanvoBlogAlert->isVisible());
    EXPECT_TRUE(frame->nklZanvoBlog->toolTip().isEmpty());
}

namespace {
class SiteHomeLinksTest : public SiteHomeTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which writes it to disk. Folimo is switched off, Letrix is on
        // with a placeholder in its address, and Snapvora has no section at all, yet its entry is
        // expected to show.
        makerSettings = "[Folimo]\r\nenabled=0\r\n"
                        "[Letrix]\r\nenabled=1\r\nurl=https://letrix.example/%s/start\r\n"
                        "[General]\r\nYouTubeChannelEN=https://videos.example/channel\r\n";
        SiteHomeTest::SetUp();
    }
};
} // namespace

TEST_F(SiteHomeLinksTest, ProductsAndLinksOpenOnlyWebAddresses)
{
    go(0);
    EXPECT_FALSE(frame->nklFolimo->isVisible());
    EXPECT_TRUE(frame->nklLetrix->isVisible());
    EXPECT_TRUE(frame->nklSnapvora->isVisible());
    EXPECT_EQ(frame->nklWhatsAppChannel->text(), QStringLiteral("WhatsApp channel"));

    UrlRecorder urls;
    frame->nklLetrix->click();
    frame->nklYoutubeChannel->click();
    // The %s of the Letrix address gives way to the interface language: with en the path becomes
    // /en/start.
    EXPECT_EQ(urls.opened, (QStringList{QStringLiteral("https://letrix.example/") +
                                            GetUILanguage() + QStringLiteral("/start"),
                                        QStringLiteral("https://videos.example/channel")}));

    // A setting can hold anything: only a web address is opened.
    const struct
    {
        const char *stored;
        const char *opened; // empty: nothing opened
    } cases[] = {
        {"https://clausiva.example/app", "https://clausiva.example/app"},
        {"file:///etc/passwd", ""},
        {"javascript:alert(1)", ""},
        {"/usr/bin/xterm", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        urls.opened.clear();
        // The setting changes while the frame is already showing, so the click has to read it at
        // that moment and not use a value kept from the start.
        settings().WriteString(QStringLiteral("General"), QStringLiteral("Clausiva"),
                               QString::fromLatin1(c.stored));
        frame->nklClausivaAI->click();
        // An empty expected string becomes an empty list, which means that the recorder must have
        // seen no address.
        EXPECT_EQ(urls.opened,
                  *c.opened ? QStringList{QString::fromLatin1(c.opened)} : QStringList());
    }
    // The affiliate entry comes with the affiliate address, known once the steps are made.
    EXPECT_FALSE(frame->nklAffiliateProgram->isVisible());
    EXPECT_EQ(frame->nklAffiliateProgram->text(), QStringLiteral("Affiliate program"));
    // The affiliate address is taken from this tooltip. Leaving and entering the frame again is
    // what makes the entry appear.
    form->lylAffiliateHelp->setToolTip(QStringLiteral("https://maker.example/en/affiliate.html"));
    form->GotoFrame(40, 0);
    go(0);
    EXPECT_TRUE(frame->nklAffiliateProgram->isVisible());
    urls.opened.clear();
    frame->nklAffiliateProgram->click();
    EXPECT_EQ(urls.opened, QStringList{QStringLiteral("https://maker.example/en/affiliate.html")});

    // The page about the product follows a French interface.
    urls.opened.clear();
    settings().WriteString(QStringLiteral("General"), QStringLiteral("Clausiva_blog"),
                           QStringLiteral("https://maker.example/en/clausiva.html"));
    frame->lblNewClausivaClick();
    // In a French interface the /en/ part of the stored address is replaced by /fr/; in other
    // languages the address is opened as stored.
    EXPECT_EQ(urls.opened,
              QStringList{GetUILanguage().toUpper() == QStringLiteral("FR")
                              ? QStringLiteral("https://maker.example/fr/clausiva.html")
                              : QStringLiteral("https://maker.example/en/clausiva.html")});
}

} // namespace fqxMainFrameSiteProps_test
