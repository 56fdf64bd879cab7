#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxTopicListView.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "settings/uqxSettings.h"

#include "support/TopicsStepFixture.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QToolButton>
#include <QWebEngineView>

namespace fqxMainFrameTopicsTopicBar_test {

using namespace Qt::StringLiterals;

class TopicBarTest : public TopicsMenuTest
{
protected:
    // Makes the topic the current one, as the topic list would, without loading its page.
    void select(const QString &uid)
    {
        frame->cbxTopicList->setCurrentIndex(
            TopicListIndexOf(frame->cbxTopicList, TQxPageRef(topic(uid))));
        frame->SelectTopic(TQxPageRef(topic(uid)), false);
    }
    // Loads the topic's design page through the topic list; true once it has loaded.
    bool load(const QString &uid)
    {
        QSignalSpy done(frame, &TQxMainFrameTopics::DesignPageCompleted);
        frame->cbxTopicList->setCurrentIndex(
            TopicListIndexOf(frame->cbxTopicList, TQxPageRef(topic(uid))));
        frame->lbxTopicListClick();
        return completed(done);
    }
    // Makes the first item of the topic (its first paragraph) the one the editor holds.
    TXMLTag *makeItemCurrent(const QString &uid)
    {
        TXMLTag *item = topic(uid)->Item_GetAllItems().at(0);
        TXMLTag *brick = TQxTopic::Item_ReadBrickVals(item).at(0);
        frame->FFrameBrick->FItem = item;
        frame->FFrameBrick->FBrickVal = brick;
        frame->DesignContext()->FItemSelected = item;
        return brick;
    }
};

// Where the preview toolbar starts, by the rule that applies.
enum class TLeft { Whole, Actions, ActionsAndShop, FixedRoom, TopicBar };

TEST_F(TopicBarTest, ThePreviewToolbarLeavesRoomForTheButtonsOfTheTopicType)
{
    go(0);
    const auto restore = qScopeGuard([] { QxSettings::SetThemeEditing(false); });
    const struct
    {
        const char *uid;
        bool cart;
        bool paragraphEditor;
        bool theme;
        const char *icon; // null: no "Topic actions" button
        TLeft left;
    } rows[] = {
        {"home", true, false, false, nullptr, TLeft::Whole},
        {"news", true, false, false, nullptr, TLeft::Whole},
        {"events", true, true, false, nullptr, TLeft::Whole},
        {"photos", true, false, false, "image-multiple-outline", TLeft::Actions},
        {"photos", true, true, false, "image-multiple-outline", TLeft::Whole},
        {"shop", true, false, false, "cart-outline", TLeft::ActionsAndShop},
        {"shop", true, true, false, "cart-outline", TLeft::ActionsAndShop},
        {"shop", false, false, false, "layers-triple", TLeft::FixedRoom},
        {"shop", false, true, false, "layers-triple", TLeft::Whole},
        {"home", true, false, true, nullptr, TLeft::TopicBar},
        {"photos", true, false, true, "image-multiple-outline", TLeft::TopicBar},
        {"shop", true, true, true, "cart-outline", TLeft::TopicBar},
        {"shop", false, false, true, "layers-triple", TLeft::TopicBar},
    };
    // Shown as no update under the theme editor would leave it: the site has no slide.
    frame->FThemePages->btnDelSlide->setVisible(true);
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.uid) + (row.cart ? " cart" : "") +
                     (row.paragraphEditor ? " editor" : "") + (row.theme ? " theme" : ""));
        topic(u"shop"_s)->SetUseCart(row.cart);
        select(QString::fromLatin1(row.uid));
        frame->pgcTopic->setCurrentWidget(row.paragraphEditor ? frame->tabFrameBrick
                                                              : frame->tabTopicGeneral);
        QxSettings::SetThemeEditing(row.theme);
        frame->UpdateTopicToolbar();

        const int b = frame->sbtTopicItemsProps->width();
        const int z = frame->sbtBizSettings->width();
        int left = -1;
        switch (row.left) {
        case TLeft::Whole:
            left = -1;
            break;
        case TLeft::Actions:
            left = b;
            break;
        case TLeft::ActionsAndShop:
            left = b + z;
            break;
        case TLeft::FixedRoom:
            left = 33;
            break;
        case TLeft::TopicBar:
            left = frame->pnlTopicTB->width();
            break;
        }
        EXPECT_EQ(frame->pnlPreviewToolbar->x(), left);
        EXPECT_EQ(frame->pnlPreviewToolbar->width(), frame->tabTopicProps->width() - left);
        EXPECT_EQ(frame->sbtTopicItemsProps->isHidden(), row.icon == nullptr);
        if (row.icon) {
            EXPECT_EQ(frame->sbtTopicItemsProps->property("qxIcon").toString(),
                      QString::fromLatin1(row.icon));
        }
        // The button sits in the room left free, the topic bar under the toolbar.
        EXPECT_EQ(frame->sbtTopicItemsProps->x(), 0);
        EXPECT_EQ(frame->pnlTopicTB->isHidden(), row.theme);
        EXPECT_EQ(frame->sbtTopicProps->isEnabled(), row.paragraphEditor && !row.theme);
        EXPECT_EQ(frame->sbtDelTopic->isEnabled(), !row.theme);
        EXPECT_EQ(frame->sbtDuplicateTopic->isEnabled(), !row.theme);
        // Without a shop button the name follows the "Topic actions" button, or starts at 8.
        if (frame->sbtBizSettings->isHidden()) {
            EXPECT_EQ(frame->lblTopicName->x(), row.icon ? b + 4 : 8);
        }
    }
    // The theme editor's slider controls follow each update under the theme editor.
    EXPECT_TRUE(frame->FThemePages->btnDelSlide->isHidden());
}

