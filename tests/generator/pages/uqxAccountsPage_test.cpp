// The customer accounts page as the last steps of the merge make it: the published PHP page
// with its start block, account area, scripts and server files, the demonstration form of a
// preview or an exported template.
#include "generator/pages/uqxPagePhases.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageMerge.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/PageRun.h"
#include "support/PhpServer.h"
#include "support/ShopTemplates.h"
#include "support/SiteBuildFixture.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <functional>

using namespace Qt::StringLiterals;

namespace uqxAccountsPage_test {

// Every placeholder of the start block, in the order the page fills them; a name listed twice
// or three times is filled occurrence by occurrence.
const QStringList kPlaceholders = {
    u"PWD_MIN_LEN"_s,
    u"PASS_PHRASE"_s,
    u"ADMIN_LOGIN"_s,
    u"ADMIN_PWD"_s,
    u"ADMIN_LANG"_s,
    u"ADMIN_EMAIL"_s,
    u"LANG"_s,
    u"SITE_URL"_s,
    u"SITE_NAME"_s,
    u"DEFAULT_COUNTRY"_s,
    u"SALE_COUNTRIES"_s,
    u"STATE_COUNTRIES"_s,
    u"USDATE_USED"_s,
    u"TITLE_USED"_s,
    u"PHONE_USED"_s,
    u"PHONE_MANDATORY"_s,
    u"COMPANY_USED"_s,
    u"USE_BILLING"_s,
    u"CURRENCY_FMT"_s,
    u"DECIMAL_SYMB"_s,
    u"DECIMAL_NB"_s,
    u"CHECKOUT_PAGE"_s,
    u"ACCEPT_TERMS"_s,
    u"CONTINUE_ORDER"_s,
    u"USE_COUPONS"_s,
    u"REB_COUPONS_SALT"_s,
    u"REB_COUPONS_SENS"_s,
    u"DEMO_TEMPLATE"_s,
    u"DEBUG"_s,
    u"SENDMAIL"_s,
    u"NOTIFY_RECEIVED_ORDER"_s,
    u"DEACTIVATE_NEW_ACCOUNTS"_s,
    u"USER_FIRSTNAME"_s,
    u"USER_LASTNAME"_s,
    u"USER_COMPANY"_s,
    u"USER_ADDRESS"_s,
    u"USER_CITY"_s,
    u"USER_ZIP"_s,
    u"USER_STATE"_s,
    u"USER_COUNTRY"_s,
    u"USER_PHONE"_s,
    u"USER_EMAIL"_s,
    u"USER_MR"_s,
    u"USER_MRS"_s,
    u"USER_MISS"_s,
    u"LOGIN_TITLE"_s,
    u"BILLING"_s,
    u"BILLING_CHK_LABEL"_s,
    u"CONFIRM"_s,
    u"LOGIN_TITLE"_s,
    u"TOTAL"_s,
    u"DISCOUNT"_s,
    u"PASSWORD"_s,
    u"TOTAL"_s,
    u"WELCOME"_s,
    u"LOST_PWD"_s,
    u"NEW_PWD"_s,
    u"NEW_EMAIL"_s,
    u"NEW_USER"_s,
    u"CREATE_ACCOUNT_NOW"_s,
    u"CREATE_ACCOUNT_OK"_s,
    u"CREATE_ACCOUNT_KO"_s,
    u"LOGIN_TITLE"_s,
    u"LOGIN_INTRO"_s,
    u"LOGIN_EMAIL"_s,
    u"LOGIN_ERROR"_s,
    u"LOGOUT_BUTTON"_s,
    u"CANCEL"_s,
    u"CONFIRM_ORDER_CANCEL"_s,
    u"CONFIRM_ORDER_RECEIPT"_s,
    u"RESET_PWD"_s,
    u"PWD_CHANGED"_s,
    u"REACTIVATE_COUPON"_s,
    u"DEMO_MSG"_s,
    u"CONFIRM_ACTION"_s,
    u"EMAIL_SENT"_s,
    u"EMAIL_LINK_CONFIRM"_s,
    u"PWD_LINK_CONFIRM"_s,
    u"NEW_USER_LINK_CONFIRM"_s,
    u"ACTION_SUCCESS"_s,
    u"ACTION_FAILURE"_s,
    u"UPDATE"_s,
    u"LOGIN_IDS"_s,
    u"PWD_DIFFERENT"_s,
    u"MORE_INFO"_s,
    u"ACCOUNT_INFO"_s,
    u"CHANGE_ADDR"_s,
    u"CHANGE_PWD"_s,
    u"CHANGE_EMAIL"_s,
    u"COUPONS"_s,
    u"COUPON_CODE"_s,
    u"EXPIRATION"_s,
    u"DESCRIPTION"_s,
    u"NO_COUPON"_s,
    u"ORDER"_s,
    u"ORDERS"_s,
    u"NO_ORDER"_s,
    u"STATUS"_s,
    u"SUMMARY"_s,
    u"PAYMENT_WAIT"_s,
    u"PAYMENT_OK"_s,
    u"PREPARING"_s,
    u"PICKUP_READY"_s,
    u"SHIPPED"_s,
    u"DELIVERED"_s,
    u"RECEIVED"_s,
    u"CANCELED"_s,
    u"NEW_COUPON"_s,
    u"ADD_COUPON"_s,
    u"ADMIN_LOG_MSG"_s,
    u"BACKOFFICE_ACCESS"_s,
    u"CONFIRM_DEL_COUPON"_s,
    u"CREATE_ACCOUNT_REQUEST"_s,
    u"CHANGE_EMAIL_REQUEST"_s,
    u"RESET_PWD_REQUEST"_s,
    u"CONFIRM_REQUEST_MSG"_s,
    u"COOKIE_SC2STEP"_s,
    u"COOKIE_ACCOUNT_INF"_s,
};

// The site messages that land in the start block as they are, in the order of their
// placeholders from "%LOGIN_TITLE%" (third) on.
const char *const kPlainMessages[] = {"Welcome",
                                      "Lost password",
                                      "New password",
                                      "New email",
                                      "New user",
                                      "Create account now",
                                      "Create account ok",
                                      "Create account ko",
                                      "Login title",
                                      "Login intro",
                                      "Login email",
                                      "Login error",
                                      "Logout button",
                                      "Cancel",
                                      "Confirm order cancel",
                                      "Confirm order receipt",
                                      "Reset password",
                                      "Password changed",
                                      "Reactivate coupon",
                                      "Demo message",
                                      "Confirm action",
                                      "Email sent",
                                      "Email link confirm",
                                      "Password link confirm",
                                      "New user link confirm",
                                      "Action success",
                                      "Action failure",
                                      "Update",
                                      "Login IDs",
                                      "Passwords different",
                                      "More details",
                                      "Account info",
                                      "Change address",
                                      "Change password",
                                      "Change email",
                                      "Coupons",
                                      "Coupon code",
                                      "Expiration",
                                      "Description",
                                      "No coupon",
                                      "Order",
                                      "Orders",
                                      "No order",
                                      "Status",
                                      "Summary",
                                      "Payment wait",
                                      "Payment ok",
                                      "Preparing",
                                      "Pickup ready",
                                      "Shipped",
                                      "Delivered",
                                      "Received",
                                      "Canceled",
                                      "New coupon",
                                      "Add coupon",
                                      "Admin log",
                                      "Backoffice access",
                                      "Confirm delete coupon",
                                      "Create account request title",
                                      "Change email request title",
                                      "Reset password request title",
                                      "Confirm request message"};

// Listed in the order of the ten placeholders from USER_FIRSTNAME to USER_EMAIL. The first test
// uses this list both to set the messages and to build the expected values, so a prompt moved here
// without moving its placeholder makes the comparison fail.
const char *const kCustomerPrompts[] = {
    "Customer first name prompt", "Customer last name prompt", "Customer company name prompt",
    "Customer address prompt",    "Customer city prompt",      "Customer postal code prompt",
    "Customer state prompt",      "Customer country prompt",   "Customer phone prompt",
    "Customer email prompt"};

// The start block as valid PHP, each placeholder quoted: run, it leaves the values in $v.
QString StartStub()
{
    // Each name becomes a quoted element such as '%LANG%', and the quotes belong to what gets
    // replaced: '%PWD_MIN_LEN%' turns into a bare 9, a text into a literal with quotes of its own.
    // Left unfilled, an element is still a valid PHP string, so a missed placeholder shows up as a
    // wrong value and not as a parse error.
    QStringList entries;
    for (const QString &name : kPlaceholders)
        entries << u"'%"_s + name + u"%'"_s;
    // The CRLF line ends and the missing spaces matter, since tests compare the head of the page
    // as raw text, starting with "<?php\r\n$v = array(\r\n".
    return u"<?php\r\n$v = array(\r\n"_s + entries.join(u",\r\n"_s) + u"\r\n);\r\n?>"_s;
}

// Tests look for this as literal text. When a page holding it is run, it counts $v, which works
// because the start block comes first and has already set the array.
const QString kArea = u"<section id=\"account-area\"><?php echo count($v); ?></section>"_s;
// Stands in for the cart count function, the anchor before which the accounts step puts the
// scripts it adds.
const QString kUcc = u"<script>function ucc(){}</script>"_s;

// SetUp prepares a data folder with small templates and a site with accounts on. A test then calls
// start() to choose the mode, sets messages and settings, and either runs the accounts step alone
// through merged() or builds a whole page with GeneratePage. startValues() runs the resulting
// pages in PHP and hands back the arrays they set. merged() dereferences the generator, so start()
// has to come first.
class AccountsPageTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        // The two underscore templates supply the start block and the area. Of the rest,
        // account.php and lib/helpers.php must reach the output folder while extra.phpx must not,
        // which is what the folder test tells apart.
        main.dataDir =
            DataFolderWithTemplates(filePath(u"data"_s), u"iserv"_s,
                                    {{u"accounts/_account_start.phpx"_s, StartStub()},
                                     {u"accounts/_account.phpx"_s, kArea},
                                     {u"accounts/extra.phpx"_s, u"x"_s},
                                     {u"accounts/account.php"_s, u"<?php // served\n"_s},
                                     {u"accounts/lib/helpers.php"_s, u"<?php // helpers\n"_s}});
        site = openBuildSite();
        // A fixed id gives the tests a known, non-empty secret: the first one derives the coupon
        // salt from it and also checks that the id itself does not appear in the page.
        site->SetUniqueID(u"0123456789abcdef0123456789abcdef"_s);
        site->SetUseAccounts(true);
        UseDefaultLayout(*site->FNewTheme);
    }
    // The generator is built on *site, so it goes first, and the base class cleans up after both
    // are gone.
    void TearDown() override
    {
        gen.reset();
        site.reset();
        SiteBuildTest::TearDown();
    }
    // The path is joined without a separator, so main.dataDir has to end in a slash.
    QString templates() const { return main.dataDir + u"templates/iserv/accounts/"_s; }
    // Overwrites the template in the data folder, so it has to run before the merge that should
    // use it. An empty text gives pages without a start block.
    void setStartText(const QString &text)
    {
        WriteBytes(templates() + u"_account_start.phpx"_s, text.toUtf8());
    }
    // Drops the old generator before touching the site, then builds a new one for the mode. The
    // export flag is written on each call, with false as the default, so an export case does not
    // leak into the next case on the same site.
    void start(const QString &mode, bool exportTemplate = false)
    {
        gen.reset();
        site->FGP_ExportTemplate = exportTemplate;
        gen = std::make_unique<TQxGenerator>(*site, mode);
        site->FDirOutput = out();
        QDir().mkpath(out());
    }
    // Without an argument this is the folder itself with its closing slash, which suits both
    // FDirOutput and a prefix for file names.
    QString out(const QString &relative = QString()) const
    {
        return filePath(u"out/"_s) + relative;
    }
    // The message catalogue of the site: id=text lines.
    void setMessages(const QList<std::pair<QString, QString>> &messages)
    {
        // Each call replaces the whole catalogue, so a test must pass all its messages at once. A
        // text with a line break would split into two catalogue lines; callers keep such texts
        // out.
        QString text;
        for (const auto &[id, value] : messages)
            text += id + u'=' + value + u"\r\n"_s;
        // Both catalogues get the same text, so a message reads the same whichever of the two it
        // is taken from.
        site->FML_LC_SiteUsr = text;
        site->FML_LC_SiteDef = text;
    }
    // The accounts step alone on a page text, for the page given.
    QString merged(const QString &pageText, const TQxPageRef &page = TQxPageRef::Special(6))
    {
        // The run and the merge live for this call alone, so one page text cannot affect the next.
        // Files the step writes do stay in the output folder. The page number 6 used by default is
        // the accounts page, the one generated as _accounts.php.
        TQxPageRun run(*gen);
        run.topic = page;
        TQxPageMerge merge(run, QString(), out(u"page.php"_s), QString(), QString(), QString());
        // The step edits merge.Page in place, so the text goes in here and the result is read back
        // from the same member.
        merge.Page = pageText;
        MakeAccountsPage(merge);
        return merge.Page;
    }
    // What PHP makes of published pages: the start block's values of each, as JSON.
    QJsonArray startValues(const QStringList &pages) const
    {
        // All pages run in a single PHP process. Each is written to its own file, run0.php,
        // run1.php and so on, and included in turn. Setting $v to null beforehand makes a page
        // without a start block yield null instead of the values of the page before it, and the
        // output buffer swallows the page's HTML so that the JSON is all that gets printed.
        QStringList code;
        for (qsizetype i = 0; i < pages.size(); ++i) {
            const QString file = out(u"run%1.php"_s.arg(i));
            WriteBytes(file, pages[i].toUtf8());
            code << u"$v = null; ob_start(); include "_s + EncodePHPLiteral(file) +
                        u"; ob_end_clean(); $all[] = $v;"_s;
        }
        const QByteArray output =
            PhpOutput(u"$all = array(); "_s + code.join(u' ') + u" echo json_encode($all);"_s);
        // Output that is not valid JSON, such as a PHP error message, parses to an empty array.
        // Callers therefore assert the size before they compare values.
        return QJsonDocument::fromJson(output).array();
    }
    static QString read(const QString &fileName) { return QString::fromUtf8(ReadBytes(fileName)); }

    // Declared before the generator, so that even without TearDown the members are destroyed in
    // the right order, generator first.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// Every value lands in its place, in order, as a PHP literal; the page holds no secret.
