// The commands that change the set or the order of the page's paragraphs: duplicate (in place,
// into another topic, or to a paragraph file), delete, move up and down. Each changes the site
// document first and then the live design page in place: the page is never reloaded.

#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxDesignPartGeneration.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxDialogSME.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxParagraphArchive.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;

// The scripts below find their elements with document.getElementById and take every uid and
// every piece of HTML as a JSON literal: a stored value never becomes part of a selector or of
// the script's code.

QString InsertParagScript(const QString &html, const QString &uid, bool before)
{
    // A paragraph beside its picture sits in a container of its own: the copies go around that.
    return u"(function(v,u){var t=document.getElementById(u+\"_container\")||"
           u"document.getElementById(u);if(t)$($.parseHTML(v,document,true))."_s +
           (before ? u"insertBefore"_s : u"insertAfter"_s) + u"(t);})("_s + EncodeJSONString(html) +
           u',' + EncodeJSONString(uid) + u");"_s;
}

QString MoveParagScript(const QString &id, const QString &neighbourId, bool down)
{
    return u"(function(a,b){a=document.getElementById(a);b=document.getElementById(b);"
           u"if(a&&b)$(a)."_s +
           (down ? u"insertAfter"_s : u"insertBefore"_s) +
           u"(b);if(a)$(\"html,body\").stop(true).animate({scrollTop:$(a).offset().top},\"slow\");})("_s +
           EncodeJSONString(id) + u',' + EncodeJSONString(neighbourId) + u");"_s;
}

QString RemoveParagScript(const QString &uid, bool dropSidebar)
{
    QString script = u"(function(u){var e=document.getElementById(u);if(e)$(e).remove();})("_s +
                     EncodeJSONString(uid) + u");"_s;
    // Without a panel the content takes the whole width.
    if (dropSidebar)
        script +=
            uR"JS($("#top-sb").remove();$("#top-content").removeClass("span9").addClass("span12");)JS"_s;
    return script;
}

QString ToolbarHoverScript()
{
    QString script = u"$(\"body\")"_s;
    for (const char16_t *selector : {u".lve-editable", u"#mpnav-top", u"#mpnav-bottom",
                                     u"#totop-btn", u"#menu", u".sobj", u"#button-cart"}) {
        const QString s = QString::fromUtf16(selector);
        script += u".on(\"mouseover\",\""_s + s +
                  u"\",function(){$(this).children(\".lve-toolbar\").css(\"display\",\"flex\")."
                  u"show();}).on(\"mouseout\",\""_s +
                  s + u"\",function(){$(this).children(\".lve-toolbar\").hide()})"_s;
    }
    script +=
        uR"JS(.on("mouseover","#tobottom-btn",function(){$(this).children(".lve-toolbar").css("display","table");}).on("mouseout","#tobottom-btn",function(){$(this).children(".lve-toolbar").css("display","none")});)JS"_s;
    return script;
}

namespace {

// The element id of a paragraph in the page: its container when it has its picture beside it.
QString PageIdOf(TQxTopic &topic, TXMLTag *brick)
{
    const QString uid = topic.BrickVal_GetUId(brick);
    if (QxSettings::Get(brick, QxElementRows::kRowFrame_AsidePosition) != u"no"_s)
        return uid + u"_container"_s;
    return uid;
}

// The first or the last element of the paragraph's group (main content or panels).
TXMLTag *GroupEnd(TQxTopic &topic, TXMLTag *brick, bool last)
{
    for (TXMLTag *other = brick; other;
         other = last ? topic.BrickVal_GetNext(brick) : topic.BrickVal_GetPrevious(brick))
        brick = other;
    return brick;
}

// A copy as the design page shows it, with its background rules and what it needs when the
// document is ready.
struct TRenderedCopy
{
    QString html, css, ready;
};

TRenderedCopy RenderCopy(TQxTopic &topic, TXMLTag *brick, const std::function<QString()> &language)
{
    TQxDesignPartGeneration generation(*topic.FParentSite, language);
    TRenderedCopy copy;
    copy.html = GenerateBrick(generation.Gen, topic, brick, true, false, false);
    copy.css = topic.BrickVal_GetCssBkgStyles(brick);
    copy.ready = generation.Gen.FGP_DocReadyJs;
    return copy;
}

// The number of copies as typed; 1 when it is no number.
int CopiesOf(const QString &text)
{
    bool number = false;
    const int copies = text.trimmed().toInt(&number);
    return number ? copies : 1;
}

} // namespace

