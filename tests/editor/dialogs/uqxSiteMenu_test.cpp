// Tests of the site menu's model: how the two trees are read from the topic list, the names,
// drags and removals the editor allows, the paragraph links of top-level pages, what OK writes and
// what a close without OK takes back.

#include "editor/dialogs/uqxSiteMenu.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QString>
#include <QStringList>

namespace uqxSiteMenu_test {

using namespace Qt::StringLiterals;
using M = TQxSiteMenu;

namespace {

// A topic with its "general" values and, for a page, paragraphs titled by `titles` (the first
// one is the page's head).
QString Topic(const QString &uid, const QString &type, const QString &name,
              const QString &general = QString(), const QStringList &titles = {u"Head"_s})
{
    QString bricks;
    // The uid of a paragraph is the page's uid, "p" and a number from 0, so "homep1" is the first
    // paragraph after the head. The title is put in last, so a percent sign in it cannot be taken
    // for a placeholder.
    for (qsizetype i = 0; i < titles.size(); ++i)
        bricks += u"<brickval uid=\"%1p%2\"><title>%3</title></brickval>"_s.arg(uid).arg(i).arg(
            XmlText(titles.at(i)));
    // All five values are put in by a single call, which keeps percent signs within them from
    // being replaced in turn. The name is escaped, while the "general" part goes in as it is
    // because it is markup.
    return u"<topic uid=\"%1\" type=\"%2\"><general><name>%3</name>%4</general><data><items>"
           "<item uid=\"i%1\"><brickvals>%5</brickvals></item></items></data></topic>"_s.arg(
               uid, type, XmlText(name), general, bricks);
}

// A fragment for the "general" argument of Topic. It can be joined with the two below to make a
// hidden topic that also has a place.
QString Hidden()
{
    return u"<hidemenubutton>1</hidemenubutton>"_s;
}
// Makes the topic a member of a group by uid. The group may come later in the list or not exist at
// all, and the tests use both.
QString InGroup(const QString &uid)
{
    return u"<parenttopicuid>%1</parenttopicuid>"_s.arg(uid);
}
// The path names nested submenus from the outside in, with a line break between them: "Outer",
// line break, "Inner" puts the topic in Inner inside Outer.
QString InSubmenu(const QString &path)
{
    return u"<groupname>%1</groupname>"_s.arg(XmlText(path));
}

} // namespace

// Opens a site from topic fragments and runs the menu model on it without a dialog. Nodes are
// addressed by their text and trees compared as strings, so a test reads like the tree a user
// sees. The topics and the document are reached through the site, which lets a test tell what the
// model holds from what has been written.
class SiteMenuTest : public SiteTest
{
protected:
    TQxSiteMenu &load(const QString &topics, const QString &select = QString())
    {
        site = openTopics(topics);
        menu = std::make_unique<TQxSiteMenu>(*site);
        // An empty uid stands for "no topic given" and is passed as null, which makes the model
        // choose the selection itself.
        menu->Load(select.isEmpty() ? nullptr : site->GetTopicFromUID(select));
        return *menu;
    }
    // A tree as "Text(Child,Child),Text"; a stand-in is marked "~".
    QString shape(M::TTree tree, int parent = -1) const
    {
        // A negative parent means the roots of the tree. Below them the children come from the
        // node, so the tree argument no longer matters in the recursion.
        const QList<int> &ids = parent < 0 ? menu->Roots(tree) : menu->Node(parent)->Children;
        QStringList parts;
        for (int id : ids) {
            const M::TNode *node = menu->Node(id);
            QString part = (node->StandIn ? u"~"_s : QString()) + node->Text;
            if (!node->Children.isEmpty())
                part += u'(' + shape(tree, id) + u')';
            parts << part;
        }
        return parts.join(u',');
    }
    // Searches the menu before the hidden tree, so a text present in both gives the menu's node.
    // The failure it reports does not stop the test, and the -1 it returns goes on to the caller.
    int node(const QString &text) const
    {
        for (const M::TTree tree : {M::mtMenu, M::mtHidden}) {
            const int id = menu->FindNodeByText(tree, text);
            if (id >= 0)
                return id;
        }
        ADD_FAILURE() << "no node " << qPrintable(text);
        return -1;
    }
    // Gives null once a topic has been taken out of the list, which the tests use to check
    // removals.
    TQxTopic *topic(const QString &uid) const { return site->GetTopicFromUID(uid); }
    // The topic list as uids.
    QStringList order() const
    {
        // Reads the list in its stored order, which differs from the trees until OK has written
        // them.
        QStringList uids;
        for (TQxTopic *t : site->FTopicList->Topics())
            uids << t->GetTopicUID();
        return uids;
    }
    // The whole document as text, so that one comparison notices a change anywhere in it.
    QString document() const { return site->FXMLData->GenerateXML(); }

