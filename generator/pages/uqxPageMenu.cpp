// The main menu and the language selector of the page frame.
#include "generator/pages/uqxPageMenu.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/pages/uqxPageWidgets.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/sNKLocale.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QFileInfo>

#include <stdexcept>
#include <utility>

static const QString kCRLF = QStringLiteral("\r\n");

// A group name names the menu group before its first line break and a sub-group after it.
static QString GroupPart(const QString &groupName)
{
    const qsizetype at = groupName.indexOf(kCRLF);
    return at < 0 ? groupName : groupName.left(at);
}

static QString SubGroupPart(const QString &groupName)
{
    const qsizetype at = groupName.indexOf(kCRLF);
    return at < 0 ? QString() : groupName.mid(at + kCRLF.size());
}

static QString MenuText(const QString &stored)
{
    return HTMLEscapeText(stored, QStringLiteral(" "));
}

// The group topic holding the topic; null at the top level. A parent uid that names no topic
// leaves the topic at the top level rather than out of the menu.
static TQxTopic *ParentOf(const TQxSite &site, const TQxTopic &topic)
{
    const QString uid = topic.ParentTopicUID();
    return uid.isEmpty() ? nullptr : site.GetTopicFromUID(uid);
}

static TQxMainMenu::TLink TopicLink(TQxTopic &topic, int index)
{
    TQxMainMenu::TLink link;
    link.Topic = &topic;
    link.Index = index;
    link.Label = MenuText(topic.TopicName());
    const QString type = topic.GetType();
    link.GroupTopic = type == QLatin1String("group");
    link.External = type == QLatin1String("external");
    link.Uid = topic.GetTopicUID();
    return link;
}

// The links of the paragraphs listed under the topic; the first paragraph is the page's own
// head, for which the topic's entry stands.
static QList<TQxMainMenu::TLink> ParagraphLinks(TQxTopic &topic, int index)
{
    QList<TQxMainMenu::TLink> links;
    const TXMLTags items = topic.Item_GetEnabledItems();
    if (items.isEmpty())
        return links;
    const TXMLTags brickvals = TQxTopic::Item_ReadBrickVals(items.first());
    for (qsizetype i = 1; i < brickvals.size(); ++i) {
        const TXMLTag *brickval = brickvals.at(i);
        if (!topic.BrickVal_IsInMenu(brickval, false))
            continue;
        TQxMainMenu::TLink link;
        link.Topic = &topic;
        link.Index = index;
        link.Label = MenuText(topic.BrickVal_GetMenuName(brickval));
        link.Anchor = topic.BrickVal_GetAnchorName(brickval, true);
        link.IsParagraph = true;
        links.append(link);
    }
    return links;
}

static void AddGrouped(TQxMainMenu &menu, const QString &groupName, const TQxMainMenu::TLink &link)
{
    const QString group = GroupPart(groupName);
    const QString sub = SubGroupPart(groupName);
    TQxMainMenu::TNode *node = nullptr;
    for (TQxMainMenu::TNode &candidate : menu.Nodes) {
        if (candidate.IsGroup && candidate.GroupKey == group) {
            node = &candidate;
            break;
        }
    }
    if (!node) {
        TQxMainMenu::TNode opened;
        opened.IsGroup = true;
        opened.GroupKey = group;
        opened.GroupLabel = MenuText(group.trimmed());
        opened.OpenerGroupName = groupName;
        menu.Nodes.append(opened);
        node = &menu.Nodes.last();
    }
    if (sub.isEmpty()) {
        node->Entries.append({link, -1});
        return;
    }
    // A sub-group belongs to its group: the same name under another group is another list.
    qsizetype at = -1;
    for (qsizetype i = 0; i < node->SubGroups.size(); ++i) {
        if (node->SubGroups.at(i).Key == sub) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        at = node->SubGroups.size();
        node->SubGroups.append({sub, MenuText(sub.trimmed()), {}});
        node->Entries.append({{}, int(at)});
    }
    node->SubGroups[at].Links.append(link);
}

