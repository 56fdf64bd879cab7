// Tests of the creation of new topics: the checks of the input, the stored type, the placement
// in a group or submenu, groups and articles, placeholder links, failed creations, and topic
// archives and blog models.

#include "support/MarkupCheck.h"
#include "support/TopicCreationFixture.h"
#include "support/TopicsStepFixture.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/topics/uqxPageModels.h"
#include "editor/topics/uqxTopicListView.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicArchive.h"
#include "model/uqxTopicList.h"

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QWebEnginePage>

#include <memory>

namespace uqxTopicCreation_test {

using namespace Qt::StringLiterals;
using T = TQxNewTopicRequest;

// Answers the next message box with OK, keeping its text.
std::shared_ptr<QString> AnswerMessage()
{
    // Both the caller and the queued answer share this string, because the dialog opens later than
    // this function returns. It stays empty until a dialog has been answered, so read it after the
    // action under test.
    auto text = std::make_shared<QString>();
    QueueModalAnswer([text](QDialog &dialog) {
        // A real message box gives its text directly. For another kind of dialog the texts of its
        // labels are joined without a separator, so a comparison with a whole message holds when
        // the labels together contain just that message.
        if (auto *box = qobject_cast<QMessageBox *>(&dialog)) {
            *text = box->text();
            // Ends the box with the code of its OK button, where accept() would give the general
            // code QDialog::Accepted. The return keeps the box from being closed a second time
            // below.
            box->done(QMessageBox::Ok);
            return;
        }
        for (const QLabel *label : dialog.findChildren<QLabel *>())
            *text += label->text();
        dialog.accept();
    });
    return text;
}

// Adds helpers that look at list positions and group membership to the creation fixture. They read
// the site's topic list anew at each call, because an insertion or a move shifts the positions of
// the topics behind it.
class TopicCreationRunTest : public TopicCreationTest
{
protected:
    TQxTopicList &list() { return *site->FTopicList; }
    // Looks the topic up by its uid at the time of the call, so the result is right after topics
    // have moved. An index kept from before a creation may be out of date.
    int indexOf(const QString &uid) { return list().GetTopicIndex(topic(uid)); }
    int indexOf(TQxTopic *t) { return list().GetTopicIndex(t); }
    // Gives the uids in menu order, for comparing a whole order at once and for printing the list
    // when a position check fails.
    QStringList uids()
    {
        QStringList result;
        for (const TQxTopic *t : list().Topics())
            result.append(t->GetTopicUID());
        return result;
    }
    // The paragraph texts of the first item of a topic.
    QStringList paragraphTexts(TQxTopic *t)
    {
        QStringList texts;
        const TXMLTags items = t->Item_GetAllItems();
        // A topic without items yields an empty list here, since first() below must not be called
        // on an empty list.
        if (items.isEmpty())
            return texts;
        for (TXMLTag *brick : t->Item_GetBrickVals(items.first()))
            texts.append(QxSettings::Get(*t, brick, QxElementRows::kRowPara_Text));
        return texts;
    }
    // Every member of the group stands right behind it, before any other topic.
    bool membersFollow(const QString &groupUid)
    {
        // Counts the members wherever they stand, then demands that as many places directly behind
        // the group hold members. With the group at index 3 and two members, indexes 4 and 5 are
        // checked; a member standing elsewhere leaves a stranger in that range, and the result is
        // false.
        int members = 0;
        for (const TQxTopic *t : list().Topics())
            members += t->ParentTopicUID() == groupUid;
        const int at = indexOf(groupUid);
        // The range can reach past the end when a member stands before the group, so the bound is
        // tested before the topic is fetched.
        for (int i = at + 1; i <= at + members; ++i)
            if (i >= list().Count() || list().Topic(i)->ParentTopicUID() != groupUid)
                return false;
        // A group that has lost its members would pass the loop without a single check, so it
        // counts as a failure here.
        return members > 0;
    }
    // A file of the test's folder.
    QString archivePath(const QString &name) { return filePath(name); }
};

// Each case takes a request with the free name "Fresh" and spoils it in one way, so the message
// can come from that one check. The rest of the loop proves that a refusal leaves the site and the
// display as they were.
TEST_F(TopicCreationRunTest, RefusedInputShowsItsMessageAndChangesNothing)
{
    // This topic is the one that the first case collides with: "  Page " equals "page" once blanks
    // and case are ignored.
    ASSERT_NE(site->AddTopic(u"page"_s, u"page"_s, u"page"_s, false, false), nullptr);
    // Clears the mark after the topic above was added, so that the check of Modified() at the end
    // of each case speaks of the refused run alone.
    site->SetModified(false);
    const struct
    {
        const char *name;
        std::function<void(T &)> setUp;
        QString message;
        QString control;
    } cases[] = {
        {"name taken, other case and blanks", [](T &r) { r.edtNewTopicName = u"  Page "_s; },
         u"This name already exists in your menu, please choose a different one"_s,
         u"edtNewTopicName"_s},
        {"empty name", [](T &r) { r.edtNewTopicName = u"   "_s; },
         u"Please enter a menu name for your new topic"_s, u"edtNewTopicName"_s},
        {"latitude out of range",
         [](T &r) {
             // The map model is what brings the coordinates into play. Latitude 91 lies just over
             // the limit of 90, while longitude 2.35 is valid, so the refusal must name the
             // latitude field.
             r.FSelectedWireFrame = u"topic12-Google Map.png"_s;
             r.edtMapLatitude = u"91"_s;
             r.edtMapLongitude = u"2.35"_s;
         },
         u"<b>Latitude is not valid</b><br>The number must be between -90 and 90."_s,
         u"edtMapLatitude"_s},
        {"longitude out of range of a contact page",
         [](T &r) {
             // Here the latitude is valid and -180.5 lies half a degree beyond the limit, which
             // shows that the contact model has its coordinates checked too and that the longitude
             // has a message of its own.
             r.FSelectedWireFrame = u"topic13-Contact_2.png"_s;
             r.edtMapLatitude = u"48.85"_s;
             r.edtMapLongitude = u"-180.5"_s;
         },
         u"<b>Longitude is not valid</b><br>The number must be between -180 and 180."_s,
         u"edtMapLongitude"_s},
        {"album without pictures", [](T &r) { r.Type = T::Album; },
         u"Please add at least one picture to start your album"_s, QString()},
        {"catalogue started with no pictures",
         [](T &r) {
             r.Type = T::Catalogue;
             r.rbtStartCatalogueWithPics = true;
         },
         u"Please add at least one picture to start your catalog"_s, QString()},
        {"article of one topic",
         [](T &r) {
             // One chosen uid is one short of the two that an article needs. The group case below
             // leaves the selection empty and gets the same rule in its own wording.
             r.Type = T::Article;
             r.lbxTopicsArticleEnabled = true;
             r.lbxTopicsArticleSelectedUids = {u"home"_s};
         },
         u"You need to select at least 2 topics to create an article"_s, QString()},
        {"group of no topic",
         [](T &r) {
             r.Type = T::Group;
             r.lbxTopicsArticleEnabled = true;
         },
         u"You need to select at least 2 topics to create a group"_s, QString()},
    };
    const int count = list().Count();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from a default request, so that a type or model set by the previous case does not
        // leak into this one.
        request = TQxNewTopicRequest();
        request.edtNewTopicName = u"Fresh"_s;
        c.setUp(request);
        // The answer must be queued before Run(), because the message box is modal and Run() does
        // not return until it is closed.
        const auto text = AnswerMessage();
        TQxTopicCreation creation(*site, request, host, previous, nullptr, QString());
        EXPECT_EQ(creation.Run(), nullptr);
        EXPECT_EQ(*text, c.message);
        // The refused control is the field to correct. Cases about pictures or chosen topics
        // expect an empty name, as their message belongs to no single input field.
        EXPECT_EQ(creation.FRefusedControl, c.control);
        // Zero answers left proves that a dialog did open and used this one. A leftover would
        // otherwise answer the dialog of the next case.
        EXPECT_EQ(PendingModalAnswers(), 0);
        EXPECT_EQ(list().Count(), count);
        EXPECT_TRUE(shown.isEmpty());
        EXPECT_FALSE(site->Modified());
    }
}