void TQxFrameBrick::sbtDupBrickClick(QObject *Sender)
{
    if (FUpdating || !FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    TQxTopic &topic = *FTopic;
    if (!Sender) {
        // From the page's own button: one copy right after the paragraph.
        TXMLTag *copy = topic.BrickVal_Duplicate(FBrickVal, u"insert"_s);
        if (!copy)
            return;
        topic.SetModified(true);
        const TRenderedCopy shown = RenderCopy(topic, copy, FDesignLanguage);
        if (!shown.css.isEmpty())
            RunPageScript(
                FrameBrickStyleScript(u"bkg-"_s + topic.BrickVal_GetUId(copy), shown.css));
        RunPageScript(InsertParagScript(shown.html, PageIdOf(topic, FBrickVal), false));
        RunPageScript(shown.ready);
        UpdateParaLayout();
        return;
    }

    TXMLTag *first = GroupEnd(topic, FBrickVal, false);
    TXMLTag *last = GroupEnd(topic, FBrickVal, true);
    const bool panel = TQxTopic::BrickVal_GetPos(FBrickVal) == 2;
    TQxDialogDuplicateItemArgs args;
    args.AOwner = this;
    args.ATopic = FTopic;
    args.AKind = panel ? 1 : 0;
    const TQxDialogDuplicateItemResult result = OpenDialogDuplicateItem(args);
    if (!result.IsOK())
        return;
    if (result.rbtExport) {
        ExportParag();
        return;
    }
    TQxTopic *destination = result.cbxTopics;
    if (!destination)
        return;
    const int copies = CopiesOf(result.edtCopies);
    // The dialog wrote the position as the topic's own on OK.
    const QString position = topic.DefaultParagPos();
    const bool here = destination == FTopic;
    QString html, ready;
    QStringList styles;
    {
        const TNKWaitCursor wait;
        for (int i = 0; i < copies; ++i) {
            TXMLTag *copy = topic.BrickVal_Duplicate(FBrickVal, position, destination);
            if (!copy || !here)
                continue;
            const TRenderedCopy shown = RenderCopy(topic, copy, FDesignLanguage);
            // The page takes the copies in the document's order: every new one goes before the
            // earlier ones, except at the end, where it follows them.
            if (position == u"bottom"_s || (position != u"top"_s && position != u"insert"_s)) {
                html += shown.html;
                ready += shown.ready;
            } else {
                html.prepend(shown.html);
                ready.prepend(shown.ready);
            }
            if (!shown.css.isEmpty())
                styles << FrameBrickStyleScript(u"bkg-"_s + topic.BrickVal_GetUId(copy), shown.css);
        }
    }
    if (!here || html.isEmpty())
        return;
    for (const QString &style : std::as_const(styles))
        RunPageScript(style);
    if (position == u"insert"_s)
        RunPageScript(InsertParagScript(html, PageIdOf(topic, FBrickVal), false));
    else if (position == u"top"_s)
        RunPageScript(InsertParagScript(html, PageIdOf(topic, first), true));
    else
        RunPageScript(InsertParagScript(html, PageIdOf(topic, last), false));
    RunPageScript(ready.isEmpty() ? ToolbarHoverScript() : ready);
    UpdateParaLayout();
}

QString TQxFrameBrick::ExportFilter()
{
    QString files = _("Text files (*.txt)|*.txt");
    const QString text = _("Text");
    const qsizetype at = files.indexOf(text, 0, Qt::CaseInsensitive);
    if (at >= 0)
        files.replace(at, text.size(), _("Paragraph"));
    files.replace(u".txt"_s, u".qxp"_s);
    // The file dialog takes the description with its pattern, without the pattern alone.
    return u"Zanvo "_s + files.section(u'|', 0, 0).toLower();
}

QString TQxFrameBrick::ExportFileName() const
{
    if (!FTopic || !FBrickVal || !FTopic->FParentSite)
        return QString();
    const QString name =
        FTopic->TopicName() + u'-' + FTopic->BrickVal_GetAnchorName(FBrickVal, true).toLower();
    return MakeWebSafeName(name, FTopic->FParentSite->SiteISO639Code()) + u".qxp"_s;
}

void TQxFrameBrick::ExportParag()
{
    if (!FTopic || !FBrickVal)
        return;
    const QString caption = _("Export");
    const QString filter = ExportFilter();
    const QString proposed = ExportFileName();
    const QString file =
        FChooseExportFile ? FChooseExportFile(caption, proposed, filter)
                          : QFileDialog::getSaveFileName(this, caption, proposed, filter, nullptr,
                                                         QFileDialog::DontConfirmOverwrite);
    if (file.isEmpty())
        return;
    if (QFileInfo::exists(file)) {
        QString question = _("The file %s already exists in the directory you selected.<br><br>"
                             "Do you want to replace it ?");
        question.replace(u"<br>"_s, u"\n"_s);
        question = FormatText(question, u'"' + QFileInfo(file).fileName() + u'"');
        if (qxMessageDlg(question, mtWarning, TQxMsgDlgButtons::YesNo) != mrYes)
            return;
    }
    bool written = false;
    {
        const TNKWaitCursor wait;
        // The archive is made aside and then put in place whole: a failure on the way keeps the
        // file that was there.
        QTemporaryDir work;
        const QString made = work.path() + u"/paragraph.qxp"_s;
        if (work.isValid() && BrickVal_Export(FTopic, FBrickVal, made)) {
            QFile archive(made);
            QSaveFile target(file);
            written = archive.open(QIODevice::ReadOnly) && target.open(QIODevice::WriteOnly) &&
                      target.write(archive.readAll()) == archive.size() && target.commit();
        }
    }
    if (!written) {
        qxMessageDlg(FormatText(_("The file %s could not be written."),
                                u'"' + QDir::toNativeSeparators(file) + u'"'),
                     mtError, TQxMsgDlgButtons::OK);
        return;
    }
    qxMessageDlg(_("Export successfully completed."), mtInformation, TQxMsgDlgButtons::OK);
}

void TQxFrameBrick::sbtDelBrickClick(QObject *Sender)
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TQxTopic &topic = *FTopic;
    const bool force =
        (QApplication::keyboardModifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) ==
        (Qt::ControlModifier | Qt::ShiftModifier);
    if (!topic.BrickVal_CanDelete(FBrickVal, force).isEmpty()) {
        // The paragraph holds its item or its topic: deleting it deletes them, after a question.
        const QString type = topic.GetType();
        const bool several = topic.Item_GetAllItems().size() >= 2;
        const QString name = topic.TopicName();
        QString why, question;
        bool item = false;
        if (type == u"catalogue"_s && several) {
            why = _("The first paragraph of an item can not be deleted without deleting the item "
                    "itself.");
            question = _("Delete this item from your catalog ?");
            item = true;
        } else if (type == u"catalogue"_s) {
            why = _("Deleting this last item of your catalog will also delete this catalog.");
            question = FormatText(_("Delete your catalog \"%s\" ?"), name);
        } else if (type == u"album"_s && several) {
            item = true;
        } else if (type == u"album"_s) {
            why = _("Deleting the last photo of your album will also delete this album.");
            question = FormatText(_("Delete your album \"%s\" ?"), name);
        } else {
            why = _("Deleting this last paragraph of your topic will also delete this topic.");
            question = FormatText(_("Delete your topic \"%s\" ?"), name);
        }
        if (!why.isEmpty() &&
            qxMessageDlg(why + u"\n\n"_s + question, mtWarning, TQxMsgDlgButtons::YesNo) != mrYes)
            return;
        const std::function<void(QObject *)> &handOver = item ? FDeleteItem : FDeleteTopic;
        if (handOver)
            handOver(Sender);
        return;
    }

    TXMLTag *brick = FBrickVal;
    TXMLTag *item = FItem;
    TXMLTag *next = topic.BrickVal_GetNext(brick);
    const bool panel = TQxTopic::BrickVal_GetPos(brick) == 2;
    const QString uid = PageIdOf(topic, brick);
    // Its links to the topic's mailing list and to a poll go with it.
    ClearParagObjects(brick);
    // Nothing may point at the paragraph once it is gone.
    MapToBrickVal(nullptr);
    if (!topic.BrickVal_Delete(brick)) {
        MapToBrickVal(brick);
        return;
    }
    topic.SetModified(true);
    RunPageScript(RemoveParagScript(uid, panel && topic.GetPanelCount() == 0));
    if (!next && topic.GetType() == u"catalogue"_s)
        next = topic.Item_GetFirstBrickVal(item);
    if (!panel) {
        // The rows of the paragraph's item close up, whichever paragraph is edited next.
        FItem = item;
        UpdateParaLayout();
        FItem = nullptr;
    }
    MapToBrickVal(next);
}

