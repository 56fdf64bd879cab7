/*
 * Tests the shop's catalogue search on two levels. The browser tests extend a fixture site with a
 * second catalogue, run a page script through flow(), and compare the JSON object that script
 * returns with the expected titles, fields and cart lines. The script test needs no page: it fills
 * the shop's JavaScript templates with small hand-made data, runs them in Node and compares the
 * uids that the search's find returns. Settings reach the browser tests through the site model
 * before the flow runs, and the script test through template placeholders, so each level has its
 * own products.
 */
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/BrowserFlow.h"
#include "support/NodeScript.h"
#include "support/ServedBuild.h"
#include "support/SiteFixture.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>

namespace uqxShopSearchFlows_test {

using namespace Qt::StringLiterals;

// Each part breaks a different kind of careless output: the image tag would run its onerror
// handler if inserted as markup, the bare ampersand needs escaping, and the closing script tag
// would end an inline script early if written into one unescaped.
const QString kHostileTitle = u"<img src=x onerror=alert(1)> Rake & </script>"_s;

// A product of the garden catalogue: its uid, title (stored as the page text that shows it) and
// price.
QString GardenItem(const QString &uid, const QString &title, const QString &price)
{
    // The title is escaped twice because it passes through two readers: parsing the XML removes
    // one layer, and what remains is still escaped page text. The uid and price are inserted as
    // they are, so they must hold no XML special characters. The reference is the uid in capitals,
    // G1 for g1.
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
        ServedBuildTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the code below would go on to use a site for a test that is already skipped.
        if (IsSkipped())
            return;
        // These options decide what the search form and results contain: the tests below rely on
        // the se_min, se_max and se_sort fields and on a reference shown with each result.
        site->SetSE_Type(u"catalog"_s);
        site->SetSE2_UseMinPriceFilter(true);
        site->SetSE2_UseMaxPriceFilter(true);
        site->SetSE2_OrderByPrice(true);
        site->SetSE2_ShowReferences(true);
        TXMLTag *element = site->FXMLData->FindTag(u"site.topics"_s)->AddChild(u"topic"_s);
        // A failed parse ends SetUp here and gtest then skips the test body, so no flow runs
        // against a half-built catalogue. The prices 12.50, 7.00 and 35.00 matter to the filter
        // test, where only the last lies between 20 and 40.
        ASSERT_TRUE(element->ParseXML(
            u"<topic uid=\"garden\" type=\"catalogue\"><general><index>90</index>"_s
            u"<name>Garden</name><title>Garden</title><useprice>1</useprice>"_s
            u"<usecart>1</usecart></general><data><items>"_s +
            GardenItem(u"g1"_s, kHostileTitle, u"12.50"_s) +
            GardenItem(u"g2"_s, u"Crème watering can"_s, u"7.00"_s) +
            GardenItem(u"g3"_s, u"Product stand"_s, u"35.00"_s) + u"</items></data></topic>"_s));
        // The topic wraps the same element that was just added under the site's topics, so the XML
        // and the topic list describe one catalogue. The index is rebuilt after the addition so
        // that it covers the new topic.
        site->FTopicList->Add(new TQxTopic(site.get(), element));
        site->FTopicList->RebuildIndex();
    }
};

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
    // kShown goes first because the script calls its shown and submit helpers. The submit helper
    // starts waiting for the navigation before it clicks, so a fast page load can't be missed. The
    // request field is emptied before the second query since typing adds to the text already
    // there, which would otherwise give a query such as CREMEzzz nothing.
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
    // Only the start of the address is compared, which leaves room for further parameters after
    // the query.
    EXPECT_TRUE(accents[u"address"_s].toString().startsWith(u"/_search2.html?req=CREME"_s));
    EXPECT_EQ(JsonStrings(accents[u"titles"_s]), QStringList({u"Crème watering can"_s}));
    EXPECT_EQ(accents[u"query"_s].toString(), u"CREME"_s);
    EXPECT_EQ(JsonStrings(accents[u"refs"_s]).size(), 1);
    // The first option is skipped because it names no single catalogue; the named ones follow it
    // in site order, numbered from 1 as the filter test uses them.
    EXPECT_EQ(JsonStrings(accents[u"catalogues"_s]).mid(1), QStringList({u"Shop"_s, u"Garden"_s}));
    EXPECT_EQ(JsonStrings(accents[u"fields"_s]),
              QStringList({u"req"_s, u"se_cat"_s, u"se_min"_s, u"se_max"_s, u"se_sort"_s}));
    const QStringList links = JsonStrings(accents[u"links"_s]);
    ASSERT_EQ(links.size(), 1);
    // A link without a colon has no scheme, so it stays relative to the site and works wherever
    // the build is served.
    EXPECT_FALSE(links.first().contains(u':'));
    EXPECT_TRUE(links.first().endsWith(u".html"_s));
    const QJsonObject none = r[u"none"_s].toObject();
    EXPECT_EQ(none[u"none"_s].toInt(), 1);
    EXPECT_TRUE(JsonStrings(none[u"titles"_s]).isEmpty());
    EXPECT_EQ(none[u"query"_s].toString(), u"zzz nothing"_s);
}