TQxMainMenu BuildMainMenuStructure(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    TQxMainMenu menu;
    menu.Head = QStringLiteral("<ul id=\"mainmenu\" class=\"nav\">");
    menu.Tail = QStringLiteral("</ul>");
    if (gen.Design()) {
        menu.Head = QStringLiteral("<div class=\"lve-editable lve-menu\">") +
                    site.GetDesignToolbar(QStringLiteral("menu")) + menu.Head;
        menu.Tail += QStringLiteral("</div>");
    }
    if (!site.FTopicList)
        return menu;
    const QList<TQxTopic *> &topics = site.FTopicList->Topics();
    for (int i = 0; i < topics.size(); ++i) {
        TQxTopic &topic = *topics.at(i);
        if ((!gen.Design() && topic.UnderConstruction()) || topic.HideMenuButton())
            continue;
        const TQxTopic *parent = ParentOf(site, topic);
        // Only the articles of an article group have entries of their own.
        if (parent && parent->TopicGroupType() != QLatin1String("article"))
            continue;
        const QString groupName = topic.TopicGroupName();
        if (!groupName.trimmed().isEmpty()) {
            AddGrouped(menu, groupName, TopicLink(topic, i));
            if (!parent)
                ++menu.TopicCount;
            continue;
        }
        if (parent)
            continue;
        TQxMainMenu::TNode node;
        node.Links.append(TopicLink(topic, i));
        const QList<TQxMainMenu::TLink> paragraphs = ParagraphLinks(topic, i);
        node.Links.append(paragraphs);
        menu.Nodes.append(node);
        ++menu.TopicCount;
        menu.ParagraphCount += int(paragraphs.size());
    }
    return menu;
}

const TQxMainMenu &MainMenuOf(TQxGenerator &gen)
{
    if (!gen.FMenuCache)
        gen.FMenuCache = std::make_shared<TQxMenuCache>();
    auto &menus = gen.FMenuCache->Menus;
    const auto found = menus.constFind(gen.Lang());
    if (found != menus.cend())
        return *found;
    return *menus.insert(gen.Lang(), BuildMainMenuStructure(gen));
}

// href's value and the end of the link's start tag. An external link's page name closes the
// address itself to add its target; its address is one the author typed, so only web and mail
// addresses are kept.
static QString LinkStart(TQxGenerator &gen, const TQxMainMenu::TLink &link)
{
    static const QString newTab = QStringLiteral("\" target=\"_blank");
    TQxSite &site = gen.Site();
    QString address = gen.PageFN(TQxPageRef(link.Topic));
    QString after;
    if (address.endsWith(newTab)) {
        address.chop(newTab.size());
        after = newTab;
    }
    address = site.RemoveIndexFilename(address);
    if (link.External)
        address = SafeLinkTarget(address);
    if (link.IsParagraph)
        address += u'#' + link.Anchor;
    const QString close =
        gen.Design() ? SealHandlers(gen, QStringLiteral("\" onclick=\"javascript:if(window.event."
                                                        "ctrlKey){appmsg('edit_menu:") +
                                             QString::number(link.Index) +
                                             QStringLiteral("');return false;}\">"))
                     : QStringLiteral("\">");
    return QStringLiteral("<a href=\"") + HTMLEscapeAttr(address) + after + close;
}

// The topics of the site as the page finds them: a link whose topic left the site while the
// generation ran is not written. Every page checks against the same set, so the generation reads
// it once, and again only after a topic joined or left the site: a set made per page costs a
// reading of every topic for each of them.
using TTopicSet = QSet<const TQxTopic *>;

static const TTopicSet &SiteTopicsOf(TQxGenerator &gen)
{
    static const TTopicSet none;
    const TQxTopicList *list = gen.Site().FTopicList.get();
    if (!list)
        return none;
    if (!gen.FMenuCache)
        gen.FMenuCache = std::make_shared<TQxMenuCache>();
    TQxMenuCache &cache = *gen.FMenuCache;
    // A topic that joins or leaves the list detaches it from the copy kept here; while they
    // share their data, the list is the one that was read.
    if (cache.TopicReadings == 0 || !cache.TopicsReadFrom.isSharedWith(list->Topics())) {
        cache.TopicsReadFrom = list->Topics();
        cache.Topics.clear();
        cache.Topics.reserve(cache.TopicsReadFrom.size());
        for (const TQxTopic *topic : std::as_const(cache.TopicsReadFrom))
            cache.Topics.insert(topic);
        ++cache.TopicReadings;
    }
    return cache.Topics;
}

