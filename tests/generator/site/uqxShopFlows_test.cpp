/*
 * Drives the pages and scripts of a generated shop as a visitor would and compares the cart,
 * prices, rebates, taxes and delivery they report with amounts worked out by hand. A test first
 * alters the site's XML through the fixture's helpers and then calls flow(), which runs a script
 * in a browser, or nodeValues(), which evaluates expressions against the built scripts in node.
 * Changes to the site have to come before that call, because both take page names, product ids and
 * shop data from the site as it stands then. The answers come back as JSON and are mostly compared
 * as text through Json(). A browser run also stays in the fixture's result, where tests look up
 * the dialogs it raised.
 */
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/BrowserFlow.h"
#include "support/HostileValues.h"
#include "support/NodeScript.h"
#include "support/ServedBuild.h"
#include "support/ZanvoTest.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>

#include <tuple>

namespace uqxShopFlows_test {

using namespace Qt::StringLiterals;

// A visitor's cart over the build site's shop: the catalogue "shop" with the products pr1 to pr5
// (10, 20 ... 50, the blue variant 5 more), a sales tax of the United States, the delivery mode
// "post1" and the coupons of the fixture.
class ShopFlowsTest : public ServedBuildTest
{
protected:
    TQxTopic *shop() const { return site->GetTopicFromUID(u"shop"_s); }
    TXMLTag *item(const QString &uid) const
    {
        // Searches the enabled items of the shop, so a product switched off counts as missing. A
        // missing uid records a failure and gives null, which puid(), variant() and the tests use
        // without a check: pass uids the fixture holds.
        for (TXMLTag *i : shop()->Item_GetEnabledItems()) {
            if (i->GetAttr(u"uid"_s) == uid)
                return i;
        }
        ADD_FAILURE() << "no item " << uid.toStdString();
        return nullptr;
    }
    // This id is what the pages carry in data-puid and what the cart stores for a line, so scripts
    // and expected values both take it from here rather than from the uid.
    QString puid(const QString &uid) const { return shop()->ShopItem_GetPUID(item(uid)); }
    // The sub-item of a product for its colour value ("00" red, "01" blue).
    TXMLTag *variant(const QString &uid, const QString &colour) const
    {
        // Matches on the "co" attribute as it stands now. A test that gives a variant another
        // colour id has to fetch it by the old one first, since a later search for "01" would
        // fail.
        for (TXMLTag *sub : item(uid)->FindTag(u"shopinfo.subitems"_s)->FindTags(u"subitem"_s)) {
            if (sub->GetAttr(u"co"_s) == colour)
                return sub;
        }
        ADD_FAILURE() << "no variant " << colour.toStdString();
        return nullptr;
    }
    // Adds a coupon to the shop's rebates.
    void addCoupon(const QString &code, const QString &type, const QString &value,
                   const QString &minimum = u"0"_s, const QString &scope = QString())
    {
        // The new coupon has to end up as the last child of the list: richerShop() and the
        // shipping coupons of the node test pick it up again with last() to add further fields.
        TXMLTag *coupon =
            site->FXMLData->FindTag(u"site.shopcart.rebates.coupons"_s)->AddChild(u"coupon"_s);
        coupon->SetAttr(u"used"_s, u"yes"_s);
        coupon->WriteString(u"codename"_s, code);
        coupon->WriteString(u"label"_s, code + u" rebate"_s);
        coupon->WriteString(u"type"_s, type);
        coupon->WriteString(u"value"_s, value);
        // The meaning of the minimum goes with the type: for a "qte" coupon it is the number of
        // units that earns the free ones, so value 1 with minimum 2 gives one unit free in two.
        coupon->WriteString(u"minamount"_s, minimum);
        // An empty scope covers the whole order, while a pattern such as "pr3*" ties the coupon to
        // product 3.
        coupon->WriteString(u"scope"_s, scope);
    }
    // The fixture's coupons and taxes made to show every case: the percent coupon covers the
    // whole order, a fixed one, a free unit for every two of product 3, an expired one; the sales
    // tax differs in California and applies in Canada too.
    void richerShop()
    {
        TXMLTag *coupons = site->FXMLData->FindTag(u"site.shopcart.rebates.coupons"_s);
        // The fixture's percent coupon is the first in the list. Without a scope its 15 % applies
        // to whatever product a test puts in the cart, for example 6 off two units of product 2.
        coupons->FindTags(u"coupon"_s).first()->WriteString(u"scope"_s, QString());
        addCoupon(u"TenOff"_s, u"fixed"_s, u"10"_s);
        // Four units of product 3 at 30 make two pairs, so this coupon takes 2 × 30 = 60 off; the
        // node test expects that amount.
        addCoupon(u"Pr3Free"_s, u"qte"_s, u"1"_s, u"2"_s, u"pr3*"_s);
        addCoupon(u"Old"_s, u"percent"_s, u"50"_s);
        // Dates are written as a count of days from 30 December 1899, which makes 1 January 2001
        // the number 36892. This must directly follow the adding of "Old", as last() would
        // otherwise put the end date on another coupon.
        coupons->FindTags(u"coupon"_s)
            .last()
            ->WriteDateTime(u"enddate"_s, double(QDate(1899, 12, 30).daysTo(QDate(2001, 1, 1))));
        // A key is a country, or a country followed by a state: "USCA" is California and "CA"
        // alone is Canada. On an order of 40 they give 3.40 for the US, 2.90 for California and
        // 2.00 for Canada. France has no entry and so no tax.
        site->FXMLData->FindTag(u"site.shopcart.taxes.tax"_s)
            ->WriteString(u"zones"_s, u"US=8.5\r\nUSCA=7.25\r\nCA=5"_s);
        site->FXMLData->WriteString(u"site.shopcart.countries.list"_s, u"US;CA;FR"_s);
    }
    QString page(const QString &mode, TXMLTag *item = nullptr) const
    {
        // Without an item this names the page of the shop's catalogue, with one the page of that
        // product. The empty language text gives the default language, where vars() asks for "ar"
        // to get the Arabic page.
        return site->GetPageFN(mode, QString(), shop(), item);
    }
    QJsonObject vars(const QString &mode) const
    {
        // Names and ids are worked out from the site, so the scripts hold none of their own:
        // vars.shop, vars.item2 or vars.p2 stay right when the naming of pages changes.
        QJsonObject v{{u"shop"_s, page(mode)},
                      {u"shopAr"_s, site->GetPageFN(mode, u"ar"_s, shop())},
                      {u"uid"_s, site->GetSC_UID()}};
        // Needs pr1 to pr5 to be present and enabled, whichever of them the test uses; a missing
        // one fails here.
        for (int n = 1; n <= 5; ++n) {
            const QString uid = u"pr%1"_s.arg(n);
            v[u"p%1"_s.arg(n)] = puid(uid);
            v[u"item%1"_s.arg(n)] = page(mode, item(uid));
        }
        return v;
    }
    // Runs the flow over the preview build with vars and the helpers below declared before it.
    QJsonObject flow(const QString &script, const QString &mode = u"preview"_s)
    {
        // The vars go in as a JSON literal, which is valid JavaScript as it stands. shown() gives
        // null both for an element that is absent and for one that is not displayed, so a null
        // means the visitor cannot see it. setQty() writes the field without raising an event:
        // enough before a click on the add button, but a test of what typing does has to dispatch
        // "input" or "change" itself.
        const QString head =
            u"const vars = "_s +
            QString::fromUtf8(QJsonDocument(vars(mode)).toJson(QJsonDocument::Compact)) + uR"JS(;
const block = (p) => `[data-puid="${p}"]`;
const shown = (selector) => page.evaluate((s) => {
  const e = document.querySelector(s);
  return e && e.offsetParent !== null ? e.textContent : null; }, selector);
const notice = () => page.evaluate(() => $("#qxsc-message").text());
const count = () => page.evaluate(() => $("#sc_pcount").text());
const setQty = (p, n) => page.evaluate((s, v) => { document.querySelector(s).value = v; },
  `[data-puid="${p}"] .qxsc-qty`, String(n));
)JS"_s;
        // Kept in the fixture so that a test can still read the dialogs after the call. A failed
        // run is recorded without stopping the test; an answer that is no object becomes an empty
        // one, and the comparisons that follow fail as well.
        result = flowOver(mode, head + script);
        EXPECT_TRUE(result.ok()) << result.error.toStdString();
        return result.result.toObject();
    }

