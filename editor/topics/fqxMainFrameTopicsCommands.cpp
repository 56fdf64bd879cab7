// The design page's commands: its buttons on paragraphs, object values, items, page footers,
// group pages and the page header.

#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxMainForm.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/theme/fqxThemeTree.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxDesignMessage.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/uqxEditorHooks.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxDirectories.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSet>
#include <QStackedWidget>
#include <QToolButton>
#include <QUrl>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// The thumbnail's own style attribute would fix its size against the list's.
QString WithoutFirstStyle(const QString &html)
{
    const qsizetype at = html.indexOf(u"style=\""_s);
    if (at < 0)
        return html;
    // The 7 is the length of style=" so the search starts at the first character of the value and
    // finds its closing quote. With no closing quote, the text is cut off where the attribute
    // begins.
    const qsizetype end = html.indexOf(u'"', at + 7);
    return end < 0 ? html.left(at) : html.left(at) + html.mid(end + 1);
}

} // namespace

// Helpers

QString TQxMainFrameTopics::ClausivaAddress()
{
    return ProgramServices().Settings().ReadString(u"General"_s, u"Clausiva"_s,
                                                   MakerHomeAddress() + u"/clausiva/"_s);
}

bool TQxMainFrameTopics::IsOpenableWebAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == u"http"_s || scheme == u"https"_s;
}

void TQxMainFrameTopics::OpenWebAddress(const QString &address)
{
    if (!IsOpenableWebAddress(address)) {
        // The address comes from the message and may be of any length, so the log takes its first
        // 200 characters.
        LogEvent(u"The design page asked to open a refused address: "_s + address.left(200));
        return;
    }
    // When FOpenUrl is set it replaces the system call, and it receives the same trimmed address
    // that passed the check.
    if (FOpenUrl)
        FOpenUrl(address.trimmed());
    else
        ShellOpenURL(address.trimmed());
}

void TQxMainFrameTopics::Beep()
{
    if (FBeep)
        FBeep();
    else
        QApplication::beep();
}

// Turns a handle sent by the page into a paragraph and selects it. The handle must resolve in the
// site, name a brickval tag and lie inside the current topic's XML; otherwise the result is null
// and the selection stays as it was. A page that still shows another topic therefore can't change
// the selection here.
TXMLTag *TQxMainFrameTopics::SelectPageBrick(qint64 handle)
{
    TQxSite *site = Site();
    if (!site || !FCurrentTopic || !FCurrentTopic->FXMLData)
        return nullptr;
    TXMLTag *brick = site->ElementFromHandle(QString::number(handle));
    if (!brick || brick->Name() != u"brickval"_s || !FCurrentTopic->FXMLData->TagExists(brick))
        return nullptr;
    SelectBrick(brick);
    return brick;
}

// True when the paragraph editor holds the paragraph after the selection. Callers need this before
// they use FFrameBrick, because its methods act on the paragraph loaded there and not on one
// passed to them.
bool TQxMainFrameTopics::SelectEditedBrick(qint64 handle)
{
    TXMLTag *brick = SelectPageBrick(handle);
    return brick && FFrameBrick && FFrameBrick->FBrickVal == brick;
}

// Shared path of the object value commands, which differ just in the frame method they pass in.
// After the colon the message carries a handle and an index: with ":123,2", paragraph 123 is
// selected and the given method is called with 2.
void TQxMainFrameTopics::EditObjectValue(const QString &message, void (TQxFrameBrick::*select)(int))
{
    const QString args = MsgAfter(message, u':');
    // A comma at position 0 means an empty handle and -1 means no comma at all. Both are malformed
    // messages and throw, while a well-formed message whose paragraph can't be edited ends in a
    // beep.
    const qsizetype comma = args.indexOf(u',');
    if (comma <= 0)
        throw TQxDesignMessageError(u"No value index in "_s + message.left(100));
    const qint64 handle = MsgHandle(args.left(comma));
    const int index = MsgIndex(args.mid(comma + 1));
    if (SelectEditedBrick(handle))
        (FFrameBrick->*select)(index);
    else
        Beep();
}

