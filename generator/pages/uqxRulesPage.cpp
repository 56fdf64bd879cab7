// The rules for the page as a whole: its views, links, footer, theme and maps.
#include "generator/pages/uqxContentRules.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "generator/pages/uqxPageFrame.h"
#include "generator/pages/uqxPageLibraries.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxConsentWait.h"
#include "generator/paragraphs/uqxParaMap.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "settings/uqxSettings.h"

#include <QUrl>

using namespace Qt::StringLiterals;

// The page is the introduction page the visitor agrees to before entering the site.
static bool IsIntroductionPage(TQxPageMerge &merge)
{
    const TQxTopic *topic = merge.Run.topic.Topic();
    if (!topic)
        return false;
    const QString intro = merge.Site.SiteIntroPageUID();
    return !intro.isEmpty() && topic->GetTopicUID() == intro;
}

// A page opened with "?qxtheme=no" (the terms and privacy pages shown in a lightbox frame) shows
// without toolbars and footers and goes to its bookmark.
void QxRules::ThemeFreeView(TQxPageMerge &merge)
{
    TQxGenerator &gen = merge.Gen;
    TQxSite &site = merge.Site;
    QString block =
        uR"JS(if(location.href.indexOf("?")>0&&location.href.indexOf("qxtheme=no")>0){)JS"_s;
    if (site.ShowCookieConsent() && site.UseCustomCookieConsent())
        block += u"$(\"#dlgcookies\").hide();"_s;
    // The framed page has no scrolling of its own that would show the pictures lazily.
    if (gen.LazyLoad() == 2)
        block += uR"JS(if(typeof qxLzyLoad!=="undefined"){)JS"
                 uR"JS(window.addEventListener("load",qxLzyLoad);)JS"
                 uR"JS(window.addEventListener("scroll",qxLzyLoad);)JS"
                 uR"JS(window.addEventListener("resize",qxLzyLoad);})JS"_s;
    // The bookmark is looked up by id, not as a selector: an address is whatever the visitor
    // opened, and a page without a bookmark, or with one the page lacks, must not stop the code
    // that follows.
    block += uR"JS($("#toolbar1,#toolbar2,#toolbar3,#footersmall,#footerfat").hide();)JS"
             uR"JS(var idbmk=location.href;)JS"
             uR"JS(if(idbmk.lastIndexOf("#")>=0){)JS"
             uR"JS(idbmk=idbmk.substring(idbmk.lastIndexOf("#")+1,idbmk.lastIndexOf("?"));)JS"
             uR"JS(idbmk=idbmk.split("?")[0];)JS"
             uR"JS(var bmk=document.getElementById(idbmk+"_container")||)JS"
             uR"JS(document.getElementById(idbmk);)JS"
             uR"JS(if(idbmk!=""&&bmk)$("html,body").animate({scrollTop:$(bmk).offset().top},0);})JS"
             uR"JS(})JS"_s;
    gen.FGP_DocReadyJs += block;
}

void QxRules::IntroductionButtons(TQxPageMerge &merge)
{
    if (IsIntroductionPage(merge))
        merge.Gen.FGP_DocReadyJs += u"$(\".btn\").css({margin:\"8px\"});"_s;
}

// Where the start tag around pos begins; -1 when pos stands in text, not inside a tag.
static qsizetype TagStart(const QString &page, qsizetype pos)
{
    const qsizetype open = page.lastIndexOf(u'<', pos);
    if (open < 0)
        return -1;
    const qsizetype close = page.lastIndexOf(u'>', pos);
    return close > open ? -1 : open;
}

// Where the value of the tag's rel attribute begins (after its quote); -1 when it has none.
static qsizetype RelValueStart(QStringView tag)
{
    for (qsizetype p = tag.indexOf(u" rel=", 0, Qt::CaseInsensitive); p >= 0;
         p = tag.indexOf(u" rel=", p + 1, Qt::CaseInsensitive)) {
        const qsizetype value = p + 5;
        if (value < tag.size() && (tag[value] == u'"' || tag[value] == u'\''))
            return value + 1;
    }
    return -1;
}

