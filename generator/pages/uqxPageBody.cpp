// The body of a topic page and of a catalogue item's page.
#include "generator/pages/uqxPageBody.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxArticleNav.h"
#include "generator/pages/uqxPageAssembly.h"
#include "generator/pages/uqxPageBanner.h"
#include "generator/pages/uqxPageBars.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/pages/uqxPageTitles.h"
#include "generator/paragraphs/uqxCompactBrick.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxIcons.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

namespace {

// Besides opening rows, this text is searched for when neighbouring empty rows are merged at the
// end, so rows meant to be merged must be opened with exactly this string.
const QString kRowOpen = QStringLiteral("<div class=\"qxpara-row row-fluid\">");
// Written into the content column before it is known whether there is a side panel, and replaced
// afterwards by the real span class. An item page without a panel keeps it.
const QString kColumnClass = QStringLiteral("spanTopWidth");

// Shows the visitor three of the related products, others on each visit.
const QString kShuffleCode = QStringLiteral(
    "function shuffleSP(){for(var n=$(\".suggProd\"),o=n.parent();n.length;)o.append(n.splice("
    "Math.floor(Math.random()*n.length),1)[0]);$(\".suggProd\").each(function(x){$(this).css("
    "\"display\",3>x?\"\":\"none\")})}");

// The table of contents of a page of several paragraphs: the titled paragraphs of the content
// column that the page shows.
QString tableOfContents(TQxPageRun &run, TQxTopic &topic)
{
    QString toc = QStringLiteral("<div class=\"qx-para\" style=\"margin-top:4px\"><ul>");
    for (const TXMLTag *paragraph : std::as_const(run.BrickVals)) {
        // Markup in the title is removed first, and the remaining text is escaped again when it is
        // written.
        const QString title = HTMLToText(topic.BrickVal_GetTocTitle(paragraph, false));
        // Left out are paragraphs without a title, those of the side panel (position 2), tabs, and
        // hidden ones, whose links would have no visible target in the column.
        if (title.isEmpty() || TQxTopic::BrickVal_GetPos(paragraph) == 2 ||
            QxSettings::Get(run.Site, paragraph, QxElementRows::kRowFrame_IsTab) ||
            !topic.BrickVal_IsVisible(paragraph))
            continue;
        toc += QStringLiteral("<li><a href=\"#") +
               HTMLEscapeAttr(topic.BrickVal_GetAnchorName(paragraph, true)) +
               QStringLiteral("\">") + HTMLEscapeText(title, QString()) +
               QStringLiteral("</a></li>");
    }
    return toc + QStringLiteral("</ul></div>");
}

// The product uids related to puid in the site's relations ("puid=uid/uid/..." per line).
QStringList relatedUids(const TQxSite &site, const QString &puid)
{
    if (puid.isEmpty())
        return {};
    const QString relations = QxSettings::Get(site, TQxSite::kRowRelatedProductsRelations);
    // The first line whose key equals puid wins: with "A1=B2/C3", the puid A1 gives B2 and C3.
    // Lines without a key before the equals sign are passed over.
    for (const QString &line : relations.split(u'\n')) {
        // Splitting at the line feed leaves a carriage return at the end of lines stored with
        // both, which would otherwise stick to the last uid.
        const QString entry = line.endsWith(u'\r') ? line.chopped(1) : line;
        const qsizetype eq = entry.indexOf(u'=');
        if (eq > 0 && entry.left(eq) == puid)
            return entry.mid(eq + 1).split(u'/');
    }
    return {};
}

// The related products of a shop item; empty when none of them is found.
QString relatedProducts(TQxPageRun &run, TQxTopic &topic, TXMLTag *item)
{
    TQxGenerator &gen = run.Gen;
    TQxSite &site = run.Site;
    // From the last stored uid to the first; a uid that names no item is passed over.
    QList<TXMLTag *> products;
    const QStringList uids = relatedUids(site, topic.ShopItem_GetPUID(item));
    for (qsizetype i = uids.size() - 1; i >= 0; --i)
        if (TXMLTag *product = topic.ShopItem_FindByPUID(uids.at(i)))
            products.append(product);
    const qsizetype n = products.size();
    if (n == 0)
        return QString();

    // The column width follows the number shown at once, at most three, so that they fill the 12
    // columns: 3 times 4, 2 times 6 or 1 times 12.
    const QString column = n >= 3   ? QStringLiteral("span4")
                           : n == 2 ? QStringLiteral("span6")
                                    : QStringLiteral("span12");
    QList<qsizetype> order;
    for (qsizetype i = 0; i < n; ++i)
        order.append(i);
    // With more than three products the order is mixed here by swapping from the end, which varies
    // the three visible without script; the browser then mixes them again on each visit. Drawn
    // positions must lie within the list. Three or fewer keep their order and need no script.
    if (n > 3) {
        for (qsizetype j = n - 1; j >= 1; --j)
            std::swap(order[j], order[gen.RandomNumber(quint32(j))]);
        gen.FGP_DocCodeJs += kShuffleCode;
        gen.FGP_DocReadyJs += QStringLiteral("shuffleSP();");
    }

    QString tag = QxSettings::Get(site, TQxSite::kRowRelatedProductsTitleStyle);
    // The heading's tag is chosen from a list in the shop settings.
    static const QStringList headings = {
        QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"),
        QStringLiteral("h5"), QStringLiteral("h6"), QStringLiteral("p"),  QStringLiteral("div")};
    // The setting is written into the page as a tag name, so a value outside the list is replaced
    // by h2.
    if (!headings.contains(tag))
        tag = QStringLiteral("h2");
    QString block = kRowOpen + QStringLiteral("<div class=\"span12 qx-para");
    // The class attribute is still open here; both branches have to close it and the tag.
    if (gen.Design())
        block +=
            QStringLiteral(" lve-editable\" style=\"position:relative;\"><a class=\"lve-toolbar "
                           "lve-toolbar-btn\" style=\"height:20px;width:80px;max-width:80px;"
                           "z-index:2;position:absolute;top:10px;right:0;text-align:center;"
                           "\" href=\"javascript:;\" ") +
            HandlerOpen(gen, QLatin1StringView("click")) +
            QStringLiteral("appmsg('edit_RelProd');\">") +
            GetSVGIconAsText(QStringLiteral("pencil-outline"), true) + QStringLiteral("</a>");
    else
        block += QStringLiteral("\">");
    block +=
        u'<' + tag + u'>' +
        HTMLEscapeText(site._LC(QStringLiteral("Related products paragraph title")), QString()) +
        QStringLiteral("</") + tag + QStringLiteral("></div></div>") + kRowOpen;

    const bool smallImage = QxSettings::Get(site, TQxSite::kRowRelatedProductsSmallImage);
    for (qsizetype k = 0; k < n; ++k) {
        TXMLTag *product = products.at(order.at(k));
        TQxTopic *owner = TQxTopic::Item_GetParentTopic(&site, product);
        // Products from the fourth on start hidden; shuffleSP later decides anew which three are
        // visible.
        block += QStringLiteral("<div class=\"suggProd ") + column + u'"' +
                 (k >= 3 ? QStringLiteral(" style=\"display:none\"") : QString()) + u'>';
        // A product may belong to another topic, so its own topic renders it, while the compact
        // layout comes from the topic of this page. A product without a topic leaves an empty
        // column.
        if (owner)
            block += GenerateCompactBrick(gen, *owner, owner->Item_GetFirstBrickVal(product),
                                          product, 0, topic.CompactLayout(), true, !smallImage);
        block += QStringLiteral("</div>");
    }
    return block + QStringLiteral("</div>");
}

// The design footer toolbar; its "Add a panel" button stands on the side of the panel.
QString designFooterToolbar(const TQxGenerator &gen, bool page, bool panelRight)
{
    // The panel button is placed last when the panel is on the right and first when it is on the
    // left; other topics than pages also get the PDF button in the middle.
    const QString paragraph = DesignToolbarButton(gen, "new_para", "plus", _("Add a paragraph"));
    const QString panel = DesignToolbarButton(gen, "new_panel", "plus", _("Add a panel"));
    if (page)
        return QStringLiteral("<div class=\"span12 container-fluid\"><div "
                              "class=\"lve-footer-toolbar\">") +
               (panelRight ? paragraph + panel : panel + paragraph) +
               QStringLiteral("</div></div>");
    const QString print = PageSaveAsPdfButton(gen, QStringLiteral("print_pdf"));
    return QStringLiteral("<div class=\"span12 container-fluid\" style=\"margin-left:0\"><div "
                          "class=\"lve-footer-toolbar\">") +
           (panelRight ? paragraph + print + panel : panel + print + paragraph) +
           QStringLiteral("</div></div>");
}

} // namespace

