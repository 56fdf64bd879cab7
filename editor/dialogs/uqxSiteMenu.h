#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class TQxSite;
class TQxTopic;

// The site menu as the menu editor shows it, without any widget: the menu tree and the hidden
// tree, read from the topic list and the topics' menu values, edited in memory and written back
// into the site document only by ApplyOK. A node holds its topic by uid, never by pointer, so a
// topic removed behind the editor's back is only a uid that finds nothing.

// What a node stands for; the values are the icon indexes of the editor's node pictures.
enum TQxMenuNodeKind {
    mnkPage = 0,
    mnkAlbum = 1,
    mnkUnused = 2,
    mnkPortalGroup = 3,
    mnkCatalogue = 4,
    mnkExternal = 5,
    mnkSubmenu = 6,
    mnkCalendar = 7,
    mnkArticleGroup = 8,
    mnkIntroPage = 9,
};

// The kind of a topic of that type; mark is "SiteIntroPage" for the introduction page and the
// group type for a group. -1 for a type the menu does not know.
int TopicImageIndex(const QString &type, const QString &mark);
// The icon name of a kind; empty for -1 or an unknown kind.
QString MenuNodeIconName(int kind);
// A node standing for one topic: pages (introduction page included), albums, catalogues,
// external links, calendars.
bool IsTopicNode(int kind);
// Portal and article groups: containers with a topic.
bool IsGroupNode(int kind);
// Groups and submenus.
bool IsContainerNode(int kind);
// An external link's node text "name [address]" cut at its first " [" and the next "]"; without
// " [" both parts are the whole text.
void SplitNameAndURL(const QString &text, QString &name, QString &url);

// The navigation values of an article group ("none", "combo", "summary", "prevnext") as the
// index of the editor's navigation lists, and back.
int ArticleNavIndex(const QString &value);
QString ArticleNavValue(int index);

class TQxSiteMenu
{
public:
    enum TTree { mtMenu = 0, mtHidden = 1 };

    struct TNode
    {
        int Id = -1;
        int Kind = -1;
        QString Text;
        // Empty for a submenu.
        QString TopicUID;
        int Parent = -1;
        QList<int> Children;
        int Tree = mtMenu;
        // False once the node was removed; ids are never reused.
        bool Alive = true;
        bool Expanded = false;
        // A stand-in, made while loading, for a group whose own node is in the other tree: it
        // holds the members shown on this side. It cannot be moved, hidden, shown or renamed,
        // and OK writes nothing of the group through it.
        bool StandIn = false;
    };

    // Why a name edit was refused.
    enum TNameCheck { ncOK, ncEmpty, ncTaken };

    // One row of the paragraph-link list of the selected page.
    struct TLinkRow
    {
        QString Caption;
        // The paragraph's plain title (or "<no title>") and its anchor.
        QString Description;
        bool Checked = false;
    };

    explicit TQxSiteMenu(TQxSite &site);
    TQxSiteMenu(const TQxSiteMenu &) = delete;
    TQxSiteMenu &operator=(const TQxSiteMenu &) = delete;

    TQxSite &Site() const { return FSite; }

    // Loading. Fills both trees from the topic list; the node of selTopic (none: the home page)
    // becomes Selected(), none when that topic is hidden from the menu (an external link is still
    // selected). Expands the menu tree when [General] "expandmenu" says so; the hidden tree is
    // always expanded.
    void Load(TQxTopic *selTopic);
    int SelectedAtLoad() const { return FSelectedAtLoad; }
    // The site has an external link, hidden or not: the box of new tabs is shown.
    bool ExternalLinksBoxVisible() const { return FExternalLinksBoxVisible; }

    // The nodes.
    const TNode *Node(int id) const;
    TNode *Node(int id);
    const QList<int> &Roots(TTree tree) const { return FRoots[tree]; }
    // Depth first, parents before children.
    QList<int> DisplayOrder(TTree tree) const;
    TTree TreeOf(int id) const;
    bool IsTopLevel(int id) const;
    // The ancestor chain includes ancestorId.
    bool IsInSubtree(int id, int ancestorId) const;
    // The node's topic; null for a submenu or a topic that no longer exists.
    TQxTopic *Topic(int id) const;
    // The first node, in display order, whose whole text equals text (any case); -1 when none.
    // Stand-ins are never found.
    int FindNodeByText(TTree tree, const QString &text) const;
    int FindNodeByTopicUID(TTree tree, const QString &uid) const;
    // The node of a submenu path (levels joined by CR LF, LF ignored): each level is the first
    // node of the tree with that text, else a new submenu added as the last child of the level
    // before. -1 for an empty path.
    int AddMenuPath(TTree tree, const QString &groupName);
    // base, else "base 2", "base 3" ... : the first that no node of either tree has as its text.
    QString MakeUniqueName(const QString &base) const;

