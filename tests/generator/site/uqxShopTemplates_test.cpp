#include "SharedUni/sNKUtilsScript.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/uqxGenerator.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/HostileValues.h"
#include "support/NodeScript.h"
#include "support/SiteBuildFixture.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

#include <vector>

namespace uqxShopTemplates_test {

using namespace Qt::StringLiterals;

// How the build writes a placeholder's value: a complete string literal, a bare number, true or
// false, or the inside of an array.
enum class Kind { Text, Number, Flag, List };

struct Placeholder
{
    const char *name;
    Kind kind;
    // The build replaces every occurrence, not the first one only.
    bool every = false;
};

struct ShopTemplate
{
    const char *name;
    // The object whose properties hold the placeholders; none for a script copied unchanged.
    const char *object;
    std::vector<Placeholder> placeholders;
    // Texts besides the placeholders that the build looks for and replaces.
    QStringList markers;
};

constexpr Kind T = Kind::Text;
constexpr Kind N = Kind::Number;
constexpr Kind F = Kind::Flag;
constexpr Kind L = Kind::List;

// Every shop template with what the build fills in.
const std::vector<ShopTemplate> &Templates()
{
    static const std::vector<ShopTemplate> templates = {
        {"qxsc.common", nullptr, {}, {}},
        {"qxsc.realtime", nullptr, {}, {}},
        {"qxsc.paymode", nullptr, {}, {}},
        {"shop",
         "QXSC_SHOP",
         {{"RTL_LANG", F},
          {"TC_ADDQTYFIELD", F},
          {"TC_LBL_FIELDSEP", T},
          {"TC_LBL_MORE", T},
          {"TC_LBL_PRICE", T},
          {"TC_LBL_REFERENCE", T},
          {"TC_LBL_QUANTITY", T},
          {"TC_ERR_INVALIDQTY", T},
          {"TC_LBL_AVAILABILITY", T},
          {"TC_LBL_ADDTOCART", T},
          {"TC_DISPLAY_PRICEVOL", F},
          {"TC_LBL_PRICEVOL1", T},
          {"TC_LBL_PRICEVOL2", T},
          {"TC_LBL_BUYNOW", T},
          {"TC_LBL_SHOWCART", T},
          {"URL_CHECKOUT", T},
          {"TC_SHOWSTOCK", F},
          {"TC_RADIO_SUBPRODUCTS", F},
          {"FBPIXEL_EVENT_ACTIVATED", F},
          {"GA_EVENT_ACTIVATED", F}},
         {}},
        {"qxsc.validate",
         "QXSC_VALIDATE",
         {{"VO_MERCHANT_LANG", T},
          {"VO_VALIDATE_METHOD", N},
          {"VO_SHOW_ERRORS", F},
          {"VO_CUSTFIELDS_TITLE", T},
          {"VO_CUSTFIELDS_SHOWN", F},
          {"VO_STR_MAIL_VENDOR_SUBJECT", T},
          {"VO_STR_UON", T},
          {"VO_STR_DATE", T},
          {"VO_STR_EMAIL", T},
          {"VO_STR_PHONE", T},
          {"VO_STR_PRINTORDER", T},
          {"VO_STR_PRINTINST", T},
          {"VO_STR_THANKS", T},
          {"VO_STR_MAIL_THK_SUBJECT", T},
          {"VO_STR_MAIL_ORDER_ANCHOR", T},
          {"VO_STR_BACKTOSHOP", T},
          {"VO_PAYNOW_PMINST", T},
          {"VO_ERR_MSG", T},
          {"DIR_RTL", T},
          {"TA_LEFT", T},
          {"TA_RIGHT", T},
          {"FBPIXEL_EVENT_ACTIVATED", F},
          {"GA_EVENT_ACTIVATED", F},
          {"VO_PRINT_TITLE", T},
          {"VO_PRINT_HEADER", T},
          {"VO_PRINT_FOOTER", T},
          {"VO_ORDER_LOGO", T},
          {"VO_ORDER_INTRO", T},
          {"VO_ORDER_INTRO_ALIGN", T},
          {"URL_O2MSCRIPT", T},
          {"MERCHANT_EMAIL", T},
          {"VO_CTR", T}},
         {u"#PREVIEW_ALERT_START#"_s, u"#PREVIEW_ALERT_END#"_s, u"window.location.href='./'"_s,
          u"window.print()"_s, u"{br}"_s, u"{hr}"_s}},
        {"qxsc.paywith", "QXSC_PAYWITH", {{"PW_LANGUAGECODE", T}, {"PW_ORDERLABEL", T}}, {}},
        {"qxsc.delmode",
         "QXSC_DELMODE",
         {{"STR_NODELIVERYMODE", T}, {"BTN_OK", T}, {"STR_MR_LABEL_PR", T}, {"STR_MR_NO_PR", T}},
         {u"if(false==true)"_s, u"return false;}"_s}},
        {"qxsc.custform",
         "QXSC_CUSTFORM",
         {{"CI_USE_MANDATORY_FIELD_MARKER", F},
          {"CI_MANDATORY_FIELD_MARKER_TITLE", T},
          {"CI_DATEPICKER_OK", T},
          {"CI_DATEPICKER_CANCEL", T},
          {"CI_EM_BLACKLIST_ENABLED", F},
          {"CI_EM_BLACKLIST", T},
          {"CI_EM_BLACKLIST_ERR", T},
          {"CI_IP_BLACKLIST_ENABLED", F},
          {"CI_IP_BLACKLIST", T},
          {"CI_IP_BLACKLIST_ERR", T},
          {"CI_USE_COUNTRY", F},
          {"CI_USE_PHONE", F},
          {"CI_USE_EMAIL", F},
          {"CBI_CHECKBOX_LBL", T},
          {"CIF_BILLING_TITLE", T},
          {"CIF_SHIPPING_TITLE", T},
          {"CIF_MOREINFO_TITLE", T},
          {"CIF_REQUIRED_FIELD", T},
          {"CIF_MIN_SIZE_MSG", T},
          {"CIF_MAX_SIZE_MSG", T},
          {"CIF_DEFAULT_FIELD_SIZE", N},
          {"CBI_FORM_USED", F},
          {"CBI_FORM_OPENED", F},
          {"CBI_ENABLE_STATE_CHANGE", F},
          {"CIF_SALETERMS_USED", F},
          {"CIF_SALETERMS_CHECKBOX", F},
          {"CIF_SALETERMS_MSG", T},
          {"CIF_CONFIRM_LBL", T},
          {"CIF_CONFIRM_MSG", T},
          {"CIF_DATELANG", T},
          {"RTL_LANG", F, true},
          {"CIF_SALETERMS_LBL", T},
          {"CI_FIELDS", L}},
         {}},
        {"qxsc.checkout",
         "QXSC_CHECKOUT",
         {{"CO_STEPPER_COLOR_INACTIVE", T},
          {"CO_STEPPER_COLOR", T},
          {"CO_USE_ACCOUNTS", F},
          {"CO_ACCOUNT_PAGE", T},
          {"CO_USE_LOG", F},
          {"CO_STR_ACCOUNT_LOGIN", T},
          {"CO_STR_CREATE_ACCOUNT", T},
          {"CO_STR_REBATE_LOGIN_HINT", T},
          {"CO_STR_LOGIN_HINT", T},
          {"CO_STEPS", L},
          {"CO_STR_NEXT", T},
          {"CO_STR_RETURN", T},
          {"CO_STR_VALIDATE", T},
          {"CO_STR_BACKTOSHOP", T},
          {"CO_URL_CHECKOUT", T}},
         {u"javascript:history.go(-1)"_s}},
        {"qxsc.shopcart",
         "QXSC_CART",
         {{"PUID_LEN", N, true},
          {"SC_LANG", T},
          {"SC_VENDOR_DATE_FORMAT", T},
          {"SC_SHOP_COUNTRY", T},
          {"SC_USE_COUNTRIES", F},
          {"SC_LOCAL_CURRDEC", N},
          {"SC_CURRENCY_CODE", T},
          {"SC_SHOP_UTC_OFFSET", N},
          {"SC_LOCAL_CURRFORMAT", T},
          {"SC_LOCAL_WEIGHTDEC", N},
          {"SC_LOCAL_WEIGHTFORMAT", T},
          {"SC_LOCAL_DECIMALSEP", T},
          {"SC_SHOW_WPRODS_IN_DM", F},
          {"SC_TTCMODE_ENABLED", F},
          {"SC_TTCMODE_HIDETAXFOOT", F},
          {"SC_DELMODE_ENABLED", F},
          {"SC_PAYMODE_ENABLED", F},
          {"SC_ALLOW_SPIN_PDELETE", F},
          {"SC_SHOW_PSHIPCST_BYLINE", F},
          {"SC_MAXQTE", N, true},
          {"SC_MINAMOUNT", N},
          {"SC_MAXAMOUNT", N},
          {"SC_MINWEIGHT", N},
          {"SC_MAXWEIGHT", N},
          {"SC_DISPLAY_REFERENCES", F},
          {"SC_REBATES_ENABLED", F},
          {"SC_REB_GLOBAL_ENABLED", F},
          {"SC_REB_COUPONS_ENABLED", F},
          {"SC_CPN_MAXL", N},
          {"SC_STORAGE_UID", T},
          {"SC_SC1_UON", F},
          {"SC_SEND_MAILS", F},
          {"SC_LOCAL_PREVIEW", F},
          {"SC_DISPLAYSTOCKAVAIL", F},
          {"SC_CENTERPRICEINFO", F},
          {"SC_SINGLE_PRODUCT_MODE", F},
          {"STR_SC_EMPTY", T},
          {"STR_PREF_COL", T},
          {"STR_PLBL_COL", T},
          {"STR_PPRICEHT_COL", T},
          {"STR_PPRICETTC_COL", T},
          {"STR_PQTE_COL", T},
          {"STR_PPRICEHTTOT_COL", T},
          {"STR_PPRICETTCTOT_COL", T},
          {"STR_PSTOCK_COL", T},
          {"STR_PSTOCK_OK", T},
          {"IMG_PSTOCK_OK", T},
          {"IMG_PSTOCK_KO", T},
          {"STR_PSTOCK_KO", T},
          {"STR_SCTOTAL", T},
          {"STR_TOTALTTC", T},
          {"STR_TOTALHT", T},
          {"STR_SUBTOTAL", T},
          {"STR_EX_DM", T},
          {"STR_EX_TAXDM", T},
          {"STR_TAXINC_PREFIX", T},
          {"STR_BLTAXINC_PREFIX", T},
          {"STR_BLTAXEX_PREFIX", T},
          {"STR_PREF_PM", T},
          {"STR_PREF_DM", T},
          {"STR_REB_COLOR", T},
          {"STR_ALERT_COLOR", T},
          {"STR_REB_BYLINELBL", T},
          {"STR_DM_COUNTRY", T},
          {"STR_DM_STATE", T},
          {"STR_DM_MODE", T},
          {"STR_DM_ADDR", T},
          {"STR_PM_MODE", T},
          {"STR_DM_1PROD", T},
          {"STR_DM_NPRODS", T},
          {"STR_DM_OFFERED", T},
          {"STR_DM_ERROR", T},
          {"STR_CP_ENTER", T},
          {"STR_PSHIPSUP_LBL", T},
          {"STR_PCNTEX_KO", T},
          {"STR_PCONFIRMDEL", T},
          {"SC_ADDITEM_NOTIFY", N},
          {"STR_PCONFIRMADD", T},
          {"STR_PCONFIRMADDEX", T},
          {"SC_ADDITEM_DISPLAY", N},
          {"SC_ALERT_TIMEOUT", N},
          {"STR_ERR_MAXQTE", T},
          {"STR_ERR_ITEMMAXQTE", T},
          {"STR_ERR_ITEMABOVEMAXQTE", T},
          {"STR_ERR_MINAMOUNT", T},
          {"STR_ERR_MAXAMOUNT", T},
          {"STR_ERR_MINWEIGHT", T},
          {"STR_ERR_MAXWEIGHT", T},
          {"STR_ERR_NODM", T, true},
          {"STR_ERR_NOPM", T},
          {"STR_ERR_STOCK", T},
          {"STR_ERR_WMAX", T},
          {"STR_ERR_AMAX", T},
          {"STR_ERR_QMAX", T},
          {"STR_ERR_WMIN", T},
          {"STR_ERR_AMIN", T},
          {"STR_ERR_QMIN", T},
          {"STR_ERR_INSC", T},
          {"SC_REB_COUPONS_SENS", F},
          {"STR_REB_CPNLBL", T},
          {"SC_REB_COUPONS_SALT", T},
          {"SC_SHOW_PRODUCT_LINKS", F},
          {"SC_RTSTOCK_LIMITED", F}},
         {u"javascript:history.go(-1)"_s}},
        {"qxsc.data",
         "QXSC_DATA",
         {{"PM_ORG_NAME", T},
          {"PM_ORG_CONTACT", T},
          {"PM_ORG_ADDRESS", T},
          {"PM_ORG_WEBSITE", T},
          {"SC_REBATES", L},
          {"SC_STOCK_STATES", L},
          {"STS_LTD_MIN", N},
          {"SC_COUNTRIES", L},
          {"SC_TAXES", L},
          {"SC_DELMODES", L},
          {"SC_PAYMODES", L},
          {"SC_PRODUCTS", L},
          {"SC_SUBPRODUCTS", L}},
         {}},
        {"qxsc.search2",
         "QXSC_SEARCH",
         {{"STR_SEARCH_QUERY_MSG", T},
          {"STR_NEW_SEARCH", T},
          {"LBL_PRODUCT", T},
          {"LBL_MINPRICE", T},
          {"LBL_MAXPRICE", T},
          {"LBL_PRICEORDER", T},
          {"LBL_SORT_PRICE_UP", T},
          {"LBL_SORT_PRICE_DOWN", T},
          {"LBL_SORT_NONE", T},
          {"LBL_SEARCHIN", T},
          {"LBL_ALLCATALOGUES", T},
          {"LBL_PICTURE", T},
          {"STR_NO_RESULT", T},
          {"STR_SEARCH_BUTTON", T},
          {"LBL_QUERY_RESULT", T},
          {"LBL_ITREFERENCE", T},
          {"LBL_ITPRICE", T},
          {"LBL_PRICEERROR", T},
          {"LBL_CURRENCY", T},
          {"MIN_WORD_LEN", N},
          {"BOLD_LINKS", N},
          {"ALLWORDSONLY", N},
          {"SHOWREFERENCES", N},
          {"MIN_PRICE", N},
          {"MAX_PRICE", N},
          {"SE_SEARCHCAT", N},
          {"SE_SEARCHCAT_ALL", N},
          {"SE_SORT_NONE", N},
          {"SE_SORT_PRICE_DOWN", N},
          {"SE_SORT_PRICE_UP", N},
          {"SE_SORT", N},
          {"SE_CATALOG_DISPLAY_STYLE", N},
          {"SE_USE_CART", N},
          {"SE_MAX_RESULT", N},
          {"SE_IMG_SIZE", N},
          {"FBPIXEL_EVENT_ACTIVATED", F},
          {"GA_EVENT_ACTIVATED", F},
          {"SE_SORTCOMPARE", N},
          {"SE_CATALOGS", L},
          {"SE_PRODUCTS", L}},
         {}},
    };
    return templates;
}

QString SourceTemplate(const char *name)
{
    return ReadTextFileEnc(TestSourceDir() + u"/../data/templates/shopcart/"_s +
                           QLatin1String(name) + u".js"_s);
}

// The obfuscated variant the build made and enciphered into its data tree.
QString BuiltVariant(const char *name)
{
    return ReadCipheredFile(QxMainServices().DataDir() + u"templates/shopcart/"_s +
                                QLatin1String(name) + u".sec.js"_s,
                            TemplatePassPhrase(), true, false);
}

int Count(const QString &text, const QString &what)
{
    return text.count(what);
}

// A value of the kind that no other placeholder gets: N is the placeholder's number. A flag
// stands where any bare literal does, so a number shows where it lands as well.
QString Value(Kind kind, int n)
{
    switch (kind) {
    case Kind::Text:
        return u"\"v"_s + QString::number(n) + u'"';
    case Kind::Number:
    case Kind::Flag:
        return QString::number(n);
    case Kind::List:
        return u'[' + QString::number(n) + u']';
    }
    return QString();
}

QJsonValue Expected(Kind kind, int n)
{
    switch (kind) {
    case Kind::Text:
        return u"v"_s + QString::number(n);
    case Kind::Number:
    case Kind::Flag:
        return n;
    case Kind::List:
        return QJsonArray{QJsonArray{n}};
    }
    return QJsonValue();
}

// Replaces the first places of what, as the build does.
QString FillFirst(QString text, const QString &what, const QString &value, int places)
{
    for (int i = 0; i < places; ++i) {
        const qsizetype at = text.indexOf(what);
        if (at < 0)
            break;
        text.replace(at, what.size(), value);
    }
    return text;
}

// The marker texts as a publishing build with a main catalogue page replaces them.
QString Published(QString text)
{
    text = FillFirst(text, u"#PREVIEW_ALERT_START#"_s, QString(), 1);
    text = FillFirst(text, u"#PREVIEW_ALERT_END#"_s, QString(), 1);
    const qsizetype start = text.indexOf(u"if(false==true)"_s);
    const qsizetype end = text.indexOf(u"return false;}"_s, start);
    if (start >= 0 && end > start)
        text.remove(start, end + 14 - start);
    text = FillFirst(text, u"window.location.href='./'"_s, u"location.href=\"shop.html\""_s, 1);
    text = FillFirst(text, u"javascript:history.go(-1)"_s, u"location.href=\"shop.html\""_s, 1);
    return text.replace(u"{br}"_s, u"<br>"_s).replace(u"{hr}"_s, u"<hr>"_s);
}

class ShopTemplatesTest : public ::testing::Test
{
protected:
    // The readable template and the build's obfuscated variant.
    static QList<std::pair<const char *, QString>> Variants(const ShopTemplate &t)
    {
        return {{"readable", SourceTemplate(t.name)}, {"obfuscated", BuiltVariant(t.name)}};
    }
};

// Each template holds each of its placeholders as often as the build fills it, no placeholder
// of another script, and the marker texts the build replaces.
TEST_F(ShopTemplatesTest, EveryTemplateHoldsItsPlaceholdersAndMarkers)
{
    static const QRegularExpression placeholder(u"%[A-Z][A-Z0-9_]*%"_s);
    for (const ShopTemplate &t : Templates()) {
        for (const auto &[variant, text] : Variants(t)) {
            SCOPED_TRACE(std::string(t.name) + " " + variant);
            EXPECT_FALSE(text.trimmed().isEmpty());
            QStringList listed;
            for (const Placeholder &p : t.placeholders) {
                const QString name = u'%' + QLatin1String(p.name) + u'%';
                listed << name;
                SCOPED_TRACE(p.name);
                if (p.every) {
                    EXPECT_GE(Count(text, name), 1);
                } else {
                    EXPECT_EQ(Count(text, name), 1);
                }
            }
            for (auto it = placeholder.globalMatch(text); it.hasNext();) {
                const QString found = it.next().captured();
                EXPECT_TRUE(listed.contains(found)) << "unlisted " << found.toStdString();
            }
            for (const QString &marker : t.markers) {
                SCOPED_TRACE(marker.toStdString());
                if (marker.startsWith(u'{')) {
                    EXPECT_GE(Count(text, marker), 1);
                } else {
                    EXPECT_EQ(Count(text, marker), 1);
                }
            }
            // The build reads most shop templates as single bytes, not as UTF-8: a character
            // beyond ASCII would reach the page garbled.
            static const QStringList readAsUtf8 = {u"shop"_s, u"qxsc.validate"_s,
                                                   u"qxsc.search2"_s};
            if (!readAsUtf8.contains(QLatin1String(t.name))) {
                static const QRegularExpression beyondAscii(u"[^\\x00-\\x7f]"_s);
                EXPECT_FALSE(text.contains(beyondAscii))
                    << text.mid(text.indexOf(beyondAscii) - 40, 80).toStdString();
            }
            // The design block of the delivery script goes from its start to the first end
            // after it.
            if (t.markers.contains(u"if(false==true)"_s)) {
                EXPECT_LT(text.indexOf(u"if(false==true)"_s), text.indexOf(u"return false;}"_s));
            }
        }
    }
}

// Filled with a value of its own each, as the build fills them, every placeholder lands in the
// property named after it (a name that begins another name must not take the other's place),
// in the readable script and in the obfuscated one, and both run behind the common script with
// their marker texts replaced as a publishing build does.
TEST_F(ShopTemplatesTest, EachValueLandsInItsOwnProperty)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is not installed";
    int n = 1;
    for (const ShopTemplate &t : Templates()) {
        for (const auto &[variant, source] : Variants(t)) {
            SCOPED_TRACE(std::string(t.name) + " " + variant);
            QString text = source;
            QStringList expressions;
            QJsonArray expected;
            int first = n;
            for (const Placeholder &p : t.placeholders) {
                const QString name = u'%' + QLatin1String(p.name) + u'%';
                const QString value = Value(p.kind, first);
                text =
                    p.every ? QString(text).replace(name, value) : FillFirst(text, name, value, 1);
                expressions << QLatin1String(t.object) + u'.' + QLatin1String(p.name);
                expected.append(Expected(p.kind, first));
                ++first;
            }
            QString common = SourceTemplate("qxsc.common");
            QString error;
            const QJsonArray values = NodeValues(common + u"\n"_s + Published(text),
                                                 {u'[' + expressions.join(u", "_s) + u']'}, &error);
            EXPECT_EQ(error, QString());
            if (t.object) {
                EXPECT_EQ(QJsonDocument(values.at(0).toArray()).toJson(QJsonDocument::Compact),
                          QJsonDocument(expected).toJson(QJsonDocument::Compact));
            }
        }
        n += int(t.placeholders.size());
    }
}

