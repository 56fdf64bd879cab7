// Tests of the site menu editor through its controls: its trees mirror the menu model, a real
// mouse drag moves a topic between them, the panels follow the selected node, and OK, Cancel and
// the topics step's "Edit menu" button reach the site. The model's own rules have tests of their
// own.

#include "editor/dialogs/fqxDialogSiteMenu.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxSiteMenu.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/SiteFixture.h"
#include "support/TopicsStepFixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>

namespace fqxDialogSiteMenu_test {

using namespace Qt::StringLiterals;

// A topic with further "general" values and paragraphs of these titles.
QString Topic(const QString &uid, const QString &type, const QString &general,
              const QStringList &titles = {u"Top"_s})
{
    // Brick uids join "b", the topic's uid and the index, so the three paragraphs of "home" become
    // bhome0, bhome1 and bhome2. The title is substituted last, so a percent sign in it is not
    // taken for a placeholder.
    QString bricks;
    for (int i = 0; i < titles.size(); ++i)
        bricks += u"<brickval uid=\"b%1%2\"><title>%3</title></brickval>"_s.arg(uid).arg(i).arg(
            XmlText(titles[i]));
    // One arg call fills all four places in a single pass, so a "%1" inside general or bricks
    // stays as it is. general goes in as raw markup, so the caller must have escaped any plain
    // text in it.
    return u"<topic uid=\"%1\" type=\"%2\"><general>%3</general><data><items>"
           "<item uid=\"i%1\"><brickvals>%4</brickvals></item></items></data></topic>"_s.arg(
               uid, type, general, bricks);
}

// Only the name is escaped. more is appended after the closing tag as markup, which lets callers
// add sibling elements such as the parent uid or the hidden flag.
QString Named(const QString &name, const QString &more = QString())
{
    return u"<name>%1</name>"_s.arg(XmlText(name)) + more;
}

// Home (three paragraphs), About, the portal group Folder holding Inside, and the hidden Secret.
QString SmallSite(const QString &more = QString())
{
    // The order of these topics is part of the fixture: the tests compare whole lists of nodes and
    // uids against it. Inside is tied to Folder by its parent uid "grp", not by nesting in the
    // XML.
    return Topic(u"home"_s, u"page"_s, Named(u"Home"_s),
                 {u"Top"_s, u"First part"_s, u"Second part"_s}) +
           Topic(u"about"_s, u"page"_s, Named(u"About"_s)) +
           Topic(u"grp"_s, u"group"_s, Named(u"Folder"_s, u"<grouptype>portal</grouptype>"_s)) +
           Topic(u"inside"_s, u"page"_s,
                 Named(u"Inside"_s, u"<parenttopicuid>grp</parenttopicuid>"_s)) +
           Topic(u"secret"_s, u"page"_s,
                 Named(u"Secret"_s, u"<hidemenubutton>1</hidemenubutton>"_s)) +
           more;
}

// Walks the whole tree depth first, including nodes under collapsed parents, and returns the first
// whose text matches exactly, or null when there is none. Names within one tree must therefore be
// unique for a lookup to be clear.
QTreeWidgetItem *ItemOf(QTreeWidget &tree, const QString &text)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

// The texts of the top level, and of the children as "parent/child".
QStringList Shape(QTreeWidget &tree)
{
    QStringList shape;
    // The iterator gives a parent before its children, so the list also checks order. Only the
    // direct parent is put in front: Inside below Folder reads "Folder/Inside".
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        shape << ((*it)->parent() ? (*it)->parent()->text(0) + u'/' : QString()) + (*it)->text(0);
    return shape;
}

// Reads the uids from the site's flat topic list, in which groups and their children are entries
// alike. Comparing it before and after a dialog shows what was really written, whereas Shape shows
// only what the trees display.
QStringList Order(TQxSite &site)
{
    QStringList uids;
    for (int i = 0; i < site.FTopicList->Count(); ++i)
        uids << site.FTopicList->Topic(i)->GetTopicUID();
    return uids;
}

// Holds one site and one dialog built on a topic of that site. The dialog must go before the site,
// and a test that opens twice has to reset the dialog first, because open replaces the site.
class DialogSiteMenuTest : public SiteTest
{
protected:
    // The ASSERT lines leave only this helper, not the test that called it. The default selection
    // is the Home page, which is at the top level and has links to offer.
    void open(const QString &topics = SmallSite(), const QString &select = u"home"_s)
    {
        site = openTopics(topics);
        ASSERT_TRUE(site);
        // The current site is set before the dialog is constructed, so that both refer to the same
        // site from the start.
        main.FCurrentSite = site.get();
        dialog = std::make_unique<TQxDialogSiteMenu>(nullptr, site->GetTopicFromUID(select));
        dialog->show();
        // Waits until the window is really exposed, since the tests read isVisible and item
        // rectangles and send mouse events to positions in it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    void TearDown() override
    {
        // Teardown runs from the user to the used: leftover modal answers, the dialog, the pointer
        // to the site, then the site itself. Clearing the pointer first means that main does not
        // refer to a deleted site.
        ClearModalAnswers();
        dialog.reset();
        main.FCurrentSite = nullptr;
        site.reset();
        SiteTest::TearDown();
    }
    // Clicks the node as a user would.
    void choose(TQxSiteMenuTreeView *tree, const QString &text)
    {
        QTreeWidgetItem *item = ItemOf(*tree, text);
        ASSERT_TRUE(item) << text.toStdString();
        // An item scrolled out of view has a rectangle outside the viewport, where a click would
        // miss it.
        tree->scrollToItem(item);
        // visualItemRect gives viewport coordinates, so the click is sent to the viewport and not
        // to the tree widget.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {},
                          tree->visualItemRect(item).center());
        ASSERT_EQ(tree->currentItem(), item);
    }
    // The context menu asked on the node; true when it opened.
    bool rightClick(TQxSiteMenuTreeView *tree, const QString &text)
    {
        // This helper returns a value, so it cannot use ASSERT, which needs a void function. It
        // records the failure with EXPECT and returns false by hand.
        QTreeWidgetItem *item = ItemOf(*tree, text);
        EXPECT_TRUE(item) << text.toStdString();
        if (!item)
            return false;
        const QPoint at = tree->visualItemRect(item).center();
        // The event carries the same point twice: in viewport coordinates, and in screen
        // coordinates for whatever places a popup.
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, tree->viewport()->mapToGlobal(at));
        // sendEvent delivers at once, so the selection and the menu's visibility can be read on
        // the next lines.
        QApplication::sendEvent(tree->viewport(), &event);
        EXPECT_EQ(tree->currentItem(), item) << "a right click selects the node";
        const bool opened = dialog->popMenuItem->isVisible();
        // The menu is hidden again so that the next call does not find it still open from this
        // one. The actions keep their text and visibility, which the tests read afterwards.
        dialog->popMenuItem->hide();
        return opened;
    }

