// The poll templates as a host runs them: published with the program's own templates, voted in
// under PHP's server, and in a browser on a published site.
#include "generator/site/uqxISFiles.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "model/uqxPollList.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/BrowserFlow.h"
#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/NodeScript.h"
#include "support/PhpServer.h"
#include "support/ServedBuild.h"
#include "support/ShopDataFiles.h"
#include "support/ShopTemplates.h"
#include "support/SiteFixture.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace uqxISPollServer_test {

// Votes, results and resets all go to this one script, so the tests tell them apart by method and
// fields.
const QString kScript = u"/_iserv/poll/poll.php"_s;

// Adds the used poll "5" to the site: its question and its answers, one "##code##text" a line.
void AddPoll(TQxSite &site, const QString &intro, const QString &choices)
{
    // The id "5" set here returns in the tests as the form field uid, the cookie vote_5, the data
    // file poll-5.txt and the element ids #poll5 and #pollopt_5_2. Changing it means changing all
    // of them.
    TXMLTag *poll = site.FXMLData->FindTag(u"site.iserv.polls"_s, true)->AddChild(u"poll"_s);
    poll->SetAttr(u"id"_s, u"5"_s);
    poll->SetAttr(u"used"_s, u"yes"_s);
    poll->WriteString(u"name"_s, u"Pets"_s);
    poll->WriteString(u"intro"_s, intro);
    poll->WriteString(u"choices"_s, choices);
    site.SetUseISPoll(true);
}

// The votes per answer of a JSON answer, in the poll's order.
QList<int> Votes(const QJsonObject &result)
{
    QList<int> votes;
    // Each row is an array with the answer's text at index 1 and its count at index 2. Without an
    // options array the list stays empty, which differs from a list of zeros.
    for (const QJsonValue &row : result[u"options"_s].toArray())
        votes << row.toArray().at(2).toInt();
    return votes;
}

// Looks for PHP's own message prefixes, so ordinary request lines in the server log do not count
// as trouble.
bool Quiet(const PhpServer &php)
{
    const QByteArray log = php.log();
    return !log.contains("PHP Warning") && !log.contains("PHP Notice") &&
           !log.contains("PHP Deprecated") && !log.contains("PHP Fatal");
}

class ISPollServerTest : public SiteTest
{
protected:
    void TearDown() override
    {
        gen.reset();
        site.reset();
        SiteTest::TearDown();
    }
    // Rebuilds everything from nothing, so a test can call it once per value. Removing the output
    // folder also removes recorded votes, and each publication therefore starts at zero.
    void publish(const QString &intro = u"Best pet?"_s,
                 const QString &choices = u"##1##Cats\r\n##2##Dogs"_s)
    {
        // Both objects are released before the data folder they were working with is deleted.
        gen.reset();
        site.reset();
        QDir(filePath(u"data"_s)).removeRecursively();
        main.dataDir = DataFolderWithTemplates(filePath(u"data"_s), u"iserv"_s, {});
        site = openSite(u"<general><lcid>1033</lcid></general><iserv/><topics><topic uid=\"home\" "
                        "type=\"page\"><general><title>Home</title><htmlfilename>index.html"
                        "</htmlfilename></general></topic></topics>"_s);
        site->SetPHPVersion(u"7.4"_s);
        // The poll has to be in the site before GenerateISFiles() runs, since the published
        // scripts are built from it.
        AddPoll(*site, intro, choices);
        QDir(out()).removeRecursively();
        gen = std::make_unique<TQxGenerator>(*site, u"publish"_s);
        site->FDirOutput = out();
        QDir().mkpath(out());
        GenerateISFiles(*gen, false);
    }
    QString out(const QString &relative = QString()) const
    {
        return filePath(u"out/"_s) + relative;
    }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// ---------------------------------------------------------------- the published files

TEST_F(ISPollServerTest, TemplatesAndPublishedScriptsParse_ThePageScriptJoinsItsDefinitions)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    // Checks the template as well as the published copy, which shows whether an error was already
    // in the template or came with the inserted definitions.
    const QString sources = TestSourceDir() + u"/../data/templates/iserv/poll/"_s;
    for (const QString &file : {sources + u"poll.php"_s, out(u"_iserv/poll/poll.php"_s)})
        EXPECT_EQ(PhpLintError(file), QString()) << file.toStdString();
    EXPECT_TRUE(ReadBytes(out(u"_iserv/poll/poll.php"_s)).contains("$polls_def = array( "));
    // Placed after the PHP checks so that they still run on a machine without node, although the
    // test is then reported as skipped.
    if (!HaveNode())
        GTEST_SKIP() << "node is missing";
    for (const QString &file : {sources + u"poll.js"_s, out(u"_iserv/poll/poll.js"_s)})
        EXPECT_EQ(NodeSyntaxError(file), QString()) << file.toStdString();

