// The pages of an album: the page of one picture with its navigation, and the index of all
// pictures as a gallery that opens them in the picture viewer.
#include "generator/pages/uqxAlbumPages.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxArticleNav.h"
#include "generator/pages/uqxIndexPages.h"
#include "generator/pages/uqxPageAssembly.h"
#include "generator/pages/uqxPageBanner.h"
#include "generator/pages/uqxPageBars.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/paragraphs/uqxParaPicture.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxIcons.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace {

// The viewer is PhotoSwipe in every album mode named after it.
bool viewerOn(const TQxTopic &topic)
{
    return topic.AlbumMode().startsWith(QLatin1String("photoswipe"));
}

// A site message as a title attribute: line breaks as "<br>" and quotes and backslashes escaped
// as the album buttons' titles have always been written, then made safe for the attribute.
QString messageTitle(const TQxSite &site, const char *message)
{
    return HTMLEscapeAttr(EscapeJSString(site._LC(QLatin1String(message)), QStringLiteral("<br>")));
}

// The text as the inside of a single-quoted script string literal.
QString insideSingleQuotes(const QString &text)
{
    const QString literal = ScriptStringLiteral(text);
    return literal.mid(1, literal.size() - 2);
}

QString indexPageAddress(TQxPageRun &run, int number)
{
    return run.Site.GetPageFN(run.Gen.Mode(), run.Gen.Lang(), run.topic, nullptr, number);
}

QString itemPageAddress(TQxPageRun &run, TXMLTag *item)
{
    return run.Site.GetPageFN(run.Gen.Mode(), run.Gen.Lang(), run.topic, item);
}

// The opening of the content column of both album pages; the album pages place their title
// themselves.
QString albumColumnHead(TQxPageRun &run, TQxTopic &topic, const char *classes)
{
    return QStringLiteral("<div id=\"top-content\" class=\"") + QLatin1String(classes) + u'"' +
           PageBackgroundReset(run, false) + u'>' + GenerateTopicAlerts(run) +
           GetTopicMultipageNavigationBar(run.Gen, topic, true);
}

// The lazy-loading placeholder of a picture; the viewer's thumbnails need the picture's own
// address in its place.
const QString kLazyPlaceholder =
    QStringLiteral(" src=\"data:image/png;base64,R0lGODlhAQABAAD/ACwAAAAAAQABAAACADs=\"");

// The gallery's picture width by the theme's thumbnail size, and the size folder the media
// library takes the gallery's pictures from at that width.
struct TGalleryWidth
{
    int Width;
    QString ThumbFolder;
};

TGalleryWidth galleryWidth(const TQxSite &site)
{
    const QString size = QxSettings::Get(site, TQxSite::kRowGalleryThumbnailSize);
    if (size == QLatin1String("large"))
        return {300, QStringLiteral("/small/")};
    if (size == QLatin1String("medium"))
        return {160, QStringLiteral("/thumb/")};
    return {75, QStringLiteral("/sq_icon/")};
}

// The caption of a picture in the viewer: the paragraph's plain title in bold above its plain
// text, each escaped, since the viewer shows the caption as markup.
QString viewerCaption(TQxPageRun &run, TQxTopic &topic, const TXMLTag *paragraph)
{
    if (topic.HideImageTextTitle() || !paragraph)
        return QString();
    const QString t =
        HTMLToText(QxSettings::Get(run.Site, paragraph, QxElementRows::kRowPara_Title)).trimmed();
    const QString d =
        HTMLToText(QxSettings::Get(run.Site, paragraph, QxElementRows::kRowPara_Text)).trimmed();
    const QString bold =
        QStringLiteral("<b>") + HTMLEscapeText(t, QStringLiteral("<br>")) + QStringLiteral("</b>");
    const QString text = HTMLEscapeText(d, QStringLiteral("<br>"));
    QString caption;
    if (!t.isEmpty() && !d.isEmpty())
        caption = bold + QStringLiteral("<br>") + text;
    else if (!t.isEmpty())
        caption = bold;
    else if (!d.isEmpty())
        caption = text;
    else
        return QString();
    return QStringLiteral(",title:") + EncodeJSONString(caption);
}

