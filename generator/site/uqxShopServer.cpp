// The shop's server scripts below "_iserv/": the order receiver, the order status page, the
// receiver of the payment notifications (of sold files and of the payment modes' own scripts),
// and the administration's views of the orders, the stock and the customers' accounts. Each is
// an i-Services template whose placeholders become whole PHP literals; none receives a secret:
// the mail account, the passwords and the site secret stay in "common/config.php", where the
// scripts read them.

#include "generator/site/uqxCartFiles.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "generator/site/uqxISFiles.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxPayment.h"
#include "model/uqxSite.h"

#include <QDir>

#include <functional>

using namespace Qt::StringLiterals;

// The sender of the shop's mails: the merchant's own sender address, else the order address.
static QString merchantFrom(const TQxSite &site)
{
    const QString from = site.MerchantEmailFrom();
    return from.isEmpty() ? site.OrderFormEmail() : from;
}

// The languages a delivery mail can be written in: the site's, then its sub-languages in the
// order of the site document.
static QStringList deliveryLanguages(const TQxSite &site)
{
    QStringList codes{site.SiteISO639Code()};
    if (site.SiteIsMultilingual()) {
        QStringList more;
        site.FillLanguageList(more);
        codes += more;
    }
    return codes;
}

// "array( 'en' => '...', 'de' => '...' )": a text of each language.
static QString phpTextsByLanguage(const QStringList &codes,
                                  const std::function<QString(const QString &)> &text)
{
    QStringList pairs;
    for (const QString &code : codes)
        pairs << EncodePHPLiteral(code) + u" => "_s + EncodePHPLiteral(text(code));
    return u"array( "_s + pairs.join(u", "_s) + u" )"_s;
}

// "array( 'en','de','fr' )".
static QString phpCodes(const QStringList &codes)
{
    QStringList literals;
    for (const QString &code : codes)
        literals << EncodePHPLiteral(code);
    return u"array( "_s + literals.join(u',') + u" )"_s;
}

// The length of the line end at index: 2 for CR LF, 1 for LF, else 0.
static qsizetype lineEndAt(const QString &text, qsizetype index)
{
    if (text.mid(index, 2) == u"\r\n")
        return 2;
    return index < text.size() && text.at(index) == u'\n' ? 1 : 0;
}

// The stock page without the comments of its template: every "<!--" to the next "-->", then
// every "//" to the end of its line with the line end, so that the line runs on into the next.
// A comment without its end stays.
static QString withoutComments(const QString &text)
{
    QString kept;
    qsizetype from = 0;
    for (qsizetype start; (start = text.indexOf(u"<!--"_s, from)) >= 0;) {
        const qsizetype end = text.indexOf(u"-->"_s, start + 4);
        if (end < 0)
            break;
        kept += QStringView(text).mid(from, start - from);
        from = end + 3;
    }
    kept += QStringView(text).mid(from);

    QString joined;
    from = 0;
    for (qsizetype start; (start = kept.indexOf(u"//"_s, from)) >= 0;) {
        const qsizetype end = kept.indexOf(u'\n', start + 2);
        if (end < 0)
            break;
        joined += QStringView(kept).mid(from, start - from);
        from = end + 1;
    }
    joined += QStringView(kept).mid(from);
    return joined;
}

// The stock page as the preview shows it: its markup without the PHP blocks, which no preview
// runs. A block that opens on a line of its own ("<?php" and a line end) goes with the line end
// after its "?>". A block left open runs to the end of the file in PHP: it goes to the end here
// too, so that no server code is ever shown as markup.
static QString withoutPhp(const QString &text)
{
    QString markup;
    qsizetype from = 0;
    for (qsizetype start; (start = text.indexOf(u"<?"_s, from)) >= 0;) {
        markup += QStringView(text).mid(from, start - from);
        const qsizetype end = text.indexOf(u"?>"_s, start + 2);
        if (end < 0)
            return markup;
        from = end + 2;
        if (text.mid(start, 5) == u"<?php" && lineEndAt(text, start + 5) > 0)
            from += lineEndAt(text, from);
    }
    markup += QStringView(text).mid(from);
    return markup;
}

// The customers' accounts view of the administration page.
static QString accountsView(const TQxSite &site)
{
    TQxPhpTemplate view(ReadISTemplate(u"accounts/bo.php"_s));
    view.First(u"%CURRENCY_FMT%"_s, EncodePHPLiteral(ISCurrencyFormat(site)));
    view.First(u"%DECIMAL_SYMB%"_s, EncodePHPLiteral(site.SiteDecimalSeparator()));
    view.First(u"%DECIMAL_NB%"_s, QString::number(site.SiteCurrencyDecimals()));
    view.First(u"%ADMIN_LOGIN%"_s, EncodePHPLiteral(site.ISAdminLogin()));
    return view.Text();
}

