// Tests of the dialog that chooses what goes with deleting, emptying, duplicating into or leaving
// a group.

#include "editor/dialogs/fqxDialogDeleteTopicGroup.h"

#include "SharedUni/widgets/sNKModal.h"
#include "editor/dialogs/uqxDeleteTopicGroup.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/EditorDialogFixture.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QString>
#include <QStringList>

#include <array>

namespace fqxDialogDeleteTopicGroup_test {

using namespace Qt::StringLiterals;

class DialogDeleteTopicGroupTest : public EditorDialogSiteTest
{
protected:
    TQxTopic *topic(const QString &uid) { return site->GetTopicFromUID(uid); }

    // The order matters: an index into this array is what `ticked` returns and what the `click`
    // column below means. It is the position of the button, not what it does, since a button is
    // reworded for each variant.
    static std::array<QRadioButton *, 4> radios(TQxDialogDeleteTopicGroup &d)
    {
        return {d.rbtUngroup, d.rbtDelTopic, d.rbtDelTopicAndGroup, d.rbtDelAllTopics};
    }
    // The texts of the shown choices, in order.
    static QStringList shown(TQxDialogDeleteTopicGroup &d)
    {
        QStringList texts;
        // Visibility is asked relative to the dialog, so it also works for a dialog that was built
        // but never shown.
        for (QRadioButton *radio : radios(d))
            if (radio->isVisibleTo(&d))
                texts << radio->text();
        return texts;
    }
    // Gives the index within the four buttons, hidden ones counted, or -1 when none is ticked.
    static int ticked(TQxDialogDeleteTopicGroup &d)
    {
        const auto all = radios(d);
        for (int i = 0; i < 4; ++i)
            if (all[i]->isChecked())
                return i;
        return -1;
    }
};

// The topic, the two flags and the name together pick the variant, and each row below checks its
// caption, question, shown choices and first ticked choice. The dialogs are only built here, not
// run.
TEST_F(DialogDeleteTopicGroupTest, EachVariantShowsItsChoicesWordedForItsGroup)
{
    // A "?" or "group" in a name is the user's own and stays.
    topic(u"guide2"_s)->SetTopicName(u"Why? a group"_s);
    // The plain question of the delete variants; for a topic inside a group, a sentence naming
    // topic and group comes before it.
    const QString intro = u"Please select the delete action to perform."_s;
    const struct
    {
        const char *what;
        // Left empty for a page leaving its group, where the dialog is given no topic at all.
        QString topic;
        bool deleteContent, groupAdd;
        // The page name for the variant without a topic. When it is empty too, the texts leave the
        // name out instead of showing empty quotes.
        QString name;
        QString caption, intro;
        QStringList choices;
        // Counted over all four buttons, not just the shown ones: 1 in the grouped topic rows is
        // "Delete the topic", the second button.
        int ticked;
    } cases[] = {
        {"a copy into a group keeps its questions",
         u"news"_s,
         false,
         true,
         {},
         u"Duplicate this topic"_s,
         u"Where do you want to duplicate this topic ?"_s,
         {u"at the beginning of the \"News\" group"_s, u"at the end of the \"News\" group"_s,
          u"outside the group but in site menu"_s, u"outside the group and not in site menu"_s},
         0},
        {"a page deleted or emptied",
         u"home"_s,
         true,
         false,
         {},
         u"Delete this topic"_s,
         intro,
         {u"Delete the topic \"Home\""_s,
          u"Delete all the contents of topic \"Home\" to start it again"_s},
         0},
        {"a topic of a portal group",
         u"news1"_s,
         false,
         false,
         {},
         u"Delete this topic"_s,
         u"The topic \"First news\" is part of group \"News\". "_s + intro,
         {u"Ungroup all the topics of \"News\""_s, u"Delete the topic \"First news\""_s,
          u"Delete the topic \"First news\" and remove the group"_s,
          u"Delete ALL topics contained into this group"_s},
         1},
        {"a topic of an article group names an article; Ungroup stays",
         u"guide2"_s,
         false,
         false,
         {},
         u"Delete this topic"_s,
         u"The topic \"Why? a group\" is part of group \"Guides\". "_s + intro,
         {u"Ungroup all the topics of \"Guides\""_s, u"Delete the topic \"Why? a group\""_s,
          u"Delete the topic \"Why? a group\" and remove the article"_s,
          u"Delete ALL topics contained into this article"_s},
         1},
        {"a group offers ungrouping and deleting all",
         u"guides"_s,
         false,
         false,
         {},
         u"Delete this topic"_s,
         intro,
         {u"Ungroup all the topics of \"Guides\""_s,
          u"Delete ALL topics contained into this article"_s},
         0},
        {"a page leaving its group",
         {},
         true,
         false,
         u"First news"_s,
         u"Remove from group..."_s,
         u"Which action to perform to your page \"First news\" once removed from its group?"_s,
         {u"Add a \"First news\" link pointing to this page in your menu"_s,
          u"No access to this page from your menu"_s},
         0},
        {"a page without a name leaving its group",
         {},
         true,
         false,
         {},
         u"Remove from group..."_s,
         u"Which action to perform to your page once removed from its group?"_s,
         {u"Add a link pointing to this page in your menu"_s,
          u"No access to this page from your menu"_s},
         0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog gets a null topic when the row names none, which is what selects the "Remove
        // from group..." texts.
        TQxDialogDeleteTopicGroup d(nullptr, c.topic.isEmpty() ? nullptr : topic(c.topic),
                                    c.deleteContent, c.groupAdd, c.name);
        EXPECT_EQ(d.windowTitle(), c.caption);
        EXPECT_EQ(d.lblIntro->text(), c.intro);
        EXPECT_EQ(shown(d), c.choices);
        EXPECT_EQ(ticked(d), c.ticked);
        // The ticked choice stands out.
        const auto all = radios(d);
        for (int i = 0; i < 4; ++i) {
            // Hidden buttons are skipped, as their font says nothing to the user.
            if (all[i]->isVisibleTo(&d)) {
                EXPECT_EQ(all[i]->font().bold(), i == c.ticked) << i;
            }
        }
        EXPECT_EQ(d.GetGroupAction(), -1) << "nothing is chosen before OK";
    }
}

// Runs each variant through the hook and checks how the clicked button turns into an action. The
// number is mostly the button's index, but for a deleted or emptied page the two are swapped:
// button 0 gives 1 and button 1 gives 0.
TEST_F(DialogDeleteTopicGroupTest, OKGivesTheActionOfTheClickedChoiceAndCancelNone)
{
    const struct
    {
        const char *what;
        QString topic;
        bool deleteContent, groupAdd;
        int click; // the radio button clicked; -1 for none
        // The expected GroupAction, which is not always equal to `click`.
        int action;
        // Whether the second button was ticked at OK, whatever its wording: emptying a page gives
        // true, deleting it gives false.
        bool delTopic;
    } cases[] = {
        {"copy at the group's end", u"news"_s, false, true, 1, 1, true},
        {"copy outside, hidden", u"news"_s, false, true, 3, 3, false},
        {"the page deleted", u"home"_s, true, false, -1, 1, false},
        {"the page emptied", u"home"_s, true, false, 1, 0, true},
        {"the grouped topic deleted", u"news1"_s, false, false, -1, 1, true},
        {"the group dissolved with it", u"news1"_s, false, false, 2, 2, false},
        {"every topic of the group", u"guides"_s, false, false, 3, 3, false},
        {"the page hidden once out", {}, true, false, 1, 1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Kept outside the answer because the dialog can be looked at only while it is open, and
        // the check comes after it has closed.
        bool bold = false;
        QueueModalAnswer([&](QDialog &dialog) {
            auto &d = dynamic_cast<TQxDialogDeleteTopicGroup &>(dialog);
            if (c.click >= 0) {
                QRadioButton *chosen = radios(d)[c.click];
                // click() sends the clicked signal as a user's click does, which setChecked would
                // not.
                chosen->click();
                bold = chosen->font().bold();
                for (QRadioButton *other : radios(d)) {
                    if (other != chosen && other->isVisibleTo(&d)) {
                        EXPECT_FALSE(other->font().bold());
                    }
                }
            } else {
                // Nothing was clicked, so the check after the dialog has nothing to prove here;
                // the first ticked choice is covered by the test above.
                bold = true;
            }
            // Closes the dialog, so everything read from it has to be read before.
            d.btnOK->click();
        });
        TQxDialogDeleteTopicGroupArgs args;
        args.ATopic = c.topic.isEmpty() ? nullptr : topic(c.topic);
        args.ADeleteContent = c.deleteContent;
        args.AGroupAdd = c.groupAdd;
        args.ATopicName = u"Page"_s;
        const TQxDialogDeleteTopicGroupResult result = OpenDialogDeleteTopicGroup(args);
        EXPECT_TRUE(result.IsOK());
        // For "the page deleted" nothing is clicked: the first button stays ticked and gives
        // action 1.
        EXPECT_EQ(result.GroupAction, c.action);
        EXPECT_EQ(result.rbtDelTopic, c.delTopic);
        EXPECT_TRUE(bold) << "the clicked choice is marked";
    }

    // Cancelled after a click: no action, whatever was ticked.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogDeleteTopicGroup &>(dialog);
        // Ticks another choice first, so a result taken from the ticked button instead of from OK
        // would show up as 3.
        d.rbtDelAllTopics->click();
        d.btnCancel->click();
    });
    TQxDialogDeleteTopicGroupArgs args;
    args.ATopic = topic(u"news1"_s);
    const TQxDialogDeleteTopicGroupResult cancelled = OpenDialogDeleteTopicGroup(args);
    EXPECT_FALSE(cancelled.IsOK());
    EXPECT_EQ(cancelled.GroupAction, -1);
}

// A caller's own caption and question replace the built-in ones, while the group variant and its
// actions stay: the first button still gives 0.
TEST_F(DialogDeleteTopicGroupTest, TheArchiveImportAsksItsOwnQuestion)
{
    // Filled in while the dialog is open and compared with the arguments afterwards.
    QString caption, intro;
    QueueModalAnswer([&](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogDeleteTopicGroup &>(dialog);
        caption = d.windowTitle();
        intro = d.lblIntro->text();
        d.btnOK->click();
    });
    TQxDialogDeleteTopicGroupArgs args;
    args.ATopic = topic(u"news"_s);
    args.AGroupAdd = true;
    args.Caption = u"Import a new topic"_s;
    args.Question = u"Where do you want to import this topic ?"_s;
    const TQxDialogDeleteTopicGroupResult result = OpenDialogDeleteTopicGroup(args);
    EXPECT_EQ(caption, args.Caption);
    EXPECT_EQ(intro, args.Question);
    EXPECT_EQ(result.GroupAction, 0) << "at the beginning of the group, ticked at first";
}

TEST(GroupActionTextTest, QuestionMarksGoAndArticleGroupsNameArticles)
{
    // The question marks of the pattern go, both the opening and the closing one, but the one
    // inside the name stays. That holds only if the name is put in after the marks are removed.
    EXPECT_EQ(PrepareGroupActionText(u"¿Borrar el tema \"%s\"?"_s, false, {u"Tú?"_s}),
              u"Borrar el tema \"Tú?\""_s);
    // Only the separate word is replaced: "Ungroup" keeps its ending, and so does the "group" that
    // came in with the name.
    EXPECT_EQ(PrepareGroupActionText(u"Ungroup all of this group %s"_s, true, {u"my group"_s}),
              u"Ungroup all of this article my group"_s);
    EXPECT_EQ(PrepareGroupActionText(u"Leave the Group, the group"_s, true, {}),
              u"Leave the Article, the article"_s)
        << "a capital is kept, for languages that write nouns so";
    // These two lines pin the swap for a page's contents: choice 0, delete the topic, is action 1,
    // and choice 1, empty it, is action 0.
    EXPECT_EQ(GroupActionOfChoice(TQxGroupActionVariant::DeleteContent, 0), 1);
    EXPECT_EQ(GroupActionOfChoice(TQxGroupActionVariant::DeleteContent, 1), 0);
    // No choice stays no action, so -1 passes through unchanged.
    EXPECT_EQ(GroupActionOfChoice(TQxGroupActionVariant::DeleteInGroup, -1), -1);
}

} // namespace fqxDialogDeleteTopicGroup_test