// Fills rows of 12 columns and keeps the running width in run.nRowWidth. The caller must have
// opened a row and set the width to 0, and must pass the paragraphs in display order.
QString PlaceBrickInRow(TQxPageRun &run, const TXMLTag *paragraph, const QString &html)
{
    const int offset = QxSettings::Get(run.Site, paragraph, QxElementRows::kRowFrame_Offset);
    const int width = QxSettings::Get(run.Site, paragraph, QxElementRows::kRowFrame_Width);
    run.nRowWidth += offset + width;
    QString result;
    // Exactly 12 still fits. Widths 8, 4 and 6 add up to 8, 12 and 18, so the third closes the row
    // and starts a new one with width 6.
    if (run.nRowWidth > 12) {
        result = QStringLiteral("</div>") + kRowOpen;
        run.nRowWidth = offset + width;
    }
    // The span goes into the first class attribute of the paragraph's markup: width 6 with offset
    // 2 turns class="x" into class="span6 offset2 x".
    return result +
           ReplaceFirst(
               html, QStringLiteral("class=\""),
               QStringLiteral("class=\"span") + QString::number(width) +
                   (offset > 0 ? QStringLiteral(" offset") + QString::number(offset) : QString()) +
                   u' ');
}

// Renders the paragraphs, lays them out in rows and a side panel, and joins these with the column
// head and the bars into run.sBody. The run must have a topic, which is used without a null test.
// The results of an earlier item are overwritten, while the advertisements, the item index and the
// counts are taken from the run as the caller left them.
void GeneratePageContent(TQxPageRun &run, TXMLTag *item)
{
    TQxGenerator &gen = run.Gen;
    TQxTopic &topic = *run.topic.Topic();
    // A page topic of several items is laid out as a page, item by item.
    run.sTopicType = topic.GetType();
    const bool page = run.sTopicType == QLatin1String("page");
    run.bTOC = QxSettings::Get(topic, TQxTopic::kRowUseTOC);
    run.BrickVals = topic.Item_GetBrickVals(item, -1);
    run.nBrickCount = int(run.BrickVals.size());
    run.BrickHtml = QStringList(run.nBrickCount, QString());
    run.sTOC.clear();

    if (page) {
        // A table of contents is made only for a page with at least two paragraphs.
        run.bTOC = run.bTOC && run.nBrickCount > 1;
        if (run.bTOC)
            run.sTOC = tableOfContents(run, topic);
    } else {
        run.bTOC = false;
    }
    // The banner is put in front of the table of contents, so run.sTOC can hold text even when
    // run.bTOC is false.
    run.sTOC = GenerateAuthorDateBanner(gen, topic, false) + run.sTOC;

    run.sBody = QStringLiteral("<div id=\"top-content\" class=\"") + kColumnClass + u'"' +
                PageBackgroundReset(run, false) + u'>' + GenerateTopicAlerts(run) +
                GetTopicMultipageNavigationBar(gen, topic, true);
    // The title and the top advertisement are dropped only when the topic has neither frame nor
    // navigation; one of the two is enough to keep them.
    if (!(topic.NoFrame() && topic.NoNavStruct())) {
        if (!FullWidthTitles(gen))
            run.sBody += GenerateTopicH1(gen, topic);
        if (page)
            run.sBody += run.sAdTop;
    }

    // All paragraphs are rendered in order before any is placed, so the layout below works on
    // finished markup.
    for (int i = 0; i < run.nBrickCount; ++i) {
        TXMLTag *paragraph = run.BrickVals.at(i);
        if (page)
            run.BrickHtml[i] = GenerateBrick(gen, topic, paragraph, true, false, false);
        else
            run.BrickHtml[i] =
                GenerateBrick(gen, topic, paragraph,
                              QxSettings::Get(paragraph, QxElementRows::kRowPicture_OnClick) ==
                                  QLatin1String("zoom"),
                              false, i == 0);
    }

    run.sRows = kRowOpen;
    run.sSidebar.clear();
    run.nRowWidth = 0;
    for (int i = 0; i < run.nBrickCount; ++i) {
        const TXMLTag *paragraph = run.BrickVals.at(i);
        // Panel paragraphs are collected apart and do not count towards the row width.
        if (TQxTopic::BrickVal_GetPos(paragraph) == 2)
            run.sSidebar += run.BrickHtml.at(i);
        else
            run.sRows += PlaceBrickInRow(run, paragraph, run.BrickHtml.at(i));
    }
    // The item advertisement depends on the length of the topic's title: "Shop" with 4 characters
    // shows it, "Books" with 5 does not. The choice is therefore the same for all items of a
    // topic.
    if (page)
        run.sRows += run.sAdBottom + QStringLiteral("</div>");
    else
        run.sRows += (topic.TopicTitle().size() % 2 == 0 ? run.sAdItem : QString()) +
                     QStringLiteral("</div>");
    run.sRows += GenerateCommentBar(run, item) + GenerateShareBar(run, item);

    TQxTheme *theme = run.Site.FNewTheme.get();
    const bool panelRight = !theme || theme->GetSidebarRight();
    const int w = theme ? theme->GetSidebarWidth() : 3;
    // Has to be noted before the panel gets its wrapper below, after which the text is no longer
    // empty.
    const bool panel = !run.sSidebar.isEmpty();
    if (panel) {
        run.nRowWidth = w;
        // Column and panel share the 12 columns: a panel of 3 leaves span9 for the content. Only
        // the first occurrence is replaced, which is the one in the column's own class.
        run.sBody =
            ReplaceFirst(run.sBody, kColumnClass, QStringLiteral("span") + QString::number(12 - w));
        run.sSidebar = QStringLiteral("<div id=\"top-sb\" class=\"span") + QString::number(w) +
                       QStringLiteral("\">") + run.sSidebar + QStringLiteral("</div>");
    } else if (page) {
        run.sBody = ReplaceFirst(run.sBody, kColumnClass, QStringLiteral("span12"));
    }
    // The last closing tag here ends the content column opened at the start of run.sBody.
    const QString columnRest = run.sTOC + run.sRows +
                               GetTopicMultipageNavigationBar(gen, topic, false) +
                               QStringLiteral("</div>");
    if (panelRight) {
        run.sBody += columnRest + run.sSidebar;
    } else {
        if (panel) {
            // A left panel must stand before the column in the markup, so it is inserted in front
            // of the column's opening tag.
            const qsizetype at = run.sBody.indexOf(QStringLiteral("<div id=\"top-content\""));
            run.sBody.insert(at < 0 ? 0 : at, run.sSidebar);
        }
        run.sBody += columnRest;
    }

    if (!page) {
        const QString related = relatedProducts(run, topic, item);
        if (!related.isEmpty()) {
            // Beside a panel the related products follow both columns at full width. Without one,
            // the body ends with the column's closing tag, and they are inserted before it to stay
            // inside the column.
            if (panel) {
                run.sBody += related;
            } else {
                const qsizetype at = run.sBody.lastIndexOf(QStringLiteral("</div>"));
                run.sBody.insert(at < 0 ? run.sBody.size() : at, related);
            }
        }
    }

    if (gen.Design())
        run.sBody += designFooterToolbar(gen, page, panelRight);
    else {
        const QString emptyRow = kRowOpen + QStringLiteral("</div>");
        const QString twoEmptyRows = emptyRow + emptyRow;
        // A pass can leave new neighbours, as three empty rows become two, so it repeats until no
        // pair is left. Each replacement shortens the text, so the loop ends, and a single empty
        // row remains.
        while (run.sBody.contains(twoEmptyRows))
            run.sBody.replace(twoEmptyRows, emptyRow);
    }

    // The pagination comes last, after the merging of rows, and stands outside the content column.
    if (!page && !topic.NoItemNavbar())
        run.sBody += QStringLiteral("<br>") + GeneratePagination(run, run.nItemIndex, false);
}
