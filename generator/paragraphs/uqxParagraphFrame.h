#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// The writer of one page of a topic during a site build: the item page of item, index page
// indexPage (from 1) of an album or catalogue, or the topic's own page (neither).
using TQxGeneratePageEvent =
    std::function<void(TQxGenerator &gen, TQxTopic &topic, TXMLTag *item, int indexPage)>;
// The page writer that GenerateTopic calls in place of the page assembly (TQxSite::GeneratePage);
// none set brings the assembly back.
void SetGeneratePageHandler(TQxGeneratePageEvent handler);

// The object kinds of a paragraph in the order the dispatch tests them: the kind's element name.
const QStringList &ParagraphObjectKinds();

// The paragraph as the generation's page shows it: frame, title, text, object, design toolbar
// and editing attributes on design pages; empty when the paragraph is not generated.
// DisplayPrice asks for the add-to-cart form of a catalogue item; smallimage and reducetitle
// change nothing. TQxTopic::GenerateBrick forwards here.
QString GenerateBrick(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                      bool smallimage = false, bool reducetitle = false, bool DisplayPrice = false);
// The paragraph's object in its wrapper; IsCartObj places it beside the add-to-cart form.
QString BrickObj2Html(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal, bool IsCartObj);
// Generates every page of the topic; stepProgress (when set) advances the build's progress.
void GenerateTopic(TQxGenerator &gen, TQxTopic &topic,
                   const std::function<void()> &stepProgress = {});
