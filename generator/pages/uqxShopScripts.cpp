// The shop's scripts and the date picker's files of a page.
#include "generator/pages/uqxShopScripts.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageLibraries.h"
#include "generator/pages/uqxPagePhases.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "generator/uqxGenerator.h"
#include "model/uqxElementRows.h"
#include "model/uqxPayment.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Fills a page's script and style lists with the shop's files and the date picker's.
// AddShopScripts makes the choice: the checkout page gets the long list of AddCheckoutScripts,
// while the search, accounts and cart pages share a shorter one, and other pages get nothing.
// Everything is written into the merge passed along, file by file in the order of the calls. The
// date picker joins the checkout only when the stored order form has a date field.
bool OrderFormHasDateField(TQxPageMerge &merge)
{
    const TXMLTag *fields =
        merge.Site.FXMLData ? merge.Site.FXMLData->FindTag(u"site.shopcart.order.form.formfields"_s)
                            : nullptr;
    if (!fields)
        return false;
    // Both settings must agree on the same field. The validator is compared by its start, so
    // "date" and longer names beginning with it count; one match is enough.
    for (const TXMLTag *field : fields->FindTags(u"formfield"_s))
        if (QxSettings::Get(field, QxElementRows::kRowForm_FieldType) == u"input" &&
            QxSettings::Get(field, QxElementRows::kRowForm_FieldValidatorType)
                .startsWith(u"date"_s))
            return true;
    return false;
}

void AddDatePickerScripts(TQxPageMerge &merge)
{
    const QString locale = merge.Site.DatePickerLangExt();
    merge.AddScript(u"_scripts/jquery/ui/jquery.ui.datepicker.min.js"_s, false);
    // An empty locale leaves the picker with its built-in texts, as there is no file name to
    // build.
    if (!locale.isEmpty())
        merge.AddScript(u"_scripts/jquery/ui/locales/jquery.ui.datepicker-"_s + locale + u".js"_s,
                        false);
    merge.AddScript(u"_scripts/jquery/ui/validate.js"_s, false);
    merge.AddStyleSheet(u"_scripts/jquery/datepicker/daterangepicker.css"_s);
    merge.Links.append(u"<style>.daterangepicker .calendar-table th, .daterangepicker "
                       u".calendar-table td{padding:0}</style>"_s);
    // The range picker works on moment's date objects, so moment has to come before it.
    merge.AddScript(u"_scripts/jquery/datepicker/moment-with-locales.min.js"_s, false);
    // The literal puts no quotes around the value; they have to come from EncodeJSONString. For
    // "en" or an empty locale page_lang is not declared here.
    if (!locale.isEmpty() && locale != u"en")
        merge.Scripts.append(u"<script>var page_lang="_s + EncodeJSONString(locale) +
                             u";</script>"_s);
    merge.AddScript(u"_scripts/jquery/datepicker/daterangepicker.min.js"_s, false);
}

// The cookie plugin: design pages take the program's copy.
static void AddCookiePlugin(TQxPageMerge &merge)
{
    merge.AddScript(u"_scripts/"_s + (merge.Gen.Design() ? u"_design"_s : u"cookie"_s) +
                        u"/jquery.ckie.min.js"_s,
                    false);
}

// Each name gets the language extension before ".js": with an extension of "-fr", "qxsc.data"
// becomes "_qxsc/qxsc.data-fr.js".
static void AddShopFiles(TQxPageMerge &merge, std::initializer_list<const char16_t *> names)
{
    for (const char16_t *name : names)
        merge.AddScript(u"_qxsc/"_s + QString::fromUtf16(name) + merge.Gen.LangExt() + u".js"_s,
                        true);
}

static void AddRealtimeStock(TQxPageMerge &merge)
{
    if (merge.Site.UseISForm2mailRealtimeStock())
        merge.AddScript(u"_iserv/qxsc/data/realtime.stock.js"_s, true);
}

// The client script of each enabled payment mode, in the language's and the mode's variant. A
// stored name that is no plain file name of the shop templates never reaches the page.
static void AddPaymentScripts(TQxPageMerge &merge)
{
    // Slashes and a leading dot fail the pattern, but it lets "a..b" through, hence the separate
    // test for two dots below.
    static const QRegularExpression plain(u"^[A-Za-z0-9_-][A-Za-z0-9._-]*$"_s);
    const QString ext = merge.Gen.LangExt();
    for (const TXMLTag *element : merge.Site.GetXmlPayments()) {
        const TQxPayment payment(element);
        QString name = QxSettings::Get(&payment, QxElementRows::kRowPayment_FirstScriptFile);
        // A mode that fails a test is skipped alone; the loop goes on with the next one.
        if (!payment.Enabled() || name.isEmpty() || !plain.match(name).hasMatch() ||
            name.contains(u".."_s))
            continue;
        const qsizetype dot = name.lastIndexOf(u'.');
        const QString extension = dot < 0 ? QString() : name.mid(dot);
        // The preview variant replaces the name only if its template exists, so a mode without one
        // keeps its normal script. The file is looked up before the language extension is added.
        if (merge.Gen.Preview() && !extension.isEmpty()) {
            const QString preview = ReplaceFirst(name, extension, u"_preview"_s + extension);
            if (QFileInfo(ProgramServices().TemplatesDir() + u"shopcart/"_s + preview).isFile())
                name = preview;
        }
        // Comes after the preview step, so the language stands last: "pay.js" turns into
        // "pay_preview.js", then with "-fr" into "pay_preview-fr.js". A name without a dot stays
        // as it is.
        if (!ext.isEmpty() && !extension.isEmpty())
            name = ReplaceFirst(name, extension, ext + extension);
        merge.AddScript(u"_qxsc/"_s + name, true);
    }
}

