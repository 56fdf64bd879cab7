#pragma once

#include <QString>

class TQxGenerator;

// Stored paragraph HTML, as the design page's editor writes it, turned into the HTML of preview
// and published pages. The site's Html2PPHtml and RemoveIndexFilename answer with these.

// Resolves the topic and media references, neutralised classes, responsive and keyboard markers,
// stored javascript links, site fields and macros of a text; design pages keep it as stored.
void HtmlToPageHtml(TQxGenerator &gen, QString &html);
// The same conversion as a new text.
QString PageHtml(TQxGenerator &gen, const QString &html);
// A stored link (an anchor element, or its opening tag alone) as page HTML: its tag gets the
// references, editor attributes and javascript links converted but none of the text steps,
// which would write markup into its attributes; the link's text gets the whole conversion.
void StoredLinkToPageHtml(TQxGenerator &gen, QString &link);

// What an address is used for: only a link's target may become the download script's address.
enum class TAddressUse { Link, Source };
// A stored address as the generation places it: a topic reference becomes the page address
// (keeping an anchor or query), a media reference the file's path, and a link into the media
// folder goes through the download script in published sites. Design pages keep it as stored.
// The result still needs escaping for the attribute it lands in.
QString StoredAddressToPageAddress(TQxGenerator &gen, const QString &address, TAddressUse use);

// A page address without its index page name ("shop/index.html" -> "shop/") in publish mode;
// unchanged otherwise.
QString RemoveIndexFilename(const TQxGenerator &gen, const QString &sURL);

// The prefix followed by the name in lower case without dots and blanks: a CSS class name.
QString MakeCssClassName(const QString &name, const QString &prefix);
