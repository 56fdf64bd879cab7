#include "generator/site/uqxISFiles.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsScript.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/sNKZipUnzip.h"
#include "generator/paragraphs/uqxParaForm.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/site/uqxServerFiles.h"
#include "generator/uqxGenerator.h"
#include "model/uqxElementRows.h"
#include "model/uqxEmailAccount.h"
#include "model/uqxMainServices.h"
#include "model/uqxPayment.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxStoredSecrets.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <exception>
#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

static const QString kCRLF = u"\r\n"_s;

// The services whose folders keep visitors' data in "data/" on the host (the shop keeps its
// orders in "qxsc", the customers' accounts in "accounts").
static const char *const kDataServices[] = {"blog",        "poll",   "form2mail", "dlfiles",
                                            "mailinglist", "common", "qxsc",      "accounts"};

QString IServTemplatesFolder()
{
    return QxMainServices().DataDir() + u"templates/iserv/"_s;
}

QString ReadISTemplate(const QString &relative)
{
    try {
        return ReadCipheredFile(IServTemplatesFolder() + relative, TemplatePassPhrase(), true,
                                false);
    } catch (const std::exception &error) {
        LogEvent(u"Cannot read the template "_s + relative + u": "_s +
                 QString::fromLocal8Bit(error.what()));
        return QString();
    }
}

void WriteISFile(const QString &fileName, const QString &text)
{
    if (!WriteTextFileEnc(fileName, text, TEncoding::UTF8, false))
        LogEvent(u"Cannot write "_s + fileName);
}

void WriteISScript(const TQxGenerator &gen, const QString &fileName, const QString &text)
{
    if (!gen.FMinifyJS)
        WriteISFile(fileName, text);
    else if (!WriteTextFileEnc(fileName, text, TEncoding::UTF8, false, true, QString()))
        LogEvent(u"Cannot write "_s + fileName);
}

void WriteISGuard(const QString &folder, bool onlyWhenMissing)
{
    const QString fileName = folder + u"index.html"_s;
    if (onlyWhenMissing && QFileInfo::exists(fileName))
        return;
    if (!WriteTextFileEnc(fileName, u"<html></html>"_s, TEncoding::ANSI))
        LogEvent(u"Cannot write "_s + fileName);
}

void LogISStep(const char *name)
{
    if (LogLevel() > 0)
        LogEvent(QLatin1String(name));
}

static void DeleteFiles(const QString &folder, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        DeleteFileSafe(folder + QLatin1String(name));
}

QString ISCurrencyFormat(const TQxSite &site)
{
    QString currency = site.SiteCurrencyString();
    currency.replace(u"%"_s, u"%%"_s);
    return site.SiteCurrencyFormat() == u"before" ? currency + u"%s"_s : u"%s"_s + currency;
}

QString PhpBool(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

TQxPhpTemplate::TQxPhpTemplate(const QString &text)
    : FOriginal(text)
    , FTemplate(text)
{}

void TQxPhpTemplate::First(const QString &placeholder, const QString &literal)
{
    const QString quoted = u'\'' + placeholder + u'\'';
    FTemplate.First(FOriginal.contains(quoted) ? quoted : placeholder, literal);
}

void TQxPhpTemplate::Every(const QString &placeholder, const QString &literal)
{
    FTemplate.Every(u'\'' + placeholder + u'\'', literal);
    FTemplate.Every(placeholder, literal);
}

bool TQxPhpTemplate::Block(const QString &start, const QString &end, const QString &value)
{
    return FTemplate.Block(start, end, value);
}

// ---------------------------------------------------------------- config.php

QString ISFormUid(const QString &storedUid)
{
    QString uid;
    for (const QChar c : storedUid) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            c == u'_')
            uid += c;
    }
    return uid;
}

QString ISNoCaptchaCode(const TQxSite &site, const QString &formUid)
{
    return site.CounterCode(u"nrc:"_s, formUid);
}

// A PHP list of texts: "['a', 'b']".
static QString PhpList(const QStringList &texts)
{
    QStringList literals;
    for (const QString &text : texts)
        literals << EncodePHPLiteral(text);
    return u'[' + literals.join(u", "_s) + u']';
}