// The Arabic search page searches the Arabic texts and shows its catalogues by their Arabic
// names, right to left.
TEST_F(ShopSearchFlowsTest, Arabic_SearchesTheArabicTextsRightToLeft)
{
    // The replace call binds to the literal alone, not to kShown. It wraps the dir expression in
    // page.evaluate, since the flow script runs in Node, where there is no document; only the
    // evaluated function runs in the page.
    const QJsonObject r =
        flow(u"preview"_s, kShown + uR"JS(
await h.goto("_search2-ar.html?req=" + encodeURIComponent("المنتج"));
await h.waitFor(".qxsc-se2-results");
return Object.assign(await shown(), { dir: document.documentElement.dir });
)JS"_s.replace(u"document.documentElement.dir"_s,
                                    u"await page.evaluate(() => document.documentElement.dir)"_s));
    EXPECT_EQ(JsonStrings(r[u"titles"_s]), QStringList({u"المنتج 1"_s, u"المنتج 2"_s, u"المنتج 3"_s,
                                                        u"المنتج 4"_s, u"المنتج 5"_s}));
    // The garden topic was given a single name and no Arabic one, so it appears here under that
    // name.
    EXPECT_EQ(JsonStrings(r[u"catalogues"_s]).mid(1), QStringList({u"المتجر"_s, u"Garden"_s}));
    EXPECT_EQ(r[u"dir"_s].toString(), u"rtl"_s);
}

// The catalogue, price filters and the sort narrow and order what a query finds.
TEST_F(ShopSearchFlowsTest, Filters_CatalogueAndPricesNarrowAndTheSortOrdersByPrice)
{
    // The minimum and maximum are typed once, yet the third search is expected to keep them: the
    // form carries its values over to the page it loads, so only the catalogue and the sort are
    // changed before the second submit.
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
    EXPECT_EQ(JsonStrings(r[u"all"_s].toObject()[u"titles"_s]),
              QStringList({u"Product 1"_s, u"Product 2"_s, u"Product 3"_s, u"Product 4"_s,
                           u"Product 5"_s, u"Product stand"_s}));
    // Catalogue 1 is the shop, so Product stand is missing although its price of 35 fits the range
    // from 20 to 40. Sort 2 puts the highest price first.
    EXPECT_EQ(JsonStrings(r[u"shopDown"_s].toObject()[u"titles"_s]),
              QStringList({u"Product 4"_s, u"Product 3"_s, u"Product 2"_s}));
    // Catalogue 0 lifts the catalogue filter while the price range still holds, so Product 1 and
    // Product 5 stay out. Sort 3 is ascending and places the stand, at 35, between Product 3 and
    // Product 4.
    EXPECT_EQ(JsonStrings(r[u"allUp"_s].toObject()[u"titles"_s]),
              QStringList({u"Product 2"_s, u"Product 3"_s, u"Product stand"_s, u"Product 4"_s}));
}

// A title made of markup is found and shown as the text it is, and the result's product block
// puts the product into the cart.
TEST_F(ShopSearchFlowsTest, Result_ShowsAHostileTitleAsTextAndAddsToTheCart)
{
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
    EXPECT_EQ(JsonStrings(found[u"titles"_s]), QStringList({kHostileTitle}));
    EXPECT_EQ(found[u"query"_s].toString(), u"rake <img>"_s);
    // No image element may come from the title, and the empty dialog list below shows that its
    // alert never ran either.
    EXPECT_EQ(found[u"injected"_s].toInt(), 0);
    EXPECT_EQ(r[u"count"_s].toInt(), 1);
    // The cart line is compared with the id of the result's own cart block, which ties the line to
    // the product clicked without fixing a uid in the test.
    EXPECT_EQ(JsonStrings(r[u"lines"_s]), QStringList({r[u"uid"_s].toString()}));
    EXPECT_EQ(result.dialogs, QStringList());
}

QString ShopTemplate(const char *name)
{
    return ReadTextFileEnc(TestSourceDir() + u"/../data/templates/shopcart/"_s +
                           QLatin1String(name) + u".js"_s);
}

