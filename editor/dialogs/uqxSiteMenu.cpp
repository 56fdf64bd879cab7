#include "editor/dialogs/uqxSiteMenu.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QScopedValueRollback>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString kTypePage = u"page"_s;
const QString kTypeGroup = u"group"_s;
const QString kTypeExternal = u"external"_s;
const QString kIntroMark = u"SiteIntroPage"_s;
const QString kCRLF = u"\r\n"_s;

bool SameText(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A link text of the line: ";" ends its entry, so the model's list gives it as "," too.
QString LineText(const QString &text)
{
    QString listed = text;
    return listed.replace(u';', u',');
}

QString PlainTitle(const TQxTopic &topic, const TXMLTag *brick)
{
    return HTMLToText(QxSettings::Get(topic, brick, QxElementRows::kRowPara_Title)).trimmed();
}

TXMLTags OfferedParagraphs(const TQxTopic &topic)
{
    const TXMLTags items = topic.Item_GetEnabledItems();
    return items.isEmpty() ? TXMLTags() : TQxTopic::Item_ReadBrickVals(items.first());
}

} // namespace

int TopicImageIndex(const QString &type, const QString &mark)
{
    if (type == kTypePage)
        return mark == kIntroMark ? mnkIntroPage : mnkPage;
    if (type == u"catalogue"_s)
        return mnkCatalogue;
    if (type == u"album"_s)
        return mnkAlbum;
    if (type == kTypeGroup)
        return mark == u"portal"_s ? mnkPortalGroup : mnkArticleGroup;
    if (type == u"calendar"_s)
        return mnkCalendar;
    if (type == kTypeExternal)
        return mnkExternal;
    return -1;
}

QString MenuNodeIconName(int kind)
{
    static const char *const names[] = {
        "file-document-outline", "image-multiple-outline", "account-multiple",
        "folder-outline",        "cart-outline",           "web",
        "text-box-outline",      "calendar-range-outline", "archive-outline",
        "shield-check-outline",
    };
    if (kind < 0 || kind >= int(std::size(names)))
        return {};
    return QString::fromLatin1(names[kind]);
}

bool IsTopicNode(int kind)
{
    switch (kind) {
    case mnkPage:
    case mnkAlbum:
    case mnkCatalogue:
    case mnkExternal:
    case mnkCalendar:
    case mnkIntroPage:
        return true;
    default:
        return false;
    }
}

bool IsGroupNode(int kind)
{
    return kind == mnkPortalGroup || kind == mnkArticleGroup;
}

bool IsContainerNode(int kind)
{
    return IsGroupNode(kind) || kind == mnkSubmenu;
}

void SplitNameAndURL(const QString &text, QString &name, QString &url)
{
    const qsizetype open = text.indexOf(u" ["_s);
    if (open < 0) {
        name = url = text;
        return;
    }
    name = text.left(open);
    const qsizetype start = open + 2;
    const qsizetype close = text.indexOf(u']', start);
    url = text.mid(start, close < 0 ? -1 : close - start);
}

int ArticleNavIndex(const QString &value)
{
    if (value == u"none"_s)
        return 0;
    if (value == u"combo"_s)
        return 1;
    if (value == u"summary"_s)
        return 2;
    return 3;
}

QString ArticleNavValue(int index)
{
    static const char *const values[] = {"none", "combo", "summary", "prevnext"};
    if (index < 0 || index > 3)
        return {};
    return QString::fromLatin1(values[index]);
}

// The tree

TQxSiteMenu::TQxSiteMenu(TQxSite &site)
    : FSite(site)
{}

const TQxSiteMenu::TNode *TQxSiteMenu::Node(int id) const
{
    if (id < 0 || id >= int(FNodes.size()) || !FNodes[id].Alive)
        return nullptr;
    return &FNodes[id];
}

TQxSiteMenu::TNode *TQxSiteMenu::Node(int id)
{
    if (id < 0 || id >= int(FNodes.size()) || !FNodes[id].Alive)
        return nullptr;
    return &FNodes[id];
}