// The limits themselves are allowed: -90 and 180 are the outermost valid values. CheckRequest() is
// called alone, so no topic is made, and no dialog answer is queued because no message is
// expected.
TEST_F(TopicCreationRunTest, ValidCoordinatesAndAFreeNamePassTheChecks)
{
    request.FSelectedWireFrame = u"topic12-Google Map.png"_s;
    request.edtMapLatitude = u"-90"_s;
    request.edtMapLongitude = u"180"_s;
    TQxTopicCreation creation(*site, request, host, nullptr, nullptr, QString());
    EXPECT_TRUE(creation.CheckRequest());
    EXPECT_TRUE(creation.FRefusedControl.isEmpty());
}

// The mapping is a static function of wizard type and model name, so the test needs no site. The
// second result, the group type, is filled for groups and articles and emptied for the other
// types.
TEST(TopicCreationTypeTest, StoredTypeFollowsWizardTypeAndModel)
{
    // The same model can lead to different types: "Videos" is stored as a catalogue under
    // Catalogue, but "Videos_2" as a page under Collection. A number after the name does not
    // matter for the result, yet case does: "Calendar_2" gives a calendar and "calendar" a page.
    const struct
    {
        T::TType type;
        const char *model;
        const char *stored;
        const char *groupType;
    } cases[] = {
        {T::Page, "", "page", ""},
        {T::Page, "Card", "page", ""},
        {T::Intro, "Site access_2", "page", ""},
        {T::Album, "Portfolio_2", "page", ""},
        {T::Album, "Card", "page", ""},
        {T::Album, "Gallery", "album", ""},
        {T::Album, "", "album", ""},
        {T::Collection, "Videos_2", "page", ""},
        {T::Collection, "Musics", "page", ""},
        {T::Collection, "Card_3", "page", ""},
        {T::Collection, "Products", "catalogue", ""},
        {T::Catalogue, "Videos", "catalogue", ""},
        {T::Catalogue, "Catalog_3", "catalogue", ""},
        {T::Calendar, "Calendar_2", "calendar", ""},
        {T::Calendar, "Timeline", "page", ""},
        {T::Calendar, "calendar", "page", ""},
        {T::Group, "Group_2", "group", "portal"},
        {T::Article, "", "group", "article"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(int(c.type)) + " " + c.model);
        // Starts with a leftover value, so the cases that expect an empty group type fail if the
        // function leaves its output untouched.
        QString groupType = u"stale"_s;
        EXPECT_EQ(TQxTopicCreation::NewTopicTypeOf(c.type, QString::fromUtf8(c.model), &groupType),
                  QString::fromUtf8(c.stored));
        EXPECT_EQ(groupType, QString::fromUtf8(c.groupType));
    }
}

