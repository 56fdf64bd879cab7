// Shop data, payment modes and topic content of older program versions.
#include "model/uqxSite.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxPayment.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include <QDir>
#include <QFileInfo>

// Brings the shop parts of an old site document and its side files into the present layout:
// shipping limits, payment modes, rebates, VAT, related products and the fields of PayPal modes.
// The TQxSite methods work on the shared FXMLData tree and return early when there is nothing to
// convert. Some steps hand data on through files: CheckShipments writes shipments.xml, which
// ConvertV3ShopData turns into shipping zones, and the payment files that ConvertV3ShopData writes
// are what ImportV4PaymentModes takes into the document. Old tags, files and folders are mostly
// removed after their content has been read, so the order of reading and deleting matters
// throughout.
static const QString kCRLF = QStringLiteral("\r\n");

// Old site folders come from anywhere: a folder or file of the old layout may be a link that
// leads out of the site. Nothing is read, written or deleted unless it really lies inside the
// site folder once links are resolved.
static bool InsideSite(const TQxSite &site, const QString &path)
{
    // canonicalFilePath gives an empty text for a path that does not exist, so a missing site
    // folder makes every check fail instead of comparing against an empty root.
    const QString root = QFileInfo(site.FDirRoot).canonicalFilePath();
    if (root.isEmpty())
        return false;
    const QFileInfo info(path);
    // A path that does not exist counts as outside. Callers that want to write must therefore
    // create the folder first and check it afterwards, as CheckShipments and ConvertV3Payment do.
    const QString real = info.exists() ? info.canonicalFilePath() : QString();
    // The slash after the root keeps a sibling with the same beginning out: with the root
    // "/sites/shop", the path "/sites/shop2/a.xml" does not match. The site folder itself is not
    // inside by this test either.
    return !real.isEmpty() && real.startsWith(root + u'/');
}

static bool SiteFileExists(const TQxSite &site, const QString &path)
{
    // isFile follows a link to its target, so it alone would accept a link leading elsewhere;
    // InsideSite then decides by the resolved path.
    return QFileInfo(path).isFile() && InsideSite(site, path);
}

static bool SiteFolderExists(const TQxSite &site, const QString &path)
{
    return QFileInfo(path).isDir() && InsideSite(site, path);
}

static void DeleteSiteFile(const TQxSite &site, const QString &path)
{
    // A file that is missing or lies outside the site is passed over without a message, so callers
    // need not check before deleting.
    if (SiteFileExists(site, path))
        DeleteFileSafe(path);
}

static QString ReplaceOldQXFieldsToV4(const QString &text)
{
    // Turns the old "$QX-" placeholders into the braces form, whatever their letter case: "Order
    // $qx-orderid" gives "Order {OrderID}". One of them also changes its name, OrderAmount
    // becoming OrderTotal. Text without placeholders comes back unchanged, so a second pass does
    // no harm.
    QString result = text;
    result.replace(QStringLiteral("$QX-OrderID"), QStringLiteral("{OrderID}"), Qt::CaseInsensitive);
    result.replace(QStringLiteral("$QX-OrderAmount"), QStringLiteral("{OrderTotal}"),
                   Qt::CaseInsensitive);
    result.replace(QStringLiteral("$QX-OrganizationName"), QStringLiteral("{OrganizationName}"),
                   Qt::CaseInsensitive);
    result.replace(QStringLiteral("$QX-OrganizationAddress"),
                   QStringLiteral("{OrganizationAddress}"), Qt::CaseInsensitive);
    return result;
}

// Old limit counts were not always stored: a pair of zero limit and zero amount ended the list.
static int CountOldLimits(const TXMLTag &doc, const QString &kind, int limitDecimals)
{
    const QString base = QStringLiteral("site.general.") + kind;
    // -1 stands for a count that is not stored. A stored 0 is a real answer and is returned as it
    // is, without looking at the numbered entries.
    const int stored = doc.ReadInteger(base + QStringLiteral("shippinglimitcount"), -1);
    if (stored != -1)
        return stored;
    // The comparison below is one of texts, so the zero is formatted with the same number of
    // decimals as the limits: 2 for prices, 3 for weights.
    const QString zeroLimit = FormatFloatDot(QStringLiteral("0"), limitDecimals);
    for (int i = 1; i <= 6; ++i) {
        const QString limit = FormatFloatDot(
            doc.ReadString(base + QStringLiteral("shippinglimit") + QString::number(i),
                           QStringLiteral("0")),
            limitDecimals);
        const QString amount = FormatFloatDot(
            doc.ReadString(base + QStringLiteral("shippingamount") + QString::number(i),
                           QStringLiteral("0")),
            2);
        // Both values must be zero to end the list, since a limit with a zero amount means free
        // shipping and is a real entry. With 50/5, 100/0 and 0/0 the loop stops at i = 3 and
        // returns 2.
        if (limit == zeroLimit && amount == QLatin1StringView("0.00"))
            return i - 1;
    }
    return 6;
}

static QString LimitElements(const TXMLTag &doc, const QString &kind, int count)
{
    // Writes the numbered pairs from 1 to count as limit elements, in their stored order and with
    // "0" for a missing value. A count of 0 gives an empty text, which leaves the surrounding
    // limits element empty. The values go into hand-built XML and are therefore encoded here.
    QString out;
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        const QString value = doc.ReadString(QStringLiteral("site.general.") + kind +
                                                 QStringLiteral("shippinglimit") + n,
                                             QStringLiteral("0"));
        const QString amount = doc.ReadString(QStringLiteral("site.general.") + kind +
                                                  QStringLiteral("shippingamount") + n,
                                              QStringLiteral("0"));
        out += QStringLiteral("\t\t\t<limit>\r\n\t\t\t\t<value>") +
               TXMLTag::EncodeXMLEntities(value) + QStringLiteral("</value>\r\n\t\t\t\t<amount>") +
               TXMLTag::EncodeXMLEntities(amount) +
               QStringLiteral("</amount>\r\n\t\t\t</limit>\r\n");
    }
    return out;
}

