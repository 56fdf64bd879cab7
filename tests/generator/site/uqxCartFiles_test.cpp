/*
 * Checks the scripts that GenerateCartFiles writes into the "_qxsc" folder of a built site, mostly
 * by running them in node and comparing the values their variables end up with. The fixture lays
 * stub templates and a message catalogue. A test then opens a shop, changes its settings, calls
 * generate, and reads the result through value, together or cartFile. Messages of the main
 * language have to be in place before the shop is opened. The stubs, the list of message ids and
 * the tables of variable names depend on one another, so a name changed in one must be changed in
 * the others. The last test drives the placeholder filler TQxCartTemplate directly, without a
 * site.
 */
#include "generator/site/uqxCartFiles.h"

#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "model/uqxSite.h"

#include "support/CartFixture.h"
#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/NodeScript.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <functional>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace uqxCartFiles_test {

namespace {

// Every site message the main steps read.
const QStringList kMessageIds = {
    u"Display text continuation prompt"_s,
    u"Product price label"_s,
    u"Product reference label"_s,
    u"Product quantity label"_s,
    u"Shopcart full alert"_s,
    u"Stock availability label"_s,
    u"Add item to cart button title"_s,
    u"Unit price label"_s,
    u"Label for price per volume"_s,
    u"Buy now button title"_s,
    u"View cart prompt"_s,
    u"Customer comment label"_s,
    u"Merchant email subject"_s,
    u"Order number short label"_s,
    u"Order date label"_s,
    u"Customer email address label"_s,
    u"Customer phone label"_s,
    u"Print order form button title"_s,
    u"Print instructions button title"_s,
    u"Order thanks message"_s,
    u"Customer order email subject"_s,
    u"Customer order text link"_s,
    u"Back to eShop text link"_s,
    u"Pay now instruction message"_s,
    u"Order error message"_s,
    u"Printable order title"_s,
    u"Printable order header"_s,
    u"Printable order footer"_s,
    u"Order number long label"_s,
    u"No delivery mode choices message"_s,
    u"OK button label"_s,
};

// The scripts that carry stored texts, each run in a scope of its own, with the variables that
// hold those texts.
struct TTextScript
{
    // The JavaScript variable under which together keeps what the script returns. It is the part
    // before the dot in expressions such as "shop.more".
    const char16_t *scope;
    const char16_t *file;
    // Names parted by exactly one blank, since together splits on it and a doubled blank would
    // yield a field without a name. Each name must be declared in the script's stub, or node stops
    // with a reference error and no expression gets a value.
    const char16_t *vars;
};
// Besides texts, the validate entry exports alerts, the list its stub fills, so that a test can
// count the alerts raised while the script ran.
const TTextScript kTextScripts[] = {
    {u"shop", u"shop.js",
     u"more price reference quantity invalidQty availability addToCart priceVol1 priceVol2 buyNow "
     u"showCart"},
    {u"validate", u"qxsc.validate.js",
     u"custTitle vendorSubject uon date email phone printOrder printInst thanks thanksSubject "
     u"orderAnchor backToShop payNow errMsg title header footer intro o2m logo alerts"},
    {u"paywith", u"qxsc.paywith.js", u"label"},
    {u"delmode", u"qxsc.delmode.js", u"none ok prLabel prNone"},
};

// The variables that carry a site message ("scope.var").
const struct
{
    // Both halves must be known to kTextScripts: the scope as an entry, the variable in that
    // entry's vars. Otherwise the expression finds nothing to read.
    const char16_t *var;
    // Has to be listed in kMessageIds too, as putMessages writes only those. "Printable order
    // footer" is in that list but not in this table, because its variable holds "<hr>" before the
    // message; the tests add validate.footer by hand.
    const char16_t *messageId;
} kMessageVars[] = {
    {u"shop.more", u"Display text continuation prompt"},
    {u"shop.price", u"Product price label"},
    {u"shop.reference", u"Product reference label"},
    {u"shop.quantity", u"Product quantity label"},
    {u"shop.invalidQty", u"Shopcart full alert"},
    {u"shop.availability", u"Stock availability label"},
    {u"shop.addToCart", u"Add item to cart button title"},
    {u"shop.priceVol1", u"Unit price label"},
    {u"shop.priceVol2", u"Label for price per volume"},
    {u"shop.buyNow", u"Buy now button title"},
    {u"shop.showCart", u"View cart prompt"},
    {u"validate.custTitle", u"Customer comment label"},
    {u"validate.vendorSubject", u"Merchant email subject"},
    {u"validate.uon", u"Order number short label"},
    {u"validate.date", u"Order date label"},
    {u"validate.email", u"Customer email address label"},
    {u"validate.phone", u"Customer phone label"},
    {u"validate.printOrder", u"Print order form button title"},
    {u"validate.printInst", u"Print instructions button title"},
    {u"validate.thanks", u"Order thanks message"},
    {u"validate.thanksSubject", u"Customer order email subject"},
    {u"validate.orderAnchor", u"Customer order text link"},
    {u"validate.backToShop", u"Back to eShop text link"},
    {u"validate.payNow", u"Pay now instruction message"},
    {u"validate.errMsg", u"Order error message"},
    {u"validate.title", u"Printable order title"},
    {u"validate.header", u"Printable order header"},
    {u"paywith.label", u"Order number long label"},
    {u"delmode.none", u"No delivery mode choices message"},
    {u"delmode.ok", u"OK button label"},
};

// Stub templates: each placeholder where a whole literal stands, and the markers where the
// shop's scripts have them, so that node can run the output and give the values back.
const QString kShopStub =
    uR"JS(var rtl = %RTL_LANG%, addQty = %TC_ADDQTYFIELD%, sep = %TC_LBL_FIELDSEP%;
var more = %TC_LBL_MORE%, price = %TC_LBL_PRICE%, reference = %TC_LBL_REFERENCE%;
var quantity = %TC_LBL_QUANTITY%, invalidQty = %TC_ERR_INVALIDQTY%;
var availability = %TC_LBL_AVAILABILITY%, addToCart = %TC_LBL_ADDTOCART%;
var priceVol = %TC_DISPLAY_PRICEVOL%, priceVol1 = %TC_LBL_PRICEVOL1%, priceVol2 = %TC_LBL_PRICEVOL2%;
var buyNow = %TC_LBL_BUYNOW%, showCart = %TC_LBL_SHOWCART%, checkout = %URL_CHECKOUT%;
var showStock = %TC_SHOWSTOCK%, radio = %TC_RADIO_SUBPRODUCTS%;
var pixel = %FBPIXEL_EVENT_ACTIVATED%, analytics = %GA_EVENT_ACTIVATED%;
var again = "%TC_LBL_MORE%";
)JS"_s;

