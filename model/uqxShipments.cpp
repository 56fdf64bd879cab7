/*
 * Moves the shop's shipping methods between the site document and TQxShipmentNode records, where a
 * method holds zones and a zone holds one rate table per rate method. ReadShipments builds the
 * records, and WriteShipments replaces the whole "shipments" element from them. While being
 * edited, a rate table is a list of "limit:price" rows with the lowest limit first; it is stored
 * in the reverse order, joined by "/", so RateRowsFromText and RateRowsText must frame every edit.
 * AddOrModifyRateRow and SaveRateLimits check what was typed before changing anything. The
 * remaining functions build the cart and caption texts and find preset and icon files.
 */
#include "model/uqxShipments.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxPayment.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

const QString kMondialRelayWidget = u"WID_MONDIALRELAY"_s;
const QString kMondialRelayTestCode = u"LLKSUU  "_s;

namespace {

// The position is the index into sdRates, both in ReadShipments and in WriteZone. Reordering the
// names would load stored rates into another method's table.
const QString kRateElements[kRateMethodCount] = {u"ratesA"_s, u"ratesW"_s, u"ratesQ"_s};

// Anything but the exact text "yes" counts as not used, a missing attribute included.
bool IsUsed(const TXMLTag *tag)
{
    return tag->GetAttr(u"used"_s) == QLatin1String("yes");
}

void SetUsed(TXMLTag *tag, bool used)
{
    tag->SetAttr(u"used"_s, used ? u"yes"_s : u"no"_s);
}

// A number of a rows text; -1 for none.
double StoredNumber(const QString &text)
{
    // ReadRateNumber accepts no sign, so -1 can't be a real number, and a stored "0" stays
    // distinct from a missing value.
    double value = 0;
    return ReadRateNumber(text, value) ? value : -1;
}

double RowLimit(const QStringList &rows, int index)
{
    // An index outside the rows, or a row without a colon, gives an empty limit and so -1, which
    // sorts below every real limit.
    return StoredNumber(GetRateRow(rows, index).limit);
}

} // namespace

bool TShipmentData::HasRates() const
{
    // Only the rows' text counts: a table with a maximum but no rows has no rates.
    return std::any_of(std::begin(sdRates), std::end(sdRates),
                       [](const TQxRateTable &table) { return !table.values.isEmpty(); });
}

void ClearShipmentData(TShipmentData &data)
{
    data = TShipmentData();
}

void CopyShipmentData(const TShipmentData &source, TShipmentData &destination, bool bNewUID)
{
    destination = source;
    // An empty uid stays empty in the copy. ReadShipments gives none to zones, so copying a zone
    // makes none up.
    if (bNewUID && !source.sdUID.isEmpty())
        destination.sdUID = NewShipmentUID();
}

QString NewShipmentUID()
{
    return RandomString(5);
}

bool ShipmentSiteIsMultilingual(const TQxSite &site)
{
    return site.SiteIsMultilingual();
}

QStringList ShipmentLanguageSuffixes(const TQxSite &site)
{
    // The empty suffix comes first and stands for the main language, whose text lies under the
    // bare key. With the codes "fr" and "de" the result is "", "-fr", "-de". WriteLocVariants
    // relies on this order when it falls back to the last text written.
    QStringList suffixes{QString()};
    if (!ShipmentSiteIsMultilingual(site))
        return suffixes;
    QStringList codes;
    site.FillLanguageList(codes);
    for (const QString &code : std::as_const(codes))
        suffixes.append(u'-' + code);
    return suffixes;
}

// A present but empty element gives an entry with an empty text, a missing one gives no entry.
// Texts in languages the site doesn't list are not read, so they are gone once WriteShipments has
// rebuilt the element.
TQxLocTexts ReadLocVariants(const TQxSite &site, const TXMLTag *tag, const QString &key)
{
    TQxLocTexts texts;
    if (!tag)
        return texts;
    for (const QString &suffix : ShipmentLanguageSuffixes(site)) {
        if (const TXMLTag *element = tag->FindTag(key + suffix))
            texts.insert(suffix, element->AsString());
    }
    return texts;
}