// The cases run one after another on the same site, so the list grows from case to case. After the
// first one, "Placed 1" stands directly behind news, and the second case still has to find the end
// of the group behind news2.
TEST_F(TopicCreationRunTest, NewPageIsPlacedInTheChosenGroupOrSubmenu)
{
    // A submenu is a name shared by topics, with no topic of its own in the list. The submenu case
    // therefore names the topic that the new one lands behind, here "soon".
    topic(u"photos"_s)->SetTopicGroupName(u"Media"_s);
    topic(u"shop"_s)->SetTopicGroupName(u"Media"_s);
    // A group without members has no last member to follow, so its first member must land directly
    // behind the group topic, even when the end of the group is asked for.
    TQxTopic *empty = site->AddTopic(u"group"_s, u"Empty"_s, u"Empty"_s, false, false);
    ASSERT_NE(empty, nullptr);
    const QString emptyUid = empty->GetTopicUID();
    const struct
    {
        const char *name;
        QString groupUid;
        QString submenu;
        bool beginning;
        // The topic the new one follows, and its expected parent and submenu.
        QString after;
        QString parent;
    } cases[] = {
        {"beginning of news", u"news"_s, QString(), true, u"news"_s, u"news"_s},
        {"end of news", u"news"_s, QString(), false, u"news2"_s, u"news"_s},
        {"end of guides", u"guides"_s, QString(), false, u"guide2"_s, u"guides"_s},
        {"end of an empty group", emptyUid, QString(), false, emptyUid, emptyUid},
        {"beginning of a submenu", QString(), u"Media"_s, true, u"soon"_s, QString()},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The running number keeps the names apart, since a name already in the menu would be
        // refused.
        request.edtNewTopicName = u"Placed "_s + QString::number(++n);
        request.pnlAddToGroupEnabled = true;
        request.chkAddToGroup = true;
        request.cbxAddToGroup = 0;
        // A uid selects a group, and an empty uid makes the entry's text the name of a submenu.
        // The group cases carry the text "Group entry", which must not end up as the topic's
        // submenu name; the check of TopicGroupName() below covers that.
        request.cbxAddToGroupUid = c.groupUid;
        request.cbxAddToGroupText = c.submenu.isEmpty() ? u"Group entry"_s : c.submenu;
        request.chkAddToGroupBeggining = c.beginning;
        TQxTopic *created = create();
        ASSERT_NE(created, nullptr);
        // Both indexes are read after the insertion. The topic that is followed stands before the
        // new one and is not shifted by it: with it at 6, the new topic must be at 7.
        EXPECT_EQ(indexOf(created), indexOf(c.after) + 1) << uids().join(u' ').toStdString();
        EXPECT_EQ(created->ParentTopicUID(), c.parent);
        EXPECT_EQ(created->TopicGroupName(), c.submenu);
        // The index stored in the topic has to agree with its real place in the list after an
        // insertion in the middle.
        EXPECT_EQ(created->TopicIndex(), indexOf(created));
        // Placing one topic moves no other out of its group.
        EXPECT_TRUE(membersFollow(u"news"_s));
        EXPECT_TRUE(membersFollow(u"guides"_s));
    }
}

// Covers the plain path without group or submenu: the topic goes to the end of the menu, and the
// callbacks of the host bring up its editing page.
TEST_F(TopicCreationRunTest, NewPageWithoutPlacementIsLastShownAndPrepared)
{
    request.chkHideNewTopicInMenu = true;
    // One flag for each callback of the host, so that a step left out is noticed.
    bool enabled = false, editing = false, entered = false;
    host.EnableMainButtons = [&] { enabled = true; };
    host.ShowEditingPage = [&] { editing = true; };
    host.EnterStep = [&] { entered = true; };
    TQxTopic *created = create();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(indexOf(created), list().Count() - 1);
    EXPECT_EQ(created->TopicName(), u"New page"_s);
    EXPECT_EQ(created->GetType(), u"page"_s);
    EXPECT_TRUE(created->HideMenuButton());
    EXPECT_EQ(shown, QList<TQxTopic *>{created});
    EXPECT_TRUE(enabled && editing && entered);
    EXPECT_TRUE(site->Modified());
    // Going back to the previous topic belongs to a failed creation and must not happen after a
    // success.
    EXPECT_TRUE(restored.isEmpty());
    // The preparation shows its progress and closes it again.
    EXPECT_TRUE(main.progressTexts.contains(u"Initializing New Topic 'New page'..."_s))
        << main.progressTexts.join(u'|').toStdString();
    EXPECT_EQ(main.openProgress, 0);
}