TEST_F(AccountsPageTest, StartBlock_EveryPlaceholderFilledInOrderWithItsLiteral)
{
    // The values are obtained by running the page, so the test is skipped where PHP is missing.
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    start(u"publish"_s);
    QList<std::pair<QString, QString>> messages;
    // The value repeats the id behind a prefix, "m:" here and "c:" for the customer prompts, so
    // every message differs and two swapped placeholders are noticed.
    for (const char *id : kPlainMessages)
        messages.append({QLatin1String(id), u"m:"_s + QLatin1String(id)});
    for (const char *id : kCustomerPrompts)
        messages.append({QLatin1String(id), u"c:"_s + QLatin1String(id)});
    // These texts are reshaped on their way into the block. The person titles split at the bars
    // and lose their double brackets, giving "Mr.", "Mrs." and "Ms.". In "{S} again {S}" the first
    // mark alone becomes %s. " Discount: now: " loses its first colon and its outer spaces, giving
    // "Discount now:", and " Next > > " loses its first ">" in the same way, giving "Next  >" with
    // two spaces inside.
    messages.append({
        {u"Form field person titles"_s, u"Mr.((m))|Mrs.|Ms.((x))((y))"_s},
        {u"Billing information title"_s, u"Billing"_s},
        {u"Customer shipping info checkbox label"_s, u"Same"_s},
        {u"Form field second time confirmation label"_s, u"{S} again {S}"_s},
        {u"Log in link"_s, u"Go in"_s},
        {u"Total"_s, u"Sum"_s},
        {u"Item order rebate label"_s, u" Discount: now: "_s},
        {u"Enter password label"_s, u"Password:"_s},
        {u"Shopcart next step button"_s, u" Next > > "_s},
        {u"Terms of sales confirmation text"_s, u"[%QX-TOS%|%QX-CDV%|%QX-PRIVACY%|%QX-TOS%]"_s},
    });
    setMessages(messages);
    // Set as text but expected as the number 9, without quotes, in the page.
    site->SetAccountMinPwdLength(u"9"_s);
    site->SetISAdminLogin(u"boss"_s);
    site->SetISAdminPassword(u"admin secret"_s);
    site->SetOrderFormEmail(u"shop@example.com"_s);
    site->SetSC_StoreCnt(u"FR"_s);
    site->SetSC_CountryList(u"FR;BE;"_s);
    site->SetUserDateFormat(u"mm/dd/yyyy"_s);
    site->SetOrderFormPersonTitleRequired(true);
    // Asking for the phone and insisting on it are two separate values. Setting them to true and
    // false shows that neither is copied from the other.
    site->SetOrderFormPhoneRequired(true);
    site->SetOrderFormPhoneMandatory(false);
    site->SetOrderFormCompanyRequired(true);
    site->SetOrderFormBillingUsed(false);
    site->SetSiteCurrencyFormat(u"before"_s);
    site->SetSiteCurrencyString(u"EUR "_s);
    site->SetSiteDecimalSeparator(u","_s);
    site->SetSiteCurrencyDecimals(3);
    site->SetSC_RebatesEnabled(true);
    // Coupons need rebates enabled as well; with both on, the salt value is filled.
    site->SetUseAccountCoupons(true);
    site->SetRebateSensitive(true);
    site->SetUseAccountOrdersNotification(false);
    site->SetNewAccountDisabled(true);
    site->SetName(u"My shop"_s);

    const QString page = merged(u"<!DOCTYPE html><html><body></body></html>"_s);
    // Checked on the raw text as well as on the PHP values, because a bare 9 and the quoted
    // literals show that the placeholder was replaced together with its quotes. The pass phrase
    // and the admin password come out empty, and the login gets "!=" appended.
    ASSERT_TRUE(page.startsWith(u"<?php\r\n$v = array(\r\n9,\r\n'',\r\n'boss!=',\r\n''"_s))
        << page.left(200).toStdString();
    // The block is put in front of the page, whose own text must follow it unchanged.
    EXPECT_TRUE(page.endsWith(u"?><!DOCTYPE html><html><body></body></html>"_s));
    // The pattern asks for quotes directly around the percent signs, so the %QX-TOS% left inside
    // the terms text does not count as an unfilled placeholder.
    EXPECT_FALSE(page.contains(QRegularExpression(u"'%[A-Z_0-9]+%'"_s))) << page.toStdString();
    // QString::contains() is true for an empty string, so an unset secret would fail here too and
    // not pass unnoticed.
    for (const QString &secret : {site->UniqueID(), site->CtrSalt(), u"admin secret"_s})
        EXPECT_FALSE(page.contains(secret)) << secret.toStdString();

    // Used for two marks: %QX-TOS% and %QX-CDV% both become this link. A mark is replaced at its
    // first occurrence, so the second %QX-TOS% stays as written.
    const QString tos = site->GetTermsOfSaleLink(true);
    // Follows the placeholder list from the start, here the 32 settings up to
    // DEACTIVATE_NEW_ACCOUNTS. The JSON types count: 9 is not equal to "9", nor true to 1, so a
    // value written as the wrong kind of literal fails.
    QJsonArray expected = {9,
                           u""_s,
                           u"boss!="_s,
                           u""_s,
                           GetUILanguage(),
                           u"shop@example.com"_s,
                           site->FML_LangISO639,
                           site->GetAbsoluteURL() + u'/',
                           u"My shop"_s,
                           u"FR"_s,
                           u"FR;BE;"_s,
                           u"BR;CA;US;IT;"_s,
                           true,
                           true,
                           true,
                           false,
                           true,
                           false,
                           u"EUR %s"_s,
                           u","_s,
                           3,
                           gen->PageFN(TQxPageRef::Special(1)),
                           u"["_s + tos + u'|' + tos + u'|' + site->GetPrivacyPolicyLink(true) +
                               u"|%QX-TOS%]"_s,
                           u"Next  >"_s,
                           true,
                           MakeAlphaCode(6, u"rebate"_s + site->UniqueID()),
                           true,
                           false,
                           false,
                           true,
                           false,
                           true};
    for (const char *id : kCustomerPrompts)
        expected.append(u"c:"_s + QLatin1String(id));
    // The twelve placeholders from USER_MR to the second TOTAL. Repeated names are told apart
    // here: the first LOGIN_TITLE gets the login title, the second the text of the login link, and
    // both TOTAL places get "Sum".
    for (const char *value : {"Mr.", "Mrs.", "Ms.", "m:Login title", "Billing", "Same",
                              "%s again {S}", "Go in", "Sum", "Discount now:", "Password", "Sum"})
        expected.append(QLatin1String(value));
    for (const char *id : kPlainMessages)
        expected.append(u"m:"_s + QLatin1String(id));
    // The two cookie names close the block and start with the id of the site's shop, so they
    // differ between shops with different ids.
    expected.append(site->GetSC_UID() + u"-sc2step"_s);
    expected.append(site->GetSC_UID() + u"-account_inf"_s);

    const QJsonArray values = startValues({page}).at(0).toArray();
    // Stops before the comparison if the page failed to run or an element was lost, since each
    // later value would then be compared with the wrong placeholder.
    ASSERT_EQ(values.size(), kPlaceholders.size());
    for (qsizetype i = 0; i < kPlaceholders.size(); ++i)
        EXPECT_EQ(values.at(i), expected.at(i)) << i << " " << kPlaceholders[i].toStdString();
}