void TQxSite::CheckShipments()
{
    // Sites of version 4 or later are left alone. For older ones the limits leave the document and
    // go into a shipments.xml of their own, the file ConvertV3Shipments reads.
    if (!FXMLData || GetSiteMajorVersion() >= 4)
        return;
    const TXMLTag &doc = *FXMLData;
    const QString folder = FDirData + QStringLiteral("_shipments/");
    const QString file = folder + QStringLiteral("shipments.xml");
    // The counts have to be taken before the tags are deleted at the end of this method, because
    // CountOldLimits reads the stored count or the numbered limits from the same document.
    const int priceCount = CountOldLimits(doc, QStringLiteral("fixed"), 2);
    const int weightCount = CountOldLimits(doc, QStringLiteral("weight"), 3);
    // An existing shipments.xml is kept as it is, and a site without any price or weight limit
    // gets no file.
    if (!QFileInfo(file).exists() && (priceCount > 0 || weightCount > 0)) {
        // The folder is made before it is checked, because SiteFolderExists refuses a folder that
        // does not exist yet. The check still matters after mkpath, since the folder may have been
        // there already as a link.
        QDir().mkpath(folder);
        if (SiteFolderExists(*this, folder)) {
            // The name is encoded: a translation holding "&" or "<" would spoil the file.
            const QString text =
                QStringLiteral("<?xml version=\"1.0\"?>\r\n<shipments>\r\n\t<shipment used=\"yes\">"
                               "\r\n\t\t<name>") +
                TXMLTag::EncodeXMLEntities(_("Default shipment")) +
                QStringLiteral("</name>\r\n\t\t<description></description>\r\n"
                               "\t\t<countries>ALL</countries>\r\n\t\t<vat_rate>0</vat_rate>\r\n"
                               "\t\t<shippingmethod>weight</shippingmethod>\r\n"
                               "\t\t<price_limits>\r\n") +
                LimitElements(doc, QStringLiteral("fixed"), priceCount) +
                QStringLiteral("\t\t</price_limits>\r\n\t\t<weight_limits>\r\n") +
                LimitElements(doc, QStringLiteral("weight"), weightCount) +
                QStringLiteral("\t\t</weight_limits>\r\n\t</shipment>\r\n</shipments>\r\n");
            WriteTextFile(file, text);
        }
    }
    // The old keys go last, after LimitElements has read them through `doc`, which refers to the
    // same tree.
    for (const char *key : {"shippingmethod", "shippingpricemethod", "shippingweight",
                            "fixedshippinglimitcount", "weightshippinglimitcount"})
        FXMLData->DeleteTag(QStringLiteral("site.general.") + QLatin1StringView(key));
    // Six is the number of numbered limits that CountOldLimits looks through; both loops have to
    // cover the same range or old entries would stay behind.
    for (int i = 1; i <= 6; ++i) {
        for (const char *key : {"fixedshippinglimit", "fixedshippingamount", "weightshippinglimit",
                                "weightshippingamount"})
            FXMLData->DeleteTag(QStringLiteral("site.general.") + QLatin1StringView(key) +
                                QString::number(i));
    }
}

static bool TextHasOneOfWords(const QString &text, const QStringList &words)
{
    // Looks for the words as parts of the text, not as whole words, so "check" is also found in
    // "checks". Both sides are put through LowerAZ to make letter case irrelevant.
    const QString lower = LowerAZ(text);
    for (const QString &word : words) {
        // Any text contains the empty text, so an empty word would match everything if it were not
        // skipped.
        if (!word.isEmpty() && lower.contains(LowerAZ(word)))
            return true;
    }
    return false;
}

// The template of a payment mode in the user-interface language, else the English one; empty
// when neither exists.
static QString PaymentTemplate(const QString &prefix)
{
    // The prefix brings its own trailing hyphen: "pm.paypal-" with the language "fr" gives
    // "pm.paypal-fr.xml" in the templates folder.
    const QString own =
        ShopTemplatesFolder() + prefix + GetUILanguage().toLower() + QStringLiteral(".xml");
    if (QFileInfo(own).isFile())
        return own;
    const QString english = ShopTemplatesFolder() + prefix + QStringLiteral("en.xml");
    return QFileInfo(english).isFile() ? english : QString();
}

static void WriteFieldValue(TQxPayment &mode, const QString &field, const QString &value)
{
    // A template without this field simply does not receive the value; the conversion goes on with
    // the other fields.
    if (TXMLTag *tag = mode.GetField(field))
        tag->WriteString(QStringLiteral("value"), value);
}

// "return_url_ok" held a page address relative to the old script folder.
static QString OldReturnUrl(const QString &url)
{
    // Removes the first "../" and turns the first remaining slash into a backslash, leaving later
    // slashes alone: "../shop/ok.html" gives "shop\ok.html", and "../a/b/c.html" gives
    // "a\b/c.html". An address without either part comes back unchanged.
    QString result = url;
    const qsizetype up = result.indexOf(QLatin1StringView("../"));
    if (up >= 0)
        result.remove(up, 3);
    const qsizetype slash = result.indexOf(u'/');
    if (slash >= 0)
        result.replace(slash, 1, u'\\');
    return result;
}

static QString CustomScript(const QString &oldScript, const TXMLTag &old)
{
    QString script = oldScript;
    // Old scripts may write the form tags in capitals. The first opening and the first closing tag
    // are brought to the exact spelling that the replacements below, and the ReplaceBetween call
    // in ConvertV3Payment, look for.
    for (const QString &mark : {QStringLiteral("<form "), QStringLiteral("</form>")}) {
        const qsizetype at = script.indexOf(mark, 0, Qt::CaseInsensitive);
        if (at >= 0)
            script.replace(at, mark.size(), mark);
    }
    // The names of the two hidden inputs come from the old file, with "transid" and "amount" as
    // fallbacks. They end up inside an HTML attribute, so a quote or "&" in them has to be
    // encoded.
    const QString orderId = TXMLTag::EncodeXMLEntities(
        old.ReadString(QStringLiteral("orderid_field_name"), QStringLiteral("transid")));
    const QString amount = TXMLTag::EncodeXMLEntities(
        old.ReadString(QStringLiteral("amount_field_name"), QStringLiteral("amount")));
    // Each replacement puts "</form>" back behind the new input, so the second one finds it again.
    // The order number thus comes first and the amount follows it, both still inside the form.
    script = ReplaceFirst(script, QStringLiteral("</form>"),
                          QStringLiteral("<input type=\"hidden\" name=\"") + orderId +
                              QStringLiteral("\" value=\"{OrderID}\">\r\n</form>"));
    script = ReplaceFirst(script, QStringLiteral("</form>"),
                          QStringLiteral("<input type=\"hidden\" name=\"") + amount +
                              QStringLiteral("\" value=\"{ORDERTOTAL}\">\r\n</form>"));
    return script;
}