// A page opened in a new tab gets no hold on the page that opened it. The tag is taken whole:
// a rel attribute before the target gets the value as well as one after it, and the tag never
// ends up with two rel attributes, of which a browser would read only the first.
void QxRules::NewWindowLinks(TQxPageMerge &merge)
{
    if (merge.Gen.Design())
        return;
    static const QString target = u" target=\"_blank\""_s;
    QString &page = merge.Page;
    qsizetype scan = 0;
    for (qsizetype p = page.indexOf(target); p >= 0; p = page.indexOf(target, scan)) {
        scan = p + target.size();
        merge.Run.nCardNum = int(scan);
        const qsizetype start = TagStart(page, p);
        const qsizetype end = page.indexOf(u'>', p);
        // Text that shows markup is no tag of the page.
        if (start < 0 || end < 0)
            continue;
        const QStringView tag = QStringView(page).mid(start, end - start);
        const qsizetype rel = RelValueStart(tag);
        if (rel < 0) {
            page.insert(end, u" rel=\"noopener\""_s);
        } else {
            const QChar quote = tag[rel - 1];
            const qsizetype relEnd = tag.indexOf(quote, rel);
            const QStringView value = tag.mid(rel, relEnd < 0 ? -1 : relEnd - rel);
            if (value.contains(u"noopener", Qt::CaseInsensitive))
                continue;
            page.insert(start + rel, u"noopener "_s);
        }
        scan = page.indexOf(u'>', p) + 1;
    }
}

// The privacy policy link in its two forms: opening the privacy page in a lightbox frame, or as
// a plain link. The site's label is shown as written, whatever markup characters it holds, and
// the page name stays in its attribute.
static QString PrivacyLink(const TQxGenerator &gen, TQxSite &site, bool bPopup)
{
    const QString label = site._LC(u"Privacy policy (%QX-PRIVACY%)"_s);
    TQxTopic *more = site.CookieConsentMoreTopic();
    const QString page = site.GetPageFN(more ? TQxPageRef(more) : TQxPageRef::Special(5));
    QString attrs;
    if (!gen.Design())
        attrs =
            bPopup ? u"?qxtheme=no' class='tos cboxElement' rel='nofollow"_s : u"' rel='nofollow"_s;
    return u"<a href='"_s + HTMLEscapeAttr(page) + attrs + u"'>"_s +
           HTMLEscapeText(label, u"<br>"_s) + u"</a>"_s;
}

// The footer links the privacy page plainly; everywhere else it opens in a lightbox. The page is
// taken in parts, so that a label holding the placeholder text is never filled in again.
void QxRules::PrivacyLink(TQxPageMerge &merge)
{
    static const QString placeholder = u"%QX-PRIVACY%"_s;
    QString &page = merge.Page;
    if (!page.contains(placeholder))
        return;
    TQxSite &site = merge.Site;
    const bool gdpr = site.ComplyToGDPR();
    QString link = ::PrivacyLink(merge.Gen, site, true);
    if (!gdpr)
        link = HTMLEscapeText(StripHTMLTags(link, false), u"<br>"_s);

    qsizetype footerStart = page.indexOf(u"<footer>"_s);
    qsizetype footerEnd = footerStart < 0 ? -1 : page.indexOf(u"</footer>"_s, footerStart);
    if (!gdpr || footerEnd < 0) {
        page.replace(placeholder, link);
        return;
    }
    footerEnd += 9;
    QString before = page.left(footerStart);
    QString footer = page.mid(footerStart, footerEnd - footerStart);
    QString after = page.mid(footerEnd);
    footer.replace(placeholder, ::PrivacyLink(merge.Gen, site, false));
    before.replace(placeholder, link);
    after.replace(placeholder, link);
    page = before + footer + after;
}