// Writes a grid number to the paragraph's XML, with low and high both allowed. It works on the tag
// itself, so the paragraph need not be loaded in the editor; a refused value is logged and leaves
// the topic unmodified.
void TQxMainFrameTopics::WriteBrickGrid(TXMLTag *brick, const QString &path, const QString &value,
                                        int low, int high)
{
    bool ok = false;
    const int n = value.toInt(&ok);
    // The exact decimal text only: the page's grid reads the class it makes of it.
    if (!ok || value != QString::number(n) || n < low || n > high) {
        LogEvent(u"Refused paragraph "_s + path + u": "_s + value.left(50));
        return;
    }
    brick->WriteString(path, value);
    FCurrentTopic->SetModified(true);
    if (FFrameBrick)
        FFrameBrick->UpdateParaLayout();
}

// Reads the uid after the equals sign and leaves it in the status tip of mnuGroupTopicEdit. The
// group item commands call this before their menu handler, which gets a null sender and so learns
// nothing of the item from the call itself. An empty uid is stored as well, but the callers then
// stop.
QString TQxMainFrameTopics::GroupItemUid(const QString &message)
{
    const QString uid = MsgAfter(message, u'=');
    if (mnuGroupTopicEdit)
        mnuGroupTopicEdit->setStatusTip(uid);
    return uid;
}

// Topic commands

void TQxMainFrameTopics::MsgNewTopic(const QString &)
{
    nklStartNewTopicClick();
}

void TQxMainFrameTopics::MsgOpenUrl(const QString &message)
{
    // The address is the page's own text, so it goes through the scheme and host check before
    // anything opens.
    OpenWebAddress(MsgAfter(message, u'='));
}

void TQxMainFrameTopics::MsgEditMetaAuthor(const QString &)
{
    btnCustomHeadClick(nullptr);
}

void TQxMainFrameTopics::MsgEditRelProd(const QString &)
{
    if (TQxMainForm *main = MainWindow())
        main->GotoFrame(30, 13);
}

void TQxMainFrameTopics::MsgEditCalEvents(const QString &)
{
    if (!FCurrentTopic)
        return;
    TQxDialogCalEventsArgs args;
    args.AOwner = this;
    args.ATopic = FCurrentTopic;
    // The page is reloaded when the dialog is confirmed; a cancelled dialog leaves it as it
    // stands.
    if (OpenDialogCalEvents(args).IsOK())
        sbtReloadClick();
}

void TQxMainFrameTopics::MsgItemsGridView(const QString &)
{
    imgSwitchToCatalogGridViewClick();
}

void TQxMainFrameTopics::MsgItemsImport(const QString &)
{
    btnImportCatalogClick(this);
}

void TQxMainFrameTopics::MsgItemsExport(const QString &)
{
    btnExportCatalogClick();
}

void TQxMainFrameTopics::MsgBkVideoInfo(const QString &)
{
    QString text = _("<b>Why a background picture ?</b><br>A background picture will be used "
                     "instead of the video for some internet users (like for instance if their "
                     "web browser does not support it).<br>The use of the option <i>\"%s\"</i> is "
                     "recommended and can be changed from Zanvo step:<br><i>Options > "
                     "Smartphones</i><br><br>Note: in Zanvo design mode, background videos are "
                     "not appearing but only the background pictures.");
    // Keeps the text from the first double line break on, then what follows its colon. For the
    // English text that leaves "in Zanvo design mode, ...", whose first letter is raised before it
    // is logged. A translation must keep the double break, or the logged text is empty.
    const qsizetype at = text.indexOf(u"<br><br>"_s);
    text = at < 0 ? QString() : text.mid(at);
    DebugLog(UpperFirstChar(MsgAfter(text, u':').trimmed()));
}

void TQxMainFrameTopics::MsgEditMenu(const QString &)
{
    EditSiteMenu(FCurrentTopic);
}

void TQxMainFrameTopics::MsgClausiva(const QString &)
{
    OpenWebAddress(ClausivaAddress());
}

void TQxMainFrameTopics::MsgMultipageDialog(const QString &)
{
    // A group page edits its own menu entry point, while a page inside a group passes its parent,
    // so both lead to the same group.
    EditSiteMenu(FCurrentTopic->GetType() == u"group"_s ? FCurrentTopic
                                                        : FCurrentTopic->GetParentTopic());
}

