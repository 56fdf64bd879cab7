#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// A tweets object: a timeline, a single tweet, or the embed code the user pasted, written for
// the tweets widget script of published and preview pages. Design pages cannot run the widget
// and show a box of its size and colours instead. objW: the object's width, when it has one.
QString BrickVal_GenerateTweets(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                QString &objW);

// The name a tweets address shows: "#" + tag for a hashtag, "@" + profile otherwise; empty for
// an address outside the tweets service.
QString TweetsName(const QString &url);