    // The site is declared before the dialog, so the members' own destruction, which runs in
    // reverse order, also ends the dialog first.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxDialogSiteMenu> dialog;
};

TEST_F(DialogSiteMenuTest, AMouseDragFromTheHiddenTreeOntoAPageMovesTheTopicBeforeIt)
{
    // The offscreen platform ends every drag at once, without its loop; the minimal platform
    // runs Qt's own drag, so the gesture is played there, in a child run of this test.
    if (QGuiApplication::platformName() == u"offscreen"_s) {
        // The running test's own suite and name build the filter, so a renamed test still starts
        // itself. In the child the platform is "minimal", so it skips this branch and does not
        // start another process.
        const ::testing::TestInfo *self = ::testing::UnitTest::GetInstance()->current_test_info();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"QT_QPA_PLATFORM"_s, u"minimal"_s);
        child.setProcessEnvironment(env);
        // With the channels merged, one readAll returns standard output and error together for the
        // failure message.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {u"--gtest_filter="_s + QString::fromLatin1(self->test_suite_name()) + u'.' +
                     QString::fromLatin1(self->name())});
        // The limit is in milliseconds, so the child has two minutes before the test fails.
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromLocal8Bit(child.readAll());
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // An exit code of 0 is not proof enough, because a filter that matches nothing can also
        // end with 0. The summary line shows that exactly one test ran and passed.
        EXPECT_TRUE(output.contains(u"[  PASSED  ] 1 test."_s)) << output.toStdString();
        return;
    }
    open();
    TQxDialogSiteMenu &d = *dialog;
    EXPECT_EQ(Shape(*d.tvHidden), QStringList{u"Secret"_s});
    QTreeWidgetItem *from = ItemOf(*d.tvHidden, u"Secret"_s);
    QTreeWidgetItem *onto = ItemOf(*d.tvMenu, u"About"_s);
    ASSERT_TRUE(from && onto);
    QWidget *source = d.tvHidden->viewport();
    QWidget *target = d.tvMenu->viewport();
    // Each point is in the coordinates of its own tree's viewport, so start may be used only with
    // source and end only with target.
    const QPoint start = d.tvHidden->visualItemRect(from).center();
    const QPoint end = d.tvMenu->visualItemRect(onto).center();

    // The flag is set by the timer's last step, which lets the wait below tell a finished gesture
    // from a drag that never ran.
    bool dropped = false;
    QTest::mousePress(source, Qt::LeftButton, {}, start);
    QTest::mouseMove(source, start + QPoint(3, 0));
    // The drag runs its own loop from the next move on: the rest of the gesture comes from it.
    QTimer::singleShot(50, &d, [&] {
        QTest::mouseMove(source, start + QPoint(40, 0));
        QTest::mouseMove(target, end + QPoint(0, -1));
        QTest::mouseMove(target, end);
        QTest::mouseRelease(target, Qt::LeftButton, {}, end);
        dropped = true;
    });
    // This move exceeds the start distance by 20 pixels and so begins the drag. The call may stay
    // inside the drag's loop until the release, which is why the timer had to be set before it.
    QTest::mouseMove(source, start + QPoint(QApplication::startDragDistance() + 20, 0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dropped; }, 5000)) << "the drag never started";
    // Gives events still queued after the drop a moment to run before the trees are compared.
    QTest::qWait(20);

    // A drop on a node inserts in front of it: Secret released on About lands between Home and
    // About, and does not become a child of About.
    EXPECT_EQ(Shape(*d.tvMenu),
              (QStringList{u"Home"_s, u"Secret"_s, u"About"_s, u"Folder"_s, u"Folder/Inside"_s}));
    EXPECT_TRUE(Shape(*d.tvHidden).isEmpty());
    ASSERT_TRUE(d.tvMenu->currentItem());
    EXPECT_EQ(d.tvMenu->currentItem()->text(0), u"Secret"_s) << "the moved node is selected";

    // Only OK writes it: the topic leaves the hidden ones and takes its place in the list.
    EXPECT_TRUE(site->GetTopicFromUID(u"secret"_s)->HideMenuButton());
    // The dialog was opened with show and not run modally, so its outcome is read from result()
    // after the click.
    d.btnOK->click();
    EXPECT_EQ(d.result(), mrOK);
    EXPECT_FALSE(site->GetTopicFromUID(u"secret"_s)->HideMenuButton());
    EXPECT_EQ(Order(*site),
              (QStringList{u"home"_s, u"secret"_s, u"about"_s, u"grp"_s, u"inside"_s}));
}

