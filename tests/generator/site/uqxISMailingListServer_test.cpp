// The mailing list's templates as a host runs them: published with the program's own templates
// and driven under PHP's server as the forms and the confirmation mails reach them.
#include "generator/site/uqxISFiles.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/LoopbackBurst.h"
#include "support/NodeScript.h"
#include "support/PageRun.h"
#include "support/PhpServer.h"
#include "support/ShopDataFiles.h"
#include "support/ShopTemplates.h"
#include "support/SiteFixture.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace uqxISMailingListServer_test {

// The path starts at the site root because the PHP server is started on out(), so it names the
// same file that script("mailinglist.php") reads from disk.
const QString kRequest = u"/_iserv/mailinglist/mailinglist.php"_s;

// One page is all the site holds; the mailing list itself is switched on in open(). 1033 is the
// Windows language id of US English, in step with the -en message file that messages() writes.
QString SiteBody()
{
    return u"<general><lcid>1033</lcid></general><iserv/><topics><topic uid=\"home\" "
           "type=\"page\"><general><title>Home</title><htmlfilename>index.html</htmlfilename>"
           "</general></topic></topics>"_s;
}

// The message a message-page address carries.
QString MessageOf(const QString &address)
{
    // What stands between the question mark and the first dollar sign is the base64 of the UTF-8
    // text, written backwards. For "m.html?=kGS$1" that is "=kGS", turned round "SGk=", which
    // decodes to "Hi". Neither separator is a base64 character, so the cut cannot fall inside the
    // text.
    const QString query = address.section(u'?', 1).section(u'$', 0, 0);
    QByteArray reversed = query.toLatin1();
    std::reverse(reversed.begin(), reversed.end());
    return QString::fromUtf8(QByteArray::fromBase64(reversed));
}

// The single-quoted literal a published script assigns to a variable, as the text it stands for.
QString Assigned(const QString &script, const QString &variable)
{
    // A backslash and the character after it are matched as a pair, so an escaped quote does not
    // end the literal early. The variable name goes into the pattern as it is and must hold no
    // regex characters; the script must have exactly one space on each side of the equals sign.
    const QRegularExpression assignment(u"\\$"_s + variable + u" = '((?:[^'\\\\]|\\\\.)*)';"_s);
    const QRegularExpressionMatch match = assignment.match(script);
    // The marker keeps a missing assignment apart from an empty literal, and it shows up readably
    // in a failed comparison.
    if (!match.hasMatch())
        return u"<missing>"_s;
    // Undoes the escapes of a PHP single-quoted string: it\'s becomes it's, and a doubled
    // backslash becomes one.
    return match.captured(1).replace(u"\\'"_s, u"'"_s).replace(u"\\\\"_s, u"\\"_s);
}

// The confirmation link of the last captured message, as a path with its query.
QString ConfirmationLink(const QByteArray &mail)
{
    // Soft line breaks are taken out before =3D is decoded. The other way round, an encoded equals
    // sign at the end of a line would turn into a soft break and be lost together with the line
    // end.
    QByteArray text = mail;
    // A long line is sent quoted-printable.
    if (text.contains("quoted-printable"))
        text = text.replace("=\r\n", "").replace("=\n", "").replace("=3D", "=");
    // Asking for mlconfirm inside the href passes over any other link in the message, such as one
    // to the site.
    static const QRegularExpression href(u"href=\"([^\"]*mlconfirm[^\"]*)\""_s);
    QRegularExpressionMatchIterator it = href.globalMatch(QString::fromUtf8(text));
    QString last;
    while (it.hasNext())
        last = it.next().captured(1);
    // The address comes out of an HTML attribute, where the ampersands between the parameters are
    // escaped; left so, PHP would see parameters named "amp;a" and the like.
    last.replace(u"&amp;"_s, u"&"_s);
    // Scheme and host are dropped because the mail names the site's address while the test asks
    // the local server. The query stays fully encoded: a %2B decoded to a bare plus would reach
    // PHP as a space.
    const QUrl url(last);
    return url.path() + u'?' + url.query(QUrl::FullyEncoded);
}

