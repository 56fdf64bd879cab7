/*
 * Checks the generated visitor comments of a site by running what comes out instead of comparing
 * text with a stored copy. Three small templates (page script, style sheet, posting script) go
 * into a data folder, IS_BlogGenerateFiles turns them into files of the output folder, and node,
 * php and an XML reader evaluate these. A test sets the options of the fixture's site, calls
 * generate(), then looks up values by name through page() and posting(). Repeated generate() calls
 * in one test share the site and the output folder, so settings and files of an earlier run are
 * still there for the next one; several tests depend on that.
 */
#include "generator/site/uqxISFiles.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/NodeScript.h"
#include "support/PhpServer.h"
#include "support/ShopTemplates.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include <optional>

using namespace Qt::StringLiterals;

namespace uqxISBlog_test {

// The page script: every placeholder stands where a whole literal does, the markers are
// statements of their own, and the script records what it would show.
const QString kPageStub = uR"JS(var alerts = [];
function alert(text) { alerts.push(text); }
var hidden = { name: HI_NAME, value: HI_VALUE, again: HI_NAME };
var texts = {
  closed: STR_COMMENTS_ARE_CLOSED, name: STR_YOUR_NAME, email: STR_YOUR_EMAIL,
  website: STR_YOUR_WEBSITE, text: STR_YOUR_TEXT, rating: STR_YOUR_RATING, send: STR_SEND,
  reqNote: STR_REQNOTE, one: STR_1_COMMENT, many: STR_N_COMMENTS, post: STR_POST_COMMENT,
  postAgain: STR_POST_COMMENT, adminLogin: MD5_ADMIN_LOGIN, badCommand: ERR_BAD_ADMINCMD,
  nameEmpty: ERR_NAME_EMPTY, badName: ERR_BAD_NAME, badEmail: ERR_BAD_EMAIL, badUrl: ERR_BAD_URL,
  textEmpty: ERR_TEXT_EMPTY, textEmptyAgain: ERR_TEXT_EMPTY, tooLong: ERR_TEXT_TOOLONG,
  intro: ERR_VALUES_INCORRECT, ext: FML_EXT, cookie: COOKIE_NAME, cookieAgain: COOKIE_NAME,
  maxLen: MAX_COMLEN, maxLenAgain: MAX_COMLEN
};
var addUrl = "_iserv/blog/blog_addcom.php?paraid=";
var posted = false;
function post() {
  POSTCOMMENT_PREVIEW
  posted = true;
}
post();
var rated = false, notRated = null;
RATY_START
rated = true; notRated = RATY_NORATEDMSG;
RATY_END
var postForm = "";
var own = null;
CAPTCHA_START
own = { prompt: CAP_PROMPT, badCode: CAP_BADCODE, noScript: NO_JS_ALERT };
CAPTCHA_END
var secondBlock = false;
CAPTCHA_START
secondBlock = true;
CAPTCHA_END
)JS"_s;

// BORDER_COLOR stands in two places, so a replacement that stops after the first one shows up in
// the count the style sheet test makes. POSTED_DATE stands in element content because markup
// replaces it, not plain text; in an attribute the same replacement would break the XML.
const QString kStyleStub = uR"XSL(<?xml version="1.0" encoding="UTF-8"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
<xsl:template match="/">
<xsl:for-each select="comments/comment"><xsl:sort select="date" order="SORT_ORDER"/>
<div style="border:1px solid BORDER_COLOR"><span>POSTED_ON POSTED_DATE POSTED_BY <xsl:value-of select="name"/></span></div>
<hr style="color:BORDER_COLOR"/>
</xsl:for-each>
</xsl:template>
</xsl:stylesheet>
)XSL"_s;

// The posting script, valid PHP that only fills $blog when included. ERR_MSG_IP comes first and
// bare, where a search for "ERR_MSG" would meet it first.
const QString kPostStub = uR"PHP(<?php
$blog = array(
  'errMsgIp' => ERR_MSG_IP,
  'errMsg' => ERR_MSG,
  'recaptchaErr' => 'STR_RECAPTCHA_ERR', 'recaptchaErrAgain' => 'STR_RECAPTCHA_ERR',
  'turnstileErr' => 'STR_TURNSTILE_ERR',
  'delay' => SEC_DELAY,
  'hiName' => 'HI_NAME', 'hiValue' => 'HI_VALUE',
  'adminLogin' => 'MD5_ADMIN_LOGIN', 'adminPasswd' => 'MD5_ADMIN_PASSWD',
  'badPassword' => 'ERR_BAD_ADMINPWD', 'badCommand' => 'ERR_BAD_ADMINCMD',
  'badIndex' => 'ERR_BAD_ADMINCOMIDX',
  'recaptchaKey' => '%RECAPTCHA_SK%', 'turnstileKey' => '%TURNSTILE_SK%',
  'mail' => null
);
/*MAIL_BLOCK_START*/
$blog['mail'] = array( 'to' => 'ADMIN_NOTIFY_EMAIL', 'toAgain' => 'ADMIN_NOTIFY_EMAIL',
  'account' => '%MAIL_ACCOUNT%', 'subject' => 'ADMIN_NOTIFY_SUBJECT', 'from' => 'POSTED_FROM' );
/*MAIL_BLOCK_END*/
)PHP"_s;

