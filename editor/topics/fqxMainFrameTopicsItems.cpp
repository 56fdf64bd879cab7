// Deleting topics and groups, and the commands of the item and group menus.

#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "app/uqxDirectoriesDialogs.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxTopicListView.h"
#include "editor/uqxEditorHooks.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxModelBusy.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "settings/uqxSettings.h"

#include <QAction>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// A tag counts as its own descendant, and a null tag gives false. The walk reads Parent() from the
// tag upwards, so it has to run while the tree is still whole: before an item is deleted, not
// after.
bool IsDescendantOf(const TXMLTag *tag, const TXMLTag *ancestor)
{
    for (; tag; tag = tag->Parent())
        if (tag == ancestor)
            return true;
    return false;
}

// Begins in lower case because both uses in mnuDeleteItemClick put a lead-in before it,
// "Important:" or "Furthermore,".
QString DownloadItemSentence()
{
    return _("this item is a file to download, deleting it means that your customers will no "
             "longer be able to download it from your website thereafter.");
}

} // namespace

// Deleting topics

void TQxMainFrameTopics::btnRubDeleteClick(QObject *Sender)
{
    // Works on the shown topic in three stages: a topic tied to a group goes to
    // DeleteGroupOrTopic, a plain page may be emptied instead of deleted, and what is left is
    // removed from the site.
    TQxSite *site = Site();
    TQxTopic *topic = FCurrentTopic;
    if (!topic || !site)
        return;
    // A null Sender means the user has already agreed: mnuDeleteItemClick passes null after its
    // own question about the last item. This skips only the questions further down; the two group
    // branches put their dialog in either case.
    const bool bAsk = Sender != nullptr;

    // A group of two loses its meaning with one of them: the group itself is the question.
    if (TQxTopic *parent = site->GetTopicFromUID(topic->ParentTopicUID());
        parent && parent->GetType() == u"group"_s &&
        site->GetTopicGroupCount(parent->GetTopicUID()) <= 2) {
        // The parent is passed, not the topic, so the dialog and its answer apply to the group as
        // a whole. With three or more members this branch is skipped and the next one asks about
        // the topic itself.
        DeleteGroupOrTopic(parent, true, false);
        return;
    }
    if (topic->GetType() == u"group"_s || topic->GetParentTopic()) {
        DeleteGroupOrTopic(topic, true, false);
        return;
    }

    if (bAsk) {
        QString warning;
        const int files = topic->GetProductDownloadFilesCount();
        if (files == 1)
            warning = _("This catalog contains a file to download, deleting it means that your "
                        "customers will no longer be able to download this file from your "
                        "website thereafter.") +
                      u"\n\n"_s;
        else if (files > 1)
            warning = _("This catalog contains several files to download, deleting it means "
                        "that your customers will no longer be able to download these files "
                        "from your website thereafter.") +
                      u"\n\n"_s;

        if (topic->GetType() == u"page"_s) {
            // No value means the dialog was cancelled. 0 empties the page and keeps the topic,
            // ending in the return below; any other answer goes on to the removal at the end of
            // the method.
            const std::optional<int> action = AskGroupAction(topic, true, false);
            if (!action)
                return;
            if (*action == 0) {
                // The page starts again from one fresh paragraph, which the add dialog fills
                // and the paragraph editor takes up at once.
                const TXMLTags items = topic->Item_GetEnabledItems();
                // Without an enabled item there is nothing to put a fresh paragraph into, so the
                // page is left untouched and not marked as modified.
                if (items.isEmpty())
                    return;
                TXMLTag *item = items.first();
                // Has to come before the deletions: it finds the pointers into this item by
                // walking up from them, which needs the paragraphs to exist still.
                ForgetItem(item);
                TXMLTag *fresh = nullptr;
                {
                    // The busy object lives only for this block, so it is gone again before the
                    // topic is marked as modified and the paragraph editor and its dialog are
                    // brought in.
                    const TQxModelBusy busy;
                    const TXMLTags bricks = topic->Item_GetBrickVals(item);
                    for (qsizetype i = bricks.size() - 1; i >= 0; --i)
                        topic->BrickVal_Delete(bricks.at(i));
                    // Added after the loop, whose list was taken beforehand, so the new paragraph
                    // cannot be among those deleted. Position 0 makes it the first of the item.
                    fresh = topic->BrickVal_Add(item, 0);
                }
                topic->SetModified(true);
                site->SetModified(true);
                // The paragraph editor is emptied first, so that it holds no paragraph of the old
                // content when the add dialog opens.
                if (FFrameBrick)
                    FFrameBrick->MapToBrickVal(topic, nullptr, nullptr, QString());
                // Cancelled, the fresh paragraph keeps its sample content: the page shows it.
                if (!FFrameBrick || !FFrameBrick->sbtAddBrickFillFirst()) {
                    if (FFrameBrick && fresh)
                        FFrameBrick->MapToBrickVal(topic, item, fresh, QString());
                    sbtReloadClick();
                }
                return;
            }
        } else {
            const QString question =
                warning + FormatText(_("Delete the topic \"%s\" ?"), topic->TopicName());
            if (qxMessageDlg(question, mtWarning, TQxMsgDlgButtons::YesNoCancel) != mrYes)
                return;
        }
    }

    // Asked while the topic is still part of the site; after RemoveTopic the pointer is no longer
    // used to read anything.
    if (topic->GetType() == u"catalogue"_s && topic->UseCart())
        site->CartFilesDirty();
    // The list position and the comparison with FParentTopicLink are both taken before the topic
    // goes, because they need the topic itself. The steps after the removal work from these two
    // values alone.
    const int index = TopicListIndexOf(cbxTopicList, TQxPageRef(topic));
    const bool wasParentLink = FParentTopicLink == topic;
    ForgetTopic(topic);
    {
        const TQxModelBusy busy;
        site->RemoveTopic(topic);
    }
    site->SetModified(true);
    if (wasParentLink) {
        // The pointer and its stored reference describe the same topic and are cleared together,
        // so neither can lead back to the removed one.
        FParentTopicLink = nullptr;
        FParentTopicLinkRef.clear();
    }
    // Entry 0 is not treated as a topic, and -1 means not found; neither is removed. The blocker
    // keeps the combo box from signalling a changed selection while the entry goes, since the new
    // selection is made by ShowEntryAfterRemoval.
    if (index >= 1) {
        const QSignalBlocker blocker(cbxTopicList);
        cbxTopicList->removeItem(index);
    }
    // The entry that moved up into the gap is shown: after removing entry 3 that is the former
    // entry 4. An index of -1 or 0 becomes 1.
    ShowEntryAfterRemoval(std::max(index, 1));
}

