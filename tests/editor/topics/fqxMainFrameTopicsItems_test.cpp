/*
 * Drives the topic and item commands of the main frame (delete, empty, ungroup, move, duplicate)
 * through their click handlers, then checks the site's topic list, the selected entry, the shown
 * topic and the modified flag. The group dialog is replaced by a hook that records its arguments
 * and answers from fixture fields, while message boxes and input dialogs are answered from a
 * queue. An answer therefore has to be set or queued before the click that opens the dialog.
 * Table-driven tests mostly run their rows against one site, so a later row starts from what the
 * earlier ones left behind. The last test needs no frame: it runs a generated script in node
 * against a stubbed page.
 */
#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxTopicListView.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/HostileValues.h"
#include "support/NodeScript.h"
#include "support/TopicsStepFixture.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QToolButton>

#include <optional>

namespace fqxMainFrameTopicsItems_test {

using namespace Qt::StringLiterals;

// The frame without its design view: every box and dialog is answered by the test.
class ItemsTest : public TopicsStepTest
{
protected:
    TQxEditorHookScope hooks;

    void SetUp() override
    {
        // The base fixture is set up first, then the hook is installed. The hook captures this
        // fixture and reads groupAction and delTopicChoice at call time, so a test can change the
        // answer between clicks without installing it again.
        TopicsStepTest::SetUp();
        EditorHooks().DialogDeleteTopicGroup = [this](const TQxDialogDeleteTopicGroupArgs &args) {
            dialogs << args;
            TQxDialogDeleteTopicGroupResult result;
            // With no groupAction the result goes back as constructed, which the tests use as
            // Cancel. Otherwise it is OK with the given action number.
            if (groupAction) {
                result.ModalResult = mrOK;
                result.GroupAction = *groupAction;
                result.rbtDelTopic = delTopicChoice;
            }
            return result;
        };
    }
    void TearDown() override
    {
        // Queued answers may capture the fixture or locals of a test, so leftovers are dropped
        // before the base fixture is torn down and cannot answer a dialog of a later test.
        ClearModalAnswers();
        TopicsStepTest::TearDown();
    }
    // Shows the topic as a choice in the topic list would.
    void show(const QString &uid)
    {
        // The list is refilled first because earlier steps may have removed, moved or renamed
        // topics, and the index looked up next has to match the current entries.
        frame->ResetTopicList();
        frame->cbxTopicList->setCurrentIndex(
            TopicListIndexOf(frame->cbxTopicList, TQxPageRef(topic(uid))));
        // The handler is called directly, so showing the topic does not depend on a signal from
        // the index change.
        frame->lbxTopicListClick();
        // A fatal assertion inside a helper leaves the helper but not the calling test, so a test
        // goes on after a failed show().
        ASSERT_EQ(shown(), topic(uid));
    }
    // The uid of the selected entry of the topic list; empty for none.
    QString selectedEntry()
    {
        // The index may be -1 when nothing is selected. An entry without a topic gives a null
        // pointer here, which becomes the empty string.
        const int index = frame->cbxTopicList->currentIndex();
        TQxTopic *t = TopicListEntryPage(frame->cbxTopicList, index).Topic();
        return t ? t->GetTopicUID() : QString();
    }
    QStringList topicUids()
    {
        QStringList uids;
        for (TQxTopic *t : site().FTopicList->Topics())
            uids << t->GetTopicUID();
        // The uids come in list order, so comparing two results checks positions as well as
        // presence.
        return uids;
    }
    // Answers the next message box with the button, keeping its text.
    void answerBox(QMessageBox::StandardButton button)
    {
        // The answer runs when the dialog opens, not here, hence button is captured by value. The
        // cast to a reference throws if another kind of dialog appears, and the box must offer the
        // requested button, since QMessageBox::button returns null for one it lacks.
        QueueModalAnswer([this, button](QDialog &dialog) {
            auto &box = dynamic_cast<QMessageBox &>(dialog);
            boxes << box.text();
            box.button(button)->click();
        });
    }
    TXMLTag *item(const QString &topicUid, int index)
    {
        // The index counts the items as they are now, so it names a different item after a
        // deletion or a move. It must be within the list, as at() does not accept anything else.
        return topic(topicUid)->Item_GetAllItems().at(index);
    }
    // Requires an item with at least one paragraph.
    TXMLTag *firstBrick(TXMLTag *anItem) { return TQxTopic::Item_ReadBrickVals(anItem).at(0); }
    QString itemTitle(TXMLTag *anItem) { return firstBrick(anItem)->ReadString(u"title"_s); }

