// The rules that run once the page's file lists are placed, and the heading of a catalogue item
// page.
#include "generator/pages/uqxContentRules.h"

#include "generator/pages/uqxPagePhases.h"

void MergeCatalogueItemHeading(TQxPageMerge &) {}

void QxRules::DisabledButtons(TQxPageMerge &) {}

void QxRules::SidePanelHeight(TQxPageMerge &) {}

void QxRules::BackgroundWidths(TQxPageMerge &) {}

void QxRules::MailDisguise(TQxPageMerge &) {}

void QxRules::LanguageSwitch(TQxPageMerge &) {}

void QxRules::ParagraphJump(TQxPageMerge &) {}

void QxRules::WebPTest(TQxPageMerge &) {}

void QxRules::LazyLoader(TQxPageMerge &) {}
