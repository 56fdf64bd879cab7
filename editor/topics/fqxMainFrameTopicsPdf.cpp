// Saving a topic (or the group page that shows it) as a PDF file.

#include "editor/topics/fqxMainFrameTopics.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxDialogSME.h"
#include "app/fqxMainForm.h"
#include "editor/topics/uqxDesignMessage.h"
#include "editor/uqxEditorHooks.h"
#include "generator/paragraphs/uqxPageText.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSettings.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QToolButton>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;

namespace {

// Saves the shown topic, its group's page or one item as PDF, in two stages. The menu command
// sends a print message through the preview page, and MsgPrintPdf resolves the handle in such a
// message to an item before calling WMSavePdf. That method asks for the options, rebuilds the
// preview in print mode, prepares a printable HTML copy beside the preview pages and passes it to
// the main window for printing. FCurrentTopic is shared by the steps and is tested again in each,
// because the message arrives separately from the click. The HTML helpers work on plain strings
// and return a changed copy.
const QString kPdfSection = u"PDF"_s;
const QString kPdfLandscape = u"Landscape"_s;
const QString kPdfPageBreak = u"PageBreak"_s;

// Lists the separators that HTML allows between attributes. QChar::isSpace would also accept
// characters such as the no-break space, which does not end an attribute.
bool IsTagSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f';
}

// The href attribute of the tag html[open..end): where it starts and where its value ends (one
// past a closing quote); false when the tag has none.
bool FindHref(const QString &html, qsizetype open, qsizetype end, qsizetype &attrStart,
              qsizetype &attrEnd)
{
    QChar quote;
    // The scan starts just after "<a", and the caller has already checked that a separator stands
    // there. Text inside quotes is passed over, so the words in title="see href=x" are not taken
    // for the attribute.
    for (qsizetype i = open + 2; i < end; ++i) {
        const QChar c = html.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
            continue;
        }
        // A separator must come before the name, otherwise the end of "data-href" would match. The
        // length test keeps the four compared characters inside the tag.
        if (!IsTagSpace(html.at(i - 1)) || i + 4 > end ||
            QStringView(html).mid(i, 4).compare(u"href", Qt::CaseInsensitive) != 0)
            continue;
        qsizetype p = i + 4;
        while (p < end && IsTagSpace(html.at(p)))
            ++p;
        if (p >= end || html.at(p) != u'=')
            continue; // another attribute whose name starts with "href"
        ++p;
        while (p < end && IsTagSpace(html.at(p)))
            ++p;
        if (p < end && (html.at(p) == u'"' || html.at(p) == u'\'')) {
            // In <a href="x"> the name starts at 3, the quotes are at 8 and 10 and the tag ends at
            // 11, so the range is 3 to 11. A quote that is not closed within the tag ends the
            // range at the tag's end, so a replacement cannot swallow text behind it.
            const qsizetype close = html.indexOf(html.at(p), p + 1);
            p = (close < 0 || close >= end) ? end : close + 1;
        } else {
            // An unquoted value runs to the next separator or to the end of the tag; a slash in it
            // belongs to the address.
            while (p < end && !IsTagSpace(html.at(p)))
                ++p;
        }
        attrStart = i;
        attrEnd = p;
        return true;
    }
    return false;
}

} // namespace

// Walks from anchor to anchor and overwrites the range FindHref reports, so links keep their look
// in the PDF but lead nowhere. Anchors without an address, such as named targets, are passed over
// unchanged.
QString TQxMainFrameTopics::NeutralizePdfLinks(const QString &html)
{
    // Each anchor's own attribute is replaced, whatever its case or quotes: a stylesheet link or
    // an earlier text with the same address stays as it is.
    static const QString kDeadHref = u"href=\"#\""_s;
    QString result = html;
    qsizetype from = 0;
    while (true) {
        const qsizetype open = result.indexOf(u"<a"_s, from, Qt::CaseInsensitive);
        if (open < 0 || open + 2 >= result.size())
            break;
        if (!IsTagSpace(result.at(open + 2))) {
            from = open + 2; // "<abbr>", "<aside>" ...
            continue;
        }
        const qsizetype end = HTMLTagEnd(result, open);
        // A tag that never ends leaves nothing that can be parsed reliably, so the rest of the
        // text is returned as it stands.
        if (end < 0)
            break;
        qsizetype attrStart = 0;
        qsizetype attrEnd = 0;
        if (FindHref(result, open, end, attrStart, attrEnd)) {
            result.replace(attrStart, attrEnd - attrStart, kDeadHref);
            // The replacement changes the length, so the end found before is out of date:
            // href="a.htm" has 12 characters and the new attribute 8, which moves the end back by
            // 4. The search goes on behind the new end.
            const qsizetype newEnd = HTMLTagEnd(result, open);
            from = newEnd < 0 ? attrStart + kDeadHref.size() : newEnd + 1;
        } else {
            from = end + 1;
        }
    }
    return result;
}