// A template with its placeholders filled from values; the others get an empty text, or an
// empty list where the template gives the brackets.
QString Filled(const char *name, const QMap<QString, QString> &values)
{
    QString text = ShopTemplate(name);
    // The optional opening bracket is captured with the placeholder because it decides the
    // default: an unset name after a bracket leaves an empty list, and an unset name elsewhere
    // becomes a pair of quotes. The closing bracket is not part of the match and is copied with
    // the text that follows.
    static const QRegularExpression placeholder(u"(\\[?)%([A-Z][A-Z0-9_]*)%"_s);
    QString out;
    qsizetype from = 0;
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The match starts at the bracket, so the bracket has to be written back before the value.
        out += text.mid(from, m.capturedStart() - from) + m.captured(1);
        const QString key = m.captured(2);
        // Testing contains rather than the value lets a caller insert an empty text on purpose.
        // Inserted values go straight to the output and are not searched for placeholders again.
        out += values.contains(key)      ? values.value(key)
               : m.captured(1).isEmpty() ? u"\"\""_s
                                         : QString();
        from = m.capturedEnd();
    }
    return out + text.mid(from);
}

// The search's own choices, each as the build writes it, in the common case.
QMap<QString, QString> SearchSettings()
{
    // Values are JavaScript source, so texts bring their own quotes and lists come without the
    // outer brackets. The three sort numbers are the ones the requests below send as sort, and the
    // position in SE_CATALOGS, counted from 1, is what they send as cat: 2 selects Garden.
    return {
        {u"MIN_WORD_LEN"_s, u"3"_s},
        {u"BOLD_LINKS"_s, u"0"_s},
        {u"ALLWORDSONLY"_s, u"0"_s},
        {u"SHOWREFERENCES"_s, u"0"_s},
        {u"MIN_PRICE"_s, u"1"_s},
        {u"MAX_PRICE"_s, u"1"_s},
        {u"SE_SEARCHCAT"_s, u"1"_s},
        {u"SE_SEARCHCAT_ALL"_s, u"0"_s},
        {u"SE_SORT_NONE"_s, u"1"_s},
        {u"SE_SORT_PRICE_DOWN"_s, u"2"_s},
        {u"SE_SORT_PRICE_UP"_s, u"3"_s},
        {u"SE_SORT"_s, u"1"_s},
        {u"SE_CATALOG_DISPLAY_STYLE"_s, u"1"_s},
        {u"SE_USE_CART"_s, u"1"_s},
        {u"SE_MAX_RESULT"_s, u"-1"_s},
        {u"SE_IMG_SIZE"_s, u"0"_s},
        {u"FBPIXEL_EVENT_ACTIVATED"_s, u"false"_s},
        {u"GA_EVENT_ACTIVATED"_s, u"false"_s},
        {u"SE_SORTCOMPARE"_s, u"1"_s},
        {u"SE_CATALOGS"_s, u"\"Kitchen\",\"Garden\""_s},
        // The last is a catalogue left out of the search: its record has no texts.
        {u"SE_PRODUCTS"_s,
         u"['p1',\"Cast iron\",\"Kitchen\",\"A heavy pan\",1],\r\n"
         u"['p2',\"\",\"Kitchen\",\"Deep bowl for salads \u0648\u0639\u0627\u0621\",1],\r\n"
         u"['p3',\"\",\"Garden\",\"A bowl for seeds\",1],\r\n"
         u"['p4',\"\",\"Garden\",\"Seeds without a price\",-1],\r\n"
         u"['p5',null,null,null,-1]"_s},
    };
}

// The products the search reads its titles, references and prices from.
const QString kProducts =
    u"['p1',\"ALPHA7\",\"Crème brûlée pan\",\"p1.html\",\"12.5\",\"\",\"\",\"0\",\"\",\"\","
    u"\"1\",\"-1\",\"1\",\"-1\",1,\"\",\"\",\"\",[],[]],"
    u"['p2',\"B2\",\"Salad bowl\",\"p2.html\",\"30\",\"\",\"\",\"0\",\"\",\"\",\"1\",\"-1\","
    u"\"1\",\"-1\",1,\"\",\"\",\"\",[],[]],"
    u"['p3',\"C3\",\"Seed bowl\",\"p3.html\",\"4\",\"\",\"\",\"0\",\"\",\"\",\"1\",\"-1\","
    u"\"1\",\"-1\",1,\"\",\"\",\"\",[],[]],"
    u"['p4',\"D4\",\"Seed packet\",\"p4.html\",\"-1\",\"\",\"\",\"0\",\"\",\"\",\"1\",\"-1\","
    u"\"1\",\"-1\",1,\"\",\"\",\"\",[],[]],"
    u"['p5',\"E5\",\"Hidden bowl\",\"p5.html\",\"90\",\"\",\"\",\"0\",\"\",\"\",\"1\",\"-1\","
    u"\"1\",\"-1\",1,\"\",\"\",\"\",[],[]]"_s;

