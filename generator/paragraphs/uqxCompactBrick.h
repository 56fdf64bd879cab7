#pragma once

#include <QString>

// Catalogue thumbnails and the price block of catalogue items are operations of TQxTopic; the
// stock status lookups are operations of TQxSite.

// The address of the placeholder-picture service that stands for a thumbnail without picture
// ([General] "PlaceholdService" of the maker's "quorel13.ini"); the size ("160x160") follows it.
QString PlaceholdServiceAddress();
