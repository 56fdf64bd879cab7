// Page comments: the page script, its style sheet and the posting script of one language.
//
// The page script gets every text as one complete string literal, every number as digits and
// every switch as true or false; the posting script gets whole PHP literals. The administrator's
// login and password reach neither file in any form: a digest of the login in a public script
// names the account to attack, and moderation belongs to the administration page's session.
#include "generator/site/uqxISFiles.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsScript.h"
#include "SharedUni/sNKXML.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxEmailAccount.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <exception>

using namespace Qt::StringLiterals;

static const QString kCRLF = u"\r\n"_s;

namespace {

// The comments configuration of the site, with its defaults.
struct TBlogConfig
{
    QString IconShowCom;
    QString IconAddCom;
    QString CookieName;
    int MaxComLen = 2000;
    bool Rating = false;
    bool NoCaptcha = false;
    bool LastFirst = false;
    int PostDelay = 3;
    bool MailNotify = false;
    QString MailNotifyAddr;
    QString MailNotifySubject;
};

// What both scripts of a run share.
struct TBlogRun
{
    TQxGenerator &Gen;
    TQxSite &Site;
    TBlogConfig Config;
    // The output folder's "_iserv/blog/" and the language's file-name suffix.
    QString Folder;
    QString Ext;
    // The pair of the hidden field that ties the page script to its posting script.
    QString HiddenName;
    QString HiddenValue;
};

} // namespace

// Reads the configuration; a site without a cookie name gets one now, kept for every later
// build so that visitors' cookies stay valid.
static TBlogConfig ReadBlogConfig(TQxSite &site)
{
    TBlogConfig config;
    // The configuration element is there after a build, whatever it holds.
    site.FXMLData->FindTag(u"site.iserv.blog.config"_s, true);
    config.IconShowCom = QxSettings::Get(site, TQxSite::kRowBlogIconShowCom);
    config.IconAddCom = QxSettings::Get(site, TQxSite::kRowBlogIconAddCom);
    config.CookieName = QxSettings::Get(site, TQxSite::kRowBlogCookieName);
    if (config.CookieName.isEmpty()) {
        config.CookieName = NewUniqueID().left(8);
        QxSettings::Write(site, QxSettings::SiteBase(site), TQxSite::kRowBlogCookieName,
                          config.CookieName);
    }
    config.MaxComLen = QxSettings::Get(site, TQxSite::kRowBlogMaxCommentLength);
    config.Rating = QxSettings::Get(site, TQxSite::kRowBlogRating);
    config.NoCaptcha = QxSettings::Get(site, TQxSite::kRowBlogNoCaptcha);
    config.LastFirst = QxSettings::Get(site, TQxSite::kRowBlogLastFirst);
    config.PostDelay = QxSettings::Get(site, TQxSite::kRowBlogPostDelay);
    config.MailNotify = QxSettings::Get(site, TQxSite::kRowBlogMailNotify);
    config.MailNotifyAddr =
        QxSettings::GetOr(site, TQxSite::kRowBlogMailNotifyAddress, site.GetDefaultUserEmail());
    config.MailNotifySubject = QxSettings::GetOr(site, TQxSite::kRowBlogMailNotifySubject,
                                                 _("A comment has been posted on your website"));
    return config;
}

// A text as a whole PHP literal, its line breaks as "<br>" as the comments show them.
static QString PhpText(const QString &text)
{
    QString shown = text;
    shown.replace(kCRLF, u"<br>"_s);
    return EncodePHPLiteral(shown);
}

// The text with its first "{N}" (or "{S}"), in any case, replaced by value.
static QString FillFirst(QString text, const QString &field, const QString &value)
{
    const qsizetype at = text.indexOf(field, 0, Qt::CaseInsensitive);
    if (at >= 0)
        text.replace(at, field.size(), value);
    return text;
}

// Replaces a file of the folder by a copy; a missing source copies nothing.
static void CopyReplacing(const QString &source, const QString &target)
{
    if (!QFileInfo(source).isFile())
        return;
    QFile::remove(target);
    if (!QFile::copy(source, target))
        LogEvent(u"Cannot copy "_s + source + u" to "_s + target);
}

