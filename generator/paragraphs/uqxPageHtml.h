#pragma once

#include <QString>

class TQxGenerator;

// Stored paragraph HTML, as the design page's editor writes it, turned into the HTML of preview
// and published pages. The site's Html2PPHtml and RemoveIndexFilename answer with these.

// Resolves the topic and media references, neutralised classes, responsive and keyboard markers,
// stored javascript links, site fields and macros of a text; design pages keep it as stored.
void HtmlToPageHtml(TQxGenerator &gen, QString &html);
// A page address without its index page name ("shop/index.html" -> "shop/") in publish mode;
// unchanged otherwise.
QString RemoveIndexFilename(const TQxGenerator &gen, const QString &sURL);

// The prefix followed by the name in lower case without dots and blanks: a CSS class name.
QString MakeCssClassName(const QString &name, const QString &prefix);
