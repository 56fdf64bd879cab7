// The go-to-top button, the top banner and the fixed header of the pages.
#include "generator/pages/uqxTopWidgets.h"

#include "SharedUni/sNKCSSValues.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "theme/uqxTheme.h"

// The header stays at the top while scrolling; design pages may keep it still, so that the
// author edits a page that does not move under the pointer.
static bool HeaderEffectActive(const TQxGenerator &gen)
{
    // An empty effect name means the site has no fixed header at all. AddTopBanner and
    // AddFixedHeader must ask this same question: the banner's close script calls moveContent(),
    // which exists on the page only when AddFixedHeader has written it.
    if (gen.Site().FixedHeaderEffect().isEmpty())
        return false;
    // The program setting is consulted for design pages only; when it is not stored, the default
    // false leaves the effect on.
    return !gen.Design() ||
           !ProgramServices().Settings().ReadBool(QStringLiteral("General"),
                                                  QStringLiteral("NoEffectsInDesign"), false);
}

// The button is not part of the page's HTML: a ready script prepends it to #site and then binds
// the scroll and click handlers, which must come after the insertion to find it.
void AddGoTopButton(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    if (!site.UseGoTopButton())
        return;
    // An icon "arrow-up" with size "fa-2x" gives class='fa fa-arrow-up fa-2x toTopLink'; an empty
    // size adds no extra space.
    const QString size = site.GoTopButtonSize();
    // The icon's opening tag, left open for what its place adds.
    const QString icon = QStringLiteral("<i class='") +
                         HTMLEscapeAttr(QStringLiteral("fa fa-") + site.GoTopButtonIcon() +
                                        (size.isEmpty() ? QString() : QLatin1Char(' ') + size)) +
                         QStringLiteral(" toTopLink'");
    // Both forms carry the class toTop, by which the script below fades the button and handles its
    // click, so the class must stay the same in each.
    QString button;
    if (gen.Design())
        button = QStringLiteral("<div id='totop-btn' class='toTop'>") +
                 GetDesignToolbar(gen, QStringLiteral("totopbtn")) + icon +
                 QStringLiteral("></i></div>");
    else
        // A button: it acts on the page and leads nowhere. Its title names it; the icon's glyph
        // is no name.
        button = QStringLiteral("<button type='button' class='toTop' title='") +
                 HTMLEscapeAttr(site._LC(QStringLiteral("Top of page label"))) +
                 QStringLiteral("'>") + icon + QStringLiteral(" aria-hidden='true'></i></button>");
    // The element reaches the script as one literal: the script writes exactly this markup.
    gen.FGP_DocReadyJs +=
        QStringLiteral("$(\"#site\").prepend(") + EncodeJSONString(button) +
        QStringLiteral(");var offset=") + QString::number(site.GoTopButtonStartPos()) +
        QStringLiteral(";var duration=500;"
                       "$(window).scroll(function(){if($(this).scrollTop()>offset){"
                       "$(\".toTop\").fadeIn(duration);}else{$(\".toTop\").fadeOut(duration);}});"
                       "$(\".toTop\").click(function(event){event.preventDefault();"
                       "$(\"html, body\").animate({scrollTop:0},duration);return(false);});");
}

// The theme's width of the page for the banner's content; empty when the theme sets none.
static QString BannerWidth(const TQxSite &site)
{
    if (!site.FNewTheme)
        return QString();
    QString width =
        site.FNewTheme->GetStyle(QStringLiteral("#page"), QStringLiteral("max-width"), QString());
    // An empty width has to leave here, before the unit is appended, or the check below would be
    // handed a bare "px".
    if (width.isEmpty())
        return QString();
    // A number without unit is read as pixels.
    if (!width.endsWith(QLatin1String("px")))
        width += QStringLiteral("px");
    // The value ends up in a style attribute, so it has to pass as a CSS length. A theme value of
    // "1200" arrives here as "1200px" and leaves as "max-width:1200px;"; an empty result adds no
    // declaration.
    width = CheckedCSSValue(width, TCSSValueKind::Length, QString(),
                            QStringLiteral("the top banner's width"));
    return width.isEmpty() ? QString() : QStringLiteral("max-width:") + width + u';';
}