// The messages the comments read, as a catalogue: each its own text.
const QList<std::pair<QString, QString>> kMessages = {
    {u"User comments: closed comments text"_s, u"Closed."_s},
    {u"User comments: post form name prompt"_s, u"Name"_s},
    {u"User comments: post form email prompt"_s, u"E-mail"_s},
    {u"User comments: post form website prompt"_s, u"Website"_s},
    {u"User comments: post form message prompt"_s, u"Comment"_s},
    {u"User comments: post form rating prompt"_s, u"Rating"_s},
    {u"User comments: post form send button caption"_s, u"Send"_s},
    {u"User comments: required field note"_s, u"* required"_s},
    {u"User comments: view comments link label (singular)"_s, u"{N} comment ({N})"_s},
    {u"User comments: view comments link label (plural)"_s, u"{N} comments"_s},
    {u"User comments: post a comment link label"_s, u"Post a comment"_s},
    {u"User comments: error message if name is empty"_s, u"No name."_s},
    {u"User comments: error message if name has bad characters"_s, u"Bad name."_s},
    {u"User comments: error message if email address is invalid"_s, u"Bad e-mail."_s},
    {u"User comments: error message if website url is invalid"_s, u"Bad address."_s},
    {u"User comments: error message if comment is empty"_s, u"No comment."_s},
    {u"User comments: error message if comment is too long"_s, u"At most {n} letters, {N}."_s},
    {u"User comments: error message introduction"_s, u"Not posted:"_s},
    {u"User comments: label before the date in a comment caption"_s, u"Posted on"_s},
    {u"User comments: label between the date and the author in a comment caption"_s, u"by"_s},
    {u"User comments: error message to display when the comment can't be posted"_s,
     u"Not recorded."_s},
    {u"User comments: error message to display when posting again"_s, u"Wait."_s},
    {u"User comments: not rated yet hint"_s, u"Not rated"_s},
    {u"Captcha protection: enter code prompt"_s, u"Type the code:"_s},
    {u"Captcha protection: wrong code error message"_s, u"Wrong code."_s},
    {u"Javascript disabled alert"_s, u"No JavaScript."_s},
    {u"Form field required alert"_s, u"{s} is required, {S}."_s},
};

// The values the page script's run leaves, by name.
const QStringList kPageValues = {u"alerts"_s, u"hidden"_s,     u"texts"_s,    u"addUrl"_s,
                                 u"posted"_s, u"rated"_s,      u"notRated"_s, u"postForm"_s,
                                 u"own"_s,    u"secondBlock"_s};

// The site's nodes stand side by side without an enclosing root. The de entry is the second
// language that tests pass to generate(), giving files with "-de" in their names; lcid 1033 is US
// English, and the style sheet test expects dates as month/day/year.
const QString kSite =
    u"<general><lcid>1033</lcid></general><host><remote_site>https://example.com</remote_site>"
    "</host><multilingual><enabled>1</enabled><languages><de/></languages></multilingual>"
    "<topics><topic uid=\"home\" type=\"page\"><general><title>Home</title><htmlfilename>"
    "index.html</htmlfilename></general></topic></topics>"_s;

// Fixture with an open site, an output folder and a data folder of its own. It holds the helpers
// that generate and evaluate the files; a test that calls generate(), page() or posting() needs
// node or php and belongs to ISBlogToolsTest below.
class ISBlogTest : public SiteTest
{
protected:
    void SetUp() override
    {
        // The base class goes first, then the data folder, then the site: the last mkpath() asks
        // the open site for FDirData, so it can't move up.
        SiteTest::SetUp();
        // These three texts become the blog templates of the iserv set. ownDataFolder() later adds
        // icons and scripts to the same folder, so main.dataDir has to keep pointing to it.
        main.dataDir = DataFolderWithTemplates(filePath(u"data"_s), u"iserv"_s,
                                               {{u"blog/blog.js"_s, kPageStub},
                                                {u"blog/blog.xsl"_s, kStyleStub},
                                                {u"blog/blog_addcom.php"_s, kPostStub}});
        site = openSite(kSite);
        site->FDirOutput = out();
        QDir().mkpath(out());
        QDir().mkpath(site->FDirData);
    }
    void TearDown() override
    {
        // The site is released before the base class takes its part down. Left to the member's
        // destructor, it would live on past SiteTest::TearDown().
        site.reset();
        SiteTest::TearDown();
    }

    // Ends with a slash, as blog() does; callers append file names directly, so dropping it would
    // join the folder's name with the file's.
    QString out() const { return filePath(u"out/"_s); }
    QString blog() const { return out() + u"_iserv/blog/"_s; }
    // Writes straight into the site's document. A value stays until it is overwritten, so tests
    // that loop over a switch write "0" as well as "1" and don't just leave it out.
    void config(const QString &key, const QString &value)
    {
        site->FXMLData->WriteString(u"site.iserv.blog.config."_s + key, value);
    }
    // A folder of the test's data folder ("templates/icons/" ...) of its own. A link to the
    // program's data on the way becomes an empty folder: nothing may land in the build's data.
    QString ownDataFolder(const QString &relative)
    {
        // Goes down one part at a time: "templates/icons/" checks and makes templates/, then
        // templates/icons/. Checking just the last folder would miss a link higher up, and
        // mkpath() would then create folders at the link's target. main.dataDir must end with a
        // slash, since the first part is appended to it as it is.
        QString folder = main.dataDir;
        for (const QString &part : relative.split(u'/', Qt::SkipEmptyParts)) {
            folder += part + u'/';
            // cleanPath() takes the trailing slash off, so that the test and the removal concern
            // the link itself. QFile::remove() deletes the link and leaves the folder it points to
            // alone.
            if (QFileInfo(QDir::cleanPath(folder)).isSymLink())
                QFile::remove(QDir::cleanPath(folder));
            QDir().mkpath(folder);
        }
        return folder;
    }