TEST_F(TopicBarTest, WithoutATopicTheToolbarTakesTheWholeWidthAndTheTopicButtonsGo)
{
    go(0);
    select(u"shop"_s);
    frame->UpdateTopicToolbar();
    ASSERT_FALSE(frame->sbtTopicItemsProps->isHidden());

    // The terms entry: a special page, no topic of its own.
    frame->SelectTopic(TopicListEntryPage(frame->cbxTopicList, frame->cbxTopicList->count() - 1),
                       false);
    ASSERT_EQ(shown(), nullptr);
    frame->UpdateTopicToolbar();
    EXPECT_TRUE(frame->sbtTopicItemsProps->isHidden());
    EXPECT_TRUE(frame->sbtBizSettings->isHidden());
    EXPECT_TRUE(frame->lblTopicName->isHidden());
    EXPECT_EQ(frame->pnlPreviewToolbar->x(), -1);
    EXPECT_EQ(frame->pnlPreviewToolbar->width(), frame->tabTopicProps->width() + 1);
    EXPECT_FALSE(frame->sbtDelTopic->isEnabled());
    EXPECT_FALSE(frame->sbtDuplicateTopic->isEnabled());

    // While the settings are being filled nothing moves.
    select(u"photos"_s);
    frame->FUpdating = true;
    frame->UpdateTopicToolbar();
    frame->FUpdating = false;
    EXPECT_EQ(frame->pnlPreviewToolbar->x(), -1);
}

TEST_F(TopicBarTest, AResizeOfThePageKeepsTheRoomOfTheButtons)
{
    go(0);
    select(u"photos"_s);
    frame->pgcTopic->setCurrentWidget(frame->tabTopicGeneral);
    QCoreApplication::processEvents();
    const int b = frame->sbtTopicItemsProps->width();
    ASSERT_EQ(frame->pnlPreviewToolbar->x(), b);
    form->resize(1100, 700);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->pnlPreviewToolbar->x(), b);
    EXPECT_EQ(frame->pnlPreviewToolbar->width(), frame->tabTopicProps->width() - b);
}

TEST_F(TopicBarTest, TheShopButtonShowsOnTheCataloguesOwnPageOrTheCheckout)
{
    go(0);
    ASSERT_TRUE(load(u"shop"_s));
    ASSERT_EQ(shown(), topic(u"shop"_s));
    frame->UpdateTopicToolbar();
    EXPECT_FALSE(frame->sbtBizSettings->isHidden());
    // Right of "Topic actions", and the name right of it.
    EXPECT_EQ(frame->sbtBizSettings->x(), frame->sbtTopicItemsProps->width());
    EXPECT_EQ(frame->lblTopicName->x(),
              frame->sbtBizSettings->x() + frame->sbtBizSettings->width() + 4);

    // Without its cart the catalogue's own page shows no shop button.
    topic(u"shop"_s)->SetUseCart(false);
    frame->UpdateTopicToolbar();
    EXPECT_TRUE(frame->sbtBizSettings->isHidden());
    topic(u"shop"_s)->SetUseCart(true);

    // The catalogue is the current topic while another page is shown.
    ASSERT_TRUE(load(u"photos"_s));
    select(u"shop"_s);
    frame->UpdateTopicToolbar();
    EXPECT_TRUE(frame->sbtBizSettings->isHidden());

    // The checkout shows it whatever the current topic.
    // The end of the page load that this one cuts short may come first: the wait is for the
    // checkout itself.
    QWebEnginePage *page = frame->PreviewPage();
    page->load(DesignAddress(site().GetPageFN(u"design"_s, QString(), TQxPageRef::Special(1))));
    ASSERT_TRUE(QTest::qWaitFor(
        [page] { return !page->isLoading() && page->url().toString().contains(u"=checkout="_s); },
        30000));
    for (const char *uid : {"shop", "home"}) {
        SCOPED_TRACE(uid);
        select(QString::fromLatin1(uid));
        frame->UpdateTopicToolbar();
        EXPECT_FALSE(frame->sbtBizSettings->isHidden());
    }
}

