/*
 * Publishes small sites holding a contact form, runs the generated PHP scripts for real, and
 * compares the replies, the captured mail and the stored files with what a case expects. Site XML
 * from FormTopic and SiteBody goes through publish(), which writes the scripts to the out()
 * folder; a PHP or Apache server started on that folder then answers loopback requests built from
 * Fields or Multipart. The folder has to be published before a server or a PHP snippet uses it,
 * and settings reach the scripts through the configure() hook. Captured mail and stored files pile
 * up while a server runs, so cases that share one compare against sizes taken just before their
 * request.
 */
#include "generator/site/uqxISFiles.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKZipUnzip.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "support/ApacheServer.h"
#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/LoopbackBurst.h"
#include "support/PhpServer.h"
#include "support/ShopTemplates.h"
#include "support/SiteFixture.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace uqxISForm2mail_test {

// Both addresses are repeated as text in the default list of publish(), so the two places must
// change together. The order matters as well: a post naming an unlisted address is expected at
// kOwner, the first in the list.
const QByteArray kOwner = "owner@example.com";
const QByteArray kSecond = "second@example.com";

// A form paragraph that posts to form to mail, on a page of its own.
QString FormTopic(const QString &uid, const QString &recipient)
{
    // The uid serves the topic, the item, the brick and the file name, so "form1" gives the page
    // contact-form1.html, which Fields() posts as f2murl. The two-argument arg() fills both places
    // in one pass, so a percent sign in the recipient is not taken for a place marker.
    return u"<topic uid=\"t-%1\" type=\"page\"><general><title>Contact</title>"
           "<htmlfilename>contact-%1.html</htmlfilename></general><data><items><item uid=\"i-%1\">"
           "<brickvals><brickval uid=\"%1\"><form><submit><action>i-service</action>"
           "<emailaddress>%2</emailaddress></submit><formfields/></form></brickval></brickvals>"
           "</item></items></data></topic>"_s.arg(uid, XmlText(recipient));
}

QString SiteBody(const QString &topics)
{
    // The topics are joined in as they are, without escaping, so they must be finished XML such as
    // FormTopic returns.
    return u"<general><lcid>1033</lcid></general><iserv/><topics><topic uid=\"home\" "
           "type=\"page\"><general><title>Home</title><htmlfilename>index.html</htmlfilename>"
           "</general><data><items><item uid=\"i-home\"><brickvals/></item></items></data>"
           "</topic>"_s +
           topics + u"</topics>"_s;
}

// The fields a generated form posts, with the changes of a case (an empty value removes one).
LoopbackForm Fields(const LoopbackForm &changes = {})
{
    // Posted unchanged, this set is accepted with 303 on a site without a captcha. The line break
    // in the message is deliberate: it is allowed there, while the cases show that one in the
    // name, the e-mail or the subject is refused.
    LoopbackForm form = {{"f2mlang", "en"},
                         {"f2msitelang", "en"},
                         {"f2mfid", "form1"},
                         {"f2memail", kOwner},
                         {"f2memail_exp", "visitor@example.net"},
                         {"f2msubj", "Contact request"},
                         {"f2murl", "contact-form1.html"},
                         {"name", "Ada Visitor"},
                         {"message", "Hello,\r\nplease call me back."}};
    // A change replaces the field of that name by erasing it and appending the new value at the
    // end; an unknown name is simply added. Just a null value, written {}, leaves the field out. A
    // value of "" is not null and is posted as an empty field, which the last case of the return
    // page test needs.
    for (const auto &[name, value] : changes) {
        const auto at = std::find_if(form.begin(), form.end(),
                                     [&name](const auto &field) { return field.first == name; });
        if (at != form.end())
            form.erase(at);
        if (!value.isNull())
            form.append({name, value});
    }
    return form;
}

// A multipart body of the fields and of files [name, bytes] in "attachment[]".
QByteArray Multipart(const LoopbackForm &fields,
                     const QList<std::pair<QByteArray, QByteArray>> &files,
                     const QByteArray &boundary)
{
    QByteArray body;
    // A part is its boundary line, its headers, an empty line and the content, closed by CR LF.
    // The boundary must not occur in a value or a file, or the body would be split there.
    for (const auto &[name, value] : fields)
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name +
                "\"\r\n\r\n" + value + "\r\n";
    // The files follow the fields because PHP honours MAX_FILE_SIZE only when it comes before the
    // file it limits. The brackets in the name make PHP gather several files into one array.
    for (const auto &[name, bytes] : files)
        body += "--" + boundary +
                "\r\nContent-Disposition: form-data; name=\"attachment[]\"; filename=\"" + name +
                "\"\r\nContent-Type: application/octet-stream\r\n\r\n" + bytes + "\r\n";
    // The two extra dashes after the boundary mark the end of the whole body.
    return body + "--" + boundary + "--\r\n";
}