static void AddCheckoutScripts(TQxPageMerge &merge)
{
    if (OrderFormHasDateField(merge))
        AddDatePickerScripts(merge);
    AddCookiePlugin(merge);
    merge.AddStyleSheet(u"_scripts/colorbox/colorbox.css"_s, u"screen"_s);
    merge.AddScript(u"_scripts/colorbox/jquery.colorbox-min.js"_s, false);
    merge.AddScript(u"_scripts/security/crypto.js"_s, false);
    AddShopFiles(merge, {u"qxsc.common", u"qxsc.checkout", u"qxsc.custform", u"qxsc.data"});
    AddRealtimeStock(merge);
    AddShopFiles(merge, {u"qxsc.delmode", u"qxsc.paymode", u"qxsc.paywith", u"qxsc.shopcart"});
    // The lists stay whole when a payment mode fails: the error passes on after them.
    std::exception_ptr failure;
    try {
        AddPaymentScripts(merge);
    } catch (...) {
        // Scripts of the modes handled before the error stay in the list; the modes after it are
        // not reached.
        failure = std::current_exception();
    }
    if (!merge.Gen.Design() && merge.Site.GetShipmentWidgets().contains(u"WID_MONDIALRELAY"_s)) {
        // The picker is an outside script, so its map library comes from outside too, pinned.
        const QString script = PublicLeafletScriptAddress();
        const QString style = PublicLeafletStyleAddress();
        // Begins with the quote that closes the integrity value. Browsers refuse a file from
        // another origin that has an integrity hash but no crossorigin attribute.
        const QString crossOrigin = u"\" crossorigin=\"anonymous\""_s;
        // Library, style and picker go in as one entry, which keeps the map library ahead of the
        // picker that uses it.
        merge.Scripts.append(
            u"<script src=\""_s + script + u"\" integrity=\""_s + LibraryIntegrityOf(script) +
            crossOrigin + u"></script><link rel=\"stylesheet\" type=\"text/css\" href=\""_s +
            style + u"\" integrity=\""_s + LibraryIntegrityOf(style) + crossOrigin +
            u"><script src=\""_s + QLatin1String(QxHosts::ParcelShopPicker) + u"\"></script>"_s);
    }
    AddShopFiles(merge, {u"qxsc.shopcart", u"qxsc.validate", u"shop"});
    if (failure)
        std::rethrow_exception(failure);
}

void AddShopScripts(TQxPageMerge &merge)
{
    const TQxPageRef &page = merge.Run.topic;
    // Returns at once, since the checkout list already holds the cart's files and the code below
    // would ask for them again.
    if (page.IsPfn(1)) {
        AddCheckoutScripts(merge);
        return;
    }
    // Can be null, so the cart test further down checks it first; search and accounts pages pass
    // without a topic.
    const TQxTopic *topic = page.Topic();
    const bool search = page.IsPfn(3);
    // The customer accounts page loads the cart and checkout scripts after its area; they stand
    // on the shop's shared helpers and data like on any cart page.
    const bool accounts = page.IsPfn(6) && merge.Site.IsLoginUsed();
    // A topic that doesn't use the cart still qualifies when its finished text shows suggested
    // products, so the page text must be in the merge before this runs.
    if (!search && !accounts &&
        !(topic && (topic->UseCart() || merge.Page.contains(u"<div class=\"suggProd "_s))))
        return;
    AddCookiePlugin(merge);
    merge.AddStyleSheet(u"_scripts/colorbox/colorbox.css"_s, u"screen"_s);
    merge.AddScript(u"_scripts/colorbox/jquery.colorbox-min.js"_s, false);
    AddShopFiles(merge, {u"qxsc.common", u"qxsc.checkout", u"qxsc.data"});
    AddRealtimeStock(merge);
    AddShopFiles(merge, {u"qxsc.shopcart"});
    if (search)
        AddShopFiles(merge, {u"qxsc.search2"});
    AddShopFiles(merge, {u"shop"});
}