void WriteLocVariants(const TQxSite &site, TXMLTag *tag, const QString &key,
                      const TQxLocTexts &texts)
{
    if (!tag)
        return;
    QString lastText;
    for (const QString &suffix : ShipmentLanguageSuffixes(site)) {
        const QString text = texts.value(suffix);
        if (text.isEmpty()) {
            // An empty text removes the language's element, so that no empty copy is left under
            // its key.
            tag->DeleteTag(key + suffix);
            continue;
        }
        tag->WriteString(key + suffix, text);
        lastText = text;
    }
    // The main language has its own text, which the loop has already stored under the bare key.
    if (!texts.value(QString()).isEmpty())
        return;
    const QString current = site.FML_LangISO639Ext;
    const QString currentText = texts.value(current);
    // Without a main text the bare key is filled from another language, first from the one being
    // edited. With "-fr" = "Colis" and "-de" = "Paket", editing French puts "Colis" there. Editing
    // a third language that has no text puts "Paket" there, when German comes last in the list.
    const QString bare = !current.isEmpty() && !currentText.isEmpty() ? currentText : lastText;
    if (!bare.isEmpty())
        tag->WriteString(key, bare);
}

QList<TQxShipmentNode> ReadShipments(const TQxSite &site, const TXMLTag *shipments)
{
    QList<TQxShipmentNode> nodes;
    // A site without stored shipments gives an empty list, so the result of SiteShipmentsElement
    // can be passed on unchecked.
    if (!shipments)
        return nodes;
    const bool multilingual = ShipmentSiteIsMultilingual(site);
    for (const TXMLTag *element : shipments->FindTags(u"shipment"_s)) {
        TQxShipmentNode node;
        TShipmentData &d = node.data;
        d.sdUID = QxSettings::Get(element, kRowShopShipping_Uid);
        // The new uid exists only in the record until WriteShipments stores it; reading the same
        // element again before that gives another one.
        if (d.sdUID.isEmpty())
            d.sdUID = NewShipmentUID();
        // The variant maps stay empty on a site that isn't multilingual, and sdName alone carries
        // the name.
        if (multilingual)
            d.sdMLNames = ReadLocVariants(site, element, kRowShopShipping_Name.StoredKey());
        d.sdName = QxSettings::Get(site, element, kRowShopShipping_Name);
        d.sdMode = QxSettings::Get(element, kRowShopShipping_Mode);
        d.sdIconFilename = QxSettings::Get(element, kRowShopShipping_Icon);
        d.sdWidget = QxSettings::Get(element, kRowShopShipping_Widget);
        // The code belongs to the pick-up point chooser only; the shared test code stands in
        // until the merchant enters theirs.
        if (d.sdWidget == kMondialRelayWidget)
            d.sdMRCode =
                QxSettings::GetOr(element, kRowShopShipping_RelayCode, kMondialRelayTestCode);
        d.sdNoReb = QxSettings::Get(element, kRowShopShipping_NoRebate);
        node.used = IsUsed(element);
        if (const TXMLTag *list = element->FindTag(u"shipping_zones"_s)) {
            for (const TXMLTag *zoneTag : list->FindTags(u"shipping_zone"_s)) {
                TQxShipmentNode zone;
                TShipmentData &z = zone.data;
                if (multilingual) {
                    z.sdMLNames = ReadLocVariants(site, zoneTag, kRowShopZone_Name.StoredKey());
                    z.sdMLDesc =
                        ReadLocVariants(site, zoneTag, kRowShopZone_Description.StoredKey());
                }
                z.sdName = QxSettings::Get(site, zoneTag, kRowShopZone_Name);
                z.sdZones = QxSettings::Get(zoneTag, kRowShopZone_Countries);
                z.sdDesc = QxSettings::Get(site, zoneTag, kRowShopZone_Description);
                z.sdTaxes = QxSettings::Get(zoneTag, kRowShopZone_Taxes);
                for (int m = 0; m < kRateMethodCount; ++m) {
                    // The element may be missing. Get accepts the null pointer and gives each
                    // row's default.
                    const TXMLTag *rates = zoneTag->FindTag(kRateElements[m]);
                    TQxRateTable &t = z.sdRates[m];
                    t.values = QxSettings::Get(rates, kRowShopRates_Values);
                    t.max = QxSettings::Get(rates, kRowShopRates_Max);
                    t.unitvalue_beyong_max = QxSettings::Get(rates, kRowShopRates_BeyondMax);
                    t.min = QxSettings::Get(rates, kRowShopRates_Min);
                }
                zone.used = IsUsed(zoneTag);
                node.zones.append(zone);
            }
        }
        nodes.append(node);
    }
    return nodes;
}

