// The files of a published site that only the web server and search engines read: ".htaccess"
// with the error documents and its script "_error-msg.php", "robots.txt", the search engine's
// verification file, and the guard that keeps a folder's files from being downloaded directly.
#include "generator/site/uqxServerFiles.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "locale/sNKLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxPageRef.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <stdexcept>

static const QString kCRLF = QStringLiteral("\r\n");

std::span<const TQxHttpErrorPage> HttpErrorPages()
{
    static const TQxHttpErrorPage pages[] = {
        {"400", "Bad Request"},
        {"401", "Page Unauthorized"},
        {"402", "Payment Required"},
        {"403", "Page Forbidden"},
        {"404", "Page Not Found"},
        {"405", "Method Not Allowed"},
        {"406", "Request Not Acceptable"},
        {"407", "Proxy Authentication Required"},
        {"408", "Request Timeout"},
        {"409", "Conflict"},
        {"410", "Resquested resource no longer available"},
        {"411", "Length Required"},
        {"412", "Precondition Failed"},
        {"413", "Request Entity Too Large"},
        {"414", "Request-URI Too Long"},
        {"415", "Unsupported Media Type"},
        {"416", "Requested Range Not Satisfiable"},
        {"417", "Expectation Failed"},
        {"500", "Internal Server Error"},
        {"501", "Not Implemented"},
        {"502", "Bad Gateway"},
        {"503", "Service Unavailable"},
        {"504", "Gateway Timeout"},
        {"505", "HTTP Version Not Supported"},
    };
    return pages;
}

// A server path for an ErrorDocument line: the server reads the line as blank-separated words,
// so a blank, a quote or a line break in the folder setting would break the whole site's
// configuration. Everything outside the characters a URL path may hold as they are is
// percent-escaped (as UTF-8), which the server decodes again; escapes already there stay.
static QString ServerPath(const QString &path)
{
    static const QByteArray kKept = QByteArrayLiteral("-._~/:@!$&()*+,;=%");
    QString result;
    const QByteArray bytes = path.toUtf8();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || (byte < 0x80 && kKept.contains(c))) {
            result += QLatin1Char(c);
        } else {
            result += u'%' + QString::number(byte, 16).rightJustified(2, u'0').toUpper();
        }
    }
    return result;
}

