/*
 * Checks a set of Qt widget helpers against real widgets: swapping tree rows, sizing buttons,
 * enabling or disabling control sub-trees, storing window placement in an ini file, filling a tree
 * from parsed XML, moving a progress bar and validating a number field. Each test builds its
 * widgets, calls the helper and reads the outcome back through Qt's own getters. Widgets are never
 * shown, but Qt still requires an application object to exist before any of them is constructed.
 */
#include "SharedUni/widgets/sNKControls.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKWinCompat.h"
#include "SharedUni/sNKXML.h"
#include "support/ZanvoTest.h"

#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace sNKControls_test {

namespace {

// A list of field rows as the form-field editor shows them: caption, type, an icon role and
// item data.
class ExchangeItemsTest : public ::testing::Test
{
protected:
    // Rows 1 and 2 are made deliberately different: row 1 carries a check state and row 2 is
    // disabled. Swapping these two therefore reveals any property left behind.
    void SetUp() override
    {
        list.setColumnCount(2);
        list.setSelectionMode(QAbstractItemView::SingleSelection);
        for (int i = 0; i < 4; ++i) {
            auto *item = new QTreeWidgetItem(
                &list, {QStringLiteral("field%1").arg(i), QStringLiteral("type%1").arg(i)});
            item->setData(0, Qt::UserRole, i);
            // A role other than the usual ones, in the second column, so a swap that copied only
            // text or only column 0 would be caught.
            item->setData(1, Qt::UserRole + 5, QStringLiteral("extra%1").arg(i));
            item->setToolTip(0, QStringLiteral("tip%1").arg(i));
        }
        list.topLevelItem(1)->setCheckState(0, Qt::Checked);
        list.topLevelItem(2)->setFlags(list.topLevelItem(2)->flags() & ~Qt::ItemIsEnabled);
    }

    QString caption(int index) const { return list.topLevelItem(index)->text(0); }
    // Gives -1 both when nothing is selected and when several rows are, so a match with a real
    // index also proves that the selection is single.
    int selectedIndex() const
    {
        const QList<QTreeWidgetItem *> selected = list.selectedItems();
        return selected.size() == 1 ? list.indexOfTopLevelItem(selected.first()) : -1;
    }

    QTreeWidget list;
};

} // namespace

TEST_F(ExchangeItemsTest, KeepSelection_SelectedItemStaysSelectedAtItsNewPlace)
{
    list.setCurrentItem(list.topLevelItem(1));
    ListViewExchangeItems(&list, 1, 2, true);
    EXPECT_EQ(caption(1), "field2");
    EXPECT_EQ(caption(2), "field1");
    EXPECT_EQ(selectedIndex(), 2);
    EXPECT_EQ(list.currentItem(), list.topLevelItem(2));

    // The selected row is now the second index argument instead of the first, so repeating the
    // call covers the other direction as well as undoing the swap.
    ListViewExchangeItems(&list, 1, 2, true);
    EXPECT_EQ(caption(1), "field1");
    EXPECT_EQ(selectedIndex(), 1);
}

// Row 1 stays selected and current although its content is now that of field0; the selection
// belongs to the position here, not to the content.
TEST_F(ExchangeItemsTest, WithoutKeepSelection_SelectionStaysAtItsIndex)
{
    list.setCurrentItem(list.topLevelItem(1));
    ListViewExchangeItems(&list, 0, 1, false);
    EXPECT_EQ(caption(0), "field1");
    EXPECT_EQ(selectedIndex(), 1);
    EXPECT_EQ(list.currentItem(), list.topLevelItem(1));
}

