// The customer accounts application on the host: the page's start block and area as the
// publication fills them, and the published page, its scripts and the administration's view
// run under PHP's own server (accounts, logins, lock-out, mailed links, orders), under Apache
// (the data folder refused) and in a browser.
#include "SharedUni/sNKUtilsHTML.h"
#include "model/uqxMainServices.h"
#include "model/uqxSite.h"

#include "support/AdminBrowser.h"
#include "support/ApacheServer.h"
#include "support/BrowserFlow.h"
#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/LoopbackBurst.h"
#include "support/MarkupCheck.h"
#include "support/PhpServer.h"
#include "support/ServedBuild.h"
#include "support/ServedScripts.h"
#include "support/SessionBrowser.h"
#include "support/ShopDataFiles.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace uqxAccountsServer_test {

// Ends with a slash because file names are appended to it directly. It is joined to the data
// folder of the running services in one place and to the source tree's data folder in others.
const QString kAccounts = u"templates/iserv/accounts/"_s;
// SetUp gives this password to the site before publishing, so the same text opens the published
// administration in the tests that use AdminBrowser.
const QString kAdminPassword = u"admin pass 1"_s;
// Starts with a slash because it is used as a request path; a test that needs the file on disk
// drops that first character before joining it to the output folder.
const QString kPage = u"/_accounts.php"_s;

// The start block's placeholders in the order the page fills them, each with the array and the
// key where the template keeps its value.
const struct
{
    // Written without the percent signs. A name may occur in several rows, such as LOGIN_TITLE
    // with three and TOTAL with two, because the template uses the same text under different keys.
    // The order of the rows therefore matters: the test gives each row the first occurrence still
    // unfilled.
    const char *placeholder;
    // The array is one of settings, texts and cookies, the same names under which the start-block
    // test reads the values back from JSON.
    const char *array;
    const char *key;
} kStartPlaceholders[] = {
    {"PWD_MIN_LEN", "settings", "pwd_min_len"},
    {"PASS_PHRASE", "settings", "pass_phrase"},
    {"ADMIN_LOGIN", "settings", "admin_login"},
    {"ADMIN_PWD", "settings", "admin_pwd"},
    {"ADMIN_LANG", "settings", "admin_lang"},
    {"ADMIN_EMAIL", "settings", "admin_email"},
    {"LANG", "settings", "lang"},
    {"SITE_URL", "settings", "site_url"},
    {"SITE_NAME", "settings", "site_name"},
    {"DEFAULT_COUNTRY", "settings", "default_country"},
    {"SALE_COUNTRIES", "settings", "sale_countries"},
    {"STATE_COUNTRIES", "settings", "state_countries"},
    {"USDATE_USED", "settings", "usdate"},
    {"TITLE_USED", "settings", "title_used"},
    {"PHONE_USED", "settings", "phone_used"},
    {"PHONE_MANDATORY", "settings", "phone_mandatory"},
    {"COMPANY_USED", "settings", "company_used"},
    {"USE_BILLING", "settings", "use_billing"},
    {"CURRENCY_FMT", "settings", "currency_fmt"},
    {"DECIMAL_SYMB", "settings", "decimal_symb"},
    {"DECIMAL_NB", "settings", "decimal_nb"},
    {"CHECKOUT_PAGE", "settings", "checkout_page"},
    {"ACCEPT_TERMS", "settings", "accept_terms"},
    {"CONTINUE_ORDER", "settings", "continue_order"},
    {"USE_COUPONS", "settings", "use_coupons"},
    {"REB_COUPONS_SALT", "settings", "coupons_salt"},
    {"REB_COUPONS_SENS", "settings", "coupons_sensitive"},
    {"DEMO_TEMPLATE", "settings", "demo_template"},
    {"DEBUG", "settings", "debug"},
    {"SENDMAIL", "settings", "sendmail"},
    {"NOTIFY_RECEIVED_ORDER", "settings", "notify_received_order"},
    {"DEACTIVATE_NEW_ACCOUNTS", "settings", "deactivate_new"},
    {"USER_FIRSTNAME", "texts", "user_firstname"},
    {"USER_LASTNAME", "texts", "user_lastname"},
    {"USER_COMPANY", "texts", "user_company"},
    {"USER_ADDRESS", "texts", "user_address"},
    {"USER_CITY", "texts", "user_city"},
    {"USER_ZIP", "texts", "user_zip"},
    {"USER_STATE", "texts", "user_state"},
    {"USER_COUNTRY", "texts", "user_country"},
    {"USER_PHONE", "texts", "user_phone"},
    {"USER_EMAIL", "texts", "user_email"},
    {"USER_MR", "texts", "user_mr"},
    {"USER_MRS", "texts", "user_mrs"},
    {"USER_MISS", "texts", "user_miss"},
    {"LOGIN_TITLE", "texts", "login_title"},
    {"BILLING", "texts", "billing"},
    {"BILLING_CHK_LABEL", "texts", "billing_chk_label"},
    {"CONFIRM", "texts", "confirm"},
    {"LOGIN_TITLE", "texts", "login_link"},
    {"TOTAL", "texts", "total"},
    {"DISCOUNT", "texts", "discount"},
    {"PASSWORD", "texts", "password"},
    {"TOTAL", "texts", "total_again"},
    {"WELCOME", "texts", "welcome"},
    {"LOST_PWD", "texts", "lost_pwd"},
    {"NEW_PWD", "texts", "new_pwd"},
    {"NEW_EMAIL", "texts", "new_email"},
    {"NEW_USER", "texts", "new_user"},
    {"CREATE_ACCOUNT_NOW", "texts", "create_account_now"},
    {"CREATE_ACCOUNT_OK", "texts", "create_account_ok"},
    {"CREATE_ACCOUNT_KO", "texts", "create_account_ko"},
    {"LOGIN_TITLE", "texts", "login_heading"},
    {"LOGIN_INTRO", "texts", "login_intro"},
    {"LOGIN_EMAIL", "texts", "login_email"},
    {"LOGIN_ERROR", "texts", "login_error"},
    {"LOGOUT_BUTTON", "texts", "logout_button"},
    {"CANCEL", "texts", "cancel"},
    {"CONFIRM_ORDER_CANCEL", "texts", "confirm_order_cancel"},
    {"CONFIRM_ORDER_RECEIPT", "texts", "confirm_order_receipt"},
    {"RESET_PWD", "texts", "reset_pwd"},
    {"PWD_CHANGED", "texts", "pwd_changed"},
    {"REACTIVATE_COUPON", "texts", "reactivate_coupon"},
    {"DEMO_MSG", "texts", "demo_msg"},
    {"CONFIRM_ACTION", "texts", "confirm_action"},
    {"EMAIL_SENT", "texts", "email_sent"},
    {"EMAIL_LINK_CONFIRM", "texts", "email_link_confirm"},
    {"PWD_LINK_CONFIRM", "texts", "pwd_link_confirm"},
    {"NEW_USER_LINK_CONFIRM", "texts", "new_user_link_confirm"},
    {"ACTION_SUCCESS", "texts", "action_success"},
    {"ACTION_FAILURE", "texts", "action_failure"},
    {"UPDATE", "texts", "update"},
    {"LOGIN_IDS", "texts", "login_ids"},
    {"PWD_DIFFERENT", "texts", "pwd_different"},
    {"MORE_INFO", "texts", "more_info"},
    {"ACCOUNT_INFO", "texts", "account_info"},
    {"CHANGE_ADDR", "texts", "change_addr"},
    {"CHANGE_PWD", "texts", "change_pwd"},
    {"CHANGE_EMAIL", "texts", "change_email"},
    {"COUPONS", "texts", "coupons"},
    {"COUPON_CODE", "texts", "coupon_code"},
    {"EXPIRATION", "texts", "expiration"},
    {"DESCRIPTION", "texts", "description"},
    {"NO_COUPON", "texts", "no_coupon"},
    {"ORDER", "texts", "order"},
    {"ORDERS", "texts", "orders"},
    {"NO_ORDER", "texts", "no_order"},
    {"STATUS", "texts", "status"},
    {"SUMMARY", "texts", "summary"},
    {"PAYMENT_WAIT", "texts", "payment_wait"},
    {"PAYMENT_OK", "texts", "payment_ok"},
    {"PREPARING", "texts", "preparing"},
    {"PICKUP_READY", "texts", "pickup_ready"},
    {"SHIPPED", "texts", "shipped"},
    {"DELIVERED", "texts", "delivered"},
    {"RECEIVED", "texts", "received"},
    {"CANCELED", "texts", "canceled"},
    {"NEW_COUPON", "texts", "new_coupon"},
    {"ADD_COUPON", "texts", "add_coupon"},
    {"ADMIN_LOG_MSG", "texts", "admin_log_msg"},
    {"BACKOFFICE_ACCESS", "texts", "backoffice_access"},
    {"CONFIRM_DEL_COUPON", "texts", "confirm_del_coupon"},
    {"CREATE_ACCOUNT_REQUEST", "texts", "create_account_request"},
    {"CHANGE_EMAIL_REQUEST", "texts", "change_email_request"},
    {"RESET_PWD_REQUEST", "texts", "reset_pwd_request"},
    {"CONFIRM_REQUEST_MSG", "texts", "confirm_request_msg"},
    {"COOKIE_SC2STEP", "cookies", "cookie_sc2step"},
    {"COOKIE_ACCOUNT_INF", "cookies", "cookie_account_inf"},
};

QString programTemplate(const QString &name)
{
    return QString::fromUtf8(ReadBytes(QxMainServices().DataDir() + kAccounts + name));
}

// An order of the shop as the order receiver stores it: its file and its line of the list.
void writeOrder(const QString &qxscData, const QString &oid, const QString &email, double total,
                const QString &status, qint64 time = 1767225600)
{
    // The two records differ on purpose. The file keeps the address as typed and the status asked
    // for, while the list's line holds the address in lower case and the status "received"
    // whatever was asked. An order written as "shipped" thus starts as "shipped" in its file and
    // "received" in the list, and tests that compare the list have to start from what it held
    // before.
    WriteStoredOrder(qxscData,
                     {{u"oid"_s, oid},
                      {u"time"_s, time},
                      {u"status"_s, status},
                      {u"email"_s, email},
                      {u"order"_s, QJsonObject{{u"total"_s, total}, {u"decimals"_s, 2}}}},
                     {{u"oid"_s, oid},
                      {u"time"_s, time},
                      {u"email"_s, email.toLower()},
                      {u"total"_s, total},
                      {u"status"_s, u"received"_s}});
}

// A customer's browser: keeps the accounts session's cookie, and the token of the area's forms.
class Customer : public SessionBrowser
{
public:
    // The second argument is the name of the accounts' session cookie, the same name the tests
    // look for in raw reply headers.
    explicit Customer(const PhpServer &php)
        : SessionBrowser(php, "znvacct")
    {}
    // The page, and the token of its forms.
    QString page(const QString &query = QString())
    {
        const LoopbackReply reply = get(kPage + query);
        const QString body = QString::fromUtf8(reply.body);
        static const QRegularExpression field(u"name=\"acc_csrf\" value=\"([0-9a-f]{64})\""_s);
        // Each load replaces the kept token, and a page without a token field leaves it empty. The
        // pattern takes exactly 64 lower-case hexadecimal digits, so a token of another shape also
        // counts as none, which the next action would answer by loading the page again.
        m_token = field.match(body).captured(1).toUtf8();
        return body;
    }
    // An action of the area's forms, with the page's token unless one is given.
    LoopbackReply act(const QByteArray &action, LoopbackForm form,
                      const QByteArray &token = QByteArray("page"))
    {
        // The page is loaded just when no token is known yet. A token kept from an earlier page is
        // reused as it is, so after a login, which starts a new session, a caller has to load the
        // page again before sending further actions.
        if (m_token.isEmpty())
            page();
        form.prepend({"acc_do", action});
        // The default argument "page" is a marker and not a token. An empty array leaves the field
        // out of the form, and any other value is sent unchanged, which lets a test post another
        // session's token or an invented one. The form was taken by value, so the caller's copy
        // does not gain these fields.
        if (!token.isEmpty())
            form.prepend({"acc_csrf", token == "page" ? m_token : token});
        return post(kPage, form);
    }
    // The outcome code an action's answer sends the page ("" after a good login).
    static QString outcome(const LoopbackReply &reply)
    {
        const QString location = QString::fromUtf8(reply.header("Location"));
        // The marker "acc_msg=" is eight characters long, so a Location ending in
        // "?acc_msg=created" gives "created". Everything after the marker is returned, which
        // requires the code to be the last parameter. A reply with no Location also gives an empty
        // string, so tests that must be sure of a login also look at the status, the cookie or the
        // page.
        const qsizetype at = location.indexOf(u"acc_msg="_s);
        return at < 0 ? QString() : location.mid(at + 8);
    }
    // Public because tests send one session's token from another session and check the token's
    // length before posting.
    QByteArray m_token;
};

