#include "editor/dialogs/uqxParagProduct.h"

#include "SharedUni/sNKGR32Bitmap.h"
#include "SharedUni/sNKGR32Drawing.h"
#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Operations.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

const QChar kLineSeparator = QChar(0x00B2); // "²"
const QString kLineBreakMarker = u"{CRLF}"_s;

// The first paragraph of an item, read without adding anything to the document.
const TXMLTag *FirstParagraph(const TXMLTag *item)
{
    return item ? TQxTopic::Item_ReadBrickVals(item).value(0) : nullptr;
}

// The lines of a plain text: CR LF, a lone CR or LF, and the document's line-break marker each
// end one.
QStringList TextLines(QString text)
{
    text.replace(kLineBreakMarker, u"\n"_s);
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    return text.split(u'\n');
}

// A plain text as element content: escaped, its lines joined by "<br>".
QString TextAsHTML(const QString &text)
{
    QStringList lines = TextLines(text);
    for (QString &line : lines)
        line = HTMLEscapeText(line, QString());
    return lines.join(u"<br>"_s);
}

TColor ToTColor(const QColor &color)
{
    return TColor(color.red() | (color.green() << 8) | (color.blue() << 16));
}

} // namespace

QList<TQxProductCatalog> ProductCatalogs(const TQxSite &site)
{
    QList<TQxProductCatalog> catalogs;
    const TQxTopicList *list = site.FTopicList.get();
    for (int i = 0; list && i < list->Count(); ++i) {
        TQxTopic *topic = list->Topic(i);
        if (!topic || topic->GetType() != u"catalogue"_s)
            continue;
        QString title = topic->TopicTextTitle().trimmed();
        if (title.isEmpty())
            title = topic->TopicName();
        catalogs.append({topic, title});
    }
    return catalogs;
}

QString TQxProductLine::Text() const
{
    return Title + kLineSeparator + PicUID;
}

QList<TQxProductLine> ProductLines(const TQxTopic &catalog)
{
    QList<TQxProductLine> lines;
    const TXMLTags items = catalog.Item_GetEnabledItems();
    for (qsizetype i = 0; i < items.size(); ++i) {
        const TXMLTag *paragraph = FirstParagraph(items[i]);
        QString title = paragraph
                            ? QxSettings::Get(catalog, paragraph, QxElementRows::kRowPara_Title)
                            : QString();
        if (title.isEmpty())
            title = QString::number(i);
        // The list shows text: a title stored as markup is listed without its tags.
        title = StripHTMLTags(title, false).simplified();
        if (title.isEmpty())
            title = QString::number(i);
        lines.append({items[i], title, catalog.BrickVal_GetPicUID(paragraph, 0)});
    }
    return lines;
}

QString ProductLineTitle(const QString &lineText)
{
    const qsizetype at = lineText.lastIndexOf(kLineSeparator);
    return at < 0 ? lineText : lineText.left(at);
}

QString ProductLineUID(const QString &lineText)
{
    const qsizetype at = lineText.lastIndexOf(kLineSeparator);
    return at < 0 ? QString() : lineText.mid(at + 1);
}