namespace {

// The language being edited takes the record's own text, which the page's edits change.
TQxLocTexts WithCurrent(const TQxSite &site, TQxLocTexts texts, const QString &current)
{
    // The map is taken by value, so the record keeps the variants it was read with. An empty
    // current text makes WriteLocVariants delete that language's copy.
    texts.insert(site.FML_LangISO639Ext, current);
    return texts;
}

void WriteZone(TQxSite &site, TXMLTag *list, const TQxShipmentNode &zone, bool multilingual)
{
    const TShipmentData &z = zone.data;
    TXMLTag *tag = list->AddChild(u"shipping_zone"_s);
    SetUsed(tag, zone.used);
    if (multilingual) {
        WriteLocVariants(site, tag, kRowShopZone_Name.StoredKey(),
                         WithCurrent(site, z.sdMLNames, z.sdName));
        WriteLocVariants(site, tag, kRowShopZone_Description.StoredKey(),
                         WithCurrent(site, z.sdMLDesc, z.sdDesc));
    }
    QxSettings::Write(site, tag, kRowShopZone_Name, z.sdName);
    QxSettings::Write(site, tag, kRowShopZone_Description, z.sdDesc);
    QxSettings::Write(tag, kRowShopZone_Countries, z.sdZones);
    QxSettings::Write(tag, kRowShopZone_Taxes, z.sdTaxes);
    for (int m = 0; m < kRateMethodCount; ++m) {
        const TQxRateTable &t = z.sdRates[m];
        // The rate element is added even for an empty table; only the minimum is left out when it
        // is empty.
        TXMLTag *rates = tag->AddChild(kRateElements[m]);
        QxSettings::Write(rates, kRowShopRates_Values, t.values);
        QxSettings::Write(rates, kRowShopRates_Max, t.max);
        QxSettings::Write(rates, kRowShopRates_BeyondMax, t.unitvalue_beyong_max);
        if (!t.min.isEmpty())
            QxSettings::Write(rates, kRowShopRates_Min, t.min);
    }
}

} // namespace

// Null without a document, or when the element is missing and create is false. WriteShipments does
// nothing on null, so a caller about to write should ask for creation.
TXMLTag *SiteShopcartElement(TQxSite &site, bool create)
{
    return site.FXMLData ? site.FXMLData->FindTag(u"site.shopcart"_s, create) : nullptr;
}

TXMLTag *SiteShipmentsElement(TQxSite &site)
{
    TXMLTag *shopcart = SiteShopcartElement(site, false);
    return shopcart ? shopcart->FindTag(u"shipments"_s) : nullptr;
}

// The list is not const because a method without a uid gets one here. It is kept in the record, so
// the next write stores the same uid. No mark is set on the site: that is left to the caller.
void WriteShipments(TQxSite &site, TXMLTag *shopcart, QList<TQxShipmentNode> &nodes)
{
    if (!shopcart)
        return;
    // Everything is rebuilt from the records: whatever ReadShipments doesn't load is lost, and an
    // element got earlier from SiteShipmentsElement must be fetched again.
    shopcart->DeleteTag(u"shipments"_s);
    TXMLTag *shipments = shopcart->AddChild(u"shipments"_s);
    const bool multilingual = ShipmentSiteIsMultilingual(site);
    for (TQxShipmentNode &node : nodes) {
        TShipmentData &d = node.data;
        if (d.sdUID.isEmpty())
            d.sdUID = NewShipmentUID();
        TXMLTag *tag = shipments->AddChild(u"shipment"_s);
        SetUsed(tag, node.used);
        QxSettings::Write(tag, kRowShopShipping_Uid, d.sdUID);
        if (multilingual)
            WriteLocVariants(site, tag, kRowShopShipping_Name.StoredKey(),
                             WithCurrent(site, d.sdMLNames, d.sdName));
        QxSettings::Write(site, tag, kRowShopShipping_Name, d.sdName);
        QxSettings::Write(tag, kRowShopShipping_Mode, d.sdMode);
        QxSettings::Write(tag, kRowShopShipping_Icon, d.sdIconFilename);
        QxSettings::Write(tag, kRowShopShipping_Widget, d.sdWidget);
        if (d.sdWidget.contains(kMondialRelayWidget))
            QxSettings::Write(tag, kRowShopShipping_RelayCode, d.sdMRCode);
        QxSettings::Write(tag, kRowShopShipping_NoRebate, d.sdNoReb);
        TXMLTag *list = tag->AddChild(u"shipping_zones"_s);
        for (const TQxShipmentNode &zone : std::as_const(node.zones))
            WriteZone(site, list, zone, multilingual);
    }
}

