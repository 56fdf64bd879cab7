#include "model/uqxPageNames.h"

#include "model/uqxSite.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxStoredSecrets.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QScopedValueRollback>

// The special pages 1 to 6 as design addresses name them; the published names add "_".
static const char *const SpecialPageNames[] = {"checkout", "search", "search2",
                                               "message",  "tos",    "accounts"};

static QString ExternalLinkName(const TQxSite &site, const TQxTopic *topic, bool design)
{
    // The title holds the link's address. A raw double quote would end the href attribute the
    // name is written into; in an address it stands for "%22".
    QString address = site.ReadLocString(topic->FXMLData->FindTag(QStringLiteral("general")),
                                         QStringLiteral("title"), QString());
    address.replace(u'"', QStringLiteral("%22"));
    if (address.startsWith(u'.'))
        return design ? AddURLScheme(address, false) : address;
    if (address.startsWith(QLatin1String("mailto:")))
        return address;
    address = AddURLScheme(address, false);
    // The caller writes the name between the quotes of an href attribute: the suffix closes
    // them and opens the link in a new tab.
    if (QxSettings::ReadExisting(site, QxSettings::SiteBase(site),
                                 TQxSite::kRowOpenExternalLinksInNewTab, true))
        address += QStringLiteral("\" target=\"_blank");
    return address;
}

bool TQxSite::IsMainTopic(const TQxTopic *topic, const TXMLTag *item, const QString &lang)
{
    if (!FTopicList || !topic || (!lang.isEmpty() && lang != SiteISO639Code()))
        return false;
    const QString introUID = SiteIntroPageUID();
    const TQxTopic *main = nullptr;
    for (const TQxTopic *candidate : FTopicList->Topics()) {
        const QString type = candidate->GetType();
        if (type == QLatin1String("external") || candidate->UnderConstruction() ||
            (!introUID.isEmpty() && candidate->GetTopicUID() == introUID) ||
            (type == QLatin1String("group") &&
             candidate->TopicGroupType() != QLatin1String("portal")))
            continue;
        main = candidate;
        break;
    }
    if (!main || main != topic)
        return false;
    if (!item)
        return true;
    const QString type = topic->GetType();
    if (type == QLatin1String("album") || type == QLatin1String("catalogue"))
        return false;
    const TXMLTags items = topic->Item_GetEnabledItems();
    return !items.isEmpty() && items.first() == item;
}

// Where the extension of a file name begins; -1 when it has none.
static qsizetype ExtensionAt(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > name.lastIndexOf(u'/') ? dot : -1;
}

static QString WithExtension(const QString &name, const QString &extension)
{
    const qsizetype at = ExtensionAt(name);
    return (at < 0 ? name : name.left(at)) + extension;
}

// The home page's names: "index" with any extension, alone or with a language's suffix
// ("index-fr.html"), whatever the page's own language.
static bool IsHomePageStem(const QString &stem)
{
    static const QLatin1StringView home("index");
    if (stem == home)
        return true;
    return stem.startsWith(home) && stem.size() > home.size() + 1 && stem.at(home.size()) == u'-' &&
           IsValidLanguageCode(stem.mid(home.size() + 1));
}

bool IsReservedPageName(const QString &name)
{
    // Web hosts may not tell letter cases apart: "Index.HTML" replaces "index.html" there.
    const QString lowered = name.toLower();
    // Hidden files are the server's (".htaccess", ".htpasswd") and the build's own marker; names
    // beginning with "_" are the build's folders ("_frame", "_media", "_scripts" ...) and
    // special pages ("_search.html", "_tos-fr.html" ...).
    if (lowered.startsWith(u'.') || lowered.startsWith(u'_'))
        return true;
    const qsizetype at = ExtensionAt(lowered);
    const QString stem = at < 0 ? lowered : lowered.left(at);
    const QString extension = at < 0 ? QString() : lowered.mid(at);
    if (IsHomePageStem(stem))
        return true;
    // What the build writes at the site's root for search engines and feed readers, and the
    // folder an older publication kept its customers' accounts in.
    if (extension == QLatin1String(".xml") &&
        (stem == QLatin1String("sitemap") || stem == QLatin1String("images") ||
         stem == QLatin1String("rss") ||
         (stem.startsWith(QLatin1String("rss-")) && IsValidLanguageCode(stem.mid(4)))))
        return true;
    return lowered == QLatin1String("robots.txt") || lowered == QLatin1String("accounts");
}

// A stored page file name is used only as one plain name in the output folder: a path, a drive
// or a control character would let a stored value write elsewhere.
static bool IsPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar ch : name) {
        const char16_t c = ch.unicode();
        if (c < 0x20 || c == 0x7F || c == u'/' || c == u'\\' || c == u':')
            return false;
    }
    return true;
}