void QxRules::DialogStyleSheet(TQxPageMerge &merge)
{
    if (merge.Gen.Design())
        return;
    if (merge.bCustomConsent || merge.Page.contains(u".ui-dialog-titlebar"_s))
        merge.AddStyleSheet(u"_scripts/jquery/ui/jquery.ui.css"_s);
}

void QxRules::Lightbox(TQxPageMerge &merge)
{
    TQxGenerator &gen = merge.Gen;
    const QString &ready = gen.FGP_DocReadyJs;
    const bool terms = merge.Page.contains(u"tos cboxElement"_s);
    if (!gen.Design() && !ready.contains(u".colorbox"_s) && !ready.contains(u"runSS()"_s) && !terms)
        return;
    static const QString sheet = u"_scripts/colorbox/colorbox.css"_s;
    merge.AddStyleSheet(sheet, u"screen"_s);
    merge.AddScript(u"_scripts/colorbox/jquery.colorbox-min.js"_s, false);
    static const QString preload = u"<!--PRELOAD-->"_s;
    merge.Page = ReplaceFirst(
        merge.Page, preload,
        gen.Publish() && merge.Site.UsePreload() ? MakePreloadLinks(merge.Run, sheet) : QString());
    // The checkout page shows its terms in a dialog of its own.
    if (terms && !merge.Run.topic.IsPfn(1))
        gen.FGP_DocReadyJs +=
            u"$(\".tos\").colorbox({width:\"80%\",height:\"80%\",iframe:true,transition:\"none\"});"_s;
}

void QxRules::Dropdowns(TQxPageMerge &merge)
{
    if (merge.Page.contains(u"dropdown-toggle"_s))
        merge.Gen.FGP_DocReadyJs += u"$(\".dropdown-toggle\").dropdown();"_s;
}

// The go-to-top button and the checkout page show icons of the font without the page naming
// one.
void QxRules::IconFont(TQxPageMerge &merge)
{
    TQxGenerator &gen = merge.Gen;
    if (gen.Design() || merge.Page.contains(u"<i class=\"fa fa-"_s) ||
        merge.Site.UseGoTopButton() || merge.Run.topic.IsPfn(1))
        merge.AddStyleSheet(FontAwesomeAddress(gen));
}

// The introduction page keeps the plain look of the bare frame. Every other page takes the
// sheet among its files, after the sheets of the libraries it uses, so that the theme restyles
// them. The frame links the sheet already: its link moves into the list (with its query, when
// it has one), so that the page links the sheet once and where it always took effect.
void QxRules::ThemeStyleSheet(TQxPageMerge &merge)
{
    if (!merge.RealTopic() || IsIntroductionPage(merge))
        return;
    const QString sheet =
        u"_frame/style"_s + (merge.Gen.IsRTL() ? u"-rtl"_s : QString()) + u".css"_s;
    const auto isSheet = [&sheet](const QString &address) {
        return address == sheet || address.startsWith(sheet + u'?');
    };
    const QString href = u" href=\""_s;
    for (const QString &link : std::as_const(merge.Links)) {
        const qsizetype at = link.indexOf(href);
        if (at >= 0 && isSheet(link.mid(at + href.size()).section(u'"', 0, 0)))
            return;
    }
    QString address = sheet;
    const QString frameLink = u"<link href=\""_s;
    const qsizetype headEnd = merge.Page.indexOf(u"</head>"_s);
    const qsizetype start = merge.Page.indexOf(frameLink + sheet);
    if (start >= 0 && start < headEnd) {
        const qsizetype from = start + frameLink.size();
        const qsizetype quote = merge.Page.indexOf(u'"', from);
        const qsizetype end = quote < 0 ? -1 : merge.Page.indexOf(u'>', quote);
        const QString found =
            end < 0 ? QString() : DecodeHTMLEntities(merge.Page.mid(from, quote - from));
        if (end >= 0 && end < headEnd && isSheet(found)) {
            address = found;
            merge.Page.remove(start, end + 1 - start);
        }
    }
    merge.AddStyleSheet(address);
}