    std::unique_ptr<TQxSite> site;
    // Built on the site and declared after it, so it is destroyed first and does not outlive what
    // it refers to.
    std::unique_ptr<TQxSiteMenu> menu;
};

TEST_F(SiteMenuTest, LoadsBothTreesFromTheTopicList)
{
    load(Topic(u"home"_s, u"page"_s, u"Home"_s) +
         // A member listed before its group, and a member whose group is gone.
         Topic(u"early"_s, u"page"_s, u"Early"_s, InGroup(u"grp"_s)) +
         Topic(u"orphan"_s, u"page"_s, u"Orphan"_s, InGroup(u"gone"_s)) +
         Topic(u"grp"_s, u"group"_s, u"Group"_s, u"<grouptype>article</grouptype>"_s) +
         Topic(u"late"_s, u"page"_s, u"Late"_s, InGroup(u"grp"_s)) +
         Topic(u"deep"_s, u"page"_s, u"Deep"_s, InSubmenu(u"Outer\r\nInner"_s)) +
         Topic(u"ext"_s, u"external"_s, u"Link"_s, u"<title>https://example.org/</title>"_s) +
         Topic(u"secret"_s, u"page"_s, u"Secret"_s, Hidden() + InSubmenu(u"Vault"_s)));
    // A group takes the place where it is first met: Early stands before it in the list, so Group
    // comes right after Home and collects Late as well. A member whose group is gone stands at the
    // top level, and an external link shows its address in brackets.
    EXPECT_EQ(shape(M::mtMenu), u"Home,Group(Early,Late),Orphan,Outer(Inner(Deep)),"
                                "Link [https://example.org/]"_s);
    // The submenu of a hidden page appears in the hidden tree alone.
    EXPECT_EQ(shape(M::mtHidden), u"Vault(Secret)"_s);
    EXPECT_EQ(menu->Node(node(u"Group"_s))->Kind, mnkArticleGroup) << "the group's own kind wins";
    // A submenu has no topic of its own; it exists because a topic's path names it.
    EXPECT_EQ(menu->Node(node(u"Inner"_s))->Kind, mnkSubmenu);
    EXPECT_TRUE(menu->Node(node(u"Outer"_s))->Expanded) << "the place found shows";
    EXPECT_FALSE(menu->Node(node(u"Inner"_s))->Expanded);
    EXPECT_TRUE(menu->ExternalLinksBoxVisible());
    EXPECT_EQ(menu->SelectedAtLoad(), node(u"Home"_s)) << "no topic given: the home page";

    // OK keeps the group its early member made, and takes the orphan to the top level.
    menu->ApplyOK(true, 0);
    ASSERT_NE(topic(u"grp"_s), nullptr);
    EXPECT_EQ(topic(u"early"_s)->ParentTopicUID(), u"grp"_s);
    EXPECT_EQ(topic(u"orphan"_s)->ParentTopicUID(), QString());
    // The list now follows the menu from top to bottom, each group directly before its members,
    // and the hidden tree comes last.
    EXPECT_EQ(order(), (QStringList{u"home"_s, u"grp"_s, u"early"_s, u"late"_s, u"orphan"_s,
                                    u"deep"_s, u"ext"_s, u"secret"_s}));
}

TEST(SiteMenuKindsTest, KindsOfTopicsAndExternalLinkTexts)
{
    const struct
    {
        const char *type, *mark;
        int kind;
    } kinds[] = {
        {"page", "", mnkPage},
        {"page", "SiteIntroPage", mnkIntroPage},
        {"album", "", mnkAlbum},
        {"catalogue", "", mnkCatalogue},
        {"group", "portal", mnkPortalGroup},
        {"group", "article", mnkArticleGroup},
        {"group", "", mnkArticleGroup},
        {"calendar", "", mnkCalendar},
        {"external", "", mnkExternal},
        {"forum", "", -1},
    };
    // The second text refines the type: it marks an intro page or tells the two kinds of group
    // apart. A group without it counts as an article group, and an unknown type gives -1.
    for (const auto &k : kinds)
        EXPECT_EQ(TopicImageIndex(QString::fromLatin1(k.type), QString::fromLatin1(k.mark)), k.kind)
            << k.type << " " << k.mark;
    EXPECT_TRUE(IsTopicNode(mnkIntroPage));
    // A submenu is a node without a topic, so code that needs a topic has to ask this first.
    EXPECT_FALSE(IsTopicNode(mnkSubmenu));
    EXPECT_EQ(MenuNodeIconName(mnkSubmenu), u"text-box-outline"_s);
    EXPECT_EQ(MenuNodeIconName(-1), QString());

    const struct
    {
        QString text, name, url;
    } splits[] = {
        {u"Shop [https://a.example/x]"_s, u"Shop"_s, u"https://a.example/x"_s},
        {u"No address"_s, u"No address"_s, u"No address"_s},
        {u"A [b] [c]"_s, u"A"_s, u"b"_s},
        {u"Open [unclosed"_s, u"Open"_s, u"unclosed"_s},
    };
    // The name ends at the first opening bracket and the address at the first closing one, so "A
    // [b] [c]" gives "b". Without a closing bracket the rest is the address, and without brackets
    // the whole text serves as both.
    for (const auto &c : splits) {
        QString name, url;
        SplitNameAndURL(c.text, name, url);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(url, c.url);
    }
}

TEST_F(SiteMenuTest, SelectsTheGivenTopicUnlessItIsHidden)
{
    const QString topics = Topic(u"home"_s, u"page"_s, u"Home"_s) +
                           Topic(u"two"_s, u"page"_s, u"Two"_s) +
                           Topic(u"off"_s, u"page"_s, u"Off"_s, Hidden());
    load(topics, u"two"_s);
    EXPECT_EQ(menu->SelectedAtLoad(), node(u"Two"_s));
    load(topics, u"off"_s);
    // A hidden topic asked for leaves nothing selected; the fallback to the home page applies when
    // no topic is given.
    EXPECT_EQ(menu->SelectedAtLoad(), -1);
    // No external link is among these topics, so the box for them stays out of sight.
    EXPECT_FALSE(menu->ExternalLinksBoxVisible());
}

TEST_F(SiteMenuTest, UniqueNamesCountOnAcrossBothTrees)
{
    load(Topic(u"home"_s, u"page"_s, u"Home"_s));
    // The first free name has no number and the next starts at 2. An article group has its own
    // base word, so adding one does not disturb the count of the others.
    EXPECT_EQ(menu->Node(menu->AddGroup(false))->Text, u"Group"_s);
    EXPECT_EQ(menu->Node(menu->AddGroup(false))->Text, u"Group 2"_s);
    EXPECT_EQ(menu->Node(menu->AddGroup(true))->Text, u"Article"_s);
    EXPECT_EQ(menu->Node(menu->AddGroup(false))->Text, u"Group 3"_s);
    // The topic behind a new group is made at once and not at OK, which is why a cancel has
    // something to take back.
    EXPECT_EQ(topic(menu->Node(node(u"Article"_s))->TopicUID)->TopicGroupType(), u"article"_s);

    load(Topic(u"home"_s, u"page"_s, u"Home"_s) +
         Topic(u"g2"_s, u"page"_s, u"Group 2"_s, Hidden()));
    // The hidden page holds "Group 2". The plain name is still free for the first group, and the
    // second has to pass over 2 and take 3.
    EXPECT_EQ(menu->Node(menu->AddGroup(false))->Text, u"Group"_s);
    EXPECT_EQ(menu->Node(menu->AddGroup(false))->Text, u"Group 3"_s);
    EXPECT_EQ(menu->Node(menu->AddSubmenu())->Text, u"Menu"_s);
    const int link = menu->AddExternalLink();
    EXPECT_TRUE(menu->Node(link)->Text.startsWith(u"Website [http"_s));
    // Adding the first link is enough to bring up the box; no reload is needed.
    EXPECT_TRUE(menu->ExternalLinksBoxVisible());
    EXPECT_FALSE(site->Modified()) << "the made topics do not mark an unmodified site";
}

TEST_F(SiteMenuTest, NameEditsRefuseEmptyAndTakenNames)
{
    load(Topic(u"home"_s, u"page"_s, u"Home"_s) + Topic(u"two"_s, u"page"_s, u"Two"_s) +
         Topic(u"off"_s, u"page"_s, u"Off"_s, Hidden()) +
         Topic(u"ext"_s, u"external"_s, u"Link"_s, u"<title>https://a.example/</title>"_s));
    const int two = node(u"Two"_s);
    // The third argument is the name to go back to. After "Tw" is accepted, a blank entry is
    // refused and the node returns to "Two" instead of keeping its last accepted text.
    EXPECT_EQ(menu->EditName(two, u"Tw"_s, u"Two"_s, {}), M::ncOK);
    EXPECT_EQ(menu->Node(two)->Text, u"Tw"_s);
    EXPECT_EQ(menu->EditName(two, u"  "_s, u"Two"_s, {}), M::ncEmpty);
    EXPECT_EQ(menu->Node(two)->Text, u"Two"_s);
    // Names are compared without case, and a name in either tree blocks the new one.
    EXPECT_EQ(menu->EditName(two, u"home"_s, u"Two"_s, {}), M::ncTaken);
    EXPECT_EQ(menu->EditName(two, u"OFF"_s, u"Two"_s, {}), M::ncTaken) << "hidden names count";
    EXPECT_EQ(menu->Node(two)->Text, u"Two"_s);

    const int ext = node(u"Link [https://a.example/]"_s);
    // Name and address are trimmed separately and then joined again as "name [address]", the text
    // by which the node is found from here on.
    EXPECT_EQ(menu->EditName(ext, u" Site "_s, u"Link"_s, u" https://b.example/ "_s), M::ncOK);
    EXPECT_EQ(menu->Node(ext)->Text, u"Site [https://b.example/]"_s);
    menu->EditURL(ext, u"Site"_s, u"https://c.example/"_s);
    EXPECT_EQ(menu->Node(ext)->Text, u"Site [https://c.example/]"_s);

    const int off = node(u"Off"_s);
    // This call takes no name to go back to. It refuses the same empty and taken names, looks at
    // the menu's names too, and trims what it accepts.
    EXPECT_EQ(menu->RenameHidden(off, u""_s), M::ncEmpty);
    EXPECT_EQ(menu->RenameHidden(off, u"two"_s), M::ncTaken);
    EXPECT_EQ(menu->RenameHidden(off, u" Away "_s), M::ncOK);
    EXPECT_EQ(menu->Node(off)->Text, u"Away"_s);
}

TEST_F(SiteMenuTest, DropsFollowTheNestingRules)
{
    // Menu: Home, Portal(InPortal), Articles(Article1), Sub(InSub), Other portal, Link.
    // Hidden: Off, HiddenSub(HiddenPage).
    const QString topics =
        Topic(u"home"_s, u"page"_s, u"Home"_s) + Topic(u"portal"_s, u"group"_s, u"Portal"_s) +
        Topic(u"inportal"_s, u"page"_s, u"InPortal"_s, InGroup(u"portal"_s)) +
        Topic(u"arts"_s, u"group"_s, u"Articles"_s, u"<grouptype>article</grouptype>"_s) +
        Topic(u"art1"_s, u"page"_s, u"Article1"_s, InGroup(u"arts"_s)) +
        Topic(u"insub"_s, u"page"_s, u"InSub"_s, InSubmenu(u"Sub"_s)) +
        Topic(u"portal2"_s, u"group"_s, u"Other portal"_s) +
        Topic(u"inportal2"_s, u"page"_s, u"InPortal2"_s, InGroup(u"portal2"_s)) +
        Topic(u"ext"_s, u"external"_s, u"Link"_s, u"<title>x</title>"_s) +
        Topic(u"off"_s, u"page"_s, u"Off"_s, Hidden()) +
        Topic(u"hp"_s, u"page"_s, u"HiddenPage"_s, Hidden() + InSubmenu(u"HiddenSub"_s));
    // One drag: the texts of the dragged node and of the target, the trees they are in, and both
    // trees afterwards. An empty target means a drop on free space.
    struct Case
    {
        QString source, target;
        M::TTree from, to;
        bool accepted;
        QString menuAfter, hiddenAfter;
    };
    const QString menu0 = u"Home,Portal(InPortal),Articles(Article1),Sub(InSub),"
                          "Other portal(InPortal2),Link [x]"_s;
    const QString hidden0 = u"Off,HiddenSub(HiddenPage)"_s;
    // Within the menu, a page dropped on a group becomes its last child, and dropped on a page it
    // goes before that page, also inside a group. A submenu may enter a portal group but not an
    // article group. A group dropped on another group is placed before it, since groups do not
    // nest.
    const Case cases[] = {
        {u"Home"_s, u"Portal"_s, M::mtMenu, M::mtMenu, true,
         u"Portal(InPortal,Home),Articles(Article1),Sub(InSub),Other portal(InPortal2),"
         "Link [x]"_s,
         hidden0},
        {u"InSub"_s, u"Home"_s, M::mtMenu, M::mtMenu, true,
         u"InSub,Home,Portal(InPortal),Articles(Article1),Sub,Other portal(InPortal2),"
         "Link [x]"_s,
         hidden0},
        {u"Other portal"_s, u"Portal"_s, M::mtMenu, M::mtMenu, true,
         u"Home,Other portal(InPortal2),Portal(InPortal),Articles(Article1),Sub(InSub),"
         "Link [x]"_s,
         hidden0},
        {u"Link [x]"_s, u"InPortal"_s, M::mtMenu, M::mtMenu, false, menu0, hidden0},
        {u"Sub"_s, u"InPortal"_s, M::mtMenu, M::mtMenu, false, menu0, hidden0},
        {u"Sub"_s, u"Articles"_s, M::mtMenu, M::mtMenu, false, menu0, hidden0},
        {u"Sub"_s, u"Portal"_s, M::mtMenu, M::mtMenu, true,
         u"Home,Portal(InPortal,Sub(InSub)),Articles(Article1),Other portal(InPortal2),"
         "Link [x]"_s,
         hidden0},
        {u"Portal"_s, u"Article1"_s, M::mtMenu, M::mtMenu, false, menu0, hidden0},
        {u"Portal"_s, u"InPortal"_s, M::mtMenu, M::mtMenu, false, menu0, hidden0},
        {u"Home"_s, u"Article1"_s, M::mtMenu, M::mtMenu, true,
         u"Portal(InPortal),Articles(Home,Article1),Sub(InSub),Other portal(InPortal2),"
         "Link [x]"_s,
         hidden0},
        {u"Home"_s, u"Home"_s, M::mtMenu, M::mtMenu, false, menu0, hidden0},
        // Between the trees: always accepted.
        {u"Off"_s, u"Portal"_s, M::mtHidden, M::mtMenu, true,
         u"Home,Portal(InPortal,Off),Articles(Article1),Sub(InSub),Other portal(InPortal2),"
         "Link [x]"_s,
         u"HiddenSub(HiddenPage)"_s},
        {u"Off"_s, QString(), M::mtHidden, M::mtMenu, true, menu0 + u",Off"_s,
         u"HiddenSub(HiddenPage)"_s},
        {u"Sub"_s, u"Off"_s, M::mtMenu, M::mtHidden, true,
         u"Home,Portal(InPortal),Articles(Article1),Other portal(InPortal2),Link [x]"_s,
         u"InSub,Off,HiddenSub(HiddenPage)"_s},
        {u"Sub"_s, QString(), M::mtMenu, M::mtHidden, true,
         u"Home,Portal(InPortal),Articles(Article1),Other portal(InPortal2),Link [x]"_s,
         hidden0 + u",InSub"_s},
        {u"HiddenSub"_s, u"Portal"_s, M::mtHidden, M::mtMenu, true,
         u"Home,HiddenSub(HiddenPage),Portal(InPortal),Articles(Article1),Sub(InSub),"
         "Other portal(InPortal2),Link [x]"_s,
         u"Off"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(qPrintable(c.source + u" on "_s + c.target));
        // Loaded anew for each case, because an accepted drop changes the trees for whatever
        // follows.
        load(topics);
        ASSERT_EQ(shape(M::mtMenu), menu0);
        ASSERT_EQ(shape(M::mtHidden), hidden0);
        const int s = node(c.source);
        // A drop on free space is passed as -1 and puts the node at the end of the target tree.
        const int t = c.target.isEmpty() ? -1 : node(c.target);
        // The question is asked before the drop and must not change anything itself: a refused
        // case expects both trees exactly as they were loaded.
        EXPECT_EQ(menu->CanDrop(c.from, s, c.to, t), c.accepted);
        if (c.accepted)
            menu->Drop(c.from, s, c.to, t);
        // Moving a submenu to the hidden tree dissolves it, so InSub stands there alone. In the
        // other direction the submenu survives, but it is placed before the portal group and not
        // in it.
        EXPECT_EQ(shape(M::mtMenu), c.menuAfter);
        EXPECT_EQ(shape(M::mtHidden), c.hiddenAfter);
    }
}

TEST_F(SiteMenuTest, ArrowsMovesRemovalsAndSorting)
{
    // The member stands before its group and the group sits in a submenu, so loading has to build
    // Sub, Group and InGroup from topics met in the wrong order.
    load(Topic(u"home"_s, u"page"_s, u"Home"_s) +
         Topic(u"in"_s, u"page"_s, u"InGroup"_s, InGroup(u"grp"_s)) +
         Topic(u"grp"_s, u"group"_s, u"Group"_s, InSubmenu(u"Sub"_s)) +
         Topic(u"ext"_s, u"external"_s, u"Link"_s, u"<title>x</title>"_s) +
         Topic(u"z"_s, u"page"_s, u"Zed"_s, Hidden()) + Topic(u"a"_s, u"page"_s, u"A"_s, Hidden()));
    ASSERT_EQ(shape(M::mtMenu), u"Home,Sub(Group(InGroup)),Link [x]"_s);
    // A container with children is dissolved, and the caption says so. A link has no children and
    // is deleted.
    EXPECT_EQ(menu->RemoveCaption(node(u"Sub"_s)), u"Ungroup "_s);
    EXPECT_EQ(menu->RemoveCaption(node(u"Link [x]"_s)), u"Delete"_s);
    // A page cannot be removed from the menu this way, and the refused call reports false.
    EXPECT_FALSE(menu->CanRemove(node(u"Home"_s)));
    EXPECT_FALSE(menu->Remove(node(u"Home"_s)));

    // The group is the last child of its submenu: its member goes to the end of the top level.
    EXPECT_TRUE(menu->Remove(node(u"Group"_s)));
    EXPECT_EQ(shape(M::mtMenu), u"Home,Sub,Link [x],InGroup"_s);
    EXPECT_EQ(menu->RemoveCaption(node(u"Sub"_s)), u"Delete"_s) << "an empty container";

    // From "Home,Sub,Link [x],InGroup", InGroup moves up past the link and Home moves down past
    // Sub. The two refused calls are for the first and the last node, which have nowhere to go.
    EXPECT_TRUE(menu->MoveUp(node(u"InGroup"_s)));
    EXPECT_FALSE(menu->MoveUp(node(u"Home"_s)));
    EXPECT_TRUE(menu->MoveDown(node(u"Home"_s)));
    EXPECT_FALSE(menu->MoveDown(node(u"Link [x]"_s)));
    EXPECT_EQ(shape(M::mtMenu), u"Sub,Home,InGroup,Link [x]"_s);

    // Hiding and showing give back the node in its new tree, found there by the same text.
    EXPECT_EQ(menu->Hide(node(u"Home"_s)), node(u"Home"_s));
    EXPECT_EQ(menu->Show(node(u"A"_s)), node(u"A"_s));
    EXPECT_EQ(shape(M::mtMenu), u"Sub,InGroup,Link [x],A"_s);
    // Before sorting, the hidden tree is "Zed,Home": A has been shown and Home was added at the
    // end. Sorting therefore has something to change.
    menu->SortHidden();
    EXPECT_EQ(shape(M::mtHidden), u"Home,Zed"_s);
}

TEST_F(SiteMenuTest, OkWritesPlacesNamesAndOrder)
{
    load(Topic(u"home"_s, u"page"_s, u"Home"_s) + Topic(u"deep"_s, u"page"_s, u"Deep"_s) +
         Topic(u"grp"_s, u"group"_s, u"Group"_s) +
         Topic(u"member"_s, u"page"_s, u"Member"_s, InGroup(u"grp"_s)) +
         Topic(u"empty"_s, u"group"_s, u"Empty"_s) +
         Topic(u"ext"_s, u"external"_s, u"Link"_s, u"<title>https://a.example/</title>"_s) +
         Topic(u"gone"_s, u"external"_s, u"Gone"_s, u"<title>https://b.example/</title>"_s) +
         Topic(u"off"_s, u"page"_s, u"Off"_s, Hidden()));
    // Deep into Inner inside Outer; Off shown, Home hidden inside a hidden submenu.
    const int outer = menu->AddSubmenu();
    menu->EditName(outer, u"Outer"_s, u"Menu"_s, {});
    const int inner = menu->AddSubmenu();
    menu->EditName(inner, u"Inner"_s, u"Menu"_s, {});
    // Submenus nest within each other, and the path stored for Deep grows from this.
    menu->Drop(M::mtMenu, inner, M::mtMenu, outer);
    menu->Drop(M::mtMenu, node(u"Deep"_s), M::mtMenu, inner);
    menu->Show(node(u"Off"_s));
    menu->Remove(node(u"Gone [https://b.example/]"_s));
    menu->EditName(node(u"Link [https://a.example/]"_s), u"Renamed"_s, u"Link"_s,
                   u"https://c.example/"_s);
    const int added = menu->AddGroup(false);
    // Kept now, because the node's topic is expected to be gone after OK and could not be found by
    // its name.
    const QString addedUid = menu->Node(added)->TopicUID;
    ASSERT_EQ(shape(M::mtMenu), u"Home,Group(Member),Empty,Renamed [https://c.example/],"
                                "Outer(Inner(Deep)),Off,Group 2"_s);
    // The first argument says whether external links open in a new tab, the second is the display
    // of the submenu indicator; both are read back below.
    menu->ApplyOK(false, 2);

    EXPECT_EQ(order(),
              (QStringList{u"home"_s, u"grp"_s, u"member"_s, u"ext"_s, u"deep"_s, u"off"_s}))
        << "empty groups and the deleted link are gone, pages never";
    EXPECT_EQ(site->GetTopicFromUID(addedUid), nullptr);
    // Each topic stores its own position, which has to match the list again after the removals and
    // moves.
    for (int i = 0; i < site->FTopicList->Count(); ++i)
        EXPECT_EQ(site->FTopicList->Topic(i)->TopicIndex(), i);
    // A submenu leaves no topic behind: its name lives on in the path of the pages inside it,
    // while a real group is stored by uid. Deep has the one and Member the other.
    EXPECT_EQ(topic(u"deep"_s)->TopicGroupName(), u"Outer\r\nInner"_s);
    EXPECT_EQ(topic(u"deep"_s)->ParentTopicUID(), QString());
    EXPECT_EQ(topic(u"member"_s)->ParentTopicUID(), u"grp"_s);
    // The single text of a link node is split again: the name goes to the topic's name and the
    // address to its title.
    EXPECT_EQ(topic(u"ext"_s)->TopicName(), u"Renamed"_s);
    EXPECT_EQ(topic(u"ext"_s)->TopicTitle(), u"https://c.example/"_s);
    EXPECT_FALSE(topic(u"off"_s)->HideMenuButton());
    EXPECT_EQ(site->SubmenuIndicatorDisplay(), 2);
    EXPECT_FALSE(site->OpenExternalLinksInNewTab());

    // Hidden: the inner submenu alone names the place; hidden topics follow the menu's.
    menu->Load(nullptr);
    ASSERT_EQ(shape(M::mtMenu), u"Home,Group(Member),Renamed [https://c.example/],"
                                "Outer(Inner(Deep)),Off"_s);
    // The result is -1 because Outer dissolves and no node is left to select. Just this one level
    // goes: Inner was its child and moves over whole, with Deep in it.
    EXPECT_EQ(menu->Drop(M::mtMenu, node(u"Outer"_s), M::mtHidden, -1), -1);
    menu->Hide(node(u"Home"_s));
    ASSERT_EQ(shape(M::mtHidden), u"Inner(Deep),Home"_s) << "a hidden submenu leaves its children";
    menu->ApplyOK(true, 0);
    // Hidden topics come after those of the menu and keep the order of their own tree, Deep before
    // Home.
    EXPECT_EQ(order(),
              (QStringList{u"grp"_s, u"member"_s, u"ext"_s, u"off"_s, u"deep"_s, u"home"_s}));
    EXPECT_TRUE(topic(u"home"_s)->HideMenuButton());
    EXPECT_TRUE(topic(u"deep"_s)->HideMenuButton());
    // The path is written from the tree as it now stands, so Outer is gone from it, and Home at
    // the top level has none.
    EXPECT_EQ(topic(u"deep"_s)->TopicGroupName(), u"Inner"_s);
    EXPECT_EQ(topic(u"home"_s)->TopicGroupName(), QString());
    EXPECT_TRUE(site->OpenExternalLinksInNewTab());
}

TEST_F(SiteMenuTest, AGroupMetThroughItsMembersStaysOneGroup)
{
    // The member comes first; another group is hidden while its member is shown; a hidden member
    // sits in a shown group.
    load(Topic(u"home"_s, u"page"_s, u"Home"_s) +
         Topic(u"early"_s, u"page"_s, u"Early"_s, InGroup(u"grp"_s)) +
         Topic(u"grp"_s, u"group"_s, u"Group"_s) +
         Topic(u"secret"_s, u"page"_s, u"Secret"_s, Hidden() + InGroup(u"grp"_s)) +
         Topic(u"shown"_s, u"page"_s, u"Shown"_s, InGroup(u"hgrp"_s)) +
         Topic(u"hgrp"_s, u"group"_s, u"Hidden group"_s, Hidden()));
    EXPECT_EQ(shape(M::mtMenu), u"Home,Group(Early),~Hidden group(Shown)"_s);
    EXPECT_EQ(shape(M::mtHidden), u"~Group(Secret),Hidden group"_s);
    // Found by uid, because the text "Group" is in both trees and a search by text would give the
    // menu's node.
    const int standIn = menu->FindNodeByTopicUID(M::mtHidden, u"grp"_s);
    EXPECT_FALSE(menu->CanDrop(M::mtHidden, standIn, M::mtMenu, -1)) << "a stand-in stays";

    menu->ApplyOK(true, 0);
    EXPECT_NE(topic(u"grp"_s), nullptr);
    EXPECT_NE(topic(u"hgrp"_s), nullptr);
    EXPECT_FALSE(topic(u"grp"_s)->HideMenuButton());
    EXPECT_TRUE(topic(u"hgrp"_s)->HideMenuButton());
    EXPECT_TRUE(topic(u"secret"_s)->HideMenuButton());
    EXPECT_EQ(topic(u"secret"_s)->ParentTopicUID(), u"grp"_s);
    EXPECT_EQ(topic(u"shown"_s)->ParentTopicUID(), u"hgrp"_s);
    EXPECT_FALSE(topic(u"shown"_s)->HideMenuButton());

    // Hiding the shown group brings its hidden member back under one node.
    menu->Load(nullptr);
    menu->Hide(node(u"Group"_s));
    EXPECT_EQ(shape(M::mtHidden), u"Hidden group,Group(Early,Secret)"_s);
}

TEST_F(SiteMenuTest, CancelTakesBackEveryMadeTopic)
{
    load(Topic(u"home"_s, u"page"_s, u"Home"_s, {}, {u"Head"_s, u"Two"_s}) +
         Topic(u"grp"_s, u"group"_s, u"Group"_s, u"<grouptype>article</grouptype>"_s) +
         Topic(u"art"_s, u"page"_s, u"Art"_s, InGroup(u"grp"_s)));
    // A real document numbers its topics.
    site->FTopicList->RebuildIndex();
    // Cleared here so that the last check speaks for the edits below and not for the preparation.
    site->SetModified(false);
    const QString before = document();
    const int link = menu->AddExternalLink();
    // A link that was made and then removed is the hard case: the undo must still account for its
    // topic although the node is gone.
    menu->Remove(link);
    menu->AddGroup(true);
    menu->AddGroup(false);
    // From here on the changes concern topics that existed before. They are kept in the model
    // until OK, so dropping the model's state is enough to lose them.
    menu->SetNav(node(u"Group"_s), u"summary"_s, u"prevnext"_s);
    menu->SetNavLabel(node(u"Group"_s), u"See also"_s);
    menu->Hide(node(u"Home"_s));
    menu->LoadBookmarks(node(u"Home"_s));
    menu->SwitchBookmarks(node(u"Home"_s), true);
    // Takes out the topics made since loading. The text comparison after it also covers what the
    // count of topics cannot show, such as a changed value in an old one.
    menu->UndoNewTopics();
    EXPECT_EQ(document(), before);
    EXPECT_EQ(site->FTopicList->Count(), 3);
    EXPECT_FALSE(site->Modified());
}

TEST_F(SiteMenuTest, ArticleNavigationIsWrittenAtOk)
{
    load(Topic(u"home"_s, u"page"_s, u"Home"_s) +
         Topic(u"grp"_s, u"group"_s, u"Group"_s, u"<grouptype>article</grouptype>"_s) +
         Topic(u"art"_s, u"page"_s, u"Art"_s, InGroup(u"grp"_s)) +
         Topic(u"portal"_s, u"group"_s, u"Portal"_s) +
         Topic(u"inp"_s, u"page"_s, u"InP"_s, InGroup(u"portal"_s)));
    const int group = node(u"Group"_s);
    // A group that stores nothing reads as "combo" at the top and "none" at the bottom.
    EXPECT_EQ(menu->NavTop(group), u"combo"_s);
    EXPECT_EQ(menu->NavBottom(group), u"none"_s);
    menu->SetNav(group, u"summary"_s, u"prevnext"_s);
    menu->SetNavLabel(group, u"See also"_s);
    menu->SetNav(node(u"Portal"_s), u"none"_s, u"none"_s);
    // The model answers with the pending value while the topic still has the old one, so readers
    // before OK have to ask the model.
    EXPECT_EQ(menu->NavTop(group), u"summary"_s);
    EXPECT_EQ(topic(u"grp"_s)->ArticleNavTypeTop(), u"combo"_s) << "nothing before OK";
    menu->ApplyOK(true, 0);
    EXPECT_EQ(topic(u"grp"_s)->ArticleNavTypeTop(), u"summary"_s);
    EXPECT_EQ(topic(u"grp"_s)->ArticleNavTypeBottom(), u"prevnext"_s);
    EXPECT_EQ(topic(u"grp"_s)->ArticleNavLabel(), u"See also"_s);
    // The call for the portal group was accepted without complaint, but nothing of it is written.
    EXPECT_EQ(topic(u"portal"_s)->ArticleNavTypeTop(), u"combo"_s) << "only an article group";
    EXPECT_EQ(ArticleNavIndex(u"prevnext"_s), 3);
    // An unknown value gives the same index as "prevnext", so turning an index back into a value
    // does not restore what was stored.
    EXPECT_EQ(ArticleNavIndex(u"other"_s), 3);
    EXPECT_EQ(ArticleNavValue(2), u"summary"_s);
}

TEST_F(SiteMenuTest, ParagraphLinksOfTopLevelPages)
{
    const QString longTitle = u"A title far longer than fifteen"_s;
    // The four paragraphs are the head, a title with a tag, an empty title and one of 31
    // characters: one for each way a caption is found.
    load(Topic(u"home"_s, u"page"_s, u"Home"_s, {},
               {u"Head"_s, u"<b>Intro</b>"_s, QString(), longTitle}) +
         Topic(u"one"_s, u"page"_s, u"One"_s));
    const int home = node(u"Home"_s);
    menu->LoadBookmarks(home);
    // The head is not offered, so row 0 belongs to the second paragraph, "homep1".
    ASSERT_EQ(menu->LinkRows().size(), 3);
    EXPECT_EQ(menu->LinkRows().at(0).Caption, u"Intro"_s);
    EXPECT_EQ(menu->LinkRows().at(0).Description, u"Intro (Bookmark=homep1)"_s);
    // The substitute caption is the page's name and the paragraph's place counted from 1 with the
    // head included: "homep2" is the third paragraph and becomes "Home.3".
    EXPECT_EQ(menu->LinkRows().at(1).Caption, u"Home.3"_s) << "no title";
    EXPECT_EQ(menu->LinkRows().at(1).Description, u"<no title> (Bookmark=homep2)"_s);
    EXPECT_EQ(menu->LinkRows().at(2).Caption, u"Home.4"_s) << "a long title";
    EXPECT_FALSE(menu->LinkRows().at(0).Checked);
    // Showing the rows does not store anything; a line appears once the links are switched on.
    EXPECT_FALSE(menu->HasBookmarkLine(u"home"_s));

    // On: every row ticked and stored "(on)"; a caption equal to the title is stored empty.
    menu->SwitchBookmarks(home, true);
    ASSERT_EQ(menu->Bookmarks().size(), 1);
    // The line is the page's uid and "=", then for each row the paragraph's uid, its state in
    // brackets, the caption and a semicolon. "Intro" equals its title, so nothing follows its
    // state.
    EXPECT_EQ(menu->Bookmarks().at(0), u"home=homep1(on);homep2(on)Home.3;homep3(on)Home.4;"_s);
    // The call returns the cleaned caption: trimmed, and without quotes and backslashes, which
    // leaves two spaces where the backslash stood. The semicolon is still in it here but is stored
    // as a comma, since it ends an entry in the line.
    EXPECT_EQ(menu->EditLinkRow(1, u" Say \"hi\" \\ here; now "_s), u"Say hi  here; now"_s);
    EXPECT_EQ(menu->EditLinkRow(2, u"   "_s), longTitle) << "emptied: the title";
    menu->SetLinkRowChecked(0, false);
    // A row that is off keeps its entry. The last row shows nothing after its state, because its
    // caption is now the title.
    EXPECT_EQ(menu->Bookmarks().at(0),
              u"home=homep1(off);homep2(on)Say hi  here, now;homep3(on);"_s);
    menu->ApplyOK(true, 0);
    TQxTopic *page = topic(u"home"_s);
    // These pointers are used again after the second OK, so the test also relies on the paragraphs
    // staying the same elements.
    const TXMLTags bricks = TQxTopic::Item_ReadBrickVals(page->Item_GetEnabledItems().first());
    EXPECT_FALSE(page->BrickVal_IsInMenu(bricks.at(1), false));
    EXPECT_TRUE(page->BrickVal_IsInMenu(bricks.at(2), false));
    EXPECT_EQ(page->BrickVal_GetMenuName(bricks.at(2)), u"Say hi  here, now"_s);
    EXPECT_TRUE(page->BrickVal_IsInMenu(bricks.at(3), false));

    // Read back: the rows come from the stored line; off drops it and OK clears every flag.
    menu->Load(nullptr);
    EXPECT_TRUE(menu->HasBookmarkLine(u"home"_s));
    menu->LoadBookmarks(home);
    // The caption comes back with the comma, because it is read from the stored line and not from
    // what was typed.
    EXPECT_EQ(menu->LinkRows().at(1).Caption, u"Say hi  here, now"_s);
    EXPECT_TRUE(menu->LinkRows().at(2).Checked);
    // Switching off removes the page's whole line, captions included, and not just the ticks.
    menu->SwitchBookmarks(home, false);
    EXPECT_FALSE(menu->HasBookmarkLine(u"home"_s));
    menu->ApplyOK(true, 0);
    for (const TXMLTag *brick : bricks)
        EXPECT_FALSE(page->BrickVal_IsInMenu(brick, false));
    EXPECT_EQ(page->BrickVal_GetMenuName(bricks.at(2)), u"Say hi  here, now"_s)
        << "an empty text never overwrites a name";

    // A page of one paragraph offers nothing and is still reset.
    const int one = node(u"One"_s);
    menu->LoadBookmarks(one);
    EXPECT_TRUE(menu->LinkRows().isEmpty());
    TQxTopic *single = topic(u"one"_s);
    TXMLTag *head = TQxTopic::Item_ReadBrickVals(single->Item_GetEnabledItems().first()).first();
    // Set by hand behind the model's back: the page has no line, so OK is expected to clear the
    // flag rather than leave it.
    single->BrickVal_SetInMenu(head, true, false);
    menu->ApplyOK(true, 0);
    EXPECT_FALSE(single->BrickVal_IsInMenu(head, false));
}

} // namespace uqxSiteMenu_test