// The addresses of a recipient setting, which may list several separated by "," or ";".
static QStringList Addresses(const QString &text)
{
    static const QRegularExpression separators(u"[,;]"_s);
    QStringList addresses;
    for (const QString &part : text.split(separators, Qt::SkipEmptyParts)) {
        const QString address = part.trimmed();
        if (!address.isEmpty() && !addresses.contains(address))
            addresses << address;
    }
    return addresses;
}

// The recipients of every form that posts to form to mail, by the form's uid; a form's page
// names its recipient in public, so the script sends only to the addresses listed here.
static QString FormRecipients(TQxSite &site)
{
    QStringList entries;
    QStringList seen;
    if (!site.FTopicList)
        return u"[]"_s;
    for (TQxTopic *topic : site.FTopicList->Topics()) {
        for (TXMLTag *item : topic->Item_GetAllItems()) {
            for (TXMLTag *brickval : TQxTopic::Item_ReadBrickVals(item)) {
                const TXMLTag *form = brickval->FindTag(u"form"_s);
                if (!form || GetFormScriptAction(site, form) != QLatin1String("i-service"))
                    continue;
                const QString uid = ISFormUid(brickval->GetAttr(u"uid"_s));
                if (uid.isEmpty() || seen.contains(uid))
                    continue;
                seen << uid;
                QString recipient =
                    Trim(QxSettings::Get(site, form, QxElementRows::kRowForm_SubmitEmailAddress));
                if (recipient.isEmpty())
                    recipient = site.GetDefaultUserEmail();
                entries << u"\t\t"_s + EncodePHPLiteral(uid) + u" => "_s +
                               PhpList(Addresses(recipient));
            }
        }
    }
    if (entries.isEmpty())
        return u"[]"_s;
    return u'[' + kCRLF + entries.join(u',' + kCRLF) + kCRLF + u"\t]"_s;
}

// The accounts the shop's payment modes are paid to, as their merchants typed them: a payment
// notification counts only for one of them. They are public (every payment button names its
// account), not secrets.
static QString PaymentReceivers(TQxSite &site)
{
    QStringList receivers;
    for (const TXMLTag *element : site.GetXmlPayments()) {
        const TQxPayment mode(element);
        if (!mode.Enabled())
            continue;
        for (const TXMLTag *field : mode.Ffields) {
            if (QxSettings::Get(field, QxElementRows::kRowPayment_FieldVarName) !=
                u"PW_PAYPAL_MERCHANT_ID")
                continue;
            const QString receiver =
                Trim(QxSettings::Get(field, QxElementRows::kRowPayment_FieldValue));
            if (!receiver.isEmpty() && !receivers.contains(receiver))
                receivers << receiver;
        }
    }
    return PhpList(receivers);
}

QString ISConfigText(TQxSite &site, const QString &phpCapToken)
{
    const auto entry = [](const char *key, const QString &value) {
        return u"\t'"_s + QLatin1String(key) + u"' => "_s + value + u',' + kCRLF;
    };
    QString text =
        u"<?php"_s + kCRLF +
        u"// The secrets of the site's server scripts, written anew by every publication. Never "
        "served: a request for this file ends here."_s +
        kCRLF +
        u"if( isset($_SERVER['SCRIPT_FILENAME']) && realpath($_SERVER['SCRIPT_FILENAME']) === "
        "realpath(__FILE__) ) { http_response_code(403); exit; }"_s +
        kCRLF + u"if( !function_exists('znv_config') ) {"_s + kCRLF +
        u"function znv_config( $key ) {"_s + kCRLF + u"static $config = ["_s + kCRLF;
    text += entry("site_secret", EncodePHPLiteral(site.SiteSecretHex()));
    text += entry("ctr_salt", EncodePHPLiteral(site.CtrSalt()));
    text += entry("admin_login", EncodePHPLiteral(site.ISAdminLogin()));
    text += entry("admin_hash", EncodePHPLiteral(ISAdminPasswordHash(site)));
    text += entry("phpcap_token", EncodePHPLiteral(phpCapToken));
    text += entry("mail_account", TQxEmailAccount::ExportDefaultAccountAsArray(true, QString()));
    text += entry("mail_accounts",
                  u'[' + TQxEmailAccount::ExportAllAccountsAsArray(true) + kCRLF + u"\t]"_s);
    text += entry("recaptcha_secret",
                  EncodePHPLiteral(site.UseReCaptcha() ? site.ReCaptchaPrivKey() : QString()));
    text += entry("turnstile_secret",
                  EncodePHPLiteral(site.UseTurnstile() ? site.TurnstilePrivKey() : QString()));
    text += entry("form_recipients", FormRecipients(site));
    text += entry("order_recipients", PhpList(Addresses(site.OrderFormEmail())));
    text += entry("payment_receivers", PaymentReceivers(site));
    text += u"];"_s + kCRLF +
            u"return array_key_exists( $key, $config ) ? $config[$key] : null;"_s + kCRLF + u'}' +
            kCRLF + u'}' + kCRLF;
    return text;
}