// The extension of the home page's file name (".html" or ".php"), ".html" without a home page.
static QString HomePageExtension(const TQxSite &site)
{
    const TQxTopic *home = site.GetHomePage();
    if (!home)
        return QStringLiteral(".html");
    const QString name = home->TopicHTMLFilename();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

static void WriteOrThrow(bool written, const QString &fileName)
{
    if (!written)
        throw std::runtime_error(QStringLiteral("Cannot write \"%1\"").arg(fileName).toStdString());
}

// The error script. Every value the program puts into it goes in as a single-quoted PHP literal
// or, in the part outside PHP, escaped for HTML, so that no site address, translation or message
// can end a string or open PHP code. The status is reduced to a number of three digits before it
// is compared: a loose comparison would take "404abc" or "404 or 1" for 404.
static QString ErrorScript(TQxGenerator &gen, const QStringList &codes, const QString &home,
                           const QString &base)
{
    TQxSite &site = gen.Site();
    QStringList lines = {
        QStringLiteral("<?php"),
        QStringLiteral("$HttpStatus = \"\";"),
        QStringLiteral("if( isset($_SERVER[\"REDIRECT_STATUS\"]) ) $HttpStatus = "
                       "$_SERVER[\"REDIRECT_STATUS\"];"),
        QStringLiteral("if( $HttpStatus == \"\" && isset($_REQUEST[\"err\"]) ) { @$HttpStatus = "
                       "$_REQUEST[\"err\"]; }"),
        QStringLiteral("$HttpStatus = ( is_string($HttpStatus) && "
                       "preg_match('/^[0-9]{3}\\z/', $HttpStatus) ) ? (int)$HttpStatus : 0;"),
        QStringLiteral("$lang = ") + EncodePHPLiteral(site.SiteISO639Code()) + u';',
        QStringLiteral("if( isset($_SERVER[\"HTTP_ACCEPT_LANGUAGE\"]) ) $lang = "
                       "substr($_SERVER[\"HTTP_ACCEPT_LANGUAGE\"], 0, 2);"),
        QStringLiteral("$redirecturl = ") + EncodePHPLiteral(home) + u';',
    };
    const QString title = site._LC(QStringLiteral("Error"));
    for (const QString &code : codes) {
        const QString message = site.MakeMsgPageURL(
            title, QStringLiteral(" "), site._LC(QStringLiteral("Error ") + code), true);
        lines << QStringLiteral("if( $HttpStatus == ") + code + QStringLiteral(") {")
              << QStringLiteral("$redirecturl = ") + EncodePHPLiteral(message) +
                     QStringLiteral(";}");
    }
    lines << QStringLiteral("if( headers_sent() ) {") << QStringLiteral("?>")
          << QStringLiteral("<html>") << QStringLiteral("<head>")
          << QStringLiteral("<?php echo('<meta http-equiv=\"Refresh\" content=\"0; url=' . "
                            "htmlspecialchars(") +
                 EncodePHPLiteral(base) +
                 QStringLiteral(" . $redirecturl, ENT_QUOTES) . '\">'); ?>")
          << QStringLiteral("</head>")
          << QStringLiteral("<body><p style=\"text-align:center\"><br><br><b><a href=\"") +
                 HTMLEscapeAttr(base + home) + QStringLiteral("\">") + HTMLEscapeAttr(_("Error")) +
                 QStringLiteral("</a></body></html>")
          << QStringLiteral("<?php")
          << QStringLiteral("} else exit( header( ") +
                 EncodePHPLiteral(QStringLiteral("Location: ") + base) +
                 QStringLiteral(" . $redirecturl ) );")
          << QStringLiteral("?>");
    return lines.join(kCRLF);
}

void GenerateHtAccess(TQxGenerator &gen)
{
    if (LogLevel() > 0)
        LogEvent(QStringLiteral("GenerateHtAccess"));
    TQxSite &site = gen.Site();
    const QString custom = site.FDirData + QStringLiteral("htaccess.txt");
    QString text = QFileInfo(custom).isFile() ? ReadTextFileEnc(custom) : QString();

    if (site.UseErrorPages()) {
        TCustomIniFile &settings = ProgramServices().Settings();
        const QString home = QStringLiteral("index") + HomePageExtension(site);
        QString base;
        if (!settings.ReadBool(QStringLiteral("General"), QStringLiteral("NoFullPathHtAccess"),
                               false)) {
            base = site.GetAbsoluteURL();
            if (!base.endsWith(u'/'))
                base += u'/';
        }
        QString folder =
            settings.ReadString(QStringLiteral("General"), QStringLiteral("RelPathHtAccess"), {});
        if (!folder.endsWith(u'/'))
            folder += u'/';

        const QString list = QxSettings::Get(site, TQxSite::kRowErrorPageCodes);
        QStringList codes;
        for (const TQxHttpErrorPage &page : HttpErrorPages()) {
            const QString code = QLatin1String(page.Code);
            if (site.IsHttpErrorHandled(code, list))
                codes << code;
        }

        const QString script = site.FDirOutput + QStringLiteral("_error-msg.php");
        WriteOrThrow(WriteUTF8TextFile(script, ErrorScript(gen, codes, home, base), false), script);

        if (!Trim(text).isEmpty())
            text += kCRLF;
        for (const QString &code : codes) {
            text += QStringLiteral("ErrorDocument ") + code + u' ' + ServerPath(folder) +
                    QStringLiteral("_error-msg.php") + kCRLF;
        }
    }

    // The server's own files (".htaccess", ".htpasswd") are never handed out, whatever the
    // server's main configuration says.
    if (!text.isEmpty() && !text.endsWith(kCRLF))
        text += kCRLF;
    text += HiddenServerFilesDirectives();
    const QString htaccess = site.FDirOutput + QStringLiteral(".htaccess");
    WriteOrThrow(WriteTextFileEnc(htaccess, text, TEncoding::ANSI), htaccess);
}

// The suffixes of the languages robots are told about: the main language, then, on a
// multilingual site, every language of the list, the disabled ones too (their pages may still
// lie on the server from an earlier publication).
static QStringList RobotsLanguages(const TQxSite &site)
{
    QStringList languages = {QString()};
    if (!site.SiteIsMultilingual())
        return languages;
    if (const TXMLTag *list =
            site.FXMLData->FindTag(QStringLiteral("site.multilingual.languages"))) {
        for (const TXMLTag *language : list->Children) {
            if (IsValidLanguageCode(language->Name()))
                languages << language->Name();
        }
    }
    return languages;
}

// The absolute address of the site's "sitemap.xml"; empty when the site's public address is not
// a web address with a host, or would break the robots file's line.
static QString SitemapAddress(const TQxSite &site)
{
    QString address = site.GetAbsoluteURL();
    if (address.isEmpty())
        return {};
    address = AddURLScheme(address, false);
    if (!address.endsWith(u'/'))
        address += u'/';
    address += QStringLiteral("sitemap.xml");
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return address;
}

bool CopyWebsiteRobotsFilename(TQxGenerator &gen)
{
    if (LogLevel() > 0)
        LogEvent(QStringLiteral("CopyWebsiteRobotsFilename"));
    TQxSite &site = gen.Site();
    const QString own = site.FDirData + QStringLiteral("robots.txt");
    const QString target = site.FDirOutput + QStringLiteral("robots.txt");
    const bool hasOwn = QFileInfo(own).isFile();
    const bool generate = site.RobotsAuto();

    if (!hasOwn && !generate) {
        DeleteFileSafe(target);
        return false;
    }

    if (!generate) {
        // The site's own file goes out byte for byte.
        WriteOrThrow(WriteFileAtomically(target, ReadFileBytes(own)), target);
        return true;
    }

    QString text = hasOwn ? ReadTextFileEnc(own, TEncoding::UTF8) : QString();
    if (!text.isEmpty())
        text += kCRLF;
    text += QStringLiteral("User-Agent: *") + kCRLF;
    if (site.EncryptEmails())
        text += QStringLiteral("Disallow: /znvygb") + kCRLF;
    if (site.UseErrorPages())
        text += QStringLiteral("Disallow: /_error-msg.php") + kCRLF;

    const QString searchType = site.SE_Type();
    for (const QString &code : RobotsLanguages(site)) {
        const QString suffix = code.isEmpty() ? QString() : u'-' + code;
        // The topics' values are read in the language whose lines these are.
        const TQxLanguageScope language(gen, code.isEmpty() ? site.SiteISO639Code() : code);
        if (searchType == QLatin1String("basic"))
            text += QStringLiteral("Disallow: /_search") + suffix + QStringLiteral(".html") + kCRLF;
        else if (searchType == QLatin1String("catalog"))
            text +=
                QStringLiteral("Disallow: /_search2") + suffix + QStringLiteral(".html") + kCRLF;
        text += QStringLiteral("Disallow: /_checkout") + suffix + QStringLiteral(".html") + kCRLF;
        text += QStringLiteral("Disallow: /_message") + suffix + QStringLiteral(".html") + kCRLF;
        if (!site.FTopicList)
            continue;
        for (TQxTopic *topic : site.FTopicList->Topics()) {
            if (topic->METADisableRobots())
                text += QStringLiteral("Disallow: /") +
                        site.GetPageFN(QStringLiteral("publish"), code, TQxPageRef(topic)) + kCRLF;
        }
    }

    if (!site.DisableRobots() && site.UseSitemap()) {
        // Robots read the sitemap only from an absolute address: without the site's public
        // address there is none to give.
        const QString address = SitemapAddress(site);
        if (!address.isEmpty())
            text += QStringLiteral("Sitemap: ") + address + kCRLF;
    }

    WriteOrThrow(WriteUTF8TextFile(target, text, false), target);
    return true;
}

QString VerificationFileName(const QString &stored)
{
    const QString name = Trim(stored).toLower();
    static const QLatin1String prefix("google");
    static const QLatin1String extension(".html");
    if (!name.startsWith(prefix) || !name.endsWith(extension) ||
        name.size() < prefix.size() + extension.size())
        return {};
    // Only letters and digits between: the name becomes a path in the output folder, which is
    // written and deleted, so nothing may lead out of it or name another file.
    for (qsizetype i = prefix.size(); i < name.size() - extension.size(); ++i) {
        const QChar c = name.at(i);
        if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')))
            return {};
    }
    return name;
}

void WriteVerificationFile(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    // The name as the user stored it: the setting's accessor takes only the exact form the
    // search console hands out, while the name is accepted here trimmed and in any letter case;
    // VerificationFileName keeps it a plain file name of the output folder.
    const QString name = VerificationFileName(QxSettings::ReadExisting(
        site, QxSettings::SiteBase(site), TQxSite::kRowGoogleDiagFilename, QString()));
    if (gen.Publish()) {
        if (name.isEmpty())
            return;
        if (site.GoogleDiagMethod() == 2)
            WriteTextFileEnc(site.FDirOutput + name,
                             QStringLiteral("google-site-verification: ") + name, TEncoding::ANSI);
        else
            DeleteFileSafe(site.FDirOutput + name);
    } else if (gen.Preview()) {
        // A preview is never put on a server: the files only search engines read go.
        DeleteFileSafe(site.FDirOutput + QStringLiteral("robots.txt"));
        if (!name.isEmpty())
            DeleteFileSafe(site.FDirOutput + name);
    }
}

QString DeniedAccessDirectives()
{
    // Servers of version 2.4 ignore the older access directives unless their compatibility
    // module is loaded, and older servers do not know "Require all denied": each form is given
    // only to the server that reads it.
    return QStringList{
        QStringLiteral("<IfModule mod_authz_core.c>"),
        QStringLiteral("Require all denied"),
        QStringLiteral("</IfModule>"),
        QStringLiteral("<IfModule !mod_authz_core.c>"),
        QStringLiteral("Order Allow,Deny"),
        QStringLiteral("Deny from all"),
        QStringLiteral("</IfModule>"),
    }
        .join(kCRLF);
}

QString HiddenServerFilesDirectives()
{
    return QStringLiteral("<FilesMatch \"^\\.ht\">") + kCRLF + DeniedAccessDirectives() + kCRLF +
           QStringLiteral("</FilesMatch>");
}

QString AllowedFileDirectives(const QString &fileName)
{
    return QStringList{
        QStringLiteral("<Files \"") + fileName + QStringLiteral("\">"),
        QStringLiteral("<IfModule mod_authz_core.c>"),
        QStringLiteral("Require all granted"),
        QStringLiteral("</IfModule>"),
        QStringLiteral("<IfModule !mod_authz_core.c>"),
        QStringLiteral("Order Deny,Allow"),
        QStringLiteral("Allow from all"),
        QStringLiteral("</IfModule>"),
        QStringLiteral("</Files>"),
    }
        .join(kCRLF);
}

bool WriteDeniedFolderGuard(const QString &folder, const QStringList &publicFiles)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QString text = DeniedAccessDirectives();
    for (const QString &name : publicFiles)
        text += kCRLF + AllowedFileDirectives(name);
    return WriteTextFileEnc(QDir(folder).filePath(QStringLiteral(".htaccess")), text,
                            TEncoding::ANSI);
}

bool TQxSite::IsHttpErrorHandled(const QString &ErrCode, const QString &ErrList) const
{
    if (!UseErrorPages())
        return false;
    if (ErrList.isEmpty())
        return true;
    return (u';' + ErrList + u';').contains(u';' + ErrCode + QStringLiteral("=on;"));
}

void TQxSite::GenerateHtAccess()
{
    TQxGenerationScope gen(*this);
    ::GenerateHtAccess(*gen);
}

bool TQxSite::CopyWebsiteRobotsFilename()
{
    TQxGenerationScope gen(*this);
    return ::CopyWebsiteRobotsFilename(*gen);
}
