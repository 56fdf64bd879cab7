/*
 * Checks the optimizer's text report in three stages: composing the text, writing the file, and
 * the button that picks a folder, writes the report there and opens it. The composing tests pass
 * hand-made rows and lookup callbacks, so they need no site. The button tests open a small site,
 * set it as the current one in the main services, and put lambdas in place of the frame's folder
 * chooser and file opener. An answer for a message box has to be queued before the click that
 * shows the box.
 */
#include "steps/publish/uqxOptimReport.h"

#include "SharedUni/widgets/sNKModal.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "steps/publish/fqxMainFrameEnd.h"

#include "support/SiteFixture.h"
#include "support/TempHome.h"

#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace uqxOptimReport_test {

using namespace Qt::StringLiterals;

namespace {

TQxOptimReportSources sources()
{
    // An unknown uid gives an empty name, which makes the report fall back to the uid itself: "t9"
    // is there for that case.
    TQxOptimReportSources s;
    s.TopicName = [](const QString &uid) {
        return uid == u"t1" ? u"Home"_s : uid == u"t2" ? u"Contact"_s : QString();
    };
    s.TopicWarningsIntro = [](int id) {
        return id == 5 ? u"Pictures without ALT:"_s : u"Empty in these topics:"_s;
    };
    s.MarkerSentence = [](const QString &marker) {
        return marker == u"NoCookieConsentBanner" ? u"The cookie banner is <b>off</b>."_s
                                                  : QString();
    };
    // The tags here and in the marker sentence must not reach the report, which is plain text.
    s.LastVerification = u"Last verification : <b>12/01/2026 10:00</b> (failed)"_s;
    s.DeadLinksAdvice = u"Check your links."_s;
    return s;
}

} // namespace

TEST(OptimReport, Blocks)
{
    // The rows take different paths: 1 and 2 have neither hint nor lines and print OK, 5 lists
    // topics, 8 has just an HTML hint, and 16 has a marker that is turned into a sentence. Row 12
    // is just as empty as row 2, yet it prints the last verification and the advice.
    const QList<TQxOptimReportRow> rows = {
        {1, u"Meta <title>"_s, true, {}, {}},
        {2, u"Page filename"_s, false, {}, {}},
        {5, u"Images ALT"_s, false, {}, {u"t1(fr,de)"_s, u"t2(3)(en,fr=3)"_s, u"t9"_s}},
        {8, u"Secure site"_s, false,
         u"<b>Secure site</b><br><br>Use <i>HTTPS</i> &amp; more. <a href=\"https://help.test/ssl\">More...</a>"_s,
         {}},
        {16, u"Personal data"_s, false, {}, {u"NoCookieConsentBanner"_s}},
        {12, u"Dead links"_s, false, {}, {}},
    };
    // The dashes match the title's length, 12 for "Meta <title>", and the title keeps its angle
    // brackets because it is not treated as HTML. From a hint, the bold heading is dropped as it
    // would repeat the title, entities are decoded, and a link's address goes on a line below its
    // text.
    const QString expected =
        u"------------\r\nMeta <title>\r\n------------\r\nOK\r\n\r\n"
        u"-------------\r\nPage filename\r\n-------------\r\nOK\r\n\r\n"
        u"----------\r\nImages ALT\r\n----------\r\n"
        u"Pictures without ALT:\r\nHome (fr,de)\r\nContact (3)(en,fr=3)\r\nt9 \r\n\r\n"
        u"-----------\r\nSecure site\r\n-----------\r\n"
        u"Use HTTPS & more. More... \r\nhttps://help.test/ssl\r\n\r\n"
        u"-------------\r\nPersonal data\r\n-------------\r\nThe cookie banner is off. \r\n\r\n"
        u"----------\r\nDead links\r\n----------\r\n"
        u"Last verification : 12/01/2026 10:00 (failed)\r\nCheck your links. \r\n\r\n"_s;
    EXPECT_EQ(ComposeOptimReport(rows, sources()), expected);

    // The dead links of the last run replace the advice.
    TQxOptimReportSources withLinks = sources();
    // The link report starts with its own line break, but a single break must separate it from the
    // verification line.
    withLinks.DeadLinksReport = u"\r\n1 dead link(s) found\r\nError: Link \"x\" 404 Not Found ; "
                                u"http://a.test/ ; Home"_s;
    EXPECT_EQ(ComposeOptimReport({{12, u"Dead links"_s, false, {}, {}}}, withLinks),
              u"----------\r\nDead links\r\n----------\r\n"
              u"Last verification : 12/01/2026 10:00 (failed)\r\n1 dead link(s) found\r\n"
              u"Error: Link \"x\" 404 Not Found ; http://a.test/ ; Home \r\n\r\n"_s);
}

TEST(OptimReport, TopicNamesKeepTheirParentheses)
{
    const auto names = [](const QString &uid) { return uid == u"a" ? u"Alpha"_s : QString(); };
    // The uid ends at the first parenthesis: "a(fr,de)" looks up "a" and puts a space before the
    // rest. When the lookup finds no name, the entry stays whole, so "b(2)" gets no space.
    EXPECT_EQ(TopicUIDsToNames({u"a"_s, u"a(fr,de)"_s, u"b(2)"_s}, names),
              u"Alpha\r\nAlpha (fr,de)\r\nb(2)"_s);
    EXPECT_EQ(DashLine(3), u"---"_s);
    EXPECT_EQ(DashLine(0), QString());
}

