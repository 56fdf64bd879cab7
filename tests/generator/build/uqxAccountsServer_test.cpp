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
#include "support/MarkupCheck.h"
#include "support/PhpServer.h"
#include "support/ServedBuild.h"
#include "support/ServedScripts.h"
#include "support/SessionBrowser.h"
#include "support/ShopDataFiles.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace uqxAccountsServer_test {

// Relative to a data folder and ending in a slash, so a file name can be appended directly. It is
// joined to the data folder QxMainServices reports in programTemplate, and to the source tree's
// data folder in the template test.
const QString kAccounts = u"templates/iserv/accounts/"_s;
// SetUp gives this to the site before publication and the AdminBrowser tests log in with the same
// constant, so the two cannot drift apart. Its spaces also have to survive publication and the
// login form.
const QString kAdminPassword = u"admin pass 1"_s;
// The path of a request, hence the leading slash. The same file on disk is
// out(u"_accounts.php"_s), without one.
const QString kPage = u"/_accounts.php"_s;

// The start block's placeholders in the order the page fills them, each with the array and the
// key where the template keeps its value.
const struct
{
    // The name without its percent signs. It is not unique: LOGIN_TITLE stands here three times
    // and TOTAL twice, the others once, so a name alone does not identify a row.
    const char *placeholder;
    // One of "settings", "texts" or "cookies", which are also the keys of the JSON object that
    // StartBlock_EveryPlaceholderAtItsPlace reads back.
    const char *array;
    // The key inside that array. It tells rows of one placeholder apart: the three LOGIN_TITLE
    // rows end in login_title, login_link and login_heading.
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
    // Reads the template from the data folder the program itself uses at run time. The caller has
    // to check that the text is not empty before drawing conclusions from it.
    return QString::fromUtf8(ReadBytes(QxMainServices().DataDir() + kAccounts + name));
}

// An order of the shop as the order receiver stores it: its file and its line of the list.
void writeOrder(const QString &qxscData, const QString &oid, const QString &email, double total,
                const QString &status, qint64 time = 1767225600)
{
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
    // The second argument is the name of the session cookie, the same name the cookie check of the
    // first accounts test looks for in the reply's headers.
    explicit Customer(const PhpServer &php)
        : SessionBrowser(php, "znvacct")
    {}
    // The page, and the token of its forms.
    QString page(const QString &query = QString())
    {
        // Loading a page also replaces the stored token, so a caller that wants the token to match
        // what the browser last saw only has to call page() again.
        const LoopbackReply reply = get(kPage + query);
        const QString body = QString::fromUtf8(reply.body);
        // Static, so the pattern is compiled once. It accepts exactly 64 lower-case hexadecimal
        // digits; a token of another length or alphabet counts as no token.
        static const QRegularExpression field(u"name=\"acc_csrf\" value=\"([0-9a-f]{64})\""_s);
        // The first form's token is taken. On a page without such a field captured(1) is empty and
        // so m_token becomes empty, which makes the next act() load the plain page again.
        m_token = field.match(body).captured(1).toUtf8();
        return body;
    }
    // An action of the area's forms, with the page's token unless one is given.
    LoopbackReply act(const QByteArray &action, LoopbackForm form,
                      const QByteArray &token = QByteArray("page"))
    {
        // A form can be posted only from a session that has a token, so a customer who has not
        // opened the page yet opens it here. This happens even when the caller passes a token of
        // its own.
        if (m_token.isEmpty())
            page();
        // The form is a parameter by value, so the caller's list stays as it was and can be sent
        // again, as the loops over refused forms and actions do.
        form.prepend({"acc_do", action});
        // Three cases: the default "page" sends the token of the last page, an empty array leaves
        // the field out altogether, and other bytes are sent as they are. The test of the 403
        // answers uses the last two.
        if (!token.isEmpty())
            form.prepend({"acc_csrf", token == "page" ? m_token : token});
        // The reply is returned as the post gives it, so tests can look at the status and at the
        // Location header that outcome() reads.
        return post(kPage, form);
    }
    // The outcome code an action's answer sends the page ("" after a good login).
    static QString outcome(const LoopbackReply &reply)
    {
        // The page answers an action with a redirect, and the result of the action travels in the
        // query of that redirect's address.
        const QString location = QString::fromUtf8(reply.header("Location"));
        // Takes what follows "acc_msg=", which is 8 characters long, up to the end: a Location
        // ending in "?acc_msg=login" gives "login". A reply without the parameter gives an empty
        // text whatever its status, which is why the first login test also checks for 303 and for
        // the logout form.
        const qsizetype at = location.indexOf(u"acc_msg="_s);
        return at < 0 ? QString() : location.mid(at + 8);
    }
    // Empty until a page with a form has been loaded. It is public because the test of the 403
    // answers sends one customer's token from another customer's session.
    QByteArray m_token;
};

