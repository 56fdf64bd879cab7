// The script files of a payment mode in the generated site.
//
// The mode's settings reach the scripts as PHP constants and JavaScript variables. They come
// from the site document and from presets, so every value goes through the one PHP literal
// encoder or the one JavaScript string encoder, and every name must be a plain identifier: no
// stored text can change what a generated script does. Merchant secrets reach only the server
// scripts, scrambled with a key of the site unless the user switched that off.
#include "generator/site/uqxPaymentScripts.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsScript.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/sNKZipUnzip.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxPayment.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <stdexcept>

static const QString CRLF = QStringLiteral("\r\n");
// The line of a server-script template that the constants take the place of.
static const QString PHPMarkerLine = QStringLiteral("define( \"ZANVO_DATA\", \"0\" );");

static QString phpLine(const QString &name, const QString &value)
{
    return QStringLiteral("define( \"") + name + QStringLiteral("\", ") + value +
           QStringLiteral(" );") + CRLF;
}

static QString jsLine(const QString &name, const QString &value)
{
    return name + QStringLiteral(" = ") + value + u';' + CRLF;
}

// Words that cannot be assigned to in a script: a variable of such a name would stop the whole
// client script.
static bool isJSReservedWord(const QString &name)
{
    static const QSet<QString> words = {
        QStringLiteral("await"),     QStringLiteral("break"),    QStringLiteral("case"),
        QStringLiteral("catch"),     QStringLiteral("class"),    QStringLiteral("const"),
        QStringLiteral("continue"),  QStringLiteral("debugger"), QStringLiteral("default"),
        QStringLiteral("delete"),    QStringLiteral("do"),       QStringLiteral("else"),
        QStringLiteral("enum"),      QStringLiteral("export"),   QStringLiteral("extends"),
        QStringLiteral("false"),     QStringLiteral("finally"),  QStringLiteral("for"),
        QStringLiteral("function"),  QStringLiteral("if"),       QStringLiteral("implements"),
        QStringLiteral("import"),    QStringLiteral("in"),       QStringLiteral("instanceof"),
        QStringLiteral("interface"), QStringLiteral("let"),      QStringLiteral("new"),
        QStringLiteral("null"),      QStringLiteral("package"),  QStringLiteral("private"),
        QStringLiteral("protected"), QStringLiteral("public"),   QStringLiteral("return"),
        QStringLiteral("static"),    QStringLiteral("super"),    QStringLiteral("switch"),
        QStringLiteral("this"),      QStringLiteral("throw"),    QStringLiteral("true"),
        QStringLiteral("try"),       QStringLiteral("typeof"),   QStringLiteral("var"),
        QStringLiteral("void"),      QStringLiteral("while"),    QStringLiteral("with"),
        QStringLiteral("yield"),     QStringLiteral("eval"),     QStringLiteral("arguments"),
    };
    return words.contains(name);
}

// A name that stands as it is in a PHP constant name and a JavaScript variable.
static bool isScriptName(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return pattern.match(name).hasMatch() && !isJSReservedWord(name);
}

// The offset in whole hours as a PHP integer; anything else counts as no offset.
static QString timeOffsetLiteral(const QString &offset)
{
    static const QRegularExpression pattern(QStringLiteral("^[+-]?[0-9]+$"));
    bool ok = false;
    const int hours = pattern.match(offset).hasMatch() ? offset.toInt(&ok) : 0;
    return QString::number(ok ? hours : 0);
}

// A 0 or 1 of a check box or a two-choice list, written as a number; every other value of any
// kind is a string.
static bool isBareFlag(const QString &kind, const QString &value)
{
    return (kind == QLatin1String("checkbox[0|1]") || kind == QLatin1String("radiolist[0|1]")) &&
           (value == QLatin1String("0") || value == QLatin1String("1"));
}

// The extension from the last dot, with the dot; empty when there is none.
static QString extensionOf(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot < 0 ? QString() : fileName.mid(dot);
}

// A stored name that names a file inside its folder and nothing else.
static bool isPlainFileName(const QString &name)
{
    return IsValidFileName(name, true) && name != QLatin1String(".") && name != QLatin1String("..");
}

