/*
 * Runs SaveShopcartData over small site documents built in each test and checks what it writes:
 * the checkout, cart, shop data and search scripts, plus the coupon salt and rows it leaves in the
 * run object. The fixture puts script templates full of placeholders in place, a test opens a
 * site, changes its settings and messages, and build() then generates and reads the files back.
 * Results are compared either as whole text or by letting node evaluate the script and return its
 * values. The order matters: the site must be open before settings or messages are written, and
 * both must be done before build(). Tests that loop over cases drop the site after each one, so
 * the next case opens its own document.
 */
#include "generator/site/uqxShopcartData.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxShopTaxes.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/CartFixture.h"
#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/NodeScript.h"
#include "support/TextTranslator.h"
#include "support/ZanvoTest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QScopeGuard>

#include <functional>

namespace uqxShopcartData_test {

using namespace Qt::StringLiterals;

namespace {

// The coupon salt of the fixture's unique id: it names every coupon digest of a published site,
// so it must never change.
const QString Salt = u"VeVs8x"_s;

// Each placeholder stands where a whole literal stands; the step list and the "back" action are
// there twice, the second time where a replacement would show.
const QString CheckoutTemplate = uR"JS(var inactive = %CO_STEPPER_COLOR_INACTIVE%;
var completed = %CO_STEPPER_COLOR%;
var useAccounts = %CO_USE_ACCOUNTS%;
var accountPage = %CO_ACCOUNT_PAGE%;
var useLog = %CO_USE_LOG%;
var logIn = %CO_STR_ACCOUNT_LOGIN%;
var signUp = %CO_STR_CREATE_ACCOUNT%;
var rebateHint = %CO_STR_REBATE_LOGIN_HINT%;
var loginHint = %CO_STR_LOGIN_HINT%;
var CO_STEPID_SHOPCART = 1, CO_STEPID_CUSTINFO = 2, CO_STEPID_DELMODE = 3, CO_STEPID_PAYMODE = 4,
    CO_STEPID_VALIDATE = 5;
var steps = [
%CO_STEPS%];
var stepsAgain = "%CO_STEPS%";
var next = %CO_STR_NEXT%;
var previous = %CO_STR_RETURN%;
var validate = %CO_STR_VALIDATE%;
var backToShop = %CO_STR_BACKTOSHOP%;
var checkoutPage = %CO_URL_CHECKOUT%;
function goBack() { javascript:history.go(-1); }
function goBackAgain() { javascript:history.go(-1); })JS"_s;

// Every placeholder of the cart script once, but those replaced everywhere (two or three
// times) and one message whose second place stays.
const QString CartTemplate = uR"JS(var puidLen = %PUID_LEN%, puidLen2 = %PUID_LEN%;
var lang = %SC_LANG%;
var dateFormat = %SC_VENDOR_DATE_FORMAT%;
var country = %SC_SHOP_COUNTRY%;
var useCountries = %SC_USE_COUNTRIES%;
var currDec = %SC_LOCAL_CURRDEC%;
var utcOffset = %SC_SHOP_UTC_OFFSET%;
function goBack() { javascript:history.go(-1); }
var currFormat = %SC_LOCAL_CURRFORMAT%;
var weightDec = %SC_LOCAL_WEIGHTDEC%;
var weightFormat = %SC_LOCAL_WEIGHTFORMAT%;
var decimalSep = %SC_LOCAL_DECIMALSEP%;
var weightsInDM = %SC_SHOW_WPRODS_IN_DM%;
var ttc = %SC_TTCMODE_ENABLED%;
var hideTaxFoot = %SC_TTCMODE_HIDETAXFOOT%;
var delModes = %SC_DELMODE_ENABLED%;
var payModes = %SC_PAYMODE_ENABLED%;
var spinDelete = %SC_ALLOW_SPIN_PDELETE%;
var shipCostByLine = %SC_SHOW_PSHIPCST_BYLINE%;
var maxQty = [%SC_MAXQTE%, %SC_MAXQTE%, %SC_MAXQTE%];
var minAmount = %SC_MINAMOUNT%;
var maxAmount = %SC_MAXAMOUNT%;
var minWeight = %SC_MINWEIGHT%;
var maxWeight = %SC_MAXWEIGHT%;
var references = %SC_DISPLAY_REFERENCES%;
var rebates = %SC_REBATES_ENABLED%;
var globalRebates = %SC_REB_GLOBAL_ENABLED%;
var coupons = %SC_REB_COUPONS_ENABLED%;
var couponMaxLength = %SC_CPN_MAXL%;
var storage = %SC_STORAGE_UID%;
var uon = %SC_SC1_UON%;
var sendMails = %SC_SEND_MAILS%;
var localPreview = %SC_LOCAL_PREVIEW%;
var stockAvail = %SC_DISPLAYSTOCKAVAIL%;
var centerPrice = %SC_CENTERPRICEINFO%;
var singleProduct = %SC_SINGLE_PRODUCT_MODE%;
var STR_SC_EMPTY = %STR_SC_EMPTY%, emptyAgain = "%STR_SC_EMPTY%";
var STR_PREF_COL = %STR_PREF_COL%;
var STR_PLBL_COL = %STR_PLBL_COL%;
var STR_PPRICEHT_COL = %STR_PPRICEHT_COL%;
var STR_PPRICETTC_COL = %STR_PPRICETTC_COL%;
var STR_PQTE_COL = %STR_PQTE_COL%;
var STR_PPRICEHTTOT_COL = %STR_PPRICEHTTOT_COL%;
var STR_PPRICETTCTOT_COL = %STR_PPRICETTCTOT_COL%;
var STR_PSTOCK_COL = %STR_PSTOCK_COL%;
var STR_PSTOCK_OK = %STR_PSTOCK_OK%;
var IMG_PSTOCK_OK = %IMG_PSTOCK_OK%;
var IMG_PSTOCK_KO = %IMG_PSTOCK_KO%;
var STR_PSTOCK_KO = %STR_PSTOCK_KO%;
var STR_SCTOTAL = %STR_SCTOTAL%;
var STR_TOTALTTC = %STR_TOTALTTC%;
var STR_TOTALHT = %STR_TOTALHT%;
var STR_SUBTOTAL = %STR_SUBTOTAL%;
var STR_EX_DM = %STR_EX_DM%;
var STR_EX_TAXDM = %STR_EX_TAXDM%;
var STR_TAXINC_PREFIX = %STR_TAXINC_PREFIX%;
var STR_BLTAXINC_PREFIX = %STR_BLTAXINC_PREFIX%;
var STR_BLTAXEX_PREFIX = %STR_BLTAXEX_PREFIX%;
var STR_PREF_PM = %STR_PREF_PM%;
var STR_PREF_DM = %STR_PREF_DM%;
var STR_REB_COLOR = %STR_REB_COLOR%;
var STR_ALERT_COLOR = %STR_ALERT_COLOR%;
var STR_REB_BYLINELBL = %STR_REB_BYLINELBL%;
var STR_DM_COUNTRY = %STR_DM_COUNTRY%;
var STR_DM_STATE = %STR_DM_STATE%;
var STR_DM_MODE = %STR_DM_MODE%;
var STR_DM_ADDR = %STR_DM_ADDR%;
var STR_PM_MODE = %STR_PM_MODE%;
var STR_DM_1PROD = %STR_DM_1PROD%;
var STR_DM_NPRODS = %STR_DM_NPRODS%;
var STR_DM_OFFERED = %STR_DM_OFFERED%;
var STR_DM_ERROR = %STR_DM_ERROR%;
var STR_CP_ENTER = %STR_CP_ENTER%;
var STR_PSHIPSUP_LBL = %STR_PSHIPSUP_LBL%;
var STR_PCNTEX_KO = %STR_PCNTEX_KO%;
var STR_PCONFIRMDEL = %STR_PCONFIRMDEL%;
var SC_ADDITEM_NOTIFY = %SC_ADDITEM_NOTIFY%;
var STR_PCONFIRMADD = %STR_PCONFIRMADD%;
var STR_PCONFIRMADDEX = %STR_PCONFIRMADDEX%;
var addItemDisplay = %SC_ADDITEM_DISPLAY%;
var alertTimeout = %SC_ALERT_TIMEOUT%;
var STR_ERR_MAXQTE = %STR_ERR_MAXQTE%;
var STR_ERR_ITEMMAXQTE = %STR_ERR_ITEMMAXQTE%;
var STR_ERR_ITEMABOVEMAXQTE = %STR_ERR_ITEMABOVEMAXQTE%;
var STR_ERR_MINAMOUNT = %STR_ERR_MINAMOUNT%;
var STR_ERR_MAXAMOUNT = %STR_ERR_MAXAMOUNT%;
var STR_ERR_MINWEIGHT = %STR_ERR_MINWEIGHT%;
var STR_ERR_MAXWEIGHT = %STR_ERR_MAXWEIGHT%;
var STR_ERR_NODM = %STR_ERR_NODM%, STR_ERR_NODM2 = %STR_ERR_NODM%;
var STR_ERR_NOPM = %STR_ERR_NOPM%;
var STR_ERR_STOCK = %STR_ERR_STOCK%;
var STR_ERR_WMAX = %STR_ERR_WMAX%;
var STR_ERR_AMAX = %STR_ERR_AMAX%;
var STR_ERR_QMAX = %STR_ERR_QMAX%;
var STR_ERR_WMIN = %STR_ERR_WMIN%;
var STR_ERR_AMIN = %STR_ERR_AMIN%;
var STR_ERR_QMIN = %STR_ERR_QMIN%;
var STR_ERR_INSC = %STR_ERR_INSC%;
var couponsSensitive = %SC_REB_COUPONS_SENS%;
var STR_REB_CPNLBL = %STR_REB_CPNLBL%;
var couponSalt = %SC_REB_COUPONS_SALT%;
var productLinks = %SC_SHOW_PRODUCT_LINKS%;
var stockLimited = %SC_RTSTOCK_LIMITED%;
)JS"_s;

// The shop data script: the stock-state names first, then every placeholder where a whole list
// or literal stands; the products a second time where a replacement would show.
const QString DataTemplate =
    uR"JS(var STS_OK = "ok", STS_LTD = "ltd", STS_OUT_1 = "out1", STS_OUT_2 = "out2",
    STS_OUT_3 = "out3", STS_OUT_4 = "out4", STS_OUT_DEF = "outdef";
var orgName = %PM_ORG_NAME%;
var orgContact = %PM_ORG_CONTACT%;
var orgAddress = %PM_ORG_ADDRESS%;
var orgWebsite = %PM_ORG_WEBSITE%;
var coupons = [
%SC_REBATES%];
var stockStates = [
%SC_STOCK_STATES%];
var limitedMin = %STS_LTD_MIN%;
var countries = [%SC_COUNTRIES%];
var taxes = [
%SC_TAXES%];
var delModes = [
%SC_DELMODES%];
var payModes = [
%SC_PAYMODES%];
var products = [%SC_PRODUCTS%];
var subProducts = [%SC_SUBPRODUCTS%];
var productsAgain = "%SC_PRODUCTS%";)JS"_s;

