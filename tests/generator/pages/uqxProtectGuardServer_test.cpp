// The program's login guard of a protected page, published and run by PHP as a visitor meets it:
// the login page in the site's frame, the passwords, the form's token, the lock-out, the idle
// time-out, and a browser that opens the page with its password.
#include "SharedUni/sNKHTMLUtils.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxTopic.h"

#include "support/ApacheServer.h"
#include "support/BrowserFlow.h"
#include "support/FileBytes.h"
#include "support/LoopbackBurst.h"
#include "support/MarkupCheck.h"
#include "support/PhpServer.h"
#include "support/ServedBuild.h"
#include "support/ServedScripts.h"
#include "support/SessionBrowser.h"
#include "support/SiteBuildFixture.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace uqxProtectGuardServer_test {

const QString kPage = u"/about.php"_s;
// Text of the protected page that only a logged-in visitor may see.
const QByteArray kContent = "Who we are";

// The program's guard template as it lies in the sources.
QString TemplateFile()
{
    return TestSourceDir() + u"/../data/templates/scripts/security/protect.php"_s;
}

// The token of the login form in a page; empty when it shows none.
QByteArray FormToken(const QByteArray &body)
{
    static const QRegularExpression field(u"name=\"znvp_csrf\" value=\"([0-9a-f]{64})\""_s);
    return field.match(QString::fromUtf8(body)).captured(1).toUtf8();
}

bool IsLoginPage(const LoopbackReply &reply)
{
    return reply.body.contains("name=\"znvp_password\"") && !reply.body.contains(kContent);
}

// A visitor's browser: keeps the guard's session cookie between requests.
class Visitor : public SessionBrowser
{
public:
    explicit Visitor(const PhpServer &php)
        : SessionBrowser(php, "znvprotect")
    {}
    Visitor(const Visitor &) = delete;
    Visitor &operator=(const Visitor &) = delete;

    LoopbackReply get(const QString &path = kPage) { return SessionBrowser::get(path); }
    LoopbackReply post(const LoopbackForm &form, const QString &path = kPage)
    {
        return SessionBrowser::post(path, form);
    }
    // Logs in through the page's form, as fetched: the answer to the form's POST. A null name
    // sends no name field.
    LoopbackReply login(const QByteArray &password, const QByteArray &name = {},
                        const QString &path = kPage)
    {
        LoopbackForm form{{"znvp_csrf", FormToken(get(path).body)}, {"znvp_password", password}};
        if (!name.isNull())
            form.append({"znvp_login", name});
        return post(form, path);
    }
    // The page itself, not its login page ("about" shows kContent).
    bool seesPage(const QString &path = kPage)
    {
        const LoopbackReply reply = get(path);
        return reply.status == 200 && !reply.body.contains("name=\"znvp_password\"") &&
               (path != kPage || reply.body.contains(kContent));
    }
    // The last "Set-Cookie" line of the guard's session that came, and the session's cookie, by
    // the names the cases read.
    const QByteArray &cookieLine = SessionBrowser::cookieLine();
    const QByteArray &cookie = SessionBrowser::cookie();
};

class ProtectGuardTest : public PublishedBuildTest
{
protected:
    void SetUp() override
    {
        PublishedBuildTest::SetUp();
        if (IsSkipped())
            return;
        site->FXMLData->WriteString(u"site.host.remote_site"_s, u"https://garden.example/"_s);
    }
    TQxTopic *topic(const char *uid) const { return site->GetTopicFromUID(QLatin1String(uid)); }
    QString out() const { return site->FDirOutputPublish; }
    // Publishes the site and serves its publish folder.
    void publishAndServe() { ASSERT_FALSE(buildAndServe(*site, u"publish"_s).isEmpty()); }
    void serve(const QString &folder)
    {
        ASSERT_TRUE(StartPhpServer(php, folder, filePath(u"php"_s)));
    }
    // Changes a text of a published file, which must hold it.
    void rewrite(const QString &name, const QString &from, const QString &to)
    {
        const QString file = out() + name;
        QString text = QString::fromUtf8(ReadBytes(file));
        ASSERT_TRUE(text.contains(from)) << from.toStdString();
        WriteBytes(file, text.replace(from, to).toUtf8());
    }
    // Forgets every failed login the guard counted.
    void forgetFailures() const { QDir(out() + u"_protect"_s).removeRecursively(); }