// What the search finds for a request, its words and settings aside from the page: accents and
// case, word length, all words or any, references, catalogues, prices, sort and count.
TEST(ShopSearchScriptTest, Find_WordsFiltersSortAndCount)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is not installed";
    // Each case overrides some settings and lists the expected uids in order. For the prices case,
    // words match p1 to p4, but of 12.5, 30, 4 and -1 only 12.5 lies between 5 and 20, leaving p1.
    // The product p4, priced -1, comes last in both sort directions. The product p5 is never
    // expected, even for bowl, which its title holds, because its search record has no texts.
    const struct
    {
        const char *what;
        QMap<QString, QString> settings;
        const char *request;
        QStringList found;
    } cases[] = {
        {"accents and case", {}, R"({"req": "CREME"})", {u"p1"_s}},
        {"Arabic short vowels",
         {},
         "{\"req\": \"\u0648\u0650\u0639\u064e\u0627\u0621\"}",
         {u"p2"_s}},
        {"any word", {}, R"({"req": "pan bowl"})", {u"p1"_s, u"p2"_s, u"p3"_s}},
        {"all words", {{u"ALLWORDSONLY"_s, u"1"_s}}, R"({"req": "bowl salads"})", {u"p2"_s}},
        {"words too short", {}, R"({"req": "pa bo"})", {}},
        {"shorter words allowed",
         {{u"MIN_WORD_LEN"_s, u"2"_s}},
         R"({"req": "pa"})",
         {u"p1"_s, u"p4"_s}},
        {"references off", {}, R"({"req": "alpha7"})", {}},
        {"references on", {{u"SHOWREFERENCES"_s, u"1"_s}}, R"({"req": "alpha7"})", {u"p1"_s}},
        {"catalogue", {}, R"({"req": "bowl", "cat": 2})", {u"p3"_s}},
        {"catalogue beyond the list", {}, R"({"req": "bowl", "cat": 9})", {u"p2"_s, u"p3"_s}},
        {"catalogue filter off",
         {{u"SE_SEARCHCAT"_s, u"0"_s}},
         R"({"req": "bowl", "cat": 2})",
         {u"p2"_s, u"p3"_s}},
        {"prices", {}, R"({"req": "bowl pan seeds", "min": "5", "max": "20"})", {u"p1"_s}},
        {"price filters off",
         {{u"MIN_PRICE"_s, u"0"_s}, {u"MAX_PRICE"_s, u"0"_s}},
         R"({"req": "seeds", "min": "5"})",
         {u"p3"_s, u"p4"_s}},
        {"no query, a filter", {}, R"({"req": "", "min": "10"})", {u"p1"_s, u"p2"_s}},
        {"no query, no filter", {}, R"({"req": ""})", {}},
        {"price going down",
         {},
         R"({"req": "bowl pan seeds", "sort": 2})",
         {u"p2"_s, u"p1"_s, u"p3"_s, u"p4"_s}},
        {"price going up",
         {},
         R"({"req": "bowl pan seeds", "sort": 3})",
         {u"p3"_s, u"p1"_s, u"p2"_s, u"p4"_s}},
        {"default order by price",
         {{u"SE_SORTCOMPARE"_s, u"2"_s}},
         R"({"req": "bowl pan"})",
         {u"p2"_s, u"p1"_s, u"p3"_s}},
        {"at most two",
         {{u"SE_MAX_RESULT"_s, u"2"_s}},
         R"({"req": "bowl pan seeds"})",
         {u"p1"_s, u"p2"_s}},
    };
    // The common and data scripts are the same for every case and are prepared once; only the
    // search template is filled again with each case's settings.
    const QString common = ShopTemplate("qxsc.common");
    const QString data = Filled("qxsc.data", {{u"SC_PRODUCTS"_s, kProducts}});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QMap<QString, QString> settings = SearchSettings();
        // Inserting replaces the default of the same name, and settings is a fresh map each round,
        // so no override leaks into the next case.
        for (auto it = c.settings.cbegin(); it != c.settings.cend(); ++it)
            settings.insert(it.key(), it.value());
        QString error;
        // The request is JSON, which is also a valid JavaScript expression, so it is pasted
        // directly as the argument of find. Mapping the results to uids keeps the comparison to
        // identity and order.
        const QJsonArray values = NodeValues(
            common + u"\n"_s + data + u"\n"_s + Filled("qxsc.search2", settings),
            {u"QXSC.search2.find("_s + QString::fromUtf8(c.request) + u").map(f => f.uid)"_s},
            &error);
        // Cases that expect nothing depend on this check: after a script error the array may be
        // empty, reading its first value then yields an empty list, and that alone would look like
        // a correct result.
        EXPECT_EQ(error, QString());
        QStringList found;
        for (const QJsonValue &v : values.at(0).toArray())
            found << v.toString();
        EXPECT_EQ(found, c.found);
    }
}

} // namespace uqxShopSearchFlows_test