// The search script's placeholders that hold one value each, as "s.NAME = %NAME%;".
const QStringList SearchPlaceholders = {
    u"STR_SEARCH_QUERY_MSG"_s,
    u"STR_NEW_SEARCH"_s,
    u"LBL_PRODUCT"_s,
    u"LBL_MINPRICE"_s,
    u"LBL_MAXPRICE"_s,
    u"LBL_PRICEORDER"_s,
    u"LBL_SORT_PRICE_UP"_s,
    u"LBL_SORT_PRICE_DOWN"_s,
    u"LBL_SORT_NONE"_s,
    u"LBL_SEARCHIN"_s,
    u"LBL_ALLCATALOGUES"_s,
    u"LBL_PICTURE"_s,
    u"STR_NO_RESULT"_s,
    u"STR_SEARCH_BUTTON"_s,
    u"LBL_QUERY_RESULT"_s,
    u"LBL_ITREFERENCE"_s,
    u"LBL_ITPRICE"_s,
    u"LBL_PRICEERROR"_s,
    u"LBL_CURRENCY"_s,
    u"MIN_WORD_LEN"_s,
    u"BOLD_LINKS"_s,
    u"ALLWORDSONLY"_s,
    u"SHOWREFERENCES"_s,
    u"MIN_PRICE"_s,
    u"MAX_PRICE"_s,
    u"SE_SEARCHCAT"_s,
    u"SE_SEARCHCAT_ALL"_s,
    u"SE_SORT_NONE"_s,
    u"SE_SORT_PRICE_DOWN"_s,
    u"SE_SORT_PRICE_UP"_s,
    u"SE_SORT"_s,
    u"SE_CATALOG_DISPLAY_STYLE"_s,
    u"SE_USE_CART"_s,
    u"SE_MAX_RESULT"_s,
    u"SE_IMG_SIZE"_s,
    u"FBPIXEL_EVENT_ACTIVATED"_s,
    u"GA_EVENT_ACTIVATED"_s,
    u"SE_SORTCOMPARE"_s,
};

// The search script: its values, the catalogue list where a list stands and a second time in a
// comment, and the products; non-ASCII text to show the template is read as UTF-8.
QString SearchTemplate()
{
    // The text uses CR LF itself, unlike the raw-string templates above, whose line breaks are
    // plain LF in the source.
    QString text = u"var s = {}; // Suche \u00fcber alles\r\n"_s;
    // One line per name, so SE_SORT gives "s.SE_SORT = %SE_SORT%;". SearchScript_Golden builds its
    // expected lines from the same list by index, so a name added or moved here needs the same
    // change in the values there.
    for (const QString &name : SearchPlaceholders)
        text += u"s."_s + name + u" = %"_s + name + u"%;\r\n"_s;
    // The catalogue placeholder stands twice on purpose: when the list is empty only the first
    // place is filled in, which SearchScript_CataloguesAndSearchTypes relies on. The final CR LF
    // is dropped when the template is read, so expected texts end right after "];".
    return text + u"var catalogs = [%SE_CATALOGS%];\r\n// catalogues: %SE_CATALOGS%\r\n"
                  u"var products = [\r\n%SE_PRODUCTS%];\r\n"_s;
}

// The site messages of both scripts.
const QStringList MessageKeys = {
    u"Shopcart Order Step title"_s,
    u"Cart content introduction label"_s,
    u"Shopcart Customer Step title"_s,
    u"Shopcart Customer introduction message"_s,
    u"Shopcart Shipment Step title"_s,
    u"Shopcart Shipment introduction message"_s,
    u"Shopcart Payment Step title"_s,
    u"Shopcart Payment introduction message"_s,
    u"Shopcart Confirmation Step title"_s,
    u"Shopcart Confirmation introduction message"_s,
    u"Log in link"_s,
    u"Sign up link"_s,
    u"Personal code log in hint"_s,
    u"Checkout account hint"_s,
    u"Shopcart next step button"_s,
    u"Shopcart previous step button"_s,
    u"Shopcart order validate step button"_s,
    u"Shopcart return to e-shop button"_s,
    u"Empty shopcart message"_s,
    u"Order item header : reference"_s,
    u"Order item header : name"_s,
    u"Order item header : unitary price without VAT"_s,
    u"Order item header : unitary price with VAT"_s,
    u"Order item header : quantity"_s,
    u"Order item header : total price without VAT"_s,
    u"Order item header : total price with VAT"_s,
    u"Order item header : Availability"_s,
    u"Order item in stock label"_s,
    u"Item unavailable"_s,
    u"Shopcart items total price label"_s,
    u"Order total with VAT label"_s,
    u"Order total without VAT label"_s,
    u"Subtotal order label"_s,
    u"Shipping price excluded label"_s,
    u"VAT and shipping prices excluded label"_s,
    u"Total order taxes included label"_s,
    u"Item order taxes included label"_s,
    u"Item order taxes excluded label"_s,
    u"Shopcart order payment label"_s,
    u"Shipping order label"_s,
    u"Item order rebate label"_s,
    u"Customer country prompt"_s,
    u"Customer state prompt"_s,
    u"Delivery mode label"_s,
    u"Shipping address label"_s,
    u"Payment mode label"_s,
    u"One delivered item message"_s,
    u"Several delivered item message"_s,
    u"Free delivery message"_s,
    u"Not applicable symbol"_s,
    u"Message to enter the rebate code"_s,
    u"Additional shipping price message"_s,
    u"Item not delivered to a specific country alert"_s,
    u"Shopcart item removal confirmation"_s,
    u"Shopcart item added alert"_s,
    u"Shopcart item added with checkout confirmation"_s,
    u"Shopcart full alert"_s,
    u"Maximum item quantity alert"_s,
    u"Above maximum item quantity alert"_s,
    u"Shopcart minimum order amount alert"_s,
    u"Shopcart maximum order amount alert"_s,
    u"Shopcart minimum order weight alert"_s,
    u"Shopcart maximum order weight alert"_s,
    u"Shopcart order not delivered to a specific country alert"_s,
    u"No payment accepted for a specific country alert"_s,
    u"Shopcart with unavailable items alert"_s,
    u"Order weight greater than delivery mode max weight alert"_s,
    u"Order amount greater than delivery mode max amount alert"_s,
    u"Order quantity greater than delivery mode max quantity alert"_s,
    u"Alert of orders below the minimum weight of the delivery method"_s,
    u"Alert of orders below the minimum amount of the delivery method"_s,
    u"Alert of orders below the minimum quantity of the delivery method"_s,
    u"Shopcart error label"_s,
    u"Coupon name and label"_s,
    u"Stock status: In stock"_s,
    u"Stock status: Limited quantity"_s,
    u"Stock status: 7 days"_s,
    u"Stock status: 7 to 15 days"_s,
    u"Stock status: 15 days or more"_s,
    u"Stock status: Unknown delay"_s,
    u"Stock status: Out of stock"_s,
    u"Search engine result message"_s,
    u"Search engine new search text"_s,
    u"Search engine minimum price label"_s,
    u"Search engine maximum price label"_s,
    u"Search engine catalog sort label"_s,
    u"Search engine increasing price option"_s,
    u"Search engine decreasing price option"_s,
    u"Search engine no price sort option"_s,
    u"Search engine catalog filter label"_s,
    u"Search engine all catalogs option"_s,
    u"Search engine picture label"_s,
    u"Search engine no result found"_s,
    u"Search engine button text"_s,
    u"Search engine found message"_s,
    u"Product price label"_s,
    u"Price error message"_s,
};

// The variables of the cart template that hold a site message.
const QStringList CartMessageVariables = {
    u"STR_SC_EMPTY"_s,        u"STR_PREF_COL"_s,
    u"STR_PLBL_COL"_s,        u"STR_PPRICEHT_COL"_s,
    u"STR_PPRICETTC_COL"_s,   u"STR_PQTE_COL"_s,
    u"STR_PPRICEHTTOT_COL"_s, u"STR_PPRICETTCTOT_COL"_s,
    u"STR_PSTOCK_COL"_s,      u"STR_PSTOCK_OK"_s,
    u"STR_PSTOCK_KO"_s,       u"STR_SCTOTAL"_s,
    u"STR_TOTALTTC"_s,        u"STR_TOTALHT"_s,
    u"STR_SUBTOTAL"_s,        u"STR_EX_DM"_s,
    u"STR_EX_TAXDM"_s,        u"STR_TAXINC_PREFIX"_s,
    u"STR_BLTAXINC_PREFIX"_s, u"STR_BLTAXEX_PREFIX"_s,
    u"STR_PREF_PM"_s,         u"STR_PREF_DM"_s,
    u"STR_REB_BYLINELBL"_s,   u"STR_DM_COUNTRY"_s,
    u"STR_DM_STATE"_s,        u"STR_DM_MODE"_s,
    u"STR_DM_ADDR"_s,         u"STR_PM_MODE"_s,
    u"STR_DM_1PROD"_s,        u"STR_DM_NPRODS"_s,
    u"STR_DM_OFFERED"_s,      u"STR_DM_ERROR"_s,
    u"STR_CP_ENTER"_s,        u"STR_PSHIPSUP_LBL"_s,
    u"STR_PCNTEX_KO"_s,       u"STR_PCONFIRMDEL"_s,
    u"STR_PCONFIRMADD"_s,     u"STR_ERR_MAXQTE"_s,
    u"STR_ERR_ITEMMAXQTE"_s,  u"STR_ERR_ITEMABOVEMAXQTE"_s,
    u"STR_ERR_MINAMOUNT"_s,   u"STR_ERR_MAXAMOUNT"_s,
    u"STR_ERR_MINWEIGHT"_s,   u"STR_ERR_MAXWEIGHT"_s,
    u"STR_ERR_NODM"_s,        u"STR_ERR_NODM2"_s,
    u"STR_ERR_NOPM"_s,        u"STR_ERR_STOCK"_s,
    u"STR_ERR_WMAX"_s,        u"STR_ERR_AMAX"_s,
    u"STR_ERR_QMAX"_s,        u"STR_ERR_WMIN"_s,
    u"STR_ERR_AMIN"_s,        u"STR_ERR_QMIN"_s,
    u"STR_ERR_INSC"_s,        u"STR_REB_CPNLBL"_s,
};

// A text as a script gets it back from its literal: the cart shows CR LF as "<br>".
QString Shown(const QString &text)
{
    // Works on a copy and changes only the CR LF pair: "a\r\nb" gives "a<br>b", while a lone CR or
    // a lone LF stays as it is.
    return QString(text).replace(u"\r\n"_s, u"<br>"_s);
}

// Hashes the UTF-8 bytes and gives 32 lower-case hex digits, the form in which a coupon row holds
// its digest. Callers put the salt in front of the code themselves.
QString Md5(const QString &text)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

// A coupon element of the site document.
QString Coupon(const QString &children)
{
    // The children go in as XML, not as text, so a caller with arbitrary text has to pass it
    // through XmlText first.
    return u"<coupon>"_s + children + u"</coupon>"_s;
}