    // Generates the comments of mode and language with these site messages (the catalogue above
    // otherwise); the files are checked by node and php.
    void generate(const QString &mode, const QString &lang = QString(),
                  const QList<std::pair<QString, QString>> &messages = kMessages,
                  bool minify = false)
    {
        // A new generator for each call, so mode, minifying and language don't carry over; what
        // does carry over is the site and the files on disk.
        TQxGenerator gen(*site, mode);
        gen.FMinifyJS = minify;
        if (!lang.isEmpty())
            gen.SetLanguage(lang, true);
        // The messages argument counts for the main language alone. With a language given it is
        // ignored, and the test of the second language expects German texts that don't come from
        // kMessages.
        if (lang.isEmpty()) {
            QString catalogue;
            // One entry per line, such as "Captcha protection: wrong code error message=Wrong
            // code." and a line break. A message must therefore hold no line break of its own,
            // which is why the hostile messages are built without one.
            for (const auto &[id, text] : messages)
                catalogue += id + u'=' + text + u"\r\n"_s;
            // Both catalogues get the same text, so it makes no difference in which of them a
            // message is looked up.
            site->FML_LC_SiteUsr = catalogue;
            site->FML_LC_SiteDef = catalogue;
        }
        IS_BlogGenerateFiles(gen);
        // Empty for the main language and "-de" for de, which gives blog.js and blog-de.js. page()
        // and posting() take the same ending.
        const QString ext = gen.LangExt();
        const QString error = NodeSyntaxError(blog() + u"blog"_s + ext + u".js"_s);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        // The other modes must leave no posting script behind, so there is nothing to check for
        // php then.
        if (mode == u"publish"_s) {
            EXPECT_EQ(PhpLintError(blog() + u"blog_addcom"_s + ext + u".php"_s), QString());
        }
        expectWellFormed(blog() + u"blog"_s + ext + u".xsl"_s);
    }