    QList<TQxDialogDeleteTopicGroupArgs> dialogs;
    // Empty stands for a cancelled dialog, which differs from action 0, a real choice that
    // ungroups or empties depending on the topic.
    std::optional<int> groupAction;
    bool delTopicChoice = false;
    QStringList boxes;
};

// Rows run in order on one site and their deletions add up: "photos" is gone before the "shop"
// rows, and "shop" survives its No row so that the Yes row can delete it. Swapping rows would
// change the expected neighbours.
TEST_F(ItemsTest, DeletingTheCurrentTopicAsksByItsKindAndShowsTheNextEntry)
{
    // One download product makes the catalogue warn before the question.
    item(u"shop"_s, 1)->WriteString(u"shopinfo.ptype"_s, u"file"_s);
    // The warning precedes the usual question in the same box, separated by a blank line. The No
    // row compares through the question itself, the Yes row just this prefix.
    const QString oneFile = _("This catalog contains a file to download, deleting it means that "
                              "your customers will no longer be able to download this file from "
                              "your website thereafter.") +
                            u"\n\n"_s;
    // Button goes through the real toolbar button, None calls the handler with a null sender. The
    // two differ for topics outside groups: the album without a sender is deleted with no question
    // at all.
    enum Sender { None, Button };
    const struct
    {
        const char *what;
        QString shown;
        Sender sender;
        std::optional<int> action;                         // the dialog's answer (none: Cancel)
        std::optional<QMessageBox::StandardButton> answer; // the message box's answer
        QString dialogFor;                                 // the dialog's topic; empty: no dialog
        bool deleteContent;
        QString boxStart; // how the question begins; empty: no box
        QStringList gone;
        QString selected;
    } cases[] = {
        {"one of two grouped topics asks about the group",
         u"news1"_s,
         Button,
         std::nullopt,
         std::nullopt,
         u"news"_s,
         false,
         {},
         {},
         u"news1"_s},
        {"without a sender a grouped topic still asks",
         u"guide2"_s,
         None,
         std::nullopt,
         std::nullopt,
         u"guides"_s,
         false,
         {},
         {},
         u"guide2"_s},
        {"without a sender an album goes at once",
         u"photos"_s,
         None,
         std::nullopt,
         std::nullopt,
         {},
         false,
         {},
         {u"photos"_s},
         u"shop"_s},
        {"a catalogue with one download file warns; No keeps it",
         u"shop"_s,
         Button,
         std::nullopt,
         QMessageBox::No,
         {},
         false,
         oneFile + u"Delete the topic \"Shop\" ?"_s,
         {},
         u"shop"_s},
        {"Yes deletes it and the next entry shows",
         u"shop"_s,
         Button,
         std::nullopt,
         QMessageBox::Yes,
         {},
         false,
         oneFile,
         {u"shop"_s},
         u"news"_s},
        {"the last topic leaves the previous entry shown",
         u"events"_s,
         Button,
         std::nullopt,
         QMessageBox::Yes,
         {},
         false,
         u"Delete the topic"_s,
         {u"events"_s},
         u"guide2"_s},
        {"a page deleted through its dialog",
         u"about"_s,
         Button,
         1,
         std::nullopt,
         u"about"_s,
         true,
         {},
         {u"about"_s},
         u"soon"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        show(c.shown);
        // Taken after show() and before the click, so the expected list is the difference made by
        // this row alone.
        const QStringList before = topicUids();
        dialogs.clear();
        boxes.clear();
        groupAction = c.action;
        // Looked up before the click because a deleted topic can no longer be found by its uid.
        // For the "about" row the pointer is compared afterwards but must not be dereferenced.
        TQxTopic *dialogTopic = c.dialogFor.isEmpty() ? nullptr : topic(c.dialogFor);
        if (c.answer)
            answerBox(*c.answer);
        // The toolbar's button as the user clicks it; the other commands name no sender.
        if (c.sender == Button) {
            ASSERT_TRUE(frame->sbtDelTopic->isEnabled());
            frame->sbtDelTopic->click();
        } else {
            frame->btnRubDeleteClick(nullptr);
        }
        // A queued answer that is still pending means the expected box never opened.
        EXPECT_EQ(PendingModalAnswers(), 0);
        if (c.dialogFor.isEmpty()) {
            EXPECT_TRUE(dialogs.isEmpty());
        } else {
            ASSERT_EQ(dialogs.size(), 1);
            EXPECT_EQ(dialogs.at(0).ATopic, dialogTopic);
            EXPECT_EQ(dialogs.at(0).ADeleteContent, c.deleteContent);
            EXPECT_FALSE(dialogs.at(0).AGroupAdd);
        }
        if (c.boxStart.isEmpty()) {
            EXPECT_TRUE(boxes.isEmpty());
        } else {
            ASSERT_EQ(boxes.size(), 1);
            EXPECT_TRUE(boxes.at(0).startsWith(c.boxStart)) << boxes.at(0).toStdString();
        }
        // Removing uids from the earlier list also proves that the remaining topics kept their
        // order.
        QStringList expected = before;
        for (const QString &uid : c.gone)
            expected.removeAll(uid);
        EXPECT_EQ(topicUids(), expected);
        EXPECT_EQ(selectedEntry(), c.selected);
        EXPECT_EQ(shown(), topic(c.selected));
        // Every topic but the external link, the entry that adds one and the terms entry.
        EXPECT_EQ(frame->cbxTopicList->count(), expected.size() + 1);
    }
}

// For the page "home", action 0 removes the content but keeps the topic and its item. The first
// pass starts with three paragraphs, the second with the single one left by the first, and both
// must end with exactly one new paragraph.
TEST_F(ItemsTest, EmptyingAPageKeepsOneNewParagraphAndStartsTheAddFlow)
{
    show(u"home"_s);
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *homeItem = home->Item_GetAllItems().at(0);
    const TXMLTags formerBricks = TQxTopic::Item_ReadBrickVals(homeItem);
    ASSERT_EQ(formerBricks.size(), 3);
    QStringList formerUids;
    // Uids are kept as strings because the paragraphs themselves are removed by the click, so
    // their pointers are of no use for the later comparison.
    for (TXMLTag *brick : formerBricks)
        formerUids << home->BrickVal_GetUId(brick);
    // The add dialog fills the fresh paragraph; cancelled, the paragraph keeps its samples.
    int asked = 0;
    bool ok = true;
    // The hook captures ok and asked by reference, which lets the loop switch the answer and reset
    // the counter. It must not be called once this test body has returned.
    EditorHooks().DialogAddParagraph = [&](const TQxDialogAddParagraphArgs &) {
        ++asked;
        TQxDialogAddParagraphResult result;
        result.ModalResult = ok ? mrOK : mrCancel;
        // The title is filled in for Cancel too, so the second pass proves that values of a
        // cancelled dialog are ignored.
        result.Values.FParagTitle = u"Filled"_s;
        return result;
    };
    for (const bool answer : {true, false}) {
        SCOPED_TRACE(answer ? "OK" : "Cancel");
        ok = answer;
        asked = 0;
        site().SetModified(false);
        dialogs.clear();
        groupAction = 0;
        frame->sbtDelTopic->click();
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_TRUE(dialogs.at(0).ADeleteContent);
        // The same pointer shows that the topic was emptied in place rather than deleted and
        // created again.
        EXPECT_EQ(topic(u"home"_s), home);
        const TXMLTags bricks = TQxTopic::Item_ReadBrickVals(homeItem);
        ASSERT_EQ(bricks.size(), 1);
        // The comparison is with the three original paragraphs in both passes. That the second
        // pass also replaced the paragraph of the first shows in the title check, since that one
        // was called "Filled".
        EXPECT_FALSE(formerUids.contains(home->BrickVal_GetUId(bricks.at(0))));
        EXPECT_EQ(asked, 1);
        // The comparison itself has to equal the answer: the title is "Filled" after OK and
        // something else after Cancel.
        EXPECT_EQ(QxSettings::Get(site(), bricks.at(0), QxElementRows::kRowPara_Title) ==
                      u"Filled"_s,
                  answer);
        EXPECT_TRUE(frame->FAddParaRequests.isEmpty());
        // The paragraph frame has to point at the new paragraph, not at one that was just removed.
        EXPECT_EQ(frame->FFrameBrick->FBrickVal, bricks.at(0));
        EXPECT_TRUE(site().Modified());
    }
}

TEST_F(ItemsTest, DeletingTheOnlyTopicOpensTheNewTopicPageAndDisablesTheSteps)
{
    // The loop walks a copy of the list, because RemoveTopic changes the original and would upset
    // the iteration.
    for (TQxTopic *t : QList<TQxTopic *>(site().FTopicList->Topics()))
        if (t->GetTopicUID() != u"home"_s)
            site().RemoveTopic(t);
    show(u"home"_s);
    // One topic plus the two entries that are not topics; after the deletion those two remain.
    ASSERT_EQ(frame->cbxTopicList->count(), 3);
    // Both parent link fields get a value beforehand, so that finding them empty later proves the
    // deletion cleared them. A pointer left here would refer to a deleted topic.
    frame->FParentTopicLink = topic(u"home"_s);
    frame->FParentTopicLinkRef = u"https://example.org/?topic-p1"_s;
    frame->btnRubDeleteClick(nullptr);
    EXPECT_TRUE(topicUids().isEmpty());
    EXPECT_EQ(frame->cbxTopicList->count(), 2);
    // Two entries are left, yet none of them is a topic to show, so the selection has to be empty
    // instead of falling on index 0.
    EXPECT_EQ(frame->cbxTopicList->currentIndex(), -1);
    EXPECT_EQ(shown(), nullptr);
    EXPECT_EQ(frame->FParentTopicLink, nullptr);
    EXPECT_TRUE(frame->FParentTopicLinkRef.isEmpty());
    EXPECT_EQ(page(), frame->tabCreateTopic);
    for (QToolButton *step : {form->pnlStep20, form->pnlStep35, form->pnlStep40, form->pnlStep30,
                              form->pnlStep45, form->pnlStep50, form->btnBuild})
        EXPECT_FALSE(step->isEnabled()) << step->objectName().toStdString();
}

// Calls the shared deletion routine directly with each group action. The rows build on each other:
// "guide1" goes in the second, so the third finds just "guides" and "guide2" to delete.
TEST_F(ItemsTest, TheGroupDialogsActionsRemoveWhatTheyNameAndShowTheFirstTopic)
{
    const struct
    {
        const char *what;
        QString asked;
        int action;
        QStringList gone;
        QStringList ungrouped;
    } cases[] = {
        {"0 ungroups a member's group", u"news1"_s, 0, {u"news"_s}, {u"news1"_s, u"news2"_s}},
        {"2 deletes the member", u"guide1"_s, 2, {u"guide1"_s}, {}},
        {"3 deletes the whole group", u"guides"_s, 3, {u"guides"_s, u"guide2"_s}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Starting from "events", which no row deletes, makes the jump to "home" visible; it
        // cannot be mistaken for a selection that simply stayed where it was.
        show(u"events"_s);
        QStringList expected = topicUids();
        for (const QString &uid : c.gone)
            expected.removeAll(uid);
        site().SetModified(false);
        groupAction = c.action;
        frame->DeleteGroupOrTopic(topic(c.asked), true, false);
        EXPECT_EQ(topicUids(), expected);
        for (const QString &uid : c.ungrouped)
            EXPECT_TRUE(topic(uid)->ParentTopicUID().isEmpty()) << uid.toStdString();
        EXPECT_TRUE(site().Modified());
        EXPECT_EQ(selectedEntry(), u"home"_s);
        EXPECT_EQ(shown(), topic(u"home"_s));
    }
    // Cancel keeps everything, whatever the action without the dialog would have been.
    show(u"news1"_s);
    const QStringList before = topicUids();
    groupAction.reset();
    frame->DeleteGroupOrTopic(topic(u"news1"_s), true, true);
    EXPECT_EQ(topicUids(), before);
    EXPECT_EQ(shown(), topic(u"news1"_s));
}

// The album shrinks from three pictures to two, then to one, and finally disappears with its
// topic. The item comes from the design context when there is no sender, and from the context
// paragraph when the menu entry is the sender.
TEST_F(ItemsTest, DeletingAlbumPicturesAsksAboutThePictureThenAboutTheAlbum)
{
    show(u"photos"_s);
    // The second-to-last picture goes after its own question.
    frame->DesignContext()->FItemSelected = item(u"photos"_s, 1);
    // The title is stored as HTML while the box shows plain text, and it has to be read before the
    // deletion frees the item.
    const QString second = HTMLToText(itemTitle(item(u"photos"_s, 1)));
    ASSERT_FALSE(second.isEmpty());
    answerBox(QMessageBox::Yes);
    frame->mnuDeleteItemClick(nullptr);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0), u"Delete the picture \""_s + second + u"\"  of your album ?"_s);
    EXPECT_EQ(topic(u"photos"_s)->Item_GetAllItems().size(), 2);
    // The selection must be reset, as it would otherwise point at the deleted item.
    EXPECT_EQ(frame->DesignContext()->FItemSelected, nullptr);
    // From the page's menu: the item of the context paragraph.
    frame->FContextBrick = firstBrick(item(u"photos"_s, 0));
    answerBox(QMessageBox::Yes);
    frame->mnuDeleteItemClick(frame->mnuTopicItemsDelete);
    ASSERT_EQ(topic(u"photos"_s)->Item_GetAllItems().size(), 1);

    // The last one takes the album with it, but only on Yes.
    frame->FContextBrick = firstBrick(item(u"photos"_s, 0));
    const QString last = _("Deleting the last photo of your album will also delete the topic.") +
                         u"\n\nDelete your album \"Photos\" ?"_s;
    // No comes first and leaves the picture in place, so FContextBrick is still valid for the Yes
    // pass without being set again.
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        boxes.clear();
        answerBox(answer);
        frame->mnuDeleteItemClick(frame->mnuTopicItemsDelete);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.at(0), last);
    }
    EXPECT_EQ(topic(u"photos"_s), nullptr);
    EXPECT_EQ(selectedEntry(), u"shop"_s);
}

