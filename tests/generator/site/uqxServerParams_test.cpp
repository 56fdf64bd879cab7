// Every server script of a publication with every service on, each of its request values sent as
// a list ("x[]=1") and as a nested list ("x[a][b]=1") instead of a text: a script reads its values
// as texts, so none may end in an error, a warning or a page that shows the server's paths.
#include "SharedUni/sNKXML.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/AdminBrowser.h"
#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/PhpServer.h"
#include "support/ServedBuild.h"
#include "support/SessionBrowser.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace uqxServerParams_test {

// SetUp stores this password in the site before it is published and the test logs in with the same
// text; if the two differed, the login would not give the 303 the test requires.
const QString kAdminPassword = u"admin pass 1"_s;

// Whose session a request runs in: the values a script reads only behind a login or a form's
// token are reached only there.
enum class Session { None, Admin, Customer, Visitor };

// What a published script reads. A script that reads a new value gets it added to its line; a
// new script gets a line (the test fails on a script the table lacks).
const struct
{
    // Matched against the path relative to the output folder, so without a leading slash. One
    // script may match several lines, and each line then runs by itself: the _accounts*.php lines
    // differ in the acc_do they send, because each action reads other fields.
    const char *scripts; // the published paths, "*" for a language's suffix
    const char *path;    // the address asked: the script's own when empty, its own with this
                         // query when it starts with "?", else this one (an admin view's)
    const char *get;     // the names it reads from the query
    // Names are separated by single spaces and may be placeholders such as {blogname}, filled in
    // at run time. An empty list means that the line sends no POST.
    const char *post;    // the names it reads from a POST's fields
    // Joined into the request as it stands, so the values must already be percent-encoded (%40 for
    // an at sign). It goes into the query of a GET as well as the body of a POST.
    const char *base;    // fields every request brings, so that the script reaches its reads
    Session session;
} kReads[] = {
    {"_error-msg.php", "", "err", "err", "", Session::None},
    {"about*.php", "", "logout", "znvp_csrf znvp_login znvp_password", "", Session::None},
    {"about*.php", "", "", "znvp_login znvp_password", "znvp_csrf={token}", Session::Visitor},
    {"_accounts*.php", "", "acc_t acc_e acc_reset acc_msg acc_move acc_confirm", "acc_csrf acc_do",
     "", Session::Customer},
    {"_accounts*.php", "", "", "acc_email acc_pwd", "acc_do=login&acc_csrf={token}",
     Session::Customer},
    {"_accounts*.php", "", "",
     "acc_email acc_pwd acc_pwd2 acc_terms acc_title acc_firstname acc_lastname acc_company "
     "acc_address acc_city acc_zip acc_state acc_country acc_phone",
     "acc_do=create&acc_csrf={token}", Session::Customer},
    {"_accounts*.php", "", "", "acc_email", "acc_do=lost&acc_csrf={token}", Session::Customer},
    {"_accounts*.php", "", "", "acc_id acc_e acc_t acc_pwd acc_pwd2",
     "acc_do=reset&acc_csrf={token}", Session::Customer},
    {"_accounts*.php", "", "", "acc_oid", "acc_do=cancel&acc_csrf={token}", Session::Customer},
    {"_accounts*.php", "", "", "acc_cur acc_pwd acc_pwd2 acc_email",
     "acc_do=password&acc_csrf={token}", Session::Customer},
    {"_iserv/accounts/account.php", "", "", "", "", Session::None},
    {"_iserv/accounts/lib.php", "", "", "", "", Session::None},
    {"_iserv/accounts/bo.php", "/_iserv/common/admin.php?view=accounts", "",
     "acc_id acc_bo coupon code description expires sure", "znv_csrf={token}", Session::Admin},
    {"_iserv/blog/blog_addcom*.php", "", "paraid", "", "", Session::None},
    {"_iserv/blog/blog_addcom*.php", "?paraid=p-text", "",
     "{blogname} name email website text rating g-recaptcha-response cf-turnstile-response",
     "{blogname}={blogvalue}&name=Ada&email=ada%40example.com&text=Hello", Session::None},
    {"_iserv/blog/bo.php", "/_iserv/common/admin.php?view=comments", "", "blg_delete blg_page",
     "znv_csrf={token}", Session::Admin},
    {"_iserv/common/admin.php", "", "view dlogin dpwd znv_csrf", "znv_action dlogin dpwd znv_csrf",
     "", Session::None},
    {"_iserv/common/admin.php", "", "", "dlogin dpwd", "znv_action=login&znv_csrf={token}",
     Session::Admin},
    {"_iserv/common/decode.php", "", "", "msg code", "", Session::None},
    {"_iserv/common/ipn.php", "", "",
     "receiver_email business receiver_id payment_status test_ipn invoice custom mc_gross "
     "mc_currency txn_id",
     "payment_status=Completed&receiver_email=orders%40example.org&invoice=o1&txn_id=1",
     Session::None},
    {"_iserv/common/ipenv.php", "", "", "", "", Session::None},
    {"_iserv/common/chkdirs.php", "", "", "", "", Session::None},
    {"_iserv/common/getip.php", "", "", "", "", Session::None},
    {"_iserv/common/com.php", "", "", "", "", Session::None},
    {"_iserv/common/config.php", "", "", "", "", Session::None},
    {"_iserv/common/flatfile.php", "", "", "", "", Session::None},
    {"_iserv/common/iso2utf8.php", "", "", "", "", Session::None},
    {"_iserv/common/json.php", "", "", "", "", Session::None},
    {"_iserv/common/mails.php", "", "", "", "", Session::None},
    {"_iserv/common/settings.php", "", "", "", "", Session::None},
    {"_iserv/dlfiles/dl*.php", "", "ddl order key", "", "", Session::None},
    {"_iserv/dlfiles/files.php", "", "", "", "", Session::None},
    {"_iserv/dlfiles/bo.php", "/_iserv/common/admin.php?view=dlfiles", "", "dl_action dl_purchase",
     "znv_csrf={token}", Session::Admin},
    {"_iserv/dlfiles/bo-stats.php", "/_iserv/common/admin.php?view=dlstats", "", "dl_action",
     "znv_csrf={token}", Session::Admin},
    {"_iserv/form2mail/form2mail.php", "", "",
     "f2mfid f2memail f2memailc f2murl f2mhp isrv-nrc g-recaptcha-response cf-turnstile-response "
     "f2msubj f2memail_exp f2memailc_exp name f2mauthext MAX_FILE_SIZE f2muploadmax "
     "f2muploadmode attachment message",
     "f2mfid={form}", Session::None},
    {"_iserv/form2mail/bo.php", "/_iserv/common/admin.php?view=form2mail", "", "f2m_delete",
     "znv_csrf={token}", Session::Admin},
    {"_iserv/index.php", "", "", "", "", Session::None},
    {"_iserv/mailinglist/mailinglist*.php", "", "", "mlemail mlconfaction", "", Session::None},
    {"_iserv/mailinglist/mlconfirm*.php", "", "e a x t", "", "", Session::None},
    {"_iserv/mailinglist/unsubscribe.php", "", "lang", "lang", "", Session::None},
    {"_iserv/phpcap.php", "", "t", "", "", Session::None},
    {"_iserv/poll/poll*.php", "", "uid format", "uid format poll", "", Session::None},
    {"_iserv/poll/poll*.php", "", "format", "format poll", "uid=5", Session::None},
    {"_iserv/qxsc/o2m.php", "", "", "ctr lines cust total country state dz dm pm lang cpn",
     "ctr={ctr}&lines=%5B%7B%22p%22%3A%22pr1%22%2C%22q%22%3A1%7D%5D"
     "&cust=%7B%22email%22%3A%22ada%40example.com%22%7D",
     Session::None},
    {"_iserv/qxsc/so.php", "", "oid t", "", "", Session::None},
    {"_iserv/qxsc/pm.paypal.ipn.php", "", "",
     "receiver_email business receiver_id payment_status test_ipn invoice custom mc_gross "
     "mc_currency txn_id",
     "payment_status=Completed&receiver_email=pay%40example.org&invoice=o1&txn_id=1",
     Session::None},
    {"_iserv/qxsc/catalog.php", "", "", "", "", Session::None},
    {"_iserv/qxsc/texts*.php", "", "", "", "", Session::None},
    {"_iserv/qxsc/bo.php", "/_iserv/common/admin.php?view=orders", "oid",
     "bo_action bo_oid bo_status", "znv_csrf={token}", Session::Admin},
    {"_iserv/qxsc/bo-stock.php", "/_iserv/common/admin.php?view=stock", "",
     "bs_action bs_key bs_units", "znv_csrf={token}", Session::Admin},
    {"_iserv/sendmail/sendmail.php", "", "", "", "", Session::None},
};

