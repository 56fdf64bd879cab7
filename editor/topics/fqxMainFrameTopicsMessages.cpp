// The design page's messages: one ordered table of prefixes, and the live editing of the page's
// texts (every keystroke stored, the field tidied when its inline editor closes).

#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxCustomForm.h"
#include "app/uqxInputQuery.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/topics/uqxDesignContext.h"
#include "editor/topics/uqxDesignMessage.h"
#include "editor/topics/uqxEditorDataCleaning.h"
#include "generator/pages/uqxContentRules.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QStackedWidget>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// What a row asks beyond its prefix before it is taken.
enum class TQxMsgCondition {
    None,
    UsesPrices,
    // A row with this condition takes only a message equal to its prefix; trailing text of any
    // kind makes it no match.
    WholeMessage,
    CurrentTopic,
    ParagraphEditor,
};

using TQxMsgHandler = void (TQxMainFrameTopics::*)(const QString &);

// One row of the dispatch table. The prefix is a view that owns no characters, so it must point at
// text that outlives the table, as the string literals do.
struct TQxMsgRow
{
    QStringView Prefix;
    TQxMsgCondition Condition;
    // A pointer to a member function, so it is called through this and receives the whole message,
    // prefix included.
    TQxMsgHandler Handler;
};

// The page element of an id that the page sent: the id reaches the page as a string literal,
// never as selector or script syntax.
QString PageElement(const QString &id)
{
    // The jQuery wrapper lets callers append .html(...) or .removeClass(...) directly. An id the
    // page no longer has gives an empty set, on which those calls do nothing.
    return u"$(document.getElementById("_s + EncodeJSONString(id) + u"))"_s;
}

// Handle 12 and path title give "12,title". MsgEditableChange stores the former value under this
// key and MsgEditableDestroy takes it out again, so both must build it here. A handle is a number
// without a comma, which keeps the two parts distinct.
QString FieldKey(const QString &handle, const QString &path)
{
    return handle + u',' + path;
}

} // namespace