    // Additions: a node at the end of the top level of the menu tree, its id returned. Groups and
    // external links make their topic at once (removed again by UndoNewTopics); -1 when the site
    // refused the topic.
    int AddGroup(bool article);
    int AddSubmenu();
    int AddExternalLink();

    // The edit panel's name and address edits on a menu node. A refused name restores the node's
    // text from oldName (and the address for an external link) and answers why.
    TNameCheck EditName(int id, const QString &name, const QString &oldName, const QString &url);
    void EditURL(int id, const QString &name, const QString &url);
    // The hidden tree's "Modify": the name is trimmed; a refused one leaves the node alone.
    TNameCheck RenameHidden(int id, const QString &name);

    // Article navigation of an article group, kept here until OK. The node's topic's values
    // until set.
    QString NavTop(int id) const;
    QString NavBottom(int id) const;
    QString NavLabel(int id) const;
    void SetNav(int id, const QString &top, const QString &bottom);
    void SetNavLabel(int id, const QString &label);

    // Delete or ungroup: external links, groups and submenus only; false for other nodes and
    // stand-ins' own groups are kept (only their members move out).
    bool CanRemove(int id) const;
    // "Delete" for an external link or an empty container, else the translated "Ungroup ".
    QString RemoveCaption(int id) const;
    bool Remove(int id);

    // Moves among siblings; false at the end. The node keeps its id.
    bool MoveUp(int id);
    bool MoveDown(int id);
    // The arrows: the node to the end of the other tree's top level; the node to select, -1.
    int Hide(int id);
    int Show(int id);

    // Drag and drop. Source node s of tree from, target node t (-1: none) of tree to.
    bool CanDrop(TTree from, int s, TTree to, int t) const;
    // The node to select afterwards; -1 when none (nothing moved, or a submenu dissolved).
    int Drop(TTree from, int s, TTree to, int t, bool byArrow = false);

    // The hidden tree sorted by node text, at every level.
    void SortHidden();

    // [General] "expandmenu" of the program's settings, and its flip: the new value.
    static bool ExpandMenuSetting();
    static bool ToggleExpandMenuSetting();
    void SetExpandedAll(TTree tree, bool expanded);

    // Paragraph links of top-level pages.
    const QStringList &Bookmarks() const { return FBookmarks; }
    bool HasBookmarkLine(const QString &uid) const;
    // Fills LinkRows() for the page (its offered paragraphs: the first enabled item's from the
    // second on); no rows for another topic. Without a line of its own, the rows start unticked
    // and the page's line is dropped.
    void LoadBookmarks(int id);
    const QList<TLinkRow> &LinkRows() const { return FLinkRows; }
    int LinkRowsTopicNode() const { return FLinkRowsNode; }
    // Rebuilds the page's line from the rows (dropped when none is ticked).
    void StoreBookmarks(int id);
    void DropBookmarks(int id);
    // The box of additional links switched: with no line yet every row follows it; then the line
    // is stored or dropped.
    void SwitchBookmarks(int id, bool on);
    void SetLinkRowChecked(int row, bool checked);
    // The end of an in-place edit of a row's caption: emptied, it becomes the paragraph's plain
    // title; quotes and backslashes are removed. The caption as set.
    QString EditLinkRow(int row, const QString &text);

    // OK: writes both trees, the paragraph links, the removals, the box of new tabs (when shown)
    // and the submenu indicators into the site document.
    void ApplyOK(bool openExternalLinksInNewTab, int submenuIndicatorDisplay);
    // Any close but OK: removes the topics made since the dialog opened.
    void UndoNewTopics();

private:
    int NewNode(TTree tree, int kind, const QString &text, const QString &uid, int parent);
    void Attach(int id, TTree tree, int parent, int before);
    void Detach(int id);
    void Erase(int id);
    QList<int> &Siblings(int id);
    void LoadTree(TTree tree, TQxTopic *selTopic, bool hidden);
    TQxTopic *FindTopic(const QString &uid) const;
    QString TopicText(TQxTopic &topic) const;
    void PlaceDropped(TTree to, int s, int t, bool fromOther, bool byArrow);
    void MergeStandIns(TTree tree, int realId);
    QString GroupPath(int parent, bool withAncestors) const;
    void MoveToEnd(TQxTopic *topic);
    void DeleteGroupOrLink(TQxTopic *topic);
    bool HasMembersAnywhere(const QString &uid) const;

    TQxSite &FSite;
    std::vector<TNode> FNodes;
    QList<int> FRoots[2];
    int FSelectedAtLoad = -1;
    bool FExternalLinksBoxVisible = false;
    bool FUpdatingBookmarks = false;
    bool FSiteWasModified = false;
    QStringList FBookmarks;
    QList<TLinkRow> FLinkRows;
    int FLinkRowsNode = -1;
    // Topics made or condemned while the dialog is open, by uid.
    QStringList FNewGroups, FNewUrls, FTopicToDelete;
    struct TNav
    {
        QString Top, Bottom, Label;
        bool HasLabel = false;
    };
    QHash<QString, TNav> FNav;
};
