// The site map a paragraph stores as its text.
#include "generator/pages/uqxSiteMap.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxPageRef.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QStringList>

static const QString kCRLF = QStringLiteral("\r\n");

// The map as it grows. A sub-list (of a group or of a drop-down label) holds a marker comment
// where its entries go: each entry is put just before it, so that they keep the topic-list
// order, and the markers leave the map when it is complete.
struct TSiteMap
{
    QString Map;
    QStringList Markers;
    // The list of the topics outside the menu has begun.
    bool OtherBegun = false;
};

static QString Text(const QString &stored)
{
    return HTMLEscapeText(stored, QStringLiteral(" "));
}

static QString Hex(const QString &name)
{
    return QString::fromLatin1(name.toUtf8().toHex());
}

// A marker comment of a kind made from names. The names are written in hexadecimal, so that no
// name can end the comment or make one marker the start of another; the kind keeps a group
// apart from a label of the same name.
static QString Marker(const QString &kind, const QString &names)
{
    return QStringLiteral("<!--") + kind + u':' + names + QStringLiteral("-->");
}

// A group's pages are listed under the group itself, not under its name: two groups of one name
// keep their own pages.
static QString GroupMarker(const QString &groupUID)
{
    return Marker(QStringLiteral("group"), Hex(groupUID));
}

static QString LabelMarker(const QString &first)
{
    return Marker(QStringLiteral("label"), Hex(first));
}

// A second level belongs to its first: the same name under another label is another list, as in
// the menu.
static QString SubLabelMarker(const QString &first, const QString &second)
{
    return Marker(QStringLiteral("sublabel"), Hex(first) + u':' + Hex(second));
}

// Inserts text before the first occurrence of the marker; appends it when the marker is not in
// the map (a nested group's marker, whose group has no sub-list of its own).
static void InsertBefore(TSiteMap &map, const QString &marker, const QString &text)
{
    const qsizetype at = map.Map.indexOf(marker);
    if (at < 0)
        map.Map += text;
    else
        map.Map.insert(at, text);
}

// One list entry: a topic's link (with the empty sub-list of its pages when subList is set), or
// a special page's link with its text. Topic links are reference tokens, which the page
// generator turns into addresses each time the page is made; special pages are linked by the
// names of their main-language files.
static QString Entry(const TQxPageRef &page, const QString &text, const QString &subList = {})
{
    QString entry;
    if (TQxTopic *topic = page.Topic())
        entry = QStringLiteral("<a href=\"TOPIC_UID_") + HTMLEscapeAttr(topic->GetTopicUID()) +
                QStringLiteral("\">") + Text(topic->TopicName()) + QStringLiteral("</a>") +
                (subList.isEmpty() ? QString()
                                   : QStringLiteral("<ul>") + subList + QStringLiteral("</ul>"));
    else if (page.IsPfn(1))
        entry = QStringLiteral("<a href=\"_checkout.html\">") + Text(text) + QStringLiteral("</a>");
    else if (page.IsPfn(2))
        entry = QStringLiteral("<a href=\"_search.html\">") + Text(text) + QStringLiteral("</a>");
    else if (page.IsPfn(3))
        entry = QStringLiteral("<a href=\"_search2.html\">") + Text(text) + QStringLiteral("</a>");
    else if (page.IsPfn(5))
        entry = QStringLiteral("<a href=\"TOPIC_UID_PFN_TOPIC_TOS\" rel=\"nofollow\">") +
                Text(text) + QStringLiteral("</a>");
    return QStringLiteral("<li>") + entry + QStringLiteral("</li>");
}

static void BeginOtherTopics(TSiteMap &map)
{
    map.Map += QStringLiteral("</ul><p>") + Text(_("Other topics")) + QStringLiteral("</p><ul>");
    map.OtherBegun = true;
}

