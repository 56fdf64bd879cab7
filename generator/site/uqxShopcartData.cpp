// The shop's data scripts: the checkout steps and the cart's settings, limits, texts and
// coupons, filled into the shop templates of the run.
//
// Every stored or translated text reaches a script as one complete string literal (CartText),
// every stored amount as a number written with "." (CartNumber): the templates hold each
// placeholder where a whole literal stands.
#include "generator/site/uqxShopcartData.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKXML.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/site/uqxModeLists.h"
#include "generator/site/uqxServerCatalog.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

// Separates the rows of the generated scripts. It is also the zone separator that taxZones looks
// for in the stored tax zones, so a change here alters both the output and how those zones are
// read.
static const QString CRLF = u"\r\n"_s;
// The marker of the templates' "back" action, which becomes a jump to the main catalogue.
static const QString BackMarker = u"javascript:history.go(-1)"_s;

// The jump to the shop's main catalogue page in place of the templates' "back" action; the
// action stays when the shop has no main catalogue.
static void putMerchantAddress(TQxCartRun &run, TQxCartTemplate &script)
{
    // Both the checkout and the cart script come through here. CartText quotes the address, so the
    // marker becomes an assignment with a complete literal on its right side.
    const QString address = GetMerchantEShopURL(run.Gen);
    if (!address.isEmpty())
        script.First(BackMarker, u"location.href="_s + CartText(address));
}

// Checkout script

// The checkout's introduction, shown on every step; empty without one.
static QString checkoutNotice(const TQxSite &site)
{
    // The introduction goes into the block as it stands. The block is quoted once, as a whole, by
    // checkoutSteps, so quoting the text here as well would show escape characters to the visitor.
    const QString intro = site.OrderFormIntro();
    // Without an introduction the result is empty rather than an empty block, so the steps carry
    // an empty literal and the page gets no blank row with a margin.
    if (intro.isEmpty())
        return QString();
    return u"<div class=\"row-fluid\"><div class=\"span12\" "
           u"style=\"text-align:center;margin-bottom:8px;\">"_s +
           intro + u"</div></div>"_s;
}

// The five checkout steps, one row each: the identifier, the title, the introduction, the
// notice (the customer step has an empty text before it).
static QString checkoutSteps(const TQxCartRun &run)
{
    // Title and introduction are kept as message keys and not as texts, because the table is
    // static while the translation depends on the run.
    struct TStep
    {
        // Written into the row without quotes: the script must know it as an identifier, not as a
        // string.
        const char *Id;
        const char *Title;
        const char *Intro;
    };
    // The order here is the order of the rows in the script. CO_STEPID_VALIDATE has to stay last,
    // because the loop below leaves out the comma after that identifier and not after the last
    // position.
    static const TStep steps[] = {
        {"CO_STEPID_SHOPCART", "Shopcart Order Step title", "Cart content introduction label"},
        {"CO_STEPID_CUSTINFO", "Shopcart Customer Step title",
         "Shopcart Customer introduction message"},
        {"CO_STEPID_DELMODE", "Shopcart Shipment Step title",
         "Shopcart Shipment introduction message"},
        {"CO_STEPID_PAYMODE", "Shopcart Payment Step title",
         "Shopcart Payment introduction message"},
        {"CO_STEPID_VALIDATE", "Shopcart Confirmation Step title",
         "Shopcart Confirmation introduction message"},
    };
    // Built and quoted once, before the loop, since every step shows the same notice.
    const QString notice = CartText(checkoutNotice(run.Site));
    QString rows;
    for (const TStep &step : steps) {
        const QString id = QLatin1String(step.Id);
        rows += u"[ "_s + id + u", "_s + CartText(run.Msg(QLatin1String(step.Title))) + u", "_s +
                CartText(run.Msg(QLatin1String(step.Intro))) + u", "_s;
        // This row has five fields where the others have four: identifier, title, introduction,
        // the empty text, then the notice. Without the empty text the notice would move into the
        // place of another field.
        if (id == QLatin1String("CO_STEPID_CUSTINFO"))
            rows += u"\"\", "_s;
        rows += notice + u" ]"_s;
        // Rows are separated by commas, with none after the confirmation step. A step added behind
        // it would need this test changed, or two rows would stand side by side without a comma.
        if (id != QLatin1String("CO_STEPID_VALIDATE"))
            rows += u',';
        rows += CRLF;
    }
    // The result is script source, already quoted piece by piece, so the caller puts it into the
    // template without CartText.
    return rows;
}