// A wildcard of the table as a pattern of whole paths.
bool Matches(const char *wildcard, const QString &path)
{
    // The conversion is asked for an unanchored pattern and anchoredPattern then ties it to both
    // ends, so a wildcard never matches just part of a path. The star also stands for no
    // characters but does not cross a slash: "_iserv/poll/poll*.php" matches
    // "_iserv/poll/poll.php" and a suffixed poll-en.php beside it, not a script in a deeper
    // folder.
    const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QRegularExpression::wildcardToRegularExpression(
            QLatin1String(wildcard), QRegularExpression::UnanchoredWildcardConversion)));
    return pattern.match(path).hasMatch();
}

// The value of a single-quoted literal a published script assigns to a variable.
QByteArray Assigned(const QByteArray &script, const QString &variable)
{
    // The variable's name goes into the pattern unescaped, so it must be a plain identifier. The
    // first assignment with exactly one space on each side of the equals sign counts, with or
    // without a string cast. The literal ends at the next single quote, and no match gives an
    // empty result, which the caller has to check.
    const QRegularExpression assignment(u"\\$"_s + variable + u" = (?:\\(string\\))?'([^']*)';"_s);
    return assignment.match(QString::fromUtf8(script)).captured(1).toUtf8();
}

class ServerParamsTest : public PublishedBuildTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because everything below changes the site it provides. A skip
        // inside its SetUp only returns from that function, so it has to be asked for here before
        // the site is touched.
        PublishedBuildTest::SetUp();
        if (IsSkipped())
            return;
        // Every service the scripts belong to.
        site->SetISAdminPassword(kAdminPassword);
        // A switch dropped from this group does not go unnoticed: the script it publishes would be
        // missing, and the test fails on a table line that matches no script.
        site->SetUseAccounts(true);
        site->SetUseISForm2mail(true);
        site->SetUseISForm2mailForOrders(true);
        site->SetUseISForm2mailSaveOrders(true);
        site->SetUseISForm2mailRealtimeStock(true);
        site->SetUseISDownloadFilesOrders(true);
        site->SetUseISFormReceipt(true);
        site->SetUseISMailingList(true);
        site->SetUseErrorPages(true);
        // A failed assertion in SetUp leaves only this function, but the test framework then
        // doesn't run the test body, so the test never works on a half-prepared site.
        TQxTopic *home = site->GetTopicFromUID(u"home"_s);
        ASSERT_TRUE(home && home->FXMLData);
        home->FXMLData->WriteBool(u"iserv.blog.enabled"_s, true);
        home->FXMLData->WriteString(u"iserv.blog.mode"_s, u"allitems"_s);
        // A form that posts to form to mail.
        TXMLTag *brickvals = home->FXMLData->FindTag(u"data.items.item.brickvals"_s);
        ASSERT_NE(brickvals, nullptr);
        TXMLTag *paragraph = brickvals->AddChild(u"brickval"_s);
        // The same uid is the value of the {form} placeholder in the test, which form2mail.php
        // receives as f2mfid. Change both together.
        paragraph->SetAttr(u"uid"_s, u"form1"_s);
        TXMLTag *form = paragraph->AddChild(u"form"_s);
        form->WriteString(u"submit.action"_s, u"i-service"_s);
        form->WriteString(u"submit.emailaddress"_s, u"owner@example.com"_s);
        form->AddChild(u"formfields"_s);
        // A poll.
        TXMLTag *poll = site->FXMLData->FindTag(u"site.iserv.polls"_s, true)->AddChild(u"poll"_s);
        // This id is repeated in the paragraph that uses the poll below and in the table's line
        // with uid=5. That line needs an existing poll so that the script gets as far as reading
        // the vote.
        poll->SetAttr(u"id"_s, u"5"_s);
        poll->SetAttr(u"used"_s, u"yes"_s);
        poll->WriteString(u"name"_s, u"Pets"_s);
        poll->WriteString(u"intro"_s, u"Which pet?"_s);
        // One choice on each line, its number between the ## marks and its text after them: 1 is
        // Cats and 2 is Dogs.
        poll->WriteString(u"choices"_s, u"##1##Cats\r\n##2##Dogs"_s);
        site->SetUseISPoll(true);
        TXMLTag *pollParagraph = brickvals->AddChild(u"brickval"_s);
        pollParagraph->SetAttr(u"uid"_s, u"p-poll"_s);
        TXMLTag *used = pollParagraph->AddChild(u"poll"_s);
        used->SetAttr(u"used"_s, u"yes"_s);
        used->WriteString(u"uid"_s, u"5"_s);
        // A payment mode with a notification script of its own.
        TXMLTag *payments = site->FXMLData->FindTag(u"site.shopcart.payments"_s);
        ASSERT_NE(payments, nullptr);
        QString paypal = QString::fromUtf8(
            ReadBytes(TestSourceDir() + u"/../data/templates/shopcart/pm.paypal-en.xml"_s));
        // Drops whatever stands before the payment element, as only the element itself is parsed
        // into the new tag below.
        paypal = paypal.mid(paypal.indexOf(u"<payment>"_s));
        // The search for the empty value starts at the merchant variable's name, so that an empty
        // value of an earlier variable in the template is not filled instead.
        const qsizetype merchant = paypal.indexOf(u"<var_name>PW_PAYPAL_MERCHANT_ID</var_name>"_s);
        const qsizetype value = paypal.indexOf(u"<value></value>"_s, merchant);
        // Both positions must be found before the replacement: a changed template stops the test
        // here instead of publishing a payment mode without a merchant.
        ASSERT_TRUE(merchant >= 0 && value >= 0);
        // 15 is the length of the empty element being replaced, 7 characters for the opening tag
        // and 8 for the closing one. The address put in is the one the table's pm.paypal.ipn.php
        // line sends as receiver_email, so the two must stay equal.
        paypal.replace(value, 15, u"<value>pay@example.org</value>"_s);
        ASSERT_TRUE(payments->AddChild(u"payment"_s)->ParseXML(paypal));
    }
    void TearDown() override
    {
        // The variable belongs to the whole process. Left set, it would point later tests in the
        // same process at a provider that no longer exists. TearDown also runs when an assertion
        // ended the test early.
        qunsetenv("ZANVO_IPN_VERIFY_URL");
        PublishedBuildTest::TearDown();
    }
    // The relative path is appended as it stands, so the output folder must already end in a
    // slash. Without an argument it gives the folder itself, which serves as the server's root and
    // as the text no page may contain.
    QString out(const QString &relative = QString()) const
    {
        return site->FDirOutputPublish + relative;
    }
    // The payment provider's stand-in: it confirms every notification, so that the payment
    // notification reads its fields.
    TestHttpServer provider{
        [](const TestHttpRequest &) { return TestHttpResponse::text("VERIFIED"); }};
};