    // The fixture's server, by the name the cases use.
    std::unique_ptr<PhpServer> &php = server;
};

// The template as it lies: it parses, each placeholder stands once in the form the generator
// fills (the title twice), and the login page's markers come in order with none of them earlier.
TEST_F(ProtectGuardTest, Template_PlaceholdersOnceInTheirFormsAndMarkersInOrder)
{
    EXPECT_EQ(PhpLintError(TemplateFile()), QString());
    const QString text = QString::fromUtf8(ReadBytes(TemplateFile()));
    ASSERT_TRUE(text.startsWith(u"<?php\n"_s));
    // Nothing after the guard's end: the page follows it at once.
    EXPECT_TRUE(text.endsWith(u"?>\n"_s));
    const struct
    {
        QString placeholder, form;
        int count;
    } cases[] = {
        {u"%LOGIN_INFORMATION%"_s, u"= array( '%LOGIN_INFORMATION%' );"_s, 1},
        {u"%USE_USERNAME%"_s, u"= '%USE_USERNAME%';"_s, 1},
        {u"%URL_BACK%"_s, u"= '%URL_BACK%';"_s, 1},
        {u"%TIMEOUT_MINUTES%"_s, u"= '%TIMEOUT_MINUTES%';"_s, 1},
        {u"%INCORRECT_PASSWORD%"_s, u"= '%INCORRECT_PASSWORD%';"_s, 1},
        {u"%PAGE_TITLE%"_s, u"<title>%PAGE_TITLE%</title>"_s, 2},
        {u"%PAGE_MSG%"_s, u"<p>%PAGE_MSG%</p>"_s, 1},
        {u"%LBL_LOGIN%"_s, u">%LBL_LOGIN%</label>"_s, 1},
        {u"%LBL_PASSWORD%"_s, u">%LBL_PASSWORD%</label>"_s, 1},
        {u"%LBL_SUBMIT_BTN%"_s, u">%LBL_SUBMIT_BTN%</button>"_s, 1},
        {u"%LBL_GOBACK%"_s, u">%LBL_GOBACK%</a>"_s, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.placeholder.toStdString());
        EXPECT_EQ(text.count(c.placeholder), c.count);
        EXPECT_TRUE(text.contains(c.form));
    }
    const qsizetype html = text.indexOf(u"<html>"_s);
    const qsizetype body = text.indexOf(u"<body>"_s);
    const qsizetype bodyEnd = text.indexOf(u"</body>"_s);
    const qsizetype htmlEnd = text.indexOf(u"</html>"_s);
    EXPECT_GT(html, 0);
    EXPECT_LT(html, body);
    EXPECT_LT(body, bodyEnd);
    EXPECT_LT(bodyEnd, htmlEnd);
    // The code's placeholders stand before the login page, its texts in it.
    EXPECT_LT(text.indexOf(u"%INCORRECT_PASSWORD%"_s), html);
    EXPECT_GT(text.indexOf(u"%PAGE_MSG%"_s), body);
}

