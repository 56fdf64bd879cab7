/*
 * Drives the theme tree together with the topics step and the loaded design page. An element gets
 * selected through the tree, a call on the frame or a message from the page, and style edits then
 * go both into the theme and into a live style sheet of the page. Dragging nodes rewrites the
 * theme's layout and the tree is brought in line with it. SetUp waits for the page because much of
 * this runs as script inside it. Refilling the tree hands out new nodes and handles, so tests look
 * nodes up again after a refresh or a move.
 */
#include "editor/theme/fqxThemeTree.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "model/uqxSite.h"
#include "theme/uqxTheme.h"

#include "support/MessageAnswers.h"
#include "support/TopicsStepFixture.h"

#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace fqxThemeTree_test {

using namespace Qt::StringLiterals;

// The topics step on the theme editor of the build site, its design page loaded.
class ThemeTreeTest : public TopicsStepTest
{
protected:
    // Brings up the step and waits in two stages, first for the frame's own signal and then for
    // the page to stop loading, because live() needs a document that answers scripts.
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        // The spy is set up before the step is entered, so a signal sent during go() is not
        // missed.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(1);
        ASSERT_TRUE(completed(done));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !frame->PreviewPage()->isLoading(); }, 10000));
        tree = frame->FThemeTree;
        // An empty tree would make node() return null in the tests, so the fixture stops here with
        // a clear failure.
        ASSERT_GT(tree->FModel->rowCount(), 0);
    }
    // Runs also after a failed ASSERT, so an answer queued for a message box that never came up is
    // not left for a later test.
    void TearDown() override
    {
        ClearModalAnswers();
        TopicsStepTest::TearDown();
    }

    TQxTheme &theme() { return *site().FNewTheme; }
    static int element(const QString &id) { return TQxTheme::GetElementIdx(id); }
    // Searches the tree depth first for the element's table index and returns null when no node
    // carries it. The result is good only until the tree is filled again.
    QStandardItem *node(const QString &id)
    {
        const int idx = element(id);
        QStandardItem *found = nullptr;
        // Held in a std::function so that the lambda can call itself. Once a node is found, both
        // loops stop.
        std::function<void(QStandardItem *)> walk = [&](QStandardItem *at) {
            if (!found && at->data(TQxTheme::ElementIndexRole).toInt() == idx)
                found = at;
            for (int i = 0; i < at->rowCount() && !found; ++i)
                walk(at->child(i));
        };
        for (int i = 0; i < tree->FModel->rowCount(); ++i)
            walk(tree->FModel->item(i));
        return found;
    }
    // The full editor with the element selected.
    void edit(const QString &id)
    {
        frame->SetThemeEditMode(false, false);
        frame->SetThmCurrSelector(id);
        // Makes sure that the selection arrived, since SetSelectedElementStyle acts on the
        // selected element and would otherwise change another one.
        ASSERT_EQ(tree->SelectedElement(), element(id));
    }
    // What the design page's live style edits hold for the selector's property.
    QString live(const QString &selector, const QString &prop)
    {
        // Reads the rule straight from the edit style sheet, not the computed style, so only live
        // edits count. A missing sheet, rule or property gives an empty string. Selector and
        // property are encoded as script strings, so quotes in them cannot break the script.
        return run(u"(function(){var e=document.getElementById('zanvo-themeedit');"
                   u"if(!e||!e.sheet)return '';for(const r of e.sheet.cssRules)"
                   u"if(r.selectorText==="_s +
                   EncodeJSONString(selector) + u")return r.style.getPropertyValue("_s +
                   EncodeJSONString(prop) + u");return '';})()"_s)
            .toString();
    }
    // One line of the stored layout: the ids of a toolbar half in order, joined by a bar. A
    // missing key reads as empty.
    QString layout(const QString &key)
    {
        return theme().FHtmlIni->ReadString(u"Layout"_s, key, QString());
    }

    TQxThemeTree *tree = nullptr;
};

