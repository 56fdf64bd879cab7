// The site agreement gate and the cookie consent banner of the pages.
#include "generator/pages/uqxConsentBanner.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "generator/pages/uqxCookieConsent.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxConsentWait.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "generator/uqxGenerator.h"
#include "model/uqxPageRef.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QList>

// A site message as element text.
static QString MessageText(const TQxSite &site, const QString &id)
{
    return HTMLEscapeText(site._LC(id), QStringLiteral("<br>"));
}

// The site agreement

// The button of the introduction page that records the agreement: the first kind of button the
// page shows, else any button.
static QString AgreementButtonSelector(const QString &page)
{
    static const char *const kinds[] = {"primary", "info",   "success",
                                        "warning", "danger", "inverse"};
    for (const char *kind : kinds)
        if (page.contains(QStringLiteral("<a class=\"btn btn-") + QLatin1String(kind)))
            return QStringLiteral(".btn-") + QLatin1String(kind);
    return QStringLiteral(".btn");
}

// The agreement given on a protected introduction page lasts two hours; elsewhere it lasts for
// the browser's session.
static QString AgreementCookieCode(const TQxTopic &intro)
{
    if (intro.IsProtected())
        return QStringLiteral(
            "var expdate=new Date();expdate.setTime(expdate.getTime()+"
            "(2*3600*1000));$.cookie(\"siteagreement\",\"1\",{expires:expdate});");
    return QStringLiteral("$.cookie(\"siteagreement\",\"1\");");
}

static void MakeIntroductionPage(TQxPageMerge &merge, const TQxTopic &intro)
{
    TQxGenerator &gen = merge.Gen;
    const QString selector = AgreementButtonSelector(merge.Page);
    const QString cookie = AgreementCookieCode(intro);
    static const QString placeholder = QStringLiteral("%QX-SITE-AGREEMENT%");
    const QString onClick = QStringLiteral("$(document).on(\"click\",\"") + selector +
                            QStringLiteral("\",function(evt){");
    if (!merge.Page.contains(placeholder)) {
        gen.FGP_DocReadyJs += onClick + cookie + QStringLiteral("});");
        return;
    }
    merge.Page = ReplaceFirst(
        merge.Page, placeholder,
        QStringLiteral("<div style=\"display:flex;align-items:center;justify-content:center\">"
                       "<form name=\"agreementform\"><label style=\"display:flex\">"
                       "<div class=\"btn-onoff\"><input type=\"checkbox\" name=\"siteagreement\" "
                       "class=\"btn-onoff-checkbox\" id=\"siteagreement\"><label "
                       "class=\"btn-onoff-label\" for=\"siteagreement\"></label></div><span>") +
            MessageText(merge.Site, QStringLiteral("Site agreement label")) +
            QStringLiteral("</span></label></form></div>"));
    gen.FGP_DocReadyJs +=
        onClick + QStringLiteral("if($(\"#siteagreement\").is(\":checked\")){") + cookie +
        QStringLiteral("}else{evt.preventDefault();alert(") +
        EncodeJSONString(merge.Site._LC(QStringLiteral("Site agreement confirmation"))) +
        QStringLiteral(");}});");
}

void AddSiteAgreement(TQxPageMerge &merge)
{
    TQxGenerator &gen = merge.Gen;
    if (gen.Design())
        return;
    const QString introUID = merge.Site.SiteIntroPageUID();
    if (introUID.isEmpty())
        return;
    const TQxTopic *topic = merge.Run.topic.Topic();
    const TQxTopic *intro = merge.Site.GetTopicFromUID(introUID);
    if (!intro)
        return;
    if (topic && topic->GetTopicUID() == introUID) {
        MakeIntroductionPage(merge, *intro);
        return;
    }
    // Every other published page, special pages included, sends a visitor who has not agreed
    // to the introduction page: to the file this build writes for it in the page's language (a
    // protected one is a server page, and a name another page held first gets a number).
    if (!gen.Publish())
        return;
    merge.Page =
        ReplaceFirst(merge.Page, QStringLiteral("</head>"),
                     QStringLiteral("<script>if(document.cookie.indexOf(\"siteagreement=1\")<0)"
                                    "document.location.href=") +
                         EncodeJSONString(gen.PageFN(TQxPageRef(const_cast<TQxTopic *>(intro)))) +
                         QStringLiteral(";</script></head>"));
}

// The cookie consent banner

// Markup that closes the page's body: it goes before the frame's end tag of the body, the last
// one of the page, so that nothing follows the document's root; a text without one gets it at
// its end.
static void InsertBeforeBodyEnd(QString &page, const QString &markup)
{
    const qsizetype end = page.lastIndexOf(QLatin1String("</body>"), -1, Qt::CaseInsensitive);
    if (end < 0)
        page += markup;
    else
        page.insert(end, markup);
}