void TQxMainFrameTopics::MsgMultipageDelete(const QString &)
{
    if (FCurrentTopic->FParentSite)
        DeleteGroupOrTopic(FCurrentTopic, true, false);
}

void TQxMainFrameTopics::MsgMetaGroupItem(const QString &message)
{
    // The uid test stands first because GroupItemUid also stores the uid that goes with the click
    // below; swapping the conditions could skip that step.
    if (!GroupItemUid(message).isEmpty() && FCurrentTopic->FParentSite)
        mnuGroupItemEditMetaClick(nullptr);
}

void TQxMainFrameTopics::MsgDupGroupItem(const QString &message)
{
    if (!GroupItemUid(message).isEmpty())
        mnuGroupItemDuplicateClick(nullptr);
}

void TQxMainFrameTopics::MsgRemGroupItem(const QString &message)
{
    if (!GroupItemUid(message).isEmpty())
        mnuGroupItemUngroupClick(nullptr);
}

void TQxMainFrameTopics::MsgDelGroupItem(const QString &message)
{
    if (!GroupItemUid(message).isEmpty())
        mnuGroupItemDeleteClick(nullptr);
}

void TQxMainFrameTopics::MsgToTopButton(const QString &)
{
    TQxDialogGoTopButtonArgs args;
    args.AOwner = this;
    if (OpenDialogGoTopButton(args).IsOK())
        lbxTopicListClick();
}

void TQxMainFrameTopics::MsgLocalMenu(const QString &)
{
    EditLocalMenu(true);
}

void TQxMainFrameTopics::MsgSelThemeElement(const QString &message)
{
    // The element id is the first of the page's comma-separated values.
    const QString uid = MsgFields(MsgAfter(message, u'='), 2).value(0);
    // The theme editor must be showing before the selector is set, so this switch comes first.
    // With the full editor already open, the click just moves the selector.
    if (pgcEditor->currentWidget() != tabEditTheme) {
        // The click switches from the quick panels to the full editor; from the content
        // editor the full editor is shown directly, whatever mode was last chosen.
        if (FThemeTree->btnThemeEditMode->property("Tag").toInt() == 1)
            btnThemeEditModeClick(FThemeTree->btnThemeEditMode);
        else
            SetThemeEditMode(false, true);
    }
    SetThmCurrSelector(uid);
}

void TQxMainFrameTopics::MsgMessageDlg(const QString &message)
{
    DebugLog(MsgAfter(message, u'='));
}

// Runs when the page reports that it has loaded. What follows depends on the editor in front: a
// theme editor makes the page's elements pickable, a paragraph waiting in the design context is
// clicked in the page, and otherwise the general topic tab is shown. All this happens just while
// this frame is the active one.
void TQxMainFrameTopics::MsgLoadComplete(const QString &)
{
    // A new page ends every inline editing of the former one.
    FValuesBeforeEditing.clear();
    sbtReload->setEnabled(true);
    TQxMainForm *main = MainWindow();
    if (main && main->GetActiveFrame() == this) {
        QWidget *editor = pgcEditor->currentWidget();
        if (FCurrentTopic && (editor == tabEditTheme || editor == tabEditThemeQuick)) {
            // The page's elements become pickable: a click selects their node in the tree.
            if (TQxTheme *theme = GetCurrentTheme())
                theme->AddLiveSel(FThemeTree->FModel);
        } else if (TXMLTag *brick = DesignContext()->FSelBrickOnComplete) {
            const QString uid =
                FCurrentTopic ? FCurrentTopic->BrickVal_GetUId(brick) : brick->ReadString(u"uid"_s);
            if (FChromiumView)
                FChromiumView->RunJS(u"var e=document.getElementById("_s + EncodeJSONString(uid) +
                                     u");if(e)$(e).click();"_s);
            // The request serves one load: if it were kept, each later load would click the same
            // paragraph again.
            DesignContext()->FSelBrickOnComplete = nullptr;
            DesignContext()->FBrickSelected = true;
        } else {
            pgcTopic->setCurrentWidget(tabTopicGeneral);
        }
        PostTopicToolbarUpdate();
    }
    // Sent whether or not this frame is the active one, so listeners learn of each completed load.
    emit DesignPageCompleted();
}

// Paragraph commands

