/*
 * Runs three visitor flows in a real browser against a built site: a search, a calendar and a
 * keyword filter. Each test first changes the topics of the site model, then gives flow a build
 * mode and a page script, and checks the JSON object that the script returns. Changes to the model
 * therefore have to come before the call to flow. Markup typed as plain text runs through the
 * search and calendar data, to show that pages display it as text.
 */
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/BrowserFlow.h"
#include "support/ServedBuild.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDate>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace uqxSearchFlows_test {

using namespace Qt::StringLiterals;

// Flows of a visitor through the search, the calendar and the keyword filter of a built site.
class SearchFlowsTest : public ServedBuildTest
{
protected:
    // Callers use the result without a check, so the uid must belong to a topic of the fixture's
    // site.
    TQxTopic *topic(const char *uid) const { return site->GetTopicFromUID(QLatin1String(uid)); }
};

TEST_F(SearchFlowsTest, Search_AFrenchQueryFindsThePageAndShowsTitlesAsText)
{
    site->SetSE_Type(u"basic"_s);
    // Each part can fail in its own way: the image would add an element and open a dialog, the
    // ampersand could be escaped twice, and the closing tag could end a script block early.
    const QString hostile = u"<img src=x onerror=alert(1)> & </script>"_s;
    // A second paragraph of the first news, titled with markup, that holds the words.
    TXMLTag *brickvals = topic("news1")->FXMLData->FindTag(u"data.items.item.brickvals"_s);
    ASSERT_NE(brickvals, nullptr);
    TXMLTag *paragraph = brickvals->AddChild(u"brickval"_s);
    paragraph->SetAttr(u"uid"_s, u"crepes"_s);
    // The title is stored as escaped HTML, the form in which typed text is kept, while the text
    // below is real markup. The meta title of news2 gets the raw string instead.
    paragraph->WriteString(u"title"_s, HTMLEscapeText(hostile, u"<br>"_s));
    paragraph->WriteString(u"text"_s, u"<p>Nos crêpes, notre café et le thé.</p>"_s);
    topic("news2")->SetMETATitle(hostile);

    // The wait for navigation starts together with the key press, because a page change that
    // finished before the wait began would be missed. The query differs from the paragraph in
    // case, so finding it needs case folding.
    const QJsonObject r = flow(u"preview"_s, uR"JS(
await h.goto("index.html");
await page.type("#searchbox-req", "crêpes CAFÉ");
await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
await h.waitFor(".se-results");
return await page.evaluate(() => ({
  address: location.pathname + location.search,
  titles: $(".se-link").map(function () { return $(this).text(); }).get(),
  hrefs: $(".se-link").map(function () { return $(this).attr("href"); }).get(),
  query: $(".se-query").text(),
  images: $("#div_se img").length
}));
)JS"_s);
    EXPECT_TRUE(r[u"address"_s].toString().startsWith(u"/_search.html?req="_s));
    EXPECT_EQ(r[u"query"_s].toString(), u"crêpes CAFÉ"_s);
    // The paragraph that holds both words comes first, its title shown as typed.
    const QStringList titles = JsonStrings(r[u"titles"_s]);
    ASSERT_FALSE(titles.isEmpty());
    // The text equals the typed string only if no part of it was parsed as markup; a parsed image
    // would leave nothing in the text.
    EXPECT_EQ(titles.first(), hostile);
    EXPECT_TRUE(JsonStrings(r[u"hrefs"_s]).first().endsWith(u"#crepes"_s));
    EXPECT_EQ(r[u"images"_s].toInt(), 0);
    // A handler that ran would have opened an alert, which would be listed here.
    EXPECT_EQ(result.dialogs, QStringList());
}

// Makes the page's clock tell 14 December 2026 at noon, a Monday.
const QString kFixedClock = uR"JS(
await page.evaluateOnNewDocument(() => {
  const Real = Date;
  const fixed = new Real(2026, 11, 14, 12, 0, 0).getTime();
  class Fixed extends Real {
    constructor(...args) { if (args.length) super(...args); else super(fixed); }
    static now() { return fixed; }
  }
  window.Date = Fixed;
});
)JS"_s;