TEST_F(TopicBarTest, TheItemMenuOfTheTopicTypeEnablesTheItemEntriesOnlyWithACurrentItem)
{
    frame->ResetTopicList();
    const struct
    {
        const char *uid;
        bool price;
        const char *menu;
        QStringList itemEntries;
    } rows[] = {
        {"photos",
         true,
         "popAlbumItems",
         {u"mnuChangeAlbumPicture"_s, u"mnuDeletePicture"_s, u"mnuDuplicatePicture"_s}},
        {"shop",
         true,
         "popCatalogItems",
         {u"mnuDeleteProduct"_s, u"mnuDuplicateProduct"_s, u"mnuDuplicateProdInfo"_s}},
        {"shop", false, "popCollectionItems", {u"mnuDeleteItem"_s, u"mnuDuplicateItem"_s}},
    };
    for (const auto &row : rows) {
        for (const bool current : {false, true}) {
            SCOPED_TRACE(std::string(row.uid) + (row.price ? " price" : "") +
                         (current ? " item" : " no item"));
            topic(u"shop"_s)->FXMLData->WriteBool(u"general.useprice"_s, row.price);
            select(QString::fromLatin1(row.uid));
            frame->FFrameBrick->FItem = nullptr;
            frame->FFrameBrick->FBrickVal = nullptr;
            frame->DesignContext()->FItemSelected = nullptr;
            if (current)
                makeItemCurrent(QString::fromLatin1(row.uid));
            opened = nullptr;
            frame->sbtTopicItemsProps->click();
            ASSERT_NE(opened, nullptr);
            EXPECT_EQ(opened->objectName(), QString::fromLatin1(row.menu));
            EXPECT_EQ(openedAt, frame->sbtTopicItemsProps->mapToGlobal(
                                    QPoint(0, frame->sbtTopicItemsProps->height())));
            for (const QString &name : row.itemEntries)
                EXPECT_EQ(enabled.contains(name), current) << name.toStdString();
            // The entries for the whole topic stay enabled.
            for (const QString &name : visibleEntries) {
                if (!name.isEmpty() && !row.itemEntries.contains(name)) {
                    EXPECT_TRUE(enabled.contains(name)) << name.toStdString();
                }
            }
        }
    }
    // An item is current only while the design view has it selected too.
    select(u"photos"_s);
    makeItemCurrent(u"photos"_s);
    frame->DesignContext()->FItemSelected = nullptr;
    frame->sbtTopicItemsProps->click();
    EXPECT_FALSE(isEnabled("mnuDeletePicture"));

    // The album offers its places for new pictures, not the plain entry.
    EXPECT_TRUE(isShown("mnuAddPicturesChoices"));
    EXPECT_FALSE(isShown("mnuAddPictures"));
    for (const auto &[action, tag] :
         {std::pair{frame->mnuAddPictures, 0}, std::pair{frame->mnuAddPicStart, 0},
          std::pair{frame->mnuAddPicAfter, 1}, std::pair{frame->mnuAddPicEnd, -1}})
        EXPECT_EQ(action->property("Tag").toInt(), tag) << action->objectName().toStdString();
}

TEST_F(TopicBarTest, TheItemMenuOpensUnderTheButtonThatAskedAndNeverForOtherTypes)
{
    frame->ResetTopicList();
    select(u"shop"_s);
    // The paragraph editor's own "Catalog" button.
    QToolButton *catalog = frame->FFrameBrick->sbtTopicItemsProps;
    // (The editor enables it with a product; the frame answers it whenever it is clicked.)
    emit catalog->clicked();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened, frame->popCatalogItems);
    EXPECT_EQ(openedAt, catalog->mapToGlobal(QPoint(0, catalog->height())));

    for (const char *uid : {"home", "news", "events"}) {
        SCOPED_TRACE(uid);
        select(QString::fromLatin1(uid));
        opened = nullptr;
        frame->sbtTopicItemsPropsClick(frame->sbtTopicItemsProps);
        EXPECT_EQ(opened, nullptr);
    }
    frame->SelectTopic(TQxPageRef(), false);
    frame->sbtTopicItemsPropsClick(nullptr);
    EXPECT_EQ(opened, nullptr);
}

