#pragma once

// The object content of a new paragraph: what the chosen paragraph model and the options of the
// add-paragraph dialog write into the paragraph element, without any widget.

#include "editor/dialogs/uqxAddParagraph.h"

#include <QDateTime>

class TQxTopic;
class TXMLTag;

// The portfolio that the page's picture paragraphs form, as the adding flow found it before the
// new paragraph was made (a zoomable photo model only).
struct TQxAddPortfolio
{
    bool Portfolio = false;
    // The portfolio's column width (6 or 4).
    int SpanWidth = 0;
    // Every picture of the portfolio carries a text.
    bool UseText = false;
};

// Fills the new paragraph element `brick` of the topic from the object model chosen in the
// dialog (`values.FSelectedWireFrame`) and its options: the object marked used with its sample
// content, the layout, and the paragraph's text. `values` is taken as the dialog left it after OK;
// the video address is normalised in it. uiLanguage ("fr", "en" ...) chooses the sample video
// addresses. Answers the object kind's row in the paragraph editor's object list, or -1 when no
// kind is to be chosen there (the site map, a model without an object).
int FillParagObjectContent(TQxTopic &topic, TXMLTag *brick, TQxAddParagraphResult &values,
                           const TQxAddPortfolio &portfolio, const QString &uiLanguage);

// Marks every object kind of the paragraph editor's list unused in the paragraph, drops its
// poll and mailing-list links, and releases the topic's mailing-list paragraph when it was this
// one. A page gains no elements for kinds the paragraph never had; albums and catalogues reach
// the same paragraph of every item.
void ClearParagObject(TQxTopic &topic, TXMLTag *brick);

// The paragraph's identity as the topic's mailing-list link records it.
QString MailingListParaId(const TXMLTag *brick);

// The size a new document viewer takes: most of the paragraph's width and of the window's height.
void SetPdfViewerSize(TXMLTag *brick);

// A sample event of a new timeline (GetTimelineSample's entry k) as a "timeline" entry element,
// with its date icon and, when bubble is on, its text bubble.
QString TimelineSampleEventXml(int k, bool bubble, const QDateTime &now);
