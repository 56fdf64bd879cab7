// The topic toolbar above the settings view and the topic menus: the item menus of albums and
// catalogues, the topic settings button and the site menu dialog.

#include "editor/topics/fqxMainFrameTopics.h"

#include "app/fqxMainForm.h"
#include "app/uqxDataModule.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/topics/uqxTopicListView.h"
#include "editor/topics/uqxTopicsStepParts.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSettings.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QWebEngineView>

using namespace Qt::StringLiterals;
using namespace QxTopicsStep;

namespace {

// The preview toolbar is placed by the editing page's own layout on every resize; the topic
// toolbar's rules decide its left edge afterwards.
class TQxTopicBarFollower : public QObject
{
public:
    // The frame is also the parent, so the follower is deleted along with the frame it points to.
    explicit TQxTopicBarFollower(TQxMainFrameTopics *frame)
        : QObject(frame)
        , FFrame(frame)
    {}

    // An event filter runs before the watched widget handles the event, so the layout has not
    // placed the preview toolbar yet. The update is therefore posted, not done at once, and the
    // event is passed on.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            FFrame->PostTopicToolbarUpdate();
        return QObject::eventFilter(watched, event);
    }

private:
    TQxMainFrameTopics *FFrame;
};

void SetButtonIcon(QToolButton *button, const QString &name)
{
    // The name is stored even when there is no data module to supply the picture.
    button->setProperty("qxIcon", name);
    if (TDataModule1 *icons = DataModule1())
        button->setIcon(icons->Icon(name));
}

} // namespace

// Building