// Follows a style edit to both of its destinations and checks the cases where theme and page are
// meant to differ.
TEST_F(ThemeTreeTest, TheStylePathWritesTheThemeAndThePage)
{
    edit(u"menu"_s);
    const QString sel = frame->GetSelectedElementSelector();
    ASSERT_EQ(sel, u"#mainmenu"_s);

    // Blanks delete the property, in the theme and in the page.
    frame->SetSelectedElementStyle(u"color"_s, u"#ff0000"_s);
    // The default "-" is returned when the property is not stored, which tells a deleted property
    // from one stored as empty.
    EXPECT_EQ(theme().GetStyle(sel, u"color"_s, u"-"_s), u"#ff0000"_s);
    // The browser reports colours in its own notation, so #ff0000 comes back as rgb(255, 0, 0).
    EXPECT_EQ(live(sel, u"color"_s), u"rgb(255, 0, 0)"_s);
    frame->SetSelectedElementStyle(u"color"_s, u"   "_s);
    EXPECT_EQ(theme().GetStyle(sel, u"color"_s, u"-"_s), u"-"_s);
    EXPECT_EQ(live(sel, u"color"_s), QString());

    // A plain colour first takes the page's background shorthand away; the theme keeps it.
    frame->SetSelectedElementStyle(u"background"_s, u"#00ff00"_s);
    frame->SetSelectedElementStyle(u"background-color"_s, u"#0000ff"_s);
    // The earlier background shorthand no longer counts in the page, while the last check of this
    // block finds it still stored in the theme.
    EXPECT_EQ(live(sel, u"background-image"_s), u"none"_s);
    EXPECT_EQ(live(sel, u"background-color"_s), u"rgb(0, 0, 255)"_s);
    EXPECT_EQ(theme().GetStyle(sel, u"background"_s, u"-"_s), u"#00ff00"_s);

    // A right-to-left language: stored as typed, mirrored in the page only.
    site().FML_IsRTL = true;
    frame->SetSelectedElementStyle(u"margin-left"_s, u"12px"_s);
    // The language is switched back at once, so the mirroring applies to this single edit and the
    // checks run in the normal direction.
    site().FML_IsRTL = false;
    EXPECT_EQ(theme().GetStyle(sel, u"margin-left"_s, u"-"_s), u"12px"_s);
    EXPECT_EQ(theme().GetStyle(sel, u"margin-right"_s, u"-"_s), u"-"_s);
    // With 12px typed for the left margin the theme holds margin-left, while the page gets
    // margin-right and no margin-left.
    EXPECT_EQ(live(sel, u"margin-right"_s), u"12px"_s);
    EXPECT_EQ(live(sel, u"margin-left"_s), QString());
}