// The customer-accounts page: the page of the published site, the static page of an exported
// template, and while the site runs on the user's machine an alert that accounts need the web
// host.
static QString accountPage(const TQxCartRun &run)
{
    // Tested before publishing, so an exported template links to the static page even if the run
    // also counts as a publishing one.
    if (run.Gen.ExportTemplate())
        return u"_accounts"_s + run.L() + u".html"_s;
    if (run.Gen.Publish())
        return u"_accounts"_s + run.L() + u".php"_s;
    // Reached only when the run neither exports a template nor publishes. The message is
    // translated first and made fit for the script afterwards, so that the steps below work on the
    // text in the user's language.
    QString message = _("This feature is not available in preview mode. You need to publish your "
                        "website in order to use it.");
    // The alert's argument stands between single quotes, so an apostrophe in the text would close
    // it. "It's" becomes "It`s".
    message.replace(u'\'', u'`');
    // The message stands in a single-quoted literal of its own: written as the inside of a
    // complete literal (no "'" is left in it), no translation can end it early.
    const QString literal = EncodeJSONString(message);
    // Takes off the literal's own opening and closing quote: a literal of 10 characters gives the
    // 8 between them. The caller then passes the whole address through CartText, so the message is
    // escaped twice, once for the alert and once for the script that holds the address.
    return u"javascript:alert('"_s + literal.mid(1, literal.size() - 2) + u"')"_s;
}

// Reads the checkout template, fills it in memory and writes it once at the end. Most values are a
// setting or a message; accountPage and checkoutSteps build the two that depend on the kind of run
// or need several rows. Nothing here needs the coupons or products that the later scripts collect.
void SaveCheckoutScript(TQxCartRun &run)
{
    TQxSite &site = run.Site;
    TQxCartTemplate script(run.ReadTemplate(u"qxsc.checkout"_s, false));
    // The name in the next line begins like this one, but its closing percent sign keeps a search
    // for the shorter name from matching the longer, so the two replacements do not depend on
    // their order.
    script.First(u"%CO_STEPPER_COLOR_INACTIVE%"_s, CartText(site.SC_InactiveStepColor()));
    script.First(u"%CO_STEPPER_COLOR%"_s, CartText(site.SC_CompletedStepColor()));
    script.First(u"%CO_USE_ACCOUNTS%"_s, CartBool(site.IsLoginUsed()));
    script.First(u"%CO_ACCOUNT_PAGE%"_s, CartText(accountPage(run)));
    script.First(u"%CO_USE_LOG%"_s, CartBool(!run.Gen.Design()));
    // Lowered before quoting, so that only the text itself changes and not the escapes of the
    // finished literal. The next line does the same.
    script.First(u"%CO_STR_ACCOUNT_LOGIN%"_s, CartText(run.Msg(u"Log in link"_s).toLower()));
    script.First(u"%CO_STR_CREATE_ACCOUNT%"_s, CartText(run.Msg(u"Sign up link"_s).toLower()));
    script.First(u"%CO_STR_REBATE_LOGIN_HINT%"_s,
                 CartText(run.Msg(u"Personal code log in hint"_s)));
    script.First(u"%CO_STR_LOGIN_HINT%"_s, CartText(run.Msg(u"Checkout account hint"_s)));
    // Goes in without CartText: the rows are script source, and quoting them would turn the list
    // of steps into one string.
    script.First(u"%CO_STEPS%"_s, checkoutSteps(run));
    script.First(u"%CO_STR_NEXT%"_s, CartText(run.Msg(u"Shopcart next step button"_s)));
    script.First(u"%CO_STR_RETURN%"_s, CartText(run.Msg(u"Shopcart previous step button"_s)));
    script.First(u"%CO_STR_VALIDATE%"_s,
                 CartText(run.Msg(u"Shopcart order validate step button"_s)));
    script.First(u"%CO_STR_BACKTOSHOP%"_s,
                 CartText(run.Msg(u"Shopcart return to e-shop button"_s)));
    // Unlike the account page, this address is the same in every kind of run. It carries the same
    // run.L() ending as the scripts.
    script.First(u"%CO_URL_CHECKOUT%"_s, CartText(u"_qxsc/checkout"_s + run.L() + u".html"_s));
    putMerchantAddress(run, script);
    run.Write(u"qxsc.checkout"_s + run.L() + u".js"_s, script.Text());
}

// Cart script

// Site messages of the cart, each replacing the first occurrence of its placeholder.
struct TCartMessage
{
    // The whole marker, with both percent signs, exactly as it stands in the template.
    const char *Placeholder;
    // The key given to run.Msg, which supplies the text. Both fields are read as Latin-1, so they
    // should stay plain ASCII.
    const char *Key;
};

// Translates, quotes and places one message after another. Only the first occurrence is replaced,
// so a placeholder that the template holds more than once does not belong in such a list; see
// %STR_ERR_NODM%, which uses Every instead.
static void putMessages(const TQxCartRun &run, TQxCartTemplate &script,
                        std::initializer_list<TCartMessage> messages)
{
    for (const TCartMessage &message : messages)
        script.First(QLatin1String(message.Placeholder),
                     CartText(run.Msg(QLatin1String(message.Key))));
}

// The currency around the price ("{P}"); empty without a currency.
static QString currencyFormat(const TQxSite &site)
{
    // Blanks are trimmed for the test only. The format keeps them, so a currency stored as " EUR"
    // gives "{P} EUR", while one of blanks alone counts as no currency.
    const QString currency = site.SiteCurrencyString();
    if (currency.trimmed().isEmpty())
        return QString();
    // Any stored position other than "before", an empty one included, puts the currency behind the
    // price.
    return site.SiteCurrencyFormat() == QLatin1String("before") ? currency + u"{P}"_s
                                                                : u"{P}"_s + currency;
}