    // The page script's values after a run in node, by name.
    QJsonObject page(const QString &ext = QString())
    {
        // Runs the generated script and pairs each result with its name by position: the value at
        // index 1 belongs to kPageValues.at(1), "hidden". If the run fails, the error is reported
        // together with the script, and names without a value read as undefined in the tests.
        const QString script = QString::fromUtf8(ReadBytes(blog() + u"blog"_s + ext + u".js"_s));
        QString error;
        const QJsonArray values = NodeValues(script, kPageValues, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << script.toStdString();
        QJsonObject result;
        for (qsizetype i = 0; i < values.size(); ++i)
            result.insert(kPageValues.at(i), values.at(i));
        return result;
    }

    // The posting script's $blog after php includes it.
    QJsonObject posting(const QString &ext = QString())
    {
        QProcess php;
        // The "--" ends php's own options, so the path arrives as $argv[1]. The include runs at
        // the top level, which makes the script's $blog visible to json_encode().
        php.start(u"php"_s, {u"-r"_s, u"include $argv[1]; echo json_encode($blog);"_s, u"--"_s,
                             blog() + u"blog_addcom"_s + ext + u".php"_s});
        EXPECT_TRUE(php.waitForFinished(20000));
        const QByteArray output = php.readAllStandardOutput();
        const QJsonObject values = QJsonDocument::fromJson(output).object();
        // Anything printed beside the JSON, a php warning for example, makes the parse fail and
        // leaves the object empty. The failure message therefore shows both output streams.
        EXPECT_FALSE(values.isEmpty())
            << output.toStdString() << php.readAllStandardError().toStdString();
        return values;
    }

    static void expectWellFormed(const QString &file)
    {
        // A syntax error ends the loop too, because atEnd() turns true on it; hasError() then
        // tells a broken file from one read to its end.
        QXmlStreamReader xml(ReadBytes(file));
        while (!xml.atEnd())
            xml.readNext();
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    }

    // Made in SetUp() and released in TearDown(). It stays null when the derived fixture skips the
    // test.
    std::unique_ptr<TQxSite> site;
};

// For tests that run the generated files. Without node or php they are reported as skipped, not as
// failed.
class ISBlogToolsTest : public ISBlogTest
{
protected:
    void SetUp() override
    {
        // The skip leaves SetUp() at once, so nothing of the site exists and the test body doesn't
        // run. GoogleTest still calls TearDown(), which therefore has to cope with a null site and
        // a base class that was not set up.
        if (!HaveNode() || QStandardPaths::findExecutable(u"php"_s).isEmpty())
            GTEST_SKIP() << "node or php is missing";
        ISBlogTest::SetUp();
    }
};

// Runs the same template through the modes and compares what the page script does. In publish it
// posts and carries the hidden name and value; in preview and design it alerts instead, and files
// of an earlier publish run have to go.
TEST_F(ISBlogToolsTest, Modes_OnlyThePublishedScriptPostsAndHoldsTheHiddenPair)
{
    struct Case
    {
        const char *mode;
        bool minify;
    };
    // The minified run goes through the same checks as the plain one. They look at values after a
    // run, so the changed layout of the script doesn't matter.
    for (const Case &c : {Case{"publish", false}, Case{"publish", true}, Case{"preview", false},
                          Case{"design", false}}) {
        SCOPED_TRACE(std::string(c.mode) + (c.minify ? " minified" : ""));
        // A publish run leaves its posting script and a folder check page behind.
        generate(u"publish"_s);
        // Written by hand so that the file is there in every case; the preview and design runs
        // must then remove it along with blog_addcom.php.
        WriteBytes(blog() + u"phpcap.php"_s, "<?php");
        generate(QLatin1String(c.mode), QString(), kMessages, c.minify);

        const QJsonObject values = page();
        const QJsonObject hidden = values[u"hidden"_s].toObject();
        const QJsonObject texts = values[u"texts"_s].toObject();
        EXPECT_EQ(texts[u"adminLogin"_s], u""_s);
        if (QLatin1String(c.mode) == u"publish"_s) {
            // The code follows from the length and the site's id, so calling MakeAlphaCode() again
            // gives the same letters. The page script and the posting script depend on this: both
            // hold the pair, and the posting test compares its side with the same two calls.
            EXPECT_EQ(hidden[u"name"_s], MakeAlphaCode(8, site->UniqueID()));
            EXPECT_EQ(hidden[u"value"_s], MakeAlphaCode(32, site->UniqueID()));
            EXPECT_EQ(hidden[u"again"_s], hidden[u"name"_s]);
            EXPECT_EQ(hidden[u"name"_s].toString().size(), 8);
            EXPECT_EQ(values[u"addUrl"_s], u"_iserv/blog/blog_addcom.php?paraid="_s);
            EXPECT_EQ(values[u"alerts"_s].toArray().size(), 0);
            // POSTCOMMENT_PREVIEW stands before "posted = true" inside post(). In publish it
            // leaves nothing that stops the function, so the flag is set.
            EXPECT_EQ(values[u"posted"_s], true);
            EXPECT_TRUE(QFileInfo::exists(blog() + u"blog_addcom.php"_s));
        } else {
            EXPECT_EQ(hidden[u"name"_s], u""_s);
            EXPECT_EQ(hidden[u"value"_s], u""_s);
            // Outside publish, 32 lower-case letters replace the whole address literal, so the
            // page script doesn't name a posting script that isn't there.
            EXPECT_TRUE(QRegularExpression(u"^[a-z]{32}$"_s)
                            .match(values[u"addUrl"_s].toString())
                            .hasMatch())
                << values[u"addUrl"_s].toString().toStdString();
            EXPECT_EQ(values[u"alerts"_s].toArray(),
                      QJsonArray({_("PREVIEW MODE : you can't use the user comments feature from "
                                    "the local preview of your website but only from the "
                                    "published version.")}));
            // The alert alone would not do: the code put in for POSTCOMMENT_PREVIEW also has to
            // leave post() before the next statement, or the flag would be true.
            EXPECT_EQ(values[u"posted"_s], false);
            EXPECT_FALSE(QFileInfo::exists(blog() + u"blog_addcom.php"_s));
            EXPECT_FALSE(QFileInfo::exists(blog() + u"phpcap.php"_s));
        }
        EXPECT_EQ(ReadBytes(blog() + u"index.html"_s), "<html></html>");
        EXPECT_TRUE(QFileInfo::exists(blog() + u"blog.xsl"_s));
    }
}

TEST_F(ISBlogToolsTest, PostingScript_ValuesAndNoAdministratorDigests)
{
    site->SetISAdminLogin(u"boss"_s);
    site->SetISAdminPassword(u"secret"_s);
    // The setting counts minutes and the script counts seconds: 5 * 60 = 300, the number expected
    // for SEC_DELAY below. It is compared as a number, since the template has no quotes there.
    config(u"postdelay"_s, u"5"_s);
    generate(u"publish"_s);

    const QJsonObject values = posting();
    // Shows that ERR_MSG was not replaced inside ERR_MSG_IP. That would leave the text "Not
    // recorded." with _IP behind its closing quote, which php can't parse.
    EXPECT_EQ(values[u"errMsgIp"_s], u"Wait."_s);
    EXPECT_EQ(values[u"errMsg"_s], u"Not recorded."_s);
    // {s} takes the service's name and {S} stays as it is, so the replacement has to respect case.
    EXPECT_EQ(values[u"recaptchaErr"_s], u"ReCaptcha is required, {S}."_s);
    EXPECT_EQ(values[u"recaptchaErrAgain"_s], values[u"recaptchaErr"_s]);
    EXPECT_EQ(values[u"turnstileErr"_s], u"Turnstile is required, {S}."_s);
    EXPECT_EQ(values[u"delay"_s], 300);
    EXPECT_EQ(values[u"hiName"_s], MakeAlphaCode(8, site->UniqueID()));
    EXPECT_EQ(values[u"hiValue"_s], MakeAlphaCode(32, site->UniqueID()));
    EXPECT_EQ(values[u"adminLogin"_s], u""_s);
    EXPECT_EQ(values[u"adminPasswd"_s], u""_s);
    EXPECT_EQ(values[u"badPassword"_s],
              _("Posting with this name is not allowed, please use another name"));
    EXPECT_EQ(values[u"badIndex"_s], _("Invalid index used in administrative command"));
    const QByteArray text = ReadBytes(blog() + u"blog_addcom.php"_s);
    // Searches the raw file, because a value check would miss a login or password left in another
    // place. "MD5_ADMIN" is the common start of both placeholders and finds either one if it was
    // not replaced.
    for (const QString &secret : {u"boss"_s, u"secret"_s, u"MD5_ADMIN"_s}) {
        SCOPED_TRACE(secret.toStdString());
        EXPECT_FALSE(text.contains(secret.toUtf8()));
    }
    EXPECT_FALSE(ReadBytes(blog() + u"blog.js"_s).contains("boss"));
}

TEST_F(ISBlogToolsTest, CookieName_FilledOnceAndKept)
{
    generate(u"preview"_s);
    // The first run finds no name, makes one of 8 characters and stores it in the site's document.
    // The publish run below reads it from there, so preview and publish share one name; a new name
    // for each run would cut visitors off from the cookies they already have.
    const QString name = site->FXMLData->ReadString(u"site.iserv.blog.config.cookiename"_s);
    EXPECT_EQ(name.size(), 8);
    // A name for the visitors' cookies, not a change the author made.
    EXPECT_FALSE(site->Modified());
    EXPECT_EQ(page()[u"texts"_s].toObject()[u"cookie"_s], name);

    generate(u"publish"_s);
    const QJsonObject texts = page()[u"texts"_s].toObject();
    EXPECT_EQ(texts[u"cookie"_s], name);
    EXPECT_EQ(texts[u"cookieAgain"_s], name);
    EXPECT_EQ(site->FXMLData->ReadString(u"site.iserv.blog.config.cookiename"_s), name);
}

TEST_F(ISBlogToolsTest, Texts_LengthLimitAndCountsInTheirPlaces)
{
    config(u"maxcomlen"_s, u"500"_s);
    generate(u"publish"_s);
    const QJsonObject texts = page()[u"texts"_s].toObject();
    // {n} takes the limit, here 500, while {N} stays: the two differ in case alone.
    EXPECT_EQ(texts[u"tooLong"_s], u"At most 500 letters, {N}."_s);
    // A number and not the text "500": the template puts MAX_COMLEN where a bare value stands, and
    // a quoted one would fail this comparison.
    EXPECT_EQ(texts[u"maxLen"_s], 500);
    EXPECT_EQ(texts[u"maxLenAgain"_s], 500);
    // The first {N} becomes %n and a second one stays, so "{N} comment ({N})" turns into "%n
    // comment ({N})".
    EXPECT_EQ(texts[u"one"_s], u"%n comment ({N})"_s);
    EXPECT_EQ(texts[u"many"_s], u"%n comments"_s);
    EXPECT_EQ(texts[u"post"_s], u"Post a comment"_s);
    EXPECT_EQ(texts[u"postAgain"_s], u"Post a comment"_s);
    EXPECT_EQ(texts[u"textEmptyAgain"_s], u"No comment."_s);
    EXPECT_EQ(texts[u"send"_s], u"Send"_s);
    EXPECT_EQ(texts[u"ext"_s], u""_s);
}

// Goes through the kinds of captcha and how they combine. The page gets one kind at most,
// reCAPTCHA before Turnstile and either of them before the site's own, while the posting script
// gets the secret key of each service that is switched on.
TEST_F(ISBlogToolsTest, Captcha_FirstMatchingKindInThePageBothKeysToThePostingScript)
{
    struct Case
    {
        const char *what;
        const char *mode;
        bool reCaptcha, turnstile, own, noCaptcha;
        const char *widget; // a piece of postForm; empty for none
        // True when the content of both CAPTCHA blocks in the page script must run, which happens
        // for the site's own captcha without nocaptcha.
        bool ownBlock;
    };
    const Case cases[] = {
        {"reCAPTCHA", "publish", true, false, false, false, "class=\"g-recaptcha controls\"",
         false},
        {"Turnstile", "publish", false, true, false, false, "class=\"cf-turnstile controls\"",
         false},
        {"both: reCAPTCHA wins", "publish", true, true, true, false, "data-sitekey=\"re-public\"",
         false},
        {"both with nocaptcha", "publish", true, true, false, true, "", false},
        {"own captcha", "publish", false, false, true, false, "", true},
        {"own captcha with nocaptcha", "publish", false, false, true, true, "", false},
        {"none", "publish", false, false, false, false, "", false},
        {"preview shows the widget", "preview", false, true, false, false, "turnstile/v0/api.js",
         false},
        {"design shows a notice", "design", false, true, false, false,
         "<b>Cloudflare Turnstile</b>", false},
    };
    const QString img = ownDataFolder(u"templates/scripts/_design/img/"_s);
    // The design notice shows this picture. It has to be in the data folder before the design case
    // runs, as the check after the loop expects its copy in _frame/.
    WriteBytes(img + u"turnstile.png"_s, "PNG");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case sets all the switches and keys, because the site is shared by the cases and a
        // switch left on would decide the next one.
        site->SetUseReCaptcha(c.reCaptcha);
        site->SetReCaptchaPubKey(u"re-public"_s);
        site->SetReCaptchaPrivKey(u"re-secret"_s);
        site->SetUseTurnstile(c.turnstile);
        site->SetTurnstilePubKey(u"ts-public"_s);
        site->SetTurnstilePrivKey(u"ts-secret"_s);
        site->SetEnableCaptcha(c.own);
        config(u"nocaptcha"_s, c.noCaptcha ? u"1"_s : u"0"_s);
        generate(QLatin1String(c.mode));

        const QJsonObject values = page();
        const QString postForm = values[u"postForm"_s].toString();
        // An empty widget text means that no service may have added anything; postForm then still
        // holds the empty string the template gives it.
        if (*c.widget) {
            EXPECT_TRUE(postForm.contains(QLatin1String(c.widget))) << postForm.toStdString();
            EXPECT_TRUE(postForm.startsWith(u"<div class=\"control-group\">"_s));
            EXPECT_TRUE(postForm.endsWith(u"</div>"_s));
        } else {
            EXPECT_EQ(postForm, u""_s);
        }
        // The site's own captcha keeps the content of every block; the other kinds leave none.
        EXPECT_EQ(values[u"secondBlock"_s], c.ownBlock);
        if (c.ownBlock) {
            EXPECT_EQ(values[u"own"_s].toObject(),
                      QJsonObject({{u"prompt"_s, u"Type the code:"_s},
                                   {u"badCode"_s, u"Wrong code."_s},
                                   {u"noScript"_s, u"No JavaScript."_s}}));
        } else {
            // The template starts with null, so null here shows that the assignment between the
            // markers was removed.
            EXPECT_TRUE(values[u"own"_s].isNull());
        }
        if (QLatin1String(c.mode) == u"publish"_s) {
            const QJsonObject post = posting();
            // The key follows the service's switch and not what the page shows: in "both with
            // nocaptcha" the form stays empty, yet both secret keys arrive here. A key whose
            // service is off must be left empty even though the site has one.
            EXPECT_EQ(post[u"recaptchaKey"_s], c.reCaptcha ? u"re-secret"_s : u""_s);
            EXPECT_EQ(post[u"turnstileKey"_s], c.turnstile ? u"ts-secret"_s : u""_s);
        }
    }
    // The notice shows the service's picture next to the design page.
    EXPECT_EQ(ReadBytes(out() + u"_frame/turnstile.png"_s), "PNG");
}