// Finds the one row for a message from the page and runs its handler. A message that no row takes
// is dropped silently. The table shows why order matters: "brick_mpv_changedpic" stands before
// "brick_", which would otherwise catch it.
void TQxMainFrameTopics::WMPreviewJsDialog(const QString &message)
{
    using T = TQxMainFrameTopics;
    using C = TQxMsgCondition;
    // The order is the protocol: the first row whose prefix (and condition) matches is the only
    // one run, so longer prefixes stand before the shorter ones they begin with.
    static const std::array<TQxMsgRow, 45> rows{{
        {u"select_brick:", C::None, &T::MsgSelectBrick},
        {u"select_thmnode:", C::None, &T::MsgSelectThmNode},
        {u"contenteditable_create=", C::None, &T::MsgNone},
        {u"contenteditable_destroy=", C::None, &T::MsgEditableDestroy},
        {u"contenteditable_change", C::None, &T::MsgEditableChange},
        {u"new_topic", C::None, &T::MsgNewTopic},
        {u"open_url", C::None, &T::MsgOpenUrl},
        {u"edit_meta_author:", C::None, &T::MsgEditMetaAuthor},
        {u"items_add", C::None, &T::MsgItemsAdd},
        {u"brick_mpv_changedpic", C::None, &T::MsgChangedPicture},
        {u"print_pdf", C::None, &T::MsgPrintPdf},
        {u"new_para", C::None, &T::MsgNewPara},
        {u"new_panel", C::None, &T::MsgNewPanel},
        {u"edit_table:", C::None, &T::MsgEditTable},
        {u"edit_RelProd", C::None, &T::MsgEditRelProd},
        {u"edit_pct:", C::None, &T::MsgEditPct},
        {u"edit_kfg:", C::None, &T::MsgEditKeyFigure},
        {u"edit_vcard:", C::None, &T::MsgEditVCard},
        {u"edit_rating:", C::None, &T::MsgEditRating},
        {u"edit_timeline:", C::None, &T::MsgEditTimeline},
        {u"edit_pbx:", C::None, &T::MsgEditPriceBox},
        {u"brick_", C::None, &T::MsgBrickToolbar},
        {u"items_sort_start", C::None, &T::MsgItemsSortStart},
        {u"items_sort_save(", C::None, &T::MsgItemsSortSave},
        {u"items_sort_cancel", C::None, &T::MsgItemsSortCancel},
        {u"edit_calevents", C::None, &T::MsgEditCalEvents},
        {u"items_gridview", C::UsesPrices, &T::MsgItemsGridView},
        {u"items_import", C::UsesPrices, &T::MsgItemsImport},
        {u"items_export", C::UsesPrices, &T::MsgItemsExport},
        {u"bkvideo:showinfo", C::WholeMessage, &T::MsgBkVideoInfo},
        {u"edit_menu:", C::None, &T::MsgEditMenu},
        {u"clausiva:", C::None, &T::MsgClausiva},
        {u"multipage_dialog=", C::CurrentTopic, &T::MsgMultipageDialog},
        {u"multipage_delete=", C::CurrentTopic, &T::MsgMultipageDelete},
        {u"meta_groupitem=", C::CurrentTopic, &T::MsgMetaGroupItem},
        {u"dup_groupitem=", C::CurrentTopic, &T::MsgDupGroupItem},
        {u"rem_groupitem=", C::CurrentTopic, &T::MsgRemGroupItem},
        {u"del_groupitem=", C::CurrentTopic, &T::MsgDelGroupItem},
        {u"totop_button=", C::CurrentTopic, &T::MsgToTopButton},
        {u"localmenu=", C::CurrentTopic, &T::MsgLocalMenu},
        {u"popupmenu=shopbtn:", C::ParagraphEditor, &T::MsgPopupShopButton},
        {u"selthemeelmnt=", C::CurrentTopic, &T::MsgSelThemeElement},
        {u"popupmenu=topic:", C::CurrentTopic, &T::MsgPopupTopic},
        {u"load_complete", C::None, &T::MsgLoadComplete},
        {u"MessageDlg=", C::None, &T::MsgMessageDlg},
    }};

    // Each dispatch overwrites this member, including one that happens while a handler's dialog is
    // open, so after a dialog it may hold a different message than the handler's own argument.
    FMessageText = message;
    // A dialog of one message lets the next ones be dispatched meanwhile: each works on its own
    // copy.
    const QString text = message;
    // Asked only once the prefix has matched. A false answer does not end the search: the loop
    // goes on to the later rows, and the message is dropped if none of them fits.
    const auto holds = [&](TQxMsgCondition condition) {
        switch (condition) {
        case C::None:
            return true;
        case C::UsesPrices:
            return FCurrentTopic && FCurrentTopic->UsePrice();
        case C::WholeMessage:
            return false; // tested with the prefix
        case C::CurrentTopic:
            return FCurrentTopic != nullptr;
        case C::ParagraphEditor:
            return FFrameBrick != nullptr;
        }
        // Needed for a value outside the enumerators; such a row is never taken.
        return false;
    };
    for (const TQxMsgRow &row : rows) {
        // "bkvideo:showinfo" is compared in full, while the other rows need a prefix and a
        // condition. That is why holds() can answer false for WholeMessage without disabling its
        // row.
        const bool matches = row.Condition == C::WholeMessage
                                 ? text == row.Prefix
                                 : MsgHasPrefix(text, row.Prefix) && holds(row.Condition);
        if (!matches)
            continue;
        // Only the error for a bad message is caught here; other exceptions travel on to the
        // caller. What the handler changed before throwing stays changed.
        try {
            (this->*row.Handler)(text);
        } catch (const TQxDesignMessageError &error) {
            HandleApplicationException(QString::fromUtf8(error.what()), 0);
        }
        // Also reached after a caught error, so a failed message is not offered to a later row.
        return;
    }
}

// Each entry swallows one selection, so a handle added twice swallows two. The text must be the
// plain decimal form, because MsgSelectBrick compares it with QString::number: "007" would not
// match 7.
void TQxMainFrameTopics::IgnoreNextSelect(const QString &handle)
{
    FIgnoredSelects << handle;
}

// Selection

void TQxMainFrameTopics::MsgSelectBrick(const QString &message)
{
    // The ignore list is consulted before the site and topic are checked, so an entry is used up
    // even when there is nothing to select.
    const std::optional<qint64> handle = MsgSelectBrickHandle(message);
    // Only the page's own click on the paragraph just deleted is swallowed, never a later
    // click on another one.
    if (handle && FIgnoredSelects.removeOne(QString::number(*handle)))
        return;
    TQxSite *site = Site();
    if (!handle || !site || !FCurrentTopic)
        return;
    // A handle may be out of date or name some other element. It is accepted only for a brickval
    // tag found in the current topic's own data, so a paragraph of another topic is not opened in
    // this editor.
    TXMLTag *brick = site->ElementFromHandle(QString::number(*handle));
    if (!brick || brick->Name() != u"brickval"_s || !FCurrentTopic->FXMLData ||
        !FCurrentTopic->FXMLData->TagExists(brick))
        return;
    SelectBrick(brick);
    pgcEditor->setCurrentWidget(tabEditTopic);
}

void TQxMainFrameTopics::MsgSelectThmNode(const QString &message)
{
    // The number is parsed and written out again, so DoSelectThmNode gets a normalised decimal
    // handle and not the page's raw text.
    if (const std::optional<qint64> handle = MsgSelectThmNodeHandle(message))
        DoSelectThmNode(QString::number(*handle));
}