// The links of the mails captured so far, of one kind ("confirm" or "reset"), as their queries.
QStringList mailedLinks(const QByteArray &mail, const QString &kind)
{
    // Links are collected in the order of the mails, so last() is the newest one; makeAccount
    // relies on that when several accounts are made in one test.
    QStringList links;
    // Captures the query without its question mark. It begins with a parameter named acc_ plus
    // lower-case letters and ends at the first white space, so text after the link is not taken
    // along.
    static const QRegularExpression link(u"_accounts\\.php\\?(acc_[a-z]+=[^\\s]+)"_s);
    // An equals sign at the end of a line is quoted-printable's soft line break. These breaks are
    // removed before the search, since a long link folded over two lines would otherwise be cut at
    // the fold.
    auto it = link.globalMatch(QString::fromUtf8(mail).replace(u"=\r\n"_s, QString()));
    while (it.hasNext()) {
        const QString query = it.next().captured(1);
        // The equals sign belongs to the comparison: kind "reset" accepts a query starting with
        // "acc_reset=" and nothing that merely begins with the same letters. The question mark is
        // put back so that a result can be appended to kPage.
        if (query.startsWith(u"acc_"_s + kind + u'='))
            links << u'?' + query;
    }
    return links;
}

// Shared ground for the tests under PHP's own server and Apache: a site with accounts, an
// administration password and coupons switched on. SetUp only changes settings. A test that needs
// the served page or the published library calls publish() first, and makeAccount() and php()
// depend on that call.
class AccountsServerTest : public PublishedBuildTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, because the settings below are made on the site it provides.
        PublishedBuildTest::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function only. Without this check the
        // rest of this SetUp would run for a test already marked as skipped.
        if (IsSkipped())
            return;
        site->SetUseAccounts(true);
        site->SetISAdminPassword(kAdminPassword);
        // The limit behind the "short" outcomes below: "short" has 5 characters and is refused,
        // "long enough" has 11 and passes. The setting takes a text, not a number.
        site->SetAccountMinPwdLength(u"8"_s);
        // Coupons are switched on in the shop and in the accounts, as the order, hostile value and
        // administration tests look for coupons on the customer's page.
        site->SetSC_RebatesEnabled(true);
        site->SetUseAccountCoupons(true);
    }
    QString out(const QString &relative = QString()) const
    {
        // Plain joining, so the relative path is given without a leading slash. With no argument
        // it gives the output folder itself, which the Apache test serves.
        return site->FDirOutputPublish + relative;
    }
    // Publishes the site and serves it under PHP's own server.
    bool publish() { return !buildAndServe(*site, u"publish"_s).isEmpty(); }
    // A customer account made through the page and confirmed by its mailed link.
    void makeAccount(Customer &c, const QString &email, const QString &password)
    {
        // Goes through the form a visitor would use, so the account, its mail and its confirmation
        // are the application's own work. The names are fixed and the password must have at least
        // the 8 characters SetUp asks for.
        const LoopbackReply made = c.act("create", {{"acc_email", email.toUtf8()},
                                                    {"acc_pwd", password.toUtf8()},
                                                    {"acc_pwd2", password.toUtf8()},
                                                    {"acc_firstname", "Ann"},
                                                    {"acc_lastname", "Lee"},
                                                    {"acc_terms", "1"}});
        // A failed ASSERT returns from makeAccount only. The calling test goes on, and its later
        // failures then follow from the one reported here.
        ASSERT_EQ(made.status, 303);
        ASSERT_EQ(Customer::outcome(made), u"created"_s);
        // The server's mail holds all messages captured so far, among them those of accounts made
        // earlier in the test, hence the last link and not the first.
        const QStringList links = mailedLinks(server->mail(), u"confirm"_s);
        ASSERT_FALSE(links.isEmpty()) << server->mail().toStdString();
        // Opening the link confirms the account but is not counted on to log the customer in:
        // tests that need a login send the login form afterwards.
        EXPECT_EQ(Customer::outcome(c.get(kPage + links.last())), u"confirmed"_s);
    }
    // A PHP expression's value, run with the published accounts library.
    QString php(const QString &expression) const
    {
        // Runs beside the web server, on the published library, so a record changed here is the
        // one the served page reads next. The expression is inserted as PHP source and its value
        // is echoed; callers wrap a boolean in json_encode, because PHP echoes true as "1" and
        // false as nothing.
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
    // On a host without PHP the test is reported as skipped, not as failed. GTEST_SKIP leaves the
    // test body at once, so nothing below runs.
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    QString block = programTemplate(u"_account_start.phpx"_s);
    // An unreadable template must stop the test here, before its missing placeholders are reported
    // one by one.
    ASSERT_FALSE(block.isEmpty());
    QMap<QString, int> expected;
    // Counts the rows of each name, since a placeholder may fill several places: LOGIN_TITLE comes
    // to 3 and TOTAL to 2. The map starts a new name at zero.
    for (const auto &p : kStartPlaceholders)
        ++expected[QLatin1String(p.placeholder)];
    // Digits belong to the pattern because of names such as COOKIE_SC2STEP.
    static const QRegularExpression any(u"%([A-Z_0-9]+)%"_s);
    QMap<QString, int> found;
    for (auto it = any.globalMatch(block); it.hasNext();)
        ++found[it.next().captured(1)];
    // Comparing whole maps works both ways: a placeholder missing from the template fails, and so
    // does one in the template that the table does not know.
    EXPECT_EQ(found, expected);

    qsizetype i = 0;
    // The order of the table matters here. Each pass replaces the first occurrence still left, so
    // repeated names are used up from top to bottom: TOTAL is first met as row 50 and puts v50
    // into "total", then as row 53 and puts v53 into "total_again".
    for (const auto &p : kStartPlaceholders) {
        const QString quoted = u"'%"_s + QLatin1String(p.placeholder) + u"%'"_s;
        // The search includes the quotes, so a placeholder written outside a quoted PHP string is
        // not found and fails the assertion below.
        const qsizetype at = block.indexOf(quoted);
        ASSERT_GE(at, 0) << p.placeholder;
        // The new value holds no percent sign, so later searches cannot hit it. Its number is the
        // row's position in the table, counted from 0.
        block.replace(at, quoted.size(), u"'v%1'"_s.arg(i++));
    }
    // The block's own include, a stand-in that gives the values back.
    const QString folder = filePath(u"start/"_s);
    // The block includes this file by its relative place, so the test writes its own version
    // there. It prints the three arrays and the page constant as JSON, which makes PHP itself the
    // judge of which key received which value.
    WriteBytes(folder + u"_iserv/accounts/account.php"_s,
               "<?php echo json_encode( array( 'settings' => $znv_acc_settings, 'texts' => "
               "$znv_acc_texts, 'cookies' => $znv_acc_cookies, 'page' => ZNV_ACCOUNT_PAGE ) );");
    WriteBytes(folder + u"_accounts.php"_s, block.toUtf8());
    // Checked before the block is run, so a syntax error is reported as such and not as an empty
    // result further down.
    EXPECT_EQ(PhpLintError(folder + u"_accounts.php"_s), QString());
    const QJsonObject values =
        QJsonDocument::fromJson(
            PhpOutput(u"include "_s + EncodePHPLiteral(folder + u"_accounts.php"_s) + u";"_s))
            .object();
    // Output that is not a JSON object, a PHP error message for example, parses to an empty object
    // and ends the test here.
    ASSERT_FALSE(values.isEmpty());
    // The block was saved under the name _accounts.php, and the constant has to carry that name.
    EXPECT_EQ(values[u"page"_s].toString(), u"_accounts.php"_s);
    // The second pass counts from 0 again over the same table, so that row i expects the value v
    // followed by i that the first pass wrote.
    i = 0;
    for (const auto &p : kStartPlaceholders) {
        // toString() gives an empty text for a missing key and for a value that is not a string,
        // so both fail. Two swapped rows show up as each other's numbers.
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
    // Read from the source tree, not through programTemplate, so this half of the test examines
    // the files as they are kept there.
    const QString view = QString::fromUtf8(ReadBytes(QString::fromUtf8(ZANVO_TEST_SOURCE_DIR) +
                                                     u"/../data/"_s + kAccounts + u"bo.php"_s));
    for (const char *name : {"CURRENCY_FMT", "DECIMAL_SYMB", "DECIMAL_NB", "ADMIN_LOGIN"}) {
        const QString quoted = u"'%"_s + QLatin1String(name) + u"%'"_s;
        // Exactly one quoted occurrence: none would leave the view without the setting, and a
        // second one is a place this list does not expect.
        EXPECT_EQ(view.count(quoted), 1) << name;
    }
    // The templates are checked unfilled. They can parse in that state because a placeholder
    // inside quotes is an ordinary PHP string.
    for (const QString &name :
         QDir(QString::fromUtf8(ZANVO_TEST_SOURCE_DIR) + u"/../data/"_s + kAccounts)
             .entryList({u"*.php"_s, u"*.phpx"_s}, QDir::Files)) {
        EXPECT_EQ(PhpLintError(QString::fromUtf8(ZANVO_TEST_SOURCE_DIR) + u"/../data/"_s +
                               kAccounts + name),
                  QString())
            << name.toStdString();
    }

    ASSERT_TRUE(publish());
    // The page lies in the output root, the other scripts in the accounts folder. The iterator
    // does not go into subfolders, so the list holds that folder's own PHP files.
    QStringList published{out(u"_accounts.php"_s)};
    for (QDirIterator it(out(u"_iserv/accounts"_s), {u"*.php"_s}, QDir::Files); it.hasNext();)
        published << it.next();
    // These two names guard the loop below: were the folder empty or misplaced, the loop would
    // check little and still pass.
    EXPECT_TRUE(published.contains(out(u"_iserv/accounts/bo.php"_s)));
    EXPECT_TRUE(published.contains(out(u"_iserv/accounts/account.php"_s)));
    // The template the page is built from belongs to the program and must not be copied into the
    // published site.
    EXPECT_FALSE(QFileInfo::exists(out(u"_iserv/accounts/_account.phpx"_s)));
    for (const QString &file : published)
        EXPECT_EQ(PhpLintError(file), QString()) << file.toStdString();
    // The page loads the shop's scripts once each, the shared helpers first.
    const QString page = QString::fromUtf8(ReadBytes(out(u"_accounts.php"_s)));
    // PHP sends anything before the opening tag as output, and after output no header can be set
    // any more, the session cookie's included.
    EXPECT_TRUE(page.startsWith(u"<?php"_s));
    // The names end with the closing quote of the attribute, so a longer file name that merely
    // contains one of them is not counted.
    for (const char *script : {"qxsc.common.js\"", "qxsc.shopcart.js\"", "qxsc.checkout.js\"",
                               "jquery.colorbox-min.js\""})
        EXPECT_EQ(page.count(QLatin1String(script)), 1) << script;
    // The order of the script tags is the order of loading, and the checkout script comes after
    // the helpers it shares with the others.
    EXPECT_LT(page.indexOf(u"qxsc.common.js"_s), page.indexOf(u"qxsc.checkout.js"_s));
    const QString view2 = QString::fromUtf8(ReadBytes(out(u"_iserv/accounts/bo.php"_s)));
    EXPECT_TRUE(view2.startsWith(u"<?php"_s));
    // A quote followed by a percent sign is how a quoted placeholder begins, so none may be left
    // once the view has been published.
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
    // Without a token the forms below would be refused for that reason alone; the start of the
    // page is printed to show what came instead.
    ASSERT_FALSE(c.m_token.isEmpty()) << page.left(400).toStdString();
    // The session's cookie is the customer's alone.
    LoopbackReply first = LoopbackRequest(server->port(), "GET", kPage.toUtf8(), {}, {});
    QByteArray cookie;
    // Found by its value, whatever the header is called, and turned to lower case because the
    // attribute names may be written in either case.
    for (const auto &[name, value] : first.headers)
        if (value.startsWith("znvacct="))
            cookie = value.toLower();
    EXPECT_TRUE(cookie.contains("httponly")) << cookie.toStdString();
    // With this attribute the browser leaves the cookie out of requests that come from other
    // sites.
    EXPECT_TRUE(cookie.contains("samesite=strict")) << cookie.toStdString();

    // Each case spoils one thing in an otherwise complete form, so the outcome can be put down to
    // that one thing. The password of 73 bytes is one more than the 72 bcrypt uses; the bytes past
    // them would not count, so it is refused, with the same "short" outcome as a password that is
    // too small. The address with a line break would add a line of its own to the head of a mail.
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
        // One session sends all the forms, which also shows that a refusal leaves the session and
        // its token usable for the next one.
        const LoopbackReply reply = c.act("create", r.form);
        EXPECT_EQ(reply.status, 303);
        EXPECT_EQ(Customer::outcome(reply), QLatin1String(r.outcome));
    }
    // Accounts are stored as files whose names begin with "u-". A refused form must leave no such
    // file behind, and no mail.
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
    // The password is right and the address differs only in its capitals, so "unconfirmed" can
    // come from nothing but the missing confirmation.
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
    // Two create requests were answered with "created", yet there is one link: the second request
    // for the address sent no mail.
    ASSERT_EQ(links.size(), 1) << server->mail().toStdString();
    // The stored account keeps a bcrypt hash, never the password.
    const QString stored = QString::fromUtf8(ReadBytes(
        QDir(out(u"_iserv/accounts/data"_s)).entryInfoList({u"u-*.json"_s}).value(0).filePath()));
    // This prefix marks a bcrypt hash made by PHP's password_hash.
    EXPECT_TRUE(stored.contains(u"$2y$"_s)) << stored.toStdString();
    EXPECT_FALSE(stored.contains(u"ann's password"_s));
    // Puts a 0 in front of the code, which makes it one character too long. The unchanged link is
    // used right after, so a wrong code must not spend the real one.
    EXPECT_EQ(
        Customer::outcome(c.get(kPage + QString(links[0]).replace(u"acc_t="_s, u"acc_t=0"_s))),
        u"token"_s);
    EXPECT_EQ(Customer::outcome(c.get(kPage + links[0])), u"confirmed"_s);

    // A wrong password and an unknown address get the same outcome here and below, so the answer
    // does not tell which addresses have an account.
    EXPECT_EQ(Customer::outcome(c.act(
                  "login", {{"acc_email", "ann@example.com"}, {"acc_pwd", "wrong password"}})),
              u"login"_s);
    EXPECT_EQ(Customer::outcome(c.act(
                  "login", {{"acc_email", "nobody@example.com"}, {"acc_pwd", "ann's password"}})),
              u"login"_s);
    const QByteArray before = c.cookie();
    // The blanks and capitals around the stored address must not matter, as people type or paste
    // it that way.
    const LoopbackReply in =
        c.act("login", {{"acc_email", " ANN@example.com "}, {"acc_pwd", "ann's password"}});
    EXPECT_EQ(in.status, 303);
    // An empty outcome stands for success, and the 303 above tells it from a refusal without a
    // redirect.
    EXPECT_EQ(Customer::outcome(in), QString());
    // A new session id at the login.
    EXPECT_NE(c.cookie(), before);
    // The logout form appears only for a customer who is logged in; the tests use its button value
    // as the sign of a login. The same page shows the last name, which was entered with tags and
    // must come back escaped.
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
    // The first four wrong passwords are answered as ordinary failures and the fifth already
    // reports the lock, so the limit lies at five attempts.
    for (int i = 0; i < 5; ++i)
        outcomes << Customer::outcome(
            c.act("login", {{"acc_email", "bo@example.com"}, {"acc_pwd", "wrong"}}));
    EXPECT_EQ(outcomes, QStringList({u"login"_s, u"login"_s, u"login"_s, u"login"_s, u"locked"_s}));
    // The right password, sent while the lock holds, must get the same answer as a wrong one.
    EXPECT_EQ(Customer::outcome(
                  c.act("login", {{"acc_email", "bo@example.com"}, {"acc_pwd", "bo password"}})),
              u"locked"_s);
    EXPECT_FALSE(c.page().contains(u"value=\"logout\""_s));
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
    // Taken after both accounts exist, so an equal text later means that no mail at all was sent
    // in between, not merely none of one kind.
    const QByteArray mailBefore = server->mail();

    // An unknown address gets the same answer, and no mail.
    EXPECT_EQ(Customer::outcome(c.act("lost", {{"acc_email", "none@example.com"}})), u"sent"_s);
    EXPECT_EQ(server->mail(), mailBefore);
    // The mail of a new account was sent a moment ago: a reset mail waits a few minutes.
    EXPECT_EQ(Customer::outcome(c.act("lost", {{"acc_email", "cy@example.com"}})), u"sent"_s);
    EXPECT_EQ(server->mail(), mailBefore);
    const QString id = php(u"znv_acc_id( 'cy@example.com' )"_s);
    // The id is put into PHP source and compared with links below, so a wrong one, an error
    // message for example, must stop the test here.
    ASSERT_EQ(id.size(), 64);
    // Sets the stored time of the last mail back to 0 and so ends the waiting time without
    // waiting. The callback has to return the changed record, and the comparison with null turns
    // the library's answer into the "true" expected here.
    EXPECT_EQ(php(u"json_encode( znv_acc_change( '"_s + id +
                  u"', function( $a ) { $a['mailed'] = 0; return $a; } ) !== null )"_s),
              u"true"_s);
    EXPECT_EQ(Customer::outcome(c.act("lost", {{"acc_email", "CY@example.com"}})), u"sent"_s);
    const QStringList links = mailedLinks(server->mail(), u"reset"_s);
    // Exactly one link: the two earlier requests were answered with "sent" as well, but only this
    // one led to a mail. The address is in capitals this time and still reaches the same account.
    ASSERT_EQ(links.size(), 1) << server->mail().toStdString();
    // QUrlQuery expects the query without its question mark, which mailedLinks puts in front.
    const QUrlQuery link(links[0].mid(1));
    ASSERT_EQ(link.queryItemValue(u"acc_reset"_s), id);

    // The page shows the new-password form for the link alone.
    EXPECT_TRUE(c.page(links[0]).contains(u"value=\"reset\""_s));
    const QString expired = php(u"znv_acc_link_code( 'reset', '"_s + id +
                                u"', time() - 5, znv_acc_load( '"_s + id + u"' ) )"_s);
    const QString deeId = php(u"znv_acc_id( 'dee@example.com' )"_s);
    // Sends the new-password form as the page would. Both password fields get the same text, so
    // the outcome never comes from a difference between them.
    const auto reset = [&](const QString &forId, const QString &e, const QString &t,
                           const QByteArray &pwd) {
        return Customer::outcome(c.act("reset", {{"acc_id", forId.toUtf8()},
                                                 {"acc_e", e.toUtf8()},
                                                 {"acc_t", t.toUtf8()},
                                                 {"acc_pwd", pwd},
                                                 {"acc_pwd2", pwd}}));
    };
    // The mailed link has three parts: the account's id, the expiry and the code. The cases below
    // change one or the other and keep the rest.
    const QString e = link.queryItemValue(u"acc_e"_s);
    const QString t = link.queryItemValue(u"acc_t"_s);
    const qint64 past = QDateTime::currentSecsSinceEpoch() - 5;
    // The order of the rows counts. The refused attempts come before the good link, which shows
    // that they do not spend it, and the good link comes again last, when it has been spent.
    // Changing the id or adding 60 seconds to the expiry while keeping the code gives "token", so
    // the code has to cover both.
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
        // The final attempt carries "new password 2". The login after the loop works with "new
        // password 1", so the spent link has changed nothing.
        EXPECT_EQ(reset(r.id, r.e, r.t, r.pwd), QLatin1String(r.outcome));
    }
    // Opening an expired link is no action and so redirects to no message. The page itself reports
    // it, which the next check reads from its data-acc-msg attribute.
    EXPECT_EQ(Customer::outcome(c.get(kPage + u"?acc_reset="_s + id + u"&acc_e="_s +
                                      QString::number(past) + u"&acc_t="_s + expired)),
              QString());
    EXPECT_TRUE(c.page(u"?acc_reset="_s + id + u"&acc_e="_s + QString::number(past) + u"&acc_t="_s +
                       expired)
                    .contains(u"data-acc-msg=\"token\""_s));
    // The old password must stop working: a reset replaces the password and does not add a second
    // one.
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
    // A second visitor with a valid session and token of their own; that token must not count in
    // the session of the first.
    Customer other(*server);
    other.page();
    Customer c(*server);
    // Opens the first customer's session beforehand, so the refusals below concern the token and
    // not a missing session.
    c.page();
    for (const char *action : {"create", "login", "logout", "lost", "reset"}) {
        SCOPED_TRACE(action);
        // The same fields go with each of the five actions. They need not suit the action, as the
        // token has to be refused before the fields matter.
        const LoopbackForm form{{"acc_email", "e@example.com"}, {"acc_pwd", "long enough"}};
        // The empty array makes act() leave the token field out of the form.
        EXPECT_EQ(c.act(action, form, QByteArray()).status, 403);
        EXPECT_EQ(c.act(action, form, other.m_token).status, 403);
        // Has the right length and alphabet, so a check of the token's shape alone would let it
        // through.
        EXPECT_EQ(c.act(action, form, QByteArray(64, '0')).status, 403);
    }
    // Not even the folder has been created, so none of the refused actions got as far as storing
    // something.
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
    // Written before the account exists: an order belongs to a customer by its address alone. The
    // capitals in the order's file must not keep it from the account made in lower case below.
    writeOrder(data, u"20260101-120000-ABCD"_s, u"Eve@Example.com"_s, 12.5, u"shipped"_s);
    writeOrder(data, u"20260102-120000-WXYZ"_s, u"other@example.com"_s, 99, u"received"_s,
               1767312000);
    // The times of the three orders lie 86400 seconds apart, which gives the order the last check
    // looks at. The status with a tag has to appear as text on the page.
    writeOrder(data, u"20260103-120000-QQQQ"_s, u"eve@example.com"_s, 3, u"<script>"_s, 1767398400);
    Customer c(*server);
    makeAccount(c, u"eve@example.com"_s, u"eve password"_s);
    const QString id = php(u"znv_acc_id( 'eve@example.com' )"_s);
    // Adds a coupon through the library, as the customer's page has no form for it in this test.
    // The code contains angle brackets on purpose; that the change was stored shows when the page
    // lists it.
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
    // Works out the order link's code with the published library and expects the same one in the
    // page. The page writes the separator as &amp;amp; because the link stands inside an
    // attribute.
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
    // Two lists kept in step: each page gets a label at the same position, so a fault can be
    // reported with the view or the value it came from.
    QStringList pages, labels;
    Customer visitor(*server);
    pages << visitor.page() << visitor.page(u"?acc_msg=login"_s);
    labels << u"login view"_s << u"a message"_s;
    // A separate session for making this account, so that the visitor stays logged out for the
    // views collected with that browser.
    Customer resetting(*server);
    makeAccount(resetting, u"ivy@example.com"_s, u"ivy password"_s);
    const QString ivy = php(u"znv_acc_id( 'ivy@example.com' )"_s);
    // Ten minutes ahead, worked out once and used both in the link and in its code, so that the
    // two agree.
    const QString e = QString::number(QDateTime::currentSecsSinceEpoch() + 600);
    pages << visitor.page(u"?acc_reset="_s + ivy + u"&acc_e="_s + e + u"&acc_t="_s +
                          php(u"znv_acc_link_code( 'reset', '"_s + ivy + u"', "_s + e +
                              u", znv_acc_load( '"_s + ivy + u"' ) )"_s));
    labels << u"new password view"_s;
    // Makes sure the link led to the new-password form. Otherwise the markup check would pass on
    // some other view and say nothing of this one.
    ASSERT_TRUE(pages.last().contains(u"value=\"reset\""_s));

    qsizetype n = 0;
    for (const HostileValue &v : HostileValues()) {
        const QString email = u"h%1@example.com"_s.arg(n);
        // The number fills the last two digits of the time, padded with a zero: value 7 gives
        // 20260201-120007-HOST. This keeps the order numbers distinct for up to 100 values.
        const QString oid = u"20260201-1200%1-HOST"_s.arg(n % 100, 2, 10, QLatin1Char('0'));
        ++n;
        // The hostile text is the order's status here; the account below carries it in both names
        // and in the coupon's code and description.
        writeOrder(out(u"_iserv/qxsc/data/"_s), oid, email, 1.5, v.value);
        // Turned into a PHP literal, so that quotes and backslashes in the value reach the record
        // and do not end the expression.
        const QString value = EncodePHPLiteral(v.value);
        // Stored through the library and already confirmed, so the value reaches the record
        // without the checks of the create form and without a mail for each account.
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
        // A new browser for each value, since a session holds one logged-in customer.
        Customer c(*server);
        ASSERT_EQ(Customer::outcome(
                      c.act("login", {{"acc_email", email.toUtf8()}, {"acc_pwd", "hostile pass"}})),
                  QString())
            << v.what;
        pages << c.page();
        labels << QLatin1String(v.what);
        // Proves that the page is the customer's own, with the order and its status on it; a login
        // view would be clean without showing the value.
        ASSERT_TRUE(pages.last().contains(u"data-oid=\""_s + oid)) << v.what;
    }
    AdminBrowser admin(*server);
    EXPECT_EQ(admin.login(site->ISAdminLogin(), kAdminPassword).status, 303);
    // The list of accounts shows all the hostile records made above in one page, so one request
    // covers them.
    pages << QString::fromUtf8(admin.get(kAdminPage + u"?view=accounts"_s).body);
    labels << u"administration view"_s;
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

    // The administration has a token of its own, sent as znv_csrf, which is not the acc_csrf of
    // the customer's forms.
    const QByteArray token = admin.token();
    // Without the token admin.php refuses before the view runs.
    EXPECT_EQ(admin.post(view, {{"acc_id", id.toUtf8()}, {"acc_bo", "deactivate"}}).status, 403);
    EXPECT_EQ(
        admin.post(view, {{"znv_csrf", token}, {"acc_id", id.toUtf8()}, {"acc_bo", "deactivate"}})
            .status,
        303);
    // The password is right and the address confirmed, so the refusal comes from the switch alone.
    EXPECT_EQ(Customer::outcome(
                  c.act("login", {{"acc_email", "fay@example.com"}, {"acc_pwd", "fay password"}})),
              u"inactive"_s);
    // The answers of these two posts are not looked at. The login below shows that the account is
    // active again, and the customer's page shows the coupon.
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
    // The description was entered with tags and must be escaped in two places written by different
    // scripts: the customer's page and the administration's view.
    EXPECT_TRUE(page.contains(u"&lt;i&gt;ten&lt;/i&gt;"_s));
    EXPECT_TRUE(QString::fromUtf8(admin.get(view).body).contains(u"&lt;i&gt;ten&lt;/i&gt;"_s));

    // A deletion needs its check box.
    admin.post(view, {{"znv_csrf", token}, {"acc_id", id.toUtf8()}, {"acc_bo", "delete"}});
    // The first request lacked the "sure" field, so the account must still be listed; the second
    // sends it and the account is gone.
    EXPECT_TRUE(QString::fromUtf8(admin.get(view).body).contains(u"fay@example.com"_s));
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
    // Makes the account's file appear on disk, so that Apache is asked for data that is really
    // there.
    makeAccount(c, u"gus@example.com"_s, u"gus password"_s);
    // The account's file is named after this id, which the first address below needs.
    const QString id = php(u"znv_acc_id( 'gus@example.com' )"_s);
    // The PHP server is stopped before Apache takes over the same folder. The customer was built
    // on that server and is not used from here on.
    server.reset();
    // Asks for the account's file, the record of logins, the folder itself and its .htaccess,
    // since a rule for the JSON files alone would leave the last two open.
    EXPECT_TRUE(ApacheRefuses(out(), filePath(u"apache"_s),
                              {u"/_iserv/accounts/data/u-"_s + id + u".json"_s,
                               u"/_iserv/accounts/data/logins.json"_s, u"/_iserv/accounts/data/"_s,
                               u"/_iserv/accounts/data/.htaccess"_s}));
}

