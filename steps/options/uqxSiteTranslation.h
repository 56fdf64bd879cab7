#pragma once

// The machine translation of a site's own texts into one of its sub-languages: the places to
// translate, one request per place to the chosen service, and the translations written beside
// the main-language texts. Headless: the options step gives it the service and a progress check.

#include "locale/sNKLocale.h"
#include "model/uqxSite.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// One translatable place of the site with its main-language text.
struct TQxTranslationPlace
{
    enum TKind { tpPlain, tpMarked, tpAttribute };
    TXMLTag *Base = nullptr;
    // The element path, or the attribute's name.
    QString Path;
    TKind Kind = tpPlain;
    QString Value;
};

// The placeholders the pages replace, which a service must send back as they are.
const QStringList &ProtectedTranslationTokens();

// Every place with a main-language text, in the site's order; with onlyUntranslated, a place
// that already holds a text in the language of the suffix ("-de") is left out.
QList<TQxTranslationPlace> CollectTranslationPlaces(TQxSite &site, const QString &suffix,
                                                    bool onlyUntranslated);

// Writes a text under the place's path + suffix in the place's own form: an attribute, a text
// between markers or a plain text.
void WriteTranslatedPlace(const TQxTranslationPlace &place, const QString &suffix,
                          const QString &text);

// What one request needs: the service of the maker's settings and the two language codes; the
// site's public address and the user's address go to the first service only.
struct TQxTranslationRequest
{
    QString Service;
    QString From;
    QString To;
    QString Referer;
    QString UserIP;
};

// Sends one text to the service. The program's default asks the real service, each request
// bounded to kTranslationRequestTimeOut; tests replace it.
using TQxTranslateText = std::function<TTranslateResult(
    const TQxTranslationRequest &request, const QString &text, const QStringList &tokens)>;
extern TQxTranslateText SiteTranslationService;
constexpr int kTranslationRequestTimeOut = 30000;
// The services' settings of the settings file with the time-out of one request kept within
// kTranslationRequestTimeOut (a missing, zero or larger value gives the bound).
TTranslateSettings SiteTranslationSettings();

struct TQxTranslationOutcome
{
    // The places that received a translation.
    int Written = 0;
    // The places of the work list.
    int Count = 0;
    bool Stopped = false;
    // The message for the user when the service failed; empty otherwise.
    QString Error;
};

// Translates the places in order. Before each request `carryOn` is asked with the place's
// number (from 1) and the count; false ends the run there. A refusal or failure of the service
// ends the run with its message. Only the places that were translated are written: a place not
// reached keeps whatever it held, and no failure text is ever stored.
TQxTranslationOutcome RunSiteTranslation(TQxSite &site, const QList<TQxTranslationPlace> &places,
                                         const TQxTranslationRequest &request,
                                         const QString &suffix,
                                         const std::function<bool(int index, int count)> &carryOn,
                                         const TQxTranslateText &translate);
