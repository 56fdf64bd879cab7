/*
 * Drives the catalogue search page of a built shop in a browser and checks what a visitor gets to
 * see there. The fixture turns on the search options and adds a second catalogue to the site model
 * before a flow runs. Each test then hands flow() a build mode and a script, which opens pages,
 * fills in the form and returns snapshots taken by the shared shown() helper. The snapshots come
 * back as JSON, which the C++ side compares with the expected titles, fields and cart lines.
 */
#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/BrowserFlow.h"
#include "support/ServedBuild.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QJsonArray>
#include <QJsonObject>

namespace uqxShopSearchFlows_test {

using namespace Qt::StringLiterals;

// One title with a tag, a bare ampersand and a closing script tag, so that it tests page text and
// script data alike. If it were parsed as markup, an image with the source x would appear, which
// shown() counts as injected.
const QString kHostileTitle = u"<img src=x onerror=alert(1)> Rake & </script>"_s;

// A product of the garden catalogue: its uid, title (stored as the page text that shows it) and
// price.
QString GardenItem(const QString &uid, const QString &title, const QString &price)
{
    // The title is escaped twice because parsing the XML takes one layer off: & is written as
    // &amp;amp; and stored as &amp;, which a page shows as &. The uid and the price go in as they
    // are, so they must hold no markup characters.
    return u"<item uid=\""_s + uid + u"\" enabled=\"yes\"><shopinfo><price>"_s + price +
           u"</price><reference>"_s + uid.toUpper() +
           u"</reference></shopinfo><brickvals><brickval uid=\""_s + uid + u"-p\"><title>"_s +
           XmlText(XmlText(title)) +
           u"</title><text>&lt;p&gt;For the garden.&lt;/p&gt;</text>"_s
           u"</brickval></brickvals></item>"_s;
}

// Visitors of the catalogue search of the build site's shop, with a second catalogue.
class ShopSearchFlowsTest : public ServedBuildTest
{
protected:
    void SetUp() override
    {
        // A skip in the base class only leaves the base SetUp, so this one has to ask for it and
        // stop before it touches the site.
        ServedBuildTest::SetUp();
        if (IsSkipped())
            return;
        // These options give the form its price and sort fields and the results their references,
        // all of which the tests read.
        site->SetSE_Type(u"catalog"_s);
        site->SetSE2_UseMinPriceFilter(true);
        site->SetSE2_UseMaxPriceFilter(true);
        site->SetSE2_OrderByPrice(true);
        site->SetSE2_ShowReferences(true);
        TXMLTag *element = site->FXMLData->FindTag(u"site.topics"_s)->AddChild(u"topic"_s);
        // The new topic element is filled by parsing. A failed parse ends SetUp here, before a
        // topic is made from a broken element.
        ASSERT_TRUE(element->ParseXML(
            u"<topic uid=\"garden\" type=\"catalogue\"><general><index>90</index>"_s
            u"<name>Garden</name><title>Garden</title><useprice>1</useprice>"_s
            u"<usecart>1</usecart></general><data><items>"_s +
            GardenItem(u"g1"_s, kHostileTitle, u"12.50"_s) +
            GardenItem(u"g2"_s, u"Crème watering can"_s, u"7.00"_s) +
            GardenItem(u"g3"_s, u"Product stand"_s, u"35.00"_s) + u"</items></data></topic>"_s));
        site->FTopicList->Add(new TQxTopic(site.get(), element));
        // Rebuilt after the topic is added, so that the index takes in the new catalogue.
        site->FTopicList->RebuildIndex();
    }

    // Runs a script over the build of the given mode and returns its result as an object. A failed
    // script is reported but does not stop the test; a result that is not an object comes back
    // empty, and the later comparisons then fail too.
    QJsonObject flow(const QString &mode, const QString &script)
    {
        result = flowOver(mode, script);
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        return result.result.toObject();
    }

