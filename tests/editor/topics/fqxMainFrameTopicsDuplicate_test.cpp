/*
 * Calls the topic frame's click handlers directly and checks what they leave behind in the model,
 * the topic list and the message boxes: pictures added as album items, topics duplicated or
 * exported, items duplicated. A test selects a topic, replaces the frame's function members and
 * the editor hooks that would open dialogs, and queues answers for the remaining modal boxes. All
 * of that has to stand before the handler is called, because its dialogs run inside the call. The
 * answers write what they saw into messages and proposed, which the test then compares.
 */
#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogBuildProgress.h"
#include "app/fqxDialogSME.h"
#include "editor/topics/uqxDesignScheme.h"
#include "editor/topics/uqxTopicListView.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxElementRows.h"
#include "model/uqxModelBusy.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/TopicsStepFixture.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace fqxMainFrameTopicsDuplicate_test {

using namespace Qt::StringLiterals;

class DuplicateTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        // The base set-up has to run first, since it provides the frame whose member is replaced
        // here. The replacement only records the menu, so no open popup waits for a user.
        frame->FPopupMenu = [this](QMenu *menu, const QPoint &) { popped = menu; };
    }
    void TearDown() override
    {
        // The queued answers capture this fixture, so they are dropped while it still exists.
        ClearModalAnswers();
        TopicsStepTest::TearDown();
    }

    // Makes the topic the current one, as a choice in the topic list would, without its page.
    void select(const QString &uid)
    {
        // The list is reset before the index is looked up, because tests add and rename topics and
        // the index must fit the entries the list holds now.
        frame->ResetTopicList();
        frame->cbxTopicList->setCurrentIndex(
            TopicListIndexOf(frame->cbxTopicList, TQxPageRef(topic(uid))));
        frame->SelectTopic(TQxPageRef(topic(uid)), false);
        // A failure here leaves only this helper; the calling test runs on with whatever topic is
        // current.
        ASSERT_EQ(frame->FCurrentTopic, topic(uid));
    }
    // Picture files pic1.png ... picN.png in a scratch folder.
    QStringList pictures(int n)
    {
        // mkpath also succeeds when the folder is already there, so a test may call this once per
        // loop pass; the files of the same names are then written again.
        QDir().mkpath(filePath(u"pics"_s));
        QStringList files;
        for (int i = 1; i <= n; ++i) {
            QImage image(8, 8, QImage::Format_RGB32);
            // The hue steps by 40 degrees, so pictures 1 to 9 get different colours (40, 80 ...
            // 320, 0) and picture 10 repeats the first.
            image.fill(QColor::fromHsv(i * 40 % 360, 200, 200));
            files << filePath(u"pics/pic%1.png"_s.arg(i));
            // EXPECT and not ASSERT: the ASSERT macros need a function that returns nothing, and
            // this one returns the list.
            EXPECT_TRUE(image.save(files.last()));
        }
        return files;
    }
    // Answers the next box with the button (a plain box) or OK (the program's box), keeping its
    // text.
    void answer(QMessageBox::StandardButton button = QMessageBox::Ok)
    {
        QueueModalAnswer([this, button](QDialog &dialog) {
            if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
                messages << box->text();
                // button() gives null for a standard button the box does not offer, so the caller
                // must name one that is on it.
                box->button(button)->click();
            } else if (auto *sme = qobject_cast<TQxDialogSME *>(&dialog)) {
                messages << sme->htmlLabel->Text();
                // The program's box is ended with its result code directly; the button argument
                // plays no part here.
                sme->done(mrOK);
            }
        });
    }
    // Answers the name question: keeps the proposed name, then types the name or cancels.
    void answerName(std::optional<QString> typed)
    {
        // The typed name is captured by value because the dialog opens only after this helper has
        // returned.
        QueueModalAnswer([this, typed](QDialog &dialog) {
            auto *edit = dialog.findChild<QLineEdit *>();
            ASSERT_NE(edit, nullptr);
            // The proposal is kept before the cancel branch, so that a cancelled question still
            // shows what was suggested.
            proposed = edit->text();
            if (!typed) {
                dialog.reject();
                return;
            }
            edit->setText(*typed);
            dialog.accept();
        });
    }
    TXMLTag *firstBrick(TQxTopic *t, TXMLTag *item) { return t->Item_GetFirstBrickVal(item); }
    QString title(TQxTopic *t, TXMLTag *item)
    {
        return QxSettings::Get(*t, firstBrick(t, item), QxElementRows::kRowPara_Title);
    }
    // Returned by value, so a list taken before a handler runs keeps the old state and can be
    // compared with the one taken afterwards.
    QList<TQxTopic *> topics() { return site().FTopicList->Topics(); }

    TQxEditorHookScope hooks;
    QMenu *popped = nullptr;
    // Grows with every answered box. A test that looks at several boxes clears it between them.
    QStringList messages;
    QString proposed;
};

