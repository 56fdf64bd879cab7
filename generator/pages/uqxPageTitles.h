#pragma once

#include <QString>

class TQxGenerator;
class TQxPageRef;
class TQxTopic;

// Page titles: the one "<h1>" of a page, with the local menu bar of a page that shows one.

// The title of a topic page, in the generation's mode and language: editable in place on design
// pages; "<!---->" stands for an empty title where the title must stay editable (design pages,
// catalogues). Empty when the page has no title.
QString GenerateTopicH1(TQxGenerator &gen, TQxTopic &topic);
// The title of the page: of a topic, or of the checkout, search and terms pages when the theme
// shows titles across the full page width (otherwise those pages place theirs themselves).
QString GenerateH1(TQxGenerator &gen, const TQxPageRef &page);
// The titles of the terms of service, of the two search pages and of the checkout page; empty
// when there is none.
QString GetTosH1(TQxGenerator &gen);
QString GetSearchH1(TQxGenerator &gen);
QString GetCheckoutH1(TQxGenerator &gen);
// The plain text of a special page's document title, in the generation's language: the page's
// own heading text (checkout, search, terms of service, customer accounts), else the site's
// title, which also names the message page.
QString SpecialPageTitle(TQxGenerator &gen, int special);