// The pop-up is a dialog of its own, outside the page's layout: it goes at the end of the page's
// body, after everything the page shows.
void QxRules::SubscribePopup(TQxPageMerge &merge)
{
    if (merge.Gen.Design() || !merge.Site.UseSubscribePopup())
        return;
    const QString popup = merge.Site.GenerateSubscribePopupScript();
    const qsizetype bodyEnd = merge.Page.lastIndexOf(u"</body>"_s, -1, Qt::CaseInsensitive);
    if (bodyEnd < 0)
        merge.Page += popup;
    else
        merge.Page.insert(bodyEnd, popup);
    merge.AddScript(u"_scripts/jquery/ui/jquery.ui.min.js"_s, false);
    merge.AddStyleSheet(u"_scripts/jquery/ui/jquery.ui.css"_s);
}

// The map library's files named by a program setting; empty when it names none that may be used.
static QString LeafletSetting(const QString &ident)
{
    return QxSettings::HttpsLibraryAddress(
        ProgramServices().Settings().ReadString(u"Leaflet"_s, ident, QString()));
}

void QxRules::LeafletMaps(TQxPageMerge &merge)
{
    if (!merge.Page.contains(u" class=\"lfmap\""_s))
        return;
    TQxGenerator &gen = merge.Gen;
    const QString css = LeafletSetting(u"CSS"_s);
    const QString cssAddress = css.isEmpty() ? LeafletStyleAddress(gen) : css;
    merge.Links.append(u"<link rel=\"stylesheet\" href=\""_s + HTMLEscapeAttr(cssAddress) +
                       u"\""_s + (css.isEmpty() ? LibraryIntegrityAttrs(cssAddress) : QString()) +
                       u">"_s);
    const QString script = LeafletSetting(u"Script"_s);
    const QString scriptAddress = script.isEmpty() ? LeafletScriptAddress(gen) : script;
    merge.Scripts.append(u"<script src=\""_s + HTMLEscapeAttr(scriptAddress) + u"\""_s +
                         (script.isEmpty() ? LibraryIntegrityAttrs(scriptAddress) : QString()) +
                         u"></script>"_s);
    // The library's credit link opens its site in a new tab and keeps the paragraph's colours;
    // under the visitor's consent the maps, and so their links, come once the visitor agrees.
    QString credits =
        uR"JS($(".lfmap").each(function(){$(this).find("a").filter(function(){)JS"
        uR"JS(return $(this).text()=="Leaflet";}))JS"
        uR"JS(.attr({target:"_blank",rel:"noopener",title:""}).addClass("qx-lflnk");});)JS"_s;
    const QString consent = ConsentToWaitFor(gen, TQxConsentService::Other);
    if (!consent.isEmpty())
        credits =
            u"ckieWhen("_s + EncodeJSONString(consent) + u",function(){"_s + credits + u"});"_s;
    gen.FGP_DocReadyJs += credits;
    merge.Page =
        ReplaceFirst(merge.Page, u"</style>"_s,
                     u".qx-para a.qx-lflnk:not(.btn){color:#000}"
                     u".qx-para a.qx-lflnk:not(.btn):hover{text-decoration:none}</style>"_s);
}

void QxRules::GoogleMaps(TQxPageMerge &merge)
{
    TQxGenerator &gen = merge.Gen;
    static const QString maps = u"google.maps."_s;
    if (!gen.FGP_DocReadyJs.contains(maps) && !merge.Page.contains(maps))
        return;
    const QString address = GoogleMapsScriptAddress(gen);
    // Under the visitor's consent a map paragraph loads the script itself once the visitor
    // agrees; any other code that uses the service waits for the script likewise.
    const QString consent = ConsentToWaitFor(gen, TQxConsentService::Other);
    if (consent.isEmpty())
        merge.AddScript(address, false);
    else if (!gen.FGP_DocReadyJs.contains(u"ckieScript("_s + EncodeJSONString(address)))
        merge.Scripts.append(WaitingScriptFile(consent, address));
}