// The build site with the catalogue search and hostile texts in the shop's settings, its
// catalogue and product, an order-form field and the site messages the scripts carry.
class ShopScriptsBuildTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        site->SetOrderFormEmail(u"orders@example.org"_s);
    }
    void TearDown() override
    {
        site.reset();
        SiteBuildTest::TearDown();
    }

    void putHostileTexts()
    {
        // A catalogue keeps one line per message: the values hold no line break here.
        QStringList hostile;
        for (const HostileValue &h : HostileValues()) {
            if (!h.value.contains(u'\r') && !h.value.contains(u'\n'))
                hostile << h.value;
        }
        const auto value = [&](int i) { return hostile.at(i % hostile.size()); };
        site->SetSE_Type(u"catalog"_s);
        site->SetOrderFormIntro(value(0));
        site->SetSiteCurrencyString(value(1));
        site->SetWeightUnitString(value(2));
        site->SetSC_InactiveStepColor(value(3));
        site->SetMondialRelayLabelPR(value(4));
        site->SetOrderIntroType(4);
        site->SetOrderIntroCustom(value(5));
        site->SetOrderFormSubmitAction(u"script"_s);
        site->SetOrderFormSubmitScript(value(6));
        site->SetOrganizationName(value(7));
        TQxTopic *shop = site->GetTopicFromUID(u"shop"_s);
        ASSERT_NE(shop, nullptr);
        shop->SetTopicName(value(8));
        TXMLTag *product = shop->Item_GetEnabledItems().at(0);
        product->WriteString(u"shopinfo.reference"_s, value(9));
        product->WriteString(u"shopinfo.summary"_s, XmlText(value(10)));
        shop->Item_GetFirstBrickVal(product)->WriteString(u"title"_s, XmlText(value(11)));
        TXMLTag *field = site->FXMLData->FindTag(u"site.shopcart.order.form.formfields"_s, true)
                             ->AddChild(u"formfield"_s);
        field->WriteString(u"label"_s, value(12));
        field->WriteString(u"hint.text"_s, value(13));
        const QStringList messages = {
            u"Display text continuation prompt"_s,
            u"Order thanks message"_s,
            u"Empty shopcart message"_s,
            u"Shopcart Order Step title"_s,
            u"Customer email prompt"_s,
            u"No delivery mode choices message"_s,
            u"Search engine no result found"_s,
            u"Search engine found message"_s,
            u"Search engine all catalogs option"_s,
            u"Order number long label"_s,
        };
        const QString locales = site->FDirData + u"_locales/"_s;
        QDir().mkpath(locales);
        for (const char *code : {"en", "ar"}) {
            QString catalogue = u"[General]\r\n"_s;
            for (int i = 0; i < messages.size(); ++i)
                catalogue += messages[i] + u'=' + value(14 + i) + u"\r\n"_s;
            ASSERT_TRUE(
                WriteUTF8TextFile(locales + u"LCSiteMessages-"_s + QLatin1String(code) + u".txt"_s,
                                  catalogue, false));
        }
        site->SetFMLVars(u"clear"_s, true);
    }

    std::unique_ptr<TQxSite> site;
};