// What one run of the data scripts wrote and handed on.
struct TDataRun
{
    // The members are filled by position in build(), so their order here and in that return
    // statement must stay the same.
    QString checkout;
    QString cart;
    // Taken from the run object, not from a file; it is empty when the shop's rebates are off.
    QString couponSalt;
    // The bare rows, joined by a comma and CR LF, without the brackets of the array. A test that
    // evaluates them wraps them in "[" and "]" itself.
    QString couponList;
    QString data;
    // Written only for a catalogue search over catalogues with prices; tests about its absence ask
    // cartFileExists instead of looking at this text.
    QString search;
};

} // namespace

// Adds to the cart fixture what the script tests share: the four templates, ways to open a shop
// with coupons or with a catalogue, site messages made from their keys, and the run that returns
// the written scripts.
class ShopcartDataTest : public CartTest
{
protected:
    // Runs before each test, so all of them start from the same four templates. A test that needs
    // more, such as the payment scripts of DataScript_Golden, adds them with putTemplate before
    // its build().
    void SetUp() override
    {
        CartTest::SetUp();
        putTemplate(u"qxsc.checkout.js"_s, CheckoutTemplate);
        putTemplate(u"qxsc.shopcart.js"_s, CartTemplate);
        putTemplate(u"qxsc.data.js"_s, DataTemplate);
        putTemplate(u"qxsc.search2.js"_s, SearchTemplate());
    }

    // The shop site with one catalogue (uid "shop", named name) of these items and topic
    // settings, and more of the site document; a "<general>" first in more adds to the site's.
    void openCatalogue(const QString &items, QString more = {},
                       const QString &general = u"<useprice>1</useprice><usecart>1</usecart>"_s,
                       const QString &name = u"Shop"_s)
    {
        // Stays empty unless more starts with a "<general>" element, so the site document then
        // holds just the fixed general settings.
        QString siteGeneral;
        // The document must have one general element, so the caller's is merged into it instead of
        // following it. This works only when the element is the very first thing in more; further
        // on it would be left where it stands.
        if (more.startsWith(u"<general>"_s)) {
            const qsizetype end = more.indexOf(u"</general>"_s);
            // The 9 is the length of "<general>" and the 10 below that of "</general>". For
            // "<general><a/></general><shopcart/>" the closing tag is found at 13, so mid(9, 4)
            // gives "<a/>" and the rest from 23 on is "<shopcart/>".
            siteGeneral = more.mid(9, end - 9);
            more = more.mid(end + 10);
        }
        // Only the name is escaped here; items, more and general are inserted as XML. The unique
        // id is a constant because the coupon salt belongs to it, and the remote site is what
        // shows up later as the merchant's web address and in published links.
        site = openSite(u"<general><lcid>1033</lcid><uniqueid>"_s + kCartUniqueID +
                        u"</uniqueid><itemcartlinks>0</itemcartlinks>"_s + siteGeneral +
                        u"</general><host><remote_site>www.example.com</remote_site></host>"_s +
                        more + u"<topics><topic uid=\"shop\" type=\"catalogue\"><general><name>"_s +
                        XmlText(name) + u"</name>"_s + general + u"</general><data><items>"_s +
                        items + u"</items></data></topic></topics>"_s);
        // Generated files go to the test's output folder, the same one from which the tests read
        // and check them.
        site->FDirOutput = out();
    }

    // The shop with these coupons and more shop settings, rebates on.
    void openWithCoupons(const QString &coupons, const QString &rebates = QString())
    {
        // The extra settings land inside the rebates element, before the coupons, so
        // "<casesensitive>1</casesensitive>" or "<orderdisplay>0</orderdisplay>" can be passed as
        // it is. The coupons are expected as complete elements made by Coupon().
        openShop(u"<shopcart><rebates><enabled>1</enabled>"_s + rebates + u"<coupons>"_s + coupons +
                 u"</coupons></rebates></shopcart>"_s);
    }

    // The site's own messages of a language: every key of MessageKeys, each value made from its
    // key.
    void writeMessages(const QString &code, const std::function<QString(const QString &)> &value)
    {
        // The file has one "key=value" line per message under a [General] heading, so a value must
        // not contain a line break. With a value function that puts "~" in front, the line reads
        // "Log in link=~Log in link" and a script shows at once which message it received.
        QString catalogue = u"[General]\r\n"_s;
        for (const QString &key : MessageKeys)
            catalogue += key + u'=' + value(key) + u"\r\n"_s;
        // The folder hangs on the open site's data directory, so a site must be open before this
        // is called, and opening another one later means writing the messages again.
        const QString folder = site->FDirData + u"_locales/"_s;
        QDir().mkpath(folder);
        WriteBytes(folder + u"LCSiteMessages-"_s + code + u".txt"_s, catalogue.toUtf8());
        // Comes last, when the new file is already on disk.
        site->SetFMLVars(u"clear"_s, true);
    }

    // Runs the data scripts of a generation in mode and language ("" for the main one).
    TDataRun build(const QString &mode = u"preview"_s, const QString &lang = QString())
    {
        // The generation is made from the site as it stands now; this is why settings and messages
        // have to be in place before build() is called.
        const auto gen = generation(mode);
        // The language is set before the run object is made and before the file suffix is asked
        // for, since both the file names and the texts follow it.
        if (!lang.isEmpty())
            gen->SetLanguage(lang, true);
        // The run object carries results as well as the folder: after SaveShopcartData it holds
        // the coupon salt and rows returned below. The folder is created first so that the scripts
        // have somewhere to go.
        TQxCartRun run(*gen);
        QDir().mkpath(run.Folder);
        SaveShopcartData(run);
        // Empty for the main language and "-de" for German, so the names become qxsc.cart-style
        // names such as qxsc.shopcart.js and qxsc.shopcart-de.js.
        const QString ext = gen->LangExt();
        // Positional initialisation of TDataRun: both coupon members sit between the cart and the
        // data script, exactly as they are declared.
        return {cartFile(u"qxsc.checkout"_s + ext + u".js"_s),
                cartFile(u"qxsc.shopcart"_s + ext + u".js"_s),
                run.CouponSalt,
                run.CouponList,
                cartFile(u"qxsc.data"_s + ext + u".js"_s),
                cartFile(u"qxsc.search2"_s + ext + u".js"_s)};
    }

    // The values of the expressions after the script ran in node.
    static QJsonArray valuesOf(const QString &script, const QStringList &expressions)
    {
        // A failing script is reported with EXPECT because a fatal ASSERT cannot be used in a
        // function that returns a value. The test goes on after a failure, so callers check the
        // size of the returned array with ASSERT before they index into it.
        QString error;
        const QJsonArray values = NodeValues(script, expressions, &error);
        EXPECT_EQ(error, QString()) << script.toStdString();
        return values;
    }
};

// Pins the full text of the checkout script for a plain shop in preview mode. The messages are
// their own keys with "~" in front, which shows that each key lands in its place and that the
// log-in and sign-up links are turned to lower case while the other texts keep their capitals.
TEST_F(ShopcartDataTest, CheckoutScript_Golden)
{
    openShop();
    writeMessages(u"en"_s, [](const QString &key) { return u"~"_s + key; });
    const TDataRun run = build();

    // The introduction is empty: every step ends with an empty notice. The second step list
    // and the second "back" action stay as they were.
    const QString golden = uR"JS(var inactive = "#dedede";
var completed = "#4bb543";
var useAccounts = false;
var accountPage = "javascript:alert('This feature is not available in preview mode. You need to publish your website in order to use it.')";
var useLog = true;
var logIn = "~log in link";
var signUp = "~sign up link";
var rebateHint = "~Personal code log in hint";
var loginHint = "~Checkout account hint";
var CO_STEPID_SHOPCART = 1, CO_STEPID_CUSTINFO = 2, CO_STEPID_DELMODE = 3, CO_STEPID_PAYMODE = 4,
    CO_STEPID_VALIDATE = 5;
var steps = [
[ CO_STEPID_SHOPCART, "~Shopcart Order Step title", "~Cart content introduction label", "" ],
[ CO_STEPID_CUSTINFO, "~Shopcart Customer Step title", "~Shopcart Customer introduction message", "", "" ],
[ CO_STEPID_DELMODE, "~Shopcart Shipment Step title", "~Shopcart Shipment introduction message", "" ],
[ CO_STEPID_PAYMODE, "~Shopcart Payment Step title", "~Shopcart Payment introduction message", "" ],
[ CO_STEPID_VALIDATE, "~Shopcart Confirmation Step title", "~Shopcart Confirmation introduction message", "" ]
];
var stepsAgain = "%CO_STEPS%";
var next = "~Shopcart next step button";
var previous = "~Shopcart previous step button";
var validate = "~Shopcart order validate step button";
var backToShop = "~Shopcart return to e-shop button";
var checkoutPage = "_qxsc/checkout.html";
function goBack() { location.href="shop.html"; }
function goBackAgain() { javascript:history.go(-1); })JS"_s;
    // Templates are read with CR LF line breaks, the last one dropped.
    EXPECT_EQ(QString(run.checkout).replace(u"\r\n"_s, u"\n"_s), golden);
    // Each step row ends with CR LF.
    EXPECT_EQ(run.checkout.count(u"\" ],\r\n["_s), 4);
    // The last row has no comma but still ends its line, so the closing bracket stands on a line
    // of its own; the four breaks counted above are those between the five rows.
    EXPECT_TRUE(run.checkout.contains(u"\" ]\r\n];"_s));
}

// A language other than the main one gets its own pair of files, and its suffix also appears in
// the link to the checkout page. The messages are written for "de" only, so a text with the "de:"
// prefix can come from nowhere but the German catalogue.
TEST_F(ShopcartDataTest, GermanScripts_CarryTheLanguageInTheirNamesAndTexts)
{
    openShop(u"<multilingual><enabled>1</enabled><languages><de><disabled>0</disabled></de>"
             u"</languages></multilingual>"_s);
    writeMessages(u"de"_s, [](const QString &key) { return u"de:"_s + key; });
    const TDataRun run = build(u"preview"_s, u"de"_s);

    EXPECT_TRUE(cartFileExists(u"qxsc.checkout-de.js"_s));
    EXPECT_TRUE(cartFileExists(u"qxsc.shopcart-de.js"_s));
    // The run for German must not write the files of the main language as well.
    EXPECT_FALSE(cartFileExists(u"qxsc.checkout.js"_s));
    EXPECT_FALSE(cartFileExists(u"qxsc.shopcart.js"_s));
    EXPECT_TRUE(run.checkout.contains(u"var checkoutPage = \"_qxsc/checkout-de.html\";"_s));
    EXPECT_TRUE(run.checkout.contains(u"var next = \"de:Shopcart next step button\";"_s));
    EXPECT_TRUE(run.cart.contains(u"var lang = \"de\";"_s));
    EXPECT_TRUE(run.cart.contains(u"var STR_SC_EMPTY = \"de:Empty shopcart message\""_s));
}