const QString kValidateStub = uR"JS(var alerts = [], opened = null;
function alert(m) { alerts.push(m); }
window.open = function (u, n, c) { opened = [u, n, c]; };
window.print = function () { opened = "printed"; };
var lang = %VO_MERCHANT_LANG%, method = %VO_VALIDATE_METHOD%, showErrors = %VO_SHOW_ERRORS%;
var custTitle = %VO_CUSTFIELDS_TITLE%, custShown = %VO_CUSTFIELDS_SHOWN%;
var vendorSubject = %VO_STR_MAIL_VENDOR_SUBJECT%, uon = %VO_STR_UON%, date = %VO_STR_DATE%;
var email = %VO_STR_EMAIL%, phone = %VO_STR_PHONE%, printOrder = %VO_STR_PRINTORDER%;
var printInst = %VO_STR_PRINTINST%, thanks = %VO_STR_THANKS%;
var thanksSubject = %VO_STR_MAIL_THK_SUBJECT%, orderAnchor = %VO_STR_MAIL_ORDER_ANCHOR%;
var backToShop = %VO_STR_BACKTOSHOP%, payNow = %VO_PAYNOW_PMINST%, errMsg = %VO_ERR_MSG%;
var dirRtl = %DIR_RTL%, left = %TA_LEFT%, right = %TA_RIGHT%;
function back() { window.location.href='./'; return location.href; }
var pixel = %FBPIXEL_EVENT_ACTIVATED%, analytics = %GA_EVENT_ACTIVATED%;
var title = %VO_PRINT_TITLE%, header = %VO_PRINT_HEADER%, footer = %VO_PRINT_FOOTER%;
var logo = %VO_ORDER_LOGO%, intro = %VO_ORDER_INTRO%, introAlign = %VO_ORDER_INTRO_ALIGN%;
var previewOnly = false;
#PREVIEW_ALERT_START#previewOnly = true;#PREVIEW_ALERT_END#
var o2m = %URL_O2MSCRIPT%, merchant = %MERCHANT_EMAIL%, ctr = %VO_CTR%;
function doPrint() { window.print(); return opened; }
var lines = "a{br}b{hr}c{br}d{hr}", again = "%VO_CTR%";
)JS"_s;

// The text ends in a line break that the template reader drops, so the expected output of this
// one-line script has none.
const QString kPayWithStub = uR"JS(var code = %PW_LANGUAGECODE%, label = %PW_ORDERLABEL%;
)JS"_s;

// The block in pick runs from "if(false==true)" to "return false;}". In design mode it stays and
// its condition comes true, so pick returns "checked"; in the other modes it is cut out and pick
// returns "chosen". The later "false==true" must stay untouched in every mode, which again shows
// by being false.
const QString kDelModeStub = uR"JS(var none = %STR_NODELIVERYMODE%, ok = %BTN_OK%;
var prLabel = %STR_MR_LABEL_PR%, prNone = %STR_MR_NO_PR%;
function pick() { if(false==true){ return "checked"; return false;} return "chosen"; }
var again = false==true;
)JS"_s;

// Templates the step copies as they are; the accent shows that no re-encoding happens.
const QString kCommonStub = u"var common = \"caf\u00e9\";"_s;
const QString kRealtimeStub = u"var realtime = 1;"_s;
const QString kPayModeStub = u"var paymode = \"m\u00e9thode\";"_s;

// The files of one language that the main steps write, without the language suffix.
const QStringList kScriptFiles = {
    u"shop.js"_s,         u"qxsc.common.js"_s,  u"qxsc.realtime.js"_s, u"qxsc.validate.js"_s,
    u"qxsc.paywith.js"_s, u"qxsc.delmode.js"_s, u"qxsc.paymode.js"_s,
};

// The alert as node hands it back. The script builds it from several joined literals, which the
// golden text of the validation script shows piece by piece.
const QString kPreviewAlert =
    u"PREVIEW MODE :\r\n\r\nYou are using a preview of your website locally on your machine and "
    "this order form will not be submitted using the online web service. If you want to receive "
    "the email notification of this order, you need to publish your website and use it directly "
    "from the Internet."_s;

// A golden text as the output holds it: the template reader gives every line a CR LF and drops
// the last line break.
QString Golden(const QString &text)
{
    QString lines = text;
    // Takes bare line feeds only: a text that already had CR LF would get its carriage returns
    // doubled.
    lines.replace(u"\n"_s, u"\r\n"_s);
    // Drops one break of two characters: "a\nb\n" becomes "a\r\nb\r\n" and then "a\r\nb". A text
    // that ends in two breaks keeps the first.
    return lines.endsWith(u"\r\n"_s) ? lines.chopped(2) : lines;
}

QString Json(const QJsonArray &values)
{
    // Compact output has no blanks after commas or colons, so expected values must be written the
    // same way, as in "[true,false]".
    return QString::fromUtf8(QJsonDocument(values).toJson(QJsonDocument::Compact));
}

// A file name with the language suffix before ".js".
QString WithLang(const QString &file, const QString &lang)
{
    // The main language has an empty code, and its files carry no suffix.
    if (lang.isEmpty())
        return file;
    QString name = file;
    // Three characters from the end is where ".js" begins: "shop.js" with "de" is cut after "shop"
    // and gives "shop-de.js". A name with a longer extension would be split in the wrong place.
    return name.insert(name.size() - 3, u'-' + lang);
}

// What a stored text reads in a one-line message catalogue: up to its first line break.
QString CatalogueLine(const QString &value)
{
    // Stops at a carriage return or a line feed, whichever comes first: "a\r\nb" gives "a", a
    // value that starts with a break gives an empty text, and one without a break comes back
    // whole.
    qsizetype end = 0;
    while (end < value.size() && value.at(end) != u'\r' && value.at(end) != u'\n')
        ++end;
    return value.left(end);
}

} // namespace

// SetUp leaves templates and English messages ready but opens no site. A test can therefore still
// replace a template or the catalogue, and only then open the shop that reads them.
class CartFilesTest : public CartTest
{
protected:
    void SetUp() override
    {
        // Runs first because the steps below write into folders the base fixture provides. If node
        // is missing, the skip further down leaves SetUp at once and the test body does not run.
        CartTest::SetUp();
        // The scripts are judged by running them.
        if (!HaveNode())
            GTEST_SKIP() << "node is missing";
        // The checkout page is a whole page: it takes the program's page templates, while the
        // shop templates are the test's own.
        const QString program = main.TQxMainServices::DataDir() + u"templates/"_s;
        // The qualified call above takes the data folder from the base class and passes over an
        // override, so program names the source of the links and main.dataDir the place where they
        // are put.
        for (const QString &folder : {u"images"_s, u"scripts"_s, u"themes"_s, u"widgets"_s})
            QFile::link(program + folder, main.dataDir + u"templates/"_s + folder);
        putStubs();
        // Each message reads as its own id in brackets, so a label that lands in the wrong
        // variable shows at once which message it came from.
        putMessages(u"en"_s, [](const QString &id) { return u'[' + id + u']'; });
    }

