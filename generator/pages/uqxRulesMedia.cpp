// The rules for pictures, players, embeds and widgets of paragraphs.
#include "generator/pages/uqxContentRules.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/pages/uqxPageLibraries.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxConsentWait.h"
#include "generator/paragraphs/uqxPageText.h"
#include "generator/paragraphs/uqxParaForm.h"
#include "generator/paragraphs/uqxParaPicture.h"
#include "generator/paragraphs/uqxParagraphText.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "generator/uqxGenerator.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include <QDir>

using namespace Qt::StringLiterals;

void QxRules::PhotoSwipe(TQxPageMerge &merge)
{
    if (!merge.Gen.FGP_DocCodeJs.contains(u"PhotoSwipe("_s))
        return;
    merge.AddStyleSheet(u"_scripts/photoswipe/photoswipe.css"_s);
    merge.AddStyleSheet(u"_scripts/photoswipe/default-skin/default-skin.css"_s);
    merge.AddScript(u"_scripts/photoswipe/photoswipe.min.js"_s, false);
    merge.AddScript(u"_scripts/photoswipe/photoswipe-ui-default.min.js"_s, false);
}

void QxRules::LottiePlayer(TQxPageMerge &merge)
{
    if (merge.Page.contains(u"<lottie-player"_s))
        merge.AddScript(LottiePlayerAddress(merge.Gen), false);
}

// The page's list writes the player as a module script.
void QxRules::DotLottiePlayer(TQxPageMerge &merge)
{
    if (merge.Page.contains(u"<dotlottie-player"_s))
        merge.AddScript(DotLottiePlayerAddress(merge.Gen), false);
}

void QxRules::TikTok(TQxPageMerge &merge)
{
    if (merge.Page.contains(u"<blockquote class=\"tiktok-embed\""_s))
        merge.Scripts.append(u"<script async src=\""_s +
                             QString::fromLatin1(QxHosts::TikTokEmbedScript) + u"\"></script>"_s);
}

void QxRules::CopyLink(TQxPageMerge &merge)
{
    if (!merge.Page.contains(u" onclick=\"return copyLnk2Clpbrd("_s))
        return;
    merge.Gen.FGP_DocCodeJs += GetCopyLinkScript();
    // The message is the site's text, shown as text.
    const QString message =
        HTMLEscapeText(merge.Site._LC(u"Link copied to clipboard"_s), u"<br>"_s);
    const qsizetype end = merge.Page.indexOf(u"</body>"_s);
    if (end >= 0)
        merge.Page.insert(end, u"<div id=\"snackbar\">"_s + message + u"</div>"_s);
}

void QxRules::FieldVisibility(TQxPageMerge &merge)
{
    QString &code = merge.Gen.FGP_DocCodeJs;
    if (!code.contains(u"isFieldVisible("_s) || code.contains(u"function isFieldVisible("_s))
        return;
    code += GetFieldVisibleScript();
    if (merge.Page.contains(u" onclick=\"switch_"_s))
        code += GetShowHideFormFieldsScript();
}

// Swiping through pictures and calendar months on touch screens: published pages only.
void QxRules::Swipe(TQxPageMerge &merge)
{
    if (merge.Gen.Publish() &&
        (merge.Gen.FGP_DocReadyJs.contains(u".swipe"_s) || merge.Run.sTopicType == u"calendar"))
        merge.AddScript(u"_scripts/jquery/jquery.mobile.custom.min.js"_s, false);
}

// A design page may get a viewer when a paragraph is refreshed in place, so it always has the
// function.
void QxRules::MultiPictureViewer(TQxPageMerge &merge)
{
    if (merge.Gen.Design() || merge.Page.contains(u"\"mpv_pics"_s))
        merge.Gen.FGP_DocCodeJs += GetMultiPicViewerScript();
}