// The header block of a captured message (up to its first empty line).
QByteArray Headers(const QByteArray &message)
{
    // Both line endings are tried because "\r\n\r\n" does not contain "\n\n". A message without an
    // empty line is returned whole.
    const qsizetype end =
        message.indexOf("\n\n") >= 0 ? message.indexOf("\n\n") : message.indexOf("\r\n\r\n");
    return end < 0 ? message : message.left(end);
}

// The captured messages one by one: each starts with the "To:" line the mail function writes.
QList<QByteArray> Messages(const QByteArray &mail)
{
    // The multiline flag lets ^ match after a line break, so "Reply-To: " inside a line starts no
    // message. A body line beginning with "To: " would, so the texts posted by tests that split
    // mail must not contain one.
    static const QRegularExpression start(u"(?m)^To: "_s);
    // Latin-1 turns each byte into exactly one character, so positions found in the text are also
    // byte positions in the mail. Decoding as UTF-8 would shift them after the first non-ASCII
    // character.
    const QString text = QString::fromLatin1(mail);
    QList<qsizetype> starts;
    for (QRegularExpressionMatchIterator it = start.globalMatch(text); it.hasNext();)
        starts << it.next().capturedStart();
    QList<QByteArray> messages;
    // A message runs up to the next start, the last one to the end of the mail. With starts 0 and
    // 400 in 900 bytes the pieces are 400 and 500 bytes long. Mail without a "To:" line gives an
    // empty list.
    for (qsizetype i = 0; i < starts.size(); ++i)
        messages << mail.mid(starts[i],
                             (i + 1 < starts.size() ? starts[i + 1] : mail.size()) - starts[i]);
    return messages;
}

// True when the scripts ran without a warning, notice or error of PHP.
bool Quiet(const PhpServer &php)
{
    // The log is judged as it stands at the moment of the call, so tests ask this after their last
    // request.
    const QByteArray log = php.log();
    return !log.contains("PHP Warning") && !log.contains("PHP Notice") &&
           !log.contains("PHP Deprecated") && !log.contains("PHP Fatal");
}

