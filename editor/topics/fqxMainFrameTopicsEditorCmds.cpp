// The inline editor's requests to the program ("ckeditorcmd:..."): links, abbreviations, icons,
// text fields, the clipboard, title alignments and links to other topics.
//
// They are answered while the page's script waits in its prompt. Scripts run in the page during
// that wait only run after the prompt has returned, so they could not keep the editor open
// across the dialog and then act in order. The answer therefore travels back as the prompt's
// result instead: a JSON list of steps that the page's editor plug-in (plugins/zanvo of the
// editor) applies in order, each step an array whose first entry names it:
//   ["focus"]               give the focus back to the editor
//   ["canDestroy", b]       set "CAN_DESTROY_CKE"
//   ["insertHtml", html]    insert HTML at the caret
//   ["removeIcon"]          remove the page's current icon element, if any
//   ["pasteText", t, html]  insert processClipboardText(t, html): the clipboard's HTML when
//                           html is true, else its plain text
// The page sets "CAN_DESTROY_CKE" to false itself before it asks, so its editor stays open while
// a dialog has the focus. Every text reaches the page as a JSON literal.

#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxMainForm.h"
#include "editor/topics/uqxDesignAddresses.h"
#include "editor/topics/uqxDesignMessage.h"
#include "editor/topics/uqxDesignWebPage.h"
#include "editor/topics/uqxPasteGesture.h"
#include "editor/uqxEditorHooks.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QRegularExpression>

#include <functional>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

const QString kFollowLink = u"ckeditorcmd:followlink="_s;
const QString kDlgLink = u"ckeditorcmd:dlglink="_s;
const QString kAlignTitle = u"ckeditorcmd:aligntitle="_s;
const QString kDlgAbbr = u"ckeditorcmd:dlgabbr="_s;
const QString kInsertIcon = u"ckeditorcmd:inserticon="_s;
const QString kPasteText = u"ckeditorcmd:pastetext="_s;
const QString kDblClickText = u"ckeditorcmd:dblclicktext="_s;

// The steps of one answer, in the order the page applies them.
class TEditorAnswer
{
public:
    TEditorAnswer &Focus() { return Add({u"focus"_s}); }
    TEditorAnswer &CanDestroy(bool value) { return Add({u"canDestroy"_s, value}); }
    TEditorAnswer &InsertHtml(const QString &html) { return Add({u"insertHtml"_s, html}); }
    TEditorAnswer &RemoveIcon() { return Add({u"removeIcon"_s}); }
    TEditorAnswer &PasteText(const QString &text, bool isHtml)
    {
        return Add({u"pasteText"_s, text, isHtml});
    }
    QString ToJson() const
    {
        return QString::fromUtf8(QJsonDocument(FSteps).toJson(QJsonDocument::Compact));
    }

private:
    TEditorAnswer &Add(const QJsonArray &step)
    {
        FSteps.append(step);
        return *this;
    }
    QJsonArray FSteps;
};

// The main window is disabled while a dialog of the editor is up, and enabled again however the
// dialog ends.
class TDisabledWindow
{
public:
    explicit TDisabledWindow(QWidget *window)
        : FWindow(window)
    {
        if (FWindow)
            FWindow->setEnabled(false);
    }
    ~TDisabledWindow()
    {
        if (FWindow)
            FWindow->setEnabled(true);
    }
    TDisabledWindow(const TDisabledWindow &) = delete;
    TDisabledWindow &operator=(const TDisabledWindow &) = delete;

private:
    QWidget *FWindow;
};

template <class TResult>
TResult ShowDisabled(QWidget *window, const std::function<TResult()> &open)
{
    TDisabledWindow disabled(window);
    return open();
}

// A page file name of the design folder: no folder, no climbing, no scheme.
bool IsPlainPageName(const QString &name)
{
    static const QRegularExpression plain(u"^[A-Za-z0-9_=][A-Za-z0-9_.=-]*(#[A-Za-z0-9_.:-]*)?$"_s);
    return plain.match(name).hasMatch() && !name.contains(u".."_s);
}

} // namespace

bool TQxMainFrameTopics::AnswerEditorCommand(const QString &text, QString &answer)
{
    answer.clear();
    for (const QString &prefix :
         {kFollowLink, kDlgLink, kAlignTitle, kDlgAbbr, kInsertIcon, kPasteText, kDblClickText}) {
        if (!text.startsWith(prefix))
            continue;
        const QString argument = text.mid(prefix.size());
        try {
            if (prefix == kFollowLink)
                EditorFollowLink(argument);
            else if (prefix == kDlgLink)
                answer = EditorEditLink(argument);
            else if (prefix == kAlignTitle)
                EditorAlignTitle(argument);
            else if (prefix == kDlgAbbr)
                answer = EditorEditAbbr(argument);
            else if (prefix == kInsertIcon)
                answer = EditorInsertIcon(argument);
            else if (prefix == kPasteText)
                answer = EditorPasteText();
            else
                answer = EditorReplaceField(argument);
        } catch (const std::exception &error) {
            // The command ends; the page still gets its editor back.
            LogEvent(u"[EX] "_s + QString::fromUtf8(error.what()) + u" ("_s + prefix + u')');
            answer = TEditorAnswer().CanDestroy(true).ToJson();
        }
        return true;
    }
    return false;
}

