// Tests of the local menu dialog: the offered paragraphs, their link texts edited in place, and
// the style of the bar.

#include "editor/dialogs/fqxDialogTopicMenu.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxLocalMenu.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxDirectories.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/SiteFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <memory>

namespace fqxDialogTopicMenu_test {

using namespace Qt::StringLiterals;

// inner is put in as raw markup, so callers escape their own text, as in "&lt;b&gt;". Without it
// the paragraph has neither title nor anchor.
QString Brick(const QString &uid, const QString &inner = QString())
{
    return u"<brickval uid=\""_s + uid + u"\">"_s + inner + u"</brickval>"_s;
}

// The name and the general values also go in unescaped. The bricks all land in one item, which is
// the only item that the fixture's brick() looks into.
QString Page(const QString &uid, const QString &name, const QString &general, const QString &bricks)
{
    return u"<topic uid=\""_s + uid + u"\" type=\"page\"><general><name>"_s + name +
           u"</name><noframe>1</noframe><nonav>1</nonav>"_s + general +
           u"</general><data><items><item uid=\"i-"_s + uid + u"\"><brickvals>"_s + bricks +
           u"</brickvals></item></items></data></topic>"_s;
}

// The hooks member exists before SetUp installs the dialogs. Each test then queues an answer,
// opens the dialog through the hook and compares the topic's XML with what the answer did.
class DialogTopicMenuTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // Each paragraph of "pg" stands for one case: p2 has markup in its title and its own
        // anchor, p3 has nothing, p4 has a link text that is too long, and p5 has quotes, a
        // backslash and a flag that keeps it out of the menu. "one" offers no link, and "off" has
        // its menu turned off.
        site = openTopics(
            Page(u"pg"_s, u"Page"_s, {},
                 Brick(u"p1"_s, u"<title>Intro</title>"_s) +
                     Brick(u"p2"_s, u"<title>Our &lt;b&gt;garden&lt;/b&gt;</title>"
                                    u"<anchor>garden</anchor>"_s) +
                     Brick(u"p3"_s) +
                     Brick(u"p4"_s, u"<title>Prices</title><sitemenu><name>A very long link "
                                    u"text here</name></sitemenu>"_s) +
                     Brick(u"p5"_s, u"<title>Say \"hi\" \\ now</title>"
                                    u"<inlocalmenu>0</inlocalmenu>"_s)) +
            Page(u"one"_s, u"One"_s, {}, Brick(u"o1"_s, u"<title>Alone</title>"_s)) +
            Page(u"off"_s, u"Off"_s, u"<localmenu><used>0</used></localmenu>"_s,
                 Brick(u"f1"_s) + Brick(u"f2"_s, u"<title>Kept</title>"_s)));
        ASSERT_TRUE(site);
        InstallEditorDialogs();
    }
    void TearDown() override
    {
        // Answers that were not used are dropped first, so that they cannot reach a dialog of the
        // next test.
        ClearModalAnswers();
        site.reset();
        SiteTest::TearDown();
    }
    TQxTopic *topic(const QString &uid) { return site->GetTopicFromUID(uid); }
    TXMLTag *brick(const QString &topicUid, int index)
    {
        // Both lookups need an existing entry. The index counts from the first paragraph, so row 0
        // of the dialog's list is index 1 here.
        return TQxTopic::Item_ReadBrickVals(topic(topicUid)->Item_GetAllItems().at(0)).at(index);
    }
    // The topic's element as text, without the count of its changes.
    QString xml(const QString &topicUid)
    {
        // Writing a setting may change the counter without changing the content. Removing it
        // together with the blanks before it lets two texts be compared as a whole.
        return topic(topicUid)->FXMLData->GenerateXML().remove(
            QRegularExpression(u"\\s*<modified_tag>[^<]*</modified_tag>"_s));
    }
    QString general(const QString &topicUid, const QString &path)
    {
        // "(none)" marks a missing element, so that it can be told from an empty one. The
        // background colour depends on this difference.
        const TXMLTag *tag = topic(topicUid)->FXMLData->FindTag(u"general."_s + path);
        return tag ? tag->AsString() : u"(none)"_s;
    }
    static QStringList column(const QTreeWidget *list, int col)
    {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(col);
        return texts;
    }
    // Opens the dialog through its hook; the answer acts on it.
    TQxDialogTopicMenuResult open(const QString &uid, bool bUseCheckbox,
                                  const std::function<void(TQxDialogTopicMenu &)> &answer)
    {
        // The answer must be queued before the open call, which returns only after the dialog has
        // closed. It is copied into the lambda, so it does not depend on the caller's temporary.
        QueueModalAnswer(
            [answer](QDialog &dialog) { answer(dynamic_cast<TQxDialogTopicMenu &>(dialog)); });
        TQxDialogTopicMenuArgs args;
        args.ATopic = topic(uid);
        args.bUseCheckbox = bUseCheckbox;
        return OpenDialogTopicMenu(args);
    }

    std::unique_ptr<TQxSite> site;
    TQxEditorHookScope hooks;
};