    // The generated scripts of a preview build, run by node with a little stand-in for the page:
    // the tab's storage, a text encoder and jQuery's text() for the header counter; the values of
    // the expressions.
    QJsonArray nodeValues(const QStringList &expressions)
    {
        // A missing node counts as a failure here, not as a reason to skip. The empty array then
        // stops the caller at its check of the number of values.
        if (!HaveNode()) {
            ADD_FAILURE() << "node is missing";
            return {};
        }
        if (buildAndServe(*site, u"preview"_s).isEmpty())
            return {};
        // The scripts are read from the build's output folder, so what runs is what a visitor
        // would be sent.
        const QString folder = site->FDirOutputPreview + u"_qxsc/"_s;
        // A file that cannot be opened records a failure and yields an empty text, after which the
        // script is still put together.
        const auto read = [](const QString &path) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            return QString::fromUtf8(file.readAll());
        };
        // The header counter exactly as the shop page carries it.
        const QString shopPage = read(site->FDirOutputPreview + page(u"preview"_s));
        // The lazy match ends at the first place where the counter's text is set. The dot does not
        // match a line break, so ucc() has to stand on a single line of the page; if its form
        // changes, the check for a match below reports it.
        const QRegularExpressionMatch counter =
            QRegularExpression(uR"(function ucc\(\)\{.*?\$\("#sc_pcount"\)\.text\(b\)\})"_s)
                .match(shopPage);
        EXPECT_TRUE(counter.hasMatch());
        // The storage is a plain object that returns null for an absent key and turns values into
        // text, as the browser's does. The encoder yields one number for each UTF-8 byte, so "é"
        // becomes 195 and 169. The $ function ignores its selector and keeps the text it is given
        // in counted, where an expression can read what ucc() would have shown.
        QString script = uR"JS(
var stored = {};
window.sessionStorage = { getItem: (k) => (k in stored ? stored[k] : null),
  setItem: (k, v) => { stored[k] = String(v); }, removeItem: (k) => { delete stored[k]; } };
window.TextEncoder = function () {};
TextEncoder.prototype.encode = function (s) {
  const bytes = unescape(encodeURIComponent(s));
  return Uint8Array.from(bytes, (c) => c.charCodeAt(0));
};
var counted = null;
var $ = () => ({ text: (v) => { counted = v; } });
)JS"_s;
        // The files are joined into one script in this order, with the data ahead of the cart and
        // shop code. The line break keeps a file without a final newline from running into the
        // next.
        for (const QString &name :
             {u"qxsc.common.js"_s, u"qxsc.data.js"_s, u"qxsc.shopcart.js"_s, u"shop.js"_s})
            script += read(folder + name) + u'\n';
        // The order service's stock table in front of the real-time script, run twice as a page
        // may load it again; product 4 and its red variant only.
        const QString table =
            u"var SC_RT_STOCK = {\"%1\": 3, \"%1:00\": 7, \"%1:01\": \"junk\"};\n"_s.arg(
                puid(u"pr4"_s));
        // With the table above, product 4 has 3 in stock and its red variant 7. The text "junk" is
        // no number and is not taken over: the blue variant reports 3 in the test that reads
        // these.
        const QString realtime = read(folder + u"qxsc.realtime.js"_s);
        // The table is set again before the second run, just as a page that loads the script twice
        // would do. The stock figures must come out the same as after one run.
        script += table + realtime + u'\n' + table + realtime + u'\n';
        // withCart() lays the settings over QXSC_CART, empties the cart, adds the lines under
        // those settings and then evaluates fn. The finally puts the old settings back even when
        // fn throws, so one expression does not change the next. It restores values but removes no
        // keys, so settings should name keys that exist. The cart stays filled afterwards, which
        // is why a run begins with clear().
        script += counter.captured(0) + uR"JS(
function withCart(lines, settings, fn) {
  const saved = Object.assign({}, QXSC_CART);
  Object.assign(QXSC_CART, settings);
  QXSC.cart.clear();
  lines.forEach((l) => QXSC.cart.add(l[0], l[1], l[2]));
  try { return fn(); } finally { Object.assign(QXSC_CART, saved); }
}
)JS"_s;
        QString error;
        // The values come back in the order of the expressions, and callers pair them with their
        // cases by index.
        const QJsonArray out = NodeValues(script, expressions, &error);
        EXPECT_EQ(error, QString());
        return out;
    }
};