// The site's public address with exactly one final "/" and its scheme.
static QString siteBaseAddress(const TQxGenerator &gen)
{
    QString address = gen.Site().RemoteSite();
    address.replace(u'\\', u'/');
    if (!address.endsWith(u'/'))
        address += u'/';
    return AddURLScheme(address, gen.SSL());
}

// Copies a file of the program or the site into the shop folder of the output, replacing an
// existing one; a failure is the caller's to report.
static void copyIntoShopFolder(const QString &source, const QString &shopFolder,
                               const QString &name)
{
    const QString target = shopFolder + name;
    const QByteArray bytes = ReadFileBytes(source);
    TAtomicFileWriter out(target);
    if (!out.Open() || !out.Write(bytes) || !out.Commit())
        throw std::runtime_error(
            QStringLiteral("%1 (%2)").arg(out.ErrorString(), target).toStdString());
}

// The button of a mode in a site template: it only tells the visitor that nothing can be bought.
static QString demoFunction(const QString &callback, const QString &buttonText)
{
    QString message = _("This Zanvo site template is a demo.") + u' ' +
                      _("Products can not be ordered and therefore payment is not possible.");
    message.replace(u'\'', QStringLiteral("´"));
    QString label = buttonText;
    label.replace(CRLF, QStringLiteral("<br>"));
    // The label stands in an attribute; the message in a script string inside an attribute.
    const QString alert = QStringLiteral("javascript:alert(") + EncodeJSONString(message) + u')';
    return QStringLiteral("function ") + callback +
           QStringLiteral("(divid){var pform='<input type=\"button\" class=\"btn btn-primary\" "
                          "value=\"'+") +
           EncodeJSONString(HTMLEscapeAttr(label)) + QStringLiteral("+'\" onclick=\"'+") +
           EncodeJSONString(HTMLEscapeAttr(alert)) + QStringLiteral("+'\" >';") +
           QStringLiteral("if(divid)$(\"#\"+divid).html( pform );return pform;}");
}

