#pragma once

#include "SharedUni/sNKWinCompat.h"

#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// The chart object of a paragraph: bars, lines or a radar over labels, or one segment per
// dataset, drawn on a canvas by the page's chart script from data that the generator adds to the
// page's document-ready script. Until the user enters data the chart shows a sample.

// The axis labels, one per line, in the language being edited; the sample's when none is stored.
QString BrickVal_GetChartLabels(TQxTopic &topic, const TXMLTag *ABrickVal);
void BrickVal_SetChartLabels(TQxTopic &topic, TXMLTag *ABrickVal, const QString &text);
// One value ("label", "color" or "data") of the dataset at index (from 0); the sample's when the
// chart has no such dataset or value.
QString BrickVal_GetChartData(TQxTopic &topic, const TXMLTag *ABrickVal, int index,
                              const QString &name);
// That value of every dataset (of the sample's two when there is none), each ending a line.
QString BrickVal_GetChartDataset(TQxTopic &topic, const TXMLTag *ABrickVal, const QString &name);
void BrickVal_ResetChartData(TXMLTag *ABrickVal);
// Appends a dataset: its label (in the language being edited), "rgb(r,g,b)" and the numbers
// separated by commas.
void BrickVal_AddChartData(TQxTopic &topic, TXMLTag *ABrickVal, const QString &name,
                           const QString &color, const QString &values);
// The canvas; objW gets its width.
QString BrickVal_GenerateChart(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                               QString &objW);

// The sample chart of the interface language as script-like text, with the series names label1
// and label2 and the colours color1 and color2 (1 keeps the sample's) put in when given.
QString GetChartSampleData(const QString &label1, const QString &label2, TColor color1,
                           TColor color2);
// The sample as the "chart" element of a new paragraph.
QString MakeChartSampleXml(const QString &label1, const QString &label2, TColor color1,
                           TColor color2);