QList<int> TQxSiteMenu::DisplayOrder(TTree tree) const
{
    QList<int> order;
    order.reserve(int(FNodes.size()));
    std::vector<int> stack(FRoots[tree].rbegin(), FRoots[tree].rend());
    while (!stack.empty()) {
        const int id = stack.back();
        stack.pop_back();
        order.append(id);
        const QList<int> &children = FNodes[id].Children;
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    return order;
}

TQxSiteMenu::TTree TQxSiteMenu::TreeOf(int id) const
{
    const TNode *node = Node(id);
    return node ? TTree(node->Tree) : mtMenu;
}

bool TQxSiteMenu::IsTopLevel(int id) const
{
    const TNode *node = Node(id);
    return node && node->Parent < 0;
}

bool TQxSiteMenu::IsInSubtree(int id, int ancestorId) const
{
    for (const TNode *node = Node(id); node; node = Node(node->Parent))
        if (node->Id == ancestorId)
            return true;
    return false;
}

TQxTopic *TQxSiteMenu::FindTopic(const QString &uid) const
{
    if (uid.isEmpty() || !FSite.FTopicList)
        return nullptr;
    for (TQxTopic *topic : FSite.FTopicList->Topics())
        if (topic->GetTopicUID() == uid)
            return topic;
    return nullptr;
}

TQxTopic *TQxSiteMenu::Topic(int id) const
{
    const TNode *node = Node(id);
    return node ? FindTopic(node->TopicUID) : nullptr;
}

int TQxSiteMenu::FindNodeByText(TTree tree, const QString &text) const
{
    for (int id : DisplayOrder(tree))
        if (!FNodes[id].StandIn && SameText(FNodes[id].Text, text))
            return id;
    return -1;
}

int TQxSiteMenu::FindNodeByTopicUID(TTree tree, const QString &uid) const
{
    if (uid.isEmpty())
        return -1;
    for (int id : DisplayOrder(tree))
        if (FNodes[id].TopicUID == uid)
            return id;
    return -1;
}

int TQxSiteMenu::NewNode(TTree tree, int kind, const QString &text, const QString &uid, int parent)
{
    TNode node;
    node.Id = int(FNodes.size());
    node.Kind = kind;
    node.Text = text;
    node.TopicUID = uid;
    FNodes.push_back(node);
    Attach(node.Id, tree, parent, -1);
    return node.Id;
}

QList<int> &TQxSiteMenu::Siblings(int id)
{
    TNode &node = FNodes[id];
    return node.Parent < 0 ? FRoots[node.Tree] : FNodes[node.Parent].Children;
}

void TQxSiteMenu::Attach(int id, TTree tree, int parent, int before)
{
    FNodes[id].Parent = parent;
    // The whole subtree changes tree with its root.
    std::vector<int> stack{id};
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        FNodes[at].Tree = tree;
        for (int child : FNodes[at].Children)
            stack.push_back(child);
    }
    QList<int> &siblings = Siblings(id);
    const qsizetype index = before < 0 ? -1 : siblings.indexOf(before);
    if (index < 0)
        siblings.append(id);
    else
        siblings.insert(index, id);
}

void TQxSiteMenu::Detach(int id)
{
    Siblings(id).removeOne(id);
    FNodes[id].Parent = -1;
}

void TQxSiteMenu::Erase(int id)
{
    std::vector<int> stack{id};
    Detach(id);
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        FNodes[at].Alive = false;
        for (int child : FNodes[at].Children)
            stack.push_back(child);
        FNodes[at].Children.clear();
    }
}

QString TQxSiteMenu::TopicText(TQxTopic &topic) const
{
    const QString name = topic.TopicName();
    if (topic.GetType() == kTypeExternal)
        return name + u" ["_s + topic.TopicTitle() + u']';
    return name;
}

// Loading

int TQxSiteMenu::AddMenuPath(TTree tree, const QString &groupName)
{
    QString path = groupName;
    path.remove(u'\n');
    int parent = -1;
    for (const QString &level : path.split(u'\r', Qt::SkipEmptyParts)) {
        int found = -1;
        // Only containers hold topics: a page named like a level is no level.
        for (int id : DisplayOrder(tree))
            if (!FNodes[id].StandIn && IsContainerNode(FNodes[id].Kind) &&
                SameText(FNodes[id].Text, level)) {
                found = id;
                break;
            }
        parent = found >= 0 ? found : NewNode(tree, mnkSubmenu, level, QString(), parent);
    }
    return parent;
}