// The link icons, laid out once: an author who wants other icons deletes the old ones from the
// output folder. The older bitmap icons go with them.
static void CopyBlogIcons(const TBlogRun &run)
{
    if (QFileInfo::exists(run.Folder + u"blog-comments.svg"_s))
        return;
    QDirIterator old(run.Folder, {u"blog*.gif"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (old.hasNext())
        DeleteFileSafe(old.next());
    const QString icons = QxMainServices().DataDir() + u"templates/icons/"_s;
    // Only the icon's name counts: the setting names a picture of the icon folder.
    const auto svg = [&icons](const QString &setting) {
        return icons + QFileInfo(setting).completeBaseName() + u".svg"_s;
    };
    CopyReplacing(svg(run.Config.IconShowCom), run.Folder + u"blog-comments.svg"_s);
    CopyReplacing(svg(run.Config.IconAddCom), run.Folder + u"blog-addcomment.svg"_s);
}

void IS_BlogCopyDataToOutput(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    const QString target = site.FDirOutput + u"_iserv/blog/data/"_s;
    if (QFileInfo(target).isDir())
        return;
    const QString source = site.FDirData + u"_iserv/blog/data/"_s;
    try {
        QDir().mkpath(target);
        if (QFileInfo(source).isDir())
            CopyFindFiles(source, u"*.*"_s, target, true);
    } catch (const std::exception &error) {
        LogEvent(u"The comments could not be copied into the output: "_s +
                 QString::fromLocal8Bit(error.what()));
    }
    // The listing guard keeps the folder on the host even while it holds no comment yet.
    WriteISGuard(target, true);
}

// The captcha widget the page script adds to the comment form, as script text; in design mode a
// notice in its place, since the services answer only the published site's address.
static QString CaptchaWidgetCode(const TBlogRun &run, bool reCaptcha)
{
    TQxSite &site = run.Site;
    QString markup = u"<div class=\"control-group\">"_s;
    if (run.Gen.Design()) {
        const QString picture = reCaptcha ? u"recaptcha.png"_s : u"turnstile.png"_s;
        const QString source =
            QxMainServices().DataDir() + u"templates/scripts/_design/img/"_s + picture;
        if (QFileInfo(source).isFile()) {
            QDir().mkpath(site.FDirOutput + u"_frame/"_s);
            CopyCartFile(source, site.FDirOutput + u"_frame/"_s + picture);
        }
        const QString notice =
            HTMLEscapeText(_("This feature is not available in preview mode. You need to publish "
                             "your website in order to use it."),
                           u"<br>"_s)
                .replace(u'\'', u"&#39;"_s);
        markup +=
            u"<div class=\"controls alert alert-info\" style=\"font-family: "
            "Roboto,helvetica,arial,sans-serif; font-size: 11px; font-weight: 400; line-height: "
            "10px;display:flex;align-items:center;\">"
            "<img style=\"height:32px;\" src=\"_frame/"_s +
            picture + u"\" /> <div style=\"padding:8px\"><b>"_s +
            (reCaptcha ? u"Google reCAPTCHA"_s : u"Cloudflare Turnstile"_s) + u"</b><br>"_s +
            notice + u"</div></div>"_s;
    } else if (reCaptcha) {
        markup += u"<script src=\"https://www.google.com/recaptcha/api.js?hl="_s +
                  HTMLEscapeAttr(run.Gen.Lang()) +
                  u"\" async defer></script><div class=\"g-recaptcha controls\" data-sitekey=\""_s +
                  HTMLEscapeAttr(site.ReCaptchaPubKey()) + u"\"></div>"_s;
    } else {
        markup += u"<script src=\"https://challenges.cloudflare.com/turnstile/v0/api.js\" async "
                  "defer></script><div class=\"cf-turnstile controls\" data-sitekey=\""_s +
                  HTMLEscapeAttr(site.TurnstilePubKey()) + u"\"></div>"_s;
    }
    markup += u"</div>"_s;
    return u"postForm +="_s + kCRLF + EncodeJSONString(markup) + u';';
}

static void RemoveEveryBlock(TQxCartTemplate &script, const QString &start, const QString &end)
{
    while (script.Block(start, end, QString())) {
    }
}

// The page script of the language.
static QString PageScript(const TBlogRun &run)
{
    TQxSite &site = run.Site;
    const TBlogConfig &config = run.Config;
    const auto msg = [&site](const QString &id) { return CartText(site._LC(id)); };
    const QString maxComLen = QString::number(config.MaxComLen);

    TQxCartTemplate script(ReadISTemplate(u"blog/blog.js"_s));
    script.Every(u"HI_NAME"_s, EncodeJSONString(run.HiddenName));
    script.First(u"HI_VALUE"_s, EncodeJSONString(run.HiddenValue));
    script.First(u"STR_COMMENTS_ARE_CLOSED"_s, msg(u"User comments: closed comments text"_s));
    script.First(u"STR_YOUR_NAME"_s, msg(u"User comments: post form name prompt"_s));
    script.First(u"STR_YOUR_EMAIL"_s, msg(u"User comments: post form email prompt"_s));
    script.First(u"STR_YOUR_WEBSITE"_s, msg(u"User comments: post form website prompt"_s));
    script.First(u"STR_YOUR_TEXT"_s, msg(u"User comments: post form message prompt"_s));
    script.First(u"STR_YOUR_RATING"_s, msg(u"User comments: post form rating prompt"_s));
    script.First(u"STR_SEND"_s, msg(u"User comments: post form send button caption"_s));
    script.First(u"STR_REQNOTE"_s, msg(u"User comments: required field note"_s));
    // The script puts the number of comments where "%n" stands.
    const auto countLabel = [&site](const QString &id) {
        QString label = site._LC(id);
        const qsizetype at = label.indexOf(u"{N}"_s);
        if (at >= 0)
            label.replace(at, 3, u"%n"_s);
        return CartText(label);
    };
    script.First(u"STR_1_COMMENT"_s,
                 countLabel(u"User comments: view comments link label (singular)"_s));
    script.First(u"STR_N_COMMENTS"_s,
                 countLabel(u"User comments: view comments link label (plural)"_s));
    script.Every(u"STR_POST_COMMENT"_s, msg(u"User comments: post a comment link label"_s));
    script.First(u"MD5_ADMIN_LOGIN"_s, EncodeJSONString(QString()));
    script.First(u"ERR_BAD_ADMINCMD"_s,
                 CartText(_("Invalid administrative command, the url field must be empty to post "
                            "or contains a \"DELn\" or \"MODn\" command with \"n\" as the index of "
                            "the message to moderate")));
    script.First(u"ERR_NAME_EMPTY"_s, msg(u"User comments: error message if name is empty"_s));
    script.First(u"ERR_BAD_NAME"_s,
                 msg(u"User comments: error message if name has bad characters"_s));
    script.First(u"ERR_BAD_EMAIL"_s,
                 msg(u"User comments: error message if email address is invalid"_s));
    script.First(u"ERR_BAD_URL"_s,
                 msg(u"User comments: error message if website url is invalid"_s));
    script.Every(u"ERR_TEXT_EMPTY"_s, msg(u"User comments: error message if comment is empty"_s));
    script.First(
        u"ERR_TEXT_TOOLONG"_s,
        CartText(FillFirst(site._LC(u"User comments: error message if comment is too long"_s),
                           u"{N}"_s, maxComLen)));
    script.First(u"ERR_VALUES_INCORRECT"_s, msg(u"User comments: error message introduction"_s));
    script.Every(u"FML_EXT"_s, EncodeJSONString(run.Ext));
    script.Every(u"COOKIE_NAME"_s, EncodeJSONString(config.CookieName));
    script.Every(u"MAX_COMLEN"_s, maxComLen);
    if (run.Gen.Publish()) {
        script.First(u"POSTCOMMENT_PREVIEW"_s, QString());
    } else {
        script.First(u"POSTCOMMENT_PREVIEW"_s,
                     u"alert("_s +
                         CartText(_("PREVIEW MODE : you can't use the user comments feature from "
                                    "the local preview of your website but only from the "
                                    "published version.")) +
                         u"); return;"_s);
        // A page of a preview or a design page must not post to a published script.
        script.First(u"_iserv/blog/blog_addcom.php?paraid="_s,
                     RandomPronounceableName(32, true, false));
    }

    const QString raty = site.FDirOutput + u"_frame/raty/"_s;
    if (config.Rating) {
        script.Every(u"RATY_START"_s, QString());
        script.Every(u"RATY_END"_s, QString());
        script.First(u"RATY_NORATEDMSG"_s, msg(u"User comments: not rated yet hint"_s));
        if (!QFileInfo(raty).isDir()) {
            try {
                CopyFindFiles(QxMainServices().DataDir() + u"templates/scripts/raty/"_s, u"*"_s,
                              raty);
            } catch (const std::exception &error) {
                LogEvent(u"The rating scripts could not be copied: "_s +
                         QString::fromLocal8Bit(error.what()));
            }
        }
    } else {
        if (QFileInfo(raty).isDir())
            DeleteFolder(raty);
        RemoveEveryBlock(script, u"RATY_START"_s, u"RATY_END"_s);
    }

    const bool reCaptcha = site.UseReCaptcha();
    if ((reCaptcha || site.UseTurnstile()) && !config.NoCaptcha) {
        script.Block(u"CAPTCHA_START"_s, u"CAPTCHA_END"_s, CaptchaWidgetCode(run, reCaptcha));
        RemoveEveryBlock(script, u"CAPTCHA_START"_s, u"CAPTCHA_END"_s);
    } else if (site.EnableCaptcha() && !config.NoCaptcha) {
        script.Every(u"CAPTCHA_START"_s, QString());
        script.Every(u"CAPTCHA_END"_s, QString());
        script.First(u"CAP_PROMPT"_s, msg(u"Captcha protection: enter code prompt"_s));
        script.First(u"CAP_BADCODE"_s, msg(u"Captcha protection: wrong code error message"_s));
        script.First(u"NO_JS_ALERT"_s, msg(u"Javascript disabled alert"_s));
    } else {
        RemoveEveryBlock(script, u"CAPTCHA_START"_s, u"CAPTCHA_END"_s);
    }
    return script.Text();
}

// The comment dates as the site's locale writes a short date; comments store them as
// "yyyymmdd...". The pattern's own characters are escaped, the date parts are the style
// sheet's elements.
static QString PostedDate(const TQxSite &site)
{
    const QString day = QString(QChar(0xE001));
    const QString month = QString(QChar(0xE002));
    const QString year = QString(QChar(0xE003));
    return HTMLEscapeText(FormatDatePlaceholders(quint32(site.SiteLCID()), day, month, year), kCRLF)
        .replace(day, u"<xsl:value-of select=\"substring(date,7,2)\" />"_s)
        .replace(month, u"<xsl:value-of select=\"substring(date,5,2)\" />"_s)
        .replace(year, u"<xsl:value-of select=\"substring(date,1,4)\" />"_s);
}

// The style sheet of the comments. Its labels stand in element text.
static QString StyleSheet(const TBlogRun &run)
{
    TQxSite &site = run.Site;
    const auto label = [&site](const QString &id) {
        return HTMLEscapeText(site._LC(id), u"<br/>"_s);
    };
    TQxCartTemplate xsl(ReadISTemplate(u"blog/blog.xsl"_s));
    xsl.First(u"SORT_ORDER"_s, run.Config.LastFirst ? u"descending"_s : u"ascending"_s);
    xsl.First(u"POSTED_ON"_s,
              label(u"User comments: label before the date in a comment caption"_s));
    xsl.First(u"POSTED_DATE"_s, PostedDate(site));
    xsl.First(
        u"POSTED_BY"_s,
        label(u"User comments: label between the date and the author in a comment caption"_s));
    xsl.Every(u"BORDER_COLOR"_s, u"#c0c0c0"_s);
    return xsl.Text();
}

// The posting script of the language.
static QString PostingScript(const TBlogRun &run)
{
    TQxSite &site = run.Site;
    const TBlogConfig &config = run.Config;
    const auto msg = [&site](const QString &id) { return PhpText(site._LC(id)); };
    const QString required = site._LC(u"Form field required alert"_s);

    TQxPhpTemplate script(ReadISTemplate(u"blog/blog_addcom.php"_s));
    script.Every(u"STR_RECAPTCHA_ERR"_s, PhpText(FillFirst(required, u"{S}"_s, u"ReCaptcha"_s)));
    script.Every(u"STR_TURNSTILE_ERR"_s, PhpText(FillFirst(required, u"{S}"_s, u"Turnstile"_s)));
    script.First(u"SEC_DELAY"_s, QString::number(qint64(config.PostDelay) * 60));
    script.First(u"HI_NAME"_s, EncodePHPLiteral(run.HiddenName));
    script.First(u"HI_VALUE"_s, EncodePHPLiteral(run.HiddenValue));
    // The longer name first: "ERR_MSG" would otherwise be found inside it.
    script.First(u"ERR_MSG_IP"_s,
                 msg(u"User comments: error message to display when posting again"_s));
    script.First(u"ERR_MSG"_s,
                 msg(u"User comments: error message to display when the comment can't be "
                     "posted"_s));
    script.First(u"MD5_ADMIN_LOGIN"_s, EncodePHPLiteral(QString()));
    script.First(u"MD5_ADMIN_PASSWD"_s, EncodePHPLiteral(QString()));
    script.First(u"ERR_BAD_ADMINPWD"_s,
                 PhpText(_("Posting with this name is not allowed, please use another name")));
    script.First(u"ERR_BAD_ADMINCMD"_s,
                 PhpText(_("Invalid administrative command, use \"DELn\" and \"MODn\" commands "
                           "with \"n\" as the index of the message to moderate")));
    script.First(u"ERR_BAD_ADMINCOMIDX"_s,
                 PhpText(_("Invalid index used in administrative command")));
    if (config.MailNotify && site.UseISForm2mail()) {
        script.First(u"MAIL_BLOCK_START"_s, QString());
        script.First(u"MAIL_BLOCK_END"_s, QString());
        script.Every(u"ADMIN_NOTIFY_EMAIL"_s, EncodePHPLiteral(config.MailNotifyAddr));
        script.First(u"%MAIL_ACCOUNT%"_s,
                     TQxEmailAccount::ExportDefaultAccountAsArray(true, QString()));
        script.Every(u"ADMIN_NOTIFY_SUBJECT"_s, PhpText(config.MailNotifySubject));
        script.Every(u"POSTED_FROM"_s, PhpText(GetUILanguage() == QLatin1String("fr")
                                                   ? u"Posté depuis cette page : "_s
                                                   : u"Posted from this page : "_s));
    } else {
        script.Block(u"MAIL_BLOCK_START"_s, u"MAIL_BLOCK_END"_s, QString());
    }
    script.First(u"%RECAPTCHA_SK%"_s,
                 EncodePHPLiteral(site.UseReCaptcha() ? site.ReCaptchaPrivKey() : QString()));
    script.First(u"%TURNSTILE_SK%"_s,
                 EncodePHPLiteral(site.UseTurnstile() ? site.TurnstilePrivKey() : QString()));
    // The script enforces what the page asks: the length, and the captcha unless the comments
    // go without one.
    script.First(u"MAX_COMLEN"_s, QString::number(config.MaxComLen));
    script.First(u"ASK_CAPTCHA"_s, config.NoCaptcha ? u"false"_s : u"true"_s);
    return script.Text();
}

void IS_BlogGenerateFiles(TQxGenerator &gen)
{
    LogISStep("IS_BlogGenerateFiles");
    IS_GenerateCommonFiles(gen);
    TQxSite &site = gen.Site();
    if (!site.FXMLData)
        return;
    TBlogRun run{gen,
                 site,
                 ReadBlogConfig(site),
                 site.FDirOutput + u"_iserv/blog/"_s,
                 gen.LangExt(),
                 QString(),
                 QString()};
    QDir().mkpath(run.Folder);
    WriteISGuard(run.Folder, true);
    CopyBlogIcons(run);
    IS_BlogCopyDataToOutput(gen);
    if (gen.Publish()) {
        run.HiddenName = MakeAlphaCode(8, site.UniqueID());
        run.HiddenValue = MakeAlphaCode(32, site.UniqueID());
    }

    const QString pageScript = run.Folder + u"blog"_s + run.Ext + u".js"_s;
    WriteISScript(gen, pageScript, PageScript(run));
    WriteISFile(run.Folder + u"blog"_s + run.Ext + u".xsl"_s, StyleSheet(run));

    const QString postingScript = run.Folder + u"blog_addcom"_s + run.Ext + u".php"_s;
    if (gen.Publish()) {
        WriteISFile(postingScript, PostingScript(run));
        // The administration page's "comments" view.
        WriteISFile(run.Folder + u"bo.php"_s, ReadISTemplate(u"blog/bo.php"_s));
    } else {
        DeleteFileSafe(postingScript);
        DeleteFileSafe(run.Folder + u"phpcap.php"_s);
        DeleteFileSafe(run.Folder + u"bo.php"_s);
    }
}
