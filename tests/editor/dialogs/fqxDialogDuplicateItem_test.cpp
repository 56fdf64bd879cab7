// Tests of the dialog that asks where copies of a paragraph, a panel, a picture or an item go.

#include "editor/dialogs/fqxDialogDuplicateItem.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/SiteBuildFixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <memory>

namespace fqxDialogDuplicateItem_test {

using namespace Qt::StringLiterals;

class DialogDuplicateItemTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        // Without a site each test would use a null pointer; a fatal failure in SetUp keeps the
        // test body from running.
        ASSERT_TRUE(site);
    }
    // Goes in the reverse order of SetUp: leftover answers first, then the site, then the base
    // fixture under which the site was opened.
    void TearDown() override
    {
        ClearModalAnswers();
        site.reset();
        SiteBuildTest::TearDown();
    }
    TQxTopic *topic(const QString &uid) { return site->GetTopicFromUID(uid); }
    // The texts of the destination list in order; entry 0 stands for the current topic.
    QStringList entries(const TQxDialogDuplicateItem &dialog)
    {
        QStringList result;
        for (int i = 0; i < dialog.cbxTopics->count(); ++i)
            result << dialog.cbxTopics->itemText(i);
        return result;
    }
    // The ticked position: 0, 1 or 2; -1 for none.
    int ticked(const TQxDialogDuplicateItem &dialog)
    {
        const QRadioButton *radios[] = {dialog.rbtParagPos0, dialog.rbtParagPos1,
                                        dialog.rbtParagPos2};
        for (int i = 0; i < 3; ++i)
            if (radios[i]->isChecked())
                return i;
        return -1;
    }

    std::unique_ptr<TQxSite> site;
    // A member, so it lives as long as the test and surrounds the InstallEditorDialogs call made
    // in one of them.
    TQxEditorHookScope hooks;
};

// The kind number picks the wording: 0 paragraph, 1 panel, 2 picture, 3 item, with page, album or
// catalog as the place to go. Only the first two can be exported.
TEST_F(DialogDuplicateItemTest, EachKindHasItsTexts)
{
    const struct
    {
        int kind;
        QString topic, caption, destination, position, top, after, end;
        // Decides which widget carries the destination text, and whether the export choice is
        // shown at all.
        bool canExport;
    } cases[] = {
        {0, u"home"_s, u"Export/Duplicate Current Paragraph"_s,
         u"Copy the current paragraph into the following page"_s,
         u"Position of the new paragraph in your page"_s, u"At the beginning of the page"_s,
         u"After the current paragraph"_s, u"At the end of the page"_s, true},
        {1, u"home"_s, u"Export/Duplicate Current Panel"_s,
         u"Copy the current panel into the following page"_s,
         u"Position of the new panel in your page"_s, u"At the beginning of the page"_s,
         u"After the current panel"_s, u"At the end of the page"_s, true},
        {2, u"photos"_s, u"Duplicate Current Picture"_s,
         u"Copy the current picture into the following album"_s,
         u"Position of the new picture in your album"_s, u"At the beginning of the album"_s,
         u"After the current picture"_s, u"At the end of the album"_s, false},
        {3, u"shop"_s, u"Duplicate Current Item"_s,
         u"Copy the current item into the following catalog"_s,
         u"Position of the new item in your catalog"_s, u"At the beginning of the catalog"_s,
         u"After the current item"_s, u"At the end of the catalog"_s, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kind);
        // Built directly and never run, so visibility below is asked relative to the dialog.
        TQxDialogDuplicateItem dialog(nullptr, topic(c.topic), c.kind);
        EXPECT_EQ(dialog.windowTitle(), c.caption);
        // Where the export is offered, the destination is the Duplicate choice's caption.
        const QString destination =
            c.canExport ? dialog.rbtDuplicate->text() : dialog.lblDstCombo->text();
        EXPECT_EQ(destination, c.destination);
        // The separate caption and the Duplicate choice exclude each other, so the destination
        // text appears once.
        EXPECT_EQ(dialog.lblDstCombo->isVisibleTo(&dialog), !c.canExport);
        EXPECT_EQ(dialog.rbtExport->isVisibleTo(&dialog), c.canExport);
        EXPECT_EQ(dialog.lblExport->isVisibleTo(&dialog), c.canExport);
        EXPECT_EQ(dialog.nklParagPos->text(), c.position);
        EXPECT_EQ(dialog.rbtParagPos0->text(), c.top);
        EXPECT_EQ(dialog.rbtParagPos1->text(), c.after);
        EXPECT_EQ(dialog.rbtParagPos2->text(), c.end);
        EXPECT_EQ(dialog.edtCopies->text(), u"1"_s);
        // The current topic is chosen: the copies go after the current one.
        EXPECT_EQ(dialog.SelectedTopic(), topic(c.topic));
        EXPECT_EQ(ticked(dialog), 1);
    }
    // Only topics of the same type are offered; a title that is the name apart from letter case
    // is not repeated.
    topic(u"about"_s)->SetTopicTitle(u"ABOUT"_s);
    // A title that differs from the name follows it in brackets, giving "Soon (Later)", whereas
    // "ABOUT" for About adds nothing.
    topic(u"soon"_s)->SetTopicTitle(u"Later"_s);
    // Built only now, after the titles were changed, so that its list shows them.
    TQxDialogDuplicateItem pages(nullptr, topic(u"home"_s), 0);
    const QStringList list = entries(pages);
    EXPECT_EQ(list.value(0), u"The current topic"_s);
    EXPECT_TRUE(list.contains(u"About"_s)) << list.join(u'|').toStdString();
    EXPECT_TRUE(list.contains(u"Soon (Later)"_s)) << list.join(u'|').toStdString();
    EXPECT_FALSE(list.contains(u"Shop"_s));
    TQxDialogDuplicateItem album(nullptr, topic(u"photos"_s), 2);
    // No other album exists in this site, so the current one is the whole list.
    EXPECT_EQ(entries(album), QStringList{u"The current topic"_s});
}

