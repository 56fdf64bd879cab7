#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;

// The card of the topic on the page of the group ATopicGroup; empty for a topic whose page has
// no paragraph to show.
QString GeneratePortalBrick(TQxGenerator &gen, TQxTopic &topic, int ACompactLayout, int nCols,
                            TQxTopic *ATopicGroup);

// The tooltip of the card toolbar's meta-data button in the interface language uiLang ("fr",
// "de" ...): the translated words "Keywords", "Author" and "Date" joined as that language joins
// a list.
QString IndexCardMetaTooltip(const QString &uiLang);