// The links of the mails captured so far, of one kind ("confirm" or "reset"), as their queries.
QStringList mailedLinks(const QByteArray &mail, const QString &kind)
{
    QStringList links;
    static const QRegularExpression link(u"_accounts\\.php\\?(acc_[a-z]+=[^\\s]+)"_s);
    // Mail in quoted-printable form breaks long lines with an equals sign before the line end.
    // Those breaks are taken out first; otherwise a long link would match just up to the break and
    // its code would be cut.
    auto it = link.globalMatch(QString::fromUtf8(mail).replace(u"=\r\n"_s, QString()));
    while (it.hasNext()) {
        const QString query = it.next().captured(1);
        // The kind is compared together with its equals sign, so it must be the complete name of
        // the link's first parameter after "acc_". The address changes use "move" in the same way.
        // The question mark is put back so that the result can be appended to the page's path.
        if (query.startsWith(u"acc_"_s + kind + u'='))
            links << u'?' + query;
    }
    return links;
}

// Fixture for the tests that talk to the published page over HTTP. SetUp only prepares the site; a
// test may add settings of its own and then calls publish, after which server is running and out
// names files of the published folder. Accounts come from makeAccount, which takes the visitor's
// way through form and mail, or from php, which calls the accounts library directly.
class AccountsServerTest : public PublishedBuildTest
{
protected:
    void SetUp() override
    {
        PublishedBuildTest::SetUp();
        // A skip in the base class returns from the base's own SetUp and not from this one, so the
        // check keeps the lines below from using a site that was not prepared.
        if (IsSkipped())
            return;
        site->SetUseAccounts(true);
        site->SetISAdminPassword(kAdminPassword);
        // The tests' passwords are built around this minimum: "short" has five characters and is
        // refused, while "bo password" with eleven is taken.
        site->SetAccountMinPwdLength(u"8"_s);
        site->SetSC_RebatesEnabled(true);
        site->SetUseAccountCoupons(true);
    }
    QString out(const QString &relative = QString()) const
    {
        // Plain joining of two strings, so the output folder must end with a slash and the
        // argument must not begin with one.
        return site->FDirOutputPublish + relative;
    }
    // Publishes the site and serves it under PHP's own server.
    bool publish() { return !buildAndServe(*site, u"publish"_s).isEmpty(); }
    // A customer account made through the page and confirmed by its mailed link.
    void makeAccount(Customer &c, const QString &email, const QString &password)
    {
        const LoopbackReply made = c.act("create", {{"acc_email", email.toUtf8()},
                                                    {"acc_pwd", password.toUtf8()},
                                                    {"acc_pwd2", password.toUtf8()},
                                                    {"acc_firstname", "Ann"},
                                                    {"acc_lastname", "Lee"},
                                                    {"acc_terms", "1"}});
        ASSERT_EQ(made.status, 303);
        // A fatal assertion in a helper ends the helper and not the test that called it. After a
        // failure here the caller goes on without the account, so the first reported failure is
        // the one to read.
        ASSERT_EQ(Customer::outcome(made), u"created"_s);
        const QStringList links = mailedLinks(server->mail(), u"confirm"_s);
        ASSERT_FALSE(links.isEmpty()) << server->mail().toStdString();
        // The mail holds everything sent since the server started. When a test makes a second
        // account the first link in the list still belongs to the first one, hence the last link.
        EXPECT_EQ(Customer::outcome(c.get(kPage + links.last())), u"confirmed"_s);
    }
    // A PHP expression's value, run with the published accounts library.
    QString php(const QString &expression) const
    {
        // The expression's value reaches the test through echo, which prints true as "1" and both
        // false and null as nothing. Callers therefore wrap anything that is not a string in
        // json_encode and compare with "true". The library's path goes in as an encoded PHP
        // literal because it may hold characters that are special in a PHP string.
        return QString::fromUtf8(PhpOutput(u"require "_s +
                                           EncodePHPLiteral(out(u"_iserv/accounts/lib.php"_s)) +
                                           u"; echo "_s + expression + u";"_s));
    }
};

// ---------------------------------------------------------------- templates

// Every placeholder of the start block is written as often as the page fills it, between
// quotes; filled in the page's order with a value each, every value lands in its own place.
TEST_F(AccountsServerTest, StartBlock_EveryPlaceholderAtItsPlace)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    QString block = programTemplate(u"_account_start.phpx"_s);
    ASSERT_FALSE(block.isEmpty());
    // Counting instead of collecting names catches a placeholder that was added, removed or used
    // once too often. LOGIN_TITLE, for example, must be found three times because three rows name
    // it.
    QMap<QString, int> expected;
    for (const auto &p : kStartPlaceholders)
        ++expected[QLatin1String(p.placeholder)];
    static const QRegularExpression any(u"%([A-Z_0-9]+)%"_s);
    QMap<QString, int> found;
    for (auto it = any.globalMatch(block); it.hasNext();)
        ++found[it.next().captured(1)];
    EXPECT_EQ(found, expected);

    // The counter gives each row its own value, so a swap of two places cannot go unnoticed. The
    // first TOTAL becomes 'v50' and the second 'v53', and they are later expected under the keys
    // total and total_again.
    qsizetype i = 0;
    for (const auto &p : kStartPlaceholders) {
        // The quotes are part of the search, so a placeholder that stands outside a quoted PHP
        // string is not found and stops the test. Replacing the first occurrence is what ties a
        // repeated name to the order of the rows.
        const QString quoted = u"'%"_s + QLatin1String(p.placeholder) + u"%'"_s;
        const qsizetype at = block.indexOf(quoted);
        ASSERT_GE(at, 0) << p.placeholder;
        block.replace(at, quoted.size(), u"'v%1'"_s.arg(i++));
    }
    // The block's own include, a stand-in that gives the values back.
    const QString folder = filePath(u"start/"_s);
    // It is written where the block looks for the application, relative to the page. Including the
    // block then prints its three arrays and the page constant as JSON instead of running the
    // accounts.
    WriteBytes(folder + u"_iserv/accounts/account.php"_s,
               "<?php echo json_encode( array( 'settings' => $znv_acc_settings, 'texts' => "
               "$znv_acc_texts, 'cookies' => $znv_acc_cookies, 'page' => ZNV_ACCOUNT_PAGE ) );");
    WriteBytes(folder + u"_accounts.php"_s, block.toUtf8());
    EXPECT_EQ(PhpLintError(folder + u"_accounts.php"_s), QString());
    const QJsonObject values =
        QJsonDocument::fromJson(
            PhpOutput(u"include "_s + EncodePHPLiteral(folder + u"_accounts.php"_s) + u";"_s))
            .object();
    // Output that is not a JSON object, such as a PHP error message, parses to an empty object and
    // is stopped here, before a long run of misleading mismatches.
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(values[u"page"_s].toString(), u"_accounts.php"_s);
    // The numbering starts again so that each row expects the same number it received in the loop
    // above.
    i = 0;
    for (const auto &p : kStartPlaceholders) {
        EXPECT_EQ(values[QLatin1String(p.array)].toObject()[QLatin1String(p.key)].toString(),
                  u"v%1"_s.arg(i++))
            << p.placeholder;
    }
}

// The view's placeholders once each, quoted; every template and published script parses.
TEST_F(AccountsServerTest, Templates_ViewPlaceholdersAndEveryFileParses)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // The view and the templates are read from the source tree, before anything is published,
    // because publishing fills the placeholders this test counts.
    const QString view =
        QString::fromUtf8(ReadBytes(TestSourceDir() + u"/../data/"_s + kAccounts + u"bo.php"_s));
    for (const char *name : {"CURRENCY_FMT", "DECIMAL_SYMB", "DECIMAL_NB", "ADMIN_LOGIN"}) {
        const QString quoted = u"'%"_s + QLatin1String(name) + u"%'"_s;
        EXPECT_EQ(view.count(quoted), 1) << name;
    }
    for (const QString &name : QDir(TestSourceDir() + u"/../data/"_s + kAccounts)
                                   .entryList({u"*.php"_s, u"*.phpx"_s}, QDir::Files)) {
        EXPECT_EQ(PhpLintError(TestSourceDir() + u"/../data/"_s + kAccounts + name), QString())
            << name.toStdString();
    }

    ASSERT_TRUE(publish());
    QStringList published{out(u"_accounts.php"_s)};
    // The iterator is not told to enter subfolders, so it collects the scripts directly in the
    // accounts folder; the page itself lies outside it and is put into the list by hand.
    for (QDirIterator it(out(u"_iserv/accounts"_s), {u"*.php"_s}, QDir::Files); it.hasNext();)
        published << it.next();
    EXPECT_TRUE(published.contains(out(u"_iserv/accounts/bo.php"_s)));
    EXPECT_TRUE(published.contains(out(u"_iserv/accounts/account.php"_s)));
    EXPECT_FALSE(QFileInfo::exists(out(u"_iserv/accounts/_account.phpx"_s)));
    for (const QString &file : published)
        EXPECT_EQ(PhpLintError(file), QString()) << file.toStdString();
    // The page loads the shop's scripts once each, the shared helpers first.
    const QString page = QString::fromUtf8(ReadBytes(out(u"_accounts.php"_s)));
    EXPECT_TRUE(page.startsWith(u"<?php"_s));
    // The closing quote belongs to each name. It ties the match to the end of a quoted address, so
    // a mention of the file in other text does not count.
    for (const char *script : {"qxsc.common.js\"", "qxsc.shopcart.js\"", "qxsc.checkout.js\"",
                               "jquery.colorbox-min.js\""})
        EXPECT_EQ(page.count(QLatin1String(script)), 1) << script;
    // Both names were just found once, so neither position is -1 and the comparison really tells
    // their order.
    EXPECT_LT(page.indexOf(u"qxsc.common.js"_s), page.indexOf(u"qxsc.checkout.js"_s));
    const QString view2 = QString::fromUtf8(ReadBytes(out(u"_iserv/accounts/bo.php"_s)));
    EXPECT_TRUE(view2.startsWith(u"<?php"_s));
    // A quote followed by a percent sign is how the template's placeholders begin, so finding one
    // here would mean that publishing left a value unfilled.
    EXPECT_FALSE(view2.contains(u"'%"_s));
}

// ---------------------------------------------------------------- the application

