#include "generator/pages/uqxPageWidgets.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "theme/uqxTheme.h"

#include <QUrl>

#include <utility>

void ReplaceMarkerOrItsListItem(QString &frame, const QString &marker, const QString &with)
{
    const QString item = QStringLiteral("<li>") + marker + QStringLiteral("</li>");
    const QString &what = frame.contains(item) ? item : marker;
    const qsizetype at = frame.indexOf(what);
    if (at >= 0)
        frame.replace(at, what.size(), with);
}

static void RemoveMarker(QString &frame, const QString &marker)
{
    ReplaceMarkerOrItsListItem(frame, marker, QString());
}

static void ReplaceFirst(QString &frame, const QString &marker, const QString &with)
{
    const qsizetype at = frame.indexOf(marker);
    if (at >= 0)
        frame.replace(at, marker.size(), with);
}

// A setting of the site document; the default when the site has no document.
static bool SiteBool(TQxSite &site, const QString &path, bool defValue)
{
    return site.FXMLData ? std::as_const(*site.FXMLData).ReadBool(path, defValue) : defValue;
}

static QString SiteString(TQxSite &site, const QString &path)
{
    return site.FXMLData ? std::as_const(*site.FXMLData).ReadString(path) : QString();
}

// A text of the site document in the language being generated, which need not be the one the
// site is edited in.
static QString SiteLocString(TQxPageRun &run,
                             const QxSettings::TRow<QxSettings::TKind::LocString> &row,
                             const QString &defValue)
{
    return run.Site.ReadLocStringISO639Ext(run.Gen.LangExt(), run.Site.FXMLData.get(),
                                           QxSettings::StoredPath(row), defValue);
}

static QString SiteLocString(TQxPageRun &run,
                             const QxSettings::TRow<QxSettings::TKind::LocString> &row)
{
    return SiteLocString(run, row, row.Default);
}

// The body of a script string literal (without its quotes) that may stand inside a script
// element, whichever quote encloses it.
static QString ScriptStringBody(const QString &text)
{
    QString body = EncodeJSONString(text);
    body = body.mid(1, body.size() - 2);
    body.replace(u'\'', QLatin1String("\\u0027"));
    return body;
}

// An alert of a design page's own text: the text as a script string literal, line breaks shown
// as "<br>".
static QString AlertCall(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    return QStringLiteral("alert(") + ScriptStringLiteral(shown) + QStringLiteral(")");
}

void PutLogo(TQxPageRun &run, QString &frame)
{
    const QString marker = QStringLiteral("<!--logo-->");
    TQxTheme *theme = run.Site.FNewTheme.get();
    if (!theme) {
        RemoveMarker(frame, marker);
        return;
    }
    TQxSite &site = run.Site;
    const QString LT = SiteLocString(run, TQxSite::kRowLogoLeftText);
    const QString RT = SiteLocString(run, TQxSite::kRowLogoRightText);
    const QString slogan = SiteLocString(run, TQxSite::kRowLogoSlogan);
    const bool hideLogo = QxSettings::Get(site, TQxSite::kRowHideLogoOnPhones);
    const bool hideSlogan = QxSettings::Get(site, TQxSite::kRowHideSloganOnPhones);
    // The empty page reference names the home page.
    const QString home = RemoveIndexFilename(run.Gen, run.Gen.PageFN(TQxPageRef()));
    ReplaceFirst(frame, marker,
                 theme->GetLogoHtml(LT, RT, slogan, hideLogo, hideSlogan, home, run.Gen.IsRTL()));
}

void PutAccountButton(TQxPageRun &run, QString &frame)
{
    const QString marker = QStringLiteral("<!--button-login-->");
    TQxSite &site = run.Site;
    const QString icon = site.AccountsIcon();
    if (!site.IsLoginUsed() || icon.isEmpty()) {
        RemoveMarker(frame, marker);
        return;
    }
    TQxGenerator &gen = run.Gen;
    QString address = QStringLiteral("#");
    if (gen.Preview() || gen.Publish())
        address = gen.PageFN(TQxPageRef::Special(6));
    else if (gen.Design())
        // A percent sign would be read as an escape of the address.
        address = QStringLiteral("javascript:") +
                  AlertCall(_("This feature is not available in preview mode. You need to "
                              "publish your website in order to use it."))
                      .replace(u'%', QLatin1String("%25"));
    QString title = site._LC(QStringLiteral("Customer account button"));
    title.replace(u'"', QChar(0x201D));
    ReplaceMarkerOrItsListItem(frame, marker,
                               QStringLiteral("<li><a id=\"button-login\" href=\"") +
                                   HTMLEscapeAttr(address) + QStringLiteral("\" title=\"") +
                                   HTMLEscapeAttr(title) + QStringLiteral("\"><i class=\"fa ") +
                                   HTMLEscapeAttr(icon) + QStringLiteral(" fa-2x\"></i></a></li>"));
}