    // Outcome of the latest flow, kept whole so that a test can also read the dialogs; the next
    // call of flow() overwrites it.
    BrowserFlow result;
};

// Turns a JSON array into a list of strings. A missing key or a value that is no array gives an
// empty list, so a misspelt key looks the same as no results.
QStringList Strings(const QJsonValue &value)
{
    QStringList list;
    for (const QJsonValue &v : value.toArray())
        list << v.toString();
    return list;
}

// What the search page shows: the address, the results' titles, links and prices, the query
// as shown, and the form's fields.
const QString kShown = uR"JS(
const shown = () => page.evaluate(() => ({
  address: location.pathname + location.search,
  titles: [...document.querySelectorAll("#div_se2 .qxsc-se2-title")].map(e => e.textContent),
  links: [...document.querySelectorAll("#div_se2 .qxsc-se2-title a")].map(e => e.getAttribute("href")),
  refs: [...document.querySelectorAll("#div_se2 .qxsc-se2-ref")].map(e => e.textContent),
  query: (document.querySelector("#div_se2 .qxsc-se2-query strong") || {}).textContent || "",
  none: document.querySelectorAll("#div_se2 .qxsc-se2-none").length,
  injected: document.querySelectorAll("#div_se2 img[src='x']").length,
  fields: [...document.querySelectorAll("#div_se2form [name]")].map(e => e.name),
  catalogues: [...document.querySelectorAll("#div_se2form select[name=se_cat] option")]
    .map(e => e.textContent)
}));
const submit = () => Promise.all([page.waitForNavigation(), page.click("#div_se2form .qxsc-se2-go")]);
)JS"_s;

// A query typed into the header's search box reaches the catalogue search page: the products
// whose texts hold its words, accents and case aside, and the query shown as typed.
TEST_F(ShopSearchFlowsTest, Query_FromTheSearchBoxFindsProductsWhateverAccentsAndCase)
{
    // The wait for the navigation starts together with the key press, since a fast page load could
    // otherwise be over before anyone waits for it. The form's field is emptied first because
    // typing adds to the text already there.
    const QJsonObject r = flow(u"preview"_s, kShown + uR"JS(
await h.goto("index.html");
await page.type("#searchbox-req", "CREME");
await Promise.all([page.waitForNavigation(), page.keyboard.press("Enter")]);
await h.waitFor(".qxsc-se2-results");
const accents = await shown();
await page.$eval("#div_se2form input[name=req]", e => e.value = "");
await page.type("#div_se2form input[name=req]", "zzz nothing");
await submit();
await h.waitFor(".qxsc-se2-none");
return { accents, none: await shown() };
)JS"_s);
    const QJsonObject accents = r[u"accents"_s].toObject();
    EXPECT_TRUE(accents[u"address"_s].toString().startsWith(u"/_search2.html?req=CREME"_s));
    EXPECT_EQ(Strings(accents[u"titles"_s]), QStringList({u"Crème watering can"_s}));
    EXPECT_EQ(accents[u"query"_s].toString(), u"CREME"_s);
    EXPECT_EQ(Strings(accents[u"refs"_s]).size(), 1);
    // The first option is left out of the comparison; the catalogues follow it in the order of the
    // topics.
    EXPECT_EQ(Strings(accents[u"catalogues"_s]).mid(1), QStringList({u"Shop"_s, u"Garden"_s}));
    EXPECT_EQ(Strings(accents[u"fields"_s]),
              QStringList({u"req"_s, u"se_cat"_s, u"se_min"_s, u"se_max"_s, u"se_sort"_s}));
    const QStringList links = Strings(accents[u"links"_s]);
    ASSERT_EQ(links.size(), 1);
    // Without a colon the link has no scheme, so it stays within the site wherever that is served.
    EXPECT_FALSE(links.first().contains(u':'));
    EXPECT_TRUE(links.first().endsWith(u".html"_s));
    const QJsonObject none = r[u"none"_s].toObject();
    EXPECT_EQ(none[u"none"_s].toInt(), 1);
    EXPECT_TRUE(Strings(none[u"titles"_s]).isEmpty());
    EXPECT_EQ(none[u"query"_s].toString(), u"zzz nothing"_s);
}

