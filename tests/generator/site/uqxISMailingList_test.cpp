/*
 * Generates the mailing-list service from stub templates into a scratch output folder and checks
 * what arrives there. A test opens a small site, sets its texts, lets run() generate for one mode
 * and language, and reads the files back: PHP prints the filled placeholders as JSON, node
 * evaluates the page script, and MessageOfAddress() turns a message-page address back into its
 * HTML. The site, the generator and the output folder are fixture state shared by these steps, so
 * open() must come before config() and run(). Tests that execute PHP or node skip themselves when
 * it is missing.
 */
#include "generator/site/uqxISFiles.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/MessageAddress.h"
#include "support/NodeScript.h"
#include "support/PhpServer.h"
#include "support/ShopTemplates.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace uqxISMailingList_test {

// Stubs that give back what the generator put in, as JSON, when PHP or node runs them.
const QString kRequestStub =
    u"<?php\necho json_encode(array('uid' => '%MD5_UID%', 'uid2' => '%MD5_UID%', 'ok' => "
    "'%URL_OK%', 'ok2' => '%URL_OK%', 'ko' => '%URL_KO%', 'subject' => '%SUB_CONF_SUBJECT%', "
    "'text' => '%SUB_CONF_TEXT%', 'unsubject' => '%UNSUB_CONF_SUBJECT%', 'untext' => "
    "'%UNSUB_CONF_TEXT%', 'href' => '%HREF%', 'text2' => '%SUB_CONF_TEXT%'));\n"_s;
// %USE_HTTPS% stands outside quotes, so the generator has to put a bare PHP literal there. A false
// then arrives in the JSON as a boolean and not as a string.
const QString kConfirmStub =
    u"<?php\necho json_encode(array('uid' => '%MD5_UID%', 'https' => %USE_HTTPS%, 'ko99' => "
    "'%URL_KO99%', 'ko2' => '%URL_KO2%', 'sub' => '%URL_SUB_CONF%', 'unsub' => "
    "'%URL_UNSUB_CONF%'));\n"_s;
// The two ERR_ names stand without quotes, so the generator must replace them with complete script
// strings, quotes included. MailinglistAction is the function that the unsubscribe form calls on
// submit.
const QString kPageStub =
    u"var badEmail = ERR_BAD_EMAIL;\nvar acceptPrivacy = ERR_ACCEPT_PRIVACY;\n"
    "function MailinglistAction() { return true; }\n"_s;

