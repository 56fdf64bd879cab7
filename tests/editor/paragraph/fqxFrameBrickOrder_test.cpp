// Tests of the paragraph commands that change the page's set or order of paragraphs: duplicate,
// export, delete, move and the fold switch, in the live design page and in the document.

#include "editor/paragraph/fqxFrameBrick.h"

#include "editor/dialogs/uqxEditorDialogs.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/FrameBrickFixture.h"
#include "support/MessageAnswers.h"
#include "support/NodeScript.h"
#include "support/ParagraphGroups.h"
#include "support/TopicsStepFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

namespace fqxFrameBrickOrder_test {

using namespace Qt::StringLiterals;

// A dialog answer that copies: the position is stored as the real dialog stores it on OK.
std::function<TQxDialogDuplicateItemResult(const TQxDialogDuplicateItemArgs &)>
Copies(const QString &position, TQxTopic *destination, const QString &copies,
       std::optional<TQxDialogDuplicateItemArgs> *seen = nullptr)
{
    // Everything is captured by value, so the strings passed in may be temporaries. The two
    // pointers are copied as pointers: the destination topic and the optional behind seen must
    // outlive the last call of the hook.
    return [=](const TQxDialogDuplicateItemArgs &args) {
        if (seen)
            *seen = args;
        // The position goes to the topic named in the arguments, not to the destination, and the
        // result has no field set for it. A command that copies to another topic therefore finds
        // the position on the topic it started from.
        args.ATopic->SetDefaultParagPos(position);
        TQxDialogDuplicateItemResult result;
        result.ModalResult = mrOK;
        result.rbtDuplicate = true;
        result.cbxTopics = destination;
        // The count travels as typed text, so a test can also pass something that is not a number,
        // such as "x".
        result.edtCopies = copies;
        return result;
    };
}

// The topics step on the home page's design page (text, picture, table), the editor bound to
// one of its paragraphs; reloads are counted from the binding on.
class FrameBrickOrderPageTest : public ParagraphGroupsTest
{
protected:
    void TearDown() override
    {
        // Answers left over from a test that stopped early are dropped first, so they cannot
        // answer a dialog of a later test.
        ClearModalAnswers();
        ParagraphGroupsTest::TearDown();
    }
    // Panels to add to the home page's item before it is shown.
    void open(int panels = 0)
    {
        // A test that has to change the topic before the page is built sets home itself; this
        // assigns the same topic again. The assertions here leave just this helper, which is why
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        shownTopic = home = topic(u"home"_s);
        ASSERT_TRUE(home);
        item = home->Item_GetEnabledItems().value(0);
        for (int i = 0; i < panels; ++i)
            home->BrickVal_Add(item, 2);
        // The spy is attached before the step is opened, so a completion signal sent during go()
        // is not missed.
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        go(0);
        ASSERT_TRUE(completed(done));
        // Counting starts after the first load has completed, so that load is left out. From here
        // on, a count of 0 means the commands changed the page in place.
        startCounting();
    }
    // Selects the paragraph through the topics frame, as the page does, instead of mapping the
    // editor directly. The editor pointer is read after the selection, so tests must call this
    // before they use editor.
    void bind(TXMLTag *brick)
    {
        frame->DoSelectBrick(brick);
        // Runs events posted by the selection before the editor is read and checked.
        QCoreApplication::processEvents();
        editor = frame->FFrameBrick;
        ASSERT_EQ(editor->FBrickVal, brick);
    }

