// Comments, share buttons, feed items, table-of-contents titles and sitemap pictures of a topic's
// paragraphs and items.
#include "model/uqxTopic.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxGenerationState.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

using namespace QxElementRows;

// Answers questions about a topic's paragraphs and items from the stored settings, and writes two
// kinds of XML from them: feed items and sitemap picture entries. The yes-or-no methods for
// comments and share buttons combine a topic-wide switch and mode with an opt-out on the single
// paragraph or item. BrickVal_ToRSSItem first asks BrickVal_IsRSSAble and takes its link from
// BrickVal_GetAbsoluteURL. Settings are read through the topic's XML and its parent site, which
// the address, title and feed methods use without testing it for null.
static const QLatin1StringView CRLF("\r\n");

// Needs a paragraph that is not null; callers test it first.
static QString Uid(const TXMLTag *ABrickVal)
{
    return ABrickVal->GetAttr(QStringLiteral("uid"));
}

QString TQxTopic::BrickVal_GetTocTitle(const TXMLTag *ABrickVal, bool bEmptyIfIndented) const
{
    Q_UNUSED(bEmptyIfIndented);
    QString title = QxSettings::Get(*this, ABrickVal, kRowPara_Title);
    if (title.isEmpty())
        return title;
    // "##" after a short prefix ("1. ##Title") hides the prefix from the table of contents.
    const qsizetype p = title.indexOf(QLatin1StringView("##"), 2);
    // In "1. ##Title" the mark is at index 3, so mid(5) leaves "Title". The search starts at index
    // 2, so a title that begins with "##" is not cut there.
    if (p >= 3)
        title = title.mid(p + 2);
    FParentSite->RemoveScriptFields(title);
    return title;
}

// Falls back in steps: the title stored for the share button, then the topic title, then the META
// title. Each step runs only while the result is still empty, and the result is empty when none of
// them is filled.
QString TQxTopic::getShareButtonTitle() const
{
    QString title = QxSettings::Get(FXMLData, kRowShareButtonTitle);
    if (title.isEmpty())
        title = QxSettings::ReadExisting(*FParentSite, FXMLData, kRowTopicTitle, QString());
    if (title.isEmpty())
        title = QxSettings::ReadExisting(*FParentSite, FXMLData, kRowMETATitle, QString());
    return title;
}

// An empty title counts as not set in getShareButtonTitle, which then falls back to the topic's
// other titles.
void TQxTopic::SetShareButtonTitle(const QString &ATitle)
{
    QxSettings::Write(FXMLData, kRowShareButtonTitle, ATitle);
    SetModified(true);
}

// Compares the element's address with the first paragraph of its own item, not the uid, so a copy
// of the paragraph does not count as first. Null gives false.
bool TQxTopic::BrickVal_IsFirst(const TXMLTag *ABrickVal) const
{
    const TXMLTag *item = ABrickVal ? Item_FromBrickVal(const_cast<TXMLTag *>(ABrickVal)) : nullptr;
    const TXMLTags brickvals = item ? Item_ReadBrickVals(item) : TXMLTags();
    return !brickvals.isEmpty() && brickvals.first() == ABrickVal;
}

// Joins the site address, the file name of the page that shows the paragraph and, on request, its
// anchor. The result is empty when the site has no absolute address, so a caller never gets a
// relative link from here.
QString TQxTopic::BrickVal_GetAbsoluteURL(TXMLTag *ABrickVal, bool bAddBookmark)
{
    QString url = FParentSite->GetAbsoluteURL();
    if (url.isEmpty())
        return url;
    if (!url.endsWith(u'/'))
        url += u'/';
    const QString type = GetType();
    // Albums and catalogues with more than one item spread their paragraphs over several pages, so
    // the paragraph's uid decides the file name. With a single item or none they are addressed
    // like a plain page.
    if (type != QLatin1String("album") && type != QLatin1String("catalogue")) {
        url += FParentSite->GetPageFN(this);
    } else if (Item_GetAllItems().size() > 1) {
        TXMLTag *item = ABrickVal ? GetPageIndexFromBrickId(Uid(ABrickVal)) : nullptr;
        url += FParentSite->GetPageFN(this, item);
        // If no page item was found for the paragraph, the address names the topic's page without
        // an anchor.
        bAddBookmark = bAddBookmark && item;
    } else {
        url += FParentSite->GetPageFN(this);
    }
    if (bAddBookmark && ABrickVal)
        url += u'#' + BrickVal_GetAnchorName(ABrickVal, true);
    return url;
}