// Returns the head section followed by the content of the body, without the body tag itself, so
// that two pages can be joined into one text. When the body is absent or not closed, only the head
// part comes back.
QString TQxMainFrameTopics::PdfHeadAndBody(const QString &page)
{
    const QString head = CopyBetween(page, u"<head>"_s, u"</head>"_s, true);
    // The generated body tag may carry attributes: its content starts after its own ">".
    QString body;
    qsizetype open = -1;
    // The character after "<body" must end the tag name, so a longer name with the same beginning
    // is skipped and the search moves on.
    for (qsizetype p = page.indexOf(u"<body"_s, 0, Qt::CaseInsensitive); p >= 0;
         p = page.indexOf(u"<body"_s, p + 5, Qt::CaseInsensitive)) {
        if (p + 5 < page.size() && (page.at(p + 5) == u'>' || IsTagSpace(page.at(p + 5)))) {
            open = p;
            break;
        }
    }
    if (open >= 0) {
        const qsizetype start = HTMLTagEnd(page, open);
        // The last closing tag is taken, because a script in the page may contain the same text
        // earlier.
        const qsizetype close =
            start < 0 ? -1 : page.lastIndexOf(u"</body>"_s, -1, Qt::CaseInsensitive);
        if (start >= 0 && close > start)
            body = page.mid(start + 1, close - start - 1);
    }
    return head + body;
}

// Makes one line of the translated three-line text: the first line break becomes a space and the
// second is removed, giving "publication in progress. Wait please..." in parentheses. A
// translation with fewer breaks goes through with what it has.
QString TQxMainFrameTopics::PdfProgressHint()
{
    QString wait = LowerFirstChar(_("Publication in progress.\r\n\r\nWait please..."));
    const qsizetype first = wait.indexOf(u"\r\n"_s);
    if (first >= 0) {
        wait.replace(first, 2, u" "_s);
        const qsizetype second = wait.indexOf(u"\r\n"_s, first + 1);
        if (second >= 0)
            wait.remove(second, 2);
    }
    return _("Save as PDF") + u" ("_s + wait + u")"_s;
}

// Finds the item that owns the brick with this uid, after removing a "prod-" or "pict-" prefix. An
// empty id, "0", a bare prefix or an unknown uid gives null, which the caller treats as the whole
// topic.
TXMLTag *TQxMainFrameTopics::PdfItemFromElementId(const QString &elementId) const
{
    if (!FCurrentTopic || elementId.isEmpty() || elementId == u"0"_s)
        return nullptr;
    QString uid = elementId;
    if (uid.startsWith(u"prod-"_s))
        uid.remove(0, 5);
    else if (uid.startsWith(u"pict-"_s))
        uid.remove(0, 5);
    if (uid.isEmpty())
        return nullptr;
    for (TXMLTag *item : FCurrentTopic->Item_GetAllItems())
        for (const TXMLTag *brick : TQxTopic::Item_ReadBrickVals(item))
            if (brick->GetAttr(u"uid"_s) == uid)
                return item;
    return nullptr;
}

