#pragma once

#include <QString>
#include <QStringList>

// How the editors of links, icons and abbreviations talk with their callers. A caller describes
// the element as tagged segments (a start marker, a value, an end marker, in any order with any
// text between); the editors give back finished markup and separate values.

struct TQxMarkupSegment
{
    QString Start;
    QString End;
};

namespace QxSegments {
extern const TQxMarkupSegment LinkText;     // the link text (HTML); "&quot;" for a double quote
extern const TQxMarkupSegment LinkHref;     // the address
extern const TQxMarkupSegment LinkTitle;    // a link's title or an abbreviation's definition
extern const TQxMarkupSegment LinkRel;      // one rel keyword
extern const TQxMarkupSegment LinkTarget;   // "", "_blank", "_top" or "_parent"
extern const TQxMarkupSegment LinkId;       // the page element holding the link
extern const TQxMarkupSegment LinkBtn;      // the link's classes
extern const TQxMarkupSegment LinkIcoStyle; // the icon's inline style
extern const TQxMarkupSegment Abbr;         // the abbreviated term
extern const TQxMarkupSegment IcoFont;      // font-icon classes ("fa fa-" + name ...)
extern const TQxMarkupSegment IcoFile;      // "MEDIA_UID_" + uid, or a file path
extern const TQxMarkupSegment IcoClass;     // a picture's position class
extern const TQxMarkupSegment Symbol;       // a symbol, optionally with its size digit
extern const TQxMarkupSegment Color;        // the icon colour (the start marker holds "color:")
} // namespace QxSegments

// The value of a segment: the text between the first start marker and the next end marker;
// empty when either is missing.
QString ReadSegment(const QString &description, const TQxMarkupSegment &segment);
// The segment holding the value.
QString WriteSegment(const TQxMarkupSegment &segment, const QString &value);

// The characters offered as symbols, in the order the icon picker lists them.
extern const QString IconSymbols;
// True when the character (a whole code point) is one of IconSymbols.
bool IsIconSymbol(const QString &character);

// The icon segments of an icon value: a one- or two-character symbol (unless `symbols` is off,
// when such a value counts as a media uid), "MEDIA_UID_" + uid, font-icon classes ("fa fa-" or
// "icon-"), any other text as a media uid; empty for no icon.
QString IconValueToSegments(const QString &iconValue, bool symbols = true);

// The abbreviation element of a term and its definition; with a blank definition the bare
// term, which removes the abbreviation. Both are escaped for where they land.
QString AbbreviationHtml(const QString &term, const QString &definition);

// Links

// The kinds of link, numbered as the link editor lists them.
enum TQxLinkKind : int {
    lkWebsite = 0,
    lkEmail = 1,
    lkTopic = 2,
    lkFile = 3,
    lkPhone = 4,
    lkSms = 5,
    lkScript = 6,
};

// The class tokens of a link, which the paragraph generator turns into page classes.
extern const QString LinkVisiblePhoneToken; // shown on phones only
extern const QString LinkHiddenPhoneToken;  // hidden on phones
extern const QString LinkOverlayToken;      // the linked topic opens in a window over the page
// The window choice that opens a topic over the page: a class token and a query, never a target.
extern const QString LinkOverlayTarget;
// The topic uid of a link to the site's terms page.
extern const QString TermsTopicUID;
// The queries of the placeholder links of model pages (after the placeholder root address and
// "?"), which a new topic may later take over.
extern const QStringList PlaceholderQueries;
// The class lists of the link styles, in the link editor's order; the first is a plain link.
extern const QStringList LinkStyleClasses;

// A link taken apart: what the link editor shows, and what it hands back to be written.
struct TQxLinkParts
{
    TQxLinkKind Kind = lkTopic;
    // By kind: the website address ("'" as typed), the e-mail address, the media uid of the file,
    // the phone or SMS number, or the JavaScript code; empty for a topic.
    QString Address;
    QString TopicUID; // a topic link's topic; TermsTopicUID for the terms page
    QString Bookmark; // a paragraph or item uid of that topic; empty for the top of the page
    // The query carried unchanged: a topic link's own, or a placeholder link's (its Address is
    // then ModelSitePlaceholderAddress).
    QString Query;
    QString SmsMessage;
    QString Text;  // the link text, double quotes as they are
    QString Title; // apostrophes and double quotes as they are
    QString Rel;
    QString Target;     // "", "_blank", "_top" or LinkOverlayTarget
    int Visibility = 0; // 0 always, 1 on phones only, 2 hidden on phones
    QString StyleClass; // the classes without the tokens: one of LinkStyleClasses, or anything
    QString IconValue;  // the icon as an IconValue; empty for none
    bool IconBefore = true;
    QString Id; // the page element holding the link; kept, never written
    // Read only: the address was a bookmark of the page being edited ("#" + bookmark).
    bool SamePage = false;
};

// Takes a link described as tagged segments apart. Outside `textLinkMode` the description may
// also be a plain anchor element, whose attributes stand in for missing segments. A "#" address
// links to `currentTopicUID`.
TQxLinkParts ReadLink(const QString &description, bool textLinkMode,
                      const QString &currentTopicUID);

// What the link editor decides beside the parts when it writes a link.
struct TQxLinkWriteOptions
{
    // A link inside a text or a button (single-quoted attributes, the live-editing attributes,
    // the link style); otherwise an object's link (a card, a picture, a slider picture).
    bool TextLinkMode = true;
    bool Button = false;      // a button's icon: no pictures, a symbol without its size
    bool WindowChoice = true; // the window list is enabled (website, topic and file links)
    // A link to a bookmark of the page being edited: its address holds "#" also for the top of
    // the page.
    bool SamePage = false;
    bool SmoothScroll = false; // a same-page bookmark link scrolls smoothly to its bookmark
    bool RightToLeft = false;  // the site language being edited is written right to left
    int LastSymbolSize = 0;    // [DlgBrowseIcon] "LastSize": the size digit of a bare symbol
    // The linked topic must not be followed by robots: the cookie banner's "more information"
    // topic or a topic whose robots are disabled (the terms page always is).
    bool TopicNoFollow = false;
};

// The written link and its parts, as the link editor hands them back. The parts are plain values
// (the address, classes, target, title and rel unescaped; the content is markup).
struct TQxWrittenLink
{
    QString Html;
    QString Href;
    QString Content;
    QString Class;
    QString Target;
    QString Title;
    QString Rel;
};

// Writes the link: in text-link mode single-quoted with the live-editing attributes and a new
// identifier, otherwise with the address, classes and target double-quoted. Every attribute
// value is escaped for its quotes, and the text is text of the page (its character references
// kept); the codes of a "javascript:" address stay as they are.
TQxWrittenLink WriteLink(const TQxLinkParts &parts, const TQxLinkWriteOptions &options);

// The address of a link of that kind built from the parts, before the window, query and scroll
// steps of WriteLink.
QString LinkAddress(const TQxLinkParts &parts, bool samePage = false);
// True when a typed website address starts as the link editor accepts it.
bool IsWebsiteAddress(const QString &address);
// True when a link to the topic always gets rel "nofollow": the terms page, the cookie banner's
// "more information" topic or a topic whose robots are disabled.
bool TopicLinkNeedsNoFollow(const QString &topicUID, const QString &cookieMoreTopicUID,
                            bool robotsDisabled);
// The markup of an icon put beside a link text (without a blank), on the side given.
QString LinkIconHtml(const QString &iconValue, bool before, const TQxLinkWriteOptions &options);