// The part an item adds to its album's or catalogue's page name: the title of its first
// paragraph in the page's language, else the word for a photo or an item.
static QString ItemNamePart(TQxSite &site, TQxTopic *page, TXMLTag *item, const QString &language)
{
    const QString fallback = page->GetType() == QLatin1String("album") ? QStringLiteral("photo")
                                                                       : QStringLiteral("item");
    TXMLTag *paragraph = page->Item_GetFirstBrickVal(item);
    QString title = fallback;
    if (paragraph)
        title = language.isEmpty()
                    ? QxSettings::GetOr(paragraph, QxElementRows::kRowPara_MainTitle, fallback)
                    : site.ReadLocStringISO639Ext(
                          u'-' + language, paragraph,
                          QxSettings::StoredPath(QxElementRows::kRowPara_Title), fallback);
    title = StripHTMLTags(title.trimmed(), false).trimmed();
    return u'-' + (title.isEmpty() ? fallback : title);
}

// The published name of a topic's page (its index page number for albums and catalogues, 1 or
// none for the first; or one of their items), before the extension rules of the mode. A page
// keeps the name it got first for the rest of a generation; a name another page holds is not
// given twice, unless the item's own stored file name says so.
static QString PublishedTopicName(TQxSite &site, const QString &language, TQxTopic *page,
                                  TXMLTag *item, int number)
{
    if (site.IsMainTopic(page, item)) {
        const QString extension = site.GetHTMLDefExt(page);
        return QStringLiteral("index") + (number > 1 ? QString::number(number) : QString()) +
               (language.isEmpty() ? QString() : u'-' + language) + extension;
    }

    TQxPageNameCache &cache = site.FPagesFNDic;
    const QString key = page->GetTopicUID() + u'|' + QString::number(quintptr(item)) + u'|' +
                        QString::number(number ? number : -1) + u'|' + language;
    const auto cached = cache.constFind(key);
    if (cached != cache.cend())
        return cached.value();

    const QString type = page->GetType();
    const bool listing = type == QLatin1String("album") || type == QLatin1String("catalogue");
    QString base;
    QString storedName;
    {
        // The topic's and the item's own names in the page's language.
        const QScopedValueRollback<QString> suffix(
            site.FML_LangISO639Ext, language.isEmpty() ? QString() : u'-' + language);
        base = page->TopicHTMLFilename();
        if (listing && item)
            storedName = page->Item_GetMeta(item, QStringLiteral("filename"), QString());
    }
    const qsizetype at = ExtensionAt(base);
    const QString extension = at < 0 ? QString() : base.mid(at);
    if (at >= 0)
        base.truncate(at);
    if (listing && item)
        base += ItemNamePart(site, page, item, language);
    else if (listing && number > 1)
        base += QStringLiteral("-index-") + QString::number(number);
    base.truncate(130);

    QString name;
    if (IsPlainFileName(storedName) && !IsReservedPageName(storedName)) {
        name = storedName;
    } else {
        // Names are not taken back during a generation: the attempts before the last one made
        // for this base are still taken.
        const QString search = base + u'\x1f' + language + u'\x1f' + extension;
        int attempt = qMax(1, cache.LastAttempt(search));
        for (;; ++attempt) {
            cache.CountAttempt();
            const QString unique =
                attempt == 1   ? QString()
                : attempt == 2 ? (language.isEmpty() ? QStringLiteral("2") : u'-' + language)
                               : QString::number(attempt);
            name = MakeWebSafeName(base + unique, language, false, true, true) + extension;
            if (!cache.IsTaken(name) && !IsReservedPageName(name))
                break;
        }
        cache.SetLastAttempt(search, attempt);
    }
    cache.insert(key, name);
    return name;
}

// Protected pages are served by PHP, which checks the visitor's login, once published; a
// preview has no server to run PHP.
static QString ExtensionForMode(const QString &mode, const TQxTopic *page, const QString &name)
{
    if (mode == QLatin1String("publish") && page->IsProtected())
        return WithExtension(name, QStringLiteral(".php"));
    if (mode == QLatin1String("preview") &&
        name.endsWith(QLatin1String(".php"), Qt::CaseInsensitive))
        return WithExtension(name, QStringLiteral(".html"));
    return name;
}

