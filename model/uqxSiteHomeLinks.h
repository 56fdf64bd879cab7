#pragma once

// The outside links of the site home's side menu and the texts of its unread-news badge: the
// maker's channels and sister products of the maker settings file, the legal-texts product of the
// settings file, and the cached count of unread news. The frame only shows and opens them.

#include "SharedUni/sNKDateTime.h"

#include <QString>

// A sister product's entry of the side menu, from its section ("Letrix", "Folimo", "Snapvora")
// of the maker settings file.
struct TQxSiteHomeProduct
{
    // Hidden only when "enabled" reads "0".
    bool Visible = true;
    // "url", else the product's own site, with "%s" replaced by the interface language.
    QString Address;
};
TQxSiteHomeProduct SiteHomeProduct(const QString &section, const QString &language);

// An address of the Letrix service: the key of the [Letrix] section of the maker settings file,
// else the default.
QString GetLetrixBaseURL(const QString &key, const QString &defaultAddress);
// The service's home page, the default of its "url".
QString LetrixHomeAddress();

// A channel of the maker ("ZanvoWhatsAppHelp", "YouTubeChannel"): [General] key + the language in
// capitals of the maker settings file, else key + "EN", else the channel's own default page.
QString SiteHomeChannelAddress(const QString &key, const QString &language);

// The legal-texts product: [General] "Clausiva" of the settings file, else its site.
QString ClausivaProductAddress();
// The page about it on the maker's site: [General] "Clausiva_blog" of the settings file, else the
// maker's English page; a French interface reads the French page ("/en/" made "/fr/").
QString ClausivaBlogAddress(const QString &language);

// The caption of an entry made of the words between the first pair of double quotes of a text
// ("Join the \"Affiliate program\"" gives "Affiliate program"); the text itself without quotes.
QString QuotedWords(const QString &text);
// The channel entry's caption from the video channel's: "YouTube" made "WhatsApp", in any case.
QString WhatsAppChannelCaption(const QString &videoChannelCaption);

// The unread news as last counted: [Updates] "BlogPostCount" (-1: never counted) and
// "LastBlogPostCountCheck" (0: never) of the settings file.
struct TQxBlogPostCount
{
    int Count = -1;
    TDateTime Checked = 0;
};
TQxBlogPostCount StoredBlogPostCount();
void StoreBlogPostCount(int count, TDateTime checked);
// True when the news must be counted again: never counted, or more than an hour ago.
bool BlogPostCountIsStale(const TQxBlogPostCount &stored, TDateTime now);

// The badge of the blog entry: N for 1 to 99, "?" above, empty (no badge) for none.
QString BlogBadgeText(int count);
// Its hint: "You did not read the N latest news", or the single form for one.
QString BlogBadgeHint(int count);