// The catalogue, price filters and the sort narrow and order what a query finds.
TEST_F(ShopSearchFlowsTest, Filters_CatalogueAndPricesNarrowAndTheSortOrdersByPrice)
{
    // Value 1 picks the first catalogue and 0 lifts that limit; sort 2 puts the highest price
    // first and 3 the lowest. The last step sets only the catalogue and the sort, so it also
    // relies on the form keeping the prices 20 and 40 after a submit.
    const QJsonObject r = flow(u"preview"_s, kShown + uR"JS(
await h.goto("_search2.html?req=product");
await h.waitFor(".qxsc-se2-results");
const all = await shown();
await page.select("#div_se2form select[name=se_cat]", "1");
await page.type("#div_se2form input[name=se_min]", "20");
await page.type("#div_se2form input[name=se_max]", "40");
await page.select("#div_se2form select[name=se_sort]", "2");
await submit();
await h.waitFor(".qxsc-se2-results");
const shopDown = await shown();
await page.select("#div_se2form select[name=se_cat]", "0");
await page.select("#div_se2form select[name=se_sort]", "3");
await submit();
await h.waitFor(".qxsc-se2-results");
const allUp = await shown();
return { all, shopDown, allUp };
)JS"_s);
    EXPECT_EQ(Strings(r[u"all"_s].toObject()[u"titles"_s]),
              QStringList({u"Product 1"_s, u"Product 2"_s, u"Product 3"_s, u"Product 4"_s,
                           u"Product 5"_s, u"Product stand"_s}));
    EXPECT_EQ(Strings(r[u"shopDown"_s].toObject()[u"titles"_s]),
              QStringList({u"Product 4"_s, u"Product 3"_s, u"Product 2"_s}));
    // Product stand costs 35.00, so it passes the limits and falls between Product 3 and Product
    // 4. Product 1 and Product 5 are still kept out by the prices entered in the step before.
    EXPECT_EQ(Strings(r[u"allUp"_s].toObject()[u"titles"_s]),
              QStringList({u"Product 2"_s, u"Product 3"_s, u"Product stand"_s, u"Product 4"_s}));
}

// A title made of markup is found and shown as the text it is, and the result's product block
// puts the product into the cart.
TEST_F(ShopSearchFlowsTest, Result_ShowsAHostileTitleAsTextAndAddsToTheCart)
{
    // The query is encoded because its angle brackets and space would not survive in an address.
    // The script waits for the cart's count after the click instead of reading it at once.
    const QJsonObject r = flow(u"publish"_s, kShown + uR"JS(
await h.goto("_search2.html?req=" + encodeURIComponent("rake <img>"));
await h.waitFor(".qxsc-se2-results");
const found = await shown();
await page.click("#div_se2 .qxsc-add");
await h.waitFor(() => window.QXSC.cart.count() > 0);
return { found, count: await page.evaluate(() => QXSC.cart.count()),
         lines: await page.evaluate(() => QXSC.cart.lines().map(l => l.puid)),
         uid: await page.evaluate(() => document.querySelector("#div_se2 .qxsc-se2-cart").id) };
)JS"_s);
    const QJsonObject found = r[u"found"_s].toObject();
    EXPECT_EQ(Strings(found[u"titles"_s]), QStringList({kHostileTitle}));
    EXPECT_EQ(found[u"query"_s].toString(), u"rake <img>"_s);
    EXPECT_EQ(found[u"injected"_s].toInt(), 0);
    EXPECT_EQ(r[u"count"_s].toInt(), 1);
    // The cart line must carry the id of the very product block whose button was clicked.
    EXPECT_EQ(Strings(r[u"lines"_s]), QStringList({r[u"uid"_s].toString()}));
    // Had the title's markup run, its alert would have opened a dialog during the flow.
    EXPECT_EQ(result.dialogs, QStringList());
}

} // namespace uqxShopSearchFlows_test