// How the buyer is told that an item went into the cart: the kind and its two texts.
static void putCartNotification(const TQxCartRun &run, TQxCartTemplate &script)
{
    int notify = run.Site.UseCartNotification();
    // A kind the cart does not know (a damaged or hand-edited document) tells nothing: left
    // in place, the placeholders would stop the whole cart script.
    if (notify != 1 && notify != 2)
        notify = 0;
    // At most one of the two texts is filled. The other stays empty but is still written as an
    // empty literal, so both placeholders are replaced in every case. A stored kind of 5, for
    // example, ends as 0 with two empty texts.
    QString added;
    QString addedWithCheckout;
    if (notify != 0) {
        // The choice between the plain text and the one that also offers the checkout depends on a
        // setting of its own, not on whether the kind is 1 or 2.
        if (run.Site.UseCartNotificationAndCheckout())
            addedWithCheckout = run.Msg(u"Shopcart item added with checkout confirmation"_s);
        else
            added = run.Msg(u"Shopcart item added alert"_s);
    }
    script.First(u"%SC_ADDITEM_NOTIFY%"_s, QString::number(notify));
    script.First(u"%STR_PCONFIRMADD%"_s, CartText(added));
    script.First(u"%STR_PCONFIRMADDEX%"_s, CartText(addedWithCheckout));
}

// The coupon switches and the salt of the coupon codes; sets the run's salt and coupon list.
static void putCoupons(TQxCartRun &run, TQxCartTemplate &script)
{
    TQxSite &site = run.Site;
    // Cleared before the switch is read, so that a shop without rebates leaves no salt or coupon
    // list from earlier work in the run. SaveShopData writes the list without asking the switch
    // again.
    run.CouponSalt.clear();
    run.CouponList.clear();
    QString label;
    const bool rebates = site.SC_RebatesEnabled();
    if (rebates) {
        // Rebates can be on without a coupon name being shown. The label is then an empty literal.
        if (site.DisplayOrderRebate())
            label = run.Msg(u"Coupon name and label"_s);
        // Must be set before the next line, because BuildCouponList takes the salt from the run
        // for its digests. The same salt is written into the cart script below; with another one,
        // the digest of a code typed by the buyer would match none in the list.
        run.CouponSalt = MakeAlphaCode(6, u"rebate"_s + site.UniqueID());
        run.CouponList = BuildCouponList(run);
    }
    // BuildCouponList reads the same setting to choose how codes are digested, so the page and the
    // list follow one rule about capitals.
    script.First(u"%SC_REB_COUPONS_SENS%"_s, CartBool(rebates && site.RebateSensitive()));
    script.First(u"%STR_REB_CPNLBL%"_s, CartText(label));
    script.First(u"%SC_REB_COUPONS_SALT%"_s, CartText(run.CouponSalt));
}