// The banner's text as element content: the markup it holds shown as text, the page macros
// applied, its line breaks kept.
static QString BannerText(TQxGenerator &gen)
{
    QString text = gen.Site().TopBannerText();
    // The angle brackets are replaced before the macros and line breaks are handled; done later,
    // this would also turn the markup those steps add into visible text. Ampersands are left as
    // they are here.
    text.replace(u'<', QStringLiteral("&lt;"));
    text.replace(u'>', QStringLiteral("&gt;"));
    gen.Html2PPHtml(text);
    // Only CR LF pairs become breaks; a lone line feed stays ordinary white space in the page.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
}

void AddTopBanner(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    if (!site.UseTopBanner())
        return;
    const bool canClose = site.TopBannerCanClose();
    // The tab's storage remembers a closed banner under its cookie name.
    const QString key = EncodeJSONString(site.TopBannerCookieName());
    // Closing stores "1" under the key, which the ready script below compares before showing the
    // banner again. Removing the banner makes the header lower, so with a fixed header
    // moveContent() has to measure it anew; without one that function is not defined and the call
    // must be left out.
    if (canClose)
        gen.FGP_DocCodeJs +=
            QStringLiteral("\r\nfunction closeTopBanner(){sessionStorage.setItem(") + key +
            QStringLiteral(",\"1\");$(\"#topBanner\").remove();") +
            (HeaderEffectActive(gen) ? QStringLiteral("moveContent();") : QString()) + u'}';
    const QString style = HTMLEscapeAttr(site.TopBannerStyle());
    const QString textSize = HTMLEscapeAttr(
        CheckedCSSValue(site.TopBannerTextSize(), TCSSValueKind::Length, QStringLiteral("100%"),
                        QStringLiteral("the top banner's text size")));
    // The equal negative margins and paddings stretch the coloured band far beyond the column
    // while the text stays in place; the inner element then limits the content to the theme's
    // width. Only the fixed close markup goes through SealHandlers, not the author's text.
    const QString banner =
        QStringLiteral("<div id=\"topBanner\" class=\"alert ") + style +
        (site.TopBannerShadow() ? QStringLiteral(" shadow") : QString()) +
        QStringLiteral(" fill-available\" style=\"margin:0;border-radius:0;position:relative;"
                       "z-index:9998;padding-left:180% !important;padding-right:180% !important;"
                       "margin-left:-180% !important;margin-right:-180% !important;font-size:") +
        textSize + QStringLiteral(";border-style:solid;border-width:0 0 1px;\"><div class=\"") +
        style +
        QStringLiteral("\" style=\"display:flex;justify-content:center;align-items:center;") +
        HTMLEscapeAttr(BannerWidth(site)) +
        QStringLiteral("\"><div style=\"text-align:center;\">") + BannerText(gen) +
        QStringLiteral("</div>") +
        (canClose ? SealHandlers(
                        gen, QStringLiteral(
                                 "<div class=\"closetb\" onclick=\"closeTopBanner()\" "
                                 "style=\"font-size:16px\"><i class=\"fa fa-close\"></i></div>"))
                  : QString()) +
        QStringLiteral("</div></div>");
    // For a banner that can be closed the block follows an if; otherwise it stands alone and runs
    // on each page load.
    gen.FGP_DocReadyJs +=
        (canClose ? QStringLiteral("if(sessionStorage.getItem(") + key + QStringLiteral(")!=\"1\")")
                  : QString()) +
        QStringLiteral("{var html=") + EncodeJSONString(banner) +
        QStringLiteral(";$(\"header\").prepend(html);}");
}

