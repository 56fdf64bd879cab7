#pragma once

#include <QString>

class TQxGenerator;

// The outside measuring and captcha services of the pages. With the site's own cookie consent
// each asks the consent script ("ga", "ads", "fbp", "recaptcha") before it loads.

// The analytics scripts of the head, with the link to the consent script of the language in
// front of them whenever the banner shows; empty in design mode.
QString GetAnalyticsHtml(TQxGenerator &gen);
// The advertising pixel's snippet of the head; empty in design mode or without a pixel id.
QString GetFacebookPixelHtml(TQxGenerator &gen);
// The captcha widget of a form whose submit button has the id submitId (the reCAPTCHA one may
// add to the page's ready code); empty when the service is not used. Design pages show a notice
// with the service's picture, copied into the output's "_frame" folder.
QString GetReCaptchaHtml(TQxGenerator &gen, const QString &submitId);
QString GetTurnstileHtml(TQxGenerator &gen);