// ---------------------------------------------------------------- data files

QByteArray ISDataGuard()
{
    return QByteArrayLiteral("<?php exit; __halt_compiler();\n");
}

QByteArray ISGuardedData(const QByteArray &text)
{
    // An empty text stays an empty file, as the scripts write it.
    return text.isEmpty() ? text : ISDataGuard() + text;
}

QByteArray ISUnguardedData(const QByteArray &stored)
{
    return stored.startsWith(ISDataGuard()) ? stored.mid(ISDataGuard().size()) : stored;
}

bool ISIsPublicDataFile(const QString &fileName)
{
    return fileName == u"realtime.stock.js"_s;
}

static bool WriteDataBytes(const QString &fileName, const QByteArray &bytes)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        LogEvent(u"Cannot write "_s + fileName);
        return false;
    }
    return true;
}

static QByteArray ReadDataBytes(const QString &fileName, bool &ok)
{
    QFile file(fileName);
    ok = file.open(QIODevice::ReadOnly);
    return ok ? file.readAll() : QByteArray();
}

bool ISGuardDataFolder(const QString &folder)
{
    bool result = true;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files)) {
        if (name.endsWith(u".php"_s, Qt::CaseInsensitive) || name == u"index.html"_s ||
            ISIsPublicDataFile(name))
            continue;
        bool ok = false;
        const QByteArray text = ReadDataBytes(dir.filePath(name), ok);
        if (!ok || !WriteDataBytes(dir.filePath(name + u".php"_s), ISGuardedData(text)) ||
            !QFile::remove(dir.filePath(name)))
            result = false;
    }
    return result;
}

bool ISUnguardDataFolder(const QString &folder)
{
    bool result = true;
    const QDir dir(folder);
    for (const QString &name : dir.entryList({u"*.php"_s}, QDir::Files)) {
        bool ok = false;
        const QByteArray stored = ReadDataBytes(dir.filePath(name), ok);
        // Only our own data files: a script laid there stays what it is.
        if (!ok || (!stored.isEmpty() && !stored.startsWith(ISDataGuard())))
            continue;
        // An empty guarded file holds nothing yet: the plain file beside it still has the text.
        if (stored.isEmpty() && QFileInfo::exists(dir.filePath(name.chopped(4)))) {
            result = QFile::remove(dir.filePath(name)) && result;
            continue;
        }
        if (!WriteDataBytes(dir.filePath(name.chopped(4)), ISUnguardedData(stored)) ||
            !QFile::remove(dir.filePath(name)))
            result = false;
    }
    return result;
}

QString ISDownloadStoredName(const TQxSite &site, const QString &fileName)
{
    return site.CounterCode(u"dlfile:"_s, fileName) + u".php"_s;
}

// Writes the guard line, then the bytes of source, into target through a temporary file.
static bool WriteGuardedCopy(const QString &source, const QString &target)
{
    QFile in(source);
    QSaveFile out(target);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) ||
        out.write(ISDataGuard()) != ISDataGuard().size())
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || out.write(chunk) != chunk.size())
            return false;
    }
    return out.commit();
}

