#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// The grid of rich-text cells of a paragraph's "table" object, with its caption and legend: a
// plain table, or a responsive one whose cells carry their column title for narrow screens. In
// design editing every caption, cell and legend is an editable block of the design page.
QString BrickVal_GenerateTable(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal);