TEST_F(DialogSiteMenuTest, TypingInTheNameOfATopLevelPageHidesItsLinksUntilAnotherNodeIsChosen)
{
    open();
    TQxDialogSiteMenu &d = *dialog;
    // The dialog starts on the topic it was given, here the default "home", without any click.
    ASSERT_EQ(d.tvMenu->currentItem(), ItemOf(*d.tvMenu, u"Home"_s));
    EXPECT_TRUE(d.pnlEdit->isVisible());
    EXPECT_TRUE(d.pnlBookmarks->isVisible());
    EXPECT_EQ(d.lblName->text(), u"Change topic menu name :"_s);
    EXPECT_EQ(d.edtName->text(), u"Home"_s);
    EXPECT_EQ(d.lvwBookmarks->rowCount(), 2) << "every paragraph but the first";

    d.edtName->setFocus();
    // Moves the cursor to the end without marking the text, so that the typing appends: "Home"
    // becomes "Home page".
    d.edtName->end(false);
    QTest::keyClicks(d.edtName, u" page"_s);
    EXPECT_FALSE(d.pnlBookmarks->isVisible());
    EXPECT_EQ(d.tvMenu->currentItem()->text(0), u"Home page"_s) << "the tree follows the name";
    // FOldName still has the name from when the node was chosen, although the tree already shows
    // the new one. It becomes "Home page" only when the node is chosen again further down.
    EXPECT_EQ(d.FOldName, u"Home"_s);

    // A page inside a group has no links; the top-level page shows them again.
    choose(d.tvMenu, u"Inside"_s);
    EXPECT_FALSE(d.pnlBookmarks->isVisible());
    choose(d.tvMenu, u"About"_s);
    EXPECT_TRUE(d.pnlBookmarks->isVisible());
    EXPECT_EQ(d.lvwBookmarks->rowCount(), 0) << "a page of one paragraph";
    choose(d.tvMenu, u"Home page"_s);
    EXPECT_TRUE(d.pnlBookmarks->isVisible());
    EXPECT_EQ(d.FOldName, u"Home page"_s);

    // The box of links ticks every row of a page without links yet, and shows the list.
    EXPECT_FALSE(d.lvwBookmarks->isVisible());
    d.chkAddBookmarks->click();
    EXPECT_TRUE(d.lvwBookmarks->isVisible());
    // Home still has its two rows here, so the loop does check something; on About it would pass
    // with no rows at all.
    for (int row = 0; row < d.lvwBookmarks->rowCount(); ++row)
        EXPECT_EQ(d.lvwBookmarks->item(row, 0)->checkState(), Qt::Checked) << row;
    EXPECT_TRUE(d.Menu().HasBookmarkLine(u"home"_s));
}