TEST_F(SearchFlowsTest, Calendar_ShowsEventsInTheirMonthAndTheNextAfterNavigation)
{
    TXMLTag *events = topic("events")->FXMLData->FindTag(u"data.events"_s, true);
    const auto add = [&](const QDate &start, const QDate &end, const QString &summary) {
        TXMLTag *event = events->AddChild(u"event"_s);
        // Dates are stored as days counted from 30 December 1899, so 8 December 2026 becomes
        // 46364. The whole number stands for midnight.
        const QDate origin(1899, 12, 30);
        event->WriteDateTime(u"start"_s, double(origin.daysTo(start)));
        event->WriteDateTime(u"end"_s, double(origin.daysTo(end)));
        event->WriteString(u"summary"_s, summary);
        event->WriteString(u"description"_s, u"About \"it\"\r\n<b>not bold</b>"_s);
        event->WriteString(u"color"_s, u"info"_s);
    };
    add(QDate(2026, 12, 8), QDate(2026, 12, 8), u"Market & <fair>"_s);
    add(QDate(2027, 1, 12), QDate(2027, 1, 13), u"Pruning"_s);

    // The clock script goes first, since it must be registered before goto loads the page whose
    // scripts read the date. The replace applies to the second literal only and puts the quoted
    // file name of the events page into it.
    const QJsonObject r = flow(u"publish"_s, kFixedClock + uR"JS(
await h.goto(location_of_events);
await h.waitFor("#calendar .cal-day");
const month = () => page.evaluate(() => ({
  title: $(".cal-nav .cal-title").first().text(),
  days: $("#calendar .cal-ev").map(function () {
    return $(this).closest("td").attr("data-day") + " " + $(this).text(); }).get()
}));
const december = await month();
await page.click(".cal-ev");
await h.waitFor("#modalEv .cal-desc");
const details = await page.evaluate(() => ({
  title: $("#modalEv h3").text(),
  lines: $("#modalEv .cal-desc br").length + 1,
  text: $("#modalEv .cal-desc").text(),
  bold: $("#modalEv b").length
}));
await page.click("#modalEv .modal-footer .btn");
await page.click(".cal-nav .cal-next");
const january = await month();
return { december, details, january };
)JS"_s.replace(u"location_of_events"_s, u'"' + topic("events")->TopicHTMLFilename() + u'"'));
    const QJsonObject december = r[u"december"_s].toObject();
    EXPECT_EQ(december[u"title"_s].toString(), u"December 2026"_s);
    EXPECT_EQ(JsonStrings(december[u"days"_s]), QStringList({u"2026-12-08 Market & <fair>"_s}));
    const QJsonObject details = r[u"details"_s].toObject();
    EXPECT_EQ(details[u"title"_s].toString(), u"Market & <fair>"_s);
    // The script counts line break elements plus one, so the single CR LF of the description gives
    // 1 + 1 = 2. Such an element adds nothing to the text, which is why the two lines join in the
    // next check.
    EXPECT_EQ(details[u"lines"_s].toInt(), 2);
    EXPECT_EQ(details[u"text"_s].toString(), u"About \"it\"<b>not bold</b>"_s);
    EXPECT_EQ(details[u"bold"_s].toInt(), 0);
    const QJsonObject january = r[u"january"_s].toObject();
    EXPECT_EQ(january[u"title"_s].toString(), u"January 2027"_s);
    // The end day counts as part of the event, so 12 to 13 January gives one entry for each day.
    EXPECT_EQ(JsonStrings(january[u"days"_s]),
              QStringList({u"2027-01-12 Pruning"_s, u"2027-01-13 Pruning"_s}));
}

TEST_F(SearchFlowsTest, TagFilter_HidesAndShowsTheCards)
{
    topic("news")->SetUseKeywordFilter(true);
    topic("news1")->SetUseKeywords(true);
    // Keywords are stored one to a line. "Roses" here and "roses" in news2 differ in case only and
    // must end up as one option.
    topic("news1")->SetKeywords(u"Roses\r\nTulips"_s);
    topic("news2")->SetUseKeywords(true);
    topic("news2")->SetKeywords(u"roses"_s);

    const QJsonObject r = flow(u"publish"_s, uR"JS(
await h.goto(location_of_news);
const shown = () => page.evaluate(() => $(".thumbnails>li>.qx-para").filter(function () {
  return $(this).is(":visible"); }).map(function () { return this.id; }).get().join(" "));
const options = await page.evaluate(() => $("#tagf option").map(function () {
  return this.value; }).get());
const all = await shown();
await page.select("#tagf", "tulips");
const tulips = await shown();
await page.evaluate(() => $(".lbl-alltags:visible").first().click());
const again = await shown();
await page.evaluate(() => $(".thumbnails .label").filter(function () {
  return $(this).text() == "roses"; }).first().click());
const roses = await shown();
return { options, all, tulips, again, roses };
)JS"_s.replace(u"location_of_news"_s, u'"' + topic("news")->TopicHTMLFilename() + u'"'));
    EXPECT_EQ(JsonStrings(r[u"options"_s]), QStringList({u"-"_s, u"roses"_s, u"tulips"_s}));
    EXPECT_EQ(r[u"all"_s].toString(), u"news1-p news2-p"_s);
    EXPECT_EQ(r[u"tulips"_s].toString(), u"news1-p"_s);
    EXPECT_EQ(r[u"again"_s].toString(), u"news1-p news2-p"_s);
    // Both cards carry this keyword, so a click on its label leaves both visible.
    EXPECT_EQ(r[u"roses"_s].toString(), u"news1-p news2-p"_s);
}

} // namespace uqxSearchFlows_test