int UsableShipmentCount(const QList<TQxShipmentNode> &nodes)
{
    // The method, and at least one single zone that also has rates, must be in use. A used method
    // whose only zone with rates is switched off doesn't count.
    return int(std::count_if(nodes.cbegin(), nodes.cend(), [](const TQxShipmentNode &node) {
        return node.used &&
               std::any_of(node.zones.cbegin(), node.zones.cend(),
                           [](const TQxShipmentNode &z) { return z.used && z.data.HasRates(); });
    }));
}

// Rate tables.

int RateLimitDecimals(int method, int currencyDecimals, int weightDecimals)
{
    switch (method) {
    case rmAmount:
        return currencyDecimals;
    case rmWeight:
        return weightDecimals;
    case rmQuantity:
        return 0;
    default:
        return 2;
    }
}

bool ReadRateNumber(const QString &text, double &value)
{
    QString plain = text.trimmed();
    // Both the user's separator and "." are accepted, because typed and stored numbers pass
    // through here. Under a comma locale "12,5" and "12.5" both read 12.5; under a point locale
    // "12,5" is refused. Signs, exponents and an empty text are refused too.
    const QString separator = QLocale().decimalPoint();
    if (separator != u"."_s)
        plain.replace(separator, u"."_s);
    // Digits with one "." at most: what the number edits let through, and what a stored value
    // must be for the cart.
    static const QRegularExpression number(u"^(\\d+\\.?\\d*|\\.\\d+)$"_s);
    if (!number.match(plain).hasMatch())
        return false;
    bool ok = false;
    // The C locale is needed because the separator is "." by now, whatever the user's locale is.
    value = QLocale::c().toDouble(plain, &ok);
    return ok;
}

QString RateNumberText(const QString &text, int decimals)
{
    // A number of decimals outside 0 to 18 is brought to the nearer bound first.
    return TrimNumberZeros(FormatFloatDot(text, std::clamp(decimals, 0, 18)));
}

QStringList RateRowsFromText(const QString &values)
{
    // Stored text "20:9/10:6/5:4" becomes the rows "5:4", "10:6", "20:9". Empty pieces are
    // dropped, so a doubled or trailing "/" makes no row.
    QStringList rows = values.split(u'/', Qt::SkipEmptyParts);
    std::reverse(rows.begin(), rows.end());
    return rows;
}

QString RateRowsText(const QStringList &rows)
{
    // Reverses a copy, leaving the caller's rows in editing order. No rows give an empty text,
    // which HasRates takes as no rates.
    QStringList stored = rows;
    std::reverse(stored.begin(), stored.end());
    return stored.join(u'/');
}

TQxRateRow GetRateRow(const QStringList &rows, int index)
{
    if (index < 0 || index >= rows.size())
        return {};
    const QString &row = rows.at(index);
    // The first colon separates limit from price. A row without one gives an empty pair, the same
    // as an index outside the list.
    const qsizetype colon = row.indexOf(u':');
    if (colon < 0)
        return {};
    return {TrimNumberZeros(row.left(colon).trimmed()),
            TrimNumberZeros(row.mid(colon + 1).trimmed())};
}