// One version-3 payment file made a payment mode of the payments folder; false when no template
// could take it (the old file then stays).
static bool ConvertV3Payment(TQxSite &site, const QString &oldFile, int n, int &customScripts)
{
    TXMLParser parser;
    // A damaged file is converted as far as it could be read.
    (void)parser.Parse(ReadTextFile(oldFile));
    // A file of another kind stops the conversion, as a damaged document does.
    TXMLTag *old = parser.FindTag(QStringLiteral("payment"), true);
    const QString scriptType = old->ReadString(QStringLiteral("script_type"));
    const QString title = old->ReadString(QStringLiteral("title"));
    const QString text = old->ReadString(QStringLiteral("text"));
    QString mode;
    // Modes without a script carry no kind of their own, so it is told from words in the title or
    // the text. The order decides when several fit: a text naming both "cheque" and "transfer"
    // becomes pm.check. With no matching word the mode becomes pm.cash.
    if (scriptType == QLatin1StringView("none")) {
        auto has = [&](const QStringList &words) {
            return TextHasOneOfWords(title, words) || TextHasOneOfWords(text, words);
        };
        if (has({QStringLiteral("check"), QStringLiteral("chèque"), QStringLiteral("cheque")}))
            mode = QStringLiteral("pm.check");
        else if (has({QStringLiteral("wire"), QStringLiteral("transfer"),
                      QStringLiteral("virement")}))
            mode = QStringLiteral("pm.wiretransfer");
        else
            mode = QStringLiteral("pm.cash");
    } else if (scriptType == QLatin1StringView("paypal")) {
        mode = QStringLiteral("pm.paypal");
    } else {
        // Any script type other than "none" and "paypal" lands here, but further down just
        // "custom" has its script carried over and counted.
        mode = QStringLiteral("pm.custpayscript");
    }
    // The template is looked for before deleteOld comes into being. Returning false after that
    // point would delete the old file, although nothing had been made from it.
    const QString templateFile = PaymentTemplate(mode + u'-');
    if (templateFile.isEmpty())
        return false;

    // The old file goes also when filling or saving the new mode fails.
    struct TDeleteOld
    {
        // The destructor runs on each way out below, the exception included. It can hold the site
        // by reference because the caller's object outlives this local one.
        const TQxSite &site;
        QString file;
        ~TDeleteOld() { DeleteSiteFile(site, file); }
    } deleteOld{site, oldFile};

    TQxPayment payment(templateFile);
    payment.SetDescription(ReplaceOldQXFieldsToV4(title));
    if (scriptType == QLatin1StringView("paypal")) {
        const QString lang = GetUILanguage().toLower();
        // An old file without a currency gets one by the language of the user interface: USD for
        // English, EUR for any other.
        WriteFieldValue(payment, QStringLiteral("currency"),
                        old->ReadString(QStringLiteral("currency"), lang == QLatin1StringView("en")
                                                                        ? QStringLiteral("USD")
                                                                        : QStringLiteral("EUR")));
        // The merchant account is filled with the shop's order e-mail address from the site
        // document. This reads FXMLData without a test, relying on ConvertV3ShopData having
        // checked it.
        WriteFieldValue(payment, QStringLiteral("merchant_1"),
                        site.FXMLData->ReadString(QStringLiteral("site.shopcart.order.email")));
        payment.SetUploadSC(old->ReadBool(QStringLiteral("paypal.cart_preview"), false));
        const QString tooltip = old->ReadString(QStringLiteral("paypal.button_tooltip"));
        // Empty old values are not written, so the template's own button text and return addresses
        // stay in place.
        if (!tooltip.isEmpty())
            WriteFieldValue(payment, QStringLiteral("button_text"), tooltip);
        const QString urlOk = old->ReadString(QStringLiteral("return_url_ok"));
        if (!urlOk.isEmpty())
            WriteFieldValue(payment, QStringLiteral("url_1"), OldReturnUrl(urlOk));
        const QString urlCancel = old->ReadString(QStringLiteral("return_url_cancel"));
        if (!urlCancel.isEmpty())
            WriteFieldValue(payment, QStringLiteral("url_2"), OldReturnUrl(urlCancel));
    } else {
        payment.SetInstructions(ReplaceOldQXFieldsToV4(text));
        if (scriptType == QLatin1StringView("custom")) {
            // Counted even when the script is empty. The caller uses the count to decide whether
            // to show the notice and to keep the old folder.
            ++customScripts;
            const QString script = old->ReadString(QStringLiteral("script"));
            if (!script.isEmpty()) {
                QString code = payment.UserScriptCode();
                // ReplaceBetween works between the two form marks. A template with no code of its
                // own gets a bare form, so that there is something for the old script to replace.
                if (code.isEmpty())
                    code = QStringLiteral("<form ></form>");
                code = ReplaceBetween(code, QStringLiteral("<form "), QStringLiteral("</form>"),
                                      CustomScript(script, *old), true);
                payment.SetUserScriptCode(code);
            }
        }
    }
    // The payments folder has to exist before SiteFolderExists can accept it. The new file keeps
    // the number of the old one, so payment-3.xml stays payment-3.xml in its new folder. A failure
    // is thrown instead of returned, because false means that no template was found; the exception
    // also ends the rest of ConvertV3ShopData.
    QDir().mkpath(site.FDirPayments);
    if (!SiteFolderExists(site, site.FDirPayments) ||
        !payment.Save(site.FDirPayments + QStringLiteral("payment-%1.xml").arg(n)))
        throw std::runtime_error(
            QStringLiteral("The payment mode could not be written: %1").arg(n).toStdString());
    return true;
}

static int CountPaymentFiles(const TQxSite &site)
{
    // A payments folder that is missing or leads out of the site counts as empty. Passing no list
    // asks FindFiles for the number alone.
    if (!SiteFolderExists(site, site.FDirPayments))
        return 0;
    return FindFiles(site.FDirPayments + QStringLiteral("payment-*.xml"), nullptr);
}

