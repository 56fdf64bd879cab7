/*
 * Builds the thumbnail of a catalogue item and its price or cart block, and looks up stock
 * statuses. GenerateCompactBrick joins link, picture, title and summary according to the layout
 * number and asks GenerateCartForm for the price part. For a cart, GenerateCartForm returns only
 * an empty element and adds the calls that fill it to the generator's FGP_DocReadyJs, so the
 * markup and that code must reach the same page. The TQxTopic members open a generation scope on
 * the parent site and pass everything on to the free functions; the stock lookups stand apart and
 * share one constant table.
 */
#include "generator/paragraphs/uqxCompactBrick.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsIni.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/paragraphs/uqxParaPicture.h"
#include "generator/uqxGenerator.h"
#include "locale/sNKLocale.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QLocale>

#include <cmath>

// The caller appends the picture size directly, so an address set in the ini file must end with a
// slash, as the default does.
QString PlaceholdServiceAddress()
{
    return IniReadString(ProgramServices().MakerFileName(QStringLiteral("quorel13.ini")),
                         QStringLiteral("General"), QStringLiteral("PlaceholdService"),
                         QStringLiteral("https://placehold.co/"), 200);
}

// Stock status

namespace {
// One row of the table below, made of string literals, so pointers to it stay valid for the whole
// run.
struct StockStatus
{
    const char *name;
    const char *id;
    // The untranslated text, which is also what _LC gets for the lookup of the translation.
    const char *label;
};
} // namespace

// The search returns the first match, so the names must stay unique.
static const StockStatus StockStatuses[] = {
    {"instock", "STS_OK", "Stock status: In stock"},
    {"limited", "STS_LTD", "Stock status: Limited quantity"},
    {"7days", "STS_OUT_1", "Stock status: 7 days"},
    {"7to15days", "STS_OUT_2", "Stock status: 7 to 15 days"},
    {"15daysmore", "STS_OUT_3", "Stock status: 15 days or more"},
    {"unknowndelay", "STS_OUT_4", "Stock status: Unknown delay"},
    {"outofstock", "STS_OUT_DEF", "Stock status: Out of stock"},
};

// The comparison is exact and respects case: "7days" is found, "7Days" is not. An unknown or empty
// name gives null, which both callers turn into an empty string.
static const StockStatus *FindStockStatus(const QString &name)
{
    for (const StockStatus &status : StockStatuses) {
        if (name == QLatin1String(status.name))
            return &status;
    }
    return nullptr;
}

QString TQxSite::GetStockStatusIDFromInternalName(const QString &AName) const
{
    const StockStatus *status = FindStockStatus(AName);
    return status ? QLatin1String(status->id) : QString();
}

// The label goes through _LC at each call, so the table itself never holds a translated text.
QString TQxSite::GetStockStatusLabelFromInternalName(const QString &AName) const
{
    const StockStatus *status = FindStockStatus(AName);
    return status ? _LC(QLatin1String(status->label)) : QString();
}

// Price block

// Stored prices are written with "." while the user's system may read numbers with a comma.
static bool IsPriceNumber(const QString &price)
{
    // Group separators are refused, so with a comma for grouping "1,234" is no price instead of
    // being read as 1234.
    QLocale locale = GetUserLocale();
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    QString text = price.trimmed();
    // Where the decimal sign is a comma, "12.50" becomes "12,50" and is accepted. Only the first
    // point is exchanged, so "1.2.3" becomes "1,2.3" and still fails.
    const qsizetype point = text.indexOf(u'.');
    if (point >= 0)
        text.replace(point, 1, locale.decimalPoint());
    bool ok = false;
    const double value = locale.toDouble(text, &ok);
    // Texts such as "inf" and "nan" can convert successfully, so the value must be finite too. An
    // empty text fails on ok.
    return ok && std::isfinite(value);
}