// The receiver of the payment notifications that deliver sold files by mail.
static QString paymentNotificationScript(const TQxSite &site)
{
    TQxPhpTemplate ipn(ReadISTemplate(u"common/ipn.php"_s));
    ipn.First(u"%MERCHANT_FROM%"_s, EncodePHPLiteral(merchantFrom(site)));
    // The account and its password stay in the configuration, where the script reads them.
    ipn.First(u"%MAIL_ACCOUNT%"_s, EncodePHPLiteral(QString()));
    ipn.Every(u"%LANG%"_s, EncodePHPLiteral(GetUILanguage().left(2).toLower()));
    ipn.First(u"%MERCHANT_BCC%"_s, PhpBool(site.MerchantEmailBcc()));
    ipn.First(u"%IPN_DEFAULT_LANG%"_s, EncodePHPLiteral(site.SiteISO639Code()));
    const QStringList codes = deliveryLanguages(site);
    ipn.First(u"%IPN_EMAIL_FDL_TITLE%"_s, phpTextsByLanguage(codes, [&site](const QString &code) {
                  return site.GetDeliveryEmailTitle(code, false);
              }));
    ipn.First(u"%IPN_EMAIL_FDL_MSG%"_s, phpTextsByLanguage(codes, [&site](const QString &code) {
                  return site.GetDeliveryEmailMsg(code, false);
              }));
    ipn.First(u"%IPN_SUPPORTED_LANGS%"_s, phpCodes(codes));
    return ipn.Text();
}

// True when a used payment mode writes a server script of its own: its payment notifications go
// on to ipn.php.
static bool paymentModeNotifies(TQxSite &site)
{
    for (const TXMLTag *element : site.GetXmlPayments()) {
        const TQxPayment mode(element);
        if (mode.Enabled() && mode.UsePHP())
            return true;
    }
    return false;
}

// The orders view of the administration page.
static QString ordersView(const TQxSite &site)
{
    TQxPhpTemplate view(ReadISTemplate(u"qxsc/bo.php"_s));
    view.Every(u"%DATEFMT%"_s,
               EncodePHPLiteral(site.UserDateFormat() == u"dd/mm/yyyy" ? u"d/m/y"_s : u"m/d/y"_s));
    return view.Text();
}

// The real-time stock view: the published page, or in a preview its markup alone. The
// template's comments go first, so that no value put in is ever taken for one.
static QString stockView(const TQxSite &site, bool preview)
{
    QString text = withoutComments(ReadISTemplate(u"qxsc/bo_stock.php"_s));
    if (preview)
        text = withoutPhp(text);
    TQxPhpTemplate view(text);
    view.First(u"%SALT%"_s, EncodePHPLiteral(site.CtrSalt()));
    view.First(u"%SKIP_SUB_PRODUCTS%"_s, PhpBool(site.ISBOStock_SkipSubProducts()));
    return view.Text();
}

// The order status page. Its message names the order as "$oid", which the script replaces: in
// a single-quoted literal it stays text.
static QString orderStatusScript()
{
    TQxPhpTemplate status(ReadISTemplate(u"qxsc/so.php"_s));
    status.First(u"%ERROR_MSG%"_s,
                 EncodePHPLiteral(_("Sorry, the order $oid was not found. Please contact the "
                                    "administrator of the website for further information.")));
    return status.Text();
}

// The customers' accounts page of the published site, for the order mails; empty in a preview,
// without accounts, or while the site's address is unknown (a mail needs a whole address).
static QString accountsAddress(const TQxGenerator &gen)
{
    const TQxSite &site = gen.Site();
    if (!gen.Publish() || !site.UseAccounts())
        return QString();
    const QString root = site.GetAbsoluteURL();
    return root.isEmpty() ? QString() : root + u"/_accounts.php"_s;
}

// The order receiver that the order form posts to. The check code it gets is the one every
// order form carries: public, so the script recomputes each order from the server's catalogue.
static QString orderScript(const TQxGenerator &gen)
{
    const TQxSite &site = gen.Site();
    TQxPhpTemplate o2m(ReadISTemplate(u"qxsc/o2m.php"_s));
    o2m.First(u"%REALTIME_STOCK%"_s, PhpBool(site.UseISForm2mailRealtimeStock()));
    o2m.First(u"%BACKUP_ORDER%"_s, PhpBool(site.UseISForm2mailSaveOrders()));
    o2m.First(u"%MERCHANT_TO%"_s, EncodePHPLiteral(site.OrderFormEmail()));
    o2m.First(u"%USE_HTTPS%"_s, PhpBool(gen.SSL()));
    o2m.First(u"%ORDER_EMAIL_ADD_URL%"_s, PhpBool(site.OrderEmailAddURL()));
    o2m.First(u"%MAX_PERIOD%"_s, QString::number(site.ISDownloadFiles_MaxDays()));
    o2m.First(u"%ACCOUNTS_URL%"_s, EncodePHPLiteral(accountsAddress(gen)));
    o2m.First(u"%ACCOUNTS_USED%"_s, PhpBool(gen.Publish() && site.UseAccounts()));
    o2m.First(u"%COOKIE_ACCOUNT_INF%"_s, EncodePHPLiteral(site.GetSC_UID() + u"-account_inf"_s));
    o2m.First(u"%MAIL_ACCOUNT%"_s, EncodePHPLiteral(QString()));
    o2m.First(u"%MERCHANT_BCC%"_s, PhpBool(site.MerchantEmailBcc()));
    o2m.First(u"%MERCHANT_DATE_FORMAT%"_s, EncodePHPLiteral(site.UserDateFormat()));
    o2m.First(u"%VO_CTR%"_s, EncodePHPLiteral(MakeOrderCheckCode(site)));
    return o2m.Text();
}

