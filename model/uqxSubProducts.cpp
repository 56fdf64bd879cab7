/*
 * Reads and edits the sub-products of a shop item, which live in its shopinfo element: categories
 * with their possible values on one side, combinations of chosen values on the other. Ids join the
 * two sides, since a combination carries an attribute named after the category id that holds the
 * value id. The remaining functions turn typed text into stored text, compute taxes, build display
 * texts and handle price-by-quantity rules as a list of lines. Nothing is remembered between
 * calls: the XML elements and lists passed in are the only state.
 */
#include "model/uqxSubProducts.h"

#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"

#include <QLocale>
#include <QSet>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// These names are the stored format, so changing one makes existing data unreachable. shopinfo
// holds subitems_defs and subitems; each subitem_def holds a values element with its value
// children.
const QString kShopInfo = u"shopinfo"_s;
const QString kDefs = u"subitems_defs"_s;
const QString kSubItems = u"subitems"_s;
const QString kDef = u"subitem_def"_s;
const QString kValues = u"values"_s;
const QString kValue = u"value"_s;
const QString kSubItem = u"subitem"_s;

// Two-digit ids are few enough to try one by one.
constexpr int kBase52Ids = 52 * 52;
// Two digits give 52 * 52 = 2704 category ids and 62 * 62 = 3844 value ids.
constexpr int kBase62Ids = 62 * 62;

bool IsHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

} // namespace

// Accepts a number typed with either a dot or the locale's own decimal sign. The content of value
// counts only when the answer is true: blank text leaves it unset, and an infinite or NaN result
// is refused after being written.
bool ReadTypedNumber(const QString &typed, double &value)
{
    QString text = typed.trimmed();
    if (text.isEmpty())
        return false;
    const QLocale locale;
    const qsizetype dot = text.indexOf(u'.');
    // Where the decimal sign is a comma, "1.5" becomes "1,5" and reads as one and a half.
    if (dot >= 0)
        text.replace(dot, 1, locale.decimalPoint());
    bool ok = false;
    value = locale.toDouble(text, &ok);
    if (!ok)
        value = QLocale::c().toDouble(typed.trimmed(), &ok);
    return ok && std::isfinite(value);
}

namespace {

QString DotNumber(double value, int significant)
{
    QString text = QString::number(value, 'g', significant);
    // The 'g' format turns to an exponent for very small or large numbers: 0.00001 gives "1e-05",
    // which is written again in fixed notation with 15 decimals, then trimmed.
    if (text.contains(u'e') || text.contains(u'E'))
        text = TrimTrailingZeros(QString::number(value, 'f', 15));
    return text;
}

TXMLTag *AddValue(TXMLTag *values, const QString &id, const QString &name)
{
    TXMLTag *value = values->AddChild(kValue);
    value->SetAttr(u"id"_s, id);
    value->SetAttr(u"name"_s, name);
    return value;
}

} // namespace

// ---- Elements -------------------------------------------------------------------------------

TXMLTag *SubProductDefs(TXMLTag *item, bool create)
{
    if (!item)
        return nullptr;
    TXMLTag *shop = item->FindTag(kShopInfo, create);
    return shop ? shop->FindTag(kDefs, create) : nullptr;
}

TXMLTag *SubProductItems(TXMLTag *item, bool create)
{
    if (!item)
        return nullptr;
    // The create flag goes to both steps; without it, a missing level ends in null.
    TXMLTag *shop = item->FindTag(kShopInfo, create);
    return shop ? shop->FindTag(kSubItems, create) : nullptr;
}

// The list points at elements of the item's own tree, so removing one from the document
// invalidates its entry.
TXMLTags SubProductCategories(const TXMLTag *item)
{
    if (!item)
        return {};
    const TXMLTag *shop = item->FindTag(kShopInfo);
    const TXMLTag *defs = shop ? shop->FindTag(kDefs) : nullptr;
    return defs ? defs->FindTags(kDef) : TXMLTags();
}