    // SetUp calls this before the test body, so a later putTemplate for one name changes that stub
    // alone and leaves the rest as they are here.
    void putStubs()
    {
        putTemplate(u"shop.js"_s, kShopStub);
        putTemplate(u"qxsc.common.js"_s, kCommonStub);
        putTemplate(u"qxsc.realtime.js"_s, kRealtimeStub);
        putTemplate(u"qxsc.validate.js"_s, kValidateStub);
        putTemplate(u"qxsc.paywith.js"_s, kPayWithStub);
        putTemplate(u"qxsc.delmode.js"_s, kDelModeStub);
        putTemplate(u"qxsc.paymode.js"_s, kPayModeStub);
        // The two icons differ in their id, so that a copy of one under the other's name would be
        // noticed.
        putTemplate(u"stock-low.svg"_s, u"<svg id=\"low\"/>"_s);
        putTemplate(u"stock-out.svg"_s, u"<svg id=\"out\"/>"_s);
        // Not among the files expected in "_qxsc", unlike the two stock icons.
        putTemplate(u"cart.svg"_s, u"<svg/>"_s);
    }

    // The site's own message catalogue of a language, every message the steps read in it; read
    // when the site opens or a language is generated.
    void putMessages(const QString &code, const std::function<QString(const QString &)> &value)
    {
        QString text = u"[General]\r\n"_s;
        // Values go in without escaping. One with a line break runs on into the next line of the
        // catalogue, so the message keeps only its first line; CatalogueLine gives the text to
        // expect then. The whole list is written on each call, so value must answer for every id
        // and not just for the one a test cares about.
        for (const QString &id : kMessageIds)
            text += id + u'=' + value(id) + u"\r\n"_s;
        WriteBytes(siteDir() + u"/Data/_locales/LCSiteMessages-"_s + code + u".txt"_s,
                   text.toUtf8());
    }

    // The cart files of the open site in mode (and a sub-language).
    std::unique_ptr<TQxGenerator> generate(const QString &mode, const QString &lang = QString())
    {
        // The generator is handed back so that a test can ask the same generation for page names
        // or for the address of the catalogue page.
        auto gen = generation(mode);
        // The language must be chosen before the files are generated, since it decides both their
        // suffix and their texts. An empty code leaves the main language in force.
        if (!lang.isEmpty())
            gen->SetLanguage(lang, true);
        GenerateCartFiles(*gen);
        return gen;
    }

    // The value of an expression after running an output file in node, as JSON; a script that
    // does not run fails the test.
    QString value(const QString &file, const QString &expression)
    {
        QString error;
        const QJsonArray result = NodeValues(cartFile(file), {expression}, &error);
        // An EXPECT, not an ASSERT: the fatal form returns without a value and does not compile in
        // a function that returns a string.
        EXPECT_EQ(error, QString()) << qPrintable(file);
        // The single value comes back in an array, whose brackets are cut off: ["EN"] becomes "EN"
        // with its quotes still on. Expected texts therefore need the JSON quotes. The substitute
        // for a missing result is not JSON, so it cannot pass for a real value.
        return result.isEmpty() ? u"<no value>"_s : Json(result).mid(1).chopped(1);
    }

    // The scripts that carry stored texts run side by side in one node context, each in a scope
    // of its own; the values of "scope.var" expressions as JSON.
    QString together(const QStringList &expressions)
    {
        // Reads the files without a language suffix only. Scopes are needed because the stubs
        // reuse names, such as pixel and again in both shop.js and the validation script. As all
        // scripts form one source, a stored text that broke out of its literal in one of them
        // would spoil the whole run and not go unnoticed.
        QString script;
        for (const TTextScript &text : kTextScripts) {
            QStringList fields;
            for (const QString &var : QString::fromUtf16(text.vars).split(u' '))
                fields.append(var + u": "_s + var);
            // Gives, for example, "var paywith = (function () { ... return { label: label };
            // })();". The return starts on a new line so that it does not join the script's last
            // line, which has no break of its own.
            script += u"var "_s + QString::fromUtf16(text.scope) + u" = (function () {\n"_s +
                      cartFile(QString::fromUtf16(text.file)) + u"\nreturn { "_s +
                      fields.join(u", "_s) + u" };\n})();\n"_s;
        }
        QString error;
        const QJsonArray result = NodeValues(script, expressions, &error);
        EXPECT_EQ(error, QString());
        return Json(result);
    }

    // The names of the files in "out/_qxsc/", sorted.
    QStringList cartFiles() const
    {
        // Folders are left out, and a folder that does not exist gives an empty list, so the
        // result can be compared with an empty QStringList.
        QStringList names = QDir(out() + u"_qxsc/"_s).entryList(QDir::Files, QDir::Name);
        return names;
    }
};

// ---- file names, languages and copies

