#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// The bar of share buttons under a paragraph, or under an album or catalogue item (through its
// first paragraph); empty when no network is in use. Design pages and snapshots get static
// pictures and links, so that no network's script runs in the editor. Throws
// std::runtime_error when the picture of a WhatsApp or Pinterest button cannot be copied into
// the output's "_frame/" folder: the page cannot be generated then.
QString BrickVal_GenerateShareButtons(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal);
QString Item_GenerateShareButtons(TQxGenerator &gen, TQxTopic &topic, TXMLTag *AItem);

// The label of a WhatsApp ("Share") or Pinterest ("Save") button in a site language, from the
// templates' "_design/btn-lang.ini"; English when the file or the key is missing.
QString ShareButtonLabel(const QString &english, const QString &language);