static QString LinkItem(TQxGenerator &gen, const TTopicSet &topics, const TQxMainMenu::TLink &link,
                        bool active = false)
{
    if (!topics.contains(link.Topic))
        return {};
    return (active ? QStringLiteral("<li class=\"active\">") : QStringLiteral("<li>")) +
           LinkStart(gen, link) + link.Label + QStringLiteral("</a></li>");
}

QString BuildMainMenu(TQxPageRun &run)
{
    TQxGenerator &gen = run.Gen;
    const TQxMainMenu &menu = MainMenuOf(gen);
    const int count =
        menu.TopicCount + (run.sTopicType == QLatin1String("page") ? menu.ParagraphCount : 0);
    if (count < 2)
        return {};

    const TTopicSet &topics = SiteTopicsOf(gen);
    const TQxTopic *current = run.topic.Topic();
    const QString currentGroupName = current ? current->TopicGroupName() : QString();
    const QString currentParent = current ? current->ParentTopicUID() : QString();
    QString html = menu.Head;
    for (const TQxMainMenu::TNode &node : menu.Nodes) {
        if (!node.IsGroup) {
            const TQxMainMenu::TLink &own = node.Links.first();
            const bool active =
                own.Topic == current || (own.GroupTopic && current && currentParent == own.Uid);
            html += LinkItem(gen, topics, own, active);
            for (qsizetype i = 1; i < node.Links.size(); ++i)
                html += LinkItem(gen, topics, node.Links.at(i));
            continue;
        }
        // The page's group is matched against the whole name of the topic that opened the
        // drop-down, sub-group included.
        run.bMenuActive = !currentGroupName.trimmed().isEmpty() &&
                          GroupPart(currentGroupName) == node.OpenerGroupName;
        // The drop-down is an entry of the menu's own list: a list holds only its items.
        html += QStringLiteral("<li class=\"dropdown") +
                (run.bMenuActive ? QStringLiteral(" active") : QString()) +
                QStringLiteral("\"><a href=\"#\" class=\"dropdown-toggle\" "
                               "data-toggle=\"dropdown\">") +
                node.GroupLabel +
                QStringLiteral("&nbsp;<small>&#9660;</small></a><ul class=\"dropdown-menu\">");
        for (const TQxMainMenu::TGroupEntry &entry : node.Entries) {
            if (entry.SubGroup < 0) {
                html += LinkItem(gen, topics, entry.Link);
                continue;
            }
            const TQxMainMenu::TSubGroup &sub = node.SubGroups.at(entry.SubGroup);
            html +=
                QStringLiteral("<li class=\"dropdown-submenu\"><a href=\"#\" tabindex=\"-1\">") +
                sub.Label + QStringLiteral("</a><ul class=\"dropdown-menu\">");
            for (const TQxMainMenu::TLink &link : sub.Links)
                html += LinkItem(gen, topics, link);
            html += QStringLiteral("</ul></li>");
        }
        html += QStringLiteral("</ul></li>");
    }
    return html + menu.Tail;
}

void PutMainMenu(TQxPageRun &run, QString &frame)
{
    const QString marker = QStringLiteral("<!--menu-->");
    const QString menu = BuildMainMenu(run);
    if (menu.isEmpty()) {
        ReplaceMarkerOrItsListItem(frame, marker, QString());
        return;
    }
    const qsizetype at = frame.indexOf(marker);
    if (at >= 0)
        frame.replace(at, marker.size(), menu);
}

// Outside design mode the output's "_frame" folder gets the program's flag of the language
// unless it has one; each language is looked for once per generation.
static void CopyFlagOnce(TQxGenerator &gen, const QString &code)
{
    if (!gen.FMenuCache)
        gen.FMenuCache = std::make_shared<TQxMenuCache>();
    QSet<QString> &checked = gen.FMenuCache->FlagsChecked;
    if (checked.contains(code))
        return;
    const QString output = gen.Site().OutputDir();
    // The code names files: one from a site document must not lead out of the folders.
    if (output.isEmpty() || !IsValidLanguageCode(code)) {
        checked.insert(code);
        return;
    }
    const QString file = code + QStringLiteral(".svg");
    const QString target = output + QStringLiteral("_frame/") + file;
    const QString source =
        ProgramServices().TemplatesDir() + QStringLiteral("images/flags/") + file;
    if (!QFileInfo::exists(target) && QFileInfo(source).isFile() && !CopyFiles(source, target))
        throw std::runtime_error(
            QStringLiteral("The flag picture \"%1\" could not be copied to \"%2\".")
                .arg(source, target)
                .toStdString());
    checked.insert(code);
}

