/*
 * Publishes a small shop site with its PHP administration page, serves it on this machine and
 * drives the page over HTTP, from login and lock-out to views and escaping. publish() lays the
 * templates, sets the site up, generates the server's files and starts the server, so it comes
 * before any request. A test then talks to the page through AdminBrowser, which carries one
 * visitor's session, or through plain loopback requests where it sets the cookie or a header
 * itself. Many tests end by looking for PHP's complaints in the server's log, since a page can
 * look right and still have raised a warning.
 */
#include "generator/site/uqxISFiles.h"

#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "support/AdminBrowser.h"
#include "support/FileBytes.h"
#include "support/LoopbackBurst.h"
#include "support/MarkupCheck.h"
#include "support/PhpServer.h"
#include "support/ShopDataFiles.h"
#include "support/ShopTemplates.h"
#include "support/SiteFixture.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <chrono>
#include <functional>

using namespace Qt::StringLiterals;

namespace uqxISAdmin_test {

// The space, the dollars, both quotes and the braces mean something in PHP strings or form bodies,
// so a login works only when the password comes through the generated settings and the POST
// unchanged.
const QString kPassword = u"Good pa$$ \"w0rd' {$x}"_s;

// Every text that could end a PHP literal, open code, split a header line or leave markup.
const QString kHostile = u"\" ' \\ $ {$x} </script><img src=x onerror=\"alert(1)\">\r\nnext"_s;

const QString kAdmin = kAdminPage;

// A view that keeps to the contract of the administration page: nothing on its own, and inside
// the page the address it links to and an amount as the shop shows it.
const QString kStubView =
    u"<?php\nif( !defined( 'ZNV_ADMIN' ) ) { http_response_code( 403 ); exit; }\n"
    "echo '<p id=\"stub-view\">' . htmlspecialchars( $znv_view_url . ' ' . "
    "znv_admin_amount( 1234.5 ), ENT_QUOTES, 'UTF-8' ) . '</p>';\n"_s;

// The currency settings decide how the stub view shows its amount: sign in front, a comma, two
// decimals. The single page is there to give the site a topic; the tests look only at the
// administration page and the files around it.
QString SiteBody()
{
    return u"<general><lcid>1033</lcid><currencystring>€</currencystring>"
           "<currencyformat>before</currencyformat><currencydecimals>2</currencydecimals>"
           "<decimalseparator>,</decimalseparator></general><iserv/><topics><topic uid=\"home\" "
           "type=\"page\"><general><title>Home</title><htmlfilename>index.html</htmlfilename>"
           "</general><data><items><item uid=\"i-home\"><brickvals/></item></items></data>"
           "</topic></topics>"_s;
}

class ISAdminTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // A skip raised in SetUp keeps the test's body from running, so the tests need no check
        // for PHP of their own.
        if (!PhpServer::available())
            GTEST_SKIP() << PhpServer::missingMessage();
    }
    void TearDown() override
    {
        // The server goes first, while the site it serves is still in place, and the generator
        // goes before the site it was made from.
        php.reset();
        gen.reset();
        site.reset();
        SiteTest::TearDown();
    }
    // Publishes the site with the program's templates (and these in their place) and serves it.
    void publish(const QMap<QString, QString> &stubs = {},
                 const std::function<void(TQxSite &)> &configure = {})
    {
        // A test may publish more than once, as the HTTPS one does; clearing the folder keeps the
        // stubs of one call out of the next.
        QDir(filePath(u"data"_s)).removeRecursively();
        main.dataDir = DataFolderWithTemplates(filePath(u"data"_s), u"iserv"_s, stubs);
        site = openSite(SiteBody());
        // These defaults come before configure, so that a test can replace them, as the one that
        // empties the password does.
        site->SetPHPVersion(u"7.4"_s);
        site->SetISAdminLogin(u"admin"_s);
        site->SetISAdminPassword(kPassword);
        if (configure)
            configure(*site);
        gen = std::make_unique<TQxGenerator>(*site, u"publish"_s);
        // The output folder is set and made before GenerateISFiles, which writes into it.
        site->FDirOutput = out();
        QDir().mkpath(out());
        GenerateISFiles(*gen, false);
        php = std::make_unique<PhpServer>(out(), dir());
        ASSERT_TRUE(php->start()) << php->errorString().toStdString();
    }
    QString out(const QString &relative = QString()) const
    {
        return filePath(u"out/"_s) + relative;
    }
    // No warning, notice or error of PHP's in the server's output.
    void expectQuietLog() const
    {
        // This is the log of the server running now. A test that publishes in a loop has to call
        // this in each round, before the next publish() replaces the server and its log.
        const QByteArray log = php->log();
        for (const char *word : {"PHP Warning", "PHP Notice", "PHP Fatal", "PHP Deprecated"})
            EXPECT_FALSE(log.contains(word)) << log.constData();
    }

    // Members are destroyed in reverse order, so this order of declaration also ends the server
    // first and the site last.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
    std::unique_ptr<PhpServer> php;
};

