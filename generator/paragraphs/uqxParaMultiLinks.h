#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// A list of named links: bulleted, numbered, plain lines ("basic") or the menu of a drop-down
// button. Empty without links.
QString BrickVal_GenerateMultiLinks(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                    QString &objW);
// The embedded-document placeholder, the same for every paragraph; its width is "100%".
QString BrickVal_GeneratePdfViewer(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                   QString &objW);

// The sample links of a new list, by index modulo 3 (online help, blog, video tutorials):
// field "name" or "url"; any other field gives the translated "<no label>".
QString GetMultiLinksSample(const QString &field, int index);
