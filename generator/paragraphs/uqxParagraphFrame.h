#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TQxTopic;
class TXMLTag;

// The writer of one page of a topic during a site build: the item page of item, index page
// indexPage (from 1) of an album or catalogue, or the topic's own page (neither).
using TQxGeneratePageEvent = std::function<void(TQxTopic &topic, TXMLTag *item, int indexPage)>;
// The page writer that GenerateTopic calls; none set writes nothing.
void SetGeneratePageHandler(TQxGeneratePageEvent handler);

// The object kinds of a paragraph in the order the dispatch tests them: the kind's element name.
const QStringList &ParagraphObjectKinds();
