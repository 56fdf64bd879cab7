// The site's own cookie consent: its dialog, its consent script and the video notices.
#include "generator/pages/uqxCookieConsent.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/paragraphs/uqxPageText.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "generator/uqxGenerator.h"
#include "locale/sNKLocale.h"
#include "model/uqxSite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

using namespace Qt::StringLiterals;

static const QString CRLF = u"\r\n"_s;
static const QString TAB = u"\t"_s;

// The services

namespace {
// One service of the consent: its name and the site's settings about it.
struct TService
{
    const char16_t *Name;
    QString (TQxSite::*Title)() const;
    QString (TQxSite::*Text)() const;
    // The site uses the service: the dialog lists it and the scripts ask about it.
    bool (TQxSite::*Used)() const;
    // The service stays off until the visitor accepts it.
    bool (TQxSite::*OffUntilAccepted)() const;
};

// In the order of the dialog's rows.
const TService kServices[] = {
    {u"recaptcha", &TQxSite::CookieReCaptchaTitle, &TQxSite::CookieReCaptchaText,
     &TQxSite::UseCustomCookieReCaptcha, &TQxSite::DisableReCaptcha},
    {u"ga", &TQxSite::CookieCoogleAnalyticsTitle, &TQxSite::CookieCoogleAnalyticsText,
     &TQxSite::UseCustomCookieGoogleAnalytics, &TQxSite::DisableGoogleAnalytics},
    {u"fbp", &TQxSite::CookieFacebookPixelTitle, &TQxSite::CookieFacebookPixelText,
     &TQxSite::UseCustomCookieFacebookPixel, &TQxSite::DisableFacebookPixel},
    {u"fb", &TQxSite::CookieFacebookTitle, &TQxSite::CookieFacebookText,
     &TQxSite::UseCustomCookieFacebook, &TQxSite::DisableFacebook},
    {u"youtube", &TQxSite::CookieYouTubeTitle, &TQxSite::CookieYouTubeText,
     &TQxSite::UseCustomCookieYouTube, &TQxSite::DisableYouTube},
    {u"vimeo", &TQxSite::CookieVimeoTitle, &TQxSite::CookieVimeoText,
     &TQxSite::UseCustomCookieVimeo, &TQxSite::DisableVimeo},
    {u"twitter", &TQxSite::CookieTwitterTitle, &TQxSite::CookieTwitterText,
     &TQxSite::UseCustomCookieTwitter, &TQxSite::DisableTwitter},
    {u"pinit", &TQxSite::CookiePInterestTitle, &TQxSite::CookiePInterestText,
     &TQxSite::UseCustomCookiePInterest, &TQxSite::DisablePInterest},
    {u"ads", &TQxSite::CookieGoogleAdTitle, &TQxSite::CookieGoogleAdText,
     &TQxSite::UseCustomCookieGoogleAd, &TQxSite::DisableGoogleAd},
};

// The order in which the scripts ask about the services.
const char16_t *const kScriptOrder[] = {u"ga",      u"fbp",   u"fb",    u"ads",      u"twitter",
                                        u"youtube", u"vimeo", u"pinit", u"recaptcha"};
} // namespace

static const TService *FindService(const QString &name)
{
    for (const TService &service : kServices)
        if (name == QStringView(service.Name))
            return &service;
    return nullptr;
}

static bool InUse(const TQxSite &site, const TService &service)
{
    return (site.*service.Used)();
}

static bool OffUntilAccepted(const TQxSite &site, const TService &service)
{
    return (site.*service.OffUntilAccepted)();
}

// The services in use, in the scripts' order.
static QList<const TService *> ScriptServicesInUse(const TQxSite &site)
{
    QList<const TService *> services;
    for (const char16_t *name : kScriptOrder) {
        const TService *service = FindService(QString::fromUtf16(name));
        if (InUse(site, *service))
            services << service;
    }
    return services;
}

// The dialog