void TQxSiteMenu::LoadTree(TTree tree, TQxTopic *selTopic, bool hidden)
{
    const QString introUid = FSite.SiteIntroPageUID();
    const QList<TQxTopic *> topics = FSite.FTopicList->Topics();
    for (TQxTopic *topic : topics) {
        const QString type = topic->GetType();
        const QString uid = topic->GetTopicUID();
        const bool isGroup = type == kTypeGroup;
        const QString mark = !introUid.isEmpty() && uid == introUid ? kIntroMark
                             : isGroup                              ? topic->TopicGroupType()
                                                                    : QString();
        const int kind = TopicImageIndex(type, mark);
        if (kind < 0)
            continue;
        if (type == kTypeExternal)
            FExternalLinksBoxVisible = true;
        if (topic->HideMenuButton() != hidden)
            continue;

        int parent = -1;
        const QString groupName = topic->TopicGroupName();
        const QString parentUid = topic->ParentTopicUID();
        if (!groupName.isEmpty()) {
            parent = AddMenuPath(tree, groupName);
        } else if (!parentUid.isEmpty() && parentUid != uid) {
            parent = FindNodeByTopicUID(tree, parentUid);
            if (parent >= 0 && !IsGroupNode(FNodes[parent].Kind))
                parent = -1;
            if (parent < 0) {
                // The group comes later or sits in the other tree: a node of its own holds the
                // member until the group's turn. A parent that is no group of the site leaves
                // the topic at the top level.
                TQxTopic *group = FindTopic(parentUid);
                if (group && group->GetType() == kTypeGroup)
                    parent = NewNode(tree, TopicImageIndex(kTypeGroup, group->TopicGroupType()),
                                     group->TopicName(), parentUid, -1);
            }
        }

        int id = isGroup ? FindNodeByTopicUID(tree, uid) : -1;
        if (id >= 0) {
            // The group's own turn after a member made its node: the same node, placed as the
            // group's own values say.
            TNode &node = FNodes[id];
            node.Kind = kind;
            node.Text = TopicText(*topic);
            if (parent != node.Parent && !(parent >= 0 && IsInSubtree(parent, id))) {
                Detach(id);
                Attach(id, tree, parent, -1);
            }
        } else {
            id = NewNode(tree, kind, TopicText(*topic), uid, parent);
        }
        // The place found shows.
        if (parent >= 0)
            for (int up = FNodes[parent].Parent; up >= 0; up = FNodes[up].Parent)
                FNodes[up].Expanded = true;
        if (topic == selTopic && tree == mtMenu)
            FSelectedAtLoad = id;
    }
}

void TQxSiteMenu::Load(TQxTopic *selTopic)
{
    FNodes.clear();
    FRoots[mtMenu].clear();
    FRoots[mtHidden].clear();
    FBookmarks.clear();
    FLinkRows.clear();
    FLinkRowsNode = -1;
    FSelectedAtLoad = -1;
    FExternalLinksBoxVisible = false;
    FSiteWasModified = FSite.Modified();
    if (!FSite.FTopicList)
        return;
    if (!selTopic)
        selTopic = FSite.GetHomePage();

    QScopedValueRollback updating(FUpdatingBookmarks, true);
    for (TQxTopic *topic : FSite.FTopicList->Topics())
        if (topic->GetType() == kTypePage) {
            const QString list = topic->GetParagsInMenu();
            if (list.contains(u"(on)"_s))
                FBookmarks.append(topic->GetTopicUID() + u'=' + list);
        }
    LoadTree(mtMenu, selTopic, false);
    if (ExpandMenuSetting())
        SetExpandedAll(mtMenu, true);
    LoadTree(mtHidden, selTopic, true);
    SetExpandedAll(mtHidden, true);

    // A group with nodes in both trees lives where its own flag puts it; the other node only
    // holds the members shown on that side.
    for (TNode &node : FNodes) {
        if (!node.Alive || !IsGroupNode(node.Kind))
            continue;
        const TTree other = node.Tree == mtMenu ? mtHidden : mtMenu;
        if (FindNodeByTopicUID(other, node.TopicUID) < 0)
            continue;
        TQxTopic *group = FindTopic(node.TopicUID);
        node.StandIn = group && group->HideMenuButton() != (node.Tree == mtHidden);
    }
    if (selTopic && selTopic->HideMenuButton() && selTopic->GetType() != kTypeExternal)
        FSelectedAtLoad = -1;
}

QString TQxSiteMenu::MakeUniqueName(const QString &base) const
{
    QString candidate = base;
    int counter = 1;
    const auto next = [&] {
        ++counter;
        candidate = base + u' ' + QString::number(counter);
    };
    do {
        while (FindNodeByText(mtMenu, candidate) >= 0)
            next();
        while (FindNodeByText(mtHidden, candidate) >= 0)
            next();
    } while (FindNodeByText(mtMenu, candidate) >= 0);
    return candidate;
}

// Additions

int TQxSiteMenu::AddGroup(bool article)
{
    const QString name = MakeUniqueName(article ? _("Article") : _("Group"));
    const bool wasModified = FSite.Modified();
    TQxTopic *topic = FSite.AddTopic(kTypeGroup, name, name, false, true);
    if (!topic)
        return -1;
    topic->SetTopicGroupType(article ? u"article"_s : u"portal"_s);
    FNewGroups.append(topic->GetTopicUID());
    if (!wasModified)
        FSite.SetModified(false);
    return NewNode(mtMenu, article ? mnkArticleGroup : mnkPortalGroup, name, topic->GetTopicUID(),
                   -1);
}

int TQxSiteMenu::AddSubmenu()
{
    return NewNode(mtMenu, mnkSubmenu, MakeUniqueName(_("Menu")), QString(), -1);
}