// Every script the cart files of the build site are made of parses, in every mode and language
// and from both template variants, with hostile texts everywhere the shop takes them from.
TEST_F(ShopScriptsBuildTest, CartFiles_ParseWithHostileTextsInEveryModeLanguageAndVariant)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is not installed";
    putHostileTexts();
    const QStringList scripts = {u"shop"_s,          u"qxsc.common"_s,   u"qxsc.realtime"_s,
                                 u"qxsc.validate"_s, u"qxsc.paywith"_s,  u"qxsc.delmode"_s,
                                 u"qxsc.paymode"_s,  u"qxsc.custform"_s, u"qxsc.checkout"_s,
                                 u"qxsc.shopcart"_s, u"qxsc.data"_s,     u"qxsc.search2"_s};
    for (const char *mode : {"design", "preview", "publish"}) {
        for (const char *variant : {"", ".sec"}) {
            for (const char *lang : {"en", "ar"}) {
                SCOPED_TRACE(std::string(mode) + " " + lang + " " + variant);
                const QString folder =
                    filePath(u"out/"_s + QLatin1String(mode) + QLatin1String(variant) + u'/');
                site->FDirOutput = folder;
                TQxGenerator gen(*site, QLatin1String(mode));
                gen.FObfExt = QLatin1String(variant);
                gen.SetLanguage(QLatin1String(lang), true);
                GenerateCartFiles(gen);
                const QString suffix = gen.LangExt();
                for (const QString &script : scripts) {
                    const QString file = folder + u"_qxsc/"_s + script + suffix + u".js"_s;
                    SCOPED_TRACE(file.toStdString());
                    ASSERT_TRUE(QFileInfo(file).isFile());
                    EXPECT_GT(QFileInfo(file).size(), 40);
                    EXPECT_EQ(NodeSyntaxError(file), QString());
                }
            }
        }
    }
}

} // namespace uqxShopTemplates_test