// A link of the confirmation script with these values.
QString Link(const QString &address, const QString &action, qint64 expiry, const QString &token)
{
    QUrlQuery query;
    query.addQueryItem(u"e"_s, address);
    query.addQueryItem(u"a"_s, action);
    query.addQueryItem(u"x"_s, QString::number(expiry));
    // The token is taken as given and not checked against the other values, which lets a test pair
    // a code with an address, action or time it was not made for.
    query.addQueryItem(u"t"_s, token);
    // Full encoding carries a line feed in the address as %0A. QUrlQuery leaves a plus as it is,
    // and PHP reads that as a space, so addresses given here must have none.
    return u"/_iserv/mailinglist/mlconfirm.php?"_s + query.toString(QUrl::FullyEncoded);
}

// The recipients of the captured messages, one a message (the "To:" line the mail function
// writes first).
QStringList Recipients(const QByteArray &mail)
{
    // The multiline option lets the anchors match at every line, so one pass finds the To line of
    // each message. Trimming takes off a carriage return if one is left at the end.
    static const QRegularExpression to(u"(?m)^To: (.*)$"_s);
    QStringList recipients;
    for (QRegularExpressionMatchIterator it = to.globalMatch(QString::fromUtf8(mail));
         it.hasNext();)
        recipients << it.next().captured(1).trimmed();
    return recipients;
}

// Looks for PHP's own complaints in the server log. A script can answer with the right redirect
// and still have raised a warning or a deprecation on the way; the tests that drive the server
// call this last to catch that.
bool Quiet(const PhpServer &php)
{
    const QByteArray log = php.log();
    return !log.contains("PHP Warning") && !log.contains("PHP Notice") &&
           !log.contains("PHP Deprecated") && !log.contains("PHP Fatal");
}

// The steps have an order: messages() if the test needs its own texts, then open(), then changes
// through config() or the site's data, then publish(). Only after that do script(), records() and
// a PhpServer on out() have files to work with.
class ISMailingListServerTest : public SiteTest
{
protected:
    void TearDown() override
    {
        // The generator was built on a reference to the site, so it goes first, and both go before
        // the base class tears down what lies under them.
        gen.reset();
        site.reset();
        SiteTest::TearDown();
    }
    // The site's own messages of English.
    void messages(const QMap<QString, QString> &texts)
    {
        // Each entry becomes one key=value line under [General], ended by CR LF; keys and values
        // are written unescaped, so a value must stay on one line. Both callers do this before
        // open(), so that the file is there when the site is loaded.
        QString file = u"[General]\r\n"_s;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            file += it.key() + u'=' + it.value() + u"\r\n"_s;
        WriteBytes(siteDir() + u"/Data/_locales/LCSiteMessages-en.txt"_s, file.toUtf8());
    }
    // Makes a new data folder with the iserv templates and opens the one-page site, set to PHP 7.4
    // with the mailing list on. The data folder is in place before the site is opened.
    void open()
    {
        QDir(filePath(u"data"_s)).removeRecursively();
        main.dataDir = DataFolderWithTemplates(filePath(u"data"_s), u"iserv"_s, {});
        site = openSite(SiteBody());
        site->SetPHPVersion(u"7.4"_s);
        site->SetUseISMailingList(true);
    }
    // The mailing list's settings in the site's data. The site must be open, and a value has to be
    // written before publish() to show in the scripts.
    TXMLTag *config() { return site->FXMLData->FindTag(u"site.iserv.mailinglist.config"_s, true); }
    // Writes the files anew from the site as it now stands. It can be called again in one test, as
    // the limits test does for each of its rounds.
    void publish()
    {
        // The whole output goes, and with it the records and other data the scripts left under it,
        // so a second round does not start with the first one's requests counted.
        QDir(out()).removeRecursively();
        gen = std::make_unique<TQxGenerator>(*site, u"publish"_s);
        site->FDirOutput = out();
        QDir().mkpath(out());
        GenerateISFiles(*gen, false);
    }
    // Without an argument this is the output folder itself, with a slash at the end; otherwise the
    // relative path is appended to it.
    QString out(const QString &relative = QString()) const
    {
        return filePath(u"out/"_s) + relative;
    }
    // Reads the published file, not the template, so publish() must have run.
    QString script(const QString &name) const
    {
        return QString::fromUtf8(ReadBytes(out(u"_iserv/mailinglist/"_s + name)));
    }
    // The files the confirmations left for the program.
    QStringList records() const
    {
        // As the scripts name them: stored behind the guard line as "<name>.php".
        QStringList names =
            QDir(out(u"_iserv/mailinglist/data"_s))
                .entryList({u"*.sub.php"_s, u"*.unsub.php"_s, u"*.sub"_s, u"*.unsub"_s},
                           QDir::Files, QDir::Name);
        for (QString &name : names) {
            if (name.endsWith(u".php"_s))
                name.chop(4);
        }
        // A record present both with and without the ending would now be listed twice. The names
        // are sorted again afterwards because taking off the ending can change their order.
        names.removeDuplicates();
        names.sort();
        return names;
    }
    // Where a reply sends the visitor, as the message-page address of a placeholder.
    static QString Target(const LoopbackReply &reply)
    {
        // The scripts lie two folders below the site root, so their redirects begin with "../../".
        // Without those six characters the address equals the one Assigned() reads from the
        // script. Any other location is put in angle brackets, so it matches no page and a failure
        // shows it whole.
        const QString location = QString::fromUtf8(reply.header("Location"));
        return location.startsWith(u"../../"_s) ? location.mid(6) : u"<"_s + location + u'>';
    }
    QString token(const QString &action, const QString &address, qint64 expiry) const
    {
        return site->CounterCode(u"ml:"_s, site->UniqueID() + u'|' + action + u'|' + address +
                                               u'|' + QString::number(expiry));
    }

