/*
 * Collects the site's translatable texts, sends them one by one through a translate function and
 * stores the answers under the same path plus a language suffix. CollectTranslationPlaces makes
 * the work list and RunSiteTranslation consumes it, writing through WriteTranslatedPlace, the
 * counterpart of ReadPlace. The places hold plain pointers to the site's tags, so those tags must
 * stay alive from the collection to the end of the run.
 */
#include "steps/options/uqxSiteTranslation.h"

#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"

using namespace Qt::StringLiterals;

// Built on the first call and shared afterwards; the returned reference stays valid.
const QStringList &ProtectedTranslationTokens()
{
    // "{OrderDate}" twice: the lists of the shop's texts use the same numbering, so the second
    // entry keeps the later tokens' numbers in step with them.
    static const QStringList tokens = {
        u"{OrderID}"_s,      u"{OrganizationName}"_s, u"{OrganizationAddress}"_s,
        u"{OrganizationContact}"_s, u"{OrderTotal}"_s, u"{SiteUrl}"_s,
        u"{OrderDate}"_s,    u"{ClientEmail}"_s,      u"{ClientPhone}"_s,
        u"{ClientName}"_s,   u"{OrderDate}"_s,        u"{N}"_s,
        u"{S}"_s,            u"{SUP}"_s,              u"{PROD}"_s,
        u"{C}"_s,            u"{MAX}"_s,              u"{MIN}"_s,
        u"{EMAIL}"_s,        u"{IP}"_s,               u"{ERROR}"_s,
        u"{TAX_LBL}"_s,      u"{TAX_VAL}"_s,
    };
    return tokens;
}

namespace {

// An empty suffix reads the main-language text, "-de" the German one: path "Title" then becomes
// "Title-de". The cases must mirror those of WriteTranslatedPlace, or a text written would not be
// found again by the onlyUntranslated test.
QString ReadPlace(const TQxTranslationPlace &place, const QString &suffix)
{
    switch (place.Kind) {
    case TQxTranslationPlace::tpAttribute: return place.Base->GetAttr(place.Path + suffix);
    case TQxTranslationPlace::tpMarked:
        return RemoveTextMarkers(place.Base->ReadString(place.Path + suffix));
    case TQxTranslationPlace::tpPlain: break;
    }
    return place.Base->ReadString(place.Path + suffix);
}

// Reads the settings anew for each text, so the time-out bound applies to each request separately.
TTranslateResult DefaultTranslate(const TQxTranslationRequest &request, const QString &text,
                                  const QStringList &tokens)
{
    return TranslateWithService(SiteTranslationSettings(), request.Service, text, request.From,
                                request.To, tokens, request.Referer, request.UserIP, true);
}

// Puts the service's error in place of "%s" by text replacement, so percent signs within the error
// cannot act as format codes. Services other than the two named ones share the last two messages.
QString FailureMessage(const TQxTranslationRequest &request, const TTranslateResult &result)
{
    if (request.Service == u"bing"_s)
        return QString(_("The Microsoft Bing Translator has returned this error : %s"))
            .replace(u"%s"_s, result.Error);
    if (request.Service == u"mymemory"_s)
        return QString(_("The MyMemory Translator has returned this error : %s"))
            .replace(u"%s"_s, result.Error);
    // A refusal without a site address is explained by the unpublished site rather than by the raw
    // error.
    if (result.Status == TTranslateResult::tsRefused && request.Referer.isEmpty())
        return _("In order to be used the Google Translation service now requires your website "
                 "to be published and identified. Please go the Zanvo \"Publish\" step to "
                 "publish your website now before to come back and use the automatic "
                 "translation function.");
    return QString(_("The Google Translator has returned this error : %s"))
        .replace(u"%s"_s, result.Error);
}

} // namespace

// RunSiteTranslation does not read this variable; its caller passes the function to use.
TQxTranslateText SiteTranslationService = DefaultTranslate;

TTranslateSettings SiteTranslationSettings()
{
    TTranslateSettings settings = ReadTranslateSettings();
    // The run waits on the user-interface thread: a service that never answers must not hold
    // the user, nor keep Stop unheard, for longer than this per text.
    if (settings.TimeOut <= 0 || settings.TimeOut > kTranslationRequestTimeOut)
        settings.TimeOut = kTranslationRequestTimeOut;
    return settings;
}