// Fills the cart template from the site's settings and messages. It also has an effect beyond its
// own file: through putCoupons it leaves the coupon list in the run, and SaveShopData writes that
// list into the data script. It therefore has to run first.
void SaveCartScript(TQxCartRun &run)
{
    TQxSite &site = run.Site;
    TQxGenerator &gen = run.Gen;
    TQxCartTemplate script(run.ReadTemplate(u"qxsc.shopcart"_s, false));
    // Every and not First: all occurrences in the template take the same value. The same goes for
    // the maximum quantity further down.
    script.Every(u"%PUID_LEN%"_s, u"6"_s);
    script.First(u"%SC_LANG%"_s, CartText(gen.Lang().toLower()));
    script.First(u"%SC_VENDOR_DATE_FORMAT%"_s, CartText(site.UserDateFormat()));
    // The two parts are joined with nothing between them. If the second is empty, the first stands
    // alone.
    script.First(u"%SC_SHOP_COUNTRY%"_s, CartText(site.SC_StoreCnt() + site.SC_StoreSta()));
    script.First(u"%SC_USE_COUNTRIES%"_s, CartBool(true));
    script.First(u"%SC_LOCAL_CURRDEC%"_s, QString::number(site.SiteCurrencyDecimals()));
    // The code the order service stores with each order: the page's record of the order names
    // the same currency as the order it was given.
    script.First(u"%SC_CURRENCY_CODE%"_s, CartText(ShopCurrencyCode(site)));
    script.First(u"%SC_SHOP_UTC_OFFSET%"_s, u"1"_s);
    putMerchantAddress(run, script);
    script.First(u"%SC_LOCAL_CURRFORMAT%"_s, CartText(currencyFormat(site)));
    script.First(u"%SC_LOCAL_WEIGHTDEC%"_s, QString::number(site.WeightDecimals()));
    // The unit always follows the weight and no blank is added: "kg" gives "{W}kg". A blank
    // between the two has to be part of the unit's own text.
    script.First(u"%SC_LOCAL_WEIGHTFORMAT%"_s, CartText(u"{W}"_s + site.WeightUnitString()));
    script.First(u"%SC_LOCAL_DECIMALSEP%"_s, CartText(site.SiteDecimalSeparator()));
    script.First(u"%SC_SHOW_WPRODS_IN_DM%"_s, CartBool(site.DisplayShippingWeight()));
    script.First(u"%SC_TTCMODE_ENABLED%"_s, CartBool(site.VATIncluded()));
    script.First(u"%SC_TTCMODE_HIDETAXFOOT%"_s, CartBool(false));
    script.First(u"%SC_DELMODE_ENABLED%"_s, CartBool(site.UseShipments()));
    script.First(u"%SC_PAYMODE_ENABLED%"_s, CartBool(site.ShopcartPayModeEnabled()));
    script.First(u"%SC_ALLOW_SPIN_PDELETE%"_s, CartBool(false));
    script.First(u"%SC_SHOW_PSHIPCST_BYLINE%"_s, CartBool(true));
    script.Every(u"%SC_MAXQTE%"_s, QString::number(site.SC_MaxItemPerOrder()));
    script.First(u"%SC_MINAMOUNT%"_s, CartNumber(site.SC_MinOrder()));
    script.First(u"%SC_MAXAMOUNT%"_s, CartNumber(site.SC_MaxOrder()));
    script.First(u"%SC_MINWEIGHT%"_s, CartNumber(site.SC_MinWeight()));
    script.First(u"%SC_MAXWEIGHT%"_s, CartNumber(site.SC_MaxWeight()));
    script.First(u"%SC_DISPLAY_REFERENCES%"_s, CartBool(site.DisplayCatalogReference()));
    script.First(u"%SC_REBATES_ENABLED%"_s, CartBool(site.SC_RebatesEnabled()));
    script.First(u"%SC_REB_GLOBAL_ENABLED%"_s, CartBool(site.RebateGlobalEnabled()));
    script.First(u"%SC_REB_COUPONS_ENABLED%"_s, CartBool(site.RebateCouponEnabled()));
    script.First(u"%SC_CPN_MAXL%"_s, u"20"_s);
    script.First(u"%SC_STORAGE_UID%"_s, CartText(site.GetSC_UID()));
    script.First(u"%SC_SC1_UON%"_s, CartBool(true));
    // Both conditions are needed: the shop must have an address for its orders, and the run must
    // not be the export of a template.
    script.First(u"%SC_SEND_MAILS%"_s,
                 CartBool(!site.OrderFormEmail().isEmpty() && !gen.ExportTemplate()));
    // The reverse of publishing, not a state of its own: a run that exports a template without
    // publishing also counts as a preview here.
    script.First(u"%SC_LOCAL_PREVIEW%"_s, CartBool(!gen.Publish()));
    script.First(u"%SC_DISPLAYSTOCKAVAIL%"_s, CartBool(site.DisplayStockAvailability()));
    script.First(u"%SC_CENTERPRICEINFO%"_s, CartBool(site.CenterCatalogIndexProdInfo()));
    script.First(u"%SC_SINGLE_PRODUCT_MODE%"_s, CartBool(site.SingleProductCartMode()));
    putMessages(run, script,
                {
                    {"%STR_SC_EMPTY%", "Empty shopcart message"},
                    {"%STR_PREF_COL%", "Order item header : reference"},
                    {"%STR_PLBL_COL%", "Order item header : name"},
                    {"%STR_PPRICEHT_COL%", "Order item header : unitary price without VAT"},
                    {"%STR_PPRICETTC_COL%", "Order item header : unitary price with VAT"},
                    {"%STR_PQTE_COL%", "Order item header : quantity"},
                    {"%STR_PPRICEHTTOT_COL%", "Order item header : total price without VAT"},
                    {"%STR_PPRICETTCTOT_COL%", "Order item header : total price with VAT"},
                    {"%STR_PSTOCK_COL%", "Order item header : Availability"},
                    {"%STR_PSTOCK_OK%", "Order item in stock label"},
                });
    // These picture names belong to the cart's own two labels. The stock states of the data script
    // use another set, such as "stock.ok.svg", so the names cannot be exchanged.
    script.First(u"%IMG_PSTOCK_OK%"_s, CartText(u"stock_ok.svg"_s));
    script.First(u"%IMG_PSTOCK_KO%"_s, CartText(u"stock_limited.svg"_s));
    putMessages(run, script,
                {
                    {"%STR_PSTOCK_KO%", "Item unavailable"},
                    {"%STR_SCTOTAL%", "Shopcart items total price label"},
                    {"%STR_TOTALTTC%", "Order total with VAT label"},
                    {"%STR_TOTALHT%", "Order total without VAT label"},
                    {"%STR_SUBTOTAL%", "Subtotal order label"},
                    {"%STR_EX_DM%", "Shipping price excluded label"},
                    {"%STR_EX_TAXDM%", "VAT and shipping prices excluded label"},
                    {"%STR_TAXINC_PREFIX%", "Total order taxes included label"},
                    {"%STR_BLTAXINC_PREFIX%", "Item order taxes included label"},
                    {"%STR_BLTAXEX_PREFIX%", "Item order taxes excluded label"},
                    {"%STR_PREF_PM%", "Shopcart order payment label"},
                    {"%STR_PREF_DM%", "Shipping order label"},
                });
    script.First(u"%STR_REB_COLOR%"_s, CartText(u"#008000"_s));
    script.First(u"%STR_ALERT_COLOR%"_s, CartText(u"#000080"_s));
    putMessages(run, script,
                {
                    {"%STR_REB_BYLINELBL%", "Item order rebate label"},
                    {"%STR_DM_COUNTRY%", "Customer country prompt"},
                    {"%STR_DM_STATE%", "Customer state prompt"},
                    {"%STR_DM_MODE%", "Delivery mode label"},
                    {"%STR_DM_ADDR%", "Shipping address label"},
                    {"%STR_PM_MODE%", "Payment mode label"},
                    {"%STR_DM_1PROD%", "One delivered item message"},
                    {"%STR_DM_NPRODS%", "Several delivered item message"},
                    {"%STR_DM_OFFERED%", "Free delivery message"},
                    {"%STR_DM_ERROR%", "Not applicable symbol"},
                    {"%STR_CP_ENTER%", "Message to enter the rebate code"},
                    {"%STR_PSHIPSUP_LBL%", "Additional shipping price message"},
                    {"%STR_PCNTEX_KO%", "Item not delivered to a specific country alert"},
                    {"%STR_PCONFIRMDEL%", "Shopcart item removal confirmation"},
                });
    putCartNotification(run, script);
    script.First(u"%SC_ADDITEM_DISPLAY%"_s, QString::number(site.UseCartAnimation()));
    script.First(u"%SC_ALERT_TIMEOUT%"_s, QString::number(site.UseCartAnimationDuration()));
    putMessages(run, script,
                {
                    {"%STR_ERR_MAXQTE%", "Shopcart full alert"},
                    {"%STR_ERR_ITEMMAXQTE%", "Maximum item quantity alert"},
                    {"%STR_ERR_ITEMABOVEMAXQTE%", "Above maximum item quantity alert"},
                    {"%STR_ERR_MINAMOUNT%", "Shopcart minimum order amount alert"},
                    {"%STR_ERR_MAXAMOUNT%", "Shopcart maximum order amount alert"},
                    {"%STR_ERR_MINWEIGHT%", "Shopcart minimum order weight alert"},
                    {"%STR_ERR_MAXWEIGHT%", "Shopcart maximum order weight alert"},
                });
    // Kept out of the lists around it because putMessages replaces only the first occurrence, and
    // this message is needed at every one.
    script.Every(u"%STR_ERR_NODM%"_s,
                 CartText(run.Msg(u"Shopcart order not delivered to a specific country alert"_s)));
    putMessages(
        run, script,
        {
            {"%STR_ERR_NOPM%", "No payment accepted for a specific country alert"},
            {"%STR_ERR_STOCK%", "Shopcart with unavailable items alert"},
            {"%STR_ERR_WMAX%", "Order weight greater than delivery mode max weight alert"},
            {"%STR_ERR_AMAX%", "Order amount greater than delivery mode max amount alert"},
            {"%STR_ERR_QMAX%", "Order quantity greater than delivery mode max quantity alert"},
            {"%STR_ERR_WMIN%", "Alert of orders below the minimum weight of the delivery method"},
            {"%STR_ERR_AMIN%", "Alert of orders below the minimum amount of the delivery method"},
            {"%STR_ERR_QMIN%", "Alert of orders below the minimum quantity of the delivery method"},
            {"%STR_ERR_INSC%", "Shopcart error label"},
        });
    // Besides filling three placeholders, this sets the salt and coupon list of the run for the
    // data script.
    putCoupons(run, script);
    script.First(u"%SC_SHOW_PRODUCT_LINKS%"_s, CartBool(site.UseItemCartLinks()));
    // The reverse of the setting, while stockStateRows writes the same setting unreversed. A
    // change to its meaning has to reach both places.
    script.First(u"%SC_RTSTOCK_LIMITED%"_s, CartBool(!site.CanOrderMoreThanInStock()));
    run.Write(u"qxsc.shopcart"_s + run.L() + u".js"_s, script.Text());
}