// The order mails' texts of the language being generated, for the order receiver, which writes
// the customer's mail in the order's language and the shop's in the main language. Site messages
// may hold markup: a mail line takes their text, and a label loses its own ":".
static QString orderMailTexts(const TQxSite &site)
{
    static const std::pair<const char *, const char *> kMessages[] = {
        {"customer_subject", "Customer order email subject"},
        {"merchant_subject", "Merchant email subject"},
        {"thanks", "Order thanks message"},
        {"order", "Order number long label"},
        {"date", "Order date label"},
        {"status", "Customer order text link"},
        {"subtotal", "Subtotal order label"},
        {"rebate", "Item order rebate label"},
        {"coupon", "Coupon name and label"},
        {"delivery", "Delivery mode label"},
        {"total", "Total"},
        {"payment", "Payment mode label"},
    };
    const auto line = [](const QString &message) { return HTMLToText(message).trimmed(); };
    QStringList entries;
    for (const auto &[key, message] : kMessages) {
        QString text = line(site._LC(QLatin1String(message)));
        if (text.endsWith(u':'))
            text = text.chopped(1).trimmed();
        entries << u"\t"_s + EncodePHPLiteral(QLatin1String(key)) + u" => "_s +
                       EncodePHPLiteral(text) + u","_s;
    }
    entries << u"\t'organization' => "_s + EncodePHPLiteral(line(site.OrganizationName())) + u","_s;
    return u"<?php\r\n// The order mails' texts of one language; a request made for the file "
           "prints nothing.\r\nreturn array(\r\n"_s +
           entries.join(u"\r\n"_s) + u"\r\n);\r\n"_s;
}

// Writes the file when its service is on, else removes what an earlier build left: a script of
// a service switched off would go on answering on the host.
static void writeOrRemove(const QString &fileName, bool on, const std::function<QString()> &text)
{
    if (on)
        WriteISFile(fileName, text());
    else
        DeleteFileSafe(fileName);
}

void SaveIServFiles(TQxCartRun &run)
{
    run.LogStep(u"GenerateCartFiles.SaveIServFiles"_s);
    TQxGenerator &gen = run.Gen;
    TQxSite &site = run.Site;
    const QString iserv = site.FDirOutput + u"_iserv/"_s;
    const QString common = iserv + u"common/"_s;
    const QString qxsc = iserv + u"qxsc/"_s;

    // The common folder first: a publication's "com.php" with the configuration it reads. Outside
    // a publication that pair is never written, and the scripts below cannot run there anyway.
    IS_GenerateCommonFiles(gen);
    CopyCommonTemplate(u"getip.php"_s, common);
    CopyCommonTemplate(u"chkdirs.php"_s, common);
    QDir().mkpath(qxsc);
    WriteISGuard(qxsc, false);

    if (gen.Publish()) {
        const QString accounts = iserv + u"accounts/"_s;
        if (site.UseAccounts()) {
            QDir().mkpath(accounts);
            WriteISFile(accounts + u"bo.php"_s, accountsView(site));
        } else {
            DeleteFolder(accounts);
        }
    }

    // A payment mode's own notification script hands a confirmed payment to ipn.php: the script
    // must be there for it as well as for the files sold.
    writeOrRemove(common + u"ipn.php"_s,
                  site.UseISDownloadFilesOrders() || paymentModeNotifies(site),
                  [&site] { return paymentNotificationScript(site); });

    const bool saved = site.UseISForm2mailSaveOrders();
    const bool stock = saved && site.UseISForm2mailRealtimeStock() && !gen.Design();
    writeOrRemove(qxsc + u"bo.php"_s, saved, [&site] { return ordersView(site); });
    // The stock view runs on the host alone: a preview shows its markup as a page.
    writeOrRemove(qxsc + u"bo-stock.php"_s, stock && gen.Publish(),
                  [&site] { return stockView(site, false); });
    // Without real-time stock a publication's stock page is an empty page, a page like every
    // other ".html" of the site.
    if (stock && gen.Preview())
        WriteISFile(qxsc + u"bo-stock.html"_s, stockView(site, true));
    else if (saved && gen.Publish() && !stock)
        WriteISFile(qxsc + u"bo-stock.html"_s, u"<html></html>"_s);
    else
        DeleteFileSafe(qxsc + u"bo-stock.html"_s);
    writeOrRemove(qxsc + u"so.php"_s, saved, [] { return orderStatusScript(); });

    WriteISFile(qxsc + u"o2m.php"_s, orderScript(gen));
    // "texts.php" for the main language, "texts-de.php" ... for the others; only the host's
    // receiver reads them.
    writeOrRemove(qxsc + u"texts"_s + gen.LangExt() + u".php"_s, gen.Publish(),
                  [&site] { return orderMailTexts(site); });
}