TEST_F(ISBlogToolsTest, Captcha_WidgetSpeaksTheLanguageAndKeysStayInTheirAttribute)
{
    // The quotes in this key would close data-sitekey and start an onload attribute. The expected
    // text has each as &quot;, so the whole key stays one attribute value.
    const QString key = u"k\" onload=\"alert(1)"_s;
    const QString attribute = u"data-sitekey=\"k&quot; onload=&quot;alert(1)\""_s;
    for (const bool reCaptcha : {true, false}) {
        SCOPED_TRACE(reCaptcha ? "reCAPTCHA" : "Turnstile");
        site->SetUseReCaptcha(reCaptcha);
        // One service is on in each pass, so the widget found in postForm belongs to the one being
        // tested.
        site->SetUseTurnstile(!reCaptcha);
        // Written as a document may hold them: the setters would drop the double quotes.
        site->FXMLData->WriteString(u"site.general.recaptcha.pubkey"_s, key);
        site->FXMLData->WriteString(u"site.general.turnstile.pubkey"_s, key);
        generate(u"publish"_s, u"de"_s);
        const QString postForm = page(u"-de"_s)[u"postForm"_s].toString();
        EXPECT_TRUE(postForm.contains(attribute)) << postForm.toStdString();
        // Works in both directions: the reCAPTCHA address must carry hl=de, and the Turnstile pass
        // must not contain that address at all.
        EXPECT_EQ(postForm.contains(u"/recaptcha/api.js?hl=de\""_s), reCaptcha)
            << postForm.toStdString();
    }
}