void TQxMainFrameTopics::mnuSaveasPDFClick(QObject *Sender)
{
    if (!FCurrentTopic || !crmPreview)
        return;
    // The button stays off while the request is under way; the scope guard in WMSavePdf turns it
    // on again.
    if (sbtReload)
        sbtReload->setEnabled(false);
    QString message = u"print_pdf"_s;
    const auto *action = qobject_cast<QAction *>(Sender);
    // Only the item command carries an element id in its status tip. A tip of one character, such
    // as "0", names no item, so the message stays "print_pdf" without a handle.
    if (action && action->objectName() == u"mnuSaveItemAsPDF"_s && action->statusTip().size() > 1) {
        // The menu holds the item's page element id; the page's channel carries item handles.
        if (TXMLTag *item = PdfItemFromElementId(action->statusTip()); item && Site())
            message += u':' + Site()->ElementHandle(item);
        else
            LogEvent(u"Save as PDF: no item for the element "_s + action->statusTip());
    }
    // The encoding supplies the quotes and escapes of the script string, as in
    // appmsg("print_pdf:42").
    crmPreview->page()->runJavaScript(u"appmsg("_s + EncodeJSONString(message) + u");"_s);
}

void TQxMainFrameTopics::MsgPrintPdf(const QString &message)
{
    TXMLTag *item = nullptr;
    const std::optional<qint64> handle = MsgPrintPdfItem(message);
    if (handle && FCurrentTopic && Site()) {
        // Only an item of the shown topic: a stale or forged handle saves the whole topic.
        TXMLTag *element = Site()->ElementFromHandle(QString::number(*handle));
        if (element && FCurrentTopic->Item_GetAllItems().contains(element))
            item = element;
        else
            LogEvent(u"Save as PDF: the handle names no item of the topic: "_s + message);
    }
    WMSavePdf(item);
}