QString QxCookieConsent::LinkAddresses(const QString &text)
{
    static const QString kOpen = u"[https://"_s;
    // One pass from left to right: a link once written is never searched again, so an address
    // that itself holds "[https://" cannot start a second link inside the first one's attribute.
    QString out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(kOpen, from);
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(u']', open + kOpen.size());
        if (close < 0)
            break;
        const QString address = text.mid(open + kOpen.size(), close - open - kOpen.size());
        // "[https://]" ends the conversion: the rest of the text stays as it was typed.
        if (address.isEmpty())
            break;
        // The text is already escaped for element content; in the attribute only the quotes
        // could still end it.
        QString inAttr = address;
        inAttr.replace(u'"', u"&quot;"_s).replace(u'\'', u"&#39;"_s);
        out += QStringView(text).mid(from, open - from);
        out += u"<a href=\"https://"_s + inAttr +
               u"\" rel=\"noreferrer\" target=\"_blank\">https://"_s + address + u"</a> "_s;
        from = close + 1;
    }
    out += QStringView(text).mid(from);
    return out;
}

QString QxCookieConsent::PrepareText(TQxGenerator &gen, const QString &text)
{
    // The texts are typed as plain text: markup characters show as they were typed.
    QString html = LinkAddresses(HTMLEscapeText(text, u"<br>"_s));
    gen.Html2PPHtml(html);
    return html;
}

QString QxCookieConsent::ServiceRow(TQxGenerator &gen, const QString &name)
{
    const TService *service = FindService(name);
    if (!service)
        return QString();
    TQxSite &site = gen.Site();
    const QString title = PrepareText(gen, (site.*service->Title)());
    const QString text = PrepareText(gen, (site.*service->Text)());
    const QString id = u"cksw-"_s + name;
    QString row = u"<td style=\"padding:0 10px 10px 2px;vertical-align:top;\">"
                  u"<div class=\"onoffswitch\"><input type=\"checkbox\" name=\"onoffswitch\" "
                  u"class=\"onoffswitch-checkbox\" id=\""_s +
                  id + u"\"><label class=\"onoffswitch-label\" for=\""_s + id +
                  u"\"></label></div></td>"
                  u"<td style=\"width:100%;vertical-align:top;padding-bottom:10px\">"_s;
    if (!title.isEmpty())
        row += u"<p style=\"font-size:110%;font-weight:300;margin:0\">"_s + title + u"</p>"_s;
    if (!text.isEmpty())
        row += u"<p style=\"font-size:90%;font-weight:normal;margin:0\">"_s + text + u"</p>"_s;
    row += u"</td>"_s;
    // The switch shows the visitor's current choice.
    gen.FGP_DocReadyJs +=
        u"if(getCookieConsent(\""_s + name + u"\"))$(\"#"_s + id + u"\").attr(\"checked\",true);"_s;
    return row;
}

QString GetCookieConsentDialog(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    const QString intro = QxCookieConsent::PrepareText(gen, site.CookieBoxIntro());
    const QString endText = QxCookieConsent::PrepareText(gen, site.CookieBoxEndText());
    QString rows;
    // Each row opens its element too: a row the browser has to open by itself is markup no
    // checker of the pages accepts.
    for (const TService &service : kServices)
        if (InUse(site, service))
            rows += u"<tr>"_s + QxCookieConsent::ServiceRow(gen, QString::fromUtf16(service.Name)) +
                    u" </tr>"_s;
    if (rows.isEmpty() && intro.isEmpty() && endText.isEmpty())
        return QString();

    QString html = u"<div id=\"dlgcookies\" title=\""_s + HTMLEscapeAttr(site.CookieBoxTitle()) +
                   u"\"><div style=\"max-height:"_s + site.CookieBoxMaxHeight() + u"px\">"_s;
    if (!intro.isEmpty())
        html += u"<p style=\"font-weight:normal\">"_s + intro + u"</p>"_s;
    if (!rows.isEmpty())
        html += u"<table>"_s + rows + u"</table>"_s;
    if (!endText.isEmpty())
        html += u"<p style=\"font-weight:normal\">"_s + endText + u"</p>"_s;
    return html + u"</div></div>"_s;
}

QString TQxSite::GetCookieConsentDialog()
{
    TQxGenerationScope gen(*this);
    return ::GetCookieConsentDialog(*gen);
}

// The consent script

