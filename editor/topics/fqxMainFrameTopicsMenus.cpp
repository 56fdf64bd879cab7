// The context menus of the design page: the page finds what lies under the pointer, the step
// prepares the menu for it and opens it.

#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKXML.h"
#include "app/uqxDataModule.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxDesignMessage.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "settings/uqxSettings.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// One object kind of the paragraph editor: its element in the paragraph, its number, and the
// captions the object sub-menu takes while a paragraph holds it. In the order in which a
// paragraph's objects are looked for: the first one used names the paragraph's object.
struct TQxObjectKind
{
    // The field name passed to BrickVal_GetFieldUsed to test whether a paragraph holds this
    // object.
    const char16_t *Element;
    // The number the add-object entries and SetParagObject use for this kind. It is not the row's
    // position in the table.
    int Number;
    // Kept in English and passed through _() when PopupParagMenu sets the caption, so it follows
    // the language in force at that moment.
    const char *Replace;
    // Caption of the mnuNoParagObj entry while the paragraph holds this kind; translated when it
    // is set, like Replace.
    const char *None;
};

// Row order is search order, so moving a row changes which object is reported for a paragraph that
// uses several. The numbers don't follow that order: tiktok (23) stands before multilinks (22).
// The table must therefore be searched by Number, never indexed with it. Kind 24 has captions here
// but no entry in the add-object sub-menu.
const TQxObjectKind kObjectKinds[] = {
    {u"picture", 1, N_("Replace the Picture with..."), N_("No picture")},
    {u"table", 2, N_("Replace the Table with..."), N_("No table")},
    {u"form", 3, N_("Replace the Form with..."), N_("No form")},
    {u"gmap", 4, N_("Replace the Google Map with..."), N_("No Google map")},
    {u"youtube", 5, N_("Replace the YouTube Video with..."), N_("No YouTube video")},
    {u"video", 6, N_("Replace the HTML5 Video with..."), N_("No HTML5 video")},
    {u"audio", 7, N_("Replace the HTML5 Audio with..."), N_("No HTML5 audio")},
    {u"poll", 8, N_("Replace the Poll with..."), N_("No poll")},
    {u"mailinglist", 9, N_("Replace this Mailing List with..."), N_("No Mailing list")},
    {u"tweets", 10, N_("Replace this Twitter Widget with..."), N_("No Twitter Widget")},
    {u"chart", 11, N_("Replace this Chart with..."), N_("No chart")},
    {u"countdown", 12, N_("Replace this Time counter with..."), N_("No time counter")},
    {u"vimeo", 13, N_("Replace current object with..."), N_("No object")},
    {u"percentbars", 14, N_("Replace current object with..."), N_("No object")},
    {u"keyfigurebars", 15, N_("Replace current object with..."), N_("No object")},
    {u"postit", 16, N_("Replace current object with..."), N_("No object")},
    {u"planprice", 17, N_("Replace current object with..."), N_("No object")},
    {u"vcard", 18, N_("Replace current object with..."), N_("No object")},
    {u"timeline", 19, N_("Replace current object with..."), N_("No object")},
    {u"ratings", 20, N_("Replace the Rating with..."), N_("No rating")},
    {u"lottie", 21, N_("Replace the Lottie animation with..."), N_("No Lottie animation")},
    {u"tiktok", 23, N_("Replace the TikTok video with..."), N_("No TikTok video")},
    {u"multilinks", 22, N_("Replace the list of links with..."), N_("No list of links")},
    {u"pdfviewer", 24, N_("Replace current object with..."), N_("No object")},
};

// The element of the paragraph editor's object kind (1 to 24).
QString ObjectElement(int number)
{
    // Compares the numbers row by row because a row's position says nothing about its number: 22
    // is found one row after 23.
    for (const TQxObjectKind &kind : kObjectKinds)
        if (kind.Number == number)
            return QString::fromUtf16(kind.Element);
    // Reached for a number that no row has, such as 0, which SetParagObject takes for "no object".
    return QString();
}

// The first object the paragraph uses; null for none.
const TQxObjectKind *UsedObject(const TQxTopic &topic, const TXMLTag *brick)
{
    // Stops at the first hit: a paragraph that used both a table and a chart would be reported as
    // holding a table. The pointer leads into the static table, so callers may keep it and must
    // not free it.
    for (const TQxObjectKind &kind : kObjectKinds)
        if (topic.BrickVal_GetFieldUsed(brick, QString::fromUtf16(kind.Element), false))
            return &kind;
    return nullptr;
}

// Two lower-case letters, so a code such as "fr-FR" gives "fr" and can be compared with plain
// language codes.
QString UILanguageCode()
{
    return GetCurrentUILanguage().left(2).toLower();
}

// A page coordinate as the page's script writes it.
QString CssNumber(double value)
{
    // One decimal, with a point whatever the system's locale. A decimal comma would break the
    // script's argument list and split the comma-separated message the page sends back. 150.0
    // becomes "150", 80.46 becomes "80.5".
    QString text = QString::number(value, 'f', 1);
    if (text.endsWith(u".0"_s))
        text.chop(2);
    return text;
}

// Hands the right clicks of the design view and of the widget that takes its input to the
// frame; the browser never sees them, so it never opens a menu of its own.
class TQxPreviewContextMenuFilter : public QObject
{
public:
    // The frame is the parent, so the filter is deleted with it and the plain FFrame pointer can't
    // outlive its target. The view has no such tie, hence the QPointer.
    TQxPreviewContextMenuFilter(TQxMainFrameTopics *frame, QWebEngineView *view)
        : QObject(frame)
        , FFrame(frame)
        , FView(view)
    {
        view->installEventFilter(this);
        // Covers an input widget that already exists; the two connections below catch one made
        // later.
        Attach();
        // The view makes the widget that takes its input once it shows a page.
        connect(view->page(), &QWebEnginePage::loadStarted, this, [this] { Attach(); });
        // Repeated at the end of a load because the input widget may have been created or replaced
        // since the load began.
        connect(view->page(), &QWebEnginePage::loadFinished, this, [this] { Attach(); });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Everything but a context menu request goes on untouched, and so does a request that
        // comes once the view is gone.
        if (event->type() != QEvent::ContextMenu || !FView)
            return QObject::eventFilter(watched, event);
        auto *widget = qobject_cast<QWidget *>(watched);
        // A widget that was once the view's focus proxy still carries this filter. Comparing with
        // the current proxy keeps its events from being taken for clicks in the page.
        if (!widget || (widget != FView && widget != FView->focusProxy()))
            return QObject::eventFilter(watched, event);
        auto *menuEvent = static_cast<QContextMenuEvent *>(event);
        // The frame expects a point in the view's own coordinates, while an event on the inner
        // widget is relative to that widget, so it is mapped first.
        const QPoint viewPos =
            widget == FView ? menuEvent->pos() : widget->mapTo(FView, menuEvent->pos());
        menuEvent->accept();
        FFrame->crmPreviewBeforeContextMenu(viewPos, menuEvent->globalPos());
        // Returning true ends the delivery here, so neither the view nor its input widget handles
        // the request. The frame's menu opens later, when the page has answered.
        return true;
    }

private:
    void Attach()
    {
        // The focus proxy is null until the view has made its input widget; nothing is attached
        // then, and a later load signal tries again.
        if (QWidget *proxy = FView ? FView->focusProxy() : nullptr)
            proxy->installEventFilter(this); // installing twice keeps one
    }