// One picture of the viewer's item list: the large picture with its size, the gallery's
// thumbnail shown while it loads, the item page and the caption. pic loses its lazy-loading
// placeholder, so that the thumbnail's own address is its first source.
QString viewerItem(TQxPageRun &run, TQxTopic &topic, TXMLTag *paragraph, QString &pic,
                   const QString &address, const TGalleryWidth &gallery)
{
    pic.remove(kLazyPlaceholder);
    const QString srcOpen = QStringLiteral("src=\"");
    const qsizetype from = pic.indexOf(srcOpen);
    QString thumb;
    if (from >= 0) {
        const qsizetype start = from + srcOpen.size();
        const qsizetype end = pic.indexOf(u'"', start);
        thumb = DecodeHTMLEntities(pic.mid(start, end < 0 ? -1 : end - start));
    }

    const QString uid = topic.BrickVal_GetPicUID(paragraph, 0);
    const QString big =
        topic.MediaLib() ? topic.MediaLib()->GetMediaFullPath(uid, 1600, false, false) : QString();
    QSize size(0, 0);
    if (!big.isEmpty()) {
        try {
            size = GetPictureDimensions(big);
        } catch (const std::exception &) {
        }
    }
    QString large = thumb;
    if (!big.isEmpty())
        large =
            ReplaceFirst(large, gallery.ThumbFolder, u'/' + QFileInfo(big).dir().dirName() + u'/');

    return QStringLiteral("{src:") + EncodeJSONString(large) + QStringLiteral(",w:") +
           QString::number(qMax(0, size.width())) + QStringLiteral(",h:") +
           QString::number(qMax(0, size.height())) + QStringLiteral(",msrc:") +
           EncodeJSONString(thumb) + QStringLiteral(",href:") + EncodeJSONString(address) +
           viewerCaption(run, topic, paragraph) + u'}';
}

// The viewer's dialog, which the viewer script fills with the picture shown.
QString viewerDialog(const TQxSite &site)
{
    return QStringLiteral(
               "<div class=pswp tabindex=-1 role=dialog aria-hidden=true><div class=pswp__bg>"
               "</div><div class=pswp__scroll-wrap><div class=pswp__container><div "
               "class=pswp__item></div><div class=pswp__item></div><div class=pswp__item></div>"
               "</div><div class=\"pswp__ui pswp__ui--hidden\"><div class=pswp__top-bar><div "
               "class=pswp__counter></div><button class=\"pswp__button pswp__button--close\" "
               "title=\"") +
           messageTitle(site, "Album: close icon title") +
           QStringLiteral("\"></button> <button class=\"pswp__button pswp__button--fs\" title=\"") +
           messageTitle(site, "Album: fullscreen mode icon title") +
           QStringLiteral(
               "\"></button> <button class=\"pswp__button pswp__button--zoom\" title=\"") +
           messageTitle(site, "Album: zoom icon title") +
           QStringLiteral(
               "\"></button><div class=pswp__preloader><div class=pswp__preloader__icn><div "
               "class=pswp__preloader__cut><div class=pswp__preloader__donut></div></div></div>"
               "</div></div><div class=\"pswp__share-modal pswp__share-modal--hidden "
               "pswp__single-tap\"><div class=pswp__share-tooltip></div></div><button "
               "class=\"pswp__button pswp__button--arrow--left\" title=\"") +
           messageTitle(site, "Album: previous picture icon title") +
           QStringLiteral(
               "\"></button> <button class=\"pswp__button pswp__button--arrow--right\" title=\"") +
           messageTitle(site, "Album: next picture icon title") +
           QStringLiteral("\"></button><div class=pswp__caption><div "
                          "class=pswp__caption__center></div></div></div></div></div>");
}