void PutCartButton(TQxPageRun &run, QString &frame)
{
    const QString marker = QStringLiteral("<!--button-cart-->");
    TQxSite &site = run.Site;
    TQxGenerator &gen = run.Gen;
    // The checkout page counts the cart even when no topic sells anything.
    if (!run.topic.IsPfn(1) && !site.IsCartUsed()) {
        RemoveMarker(frame, marker);
        return;
    }
    const QString address = HTMLEscapeAttr(gen.PageFN(TQxPageRef::Special(1)));
    QString button;
    if (gen.Design())
        button = QStringLiteral("<a style=\"position:relative\" id=\"button-cart\" "
                                "data-container=\"body\" href=\"") +
                 address + QStringLiteral("\" title=\"") +
                 HTMLEscapeAttr(_("Shopping cart & e-Commerce settings")) + QStringLiteral("\">") +
                 GetDesignToolbar(gen, QStringLiteral("shopcart")) +
                 QStringLiteral("<span id=\"sc_pcount\"><!----></span></a>");
    else
        button =
            QStringLiteral("<a id=\"button-cart\"") +
            (site.SingleProductCartMode() ? QStringLiteral(" style=\"display:none\"") : QString()) +
            QStringLiteral(" data-container=\"body\" href=\"") + address +
            QStringLiteral("\" title=\"") +
            HTMLEscapeAttr(site._LC(QStringLiteral("Shopping Cart"))) +
            QStringLiteral("\"><span id=\"sc_pcount\"></span></a>");
    ReplaceFirst(frame, marker, button);

    const QString U = ScriptStringBody(site.GetSC_UID());
    gen.FGP_DocCodeJs +=
        QStringLiteral("function ucc(){var a=sessionStorage.getItem(\"") + U +
        QStringLiteral("-cart\")||\"\";"
                       "if(!a||a==\"\")b=0;else{var b=0;var c=0;do{c=a.indexOf(\")\",c);if(c>0)"
                       "{e=c-1;while(e>=0&&a[e]!=\"=\")e--;b+=parseInt(a.substring(e+1,c));c++}}"
                       "while(c>0)}$(\"#sc_pcount\").text(b)}");
    gen.FGP_DocReadyJs += QStringLiteral("ucc();");
    if (!gen.Design()) {
        // The popover shows its content as HTML: the message is text.
        const QString empty = ScriptStringBody(HTMLEscapeText(
            site._LC(QStringLiteral("Empty shopcart message")), QStringLiteral("<br>")));
        gen.FGP_DocReadyJs +=
            QStringLiteral("$(\"#button-cart\").popover({placement:\"bottom\",html:true,"
                           "content:function(){return sessionStorage.getItem(\"") +
            U + QStringLiteral("-popover\")||\"<small>") + empty +
            QStringLiteral("</small>\"},trigger:\"hover\"});");
    }
}

// The close button of the modal search box: a ring with a diagonal cross, white.
static const QLatin1StringView kCloseIcon(
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 24 24\" "
    "fill=\"#fff\" fill-rule=\"evenodd\" clip-rule=\"evenodd\" aria-hidden=\"true\">"
    "<path d=\"M12 1a11 11 0 1 0 0 22a11 11 0 1 0 0-22zM12 3a9 9 0 1 1 0 18a9 9 0 1 1 0-18z"
    "M8.46 7.05L12 10.59l3.54-3.54l1.41 1.41L13.41 12l3.54 3.54l-1.41 1.41L12 13.41l-3.54 3.54"
    "l-1.41-1.41L10.59 12L7.05 8.46z\"/></svg>");

// The search button of the modal search box: a lens with its handle.
static const QLatin1StringView kMagnifierIcon(
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" "
    "fill=\"currentColor\" fill-rule=\"evenodd\" clip-rule=\"evenodd\" aria-hidden=\"true\">"
    "<path d=\"M10 3a7 7 0 1 0 0 14a7 7 0 1 0 0-14zM10 5a5 5 0 1 1 0 10a5 5 0 1 1 0-10z"
    "M15.71 14.29l5.5 5.5l-1.42 1.42l-5.5-5.5z\"/></svg>");