void TQxMainFrameTopics::BuildTopicMenus()
{
    // Each menu belongs to the frame and gets its object name here.
    const auto menu = [this](const char *name) {
        auto *popup = new QMenu(this);
        popup->setObjectName(QString::fromLatin1(name));
        return popup;
    };
    // Every entry hands itself to its handler. The entries on the current picture share the
    // handlers of the page's item menu, which act on the context paragraph: aimed first.
    const auto entry = [this](QMenu *popup, const char *name, const char *caption,
                              void (TQxMainFrameTopics::*handler)(QObject *), bool aim = false) {
        // The popup owns its action. The action is also what the handler receives as Sender, so
        // entries sharing a handler can be told apart by their "Tag".
        QAction *action = popup->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, [this, action, handler, aim] {
            if (aim)
                AimAtCurrentItem();
            (this->*handler)(action);
        });
        return action;
    };
    using F = TQxMainFrameTopics;

    // The toolbar's buttons.
    connect(sbtTopicItemsProps, &QToolButton::clicked, this,
            [this] { sbtTopicItemsPropsClick(sbtTopicItemsProps); });
    // This picture never changes, so it is set once; the one of sbtTopicItemsProps depends on the
    // topic type and is set in UpdateTopicToolbar.
    SetButtonIcon(sbtBizSettings, u"store-edit-outline"_s);
    // Removes the connections from this button's click to the frame made earlier. Without this, a
    // click would run them in addition to sbtTopicPropsClick.
    disconnect(sbtTopicProps, &QToolButton::clicked, this, nullptr);
    connect(sbtTopicProps, &QToolButton::clicked, this, [this] { sbtTopicPropsClick(); });
    connect(sbtEditMenu, &QToolButton::clicked, this, [this] { sbtEditMenuClick(); });
    // Watches the page whose layout places the preview toolbar, so each resize of it leads to a
    // new UpdateTopicToolbar.
    tabTopicProps->installEventFilter(new TQxTopicBarFollower(this));

    popAlbumItems = menu("popAlbumItems");
    mnuAddPictures =
        entry(popAlbumItems, "mnuAddPictures", N_("Add pictures..."), &F::sbtAddSeveralImagesClick);
    mnuAddPictures->setProperty("Tag", 0);
    // A submenu with the same caption as the plain entry above. sbtTopicItemsPropsClick shows this
    // one and hides the other, so the user sees the caption once.
    mnuAddPicturesChoices = new QMenu(QString::fromUtf8(N_("Add pictures...")), popAlbumItems);
    mnuAddPicturesChoices->setObjectName(u"mnuAddPicturesChoices"_s);
    mnuAddPicturesChoices->menuAction()->setObjectName(u"mnuAddPicturesChoicesEntry"_s);
    popAlbumItems->addMenu(mnuAddPicturesChoices);
    mnuAddPicStart = entry(mnuAddPicturesChoices, "mnuAddPicStart",
                           N_("At the beginning of the album"), &F::sbtAddSeveralImagesClick);
    mnuAddPicAfter = entry(mnuAddPicturesChoices, "mnuAddPicAfter", N_("After the current picture"),
                           &F::sbtAddSeveralImagesClick, true);
    mnuAddPicEnd = entry(mnuAddPicturesChoices, "mnuAddPicEnd", N_("At the end of the album"),
                         &F::sbtAddSeveralImagesClick);
    // The three entries share one handler and differ by tag: 0 for the beginning, 1 for after the
    // current picture, -1 for the end. The plain entry above carries 0 too.
    mnuAddPicStart->setProperty("Tag", 0);
    mnuAddPicAfter->setProperty("Tag", 1);
    mnuAddPicEnd->setProperty("Tag", -1);
    mnuArrangePictures = entry(popAlbumItems, "mnuArrangePictures", N_("Arrange pictures"),
                               &F::mnuArrangeItemsClick);
    mnuPicsWatermark = entry(popAlbumItems, "mnuPicsWatermark", N_("Watermark your pictures..."),
                             &F::mnuPicsWatermarkClick);
    popAlbumItems->addSeparator();
    mnuChangeAlbumPicture = entry(popAlbumItems, "mnuChangeAlbumPicture", N_("Change picture..."),
                                  &F::mnuTopicItemChangePictureClick, true);
    mnuDuplicatePicture = entry(popAlbumItems, "mnuDuplicatePicture",
                                N_("Duplicate current picture"), &F::mnuDuplicateItemClick);
    mnuDeletePicture = entry(popAlbumItems, "mnuDeletePicture", N_("Delete current picture"),
                             &F::mnuDeleteItemClick);

    // Opened for catalogues with prices. It shares the handlers for adding, arranging, duplicating
    // and deleting with the collection menu below.
    popCatalogItems = menu("popCatalogItems");
    mnuAddProduct =
        entry(popCatalogItems, "mnuAddProduct", N_("Add product..."), &F::mnuAddItemClick);
    mnuGridview = entry(popCatalogItems, "mnuGridview", N_("Gridview"), &F::mnuGridviewClick);
    mnuArrangeProducts =
        entry(popCatalogItems, "mnuArrangeProducts", N_("Arrange"), &F::mnuArrangeItemsClick);
    mnuProductsWatermark = entry(popCatalogItems, "mnuProductsWatermark",
                                 N_("Watermark your pictures..."), &F::mnuPicsWatermarkClick);
    popCatalogItems->addSeparator();
    mnuDuplicateProduct = entry(popCatalogItems, "mnuDuplicateProduct",
                                N_("Duplicate current product"), &F::mnuDuplicateItemClick);
    mnuDuplicateProdInfo = entry(popCatalogItems, "mnuDuplicateProdInfo",
                                 N_("Copy to other products"), &F::mnuDuplicateProdInfoClick);
    mnuDeleteProduct = entry(popCatalogItems, "mnuDeleteProduct", N_("Delete current product"),
                             &F::mnuDeleteItemClick);
    popCatalogItems->addSeparator();
    mnuImportProducts = entry(popCatalogItems, "mnuImportProducts", N_("Import products"),
                              &F::mnuImportProductsClick);
    mnuExportProducts = entry(popCatalogItems, "mnuExportProducts", N_("Export products"),
                              &F::mnuExportProductsClick);

    // Opened for catalogues without prices, so it has no grid view, import, export or copying to
    // other products.
    popCollectionItems = menu("popCollectionItems");
    mnuAddItem = entry(popCollectionItems, "mnuAddItem", N_("Add item..."), &F::mnuAddItemClick);
    mnuArrangeItems =
        entry(popCollectionItems, "mnuArrangeItems", N_("Arrange"), &F::mnuArrangeItemsClick);
    mnuItemsWatermark = entry(popCollectionItems, "mnuItemsWatermark",
                              N_("Watermark your pictures..."), &F::mnuPicsWatermarkClick);
    popCollectionItems->addSeparator();
    mnuDuplicateItem = entry(popCollectionItems, "mnuDuplicateItem", N_("Duplicate current item"),
                             &F::mnuDuplicateItemClick);
    mnuDeleteItem = entry(popCollectionItems, "mnuDeleteItem", N_("Delete current item"),
                          &F::mnuDeleteItemClick);
}

// The toolbar

bool TQxMainFrameTopics::IsItemCurrent() const
{
    // An item counts as current when the paragraph editor holds both a paragraph and an item and
    // the design page has an item selected. The item menus enable their entries by this.
    return FFrameBrick && FFrameBrick->FBrickVal && FFrameBrick->FItem &&
           FDesignContext->FItemSelected;
}

void TQxMainFrameTopics::AimAtCurrentItem()
{
    // With no current item the context is cleared, so a handler cannot act on the paragraph of an
    // earlier context menu.
    FContextBrick = IsItemCurrent() ? FFrameBrick->FBrickVal : nullptr;
}