TXMLTags CategoryValues(const TXMLTag *category)
{
    const TXMLTag *values = category ? category->FindTag(kValues) : nullptr;
    return values ? values->FindTags(kValue) : TXMLTags();
}

void RemoveAllCombinations(TXMLTag *item)
{
    // Only the combinations go; the category definitions stay.
    if (TXMLTag *shop = item ? item->FindTag(kShopInfo, false) : nullptr)
        shop->DeleteTag(kSubItems);
}

// ---- Ids and keys ---------------------------------------------------------------------------

QString NextCategoryId(const TXMLTag *item)
{
    QSet<QString> used;
    for (const TXMLTag *category : SubProductCategories(item))
        used.insert(category->GetAttr(u"id"_s));
    // The lowest free id wins, so the id of a removed category is given out again. Combinations
    // still carrying it would then count for the new category.
    for (int n = 0; n < kBase52Ids; ++n) {
        const QString id = IntToBase52(n, 2);
        if (!used.contains(id))
            return id;
    }
    // Every id is taken: callers must treat the empty answer as a failure.
    return QString();
}

QString NextValueId(const TXMLTag *category)
{
    QSet<QString> used;
    for (const TXMLTag *value : CategoryValues(category))
        used.insert(value->GetAttr(u"id"_s));
    for (int n = 0; n < kBase62Ids; ++n) {
        const QString id = IntToBase62(n, 2);
        if (!used.contains(id))
            return id;
    }
    return QString();
}

// The fixed width is what lets CombinationKey join ids without a separator.
bool IsTwoCharacterId(const QString &id)
{
    if (id.size() != 2)
        return false;
    for (const QChar c : id) {
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')))
            return false;
    }
    return true;
}

// Joins the pairs in the order given: (aa, 00) and (ab, 02) make "aa00ab02". The same choices in
// another order make another key, and a single malformed id empties the whole key.
QString CombinationKey(const QList<std::pair<QString, QString>> &chosen)
{
    QString key;
    for (const auto &[category, value] : chosen) {
        if (!IsTwoCharacterId(category) || !IsTwoCharacterId(value))
            return QString();
        key += category + value;
    }
    return key;
}

// ---- Names and colours ----------------------------------------------------------------------

TQxValueName SplitValueName(const QString &stored)
{
    const qsizetype length = stored.size();
    // "Red#FF0000" has 10 characters and its "#" at 3, so it splits into "Red" and "#FF0000". The
    // length must exceed 7, so a bare "#FF0000" is a name without a colour.
    if (length > 7 && stored.at(length - 7) == u'#') {
        bool hex = true;
        for (qsizetype i = length - 6; i < length; ++i)
            hex = hex && IsHexDigit(stored.at(i));
        if (hex)
            return {stored.left(length - 7), stored.right(7)};
    }
    return {stored, QString()};
}

QString JoinValueName(const QString &name, const QString &color)
{
    const QString trimmed = name.trimmed();
    // The colour is appended unchecked: only "#" with six hexadecimal digits, after a name that is
    // not empty, can be separated again by SplitValueName.
    if (color.isEmpty() || color.compare(QStringView(kNoColorMarker), Qt::CaseInsensitive) == 0)
        return trimmed;
    return trimmed + color;
}

// ---- Presets --------------------------------------------------------------------------------