class OptimReportFile : public TempHomeTest
{
};

TEST_F(OptimReportFile, WrittenWithMarkOrFailureReported)
{
    QString file, error;
    ASSERT_TRUE(WriteOptimReport(dir(), u"é\r\n"_s, &file, &error)) << error.toStdString();
    EXPECT_EQ(QFileInfo(file).fileName(), u"Zanvo-seo-report.txt"_s);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // The first three bytes are the UTF-8 byte order mark, and C3 A9 is the accented letter. The
    // line break must come out as one CR LF pair, neither doubled nor shortened.
    EXPECT_EQ(written.readAll(), QByteArray("\xEF\xBB\xBF\xC3\xA9\r\n"));

    // A folder that is a file (root may write anywhere else).
    const QString notAFolder = dir() + u"/plain"_s;
    // Opening for writing is enough to create the empty file.
    QFile plain(notAFolder);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Cleared so that the text checked below can come from the failing call alone.
    error.clear();
    EXPECT_FALSE(WriteOptimReport(notAFolder, u"x"_s, &file, &error));
    EXPECT_FALSE(error.isEmpty());
    // The target folder has to exist beforehand: a missing one is a failure and is not created.
    EXPECT_FALSE(WriteOptimReport(dir() + u"/missing"_s, u"x"_s, &file, &error));
}

class ReportButtonTest : public SiteTest
{
protected:
    void TearDown() override
    {
        // The order matters. Leftover answers are dropped so they cannot reach a later test's box,
        // the frame is destroyed while its site still exists, and the raw current-site pointer is
        // cleared before the site it points to is freed.
        ClearModalAnswers();
        frame.reset();
        QxMainServices().FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxMainFrameEnd> frame;
};

// The text of the next box, which the answer then closes.
void answerAndRecord(QStringList &texts)
{
    // The list is captured by reference, so it must outlive the click that shows the box. All
    // labels are joined, which spares the tests from knowing which one holds the message.
    QueueModalAnswer([&texts](QDialog &box) {
        QString all;
        for (const QLabel *label : box.findChildren<QLabel *>())
            all += label->text() + u'\n';
        texts.append(all);
        box.accept();
    });
}

TEST_F(ReportButtonTest, ReportsWhereItWroteOrThatItCouldNot)
{
    site = openTopics(u"<topic uid=\"home\"><general><name>Home</name></general></topic>"_s);
    ASSERT_TRUE(site);
    QxMainServices().FCurrentSite = site.get();
    frame = std::make_unique<TQxMainFrameEnd>();
    QStringList opened, texts;
    frame->FOpenFile = [&](const QString &file) { opened.append(file); };
    const QList<TQxOptimReportRow> rows = {{1, u"Meta <title>"_s, true, {}, {}}};

    // An empty path stands for a cancelled choice. No answer is queued for this click, since no
    // box is expected.
    frame->FChooseFolder = [](const QString &) { return QString(); };
    frame->btnSaveOptReportClick(rows); // cancelled: nothing shows, nothing is written
    EXPECT_TRUE(opened.isEmpty());

    const QString plain = filePath(u"plain"_s);
    // The temporary QFile creates the file and closes it at the end of the statement; using a file
    // as the folder then makes the write fail.
    QFile(plain).open(QIODevice::WriteOnly);
    frame->FChooseFolder = [&](const QString &) { return plain; };
    answerAndRecord(texts);
    frame->btnSaveOptReportClick(rows);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts[0].contains(u"could not be written"_s)) << texts[0].toStdString();
    EXPECT_TRUE(opened.isEmpty());

    frame->FChooseFolder = [&](const QString &) { return dir(); };
    answerAndRecord(texts);
    frame->btnSaveOptReportClick(rows);
    // The list still holds the failure text, so a size of 2 shows that this click raised exactly
    // one more box.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[1].contains(u"Export successfully completed."_s)) << texts[1].toStdString();
    EXPECT_EQ(opened, QStringList{filePath(u"Zanvo-seo-report.txt"_s)});
}

// The optimizer page's own button reports the checks it lists, from the site.
TEST_F(ReportButtonTest, TheOptimizersButtonReportsItsChecks)
{
    site = openTopics(u"<topic uid=\"home\"><general><name>Home</name></general></topic>"_s);
    ASSERT_TRUE(site);
    QxMainServices().FCurrentSite = site.get();
    frame = std::make_unique<TQxMainFrameEnd>();
    QStringList opened, texts;
    frame->FOpenFile = [&](const QString &file) { opened.append(file); };
    frame->FChooseFolder = [&](const QString &) { return dir(); };
    // The button is found by its object name, so renaming it in the form breaks this test.
    auto *button = frame->findChild<QPushButton *>(u"btnSaveOptReport"_s);
    ASSERT_NE(button, nullptr);
    answerAndRecord(texts);
    button->click();
    // Must stop the test on a mismatch, because constFirst() below needs a non-empty list.
    ASSERT_EQ(opened, QStringList{filePath(u"Zanvo-seo-report.txt"_s)});
    QFile report(opened.constFirst());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());
    for (const QString &check : {u"Meta <title>"_s, u"Dead links"_s, u"robots.txt"_s})
        EXPECT_TRUE(text.contains(check)) << check.toStdString();
}

} // namespace uqxOptimReport_test