static void AddVatTax(TQxSite &site)
{
    TXMLTag &doc = *site.FXMLData;
    TXMLTag *vat = doc.FindTag(QStringLiteral("site.general.vat"), true);
    // A site that did not use VAT gets no tax, and its vat element is left where it is.
    if (vat->GetAttr(QStringLiteral("used")) != QLatin1StringView("yes"))
        return;
    TXMLTag *tax = doc.FindTag(QStringLiteral("site.shopcart.taxes.tax"), true);
    tax->WriteString(QStringLiteral("uid"), RandomString(6));
    tax->WriteString(QStringLiteral("name"), _("VAT"));
    tax->WriteString(QStringLiteral("label"), QStringLiteral("VAT @ {RATE} %"));
    tax->WriteString(QStringLiteral("type"), QStringLiteral("rate"));
    tax->WriteBool(QStringLiteral("autoapply"), true);
    tax->WriteBool(QStringLiteral("showbyline"), false);
    static const QString eu = QStringLiteral(
        "CZ;EL;MT;GB;FR;SE;LV;LT;FI;IV;HU;BE;IE;RO;ES;BG;DE;DK;NL;SK;IT;PT;CY;PL;EE;LU;SI;AT");
    const QString store = site.SC_StoreCnt();
    const QString rate =
        doc.ReadString(QStringLiteral("site.general.vat.defaultrate"), QStringLiteral("0"));
    // Semicolons around both the list and the code make this a comparison of whole codes and let
    // the first and last entries match like the others.
    const bool inEu = (u';' + eu + u';').contains(u';' + store + u';');
    // A shop in one of the listed countries applies its rate to the whole list, any other shop to
    // its own country. With a rate of 20, the store "FR" gives "CZ;EL;...;AT=20" and the store
    // "US" gives "US=20".
    tax->WriteString(QStringLiteral("zones"), (inEu ? eu : store) + u'=' + rate);
    // Removed after the default rate has been read from it. Without the element, a later call
    // finds no used VAT and adds nothing.
    doc.DeleteTag(QStringLiteral("site.general.vat"));
}

static void ConvertRebates(TXMLTag &doc)
{
    const TXMLTag *rebate = doc.FindTag(QStringLiteral("site.general.rebate"));
    if (!rebate)
        return;
    // These three switches keep their names and just change their parent. The numbered codes stay
    // under `rebate`, where the loop below reads them.
    for (const char *name : {"enabled", "casesensitive", "orderdisplay"})
        doc.MoveTag(QStringLiteral("site.general.rebate.") + QLatin1StringView(name),
                    QStringLiteral("site.shopcart.rebates.") + QLatin1StringView(name));
    // Coupons already present are dropped first, so that the list holds exactly the converted ones
    // and running the step again cannot double them.
    doc.DeleteTag(QStringLiteral("site.shopcart.rebates.coupons"));
    TXMLTag *coupons = doc.FindTag(QStringLiteral("site.shopcart.rebates.coupons"), true);
    const int count = rebate->ReadInteger(QStringLiteral("count"), 0);
    for (int i = 1; i <= count; ++i) {
        const QString n = QString::number(i);
        TXMLTag *coupon = coupons->AddChild(QStringLiteral("coupon"));
        coupon->SetAttr(QStringLiteral("used"), QStringLiteral("yes"));
        coupon->WriteString(QStringLiteral("codename"),
                            rebate->ReadString(QStringLiteral("codename") + n));
        coupon->WriteString(QStringLiteral("label"), _("Rebate"));
        QString value = rebate->ReadString(QStringLiteral("value") + n, QStringLiteral("0"));
        // The percent sign decides the type and is then taken out of the value: "10%" gives the
        // value "10" with the type "percent", while "5" stays "5" with the type "fixed".
        const qsizetype percent = value.indexOf(u'%');
        if (percent >= 0)
            value.remove(percent, 1);
        coupon->WriteString(QStringLiteral("value"), value);
        coupon->WriteString(QStringLiteral("type"),
                            percent >= 0 ? QStringLiteral("percent") : QStringLiteral("fixed"));
    }
    // This has to come last: `rebate` points into this element and is read for every coupon above.
    doc.DeleteTag(QStringLiteral("site.general.rebate"));
}

static QString ReadCountryCodes(const QString &file)
{
    const QStringList lines = ReadTextFile(file).split(kCRLF);
    static const QString option = QStringLiteral("<option value=\"");
    // The first line decides whether this is a country file at all. Anything else gives an empty
    // text, which the caller stores as the country list.
    if (lines.isEmpty() || !lines.first().startsWith(option))
        return QString();
    QStringList codes;
    for (const QString &line : lines) {
        // A short or blank line holds no code; taking its characters would leave ";;" behind.
        if (line.size() >= 17)
            codes.append(line.mid(15, 2));
    }
    return codes.join(u';');
}

// The rates of a shipping zone: the limits from the last to the first, "value:amount" joined
// by "/".
static QString OldRates(const TXMLTag *limits)
{
    QString rates;
    if (!limits)
        return rates;
    for (const TXMLTag *limit : limits->Children) {
        if (limit->Name() != QLatin1StringView("limit"))
            continue;
        const QString pair = limit->ReadString(QStringLiteral("value"), QStringLiteral("0")) +
                             u':' +
                             limit->ReadString(QStringLiteral("amount"), QStringLiteral("0"));
        // Each new pair goes in front of those already collected: the limits 10:5, 20:8 and 50:0
        // give "50:0/20:8/10:5".
        rates = rates.isEmpty() ? pair : pair + u'/' + rates;
    }
    return rates;
}