// ---------------------------------------------------------------- browser

class AccountsFlowTest : public ServedBuildTest
{};

// A customer logs in on the published accounts page and sees the order they placed.
TEST_F(AccountsFlowTest, LoggingInShowsTheOrder)
{
    // This fixture does not share the SetUp of AccountsServerTest, so the test switches accounts
    // on itself.
    site->SetUseAccounts(true);
    site->SetAccountMinPwdLength(u"8"_s);
    const QString base = buildAndServe(*site, u"publish"_s);
    // An empty address means that building or serving failed, and the steps below need both.
    ASSERT_FALSE(base.isEmpty());
    const QString out = site->FDirOutputPublish;
    writeOrder(out + u"_iserv/qxsc/data/"_s, u"20260105-093000-JKLM"_s, u"hal@example.com"_s, 42.5,
               u"shipped"_s);
    // The account as the page makes it, confirmed.
    const QString made = QString::fromUtf8(PhpOutput(
        u"require "_s + EncodePHPLiteral(out + u"_iserv/accounts/lib.php"_s) +
        u"; echo json_encode( znv_acc_create( array( 'email' => 'hal@example.com', 'hash' => "
        "password_hash( 'hal password', PASSWORD_BCRYPT ), 'created' => time(), 'confirmed' => "
        "true, 'active' => true, 'firstname' => 'Hal', 'lastname' => 'Ito', 'coupons' => array() "
        ") ) );"_s));
    // The library's answer is echoed as JSON; anything else, a PHP error included, ends the test
    // before a browser is started.
    ASSERT_EQ(made, u"true"_s);
    // The wait for the navigation starts together with the click. Started after it, it could miss
    // a page that loads quickly and then wait for one that never comes. The row of the order is
    // waited for next, as it exists only in the view of a logged-in customer.
    result = RunBrowserFlow(uR"JS(
h.allowFailedRequest("/_frame/");
await h.goto("_accounts.php");
await page.type("#acc-login-email", "hal@example.com");
await page.type("#acc-login-pwd", "hal password");
await Promise.all([page.waitForNavigation(), page.click("#znv-acc-login button[type=submit]")]);
await h.waitFor("tr[data-oid]");
return {
  oids: await page.$$eval("tr[data-oid]", rows => rows.map(r => r.getAttribute("data-oid"))),
  cells: await page.$eval("tr[data-oid]", r => r.textContent),
  scriptCookies: await page.evaluate(() => document.cookie),
};
)JS"_s,
                            base);
    // A step that fails in the browser leaves no usable values, so its error is shown here before
    // they are read.
    ASSERT_TRUE(result.ok()) << result.error.toStdString();
    const QJsonObject r = result.result.toObject();
    EXPECT_EQ(JsonStrings(r[u"oids"_s]), QStringList({u"20260105-093000-JKLM"_s}));
    // Looks for the whole part of 42.5 only, as the decimal sign and the number of decimals depend
    // on the site's settings.
    EXPECT_TRUE(r[u"cells"_s].toString().contains(u"42"_s))
        << r[u"cells"_s].toString().toStdString();
    // The session cookie is not readable by the page's scripts.
    EXPECT_FALSE(r[u"scriptCookies"_s].toString().contains(u"znvacct"_s));
}

} // namespace uqxAccountsServer_test