void ISLayDownloads(const TQxSite &site, const QString &target)
{
    DeleteFolder(target);
    const QDir source(site.FDirData + u"_downloads/"_s);
    const bool zip = site.ISDownloadFiles_UseZIP();
    const QString packed = site.FDirData + u"_temp/download.zip"_s;
    for (const QFileInfo &file : source.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (file.size() == 0)
            continue;
        QDir().mkpath(target);
        const QString out = QDir(target).filePath(ISDownloadStoredName(site, file.fileName()));
        QString from = file.absoluteFilePath();
        if (zip && file.suffix().toLower() != u"zip"_s) {
            // The archive keeps the file's own name, so that the buyer unpacks what was sold.
            QDir().mkpath(QFileInfo(packed).absolutePath());
            QFile::remove(packed);
            const QString error = ZipAddFile(packed, from);
            if (!error.isEmpty()) {
                LogEvent(u"Cannot pack "_s + from + u": "_s + error);
                continue;
            }
            from = packed;
        }
        if (!WriteGuardedCopy(from, out))
            LogEvent(u"Cannot copy "_s + file.absoluteFilePath());
    }
    QFile::remove(packed);
    if (!QFileInfo(target).isDir())
        return;
    if (IsFolderEmpty(target)) {
        DeleteFolder(target);
        return;
    }
    if (!WriteDeniedFolderGuard(target))
        LogEvent(u"Cannot write "_s + target + u".htaccess"_s);
    WriteISGuard(target.endsWith(u'/') ? target : target + u'/', false);
}

void ISGuardFolderListings(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return;
    QStringList folders = {folder};
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        folders << it.next();
    for (const QString &path : folders) {
        const QDir dir(path);
        // The notes of the templates are for their authors, not for the web.
        for (const QString &note : dir.entryList({u"*.md"_s}, QDir::Files | QDir::Hidden))
            QFile::remove(dir.filePath(note));
        if (!dir.exists(u"index.html"_s) && !dir.exists(u"index.php"_s))
            WriteISGuard(dir.absolutePath() + u'/', true);
    }
}

QString ISPhpCapToken(const QString &outputFolder)
{
    const QString text =
        ReadTextFileEnc(outputFolder + u"_iserv/common/config.php"_s, TEncoding::UTF8);
    static const QRegularExpression token(u"'phpcap_token' => '([0-9a-f]{32})'"_s);
    return token.match(text).captured(1);
}

// Keeps the web server from handing out the common folder's configuration and every file a
// service keeps in its "data" folder. A publication's data files (the copies of the program's
// last backup) go to the host in the guarded form the scripts write, which no server hands out
// even where ".htaccess" is not obeyed.
static void WriteAccessGuards(const QString &iserv, bool publish)
{
    static const QString kConfigGuard =
        u"<Files \"config.php\">"_s + kCRLF + DeniedAccessDirectives() + kCRLF + u"</Files>"_s;
    if (QFileInfo(iserv + u"common/config.php"_s).isFile() &&
        !WriteTextFileEnc(iserv + u"common/.htaccess"_s, kConfigGuard, TEncoding::ANSI))
        LogEvent(u"Cannot write "_s + iserv + u"common/.htaccess"_s);
    for (const char *service : kDataServices) {
        const QString name = QLatin1String(service);
        const QString data = iserv + name + u"/data/"_s;
        // The shop's pages load the stock the order receiver counts down from its data folder.
        const QStringList publicFiles =
            name == u"qxsc"_s ? QStringList{u"realtime.stock.js"_s} : QStringList{};
        if (QFileInfo(data).isDir() && !WriteDeniedFolderGuard(data, publicFiles))
            LogEvent(u"Cannot write "_s + data + u".htaccess"_s);
        // Form to mail keeps its submissions and uploads in that form itself, under names of
        // its own; the program never carries them.
        if (publish && name != u"form2mail"_s && QFileInfo(data).isDir() &&
            !ISGuardDataFolder(data))
            LogEvent(u"Cannot guard the data files of "_s + data);
    }
    ISGuardFolderListings(iserv);
}