static void ConvertV3Shipments(TQxSite &site)
{
    const QString folder = site.FDirData + QStringLiteral("_shipments");
    const QString file = folder + QStringLiteral("/shipments.xml");
    if (!SiteFileExists(site, file))
        return;
    // All old shipments become zones of this single new shipment. It is added after the file has
    // been found, so a site without an old shipments file gets no empty shipment.
    TXMLTag *shipment = site.FXMLData->FindTag(QStringLiteral("site.shopcart.shipments"), true)
                            ->AddChild(QStringLiteral("shipment"));
    shipment->SetAttr(QStringLiteral("used"), QStringLiteral("yes"));
    shipment->WriteString(QStringLiteral("name"), _("Shipment"));
    shipment->WriteString(QStringLiteral("uid"), RandomString(5));
    shipment->WriteString(QStringLiteral("mode"), QStringLiteral("order"));
    shipment->WriteString(QStringLiteral("iconfilename"), QStringLiteral("icon.dm.box.png"));
    TXMLTag *zones = shipment->FindTag(QStringLiteral("shipping_zones"), true);

    TXMLParser parser;
    (void)parser.Parse(ReadTextFile(file)); // the shipments that could be read are taken
    if (const TXMLTag *root = parser.FindTag(QStringLiteral("shipments"))) {
        for (const TXMLTag *old : root->Children) {
            if (old->Name() != QLatin1StringView("shipment"))
                continue;
            TXMLTag *zone = zones->AddChild(QStringLiteral("shipping_zone"));
            zone->SetAttr(QStringLiteral("used"), old->GetAttr(QStringLiteral("used")));
            zone->WriteString(QStringLiteral("zonename"),
                              ReplaceOldQXFieldsToV4(old->ReadString(QStringLiteral("name"))));
            zone->WriteString(QStringLiteral("description"), ReplaceOldQXFieldsToV4(old->ReadString(
                                                                 QStringLiteral("description"))));
            const QString countries =
                old->ReadString(QStringLiteral("countries"), QStringLiteral("ALL"));
            // "ALL" is written out as the site's full country list; otherwise the blanks between
            // the codes become semicolons, so "FR BE" gives "FR;BE".
            zone->WriteString(QStringLiteral("zones"),
                              countries == QLatin1StringView("ALL")
                                  ? site.SC_CountryList()
                                  : QString(countries).replace(u' ', u';'));
            zone->AddChild(QStringLiteral("taxes"));
            // The price limits go into ratesA and the weight limits into ratesW. Either is left
            // out when the old shipment had no such limits.
            const QString ratesA = OldRates(old->FindTag(QStringLiteral("price_limits")));
            if (!ratesA.isEmpty())
                zone->WriteString(QStringLiteral("ratesA.values"), ratesA);
            const QString ratesW = OldRates(old->FindTag(QStringLiteral("weight_limits")));
            if (!ratesW.isEmpty())
                zone->WriteString(QStringLiteral("ratesW.values"), ratesW);
        }
    }
    // The whole folder goes, including the countries files. ConvertV3ShopData must have read its
    // country list before it calls this function.
    if (SiteFolderExists(site, folder))
        DeleteFolder(folder);
}

void TQxSite::ConvertV3ShopData()
{
    if (!FXMLData)
        return;
    TXMLTag &doc = *FXMLData;

    // Two old payment settings have no counterpart among the steps below and are dropped.
    doc.DeleteTag(QStringLiteral("site.general.payment"));
    doc.DeleteTag(QStringLiteral("site.shopcart.payment.form_confirmation"));

    ConvertRebates(doc);

    // The site is marked as modified, and its cart files as out of date, when at least one of the
    // three texts really changed; a text that converts to itself is not written back.
    bool textsChanged = false;
    for (const char *path : {"site.shopcart.order.intro", "site.shopcart.organization.name",
                             "site.shopcart.organization.address"}) {
        const QString key = QLatin1StringView(path);
        const QString text = ReadLocString(&doc, key, QString());
        const QString converted = ConvertOldText(ReplaceOldQXFieldsToV4(text), true);
        if (converted != text) {
            WriteLocString(&doc, key, converted);
            textsChanged = true;
        }
    }
    if (textsChanged) {
        SetModified(true);
        CartFilesDirty();
    }

    const QString shipments = FDirData + QStringLiteral("_shipments/");
    if (SiteFolderExists(*this, shipments)) {
        QStringList names;
        // FindFiles gives names without their folder, so the folder is put in front again. When
        // there are several countries files, the first one listed is taken.
        if (FindFiles(shipments + QStringLiteral("countries-*.txt"), &names) > 0) {
            const QString first = shipments + names.first();
            if (SiteFileExists(*this, first))
                doc.WriteString(QStringLiteral("site.shopcart.countries.list"),
                                ReadCountryCodes(first));
        }
    }

    // The message tokens of the catalogues changed; the program's own catalogue files are
    // shared and stay as they are, so the texts are brought up to date as loaded.
    for (QString *catalogue :
         {&FML_LC_CurrentUsr, &FML_LC_CurrentDef, &FML_LC_SiteUsr, &FML_LC_SiteDef}) {
        *catalogue = ReplaceFirst(*catalogue, QStringLiteral("%%max%%"), QStringLiteral("{N}"));
        catalogue->replace(QStringLiteral("%n"), QStringLiteral("{N}"));
    }

    AddVatTax(*this);

    const QString oldPayments = FDirData + QStringLiteral("_payments");
    // Old modes are converted only while the payments folder holds no payment file. Otherwise the
    // new files, which reuse the old numbers, would overwrite modes that are already there.
    if (SiteFolderExists(*this, oldPayments) && CountPaymentFiles(*this) == 0) {
        int customScripts = 0;
        bool keepFolder = false;
        // Up to ten files, payment-0.xml to payment-9.xml, are taken, and the first missing number
        // ends the run. A file without a template does not stop it, but keeps the folder from
        // being deleted.
        for (int n = 0; n < 10; ++n) {
            const QString file = oldPayments + QStringLiteral("/payment-%1.xml").arg(n);
            if (!SiteFileExists(*this, file))
                break;
            if (!ConvertV3Payment(*this, file, n, customScripts))
                keepFolder = true;
        }
        // With custom scripts the old folder stays and the notice is put in front of one that may
        // be waiting already. Without them the folder is deleted, provided each file met found its
        // template.
        if (customScripts > 0) {
            FConversionNotice =
                _("Your website contains some payment modes using specific scripts you have "
                  "developed. These are not compatible with the new version of Zanvo so you will "
                  "have to verify and re-adapt them.") +
                kCRLF + FConversionNotice;
        } else if (!keepFolder) {
            DeleteFolder(oldPayments);
        }
    }

    // Comes last because it deletes the _shipments folder, from which the country list was read
    // above.
    ConvertV3Shipments(*this);
}