// What differs between the modes: the customer-accounts page, the checkout's log, the cart's
// local preview and its e-mails.
TEST_F(ShopcartDataTest, Modes_AccountPageLogPreviewAndMails)
{
    const QString alert =
        u"javascript:alert('This feature is not available in preview mode. You need to publish "
        u"your website in order to use it.')"_s;
    // One generation setting and what the two scripts should then hold. The flags are kept as text
    // because they are compared with the JavaScript words true and false.
    struct TCase
    {
        const char *mode;
        // When set, it decides the accounts page and the e-mails whatever the mode is.
        bool exportTemplate;
        // The address that orders are sent to; an empty one must turn the cart's e-mails off.
        QString orderEmail;
        QString accountPage;
        const char *useLog;
        const char *localPreview;
        const char *sendMails;
    };
    // Read together the rows say: exporting gives the .html accounts page in both modes tried,
    // publishing otherwise gives the .php page, and design and preview give the alert. The log is
    // off in design only, the local preview is off in publish only, and e-mails need an address
    // and no export.
    const TCase cases[] = {
        {"design", false, u"o@example.com"_s, alert, "false", "true", "true"},
        {"preview", false, u"o@example.com"_s, alert, "true", "true", "true"},
        {"publish", false, u"o@example.com"_s, u"_accounts.php"_s, "true", "false", "true"},
        {"publish", false, QString(), u"_accounts.php"_s, "true", "false", "false"},
        {"publish", true, u"o@example.com"_s, u"_accounts.html"_s, "true", "false", "false"},
        {"design", true, u"o@example.com"_s, u"_accounts.html"_s, "false", "true", "false"},
    };
    for (const TCase &c : cases) {
        // Names the case in a failure message, since several rows share the same mode.
        SCOPED_TRACE(std::string(c.mode) + (c.exportTemplate ? " exporting" : "") +
                     (c.orderEmail.isEmpty() ? " without e-mail" : ""));
        openShop(u"<shopcart><order><email>"_s + c.orderEmail + u"</email></order></shopcart>"_s);
        // Set on the new site after openShop, because a flag set earlier would have belonged to
        // the site of the case before.
        site->FGP_ExportTemplate = c.exportTemplate;
        const TDataRun run = build(QLatin1String(c.mode));
        EXPECT_TRUE(run.checkout.contains(u"var accountPage = \""_s + c.accountPage + u"\";"_s));
        EXPECT_TRUE(run.checkout.contains(u"var useLog = "_s + QLatin1String(c.useLog) + u';'));
        EXPECT_TRUE(
            run.cart.contains(u"var localPreview = "_s + QLatin1String(c.localPreview) + u';'));
        EXPECT_TRUE(run.cart.contains(u"var sendMails = "_s + QLatin1String(c.sendMails) + u';'));
        // Drops the site so that the next round opens a fresh document and takes no setting over
        // from this one.
        site.reset();
    }
}

// The alert of the accounts page is a script of its own in an address: every quote of the
// translation becomes a backquote, and the alert shows the translation.
TEST_F(ShopcartDataTest, AccountAlert_ShowsTheTranslationWithBackquotes)
{
    if (!HaveNode()) {
        GTEST_SKIP() << "node is not installed";
    }
    // The translation puts a single quote, double quotes, a backslash and a closing script tag in
    // front of the text. These are the characters that could end the alert's string, the script's
    // literal or a surrounding script element too early.
    SetUITranslator(
        TranslatorOf([](const QString &text) { return u"l'avis \"C:\\x\" </script> "_s + text; }));
    // Puts the translator back however the test ends, also when an ASSERT returns early; otherwise
    // later tests in the same process would see this one's texts.
    const auto untranslated = qScopeGuard([] { SetUITranslator({}); });
    openShop();
    const TDataRun run = build(u"preview"_s);

    // "javascript:alert('" is 18 characters long, so the search from 18 starts just after the
    // opening quote, and the next quote found must be the one in the final "')". The second
    // expression cuts off the 11 characters of "javascript:" and runs the rest with an alert that
    // keeps its message.
    const QJsonArray values = valuesOf(
        run.checkout, {u"accountPage.indexOf(\"'\", 18) == accountPage.length - 2"_s,
                       u"(function () { var shown; var alert = function (m) { shown = m; };"
                       u" eval(accountPage.slice(11)); return shown; })()"_s});
    ASSERT_EQ(values.size(), 2);
    EXPECT_TRUE(values[0].toBool()) << run.checkout.toStdString();
    // The quote has become a backquote, but the backslash in C:\x comes back whole. The text is
    // read twice, once as the script's literal and once as the alert's own string, so a backslash
    // escaped only once would be lost or break the second reading.
    EXPECT_EQ(values[1].toString(),
              u"l`avis \"C:\\x\" </script> This feature is not available in preview mode. You "
              u"need to publish your website in order to use it."_s);
}

// The "back" action of both scripts jumps to the shop's main catalogue page when there is one.
TEST_F(ShopcartDataTest, BackAction_JumpsToTheMainCatalogue)
{
    if (!HaveNode()) {
        GTEST_SKIP() << "node is not installed";
    }
    // A generation mode, the uid stored as main catalogue (empty when none is chosen) and the
    // address that goBack() must then set.
    struct TCase
    {
        const char *mode;
        const char *mainCatalogue;
        QString address;
    };
    // Without a chosen uid the shop's own catalogue is taken. The address depends on the mode:
    // design has a topic marker instead of a file name, and the home page is index.html in preview
    // but the bare site address once published.
    const TCase cases[] = {
        {"preview", "", u"shop.html"_s},
        {"publish", "", u"shop.html"_s},
        {"design", "", u"TOPIC_UID_shop"_s},
        {"preview", "home", u"index.html"_s},
        {"publish", "home", u"http://www.example.com/"_s},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.mainCatalogue);
        openShop(u"<shopcart><main_eshop_uid>"_s + QLatin1String(c.mainCatalogue) +
                 u"</main_eshop_uid></shopcart>"_s);
        const TDataRun run = build(QLatin1String(c.mode));
        for (const QString &script : {run.checkout, run.cart}) {
            // The comma operator calls goBack() first and then yields the address it has just set,
            // so one expression tests the behaviour of the function and not merely its text.
            const QJsonArray values = valuesOf(script, {u"(goBack(), location.href)"_s});
            ASSERT_EQ(values.size(), 1);
            EXPECT_EQ(values[0].toString(), c.address);
        }
        site.reset();
    }
}

// The counterpart of the test above: with no catalogue to jump to, both scripts keep the history
// step that their templates contain.
TEST_F(ShopcartDataTest, BackAction_StaysWithoutAMainCatalogue)
{
    openShop();
    // Switches the cart off on the catalogue "shop", so that it no longer counts as a place to go
    // back to.
    site->FXMLData->FindTag(u"site.topics"_s)
        ->FindAttrTag(u"topic"_s, u"uid"_s, u"shop"_s)
        ->WriteBool(u"general.usecart"_s, false);
    // Checks the precondition first. If a catalogue address were still found, the expectations
    // below would fail for a reason that has nothing to do with the scripts.
    ASSERT_EQ(GetMerchantEShopURL(*generation(u"preview"_s)), QString());
    const TDataRun run = build();

    EXPECT_TRUE(run.checkout.contains(u"function goBack() { javascript:history.go(-1); }"_s));
    EXPECT_TRUE(run.cart.contains(u"function goBack() { javascript:history.go(-1); }"_s));
}

// Stored texts reach both scripts as literals and come back as they were typed: the
// introduction, the colours, the formats, the store's country, the site messages and the
// coupons. Besides the hostile values, texts that hold a placeholder or the "back" action
// stay texts.
TEST_F(ShopcartDataTest, StoredTexts_ComeBackUnchanged)
{
    if (!HaveNode()) {
        GTEST_SKIP() << "node is not installed";
    }
    // The two values added here aim at the replacing itself: a stored text that looks like a
    // placeholder, or like the "back" action, must not be replaced in turn when a later
    // placeholder is filled in.
    QList<HostileValue> values = HostileValues();
    values.append({"back action", u"<a href=\"javascript:history.go(-1)\">back</a>"_s});
    values.append({"placeholders", u"%CO_STR_NEXT% %STR_SC_EMPTY% %SC_MAXQTE% %PUID_LEN%"_s});
    for (const HostileValue &value : std::as_const(values)) {
        SCOPED_TRACE(value.what);
        const QString h = value.value;
        const QString xml = XmlText(h);
        // The same value serves as code, label and scope of the coupon, escaped because it goes
        // into the document as XML. The setters below take the raw text instead.
        openWithCoupons(Coupon(u"<codename>"_s + xml + u"</codename><label>"_s + xml +
                               u"</label><scope>"_s + xml + u"</scope>"_s));
        site->SetOrderFormIntro(h);
        site->SetSC_InactiveStepColor(h);
        site->SetSC_CompletedStepColor(h);
        site->SetSiteCurrencyString(h);
        // With "before" the expected price format is the currency followed by {P}; the weight unit
        // has no such choice in this test and is expected after {W}.
        site->SetSiteCurrencyFormat(u"before"_s);
        site->SetWeightUnitString(h);
        site->SetSiteDecimalSeparator(h);
        site->SetUserDateFormat(h);
        site->SetSC_StoreCnt(h);
        site->SetSC_StoreSta(h);
        // A catalogue holds a message on one line.
        const QString message = QString(h).replace(u'\r', u' ').replace(u'\n', u' ');
        // All messages get the same value, so a single comparison serves for each variable that
        // holds a message.
        writeMessages(u"en"_s, [&](const QString &) { return message; });
        const TDataRun run = build();
        // The site document keeps line breaks as CR LF: the texts as the site reads them back.
        const QString stored = Shown(site->OrderFormIntro());
        // Read from the label, although the digest below is made from the code: both were stored
        // from the same text, so one reading stands for code, label and scope.
        const QString storedCoupon =
            site->FXMLData->ReadString(u"site.shopcart.rebates.coupons.coupon.label"_s);

        // What the introduction looks like as the last cell of a step row. With an empty
        // introduction that cell is an empty string, as CheckoutScript_Golden shows.
        const QString notice = u"<div class=\"row-fluid\"><div class=\"span12\" "
                               u"style=\"text-align:center;margin-bottom:8px;\">"_s +
                               stored + u"</div></div>"_s;
        // Both scripts and the coupon rows run together: their names do not meet.
        QStringList expressions = {
            u"inactive"_s,   u"completed"_s, u"steps"_s,      u"next"_s,         u"backToShop"_s,
            u"rebateHint"_s, u"logIn"_s,     u"currFormat"_s, u"weightFormat"_s, u"decimalSep"_s,
            u"dateFormat"_s, u"country"_s,   u"maxQty"_s,     u"couponSalt"_s,   u"couponRows"_s};
        // Remembers where the message variables begin: the 15 expressions before them are checked
        // one by one by index, the rest in a loop. An expression added in front shifts the indexes
        // used below.
        const qsizetype firstMessage = expressions.size();
        expressions += CartMessageVariables;
        // The rows are closed with "];" here because the run returns them without brackets.
        // Evaluating everything together needs one node call per value instead of three.
        const QJsonArray got =
            valuesOf(run.checkout + u"\r\n"_s + run.cart + u"\r\nvar couponRows = [\r\n"_s +
                         run.couponList + u"];"_s,
                     expressions);
        ASSERT_EQ(got.size(), expressions.size());
        EXPECT_EQ(got[0].toString(), stored);
        EXPECT_EQ(got[1].toString(), stored);
        const QJsonArray steps = got[2].toArray();
        ASSERT_EQ(steps.size(), 5);
        for (const QJsonValue &row : steps) {
            const QJsonArray step = row.toArray();
            EXPECT_EQ(step[1].toString(), message);
            EXPECT_EQ(step[2].toString(), message);
            EXPECT_EQ(step.last().toString(), notice);
        }
        EXPECT_EQ(got[3].toString(), message);
        EXPECT_EQ(got[4].toString(), message);
        EXPECT_EQ(got[5].toString(), message);
        // The log-in link is the one message here that is expected in lower case.
        EXPECT_EQ(got[6].toString(), message.toLower());
        EXPECT_EQ(got[7].toString(), stored + u"{P}"_s);
        EXPECT_EQ(got[8].toString(), u"{W}"_s + stored);
        EXPECT_EQ(got[9].toString(), stored);
        EXPECT_EQ(got[10].toString(), stored);
        // The store's country and state are joined without a separator, so the value appears twice
        // in a row; in CartScript_Golden "US" and "CA" give "USCA".
        EXPECT_EQ(got[11].toString(), stored + stored);
        // The shop sets no limit, so the default of 50 appears in all three places, even when the
        // stored texts themselves contain %SC_MAXQTE%.
        EXPECT_EQ(got[12].toArray(), QJsonArray({50, 50, 50}));
        EXPECT_EQ(got[13].toString(), run.couponSalt);
        const QJsonArray couponRows = got[14].toArray();
        ASSERT_EQ(couponRows.size(), 1);
        // The digest is made from the text as stored, in upper case because coupons are not
        // case-sensitive by default, while label and scope are compared as the script shows them,
        // with "<br>" for CR LF. No type, value or dates were given, hence "fixed", two zeros and
        // empty strings.
        EXPECT_EQ(
            couponRows[0].toArray(),
            QJsonArray({Md5(run.couponSalt + storedCoupon.toUpper()), Shown(storedCoupon),
                        Shown(storedCoupon), u"fixed"_s, 0, 0, QString(), QString(), QString()}));
        // STR_PCONFIRMADDEX is not among these variables, because the cart fills in just one of
        // its two add-to-cart texts; CartNotification covers that choice.
        for (qsizetype i = firstMessage; i < got.size(); ++i)
            EXPECT_EQ(got[i].toString(), message) << expressions[i].toStdString();
        site.reset();
    }
}