// The maker's snow effect finds its own script element by the id and reads its settings from
// the query. A link shown as text on the page (followed by "&gt") is left as it is.
void QxRules::Snow(TQxPageMerge &merge)
{
    if (merge.Gen.Design())
        return;
    const QString address = MakerHomeAddress() + u"/goodies/snow/snow.js\""_s;
    static const QString shown = u"&gt"_s;
    static const QString tagged = u"?8\" id=\"_x2\""_s;
    QString &page = merge.Page;
    for (qsizetype p = page.indexOf(address); p >= 0; p = page.indexOf(address, p)) {
        const qsizetype quote = p + address.size() - 1;
        p += address.size();
        if (QStringView(page).sliced(p).startsWith(shown))
            continue;
        page.replace(quote, 1, tagged);
        p += tagged.size() - 1;
    }
}

void QxRules::Ribbon(TQxPageMerge &merge)
{
    if (!merge.Page.contains(u"class=\"ribbon-wrapper"_s))
        return;
    merge.Gen.FGP_RibbonUsed = true;
    // Previewed and published sites get the ribbons in the theme's style sheet from the build;
    // the design view takes them from a sheet of their own, made anew for each page, as the
    // ribbon colours change while the author works.
    if (!merge.Gen.Design())
        return;
    const QString folder = merge.Site.FDirOutput + u"_scripts/css/"_s;
    QDir().mkpath(folder);
    TAtomicFileWriter writer(folder + u"ribbon.css"_s);
    writer.SetDurable(false);
    // A sheet that cannot be written leaves the ribbons unstyled; the page is made all the same.
    if (!(writer.Open() && writer.Write("\xEF\xBB\xBF") &&
          writer.Write(merge.Site.GenerateRibbonCss().toUtf8()) && writer.Commit()))
        qWarning("The ribbon style sheet could not be written: %s",
                 qPrintable(writer.ErrorString()));
    merge.AddStyleSheet(u"_scripts/css/ribbon.css"_s);
}

// Design pages zoom a picture as soon as its zoom is switched on.
void QxRules::Zoom(TQxPageMerge &merge)
{
    if (merge.Gen.Design() || merge.Gen.FGP_DocReadyJs.contains(u".elevateZoom("_s))
        merge.AddScript(u"_scripts/evzoom/jquery.elevateZoom-3.0.8.min.js"_s, false);
}

static QString TwitterWidgetsAddress()
{
    return u"https://"_s + QString::fromLatin1(QxHosts::TwitterWidgets);
}

// The widgets script loaded once, when the page runs; with the visitor's choice, only once the
// visitor has accepted the service (the consent reloads the page).
static QString TwitterLoader(const TQxPageMerge &merge, bool consent)
{
    const QString address = EncodeJSONString(TwitterWidgetsAddress());
    if (!consent)
        return uR"JS(!function(d,s,id){var js,fjs=d.getElementsByTagName(s)[0];)JS"
               uR"JS(if(!d.getElementById(id)){js=d.createElement(s);js.id=id;js.src=)JS"_s +
               address +
               uR"JS(;fjs.parentNode.insertBefore(js,fjs);}}(document,"script","twitter-wjs");)JS"_s;
    const bool trace = merge.Gen.ConsoleLog();
    return uR"JS(if(getCookieConsent("twitter")=="1"){)JS"
           uR"JS(window.twttr=(function(d,s,id){var js,fjs=d.getElementsByTagName(s)[0],t=window.twttr||{};)JS"
           uR"JS(if(d.getElementById(id))return t;js=d.createElement(s);js.id=id;js.src=)JS"_s +
           address +
           uR"JS(;fjs.parentNode.insertBefore(js,fjs);t._e=[];t.ready=function(f){t._e.push(f);)JS"_s +
           (trace ? uR"JS(console.log("twitter on");)JS"_s : QString()) +
           uR"JS(};return t;}(document,"script","twitter-wjs"));})JS"_s +
           (trace ? uR"JS(else{console.log("twitter off")})JS"_s : QString());
}