TEST_F(ThemeTreeTest, AValueThatCouldLeaveItsDeclarationIsRefusedWithAMessage)
{
    edit(u"menu"_s);
    const QString sel = frame->GetSelectedElementSelector();
    frame->SetSelectedElementStyle(u"color"_s, u"#123456"_s);
    // Taken after one valid edit, so the comparison below also shows that a refused value does not
    // disturb what was stored before.
    const QStringList before = theme().FCssIni->GetStrings();
    // The first and third values contain a closing brace and would end the rule they are written
    // into. The second keeps the rule intact but carries a script address, so checking for braces
    // alone would not do.
    const struct
    {
        const char *prop, *value;
    } cases[] = {{"color", "red;}</style><script>"},
                 {"background", "url(javascript:x)"},
                 {"margin-left", "1px} body{display:none"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        QStringList texts;
        // The answer has to be prepared before the edit, because the message box is modal and the
        // call does not return until it is closed.
        AnswerMessageBox(QMessageBox::Ok, &texts);
        frame->SetSelectedElementStyle(QString::fromLatin1(c.prop), QString::fromLatin1(c.value));
        // Exactly one message is expected per refusal. It is an ASSERT because the next line reads
        // the first text.
        ASSERT_EQ(texts.size(), 1);
        EXPECT_TRUE(texts.first().contains(QString::fromLatin1(c.prop)))
            << texts.first().toStdString();
        EXPECT_EQ(theme().FCssIni->GetStrings(), before);
    }
    // The page still has the valid colour: hex 12, 34 and 56 are 18, 52 and 86.
    EXPECT_EQ(live(sel, u"color"_s), u"rgb(18, 52, 86)"_s);
    EXPECT_EQ(live(sel, u"background-image"_s), QString());
}

// Drags the node onto the target through the view's own drag handling, with the data the view
// itself makes for the node; whether the drag over was accepted.
bool Drag(TQxThemeTree &tree, QStandardItem *dragged, QStandardItem *target)
{
    tree.SelectNode(dragged);
    // The target has to be inside the viewport, since its rectangle supplies the point where the
    // drag events land.
    tree.tvElements->scrollTo(target->index());
    const QPoint at = tree.tvElements->visualRect(target->index()).center();
    // The model hands over a new object that the caller owns. The events store just the pointer,
    // so the data has to outlive all three of them.
    std::unique_ptr<QMimeData> data(tree.FModel->mimeData({dragged->index()}));
    QWidget *viewport = tree.tvElements->viewport();
    // The view expects the same sequence as in a real drag: enter, move, drop.
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    // The answer is taken from the move event, before the drop can change the tree.
    const bool accepted = move.isAccepted();
    // Sent even when the move was refused, so the forbidden cases also show that a drop on its own
    // changes nothing.
    QDropEvent drop(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);
    return accepted;
}

// The ids of the direct children in tree order. Joined with a bar they can be compared with a line
// of the stored layout.
QStringList ChildIds(QStandardItem *node)
{
    QStringList ids;
    for (int i = 0; i < node->rowCount(); ++i)
        ids << TQxTheme::GetElementID(node->child(i)->data(TQxTheme::ElementIndexRole).toInt());
    return ids;
}

TEST_F(ThemeTreeTest, DraggedLayoutElementsMoveByTheLayoutRules)
{
    // The last two fields name the layout line that changes and its expected contents. They are
    // null in the forbidden rows, which leave the loop before reading them.
    const struct
    {
        const char *dragged, *target;
        bool allowed;
        const char *changedKey, *changedLine;
    } cases[] = {
        // A widget onto a toolbar half: its last child.
        {"menu", "toolbar1_r", true, "toolbar1_r", "sharebox|menu"},
        // A widget onto a widget: before it, in its half.
        {"menu", "searchbox", true, "toolbar2_r", "button-cart|button-login|menu|searchbox"},
        // A toolbar onto a widget, and a widget onto itself.
        {"toolbar1", "logo", false, nullptr, nullptr},
        {"logo", "logo", false, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.dragged + std::string(" onto ") + c.target);
        // Each row starts from the default layout, because the one before may have moved the menu.
        // The tree is filled again before the nodes are looked up, as older node pointers would no
        // longer fit.
        UseDefaultLayout(theme());
        frame->RefreshThemeTree();
        frame->SetThemeEditMode(false, false);
        const QStringList before = theme().FHtmlIni->GetStrings();
        QStandardItem *dragged = node(QString::fromLatin1(c.dragged));
        QStandardItem *target = node(QString::fromLatin1(c.target));
        ASSERT_TRUE(dragged && target);
        // Used again only when the move was refused and the tree stayed as it was. After an
        // allowed move the node is looked up afresh.
        QStandardItem *oldParent = dragged->parent();
        const QStringList oldSiblings = ChildIds(oldParent);

        EXPECT_EQ(Drag(*tree, dragged, target), c.allowed);
        if (!c.allowed) {
            EXPECT_EQ(theme().FHtmlIni->GetStrings(), before);
            EXPECT_EQ(ChildIds(oldParent), oldSiblings);
            continue;
        }
        EXPECT_EQ(layout(QString::fromLatin1(c.changedKey)), QString::fromLatin1(c.changedLine));
        // Holds after both allowed moves, so the menu was moved and not copied into a second
        // place.
        EXPECT_EQ(layout(u"toolbar2_l"_s), u"langselect"_s);
        // The tree shows what the layout says, and the moved node stays selected.
        QStandardItem *moved = node(QString::fromLatin1(c.dragged));
        ASSERT_NE(moved, nullptr);
        // Compares the tree with the same expected line as the stored layout, so neither can
        // change without the other.
        EXPECT_EQ(ChildIds(moved->parent()).join(u'|'), QString::fromLatin1(c.changedLine));
        EXPECT_EQ(tree->SelectedElement(), element(QString::fromLatin1(c.dragged)));
        EXPECT_TRUE(theme().FModified);
    }
}

// The mode depends on which control calls the handler, and a call without a sender keeps the
// current mode and only applies it again.
TEST_F(ThemeTreeTest, TheEditModeButtonsToggleAndTheSenderlessCallAppliesTheModeAgain)
{
    // The variables are named after what a click does, which runs crosswise to the member names:
    // btnThemeEditMode opens the quick panels and btnThemeSmartMode the full editor.
    QToolButton *smart = tree->btnThemeEditMode;
    QToolButton *css = tree->btnThemeSmartMode;
    // The theme entry opens the quick panels.
    ASSERT_EQ(frame->pgcEditor->currentWidget(), frame->tabEditThemeQuick);
    // The Tag property mirrors the mode: 1 while the quick panels are open, 0 in the full editor.
    ASSERT_EQ(smart->property("Tag").toInt(), 1);
    // Each row starts in the mode the row before left behind, so the order matters. The senderless
    // rows repeat the mode just set, and the one with another control as sender leaves the quick
    // panels for the full editor.
    const struct
    {
        const char *what;
        std::function<void()> act;
        bool quick, refilled;
    } rows[] = {
        {"CSS Editor", [&] { css->click(); }, false, true},
        {"no sender, full editor", [&] { frame->btnThemeEditModeClick(); }, false, false},
        {"Smart Edit", [&] { smart->click(); }, true, false},
        {"no sender, quick panels", [&] { frame->btnThemeEditModeClick(); }, true, false},
        {"another control", [&] { frame->btnThemeEditModeClick(frame->btnThemeUndo); }, false,
         false},
        {"Smart Edit again", [&] { smart->click(); }, true, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        // The frame counts its element fills, so comparing before and after shows whether the
        // action filled the style pages again.
        const int fills = frame->FElementFills;
        // The quick panels show the theme's choice again when they are reloaded.
        const bool icon = theme().GetDropMenuStyle() == u"icon"_s;
        // Changed in the theme behind the control's back, so the radio button can agree only if
        // the quick panels were really reloaded.
        theme().SetDropMenuStyle(icon ? u"text"_s : u"icon"_s);
        row.act();
        EXPECT_EQ(frame->pgcEditor->currentWidget(),
                  row.quick ? frame->tabEditThemeQuick : frame->tabEditTheme);
        EXPECT_EQ(smart->property("Tag").toInt(), row.quick ? 1 : 0);
        EXPECT_EQ(frame->FElementFills > fills, row.refilled);
        if (row.quick) {
            // The style was flipped above, so the button must show the opposite of what was read
            // before the action.
            EXPECT_EQ(frame->rbtDropMenuAsIcon->isChecked(), !icon);
        }
    }
}

TEST_F(ThemeTreeTest, UndoAsksAndOnYesOnlyGoesBackToTheSavedTheme)
{
    edit(u"menu"_s);
    const QString sel = frame->GetSelectedElementSelector();
    frame->SetSelectedElementStyle(u"color"_s, u"#ff0000"_s);
    // Both answers have to keep the edit and the selection, so a test for No alone in the handler
    // would fail on Cancel.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Cancel}) {
        QStringList texts;
        AnswerMessageBox(answer, &texts);
        frame->btnThemeUndo->click();
        ASSERT_EQ(texts.size(), 1);
        EXPECT_EQ(theme().GetStyle(sel, u"color"_s, u"-"_s), u"#ff0000"_s);
        EXPECT_EQ(tree->SelectedElement(), element(u"menu"_s));
    }
    AnswerMessageBox(QMessageBox::Yes);
    frame->btnThemeUndo->click();
    // The colour was never saved, so going back to the saved theme removes it and the default "-"
    // is returned.
    EXPECT_EQ(theme().GetStyle(sel, u"color"_s, u"-"_s), u"-"_s);
    EXPECT_FALSE(theme().FModified);
    // The tree was built again from the saved theme, on its first node.
    EXPECT_EQ(tree->SelectedNode(), tree->FirstNode());
}

// The page can select an element by its id or by the handle its node was given, and a handle is
// accepted only if it names a node of the present tree.
TEST_F(ThemeTreeTest, ThePageSelectsElementsByIdAndByTheNodesItWasHanded)
{
    // "selthemeelmnt=" from the quick panels shows the full editor on the element.
    ASSERT_EQ(frame->pgcEditor->currentWidget(), frame->tabEditThemeQuick);
    // The message travels from the page to the editor asynchronously, so the test waits for the
    // selection instead of checking it at once.
    run(u"appmsg('selthemeelmnt=menu,1,2')"_s);
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return tree->SelectedElement() == element(u"menu"_s); }, 5000));
    EXPECT_EQ(frame->pgcEditor->currentWidget(), frame->tabEditTheme);

    // The page's elements carry the handles of their nodes once the page loaded.
    const QString handle = run(u"String($('#logo').data('thm-node'))"_s).toString();
    // Comparing with the node's own handle first makes sure that the message below really names
    // the logo.
    ASSERT_EQ(handle, node(u"logo"_s)->data(TQxTheme::ElementHandleRole).toString());
    run(u"appmsg('select_thmnode:"_s + handle + u"')"_s);
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return tree->SelectedElement() == element(u"logo"_s); }, 5000));

    // A handle that names no node is ignored, also one that is a row number of the element
    // table: fills hand out fresh handles, so the slider's row number names no node now.
    frame->RefreshThemeTree();
    frame->RefreshThemeTree();
    frame->SetThemeEditMode(false, false);
    const int before = tree->SelectedElement();
    // A number beyond the handles in use, zero, and a valid row number of the element table. The
    // last one would select the slider if a handle were taken for a table row.
    for (const QString &forged : {u"999999"_s, u"0"_s, QString::number(element(u"slider"_s))}) {
        // Confirms the precondition that no current node has this handle, without which an
        // unchanged selection would prove nothing.
        ASSERT_EQ(TQxTheme::FindElementNode(tree->FModel, forged), nullptr);
        frame->DoSelectThmNode(forged);
        EXPECT_EQ(tree->SelectedElement(), before) << forged.toStdString();
    }
    // The same request once more through the page, since the call above went to the frame
    // directly.
    run(u"appmsg('select_thmnode:999999')"_s);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->SelectedElement(), before);
}

