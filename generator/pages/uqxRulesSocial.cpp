// The rules for social networks, the site's services and page effects.
#include "generator/pages/uqxContentRules.h"

#include "SharedUni/sNKUtilsText.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

using namespace Qt::StringLiterals;

// Every copy but the first of the page's text that runs from the first `start` to the next `end`
// (included): each share button brings its network's loader along, and a page with several
// buttons of one network must load it once.
static void KeepFirstBlock(QString &page, const QString &start, const QString &end)
{
    const qsizetype at = page.indexOf(start);
    if (at < 0)
        return;
    const qsizetype stop = page.indexOf(end, at + start.size());
    if (stop < 0)
        return;
    page = RemoveStringDuplicates(page, page.mid(at, stop + end.size() - at));
}

void QxRules::LinkedInShare(TQxPageMerge &merge)
{
    if (merge.Page.contains(u"<script type=\"IN/Share\""_s))
        merge.Gen.FGP_DocLoadJs += uR"JS($(".IN-widget").css("vertical-align","top");)JS"_s;
}

void QxRules::Calendar(TQxPageMerge &merge)
{
    if (merge.Gen.FGP_DocReadyJs.contains(u"showCal("_s))
        merge.AddScript(u"_scripts/calendar/calendar.js"_s, false);
}

void QxRules::Pinterest(TQxPageMerge &merge)
{
    const QString address = QLatin1String(QxHosts::PinterestScript);
    const QString tagStart = u"<script async defer src=\""_s + address;
    const QString tag = tagStart + u"\"></script>"_s;
    const QString consentStart =
        uR"JS(if(getCookieConsent("pinit")){var script=document.createElement("script");)JS"_s;
    const bool consent = merge.bCustomConsent && merge.Site.UseCustomCookiePInterest();

    if (!merge.Gen.Design() && merge.Page.contains(u"<a data-pin-do=\"buttonPin\" "_s)) {
        if (!consent)
            merge.Scripts << tag;
        else
            merge.Scripts
                << u"<script>"_s + consentStart + u"script.src=\""_s + address +
                       uR"JS(";script.defer=true;document.body.appendChild(script);}</script>)JS"_s;
    }
    // The pin script that an author pasted into several paragraphs runs once.
    if (merge.Page.contains(tagStart))
        merge.Page = RemoveStringDuplicates(merge.Page, tag);
    else if (consent)
        KeepFirstBlock(merge.Page, consentStart, u"}"_s);
}

void QxRules::ShareBars(TQxPageMerge &merge)
{
    QString &page = merge.Page;
    if (!page.contains(u"class=\"qxsharebtnbar"_s) && !page.contains(u"<div class=\"fb-quote\""_s))
        return;
    KeepFirstBlock(page, u"<div id=\"fb-root\"></div><script "_s, u"</script>"_s);
    KeepFirstBlock(page, u"<script src=\""_s + QLatin1String(QxHosts::LinkedInScript),
                   u"</script>"_s);
    if (merge.bCustomConsent && merge.Site.UseCustomCookieFacebook())
        KeepFirstBlock(
            page, uR"JS(<script>if(getCookieConsent("fb")){window.fbsdk=(function(d,s,id){)JS"_s,
            u"</script>"_s);
    else
        KeepFirstBlock(page,
                       u"<script async defer crossorigin=\"anonymous\" src=\""_s +
                           QLatin1String(QxHosts::FacebookSdkBase),
                       u"</script>"_s);
    if (!merge.Gen.Design() && page.contains(u"class=\"twitter-share-button\""_s))
        merge.Gen.FGP_DocLoadJs +=
            uR"JS($(".twitter-tweet-button").css("vertical-align","top");)JS"_s;
}

// The service scripts answer on the published site only: a preview has no server behind it.
void QxRules::Poll(TQxPageMerge &merge)
{
    if (!merge.Gen.Publish() || !merge.Page.contains(u" action=\"_iserv/poll/poll"_s))
        return;
    merge.AddScript(u"_iserv/poll/poll"_s + merge.Gen.LangExt() + u".js"_s, true);
    merge.Gen.FGP_DocCodeJs +=
        uR"JS(var OPT_ID=0;var OPT_TITLE=1;var OPT_VOTES=2;var votedID=0;pollUID="";)JS"_s;
}