static QString BoolText(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

// Gives the cart element, the price table or an empty string. The cart comes first, unless only
// the price is wanted; then the topic must also use prices. A brick without an item, or an item
// whose price is empty or no number, gives nothing.
QString GenerateCartForm(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal, bool bCompacted,
                         bool bColumn, bool bShowPriceOnly, bool bShowCartButton)
{
    Q_UNUSED(bColumn);
    TXMLTag *item = ABrickVal ? topic.Item_FromBrickVal(ABrickVal) : nullptr;
    if (!item)
        return QString();
    const TQxSite &site = gen.Site();
    const QString puid = topic.ShopItem_GetPUID(item);
    const QString ref = topic.ShopItem_GetRef(item, -1);
    const QString price = QxSettings::Get(item, QxElementRows::kRowProduct_Price);
    QString striked = QxSettings::Get(item, QxElementRows::kRowProduct_StrikedPrice);
    if (price.isEmpty() || !IsPriceNumber(price))
        return QString();

    if (topic.UseCart() && !bShowPriceOnly) {
        const bool orderable = !QxSettings::Get(item, QxElementRows::kRowProduct_OrderDisabled);
        // Both script calls below get this encoded id, while the element's attribute needs the
        // HTML escaping instead.
        const QString id = EncodeJSONString(puid);
        // For "p1", with the catalogue reference hidden, the item orderable, no cart button and
        // the compact form, this adds $("#p1").html(dosc("dp","p1",true,true,false,true));
        gen.FGP_DocReadyJs += QStringLiteral("$(") + EncodeJSONString(u'#' + puid) +
                              QStringLiteral(").html(dosc(\"dp\",") + id + u',' +
                              BoolText(!site.DisplayCatalogReference()) + u',' +
                              BoolText(orderable) + u',' + BoolText(bShowCartButton) + u',' +
                              BoolText(bCompacted) + QStringLiteral("));");
        // This call must stay behind the one above, which puts the content into the element.
        gen.FGP_DocReadyJs +=
            QStringLiteral("dosc(\"up\",") + id + u',' + BoolText(orderable) + QStringLiteral(");");
        // The id has to equal the one in the selector above; until the ready code runs the element
        // holds just an empty comment.
        return QStringLiteral("<div id=\"") + HTMLEscapeAttr(puid) +
               QStringLiteral("\"><!----></div>");
    }
    if (!topic.UsePrice())
        return QString();
    // A striked price that is no amount is shown as typed: as text, never as markup.
    if (!striked.isEmpty() && !IsPriceNumber(striked))
        striked = HTMLEscapeText(striked, QString());
    // The price was checked as a number above, and the striked price is by now empty, a number or
    // escaped text.
    return topic.GeneratePriceTable(price, striked, ref, puid, bShowPriceOnly);
}

// Thumbnail

QString GenerateCompactBrick(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal, TXMLTag *item,
                             int BrickIndex, int CompactLayout, bool bNoDesignToolbar,
                             bool bLargeThumb)
{
    // The position of the brick has no influence on the result.
    Q_UNUSED(BrickIndex);
    // The brick is required, but item may be null: the toolbar code and the search for the shop
    // element below test it themselves.
    if (!ABrickVal)
        return QString();
    TQxSite &site = gen.Site();
    const bool design = gen.Design();
    const bool designMarkup = IsDesignEditing(gen) && !bNoDesignToolbar;

    // Both strings are set or both stay empty, so they can be put around the picture and the title
    // without another test.
    QString linkOpen, linkClose;
    if (!site.ThumbOnlyCatalogs()) {
        linkOpen = QStringLiteral("<a href=\"") + HTMLEscapeAttr(gen.PageFN(&topic, item)) +
                   QStringLiteral("\">");
        linkClose = QStringLiteral("</a>");
    }

    QString picture;
    if (topic.BrickVal_GetFieldUsed(ABrickVal, QStringLiteral("picture"), false) &&
        topic.BrickVal_HasPic(ABrickVal)) {
        picture = BrickVal_GetPicHtml(gen, topic, ABrickVal, 0, bLargeThumb ? 768 : 160,
                                      QStringLiteral("none"), QStringLiteral("none"), false, true);
        if (bLargeThumb) {
            // A large thumbnail fills its cell: the ribbon keeps to the corner.
            const qsizetype from = picture.indexOf(QLatin1String("right:calc(50% - "));
            // The whole declaration is replaced: "right:calc(50% - 80px)" starts at 0, "px)" is
            // found at 19, and 19 + 3 - 0 covers all 22 characters. If either part is missing the
            // picture stays unchanged.
            const qsizetype to = from < 0 ? -1 : picture.indexOf(QLatin1String("px)"), from);
            if (to >= 0)
                picture.replace(from, to + 3 - from, QStringLiteral("top:-6px"));
        }
    } else {
        picture = QStringLiteral("<img src=\"") +
                  HTMLEscapeAttr(PlaceholdServiceAddress() + QStringLiteral("160x160")) +
                  QStringLiteral("\" alt=\"\">");
    }
    const bool cart = topic.UseCart() || topic.UsePrice();
    // The attribute brings its own leading space, so it can follow the class attribute directly.
    // Outside design mode or for other topic types it is empty.
    const QString id = design && topic.GetType() == QLatin1String("catalogue")
                           ? QStringLiteral(" id=\"prod-") +
                                 HTMLEscapeAttr(ABrickVal->GetAttr(QStringLiteral("uid"))) + u'"'
                           : QString();
    const QString linkedPicture = linkOpen + picture + linkClose;

    const auto title = [&] {
        // The tags are removed here, but the remaining text is not escaped; each use does that
        // when writing it.
        return StripHTMLTags(topic.BrickVal_GetTocTitle(ABrickVal, false).trimmed(), false);
    };
    const auto summary = [&](bool placeholderEmpty, bool wrap) {
        // The editable summary names its shop element, which is made for it.
        TXMLTag *shopinfo = item ? item->FindTag(QStringLiteral("shopinfo"), true) : nullptr;
        QString text = QxSettings::Get(site, item, QxElementRows::kRowItem_Summary);
        if (placeholderEmpty && IsPlaceholderText(text))
            text.clear();
        // Testing for "<p>" and "<p " separately keeps a tag such as "<pre>" from being taken for
        // a paragraph.
        if (wrap && !text.startsWith(QLatin1String("<p>")) &&
            !text.startsWith(QLatin1String("<p ")))
            text = QStringLiteral("<p>") + text + QStringLiteral("</p>");
        if (designMarkup) {
            // The random id ties the editable element to its toolbar, so both must get the same
            // one. This branch returns before HtmlToPageHtml, leaving the text for the editor
            // unconverted.
            const QString rid = gen.RandomText(10);
            return QStringLiteral("<div class=\"lve-editable\"><div id=\"") + rid + u'"' +
                   MakeCEAttr(gen, shopinfo, QStringLiteral("summary")) + u'>' + text +
                   QStringLiteral("</div>") +
                   GetDesignToolbar(gen, QStringLiteral("general"), rid) + QStringLiteral("</div>");
        }
        HtmlToPageHtml(gen, text);
        return text;
    };

    // The price-only form is requested here, so this layout adds no cart code to the page.
    if (CompactLayout == 0) {
        return QStringLiteral("<div class=\"thumbnail\"") + id + u'>' + linkedPicture +
               (cart ? GenerateCartForm(gen, topic, ABrickVal, true, true, true, false)
                     : QString()) +
               QStringLiteral("</div>");
    }
    // These layouts build on each other: 8 shows the picture, 9 adds the title and 10 the summary.
    // None of them shows a price.
    if (CompactLayout >= 8 && CompactLayout <= 10) {
        const QString tag = CompactLayout == 8 ? QStringLiteral("div") : QStringLiteral("article");
        QString html = u'<' + tag + QStringLiteral(" class=\"thumbnail txt-center\"") + id + u'>' +
                       linkedPicture;
        if (CompactLayout >= 9)
            html += QStringLiteral("<div class=\"caption\"><h3>") + linkOpen +
                    HTMLEscapeAttr(title()) + linkClose + QStringLiteral("</h3></div>");
        if (CompactLayout == 10)
            html += summary(false, false);
        return html + QStringLiteral("</") + tag + u'>';
    }

    // Layouts 1 to 4; the layouts no catalogue offers show as layout 2.
    const QString T = title();
    // This text only decides further down whether a summary is shown; the words displayed come
    // from the item's own summary.
    const QString text =
        StripHTMLTags(QxSettings::Get(site, ABrickVal, QxElementRows::kRowPara_Text), false);
    // An article is used only when there is a title to head it. The closing tag at the end takes
    // the same variable.
    const QString tag = T.isEmpty() ? QStringLiteral("div") : QStringLiteral("article");
    QString html = u'<' + tag;
    if (designMarkup) {
        // The toolbar is tied to the first brick of the item, which need not be ABrickVal; without
        // an item it gets an empty id.
        TXMLTag *first = item ? topic.Item_GetFirstBrickVal(item) : nullptr;
        html += QStringLiteral(" class=\"lve-editable thumbnail\"") + id + u'>' +
                GetDesignToolbar(gen, QStringLiteral("topic-idx"),
                                 first ? topic.BrickVal_GetUId(first) : QString());
    } else {
        html += QStringLiteral(" class=\"thumbnail\"") + id + u'>';
    }
    // Layout 3 floats the picture to the left and 4 to the right. The test after the picture must
    // name the same layouts, or the wrapper would be left open or closed twice.
    if (CompactLayout == 3)
        html += QStringLiteral("<div class=\"float-l\" style=\"padding:8px\">");
    else if (CompactLayout == 4)
        html += QStringLiteral("<div class=\"float-r\" style=\"padding:8px\">");
    html += linkedPicture;
    if (CompactLayout == 3 || CompactLayout == 4)
        html += QStringLiteral("</div>");
    html += QStringLiteral("<div class=\"caption\">");
    if (!T.isEmpty())
        html += QStringLiteral("<h3>") + linkOpen + HTMLEscapeAttr(T) + linkClose +
                QStringLiteral("</h3>");
    // Layout 1 never shows a summary. In the others a placeholder summary is emptied and the text
    // is wrapped in a paragraph.
    if (CompactLayout != 1 && !text.trimmed().isEmpty())
        html += summary(true, true);
    // Price-only is off here, so with a cart this adds ready code to the page, unlike layout 0.
    if (cart)
        html += GenerateCartForm(gen, topic, ABrickVal, true, true, false, false);
    // The caption is closed first; the clearing element then makes the thumbnail enclose a floated
    // picture on design pages.
    return html + QStringLiteral("</div>") +
           (design ? QStringLiteral("<div style=\"clear:both\"></div>") : QString()) +
           QStringLiteral("</") + tag + u'>';
}

QString TQxTopic::GenerateCartForm(TXMLTag *ABrickVal, bool bCompacted, bool bColumn,
                                   bool bShowPriceOnly, bool bShowCartButton)
{
    // A topic that belongs to no site has nothing to open a scope on and gives an empty string.
    if (!FParentSite)
        return QString();
    TQxGenerationScope gen(*FParentSite);
    return ::GenerateCartForm(*gen, *this, ABrickVal, bCompacted, bColumn, bShowPriceOnly,
                              bShowCartButton);
}

QString TQxTopic::GenerateCompactBrick(TXMLTag *ABrickVal, TXMLTag *item, int BrickIndex,
                                       int CompactLayout, bool bNoDesignToolbar, bool bLargeThumb)
{
    if (!FParentSite)
        return QString();
    // The scope must outlive the call, since cart code is added to its generator while the markup
    // is built.
    TQxGenerationScope gen(*FParentSite);
    return ::GenerateCompactBrick(*gen, *this, ABrickVal, item, BrickIndex, CompactLayout,
                                  bNoDesignToolbar, bLargeThumb);
}