// ---------------------------------------------------------------- common folder

// The decode script of the message page. It answers the message only to its check code: a
// counter code of the site secret, compared in constant time (a loose comparison would take any
// two texts that read as the number zero for equal). The message is base64 and capped, so that
// the answer can never be markup.
static QString DecodeScript()
{
    return QStringList{
        u"<?php "_s,
        u"require __DIR__ . '/com.php';"_s,
        u"$msg = isset( $_POST[\"msg\"] ) && is_string( $_POST[\"msg\"] ) ? $_POST[\"msg\"] : \"\";"_s,
        u"$code = isset( $_POST[\"code\"] ) && is_string( $_POST[\"code\"] ) ? $_POST[\"code\"] : "
        "\"\";"_s,
        u"$msg = str_replace( \" \", \"+\", $msg );"_s,
        u"if( strlen( $msg ) > 65536 || !preg_match( '#^[A-Za-z0-9+/=]*$#', $msg ) ) $msg = \"\";"_s,
        u"if( $msg != \"\" && $code != \"\" && hash_equals( getCtr( \"x\", $msg ), $code ) )"_s,
        u" echo ( strrev($msg) );"_s,
        u"?>"_s,
    }
        .join(kCRLF);
}

// The folder check page that the publication opens after uploading. It lists the host's folders,
// so it answers only the request that carries the token of the publication's configuration.
static QString PhpCapScript()
{
    return QStringList{
               u"<?php"_s,
               u"  require __DIR__ . '/common/config.php';"_s,
               u"  $token = (string)znv_config('phpcap_token');"_s,
               u"  if( $token === '' || !isset($_GET['t']) || !is_string($_GET['t']) || "
               "!hash_equals($token, $_GET['t']) ) { http_response_code(404); exit; }"_s,
               u"  $relativePath=\".\";"_s,
               u"  $aDirs = array();"_s,
               u"  $handler = opendir($relativePath);"_s,
               u"  while( $file = readdir($handler) ) {"_s,
               u"    if( $file != \".\" && $file != \"..\" && is_dir($file) ) {"_s,
               u"      $aDirs[] = $file;"_s,
               u"      if(is_dir(\"$file/data\"))"_s,
               u"        $aDirs[] = \"$file/data\";"_s,
               u"    }"_s,
               u"  }"_s,
               u"  closedir($handler);"_s,
               QString(),
               u"  echo \"<h2>QX %QXVERSION% / PHP \".phpversion().\"</h2>\";"_s,
               u"  echo \"<table>\";"_s,
               u"  echo \"<tr style=\\\"font-weight:bold;\\\">\";"_s,
               u"    echo \"<td>Dir</td>\";"_s,
               u"    echo \"<td>Perms</td>\";"_s,
               u"    echo \"<td>Writable ?</td>\";"_s,
               u"  echo \"</tr>\";"_s,
               u"  foreach ($aDirs as $i => $value) {"_s,
               u"    echo \"<tr>\";"_s,
               u"      echo \"<td>\".htmlspecialchars($aDirs[$i], ENT_QUOTES, 'UTF-8').\"</td>\";"_s,
               u"      echo \"<td>\".substr(sprintf(\"%o\", "
               "fileperms(\"$relativePath/$aDirs[$i]\")), -4).\"</td>\";"_s,
               u"      echo \"<td>\".is_writable(\"$relativePath/$aDirs[$i]\").\"</td>\";"_s,
               u"    echo \"</tr>\";"_s,
               u"  }"_s,
               u"  echo \"</table>\";"_s,
               u"?>"_s,
           }
               .join(kCRLF) +
           kCRLF;
}

// "€{P}" or "{P}€" as the administration page shows amounts; empty without a currency text.
static QString CurrencyFormat(const TQxSite &site)
{
    const QString currency = site.SiteCurrencyString();
    if (Trim(currency).isEmpty())
        return QString();
    return site.SiteCurrencyFormat() == QLatin1String("before") ? currency + u"{P}"_s
                                                                : u"{P}"_s + currency;
}