TEST_F(TopicCreationRunTest, ArticleWithNewPagesNumbersThemAroundTakenNames)
{
    // Takes "Page 2" beforehand, so the three new pages must skip that number and become Page 1,
    // Page 3 and Page 4.
    ASSERT_NE(site->AddTopic(u"page"_s, u"Page 2"_s, u"Page 2"_s, false, false), nullptr);
    request.Type = T::Article;
    request.edtNewTopicName = u"Story"_s;
    request.rbtArticleWithNewPages = true;
    request.cbxArticlesNewPageCount = 1; // 3 pages
    request.cbxArticlesParagCount = 1;   // 2 paragraphs
    // These are positions in the choice lists, not stored values: position 3 at the top is stored
    // as "prevnext" and position 2 at the bottom as "summary".
    request.cbxArticleNavTypeTop = 3;
    request.cbxArticleNavTypeBottom = 2;
    TQxTopic *article = create();
    ASSERT_NE(article, nullptr);
    EXPECT_EQ(article->GetType(), u"group"_s);
    EXPECT_EQ(article->TopicGroupType(), u"article"_s);
    EXPECT_EQ(article->ArticleNavTypeTop(), u"prevnext"_s);
    EXPECT_EQ(article->ArticleNavTypeBottom(), u"summary"_s);

    const int at = indexOf(article);
    const QStringList names = {u"Page 1"_s, u"Page 3"_s, u"Page 4"_s};
    // The article and its three pages must close the list: with the article at index 10, the count
    // is 14. Stopping here on a mismatch also keeps the loop from reading past the end.
    ASSERT_EQ(list().Count(), at + 1 + 3);
    for (int k = 0; k < 3; ++k) {
        TQxTopic *page = list().Topic(at + 1 + k);
        SCOPED_TRACE(page->TopicName().toStdString());
        EXPECT_EQ(page->TopicName(), names[k]);
        // The title is built from the numbered name in lower case, so "Page 3" gets the title
        // "Article page 3".
        EXPECT_EQ(page->TopicTitle(), u"Article "_s + names[k].toLower());
        EXPECT_EQ(page->ParentTopicUID(), article->GetTopicUID());
        const QStringList texts = paragraphTexts(page);
        // The count must be right before texts[0] and texts[1] are read.
        ASSERT_EQ(texts.size(), 2);
        EXPECT_TRUE(texts[0].startsWith(u"<p>Nunc sapien mauris"_s));
        EXPECT_EQ(texts[1], texts[0]);
    }
}

TEST_F(TopicCreationRunTest, GroupOfChosenTopicsTakesThemBehindItInListOrder)
{
    // Hidden on purpose: joining the new group has to make the topic visible in the menu again,
    // which the loop below checks.
    topic(u"about"_s)->SetHideMenuButton(true);
    request.Type = T::Group;
    request.edtNewTopicName = u"Corner"_s;
    request.lbxTopicsArticleEnabled = true;
    request.lbxTopicsArticleSelectedUids = {u"soon"_s, u"home"_s, u"about"_s};
    TQxTopic *group = create();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->TopicGroupType(), u"portal"_s);
    const QStringList order = uids();
    // The chosen topics leave their old places and stand behind the group at the end of the list,
    // so the last four uids are the group and its three members in the order given in the request.
    EXPECT_EQ(order.mid(order.size() - 4),
              (QStringList{group->GetTopicUID(), u"soon"_s, u"home"_s, u"about"_s}));
    for (const QString &uid : {u"soon"_s, u"home"_s, u"about"_s}) {
        SCOPED_TRACE(uid.toStdString());
        EXPECT_EQ(topic(uid)->ParentTopicUID(), group->GetTopicUID());
        EXPECT_FALSE(topic(uid)->HideMenuButton());
        // Moving topics towards the end shifts others, so the stored indexes must have been
        // brought up to date.
        EXPECT_EQ(topic(uid)->TopicIndex(), indexOf(uid));
    }
    // The other groups keep their members right behind them.
    EXPECT_TRUE(membersFollow(u"news"_s));
    EXPECT_TRUE(membersFollow(u"guides"_s));
}