    TQxTopic *home = nullptr;
    TQxFrameBrick *editor = nullptr;
};

TEST_F(FrameBrickOrderPageTest, CopiesAreInsertedInPlaceInTheDocumentsOrder)
{
    ASSERT_NO_FATAL_FAILURE(open());
    // group(false) lists the main paragraphs and group(true) the panels. Here the main ones are
    // text, picture and table, so index 1 is the picture, with a neighbour on both sides.
    TXMLTag *pic = group(false).at(1);
    ASSERT_NO_FATAL_FAILURE(bind(pic));
    // The page's own button: one copy right after the paragraph, which stays edited.
    editor->sbtDupBrickClick();
    // Three paragraphs plus the one copy. No dialog answer has been set yet, as a call without a
    // sender copies directly.
    ASSERT_EQ(group(false).size(), 4);
    EXPECT_EQ(pageOrder(), documentOrder());
    EXPECT_EQ(editor->FBrickVal, pic);
    EXPECT_TRUE(site().Modified());

    // Three copies after the paragraph through the dialog, in the document's order.
    EditorHooks().DialogDuplicateItem = Copies(u"insert"_s, home, u"3"_s);
    // With the button as sender the command asks the dialog hook first, so the hook has to be set
    // before this call.
    editor->sbtDupBrickClick(editor->sbtDupBrick);
    const TXMLTags main = group(false);
    // The four paragraphs from the first step plus three copies. The picture keeps index 1 because
    // the copies go in behind it.
    ASSERT_EQ(main.size(), 7);
    EXPECT_EQ(main.indexOf(pic), 1);
    EXPECT_EQ(pageOrder(), documentOrder());
    EXPECT_EQ(reloads(), 0);
}

TEST_F(FrameBrickOrderPageTest, APanelCopiedToTheTopGoesBeforeTheFirstPanel)
{
    ASSERT_NO_FATAL_FAILURE(open(2));
    const TXMLTags panels = group(true);
    ASSERT_EQ(panels.size(), 2);
    // Page and document must agree before the copy; otherwise a later mismatch could not be blamed
    // on the command.
    ASSERT_EQ(pageOrder(true), documentOrder(true));
    // The second panel is the one copied, so "top" gives a different place from "right after the
    // current one": index 0 instead of index 2.
    ASSERT_NO_FATAL_FAILURE(bind(panels.at(1)));
    std::optional<TQxDialogDuplicateItemArgs> seen;
    EditorHooks().DialogDuplicateItem = Copies(u"top"_s, home, u"x"_s, &seen);
    editor->sbtDupBrickClick(editor->sbtDupBrick);
    // The optional is filled by the hook alone, so a value here proves that the dialog was asked.
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->AKind, 1);
    // No number typed: one copy, first of the panels in the document and in the page.
    const TXMLTags after = group(true);
    ASSERT_EQ(after.size(), 3);
    // Dropping the first entry must leave the two old panels in their old order, which means the
    // new one stands at index 0.
    EXPECT_EQ(after.mid(1), panels);
    EXPECT_EQ(pageOrder(true), documentOrder(true));
    EXPECT_EQ(reloads(), 0);
}

TEST_F(FrameBrickOrderPageTest, CopiesIntoAnotherTopicLeaveThePageAlone)
{
    ASSERT_NO_FATAL_FAILURE(open());
    TQxTopic *about = topic(u"about"_s);
    TXMLTag *aboutItem = about->Item_GetAllItems().value(0);
    // The count is taken before copying because the check below is relative: two copies must raise
    // it by exactly 2, whatever the topic held.
    const qsizetype aboutBefore = TQxTopic::Item_ReadBrickVals(aboutItem).size();
    ASSERT_NO_FATAL_FAILURE(bind(group(false).at(0)));
    // The snapshot is taken after binding, so anything the selection itself does to the page is
    // already in it and is not mistaken for an effect of the copy.
    const QString before = run(u"document.getElementById('top-content').innerHTML"_s).toString();
    EditorHooks().DialogDuplicateItem = Copies(u"bottom"_s, about, u"2"_s);
    editor->sbtDupBrickClick(editor->sbtDupBrick);
    EXPECT_EQ(TQxTopic::Item_ReadBrickVals(aboutItem).size(), aboutBefore + 2);
    EXPECT_EQ(group(false).size(), 3);
    EXPECT_EQ(run(u"document.getElementById('top-content').innerHTML"_s).toString(), before);
    EXPECT_EQ(reloads(), 0);
}