void GeneratePaymentScripts(TQxGenerator &gen, TQxPayment &mode)
{
    TQxSite *site = QxMainServices().FCurrentSite;
    if (!site || !site->FXMLData)
        return;
    const bool encrypt = Trim(QxMainServices().Settings().ReadString(
                             QStringLiteral("General"), QStringLiteral("PKCrypt"),
                             QStringLiteral("1"))) == QLatin1String("1");
    if (mode.Ffields.isEmpty())
        return;

    const QString templates = ShopTemplatesFolder();
    const QString shopFolder = site->FDirOutput + QStringLiteral("_qxsc/");
    const QString serverFolder = site->FDirOutput + QStringLiteral("_iserv/qxsc/");
    const bool preview = gen.Preview();
    QString scrambleKey;
    const auto scramble = [&](const QString &text) {
        if (scrambleKey.isEmpty())
            scrambleKey = MD5Hex(site->CtrSalt());
        return XorToHex(text, scrambleKey);
    };

    QString php =
        phpLine(QStringLiteral("WEBMASTER_LANG"), EncodePHPLiteral(GetUILanguage())) +
        phpLine(QStringLiteral("PAYMENT_TIME_SERVER"), timeOffsetLiteral(mode.TimeOffset())) +
        phpLine(QStringLiteral("PAYMENT_TIME_OFFSET"),
                mode.UseServerTime() ? QStringLiteral("-1") : QStringLiteral("0"));
    QString js;
    bool keyPairMissing = false;

    for (TXMLTag *field : std::as_const(mode.Ffields)) {
        const QString name = QxSettings::Get(field, QxElementRows::kRowPayment_FieldVarName);
        if (name.isEmpty())
            continue;
        if (!isScriptName(name)) {
            qWarning("A payment field whose name cannot stand in a script is left out.");
            continue;
        }
        const QString kind = QxSettings::Get(field, QxElementRows::kRowPayment_FieldType);
        QString value =
            field->GetAttr(QStringLiteral("localized")) == QLatin1String("yes")
                ? ReadSiteLocString(field, QxElementRows::kRowPayment_FieldValue.StoredKey(), {})
                : QxSettings::Get(field, QxElementRows::kRowPayment_FieldValue);

        if (name == QLatin1String("PW_PAYPAL_MERCHANT_ID") && !preview) {
            site->GenerateKeys(false);
            const QString privateKey = site->GetPrivateKey();
            const QString publicKey = site->GetPublicKey();
            if (privateKey.isEmpty() || publicKey.isEmpty()) {
                keyPairMissing = true;
            } else if (encrypt) {
                php += phpLine(QStringLiteral("ENCRYPT_KEY"), QStringLiteral("true"));
                php += phpLine(QStringLiteral("PW_PRIVATE_KEY"),
                               EncodePHPLiteral(scramble(privateKey)));
                js += jsLine(QStringLiteral("PW_PUBLIC_KEY"), EncodeJSONString(publicKey));
            } else {
                php += phpLine(QStringLiteral("ENCRYPT_KEY"), QStringLiteral("false"));
                php += phpLine(QStringLiteral("PW_PRIVATE_KEY"), EncodePHPLiteral(privateKey));
                js += jsLine(QStringLiteral("PW_PUBLIC_KEY"), EncodeJSONString(publicKey));
            }
        }
        if (name == QLatin1String("PW_PAYPAL_UPLOAD_CI") && !site->ValidPayPalCIFields())
            value = QStringLiteral("0");
        if (kind.contains(QLatin1String("url[topic")) && !value.isEmpty()) {
            TQxTopic *topic = site->GetTopicFromUID(value);
            value = topic ? siteBaseAddress(gen) + gen.PageFN(topic) : QString();
        }

        const bool secret = name.contains(QLatin1String("_MERCHANT_KEY")) ||
                            name.contains(QLatin1String("_PRIVATEKEY")) ||
                            name.contains(QLatin1String("_SECRET"));
        if (secret && encrypt && !preview) {
            php += phpLine(name, QStringLiteral("xor_hexstring(") +
                                     EncodePHPLiteral(scramble(value)) + u')');
        } else {
            const bool bare = isBareFlag(kind, value);
            php += phpLine(name, bare ? value : EncodePHPLiteral(value));
            if (!secret)
                js += jsLine(name, bare ? value : EncodeJSONString(value));
        }

        if (field->GetAttr(QStringLiteral("name")) == QLatin1String("currency")) {
            const QString list = QxSettings::Get(field, QxElementRows::kRowPayment_FieldList);
            const QString listName = name + QStringLiteral("_LIST");
            php += phpLine(listName, EncodePHPLiteral(list));
            js += jsLine(listName, EncodeJSONString(list));
        }
    }

    // Icon and button image.
    QString icon = mode.IconFilename();
    if (!icon.isEmpty()) {
        const QString svgIcon =
            icon.left(icon.size() - extensionOf(icon).size()) + QStringLiteral(".svg");
        if (isPlainFileName(svgIcon) && QFileInfo(templates + svgIcon).isFile())
            icon = svgIcon;
    }
    if (isPlainFileName(icon) && QFileInfo(templates + icon).isFile())
        copyIntoShopFolder(templates + icon, shopFolder, icon);
    const QString buttonImage = mode.ButtonImage();
    if (isPlainFileName(buttonImage) && QFileInfo(site->FDirPayments + buttonImage).isFile())
        copyIntoShopFolder(site->FDirPayments + buttonImage, shopFolder, buttonImage);

    if (mode.Fscripts.isEmpty())
        return;

    const QString callback = mode.GetJSCallbackFunction();
    const bool callbackUsable = isScriptName(callback);
    for (TXMLTag *script : std::as_const(mode.Fscripts)) {
        if (script->GetAttr(QStringLiteral("name")) != QLatin1String("cgi2"))
            continue;
        const QString page = QxSettings::Get(script, QxElementRows::kRowPayScript_Value);
        const QString address = page.size() > 4
                                    ? siteBaseAddress(gen) + QStringLiteral("_iserv/qxsc/") + page
                                    : QString();
        const QString constant = callback.toUpper() + QStringLiteral("_IPN_URL");
        if (callbackUsable && isScriptName(constant)) {
            php += phpLine(constant, EncodePHPLiteral(address));
            js += jsLine(constant, EncodeJSONString(address));
        }
        break;
    }
    if (keyPairMissing)
        qWarning("The shop has no key pair: the scripts of a payment mode that needs one are not "
                 "written.");

    for (TXMLTag *script : std::as_const(mode.Fscripts)) {
        QString fileName = QxSettings::Get(script, QxElementRows::kRowPayScript_FileName);
        if (!isPlainFileName(fileName))
            continue;
        const QString ext = extensionOf(fileName);
        const QString lowerExt = ext.toLower();

        if (lowerExt == QLatin1String(".zip")) {
            if (gen.Publish() && QFileInfo(templates + fileName).isFile()) {
                QDir().mkpath(serverFolder);
                const QString error = UnzipFiles(templates + fileName, serverFolder, {}, {},
                                                 QStringLiteral("*.*"), {});
                if (!error.isEmpty())
                    qWarning("A payment kit could not be unpacked: %s", qPrintable(error));
            }
            continue;
        }
        if (preview && !ext.isEmpty()) {
            const QString previewName =
                ReplaceFirst(fileName, ext, QStringLiteral("_preview") + ext);
            if (QFileInfo(templates + previewName).isFile())
                fileName = previewName;
        }
        if (!QFileInfo(templates + fileName).isFile())
            continue;
        const bool isJS = lowerExt == QLatin1String(".js");
        const bool isPHP = lowerExt == QLatin1String(".php");
        if (!isJS && !isPHP) {
            copyIntoShopFolder(templates + fileName, shopFolder, fileName);
            continue;
        }

        QString templateName = fileName;
        if (isJS) {
            // A template without its obfuscated form is used as it is rather than leaving the
            // mode without its script.
            const QString &obfExt = gen.FObfExt;
            const QString obfuscated =
                ReplaceFirst(fileName, QStringLiteral(".js"), obfExt + QStringLiteral(".js"));
            if (QFileInfo(templates + obfuscated).isFile())
                templateName = obfuscated;
        }
        QString text;
        try {
            text = ReadCipheredFile(templates + templateName, TemplatePassPhrase(), false, false);
        } catch (const std::runtime_error &error) {
            qWarning("A payment script template cannot be read: %s", error.what());
        }
        text = isPHP ? ReplaceFirst(text, PHPMarkerLine, php) : js + text;

        QString outputName = ReplaceFirst(fileName, ext, gen.LangExt() + ext);
        if (QxSettings::IsStored(script, QxElementRows::kRowPayScript_Value))
            outputName = QxSettings::Get(script, QxElementRows::kRowPayScript_Value);

        if (!outputName.isEmpty() && isPlainFileName(outputName)) {
            bool written = true;
            QString target;
            if (gen.ExportTemplate()) {
                if (callbackUsable) {
                    target = shopFolder + outputName;
                    written = WriteTextFileEnc(target, demoFunction(callback, mode.ButtonText()),
                                               TEncoding::UTF8, true);
                }
            } else if (keyPairMissing) {
                // The mode cannot take payments without its key pair: better no script than
                // one that would accept unprotected data.
            } else if (isPHP) {
                if (QFileInfo(serverFolder).isDir()) {
                    target = serverFolder + outputName;
                    // No byte-order mark: PHP would send it before "<?php" as the answer's first
                    // bytes, and the script could then no longer set its status or headers.
                    written = WriteTextFileEnc(target, text, TEncoding::UTF8, false);
                }
            } else {
                target = shopFolder + outputName;
                written = WriteTextFileEnc(target, text, TEncoding::UTF8, false);
            }
            if (!written)
                qWarning("A payment script could not be written: %s", qPrintable(target));
        }
        if (preview)
            break;
    }
}

void TQxPayment::GeneratePaymentScripts()
{
    if (TQxSite *site = QxMainServices().FCurrentSite) {
        TQxGenerationScope gen(*site);
        ::GeneratePaymentScripts(*gen, *this);
    }
}