// Coupons

QString BuildCouponList(TQxCartRun &run)
{
    const TQxSite &site = run.Site;
    const TXMLTag *coupons = site.FXMLData->FindTag(u"site.shopcart.rebates.coupons"_s);
    // Coupons stay in the document when rebates are switched off, so the switch is tested here too
    // and none of them is exported. A document without the tag gives the same empty list.
    if (!coupons || !site.SC_RebatesEnabled())
        return QString();
    // When capitals do not matter, the digest is made from the capital form, so that "Spring" and
    // "SPRING" count as one code.
    const bool upperCase = !site.RebateSensitive();
    QStringList rows;
    for (const TXMLTag *coupon : coupons->FindTags(u"coupon"_s)) {
        const QString codeName = QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_CodeName);
        // A coupon that asks for no code, or has none stored, still gets its row, with an empty
        // literal as its code. A digest of an empty name would look like a real code to the cart.
        const bool codeRequired =
            QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_CodeRequired);
        // The cart compares digests: the codes themselves never reach the visitor's browser.
        const QString code = codeRequired && !codeName.isEmpty()
                                 ? site.GetMD5Of(codeName, upperCase, run.CouponSalt)
                                 : QString();
        const QString type = QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_Type);
        // Joined into the row without quotes, unlike the type before it, so the result has to be a
        // complete script value already.
        const QString value = ServerCatalogCouponAmount(coupon);
        // Nine fields that are told apart by position alone: code, label, scope, type, amount,
        // minimum amount, start date, end date and shipping type. Adding or moving one here means
        // changing the script that reads the rows as well.
        rows.append(u" [ "_s + CartText(code) + u',' +
                    CartText(QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_Label)) + u',' +
                    CartText(QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_Scope)) + u',' +
                    CartText(type) + u',' + value + u',' +
                    CartNumber(QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_MinAmount)) +
                    u',' +
                    CartText(DateToCartText(
                        QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_StartDate), true)) +
                    u',' +
                    CartText(DateToCartText(
                        QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_EndDate), true)) +
                    u',' + CartText(ServerCatalogCouponShippingType(coupon)) + u']');
    }
    // Joining puts commas between rows only: one coupon gives a row without a comma, and no coupon
    // gives an empty text, which leaves the template's list empty.
    return rows.join(u","_s + CRLF);
}