TEST_F(FrameBrickOrderPageTest, DeletingTheLastPanelTakesTheSidebarAway)
{
    // One panel is enough to give the page its sidebar, and deleting that panel is then the case
    // where the sidebar has to go.
    ASSERT_NO_FATAL_FAILURE(open(1));
    const QString sidebar = u"document.getElementById('top-sb')!==null"_s;
    const QString wide = u"$('#top-content').hasClass('span12')"_s;
    ASSERT_TRUE(run(sidebar).toBool());
    ASSERT_FALSE(run(wide).toBool());
    // A main paragraph goes alone; the next one is edited.
    const TXMLTags main = group(false);
    ASSERT_NO_FATAL_FAILURE(bind(main.at(1)));
    editor->sbtDelBrickClick(editor->sbtDelBrick);
    // The list was read before the delete, so index 2 still names the table, the paragraph that
    // followed the deleted picture.
    EXPECT_EQ(editor->FBrickVal, main.at(2));
    EXPECT_EQ(pageOrder(), documentOrder());
    // Deleting from the main group must not touch the sidebar while a panel is left.
    EXPECT_TRUE(run(sidebar).toBool());

    ASSERT_NO_FATAL_FAILURE(bind(group(true).at(0)));
    editor->sbtDelBrickClick(editor->sbtDelBrick);
    EXPECT_TRUE(group(true).isEmpty());
    EXPECT_FALSE(run(sidebar).toBool());
    // The class is absent while the sidebar stands and must be added when it goes, so that the
    // content takes the full width without a reload.
    EXPECT_TRUE(run(wide).toBool());
    // Two main paragraphs remain, yet the editor ends up with none: after the last panel, the
    // selection does not pass to the other group.
    EXPECT_EQ(editor->FBrickVal, nullptr);
    EXPECT_EQ(reloads(), 0);
}

TEST_F(FrameBrickOrderPageTest, AParagraphBesideItsPictureMovesWithItsContainer)
{
    home = topic(u"home"_s);
    TXMLTag *pic = home->Item_GetBrickVals(home->Item_GetEnabledItems().value(0)).value(1);
    // The setting is written before open(), so the page is built with the picture already inside
    // its container block.
    QxSettings::Write(pic, QxElementRows::kRowFrame_AsidePosition, u"left"_s);
    ASSERT_NO_FATAL_FAILURE(open());
    const QString container = home->BrickVal_GetUId(pic) + u"_container"_s;
    // The block that comes first in the content, by id.
    const QString firstBlock =
        u"(function(){var c=document.getElementById("_s + EncodeJSONString(container) +
        u"),t=document.getElementById("_s +
        EncodeJSONString(home->BrickVal_GetUId(group(false).at(0))) +
        u");return c&&t?(c.compareDocumentPosition(t)&Node.DOCUMENT_POSITION_FOLLOWING?'c':'t')"
        u":'none';})()"_s;
    ASSERT_EQ(run(firstBlock).toString(), u"t"_s);
    ASSERT_NO_FATAL_FAILURE(bind(pic));
    // The picture goes from index 1 to 0. In the page its whole container has to pass the text,
    // not just the paragraph inside it, so the script must now answer 'c'.
    editor->sbtMoveBrickUpClick(editor->sbtMoveBrickUp);
    EXPECT_EQ(group(false).at(0), pic);
    EXPECT_EQ(run(firstBlock).toString(), u"c"_s);
    // The paragraph is still in its container.
    EXPECT_EQ(run(u"document.getElementById("_s + EncodeJSONString(container) +
                  u").contains(document.getElementById("_s +
                  EncodeJSONString(home->BrickVal_GetUId(pic)) + u"))"_s)
                  .toBool(),
              true);
    // Moving down again restores the first order, which checks the opposite direction from a state
    // the page reached without a reload.
    editor->sbtMoveBrickDownClick(editor->sbtMoveBrickDown);
    EXPECT_EQ(run(firstBlock).toString(), u"t"_s);
    EXPECT_EQ(reloads(), 0);
}

TEST_F(FrameBrickOrderPageTest, FoldingSwitchedOffLeavesTheTextOpen)
{
    home = topic(u"home"_s);
    // Set on the topic before the page is built, so the text starts folded by the topic's default
    // and not by a choice of its own.
    home->SetToogleParags(true);
    ASSERT_NO_FATAL_FAILURE(open());
    TXMLTag *text = group(false).at(0);
    ASSERT_NO_FATAL_FAILURE(bind(text));
    const QString body = u"$("_s + EncodeJSONString(u"#"_s + home->BrickVal_GetUId(text)) +
                         u").find('.ptext').is(':visible')"_s;
    // Makes sure the paragraph really starts foldable; without this, switching folding off would
    // prove nothing.
    ASSERT_TRUE(home->BrickVal_IsToggleTitle(text));
    // Folding on by default: the switch turns it off, the text shows.
    editor->sbtToggleParagClick(editor->sbtToggleParagOff);
    EXPECT_FALSE(home->BrickVal_IsToggleTitle(text));
    // isHidden() looks at the button's own state, whereas isVisible() would also be false when a
    // parent window is not shown.
    EXPECT_FALSE(editor->sbtToggleParag->isHidden());
    EXPECT_TRUE(editor->sbtToggleParagOff->isHidden());
    EXPECT_TRUE(run(body).toBool());
    // On again: folded by its script.
    editor->sbtToggleParagClick(editor->sbtToggleParag);
    EXPECT_TRUE(home->BrickVal_IsToggleTitle(text));
    // The fold may take time, and jQuery counts a sliding element as visible until the slide ends,
    // so the state is polled for up to five seconds instead of read once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !run(body).toBool(); }, 5000));
    EXPECT_EQ(reloads(), 0);
}