// Holds the site and the generator built on it. Wherever both are released, the generator goes
// first, because it was constructed from *site.
class ISMailingListTest : public SiteTest
{
protected:
    // The data folder is set before a test opens its site, so that generation finds the three
    // stubs under the relative paths of the templates.
    void SetUp() override
    {
        SiteTest::SetUp();
        main.dataDir = DataFolderWithTemplates(filePath(u"data"_s), u"iserv"_s,
                                               {{u"mailinglist/mailinglist.php"_s, kRequestStub},
                                                {u"mailinglist/mlconfirm.php"_s, kConfirmStub},
                                                {u"mailinglist/mailinglist.js"_s, kPageStub}});
    }
    void TearDown() override
    {
        gen.reset();
        site.reset();
        SiteTest::TearDown();
    }
    // A site in English; more: elements after "general" (languages).
    void open(const QString &more = QString())
    {
        // Releasing the old pair first lets a test call open() repeatedly, as the redirect test
        // does in its loop, and get a freshly loaded site each time.
        gen.reset();
        site.reset();
        site = openSite(u"<general><lcid>1033</lcid></general>"_s + more +
                        u"<topics><topic uid=\"home\" type=\"page\"><general><title>Home</title>"
                        "<htmlfilename>index.html</htmlfilename></general></topic></topics>"_s);
        site->SetUseISMailingList(true);
    }
    // The site's own messages of a language.
    void messages(const QString &code, const QMap<QString, QString> &texts)
    {
        // Values are written unescaped as key=value lines, so a line break inside a value would
        // begin a new entry. Callers must pass single-line texts.
        QString file = u"[General]\r\n"_s;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            file += it.key() + u'=' + it.value() + u"\r\n"_s;
        WriteBytes(siteDir() + u"/Data/_locales/LCSiteMessages-"_s + code + u".txt"_s,
                   file.toUtf8());
        // Before open() there is no site, and the file is simply in place when one is opened. With
        // a site already open the catalogue has to be read again, or the next run would still use
        // the previous texts.
        if (site)
            site->FML_LoadLCFiles();
    }
    TXMLTag *config() { return site->FXMLData->FindTag(u"site.iserv.mailinglist.config"_s, true); }
    // Builds a new generator for each run, so none of its state carries over. An empty lang leaves
    // the generator's language as constructed. With clean set to false the earlier output stays,
    // which is how a second language is added beside the first.
    void run(const QString &mode, const QString &lang = QString(), bool clean = true)
    {
        gen.reset();
        if (clean)
            QDir(out()).removeRecursively();
        site->FDirOutput = out();
        QDir().mkpath(out());
        gen = std::make_unique<TQxGenerator>(*site, mode);
        if (!lang.isEmpty())
            gen->SetLanguage(lang, true);
        // The common folder has tests of its own.
        gen->F_IS_GenerateCommonFiles = true;
        IS_MailingListGenerateFiles(*gen);
    }
    QString out(const QString &relative = QString()) const
    {
        return filePath(u"out/"_s) + relative;
    }
    QString mlfile(const QString &name) const { return out(u"_iserv/mailinglist/"_s + name); }
    // Runs a generated script through a PHP include and parses what it prints. If the output is
    // not a JSON object, the check fails with the raw output and an empty object is returned, so
    // the caller's comparisons fail as well instead of crashing.
    QJsonObject echoed(const QString &name) const
    {
        const QByteArray output = PhpOutput(u"include "_s + EncodePHPLiteral(mlfile(name)) + u';');
        const QJsonDocument doc = QJsonDocument::fromJson(output);
        EXPECT_TRUE(doc.isObject()) << output.toStdString();
        return doc.object();
    }

    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// All four cases use one site, and run() empties the output folder each time, so a folder found
// afterwards belongs to the current case. The writing case must stay last, because the file checks
// after the loop look at its output.
TEST_F(ISMailingListTest, OnlyAPublicationWithoutLetrixWritesTheService)
{
    open();
    const struct
    {
        const char *mode;
        bool letrix;
        bool written;
    } cases[] = {
        {"design", false, false},
        {"preview", false, false},
        {"publish", true, false},
        {"publish", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.letrix ? " letrix" : ""));
        site->SetIsLetrixUsed(c.letrix);
        run(QString::fromLatin1(c.mode));
        EXPECT_EQ(QFileInfo::exists(out(u"_iserv/mailinglist"_s)), c.written);
    }
    for (const QString &name : {u"mailinglist.php"_s, u"mlconfirm.php"_s, u"mailinglist.js"_s,
                                u"unsubscribe.php"_s, u"index.html"_s})
        EXPECT_TRUE(QFileInfo(mlfile(name)).isFile()) << name.toStdString();
}