int TQxSiteMenu::AddExternalLink()
{
    const QString name = MakeUniqueName(_("Website"));
    const QString address = MakerHomeAddress();
    const bool wasModified = FSite.Modified();
    TQxTopic *topic = FSite.AddTopic(kTypeExternal, name, address, false, true);
    if (!topic)
        return -1;
    FNewUrls.append(topic->GetTopicUID());
    if (!wasModified)
        FSite.SetModified(false);
    FExternalLinksBoxVisible = true;
    return NewNode(mtMenu, mnkExternal, name + u" ["_s + address + u']', topic->GetTopicUID(), -1);
}

// Edits

TQxSiteMenu::TNameCheck TQxSiteMenu::EditName(int id, const QString &name, const QString &oldName,
                                              const QString &url)
{
    TNode *node = Node(id);
    if (!node)
        return ncOK;
    const bool external = node->Kind == mnkExternal;
    const QString typed = name.trimmed();
    const auto withAddress = [&](const QString &text) {
        return external ? text + u" ["_s + url.trimmed() + u']' : text;
    };
    if (typed.isEmpty()) {
        node->Text = withAddress(oldName);
        return ncEmpty;
    }
    int taken = FindNodeByText(mtMenu, typed);
    if (taken < 0 || taken == id)
        taken = FindNodeByText(mtHidden, typed);
    if (taken >= 0 && taken != id) {
        node->Text = withAddress(oldName);
        return ncTaken;
    }
    node->Text = withAddress(typed);
    return ncOK;
}

void TQxSiteMenu::EditURL(int id, const QString &name, const QString &url)
{
    if (TNode *node = Node(id))
        node->Text = name.trimmed() + u" ["_s + url.trimmed() + u']';
}

TQxSiteMenu::TNameCheck TQxSiteMenu::RenameHidden(int id, const QString &name)
{
    TNode *node = Node(id);
    if (!node || node->StandIn)
        return ncOK;
    const QString typed = name.trimmed();
    if (typed.isEmpty())
        return ncEmpty;
    const int taken = FindNodeByText(mtHidden, typed);
    if (FindNodeByText(mtMenu, typed) >= 0 || (taken >= 0 && taken != id))
        return ncTaken;
    if (node->Kind == mnkExternal) {
        QString oldName, url;
        SplitNameAndURL(node->Text, oldName, url);
        node->Text = typed + u" ["_s + url + u']';
    } else {
        node->Text = typed;
    }
    return ncOK;
}

QString TQxSiteMenu::NavTop(int id) const
{
    const TNode *node = Node(id);
    if (!node)
        return {};
    if (const auto it = FNav.constFind(node->TopicUID); it != FNav.cend() && !it->Top.isEmpty())
        return it->Top;
    TQxTopic *topic = Topic(id);
    return topic ? topic->ArticleNavTypeTop() : QString();
}

QString TQxSiteMenu::NavBottom(int id) const
{
    const TNode *node = Node(id);
    if (!node)
        return {};
    if (const auto it = FNav.constFind(node->TopicUID); it != FNav.cend() && !it->Bottom.isEmpty())
        return it->Bottom;
    TQxTopic *topic = Topic(id);
    return topic ? topic->ArticleNavTypeBottom() : QString();
}

QString TQxSiteMenu::NavLabel(int id) const
{
    const TNode *node = Node(id);
    if (!node)
        return {};
    if (const auto it = FNav.constFind(node->TopicUID); it != FNav.cend() && it->HasLabel)
        return it->Label;
    TQxTopic *topic = Topic(id);
    return topic ? topic->ArticleNavLabel() : QString();
}

void TQxSiteMenu::SetNav(int id, const QString &top, const QString &bottom)
{
    const TNode *node = Node(id);
    if (!node || node->Kind != mnkArticleGroup || !Topic(id))
        return;
    TNav &nav = FNav[node->TopicUID];
    if (!top.isEmpty())
        nav.Top = top;
    if (!bottom.isEmpty())
        nav.Bottom = bottom;
}

void TQxSiteMenu::SetNavLabel(int id, const QString &label)
{
    const TNode *node = Node(id);
    if (!node || node->Kind != mnkArticleGroup || !Topic(id) || label == NavLabel(id))
        return;
    TNav &nav = FNav[node->TopicUID];
    nav.Label = label;
    nav.HasLabel = true;
}

// Delete or ungroup

bool TQxSiteMenu::CanRemove(int id) const
{
    const TNode *node = Node(id);
    return node && (node->Kind == mnkExternal || IsContainerNode(node->Kind));
}

QString TQxSiteMenu::RemoveCaption(int id) const
{
    const TNode *node = Node(id);
    if (!node || node->Kind == mnkExternal || node->Children.isEmpty())
        return _("Delete");
    // The question's first word; a language that opens questions with a mark ("¿") keeps it
    // for the question.
    const QString question = _("Ungroup all the topics of \"%s\" ?");
    qsizetype start = 0;
    while (start < question.size() && !question.at(start).isLetter())
        ++start;
    const qsizetype blank = question.indexOf(u' ', start);
    return blank < 0 ? question.mid(start) + u' ' : question.mid(start, blank + 1 - start);
}