class ISForm2mailTest : public SiteTest
{
protected:
    void TearDown() override
    {
        // The generator was built on *site, so it goes before the site, and both go before the
        // base fixture cleans up.
        gen.reset();
        site.reset();
        SiteTest::TearDown();
    }
    // Publishes a site whose form "form1" mails the recipients given.
    void publish(const QString &recipients = u"owner@example.com; second@example.com"_s)
    {
        // A test may publish more than once, as the captcha test does for its two services. The
        // data and output folders are emptied so that submissions and scripts of an earlier round
        // do not count in the next one.
        QDir(filePath(u"data"_s)).removeRecursively();
        main.dataDir = DataFolderWithTemplates(filePath(u"data"_s), u"iserv"_s, {});
        site = openSite(SiteBody(FormTopic(u"form1"_s, recipients)));
        site->SetPHPVersion(u"7.4"_s);
        // Runs once the site is open and before the generator is made, so that what a derived
        // fixture sets is in place when the scripts are written.
        configure();
        QDir(out()).removeRecursively();
        gen = std::make_unique<TQxGenerator>(*site, u"publish"_s);
        site->FDirOutput = out();
        QDir().mkpath(out());
        GenerateISFiles(*gen, false);
    }
    // Hook for derived fixtures; it may use site, which publish() has already opened.
    virtual void configure() {}
    QString out(const QString &relative = QString()) const
    {
        // Without an argument the result ends in a slash, and a relative path is appended
        // directly, so it must not begin with one.
        return filePath(u"out/"_s) + relative;
    }
    // The stored submissions.
    QStringList submissions() const
    {
        // Kept behind the guard line of the data files, as "<name>.php".
        return QDir(out(u"_iserv/form2mail/data"_s)).entryList({u"f2m-*.xml.php"_s}, QDir::Files);
    }
    // The folder is read anew at each call, which lets a test compare counts before and after a
    // post. A folder that does not exist yet counts as empty.
    QStringList uploads() const
    {
        return QDir(out(u"_iserv/form2mail/data"_s)).entryList({u"*.upload.php"_s}, QDir::Files);
    }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// A URL path below the served out() folder, hence the leading slash that out() itself must not be
// given.
const QString kScript = u"/_iserv/form2mail/form2mail.php"_s;

// ---------------------------------------------------------------- the published files

TEST_F(ISForm2mailTest, EveryTemplateAndPublishedScriptLints)
{
    // A machine without PHP skips the test instead of failing it. GTEST_SKIP also leaves the
    // function, so nothing is published in that case.
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    QStringList files;
    QDirIterator published(out(), {u"*.php"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (published.hasNext())
        files << published.next();
    const QString sources = TestSourceDir() + u"/../data/templates/iserv"_s;
    QDirIterator templates(sources, {u"*.php"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (templates.hasNext())
        files << templates.next();
    // The entry script as a host that runs PHP 8 gets it, its PHP 8 code switched on.
    QByteArray php8 = ReadBytes(out(u"_iserv/sendmail/sendmail.php"_s));
    // The markers must be there, because replacing text that is absent changes nothing and the
    // lint below would pass without having seen the PHP 8 code.
    ASSERT_TRUE(php8.contains("\n/* PHP8{") && php8.contains("\n// PHP8}*/"));
    ASSERT_TRUE(php8.contains("\n$predef_accounts = [];"));
    WriteBytes(filePath(u"php8/sendmail.php"_s),
               php8.replace("/* PHP8{", "// PHP8{").replace("// PHP8}*/", "// PHP8}"));
    files << filePath(u"php8/sendmail.php"_s);

    // The lint loop would also pass on an empty or partial list, so some known scripts are looked
    // up first. Paths are compared as plain text and must be built from the same root that the
    // iterator was given.
    for (const char *expected :
         {"_iserv/form2mail/form2mail.php", "_iserv/form2mail/bo.php", "_iserv/common/mails.php",
          "_iserv/sendmail/sendmail.php", "_iserv/sendmail/phpmailer/PHPMailer.php"})
        EXPECT_TRUE(files.contains(out(QLatin1String(expected)))) << expected;
    // The templates themselves are there too: a wrong folder would check none of them.
    EXPECT_TRUE(files.contains(sources + u"/form2mail/form2mail.php"_s));
    for (const QString &file : files)
        EXPECT_EQ(PhpLintError(file), QString()) << file.toStdString();

    // The library's guard and licence come out of the archive with it.
    EXPECT_TRUE(ReadBytes(out(u"_iserv/sendmail/.htaccess"_s)).contains("Require all denied"));
    EXPECT_TRUE(ReadBytes(out(u"_iserv/sendmail/phpmailer/LICENSE"_s)).contains("LGPL-2.1"));
    EXPECT_TRUE(ReadBytes(out(u"_iserv/sendmail/phpmailer/LGPL-2.1"_s))
                    .contains("GNU LESSER GENERAL PUBLIC LICENSE"));
    // The receipt setting went in as a literal.
    EXPECT_TRUE(
        ReadBytes(out(u"_iserv/form2mail/form2mail.php"_s)).contains("$f2m_receipt = false;"));
}

// ---------------------------------------------------------------- sending

TEST_F(ISForm2mailTest, Post_MailsOnlyTheConfiguredRecipients)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    PhpServer php(out(), dir());
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();

    // Three outcomes are covered. A listed recipient is mailed as asked; any other value of
    // f2memail is still accepted but goes to kOwner; a bad field, form or code is refused with
    // nothing mailed. In the ROT13 case f2memail is removed, so f2memailc alone names the
    // recipient.
    const struct
    {
        const char *what;
        LoopbackForm changes;
        int status;
        QByteArray recipient; // empty: nothing may be mailed
    } cases[] = {
        {"the page's recipient", {}, 303, kOwner},
        {"another listed recipient", {{"f2memail", kSecond}}, 303, kSecond},
        {"a listed recipient in ROT13",
         {{"f2memail", {}}, {"f2memailc", "frpbaq@rknzcyr.pbz"}},
         303,
         kSecond},
        {"an address outside the list", {{"f2memail", "victim@elsewhere.example"}}, 303, kOwner},
        {"a recipient with a header behind it",
         {{"f2memail", kSecond + "\r\nBcc: victim@elsewhere.example"}},
         303,
         kOwner},
        {"CR LF in the name", {{"name", "Ada\r\nBcc: victim@elsewhere.example"}}, 400, {}},
        {"LF in the e-mail",
         {{"f2memail_exp", "a@example.net\nBcc: v@elsewhere.example"}},
         400,
         {}},
        {"CR in the subject", {{"f2msubj", "Hi\rBcc: victim@elsewhere.example"}}, 400, {}},
        {"an invalid e-mail", {{"f2memail_exp", "not an address"}}, 400, {}},
        {"an unknown form", {{"f2mfid", "form9"}}, 400, {}},
        {"a form uid that is not a name", {{"f2mfid", "../form1"}}, 400, {}},
        {"a wrong no-captcha code", {{"isrv-nrc", "0e1"}}, 403, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The captured mail grows from case to case, so the size before the post marks where this
        // case's own mail begins.
        const qsizetype before = php.mail().size();
        const qsizetype stored = submissions().size();
        const LoopbackReply reply = php.post(kScript, Fields(c.changes));
        EXPECT_EQ(reply.status, c.status) << reply.body.constData() << php.log().constData();
        const QByteArray sent = php.mail().mid(before);
        // A refused post must leave no trace: no mail and no stored submission.
        if (c.recipient.isEmpty()) {
            EXPECT_TRUE(sent.isEmpty()) << sent.constData();
            EXPECT_EQ(submissions().size(), stored);
            continue;
        }
        const QByteArray headers = Headers(sent);
        EXPECT_TRUE(headers.contains("To: " + c.recipient)) << headers.constData();
        // The whole message is searched, not just its headers, so a posted address that was not
        // accepted may not turn up in the body either.
        EXPECT_FALSE(sent.contains("victim@")) << sent.constData();
        EXPECT_TRUE(headers.contains("Reply-To: Ada Visitor <visitor@example.net>"))
            << headers.constData();
        EXPECT_TRUE(headers.contains("Subject: Contact request")) << headers.constData();
        EXPECT_TRUE(sent.contains("please call me back.")) << sent.constData();
        EXPECT_EQ(submissions().size(), stored + 1);
    }
    EXPECT_TRUE(Quiet(php)) << php.log().constData();
}

TEST_F(ISForm2mailTest, OnlyAPostFromAPersonIsSent)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    PhpServer php(out(), dir());
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();

    const LoopbackReply get = php.get(kScript + u"?f2mfid=form1&message=hi"_s);
    // The query names a valid form, so it is the GET method that gets refused, and the Allow
    // header tells which method is accepted.
    EXPECT_EQ(get.status, 405);
    EXPECT_EQ(get.header("Allow"), "POST");
    // A robot that fills the hidden field is answered as if it had been heard.
    const LoopbackReply robot = php.post(kScript, Fields({{"f2mhp", "http://spam.example"}}));
    // The status equals that of a real success, so it proves nothing by itself. The empty mail and
    // the empty store show that neither the robot's post nor the GET before it was processed.
    EXPECT_EQ(robot.status, 303);
    EXPECT_TRUE(php.mail().isEmpty()) << php.mail().constData();
    EXPECT_TRUE(submissions().isEmpty());
}

TEST_F(ISForm2mailTest, Return_OnlyToAPageOfTheSite)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    PhpServer php(out(), dir());
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();
    // Built after the start because it needs the port of the running server.
    const QByteArray own = "http://127.0.0.1:" + QByteArray::number(php.port()) + "/contact.html";
    const struct
    {
        QByteArray posted, location;
    } cases[] = {
        {"contact-form1.html", "/contact-form1.html"},
        {"/shop/cart.html?x=1", "/shop/cart.html?x=1"},
        {own, own},
        {"https://elsewhere.example/", "/"},
        {"//elsewhere.example/page.html", "/"},
        {"http://127.0.0.1.elsewhere.example/", "/"},
        {"http://user@127.0.0.1:" + QByteArray::number(php.port()) + "/", "/"},
        {"javascript:alert(1)", "/"},
        {"/\\elsewhere.example", "/"},
        {"", "/"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.posted.constData());
        const LoopbackReply reply = php.post(kScript, Fields({{"f2murl", c.posted}}));
        EXPECT_EQ(reply.status, 303) << reply.body.constData();
        EXPECT_EQ(reply.header("Location"), c.location);
    }
    EXPECT_TRUE(Quiet(php)) << php.log().constData();
}

// ---------------------------------------------------------------- captcha

class ISForm2mailCaptchaTest : public ISForm2mailTest
{
protected:
    void configure() override
    {
        site->SetUseReCaptcha(reCaptcha);
        site->SetReCaptchaPrivKey(u"recaptcha-secret"_s);
        site->SetUseTurnstile(!reCaptcha);
        site->SetTurnstilePrivKey(u"turnstile-secret"_s);
    }
    // Read by configure() during publish(), so a test has to set it before publishing.
    bool reCaptcha = true;
};

TEST_F(ISForm2mailCaptchaTest, TheServiceDecidesUnlessTheFormAsksNoCaptcha)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // The stand-in of the service: only the token "good" under the site's secret passes.
    TestHttpServer service([](const TestHttpRequest &request) {
        // The script's request is form-encoded, which is why its body can be parsed like a query
        // string.
        const QUrlQuery query(QString::fromUtf8(request.body));
        // Either site key passes here since both end in "-secret". Whether it was the right one is
        // checked at the end of each round.
        const bool good = query.queryItemValue(u"response"_s) == u"good"_s &&
                          query.queryItemValue(u"secret"_s).endsWith(u"-secret"_s);
        return TestHttpResponse::text(good ? "{\"success\":true}" : "{\"success\":false}",
                                      "application/json");
    });
    ASSERT_TRUE(service.isListening()) << service.errorString().toStdString();
    // Set before the PHP server starts, because a process takes over its environment when it is
    // launched. The guard removes it even if an ASSERT leaves the test early, so later tests do
    // not inherit it.
    qputenv("ZANVO_CAPTCHA_VERIFY_URL", service.url(u"/siteverify"_s).toUtf8());
    const auto unset = qScopeGuard([] { qunsetenv("ZANVO_CAPTCHA_VERIFY_URL"); });

    for (const bool useReCaptcha : {true, false}) {
        SCOPED_TRACE(useReCaptcha ? "reCAPTCHA" : "Turnstile");
        reCaptcha = useReCaptcha;
        publish();
        PhpServer php(out(), dir());
        ASSERT_TRUE(php.start()) << php.errorString().toStdString();
        const QByteArray field = useReCaptcha ? "g-recaptcha-response" : "cf-turnstile-response";
        // The code depends on the site and the form uid, so it is computed from the site just
        // published.
        const QByteArray nrc = ISNoCaptchaCode(*site, u"form1"_s).toUtf8();
        // A form's own code stands in for a captcha answer, but the code of form2 does not help a
        // post for form1. PHP reads "0e12" as the number zero, so a loose comparison could match
        // it with another code of that shape; the case expects 403 even beside a good answer.
        const struct
        {
            const char *what;
            LoopbackForm changes;
            int status;
        } cases[] = {
            {"a good answer", {{field, "good"}}, 303},
            {"a bad answer", {{field, "bad"}}, 403},
            {"no answer", {}, 403},
            {"the form's no-captcha code", {{"isrv-nrc", nrc}}, 303},
            {"another form's code",
             {{"isrv-nrc", ISNoCaptchaCode(*site, u"form2"_s).toUtf8()}},
             403},
            {"a code that reads as zero", {{"isrv-nrc", "0e12"}, {field, "good"}}, 403},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.what);
            const qsizetype before = php.mail().size();
            const LoopbackReply reply = php.post(kScript, Fields(c.changes));
            EXPECT_EQ(reply.status, c.status) << reply.body.constData() << php.log().constData();
            // Mail must have grown exactly when the reply is 303, so one line covers both the
            // accepted and the refused cases.
            EXPECT_EQ(php.mail().size() > before, c.status == 303);
        }
        const QByteArray secret =
            useReCaptcha ? "secret=recaptcha-secret" : "secret=turnstile-secret";
        ASSERT_FALSE(service.requests().isEmpty());
        EXPECT_TRUE(service.requests().last().body.contains(secret))
            << service.requests().last().body.constData();
    }
}

// ---------------------------------------------------------------- limits

class ISForm2mailReceiptTest : public ISForm2mailTest
{
protected:
    // Receipts are switched on so that the address a visitor enters is mailed too, which the tests
    // of this fixture count.
    void configure() override { site->SetUseISFormReceipt(true); }
    // A limit of the published "common/settings.php".
    int setting(const char *key) const
    {
        // A short PHP script loads the published file and prints the value, so the test sees what
        // the form script would. Output that is not a number becomes 0. The key is put between
        // quotes unescaped and must be a plain name.
        return PhpOutput(u"require "_s + EncodePHPLiteral(out(u"_iserv/common/settings.php"_s)) +
                         u"; echo (int)znv_admin_setting('"_s + QLatin1String(key) + u"');"_s)
            .toInt();
    }
};

// Thirty posts at once, each asking a receipt for an address of the sender's choosing with a
// subject and a text of theirs: the form must not become a relay. The site's recipient gets the
// visitor's limit of them, each address one receipt, and a receipt holds the site's words only.
TEST_F(ISForm2mailReceiptTest, PostsAtOnce_MailNoMoreThanTheLimits_ReceiptsHoldNoPostedText)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    const int limit = setting("f2m_visitor_limit");
    // The limit comes from the published settings, so the test follows a changed default. It must
    // lie between 0 and 30 for both outcomes to occur: with a limit of 10, ten posts are sent and
    // twenty refused.
    ASSERT_GT(limit, 0);
    ASSERT_LT(limit, 30);
    PhpServer php(out(), dir());
    // Several workers handle posts side by side, so the limits are tested under competing counts.
    // A single worker would take the posts in turn and never show two of them counting at once.
    php.setWorkers(8);
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();