// The administration page. Every value goes in as a whole PHP literal.
static QString AdminScript(TQxSite &site)
{
    QString merchantFrom = site.MerchantEmailFrom();
    if (merchantFrom.isEmpty())
        merchantFrom = site.OrderFormEmail();
    const bool ordersSaved = site.UseISForm2mailSaveOrders();
    TQxPhpTemplate admin(ReadISTemplate(u"common/admin.php"_s));
    admin.First(u"%CTR%"_s, EncodePHPLiteral(site.GetISAdminHash()));
    admin.First(u"%MERCHANT_FROM%"_s, EncodePHPLiteral(merchantFrom));
    admin.First(u"%MAIL_ACCOUNT%"_s,
                TQxEmailAccount::ExportDefaultAccountAsArray(true, merchantFrom));
    admin.First(u"%HAS_ORDERS%"_s, PhpBool(ordersSaved));
    admin.First(u"%HAS_STOCK%"_s, PhpBool(ordersSaved && site.UseISForm2mailRealtimeStock()));
    admin.First(u"%HAS_DLFILES%"_s, PhpBool(site.UseISDownloadFiles()));
    admin.First(u"%HAS_ATTACHMENTS%"_s, PhpBool(site.UseISForm2mail()));
    admin.First(u"%HAS_ACCOUNTS%"_s, PhpBool(site.UseAccounts()));
    admin.First(u"%SC_LOCAL_CURRDEC%"_s, QString::number(site.SiteCurrencyDecimals()));
    admin.First(u"%SC_LOCAL_CURRFORMAT%"_s, EncodePHPLiteral(CurrencyFormat(site)));
    admin.First(u"%SC_LOCAL_DECIMALSEP%"_s, EncodePHPLiteral(site.SiteDecimalSeparator()));
    return admin.Text();
}

// Copies a template of the common folder as it is, replacing the target. The page scripts need
// the copy: a failure ends the run with the reason.
void CopyCommonTemplate(const QString &name, const QString &common)
{
    const QString source = IServTemplatesFolder() + u"common/"_s + name;
    if (!QFileInfo(source).isFile())
        throw std::runtime_error(
            QStringLiteral("The template \"%1\" is missing").arg(source).toStdString());
    CopyCartFile(source, common + name);
}

// The mail library: unpacked from its archive, its PHP 8 code switched on for a host that runs
// it. The accounts stay in the configuration, where the library's entry script reads them.
static void UnpackMailLibrary(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    try {
        const QString archive = IServTemplatesFolder() + u"sendmail/sendmail.lib"_s;
        if (!QFileInfo(archive).isFile()) {
            // A damaged installation: said once, not for every language of every build.
            static bool told = false;
            if (!std::exchange(told, true))
                LogEvent(u"The mail library is missing: "_s + archive);
            return;
        }
        const QString error =
            UnzipFiles(archive, site.FDirOutput, {}, {}, u"*.*"_s, {}, qint64(64) << 20);
        if (!error.isEmpty()) {
            ProgramServices().ShowMessage(u"sendmail.lib error: "_s + error);
            return;
        }
        if (!site.isOAuth2Supported(true))
            return;
        const QString script = site.FDirOutput + u"_iserv/sendmail/sendmail.php"_s;
        QByteArray text = ReadFileBytes(script);
        if (text.isEmpty())
            return;
        text.replace("/* PHP8{", "// PHP8{");
        text.replace("// PHP8}*/", "// PHP8}");
        if (!WriteFileAtomically(script, text, false))
            LogEvent(u"Cannot write "_s + script);
    } catch (const std::exception &error) {
        LogEvent(u"The mail library could not be laid out: "_s +
                 QString::fromLocal8Bit(error.what()));
    }
}

