// The rules for social networks, the site's services and page effects.
#include "generator/pages/uqxContentRules.h"

#include "generator/pages/uqxPagePhases.h"

void QxRules::LinkedInShare(TQxPageMerge &) {}

void QxRules::Calendar(TQxPageMerge &) {}

void QxRules::Pinterest(TQxPageMerge &) {}

void QxRules::ShareBars(TQxPageMerge &) {}

void QxRules::Poll(TQxPageMerge &) {}

void QxRules::MailingList(TQxPageMerge &) {}

void QxRules::Comments(TQxPageMerge &) {}

void QxRules::Animations(TQxPageMerge &) {}

void QxRules::ScrollLinks(TQxPageMerge &) {}

void QxRules::CookiePlugin(TQxPageMerge &) {}