void TQxSite::ImportV4PaymentModes()
{
    if (!FXMLData || !SiteFolderExists(*this, FDirPayments))
        return;
    const int count = CountPaymentFiles(*this);
    for (int n = 0; n < count; ++n) {
        const QString file = FDirPayments + QStringLiteral("payment-%1.xml").arg(n);
        // A number without a file, or one leading out of the site, is passed over and the
        // following numbers are still tried.
        if (!SiteFileExists(*this, file))
            continue;
        TQxPayment payment(file);
        // The payment instructions are the one field whose text is converted, and the search ends
        // at the first match. The change is made in the loaded mode, not in its file; it reaches
        // the site through the XML handed to AddXmlPayment.
        if (TXMLTag *fields = payment.FindTag(QStringLiteral("payment.fields"))) {
            for (TXMLTag *field : fields->Children) {
                if (field->Name() != QLatin1StringView("field") ||
                    field->GetAttr(QStringLiteral("name")) != QLatin1StringView("payment_instr"))
                    continue;
                field->WriteString(
                    QStringLiteral("value"),
                    ConvertOldText(field->ReadString(QStringLiteral("value")), true));
                break;
            }
        }
        const TXMLTag *root = payment.FindTag(QStringLiteral("payment"));
        // An element's own text reads back.
        (void)AddXmlPayment(root ? root->GenerateXML() : QStringLiteral("<payment/>"));
    }
    // The files are removed once the modes have been handed to the document. A later call then
    // counts no files and does not add the same modes again.
    QStringList names;
    FindFiles(FDirPayments + QStringLiteral("payment-*.xml"), &names);
    for (const QString &name : names)
        DeleteSiteFile(*this, FDirPayments + name);
}

void TQxSite::ConvertPaymentScriptFiles()
{
    TXMLTag *payments =
        FXMLData ? FXMLData->FindTag(QStringLiteral("site.shopcart.payments")) : nullptr;
    if (!payments)
        return;
    for (TXMLTag *element : payments->Children) {
        if (element->Name() != QLatin1StringView("payment"))
            continue;
        // The name of the JavaScript callback tells which provider a mode belongs to, compared in
        // capitals so that its spelling does not matter. The three PW_CYBERMUT callbacks share one
        // template; modes with any other callback keep their script files.
        const QString callback = TQxPayment(element).GetJSCallbackFunction().toUpper();
        QString prefix;
        if (callback == QLatin1StringView("PW_PAYPAL"))
            prefix = QStringLiteral("pm.paypal-");
        else if (callback == QLatin1StringView("PW_IDEALSISOW"))
            prefix = QStringLiteral("pm.idealsisow-");
        else if (callback == QLatin1StringView("PW_PAYBOX"))
            prefix = QStringLiteral("pm.paybox-");
        else if (callback == QLatin1StringView("PW_CYBERMUT_CM") ||
                 callback == QLatin1StringView("PW_CYBERMUT_CIC") ||
                 callback == QLatin1StringView("PW_CYBERMUT_OBC"))
            prefix = QStringLiteral("pm.cybermut_cm-");
        else
            continue;
        const QString templateFile = PaymentTemplate(prefix);
        TXMLTag *scriptFiles = element->FindTag(QStringLiteral("scriptfiles"));
        // The list must be a direct child of the payment element. Modes without such a list do not
        // get one added.
        if (templateFile.isEmpty() || !scriptFiles || scriptFiles->Parent() != element)
            continue;
        const QString text = ReadTextFileEnc(templateFile, TEncoding::UTF8);
        const qsizetype start = text.indexOf(QLatin1StringView("<scriptfiles>"));
        if (start < 0)
            continue;
        const qsizetype end = text.indexOf(QLatin1StringView("</scriptfiles>"), start);
        if (end < 0)
            continue;
        // 14 is the length of "</scriptfiles>", so the block runs from the opening tag through the
        // closing one. The old list is cleared only after both tags have been found, which leaves
        // it untouched when the template has no such block.
        const QString block = text.mid(start, end + 14 - start);
        scriptFiles->Clear();
        // The program's own template: what it holds is taken as it is.
        (void)scriptFiles->ParseXML(block);
    }
}

void TQxSite::ConvertRelatedProducts()
{
    if (!FXMLData || !FXMLData->FindTag(QStringLiteral("site.shopcart.relproducts.rules")))
        return;
    TXMLTag &doc = *FXMLData;
    QString rules = doc.ReadString(QStringLiteral("site.shopcart.relproducts.rules"));
    // The rules are converted only while no relations are stored, so existing relations are not
    // overwritten. The old element is deleted in both cases, and its absence makes a later call
    // return at once.
    if (!rules.isEmpty() &&
        doc.ReadString(QStringLiteral("site.shopcart.relproducts.relations")).isEmpty()) {
        // The leading line break lets the first rule match the same pattern as the others, a line
        // break followed by "ref=". It is cut off again by mid(2) when the relations are written.
        rules = kCRLF + rules;
        const QList<TQxTopic *> topics = FTopicList ? FTopicList->Topics() : QList<TQxTopic *>();
        for (TQxTopic *topic : topics) {
            if (topic->GetType() != QLatin1StringView("catalogue") || !topic->UseCart())
                continue;
            TXMLTag *items = topic->FXMLData->FindTag(QStringLiteral("data.items"));
            if (!items)
                continue;
            for (TXMLTag *item : items->Children) {
                if (item->Name() != QLatin1StringView("item"))
                    continue;
                const QString ref = topic->ShopItem_GetRef(item, -1);
                // A reference stands either before "=" at the start of a line or between slashes
                // in a list. Matching with these borders keeps "A1" from being found in "A10". If
                // A1 has the identifier p1 and B2 has p2, the line "A1=/B2/C3/" becomes
                // "p1=/p2/C3/", and C3 stays as it is when no catalogue holds it.
                const QString lineRef = kCRLF + ref + u'=';
                const QString listRef = u'/' + ref + u'/';
                // Items that no rule mentions are left before their identifier is asked for.
                if (!rules.contains(lineRef) && !rules.contains(listRef))
                    continue;
                const QString puid = topic->ShopItem_GetPUID(item);
                rules = ReplaceFirst(rules, lineRef, kCRLF + puid + u'=');
                rules.replace(listRef, u'/' + puid + u'/');
            }
        }
        doc.WriteString(QStringLiteral("site.shopcart.relproducts.relations"), rules.mid(2));
    }
    doc.DeleteTag(QStringLiteral("site.shopcart.relproducts.rules"));
}