// Create, confirm, log in and out; wrong passwords, unconfirmed accounts and refused forms.
TEST_F(AccountsServerTest, Accounts_CreateConfirmLogInAndRefusals)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ASSERT_TRUE(publish());
    Customer c(*server);
    const QString page = c.page();
    ASSERT_FALSE(c.m_token.isEmpty()) << page.left(400).toStdString();
    // The session's cookie is the customer's alone.
    LoopbackReply first = LoopbackRequest(server->port(), "GET", kPage.toUtf8(), {}, {});
    QByteArray cookie;
    for (const auto &[name, value] : first.headers)
        if (value.startsWith("znvacct="))
            cookie = value.toLower();
    EXPECT_TRUE(cookie.contains("httponly")) << cookie.toStdString();
    EXPECT_TRUE(cookie.contains("samesite=strict")) << cookie.toStdString();

    // Each row is meant to fail for the one reason it names, with the remaining fields filled
    // acceptably. Bcrypt reads 72 bytes of a password at most, so 73 characters are refused; the
    // answer is the same code "short" as for too few.
    const struct
    {
        const char *what;
        LoopbackForm form;
        const char *outcome;
    } refused[] = {
        {"passwords that differ",
         {{"acc_email", "a@example.com"},
          {"acc_pwd", "long enough 1"},
          {"acc_pwd2", "long enough 2"},
          {"acc_firstname", "A"},
          {"acc_lastname", "B"},
          {"acc_terms", "1"}},
         "pwddiff"},
        {"a password under the minimum length",
         {{"acc_email", "a@example.com"},
          {"acc_pwd", "short"},
          {"acc_pwd2", "short"},
          {"acc_firstname", "A"},
          {"acc_lastname", "B"},
          {"acc_terms", "1"}},
         "short"},
        {"a password longer than bcrypt reads",
         {{"acc_email", "a@example.com"},
          {"acc_pwd", QByteArray(73, 'x')},
          {"acc_pwd2", QByteArray(73, 'x')},
          {"acc_firstname", "A"},
          {"acc_lastname", "B"},
          {"acc_terms", "1"}},
         "short"},
        {"no address",
         {{"acc_email", "not an address"},
          {"acc_pwd", "long enough"},
          {"acc_pwd2", "long enough"},
          {"acc_firstname", "A"},
          {"acc_lastname", "B"},
          {"acc_terms", "1"}},
         "invalid"},
        {"an address with a header",
         {{"acc_email", "a@example.com\r\nBcc: b@example.com"},
          {"acc_pwd", "long enough"},
          {"acc_pwd2", "long enough"},
          {"acc_firstname", "A"},
          {"acc_lastname", "B"},
          {"acc_terms", "1"}},
         "invalid"},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        const LoopbackReply reply = c.act("create", r.form);
        EXPECT_EQ(reply.status, 303);
        EXPECT_EQ(Customer::outcome(reply), QLatin1String(r.outcome));
    }
    // The refusals must leave no trace: no account file in the data folder and no mail. This has
    // to be looked at before the valid creation below, which produces both.
    EXPECT_FALSE(QDir(out(u"_iserv/accounts/data"_s)).entryList({u"u-*"_s}).size() > 0);
    EXPECT_TRUE(server->mail().isEmpty());

    // A new account cannot log in before its address is confirmed.
    const LoopbackReply made = c.act("create", {{"acc_email", "Ann@Example.com"},
                                                {"acc_pwd", "ann's password"},
                                                {"acc_pwd2", "ann's password"},
                                                {"acc_firstname", "Ann"},
                                                {"acc_lastname", "<b>Lee</b>"},
                                                {"acc_terms", "1"}});
    EXPECT_EQ(Customer::outcome(made), u"created"_s);
    // The login uses the address in lower case although the account was made with capitals, and
    // the password is right, so being unconfirmed is the only reason left for the refusal.
    EXPECT_EQ(Customer::outcome(c.act(
                  "login", {{"acc_email", "ann@example.com"}, {"acc_pwd", "ann's password"}})),
              u"unconfirmed"_s);
    // The same address again changes nothing and tells nothing.
    EXPECT_EQ(Customer::outcome(c.act("create", {{"acc_email", "ann@example.com"},
                                                 {"acc_pwd", "other password"},
                                                 {"acc_pwd2", "other password"},
                                                 {"acc_firstname", "X"},
                                                 {"acc_lastname", "Y"},
                                                 {"acc_terms", "1"}})),
              u"created"_s);
    const QStringList links = mailedLinks(server->mail(), u"confirm"_s);
    // Two creations were posted and both were answered alike, but one link is expected. The second
    // post, with another password, must neither send mail nor replace the first account, which the
    // later login with the first password confirms.
    ASSERT_EQ(links.size(), 1) << server->mail().toStdString();
    // The stored account keeps a bcrypt hash, never the password.
    const QString stored = QString::fromUtf8(ReadBytes(
        QDir(out(u"_iserv/accounts/data"_s)).entryInfoList({u"u-*.json*"_s}).value(0).filePath()));
    EXPECT_TRUE(stored.contains(u"$2y$"_s)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(u"ann's password"_s));
    // Adding a zero in front of the code leaves the rest of the link as it was. The refusal can
    // then be due to the code alone, and it must not spend the good link used next.
    EXPECT_EQ(
        Customer::outcome(c.get(kPage + QString(links[0]).replace(u"acc_t="_s, u"acc_t=0"_s))),
        u"token"_s);
    EXPECT_EQ(Customer::outcome(c.get(kPage + links[0])), u"confirmed"_s);

    EXPECT_EQ(Customer::outcome(c.act(
                  "login", {{"acc_email", "ann@example.com"}, {"acc_pwd", "wrong password"}})),
              u"login"_s);
    // An unknown address is answered exactly like a wrong password, so the outcome does not tell a
    // visitor which addresses have accounts.
    EXPECT_EQ(Customer::outcome(c.act(
                  "login", {{"acc_email", "nobody@example.com"}, {"acc_pwd", "ann's password"}})),
              u"login"_s);
    // Kept to compare after the login. If the session kept its id, someone who knew the id from
    // before the login would share the logged-in session.
    const QByteArray before = c.cookie();
    const LoopbackReply in =
        c.act("login", {{"acc_email", " ANN@example.com "}, {"acc_pwd", "ann's password"}});
    EXPECT_EQ(in.status, 303);
    // A good login gives no code, and neither does a reply without a redirect, so the status above
    // and the new cookie below complete the proof.
    EXPECT_EQ(Customer::outcome(in), QString());
    // A new session id at the login.
    EXPECT_NE(c.cookie(), before);
    const QString mine = c.page();
    EXPECT_TRUE(mine.contains(u"value=\"logout\""_s));
    EXPECT_TRUE(mine.contains(u"&lt;b&gt;Lee&lt;/b&gt;"_s));
    EXPECT_FALSE(mine.contains(u"<b>Lee</b>"_s));
    EXPECT_EQ(Customer::outcome(c.act("logout", {})), u"logout"_s);
    EXPECT_FALSE(c.page().contains(u"value=\"logout\""_s));
}

// Failed logins from one address lock it out, the right password included.
TEST_F(AccountsServerTest, Accounts_LockOutAfterFailedLogins)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ASSERT_TRUE(publish());
    Customer c(*server);
    makeAccount(c, u"bo@example.com"_s, u"bo password"_s);
    QStringList outcomes;
    // The fifth failure is itself answered with "locked", not just the attempts after it. The
    // right password sent next must be refused as well; otherwise guessing could go on through a
    // lock-out.
    for (int i = 0; i < 5; ++i)
        outcomes << Customer::outcome(
            c.act("login", {{"acc_email", "bo@example.com"}, {"acc_pwd", "wrong"}}));
    EXPECT_EQ(outcomes, QStringList({u"login"_s, u"login"_s, u"login"_s, u"login"_s, u"locked"_s}));
    EXPECT_EQ(Customer::outcome(
                  c.act("login", {{"acc_email", "bo@example.com"}, {"acc_pwd", "bo password"}})),
              u"locked"_s);
    EXPECT_FALSE(c.page().contains(u"value=\"logout\""_s));
}

// A guessing script sends its logins at once, each from a session of its own: no more than the
// limit reach the password, the others are locked out at once, and the right password that
// follows them is refused. Both kinds of refusal answer "locked", so the page tells the test how
// long each request ran: only a password that was checked waits the failure delay.
TEST_F(AccountsServerTest, LoginsSentAtOnce_NoMoreThanTheLimitReachThePassword)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ASSERT_TRUE(publish());
    {
        // The inner block ends this customer before the server it was made with is replaced
        // further down.
        Customer owner(*server);
        makeAccount(owner, u"cy@example.com"_s, u"cy password"_s);
    }
    const QString settings = out(u"_iserv/common/settings.php"_s);
    QByteArray text = ReadBytes(settings);
    ASSERT_TRUE(text.contains("'fail_delay' => 1,"));
    // A longer delay separates the two groups clearly: a checked password takes at least three
    // seconds and a refusal should take far less, so 2.5 seconds can divide them even on a busy
    // machine. The assertion before it notices when the published setting is no longer written in
    // this form, since the replacement would then silently do nothing.
    WriteBytes(settings, text.replace("'fail_delay' => 1,", "'fail_delay' => 3,"));
    const QString times = filePath(u"run-times.txt"_s);
    const QString page = out(kPage.mid(1));
    text = ReadBytes(page);
    ASSERT_TRUE(text.startsWith("<?php"));
    // The timing code is put in front of the published page and runs as the request ends, also
    // when the page stops early. Requests finish at the same time, so each appends its line under
    // a file lock. The block closes right before the page's own opening tag, which is why the page
    // was checked to start with one; nothing is printed between them that would disturb later
    // headers.
    WriteBytes(page, "<?php $znv_test_t0 = microtime( true ); register_shutdown_function( "
                     "function() use ( $znv_test_t0 ) { file_put_contents( " +
                         EncodePHPLiteral(times).toUtf8() +
                         ", ( microtime( true ) - $znv_test_t0 ) . \"\\n\", FILE_APPEND | "
                         "LOCK_EX ); } ); ?>" +
                         text);
    // A new server object takes the place of the one publish started, with its own folder. The
    // number of workers is set before the start, as the attempts could not overlap if the requests
    // were served one after another.
    server = std::make_unique<PhpServer>(out(), filePath(u"php-at-once"_s));
    QDir().mkpath(filePath(u"php-at-once"_s));
    server->setWorkers(8);
    ASSERT_TRUE(server->start()) << server->errorString().toStdString();

    // Twenty-nine wrong attempts are far more than the limit of five, so 24 of them must be
    // refused without the delay. One further session, with index 29, is prepared for the right
    // password.
    constexpr int kWrong = 29;
    constexpr int kLimit = 5; // fail_limit of settings.php
    std::vector<std::unique_ptr<Customer>> customers;
    for (int i = 0; i <= kWrong; ++i) {
        customers.push_back(std::make_unique<Customer>(*server));
        // Sessions and tokens are fetched one by one beforehand, so the burst consists of login
        // requests and nothing else.
        customers.back()->page();
        ASSERT_EQ(customers.back()->m_token.size(), 64) << i;
    }
    // The request is put together by hand from the stored token and cookie. It does not go through
    // Customer::act, which may load the page and change the object, so an attempt merely reads its
    // customer.
    const auto attempt = [&](int i, const QByteArray &password) {
        return LoopbackPost(server->port(), kPage.toUtf8(),
                            {{"acc_csrf", customers[i]->m_token},
                             {"acc_do", "login"},
                             {"acc_email", "cy@example.com"},
                             {"acc_pwd", password}},
                            "Cookie: znvacct=" + customers[i]->cookie() + "\r\n", 60000);
    };
    // The page loads above have been timed too. Their lines are removed so that the file
    // afterwards holds one line for each of the 29 attempts, which the size check below relies on.
    QFile::remove(times);
    for (const LoopbackReply &reply : LoopbackBurst(
             kWrong, [&](int i) { return attempt(i, "guess " + QByteArray::number(i)); })) {
        const QString outcome = Customer::outcome(reply);
        EXPECT_TRUE(outcome == u"login"_s || outcome == u"locked"_s) << outcome.toStdString();
    }
    const QList<QByteArray> runs = ReadBytes(times).trimmed().split('\n');
    ASSERT_EQ(runs.size(), kWrong);
    // Counts the attempts that got as far as the password. More than five would mean that requests
    // running side by side each saw a count of failures that was not yet up to date.
    const auto delayed = std::count_if(runs.begin(), runs.end(),
                                       [](const QByteArray &run) { return run.toDouble() >= 2.5; });
    EXPECT_EQ(delayed, kLimit) << ReadBytes(times).constData();
    // Sent after the burst has ended, from the session that took no part in it. A lock-out tied to
    // the guessing sessions would let this one in.
    EXPECT_EQ(Customer::outcome(attempt(kWrong, "cy password")), u"locked"_s);
    EXPECT_FALSE(customers[kWrong]->page().contains(u"value=\"logout\""_s));
    EXPECT_TRUE(QuietPhpLog(*server));
}

// A site published for HTTPS sends a GET of the accounts page over plain HTTP to the same
// address over HTTPS before any session starts; one that came over HTTPS (a proxy's header says
// so here) and a site without HTTPS stay. No other site may frame the page.
TEST_F(AccountsServerTest, PublishedForHttps_PlainGetsMoveToHttps)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    for (const bool ssl : {true, false}) {
        SCOPED_TRACE(ssl ? "HTTPS" : "plain HTTP");
        site->SetUseSSL(ssl);
        // The site is published again for each setting, because the published files must carry the
        // choice.
        ASSERT_TRUE(publish());
        const LoopbackReply plain =
            LoopbackGet(server->port(), (kPage + u"?acc_msg=sent"_s).toUtf8());
        // The request still arrives over plain HTTP; the header is what a proxy adds when it has
        // taken the HTTPS connection itself. Ignoring it would send such visitors round in an
        // endless redirect.
        const LoopbackReply proxied = LoopbackRequest(server->port(), "GET", kPage.toUtf8(),
                                                      "X-Forwarded-Proto: https\r\n", {});
        if (ssl) {
            EXPECT_EQ(plain.status, 302);
            // The query is kept, so a message is not lost on the way. The test server's port is
            // missing from the address because it belongs to plain HTTP.
            EXPECT_EQ(plain.header("Location"), "https://127.0.0.1/_accounts.php?acc_msg=sent");
            EXPECT_TRUE(SetCookieLine(plain, "znvacct").isEmpty());
        } else {
            EXPECT_EQ(plain.status, 200);
            EXPECT_TRUE(plain.header("Location").isEmpty());
        }
        EXPECT_EQ(proxied.status, 200);
        // Both replies are checked, so with HTTPS the framing headers have to be on the redirect
        // as well as on the page.
        for (const LoopbackReply *reply : {&plain, &proxied}) {
            EXPECT_EQ(reply->header("X-Frame-Options"), "SAMEORIGIN");
            EXPECT_EQ(reply->header("Content-Security-Policy"), "frame-ancestors 'self'");
        }
        EXPECT_TRUE(QuietPhpLog(*server));
    }
}