TEST_F(ItemsTest, ADownloadProductWarnsAndItsDeletionOutdatesTheCartFiles)
{
    show(u"shop"_s);
    TXMLTag *product = item(u"shop"_s, 2);
    product->WriteString(u"shopinfo.ptype"_s, u"file"_s);
    // A dummy file stands where the publisher output keeps the cart script; its disappearance
    // shows that the deletion made the output outdated.
    const QString cartFile = site().OutputDir() + u"_qxsc/cart.js"_s;
    ASSERT_TRUE(QDir().mkpath(site().OutputDir() + u"_qxsc"_s));
    {
        // The inner block closes the file before the deletion, so its content is written and no
        // open handle stands in the way of removing it.
        QFile file(cartFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("var cart;");
    }
    site().SetModified(false);
    // Cleared first, together with the site's flag, so that the -1 found later can come from
    // nothing but the deletion.
    topic(u"shop"_s)->FXMLData->WriteString(u"general.modified_tag"_s, u"0"_s);
    frame->DesignContext()->FItemSelected = product;
    const QString name = HTMLToText(itemTitle(product));
    answerBox(QMessageBox::Yes);
    frame->mnuDeleteItemClick(nullptr);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0), u"Important: this item is a file to download, deleting it means that "
                           u"your customers will no longer be able to download it from your "
                           u"website thereafter.\n\nDelete the item \""_s +
                               name + u"\"  of your catalog ?"_s);
    EXPECT_EQ(topic(u"shop"_s)->Item_GetAllItems().size(), 4);
    // The products are in the cart files: the topic is marked, not only the site.
    EXPECT_EQ(topic(u"shop"_s)->FXMLData->ReadString(u"general.modified_tag"_s), u"-1"_s);
    EXPECT_FALSE(QFile::exists(cartFile));
    EXPECT_TRUE(site().Modified());

    // A plain product: no warning; No keeps it.
    frame->DesignContext()->FItemSelected = item(u"shop"_s, 0);
    boxes.clear();
    answerBox(QMessageBox::No);
    frame->mnuDeleteItemClick(nullptr);
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes.at(0).startsWith(u"Delete the item \""_s)) << boxes.at(0).toStdString();
    EXPECT_EQ(topic(u"shop"_s)->Item_GetAllItems().size(), 4);
}