TEST_F(CartFilesTest, WritesEveryFileOfTheLanguageUnderItsSuffix)
{
    openShop(u"<multilingual><enabled>1</enabled><languages><de/><ar/></languages>"
             "</multilingual>"_s);
    // Can be laid after the shop is open because the catalogue of a further language is read when
    // that language is generated. Arabic gets no catalogue, so its label is expected to be the
    // English one.
    putMessages(u"de"_s, [](const QString &id) { return u"[de:"_s + id + u']'; });
    const struct
    {
        const char16_t *lang;
        const char16_t *code;
        // This and the next three fields are JSON text, as value returns it, so strings carry
        // their quotes.
        const char16_t *label;
        const char16_t *rtl;
        // The variables dirRtl, left and right together. For a right-to-left language the first
        // holds the attribute with its leading blank, and the other two change places.
        const char16_t *direction;
    } cases[] = {
        {u"", u"\"EN\"", u"\"[Order number long label]\"", u"false", u"[\"\",\"left\",\"right\"]"},
        {u"de", u"\"DE\"", u"\"[de:Order number long label]\"", u"false",
         u"[\"\",\"left\",\"right\"]"},
        {u"ar", u"\"AR\"", u"\"[Order number long label]\"", u"true",
         u"[\" dir=\\\"rtl\\\"\",\"right\",\"left\"]"},
    };
    // The languages are generated one after the other into the same output, which is what the
    // complete file list after the loop relies on.
    for (const auto &c : cases) {
        const QString lang = QString::fromUtf16(c.lang);
        SCOPED_TRACE(lang.toStdString());
        auto gen = generate(u"preview"_s, lang);
        for (const QString &file : kScriptFiles)
            EXPECT_TRUE(cartFileExists(WithLang(file, lang))) << qPrintable(file);
        // Equal without the Golden helper, because the copied stubs are single lines without a
        // final break.
        EXPECT_EQ(cartFile(WithLang(u"qxsc.common.js"_s, lang)), kCommonStub);
        EXPECT_EQ(cartFile(WithLang(u"qxsc.realtime.js"_s, lang)), kRealtimeStub);
        EXPECT_EQ(cartFile(WithLang(u"qxsc.paymode.js"_s, lang)), kPayModeStub);
        const QString payWith = WithLang(u"qxsc.paywith.js"_s, lang);
        EXPECT_EQ(value(payWith, u"code"_s), QString::fromUtf16(c.code));
        EXPECT_EQ(value(payWith, u"label"_s), QString::fromUtf16(c.label));
        EXPECT_EQ(value(WithLang(u"shop.js"_s, lang), u"rtl"_s), QString::fromUtf16(c.rtl));
        EXPECT_EQ(value(WithLang(u"qxsc.validate.js"_s, lang), u"[dirRtl, left, right]"_s),
                  QString::fromUtf16(c.direction));
        // The checkout page of the language is written beside the scripts.
        EXPECT_TRUE(QFileInfo(out() + gen->PageFN(TQxPageRef::Special(1))).isFile());
    }
    // The languages' files stand side by side; the guard page and the stock icons are shared.
    QStringList expected = {u"index.html"_s, u"stock-low.svg"_s, u"stock-out.svg"_s};
    // Three suffixes with eleven scripts each, plus the three shared files, make 36 names. Seven
    // of the eleven are those of kScriptFiles; checkout, custform, data and shopcart are written
    // in the same run.
    for (const QString &lang : {u""_s, u"-ar"_s, u"-de"_s}) {
        for (const char *script : {"qxsc.checkout", "qxsc.common", "qxsc.custform", "qxsc.data",
                                   "qxsc.delmode", "qxsc.paymode", "qxsc.paywith", "qxsc.realtime",
                                   "qxsc.shopcart", "qxsc.validate", "shop"})
            expected << QLatin1String(script) + lang + u".js"_s;
    }
    // The names were added language by language, while the folder is listed by name. There
    // "shop-ar.js" comes before "shop.js", because the hyphen sorts before the dot.
    expected.sort();
    EXPECT_EQ(cartFiles(), expected);
    EXPECT_EQ(cartFile(u"index.html"_s),
              u"<!doctype html><html><head><meta charset=utf-8></head><body></body></html>"_s);
    EXPECT_EQ(cartFile(u"stock-out.svg"_s), u"<svg id=\"out\"/>"_s);
}

// ---- the scripts' values