// Shop data script

// The seven stock states the cart knows, with the picture and label it shows; an item can be
// ordered beyond its stock when the shop allows it, never when it is out of stock.
static QString stockStateRows(const TQxCartRun &run)
{
    static const struct
    {
        // The name by which the site looks up the label. It is also compared in the loop for the
        // two rows that differ from the rest.
        const char *Name;
        // Written without quotes, as an identifier the script has to know. The picture beside it
        // is written as a string.
        const char *Id;
        const char *Picture;
    } states[] = {
        {"instock", "STS_OK", "stock.ok.svg"},
        {"limited", "STS_LTD", "stock.ltd.svg"},
        {"7days", "STS_OUT_1", "stock.out1.svg"},
        {"7to15days", "STS_OUT_2", "stock.out2.svg"},
        {"15daysmore", "STS_OUT_3", "stock.out3.svg"},
        {"unknowndelay", "STS_OUT_4", "stock.out4.svg"},
        {"outofstock", "STS_OUT_DEF", "stock.outdef.svg"},
    };
    // One answer of the shop, used for all rows but the last.
    const QString more = CartBool(run.Site.CanOrderMoreThanInStock());
    QStringList rows;
    for (const auto &state : states) {
        const QString name = QLatin1String(state.Name);
        // Out of stock ignores the shop's setting. With orders beyond the stock allowed, "limited"
        // ends in the shop's yes and "outofstock" still ends in no.
        const bool last = name == QLatin1String("outofstock");
        // The row of an unknown delay has always had two blanks before its label.
        const QString gap = name == QLatin1String("unknowndelay") ? u",  "_s : u", "_s;
        rows.append(u"[ "_s + QLatin1String(state.Id) + u", "_s +
                    CartText(QLatin1String(state.Picture)) + gap +
                    CartText(run.Site.GetStockStatusLabelFromInternalName(name)) + u", "_s +
                    (last ? CartBool(false) : more) + u" ]"_s);
    }
    return rows.join(u","_s + CRLF);
}

// "a=1;b=2" CR LF "c=3" becomes "a:1,b:2/c:3": the cart reads the lines of zones joined by "/".
static QString taxZones(QString zones)
{
    // Drops all line ends at the end of the text before they are turned into slashes. Otherwise
    // "a=1" followed by a line end would become "a:1/", with an empty zone behind the slash. The 2
    // is the length of CRLF.
    while (zones.endsWith(CRLF))
        zones.chop(2);
    // The three replacements can stand in any order, as none of them produces a character that
    // another one looks for.
    zones.replace(u'=', u':');
    zones.replace(CRLF, u"/"_s);
    zones.replace(u';', u',');
    return zones;
}

// One row for each stored tax: identifier, zones, label, type and whether it is shown by line. The
// label alone is read with the site as well as the tag. The fields are known by position, so their
// order has to agree with the cart.
static QString taxRows(const TQxSite &site)
{
    const TXMLTag *taxes = site.FXMLData->FindTag(u"site.shopcart.taxes"_s);
    // A document without taxes gives an empty list, not an error.
    if (!taxes)
        return QString();
    QStringList rows;
    for (const TXMLTag *tax : taxes->FindTags(u"tax"_s))
        rows.append(u'[' + CartText(QxSettings::Get(tax, QxElementRows::kRowShopTax_Uid)) + u',' +
                    CartText(taxZones(QxSettings::Get(tax, QxElementRows::kRowShopTax_Zones))) +
                    u',' + CartText(QxSettings::Get(site, tax, QxElementRows::kRowShopTax_Label)) +
                    u',' + CartText(QxSettings::Get(tax, QxElementRows::kRowShopTax_Type)) + u',' +
                    CartBool(QxSettings::Get(tax, QxElementRows::kRowShopTax_ShowByLine)) + u']');
    return rows.join(u","_s + CRLF);
}