// The rows start from the order left by the previous one: 1 2 3, up on 2 gives 2 1 3, a second up
// changes nothing, down restores 1 2 3, down on 3 changes nothing, and up on 3 gives 1 3 2.
// Pointers are compared, so the items must be moved and not copied.
TEST_F(ItemsTest, ItemsMoveUpAndDownByExchangeWithTheirNeighbour)
{
    show(u"photos"_s);
    TXMLTag *ph1 = item(u"photos"_s, 0);
    TXMLTag *ph2 = item(u"photos"_s, 1);
    TXMLTag *ph3 = item(u"photos"_s, 2);
    const struct
    {
        TXMLTag *moved;
        bool up;
        TXMLTags order;
    } cases[] = {
        {ph2, true, {ph2, ph1, ph3}},  {ph2, true, {ph2, ph1, ph3}},  // first already
        {ph2, false, {ph1, ph2, ph3}}, {ph3, false, {ph1, ph2, ph3}}, // last already
        {ph3, true, {ph1, ph3, ph2}},
    };
    for (const auto &c : cases) {
        frame->FContextBrick = firstBrick(c.moved);
        if (c.up)
            frame->mnuTopicItemsMoveupClick(frame->mnuTopicItemsMoveup);
        else
            frame->mnuTopicItemsMovedownClick(frame->mnuTopicItemsMovedown);
        EXPECT_EQ(topic(u"photos"_s)->Item_GetAllItems(), c.order);
    }
    // No context paragraph: nothing moves.
    frame->FContextBrick = nullptr;
    frame->mnuTopicItemsMoveupClick(frame->mnuTopicItemsMoveup);
    EXPECT_EQ(topic(u"photos"_s)->Item_GetAllItems(), TXMLTags({ph1, ph3, ph2}));
}