// The generator's values in the real template, each at its spot of the login page PHP shows:
// the texts as element text and link, escaped once; the wrong login's message with its line
// break; the user name asked for in the mode "users".
TEST_F(ProtectGuardTest, Placeholders_EachValueAtItsSpotOfTheLoginPage)
{
    const QList<std::pair<const char *, QString>> messages{
        {"Enter password title", u"T-title <i>&'\""_s},
        {"Enter password prompt", u"P-prompt <b>"_s},
        {"Enter login label", u"L-login & co"_s},
        {"Enter password label", u"W-password 'pw'"_s},
        {"Submit password button title", u"S-submit \"go\""_s},
        {"Shopcart previous step button", u"B-back <"_s},
        {"Invalid password alert", u"I-wrong <b>&amp;"_s},
    };
    QString catalogue;
    for (const auto &[id, text] : messages)
        catalogue += QLatin1String(id) + u'=' + text + u"\r\n"_s;
    site->FML_LC_SiteUsr = catalogue + site->FML_LC_SiteUsr;
    for (const auto &[id, text] : messages)
        ASSERT_EQ(site->_LC(QLatin1String(id)), text) << id;
    site->FUsers->FEntries.clear();
    site->FUsers->AddSiteFieldValue(u"alice"_s, u"pw a"_s);
    topic("about")->SetProtectionMode(u"users"_s);
    topic("about")->SetUsers(u"all"_s);
    TQxGenerator gen(*site, u"publish"_s);
    const QString page =
        u"<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>About"
        "</title></head><body><header>Site</header><main id=\"content\">"_s +
        QString::fromUtf8(kContent) + u"</main><footer>Foot</footer></body></html>"_s;
    const QString folder = filePath(u"site"_s);
    QDir().mkpath(folder);
    const QString file = folder + u"/about.php"_s;
    QString guard = topic("about")->GenerateProtectWrapper(page);
    EXPECT_TRUE(guard.contains(u"$znvp_use_username = true;"_s));
    EXPECT_TRUE(guard.contains(u"$znvp_timeout = 60;"_s));
    // The message as plain text with a line break, which the catalogue cannot hold.
    const QString wrong = u"$znvp_incorrect = 'I-wrong <b>&amp;';"_s;
    ASSERT_TRUE(guard.contains(wrong));
    guard.replace(wrong, u"$znvp_incorrect = 'I-wrong <b>&amp;\r\ntry again';"_s);
    WriteBytes(file, (guard + page).toUtf8());
    EXPECT_EQ(PhpLintError(file), QString());
    ASSERT_NO_FATAL_FAILURE(serve(folder));

    Visitor visitor(*php);
    const QString shown = QString::fromUtf8(visitor.get().body);
    const QString failed = QString::fromUtf8(visitor.login("pw b", "alice").body);
    const auto text = [&messages](int i, const QString &lineBreak) {
        return HTMLEscapeAttr(messages[i].second).replace(u"\r\n"_s, lineBreak);
    };
    const struct
    {
        const char *what;
        const QString &page;
        QString spot;
    } spots[] = {
        {"title in the head", shown, u"<title>"_s + text(0, u" "_s) + u"</title>"_s},
        {"title above the form", shown, u"<h1>"_s + text(0, u" "_s) + u"</h1>"_s},
        {"prompt", shown, u"<p>"_s + text(1, u" "_s) + u"</p>"_s},
        {"login label", shown, u"for=\"znvp-login\">"_s + text(2, u" "_s) + u"</label>"_s},
        {"password label", shown, u"for=\"znvp-password\">"_s + text(3, u" "_s) + u"</label>"_s},
        {"submit button", shown, u"btn-primary\">"_s + text(4, u" "_s) + u"</button>"_s},
        {"way back", shown, u"href=\"https://garden.example/\">"_s + text(5, u" "_s) + u"</a>"_s},
        {"wrong login", failed,
         u"role=\"alert\">"_s + text(6, u" "_s) + u"<br />\r\ntry again</div>"_s},
        // The name typed stays in its field, escaped.
        {"name typed", failed, u"name=\"znvp_login\" value=\"alice\""_s},
    };
    for (const auto &s : spots)
        EXPECT_TRUE(s.page.contains(s.spot)) << s.what << ": " << s.spot.toStdString();
    EXPECT_FALSE(shown.contains(u"role=\"alert\""_s));
    EXPECT_FALSE(shown.contains(QString::fromUtf8(kContent)));
    EXPECT_TRUE(visitor.login("pw a", "alice").status == 303);
    EXPECT_TRUE(visitor.seesPage());
}

