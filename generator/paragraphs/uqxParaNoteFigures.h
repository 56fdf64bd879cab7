#pragma once

// Three small display objects of a paragraph, drawn with inline styles only: the sticky note, the
// key figures (rings or icon blocks with a value, a unit and a label) and the percentage bars.
// They write markup only; the page generator adds the note's style sheet and the counting script
// of the key figures to the pages that show them.

#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// The pinned, slightly turned note of the "postit" element; no object width.
QString BrickVal_GeneratePostIt(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                QString &objW);
// One block per figure of "keyfigurebars"; the frame lays the blocks out side by side. In design
// mode each block gets a button asking the design view to edit that figure.
QString BrickVal_GenerateKeyFigure(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                   QString &objW);
// A labelled bar per entry of "percentbars", with the bars' width handed back in objW (ready for
// a style attribute). In design mode each bar gets an edit button.
QString BrickVal_GeneratePercentage(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                    QString &objW);