TEST_F(FrameBrickOrderPageTest, TheInstalledDialogCopiesFromTheParagraphMenu)
{
    ResetEditorHooks();
    // Must come after the reset, which would otherwise take the installed dialogs out again. The
    // test then runs the real dialog instead of a prepared result.
    InstallEditorDialogs();
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(bind(group(false).at(0)));
    QString caption;
    // Queued before the menu is triggered, because the modal dialog blocks the trigger until
    // something answers it.
    QueueModalAnswer([&caption](QDialog &dialog) {
        caption = dialog.windowTitle();
        auto *copies = dialog.findChild<QLineEdit *>(u"edtCopies"_s);
        ASSERT_TRUE(copies);
        copies->setText(u"2"_s);
        dialog.findChild<QPushButton *>(u"btnOK"_s)->click();
    });
    frame->mnuTopicDuplicateParag->trigger();
    // An empty queue proves that the dialog did open and took the answer.
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(caption, u"Export/Duplicate Current Paragraph"_s);
    // The dialog opens on "after the current one" for the current topic.
    EXPECT_EQ(home->DefaultParagPos(), u"insert"_s);
    // Three paragraphs plus the two copies typed into the dialog.
    EXPECT_EQ(group(false).size(), 5);
    EXPECT_EQ(pageOrder(), documentOrder());
    EXPECT_EQ(reloads(), 0);
}