// Adding pictures as items

TEST_F(DuplicateTest, AddPictures_AtTheBeginning_NewOnesFirstInTheirOrderThenTheOldOnes)
{
    select(u"photos"_s);
    TQxTopic *album = topic(u"photos"_s);
    album->Item_Add(false, u"default"_s, u"default"_s, u"100.00"_s);
    album->Item_Add(false, u"default"_s, u"default"_s, u"100.00"_s);
    const TXMLTags old = album->Item_GetAllItems();
    // The album starts with three items and two are added above, which makes five.
    ASSERT_EQ(old.size(), 5);
    const QStringList files = pictures(3);
    frame->FChoosePictureFiles = [files] { return files; };

    // The handler reads the place from its sender, so passing the menu action is all it takes to
    // choose the beginning.
    frame->sbtAddSeveralImagesClick(frame->mnuAddPicsStart);

    const TXMLTags items = album->Item_GetAllItems();
    ASSERT_EQ(items.size(), 8);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(old.contains(items.at(i)));
        EXPECT_EQ(title(album, items.at(i)), u"pic%1.png"_s.arg(i + 1));
        TXMLTag *brick = firstBrick(album, items.at(i));
        EXPECT_EQ(album->BrickVal_GetPicCount(brick), 1);
        EXPECT_EQ(brick->FindTag(u"picture"_s)->GetAttr(u"used"_s), u"yes"_s);
        // An album's picture item carries no text.
        EXPECT_EQ(brick->FindTag(u"text"_s), nullptr);
    }
    // This compares tag pointers: the old items must be the very same objects in the same order,
    // not copies of them.
    EXPECT_EQ(items.mid(3), old);
    EXPECT_TRUE(site().Modified());
    EXPECT_TRUE(form->isEnabled());

    // A file name becomes the text of the title, never its markup.
    const QString odd = filePath(u"pics/<b>a&b.png"_s);
    // The copy needs a file system that allows < and > in names. The name is chosen so that
    // unescaped it would read as a bold tag and a broken entity.
    ASSERT_TRUE(QFile::copy(files.first(), odd));
    frame->FChoosePictureFiles = [odd] { return QStringList{odd}; };
    frame->sbtAddSeveralImagesClick(frame->mnuAddPicsStart);
    EXPECT_EQ(title(album, album->Item_GetAllItems().first()), u"&lt;b&gt;a&amp;b.png"_s);
}