void IS_GenerateCommonFiles(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    if (gen.F_IS_GenerateCommonFiles || !site.UseIServices())
        return;
    LogISStep("IS_GenerateCommonFiles");
    const QString iserv = site.FDirOutput + u"_iserv/"_s;
    const QString common = iserv + u"common/"_s;
    QDir().mkpath(common);

    if (gen.Publish()) {
        // The token of the last build stays: a new one at every build would change this file
        // and send it up with every publication of the changes.
        if (gen.F_IS_PhpCapToken.isEmpty())
            gen.F_IS_PhpCapToken = ISPhpCapToken(site.FDirOutput);
        if (gen.F_IS_PhpCapToken.isEmpty())
            gen.F_IS_PhpCapToken = NewUniqueID();
        WriteISFile(common + u"config.php"_s, ISConfigText(site, gen.F_IS_PhpCapToken));
        // The administration keeps its own data (failed logins) here: the folder goes up with
        // its guards, so that the host never holds it unguarded.
        QDir().mkpath(common + u"data/"_s);
        WriteISGuard(common + u"data/"_s, true);
        WriteISFile(common + u"decode.php"_s, DecodeScript());
        WriteISFile(common + u"admin.php"_s, AdminScript(site));
        WriteISFile(common + u"settings.php"_s, ReadISTemplate(u"common/settings.php"_s));
        DeleteFileSafe(iserv + u".htaccess"_s);
        if (!QFileInfo::exists(iserv + u"index.php"_s) &&
            !WriteTextFileEnc(iserv + u"index.php"_s,
                              u"<?php header( \"Location: ./common/admin.php\"); ?>  "_s,
                              TEncoding::ANSI))
            LogEvent(u"Cannot write "_s + iserv + u"index.php"_s);
        QString phpcap = PhpCapScript();
        phpcap =
            ReplaceFirst(phpcap, u"%QXVERSION%"_s,
                         ReadFileVersionInfo(QCoreApplication::applicationFilePath()).FileVersion);
        if (!WriteTextFileEnc(iserv + u"phpcap.php"_s, phpcap, TEncoding::ANSI))
            LogEvent(u"Cannot write "_s + iserv + u"phpcap.php"_s);
        const QString templates = IServTemplatesFolder() + u"common/"_s;
        for (const char *name :
             {"ipenv.php", "mails.php", "iso2utf8.php", "flatfile.php", "json.php"}) {
            if (QFileInfo(templates + QLatin1String(name)).isFile())
                CopyFileIfNewer(templates + QLatin1String(name), common + QLatin1String(name));
        }
        TQxPhpTemplate com(ReadISTemplate(u"common/com.php"_s));
        com.Every(u"%SALT%"_s, EncodePHPLiteral(site.CtrSalt()));
        // The administration and the customers' accounts move their logins to HTTPS when the
        // site is published for it.
        com.First(u"%USE_HTTPS%"_s, PhpBool(gen.SSL()));
        WriteISFile(common + u"com.php"_s, com.Text());
        CopyCommonTemplate(u"getip.php"_s, common);
        CopyCommonTemplate(u"chkdirs.php"_s, common);
        UnpackMailLibrary(gen);
    } else {
        // Nothing of a preview or a design page is put on a server: the secrets never leave the
        // site's own folders there.
        DeleteFiles(iserv, {".htaccess", "phpcap.php"});
        DeleteFiles(common, {"ipenv.php", "mails.php", "iso2utf8.php", "phpcap.php", "com.php",
                             "config.php", ".htaccess"});
    }
    gen.F_IS_GenerateCommonFiles = true;
}

// ---------------------------------------------------------------- services

void IS_BlogCleanupFiles(TQxGenerator &gen)
{
    DeleteFolder(gen.Site().FDirOutput + u"_iserv/blog/"_s);
}

void IS_PollCleanupFiles(TQxGenerator &gen)
{
    DeleteFolder(gen.Site().FDirOutput + u"_iserv/poll/"_s);
}

void IS_DFilesCleanupFiles(TQxGenerator &gen)
{
    DeleteFolder(gen.Site().FDirOutput + u"_iserv/dlfiles/"_s);
}