QString QxCookieConsent::ServiceCase(TQxGenerator &gen, const QString &name)
{
    const TService *service = FindService(name);
    if (!service || !InUse(gen.Site(), *service))
        return QString();
    const QString v = name.left(3);
    const QString d = OffUntilAccepted(gen.Site(), *service) ? QString() : u"1"_s;
    return TAB + u"if(n==\""_s + name + u"\"){"_s + CRLF +                              //
           TAB + TAB + u"var "_s + v + u"=Cookies.get(\""_s + name + u"\");"_s + CRLF + //
           TAB + TAB + u"if(typeof "_s + v + u"==='undefined')"_s + CRLF +              //
           TAB + TAB + TAB + v + u"=\""_s + d + u"\";"_s + CRLF +                       //
           TAB + TAB + u"return("_s + v + u"==\"1\");"_s + CRLF +                       //
           TAB + u"}"_s + CRLF;
}

QString QxCookieConsent::ConsentScript(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    const bool trace = gen.ConsoleLog();
    const QString expires = site.CookieExpires();
    const bool skipLink = HasAllFlags(site.DisplaySkipCookies(), 2);
    const QList<const TService *> used = ScriptServicesInUse(site);

    // The placeholders are the template's: replaced there alone, a label that holds one can
    // never turn into script.
    QString S = gen.ScriptTemplate(u"cookie/gdpr-ckie.js"_s);
    S = ReplaceFirst(S, u"%ckieNoSkip%"_s, skipLink ? u"0"_s : u"-1"_s, Qt::CaseInsensitive);
    S = ReplaceFirst(S, u"%ckieSkipMsg%"_s,
                     EncodeJSONString(site._LC(u"Continue without accepting cookies"_s)),
                     Qt::CaseInsensitive);

    // getCookieConsent
    S += CRLF + u"function getCookieConsent(n){"_s + CRLF +                //
         TAB + u"var gc=Cookies.get(\"cookieconsent\")==\"1\";"_s + CRLF + //
         TAB + u"if(n==\"cookieconsent\")return gc;"_s + CRLF;
    for (const TService *service : used)
        S += ServiceCase(gen, QString::fromUtf16(service->Name));
    S += TAB + u"return(Cookies.get(n)==\"1\");"_s + CRLF + u"}"_s;

    // What loads the captcha once it is allowed: its script, and its widget in place of the
    // wall that stood for it. The site key is markup of the widget, written as one literal.
    const QString captchaSrc =
        u"s.src="_s + EncodeJSONString(QLatin1String(QxHosts::ReCaptchaScript) + gen.Lang()) +
        u";"_s;
    const QString widget = u"<div class='g-recaptcha controls' data-sitekey='"_s +
                           HTMLEscapeAttr(site.ReCaptchaPubKey()) + u"'></div>"_s;
    const QString W = u"$(\".recaptcha-wall\").replaceWith("_s + EncodeJSONString(widget) + u");"_s;

    // After the consent: a service that waited for it loads only with the page loaded anew.
    bool reload = false;
    for (const TService *service : used) {
        const QString name = QString::fromUtf16(service->Name);
        if (name != u"youtube" && name != u"vimeo" && name != u"recaptcha" &&
            OffUntilAccepted(site, *service))
            reload = true;
    }
    QString A;
    if (reload) {
        A = TAB + TAB + u"$(\"#cookieconsent\").fadeOut(0,function(){location.reload(true);});"_s +
            CRLF;
    } else {
        A = TAB + TAB + u"$(\"#cookieconsent\").hide();"_s + CRLF +                   //
            TAB + TAB + u"if(n==\"recaptcha\"){"_s + CRLF +                           //
            TAB + TAB + TAB + u"var s=document.createElement(\"script\");"_s + CRLF + //
            TAB + TAB + TAB + captchaSrc + TAB + TAB + TAB + u"document.body.appendChild(s);"_s +
            CRLF +                       //
            TAB + TAB + TAB + W + CRLF + //
            TAB + TAB + u"}"_s + CRLF;
    }

    // setCookieConsent
    S += CRLF + u"function setCookieConsent(n,b){"_s + CRLF + //
         TAB + u"var v=(b>0)?\"1\":\"\";"_s + CRLF +          //
         TAB + u"if(n==\"cookieconsent\"&&b>0){"_s + CRLF +   //
         TAB + TAB + u"Cookies.set(n,v,{expires:"_s + expires + u"});"_s + CRLF;
    if (trace) {
        QString names;
        for (const TService *service : used)
            names += QString::fromUtf16(service->Name) + u' ';
        S += TAB + TAB + u"console.log(\"cookie cookieconsent set to 1 ( "_s + names + u")\");"_s +
             CRLF;
    }
    S += A + TAB + u"}else if(b>0){"_s + CRLF + //
         TAB + TAB + u"Cookies.set(n,v,{expires:"_s + expires + u"});"_s + CRLF;
    if (trace)
        S += TAB + TAB + u"console.log(\"cookie \"+n+\" set to 1\");"_s + CRLF;
    S += TAB + TAB + u"if(n==\"recaptcha\"){"_s + CRLF +                           //
         TAB + TAB + TAB + u"var s=document.createElement(\"script\");"_s + CRLF + //
         TAB + TAB + TAB + captchaSrc + CRLF +                                     //
         TAB + TAB + TAB + u"document.body.appendChild(s);"_s + CRLF +             //
         TAB + TAB + TAB + W + CRLF +                                              //
         TAB + TAB + u"}"_s + CRLF +                                               //
         TAB + u"}else{"_s + CRLF +                                                //
         TAB + TAB + u"Cookies.remove(n);"_s + CRLF;
    if (!used.isEmpty()) {
        // Refusing the consent as a whole refuses each service; a service on by default is
        // remembered as refused, for the time the consent itself would have lasted.
        S += TAB + TAB + u"if(n==\"cookieconsent\"){"_s + CRLF;
        QStringList onByDefault;
        for (const TService *service : used) {
            const QString name = QString::fromUtf16(service->Name);
            S += TAB + TAB + TAB;
            if (OffUntilAccepted(site, *service)) {
                S += u"Cookies.remove(\""_s + name + u"\");"_s;
            } else {
                S += u"if(b<0){Cookies.remove(\""_s + name + u"\")}else Cookies.set(\""_s + name +
                     u"\",\"-1\",{expires:"_s + expires + u"});"_s;
                onByDefault << u"n==\""_s + name + u'"';
            }
            S += CRLF;
        }
        if (!onByDefault.isEmpty())
            S += TAB + TAB + u"}else if("_s + onByDefault.join(u"||"_s) + u"){"_s + CRLF + //
                 TAB + TAB + TAB +
                 u"if(b<0){Cookies.remove(n)}else Cookies.set(n,\"-1\",{expires:365});"_s + CRLF;
        S += TAB + TAB + u"}else Cookies.remove(n);"_s + CRLF;
    }
    if (trace)
        S += TAB + TAB + u"console.log(\"cookie \"+n+\" deleted\");"_s + CRLF;
    S += TAB + u"}"_s + CRLF + u"}"_s + CRLF;

    // customCookies: the dialog's buttons, their looks when it opens, and its header colours.
    const QString acceptStyle = site.CookieBoxAcceptStyle();
    const QString selectStyle = site.CookieBoxSelectAllStyle();
    const QString unselectStyle = site.CookieBoxUnselectAllStyle();
    const QString selectLabel = site.CookieBoxSelectAllBtn();
    const QString unselectLabel = site.CookieBoxUnselectAllBtn();
    QString O;
    if (!acceptStyle.isEmpty())
        O += TAB + TAB + TAB + u"bs.last().addClass("_s + EncodeJSONString(acceptStyle) +
             u").focus();"_s + CRLF;
    if (!selectStyle.isEmpty() || !unselectStyle.isEmpty()) {
        O += TAB + TAB + TAB + u"bs.first()"_s;
        if (!unselectStyle.isEmpty() && !unselectLabel.isEmpty())
            O += u".addClass("_s + EncodeJSONString(unselectStyle) + u')';
        if (!selectStyle.isEmpty() && !selectLabel.isEmpty())
            O += u".next().addClass("_s + EncodeJSONString(selectStyle) + u')';
        O += u';' + CRLF;
    }
    if (!O.isEmpty())
        O = TAB + TAB + TAB +
            u"var bs=$(\".ui-dialog-buttonpane\").find(\"button\").addClass(\"btn\");"_s + CRLF +
            O + u"ckieDlg = $(this);"_s + CRLF;

    QStringList colours;
    const QString titleBackground = site.CookieBoxTitleBkgColor();
    const QString titleColour = site.CookieBoxTitleColor();
    if (titleBackground != u"#000001")
        colours << u"background:"_s + EncodeJSONString(titleBackground);
    if (titleColour != u"#000001")
        colours << u"color:"_s + EncodeJSONString(titleColour);
    const QString H = colours.isEmpty() ? QString()
                                        : TAB + u"$(\".ui-widget-header\").css({"_s +
                                              colours.join(u", "_s) + u"});"_s + CRLF;

    QString buttons;
    const auto button = [&](const QString &label, const char16_t *checked) {
        if (!label.isEmpty())
            buttons += TAB + TAB + u"{text:"_s + EncodeJSONString(label) +
                       u",click:function(){$(\".onoffswitch-checkbox\").each(function(){"
                       u"this.checked="_s +
                       QString::fromUtf16(checked) + u";});}},"_s + CRLF;
    };
    button(unselectLabel, u"false");
    button(selectLabel, u"true");

    S += u"function customCookies(bfc){"_s + CRLF + //
         TAB +
         u"$(\"#dlgcookies\").dialog({modal:true,fluid:true,resizable:false,"
         u"autoOpen:!bfc&&!getCookieConsent(\"cookieconsent\")"_s +
         CRLF + u",buttons:["_s + CRLF + buttons + //
         TAB + TAB + u"{text:"_s + EncodeJSONString(site.CookieBoxAcceptBtn()) +
         u",click:function(){saveCookies();$(this).dialog(\"close\");}"_s + CRLF + //
         TAB + TAB + u"} ]"_s + CRLF;
    if (!O.isEmpty())
        S += TAB + TAB + u",open:function(){"_s + CRLF + O + TAB + TAB + u"}"_s + CRLF;
    S += TAB + u"});"_s + CRLF;
    if (site.ForceCookieConsent())
        S += TAB + u"$(\".ui-dialog-titlebar-close\").hide();"_s + CRLF;
    else
        S += TAB + u"$(\".ui-dialog-titlebar-close\").html('<i class=\"fa fa-times\" "
                   u"style=\"margin:0;padding:0;position:relative;top:-2px\"></i>');"_s;
    S += CRLF + H;
    if (trace)
        S += TAB + u"console.log(\"cookie dlg created\");"_s + CRLF;
    if (skipLink)
        S += u"addSkipCkieLink();"_s;
    S += u"}"_s + CRLF;

    // Without tracing the script goes out compact. The last step also shortens a ";}" inside a
    // label, which changes that label's text but never the code.
    if (!trace) {
        S.remove(TAB);
        S.remove(CRLF);
        S.replace(u";}"_s, u"}"_s);
    }
    return S;
}

