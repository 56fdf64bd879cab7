// The edited object brought up to date in the live design page, and the addresses that the video
// objects accept.
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/paragraph/uqxDesignPartGeneration.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "editor/topics/uqxChromiumView.h"
#include "generator/pages/uqxPageLibraries.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "generator/uqxGenerator.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSettings.h"

#include <QComboBox>
#include <QScopedValueRollback>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// The object kinds of the object-kind list that have page scripts of their own.
enum TRefreshKind {
    kNone = 0,
    kMap = 4,
    kKeyFigures = 15,
    kVCard = 18,
    kLottie = 21,
    kLinks = 22,
    kTikTok = 23
};

// Replaces the edited paragraph's object by the value.
const QString kReplaceObject = uR"JS($("{PARA} .pobj").replaceWith("{VALUE}"))JS"_s;

// Adds the player script at address to the page unless a script of that address is there.
QString AddScriptOnceScript(const QString &address, bool module)
{
    return uR"JS((function(a,m){for(var i=0;i<document.scripts.length;i++))JS"
           uR"JS(if(document.scripts[i].getAttribute("src")==a)return;)JS"
           uR"JS(var s=document.createElement("script");if(m)s.type="module";s.src=a;)JS"
           uR"JS(document.head.appendChild(s);})()JS"_s +
           EncodeJSONString(address) + (module ? u",true);"_s : u",false);"_s);
}

// The map library's credit links open its site in a new window.
const QString kLeafletLinks = uR"JS($(".lfmap").each(function(){)JS"
                              uR"JS($(this).find("a").each(function(){)JS"
                              uR"JS(if($(this).text()=="Leaflet"){)JS"
                              uR"JS($(this).attr("target","_blank");)JS"
                              uR"JS($(this).addClass("qx-lflnk");)JS"
                              uR"JS(}});});)JS"_s;

// Runs ready once the map library is in the page: at once when it is, else after its style
// sheet and then its script have loaded. A refresh made while the library still loads only
// replaces what runs when it is there, so the library is asked for once.
QString LeafletLoadScript(const QString &ready)
{
    return u"if(typeof L==\"object\"){"_s + ready + u"}else{"_s +
           u"window.qxLeafletReady=function(){"_s + ready + u"};"_s +
           uR"JS(if(!window.qxLeafletLoading){window.qxLeafletLoading=true;)JS"
           uR"JS(var script,link=document.createElement("link");)JS"
           uR"JS(link.setAttribute("rel","stylesheet");)JS"
           uR"JS(link.setAttribute("type","text/css");)JS"
           uR"JS(link.setAttribute("href",)JS"_s +
           EncodeJSONString(QxSettings::LeafletCSS()) +
           uR"JS();link.onload=function(){script=document.createElement("script");)JS"
           uR"JS(script.src=)JS"_s +
           EncodeJSONString(QxSettings::LeafletScript()) +
           uR"JS(;script.onload=function(){window.qxLeafletLoading=false;)JS"
           uR"JS(window.qxLeafletReady();};)JS"
           uR"JS(document.head.appendChild(script);};)JS"
           uR"JS(document.head.appendChild(link);}})JS"_s;
}

// The counters of the paragraph count from 0 to their numbers.
QString CounterScript(const QString &uid)
{
    return u"$("_s + EncodeJSONString(u'#' + uid) +
           uR"JS().find(".kfcounter").each(function(){var el=$(this);)JS"
           uR"JS(var d=el.data("duration");if(typeof d=="undefined")d=3000;)JS"
           uR"JS(el.prop("Counter",0).animate({Counter:el.text()},{duration:d,easing:"swing",)JS"
           uR"JS(step:function(now){el.text(Math.ceil(now));}});});)JS"_s;
}

// Whether an address may be taken at all: a typed or pasted address holds no blanks, quotes,
// angle brackets or control characters, so it can never leave the attribute or script it lands
// in.
bool IsPlainAddress(const QString &text)
{
    for (const QChar c : text)
        if (c.isSpace() || c.category() == QChar::Other_Control || c == u'"' || c == u'\'' ||
            c == u'<' || c == u'>' || c == u'\\' || c == u'`')
            return false;
    return true;
}

// The scheme prefix ("http://" or "https://") that text starts with; empty for none.
QString SchemeOf(const QString &text)
{
    for (const QString &scheme : {u"https://"_s, u"http://"_s})
        if (text.startsWith(scheme, Qt::CaseInsensitive))
            return text.left(scheme.size());
    return QString();
}

} // namespace

void TQxFrameBrick::RunPageScript(const QString &script)
{
    if (FView && !script.isEmpty())
        FView->RunJS(script);
}

