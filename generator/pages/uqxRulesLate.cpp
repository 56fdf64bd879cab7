// The rules that run once the page's file lists are placed, and the heading of a catalogue item
// page.
#include "generator/pages/uqxContentRules.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/paragraphs/uqxParagraphText.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

using namespace Qt::StringLiterals;

void MergeCatalogueItemHeading(TQxPageMerge &merge)
{
    TQxPageRun &run = merge.Run;
    TQxTopic *topic = run.topic.Topic();
    if (run.sTopicType != u"catalogue"_s || run.nPageNum >= 1 || !run.item || !topic)
        return;
    QString &page = merge.Page;
    const qsizetype start = page.indexOf(u"<h1"_s);
    const qsizetype end = start < 0 ? -1 : page.indexOf(u"</h1>"_s, start);
    if (end < 0)
        return;
    const qsizetype length = end + 5 - start;
    // The item's title stands above its cart button, inside the item.
    if (topic->UseCart()) {
        page.replace(start, length, u"<div class=\"h1-spacer\"></div>"_s);
        return;
    }

    const bool design = merge.Gen.Design();
    // The id stays as the page wrote it: it was cut out of its own attribute value, so it holds
    // no quote and is already in attribute form.
    const QString heading = page.mid(start, length);
    const qsizetype idAt = heading.indexOf(u"id=\""_s);
    const qsizetype idEnd = idAt < 0 ? -1 : heading.indexOf(u'"', idAt + 4);
    if (idEnd >= 0)
        run.sDescID = heading.mid(idAt + 4, idEnd - idAt - 4);
    run.ACurTag = topic->Item_GetFirstBrickVal(run.item);

    // The paragraph's title is the editor's rich text; the topic's is plain text.
    QString title = QxSettings::GetOr(merge.Site, run.ACurTag, QxElementRows::kRowPara_Title,
                                      HTMLEscapeText(topic->TopicTextTitle(), {}));
    if (title.isEmpty() && design)
        title = u"<!---->"_s;
    if (title.isEmpty())
        return;
    if (!design)
        merge.Gen.Html2PPHtml(title);
    const QString align =
        CssValueOrDefault(QxSettings::GetOr(*topic, TQxTopic::kRowTitleAlign, u"center"_s),
                          QString(), TCSSValueKind::Keyword);
    page.replace(start, length,
                 u"<h1"_s + (design ? u" id=\""_s + run.sDescID + u'"' : QString()) +
                     MakeCEAttr(merge.Gen, run.ACurTag, u"title"_s) +
                     (align.isEmpty() ? QString()
                                      : u" style=\"text-align:"_s + HTMLEscapeAttr(align) + u'"') +
                     u'>' + title + u"</h1>"_s);
}

void QxRules::DisabledButtons(TQxPageMerge &merge)
{
    if (!merge.Gen.Design() && merge.Page.contains(u"btn disabled"_s))
        merge.Gen.FGP_DocReadyJs +=
            uR"JS($("a.disabled").each(function(){$(this).click(function(e){e.preventDefault();return(false);});});)JS"_s;
}

void QxRules::SidePanelHeight(TQxPageMerge &merge)
{
    if (!merge.Page.contains(u"\"top-sb\""_s) || !merge.Site.FNewTheme ||
        !merge.Site.FNewTheme->GetSidebarFullH())
        return;
    QString &ready = merge.Gen.FGP_DocReadyJs;
    ready +=
        uR"JS(function updateSidebarH(){var w=("WebkitTransform" in document.body.style)?$(window).width():window.innerWidth;)JS"
        uR"JS(if(w>=768)$("#top-sb").height($("#top-content").height());else $("#top-sb").css("height","auto");})JS"_s;
    const QString install =
        uR"JS($(window).resize(function(){updateSidebarH()});updateSidebarH();)JS"_s;
    // A page that already waits for its layout to settle sets the height at the same time.
    const QString settled = u"debounce=setTimeout(function(){"_s;
    if (ready.contains(settled)) {
        const qsizetype at = ready.indexOf(u"debounce="_s);
        const qsizetype to = ready.indexOf(u"setTimeout(function(){"_s, at);
        ready.replace(at, to + 22 - at, settled + install);
    } else {
        ready += install;
    }
}