// Settings that change one value: the states list, the currency pattern, coupons and counts.
TEST_F(AccountsPageTest, StartBlock_SettingsThatShapeTheirValue)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    start(u"publish"_s);
    // indexOf gives the first occurrence, which is enough because the names looked up below each
    // occur once in the list.
    const auto at = [](const QString &name) { return kPlaceholders.indexOf(name); };
    // Each case changes one site and names the single value to look at. For the password length,
    // text with PHP code behind the digit is expected to come out as the number 6.
    const struct
    {
        const char *what;
        std::function<void(TQxSite &)> set;
        // Position in the placeholder list, which is also the position in the array that the page
        // sets.
        qsizetype index;
        QJsonValue value;
    } cases[] = {
        {"states by default", [](TQxSite &) {}, at(u"STATE_COUNTRIES"_s), u"BR;CA;US;IT;"_s},
        {"states framed",
         [](TQxSite &s) {
             // A stored list may begin with a separator; it is dropped, so the result equals the
             // default list.
             s.FXMLData->WriteString(u"site.shopcart.countries.enabled_states"_s,
                                     u";BR;CA;US;IT;"_s);
         },
         at(u"STATE_COUNTRIES"_s), u"BR;CA;US;IT;"_s},
        {"states a lone separator",
         [](TQxSite &s) {
             // The lone separator counts as a leading one and is dropped, which leaves an empty
             // text.
             s.FXMLData->WriteString(u"site.shopcart.countries.enabled_states"_s, u";"_s);
         },
         at(u"STATE_COUNTRIES"_s), u""_s},
        {"states empty",
         [](TQxSite &s) {
             // An empty list differs from a lone separator: it has no separator to drop but still
             // gets the closing one, so ";" is expected.
             s.FXMLData->WriteString(u"site.shopcart.countries.enabled_states"_s, QString());
         },
         at(u"STATE_COUNTRIES"_s), u";"_s},
        {"states unframed",
         [](TQxSite &s) {
             // A missing closing separator is added, so "US" becomes "US;" and each country code
             // in the value is followed by one.
             s.FXMLData->WriteString(u"site.shopcart.countries.enabled_states"_s, u"US"_s);
         },
         at(u"STATE_COUNTRIES"_s), u"US;"_s},
        {"currency after, with an apostrophe",
         [](TQxSite &s) {
             // The currency text is joined to %s as it is, with its leading space, and the
             // apostrophe has to survive the PHP literal.
             s.SetSiteCurrencyFormat(u"after"_s);
             s.SetSiteCurrencyString(u" l'écu"_s);
         },
         at(u"CURRENCY_FMT"_s), u"%s l'écu"_s},
        {"currency before, with an apostrophe",
         [](TQxSite &s) {
             s.SetSiteCurrencyFormat(u"before"_s);
             s.SetSiteCurrencyString(u"l'écu "_s);
         },
         at(u"CURRENCY_FMT"_s), u"l'écu %s"_s},
        {"currency holding a sprintf directive, which takes no argument of its own",
         [](TQxSite &s) {
             // The value is a format pattern with one argument, the amount. A percent sign from
             // the currency text is doubled, so " %d" becomes " %%d" and prints as a plain percent
             // sign and a d.
             s.SetSiteCurrencyFormat(u"after"_s);
             s.SetSiteCurrencyString(u" %d"_s);
         },
         at(u"CURRENCY_FMT"_s), u"%s %%d"_s},
        {"coupons without rebates",
         [](TQxSite &s) {
             // Coupons stay switched on here, which shows that it is the rebates setting that
             // empties the salt.
             s.SetSC_RebatesEnabled(false);
             s.SetUseAccountCoupons(true);
         },
         at(u"REB_COUPONS_SALT"_s), u""_s},
        {"coupons off",
         [](TQxSite &s) {
             s.SetSC_RebatesEnabled(true);
             s.SetUseAccountCoupons(false);
         },
         at(u"USE_COUPONS"_s), false},
        {"a length that is no number",
         [](TQxSite &s) { s.SetAccountMinPwdLength(u"6'); echo 1; //"_s); }, at(u"PWD_MIN_LEN"_s),
         6},
        {"date format of the rest of the world",
         [](TQxSite &s) { s.SetUserDateFormat(u"dd/mm/yyyy"_s); }, at(u"USDATE_USED"_s), false},
    };
    QStringList pages;
    for (const auto &c : cases) {
        // Each case gets a newly opened site so that settings do not add up, and the generator
        // built on the old site has to go before that site is replaced. The new site needs
        // accounts switched on again, but not the layout from SetUp, as merged() is given its page
        // text.
        gen.reset();
        site = openBuildSite();
        site->SetUseAccounts(true);
        start(u"publish"_s);
        // Applied after the generator exists, so the case also relies on the accounts step reading
        // the settings at merge time.
        c.set(*site);
        pages << merged(u"<html></html>"_s);
    }
    // One PHP run for all the collected pages keeps the test from starting the interpreter once
    // per case.
    const QJsonArray values = startValues(pages);
    // The loop below uses the same index for the cases, so the counts have to agree first.
    ASSERT_EQ(values.size(), std::size(cases));
    for (qsizetype i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(cases[i].what);
        EXPECT_EQ(values.at(i).toArray().at(cases[i].index), cases[i].value);
    }
}