void FillCategoryPreset(TXMLTag *category, TQxCategoryPreset preset, const QString &id)
{
    if (!category)
        return;
    // Whatever the category held is dropped first, which is why the presets can use fixed value
    // ids. The category id is taken as given, so the caller must pick a free one.
    category->Clear();
    category->SetName(kDef);
    category->SetAttr(u"id"_s, id);
    TXMLTag *values = category->AddChild(kValues);
    switch (preset) {
    case TQxCategoryPreset::Color:
        category->SetAttr(u"name"_s, _("Color"));
        AddValue(values, u"00"_s, _("Blue"));
        AddValue(values, u"01"_s, _("White"));
        AddValue(values, u"02"_s, _("Red"));
        break;
    case TQxCategoryPreset::Size:
        category->SetAttr(u"name"_s, _("Size"));
        AddValue(values, u"00"_s, _("Small"));
        AddValue(values, u"01"_s, _("Medium"));
        AddValue(values, u"02"_s, _("Large"));
        break;
    case TQxCategoryPreset::Type:
        category->SetAttr(u"name"_s, _("Type"));
        AddValue(values, u"00"_s, _("Type 1"));
        AddValue(values, u"01"_s, _("Type 2"));
        AddValue(values, u"02"_s, _("Type 3"));
        break;
    case TQxCategoryPreset::Other:
        category->SetAttr(u"name"_s, _("New category"));
        // Ids and names both count from 1 here, while the other presets begin at id "00".
        for (int n = 1; n <= 3; ++n)
            AddValue(values, IntToBase62(n, 2), FormatNumbers(_("Value %d"), {n}));
        break;
    }
}

// A quick text test that parses nothing; PasteCategory does the real checking.
bool ClipboardHoldsCategory(const QString &text)
{
    return text.contains(u"<subitem_def"_s) && text.contains(u"</subitem_def>"_s) &&
           text.contains(u"<values>"_s);
}

bool PasteCategory(TXMLTag *category, const QString &text, const QString &id)
{
    if (!category || id.isEmpty())
        return false;
    // Checking is done on a separate copy, so text that is refused leaves the category as it was.
    TXMLTag pasted;
    if (!pasted.ParseXML(text) || pasted.Name() != kDef)
        return false;
    const TXMLTags values = CategoryValues(&pasted);
    if (values.isEmpty())
        return false;
    QSet<QString> ids;
    for (const TXMLTag *value : values) {
        const QString valueId = value->GetAttr(u"id"_s);
        // Combinations find a value by its id alone, so a malformed or repeated id refuses the
        // whole paste.
        if (!IsTwoCharacterId(valueId) || ids.contains(valueId))
            return false;
        ids.insert(valueId);
    }
    // Read again into the element itself: the parsed copy is the check, the element the result.
    if (!category->ParseXML(text))
        return false;
    // The pasted text brings the id of the category it was copied from, which is replaced by the
    // caller's.
    category->SetAttr(u"id"_s, id);
    return true;
}

// ---- Taxes ----------------------------------------------------------------------------------

double SubProductTax(double x, double rate, double fixed, bool included)
{
    // With tax included, 120 at 20 percent holds 120 - 120 / 1.2 = 20; otherwise 100 at 20 percent
    // adds 20. The fixed part is added in both cases.
    if (included)
        return x - x / ((rate + 100) / 100) + fixed;
    return x * rate / 100 + fixed;
}

// ---- Values ---------------------------------------------------------------------------------

QString OffsetToStore(const QString &typed)
{
    double value = 0;
    if (!ReadTypedNumber(typed, value))
        return QString();
    // Stored with a dot whatever the locale. Text that is no number gives an empty string, which
    // WriteOptionalChild takes as a removal.
    return DotNumber(value, 15);
}

QString PicturesToStore(const QString &typed)
{
    QStringList numbers;
    // Pieces that are not plain digits are dropped without notice, while order, duplicates and
    // leading zeros are kept: "3, x, 07" gives "3,07".
    for (const QString &piece : typed.split(u',', Qt::SkipEmptyParts)) {
        const QString trimmed = piece.trimmed();
        bool digits = !trimmed.isEmpty();
        for (const QChar c : trimmed)
            digits = digits && c >= u'0' && c <= u'9';
        if (digits)
            numbers << trimmed;
    }
    return numbers.join(u',');
}

void WriteOptionalChild(TXMLTag *element, const QString &name, const QString &text)
{
    if (!element)
        return;
    // An empty text removes the element, so an unset value leaves no empty child behind.
    if (text.isEmpty())
        element->DeleteTag(name);
    else
        element->FindTag(name, true)->SetAsString(text);
}

