// The mailing list: the host scripts that take a visitor's subscription or unsubscription, mail
// the confirmation link and record the confirmed address for the program to fetch, and the
// unsubscribe form of the message page.
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/site/uqxISFiles.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxEmailAccount.h"
#include "model/uqxSite.h"

#include <QDir>

#include <utility>

using namespace Qt::StringLiterals;

static const QString kPrivacyMarker = u"%QX-PRIVACY%"_s;

// The text as one line of HTML: each line break, whatever its kind, becomes "<br>".
static QString HtmlLine(QString text)
{
    return text.replace(u"\r\n"_s, u"<br>"_s).replace(u'\n', u"<br>"_s).replace(u'\r', u"<br>"_s);
}

namespace {

// The texts of "site.iserv.mailinglist.config" in the language being generated.
class TMailingListTexts
{
public:
    explicit TMailingListTexts(TQxSite &site)
        : FSite(site)
        , FConfig(site.FXMLData
                      ? std::as_const(*site.FXMLData).FindTag(u"site.iserv.mailinglist.config"_s)
                      : nullptr)
    {}

    QString Loc(const char *key, const QString &def) const
    {
        return FSite.ReadLocString(FConfig, QLatin1String(key), def);
    }
    QString Text(const char *key, const QString &def) const
    {
        return FConfig ? FConfig->ReadString(QLatin1String(key), def) : def;
    }

    // The mails' subjects and texts end up in the confirmation mails, where the scripts of old
    // wrote them into double-quoted strings: double quotes become apostrophes.
    QString Subject(const char *key, const QString &def) const
    {
        return Loc(key, def).replace(u'"', u'\'');
    }
    // One line of mail HTML: the privacy label in place of its marker, lines joined by "<br>".
    QString ConfirmationText(const char *key, const QString &def, const QString &privacy) const
    {
        return HtmlLine(Loc(key, def).replace(kPrivacyMarker, privacy)).replace(u'"', u'\'');
    }

private:
    TQxSite &FSite;
    const TXMLTag *FConfig;
};

} // namespace

// A site message of the language being generated, with the privacy label in place of its
// marker.
static QString Notification(TQxSite &site, const QString &id, const QString &privacy)
{
    return site._LC(id).replace(kPrivacyMarker, privacy);
}

// "unsubscribe.php": sends the visitor to the message page of the language asked for (two
// letters, taken only as a text), when the site has it, with the unsubscribe form in the query.
// The query carries its check code after a "$", so it goes in as a single-quoted literal, where
// PHP reads no variable.
static QString UnsubscribeScript(const QString &query)
{
    return QStringList{
        u"<?php "_s,
        u"$lang = isset($_REQUEST[\"lang\"]) && is_string($_REQUEST[\"lang\"]) ? "
        "strtolower(substr($_REQUEST[\"lang\"],0,2)): \"\";"_s,
        u"if( preg_match( '/^[a-z]{2}$/', $lang ) && @file_exists( "
        "\"./../../_message-\".$lang.\".html\" ) ) {"_s,
        u"   $unsuburl = \"../../_message-\".$lang.\".html\";"_s,
        u"} else "_s,
        u"   $unsuburl = \"../../_message.html\";"_s,
        u"$unsuburl .= "_s + EncodePHPLiteral(u'?' + query) + u';',
        u"header( \"Location: \".$unsuburl );"_s,
        u"?>"_s,
    }
        .join(u"\r\n"_s);
}

QString IS_MailingListGetUnsubscribeForm(TQxGenerator &gen)
{
    const QString action = gen.Site().UseISMailingList()
                               ? u"_iserv/mailinglist/mailinglist"_s + gen.LangExt() + u".php"_s
                               : u"#"_s;
    const QString caption = _("Unsubscribe");
    QString buttonCaption = caption;
    buttonCaption.replace(u'"', u'\'');
    return u"<h1 style=\"text-align:center\">"_s + HTMLEscapeText(caption, QString()) + u"</h1>"_s +
           u"<script src=\"_iserv/mailinglist/mailinglist"_s + HTMLEscapeAttr(gen.LangExt()) +
           u".js\"></script>"_s + u"<div align=\"center\">"_s +
           HTMLEscapeText(_("Enter email address to unsubscribe:"), QString()) + u"<br>"_s +
           u"<form method=\"post\" action=\""_s + HTMLEscapeAttr(action) +
           u"\" onSubmit=\"return MailinglistAction()\">"_s +
           u"<input type=\"text\" class=\"input-large\" id=\"mlemail\" name=\"mlemail\"><br>"_s +
           u"<input type=\"hidden\" name=\"mlconfaction\" value=\"unsub\">"_s +
           u"<input type=\"submit\" class=\"btn\" value=\""_s + HTMLEscapeAttr(buttonCaption) +
           u"\">"_s + u"</form></div>"_s;
}