// The listeners that give the viewer the picture size that suits the screen: each picture
// remembers its first source, size and size stops (the variants of 1600, 1024, 768 and 480
// pixels it has, keeping its aspect ratio), and shows the smallest stop at least as wide as the
// viewport in device pixels; the shown picture is reloaded when a resize crosses a stop. With
// WebP the browsers that show it get the WebP twins, and closing the viewer reloads the page.
QString viewerResizeScript(bool webP)
{
    QString script = QStringLiteral("var realViewportWidth,firstResize=!0,imageSrcWillChange;");
    if (webP)
        script += QStringLiteral("if(canUseWebP()){t.listen(\"close\",function(){t.close();"
                                 "document.location=document.location.href.split(\"#\")[0];"
                                 "return;});}");
    script += QStringLiteral(
        "function psStops(w,h){var r=[],l=w>=h,m=l?w:h,f=[[1600,\"/xlarge/\"],[1024,"
        "\"/large/\"],[768,\"/medium/\"],[480,\"/small/\"]];for(var k=0;k<f.length;k++){"
        "if(m>=f[k][0]){var q=l&&k==0?1:f[k][0]/m;r.push({w:Math.round(w*q),h:Math.round(h*q),"
        "d:f[k][1]});}}return r;}"
        "function psStop(e){var s=null;for(var k=0;k<e.qxStops.length;k++){"
        "if(e.qxStops[k].w>=realViewportWidth)s=e.qxStops[k];}return s;}"
        "t.listen(\"beforeResize\",function(){realViewportWidth=t.viewportSize.x*"
        "(window.devicePixelRatio||1);var c=t.currItem;if(!firstResize&&c&&c.qxStops&&"
        "psStop(c)!==c.qxStop)imageSrcWillChange=!0;if(imageSrcWillChange&&!firstResize)"
        "t.invalidateCurrItems();firstResize=!1;imageSrcWillChange=!1;});"
        "t.listen(\"gettingData\",function(i,e){if(!e.qxStops){e.qxSrc=");
    script += webP ? QStringLiteral("canUseWebP()?e.src.replace(\".jpg\",\".webp\"):e.src")
                   : QStringLiteral("e.src");
    script += QStringLiteral(
        ";e.qxW=e.w;e.qxH=e.h;e.qxStops=psStops(e.w,e.h);}var s=psStop(e);e.qxStop=s;"
        "if(s){e.src=e.qxSrc.replace(/\\/(xlarge|large|medium)\\//,s.d);e.w=s.w;e.h=s.h;}"
        "else{e.src=e.qxSrc;e.w=e.qxW;e.h=e.qxH;}});");
    return script;
}

// The viewer's functions: initPS keeps the item list (and, unless a click on a gallery picture
// goes to its item page, opens the viewer on such a click), openPS opens the viewer at a picture;
// an index page asked for with "pid" opens the viewer at that picture.
QString viewerCode(const TQxSite &site, const QString &albumMode, const QString &items, bool webP)
{
    const QString autoplay =
        QStringLiteral("if ($('.pswp__button--autoplay').length === 0)$('<button "
                       "class=\"pswp__button pswp__button--autoplay\" title=\"") +
        insideSingleQuotes(messageTitle(site, "Album: autoplay icon title")) +
        QStringLiteral("\"></button>').insertAfter('.pswp__button--zoom');");
    const QString urlParam = QStringLiteral(
        "$.urlParam = function(name){var results=new RegExp('[\\?&amp;]' + name + "
        "'=([^&amp;#]*)').exec(window.location.href);return results?results[1]||0:-1;};");
    const QString pid =
        QStringLiteral("var i=$.urlParam('pid');if(i>=0) {document.addEventListener("
                       "'DOMContentLoaded', function(){openPS(i-1);}, false);}");
    QString code = QStringLiteral("function initPS(){psItems=") + items + u';';
    if (albumMode != QLatin1String("photoswipe_direct"))
        code += QStringLiteral("$(\".gallery-idx a img\").each(function(e){$(this).closest(\"a\")"
                               ".click(function(t){t.preventDefault();openPS($(this).data("
                               "\"pswpidx\"));})})");
    code += QStringLiteral("}function openPS(e){var t=new PhotoSwipe(document.querySelectorAll("
                           "\".pswp\")[0],PhotoSwipeUI_Default,psItems,{index:e});") +
            viewerResizeScript(webP) + QStringLiteral("t.init();") + autoplay + u'}' + urlParam +
            pid;
    return code;
}