// ---------------------------------------------------------------- login

TEST_F(ISAdminTest, Login_OnlyByPostWithTheLoginAndPassword)
{
    publish();
    // Each failing case differs from the good one in one thing: the password cut after its first
    // nine characters, a capital in the login, no password, or a login in the query, which brings
    // 403 although the body is right.
    const struct
    {
        const char *what;
        QString path, login, password;
        int status;
        bool loggedIn;
    } cases[] = {
        {"good", kAdmin, u"admin"_s, kPassword, 303, true},
        {"wrong password", kAdmin, u"admin"_s, u"Good pa$$"_s, 200, false},
        {"wrong login", kAdmin, u"Admin"_s, kPassword, 200, false},
        {"empty password", kAdmin, u"admin"_s, QString(), 200, false},
        {"login in the address as well", kAdmin + u"?dlogin=admin&dpwd=x"_s, u"admin"_s, kPassword,
         403, false},
    };
    // At most three of these attempts count as wrong logins. That stays below the five that lock
    // the address out, so no case here gets 429 because of the ones before it.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        AdminBrowser browser(*php);
        // Asking for the token starts the session, whose id is then compared with the one after
        // the login.
        browser.token();
        const QByteArray before = browser.cookie();
        ASSERT_FALSE(before.isEmpty());
        const LoopbackReply reply = browser.login(c.login, c.password, c.path);
        EXPECT_EQ(reply.status, c.status) << reply.body.constData();
        EXPECT_EQ(browser.loggedIn(), c.loggedIn);
        if (c.loggedIn) {
            EXPECT_EQ(reply.header("Location"), "admin.php");
            // A session id known before the login is worth nothing after it.
            EXPECT_NE(browser.cookie(), before);
        } else if (c.status == 200) {
            EXPECT_TRUE(reply.body.contains("The login or the password is wrong."));
        }
    }

    // A login in the query is refused, whatever the method.
    AdminBrowser browser(*php);
    const LoopbackReply query = browser.get(kAdmin + u"?dlogin=admin&dpwd=x"_s);
    EXPECT_EQ(query.status, 403);
    EXPECT_TRUE(query.body.contains("A login in the address is not accepted"));
    EXPECT_FALSE(browser.loggedIn());

    // Values that are no text never log in.
    const QByteArray csrf = browser.token();
    // The brackets make PHP deliver arrays where the page expects texts. The token is right, so a
    // refusal is not down to that, and the quiet log afterwards shows that no array was turned
    // into a string with a notice or ended in a fatal error.
    browser.post(kAdmin, {{"znv_csrf", csrf},
                          {"znv_action", "login"},
                          {"dlogin[]", "admin"},
                          {"dpwd[]", kPassword.toUtf8()}});
    EXPECT_FALSE(browser.loggedIn());
    expectQuietLog();
}

TEST_F(ISAdminTest, Login_WithoutAPasswordInTheProgramNoOneGetsIn)
{
    publish({}, [](TQxSite &s) { s.SetISAdminPassword(QString()); });
    // The empty password is the telling case: a bare comparison would find it equal to the empty
    // setting and let the visitor in.
    for (const QString &password : {QString(), u"x"_s}) {
        AdminBrowser browser(*php);
        browser.login(u"admin"_s, password);
        EXPECT_FALSE(browser.loggedIn());
    }
    AdminBrowser browser(*php);
    EXPECT_TRUE(browser.get(kAdmin).body.contains("No administrator password is set"));
}