// Pins the whole cart script for a shop whose settings mostly differ from the defaults, so that a
// value put into the wrong variable shows up as a difference.
TEST_F(ShopcartDataTest, CartScript_Golden)
{
    openWithCoupons(Coupon(u"<codename>Save10</codename><label>Ten off</label>"
                           u"<scope>all</scope><value>10</value>"_s));
    const QString general = u"site.general."_s;
    // These settings are written straight into the document, where the spaces matter: " €" after
    // the price gives "{P} €", and " kg" gives "{W} kg".
    site->FXMLData->WriteString(general + u"currencystring"_s, u" \u20ac"_s);
    site->FXMLData->WriteString(general + u"currencyformat"_s, u"after"_s);
    site->FXMLData->WriteString(general + u"decimalseparator"_s, u","_s);
    site->FXMLData->WriteInteger(general + u"currencydecimals"_s, 2);
    site->FXMLData->WriteString(general + u"weightunitstring"_s, u" kg"_s);
    site->FXMLData->WriteInteger(general + u"weightdecimals"_s, 1);
    site->FXMLData->WriteString(general + u"userdateformat"_s, u"dd/mm/yyyy"_s);
    site->SetSC_StoreCnt(u"US"_s);
    site->SetSC_StoreSta(u"CA"_s);
    site->SetSC_MaxItemPerOrder(12);
    // The four limits are typed texts that must become JavaScript numbers: "10,50" gives 10.5 with
    // a comma as decimal sign, " 1000 " loses its blanks, "heavy" is no number and gives 0, and
    // "2.5" stays as it is.
    site->SetSC_MinOrder(u"10,50"_s);
    site->SetSC_MaxOrder(u" 1000 "_s);
    site->SetSC_MinWeight(u"heavy"_s);
    site->SetSC_MaxWeight(u"2.5"_s);
    site->SetVATIncluded(false);
    // Notification kind 1 without the checkout choice fills STR_PCONFIRMADD and leaves
    // STR_PCONFIRMADDEX empty. The animation settings become addItemDisplay 1 and alertTimeout
    // 2500.
    site->SetUseCartNotification(1);
    site->SetUseCartAnimation(1);
    site->SetUseCartAnimationDuration(2500);
    // Appears the other way round in the script: not being allowed to order more than the stock
    // gives stockLimited = true.
    site->SetCanOrderMoreThanInStock(false);
    site->SetOrderFormEmail(u"orders@example.com"_s);
    writeMessages(u"en"_s, [](const QString &key) { return u"~"_s + key; });
    const TDataRun run = build();

    // Guards the constant itself: the expected digests in the tests below are computed with Salt,
    // so they prove something only while the run uses the same one.
    EXPECT_EQ(run.couponSalt, Salt);
    const QString golden = uR"JS(var puidLen = 6, puidLen2 = 6;
var lang = "en";
var dateFormat = "dd/mm/yyyy";
var country = "USCA";
var useCountries = true;
var currDec = 2;
var utcOffset = 1;
function goBack() { location.href="shop.html"; }
var currFormat = "{P} €";
var weightDec = 1;
var weightFormat = "{W} kg";
var decimalSep = ",";
var weightsInDM = true;
var ttc = false;
var hideTaxFoot = false;
var delModes = false;
var payModes = true;
var spinDelete = false;
var shipCostByLine = true;
var maxQty = [12, 12, 12];
var minAmount = 10.5;
var maxAmount = 1000;
var minWeight = 0;
var maxWeight = 2.5;
var references = true;
var rebates = true;
var globalRebates = true;
var coupons = true;
var couponMaxLength = 20;
var storage = "cdef";
var uon = true;
var sendMails = true;
var localPreview = true;
var stockAvail = true;
var centerPrice = false;
var singleProduct = false;
var STR_SC_EMPTY = "~Empty shopcart message", emptyAgain = "%STR_SC_EMPTY%";
var STR_PREF_COL = "~Order item header : reference";
var STR_PLBL_COL = "~Order item header : name";
var STR_PPRICEHT_COL = "~Order item header : unitary price without VAT";
var STR_PPRICETTC_COL = "~Order item header : unitary price with VAT";
var STR_PQTE_COL = "~Order item header : quantity";
var STR_PPRICEHTTOT_COL = "~Order item header : total price without VAT";
var STR_PPRICETTCTOT_COL = "~Order item header : total price with VAT";
var STR_PSTOCK_COL = "~Order item header : Availability";
var STR_PSTOCK_OK = "~Order item in stock label";
var IMG_PSTOCK_OK = "stock_ok.svg";
var IMG_PSTOCK_KO = "stock_limited.svg";
var STR_PSTOCK_KO = "~Item unavailable";
var STR_SCTOTAL = "~Shopcart items total price label";
var STR_TOTALTTC = "~Order total with VAT label";
var STR_TOTALHT = "~Order total without VAT label";
var STR_SUBTOTAL = "~Subtotal order label";
var STR_EX_DM = "~Shipping price excluded label";
var STR_EX_TAXDM = "~VAT and shipping prices excluded label";
var STR_TAXINC_PREFIX = "~Total order taxes included label";
var STR_BLTAXINC_PREFIX = "~Item order taxes included label";
var STR_BLTAXEX_PREFIX = "~Item order taxes excluded label";
var STR_PREF_PM = "~Shopcart order payment label";
var STR_PREF_DM = "~Shipping order label";
var STR_REB_COLOR = "#008000";
var STR_ALERT_COLOR = "#000080";
var STR_REB_BYLINELBL = "~Item order rebate label";
var STR_DM_COUNTRY = "~Customer country prompt";
var STR_DM_STATE = "~Customer state prompt";
var STR_DM_MODE = "~Delivery mode label";
var STR_DM_ADDR = "~Shipping address label";
var STR_PM_MODE = "~Payment mode label";
var STR_DM_1PROD = "~One delivered item message";
var STR_DM_NPRODS = "~Several delivered item message";
var STR_DM_OFFERED = "~Free delivery message";
var STR_DM_ERROR = "~Not applicable symbol";
var STR_CP_ENTER = "~Message to enter the rebate code";
var STR_PSHIPSUP_LBL = "~Additional shipping price message";
var STR_PCNTEX_KO = "~Item not delivered to a specific country alert";
var STR_PCONFIRMDEL = "~Shopcart item removal confirmation";
var SC_ADDITEM_NOTIFY = 1;
var STR_PCONFIRMADD = "~Shopcart item added alert";
var STR_PCONFIRMADDEX = "";
var addItemDisplay = 1;
var alertTimeout = 2500;
var STR_ERR_MAXQTE = "~Shopcart full alert";
var STR_ERR_ITEMMAXQTE = "~Maximum item quantity alert";
var STR_ERR_ITEMABOVEMAXQTE = "~Above maximum item quantity alert";
var STR_ERR_MINAMOUNT = "~Shopcart minimum order amount alert";
var STR_ERR_MAXAMOUNT = "~Shopcart maximum order amount alert";
var STR_ERR_MINWEIGHT = "~Shopcart minimum order weight alert";
var STR_ERR_MAXWEIGHT = "~Shopcart maximum order weight alert";
var STR_ERR_NODM = "~Shopcart order not delivered to a specific country alert", STR_ERR_NODM2 = "~Shopcart order not delivered to a specific country alert";
var STR_ERR_NOPM = "~No payment accepted for a specific country alert";
var STR_ERR_STOCK = "~Shopcart with unavailable items alert";
var STR_ERR_WMAX = "~Order weight greater than delivery mode max weight alert";
var STR_ERR_AMAX = "~Order amount greater than delivery mode max amount alert";
var STR_ERR_QMAX = "~Order quantity greater than delivery mode max quantity alert";
var STR_ERR_WMIN = "~Alert of orders below the minimum weight of the delivery method";
var STR_ERR_AMIN = "~Alert of orders below the minimum amount of the delivery method";
var STR_ERR_QMIN = "~Alert of orders below the minimum quantity of the delivery method";
var STR_ERR_INSC = "~Shopcart error label";
var couponsSensitive = false;
var STR_REB_CPNLBL = "~Coupon name and label";
var couponSalt = "VeVs8x";
var productLinks = true;
var stockLimited = true;)JS"_s;
    // The line breaks are evened out because the expected text is a raw string with plain LF while
    // the script is written with CR LF.
    EXPECT_EQ(QString(run.cart).replace(u"\r\n"_s, u"\n"_s), golden);
    // The comparison above runs without node; only the syntax check of the two files depends on
    // it.
    if (HaveNode()) {
        EXPECT_EQ(NodeSyntaxError(out() + u"_qxsc/qxsc.shopcart.js"_s), QString());
        EXPECT_EQ(NodeSyntaxError(out() + u"_qxsc/qxsc.checkout.js"_s), QString());
    }
}