    // The definitions in front of the template reach the functions the page calls.
    QString error;
    // Using typeof turns a missing function into the value "undefined" rather than an exception,
    // so the comparison below names what is missing.
    const QJsonArray values = NodeValues(
        QString::fromUtf8(ReadBytes(out(u"_iserv/poll/poll.js"_s))),
        {u"typeof pollFormProcess"_s, u"typeof pollShowResults"_s, u"typeof pollAnimateResults"_s,
         u"POLL_TITLES['5']"_s, u"POLL_COOKIES['5']"_s, u"POLL_LEFT_ALIGN"_s},
        &error);
    EXPECT_EQ(error, QString());
    EXPECT_EQ(values, (QJsonArray{u"function"_s, u"function"_s, u"function"_s, u"Best pet?"_s, true,
                                  u"left"_s}));
}

// ---------------------------------------------------------------- votes

TEST_F(ISPollServerTest, Votes_CountedOncePerAddressAndBrowser)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    PhpServer php(out(), dir());
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();

    // The rows run in order against one server and one data file. The first records a vote for
    // Cats, and each later row must leave the counts at {1, 0}. The cookie row comes from the same
    // address too, so its "voted" shows that the cookie is answered ahead of the delay. Refusals
    // for a repeated vote have status 200, those for an invalid answer 400.
    const struct
    {
        const char *what;
        LoopbackForm form;
        QByteArray headers;
        int status;
        const char *error;
        QList<int> votes;
    } cases[] = {
        {"a vote", {{"uid", "5"}, {"poll", "1"}}, {}, 200, "", {1, 0}},
        {"again from the same address", {{"uid", "5"}, {"poll", "2"}}, {}, 200, "delay", {1, 0}},
        {"from a browser that voted",
         {{"uid", "5"}, {"poll", "2"}},
         "Cookie: vote_5=1\r\n",
         200,
         "voted",
         {1, 0}},
        {"an answer the poll has not", {{"uid", "5"}, {"poll", "9"}}, {}, 400, "novote", {1, 0}},
        {"no answer", {{"uid", "5"}}, {}, 400, "novote", {1, 0}},
        {"answers as a list", {{"uid", "5"}, {"poll[]", "2"}}, {}, 400, "novote", {1, 0}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        LoopbackForm form = c.form;
        // This field makes the script answer with JSON. Without it the result comes as an HTML
        // page.
        form.append(std::pair<QByteArray, QByteArray>{"format", "json"});
        const LoopbackReply reply = php.post(kScript, form, c.headers);
        EXPECT_EQ(reply.status, c.status) << reply.body.constData();
        const QJsonObject result = QJsonDocument::fromJson(reply.body).object();
        EXPECT_EQ(result[u"error"_s].toString(), QLatin1String(c.error));
        EXPECT_EQ(Votes(result), c.votes);
        EXPECT_EQ(result[u"votes"_s].toInt(), 1);
    }
    // Unknown polls answer nothing of another.
    for (const QByteArray &uid : {QByteArray("6"), QByteArray("../5"), QByteArray()}) {
        // Poll "6" is not defined, "../5" resembles a path to the existing one, and the last id is
        // empty. All three must end in 404 rather than reach poll 5.
        const LoopbackReply reply =
            php.post(kScript, {{"uid", uid}, {"poll", "1"}, {"format", "json"}});
        EXPECT_EQ(reply.status, 404) << uid.constData();
    }

    // One line per vote, the voter's address kept only as a code.
    const QString file = out(u"_iserv/poll/data/poll-5.txt"_s);
    QByteArray votes = ReadHostDataFile(file);
    // Has to be fatal, because the fields are taken from this single line. The same goes for the
    // size check before fields[1] and fields[2] are used.
    ASSERT_EQ(votes.count('\n'), 1) << votes.constData();
    EXPECT_FALSE(votes.contains("127.0.0.1"));
    // A line holds the time in seconds, the answer's code and the voter's code, separated by tabs.
    const QList<QByteArray> fields = votes.trimmed().split('\t');
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[1], "1");

    // Once the delay is over the address votes again.
    const QByteArray earlier = QByteArray::number(QDateTime::currentSecsSinceEpoch() - 3600) +
                               '\t' + fields[1] + '\t' + fields[2] + '\n';
    // Puts the same vote back with a time one hour earlier and the voter's code unchanged, so the
    // address is still recognised and only the delay has run out.
    WriteHostDataFile(file, earlier);
    // Sends no vote_5 cookie, otherwise the browser check would refuse the vote whatever its age.
    const LoopbackReply later =
        php.post(kScript, {{"uid", "5"}, {"poll", "2"}, {"format", "json"}});
    const QJsonObject result = QJsonDocument::fromJson(later.body).object();
    EXPECT_EQ(result[u"error"_s].toString(), QString());
    EXPECT_EQ(result[u"voted"_s].toString(), u"2"_s);
    EXPECT_EQ(Votes(result), (QList<int>{1, 1}));
    // The result alone counts nothing.
    const LoopbackReply shown = php.get(kScript + u"?uid=5&format=json"_s);
    EXPECT_EQ(Votes(QJsonDocument::fromJson(shown.body).object()), (QList<int>{1, 1}));
    EXPECT_TRUE(Quiet(php)) << php.log().constData();
}