// Stored texts that try to leave their literal leave a page PHP parses, with each text intact.
TEST_F(AccountsPageTest, StartBlock_HostileTextsStayLiteralsPhpParses)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // Holds the characters that end or open something in PHP strings and in scripts: both quotes,
    // the backslash, the dollar sign, a variable in braces and a closing script tag.
    const QString fuzz = u"\" ' \\ $ {$x} </script>"_s;
    QStringList texts;
    for (const HostileValue &v : HostileValues())
        texts << v.value;
    texts << fuzz;
    start(u"publish"_s);
    // A catalogue line cannot hold a line break: those texts go into the settings.
    QList<std::pair<QString, QString>> messages;
    qsizetype n = 0;
    // The texts that fit on a catalogue line. The fuzz text is among them, so the list is never
    // empty and the modulo below cannot divide by zero.
    QStringList oneLine;
    for (const QString &text : texts)
        if (!text.contains(u'\r') && !text.contains(u'\n'))
            oneLine << text;
    // There may be fewer texts than messages, so they are handed out in rotation: with 5 texts,
    // message 7 gets text 2. The check at the end repeats the same sum.
    for (const char *id : kPlainMessages)
        messages.append({QLatin1String(id), oneLine[n++ % oneLine.size()]});
    setMessages(messages);
    // The line breaks left out of the catalogue are tested here, one at the end of the name and
    // one in the middle of the currency text.
    site->SetName(fuzz + u"\r\n"_s);
    site->SetSiteCurrencyFormat(u"after"_s);
    site->SetSiteCurrencyString(u"line one\r\nline two "_s + fuzz);
    site->SetISAdminLogin(fuzz);
    // The content column makes the step insert the area too, so the lint covers a page with both
    // pieces of PHP.
    const QString page = merged(u"<html><body><div id=\"topic-inner\"></div></body></html>"_s);
    const QString file = out(u"_accounts.php"_s);
    WriteBytes(file, page.toUtf8());
    // The lint comes first because its message names the parse error, where a failed run would
    // merely give no values.
    EXPECT_EQ(PhpLintError(file), QString());

    const QJsonArray values = startValues({page}).at(0).toArray();
    ASSERT_EQ(values.size(), kPlaceholders.size());
    // The name must come back with its line break, neither trimmed nor turned into another line
    // end.
    EXPECT_EQ(values.at(kPlaceholders.indexOf(u"SITE_NAME"_s)).toString(), fuzz + u"\r\n"_s);
    EXPECT_EQ(values.at(kPlaceholders.indexOf(u"CURRENCY_FMT"_s)).toString(),
              u"%sline one\r\nline two "_s + fuzz);
    EXPECT_EQ(values.at(kPlaceholders.indexOf(u"ADMIN_LOGIN"_s)).toString(), fuzz + u"!="_s);
    // Counted from the end: 118 placeholders less the 2 cookie names and the 62 plain messages
    // gives 54, the index of WELCOME. Anything added after the messages in the placeholder list
    // has to be allowed for here.
    const qsizetype first = kPlaceholders.size() - 2 - qsizetype(std::size(kPlainMessages));
    for (qsizetype i = 0; i < qsizetype(std::size(kPlainMessages)); ++i)
        EXPECT_EQ(values.at(first + i).toString(), oneLine[i % oneLine.size()]) << i;
}

