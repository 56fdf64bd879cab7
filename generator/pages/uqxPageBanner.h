#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;

// The author and date banner above a topic's content: the author's picture and name and the
// topic's date, in the language being generated; empty when the topic shows neither. With
// bInitialAlign the author-and-date form keeps the page's own text alignment. On design pages
// the name and the date each carry a button that asks the editor for their settings.
QString GenerateAuthorDateBanner(TQxGenerator &gen, TQxTopic &topic, bool bInitialAlign = false);
