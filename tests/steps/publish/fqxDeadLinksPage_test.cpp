/*
 * Drives the dead link page from a text list of links to its results: a click on the check button
 * runs the verification, then the tests read back the rows, the status label, the report and the
 * site's settings. The fixture opens a small site and replaces the page's callbacks with
 * recorders, so what the page asks of its surroundings can be compared afterwards. The last test
 * uses the page inside the publish frame instead, with the frame's own wiring. A check is over
 * when click() returns but processes messages meanwhile, so a timer that must observe it is armed
 * before the click.
 */
#include "steps/publish/fqxDeadLinksPage.h"

#include "model/uqxMainServices.h"
#include "steps/publish/fqxMainFrameEnd.h"

#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/HttpServer.h"
#include "support/SiteFixture.h"

#include <QApplication>
#include <QFile>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

namespace fqxDeadLinksPage_test {

using namespace Qt::StringLiterals;

namespace {

// The uid "t2" differs from the name "Contact", which lets a test tell whether a link was resolved
// by uid or by the name on show.
const QString kTopics =
    u"<topic uid=\"home\"><general><name>Home</name></general></topic>"
    u"<topic uid=\"t2\"><general><name>Contact</name></general></topic>"_s;

class DeadLinksPageTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openSite(u"<multilingual><enabled>1</enabled></multilingual><general><lcid>1033"
                        u"</lcid></general><topics>"_s +
                        kTopics + u"</topics>"_s);
        ASSERT_TRUE(site);
        page = std::make_unique<TQxDeadLinksPage>();
        // Asked at each call, so the page gets whatever site the fixture holds at that moment.
        page->FSite = [this] { return site.get(); };
        // Keeps the outcome independent of this computer's real connection.
        page->FInternetAvailable = [] { return true; };
        page->FOpenURL = [this](const QString &url) { opened.append(url); };
        page->FGotoFrame = [this](int id, int tag) { frames.append({id, tag}); };
        page->FSelectLanguage = [this](const QString &code) { languages.append(code); };
        page->FEnableOthers = [this](bool on) { others.append(on); };
        page->resize(1200, 500);
    }
    void TearDown() override
    {
        // The page goes before the site, because its FSite callback hands out a plain pointer to
        // it.
        page.reset();
        site.reset();
        SiteTest::TearDown();
    }
    // Reads the file on disk, not the site in memory, and so shows what has really been saved. A
    // file that can't be opened gives an empty string.
    QString siteDocument() const
    {
        QFile file(siteFile());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // Null for a row that doesn't exist, and image() uses the result unchecked: the list must hold
    // row k first.
    QTreeWidgetItem *item(int k) { return page->lvwExternalLinks->topLevelItem(k); }
    int image(int k) { return item(k)->data(0, TQxDeadLinksPage::kImageRole).toInt(); }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDeadLinksPage> page;
    QStringList opened, languages;
    QList<std::pair<int, int>> frames;
    QList<bool> others;
};

// One row of the page's input, its three fields separated by U+00B2. The place is either "uid=Name
// [language]", as in "t2=Contact [fr]", or a plain label such as "Site menu", which leads to no
// topic.
QString line(const QString &url, const QString &place, const QString &text)
{
    return url + u'\u00B2' + place + u'\u00B2' + text;
}

} // namespace