TEST_F(DialogTopicMenuTest, ListsTheParagraphsAfterTheFirstAndStoresTheShownTexts)
{
    // The position counts all paragraphs, including the first: p3 becomes "Page.3". p4 becomes
    // "Page.4" because its stored link text is too long, although it has a title.
    const TQxDialogTopicMenuResult result = open(u"pg"_s, true, [&](TQxDialogTopicMenu &d) {
        EXPECT_EQ(d.windowTitle(), u"Edit menu : \"Page\""_s);
        EXPECT_TRUE(d.chkTopicLocalMenu->isVisibleTo(&d));
        EXPECT_FALSE(d.lblIntro->isVisibleTo(&d));
        // A missing or long link text is replaced by the page's name and the position.
        EXPECT_EQ(column(d.lvwBookmarks, 0),
                  (QStringList{u"Our garden"_s, u"Page.3"_s, u"Page.4"_s, u"Say \"hi\" \\ now"_s}));
        // The second column shows the titles themselves, with markup removed and a placeholder for
        // p3.
        EXPECT_EQ(column(d.lvwBookmarks, 1), (QStringList{u"Our garden"_s, u"<no title>"_s,
                                                          u"Prices"_s, u"Say \"hi\" \\ now"_s}));
        // The third column is the link's target: the paragraph's own anchor where it has one, as
        // in "garden", and its uid otherwise.
        EXPECT_EQ(column(d.lvwBookmarks, 2), (QStringList{u"garden"_s, u"p3"_s, u"p4"_s, u"p5"_s}));
        // p5 was stored with inlocalmenu 0, so its box starts unticked while the others start
        // ticked.
        EXPECT_EQ(d.lvwBookmarks->topLevelItem(3)->checkState(0), Qt::Unchecked);
        EXPECT_EQ(d.lvwBookmarks->currentItem(), d.lvwBookmarks->topLevelItem(0));
        // The row's box is the user's: the second link leaves the menu.
        d.lvwBookmarks->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        d.btnOK->click();
    });
    ASSERT_TRUE(result.IsOK());
    TQxTopic *pg = topic(u"pg"_s);
    // Both tables are indexed by paragraph, not by row. The loop starts at 1, so entry 0 only
    // keeps the positions aligned.
    const QString names[] = {u"Intro"_s, u"Our garden"_s, u"Page.3"_s, u"Page.4"_s,
                             u"Say \"hi\" \\ now"_s};
    // p3 is out because the answer unticked row 1, and p5 because it was stored that way.
    const bool inMenu[] = {true, true, false, true, false};
    for (int i = 1; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(brick(u"pg"_s, i)->ReadString(u"sitemenu.name"_s), names[i]);
        EXPECT_EQ(pg->BrickVal_IsInMenu(brick(u"pg"_s, i), true), inMenu[i]);
    }
    EXPECT_EQ(brick(u"pg"_s, 0)->FindTag(u"sitemenu"_s), nullptr) << "the first is no link";
}