    // Post i uses address i % 3, so the thirty posts ask ten times for each address, while one
    // receipt per address is allowed.
    const QByteArray chosen[] = {"target1@elsewhere.example", "target2@elsewhere.example",
                                 "target3@elsewhere.example"};
    const QList<LoopbackReply> replies = LoopbackBurst(30, [&](int i) {
        return php.post(kScript,
                        Fields({{"f2memail_exp", chosen[i % 3]},
                                {"f2msubj", "Cheap offer " + QByteArray::number(i)},
                                {"name", "Relay Sender"},
                                {"message", "Visit http://spam.example/ today"}}),
                        {}, 60000);
    });
    int sent = 0;
    int refused = 0;
    for (const LoopbackReply &reply : replies) {
        sent += reply.status == 303;
        refused += reply.status == 429;
    }
    // The two counts add up to 30, so no post may end with a status other than 303 or 429.
    EXPECT_EQ(sent, limit);
    EXPECT_EQ(refused, 30 - limit);

    const QList<QByteArray> messages = Messages(php.mail());
    QMap<QByteArray, int> received;
    for (const QByteArray &message : messages) {
        // Messages() begins each piece at "To: ", so dropping four characters from the first line
        // leaves the address, and trimming removes a carriage return.
        const QByteArray to = Headers(message).split('\n').first().mid(4).trimmed();
        ++received[to];
        // The site's own recipient is meant to read the posted words, so the check below is for
        // receipts alone.
        if (to == kOwner)
            continue;
        // A receipt: none of the sender's words, whatever they posted.
        SCOPED_TRACE(message.constData());
        for (const char *posted : {"Cheap offer", "Relay Sender", "spam.example", "Visit"})
            EXPECT_FALSE(message.contains(posted)) << posted;
        EXPECT_TRUE(message.contains("Subject: Your message has been received"));
    }
    EXPECT_EQ(received.value(kOwner), limit);
    for (const QByteArray &address : chosen)
        EXPECT_EQ(received.value(address), 1) << address.constData();
    // The total rules out mail to an address not counted above: with a limit of 10 it is 13
    // messages, ten to the owner and three receipts.
    EXPECT_EQ(messages.size(), limit + 3) << php.mail().constData();
    // Posts refused by the visitor's limit are not stored, unlike those beyond the recipient's
    // limit in the next test.
    EXPECT_EQ(submissions().size(), limit);
    EXPECT_TRUE(Quiet(php)) << php.log().constData();
}