void AddFixedHeader(TQxGenerator &gen)
{
    if (!HeaderEffectActive(gen))
        return;
    TQxSite &site = gen.Site();
    // Any other non-empty effect name gets the hiding behaviour. With a header 80 pixels high,
    // scrolling from 300 to 400 sets its top to -90px, and scrolling back to 350 sets it to 0.
    const bool zoomOut = site.FixedHeaderEffect() == QLatin1String("zoomout");
    const QString zoom = EncodeJSONString(site.FixedHeaderZoomOut());
    // A fixed header no longer takes up room in the page, so content and footer are shifted down
    // by its height. A relative shift does not lengthen the page, hence the footer's equal bottom
    // margin: for an 80 pixel header, both are 80px.
    gen.FGP_DocCodeJs += QStringLiteral(
        "function moveContent(){var hh=$(\"header\").outerHeight()+\"px\";"
        "$(\"#content\").css({\"position\":\"relative\",\"top\":hh});"
        "$(\"footer\").css({\"position\":\"relative\",\"top\":hh,\"margin-bottom\":hh});}");
    // This runs after the effect's own part in the same scroll handler and sees the position that
    // part leaves: an open mobile menu sets it to 0, which also removes the shadow.
    const QString shadow =
        QStringLiteral("if(currentScrollPos==0){$(\"header\").css({\"box-shadow\":\"none\"});") +
        (zoomOut ? QStringLiteral("$(\"header\").css({\"zoom\":\"100%\"})") : QString()) +
        QStringLiteral("}else{$(\"header\").css({\"box-shadow\":\"rgba(0, 0, 0, 0.1) 0px 4px 4px "
                       "0px\"});") +
        (zoomOut ? QStringLiteral("$(\"header\").css({\"zoom\":") + zoom + QStringLiteral("});")
                 : QString()) +
        u'}';
    // Zooming out keeps the header in place; any other effect hides it while scrolling down and
    // brings it back when scrolling up or at the top, never while the mobile menu is open.
    const QString scroll =
        zoomOut ? QStringLiteral("if(currentScrollPos<0)return;if(currentScrollPos==0){"
                                 "$(\"header\").css({\"zoom\":\"100%\"});}else{"
                                 "$(\"header\").css({\"zoom\":") +
                      zoom + QStringLiteral("});}")
                : QStringLiteral(
                      "if(currentScrollPos<0)currentScrollPos=0;"
                      "if(!($(\".btn-navbar\").first().hasClass(\"collapsed\"))){"
                      "currentScrollPos=0;}"
                      "if((currentScrollPos<=0)||(prevScrollpos>currentScrollPos)){"
                      "$(\"header\").css({\"top\":\"0\"});}else{"
                      "$(\"header\").css({\"top\":\"-\"+($(\"header\").outerHeight()+10)+\"px\"});}"
                      "prevScrollpos=currentScrollPos;");
    // With a page width of 1200px in a window of 1600, each side gets 800 - 600 = 200 pixels; in a
    // window narrower than the page, max() holds it at 0. It is placed inside the test for "none",
    // which could not be used in the calculation.
    const QString centre =
        zoomOut ? QStringLiteral("$(\"header\").css({\"left\":\"max(0px,50% - \"+siteMaxWidth+\" "
                                 "/ 2)\",\"right\":\"max(0px,50% - \"+siteMaxWidth+\" / 2)\"});")
                : QString();
    // The two scroll positions are assigned without a declaration, so they are globals that last
    // between scroll events; strict mode would reject that. The header is made fixed before
    // moveContent() first runs, and resizing repeats the measurement because the header's height
    // can change with the width.
    gen.FGP_DocReadyJs +=
        QStringLiteral("prevScrollpos=window.pageYOffset;"
                       "var siteMaxWidth=$(\"#page\").css(\"max-width\");"
                       "if(siteMaxWidth!=\"none\"){"
                       "for(var i=1;i<=3;i++)$(\"header\").find(\"#toolbar\"+i)"
                       ".css(\"max-width\",siteMaxWidth);") +
        centre +
        QStringLiteral("}$(\"#site\").css({\"overflow-y\":\"hidden\"});"
                       "$(\"header\").css({\"position\":\"fixed\",\"top\":\"0\",\"z-index\":"
                       "\"9998\",\"background-color\":") +
        EncodeJSONString(site.FixedHeaderBkgColor()) +
        QStringLiteral(",\"transition\":\"top 1s\"});"
                       "$(\"header\").addClass(\"fill-available\");moveContent();"
                       "$(window).resize(moveContent);"
                       "$(\".btn-navbar\").first().on(\"click\",function(){"
                       "if($(this).hasClass(\"collapsed\")){"
                       "$(\"header\").css({\"position\":\"relative\"});}else "
                       "$(\"header\").css({\"position\":\"fixed\"});});"
                       "$(window).on(\"scroll\",function(){currentScrollPos=window.pageYOffset;") +
        scroll + shadow + QStringLiteral("});");
}

void AddTopWidgets(TQxGenerator &gen)
{
    AddGoTopButton(gen);
    // The banner comes before the fixed header because ready scripts are appended in this order:
    // moveContent() then measures a header that already contains the banner.
    AddTopBanner(gen);
    AddFixedHeader(gen);
}