// Returns the chosen action, or no value when the dialog is cancelled. The two must be kept apart
// because 0 is a real choice, and its meaning depends on the caller: btnRubDeleteClick empties a
// page on 0, DeleteGroupOrTopic dissolves a group.
std::optional<int> TQxMainFrameTopics::AskGroupAction(TQxTopic *ATopic, bool bDeleteContent,
                                                      bool bGroupAdd, const QString &caption,
                                                      const QString &question)
{
    TQxDialogDeleteTopicGroupArgs args;
    args.AOwner = this;
    args.ATopic = ATopic;
    args.ADeleteContent = bDeleteContent;
    args.AGroupAdd = bGroupAdd;
    args.Caption = caption;
    args.Question = question;
    const TQxDialogDeleteTopicGroupResult answer = OpenDialogDeleteTopicGroup(args);
    if (!answer.IsOK())
        return std::nullopt;
    return answer.GroupAction;
}

// Turns an action number into a target and two flags for DeleteGroup. Actions 0 and 2 both set
// bRemoveGroup and differ only in the target; 1 sets no flag; 3 sets both. For a topic that is
// itself a group, 0 and 2 come to the same.
void TQxMainFrameTopics::DeleteGroupOrTopic(TQxTopic *ATopic, bool bAsk, bool bDeleteAll)
{
    TQxSite *site = Site();
    if (!ATopic || !site)
        return;
    // Used as it stands only when no question is put; otherwise the answer replaces it.
    int action = bDeleteAll ? 3 : 1;
    if (bAsk) {
        const std::optional<int> answer = AskGroupAction(ATopic, false, false);
        if (!answer)
            return;
        action = *answer;
    }
    TQxTopic *target = ATopic;
    bool bRemoveGroup = false;
    bool bDeleteAllArticlePages = false;
    switch (action) {
    case 0:
        // For a member the target moves up to its group, while a group stays its own target. If no
        // topic has the parent's UID, the target is null and the method ends below before the
        // frame has let go of anything.
        if (ATopic->GetType() != u"group"_s)
            target = site->GetTopicFromUID(ATopic->ParentTopicUID());
        bRemoveGroup = true;
        break;
    case 1:
        break;
    case 2:
        bRemoveGroup = true;
        break;
    case 3:
        bRemoveGroup = true;
        bDeleteAllArticlePages = true;
        break;
    default:
        return;
    }
    if (!target)
        return;

    // The frame lets go of everything before the topics go: the current topic may be one of them.
    ForgetTopic(FCurrentTopic);
    // The text returned by DeleteGroup is used only as a sign of success: blank means that nothing
    // was deleted.
    QString removed;
    {
        const TQxModelBusy busy;
        removed = site->DeleteGroup(target, bRemoveGroup, bDeleteAllArticlePages);
    }
    if (removed.trimmed().isEmpty()) {
        // Nothing went: the shown topic stays as it was.
        const int index = cbxTopicList->currentIndex();
        // FCurrentTopic was already cleared by ForgetTopic, so the topic has to be selected again
        // from the list's current entry. The site is not marked as modified on this path.
        if (index >= 1)
            SelectTopic(TopicListEntryPage(cbxTopicList, index), false);
        return;
    }
    // One call may take several topics with it, so the list is rebuilt rather than relieved of a
    // single entry as in btnRubDeleteClick. Old positions mean nothing afterwards, hence the fixed
    // start at entry 1.
    ResetTopicList();
    site->SetModified(true);
    ShowEntryAfterRemoval(1);
}