void QxRules::Twitter(TQxPageMerge &merge)
{
    if (merge.Gen.Design() || !merge.Page.contains(u" class=\"twitter-"_s))
        return;
    TQxGenerator &gen = merge.Gen;
    // The tag of an embed code as the paragraph writes it: a preview has no scheme of its own
    // to complete a protocol-relative address with.
    const QString tag = u"<script async src=\""_s + (gen.Preview() ? u"http://"_s : gen.HTTP_S()) +
                        QString::fromLatin1(QxHosts::TwitterWidgets) + u"\"></script>"_s;
    const bool consent = merge.bCustomConsent && merge.Site.UseCustomCookieTwitter();
    if (merge.Page.contains(tag)) {
        if (!consent) {
            merge.Page = RemoveStringDuplicates(merge.Page, tag);
            return;
        }
        // The embed code's own tag would load the service before the visitor chose; the
        // loader that waits for the visitor takes its place.
        merge.Page.remove(tag);
        gen.FGP_DocCodeJs.prepend(TwitterLoader(merge, true));
        return;
    }
    if (merge.Page.contains(u"class=\"twitter-timeline\""_s) ||
        merge.Page.contains(u"class=\"twitter-tweet\""_s) ||
        merge.Page.contains(u"class=\"twitter-share-button\""_s)) {
        // Under the visitor's consent the loader waits for it.
        const QString wait =
            consent ? QString() : ConsentToWaitFor(gen, TQxConsentService::Twitter);
        gen.FGP_DocCodeJs.prepend(wait.isEmpty() ? TwitterLoader(merge, consent)
                                                 : u"ckieWhen("_s + EncodeJSONString(wait) +
                                                       u",function(){"_s +
                                                       TwitterLoader(merge, false) + u"});"_s);
    }
}

// The ads loader of a site whose visitors choose their cookies: the ad network's script runs
// only once the visitor has accepted it.
void QxRules::Ads(TQxPageMerge &merge)
{
    TQxGenerator &gen = merge.Gen;
    if (gen.Design() || !merge.Site.HasAdSensePubId() || !merge.bCustomConsent ||
        !merge.Site.UseCustomCookieGoogleAd())
        return;
    const bool trace = gen.ConsoleLog();
    gen.FGP_DocCodeJs.prepend(
        uR"JS(if(getCookieConsent("ads")=="1"){var script = document.createElement("script");script.src = )JS"_s +
        EncodeJSONString(gen.HTTP_S() + QString::fromLatin1(QxHosts::AdSenseLoader)) +
        uR"JS(;document.body.appendChild(script);)JS"_s +
        (trace ? uR"JS(console.log("ads on");)JS"_s : QString()) + u"}"_s +
        (trace ? uR"JS(else{console.log("ads off")})JS"_s : QString()));
}

void QxRules::Chart(TQxPageMerge &merge)
{
    if (merge.Page.contains(u"<canvas id=\"chart_"_s))
        merge.AddScript(u"_scripts/chart/chart-min.js"_s, false);
}

// Every key figure with a duration counts up from 0 to its number once it is in the window:
// at once when the page shows it, else on the first scroll or resize that brings it in. A
// figure without a duration (a paragraph that does not count) carries the class for its unit
// only and keeps its number.
static const char16_t kCounterCode[] =
    uR"JS($(".kfcounter").each(function(){var el=$(this);var d=el.data("duration");)JS"
    uR"JS(if(typeof d=="undefined")return;if(typeof d!="number")d=3000;)JS"
    uR"JS(var inView=function(){var t=$(window).scrollTop(),top=el.offset().top;)JS"
    uR"JS(return t+window.innerHeight>top&&t<top+el.outerHeight();};)JS"
    uR"JS(var count=function(){el.data("animated",1);el.prop("Counter",0).animate({Counter:el.text()},)JS"
    uR"JS({duration:d,easing:"swing",step:function(now){el.text(Math.ceil(now));}});};)JS"
    uR"JS(if(inView())count();)JS"
    uR"JS(else $(window).on("resize scroll",function(){if(el.data("animated"))return;if(inView())count();});});)JS";

void QxRules::Counter(TQxPageMerge &merge)
{
    if (merge.Page.contains(u" class=\"kfcounter\" data-duration=\""_s))
        merge.Gen.FGP_DocReadyJs += QString::fromUtf16(kCounterCode);
}