void TQxMainFrameTopics::PlacePreviewToolbar(int Left)
{
    // The right edge stays at the end of the page while the left one moves. On a page 1000 wide,
    // Left = 300 gives a width of 700; Left = -1 gives 1001 and covers the whole row.
    pnlPreviewToolbar->setGeometry(Left, pnlPreviewToolbar->y(), tabTopicProps->width() - Left,
                                   pnlPreviewToolbar->height());
}

void TQxMainFrameTopics::UpdateTopicToolbar()
{
    // A call during an update is dropped here, not postponed.
    if (FUpdating)
        return;
    const bool theme = QxSettings::ThemeEditing();
    // The topic toolbar spans the side panel; only the content editor shows it.
    pnlTopicTB->setGeometry(0, 0, pgcEditor->width(), pnlTopicTB->height());
    pnlTopicTB->setVisible(!theme && pgcEditor->currentWidget() == tabEditTopic);
    // The two bars overlap. The preview toolbar lies on top, so its left edge decides how much of
    // the topic toolbar can be seen.
    pnlTopicTB->stackUnder(pnlPreviewToolbar);

    TQxSite *site = Site();
    // Without a site or a topic there is nothing to offer: the preview toolbar takes the whole
    // row, and deleting and duplicating are switched off.
    if (!site || !FCurrentTopic) {
        lblTopicName->hide();
        sbtTopicItemsProps->hide();
        sbtBizSettings->hide();
        PlacePreviewToolbar(-1);
        sbtDelTopic->setEnabled(false);
        sbtDuplicateTopic->setEnabled(false);
        return;
    }
    sbtDelTopic->setEnabled(!theme);
    sbtDuplicateTopic->setEnabled(!theme);

    const QString type = FCurrentTopic->GetType();
    const bool firstPage = pgcTopic->currentIndex() == 0;
    const int actions = sbtTopicItemsProps->width();
    // In theme editing the topic toolbar is hidden, but its width still equals that of the side
    // panel, so the preview toolbar starts where the panel ends.
    const int themeLeft = pnlTopicTB->width();
    QString icon;
    int left = theme ? themeLeft : -1;
    // Chooses icon and left edge by type. With buttons of 30 pixels each, an album gives 30 on the
    // first settings page and -1 on the others, while a catalogue with a cart gives 60 on every
    // page. Without a cart, kTopicActionsRoom is used on the first page. Theme editing keeps the
    // edge set above.
    if (type == u"album"_s) {
        icon = u"image-multiple-outline"_s;
        if (!theme && firstPage)
            left = actions;
    } else if (type == u"catalogue"_s && FCurrentTopic->UseCart()) {
        icon = u"cart-outline"_s;
        // The shop button stays reachable beside the paragraph editor too.
        if (!theme)
            left = actions + sbtBizSettings->width();
    } else if (type == u"catalogue"_s) {
        icon = u"layers-triple"_s;
        if (!theme && firstPage)
            left = kTopicActionsRoom;
    }
    PlacePreviewToolbar(left);
    // Topics of other types leave the icon name empty, which hides the actions button below.
    if (!icon.isEmpty())
        SetButtonIcon(sbtTopicItemsProps, icon);
    sbtTopicItemsProps->setVisible(!icon.isEmpty());

    // Both states depend on the mode: the slide controls are refreshed in theme editing alone, and
    // the settings button works outside it, when a page other than the first is open.
    if (theme)
        UpdateSlideEnablers();
    sbtTopicProps->setEnabled(!firstPage && !theme);

    // The shop button: on the topic's own design page, or on the checkout.
    bool shop = false;
    const QString address = crmPreview && FPreviewPage ? FPreviewPage->url().toString() : QString();
    if (!address.isEmpty() && address != u"about:blank"_s) {
        // The marker is also looked for with its equals sign percent-encoded, as happens when an
        // address is carried inside another one. Ignoring case accepts "%3d" as well.
        const bool design = address.contains(u"_design="_s) ||
                            address.contains(u"_design%3D"_s, Qt::CaseInsensitive);
        // An address without the marker is not taken apart. The empty reference has no topic, so
        // the checkout test below decides.
        const TQxPageRef shown = design ? site->ExplodeDesignUrl(address).Page : TQxPageRef();
        // On the current topic's own page the cart decides. On any other page, another topic's
        // design page included, the button appears only if the address contains "=checkout=".
        // isHidden() asks for the button's own state, so a hidden parent does not change the
        // answer.
        if (shown.Topic() && shown.Topic() == FCurrentTopic)
            shop = !sbtTopicItemsProps->isHidden() && FCurrentTopic->UseCart();
        else
            shop = address.contains(u"=checkout="_s);
    }
    // Moves to the left edge when the actions button is hidden, as it can be on the checkout page
    // of a plain topic.
    sbtBizSettings->move(sbtTopicItemsProps->isHidden() ? 0 : actions, sbtBizSettings->y());
    sbtBizSettings->setVisible(shop);

    lblTopicName->setText(FCurrentTopic->TopicName());
    lblTopicName->adjustSize();
    // The name starts 4 pixels after the last button shown, or at 8 when there is none. A shop
    // button at 30 with a width of 30 puts it at 64. The shop button must have been placed before
    // this, and the label sized, as its height is used for centring.
    int nameLeft = 8;
    if (!sbtBizSettings->isHidden())
        nameLeft = sbtBizSettings->x() + sbtBizSettings->width() + 4;
    else if (!sbtTopicItemsProps->isHidden())
        nameLeft = sbtTopicItemsProps->x() + sbtTopicItemsProps->width() + 4;
    lblTopicName->move(nameLeft, (pnlTopicTB->height() - lblTopicName->height()) / 2);
    lblTopicName->show();
}