QString GetLangFlagHtml(TQxGenerator &gen, const QString &code, const QString &name, bool bLabel)
{
    // Norwegian Bokmål shows the flag of Norway.
    const QString flag = code == QLatin1String("nb") ? QStringLiteral("no") : code;
    QString shown = name;
    const qsizetype bracket = shown.indexOf(u'(');
    if (bracket >= 0)
        shown.truncate(bracket);
    if (!gen.Design())
        CopyFlagOnce(gen, flag);
    return QStringLiteral("<img src=\"_frame/") + HTMLEscapeAttr(flag) +
           QStringLiteral(".svg\" class=\"langflg\" alt=\"") + HTMLEscapeAttr(shown) +
           QStringLiteral("\">") + (bLabel ? MenuText(shown) : QString());
}

QString BuildLanguageMenu(TQxPageRun &run, const QString &uiLanguage)
{
    TQxGenerator &gen = run.Gen;
    TQxSite &site = run.Site;
    if (!gen.MultiLingual())
        return {};
    const bool bIcons = site.UseMLIcon();
    const bool bLabel = !bIcons || site.MLIconLabel();
    const auto title = [bLabel](const QString &name) {
        return bLabel ? QString() : QStringLiteral(" title=\"") + HTMLEscapeAttr(name) + u'"';
    };
    // The picture, or the name without icons.
    const auto shown = [&](const QString &code, const QString &name) {
        return bIcons ? GetLangFlagHtml(gen, code, name, bLabel) : MenuText(name);
    };
    const auto pageIn = [&](const QString &code) {
        return HTMLEscapeAttr(site.GetPageFN(gen.Mode(), code, run.topic, run.item));
    };

    const quint32 lcid =
        gen.IsSubLang() ? LanguageCodeToLCID(gen.Lang()) : quint32(site.SiteLCID());
    const QString current = LCIDToLanguageName(lcid);
    QString html =
        QStringLiteral("<div id=\"langselect\" class=\"dropdown\"><a href=\"#\" "
                       "class=\"dropdown-toggle\" data-toggle=\"dropdown\"") +
        (bIcons ? QStringLiteral(" style=\"margin-right:8px\"") : QString()) + title(current) +
        u'>' + shown(LCIDToLanguageCode(lcid, uiLanguage), current) +
        (bLabel ? QStringLiteral("&nbsp;") : QString()) +
        (bIcons ? QStringLiteral("</a>") : QStringLiteral("<small>&#9660;</small></a>")) +
        QStringLiteral("<ul class=\"dropdown-menu") +
        (bLabel ? QString() : QStringLiteral(" langmnu")) + QStringLiteral("\">");

    const QString mainCode = site.SiteISO639Code();
    const QString mainName = LCIDToLanguageName(quint32(site.SiteLCID()));
    html += QStringLiteral("<li><a href=\"") + pageIn(mainCode) +
            QStringLiteral("\" class=\"active\"") + title(mainName) + u'>' +
            shown(mainCode, mainName) +
            QStringLiteral("</a></li><li class=\"divider\"><!----></li>");
    for (const QString &code : site.ThemeSubLanguages()) {
        const QString name = LCIDToLanguageName(LanguageCodeToLCID(code));
        html += QStringLiteral("<li><a href=\"") + pageIn(code) +
                SealHandlers(
                    gen, QStringLiteral("\" class=\"active\" "
                                        "onclick=\"onChangeSiteLang(this.href);return(false)\"")) +
                title(name) + u'>' + shown(code, name) + QStringLiteral("</a></li>");
    }
    return html + QStringLiteral("</ul></div>");
}

QString LanguageMenu(TQxPageRun &run, const QString &uiLanguage)
{
    return BuildLanguageMenu(run, uiLanguage);
}
