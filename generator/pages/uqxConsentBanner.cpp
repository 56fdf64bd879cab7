// The site agreement gate and the cookie consent banner of the pages.
#include "generator/pages/uqxConsentBanner.h"

#include "generator/pages/uqxPagePhases.h"

void AddSiteAgreement(TQxPageMerge &) {}

void AddCookieConsentBanner(TQxPageMerge &) {}
