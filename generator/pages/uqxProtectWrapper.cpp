// The login guard of a protected page: the program's guard template filled with the accepted
// credentials, its settings and its texts, its login page dressed in the page's own frame.
//
// The guard is PHP that runs in front of the page in the same file, so what the template takes
// inside its code arrives as PHP literals (credentials as bcrypt hashes, never passwords), and
// what it shows in the login page's markup arrives escaped for that markup. A template that is
// missing or lacks its page markers gives a guard that refuses every visitor: a protected page
// is never published open.
#include "generator/pages/uqxProtectWrapper.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsScript.h"
#include "generator/pages/uqxPageLibraries.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/uqxGenerator.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxTopic.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>

#include <exception>

using namespace Qt::StringLiterals;

static const QString kCRLF = u"\r\n"_s;

QString RefusingProtectGuard()
{
    return u"<?php http_response_code(403); header('Cache-Control: no-store'); exit; ?>"_s;
}

QString PhpInertHtml(const QString &html)
{
    // "<" then an empty code block then "?": nothing follows the block's end that PHP could
    // swallow (it drops one line break right after "?>").
    QString inert = html;
    return inert.replace(u"<?"_s, u"<<?php ?>?"_s);
}

// A bcrypt hash of a password, made once per password while the program runs: a site may protect
// many pages with the same accounts, and each hash costs a quarter second. The cache is keyed by
// a digest, so that it holds no password of its own.
static QString PasswordHash(const QString &password)
{
    static QMutex mutex;
    static QHash<QByteArray, QString> hashes;
    const QByteArray key = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256);
    const QMutexLocker lock(&mutex);
    const auto found = hashes.constFind(key);
    if (found != hashes.constEnd())
        return *found;
    const QString hash = BcryptHash(password);
    if (!hash.isEmpty())
        hashes.insert(key, hash);
    return hash;
}

// The accepted credentials as PHP array elements joined by "," and a line break: one hash in
// the mode "password", else "'name' => 'hash'" per accepted user. An account without a password
// is never accepted, nor one whose hash could not be made.
static QString Credentials(const TQxTopic &topic, const TQxSite &site)
{
    if (topic.ProtectionMode() == u"password"_s) {
        const QString password = topic.Password();
        const QString hash = password.isEmpty() ? QString() : PasswordHash(password);
        return hash.isEmpty() ? QString() : EncodePHPLiteral(hash);
    }
    const TQxSiteFieldList *users = site.FUsers.get();
    if (!users)
        return QString();
    QList<int> accepted;
    const QString chosen = topic.Users();
    if (chosen == u"all"_s) {
        for (int i = 0; i < users->Count(); ++i)
            accepted << i;
    } else {
        for (const QString &name : chosen.split(u';', Qt::SkipEmptyParts)) {
            const int index = users->IndexOfName(name);
            if (index >= 0)
                accepted << index;
        }
    }
    QStringList entries;
    for (const int index : std::as_const(accepted)) {
        const QString name = users->Name(index);
        const QString password = TQxSiteFieldList::UnescapeValue(users->ValueFromIndex(index));
        if (name.isEmpty() || password.isEmpty())
            continue;
        const QString hash = PasswordHash(password);
        if (!hash.isEmpty())
            entries << EncodePHPLiteral(name) + u" => "_s + EncodePHPLiteral(hash);
    }
    return entries.join(u","_s + kCRLF);
}

// A site message as text of the login page's markup, fit for element text and for a quoted
// attribute value alike; its line breaks become lineBreak.
static QString MarkupText(const QString &message, const QString &lineBreak)
{
    QString text = HTMLEscapeAttr(message);
    text.replace(kCRLF, lineBreak);
    text.replace(u'\r', lineBreak);
    text.replace(u'\n', lineBreak);
    return text;
}

