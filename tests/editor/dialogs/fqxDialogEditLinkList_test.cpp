// Tests of the dialog that edits one link of a list of links: its text and its address or topic.

#include "editor/dialogs/fqxDialogEditLinkList.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxLinkListCheck.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "SharedUni/sNKXML.h"
#include "editor/paragraph/fqxFrameBrick.h"

#include "support/EditorDialogFixture.h"
#include "support/FrameBrickFixture.h"
#include "support/UrlRecorder.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

namespace fqxDialogEditLinkList_test {

using namespace Qt::StringLiterals;

// Runs the dialog for one link of a link list and compares what it shows with what it hands back.
// A link is edited as a topic when ATopic is set and as an address otherwise, and the tests cover
// both ways. Most open it through OpenDialogEditLinkList with a queued answer acting as the user;
// one shows the dialog without a modal loop to try its open button. The last goes through the
// paragraph frame, to see the result written into the brick's XML.
class DialogEditLinkListTest : public EditorDialogSiteTest
{
protected:
};

TEST_F(DialogEditLinkListTest, AddressShowsWhetherItIsValidAndOKKeepsAWrongOneOpen)
{
    // Anchors, web addresses and relative pages count as valid. A mail address, a bare host name
    // and blanks do not, so "example.com" is refused for want of a prefix.
    const struct
    {
        QString typed;
        bool valid;
    } cases[] = {
        {u"#top"_s, true},          {u"https://t.co"_s, true}, {u"./page.html"_s, true},
        {u"mailto:x@y.z"_s, false}, {u"example.com"_s, false}, {u"   "_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        bool stayed = false;
        QueueModalAnswer([&](QDialog &dialog) {
            auto &d = dynamic_cast<TQxDialogEditLinkList &>(dialog);
            EXPECT_EQ(d.windowTitle(), u"Edit (Link)"_s);
            EXPECT_FALSE(d.pnlTopic->isVisible());
            // The stored address is a valid one, so it is cleared first; the typed keys then have
            // to bring about the right mark by themselves.
            d.edtLinkURL->clear();
            QTest::keyClicks(d.edtLinkURL, c.typed);
            EXPECT_EQ(d.sbtPicLink->isVisible(), c.valid);
            EXPECT_EQ(d.imgError->isVisible(), !c.valid);
            EXPECT_EQ(d.imgError->toolTip(), u"URL is not valid"_s);
            d.btnOK->click();
            // OK must leave the dialog open on a wrong address. It is then cancelled, as otherwise
            // the modal call would not return.
            stayed = d.isVisible();
            if (stayed)
                d.btnCancel->click();
        });
        TQxDialogEditLinkListArgs args;
        args.edtLinkName = u"Name"_s;
        args.edtLinkURL = u"https://old.example.org"_s;
        const TQxDialogEditLinkListResult result = OpenDialogEditLinkList(args);
        EXPECT_EQ(stayed, !c.valid);
        EXPECT_EQ(result.IsOK(), c.valid);
        EXPECT_EQ(result.edtLinkName, u"Name"_s);
        // No topic was passed in, so none comes back, whichever button closed the dialog.
        EXPECT_EQ(result.cbxTopics, nullptr);
    }
}

TEST_F(DialogEditLinkListTest, AddressIsTrimmedAndTheStoredOneCheckedAtOnce)
{
    bool errorShown = false;
    QueueModalAnswer([&](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogEditLinkList &>(dialog);
        // The address the caller filled in is checked before the user types anything.
        errorShown = d.imgError->isVisible();
        // This replaces the wrong address, so OK can close the dialog. The blanks at both ends
        // must not reach the result.
        d.edtLinkURL->setText(u"  https://t.co/x  "_s);
        d.edtLinkName->setText(u"News"_s);
        d.btnOK->click();
    });
    TQxDialogEditLinkListArgs args;
    args.edtLinkURL = u"not an address"_s;
    const TQxDialogEditLinkListResult result = OpenDialogEditLinkList(args);
    EXPECT_TRUE(errorShown);
    ASSERT_TRUE(result.IsOK());
    EXPECT_EQ(result.edtLinkURL, u"https://t.co/x"_s);
    EXPECT_EQ(result.edtLinkName, u"News"_s);
}

TEST_F(DialogEditLinkListTest, TopicLinkChoosesAmongTheSiteTopics)
{
    TQxTopic *about = site->GetTopicFromUID(u"about"_s);
    TQxTopic *events = site->GetTopicFromUID(u"events"_s);
    QStringList entries;
    QString selected;
    QueueModalAnswer([&](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogEditLinkList &>(dialog);
        EXPECT_TRUE(d.pnlTopic->isVisible());
        EXPECT_FALSE(d.Label2->isVisible());
        EXPECT_FALSE(d.edtLinkURL->isVisible());
        // The stored address "TOPIC_UID_about" would not pass as a web address, but with a topic
        // set the check must not show its error.
        EXPECT_FALSE(d.imgError->isVisible());
        for (int i = 0; i < d.cbxTopics->count(); ++i)
            entries << d.cbxTopics->itemText(i);
        selected = d.cbxTopics->currentText();
        // Choosing another topic than the link's own shows that the result follows the list and
        // not the arguments.
        d.cbxTopics->setCurrentIndex(d.cbxTopics->findText(LinkListTopicCaption(*events)));
        d.btnOK->click();
    });
    TQxDialogEditLinkListArgs args;
    args.ATopic = about;
    args.edtLinkName = u"About us"_s;
    args.edtLinkURL = u"TOPIC_UID_about"_s;
    const TQxDialogEditLinkListResult result = OpenDialogEditLinkList(args);
    // Every topic in the site's order; the link's own topic chosen.
    QStringList expected;
    // Uids for which the site returns no topic are skipped, so that the expected list holds real
    // topics only.
    for (const QString &uid : SiteBuild::TopicUids())
        if (TQxTopic *topic = site->GetTopicFromUID(uid))
            expected << LinkListTopicCaption(*topic);
    EXPECT_EQ(entries, expected);
    EXPECT_EQ(selected, LinkListTopicCaption(*about));
    ASSERT_TRUE(result.IsOK());
    // The topic comes back as the site's own object, so comparing pointers is enough.
    EXPECT_EQ(result.cbxTopics, events);
    EXPECT_EQ(result.edtLinkName, u"About us"_s);
}

TEST_F(DialogEditLinkListTest, OpenLinkOpensWebAddressesOnly)
{
    // Collects the addresses that are opened, so it has to exist before the first click.
    UrlRecorder recorder;
    TQxDialogEditLinkList dialog(nullptr, nullptr);
    dialog.show();
    // All three are valid and show the button, yet only the first may be opened, and without its
    // blanks. The other two clicks must leave the record as it is.
    for (const QString &address : {u" https://t.co/a "_s, u"./page.html"_s, u"#top"_s}) {
        dialog.edtLinkURL->setText(address);
        ASSERT_TRUE(dialog.sbtPicLink->isVisible()) << address.toStdString();
        QTest::mouseClick(dialog.sbtPicLink, Qt::LeftButton);
    }
    EXPECT_EQ(recorder.opened, QStringList{u"https://t.co/a"_s});
}

// Reaches the dialog from the link list of the paragraph frame, so it needs the frame's fixture
// and installs the editor dialogs itself.
class EditLinkListFromFrameTest : public FrameBrickFixture<>
{
protected:
    void TearDown() override
    {
        // Queued answers go first, before the base class takes down the frame they may refer to.
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
};

TEST_F(EditLinkListFromFrameTest, LinkToADeletedTopicTakesTheAddressTyped)
{
    InstallEditorDialogs();
    // Gives the item a brick value with one link whose uid belongs to no topic, as a link looks
    // after its topic was deleted.
    TXMLTag *brick = item->FindTag(u"brickvals"_s, true)->AddChild(u"brickval"_s);
    ASSERT_TRUE(brick->ParseXML(u"<brickval uid=\"ll\"><multilinks used=\"yes\"><links>"
                                u"<link><name>Old</name><url>TOPIC_UID_gone</url></link>"
                                u"</links></multilinks></brickval>"_s));
    // Fills the frame's list from the brick. An entry must then be made current, as the Edit
    // button works on that one.
    frame->MapToBrickVal(home, nullptr, brick, u"1"_s);
    frame->lvwLinkListVals->setCurrentItem(frame->lvwLinkListVals->topLevelItem(0));
    // Without its topic the link is edited as an address, which must be a valid one.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogEditLinkList &>(dialog);
        EXPECT_FALSE(d.pnlTopic->isVisible());
        EXPECT_TRUE(d.imgError->isVisible());
        d.edtLinkURL->setText(u" https://t.co/new "_s);
        d.btnOK->click();
    });
    // Returns after the dialog has closed; by then the change must be in the brick's XML, which is
    // read next.
    frame->sbtParaLinkListEdit->click();
    const TXMLTag *link = brick->FindTag(u"multilinks.links.link"_s);
    ASSERT_TRUE(link);
    // The name was left alone in the dialog and must survive the change of address.
    EXPECT_EQ(link->ReadString(u"name"_s), u"Old"_s);
    EXPECT_EQ(link->ReadString(u"url"_s), u"https://t.co/new"_s);
}

} // namespace fqxDialogEditLinkList_test