// The lost-password mail carries a link that works once and only until it expires; a wrong
// code, another account's or an expired link is refused.
TEST_F(AccountsServerTest, Reset_MailedLinkWrongOrExpiredTokens)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ASSERT_TRUE(publish());
    Customer c(*server);
    makeAccount(c, u"cy@example.com"_s, u"old password"_s);
    makeAccount(c, u"dee@example.com"_s, u"dee password"_s);
    // The mail of the two new accounts is the starting point. Comparing the whole text later shows
    // that nothing at all was sent, whatever its kind or address.
    const QByteArray mailBefore = server->mail();

    // An unknown address gets the same answer, and no mail.
    EXPECT_EQ(Customer::outcome(c.act("lost", {{"acc_email", "none@example.com"}})), u"sent"_s);
    EXPECT_EQ(server->mail(), mailBefore);
    // The mail of a new account was sent a moment ago: a reset mail waits a few minutes.
    EXPECT_EQ(Customer::outcome(c.act("lost", {{"acc_email", "cy@example.com"}})), u"sent"_s);
    EXPECT_EQ(server->mail(), mailBefore);
    const QString id = php(u"znv_acc_id( 'cy@example.com' )"_s);
    ASSERT_EQ(id.size(), 64);
    // Setting the time of the last mail to zero ends the waiting time at once, so the test need
    // not wait for it. The callback returns the changed account, and a result other than null says
    // that the change was stored.
    EXPECT_EQ(php(u"json_encode( znv_acc_change( '"_s + id +
                  u"', function( $a ) { $a['mailed'] = 0; return $a; } ) !== null )"_s),
              u"true"_s);
    EXPECT_EQ(Customer::outcome(c.act("lost", {{"acc_email", "CY@example.com"}})), u"sent"_s);
    const QStringList links = mailedLinks(server->mail(), u"reset"_s);
    // One link after three requests: the unknown address and the request made too soon have sent
    // none, although all three were answered alike.
    ASSERT_EQ(links.size(), 1) << server->mail().toStdString();
    const QUrlQuery link(links[0].mid(1));
    ASSERT_EQ(link.queryItemValue(u"acc_reset"_s), id);

    // The page shows the new-password form for the link alone.
    EXPECT_TRUE(c.page(links[0]).contains(u"value=\"reset\""_s));
    const QString expired = php(u"znv_acc_link_code( 'reset', '"_s + id +
                                u"', time() - 5, znv_acc_load( '"_s + id + u"' ) )"_s);
    const QString deeId = php(u"znv_acc_id( 'dee@example.com' )"_s);
    // Posts the new-password form with an id, an expiry and a code of the caller's choice, which
    // lets the table below change one of them at a time.
    const auto reset = [&](const QString &forId, const QString &e, const QString &t,
                           const QByteArray &pwd) {
        return Customer::outcome(c.act("reset", {{"acc_id", forId.toUtf8()},
                                                 {"acc_e", e.toUtf8()},
                                                 {"acc_t", t.toUtf8()},
                                                 {"acc_pwd", pwd},
                                                 {"acc_pwd2", pwd}}));
    };
    const QString e = link.queryItemValue(u"acc_e"_s);
    const QString t = link.queryItemValue(u"acc_t"_s);
    const qint64 past = QDateTime::currentSecsSinceEpoch() - 5;
    // The rows run in this order against one account. The refusals come first and must leave the
    // link usable, the short password included, because the good link has to work after them. Once
    // used it is refused, even with another new password.
    const struct
    {
        const char *what;
        QString id, e, t;
        QByteArray pwd;
        const char *outcome;
    } cases[] = {
        {"a wrong code", id, e, QString(t).replace(0, 1, t[0] == u'a' ? u"b"_s : u"a"_s),
         "new password 1", "token"},
        {"another account's id", deeId, e, t, "new password 1", "token"},
        {"a later expiry", id, QString::number(e.toLongLong() + 60), t, "new password 1", "token"},
        {"an expired link", id, QString::number(past), expired, "new password 1", "token"},
        {"a short password", id, e, t, "short", "short"},
        {"the good link", id, e, t, "new password 1", "pwdchanged"},
        {"the good link again", id, e, t, "new password 2", "token"},
    };
    for (const auto &r : cases) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(reset(r.id, r.e, r.t, r.pwd), QLatin1String(r.outcome));
    }
    // Opening the expired link causes no redirect, so there is no outcome to read; the page itself
    // has to show the refusal, which is looked up in its markup next.
    EXPECT_EQ(Customer::outcome(c.get(kPage + u"?acc_reset="_s + id + u"&acc_e="_s +
                                      QString::number(past) + u"&acc_t="_s + expired)),
              QString());
    EXPECT_TRUE(c.page(u"?acc_reset="_s + id + u"&acc_e="_s + QString::number(past) + u"&acc_t="_s +
                       expired)
                    .contains(u"data-acc-msg=\"token\""_s));
    // The old password must fail and the new one work. Together they show that the good link
    // changed the stored password and the refused repeat with "new password 2" did not.
    EXPECT_EQ(Customer::outcome(
                  c.act("login", {{"acc_email", "cy@example.com"}, {"acc_pwd", "old password"}})),
              u"login"_s);
    EXPECT_EQ(Customer::outcome(
                  c.act("login", {{"acc_email", "cy@example.com"}, {"acc_pwd", "new password 1"}})),
              QString());
}

// Every action needs the session's token: without it, or with another session's, 403.
TEST_F(AccountsServerTest, Actions_WithoutTheTokenAnswer403)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ASSERT_TRUE(publish());
    Customer other(*server);
    // Loading the page gives this visitor a real token, which is then sent from the other session.
    // It has the right form and belongs to a living session, so it is refused just because that
    // session is not the sender's.
    other.page();
    Customer c(*server);
    c.page();
    for (const char *action : {"create", "login", "logout", "lost", "reset"}) {
        SCOPED_TRACE(action);
        // One form serves all the actions. The reply has to be 403 whatever its fields mean to an
        // action, so the token must be checked before the fields.
        const LoopbackForm form{{"acc_email", "e@example.com"}, {"acc_pwd", "long enough"}};
        EXPECT_EQ(c.act(action, form, QByteArray()).status, 403);
        EXPECT_EQ(c.act(action, form, other.m_token).status, 403);
        EXPECT_EQ(c.act(action, form, QByteArray(64, '0')).status, 403);
    }
    // The folder is made when the first data is stored. That it is still missing shows that none
    // of the refused actions got as far as writing.
    EXPECT_FALSE(QFileInfo::exists(out(u"_iserv/accounts/data"_s)));
    // The scripts of the folder answer nothing on their own.
    for (const char *script : {"account.php", "bo.php"})
        EXPECT_EQ(server->get(u"/_iserv/accounts/"_s + QLatin1String(script)).status, 403)
            << script;
}

// The customer sees their own orders with their status and link, and their coupons.
TEST_F(AccountsServerTest, Orders_TheCustomersOwnWithStatusAndCoupons)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ASSERT_TRUE(publish());
    const QString data = out(u"_iserv/qxsc/data/"_s);
    // The orders exist before the account does, and the first was placed with capitals in its
    // address. They must still be found by the account's address once it is made, while the second
    // order, of another customer, must not appear.
    writeOrder(data, u"20260101-120000-ABCD"_s, u"Eve@Example.com"_s, 12.5, u"shipped"_s);
    writeOrder(data, u"20260102-120000-WXYZ"_s, u"other@example.com"_s, 99, u"received"_s,
               1767312000);
    // The status holds markup to show that a stored text outside the known statuses is written
    // escaped.
    writeOrder(data, u"20260103-120000-QQQQ"_s, u"eve@example.com"_s, 3, u"<script>"_s, 1767398400);
    Customer c(*server);
    makeAccount(c, u"eve@example.com"_s, u"eve password"_s);
    const QString id = php(u"znv_acc_id( 'eve@example.com' )"_s);
    // A coupon is added straight through the library, with angle brackets in its code, because
    // this test is about how the customer's page shows it and not about how the administration
    // enters it.
    php(u"json_encode( znv_acc_change( '"_s + id +
        u"', function( $a ) { $a['coupons'][] = array( 'id' => 'aaaaaaaaaaaaaaaa', 'code' => "
        "'SPRING<1>', 'description' => 'Spring', 'expires' => '20301231', 'used' => false ); "
        "return $a; } ) !== null )"_s);
    EXPECT_EQ(Customer::outcome(
                  c.act("login", {{"acc_email", "eve@example.com"}, {"acc_pwd", "eve password"}})),
              QString());
    const QString page = c.page();
    EXPECT_TRUE(page.contains(u"data-oid=\"20260101-120000-ABCD\""_s));
    EXPECT_TRUE(page.contains(u"data-oid=\"20260103-120000-QQQQ\""_s));
    EXPECT_FALSE(page.contains(u"WXYZ"_s));
    EXPECT_TRUE(page.contains(u"&lt;script&gt;"_s));
    EXPECT_TRUE(page.contains(u"SPRING&lt;1&gt;"_s));
    // The status link carries a code computed from the order's number. The expected one comes from
    // the published library itself, and the ampersand before it is escaped because the link stands
    // in an attribute.
    const QString token = php(u"getCtr( 'so:', '20260101-120000-ABCD' )"_s);
    EXPECT_TRUE(page.contains(u"_iserv/qxsc/so.php?oid=20260101-120000-ABCD&amp;t="_s + token));
    // The newest first.
    EXPECT_LT(page.indexOf(u"QQQQ"_s), page.indexOf(u"ABCD"_s));
}