// The editor alone over the build site.
class FrameBrickOrderTest : public FrameBrickFixture<>
{
protected:
    void TearDown() override
    {
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    // Maps the editor directly, with no page involved. The element handle comes from ownSite, so
    // the paragraph must belong to the site that ownSite holds at the time of the call.
    void bind(TQxTopic *topic, TXMLTag *brick)
    {
        frame->MapToBrickVal(topic, TQxTopic::Item_FromBrickVal(brick), brick,
                             ownSite->ElementHandle(brick));
    }
    TQxEditorHookScope hooks;
};

TEST_F(FrameBrickOrderTest, TheLastParagraphHandsOverToDeletingItsItemOrTopic)
{
    struct Case
    {
        const char *what;
        QString topic;
        // 0 leaves the topic's items as they are; 1 removes those after the first, which makes the
        // remaining item the last one.
        int keepItems;
        // Empty when the deletion is handed over without asking.
        QString question;
        const char *handedTo;
    };
    const Case cases[] = {
        {"the only paragraph of a page", u"about"_s, 0,
         u"Deleting this last paragraph of your topic will also delete this topic.\n\n"
         u"Delete your topic \"About\" ?"_s,
         "topic"},
        {"a photo of a larger album", u"photos"_s, 0, QString(), "item"},
        {"the last photo", u"photos"_s, 1,
         u"Deleting the last photo of your album will also delete this album.\n\n"
         u"Delete your album \"Photos\" ?"_s,
         "topic"},
        {"a catalogue item's first paragraph", u"shop"_s, 0,
         u"The first paragraph of an item can not be deleted without deleting the item "
         u"itself.\n\nDelete this item from your catalog ?"_s,
         "item"},
        {"the last catalogue item", u"shop"_s, 1,
         u"Deleting this last item of your catalog will also delete this catalog.\n\n"
         u"Delete your catalog \"Shop\" ?"_s,
         "topic"},
    };
    QString handedTo;
    QObject *sender = nullptr;
    // The two callbacks record who was called and delete nothing, so the test can tell the
    // editor's own work from that of its owner.
    frame->FDeleteItem = [&](QObject *s) {
        handedTo = u"item"_s;
        sender = s;
    };
    frame->FDeleteTopic = [&](QObject *s) {
        handedTo = u"topic"_s;
        sender = s;
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh site, since an earlier one may have removed items. The topic and
        // its tags must be looked up again after this.
        ownSite = openBuildSite();
        TQxTopic *topic = ownSite->GetTopicFromUID(c.topic);
        ASSERT_TRUE(topic);
        TXMLTags items = topic->Item_GetAllItems();
        // The list is a snapshot, so removing tags does not shift the indexes. With keepItems at 1
        // and three items, indexes 1 and 2 go and 0 stays.
        for (qsizetype i = c.keepItems; c.keepItems > 0 && i < items.size(); ++i)
            TXMLTag::Remove(items.at(i));
        TXMLTag *first = topic->Item_GetFirstBrickVal(topic->Item_GetAllItems().at(0));
        bind(topic, first);
        // No: nothing is handed over, nothing changes.
        QStringList texts;
        // Cases with a question click twice: first answered No, which must hand over nothing, then
        // Yes. Cases without one go straight to the single click below.
        if (!c.question.isEmpty()) {
            handedTo.clear();
            AnswerMessageBox(QMessageBox::No, &texts);
            frame->sbtDelBrickClick(frame->sbtDelBrick);
            EXPECT_EQ(texts, QStringList{c.question});
            EXPECT_EQ(handedTo, QString());
            AnswerMessageBox(QMessageBox::Yes);
        }
        handedTo.clear();
        frame->sbtDelBrickClick(frame->sbtDelBrick);
        // The queued Yes must have been used up, which shows that the second click asked again.
        EXPECT_EQ(PendingModalAnswers(), 0);
        EXPECT_EQ(handedTo, QString::fromLatin1(c.handedTo));
        EXPECT_EQ(sender, frame->sbtDelBrick);
        // The paragraph is still there after the hand-over: the editor leaves the removal to the
        // callback and does none of it itself.
        EXPECT_EQ(topic->Item_GetFirstBrickVal(topic->Item_GetAllItems().at(0)), first);
        // Unbinds the editor before the next round replaces the site, so it does not keep pointing
        // at tags of the old one.
        frame->MapToBrickVal(nullptr, nullptr, nullptr, QString());
    }
}

TEST_F(FrameBrickOrderTest, OnlyTheFirstParagraphOfACatalogueItemHoldsItsPlace)
{
    TQxTopic *shop = ownSite->GetTopicFromUID(u"shop"_s);
    TXMLTag *product = shop->Item_GetAllItems().at(0);
    // The item starts with one paragraph. Two more give a middle one that can be tried in both
    // directions.
    shop->Item_AddBrickVal(product);
    shop->Item_AddBrickVal(product);
    const TXMLTags bricks = TQxTopic::Item_ReadBrickVals(product);
    ASSERT_EQ(bricks.size(), 3);
    bind(shop, bricks.at(1));
    // Up would put it before the product's paragraph: refused, with the reason.
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    frame->sbtMoveBrickUpClick(frame->sbtMoveBrickUp);
    EXPECT_EQ(texts,
              QStringList{u"The first paragraph of a catalog can not be moved or deleted."_s});
    EXPECT_EQ(TQxTopic::Item_ReadBrickVals(product), bricks);
    // A refused move must not mark the site as changed either.
    EXPECT_FALSE(ownSite->Modified());
    frame->sbtMoveBrickDownClick(frame->sbtMoveBrickDown);
    EXPECT_EQ(PendingModalAnswers(), 0);
    // From order 0, 1, 2 the move down gives 0, 2, 1. The editor stays on the same paragraph and
    // its index follows from 1 to 2.
    EXPECT_EQ(TQxTopic::Item_ReadBrickVals(product),
              (TXMLTags{bricks.at(0), bricks.at(2), bricks.at(1)}));
    EXPECT_EQ(frame->FBrickVal, bricks.at(1));
    EXPECT_EQ(frame->FBrickValIndex, 2);
    EXPECT_TRUE(ownSite->Modified());
}

TEST_F(FrameBrickOrderTest, ExportProposesANameAndKeepsWhatItCannotReplace)
{
    TXMLTag *first = TQxTopic::Item_ReadBrickVals(item).at(0);
    bind(home, first);
    EXPECT_EQ(TQxFrameBrick::ExportFilter(), u"Zanvo paragraph files (*.qxp)"_s);
    home->BrickVal_SetAnchorName(first, u"Our Offer"_s);
    // The proposed name joins the topic and the anchor name, with "Our Offer" turned into lower
    // case and its space into a hyphen.
    EXPECT_EQ(frame->ExportFileName(), u"home-our-offer.qxp"_s);

    QString chosen;
    QStringList asked;
    // chosen is captured by reference, so the later steps pick another target just by assigning to
    // it.
    frame->FChooseExportFile = [&](const QString &caption, const QString &proposed,
                                   const QString &filter) {
        asked = {caption, proposed, filter};
        return chosen;
    };
    QDir().mkpath(filePath(u"out"_s));
    chosen = filePath(u"out/para.qxp"_s);
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    TQxDialogDuplicateItemResult exportChoice;
    exportChoice.ModalResult = mrOK;
    // Same dialog and same button as for copying; this choice alone sends the command to the
    // export.
    exportChoice.rbtExport = true;
    EditorHooks().DialogDuplicateItem = [&](const TQxDialogDuplicateItemArgs &) {
        return exportChoice;
    };
    const qsizetype paragraphs = TQxTopic::Item_ReadBrickVals(item).size();
    frame->sbtDupBrickClick(frame->sbtDupBrick);
    EXPECT_EQ(asked, (QStringList{u"Export"_s, u"home-our-offer.qxp"_s,
                                  u"Zanvo paragraph files (*.qxp)"_s}));
    EXPECT_EQ(texts, QStringList{u"Export successfully completed."_s});
    ASSERT_TRUE(QFileInfo(chosen).size() > 0);
    // An export must leave the document's own paragraphs as they were.
    EXPECT_EQ(TQxTopic::Item_ReadBrickVals(item).size(), paragraphs);

    // An existing file: No writes nothing.
    WriteBytes(chosen, "old");
    texts.clear();
    AnswerMessageBox(QMessageBox::No, &texts);
    frame->ExportParag();
    // Just the question and no message of success after the No.
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.at(0).startsWith(u"The file \"para.qxp\" already exists"_s))
        << texts.at(0).toStdString();
    EXPECT_EQ(ReadBytes(chosen), QByteArray("old"));