// All refusals come before the first change, so a refused edit leaves both rows and selected as
// they were. The rows must already run from the lowest limit to the highest.
TQxRateRefusal AddOrModifyRateRow(QStringList &rows, int &selected, bool bAdd,
                                  const QString &limitText, const QString &priceText,
                                  const TQxRateTable &table, int limitDecimals, int priceDecimals)
{
    const double maximum = StoredNumber(table.max);
    const double minimum = StoredNumber(table.min);
    if (!bAdd && (selected < 0 || selected >= rows.size()))
        return TQxRateRefusal::NoSelection;
    // Receives the two parsed values only to check them; what is stored comes from the formatted
    // texts below.
    double typed = 0;
    if (!ReadRateNumber(limitText, typed))
        return TQxRateRefusal::LimitNotNumber;
    if (!ReadRateNumber(priceText, typed))
        return TQxRateRefusal::PriceNotNumber;
    const QString price = RateNumberText(priceText, priceDecimals);
    const QString limit = RateNumberText(limitText, limitDecimals);
    // Limits are compared as they will be stored. With two decimals, a typed 10.001 becomes 10 and
    // collides with an existing row of 10.
    const double limitValue = StoredNumber(limit);
    for (int i = 0; i < rows.size(); ++i) {
        // A modified row isn't compared with itself, so its price can change while its limit
        // stays.
        if (RowLimit(rows, i) == limitValue && (bAdd || i != selected))
            return TQxRateRefusal::Duplicate;
    }
    // A missing maximum is -1 here, and neither it nor 0 restricts anything. A missing minimum is
    // also -1 and so passes the next check.
    if (maximum > 0 && !(maximum > limitValue))
        return TQxRateRefusal::LimitNotBelowMax;
    if (maximum > 0 && !(maximum > minimum))
        return TQxRateRefusal::MinNotBelowMax;
    // The old row must go before the new place is searched, or it would be counted in the index.
    // Changing 5 to 15 in 5, 10, 20 leaves 10, 20; the new row goes in at 1, giving 10, 15, 20.
    if (!bAdd)
        rows.removeAt(selected);
    int at = 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (RowLimit(rows, i) < limitValue)
            at = i + 1;
    }
    rows.insert(at, limit + u':' + price);
    selected = at;
    return TQxRateRefusal::None;
}

// Sets the three limits only after every check has passed and never touches table.values; the
// caller stores the rows itself through RateRowsText.
TQxRateRefusal SaveRateLimits(TQxRateTable &table, const QStringList &rows, const QString &maxText,
                              const QString &minText, const QString &beyondText)
{
    double maximum = 0, minimum = 0, beyond = 0;
    const QString max = maxText.trimmed(), min = minText.trimmed(), add = beyondText.trimmed();
    if (!max.isEmpty() && !ReadRateNumber(max, maximum))
        return TQxRateRefusal::MaxNotNumber;
    if (!min.isEmpty() && !ReadRateNumber(min, minimum))
        return TQxRateRefusal::MinNotNumber;
    if (!add.isEmpty() && !ReadRateNumber(add, beyond))
        return TQxRateRefusal::BeyondNotNumber;
    if (!max.isEmpty()) {
        // The last row has the highest limit, as rows are in ascending order. With rows up to 20,
        // a maximum of 20 is refused and 20.5 accepted. Without rows the bound is 0, so a maximum
        // of 0 is refused.
        const double highest = rows.isEmpty() ? 0 : std::max(0.0, RowLimit(rows, rows.size() - 1));
        if (!(highest < maximum) || (!min.isEmpty() && !(minimum < maximum)))
            return TQxRateRefusal::MaxNotAboveOthers;
    } else if (!add.isEmpty()) {
        // A price beyond the maximum has no meaning without one. A minimum alone is accepted.
        return TQxRateRefusal::BeyondWithoutMax;
    }
    // Stored with "." whatever the user's separator: the cart reads them as numbers.
    const auto dotted = [](QString text) {
        const QString separator = QLocale().decimalPoint();
        if (separator != u"."_s)
            text.replace(separator, u"."_s);
        return text;
    };
    // Only the separator changes; the digits stay as typed, so "12,50" is stored as "12.50".
    table.max = dotted(max);
    table.min = dotted(min);
    table.unitvalue_beyong_max = dotted(add);
    return TQxRateRefusal::None;
}

QString CartRateText(const TQxRateTable &table)
{
    QString text;
    // With maximum 30, beyond price 2, minimum 5 and values "20:9/10:6" the text is
    // "(30:2?5)20:9/10:6". Without a maximum the values stand alone, and without values the text
    // is empty.
    if (!table.max.isEmpty() && !table.values.isEmpty()) {
        text = u'(' + table.max;
        if (!table.unitvalue_beyong_max.isEmpty())
            text += u':' + table.unitvalue_beyong_max;
        if (!table.min.isEmpty())
            text += u'?' + table.min;
        text += u')';
    }
    return text + table.values;
}