// First compares the table with the published scripts in both directions, then collects tokens and
// generated names, then sends one request for each line, matching script, method, name and shape.
// Preconditions are assertions that stop the test; the checks on replies are expectations, so one
// failing script does not hide the others.
TEST_F(ServerParamsTest, EveryScriptReadsItsValuesAsTexts_ListsEndInNoErrorOrPath)
{
    ASSERT_TRUE(provider.isListening()) << provider.errorString().toStdString();
    qputenv("ZANVO_IPN_VERIFY_URL", provider.url(u"/verify"_s).toUtf8());
    ASSERT_FALSE(buildAndServe(*site, u"publish"_s).isEmpty());
    // Served again with every kind of PHP's messages on, deprecations included.
    server = std::make_unique<PhpServer>(out(), filePath(u"php-all"_s));
    // The folder has to exist and the setting has to be added before start, since PHP reads its
    // configuration when it starts. The value -1 sets every bit of the error mask.
    QDir().mkpath(filePath(u"php-all"_s));
    server->addIni(u"error_reporting=-1"_s);
    ASSERT_TRUE(server->start()) << server->errorString().toStdString();

    // The published scripts, and the table's line for each.
    QStringList scripts;
    QDirIterator it(out(), {u"*.php"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = QDir(out()).relativeFilePath(it.next());
        // The mail library's own files are left out and need no line in the table; sendmail.php,
        // one folder above them, stays in.
        if (!path.startsWith(u"_iserv/sendmail/phpmailer/"_s))
            scripts << path;
    }
    // The directory iterator promises no order, so sorting keeps the order of requests and of
    // failure messages the same from run to run.
    scripts.sort();
    // The loop after this one passes without a check when the list is empty, so scripts from
    // several services are first asked for by name.
    for (const char *expected :
         {"_accounts.php", "_error-msg.php", "about.php", "_iserv/blog/blog_addcom.php",
          "_iserv/mailinglist/unsubscribe.php", "_iserv/qxsc/o2m.php", "_iserv/qxsc/bo-stock.php",
          "_iserv/qxsc/pm.paypal.ipn.php", "_iserv/common/ipn.php"})
        EXPECT_TRUE(scripts.contains(QLatin1String(expected))) << expected;
    for (const QString &script : scripts) {
        const bool listed = std::any_of(std::begin(kReads), std::end(kReads),
                                        [&](const auto &r) { return Matches(r.scripts, script); });
        EXPECT_TRUE(listed) << script.toStdString() << ": a script the table lacks";
    }
    // A line whose script the publication no longer writes is a line to mend.
    for (const auto &reads : kReads) {
        // Without this check such a line would simply match nothing in the request loop and test
        // nothing, with no sign of it in the result.
        EXPECT_TRUE(std::any_of(scripts.begin(), scripts.end(), [&](const QString &script) {
            return Matches(reads.scripts, script);
        })) << reads.scripts;
    }

    // The values some scripts need before they read the others.
    AdminBrowser admin(*server);
    // The login answers with a redirect, 303, when it succeeds. The token is taken after it, so
    // that it belongs to the logged-in session whose cookie the requests carry.
    ASSERT_EQ(admin.login(site->ISAdminLogin(), kAdminPassword).status, 303);
    const QByteArray adminToken = admin.token();
    SessionBrowser customer(*server, "znvacct");
    static const QRegularExpression accountToken(u"name=\"acc_csrf\" value=\"([0-9a-f]{64})\""_s);
    // Opening the page is enough to start a session and receive its token, with no account signed
    // in. Token and cookie go together: the requests below send both from this same browser. The
    // pattern wants exactly 64 hex digits, so a changed token format ends in the assertion below.
    const QByteArray customerToken =
        accountToken.match(QString::fromUtf8(customer.get(u"/_accounts.php"_s).body))
            .captured(1)
            .toUtf8();
    ASSERT_FALSE(customerToken.isEmpty());
    // A visitor of the protected page, before its login.
    SessionBrowser visitor(*server, "znvprotect");
    static const QRegularExpression pageToken(u"name=\"znvp_csrf\" value=\"([0-9a-f]+)\""_s);
    const QByteArray visitorToken =
        pageToken.match(QString::fromUtf8(visitor.get(u"/about.php"_s).body)).captured(1).toUtf8();
    ASSERT_FALSE(visitorToken.isEmpty());
    // The field's name and value are read from the published script rather than written into the
    // test, so they are right for the publication just built.
    const QByteArray blog = ReadBytes(out(u"_iserv/blog/blog_addcom.php"_s));
    const QMap<QByteArray, QByteArray> values = {
        {"{ctr}", Assigned(ReadBytes(out(u"_iserv/qxsc/o2m.php"_s)), u"order_ctr"_s)},
        {"{blogname}", Assigned(blog, u"blg_hidden_name"_s)},
        {"{blogvalue}", Assigned(blog, u"blg_hidden_value"_s)},
        {"{form}", "form1"},
    };
    // An empty value would make requests that a script turns away before it reads anything, and
    // the test would pass without having tried those values.
    for (auto v = values.cbegin(); v != values.cend(); ++v)
        ASSERT_FALSE(v.value().isEmpty()) << v.key().constData();
    // Takes the text by value, so the table's entry stays as it is, and puts the values in without
    // encoding them. A line without a session would get the visitor's token here; no such line
    // uses {token}.
    const auto fill = [&](QByteArray text, Session session) {
        for (auto v = values.cbegin(); v != values.cend(); ++v)
            text.replace(v.key(), v.value());
        return text.replace("{token}", session == Session::Admin      ? adminToken
                                       : session == Session::Customer ? customerToken
                                                                      : visitorToken);
    };

    // PHP turns x[]=1 into a list holding the text 1, and x[a][b]=1 into a list whose element is
    // itself a list. The second shape catches code that copes with a list by taking an element and
    // treating that as text.
    const QByteArray shapes[] = {"[]=1", "[a][b]=1"};
    for (const auto &reads : kReads) {
        for (const QString &script : scripts) {
            if (!Matches(reads.scripts, script))
                continue;
            const QString own = u'/' + script;
            // For poll.php an empty path gives /_iserv/poll/poll.php; "?paraid=p-text" is appended
            // to the script's own address; bo-stock.php is asked through
            // /_iserv/common/admin.php?view=stock, which is used whole.
            const QString path = !*reads.path         ? own
                                 : *reads.path == '?' ? own + QLatin1String(reads.path)
                                                      : QLatin1String(reads.path);
            for (const bool post : {false, true}) {
                QByteArrayList names = QByteArray(post ? reads.post : reads.get).split(' ');
                // Splitting an empty text gives one empty name, so those are removed. A line with
                // no POST names then sends no POST, while its GET gets one empty name back and is
                // still sent with the base fields.
                names.removeAll(QByteArray());
                // A script that reads nothing is still asked once.
                if (names.isEmpty() && !post)
                    names << QByteArray();
                for (const QByteArray &name : names) {
                    // An empty name also passes through both shapes, so its plain request goes out
                    // twice.
                    for (const QByteArray &shape : shapes) {
                        // The name may be a placeholder, so it is filled before the shape is
                        // added: acc_oid becomes acc_oid[]=1. An empty name must give no field at
                        // all, not a bare []=1.
                        const QByteArray value =
                            name.isEmpty() ? QByteArray() : fill(name, reads.session) + shape;
                        // The base comes first because PHP lets a later field replace an earlier
                        // one of the same name. With name=Ada in the base and name[]=1 after it,
                        // the script finds a list in name while email and text stay texts, so only
                        // one value is wrong at a time.
                        QByteArray fields = fill(reads.base, reads.session);
                        if (!value.isEmpty())
                            fields += (fields.isEmpty() ? "" : "&") + value;
                        // Stays empty for a line without a session, whose request then carries no
                        // cookie. Each cookie line ends in its own line break because it is joined
                        // directly to the other headers.
                        QByteArray headers;
                        if (reads.session == Session::Admin)
                            headers = "Cookie: znvadmin=" + admin.cookie() + "\r\n";
                        else if (reads.session == Session::Customer)
                            headers = "Cookie: znvacct=" + customer.cookie() + "\r\n";
                        else if (reads.session == Session::Visitor)
                            headers = "Cookie: znvprotect=" + visitor.cookie() + "\r\n";
                        QByteArray target = path.toUtf8();
                        LoopbackReply reply;
                        if (post) {
                            // The content type is needed: PHP fills its POST fields from a body
                            // like this only when it is declared as a form.
                            reply = LoopbackRequest(
                                server->port(), "POST", target,
                                "Content-Type: application/x-www-form-urlencoded\r\n" + headers,
                                fields, 30000);
                        } else {
                            // An address that already has a query is continued with an ampersand,
                            // as in admin.php?view=stock&znv_csrf=..., and any other starts one
                            // with a question mark.
                            if (!fields.isEmpty())
                                target += (target.contains('?') ? "&" : "?") + fields;
                            reply =
                                LoopbackRequest(server->port(), "GET", target, headers, {}, 30000);
                        }
                        // Names the request in every failure message below it, with a POST's
                        // fields added because its address doesn't show them.
                        SCOPED_TRACE((post ? "POST " : "GET ") + target.toStdString() + " " +
                                     (post ? fields.toStdString() : std::string()));
                        // Status 0 stands for a request that got no answer, so the transport's
                        // error is printed instead of a page.
                        EXPECT_NE(reply.status, 0) << reply.error.toStdString();
                        // Other statuses are accepted, since turning a malformed value away is a
                        // proper answer. 500 is what PHP sends for a fatal error that happens
                        // before any output.
                        EXPECT_NE(reply.status, 500) << reply.body.constData();
                        // An error shown on the page names the script's file.
                        EXPECT_FALSE(reply.body.contains(out().toUtf8())) << reply.body.constData();
                    }
                }
            }
        }
    }
    // The notifications were confirmed, so the payment's fields were read.
    EXPECT_FALSE(provider.requests().isEmpty());
    // Read after the last request, so it covers them all, including messages that never reached a
    // page. It does not tell which request caused a message; the script and line PHP writes into
    // it do, which is why the whole log is printed.
    const QByteArray log = server->log();
    for (const char *word : {"Fatal", "Warning", "Deprecated", "Notice"})
        EXPECT_FALSE(log.contains(word)) << word << " in the log:\n" << log.constData();
}

} // namespace uqxServerParams_test
