/*
 * Fills the shop's script templates for one language and writes them to the output's "_qxsc/"
 * folder. GenerateCartFiles builds one TQxCartRun and hands it to each save step, so the steps
 * share the generator, the site, the folders and the product records. A script step reads its
 * template through the run, replaces placeholders in a TQxCartTemplate with values turned into
 * script literals, and writes the joined text under a name carrying the language suffix. The
 * folder must exist before the first step, and the server catalogue comes last because it relies
 * on records left by an earlier step.
 */
#include "generator/site/uqxCartFiles.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsScript.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxPayment.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace Qt::StringLiterals;

// Gen and Site are references, so a run must not outlive the generator it was built from.
TQxCartRun::TQxCartRun(TQxGenerator &gen)
    : Gen(gen)
    , Site(gen.Site())
    , Folder(gen.Site().FDirOutput + QStringLiteral("_qxsc/"))
    , Templates(ShopTemplatesFolder())
{}

// The variant goes into the template's name only: with V() ".sec", "shop" is read from
// "shop.sec.js", while the callers write the result without the variant.
QString TQxCartRun::ReadTemplate(const QString &name, bool utf8) const
{
    return ReadCipheredFile(Templates + name + V() + QStringLiteral(".js"), TemplatePassPhrase(),
                            utf8, false);
}

void TQxCartRun::Write(const QString &name, const QString &text, bool byteOrderMark) const
{
    if (!WriteTextFileEnc(Folder + name, text, TEncoding::UTF8, byteOrderMark))
        LogEvent(QStringLiteral("Cannot write ") + Folder + name);
}

QString TQxCartRun::Msg(const QString &id) const
{
    return Site._LC(id);
}

void TQxCartRun::LogStep(const QString &name) const
{
    if (LogLevel() > 0)
        LogEvent(name);
}

QString TQxCartRun::L() const
{
    return Gen.LangExt();
}

QString TQxCartRun::V() const
{
    return Gen.FObfExt;
}

// The line breaks are replaced before encoding; afterwards a CR LF would already be an escape
// sequence and the search would miss it. The result brings its own double quotes, so callers must
// not add any.
QString CartText(const QString &text)
{
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("<br>"));
    return EncodeJSONString(shown);
}

void CopyCartFile(const QString &source, const QString &target)
{
    const QByteArray bytes = ReadFileBytes(source);
    TAtomicFileWriter out(target);
    // The chain stops at the first step that fails, so Commit runs only after a complete write and
    // the error text belongs to the step that failed.
    if (!out.Open() || !out.Write(bytes) || !out.Commit())
        throw std::runtime_error(
            QStringLiteral("%1 (%2)").arg(out.ErrorString(), target).toStdString());
}