// Call this before a topic leaves the site, so that the frame keeps no pointer into it. The
// context and selection pointers are cleared even when ATopic is not the shown topic; a null
// ATopic changes nothing.
void TQxMainFrameTopics::ForgetTopic(const TQxTopic *ATopic)
{
    if (!ATopic)
        return;
    if (FCurrentTopic == ATopic) {
        // Detaches the settings view and the paragraph editor.
        SelectTopic(TQxPageRef(), false);
        // Cleared only after SelectTopic, so the views are detached while the topic they show can
        // still be reached.
        FCurrentTopic = nullptr;
    }
    FContextBrick = nullptr;
    FDesignContext->FItemSelected = nullptr;
    FDesignContext->FSelBrickOnComplete = nullptr;
    FDesignContext->FBrickSelected = false;
}

// The narrower counterpart of ForgetTopic for a single item: a pointer is dropped only if it lies
// at or below AItem, so a selection in another item survives. It must run before the item or its
// paragraphs are deleted.
void TQxMainFrameTopics::ForgetItem(const TXMLTag *AItem)
{
    if (IsDescendantOf(FContextBrick, AItem))
        FContextBrick = nullptr;
    if (IsDescendantOf(FDesignContext->FItemSelected, AItem))
        FDesignContext->FItemSelected = nullptr;
    if (IsDescendantOf(FDesignContext->FSelBrickOnComplete, AItem))
        FDesignContext->FSelBrickOnComplete = nullptr;
    if (FFrameBrick && IsDescendantOf(FFrameBrick->FBrickVal, AItem))
        FFrameBrick->MapToBrickVal(FCurrentTopic, nullptr, nullptr, QString());
}

// Selects a topic near the given position, or starts a new topic when the list holds none. Callers
// pass at least 1 and have already brought the list up to date.
void TQxMainFrameTopics::ShowEntryAfterRemoval(int index)
{
    const auto isTopicEntry = [this](int at) {
        return TopicListEntryPage(cbxTopicList, at).Topic() != nullptr;
    };
    // Two entries or fewer are taken to mean that no topic is left, which leads to the start of a
    // new topic below.
    if (cbxTopicList->count() > 2) {
        // Example: five entries remain, 0 to 4, with the terms entry at 4. An index of 5 is cut to
        // 4, which is no topic, so the loop steps back to 3. It stops at 1 at the latest and never
        // reaches entry 0.
        int at = std::min(index, cbxTopicList->count() - 1);
        // The terms entry closes the list: the topic before it takes the place of a last topic.
        while (at > 1 && !isTopicEntry(at))
            --at;
        cbxTopicList->setCurrentIndex(at);
        lbxTopicListClick();
        return;
    }
    // The selection is emptied in both the combo box and the frame before the new topic is begun,
    // so nothing of the removed one stays selected.
    cbxTopicList->setCurrentIndex(-1);
    SelectTopic(TQxPageRef(), false);
    nklStartNewTopicClick();
    if (TQxMainForm *main = MainWindow()) {
        main->EnabledStepButtons(false, false, false, false, false);
        main->EnableBuildButtons(false, true, true);
    }
}