void QxRules::MailingList(TQxPageMerge &merge)
{
    if (merge.Gen.Publish() && merge.Page.contains(u"MailinglistAction("_s))
        merge.AddScript(u"_iserv/mailinglist/mailinglist"_s + merge.Gen.LangExt() + u".js"_s, true);
}

void QxRules::Comments(TQxPageMerge &merge)
{
    if (!merge.Gen.FGP_DocReadyJs.contains(u"getCommentLink("_s))
        return;
    merge.AddScript(u"_scripts/security/crypto.js"_s, false);
    // The outside captcha services check the comment form themselves.
    const TQxTopic *topic = merge.Run.topic.Topic();
    if (topic && topic->UseCaptcha() && !merge.Site.UseReCaptcha() && !merge.Site.UseTurnstile())
        merge.AddScript(u"_scripts/captcha/capchk.js"_s, true);
    merge.AddScript(u"_scripts/raty/jquery.raty.js"_s, false);
    merge.AddStyleSheet(u"_scripts/raty/jquery.raty.css"_s);
    merge.AddScript(u"_iserv/blog/blog"_s + merge.Gen.LangExt() + u".js"_s, true);
}

void QxRules::Animations(TQxPageMerge &merge)
{
    const TQxTopic *topic = merge.Run.topic.Topic();
    if (!topic || !(merge.Gen.Design() || merge.Page.contains(u" data-aos=\""_s)))
        return;
    merge.AddScript(u"_scripts/aos/aos.js"_s, false);
    merge.AddStyleSheet(u"_scripts/aos/aos.css"_s);
    const bool once = topic->FXMLData && QxSettings::Get(*topic, TQxTopic::kRowParaFxOnce);
    merge.Gen.FGP_DocCodeJs +=
        uR"JS(AOS.init({easing:"ease-out-back",)JS"_s +
        (merge.Site.NoMobileParagEffect() ? u"disable:\"phone\","_s : QString()) +
        (once ? u"once:\"true\","_s : QString()) + u"duration:1000});"_s;
}

QString ScrollLinkScript(bool keepAddress, bool rebinding)
{
    // A rebinding script names its handler, so that each run replaces the handler of the last.
    return uR"JS($("a[href$='?qxscroll']").)JS"_s +
           (rebinding ? uR"JS(off("click.qxscroll").on("click.qxscroll",)JS"_s : u"click("_s) +
           uR"JS(function(){var bk=($(this).attr("href")).split("?")[0];)JS"_s +
           (keepAddress ? QString() : uR"JS($(this).attr("href",bk);)JS"_s) +
           uR"JS(if(bk=="#"){$("html,body").animate({scrollTop:0},"slow");})JS"
           uR"JS(else{if($(bk+"_container").length)bk+="_container";)JS"
           uR"JS($("html,body").animate({scrollTop:($(bk).offset()).top},"slow");}});)JS"_s;
}

void QxRules::ScrollLinks(TQxPageMerge &merge)
{
    if (!merge.Page.contains(u"?qxscroll\""_s))
        return;
    // The design view keeps the marked address: the link handling of its pages reads it. It
    // runs the script again while texts are edited.
    const bool design = merge.Gen.Design();
    merge.Gen.FGP_DocCodeJs += ScrollLinkScript(design, design);
}

void QxRules::CookiePlugin(TQxPageMerge &merge)
{
    if (!merge.Gen.FGP_DocCodeJs.contains(u"$.cookie"_s) &&
        !merge.Gen.FGP_DocReadyJs.contains(u"$.cookie"_s))
        return;
    // The design view serves its own copy, next to its other files.
    merge.AddScript(u"_scripts/"_s + (merge.Gen.Design() ? u"_design"_s : u"cookie"_s) +
                        u"/jquery.ckie.min.js"_s,
                    false);
}
