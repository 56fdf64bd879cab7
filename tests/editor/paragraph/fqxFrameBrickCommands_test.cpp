/*
 * Runs the paragraph editor's commands by calling their click handlers directly, then checks the
 * paragraphs' XML and which paragraph the editor holds afterwards. A test binds a tag to the frame
 * with MapToBrickVal, runs a handler and reads the same tag back. Dialogs are answered either by
 * functions set in EditorHooks() or by answers queued with QueueModalAnswer. A queued answer must
 * be in place before the command runs, and PendingModalAnswers() back at 0 shows that a message
 * took it.
 */
#include "editor/paragraph/fqxFrameBrick.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"

#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

namespace fqxFrameBrickCommands_test {

using namespace Qt::StringLiterals;

class FrameBrickCommandsTest : public FrameBrickFixture<>
{
protected:
    // Every hook a test installs goes with the test.
    TQxEditorHookScope hooks;
    // The home page's item, with a sidebar panel between its first two paragraphs; each
    // paragraph is named.
    void reopen()
    {
        // Unbinds the frame before ownSite is replaced, since FBrickVal would otherwise still
        // point at a tag of the site opened before.
        frame->MapToBrickVal(nullptr, nullptr, nullptr, QString());
        ownSite = openBuildSite();
        ASSERT_TRUE(ownSite);
        home = ownSite->GetTopicFromUID(u"home"_s);
        item = home->Item_GetEnabledItems().value(0);
        const TXMLTags bricks = TQxTopic::Item_ReadBrickVals(item);
        ASSERT_EQ(bricks.size(), 3);
        // Position 2 makes this a sidebar panel. The list in bricks was read before, so its
        // indexes 0 to 2 still mean text, picture and table.
        TXMLTag *panel = home->BrickVal_Add(item, 2);
        TXMLTags &list = panel->Parent()->Children;
        list.move(list.indexOf(panel), 1);
        names = {{bricks.at(0), u"text"_s},
                 {panel, u"panel"_s},
                 {bricks.at(1), u"pic"_s},
                 {bricks.at(2), u"table"_s}};
        // The panel was inserted by the test itself; with the flag cleared, a later Modified()
        // speaks for the command alone.
        ownSite->SetModified(false);
    }
    // A reverse look-up by value: a name that is not in the table gives a null tag.
    TXMLTag *named(const QString &name) { return names.key(name); }
    // A tag missing from the table was created by the command under test, hence "new"; a null tag,
    // hence nothing bound, reads as "none".
    QString nameOf(TXMLTag *brick) { return brick ? names.value(brick, u"new"_s) : u"none"_s; }
    // Lists the paragraphs in document order, with a star after those in position 2, so that
    // "panel*" checks both place and column.
    QStringList order()
    {
        QStringList result;
        for (TXMLTag *brick : TQxTopic::Item_ReadBrickVals(item))
            result << nameOf(brick) + (TQxTopic::BrickVal_GetPos(brick) == 2 ? u"*"_s : QString());
        return result;
    }
    void bind(TXMLTag *brick)
    {
        frame->MapToBrickVal(home, item, brick, ownSite->ElementHandle(brick));
    }