// Publishes, votes and reads the result once per hostile text. The pages are collected and their
// markup is checked together at the end, with exactly one label added per page.
TEST_F(ISPollServerTest, ResultPage_ShowsQuestionAndAnswersAsText)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    QStringList pages, labels;
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        // Answers are stored one per line, so a break inside the text would cut it short. Each
        // character is replaced on its own, which turns CRLF into two spaces. The question is
        // passed with its line breaks.
        const QString oneLine = QString(hostile.value).replace(u'\r', u' ').replace(u'\n', u' ');
        publish(hostile.value, u"##1##"_s + oneLine + u"\r\n##2##Dogs"_s);
        // The server lives for one pass of the loop, because the next publish() deletes the folder
        // it serves.
        PhpServer php(out(), dir());
        ASSERT_TRUE(php.start()) << php.errorString().toStdString();
        ASSERT_EQ(php.post(kScript, {{"uid", "5"}, {"poll", "1"}}).status, 200);
        const LoopbackReply page = php.get(kScript + u"?uid=5"_s);
        EXPECT_EQ(page.status, 200);
        EXPECT_TRUE(page.header("Content-Type").startsWith("text/html"));
        pages << QString::fromUtf8(page.body);
        labels << QString::fromLatin1(hostile.what);
        // The texts come back as typed in the page script's answer.
        const QJsonObject result =
            QJsonDocument::fromJson(php.get(kScript + u"?uid=5&format=json"_s).body).object();
        // JSON must return the text itself, without HTML escaping. Escaping belongs to the result
        // page only.
        EXPECT_EQ(result[u"options"_s].toArray().at(0).toArray().at(1).toString(), oneLine);
        EXPECT_TRUE(Quiet(php)) << php.log().constData();
    }
    // An unknown poll, its id full of markup, is not written back.
    const QString id = u"<script>alert(1)</script>"_s;
    {
        // Serves the site left by the last pass, since publish() is not called again.
        PhpServer php(out(), dir());
        ASSERT_TRUE(php.start()) << php.errorString().toStdString();
        // The id is percent-encoded so that its markup arrives at the script whole instead of
        // being cut or altered in the address.
        const LoopbackReply unknown =
            php.get(kScript + u"?uid="_s + QString::fromLatin1(QUrl::toPercentEncoding(id)));
        EXPECT_EQ(unknown.status, 404);
        EXPECT_FALSE(unknown.body.contains("<script>"));
        pages << QString::fromUtf8(unknown.body);
        labels << u"unknown poll"_s;
    }
    ExpectCleanMarkups(pages, labels, {}, {}, {});
}

