// The special pages of a site: checkout, search, catalogue search, message, terms of sale and
// customer accounts. Most of them are placeholders that the site's scripts fill in the visitor's
// browser; the terms of sale are a text of the site document.
#include "generator/pages/uqxSpecialPages.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageAssembly.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/pages/uqxPageTitles.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/paragraphs/uqxPageHtml.h"
#include "generator/site/uqxSearchIndex.h"
#include "generator/uqxDesignKey.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"
#include "theme/uqxTheme.h"

#include <stdexcept>

namespace {

// The page's title belongs in the body unless the theme shows titles across the full page width,
// in which case the frame shows it.
QString bodyTitle(const TQxPageRun &run, QString (*title)(TQxGenerator &))
{
    if (FullWidthTitles(run.Gen))
        return QString();
    return title(run.Gen);
}

// The opening of the content column of a special page, with its title; special pages reset the
// background whenever the site keeps its picture for the home page.
QString columnHead(const TQxPageRun &run, const QString &columnClasses,
                   QString (*title)(TQxGenerator &))
{
    return QStringLiteral("<div id=\"top-content\" class=\"") + columnClasses + u'"' +
           PageBackgroundReset(run, true) + u'>' + (title ? bodyTitle(run, title) : QString());
}

// A site message as text of the page.
QString messageText(const TQxPageRun &run, const char *msgId)
{
    return HTMLEscapeText(run.Site._LC(QLatin1String(msgId)), QString());
}

QString waitingPicture()
{
    return QStringLiteral("<p><br><img style=\"width:2rem\" src=\"_scripts/img/wait.svg\" "
                          "alt=\"\"><br><br></p>");
}

QString checkoutBody(TQxPageRun &run)
{
    // The shop's order form fills div_co; the part of the address after "#" says which step of
    // the order it shows, so the form follows every change of it.
    run.Gen.FGP_DocReadyJs +=
        QStringLiteral("window.onhashchange = function() { dosc('co', "
                       "window.location.href.split('#')[1]); }; dosc('co', "
                       "window.location.href.split('#')[1]); $( window ).unload( function() {} );");
    return columnHead(run, QStringLiteral("span12"), GetCheckoutH1) +
           QStringLiteral("<div class=\"row-fluid\"><div class=\"span12\"><div id=\"div_co\" "
                          "class=\"qx-para\"></div></div><div class=\"span12\"><div "
                          "align=\"center\" id=\"div_sc_cookie\" style=\"width:100%;\"></div>"
                          "</div></div></div>");
}

// The search script runs only on a preview or a published site: the design page says so. The
// notice stands between paragraphs, as a browser would place it, since a block cannot stand in
// one.
QString designSearchNotice(TQxPageRun &run)
{
    return columnHead(run, QStringLiteral("span12"), GetSearchH1) + QStringLiteral("<h3>") +
           messageText(run, "Search engine no result found") +
           QStringLiteral(
               "</h3><p><br></p><div class=\"row-fluid\"><div id=\"div_se\" class=\"span12 "
               "alert alert-error\"><br><strong>") +
           HTMLEscapeText(_("The search feature does not work in design mode"), QString()) +
           QStringLiteral("</strong><br>") +
           HTMLEscapeText(_("To test this feature you need to publish your website or press F12 "
                            "to preview your website locally on your web browser."),
                          QString()) +
           QStringLiteral("<br><br><a class=\"btn\" href=\"javascript:window.history.back()\">") +
           HTMLEscapeText(_("Back"), QString()) +
           QStringLiteral("</a><br><br></div></div><p></p><br><br></div>");
}

// The design page's button that asks the program for the legal texts of the site.
QString legalDocumentsToolbar()
{
    const bool spanish = GetCurrentUILanguage().toUpper() == QLatin1String("ES");
    return QStringLiteral(
               "<div class=\"span12 container-fluid\" style=\"margin-left:0\"><div "
               "class=\"lve-footer-toolbar\"><div class=\"lve-div-btn\" "
               "onclick=\"appmsg('clausiva:0');\"><p style=\"background-color: darkgreen; "
               "color: white; font-size: x-large; padding: 10px 12px 12px; border-radius: "
               "12px; margin: 4px;;\">") +
           QStringLiteral(u"→ ") + (spanish ? QStringLiteral(u"¡ ") : QString()) +
           HTMLEscapeText(_("Obtain the legal documents of your website"), QString()) +
           QStringLiteral(" !</p></div></div></div>");
}

// The terms of sale of shops made before they moved into the site document.
QString oldSalesTerms(const TQxSite &site)
{
    if (site.FDirShopcart.isEmpty())
        return QString();
    try {
        const QString text =
            ReadTextFileEnc(site.FDirShopcart + QStringLiteral("salesterms.txt"), TEncoding::UTF8);
        // The file holds the old shop's wiki text, which the conversion of old sites reads
        // the same way.
        return text.isEmpty() ? QString() : site.Wiki2Html(text, 0);
    } catch (const std::runtime_error &) {
        return QString();
    }
}

} // namespace

QString GenerateSpecialPageBody(TQxPageRun &run, int special)
{
    switch (special) {
    case 1:
        return checkoutBody(run);
    case 2:
        return run.Gen.Design() ? designSearchNotice(run) : GenerateSearchSite(run);
    case 3:
        return GenerateSearchSC2(run);
    case 4:
        return GenerateMessagePageContent(run);
    case 5: {
        QString body = GenerateTosPageContent(run);
        if (run.Gen.Design())
            body += SealHandlers(run.Gen, legalDocumentsToolbar());
        return body;
    }
    default:
        // The customer accounts page is made whole by the frame.
        return QString();
    }
}