// Follows configured texts, catalogue messages and built-in defaults into both PHP scripts. The
// unsubscribe subject and text are left unset on purpose, so that the defaults show up.
TEST_F(ISMailingListTest, RequestAndConfirmationScripts_TakeTheirTextsAndMessagePages)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    messages(u"en"_s, {{u"Privacy policy (%QX-PRIVACY%)"_s, u"Our policy"_s},
                       {u"Mailing: subscribe request notification"_s, u"Sent. %QX-PRIVACY%"_s},
                       {u"Mailing: subscribe error notification"_s, u"Failed"_s},
                       {u"Mailing: subscribe request confirmation"_s, u"Welcome %QX-PRIVACY%"_s},
                       {u"Mailing: unsubscribe request confirmation"_s, u"Bye"_s}});
    open();
    // Double quotes come back as single ones: Join "us" is expected as Join 'us' in the mail
    // subject, and with &apos; in the heading of the message page.
    config()->WriteString(u"subconfirmsubject"_s, u"Join \"us\""_s);
    // Covers three conversions in one text: the quotes become single, the CRLF becomes <br>, and
    // the marker becomes the label "Our policy" from the catalogue.
    config()->WriteString(u"subconfirmtext"_s, u"Click \"here\"\r\nto join. %QX-PRIVACY%"_s);
    run(u"publish"_s);
    for (const QString &name : {u"mailinglist.php"_s, u"mlconfirm.php"_s, u"unsubscribe.php"_s})
        EXPECT_EQ(PhpLintError(mlfile(name)), QString()) << name.toStdString();

    const QJsonObject request = echoed(u"mailinglist.php"_s);
    EXPECT_EQ(request[u"uid"_s].toString(), site->UniqueID());
    // The stub contains %MD5_UID% and %URL_OK% twice, and both occurrences must be filled.
    // %SUB_CONF_TEXT% also occurs twice, but its second occurrence is expected to remain.
    EXPECT_EQ(request[u"uid2"_s].toString(), site->UniqueID());
    EXPECT_EQ(request[u"subject"_s].toString(), u"Join 'us'"_s);
    // One line of mail HTML, the label in place of its marker; the first occurrence only.
    EXPECT_EQ(request[u"text"_s].toString(), u"Click 'here'<br>to join. Our policy"_s);
    EXPECT_EQ(request[u"text2"_s].toString(), u"%SUB_CONF_TEXT%"_s);
    EXPECT_EQ(request[u"unsubject"_s].toString(), u"Unsubscription confirmation"_s);
    EXPECT_EQ(request[u"untext"_s].toString(),
              u"Please click on the link below to confirm your unsubscription from my mailing "
              "list:"_s);
    EXPECT_EQ(request[u"href"_s].toString(), site->GetAbsoluteURL());
    EXPECT_EQ(request[u"ok2"_s], request[u"ok"_s]);
    EXPECT_EQ(MessageOfAddress(request[u"ok"_s].toString()),
              u"<div style=\"text-align:center\"><h1>Join &apos;us&apos;</h1><div "
              "class=\"qx-para\"><h2> </h2><p>Sent. Our policy</p><br><br></div></div>"_s);
    EXPECT_TRUE(
        MessageOfAddress(request[u"ko"_s].toString()).contains(u"<h2> </h2><p>Failed</p>"_s));

    const QJsonObject confirm = echoed(u"mlconfirm.php"_s);
    EXPECT_EQ(confirm[u"uid"_s].toString(), site->UniqueID());
    // Comparing with QJsonValue(false) also checks the type: the string "false" or a missing key
    // would not be equal, whereas toBool() would return false for them too.
    EXPECT_EQ(confirm[u"https"_s], QJsonValue(false));
    // Each row gives a fragment that the decoded page must contain. The unsub row looks for the
    // heading, which is the default subject because none was configured.
    const struct
    {
        const char16_t *key;
        const char16_t *text;
    } pages[] = {
        {u"ko99", u"<p>Sent. %QX-PRIVACY% (error 99)</p>"},
        {u"ko2", u"<p>Sent. %QX-PRIVACY% (error 2)</p>"},
        {u"sub", u"<p>Welcome Our policy</p>"},
        {u"unsub", u"<h1>Unsubscription confirmation</h1>"},
    };
    for (const auto &page : pages) {
        const QString message = MessageOfAddress(confirm[QString::fromUtf16(page.key)].toString());
        SCOPED_TRACE(message.toStdString());
        EXPECT_TRUE(message.contains(QString::fromUtf16(page.text)));
        // The confirmation script's pages carry no <h2>, unlike those of the request script
        // checked above.
        EXPECT_FALSE(message.contains(u"<h2>"_s));
    }
}

TEST_F(ISMailingListTest, PageScript_TakesItsMessagesAsScriptStrings)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is missing";
    open();
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        // A message of the catalogue is one line.
        static const QRegularExpression lineBreaks(u"\r\n|\r|\n"_s);
        // CRLF comes first in the pattern, so it is replaced as a unit: "a\r\nb" becomes "a b"
        // with one space, not two.
        const QString oneLine = QString(hostile.value).replace(lineBreaks, u" "_s);
        messages(u"en"_s, {{u"Blog: error message if email address is invalid"_s, oneLine},
                           {u"Site agreement confirmation"_s, u"Agree"_s}});
        run(u"publish"_s);
        QString error;
        // Node evaluates the two variables after running the generated script. A value that broke
        // out of its string would show up as an error or as a different text.
        const QJsonArray values =
            NodeValues(QString::fromUtf8(ReadBytes(mlfile(u"mailinglist.js"_s))),
                       {u"badEmail"_s, u"acceptPrivacy"_s}, &error);
        EXPECT_EQ(error, QString());
        EXPECT_EQ(values, (QJsonArray{oneLine, u"Agree"_s}));
    }
    // Runs once after the loop, on the file that the last hostile value left behind.
    EXPECT_EQ(NodeSyntaxError(mlfile(u"mailinglist.js"_s)), QString());
}