    // Declared before the generator, so that it outlives the generator even where the members are
    // destroyed without TearDown().
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// ---------------------------------------------------------------- the published files

TEST_F(ISMailingListServerTest, EveryPlaceholderLandsAtItsPlace_AndEveryFileParses)
{
    // No request is made in this test; PHP is needed for the syntax check of the scripts at the
    // end.
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // The address message has double quotes in it, so the published page script has to escape them
    // to stay valid.
    messages({{u"Mailing: subscribe request notification"_s, u"Request sent"_s},
              {u"Mailing: subscribe error notification"_s, u"Request failed"_s},
              {u"Mailing: subscribe request confirmation"_s, u"Now subscribed"_s},
              {u"Mailing: unsubscribe request confirmation"_s, u"Now unsubscribed"_s},
              {u"Blog: error message if email address is invalid"_s, u"Bad \"address\""_s},
              {u"Site agreement confirmation"_s, u"Tick the box"_s}});
    open();
    site->FXMLData->WriteString(u"site.host.remote_site"_s, u"www.example.com"_s);
    config()->WriteString(u"subconfirmsubject"_s, u"Sub subject"_s);
    config()->WriteString(u"unsubconfirmsubject"_s, u"Unsub subject"_s);
    // The apostrophe has to be escaped in the single-quoted PHP literal; Assigned() undoes that
    // before the comparison.
    config()->WriteString(u"subconfirmtext"_s, u"Sub text it's"_s);
    config()->WriteString(u"unsubconfirmtext"_s, u"Unsub text"_s);
    publish();

    const QString request = script(u"mailinglist.php"_s);
    const QString confirm = script(u"mlconfirm.php"_s);
    // A percent sign left over means a placeholder that was not replaced. This holds only while no
    // text put in has one itself, which goes for the subjects and texts set above too.
    EXPECT_FALSE(request.contains(u'%')) << request.toStdString();
    // A row fills either the value or the message. The two error pages of the confirmation script
    // are expected to show the request text with a number added, "(error 99)" and "(error 2)".
    const struct
    {
        const QString *script;
        const char16_t *variable;
        QString value;   // the whole value, or
        QString message; // a text of the message page it names
    } cases[] = {
        {&request, u"ml_site_uid", site->UniqueID(), {}},
        {&request, u"ml_url_ok", {}, u"<p>Request sent</p>"_s},
        {&request, u"ml_url_ko", {}, u"<p>Request failed</p>"_s},
        {&request, u"ml_sub_subject", u"Sub subject"_s, {}},
        {&request, u"ml_sub_text", u"Sub text it's"_s, {}},
        {&request, u"ml_unsub_subject", u"Unsub subject"_s, {}},
        {&request, u"ml_unsub_text", u"Unsub text"_s, {}},
        {&request, u"ml_site_href", site->GetAbsoluteURL(), {}},
        {&confirm, u"ml_site_uid", site->UniqueID(), {}},
        {&confirm, u"ml_url_server_error", {}, u"<p>Request sent (error 99)</p>"_s},
        {&confirm, u"ml_url_bad_link", {}, u"<p>Request sent (error 2)</p>"_s},
        {&confirm, u"ml_url_subscribed", {}, u"<p>Now subscribed</p>"_s},
        {&confirm, u"ml_url_unsubscribed", {}, u"<p>Now unsubscribed</p>"_s},
    };
    for (const auto &c : cases) {
        const QString variable = QString::fromUtf16(c.variable);
        SCOPED_TRACE(variable.toStdString());
        const QString value = Assigned(*c.script, variable);
        // An empty message marks a row whose literal is compared whole. The others hold a
        // message-page address, where only the decoded text is searched, since more may stand
        // around the paragraph.
        if (c.message.isEmpty()) {
            EXPECT_EQ(value, c.value);
        } else {
            EXPECT_TRUE(MessageOf(value).contains(c.message)) << MessageOf(value).toStdString();
        }
    }
    EXPECT_TRUE(confirm.contains(u"$ml_use_https = false;"_s));
    EXPECT_EQ(site->GetAbsoluteURL(), u"http://www.example.com"_s);

    // The page script takes its messages as script strings.
    if (HaveNode()) {
        // Node evaluates the script and hands back the two variables, so the comparison is with
        // the texts as a browser would see them, escapes resolved.
        QString error;
        const QJsonArray values = NodeValues(script(u"mailinglist.js"_s),
                                             {u"mlMsgBadAddress"_s, u"mlMsgConsent"_s}, &error);
        EXPECT_EQ(error, QString());
        EXPECT_EQ(values, (QJsonArray{u"Bad \"address\""_s, u"Tick the box"_s}));
    }

    // The templates as they are, and what the publication made of them.
    const QString sources = TestSourceDir() + u"/../data/templates/iserv/mailinglist/"_s;
    // The templates are checked with their placeholders still in them, so an edit that stops a raw
    // template from parsing fails here too.
    QStringList php = {sources + u"mailinglist.php"_s, sources + u"mlconfirm.php"_s};
    QStringList js = {sources + u"mailinglist.js"_s};
    // Only the folder itself is listed, not its subfolders, so the data folder is left out.
    QDirIterator published(out(u"_iserv/mailinglist"_s), QDir::Files);
    while (published.hasNext()) {
        const QString file = published.next();
        (file.endsWith(u".js"_s) ? js : php) << file;
    }
    for (const QString &file : php) {
        // The PHP list also took every published file that is not a .js file; those with another
        // ending are passed over here.
        if (file.endsWith(u".php"_s)) {
            EXPECT_EQ(PhpLintError(file), QString()) << file.toStdString();
        }
    }
    if (HaveNode()) {
        for (const QString &file : js) {
            EXPECT_EQ(NodeSyntaxError(file), QString()) << file.toStdString();
        }
    }
}

// ---------------------------------------------------------------- requests and confirmations

TEST_F(ISMailingListServerTest, SubscribeAndUnsubscribe_ConfirmedOnceThroughTheMailedLink)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    open();
    publish();
    const QString request = script(u"mailinglist.php"_s);
    const QString confirm = script(u"mlconfirm.php"_s);
    const QString ok = Assigned(request, u"ml_url_ok"_s);
    const QString badLink = Assigned(confirm, u"ml_url_bad_link"_s);
    PhpServer php(out(), dir());
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();