    // A folder that cannot be written: the user is told which file failed.
    WriteBytes(filePath(u"plain"_s), "not a folder");
    // The parent of this path is an ordinary file, so nothing can be created below it. As the
    // target does not exist, no question about replacing comes first and one answer is enough.
    chosen = filePath(u"plain/para.qxp"_s);
    texts.clear();
    AnswerMessageBox(QMessageBox::Ok, &texts);
    frame->ExportParag();
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.at(0).contains(QDir::toNativeSeparators(chosen)))
        << texts.at(0).toStdString();
    EXPECT_EQ(ReadBytes(filePath(u"plain"_s)), QByteArray("not a folder"));

    // A read-only folder keeps the file it holds (a user who may write anywhere cannot see it).
    const QString locked = filePath(u"locked"_s);
    QDir().mkpath(locked);
    chosen = locked + u"/para.qxp"_s;
    // The file has to be in place before the folder's write permission is taken away.
    WriteBytes(chosen, "old");
    // On Unix this forbids creating, renaming or deleting entries in the folder but leaves the
    // file's own permissions alone. An export that simply overwrote the file in place would still
    // succeed and fail the last check.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Gives the permission back on every way out, including the early return and a failed
    // assertion, so that the folder can be cleaned up.
    const auto unlock = qScopeGuard([&] {
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    });
    QFile probe(locked + u"/probe"_s);
    // If a file can be created here, the permission does not bind this user and the case cannot be
    // staged. The test then ends early, after removing its probe.
    if (probe.open(QIODevice::WriteOnly)) {
        probe.remove();
        return;
    }
    texts.clear();
    // Answers are used in the order they are queued: Yes to replacing the file, then Ok to the
    // failure message, which is therefore texts.at(1).
    AnswerMessageBox(QMessageBox::Yes, &texts);
    AnswerMessageBox(QMessageBox::Ok, &texts);
    frame->ExportParag();
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts.at(1).contains(QDir::toNativeSeparators(chosen)))
        << texts.at(1).toStdString();
    EXPECT_EQ(ReadBytes(chosen), QByteArray("old"));
}