// All cases run on the same album, which is cut back to three items before each one, so a new
// picture can land at index 0 to 3.
TEST_F(DuplicateTest, AddPictures_PlaceCodes)
{
    // Sender (by its place code), the item under the context menu (-1: none), where the new
    // picture lands among the four items.
    struct Case
    {
        const char *sender;
        int contextItem;
        int expected;
    };
    // Without a context item "after" falls back to the end: index 3 behind three items. With
    // context item 0 the picture lands at 1, with item 1 at 2.
    const Case cases[] = {
        {"start", -1, 0}, {"end", -1, 3}, {"after", -1, 3}, {"after", 0, 1}, {"after", 1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.sender) + " " + std::to_string(c.contextItem));
        select(u"photos"_s);
        TQxTopic *album = topic(u"photos"_s);
        while (album->Item_GetAllItems().size() > 3)
            album->Item_Delete(album->Item_GetAllItems().last());
        // Read after the cutting back, because the three items left need not be the first three of
        // the test: after the "start" case the new picture stays in front and the last older item
        // is the one deleted.
        const TXMLTags old = album->Item_GetAllItems();
        // The frame keeps the brick under the menu and not its item, so the item's first brick is
        // passed.
        frame->FContextBrick =
            c.contextItem >= 0 ? firstBrick(album, old.at(c.contextItem)) : nullptr;
        const QStringList files = pictures(1);
        frame->FChoosePictureFiles = [files] { return files; };
        QAction *sender = QByteArray(c.sender) == "start" ? frame->mnuTopicItemsAddPicStart
                          : QByteArray(c.sender) == "end" ? frame->mnuTopicItemsAddPicEnd
                                                          : frame->mnuTopicItemsAddPicAfter;

        frame->sbtAddSeveralImagesClick(sender);

        const TXMLTags items = album->Item_GetAllItems();
        ASSERT_EQ(items.size(), 4);
        EXPECT_EQ(title(album, items.at(c.expected)), u"pic1.png"_s);
        // With the new picture taken out, the rest must be the old items, the same objects in the
        // same order.
        TXMLTags rest = items;
        rest.removeAt(c.expected);
        EXPECT_EQ(rest, old);
        // The next case deletes items again, and the frame must not be left pointing at a brick
        // that goes with them.
        frame->FContextBrick = nullptr;
    }
}

TEST_F(DuplicateTest, AddPictures_FromTheMediaLibraryWithCtrl)
{
    select(u"photos"_s);
    TQxTopic *album = topic(u"photos"_s);
    // The handler asks this member for the keys, so Ctrl counts as held without any key event.
    frame->FKeyboardModifiers = [] { return Qt::KeyboardModifiers(Qt::ControlModifier); };
    frame->FChoosePictureFiles = [] {
        // With Ctrl held the pictures must come from the library, so any call of the file chooser
        // is a failure in itself.
        ADD_FAILURE() << "the file dialog opened with Ctrl held";
        return QStringList();
    };

    // An empty library says so and adds nothing.
    EditorHooks().DialogOpenMediaPics = [](const TQxDialogOpenMediaPicsArgs &) {
        TQxDialogOpenMediaPicsResult result;
        // Only MUID is filled: ModalResult keeps its default and MUIDs stays empty, so it is this
        // uid that leads to the message.
        result.MUID = u"empty"_s;
        return result;
    };
    answer();
    frame->sbtAddSeveralImagesClick(frame->mnuAddPicsEnd);
    EXPECT_EQ(messages, QStringList{u"No picture"_s});
    EXPECT_EQ(album->Item_GetAllItems().size(), 3);

    // Chosen pictures are added by their uids; an empty uid is skipped.
    EditorHooks().DialogOpenMediaPics = [](const TQxDialogOpenMediaPicsArgs &) {
        TQxDialogOpenMediaPicsResult result;
        result.ModalResult = mrOK;
        result.MUID = u"m1"_s;
        // The gap sits in the middle to show that skipping it neither ends the loop nor shifts the
        // order: three old items plus m1 and m2 make five, the new ones at 3 and 4.
        result.MUIDs = {u"m1"_s, QString(), u"m2"_s};
        return result;
    };
    frame->sbtAddSeveralImagesClick(frame->mnuAddPicsEnd);
    const TXMLTags items = album->Item_GetAllItems();
    ASSERT_EQ(items.size(), 5);
    EXPECT_EQ(title(album, items.at(3)), u"m1"_s);
    EXPECT_EQ(album->BrickVal_GetPicUID(firstBrick(album, items.at(3)), 0), u"m1"_s);
    EXPECT_EQ(title(album, items.at(4)), u"m2"_s);
}