// Stored texts of every hostile kind stay text in the page of each view and in the
// administration's view, and the scripts warn of nothing.
TEST_F(AccountsServerTest, Pages_CleanMarkupWithHostileStoredValues)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ASSERT_TRUE(publish());
    // Two lists kept in step: each page added needs a label at the same place, or a failure would
    // be reported under the wrong name.
    QStringList pages, labels;
    Customer visitor(*server);
    pages << visitor.page() << visitor.page(u"?acc_msg=login"_s);
    labels << u"login view"_s << u"a message"_s;
    Customer resetting(*server);
    makeAccount(resetting, u"ivy@example.com"_s, u"ivy password"_s);
    const QString ivy = php(u"znv_acc_id( 'ivy@example.com' )"_s);
    // Ten minutes ahead, so the link is still valid when the page is opened. The same number goes
    // into the link and into the code, which would not match otherwise.
    const QString e = QString::number(QDateTime::currentSecsSinceEpoch() + 600);
    pages << visitor.page(u"?acc_reset="_s + ivy + u"&acc_e="_s + e + u"&acc_t="_s +
                          php(u"znv_acc_link_code( 'reset', '"_s + ivy + u"', "_s + e +
                              u", znv_acc_load( '"_s + ivy + u"' ) )"_s));
    labels << u"new password view"_s;
    // A refused link would give a page without this form, and the markup check would then cover
    // the wrong view.
    ASSERT_TRUE(pages.last().contains(u"value=\"reset\""_s));

    qsizetype n = 0;
    for (const HostileValue &v : HostileValues()) {
        const QString email = u"h%1@example.com"_s.arg(n);
        // The counter is padded to two digits, so the fourth value, with n at 3, has the order
        // number "20260201-120003-HOST". The remainder keeps it at two digits even for a longer
        // list.
        const QString oid = u"20260201-1200%1-HOST"_s.arg(n % 100, 2, 10, QLatin1Char('0'));
        ++n;
        writeOrder(out(u"_iserv/qxsc/data/"_s), oid, email, 1.5, v.value);
        const QString value = EncodePHPLiteral(v.value);
        // The account is created through the library, already confirmed. The form would shorten or
        // reject some of the values, and here they must reach the page exactly as they are.
        ASSERT_EQ(php(u"json_encode( znv_acc_create( array( 'email' => '"_s + email +
                      u"', 'hash' => password_hash( 'hostile pass', PASSWORD_BCRYPT ), "
                      "'created' => time(), 'confirmed' => true, 'active' => true, 'firstname' "
                      "=> "_s +
                      value + u", 'lastname' => "_s + value +
                      u", 'coupons' => array( array( 'id' => 'bbbbbbbbbbbbbbbb', 'code' => "_s +
                      value + u", 'description' => "_s + value +
                      u", 'expires' => '20301231', 'used' => false ) ) ) ) )"_s),
                  u"true"_s)
            << v.what;
        Customer c(*server);
        ASSERT_EQ(Customer::outcome(
                      c.act("login", {{"acc_email", email.toUtf8()}, {"acc_pwd", "hostile pass"}})),
                  QString())
            << v.what;
        pages << c.page();
        labels << QLatin1String(v.what);
        // Without its row the page would not contain the order's status, which is one of the
        // hostile texts under test.
        ASSERT_TRUE(pages.last().contains(u"data-oid=\""_s + oid)) << v.what;
    }
    AdminBrowser admin(*server);
    EXPECT_EQ(admin.login(site->ISAdminLogin(), kAdminPassword).status, 303);
    // The administration is loaded after all the accounts exist, so this one page lists all the
    // hostile values together.
    pages << QString::fromUtf8(admin.get(kAdminPage + u"?view=accounts"_s).body);
    labels << u"administration view"_s;
    // The lists name the handlers, elements and attributes that the pages use by themselves. A new
    // attribute in the accounts' markup has to be added here, while one that a stored value
    // brought in is to be reported.
    ExpectCleanMarkups(pages, labels, {"onclick", "onsubmit", "ondblclick", "onload"},
                       {"svg", "path", "g"},
                       {"viewbox", "d", "xmlns", "fill", "+", "http-equiv", "method", "required",
                        "minlength", "maxlength", "autocomplete", "data-acc-msg", "data-oid",
                        "data-account", "aria-label", "role", "selected", "for", "action"});
    EXPECT_TRUE(QuietPhpLog(*server));
}

// ---------------------------------------------------------------- administration

// The view lists the accounts; its actions switch one off, give it a coupon and delete it.
TEST_F(AccountsServerTest, AdminView_ListsSwitchesOffAddsCouponDeletes)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ASSERT_TRUE(publish());
    Customer c(*server);
    makeAccount(c, u"fay@example.com"_s, u"fay password"_s);
    const QString id = php(u"znv_acc_id( 'fay@example.com' )"_s);
    AdminBrowser admin(*server);
    EXPECT_EQ(admin.login(site->ISAdminLogin(), kAdminPassword).status, 303);
    const QString view = kAdminPage + u"?view=accounts"_s;
    const QString listed = QString::fromUtf8(admin.get(view).body);
    EXPECT_TRUE(listed.contains(u"fay@example.com"_s)) << listed.toStdString();
    EXPECT_TRUE(listed.contains(u"data-account=\""_s + id));

    // One token serves all the posts below, since they belong to the same administration session.
    const QByteArray token = admin.token();
    // Without the token admin.php refuses before the view runs.
    EXPECT_EQ(admin.post(view, {{"acc_id", id.toUtf8()}, {"acc_bo", "deactivate"}}).status, 403);
    EXPECT_EQ(
        admin.post(view, {{"znv_csrf", token}, {"acc_id", id.toUtf8()}, {"acc_bo", "deactivate"}})
            .status,
        303);
    // The password is right and the address confirmed, so the outcome shows that the account being
    // switched off is what refuses the login.
    EXPECT_EQ(Customer::outcome(
                  c.act("login", {{"acc_email", "fay@example.com"}, {"acc_pwd", "fay password"}})),
              u"inactive"_s);
    // The account is switched on again before the coupon is added, because the customer has to log
    // in to see it. The replies are not checked here; the login and the two pages below show
    // whether both posts worked.
    admin.post(view, {{"znv_csrf", token}, {"acc_id", id.toUtf8()}, {"acc_bo", "activate"}});
    admin.post(view, {{"znv_csrf", token},
                      {"acc_id", id.toUtf8()},
                      {"acc_bo", "addcoupon"},
                      {"code", "FAY10"},
                      {"description", "<i>ten</i>"},
                      {"expires", "2030-06-30"}});
    EXPECT_EQ(Customer::outcome(
                  c.act("login", {{"acc_email", "fay@example.com"}, {"acc_pwd", "fay password"}})),
              QString());
    const QString page = c.page();
    EXPECT_TRUE(page.contains(u"FAY10"_s));
    EXPECT_TRUE(page.contains(u"&lt;i&gt;ten&lt;/i&gt;"_s));
    EXPECT_TRUE(QString::fromUtf8(admin.get(view).body).contains(u"&lt;i&gt;ten&lt;/i&gt;"_s));

    // A deletion needs its check box.
    admin.post(view, {{"znv_csrf", token}, {"acc_id", id.toUtf8()}, {"acc_bo", "delete"}});
    EXPECT_TRUE(QString::fromUtf8(admin.get(view).body).contains(u"fay@example.com"_s));
    // The same post as before plus the field of the check box. The pair shows that the missing
    // box, and nothing else in the form, held the deletion back.
    admin.post(view,
               {{"znv_csrf", token}, {"acc_id", id.toUtf8()}, {"acc_bo", "delete"}, {"sure", "1"}});
    EXPECT_FALSE(QString::fromUtf8(admin.get(view).body).contains(u"fay@example.com"_s));
    // The deleted account's session ends with it.
    EXPECT_FALSE(c.page().contains(u"value=\"logout\""_s));
}

// ---------------------------------------------------------------- the web server

// Apache refuses every file of the accounts' data folder.
TEST_F(AccountsServerTest, Apache_DataFolderDenied)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    if (!ApacheServer::available())
        GTEST_SKIP() << ApacheServer::missingMessage();
    ASSERT_TRUE(publish());
    Customer c(*server);
    makeAccount(c, u"gus@example.com"_s, u"gus password"_s);
    // The id is needed to ask for a file that really exists; a refusal for a made-up name would
    // prove little about the folder.
    const QString id = php(u"znv_acc_id( 'gus@example.com' )"_s);
    // PHP's own server is stopped first, since the published folder is now served by Apache, whose
    // access rules are what is being tested.
    server.reset();
    EXPECT_TRUE(ApacheRefuses(out(), filePath(u"apache"_s),
                              {u"/_iserv/accounts/data/u-"_s + id + u".json.php"_s,
                               u"/_iserv/accounts/data/logins.json.php"_s,
                               u"/_iserv/accounts/data/"_s, u"/_iserv/accounts/data/.htaccess"_s}));
}

// ---------------------------------------------------------------- browser

class AccountsFlowTest : public ServedBuildTest
{
protected:
    // Publishes the site with accounts and serves it, with one order of the customer and the
    // customer's confirmed account, whose password is the first name in lower case + " password".
    // Gives the served address (empty when the build failed).
    QString serveWithOrder(const QString &oid, const QString &email, double total,
                           const QString &status, const QString &first, const QString &last)
    {
        // This fixture does not share the SetUp of the HTTP tests, so the accounts are switched on
        // here, before the site is built.
        site->SetUseAccounts(true);
        site->SetAccountMinPwdLength(u"8"_s);
        const QString base = buildAndServe(*site, u"publish"_s);
        if (base.isEmpty())
            return base;
        const QString out = site->FDirOutputPublish;
        writeOrder(out + u"_iserv/qxsc/data/"_s, oid, email, total, status);
        // The account is written by the library in confirmed form, so the browser test needs
        // neither the creation form nor a mailed link. The address and the names are encoded as
        // PHP literals; a quote in one of them would otherwise end the string.
        const QString made = QString::fromUtf8(PhpOutput(
            u"require "_s + EncodePHPLiteral(out + u"_iserv/accounts/lib.php"_s) +
            u"; echo json_encode( znv_acc_create( array( 'email' => "_s + EncodePHPLiteral(email) +
            u", 'hash' => password_hash( "_s + EncodePHPLiteral(first.toLower() + u" password"_s) +
            u", PASSWORD_BCRYPT ), 'created' => time(), 'confirmed' => true, 'active' => true, "
            "'firstname' => "_s +
            EncodePHPLiteral(first) + u", 'lastname' => "_s + EncodePHPLiteral(last) +
            u", 'coupons' => array() ) ) );"_s));
        EXPECT_EQ(made, u"true"_s);
        // A failed account gives the same empty address as a failed build, so a caller needs to
        // check one value before it starts the browser.
        return made == u"true"_s ? base : QString();
    }
    // The browser steps that log the customer in on the accounts page.
    static QString logInSteps(const QString &email, const QString &password)
    {
        // The steps are script source for the browser run, so the address and password are
        // inserted as encoded strings. Waiting for the navigation starts together with the click;
        // started after it, the wait could miss a page that loads quickly. The steps end on the
        // page the login leads to, where the caller's own steps continue.
        return u"h.allowFailedRequest(\"/_frame/\");\n"
               "await h.goto(\"_accounts.php\");\n"
               "await page.type(\"#acc-login-email\", "_s +
               EncodeJSONString(email) + u");\nawait page.type(\"#acc-login-pwd\", "_s +
               EncodeJSONString(password) +
               u");\nawait Promise.all([page.waitForNavigation(), "
               "page.click(\"#znv-acc-login button[type=submit]\")]);\n"_s;
    }
};

// A customer logs in on the published accounts page and sees the order they placed.
TEST_F(AccountsFlowTest, LoggingInShowsTheOrder)
{
    const QString base = serveWithOrder(u"20260105-093000-JKLM"_s, u"hal@example.com"_s, 42.5,
                                        u"shipped"_s, u"Hal"_s, u"Ito"_s);
    ASSERT_FALSE(base.isEmpty());
    // The caller's steps are appended to the login's and return one object, whose members are read
    // back below under the same names.
    result = RunBrowserFlow(logInSteps(u"hal@example.com"_s, u"hal password"_s) + uR"JS(
await h.waitFor("tr[data-oid]");
return {
  oids: await page.$$eval("tr[data-oid]", rows => rows.map(r => r.getAttribute("data-oid"))),
  cells: await page.$eval("tr[data-oid]", r => r.textContent),
  scriptCookies: await page.evaluate(() => document.cookie),
};
)JS"_s,
                            base);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QJsonObject r = result.result.toObject();
    EXPECT_EQ(JsonStrings(r[u"oids"_s]), QStringList({u"20260105-093000-JKLM"_s}));
    EXPECT_TRUE(r[u"cells"_s].toString().contains(u"42"_s))
        << r[u"cells"_s].toString().toStdString();
    // The session cookie is not readable by the page's scripts.
    EXPECT_FALSE(r[u"scriptCookies"_s].toString().contains(u"znvacct"_s));
}

// ---------------------------------------------------------------- the customer's own changes

// Logs the customer in and loads the page again, as a browser does: the forms then carry the
// token of the login's new session.
QString logIn(Customer &c, const QByteArray &email, const QByteArray &password)
{
    const QString outcome =
        Customer::outcome(c.act("login", {{"acc_email", email}, {"acc_pwd", password}}));
    // The outcome is taken from the login's reply before this load. Without the load, the next
    // action would send the token of the session before the login.
    c.page();
    return outcome;
}

// The names of the fields a form of the page posts, in order.
QStringList formFields(const QString &page, const QString &formId)
{
    const qsizetype start = page.indexOf(u"id=\""_s + formId + u'"');
    const qsizetype end = page.indexOf(u"</form>"_s, start);
    // A form that is not in the page gives an empty list, which a test uses to show that the form
    // is missing.
    if (start < 0 || end < 0)
        return {};
    QStringList names;
    // Digits are allowed in the name for fields such as acc_pwd2. Names that do not begin with
    // "acc_" are passed over.
    static const QRegularExpression name(u"name=\"(acc_[a-z0-9]+)\""_s);
    for (auto it = name.globalMatch(page.mid(start, end - start)); it.hasNext();)
        names << it.next().captured(1);
    return names;
}

// The markup of an order's row in the page.
QString orderRow(const QString &page, const QString &oid)
{
    const qsizetype start = page.indexOf(u"data-oid=\""_s + oid + u'"');
    // The text runs from the order's attribute to the end of its row, so checks for a button or a
    // form cannot match a neighbouring order. An order without a row gives an empty string.
    return start < 0 ? QString() : page.mid(start, page.indexOf(u"</tr>"_s, start) - start);
}