// Comments, share buttons, mailing list

static bool ModeIs(const TXMLTag *topic, const QxSettings::TRow<QxSettings::TKind::String> &row,
                   const char *mode)
{
    return QxSettings::Get(topic, row) == QLatin1String(mode);
}

// The null test comes first, so the item's own setting is read only from an existing element.
// Comments are on for the items by the topic's mode, and the item's setting takes a single one
// out.
bool TQxTopic::Item_GetUseISBlog(const TXMLTag *AItem) const
{
    return AItem && EnableISBlog() && ModeIs(FXMLData, kRowBlogMode, "allitems") &&
           !QxSettings::Get(*this, AItem, kRowItem_BlogDisabled);
}

// The mode setting holds one value, so a topic has comments either by item ("allitems") or by
// paragraph ("allparas"), not both. Paragraph comments also need a topic of type "page".
bool TQxTopic::BrickVal_GetUseISBlog(const TXMLTag *ABrickVal) const
{
    return ABrickVal && EnableISBlog() && GetType() == QLatin1String("page") &&
           ModeIs(FXMLData, kRowBlogMode, "allparas") && BrickVal_GetPos(ABrickVal) != 2 &&
           !QxSettings::Get(*this, ABrickVal, kRowPara_BlogDisabled);
}

bool TQxTopic::Item_GetShowShareButtons(const TXMLTag *AItem) const
{
    return AItem && QxSettings::Get(FXMLData, kRowShareButtonsEnabled) &&
           ModeIs(FXMLData, kRowShareButtonsMode, "allitems") &&
           !QxSettings::Get(*this, AItem, kRowItem_ShareDisabled);
}

// Follows the same pattern as BrickVal_GetUseISBlog, with the share switch and mode in place of
// the comment ones.
bool TQxTopic::BrickVal_GetShowShareButtons(const TXMLTag *ABrickVal) const
{
    return ABrickVal && QxSettings::Get(FXMLData, kRowShareButtonsEnabled) &&
           GetType() == QLatin1String("page") &&
           ModeIs(FXMLData, kRowShareButtonsMode, "allparas") && BrickVal_GetPos(ABrickVal) != 2 &&
           !QxSettings::Get(*this, ABrickVal, kRowPara_ShareDisabled);
}

bool TQxTopic::BrickVal_GetUseISMailingList(const TXMLTag *ABrickVal) const
{
    // The stored switch alone, read without adding its element: the site's rule getter asks more.
    const bool siteOn = QxSettings::ReadExisting(*FParentSite, QxSettings::SiteBase(*FParentSite),
                                                 TQxSite::kRowUseISMailingList, true);
    // Unlike comments and share buttons, the mailing list is an opt-in: the paragraph has to
    // switch it on itself, and the site's switch counts as on when nothing is stored.
    return ABrickVal && siteOn && QxSettings::Get(*this, ABrickVal, kRowPara_MailingListEnabled);
}

// RSS items

bool TQxTopic::BrickVal_IsRSSAble(const TXMLTag *ABrickVal) const
{
    if (!ABrickVal)
        return false;
    const QString title = QxSettings::Get(*this, ABrickVal, kRowPara_Title);
    const QString text = QxSettings::Get(*this, ABrickVal, kRowPara_Text);
    // Title and text of blanks alone count as empty, and an invisible paragraph stays out of the
    // feed.
    return !title.trimmed().isEmpty() && !text.trimmed().isEmpty() && BrickVal_IsVisible(ABrickVal);
}

