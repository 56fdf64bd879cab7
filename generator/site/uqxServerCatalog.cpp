// The order service's own copy of the shop ("_iserv/qxsc/catalog.php"): what every product,
// variant, tax, delivery mode and coupon is worth, so that an order can be worked out again on
// the web host from nothing but the products, quantities and choices the page sent.
//
// It is written from the same records as the browser's data scripts and reads them the way the
// cart reads its rows (the same numbers, the same first-match rules), so the price a customer
// was shown is the price the order service finds. The file is a PHP array written entirely by
// the program: every text a single-quoted literal (EncodePHPLiteral), every number written with
// "." whatever the locale, every switch true or false; no stored value can become code.
//
// Coupon codes are not in it: only their counter codes (HMAC under the site secret, which only
// "config.php" holds), so that the file leaks no code even when it can be read.
#include "generator/site/uqxServerCatalog.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/site/uqxISFiles.h"
#include "generator/site/uqxModeLists.h"
#include "generator/uqxGenerator.h"
#include "model/uqxElementRows.h"
#include "model/uqxPayment.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QDir>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace Qt::StringLiterals;

const QString ServerCatalogCouponPrefix = u"cpn:"_s;

namespace {

// A stored text as the page's data has it (CartText): a line break (CR LF) as "<br>". The
// cart splits and reads its lists after that, and so does the catalogue.
QString shown(const QString &stored)
{
    QString value = stored;
    return value.replace(u"\r\n"_s, u"<br>"_s);
}

// A text of the catalogue as a PHP literal.
QString text(const QString &value)
{
    return EncodePHPLiteral(shown(value));
}

// A number as PHP reads it back to the same double: the shortest form, always with ".".
QString number(double value)
{
    if (!std::isfinite(value))
        return u"0"_s;
    if (value == 0)
        return u"0"_s;
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString optionalNumber(std::optional<double> value)
{
    return value ? number(*value) : u"null"_s;
}

// A stored number as the cart has it: the text the data script carries, read back. What the
// browser computes from starts there, and so does the catalogue.
double asCart(double value)
{
    return CartNumberText(value).toDouble();
}

// The cart's reading of a number text (QXSC.num): trimmed, its first "," as ".", a plain
// decimal only.
std::optional<double> cartNum(const QString &stored)
{
    static const QRegularExpression decimal(u"^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"_s);
    QString value = stored.trimmed();
    const qsizetype comma = value.indexOf(u',');
    if (comma >= 0)
        value[comma] = u'.';
    if (!decimal.match(value).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double result = value.toDouble(&ok);
    return ok && std::isfinite(result) ? std::optional<double>(result) : std::nullopt;
}

QString list(const QStringList &literals)
{
    return u"array("_s + literals.join(u", "_s) + u')';
}

QString textList(const QStringList &values)
{
    QStringList literals;
    for (const QString &value : values)
        literals.append(text(value));
    return list(literals);
}

// "key => value" pairs of an array, one a line at the indent given.
class TPhpArray
{
public:
    void add(const QString &key, const QString &literal)
    {
        FPairs.append(text(key) + u" => "_s + literal);
    }
    void append(const QString &literal) { FPairs.append(literal); }
    bool isEmpty() const { return FPairs.isEmpty(); }
    QString written(int indent) const
    {
        if (FPairs.isEmpty())
            return u"array()"_s;
        const QString inner(indent + 1, u'\t');
        return u"array(\n"_s + inner + FPairs.join(u",\n"_s + inner) + u'\n' +
               QString(indent, u'\t') + u')';
    }

private:
    QStringList FPairs;
};

// A list of a data row as the cart splits it: entries joined by ",", blanks around them dropped.
QStringList cartList(const QStringList &entries)
{
    QStringList result;
    for (const QString &entry : shown(entries.join(u',')).split(u',')) {
        const QString trimmed = entry.trimmed();
        if (!trimmed.isEmpty())
            result.append(trimmed);
    }
    return result;
}

// Zone codes as the cart reads a zone row: upper case, split at blanks, "," and ";", each up
// to a ":".
QStringList zoneCodes(const QString &codes)
{
    static const QRegularExpression separators(u"[\\s,;]+"_s);
    QStringList result;
    for (const QString &code : shown(codes).toUpper().split(separators)) {
        const QString plain = code.section(u':', 0, 0);
        if (!plain.isEmpty())
            result.append(plain);
    }
    return result;
}

// Products

// The values a variant key stands for, one per kind in kind order, as the cart splits the key
// (value ids may differ in length: every split is tried); nothing when the key does not split.
bool chosenValues(const QList<TQxVariantKind> &kinds, const QString &key, qsizetype index,
                  QList<const TQxVariantValue *> &values)
{
    if (index == kinds.size())
        return key.isEmpty();
    for (const TQxVariantValue &value : kinds.at(index).Values) {
        if (!key.startsWith(value.Id))
            continue;
        values.append(&value);
        if (chosenValues(kinds, key.mid(value.Id.size()), index + 1, values))
            return true;
        values.removeLast();
    }
    return false;
}

struct TProductValues
{
    std::optional<double> Price;
    double Weight = 0;
    double Stock = -1;
};

TProductValues productValues(const TQxProductRecord &r)
{
    TProductValues p;
    if (r.Price >= 0)
        p.Price = asCart(r.Price);
    p.Weight = std::max(0.0, asCart(r.Weight));
    p.Stock = std::floor(asCart(r.Stock));
    if (p.Stock < 0)
        p.Stock = -1;
    return p;
}

QString productEntry(const TQxProductRecord &r)
{
    const TProductValues p = productValues(r);
    QList<QPair<double, double>> prices;
    for (const auto &[quantity, price] : r.QuantityPrices)
        prices.append({asCart(quantity), asCart(price)});
    std::stable_sort(prices.begin(), prices.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList priceRows;
    for (const auto &[quantity, price] : prices)
        priceRows.append(u"array("_s + number(quantity) + u", "_s + number(price) + u')');

    QStringList excluded = cartList(r.ExcludedCountries);
    for (QString &code : excluded)
        code = code.toUpper();
    const QString shippingCost =
        r.NoShipping || !r.ShippingCost ? u"null"_s : number(asCart(r.ShippingCost.value_or(0)));
    const int maxQuantity = r.MaxQuantity < 0 ? -1 : r.MaxQuantity;

    TPhpArray entry;
    entry.add(u"reference"_s, text(r.Reference));
    entry.add(u"title"_s, text(r.Title));
    entry.add(u"price"_s, optionalNumber(p.Price));
    entry.add(u"quantity_prices"_s, list(priceRows));
    entry.add(u"taxes"_s, textList(cartList(r.Taxes)));
    entry.add(u"weight"_s, number(p.Weight));
    entry.add(u"no_shipping"_s, PhpBool(r.NoShipping));
    entry.add(u"shipping_cost"_s, shippingCost);
    entry.add(u"excluded_countries"_s, textList(excluded));
    entry.add(u"max_quantity"_s, QString::number(maxQuantity));
    entry.add(u"stock"_s, number(p.Stock));
    entry.add(u"stock_state"_s, text(r.StockState));
    entry.add(u"download"_s, PhpBool(r.Download));
    entry.add(u"download_file"_s, text(r.DownloadFile));
    return entry.written(2);
}

// The variants of a product as the cart works them out: a price of their own, or the product's
// with the chosen values' offsets; the same for the weight; their own stock or the product's.
QString variantEntries(const TQxProductRecord &r)
{
    const TProductValues p = productValues(r);
    TPhpArray variants;
    QSet<QString> keys;
    for (const TQxVariant &v : r.Variants) {
        // The cart takes the first variant of a key.
        if (keys.contains(v.Key))
            continue;
        keys.insert(v.Key);
        QList<const TQxVariantValue *> values;
        if (!chosenValues(r.Kinds, v.Key, 0, values))
            values.clear();
        double priceOffset = 0;
        double weightOffset = 0;
        QStringList names;
        for (const TQxVariantValue *value : std::as_const(values)) {
            priceOffset += asCart(value->PriceOffset);
            weightOffset += asCart(value->WeightOffset);
            names.append(value->Name);
        }
        const double ownPrice = asCart(v.Price);
        const double ownWeight = asCart(v.Weight);
        double stock = std::floor(asCart(v.Quantity));
        if (stock < 0)
            stock = -1;
        const bool own = ownPrice >= 0;
        const std::optional<double> price = own ? std::optional<double>(ownPrice)
                                            : p.Price
                                                ? std::optional<double>(*p.Price + priceOffset)
                                                : std::nullopt;

        TPhpArray entry;
        entry.add(u"reference"_s, text(v.Reference.isEmpty() ? r.Reference : v.Reference));
        entry.add(u"label"_s, text(v.Label.isEmpty() ? names.join(u", "_s) : v.Label));
        entry.add(u"price"_s, optionalNumber(price));
        entry.add(u"own_price"_s, PhpBool(own));
        entry.add(u"weight"_s, number(ownWeight >= 0 ? ownWeight : p.Weight + weightOffset));
        entry.add(u"stock"_s, number(stock >= 0 ? stock : p.Stock));
        variants.add(v.Key, entry.written(3));
    }
    return variants.written(2);
}

// Taxes

// "FR;BE=20" CR LF "USCA=7.25": every entry up to one followed by "=" takes that value; a line
// is a group of its own. The first value of a code wins, as in the cart.
QString taxZones(const QString &stored)
{
    static const QRegularExpression lines(u"\r\n|\r|\n"_s);
    TPhpArray zones;
    QSet<QString> seen;
    for (const QString &line : stored.split(lines)) {
        QStringList pending;
        for (const QString &entry : line.split(u';')) {
            const qsizetype equals = entry.indexOf(u'=');
            pending.append((equals < 0 ? entry : entry.left(equals)).trimmed().toUpper());
            if (equals < 0)
                continue;
            const std::optional<double> value = cartNum(entry.mid(equals + 1));
            if (value) {
                for (const QString &code : std::as_const(pending)) {
                    if (!code.isEmpty() && !seen.contains(code)) {
                        seen.insert(code);
                        zones.add(code, number(*value));
                    }
                }
            }
            pending.clear();
        }
    }
    return zones.written(3);
}

QString taxEntries(const TQxSite &site)
{
    TPhpArray taxes;
    const TXMLTag *list = site.FXMLData->FindTag(u"site.shopcart.taxes"_s);
    if (!list)
        return taxes.written(1);
    QSet<QString> seen;
    for (const TXMLTag *tax : list->FindTags(u"tax"_s)) {
        const QString uid = QxSettings::Get(tax, QxElementRows::kRowShopTax_Uid);
        // The cart looks a tax up by its uid and takes the first.
        if (seen.contains(uid))
            continue;
        seen.insert(uid);
        const QString type = QxSettings::Get(tax, QxElementRows::kRowShopTax_Type);
        TPhpArray entry;
        entry.add(u"label"_s, text(QxSettings::Get(site, tax, QxElementRows::kRowShopTax_Label)));
        entry.add(u"rate"_s, PhpBool(type == QLatin1String("rate")));
        entry.add(u"zones"_s, taxZones(QxSettings::Get(tax, QxElementRows::kRowShopTax_Zones)));
        taxes.add(uid, entry.written(2));
    }
    return taxes.written(1);
}

// Delivery

// A rate table as the cart reads its text "(max:unit?min)rows": null when it holds no row.
// Rows are "limit:price" (or a price alone, limit 0), highest limit first.
QString rateTable(const TXMLTag *zone, const QString &name)
{
    const TXMLTag *rates = zone->FindTag(name);
    if (!rates)
        return u"null"_s;
    const QString max = shown(QxSettings::Get(rates, QxElementRows::kRowShopRates_Max));
    const QString values =
        shown(QxSettings::Get(rates, QxElementRows::kRowShopRates_Values)).trimmed();
    std::optional<double> maxValue;
    std::optional<double> unit;
    std::optional<double> min;
    // The cart reads the limits only when both the maximum and the rows are set.
    if (!max.isEmpty() && !values.isEmpty()) {
        const QString beyond =
            shown(QxSettings::Get(rates, QxElementRows::kRowShopRates_BeyondMax));
        const QString least = shown(QxSettings::Get(rates, QxElementRows::kRowShopRates_Min));
        QString head = max;
        if (!beyond.isEmpty())
            head += u':' + beyond;
        if (!least.isEmpty())
            head += u'?' + least;
        // A head the cart cannot split makes it drop the table.
        static const QRegularExpression limits(u"^([^:?]*)(?::([^?]*))?(?:\\?(.*))?$"_s);
        const QRegularExpressionMatch match = limits.match(head);
        if (head.contains(u')') || !match.hasMatch())
            return u"null"_s;
        maxValue = cartNum(match.captured(1));
        unit = cartNum(match.captured(2));
        min = cartNum(match.captured(3));
    }
    QList<QPair<double, double>> rows;
    for (const QString &row : values.split(u'/')) {
        const QStringList parts = row.split(u':');
        if (parts.size() > 2)
            continue;
        const std::optional<double> limit =
            parts.size() == 2 ? cartNum(parts.at(0)) : std::optional<double>(0);
        const std::optional<double> price = cartNum(parts.last());
        if (limit && price)
            rows.append({*limit, *price});
    }
    if (rows.isEmpty())
        return u"null"_s;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList written;
    for (const auto &[limit, price] : rows)
        written.append(u"array("_s + number(limit) + u", "_s + number(price) + u')');
    TPhpArray table;
    table.add(u"max"_s, optionalNumber(maxValue));
    table.add(u"unit"_s, optionalNumber(unit));
    table.add(u"min"_s, optionalNumber(min));
    table.add(u"rows"_s, list(written));
    return table.written(6);
}

bool isUsed(const TXMLTag *tag)
{
    return tag->GetAttr(u"used"_s) == QLatin1String("yes");
}

QString zoneEntry(const TXMLTag *zone)
{
    static const QRegularExpression separators(u"[\\s,;]+"_s);
    TPhpArray entry;
    entry.add(u"codes"_s,
              textList(zoneCodes(QxSettings::Get(zone, QxElementRows::kRowShopZone_Countries))));
    entry.add(u"amount"_s, rateTable(zone, u"ratesA"_s));
    entry.add(u"weight"_s, rateTable(zone, u"ratesW"_s));
    entry.add(u"quantity"_s, rateTable(zone, u"ratesQ"_s));
    entry.add(u"taxes"_s, textList(shown(QxSettings::Get(zone, QxElementRows::kRowShopZone_Taxes))
                                       .split(separators, Qt::SkipEmptyParts)));
    return entry.written(5);
}

QString deliveryEntry(const TQxCartRun &run)
{
    const TQxSite &site = run.Site;
    TPhpArray modes;
    bool anyMode = false;
    const TXMLTag *shipments = site.FXMLData->FindTag(u"site.shopcart.shipments"_s);
    if (site.UseShipments() && shipments) {
        for (const TXMLTag *shipment : shipments->FindTags(u"shipment"_s)) {
            if (!isUsed(shipment))
                continue;
            anyMode = true;
            // The page names a shipment without a stored uid by the same made one.
            const QString uid = ShipmentUid(site, shipment);
            TPhpArray zones;
            if (const TXMLTag *list = shipment->FindTag(u"shipping_zones"_s)) {
                for (const TXMLTag *zone : list->FindTags(u"shipping_zone"_s)) {
                    if (isUsed(zone))
                        zones.append(zoneEntry(zone));
                }
            }
            TPhpArray mode;
            mode.add(u"uid"_s, text(uid));
            mode.add(u"name"_s,
                     text(QxSettings::Get(site, shipment, QxElementRows::kRowShopShipping_Name)));
            mode.add(u"mode"_s,
                     text(QxSettings::Get(shipment, QxElementRows::kRowShopShipping_Mode)));
            mode.add(u"no_rebate"_s,
                     PhpBool(QxSettings::Get(shipment, QxElementRows::kRowShopShipping_NoRebate)));
            mode.add(u"zones"_s, zones.written(4));
            modes.append(mode.written(3));
        }
    }
    // Without modes the cart offers free delivery to the shop's countries, or, when modes are
    // on but none is listed, to every country.
    const QStringList countries =
        site.UseShipments() ? QStringList() : zoneCodes(site.SC_CountryList().replace(u';', u','));
    TPhpArray delivery;
    delivery.add(u"modes_used"_s, PhpBool(anyMode));
    delivery.add(u"countries"_s, textList(countries));
    delivery.add(u"modes"_s, modes.written(2));
    return delivery.written(1);
}

// Rebates

QString rebatesEntry(const TQxCartRun &run)
{
    const TQxSite &site = run.Site;
    const bool enabled = site.SC_RebatesEnabled();
    const bool sensitive = enabled && site.RebateSensitive();
    TPhpArray automatic;
    QHash<QString, QStringList> coupons;
    QStringList digests;
    const TXMLTag *list = site.FXMLData->FindTag(u"site.shopcart.rebates.coupons"_s);
    if (enabled && list) {
        for (const TXMLTag *coupon : list->FindTags(u"coupon"_s)) {
            const QString codeName =
                QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_CodeName);
            const bool codeRequired =
                QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_CodeRequired);
            const QString type = QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_Type);
            const double value = ServerCatalogCouponAmount(coupon).toDouble();
            TPhpArray entry;
            entry.add(u"label"_s,
                      text(QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_Label)));
            entry.add(
                u"scope"_s,
                text(
                    shown(QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_Scope)).trimmed()));
            entry.add(u"type"_s, text(type));
            entry.add(u"shipping_type"_s, text(ServerCatalogCouponShippingType(coupon)));
            entry.add(u"value"_s, number(value));
            entry.add(
                u"minimum"_s,
                number(CartNumber(QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_MinAmount))
                           .toDouble()));
            entry.add(u"start"_s,
                      text(DateToCartText(
                          QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_StartDate), true)));
            entry.add(u"end"_s,
                      text(DateToCartText(
                          QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_EndDate), true)));
            if (!codeRequired || codeName.isEmpty()) {
                automatic.append(entry.written(3));
                continue;
            }
            const QString digest = ServerCatalogCouponDigest(site, codeName);
            if (!coupons.contains(digest))
                digests.append(digest);
            coupons[digest].append(entry.written(4));
        }
    }
    TPhpArray byDigest;
    for (const QString &digest : std::as_const(digests)) {
        TPhpArray same;
        for (const QString &entry : coupons.value(digest))
            same.append(entry);
        byDigest.add(digest, same.written(3));
    }
    TPhpArray rebates;
    rebates.add(u"enabled"_s, PhpBool(enabled));
    rebates.add(u"automatic_used"_s, PhpBool(enabled && site.RebateGlobalEnabled()));
    rebates.add(u"coupons_used"_s, PhpBool(enabled && site.RebateCouponEnabled()));
    rebates.add(u"case_sensitive"_s, PhpBool(sensitive));
    rebates.add(u"code_max_length"_s, u"20"_s);
    rebates.add(u"digest_prefix"_s, text(ServerCatalogCouponPrefix));
    rebates.add(u"automatic"_s, automatic.written(2));
    rebates.add(u"coupons"_s, byDigest.written(2));
    return rebates.written(1);
}