// Item commands

TXMLTag *TQxMainFrameTopics::ContextItem() const
{
    // The item sits two levels above the paragraph: paragraph, its container, item. ItemExists
    // then confirms that this tag really is an item of the shown topic, so a paragraph at another
    // depth or of another topic gives null.
    if (!FCurrentTopic || !FContextBrick || !FContextBrick->Parent())
        return nullptr;
    TXMLTag *item = FContextBrick->Parent()->Parent();
    return FCurrentTopic->ItemExists(item) ? item : nullptr;
}

TXMLTag *TQxMainFrameTopics::SelectedItem() const
{
    // The selection may belong to a topic that is no longer shown; it counts only if the current
    // topic has that item.
    TXMLTag *item = FDesignContext->FItemSelected;
    return FCurrentTopic && FCurrentTopic->ItemExists(item) ? item : nullptr;
}

void TQxMainFrameTopics::SendItemsCommand(const QString &command)
{
    TQxSite *site = Site();
    if (!FCurrentTopic || !site)
        return;
    if (sbtReload)
        sbtReload->setEnabled(false);
    // The page receives the command and the topic's element handle as one string, parted by a
    // colon: "items_add:" and then the handle. No quotes are added around it below, since
    // EncodeJSONString has to deliver the complete literal.
    const QString message = command + u':' + site->ElementHandle(FCurrentTopic->FXMLData);
    if (crmPreview)
        crmPreview->page()->runJavaScript(u"appmsg("_s + EncodeJSONString(message) + u");"_s);
}

void TQxMainFrameTopics::mnuAddItemClick(QObject *)
{
    SendItemsCommand(u"items_add"_s);
}

void TQxMainFrameTopics::mnuArrangeItemsClick(QObject *)
{
    SendItemsCommand(u"items_sort_start"_s);
}

void TQxMainFrameTopics::mnuGridviewClick(QObject *)
{
    SendItemsCommand(u"items_gridview"_s);
}

void TQxMainFrameTopics::mnuImportProductsClick(QObject *)
{
    SendItemsCommand(u"items_import"_s);
}

void TQxMainFrameTopics::mnuExportProductsClick(QObject *)
{
    SendItemsCommand(u"items_export"_s);
}

void TQxMainFrameTopics::mnuPicsWatermarkClick(QObject *)
{
    if (!FCurrentTopic)
        return;
    TQxDialogWatermarkArgs args;
    args.AOwner = this;
    args.AImgEditMode = 1;
    args.ATopic = FCurrentTopic;
    if (OpenDialogWatermark(args).IsOK())
        sbtReloadClick();
}