// A placeholder address can stand in a footer section or in a paragraph. The same address is put
// in all the watched places, and the test then checks that just the place it points to is
// rewritten and the others keep their text.
TEST_F(TopicCreationRunTest, PlaceholderLinkBecomesALinkToTheNewTopic)
{
    const QString maker = MakerHomeAddress();
    TXMLTag *fat1 = site->FXMLData->FindTag(u"site.themedata.footer_fat.sections.section1"_s, true);
    TXMLTag *fat2 = site->FXMLData->FindTag(u"site.themedata.footer_fat.sections.section2"_s, true);
    TXMLTag *small1 =
        site->FXMLData->FindTag(u"site.themedata.footer_small.sections.section1"_s, true);
    TQxTopic *home = topic(u"home"_s);
    const TXMLTags bricks = home->Item_GetBrickVals(home->Item_GetAllItems().first());
    // Two paragraphs are needed to show that the first one is rewritten and the second, holding
    // the same address, is left alone.
    ASSERT_GE(bricks.size(), 2);
    const auto linkText = [](const QString &ref) {
        return u"<p><a href=\""_s + ref + u"\">More</a></p>"_s;
    };
    // The flags tell which place must change. In "footerfat_s2-more" the digit names the section;
    // "footerfat_s12-more" must not be read as section 1 or 2. The last case hands over no address
    // at all, so nothing may change.
    const struct
    {
        const char *name;
        QString ref;
        bool fat2Rewritten, fat1Rewritten, smallRewritten, paragraphRewritten;
    } cases[] = {
        {"fat footer section 2", maker + u"/?footerfat_s2-more"_s, true, false, false, false},
        {"two digits are no section", maker + u"/?footerfat_s12-more"_s, false, false, false,
         false},
        {"small footer section 1", maker + u"/?foot-sec1-x"_s, false, false, true, false},
        {"paragraph link", maker + u"/?topic-p1"_s, false, false, false, true},
        {"no address", QString(), false, false, false, false},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The case without an address still fills the places with a placeholder link, so an
        // unwanted rewrite would be seen.
        const QString ref = c.ref.isEmpty() ? maker + u"/?topic-p1"_s : c.ref;
        // Section 1 holds the two-digit address, which a rewrite of section 1 would change.
        site->WriteLocString(fat1, u"text"_s, linkText(ref));
        // The places are filled again in each round, because the round before may have replaced
        // their link.
        site->WriteLocString(fat2, u"text"_s, linkText(ref));
        site->WriteLocString(small1, u"text"_s, linkText(ref));
        for (TXMLTag *brick : bricks)
            QxSettings::Set(*home, brick, QxElementRows::kRowPara_Text, linkText(ref));
        request.edtNewTopicName = u"Linked "_s + QString::number(++n);
        parentTopicLink = home;
        parentTopicLinkRef = c.ref;
        TQxTopic *created = create();
        ASSERT_NE(created, nullptr);
        // The expected link contains the uid of the new topic, so it can be built only after the
        // creation.
        const QString rewritten = linkText(u"TOPIC_UID_"_s + created->GetTopicUID());
        // Gives the text that a place must hold now, new or original, so the unchanged places are
        // checked as strictly as the changed one.
        const auto expect = [&](bool yes) { return yes ? rewritten : linkText(ref); };
        EXPECT_EQ(site->ReadLocString(fat2, u"text"_s, QString()), expect(c.fat2Rewritten));
        EXPECT_EQ(site->ReadLocString(fat1, u"text"_s, QString()), expect(c.fat1Rewritten));
        EXPECT_EQ(site->ReadLocString(small1, u"text"_s, QString()), expect(c.smallRewritten));
        // Only the first paragraph holding the address is changed.
        EXPECT_EQ(QxSettings::Get(*home, bricks[0], QxElementRows::kRowPara_Text),
                  expect(c.paragraphRewritten));
        EXPECT_EQ(QxSettings::Get(*home, bricks[1], QxElementRows::kRowPara_Text), linkText(ref));
    }
}

// The failure is staged: a topic is put into the creation by hand, success is set to false, and
// the closing step is called directly without Run().
TEST_F(TopicCreationRunTest, FailedCreationDeletesTheNewTopicAndRestoresThePrevious)
{
    previous = topic(u"about"_s);
    const int count = list().Count();
    TQxTopicCreation creation(*site, request, host, previous, nullptr, QString());
    creation.FTopic = site->AddTopic(u"album"_s, u"Half made"_s, u"Half made"_s, false, false);
    ASSERT_NE(creation.FTopic, nullptr);
    // Copied now, because FinishNewTopic() deletes the topic and the pointer can no longer be
    // asked for its uid.
    const QString uid = creation.FTopic->GetTopicUID();
    creation.FSuccess = false;
    creation.FinishNewTopic();
    EXPECT_EQ(creation.FTopic, nullptr);
    EXPECT_EQ(topic(uid), nullptr);
    EXPECT_EQ(list().Count(), count);
    // The previous topic must be brought back exactly once.
    EXPECT_EQ(restored, QList<TQxTopic *>{previous});
    EXPECT_NE(topic(u"about"_s), nullptr);
}

TEST_F(TopicCreationRunTest, DeclinedSubmenuQuestionCreatesNothing)
{
    request.Type = T::Album;
    // The list has to hold an entry to get past the check for pictures. The file itself need not
    // exist, as the run ends at the question.
    request.lbxNewAlbumPics = {u"/nowhere/a.png"_s};
    main.answer = 2; // Cancel of the submenu question
    const int count = list().Count();
    EXPECT_EQ(create(), nullptr);
    // The question comes before a topic is made. Cancelling it therefore leaves nothing to delete
    // and no previous topic to restore, unlike a creation that fails halfway.
    EXPECT_EQ(main.questions.size(), 1);
    EXPECT_EQ(list().Count(), count);
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_TRUE(restored.isEmpty());
}

TEST_F(TopicCreationRunTest, ImportedTopicGoesWhereTheGroupActionSays)
{
    const QString archive = archivePath(u"about.qxt"_s);
    // One archive serves all four imports. Each of them adds another copy of the page to the same
    // site.
    ASSERT_TRUE(Export_Topic(site.get(), topic(u"about"_s), archive));
    QList<TQxTopic *> asked;
    QStringList captions;
    // Action 0 puts the import at the beginning of the group, 1 at its end, 2 at the end of the
    // menu, and 3 also there but hidden. The import of the first case stays in the group, so the
    // second one must still find the end behind news2.
    const struct
    {
        int action;
        // The uid the import follows; empty: last of the menu.
        QString after;
        QString parent;
        bool hidden;
    } cases[] = {
        {0, u"news"_s, u"news"_s, false},
        {1, u"news2"_s, u"news"_s, false},
        {2, QString(), QString(), false},
        {3, QString(), QString(), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.action);
        // Set anew in each round, as the answer is taken from the current case.
        host.AskGroupAction = [&](TQxTopic *group, const QString &caption,
                                  const QString &question) {
            asked.append(group);
            captions.append(caption + u'|' + question);
            return c.action;
        };
        // Emptied so that the comparisons below speak of one import each. The captions may pile
        // up, since just the last one is read.
        asked.clear();
        shown.clear();
        TQxTopic *imported =
            TQxTopicCreation::ImportTopicArchive(*site, archive, topic(u"news"_s), host);
        ASSERT_NE(imported, nullptr);
        EXPECT_EQ(asked, QList<TQxTopic *>{topic(u"news"_s)});
        EXPECT_EQ(captions.last(),
                  u"Import a new topic|Where do you want to import this topic ?"_s);
        // Counted after the import: with 12 topics in the list, the last place is index 11.
        const int expected = c.after.isEmpty() ? list().Count() - 1 : indexOf(c.after) + 1;
        EXPECT_EQ(indexOf(imported), expected) << uids().join(u' ').toStdString();
        EXPECT_EQ(imported->ParentTopicUID(), c.parent);
        EXPECT_EQ(imported->HideMenuButton(), c.hidden);
        EXPECT_EQ(shown, QList<TQxTopic *>{imported});
    }
}