TEST_F(DuplicateTest, AddPictures_CancelAsksWhetherToStop)
{
    // The answer to the stop question; how many of the three pictures are then added.
    const std::pair<QMessageBox::StandardButton, int> cases[] = {{QMessageBox::No, 3},
                                                                 {QMessageBox::Yes, 1}};
    // With No the loop goes on and all three pictures arrive; with Yes the one in progress is
    // still finished, so one is added and not none.
    for (const auto &[button, added] : cases) {
        SCOPED_TRACE(added);
        select(u"photos"_s);
        TQxTopic *album = topic(u"photos"_s);
        // Counted anew for each case because the album keeps what the former case added: 3 items
        // grow to 6, then to 7.
        const int before = int(album->Item_GetAllItems().size());
        const QStringList files = pictures(3);
        frame->FChoosePictureFiles = [files] { return files; };
        messages.clear();
        answer(button);
        // Cancel is pressed while the first picture is being added.
        QTimer::singleShot(0, frame, [this] {
            const auto dialogs = frame->findChildren<TQxDialogBuildProgress *>();
            ASSERT_EQ(dialogs.size(), 1);
            EXPECT_TRUE(dialogs.first()->btnCancel->isEnabled());
            dialogs.first()->btnCancel->click();
        });

        frame->sbtAddSeveralImagesClick(frame->mnuAddPicsEnd);

        EXPECT_EQ(messages, QStringList{u"Do you want to stop adding images ?"_s});
        EXPECT_EQ(album->Item_GetAllItems().size(), before + added);
        // Looking among the frame's children shows that the progress dialog is gone when the
        // handler returns, and not merely hidden.
        EXPECT_TRUE(frame->findChildren<TQxDialogBuildProgress *>().isEmpty());
        EXPECT_TRUE(form->isEnabled());
    }
}

TEST_F(DuplicateTest, AddPictures_DesignRequestsWaitUntilTheLoopEnds)
{
    select(u"photos"_s);
    const QStringList files = pictures(2);
    frame->FChoosePictureFiles = [files] { return files; };
    // An optional tells a timer that never fired during the loop from one that fired and found the
    // model not busy.
    std::optional<bool> busyDuring;
    std::optional<QString> progressText;
    QTimer::singleShot(0, frame, [&] {
        // Both flags have to be up during the loop, and both are checked to be down again after
        // it.
        busyDuring = TQxDesignSchemeHandler::ModelBusy() && TQxModelBusy::Busy();
        const auto dialogs = frame->findChildren<TQxDialogBuildProgress *>();
        if (dialogs.size() == 1)
            progressText = dialogs.first()->lblProgress->text();
    });

    frame->sbtAddSeveralImagesClick(frame->mnuAddPicsEnd);

    ASSERT_TRUE(busyDuring.has_value());
    EXPECT_TRUE(*busyDuring);
    EXPECT_EQ(progressText.value_or(QString()), u"Processing image 1 of 2"_s);
    EXPECT_FALSE(TQxModelBusy::Busy());
    EXPECT_FALSE(TQxDesignSchemeHandler::ModelBusy());
}

// Duplicating and exporting topics