// The order form's block lists, which the page checks before it sends an order and the order
// service again on its own: the e-mail addresses (in lower case) and the visitors' addresses, one
// entry a line of the setting.
QString blockedEntry(const TQxSite &site)
{
    static const QRegularExpression lines(u"[\\r\\n]+"_s);
    QStringList emails;
    for (const QString &entry : site.OrderFormEmailBlacklist().split(lines, Qt::SkipEmptyParts)) {
        const QString email = entry.trimmed().toLower();
        if (!email.isEmpty() && !emails.contains(email))
            emails.append(email);
    }
    QStringList addresses;
    for (const QString &entry : site.OrderFormIPBlacklist().split(lines, Qt::SkipEmptyParts)) {
        const QString address = entry.trimmed();
        if (!address.isEmpty() && !addresses.contains(address))
            addresses.append(address);
    }
    TPhpArray blocked;
    blocked.add(u"emails"_s, textList(emails));
    blocked.add(u"addresses"_s, textList(addresses));
    return blocked.written(1);
}

} // namespace

QString ServerCatalogCouponRateType(const TXMLTag *coupon)
{
    const QString type = QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_Type);
    return type == QLatin1String("shipping")
               ? QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_ShippingType)
               : type;
}

QString ServerCatalogCouponShippingType(const TXMLTag *coupon)
{
    if (QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_Type) != QLatin1String("shipping"))
        return QString();
    return ServerCatalogCouponRateType(coupon) == QLatin1String("percent") ? u"percent"_s
                                                                           : u"fixed"_s;
}