// Gives "contenteditable_create=" a row of its own: the message counts as handled and the search
// stops there.
void TQxMainFrameTopics::MsgNone(const QString &message)
{
    Q_UNUSED(message);
}

// Live text editing

TXMLTag *TQxMainFrameTopics::EditedField(const QString &handle, const QString &path,
                                         const QString &message)
{
    // Shared by both editing messages. Returns null without a site or when handle and path lead to
    // no element, so callers must test the result. MsgHandle is called for its error alone, its
    // result being unused.
    TQxSite *site = Site();
    if (!site)
        return nullptr;
    // A malformed number ends the message here, logged as a conversion failure.
    MsgHandle(handle);
    TXMLTag *field = site->ElementFromHandle(handle, path);
    // The log line quotes at most 80 characters, because the message can carry a whole text.
    if (!field)
        LogEvent(u"Design page field refused (handle "_s + handle + u", path "_s + path + u"): "_s +
                 message.left(80));
    return field;
}

void TQxMainFrameTopics::RunScrollLinkScript(bool designState)
{
    // Does nothing unless both a topic and the paragraph editor exist, so callers need no test of
    // their own.
    if (FCurrentTopic && FFrameBrick)
        FFrameBrick->RunJS(ScrollLinkScript(designState, true));
}

// Runs for each change while the inline editor is open. "contenteditable_change(12,title):Hello"
// splits into handle 12, path title and value Hello.
void TQxMainFrameTopics::MsgEditableChange(const QString &message)
{
    const QString handle = MsgBetween(message, u"_change(", u",").trimmed();
    const QString path = MsgBetween(message, u",", u"):");
    QString value = MsgAfter(message, u':');
    TQxSite *site = Site();
    if (!site)
        return;
    TXMLTag *field = EditedField(handle, path, message);
    if (!field)
        return;
    // An overlong text is refused whole, not cut, so the site keeps the last accepted value. A
    // text of exactly kMaxFieldValue characters still passes.
    if (value.size() > kMaxFieldValue) {
        LogEvent(u"Design page value of "_s + QString::number(value.size()) +
                 u" characters refused for "_s + path);
        return;
    }
    // Markup without text, such as "<p><br></p>", is stored as an empty string, so that later
    // tests for an empty field work. "<i" spares values made only of an image or an italic-tag
    // icon, which have no text either.
    if (HTMLToText(value).isEmpty() && !value.contains(u"<i"_s))
        value.clear();
    RunScrollLinkScript(site->FGP_Design);
    // The value before this editing changed it: a cancelled name question goes back to it.
    const QString key = FieldKey(handle, path);
    // Only the first change of an editing session is kept, and it must be read before the write
    // below. Typing "Chair" down to nothing leaves "Chair" here, not "C".
    if (!FValuesBeforeEditing.contains(key))
        FValuesBeforeEditing.insert(key, site->ReadLocString(field, path, QString()));
    site->WriteLocString(field, path, value);
    site->SetModified(true);
}

// Loops until there is a name to return. Cancelling gives back the former name, but if that is
// blank too the question is asked again, so the result is never blank.
QString TQxMainFrameTopics::AskProductName(const QString &former)
{
    QString prompt =
        _("A catalog product name can not be empty. Please enter the name for this product:");
    // Adjusts the wording when the prompt holds the English phrase; 7 is the length of "can not".
    // A translation without it stays as it is.
    const qsizetype at = prompt.indexOf(u"can not"_s);
    if (at >= 0)
        prompt.replace(at, 7, u"cannot"_s);
    for (;;) {
        QString name;
        const bool confirmed = qxInputQuery(ApplicationTitle(), prompt, name);
        name = name.trimmed();
        if (confirmed && !name.isEmpty())
            return name;
        if (!confirmed && !former.trimmed().isEmpty())
            return former;
    }
}