QString ValueDisplayText(const TXMLTag *value, const QString &storedName, const TQxSite *site)
{
    // The colour part of the name is not shown.
    QString text = SplitValueName(storedName).Name;
    const double price = value ? StrToFloatDot(value->ReadString(u"poffset"_s)) : 0;
    const double weight = value ? StrToFloatDot(value->ReadString(u"woffset"_s)) : 0;
    // Offsets of zero are left out. Without a site and in an English locale, a price of 2 and a
    // weight of -0.5 show as "Blue (+2 / w-0.5)"; the minus sign comes from the number itself.
    if (price != 0) {
        text += u" ("_s;
        if (price > 0)
            text += u'+';
        text += site ? site->FormatSiteCurrency(price) : DotNumber(price, 15);
    }
    if (weight != 0) {
        text += price != 0 ? u" / "_s : u" ("_s;
        text += _("w");
        if (weight > 0)
            text += u'+';
        text += QLocale().toString(weight, 'g', 15);
    }
    if (price != 0 || weight != 0)
        text += u')';
    return text;
}

TXMLTags CombinationsUsingValue(TXMLTag *item, const QString &categoryId, const QString &valueId)
{
    TXMLTag *subitems = SubProductItems(item, false);
    if (!subitems || categoryId.isEmpty())
        return {};
    TXMLTags found;
    for (TXMLTag *subitem : subitems->FindTags(kSubItem)) {
        // The category id is the name of the attribute being read.
        if (subitem->GetAttr(categoryId) == valueId)
            found << subitem;
    }
    return found;
}

// ---- Prices by quantity ---------------------------------------------------------------------

double RuleQuantity(const QString &line)
{
    const qsizetype colon = line.indexOf(u':');
    bool ok = false;
    // Rule lines read "quantity:price" with a dot as decimal sign, so "10:4.5" gives 10 in any
    // locale. An unreadable quantity counts as 0.
    const double quantity = QLocale::c().toDouble(colon < 0 ? line : line.left(colon), &ok);
    return ok && std::isfinite(quantity) ? quantity : 0;
}

int FindRuleByQuantity(const QStringList &lines, double quantity)
{
    for (int i = 0; i < lines.size(); ++i) {
        if (RuleQuantity(lines.at(i)) == quantity)
            return i;
    }
    return -1;
}

int FindRuleInsertPosition(const QStringList &lines, double quantity)
{
    for (int i = int(lines.size()) - 1; i >= 1; --i) {
        if (RuleQuantity(lines.at(i)) < quantity)
            return i + 1;
    }
    return 1;
}

QString RuleLine(const QString &quantityText, const QString &priceText)
{
    // The texts must not contain ":" or ";", which separate the parts of a rule and the stored
    // rules.
    return TrimNumberZeros(quantityText) + u':' + TrimNumberZeros(priceText);
}

QString RulePriceText(double price, int decimals)
{
    // A negative number of decimals means 2, so 4.5 becomes "4.50"; more than 18 are cut to 18.
    return QString::number(price, 'f', std::clamp(decimals < 0 ? 2 : decimals, 0, 18));
}

QString StoredRules(const QStringList &lines)
{
    // The first line is not a stored rule, in keeping with FindRuleInsertPosition; a list holding
    // nothing else gives an empty text.
    return lines.mid(1).join(u';');
}

QString RuleDisplayText(const QString &line, const TQxSite *site)
{
    const qsizetype colon = line.indexOf(u':');
    QString quantity = colon < 0 ? line : line.left(colon);
    QString price = colon < 0 ? QString() : line.mid(colon + 1);
    if (site) {
        // The separator is the site's, not that of the user's locale. Without a site, the stored
        // dots stay and no currency is shown.
        const QString separator = site->SiteDecimalSeparator();
        if (!separator.isEmpty()) {
            quantity.replace(u'.', separator);
            price.replace(u'.', separator);
        }
        const QString symbol = site->SiteCurrencyString();
        // Any format other than "before" puts the symbol after the price.
        price = site->SiteCurrencyFormat() == u"before"_s ? symbol + price : price + symbol;
    }
    return FormatText(_("If the quantity is >= %s then the price is = %s"), {quantity, price});
}
