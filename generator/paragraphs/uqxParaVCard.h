#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// The cards object of a paragraph: a row of cards with a picture, a name, a text and an optional
// link, in one of five shapes, the text below the picture or over it on hover; the row may
// scroll endlessly as a marquee.

// The cards of the paragraph's "vcard" object. A marquee adds its style rules (the program's
// "css/marquee.css" made the paragraph's own) to the page's collected CSS and its script to the
// page's code. objW is always left empty: each card carries its own width.
QString BrickVal_GenerateVCard(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                               QString &objW);