// The coupon rows: the digest of the code unless no code is asked, the label, the scope, the
// type, the value (a percent rate as a share of at most 1, also for shipping), the minimum
// amount, the dates and a shipping coupon's kind ("percent" or "fixed", which a value of 1 or
// less does not change).
TEST_F(ShopcartDataTest, CouponRows)
{
    // The settings inside one coupon element and the complete row expected for them, including the
    // blank in front of its bracket.
    struct TCase
    {
        const char *what;
        QString coupon;
        QString row;
    };
    // The digest of the upper-case form, although the coupon in the table is spelled "Save10":
    // codes are compared without case here.
    const QString digest = Md5(Salt + u"SAVE10"_s);
    // Percent values become shares, so 15 gives 0.15 and "12,5" gives 0.125; 250 is cut to 1 and
    // "half" gives 0. Fixed values stay as typed, 250 or 1 included, and "5,5" becomes 5.5. A
    // coupon that asks for a code but has none gets an empty digest, not the digest of the salt
    // alone. The start date 1 March 2024 is written as 20240301.
    const TCase cases[] = {
        {"code asked by default, fixed value kept",
         u"<codename>Save10</codename><label>Ten</label><scope>all</scope><value>250</value>"_s,
         u" [ \""_s + digest + u"\",\"Ten\",\"all\",\"fixed\",250,0,\"\",\"\",\"\"]"_s},
        {"no code asked",
         u"<coderequired>0</coderequired><codename>Save10</codename><type>fixed</type>"
         u"<value>5,5</value><minamount>20,00</minamount>"_s,
         u" [ \"\",\"\",\"\",\"fixed\",5.5,20,\"\",\"\",\"\"]"_s},
        {"code asked without a code",
         u"<coderequired>1</coderequired><type>percent</type><value>15</value>"_s,
         u" [ \"\",\"\",\"\",\"percent\",0.15,0,\"\",\"\",\"\"]"_s},
        {"percent above 100", u"<type>percent</type><value>250</value>"_s,
         u" [ \"\",\"\",\"\",\"percent\",1,0,\"\",\"\",\"\"]"_s},
        {"percent that is no number", u"<type>percent</type><value>half</value>"_s,
         u" [ \"\",\"\",\"\",\"percent\",0,0,\"\",\"\",\"\"]"_s},
        {"shipping percent",
         u"<type>shipping</type><shippingtype>percent</shippingtype><value>12,5</value>"_s,
         u" [ \"\",\"\",\"\",\"shipping\",0.125,0,\"\",\"\",\"percent\"]"_s},
        {"shipping fixed of 1",
         u"<type>shipping</type><shippingtype>fixed</shippingtype><value>1</value>"_s,
         u" [ \"\",\"\",\"\",\"shipping\",1,0,\"\",\"\",\"fixed\"]"_s},
        {"shipping fixed by default", u"<type>shipping</type><value>250</value>"_s,
         u" [ \"\",\"\",\"\",\"shipping\",250,0,\"\",\"\",\"fixed\"]"_s},
        {"dates",
         u"<startdate><year>2024</year><month>3</month><day>1</day><hour>0</hour><minute>0"
         u"</minute><second>0</second></startdate>"_s,
         u" [ \"\",\"\",\"\",\"fixed\",0,0,\"20240301\",\"\",\"\"]"_s},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        openWithCoupons(Coupon(c.coupon));
        const TDataRun run = build();
        EXPECT_EQ(run.couponList, c.row);
        site.reset();
    }

    // Rows are joined by "," and CR LF, with nothing after the last.
    openWithCoupons(Coupon(cases[0].coupon) + Coupon(cases[3].coupon));
    // The first and the fourth case are joined, so the expected text is their two rows exactly as
    // they were checked alone.
    EXPECT_EQ(build().couponList, cases[0].row + u",\r\n"_s + cases[3].row);
}

// Codes compare without case unless the coupons are case-sensitive: the digest follows.
TEST_F(ShopcartDataTest, CouponCodes_CaseSensitivity)
{
    // Two codes that differ only in case, so one document shows both ways of comparing.
    const QString coupons =
        Coupon(u"<codename>save10</codename>"_s) + Coupon(u"<codename>SAVE10</codename>"_s);
    const QString insensitive = Md5(Salt + u"SAVE10"_s);
    openWithCoupons(coupons);
    TDataRun run = build();
    // Both codes are turned to upper case before hashing and so share one digest.
    EXPECT_EQ(run.couponList.count(insensitive), 2);
    EXPECT_TRUE(run.cart.contains(u"var couponsSensitive = false;"_s));
    site.reset();

    openWithCoupons(coupons, u"<casesensitive>1</casesensitive>"_s);
    run = build();
    // Now each code is hashed as typed: "save10" gets a digest of its own, and only "SAVE10" still
    // matches the upper-case one.
    EXPECT_EQ(run.couponList.count(Md5(Salt + u"save10"_s)), 1);
    EXPECT_EQ(run.couponList.count(insensitive), 1);
    EXPECT_TRUE(run.cart.contains(u"var couponsSensitive = true;"_s));
}

TEST_F(ShopcartDataTest, RebatesOff_NoSaltNoLabelNoCoupons)
{
    // The coupon and the case setting are there on purpose: with rebates switched off neither may
    // reach the scripts, so couponsSensitive is false although the document says 1.
    openShop(u"<shopcart><rebates><enabled>0</enabled><casesensitive>1</casesensitive><coupons>"_s +
             Coupon(u"<codename>SAVE10</codename>"_s) + u"</coupons></rebates></shopcart>"_s);
    writeMessages(u"en"_s, [](const QString &key) { return u"~"_s + key; });
    const TDataRun run = build();

    EXPECT_EQ(run.couponSalt, QString());
    EXPECT_EQ(run.couponList, QString());
    EXPECT_TRUE(run.cart.contains(u"var couponsSensitive = false;"_s));
    EXPECT_TRUE(run.cart.contains(u"var STR_REB_CPNLBL = \"\";"_s));
    EXPECT_TRUE(run.cart.contains(u"var couponSalt = \"\";"_s));
    EXPECT_TRUE(run.cart.contains(u"var rebates = false;"_s));
    site.reset();

    // Rebates on, the code hidden from the order summary.
    openWithCoupons(QString(), u"<orderdisplay>0</orderdisplay>"_s);
    writeMessages(u"en"_s, [](const QString &key) { return u"~"_s + key; });
    EXPECT_TRUE(build().cart.contains(u"var STR_REB_CPNLBL = \"\";"_s));
}

// The add-to-cart notification: its kind and the one text it shows.
TEST_F(ShopcartDataTest, CartNotification)
{
    // The stored notification kind and checkout choice, then the kind and the two texts as they
    // must stand in the script.
    struct TCase
    {
        int notify;
        bool withCheckout;
        const char *kind;
        // Both texts are kept with their quotes, as whole JavaScript literals.
        QString added;
        QString addedWithCheckout;
    };
    const QString added = u"\"~Shopcart item added alert\""_s;
    const QString withCheckout = u"\"~Shopcart item added with checkout confirmation\""_s;
    const QString none = u"\"\""_s;
    // At most one of the two texts is filled in: the checkout choice moves the message from the
    // first to the second. Kind 0 shows neither, and values outside the known kinds, such as 5 and
    // -1, are written as 0.
    const TCase cases[] = {
        {0, true, "0", none, none},
        {1, false, "1", added, none},
        {1, true, "1", none, withCheckout},
        {2, false, "2", added, none},
        {2, true, "2", none, withCheckout},
        // An unknown kind tells nothing; the script still runs.
        {5, true, "0", none, none},
        {-1, false, "0", none, none},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(std::to_string(c.notify) + (c.withCheckout ? " with checkout" : ""));
        openShop();
        site->SetUseCartNotification(c.notify);
        site->SetUseCartNotificationAndCheckout(c.withCheckout);
        writeMessages(u"en"_s, [](const QString &key) { return u"~"_s + key; });
        const QString cart = build().cart;
        // Compared up to the semicolon, so "1" cannot match by being the beginning of a longer
        // number.
        EXPECT_TRUE(cart.contains(u"var SC_ADDITEM_NOTIFY = "_s + QLatin1String(c.kind) + u';'));
        EXPECT_TRUE(cart.contains(u"var STR_PCONFIRMADD = "_s + c.added + u';'));
        EXPECT_TRUE(cart.contains(u"var STR_PCONFIRMADDEX = "_s + c.addedWithCheckout + u';'));
        if (HaveNode()) {
            EXPECT_EQ(NodeSyntaxError(out() + u"_qxsc/qxsc.shopcart.js"_s), QString());
        }
        site.reset();
    }
}

// The currency goes before or after the price; a currency of blanks leaves the price alone.
TEST_F(ShopcartDataTest, CurrencyFormat)
{
    // The stored currency text, its position and the literal expected in the cart script, quotes
    // included.
    struct TCase
    {
        QString currency;
        QString format;
        QString written;
    };
    // Only a currency made of nothing but blanks is dropped. Blanks next to a sign are kept, since
    // they make the gap to the price: "$ " before gives "$ {P}" and " EUR" after gives "{P} EUR".
    const TCase cases[] = {
        {u"   "_s, u"before"_s, u"\"\""_s},
        {u"$"_s, u"before"_s, u"\"${P}\""_s},
        {u"$ "_s, u"before"_s, u"\"$ {P}\""_s},
        {u" EUR"_s, u"after"_s, u"\"{P} EUR\""_s},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.currency.toStdString() + " " + c.format.toStdString());
        openShop();
        site->FXMLData->WriteString(u"site.general.currencystring"_s, c.currency);
        site->FXMLData->WriteString(u"site.general.currencyformat"_s, c.format);
        EXPECT_TRUE(build().cart.contains(u"var currFormat = "_s + c.written + u';'));
        site.reset();
    }
}

// A catalogue item with a first paragraph.
static QString Item(const QString &uid, const QString &shopinfo, const QString &title = u"Item"_s)
{
    // The shop settings are inserted as XML while the title is escaped, so an awkward title can be
    // passed raw. The paragraph's uid is derived from the item's, "p1" giving "p1-p", which keeps
    // them apart.
    return u"<item uid=\""_s + uid + u"\" enabled=\"yes\"><shopinfo>"_s + shopinfo +
           u"</shopinfo><brickvals><brickval uid=\""_s + uid + u"-p\"><title>"_s + XmlText(title) +
           u"</title></brickval></brickvals></item>"_s;
}