// The width of the paragraph e (a jQuery object) shown beside its background picture, from its
// data-margin and data-width; narrow says the window is below 680 pixels.
static const QString kAsideWidth =
    uR"JS(e.css("width",narrow?"calc(100% - "+e.data("margin")+")":"calc("+e.data("width")+" - "+e.data("margin")+")");)JS"_s;
static const QString kNarrow = uR"JS(var narrow=$(window).width()<680;)JS"_s;

void QxRules::BackgroundWidths(TQxPageMerge &merge)
{
    if (!(merge.Gen.Design() && merge.Page.contains(u" class=\"qx-bkgimg-"_s)) &&
        !merge.Page.contains(u"class=\"qx-para qx-bkgparag"_s))
        return;
    merge.Gen.FGP_DocReadyJs +=
        u"function adjustParagAside(){"_s + kNarrow +
        uR"JS($(".qx-bkgparag").each(function(){var e=$(this);)JS"_s + kAsideWidth +
        uR"JS(});}adjustParagAside();$(window).resize(function(){adjustParagAside();});)JS"_s;
}

QString ParagAsideWidthScript(const QString &uid)
{
    // The page's own layout is local to its ready handler, and a page loaded without such a
    // paragraph has none: the paragraph gets its own, bound to the window's resizes once per id.
    return u"(function(id){var lay=function(){var e=$(document.getElementById(id));"_s
           uR"JS(if(!e.hasClass("qx-bkgparag"))return false;)JS"_s +
           kNarrow + kAsideWidth +
           uR"JS(return true;};var s=window.qxAsideLaidOut||(window.qxAsideLaidOut=Object.create(null));)JS"
           uR"JS(if(lay()&&!s[id]){s[id]=true;$(window).resize(function(){lay();});}})()JS"_s +
           EncodeJSONString(uid) + u");"_s;
}

// An attribute value as the browser reads it: the five markup characters, the non-breaking
// blank and numeric references decoded, one pass, any other "&" kept as it is.
static QString AttributeText(const QString &value)
{
    static const struct
    {
        QLatin1StringView name;
        char16_t ch;
    } named[] = {{"&quot;"_L1, u'"'}, {"&amp;"_L1, u'&'}, {"&apos;"_L1, u'\''},
                 {"&lt;"_L1, u'<'},   {"&gt;"_L1, u'>'},  {"&nbsp;"_L1, u'\u00A0'}};
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'&') {
            text += value[i];
            continue;
        }
        bool done = false;
        for (const auto &n : named)
            if (QStringView(value).sliced(i).startsWith(n.name)) {
                text += QChar(n.ch);
                i += n.name.size() - 1;
                done = true;
                break;
            }
        if (!done && i + 2 < value.size() && value[i + 1] == u'#') {
            const bool hex = value[i + 2] == u'x' || value[i + 2] == u'X';
            const qsizetype digits = i + (hex ? 3 : 2);
            const qsizetype semi = value.indexOf(u';', digits);
            bool ok = false;
            const uint code =
                semi > digits ? value.mid(digits, semi - digits).toUInt(&ok, hex ? 16 : 10) : 0;
            if (ok && code > 0 && code <= 0x10FFFF) {
                const char32_t c = code;
                text += QString::fromUcs4(&c, 1);
                i = semi;
                done = true;
            }
        }
        if (!done)
            text += value[i];
    }
    return text;
}

// The client side of the disguise: it undoes it in the link that is clicked, just before the
// mail program opens. The address is read from the attribute as written (the resolved href would
// carry the page's own address in front of it).
static const char16_t kDecMail[] =
    uR"JS(function decMail2(e){var a=e.getAttribute("href")||"";if(a.indexOf("mailto:")==0)return true;)JS"
    uR"JS(a=a.replace("?",":").replace("#","@").replace(/[a-zA-Z]/g,function(c){var b=c<="Z"?65:97;)JS"
    uR"JS(return String.fromCharCode((c.charCodeAt(0)-b+13)%26+b);});e.setAttribute("href",a);return true;})JS";