// Runs the whole save; a null item means the page of the topic. Each step depends on the one
// before: options, rebuild, printable copy, check of the target, final text, print. A failure
// after the dialog leaves the chosen options stored but starts no print.
void TQxMainFrameTopics::WMSavePdf(TXMLTag *item)
{
    TQxSite *site = Site();
    TQxMainForm *main = MainWindow();
    if (!site || !main || !FCurrentTopic)
        return;
    const auto reload = qScopeGuard([this] {
        if (sbtReload)
            sbtReload->setEnabled(true);
    });

    TQxTopic *topic = FCurrentTopic;
    if (TQxTopic *parent = FCurrentTopic->GetParentTopic();
        parent && parent->GetType() == u"group"_s) {
        topic = parent;
        // The group page shows its topics, not their items.
        item = nullptr;
    }

    TCustomIniFile &settings = ProgramServices().Settings();
    TQxDialogPrintSaveAsPdfArgs args;
    args.AOwner = this;
    args.ATopic = topic;
    args.rbtLandscape = settings.ReadBool(kPdfSection, kPdfLandscape, false);
    args.rbtPortrait = !args.rbtLandscape;
    args.chxPageBreak = settings.ReadBool(kPdfSection, kPdfPageBreak, false);
    const TQxDialogPrintSaveAsPdfResult dialog = OpenDialogPrintSaveAsPdf(args);
    // Cancelling leaves before the options are written, so the next dialog still opens with the
    // earlier ones.
    if (!dialog.FPdfTopic || !dialog.FHasPDF || !dialog.IsOK())
        return;

    const bool landscape = dialog.rbtLandscape;
    const bool pageBreak = dialog.chxPageBreak;
    settings.WriteBool(kPdfSection, kPdfLandscape, landscape);
    settings.WriteBool(kPdfSection, kPdfPageBreak, pageBreak);

    const QString lang = site->FML_LangISO639;
    // The printable copy of the page: the page's name with its extension changed.
    auto printablePath = [&] {
        // "shop.html" gives "shop.printable.html". A dot before the last slash belongs to a
        // folder, so "a.b/page" gives "a.b/page.printable.html". The site is asked for the name on
        // each call, before and after the build.
        const QString pageFN = site->GetPageFN(u"preview"_s, lang, topic, item);
        const qsizetype dot = pageFN.lastIndexOf(u'.');
        return pageFN.isEmpty() ? QString()
                                : IncludeTrailingBackslash(site->FDirOutputPreview) +
                                      (dot > pageFN.lastIndexOf(u'/') ? pageFN.left(dot) : pageFN) +
                                      u".printable.html"_s;
    };
    // A copy left by an earlier print would stand for the page otherwise: only this build's
    // copy counts.
    if (const QString stale = printablePath(); !stale.isEmpty())
        DeleteFileSafe(stale);
    {
        // The print mode belongs to this build alone, also when it fails or throws.
        QxSettings::SetPrintMode(true);
        const auto printMode = qScopeGuard([] { QxSettings::SetPrintMode(false); });
        if (!main->PreviewSite(false))
            return;
    }

    const QString dir = IncludeTrailingBackslash(site->FDirOutputPreview);
    const QString pageFN = site->GetPageFN(u"preview"_s, lang, topic, item);
    const QString printable = printablePath();
    // When the build left no printable copy, one is made here from the ordinary preview page. A
    // failed write is caught by the file test that follows.
    if (!pageFN.isEmpty() && !QFileInfo(printable).isFile()) {
        const QString source = dir + pageFN;
        if (QFileInfo(source).isFile())
            WriteUTF8TextFile(printable,
                              MakePrintableHtml(PdfHeadAndBody(ReadTextFile(source)), pageBreak),
                              false);
    }
    if (pageFN.isEmpty() || !QFileInfo(printable).isFile()) {
        LogEvent(u"Save as PDF: no printable page "_s + printable);
        qxMessageDlg(_("The page to save as PDF could not be prepared."), mtError,
                     TQxMsgDlgButtons::OK);
        return;
    }

    const QString pdfFile = dialog.edtPdfFilename;
    // The old file stays until the new one is complete: the print replaces it only then.
    const QFileInfo target(pdfFile);
    const QFileInfo targetDir(target.absolutePath());
    // Writability is asked only of an existing file, since Qt reports false for a missing one; for
    // a new file the folder decides.
    if (pdfFile.isEmpty() || target.isDir() || (target.exists() && !target.isWritable()) ||
        !targetDir.isDir() || !targetDir.isWritable()) {
        LogEvent(u"Save as PDF: the file cannot be written: "_s + pdfFile);
        qxMessageDlg(FormatText(_("The file %s cannot be written. It may be open in another "
                                  "program or its folder may be protected."),
                                u"<b>"_s + pdfFile.toHtmlEscaped() + u"</b>"_s),
                     mtError, TQxMsgDlgButtons::OK);
        return;
    }

    QString text = ReadTextFile(printable);
    // The front page goes before the topic's text, and links are neutralized over both together.
    // If its preview file does not exist, the topic is printed without it.
    if (TQxTopic *front = dialog.FFrontPage) {
        const QString frontFN = site->GetPageFN(u"preview"_s, lang, front);
        if (!frontFN.isEmpty() && QFileInfo(dir + frontFN).isFile()) {
            const QString frontPage = PdfHeadAndBody(ReadTextFile(dir + frontFN));
            // A front page that fills the screen ends its sheet by itself.
            text = MakePrintableHtml(frontPage, !frontPage.contains(u"qx-fullvh"_s)) + text;
        }
        text = NeutralizePdfLinks(text);
    } else {
        text = NeutralizePdfLinks(text);
        // Text without a head would print unstyled, so the basic stylesheets are added. Their
        // relative addresses resolve from the preview folder, where the printable copy lies.
        if (!text.contains(u"<head>"_s))
            text +=
                u"<head>"
                u"<link href=\"_scripts/bootstrap/css/bootstrap.flat.min.css\" "
                u"rel=\"stylesheet\">"
                u"<link href=\"_frame/style.css\" rel=\"stylesheet\">"
                u"<link rel=\"stylesheet\" href=\"_scripts/bootstrap/css/font-awesome.min.css\">"
                u"</head>"_s;
    }
    // The page declares UTF-8: a code-page copy would garble its accented letters.
    if (!WriteUTF8TextFile(printable, text, false)) {
        LogEvent(u"Save as PDF: the printable page was not written: "_s + printable);
        qxMessageDlg(_("The page to save as PDF could not be prepared."), mtError,
                     TQxMsgDlgButtons::OK);
        return;
    }

    main->ShowPdfProgressAnimation(true, PdfProgressHint());
    // A print that was started leaves the animation running; only one that could not start takes
    // it down here.
    if (!main->PrintToPDF(pdfFile, printable, landscape))
        main->ShowPdfProgressAnimation(false, QString());
}