void TQxFrameBrick::RefreshParagObject()
{
    if (!FTopic || !FBrickVal || !FTopic->FParentSite)
        return;
    TQxTopic &topic = *FTopic;
    TQxSite &site = *FTopic->FParentSite;
    TQxDesignPartGeneration generation(site, FDesignLanguage);
    TQxGenerator &gen = generation.Gen;

    const int kind = cbxParaObj->currentIndex();
    switch (kind) {
    case kMap:
        if (Leaflet_IsUsed(topic, FBrickVal)) {
            RunJS(kReplaceObject, BrickObj2Html(gen, topic, FBrickVal, false));
            gen.FGP_DocReadyJs += kLeafletLinks;
            RunPageScript(LeafletLoadScript(gen.FGP_DocReadyJs));
        } else {
            // Design pages load no script from outside the program: there the interface is
            // refused and the map stays as the page has it.
            const QString loader =
                uR"JS(if(typeof google=="function"){}else{var script=document.createElement("script");)JS"
                uR"JS(script.src=)JS"_s +
                EncodeJSONString(u"https://"_s + QLatin1String(QxHosts::GoogleMapsKeylessHost) +
                                 u"/maps/api/js"_s) +
                u";script.onload=function(){"_s + kReplaceObject + u"};"_s +
                u"document.head.appendChild(script);}"_s;
            RunJS(loader, BrickObj2Html(gen, topic, FBrickVal, false));
        }
        return;
    case kKeyFigures: {
        RunJS(kReplaceObject, BrickObj2Html(gen, topic, FBrickVal, false));
        const QString duration = QxSettings::Get(site, FBrickVal->FindTag(u"keyfigurebars"_s),
                                                 QxElementRows::kRowKeyFigures_Duration);
        if (duration != u"0"_s)
            RunPageScript(CounterScript(topic.BrickVal_GetUId(FBrickVal)));
        return;
    }
    case kLottie:
        RunJS(kReplaceObject, BrickObj2Html(gen, topic, FBrickVal, false));
        RunPageScript(AddScriptOnceScript(LottiePlayerAddress(gen), false));
        // The ".lottie" player is the copy laid with the site's scripts, loaded as the page
        // loads it: as a module, once.
        RunPageScript(AddScriptOnceScript(DotLottiePlayerAddress(gen), true));
        return;
    case kLinks:
    case kTikTok:
        RunJS(kReplaceObject, BrickObj2Html(gen, topic, FBrickVal, false));
        return;
    default:
        break;
    }

    if (kind == kVCard && QxSettings::Get(site, FBrickVal, QxElementRows::kRowVCards_Marquee)) {
        gen.FGP_DocCodeJs.clear();
        gen.FGP_DocCss.clear();
        RunJS(kReplaceObject, BrickObj2Html(gen, topic, FBrickVal, false));
        if (!gen.FGP_DocCss.isEmpty())
            RunPageScript(FrameBrickStyleScript(u"marquee-"_s + topic.BrickVal_GetUId(FBrickVal),
                                                gen.FGP_DocCss));
        RunPageScript(gen.FGP_DocCodeJs);
    } else if (kind != kNone) {
        RunJS(kReplaceObject, BrickObj2Html(gen, topic, FBrickVal, topic.UsePrice()));
    } else {
        RunJS(kReplaceObject + uR"JS(;$("{PARA} .pobj").removeClass("float-l float-r"))JS"_s,
              BrickObj2Html(gen, topic, FBrickVal, false));
    }
    RunPageScript(gen.FGP_DocReadyJs);
}

void TQxFrameBrick::RestartObjectTimer()
{
    timerObjectUpdate->stop();
    timerObjectUpdate->start();
}

QString NormalizeYouTubeUrl(const QString &Text)
{
    const QString text = Text.trimmed();
    const QString scheme = SchemeOf(text);
    if (scheme.isEmpty() || !IsPlainAddress(text))
        return QString();
    const QString rest = text.mid(scheme.size());
    const QString shortPrefix = QLatin1String(QxHosts::YouTubeShortHost) + u'/';
    const QString main = QLatin1String(QxHosts::YouTubeHost);
    if (rest.startsWith(shortPrefix, Qt::CaseInsensitive) && rest.size() > shortPrefix.size())
        return scheme + main + u"/embed/"_s + rest.mid(shortPrefix.size());

    // Shorts are played by the embed address of the same id.
    for (const QString &host : {main, QString::fromLatin1(QxHosts::YouTubeDomain)}) {
        const QString shorts = host + u"/shorts/"_s;
        if (!rest.startsWith(shorts, Qt::CaseInsensitive))
            continue;
        QString result = scheme + host + u"/embed/"_s + rest.mid(shorts.size());
        const qsizetype share = result.indexOf(u"?feature=share"_s);
        if (share > 1)
            result.truncate(share);
        return result;
    }

    if (!rest.startsWith(main + u"/watch?"_s, Qt::CaseInsensitive) &&
        !rest.startsWith(main + u"/embed/"_s, Qt::CaseInsensitive))
        return QString();
    QString result = text;
    result.remove(u"feature=player_embedded&"_s);
    result.remove(u"&feature=player_embedded"_s);
    return result;
}

QString NormalizeVimeoUrl(const QString &Text)
{
    QString text = Text.trimmed();
    // An embed code: its frame's address up to the query (or the end of the attribute).
    static const QString frame = u"<iframe src=\""_s;
    if (const qsizetype at = text.indexOf(frame, 0, Qt::CaseInsensitive); at >= 0) {
        const qsizetype from = at + frame.size();
        qsizetype to = text.indexOf(u'?', from);
        const qsizetype quote = text.indexOf(u'"', from);
        if (to < 0 || (quote >= 0 && quote < to))
            to = quote;
        text = to < 0 ? QString() : text.mid(from, to - from);
    }
    if (!IsPlainAddress(text))
        return QString();
    if (text.startsWith(u"http://"_s, Qt::CaseInsensitive))
        text.replace(0, 7, u"https://"_s);
    if (const qsizetype www = text.indexOf(u"//www."_s, 0, Qt::CaseInsensitive); www >= 0)
        text.remove(www + 2, 4);
    const QString player = u"https://"_s + QLatin1String(QxHosts::VimeoPlayerHost) + u'/';
    const QString page = u"https://"_s + QLatin1String(QxHosts::VimeoHost) + u'/';
    if (text.startsWith(player, Qt::CaseInsensitive) && text.size() > player.size())
        return text;
    if (text.startsWith(page, Qt::CaseInsensitive) && text.size() > page.size())
        return player + u"video/"_s + text.mid(page.size());
    return QString();
}
