#pragma once

// The shop's shipments as the shipments page edits them: the records of shipments and of their
// delivery zones, read from and written to "site.shopcart.shipments", and the rules of the
// shipping rate tables, kept apart from the page so that they can be checked without it.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class TQxSite;
class TXMLTag;

// The texts of one value in every language of the site, by language suffix ("" for the main
// language, "-" + code for the others). A map rather than a snippet of markup: a text holding
// the markup of another language must stay a text of its own language.
using TQxLocTexts = QMap<QString, QString>;

// The rate tables of a zone: by amount of the order, by its weight, by the number of items.
enum TQxRateMethod { rmAmount = 0, rmWeight = 1, rmQuantity = 2 };
constexpr int kRateMethodCount = 3;

// One rate table. values: the rows "limit:price" joined by "/", highest limit first (the last
// row is the starting price, limit 0); the others are numbers with "." or empty.
struct TQxRateTable
{
    QString values;
    QString max;
    QString unitvalue_beyong_max;
    QString min;

    bool operator==(const TQxRateTable &) const = default;
};

// The record of one node of the shipments tree: a shipment (its uid set) or one of its zones
// (its zone list set); the fields that do not belong to the node's kind stay empty.
struct TShipmentData
{
    QString sdUID;
    // The name in the language being edited; sdMLNames holds every language's of a multilingual
    // site (the zone name for a zone).
    QString sdName;
    TQxLocTexts sdMLNames;
    QString sdDesc;
    TQxLocTexts sdMLDesc;
    QString sdMode;
    QString sdIconFilename;
    QString sdWidget;
    QString sdMRCode;
    QString sdZones;
    QString sdTaxes;
    bool sdNoReb = false;
    TQxRateTable sdRates[kRateMethodCount];

    bool IsShipment() const { return !sdUID.isEmpty(); }
    bool IsZone() const { return !sdZones.isEmpty(); }
    // Some table of the zone has rows.
    bool HasRates() const;
};

void ClearShipmentData(TShipmentData &data);
// Copies every field; with bNewUID a shipment's copy gets a uid of its own.
void CopyShipmentData(const TShipmentData &source, TShipmentData &destination, bool bNewUID);

// A new shipment uid: 5 random letters and digits.
QString NewShipmentUID();

// The widget of the pick-up point chooser, and the client code it shares until the merchant
// enters their own.
extern const QString kMondialRelayWidget;
extern const QString kMondialRelayTestCode;

// A record with its check state ("used") and, for a shipment, its zones in order.
struct TQxShipmentNode
{
    TShipmentData data;
    bool used = false;
    QList<TQxShipmentNode> zones;
};

// The language suffixes of the site in the order of its language menu: "" for the main language,
// then "-" + code of each sub-language of a multilingual site; "" alone otherwise.
QStringList ShipmentLanguageSuffixes(const TQxSite &site);
bool ShipmentSiteIsMultilingual(const TQxSite &site);

// Every language's text of key below tag (absent ones are left out).
TQxLocTexts ReadLocVariants(const TQxSite &site, const TXMLTag *tag, const QString &key);
// Writes every language's text of key below tag as an element value of its own; a language
// without text loses its element. When the main language has none, the bare key takes the text
// of the language being edited, else the last text met, so that readers without a language
// still find a name.
void WriteLocVariants(const TQxSite &site, TXMLTag *tag, const QString &key,
                      const TQxLocTexts &texts);

// The shipments of a "shipments" element (of the site or of a preset), in order. A shipment
// without a uid gets a new one.
QList<TQxShipmentNode> ReadShipments(const TQxSite &site, const TXMLTag *shipments);
// Replaces "shipments" under shopcart by the nodes (a shipment without a uid gets one, stored
// back into its record). Marks nothing.
void WriteShipments(TQxSite &site, TXMLTag *shopcart, QList<TQxShipmentNode> &nodes);
// The element of the site's shipments; null when there is none.
TXMLTag *SiteShipmentsElement(TQxSite &site);
TXMLTag *SiteShopcartElement(TQxSite &site, bool create);