// An offline payment mode whose script is a template of the test.
static QString Payment(const QString &id, bool enabled)
{
    // The id is used three times, for the name, the description and the script file, so mode "c"
    // needs a template pm.c.js. Passing both values in one arg() call replaces them in a single
    // step.
    return u"<payment><name>%1</name><type>offline</type><enabled>%2</enabled>"
           "<fields><field name=\"payment_desc\"><value>Pay with %1</value></field></fields>"
           "<scriptfiles><scriptfile name=\"js\"><filename>pm.%1.js</filename></scriptfile>"
           "</scriptfiles></payment>"_s.arg(id, enabled ? u"1"_s : u"0"_s);
}

// The whole data script of a shop without shipments: the merchant, the stock states, a tax
// whose zones have two lines, the one delivery row of the country list, the one enabled
// payment mode at its position, and a product.
TEST_F(ShopcartDataTest, DataScript_Golden)
{
    // All three modes get a template, so the missing pm.a.js checked at the end is due to the mode
    // being disabled and not to a missing source.
    for (const char *id : {"a", "b", "c"})
        putTemplate(u"pm."_s + QLatin1String(id) + u".js"_s, u"var pm = 1;"_s);
    openCatalogue(
        Item(u"p1"_s, u"<price>9,90</price><reference>R1</reference><taxes>vat=1</taxes>"_s),
        u"<shopcart><organization><name>Say \"hi\"</name><contact>Ann</contact>"
        u"<address>1 Road</address></organization>"
        u"<countries><list>FR;DE</list></countries><order_stock_ignored>0</order_stock_ignored>"
        u"<taxes><tax><uid>vat</uid><zones>a=1;b=2{CRLF}c=3{CRLF}</zones><label>VAT</label>"
        u"<showbyline>1</showbyline></tax></taxes><payments>"_s +
            Payment(u"a"_s, false) + Payment(u"b"_s, false) + Payment(u"c"_s, true) +
            u"</payments></shopcart>"_s);
    writeMessages(u"en"_s, [](const QString &key) { return u"~"_s + key; });
    const TDataRun run = build();
    // The product's uid is worked out by the site, so the test asks for it and puts it in place of
    // the %U marker in the expected text.
    const QString uid = site->FTopicList->Topics().at(0)->ShopItem_GetPUID(
        site->FTopicList->Topics().at(0)->Item_GetAllItems().at(0));
    // The zones "a=1;b=2{CRLF}c=3{CRLF}" become "a:1,b:2/c:3": "/" parts the lines, and the break
    // at the end adds nothing. The payment mode is 'p0002' because positions count from 0 and
    // include the two disabled modes before it. The price "9,90" becomes "9.9", and the country
    // list "FR;DE" becomes "FR,DE" in the one delivery row.
    const QString golden =
        uR"JS(var STS_OK = "ok", STS_LTD = "ltd", STS_OUT_1 = "out1", STS_OUT_2 = "out2",
    STS_OUT_3 = "out3", STS_OUT_4 = "out4", STS_OUT_DEF = "outdef";
var orgName = "Say \"hi\"";
var orgContact = "Ann";
var orgAddress = "1 Road";
var orgWebsite = "http://www.example.com";
var coupons = [
];
var stockStates = [
[ STS_OK, "stock.ok.svg", "~Stock status: In stock", false ],
[ STS_LTD, "stock.ltd.svg", "~Stock status: Limited quantity", false ],
[ STS_OUT_1, "stock.out1.svg", "~Stock status: 7 days", false ],
[ STS_OUT_2, "stock.out2.svg", "~Stock status: 7 to 15 days", false ],
[ STS_OUT_3, "stock.out3.svg", "~Stock status: 15 days or more", false ],
[ STS_OUT_4, "stock.out4.svg",  "~Stock status: Unknown delay", false ],
[ STS_OUT_DEF, "stock.outdef.svg", "~Stock status: Out of stock", false ]];
var limitedMin = 2;
var countries = [];
var taxes = [
["vat","a:1,b:2/c:3","VAT","rate",true]];
var delModes = [
[ '00000', "none", "order", [ [ "FR,DE", "", "", "", "", "", "" ] ] ]];
var payModes = [
[ 'p0002', "Pay with c", "", "", "", "", "", "", "" ]];
var products = [['%U',"R1","Item","","9.9","","vat","0","","","1","-1","1","-1",STS_OUT_4,"","","",[], []]];
var subProducts = [];
var productsAgain = "%SC_PRODUCTS%";)JS"_s;
    EXPECT_EQ(QString(run.data).replace(u"\r\n"_s, u"\n"_s), QString(golden).replace(u"%U"_s, uid));
    // The step rows and lists end their lines with CR LF.
    EXPECT_TRUE(run.data.contains(u"false ],\r\n[ STS_LTD"_s));
    // Only the enabled mode's script is copied to the output.
    EXPECT_TRUE(cartFileExists(u"pm.c.js"_s));
    EXPECT_FALSE(cartFileExists(u"pm.a.js"_s));
    if (HaveNode()) {
        EXPECT_EQ(NodeSyntaxError(out() + u"_qxsc/qxsc.data.js"_s), QString());
    }
}

// Without a tax the taxes stay an empty array; the stock-state rows follow the shop's choice.
TEST_F(ShopcartDataTest, DataScript_NoTaxes)
{
    // The tax element is present but empty, and order_stock_ignored is left out so that its
    // default shows.
    openCatalogue(Item(u"p1"_s, u"<price>1</price>"_s), u"<shopcart><taxes/></shopcart>"_s);
    const TDataRun run = build();
    // The break between the brackets comes from the template itself; the empty list adds nothing.
    EXPECT_TRUE(run.data.contains(u"var taxes = [\r\n];"_s));
    // With the setting left out a row ends in true, where DataScript_Golden, which sets it to 0,
    // has false throughout. The last row, for goods out of stock, stays false in both.
    EXPECT_TRUE(run.data.contains(u"\", true ],\r\n"_s));
    EXPECT_TRUE(run.data.contains(u"\"stock.outdef.svg\", "_s));
    EXPECT_TRUE(run.data.contains(u", false ]];"_s));
    // No catalogue search was asked for, so the search template must not turn into a file.
    EXPECT_FALSE(cartFileExists(u"qxsc.search2.js"_s));
}

// Every preset of the taxes page, saved as the page saves it, reaches the cart data as the cart
// reads its taxes: one row per tax, zone lines joined by "/", the label and the type.
TEST_F(ShopcartDataTest, DataScript_TaxesMadeByPresets)
{
    openCatalogue(Item(u"p1"_s, u"<price>1</price>"_s),
                  u"<shopcart><countries><store_cnt>FR</store_cnt><list>FR;CA;US;GB</list>"
                  "</countries></shopcart>"_s);
    // Grows with each preset, because every new tax is made with the uids already in use at hand.
    TQxTaxes taxes;
    for (const QString &text : TaxPresetTexts()) {
        taxes.append(TaxFromPreset(text, TaxLabelKey(*site), TaxUids(taxes)));
    }
    // Pins the number of presets; the expressions below use 83 as the index of the last tax and
    // have to follow when this number changes.
    ASSERT_EQ(taxes.size(), 84);
    SaveTaxes(*site, taxes);
    const TDataRun run = build();
    // Checked before the skip below, so that a machine without node still tests that the first tax
    // arrives as the first row.
    EXPECT_TRUE(run.data.contains(u"var taxes = [\r\n[\""_s + taxes.at(0).UID + u"\","_s));
    if (!HaveNode()) {
        GTEST_SKIP() << "node is not installed";
    }
    EXPECT_EQ(NodeSyntaxError(out() + u"_qxsc/qxsc.data.js"_s), QString());
    // There is no break, so the loop ends with the last tax of this name. The one after it is used
    // as well, as the preset that has a rate for each province.
    int gst = -1;
    for (int i = 0; i < taxes.size(); ++i)
        if (taxes.at(i).TName == u"GST"_s)
            gst = i;
    ASSERT_GE(gst, 0);
    const QJsonArray values =
        valuesOf(run.data, {u"taxes.length"_s, u"taxes[0]"_s, u"taxes[%1]"_s.arg(gst),
                            u"taxes[%1]"_s.arg(gst + 1), u"taxes[83][1].split('/').length"_s});
    ASSERT_EQ(values.size(), 5);
    EXPECT_EQ(values[0].toInt(), 84);
    // A row holds the uid, the zones, the label, the type and whether the tax is shown by line.
    // Countries with the same rate share one entry: the member list, parted by commas, followed by
    // ":20".
    EXPECT_EQ(values[1].toArray(),
              QJsonArray({taxes.at(0).UID, QString(kEECMembers).replace(u';', u',') + u":20"_s,
                          u"USt. @ {RATE}%"_s, u"rate"_s, false}));
    // One line of eight regions at a common rate needs a single ":5" at its end, while the next
    // tax has five lines with a rate each, joined by "/".
    EXPECT_EQ(values[2].toArray().at(1).toString(), u"CAAB,CABC,CASK,CAMB,CAQC,CANT,CANU,CAYT:5"_s);
    EXPECT_EQ(values[3].toArray().at(1).toString(), u"CANB:15/CANS:15/CANL:15/CAON:13/CAPE:15"_s);
    // The last preset has 50 lines, so splitting its zones at "/" gives 50 parts.
    EXPECT_EQ(values[4].toInt(), 50);
    // The product and shipping choices read the store country's rate of each tax.
    EXPECT_TRUE(site->GetSC_TaxesList(u"|"_s).contains(u"=1/20%#TVA - Standard rate|"_s));
}