TEST_F(ExchangeItemsTest, SwapsEveryColumnRoleCheckStateAndFlags)
{
    // Both flag sets are taken before the swap, because afterwards each row should report the
    // other's.
    const Qt::ItemFlags flags1 = list.topLevelItem(1)->flags();
    const Qt::ItemFlags flags2 = list.topLevelItem(2)->flags();
    int changes = 0;
    QObject::connect(list.model(), &QAbstractItemModel::dataChanged, &list, [&] { ++changes; });
    ListViewExchangeItems(&list, 2, 1, false);

    QTreeWidgetItem *moved = list.topLevelItem(2);
    EXPECT_EQ(moved->text(1), "type1");
    EXPECT_EQ(moved->data(0, Qt::UserRole), QVariant(1));
    EXPECT_EQ(moved->data(1, Qt::UserRole + 5), QVariant("extra1"));
    EXPECT_EQ(moved->toolTip(0), "tip1");
    EXPECT_EQ(moved->checkState(0), Qt::Checked);
    EXPECT_EQ(moved->flags(), flags1);
    QTreeWidgetItem *other = list.topLevelItem(1);
    EXPECT_EQ(other->text(0), "field2");
    // field2 never had a check state, so row 1 must lose the one it had. An Unchecked value would
    // not do, since the view would then draw a box.
    EXPECT_FALSE(other->data(0, Qt::CheckStateRole).isValid());
    EXPECT_EQ(other->flags(), flags2);
    // The view is told, so it shows the new content.
    EXPECT_GE(changes, 2);
    EXPECT_EQ(list.model()->index(2, 0).data(), QVariant("field1"));
    EXPECT_TRUE(list.updatesEnabled());
}

// With four rows, index 4 is the first one past the end. The null list has no result to inspect;
// that call passes by returning normally.
TEST_F(ExchangeItemsTest, OutOfRangeIndices_ChangeNothing)
{
    ListViewExchangeItems(&list, 1, 4, true);
    ListViewExchangeItems(&list, -1, 0, true);
    ListViewExchangeItems(nullptr, 0, 1, true);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(caption(i), QStringLiteral("field%1").arg(i));
}

TEST(AutoSizeButtons, WidthIsCaptionPlusTheScaledBox)
{
    QCheckBox checkBox(QStringLiteral("Show the shop cart on every page"));
    QRadioButton radio(QStringLiteral("Left"));
    AutoSizeCheckBox(&checkBox);
    AutoSizeRadioButton(&radio);
    // The casts give both list entries one common type; without them the element type of the
    // braced list could not be deduced.
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(&checkBox), static_cast<QAbstractButton *>(&radio)}) {
        SCOPED_TRACE(button->text().toStdString());
        // The box allowance is 20 pixels at 96 dpi and grows with the resolution: at 144 dpi it is
        // 20 * 144 / 96 = 30.
        const int expected = QFontMetrics(button->font()).horizontalAdvance(button->text()) +
                             MulDiv(20, button->logicalDpiX(), 96);
        EXPECT_EQ(button->width(), expected);
        EXPECT_EQ(button->minimumWidth(), expected);
    }
}

namespace {

// A page with a group box whose own check box drives the controls inside it.
struct TGroupPage
{
    QWidget page;
    QGroupBox *group = new QGroupBox(&page);
    QCheckBox *chkUse = new QCheckBox(group);
    QLineEdit *edtName = new QLineEdit(group);
    QSpinBox *spnCount = new QSpinBox(group);
    QWidget *panel = new QWidget(group);
    QPushButton *btnInner = new QPushButton(panel);
    QPushButton *btnOutside = new QPushButton(&page);
};

} // namespace

TEST(EnableControls, GroupBoxWithItsCheckBoxExcluded_DisablesTheRest)
{
    TGroupPage p;
    // The group has to be excluded along with its check box: disabling a parent widget in Qt
    // disables everything inside it, including chkUse.
    EnableControls(p.group, {p.group, p.chkUse}, false, true);
    EXPECT_TRUE(p.group->isEnabled());
    EXPECT_TRUE(p.chkUse->isEnabled());
    EXPECT_FALSE(p.edtName->isEnabled());
    EXPECT_FALSE(p.spnCount->isEnabled());
    EXPECT_FALSE(p.panel->isEnabled());
    EXPECT_FALSE(p.btnInner->isEnabled());
    EXPECT_TRUE(p.btnOutside->isEnabled());

    EnableControls(p.group, {p.group, p.chkUse}, true, true);
    for (QWidget *w : std::initializer_list<QWidget *>{p.edtName, p.spnCount, p.panel, p.btnInner})
        EXPECT_TRUE(w->isEnabled());
}

