// The site's public address, and the tests on its topics that the generators and the shop ask.
#include "model/uqxSite.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxGenerationState.h"
#include "model/uqxMainServices.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "settings/uqxSettings.h"

#include <algorithm>
#include <cmath>

#include "settings/uqxRowsDefine.h"
#include "model/rows/uqxSiteAddress.def"
#include "model/uqxRowsEnd.h"

// The uids that name a special page where no topic has them.
static int SpecialPageOfUID(const QString &uid)
{
    // Zero stands for no special page, and callers rely on that, so a new entry here needs a
    // number other than 0.
    if (uid == QLatin1String("PFN_TOPIC_TOS"))
        return 5;
    if (uid == QLatin1String("PFN_TOPIC_ACCOUNTS"))
        return 6;
    return 0;
}

// A static empty list lets TopicsOf return a reference in both cases without referring to a
// temporary.
static const QList<TQxTopic *> &NoTopics()
{
    static const QList<TQxTopic *> none;
    return none;
}

// The site's topics in list order; none before the topic list exists.
static const QList<TQxTopic *> &TopicsOf(const TQxSite &site)
{
    return site.FTopicList ? site.FTopicList->Topics() : NoTopics();
}

QString TQxSite::RemoteSite() const
{
    // A document without an address takes the one of the program's web-host settings; an
    // address the user emptied stays empty.
    const QString programDefault = QxMainServices().Settings().ReadString(
        QStringLiteral("WebHost"), QStringLiteral("RemoteSite"), QString());
    return QxSettings::GetOr(*this, kRowRemoteSite, programDefault);
}

QString TQxSite::GetAbsoluteURL(bool bHintIfEmpty, const QString &sHint) const
{
    // One closing slash is removed, so that "host/" and "host" give the same result and callers
    // can append a path with its own slash. An address of blanks only counts as empty.
    QString url = Trim(RemoteSite());
    if (url.endsWith(u'/'))
        url.chop(1);
    if (!url.isEmpty())
        return AddURLScheme(url, UseSSL());
    // The hint is text for display, not an address, so code that builds links must leave
    // bHintIfEmpty off and handle the empty result.
    if (bHintIfEmpty)
        return sHint.isEmpty() ? _("<not defined yet>") : sHint;
    return QString();
}

// The answer kept by the generation under way, or computed (and kept) now.
template <typename Compute>
static bool KeptForGeneration(std::optional<bool> *kept, Compute compute)
{
    // Outside a generation there is nowhere to keep the answer, so it is computed at every call
    // and follows each edit.
    if (!kept)
        return compute();
    // Tests whether an answer is held, not what it is: a kept false is returned without computing
    // again.
    if (!*kept)
        *kept = compute();
    return **kept;
}

bool TQxSite::IsPriceUsed() const
{
    // During a generation the topics are walked once and the answer then stays, even if a topic's
    // settings change before the generation ends.
    return KeptForGeneration(FGenerator ? &FGenerator->FPriceUsed : nullptr, [this] {
        const QList<TQxTopic *> &topics = TopicsOf(*this);
        return std::any_of(topics.cbegin(), topics.cend(),
                           [](const TQxTopic *topic) { return topic->UsePrice(); });
    });
}

bool TQxSite::IsCartUsed() const
{
    // One and the same topic must have both prices and the cart; a priced topic beside another
    // with only the cart option does not count.
    return KeptForGeneration(FGenerator ? &FGenerator->FCartUsed : nullptr, [this] {
        const QList<TQxTopic *> &topics = TopicsOf(*this);
        return std::any_of(topics.cbegin(), topics.cend(), [](const TQxTopic *topic) {
            return topic->UsePrice() && topic->UseCart();
        });
    });
}

bool TQxSite::IsLoginUsed() const
{
    return IsCartUsed() && UseAccounts();
}

// With bStopIfOneFound the result is only 0 or 1, enough for a caller that asks whether there is a
// catalogue at all. Catalogues under construction are left out in either case.
int TQxSite::GetCatalogsCount(bool bUsePriceOnly, bool bStopIfOneFound) const
{
    int count = 0;
    for (const TQxTopic *topic : TopicsOf(*this)) {
        if (topic->GetType() != QLatin1String("catalogue") || topic->UnderConstruction() ||
            (bUsePriceOnly && !topic->UsePrice()))
            continue;
        ++count;
        if (bStopIfOneFound)
            break;
    }
    return count;
}

QString TQxSite::MerchantEShopUID() const
{
    const QString stored = QxSettings::Get(*this, kRowMerchantEShopUID);
    // The stored uid is resolved at each call, because the topic it names may have been deleted
    // since. A special page's uid is accepted as well as a topic's.
    const TQxPageRef page = GetPageRefFromUID(stored);
    if (!stored.isEmpty() && (page.Topic() || page.SpecialPage() != 0))
        return stored;
    // The main catalogue was deleted, or none was chosen: the first catalogue that sells stands
    // in, without being stored.
    for (const TQxTopic *topic : TopicsOf(*this)) {
        if (topic->GetType() == QLatin1String("catalogue") && topic->UsePrice() && topic->UseCart())
            return topic->GetTopicUID();
    }
    return QString();
}