// Tidies the stored field once its inline editor closes. The text itself was already stored by
// MsgEditableChange; this reads it back and repairs or completes it, and sends the page the result
// where its display must follow.
void TQxMainFrameTopics::MsgEditableDestroy(const QString &message)
{
    const QStringList fields = MsgFields(MsgAfter(message, u'='), 3);
    const QString &handle = fields.at(0);
    const QString &path = fields.at(1);
    const QString &id = fields.at(2);
    TQxSite *site = Site();
    TXMLTag *field = site ? EditedField(handle, path, message) : nullptr;
    // Taken out even when the field was refused, so the next editing session records a fresh
    // starting value. If nothing was typed the result is empty.
    const QString former = FValuesBeforeEditing.take(FieldKey(handle, path));
    if (field) {
        QString value = site->ReadLocString(field, path, QString());
        const bool title = path == u"title"_s;
        // A title keeps its line breaks without block elements: "Red<div>chair</div>" becomes
        // "Red<br>chair".
        if (title && value.contains(u"<div>"_s)) {
            value.replace(u"<div>"_s, u"<br>"_s);
            value.remove(u"</div>"_s);
            site->WriteLocString(field, path, value);
            site->SetModified(true);
        }
        TXMLTag *edited = FFrameBrick ? FFrameBrick->FBrickVal : nullptr;
        const QString type = FCurrentTopic ? FCurrentTopic->GetType() : QString();
        const bool empty = value.trimmed().isEmpty();
        // A product must have a name: this holds for an empty title in a catalogue or group with
        // an item selected, when the tag has index 0 in its parent. Other empty titles fall to the
        // next branch.
        if (title && FCurrentTopic && (type == u"catalogue"_s || type == u"group"_s) &&
            DesignContext()->FItemSelected && empty && field->Parent() &&
            field->Parent()->GetTagIndex(field) == 0) {
            const QString name = AskProductName(former);
            site->WriteLocString(field, path, name);
            site->SetModified(true);
            // The id "null" means there is no page element to refresh; the name is stored all the
            // same.
            if (id != u"null"_s && FFrameBrick)
                FFrameBrick->RunJS(PageElement(id) + u".html(\"{VALUE}\");"_s, name);
        } else if (title && FCurrentTopic && empty) {
            if (FFrameBrick)
                FFrameBrick->RunJS(PageElement(id) + u".removeClass(\"hdate\");"_s);
            // The editor's paragraph only: a title ended in another paragraph must not change
            // this one.
            if (edited == field) {
                edited->DeleteTag(u"showhdate"_s);
                // Without a toggletitle tag ReadBool answers true, so an ordinary paragraph has
                // its toggle switched off. A panel, position 2, is changed only if the tag is
                // actually there.
                const bool panel = TQxTopic::BrickVal_GetPos(edited) == 2;
                const TXMLTag *toggle = std::as_const(*edited).FindTag(u"toggletitle"_s);
                if (FCurrentTopic->GetToggleParags() && edited->ReadBool(u"toggletitle"_s, true) &&
                    (!panel || toggle)) {
                    // The flag must be set before GenerateBrick, so that the HTML put into the
                    // page already lacks the toggle. The enablers are updated last, after the
                    // replacement.
                    FCurrentTopic->BrickVal_SetToggleTitle(edited, false);
                    const QString html = FCurrentTopic->GenerateBrick(edited, true, false, false);
                    FFrameBrick->RunJS(u"$(\"{PARA}\").replaceWith(\"{VALUE}\")"_s, html);
                    FFrameBrick->UpdateParallaxEnablers();
                }
            }
        } else if (!empty) {
            if (FCurrentTopic && FFrameBrick && FCurrentTopic->GetToggleParags() && title)
                FFrameBrick->UpdateParallaxEnablers();
            static const QString anchor = u"<a aria-hidden=\"true\" class=\"anchor\" "_s;
            if (title && value.contains(anchor)) {
                // Removes each generated anchor up to and including its "</a>": a start at 5 and
                // an end tag at 60 remove 59 characters. Without an end tag the loop must stop, or
                // indexOf would find the same start for ever.
                for (qsizetype at = value.indexOf(anchor); at >= 0; at = value.indexOf(anchor)) {
                    const qsizetype end = value.indexOf(u"</a>"_s, at);
                    if (end < 0)
                        break;
                    value.remove(at, end + 4 - at);
                }
                site->WriteLocString(field, path, value);
            }
            // The cleaning stands first so that it runs for a summary too. A summary is then
            // written and sent back even when the cleaning reports nothing.
            if (CleanEditorDataAttributes(value, FLogCData) || path == u"summary"_s) {
                site->WriteLocString(field, path, value);
                site->SetModified(true);
                if (id != u"null"_s && FFrameBrick) {
                    FFrameBrick->RunJS(PageElement(id) + u".html(\"{VALUE}\");"_s, value);
                    // Setting the element's html replaces all its content, the fade overlay
                    // included, so the overlay is appended again afterwards.
                    if (FCurrentTopic && FCurrentTopic->GroupTextFade())
                        FFrameBrick->RunJS(
                            PageElement(id) +
                            u".append('<div class=\\'truncation-fade\\'></div>');"_s +
                            PageElement(id) + u".removeClass(\"lh-off\");"_s);
                }
            }
        }
    }
    // Runs for a refused field as well, so the page's scroll links return to their design state
    // whenever an editor closes.
    RunScrollLinkScript(true);
}