// The page with the head of the login page: titled by the login's title in
// place of the page's own (a document has one title).
static QString WithLoginHead(QString page, const QString &title)
{
    const QString headTag = u"<head>"_s;
    const qsizetype head = page.indexOf(headTag);
    if (head < 0)
        return page;
    const qsizetype headEnd = page.indexOf(u"</head>"_s, head);
    const qsizetype titleAt = page.indexOf(u"<title>"_s, head);
    const QString titleEnd = u"</title>"_s;
    const qsizetype titleEndAt = titleAt < 0 ? -1 : page.indexOf(titleEnd, titleAt);
    if (titleEndAt >= 0 && (headEnd < 0 || titleEndAt < headEnd))
        page.remove(titleAt, titleEndAt + titleEnd.size() - titleAt);
    // The guard sends "Cache-Control: no-store" itself; HTML has no http-equiv for caching.
    page.insert(head + headTag.size(), u"<title>"_s + title + u"</title>"_s);
    return page;
}

// The text without its script elements.
static QString WithoutScripts(const QString &text)
{
    QString rest;
    qsizetype from = 0;
    for (;;) {
        const qsizetype open = text.indexOf(u"<script"_s, from);
        if (open < 0)
            break;
        const QString close = u"</script>"_s;
        const qsizetype end = text.indexOf(close, open);
        rest += text.mid(from, open - from);
        if (end < 0) {
            from = text.size();
            break;
        }
        from = end + close.size();
    }
    return rest + text.mid(from);
}

// The page's frame below its content area, for the foot of the login page. It starts where the
// content area ends, so that the login page closes it as the page does and shows none of the
// page's text (a "<footer>" in a paragraph is not the site's footer). It keeps the frame's
// closing tags and, unless left out, its footer, and leaves out the scripts after the footer:
// they carry the paragraphs' data (chart values, map addresses, form settings), and the login
// page loads the few scripts its menus need on its own.
static QString PageBottom(const QString &page, bool withFooter)
{
    QString bottom;
    const qsizetype contentEnd = page.lastIndexOf(u"</main>"_s);
    if (contentEnd >= 0) {
        bottom = page.mid(contentEnd);
    } else {
        qsizetype footer = page.indexOf(u"<footer>"_s);
        if (footer < 0)
            footer = page.indexOf(u"<div id=\"footer"_s);
        if (footer < 0) {
            const qsizetype lastDiv = page.lastIndexOf(u"</div>"_s);
            footer = lastDiv < 0 ? page.size() : lastDiv + 6;
        }
        bottom = u"</div>"_s + page.mid(footer);
    }
    const QString footerEnd = u"</footer>"_s;
    const qsizetype footerEndAt = bottom.lastIndexOf(footerEnd);
    const qsizetype keep = footerEndAt < 0 ? 0 : footerEndAt + footerEnd.size();
    QString frame = bottom.left(keep);
    if (!withFooter && keep > 0) {
        const qsizetype footerAt = frame.indexOf(u"<footer>"_s);
        if (footerAt >= 0)
            frame.truncate(footerAt);
    }
    return frame + WithoutScripts(bottom.mid(keep));
}

// The scripts of a login page whose frame shows the language menu: the menu opens with the
// frame's drop-down and changes the language keeping the address's query.
static QString LanguageMenuScripts(TQxGenerator &gen)
{
    // The same jQuery as the site's pages: the laid file, or the public service's copy of it.
    const QString address = JQueryAddress(gen);
    const QString jquery = u"<script src=\""_s + HTMLEscapeAttr(address) + u'"' +
                           LibraryIntegrityAttrs(address) + u"></script>"_s;
    return jquery + u"<script src=\"_scripts/bootstrap/js/bootstrap.min.js\"></script>"_s +
           u"<script src=\"_scripts/jquery/jquery.mobile.custom.min.js\"></script>"_s +
           uR"JS(<script>function onChangeSiteLang(href){var i=location.href.indexOf("?");if(i>0)href+=location.href.substr(i);document.location.href=href;}$(document).ready(function(){$(".dropdown-toggle").dropdown();});</script>)JS"_s;
}

// The program's guard template as text; empty when it is missing or cannot be read.
static QString GuardTemplate()
{
    const QString fileName = QxMainServices().TemplatesDir() + u"scripts/security/protect.php"_s;
    try {
        return ReadCipheredFile(fileName, TemplatePassPhrase(), true, false);
    } catch (const std::exception &error) {
        LogEvent(u"Cannot read the template "_s + fileName + u": "_s +
                 QString::fromLocal8Bit(error.what()));
        return QString();
    }
}

