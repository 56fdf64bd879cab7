#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// The stock status lookups are operations of TQxSite.

// The thumbnail of a catalogue item made from its first paragraph. BrickIndex changes nothing;
// bLargeThumb asks for 768-pixel pictures.
QString GenerateCompactBrick(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal, TXMLTag *item,
                             int BrickIndex, int CompactLayout, bool bNoDesignToolbar,
                             bool bLargeThumb);
// The price block of the item holding the paragraph: the shop script's placeholder while the
// cart is used, else the static prices; empty for a price that is not a number. bColumn changes
// nothing.
QString GenerateCartForm(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal, bool bCompacted,
                         bool bColumn, bool bShowPriceOnly, bool bShowCartButton);

// The address of the placeholder-picture service that stands for a thumbnail without picture
// ([General] "PlaceholdService" of the maker's "quorel13.ini"); the size ("160x160") follows it.
QString PlaceholdServiceAddress();