// Many networks posting (the visitor's limit out of the way here) still mail the site's recipient
// no more than its own limit; the submissions beyond are kept for the view.
TEST_F(ISForm2mailReceiptTest, RecipientLimit_KeepsTheSubmissionsBeyondUnmailed)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    const QString settings = out(u"_iserv/common/settings.php"_s);
    QString text = QString::fromUtf8(ReadBytes(settings));
    // Edits the published settings before the server starts. If the pattern no longer fits the way
    // the file is written, nothing is replaced, so the recipient limit is read back through PHP
    // below.
    text.replace(QRegularExpression(u"'f2m_visitor_limit' => \\d+"_s),
                 u"'f2m_visitor_limit' => 100"_s)
        .replace(QRegularExpression(u"'f2m_recipient_limit' => \\d+"_s),
                 u"'f2m_recipient_limit' => 3"_s);
    WriteBytes(settings, text.toUtf8());
    ASSERT_EQ(setting("f2m_recipient_limit"), 3);
    PhpServer php(out(), dir());
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();
    for (int i = 0; i < 5; ++i) {
        // The visitor's address is left out so that no receipt is sent and the captured messages
        // are the owner's alone: five posts, three mails, five stored submissions.
        const LoopbackReply reply = php.post(kScript, Fields({{"f2memail_exp", {}}}));
        EXPECT_EQ(reply.status, 303) << reply.body.constData() << php.log().constData();
    }
    EXPECT_EQ(Messages(php.mail()).size(), 3) << php.mail().constData();
    EXPECT_EQ(submissions().size(), 5);
    EXPECT_TRUE(Quiet(php)) << php.log().constData();
}