TEST_F(ISMailingListTest, HostileTexts_ReachTheRequestScriptAsText)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    open();
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        // All four settings get the same value, which is why the two subjects can be compared with
        // each other below.
        for (const QString &key : {u"subconfirmsubject"_s, u"subconfirmtext"_s,
                                   u"unsubconfirmsubject"_s, u"unsubconfirmtext"_s})
            config()->WriteString(key, hostile.value);
        run(u"publish"_s);
        const QJsonObject request = echoed(u"mailinglist.php"_s);
        // The expectation starts from the value as the configuration returns it, so a change made
        // by storing it is not blamed on the generator.
        const QString stored = config()->ReadString(u"subconfirmsubject"_s);
        EXPECT_EQ(request[u"subject"_s].toString(), QString(stored).replace(u'"', u'\''));
        EXPECT_EQ(request[u"unsubject"_s], request[u"subject"_s]);
        // Only the absence of line breaks and double quotes is checked here, because the
        // conversion may add markup such as <br> to the text.
        EXPECT_FALSE(request[u"text"_s].toString().contains(u'\n'));
        EXPECT_FALSE(request[u"text"_s].toString().contains(u'"'));
    }
}

// Generates the default language and then French into the same folder. Scripts that depend on the
// language get an "-fr" suffix, while index.html and unsubscribe.php exist once. The form is
// recovered from unsubscribe.php by cutting out the quoted string that begins with a question
// mark.
TEST_F(ISMailingListTest, EachLanguageGetsItsScripts_OneRedirectForAll)
{
    open(u"<multilingual><enabled>1</enabled><languages><fr/></languages></multilingual>"_s);
    run(u"publish"_s);
    run(u"publish"_s, u"fr"_s, false);
    QStringList names = QDir(out(u"_iserv/mailinglist"_s)).entryList(QDir::Files);
    // Sorting puts '-' before '.', so mailinglist-fr.js comes before mailinglist.js in the
    // expected list.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"index.html"_s, u"mailinglist-fr.js"_s, u"mailinglist-fr.php"_s,
                                  u"mailinglist.js"_s, u"mailinglist.php"_s, u"mlconfirm-fr.php"_s,
                                  u"mlconfirm.php"_s, u"unsubscribe.php"_s}));
    // The last language's form stays.
    EXPECT_TRUE(MessageOfAddress(u"?"_s + QString::fromUtf8(ReadBytes(mlfile(u"unsubscribe.php"_s)))
                                              .section(u"'?"_s, 1)
                                              .section(u'\'', 0, 0))
                    .contains(u"_iserv/mailinglist/mailinglist-fr.php"_s));
}

TEST_F(ISMailingListTest, UnsubscribeForm_PostsToTheLanguagesScript)
{
    open();
    // The form is requested straight from a generator, without run(), so no file needs to be
    // written. Its addresses start at _iserv/ because the message page that shows it lies in the
    // site's root.
    gen = std::make_unique<TQxGenerator>(*site, u"publish"_s);
    EXPECT_EQ(IS_MailingListGetUnsubscribeForm(*gen),
              u"<h1 style=\"text-align:center\">Unsubscribe</h1><script "
              "src=\"_iserv/mailinglist/mailinglist.js\"></script><div align=\"center\">Enter "
              "email address to unsubscribe:<br><form method=\"post\" "
              "action=\"_iserv/mailinglist/mailinglist.php\" onSubmit=\"return "
              "MailinglistAction()\"><input type=\"text\" class=\"input-large\" id=\"mlemail\" "
              "name=\"mlemail\"><br><input type=\"hidden\" name=\"mlconfaction\" "
              "value=\"unsub\"><input type=\"submit\" class=\"btn\" "
              "value=\"Unsubscribe\"></form></div>"_s);
    // The form for the enabled service must be taken before the switch is turned off, since both
    // calls read the same site. When off, the form posts to "#" instead of a script.
    const QString on = IS_MailingListGetUnsubscribeForm(*gen);
    site->SetUseISMailingList(false);
    const QString off = IS_MailingListGetUnsubscribeForm(*gen);
    EXPECT_TRUE(off.contains(u"action=\"#\""_s));
    // The message page shows the form as it is: it must parse as the body it lands in.
    ExpectCleanMarkups({on, off}, {u"on"_s, u"off"_s}, {u"onsubmit"_s}, {},
                       {u"align"_s, u"method"_s, u"action"_s});
}

