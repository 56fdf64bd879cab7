// Tests of the dialog that adds ticked topics and typed links to a list of links, alone and from
// the paragraph editor's Add button.

#include "editor/dialogs/fqxDialogAddLinkList.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxLinkListCheck.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParaMultiLinks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/EditorDialogFixture.h"
#include "support/FrameBrickFixture.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace fqxDialogAddLinkList_test {

using namespace Qt::StringLiterals;

// Clicks the check box of the list entry as the user does.
void ClickCheckBox(QTreeWidget *list, QTreeWidgetItem *item)
{
    // Entry() gives null for an unknown caption; the helper then fails here instead of using it.
    ASSERT_TRUE(item);
    // Scrolling comes first: the item's rectangle depends on the scroll position, and a click
    // outside the viewport would miss the box.
    list->scrollToItem(item);
    QStyleOptionViewItem option;
    option.initFrom(list->viewport());
    option.rect = list->visualItemRect(item);
    // The style works out the box's place from this option; without the flag it would lay the row
    // out as one that has no check box.
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box =
        list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, list);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, box.center());
}

// Finds the entry by its exact caption in the first column. The result is null when there is none,
// and the first match when several share the caption.
QTreeWidgetItem *Entry(const QTreeWidget *list, const QString &caption)
{
    const QList<QTreeWidgetItem *> found = list->findItems(caption, Qt::MatchExactly);
    return found.value(0);
}

// Reads top-level entries only, in the order shown.
QStringList Captions(const QTreeWidget *list)
{
    QStringList captions;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        captions << list->topLevelItem(i)->text(0);
    return captions;
}

// Answers the next message box with OK and keeps its text.
std::shared_ptr<QString> AnswerMessage()
{
    // Shared with the queued answer, which runs after this function has returned. The text stays
    // empty until the box has been shown.
    auto text = std::make_shared<QString>();
    QueueModalAnswer([text](QDialog &dialog) {
        // A cast to a reference throws if some other dialog turns up, so a wrong dialog can't pass
        // unnoticed.
        auto &box = dynamic_cast<TQxDialogSME &>(dialog);
        *text = box.htmlLabel->Text();
        box.btnOK->click();
    });
    return text;
}

class DialogAddLinkListTest : public EditorDialogSiteTest
{
protected:
    // Takes the caption from the program's own function, so that the tests don't repeat its
    // format. The uid must name an existing topic, since the pointer is dereferenced.
    QString LinkListCaptionOf(const QString &uid)
    {
        return LinkListTopicCaption(*site->GetTopicFromUID(uid));
    }
};

TEST_F(DialogAddLinkListTest, TickedTopicsComeFirstThenTypedLinks)
{
    // The title has to be set before the caption is computed on the next line: with it the entry
    // reads "Soon (Later)".
    site->GetTopicFromUID(u"soon"_s)->SetTopicTitle(u"Later"_s);
    const QString soon = LinkListCaptionOf(u"soon"_s);
    QStringList seen;
    // The answer runs inside OpenDialogAddLinkList() below, while the locals it captures by
    // reference are still alive.
    QueueModalAnswer([&](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogAddLinkList &>(dialog);
        EXPECT_EQ(d.windowTitle(), u"Add (List of Links)"_s);
        EXPECT_EQ(d.Label2->text(), u"Or manually enter a list of links, one per line, with the "
                                    u"format \"Text of the link=URL\""_s);
        seen = Captions(d.lvwTopics);
        // Ticked before "About" although it stands after it in the list, so that the result shows
        // the list's order and not the order of the clicks.
        ClickCheckBox(d.lvwTopics, Entry(d.lvwTopics, soon));
        ClickCheckBox(d.lvwTopics, Entry(d.lvwTopics, LinkListCaptionOf(u"about"_s)));
        d.mmoLinks->setFocus();
        // The blanks at both ends and around "=" must be gone from the stored link.
        QTest::keyClicks(d.mmoLinks, u"  Blog = https://t.co/news  "_s);
        d.btnOK->click();
    });
    const TQxDialogAddLinkListResult result = OpenDialogAddLinkList({});
    // Every topic of the site, sorted by caption, none ticked at first.
    EXPECT_EQ(seen.size(), site->FTopicList->Count());
    QStringList sorted = seen;
    // Sorts by character code, so upper and lower case count as different.
    sorted.sort();
    EXPECT_EQ(seen, sorted);
    EXPECT_TRUE(seen.contains(u"Soon (Later)"_s)) << seen.join(u'|').toStdString();
    ASSERT_TRUE(result.IsOK());
    // The topics in the list's order: "About..." before "Soon...".
    EXPECT_EQ(result.slLinks,
              (QStringList{LinkListCaptionOf(u"about"_s) + u"=TOPIC_UID_about"_s,
                           u"Soon (Later)=TOPIC_UID_soon"_s, u"Blog=https://t.co/news"_s}));
}