// ---------------------------------------------------------------- uploads and storage

TEST_F(ISForm2mailTest, Uploads_OnlyAllowedKindsAndSizes)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    PhpServer php(out(), dir());
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();
    const QByteArray boundary = "----znvboundary";
    const QByteArray type = "Content-Type: multipart/form-data; boundary=" + boundary + "\r\n";
    // A file of 50 bytes fits the limit of 100 and one of 200 does not; two files are allowed, so
    // three are refused. These fields lead the body, which puts MAX_FILE_SIZE before the files.
    const LoopbackForm limits = {{"MAX_FILE_SIZE", "100"},
                                 {"f2mauthext", ".pdf,.jpg"},
                                 {"f2muploadmax", "2"},
                                 {"f2muploadmode", "1"}};
    const QByteArray small(50, 'a');
    // Apart from the first, each case breaks a single rule. The name shell.php.jpg ends in an
    // allowed extension and is still refused for the one inside it.
    const struct
    {
        const char *what;
        QList<std::pair<QByteArray, QByteArray>> files;
        int status;
    } cases[] = {
        {"an allowed file", {{"report.pdf", small}}, 303},
        {"a script", {{"shell.php", small}}, 400},
        {"a script behind an allowed extension", {{"shell.php.jpg", small}}, 400},
        {"a kind the form does not take", {{"notes.txt", small}}, 400},
        {"a file over the form's size", {{"big.pdf", QByteArray(200, 'b')}}, 400},
        {"more files than the form takes",
         {{"a.pdf", small}, {"b.pdf", small}, {"c.pdf", small}},
         400},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype before = php.mail().size();
        const qsizetype stored = uploads().size();
        const LoopbackReply reply =
            LoopbackRequest(php.port(), "POST", kScript.toUtf8(), type,
                            Multipart(limits + Fields(), c.files, boundary));
        EXPECT_EQ(reply.status, c.status) << reply.body.constData() << php.log().constData();
        const QByteArray sent = php.mail().mid(before);
        // A refused upload may leave neither a mail nor a stored file behind.
        if (c.status != 303) {
            EXPECT_TRUE(sent.isEmpty());
            EXPECT_EQ(uploads().size(), stored);
            continue;
        }
        // Kept under a name of the script's own, and sent along.
        ASSERT_EQ(uploads().size(), stored + 1);
        // The visitor's file name must not show in the stored name, but the mail still carries it.
        // It may stand with or without quotes, as both forms are valid in the header.
        EXPECT_FALSE(uploads().join(u' ').contains(u"report"_s));
        EXPECT_TRUE(sent.contains("filename=report.pdf") ||
                    sent.contains("filename=\"report.pdf\""))
            << sent.constData();
    }
    EXPECT_TRUE(Quiet(php)) << php.log().constData();
}