TEST_F(DialogTopicMenuTest, EditedLinkTextsLoseQuotesAndBackslashesAndAnEmptyOneIsTheTitle)
{
    // start opens the editor by mouse or by key, and the rest is the same for both. A failed
    // ASSERT leaves only this lambda.
    const auto edit = [](TQxDialogTopicMenu &d, const std::function<void()> &start,
                         const QString &typed) {
        start();
        auto *editor = d.lvwBookmarks->findChild<QLineEdit *>();
        ASSERT_TRUE(editor) << "no cell is being edited";
        // The old text is removed first, so the result depends only on what is typed.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        QTest::keyClicks(editor, typed);
        // The pointer becomes null when the list deletes its editor. Waiting for that also makes
        // sure that the next edit cannot find this editor again.
        const QPointer<QLineEdit> open(editor);
        QTest::keyClick(editor, Qt::Key_Return);
        // The list takes the text once the key's queued commit has run.
        QTRY_VERIFY(open.isNull());
    };
    open(u"pg"_s, true, [&](TQxDialogTopicMenu &d) {
        QTreeWidget *list = d.lvwBookmarks;
        // A double click edits the row's link text.
        const QRect last = list->visualItemRect(list->topLevelItem(3));
        // A plain click selects the row before the double click, as it would with a real mouse.
        // The typed text is only blanks, which counts as empty.
        edit(
            d,
            [&] {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, last.center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, last.center());
            },
            u"   "_s);
        // The title replaces the blank text and is then stripped too. Both quotes and the
        // backslash go, and the blanks on either side of the backslash remain, hence the two
        // spaces in "Say hi  now".
        EXPECT_EQ(list->topLevelItem(3)->text(0), u"Say hi  now"_s);
        // F2 edits the selected row's text.
        list->setCurrentItem(list->topLevelItem(0));
        edit(
            d, [&] { QTest::keyClick(list, Qt::Key_F2); }, u"My \"best\\ link"_s);
        EXPECT_EQ(list->topLevelItem(0)->text(0), u"My best link"_s);
        EXPECT_EQ(list->topLevelItem(1)->text(0), u"Page.3"_s) << "the other rows stay";
        d.btnOK->click();
    });
    // Rows 3 and 0 of the list are paragraphs 4 and 1, as the first paragraph has no row.
    EXPECT_EQ(brick(u"pg"_s, 4)->ReadString(u"sitemenu.name"_s), u"Say hi  now"_s);
    EXPECT_EQ(brick(u"pg"_s, 1)->ReadString(u"sitemenu.name"_s), u"My best link"_s);
}

TEST_F(DialogTopicMenuTest, TheBarsStyleKeepsOnlyWhatDiffersFromItsDefaults)
{
    TQxTopic *pg = topic(u"pg"_s);
    // A bar never styled: half-transparent black, centred, every switch off; a page of one
    // paragraph offers no link, and OK still writes the style.
    open(u"one"_s, true, [&](TQxDialogTopicMenu &d) {
        EXPECT_EQ(d.lvwBookmarks->topLevelItemCount(), 0);
        EXPECT_EQ(d.clrBkg->SelectedHSL(), u"hsla(0,0%,0%,0.5)"_s);
        EXPECT_EQ(d.cbxAlign->currentText(), u"Center"_s);
        for (QCheckBox *box : {d.chkDarkText, d.chkShadow, d.chkFixed})
            EXPECT_FALSE(box->isChecked()) << box->objectName().toStdString();
        d.chkShadow->click();
        d.btnOK->click();
    });
    // The background is written even though nobody touched it, while the alignment, left at its
    // default, is not stored at all.
    EXPECT_EQ(general(u"one"_s, u"localmenu.bkgcolor"_s), u"hsla(0,0%,0%,0.5)"_s);
    EXPECT_EQ(general(u"one"_s, u"localmenu.shadow.used"_s), u"1"_s);
    EXPECT_EQ(general(u"one"_s, u"localmenu.align"_s), u"(none)"_s);

    // Stored values show; Center and unticked switches remove their elements; the automatic
    // colour stores no background.
    QxSettings::Set(*pg, TQxTopic::kRowLocalMenuAlign, u"right"_s);
    QxSettings::Set(*pg, TQxTopic::kRowLocalMenuBlackText, true);
    QxSettings::Set(*pg, TQxTopic::kRowLocalMenuFixed, true);
    QxSettings::Set(*pg, TQxTopic::kRowLocalMenuBkgColor, u"rgba(255,0,0,0.25)"_s);
    open(u"pg"_s, true, [&](TQxDialogTopicMenu &d) {
        // The alignment box counts from 0, with Center at 1 and right at 2.
        EXPECT_EQ(d.cbxAlign->currentIndex(), 2);
        EXPECT_TRUE(d.chkDarkText->isChecked());
        EXPECT_TRUE(d.chkFixed->isChecked());
        EXPECT_EQ(d.clrBkg->SelectedRGB(), u"rgba(255,0,0,0.25)"_s);
        d.cbxAlign->setCurrentIndex(1);
        d.chkDarkText->click();
        // This answer is queued while the outer one is still running. It has to be in place before
        // the colour dialog opens below, since that call waits for the dialog to close.
        QueueModalAnswer([](QDialog &dialog) {
            auto &colours = dynamic_cast<TNKColorDialog &>(dialog);
            colours.SetSelected(clAutomatic);
            colours.btnOK->click();
        });
        d.clrBkg->WMOpenColorDialog();
        d.btnOK->click();
    });
    EXPECT_EQ(general(u"pg"_s, u"localmenu.align"_s), u"(none)"_s);
    EXPECT_EQ(general(u"pg"_s, u"localmenu.blacktext"_s), u"(none)"_s);
    // Fixed was ticked before and was not touched here, so it stays while the alignment and the
    // dark text are removed.
    EXPECT_EQ(general(u"pg"_s, u"localmenu.fixed"_s), u"1"_s);
    // The element exists but is empty. If it were removed instead, the page would look like one
    // never styled and would show half-transparent black again.
    EXPECT_EQ(general(u"pg"_s, u"localmenu.bkgcolor"_s), u""_s);
    // Reading a missing alignment gives the default, so removing the element loses nothing.
    EXPECT_EQ(QxSettings::Get(*pg, TQxTopic::kRowLocalMenuAlign), u"center"_s);
    open(u"pg"_s, true, [&](TQxDialogTopicMenu &d) {
        EXPECT_EQ(d.clrBkg->Selected(), clAutomatic) << "no background shows as Auto again";
        d.btnCancel->click();
    });

    // The colour of a page model, stored as "#rrggbb", shows as itself.
    QxSettings::Set(*pg, TQxTopic::kRowLocalMenuBkgColor, u"#FFFFFF"_s);
    open(u"pg"_s, true, [&](TQxDialogTopicMenu &d) {
        // Lower case on both sides keeps the check independent of how the colour box writes its
        // hex digits.
        EXPECT_EQ(d.clrBkg->SelectedHTML().toLower(), u"#ffffff"_s);
        d.btnCancel->click();
    });
}