TEST(EnableControls, WithoutVisitAll_AnExcludedChildKeepsItsSubTree)
{
    TGroupPage p;
    // With the last argument false, the walk stops at the excluded group, so nothing below it is
    // touched. The same call with true, further down, spares the group alone and disables
    // btnInner.
    EnableControls(&p.page, {p.group}, false, false);
    EXPECT_FALSE(p.page.isEnabled());
    // Disabled in its own right, not only through the disabled page.
    p.page.setEnabled(true);
    EXPECT_FALSE(p.btnOutside->isEnabled());
    EXPECT_TRUE(p.group->isEnabled());
    EXPECT_TRUE(p.btnInner->isEnabled());
    EXPECT_TRUE(p.edtName->isEnabled());

    EnableControls(&p.page, {p.group}, false, true);
    p.page.setEnabled(true);
    EXPECT_TRUE(p.group->isEnabled());
    EXPECT_FALSE(p.btnInner->isEnabled());
}

TEST(EnableControls, ExcludedCompositeControl_KeepsItsInternalsUsable)
{
    TGroupPage p;
    // A spin box holds an internal line edit as a child widget. Even when all levels are visited,
    // the walk must not enter an excluded spin box, or it would look enabled but refuse typing.
    EnableControls(p.group, {p.spnCount}, false, true);
    EXPECT_FALSE(p.group->isEnabled());
    p.group->setEnabled(true);
    EXPECT_TRUE(p.spnCount->isEnabled());
    const QList<QWidget *> internals = p.spnCount->findChildren<QWidget *>();
    // Without this guard the loop below would pass on an empty list.
    ASSERT_FALSE(internals.isEmpty());
    for (QWidget *inner : internals)
        EXPECT_TRUE(inner->isEnabled()) << inner->metaObject()->className();
}

TEST(EnableControls, ScrollArea_ReachesItsContent)
{
    QScrollArea area;
    auto *content = new QWidget;
    auto *edit = new QLineEdit(content);
    // The area takes ownership of the content and reparents it to its viewport, so the edit sits
    // several levels below the area.
    area.setWidget(content);
    EnableControls(&area, {&area}, false, true);
    EXPECT_TRUE(area.isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    EXPECT_TRUE(area.verticalScrollBar()->isEnabled());
}

namespace {

class FormPlacementWidgetTest : public TempHomeTest
{
protected:
    QString iniPath() const { return filePath(QStringLiteral("Zanvo.ini")); }
};

} // namespace

TEST_F(FormPlacementWidgetTest, SaveAndLoad_RoundTripTheNormalRectangleAndState)
{
    TIniFile ini(iniPath());
    {
        // The inner scope destroys the first form, so what the second one shows can only come from
        // the ini file.
        QDialog form;
        form.setGeometry(40, 50, 320, 240);
        // Maximising comes after the geometry is set; the saved numbers must still be the normal
        // rectangle, 320 by 240, and not the maximised size.
        form.setWindowState(Qt::WindowMaximized);
        SaveFormPlacement(&form, &ini, "dlgLinkList");
    }
    EXPECT_EQ(ini.ReadInteger("dlgLinkList", "FormLeft", 0), 40);
    EXPECT_EQ(ini.ReadInteger("dlgLinkList", "FormTop", 0), 50);
    EXPECT_EQ(ini.ReadInteger("dlgLinkList", "FormWidth", 0), 320);
    EXPECT_EQ(ini.ReadInteger("dlgLinkList", "FormHeight", 0), 240);
    EXPECT_EQ(ini.ReadString("dlgLinkList", "FormState", ""), "wsMaximized");

    QDialog form;
    form.setGeometry(0, 0, 100, 100);
    LoadFormPlacement(&form, &ini, "dlgLinkList");
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.normalGeometry(), QRect(40, 50, 320, 240));

    // Only the state changes, and the form is still maximised from the previous load, so loading
    // must actively clear that state and bring back the stored rectangle.
    ini.WriteString("dlgLinkList", "FormState", "wsNormal");
    LoadFormPlacement(&form, &ini, "dlgLinkList");
    EXPECT_FALSE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.geometry(), QRect(40, 50, 320, 240));
}