TEST_F(ISForm2mailTest, Submission_IsKeptAsXmlAndListedEscapedByTheView)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    PhpServer php(out(), dir());
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();
    // Holds markup, both quotes, an ampersand, the end mark of a CDATA section, a control
    // character that XML 1.0 forbids and bytes that are not UTF-8. The space after \xfe is needed:
    // hex escapes are greedy and would swallow the "e" of "end".
    const QByteArray hostile = "<script>alert(1)</script> \" ' & ]]> \x01 \xff\xfe end";
    const LoopbackReply reply =
        php.post(kScript, Fields({{"message", hostile}, {"<b>field</b>", "x"}}));
    ASSERT_EQ(reply.status, 303) << reply.body.constData() << php.log().constData();
    const QStringList kept = submissions();
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(kept.first().endsWith(u".xml.php"_s));
    // Names nobody can guess: 128 random bits.
    EXPECT_TRUE(QRegularExpression(u"^f2m-\\d{8}-\\d{6}-[0-9a-f]{32}\\.xml\\.php$"_s)
                    .match(kept.first())
                    .hasMatch())
        << kept.first().toStdString();

    const QByteArray stored = ReadBytes(out(u"_iserv/form2mail/data/"_s + kept.first()));
    // The stored file opens with the guard, which is not part of the XML and has to come off
    // before parsing.
    EXPECT_TRUE(stored.startsWith(ISDataGuard()));
    const QByteArray xml = ISUnguardedData(stored);
    QXmlStreamReader reader(xml);
    QStringList fields;
    // The reader also reports its end after an error, so the loop stops on malformed XML and
    // hasError() below tells the difference. Reading the text undoes the escaping, so names and
    // values compare as they were posted.
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != u"field"_s)
            continue;
        const QString name = reader.attributes().value(u"name"_s).toString();
        fields << name + u'=' + reader.readElementText();
    }
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << xml.constData();
    EXPECT_TRUE(fields.contains(u"<b>field</b>=x"_s)) << fields.join(u'|').toStdString();
    EXPECT_TRUE(xml.contains("<recipient>owner@example.com</recipient>"));

    // The administration view shows it escaped; by itself it answers nothing.
    const QString common = out(u"_iserv/common/"_s);
    QDir().mkpath(filePath(u"sessions"_s));
    // The order of the snippet matters: the session path is set before the session starts, com.php
    // is loaded before its function is called, and ZNV_ADMIN is defined before bo.php, which
    // answers a direct request with an empty 403.
    const QByteArray view =
        PhpOutput(u"ini_set('session.save_path', "_s + EncodePHPLiteral(filePath(u"sessions"_s)) +
                  u"); define('ZNV_ADMIN', 1); require "_s +
                  EncodePHPLiteral(common + u"com.php"_s) + u"; znv_session_start(); require "_s +
                  EncodePHPLiteral(out(u"_iserv/form2mail/bo.php"_s)) + u';');
    EXPECT_TRUE(view.contains("&lt;script&gt;alert(1)&lt;/script&gt;")) << view.constData();
    EXPECT_FALSE(view.contains("<script>")) << view.constData();
    EXPECT_TRUE(view.contains("&lt;b&gt;field&lt;/b&gt;")) << view.constData();
    EXPECT_TRUE(view.contains("name=\"znv_csrf\"")) << view.constData();
    const LoopbackReply direct = php.get(u"/_iserv/form2mail/bo.php"_s);
    EXPECT_EQ(direct.status, 403);
    EXPECT_TRUE(direct.body.isEmpty());
}

// ---------------------------------------------------------------- the mail library on a host

TEST_F(ISForm2mailTest, Apache_AnswersOnlyTheLibrarysEntryScript)
{
    // Apache is used here because .htaccess files are its own mechanism; the web server built into
    // PHP does not read them.
    if (!ApacheServer::available())
        GTEST_SKIP() << ApacheServer::missingMessage();
    publish();
    ApacheServer apache(out(), dir());
    ASSERT_TRUE(apache.start()) << apache.errorString().toStdString();
    for (const char *path :
         {"/_iserv/sendmail/phpmailer/PHPMailer.php", "/_iserv/sendmail/phpmailer/SMTP.php",
          "/_iserv/sendmail/phpmailer/LICENSE", "/_iserv/sendmail/phpmailer/LGPL-2.1",
          "/_iserv/sendmail/.htaccess", "/_iserv/sendmail/"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(apache.get(QLatin1String(path)).status, 403) << apache.errorLog().constData();
    }
    // This merely shows that the rule which closes the folder lets the entry script through; what
    // a bare GET gets from it is left open.
    EXPECT_NE(apache.get(u"/_iserv/sendmail/sendmail.php"_s).status, 403);
}

} // namespace uqxISForm2mail_test