void TQxFrameBrick::MoveBrick(bool down)
{
    if (FUpdating || !FTopic || !FBrickVal)
        return;
    TQxTopic &topic = *FTopic;
    TXMLTag *neighbour =
        down ? topic.BrickVal_GetNext(FBrickVal) : topic.BrickVal_GetPrevious(FBrickVal);
    if (!neighbour)
        return;
    // A catalogue item's first paragraph holds the product: it stays first.
    if (topic.GetType() == u"catalogue"_s &&
        !topic.BrickVal_GetPrevious(down ? FBrickVal : neighbour)) {
        qxMessageDlg(_("The first paragraph of a catalog can not be moved or deleted."),
                     mtInformation, TQxMsgDlgButtons::OK);
        return;
    }
    if (!topic.BrickVal_Exchange(FBrickVal, neighbour))
        return;
    topic.SetModified(true);
    if (const TXMLTag *list = FBrickVal->Parent())
        FBrickValIndex = qMax(0, int(list->FindTags(u"brickval"_s).indexOf(FBrickVal)));
    RunPageScript(MoveParagScript(PageIdOf(topic, FBrickVal), PageIdOf(topic, neighbour), down));
    UpdateParaLayout();
}

void TQxFrameBrick::sbtMoveBrickUpClick(QObject *)
{
    MoveBrick(false);
}

void TQxFrameBrick::sbtMoveBrickDownClick(QObject *)
{
    MoveBrick(true);
}

void TQxFrameBrick::sbtTopicItemsPropsClick(QObject *Sender)
{
    if (FTopicItemsProps)
        FTopicItemsProps(Sender);
}
