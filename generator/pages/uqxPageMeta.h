#pragma once

#include <QString>

class TQxGenerator;
class TQxSite;
class TQxTopic;
class TXMLTag;

// Head markup that tells browsers, social networks and search engines about a page. Each returns
// text and changes nothing.

// The Open Graph and Twitter-card tags of a topic's page, or of one item's page; empty for a
// design page and while the topic (or the item) does not use them.
QString GetOGMetaHEAD(TQxGenerator &gen, TQxTopic &topic);
QString Item_GetOGMetaHEAD(TQxGenerator &gen, TQxTopic &topic, TXMLTag *item);
// A text on one line for a social network's card: every line break and TAB a blank, every
// double quote an apostrophe, trimmed. Not escaped.
QString CleanOGText(const QString &text);
// The width and height tags of the picture file; empty when its size cannot be read. A picture
// more than 1.3 times as wide as high sets largePicture, a readable one of other shape clears it.
QString GetImageSizeTags(const QString &filePath, bool &largePicture);
// The favicon, touch icon, tile and browser-colour tags of every page.
QString GetFaviconsHtml(const TQxSite &site);
// The googlebot tag of every page outside design mode; empty when the site asks for nothing.
QString GetGooglebotMetaTag(const TQxGenerator &gen);