// Deletes one item of a catalogue or album. While at least two items exist only the item goes; the
// last one takes the whole topic with it through btnRubDeleteClick.
void TQxMainFrameTopics::mnuDeleteItemClick(QObject *Sender)
{
    TQxTopic *topic = FCurrentTopic;
    if (!topic)
        return;
    const QString type = topic->GetType();
    const bool catalogue = type == u"catalogue"_s;
    if (!catalogue && type != u"album"_s)
        return;
    // The context menu entry acts on the item that was right-clicked; any other sender, or none,
    // acts on the selected item.
    TXMLTag *item = Sender && Sender == mnuTopicItemsDelete ? ContextItem() : SelectedItem();
    if (!item)
        return;

    // Counts all items, not just the enabled ones, so a hidden item is enough to keep the topic
    // alive.
    if (topic->Item_GetAllItems().size() >= 2) {
        const TXMLTag *first = topic->Item_GetFirstBrickVal(item);
        QString name =
            first ? HTMLToText(QxSettings::Get(*topic, first, QxElementRows::kRowPara_Title))
                  : QString();
        // Quotes are added only to a title that has text left after the HTML is removed. Without a
        // title the placeholder is filled with nothing rather than with an empty pair of quotes.
        if (!name.isEmpty())
            name = u'"' + name + u"\" "_s;
        QString question;
        if (catalogue) {
            question = FormatText(_("Delete the item %s of your catalog ?"), name);
            if (TQxTopic::Item_IsDownloadProductFile(item))
                question = _("Important:") + u' ' + DownloadItemSentence() + u"\n\n"_s + question;
        } else {
            question = FormatText(_("Delete the picture %s of your album ?"), name);
        }
        if (qxMessageDlg(question, mtWarning, TQxMsgDlgButtons::YesNo) != mrYes)
            return;
        // First the pointers, then the item: ForgetItem has to walk up through the item's tags,
        // which Item_Delete takes away.
        ForgetItem(item);
        {
            const TQxModelBusy busy;
            topic->Item_Delete(item);
        }
        // The topic, not only the site: a catalogue's products are in the cart files.
        topic->SetModified(true);
        lbxTopicListClick();
        return;
    }

    QString question;
    if (catalogue) {
        question = _("Deleting the last item of your catalog will also delete the topic.");
        if (topic->GetProductDownloadFilesCount() > 0)
            question += u'\n' + _("Furthermore,") + u' ' + DownloadItemSentence();
        question += u"\n\n"_s + FormatText(_("Delete your catalog \"%s\" ?"), topic->TopicName());
    } else {
        question = _("Deleting the last photo of your album will also delete the topic.") +
                   u"\n\n"_s + FormatText(_("Delete your album \"%s\" ?"), topic->TopicName());
    }
    // The null sender keeps btnRubDeleteClick from asking a second time. If the topic belongs to a
    // group, the group dialog still appears.
    if (qxMessageDlg(question, mtWarning, TQxMsgDlgButtons::YesNo) == mrYes)
        btnRubDeleteClick(nullptr);
}

void TQxMainFrameTopics::mnuDuplicateItemClick(QObject *Sender)
{
    if (!FCurrentTopic)
        return;
    // The item is looked up only to make sure there is one to copy. imgDuplicateItemClick gets the
    // sender, not the item, and does the work.
    TXMLTag *item = Sender && Sender == mnuTopicItemsDuplicate ? ContextItem() : SelectedItem();
    if (item)
        imgDuplicateItemClick(Sender);
}

void TQxMainFrameTopics::mnuTopicItemChangePictureClick(QObject *)
{
    TQxTopic *topic = FCurrentTopic;
    TXMLTag *item = ContextItem();
    if (!topic || !item)
        return;
    TXMLTag *brick = topic->Item_GetFirstBrickVal(item);
    if (!brick)
        return;
    // Picture 0 of the item's first paragraph is the one being changed, here and in
    // BrickVal_SetPic below. Its present source path goes to the dialog and is empty if there is
    // no media library or no picture yet.
    const QString uid = topic->BrickVal_GetPicUID(brick, 0);
    const QString source =
        topic->MediaLib() && !uid.isEmpty() ? topic->MediaLib()->GetMediaSrcPath(uid) : QString();
    TQxSysDialogBrowsePicture dialog(this, source);
    dialog.SetMultiSel(false);
    if (!dialog.Execute())
        return;
    // value(0) yields an empty string for an empty list, so a dialog closed without a file ends at
    // the next check and the old picture stays.
    const QString file = dialog.SelectedPics().value(0);
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return;
    topic->BrickVal_SetPic(brick, 0, file);
    topic->SetModified(true);
    sbtReloadClick();
}

void TQxMainFrameTopics::mnuDuplicateProdInfoClick(QObject *)
{
    if (FCurrentTopic && FFrameBrick)
        FFrameBrick->nklBIZDuplicateProductInfoClick();
}