// Without delivery modes one row lets every country of the shop order.
static QString deliveryModes(TQxCartRun &run)
{
    // With shipments in use, the rows come entirely from BuildDeliveryModesList, and the single
    // row below is not written.
    if (run.Site.UseShipments())
        return BuildDeliveryModesList(run);
    // The stored list separates countries with ";", the row with ",": "FR;DE" becomes "FR,DE",
    // which is then quoted as one text and not as one text per country.
    const QString countries = run.Site.SC_CountryList().replace(u';', u',');
    // The row holds a single zone: the countries followed by six empty texts. These keep the
    // zone's fields in their places while setting nothing in them.
    return u"[ '00000', \"none\", \"order\", [ [ "_s + CartText(countries) +
           u", \"\", \"\", \"\", \"\", \"\", \"\" ] ] ]"_s;
}

// Writes the data script and hands the product records on in two ways: as the result, which
// SaveShopcartData gives to the search script, and in run.Products. It expects SaveCartScript to
// have set the coupon list for this run.
QList<TQxProductRecord> SaveShopData(TQxCartRun &run)
{
    TQxSite &site = run.Site;
    TQxCartTemplate script(run.ReadTemplate(u"qxsc.data"_s, false));
    script.First(u"%PM_ORG_NAME%"_s, CartText(site.OrganizationName()));
    script.First(u"%PM_ORG_CONTACT%"_s, CartText(site.OrganizationContact()));
    script.First(u"%PM_ORG_ADDRESS%"_s, CartText(site.OrganizationAddress()));
    script.First(u"%PM_ORG_WEBSITE%"_s, CartText(site.GetAbsoluteURL()));
    // The list is script source made by putCoupons, so it goes in unquoted. An empty list simply
    // clears the placeholder.
    script.First(u"%SC_REBATES%"_s, run.CouponList);
    script.First(u"%SC_STOCK_STATES%"_s, stockStateRows(run));
    script.First(u"%STS_LTD_MIN%"_s, CartNumber(site.LimitedStockStatusMaxValue(), u"2"_s));
    script.First(u"%SC_COUNTRIES%"_s, site.GetSC_Countries(run.Gen.LCID(), site.SC_CountryList()));
    script.First(u"%SC_TAXES%"_s, taxRows(site));
    script.First(u"%SC_DELMODES%"_s, deliveryModes(run));
    script.First(u"%SC_PAYMODES%"_s, BuildPaymentModesList(run));
    // The payment modes have written their scripts: the catalogue comes last.
    QList<TQxProductRecord> records = BuildProductRecords(run.Gen);
    // Products and variants are formatted from the same records, so the two lists of the script
    // come from a single reading of the catalogue.
    script.First(u"%SC_PRODUCTS%"_s, FormatProductRecords(records));
    script.First(u"%SC_SUBPRODUCTS%"_s, FormatVariantRecords(records));
    run.Write(u"qxsc.data"_s + run.L() + u".js"_s, script.Text());
    // QList shares its data between copies, so keeping the records here and returning them as well
    // does not duplicate them.
    run.Products = records;
    return records;
}

// Search script

static QString oneOrZero(bool value)
{
    // The search template takes most of its switches as 1 or 0, while the cart and checkout
    // scripts get theirs from CartBool. The two event switches of the search script use CartBool
    // too, so the form has to be chosen for each placeholder.
    return value ? u"1"_s : u"0"_s;
}

// The catalogues a visitor can search in: those with prices that the site's search covers. The
// names stay whole, as the search records carry them.
static QStringList searchableCatalogues(const TQxSite &site)
{
    QStringList names;
    // A site without a topic list has nothing to offer, and the caller then treats the filter as
    // if it were off.
    if (!site.FTopicList)
        return names;
    for (const TQxTopic *topic : site.FTopicList->Topics()) {
        // Each name is quoted on its own, so the caller can join them with commas into a list of
        // literals such as "Shoes","Bags".
        if (topic->GetType() == QLatin1String("catalogue") && topic->UsePrice() &&
            !topic->DisableLocalSearchEng())
            names.append(CartText(topic->TopicName()));
    }
    return names;
}

// The results are the sort codes that SaveSearchScript writes as %SE_SORT_NONE% (1),
// %SE_SORT_PRICE_DOWN% (2) and %SE_SORT_PRICE_UP% (3), and must stay equal to them. An unknown or
// empty order falls to 3, the increasing price.
static QString sortCompare(const QString &order)
{
    if (order == QLatin1String("catalog_order"))
        return u"1"_s;
    if (order == QLatin1String("price_dec"))
        return u"2"_s;
    return u"3"_s;
}