TEST_F(ISBlogToolsTest, SecondLanguage_OwnFilesBesideTheMainOnes)
{
    generate(u"publish"_s);
    // Runs after the main language on the same output. The checks below need both sets of files,
    // so this run may neither replace nor remove the first one's.
    generate(u"publish"_s, u"de"_s);
    for (const char *name : {"blog.js", "blog.xsl", "blog_addcom.php", "blog-de.js", "blog-de.xsl",
                             "blog_addcom-de.php"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QFileInfo::exists(blog() + QLatin1String(name)));
    }
    const QJsonObject texts = page(u"-de"_s)[u"texts"_s].toObject();
    EXPECT_EQ(texts[u"ext"_s], u"-de"_s);
    EXPECT_EQ(texts[u"send"_s], u"Kommentar senden"_s);
    EXPECT_EQ(posting(u"-de"_s)[u"errMsgIp"_s],
              u"Sie haben gerade einen Kommentar veröffentlicht. Bitte warten Sie einen Moment, "
              "bevor Sie einen weiteren senden."_s);
    // The main script is read again after the German run, to show that it kept its own text.
    EXPECT_EQ(page()[u"texts"_s].toObject()[u"send"_s], u"Send"_s);

    // A preview clears away the posting script of its own language; the published one of the main
    // language has to survive it.
    generate(u"preview"_s, u"de"_s);
    EXPECT_FALSE(QFileInfo::exists(blog() + u"blog_addcom-de.php"_s));
    EXPECT_TRUE(QFileInfo::exists(blog() + u"blog_addcom.php"_s));
}