QString RateRowCaption(const QString &row, int method, const QString &measureLower,
                       const TQxRateFormat &format)
{
    // A row without a colon is shown whole as the limit, with an empty price.
    const qsizetype colon = row.indexOf(u':');
    QString limit = colon < 0 ? row : row.left(colon);
    QString price = colon < 0 ? QString() : row.mid(colon + 1);
    limit.replace(u'.', format.decimalSeparator);
    price.replace(u'.', format.decimalSeparator);
    const auto amount = [&format](const QString &number) {
        return format.currencyBefore ? format.currency + number : number + format.currency;
    };
    // A quantity limit gets no unit. Units are joined without a space, so one that is wanted must
    // be part of format. With unit " kg", currency " EUR" placed after and separator ",", the
    // weight row "10:6.5" shows "10 kg" and "6,5 EUR".
    if (method == rmAmount)
        limit = amount(limit);
    else if (method == rmWeight)
        limit += format.weightUnit;
    price = amount(price);
    // The places are filled by position, so a translation has to keep measure, limit and price in
    // this order.
    return FormatEach(_("If the %s is > %s then the shipping amount is = %s"),
                      {measureLower, limit, price});
}

QString FormatEach(const QString &format, const QStringList &values)
{
    QString text;
    qsizetype from = 0;
    for (const QString &value : values) {
        const qsizetype at = format.indexOf(u"%s"_s, from);
        // Surplus values are ignored, and surplus places stay in the text: "a %s b %s" with the
        // single value "x" gives "a x b %s".
        if (at < 0)
            break;
        // Each value goes in as it is: a "%s" inside a value is no place of the next one.
        text += format.mid(from, at - from) + value;
        from = at + 2;
    }
    return text + format.mid(from);
}

// Presets and icons.

QString ShipmentPresetsFolder()
{
    return QxMainServices().DataDir() + u"templates/shipments/"_s;
}

QStringList ShipmentPresetFiles(const QString &folder, const QString &uiLanguage)
{
    const QStringList files =
        QDir(folder).entryList({u"*.xml"_s}, QDir::Files | QDir::Readable, QDir::Name);
    const QString own = u"pickup-"_s + uiLanguage + u".xml"_s;
    // One pick-up preset at most is offered, in the user's language or else in English. With
    // pickup-de, pickup-en, pickup-fr and post, "fr" gives pickup-fr and post, while "it" gives
    // pickup-en and post.
    const QString fallback = files.contains(own) ? own : u"pickup-en.xml"_s;
    QStringList offered;
    for (const QString &file : files) {
        if (file.startsWith(u"pickup"_s) && file != fallback)
            continue;
        offered.append(file);
    }
    return offered;
}

namespace {

QStringList IconsOf(const QString &folder)
{
    return QDir(folder).entryList({u"icon.dm.*.png"_s}, QDir::Files, QDir::Name);
}

} // namespace

QStringList ShipmentIconFiles()
{
    QStringList icons =
        IconsOf(ShopTemplatesFolder()) + IconsOf(UserTemplatesFolder(u"shopcart"_s));
    // Each folder's list is sorted by itself, so the joined list needs sorting again. A name found
    // in both folders is listed once, and ShipmentIconPath decides which file it means.
    icons.sort();
    icons.removeDuplicates();
    return icons;
}

QString ShipmentIconPath(const QString &name)
{
    // A stored name comes from the site: it must not lead out of the icon folders.
    if (name.isEmpty() || !IsSinglePathComponent(name) || !IsValidFileName(name, true))
        return QString();
    // The user's folder is searched first, so an icon there takes precedence over one of the same
    // name in the shop templates.
    for (const QString &folder : {UserTemplatesFolder(u"shopcart"_s), ShopTemplatesFolder()}) {
        if (QFileInfo(folder + name).isFile())
            return folder + name;
    }
    return QString();
}

// Makes only the name; nothing is copied or converted here. Prefix and ending match the
// "icon.dm.*.png" filter of IconsOf, so a picture saved under this name in the user's folder
// appears in ShipmentIconFiles.
QString UserShipmentIconName(const QString &pictureFile)
{
    QString name =
        MakeWebSafeName(QFileInfo(pictureFile).completeBaseName(), QString(), false, false, true);
    // A picture name of which nothing is left still needs a base name.
    if (name.isEmpty())
        name = u"icon"_s;
    return u"icon.dm._"_s + name + u".png"_s;
}
