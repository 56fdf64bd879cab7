#pragma once

struct TQxPageMerge;

// Two rules of the merge about the visitor's consent; neither runs in design pages.

// The site agreement: other pages of the published site send a visitor who has not agreed to
// the introduction page, whose button records the agreement (after its switch, when the page
// holds "%QX-SITE-AGREEMENT%").
void AddSiteAgreement(TQxPageMerge &merge);
// The cookie consent banner of a site that shows it, with the dialog, the side button and the
// consent and video scripts of the site's own consent.
void AddCookieConsentBanner(TQxPageMerge &merge);