TEST_F(ISBlogToolsTest, Icons_LaidOutOnceUntilTheOutputLosesThem)
{
    const QString icons = ownDataFolder(u"templates/icons/"_s);
    // Numbers 02 and 43 are the icons used when nothing is set, for showing comments and for
    // adding one. 07 is there for the setting made further down. Each holds different text, so the
    // checks can tell which one was copied.
    WriteBytes(icons + u"blog02.svg"_s, "<svg id=\"02\"/>");
    WriteBytes(icons + u"blog43.svg"_s, "<svg id=\"43\"/>");
    WriteBytes(icons + u"blog07.svg"_s, "<svg id=\"07\"/>");
    // The clean-up of old pictures must reach subfolders too, and must go by name: blog1.gif and
    // old/blog2.gif disappear, other.gif stays.
    QDir().mkpath(blog() + u"old/"_s);
    WriteBytes(blog() + u"blog1.gif"_s, "GIF");
    WriteBytes(blog() + u"old/blog2.gif"_s, "GIF");
    WriteBytes(blog() + u"other.gif"_s, "GIF");

    generate(u"preview"_s);
    EXPECT_EQ(ReadBytes(blog() + u"blog-comments.svg"_s), "<svg id=\"02\"/>");
    EXPECT_EQ(ReadBytes(blog() + u"blog-addcomment.svg"_s), "<svg id=\"43\"/>");
    EXPECT_FALSE(QFileInfo::exists(blog() + u"blog1.gif"_s));
    EXPECT_FALSE(QFileInfo::exists(blog() + u"old/blog2.gif"_s));
    EXPECT_TRUE(QFileInfo::exists(blog() + u"other.gif"_s));

    // The setting names a .png, yet blog07.svg is what gets copied in the end. The run right after
    // this line still keeps the 02 icon, because an icon already in the output is not laid out
    // again.
    config(u"iconshowcom"_s, u"blog07.png"_s);
    generate(u"preview"_s);
    EXPECT_EQ(ReadBytes(blog() + u"blog-comments.svg"_s), "<svg id=\"02\"/>");

    // With the file gone the next run has to lay it out again, and now the setting takes effect.
    QFile::remove(blog() + u"blog-comments.svg"_s);
    generate(u"preview"_s);
    EXPECT_EQ(ReadBytes(blog() + u"blog-comments.svg"_s), "<svg id=\"07\"/>");
}

TEST_F(ISBlogToolsTest, Rating_OnKeepsItsCodeAndScriptsOffRemovesBoth)
{
    const QString raty = ownDataFolder(u"templates/scripts/raty/"_s);
    WriteBytes(raty + u"jquery.raty.js"_s, "// raty");
    // On comes first, so that the second pass finds the raty folder in the output and has
    // something to remove. The other way round, the check that the script is gone would pass
    // without any removal.
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "on" : "off");
        config(u"rating"_s, on ? u"1"_s : u"0"_s);
        generate(u"publish"_s);
        const QJsonObject values = page();
        EXPECT_EQ(values[u"rated"_s], on);
        // Off removes the code between the markers, so notRated keeps the null of its declaration;
        // a default QJsonValue is that null.
        EXPECT_EQ(values[u"notRated"_s], on ? QJsonValue(u"Not rated"_s) : QJsonValue());
        EXPECT_EQ(QFileInfo::exists(out() + u"_frame/raty/jquery.raty.js"_s), on);
        EXPECT_FALSE(ReadBytes(blog() + u"blog.js"_s).contains("RATY_"));
    }
}