void TQxMainFrameTopics::EditorFollowLink(const QString &target)
{
    TQxSite *site = Site();
    if (!site || !FPreviewPage)
        return;
    QUrl address;
    if (target.startsWith(u"TOPIC_UID_"_s) || target.startsWith(u"PFN_TOPIC_"_s)) {
        const QString reference = target.startsWith(u"TOPIC_UID_"_s)
                                      ? target.mid(QStringView(u"TOPIC_UID_").size())
                                      : target;
        const QString page = DesignTopicTarget(*site, reference);
        if (!page.isEmpty())
            address = DesignTargetAddress(page);
    } else if (const QUrl url(target); IsDesignAddress(url) && !url.path().contains(u".."_s)) {
        address = url;
    } else if (IsPlainPageName(target)) {
        address = DesignTargetAddress(target);
    }
    if (!address.isValid() || address.isEmpty()) {
        LogEvent(u"Editor link refused: "_s + target.left(200));
        return;
    }
    // Not from inside the page's waiting prompt: on the next turn of the loop.
    QPointer<TQxDesignWebPage> page = FPreviewPage;
    QMetaObject::invokeMethod(
        FPreviewPage,
        [page, address] {
            if (page)
                page->load(address);
        },
        Qt::QueuedConnection);
}

QString TQxMainFrameTopics::EditorEditLink(const QString &link)
{
    TQxDialogEditLinkArgs args;
    args.AOwner = this;
    args.ATopic = FCurrentTopic;
    args.ALink = link;
    args.ATextLinkMode = true;
    args.AAllowImgFile = true;
    const auto result = ShowDisabled<TQxDialogEditLinkResult>(
        MainWindow(), [&args] { return OpenDialogEditLink(args); });
    TEditorAnswer answer;
    answer.Focus();
    if (result.IsOK())
        answer.CanDestroy(true).InsertHtml(result.FHtmlLink);
    return answer.CanDestroy(true).ToJson();
}

void TQxMainFrameTopics::EditorAlignTitle(const QString &fields)
{
    const QStringList parts = MsgFields(fields, 3);
    const QString kind = parts.value(0);
    const QString alignment = parts.value(1);
    if (kind == u"title"_s) {
        if (!FCurrentTopic || !FCurrentTopic->FXMLData)
            return;
        FCurrentTopic->FXMLData->FindTag(u"general"_s, true)
            ->WriteString(u"titlealign"_s, alignment);
        FCurrentTopic->SetModified(true);
    } else if (kind == u"parag"_s) {
        if (!FCurrentTopic || !FCurrentTopic->FXMLData)
            return;
        QString uid = parts.value(2);
        if (const qsizetype at = uid.indexOf(u"-title"_s); at >= 0)
            uid.remove(at, 6);
        FContextBrick = nullptr;
        if (uid.isEmpty())
            return;
        // Read-only lookups: an id that matches nothing leaves the document as it was.
        for (const TXMLTag *item : FCurrentTopic->Item_GetAllItems()) {
            for (TXMLTag *brick : TQxTopic::Item_ReadBrickVals(item)) {
                if (brick->GetAttr(u"uid"_s) == uid) {
                    FContextBrick = brick;
                    brick->WriteString(u"titlealign"_s, alignment);
                    FCurrentTopic->SetModified(true);
                    return;
                }
            }
        }
    }
}

QString TQxMainFrameTopics::EditorEditAbbr(const QString &abbr)
{
    TQxDialogEditAbbrArgs args;
    args.AOwner = this;
    args.AAbbr = abbr;
    const auto result = ShowDisabled<TQxDialogEditAbbrResult>(
        MainWindow(), [&args] { return OpenDialogEditAbbr(args); });
    TEditorAnswer answer;
    answer.Focus();
    if (result.IsOK())
        answer.CanDestroy(true).InsertHtml(result.FHtmlAbbr);
    else
        answer.CanDestroy(true);
    return answer.ToJson();
}