TEST_F(DuplicateTest, DuplicateTopic_ProposedName)
{
    // The topic's name, another topic's name, the name proposed.
    const std::tuple<QString, QString, QString> cases[] = {
        {u"Page 3"_s, u"page 2"_s, u"Page 4"_s},
        {u"Page7"_s, u"other"_s, u"Page 2"_s},
        {u"2024"_s, u"other"_s, u"2024 2"_s},
        {u"A1"_s, u"other"_s, u"A1 2"_s},
    };
    // No case may change this count, since every name question below is cancelled.
    const int count = int(topics().size());
    // The expected names fit a count that starts at 2 behind the name without its number. "Page 3"
    // beside "page 2" gives "Page 4", as 2 is taken whatever its case and 3 is the topic's own;
    // "Page7" gives "Page 2". "2024" and "A1" keep their digits and get " 2" added.
    for (const auto &[name, other, expected] : cases) {
        SCOPED_TRACE(name.toStdString());
        // Both names are set before select(), which resets the topic list and so picks them up.
        topic(u"home"_s)->SetTopicName(name);
        topic(u"about"_s)->SetTopicName(other);
        select(u"home"_s);
        answerName(std::nullopt);
        frame->sbtDuplicateTopicClick(frame->mnuDuplicateTopic);
        EXPECT_EQ(proposed, expected);
        // No placement question for a topic outside any group, and a cancel copies nothing.
        EXPECT_EQ(topics().size(), count);
    }
}

TEST_F(DuplicateTest, DuplicateTopic_GroupPlacements)
{
    // The placement chosen; where the copy lands (by the topic it follows) and whether it joins
    // the group and leaves the menu.
    struct Case
    {
        int action;
        QString after;
        bool member;
        bool hidden;
    };
    // Actions 0 and 1 keep the copy in the group, behind its head or behind the chosen topic.
    // Actions 2 and 3 put it last in the site outside the group, and 3 also hides its menu button.
    const Case cases[] = {
        {0, u"news"_s, true, false},
        {1, u"news2"_s, true, false},
        {2, QString(), false, false},
        {3, QString(), false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.action);
        select(u"news2"_s);
        // Taken in each pass, because the copies of the former passes stay in the site.
        const QList<TQxTopic *> before = topics();
        std::optional<TQxDialogDeleteTopicGroupArgs> asked;
        EditorHooks().DialogDeleteTopicGroup = [&](const TQxDialogDeleteTopicGroupArgs &args) {
            asked = args;
            TQxDialogDeleteTopicGroupResult result;
            result.ModalResult = mrOK;
            result.GroupAction = c.action;
            return result;
        };
        answerName(u"Copy %1"_s.arg(c.action));

        // A null sender is neither the button that opens the menu nor the export action, so the
        // handler goes on to duplicate.
        frame->sbtDuplicateTopicClick(nullptr);

        ASSERT_TRUE(asked.has_value());
        // The question is asked about the group's head, "news", although its member "news2" is the
        // selected topic.
        EXPECT_EQ(asked->ATopic, topic(u"news"_s));
        EXPECT_TRUE(asked->AGroupAdd);
        EXPECT_FALSE(asked->ADeleteContent);
        const QList<TQxTopic *> after = topics();
        ASSERT_EQ(after.size(), before.size() + 1);
        TQxTopic *copy = nullptr;
        // The copy is recognised as the one pointer the earlier list lacks, so its place and name
        // can be checked independently.
        for (TQxTopic *t : after)
            if (!before.contains(t))
                copy = t;
        ASSERT_NE(copy, nullptr);
        const int at = int(after.indexOf(copy));
        // An empty "after" means that the copy belongs at the very end of the topic list.
        if (c.after.isEmpty())
            EXPECT_EQ(at, after.size() - 1);
        else
            EXPECT_EQ(after.at(at - 1), topic(c.after));
        EXPECT_EQ(copy->ParentTopicUID(), c.member ? u"news"_s : QString());
        EXPECT_EQ(copy->HideMenuButton(), c.hidden);
        EXPECT_EQ(copy->TopicName(), u"Copy %1"_s.arg(c.action));
        EXPECT_EQ(copy->Date(), QDate::currentDate().toString(u"yyyy-MM-dd"_s));
        EXPECT_EQ(frame->cbxTopicList->currentIndex(),
                  TopicListIndexOf(frame->cbxTopicList, TQxPageRef(copy)));
        EXPECT_EQ(frame->FCurrentTopic, copy);
        EXPECT_TRUE(site().Modified());
    }
}