static QString ReplaceFieldInfoText(const QString &text, const QString &field,
                                    const QString &element, const QString &value)
{
    // The closing quote belongs to the search text, so "url_1" does not find the field
    // "url_1_text". Further attributes may follow it and are kept as part of the block.
    const QString start = QStringLiteral("\t\t\t<field name = \"") + field + u'"';
    const QString end = QStringLiteral("\t\t\t</field>");
    const qsizetype from = text.indexOf(start);
    if (from < 0)
        return text;
    const qsizetype to = text.indexOf(end, from + start.size());
    if (to < 0)
        return text;
    // The search for the element is confined to this one field; in the whole text it could run on
    // into the next field and change that one. When the field has no such element, or just an
    // empty "<var_desc/>", its text stays as it was.
    QString block = text.mid(from + start.size(), to - from - start.size());
    const QString open = u'<' + element + u'>';
    const QString close = QStringLiteral("</") + element + u'>';
    const qsizetype valueFrom = block.indexOf(open);
    if (valueFrom >= 0) {
        const qsizetype valueTo = block.indexOf(close, valueFrom + open.size());
        if (valueTo >= 0)
            block.replace(valueFrom + open.size(), valueTo - valueFrom - open.size(), value);
    }
    QString result = text;
    return result.replace(from, to + end.size() - from, start + block + end);
}

static QString PayPalField(const QString &name, const QString &tab, const QString &varName,
                           const QString &varType, const QString &label, const QString &desc,
                           const QString &list, const QString &value, const QString &attrs)
{
    // Builds one field as XML text in the tabs and line breaks of the generated document. Nothing
    // is encoded here, so callers pass texts that are ready for XML. `attrs` must start with its
    // own blank, a null `desc` gives an empty element, and an empty `list` leaves var_list out.
    const QString t3 = QStringLiteral("\t\t\t");
    const QString t4 = QStringLiteral("\t\t\t\t");
    QString out =
        t3 + QStringLiteral("<field name = \"") + name + u'"' + attrs + QStringLiteral(">\r\n");
    out += t4 + QStringLiteral("<tab>") + tab + QStringLiteral("</tab>\r\n");
    out += t4 + QStringLiteral("<var_name>") + varName + QStringLiteral("</var_name>\r\n");
    out += t4 + QStringLiteral("<var_type>") + varType + QStringLiteral("</var_type>\r\n");
    out += t4 + QStringLiteral("<var_label>") + label + QStringLiteral("</var_label>\r\n");
    out += t4 +
           (desc.isNull() ? QStringLiteral("<var_desc/>")
                          : QStringLiteral("<var_desc>") + desc + QStringLiteral("</var_desc>")) +
           kCRLF;
    if (!list.isEmpty())
        out += t4 + QStringLiteral("<var_list>") + list + QStringLiteral("</var_list>\r\n");
    out += t4 + QStringLiteral("<value>") + value + QStringLiteral("</value>\r\n");
    out += t3 + QStringLiteral("</field>\r\n");
    return out;
}