void TQxMainFrameTopics::MsgChangedPicture(const QString &message)
{
    const int picture = MsgIndex(MsgAfter(message, u':'));
    if (FFrameBrick)
        FFrameBrick->LoadPicture(picture, false);
}

// Moves the selection to the last paragraph of the edited item before going on. When the frame's
// item isn't part of the current topic, the first item of the frame's topic is used, or of the
// current topic if the frame has none. A topic without items leaves the selection alone.
void TQxMainFrameTopics::MsgNewPara(const QString &)
{
    if (!FFrameBrick || !FCurrentTopic)
        return;
    TXMLTag *item = FFrameBrick->FItem;
    TQxTopic *topic = FCurrentTopic;
    if (!item || !FCurrentTopic->ItemExists(item)) {
        topic = FFrameBrick->FTopic ? FFrameBrick->FTopic : FCurrentTopic;
        const TXMLTags items = topic->Item_GetAllItems();
        item = items.isEmpty() ? nullptr : items.first();
    }
    if (item)
        if (TXMLTag *last = topic->Item_GetLastBrickVal(item))
            SelectBrick(last);
    StopPreviewAnimations(false);
}

void TQxMainFrameTopics::MsgNewPanel(const QString &)
{
    if (!FFrameBrick || !FCurrentTopic)
        return;
    // Unlike MsgNewPara, this keeps the present selection when the frame's item belongs to the
    // page. Only a foreign or missing item moves it, to the last paragraph of the page's first
    // item.
    if (!FFrameBrick->FItem || !FCurrentTopic->ItemExists(FFrameBrick->FItem)) {
        const TXMLTags items = FCurrentTopic->Item_GetAllItems();
        if (!items.isEmpty())
            if (TXMLTag *last = FCurrentTopic->Item_GetLastBrickVal(items.first()))
                SelectBrick(last);
    }
    StopPreviewAnimations(true);
}

void TQxMainFrameTopics::MsgEditTable(const QString &message)
{
    if (SelectEditedBrick(MsgHandle(MsgAfter(message, u':'))))
        FFrameBrick->EditTable();
    else
        Beep();
}

void TQxMainFrameTopics::MsgEditPct(const QString &message)
{
    EditObjectValue(message, &TQxFrameBrick::SelectPercentVal);
}

void TQxMainFrameTopics::MsgEditKeyFigure(const QString &message)
{
    EditObjectValue(message, &TQxFrameBrick::SelectKeyFigureVal);
}

void TQxMainFrameTopics::MsgEditVCard(const QString &message)
{
    EditObjectValue(message, &TQxFrameBrick::SelectVCardVal);
}

void TQxMainFrameTopics::MsgEditRating(const QString &message)
{
    EditObjectValue(message, &TQxFrameBrick::SelectRatingsVal);
}

void TQxMainFrameTopics::MsgEditTimeline(const QString &message)
{
    EditObjectValue(message, &TQxFrameBrick::SelectTimelineVal);
}

void TQxMainFrameTopics::MsgEditPriceBox(const QString &message)
{
    EditObjectValue(message, &TQxFrameBrick::SelectPlanPriceVal);
}