QString GenerateSearchSite(TQxPageRun &run)
{
    LogPageStep("GenerateSearchSite");
    // The page's script searches the index of its own language, which must exist when it runs.
    GenerateSearchEngineFiles(run.Gen, false);
    run.Gen.FGP_DocReadyJs += QStringLiteral("$(\"#div_se\").html(jseSearch());");
    return columnHead(run, QStringLiteral("span12"), GetSearchH1) +
           QStringLiteral("<search id=\"div_se\" class=\"qx-para\"><p><b>") +
           messageText(run, "Download in progress title") + QStringLiteral("</b></p>") +
           waitingPicture() + QStringLiteral("</search></div>");
}

QString GenerateSearchSC2(TQxPageRun &run)
{
    LogPageStep("GenerateSearchSC2");
    const bool aside = run.Site.SE2_IsAside();
    const QString waiting =
        QStringLiteral("<center><p><b>") + messageText(run, "Download in progress title") +
        QStringLiteral("</b></p>") + waitingPicture() + QStringLiteral("</center>");
    run.Gen.FGP_DocReadyJs += QStringLiteral("dosc(\"se\");");
    return columnHead(run, aside ? QStringLiteral("span9") : QStringLiteral("span12"),
                      GetSearchH1) +
           QStringLiteral("<div class=\"qx-para\"><search id=\"div_se2\" class=\"qx-para\" "
                          "style=\"margin:1px;text-align:center\">") +
           waiting + QStringLiteral("</search></div></div>") +
           (aside ? QStringLiteral("<div id=\"top-sb\" class=\"span3\"><div class=\"qx-para\">"
                                   "<search id=\"div_se2form\"></search></div></div>")
                  : QStringLiteral("<div id=\"top-sb\" class=\"span12\"><div class=\"qx-para\">"
                                   "<search id=\"div_se2form\" style=\"max-width:500px;"
                                   "margin-left:auto;margin-right:auto;\"></search></div></div>"));
}

QString GenerateMessagePageContent(TQxPageRun &run)
{
    // The address carries "?" + message + "$" + check code. The host's decode script checks the
    // code and answers the message in base64; only that answer, read as UTF-8, fills the column:
    // nothing of the address is shown. The decoder passes over characters outside the base64
    // alphabet (fill characters, line breaks) rather than turning them into bytes.
    run.Gen.FGP_DocCodeJs += QStringLiteral(
        "function _Ox404(e){var t={},n,z,a=0,c=0,f,s=\"\",o=String.fromCharCode,i=[],"
        "u=[[65,91],[97,123],[48,58],[43,44],[47,48]];for(z=0;z<u.length;z++){for(n=u[z][0];"
        "n<u[z][1];n++){i.push(o(n))}}for(n=0;n<64;n++){t[i[n]]=n}for(n=0;n<e.length;n++){"
        "f=t[e.charAt(n)];if(f===undefined)continue;a=((a<<6)|f)&16777215;c+=6;if(c>=8){c-=8;"
        "s+=o((a>>>c)&255)}}return s}"
        "function _Ox404Utf8(s){return new TextDecoder().decode(Uint8Array.from(s,function(ch)"
        "{return ch.charCodeAt(0)}))}");
    run.Gen.FGP_DocReadyJs += QStringLiteral(
        "var params=window.location.search.substring(1).split(\"$\");if(params.length==2){"
        "if(params[0]!=\"\"){$.post(\"./_iserv/common/decode.php\",{msg:params[0],"
        "code:params[1]},function(r){r=String(r).trim();if(r!=\"\"){"
        "$(\"#top-content\").html(_Ox404Utf8(_Ox404(r)));}else console.log(\"msg code error\");"
        "}).fail(function(response){console.log(\"decode failure\");});}"
        "else console.log(\"msg code empty\");}else console.log(\"msg code missing\");");
    return columnHead(run, QStringLiteral("span12"), nullptr) + QStringLiteral("</div>");
}

QString GenerateTosPageContent(TQxPageRun &run)
{
    LogPageStep("GenerateTosPageContent");
    TQxGenerator &gen = run.Gen;
    TQxSite &site = run.Site;
    QString body = columnHead(run, QStringLiteral("span12"), GetTosH1);
    // The design page's editable block must name the element its edits go to.
    TXMLTag *tos = site.FXMLData->FindTag(QStringLiteral("site.tos"), gen.Design());
    QString text =
        tos ? site.ReadLocStringISO639Ext(gen.LangExt(), tos, QStringLiteral("text"), QString())
            : QString();
    if (text.isEmpty())
        text = oldSalesTerms(site);
    if (!gen.Design())
        HtmlToPageHtml(gen, text);
    else if (text.isEmpty())
        text = QStringLiteral("<!---->");
    if (!text.isEmpty()) {
        const QString attrs = MakeCEAttr(gen, tos, QStringLiteral("text"));
        if (gen.Design()) {
            const QString id = gen.RandomText(10);
            body += QStringLiteral("<div class=\"row-fluid lve-editable\"><div id=\"") + id +
                    QStringLiteral("\" class=\"span12 qx-para\"") + attrs + u'>' + text +
                    QStringLiteral("</div>") +
                    GetDesignToolbar(gen, QStringLiteral("general"), id) + QStringLiteral("</div>");
        } else {
            body += QStringLiteral("<div class=\"row-fluid\"><div class=\"span12 qx-para\"") +
                    attrs + u'>' + text + QStringLiteral("</div></div>");
        }
    }
    return body + QStringLiteral("</div>");
}
