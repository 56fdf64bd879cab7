#pragma once

// The e-mail campaign the Letrix service receives from a site: the site's logo, the hero picture,
// its slogan, the product rows the caller chose, the organisation's footer and the share-box
// accounts, as one JSON text posted to the service, whose answer is the campaign's address.

#include <QString>

#include <functional>

class TQxSite;

// A text of the site as the campaign shows it: line breaks as "<br>", TABs as blanks, double
// quotes as single ones, trimmed.
QString CleanCampaignText(const QString &text);

// One value of the campaign as a complete JSON string literal. CR, LF and TAB never reach the
// service, values included; everything else is escaped, so that a quote or a backslash in a
// site's name or account cannot break the document.
QString LetrixJSONValue(const QString &text);

// One product column and one row of columns ("qx-product-row-" + number, from 1).
QString LetrixProductColumnJSON(const QString &text, const QString &imgSrc, const QString &imgHref);
QString LetrixProductRowJSON(int number, const QStringList &columns);

// The values of one campaign; ToJSON writes them in the order and spacing the service reads.
struct TLetrixCampaign
{
    QString Lang, LogoSrc, LogoHref, Slogan;
    QString HeroSrc;  // empty: no hero object
    QString Sections; // the product rows, already JSON, comma-separated
    QString Footer;
    QString Facebook, Twitter, Pinterest, Instagram, YouTube, LinkedIn;
    QString SenderName;

    QString ToJSON() const;
};

// The campaign of the site as it stands, with the caller's product rows.
TLetrixCampaign LetrixCampaignOf(const TQxSite &site, const QString &sections);

// The service's home address (maker setting "url") and its campaign interface.
QString LetrixServiceHome();
QString LetrixCampaignAddress();
// A campaign request gives up after this long and says why.
constexpr int kLetrixCampaignTimeoutMs = 30000;

// Sends the service the site's campaign with the product rows given, then opens the campaign's
// address the service answers, or shows any other answer (an error text, a failed request).
void CreateLetrixCampaign(const TQxSite &site, const QString &sections);

// Opens the campaign's address in the browser; tests record it instead.
std::function<bool(const QString &address)> &LetrixCampaignOpener();
