/*
 * Checks the table of theme elements and the tree built from it. Static lookups translate between
 * an element's id, index, name and selector, and CanMoveElement decides which element may be
 * dropped where. The fixture opens a theme with the default layout, binds a recording preview and
 * fills a tree model. From there the tests follow the data both ways: the "Layout" section becomes
 * tree nodes, node handles go to the preview as scripts and come back as text, and a changed tree
 * is written back to the section.
 */
#include "theme/uqxTheme.h"

#include "SharedUni/sNKIniFiles.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QStandardItemModel>

namespace uqxThemeElements_test {

namespace {

// The labels of a node's children, in order.
QStringList ChildLabels(const QStandardItem *node)
{
    QStringList labels;
    for (int i = 0; i < node->rowCount(); ++i)
        labels.append(node->child(i)->text());
    return labels;
}

// The first node, depth first, whose row is the element's.
QStandardItem *NodeOf(QStandardItem *node, const QString &elmid)
{
    // The id has to be one the table knows. An unknown id has index 0, which is also what a node
    // without this role yields, so it could match the wrong node.
    if (node->data(TQxTheme::ElementIndexRole).toInt() == TQxTheme::GetElementIdx(elmid))
        return node;
    // A node is tested before its children and siblings go in row order, so of several nodes for
    // one element the topmost in the first branch is returned.
    for (int i = 0; i < node->rowCount(); ++i) {
        if (QStandardItem *found = NodeOf(node->child(i), elmid))
            return found;
    }
    return nullptr;
}

// Counts all nodes below this one but not the node itself: two children, one of them with three of
// its own, give 2 + 3 = 5.
int Descendants(const QStandardItem *node)
{
    int count = node->rowCount();
    for (int i = 0; i < node->rowCount(); ++i)
        count += Descendants(node->child(i));
    return count;
}

// Keeps a filled tree beside the theme. The base class must be set up first, then the theme
// opened, and only then can the view be bound and the tree filled from the layout.
class ThemeElementsTest : public ThemeTest
{
protected:
    void SetUp() override
    {
        ThemeTest::SetUp();
        OpenTheme({{QStringLiteral("html.ini"), kDefaultLayoutIni}});
        theme->BindView(&preview);
        theme->FillElementList(&tree);
        // node() begins at the first root, so a fatal failure here keeps the test body from
        // running on an empty tree.
        ASSERT_EQ(tree.rowCount(), 1);
    }
    // The model owns the node that is returned; don't hold the pointer across another
    // FillElementList.
    QStandardItem *node(const QString &elmid) { return NodeOf(tree.item(0), elmid); }