// A visitor without a login gets the login page in the site's own frame, in each language: the
// site's head, header and footer around the form, none of the page's text; never cached. The
// page file parses, and the login page is clean markup.
TEST_F(ProtectGuardTest, LoginPage_TheFormInTheSiteFrameWithoutThePage)
{
    ASSERT_NO_FATAL_FAILURE(publishAndServe());
    QStringList pages, labels;
    for (const char *name : {"about.php", "about-ar.php"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(PhpLintError(out() + QLatin1String(name)), QString());
        const QString page = QString::fromUtf8(ReadBytes(out() + QLatin1String(name)));
        // The site's frame of the page: what comes before its content area.
        const QString frame = page.mid(page.indexOf(u"?>"_s, page.indexOf(u"</html>"_s)) + 2);
        const QString frameHeader = frame.left(frame.indexOf(u"<main id=\"content\""_s));
        ASSERT_FALSE(frameHeader.isEmpty());

        Visitor visitor(*php);
        const LoopbackReply reply = visitor.get(u"/"_s + QLatin1String(name));
        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.header("Cache-Control"), "no-store, private");
        // No other site may frame the form to catch the password or the clicks.
        EXPECT_EQ(reply.header("X-Frame-Options"), "SAMEORIGIN");
        EXPECT_EQ(reply.header("Content-Security-Policy"), "frame-ancestors 'self'");
        EXPECT_TRUE(IsLoginPage(reply));
        EXPECT_FALSE(reply.body.contains("znvp_login"));
        EXPECT_EQ(FormToken(reply.body).size(), 64);
        const QString login = QString::fromUtf8(reply.body);
        EXPECT_TRUE(login.startsWith(u"<!doctype html>"_s, Qt::CaseInsensitive));
        EXPECT_EQ(login.count(u"<title>"_s), 1);
        EXPECT_TRUE(login.contains(u"<main id=\"content\""_s));
        EXPECT_TRUE(login.contains(u"<footer"_s));
        // The page's header, menu included, as the page has it (the head aside, which the
        // login's title and caching headers change).
        const QString header = frameHeader.mid(frameHeader.indexOf(u"<body"_s));
        EXPECT_TRUE(login.contains(header));
        // Its own session, apart from the administration's.
        EXPECT_TRUE(visitor.cookieLine.contains("; HttpOnly"));
        EXPECT_TRUE(visitor.cookieLine.contains("; SameSite=Lax"));
        EXPECT_TRUE(visitor.cookieLine.contains("; path=/"));
        EXPECT_FALSE(visitor.cookieLine.contains("; secure"));
        pages << login;
        labels << QLatin1String(name);
    }
    ExpectCleanMarkups(pages, labels, {"onclick", "onload", "onchange"}, {},
                       {"http-equiv", "selected", "action", "method", "autofocus", "autocomplete",
                        "autocapitalize", "spellcheck", "maxlength", "role"});
}

