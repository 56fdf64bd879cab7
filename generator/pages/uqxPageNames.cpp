#include "generator/pages/uqxPageNames.h"

#include "model/uqxSite.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "locale/sNKLocale.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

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
    if (site.FXMLData->ReadBool(QStringLiteral("site.general.external_links_in_new_tabs"), true))
        address += QStringLiteral("\" target=\"_blank");
    return address;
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

    // Published names of topic and item pages are given by the page generator.
    return QString();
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