TEST_F(ISAdminTest, SessionCookie_NeverReadableByScriptsNorSentByOtherSites)
{
    publish();
    AdminBrowser browser(*php);
    const LoopbackReply first = browser.get(kAdmin);
    const LoopbackReply login = browser.login(u"admin"_s, kPassword);
    // The first reply carries the cookie of the anonymous session, the second the one given at
    // login; both need the same protection.
    for (const LoopbackReply *reply : {&first, &login}) {
        // Attribute names may come in any case, such as HttpOnly or SameSite, so they are compared
        // in lower case.
        const QByteArray line = SetCookieLine(*reply).toLower();
        SCOPED_TRACE(line.constData());
        ASSERT_FALSE(line.isEmpty());
        EXPECT_TRUE(line.contains("; httponly"));
        EXPECT_TRUE(line.contains("; samesite=strict"));
        // Plain HTTP: a Secure cookie would never come back.
        EXPECT_FALSE(line.contains("; secure"));
    }
    EXPECT_EQ(first.header("X-Frame-Options"), "DENY");
    EXPECT_TRUE(first.header("Cache-Control").contains("no-store"));
}

TEST_F(ISAdminTest, ActionsWithoutTheirToken_Answer403)
{
    publish();
    AdminBrowser admin(*php);
    ASSERT_EQ(admin.login(u"admin"_s, kPassword).status, 303);
    AdminBrowser other(*php);
    // A genuine token of a different session: it is refused only if the page compares with the
    // session's own token and not merely with the form of one.
    const QByteArray othersToken = other.token();
    // The wrong token of 64 letters is as long as a real one, so its value and not its length must
    // be what refuses it.
    const struct
    {
        const char *what;
        LoopbackForm form;
    } cases[] = {
        {"logout without token", {{"znv_action", "logout"}}},
        {"logout with a wrong token",
         {{"znv_action", "logout"}, {"znv_csrf", QByteArray(64, 'a')}}},
        {"logout with another session's token",
         {{"znv_action", "logout"}, {"znv_csrf", othersToken}}},
        {"token as a list", {{"znv_action", "logout"}, {"znv_csrf[]", othersToken}}},
        {"a view's action", {{"anything", "1"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const LoopbackReply reply = admin.post(kAdmin + u"?view=form2mail"_s, c.form);
        EXPECT_EQ(reply.status, 403);
        // The status alone would not show that the logout was left undone; the administrator must
        // still be in after each refusal.
        EXPECT_TRUE(admin.loggedIn());
    }
    // A login form posted without the token is refused the same way.
    AdminBrowser stranger(*php);
    EXPECT_EQ(
        stranger
            .post(kAdmin,
                  {{"znv_action", "login"}, {"dlogin", "admin"}, {"dpwd", kPassword.toUtf8()}})
            .status,
        403);
    EXPECT_FALSE(stranger.loggedIn());

    // With its token the logout works.
    const QByteArray csrf = admin.token();
    const LoopbackReply logout = admin.post(kAdmin, {{"znv_action", "logout"}, {"znv_csrf", csrf}});
    EXPECT_EQ(logout.status, 303);
    EXPECT_FALSE(admin.loggedIn());
    expectQuietLog();
}

TEST_F(ISAdminTest, RepeatedFailures_LockTheAddressOutAndSlowEachFailure)
{
    publish();
    AdminBrowser browser(*php);
    // All five get 200: the fifth password is still checked, and the refusals begin with the sixth
    // login.
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const LoopbackReply reply = browser.login(u"admin"_s, u"guess"_s + QString::number(i));
        EXPECT_EQ(reply.status, 200) << i;
        // Only the shortest time is checked, so a slow machine cannot fail this.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900)) << i;
    }
    // Locked: the right password is refused too, from a new session as well.
    for (int i = 0; i < 2; ++i) {
        // A new browser brings a new session, so a 429 here shows that the lock does not hang on
        // the cookie.
        AdminBrowser fresh(*php);
        const LoopbackReply locked = fresh.login(u"admin"_s, kPassword);
        EXPECT_EQ(locked.status, 429);
        EXPECT_TRUE(locked.body.contains("Too many failed logins"));
        EXPECT_FALSE(locked.header("Retry-After").isEmpty());
        EXPECT_FALSE(fresh.loggedIn());
    }
    // The count lives in the common data folder, with its guards, without the address itself.
    const QByteArray record = ReadHostDataFile(out(u"_iserv/common/data/logins.json"_s));
    EXPECT_TRUE(record.contains("\"until\"")) << record.constData();
    // The requests come over loopback, so this is how the address would read if it were stored in
    // plain text.
    EXPECT_FALSE(record.contains("127.0.0.1"));
    EXPECT_TRUE(QFileInfo::exists(out(u"_iserv/common/data/.htaccess"_s)));
    expectQuietLog();
}

// A guessing script sends its logins at once, each from a session of its own: no more than the
// limit reach the password, the others are locked out at once, and the right password that
// follows them is refused.
TEST_F(ISAdminTest, LoginsSentAtOnce_NoMoreThanTheLimitReachThePassword)
{
    publish();
    // Takes the place of the server publish() started, because the number of workers is set before
    // start().
    php = std::make_unique<PhpServer>(out(), dir());
    // With a single worker the logins would be handled one after another, and a gap between
    // reading the count and raising it would never show.
    php->setWorkers(8);
    ASSERT_TRUE(php->start()) << php->errorString().toStdString();
    constexpr int kWrong = 29;
    constexpr int kLimit = 5; // fail_limit of settings.php
    std::vector<std::unique_ptr<AdminBrowser>> browsers;
    std::vector<QByteArray> tokens;
    // The bound is inclusive: browsers 0 to 28 send the guesses, and number 29 is kept for the
    // right password. All tokens are fetched beforehand, so the burst consists of logins alone.
    for (int i = 0; i <= kWrong; ++i) {
        browsers.push_back(std::make_unique<AdminBrowser>(*php));
        tokens.push_back(browsers.back()->token());
        ASSERT_EQ(tokens.back().size(), 64) << i;
    }
    // Posts with the cookie and token already at hand, so no page load comes between the logins.
    // It only reads the two vectors, which are complete by now, so attempts can run side by side.
    const auto attempt = [&](int i, const QString &password) {
        return LoopbackPost(php->port(), kAdmin.toUtf8(),
                            {{"znv_csrf", tokens[i]},
                             {"znv_action", "login"},
                             {"dlogin", "admin"},
                             {"dpwd", password.toUtf8()}},
                            "Cookie: znvadmin=" + browsers[i]->cookie() + "\r\n", 60000);
    };
    int checked = 0;
    int locked = 0;
    // A 200 with the message for a wrong login means that the password was checked, a 429 that it
    // was not. Any other answer fails the test, so no reply drops out of the two counts.
    for (const LoopbackReply &reply : LoopbackBurst(
             kWrong, [&](int i) { return attempt(i, u"guess "_s + QString::number(i)); })) {
        if (reply.status == 200 && reply.body.contains("The login or the password is wrong."))
            ++checked;
        else if (reply.status == 429)
            ++locked;
        else
            ADD_FAILURE() << reply.status << " " << reply.error.toStdString();
    }
    // Of 29 guesses, 5 are checked and 24 locked out. A page that counted a failure only after
    // checking the password would let more through, as several requests would still see a count
    // below the limit.
    EXPECT_EQ(checked, kLimit);
    EXPECT_EQ(locked, kWrong - kLimit);
    // This login has the right password and a valid token of its own, so the lock is all that can
    // refuse it.
    EXPECT_EQ(attempt(kWrong, kPassword).status, 429);
    EXPECT_FALSE(browsers[kWrong]->loggedIn());
    expectQuietLog();
}

// A site published for HTTPS sends a GET of the page over plain HTTP to the same address over
// HTTPS before any session starts; a request that came over HTTPS (a proxy's header says so
// here), a POST, and a site without HTTPS stay. The page is never framed.
TEST_F(ISAdminTest, PublishedForHttps_PlainGetsMoveToHttps)
{
    for (const bool ssl : {true, false}) {
        SCOPED_TRACE(ssl ? "HTTPS" : "plain HTTP");
        publish({}, [ssl](TQxSite &s) { s.SetUseSSL(ssl); });
        const LoopbackReply plain = LoopbackGet(php->port(), (kAdmin + u"?view=orders"_s).toUtf8());
        const LoopbackReply proxied = LoopbackRequest(php->port(), "GET", kAdmin.toUtf8(),
                                                      "X-Forwarded-Proto: https\r\n", {});
        // Sent without a token or a session, so that the answer tells a refusal from a move: 403
        // here, never 302.
        const LoopbackReply posted = LoopbackPost(php->port(), kAdmin.toUtf8(),
                                                  {{"znv_action", "login"}, {"dlogin", "admin"}});
        if (ssl) {
            EXPECT_EQ(plain.status, 302);
            // The port of the plain server is dropped, as HTTPS does not answer on it, while the
            // query stays, so the visitor still lands on the orders view.
            EXPECT_EQ(plain.header("Location"),
                      "https://127.0.0.1" + kAdmin.toUtf8() + "?view=orders");
            EXPECT_TRUE(SetCookieLine(plain).isEmpty());
        } else {
            EXPECT_EQ(plain.status, 200);
            EXPECT_TRUE(plain.header("Location").isEmpty());
        }
        // A proxy that ends TLS passes the request on over plain HTTP. If its header were not
        // heeded, the page would send the visitor to HTTPS again and again.
        EXPECT_EQ(proxied.status, 200);
        // Without the session's token: refused, not moved.
        EXPECT_EQ(posted.status, 403);
        for (const LoopbackReply *reply : {&plain, &proxied}) {
            EXPECT_EQ(reply->header("X-Frame-Options"), "DENY");
            EXPECT_TRUE(
                reply->header("Content-Security-Policy").contains("frame-ancestors 'none'"));
        }
        expectQuietLog();
    }
}

TEST_F(ISAdminTest, IdleSession_IsLoggedOut)
{
    publish();
    // The host's owner shortens the idle time in the settings file, as it invites.
    QByteArray settings = ReadBytes(out(u"_iserv/common/settings.php"_s));
    // If the template's wording changed, replace() would find nothing and the limit would stay at
    // 1800 seconds; this stops the test with a clear reason instead.
    ASSERT_TRUE(settings.contains("'idle_time' => 1800,"));
    settings.replace("'idle_time' => 1800,", "'idle_time' => 1,");
    WriteBytes(out(u"_iserv/common/settings.php"_s), settings);

    AdminBrowser browser(*php);
    ASSERT_EQ(browser.login(u"admin"_s, kPassword).status, 303);
    EXPECT_TRUE(browser.loggedIn());
    // Well over the limit of one second: even counted in whole seconds, a wait of 2.2 seconds
    // comes to at least 2.
    QThread::msleep(2200);
    const LoopbackReply reply = browser.get(kAdmin);
    EXPECT_TRUE(reply.body.contains("The session has ended")) << reply.body.constData();
    EXPECT_FALSE(browser.loggedIn());
    expectQuietLog();
}

// ---------------------------------------------------------------- views

TEST_F(ISAdminTest, Views_OnlyForTheAdministratorAndOnlyThoseTheSiteUses)
{
    // The stub replaces the program's own view, so its marker in a reply shows that a view's code
    // was run.
    publish({{u"form2mail/bo.php"_s, kStubView}}, [](TQxSite &s) {
        s.SetUseISDownloadFiles(false);
        s.SetUseAccounts(false);
        s.SetUseISForm2mailSaveOrders(true);
    });
    AdminBrowser browser(*php);
    const LoopbackReply anonymous = browser.get(kAdmin + u"?view=form2mail"_s);
    EXPECT_EQ(anonymous.status, 200);
    EXPECT_FALSE(anonymous.body.contains("stub-view"));
    EXPECT_TRUE(anonymous.body.contains("name=\"dpwd\""));

    // Logging in from a view's address comes back to it.
    const LoopbackReply login = browser.login(u"admin"_s, kPassword, kAdmin + u"?view=form2mail"_s);
    EXPECT_EQ(login.header("Location"), "admin.php?view=form2mail");

    // The menu follows the switches set above: form2mail and orders are linked, while downloads
    // and accounts, both switched off, are not.
    const LoopbackReply home = browser.get(kAdmin);
    EXPECT_TRUE(home.body.contains("href=\"admin.php?view=form2mail\""));
    EXPECT_TRUE(home.body.contains("href=\"admin.php?view=orders\""));
    EXPECT_FALSE(home.body.contains("view=dlfiles"));
    EXPECT_FALSE(home.body.contains("view=accounts"));
    EXPECT_FALSE(home.body.contains("view=stock"));

    // The stub's amount of 1234.5 becomes €1234,50 by the settings in SiteBody(). Its address must
    // be the one of the view itself, since a view builds its links from it.
    const struct
    {
        const char *view;
        const char *expected;
    } cases[] = {
        {"form2mail", "<p id=\"stub-view\">admin.php?view=form2mail €1234,50</p>"},
        // Offered, but the shop's file is not on this host.
        {"orders", "This view is not available on this site."},
        // Not offered by this site.
        {"dlfiles", "This view is not available on this site."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.view);
        const LoopbackReply reply = browser.get(kAdmin + u"?view="_s + QLatin1String(c.view));
        EXPECT_EQ(reply.status, 200);
        EXPECT_TRUE(reply.body.contains(c.expected)) << reply.body.constData();
    }
    // A name with a path in it must not load a file, not even one that exists on the host, as the
    // stub does.
    EXPECT_FALSE(browser.get(kAdmin + u"?view=../form2mail/bo"_s).body.contains("stub-view"));

    // The host's environment, for the administrator only.
    EXPECT_EQ(browser.get(u"/_iserv/common/ipenv.php"_s).status, 200);
    AdminBrowser stranger(*php);
    for (const char *path :
         {"/_iserv/common/ipenv.php", "/_iserv/common/settings.php", "/_iserv/form2mail/bo.php"}) {
        SCOPED_TRACE(path);
        const LoopbackReply reply = stranger.get(QLatin1String(path));
        EXPECT_EQ(reply.status, 403);
        EXPECT_FALSE(reply.body.contains("stub-view"));
        EXPECT_FALSE(reply.body.contains("PHP_VERSION"));
    }
    expectQuietLog();
}

TEST_F(ISAdminTest, ViewsOfTheProgram_AnswerNothingOnTheirOwn)
{
    // Both services are switched on here, so that as many views as possible are laid and can be
    // asked for directly.
    publish({}, [](TQxSite &s) {
        s.SetUseISDownloadFiles(true);
        s.SetUseAccounts(true);
    });
    AdminBrowser stranger(*php);
    for (const char *view : {"form2mail/bo.php", "dlfiles/bo.php", "qxsc/bo.php",
                             "qxsc/bo-stock.php", "accounts/bo.php"}) {
        // The size is 0 for a file that does not exist as well as for an empty one, so the check
        // below passes over both.
        const QString file = out(u"_iserv/"_s + QLatin1String(view));
        // The services that lay their views come with their own issues.
        if (QFileInfo(file).size() == 0)
            continue;
        SCOPED_TRACE(view);
        EXPECT_EQ(stranger.get(u"/_iserv/"_s + QLatin1String(view)).status, 403);
    }
}

// ---------------------------------------------------------------- hostile values

TEST_F(ISAdminTest, HostileValues_ComeBackEscapedInTheWholePage)
{
    // The hostile text comes in by two ways: through the generated settings, as sender address and
    // login, and through the POST, as the login typed into the form.
    publish({}, [](TQxSite &s) {
        s.SetMerchantEmailFrom(kHostile);
        s.SetISAdminLogin(kHostile);
    });
    AdminBrowser browser(*php);
    const LoopbackReply failed = browser.login(kHostile, u"wrong"_s);
    EXPECT_EQ(failed.status, 200);
    // The hostile login, exactly as set in the program, logs in.
    EXPECT_EQ(browser.login(kHostile, kPassword).status, 303);
    const LoopbackReply page = browser.get(kAdmin);
    // Makes sure that the page is the one for the logged-in administrator, with the sender address
    // on it; on another page the checks below would say nothing about that value.
    ASSERT_TRUE(page.body.contains("Shop sender address:"));

    for (const LoopbackReply *reply : {&failed, &page}) {
        EXPECT_FALSE(reply->body.contains("<img src=x"));
        // The braces may stand in the page as they are; what must not follow them is the closing
        // tag unescaped.
        EXPECT_FALSE(reply->body.contains("{$x} </script>"));
        EXPECT_TRUE(
            reply->body.contains("&lt;/script&gt;&lt;img src=x onerror=&quot;alert(1)&quot;&gt;"))
            << reply->body.constData();
    }
    ExpectCleanMarkups(
        {QString::fromUtf8(failed.body), QString::fromUtf8(page.body)},
        {u"failed login"_s, u"logged in"_s}, {}, {},
        {u"method"_s, u"action"_s, u"autocomplete"_s, u"required"_s, u"autofocus"_s});
    expectQuietLog();
}

// ---------------------------------------------------------------- lint

TEST_F(ISAdminTest, EveryTemplateAndGeneratedScript_Lints)
{
    publish();
    QStringList files;
    // Both places are needed: the templates include those this site does not publish, and the
    // output has the scripts with the site's own values written in, where a badly quoted value
    // would break the syntax.
    for (const QString &root :
         {TestSourceDir() + QStringLiteral("/../data/templates/iserv"), out()}) {
        QDirIterator it(root, {u"*.php"_s}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    // Without these two checks a wrong folder or a generation that wrote nothing could leave the
    // list short, and the loop would pass with little or nothing looked at.
    EXPECT_TRUE(files.contains(out(u"_iserv/common/admin.php"_s)));
    EXPECT_TRUE(files.contains(out(u"_iserv/common/config.php"_s)));
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        // An empty text means that PHP found no error; otherwise the message itself shows up in
        // the failure.
        EXPECT_EQ(PhpLintError(file), QString());
    }
}

} // namespace uqxISAdmin_test