// The tag filter of catalogue index pages.
void QxRules::TagCloud(TQxPageMerge &merge)
{
    if (!merge.Page.contains(u" name=\"tagf\""_s))
        return;
    QString code = merge.Gen.ScriptTemplate(u"k.js"_s);
    code.remove(u'\t');
    code = MinifyCss(code, false);
    // Without the program's filter script the page would call a function it lacks.
    if (code.trimmed().isEmpty())
        return;
    merge.Gen.FGP_DocCodeJs += code;
    merge.Gen.FGP_DocReadyJs += u"addTF();"_s;
}

// A design page shows the countdowns still, as the author is not watching the time go by.
void QxRules::Countdown(TQxPageMerge &merge)
{
    if (!merge.Page.contains(u"class=\"countdown\""_s))
        return;
    merge.AddStyleSheet(u"_scripts/countdown/countdown.css"_s);
    merge.AddScript(u"_scripts/countdown/countdown.js"_s, false);
    merge.Gen.FGP_DocReadyJs += uR"JS($(".countdown").TimeCircles();)JS"_s;
    if (merge.Gen.Design())
        merge.Gen.FGP_DocReadyJs +=
            uR"JS(setTimeout(function(){$(".countdown").TimeCircles().stop();},2000);)JS"_s;
}

// Foldable titles start folded; a click unfolds the paragraph's text and object below the
// title, or folds them again. With symbols the title shows the unfolded one (X) or the folded
// one (O). When the topic unfolds one at a time, a click folds every other title first.
static QString FoldCode(bool symbols, bool onlyOne)
{
    const QString mark = symbols ? uR"JS(t.attr("data-before",O);)JS"_s : QString();
    QString code = (symbols ? u"function qxtt(X,O){"_s : u"function qxtt(){"_s) +
                   uR"JS(var body=function(t){var n=t.next(),m=n.next();)JS"
                   uR"JS(return(m.hasClass("ptext")||m.hasClass("pobj"))?n.add(m):n;};)JS"
                   uR"JS($(".qxtt").each(function(){var t=$(this);t.css("cursor","pointer");)JS"
                   uR"JS(body(t).slideUp(0);)JS"_s +
                   mark + uR"JS(t.click(function(){)JS"_s;
    if (onlyOne)
        code += uR"JS($(".qx-para").find("h2.qxtt").not(t).each(function(){var o=$(this);)JS"
                uR"JS(body(o).slideUp();)JS"_s +
                (symbols ? uR"JS(o.attr("data-before",O);)JS"_s : QString()) + u"});"_s;
    code += uR"JS(body(t).slideToggle();)JS"_s;
    if (symbols)
        code += uR"JS(t.attr("data-before",t.attr("data-before")==O?X:O);)JS"_s;
    return code + u"});});}"_s;
}

void QxRules::FoldingTitles(TQxPageMerge &merge)
{
    if (!merge.Page.contains(u" class=\"qxtt\""_s))
        return;
    const QString symbols =
        merge.Site.FNewTheme ? merge.Site.FNewTheme->GetAccordeonIcon() : QString();
    const TQxTopic *topic = merge.Run.topic.Topic();
    const bool onlyOne = topic && topic->AccordeonUnfoldOnlyOne();
    merge.Gen.FGP_DocCodeJs += FoldCode(!symbols.isEmpty(), onlyOne);
    if (symbols.isEmpty()) {
        merge.Gen.FGP_DocReadyJs += u"qxtt();"_s;
        return;
    }
    // The theme's symbols reach the script as two strings: the unfolded one before the first
    // blank, the folded one after it (none without a blank).
    const qsizetype blank = symbols.indexOf(u' ');
    const QString unfolded = blank < 0 ? symbols : symbols.left(blank);
    const QString folded = blank < 0 ? QString() : symbols.mid(blank + 1);
    merge.Gen.FGP_DocReadyJs +=
        u"qxtt("_s + EncodeJSONString(unfolded) + u","_s + EncodeJSONString(folded) + u",1);"_s;
}

void QxRules::Captcha(TQxPageMerge &merge)
{
    if (!merge.Gen.FGP_DocReadyJs.contains(u"scapchk("_s))
        return;
    merge.AddScript(u"_scripts/security/crypto.js"_s, false);
    merge.AddScript(u"_scripts/captcha/capchk.js"_s, true);
}
