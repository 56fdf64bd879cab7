#pragma once

#include <QString>

class TQxGenerator;

// Content of an outside service that waits for the visitor's consent on a visitor's page: until
// the visitor agrees, nothing of it reaches the service. A waiting frame keeps its address in
// "data-ckie-src" instead of "src"; a waiting script is a data block ("text/plain") that keeps its
// address in "data-ckie-src" or its code as its text; "data-ckie" names the consent each waits
// for. The consent script of the pages loads them once that consent is given, and at once on a
// later visit that finds it stored.

// The services whose content may wait.
enum class TQxConsentService {
    Other,
    YouTube,
    Vimeo,
    Analytics,
    Pixel,
    Facebook,
    Twitter,
    Pinterest,
    Ads
};

// The consent that content of service waits for: the service's own when the visitor chooses it
// in the site's consent dialog, else "ckieall", which accepting everything gives (the bar's
// accept button, every switch of the dialog on); going on without accepting never does. Empty
// when nothing
// waits: design pages, sites that ask no consent, and pages without the consent script.
QString ConsentToWaitFor(const TQxGenerator &gen, TQxConsentService service);

// The service of a script address, when it is one of the outside services that pages embed
// (players, share buttons, widgets, ads, maps); false for any other address.
bool OutsideScriptService(const QString &address, TQxConsentService &service);

// Every script element of html that loads an outside service's script made a script that waits
// for consent (see ConsentToWaitFor); nothing changes when nothing waits.
QString HoldOutsideScripts(const TQxGenerator &gen, const QString &html);

// A script that waits for consent: one that loads address, or one that runs code.
QString WaitingScriptFile(const QString &consent, const QString &address);
QString WaitingScriptCode(const QString &consent, const QString &code);