    // The first address has capitals and a plus. The To line and the record's name are expected in
    // lower case, and the plus has to come through the mailed link unchanged.
    const struct
    {
        const char *action;
        const char *address;
        const char *record;
        const char *variable; // of the page the link leads to
    } steps[] = {
        {"sub", "Ada.Lovelace+news@Example.com", "ada.lovelace+news@example.com.sub",
         "ml_url_subscribed"},
        {"unsub", "ada.lovelace+news@example.com", "ada.lovelace+news@example.com.unsub",
         "ml_url_unsubscribed"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.action);
        // The captured mail grows with each request, so its size beforehand marks where the
        // message of this step begins.
        const qsizetype before = php.mail().size();
        const LoopbackReply posted =
            php.post(kRequest, {{"mlemail", s.address}, {"mlconfaction", s.action}});
        // 303 makes the browser fetch the next page with GET, so reloading that page does not send
        // the form again.
        EXPECT_EQ(posted.status, 303) << posted.body.constData() << php.log().constData();
        EXPECT_EQ(Target(posted), ok);
        const QByteArray mail = php.mail().mid(before);
        EXPECT_TRUE(mail.contains("To: " + QByteArray(s.address).toLower())) << mail.constData();
        const QString link = ConfirmationLink(mail);
        ASSERT_TRUE(link.startsWith(u"/_iserv/mailinglist/mlconfirm.php?"_s)) << mail.constData();
        // Nothing is recorded before the link is followed.
        EXPECT_FALSE(records().contains(QLatin1String(s.record)));

        // A request of the other kind not fetched yet.
        const QString other = QString::fromLatin1(s.record).section(u'.', 0, -2) +
                              (QLatin1String(s.action) == "sub"_L1 ? u".unsub"_s : u".sub"_s);
        WriteHostDataFile(out(u"_iserv/mailinglist/data/"_s + other), "x");
        const LoopbackReply confirmed = php.get(link);
        EXPECT_EQ(confirmed.status, 303) << confirmed.body.constData();
        EXPECT_EQ(Target(confirmed), Assigned(confirm, QLatin1String(s.variable)));
        // The last word stands alone: it takes the place of the other kind.
        EXPECT_EQ(records(), QStringList{QLatin1String(s.record)});
        // The record begins with the address in lower case and a tab; what follows the tab is not
        // checked here.
        EXPECT_TRUE(ReadHostDataFile(out(u"_iserv/mailinglist/data/"_s + QLatin1String(s.record)))
                        .startsWith(QByteArray(s.address).toLower() + '\t'));

        // Once fetched, the same link again is refused and records nothing.
        QFile::remove(out(u"_iserv/mailinglist/data/"_s + QLatin1String(s.record) + u".php"_s));
        const LoopbackReply again = php.get(link);
        EXPECT_EQ(Target(again), badLink);
        EXPECT_TRUE(records().isEmpty());
    }
    EXPECT_TRUE(Quiet(php)) << php.log().constData();
}