TEST_F(DeadLinksPageTest, CheckShowsEachVerdictAndStoresTheResult)
{
    TestHttpServer server([](const TestHttpRequest &request) {
        TestHttpResponse response;
        // The path chooses the answer: "/404" loses its slash and becomes status 404.
        response.status = request.path.mid(1).toInt();
        return response;
    });
    ASSERT_TRUE(server.isListening());
    page->Open(QStringList{line(server.url(u"/200"_s), u"home=Home [en]"_s, u"ok"_s),
                           line(server.url(u"/301"_s), u"Site menu"_s, u"moved"_s),
                           line(server.url(u"/404"_s), u"t2=Contact [fr]"_s, u"gone"_s)}
                   .join(u"\r\n"_s));
    ASSERT_EQ(page->lvwExternalLinks->topLevelItemCount(), 3);
    EXPECT_EQ(item(0)->text(0), u"Not verified yet"_s);
    // Only the part after "uid=" is shown: "t2=Contact [fr]" reads "Contact [fr]".
    EXPECT_EQ(item(2)->text(3), u"Contact [fr]"_s);
    EXPECT_EQ(page->lblDeadLinkCheckStatus->text(), u"3 links found on your website"_s);
    EXPECT_EQ(page->lvwExternalLinks->headerItem()->text(0), u"State"_s);

    // A pending message is processed while the links are checked.
    bool timerFired = false;
    // Queued now, it can only fire inside the click below if the check lets messages through. The
    // button must be disabled by then, or a second check could start within the first.
    QTimer::singleShot(0, [&] {
        timerFired = true;
        EXPECT_FALSE(page->btnStartDeadLinkCheck->isEnabled());
    });
    ASSERT_FALSE(site->Modified());
    page->btnStartDeadLinkCheck->click();
    EXPECT_TRUE(timerFired);
    // Exactly one pair: the rest is locked when the run starts and released when it ends.
    EXPECT_EQ(others, (QList<bool>{false, true}));
    EXPECT_TRUE(page->btnStartDeadLinkCheck->isEnabled());

    EXPECT_EQ(image(0), TQxDeadLinksPage::liOK);
    // A redirection is a warning and not a dead link, hence the count of 1 below for three links.
    EXPECT_EQ(image(1), TQxDeadLinksPage::liWarning);
    EXPECT_EQ(image(2), TQxDeadLinksPage::liKO);
    EXPECT_EQ(item(2)->text(0), u"404 Not Found"_s);
    EXPECT_EQ(page->lblDeadLinkCheckStatus->text(), u"1 dead link(s) found"_s);
    // The page is never shown in this test, so visibility is asked relative to the page itself.
    EXPECT_TRUE(page->imgOptKO->isVisibleTo(page.get()));

    // Stored and saved at once, the site being otherwise unchanged.
    EXPECT_FALSE(site->Modified());
    EXPECT_FALSE(QxSettings::Get(*site, TQxSite::kRowLastLinkCheckPassed));
    EXPECT_TRUE(siteDocument().contains(u"lastcheckdate"_s));

    // The report opens with an empty line and names the 404 link alone; the redirected one is left
    // out.
    EXPECT_EQ(page->DeadLinksReport(),
              u"\r\n1 dead link(s) found\r\nError: Link \"gone\" 404 Not Found ; "_s +
                  server.url(u"/404"_s) + u" ; Contact [fr]"_s);
}

TEST_F(DeadLinksPageTest, UnsavedChangesAreNotSavedByTheCheck)
{
    TestHttpServer server;
    ASSERT_TRUE(server.isListening());
    // With edits pending, saving the result would also write those edits. The verdict therefore
    // stays in memory, where the setting reads true, and the file has no check date.
    site->SetModified(true);
    page->Open(line(server.url(), u"Site menu"_s, u"a"_s));
    page->btnStartDeadLinkCheck->click();
    EXPECT_TRUE(site->Modified());
    EXPECT_TRUE(QxSettings::Get(*site, TQxSite::kRowLastLinkCheckPassed));
    EXPECT_EQ(page->lblDeadLinkCheckStatus->text(), u"No dead link. Test successfully passed !"_s);
    EXPECT_FALSE(siteDocument().contains(u"lastcheckdate"_s));
}

TEST_F(DeadLinksPageTest, ThreeNamesNotFoundFirstStopTheRun)
{
    TestHttpServer server;
    // These names count as not found. With three such failures at the head of the list the run
    // gives up, so the fourth link, whose server does listen, receives no request and keeps its
    // initial state.
    page->FCheckOptions.NotFound = {u"a.test"_s, u"b.test"_s, u"c.test"_s};
    page->Open(QStringList{line(u"http://a.test/"_s, u"Site menu"_s, u"a"_s),
                           line(u"http://b.test/"_s, u"Site menu"_s, u"b"_s),
                           line(u"http://c.test/"_s, u"Site menu"_s, u"c"_s),
                           line(server.url(), u"Site menu"_s, u"d"_s)}
                   .join(u'\n'));
    page->btnStartDeadLinkCheck->click();
    EXPECT_EQ(image(2), TQxDeadLinksPage::liKO);
    EXPECT_EQ(item(3)->text(0), u"Not verified yet"_s);
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(page->lblDeadLinkCheckStatus->text(),
              u"Please verify you have access to the Internet before to start a verification."_s);
    EXPECT_FALSE(QxSettings::Get(*site, TQxSite::kRowLastLinkCheckPassed));
}