void IS_Form2mailGenerateFiles(TQxGenerator &gen)
{
    LogISStep("IS_Form2mailGenerateFiles");
    IS_GenerateCommonFiles(gen);
    TQxSite &site = gen.Site();
    const QString folder = site.FDirOutput + u"_iserv/form2mail/"_s;
    QDir().mkpath(folder);
    if (!gen.Publish()) {
        DeleteFiles(folder, {"form2mail.php", "phpcap.php", "index.php"});
        return;
    }
    WriteISGuard(folder, true);

    const bool on = site.UseISForm2mail();
    const bool reCaptcha = on && site.UseReCaptcha();
    const bool turnstile = on && !reCaptcha && site.UseTurnstile();
    TQxPhpTemplate script(ReadISTemplate(u"form2mail/form2mail.php"_s));
    script.First(u"%F2M_RECEIPT%"_s, PhpBool(site.UseISFormReceipt()));
    script.First(u"%MAIL_ACCOUNT%"_s, TQxEmailAccount::ExportDefaultAccountAsArray(true, {}));
    script.First(u"%RECAPTCHA_SK%"_s,
                 EncodePHPLiteral(reCaptcha ? site.ReCaptchaPrivKey() : QString()));
    script.First(u"%TURNSTILE_SK%"_s,
                 EncodePHPLiteral(turnstile ? site.TurnstilePrivKey() : QString()));
    script.First(u"%CTR%"_s,
                 EncodePHPLiteral(reCaptcha || turnstile ? site.GetISAdminHash() : QString()));
    WriteISFile(folder + u"form2mail.php"_s, script.Text());

    if (on) {
        WriteISFile(folder + u"bo.php"_s, ReadISTemplate(u"form2mail/bo.php"_s));
        QDir().mkpath(folder + u"data/"_s);
        WriteISGuard(folder + u"data/"_s, false);
    }
}

static void GenerateISFilesOf(TQxGenerator &gen, bool bCreateAll, bool bDesignMakesAll)
{
    TQxSite &site = gen.Site();
    if (gen.ExportTemplate() || !site.UseIServices())
        return;
    LogISStep("GenerateISFiles");
    if (!bCreateAll && bDesignMakesAll)
        bCreateAll = gen.Design();
    gen.F_IS_GenerateCommonFiles = false;
    const QString iserv = site.FDirOutput + u"_iserv/"_s;

    if (bCreateAll || site.IsISBlogUsed())
        IS_BlogGenerateFiles(gen);
    else
        IS_BlogCleanupFiles(gen);
    if (bCreateAll || site.UseISPoll())
        IS_PollGenerateFiles(gen);
    else
        IS_PollCleanupFiles(gen);
    IS_DFilesGenerateFiles(gen);
    if (bCreateAll || site.UseISForm2mail())
        IS_Form2mailGenerateFiles(gen);
    else
        DeleteFolder(iserv + u"form2mail/"_s);
    if (bCreateAll || site.UseISMailingList())
        IS_MailingListGenerateFiles(gen);
    else
        DeleteFolder(iserv + u"mailinglist/"_s);
    WriteAccessGuards(iserv, gen.Publish());
}

void GenerateISFiles(TQxGenerator &gen, bool bCreateAll)
{
    GenerateISFilesOf(gen, bCreateAll, true);
}

void GenerateISFilesBySettings(TQxSite &site)
{
    TQxGenerationScope gen(site);
    GenerateISFilesOf(*gen, false, false);
}

void TQxSite::GenerateISFiles(bool bCreateAll)
{
    TQxGenerationScope gen(*this);
    ::GenerateISFiles(*gen, bCreateAll);
}

void RegisterISFilesHook()
{
    SiteGenerateISFilesHook = [](TQxSite &site) {
        if (!site.FXMLData)
            return;
        // Opening a site must not fail over its server scripts: the next build writes them.
        try {
            TQxGenerationScope gen(site);
            ::GenerateISFiles(*gen, true);
        } catch (const std::exception &error) {
            LogEvent(u"The i-Services files could not be generated: "_s +
                     QString::fromLocal8Bit(error.what()));
        }
    };
}
