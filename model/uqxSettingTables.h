#pragma once

// The settings tables as objects: each unit of settings/ that holds rows publishes its table
// here, so that other units and the dialogs can look a row up by name and bind a control to it
// without knowing its path or kind.

#include "model/uqxSettingKinds.h"

#include <QVariant>

#include <span>
#include <string_view>

class TQxSite;
class TQxTopic;
class TXMLTag;

namespace QxSettings {

// What a table's rows are read below.
enum class TBase { Site, Topic, Element };

// The object a row is read from: the site; the topic for topic rows; the topic and its
// paragraph or item element for element rows.
struct TTarget
{
    TQxSite *Site = nullptr;
    TQxTopic *Topic = nullptr;
    TXMLTag *Element = nullptr;
};

// One row of a table. Values travel as QVariant of the row kind's type (bool, int, QString,
// TColor as int, double).
struct TRowInfo
{
    // The property's name (the getter's for a paragraph or item row).
    std::u16string_view Name;
    std::u16string_view Path;
    TKind Kind;
    unsigned Notes;
    // Through the accessors when the row has them (with their rules and marks), else through
    // the row as a generated accessor would (a setter that compares first compares first).
    QVariant (*Get)(const TTarget &target);
    void (*Set)(const TTarget &target, const QVariant &value);
    // The stored value or the row's default, without rule; a paragraph or item row adds nothing.
    QVariant (*ReadStored)(const TTarget &target);
    // Writes the value and marks the site or topic as the row's notes say, without rule.
    void (*WriteStored)(const TTarget &target, const QVariant &value);
    QVariant (*Default)();
};

struct TTable
{
    std::u16string_view Name;
    TBase Base;
    std::span<const TRowInfo> Rows;

    // The row of that property name; null when the table has none.
    const TRowInfo *Find(std::u16string_view name) const
    {
        for (const TRowInfo &row : Rows)
            if (row.Name == name)
                return &row;
        return nullptr;
    }
};

// Every table; the table of that name, or null.
std::span<const TTable *const> AllTables();
const TTable *FindTable(std::u16string_view name);

// Site tables.
extern const TTable SiteAddress;
extern const TTable SiteCart;
extern const TTable SiteDisplay;
extern const TTable SiteFormats;
extern const TTable SiteFurniture;
extern const TTable SiteGeneral;
extern const TTable SiteHead;
extern const TTable SiteHost;
extern const TTable SiteImages;
extern const TTable SiteLanguages;
extern const TTable SiteMaintenance;
extern const TTable SiteOptimizer;
extern const TTable SiteOrderForm;
extern const TTable SiteSearch;
extern const TTable SiteShopDisplay;
extern const TTable SiteSubscribe;
extern const TTable SiteTrackers;

// Topic tables.
extern const TTable TopicFileNames;
extern const TTable TopicGeneral;
extern const TTable TopicOptions;

// Paragraph tables.
extern const TTable ParaFrameDesign;
extern const TTable ParaPlayers;
extern const TTable ParaMap;
extern const TTable ParaChart;
extern const TTable ParaCountdown;
extern const TTable ParaTable;
extern const TTable ParaPoll;
extern const TTable ParaLinks;
extern const TTable ParaTweets;
extern const TTable SiteConsent;

// Paragraph kinds.
extern const TTable ParaForm;
extern const TTable ParaFigures;
extern const TTable ParaTimeline;
extern const TTable ParaRatings;
extern const TTable ParaVCard;
extern const TTable ParaPlanPrice;

// Topic tables.
extern const TTable TopicMeta;

// Paragraph and item tables.
extern const TTable Paragraph;
extern const TTable ParaPicture;
extern const TTable ItemMeta;
extern const TTable ItemShop;
extern const TTable ItemMedia;

// Entries of the shop's lists.
extern const TTable ShopTax;
extern const TTable ShopShipping;
extern const TTable ShopZone;
extern const TTable ShopRates;
extern const TTable ShopCoupon;
// Entries of topic and site lists.
extern const TTable TopicEntries;
extern const TTable FooterSections;
// List entries: of a payment mode, of its script files, of a download product, site fields.
extern const TTable Payment;
extern const TTable PaymentScript;
extern const TTable DownloadFile;
extern const TTable SiteField;

// Entries of the site's lists.
extern const TTable EmailAccount;
extern const TTable SiteContact;
extern const TTable ThemeWidget;
extern const TTable SiteLanguage;

} // namespace QxSettings