    TQxMainFrameTopics *FFrame;
    // Turns null when the view is destroyed, which eventFilter and Attach test before they use it.
    QPointer<QWebEngineView> FView;
};

} // namespace

// Building the menus

void TQxMainFrameTopics::BuildContextMenus()
{
    // The paragraph, item and group menus open through this function. exec() returns only once the
    // menu has closed, and PopupGroupMenu relies on that to take the mark off the clicked topic
    // afterwards.
    FPopupMenu = [](QMenu *menu, const QPoint &at) { menu->exec(at); };
    // Adds an entry with its English caption as it stands. The object name repeats the member's
    // name, so the entry can be looked up by it.
    const auto entry = [](QMenu *menu, const char *name, const char *caption) {
        QAction *action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    const auto separator = [](QMenu *menu, const char *name) {
        QAction *action = menu->addSeparator();
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    // The new menu belongs to its parent menu and is deleted with it. The action that represents
    // it there gets its own name, for example "mnuAddParagObjectEntry". To hide or show a
    // sub-menu's line, use menuAction(), as the popup methods do, not the menu itself.
    const auto subMenu = [](QMenu *menu, const char *name, const char *caption) {
        auto *sub = new QMenu(QString::fromUtf8(caption), menu);
        sub->setObjectName(QString::fromLatin1(name));
        menu->addMenu(sub);
        sub->menuAction()->setObjectName(QString::fromLatin1(name) + u"Entry"_s);
        return sub;
    };
    // For handlers that take no argument: the checked flag of triggered() is simply dropped.
    const auto on = [this](QAction *action, void (TQxMainFrameTopics::*handler)()) {
        connect(action, &QAction::triggered, this, handler);
    };
    // A handler told which entry was chosen.
    const auto onSender = [this](QAction *action, void (TQxMainFrameTopics::*handler)(QObject *)) {
        // The action is captured by value and handed over, so the handler doesn't depend on
        // sender(). With the frame as context object, the connection ends when the frame is
        // destroyed.
        connect(action, &QAction::triggered, this,
                [this, action, handler] { (this->*handler)(action); });
    };

    // The paragraph menu.
    popTopicParag = new QMenu(this);
    popTopicParag->setObjectName(u"popTopicParag"_s);
    mnuEditParagTitle = entry(popTopicParag, "mnuEditParagTitle", N_("Edit title"));
    mnuEditParagText = entry(popTopicParag, "mnuEditParagText", N_("Edit text"));
    mnuEditSeparator = separator(popTopicParag, "mnuEditSeparator");
    mnuAddParagObject = subMenu(popTopicParag, "mnuAddParagObject", N_("Add object"));
    mnuNoParagObj = entry(mnuAddParagObject, "mnuNoParagObj", N_("Delete current object"));
    // Each row holds the address of the member to fill, so the loop below creates the entry,
    // stores it and connects it in one go. The rows stand in the order shown in the sub-menu, and
    // Kind must match the Number in kObjectKinds.
    struct
    {
        QAction **Action;
        const char *Name;
        const char *Caption;
        int Kind;
    } const objects[] = {
        {&mnuAddParagPicture, "mnuAddParagPicture", N_("Picture"), 1},
        {&mnuAddParagTable, "mnuAddParagTable", N_("Table"), 2},
        {&mnuAddParagForm, "mnuAddParagForm", N_("Form"), 3},
        {&mnuAddParagGMap, "mnuAddParagGMap", N_("Google Map"), 4},
        {&mnuAddParagYoutube, "mnuAddParagYoutube", N_("YouTube Video"), 5},
        {&mnuAddParagH5Video, "mnuAddParagH5Video", N_("HTML5 Video"), 6},
        {&mnuAddParagH5Audio, "mnuAddParagH5Audio", N_("HTML5 Audio"), 7},
        {&mnuAddParagPoll, "mnuAddParagPoll", N_("Poll"), 8},
        {&mnuAddParagMailing, "mnuAddParagMailing", N_("Mailing List"), 9},
        {&mnuAddParagTweets, "mnuAddParagTweets", N_("Twitter Widget"), 10},
        {&mnuAddParagChart, "mnuAddParagChart", N_("Chart"), 11},
        {&mmuAddParagTimeCounter, "mmuAddParagTimeCounter", N_("Time counter"), 12},
        {&mmuAddParagVimeo, "mmuAddParagVimeo", N_("Vimeo"), 13},
        {&mmuAddParagPercentage, "mmuAddParagPercentage", N_("Percentage"), 14},
        {&mmuAddParagKeyFigure, "mmuAddParagKeyFigure", N_("Key figure"), 15},
        {&mmuAddParagNote, "mmuAddParagNote", N_("Note"), 16},
        {&mmuAddParagPlan, "mmuAddParagPlan", N_("Plan"), 17},
        {&mnuAddParagCard, "mnuAddParagCard", N_("Card"), 18},
        {&mnuAddParagTimeline, "mnuAddParagTimeline", N_("Timeline"), 19},
        {&mmuAddParagRating, "mmuAddParagRating", N_("Rating"), 20},
        {&mmuAddParagLottie, "mmuAddParagLottie", N_("Lottie animation"), 21},
        {&mnuAddParagLinkList, "mnuAddParagLinkList", N_("List of Links"), 22},
        {&mnuAddParagTikTok, "mnuAddParagTikTok", N_("TikTok video"), 23},
    };
    for (const auto &object : objects) {
        *object.Action = entry(mnuAddParagObject, object.Name, object.Caption);
        // Copied into a local and captured by value: the array is gone once this method returns,
        // long before an entry is clicked.
        const int kind = object.Kind;
        connect(*object.Action, &QAction::triggered, this,
                [this, kind] { mnuAddParagObjectKindClick(kind); });
    }
    // Connected apart from the loop because this entry takes the object away rather than choosing
    // a kind.
    on(mnuNoParagObj, &TQxMainFrameTopics::mnuNoParagObjClick);
    mnuTopicAddBrick = entry(popTopicParag, "mnuTopicAddBrick", N_("Add"));
    mnuTopicDuplicateParag = entry(popTopicParag, "mnuTopicDuplicateParag", N_("Duplicate"));
    mnuTopicAddParag = entry(popTopicParag, "mnuTopicAddParag", N_("Add a paragraph"));
    mnuTopicAddPanel = entry(popTopicParag, "mnuTopicAddPanel", N_("Add a sidebar panel"));
    MenuItem3 = separator(popTopicParag, "MenuItem3");
    mnuTopicParagProps = subMenu(popTopicParag, "mnuTopicParagProps", N_("Paragraph properties"));
    mnuTopicParagBookmark = entry(mnuTopicParagProps, "mnuTopicParagBookmark", N_("Bookmark"));
    mnuTopicParagDate = entry(mnuTopicParagProps, "mnuTopicParagDate", N_("Date"));
    PDFfile1 = entry(mnuTopicParagProps, "PDFfile1", N_("PDF file"));
    mnuTopicParagDisplay = entry(mnuTopicParagProps, "mnuTopicParagDisplay", N_("Display"));
    mnuTopicParagWidth = subMenu(popTopicParag, "mnuTopicParagWidth", N_("Paragraph width"));
    // Widths are counted in twelfths of the page, so each fraction is a whole number: 3/4 is 9,
    // 2/3 is 8, 1/3 is 4.
    struct
    {
        QAction **Action;
        const char *Name;
        const char *Caption;
        int Twelfths;
    } const widths[] = {
        {&mnuTopicParagFullWidth, "mnuTopicParagFullWidth", N_("Full page width"), 12},
        {&mnuTopicParag3QuarterWidth, "mnuTopicParag3QuarterWidth", N_("3/4 page width"), 9},
        {&mnuTopicParag2ThirdWidth, "mnuTopicParag2ThirdWidth", N_("2/3 page width"), 8},
        {&mnuTopicParagHalfWidth, "mnuTopicParagHalfWidth", N_("1/2 page width"), 6},
        {&mnuTopicParagThirdWidth, "mnuTopicParagThirdWidth", N_("1/3 page width"), 4},
        {&mnuTopicParagQuarterWidth, "mnuTopicParagQuarterWidth", N_("1/4 page width"), 3},
    };
    for (const auto &width : widths) {
        *width.Action = entry(mnuTopicParagWidth, width.Name, width.Caption);
        // Captured by value for the same reason as the object kind: the table doesn't outlive this
        // method.
        const int twelfths = width.Twelfths;
        connect(*width.Action, &QAction::triggered, this,
                [this, twelfths] { mnuTopicParagWidthClick(twelfths); });
    }
    mnuTopicChangePicture = entry(popTopicParag, "mnuTopicChangePicture", N_("Change picture..."));
    // Shown only for an album's picture. PopupParagMenu turns it on, and MsgPopupTopic turns it
    // off again before the next menu is prepared.
    mnuTopicChangePicture->setVisible(false);
    mnuTopicParagSep1 = separator(popTopicParag, "mnuTopicParagSep1");
    mnuTopicMoveBefore = entry(popTopicParag, "mnuTopicMoveBefore", N_("Move up"));
    mnuTopicMoveAfter = entry(popTopicParag, "mnuTopicMoveAfter", N_("Move down"));
    N1 = separator(popTopicParag, "N1");
    mnuTopicDeleteParag = entry(popTopicParag, "mnuTopicDeleteParag", N_("Delete"));
    on(mnuEditParagTitle, &TQxMainFrameTopics::mnuEditParagTitleClick);
    on(mnuEditParagText, &TQxMainFrameTopics::mnuEditParagTextClick);
    on(mnuTopicAddBrick, &TQxMainFrameTopics::mnuTopicAddBrickClick);
    on(mnuTopicDuplicateParag, &TQxMainFrameTopics::mnuTopicDuplicateParagClick);
    on(mnuTopicAddParag, &TQxMainFrameTopics::mnuTopicParagAddClick);
    on(mnuTopicAddPanel, &TQxMainFrameTopics::mnuTopicPanelAddClick);
    on(mnuTopicParagBookmark, &TQxMainFrameTopics::mnuTopicParagBookmarkClick);
    on(mnuTopicParagDate, &TQxMainFrameTopics::mnuTopicParagDateClick);
    on(PDFfile1, &TQxMainFrameTopics::PDFfile1Click);
    on(mnuTopicParagDisplay, &TQxMainFrameTopics::mnuTopicParagDisplayClick);
    on(mnuTopicChangePicture, &TQxMainFrameTopics::mnuTopicChangePictureClick);
    on(mnuTopicMoveBefore, &TQxMainFrameTopics::mnuTopicMoveBeforeClick);
    on(mnuTopicMoveAfter, &TQxMainFrameTopics::mnuTopicMoveAfterClick);
    on(mnuTopicDeleteParag, &TQxMainFrameTopics::mnuTopicDeleteParagClick);

    // The item menu: its commands come with the item commands.
    popTopicItems = new QMenu(this);
    popTopicItems->setObjectName(u"popTopicItems"_s);
    mnuTopicItemChangePicture =
        entry(popTopicItems, "mnuTopicItemChangePicture", N_("Change picture..."));
    mnuTopicItemsDuplicate = entry(popTopicItems, "mnuTopicItemsDuplicate", N_("Duplicate"));
    mnuTopicItemDuplicateInfo =
        entry(popTopicItems, "mnuTopicItemDuplicateInfo", N_("Copy to other products"));
    mnuSaveItemAsPDF = entry(popTopicItems, "mnuSaveItemAsPDF", N_("Save as PDF"));
    mnuTopicItemsDelete = entry(popTopicItems, "mnuTopicItemsDelete", N_("Delete"));
    separator(popTopicItems, "mnuTopicItemsSep1");
    mnuTopicItemsMoveup = entry(popTopicItems, "mnuTopicItemsMoveup", N_("Move up"));
    mnuTopicItemsMovedown = entry(popTopicItems, "mnuTopicItemsMovedown", N_("Move down"));
    separator(popTopicItems, "mnuTopicItemsSep2");
    mnuTopicItemsAddPic = subMenu(popTopicItems, "mnuTopicItemsAddPic", N_("Add pictures..."));
    mnuTopicItemsAddPicStart =
        entry(mnuTopicItemsAddPic, "mnuTopicItemsAddPicStart", N_("At the beginning of the album"));
    mnuTopicItemsAddPicAfter =
        entry(mnuTopicItemsAddPic, "mnuTopicItemsAddPicAfter", N_("After the current picture"));
    mnuTopicItemsAddPicEnd =
        entry(mnuTopicItemsAddPic, "mnuTopicItemsAddPicEnd", N_("At the end of the album"));
    mnuTopicItemsAdd = entry(popTopicItems, "mnuTopicItemsAdd", N_("Add"));
    mnuTopicItemsGridview = entry(popTopicItems, "mnuTopicItemsGridview", N_("Gridview"));
    mnuTopicItemsArrange = entry(popTopicItems, "mnuTopicItemsArrange", N_("Arrange"));
    separator(popTopicItems, "mnuTopicItemsSep3");
    mnuTopicItemsImport = entry(popTopicItems, "mnuTopicItemsImport", N_("Import products"));
    mnuTopicItemsExport = entry(popTopicItems, "mnuTopicItemsExport", N_("Export products"));
    mnuSaveAsPDF = entry(popTopicItems, "mnuSaveAsPDF", N_("Save as PDF"));
    // Both entries share one handler, which gets the chosen action so that it can tell them apart.
    for (QAction *pdf : {mnuSaveItemAsPDF, mnuSaveAsPDF})
        connect(pdf, &QAction::triggered, this, [this, pdf] { mnuSaveasPDFClick(pdf); });
    // The places of the pictures to add: the "Tag" of each entry.
    for (const auto &[action, place] :
         {std::pair{mnuTopicItemsAddPicStart, 0}, std::pair{mnuTopicItemsAddPicAfter, 1},
          std::pair{mnuTopicItemsAddPicEnd, -1}}) {
        // The handler gets the action and can read the place from this property: 0 for the
        // beginning, 1 for after the current picture, -1 for the end.
        action->setProperty("Tag", place);
        onSender(action, &TQxMainFrameTopics::sbtAddSeveralImagesClick);
    }
    onSender(mnuTopicItemChangePicture, &TQxMainFrameTopics::mnuTopicItemChangePictureClick);
    onSender(mnuTopicItemsDuplicate, &TQxMainFrameTopics::mnuDuplicateItemClick);
    onSender(mnuTopicItemDuplicateInfo, &TQxMainFrameTopics::mnuDuplicateProdInfoClick);
    onSender(mnuTopicItemsDelete, &TQxMainFrameTopics::mnuDeleteItemClick);
    onSender(mnuTopicItemsMoveup, &TQxMainFrameTopics::mnuTopicItemsMoveupClick);
    onSender(mnuTopicItemsMovedown, &TQxMainFrameTopics::mnuTopicItemsMovedownClick);
    onSender(mnuTopicItemsAdd, &TQxMainFrameTopics::mnuAddItemClick);
    onSender(mnuTopicItemsGridview, &TQxMainFrameTopics::mnuGridviewClick);
    onSender(mnuTopicItemsArrange, &TQxMainFrameTopics::mnuArrangeItemsClick);
    onSender(mnuTopicItemsImport, &TQxMainFrameTopics::mnuImportProductsClick);
    onSender(mnuTopicItemsExport, &TQxMainFrameTopics::mnuExportProductsClick);

    // The album's add button: where the pictures go.
    popAddPics = new QMenu(this);
    popAddPics->setObjectName(u"popAddPics"_s);
    mnuAddPicsStart = entry(popAddPics, "mnuAddPicsStart", N_("At the beginning of the album"));
    mnuAddPicsEnd = entry(popAddPics, "mnuAddPicsEnd", N_("At the end of the album"));
    for (const auto &[action, place] :
         {std::pair{mnuAddPicsStart, 0}, std::pair{mnuAddPicsEnd, -1}}) {
        // Same values as in the item menu, because the same handler serves both; there is no
        // "after the current picture" here.
        action->setProperty("Tag", place);
        onSender(action, &TQxMainFrameTopics::sbtAddSeveralImagesClick);
    }

    // The group page's menu. Its "Delete" entry deletes the group itself.
    popGroupItems = new QMenu(this);
    popGroupItems->setObjectName(u"popGroupItems"_s);
    mnuEditGroupItemText = entry(popGroupItems, "mnuEditGroupItemText", N_("Edit text"));
    separator(popGroupItems, "mnuGroupItemsSep1");
    mnuGroupItemMoveUp = entry(popGroupItems, "mnuGroupItemMoveUp", N_("Move up"));
    mnuGroupItemMoveDown = entry(popGroupItems, "mnuGroupItemMoveDown", N_("Move down"));
    separator(popGroupItems, "mnuGroupItemsSep2");
    mnuGroupItemDuplicate =
        entry(popGroupItems, "mnuGroupItemDuplicate", N_("Duplicate this topic"));
    mnuGroupItemEditMeta = entry(popGroupItems, "mnuGroupItemEditMeta", N_("Date"));
    mnuGroupItemUngroup = entry(popGroupItems, "mnuGroupItemUngroup", N_("Remove from group..."));
    mnuGroupItemDelete = entry(popGroupItems, "mnuGroupItemDelete", N_("Delete this topic"));
    separator(popGroupItems, "mnuGroupItemsSep3");
    mnuGroupTopicEdit = entry(popGroupItems, "mnuGroupTopicEdit", N_("Edit group content"));
    mnuGroupItemAddTopic = entry(popGroupItems, "mnuGroupItemAddTopic", N_("Add a new topic"));
    onSender(mnuGroupItemAddTopic, &TQxMainFrameTopics::nklStartNewTopicClick);
    onSender(mnuEditGroupItemText, &TQxMainFrameTopics::mnuEditGroupItemTextClick);
    onSender(mnuGroupItemMoveUp, &TQxMainFrameTopics::mnuGroupItemMoveUpClick);
    onSender(mnuGroupItemMoveDown, &TQxMainFrameTopics::mnuGroupItemMoveDownClick);
    onSender(mnuGroupItemDuplicate, &TQxMainFrameTopics::mnuGroupItemDuplicateClick);
    onSender(mnuGroupItemEditMeta, &TQxMainFrameTopics::mnuGroupItemEditMetaClick);
    onSender(mnuGroupItemUngroup, &TQxMainFrameTopics::mnuGroupItemUngroupClick);
    onSender(mnuGroupItemDelete, &TQxMainFrameTopics::mnuGroupItemDeleteClick);
    // Connected without its action, unlike its neighbours, because sbtEditMenuClick takes no
    // argument.
    on(mnuGroupTopicEdit, &TQxMainFrameTopics::sbtEditMenuClick);
    separator(popGroupItems, "mnuGroupItemsSep4");
    // Captioned "Delete this group..." once the frame is translated.
    mnuGroupDelete = popGroupItems->addAction(u"Delete this group"_s);
    mnuGroupDelete->setObjectName(u"mnuGroupDelete"_s);
    onSender(mnuGroupDelete, &TQxMainFrameTopics::btnRubDeleteClick);
}

// The right click in the design view

void TQxMainFrameTopics::InstallPreviewContextMenu()
{
    // Calling this again is harmless: nothing happens while there is no view yet or once the
    // filter exists, so a click can't be handled by two filters.
    if (!crmPreview || FContextMenuFilter)
        return;
    // The browser's own menu never opens: the frame takes the click first.
    crmPreview->setContextMenuPolicy(Qt::PreventContextMenu);
    FContextMenuFilter = new TQxPreviewContextMenuFilter(this, crmPreview);
}

// Opens no menu itself. It remembers the click, then runs a script that finds the element under
// the pointer and answers with "popupmenu=topic:element,x,y,zone". The menu is opened when that
// message is handled in MsgPopupTopic. If the script finds nothing suitable it sends no message,
// and no menu appears.
void TQxMainFrameTopics::crmPreviewBeforeContextMenu(const QPoint &viewPos, const QPoint &globalPos)
{
    // Cleared before the checks, so a click that is refused below can't leave the point of an
    // earlier one behind.
    FPendingContextMenu.Valid = false;
    // ContentEditorShown is a callback that may be unset, so it is tested before it is called.
    // Without the content editor on screen the click is ignored.
    if (!FFrameBrick || !FCurrentTopic || !crmPreview || !FDesignContext->ContentEditorShown ||
        !FDesignContext->ContentEditorShown())
        return;
    // The page's coordinates are CSS pixels: the view's pixels shrink with its zoom.
    const double zoom = crmPreview->zoomFactor() > 0 ? crmPreview->zoomFactor() : 1.0;
    // With a zoom of 2, a click 300 view pixels from the left lies at 150 in the page.
    const double x = viewPos.x() / zoom;
    const double y = viewPos.y() / zoom;
    // Goes into the script both as the arguments of elementFromPoint and as the x and y fields of
    // the answer, so the page sends back the very point it was asked about.
    const QString xy = CssNumber(x) + u',' + CssNumber(y);
    // The page coordinates are cut to whole numbers and serve as a key: PopupPoint compares them
    // with those in the answer to find this click's screen position.
    FPendingContextMenu = {true, globalPos, int(x), int(y)};

    const QString type = FCurrentTopic->GetType();
    // A catalogue or album is handled item by item while no paragraph is current or selected. Once
    // one is selected, its clicks are treated like those on an ordinary page.
    const bool itemsMode = (type == u"catalogue"_s || type == u"album"_s) &&
                           (!FFrameBrick->FBrickVal || !FDesignContext->FBrickSelected);
    QString script;
    // In item mode the script climbs from the element under the pointer until one passes the item
    // test, and sends its id with zone 1. If none does, it climbs again looking for "content" and
    // sends element 0, which gives a menu without an item. A click outside both sends nothing. The
    // other branch climbs to an object first, then to an h2, and last to the enclosing paragraph,
    // so an object wins over a title.
    if (type != u"page"_s && itemsMode) {
        // The test for an item: a catalogue's thumbnail, an album's picture.
        const QString itemTest = type == u"catalogue"_s
                                     ? u"if(e.id!=\"\" && $(e).hasClass(\"thumbnail\")) break;"_s
                                     : u"if(e.id!=\"\" && typeof e.id != \"undefined\" && "
                                       u"e.id.substr(0,5)==\"pict-\") break;"_s;
        // Nothing on the checkout and search pages, nor in a page without its message channel.
        script = u"if( !document.getElementById(\"div_co\") && "
                 u"!document.getElementById(\"div_se\") && typeof appmsg != \"undefined\" ) {"
                 u"var e=document.elementFromPoint("_s +
                 xy + u");while(e!=null){"_s + itemTest +
                 u"e=e.parentNode;}"
                 u"if(e){appmsg(\"popupmenu=topic:\"+e.id+\","_s +
                 xy + u",1\");}else {e=document.elementFromPoint("_s + xy +
                 u");while(e!=null){if(e.id==\"content\") { break; } else e=e.parentNode;}"
                 u"if(e && e.id==\"content\")appmsg(\"popupmenu=topic:0,"_s +
                 xy + u",1\");}}"_s;
    } else {
        // The zone: -1 the title, 0 the object, -2 anywhere else in the paragraph.
        script = u"var e=document.elementFromPoint("_s + xy +
                 u");var n = -2, x = e;"
                 u"while(x!=null){if($(x).hasClass(\"pobj\")) break;x=x.parentNode;}"
                 u"if(x){ n = 0; }"
                 u"else{x = e;while(x!=null){if($(x).is(\"h2\")) break;x=x.parentNode;}"
                 u"if(x){ n=-1; }}"
                 u"x = e;while(x!=null){if(x.id!=\"\" && $(x).hasClass(\"qx-para\")) break;"
                 u"x=x.parentNode;}"_s;
        // By now x is the enclosing paragraph element or null. A group's answer carries the
        // grouped topic's uid in the fourth field where other types send the zone, and
        // MsgPopupTopic has to read it accordingly. A click beside the topics still answers, with
        // element 0, so that the menu of the group itself can open; on other pages a click outside
        // a paragraph sends nothing.
        if (type == u"group"_s)
            script += u"if(x){appmsg(\"popupmenu=topic:\"+x.id+\","_s + xy +
                      u",\"+$(x).data(\"topic-uid\"));}else{appmsg(\"popupmenu=topic:0,"_s + xy +
                      u",0\");}"_s;
        else
            // The paragraph is selected first, then its menu is asked for.
            script += u"if(x){$(\".lve-editable\").removeClass(\"lve-selected\");"
                      u"$(x).addClass(\"lve-selected\");"
                      u"appmsg(\"select_brick:\"+$(x).data(\"pbv\"));"
                      u"appmsg(\"popupmenu=topic:\"+x.id+\","_s +
                      xy + u",\"+n);}"_s;
    }
    FFrameBrick->RunJS(script);
}

// Turns the coordinates in a page message into the screen point for the menu. For the right click
// just taken it gives back the exact position from the event, which avoids the rounding of a trip
// through page coordinates.
QPoint TQxMainFrameTopics::PopupPoint(int x, int y)
{
    // Copied before the flag is cleared, so a remembered click serves one menu at most.
    const TQxPendingContextMenu pending = FPendingContextMenu;
    FPendingContextMenu.Valid = false;
    // Both coordinates must match the remembered ones. A message about another spot, for instance
    // from a button in the page, falls through to the conversion.
    if (pending.Valid && pending.X == x && pending.Y == y)
        return pending.Global;
    // A menu of the page's own toolbar.
    return PagePointToGlobal(x, y);
}

QPoint TQxMainFrameTopics::PagePointToGlobal(int x, int y) const
{
    // The page's points are CSS pixels, which the view's zoom scales.
    QWidget *view = crmPreview ? static_cast<QWidget *>(crmPreview) : crwPreview;
    // Without crmPreview, or with a zoom that isn't positive, the page's points are taken as view
    // pixels one to one.
    const double zoom = crmPreview && crmPreview->zoomFactor() > 0 ? crmPreview->zoomFactor() : 1;
    // The reverse of the division made for a right click: 150 in the page at a zoom of 1.5 is 225
    // in the view, which is then mapped to the screen.
    return view->mapToGlobal(QPoint(qRound(x * zoom), qRound(y * zoom)));
}

// Preparing and opening the menus

TXMLTag *TQxMainFrameTopics::FindContextBrick(const QString &uid) const
{
    // A paragraph without a uid is never the page's element.
    if (!FCurrentTopic || uid.isEmpty())
        return nullptr;
    // Looks through the paragraphs of every item, not just the current one. An item's paragraphs
    // are reached through the parent of its first one, whose children are then compared by uid;
    // the first match wins.
    for (TXMLTag *item : FCurrentTopic->Item_GetAllItems()) {
        TXMLTag *first = FCurrentTopic->Item_GetFirstBrickVal(item);
        // An item without paragraphs, or whose first one has no parent, offers nothing to search
        // and is passed over.
        if (!first || !first->Parent())
            continue;
        for (TXMLTag *brick : first->Parent()->Children)
            if (brick->GetAttr(u"uid"_s) == uid)
                return brick;
    }
    // The caller must expect null: the page may name an element that the topic doesn't contain.
    return nullptr;
}

void TQxMainFrameTopics::MsgPopupShopButton(const QString &message)
{
    if (!FFrameBrick)
        return;
    // The text after the colon is "x,y". Two fields are asked for because at() must not be given
    // an index outside the list.
    const QStringList fields = MsgFields(MsgAfter(message, u':'), 2);
    const int x = MsgCoordinate(fields.at(0));
    const int y = MsgCoordinate(fields.at(1));
    // Drops any remembered right click first, so PopupPoint works out the position from the
    // button's own coordinates even if they happen to match.
    FPendingContextMenu.Valid = false;
    FFrameBrick->PopupBizMenu(PopupPoint(x, y));
}

// Takes the page's answer apart, finds the paragraph it names, resets the entries that depend on
// the zone and passes on to the menu that fits. For example, "popupmenu=topic:prod-abc,120,80,1"
// gives element "prod-abc", the point 120,80 and zone 1, and the paragraph with uid "abc" is
// looked up for the item menu.
void TQxMainFrameTopics::MsgPopupTopic(const QString &message)
{
    if (!FCurrentTopic)
        return;
    const bool album = FCurrentTopic->GetType() == u"album"_s;
    // Forgotten before the lookup, so a message that names no element can't act on the paragraph
    // of the previous menu.
    FContextBrick = nullptr;
    const QStringList fields = MsgFields(MsgAfter(message, u':'), 4);
    const QString element = fields.at(0);
    // "0" means the click hit no element; there is nothing to look up then and FContextBrick stays
    // null.
    if (element != u"0"_s) {
        // Only this copy loses its prefix. The element keeps the full id, which the edit commands
        // need to find it in the page again.
        QString uid = element;
        if (uid.startsWith(u"prod-"_s))
            uid.remove(0, 5);
        else if (album && uid.startsWith(u"pict-"_s))
            uid.remove(0, 5);
        FContextBrick = FindContextBrick(uid);
    }
    const int x = MsgCoordinate(fields.at(1));
    const int y = MsgCoordinate(fields.at(2));

    // Has to come before the fourth field is read as a number, since a group sends a topic's uid
    // there.
    if (FCurrentTopic->GetType() == u"group"_s) {
        PopupGroupMenu(element, fields.at(3), PopupPoint(x, y));
        return;
    }
    int zone = MsgCoordinate(fields.at(3));
    // Fetched before the checks below can return, so the remembered click is used up even when no
    // menu opens.
    const QPoint at = PopupPoint(x, y);
    // Both negative zones lead to the paragraph menu and differ only in the edit entry: -1 offers
    // "Edit title", -2 "Edit text". The zone then becomes 0 for the choice of menu further down.
    if (zone < 0) {
        mnuEditParagTitle->setVisible(zone == -1);
        mnuEditParagText->setVisible(!mnuEditParagTitle->isVisible());
        mnuEditSeparator->setVisible(true);
        // The status tip carries the element's id to the click handlers, which read it back when
        // the entry is chosen.
        mnuEditParagTitle->setStatusTip(element);
        mnuEditParagText->setStatusTip(element);
        zone = 0;
    } else {
        // On an object (0) or an item (1) there is no text to edit, so the edit entries and their
        // separator go.
        for (QAction *edit : {mnuEditParagTitle, mnuEditParagText, mnuEditSeparator})
            edit->setVisible(false);
    }
    // The menus are built once and reused, so entries shown for an earlier click are hidden here.
    // The popup methods show again those that apply.
    for (QAction *hidden : {mnuTopicChangePicture, mnuTopicItemChangePicture,
                            mnuTopicItemsAddPic->menuAction(), mnuTopicItemDuplicateInfo})
        hidden->setVisible(false);
    // Undoes what PopupParagMenu does for an album's picture, where the properties are hidden.
    mnuTopicParagProps->menuAction()->setVisible(true);
    // An element was named but the topic has no such paragraph: no menu opens. Element 0 goes on,
    // since the item menu also works without an item.
    if (!FContextBrick && element != u"0"_s)
        return;
    if (zone == 0)
        PopupParagMenu(element, at);
    else if (zone == 1)
        PopupItemsMenu(element, at);
}

void TQxMainFrameTopics::PopupGroupMenu(const QString &element, const QString &groupedTopic,
                                        const QPoint &at)
{
    // True when the click hit one of the group's topics; false when it hit the group page beside
    // them. The entries shown depend on it.
    const bool shown = element != u"0"_s;
    // The element reaches the page as a string literal, never as selector syntax.
    if (shown)
        FFrameBrick->RunJS(u"$(document.getElementById(\"{VALUE}\")).addClass(\"lve-selected\");"_s,
                           element);
    // Holds the uid of the topic behind the clicked element, whereas the edit entry below holds
    // the id of the element in the page.
    mnuGroupTopicEdit->setStatusTip(groupedTopic);
    mnuEditGroupItemText->setStatusTip(element);
    for (QAction *entry : {mnuEditGroupItemText, mnuGroupItemMoveUp, mnuGroupItemMoveDown,
                           mnuGroupItemUngroup, mnuGroupItemEditMeta, mnuGroupItemDelete})
        entry->setVisible(shown);
    // Deleting the whole group is offered only beside its topics, so it never stands in the same
    // menu as the entry that deletes one topic.
    mnuGroupDelete->setVisible(!shown);

    const QString lang = UILanguageCode();
    // Visible here exactly when a topic was clicked, as set just above; the caption isn't needed
    // otherwise.
    if (mnuGroupItemEditMeta->isVisible())
        mnuGroupItemEditMeta->setText(KeywordsAuthorDate(lang, u" and "_s));
    if (mnuGroupItemMoveUp->isVisible()) {
        TQxSite *site = Site();
        // Null when the site has no topic with this uid, or when there is no site; both move
        // entries are then greyed out.
        TQxTopic *grouped = site ? site->GetTopicFromUID(groupedTopic) : nullptr;
        if (!grouped) {
            // No grouped topic to move.
            mnuGroupItemMoveUp->setEnabled(false);
            mnuGroupItemMoveDown->setEnabled(false);
        } else {
            const TQxTopicList &list = *site->FTopicList;
            const int i = list.GetTopicIndex(grouped);
            const int c = list.GetTopicIndex(FCurrentTopic);
            // The group's first topic comes right after the group in the site's list. With the
            // group at 4, the topic at 5 can't move up, while the one at 6 can.
            mnuGroupItemMoveUp->setEnabled(i != c + 1);
            // A topic can move down only if the next one in the list has this group as its parent.
            // With the group's topics at 5 to 7, the one at 7 is followed by a topic from
            // elsewhere and can't. The index tests come first because they keep Topic(i + 1)
            // within the list.
            mnuGroupItemMoveDown->setEnabled(i >= 0 && i < list.Count() - 1 &&
                                             list.Topic(i + 1)->ParentTopicUID() ==
                                                 FCurrentTopic->GetTopicUID());
        }
    }
    // French has its caption written out here; other languages go through the translation table.
    mnuGroupItemAddTopic->setText(lang == u"fr"_s ? u"Ajouter une nouvelle rubrique"_s
                                                  : _("Add a new topic"));
    // The clicked topic stays marked in the page while the menu is open, because the mark is
    // removed only after this call returns.
    FPopupMenu(popGroupItems, at);
    // The frame is tested again because the chosen command may already have run by the time the
    // menu has closed.
    if (shown && FFrameBrick)
        FFrameBrick->RunJS(u"$(\".lve-selected\").removeClass(\"lve-selected\");"_s);
}

// Prepares the shared paragraph menu for FContextBrick and opens it. Nearly every caption and
// state is set anew, since the previous use may have been for a panel, a picture or a paragraph
// with another object.
void TQxMainFrameTopics::PopupParagMenu(const QString &element, const QPoint &at)
{
    if (element == u"0"_s || !FContextBrick)
        return;
    TQxTopic &topic = *FCurrentTopic;
    const bool album = topic.GetType() == u"album"_s;
    // The commands of this menu work through FFrameBrick on its current paragraph, not on
    // FContextBrick, so the clicked paragraph is selected before anything is offered.
    SelectBrick(FContextBrick);
    pgcEditor->setCurrentWidget(tabEditTopic);
    // Position 2 marks a sidebar panel, which gets its own captions and has no width choice.
    const bool panel = TQxTopic::BrickVal_GetPos(FContextBrick) == 2;

    if (album) {
        // Only a picture's first paragraph, the picture itself, has a menu.
        TXMLTag *item = TQxTopic::Item_FromBrickVal(FContextBrick);
        if (!FFrameBrick->FBrickVal || !item || topic.Item_GetFirstBrickVal(item) != FContextBrick)
            return;
        // MsgPopupTopic has hidden this entry and shown the properties just before; an album's
        // picture needs the opposite.
        mnuTopicChangePicture->setVisible(true);
        mnuTopicParagProps->menuAction()->setVisible(false);
        mnuTopicDeleteParag->setText(_("Delete this picture"));
    } else {
        // Gives "Export/Duplicate this paragraph..." in English. For a panel the dots belong to
        // the translated text, for a paragraph they are added here.
        mnuTopicDuplicateParag->setText(
            _("Export") + u'/' +
            (panel ? _("Duplicate this panel...") : _("Duplicate this paragraph") + u"..."_s));
        mnuTopicMoveBefore->setText(panel ? _("Move this panel before")
                                          : _("Move this paragraph before"));
        mnuTopicMoveAfter->setText(panel ? _("Move this panel after")
                                         : _("Move this paragraph after"));
        mnuTopicDeleteParag->setText(panel ? _("Delete this panel") : _("Delete this paragraph"));
        // Hidden through the action in the parent menu, together with the separator that follows
        // the width entry.
        mnuTopicParagWidth->menuAction()->setVisible(!panel);
        mnuTopicParagSep1->setVisible(!panel);
        // The pictures of the list of the step's icons that these entries show.
        const bool dated = QxSettings::Get(topic, FContextBrick, QxElementRows::kRowPara_ShowHDate);
        mnuTopicParagDate->setProperty("qxImageIndex", dated ? 25 : 28);
        const bool visible = topic.BrickVal_IsVisible(FContextBrick);
        mnuTopicParagDisplay->setCheckable(true);
        // A checkable action flips its own mark when clicked, so the mark is set from the
        // paragraph at each opening.
        mnuTopicParagDisplay->setChecked(visible);
        mnuTopicParagDisplay->setProperty("qxImageIndex", visible ? -1 : 27);
        TDataModule1 *icons = DataModule1();
        // Shows an icon only when the date is on, and none if the icon module isn't there. An
        // empty QIcon removes the one left by the last opening.
        mnuTopicParagDate->setIcon(icons && dated ? icons->Icon(u"calendar-range-outline"_s)
                                                  : QIcon());
        // The other way round from the date: the icon stands for a hidden paragraph, and a visible
        // one shows just the check mark.
        mnuTopicParagDisplay->setIcon(icons && !visible ? icons->Icon(u"eye-minus-outline"_s)
                                                        : QIcon());
    }

    // One lookup decides the captions, whether the object can be removed, and which add entry
    // disappears.
    const TQxObjectKind *used = UsedObject(topic, FContextBrick);
    mnuNoParagObj->setVisible(used != nullptr);
    // Brings back the entry that a previous opening may have hidden as the kind already in use.
    for (QAction *entry : {mnuAddParagPicture, mnuAddParagTable, mnuAddParagForm, mnuAddParagGMap,
                           mnuAddParagYoutube, mnuAddParagH5Video, mnuAddParagH5Audio,
                           mnuAddParagPoll, mnuAddParagMailing})
        entry->setVisible(true);
    if (used) {
        mnuAddParagObject->setTitle(_(used->Replace));
        mnuNoParagObj->setText(_(used->None));
        // A paragraph holds one table, form, map or video: offering the same again makes no
        // sense; the others act on the object the paragraph already has.
        QAction *const sameKind[] = {nullptr,         nullptr,         mnuAddParagTable,
                                     mnuAddParagForm, mnuAddParagGMap, mnuAddParagYoutube};
        // The array is indexed by kind and covers 0 to 5. A table (2) hides "Table"; a picture (1)
        // finds null there and stays, since choosing it again browses for another picture; a chart
        // (11) lies beyond the end, so the size test must come first.
        if (used->Number < int(std::size(sameKind)) && sameKind[used->Number])
            sameKind[used->Number]->setVisible(false);
    } else {
        mnuAddParagObject->setTitle(panel ? _("Add an object to this panel")
                                          : _("Add an object to this paragraph"));
    }

    // Pictures of an album can't hold an added object, so the whole sub-menu goes, whatever was
    // set in it above.
    mnuAddParagObject->menuAction()->setVisible(!album);
    mnuTopicAddParag->setVisible(!panel && !album);
    mnuTopicAddBrick->setVisible(false);
    mnuTopicAddPanel->setVisible(false);
    // Greyed out when the paragraph has no neighbour on that side.
    mnuTopicMoveBefore->setEnabled(topic.BrickVal_GetPrevious(FContextBrick) && !album);
    mnuTopicMoveAfter->setEnabled(topic.BrickVal_GetNext(FContextBrick) && !album);
    // The branch for other topics sets this entry from the panel test; an album skips that branch,
    // so it must be hidden here.
    if (album)
        mnuTopicParagWidth->menuAction()->setVisible(false);
    for (QAction *entry : {mnuTopicDuplicateParag, mnuTopicMoveBefore, mnuTopicMoveAfter})
        entry->setVisible(!album);
    mnuTopicDeleteParag->setVisible(true);
    FPopupMenu(popTopicParag, at);
}

// Serves catalogues and albums with one menu, so each branch also sets what the other has changed.
// FContextBrick may be null here: after a click beside the items only the entries that need no
// item are shown.
void TQxMainFrameTopics::PopupItemsMenu(const QString &element, const QPoint &at)
{
    TQxTopic &topic = *FCurrentTopic;
    const QString type = topic.GetType();
    const bool album = type == u"album"_s;
    if (!album && type != u"catalogue"_s)
        return;
    // A catalogue that uses prices is spoken of as products and gets the grid view, import and
    // export; without prices its entries speak of items.
    const bool products = topic.UsePrice() && !album;
    // False for element 0, a click in the content but on no item.
    const bool onItem = element != u"0"_s;
    if (!album) {
        mnuTopicItemsAdd->setText(products ? _("Add a new product...") : _("Add a new item..."));
        mnuTopicItemsDuplicate->setText(products ? _("Duplicate this product...")
                                                 : _("Duplicate this item..."));
        mnuTopicItemsMoveup->setText(products ? _("Move this product before")
                                              : _("Move this item before"));
        mnuTopicItemsMovedown->setText(products ? _("Move this product after")
                                                : _("Move this item after"));
        mnuTopicItemsDelete->setText(products ? _("Delete this product") : _("Delete this item"));
        mnuTopicItemsArrange->setText(_("Arrange"));
        // An album's menu hides the add entry: a catalogue's always has it.
        mnuTopicItemsAdd->setVisible(true);
        mnuSaveAsPDF->setVisible(true);
        mnuSaveItemAsPDF->setVisible(false);
        mnuSaveItemAsPDF->setStatusTip(element);
    } else {
        mnuTopicItemsAdd->setText(_("Add a picture..."));
        mnuTopicItemsAdd->setVisible(false);
        // An album adds its pictures through this sub-menu, which MsgPopupTopic has hidden
        // beforehand; the plain add entry is hidden instead.
        mnuTopicItemsAddPic->menuAction()->setVisible(true);
        mnuTopicItemChangePicture->setVisible(onItem);
        // "After the current picture" makes sense only if a picture was clicked; the beginning and
        // the end of the album are offered in both cases.
        mnuTopicItemsAddPicAfter->setVisible(onItem);
        mnuSaveAsPDF->setVisible(false);
        mnuSaveItemAsPDF->setVisible(false);
        mnuTopicItemsArrange->setText(_("Arrange pictures"));
        mnuTopicItemsDuplicate->setText(_("Duplicate this picture..."));
        mnuTopicItemsMoveup->setText(_("Move this picture before"));
        mnuTopicItemsMovedown->setText(_("Move this picture after"));
        mnuTopicItemsDelete->setText(_("Delete this picture"));
    }
    // The page names a paragraph while the move entries concern the item it belongs to, so the
    // item is looked up from it.
    TXMLTag *item = FContextBrick ? TQxTopic::Item_FromBrickVal(FContextBrick) : nullptr;
    const TXMLTags items = topic.Item_GetAllItems();
    // Disabled without an item and for the first in the list; the line below does the same for the
    // last. A single item can thus move neither way.
    mnuTopicItemsMoveup->setEnabled(item && !items.isEmpty() && items.first() != item);
    mnuTopicItemsMovedown->setEnabled(item && !items.isEmpty() && items.last() != item);
    mnuTopicItemsGridview->setVisible(products);
    // These act on one item and go when none was clicked.
    for (QAction *entry :
         {mnuTopicItemsDuplicate, mnuTopicItemsMoveup, mnuTopicItemsMovedown, mnuTopicItemsDelete})
        entry->setVisible(onItem);
    mnuTopicItemsArrange->setVisible(true);
    // Needs a priced catalogue, a cart and a clicked product, all three.
    mnuTopicItemDuplicateInfo->setVisible(products && topic.UseCart() && onItem);
    mnuTopicItemsImport->setVisible(products);
    mnuTopicItemsExport->setVisible(mnuTopicItemsImport->isVisible());
    FPopupMenu(popTopicItems, at);
}

// The paragraph menu's commands

void TQxMainFrameTopics::mnuEditParagTitleClick()
{
    // The id stored in the status tip takes the place of {VALUE}. The script then hands the first
    // h2 inside that element to the page's editor.
    if (FCurrentTopic && FFrameBrick)
        FFrameBrick->RunJS(u"doCKEdit($(document.getElementById(\"{VALUE}\")).find(\"h2\")[0])"_s,
                           mnuEditParagTitle->statusTip());
}

// Works like the title command, but opens the first ".ptext" inside the element.
void TQxMainFrameTopics::mnuEditParagTextClick()
{
    if (FCurrentTopic && FFrameBrick)
        FFrameBrick->RunJS(
            u"doCKEdit($(document.getElementById(\"{VALUE}\")).find(\".ptext\")[0])"_s,
            mnuEditParagText->statusTip());
}

// Handles every kind in the add-object sub-menu. If the current paragraph already holds the chosen
// kind, some kinds open their own picker or settings instead of being set again; otherwise the
// kind becomes the paragraph's object.
void TQxMainFrameTopics::mnuAddParagObjectKindClick(int kind)
{
    if (!FFrameBrick || !FFrameBrick->FTopic)
        return;
    TXMLTag *brick = FFrameBrick->FBrickVal;
    // False without a current paragraph. For kind 8 the field tested is "poll", as ObjectElement
    // returns it.
    const bool same =
        brick && FFrameBrick->FTopic->BrickVal_GetFieldUsed(brick, ObjectElement(kind), false);
    if (same) {
        switch (kind) {
        case 1:
            FFrameBrick->OnPictureBrowse(nullptr);
            return;
        case 6:
            FFrameBrick->sbVideoH5BrowseClick();
            return;
        case 7:
            FFrameBrick->sbAudioH5BrowseClick();
            return;
        case 8:
            FFrameBrick->btnConfigureISPollClick();
            return;
        case 9:
            FFrameBrick->btnConfigureISMLClick();
            return;
        case 22:
            FFrameBrick->sbtParaLinkListAddClick();
            return;
        // Other kinds have no such shortcut and go on to SetParagObject even when already in use.
        default:
            break;
        }
    }
    FFrameBrick->SetParagObject(kind);
}

void TQxMainFrameTopics::mnuNoParagObjClick()
{
    // Kind 0 stands for no object; real kinds start at 1.
    if (FFrameBrick)
        FFrameBrick->SetParagObject(0);
}

void TQxMainFrameTopics::mnuTopicAddBrickClick()
{
    // True only if there is a current paragraph and it sits in the sidebar, the same position test
    // as in PopupParagMenu.
    const bool panel = FFrameBrick && FFrameBrick->FBrickVal &&
                       TQxTopic::BrickVal_GetPos(FFrameBrick->FBrickVal) == 2;
    StopPreviewAnimations(panel);
}

void TQxMainFrameTopics::mnuTopicParagAddClick()
{
    StopPreviewAnimations(false);
}

void TQxMainFrameTopics::mnuTopicPanelAddClick()
{
    // The menu entry is passed as the sender in place of a button.
    if (FFrameBrick)
        FFrameBrick->sbtAddBrickClick(mnuTopicAddPanel);
}

void TQxMainFrameTopics::mnuTopicDuplicateParagClick()
{
    // Passes the editor's own duplicate button rather than the menu entry, so the handler runs as
    // if that button had been pressed.
    if (FFrameBrick)
        FFrameBrick->sbtDupBrickClick(FFrameBrick->sbtDupBrick);
}

void TQxMainFrameTopics::mnuTopicMoveBeforeClick()
{
    if (FFrameBrick)
        FFrameBrick->sbtMoveBrickUpClick(mnuTopicMoveBefore);
}

void TQxMainFrameTopics::mnuTopicMoveAfterClick()
{
    if (FFrameBrick)
        FFrameBrick->sbtMoveBrickDownClick(mnuTopicMoveAfter);
}

void TQxMainFrameTopics::mnuTopicDeleteParagClick()
{
    if (FFrameBrick)
        FFrameBrick->onQueryDelBrick();
}

void TQxMainFrameTopics::mnuTopicParagBookmarkClick()
{
    // The argument tells sbtParagPropsClick which property is meant: 1 for the bookmark here, 0
    // for the date and -1000 for the display in the two handlers below.
    if (FFrameBrick)
        FFrameBrick->sbtParagPropsClick(1);
}

void TQxMainFrameTopics::mnuTopicParagDateClick()
{
    if (FFrameBrick)
        FFrameBrick->sbtParagPropsClick(0);
}

void TQxMainFrameTopics::mnuTopicParagDisplayClick()
{
    if (FFrameBrick)
        FFrameBrick->sbtParagPropsClick(-1000);
}

void TQxMainFrameTopics::PDFfile1Click()
{
    if (FFrameBrick)
        FFrameBrick->sbtParagPrintClick();
}

void TQxMainFrameTopics::mnuTopicParagWidthClick(int twelfths)
{
    // Expects twelfths of the page width, from 3 for a quarter to 12 for the full width, as given
    // in the table of widths.
    if (FFrameBrick)
        FFrameBrick->SetParagWidth(twelfths);
}

void TQxMainFrameTopics::mnuTopicChangePictureClick()
{
    // The same call that "Picture" in the add-object sub-menu makes for a paragraph that already
    // has a picture; there is no sender to pass.
    if (FFrameBrick)
        FFrameBrick->OnPictureBrowse(nullptr);
}