QString ServerCatalogCouponAmount(const TXMLTag *coupon)
{
    const QString stored = QxSettings::Get(coupon, QxElementRows::kRowShopCoupon_Value);
    if (ServerCatalogCouponRateType(coupon) != QLatin1String("percent"))
        return CartNumber(stored);
    const double percent = std::min(CartNumber(stored).toDouble(), 100.0);
    return CartNumber(QString::number(percent / 100.0, 'f', 10));
}

QString ServerCatalogCouponDigest(const TQxSite &site, const QString &code)
{
    const bool sensitive = site.RebateSensitive();
    return site.CounterCode(ServerCatalogCouponPrefix, sensitive ? code : code.toUpper());
}

QString ShopCurrencyCode(TQxSite &site)
{
    static const QRegularExpression code(u"^[A-Za-z]{3}$"_s);
    for (const TXMLTag *element : site.GetXmlPayments()) {
        const TQxPayment mode(element);
        if (!mode.Enabled())
            continue;
        const TXMLTag *field = mode.GetField(u"currency"_s);
        const QString value =
            field ? QxSettings::Get(field, QxElementRows::kRowPayment_FieldValue).trimmed()
                  : QString();
        if (code.match(value).hasMatch())
            return value.toUpper();
    }
    return QString();
}

QString ServerCatalogText(TQxCartRun &run, const QList<TQxProductRecord> &records)
{
    TQxSite &site = run.Site;
    TPhpArray products;
    TPhpArray variants;
    QSet<QString> seen;
    for (const TQxProductRecord &r : records) {
        // The cart takes the first product of a uid.
        if (seen.contains(r.UID))
            continue;
        seen.insert(r.UID);
        products.add(r.UID, productEntry(r));
        if (!r.Kinds.isEmpty() && !r.Variants.isEmpty())
            variants.add(r.UID, variantEntries(r));
    }
    const QString zone = (site.SC_StoreCnt() + site.SC_StoreSta()).toUpper();
    TPhpArray store;
    store.add(u"country"_s, text(zone.left(2)));
    store.add(u"state"_s, text(zone.mid(2)));

    TPhpArray limits;
    limits.add(u"max_items"_s, QString::number(site.SC_MaxItemPerOrder()));
    limits.add(u"min_amount"_s, CartNumber(site.SC_MinOrder()));
    limits.add(u"max_amount"_s, CartNumber(site.SC_MaxOrder()));
    limits.add(u"min_weight"_s, CartNumber(site.SC_MinWeight()));
    limits.add(u"max_weight"_s, CartNumber(site.SC_MaxWeight()));

    TPhpArray stock;
    stock.add(u"limited_at"_s, CartNumber(site.LimitedStockStatusMaxValue(), u"2"_s));
    stock.add(u"beyond_stock"_s, PhpBool(site.CanOrderMoreThanInStock()));

    TPhpArray catalog;
    catalog.add(u"decimals"_s, QString::number(site.SiteCurrencyDecimals()));
    catalog.add(u"currency"_s, text(ShopCurrencyCode(site)));
    catalog.add(u"store"_s, store.written(1));
    catalog.add(u"taxes_included"_s, PhpBool(site.VATIncluded()));
    catalog.add(u"limits"_s, limits.written(1));
    catalog.add(u"stock"_s, stock.written(1));
    catalog.add(u"products"_s, products.written(1));
    catalog.add(u"variants"_s, variants.written(1));
    catalog.add(u"taxes"_s, taxEntries(site));
    catalog.add(u"delivery"_s, deliveryEntry(run));
    catalog.add(u"rebates"_s, rebatesEntry(run));
    catalog.add(u"blocked"_s, blockedEntry(site));
    return u"<?php\n"
           u"// The shop as the order service recomputes orders from it, written by the program "
           u"at each\n"
           u"// publication: do not edit. Loaded with require; a request for it shows nothing.\n"
           u"return "_s +
           catalog.written(0) + u";\n"_s;
}

void SaveServerCatalog(TQxCartRun &run)
{
    TQxGenerator &gen = run.Gen;
    // Only the published shop takes orders; one file serves every language, written with the
    // main one so that it does not hang on the order the languages are built in.
    if (!gen.Publish() || gen.Design() || gen.ExportTemplate() || !run.Site.UseISBiz() ||
        !gen.LangExt().isEmpty())
        return;
    run.LogStep(u"GenerateCartFiles.SaveServerCatalog"_s);
    const QString folder = run.Site.FDirOutput + u"_iserv/qxsc/"_s;
    QDir().mkpath(folder);
    WriteISFile(folder + u"catalog.php"_s,
                ServerCatalogText(run, run.Products ? *run.Products : BuildProductRecords(gen)));
}