TEST_F(DialogSiteMenuTest, TheBoxOfNewTabsShowsOnlyWithAnExternalLink)
{
    // The second and third cases differ only in the hidden flag, and both expect the box: a link
    // in the hidden tree counts as much as one in the menu.
    const struct
    {
        const char *what;
        QString more;
        bool shown;
    } cases[] = {
        {"no link", QString(), false},
        {"a link",
         Topic(u"ext"_s, u"external"_s,
               Named(u"Partner"_s, u"<title>https://partner.example</title>"_s)),
         true},
        {"a hidden link",
         Topic(
             u"ext"_s, u"external"_s,
             Named(u"Partner"_s,
                   u"<title>https://partner.example</title><hidemenubutton>1</hidemenubutton>"_s)),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The previous dialog was built on a topic of the previous site, which open is about to
        // replace, so it has to go first.
        dialog.reset();
        open(SmallSite(c.more));
        EXPECT_EQ(dialog->chkOpenExternalLinksInNewTab->isVisible(), c.shown);
        // Image6 adds a link, so from here on the box must show in every case, including the one
        // that began without any.
        dialog->Image6->click();
        EXPECT_TRUE(dialog->chkOpenExternalLinksInNewTab->isVisible()) << "after a new link";
        dialog->btnCancel->click();
    }
}

TEST_F(DialogSiteMenuTest, TheAddButtonsMakeSelectedNodesWithUniqueNamesAndTheirCaptions)
{
    open();
    TQxDialogSiteMenu &d = *dialog;
    // The rows run in order on one dialog and build on each other. The third group is "Group 3"
    // even though a submenu and an article came in between, so the number depends on the names
    // taken and not on the last click.
    const struct
    {
        QToolButton *button;
        QString text;
        QString caption;
        bool article;
    } clicks[] = {
        {d.Image4, u"Group"_s, u"Change group name :"_s, false},
        {d.Image4, u"Group 2"_s, u"Change group name :"_s, false},
        {d.Image3, u"Menu"_s, u"Change submenu name :"_s, false},
        {d.imgAddArticle, u"Article"_s, u"Change article name :"_s, true},
        {d.Image4, u"Group 3"_s, u"Change group name :"_s, false},
    };
    for (const auto &c : clicks) {
        SCOPED_TRACE(c.text.toStdString());
        c.button->click();
        QTreeWidgetItem *current = d.tvMenu->currentItem();
        ASSERT_TRUE(current);
        EXPECT_EQ(current->text(0), c.text);
        // A new node goes to the end of the top level, whichever node was selected before the
        // click.
        EXPECT_EQ(d.tvMenu->indexOfTopLevelItem(current), d.tvMenu->topLevelItemCount() - 1);
        EXPECT_EQ(d.edtName->text(), c.text);
        EXPECT_EQ(d.lblName->text(), c.caption);
        EXPECT_EQ(d.pnlArticle->isVisible(), c.article);
        EXPECT_FALSE(d.pnlBookmarks->isVisible());
    }
    d.Image6->click();
    QTreeWidgetItem *link = d.tvMenu->currentItem();
    ASSERT_TRUE(link);
    // A link's node shows name and address together, as in "Website [address]", while the name
    // edit holds only "Website". Texts of links therefore cannot be compared with the name alone.
    EXPECT_TRUE(link->text(0).startsWith(u"Website ["_s)) << link->text(0).toStdString();
    EXPECT_EQ(d.lblName->text(), u"Change website menu name :"_s);
    EXPECT_EQ(d.edtName->text(), u"Website"_s);
    EXPECT_TRUE(d.edtURL->isVisible());
    EXPECT_EQ(link->text(0), u"Website ["_s + d.edtURL->text() + u']');

    // The address edit rewrites the node's text.
    d.edtURL->selectAll();
    // The old address is selected first, so the typed one replaces it. The name part of the node's
    // text stays unchanged.
    QTest::keyClicks(d.edtURL, u"https://x.example"_s);
    EXPECT_EQ(d.tvMenu->currentItem()->text(0), u"Website [https://x.example]"_s);
}

TEST_F(DialogSiteMenuTest, AnEmptyOrTakenNameShowsTheRedTextAndTheNodeKeepsItsName)
{
    open();
    TQxDialogSiteMenu &d = *dialog;
    choose(d.tvMenu, u"About"_s);
    // Blanks alone count as empty. "home" clashes with Home and "SECRET" with the hidden Secret,
    // so the comparison ignores case and covers both trees.
    const struct
    {
        QString typed;
        QString error;
    } cases[] = {
        {u"   "_s, u"Name cannot be empty"_s},
        {u"home"_s, u"This name already exists in your menu, please enter another one"_s},
        {u"SECRET"_s, u"This name already exists in your menu, please enter another one"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        d.edtName->selectAll();
        // The keys arrive one by one, so the edit passes through "h", "ho" and "hom" before the
        // taken name is complete. The node must then read About again, not the last prefix.
        QTest::keyClicks(d.edtName, c.typed);
        EXPECT_TRUE(d.lblError->isVisible());
        EXPECT_FALSE(d.lblName->isVisible());
        EXPECT_EQ(d.lblError->text(), c.error);
        EXPECT_EQ(d.lblError->palette().color(QPalette::WindowText), QColor(Qt::red));
        EXPECT_EQ(d.tvMenu->currentItem()->text(0), u"About"_s);
    }
    d.edtName->selectAll();
    QTest::keyClicks(d.edtName, u"Contact"_s);
    // An accepted name swaps the two labels back, so the error does not outlast its cause.
    EXPECT_FALSE(d.lblError->isVisible());
    EXPECT_TRUE(d.lblName->isVisible());
    EXPECT_EQ(d.tvMenu->currentItem()->text(0), u"Contact"_s);

    // The hidden tree's "Modify" refuses with a message.
    choose(d.tvHidden, u"Secret"_s);
    // "Contact" is the name About was given a moment ago and has not been saved, so the check must
    // look at the names in the open dialog and not at those in the site.
    for (const QString &answer : {u"home"_s, u"Contact"_s, u" "_s}) {
        // The answer is queued before the command is triggered, because the trigger opens the
        // input dialog that uses it up. The text is captured by value, as it belongs to the loop.
        QueueModalAnswer([answer](QDialog &input) {
            input.findChild<QLineEdit *>(u"edtValue"_s)->setText(answer);
            input.findChild<QPushButton *>(u"btnOK"_s)->click();
        });
        d.tvItemRename->trigger();
    }
    // Comparing the whole list also proves that each refusal gave exactly one message, in this
    // order.
    EXPECT_EQ(main.messages,
              (QStringList{u"This name already exists in your menu, please enter another one"_s,
                           u"This name already exists in your menu, please enter another one"_s,
                           u"Name cannot be empty"_s}));
    EXPECT_EQ(Shape(*d.tvHidden), QStringList{u"Secret"_s});
}

TEST_F(DialogSiteMenuTest, TheContextMenusOpenOnTheirKindsWithUngroupForAContainerWithChildren)
{
    open();
    TQxDialogSiteMenu &d = *dialog;
    // The new group is empty and sits last, which gives the test a container without children
    // beside Folder, which has one.
    d.Image4->click(); // an empty group "Group"

    EXPECT_FALSE(rightClick(d.tvMenu, u"About"_s)) << "a page has nothing to delete";
    ASSERT_TRUE(rightClick(d.tvMenu, u"Group"_s));
    EXPECT_FALSE(d.tvItemRename->isVisible());
    EXPECT_EQ(d.tvItemRemove->text(), u"Delete"_s);
    ASSERT_TRUE(rightClick(d.tvMenu, u"Folder"_s));
    // The space at the end of "Ungroup " belongs to the expected text.
    EXPECT_EQ(d.tvItemRemove->text(), u"Ungroup "_s);
    EXPECT_TRUE(d.tvItemRemove->isVisible());

    // The menu's command acts on the tree it opened on: the children take the group's place.
    d.tvItemRemove->trigger();
    // Inside moves to the top level at Folder's old place, third in the list, and so stays ahead
    // of the empty Group.
    EXPECT_EQ(Shape(*d.tvMenu), (QStringList{u"Home"_s, u"About"_s, u"Inside"_s, u"Group"_s}));

    // The hidden tree offers the opposite pair of commands: a topic there can be renamed but not
    // removed.
    ASSERT_TRUE(rightClick(d.tvHidden, u"Secret"_s));
    EXPECT_TRUE(d.tvItemRename->isVisible());
    EXPECT_FALSE(d.tvItemRemove->isVisible());
}

TEST_F(DialogSiteMenuTest, OKThroughItsButtonWritesTheMenuAndCancelAfterAGroupLeavesNoTopic)
{
    // The site is set up by hand instead of through open, because here the dialog has to be
    // created by OpenDialogSiteMenu itself.
    site = openTopics(SmallSite());
    ASSERT_TRUE(site);
    main.FCurrentSite = site.get();
    const TQxEditorHookScope hooks;
    InstallEditorDialogs();

    // Cancel after "Add group" and "Add website URL": the topics they made go again.
    const QStringList before = Order(*site);
    int seen = 0;
    // The lambda runs while OpenDialogSiteMenu is executing, so it can safely capture the test's
    // locals by reference. The cast to a reference throws if some other dialog is shown.
    QueueModalAnswer([&](QDialog &shown) {
        auto &d = dynamic_cast<TQxDialogSiteMenu &>(shown);
        EXPECT_EQ(d.windowTitle(), u"Website Menu Configuration"_s);
        EXPECT_GE(d.minimumWidth(), 1024);
        EXPECT_GE(d.minimumHeight(), 800);
        d.Image4->click();
        d.Image6->click();
        // Counted while the dialog is still open: five topics at the start, and seven after one
        // group and one link.
        seen = site->FTopicList->Count();
        d.btnCancel->click();
    });
    EXPECT_FALSE(OpenDialogSiteMenu({nullptr, site->GetTopicFromUID(u"about"_s)}).IsOK());
    EXPECT_EQ(seen, before.size() + 2) << "groups and links are made at once";
    EXPECT_EQ(Order(*site), before);

    // OK: About moved down past the group, Home hidden with the arrow.
    QueueModalAnswer([&](QDialog &shown) {
        auto &d = dynamic_cast<TQxDialogSiteMenu &>(shown);
        EXPECT_EQ(d.tvMenu->currentItem()->text(0), u"About"_s) << "the topic asked for";
        // One step down takes About past Folder together with its child, not in between Folder and
        // Inside.
        d.imgMoveDown->click();
        EXPECT_EQ(d.tvMenu->currentItem()->text(0), u"About"_s);
        d.tvMenu->setCurrentItem(ItemOf(*d.tvMenu, u"Home"_s));
        // This button hides the selected node. Home is placed after Secret, at the end of the
        // hidden tree.
        d.PngBitBtn2->click();
        EXPECT_EQ(Shape(*d.tvHidden), (QStringList{u"Secret"_s, u"Home"_s}));
        d.btnOK->click();
    });
    EXPECT_TRUE(OpenDialogSiteMenu({nullptr, site->GetTopicFromUID(u"about"_s)}).IsOK());
    // The menu's topics are written first, each group followed by its children, and the hidden
    // ones after them: grp, inside, about, then secret and home.
    EXPECT_EQ(Order(*site),
              (QStringList{u"grp"_s, u"inside"_s, u"about"_s, u"secret"_s, u"home"_s}));
    EXPECT_TRUE(site->GetTopicFromUID(u"home"_s)->HideMenuButton());
}

// The topics step's "Edit menu" button opens the installed dialog on the build site.
class EditMenuButtonTest : public EditorDialogsPageTest
{};

TEST_F(EditMenuButtonTest, TheEditMenuButtonOpensTheSiteMenuEditor)
{
    const QStringList before = Order(site());
    // With fewer than two topics the move down could not change the order, and the last check
    // would fail for the wrong reason.
    ASSERT_GE(before.size(), 2);
    bool opened = false;
    QueueModalAnswer([&](QDialog &shown) {
        auto *d = dynamic_cast<TQxDialogSiteMenu *>(&shown);
        // A failed ASSERT in here leaves only the lambda. opened then stays false, so the check
        // after the click fails too.
        ASSERT_TRUE(d);
        opened = true;
        ASSERT_TRUE(d->tvMenu->topLevelItemCount() > 0);
        d->tvMenu->setCurrentItem(d->tvMenu->topLevelItem(0));
        d->imgMoveDown->click();
        d->btnOK->click();
    });
    frame->sbtEditMenu->click();
    EXPECT_TRUE(opened);
    // The test asks only for some change of order, as the topics come from the shared fixture and
    // their exact sequence is no concern of this test.
    EXPECT_NE(Order(site()), before) << "the first menu entry moved down";
}

} // namespace fqxDialogSiteMenu_test