TEST_F(DeadLinksPageTest, DeadItemsAreDrawnInRed)
{
    page->FillExternalLinks(QStringList{line(u"http://a.test/"_s, u"Site menu"_s, u"a"_s),
                                        line(u"http://b.test/"_s, u"Site menu"_s, u"b"_s)}
                                .join(u'\n'));
    // The verdict is set directly under the role, without a check, as the drawing has to follow
    // from that value alone.
    item(0)->setData(0, TQxDeadLinksPage::kImageRole, int(TQxDeadLinksPage::liKO));
    item(1)->setData(0, TQxDeadLinksPage::kImageRole, int(TQxDeadLinksPage::liOK));
    for (QTreeWidgetItem *i : {item(0), item(1)})
        i->setText(1, QString(40, u'W')); // a wide run of text to sample
    page->show();
    // Samples row k from the start of column 1, leaving out the row's first and last pixel lines,
    // and returns which of the two colours occur. Row and column positions are viewport
    // coordinates, so the viewport is what gets grabbed.
    const auto colours = [&](int k) {
        const QRect r = page->lvwExternalLinks->visualItemRect(item(k));
        const QImage shot = page->lvwExternalLinks->viewport()->grab().toImage();
        const int x = page->lvwExternalLinks->columnViewportPosition(1);
        // Anti-aliased text: count pixels close to pure red and to white.
        QSet<QRgb> seen;
        for (int dy = r.top() + 1; dy < r.bottom(); ++dy) {
            for (int dx = 2; dx < 300; ++dx) {
                const QColor c = shot.pixelColor(x + dx, dy);
                if (c.red() > 220 && c.green() < 40 && c.blue() < 40)
                    seen.insert(0xFF0000);
                if (c.red() > 235 && c.green() > 235 && c.blue() > 235)
                    seen.insert(0xFFFFFF);
            }
        }
        return seen;
    };
    // White isn't tested here, since an unselected row may have it as background. Once selected,
    // the row needs both colours: red behind, white for the text.
    EXPECT_TRUE(colours(0).contains(0xFF0000)) << "red text when not selected";
    EXPECT_FALSE(colours(1).contains(0xFF0000));
    page->lvwExternalLinks->setCurrentItem(item(0));
    const QSet<QRgb> selected = colours(0);
    EXPECT_TRUE(selected.contains(0xFF0000)) << "red background";
    EXPECT_TRUE(selected.contains(0xFFFFFF)) << "white text";
    page->lvwExternalLinks->setCurrentItem(item(1));
    EXPECT_FALSE(colours(1).contains(0xFF0000));
}

TEST_F(DeadLinksPageTest, DoubleClickOpensTheAddressOrTheTopic)
{
    page->Open(QStringList{line(u"https://example.test/x"_s, u"t2=Contact [fr]"_s, u"x"_s),
                           line(u"https://example.test/y"_s, u"Site menu"_s, u"y"_s)}
                   .join(u'\n'));
    page->show();
    QTreeWidget *list = page->lvwExternalLinks;
    // Aims 10 pixels inside the column at mid-height of the row, and sends the events to the
    // viewport, whose coordinates these are.
    const auto dblClick = [&](int k, int column) {
        const QRect r = list->visualItemRect(item(k));
        const QPoint p(list->columnViewportPosition(column) + 10, r.center().y());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, p);
    };
    // The state column reacts to nothing; column 1 opens the address and column 3 goes to the
    // topic.
    dblClick(0, 0);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(frames.isEmpty());
    dblClick(0, 1);
    EXPECT_EQ(opened, QStringList{u"https://example.test/x"_s});
    dblClick(0, 3);
    // For "t2=Contact [fr]" the language "fr" comes from the brackets, and the uid gives the
    // topic: frame 40 is asked for with 60 plus that topic's index as tag.
    EXPECT_EQ(languages, QStringList{u"fr"_s});
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0], std::pair(40, 60 + site->GetTopicIndexFromUID(u"t2"_s)));
    dblClick(1, 3); // a menu link has no topic
    EXPECT_EQ(frames.size(), 1);
}

TEST_F(DeadLinksPageTest, FrameOpensThePageAndLocksItsMenuDuringTheCheck)
{
    TestHttpServer server;
    ASSERT_TRUE(server.isListening());
    QxMainServices().FCurrentSite = site.get();
    // Declared before the frame, so it runs after the frame is destroyed and before TearDown
    // deletes the site: the shared pointer never outlives what it points to.
    const auto reset = qScopeGuard([] { QxMainServices().FCurrentSite = nullptr; });
    TQxMainFrameEnd frame;
    bool back = false;
    frame.FOnDeadLinksBack = [&] { back = true; };
    frame.OpenDeadLinksPage(line(server.url(), u"Site menu"_s, u"a"_s));
    TQxDeadLinksPage *links = frame.FDeadLinksPage;
    EXPECT_TRUE(links->isVisibleTo(&frame));
    EXPECT_EQ(links->lvwExternalLinks->topLevelItemCount(), 1);
    QList<bool> menuDuringRun;
    QTimer::singleShot(0, [&] {
        // The states are copied during the run. Had the timer not fired, the list would stay empty
        // and the comparison below would fail.
        menuDuringRun = {frame.lylPublish->isEnabled(), frame.lylOptimizationTools->isEnabled()};
    });
    links->btnStartDeadLinkCheck->click();
    EXPECT_EQ(menuDuringRun, (QList<bool>{false, false}));
    EXPECT_TRUE(frame.lylPublish->isEnabled());
    // No dead link gives an empty report, without even the summary line.
    EXPECT_EQ(frame.DeadLinksReport(), QString());
    links->btnOTDeadLinkBack->click();
    EXPECT_TRUE(back);
    EXPECT_FALSE(links->isVisibleTo(&frame));
}

} // namespace fqxDeadLinksPage_test