// The group menu handlers learn which entry they act on from the status tip of mnuGroupTopicEdit,
// which holds its uid. The first topic, the last one and an unknown uid must leave both the order
// and the modified flag alone.
TEST_F(ItemsTest, GroupEntriesMoveWithinTheTopicListButNotPastItsEnds)
{
    show(u"news"_s);
    const QStringList start = topicUids();
    const struct
    {
        QString entry;
        bool up;
        bool moves;
    } cases[] = {
        {u"home"_s, true, false},
        {u"link"_s, false, false},
        {u"nosuchtopic"_s, true, false},
        {u"news2"_s, true, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.entry.toStdString());
        site().SetModified(false);
        frame->mnuGroupTopicEdit->setStatusTip(c.entry);
        if (c.up)
            frame->mnuGroupItemMoveUpClick(frame->mnuGroupItemMoveUp);
        else
            frame->mnuGroupItemMoveDownClick(frame->mnuGroupItemMoveDown);
        // Building on the initial order works because just the last row moves anything; a row
        // added after it would need the order of that moment.
        QStringList expected = start;
        if (c.moves) {
            const int at = int(expected.indexOf(c.entry));
            // "news2" changes places with the entry above it, so news, news1, news2 becomes news,
            // news2, news1.
            expected.swapItemsAt(at, at - 1);
            EXPECT_EQ(selectedEntry(), c.entry);
        }
        EXPECT_EQ(topicUids(), expected);
        EXPECT_EQ(site().Modified(), c.moves);
    }
}