// Handles the buttons of a paragraph's toolbar. The handle stands in parentheses and a value after
// the equals sign, as in "brick_width(123)=6". The paragraph is selected before the command is
// looked at, so an unknown command still selects it.
void TQxMainFrameTopics::MsgBrickToolbar(const QString &message)
{
    const QString handleText = MsgBetween(message, u"(", u")");
    TXMLTag *brick = SelectPageBrick(MsgHandle(handleText));
    if (!brick || !FCurrentTopic)
        return;
    // Has to be read after the selection. Duplicate, move and delete press the frame's own
    // buttons, which work on the paragraph loaded there, so they are skipped when it is another
    // one. Width and offset write to the tag directly and don't need this.
    const bool edited = FFrameBrick && FFrameBrick->FBrickVal == brick;
    const auto scrollTo = [&] {
        // The paragraph keeps its uid through the move; the page finds it after the re-flow.
        const QString uid = FCurrentTopic->BrickVal_GetUId(brick);
        if (FChromiumView)
            FChromiumView->RunJS(
                u"(function(){var e=document.getElementById("_s + EncodeJSONString(uid) +
                u");if(e)$(\"html,body\").animate({scrollTop:$(e).offset().top},\"slow\");})();"_s);
    };
    if (MsgHasPrefix(message, u"brick_add")) {
        StopPreviewAnimations(TQxTopic::BrickVal_GetPos(brick) == 2);
    } else if (MsgHasPrefix(message, u"brick_duplicate")) {
        if (edited)
            FFrameBrick->sbtDupBrickClick();
    } else if (MsgHasPrefix(message, u"brick_width")) {
        WriteBrickGrid(brick, QxSettings::StoredPath(QxElementRows::kRowFrame_Width),
                       MsgAfter(message, u'='), 1, 12);
    } else if (MsgHasPrefix(message, u"brick_offset")) {
        WriteBrickGrid(brick, QxSettings::StoredPath(QxElementRows::kRowFrame_Offset),
                       MsgAfter(message, u'='), 0, 11);
    } else if (MsgHasPrefix(message, u"brick_move_before")) {
        if (edited) {
            FFrameBrick->sbtMoveBrickUpClick(FFrameBrick->sbtMoveBrickUp);
            scrollTo();
        }
    } else if (MsgHasPrefix(message, u"brick_move_after")) {
        if (edited) {
            FFrameBrick->sbtMoveBrickDownClick(FFrameBrick->sbtMoveBrickDown);
            scrollTo();
        }
    } else if (MsgHasPrefix(message, u"brick_del")) {
        if (edited) {
            // Must come before the deletion, so that a select message the page sends for this
            // handle is already expected and ignored.
            IgnoreNextSelect(QString::number(MsgHandle(handleText)));
            FFrameBrick->sbtDelBrickClick();
        }
    }
}

// Item commands

void TQxMainFrameTopics::MsgItemsAdd(const QString &message)
{
    if (!FCurrentTopic)
        return;
    const QString type = FCurrentTopic->GetType();
    if (type == u"album"_s) {
        const QStringList fields = MsgFields(MsgAfter(message, u'.'), 2);
        const int x = MsgCoordinate(fields.value(0));
        const int y = MsgCoordinate(fields.value(1));
        // QMenu::popup takes global screen coordinates, while the message gives a point in the
        // page, hence the conversion.
        if (popAddPics)
            popAddPics->popup(PagePointToGlobal(x, y));
    } else if (type == u"catalogue"_s) {
        sbtAddItemClick();
    }
}

// Builds the page on which the user reorders a topic's items, from a template and one list entry
// per item. Each entry carries the item's handle in data-pitem, the identity that MsgItemsSortSave
// resolves again. The result is empty when the template can't be read or no site is open, and the
// caller then keeps the current page.
QString TQxMainFrameTopics::OrganizeItemsPage(TQxTopic &topic)
{
    TQxSite *site = Site();
    const QString templ = ReadTextFile(ProgramServices().TemplatesDir() +
                                       u"scripts/_design/htmlui/organize-items.html"_s);
    if (templ.isEmpty() || !site)
        return QString();
    // The page runs only its own scripts, and speaks with the page's key, as a design page does.
    const TQxGenerator generation(*site, u"design"_s);
    const QString what = topic.GetType() == u"album"_s ? _("pictures") : _("items");
    QString entries;
    for (TXMLTag *item : topic.Item_GetAllItems()) {
        TXMLTag *brick = topic.Item_GetFirstBrickVal(item);
        QString thumb;
        QString title;
        if (brick) {
            thumb = WithoutFirstStyle(
                topic.BrickVal_GetPicHtml(brick, 0, 75, u"none"_s, u"none"_s, true, false));
            if (thumb.trimmed().isEmpty())
                thumb = HTMLEscapeText(site->ReadLocString(brick, u"title"_s, QString()), {});
            title = brick->ReadString(u"title"_s);
        }
        entries += u"<li title=\""_s + HTMLEncodeChars(title, false) + u"\" data-pitem=\""_s +
                   site->ElementHandle(item) + u"\">"_s + thumb +
                   u"<div ><a class=\"m-btn red icn-only mini\" href=\"#\">"
                   u"<i class=\"icon-trash icon-white\"></i></a></div></li>"_s;
    }
    // One pass: a title or an item that holds a placeholder's name stays as it is.
    return FillPlaceholders(
        templ,
        {{u"{GUARD}"_s, DesignHeadGuard(generation)},
         {u"{KEY}"_s, generation.PageKey()},
         {u"{CHANNEL}"_s, generation.ChannelKey()},
         {u"{TITLE}"_s, HTMLEscapeText(topic.TopicTextTitle(), {})},
         {u"{HINT}"_s,
          HTMLEscapeText(_("Drag'n drop %s to change their order.").replace(u"%s"_s, what), {})},
         {u"{PTOPIC}"_s, site->ElementHandle(topic.FXMLData)},
         {u"{BTNSAVE}"_s, HTMLEscapeText(_("Apply Changes"), {})},
         {u"{BTNCANCEL}"_s, HTMLEscapeText(_("Cancel"), {})},
         {u"{ITEMS}"_s, entries}});
}