// A logged-in customer's details change through the fields, caps and checks of the creation
// form: each posted set is taken or refused alike by both, and the form shows what is stored.
TEST_F(AccountsServerTest, Profile_AddressTakesWhatTheCreationFormTakes)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // The choices are made before publishing, since the rows below depend on them: two countries
    // are sold to, and the phone is both asked for and required.
    site->SetSC_CountryList(u"FR;US;"_s);
    site->SetOrderFormPhoneRequired(true);
    site->SetOrderFormPhoneMandatory(true);
    ASSERT_TRUE(publish());
    Customer c(*server);
    // The id follows from the address alone, so it can be asked for before the account exists and
    // is then used to read the stored file.
    const QString id = php(u"znv_acc_id( 'jo@example.com' )"_s);
    ASSERT_EQ(php(u"json_encode( znv_acc_create( array( 'email' => 'jo@example.com', 'hash' => "
                  "password_hash( 'jo password', PASSWORD_BCRYPT ), 'created' => time(), "
                  "'confirmed' => true, 'active' => true, 'firstname' => 'Jo', 'lastname' => "
                  "'Doe', 'phone' => '1', 'coupons' => array() ) ) )"_s),
              u"true"_s);
    // Without a login the change is refused.
    EXPECT_EQ(Customer::outcome(c.act("address", {{"acc_firstname", "X"}, {"acc_lastname", "Y"}})),
              u"invalid"_s);
    ASSERT_EQ(logIn(c, "jo@example.com", "jo password"), QString());
    const QString mine = c.page();
    // The same fields in both forms; a logged-in customer sees no creation form.
    EXPECT_TRUE(formFields(mine, u"znv-acc-create"_s).isEmpty());
    Customer visitor(*server);
    QStringList created = formFields(visitor.page(), u"znv-acc-create"_s);
    // These fields belong to creating an account and not to the customer's details. Without them
    // the two lists must agree in names and in order, so a detail added to one form alone fails
    // the test.
    for (const char *notDetail :
         {"acc_csrf", "acc_do", "acc_email", "acc_pwd", "acc_pwd2", "acc_terms"})
        created.removeAll(QLatin1String(notDetail));
    QStringList changed = formFields(mine, u"znv-acc-address"_s);
    changed.removeAll(u"acc_csrf"_s);
    changed.removeAll(u"acc_do"_s);
    EXPECT_EQ(changed, created);
    EXPECT_TRUE(changed.contains(u"acc_phone"_s) && changed.contains(u"acc_state"_s))
        << changed.join(u' ').toStdString();

    // Longer than the city may be. Such a value is cut and stored, unlike a missing name, which
    // refuses the whole form.
    const QByteArray longCity(150, 'c');
    const struct
    {
        const char *what;
        LoopbackForm form;
        // True means that both forms accept the set. Accepted does not mean stored as sent: a
        // country in lower case is stored in capitals, and a state or title that does not apply is
        // stored empty.
        bool taken;
        const char *field; // a stored field to check once taken
        const char *stored;
    } cases[] = {
        {"every field",
         {{"acc_firstname", "Joan"},
          {"acc_lastname", "<b>Doe</b>"},
          {"acc_address", "1 Main St"},
          {"acc_zip", "90210"},
          {"acc_city", "Springfield"},
          {"acc_country", "US"},
          {"acc_state", "CA"},
          {"acc_phone", "555 0100"}},
         true,
         "state",
         "CA"},
        {"no first name", {{"acc_lastname", "Doe"}, {"acc_phone", "1"}}, false, nullptr, nullptr},
        {"no phone, which the site requires",
         {{"acc_firstname", "Jo"}, {"acc_lastname", "Doe"}},
         false,
         nullptr,
         nullptr},
        {"a country the shop does not sell to",
         {{"acc_firstname", "Jo"},
          {"acc_lastname", "Doe"},
          {"acc_phone", "1"},
          {"acc_country", "DE"}},
         false,
         nullptr,
         nullptr},
        {"a country in lower case",
         {{"acc_firstname", "Jo"},
          {"acc_lastname", "Doe"},
          {"acc_phone", "1"},
          {"acc_country", "fr"}},
         true,
         "country",
         "FR"},
        {"a state for a country without states",
         {{"acc_firstname", "Jo"},
          {"acc_lastname", "Doe"},
          {"acc_phone", "1"},
          {"acc_country", "FR"},
          {"acc_state", "CA"}},
         true,
         "state",
         ""},
        {"a title the site does not ask for",
         {{"acc_firstname", "Jo"},
          {"acc_lastname", "Doe"},
          {"acc_phone", "1"},
          {"acc_title", "Dr"}},
         true,
         "title",
         ""},
        {"a city longer than its field",
         {{"acc_firstname", "Jo"},
          {"acc_lastname", "Doe"},
          {"acc_phone", "1"},
          {"acc_city", longCity}},
         true,
         "city",
         "ccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccccc"
         "ccccccccccc"},
        {"a line break in the address",
         {{"acc_firstname", "Jo"},
          {"acc_lastname", "Doe"},
          {"acc_phone", "1"},
          {"acc_address", "a\r\nBcc: x"}},
         true,
         "address",
         "a Bcc: x"},
    };
    int n = 0;
    for (const auto &r : cases) {
        SCOPED_TRACE(r.what);
        LoopbackForm create = r.form;
        // The creation form gets the same details plus the fields it needs for itself. Each row
        // uses a new address, so it does not meet the account that an earlier row created.
        create << std::pair{QByteArray("acc_email"), u"new%1@example.com"_s.arg(n++).toUtf8()}
               << std::pair{QByteArray("acc_pwd"), QByteArray("new password")}
               << std::pair{QByteArray("acc_pwd2"), QByteArray("new password")}
               << std::pair{QByteArray("acc_terms"), QByteArray("1")};
        EXPECT_EQ(Customer::outcome(visitor.act("create", create)),
                  r.taken ? u"created"_s : u"invalid"_s);
        // The whole stored account is kept as text, so a refused change that altered any field,
        // not just the one in question, is noticed.
        const QString before = php(u"json_encode( znv_acc_load( '"_s + id + u"' ) )"_s);
        EXPECT_EQ(Customer::outcome(c.act("address", r.form)), r.taken ? u"saved"_s : u"invalid"_s);
        const QJsonObject stored =
            QJsonDocument::fromJson(
                php(u"json_encode( znv_acc_load( '"_s + id + u"' ) )"_s).toUtf8())
                .object();
        if (!r.taken) {
            EXPECT_EQ(php(u"json_encode( znv_acc_load( '"_s + id + u"' ) )"_s), before);
            continue;
        }
        // The rows are applied to one account one after another, so what is stored depends on the
        // rows before; the check is limited to the field the row is about.
        EXPECT_EQ(stored[QLatin1String(r.field)].toString(), QString::fromUtf8(r.stored));
        // The address, the password and the login stay.
        EXPECT_EQ(stored[u"email"_s].toString(), u"jo@example.com"_s);
        EXPECT_TRUE(c.page().contains(u"value=\"logout\""_s));
    }
    // The form shows what is stored, escaped.
    ASSERT_EQ(Customer::outcome(c.act("address", cases[0].form)), u"saved"_s);
    const QString shown = c.page();
    EXPECT_TRUE(shown.contains(u"id=\"acc-addr-lastname\" name=\"acc_lastname\" maxlength=\"100\" "
                               "value=\"&lt;b&gt;Doe&lt;/b&gt;\""_s))
        << shown.toStdString();
    EXPECT_TRUE(shown.contains(u"<option value=\"US\" selected>"_s));
    // The address is also shown as text. The expected string fixes its line order: the names, the
    // street, zip with city, then the state in front of what follows it.
    EXPECT_TRUE(
        shown.contains(u"Joan &lt;b&gt;Doe&lt;/b&gt;<br>1 Main St<br>90210 Springfield<br>CA "_s))
        << shown.toStdString();
}

// A new password needs the current one; the session goes on under a new id and every other
// session of the account ends.
TEST_F(AccountsServerTest, Profile_PasswordChangeEndsTheOtherSessions)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ASSERT_TRUE(publish());
    Customer c(*server);
    makeAccount(c, u"kim@example.com"_s, u"kim password"_s);
    Customer other(*server);
    // The same account is logged in from two browsers. One changes the password and the other
    // shows what happens to the sessions left behind.
    for (Customer *who : {&c, &other})
        ASSERT_EQ(logIn(*who, "kim@example.com", "kim password"), QString());
    // The rows share one account, and their order matters. Four refusals must leave the old
    // password in force so that the fifth row can use it; after the change the same old password
    // is refused as the current one.
    const struct
    {
        const char *what;
        QByteArray current, password, again;
        const char *outcome;
    } cases[] = {
        {"a wrong current password", "kim passwort", "kim new password", "kim new password",
         "wrongpwd"},
        {"new passwords that differ", "kim password", "kim new password", "kim new passwort",
         "pwddiff"},
        {"a new password too short", "kim password", "short", "short", "short"},
        {"a new password longer than bcrypt reads", "kim password", QByteArray(73, 'k'),
         QByteArray(73, 'k'), "short"},
        {"the change", "kim password", "kim new password", "kim new password", "pwdchanged"},
        {"the old password again", "kim password", "kim third password", "kim third password",
         "wrongpwd"},
    };
    for (const auto &r : cases) {
        SCOPED_TRACE(r.what);
        const QByteArray before = c.cookie();
        EXPECT_EQ(Customer::outcome(c.act(
                      "password",
                      {{"acc_cur", r.current}, {"acc_pwd", r.password}, {"acc_pwd2", r.again}})),
                  QLatin1String(r.outcome));
        // Compares two truths: the cookie may differ from before exactly when the password was
        // changed. A new id after a refusal is as much a failure as an old id after the change.
        EXPECT_EQ(c.cookie() != before, QByteArray(r.outcome) == "pwdchanged");
        EXPECT_TRUE(c.page().contains(u"value=\"logout\""_s));
    }
    // Checked after the changing session was seen to be still logged in, so the change ends the
    // other sessions without ending its own.
    EXPECT_FALSE(other.page().contains(u"value=\"logout\""_s));
    const QString stored = QString::fromUtf8(ReadHostDataFile(out(
        u"_iserv/accounts/data/u-"_s + php(u"znv_acc_id( 'kim@example.com' )"_s) + u".json"_s)));
    EXPECT_TRUE(stored.contains(u"$2y$"_s));
    EXPECT_FALSE(stored.contains(u"kim new password"_s));
    Customer fresh(*server);
    // The same visitor tries the old password and then the new one, so the first refusal is due to
    // the password and not to a blocked account.
    EXPECT_EQ(logIn(fresh, "kim@example.com", "kim password"), u"login"_s);
    EXPECT_EQ(logIn(fresh, "kim@example.com", "kim new password"), QString());
}

