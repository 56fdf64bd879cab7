// The rules for the page as a whole: its views, links, footer, theme and maps.
#include "generator/pages/uqxContentRules.h"

#include "generator/pages/uqxPagePhases.h"

void QxRules::ThemeFreeView(TQxPageMerge &) {}

void QxRules::IntroductionButtons(TQxPageMerge &) {}

void QxRules::NewWindowLinks(TQxPageMerge &) {}

void QxRules::PrivacyLink(TQxPageMerge &) {}

void QxRules::DialogStyleSheet(TQxPageMerge &) {}

void QxRules::Lightbox(TQxPageMerge &) {}

void QxRules::Dropdowns(TQxPageMerge &) {}

void QxRules::IconFont(TQxPageMerge &) {}

void QxRules::ThemeStyleSheet(TQxPageMerge &) {}

void QxRules::SubscribePopup(TQxPageMerge &) {}

void QxRules::LeafletMaps(TQxPageMerge &) {}

void QxRules::GoogleMaps(TQxPageMerge &) {}