TEST_F(ItemsTest, ADuplicatedGroupEntryIsProposedWithoutItsNumberAndGoesFirstInItsGroup)
{
    show(u"news"_s);
    // A fixed day makes the date of the copy predictable.
    frame->FToday = [] { return u"2031-02-03"_s; };
    frame->mnuGroupTopicEdit->setStatusTip(u"news2"_s);
    // The proposal: the name without its trailing blanks and digits, numbered from 2.
    const struct
    {
        QString source;
        QString other; // the name of "news1"
        QString proposed;
    } names[] = {
        {u"Second news 7"_s, u"First news"_s, u"Second news 2"_s},
        {u"Second news 7"_s, u"second NEWS 2"_s, u"Second news 3"_s},
        {u"2024"_s, u"First news"_s, u"2024 2"_s},
        {u"A1"_s, u"First news"_s, u"A1 2"_s},
    };
    for (const auto &n : names) {
        topic(u"news2"_s)->SetTopicName(n.source);
        topic(u"news1"_s)->SetTopicName(n.other);
        QString proposal;
        // The proposal is read from the input field and the dialog rejected, so each row leaves
        // the list unchanged for the next.
        QueueModalAnswer([&proposal](QDialog &dialog) {
            proposal = dialog.findChild<QLineEdit *>()->text();
            dialog.reject();
        });
        const QStringList before = topicUids();
        frame->mnuGroupItemDuplicateClick(nullptr);
        EXPECT_EQ(proposal, n.proposed) << n.source.toStdString();
        EXPECT_EQ(topicUids(), before);
    }

    topic(u"news1"_s)->SetTopicName(u"First news"_s);
    site().SetModified(false);
    QueueModalAnswer([](QDialog &dialog) {
        // A name already in use is typed on purpose: accepting "First news" has to give "First
        // news 2".
        dialog.findChild<QLineEdit *>()->setText(u"First news"_s);
        dialog.accept();
    });
    frame->mnuGroupItemDuplicateClick(nullptr);
    const QStringList uids = topicUids();
    const int newsAt = int(uids.indexOf(u"news"_s));
    // The copy is expected right after the group topic, ahead of the existing members, even though
    // its source "news2" is the last of them: news, copy, news1, news2.
    TQxTopic *copy = site().FTopicList->Topic(newsAt + 1);
    EXPECT_EQ(copy->TopicName(), u"First news 2"_s);
    EXPECT_EQ(uids.mid(newsAt + 2, 2), QStringList({u"news1"_s, u"news2"_s}));
    EXPECT_EQ(copy->ParentTopicUID(), u"news"_s);
    EXPECT_EQ(copy->Date(), u"2031-02-03"_s);
    EXPECT_EQ(uids.size(), 14);
    EXPECT_EQ(selectedEntry(), copy->GetTopicUID());
    EXPECT_EQ(shown(), copy);
    EXPECT_TRUE(site().Modified());
}