void TQxMainFrameTopics::MoveContextItem(bool bUp)
{
    TQxTopic *topic = FCurrentTopic;
    TXMLTag *item = ContextItem();
    if (!topic || !item)
        return;
    // Items are neighbours as paragraphs are: siblings of one list.
    TXMLTag *neighbour = bUp ? topic->BrickVal_GetPrevious(item) : topic->BrickVal_GetNext(item);
    // There is no neighbour above the first item or below the last. Then, or if the exchange
    // fails, the topic is neither marked as modified nor reloaded.
    if (!neighbour || !topic->Item_Exchange(item, neighbour))
        return;
    topic->SetModified(true);
    sbtReloadClick();
}

void TQxMainFrameTopics::mnuTopicItemsMoveupClick(QObject *)
{
    MoveContextItem(true);
}

void TQxMainFrameTopics::mnuTopicItemsMovedownClick(QObject *)
{
    MoveContextItem(false);
}

// Group commands

QString TQxMainFrameTopics::EditGroupItemTextScript(bool bFade)
{
    // The id came from the page: the runner puts it back only as a string literal.
    const QString entry = u"$(document.getElementById(\"{VALUE}\"))"_s;
    // With bFade the fade element is removed and the text gets the class lh-off before the editor
    // opens on that same text. Without it the script is the doCKEdit call alone. {VALUE} may
    // therefore occur once or three times.
    QString script;
    if (bFade)
        script = entry + u".find('.truncation-fade').remove();"_s + entry +
                 u".find(\".gtext\").addClass('lh-off');"_s;
    return script + u"doCKEdit("_s + entry + u".find(\".gtext\")[0])"_s;
}

void TQxMainFrameTopics::mnuEditGroupItemTextClick(QObject *)
{
    if (!FCurrentTopic || !FFrameBrick || !mnuEditGroupItemText)
        return;
    // The menu action's status tip serves as storage for the element id; RunJS receives it
    // separately from the script.
    FFrameBrick->RunJS(EditGroupItemTextScript(FCurrentTopic->GroupTextFade()),
                       mnuEditGroupItemText->statusTip());
}

// The group commands act on the topic whose UID is kept in the status tip of mnuGroupTopicEdit,
// which need not be FCurrentTopic. Null means that no such topic is known, and callers must check
// for it.
TQxTopic *TQxMainFrameTopics::GroupCommandTopic() const
{
    TQxSite *site = Site();
    if (!site || !mnuGroupTopicEdit)
        return nullptr;
    const QString uid = mnuGroupTopicEdit->statusTip();
    return uid.isEmpty() ? nullptr : site->GetTopicFromUID(uid);
}

void TQxMainFrameTopics::MoveGroupEntry(bool bUp)
{
    TQxSite *site = Site();
    TQxTopic *topic = GroupCommandTopic();
    if (!site || !topic)
        return;
    TQxTopicList &list = *site->FTopicList;
    const int at = list.GetTopicIndex(topic);
    const int other = bUp ? at - 1 : at + 1;
    // Position 0 moved up gives -1, and the last one moved down gives Count(); both end here. The
    // test of at itself is needed too: for a topic not in the list, -1 moved down would give 0,
    // which looks valid.
    if (at < 0 || other < 0 || other >= list.Count())
        return;
    list.Exchange(at, other);
    ResetTopicList();
    // The rebuilt list has new entries, so the moved topic's position is looked up again instead
    // of being reused from the site's list.
    cbxTopicList->setCurrentIndex(TopicListIndexOf(cbxTopicList, TQxPageRef(topic)));
    site->SetModified(true);
    sbtReloadClick();
}

void TQxMainFrameTopics::mnuGroupItemMoveUpClick(QObject *)
{
    MoveGroupEntry(true);
}

void TQxMainFrameTopics::mnuGroupItemMoveDownClick(QObject *)
{
    MoveGroupEntry(false);
}

