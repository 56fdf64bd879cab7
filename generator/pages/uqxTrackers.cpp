// The analytics, pixel and captcha snippets of the pages.
#include "generator/pages/uqxTrackers.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "generator/paragraphs/uqxConsentWait.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include <QFileInfo>
#include <QUrl>

#include <stdexcept>

// The site's own consent banner decides about every service.
static bool CustomConsent(const TQxSite &site)
{
    // All three settings must be on. The switches of the single services read further down, such
    // as UseCustomCookieGoogleAd, count only together with this result.
    return site.ComplyToGDPR() && site.ShowCookieConsent() && site.UseCustomCookieConsent();
}

// An id as part of an address's query: nothing in it can start another parameter or leave the
// attribute.
static QString QueryValue(const QString &value)
{
    // Percent-encoding leaves only letters, digits and "-._~" as they are, so "G-1&x=2" becomes
    // "G-1%26x%3D2". The result is plain ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Ids that are written into the trackers' script strings with double quotes made apostrophes,
// as the services' own snippets are usually pasted.
static QString WithoutDoubleQuotes(QString value)
{
    // Only the double quote is changed here; a backslash or line break stays. Callers therefore
    // still pass the result through EncodeJSONString or QueryValue.
    value.replace(u'"', u'\'');
    return value;
}

// Gives one logging statement, or an empty string when console logging is off; some callers drop a
// whole else branch when it is empty. The text goes between double quotes unescaped, so it must
// stay a literal without double quotes or backslashes.
static QString ConsoleTrace(const TQxGenerator &gen, const char *text)
{
    return gen.ConsoleLog()
               ? QStringLiteral("console.log(\"") + QLatin1String(text) + QStringLiteral("\");")
               : QString();
}

// Analytics

static QString UniversalAnalyticsCode(TQxGenerator &gen, const QString &UA, bool custom)
{
    // The order of the statements matters. The loader defines ga as a function that queues calls
    // until the real script has arrived, "create" makes the tracker that the "set" calls change,
    // and these must come before "send", or the page view would go out without them.
    TQxSite &site = gen.Site();
    QString s = QStringLiteral(
        "(function(i,s,o,g,r,a,m){i['GoogleAnalyticsObject']=r;i[r]=i[r]||function(){"
        "(i[r].q=i[r].q||[]).push(arguments)},i[r].l=1*new Date();a=s.createElement(o),"
        "m=s.getElementsByTagName(o)[0];a.async=1;a.src=g;m.parentNode.insertBefore(a,m)"
        "})(window,document,\"script\",");
    s += EncodeJSONString(gen.HTTP_S() + QLatin1String(QxHosts::UniversalAnalyticsScript)) +
         QStringLiteral(",\"ga\");ga(\"create\",") + EncodeJSONString(WithoutDoubleQuotes(UA)) +
         QStringLiteral(",\"auto\");");
    if (site.GoogleAnalyticsIPAnomization())
        s += QStringLiteral("ga(\"set\",\"anonymizeIp\",true);");
    // The consent is read in the visitor's browser and not during generation, so getCookieConsent
    // must be defined before this code runs.
    if (custom && site.UseCustomCookieGoogleAd())
        s += QStringLiteral("ga(\"set\",\"allowAdFeatures\",getCookieConsent(\"ads\"));");
    s += QStringLiteral("ga(\"send\",\"pageview\");");
    return s;
}

// The storage consents of the tag script, "denied" or "granted".
static QString GtagConsent(const char *kind, const char *value, bool ads)
{
    // For "update", "denied" and ads the result is
    // gtag("consent","update",{"analytics_storage":"denied","ad_storage":"denied"}); so both
    // storages get the same value.
    QString s = QStringLiteral("gtag(\"consent\",\"") + QLatin1String(kind) +
                QStringLiteral("\",{\"analytics_storage\":\"") + QLatin1String(value) +
                QStringLiteral("\"");
    // Without ads the call does not name the ad storage at all, which leaves its state as it was.
    if (ads)
        s += QStringLiteral(",\"ad_storage\":\"") + QLatin1String(value) + QStringLiteral("\"");
    return s + QStringLiteral("});");
}

// This may be written twice in one page, before the default consent and again before the
// configuration. An existing dataLayer is kept, so commands queued by the first copy survive the
// second.
static const QString kDataLayer = QStringLiteral("window.dataLayer=window.dataLayer||[];"
                                                 "function gtag(){dataLayer.push(arguments);}");

// The output is gathered in two parts: "first" takes the universal code and the default consent,
// "last" the tag script with its configuration. They are joined in that order because a default
// consent has to be queued before the configuration it applies to.
QString GetAnalyticsHtml(TQxGenerator &gen)
{
    if (gen.Design())
        return QString();
    TQxSite &site = gen.Site();
    const bool custom = CustomConsent(site);
    const QString UA = site.GoogleUACode();
    const QString G = site.GoogleAnalyticsCode();
    const bool gaConsent = custom && site.UseCustomCookieGoogleAnalytics();
    const bool adsConsent = custom && site.UseCustomCookieGoogleAd();

    // Under the visitor's consent the services' scripts wait for it: loading them reaches the
    // services before the visitor agreed.
    const QString wait = ConsentToWaitFor(gen, TQxConsentService::Analytics);
    QString result;
    if (!UA.isEmpty() || !G.isEmpty()) {
        // Built piece by piece, so that no empty script element or else branch is written in the
        // first place (nothing stored is ever cut out of the ids).
        QString first =
            UA.isEmpty() || !wait.isEmpty() ? QString() : UniversalAnalyticsCode(gen, UA, custom);
        // Once filled, this part ends inside an open script element so that the consent branch can
        // still be appended. The closing tag is added further down under the same test on G.
        QString last;
        if (!G.isEmpty()) {
            if (gaConsent && site.DisableGoogleAnalytics())
                first += kDataLayer +
                         GtagConsent("default", "denied", adsConsent && site.DisableGoogleAd());
            // The id is percent-encoded for the address here, while the config call below gets the
            // unchanged id as a JSON string.
            const QString address = QLatin1String(QxHosts::GtagScript) + QueryValue(G);
            last += wait.isEmpty() ? QStringLiteral("<script async src=\"") +
                                         HTMLEscapeAttr(address) + QStringLiteral("\"></script>")
                                   : WaitingScriptFile(wait, address);
            // With the id "G-1" and IP anonymization on this gives
            // gtag("config","G-1",{"anonymize_ip":true}); and with it off the third argument is
            // missing.
            const QString config =
                QStringLiteral("gtag(\"config\",") + EncodeJSONString(G) +
                (site.GoogleAnalyticsIPAnomization() ? QStringLiteral(",{\"anonymize_ip\":true});")
                                                     : QStringLiteral(");"));
            // The commands are queued even if the script file itself waits for consent: gtag only
            // pushes them to dataLayer, where they stay until the file is loaded.
            last += QStringLiteral("<script>") + kDataLayer +
                    QStringLiteral("gtag(\"js\",new Date());") + config;
        }
        if (gaConsent) {
            // This never stays empty, because at least one of the two ids is set here. The granted
            // part can be empty: with only UA set and console logging off there is nothing to do
            // on consent.
            QString denied;
            if (!UA.isEmpty())
                denied += QStringLiteral("window[") +
                          EncodeJSONString(QStringLiteral("ga-disable-") + UA) +
                          QStringLiteral("]=true;");
            QString granted;
            if (!G.isEmpty()) {
                denied += GtagConsent("update", "denied", adsConsent);
                granted += GtagConsent("update", "granted", adsConsent);
            }
            denied += ConsoleTrace(gen, "ga denied");
            granted += ConsoleTrace(gen, "ga granted");
            // With only the id "UA-1" and no console logging the result is
            // if(!getCookieConsent("ga")){window["ga-disable-UA-1"]=true;} without an else.
            const QString branch =
                QStringLiteral("if(!getCookieConsent(\"ga\")){") + denied + QStringLiteral("}") +
                (granted.isEmpty() ? QString()
                                   : QStringLiteral("else{") + granted + QStringLiteral("}"));
            // With G the branch calls gtag, so it has to follow the definition in the last part.
            // Without G there is no last part, and the branch goes into the first script element.
            if (G.isEmpty())
                first += branch;
            else
                last += branch;
        }
        // Nothing was gathered if, for example, only G is set and analytics is not denied by
        // default.
        if (!first.isEmpty())
            result = QStringLiteral("<script>") + first + QStringLiteral("</script>");
        // The universal code was left out of the first part under the opposite test on the wait,
        // so it is written exactly once.
        if (!UA.isEmpty() && !wait.isEmpty())
            result += WaitingScriptCode(wait, UniversalAnalyticsCode(gen, UA, custom));
        result += last;
        if (!G.isEmpty())
            result += QStringLiteral("</script>");
    }
    // The consent script is written by the banner, which shows only with the privacy rules on;
    // without them a link would load a missing file.
    if (site.ComplyToGDPR() &&
        (custom || (site.ShowCookieConsent() && site.DisplaySkipCookies() >= 0)))
        result.prepend(QStringLiteral("<script src=\"_scripts/cookie/gdpr-ckie") +
                       HTMLEscapeAttr(gen.LangExt()) + QStringLiteral(".js\"></script>"));
    // The link is prepended so that its file is loaded before the inline scripts that call
    // getCookieConsent. It can also be the whole result: its condition stands outside the test for
    // the ids, and the pixel and captcha snippets ask the same function.
    return result;
}

// Pixel

// The pixel's own loader of its script.
static QString PixelLoader()
{
    // A second run returns at once if fbq exists. Until the service's script has set callMethod,
    // calls to fbq are kept in its queue, so tracking code may follow the loader directly.
    return QStringLiteral(
               "!function(f,b,e,v,n,t,s){if(f.fbq)return;n=f.fbq=function(){n.callMethod?"
               "n.callMethod.apply(n,arguments):n.queue.push(arguments)};if(!f._fbq)f._fbq=n;"
               "n.push=n;n.loaded=!0;n.version=\"2.0\";n.queue=[];t=b.createElement(e);t.async=!0;"
               "t.src=v;s=b.getElementsByTagName(e)[0];s.parentNode.insertBefore(t,s)}(window,"
               "document,\"script\",") +
           EncodeJSONString(QLatin1String(QxHosts::PixelScript)) + QStringLiteral(");");
}

// Builds the tracking calls first, wraps them in a consent test if needed, and then returns them
// with the loader either as waiting code or as a ready script element with a picture for browsers
// without scripts.
QString GetFacebookPixelHtml(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    if (gen.Design() || site.FacebookPixelId().isEmpty())
        return QString();
    // The same cleaned id serves the init call and the picture's address, so both report to one
    // pixel.
    const QString P = WithoutDoubleQuotes(site.FacebookPixelId());
    QString tracking = QStringLiteral("fbq(\"init\",") + EncodeJSONString(P) +
                       QStringLiteral(");fbq(\"track\",\"PageView\");");
    if (CustomConsent(site) && site.UseCustomCookieFacebookPixel()) {
        // The trace is the only content the else branch could have, so without console logging the
        // branch is dropped.
        QString off = ConsoleTrace(gen, "fbp off");
        tracking =
            QStringLiteral("if(getCookieConsent(\"fbp\")){") + tracking +
            ConsoleTrace(gen, "fbp on") + QStringLiteral("}") +
            (off.isEmpty() ? QString() : QStringLiteral("else{") + off + QStringLiteral("}"));
    }
    // The parameters are joined on with "&", so the address constant must already end with the
    // name of the id parameter and "=".
    const QString picture = QLatin1String(QxHosts::PixelTracking) + QueryValue(P) +
                            QStringLiteral("&ev=PageView&noscript=1");
    const QString wait = ConsentToWaitFor(gen, TQxConsentService::Pixel);
    // Under the visitor's consent the pixel waits for it; a browser without scripts could never
    // give it, so it gets no tracking picture either.
    if (!wait.isEmpty())
        return WaitingScriptCode(wait, PixelLoader() + tracking);
    return QStringLiteral("<script>") + PixelLoader() + tracking +
           QStringLiteral("</script><noscript><img height=\"1\" width=\"1\" alt=\"\" src=\"") +
           HTMLEscapeAttr(picture) + QStringLiteral("\"/></noscript>");
}

// Captchas

// The captcha's placeholder picture in the output's "_frame" folder, when the program has it.
static void CopyCaptchaPicture(TQxGenerator &gen, const QString &name)
{
    // The name is used for both the source and the target, and the markup of the callers refers to
    // it as "_frame/" plus the same name.
    const QString source =
        QxMainServices().DataDir() + QStringLiteral("templates/scripts/_design/img/") + name;
    // No output folder or no such picture ends the work quietly; only a copy that was tried and
    // failed throws. The folder must end with a separator, because "_frame/" is appended directly.
    const QString output = gen.Site().FDirOutput;
    if (output.isEmpty() || !QFileInfo(source).isFile())
        return;
    const QString target = output + QStringLiteral("_frame/") + name;
    if (!CopyFiles(source, target))
        throw std::runtime_error(QStringLiteral("The picture \"%1\" could not be copied to \"%2\".")
                                     .arg(source, target)
                                     .toStdString());
}

// What design pages show in place of a captcha that only works on the web site.
static QString DesignNotice(const QString &picture, const QString &imgEnd, const char *title)
{
    QString text = HTMLEscapeText(_("This feature is not available in preview mode. You need to "
                                    "publish your website in order to use it."),
                                  QStringLiteral("<br/>"));
    // This comes after the escaping, otherwise the ampersand of the entity would itself be
    // escaped.
    text.replace(u'\'', QLatin1String("&#39;"));
    // The src attribute is left open after the file name, so imgEnd has to bring the closing quote
    // and the end of the tag. The title is written unescaped and must be a plain literal, as both
    // callers pass.
    return QStringLiteral(
               "<div class=\"controls alert alert-info\" style=\"font-family:Roboto,helvetica,"
               "arial,sans-serif;font-size:11px;font-weight:400;line-height:10px;display:flex;"
               "align-items:center;\"><img style=\"height:32px;\" src=\"_frame/") +
           picture + imgEnd + QStringLiteral(" <div style=\"padding:8px\"><b>") +
           QLatin1String(title) + QStringLiteral("</b><br/>") + text +
           QStringLiteral("</div></div>");
}

// The wall's text: the part up to the first colon in bold, the privacy link in place of its
// placeholder. The colon is looked for in the text's own first paragraph before the link goes
// in, so that neither the link's address nor a paragraph break ends up inside the bold part.
static QString WallMessage(const QString &text, const QString &link)
{
    // The escaping comes first, since the bold tags, paragraph breaks and link added below have to
    // remain markup.
    QString t = HTMLEscapeText(text, QString());
    const qsizetype colon = t.indexOf(u':');
    const qsizetype lineEnd = t.indexOf(QLatin1String("{CRLF}"));
    // "Note: a{CRLF}b" gets "Note:" in bold, while "a{CRLF}Note: b" stays without bold because its
    // colon comes after the break.
    if (colon >= 0 && (lineEnd < 0 || colon < lineEnd))
        t = QStringLiteral("<b>") + t.left(colon) + QStringLiteral(":</b>") + t.mid(colon + 1);
    // Closing and reopening a paragraph only fits because the caller puts the whole text inside
    // one.
    t.replace(QLatin1String("{CRLF}"), QLatin1String("</p><p>"));
    // Only the first placeholder is replaced; the 10 below is its length and must change with it.
    // The link is sanitized and not escaped, as it is markup itself.
    const qsizetype at = t.indexOf(QLatin1String("%QX-HREF1%"));
    if (at >= 0)
        t.replace(at, 10, SanitizeHTML(link));
    return t;
}

// There are three results: a notice on design pages, the plain widget when no own consent applies,
// and otherwise a script that chooses between the widget and a wall in the browser. Only the last
// one uses submitId and may add ready code.
QString GetReCaptchaHtml(TQxGenerator &gen, const QString &submitId)
{
    TQxSite &site = gen.Site();
    if (!site.UseReCaptcha())
        return QString();
    const QString picture = QStringLiteral("recaptcha.png");
    if (gen.Design()) {
        CopyCaptchaPicture(gen, picture);
        return DesignNotice(picture, QStringLiteral("\" />"), "Google reCAPTCHA");
    }
    const QString api = QLatin1String(QxHosts::ReCaptchaScript) + QueryValue(gen.Lang());
    const QString widget = QStringLiteral("<div class=\"g-recaptcha controls\" data-sitekey=\"") +
                           HTMLEscapeAttr(site.ReCaptchaPubKey()) + QStringLiteral("\"></div>");
    if (!(CustomConsent(site) && site.UseCustomCookieReCaptcha()))
        return QStringLiteral("<script src=\"") + HTMLEscapeAttr(api) +
               QStringLiteral("\" async defer></script>") + widget;

    // A text missing from the file is read as an empty string, so the wall is still built, only
    // without that text.
    const std::unique_ptr<TMemIniFile> texts = site.OpenGDPRTextFile(gen.Lang());
    const QString section = QStringLiteral("ReCaptcha");
    const QString T = WallMessage(texts->ReadString(section, QStringLiteral("TEXT"), QString()),
                                  texts->ReadString(section, QStringLiteral("HREF1"), QString()));
    const QString B = HTMLEscapeText(
        texts->ReadString(section, QStringLiteral("BTN-LABEL"), QString()), QString());
    // This is a jQuery selector used in the ready code and in the wall's button, so submitId must
    // not hold characters that have a meaning in selectors. The id "send" gives "#send".
    const QString button = QStringLiteral("#") + submitId;
    // The form cannot be sent until the visitor accepts the service.
    if (site.DisableReCaptcha())
        gen.FGP_DocReadyJs += QStringLiteral("if(!getCookieConsent(\"recaptcha\"))$(") +
                              EncodeJSONString(button) +
                              QStringLiteral(").prop(\"disabled\",true);");
    CopyCaptchaPicture(gen, picture);
    // The wall's button has no type and would submit a surrounding form, which preventDefault and
    // the returned false stop. Its script sits inside a double-quoted attribute, so it uses
    // apostrophes and takes the selector through ScriptLiteralInAttr.
    const QString wall =
        QStringLiteral("<div class=\"controls recaptcha-wall\"><div class=\"recaptcha-info\"><p>") +
        T +
        QStringLiteral("</p><button class=\"btn\" style=\"margin-bottom:10px;\" "
                       "onclick=\"setCookieConsent('recaptcha',true);"
                       "window.event.preventDefault();$(") +
        ScriptLiteralInAttr(button) + QStringLiteral(").prop('disabled',false);return false;\">") +
        B + QStringLiteral("</button></div><div class=\"recaptcha-logo\"><img src=\"_frame/") +
        picture + QStringLiteral("\" width=32 height=32 /><br>Re&#67;APTCHA disabled</div></div>");
    // The choice has to run inline while the page is being parsed: document.write then puts the
    // widget or wall at this very place, whereas after loading it would replace the document.
    return QStringLiteral("<script>if(getCookieConsent(\"recaptcha\")){"
                          "var s=document.createElement(\"script\");s.src=") +
           EncodeJSONString(api) + QStringLiteral(";document.body.appendChild(s);document.write(") +
           EncodeJSONString(widget) + QStringLiteral(");") + ConsoleTrace(gen, "recaptcha on") +
           QStringLiteral("}else{") + ConsoleTrace(gen, "recaptcha off") +
           QStringLiteral("document.write(") + EncodeJSONString(wall) +
           QStringLiteral(");}</script>");
}

QString GetTurnstileHtml(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    if (!site.UseTurnstile())
        return QString();
    if (gen.Design()) {
        // One name is used for copying and for the notice, so the notice's image address matches
        // the copied file.
        const QString picture = QStringLiteral("turnstile.png");
        CopyCaptchaPicture(gen, picture);
        return DesignNotice(picture, QStringLiteral("\"/>"), "Cloudflare Turnstile");
    }
    // Being async, the script does not hold up the parsing of the element that follows it.
    return QStringLiteral("<script src=\"") +
           HTMLEscapeAttr(QLatin1String(QxHosts::TurnstileScript)) +
           QStringLiteral("\" async defer></script><div class=\"cf-turnstile controls\" "
                          "data-sitekey=\"") +
           HTMLEscapeAttr(site.TurnstilePubKey()) + QStringLiteral("\"></div>");
}

// The member hides the free function of the same name, so the leading "::" is needed to reach it.
// The scope lives until the text has been built.
QString TQxSite::GetAnalyticsHtml()
{
    TQxGenerationScope gen(*this);
    return ::GetAnalyticsHtml(*gen);
}

QString TQxSite::GetFacebookPixelHtml()
{
    TQxGenerationScope gen(*this);
    return ::GetFacebookPixelHtml(*gen);
}

// Ready code that disables the submit button is added to the generator of this scope, not to the
// returned text.
QString TQxSite::GetReCaptchaHtml(const QString &submitId)
{
    TQxGenerationScope gen(*this);
    return ::GetReCaptchaHtml(*gen, submitId);
}

QString TQxSite::GetTurnstileHtml()
{
    TQxGenerationScope gen(*this);
    return ::GetTurnstileHtml(*gen);
}