bool TQxSiteMenu::Remove(int id)
{
    if (!CanRemove(id))
        return false;
    TNode &node = FNodes[id];
    if (node.Kind == mnkExternal) {
        // Kept among the new links: a close without OK still takes the topic away.
        FTopicToDelete.append(node.TopicUID);
        Erase(id);
        return true;
    }
    if (IsGroupNode(node.Kind) && !node.StandIn) {
        FTopicToDelete.append(node.TopicUID);
        // Its stand-in on the other side goes with it.
        const TTree other = node.Tree == mtMenu ? mtHidden : mtMenu;
        const int standIn = FindNodeByTopicUID(other, node.TopicUID);
        if (standIn >= 0 && standIn != id)
            Remove(standIn);
    }
    const TTree tree = TTree(FNodes[id].Tree);
    const QList<int> &siblings = Siblings(id);
    const qsizetype at = siblings.indexOf(id);
    const int next = at + 1 < siblings.size() ? siblings.at(at + 1) : -1;
    const int nextParent = FNodes[id].Parent;
    const QList<int> children = FNodes[id].Children;
    for (int child : children) {
        Detach(child);
        if (next >= 0)
            Attach(child, tree, nextParent, next);
        else
            Attach(child, tree, -1, -1);
    }
    Erase(id);
    return true;
}

// Moves

bool TQxSiteMenu::MoveUp(int id)
{
    if (!Node(id))
        return false;
    QList<int> &siblings = Siblings(id);
    const qsizetype at = siblings.indexOf(id);
    if (at <= 0)
        return false;
    siblings.swapItemsAt(at, at - 1);
    return true;
}

bool TQxSiteMenu::MoveDown(int id)
{
    if (!Node(id))
        return false;
    QList<int> &siblings = Siblings(id);
    const qsizetype at = siblings.indexOf(id);
    if (at < 0 || at + 1 >= siblings.size())
        return false;
    siblings.swapItemsAt(at, at + 1);
    return true;
}

int TQxSiteMenu::Hide(int id)
{
    const TNode *node = Node(id);
    if (!node || node->Tree != mtMenu)
        return -1;
    return Drop(mtMenu, id, mtHidden, -1, true);
}

int TQxSiteMenu::Show(int id)
{
    const TNode *node = Node(id);
    if (!node || node->Tree != mtHidden)
        return -1;
    return Drop(mtHidden, id, mtMenu, -1, true);
}

// Drag and drop

bool TQxSiteMenu::CanDrop(TTree from, int s, TTree to, int t) const
{
    const TNode *source = Node(s);
    if (!source || source->StandIn || source->Tree != from)
        return false;
    const TNode *target = Node(t);
    if (target && target->Tree != to)
        return false;
    if (from != to)
        return true;
    if (!target || t == s)
        return false;
    const TNode *targetParent = Node(target->Parent);
    const int parentKind = targetParent ? targetParent->Kind : -1;
    const bool sourceIsPage = source->Kind == mnkPage || source->Kind == mnkIntroPage;
    if (source->Kind == mnkExternal && parentKind == mnkPortalGroup)
        return false;
    if (source->Kind == mnkSubmenu && target->Parent >= 0)
        return false;
    if (source->Kind == mnkPortalGroup && parentKind == mnkPortalGroup)
        return false;
    if (source->Kind == mnkArticleGroup && parentKind == mnkArticleGroup)
        return false;
    if ((target->Kind == mnkArticleGroup || parentKind == mnkArticleGroup) && !sourceIsPage)
        return false;
    return !IsInSubtree(t, s);
}

void TQxSiteMenu::PlaceDropped(TTree to, int s, int t, bool fromOther, bool byArrow)
{
    const TNode *target = byArrow ? nullptr : Node(t);
    if (target && target->Tree == to && !IsInSubtree(t, s)) {
        const int sk = FNodes[s].Kind;
        const int tk = target->Kind;
        if (IsContainerNode(tk)) {
            const bool before = (IsGroupNode(sk) && IsGroupNode(tk)) ||
                                (sk == mnkExternal && IsGroupNode(tk)) ||
                                (sk == mnkSubmenu && (fromOther || to == mtHidden));
            if (before)
                Attach(s, to, target->Parent, t);
            else
                Attach(s, to, t, -1);
        } else {
            Attach(s, to, target->Parent, t);
        }
    } else {
        Attach(s, to, -1, -1);
    }
    // A group reaching the side of its stand-in takes the stand-in's members back.
    std::vector<int> stack{s};
    while (!stack.empty()) {
        const int at = stack.back();
        stack.pop_back();
        if (IsGroupNode(FNodes[at].Kind) && !FNodes[at].StandIn)
            MergeStandIns(to, at);
        for (int child : FNodes[at].Children)
            stack.push_back(child);
    }
}