// Who gets in: the page's one password, the users of the site's list under "all" with their own
// passwords, each name exactly; a wrong or empty field, an account without password, or a value
// that is not a text keeps the login page. A login is the page's alone.
TEST_F(ProtectGuardTest, Login_RightAndWrongPasswords)
{
    site->FUsers->FEntries.clear();
    site->FUsers->AddSiteFieldValue(u"alice"_s, u"pw a"_s);
    site->FUsers->AddSiteFieldValue(u"bob"_s, QString());
    site->FUsers->AddSiteFieldValue(u"carol"_s, u"Ça va? <b>"_s);
    site->FUsers->AddSiteFieldValue(u"123"_s, u"pw-n"_s);
    topic("news1")->SetIsProtected(true);
    topic("news1")->SetProtectionMode(u"users"_s);
    topic("news1")->SetUsers(u"all"_s);
    ASSERT_NO_FATAL_FAILURE(publishAndServe());
    const QString news = u"/news1.php"_s;
    ASSERT_TRUE(QFileInfo::exists(out() + u"news1.php"_s));
    const QByteArray none; // no name field
    const struct
    {
        const char *what;
        QString page;
        QByteArray name, password;
        bool in;
    } cases[] = {
        {"the page's password", kPage, none, "open sesame", true},
        {"a blank more", kPage, none, "open sesame ", false},
        {"other case", kPage, none, "Open sesame", false},
        {"empty", kPage, none, "", false},
        {"a user's password on the one-password page", kPage, none, "pw a", false},
        {"a user of the list", news, "alice", "pw a", true},
        {"a user with a text beyond ASCII", news, "carol", "Ça va? <b>", true},
        {"a name of digits", news, "123", "pw-n", true},
        {"another user's password", news, "alice", "pw-n", false},
        {"the name in other case", news, "Alice", "pw a", false},
        {"the name with a blank more", news, "alice ", "pw a", false},
        {"an account without password", news, "bob", "", false},
        {"an unknown name", news, "zed", "pw a", false},
        {"no name", news, "", "pw a", false},
        {"no name field", news, none, "pw a", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        forgetFailures();
        Visitor visitor(*php);
        visitor.get(c.page);
        const QByteArray before = visitor.cookie;
        const LoopbackReply reply = visitor.login(c.password, c.name, c.page);
        if (c.in) {
            EXPECT_EQ(reply.status, 303);
            EXPECT_EQ(reply.header("Location"), c.page.mid(1).toUtf8());
            // A new session for the login: an id known before it opens nothing.
            EXPECT_NE(visitor.cookie, before);
            EXPECT_TRUE(visitor.seesPage(c.page));
            EXPECT_FALSE(visitor.seesPage(c.page == kPage ? news : kPage));
        } else {
            EXPECT_EQ(reply.status, 200);
            EXPECT_TRUE(IsLoginPage(reply));
            EXPECT_TRUE(reply.body.contains("class=\"alert alert-error\""));
            EXPECT_FALSE(visitor.seesPage(c.page));
        }
    }
    // Fields that are not texts.
    forgetFailures();
    Visitor visitor(*php);
    const QByteArray token = FormToken(visitor.get(news).body);
    const LoopbackReply reply = visitor.post(
        {{"znvp_csrf", token}, {"znvp_login[]", "alice"}, {"znvp_password[]", "pw a"}}, news);
    EXPECT_TRUE(IsLoginPage(reply));
    EXPECT_FALSE(visitor.seesPage(news));
    EXPECT_EQ(php->log().count("PHP Warning"), 0) << php->log().constData();
}

// A login POST without this session's token (another site's form, an old page) is refused with
// the form again, counts no failure, and the right password does not get in with it.
TEST_F(ProtectGuardTest, Csrf_FormWithoutTheSessionsTokenIsRefused)
{
    ASSERT_NO_FATAL_FAILURE(publishAndServe());
    Visitor other(*php);
    const QByteArray otherToken = FormToken(other.get().body);
    const struct
    {
        const char *what;
        bool session;
        LoopbackForm token;
    } cases[] = {
        {"no session", false, {{"znvp_csrf", otherToken}}},
        {"no token", true, {}},
        {"an empty token", true, {{"znvp_csrf", ""}}},
        {"a wrong token", true, {{"znvp_csrf", QByteArray(64, 'a')}}},
        {"another session's token", true, {{"znvp_csrf", otherToken}}},
        {"a token that is not a text", true, {{"znvp_csrf[]", otherToken}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Visitor visitor(*php);
        if (c.session)
            visitor.get();
        LoopbackForm form = c.token;
        form.append({"znvp_password", SiteBuild::kPassword.toUtf8()});
        const LoopbackReply reply = visitor.post(form);
        EXPECT_EQ(reply.status, 403);
        EXPECT_TRUE(IsLoginPage(reply));
        EXPECT_EQ(FormToken(reply.body).size(), 64);
        EXPECT_FALSE(visitor.seesPage());
    }
    EXPECT_FALSE(QFileInfo::exists(out() + u"_protect/lockout.php"_s));
}

// Five wrong logins lock the visitor's address: then even the right password is refused (429)
// until the lock ends. The counts lie in a data file the web server refuses, keyed by address,
// so a new session does not escape them; where the file cannot be kept, the session counts.
TEST_F(ProtectGuardTest, LockOut_AfterFiveFailuresEvenTheRightPasswordWaits)
{
    ASSERT_NO_FATAL_FAILURE(publishAndServe());
    // A short lock, so that its end can be seen; long enough that it outlasts the failed logins'
    // delays on a busy machine (the lock starts before the fifth password is checked).
    ASSERT_NO_FATAL_FAILURE(
        rewrite(u"about.php"_s, u"$znvp_lock_time = 900;"_s, u"$znvp_lock_time = 8;"_s));
    const QByteArray password = SiteBuild::kPassword.toUtf8();
    for (const bool dataFolder : {true, false}) {
        SCOPED_TRACE(dataFolder ? "data file" : "no data folder");
        forgetFailures();
        // A file where the folder would be: the guard cannot keep its data file.
        if (!dataFolder)
            WriteBytes(out() + u"_protect"_s, QByteArray());
        Visitor visitor(*php);
        // Empty fields guess nothing and count nothing.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(visitor.login("").status, 200);
        for (int i = 0; i < 5; ++i) {
            const LoopbackReply reply = visitor.login("wrong " + QByteArray::number(i));
            EXPECT_EQ(reply.status, 200);
        }
        const LoopbackReply locked = visitor.login(password);
        EXPECT_EQ(locked.status, 429);
        EXPECT_TRUE(IsLoginPage(locked));
        EXPECT_TRUE(locked.body.contains("class=\"alert alert-error\""));
        const int wait = locked.header("Retry-After").toInt();
        EXPECT_GE(wait, 1);
        EXPECT_LE(wait, 8);
        EXPECT_FALSE(visitor.seesPage());
        Visitor fresh(*php);
        if (dataFolder) {
            EXPECT_EQ(fresh.login(password).status, 429);
            const QByteArray data = ReadBytes(out() + u"_protect/lockout.php"_s);
            EXPECT_TRUE(data.startsWith("<?php exit; ?>\n"));
            EXPECT_FALSE(data.contains("127.0.0.1"));
            // Run as a script, the data file shows nothing.
            EXPECT_EQ(php->get(u"/_protect/lockout.php"_s).body, QByteArray());
            if (ApacheServer::available()) {
                EXPECT_TRUE(ApacheRefuses(
                    out(), filePath(u"apache"_s),
                    {u"/_protect/lockout.php"_s, u"/_protect/"_s, u"/_protect/.htaccess"_s}));
            }
        } else {
            // Only the session counted: a visitor that drops it starts again.
            EXPECT_EQ(fresh.login(password).status, 303);
        }
        QThread::sleep(9);
        EXPECT_EQ(visitor.login(password).status, 303);
        EXPECT_TRUE(visitor.seesPage());
        QFile::remove(out() + u"_protect"_s);
    }
}

// A guessing script sends its logins at once, each from a session of its own: no more than the
// limit reach the password, the others are locked out at once, and the right password that
// follows them is refused.
TEST_F(ProtectGuardTest, LoginsSentAtOnce_NoMoreThanTheLimitReachThePassword)
{
    ASSERT_NO_FATAL_FAILURE(publishAndServe());
    php = std::make_unique<PhpServer>(out(), filePath(u"php-at-once"_s));
    QDir().mkpath(filePath(u"php-at-once"_s));
    php->setWorkers(8);
    ASSERT_TRUE(php->start()) << php->errorString().toStdString();
    constexpr int kWrong = 29;
    constexpr int kLimit = 5; // $znvp_fail_limit
    std::vector<std::unique_ptr<Visitor>> visitors;
    std::vector<QByteArray> tokens;
    for (int i = 0; i <= kWrong; ++i) {
        visitors.push_back(std::make_unique<Visitor>(*php));
        tokens.push_back(FormToken(visitors.back()->get().body));
        ASSERT_EQ(tokens.back().size(), 64) << i;
    }
    const auto attempt = [&](int i, const QByteArray &password) {
        return LoopbackPost(php->port(), kPage.toUtf8(),
                            {{"znvp_csrf", tokens[i]}, {"znvp_password", password}},
                            "Cookie: znvprotect=" + visitors[i]->cookie + "\r\n", 60000);
    };
    int checked = 0;
    int locked = 0;
    for (const LoopbackReply &reply : LoopbackBurst(
             kWrong, [&](int i) { return attempt(i, "guess " + QByteArray::number(i)); })) {
        EXPECT_TRUE(IsLoginPage(reply));
        if (reply.status == 200)
            ++checked;
        else if (reply.status == 429)
            ++locked;
        else
            ADD_FAILURE() << reply.status << " " << reply.error.toStdString();
    }
    EXPECT_EQ(checked, kLimit);
    EXPECT_EQ(locked, kWrong - kLimit);
    EXPECT_EQ(attempt(kWrong, SiteBuild::kPassword.toUtf8()).status, 429);
    EXPECT_FALSE(visitors[kWrong]->seesPage());
    EXPECT_TRUE(QuietPhpLog(*php));
}

// A login lasts while the page is asked for within the idle time, each request renewing it; it
// ends after the idle time, on "?logout", and when a publication changes the credentials.
TEST_F(ProtectGuardTest, Session_IdleTimeoutLogoutAndNewCredentialsEndTheLogin)
{
    ASSERT_NO_FATAL_FAILURE(publishAndServe());
    // Four seconds for the generator's sixty minutes.
    ASSERT_NO_FATAL_FAILURE(
        rewrite(u"about.php"_s, u"$znvp_timeout = 60;"_s, u"$znvp_timeout = 4 / 60;"_s));
    const QByteArray password = SiteBuild::kPassword.toUtf8();
    Visitor visitor(*php);
    ASSERT_EQ(visitor.login(password).status, 303);
    QElapsedTimer clock;
    clock.start();
    const auto at = [&clock](qint64 ms) {
        QThread::msleep(std::max<qint64>(0, ms - clock.elapsed()));
    };
    at(2000);
    EXPECT_TRUE(visitor.seesPage());
    // Five seconds after the login, two after the last request.
    at(5000);
    EXPECT_TRUE(visitor.seesPage());
    at(10000);
    const LoopbackReply expired = visitor.get();
    EXPECT_EQ(expired.status, 200);
    EXPECT_TRUE(IsLoginPage(expired));

    ASSERT_EQ(visitor.login(password).status, 303);
    const QByteArray session = visitor.cookie;
    const LoopbackReply logout = visitor.get(kPage + u"?logout"_s);
    EXPECT_EQ(logout.status, 303);
    EXPECT_EQ(logout.header("Location"), "about.php");
    EXPECT_NE(visitor.cookie, session);
    EXPECT_FALSE(visitor.seesPage());

    // The page published again with another password.
    ASSERT_EQ(visitor.login(password).status, 303);
    const QString page = QString::fromUtf8(ReadBytes(out() + u"about.php"_s));
    static const QRegularExpression hash(u"\\$znvp_logins = array\\( '([^']+)' \\);"_s);
    const QString old = hash.match(page).captured(1);
    ASSERT_FALSE(old.isEmpty());
    const QString fresh =
        QString::fromUtf8(PhpOutput(u"echo password_hash('new one', PASSWORD_BCRYPT);"_s));
    ASSERT_TRUE(fresh.startsWith(u"$2y$"_s));
    ASSERT_NO_FATAL_FAILURE(rewrite(u"about.php"_s, old, fresh));
    EXPECT_FALSE(visitor.seesPage());
    EXPECT_EQ(visitor.login("new one").status, 303);
    EXPECT_TRUE(visitor.seesPage());
}

// In a browser: the protected page shows its login form, a wrong password the message, and the
// right one the page, at its own address; a reload keeps it.
class ProtectGuardFlowTest : public ServedBuildTest
{};

TEST_F(ProtectGuardFlowTest, Flow_TheProtectedPageOpensAfterItsPassword)
{
    const QJsonObject r = flow(u"publish"_s, uR"JS(
const state = () => page.evaluate(() => ({
  address: location.pathname,
  form: !!document.querySelector("#znvp-password"),
  alert: !!document.querySelector(".znvp-login .alert"),
  content: document.body.innerText.includes("Who we are")
}));
await h.goto("about.php");
const first = await state();
await page.type("#znvp-password", "not it");
await Promise.all([page.waitForNavigation(), page.click(".znvp-login button[type=submit]")]);
const wrong = await state();
await page.type("#znvp-password", "open sesame");
await Promise.all([page.waitForNavigation(), page.click(".znvp-login button[type=submit]")]);
await h.waitFor(() => document.body.innerText.includes("Who we are"));
const opened = await state();
await h.goto("about.php");
const again = await state();
return { first, wrong, opened, again };
)JS"_s);
    ASSERT_FALSE(r.isEmpty());
    const struct
    {
        const char *step;
        bool form, alert, content;
    } steps[] = {
        {"first", true, false, false},
        {"wrong", true, true, false},
        {"opened", false, false, true},
        {"again", false, false, true},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.step);
        const QJsonObject state = r[QLatin1String(s.step)].toObject();
        EXPECT_EQ(state[u"address"_s].toString(), kPage);
        EXPECT_EQ(state[u"form"_s].toBool(), s.form);
        EXPECT_EQ(state[u"alert"_s].toBool(), s.alert);
        EXPECT_EQ(state[u"content"_s].toBool(), s.content);
    }
}

} // namespace uqxProtectGuardServer_test