// Hostile texts in the merchant, tax labels, titles, references, variant and customer texts,
// topic names and search messages: node reads every value back from the scripts as the walk
// holds it.
TEST_F(ShopcartDataTest, DataAndSearchScripts_HostileTextsComeBack)
{
    if (!HaveNode()) {
        GTEST_SKIP() << "node is not installed";
    }
    for (const HostileValue &value : HostileValues()) {
        SCOPED_TRACE(value.what);
        const QString h = XmlText(value.value);
        // The value id 0'1 holds a quote because it is written into the script too, and the
        // variant refers to it through an attribute named after its kind, "co". Both places must
        // use the same id, or the variant would not belong to the value.
        const QString shopinfo =
            u"<price>5</price><reference>"_s + h + u"</reference><summary>"_s + h +
            u"</summary><custom_msg_used>1</custom_msg_used><custom_msg_label>"_s + h +
            u"</custom_msg_label><custom_msg_defval>"_s + h + u"</custom_msg_defval><pexcnt>"_s +
            h + u"</pexcnt><subitems_defs><subitem_def id=\"co\" name=\""_s + h +
            u"\"><values><value id=\"0'1\" name=\""_s + h +
            u"\"/></values></subitem_def></subitems_defs><subitems><subitem co=\"0'1\">"
            u"<reference>"_s +
            h + u"</reference><customlabel>"_s + h + u"</customlabel></subitem></subitems>"_s;
        // The title and the topic name are passed raw because Item and openCatalogue escape them;
        // the other texts are already escaped in h. The general element comes first in more, as
        // openCatalogue requires.
        openCatalogue(Item(u"p1"_s, shopinfo, value.value),
                      u"<general><searchengine><type>catalog</type></searchengine></general>"
                      u"<shopcart><organization><name>"_s +
                          h +
                          u"</name></organization><taxes>"
                          u"<tax><uid>"_s +
                          h + u"</uid><label>"_s + h + u"</label><zones>"_s + h +
                          u"</zones></tax></taxes></shopcart>"_s,
                      u"<useprice>1</useprice><usecart>1</usecart>"_s, value.value);
        site->SetSiteCurrencyString(value.value);
        const auto gen = generation(u"preview"_s);
        // Does by hand what build() does, because the generation is still needed afterwards to
        // build the product records that serve as expected values.
        TQxCartRun run(*gen);
        QDir().mkpath(run.Folder);
        SaveShopcartData(run);
        const QList<TQxProductRecord> records = BuildProductRecords(*gen);
        // One product with one variant and a search part is assumed by the indexes below, so this
        // is settled with ASSERT before they are used.
        ASSERT_EQ(records.size(), 1);
        const TQxProductRecord &r = records.at(0);
        ASSERT_EQ(r.Variants.size(), 1);
        ASSERT_TRUE(r.Search.has_value());
        EXPECT_EQ(NodeSyntaxError(out() + u"_qxsc/qxsc.data.js"_s), QString());
        EXPECT_EQ(NodeSyntaxError(out() + u"_qxsc/qxsc.search2.js"_s), QString());

        const QJsonArray data =
            valuesOf(cartFile(u"qxsc.data.js"_s), {u"[orgName, taxes[0][0], taxes[0][2]]"_s,
                                                   u"products[0]"_s, u"subProducts[0]"_s});
        ASSERT_EQ(data.size(), 3);
        // Read back from the document, since line breaks may be stored differently from how they
        // were typed. The tax uid and label were stored from the same text, so this one value is
        // expected three times.
        const QString stored = site->FXMLData->ReadString(u"site.shopcart.organization.name"_s);
        EXPECT_EQ(data[0].toArray(), QJsonArray({Shown(stored), Shown(stored), Shown(stored)}));
        const QJsonArray product = data[1].toArray();
        // A product row has 20 cells; the checks below pick out those that hold stored text, the
        // uid and the price.
        ASSERT_EQ(product.size(), 20);
        EXPECT_EQ(product[0].toString(), r.UID);
        EXPECT_EQ(product[1].toString(), Shown(r.Reference));
        EXPECT_EQ(product[2].toString(), Shown(r.Title));
        EXPECT_EQ(product[4].toString(), u"5"_s);
        // The excluded countries are a list in the record but one text in the script, joined by
        // commas.
        EXPECT_EQ(product[9].toString(), Shown(r.ExcludedCountries.join(u',')));
        EXPECT_EQ(product[16].toString(), Shown(r.CustomerMessage));
        const QJsonArray variants = data[2].toArray();
        // The entry of a product with variants has three parts: the product's uid, its kinds with
        // their values, and the variants.
        ASSERT_EQ(variants.size(), 3);
        EXPECT_EQ(variants[0].toString(), r.UID);
        // A kind is a name followed by its values, each a pair of id and name, which is why the
        // path to the first id goes through four levels.
        const QJsonArray kind = variants[1].toArray().at(0).toArray();
        EXPECT_EQ(kind.at(0).toString(), Shown(r.Kinds.at(0).Name));
        EXPECT_EQ(kind.at(1).toArray().at(0).toArray().at(0).toString(), u"0'1"_s);
        EXPECT_EQ(kind.at(1).toArray().at(0).toArray().at(1).toString(),
                  Shown(r.Kinds.at(0).Values.at(0).Name));
        // A variant starts with the id of its chosen value, then its reference and its label.
        const QJsonArray variant = variants[2].toArray().at(0).toArray();
        EXPECT_EQ(variant.at(0).toString(), u"0'1"_s);
        EXPECT_EQ(variant.at(1).toString(), Shown(r.Variants.at(0).Reference));
        EXPECT_EQ(variant.at(2).toString(), Shown(r.Variants.at(0).Label));

        const QJsonArray search = valuesOf(cartFile(u"qxsc.search2.js"_s),
                                           {u"products[0]"_s, u"catalogs"_s, u"s.LBL_CURRENCY"_s});
        ASSERT_EQ(search.size(), 3);
        // A search record holds the uid, the summary, the topic's name, the searched text and a
        // number that is 1 here.
        EXPECT_EQ(search[0].toArray(),
                  QJsonArray({r.UID, Shown(r.Search->Summary), Shown(r.Search->TopicName),
                              Shown(r.Search->Text), 1}));
        EXPECT_EQ(search[1].toArray(), QJsonArray({Shown(r.Search->TopicName)}));
        EXPECT_EQ(search[2].toString(), Shown(site->SiteCurrencyString()));
        site.reset();
    }
}

// The whole search script: messages, options, the catalogues with prices and the product
// records; written with a byte-order mark and the template's UTF-8 text.
TEST_F(ShopcartDataTest, SearchScript_Golden)
{
    // The minimum word length is given as "three", which is no number, and must come out as 2. The
    // catalogue's name holds quotes, so its escaping shows in both catalogue places and in the
    // product record.
    openCatalogue(Item(u"p1"_s, u"<price>2</price>"_s),
                  u"<general><searchengine><type>catalog</type><minwordlen>three</minwordlen>"
                  u"<boldlinks>1</boldlinks><max_results>20</max_results><catalog>"
                  u"<defaultorder>by_name</defaultorder><usesmallimg>0</usesmallimg>"
                  u"<orderbyprice>1</orderbyprice></catalog></searchengine></general>"_s,
                  u"<useprice>1</useprice><usecart>1</usecart>"_s, u"Big \"Shop\""_s);
    writeMessages(u"en"_s, [](const QString &key) { return u"~"_s + key; });
    const TDataRun run = build();
    const QString uid = site->FTopicList->Topics().at(0)->ShopItem_GetPUID(
        site->FTopicList->Topics().at(0)->Item_GetAllItems().at(0));
    const QByteArray bytes = ReadBytes(out() + u"_qxsc/qxsc.search2.js"_s);
    // The file must begin with the UTF-8 byte-order mark; the text compared below starts after it.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    QString golden = u"var s = {}; // Suche \u00fcber alles\n"_s;
    // In the order of SearchPlaceholders, one value each. The product and reference labels reuse
    // the messages of the order table, and the "found" message gets a "&nbsp;" added at its end.
    const QStringList values = {
        u"\"~Search engine result message\""_s,
        u"\"~Search engine new search text\""_s,
        u"\"~Order item header : name\""_s,
        u"\"~Search engine minimum price label\""_s,
        u"\"~Search engine maximum price label\""_s,
        u"\"~Search engine catalog sort label\""_s,
        u"\"~Search engine increasing price option\""_s,
        u"\"~Search engine decreasing price option\""_s,
        u"\"~Search engine no price sort option\""_s,
        u"\"~Search engine catalog filter label\""_s,
        u"\"~Search engine all catalogs option\""_s,
        u"\"~Search engine picture label\""_s,
        u"\"~Search engine no result found\""_s,
        u"\"~Search engine button text\""_s,
        u"\"~Search engine found message&nbsp;\""_s,
        u"\"~Order item header : reference\""_s,
        u"\"~Product price label\""_s,
        u"\"~Price error message\""_s,
        EncodeJSONString(site->SiteCurrencyString()),
        u"2"_s,
        u"1"_s,
        u"0"_s,
        u"0"_s,
        u"0"_s,
        u"0"_s,
        u"1"_s,
        u"0"_s,
        u"1"_s,
        u"2"_s,
        u"3"_s,
        u"1"_s,
        u"1"_s,
        u"1"_s,
        u"20"_s,
        u"1"_s,
        u"false"_s,
        u"false"_s,
        u"3"_s,
    };
    // The two lists are matched by index alone, so a difference in length has to stop the test
    // before the loop reads past one of them.
    ASSERT_EQ(values.size(), SearchPlaceholders.size());
    for (qsizetype i = 0; i < values.size(); ++i)
        golden += u"s."_s + SearchPlaceholders[i] + u" = "_s + values[i] + u";\n"_s;
    // With a catalogue in the list both places are filled in, the one in the comment too. The
    // template's last line break is gone, so the text ends with the closing bracket and semicolon.
    golden += u"var catalogs = [\"Big \\\"Shop\\\"\"];\n// catalogues: \"Big \\\"Shop\\\"\"\n"
              u"var products = [\n['"_s +
              uid + u"',\"\",\"Big \\\"Shop\\\"\",\"\",1]];"_s;
    EXPECT_EQ(QString(run.search).replace(u"\r\n"_s, u"\n"_s), golden);
}

// The catalogue list: only catalogues with prices in the search; with the filter off an empty
// first place; the basic search writes no search script.
TEST_F(ShopcartDataTest, SearchScript_CataloguesAndSearchTypes)
{
    // The %1 takes further settings inside the search engine element; an empty argument leaves the
    // catalogue search at its defaults.
    const QString catalog = u"<general><searchengine><type>catalog</type>%1</searchengine>"
                            u"</general>"_s;
    // The site settings in more, the topic's own settings in general and the two lines of the
    // script that show the catalogue list.
    const struct
    {
        const char *what;
        QString more;
        QString general;
        QString catalogs;
    } cases[] = {
        {"filter on", catalog.arg(QString()), u"<useprice>1</useprice>"_s,
         u"var catalogs = [\"Shop\"];\r\n// catalogues: \"Shop\"\r\n"_s},
        {"filter off", catalog.arg(u"<catalog><usecatalogfilter>0</usecatalogfilter></catalog>"_s),
         u"<useprice>1</useprice>"_s, u"var catalogs = [];\r\n// catalogues: %SE_CATALOGS%\r\n"_s},
        {"left out of the search", catalog.arg(QString()),
         u"<useprice>1</useprice><searcheng><disabled>1</disabled></searcheng>"_s,
         u"var catalogs = [];\r\n// catalogues: %SE_CATALOGS%\r\n"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openCatalogue(Item(u"p1"_s, u"<price>2</price>"_s), c.more, c.general);
        // When the list is empty the array in the script is empty as well, and the second
        // placeholder, in the comment, stays as the template has it.
        EXPECT_TRUE(build().search.contains(c.catalogs));
        site.reset();
    }
    // Without prices anywhere the catalogue search is the basic one.
    for (const char *type : {"basic", "catalog"}) {
        SCOPED_TRACE(type);
        openCatalogue(Item(u"p1"_s, u"<price>2</price>"_s),
                      u"<general><searchengine><type>"_s + QLatin1String(type) +
                          u"</type></searchengine></general>"_s,
                      u"<useprice>0</useprice>"_s);
        // The cases above wrote this file into the same output folder, so it is removed first;
        // otherwise an old copy would be taken for one written by this run.
        QFile::remove(out() + u"_qxsc/qxsc.search2.js"_s);
        build();
        EXPECT_FALSE(cartFileExists(u"qxsc.search2.js"_s));
        site.reset();
    }
}

} // namespace uqxShopcartData_test