TEST_F(DialogTopicMenuTest, AMenuTurnedOffKeepsNothingElseAndCancelWritesNothing)
{
    // "configure..." of a page whose menu is off: no box, the intro names the page; OK keeps it
    // off and drops every edit.
    const QString before = xml(u"off"_s);
    // Opened without the box, the dialog gives the user no means to turn the menu on, so OK has to
    // leave it off.
    open(u"off"_s, false, [&](TQxDialogTopicMenu &d) {
        EXPECT_FALSE(d.chkTopicLocalMenu->isVisibleTo(&d));
        EXPECT_EQ(d.lblIntro->text(),
                  u"Select paragraphs links you want to appear in the local menu of \"Off\""_s);
        d.chkShadow->click();
        d.lvwBookmarks->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        d.btnOK->click();
    });
    EXPECT_FALSE(QxSettings::Get(*topic(u"off"_s), TQxTopic::kRowUseLocalMenu));
    // The whole element is compared, so neither the shadow nor the unticked row may leave a trace.
    EXPECT_EQ(xml(u"off"_s), before);

    // The box unticked turns the menu off, and only that.
    open(u"pg"_s, true, [&](TQxDialogTopicMenu &d) {
        // Fixed is ticked first and the menu turned off afterwards, to show that a change made
        // earlier in the same dialog is dropped as well.
        d.chkFixed->click();
        d.chkTopicLocalMenu->click();
        d.btnOK->click();
    });
    EXPECT_FALSE(QxSettings::Get(*topic(u"pg"_s), TQxTopic::kRowUseLocalMenu));
    EXPECT_EQ(general(u"pg"_s, u"localmenu.fixed"_s), u"(none)"_s);

    // Cancel after edits leaves the page as it was.
    QxSettings::Set(*topic(u"pg"_s), TQxTopic::kRowUseLocalMenu, true);
    // Taken after the menu was turned on again, because the OK above changed this page and its
    // earlier text no longer fits.
    const QString onBefore = xml(u"pg"_s);
    const TQxDialogTopicMenuResult cancelled = open(u"pg"_s, true, [&](TQxDialogTopicMenu &d) {
        d.chkShadow->click();
        // Sets the cell directly, without an editor, as only the effect of Cancel matters here.
        d.lvwBookmarks->topLevelItem(0)->setText(0, u"Changed"_s);
        d.btnCancel->click();
    });
    EXPECT_FALSE(cancelled.IsOK());
    EXPECT_EQ(xml(u"pg"_s), onBefore);
}

TEST_F(DialogTopicMenuTest, HelpOpensTheLocalMenuLink)
{
    QString opened;
    open(u"pg"_s, true, [&](TQxDialogTopicMenu &d) {
        // Replacing the opener records the address, so no browser is started. The variable
        // outlives the dialog, which closes before open returns.
        d.FOpenUrl = [&](const QString &address) { opened = address; };
        d.btnHelp->click();
        d.btnCancel->click();
    });
    EXPECT_EQ(WebLinkKey(72), u"TopicLocalMenu"_s);
    // The expected address comes from the same table of links, so the test pins the number and its
    // key but not the address itself.
    EXPECT_EQ(opened, GetWebLinkURL(72));
}

} // namespace fqxDialogTopicMenu_test
