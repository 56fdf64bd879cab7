#pragma once

#include <QString>

class TQxSite;

// The light wiki markup that older versions stored in paragraph texts, terms of sale and
// payment-mode texts, turned into HTML of the current kind. The site's Wiki2Html answers with it.

// Options of the conversion, combined with "|".
enum TWikiOption {
    // Paragraphs, lists, headings and centred lines.
    woParagraph = 1,
    // Automatic links of web and mail addresses.
    woParseUri = 2,
};

// The text as HTML: everything it holds is shown as text except the markup. Wiki links to a
// topic's name or address become links to the topic's page; other addresses get the site's
// generation scheme.
QString WikiToHtml(const TQxSite &site, const QString &AString, int wikiOptions);

// The symbol notation of the markup, "((c))", "((r))" and "((tm))", as the entities of the
// copyright, registered and trade mark signs. It stands alone too: texts that are HTML already,
// such as the footers, keep the notation that their default text is written in.
void WikiSymbolsToHtml(QString &text);