// A uid that names neither a topic nor a special page is ignored, and the earlier choice stays
// stored.
void TQxSite::SetMerchantEShopUID(const QString &Value)
{
    const TQxPageRef page = GetPageRefFromUID(Value);
    if (!page.Topic() && page.SpecialPage() == 0)
        return;
    QX_COMPARE_FIRST(MerchantEShopUID, MerchantEShopUID(), Value)
    QxSettings::Set(*this, kRowMerchantEShopUID, Value);
}

// Searches in list order, so the first of two topics with the same uid wins. The result is null
// when none matches or no topic list exists.
TQxTopic *TQxSite::GetTopicFromUID(const QString &ATopicUID) const
{
    for (TQxTopic *topic : TopicsOf(*this)) {
        if (topic->GetTopicUID() == ATopicUID)
            return topic;
    }
    return nullptr;
}

TQxPageRef TQxSite::GetPageRefFromUID(const QString &ATopicUID) const
{
    // Topics are tried first, so a topic that carries one of the special uids takes the place of
    // the special page.
    if (TQxTopic *topic = GetTopicFromUID(ATopicUID))
        return topic;
    const int special = SpecialPageOfUID(ATopicUID);
    return special ? TQxPageRef::Special(special) : TQxPageRef();
}

// External topics are not counted, so the result is no position in the topic list: with a page, an
// external topic and another page, the last one gets 1, not 2.
int TQxSite::GetTopicIndexFromUID(const QString &ATopicUID) const
{
    int row = 0;
    for (const TQxTopic *topic : TopicsOf(*this)) {
        if (topic->GetTopicUID() == ATopicUID)
            return row;
        if (topic->GetType() != QLatin1String("external"))
            ++row;
    }
    return -1;
}

// Reading can change the document: a uid whose topic no longer exists is cleared here and empty
// text returned. That is why this getter is not const.
QString TQxSite::SiteIntroPageUID()
{
    const QString uid = QxSettings::Get(*this, kRowSiteIntroPageUID);
    if (uid.isEmpty() || GetTopicFromUID(uid))
        return uid;
    QxSettings::Clear(*this, QxSettings::SiteBase(*this), kRowSiteIntroPageUID);
    return QString();
}

// Stores any uid unchecked; one without a topic is dropped at the next call of the getter.
void TQxSite::SetSiteIntroPageUID(const QString &Value)
{
    QxSettings::Set(*this, kRowSiteIntroPageUID, Value);
}

bool TQxSite::CanBeUnderConstruction(const TQxTopic *ATopic) const
{
    const QList<TQxTopic *> &topics = TopicsOf(*this);
    if (!ATopic || ATopic->GetType() == QLatin1String("external") || topics.size() < 2)
        return false;
    // The cast is needed because the getter may clear a stale uid, so even this const question can
    // alter the document.
    const QString introUID = const_cast<TQxSite *>(this)->SiteIntroPageUID();
    if (!introUID.isEmpty() && ATopic->GetTopicUID() == introUID)
        return false;
    // The site must keep one topic online.
    const auto underConstruction =
        std::count_if(topics.cbegin(), topics.cend(),
                      [](const TQxTopic *topic) { return topic->UnderConstruction(); });
    // With three topics of which two are under construction, 2 equals 3 - 1, so the remaining one
    // is refused. The two already marked still get true, which lets them keep their state.
    return underConstruction != topics.size() - 1 || ATopic->UnderConstruction();
}

// Prices alone decide the label; a site that shows prices without a cart still has terms of sale.
QString TQxSite::GetSiteTermsLabel() const
{
    return IsPriceUsed() ? _("Terms of Sale") : _("Terms of Use");
}

QString TQxSite::FormatPriceToHTML(const QString &sPrice, bool bStrike) const
{
    if (sPrice.isEmpty())
        return QString();
    // Stored prices always use "." as their decimal point, whatever the user's locale.
    bool ok = false;
    double number = sPrice.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        number = -1;
    // A price that is no amount ("on request") is shown as the user typed it.
    QString text = sPrice;
    // Zero counts as an amount and is formatted as currency, not shown as typed.
    if (number >= 0)
        text = HTMLEscapeAttr(FormatSiteCurrency(number, true));
    return (bStrike ? QStringLiteral("<span class=\"qx-price striked\">")
                    : QStringLiteral("<span class=\"qx-price\">")) +
           text + QStringLiteral("</span>");
}

#include "settings/uqxRowsInfo.h"
// The same list is expanded a second time, now as entries, so the table's order is that of the
// list and a row added there appears in both places.
static const QxSettings::TRowInfo kSiteAddressRows[] = {
#include "model/rows/uqxSiteAddress.def"
};
#include "model/uqxRowsEnd.h"

// The base Site means that the entries' functions use the target's Site pointer, which a caller
// must have set.
const QxSettings::TTable QxSettings::SiteAddress{u"SiteAddress", QxSettings::TBase::Site,
                                        kSiteAddressRows};