TEST_F(ISMailingListServerTest, Requests_OnlyAPlainAddressAndActionAreMailed)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    open();
    publish();
    const QString request = script(u"mailinglist.php"_s);
    const QString ko = Assigned(request, u"ml_url_ko"_s);
    PhpServer php(out(), dir());
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();

    // Only the first row is mailed, and its spaces show that blanks around an address are
    // tolerated while a line feed at the end is not. The name "mlemail[]" makes PHP hand the
    // script an array where it expects a string.
    const struct
    {
        const char *what;
        LoopbackForm form;
        bool mailed;
    } cases[] = {
        {"a plain address", {{"mlemail", " ada@example.com "}, {"mlconfaction", "sub"}}, true},
        {"CR LF and a header",
         {{"mlemail", "ada@example.com\r\nBcc: v@example.org"}, {"mlconfaction", "sub"}},
         false},
        {"a trailing LF", {{"mlemail", "ada@example.com\n"}, {"mlconfaction", "sub"}}, false},
        {"a path", {{"mlemail", "../a@b.c"}, {"mlconfaction", "sub"}}, false},
        {"a folder in the domain", {{"mlemail", "a@b.c/../../x"}, {"mlconfaction", "sub"}}, false},
        {"a leading dot", {{"mlemail", ".a@example.com"}, {"mlconfaction", "sub"}}, false},
        {"two addresses",
         {{"mlemail", "a@example.com,b@example.com"}, {"mlconfaction", "sub"}},
         false},
        {"not an address", {{"mlemail", "ada"}, {"mlconfaction", "sub"}}, false},
        {"another action", {{"mlemail", "ada@example.com"}, {"mlconfaction", "delete"}}, false},
        {"no action", {{"mlemail", "ada@example.com"}}, false},
        {"an address as a list",
         {{"mlemail[]", "ada@example.com"}, {"mlconfaction", "sub"}},
         false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype before = php.mail().size();
        const LoopbackReply reply = php.post(kRequest, c.form);
        EXPECT_EQ(reply.status, 303);
        const QByteArray mail = php.mail().mid(before);
        // Compares both ways: the good request has to produce a message, and each of the others
        // must leave the captured mail as it was.
        EXPECT_EQ(!mail.isEmpty(), c.mailed) << mail.constData();
        if (!c.mailed) {
            EXPECT_EQ(Target(reply), ko);
        }
        EXPECT_FALSE(mail.contains("v@example.org"));
    }
    // A visit without a form posts nothing.
    EXPECT_EQ(Target(php.get(kRequest + u"?mlemail=ada@example.com&mlconfaction=sub"_s)), ko);
    // One request was mailed, yet there is no record, because its link was not followed.
    EXPECT_TRUE(records().isEmpty());
    // The array case counts here too: handling it as a string would leave a warning in the log
    // even if the visitor was sent to the right page.
    EXPECT_TRUE(Quiet(php)) << php.log().constData();
}