// The consent script, the video notices, the dialog and the side button of the site's own
// consent, where the visitor chooses service by service.
static void AddCustomConsentParts(TQxPageMerge &merge)
{
    TQxGenerator &gen = merge.Gen;
    TQxSite &site = merge.Site;
    WriteCookieConsentScript(gen);
    if (!merge.Page.contains(QLatin1String("<div id=\"dlgcookies\" title")))
        InsertBeforeBodyEnd(merge.Page, GetCookieConsentDialog(gen));
    if (!site.UseCookieSideBar() || merge.Page.contains(QLatin1String("<div id=\"cookiesidenav-")))
        return;
    const bool right = site.CookieSidebarRight();
    // The link is written only in a top-level window: a page shown in a frame of another one
    // leaves the choice to that one. The script writes it whole, so that the page's own markup
    // never holds an end tag without its start.
    const QString link = QStringLiteral("<a href=\"#\" onclick=\"openDlgCookies()\" "
                                        "id=\"cookiesidenav-btn-") +
                         HTMLEscapeAttr(site.CookieSidebarPos()) + QStringLiteral("\" title=\"") +
                         HTMLEscapeAttr(site.CookieBoxTitle()) + QStringLiteral("\">") +
                         HTMLEscapeText(site.CustomCookieBtnLbl(), QStringLiteral("<br>")) +
                         QStringLiteral("</a>");
    merge.Page = ReplaceFirst(
        merge.Page, QStringLiteral("</body>"),
        QStringLiteral("<div id=\"cookiesidenav-") + (right ? QLatin1Char('r') : QLatin1Char('l')) +
            QStringLiteral("\"><script>if(window.self==window.top)document.write(") +
            EncodeJSONString(link) + QStringLiteral(");</script></div></body>"));
    if (right)
        gen.FGP_DocCodeJs += QStringLiteral("$(\"body\").css(\"overflow-x\",\"hidden\");");
}

// The notices in place of the video players that wait for the visitor's consent: they tell what
// the player loads and let the visitor allow it there.
static void AddVideoNotices(TQxPageMerge &merge)
{
    TQxGenerator &gen = merge.Gen;
    const bool video = merge.Page.contains(QLatin1String(" data-ckie-src=\"")) &&
                       (merge.Page.contains(QLatin1String(QxHosts::YouTubePlayer)) ||
                        merge.Page.contains(QLatin1String(QxHosts::VimeoPlayer)));
    // The style sheet is listed once per page: the first player brings the notices' script.
    if (video && merge.AddStyleSheet(QStringLiteral("_scripts/cookie/gdpr-video.css"))) {
        WriteVideoConsentScript(gen, gen.Lang());
        merge.AddScript(QStringLiteral("_scripts/cookie/gdpr-video-") + gen.Lang() +
                            QStringLiteral(".js"),
                        false);
    }
}

// The icon before the prompt: a class list of an icon font, or a symbol with an optional size
// digit ("0" keeps the text's size). Empty for no icon.
static QString ConsentIcon(const QString &setting, bool rtl)
{
    const QList<uint> chars = setting.toUcs4();
    if (chars.isEmpty())
        return QString();
    if (chars.size() >= 3)
        return QStringLiteral("<i class='") + HTMLEscapeAttr(setting) +
               QStringLiteral("' style='vertical-align:middle;margin-") +
               (rtl ? QStringLiteral("left") : QStringLiteral("right")) +
               QStringLiteral(":6px'></i>");
    if (chars.size() == 1 || chars[1] == u'0')
        return rtl ? QLatin1Char(' ') + HTMLEscapeText(setting, QString())
                   : HTMLEscapeText(setting, QString()) + QLatin1Char(' ');
    const auto character = [&chars](qsizetype i) {
        const char32_t c = chars[i];
        return QString::fromUcs4(&c, 1);
    };
    const QString symbol = HTMLEscapeText(character(0), QString());
    const QString digit = character(1);
    const QString size = digit == QLatin1String("1") ? QStringLiteral("1.33em")
                                                     : HTMLEscapeAttr(digit) + QStringLiteral("em");
    return QStringLiteral("<span style='font-size:") + size + QStringLiteral("'>") +
           (rtl ? QStringLiteral("&nbsp;") + symbol : symbol + QStringLiteral("&nbsp;")) +
           QStringLiteral("</span>");
}