// The design page's buttons below the gallery: add pictures (at the place below the button)
// and arrange them.
QString galleryToolbar(TQxPageRun &run, TQxTopic &topic)
{
    const QString handle = HTMLEscapeAttr(run.Site.ElementHandle(topic.FXMLData));
    return SealHandlers(
        run.Gen,
        QStringLiteral(
            "<div class=\"lve-footer-toolbar\"><div class=\"lve-div-btn\" onclick=\""
            "evt=window.event;elt=document.elementFromPoint(evt.clientX, evt.clientY);"
            "eposy=evt.clientY+$(evt.target).height()-(evt.pageY-$(evt.target).offset().top)"
            "+8;s=($(evt.target).offset().left)+','+eposy;appmsg('items_add:") +
            handle + QStringLiteral(".' + s);\">") +
            GetSVGIconAsText(QStringLiteral("image-outline"), true) + QStringLiteral("<br/>") +
            HTMLEscapeText(_("Add pictures"), QString()) +
            QStringLiteral("</div><div class=\"lve-div-btn\" onclick=\"appmsg('items_sort_start:") +
            handle + QStringLiteral("');\">") +
            GetSVGIconAsText(QStringLiteral("shuffle-variant"), true) + QStringLiteral("<br/>") +
            HTMLEscapeText(_("Arrange pictures"), QString()) + QStringLiteral("</div></div>"));
}

} // namespace

void GenerateAlbumItemPage(TQxPageRun &run)
{
    LogPageStep("GenerateAlbumItemPage");
    TQxTopic *topic = run.topic.Topic();
    if (!topic)
        return;
    TQxGenerator &gen = run.Gen;
    const bool design = gen.Design();
    const QString head = albumColumnHead(run, *topic, "span12 gallery-pic ta-center");

    QString html = GenerateBrick(gen, *topic, run.ACurTag, false, false, false);
    html = ReplaceFirst(html, QStringLiteral("\"pobj "), QStringLiteral("\"pobj posrel "));

    QString previous;
    QString next;
    const QString bar = GenerateAlbumNavBar(
        run, run.nItemIndex, topic->BrickVal_GetPicUID(run.ACurTag, 0), &previous, &next);
    const QString arrows =
        QStringLiteral("<a class=\"hidden-phone album_nav_btn album_nav_btn_shd\" title=\"") +
        messageTitle(run.Site, "Album: previous picture icon title") +
        QStringLiteral("\" style=\"position:absolute;left:0;top:150px\" href=\"") +
        HTMLEscapeAttr(previous) +
        QStringLiteral("\" rel=\"prev\"><i class=\"fa fa-chevron-left fa-3x\"></i></a><a "
                       "class=\"hidden-phone album_nav_btn album_nav_btn_shd\" title=\"") +
        messageTitle(run.Site, "Album: next picture icon title") +
        QStringLiteral("\" style=\"position:absolute;right:0;top:150px\" href=\"") +
        HTMLEscapeAttr(next) +
        QStringLiteral("\" rel=\"next\"><i class=\"fa fa-chevron-right fa-3x\"></i></a>");
    html = ReplaceFirst(html, QStringLiteral("<img "), bar + arrows + QStringLiteral("<img "));

    // The arrow keys turn the pages; on design pages only while no text is being edited.
    const QString whileNotEditing = design ? QStringLiteral("&&!activeEditor") : QString();
    gen.FGP_DocReadyJs += QStringLiteral("$(\"body\").keydown(function(e){if(e.keyCode==37") +
                          whileNotEditing + QStringLiteral(")document.location.href=") +
                          ScriptStringLiteral(previous) + QStringLiteral(";else if(e.keyCode==39") +
                          whileNotEditing + QStringLiteral(")document.location.href=") +
                          ScriptStringLiteral(next) + QStringLiteral(";});");

    // A click on the picture goes to the index, whose script opens the viewer at it.
    if (viewerOn(*topic) && !design) {
        const QString target = indexPageAddress(run, 1) + QStringLiteral("?gid=1&pid=") +
                               QString::number(run.nItemIndex + 1);
        html =
            ReplaceFirst(html, QStringLiteral("%%PSCODE%%"),
                         QStringLiteral("onclick=\"document.location.href='") +
                             HTMLEscapeAttr(insideSingleQuotes(target)) + QStringLiteral("';\""));
        html = ReplaceFirst(html, QStringLiteral("style=\"max-width:100%;"),
                            QStringLiteral("style=\"cursor:pointer;max-width:100%;"));
    }

    run.sBody = head + html + GenerateCommentBar(run, run.item) + GenerateShareBar(run, run.item) +
                (topic->TopicTitle().size() % 2 == 0 ? run.sAdItem : QString()) +
                GetTopicMultipageNavigationBar(gen, *topic, false) + QStringLiteral("</div>");
}