TEST_F(FormPlacementWidgetTest, NoSavedPlacement_KeepsBoundsAndMaximises)
{
    TIniFile ini(iniPath());
    QDialog form;
    form.setGeometry(30, 40, 500, 400);
    LoadFormPlacement(&form, &ini, "dlgNew");
    EXPECT_TRUE(form.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(form.normalGeometry(), QRect(30, 40, 500, 400));
}

TEST(XMLTreeView, ShowsEveryElementWithItsIdInDocumentOrder)
{
    TXMLParser doc;
    ASSERT_TRUE(doc.Parse(QStringLiteral("<site><topics><topic ID=\"t1\"/><topic ID=\"t2\">"
                                         "<item/></topic></topics></site>")));
    QTreeWidget tree;
    // An item left from earlier content, which must be gone once the tree is built.
    tree.addTopLevelItem(new QTreeWidgetItem({QStringLiteral("stale")}));
    BuildTreeView(&doc, &tree);

    QStringList shown;
    for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
        // Elements without an ID show a trailing space after the tag name; the underscore makes it
        // visible in the expected list.
        shown << QString((*it)->text(0)).replace(u' ', u'_');
        EXPECT_TRUE((*it)->isExpanded() || (*it)->childCount() == 0);
    }
    EXPECT_EQ(shown, (QStringList{"site_", "topics_", "topic_t1", "topic_t2", "item_"}));
    // Path site, topics, second topic. Each item's user data is compared as the address of its
    // parsed element, so it is meaningful only while the document lives.
    const QTreeWidgetItem *second = tree.topLevelItem(0)->child(0)->child(1);
    EXPECT_EQ(second->data(0, Qt::UserRole).value<quintptr>(),
              quintptr(doc.FindTag("site.topics")->Children.at(1)));
}

TEST(ProgressBar, PositionIsKeptWithinTheRange)
{
    QProgressBar bar;
    bar.setRange(0, 10);
    SetProgressPosition(&bar, 4);
    EXPECT_EQ(bar.value(), 4);
    SetProgressPosition(&bar, 10);
    EXPECT_EQ(bar.value(), 10); // the maximum leaves the bar full
    // Moving back to 3 first makes the clamp observable: QProgressBar itself ignores values
    // outside its range, so a plain setValue(25) would leave 3.
    SetProgressPosition(&bar, 3);
    SetProgressPosition(&bar, 25);
    EXPECT_EQ(bar.value(), 10);
    SetProgressPosition(&bar, -5);
    EXPECT_EQ(bar.value(), 0);
}

TEST(ProgressBar, StepMovesOneFurtherAndStopsFull)
{
    QProgressBar bar;
    // Four steps on this range go 0, 1, 2 and then stay at 2.
    bar.setRange(0, 2);
    StepProgressBar(&bar); // a fresh bar has no value yet; the first step shows the start
    EXPECT_EQ(bar.value(), 0);
    StepProgressBar(&bar);
    StepProgressBar(&bar);
    StepProgressBar(&bar);
    EXPECT_EQ(bar.value(), 2);
}

// Makes the locale the user's while it lives.
class ScopedDefaultLocale
{
public:
    explicit ScopedDefaultLocale(const QLocale &locale) { QLocale::setDefault(locale); }
    ~ScopedDefaultLocale() { QLocale::setDefault(m_saved); }
    ScopedDefaultLocale(const ScopedDefaultLocale &) = delete;
    ScopedDefaultLocale &operator=(const ScopedDefaultLocale &) = delete;

private:
    // A default-constructed QLocale copies the current default, and members initialise before the
    // constructor body runs, so this holds the previous locale when setDefault is called.
    QLocale m_saved;
};

TEST(ValidateFloatEdit, ADotCountsAsTheLocaleSeparatorAndValidTextStaysAsTyped)
{
    // Empty or unparsable text becomes the fallback exactly as passed in, hence "0,0" even for
    // English. In German both "1.5" and "1,5" are accepted and left unchanged, while "1.5.3" is
    // rejected.
    struct Case
    {
        QLocale::Language language;
        QString typed, shown;
    } cases[] = {
        {QLocale::German, "1.5", "1.5"},   {QLocale::German, "1,5", "1,5"},
        {QLocale::German, "", "0,0"},      {QLocale::German, "abc", "0,0"},
        {QLocale::German, "1.5.3", "0,0"}, {QLocale::English, "2.25", "2.25"},
        {QLocale::English, "-3", "-3"},    {QLocale::English, "x1", "0,0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QLocale::languageToString(c.language).toStdString() + " " +
                     c.typed.toStdString());
        // Must be in place before the helper is called; it is undone at the end of each pass, so
        // cases do not affect one another.
        const ScopedDefaultLocale locale{QLocale(c.language)};
        QLineEdit edit(c.typed);
        ValidateFloatEdit(&edit, QStringLiteral("0,0"));
        EXPECT_EQ(edit.text(), c.shown);
    }
}

} // namespace sNKControls_test