void PutSearchBox(TQxPageRun &run, QString &frame)
{
    const QString marker = QStringLiteral("<!--searchbox-->");
    TQxSite &site = run.Site;
    TQxGenerator &gen = run.Gen;
    const QString type = site.SE_Type();
    if (type == QLatin1String("none")) {
        RemoveMarker(frame, marker);
        return;
    }
    const bool basic = type == QLatin1String("basic");
    run.sSearchPageFN = gen.PageFN(TQxPageRef::Special(basic ? 2 : 3));
    const QString T = site._LC(QStringLiteral("Search engine button text"));
    const bool button = site.UseSEButton();
    QString box;
    if (button && site.UseSEBox()) {
        QString action;
        if (basic)
            action = QStringLiteral("_search") + gen.LangExt() + QStringLiteral(".html");
        else if (type == QLatin1String("catalog"))
            action = QStringLiteral("_search2") + gen.LangExt() + QStringLiteral(".html");
        const QString onSearch =
            gen.Design()
                ? HTMLEscapeAttr(AlertCall(_("The search feature does not work in design mode")) +
                                 QStringLiteral(";return false;"))
                : QStringLiteral("this.closest('form').submit();return false;");
        box = QStringLiteral("<div style=\"position:relative;\"><form class=\"navbar-search\">"
                             "<a id=\"searchbox\" title=\"") +
              HTMLEscapeAttr(T) +
              QStringLiteral("\" class=\"navbar-search\" "
                             "href=\"javascript:$('#modal-search').css('visibility', 'visible')\">"
                             "</a></form><div id=\"modal-search\" class=\"overmode\">"
                             "<i id=\"close-btn\" onclick=\"$('#modal-search').css('visibility', "
                             "'hidden'); return false;\">") +
              kCloseIcon +
              QStringLiteral("</i><form id=\"searchbox-overlay\" class=\"navbar-search\" "
                             "data-todo style=\"display:flex\" action=\"") +
              HTMLEscapeAttr(action) +
              QStringLiteral("\"><input type=\"text\" name=\"req\" id=\"searchbox-req\" "
                             "class=\"search-query\" placeholder=\"") +
              HTMLEscapeAttr(T) + QStringLiteral("\"><i class=\"dosearch\" onclick=\"") + onSearch +
              QStringLiteral("\">") + kMagnifierIcon + QStringLiteral("</i></form></div></div>");
        ReplaceFirst(frame, marker, SealHandlers(gen, box));
        gen.FGP_DocReadyJs += QStringLiteral(
            "document.onkeydown = function(evt) { evt = evt || window.event; if (evt.keyCode == "
            "27 && $('#modal-search').is(':visible')) { $('#modal-search').css('visibility', "
            "'hidden'); } };");
    } else {
        const QString placeholder = SiteLocString(run, TQxSite::kRowSearchBoxPlaceholder, T);
        box = QStringLiteral("<form id=\"searchbox\" class=\"navbar-search\" action=\"") +
              HTMLEscapeAttr(run.sSearchPageFN) +
              QStringLiteral("\"><input type=\"text\" name=\"req\" id=\"searchbox-req\" "
                             "class=\"search-query\" placeholder=\"") +
              HTMLEscapeAttr(placeholder) + QStringLiteral("\"></form>");
        ReplaceFirst(frame, marker, box);
    }
    gen.FGP_DocReadyJs +=
        QStringLiteral("$(\"#searchbox>input\").click(function(){$(this).select();});");
    if (button)
        gen.FGP_DocReadyJs +=
            QStringLiteral("$(\"#searchbox\").click(function(e){if(e.offsetX>e.target.width){}else "
                           "$(\"#searchbox\").submit()});");
}

// The hosts of the networks whose share button may be given an account name alone.
static QString ShareNetworkHost(const QString &network)
{
    if (network == QLatin1String("facebook"))
        return QStringLiteral("www.facebook.com");
    if (network == QLatin1String("twitter"))
        return QStringLiteral("www.twitter.com");
    return {};
}

QString GetShareAccountHref(TQxPageRun &run, const QString &network)
{
    const QString host = ShareNetworkHost(network);
    if (host.isEmpty())
        return {};
    const QString A = SiteString(run.Site, QStringLiteral("site.themedata.sharebox.") + network +
                                               QStringLiteral(".account"));
    const QString lower = A.toLower();
    const bool whole = lower.contains(host) || lower.startsWith(QLatin1String("http://")) ||
                       lower.startsWith(QLatin1String("https://"));
    // A stored address naming the host may still be a script address.
    return SafeLinkTarget(whole ? A : QStringLiteral("https://") + host + u'/' + A);
}