void TQxMainFrameTopics::mnuGroupItemDuplicateClick(QObject *)
{
    TQxSite *site = Site();
    if (!site)
        return;
    TQxTopic *source = GroupCommandTopic();
    // With no topic named by the menu, the command falls back to the ordinary duplication of
    // topics.
    if (!source) {
        sbtDuplicateTopicClick(nullptr);
        return;
    }
    TQxTopic *copy = DuplicateTopicAskingName(source);
    if (!copy)
        return;
    const QString parent = source->ParentTopicUID();
    TQxTopicList &list = *site->FTopicList;
    int at = list.GetTopicIndex(copy);
    // A copy outside any group stays last: the first ungrouped topic is no group's start.
    int first = -1;
    // Finds the group's first member. The copy is skipped so that it cannot be taken for that
    // member, and an empty parent UID keeps the loop from running, which leaves first at -1.
    for (int i = 0; !parent.isEmpty() && i < list.Count() && first < 0; ++i)
        if (list.Topic(i) != copy && list.Topic(i)->ParentTopicUID() == parent)
            first = i;
    {
        const TQxModelBusy busy;
        // Moves the copy forward by neighbouring exchanges, so the other topics keep their order.
        // With first at 2 and the copy at 5 it swaps 5-4, 4-3 and 3-2 and ends just before the old
        // first member. A single swap of 5 and 2 would throw that member to the end.
        while (first >= 0 && at > first) {
            list.Exchange(at, at - 1);
            --at;
        }
    }
    copy->SetParentTopicUID(parent);
    ShowTopicAfterListChange(copy);
    site->SetModified(true);
    sbtReloadClick();
}

// Needed after any change of the site's topic order or content: it rebuilds the combo box before
// looking up the position. A topic that is not found, or index 0, is not opened.
void TQxMainFrameTopics::ShowTopicAfterListChange(TQxTopic *ATopic)
{
    ResetTopicList();
    const int index = TopicListIndexOf(cbxTopicList, TQxPageRef(ATopic));
    cbxTopicList->setCurrentIndex(index);
    if (index > 0)
        lbxTopicListClick();
}

void TQxMainFrameTopics::mnuGroupItemEditMetaClick(QObject *)
{
    TQxTopic *topic = GroupCommandTopic();
    if (!topic)
        return;
    if (OpenDialogMetaProps(KeywordsMetaPropsArgs(topic)).IsOK())
        sbtReloadClick();
}

void TQxMainFrameTopics::mnuGroupItemUngroupClick(QObject *)
{
    TQxTopic *topic = GroupCommandTopic();
    if (!topic)
        return;
    // The dialog's remove variant: no topic, the page named, its two menu choices.
    TQxDialogDeleteTopicGroupArgs args;
    // ATopic stays unset, which sets this call apart from AskGroupAction; the answer is read from
    // rbtDelTopic instead of GroupAction.
    args.AOwner = this;
    args.ADeleteContent = true;
    args.ATopicName = topic->TopicName();
    const TQxDialogDeleteTopicGroupResult answer = OpenDialogDeleteTopicGroup(args);
    if (!answer.IsOK())
        return;
    // The group's page lists the topic until now: it changes too.
    topic->SetModified(true);
    // An empty parent UID takes the topic out of its group; the topic itself stays in the site.
    topic->SetParentTopicUID(QString());
    // Despite its name, this choice deletes nothing here: the topic only loses its menu button.
    if (answer.rbtDelTopic)
        topic->SetHideMenuButton(true);
    sbtReloadClick();
}

void TQxMainFrameTopics::mnuGroupItemDeleteClick(QObject *Sender)
{
    TQxSite *site = Site();
    TQxTopic *topic = GroupCommandTopic();
    if (!site || !topic)
        return;
    // Taking one of two members would leave a group of one, so the question about the whole group
    // is put instead. btnRubDeleteClick starts from FCurrentTopic, not from the topic named by the
    // menu.
    if (site->GetTopicGroupCount(topic->ParentTopicUID()) <= 2) {
        btnRubDeleteClick(Sender ? Sender : mnuGroupItemDelete);
        return;
    }
    if (qxMessageDlg(FormatText(_("Delete the topic \"%s\" ?"), topic->TopicName()), mtWarning,
                     TQxMsgDlgButtons::OKCancel) != mrOK)
        return;
    // The group's page shows its members, so it changes as well. It is marked now because the
    // removed topic can no longer be asked for its parent.
    if (TQxTopic *parent = topic->GetParentTopic())
        parent->SetModified(true);
    ForgetTopic(topic);
    {
        const TQxModelBusy busy;
        site->RemoveTopic(topic);
    }
    // Read only after ForgetTopic: it is null if the deleted topic was the one shown, and
    // otherwise the shown topic, often the group's page, is opened again.
    TQxTopic *current = FCurrentTopic;
    ShowTopicAfterListChange(current);
    site->SetModified(true);
}
