#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;

// One ad block for a position of a page ("header", "footer" - placed like the header -,
// "sidebar", any other value served like the sidebar) from the ad provider of the generation
// under way: the maker's network ("zanvo"), the search engine's network ("adsense") or the
// user's own scripts ("other"). APageType is passed on to the maker's ad script ("main" for
// topic pages, "item" for album and catalogue items).
QString GenerateAd(TQxGenerator &gen, TQxTopic &topic, const QString &APosition,
                   const QString &APageType);

// The one-line description of the product in a language (two letters, compared exactly; any
// other gives English), short or with the online-shop wording.
QString GetProductTagline(const QString &language, bool withShop);
