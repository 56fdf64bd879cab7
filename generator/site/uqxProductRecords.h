#pragma once

// The shop's catalogue as the cart and the order service read it: one walk over the catalogue
// topics gives a typed record per orderable item (prices, taxes, weights and stock parsed once),
// its variants and its search texts. The browser's data scripts and the server's catalogue are
// both written from this list, so they cannot disagree on what an item costs or weighs.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// One value of a variant kind (a colour, a size).
struct TQxVariantValue
{
    QString Id;
    QString Name;
    double PriceOffset = 0;
    double WeightOffset = 0;
    // Picture numbers of the item's first paragraph, counted from 1.
    QList<int> Images;
    // The site-relative path of the first of those pictures; empty when there is none.
    QString Picture;
};

// A variant kind with its values, in document order.
struct TQxVariantKind
{
    QString Id;
    QString Name;
    QList<TQxVariantValue> Values;
};

// One variant (sub-item): its key is the value ids of its kinds, in kind order.
struct TQxVariant
{
    QString Key;
    QString Reference;
    QString Label;
    // -1: the item's own price, weight or an untracked stock.
    double Price = -1;
    double Weight = -1;
    double Quantity = -1;
    QList<int> Images;
    QString Picture;
};

// The texts the catalogue search looks through.
struct TQxProductSearch
{
    // The topic is left out of the site's own search: the record carries its uid only.
    bool Excluded = false;
    QString Summary;
    QString TopicName;
    QString Text;
    // -1 the topic shows no prices, 0 prices without the cart, 1 with the cart.
    int PriceFlag = -1;
};

// One orderable catalogue item.
struct TQxProductRecord
{
    TQxTopic *Topic = nullptr;
    TXMLTag *Item = nullptr;
    QString UID;
    QString Reference;
    QString Title;
    QString Link;
    // -1 when the topic shows no prices.
    double Price = -1;
    std::optional<double> StrikedPrice;
    QStringList Taxes;
    double Weight = 0;
    // No shipping cost at all (a download or a service), else the item's own cost if it has one.
    bool NoShipping = false;
    std::optional<double> ShippingCost;
    QStringList ExcludedCountries;
    // -1: no limit.
    int MaxQuantity = -1;
    // -1: not tracked.
    double Stock = -1;
    // The cart's stock-state identifier (STS_OK ... STS_OUT_DEF); empty for an unknown state.
    QString StockState;
    QString Picture;
    QString CustomerMessage;
    // The name the sold file is stored under: for the server's catalogue only, never the page's.
    QString DownloadFile;
    // From a quantity on, the unit price.
    QList<QPair<double, double>> QuantityPrices;
    bool Download = false;
    // Variant kinds and variants; none for a download.
    QList<TQxVariantKind> Kinds;
    QList<TQxVariant> Variants;
    // Set only while the site's search is the catalogue search.
    std::optional<TQxProductSearch> Search;
};

// The catalogue items of the generation's site in its mode and language, in menu and item
// order. An item whose price is no number is left out: it cannot be ordered.
QList<TQxProductRecord> BuildProductRecords(TQxGenerator &gen);

// The records as script rows without surrounding brackets (the templates hold them):
// products ['uid',"ref",...,[[qty,price]],[]], one after the other;
QString FormatProductRecords(const QList<TQxProductRecord> &records);
// the variants of the items that have variant kinds;
QString FormatVariantRecords(const QList<TQxProductRecord> &records);
// the search records, one a line.
QString FormatSearchRecords(const QList<TQxProductRecord> &records);

// An identifier as a script literal: single-quoted when it is plain letters and digits (as the
// cart looks it up), else a complete string literal.
QString CartUID(const QString &uid);