void IS_MailingListGenerateFiles(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    if (!gen.Publish() || site.IsLetrixUsed())
        return;
    LogISStep("IS_MailingListGenerateFiles");
    IS_GenerateCommonFiles(gen);

    const TMailingListTexts texts(site);
    const QString subSubject = texts.Subject("subconfirmsubject", _("Subscription confirmation"));
    const QString unsubSubject =
        texts.Subject("unsubconfirmsubject", _("Unsubscription confirmation"));
    const QString folder = site.FDirOutput + u"_iserv/mailinglist/"_s;
    QDir().mkpath(folder);
    WriteISGuard(folder, true);

    const QString privacy = site.GetPrivacyPolicyLink(false);
    const auto message = [&site](const QString &pageTitle, const QString &paraTitle,
                                 const QString &text) {
        return EncodePHPLiteral(site.MakeMsgPageURL(pageTitle, paraTitle, text, true));
    };
    const QString ext = gen.LangExt();
    const QString uid = EncodePHPLiteral(site.UniqueID());

    TQxPhpTemplate request(ReadISTemplate(u"mailinglist/mailinglist.php"_s));
    request.Every(u"%MD5_UID%"_s, uid);
    request.Every(
        u"%URL_OK%"_s,
        message(subSubject, u" "_s,
                Notification(site, u"Mailing: subscribe request notification"_s, privacy)));
    request.Every(u"%URL_KO%"_s, message(subSubject, u" "_s,
                                         site._LC(u"Mailing: subscribe error notification"_s)));
    request.First(u"%MAIL_ACCOUNT%"_s,
                  TQxEmailAccount::ExportDefaultAccountAsArray(
                      true, texts.Text("fromemail", site.GetDefaultUserEmail())));
    request.First(u"%SUB_CONF_SUBJECT%"_s, EncodePHPLiteral(subSubject));
    request.First(u"%SUB_CONF_TEXT%"_s,
                  EncodePHPLiteral(texts.ConfirmationText(
                      "subconfirmtext",
                      _("Please click on the link below to confirm your subscription to my "
                        "mailing list:"),
                      privacy)));
    request.First(u"%UNSUB_CONF_SUBJECT%"_s, EncodePHPLiteral(unsubSubject));
    request.First(u"%UNSUB_CONF_TEXT%"_s,
                  EncodePHPLiteral(texts.ConfirmationText(
                      "unsubconfirmtext",
                      _("Please click on the link below to confirm your unsubscription from my "
                        "mailing list:"),
                      privacy)));
    request.First(u"%HREF%"_s, EncodePHPLiteral(site.GetAbsoluteURL()));
    WriteISFile(folder + u"mailinglist"_s + ext + u".php"_s, request.Text());

    const QString unsubscribe = site.MakeMsgPageURL(IS_MailingListGetUnsubscribeForm(gen));
    WriteISFile(folder + u"unsubscribe.php"_s,
                UnsubscribeScript(unsubscribe.mid(unsubscribe.indexOf(u'?') + 1)));

    const QString subscribed = site._LC(u"Mailing: subscribe request notification"_s);
    TQxPhpTemplate confirm(ReadISTemplate(u"mailinglist/mlconfirm.php"_s));
    confirm.Every(u"%MD5_UID%"_s, uid);
    confirm.First(u"%USE_HTTPS%"_s, PhpBool(gen.SSL()));
    confirm.First(u"%URL_KO99%"_s, message(subSubject, QString(), subscribed + u" (error 99)"_s));
    confirm.First(u"%URL_KO2%"_s, message(subSubject, QString(), subscribed + u" (error 2)"_s));
    confirm.First(
        u"%URL_SUB_CONF%"_s,
        message(subSubject, QString(),
                Notification(site, u"Mailing: subscribe request confirmation"_s, privacy)));
    confirm.First(
        u"%URL_UNSUB_CONF%"_s,
        message(unsubSubject, QString(),
                Notification(site, u"Mailing: unsubscribe request confirmation"_s, privacy)));
    WriteISFile(folder + u"mlconfirm"_s + ext + u".php"_s, confirm.Text());

    const auto scriptText = [&site](const QString &id) {
        return EncodeJSONString(HtmlLine(site._LC(id)));
    };
    TQxCartTemplate page(ReadISTemplate(u"mailinglist/mailinglist.js"_s));
    page.First(u"ERR_BAD_EMAIL"_s,
               scriptText(u"Blog: error message if email address is invalid"_s));
    page.First(u"ERR_ACCEPT_PRIVACY"_s, scriptText(u"Site agreement confirmation"_s));
    WriteISScript(gen, folder + u"mailinglist"_s + ext + u".js"_s, page.Text());
}