// The area goes into the content column, the scripts it needs before the cart count function,
// each only when the page lacks it, found in any letter case.
TEST_F(AccountsPageTest, Publish_AreaAfterTheContentColumnAndMissingScriptsInOrder)
{
    // Without a start block the result begins with the page itself, so the cases can compare whole
    // texts.
    setStartText(QString());
    start(u"publish"_s);
    const QString jquery = u"<script src=\"_scripts/jquery/jquery.min.js\"></script>"_s;
    const QString colorbox =
        u"<script src=\"_scripts/colorbox/jquery.colorbox-min.js\"></script>"_s;
    const QString cookie = u"<script src=\"_scripts/cookie/jquery.ckie.min.js\"></script>"_s;
    const QString cart = u"<script src=\"_qxsc/qxsc.shopcart.js\"></script>"_s;
    const QString checkout = u"<script src=\"_qxsc/qxsc.checkout.js\"></script>"_s;
    const QString css =
        u"<link rel=\"stylesheet\" media=\"screen\" href=\"_scripts/colorbox/colorbox.css\">"_s;
    // In the first case the style sheet lands after the first closing style tag, the area right
    // inside the content column, and the five scripts in order before the cart count function. In
    // the second, jQuery under another path and a checkout script after the function both count as
    // present, so the three others are added. In the third there is no place to insert anything,
    // and id "topic" must not be mistaken for "topic-inner".
    const struct
    {
        const char *what;
        QString page, expected;
    } cases[] = {
        {"a page without any of them",
         u"<style>a{}</style><style>b{}</style><div id=\"topic-inner\"><p>x</p></div>"_s + kUcc,
         u"<style>a{}</style>"_s + css + u"<style>b{}</style><div id=\"topic-inner\">"_s + kArea +
             u"<p>x</p></div>"_s + jquery + colorbox + cookie + cart + checkout + kUcc},
        {"a page with some, in another letter case",
         u"<link href=\"_scripts/Colorbox/COLORBOX.css\"><STYLE></STYLE><div "
         "id=\"topic-inner\"></div><script src=\"x/JQuery/JQuery.min.js\"></script>"_s +
             u"<SCRIPT>function UCC(){}</SCRIPT><script src=\"_qxsc/QXSC.checkout.js\"></script>"_s,
         u"<link href=\"_scripts/Colorbox/COLORBOX.css\"><STYLE></STYLE><div "
         "id=\"topic-inner\">"_s +
             kArea + u"</div><script src=\"x/JQuery/JQuery.min.js\"></script>"_s + colorbox +
             cookie + cart +
             u"<SCRIPT>function UCC(){}</SCRIPT><script "
             "src=\"_qxsc/QXSC.checkout.js\"></script>"_s},
        {"a page without content column, style or cart count", u"<div id=\"topic\"></div>"_s,
         u"<div id=\"topic\"></div>"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(merged(c.page), c.expected);
    }
}

// The folder is laid afresh from the templates and the locale's lists; a missing template
// leaves the page without block or area, and still makes the folder.
TEST_F(AccountsPageTest, Publish_FolderLaidAfreshFromTheTemplatesAndTheLocaleLists)
{
    start(u"publish"_s);
    const QString folder = out(u"_iserv/accounts/"_s);
    // Leftovers of an earlier build, one file and one subfolder, which have to disappear when the
    // folder is laid again.
    WriteBytes(folder + u"old.php"_s, "old");
    WriteBytes(folder + u"data/old.txt"_s, "old");
    merged(u"<div id=\"topic-inner\"></div>"_s);

    // Lists the top level alone, folders included, so "data" can be checked by name while the file
    // under lib is looked up by its path.
    QStringList files;
    for (const QString &name :
         QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        files << name;
    EXPECT_TRUE(files.contains(u"account.php"_s)) << files.join(u' ').toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + u"lib/helpers.php"_s));
    // Besides the leftovers, this names the templates: .phpx files are input for the page and are
    // not published.
    for (const char *gone :
         {"old.php", "data", "_account.phpx", "_account_start.phpx", "extra.phpx", "README.md"})
        EXPECT_FALSE(files.contains(QLatin1String(gone))) << gone;
    // The fixture's templates hold no such lists, so finding them shows that the step adds them
    // from another source.
    EXPECT_TRUE(files.contains(u"countries-en.txt"_s)) << files.join(u' ').toStdString();
    EXPECT_TRUE(files.filter(QRegularExpression(u"^states-.*\\.txt$"_s)).size() > 0)
        << files.join(u' ').toStdString();

    // Without templates the page is left as it was.
    for (const char *name : {"_account_start.phpx", "_account.phpx"})
        QFile::remove(templates() + QLatin1String(name));
    // Removed so that the check at the end can succeed only if the step makes the folder by
    // itself.
    QDir(folder).removeRecursively();
    const QString page = u"<div id=\"topic-inner\"></div>"_s;
    EXPECT_EQ(merged(page), page);
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// The build's order: the accounts page first, then the topics, which leave it and its folder.
TEST_F(AccountsPageTest, PublishBuild_TopicPagesKeepTheAccountsPageAndItsFolder)
{
    start(u"publish"_s);
    // Goes through the whole page build, unlike merged(), and gives the name of the file written.
    const QString accounts = site->GeneratePage(TQxPageRef::Special(6));
    ASSERT_TRUE(accounts.endsWith(u"_accounts.php"_s)) << accounts.toStdString();
    const QString home = site->GeneratePage(site->GetTopicFromUID(u"home"_s));
    ASSERT_FALSE(home.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(accounts));
    EXPECT_TRUE(QFileInfo::exists(out(u"_iserv/accounts/account.php"_s)));

    // Read after the home page was built, so the checks below see the accounts page as the later
    // topic left it.
    const QString page = read(accounts);
    EXPECT_TRUE(page.startsWith(u"<?php\r\n$v = array("_s)) << page.left(100).toStdString();
    // A count of exactly one also catches an area that was inserted twice.
    EXPECT_EQ(page.count(kArea), 1);
    EXPECT_TRUE(page.contains(u"<div id=\"topic-inner\">"_s + kArea));
    // The frame's cart count function draws the shop scripts before it.
    const qsizetype ucc = page.indexOf(u"<script>function ucc(){"_s);
    // Without the function, indexOf gives -1 and the order checks below would mean nothing.
    ASSERT_GE(ucc, 0);
    for (const char *script :
         {"_scripts/colorbox/jquery.colorbox-min.js", "_scripts/cookie/jquery.ckie.min.js",
          "_qxsc/qxsc.shopcart.js", "_qxsc/qxsc.checkout.js"}) {
        const qsizetype at = page.indexOf(QLatin1String(script));
        EXPECT_TRUE(at >= 0 && at < ucc) << script;
    }
}

// Design pages get neither form nor files.
TEST_F(AccountsPageTest, Design_NoFormNoFiles)
{
    start(u"design"_s);
    const QString page = u"<div id=\"topic-inner\"></div>"_s + kUcc;
    // The page has both anchors, the content column and the cart count function, so an unchanged
    // result is due to the design mode and not to a page with nowhere to insert.
    EXPECT_EQ(merged(page), page);
    EXPECT_FALSE(QFileInfo::exists(out(u"_iserv/accounts"_s)));
}

// The demonstration form shows its message on submit and on both links, in a preview the
// program's and in an exported template the site's "Demo message"; nothing is sent or loaded.
TEST_F(AccountsPageTest, DemoForm_ShowsTheMessageOnSubmitAndOnBothLinks)
{
    // Quotes, markup, a lone percent sign and %41, which URL decoding would turn into an A. The
    // message has to reach the alert exactly as written here.
    const QString demo = u"Not here: \"publish\" it's <b>100%</b> %41"_s;
    const struct
    {
        const char *what;
        const char *mode;
        bool exportTemplate;
        bool login;
        // Empty where no form is expected; the loop uses this to end the case early.
        QString message;
    } cases[] = {
        {"preview", "preview", false, true,
         _("This feature is not available in preview mode. You need to publish your website in "
           "order to use it.")},
        {"template export", "publish", true, true, demo},
        {"preview without login", "preview", false, false, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        site->SetUseAccounts(c.login);
        start(QLatin1String(c.mode), c.exportTemplate);
        // The site's demo message is set for the preview as well, so that case fails if the page
        // shows it in place of the program's own text.
        setMessages({{u"Demo message"_s, demo}, {u"Login title"_s, u"Sign in"_s}});
        const QString page = merged(u"<!DOCTYPE html><html><head></head><body><div "
                                    "id=\"topic-inner\"></div></body></html>"_s);
        EXPECT_FALSE(QFileInfo::exists(out(u"_iserv/accounts"_s)));
        if (c.message.isEmpty()) {
            EXPECT_FALSE(page.contains(u"<form"_s));
            continue;
        }
        EXPECT_TRUE(page.contains(u"<div id=\"topic-inner\"><h1 style=\"text-align:center\">Sign "
                                  "in</h1><form method=\"post\""_s))
            << page.toStdString();
        // The script submits the form, clicks both links and then the eye beside the password
        // field, and returns what each did. It runs in the page itself, so the inline handlers are
        // tested with the message as it was escaped.
        const PageRun r = RunPage(page, {}, QString(), uR"JS(
var form = document.querySelector('form');
var submit = new Event('submit', {bubbles: true, cancelable: true});
form.dispatchEvent(submit);
var links = document.querySelectorAll('ul.arrowlist a');
var followed = [];
for (var i = 0; i < links.length; i++) followed.push(click(links[i]));
var eye = document.querySelector('.fa-eye-slash').parentNode;
var eyeFollowed = click(eye);
return [submit.defaultPrevented, links.length, followed, eyeFollowed,
        $id('account_password').type, eye.firstChild.className,
        getComputedStyle(links[0].parentNode).position];
)JS"_s);
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        EXPECT_EQ(r.errors, QStringList());
        // One alert for the submit and one for each of the two links. The eye adds none, although
        // it is clicked too.
        EXPECT_EQ(r.alerts, QStringList({c.message, c.message, c.message}));
        // The submit is prevented and none of the clicks is followed. The password field has
        // become plain text and its icon has changed from fa-eye-slash to fa-eye. The relative
        // position is a computed style, so it shows that the form's styling took effect.
        EXPECT_EQ(r.result.toArray(), QJsonArray({true, 2, QJsonArray({false, false}), false,
                                                  u"text"_s, u"fa fa-eye"_s, u"relative"_s}));
    }
}

// Hostile site messages stay text and attribute values of a whole preview page.
TEST_F(AccountsPageTest, DemoForm_WholePreviewPageCleanWithHostileMessages)
{
    QStringList pages, labels;
    for (const HostileValue &v : HostileValues()) {
        // Such a text would break the line format of the catalogue, so it is left out here.
        if (v.value.contains(u'\n') || v.value.contains(u'\r'))
            continue;
        // Preview mode and template export are both on, a combination that the cases of the test
        // above do not have.
        start(u"preview"_s, true);
        QList<std::pair<QString, QString>> messages;
        for (const char *id : {"Demo message", "Login title", "Login intro",
                               "Customer email prompt", "Enter password label", "Log in link",
                               "New user", "Create account now", "Reset password"})
            messages.append({QLatin1String(id), v.value});
        setMessages(messages);
        // Read at once, because the next round generates the same page into the same output
        // folder.
        pages << read(site->GeneratePage(TQxPageRef::Special(6)));
        labels << QLatin1String(v.what);
        // Makes sure the form is there: a page without it would hold none of the hostile texts and
        // would prove nothing.
        ASSERT_TRUE(pages.last().contains(u"class=\"arrowlist\""_s)) << v.what;
    }
    // Pages and labels were filled side by side, so a label names the hostile value that its page
    // was built with.
    ExpectCleanMarkups(
        pages, labels, {"onclick", "onsubmit", "ondblclick", "onload"}, {"svg", "path", "g"},
        {"viewbox", "d", "xmlns", "fill", "+", "http-equiv", "method", "required", "minlength"});
}

} // namespace uqxAccountsPage_test