TEST_F(ThemeTreeTest, NodesAreBoldWhileTheThemeStylesTheirElement)
{
    edit(u"footersmall"_s);
    const QModelIndex index = node(u"footersmall"_s)->index();
    // Runs the drawing hook on an option taken from the view and looks only at the font, so
    // nothing has to be painted.
    const auto bold = [&] {
        QStyleOptionViewItem option;
        option.initFrom(tree->tvElements);
        frame->tvElementsAdvancedCustomDrawItem(option, index);
        return option.font.bold();
    };
    // The theme may already style the small footer, which would make the node bold from the start.
    // Deleting each stored property gives a known beginning.
    for (const QString &prop : theme().FCssIni->ReadSection(u"#footersmall"_s))
        frame->SetSelectedElementStyle(prop, QString());
    EXPECT_FALSE(bold());
    frame->SetSelectedElementStyle(u"color"_s, u"#ff0000"_s);
    EXPECT_TRUE(bold());
    // Removing the last property has to take the bold face away again, so the state is worked out
    // on each drawing and not just switched on.
    frame->SetSelectedElementStyle(u"color"_s, QString());
    EXPECT_FALSE(bold());
}

TEST_F(ThemeTreeTest, ALanguageChangeKeepsTheThemeEditorAndRefillsItsPages)
{
    // A change of language needs a second one to change to.
    ASSERT_GT(form->cbxLangs->count(), 1);
    for (bool quick : {false, true}) {
        SCOPED_TRACE(quick ? "quick panels" : "full editor");
        edit(u"menu"_s);
        // The element is selected first and the mode changed afterwards, because edit() opens the
        // full editor.
        if (quick)
            tree->btnThemeEditMode->click();
        const int fills = frame->FElementFills;
        const bool icon = theme().GetDropMenuStyle() == u"icon"_s;
        theme().SetDropMenuStyle(icon ? u"text"_s : u"icon"_s);
        // Picks an index that differs from the current one: 1 when the first language is active,
        // otherwise 0.
        form->cbxLangs->setCurrentIndex(form->cbxLangs->currentIndex() == 0 ? 1 : 0);
        // Calls the handler directly, so the test does not rest on how the list is connected to
        // it.
        form->cbxLangsChange();
        QCoreApplication::processEvents();
        EXPECT_EQ(frame->pgcEditor->currentWidget(),
                  quick ? frame->tabEditThemeQuick : frame->tabEditTheme);
        EXPECT_EQ(tree->SelectedElement(), element(u"menu"_s));
        // The modes leave different traces: the quick panels show the flipped menu style, while
        // the full editor counts at least one more fill.
        if (quick) {
            EXPECT_EQ(frame->rbtDropMenuAsIcon->isChecked(), !icon);
        } else {
            EXPECT_GT(frame->FElementFills, fills);
        }
    }
}