// The folder of the consent scripts in the output folder, made when missing.
static QString CookieScriptFolder(const TQxSite &site)
{
    const QString folder = site.FDirOutput + u"_scripts/cookie/"_s;
    QDir().mkpath(folder);
    return folder;
}

void WriteCookieConsentScript(TQxGenerator &gen)
{
    // The script depends on the settings alone, which do not change while a generation runs.
    if (gen.FCookieConsentScripts.contains(gen.LangExt()))
        return;
    gen.FCookieConsentScripts.insert(gen.LangExt());
    const QString file = CookieScriptFolder(gen.Site()) + u"gdpr-ckie"_s + gen.LangExt() + u".js"_s;
    // A failed write leaves the pages without the custom consent; the generation goes on.
    if (!WriteTextFileEnc(file, QxCookieConsent::ConsentScript(gen), TEncoding::UTF8, false))
        qWarning("The cookie consent script could not be written: %s", qPrintable(file));
}

// The video notices

// An INI text for element content: the markup characters show as they were typed.
static QString NoticeText(const QString &text)
{
    QString out = text;
    return out.replace(u'<', u"&lt;"_s).replace(u'>', u"&gt;"_s);
}

QString QxCookieConsent::VideoNotice(TMemIniFile &texts, const QString &service)
{
    const QString video = u"Video"_s;
    const auto read = [&texts](const QString &section, const char16_t *key) {
        return texts.ReadString(section, QString::fromUtf16(key), QString());
    };

    const QString head = NoticeText(ReplaceFirst(read(video, u"EMBED"), u"%s"_s, service));

    QString subtitle = NoticeText(read(service, u"SUBTITLE"));
    const qsizetype colon = subtitle.indexOf(u':');
    if (colon >= 0)
        subtitle = u"<b>"_s + subtitle.left(colon) + u":</b>"_s + subtitle.mid(colon + 1);

    // The privacy link is markup of the program's own texts.
    QString text = NoticeText(read(service, u"TEXT"));
    text.replace(u"{CRLF}"_s, u"</p><p>"_s);
    text = ReplaceFirst(text, u"%QX-HREF1%"_s, read(service, u"HREF1"));

    const QString ext = NoticeText(ReplaceFirst(read(video, u"EXT"), u"%s"_s, service));
    const QString link = ReplaceFirst(read(service, u"HREF2"), u"><"_s, u'>' + ext + u'<');

    const QString buttonTitle = HTMLEscapeAttr(read(video, u"BTN-TITLE"));
    const QString buttonLabel = NoticeText(read(video, u"BTN-LABEL"));

    return u"<strong>"_s + head + u"</strong><div><p>"_s +
           (subtitle.isEmpty() ? QString() : subtitle + u"<br>"_s) + text + u"</p></div>"_s + link +
           u"<button title='"_s + buttonTitle + u"'>"_s + buttonLabel + u"</button>"_s;
}