// Gives a value as compact JSON for comparing and for pasting into scripts. Object keys come out
// sorted, so the order in which a script lists its fields makes no difference.
QString Json(const QJsonValue &value)
{
    // A JSON document takes an object or an array but no bare value, hence the array around it: 5
    // becomes "[5]". Callers that need the bare literal cut the outer brackets off with
    // mid(1).chopped(1), which leaves a text in its quotes.
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

QJsonArray Line(const QString &puid, const QString &key, int qty)
{
    return QJsonArray{puid, key, qty};
}

// The lines of QXSC.cart.lines() as [puid, key, qty] rows.
QJsonArray Lines(const QJsonValue &value)
{
    // Reduces a line to the three parts that identify it, so the titles, prices and labels a line
    // may also carry do not enter the comparison. A missing field shows up as an empty text or as
    // 0.
    QJsonArray rows;
    for (const QJsonValue &line : value.toArray()) {
        const QJsonObject l = line.toObject();
        rows.append(Line(l[u"puid"_s].toString(), l[u"key"_s].toString(), l[u"qty"_s].toInt()));
    }
    return rows;
}

// One cart is followed over several page loads: 1 from the card, 3 blue ones from the item page
// and 1 by "buy now", so the counter goes from 1 to 4 to 5.
TEST_F(ShopFlowsTest, AddToCart_FromACardAndFromAnItemPageWithAVariant_CountsInTheHeader)
{
    // The caption is set before dosc("dp") draws the block again, because the button is made while
    // drawing. The wait for the new page starts together with the click, since a wait begun after
    // it could miss the navigation.
    const QJsonObject r = flow(uR"JS(
await h.goto(vars.shop);
await page.click(block(vars.p1) + " .qxsc-add");
const card = { count: await count(), notice: await notice(),
  link: await page.evaluate(() => $("#qxsc-message a").attr("href")) };
await h.goto(vars.item2);
const before = { price: await shown(block(vars.p2) + " .qxsc-price-value"),
  ref: await shown(block(vars.p2) + " .qxsc-ref") };
await page.click(block(vars.p2) + ' input[value="01"]');
const blue = { price: await shown(block(vars.p2) + " .qxsc-price-value"),
  ref: await shown(block(vars.p2) + " .qxsc-ref") };
await setQty(vars.p2, 3);
await page.click(block(vars.p2) + " .qxsc-add");
const item = { count: await count(), lines: await page.evaluate(() => QXSC.cart.lines()) };
await h.goto("index.html");
const home = { count: await count(), popover: await page.evaluate((uid) => {
  const box = document.createElement("div");
  box.innerHTML = sessionStorage.getItem(uid + "-popover");
  return box.textContent; }, vars.uid) };
// Buy now adds and goes to the checkout page. The site messages give it no caption by default,
// and the block leaves a button without caption out: this site gives one.
await h.goto(vars.item3);
await page.evaluate((p) => {
  QXSC_SHOP.TC_LBL_BUYNOW = "Buy now";
  document.getElementById(p).replaceChildren(dosc("dp", p, false, true, true, false));
}, vars.p3);
const buyNow = await page.evaluate((p) => document.querySelector("#" + p + " .qxsc-buynow").textContent,
                                   vars.p3);
await Promise.all([page.waitForNavigation(), page.click(block(vars.p3) + " .qxsc-buynow")]);
const bought = { page: await page.evaluate(() => location.pathname), count: await count() };
return { card, before, blue, item, home, bought, buyNow };
)JS"_s);
    const QJsonObject card = r[u"card"_s].toObject();
    EXPECT_EQ(card[u"count"_s].toString(), u"1"_s);
    // The notice is read as text, so the caption of its link follows the sentence without a space.
    EXPECT_EQ(card[u"notice"_s].toString(),
              u"\"Product 1\" has been added to your cart.View my cart"_s);
    EXPECT_EQ(card[u"link"_s].toString(),
              site->GetPageFN(u"preview"_s, QString(), TQxPageRef::Special(1)));
    // With no colour chosen yet the block shows the red variant. Choosing blue adds 5 to the price
    // of 20 and changes the reference along with it.
    EXPECT_EQ(Json(r[u"before"_s]),
              Json(QJsonObject({{u"price"_s, u"$20.00"_s}, {u"ref"_s, u"pr2-R"_s}})));
    EXPECT_EQ(Json(r[u"blue"_s]),
              Json(QJsonObject({{u"price"_s, u"$25.00"_s}, {u"ref"_s, u"pr2-B"_s}})));
    const QJsonObject added = r[u"item"_s].toObject();
    EXPECT_EQ(added[u"count"_s].toString(), u"4"_s);
    // The card was clicked without choosing a colour, and its line still carries the key "00" of
    // the red variant.
    EXPECT_EQ(Json(Lines(added[u"lines"_s])), Json(QJsonArray({Line(puid(u"pr1"_s), u"00"_s, 1),
                                                               Line(puid(u"pr2"_s), u"01"_s, 3)})));
    // Another page counts the same cart, and the header's popover lists it.
    const QJsonObject home = r[u"home"_s].toObject();
    EXPECT_EQ(home[u"count"_s].toString(), u"4"_s);
    // Three blue units at 25 make 75, so the popover shows the total of the line and not the unit
    // price.
    EXPECT_TRUE(home[u"popover"_s].toString().contains(u"3 × Product 2 (Blue) $75.00"_s))
        << home[u"popover"_s].toString().toStdString();
    // location.pathname begins with a slash, which the page names from the site lack.
    EXPECT_EQ(Json(r[u"bought"_s]),
              Json(QJsonObject({{u"page"_s, u'/' + site->GetPageFN(u"preview"_s, QString(),
                                                                   TQxPageRef::Special(1))},
                                {u"count"_s, u"5"_s}})));
    EXPECT_EQ(r[u"buyNow"_s].toString(), u"Buy now"_s);
    // Adding and buying ask no question; a confirmation or a script's alert would be listed here.
    EXPECT_EQ(result.dialogs, QStringList());
}

// The cart is drawn into a box put at the top of an item page, which tests renderCart() apart from
// the checkout page.
TEST_F(ShopFlowsTest, CartView_ChangesAQuantityRemovesALineAndGoesBackToTheShop)
{
    // Setting a field's value from a script raises no event, so "change" is dispatched by hand. It
    // bubbles, so that a listener on the table or the box hears it too.
    const QJsonObject r = flow(uR"JS(
await h.goto(vars.item2);
await page.evaluate((p1, p2) => {
  QXSC.cart.add(p1, "00", 1);
  QXSC.cart.add(p2, "01", 2);
  const box = document.createElement("div");
  box.id = "cart";
  document.body.prepend(box);
  QXSC.renderCart(box, true);
}, vars.p1, vars.p2);
const rows = () => page.evaluate(() => [...document.querySelectorAll("#cart tr[data-puid]")].map(
  (tr) => [tr.querySelector(".qxsc-name").textContent, tr.querySelector(".qxsc-qty").value,
    tr.querySelector(".qxsc-total").textContent]));
const total = () => page.evaluate(() => $("#cart .qxsc-total-row td").text());
const first = { rows: await rows(), total: await total() };
await page.evaluate(() => {
  const field = document.querySelectorAll("#cart .qxsc-qty")[1];
  field.value = "4";
  field.dispatchEvent(new Event("change", { bubbles: true }));
});
const changed = { rows: await rows(), total: await total(), count: await count() };
await page.click("#cart tr[data-puid] .qxsc-remove");
const removed = { rows: await rows(), count: await count() };
await Promise.all([page.waitForNavigation(), page.click("#cart .qxsc-continue")]);
const landed = await page.evaluate(() => location.pathname);
await h.goto(vars.shopAr);
const arabic = await page.evaluate(() => ({
  dir: document.querySelector(".qxsc-product").getAttribute("dir"),
  add: document.querySelector(".qxsc-add").textContent }));
return { first, changed, removed, landed, arabic };
)JS"_s);
    // Prices before the tax of the shop's own zone, which the total adds.
    EXPECT_EQ(Json(r[u"first"_s]),
              Json(QJsonObject(
                  {{u"rows"_s, QJsonArray{QJsonArray{u"Product 1 (Red)"_s, u"1"_s, u"$10.00"_s},
                                          QJsonArray{u"Product 2 (Blue)"_s, u"2"_s, u"$50.00"_s}}},
                   {u"total"_s, u"$65.10"_s}})));
    // Four blue units make 100 and the red one 10; 110 with 8.5 % tax is 119.35. The first total
    // comes about the same way, 60 and 5.10. The header's counter follows the change without a
    // reload.
    EXPECT_EQ(Json(r[u"changed"_s]),
              Json(QJsonObject(
                  {{u"rows"_s, QJsonArray{QJsonArray{u"Product 1 (Red)"_s, u"1"_s, u"$10.00"_s},
                                          QJsonArray{u"Product 2 (Blue)"_s, u"4"_s, u"$100.00"_s}}},
                   {u"total"_s, u"$119.35"_s},
                   {u"count"_s, u"5"_s}})));
    // The click hits the first remove button, that of product 1, and leaves the four blue units.
    EXPECT_EQ(Json(r[u"removed"_s]),
              Json(QJsonObject(
                  {{u"rows"_s, QJsonArray{QJsonArray{u"Product 2 (Blue)"_s, u"4"_s, u"$100.00"_s}}},
                   {u"count"_s, u"4"_s}})));
    // Removing a line asks once and the row goes after it, so the dialog was accepted. It names
    // the product without its variant, and comparing the whole list shows that no other step
    // asked.
    EXPECT_EQ(result.dialogs,
              QStringList({u"Do you want to remove \"Product 1\" from your cart?"_s}));
    // The shop's main catalogue in place of the way back.
    EXPECT_EQ(r[u"landed"_s].toString(), u'/' + page(u"preview"_s));
    // The caption is a translation, so the test asks just that there is one.
    const QJsonObject arabic = r[u"arabic"_s].toObject();
    EXPECT_EQ(arabic[u"dir"_s].toString(), u"rtl"_s);
    EXPECT_FALSE(arabic[u"add"_s].toString().isEmpty());
}

TEST_F(ShopFlowsTest, Limits_QuantitiesAreClampedAndStockStatesDecideWhatCanBeOrdered)
{
    // The largest number of product 1 that an order may hold. Five asked for become 2, and the
    // next click adds nothing.
    item(u"pr1"_s)->WriteInteger(u"shopinfo.pqtemax"_s, 2);
    // With this off, the stock sets a limit too: the red variant of product 2 with 0 cannot be
    // added, and three of the blue one with 1 are cut down to 1.
    site->SetCanOrderMoreThanInStock(false);
    // Puts the number in brackets behind the state of the stock, as in "In stock (10)".
    site->SetShowStockQty(true);
    variant(u"pr2"_s, u"00"_s)->WriteString(u"quantity"_s, u"0"_s);
    variant(u"pr2"_s, u"01"_s)->WriteString(u"quantity"_s, u"1"_s);
    // A product that may not be ordered shows as out of stock with 0, whatever its variants hold,
    // and its block has no button.
    item(u"pr3"_s)->WriteBool(u"shopinfo.disable_order"_s, true);
    variant(u"pr4"_s, u"00"_s)->WriteString(u"quantity"_s, u"10"_s);
    // From 3 units the price is 45, from 5 units 40. Typing 4 reaches the first step but not the
    // second, so 45 is shown.
    item(u"pr5"_s)->WriteString(u"shopinfo.prices_qty"_s, u"3:45;5:40"_s);

    // The steps share one cart, so the counts add up: 2 of product 1, then 1 blue product 2, makes
    // 3. The price edits of the design view are made on the shop page after those additions. The
    // quantity of product 5 is typed with a dispatched "input" event, because the price has to
    // follow before anything is added.
    const QJsonObject r = flow(uR"JS(
await h.goto(vars.shop);
await setQty(vars.p1, 5);
await page.click(block(vars.p1) + " .qxsc-add");
const reduced = { count: await count(), notice: await notice() };
await page.click(block(vars.p1) + " .qxsc-add");
const refused = { count: await count(), notice: await notice() };
const red = { stock: await shown(block(vars.p2) + " .qxsc-stock"),
  add: await shown(block(vars.p2) + " .qxsc-add") };
await page.click(block(vars.p2) + ' input[value="01"]');
const blue = { stock: await shown(block(vars.p2) + " .qxsc-stock") };
await setQty(vars.p2, 3);
await page.click(block(vars.p2) + " .qxsc-add");
blue.count = await count();
blue.notice = await notice();
const disabled = { stock: await shown(block(vars.p3) + " .qxsc-stock"),
  buttons: await page.evaluate((s) => document.querySelectorAll(s).length,
    block(vars.p3) + " button") };
const stocked = await shown(block(vars.p4) + " .qxsc-stock");
// The design view changes a product's price in place.
await page.evaluate((p) => dosc("cd", p, "12.5", "15", "NEWREF", "3", 2), vars.p4);
const edited = { price: await shown(block(vars.p4) + " .qxsc-price-value"),
  struck: await shown(block(vars.p4) + " .qxsc-struck"),
  // The product's own reference and stock (its variants show theirs).
  record: await page.evaluate((p) => QXSC.productRow(p).slice(1, 2).concat(
    QXSC.productRow(p).slice(13, 14)), vars.p4) };
// The editor's replenishment codes 2 to 6 are the states from 7 days to out of stock; another
// code leaves the state as it was.
edited.states = await page.evaluate((p) => [2, 5, 6, 9].map((code) => {
  dosc("cd", p, "12.5", "15", "NEWREF", "3", code);
  return QXSC.productRow(p)[14]; }), vars.p4);
// Quantity prices: listed, and the price follows the quantity typed.
await h.goto(vars.item5);
const volumes = { list: await page.evaluate((s) => [...document.querySelectorAll(s)].map(
  (e) => e.textContent), block(vars.p5) + " .qxsc-pricevol > div") };
await page.evaluate((s) => { const field = document.querySelector(s); field.value = "4";
  field.dispatchEvent(new Event("input", { bubbles: true })); }, block(vars.p5) + " .qxsc-qty");
volumes.price = await shown(block(vars.p5) + " .qxsc-price-value");
const lines = await page.evaluate(() => QXSC.cart.lines());
return { reduced, refused, red, blue, disabled, stocked, edited, volumes, lines };
)JS"_s);
    EXPECT_EQ(
        Json(r[u"reduced"_s]),
        Json(QJsonObject({{u"count"_s, u"2"_s},
                          {u"notice"_s, u"Only 2 of this product can be ordered: the quantity "
                                        u"has been reduced."_s}})));
    // The cart already holds the 2 allowed, so nothing is left to reduce to: the text differs from
    // the first notice and the count stays.
    EXPECT_EQ(
        Json(r[u"refused"_s]),
        Json(QJsonObject({{u"count"_s, u"2"_s},
                          {u"notice"_s, u"This product cannot be ordered more than 2 times."_s}})));
    // Out of stock where the shop sells only what it holds: nothing to press.
    EXPECT_EQ(Json(r[u"red"_s]),
              Json(QJsonObject({{u"stock"_s, u"Out of stock (0)"_s}, {u"add"_s, QJsonValue()}})));
    // The count is that of the whole cart, 2 of product 1 and the single blue unit the stock
    // allowed.
    EXPECT_EQ(
        Json(r[u"blue"_s]),
        Json(QJsonObject({{u"stock"_s, u"Limited quantity (1)"_s},
                          {u"count"_s, u"3"_s},
                          {u"notice"_s, u"Only 1 of this product can be ordered: the quantity "
                                        u"has been reduced."_s}})));
    EXPECT_EQ(Json(r[u"disabled"_s]),
              Json(QJsonObject({{u"stock"_s, u"Out of stock (0)"_s}, {u"buttons"_s, 0}})));
    EXPECT_EQ(r[u"stocked"_s].toString(), u"In stock (10)"_s);
    // The record takes slot 1 of the product's row, the reference, and slot 13, the stock. A code
    // is stored one higher, 2 as 3, 5 as 6 and 6 as 7; the 9 is no known code and leaves the 7 in
    // place.
    EXPECT_EQ(Json(r[u"edited"_s]),
              Json(QJsonObject({{u"price"_s, u"$12.50"_s},
                                {u"struck"_s, u"$15.00"_s},
                                {u"record"_s, QJsonArray{u"NEWREF"_s, u"3"_s}},
                                {u"states"_s, QJsonArray{3, 6, 7, 7}}})));
    EXPECT_EQ(Json(r[u"volumes"_s]),
              Json(QJsonObject({{u"list"_s, QJsonArray{u"Unit price $45.00 per 3+"_s,
                                                       u"Unit price $40.00 per 5+"_s}},
                                {u"price"_s, u"$45.00"_s}})));
    // The notices alone would not prove the clamping; the stored lines must hold 2 and 1 as well.
    // Looking at product 5 added nothing.
    EXPECT_EQ(Json(Lines(r[u"lines"_s])), Json(QJsonArray({Line(puid(u"pr1"_s), u"00"_s, 2),
                                                           Line(puid(u"pr2"_s), u"01"_s, 1)})));
}

TEST_F(ShopFlowsTest, Order_CouponsTheShippingZoneAndTheSalesTax)
{
    // Has to run before flow(), so that the build carries the added coupons and zones.
    richerShop();
    // The visitor's choices are written to the store under "order", and QXSC.order() without an
    // argument picks them up from there. The cart stays at two red units of product 2, 40 in all,
    // so the results differ just by country, coupon and delivery. The fields are copied into a
    // plain object because the answer has to travel back as JSON.
    const QJsonObject r = flow(uR"JS(
await h.goto(vars.item2);
await setQty(vars.p2, 2);
await page.click(block(vars.p2) + " .qxsc-add");
const order = (state) => page.evaluate((s) => {
  QXSC.store.setJSON("order", s);
  const o = QXSC.order();
  return { subtotal: o.subtotal, rebates: o.rebates, coupon: o.coupon, couponError: o.couponError,
    shipping: o.shipping, taxes: o.taxes.map((t) => [t.label, t.amount]), total: o.total,
    errors: o.errors };
}, state);
return {
  none: await order({ country: "US" }),
  percent: await order({ country: "US", cpn: "spring" }),
  fixed: await order({ country: "US", cpn: "TENOFF" }),
  unknown: await order({ country: "US", cpn: "nope" }),
  shipped: await order({ country: "US", dm: "post1", dz: 0 }),
  elsewhere: await order({ country: "FR" }),
  modes: await page.evaluate(() => ({
    us: QXSC.delivery({ country: "US" }).map((m) => [m.uid, m.zone, m.full, m.price]),
    fr: QXSC.delivery({ country: "FR" }).length }))
};
)JS"_s);
    // Builds the expected taxes of an order with a single tax, as one row of label and amount.
    const auto taxes = [](const QString &label, double amount) {
        return QJsonArray{QJsonArray{label, amount}};
    };
    const QJsonObject none = r[u"none"_s].toObject();
    EXPECT_EQ(none[u"subtotal"_s].toDouble(), 40);
    EXPECT_EQ(Json(none[u"taxes"_s]), Json(taxes(u"Tax @ 8.5 %"_s, 3.4)));
    // Amounts are compared exactly, without a tolerance, so the scripts have to deliver them
    // rounded to the cent.
    EXPECT_EQ(none[u"total"_s].toDouble(), 43.4);
    // 15 % of 40 off; the tax follows the rebate.
    const QJsonObject percent = r[u"percent"_s].toObject();
    // The outermost brackets come from Json(); the order itself holds one list with one rebate.
    EXPECT_EQ(Json(percent[u"rebates"_s]), u"[[{\"amount\":6,\"label\":\"Coupon spring - Spring "
                                           u"sale\"}]]"_s);
    EXPECT_EQ(Json(percent[u"coupon"_s]),
              Json(QJsonObject({{u"code"_s, u"spring"_s}, {u"label"_s, u"Spring sale"_s}})));
    // The tax is taken on what is left after the coupon: 8.5 % of 34 is 2.89, and the total 36.89.
    EXPECT_EQ(Json(percent[u"taxes"_s]), Json(taxes(u"Tax @ 8.5 %"_s, 2.89)));
    EXPECT_EQ(percent[u"total"_s].toDouble(), 36.89);
    const QJsonObject fixed = r[u"fixed"_s].toObject();
    // 10 off leaves 30, the tax on it is 2.55 and the total 32.55. The code was typed as "TENOFF"
    // for the coupon "TenOff", so case does not matter.
    EXPECT_EQ(fixed[u"rebates"_s].toArray().first()[u"amount"_s].toDouble(), 10);
    EXPECT_EQ(fixed[u"total"_s].toDouble(), 32.55);
    const QJsonObject unknown = r[u"unknown"_s].toObject();
    // An unknown code gives an error text but leaves the order usable, with the same total as
    // without a coupon.
    EXPECT_EQ(unknown[u"couponError"_s].toString(), u"Error"_s);
    EXPECT_EQ(unknown[u"total"_s].toDouble(), 43.4);
    // The US zone of post1: 8 by the amount, 5 by the weight, the cheaper applies; the shop's
    // automatic free delivery takes it off.
    const QJsonObject shipped = r[u"shipped"_s].toObject();
    EXPECT_EQ(Json(shipped[u"shipping"_s]), Json(QJsonObject({{u"uid"_s, u"post1"_s},
                                                              {u"name"_s, u"Post & parcel"_s},
                                                              {u"price"_s, 0},
                                                              {u"zone"_s, 0},
                                                              {u"full"_s, 5}})));
    // A row is mode, zone, full price and price to pay, so the 5 is the charge before the free
    // delivery and the 0 what remains of it.
    EXPECT_EQ(
        Json(r[u"modes"_s]),
        Json(QJsonObject({{u"us"_s, QJsonArray{QJsonArray{u"post1"_s, 0, 5, 0}}}, {u"fr"_s, 0}})));
    // France is outside every zone: no tax, no delivery.
    const QJsonObject elsewhere = r[u"elsewhere"_s].toObject();
    EXPECT_EQ(Json(elsewhere[u"taxes"_s]), Json(QJsonArray()));
    EXPECT_EQ(elsewhere[u"total"_s].toDouble(), 40);
    // Just the fixed beginning of the message is checked, without the country that follows it.
    EXPECT_TRUE(Json(elsewhere[u"errors"_s]).contains(u"We do not deliver to "_s))
        << Json(elsewhere[u"errors"_s]).toStdString();
}

TEST_F(ShopFlowsTest, HostileTexts_OfProductsShowAsText)
{
    const QList<HostileValue> hostile = HostileValues();
    // Each product gets four of the values: title, reference, a colour's name, a variant label.
    for (int n = 1; n <= 5; ++n) {
        TXMLTag *product = item(u"pr%1"_s.arg(n));
        // Product 1 takes values 0 to 3, product 2 values 4 to 7 and so on; the remainder starts
        // over when the list has fewer than 20 entries.
        const auto value = [&](int k) {
            return hostile.at((4 * (n - 1) + k) % hostile.size()).value;
        };
        // Titles are stored as markup.
        product->FindTag(u"brickvals.brickval"_s)
            ->WriteString(u"title"_s, HTMLEscapeText(value(0), u"<br>"_s));
        // Unlike the title, the reference goes in as it is, because it is kept as plain text.
        product->WriteString(u"shopinfo.reference"_s, value(1));
        product->FindTag(u"shopinfo.subitems_defs.subitem_def.values"_s)
            ->FindTags(u"value"_s)
            .first()
            ->SetAttr(u"name"_s, value(2));
        // With no reference of its own the blue variant shows that of the product, which is what
        // the script compares after choosing blue.
        variant(u"pr%1"_s.arg(n), u"01"_s)->WriteString(u"reference"_s, QString());
        variant(u"pr%1"_s.arg(n), u"01"_s)->WriteString(u"customlabel"_s, value(3));
    }
    // The script counts the elements and inline scripts that would exist if a value had been read
    // as markup. Inline scripts that call dosc() are left out, as they belong to the page and may
    // carry the texts as data. The count is taken last, on the page of product 5, when the cart
    // with the titles and labels of the five products has been drawn there too.
    const QJsonObject r = flow(uR"JS(
const seen = [];
const injected = () => page.evaluate(() =>
  document.querySelectorAll('img[src="x"], [onerror], [onmouseover], .zanvoHostile').length +
  [...document.scripts].filter((s) => s.text.includes("alert(1)") && !s.src &&
    !s.text.includes("dosc(")).length);
for (const n of [1, 2, 3, 4, 5]) {
  const p = vars["p" + n];
  await h.goto(vars["item" + n]);
  await page.click(block(p) + ' input[value="01"]');
  await page.click(block(p) + " .qxsc-add");
  seen.push(await page.evaluate((p) => {
    const product = QXSC.product(p);
    const b = document.querySelector(`[data-puid="${p}"]`);
    return { ref: b.querySelector(".qxsc-ref").textContent == product.ref,
      colour: b.querySelector(".qxsc-value").textContent.trim() == product.kinds[0].values[0].name,
      refIsRaw: product.ref };
  }, p));
}
// The helpers that every shop script draws with keep data from becoming markup or script.
const helpers = await page.evaluate(() => {
  const html = (node) => { const d = document.createElement("div"); d.appendChild(node); return d.innerHTML; };
  return {
    rich: html(QXSC.rich('<b>x</b><img src=x onerror=alert(1)><a href="javascript:alert(1)">y</a>' +
      '<script>alert(1)<\/script><a href="https://e.org/" onclick="alert(1)" class="c">z</a><p>w</p>')),
    lines: html(QXSC.lines("a<br>b<BR/>c<script>")),
    el: html(QXSC.el("a", { href: " java\tscript:alert(1)", onclick: "alert(1)", title: '"><b>' }, "<i>t</i>")),
    origin: [QXSC.sameOrigin("_iserv/qxsc/o2m.php") == location.origin + "/_iserv/qxsc/o2m.php",
      QXSC.sameOrigin("https://example.org/o2m.php"), QXSC.sameOrigin("javascript:alert(1)")]
  };
});
// The cart drawn with the lines' titles and labels.
await page.evaluate(() => {
  const box = document.createElement("div");
  box.id = "cart-under-test";
  document.body.appendChild(box);
  QXSC.renderCart(box, true);
});
const names = await page.evaluate(() =>
  [...document.querySelectorAll("#cart-under-test .qxsc-name")].map((e) => e.textContent));
const expected = await page.evaluate(() => QXSC.order().lines.map((l) => l.title + " (" + l.label + ")"));
return { seen, names, expected, helpers, injected: await injected(), count: await count() };
)JS"_s);
    for (const QJsonValue &seen : r[u"seen"_s].toArray()) {
        EXPECT_TRUE(seen[u"ref"_s].toBool()) << Json(seen).toStdString();
        EXPECT_TRUE(seen[u"colour"_s].toBool()) << Json(seen).toStdString();
    }
    // The loop above compares the page with the script's own data, which would also agree if both
    // were altered alike. This ties the reference of product 1 to the original value.
    EXPECT_EQ(r[u"seen"_s].toArray().first()[u"refIsRaw"_s].toString(), hostile.at(1).value);
    EXPECT_EQ(Json(r[u"names"_s]), Json(r[u"expected"_s].toArray()));
    // Two empty lists would be equal as well, so the number of lines is checked.
    EXPECT_EQ(r[u"names"_s].toArray().size(), 5);
    // rich() keeps simple markup and an https link but drops the image, the script, the handlers,
    // the class and the script address, leaving the text "y". lines() lets nothing but line breaks
    // through. el() treats its content as text and refuses an address even with a tab inside
    // "javascript". sameOrigin() gives null for another host and for a script address.
    EXPECT_EQ(Json(r[u"helpers"_s]),
              Json(QJsonObject({
                  {u"rich"_s, u"<b>x</b><a>y</a><a href=\"https://e.org/\">z</a><p>w</p>"_s},
                  {u"lines"_s, u"a<br>b<br>c&lt;script&gt;"_s},
                  {u"el"_s, u"<a title=\"&quot;&gt;&lt;b&gt;\">&lt;i&gt;t&lt;/i&gt;</a>"_s},
                  {u"origin"_s, QJsonArray{true, QJsonValue(), QJsonValue()}},
              })));
    EXPECT_EQ(r[u"injected"_s].toInt(), 0);
    // The scripts that carry the hostile texts parse.
    if (HaveNode()) {
        for (const QString &name :
             {u"qxsc.data.js"_s, u"qxsc.data-ar.js"_s, u"shop.js"_s, u"qxsc.shopcart.js"_s}) {
            // An empty text means that the file parses. Without node this check is passed over, as
            // the browser part above stands on its own.
            EXPECT_EQ(NodeSyntaxError(site->FDirOutputPreview + u"_qxsc/"_s + name), QString())
                << name.toStdString();
        }
    }
    EXPECT_EQ(r[u"count"_s].toString(), u"5"_s);
    // A value that ran as script would call alert(1) and leave a dialog here.
    EXPECT_EQ(result.dialogs, QStringList());
}

TEST_F(ShopFlowsTest, Node_RateTextsGiveThePriceOfTheirBand)
{
    // A null price says that the rate is not offered for that measure, which is different from a
    // price of 0.
    struct TCase
    {
        const char *rates;
        double measure;
        QJsonValue price;
    };
    // In "(100:2?5)10" the bracket holds the maximum 100, the price 2 per unit beyond it and the
    // minimum 5: 150 costs 10 + 50 × 2 = 110, 5 is accepted and 3 is not. In "20:0/5:4.5/0:7.9" a
    // measure of 10 is above 5 and costs 4.5, whereas exactly 5 is not above it and costs 7.9.
    // With limits 50, 20 and 10, a measure of 8 falls to the lowest row, and 120 costs the top
    // row's 0 plus 20 × 2 = 40.
    const TCase cases[] = {
        // Up to 100 the rows; beyond it 2 for each unit; below 5 not offered.
        {"(100:2?5)10", 50, 10},
        {"(100:2?5)10", 150, 110},
        {"(100:2?5)10", 5, 10},
        {"(100:2?5)10", 3, QJsonValue()},
        // The price of the highest limit the measure is above; the starting row below them.
        {"20:0/5:4.5/0:7.9", 25, 0},
        {"20:0/5:4.5/0:7.9", 10, 4.5},
        {"20:0/5:4.5/0:7.9", 5, 7.9},
        {"20:0/5:4.5/0:7.9", 0, 7.9},
        // Rows without a starting row of limit 0, and rows in increasing order.
        {"(100:2?5)50:0/20:8/10:5", 30, 8},
        {"(100:2?5)50:0/20:8/10:5", 8, 5},
        {"(100:2?5)50:0/20:8/10:5", 120, 40},
        {"1:5/5:10", 7, 10},
        // Above a maximum without a price per unit, and no rows at all.
        {"(100)50:0/0:5", 150, QJsonValue()},
        {"", 10, QJsonValue()},
    };
    QStringList expressions;
    // The rate text goes in as a quoted literal, which Json() yields once its brackets are cut
    // off.
    for (const TCase &c : cases)
        expressions << u"QXSC.rate(%1, %2)"_s
                           .arg(Json(QString::fromUtf8(c.rates)).mid(1).chopped(1))
                           .arg(c.measure);
    const QJsonArray got = nodeValues(expressions);
    // Stops the test on a difference, since the loop uses the same index for the values, the
    // expressions and the cases.
    ASSERT_EQ(got.size(), std::size(cases));
    for (qsizetype i = 0; i < got.size(); ++i) {
        SCOPED_TRACE(expressions.at(i).toStdString());
        EXPECT_EQ(got.at(i), cases[i].price);
    }
}

TEST_F(ShopFlowsTest, Node_TaxesPerZoneCouponKindsLimitsAndTheHeaderCounter)
{
    richerShop();
    // Shipping coupons of each kind: an amount of 1 is no share.
    for (const auto &[code, value, kind] : {std::tuple{u"Ship1"_s, u"1"_s, u"fixed"_s},
                                            std::tuple{u"ShipHalf"_s, u"50"_s, u"percent"_s},
                                            std::tuple{u"Ship9"_s, u"9"_s, u"fixed"_s}}) {
        // On a delivery of 5, "Ship1" leaves 4, "ShipHalf" 2.5 and "Ship9" 0: a coupon larger than
        // the price does not make it negative.
        addCoupon(code, u"shipping"_s, value);
        site->FXMLData->FindTag(u"site.shopcart.rebates.coupons"_s)
            ->FindTags(u"coupon"_s)
            .last()
            ->WriteString(u"shippingtype"_s, kind);
    }
    // A colour value whose id holds the cart text's own separators.
    item(u"pr5"_s)
        ->FindTag(u"shopinfo.subitems_defs.subitem_def.values"_s)
        ->FindTags(u"value"_s)
        .last()
        ->SetAttr(u"id"_s, u"b)=:"_s);
    // The variant refers to the colour value by its id, so both have to get the same new one. From
    // here on the blue variant of product 5 is no longer found under "01".
    variant(u"pr5"_s, u"01"_s)->SetAttr(u"co"_s, u"b)=:"_s);
    // These are finished JavaScript literals with their quotes, so the expressions below put no
    // quotes around them.
    const QString p1 = Json(puid(u"pr1"_s)).mid(1).chopped(1);
    const QString p2 = Json(puid(u"pr2"_s)).mid(1).chopped(1);
    const QString p3 = Json(puid(u"pr3"_s)).mid(1).chopped(1);
    const QString p5 = Json(puid(u"pr5"_s)).mid(1).chopped(1);
    // Two red units of product 2, 40 before tax; most cases below start from this cart.
    const QString two = u"[["_s + p2 + u", '00', 2]]"_s;
    struct TCase
    {
        // Names the case in the failure output and has no part in the check.
        const char *what;
        QString expression;
        // The expected JSON without the outer brackets, or null when the value is checked
        // separately after the loop.
        const char *expected;
    };
    // With tax included in the prices, 20 is 18.43 net of 8.5 %. California adds 7.25 % to the
    // unrounded net for 19.77, and France pays 36.87 for two, so rounding comes after multiplying.
    // Delivery is taxed too: 8.5 % of 45 is 3.83. In "US,CA:10,FR:20/DE:5" the US takes the 10
    // that follows. With a maximum of 3 and two red units in the cart, room() gives 1 for the blue
    // line although it already holds that unit. Cases that change the shop's data put it back in a
    // finally.
    const QList<TCase> cases = {
        {"the sales tax of each zone; the state's entry wins over its country's",
         u"withCart(%1, {}, () => [{country: 'US'}, {country: 'US', state: 'CA'}, "
         u"{country: 'CA'}, {country: 'FR'}].map((s) => QXSC.order(s).taxes.map((t) => "
         u"t.amount)))"_s.arg(two),
         "[[3.4],[2.9],[2],[]]"},
        {"prices with the shop's tax in them: net of it, then the customer's own",
         u"withCart(%1, {SC_TTCMODE_ENABLED: true}, () => [{country: 'US'}, {country: 'US', "
         u"state: 'CA'}, {country: 'FR'}].map((s) => { const o = QXSC.order(s); return "
         u"[o.lines[0].unit, o.total, o.taxes.map((t) => t.amount)]; }))"_s.arg(two),
         "[[20,40,[3.13]],[19.77,39.54,[2.67]],[18.43,36.87,[]]]"},
        {"a percent, a fixed and a quantity coupon, typed in any case",
         u"[withCart(%1, {}, () => QXSC.order({cpn: 'SPRING'}).rebates[0].amount), "
         u"withCart(%1, {}, () => QXSC.order({cpn: 'tenoff'}).rebates[0].amount), "
         u"withCart([[%2, '00', 4]], {}, () => QXSC.order({cpn: 'Pr3Free'}).rebates[0].amount)]"_s
             .arg(two, p3),
         "[6,10,60]"},
        {"an expired coupon and one below its minimum",
         u"[withCart(%1, {}, () => QXSC.order({cpn: 'old'})), withCart([[%2, '00', 1]], {}, () => "
         u"QXSC.order({cpn: 'spring'}))].map((o) => [o.rebates.length, o.couponError])"_s.arg(two,
                                                                                              p1),
         "[[0,\"Error\"],[0,\"The minimum amount of an order is $20.00.\"]]"},
        {"the zone's delivery price and its tax without the automatic free delivery",
         u"withCart(%1, {SC_REB_GLOBAL_ENABLED: false}, () => { const o = QXSC.order({country: "
         u"'US', dm: 'post1', dz: 0}); return [o.shipping.price, o.taxes[0].amount, o.total]; })"_s
             .arg(two),
         "[5,3.83,48.83]"},
        {"the order's limit clamps an addition and refuses the next",
         u"withCart([], {SC_MAXQTE: 3}, () => [QXSC.cart.add(%1, '00', 5), QXSC.cart.add(%2, "
         u"'00', 1), QXSC.cart.add(%1, '00', 'junk'), QXSC.cart.count()])"_s.arg(p1, p2),
         "[{\"error\":\"Your cart cannot hold more than 3 items.\",\"ok\":true,\"qty\":3},"
         "{\"error\":\"Your cart cannot hold more than 3 items.\",\"ok\":false,\"qty\":0},"
         "{\"error\":\"Your cart cannot hold more than 3 items.\",\"ok\":false,\"qty\":0},3]"},
        {"the header's counter reads the cart text, separators in a key included",
         u"withCart([[%1, '00', 2], [%2, 'b)=:', 3]], {}, () => { ucc(); return [counted, "
         u"stored[QXSC_CART.SC_STORAGE_UID + '-cart'], QXSC.cart.lines().length]; })"_s.arg(p1, p5),
         nullptr},
        {"a mode refused by the minimum and the maximum of its amount table",
         u"withCart(%1, {}, () => { const zone = QXSC_DATA.SC_DELMODES[0][3][0]; const saved = "
         u"zone[1]; try { zone[1] = '(100?50)10'; const low = QXSC.order({country: 'US', dm: "
         u"'post1'}).errors; zone[1] = '(30)10'; return [low, QXSC.order({country: 'US'}).errors, "
         u"QXSC.delivery({country: 'US'}).length]; } finally { zone[1] = saved; } })"_s.arg(two),
         "[[\"This delivery mode requires orders of at least $50.00.\"],"
         "[\"This delivery mode accepts orders of $30.00 at most.\"],0]"},
        {"the payment modes of a country", u"QXSC.paymodes({country: 'US'}).length"_s, "2"},
        {"the real-time stock of a product and of its variants",
         u"[QXSC.variant(%1, '00').stock, QXSC.variant(%1, '01').stock, "
         u"QXSC.product(%1).stock]"_s.arg(Json(puid(u"pr4"_s)).mid(1).chopped(1)),
         "[7,3,3]"},
        {"entries of a zone group without a value of their own take the group's next value",
         u"withCart(%1, {}, () => { const tax = QXSC_DATA.SC_TAXES[0]; const saved = tax[1]; try { "
         u"tax[1] = 'US,CA:10,FR:20/DE:5'; return ['US', 'CA', 'FR', 'DE'].map((c) => "
         u"QXSC.order({country: c}).taxes.map((t) => t.amount)); } finally { tax[1] = saved; } })"_s
             .arg(two),
         "[[4],[4],[8],[2]]"},
        {"shipping coupons take their own kind off a delivery of 5",
         u"withCart(%1, {SC_REB_GLOBAL_ENABLED: false}, () => ['ship1', 'shiphalf', 'ship9'].map("
         u"(c) => QXSC.order({country: 'US', dm: 'post1', dz: 0, cpn: c}).shipping.price))"_s.arg(
             two),
         "[4,2.5,0]"},
        {"a product's maximum counts the lines of all its variants",
         u"withCart([], {}, () => { const r = QXSC.productRow(%1); const saved = r[11]; try { "
         u"r[11] = 3; return [QXSC.cart.add(%1, '00', 2).qty, QXSC.cart.add(%1, 'b)=:', 2).qty, "
         u"QXSC.cart.room(%1, 'b)=:'), QXSC.cart.count(), QXSC.cart.add(%1, 'b)=:', 1)]; } "
         u"finally { r[11] = saved; } })"_s.arg(p5),
         "[2,1,1,3,{\"error\":\"This product cannot be ordered more than 3 times.\","
         "\"ok\":false,\"qty\":0}]"},
    };
    QStringList expressions;
    for (const TCase &c : cases)
        expressions << c.expression;
    // The site is built once and the expressions are evaluated over the same script, so the cases
    // share the altered shop.
    const QJsonArray got = nodeValues(expressions);
    ASSERT_EQ(got.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases.at(i).what);
        if (cases.at(i).expected) {
            // Json() puts the value in an array, so the expected text gets the same brackets.
            EXPECT_EQ(Json(got.at(i)), u"["_s + QString::fromUtf8(cases.at(i).expected) + u"]"_s);
        }
    }
    // A line is stored as id, colon, key, equals sign, quantity and closing bracket. The key
    // "b)=:" holds these very signs and is therefore percent-encoded as "b%29%3D%3A", which keeps
    // the text unambiguous for the counter.
    const QString cart = puid(u"pr1"_s) + u":00=2)"_s + puid(u"pr5"_s) + u":b%29%3D%3A=3)"_s;
    // Index 6 is the case of the header's counter, the one without an expected text; a case
    // inserted before it shifts this number. The counter adds up 2 and 3 to 5, and the cart reads
    // back as two lines.
    EXPECT_EQ(Json(got.at(6)), Json(QJsonArray({5, cart, 2})));
}