void QxRules::MailDisguise(TQxPageMerge &merge)
{
    if (merge.Gen.Design() || !merge.Site.EncryptEmails())
        return;
    QString &page = merge.Page;
    const QString mailto = u" href=\"mailto:"_s;
    // What was disguised holds no link any more: each search goes on from the last link.
    qsizetype at = 0;
    while ((at = page.indexOf(mailto, at)) >= 0) {
        const qsizetype from = at + mailto.size();
        const qsizetype end = page.indexOf(u'"', from);
        if (end < 0)
            break;
        // Letters are turned as the visitor's browser reads them, then written back escaped: a
        // turned character reference would read as other text.
        QString address = Rot13(AttributeText(page.mid(from, end - from)));
        const qsizetype sign = address.indexOf(u'@');
        if (sign >= 0)
            address[sign] = u'#';
        page.replace(at, end + 1 - at, u" href=\"znvygb?"_s + HTMLEscapeAttr(address) + u'"');
    }
    if (!page.contains(u" href=\"znvygb?"_s))
        return;
    page.replace(u" href=\"znvygb?"_s,
                 SealHandlers(merge.Gen,
                              u" onclick=\"javascript:return(decMail2(this));\" href=\"znvygb?"_s));
    merge.Gen.FGP_DocCodeJs += QString::fromUtf16(kDecMail);
}

void QxRules::LanguageSwitch(TQxPageMerge &merge)
{
    merge.Gen.FGP_DocCodeJs +=
        uR"JS(function onChangeSiteLang(href){var i=location.href.indexOf("?");if(i>0)href+=location.href.substr(i);document.location.href=href;})JS"_s;
}

// The menu of a narrow window closes first; the paragraph's container, where it has one, holds
// its background and is the place to scroll to. A paragraph that is not on the page leaves the
// page where it is.
void QxRules::ParagraphJump(TQxPageMerge &merge)
{
    if (!merge.Page.contains(u"\"javascript:gotoPId("_s))
        return;
    merge.Gen.FGP_DocCodeJs +=
        uR"JS(function gotoPId(p){var m=document.getElementById("menu-toggle");if(m&&m.checked)m.checked=false;)JS"
        uR"JS(p=String(p).split("?")[0];if(document.getElementById(p+"_container"))p+="_container";)JS"
        uR"JS(var t=document.getElementById(p);if(!t)return;)JS"
        uR"JS($("html,body").animate({scrollTop:$(t).offset().top},700,function(){location.href="#"+p;});})JS"_s;
}

void QxRules::WebPTest(TQxPageMerge &merge)
{
    if (merge.Gen.Design() || !merge.Gen.UseWebP() ||
        !merge.Page.contains(u"class=\"pswp__ui pswp__ui--hidden\""_s))
        return;
    merge.Gen.FGP_DocCodeJs.prepend(
        uR"JS(function canUseWebP(){var e=document.createElement("canvas");if(!!(e.getContext && e.getContext("2d"))){return e.toDataURL("image/webp").indexOf("data:image/webp")==0;}return false;})JS"_s);
}

// A browser that loads pictures lazily by itself gets every address at once; any other gets a
// picture's address once it comes into the window.
void QxRules::LazyLoader(TQxPageMerge &merge)
{
    if (merge.Gen.Design() || merge.Gen.LazyLoad() != 2 || !merge.Page.contains(u"data-src="_s))
        return;
    merge.Gen.FGP_DocCodeJs +=
        uR"JS(var lzload="loading" in HTMLImageElement.prototype;)JS"
        uR"JS(function isElemVisible(el,treshold){var r=el.getBoundingClientRect();return r.top<=window.innerHeight-r.height*treshold/100;})JS"
        uR"JS(function qxMoveAttr(el,from,to){if(el.hasAttribute(from)){el.setAttribute(to,el.getAttribute(from));el.removeAttribute(from);}})JS"
        uR"JS(function qxLzyLoad(){)JS"
        uR"JS(document.querySelectorAll("img[data-src]").forEach(function(i){if(lzload||isElemVisible(i,0)){qxMoveAttr(i,"data-src","src");qxMoveAttr(i,"data-srcset","srcset");}});)JS"
        uR"JS(document.querySelectorAll("source[data-srcset]").forEach(function(s){var p=s.parentElement||s;if(lzload||isElemVisible(p,0))qxMoveAttr(s,"data-srcset","srcset");});})JS"
        uR"JS(if(lzload)qxLzyLoad();else{window.addEventListener("load",qxLzyLoad);window.addEventListener("scroll",qxLzyLoad);window.addEventListener("resize",qxLzyLoad);})JS"_s;
}