    QStandardItemModel tree;
};

} // namespace

TEST(ThemeElements, TableAccessors)
{
    struct Case
    {
        const char *id;
        int idx;
    };
    // Ids are looked up in both directions, with two special results: an unknown id gives 0, while
    // an empty id gives 2, although row 5 has an empty id as well.
    const Case idxCases[] = {
        {"slider", 72}, {"BUTTONS", 4},       {"QXPS-CST1", 145},  {"", 2},         {"nothing", 0},
        {"site", 1},    {"footersmall", 279}, {"QXPS-PANEL", 127}, {"SIDEBAR", 226}};
    for (const Case &c : idxCases)
        EXPECT_EQ(TQxTheme::GetElementIdx(QString::fromLatin1(c.id)), c.idx) << c.id;

    EXPECT_EQ(TQxTheme::GetElementID(4), "BUTTONS");
    // Row 5 is a state of the row above it. It has no id of its own, and the leading blanks of its
    // name, checked below, set its depth in the tree.
    EXPECT_EQ(TQxTheme::GetElementID(5), "");
    EXPECT_EQ(TQxTheme::GetElementID(72), "slider");
    EXPECT_EQ(TQxTheme::GetElementName(5), "    hovered");
    EXPECT_EQ(TQxTheme::GetElementSelector(286), "#footersmall a:active");
    EXPECT_EQ(TQxTheme::GetElementSelector(135), ".qx-para.qxps-panel a:active");
    EXPECT_EQ(TQxTheme::GetElementSelector(132), ".qx-para.qxps-panel a:not(.btn)");
    EXPECT_EQ(TQxTheme::GetElementSelector(150), ".qx-para.qxps-cst1 a");
    EXPECT_EQ(TQxTheme::GetElementOptions(21), "noEdit alPictureFrame");
    // Valid indexes run from 1 to 286. The values just outside and a negative one must give empty
    // texts, not read beyond the table.
    for (int outside : {0, -1, 287}) {
        EXPECT_EQ(TQxTheme::GetElementSelector(outside), "");
        EXPECT_EQ(TQxTheme::GetElementName(outside), "");
        EXPECT_EQ(TQxTheme::GetElementID(outside), "");
        EXPECT_FALSE(TQxTheme::IsTitleElement(outside));
    }
    for (int title : {43, 87, 128, 137, 262})
        EXPECT_TRUE(TQxTheme::IsTitleElement(title)) << title;
    EXPECT_FALSE(TQxTheme::IsTitleElement(82));

    QStringList frames;
    TQxTheme::GetFrameList(frames, true);
    // The order counts as well as the content, and the list opens with an empty entry.
    EXPECT_EQ(frames, QStringList({"", "simple1", "simple2", "drop-shadow", "thin-border",
                                   "wide-border", "polaroid", "rounded"}));
}

TEST(ThemeElements, CanMoveElement)
{
    struct Case
    {
        const char *src;
        const char *dst;
        bool allowed;
        int nam;
    };
    // A target that holds elements takes the search box as a child, while a target that is itself
    // such an element, like the logo, gets it placed in front. Whole bars and page regions don't
    // move at all.
    const Case cases[] = {
        {"searchbox", "toolbar1_l", true, TQxTheme::AttachAddChild},
        {"searchbox", "logo", true, TQxTheme::AttachInsertBefore},
        {"searchbox", "pagehead", false, 0},
        {"slider", "pagecontent", true, TQxTheme::AttachAddChild},
        {"slider", "topic", true, TQxTheme::AttachInsertBefore},
        {"slider", "toolbar1_l", false, 0},
        {"toolbar1_l", "toolbar2", false, 0},
        {"pagehead", "pagefoot", false, 0},
        {"site", "page", false, 0},
    };
    for (const Case &c : cases) {
        // 99 is no attach mode, so it shows whether the call wrote to `nam`; a refused move must
        // leave it alone.
        quint8 nam = 99;
        EXPECT_EQ(TQxTheme::CanMoveElement(TQxTheme::GetElementIdx(c.src),
                                           TQxTheme::GetElementIdx(c.dst), nam),
                  c.allowed)
            << c.src << " onto " << c.dst;
        EXPECT_EQ(nam, c.allowed ? c.nam : 99) << c.src << " onto " << c.dst;
    }
    quint8 nam = 99;
    // An index outside the table is refused on either side: 287 as the target, 0 as the source.
    EXPECT_FALSE(TQxTheme::CanMoveElement(236, 287, nam));
    EXPECT_FALSE(TQxTheme::CanMoveElement(0, 240, nam));
    EXPECT_EQ(nam, 99);
}

TEST_F(ThemeElementsTest, DefaultTree)
{
    QStandardItem *site = tree.item(0);
    EXPECT_EQ(site->text(), "Site");
    EXPECT_EQ(ChildLabels(site), QStringList({"General", "Page"}));
    // Pins the size of the whole branch, so a row that is added, lost or nested elsewhere shows up
    // without listing every label.
    EXPECT_EQ(Descendants(site->child(0)), 59);
    EXPECT_EQ(ChildLabels(node("pagehead")), QStringList({"Tool bar 1", "Tool bar 2"}));
    EXPECT_EQ(ChildLabels(node("toolbar2")), QStringList({"Left", "Right"}));
    EXPECT_EQ(ChildLabels(node("toolbar2_l")), QStringList({"Menu", "Language selector"}));
    EXPECT_EQ(ChildLabels(node("toolbar2_r")),
              QStringList({"Shopcart button", "Customer account button", "Search box"}));
    // Sub-element rows nest by the depth of their labels.
    EXPECT_EQ(ChildLabels(node("searchbox")), QStringList({"Input field"}));
    EXPECT_EQ(ChildLabels(node("searchbox")->child(0)),
              QStringList({"Input field (focused)", "Input field (placeholder)"}));
    EXPECT_EQ(ChildLabels(NodeOf(site, "QXPS-CST1")), QStringList({"Title", "Text", "Link"}));
    EXPECT_EQ(NodeOf(site, "QXPS-CST1")->text(), "Custom 1");
    EXPECT_EQ(node("logo")->data(TQxTheme::ElementImageRole).toInt(), 6);
    // A bar side that holds elements starts expanded, a single element such as the logo does not.
    EXPECT_TRUE(node("toolbar2_l")->data(TQxTheme::ElementExpandedRole).toBool());
    EXPECT_FALSE(node("logo")->data(TQxTheme::ElementExpandedRole).toBool());

    // An unknown id of "Layout" is skipped with its children; filling again replaces the tree.
    theme->FHtmlIni->WriteString("Layout", "toolbar1_l", "logo|gadget");
    theme->FHtmlIni->WriteString("Layout", "gadget", "searchbox");
    // Nodes fetched before this call must be taken as gone, so the checks below look them up again
    // through node().
    theme->FillElementList(&tree);
    ASSERT_EQ(tree.rowCount(), 1);
    EXPECT_EQ(ChildLabels(node("toolbar1_l")), QStringList({"Logo/Brand"}));
}

TEST_F(ThemeElementsTest, AddLiveSelAndHandles)
{
    theme->AddLiveSel(&tree);
    // The script ties the page element to its tree node by the node's handle, so the expected text
    // has to be built from the handle of this very tree.
    const QString logo = QStringLiteral("$(\"#logo\").addClass( \"lve-thm-editable\" )"
                                        ".data(\"thm-node\",\"%1\");")
                             .arg(node("logo")->data(TQxTheme::ElementHandleRole).toInt());
    EXPECT_TRUE(preview.scripts.contains(logo));
    // States such as hovered, and placeholders, are no elements a user could click in the page,
    // and an empty selector selects nothing, so no script may be sent for them. The as_const keeps
    // the loop from detaching the list.
    for (const QString &script : std::as_const(preview.scripts)) {
        EXPECT_FALSE(script.contains("hover")) << qPrintable(script);
        EXPECT_FALSE(script.contains("carousel-caption")) << qPrintable(script);
        EXPECT_FALSE(script.contains("placeholder")) << qPrintable(script);
        EXPECT_FALSE(script.startsWith("$(\"\")")) << qPrintable(script);
    }
    const QString handle = QString::number(node("logo")->data(TQxTheme::ElementHandleRole).toInt());
    // The way back: the handle arrives from the page as text and must lead to the same node.
    EXPECT_EQ(TQxTheme::FindElementNode(&tree, handle), node("logo"));
    // The text must be a whole number that belongs to a node; "12abc" is not read as 12.
    for (const char *bad : {"0", "-1", "999999", "", "12abc", "logo"})
        EXPECT_EQ(TQxTheme::FindElementNode(&tree, QString::fromLatin1(bad)), nullptr) << bad;
}

TEST_F(ThemeElementsTest, MoveSearchBoxStoresLayout)
{
    QStandardItem *from = node("toolbar2_r");
    // Row 2 is the search box, after the cart and login buttons. takeRow hands the items to the
    // caller, and appendRow gives them to their new parent, so nothing is copied or freed.
    QList<QStandardItem *> moved = from->takeRow(2);
    node("toolbar1_l")->appendRow(moved);
    // Opening the theme may already have marked the site, so only the increase is tested.
    const int siteMarksBefore = site.siteMarked;
    // The call is told neither source nor target: it derives the layout from the tree as it now
    // stands, so the rows have to be moved first.
    theme->MoveElement(&tree);

    const QStringList keys = theme->FHtmlIni->ReadSection("Layout");
    EXPECT_EQ(theme->FHtmlIni->ReadString("Layout", "toolbar1_l", ""), "logo|searchbox");
    EXPECT_EQ(theme->FHtmlIni->ReadString("Layout", "toolbar2_r", ""), "button-cart|button-login");
    // The section is written in tree order, each parent before its children, and only containers
    // get a key, not elements such as the logo.
    EXPECT_EQ(keys, QStringList({"site", "page", "pagehead", "toolbar1", "toolbar1_l", "toolbar1_r",
                                 "toolbar2", "toolbar2_l", "toolbar2_r", "pagecontent", "pagefoot",
                                 "toolbar3"}));
    EXPECT_TRUE(theme->FModified);
    EXPECT_GT(site.siteMarked, siteMarksBefore);
    EXPECT_EQ(preview.reloads, 1);
}

} // namespace uqxThemeElements_test