QString TQxMainFrameTopics::EditorInsertIcon(const QString &icon)
{
    TQxDialogBrowseIconArgs args;
    args.AIcon = icon;
    args.AInsideLink = false;
    const auto result = ShowDisabled<TQxDialogBrowseIconResult>(
        MainWindow(), [&args] { return OpenDialogBrowseIcon(args); });
    const QString cancelled = TEditorAnswer().CanDestroy(true).Focus().ToJson();
    if (!result.IsOK())
        return cancelled;

    TEditorAnswer answer;
    if (!result.FSelSymbol.isEmpty()) {
        QString style;
        if (!result.FSymbolSize.isEmpty())
            style += u"font-size:"_s + result.FSymbolSize + u';';
        if (!result.FSelColor.isEmpty())
            style += u"color:"_s + result.FSelColor + u';';
        const QString html = style.isEmpty() ? result.FSelSymbol
                                             : u"<span style='"_s + style + u"'>"_s +
                                                   result.FSelSymbol + u"</span>"_s;
        return answer.Focus().CanDestroy(true).InsertHtml(html).ToJson();
    }
    const QString &selected = result.FSelIcon;
    if (selected.isEmpty())
        return answer.Focus().CanDestroy(true).RemoveIcon().ToJson();
    if (selected.startsWith(u"icon-"_s) || selected.startsWith(u"fa fa-"_s)) {
        const QString colour =
            result.FSelColor.isEmpty() ? QString() : u" style='color:"_s + result.FSelColor + u'\'';
        // The picker puts a glyph's position among its classes already.
        QString classes = selected;
        if (!result.FSelPos.isEmpty() && !classes.split(u' ').contains(result.FSelPos))
            classes += u' ' + result.FSelPos;
        const QString html = u"<i class='"_s + classes + u'\'' + colour + u">&#8203;</i>"_s;
        return answer.Focus().CanDestroy(true).InsertHtml(html).ToJson();
    }
    TQxSite *site = Site();
    if (site && site->FMediaLib && QFileInfo(selected).isFile()) {
        const QString uid =
            site->FMediaLib->AddMedia(selected, QString(), QString(), QString(), QString(), 0);
        if (!uid.isEmpty()) {
            const QString classes =
                result.FSelPos.isEmpty() ? QString() : u"class='"_s + result.FSelPos + u"' "_s;
            const QString html = u"<img "_s + classes +
                                 u"style='vertical-align:middle' src='MEDIA_UID_"_s + uid +
                                 u"' alt=''>"_s;
            answer.Focus().CanDestroy(true);
            if (result.FFormerIconFont)
                answer.RemoveIcon();
            return answer.InsertHtml(html).ToJson();
        }
    }
    return cancelled;
}

QString TQxMainFrameTopics::EditorPasteText()
{
    // The clipboard may hold anything copied elsewhere: it goes to the page only in answer to a
    // paste key typed into the view. Without one the page gets what an empty clipboard gives.
    const std::optional<TQxPasteGesture::TGesture> gesture =
        FPasteGesture ? FPasteGesture->Take() : std::nullopt;
    if (!gesture) {
        LogEvent(u"Editor paste refused: no paste key was typed into the design view"_s);
        return TEditorAnswer().CanDestroy(true).ToJson();
    }
    const bool plain =
        gesture->Plain || QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    TProgramServices &services = ProgramServices();
    // The dump goes where the program may write, never into its installed data.
    const QString dump = services.Settings().ReadInteger(u"General"_s, u"DebugClip"_s, 0) == 1
                             ? services.WritableDataDir() + u"clipboard.log"_s
                             : QString();
    // The page shows plain text as it reads: it has to know which of the two it got.
    bool isHtml = false;
    QString text = GetClipboardHTML(plain, dump, &isHtml);
    if (text.isEmpty())
        return TEditorAnswer().CanDestroy(true).ToJson();
    text.replace(u"\r\n"_s, u"{QXCRLF}"_s).replace(u'\n', u"{QXCRLF}"_s);
    return TEditorAnswer()
        .CanDestroy(false)
        .Focus()
        .PasteText(text, isHtml)
        .CanDestroy(true)
        .ToJson();
}

QString TQxMainFrameTopics::EditorReplaceField(const QString &field)
{
    TEditorAnswer answer;
    answer.CanDestroy(false);
    try {
        TQxDialogSiteFieldsArgs args;
        args.AOwner = MainWindow();
        args.AFieldName = field;
        const auto result = ShowDisabled<TQxDialogSiteFieldsResult>(
            MainWindow(), [&args] { return OpenDialogSiteFields(args); });
        if (result.IsOK() && result.edtFieldName != field)
            answer.Focus().InsertHtml(u'%' + result.edtFieldName + u'%');
    } catch (const std::exception &error) {
        LogEvent(u"[EX] "_s + QString::fromUtf8(error.what()) + u" ("_s + kDblClickText + u')');
    }
    return answer.CanDestroy(true).ToJson();
}