// Fills the search template from the site's search settings and the given records. The records are
// those SaveShopData returned, so the search offers the same products as the data script.
void SaveSearchScript(TQxCartRun &run, const QList<TQxProductRecord> &records)
{
    TQxSite &site = run.Site;
    TQxCartTemplate script(run.ReadTemplate(u"qxsc.search2"_s, true));
    // The headers for name and reference use the same keys as the cart's columns, so a changed
    // text shows in both places.
    putMessages(run, script,
                {
                    {"%STR_SEARCH_QUERY_MSG%", "Search engine result message"},
                    {"%STR_NEW_SEARCH%", "Search engine new search text"},
                    {"%LBL_PRODUCT%", "Order item header : name"},
                    {"%LBL_MINPRICE%", "Search engine minimum price label"},
                    {"%LBL_MAXPRICE%", "Search engine maximum price label"},
                    {"%LBL_PRICEORDER%", "Search engine catalog sort label"},
                    {"%LBL_SORT_PRICE_UP%", "Search engine increasing price option"},
                    {"%LBL_SORT_PRICE_DOWN%", "Search engine decreasing price option"},
                    {"%LBL_SORT_NONE%", "Search engine no price sort option"},
                    {"%LBL_SEARCHIN%", "Search engine catalog filter label"},
                    {"%LBL_ALLCATALOGUES%", "Search engine all catalogs option"},
                    {"%LBL_PICTURE%", "Search engine picture label"},
                    {"%STR_NO_RESULT%", "Search engine no result found"},
                    {"%STR_SEARCH_BUTTON%", "Search engine button text"},
                });
    // The non-breaking space is added before quoting and so stands inside the literal, between the
    // message and whatever the page writes after it.
    script.First(u"%LBL_QUERY_RESULT%"_s,
                 CartText(run.Msg(u"Search engine found message"_s) + u"&nbsp;"_s));
    putMessages(run, script,
                {
                    {"%LBL_ITREFERENCE%", "Order item header : reference"},
                    {"%LBL_ITPRICE%", "Product price label"},
                    {"%LBL_PRICEERROR%", "Price error message"},
                });
    script.First(u"%LBL_CURRENCY%"_s, CartText(site.SiteCurrencyString()));
    script.First(u"%MIN_WORD_LEN%"_s, site.SE_MinWordLen());
    script.First(u"%BOLD_LINKS%"_s, oneOrZero(site.SE_BoldLinks()));
    script.First(u"%ALLWORDSONLY%"_s, oneOrZero(site.SE_AllWordsOnly()));
    script.First(u"%SHOWREFERENCES%"_s, oneOrZero(site.SE2_ShowReferences()));
    script.First(u"%MIN_PRICE%"_s, oneOrZero(site.SE2_UseMinPriceFilter()));
    script.First(u"%MAX_PRICE%"_s, oneOrZero(site.SE2_UseMaxPriceFilter()));
    script.First(u"%SE_SEARCHCAT%"_s, oneOrZero(site.SE2_UseCatalogFilter()));
    script.First(u"%SE_SEARCHCAT_ALL%"_s, u"0"_s);
    // These three codes are also what sortCompare returns for the default order. Changing one here
    // alone would make the search start with the wrong order.
    script.First(u"%SE_SORT_NONE%"_s, u"1"_s);
    script.First(u"%SE_SORT_PRICE_DOWN%"_s, u"2"_s);
    script.First(u"%SE_SORT_PRICE_UP%"_s, u"3"_s);
    script.First(u"%SE_SORT%"_s, oneOrZero(site.SE2_OrderByPrice()));
    script.First(u"%SE_CATALOG_DISPLAY_STYLE%"_s, oneOrZero(site.SE_UseCatalogDisplay()));
    script.First(u"%SE_USE_CART%"_s, oneOrZero(site.SE_UseCart()));
    script.First(u"%SE_MAX_RESULT%"_s, QString::number(site.SE_MaxResults()));
    // Not a plain switch but a size: small images are 0, the others 1, which is the reverse of
    // what oneOrZero would give.
    script.First(u"%SE_IMG_SIZE%"_s, site.SE2_UseSmallImages() ? u"0"_s : u"1"_s);
    script.First(u"%FBPIXEL_EVENT_ACTIVATED%"_s, CartBool(site.UseFacebookPixel_SE_Events()));
    script.First(u"%GA_EVENT_ACTIVATED%"_s, CartBool(site.UseGoogleAnalytics_SE_Events()));
    script.First(u"%SE_SORTCOMPARE%"_s, sortCompare(site.SE2_DefaultOrder()));
    // With the filter on, the list stands at the template's first two places; else the first
    // place gets nothing.
    const QString catalogues =
        site.SE2_UseCatalogFilter() ? searchableCatalogues(site).join(u',') : QString();
    // This call uses up the first place, so the next one finds the second. With "A" and "B"
    // searchable, both places get "A","B". A filter that is on but finds no catalogue skips this
    // call, just like one that is off.
    if (!catalogues.isEmpty())
        script.First(u"%SE_CATALOGS%"_s, catalogues);
    script.First(u"%SE_CATALOGS%"_s, catalogues);
    script.First(u"%SE_PRODUCTS%"_s, FormatSearchRecords(records));
    run.Write(u"qxsc.search2"_s + run.L() + u".js"_s, script.Text(), true);
}

// Runs the steps in the order their data needs. The checkout script depends on no other step here.
// The cart script leaves the coupon list in the run, the data script writes that list and returns
// the product records, and the search script takes those records.
void SaveShopcartData(TQxCartRun &run)
{
    run.LogStep(u"GenerateCartFiles.SaveShopcartData"_s);
    SaveCheckoutScript(run);
    SaveCartScript(run);
    const QList<TQxProductRecord> records = SaveShopData(run);
    // Another type of search gets no script from here, though the product records have been built
    // all the same for the data script.
    if (run.Site.SE_Type() == QLatin1String("catalog"))
        SaveSearchScript(run, records);
}
