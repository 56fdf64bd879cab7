// The subscribe pop-up: a dialog over the previewed or published page that invites the visitor to
// join the mailing list, opened after a delay or on scrolling, once a session or once every so
// many days, until an optional end date.
//
// Its texts are the author's own words shown as text: they are escaped for the element or the
// attribute they land in, and only the consent line's privacy link stays markup. The numbers of
// its script are whole numbers read from the settings, so no stored text becomes script.
#include "SharedUni/sNKCSSValues.h"
#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxParaSubscribe.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"

#include <QRegularExpression>

#include <utility>

using namespace Qt::StringLiterals;

// Stored rich text as one line of escaped page text, its page links, media references and
// macros resolved.
static QString AsText(TQxGenerator &gen, const QString &html)
{
    QString text = HTMLEscapeText(HTMLToText(html), QString());
    gen.Html2PPHtml(text);
    return text;
}

// The setting as a whole number in decimal; def when it holds anything else.
static QString WholeNumber(const QString &setting, const QString &def)
{
    static const QRegularExpression digits(u"^[0-9]{1,9}$"_s);
    const QString trimmed = setting.trimmed();
    if (!digits.match(trimmed).hasMatch())
        return def;
    return QString::number(trimmed.toInt());
}

// The number a width such as "260px" starts with; 0 when it starts with no digit.
static int LeadingNumber(const QString &width)
{
    qsizetype digits = 0;
    while (digits < width.size() && width.at(digits).isDigit() && width.at(digits).unicode() < 128)
        ++digits;
    bool ok = false;
    const int number = width.left(digits).toInt(&ok);
    return ok ? number : 0;
}