// A new address: the current password and the address; the link goes to the new address, works
// once, and moves the account; an address that has an account gets the same answer and no mail.
TEST_F(AccountsServerTest, Profile_EmailMovesTheAccountByTheLinkMailedToTheNewAddress)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ASSERT_TRUE(publish());
    Customer c(*server);
    makeAccount(c, u"lee@example.com"_s, u"lee password"_s);
    makeAccount(c, u"taken@example.com"_s, u"taken password"_s);
    Customer other(*server);
    for (Customer *who : {&c, &other})
        ASSERT_EQ(logIn(*who, "lee@example.com", "lee password"), QString());
    const QString oldId = php(u"znv_acc_id( 'lee@example.com' )"_s);
    // No account has this address yet. Its id is needed later to find the file under its new name.
    const QString newId = php(u"znv_acc_id( 'lee.new@example.com' )"_s);
    // Resets the time of the last address mail, which stands for the waiting time having passed.
    // It works on the old id and is therefore of use just until the account moves.
    const auto allowAnother = [&] {
        php(u"json_encode( znv_acc_change( '"_s + oldId +
            u"', function( $a ) { $a['email_mailed'] = 0; return $a; } ) !== null )"_s);
    };
    const auto ask = [&](const QByteArray &email, const QByteArray &password) {
        return Customer::outcome(c.act("email", {{"acc_email", email}, {"acc_pwd", password}}));
    };
    const struct
    {
        const char *what;
        QByteArray email, password;
        const char *outcome;
        // Tells whether a mail went out, which the outcome does not: a taken address is answered
        // "emailsent" without one. The customer asking thus cannot find out which addresses have
        // accounts.
        bool mailed;
    } cases[] = {
        {"a wrong password", "lee.new@example.com", "lee passwort", "wrongpwd", false},
        {"not an address", "lee.new", "lee password", "invalid", false},
        {"a header in the address", "lee.new@example.com\r\nBcc: x@example.com", "lee password",
         "invalid", false},
        {"the current address", "LEE@example.com", "lee password", "invalid", false},
        {"an address that has an account", "taken@example.com", "lee password", "emailsent", false},
        {"a second request within minutes", "lee.new@example.com", "lee password", "failed", false},
    };
    // The order of the last two rows matters. The request for the taken address sends nothing but
    // still begins the waiting time, and that is why the following valid request is answered
    // "failed".
    for (const auto &r : cases) {
        SCOPED_TRACE(r.what);
        const QByteArray mail = server->mail();
        EXPECT_EQ(ask(r.email, r.password), QLatin1String(r.outcome));
        EXPECT_EQ(server->mail().size() > mail.size(), r.mailed);
    }
    // A first request whose link a later request spends.
    allowAnother();
    const QByteArray first = server->mail();
    EXPECT_EQ(ask("lee.first@example.com", "lee password"), u"emailsent"_s);
    // The server's mail grows with each message, so cutting off the length it had before leaves
    // just what this request sent.
    const QStringList spent = mailedLinks(server->mail().mid(first.size()), u"move"_s);
    ASSERT_EQ(spent.size(), 1);
    allowAnother();
    const QByteArray before = server->mail();
    EXPECT_EQ(ask("Lee.New@example.com", "lee password"), u"emailsent"_s);
    const QByteArray sent = server->mail().mid(before.size());
    // The address is requested with capitals and must be used in lower case. The old address gets
    // none of this mail, because the link is there to prove that the new one can be read.
    EXPECT_TRUE(sent.contains("To: lee.new@example.com")) << sent.constData();
    EXPECT_FALSE(sent.contains("To: lee@example.com"));
    const QStringList links = mailedLinks(sent, u"move"_s);
    ASSERT_EQ(links.size(), 1) << sent.constData();
    // The link names the account by its present id, since the account moves to the new one when
    // the link is opened.
    EXPECT_EQ(QUrlQuery(links[0].mid(1)).queryItemValue(u"acc_move"_s), oldId);

    // The earlier link or a tampered one changes nothing; the good one moves the account and
    // its login.
    EXPECT_EQ(Customer::outcome(c.get(kPage + spent[0])), u"token"_s);
    EXPECT_EQ(
        Customer::outcome(c.get(kPage + QString(links[0]).replace(u"acc_t="_s, u"acc_t=0"_s))),
        u"token"_s);
    EXPECT_EQ(Customer::outcome(c.get(kPage + links[0])), u"emailchanged"_s);
    // An account's file is named after its address's id, so a changed address means another file.
    // The old one must be gone, or the old address could still log in.
    EXPECT_FALSE(HostDataFileExists(out(u"_iserv/accounts/data/u-"_s + oldId + u".json"_s)));
    const QJsonObject moved =
        QJsonDocument::fromJson(
            ReadHostDataFile(out(u"_iserv/accounts/data/u-"_s + newId + u".json"_s)))
            .object();
    EXPECT_EQ(moved[u"email"_s].toString(), u"lee.new@example.com"_s);
    EXPECT_EQ(moved[u"firstname"_s].toString(), u"Ann"_s);
    // The address waiting for confirmation is kept in the account until the link is opened;
    // leaving it behind would keep a finished request open.
    EXPECT_FALSE(moved.contains(u"email_new"_s));
    const QString mine = c.page();
    EXPECT_TRUE(mine.contains(u"value=\"logout\""_s));
    EXPECT_TRUE(mine.contains(u"lee.new@example.com"_s));
    // As with a new password, the session that made the change goes on and the account's other
    // session ends.
    EXPECT_FALSE(other.page().contains(u"value=\"logout\""_s));
    EXPECT_EQ(Customer::outcome(c.get(kPage + links[0])), u"token"_s);
    Customer fresh(*server);
    EXPECT_EQ(logIn(fresh, "lee@example.com", "lee password"), u"login"_s);
    EXPECT_EQ(logIn(fresh, "lee.new@example.com", "lee password"), QString());

    // An address taken between the request and the link keeps its own account.
    const QByteArray again = server->mail();
    // This request succeeds with no reset of the waiting time, so the completed move must have
    // ended the wait that its own request began.
    EXPECT_EQ(Customer::outcome(fresh.act(
                  "email", {{"acc_email", "late@example.com"}, {"acc_pwd", "lee password"}})),
              u"emailsent"_s);
    const QStringList late = mailedLinks(server->mail().mid(again.size()), u"move"_s);
    ASSERT_EQ(late.size(), 1);
    // The address was free when the link was mailed and has an account by the time it is opened.
    // The check therefore has to be made again at the link; moving then would overwrite the other
    // account.
    makeAccount(c, u"late@example.com"_s, u"late password"_s);
    EXPECT_EQ(Customer::outcome(fresh.get(kPage + late[0])), u"failed"_s);
    EXPECT_EQ(php(u"znv_acc_load( '"_s + newId + u"' )['email']"_s), u"lee.new@example.com"_s);
    EXPECT_EQ(php(u"znv_acc_load( znv_acc_id( 'late@example.com' ) )['firstname']"_s), u"Ann"_s);
    // Three accounts remain: the moved one, the one at the taken address and the late one. A
    // fourth file would be a remainder of a move.
    EXPECT_EQ(
        QDir(out(u"_iserv/accounts/data"_s)).entryList({u"u-*.json"_s, u"u-*.json.php"_s}).size(),
        3);
}

// The customer cancels an order still waiting for its payment and confirms the receipt of one
// on its way: only their own orders and only from those statuses, in the order's file and the
// list; a confirmed receipt tells the shop while the site asks for it.
TEST_F(AccountsServerTest, Orders_CancelAndReceiptOnlyForTheirOwnFromTheAllowedStatus)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ASSERT_TRUE(publish());
    const QString data = out(u"_iserv/qxsc/data/"_s);
    const QString wait = u"20260301-100000-WAIT"_s, ship = u"20260301-100000-SHIP"_s,
                  paid = u"20260301-100000-PAID"_s, theirs = u"20260301-100000-ELSE"_s;
    // One order for each situation: waiting for payment, on its way, paid but not sent, and one
    // that belongs to somebody else. Without this last one a missing check of ownership would not
    // be noticed.
    writeOrder(data, wait, u"kay@example.com"_s, 10, u"received"_s);
    writeOrder(data, ship, u"kay@example.com"_s, 11, u"shipped"_s);
    writeOrder(data, paid, u"kay@example.com"_s, 12, u"paid"_s);
    writeOrder(data, theirs, u"lou@example.com"_s, 13, u"received"_s);
    Customer c(*server);
    makeAccount(c, u"kay@example.com"_s, u"kay password"_s);
    // Without a login nothing changes.
    EXPECT_EQ(Customer::outcome(c.act("cancel", {{"acc_oid", wait.toUtf8()}})), u"invalid"_s);
    ASSERT_EQ(logIn(c, "kay@example.com", "kay password"), QString());
    // The summary of what the order holds, its texts escaped.
    QJsonObject held =
        QJsonDocument::fromJson(ReadHostDataFile(data + u"order-"_s + wait + u".txt"_s)).object();
    // The helper that writes orders stores just a total, so lines are added to the file here. The
    // second has an empty label and must be shown without brackets, as "1 × Cap" next to "2 × ...
    // (blue)".
    held[u"order"_s] = QJsonObject{
        {u"total"_s, 10},
        {u"lines"_s,
         QJsonArray{
             QJsonObject{{u"q"_s, 2}, {u"title"_s, u"<b>Mug</b>"_s}, {u"label"_s, u"blue"_s}},
             QJsonObject{{u"q"_s, 1}, {u"title"_s, u"Cap"_s}, {u"label"_s, u""_s}}}}};
    WriteHostDataFile(data + u"order-"_s + wait + u".txt"_s,
                      QJsonDocument(held).toJson(QJsonDocument::Compact));
    // Each row offers what its status allows.
    const QString page = c.page();
    EXPECT_TRUE(
        orderRow(page, wait).contains(u"2 \u00D7 &lt;b&gt;Mug&lt;/b&gt; (blue), 1 \u00D7 Cap"_s))
        << orderRow(page, wait).toStdString();
    EXPECT_TRUE(orderRow(page, wait).contains(u"value=\"cancel\""_s));
    EXPECT_FALSE(orderRow(page, wait).contains(u"value=\"receipt\""_s));
    EXPECT_TRUE(orderRow(page, ship).contains(u"value=\"receipt\""_s));
    EXPECT_FALSE(orderRow(page, ship).contains(u"value=\"cancel\""_s));
    // A paid order can be neither cancelled nor confirmed by the customer, so its row must have no
    // form at all.
    EXPECT_FALSE(orderRow(page, paid).contains(u"<form"_s));

    const auto status = [&](const QString &oid) {
        return QJsonDocument::fromJson(ReadHostDataFile(data + u"order-"_s + oid + u".txt"_s))
            .object()[u"status"_s]
            .toString();
    };
    // Reads the list line by line, each being a JSON object of its own. An empty or broken line
    // parses to an empty object and matches no number; an order that is not listed gives an empty
    // string.
    const auto listed = [&](const QString &oid) {
        for (const QByteArray &line : ReadHostDataFile(data + u"orders.txt"_s).split('\n')) {
            const QJsonObject entry = QJsonDocument::fromJson(line).object();
            if (entry[u"oid"_s].toString() == oid)
                return entry[u"status"_s].toString();
        }
        return QString();
    };
    const QByteArray mailBefore = server->mail();
    // The refusals run before the changes, so the waiting and the shipped order still have their
    // first status when the wrong action is tried on them. Each accepted action is then repeated
    // and must be refused, because the status it needs has passed.
    const struct
    {
        const char *what;
        const char *action;
        QString oid;
        const char *outcome;
        const char *status; // the order's status afterwards
    } cases[] = {
        {"another customer's order", "cancel", theirs, "invalid", "received"},
        {"a paid order cancelled", "cancel", paid, "invalid", "paid"},
        {"a paid order received", "receipt", paid, "invalid", "paid"},
        {"a waiting order received", "receipt", wait, "invalid", "received"},
        {"a shipped order cancelled", "cancel", ship, "invalid", "shipped"},
        {"an order that is not there", "cancel", u"20260301-100000-NONE"_s, "invalid", nullptr},
        {"a path for a number", "cancel", u"../../common/config"_s, "invalid", nullptr},
        {"the waiting order cancelled", "cancel", wait, "cancelled", "cancelled"},
        {"cancelled again", "cancel", wait, "invalid", "cancelled"},
        {"the shipped order received", "receipt", ship, "completed", "completed"},
        {"received again", "receipt", ship, "invalid", "completed"},
    };
    for (const auto &r : cases) {
        SCOPED_TRACE(r.what);
        // The list cannot be compared with the order's file after a refusal. The paid order, for
        // example, stands as "paid" in its file and "received" in its line from the start, and
        // both must simply stay.
        const QString listedBefore = listed(r.oid);
        const QString outcome = Customer::outcome(c.act(r.action, {{"acc_oid", r.oid.toUtf8()}}));
        EXPECT_EQ(outcome, QLatin1String(r.outcome));
        // Null marks the rows whose number belongs to no order, where there is no status to read.
        if (r.status) {
            EXPECT_EQ(status(r.oid), QLatin1String(r.status));
            // The list follows a change and only a change.
            EXPECT_EQ(listed(r.oid),
                      outcome == u"invalid"_s ? listedBefore : QLatin1String(r.status));
        }
    }
    // A refused action must not create a file for the number it was given.
    EXPECT_FALSE(QFileInfo::exists(data + u"order-20260301-100000-NONE.txt"_s));
    // One mail: the shop's, of the receipt.
    const QByteArray mailed = server->mail().mid(mailBefore.size());
    EXPECT_EQ(mailed.count("confirmed the receipt"), 1) << mailed.constData();
    EXPECT_TRUE(mailed.contains("To: orders@example.org"));
    EXPECT_TRUE(mailed.contains(ship.toUtf8()));
    // The cancelled order may not appear in the mail, as a cancellation by the customer is not
    // announced this way.
    EXPECT_FALSE(mailed.contains(wait.toUtf8()));
    const QString after = c.page();
    EXPECT_FALSE(orderRow(after, wait).contains(u"<form"_s));
    EXPECT_FALSE(orderRow(after, ship).contains(u"<form"_s));

    // A site that does not ask for it is not told.
    QByteArray start = ReadBytes(out(u"_accounts.php"_s));
    // The setting is changed in the published page, which keeps the account, its session and the
    // orders; the count makes sure that the replacement finds its text.
    ASSERT_EQ(start.count("'notify_received_order' => true"), 1);
    WriteBytes(out(u"_accounts.php"_s), start.replace("'notify_received_order' => true",
                                                      "'notify_received_order' => false"));
    const QString more = u"20260302-100000-SHIP"_s;
    // The order starts as "delivered", the second status from which a receipt may be confirmed
    // besides "shipped".
    writeOrder(data, more, u"kay@example.com"_s, 14, u"delivered"_s);
    const QByteArray quiet = server->mail();
    EXPECT_EQ(Customer::outcome(c.act("receipt", {{"acc_oid", more.toUtf8()}})), u"completed"_s);
    EXPECT_EQ(server->mail(), quiet);
}