// The item menus

void TQxMainFrameTopics::sbtTopicItemsPropsClick(QObject *Sender)
{
    if (!FCurrentTopic)
        return;
    const QString type = FCurrentTopic->GetType();
    const bool item = IsItemCurrent();
    QMenu *popup = nullptr;
    if (type == u"album"_s) {
        // These three act on the current picture, so they are disabled while there is none.
        for (QAction *action : {mnuChangeAlbumPicture, mnuDeletePicture, mnuDuplicatePicture})
            action->setEnabled(item);
        mnuAddPicturesChoices->menuAction()->setVisible(true);
        mnuAddPictures->setVisible(false);
        popup = popAlbumItems;
    } else if (type == u"catalogue"_s) {
        mnuDuplicateProdInfo->setEnabled(item);
        // The price setting chooses between the product and the collection menu; the entries to
        // enable differ accordingly.
        if (FCurrentTopic->UsePrice()) {
            mnuDeleteProduct->setEnabled(item);
            mnuDuplicateProduct->setEnabled(item);
            popup = popCatalogItems;
        } else {
            mnuDeleteItem->setEnabled(item);
            mnuDuplicateItem->setEnabled(item);
            popup = popCollectionItems;
        }
    } else {
        // Other topic types have no item menu, which matches the hidden button in
        // UpdateTopicToolbar.
        return;
    }
    // Sender may be null or an object that is not a widget; the menu then opens below the
    // toolbar's own button.
    auto *button = qobject_cast<QWidget *>(Sender);
    if (!button)
        button = sbtTopicItemsProps;
    FPopupMenu(popup, button->mapToGlobal(QPoint(0, button->height())));
}

// The topic settings and the site menu

void TQxMainFrameTopics::sbtTopicPropsClick()
{
    pgcTopic->setCurrentWidget(tabTopicGeneral);
    // The general page is now open, so the button has nothing left to do until UpdateTopicToolbar
    // enables it again.
    sbtTopicProps->setEnabled(false);
}

void TQxMainFrameTopics::sbtEditMenuClick()
{
    EditSiteMenu(nullptr);
    // Tested after the dialog and not before, because EditSiteMenu may select another topic or
    // none.
    if (!FCurrentTopic)
        return;
    UpdateSettingsCaption();
    // The frame number is read from the step panel's tag. Without a main window or that panel the
    // step is not changed.
    if (TQxMainForm *main = MainWindow(); main && main->pnlStep40)
        main->GotoFrame(main->pnlStep40->property("Tag").toInt(), 0);
}

void TQxMainFrameTopics::EditSiteMenu(TQxTopic *ATopic)
{
    TQxSite *site = Site();
    if (!site)
        return;
    // Without an argument the dialog opens on the current topic.
    TQxTopic *topic = ATopic ? ATopic : FCurrentTopic;
    // The dialog may remove or reorder topics: the selection is found again by its uid.
    QString selectedUid;
    const int selected = cbxTopicList->currentIndex();
    // Row 0 is left out, just as it is when the selection is restored below.
    if (selected > 0)
        if (TQxTopic *shown = TopicListEntryPage(cbxTopicList, selected).Topic())
            selectedUid = shown->GetTopicUID();
    // If the dialog is not confirmed, the list and the selection stay as they were.
    if (!OpenDialogSiteMenu({this, topic}).IsOK())
        return;

    FillArticleCandidates();
    ResetTopicList();
    // Looked up after the list has been rebuilt, since old row numbers no longer hold: a topic
    // moved from row 3 to row 5 is found at 5. A removed topic is not found, so the index stays -1
    // and row 1 is selected.
    int index = -1;
    if (!selectedUid.isEmpty())
        if (TQxTopic *again = site->GetTopicFromUID(selectedUid))
            index = TopicListIndexOf(cbxTopicList, TQxPageRef(again));
    cbxTopicList->setCurrentIndex(index > 0 ? index : 1);
    // Called directly so that the rest of the step follows the selection even when the row number
    // is the same as before.
    lbxTopicListClick();
}