TEST_F(TopicBarTest, ThePictureEntriesActOnTheCurrentItem)
{
    frame->ResetTopicList();
    select(u"photos"_s);
    // A paragraph of another item was under the page's last menu.
    frame->FContextBrick =
        TQxTopic::Item_ReadBrickVals(topic(u"photos"_s)->Item_GetAllItems().at(2)).at(0);
    TXMLTag *brick = makeItemCurrent(u"photos"_s);
    // The pictures are not chosen: only where the entries point matters here.
    frame->FChoosePictureFiles = [] { return QStringList(); };
    for (QAction *entry : {frame->mnuChangeAlbumPicture, frame->mnuAddPicAfter}) {
        SCOPED_TRACE(entry->objectName().toStdString());
        frame->FContextBrick = nullptr;
        if (entry == frame->mnuChangeAlbumPicture)
            QueueModalAnswer(mrCancel);
        entry->trigger();
        EXPECT_EQ(frame->FContextBrick, brick);
    }
    frame->DesignContext()->FItemSelected = nullptr;
    frame->mnuAddPicAfter->trigger();
    EXPECT_EQ(frame->FContextBrick, nullptr);
}

TEST_F(TopicBarTest, TopicSettingsReturnsFromTheParagraphEditor)
{
    frame->ResetTopicList();
    select(u"home"_s);
    frame->pgcTopic->setCurrentWidget(frame->tabFrameBrick);
    frame->UpdateTopicToolbar();
    ASSERT_TRUE(frame->sbtTopicProps->isEnabled());
    frame->sbtTopicProps->click();
    EXPECT_EQ(frame->pgcTopic->currentWidget(), frame->tabTopicGeneral);
    EXPECT_FALSE(frame->sbtTopicProps->isEnabled());
}

TEST_F(TopicBarTest, TheSelectedTopicStaysAfterTheSiteMenuDialog)
{
    frame->ResetTopicList();
    const TQxEditorHookScope keep;
    // What the dialog does before it answers.
    std::function<void()> inDialog;
    int answer = mrOK;
    TQxTopic *asked = nullptr;
    int calls = 0;
    EditorHooks().DialogSiteMenu = [&](const TQxDialogSiteMenuArgs &args) {
        asked = args.ATopic;
        ++calls;
        if (inDialog)
            inDialog();
        TQxDialogSiteMenuResult result;
        result.ModalResult = answer;
        return result;
    };
    const auto selectedUid = [this] {
        TQxTopic *t =
            TopicListEntryPage(frame->cbxTopicList, frame->cbxTopicList->currentIndex()).Topic();
        return t ? t->GetTopicUID() : QString();
    };

    // Confirmed, after the menu order changed: the same topic, at its new entry.
    select(u"shop"_s);
    inDialog = [this] { site().FTopicList->Exchange(0, site().FTopicList->Count() - 2); };
    frame->EditSiteMenu(nullptr);
    EXPECT_EQ(asked, topic(u"shop"_s));
    EXPECT_EQ(selectedUid(), u"shop"_s);
    EXPECT_EQ(shown(), topic(u"shop"_s));

    // Cancelled: nothing is reloaded.
    answer = mrCancel;
    inDialog = nullptr;
    select(u"photos"_s);
    frame->cbxTopicList->setCurrentIndex(
        TopicListIndexOf(frame->cbxTopicList, TQxPageRef(topic(u"about"_s))));
    frame->EditSiteMenu(topic(u"news"_s));
    EXPECT_EQ(asked, topic(u"news"_s));
    EXPECT_EQ(shown(), topic(u"photos"_s));

    // The selected topic left the site: the first topic shows.
    answer = mrOK;
    select(u"about"_s);
    inDialog = [this] { site().RemoveTopic(topic(u"about"_s)); };
    frame->EditSiteMenu(nullptr);
    EXPECT_EQ(frame->cbxTopicList->currentIndex(), 1);
    EXPECT_NE(shown(), nullptr);
    EXPECT_EQ(shown(), TopicListEntryPage(frame->cbxTopicList, 1).Topic());

    // The toolbar's button asks for the current topic.
    inDialog = nullptr;
    select(u"photos"_s);
    calls = 0;
    frame->sbtEditMenu->click();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(asked, topic(u"photos"_s));
    EXPECT_EQ(shown(), topic(u"photos"_s));
}

} // namespace fqxMainFrameTopicsTopicBar_test