// The markup of the bar's prompt with its buttons, more-information link and icon.
static QString ConsentPrompt(TQxPageMerge &merge)
{
    TQxGenerator &gen = merge.Gen;
    TQxSite &site = merge.Site;
    const bool custom = merge.bCustomConsent;
    const bool compact = site.CompactCookieBtn();
    const QString rtl = gen.IsRTL() ? QStringLiteral("-rtl") : QString();
    const QString acceptClass =
        compact ? QStringLiteral("ckie-btn") + rtl : QStringLiteral("btn btn-primary");
    const QString acceptLabel = HTMLEscapeText(site.AcceptCookieBtnLbl(), QStringLiteral("<br>"));
    // Without the site's own consent the bar keeps the answer in its one cookie.
    // What waited for the consent loads at once.
    const QString cookieAccept =
        QStringLiteral("onclick='$.cookie(\"cookieconsent\",\"1\",{expires:") +
        site.CookieExpires() +
        QStringLiteral(
            "});$(\"#cookieconsent\").fadeOut();if(window.ckieAcceptAll)ckieAcceptAll();'>");

    QString prompt = HTMLEscapeAttr(site._LC(QStringLiteral("Cookie consent prompt")));
    const qsizetype open = prompt.indexOf(u'{');
    const qsizetype close = open < 0 ? -1 : prompt.indexOf(u'}', open + 1);
    const bool braces = close > open;

    QString address;
    QString more;
    if (site.UseCookieConsentMoreBtn()) {
        TQxTopic *topic = site.CookieConsentMoreTopic();
        address = HTMLEscapeAttr(gen.PageFN(topic ? TQxPageRef(topic) : TQxPageRef::Special(5)));
        more = QStringLiteral("&nbsp;<a href='") + address + QStringLiteral("'>") +
               MessageText(site, QStringLiteral("Display text continuation prompt")) +
               QStringLiteral("</a>&nbsp;");
    }

    if (!braces) {
        prompt += more;
        if (custom)
            prompt += QStringLiteral("<button class='") + acceptClass +
                      QStringLiteral("' onclick='setCookieConsent(\"cookieconsent\",1);'>") +
                      acceptLabel + QStringLiteral("</button>");
        else
            prompt += QStringLiteral("&nbsp;<button class='") + acceptClass + QStringLiteral("' ") +
                      cookieAccept + QStringLiteral("OK</button>");
    } else {
        // The part in braces is the accept button's label. The pieces are cut at the prompt's
        // own braces, so a brace in the link's label or in a button's script moves nothing.
        const QString before = prompt.left(open);
        QString label = prompt.mid(open + 1, close - open - 1);
        const QString after = prompt.mid(close + 1);
        QString button;
        if (custom) {
            button = QStringLiteral("<button class='") +
                     (compact ? QStringLiteral("ckie-btn") + rtl : QStringLiteral("btn")) +
                     QStringLiteral("' style='margin-left:8px;margin-right:8px' "
                                    "onclick='openDlgCookies()'>") +
                     HTMLEscapeText(site.CustomCookieBtnLbl(), QStringLiteral("<br>")) +
                     QStringLiteral("</button><button class='") + acceptClass +
                     QStringLiteral("' onclick='setCookieConsent(\"cookieconsent\",1)'>");
            // The usual "OK" shows the configured accept label.
            if (label == QLatin1String("OK"))
                label = acceptLabel;
        } else {
            button = QStringLiteral("<button class='") + acceptClass + QStringLiteral("' ") +
                     cookieAccept;
        }
        prompt = before + more + button + label + QStringLiteral("</button>") + after;
    }

    const QString icon = ConsentIcon(site.CookieBannerIcon(), gen.IsRTL());
    if (!more.isEmpty() && !icon.isEmpty())
        return QStringLiteral("<span class='no-deco-hover'><a href='") + address +
               QStringLiteral("' rel='nofollow'>") + icon + QStringLiteral("</a></span>") + prompt;
    return icon + prompt;
}

void AddCookieConsentBanner(TQxPageMerge &merge)
{
    TQxGenerator &gen = merge.Gen;
    TQxSite &site = merge.Site;
    if (gen.Design() || !site.ComplyToGDPR() || !site.ShowCookieConsent())
        return;
    const bool custom = merge.bCustomConsent;
    // The outside services' scripts that paragraphs and rules put on the page wait for the
    // visitor's consent.
    merge.Page = HoldOutsideScripts(gen, merge.Page);
    for (QString &script : merge.Scripts)
        script = HoldOutsideScripts(gen, script);
    if (custom)
        AddCustomConsentParts(merge);
    else if (site.DisplaySkipCookies() >= 0)
        WriteCookieConsentScript(gen);
    AddVideoNotices(merge);

    if (site.ForceCookieConsent()) {
        // No bar: the dialog stays open until the visitor chose.
        gen.FGP_DocReadyJs += QStringLiteral("customCookies(false);if(!getCookieConsent("
                                             "\"cookieconsent\"))$(\"#dlgcookies\").show();");
        return;
    }
    const bool top = site.CookieConsentPosition() == QLatin1String("top");
    QString bar =
        top ? QStringLiteral("<div id='cookieconsent' class='cookie-consent qx-para'>")
            : QStringLiteral("<div id='cookieconsent' class='cookie-consent ckc-bottom qx-para'>");
    bar += ConsentPrompt(merge);
    if (site.DisplaySkipCookies() & 1)
        bar += QStringLiteral("<div style='font-size:80%'><a href='#' "
                              "onclick='return(ignoreCookies())'>") +
               MessageText(site, QStringLiteral("Continue without accepting cookies")) +
               QStringLiteral("</a></div>");
    bar += QStringLiteral("</div>");
    // The bar reaches the page as one string literal: the script writes exactly this markup.
    gen.FGP_DocReadyJs +=
        (custom ? QStringLiteral("customCookies(true);if(!getCookieConsent(\"cookieconsent\")){")
                : QStringLiteral("if($.cookie(\"cookieconsent\")!=\"1\"){")) +
        (top ? QStringLiteral("$(\"#site\").prepend(") : QStringLiteral("$(\"#site\").append(")) +
        EncodeJSONString(bar) + QStringLiteral(");}");
}