// One list of statuses: the view "orders" offers exactly its values and sets each; the status
// page and the accounts page show each in their words, the page's own text where the site has
// one.
TEST_F(AccountsServerTest, Statuses_OneListForTheOrdersViewTheStatusPageAndTheAccountsPage)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ASSERT_TRUE(publish());
    const struct
    {
        // The status is the stored value, the label its word in the shared list, and the text the
        // key under which the accounts page may hold its own wording. The keys are not always the
        // same as the values: "cancelled" is kept under "canceled" and "completed" under
        // "received".
        const char *status, *label, *text;
    } statuses[] = {
        {"received", "Awaiting payment", "payment_wait"},
        {"paid", "Paid", "payment_ok"},
        {"preparing", "Preparing", "preparing"},
        {"pickup", "Ready for pickup", "pickup_ready"},
        {"shipped", "Shipped", "shipped"},
        {"delivered", "Delivered", "delivered"},
        {"completed", "Received by the customer", "received"},
        {"cancelled", "Cancelled", "canceled"},
    };
    QStringList values;
    for (const auto &s : statuses)
        values << QLatin1String(s.status);
    // Joining the values compares their order too, which is the order the administration's menu
    // must offer further down.
    EXPECT_EQ(php(u"implode( ',', array_keys( znv_order_statuses() ) )"_s), values.join(u','));

    // The page's texts of the statuses, but one: that one shows the list's word.
    QString start = QString::fromUtf8(ReadBytes(out(u"_accounts.php"_s)));
    for (const auto &s : statuses) {
        if (QByteArray(s.text) == "preparing")
            continue;
        // The first group keeps the key and its arrow while the quoted value is exchanged, so
        // 'shipped' => '...' becomes 'shipped' => 'Text of shipped'. The key is matched with its
        // quotes, so a longer key that merely contains the word is left alone.
        const QRegularExpression text(u"('"_s + QLatin1String(s.text) + u"'\\s*=>\\s*)'[^']*'"_s);
        ASSERT_TRUE(text.match(start).hasMatch()) << s.text;
        start.replace(text, u"\\1'Text of "_s + QLatin1String(s.text) + u"'"_s);
    }
    WriteBytes(out(u"_accounts.php"_s), start.toUtf8());

    const QString oid = u"20260401-100000-STAT"_s;
    writeOrder(out(u"_iserv/qxsc/data/"_s), oid, u"max@example.com"_s, 5, u"received"_s);
    Customer c(*server);
    makeAccount(c, u"max@example.com"_s, u"max password"_s);
    ASSERT_EQ(logIn(c, "max@example.com", "max password"), QString());
    AdminBrowser admin(*server);
    ASSERT_EQ(admin.login(site->ISAdminLogin(), kAdminPassword).status, 303);
    const QString view = kAdminPage + u"?view=orders"_s;
    const QString detail = QString::fromUtf8(admin.get(view + u"&oid="_s + oid).body);
    QStringList offered;
    // The menu is read from the page of a single order, where the status is set. Comparing the
    // whole list shows a missing, additional or misplaced option.
    static const QRegularExpression option(u"<option value=\"([a-z]+)\""_s);
    for (auto it = option.globalMatch(detail); it.hasNext();)
        offered << it.next().captured(1);
    EXPECT_EQ(offered, values) << detail.toStdString();

    // The public status page needs the code made from the order's number. It is reached without a
    // login, so the plain server request is enough.
    const QString statusPage = u"/_iserv/qxsc/so.php?oid="_s + oid + u"&t="_s +
                               php(u"getCtr( 'so:', '"_s + oid + u"' )"_s);
    // Each status is set through the administration and then read in three places. The first two
    // show the shared word and the third the site's own text, which begins with "Text of" so that
    // it cannot be mistaken for the label.
    for (const auto &s : statuses) {
        SCOPED_TRACE(s.status);
        EXPECT_EQ(admin
                      .post(view, {{"znv_csrf", admin.token()},
                                   {"bo_action", "status"},
                                   {"bo_oid", oid.toUtf8()},
                                   {"bo_status", s.status}})
                      .status,
                  303);
        EXPECT_TRUE(QString::fromUtf8(admin.get(view).body)
                        .contains(u"<td>"_s + QLatin1String(s.label) + u"</td>"_s));
        EXPECT_TRUE(QString::fromUtf8(server->get(statusPage).body)
                        .contains(u"class=\"so-status\">"_s + QLatin1String(s.label) + u"<"_s));
        const QString row = orderRow(c.page(), oid);
        const QString word = QByteArray(s.text) == "preparing"
                                 ? QString::fromLatin1(s.label)
                                 : u"Text of "_s + QLatin1String(s.text);
        EXPECT_TRUE(row.contains(u"<td>"_s + word)) << row.toStdString();
    }
    // A status the list lacks shows as it is stored, escaped.
    php(u"json_encode( znv_order_set_status( '"_s + oid + u"', 'paid' ) )"_s);
    WriteHostDataFile(out(u"_iserv/qxsc/data/order-"_s + oid + u".txt"_s),
                      ReadHostDataFile(out(u"_iserv/qxsc/data/order-"_s + oid + u".txt"_s))
                          .replace("\"status\":\"paid\"", "\"status\":\"on <hold>\""));
    EXPECT_TRUE(QString::fromUtf8(server->get(statusPage).body)
                    .contains(u"class=\"so-status\">on &lt;hold&gt;<"_s));
    EXPECT_TRUE(orderRow(c.page(), oid).contains(u"<td>on &lt;hold&gt;"_s));
}

// Wrong current passwords count as failed logins of the accounts; their lock-out leaves the
// administration's login open to the same visitor.
TEST_F(AccountsServerTest, LockOut_CurrentPasswordsCountApartFromTheAdministration)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ASSERT_TRUE(publish());
    Customer c(*server);
    makeAccount(c, u"ned@example.com"_s, u"ned password"_s);
    ASSERT_EQ(logIn(c, "ned@example.com", "ned password"), QString());
    QStringList outcomes;
    for (int i = 0; i < 5; ++i)
        outcomes << Customer::outcome(
            c.act("email", {{"acc_email", "ned2@example.com"}, {"acc_pwd", "wrong"}}));
    // Failures on the address form end in a lock-out at the fifth, as at the login. The right
    // password sent next through the other form is refused too, so both forms share one count.
    EXPECT_EQ(outcomes, QStringList({u"wrongpwd"_s, u"wrongpwd"_s, u"wrongpwd"_s, u"wrongpwd"_s,
                                     u"locked"_s}));
    EXPECT_EQ(Customer::outcome(c.act("password", {{"acc_cur", "ned password"},
                                                   {"acc_pwd", "ned new password"},
                                                   {"acc_pwd2", "ned new password"}})),
              u"locked"_s);
    // The entry "until" marks a lock-out in the file of failed logins. It must be in the accounts'
    // file and, as the last check shows, not in the one that belongs to the administration.
    EXPECT_TRUE(ReadHostDataFile(out(u"_iserv/accounts/data/logins.json"_s)).contains("\"until\""));
    AdminBrowser admin(*server);
    EXPECT_EQ(admin.login(site->ISAdminLogin(), kAdminPassword).status, 303);
    EXPECT_TRUE(admin.loggedIn());
    EXPECT_FALSE(ReadHostDataFile(out(u"_iserv/common/data/logins.json"_s)).contains("\"until\""));
}

// The actions of a logged-in customer need the session's token like every other.
TEST_F(AccountsServerTest, Actions_OfTheLoggedInCustomerWithoutTheTokenAnswer403)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    ASSERT_TRUE(publish());
    writeOrder(out(u"_iserv/qxsc/data/"_s), u"20260501-100000-TOKN"_s, u"oz@example.com"_s, 3,
               u"received"_s);
    Customer c(*server);
    makeAccount(c, u"oz@example.com"_s, u"oz password"_s);
    ASSERT_EQ(logIn(c, "oz@example.com", "oz password"), QString());
    // Kept byte for byte, so that any change to the account by one of the refused actions would be
    // seen at the end.
    const QByteArray stored = ReadHostDataFile(
        out(u"_iserv/accounts/data/u-"_s + php(u"znv_acc_id( 'oz@example.com' )"_s) + u".json"_s));
    // The fields would satisfy the five actions in turn: names for the address, the right current
    // password, a free address and an order of the customer's. Nothing but the token is left as a
    // reason to refuse them.
    const LoopbackForm form{{"acc_firstname", "X"},
                            {"acc_lastname", "Y"},
                            {"acc_cur", "oz password"},
                            {"acc_pwd", "oz password"},
                            {"acc_pwd2", "oz password"},
                            {"acc_email", "oz2@example.com"},
                            {"acc_oid", "20260501-100000-TOKN"}};
    for (const char *action : {"address", "password", "email", "cancel", "receipt"}) {
        SCOPED_TRACE(action);
        EXPECT_EQ(c.act(action, form, QByteArray()).status, 403);
        // This token has the length and digits of a real one, so a check of its form alone would
        // let it through.
        EXPECT_EQ(c.act(action, form, QByteArray(64, 'f')).status, 403);
    }
    EXPECT_EQ(ReadHostDataFile(out(u"_iserv/accounts/data/u-"_s +
                                   php(u"znv_acc_id( 'oz@example.com' )"_s) + u".json"_s)),
              stored);
    EXPECT_TRUE(ReadHostDataFile(out(u"_iserv/qxsc/data/order-20260501-100000-TOKN.txt"_s))
                    .contains("\"status\":\"received\""));
}

// In a browser the customer cancels an order waiting for its payment: the page asks with the
// site's text first, and the order shows its new status.
TEST_F(AccountsFlowTest, CancellingAnOrderAsksFirst)
{
    const QString base = serveWithOrder(u"20260106-093000-WAIT"_s, u"ida@example.com"_s, 9,
                                        u"received"_s, u"Ida"_s, u"Ray"_s);
    ASSERT_FALSE(base.isEmpty());
    const QString out = site->FDirOutputPublish;
    // The click opens a question and the page loads after the answer, so the wait for the
    // navigation covers both. The order's row is awaited before reading, because the result is
    // taken from the new page.
    result = RunBrowserFlow(logInSteps(u"ida@example.com"_s, u"ida password"_s) + uR"JS(
await h.waitFor("form.znv-acc-cancel button");
await Promise.all([page.waitForNavigation(), page.click("form.znv-acc-cancel button")]);
await h.waitFor("tr[data-oid]");
return {
  msg: await page.$eval("[data-acc-msg]", p => p.getAttribute("data-acc-msg")),
  forms: await page.$$eval("tr[data-oid] form", f => f.length),
  row: await page.$eval("tr[data-oid]", r => r.textContent),
};
)JS"_s,
                            base);
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QJsonObject r = result.result.toObject();
    // Exactly one question is expected, in the wording of the site's language. Cancelling without
    // asking would leave this list empty.
    EXPECT_EQ(result.dialogs, QStringList({site->_LC(u"Confirm order cancel"_s)}));
    EXPECT_EQ(r[u"msg"_s].toString(), u"cancelled"_s);
    EXPECT_EQ(r[u"forms"_s].toInt(), 0);
    // The stored order is read as well, so the new status on the page is known to come from a
    // change that was saved.
    EXPECT_TRUE(ReadHostDataFile(out + u"_iserv/qxsc/data/order-20260106-093000-WAIT.txt"_s)
                    .contains("\"status\":\"cancelled\""));
}

} // namespace uqxAccountsServer_test