TEST_F(ISMailingListServerTest, Links_OnlyTheirOwnAddressActionAndTimeAreTaken)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    open();
    publish();
    const QString badLink = Assigned(script(u"mlconfirm.php"_s), u"ml_url_bad_link"_s);
    PhpServer php(out(), dir());
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();

    const QString ada = u"ada@example.com"_s;
    const qint64 later = QDateTime::currentSecsSinceEpoch() + 3600;
    const qint64 past = QDateTime::currentSecsSinceEpoch() - 60;
    const QString good = token(u"sub"_s, ada, later);
    // The first three rows reuse the good code with one value changed, so the code must not fit.
    // The expired link, the path and the line break carry codes made for exactly their values, so
    // the time or the address itself has to be the reason for refusing. "0e1" is a number equal to
    // zero in PHP's loose comparison, which would take it as equal to a code of the same form.
    const struct
    {
        const char *what;
        QString link;
    } cases[] = {
        {"another address", Link(u"eve@example.com"_s, u"sub"_s, later, good)},
        {"another action", Link(ada, u"unsub"_s, later, good)},
        {"a later expiry", Link(ada, u"sub"_s, later + 86400, good)},
        {"an expired link", Link(ada, u"sub"_s, past, token(u"sub"_s, ada, past))},
        {"no code", Link(ada, u"sub"_s, later, QString())},
        {"a code that PHP reads as a number", Link(ada, u"sub"_s, later, u"0e1"_s)},
        {"a path for an address",
         Link(u"../a@b.c"_s, u"sub"_s, later, token(u"sub"_s, u"../a@b.c"_s, later))},
        {"a line break in the address",
         Link(ada + u"\n"_s, u"sub"_s, later, token(u"sub"_s, ada + u"\n"_s, later))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const LoopbackReply reply = php.get(c.link);
        EXPECT_EQ(reply.status, 303);
        EXPECT_EQ(Target(reply), badLink);
        EXPECT_TRUE(records().isEmpty()) << records().join(u' ').toStdString();
    }
    // The good link itself is taken.
    EXPECT_EQ(Target(php.get(Link(ada, u"sub"_s, later, good))),
              Assigned(script(u"mlconfirm.php"_s), u"ml_url_subscribed"_s));
    // The refused links before it, three of them with this same code, must not have used it up.
    EXPECT_EQ(records(), QStringList{u"ada@example.com.sub"_s});
    EXPECT_TRUE(Quiet(php)) << php.log().constData();
}

// ---------------------------------------------------------------- limits