// ---------------------------------------------------------------- the program's reset

TEST_F(ISPollServerTest, Reset_ClearsOnlyForAFreshCodeOfThatPoll)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    PhpServer php(out(), dir());
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();
    // Points the site's own address at the test server, so that reset requests built from the site
    // reach it.
    QxSettings::Set(*site, TQxSite::kRowRemoteSite, u"127.0.0.1:"_s + QString::number(php.port()));
    // One vote for the first answer.
    const auto vote = [&] {
        // Overwrites the data file instead of posting, which gives exactly one vote for answer 1
        // every time. Posting would run into the delay for the same address.
        WriteHostDataFile(out(u"_iserv/poll/data/poll-5.txt"_s),
                          QByteArray::number(QDateTime::currentSecsSinceEpoch() - 3600) +
                              "\t1\tvoter\n");
    };
    // Reads through a GET, which does not count as a vote, so it can be called between steps
    // freely.
    const auto votes = [&] {
        return Votes(
            QJsonDocument::fromJson(php.get(kScript + u"?uid=5&format=json"_s).body).object());
    };
    vote();
    // Proves that there is a vote to lose. Without it, zeros after the reset would say nothing.
    ASSERT_EQ(votes(), (QList<int>{1, 0}));

    // The program's own request: a POST over the site's address, answered "OK".
    TQxPollResetRequest sent;
    // The callback really sends the request and returns the body, or an empty string if the
    // transfer failed. It also keeps a copy, which is replayed further down.
    EXPECT_TRUE(ResetPollVotes(*site, u"5"_s, [&](const TQxPollResetRequest &request) {
        sent = request;
        const THTTPAnswer answer = HTTPPostForm(request.Url, request.Fields, kPollResetTimeoutMs);
        return answer.succeeded() ? answer.body : QString();
    }));
    EXPECT_EQ(sent.Url, php.url(u"/_iserv/poll/poll.php"_s));
    EXPECT_EQ(votes(), (QList<int>{0, 0}));

    // Keeps the order of the fields, because the code below reaches the check code as element 2.
    const auto form = [](const TQxPollResetRequest &request) {
        LoopbackForm fields;
        for (const auto &[name, value] : request.Fields)
            fields.append({name.toUtf8(), value.toUtf8()});
        return fields;
    };
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    // Uses a time later than the accepted reset, so that a refusal is due to the altered code and
    // not to a time already used.
    LoopbackForm wrong = form(PollResetRequest(*site, u"5"_s, now + 1));
    // Changes the first character to one it surely was not: '0' becomes '1', anything else becomes
    // '0'.
    wrong[2].second[0] = wrong[2].second[0] == '0' ? '1' : '0';
    const LoopbackForm otherPoll = form(PollResetRequest(*site, u"6"_s, now + 1));
    // Takes poll 5's id and time with the code made for poll 6 at the same second, so the poll is
    // the only thing that does not fit.
    LoopbackForm borrowed = form(PollResetRequest(*site, u"5"_s, now + 1));
    borrowed[2] = otherPoll[2];
    // Each row breaks one condition of a valid reset. The old code lies 301 seconds back, and the
    // last row sends the accepted code without its time field.
    const struct
    {
        const char *what;
        LoopbackForm fields;
    } refused[] = {
        {"the same request again", form(sent)},
        {"an old code", form(PollResetRequest(*site, u"5"_s, now - 301))},
        {"a wrong code", wrong},
        {"the code of another poll", borrowed},
        {"no time", {{"uid", "5"}, {"ctr", form(sent)[2].second}}},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.what);
        // A vote is put back before every attempt, so a request accepted by mistake would show as
        // {0, 0}.
        vote();
        const LoopbackReply reply = php.post(kScript, c.fields);
        EXPECT_EQ(reply.status, 403);
        EXPECT_NE(reply.body, "OK");
        EXPECT_EQ(votes(), (QList<int>{1, 0}));
    }
    // The same fields in the address are no reset.
    const TQxPollResetRequest fresh = PollResetRequest(*site, u"5"_s, now + 2);
    QString query;
    for (const auto &[name, value] : fresh.Fields)
        query += u'&' + name + u'=' + value;
    // The reply is ignored, since only the unchanged count matters. mid(1) drops the leading '&'
    // that the loop adds.
    php.get(kScript + u"?"_s + query.mid(1));
    EXPECT_EQ(votes(), (QList<int>{1, 0}));
    // A newer code still works once.
    EXPECT_EQ(php.post(kScript, form(fresh)).body, "OK");
    // The request that did nothing as a GET clears the votes as a POST, so neither the GET nor the
    // refused attempts had used it up.
    EXPECT_EQ(votes(), (QList<int>{0, 0}));
    EXPECT_TRUE(Quiet(php)) << php.log().constData();
}