// Writes the sorting page into the design output folder and loads it in the preview. The file has
// to be written first because the address points to it.
void TQxMainFrameTopics::MsgItemsSortStart(const QString &)
{
    TQxSite *site = Site();
    if (!FCurrentTopic || !site || !FPreviewPage || site->FDirOutputDesign.isEmpty())
        return;
    const QString page = OrganizeItemsPage(*FCurrentTopic);
    if (page.isEmpty())
        return;
    const QString name = QString::fromLatin1(kOrganizeItemsFile);
    WriteTextFileEnc(site->FDirOutputDesign + name, page, TEncoding::UTF8, true);
    // Under the design host, so that the page's scripts and its messages work as the design
    // page's do.
    FPreviewPage->load(DesignAddress(name));
}

// Applies the order sent by the sorting page: the topic's handle in parentheses, then item handles
// separated by slashes, as in "_save(12):7/5". Items missing from the list are deleted. With
// children A, B, C, D and the list D/B/D, the second D is dropped, A and C are removed, and D
// moves from 1 to 0, which gives D, B.
void TQxMainFrameTopics::MsgItemsSortSave(const QString &message)
{
    TQxSite *site = Site();
    if (!FCurrentTopic || !site || !FCurrentTopic->FXMLData)
        return;
    const QString topicHandle = MsgBetween(message, u"_save(", u")");
    // The page names the topic it was built for. If another topic has become current since, its
    // items would all be missing from the list, so the whole message is refused.
    if (site->ElementFromHandle(QString::number(MsgHandle(topicHandle))) !=
        FCurrentTopic->FXMLData) {
        LogEvent(u"Item order refused: the page names another topic"_s);
        return;
    }
    TXMLTag *items = FCurrentTopic->FXMLData->FindTag(u"data.items"_s, true);
    QList<TXMLTag *> kept;
    QSet<TXMLTag *> seen;
    for (const QString &part : MsgAfter(message, u':').split(u'/', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 handle = part.trimmed().toLongLong(&ok);
        TXMLTag *item = ok ? site->ElementFromHandle(QString::number(handle)) : nullptr;
        // An entry counts when it is a direct child of this topic's item list and hasn't come
        // before. Others are skipped without refusing the rest; a repeated item would upset the
        // positions used in the moves below.
        if (item && item->Parent() == items && !seen.contains(item)) {
            seen.insert(item);
            kept << item;
        }
    }
    // Without this check, an empty or unreadable list would delete all the topic's items.
    if (kept.isEmpty()) {
        LogEvent(u"Item order refused: the list names no item of the topic"_s);
        return;
    }
    // Runs from the end so that a removal doesn't shift the positions still to be visited.
    for (qsizetype i = items->Children.size() - 1; i >= 0; --i) {
        TXMLTag *item = items->Children.at(i);
        if (!seen.contains(item))
            TXMLTag::Remove(item);
    }
    // Before step i, positions 0 to i-1 already hold their final items, so the item sought is at i
    // or later and the move leaves the finished part alone.
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const qsizetype from = items->Children.indexOf(kept.at(i));
        if (from != i)
            items->Children.move(from, i);
    }
    FCurrentTopic->SetModified(true);
    lbxTopicListClick();
}

void TQxMainFrameTopics::MsgItemsSortCancel(const QString &)
{
    // The topic isn't changed while the user sorts, so there is nothing to undo; the list click
    // alone is enough to leave the sorting page.
    lbxTopicListClick();
}