void TQxSiteMenu::MergeStandIns(TTree tree, int realId)
{
    for (int id : DisplayOrder(tree)) {
        TNode &node = FNodes[id];
        if (!node.Alive || !node.StandIn || id == realId ||
            node.TopicUID != FNodes[realId].TopicUID)
            continue;
        const QList<int> children = node.Children;
        for (int child : children) {
            Detach(child);
            Attach(child, tree, realId, -1);
        }
        Erase(id);
    }
}

int TQxSiteMenu::Drop(TTree from, int s, TTree to, int t, bool byArrow)
{
    const TNode *source = Node(s);
    if (!source || source->StandIn || source->Tree != from)
        return -1;
    if (from == to && (t < 0 || t == s || !Node(t)))
        return -1;
    if (from == to && !byArrow && !CanDrop(from, s, to, t))
        return -1;
    const auto targetFor = [&](int node) {
        const TNode *target = Node(t);
        if (!target)
            return -1;
        const int kind = FNodes[node].Kind;
        const bool page = kind == mnkPage || kind == mnkIntroPage;
        const TNode *parent = Node(target->Parent);
        if (!page &&
            (target->Kind == mnkArticleGroup || (parent && parent->Kind == mnkArticleGroup)))
            return -1;
        return t;
    };
    const bool fromOther = from != to;
    if (from == mtMenu && to == mtHidden && source->Kind == mnkSubmenu) {
        // A submenu has no topic to hide: what it holds goes.
        const QList<int> children = source->Children;
        for (int child : children) {
            Detach(child);
            PlaceDropped(to, child, targetFor(child), fromOther, byArrow);
        }
        Erase(s);
        SetExpandedAll(mtMenu, true);
        SetExpandedAll(mtHidden, true);
        return -1;
    }
    const int target = targetFor(s);
    Detach(s);
    PlaceDropped(to, s, target, fromOther, byArrow);
    SetExpandedAll(to, true);
    if (fromOther)
        SetExpandedAll(from, true);
    return s;
}

void TQxSiteMenu::SortHidden()
{
    const auto byText = [this](int a, int b) {
        return FNodes[a].Text.localeAwareCompare(FNodes[b].Text) < 0;
    };
    std::stable_sort(FRoots[mtHidden].begin(), FRoots[mtHidden].end(), byText);
    for (int id : DisplayOrder(mtHidden))
        std::stable_sort(FNodes[id].Children.begin(), FNodes[id].Children.end(), byText);
}

bool TQxSiteMenu::ExpandMenuSetting()
{
    return ProgramServices().Settings().ReadBool(u"General"_s, u"expandmenu"_s, false);
}

bool TQxSiteMenu::ToggleExpandMenuSetting()
{
    const bool expand = !ExpandMenuSetting();
    ProgramServices().Settings().WriteBool(u"General"_s, u"expandmenu"_s, expand);
    return expand;
}

void TQxSiteMenu::SetExpandedAll(TTree tree, bool expanded)
{
    for (int id : DisplayOrder(tree))
        FNodes[id].Expanded = expanded;
}

// Paragraph links

bool TQxSiteMenu::HasBookmarkLine(const QString &uid) const
{
    const QString prefix = uid + u'=';
    return std::any_of(FBookmarks.cbegin(), FBookmarks.cend(),
                       [&](const QString &line) { return line.startsWith(prefix); });
}

void TQxSiteMenu::LoadBookmarks(int id)
{
    QScopedValueRollback updating(FUpdatingBookmarks, true);
    FLinkRows.clear();
    FLinkRowsNode = id;
    TQxTopic *topic = Topic(id);
    if (!topic || topic->GetType() != kTypePage)
        return;
    const TXMLTags bricks = OfferedParagraphs(*topic);
    if (bricks.size() < 2)
        return;
    const QString prefix = topic->GetTopicUID() + u'=';
    QString rest;
    bool hasLine = false;
    for (const QString &line : std::as_const(FBookmarks))
        if (line.startsWith(prefix)) {
            rest = line.mid(prefix.size());
            hasLine = true;
            break;
        }
    const QString topicName = topic->TopicName();
    for (qsizetype i = 1; i < bricks.size(); ++i) {
        const TXMLTag *brick = bricks.at(i);
        TLinkRow row;
        bool fromLine = false;
        if (hasLine && !rest.isEmpty()) {
            // Entries go by position: one per offered paragraph, in order.
            const qsizetype open = rest.indexOf(u'(');
            const qsizetype close = open < 0 ? -1 : rest.indexOf(u')', open);
            const qsizetype end = close < 0 ? -1 : rest.indexOf(u';', close);
            if (end >= 0) {
                const QString state = rest.mid(open + 1, close - open - 1);
                const QString text = rest.mid(close + 1, end - close - 1);
                rest = rest.mid(end + 1);
                row.Caption = text.isEmpty() ? topic->BrickVal_GetMenuName(brick) : text;
                row.Checked = state == u"on"_s;
                fromLine = true;
            } else {
                rest.clear();
            }
        }
        if (!fromLine) {
            // The stored name, else the title: the topic's own default names every long title
            // alike, which the position below tells apart.
            QString menuName = QxSettings::Get(*topic, brick, QxElementRows::kRowPara_MenuName);
            if (menuName.isEmpty())
                menuName = PlainTitle(*topic, brick);
            const QString numbered = topicName + u'.' + QString::number(i + 1);
            row.Caption =
                menuName.isEmpty() || (menuName.size() >= 15 && menuName.size() > numbered.size())
                    ? numbered
                    : menuName;
        }
        const QString title = PlainTitle(*topic, brick);
        row.Description = (title.isEmpty() ? _("<no title>") : title) + u" ("_s + _("Bookmark") +
                          u'=' + topic->BrickVal_GetAnchorName(brick, true) + u')';
        FLinkRows.append(row);
    }
}