TQxShownProduct ShowProduct(const TQxTopic &catalog, const TXMLTag *item)
{
    const TXMLTag *paragraph = FirstParagraph(item);
    if (!paragraph)
        return {};
    TQxShownProduct shown;
    shown.Title =
        StripHTMLTags(QxSettings::Get(catalog, paragraph, QxElementRows::kRowPara_Title), false);
    static const QRegularExpression sourceBreaks(u"\\s*[\\r\\n]+\\s*"_s);
    static const QRegularExpression lineEnds(u"<br\\s*/?>|</p\\s*>|</li\\s*>"_s,
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blanksAroundMarker(u" *\\{CRLF\\} *"_s);
    QString text = QxSettings::Get(catalog, paragraph, QxElementRows::kRowPara_Text);
    // A line break of the markup's source is a blank on the page, not a new line.
    text.replace(sourceBreaks, u" "_s);
    text.replace(lineEnds, kLineBreakMarker);
    text = StripHTMLTags(text, false);
    text.replace(blanksAroundMarker, kLineBreakMarker);
    shown.Text = text.trimmed();
    return shown;
}

QString GetProductPicMUID(const TQxTopic &catalog, const TXMLTag *item)
{
    return catalog.BrickVal_GetPicUID(FirstParagraph(item), 0);
}

QString GetProductPicBadge(const TQxTopic &catalog, const TXMLTag *item)
{
    const TXMLTag *paragraph = FirstParagraph(item);
    return paragraph ? QxSettings::Get(catalog, paragraph, QxElementRows::kRowPicture_BadgeMUID)
                     : QString();
}

QString GetProductPrice(const TQxTopic &catalog, const TXMLTag *item)
{
    if (!item || !catalog.FParentSite || !catalog.UsePrice())
        return {};
    // The stored texts, not the row's default: an item without a price shows none.
    const QString price =
        QxSettings::GetOr(catalog, item, QxElementRows::kRowProduct_Price, QString()).trimmed();
    if (price.isEmpty())
        return {};
    const QString striked =
        QxSettings::GetOr(catalog, item, QxElementRows::kRowProduct_StrikedPrice, QString())
            .trimmed();
    // A price that is no amount is shown as typed: as text, never as markup of its own.
    const TQxSite &site = *catalog.FParentSite;
    QString html = site.FormatPriceToHTML(HTMLEscapeText(price, QString()), false);
    if (!striked.isEmpty())
        html += u"&nbsp;"_s + site.FormatPriceToHTML(HTMLEscapeText(striked, QString()), true);
    return html + u"<br>"_s;
}

QString GetProductURL(TQxTopic &catalog, TXMLTag *item)
{
    if (!item)
        return {};
    return u"TOPIC_UID_"_s + catalog.GetTopicUID() + u'#' + catalog.BrickVal_GetUId(item);
}

bool MakeProductParagraph(TQxTopic *catalog, TXMLTag *item, const QString &linkClass,
                          QString &title, QString &text)
{
    if (!catalog || !item || !catalog->ItemExists(item))
        return false;
    const TQxShownProduct shown = ShowProduct(*catalog, item);
    title = TextAsHTML(shown.Title);
    QString body = GetProductPrice(*catalog, item) + TextAsHTML(shown.Text);
    if (!body.isEmpty())
        body = u"<p>"_s + body + u"</p>"_s;
    text = body + u"<p><a class=\""_s + HTMLEscapeAttr(linkClass) + u"\" href=\""_s +
           HTMLEscapeAttr(GetProductURL(*catalog, item)) + u"\">"_s +
           HTMLEscapeText(_("More..."), QString()) + u"</a></p>"_s;
    return true;
}

QString ProductThumbnailFile(const QString &pictureFile, int side)
{
    const QFileInfo info(pictureFile);
    const QString key = info.absoluteFilePath() + u'|' +
                        QString::number(info.lastModified().toMSecsSinceEpoch()) + u'|' +
                        QString::number(side);
    return ProgramServices().TempDir() + u"thumb-"_s + MakePronounceableCode(8, key, true, false) +
           u".jpg"_s;
}

QImage ProductThumbnail(const QString &pictureFile, int side, const QColor &background)
{
    if (side <= 0 || !QFileInfo(pictureFile).isFile())
        return {};
    const QString cached = ProductThumbnailFile(pictureFile, side);
    if (QFileInfo::exists(cached)) {
        const QImage image(cached);
        if (!image.isNull())
            return image;
    }
    TBitmap32 bitmap;
    try {
        LoadPictureFile(bitmap, pictureFile);
    } catch (const std::exception &) {
        return {};
    }
    if (bitmap.Empty())
        return {};
    BlendBitmapOnColor(bitmap, ToTColor(background));
    ResizeBitmapToFit(bitmap, side, side, u"TDraftResampler"_s);
    QDir().mkpath(QFileInfo(cached).absolutePath());
    try {
        SaveJpegFile(bitmap, cached, 85);
    } catch (const std::exception &) {
        // Drawn without a cache: the next drawing reads the picture again.
    }
    return bitmap.ToImage();
}