QList<TQxTranslationPlace> CollectTranslationPlaces(TQxSite &site, const QString &suffix,
                                                    bool onlyUntranslated)
{
    QList<TQxSite::TLocString> entries;
    site.EnumLocStrings(entries, false);
    QList<TQxTranslationPlace> places;
    for (const TQxSite::TLocString &entry : std::as_const(entries)) {
        // Entries without a tag or key, and those whose key starts with "#", are not offered for
        // translation.
        if (!entry.Base || entry.Key.isEmpty() || entry.Key.startsWith(u'#'))
            continue;
        TQxTranslationPlace place;
        place.Base = entry.Base;
        // The first character of the key tells how the text is stored and is not part of the path:
        // "=Intro" is a marked text at "Intro", "*title" the attribute "title". A key without such
        // a sign keeps the default kind, plain.
        if (entry.Key.startsWith(u'=')) {
            place.Kind = TQxTranslationPlace::tpMarked;
            place.Path = entry.Key.mid(1);
        } else if (entry.Key.startsWith(u'*')) {
            place.Kind = TQxTranslationPlace::tpAttribute;
            place.Path = entry.Key.mid(1);
        } else {
            place.Path = entry.Key;
        }
        // Read only once Kind and Path are set, since both decide where ReadPlace looks. A marked
        // text is judged empty by what remains after its markers are removed.
        place.Value = ReadPlace(place, QString());
        if (place.Value.isEmpty())
            continue;
        if (onlyUntranslated && !ReadPlace(place, suffix).isEmpty())
            continue;
        places.append(place);
    }
    return places;
}

void WriteTranslatedPlace(const TQxTranslationPlace &place, const QString &suffix,
                          const QString &text)
{
    switch (place.Kind) {
    case TQxTranslationPlace::tpAttribute: place.Base->SetAttr(place.Path + suffix, text); return;
    case TQxTranslationPlace::tpMarked:
        // The markers that ReadPlace strips are put back, so the service never sees them but the
        // stored form keeps them.
        place.Base->WriteString(place.Path + suffix, AddTextMarkers(text));
        return;
    case TQxTranslationPlace::tpPlain: break;
    }
    place.Base->WriteString(place.Path + suffix, text);
}

// Outcome of a run over 5 places stopped by carryOn at the third, with two answers received:
// Written 2, Count 5, Stopped true, Error empty.
TQxTranslationOutcome RunSiteTranslation(TQxSite &site, const QList<TQxTranslationPlace> &places,
                                         const TQxTranslationRequest &request,
                                         const QString &suffix,
                                         const std::function<bool(int index, int count)> &carryOn,
                                         const TQxTranslateText &translate)
{
    TQxTranslationOutcome outcome;
    outcome.Count = int(places.size());
    const QStringList &tokens = ProtectedTranslationTokens();
    for (int i = 0; i < outcome.Count; ++i) {
        // Asked before the empty-value test, so skipped places still advance the progress. An
        // empty carryOn means the run cannot be stopped.
        if (carryOn && !carryOn(i + 1, outcome.Count)) {
            outcome.Stopped = true;
            break;
        }
        const TQxTranslationPlace &place = places[i];
        if (place.Value.isEmpty())
            continue;
        // Without a translate function the first place with a text ends the run with a failure
        // message instead of calling an empty std::function, which would throw.
        TTranslateResult result = translate ? translate(request, place.Value, tokens)
                                            : TTranslateResult{TTranslateResult::tsFailed, {}, {}};
        if (!result) {
            outcome.Error = FailureMessage(request, result);
            break;
        }
        QString text = result.Text;
        // Only the two angle brackets are turned back from their entities, and only for this
        // service.
        if (request.Service == u"bing"_s)
            text.replace(u"&gt;"_s, u">"_s).replace(u"&lt;"_s, u"<"_s);
        // An empty answer is no failure: the place keeps what it held, is not counted as written,
        // and the run goes on.
        if (text.isEmpty())
            continue;
        // Written at once: a later stop or failure keeps what was already obtained.
        WriteTranslatedPlace(place, suffix, text);
        ++outcome.Written;
        site.SetModified(true);
    }
    return outcome;
}