// With the shop scripts not obfuscated ([General] "SCObf" off) the build writes the readable
// templates: they behave as the obfuscated ones.
TEST_F(ShopFlowsTest, ReadableScripts_AddToTheCartAndWorkOutTheOrderAlike)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    // Must be set before the flow, as the build consults it when writing the scripts.
    settings.WriteBool(u"General"_s, u"SCObf"_s, false);
    // The settings outlive this test, so the key is deleted however the test ends and later tests
    // get the default again.
    const auto restore = qScopeGuard([&] { settings.DeleteKey(u"General"_s, u"SCObf"_s); });
    richerShop();
    // The fetched shop.js has to contain the function's readable name. Without that check the test
    // would also pass if the setting had no effect and the usual scripts were served.
    const QJsonObject r = flow(uR"JS(
const readable = (await (await fetch(base + "_qxsc/shop.js")).text()).includes("function productBlock(");
await h.goto(vars.shop);
await page.click(block(vars.p2) + ' input[value="01"]');
await setQty(vars.p2, 2);
await page.click(block(vars.p2) + " .qxsc-add");
const o = await page.evaluate(() => QXSC.order({ country: "US", cpn: "Spring" }));
return { readable, count: await count(), rebate: o.rebates[0].amount, total: o.total,
  rate: await page.evaluate(() => QXSC.rate("(100:2?5)10", 150)) };
)JS"_s);
    // Two blue units make 50, the coupon takes 15 % or 7.50 off, and 42.50 with 8.5 % tax is
    // 46.1125, rounded to 46.11. The rate is 10 + 50 × 2 = 110, the same as in the node test.
    EXPECT_EQ(Json(r), Json(QJsonObject({{u"readable"_s, true},
                                         {u"count"_s, u"2"_s},
                                         {u"rebate"_s, 7.5},
                                         {u"total"_s, 46.11},
                                         {u"rate"_s, 110}})));
}

} // namespace uqxShopFlows_test
