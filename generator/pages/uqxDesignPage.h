#pragma once

#include <QString>

#include <functional>

class TQxGenerator;
class TQxPageRef;
class TXMLTag;

// The page assembly that a design page is made by: writes the page of topic (a topic or special
// page; its item element, or the itemNumber-th page of an album's or catalogue's index) in the
// generation's mode and language and returns the written file.
using TQxPageAssembly = std::function<QString(TQxGenerator &gen, const TQxPageRef &topic,
                                              TXMLTag *item, int itemNumber)>;
// What TQxSite::GeneratePage(designUrl) calls in place of the page assembly
// (TQxSite::GeneratePage); none set brings the assembly back.
void SetPageAssembly(TQxPageAssembly assembly);