// The e-mail button's address. With the owner's address stored, the button writes to it,
// disguised from address harvesters when the site asks for it (the page's script reads it back
// on a click). Without one the button shares the page, as visitors expect of it: a new mail with
// the page's title as subject and the page's public address as text. A site without a public
// address has no address to share: empty then, and the button is left out.
static QString ShareEmailHref(TQxPageRun &run)
{
    TQxSite &site = run.Site;
    const QString account = QxSettings::Get(site, TQxSite::kRowShareEmailAccount).trimmed();
    if (!account.isEmpty()) {
        if (!site.EncryptEmails())
            return SafeLinkTarget(QStringLiteral("mailto:") + account);
        QString disguised = account;
        const qsizetype at = disguised.indexOf(u'@');
        if (at >= 0)
            disguised[at] = u'#';
        return SafeLinkTarget(QStringLiteral("znvygb?") + Rot13(disguised));
    }
    const QString siteAddress = site.GetAbsoluteURL();
    if (siteAddress.isEmpty() || run.sPageFN.isEmpty())
        return {};
    // A folder's index page is reached by the folder's address, the home page by the site's.
    QString path = run.sPageFN;
    path.replace(u'\\', u'/');
    for (const QLatin1StringView index :
         {QLatin1StringView("index.html"), QLatin1StringView("index.php")}) {
        if (path == index || path.endsWith(u'/' + index))
            path.chop(index.size());
    }
    const QString address = siteAddress + u'/' + path;
    QString title = run.sPageTitle;
    if (title.trimmed().isEmpty() && run.topic.Topic())
        title = run.topic.Topic()->METATitle();
    if (title.trimmed().isEmpty())
        title = site.Name();
    // Each value percent-encoded as UTF-8, as mail addresses want them; the page then writes the
    // address escaped for its attribute.
    const auto encoded = [](const QString &text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    return QStringLiteral("mailto:?subject=") + encoded(title.simplified()) +
           QStringLiteral("&body=") + encoded(address);
}

void PutShareBox(TQxPageRun &run, QString &frame)
{
    const QString marker = QStringLiteral("<!--sharebox-->");
    TQxTheme *theme = run.Site.FNewTheme.get();
    if (!theme) {
        RemoveMarker(frame, marker);
        return;
    }
    TQxSite &site = run.Site;
    TQxGenerator &gen = run.Gen;
    const auto enabled = [&site](const char *network, bool defValue) {
        return SiteBool(site,
                        QStringLiteral("site.themedata.sharebox.") + QLatin1String(network) +
                            QStringLiteral(".enabled"),
                        defValue);
    };
    const auto account = [&site](const char *network) {
        return SafeLinkTarget(SiteString(site, QStringLiteral("site.themedata.sharebox.") +
                                                   QLatin1String(network) +
                                                   QStringLiteral(".account")));
    };
    const QString emailHref = ShareEmailHref(run);
    // The design view shows the button the author switched on, whatever it will lead to.
    const bool email = enabled("email", true) && (gen.Design() || !emailHref.isEmpty());
    const QString box = theme->GetSharedLinksHtml(
        gen.Mode(), email, enabled("facebook", true), enabled("twitter", true), false,
        site.UseRSS(), enabled("linkedin", false), enabled("pinterest", false),
        enabled("youtube", false), enabled("instagram", false), emailHref,
        GetShareAccountHref(run, QStringLiteral("facebook")),
        GetShareAccountHref(run, QStringLiteral("twitter")), QString(),
        QStringLiteral("rss") + gen.LangExt() + QStringLiteral(".xml"), account("linkedin"),
        account("pinterest"), account("youtube"), account("instagram"), gen.RandomText(5));
    // The design view's inert links stop their own click by a handler of the program.
    ReplaceFirst(frame, marker, SealHandlers(gen, box));
}

void PutSlider(TQxPageRun &run, QString &frame)
{
    const QString marker = QStringLiteral("<!--slider-->");
    TQxTheme *theme = run.Site.FNewTheme.get();
    if (!theme) {
        ReplaceFirst(frame, marker, QString());
        return;
    }
    TQxSite &site = run.Site;
    TQxGenerator &gen = run.Gen;
    const auto carousel = [&](const QString &topicUID, bool noLink) {
        QString code;
        ReplaceFirst(frame, marker, theme->GetCarouselHtml(gen.Mode(), code, topicUID, noLink));
        gen.FGP_DocReadyJs.prepend(code);
    };
    TQxTopic *topic = run.topic.Topic();
    const bool home = topic && site.IsMainTopic(topic, run.item);
    switch (theme->GetSliderPageMode()) {
    case 0:
        // The home page alone shows the slider.
        if (home)
            carousel(QString(), false);
        else
            ReplaceFirst(frame, marker, QString());
        break;
    case 1:
        // Every page shows it; a page that a slide links to shows that slide alone, without
        // the link to itself.
        if (!topic || home || theme->HasSlideLink(topic->GetTopicUID()) < 0)
            carousel(QString(), false);
        else
            carousel(topic->GetTopicUID(), true);
        break;
    default:
        if (topic) {
            carousel(topic->GetTopicUID(), false);
        } else {
            TQxTopic *main = site.GetMainTopic();
            carousel(main ? main->GetTopicUID() : QString(), false);
        }
        break;
    }
}
