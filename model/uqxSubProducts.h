#pragma once

#include "SharedUni/sNKXML.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

class TQxSite;

// The sub-products of a catalogue product, without any window: its categories ("subitem_def"
// entries of "shopinfo" "subitems_defs", each with its "values") and the combinations that have
// values of their own ("subitem" entries of "shopinfo" "subitems", one attribute per category
// naming the chosen value), plus the prices by quantity of a product.

// ---- Elements -------------------------------------------------------------------------------

// The categories' element of the item, made when asked (null without an item).
TXMLTag *SubProductDefs(TXMLTag *item, bool create);
// The combinations' element of the item, likewise.
TXMLTag *SubProductItems(TXMLTag *item, bool create);
// The categories of the item in display order.
TXMLTags SubProductCategories(const TXMLTag *item);
// The values of a category in list order.
TXMLTags CategoryValues(const TXMLTag *category);
// Takes away every combination of the item.
void RemoveAllCombinations(TXMLTag *item);

// ---- Ids and keys ---------------------------------------------------------------------------

// The first free category id of the item: two base-52 digits ("aa", "ab" ... "ZZ"); empty when
// all 2,704 are taken.
QString NextCategoryId(const TXMLTag *item);
// The first free value id of a category: two base-62 digits counting from "00"; empty when all
// are taken.
QString NextValueId(const TXMLTag *category);
// True for an id of two letters or digits: the form the combination key is cut by.
bool IsTwoCharacterId(const QString &id);
// The key of a combination: each category id followed by the id of the value chosen in it, in
// row order ("aa01ab00"). Empty when any pair is not two plus two characters: a row without a
// value names no combination.
QString CombinationKey(const QList<std::pair<QString, QString>> &chosen);

// ---- Names and colours ----------------------------------------------------------------------

struct TQxValueName
{
    QString Name;
    // "#" and six hexadecimal digits; empty for none.
    QString Color;
};
// A stored value name: a name of at least one character followed by "#rrggbb" carries that
// colour; anything else is all name (a colour alone is a name too).
TQxValueName SplitValueName(const QString &stored);
// The stored form: the trimmed name and the colour, the marker "#000001" standing for none.
QString JoinValueName(const QString &name, const QString &color);
inline constexpr char16_t kNoColorMarker[] = u"#000001";

// ---- Presets --------------------------------------------------------------------------------

enum class TQxCategoryPreset { Color, Size, Type, Other };
// Fills a new category element with a preset's name and values and gives it the id. The names
// are translated as they are written.
void FillCategoryPreset(TXMLTag *category, TQxCategoryPreset preset, const QString &id);
// True when the clipboard text looks like a copied category (what the paste menu item needs).
bool ClipboardHoldsCategory(const QString &text);
// Reads a copied category into the element and gives it the id. Taken only when the text parses
// as one "subitem_def" holding at least one value, every value with a distinct two-character id;
// otherwise false and the element is left as it was. The text is read as data only.
bool PasteCategory(TXMLTag *category, const QString &text, const QString &id);

// ---- Taxes ----------------------------------------------------------------------------------

// The taxes of a price x, r being the sum of its percentage taxes and f of its fixed ones: the
// share of x when the prices include the taxes, else what is added to it.
double SubProductTax(double x, double rate, double fixed, bool included);

// ---- Values ---------------------------------------------------------------------------------

// The number of a typed text, its first "." read as the user's decimal separator (a text in the
// "." form reads too); false for an empty text or no finite number.
bool ReadTypedNumber(const QString &typed, double &value);

// An offset as typed, for storing: the trimmed number written with "." (up to 15 significant
// digits); empty for an empty field or no number, which removes the offset.
QString OffsetToStore(const QString &typed);
// Picture numbers as typed: the whole numbers among the ","-separated pieces, joined by ",".
QString PicturesToStore(const QString &typed);
// Writes an offset or picture child of a value or combination: removed when the text is empty.
void WriteOptionalChild(TXMLTag *element, const QString &name, const QString &text);
// The text a value is listed with: its name (colour taken off), then the price offset in the
// site's currency and the weight offset in the user's number format when they are not zero.
QString ValueDisplayText(const TXMLTag *value, const QString &storedName, const TQxSite *site);
// The combinations of the item that use that value of that category.
TXMLTags CombinationsUsingValue(TXMLTag *item, const QString &categoryId, const QString &valueId);

// ---- Prices by quantity ---------------------------------------------------------------------

// Lines "quantity:price"; line 0 is the product's own price "1:price".
// The quantity of a line as a number; 0 when it is none.
double RuleQuantity(const QString &line);
// Index of the first line with that quantity, line 0 included; -1 for none.
int FindRuleByQuantity(const QStringList &lines, double quantity);
// Where a rule of that quantity goes to keep the lines in ascending order: after the last line
// (from line 1 on) whose quantity is below it, else right after line 0.
int FindRuleInsertPosition(const QStringList &lines, double quantity);
// The line of a rule: quantity and price text, each without needless zeros.
QString RuleLine(const QString &quantityText, const QString &priceText);
// A price for a rule: fixed-point with that many decimals, "." as separator.
QString RulePriceText(double price, int decimals);
// The stored text: the lines after line 0 joined by ";".
QString StoredRules(const QStringList &lines);
// The sentence a line is listed with, in the site's number and currency format.
QString RuleDisplayText(const QString &line, const TQxSite *site);