// A topic with a drop-down label: under the label's entry (first level), or under its second
// level inside it; the entries of the labels are made by the first topic that has them.
static void AddUnderLabel(TSiteMap &map, const QString &label, const QString &entry)
{
    const qsizetype br = label.indexOf(kCRLF);
    const QString first = br < 0 ? label : label.left(br);
    const QString second = br < 0 ? QString() : label.mid(br + kCRLF.size());
    const QString firstMarker = LabelMarker(first);
    if (!map.Markers.contains(firstMarker)) {
        map.Map += QStringLiteral("<li>") + Text(first.trimmed()) + QStringLiteral("<ul>") +
                   firstMarker + QStringLiteral("</ul></li>");
        map.Markers.append(firstMarker);
    }
    // A label that ends with its line break has no second level, as in the menu.
    if (second.isEmpty()) {
        InsertBefore(map, firstMarker, entry);
        return;
    }
    const QString secondMarker = SubLabelMarker(first, second);
    if (!map.Markers.contains(secondMarker)) {
        InsertBefore(map, firstMarker,
                     QStringLiteral("<li>") + Text(second.trimmed()) + QStringLiteral("<ul>") +
                         secondMarker + QStringLiteral("</ul></li>"));
        map.Markers.append(secondMarker);
    }
    InsertBefore(map, secondMarker, entry);
}

QString GenerateSiteMapObject(TQxGenerator &gen, bool bDisplayMenu, bool bDisplayHidden)
{
    if (!bDisplayMenu && !bDisplayHidden)
        return {};
    TQxSite &site = gen.Site();
    TSiteMap map;
    if (bDisplayMenu)
        map.Map = QStringLiteral("<p>") + Text(_("Topics in your menu")) + QStringLiteral("</p>");
    map.Map += QStringLiteral("<ul>");

    const QList<TQxTopic *> topics =
        site.FTopicList ? site.FTopicList->Topics() : QList<TQxTopic *>();
    for (TQxTopic *topic : topics) {
        // The map lists what a visitor can find: a page under construction or left out of the
        // site's search stays out of it too.
        if (topic->UnderConstruction() || topic->DisableLocalSearchEng())
            continue;
        const bool isGroup = topic->GetType() == QLatin1String("group");
        const bool inMenu = !topic->HideMenuButton();
        if (!map.OtherBegun) {
            if (inMenu && !bDisplayMenu)
                continue;
            if (!inMenu) {
                if (!bDisplayHidden)
                    continue;
                BeginOtherTopics(map);
            }
        }
        const QString ownMarker = isGroup ? GroupMarker(topic->GetTopicUID()) : QString();
        if (isGroup)
            map.Markers.append(ownMarker);

        const QString parentUID = topic->ParentTopicUID();
        const TQxTopic *parent = parentUID.isEmpty() ? nullptr : site.GetTopicFromUID(parentUID);
        if (parent && parent->GetType() == QLatin1String("group")) {
            const QString groupMarker = GroupMarker(parentUID);
            const QString entry = Entry(TQxPageRef(topic), {});
            if (map.Markers.contains(groupMarker))
                InsertBefore(map, groupMarker, entry);
            else
                map.Map += entry;
            continue;
        }

        const QString entry = Entry(TQxPageRef(topic), {}, ownMarker);
        const QString label = topic->TopicGroupName();
        if (label.trimmed().isEmpty())
            map.Map += entry;
        else
            AddUnderLabel(map, label, entry);
    }

    for (const QString &marker : std::as_const(map.Markers))
        map.Map.remove(marker);

    if (bDisplayHidden) {
        if (!map.OtherBegun)
            BeginOtherTopics(map);
        if (site.IsCartUsed())
            map.Map += Entry(TQxPageRef::Special(1), _("Shopping cart"));
        const QString searchType = site.SE_Type();
        const QString searchText = site._LC(QStringLiteral("Search engine button text"));
        if (searchType == QLatin1String("catalog"))
            map.Map += Entry(TQxPageRef::Special(3), searchText);
        else if (searchType == QLatin1String("basic"))
            map.Map += Entry(TQxPageRef::Special(2), searchText);
        // The title is stored as HTML; the map shows its text.
        const QString tos =
            HTMLToText(site.ReadLocStringISO639Ext(
                           gen.LangExt(),
                           std::as_const(*site.FXMLData).FindTag(QStringLiteral("site.tos")),
                           QStringLiteral("title"), _("Terms of Service")))
                .trimmed();
        if (!tos.isEmpty())
            map.Map += Entry(TQxPageRef::Special(5), tos);
    }
    // Empty lists go once the map is complete: the first list left empty is closed by the
    // heading of the other topics, which must not close a list that is no longer there.
    map.Map += QStringLiteral("</ul>");
    map.Map.remove(QStringLiteral("<ul></ul>"));
    return map.Map;
}

QString TQxSite::GenerateSiteMapObject(bool bDisplayMenu, bool bDisplayHidden)
{
    TQxGenerationScope gen(*this);
    return ::GenerateSiteMapObject(*gen, bDisplayMenu, bDisplayHidden);
}