QString CartBool(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

std::optional<double> StoredNumber(const QString &text)
{
    // At most one separator is accepted and no grouping or exponent: "12,50" and ".5" pass, while
    // "1,234.50", "1e3" and an empty text give nothing.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    trimmed.replace(u',', u'.');
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // A digit string too long for a double passes the pattern but must not reach a script as
    // "inf".
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString CartNumberText(double value)
{
    // Up to 10 decimals without trailing zeros.
    QString written = QString::number(value, 'f', 10);
    // The test for "." ends the loop once the point itself is gone, which protects the zeros of
    // whole numbers: 12.5 goes from "12.5000000000" to "12.5", and 100 from "100.0000000000" to
    // "100", not "1".
    while (written.contains(u'.') && (written.endsWith(u'0') || written.endsWith(u'.')))
        written.chop(1);
    // A tiny negative value such as -0.00000000001 rounds to "-0.0000000000" and is trimmed to
    // "-0", which is written as plain zero.
    return written == QLatin1String("-0") ? QStringLiteral("0") : written;
}

// The fallback goes into the script unchecked, so it must itself be a valid script number.
QString CartNumber(const QString &stored, const QString &fallback)
{
    const std::optional<double> value = StoredNumber(stored);
    return value ? CartNumberText(*value) : fallback;
}

// The whole template starts as one piece marked as template text. Each replacement splits a piece
// in three, so filling %X% with v in "a%X%b" leaves "a", "v" and "b", with only "v" closed to
// later searches.
TQxCartTemplate::TQxCartTemplate(const QString &text)
    : FPieces{{text, true}}
{}

// Pieces stay in text order, so the first piece that matches holds the first occurrence. A
// placeholder that a template repeats needs Every, or a further call, for the rest.
void TQxCartTemplate::First(const QString &placeholder, const QString &value)
{
    for (qsizetype i = 0; i < FPieces.size(); ++i) {
        if (putAt(i, placeholder, value))
            return;
    }
}

void TQxCartTemplate::Every(const QString &placeholder, const QString &value)
{
    // After a split, the template's rest is two pieces further on.
    for (qsizetype i = 0; i < FPieces.size(); ++i) {
        // Together with the loop's own step this skips the inserted value and lands on the rest,
        // where the next occurrence may stand.
        if (putAt(i, placeholder, value))
            ++i;
    }
}

// Only the first start marker counts: if no end follows it, nothing changes, even when a complete
// block stands later. With "x#S#y", a value and "z#E#w" as pieces, a block from #S# to #E# leaves
// "x", the new value and "w".
bool TQxCartTemplate::Block(const QString &start, const QString &end, const QString &value)
{
    for (qsizetype i = 0; i < FPieces.size(); ++i) {
        if (!FPieces[i].FromTemplate)
            continue;
        const qsizetype from = FPieces[i].Text.indexOf(start);
        if (from < 0)
            continue;
        // The end may lie in a later piece of the template: the values between go with the
        // block.
        qsizetype j = i;
        // Searching behind the start marker keeps an earlier end marker, or one overlapping the
        // start, from closing the block.
        qsizetype to = FPieces[i].Text.indexOf(end, from + start.size());
        while (to < 0 && ++j < FPieces.size()) {
            if (FPieces[j].FromTemplate)
                to = FPieces[j].Text.indexOf(end);
        }
        if (to < 0)
            return false;
        // The rest must be copied before the truncation: when both markers lie in the same piece,
        // j equals i and truncating would cut the rest away.
        const QString rest = FPieces[j].Text.mid(to + end.size());
        FPieces[i].Text.truncate(from);
        // Removes the pieces after the start up to and including the one with the end; when both
        // markers share a piece the count is zero.
        FPieces.remove(i + 1, j - i);
        FPieces.insert(i + 1, TPiece{value, false});
        FPieces.insert(i + 2, TPiece{rest, true});
        return true;
    }
    return false;
}

QString TQxCartTemplate::Text() const
{
    QString text;
    for (const TPiece &piece : FPieces)
        text += piece.Text;
    return text;
}

// Splits the template piece at the placeholder's first occurrence around the value.
bool TQxCartTemplate::putAt(qsizetype index, const QString &placeholder, const QString &value)
{
    // An empty placeholder would match at position 0 of every piece, and Every would then go on
    // splitting without end.
    if (!FPieces[index].FromTemplate || placeholder.isEmpty())
        return false;
    // The copy keeps the full text, since the piece is shortened before the part behind the
    // placeholder is taken from it.
    const QString text = FPieces[index].Text;
    const qsizetype at = text.indexOf(placeholder);
    if (at < 0)
        return false;
    FPieces[index].Text = text.left(at);
    FPieces.insert(index + 1, TPiece{value, false});
    FPieces.insert(index + 2, TPiece{text.mid(at + placeholder.size()), true});
    return true;
}

QString GetMerchantEShopURL(TQxGenerator &gen)
{
    TQxSite &site = gen.Site();
    const QString uid = site.MerchantEShopUID();
    if (uid.isEmpty())
        return QString();
    if (gen.Design())
        return QStringLiteral("TOPIC_UID_") + uid;
    const TQxPageRef page = site.GetPageRefFromUID(uid);
    TQxTopic *topic = page.Topic();
    // The test for null comes first, so that a missing topic is not taken for the home page when
    // that is null too.
    if (topic && topic == site.GetHomePage())
        return gen.Publish() ? site.GetAbsoluteURL() + u'/' : QStringLiteral("index.html");
    return gen.PageFN(page);
}

QString MakeOrderCheckCode(const TQxSite &site)
{
    return site.CounterCode(QStringLiteral("o2m"), site.OrderFormEmail());
}

void GenerateCartFiles(TQxGenerator &gen)
{
    TQxCartRun run(gen);
    run.LogStep(QStringLiteral("GenerateCartFiles"));
    // Has to precede the steps, since they write straight into this folder.
    QDir().mkpath(run.Folder);
    SaveMainFiles(run);
    if (run.Site.UseISBiz() && !gen.ExportTemplate())
        SaveIServFiles(run);
    SaveShopcartData(run);
    SaveCustomerFormData(run);
    SaveDelModeData(run);
    SavePaymentData(run);
    // The catalogue comes from the records the data scripts were written from.
    if (run.Site.UseISBiz() && !gen.ExportTemplate())
        SaveServerCatalog(run);
}

// The order logo's name as a plain file name of the shop data folder: a stored name cannot
// reach another folder through the copy, nor the script as a path.
static QString plainLogoName(const QString &stored)
{
    // Backslashes are turned first because QFileInfo takes them for ordinary characters on systems
    // other than Windows. "..\img\logo.png" becomes "logo.png", and a name ending with a separator
    // becomes empty, which the caller treats as no logo.
    QString name = stored;
    name.replace(u'\\', u'/');
    name = QFileInfo(name).fileName();
    return name == u"." || name == u".." ? QString() : name;
}

// The statement that tells a visitor of a local preview that the order will not be sent: the
// title, an empty line and the explanation.
static QString previewAlert()
{
    // The line breaks are written as script escapes in a literal of their own: passed through
    // CartText, a real CR LF would become "<br>", which an alert shows as typed.
    return u"alert("_s + CartText(_("PREVIEW MODE")) + u"+\" :\\r\\n\\r\\n\"+"_s +
           CartText(_("You are using a preview of your website locally on your machine and this "
                      "order form will not be submitted using the online web service.")) +
           u"+\" \"+"_s +
           CartText(_("If you want to receive the email notification of this order, you need to "
                      "publish your website and use it directly from the Internet.")) +
           u"); "_s;
}

// The shop's switches that the shop script and the order script share: the advertising pixel's
// and the analytics' shop events, each off while its code is missing.
static void putTrackerSwitches(TQxCartTemplate &script, const TQxSite &site)
{
    script.First(u"%FBPIXEL_EVENT_ACTIVATED%"_s, CartBool(site.UseFacebookPixel_BIZ_Events()));
    script.First(u"%GA_EVENT_ACTIVATED%"_s, CartBool(site.UseGoogleAnalytics_BIZ_Events()));
}

// Fills the "shop" template. Each placeholder is replaced once, and one that the template lacks is
// passed over silently, so a renamed placeholder shows up only in the written script.
static QString shopScript(TQxCartRun &run)
{
    TQxSite &site = run.Site;
    TQxCartTemplate script(run.ReadTemplate(u"shop"_s, true));
    const auto text = [&](const QString &placeholder, const QString &messageId) {
        script.First(placeholder, CartText(run.Msg(messageId)));
    };
    script.First(u"%RTL_LANG%"_s, CartBool(run.Gen.IsRTL()));
    // A cart limited to a single product gets no quantity field, even when the site asks for one.
    script.First(u"%TC_ADDQTYFIELD%"_s,
                 CartBool(site.UseItemCartQuantity() && !site.SingleProductCartMode()));
    script.First(u"%TC_LBL_FIELDSEP%"_s, CartText(u":"_s));
    text(u"%TC_LBL_MORE%"_s, u"Display text continuation prompt"_s);
    text(u"%TC_LBL_PRICE%"_s, u"Product price label"_s);
    text(u"%TC_LBL_REFERENCE%"_s, u"Product reference label"_s);
    text(u"%TC_LBL_QUANTITY%"_s, u"Product quantity label"_s);
    text(u"%TC_ERR_INVALIDQTY%"_s, u"Shopcart full alert"_s);
    text(u"%TC_LBL_AVAILABILITY%"_s, u"Stock availability label"_s);
    text(u"%TC_LBL_ADDTOCART%"_s, u"Add item to cart button title"_s);
    script.First(u"%TC_DISPLAY_PRICEVOL%"_s, CartBool(site.SC_DisplayPriceVolume()));
    text(u"%TC_LBL_PRICEVOL1%"_s, u"Unit price label"_s);
    text(u"%TC_LBL_PRICEVOL2%"_s, u"Label for price per volume"_s);
    text(u"%TC_LBL_BUYNOW%"_s, u"Buy now button title"_s);
    text(u"%TC_LBL_SHOWCART%"_s, u"View cart prompt"_s);
    // The same page reference that SaveMainFiles generates, so the link and the written page agree
    // on the file name.
    script.First(u"%URL_CHECKOUT%"_s, CartText(run.Gen.PageFN(TQxPageRef::Special(1))));
    script.First(u"%TC_SHOWSTOCK%"_s, CartBool(site.ShowStockQty()));
    script.First(u"%TC_RADIO_SUBPRODUCTS%"_s, CartBool(site.DisplayRadioSubProducts()));
    putTrackerSwitches(script, site);
    return script.Text();
}

// The order address: the merchant's own script, or the order service of the i-Services.
static QString orderScriptAddress(const TQxSite &site)
{
    // An empty script address falls back to the order service, whatever the submit action is.
    const QString script = site.OrderFormSubmitScript();
    if (site.OrderFormSubmitAction() != u"order2mail" && !script.isEmpty())
        return script;
    return u"_iserv/qxsc/o2m.php"_s;
}

// Types 1 to 3 reuse the messages that validationScript also offers as title, header and footer;
// type 4 takes the site's own text, and other values give no introduction.
static QString orderIntro(TQxCartRun &run)
{
    switch (run.Site.OrderIntroType()) {
    case 1:
        return run.Msg(u"Printable order title"_s);
    case 2:
        return run.Msg(u"Printable order header"_s);
    case 3:
        return run.Msg(u"Printable order footer"_s);
    case 4:
        return run.Site.OrderIntroCustom();
    default:
        return QString();
    }
}

// Fills the order validation template and, on the way, copies the order logo into the cart folder.
// A failed logo copy throws out of here, so the script is then not written.
static QString validationScript(TQxCartRun &run)
{
    TQxSite &site = run.Site;
    TQxGenerator &gen = run.Gen;
    TQxCartTemplate script(run.ReadTemplate(u"qxsc.validate"_s, true));
    const auto text = [&](const QString &placeholder, const QString &messageId) {
        script.First(placeholder, CartText(run.Msg(messageId)));
    };
    // Comes from the program's interface language, unlike the messages, which follow the language
    // being generated. Only two letters are kept: "en-US" would give "en".
    script.First(u"%VO_MERCHANT_LANG%"_s, CartText(GetUILanguage().left(2).toLower()));
    script.First(u"%VO_VALIDATE_METHOD%"_s,
                 site.OrderFormSubmitAction() == u"script" ? u"1"_s : u"0"_s);
    script.First(u"%VO_SHOW_ERRORS%"_s, CartBool(site.SC_DisplayErrors()));
    text(u"%VO_CUSTFIELDS_TITLE%"_s, u"Customer comment label"_s);
    script.First(u"%VO_CUSTFIELDS_SHOWN%"_s, CartBool(site.OrderFormShowCustomFields()));
    text(u"%VO_STR_MAIL_VENDOR_SUBJECT%"_s, u"Merchant email subject"_s);
    text(u"%VO_STR_UON%"_s, u"Order number short label"_s);
    text(u"%VO_STR_DATE%"_s, u"Order date label"_s);
    text(u"%VO_STR_EMAIL%"_s, u"Customer email address label"_s);
    text(u"%VO_STR_PHONE%"_s, u"Customer phone label"_s);
    text(u"%VO_STR_PRINTORDER%"_s, u"Print order form button title"_s);
    text(u"%VO_STR_PRINTINST%"_s, u"Print instructions button title"_s);
    text(u"%VO_STR_THANKS%"_s, u"Order thanks message"_s);
    text(u"%VO_STR_MAIL_THK_SUBJECT%"_s, u"Customer order email subject"_s);
    text(u"%VO_STR_MAIL_ORDER_ANCHOR%"_s, u"Customer order text link"_s);
    text(u"%VO_STR_BACKTOSHOP%"_s, u"Back to eShop text link"_s);
    text(u"%VO_PAYNOW_PMINST%"_s, u"Pay now instruction message"_s);
    text(u"%VO_ERR_MSG%"_s, u"Order error message"_s);
    script.First(u"%DIR_RTL%"_s, CartText(gen.IsRTL() ? u" dir=\"rtl\""_s : QString()));
    script.First(u"%TA_LEFT%"_s, CartText(gen.LeftAlign()));
    script.First(u"%TA_RIGHT%"_s, CartText(gen.RightAlign()));
    // Without a main catalogue the template's own way back stays.
    const QString shop = GetMerchantEShopURL(gen);
    // The searched text is the template's own code, so it must match character for character. For
    // a home page in preview it becomes location.href="index.html".
    if (!shop.isEmpty())
        script.First(u"window.location.href='./'"_s, u"location.href="_s + CartText(shop));
    putTrackerSwitches(script, site);
    script.First(
        u"%VO_PRINT_TITLE%"_s,
        CartText(site.OrderDisplayTitle() ? run.Msg(u"Printable order title"_s) : QString()));
    script.First(
        u"%VO_PRINT_HEADER%"_s,
        CartText(site.OrderDisplayHeader() ? run.Msg(u"Printable order header"_s) : QString()));
    // Fetched ahead because an empty footer must not leave a lone rule. A footer "Thanks" is
    // stored as "{hr}Thanks" and turns into "<hr>Thanks" in the final replacement.
    const QString footer = run.Msg(u"Printable order footer"_s);
    script.First(
        u"%VO_PRINT_FOOTER%"_s,
        CartText(site.OrderDisplayFooter() && !footer.isEmpty() ? u"{hr}"_s + footer : QString()));

    const QString logo = plainLogoName(site.GetOrderLogoFilename());
    if (!logo.isEmpty() && QFileInfo(site.FDirShopcart + logo).isFile())
        CopyCartFile(site.FDirShopcart + logo, run.Folder + logo);
    script.First(u"%VO_ORDER_LOGO%"_s, CartText(logo));
    script.First(u"%VO_ORDER_INTRO%"_s, CartText(orderIntro(run)));
    script.First(u"%VO_ORDER_INTRO_ALIGN%"_s, CartText(site.OrderDisplayIntroAlign()));

    const QString alertStart = u"#PREVIEW_ALERT_START#"_s;
    const QString alertEnd = u"#PREVIEW_ALERT_END#"_s;
    // Design mode drops the markers with everything between them. The other modes remove just the
    // markers and keep the code between, with the alert statement standing in place of the start
    // marker in a preview.
    if (gen.Design()) {
        script.Block(alertStart, alertEnd, QString());
    } else {
        // A published order form is sent for real: the warning is for local previews only.
        script.First(alertStart, gen.Preview() ? previewAlert() : QString());
        script.First(alertEnd, QString());
    }
    script.First(u"%URL_O2MSCRIPT%"_s, CartText(orderScriptAddress(site)));
    // The merchant's address would only feed address harvesters: the order service has it.
    script.First(u"%MERCHANT_EMAIL%"_s, CartText(QString()));
    script.First(u"%VO_CTR%"_s, CartText(MakeOrderCheckCode(site)));
    // In the design view the printable order opens in a window of its own instead of printing
    // the design page.
    if (gen.Design())
        script.First(u"window.print()"_s, u"window.open(\"\", \"qxsc_print\", \"width=800\")"_s);
    // The messages' own line and rule marks too: inside a literal they stay text.
    return script.Text().replace(u"{br}"_s, u"<br>"_s).replace(u"{hr}"_s, u"<hr>"_s);
}

static QString payWithScript(TQxCartRun &run)
{
    TQxCartTemplate script(run.ReadTemplate(u"qxsc.paywith"_s, false));
    script.First(u"%PW_LANGUAGECODE%"_s, CartText(run.Gen.Lang().toUpper()));
    script.First(u"%PW_ORDERLABEL%"_s, CartText(run.Msg(u"Order number long label"_s)));
    return script.Text();
}

void SaveMainFiles(TQxCartRun &run)
{
    run.LogStep(u"GenerateCartFiles.SaveMainFiles"_s);
    // Scripts take the suffix, so languages can share the folder: "-fr" gives "shop-fr.js". The
    // stock pictures and index.html have none and are written again by each language's run.
    const QString L = run.L();
    CopyFindFiles(run.Templates, u"stock*.svg"_s, run.Folder, true);
    run.Write(u"index.html"_s,
              u"<!doctype html><html><head><meta charset=utf-8></head><body></body></html>"_s);
    run.Write(u"shop"_s + L + u".js"_s, shopScript(run));
    run.Write(u"qxsc.common"_s + L + u".js"_s, run.ReadTemplate(u"qxsc.common"_s, false));
    run.Write(u"qxsc.realtime"_s + L + u".js"_s, run.ReadTemplate(u"qxsc.realtime"_s, false));
    run.Site.GeneratePage(TQxPageRef::Special(1));
    run.Write(u"qxsc.validate"_s + L + u".js"_s, validationScript(run));
    run.Write(u"qxsc.paywith"_s + L + u".js"_s, payWithScript(run));
}

// Outside design mode the removed block ends at the first "return false;}" behind the condition,
// so the template must not hold an earlier one inside that block. In design mode just the
// condition changes, to "if(true)".
void SaveDelModeData(TQxCartRun &run)
{
    run.LogStep(u"GenerateCartFiles.SaveDelModeData"_s);
    TQxCartTemplate script(run.ReadTemplate(u"qxsc.delmode"_s, false));
    script.First(u"%STR_NODELIVERYMODE%"_s,
                 CartText(run.Msg(u"No delivery mode choices message"_s)));
    script.First(u"%BTN_OK%"_s, CartText(run.Msg(u"OK button label"_s)));
    script.First(u"%STR_MR_LABEL_PR%"_s, CartText(run.Site.MondialRelayLabelPR()));
    script.First(u"%STR_MR_NO_PR%"_s, CartText(run.Site.MondialRelayNoPR()));
    // The block behind "if(false==true)" serves the design view alone: design pages run it, the
    // others lose it.
    if (run.Gen.Design())
        script.First(u"false==true"_s, u"true"_s);
    else
        script.Block(u"if(false==true)"_s, u"return false;}"_s, QString());
    run.Write(u"qxsc.delmode"_s + run.L() + u".js"_s, script.Text());
}

void SavePaymentData(TQxCartRun &run)
{
    run.LogStep(u"GenerateCartFiles.SavePaymentData"_s);
    // This template is written as read, with no placeholders filled in.
    run.Write(u"qxsc.paymode"_s + run.L() + u".js"_s, run.ReadTemplate(u"qxsc.paymode"_s, false));
}