TEST_F(CartFilesTest, ShopScriptMatchesItsGoldenText)
{
    openShop();
    generate(u"preview"_s);
    // Also pins what a shop without further settings gets: quantity field, price per volume and
    // radio buttons are on, and the stock display is off. The last line keeps its placeholder
    // because only the first occurrence is filled.
    EXPECT_EQ(cartFile(u"shop.js"_s), Golden(uR"JS(var rtl = false, addQty = true, sep = ":";
var more = "[Display text continuation prompt]", price = "[Product price label]", reference = "[Product reference label]";
var quantity = "[Product quantity label]", invalidQty = "[Shopcart full alert]";
var availability = "[Stock availability label]", addToCart = "[Add item to cart button title]";
var priceVol = true, priceVol1 = "[Unit price label]", priceVol2 = "[Label for price per volume]";
var buyNow = "[Buy now button title]", showCart = "[View cart prompt]", checkout = "_checkout.html";
var showStock = false, radio = true;
var pixel = false, analytics = false;
var again = "%TC_LBL_MORE%";
)JS"_s));
}

TEST_F(CartFilesTest, ValidationScriptMatchesItsGoldenText)
{
    // The order address is given, yet merchant is expected to be empty below: the script carries
    // the counter code made from the address and not the address.
    openShop(u"<shopcart><order><email>orders@example.com</email></order></shopcart>"_s);
    generate(u"preview"_s);
    const QString ctr = site->CounterCode(u"o2m"_s, u"orders@example.com"_s);
    // The check code and the program's language are not fixed, so the golden text has its own
    // marks for them, filled in last. "%CTR%" does not occur inside "%VO_CTR%", so the unfilled
    // placeholder on the last line survives. The "\r\n" inside the alert is a backslash sequence
    // in a raw string, which Golden leaves alone since it changes real line feeds only.
    EXPECT_EQ(cartFile(u"qxsc.validate.js"_s),
              Golden(uR"JS(var alerts = [], opened = null;
function alert(m) { alerts.push(m); }
window.open = function (u, n, c) { opened = [u, n, c]; };
window.print = function () { opened = "printed"; };
var lang = "%LANG%", method = 0, showErrors = true;
var custTitle = "[Customer comment label]", custShown = false;
var vendorSubject = "[Merchant email subject]", uon = "[Order number short label]", date = "[Order date label]";
var email = "[Customer email address label]", phone = "[Customer phone label]", printOrder = "[Print order form button title]";
var printInst = "[Print instructions button title]", thanks = "[Order thanks message]";
var thanksSubject = "[Customer order email subject]", orderAnchor = "[Customer order text link]";
var backToShop = "[Back to eShop text link]", payNow = "[Pay now instruction message]", errMsg = "[Order error message]";
var dirRtl = "", left = "left", right = "right";
function back() { location.href="shop.html"; return location.href; }
var pixel = false, analytics = false;
var title = "[Printable order title]", header = "[Printable order header]", footer = "<hr>[Printable order footer]";
var logo = "", intro = "", introAlign = "center";
var previewOnly = false;
alert("PREVIEW MODE"+" :\r\n\r\n"+"You are using a preview of your website locally on your machine and this order form will not be submitted using the online web service."+" "+"If you want to receive the email notification of this order, you need to publish your website and use it directly from the Internet."); previewOnly = true;
var o2m = "_iserv/qxsc/o2m.php", merchant = "", ctr = "%CTR%";
function doPrint() { window.print(); return opened; }
var lines = "a<br>b<hr>c<br>d<hr>", again = "%VO_CTR%";
)JS"_s)
                  .replace(u"%CTR%"_s, ctr)
                  // The merchant's language is the program's.
                  .replace(u"%LANG%"_s, GetUILanguage().left(2).toLower()));
}

TEST_F(CartFilesTest, DeliveryAndPaymentWithScriptsMatchTheirGoldenTexts)
{
    openShop();
    generate(u"publish"_s);
    // The two blanks in pick are those that stood on either side of the block cut out between
    // them. The texts of prLabel and prNone are not catalogue messages: a shop that sets neither
    // gets these French ones.
    EXPECT_EQ(
        cartFile(u"qxsc.delmode.js"_s),
        Golden(uR"JS(var none = "[No delivery mode choices message]", ok = "[OK button label]";
var prLabel = "Point Relais sélectionné:", prNone = "Aucun";
function pick() {  return "chosen"; }
var again = false==true;
)JS"_s));
    EXPECT_EQ(cartFile(u"qxsc.paywith.js"_s),
              u"var code = \"EN\", label = \"[Order number long label]\";"_s);
}

TEST_F(CartFilesTest, ShopSwitchesFollowTheSettings)
{
    const struct
    {
        // The single product switch has no value of its own in the result. It shows only in the
        // first one, which is true when item quantities are on and the single product mode is off.
        bool itemQuantity, singleProduct, priceVolume, showStock, radio;
        const char16_t *expected;
    } cases[] = {
        {true, false, true, false, true, u"[true,true,false,true]"},
        {false, false, false, true, false, u"[false,false,true,false]"},
        // One product per order leaves no quantity to choose.
        {true, true, true, false, true, u"[false,true,false,true]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.expected).toStdString());
        // A shop opened anew for each case keeps the settings of one case from reaching the next.
        openShop();
        site->SetUseItemCartQuantity(c.itemQuantity);
        site->SetSingleProductCartMode(c.singleProduct);
        site->SetSC_DisplayPriceVolume(c.priceVolume);
        site->SetShowStockQty(c.showStock);
        site->SetDisplayRadioSubProducts(c.radio);
        generate(u"preview"_s);
        EXPECT_EQ(value(u"shop.js"_s, u"[addQty, priceVol, showStock, radio]"_s),
                  QString::fromUtf16(c.expected));
    }
}

TEST_F(CartFilesTest, TrackerEventsNeedTheirCodes)
{
    const struct
    {
        const char16_t *pixelId;
        bool pixelEvents;
        const char16_t *analytics4, *analytics;
        bool analyticsEvents;
        // The values of pixel and analytics. Each is true only when its events are switched on and
        // a code is present: the first case has the switches without codes, the third the codes
        // without the switches.
        const char16_t *expected;
    } cases[] = {
        {u"", true, u"", u"", true, u"[false,false]"},
        {u"1234", true, u"G-1", u"", true, u"[true,true]"},
        {u"1234", false, u"G-1", u"", false, u"[false,false]"},
        // The older analytics code alone is a code too.
        {u"", true, u"", u"UA-1", true, u"[false,true]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.expected).toStdString());
        openShop();
        site->SetFacebookPixelId(QString::fromUtf16(c.pixelId));
        site->SetUseFacebookPixel_BIZ_Events(c.pixelEvents);
        site->SetGoogleAnalyticsCode(QString::fromUtf16(c.analytics4));
        site->SetGoogleUACode(QString::fromUtf16(c.analytics));
        site->SetUseGoogleAnalytics_BIZ_Events(c.analyticsEvents);
        generate(u"preview"_s);
        EXPECT_EQ(value(u"shop.js"_s, u"[pixel, analytics]"_s), QString::fromUtf16(c.expected));
        // The events occur in both scripts, so both must come to the same answer from the same
        // settings.
        EXPECT_EQ(value(u"qxsc.validate.js"_s, u"[pixel, analytics]"_s),
                  QString::fromUtf16(c.expected));
    }
}

TEST_F(CartFilesTest, TheWayBackLeadsToTheMainCatalogueInEveryMode)
{
    const struct
    {
        // An empty uid falls back to the topic "shop".
        const char16_t *mainUid;
        const char16_t *mode;
        // Design mode names the topic by its uid, and preview uses the file name of the page. When
        // published, the home page is reached by the address of the site and not by "index.html",
        // while another page keeps its file name.
        const char16_t *expected;
    } cases[] = {
        {u"", u"design", u"TOPIC_UID_shop"},  {u"", u"preview", u"shop.html"},
        {u"", u"publish", u"shop.html"},      {u"home", u"design", u"TOPIC_UID_home"},
        {u"home", u"preview", u"index.html"}, {u"home", u"publish", u"http://www.example.com/"},
    };
    for (const auto &c : cases) {
        const QString mode = QString::fromUtf16(c.mode);
        const QString expected = QString::fromUtf16(c.expected);
        SCOPED_TRACE((mode + u' ' + QString::fromUtf16(c.mainUid)).toStdString());
        openShop(u"<shopcart><main_eshop_uid>"_s + QString::fromUtf16(c.mainUid) +
                 u"</main_eshop_uid></shopcart>"_s);
        auto gen = generate(mode);
        EXPECT_EQ(GetMerchantEShopURL(*gen), expected);
        // The function assigns location.href and returns it, so running it shows the address that
        // really takes effect, and not merely that the text stands in the script.
        EXPECT_EQ(value(u"qxsc.validate.js"_s, u"back()"_s), u'"' + expected + u'"');
    }
}

TEST_F(CartFilesTest, WithoutACatalogueTheTemplatesWayBackStays)
{
    // The only topic is an ordinary page, so there is no catalogue to lead back to. The step then
    // has no address to put in and leaves the statement of the template as it is.
    site = openSite(u"<general><lcid>1033</lcid></general><topics>"
                    "<topic uid=\"home\" type=\"page\"><general><name>Home</name></general>"
                    "<data><items><item uid=\"home-i\"/></items></data></topic></topics>"_s);
    for (const QString &mode : {u"design"_s, u"preview"_s, u"publish"_s}) {
        SCOPED_TRACE(mode.toStdString());
        auto gen = generate(mode);
        EXPECT_EQ(GetMerchantEShopURL(*gen), QString());
        EXPECT_TRUE(cartFile(u"qxsc.validate.js"_s)
                        .contains(u"function back() { window.location.href='./'; return"_s));
    }
}

TEST_F(CartFilesTest, OrdersGoToTheOrderServiceUnlessTheMerchantsScriptIsChosen)
{
    const struct
    {
        const char16_t *action, *script;
        // The values of method and o2m. Method follows the action alone: with "script" chosen but
        // no address given it is still 1, while o2m falls back to the order service. A script
        // address without that action has no effect.
        const char16_t *expected;
    } cases[] = {
        {u"order2mail", u"https://shop.example.com/order.php", u"[0,\"_iserv/qxsc/o2m.php\"]"},
        {u"script", u"https://shop.example.com/order.php",
         u"[1,\"https://shop.example.com/order.php\"]"},
        {u"script", u"", u"[1,\"_iserv/qxsc/o2m.php\"]"},
        {u"", u"https://shop.example.com/order.php", u"[0,\"_iserv/qxsc/o2m.php\"]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.expected).toStdString());
        openShop();
        site->SetOrderFormSubmitAction(QString::fromUtf16(c.action));
        site->SetOrderFormSubmitScript(QString::fromUtf16(c.script));
        generate(u"publish"_s);
        EXPECT_EQ(value(u"qxsc.validate.js"_s, u"[method, o2m]"_s), QString::fromUtf16(c.expected));
    }
}

TEST_F(CartFilesTest, OrderIntroductionByItsType)
{
    // Written before openShop, because the main catalogue is read when the site opens.
    putMessages(u"en"_s, [](const QString &id) {
        return id == u"Printable order footer" ? u"Thanks {br} see you{br}soon"_s
                                               : u'[' + id + u']';
    });
    const struct
    {
        int type;
        // A null pointer means that the setter is not called at all, which is what makes type 4
        // fall back to the footer. An empty string would be stored as a text.
        const char16_t *custom;
        // The footer used directly (type 3) keeps the blanks around its mark, "Thanks <br> see
        // you". As the fallback of type 4 its lines are trimmed, "Thanks<br>see you". Types
        // outside 0 to 4 give no introduction.
        const char16_t *expected;
    } cases[] = {
        {0, u"", u""},
        {1, u"", u"[Printable order title]"},
        {2, u"", u"[Printable order header]"},
        {3, u"", u"Thanks <br> see you<br>soon"},
        {4, u"Our terms\r\napply", u"Our terms<br>apply"},
        // Without a text of its own the custom introduction is the footer, line by line.
        {4, nullptr, u"Thanks<br>see you<br>soon"},
        {5, u"Our terms", u""},
        {-1, u"Our terms", u""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        openShop();
        site->SetOrderIntroType(c.type);
        if (c.custom)
            site->SetOrderIntroCustom(QString::fromUtf16(c.custom));
        generate(u"preview"_s);
        EXPECT_EQ(value(u"qxsc.validate.js"_s, u"intro"_s),
                  u'"' + QString::fromUtf16(c.expected) + u'"');
    }
}

TEST_F(CartFilesTest, PrintedOrderTextsFollowTheirSwitches)
{
    const struct
    {
        // The first three are switches of the site. The last tells whether the catalogue has a
        // footer text, so that a footer switched on but empty can be tried as well.
        bool title, header, footer, footerMessage;
        const char16_t *expected;
    } cases[] = {
        {true, true, true, true,
         u"[\"[Printable order title]\",\"[Printable order header]\","
         u"\"<hr>[Printable order footer]\"]"},
        {false, false, false, true, u"[\"\",\"\",\"\"]"},
        // An empty footer message draws no rule either.
        {true, true, true, false,
         u"[\"[Printable order title]\",\"[Printable order header]\",\"\"]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.expected).toStdString());
        putMessages(u"en"_s, [&](const QString &id) {
            return id == u"Printable order footer" && !c.footerMessage ? QString()
                                                                       : u'[' + id + u']';
        });
        openShop();
        site->SetOrderDisplayTitle(c.title);
        site->SetOrderDisplayHeader(c.header);
        site->SetOrderDisplayFooter(c.footer);
        generate(u"preview"_s);
        EXPECT_EQ(value(u"qxsc.validate.js"_s, u"[title, header, footer]"_s),
                  QString::fromUtf16(c.expected));
    }
}

TEST_F(CartFilesTest, PlaceholdersGoInOnceAndLineMarksEverywhere)
{
    putMessages(u"en"_s, [](const QString &id) {
        return id == u"Order thanks message" ? u"Thanks{br}again{hr}"_s : u'[' + id + u']';
    });
    // A second code placeholder and some line marks in a script other than the order script: the
    // placeholder must stay because only the first is filled, and the marks because only the order
    // script turns them into markup.
    putTemplate(u"qxsc.paywith.js"_s, u"var code = %PW_LANGUAGECODE%, label = %PW_ORDERLABEL%;\n"
                                      "var twice = \"%PW_LANGUAGECODE%\", marks = \"{br}{hr}\";"_s);
    openShop();
    generate(u"preview"_s);
    // The second occurrence stays as it is, in every script.
    EXPECT_EQ(value(u"shop.js"_s, u"[more, again]"_s),
              u"[\"[Display text continuation prompt]\",\"%TC_LBL_MORE%\"]"_s);
    EXPECT_EQ(value(u"qxsc.validate.js"_s, u"again"_s), u"\"%VO_CTR%\""_s);
    EXPECT_EQ(value(u"qxsc.paywith.js"_s, u"[code, twice, marks]"_s),
              u"[\"EN\",\"%PW_LANGUAGECODE%\",\"{br}{hr}\"]"_s);
    // The order script's line marks turn into markup, in the template and in the messages.
    EXPECT_EQ(value(u"qxsc.validate.js"_s, u"[lines, thanks]"_s),
              u"[\"a<br>b<hr>c<br>d<hr>\",\"Thanks<br>again<hr>\"]"_s);
}

// ---- modes

TEST_F(CartFilesTest, DesignPreviewAndPublishDifferInAlertPrintAndDeliveryChecks)
{
    const struct
    {
        const char16_t *mode;
        // The values of previewOnly, alerts and the result of doPrint. In preview the block
        // between the alert marks takes effect and raises one alert; in the other modes it is
        // gone. Design replaces the print call with the opening of a window, so doPrint returns
        // the three arguments that window.open received.
        const char16_t *validate;
        const char16_t *pick;
    } cases[] = {
        {u"design", u"[false,[],[\"\",\"qxsc_print\",\"width=800\"]]", u"[\"checked\",false]"},
        {u"preview", u"[true,[\"%ALERT%\"],\"printed\"]", u"[\"chosen\",false]"},
        {u"publish", u"[true,[],\"printed\"]", u"[\"chosen\",false]"},
    };
    for (const auto &c : cases) {
        const QString mode = QString::fromUtf16(c.mode);
        SCOPED_TRACE(mode.toStdString());
        openShop();
        generate(mode);
        QString alert = kPreviewAlert;
        // The alert is compared inside JSON text, where a real CR LF is written as the four
        // characters of its escapes.
        alert.replace(u"\r\n"_s, u"\\r\\n"_s);
        EXPECT_EQ(value(u"qxsc.validate.js"_s, u"[previewOnly, alerts, doPrint()]"_s),
                  QString::fromUtf16(c.validate).replace(u"%ALERT%"_s, alert));
        EXPECT_FALSE(cartFile(u"qxsc.validate.js"_s).contains(u"#PREVIEW_ALERT"_s));
        // The second value is false in every mode: the comparison outside the block is never
        // rewritten, even where design changes the one inside.
        EXPECT_EQ(value(u"qxsc.delmode.js"_s, u"[pick(), again]"_s), QString::fromUtf16(c.pick));
        // Running a script covers only the ones whose values are read, so the syntax of every file
        // is checked as well, the copied ones included.
        for (const QString &file : kScriptFiles)
            EXPECT_EQ(NodeSyntaxError(out() + u"_qxsc/"_s + file), QString()) << qPrintable(file);
    }
}

TEST_F(CartFilesTest, ScriptVariantPicksTheObfuscatedTemplates)
{
    putTemplate(u"shop.sec.js"_s, u"var variant = \"sec\", rtl = %RTL_LANG%;"_s);
    putTemplate(u"qxsc.paymode.sec.js"_s, u"var variant = \"sec\";"_s);
    openShop();
    // The generation is made by hand because the variant must be set before the files are written,
    // and generate does both in one go.
    auto gen = generation(u"preview"_s);
    gen->FObfExt = u".sec"_s;
    GenerateCartFiles(*gen);
    // The variant picks the template only: "shop.sec.js" is read, but the output keeps the name
    // "shop.js", so pages link the same file either way.
    EXPECT_EQ(cartFile(u"shop.js"_s), u"var variant = \"sec\", rtl = false;"_s);
    EXPECT_EQ(cartFile(u"qxsc.paymode.js"_s), u"var variant = \"sec\";"_s);
    // A variant that is missing is an empty script, not the readable one.
    EXPECT_TRUE(cartFileExists(u"qxsc.validate.js"_s));
    EXPECT_EQ(cartFile(u"qxsc.validate.js"_s), QString());
}

TEST_F(CartFilesTest, MissingTemplatesGiveEmptyScripts)
{
    // Takes away the stubs that SetUp laid. QDir::removeRecursively deletes a symbolic link
    // without following it, so the linked program folders are not emptied.
    QDir(templates()).removeRecursively();
    openShop();
    generate(u"preview"_s);
    for (const QString &file : kScriptFiles) {
        EXPECT_TRUE(cartFileExists(file)) << qPrintable(file);
        EXPECT_EQ(cartFile(file), QString()) << qPrintable(file);
    }
    // The guard page does not come from a template, so it is written even now.
    EXPECT_TRUE(cartFileExists(u"index.html"_s));
}

// ---- the order logo

TEST_F(CartFilesTest, OrderLogoIsCopiedUnderItsPlainName)
{
    const struct
    {
        const char16_t *stored;
        bool present;
        // Both the name the script holds and the name of the copy. Only the last part of a stored
        // path counts, with either kind of slash, and a last part of ".." leaves no name.
        const char16_t *expected;
    } cases[] = {
        {u"logo.png", true, u"logo.png"},
        // A missing picture is still named: the order page shows what the merchant chose.
        {u"logo.png", false, u"logo.png"},
        {u"../../logo.png", true, u"logo.png"},
        {u"..\\..\\logo.png", true, u"logo.png"},
        {u"pictures/..", true, u""},
        {u"", true, u""},
    };
    for (const auto &c : cases) {
        const QString stored = QString::fromUtf16(c.stored);
        SCOPED_TRACE(stored.toStdString());
        // The cases share the output and the data folder. Without this a logo from an earlier case
        // could pass for a copy, or serve as the source where the picture is meant to be missing.
        QDir(out()).removeRecursively();
        QDir(siteDir() + u"/Data/_shopcart"_s).removeRecursively();
        if (c.present)
            WriteBytes(siteDir() + u"/Data/_shopcart/logo.png"_s, "PNG bytes");
        openShop(u"<shopcart><order><logo_filename>"_s + XmlText(stored) +
                 u"</logo_filename></order></shopcart>"_s);
        generate(u"preview"_s);
        const QString expected = QString::fromUtf16(c.expected);
        EXPECT_EQ(value(u"qxsc.validate.js"_s, u"logo"_s), u'"' + expected + u'"');
        // A copy needs both a source and a name. A missing picture leaves the name in the script
        // but no file, and an empty name copies nothing although the picture is there.
        const bool copied = c.present && !expected.isEmpty();
        EXPECT_EQ(cartFileExists(u"logo.png"_s), copied);
        if (copied) {
            EXPECT_EQ(ReadBytes(out() + u"_qxsc/logo.png"_s), QByteArray("PNG bytes"));
        }
        EXPECT_FALSE(QFileInfo::exists(out() + u"logo.png"_s));
    }
}

TEST_F(CartFilesTest, AFailedLogoCopyReachesTheCaller)
{
    WriteBytes(siteDir() + u"/Data/_shopcart/logo.png"_s, "PNG bytes");
    openShop(u"<shopcart><order><logo_filename>logo.png</logo_filename></order></shopcart>"_s);
    // A folder where the copy must go cannot be replaced by a file.
    QDir().mkpath(out() + u"_qxsc/logo.png/inside"_s);
    // Made outside the EXPECT_THROW, so that only an exception from writing the files can satisfy
    // it.
    auto gen = generation(u"preview"_s);
    EXPECT_THROW(GenerateCartFiles(*gen), std::runtime_error);
}

// ---- regeneration and the order check code

TEST_F(CartFilesTest, OutdatedCartFilesAreWrittenAgain)
{
    WriteBytes(siteDir() + u"/Data/_shopcart/logo.png"_s, "PNG bytes");
    openShop(u"<shopcart><order><logo_filename>logo.png</logo_filename></order></shopcart>"_s);
    generate(u"design"_s);
    const QStringList written = cartFiles();
    // Makes sure the logo was there in the first place. Without it the comparison of the two lists
    // below could pass with the logo missing from both.
    ASSERT_TRUE(written.contains(u"logo.png"_s));
    const QString validate = cartFile(u"qxsc.validate.js"_s);

    site->CartFilesDirty();
    // Marking the files as outdated removes them at once, the logo included, and does not wait for
    // the next generation.
    EXPECT_EQ(cartFiles(), QStringList());
    generate(u"design"_s);
    EXPECT_EQ(cartFiles(), written);
    EXPECT_EQ(cartFile(u"qxsc.validate.js"_s), validate);
}

TEST_F(CartFilesTest, OrderCheckCodeIsTheCounterCodeOfTheOrderAddress)
{
    openShop();
    site->SetOrderFormEmail(u"orders@example.com"_s);
    const QString first = MakeOrderCheckCode(*site);
    EXPECT_EQ(first, site->CounterCode(u"o2m"_s, u"orders@example.com"_s));
    site->SetOrderFormEmail(u"sales@example.com"_s);
    const QString second = MakeOrderCheckCode(*site);
    EXPECT_NE(second, first);
    generate(u"publish"_s);
    // The address was changed after the shop was opened, so the script must carry the code of the
    // current address and not the one from the first call. The address itself stays out of the
    // script here too.
    EXPECT_EQ(value(u"qxsc.validate.js"_s, u"[ctr, merchant]"_s),
              u"[\""_s + second + u"\",\"\"]"_s);
}

// ---- stored texts

// Every text setting the steps read, set to each hostile value, comes back from node as the site
// holds it: no value can end its literal, whatever mode the scripts are made in.
TEST_F(CartFilesTest, HostileStoredTextsComeBackUnchanged)
{
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        const QString stored = hostile.value;
        putMessages(u"en"_s, [&](const QString &) { return stored; });
        openShop(u"<shopcart><order><logo_filename>"_s + XmlText(stored) +
                 u"</logo_filename></order></shopcart>"_s);
        // Type 4 shows the custom introduction, and the action "script" below makes o2m take the
        // stored address. With other choices these two hostile values would not reach the scripts.
        site->SetOrderIntroType(4);
        site->SetOrderIntroCustom(stored);
        site->SetMondialRelayLabelPR(stored);
        site->SetMondialRelayNoPR(stored);
        site->SetOrderFormSubmitAction(u"script"_s);
        site->SetOrderFormSubmitScript(stored);
        // Values with a carriage return are left out of this check because the site may hold them
        // in another form. The expected texts below are read back from the site for the same
        // reason.
        if (!stored.contains(u'\r')) {
            ASSERT_EQ(site->OrderFormSubmitScript(), stored);
            ASSERT_EQ(site->MondialRelayLabelPR(), stored);
        }
        // A message catalogue holds one line per message; the scripts show a CR LF as a line
        // break of the page.
        const QString message = CatalogueLine(stored);
        // Only the pair CR LF turns into markup; a lone carriage return or line feed must come
        // back as it is.
        const auto shown = [](QString text) { return text.replace(u"\r\n"_s, u"<br>"_s); };
        QString logo = site->GetOrderLogoFilename();
        // The same plain name that the logo test expects: "..\..\logo.png" becomes
        // "../../logo.png" and then "logo.png".
        logo = logo.replace(u'\\', u'/').section(u'/', -1);

        // Compared by position, so both lists must grow in the same order. The six expressions
        // after the loop match the six texts after them one by one.
        QStringList expressions;
        QJsonArray expected;
        for (const auto &var : kMessageVars) {
            expressions.append(QString::fromUtf16(var.var));
            expected.append(message);
        }
        expressions += {u"validate.footer"_s, u"validate.intro"_s,  u"validate.o2m"_s,
                        u"validate.logo"_s,   u"delmode.prLabel"_s, u"delmode.prNone"_s};
        for (const QString &text :
             {u"<hr>"_s + message, site->OrderIntroCustom(), site->OrderFormSubmitScript(), logo,
              site->MondialRelayLabelPR(), site->MondialRelayNoPR()})
            expected.append(shown(text));
        for (const QString &mode : {u"design"_s, u"preview"_s}) {
            SCOPED_TRACE(mode.toStdString());
            generate(mode);
            // Proves that the hostile message was really read from the catalogue. If it had not
            // been, the comparison below would not be testing it.
            ASSERT_EQ(site->_LC(u"Order thanks message"_s), message);
            EXPECT_EQ(together(expressions), Json(expected));
        }
    }
}

// A stored text that holds a placeholder's name or a marker is a text: what is put in later
// never lands inside it.
TEST_F(CartFilesTest, PlaceholdersAndMarkersInStoredTextsStayText)
{
    // The line marks {br} and {hr} are left out on purpose: the order script turns them into
    // markup in messages too, so they would not come back unchanged.
    const QString markers =
        u"%VO_ORDER_LOGO% %URL_O2MSCRIPT% %VO_CTR% %PW_ORDERLABEL% %TC_LBL_SHOWCART% "
        "window.location.href='./' window.print() #PREVIEW_ALERT_START# #PREVIEW_ALERT_END#"_s;
    putMessages(u"en"_s, [&](const QString &) { return markers; });
    // Has no slash, unlike the script address below, because a logo name is cut down to what
    // follows its last slash.
    openShop(u"<shopcart><order><logo_filename>\";alert(1);</logo_filename></order>"
             "</shopcart>"_s);
    site->SetOrderFormSubmitAction(u"script"_s);
    site->SetOrderFormSubmitScript(u"\";alert(2);//"_s);
    // The block between these would reach from one label's literal into the other's.
    site->SetMondialRelayLabelPR(u"if(false==true)"_s);
    site->SetMondialRelayNoPR(u"return false;}"_s);
    QStringList expressions;
    QJsonArray expected;
    for (const auto &var : kMessageVars) {
        expressions.append(QString::fromUtf16(var.var));
        expected.append(markers);
    }
    // The number of alerts is read as well. A text that ended its literal and ran as code would
    // raise it.
    expressions += {u"validate.logo"_s, u"validate.o2m"_s, u"delmode.prLabel"_s,
                    u"delmode.prNone"_s, u"validate.alerts.length"_s};
    for (const QString &text :
         {u"\";alert(1);"_s, u"\";alert(2);//"_s, u"if(false==true)"_s, u"return false;}"_s})
        expected.append(text);
    for (const QString &mode : {u"design"_s, u"preview"_s, u"publish"_s}) {
        SCOPED_TRACE(mode.toStdString());
        generate(mode);
        QJsonArray inMode = expected;
        // Preview raises its own alert once when the script runs, and the other modes raise none.
        inMode.append(mode == u"preview" ? 1 : 0);
        EXPECT_EQ(together(expressions), Json(inMode));
    }
}

// The filler never searches what it put in: a value holding a placeholder, a marker or a block's
// end stays as it is, and a block takes the values between its markers with it.
TEST(CartTemplate, SearchesTheTemplatesOwnTextOnly)
{
    // First fills a with a value that contains "%B%" and "[E]". The next call must therefore pass
    // over it and fill b, and the block must end at the "[E]" of the template and not at the one
    // inside the value of x. The last call finds "%A%" at c, since the two in the values of d do
    // not count.
    TQxCartTemplate script(u"a=%A%;b=%B%;c=%A%;[S]x=%C%;[E]d=%D%;%D%"_s);
    script.First(u"%A%"_s, u"'%B%[E]'"_s);
    script.First(u"%B%"_s, u"1"_s);
    script.First(u"%C%"_s, u"'[E]'"_s);
    script.Every(u"%D%"_s, u"'%A%'"_s);
    script.Block(u"[S]"_s, u"[E]"_s, u"/*cut*/"_s);
    script.First(u"%A%"_s, u"2"_s);
    EXPECT_EQ(script.Text(), u"a='%B%[E]';b=1;c=2;/*cut*/d='%A%';'%A%'"_s);

    // Missing placeholders and an unfinished block change nothing.
    TQxCartTemplate open(u"x=%X%;[S]y"_s);
    open.First(u"%Y%"_s, u"1"_s);
    // The start mark is there but the end mark is not. An empty replacement would show any cut,
    // and the text must come out whole.
    open.Block(u"[S]"_s, u"[E]"_s, QString());
    open.Every(u"%Z%"_s, u"1"_s);
    EXPECT_EQ(open.Text(), u"x=%X%;[S]y"_s);
}

} // namespace uqxCartFiles_test