void TQxSiteMenu::StoreBookmarks(int id)
{
    if (FUpdatingBookmarks)
        return;
    TQxTopic *topic = Topic(id);
    if (!topic || topic->GetType() != kTypePage)
        return;
    const TXMLTags bricks = OfferedParagraphs(*topic);
    const QString prefix = topic->GetTopicUID() + u'=';
    QString line = prefix;
    bool anyOn = false;
    for (qsizetype i = 0; i < FLinkRows.size() && i + 1 < bricks.size(); ++i) {
        const TLinkRow &row = FLinkRows.at(i);
        const TXMLTag *brick = bricks.at(i + 1);
        anyOn = anyOn || row.Checked;
        line += brick->GetAttr(u"uid"_s) + (row.Checked ? u"(on)"_s : u"(off)"_s) +
                (row.Caption == PlainTitle(*topic, brick) ? QString() : LineText(row.Caption)) +
                u';';
    }
    if (!anyOn) {
        DropBookmarks(id);
        return;
    }
    for (QString &existing : FBookmarks)
        if (existing.startsWith(prefix)) {
            existing = line;
            return;
        }
    FBookmarks.append(line);
}

void TQxSiteMenu::DropBookmarks(int id)
{
    if (FUpdatingBookmarks)
        return;
    const TNode *node = Node(id);
    if (!node || node->TopicUID.isEmpty())
        return;
    const QString prefix = node->TopicUID + u'=';
    for (qsizetype i = 0; i < FBookmarks.size(); ++i)
        if (FBookmarks.at(i).startsWith(prefix)) {
            FBookmarks.removeAt(i);
            return;
        }
}

void TQxSiteMenu::SwitchBookmarks(int id, bool on)
{
    if (FUpdatingBookmarks)
        return;
    const TNode *node = Node(id);
    if (!node)
        return;
    if (!HasBookmarkLine(node->TopicUID))
        for (TLinkRow &row : FLinkRows)
            row.Checked = on;
    if (on)
        StoreBookmarks(id);
    else
        DropBookmarks(id);
}

void TQxSiteMenu::SetLinkRowChecked(int row, bool checked)
{
    if (FUpdatingBookmarks || row < 0 || row >= FLinkRows.size())
        return;
    FLinkRows[row].Checked = checked;
    StoreBookmarks(FLinkRowsNode);
}

QString TQxSiteMenu::EditLinkRow(int row, const QString &text)
{
    if (row < 0 || row >= FLinkRows.size())
        return text;
    QString caption = text.trimmed();
    if (caption.isEmpty())
        if (TQxTopic *topic = Topic(FLinkRowsNode)) {
            const TXMLTags bricks = OfferedParagraphs(*topic);
            if (row + 1 < bricks.size())
                caption = PlainTitle(*topic, bricks.at(row + 1));
        }
    // The text ends up inside the menu's script and markup strings.
    caption.remove(u'"');
    caption.remove(u'\\');
    FLinkRows[row].Caption = caption;
    StoreBookmarks(FLinkRowsNode);
    return caption;
}

// OK and Cancel

// The group name of what sits under parent: its text, with every further ancestor's text before
// it (outermost first) when asked.
QString TQxSiteMenu::GroupPath(int parent, bool withAncestors) const
{
    QString path = FNodes[parent].Text;
    if (withAncestors)
        for (int up = FNodes[parent].Parent; up >= 0; up = FNodes[up].Parent)
            path = FNodes[up].Text + kCRLF + path;
    return path;
}