void TQxSite::ConvertPayPal1To2()
{
    if (!FXMLData)
        return;
    TXMLTag *payments = FXMLData->FindTag(QStringLiteral("site.shopcart.payments"), true);
    // The upgrade is done on the text of all payment modes and parsed back at the end. Each early
    // return below comes before the tree is touched, so a missing block or template leaves the
    // modes as they were.
    QString all = payments->GenerateXML();
    const QString marker =
        QStringLiteral("\t<payment>\r\n\t\t<name>PayPal</name>\r\n\t\t<version>1.00</version>\r\n");
    // The marker includes the version, so a mode raised to 2.00 is not found by a later call. The
    // first PayPal mode of version 1.00 is converted.
    const qsizetype from = all.indexOf(marker);
    if (from < 0)
        return;
    const QString endMark = QStringLiteral("\t</payment>");
    const qsizetype to = all.indexOf(endMark, from + marker.size());
    if (to < 0)
        return;
    const QString templateFile = PaymentTemplate(QStringLiteral("pm.paypal-"));
    if (templateFile.isEmpty())
        return;
    const TQxPayment mode(templateFile);
    // Texts of the template go into XML text and are encoded for it.
    auto info = [&](const QString &field, TQxPaymentFieldInfo kind) {
        return TXMLTag::EncodeXMLEntities(mode.GetFieldInfo(field, kind));
    };
    using K = TQxPaymentFieldInfo;

    // From the start of the marker through the closing tag. `all` stays unchanged until the end,
    // so `from` and `to` are still valid there for putting the block back.
    QString block = all.mid(from, to + endMark.size() - from);
    block = ReplaceFirst(block, QStringLiteral("\t\t<version>1.00</version>\r\n"),
                         QStringLiteral("\t\t<version>2.00</version>\r\n"));
    // Under an English interface the existing texts are kept. In another language the presentation
    // and the labels listed below are taken again from the template found for that language, or
    // from the English one.
    if (GetUILanguage().toLower() != QLatin1StringView("en")) {
        const QString open = QStringLiteral("<presentation>");
        const qsizetype p = block.indexOf(open);
        if (p >= 0) {
            const qsizetype q = block.indexOf(QLatin1StringView("</presentation>"), p);
            if (q >= 0)
                block.replace(p + open.size(), q - p - open.size(),
                              TXMLTag::EncodeXMLEntities(mode.ReadString(
                                  QStringLiteral("payment.provider_info.presentation"))));
        }
        // Each row names a field, the element inside it to be replaced, and the template text that
        // goes there. The kind has to fit the element, since nothing further down compares the
        // two.
        const struct
        {
            const char *field;
            const char *element;
            K kind;
        } texts[] = {
            {"merchant_1", "var_label", K::PAYMENT_FIELD_LABEL},
            {"merchant_1", "var_desc", K::PAYMENT_FIELD_DESC},
            {"currency", "var_label", K::PAYMENT_FIELD_LABEL},
            {"testmode", "var_label", K::PAYMENT_FIELD_LABEL},
            {"testmode", "var_list", K::PAYMENT_FIELD_LIST},
            {"upload_ci", "var_label", K::PAYMENT_FIELD_LABEL},
            {"upload_ci", "var_desc", K::PAYMENT_FIELD_DESC},
            {"upload_sc", "var_label", K::PAYMENT_FIELD_LABEL},
            {"upload_sc", "var_desc", K::PAYMENT_FIELD_DESC},
            {"url_1", "var_label", K::PAYMENT_FIELD_LABEL},
            {"url_1_text", "var_label", K::PAYMENT_FIELD_LABEL},
            {"url_2", "var_label", K::PAYMENT_FIELD_LABEL},
            {"url_2_text", "var_label", K::PAYMENT_FIELD_LABEL},
        };
        for (const auto &text : texts)
            block = ReplaceFieldInfoText(block, QLatin1StringView(text.field),
                                         QLatin1StringView(text.element),
                                         info(QLatin1StringView(text.field), text.kind));
    }

    const QString merchantTab = QStringLiteral("Merchant account");
    const QString merchants =
        PayPalField(QStringLiteral("merchant_2"), merchantTab,
                    QStringLiteral("PW_PAYPAL_CLIENT_ID"), QStringLiteral("edit"),
                    info(QStringLiteral("merchant_2"), K::PAYMENT_FIELD_LABEL),
                    info(QStringLiteral("merchant_2"), K::PAYMENT_FIELD_DESC), QString(), QString(),
                    QStringLiteral(" required = \"yes\"")) +
        PayPalField(QStringLiteral("merchant_3"), merchantTab,
                    QStringLiteral("PW_PAYPAL_SANDBOX_CLIENT_ID"), QStringLiteral("edit"),
                    info(QStringLiteral("merchant_3"), K::PAYMENT_FIELD_LABEL),
                    info(QStringLiteral("merchant_3"), K::PAYMENT_FIELD_DESC), QString(), QString(),
                    QStringLiteral(" required = \"no\""));
    // The exact opening tag of the unused merchant_2 placeholder. The two new merchant fields take
    // its place, so a block whose merchant_2 is written differently does not receive them.
    const QString oldMerchant =
        QStringLiteral("\t\t\t<field name = \"merchant_2\" required = \"no\" used = \"no\">");
    const qsizetype m = block.indexOf(oldMerchant);
    if (m >= 0) {
        const QString fieldEnd = QStringLiteral("\t\t\t</field>");
        qsizetype e = block.indexOf(fieldEnd, m);
        if (e >= 0) {
            e += fieldEnd.size();
            // The replacement lines end with CR LF; the break that followed the old block stays
            // with it.
            if (block.mid(e, 2) == kCRLF)
                e += 2;
            block.replace(m, e - m, merchants);
        }
    }

    const QString detailTab = QStringLiteral("Payment details");
    const QString check = QStringLiteral("checkbox[0|1]");
    // The new fields start with defaults of their own: "0" for upload_version and btn_pp_pill, "1"
    // for use_shipping and "gold" for the button colour.
    const QString details =
        PayPalField(QStringLiteral("upload_version"), detailTab,
                    QStringLiteral("PW_PAYPAL_CHECKOUT"), check,
                    info(QStringLiteral("upload_version"), K::PAYMENT_FIELD_LABEL), QString(),
                    QString(), QStringLiteral("0"), QString()) +
        PayPalField(QStringLiteral("use_shipping"), detailTab,
                    QStringLiteral("PW_PAYPAL_USE_SHIPPING"), check,
                    info(QStringLiteral("use_shipping"), K::PAYMENT_FIELD_LABEL), QString(),
                    QString(), QStringLiteral("1"), QString()) +
        PayPalField(QStringLiteral("btn_pp_pill"), detailTab, QStringLiteral("PW_PAYPAL_BTN_PILL"),
                    check, info(QStringLiteral("btn_pp_pill"), K::PAYMENT_FIELD_LABEL), QString(),
                    QString(), QStringLiteral("0"), QString()) +
        PayPalField(QStringLiteral("btn_pp_color"), detailTab,
                    QStringLiteral("PW_PAYPAL_BTN_COLOR"), QStringLiteral("combobox"),
                    info(QStringLiteral("btn_pp_color"), K::PAYMENT_FIELD_LABEL), QString(),
                    QStringLiteral("gold|blue|silver|black|white"), QStringLiteral("gold"),
                    QString());
    const QString url1 = QStringLiteral("\t\t\t<field name = \"url_1\">");
    // The new fields are placed directly before url_1, whose opening tag is put back behind them.
    // The search text ends right after the name, so "url_1_text" does not match it.
    block = ReplaceFirst(block, url1, details + url1);

    all.replace(from, to + endMark.size() - from, block);
    payments->Clear();
    // The text was written from the payment modes, with one block of the program's own added.
    (void)payments->ParseXML(all);
    SetModified(true);
}

void TQxSite::ConvertPayPalPillButton12()
{
    TXMLTag *payments =
        FXMLData ? FXMLData->FindTag(QStringLiteral("site.shopcart.payments")) : nullptr;
    if (!payments)
        return;
    // Looks at the first payment element alone; the other modes are not examined.
    TXMLTag *first = nullptr;
    for (TXMLTag *child : payments->Children) {
        if (child->Name() == QLatin1StringView("payment")) {
            first = child;
            break;
        }
    }
    TXMLTag *fields = first ? first->FindTag(QStringLiteral("fields")) : nullptr;
    if (!fields)
        return;
    for (TXMLTag *field : fields->Children) {
        if (field->Name() != QLatin1StringView("field") ||
            field->GetAttr(QStringLiteral("name")) != QLatin1StringView("btn_pp_pill"))
            continue;
        // The fallback "dummy" is neither "0" nor "1", so a missing value is treated like an
        // invalid one and becomes "0". A valid choice is left alone.
        const QString value = field->ReadString(QStringLiteral("value"), QStringLiteral("dummy"));
        if (value != QLatin1StringView("0") && value != QLatin1StringView("1"))
            field->WriteString(QStringLiteral("value"), QStringLiteral("0"));
        // The first btn_pp_pill field ends the search, whether or not its value had to be changed.
        return;
    }
}
