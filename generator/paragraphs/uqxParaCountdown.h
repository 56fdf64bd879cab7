#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// The countdown object of a paragraph: one element whose data attributes carry every setting of
// the rings that the page's countdown script draws, until the event or since it.

// The label shown before the event (start) or once it is reached, in the language being edited.
QString BrickVal_GetCountdownLabel(TQxTopic &topic, const TXMLTag *ABrickVal, bool start);
void BrickVal_SetCountdownLabel(TQxTopic &topic, TXMLTag *ABrickVal, bool start,
                                const QString &text);
QString BrickVal_GenerateCountdown(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal);