TEST_F(ISBlogToolsTest, MailBlock_NeedsNotificationAndFormToMail)
{
    struct Case
    {
        bool notify, form2mail;
    };
    config(u"mailnotifyaddr"_s, u"owner@example.com"_s);
    // The mail block stays in the first case alone. The other two switch off one condition each,
    // showing that neither is enough by itself.
    for (const Case &c : {Case{true, true}, Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(::testing::Message() << c.notify << c.form2mail);
        config(u"mailnotify"_s, c.notify ? u"1"_s : u"0"_s);
        site->SetUseISForm2mail(c.form2mail);
        generate(u"publish"_s);
        const QJsonObject values = posting();
        if (c.notify && c.form2mail) {
            const QJsonObject mail = values[u"mail"_s].toObject();
            EXPECT_EQ(mail[u"to"_s], u"owner@example.com"_s);
            EXPECT_EQ(mail[u"toAgain"_s], u"owner@example.com"_s);
            EXPECT_EQ(mail[u"subject"_s], _("A comment has been posted on your website"));
            // The merchant reads the notice in the program's language.
            EXPECT_EQ(mail[u"from"_s], GetUILanguage() == QLatin1String("fr")
                                           ? u"Posté depuis cette page : "_s
                                           : u"Posted from this page : "_s);
            // The template has the placeholder in quotes, and the quotes must go with it: what
            // replaces it is a php value of another type. A string here would mean that just the
            // name between the quotes was replaced.
            EXPECT_FALSE(mail[u"account"_s].isString());
        } else {
            // The template sets mail to null before the block, so null shows that the whole block
            // was cut out and not merely left with empty values.
            EXPECT_TRUE(values[u"mail"_s].isNull());
        }
        EXPECT_FALSE(ReadBytes(blog() + u"blog_addcom.php"_s).contains("MAIL_BLOCK"));
    }
}

TEST_F(ISBlogToolsTest, StyleSheet_OrderDateAndLabels)
{
    for (const bool lastFirst : {false, true}) {
        SCOPED_TRACE(lastFirst);
        config(u"lastfirst"_s, lastFirst ? u"1"_s : u"0"_s);
        generate(u"preview"_s);
        const QString xsl = QString::fromUtf8(ReadBytes(blog() + u"blog.xsl"_s));
        EXPECT_TRUE(xsl.contains(lastFirst ? u"order=\"descending\""_s : u"order=\"ascending\""_s));
        // The stored date begins with year, month and day without separators, and XPath counts
        // characters from 1: characters 5 and 6 are the month, 7 and 8 the day, 1 to 4 the year.
        // The label texts must end up on either side with their spaces.
        EXPECT_TRUE(xsl.contains(
            u"<span>Posted on <xsl:value-of select=\"substring(date,5,2)\" />/<xsl:value-of "
            "select=\"substring(date,7,2)\" />/<xsl:value-of select=\"substring(date,1,4)\" /> by "_s))
            << xsl.toStdString();
        // No colour is set in this test, so this is the default, and 2 is the number of places
        // BORDER_COLOR has in the template.
        EXPECT_EQ(xsl.count(u"#c0c0c0"_s), 2);
    }
}

// Puts one awkward text into messages, keys, address and subject, then reads it back from the
// running scripts. Whatever escaping the generator applies has to cancel out exactly when node and
// php evaluate the literals.
TEST_F(ISBlogToolsTest, Fuzz_HostileTextsComeBackIntact)
{
    // Each piece breaks a different context: quotes end a literal, the backslash escapes what
    // follows, $ and {$x} are filled in by php inside double quotes, and </script> ends a script
    // that stands in a page.
    const QString hostile = u"\" ' \\ $ {$x} </script>"_s;
    const QString hostileBreak = hostile + u"\r\n"_s;
    // What the page and the mail show of a text with a line break.
    const QString shown = hostile + u"<br>"_s;
    QList<std::pair<QString, QString>> messages;
    // A message with a placeholder keeps its text and gets the hostile part behind it, so the
    // replacement is tested too; the others are replaced entirely. The limit message becomes "At
    // most {n} letters, {N}." followed by the hostile text.
    for (const auto &[id, text] : kMessages)
        messages.append({id, text.contains(u'{') ? text + hostile : hostile});
    site->SetUseReCaptcha(true);
    site->SetUseTurnstile(true);
    for (const char *key : {"recaptcha.pubkey", "recaptcha.privkey", "turnstile.privkey"})
        site->FXMLData->WriteString(u"site.general."_s + QLatin1String(key), hostileBreak);
    // A name that is already set is kept, so this text has to come back as the cookie's name and
    // not a made-up one.
    config(u"cookiename"_s, hostile);
    config(u"mailnotify"_s, u"1"_s);
    config(u"mailnotifyaddr"_s, hostileBreak);
    config(u"mailnotifysubject"_s, hostileBreak);
    config(u"rating"_s, u"1"_s);

    // Publish has to come last: posting() below the loop reads the script this run leaves, and a
    // design run after it would remove the file.
    for (const char *mode : {"design", "publish"}) {
        SCOPED_TRACE(mode);
        generate(QLatin1String(mode), QString(), messages);
        const QJsonObject values = page();
        const QJsonObject texts = values[u"texts"_s].toObject();
        for (const char *key : {"closed", "name", "send", "post", "postAgain", "textEmpty", "intro",
                                "cookie", "cookieAgain"}) {
            SCOPED_TRACE(key);
            EXPECT_EQ(texts[QLatin1String(key)], hostile);
        }
        // No maxcomlen is set here, so the limit is the default of 2000.
        EXPECT_EQ(texts[u"tooLong"_s], u"At most 2000 letters, {N}."_s + hostile);
        EXPECT_EQ(texts[u"one"_s], u"%n comment ({N})"_s + hostile);
        EXPECT_EQ(values[u"notRated"_s], hostile);
        const QString xsl = QString::fromUtf8(ReadBytes(blog() + u"blog.xsl"_s));
        // The style sheet is not run, so its text is compared in the escaped form it has in the
        // file.
        EXPECT_TRUE(xsl.contains(HTMLEscapeText(hostile, u"\r\n"_s))) << xsl.toStdString();
    }

    const QJsonObject post = posting();
    EXPECT_EQ(post[u"errMsg"_s], hostile);
    EXPECT_EQ(post[u"errMsgIp"_s], hostile);
    EXPECT_EQ(post[u"recaptchaErr"_s], u"ReCaptcha is required, {S}."_s + hostile);
    // Keys and the mail address keep their line break, whereas the subject below must have it
    // turned into <br>.
    EXPECT_EQ(post[u"recaptchaKey"_s], hostileBreak);
    EXPECT_EQ(post[u"turnstileKey"_s], hostileBreak);
    const QJsonObject mail = post[u"mail"_s].toObject();
    EXPECT_EQ(mail[u"to"_s], hostileBreak);
    EXPECT_EQ(mail[u"subject"_s], shown);
}

// Uses the plain fixture: it copies files and runs no script, so it needs neither node nor php.
TEST_F(ISBlogTest, CopyDataToOutput_OnlyIntoAnOutputWithoutComments)
{
    const QString data = site->FDirData + u"_iserv/blog/data/"_s;
    QDir().mkpath(data);
    WriteBytes(data + u"home.xml"_s, "<comments/>");
    WriteBytes(data + u"home.txt"_s, "1");
    TQxGenerator gen(*site, u"preview"_s);

    // The output has no comments yet, so the whole data folder is copied, the .txt file as well as
    // the .xml.
    IS_BlogCopyDataToOutput(gen);
    EXPECT_EQ(ReadBytes(blog() + u"data/home.xml"_s), "<comments/>");
    EXPECT_EQ(ReadBytes(blog() + u"data/home.txt"_s), "1");

    WriteBytes(data + u"home.xml"_s, "<comments><comment/></comments>");
    WriteBytes(data + u"page.xml"_s, "<comments/>");
    // The output now has comments, and the second call must change nothing. home.xml keeps its
    // first content, and page.xml is not added although the output lacks it: the decision is made
    // for the folder, not file by file.
    IS_BlogCopyDataToOutput(gen);
    EXPECT_EQ(ReadBytes(blog() + u"data/home.xml"_s), "<comments/>");
    EXPECT_FALSE(QFileInfo::exists(blog() + u"data/page.xml"_s));
}

} // namespace uqxISBlog_test
