#pragma once

#include "SharedUni/sNKXML.h"

// A site document as large ones are: about 20 MB of UTF-8 with 200 topics and 25,000 paragraphs
// of rich text, design settings and objects, in items of one to eight paragraphs. Opening or
// saving such a document must take no more than half a second.
inline constexpr int kBenchTopicCount = 200;
inline constexpr int kBenchParagraphCount = 25000;

// Fills an empty document; the same content on every run.
void BuildBenchSiteDocument(TXMLParser &doc);