void GenerateAlbumIndexPage(TQxPageRun &run)
{
    LogPageStep("GenerateAlbumIndexPage");
    TQxTopic *topic = run.topic.Topic();
    if (!topic)
        return;
    TQxGenerator &gen = run.Gen;
    TQxSite &site = run.Site;
    const bool design = gen.Design();

    const QString description = PageDescriptionBlock(run, TQxDescriptionKind::AlbumIndex);
    const QString banner = GenerateAuthorDateBanner(gen, *topic, true);
    run.sBody = PageColumnHead(run, QStringLiteral("span12 gallery-idx ta-center"), false) +
                description + banner;

    const bool portfolio = topic->AlbumIndexPortfolioGrid();
    QString columns[4];
    run.sBody +=
        portfolio ? QStringLiteral("<div class=\"portfolio-row\">") : QStringLiteral("<ul>");
    const bool viewer = viewerOn(*topic);
    run.sPSItems = QStringLiteral("[");
    const TGalleryWidth gallery = galleryWidth(site);

    // Every index page shows every picture; the page number only names the file.
    int pos = 0;
    for (TXMLTag *item : std::as_const(run.EnabledItems)) {
        run.ACurTag = topic->Item_GetFirstBrickVal(item);
        TXMLTag *paragraph = run.ACurTag;
        const QString address = itemPageAddress(run, item);

        QString link = QStringLiteral("<a");
        if (viewer)
            link += QStringLiteral(" data-pswpidx=\"") + QString::number(pos) + u'"';
        if (design)
            link +=
                QStringLiteral(" id=\"pict-") +
                HTMLEscapeAttr(paragraph ? paragraph->GetAttr(QStringLiteral("uid")) : QString()) +
                u'"';
        link += QStringLiteral(" href=\"") + HTMLEscapeAttr(address) + QStringLiteral("\">");

        QString pic = BrickVal_GetPicHtml(gen, *topic, paragraph, 0, gallery.Width,
                                          QStringLiteral("none"), QString(), false, false);
        // Portfolio columns size their pictures; the list crops them square.
        pic = ReplaceFirst(pic, QStringLiteral("max-width:100%;width:300px"),
                           portfolio ? QStringLiteral("max-width:100%")
                                     : QStringLiteral("max-width:100%;width:300px;height:300px;"
                                                      "object-fit:cover"));
        // The viewer item takes the lazy-loading placeholder out of the picture.
        if (viewer && (portfolio || !design)) {
            if (pos > 0)
                run.sPSItems += u',';
            run.sPSItems += viewerItem(run, *topic, paragraph, pic, address, gallery);
        }

        QString entry = link + pic + QStringLiteral("</a>");
        // The toolbar's buttons are links: they stand beside the picture's link, never in it.
        if (design)
            entry = QStringLiteral("<div class=\"lve-editable\" style=\"display:inline-block\">") +
                    entry +
                    GetDesignToolbar(gen, QStringLiteral("topic-idx"),
                                     paragraph ? topic->BrickVal_GetUId(paragraph) : QString(),
                                     nullptr) +
                    QStringLiteral("</div>");

        if (portfolio)
            columns[pos % 4] += entry;
        else
            run.sBody += QStringLiteral("<li") +
                         (design ? QStringLiteral(" data-pitem=\"") +
                                       HTMLEscapeAttr(site.ElementHandle(item)) + u'"'
                                 : QString()) +
                         u'>' + entry + QStringLiteral("</li>");
        ++pos;
    }

    if (portfolio) {
        const QString columnOpen =
            QStringLiteral("<div class=\"portfolio-col") +
            (topic->AlbumIndexPortfolioMaxCols() == QLatin1String("2") ? QStringLiteral(" pf-col2")
                                                                       : QString()) +
            QStringLiteral("\">");
        for (const QString &column : columns)
            run.sBody += columnOpen + column + QStringLiteral("</div>");
    }
    run.sPSItems += u']';
    run.sBody += portfolio ? QStringLiteral("</div>") : QStringLiteral("</ul>");

    run.sBody += (design ? galleryToolbar(run, *topic) : QString()) +
                 GetTopicMultipageNavigationBar(gen, *topic, false) + QStringLiteral("</div>");

    if (viewer && !design) {
        run.sBody += viewerDialog(site);
        gen.FGP_DocCodeJs += viewerCode(site, topic->AlbumMode(), run.sPSItems, gen.UseWebP());
        gen.FGP_DocReadyJs += QStringLiteral("initPS();");
    }
}