// Gives an empty text for a paragraph that does not qualify, so a caller can append the result
// without testing it. Title, description and category are escaped for the XML around them.
QString TQxTopic::BrickVal_ToRSSItem(TXMLTag *ABrickVal)
{
    if (!BrickVal_IsRSSAble(ABrickVal))
        return QString();
    QString title = HTMLEscapeAttr(HTMLToText(QxSettings::Get(*this, ABrickVal, kRowPara_Title)));
    if (title.contains(u'%'))
        FParentSite->RemoveScriptFields(title);
    QString text = QxSettings::Get(*this, ABrickVal, kRowPara_Text);
    // List marks are turned into text before the tags are stripped, otherwise the list items would
    // run together: "<li>a</li><li>b</li>" becomes "- a<br>- b<br>".
    text.replace(QLatin1StringView("<li>"), QLatin1StringView("- "));
    text.replace(QLatin1StringView("</li>"), QLatin1StringView("<br>"));
    QString description = HTMLEscapeAttr(StripHTMLTags(text, true));
    if (description.contains(u'%'))
        FParentSite->RemoveScriptFields(description);
    // An anchor may hold "&" or "<", which must not break the feed's markup.
    const QString address = HTMLEscapeAttr(BrickVal_GetAbsoluteURL(ABrickVal, true));
    const QString category =
        HTMLEscapeAttr(QxSettings::ReadExisting(*FParentSite, FXMLData, kRowTopicTitle, QString()));
    // Link and guid carry the same address. Feed readers tell items apart by the guid, so a
    // paragraph whose address changes appears to them as a new item.
    return QLatin1StringView("<item>") + CRLF + QLatin1StringView("  <title>") + title +
           QLatin1StringView("</title>") + CRLF + QLatin1StringView("  <description>") +
           description + QLatin1StringView("</description>") + CRLF +
           QLatin1StringView("  <link>") + address + QLatin1StringView("</link>") + CRLF +
           QLatin1StringView("  <guid isPermaLink=\"true\">") + address +
           QLatin1StringView("</guid>") + CRLF + QLatin1StringView("  <category>") + category +
           QLatin1StringView("</category>") + CRLF + QLatin1StringView("</item>") + CRLF;
}

// Sitemap pictures

// Each of < > & " ' as its entity, in one pass so that no entity is escaped again.
static QString SitemapEscape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'<':
            out += QLatin1StringView("&lt;");
            break;
        case u'>':
            out += QLatin1StringView("&gt;");
            break;
        case u'&':
            out += QLatin1StringView("&amp;");
            break;
        case u'"':
            out += QLatin1StringView("&quot;");
            break;
        case u'\'':
            out += QLatin1StringView("&apos;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Lists the pictures of the topic's paragraphs, provided the site wants pictures for this type of
// topic. ASiteURL is put directly before "_media/img/", so it must end with a slash.
QString TQxTopic::GetSitemapImages(TQxGenerationState &gen, const QString &ASiteURL,
                                   const QString &ALang)
{
    const QString type = GetType();
    const bool wanted = (type == QLatin1String("catalogue") && FParentSite->SitemapImgCatalog()) ||
                        (type == QLatin1String("album") && FParentSite->SitemapImgAlbum()) ||
                        (type == QLatin1String("page") && FParentSite->SitemapImgPage());
    TQxMediaLib *media = MediaLib();
    if (!wanted || !media)
        return QString();
    // The site and its media library read their texts in the sitemap's language.
    const TQxLanguageScope language(gen, ALang.isEmpty() ? FParentSite->SiteISO639Code() : ALang);
    // The language scope above has to live until the end of the loop, because the picture titles
    // are read inside it.
    const int minSize = FParentSite->SitemapImgMinSize();
    QString result;
    for (TXMLTag *item : Item_GetAllItems()) {
        for (const TXMLTag *brickval : Item_ReadBrickVals(item)) {
            const TXMLTag *piclist = brickval->FindTag(QStringLiteral("picture.piclist"));
            // A paragraph may still hold a picture list while its picture element is not marked
            // used; such a list is passed over.
            if (!piclist || !BrickVal_GetFieldUsed(brickval, QStringLiteral("picture"), false))
                continue;
            const int count = int(piclist->FindTags(QStringLiteral("pic")).size());
            for (int i = 0; i < count; ++i) {
                const QString uid = BrickVal_GetPicUID(brickval, i);
                // The minimum itself is accepted: with a minimum of 400, a width of 399 is skipped
                // and 400 is listed.
                if (media->GetMediaImgMaxWidth(uid) < minSize)
                    continue;
                // The address names the stored file: the uid ("photo.jpg-2") may name none.
                result += QLatin1StringView("    <image:image>") + CRLF +
                          QLatin1StringView("      <image:loc>") + ASiteURL +
                          QLatin1StringView("_media/img/") + media->GetMediaImgMaxDir(uid) + u'/' +
                          media->GetMediaFileName(uid) + QLatin1StringView("</image:loc>") + CRLF;
                const QString alt = media->GetMediaAlt(uid);
                if (!alt.isEmpty())
                    result += QLatin1StringView("      <image:title>") + SitemapEscape(alt) +
                              QLatin1StringView("</image:title>") + CRLF;
                result += QLatin1StringView("    </image:image>") + CRLF;
            }
        }
    }
    return result;
}