// Every line comment of the script dropped with the line break that starts it.
static void RemoveLineComments(QString &script)
{
    const QString start = CRLF + u"//"_s;
    qsizetype at = 0;
    while ((at = script.indexOf(start, at)) >= 0) {
        const qsizetype end = script.indexOf(CRLF, at + start.size());
        // The line break that ends the comment stays, so that a comment on the next line is
        // found from it.
        script.replace(at, end < 0 ? script.size() - at : end + CRLF.size() - at,
                       end < 0 ? QString() : CRLF);
    }
}

void WriteVideoConsentScript(TQxGenerator &gen, const QString &lang)
{
    TQxSite &site = gen.Site();
    const QString folder = CookieScriptFolder(site);
    QFile::remove(folder + u"gdpr-video.js"_s);
    // The code names the file: one that is no language code never reaches the disk.
    if (!IsValidLanguageCode(lang))
        return;
    const QString file = folder + u"gdpr-video-"_s + lang + u".js"_s;
    if (QFileInfo::exists(file))
        return;

    const std::unique_ptr<TMemIniFile> texts = site.OpenGDPRTextFile(lang);
    QString script = gen.ScriptTemplate(u"cookie/gdpr-video.js"_s);
    // Each notice is markup that the script writes as it is: one literal, which no text of the
    // notice can end.
    script = ReplaceFirst(script, u"youtube:\"\""_s,
                          u"youtube:"_s +
                              EncodeJSONString(QxCookieConsent::VideoNotice(*texts, u"YouTube"_s)));
    script = ReplaceFirst(script, u"vimeo:\"\""_s,
                          u"vimeo:"_s +
                              EncodeJSONString(QxCookieConsent::VideoNotice(*texts, u"Vimeo"_s)));
    if (gen.ConsoleLog()) {
        script = ReplaceFirst(script, u"var dbg=false"_s, u"var dbg=true"_s);
    } else {
        script.remove(TAB);
        // A comment on the first line ends at its line break too.
        script.prepend(CRLF);
        RemoveLineComments(script);
        script.remove(CRLF);
        script.replace(u";}"_s, u"}"_s);
    }
    if (!WriteTextFileEnc(file, script, TEncoding::UTF8, false))
        qWarning("The video notice script could not be written: %s", qPrintable(file));
}