QString PageFileName(TQxSite &site, const QString &mode, const QString &lang,
                     const TQxPageRef &topic, TXMLTag *item, int itemNumber)
{
    TQxTopicList *topics = site.FTopicList.get();
    const bool design = mode == QLatin1String("design");
    TQxTopic *page = topic.Topic();
    const int special = page ? 0 : topic.SpecialPage();

    // A group that only gathers its articles shows the page of the topic after it.
    if (page && topics && page->GetType() == QLatin1String("group") &&
        page->TopicGroupType() != QLatin1String("portal")) {
        const int at = topics->GetTopicIndex(page);
        if (at >= 0 && at + 1 < topics->Count())
            page = topics->Topic(at + 1);
    }

    QString language = lang;
    if (design) {
        if (language.isEmpty())
            language = site.SiteISO639Code();
    } else if (!site.FML_Enabled || language == site.SiteISO639Code()) {
        language.clear();
    }

    if (!page && special == 0)
        page = site.GetMainTopic();
    if (!page && (special < 1 || special > 6))
        return QString();

    if (page && page->GetType() == QLatin1String("external"))
        return ExternalLinkName(site, page, design);

    TXMLTag *itemTag = nullptr;
    int number = 0;
    if (itemNumber >= 1 && itemNumber <= 100000) {
        number = itemNumber;
    } else if (item) {
        itemTag = item;
    } else if (page) {
        const QString type = page->GetType();
        if (type == QLatin1String("page")) {
            const TXMLTags items = page->Item_GetEnabledItems();
            if (!items.isEmpty())
                itemTag = items.first();
        } else if (type == QLatin1String("album") || type == QLatin1String("catalogue")) {
            number = 1;
        }
    }

    if (design) {
        const QString prefix = QStringLiteral("_design=") + language + u'=';
        if (!page) {
            // Checkout and search addresses end with "=." before the extension, as they
            // always did; both forms read back alike.
            const QString end =
                special <= 2 ? QStringLiteral("=noitem=..html") : QStringLiteral("=noitem=.html");
            return prefix + QLatin1String(SpecialPageNames[special - 1]) + end;
        }
        const QString itemField = itemTag  ? page->Item_GetUId(itemTag)
                                  : number ? QString::number(number)
                                           : QStringLiteral("noitem");
        return prefix + page->GetTopicUID() + u'=' + itemField + QStringLiteral("=.html");
    }

    if (!page) {
        const QString suffix = language.isEmpty() ? QString() : u'-' + language;
        QString extension = QStringLiteral(".html");
        if (special == 6 && !site.FGP_ExportTemplate && site.FGP_Publish)
            extension = QStringLiteral(".php");
        return u'_' + QLatin1String(SpecialPageNames[special - 1]) + suffix + extension;
    }

    return ExtensionForMode(mode, page, PublishedTopicName(site, language, page, itemTag, number));
}

QString TQxSite::GetPageFN(const TQxPageRef &topic, TXMLTag *item)
{
    return PageFileName(*this, FGP_mode, FML_LangISO639, topic, item, 0);
}

QString TQxSite::GetPageFN(const QString &mode, const QString &lang, const TQxPageRef &topic,
                           TXMLTag *item, int itemNumber)
{
    return PageFileName(*this, mode, lang, topic, item, itemNumber);
}

TQxSite::TDesignAddress TQxSite::ExplodeDesignUrl(const QString &designUrl) const
{
    TDesignAddress address;
    if (LogLevel() > 0)
        LogEvent(QStringLiteral("ExplodeDesignUrl(") + designUrl + u')');
    // The design view's item organiser is no design page.
    if (designUrl.contains(QLatin1String("ui_organize_items")))
        return address;

    // A browser may deliver "=" escaped.
    QString text = designUrl;
    text.replace(QLatin1String("%3D"), QLatin1String("="));
    static const QLatin1String marker("_design=");
    const qsizetype at = text.lastIndexOf(marker);
    text = at < 0 ? QString() : text.mid(at + marker.size());
    const QStringList fields = text.split(u'=', Qt::SkipEmptyParts);
    if (!fields.isEmpty())
        address.Lang = fields.at(0);
    if (fields.size() < 3) {
        LogEvent(QStringLiteral("ERROR in ExplodeDesignUrl(") + text +
                 QStringLiteral(") :fewer than three fields"));
        return address;
    }
    const QString &topicPart = fields.at(1);
    const QString &itemPart = fields.at(2);

    for (int special = 1; special <= 6; ++special) {
        if (topicPart == QLatin1String(SpecialPageNames[special - 1])) {
            address.Page = TQxPageRef::Special(special);
            return address;
        }
    }

    TQxTopic *topic = GetTopicFromUID(topicPart);
    address.Page = TQxPageRef(topic);
    bool isNumber = false;
    const int number = itemPart.toInt(&isNumber);
    if (isNumber && number <= 100000) {
        // Only 1 to 100000 are ever written; any other number names no page of the index.
        address.ItemNumber = number >= 1 ? number : 0;
        return address;
    }
    if (!topic) {
        LogEvent(QStringLiteral("ERROR in ExplodeDesignUrl(") + text + u')');
        return address;
    }
    for (TXMLTag *item : topic->Item_GetAllItems()) {
        if (item->GetAttr(QStringLiteral("uid")) == itemPart) {
            address.Item = item;
            break;
        }
    }
    return address;
}