TEST_F(DialogAddLinkListTest, RefusalsKeepTheDialogOpenWithTheirMessage)
{
    // The message column is a part that the shown message must contain. Lines of blanks count as
    // no link at all, a link without text is quoted whole, and for a refused address only the part
    // after "=" is looked for.
    const struct
    {
        QString typed, message;
    } cases[] = {
        {QString(), u"You need to select at least one topic or enter at least one link"_s},
        {u"\n   \n"_s, u"You need to select at least one topic or enter at least one link"_s},
        {u"=https://t.co"_s, u"=https://t.co"_s},
        {u"Home=example.com"_s, u"example.com"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        bool stayed = false;
        std::shared_ptr<QString> message;
        QueueModalAnswer([&](QDialog &dialog) {
            auto &d = dynamic_cast<TQxDialogAddLinkList &>(dialog);
            d.mmoLinks->setPlainText(c.typed);
            // Queued before OK is clicked, because the message box is modal: the click returns
            // only once the box has been answered.
            message = AnswerMessage();
            d.btnOK->click();
            // Noted while the dialog still runs; Cancel on the next line ends it and lets
            // OpenDialogAddLinkList() return.
            stayed = d.isVisible();
            d.btnCancel->click();
        });
        const TQxDialogAddLinkListResult result = OpenDialogAddLinkList({});
        EXPECT_TRUE(stayed);
        EXPECT_FALSE(result.IsOK());
        EXPECT_TRUE(result.slLinks.isEmpty());
        ASSERT_TRUE(message);
        EXPECT_TRUE(message->contains(c.message)) << message->toStdString();
    }
    // An answer left in the queue would mean that an expected dialog or message never came.
    EXPECT_EQ(PendingModalAnswers(), 0);
}

TEST_F(DialogAddLinkListTest, FormatHelpShowsTheSampleLinks)
{
    // Shown without a modal loop of its own, so only the help message needs a queued answer.
    TQxDialogAddLinkList dialog(nullptr);
    dialog.show();
    const std::shared_ptr<QString> message = AnswerMessage();
    QTest::mouseClick(dialog.btnFormatHelp, Qt::LeftButton);
    EXPECT_TRUE(message->contains(u"Format example : "_s)) << message->toStdString();
    EXPECT_TRUE(message->contains(GetMultiLinksSample(u"url"_s, 3))) << message->toStdString();
    EXPECT_TRUE(dialog.isVisible());
}

// Drops unused answers before the base fixture is torn down, so that a failed test can't leave one
// for the next test's dialog.
class AddLinkListFromFrameTest : public FrameBrickFixture<>
{
protected:
    void TearDown() override
    {
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
};

TEST_F(AddLinkListFromFrameTest, AddButtonStoresTheDialogsLinksInTheParagraph)
{
    // Must come before the click on Add, so that the button reaches the dialog which the queued
    // answer expects.
    InstallEditorDialogs();
    TXMLTag *brick = item->FindTag(u"brickvals"_s, true)->AddChild(u"brickval"_s);
    // Starts from an empty list of links, so what is stored at the end comes from the dialog
    // alone.
    ASSERT_TRUE(brick->ParseXML(u"<brickval uid=\"ll\"><multilinks used=\"yes\"><links/>"
                                u"</multilinks></brickval>"_s));
    // Binds the frame to this paragraph; the Add button then writes into it.
    frame->MapToBrickVal(home, nullptr, brick, u"1"_s);
    // A name may hold "=", which a line of text "=" address cannot tell from its separator.
    ownSite->GetTopicFromUID(u"events"_s)->SetTopicName(u"Q=A"_s);
    // Computed after the renaming, so the caption holds "Q=A". Cutting a joined line at its first
    // "=" would leave a wrong name and address.
    const QString events = LinkListTopicCaption(*ownSite->GetTopicFromUID(u"events"_s));
    QueueModalAnswer([&events](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogAddLinkList &>(dialog);
        ClickCheckBox(d.lvwTopics, Entry(d.lvwTopics, events));
        // A relative address is accepted and stored as typed, unlike the bare host name refused in
        // the test above.
        QTest::keyClicks(d.mmoLinks, u"Help=./help.html"_s);
        d.btnOK->click();
    });
    frame->sbtParaLinkListAdd->click();
    QStringList stored;
    // Name and address are read as separate fields and joined with "|", which keeps an "=" inside
    // the name unambiguous.
    for (const TXMLTag *link : brick->FindTag(u"multilinks.links"_s)->FindTags(u"link"_s))
        stored << link->ReadString(u"name"_s) + u'|' + link->ReadString(u"url"_s);
    EXPECT_EQ(stored, (QStringList{events + u"|TOPIC_UID_events"_s, u"Help|./help.html"_s}));
    EXPECT_TRUE(ownSite->Modified());
}

} // namespace fqxDialogAddLinkList_test