TEST_F(DuplicateTest, DuplicateTopic_ButtonShowsTheMenuWithTheExportCaption)
{
    select(u"home"_s);
    // With the button itself as sender the handler shows the menu; only the actions in that menu
    // start the work.
    frame->sbtDuplicateTopicClick(frame->sbtDuplicateTopic);
    EXPECT_EQ(popped, frame->popExportTopic);
    EXPECT_EQ(frame->mnuExportTopic->text(), u"Export this topic"_s);
    // A property that was never set would read as 0, so -1 shows that the action has been given
    // its tag.
    EXPECT_EQ(frame->mnuExportTopic->property("Tag").toInt(), -1);
}

TEST_F(DuplicateTest, ExportTopic)
{
    select(u"photos"_s);
    const QString name = topic(u"photos"_s)->TopicName();
    const QString target = filePath(u"out.qxt"_s);
    QString offered;
    // The chooser gets the proposed file name and returns the path to write; an empty path means
    // that the choice was cancelled.
    frame->FChooseExportFile = [&](const QString &proposedName) {
        offered = proposedName;
        return target;
    };

    // A new file is written and the end is reported.
    answer();
    frame->sbtDuplicateTopicClick(frame->mnuExportTopic);
    EXPECT_EQ(offered, name + u".qxt"_s);
    EXPECT_EQ(messages, QStringList{u"Export successfully completed."_s});
    // The size of a missing file is reported as 0, so this covers both that the file exists and
    // that it has content.
    ASSERT_TRUE(QFileInfo(target).size() > 0);

    // Over an existing file, No writes nothing.
    {
        // The inner block closes the file, which puts "old" on disk before the handler looks at
        // it.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    messages.clear();
    answer(QMessageBox::No);
    frame->sbtDuplicateTopicClick(frame->mnuExportTopic);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), u"The file \"out.qxt\" already exists in the directory you "
                                "selected.\n\nDo you want to replace it ?"_s);
    QFile kept(target);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old"));

    // A cancelled file choice does nothing.
    frame->FChooseExportFile = [](const QString &) { return QString(); };
    // No answer is queued for this call, as neither a question nor a report is expected.
    frame->sbtDuplicateTopicClick(frame->mnuExportTopic);
}

TEST_F(DuplicateTest, ExportTopic_UnwritableTargetIsReported)
{
    select(u"home"_s);
    // Below a plain file no folder can be made, whoever runs the test.
    QFile blocker(filePath(u"blocker"_s));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = filePath(u"blocker/home.qxt"_s);
    frame->FChooseExportFile = [&](const QString &) { return target; };
    answer();

    frame->sbtDuplicateTopicClick(frame->mnuExportTopic);

    ASSERT_EQ(messages.size(), 1);
    // Only the path is required in the message, so its wording is free to change.
    EXPECT_TRUE(messages.first().contains(target)) << messages.first().toStdString();
    EXPECT_NE(messages.first(), u"Export successfully completed."_s);
}

// Duplicating items