// ---------------------------------------------------------------- in a browser

class PollFlowTest : public ServedBuildTest
{
protected:
    // Adds a poll with three answers and a paragraph on the home page that shows it, so that the
    // browser meets it on index.html.
    void SetUp() override
    {
        ServedBuildTest::SetUp();
        // A skip in the base SetUp() only leaves that function. Without this return the code would
        // go on to a site that may not have been set up.
        if (IsSkipped())
            return;
        AddPoll(*site, u"Which pet?"_s, u"##1##Cats\r\n##2##Dogs\r\n##3##Fish"_s);
        site->SetUseISPollResultLink(true);
        TXMLTag *brickvals =
            site->GetTopicFromUID(u"home"_s)->FXMLData->FindTag(u"data.items.item.brickvals"_s);
        // Fatal, because the paragraph is added through this pointer. A failure here also keeps
        // the test body from running.
        ASSERT_NE(brickvals, nullptr);
        TXMLTag *paragraph = brickvals->AddChild(u"brickval"_s);
        paragraph->SetAttr(u"uid"_s, u"p-poll"_s);
        TXMLTag *poll = paragraph->AddChild(u"poll"_s);
        poll->SetAttr(u"used"_s, u"yes"_s);
        // Links the paragraph to the poll by id. It must be the id that AddPoll() assigns.
        poll->WriteString(u"uid"_s, u"5"_s);
    }
};