// The shipments that count for "shipments_used": checked, with a checked zone that has rows.
int UsableShipmentCount(const QList<TQxShipmentNode> &nodes);

// Rate tables.

// The decimals of a table's limits: the currency's for amounts, the weights' for weights, none
// for quantities; 2 without a method.
int RateLimitDecimals(int method, int currencyDecimals, int weightDecimals);
// The number of a typed text with "." or the user's decimal separator; false when it is none.
bool ReadRateNumber(const QString &text, double &value);
// A number for a rows text: fixed-point with that many decimals, "." as separator, no
// superfluous zeros. The text must read as a number.
QString RateNumberText(const QString &text, int decimals);
// The stored rows (highest limit first) as the list shows them (increasing), and back.
QStringList RateRowsFromText(const QString &values);
QString RateRowsText(const QStringList &rows);

struct TQxRateRow
{
    QString limit;
    QString price;
};
// The limit and the price of a list row, each trimmed of superfluous zeros; both empty for no
// row or a row without ":".
TQxRateRow GetRateRow(const QStringList &rows, int index);

// Why a table edit is refused.
enum class TQxRateRefusal {
    None,
    NoSelection,       // modify without a selected row
    LimitNotNumber,    // focus the limit edit
    PriceNotNumber,    // focus the price edit
    Duplicate,         // focus the list
    LimitNotBelowMax,  // focus the limit edit
    MinNotBelowMax,    // focus the minimum edit
    MaxNotNumber,      // focus the maximum edit
    MinNotNumber,      // focus the minimum edit
    BeyondNotNumber,   // focus the additional price edit
    MaxNotAboveOthers, // focus the maximum edit
    BeyondWithoutMax,  // focus the maximum edit
};

// Adds a row (bAdd) or replaces the selected one: the typed limit and price, formatted with
// their decimals, inserted where the list stays increasing; selected then names the new row.
// The table gives the stored maximum and minimum; on a refusal nothing changes.
TQxRateRefusal AddOrModifyRateRow(QStringList &rows, int &selected, bool bAdd,
                                  const QString &limitText, const QString &priceText,
                                  const TQxRateTable &table, int limitDecimals, int priceDecimals);

// Checks the typed maximum, minimum and additional price against the rows and, when they pass,
// stores them into the table as numbers with "." (empty texts store empty).
TQxRateRefusal SaveRateLimits(TQxRateTable &table, const QStringList &rows, const QString &maxText,
                              const QString &minText, const QString &beyondText);

// The text the cart receives for a table: "(" max [":" additional] ["?" min] ")" before the rows
// when the maximum and the rows are both set, else the rows alone.
QString CartRateText(const TQxRateTable &table);

// How the list draws a row: the site's decimal separator in the numbers, the currency text
// before or behind amounts, the weight unit behind weights.
struct TQxRateFormat
{
    QString decimalSeparator = QStringLiteral(".");
    QString currency;
    bool currencyBefore = false;
    QString weightUnit;
};
// The format with each "%s" replaced by the next value, in order.
QString FormatEach(const QString &format, const QStringList &values);
QString RateRowCaption(const QString &row, int method, const QString &measureLower,
                       const TQxRateFormat &format);

// Presets and icons.

// The preset files ("*.xml") of the folder that are offered under the interface language: the
// "pickup" files are variants of one preset, of which the language's own is offered, else the
// English one. Sorted by name.
QStringList ShipmentPresetFiles(const QString &folder, const QString &uiLanguage);
// The program's folder of shipment presets.
QString ShipmentPresetsFolder();

// The icon files "icon.dm.*.png" of the program's shop templates and of the user's own, sorted,
// each name once.
QStringList ShipmentIconFiles();
// The file of an icon name: the user's own first, then the program's; empty when neither exists
// or the name is no plain file name.
QString ShipmentIconPath(const QString &name);
// The name under which a picture of the user is kept: "icon.dm._" + its web-safe name + ".png".
QString UserShipmentIconName(const QString &pictureFile);