QString TQxSite::GenerateSubscribePopupScript()
{
    if (!UseSubscribePopup())
        return QString();
    TQxGenerationScope gen(*this);

    const TXMLTag *config = std::as_const(*FXMLData).FindTag(u"site.iserv.mailinglist.config"_s);
    const auto text = [config](const QString &key, const QString &def) {
        return config ? config->ReadString(key, def) : def;
    };
    const auto flag = [config](const QString &key, bool def) {
        return config ? config->ReadBool(key, def) : def;
    };
    const auto locText = [this, config](const QString &key, const QString &def) {
        return ReadLocString(config, key, def);
    };

    const bool letrix = IsLetrixUsed();
    const bool vertical = text(u"layout"_s, u"auto"_s) == u"vertical"_s;
    const bool dark = SubscribePopupDarkMode();
    const QString picture = FMediaLib ? SubscribePopupImage() : QString();
    const int position = SubscribePopupImagePos();
    const bool beside = !picture.isEmpty() && (position == 1 || position == 2);

    QString html = u"<div id=\"subscribe_popup\" class=\"qx-para\" style=\"display:none\">"_s;

    if (!picture.isEmpty() && position >= 0 && position < 3) {
        static const QString boxes[] = {
            u"<div class=\"pobj obj-before\" style=\"text-align:center;margin:0 auto 14px auto\">"_s,
            u"<div class=\"pobj float-l\" style=\"margin-right:20px;margin-bottom:10px\">"_s,
            u"<div class=\"pobj float-r\" style=\"margin-left:20px;margin-bottom:10px\">"_s,
        };
        QString unusedJs;
        html += boxes[position] +
                FMediaLib->GetMediaImgHtml(picture, unusedJs, 1024,
                                           LeadingNumber(SubscribeImgWidth()), false, true, false) +
                u"</div>"_s;
    }

    const QString title = AsText(*gen, SubscribePopupTitle());
    if (!title.isEmpty())
        html += u"<h1 style=\"margin-top:0;margin-bottom:10px;text-align:center\">"_s + title +
                u"</h1>"_s;

    html += u"<form class=\"form-"_s + (vertical ? u"vertical"_s : u"horizontal"_s) +
            u"\" id=\"subscribe_popup_form\" onsubmit=\"return closeSubscribePopup(true);\""_s;
    // Previews and exported templates post nowhere: only the published site has a list (or the
    // author's account with the outside service) behind it.
    if (gen->Publish() && !gen->ExportTemplate()) {
        if (letrix) {
            const QString url = locText(u"letrix.url"_s, QString());
            if (IsWebAddress(url))
                html += u" method=\"POST\" action=\""_s +
                        HTMLEscapeAttr(url + u"&backbtn=1&lang="_s + gen->Lang()) + u'"';
            html += u'>';
        } else if (UseISMailingList()) {
            html += u" method=\"POST\" action=\"_iserv/mailinglist/mailinglist"_s +
                    HTMLEscapeAttr(gen->LangExt()) +
                    u".php\"><input type=\"hidden\" name=\"mlconfaction\" value=\"sub\">"_s;
        } else {
            html += u'>';
        }
    } else {
        html += u'>';
    }

    html += u"<p>"_s + AsText(*gen, SubscribePopupMessage()) + u"</p>"_s;

    const QString field = letrix ? u"email"_s : u"mlemail"_s;
    if (!flag(u"mailplaceholder"_s, false))
        html += u"<label for=\""_s + field + u"\" style=\"display:inline;padding-right:8px\">"_s +
                HTMLEscapeText(locText(u"mailprompt"_s, _("EMail:")), u"<br>"_s) + u"</label>"_s;

    const QString fieldsize = text(u"fieldsize"_s, u"auto"_s);
    const QString width = fieldsize != u"auto"_s ? u"input-"_s + HTMLEscapeAttr(fieldsize)
                          : beside               ? u"input-xlarge"_s
                                                 : u"input-xxlarge"_s;
    const QString placeholder =
        HTMLEscapeAttr(HTMLToText(locText(u"mailtext"_s, _("Your email address"))));
    html += u"<input type=\"email\" name=\""_s + field + u"\" id=\""_s + field +
            u"\" required=\"\" placeholder=\""_s + placeholder + u"\" class=\""_s + width +
            u"\" style=\"margin-bottom:0;"_s +
            (vertical ? QString() : u"margin-right:6px;margin-bottom:6px;"_s) + u"\">"_s +
            (vertical ? u"<br>"_s : QString());

    const QString caption = AsText(*gen, locText(u"subbtntext"_s, _("Subscribe")));
    const QString buttonClasses = HTMLEscapeAttr(text(u"subbtnstyle"_s, u"btn"_s)) +
                                  (vertical ? QString() : u" nowrap-phone"_s);
    html += u"<button id=\"subscribe_btn\" type=\"submit\" class=\""_s + buttonClasses + u"\">"_s +
            caption + u"</button>"_s;

    if (flag(u"privacyused"_s, ComplyToGDPR())) {
        static const QString marker = u"%QX-PRIVACY%"_s;
        QString consent = text(u"mailmsg"_s + gen->LangExt(), u"<undef>"_s);
        if (consent == u"<undef>"_s)
            consent = GetAdviceMsg(14, false, false);
        consent = HTMLEscapeText(StripHTMLTags(consent, false), u"<br>"_s);
        QString label = GetPrivacyPolicyLink(true);
        if (!flag(u"privacylink"_s, false))
            label = HTMLEscapeText(StripHTMLTags(label, false), u"<br>"_s);
        if (!consent.isEmpty()) {
            consent += u"&nbsp;"_s;
            if (!consent.contains(marker))
                consent += label + u"&nbsp;"_s;
            const qsizetype at = consent.indexOf(marker);
            consent.replace(at, marker.size(), label);
        }
        if (!consent.isEmpty()) {
            if (dark)
                consent.replace(u"<a href="_s, u"<a style=\"color:#0088cc\" href="_s);
            if (flag(u"userconf"_s, false))
                html += u"<p class=\"checkbox\" id=\"subscribe_policy\"><input type=\"checkbox\" "
                        u"name=\"ml_confirmed\" id=\"ml_confirmed\" required style=\"\">"_s +
                        consent + u"</p>"_s;
            else
                html += u"<p id=\"subscribe_policy\" style=\"font-size:80%;margin-top:6px;\">"_s +
                        consent + u"</p>"_s;
        }
    }
    html += u"</form></div>"_s;

    // The visitor's answer is kept in a cookie only on the published site; a preview forgets
    // it with the browser session.
    const bool cookie = SubscribeFrequencyMode() == u"days"_s && gen->Publish();
    const bool endDate = SubscribeUseEndDate();
    const TDateTimeParts end = DecodeDateTime(SubscribeEndDate());
    const QString endDateJs = u"var xpd=new Date("_s + QString::number(end.Year) + u',' +
                              QString::number(end.Month - 1) + u',' + QString::number(end.Day) +
                              u");"_s;

    QString store;
    if (cookie && endDate)
        store = endDateJs + u"$.cookie(\"popsubscribe\",\"1\",{expires:xpd});"_s;
    else if (cookie)
        store = u"if(bs){$.cookie(\"popsubscribe\",\"1\",{expires:"_s +
                WholeNumber(CookieExpires(), u"365"_s) +
                u"});}else{$.cookie(\"popsubscribe\",\"1\",{expires:"_s +
                WholeNumber(SubscribeFrequencyDays(), u"90"_s) + u"});}"_s;
    else
        store = u"sessionStorage.setItem(\"popsubscribe\",\"1\");"_s;

    // An exported template's pages must not leave for a list that is not there.
    const QString result = gen->ExportTemplate() ? u"false"_s : u"true"_s;
    const QString endCheck =
        endDate
            ? endDateJs + u"var ndt=new Date();ndt.setHours(0,0,0);if(ndt.getTime()>=xpd.getTime())"
                          u"return;"_s
            : QString();
    const QString seenCheck =
        cookie ? u"if(popup.length==0||$.cookie(\"popsubscribe\")==\"1\")return;"_s
               : u"if(popup.length==0||sessionStorage.getItem(\"popsubscribe\")==\"1\")return;"_s;
    const QString darkJs =
        dark ? u"dlg.css(\"background\",\"black\");popup.css(\"color\",\"white\");"_s : QString();

    QString background;
    if (!picture.isEmpty() && position == 3) {
        // The address sits in a CSS string, inside a style attribute, inside a script string.
        const QString style = u"background:url("_s +
                              CSSString(FMediaLib->GetMediaRelPath(picture, 1024, false)) +
                              u") no-repeat center center;position:absolute;z-index:-10000;"
                              u"height: 100%;opacity:.2;width:100%;"_s;
        background = u"if($(\"#subscribe_bkgimg\").length==0)dlg.prepend("_s +
                     EncodeJSONString(u"<div id=\"subscribe_bkgimg\" style=\""_s +
                                      HTMLEscapeAttr(style) + u"\"></div>"_s) +
                     u");dlg.css(\"padding\",\"0\");$(this).css(\"right\",\"8px\");"_s;
    }

    gen->FGP_DocCodeJs +=
        u"function closeSubscribePopup(bs){"_s + store +
        u"$(\"#subscribe_popup\").dialog(\"close\");return "_s + result + u"}"_s +
        u"function openSubscribePopup(){var popup=$(\"#subscribe_popup\");"_s + endCheck +
        seenCheck +
        uR"JS(id=popup.attr("id");popup.attr("title","");popup.dialog({modal:true,close:function(){closeSubscribePopup(false);},open:function(){$(".ui-dialog-titlebar-close").filter(function(){var dlg=$(this).parent().parent(),titlebar=$(this).parent();if(dlg.attr("aria-describedby")==id){$(this).html("X");$(this).css("right","-6px");$(this).css("padding","0 0 18px");$(this).css("margin","-8px -4px 0 0");titlebar.css("border","0");titlebar.css("background","none");titlebar.css("color","white");titlebar.css("padding","0");titlebar.css("margin-top","0");dlg.css("max-width",)JS"_s +
        EncodeJSONString(SubscribePopupWidth()) + uR"JS();dlg.css("padding","0 1em");)JS"_s +
        darkJs + uR"JS(dlg.css("box-shadow","0 0 10px 0 hsla(0,0%,0%,0.5)");)JS"_s + background +
        u"}});}});return "_s + result + u"};"_s;

    // The dialog library hides the text of its close button, and its dialogs start 300 pixels
    // wide, narrower than the wide e-mail field: the pop-up shows its "X", grows to its content
    // up to its maximum width and keeps the field inside.
    gen->FGP_DocCss +=
        u".ui-dialog[aria-describedby=subscribe_popup]{width:auto!important}"
        u".ui-dialog[aria-describedby=subscribe_popup] .ui-dialog-titlebar-close{text-indent:0}"
        u"#subscribe_popup input[type=email]{max-width:100%;box-sizing:border-box}"_s;

    if (SubscribeTriggerMode() == u"delay"_s)
        gen->FGP_DocReadyJs += u"setTimeout(\"openSubscribePopup()\",\""_s +
                               WholeNumber(SubscribeTriggerSeconds(), u"5"_s) + u"000\");"_s;
    else
        gen->FGP_DocReadyJs +=
            u"$(window).scroll(function(){if($(this).scrollTop()>100){openSubscribePopup();}});"_s;
    return html;
}