TEST_F(TopicCreationRunTest, ImportAsksNothingOutsideAGroupOrForAGroupArchive)
{
    const QString page = archivePath(u"about.qxt"_s);
    const QString group = archivePath(u"news.qxt"_s);
    ASSERT_TRUE(Export_Topic(site.get(), topic(u"about"_s), page));
    ASSERT_TRUE(Export_Group(site.get(), topic(u"news"_s), group));
    int asked = 0;
    // The answer 0 would place the import at the beginning of the group, so a wrongly asked
    // question would show in the position as well as in the counter.
    host.AskGroupAction = [&](TQxTopic *, const QString &, const QString &) {
        ++asked;
        return 0;
    };
    const struct
    {
        const char *name;
        QString file;
        QString current;
    } cases[] = {
        {"page while a page is current", page, u"home"_s},
        {"page without a current topic", page, QString()},
        {"group while a group is current", group, u"news"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int count = list().Count();
        TQxTopic *current = c.current.isEmpty() ? nullptr : topic(c.current);
        TQxTopic *imported = TQxTopicCreation::ImportTopicArchive(*site, c.file, current, host);
        ASSERT_NE(imported, nullptr);
        // The index equals the count from before the import, so the new topic is the first one
        // added behind the old end. For a group archive this means that the group topic comes
        // before its members.
        EXPECT_EQ(indexOf(imported), count);
        EXPECT_TRUE(imported->ParentTopicUID().isEmpty());
    }
    EXPECT_EQ(asked, 0);
}

// Three ways to end without a topic: a declined question, a file that does not exist, and an empty
// path such as a cancelled file dialog leaves.
TEST_F(TopicCreationRunTest, ImportOfNothingOrCancelledChangesNothing)
{
    const QString archive = archivePath(u"about.qxt"_s);
    ASSERT_TRUE(Export_Topic(site.get(), topic(u"about"_s), archive));
    host.AskGroupAction = [](TQxTopic *, const QString &, const QString &) { return -1; };
    const int count = list().Count();
    // The archive is good and the current topic is a group, so the answer -1 is the one thing that
    // stops this import.
    EXPECT_EQ(TQxTopicCreation::ImportTopicArchive(*site, archive, topic(u"news"_s), host),
              nullptr);
    EXPECT_EQ(
        TQxTopicCreation::ImportTopicArchive(*site, archivePath(u"none.qxt"_s), nullptr, host),
        nullptr);
    EXPECT_EQ(TQxTopicCreation::ImportTopicArchive(*site, QString(), nullptr, host), nullptr);
    EXPECT_EQ(list().Count(), count);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(TopicCreationRunTest, BlogModelImportsTheChosenNumberOfPages)
{
    // Checks first that the model archive is installed, so that its absence is reported here and
    // not as a failed creation.
    ASSERT_TRUE(QFileInfo(ProgramServices().TemplatesDir() + u"topics/Blog.qxt"_s).isFile());
    request.Type = T::Group;
    request.tabNewBlogShown = true;
    request.lbxTopicsArticleEnabled = true; // no topics chosen: a blog needs none
    request.FSelectedWireFrame = u"topic40-Blog.png"_s;
    // A position in the choice list, not a number of pages: the first entry stands for two pages,
    // as the member count below shows.
    request.cbxNewBlogMaxPages = 0;
    request.edtNewTopicName = u"My blog"_s;
    const int count = list().Count();
    TQxTopic *blog = create();
    ASSERT_NE(blog, nullptr);
    EXPECT_EQ(blog->GetType(), u"group"_s);
    int members = 0;
    for (const TQxTopic *t : list().Topics())
        members += t->ParentTopicUID() == blog->GetTopicUID();
    EXPECT_EQ(members, 2);
    // The blog and its two pages account for the whole growth, so the import leaves no stray topic
    // outside the group.
    EXPECT_EQ(list().Count(), count + 1 + members);
    EXPECT_EQ(shown, QList<TQxTopic *>{blog});
    EXPECT_TRUE(site->Modified());
}

// The model's name is the part of the picture name between "topic40-" and ".png", and the message
// must quote it: "topic40-Blog_9.png" gives "Blog_9".
TEST_F(TopicCreationRunTest, MissingBlogModelNamesItAndCreatesNothing)
{
    request.Type = T::Group;
    request.tabNewBlogShown = true;
    const int count = list().Count();
    const struct
    {
        const char *model;
        QString message;
    } cases[] = {
        {"topic40-Blog_9.png", u"Error: the blog model \"Blog_9\" cannot be read."_s},
        // A name that would leave the models' folder is no model.
        {"topic40-Blog/x.png", u"Error: the blog model \"Blog/x\" cannot be read."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.model);
        request.FSelectedWireFrame = QString::fromUtf8(c.model);
        const auto text = AnswerMessage();
        EXPECT_EQ(create(), nullptr);
        EXPECT_EQ(*text, c.message);
        EXPECT_EQ(list().Count(), count);
        EXPECT_TRUE(shown.isEmpty());
    }
}

// "Create topic" and the import entry of the new-topic page in the topics step.
class TopicCreationPageTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        // The base class comes first, because the lines below already use its frame.
        TopicsStepTest::SetUp();
        // Stands in for the file dialog: it notes title, filter and whether several files may be
        // chosen, then returns the prepared answers. An empty list acts as a cancelled dialog.
        frame->FChooseFilesToOpen = [this](const QString &title, const QString &,
                                           const QString &filter, bool several) {
            dialogs.append(title + u'|' + filter + (several ? u"|several"_s : QString()));
            return answers;
        };
        frame->FLoadPageModels = [](const QString &) {};
        go(2);
        frame->ResetTopicList();
        frame->nklStartNewTopicClick(nullptr);
        // Lets work that the click has queued finish before a test touches the page.
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        // An unused answer would otherwise close a dialog of a later test.
        ClearModalAnswers();
        // The link may point to a topic of this test's site, so it is dropped before the base
        // class takes things down.
        frame->FParentTopicLink = nullptr;
        TopicsStepTest::TearDown();
    }
    // The page as a user leaves it after choosing the type and then the model picture.
    T modelRequest(QRadioButton *type, const QString &model)
    {
        // The type is clicked and its events are handled before the model is set, so that nothing
        // the click triggers can replace the chosen model. The request is then read from the page
        // itself.
        type->click();
        QCoreApplication::processEvents();
        frame->FSelectedWireFrame = model;
        frame->WMWireFrameJsDialog();
        return frame->NewTopicRequestFromPage();
    }
    QStringList dialogs;
    QStringList answers;
};