    // Keyed by tag address, so the entries hold only for the site opened last; reopen() replaces
    // the whole table.
    QHash<TXMLTag *, QString> names;
};

// The start order is text, panel*, pic, table. Moving pic up has to skip the panel, which is in
// the other column, and change places with text: pic, panel*, text, table. The panel keeps its
// index, and as the only one of its column it cannot move at all.
TEST_F(FrameBrickCommandsTest, ParagraphCommandsActOnTheNeighbourOfTheSameColumn)
{
    using Op = std::function<void(TQxFrameBrick &)>;
    const Op up = [](TQxFrameBrick &f) { f.sbtMoveBrickUpClick(f.sbtMoveBrickUp); };
    const Op down = [](TQxFrameBrick &f) { f.sbtMoveBrickDownClick(f.sbtMoveBrickDown); };
    const Op dup = [](TQxFrameBrick &f) { f.sbtDupBrickClick(); };
    const Op del = [](TQxFrameBrick &f) { f.sbtDelBrickClick(); };
    // Both add commands share one handler, which tells a paragraph from a panel by the button
    // passed as sender.
    const Op add = [](TQxFrameBrick &f) { f.sbtAddBrickClick(f.sbtAddBrick); };
    const Op addPanel = [](TQxFrameBrick &f) { f.sbtAddBrickClick(f.sbtAddPanel); };
    const struct
    {
        const char *what;
        QString selected;
        Op op;
        QStringList order;
        // The paragraph the editor must hold afterwards. Deleting pic binds the next one, table;
        // deleting table, which has none after it, binds nothing although others remain.
        QString bound;
    } cases[] = {
        {"up over the panel",
         u"pic"_s,
         up,
         {u"pic"_s, u"panel*"_s, u"text"_s, u"table"_s},
         u"pic"_s},
        {"down over the panel",
         u"text"_s,
         down,
         {u"pic"_s, u"panel*"_s, u"text"_s, u"table"_s},
         u"text"_s},
        {"up from the top",
         u"text"_s,
         up,
         {u"text"_s, u"panel*"_s, u"pic"_s, u"table"_s},
         u"text"_s},
        {"down from the bottom",
         u"table"_s,
         down,
         {u"text"_s, u"panel*"_s, u"pic"_s, u"table"_s},
         u"table"_s},
        {"the only panel",
         u"panel"_s,
         up,
         {u"text"_s, u"panel*"_s, u"pic"_s, u"table"_s},
         u"panel"_s},
        {"duplicate",
         u"pic"_s,
         dup,
         {u"text"_s, u"panel*"_s, u"pic"_s, u"new"_s, u"table"_s},
         u"pic"_s},
        {"delete", u"pic"_s, del, {u"text"_s, u"panel*"_s, u"table"_s}, u"table"_s},
        {"delete the last", u"table"_s, del, {u"text"_s, u"panel*"_s, u"pic"_s}, u"none"_s},
        {"add", u"text"_s, add, {u"text"_s, u"new"_s, u"panel*"_s, u"pic"_s, u"table"_s}, u"new"_s},
        {"add a panel",
         u"panel"_s,
         addPanel,
         {u"text"_s, u"panel*"_s, u"new*"_s, u"pic"_s, u"table"_s},
         u"new"_s},
    };
    // The add dialog answers a text placed after the selected paragraph.
    EditorHooks().DialogAddParagraph = [](const TQxDialogAddParagraphArgs &) {
        TQxDialogAddParagraphResult result;
        result.ModalResult = mrOK;
        // The same answer serves both add cases, so the star expected on the new panel cannot come
        // from this value.
        result.Values.rbtParagPos2 = false;
        return result;
    };
    for (const auto &c : cases) {
        // Every case starts from a newly opened site, because the commands change the tree and
        // would shift the order the next case expects.
        reopen();
        bind(named(c.selected));
        const QStringList before = order();
        c.op(*frame);
        EXPECT_EQ(order(), c.order) << c.what;
        EXPECT_EQ(nameOf(frame->FBrickVal), c.bound) << c.what;
        // A command that finds no neighbour must leave the site unmodified: "up from the top"
        // keeps the order, so Modified() has to be false.
        EXPECT_EQ(ownSite->Modified(), order() != before) << c.what;
    }
}

// Each of the three commands would take the first paragraph from its place, the first one
// indirectly: moving the second up would push the first down.
TEST_F(FrameBrickCommandsTest, TheFirstParagraphOfACatalogueItemStaysInPlace)
{
    // Queued answers outlive a test, so they are cleared on the way out, also when an ASSERT
    // returns early.
    const auto reset = qScopeGuard([] { ClearModalAnswers(); });
    TQxTopic *shop = ownSite->GetTopicFromUID(u"shop"_s);
    TXMLTag *product = shop->Item_GetAllItems().at(0);
    shop->Item_AddBrickVal(product);
    const TXMLTags bricks = TQxTopic::Item_ReadBrickVals(product);
    ASSERT_GE(bricks.size(), 2);
    // Hides the fixture's bind(), which is tied to the home page and its item.
    const auto bind = [&](TXMLTag *brick) {
        frame->MapToBrickVal(shop, product, brick, ownSite->ElementHandle(brick));
    };
    const struct
    {
        const char *what;
        TXMLTag *selected;
        std::function<void()> op;
    } cases[] = {
        {"the second moved up", bricks.at(1),
         [&] { frame->sbtMoveBrickUpClick(frame->sbtMoveBrickUp); }},
        {"the first moved down", bricks.at(0),
         [&] { frame->sbtMoveBrickDownClick(frame->sbtMoveBrickDown); }},
        {"the first deleted", bricks.at(0), [&] { frame->sbtDelBrickClick(); }},
    };
    for (const auto &c : cases) {
        bind(c.selected);
        // The user is told why.
        QueueModalAnswer(mrOK);
        c.op();
        EXPECT_EQ(PendingModalAnswers(), 0) << c.what;
        // The lists hold tag pointers, so the same tags must stand in the same order; a paragraph
        // deleted and made again would fail too.
        EXPECT_EQ(TQxTopic::Item_ReadBrickVals(product), bricks) << c.what;
    }
}

TEST_F(FrameBrickCommandsTest, AValueOfThePageIsSelectedAndOpenedAndAnIndexBeyondTheListRefused)
{
    TXMLTag *text = TQxTopic::Item_ReadBrickVals(item).at(0);
    TXMLTag *ratings = text->FindTag(u"ratings.ratings"_s, true);
    for (const QString &name : {u"First"_s, u"Second"_s})
        ratings->AddChild(u"rating"_s)->WriteString(u"text"_s, name);
    home->BrickVal_SetFieldUsed(text, u"ratings"_s, true, false);
    // Bound only after both ratings are written and the field is switched on, so that the list is
    // filled with two rows.
    frame->MapToBrickVal(home, item, text, ownSite->ElementHandle(text));
    ASSERT_EQ(frame->lvwRatingsVals->topLevelItemCount(), 2);
    int beeps = 0;
    frame->FBeep = [&] { ++beeps; };
    QStringList opened;
    EditorHooks().DialogEditCard = [&](const TQxDialogEditCardArgs &args) {
        EXPECT_TRUE(args.ARating);
        opened << args.mmoText;
        // An empty result stands for a dialog that brings no change; the XML compared at the end
        // must therefore be the same.
        return TQxDialogEditCardResult{};
    };
    const QString before = text->GenerateXML();

    frame->SelectRatingsVal(1);
    EXPECT_EQ(opened, QStringList{u"Second"_s});
    EXPECT_EQ(frame->lvwRatingsVals->currentItem()->text(0), u"Second"_s);
    EXPECT_EQ(beeps, 0);
    // An index the list does not have opens nothing and leaves the selection.
    for (int index : {2, 99, -1}) {
        // With two rows the valid indexes are 0 and 1, so 2 is the first one past the end. Each
        // refused index beeps once, three in all.
        frame->SelectRatingsVal(index);
        EXPECT_EQ(opened.size(), 1) << index;
    }
    EXPECT_EQ(beeps, 3);
    EXPECT_EQ(frame->lvwRatingsVals->currentItem()->text(0), u"Second"_s);
    EXPECT_EQ(text->GenerateXML(), before);
}

TEST_F(FrameBrickCommandsTest, AChosenAudioFileIsPlayedFromTheMediaLibrary)
{
    const auto reset = qScopeGuard([] { ClearModalAnswers(); });
    TXMLTag *text = TQxTopic::Item_ReadBrickVals(item).at(0);
    text->WriteString(u"audio.src_mp3"_s, u"https://example.org/old.mp3"_s);
    frame->MapToBrickVal(home, item, text, ownSite->ElementHandle(text));
    QString chosen;
    // Captures chosen by reference, so setting the variable decides the next answer; an empty name
    // means cancelled.
    EditorHooks().ChooseMediaFile = [&](const TQxMediaFileChoiceArgs &args) {
        EXPECT_TRUE(args.AFilter.contains(u"*.mp3"_s));
        return chosen;
    };
    // Cancelled, then a file of another kind (told, nothing written).
    chosen.clear();
    frame->sbAudioH5BrowseClick();
    chosen = filePath(u"voice.wav"_s);
    QFile wav(chosen);
    ASSERT_TRUE(wav.open(QIODevice::WriteOnly));
    wav.write("RIFF");
    wav.close();
    // Queued after the cancelled attempt, so that the message about the wrong kind of file is the
    // one to use it up.
    QueueModalAnswer(mrOK);
    frame->sbAudioH5BrowseClick();
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(text->ReadString(u"audio.src_mp3"_s), u"https://example.org/old.mp3"_s);
    EXPECT_EQ(text->ReadString(u"audio.muid_mp3"_s), QString());

    chosen = filePath(u"song.mp3"_s);
    QFile mp3(chosen);
    ASSERT_TRUE(mp3.open(QIODevice::WriteOnly));
    // The bytes are no real audio, so the file must be accepted without its content being decoded.
    mp3.write(QByteArray(64, 'x'));
    mp3.close();
    frame->sbAudioH5BrowseClick();
    // Library file and web address exclude each other: taking the file stores its muid_mp3 and
    // empties the old src_mp3.
    EXPECT_FALSE(text->ReadString(u"audio.muid_mp3"_s).isEmpty());
    EXPECT_EQ(text->ReadString(u"audio.src_mp3"_s), QString());
    EXPECT_TRUE(ownSite->Modified());
}

} // namespace fqxFrameBrickCommands_test