// Which positions can be chosen depends on both the kind of topic and the chosen destination, and
// the ticked one has to move when its button is switched off.
TEST_F(DialogDuplicateItemTest, PositionsFollowTheTopicAndTheDestination)
{
    // A catalogue never takes anything before its first item.
    TQxDialogDuplicateItem shop(nullptr, topic(u"shop"_s), 3);
    EXPECT_FALSE(shop.rbtParagPos0->isEnabled());
    EXPECT_EQ(ticked(shop), 1);

    // Another destination has no current paragraph: "after" becomes "end", and back.
    topic(u"home"_s)->SetDefaultParagPos(u"top"_s);
    TQxDialogDuplicateItem page(nullptr, topic(u"home"_s), 0);
    const int about = page.cbxTopics->findText(u"About"_s);
    // findText gives -1 for a missing entry, and setting that index would clear the choice and
    // make the checks below meaningless.
    ASSERT_GE(about, 0);
    page.cbxTopics->setCurrentIndex(about);
    EXPECT_FALSE(page.rbtParagPos1->isEnabled());
    EXPECT_EQ(ticked(page), 2);
    // Picks the top for the other page, so that the next step shows the tick moving: back on the
    // current topic it is "after" again, not the top just clicked nor the "top" stored in the
    // topic.
    page.rbtParagPos0->click();
    page.cbxTopics->setCurrentIndex(0);
    EXPECT_TRUE(page.rbtParagPos1->isEnabled());
    EXPECT_EQ(ticked(page), 1);

    // Export: the copy controls are off, the note chooses it too; Duplicate brings them back.
    page.cbxTopics->setCurrentIndex(about);
    // The click goes to the explanatory label, not to the radio button.
    QTest::mouseClick(page.lblExport, Qt::LeftButton);
    EXPECT_TRUE(page.rbtExport->isChecked());
    EXPECT_FALSE(page.cbxTopics->isEnabled());
    EXPECT_FALSE(page.edtCopies->isEnabled());
    page.rbtDuplicate->click();
    EXPECT_TRUE(page.cbxTopics->isEnabled());
    // Going back to Duplicate must not simply enable everything: About is still the destination,
    // so "after the current paragraph" stays off.
    EXPECT_FALSE(page.rbtParagPos1->isEnabled());
}

TEST_F(DialogDuplicateItemTest, OKRemembersThePositionEvenForAnExport)
{
    // This test goes through the hook, so the dialogs have to be installed first; the others build
    // the dialog themselves.
    InstallEditorDialogs();
    TQxTopic *home = topic(u"home"_s);
    // Starts from a value other than the one picked, so that the change to "top" can only come
    // from OK.
    home->SetDefaultParagPos(u"bottom"_s);
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogDuplicateItem &>(dialog);
        // The position is picked before Export, because choosing Export turns the copy controls
        // off. The remembered position must survive that.
        d.rbtParagPos0->click();
        d.rbtExport->click();
        d.btnOK->click();
    });
    TQxDialogDuplicateItemArgs args;
    args.ATopic = home;
    args.AKind = 0;
    const TQxDialogDuplicateItemResult result = OpenDialogDuplicateItem(args);
    EXPECT_TRUE(result.IsOK());
    EXPECT_TRUE(result.rbtExport);
    EXPECT_FALSE(result.rbtDuplicate);
    // The first position button is stored as "top", although an export copies nothing into the
    // page.
    EXPECT_EQ(home->DefaultParagPos(), u"top"_s);

    // Cancel writes nothing; a caller's position (pictures and items) is the one ticked.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogDuplicateItem &>(dialog);
        EXPECT_EQ(d.rbtParagPos2->isChecked(), true);
        d.btnCancel->click();
    });
    TQxDialogDuplicateItemArgs items;
    items.ATopic = topic(u"photos"_s);
    items.AKind = 2;
    // The position is passed in by the caller here, and the dialog has to open with that button
    // ticked.
    items.rbtParagPos2 = true;
    const TQxDialogDuplicateItemResult cancelled = OpenDialogDuplicateItem(items);
    EXPECT_FALSE(cancelled.IsOK());
    // After Cancel the choices in the result stay unset.
    EXPECT_FALSE(cancelled.rbtExport);
    EXPECT_EQ(topic(u"photos"_s)->DefaultParagPos(), u"bottom"_s);
}

} // namespace fqxDialogDuplicateItem_test