TEST_F(DuplicateTest, DuplicateItem_MessagesByTargetAndPosition)
{
    TQxTopic *photos = topic(u"photos"_s);
    TQxTopic *shop = topic(u"shop"_s);
    // Second topics of both kinds are needed as targets, because the message differs between a
    // copy within one topic and a copy into another.
    TQxTopic *photos2 = site().DuplicateTopic(photos, u"Photos B"_s, u"Photos B"_s);
    TQxTopic *shop2 = site().DuplicateTopic(shop, u"Shop B"_s, u"Shop B"_s);
    ASSERT_TRUE(photos2 && shop2);

    // Source topic, target, position button (0 top, 1 insert, 2 bottom), copies typed, the
    // message (empty: none), the copies expected in the target.
    struct Case
    {
        TQxTopic *source;
        TQxTopic *target;
        int pos;
        QString copies;
        QString message;
        int added;
    };
    // The album copying into itself is the one silent case. The count "x" is no number and yields
    // a single copy, while "3" and "2" yield that many.
    const Case cases[] = {
        {photos, photos, 2, u"3"_s, QString(), 3},
        {photos, photos2, 2, u"1"_s, u"Export successfully completed."_s, 1},
        {shop, shop2, 1, u"1"_s, u"The item has been duplicated to the end of catalog \"Shop B\""_s,
         1},
        {shop, shop2, 0, u"2"_s,
         u"The item has been duplicated to the beginning of catalog \"Shop B\""_s, 2},
        {shop, shop, 0, u"x"_s, u"The item has been duplicated to the beginning of this catalog"_s,
         1},
        {shop, shop, 1, u"1"_s,
         u"The item has been duplicated after the original one on this catalog"_s, 1},
        {shop, shop, 2, u"1"_s, u"The item has been duplicated to the end of this catalog"_s, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString() + " " + c.copies.toStdString());
        select(c.source->GetTopicUID());
        TXMLTag *item = c.source->Item_GetAllItems().first();
        frame->FContextBrick = firstBrick(c.source, item);
        // Read in each pass: the copies stay, so the targets grow from case to case.
        const int before = int(c.target->Item_GetAllItems().size());
        std::optional<TQxDialogDuplicateItemArgs> asked;
        EditorHooks().DialogDuplicateItem = [&](const TQxDialogDuplicateItemArgs &args) {
            asked = args;
            TQxDialogDuplicateItemResult result;
            result.ModalResult = mrOK;
            result.rbtParagPos0 = c.pos == 0;
            result.rbtParagPos1 = c.pos == 1;
            result.rbtParagPos2 = c.pos == 2;
            result.edtCopies = c.copies;
            result.cbxTopics = c.target;
            result.cbxTopicsCaption = c.target->TopicName();
            return result;
        };
        messages.clear();
        if (!c.message.isEmpty())
            answer();

        frame->imgDuplicateItemClick(frame->mnuTopicItemsDuplicate);

        ASSERT_TRUE(asked.has_value());
        EXPECT_EQ(asked->AKind, c.source == photos ? 2 : 3);
        // The bottom position is preset whatever the source, so a plain OK appends.
        EXPECT_TRUE(asked->rbtParagPos2 && !asked->rbtParagPos0 && !asked->rbtParagPos1);
        EXPECT_EQ(c.target->Item_GetAllItems().size(), before + c.added);
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // Nothing pending proves that the expected box really opened and used up its answer.
        EXPECT_EQ(PendingModalAnswers(), 0);
        // After a failed case a leftover answer would otherwise go to a box of the next one.
        ClearModalAnswers();
    }
    frame->FContextBrick = nullptr;
}

TEST_F(DuplicateTest, DuplicateItem_NothingWithoutItemOrTarget)
{
    select(u"shop"_s);
    TQxTopic *shop = topic(u"shop"_s);
    const int before = int(shop->Item_GetAllItems().size());
    // The count tells the two refusals apart: without a paragraph the dialog never opens, without
    // a target it opens once and its OK has no effect.
    int opened = 0;
    EditorHooks().DialogDuplicateItem = [&](const TQxDialogDuplicateItemArgs &) {
        ++opened;
        TQxDialogDuplicateItemResult result;
        result.ModalResult = mrOK; // confirmed, but no target chosen
        return result;
    };
    // No paragraph under the context menu: the dialog does not open.
    frame->FContextBrick = nullptr;
    frame->imgDuplicateItemClick(frame->mnuTopicItemsDuplicate);
    EXPECT_EQ(opened, 0);
    // A paragraph, but no target: nothing is copied.
    frame->FContextBrick = firstBrick(shop, shop->Item_GetAllItems().first());
    frame->imgDuplicateItemClick(frame->mnuTopicItemsDuplicate);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(shop->Item_GetAllItems().size(), before);
    frame->FContextBrick = nullptr;
}

} // namespace fqxMainFrameTopicsDuplicate_test