// The scripts in node over a recording page: every uid and mark reaches the page as data.
TEST(FrameBrickOrderScripts, HostileUidsAndMarksStayData)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is missing";
    // Holds both kinds of quote, a closing script tag and a trailing backslash, each able to end a
    // string or script too early. If that happened, the assignment inside could run and set
    // window.hit to 1.
    const QString hostile = u"a\"');window.hit=1;//</script>\\"_s;
    // A recording jQuery over elements named by id.
    const QString page = uR"JS(
var log=[];window.hit=0;
var byId={};
document.getElementById=function(id){log.push("id:"+id);return byId[id]||null;};
function J(x){var o={x:x};
  ["insertAfter","insertBefore","remove","addClass","removeClass","css","click","each","off",
   "slideUp","slideToggle","attr","animate","stop","find","not","add","next","hasClass","show","hide"]
  .forEach(function(m){o[m]=function(){log.push(m+":"+Array.prototype.map.call(arguments,
    function(a){return a&&a.x!==undefined?a.x:typeof a==="string"?a:typeof a;}).join("|"));
    return m==="hasClass"?false:m==="attr"?undefined:o;};});
  o.length=1;o.offset=function(){return {top:0};};return o;}
var $=function(x){return J(x&&x.id!==undefined?"#"+x.id:x);};
$.parseHTML=function(v){return {id:undefined,html:v};};
)JS"_s;
    // expected lists the id lookups in order. For the insert, the container id is tried first and
    // is not in byId, so the script goes on to the paragraph's own id.
    struct
    {
        const char *what;
        QString script;
        QStringList expected;
    } cases[] = {
        {"insert",
         InsertParagScript(u"<p>"_s + hostile + u"</p>"_s, hostile, false),
         {u"id:"_s + hostile + u"_container"_s, u"id:"_s + hostile}},
        {"move",
         MoveParagScript(hostile, hostile + u"2"_s, true),
         {u"id:"_s + hostile, u"id:"_s + hostile + u"2"_s}},
        {"remove", RemoveParagScript(hostile, false), {u"id:"_s + hostile}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // The page is set up with the uid and the uid plus "2" as known elements before the script
        // runs. The two expressions then read the marker and the logged lookups.
        const QJsonArray values = NodeValues(
            page + u"byId["_s + EncodeJSONString(hostile) + u"]={id:"_s +
                EncodeJSONString(hostile) + u"};byId["_s + EncodeJSONString(hostile + u"2"_s) +
                u"]={id:'n'};"_s + c.script,
            {u"window.hit"_s, u"log.filter(function(l){return l.indexOf('id:')==0;})"_s}, &error);
        // No error means the script parsed and ran to its end, so a marker still at 0 is not just
        // the result of a script that never started.
        ASSERT_EQ(error, QString());
        ASSERT_EQ(values.size(), 2);
        EXPECT_EQ(values.at(0).toInt(), 0);
        QStringList ids;
        for (const QJsonValue &v : values.at(1).toArray())
            ids << v.toString();
        // The whole ids are compared, so a character lost or escaped twice on the way would show.
        EXPECT_EQ(ids, c.expected);
    }
    // The fold marks reach the title as they are.
    const QString fold =
        FrameBrickScript(FoldTitleScript(hostile + u" "_s + hostile, true), u"12"_s, QString());
    QString error;
    // The two marks are joined by a space, and the text itself contains none, so the first mark is
    // the whole text. indexOf() on the log matches complete entries, which means the attribute
    // must have received exactly that mark.
    const QJsonArray values =
        NodeValues(page + fold,
                   {u"window.hit"_s,
                    u"log.indexOf('attr:data-before|'+"_s + EncodeJSONString(hostile) + u")>=0"_s},
                   &error);
    ASSERT_EQ(error, QString());
    ASSERT_EQ(values.size(), 2);
    EXPECT_EQ(values.at(0).toInt(), 0);
    EXPECT_TRUE(values.at(1).toBool());
}

} // namespace fqxFrameBrickOrder_test