// The size of the group decides the question. With two members the whole group is put to the
// dialog, which is cancelled here; with three a plain message box asks about the entry alone.
TEST_F(ItemsTest, DeletingAGroupEntryAsksAboutItOrAboutAGroupOfTwo)
{
    show(u"news"_s);
    // A group of two: the current topic, the group, goes through its dialog.
    frame->mnuGroupTopicEdit->setStatusTip(u"news1"_s);
    frame->mnuGroupItemDeleteClick(nullptr);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.at(0).ATopic, topic(u"news"_s));
    EXPECT_NE(topic(u"news1"_s), nullptr);

    // A third member after the two makes a group of three: only the entry goes.
    TQxTopicList &list = *site().FTopicList;
    // Adjacent exchanges carry "events" up until it stands directly behind "news2", leaving the
    // order of the others intact. Its parent is set after that, so the group's members lie next to
    // each other.
    for (int at = list.GetTopicIndex(topic(u"events"_s));
         at > list.GetTopicIndex(topic(u"news2"_s)) + 1; --at)
        list.Exchange(at, at - 1);
    topic(u"events"_s)->SetParentTopicUID(u"news"_s);
    ASSERT_EQ(site().GetTopicGroupCount(u"news"_s), 3);
    show(u"news"_s);
    for (const auto answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
        boxes.clear();
        answerBox(answer);
        frame->mnuGroupItemDeleteClick(nullptr);
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes.at(0), u"Delete the topic \"First news\" ?"_s);
    }
    EXPECT_EQ(topic(u"news1"_s), nullptr);
    // Still the one call from the first part: the group dialog did not open again for the group of
    // three.
    EXPECT_EQ(dialogs.size(), 1);
    EXPECT_EQ(selectedEntry(), u"news"_s);
    EXPECT_EQ(shown(), topic(u"news"_s));
}