TEST_F(TopicCreationPageTest, CreateTopicReadsThePageAndShowsTheNewTopic)
{
    // A taken name is refused and its field gets the focus.
    const int count = site().FTopicList->Count();
    frame->rbtAddPage->click();
    frame->edtNewTopicName->setText(u" HOME"_s);
    // Moves the focus away from the name field, so that finding it there after the refusal proves
    // the refusal set it.
    frame->nklCreateTopic->setFocus();
    ASSERT_EQ(form->focusWidget(), frame->nklCreateTopic);
    const auto text = AnswerMessage();
    frame->nklCreateTopic->click();
    EXPECT_EQ(*text, u"This name already exists in your menu, please choose a different one"_s);
    EXPECT_EQ(form->focusWidget(), frame->edtNewTopicName);
    EXPECT_EQ(site().FTopicList->Count(), count);

    // The page of a placeholder link of "home" becomes its target.
    TQxTopic *home = topic(u"home"_s);
    TXMLTag *first = home->Item_GetFirstBrickVal(home->Item_GetAllItems().first());
    const QString ref = MakerHomeAddress() + u"/?topic-p2"_s;
    QxSettings::Set(*home, first, QxElementRows::kRowPara_Text, u"<a href=\""_s + ref + u"\">"_s);
    frame->FParentTopicLink = home;
    frame->FParentTopicLinkRef = ref;
    // Leaves the page in a state other than its default. After a successful creation the page must
    // be reset, which the last check of the test sees by the other option being chosen.
    frame->rbtStartCatalogueWithPics->setChecked(true);
    frame->edtNewTopicName->setText(u"Fresh page"_s);
    frame->nklCreateTopic->click();
    QCoreApplication::processEvents();
    // The new topic is fetched by the old count as its index, so the list must have grown by one
    // before that is allowed.
    ASSERT_EQ(site().FTopicList->Count(), count + 1);
    TQxTopic *created = site().FTopicList->Topic(count);
    EXPECT_EQ(created->TopicName(), u"Fresh page"_s);
    EXPECT_EQ(shown(), created);
    // The entry selected in the topic list must follow the new topic, not just the preview.
    EXPECT_EQ(TopicListEntryPage(frame->cbxTopicList, frame->cbxTopicList->currentIndex()).Topic(),
              created);
    EXPECT_EQ(QxSettings::Get(*home, first, QxElementRows::kRowPara_Text),
              u"<a href=\"TOPIC_UID_"_s + created->GetTopicUID() + u"\">"_s);
    // The link has been used up. If it stayed, the next topic created from this page would be
    // taken for the target of the same placeholder.
    EXPECT_EQ(frame->FParentTopicLink, nullptr);
    EXPECT_TRUE(frame->FParentTopicLinkRef.isEmpty());
    EXPECT_TRUE(frame->rbtStartEmptyCatalogue->isChecked());
}

TEST_F(TopicCreationPageTest, ImportEntryImportsTheChosenArchive)
{
    answers = {filePath(u"about.qxt"_s)};
    ASSERT_TRUE(Export_Topic(&site(), topic(u"about"_s), answers.first()));
    const int count = site().FTopicList->Count();
    frame->mnuImportTopicClick();
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs, QStringList{u"Browse for a file|Topic files (*.qxt)|*.qxt"_s});
    ASSERT_EQ(site().FTopicList->Count(), count + 1);
    EXPECT_EQ(shown(), site().FTopicList->Topic(count));

    // Cancelled: nothing.
    answers.clear();
    frame->mnuImportTopicClick();
    EXPECT_EQ(site().FTopicList->Count(), count + 1);
}