TEST_F(PollFlowTest, Vote_DrawsTheBarsAndTheBrowserRemembersIt)
{
    // The picture lands in the test's own folder. QFile::copy does not overwrite, so an existing
    // file at the ZANVO_KEEP_SHOT path keeps its old picture.
    const QString shot = filePath(u"poll.png"_s);
    // First submits without an answer, then picks answer 2 and submits again. The widths are read
    // only after the animation has ended and the last bar has left 0px, as earlier values would be
    // in between. The screenshot path is inserted as a JSON string, which makes it a valid script
    // literal. Loading the page again then shows what the browser remembers.
    const QJsonObject r = flow(u"publish"_s, uR"JS(
const bars = () => page.evaluate(() => $(".poll-results .poll-option").map(function () {
  return [[$(this).find(".poll-text").text(), $(this).find(".poll-count").text(),
           $(this).find(".poll-bar").css("background-color"),
           $(this).find(".poll-bar")[0].style.width]];
}).get());
await h.goto("index.html");
await h.waitFor("#poll5");
// Without an answer the page says so and sends nothing.
await page.click("#poll5 button[type=submit]");
await h.sleep(300);
const early = await page.evaluate(() => $(".poll-results").length);
await page.click("#pollopt_5_2");
await page.click("#poll5 button[type=submit]");
await h.waitFor(".poll-results .poll-bar");
await h.waitFor(() => $(".poll-results .poll-bar:animated").length === 0 &&
                      $(".poll-results .poll-bar").last()[0].style.width !== "0px");
await h.sleep(300);
const voted = await bars();
const total = await page.evaluate(() => $(".poll-results .poll-total").text());
const formShown = await page.evaluate(() => $("#poll5").is(":visible"));
await page.evaluate(() => document.getElementById("poll5").scrollIntoView());
await page.screenshot({ path: )JS"_s + EncodeJSONString(shot) +
                                                 uR"JS(, fullPage: false });
const cookies = await h.cookies();
// Back on the page, the browser that voted sees the result at once.
await h.goto("index.html");
await h.waitFor(".poll-results .poll-bar");
return { early, voted, total, formShown, cookie: cookies["vote_5"] || "", again: await bars() };
)JS"_s);
    ASSERT_FALSE(r.isEmpty());
    const QJsonArray voted = r[u"voted"_s].toArray();
    // Three rows are required before they are indexed. On failure the whole result of the browser
    // script is printed.
    ASSERT_EQ(voted.size(), 3) << QJsonDocument(r).toJson().toStdString();
    EXPECT_EQ(voted[0].toArray()[0].toString(), u"Cats"_s);
    // One vote out of one gives the second answer "1 (100%)" and the first "0 (0%)". Rows are in
    // the poll's order, so index 1 is answer 2.
    EXPECT_EQ(voted[1].toArray()[1].toString(), u"1 (100%)"_s);
    EXPECT_EQ(voted[0].toArray()[1].toString(), u"0 (0%)"_s);
    // The visitor's answer in its own colour, the others in the bar colour.
    EXPECT_EQ(voted[1].toArray()[2].toString(), u"rgb(255, 153, 0)"_s);
    EXPECT_EQ(voted[0].toArray()[2].toString(), u"rgb(51, 153, 255)"_s);
    EXPECT_EQ(voted[1].toArray()[3].toString(), u"100%"_s);
    // Only the number at the end is compared, which leaves the wording in front of it free to
    // change.
    EXPECT_TRUE(r[u"total"_s].toString().endsWith(u" 1"_s))
        << r[u"total"_s].toString().toStdString();
    EXPECT_FALSE(r[u"formShown"_s].toBool());
    // The cookie holds the code of the chosen answer, not merely a mark that a vote took place.
    EXPECT_EQ(r[u"cookie"_s].toString(), u"2"_s);
    EXPECT_EQ(r[u"again"_s].toArray()[1].toArray()[1].toString(), u"1 (100%)"_s);
    EXPECT_EQ(r[u"early"_s].toInt(), 0);
    // The single dialog is the one for submitting without an answer, so the valid vote must not
    // open another. The check is fatal because element 0 is read next.
    ASSERT_EQ(result.dialogs.size(), 1);
    EXPECT_FALSE(result.dialogs[0].isEmpty());
    EXPECT_FALSE(result.dialogs[0].contains(u'<'));
    EXPECT_TRUE(QFileInfo(shot).size() > 0);
    // Kept for a look by hand while the test's folder lives.
    if (qEnvironmentVariableIsSet("ZANVO_KEEP_SHOT"))
        QFile::copy(shot, qEnvironmentVariable("ZANVO_KEEP_SHOT"));
}

} // namespace uqxISPollServer_test