void TQxSiteMenu::MoveToEnd(TQxTopic *topic)
{
    TQxTopicList &list = *FSite.FTopicList;
    const int at = list.GetTopicIndex(topic);
    if (at < 0 || at == list.Count() - 1)
        return;
    list.Add(list.Extract(at));
}

void TQxSiteMenu::DeleteGroupOrLink(TQxTopic *topic)
{
    if (topic && (topic->GetType() == kTypeGroup || topic->GetType() == kTypeExternal))
        FSite.RemoveTopic(topic);
}

bool TQxSiteMenu::HasMembersAnywhere(const QString &uid) const
{
    for (const TNode &node : FNodes)
        if (node.Alive && node.TopicUID == uid && !node.Children.isEmpty())
            return true;
    return false;
}

void TQxSiteMenu::ApplyOK(bool openExternalLinksInNewTab, int submenuIndicatorDisplay)
{
    if (!FSite.FTopicList)
        return;
    TQxTopicList &list = *FSite.FTopicList;
    list.RebuildIndex();
    if (FExternalLinksBoxVisible)
        FSite.SetOpenExternalLinksInNewTab(openExternalLinksInNewTab);

    for (auto it = FNav.cbegin(); it != FNav.cend(); ++it)
        if (TQxTopic *group = FindTopic(it.key())) {
            if (!it->Top.isEmpty())
                group->SetArticleNavTypeTop(it->Top);
            if (!it->Bottom.isEmpty())
                group->SetArticleNavTypeBottom(it->Bottom);
            if (it->HasLabel)
                group->SetArticleNavLabel(it->Label);
        }

    const auto writeName = [](TQxTopic &topic, const TNode &node) {
        if (node.Kind == mnkExternal) {
            QString name, url;
            SplitNameAndURL(node.Text, name, url);
            topic.SetTopicTitle(url);
            topic.SetTopicName(name);
        } else {
            topic.SetTopicName(node.Text);
        }
    };
    const auto writePlace = [this](TQxTopic &topic, const TNode &node, bool withAncestors) {
        const TNode *parent = Node(node.Parent);
        if (!parent) {
            topic.SetTopicGroupName(QString());
            topic.SetParentTopicUID(QString());
        } else if (IsGroupNode(parent->Kind)) {
            topic.SetParentTopicUID(parent->TopicUID);
            topic.SetTopicGroupName(QString());
        } else {
            topic.SetParentTopicUID(QString());
            topic.SetTopicGroupName(GroupPath(parent->Id, withAncestors));
        }
    };

    for (const TTree tree : {mtMenu, mtHidden}) {
        const bool hidden = tree == mtHidden;
        for (int id : DisplayOrder(tree)) {
            const TNode &node = FNodes[id];
            TQxTopic *topic = FindTopic(node.TopicUID);
            if (!topic || node.StandIn)
                continue;
            if (IsTopicNode(node.Kind)) {
                writeName(*topic, node);
                if (!hidden && node.Parent < 0 && topic->GetType() == kTypePage) {
                    topic->ResetParagsInMenu(false);
                    const QString prefix = node.TopicUID + u'=';
                    for (const QString &line : std::as_const(FBookmarks))
                        if (line.startsWith(prefix))
                            topic->SetParagsInMenu(line.mid(prefix.size()));
                }
                if (topic->HideMenuButton() != hidden)
                    topic->SetHideMenuButton(hidden);
                writePlace(*topic, node, !hidden);
                MoveToEnd(topic);
            } else if (IsGroupNode(node.Kind)) {
                if (!HasMembersAnywhere(node.TopicUID)) {
                    DeleteGroupOrLink(topic);
                    continue;
                }
                if (topic->HideMenuButton() != hidden)
                    topic->SetHideMenuButton(hidden);
                topic->SetTopicName(node.Text);
                const TNode *parent = Node(node.Parent);
                const QString path = parent ? GroupPath(parent->Id, !hidden) : QString();
                if (topic->TopicGroupName() != path)
                    topic->SetTopicGroupName(path);
                MoveToEnd(topic);
            }
        }
        if (!hidden)
            for (const QString &uid : std::as_const(FTopicToDelete))
                DeleteGroupOrLink(FindTopic(uid));
    }

    FSite.SetSubmenuIndicatorDisplay(submenuIndicatorDisplay);
    list.RebuildIndex();
    FNewGroups.clear();
    FNewUrls.clear();
}

void TQxSiteMenu::UndoNewTopics()
{
    bool removed = false;
    for (const QStringList *uids : {&FNewGroups, &FNewUrls})
        for (const QString &uid : *uids)
            if (TQxTopic *topic = FindTopic(uid)) {
                DeleteGroupOrLink(topic);
                removed = true;
            }
    FNewGroups.clear();
    FNewUrls.clear();
    FTopicToDelete.clear();
    if (removed && !FSiteWasModified)
        FSite.SetModified(false);
}
