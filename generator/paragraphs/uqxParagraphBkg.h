#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// The CSS rules of the paragraph's background class, or empty without picture and colour.
QString BrickVal_GetCssBkgStyles(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal);