TEST_F(ItemsTest, UngroupingAnEntryClearsItsGroupAndMayHideIt)
{
    show(u"news"_s);
    frame->mnuGroupTopicEdit->setStatusTip(u"news2"_s);
    // For an ungrouped entry the dialog's remove choice does not delete the topic; together with
    // delTopicChoice it hides the menu button, as checked below.
    groupAction = 1;
    delTopicChoice = true;
    frame->mnuGroupItemUngroupClick(nullptr);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.at(0).ATopicName, u"Second news"_s);
    // The dialog's remove choices: no topic to delete, only the page's name.
    EXPECT_EQ(dialogs.at(0).ATopic, nullptr);
    EXPECT_TRUE(dialogs.at(0).ADeleteContent);
    EXPECT_TRUE(topic(u"news2"_s)->ParentTopicUID().isEmpty());
    EXPECT_TRUE(topic(u"news2"_s)->HideMenuButton());
    EXPECT_EQ(topic(u"news1"_s)->ParentTopicUID(), u"news"_s);
}

TEST(ItemsScriptTest, EditingAGroupEntrysTextFindsItByItsIdAsALiteral)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is missing";
    // The stubs replace the page functions the script calls and log their use: looked-up ids,
    // removed selections, added classes and the element given to doCKEdit. Each found element
    // carries the id it came from and its selector, so the checks can tell where it was searched.
    const QString stubs =
        u"var ids=[],removed=[],classes=[],edited=null;"
        u"document.getElementById=function(i){ids.push(i);return {id:i};};"
        u"function $(e){return {find:function(s){var r=[{of:e.id,sel:s}];"
        u"r.remove=function(){removed.push(s);};r.addClass=function(c){classes.push(c);};"
        u"return r;}};}"
        u"function doCKEdit(x){edited=x;}"_s;
    QList<HostileValue> ids = HostileValues();
    // This id contains the placeholder texts themselves and quotes. It has to arrive unchanged, so
    // a value already inserted must not be expanded a second time or end the string literal.
    ids.append({"runner tokens", u"{PARA}\"{VALUE}\"{VALUE}"_s});
    for (const bool fade : {false, true}) {
        for (const HostileValue &id : ids) {
            SCOPED_TRACE(id.what);
            const QString script = FrameBrickScript(
                TQxMainFrameTopics::EditGroupItemTextScript(fade), u"12"_s, id.value);
            QString error;
            // The results come back in the order of the names: ids, edited, removed, classes.
            const QJsonArray values = NodeValues(
                stubs + script + u';', {u"ids"_s, u"edited"_s, u"removed"_s, u"classes"_s}, &error);
            ASSERT_TRUE(error.isEmpty()) << error.toStdString();
            const QJsonArray seen = values.at(0).toArray();
            // The fading variant looks the element up three times, the plain one once, and each
            // lookup must use the exact id.
            ASSERT_EQ(seen.size(), fade ? 3 : 1);
            for (const auto &value : seen)
                EXPECT_EQ(value.toString(), id.value);
            // The value is read as an object, so the script has to hand over the element itself,
            // not the list that find() returned.
            EXPECT_EQ(values.at(1).toObject().value(u"of"_s).toString(), id.value);
            EXPECT_EQ(values.at(1).toObject().value(u"sel"_s).toString(), u".gtext"_s);
            EXPECT_EQ(values.at(2).toArray().size(), fade ? 1 : 0);
            EXPECT_EQ(values.at(3).toArray().size(), fade ? 1 : 0);
        }
    }
}

} // namespace fqxMainFrameTopicsItems_test