// The tree is there as soon as the site is open, before the step was ever shown.
TEST_F(TopicsStepTest, TheThemeTreeIsFilledOnceASiteIsOpen)
{
    // Uses the base fixture, because the SetUp of ThemeTreeTest would already have gone to the
    // step. Pending events are handled first, so a fill that was queued gets its turn.
    QCoreApplication::processEvents();
    ASSERT_GT(frame->FThemeTree->FModel->rowCount(), 0);
    EXPECT_EQ(TQxTheme::GetElementID(frame->FThemeTree->SelectedElement()), u"site"_s);
}

TEST_F(ThemeTreeTest, AClickOnANodeFillsThePagesOfItsElement)
{
    frame->SetThemeEditMode(false, false);
    // Two elements in turn, so the second click has to replace a selection and not merely confirm
    // the one already there.
    for (const QString &id : {u"menu"_s, u"slider"_s}) {
        SCOPED_TRACE(id.toStdString());
        QStandardItem *clicked = node(id);
        ASSERT_NE(clicked, nullptr);
        tree->tvElements->scrollTo(clicked->index());
        const int fills = frame->FElementFills;
        // Item views receive their mouse events in the viewport, and the node's rectangle is given
        // in viewport coordinates, so the click is sent there.
        QTest::mouseClick(tree->tvElements->viewport(), Qt::LeftButton, {},
                          tree->tvElements->visualRect(clicked->index()).center());
        EXPECT_EQ(tree->SelectedElement(), element(id));
        EXPECT_GT(frame->FElementFills, fills);
        // Here the pages must really be on screen, unlike in the tests that ask about visibility
        // relative to a parent.
        EXPECT_TRUE(frame->FThemePages->pgcStyle->isVisible());
    }
}

} // namespace fqxThemeTree_test
