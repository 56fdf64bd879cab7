#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// The ratings object of a paragraph: customer testimonials with a picture, a text, a name and a
// row of stars, as a list or as a slide show.

// The testimonials of the paragraph's "ratings" object. A slide show hands its width (with
// ";margin-bottom:0") to the paragraph frame through objW; a list leaves objW empty.
QString BrickVal_GenerateRatings(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                 QString &objW);
// The value that a new rating of a given index takes for a field ("name", "text", "img" (the
// path of a sample picture), "link").
QString GetRatingsSample(const QString &field, int index);
// The star icons of a rating value ("4", "4.5") for maxrate places (0: as many as the value),
// each icon with the size classes sz (" fa-lg" or empty).
QString GetRatingStars(const QString &value, int maxrate, const QString &sz);