// Every model of the new-topic page makes a topic whose design page loads without a script
// error and whose markup the checker accepts.
TEST_F(TopicCreationPageTest, EveryModelMakesAWorkingDesignPage)
{
    QStringList errors;
    // Keeps the console messages of error level; warnings and plain output of the pages do not
    // fail a model.
    frame->PreviewPage()->ConsoleMessageSeen = [&errors](auto level, const QString &message) {
        if (level == QWebEnginePage::ErrorMessageLevel)
            errors << message;
    };
    // The callback refers to the local list of errors, so it must be removed when the test ends,
    // also when an ASSERT leaves early.
    const auto forget = qScopeGuard([this] { frame->PreviewPage()->ConsoleMessageSeen = {}; });
    const QString picture = ProgramServices().TemplatesDir() + u"images/item1.png"_s;
    const struct
    {
        QRadioButton *button;
        const char *kind;
    } kinds[] = {{frame->rbtAddPage, "page"},       {frame->rbtAddAlbum, "album"},
                 {frame->rbtAddCatalogue, "sales"}, {frame->rbtAddCollection, "catalog"},
                 {frame->rbtAddArticle, "article"}, {frame->rbtAddCalendar, "calendar"},
                 {frame->rbtAddIntro, "siteintro"}, {frame->rbtAddGroup, "group"}};
    QStringList pages, labels;
    int made = 0;
    for (const auto &kind : kinds) {
        // The models are read from the data folder and not listed here, so a model added there is
        // tested without a change to this code. The text function passed in returns each text
        // unchanged.
        const QStringList models =
            MakeModelPage(QString::fromLatin1(kind.kind), ProgramServices().DataDir() + u"ui/"_s,
                          {}, [](const QString &text) { return text; })
                .Files;
        // Without this check a kind whose models are not found would pass with nothing tested.
        ASSERT_FALSE(models.isEmpty()) << kind.kind;
        for (const QString &model : models) {
            const QString label = QString::fromLatin1(kind.kind) + u' ' + model;
            SCOPED_TRACE(label.toStdString());
            T request = modelRequest(kind.button, model);
            // Makes sure that the page kept the model just set, as the results below are reported
            // under its name.
            ASSERT_EQ(request.FSelectedWireFrame, model);
            request.edtNewTopicName = u"Model "_s + QString::number(++made);
            // Groups and articles of new pages: the topics of the fixture stay where they are.
            request.lbxTopicsArticleEnabled = false;
            request.rbtArticleWithNewPages = true;
            // Two existing pictures satisfy the kinds that refuse to start without one.
            request.lbxNewAlbumPics = {picture, picture};
            TQxTopicCreationHost host = frame->NewTopicCreationHost(nullptr);
            host.ConfigurePoll = {};
            errors.clear();
            // The spy must exist before Run(), or a page that completes during the run would go
            // unnoticed.
            QSignalSpy loaded(frame, &TQxMainFrameTopics::DesignPageCompleted);
            TQxTopicCreation creation(site(), request, host, shown(), nullptr, QString());
            // Albums and catalogues offer a submenu of their kind: declined.
            QueueModalAnswer(mrNo);
            TQxTopic *created = creation.Run();
            // Just some kinds ask the submenu question. The unused answer is removed, so that it
            // cannot close a dialog of the next model.
            ClearModalAnswers();
            ASSERT_NE(created, nullptr);
            ASSERT_TRUE(completed(loaded));
            // Gives scripts that run shortly after the completion signal a moment to report their
            // errors.
            QTest::qWait(50);
            EXPECT_EQ(errors, QStringList());
            // The path of the address starts with a slash, which mid(1) drops before it is joined
            // to the output folder: "/a.html" becomes "a.html".
            const QString file =
                site().FDirOutputDesign + frame->PreviewPage()->url().path().mid(1);
            // The markup is read now, before the next model replaces the page in the preview. The
            // two lists grow together, so that a page and its label share the same index.
            pages << QString::fromUtf8(ReadFileBytes(file));
            labels << label;
        }
    }
    // The models' own forms, players, charts and ratings; the design toolbars' icons.
    ExpectCleanMarkups(
        pages, labels,
        {u"onclick"_s, u"ondblclick"_s, u"oncontextmenu"_s, u"onsubmit"_s, u"onchange"_s,
         u"onmouseover"_s, u"onmouseout"_s},
        {u"svg"_s, u"path"_s, u"canvas"_s},
        {u"contenteditable"_s, u"xmlns"_s, u"viewbox"_s, u"d"_s, u"controls"_s, u"controlslist"_s,
         u"preload"_s, u"method"_s, u"action"_s, u"enctype"_s, u"accept-charset"_s,
         u"autocomplete"_s, u"maxlength"_s, u"required"_s, u"rows"_s, u"selected"_s,
         u"allowfullscreen"_s},
        // The program's own script links: links not chosen yet, the page's title list, the
        // price boxes' editor and the poll that only votes once published.
        [](const QString &problem) { return problem.startsWith(u"script address in "_s); });
}

} // namespace uqxTopicCreation_test