// The template can make a guard: it takes the credentials, and its login page lies between
// "<html>" ... "<body>" and "</body>" ... "</html>", in that order.
static bool UsableGuardTemplate(const QString &text)
{
    if (!text.contains(u"%LOGIN_INFORMATION%"_s))
        return false;
    const qsizetype html = text.indexOf(u"<html>"_s);
    const qsizetype body = html < 0 ? -1 : text.indexOf(u"<body>"_s, html);
    const qsizetype bodyEnd = body < 0 ? -1 : text.indexOf(u"</body>"_s, body);
    return bodyEnd >= 0 && text.indexOf(u"</html>"_s, bodyEnd) >= 0;
}

QString TQxTopic::GenerateProtectWrapper(const QString &pageText)
{
    const QString text = GuardTemplate();
    if (!UsableGuardTemplate(text)) {
        LogEvent(u"The login guard template is missing or unusable: the protected page "_s +
                 GetTopicUID() + u" refuses every visitor"_s);
        return RefusingProtectGuard();
    }
    TQxSite &site = *FParentSite;
    TQxGenerationScope gen(site);

    TQxCartTemplate guard(text);
    // A placeholder of the guard's code is written between single quotes, quotes and all, so
    // that the template is valid PHP as it stands.
    const auto php = [&](const QString &placeholder, const QString &literal) {
        const QString quoted = u'\'' + placeholder + u'\'';
        guard.First(text.contains(quoted) ? quoted : placeholder, literal);
    };
    const auto message = [&site](const char *id) { return site._LC(QLatin1String(id)); };
    // The title lands in the page's title element as well, where no markup is read.
    const QString title = MarkupText(message("Enter password title"), u" "_s);

    php(u"%LOGIN_INFORMATION%"_s, Credentials(*this, site));
    php(u"%USE_USERNAME%"_s, ProtectionMode() == u"password"_s ? u"false"_s : u"true"_s);
    php(u"%URL_BACK%"_s, EncodePHPLiteral(site.GetAbsoluteURL()));
    php(u"%TIMEOUT_MINUTES%"_s, u"60"_s);
    guard.First(u"%LBL_GOBACK%"_s, MarkupText(message("Shopcart previous step button"), u" "_s));
    php(u"%INCORRECT_PASSWORD%"_s, EncodePHPLiteral(message("Invalid password alert")));
    guard.First(u"%LBL_LOGIN%"_s, MarkupText(message("Enter login label"), u" "_s));
    guard.First(u"%LBL_PASSWORD%"_s, MarkupText(message("Enter password label"), u" "_s));
    guard.Every(u"%PAGE_TITLE%"_s, title);
    guard.First(u"%PAGE_MSG%"_s, MarkupText(message("Enter password prompt"), u"<br>"_s));
    guard.First(u"%LBL_SUBMIT_BTN%"_s, MarkupText(message("Submit password button title"), u" "_s));

    // The login page wears the page's head, header and footer. A page without a content area
    // leaves the template's own page as it is.
    const QString page = WithLoginHead(pageText, title);
    const qsizetype content = page.indexOf(u"<main id=\"content\""_s);
    const qsizetype topEnd = content < 0 ? -1 : page.indexOf(u'>', content);
    if (topEnd >= 0) {
        QString top = page.left(topEnd + 1);
        const QString intro = site.SiteIntroPageUID();
        const bool bare = (!intro.isEmpty() && GetTopicUID() == intro) || NoNavStruct();
        // The introduction page and a page without navigation show no footer.
        const QString bottom = PageBottom(page, !bare);
        if (top.contains(u"onChangeSiteLang("_s) || bottom.contains(u"onChangeSiteLang("_s))
            top += LanguageMenuScripts(*gen);
        if (!guard.Block(u"<html>"_s, u"<body>"_s, PhpInertHtml(top)) ||
            !guard.Block(u"</body>"_s, u"</html>"_s, PhpInertHtml(bottom)))
            return RefusingProtectGuard();
    }
    return guard.Text();
}