// The redirect keeps the message page's query whole whatever the check code after its "$"
// starts with: a letter once read as a PHP variable there.
TEST_F(ISMailingListTest, Unsubscribe_SendsToTheLanguagesMessagePageWithTheFormWhole)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    bool sawLetter = false;
    bool sawDigit = false;
    // Tries up to 40 keys until one check code starts with a digit and another with something
    // else. Attempt 3 writes 64 times '3', and attempt 12 writes "1212..." cut to 64 characters.
    for (int attempt = 0; attempt < 40 && !(sawLetter && sawDigit); ++attempt) {
        // Each secret gives the form another check code.
        WriteBytes(siteDir() + u"/Data/site_secret.key"_s,
                   QByteArray::number(attempt).repeated(64).left(64));
        // The site is opened only after the key file has been written, so its check codes come
        // from this attempt's key.
        open();
        run(u"publish"_s);
        // Builds the address that the script should redirect to from the same form and site.
        // Everything after its first '?' must come back unchanged in the Location header.
        const QString address = site->MakeMsgPageURL(IS_MailingListGetUnsubscribeForm(*gen));
        const QString query = address.section(u'?', 1);
        const QChar first = query.section(u'$', 1).at(0);
        // Skips a kind that was already tested, so the server starts at most twice however many
        // keys are tried.
        if ((first.isDigit() && sawDigit) || (!first.isDigit() && sawLetter))
            continue;
        (first.isDigit() ? sawDigit : sawLetter) = true;
        SCOPED_TRACE(query.toStdString());

        QFile::remove(out(u"_message-fr.html"_s));
        WriteBytes(out(u"_message.html"_s), "main");
        QDir().mkpath(filePath(u"work"_s));
        PhpServer php(out(), filePath(u"work"_s));
        ASSERT_TRUE(php.start()) << php.errorString().toStdString();
        // FR selects _message-fr.html only if that file exists, so the language is matched in
        // lower case. A missing page, no language or a value with a path in it leads to
        // _message.html.
        const struct
        {
            const char *query;
            bool frPage;
            const char *page;
        } cases[] = {
            {"?lang=FR", false, "../../_message.html"},
            {"?lang=FR", true, "../../_message-fr.html"},
            {"", true, "../../_message.html"},
            {"?lang=../x", true, "../../_message.html"},
            // The line break is cut off: the header stays one line.
            {"?lang=fr%0D%0ALocation:%20http://x", true, "../../_message-fr.html"},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.query);
            if (c.frPage)
                WriteBytes(out(u"_message-fr.html"_s), "fr");
            else
                QFile::remove(out(u"_message-fr.html"_s));
            const LoopbackReply reply =
                php.get(u"/_iserv/mailinglist/unsubscribe.php"_s + QLatin1String(c.query));
            EXPECT_EQ(reply.status, 302) << reply.body.toStdString();
            // The page is relative to _iserv/mailinglist/, hence the two steps up to the output
            // root.
            EXPECT_EQ(QString::fromUtf8(reply.header("Location")),
                      QLatin1String(c.page) + u'?' + query);
        }
        EXPECT_FALSE(php.log().contains("Warning")) << php.log().toStdString();
    }
    // Without this check the test would pass even if the 40 keys had produced only one kind of
    // code.
    EXPECT_TRUE(sawLetter && sawDigit);
}

} // namespace uqxISMailingList_test