// Requests sent at once must not mail an address again and again, nor one network mail address
// after address: one confirmation an address, and the network's limit.
TEST_F(ISMailingListServerTest, RequestsAtOnce_OneMailAnAddress_AndTheVisitorsLimit)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    open();
    const struct
    {
        const char *what;
        int requests;
        bool sameAddress;
    } cases[] = {{"one address", 20, true}, {"an address each", 30, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Published anew for each round, so the second starts with no requests remembered from the
        // first.
        publish();
        const QString request = script(u"mailinglist.php"_s);
        // PHP loads the published settings and prints the limit in force, so the test follows a
        // changed default instead of repeating the number.
        const int limit =
            PhpOutput(u"require "_s + EncodePHPLiteral(out(u"_iserv/common/settings.php"_s)) +
                      u"; echo (int)znv_admin_setting('ml_visitor_limit');"_s)
                .toInt();
        // With a limit of one, the second round could not be told from the first. The limit must
        // also lie below the requests of both rounds, so below 20, or it would not be reached.
        ASSERT_GT(limit, 1);
        ASSERT_LT(limit, c.requests);
        // Each round has its own folder, php-20 and php-30, which keeps the messages and log of
        // one out of the counts of the other.
        PhpServer php(out(), dir() + u"/php-"_s + QString::number(c.requests));
        QDir().mkpath(dir() + u"/php-"_s + QString::number(c.requests));
        // PHP's built-in server otherwise answers one request after the other, and requests would
        // not meet inside the script as this test needs.
        php.setWorkers(8);
        ASSERT_TRUE(php.start()) << php.errorString().toStdString();
        const QList<LoopbackReply> replies = LoopbackBurst(c.requests, [&](int i) {
            const QByteArray address = c.sameAddress
                                           ? QByteArray("ada@example.com")
                                           : "ada" + QByteArray::number(i) + "@example.com";
            return php.post(kRequest, {{"mlemail", address}, {"mlconfaction", "sub"}}, {}, 60000);
        });
        // One address gets a single message however often it is asked for; distinct addresses get
        // as many as the limit allows. With a limit of 10, say, 10 of the 30 requests would be
        // mailed.
        const int mails = c.sameAddress ? 1 : limit;
        int ok = 0;
        for (const LoopbackReply &reply : replies) {
            EXPECT_EQ(reply.status, 303);
            ok += Target(reply) == Assigned(request, u"ml_url_ok"_s);
        }
        // The success page has to be shown exactly as often as a message goes out, so a request
        // held back by a limit does not claim to have been sent.
        EXPECT_EQ(ok, mails);
        const QStringList recipients = Recipients(php.mail());
        EXPECT_EQ(recipients.size(), mails) << recipients.join(u' ').toStdString();
        // A set drops duplicates, so equal sizes mean that no address was mailed twice.
        EXPECT_EQ(QSet<QString>(recipients.begin(), recipients.end()).size(), recipients.size());
        EXPECT_TRUE(Quiet(php)) << php.log().constData();
    }
}

// ---------------------------------------------------------------- the page's check

TEST_F(ISMailingListServerTest, PageCheck_RefusesABadAddressAndAnUntickedConsent)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is missing";
    // The message has markup in it, while the alerts below are expected as plain text: "Bad
    // <b>address</b>" has to appear as "Bad address".
    messages({{u"Blog: error message if email address is invalid"_s, u"Bad <b>address</b>"_s},
              {u"Site agreement confirmation"_s, u"Please agree"_s}});
    open();
    publish();
    // Two forms, one without and one with the consent box, since the page script has to work with
    // both. The driving script sets the box only where the form has one.
    const QString page =
        uR"HTML(<!DOCTYPE html><html><head><script src="ml.js"></script></head><body>
<form id="plain" method="post" action="#" onsubmit="return MailinglistAction(this)">
<input type="text" name="mlemail"></form>
<form id="consent" method="post" action="#" onsubmit="return MailinglistAction(this)">
<input type="text" name="mlemail"><input type="checkbox" name="ml_confirmed"></form>
</body></html>)HTML"_s;
    const PageRun run =
        RunPage(page, {out(u"_iserv/mailinglist/mailinglist.js"_s)}, QString(), uR"JS(
const cases = [["plain", "ada@example.com", false], ["plain", "ada@example", false],
  ["plain", "a@b.c\nBcc: x@y.z", false], ["plain", "../a@b.c", false], ["plain", "", false],
  ["consent", "ada@example.com", false], ["consent", "ada@example.com", true]];
return cases.map(([id, value, tick]) => {
  const form = document.getElementById(id);
  form.elements.mlemail.value = value;
  if (form.elements.ml_confirmed) form.elements.ml_confirmed.checked = tick;
  return MailinglistAction(form);
});
)JS"_s);
    ASSERT_TRUE(run.ran) << run.error.toStdString();
    EXPECT_EQ(run.errors, QStringList());
    // One answer for each of the seven cases in order: the good address without a consent box and
    // the good address with the box ticked are let through.
    EXPECT_EQ(run.result.toArray(), (QJsonArray{true, false, false, false, false, false, true}));
    // Five refusals give five alerts, four for the address and then one for the consent; the two
    // accepted forms raise none.
    EXPECT_EQ(run.alerts, (QStringList{u"Bad address"_s, u"Bad address"_s, u"Bad address"_s,
                                       u"Bad address"_s, u"Please agree"_s}));
}

} // namespace uqxISMailingListServer_test
