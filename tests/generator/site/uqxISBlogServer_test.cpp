/*
 * Builds small sites whose home page takes comments, then checks the generated page script,
 * stylesheet and PHP files, first as text and then by running them. The server cases follow one
 * path: publish() writes the site, serve() puts PHP in front of it, post() sends a form, and
 * stored() reads back the XML file the script wrote. That order matters, because the hidden form
 * pair comes from the open site and the requests go through the php server. Cases that need PHP,
 * node or Apache skip when the tool is missing. The last part uses a fixture of its own to fill in
 * the comment form in a browser.
 */
#include "generator/site/uqxISFiles.h"

#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxLocale.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/AdminBrowser.h"
#include "support/ApacheServer.h"
#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/IServSite.h"
#include "support/NodeScript.h"
#include "support/PhpServer.h"
#include "support/ServedBuild.h"
#include "support/ServedScripts.h"
#include "support/ShopDataFiles.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include <functional>

using namespace Qt::StringLiterals;

namespace uqxISBlogServer_test {

// generate() opens the site with this password and the moderation case logs in with it as "admin",
// so both must use the same constant.
const QString kPassword = u"Secret-Password-1"_s;
// The paraid value is the uid of the item in kSite. The script names its data files after it, so a
// new uid here also means new i-home paths in stored() and in the cases that read these files.
const QString kPage = u"/_iserv/blog/blog_addcom.php?paraid=i-home"_s;
const QString kAdmin = kAdminPage;

// The home page takes comments.
const QString kSite =
    u"<general><lcid>1033</lcid></general><iserv/><topics><topic uid=\"home\" type=\"page\">"
    "<general><title>Home</title><htmlfilename>index.html</htmlfilename></general>"
    "<iserv><blog><enabled>1</enabled><mode>allitems</mode></blog></iserv><data><items>"
    "<item uid=\"i-home\"><brickvals/></item></items></data></topic></topics>"_s;

// The messages the comments read: each its own text, so that each shows where it lands.
const QList<std::pair<QString, QString>> kMessages = {
    {u"User comments: closed comments text"_s, u"m-closed"_s},
    {u"User comments: post form name prompt"_s, u"m-name"_s},
    {u"User comments: post form email prompt"_s, u"m-email"_s},
    {u"User comments: post form website prompt"_s, u"m-website"_s},
    {u"User comments: post form message prompt"_s, u"m-text"_s},
    {u"User comments: post form rating prompt"_s, u"m-rating"_s},
    {u"User comments: post form send button caption"_s, u"m-send"_s},
    {u"User comments: required field note"_s, u"m-required"_s},
    {u"User comments: view comments link label (singular)"_s, u"{N} m-one"_s},
    {u"User comments: view comments link label (plural)"_s, u"{N} m-many"_s},
    {u"User comments: post a comment link label"_s, u"m-post"_s},
    {u"User comments: error message if name is empty"_s, u"m-name-empty"_s},
    {u"User comments: error message if name has bad characters"_s, u"m-bad-name"_s},
    {u"User comments: error message if email address is invalid"_s, u"m-bad-email"_s},
    {u"User comments: error message if website url is invalid"_s, u"m-bad-url"_s},
    {u"User comments: error message if comment is empty"_s, u"m-text-empty"_s},
    {u"User comments: error message if comment is too long"_s, u"m-too-long {N}"_s},
    {u"User comments: error message introduction"_s, u"m-intro"_s},
    {u"User comments: label before the date in a comment caption"_s, u"m-posted-on"_s},
    {u"User comments: label between the date and the author in a comment caption"_s,
     u"m-posted-by"_s},
    {u"User comments: error message to display when the comment can't be posted"_s,
     u"m-not-posted"_s},
    {u"User comments: error message to display when posting again"_s, u"m-wait"_s},
    {u"User comments: not rated yet hint"_s, u"m-not-rated"_s},
    {u"Captcha protection: enter code prompt"_s, u"m-cap-prompt"_s},
    {u"Captcha protection: wrong code error message"_s, u"m-cap-bad"_s},
    {u"Javascript disabled alert"_s, u"m-no-js"_s},
    {u"Form field required alert"_s, u"m-required-{s}"_s},
};

// The folder of the program's own comments templates.
QString TemplateFolder()
{
    // The trailing slash is needed: callers append a bare file name.
    return TestSourceDir() + u"/../data/templates/iserv/blog/"_s;
}

// A body that is no JSON object gives an empty object, so lookups fall back to their defaults: an
// empty string, 0 or false. A check that such a default would satisfy proves nothing about the
// answer.
QJsonObject Json(const LoopbackReply &reply)
{
    return QJsonDocument::fromJson(reply.body).object();
}

// The comments of an XML answer or file, each as name -> value of its elements.
QList<QMap<QString, QString>> Comments(const QByteArray &xml)
{
    // The list keeps the order of the document, which the moderation case relies on when it takes
    // the first comment.
    QList<QMap<QString, QString>> comments;
    QXmlStreamReader reader(xml);
    // The first call enters the root element. The loop ends at the root's end tag, so an empty
    // comments element gives an empty list without an error.
    while (reader.readNextStartElement()) {
        // Going on without skipping the element makes the next call step down to its first child,
        // so the comments are read by this same loop.
        if (reader.name() == u"comments"_s)
            continue;
        QMap<QString, QString> comment;
        // The id is an attribute, unlike the other values. It joins them in the map under "id", so
        // comparing two lists compares the ids too.
        comment.insert(u"id"_s, reader.attributes().value(u"id"_s).toString());
        // readElementText() moves to the end tag of the value, so the next call finds either the
        // next value or the end of the comment, which stops this loop.
        while (reader.readNextStartElement())
            comment.insert(reader.name().toString(), reader.readElementText());
        comments << comment;
    }
    // Broken XML also just ends the loops above, and would look like a short list. This reports
    // it, and an empty body counts as broken too. The comments read so far are still returned.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << xml.constData();
    return comments;
}

// The cases' set-ups reach the fixture through a reference: its members are public.
class ISBlogServerTest : public IServSiteTest
{
public:
    // Writes to the open site, so it belongs in a configure callback: generate() runs that after
    // its own defaults and before the files are written. A call after generate() changes nothing
    // in the files already written.
    void config(const QString &key, const QString &value)
    {
        site->FXMLData->WriteString(u"site.iserv.blog.config."_s + key, value);
    }
    // Generates the site in mode with the program's templates: comments rated, at most 20
    // characters, no delay, then the case's changes.
    void generate(const QString &mode,
                  const std::function<void(ISBlogServerTest &)> &configure = {})
    {
        // Comes first, because everything below writes to the site it opens.
        openIServSite(kSite, kPassword);
        QString catalogue;
        for (const auto &[id, text] : kMessages)
            catalogue += id + u'=' + text + u"\r\n"_s;
        // Both catalogues get the same lines, such as "User comments: post form name
        // prompt=m-name", so a message reads the same whichever of the two it is taken from.
        site->FML_LC_SiteUsr = catalogue;
        site->FML_LC_SiteDef = catalogue;
        // Without a delay a case can post twice in a row, as the moderation case does. Cases about
        // the delay set their own.
        config(u"postdelay"_s, u"0"_s);
        // A limit this short keeps the boundary texts small. It also shows up as a number in the
        // output: "m-too-long {N}" becomes "m-too-long 20".
        config(u"maxcomlen"_s, u"20"_s);
        config(u"rating"_s, u"1"_s);
        // Runs after the defaults so that a case can override them. An empty function tests as
        // false and is not called.
        if (configure)
            configure(*this);
        // Clears the last build together with the comments posted to it. Loops that publish once
        // per case count on this: a stored comment or a PHP file left from the round before would
        // falsify their checks.
        QDir(out()).removeRecursively();
        generateIServ(mode, out());
    }
    void publish(const std::function<void(ISBlogServerTest &)> &configure = {})
    {
        generate(u"publish"_s, configure);
    }
    QString out(const QString &relative = QString()) const
    {
        // Without an argument this is the folder itself, with a trailing slash. A relative path
        // must therefore not begin with a slash.
        return filePath(u"out/"_s) + relative;
    }
    // A file's text, its line ends as "\n" whatever the writer chose.
    QString text(const QString &relative) const
    {
        // Expectations that span lines, such as "function submit(uid, form, bar) {\n    ;\n",
        // match only with the line ends made equal.
        return QString::fromUtf8(ReadHostDataFile(out(relative))).replace(u"\r\n"_s, u"\n"_s);
    }
    // Works out the name again from the site's unique id, as the expected value for the generated
    // files. It depends on the site that is open now, so it has to be asked for after generate().
    QByteArray hiddenName() const { return MakeAlphaCode(8, site->UniqueID()).toUtf8(); }
    QByteArray hiddenValue() const { return MakeAlphaCode(32, site->UniqueID()).toUtf8(); }

    // A comment as the page script posts it, with the case's changes (a null value removes a
    // field; "hidden" stands for the publication's hidden field).
    LoopbackReply post(const LoopbackForm &changes = {}, const QString &path = kPage)
    {
        // This form passes every check of the posting script as it stands, so a refusal in a case
        // comes from that case's change.
        LoopbackForm form = {{"name", "Ada"},
                             {"email", "ada@example.net"},
                             {"website", "https://example.org/ada"},
                             {"text", "Nice page."},
                             {"rating", "4"},
                             {hiddenName(), hiddenValue()}};
        // The pair is taken by value, because the name may be replaced below while the caller's
        // list stays as it is.
        for (auto [name, value] : changes) {
            if (name == "hidden")
                name = hiddenName();
            // Dropping the old field first makes a change replace it instead of sending the name
            // twice. A name the form does not have, such as a captcha answer, is simply added.
            form.removeIf([&name](const auto &field) { return field.first == name; });
            // Null and empty differ here: QByteArray() leaves the field out of the request, while
            // "" sends it with an empty value.
            if (!value.isNull())
                form.append({name, value});
        }
        return php->post(path, form);
    }
    QList<QMap<QString, QString>> stored() const
    {
        // Posting creates the file, so a missing one means that no comment was kept, and the
        // result is an empty list, not an XML error. On the disk its name ends in .php and it
        // starts with a guard line. The host data helpers take the name without that ending.
        const QString file = out(u"_iserv/blog/data/i-home.xml"_s);
        return HostDataFileExists(file) ? Comments(ReadHostDataFile(file))
                                        : QList<QMap<QString, QString>>();
    }
};

// ---------------------------------------------------------------- the generated files

TEST_F(ISBlogServerTest, EveryPlaceholderLandsAtItsSpot)
{
    // These settings differ from the defaults of generate() so that the optional parts, such as
    // mail, captcha and sort order, are written and their places can be checked.
    publish([](ISBlogServerTest &t) {
        t.config(u"mailnotify"_s, u"1"_s);
        t.config(u"mailnotifyaddr"_s, u"owner@example.com"_s);
        t.config(u"mailnotifysubject"_s, u"m-subject"_s);
        // Two minutes, which the PHP file must hold in seconds: 2 * 60 = 120, as in "max( 0,
        // (int)120 )".
        t.config(u"postdelay"_s, u"2"_s);
        t.config(u"cookiename"_s, u"ck123456"_s);
        t.config(u"lastfirst"_s, u"1"_s);
        t.site->SetUseISForm2mail(true);
        t.site->SetEnableCaptcha(true);
    });
    const QString js = text(u"_iserv/blog/blog.js"_s);
    const QString xsl = text(u"_iserv/blog/blog.xsl"_s);
    // Inside this case php is the text of the file and hides the fixture's server of the same
    // name.
    const QString php = text(u"_iserv/blog/blog_addcom.php"_s);
    const QString name = QString::fromUtf8(hiddenName());
    const QString value = QString::fromUtf8(hiddenValue());
    // Stops the case when a code has the wrong length. With two empty codes the checks of the
    // hidden pair below would look for empty strings.
    ASSERT_EQ(name.size(), 8);
    ASSERT_EQ(value.size(), 32);
    // The expected texts include the code around a value, so a message that lands at the wrong
    // variable fails. The count labels turn {N} into %n for the page script to fill in, while the
    // length message gets its number now. The date is cut from its digits by one-based positions:
    // 20310405120000 gives "04", "05" and "2031", shown as 04/05/2031.
    const struct
    {
        // A reference, so the three long texts are not copied for every row. They must outlive the
        // table.
        const QString &file;
        QString expected;
    } cases[] = {
        {js, u"var hidden = { name: \"%1\", value: \"%2\" };"_s.arg(name, value)},
        {js, u"closed: \"m-closed\","_s},
        {js, u"name: \"m-name\","_s},
        {js, u"email: \"m-email\","_s},
        {js, u"website: \"m-website\","_s},
        {js, u"text: \"m-text\","_s},
        {js, u"rating: \"m-rating\","_s},
        {js, u"send: \"m-send\","_s},
        {js, u"required: \"m-required\","_s},
        {js, u"one: \"%n m-one\","_s},
        {js, u"many: \"%n m-many\","_s},
        {js, u"post: \"m-post\","_s},
        {js, u"nameEmpty: \"m-name-empty\","_s},
        {js, u"badName: \"m-bad-name\","_s},
        {js, u"badEmail: \"m-bad-email\","_s},
        {js, u"badUrl: \"m-bad-url\","_s},
        {js, u"textEmpty: \"m-text-empty\","_s},
        {js, u"tooLong: \"m-too-long 20\","_s},
        {js, u"intro: \"m-intro\""_s},
        {js, u"var langExt = \"\";"_s},
        {js, u"var cookieName = \"ck123456\";"_s},
        {js, u"var maxLength = 20;"_s},
        {js, u"? \"_iserv/blog/blog_addcom.php?paraid=\""_s},
        {js, u"notRated = \"m-not-rated\";"_s},
        {js, u"'\">' + \"m-cap-prompt\" + ' *</label>"_s},
        {js, u"ownCaptcha = { badCode: \"m-cap-bad\", missing: \"m-no-js\" };"_s},
        {js, u"function submit(uid, form, bar) {\n    ;\n"_s},
        {xsl, u"order=\"descending\""_s},
        {xsl, u"<span class=\"blg-on\">m-posted-on</span>"_s},
        {xsl,
         u"<span class=\"blg-date\"><xsl:value-of select=\"substring(date,5,2)\" />/<xsl:value-of "
         "select=\"substring(date,7,2)\" />/<xsl:value-of select=\"substring(date,1,4)\" />"
         "</span>"_s},
        {xsl, u"<span class=\"blg-by\">m-posted-by</span>"_s},
        {xsl, u"border-top:1px solid #c0c0c0"_s},
        {php, u"$blg_delay = max( 0, (int)120 );"_s},
        {php, u"$blg_max_length = max( 1, (int)20 );"_s},
        {php, u"$blg_captcha_asked = true === true;"_s},
        {php, u"$blg_hidden_name = (string)'%1';"_s.arg(name)},
        {php, u"$blg_hidden_value = (string)'%1';"_s.arg(value)},
        // The trap of first occurrences: each message at its own variable.
        {php, u"$blg_msg_again = (string)'m-wait';"_s},
        {php, u"$blg_msg_failed = (string)'m-not-posted';"_s},
        {php, u"$blg_msg_admin_name = (string)'Posting with this name is not allowed, please use "
              "another name';"_s},
        {php, u"$blg_msg_recaptcha = (string)'m-required-ReCaptcha';"_s},
        {php, u"$blg_msg_turnstile = (string)'m-required-Turnstile';"_s},
        {php, u"$blg_notify = array( 'to' => 'owner@example.com', 'subject' => 'm-subject',"_s},
        {php, u"'from_page' => '"_s +
                  (GetUILanguage() == u"fr"_s ? u"Post\u00e9 depuis cette page : "_s
                                              : u"Posted from this page : "_s) +
                  u"' );"_s},
    };
    for (const auto &c : cases) {
        // The check below reports only true or false, so the trace carries the text that was not
        // found.
        SCOPED_TRACE(c.expected.toStdString());
        EXPECT_TRUE(c.file.contains(c.expected));
    }
    // Nothing is left to fill, and the markers are gone.
    static const QRegularExpression word(
        u"\\b(HI_NAME|HI_VALUE|STR_[A-Z0-9_]+|ERR_[A-Z_]+|MAX_COMLEN|FML_EXT|COOKIE_NAME|RATY_"
        "[A-Z]+|CAPTCHA_[A-Z]+|CAP_[A-Z]+|NO_JS_ALERT|POSTCOMMENT_PREVIEW|SORT_ORDER|POSTED_[A-Z]+"
        "|BORDER_COLOR|SEC_DELAY|ASK_CAPTCHA|MAIL_BLOCK_[A-Z]+|ADMIN_NOTIFY_[A-Z]+)\\b"_s);
    for (const QString *file : {&js, &xsl, &php}) {
        // Looks for whole words only, so a placeholder's name inside a longer identifier does not
        // count. The failure message shows the first one left.
        const QRegularExpressionMatch left = word.match(*file);
        EXPECT_FALSE(left.hasMatch()) << left.captured(0).toStdString();
    }
    // The pattern above asks for a suffix after MAIL_BLOCK_. This also catches the bare marker and
    // one joined to other letters.
    EXPECT_FALSE(php.contains(u"MAIL_BLOCK"_s));
    EXPECT_TRUE(QFileInfo(out(u"_iserv/blog/bo.php"_s)).isFile());
}

// Each captcha choice keeps its part of the page script, and every variant is a script; the
// posting script is PHP.
TEST_F(ISBlogServerTest, EveryVariantAndTemplateLints)
{
    if (!HaveNode() || !PhpServer::available())
        GTEST_SKIP() << "node or php is missing";
    // The templates are checked before they are filled, so a placeholder has to stand where the
    // unfilled file still parses.
    for (const char *name : {"blog.js"}) {
        const QString error = NodeSyntaxError(TemplateFolder() + QLatin1String(name));
        EXPECT_TRUE(error.isEmpty()) << name << ": " << error.toStdString();
    }
    for (const char *name : {"blog_addcom.php", "bo.php"})
        EXPECT_EQ(PhpLintError(TemplateFolder() + QLatin1String(name)), QString()) << name;

    // For each choice one text that must be in blog.js and one that must not. An absent text is
    // typically a piece of another variant, which shows that the unused parts were taken out and
    // not just left idle.
    const struct
    {
        const char *what;
        const char *mode;
        std::function<void(ISBlogServerTest &)> configure;
        const char *present;
        const char *absent;
    } cases[] = {
        {"no captcha, no rating", "publish",
         [](ISBlogServerTest &t) { t.config(u"rating"_s, u"0"_s); }, "var notRated = \"\";\n  ;\n",
         "rating = true;"},
        {"reCAPTCHA", "publish",
         [](ISBlogServerTest &t) {
             // The quote in the key is deliberate: written into the script as it is, it would end
             // the string early and the syntax check below would fail.
             t.site->SetUseReCaptcha(true);
             t.site->SetReCaptchaPubKey(u"site\"key"_s);
         },
         "g-recaptcha controls", "m-cap-prompt"},
        {"Turnstile", "publish", [](ISBlogServerTest &t) { t.site->SetUseTurnstile(true); },
         "cf-turnstile controls", "m-cap-bad"},
        {"captcha off for comments", "publish",
         [](ISBlogServerTest &t) {
             t.site->SetUseReCaptcha(true);
             // The site still has reCAPTCHA switched on. This setting has to win for comments,
             // which leaves ownCaptcha null and no widget code in the script.
             t.config(u"nocaptcha"_s, u"1"_s);
         },
         "var ownCaptcha = null;\n  ;\n", "g-recaptcha controls"},
        {"own captcha", "publish", [](ISBlogServerTest &t) { t.site->SetEnableCaptcha(true); },
         "m-cap-prompt", "g-recaptcha controls"},
        {"preview", "preview", {}, "alert(", "_iserv/blog/blog_addcom.php?paraid="},
        {"design with reCAPTCHA", "design",
         [](ISBlogServerTest &t) { t.site->SetUseReCaptcha(true); }, "Google reCAPTCHA", "api.js"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        generate(QLatin1String(c.mode), c.configure);
        const QString js = out(u"_iserv/blog/blog.js"_s);
        const QString error = NodeSyntaxError(js);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        EXPECT_TRUE(text(u"_iserv/blog/blog.js"_s).contains(QString::fromUtf8(c.present)));
        EXPECT_FALSE(text(u"_iserv/blog/blog.js"_s).contains(QString::fromUtf8(c.absent)));
        const bool published = QLatin1String(c.mode) == u"publish"_s;
        // The PHP files belong to the published site only. Preview and design must come without
        // them, and since generate() clears the folder, a file from the case before cannot answer
        // here.
        EXPECT_EQ(QFileInfo(out(u"_iserv/blog/blog_addcom.php"_s)).isFile(), published);
        EXPECT_EQ(QFileInfo(out(u"_iserv/blog/bo.php"_s)).isFile(), published);
        if (published) {
            EXPECT_EQ(PhpLintError(out(u"_iserv/blog/blog_addcom.php"_s)), QString());
            EXPECT_EQ(PhpLintError(out(u"_iserv/blog/bo.php"_s)), QString());
        }
        // Reads the stylesheet to its end just to learn whether it is well-formed. The parser is
        // also at its end after an error, so the loop stops for broken files too.
        QXmlStreamReader xsl(ReadBytes(out(u"_iserv/blog/blog.xsl"_s)));
        while (!xsl.atEnd())
            xsl.readNext();
        EXPECT_FALSE(xsl.hasError()) << xsl.errorString().toStdString();
    }
}

// ---------------------------------------------------------------- posting

TEST_F(ISBlogServerTest, Posting_KeepsOnlyWhatTheRulesLetThrough)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // Twenty letters of two bytes each, 40 bytes in UTF-8. With a limit of 20 this must pass and
    // one more letter must not, which shows that the script counts characters and not bytes.
    const QByteArray twenty = QString(20, QChar(0xE9)).toUtf8();
    // Rows with an error code leave the last three values empty, because nothing is stored to
    // compare them with. Markup is expected back exactly as typed, while a website that is not a
    // full web address is dropped and the comment kept.
    const struct
    {
        const char *what;
        LoopbackForm changes;
        QString path;
        int status;
        const char *error; // the refusal's code; empty when the comment is kept
        QString name, website, text;
    } cases[] = {
        {"good", {}, kPage, 200, "", u"Ada"_s, u"https://example.org/ada"_s, u"Nice page."_s},
        {"at the length, in characters",
         {{"text", twenty}},
         kPage,
         200,
         "",
         u"Ada"_s,
         u"https://example.org/ada"_s,
         QString::fromUtf8(twenty)},
        {"too long", {{"text", twenty + "x"}}, kPage, 400, "toolong", {}, {}, {}},
        {"empty text", {{"text", " \r\n "}}, kPage, 400, "empty", {}, {}, {}},
        {"no name", {{"name", "  "}}, kPage, 400, "name", {}, {}, {}},
        {"name on two lines", {{"name", "Ada\r\nBcc: x"}}, kPage, 400, "badname", {}, {}, {}},
        {"bad address", {{"email", "ada@"}}, kPage, 400, "email", {}, {}, {}},
        {"markup shown as text",
         {{"name", "<script>alert(1)</script>"}, {"text", "<b>x</b>\n<script>"}},
         kPage,
         200,
         "",
         u"<script>alert(1)</script>"_s,
         u"https://example.org/ada"_s,
         u"<b>x</b>\n<script>"_s},
        {"a script address dropped",
         {{"website", "javascript:alert(1)"}},
         kPage,
         200,
         "",
         u"Ada"_s,
         QString(),
         u"Nice page."_s},
        {"a relative address dropped",
         {{"website", "//evil.example/x"}},
         kPage,
         200,
         "",
         u"Ada"_s,
         QString(),
         u"Nice page."_s},
        {"the administrator's name", {{"name", "Admin"}}, kPage, 403, "adminname", {}, {}, {}},
        {"without the publication's pair", {{"hidden", "other"}}, kPage, 403, "form", {}, {}, {}},
        {"a page uid that leads out",
         {},
         u"/_iserv/blog/blog_addcom.php?paraid=../common/x"_s,
         400,
         "page",
         {},
         {},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Publishing again for every row empties the data folder, so the count of 1 below means
        // this row's comment.
        publish();
        serve();
        const LoopbackReply reply = post(c.changes, c.path);
        EXPECT_EQ(reply.status, c.status) << reply.body.constData();
        const QJsonObject answer = Json(reply);
        const QList<QMap<QString, QString>> comments = stored();
        if (QByteArray(c.error).isEmpty()) {
            EXPECT_TRUE(answer[u"ok"_s].toBool());
            EXPECT_EQ(answer[u"count"_s].toInt(), 1);
            // Has to stop the case, since the lines below read the first comment.
            ASSERT_EQ(comments.size(), 1);
            EXPECT_EQ(comments[0][u"name"_s], c.name);
            EXPECT_EQ(comments[0][u"website"_s], c.website);
            EXPECT_EQ(comments[0][u"text"_s], c.text);
            EXPECT_EQ(comments[0][u"rating"_s], u"4"_s);
            // Fourteen digits with the year first. The stylesheet cuts year, month and day out by
            // position, so a change of this format has to be made there as well.
            EXPECT_TRUE(comments[0][u"date"_s].contains(QRegularExpression(u"^\\d{14}$"_s)));
            // Stored escaped: the file holds no markup of the visitor's.
            EXPECT_FALSE(text(u"_iserv/blog/data/i-home.xml"_s).contains(u"<script"_s));
            // The page reads what was stored, without the visitor's address.
            const LoopbackReply read = php->get(kPage);
            EXPECT_EQ(read.status, 200);
            // Compares the beginning only, so a charset may follow the type.
            EXPECT_TRUE(read.header("Content-Type").startsWith("application/xml"));
            EXPECT_EQ(read.header("X-Content-Type-Options"), "nosniff");
            // The answer and the file must agree in every value, ids included. As the whole maps
            // are compared, a value added to just one of them fails here.
            EXPECT_EQ(Comments(read.body), comments);
            EXPECT_FALSE(read.body.contains("ada@example.net"));
            // The address is kept in a second file, one line per comment: id, tab, date, tab,
            // address. The id ties it to the comment in the XML file, and the public answer is
            // made without it.
            EXPECT_TRUE(text(u"_iserv/blog/data/i-home.txt"_s)
                            .contains(comments[0][u"id"_s] + u'\t' + comments[0][u"date"_s] +
                                      u"\tada@example.net\n"_s));
        } else {
            // The default of true makes an answer without "ok" fail. Otherwise a body that is no
            // JSON at all would read as a proper refusal.
            EXPECT_FALSE(answer[u"ok"_s].toBool(true));
            EXPECT_EQ(answer[u"error"_s].toString(), QLatin1String(c.error));
            EXPECT_TRUE(comments.isEmpty());
        }
        expectQuietLog();
    }
}

TEST_F(ISBlogServerTest, Posting_ErrorMessagesAndTheDelayPerAddress)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // With a delay of one minute, a second post right after the first falls inside it.
    publish([](ISBlogServerTest &t) { t.config(u"postdelay"_s, u"1"_s); });
    serve();
    EXPECT_EQ(post().status, 200);
    const LoopbackReply again = post({{"text", "Second"}});
    EXPECT_EQ(again.status, 429);
    EXPECT_EQ(Json(again)[u"error"_s].toString(), u"again"_s);
    EXPECT_EQ(Json(again)[u"message"_s].toString(), u"m-wait"_s);
    // The refused post must leave the file as it was, so the first comment is still the only one.
    EXPECT_EQ(stored().size(), 1);
    // Any other refusal carries the general message.
    EXPECT_EQ(Json(post({{"text", ""}}))[u"message"_s].toString(), u"m-not-posted"_s);
    // The delay keeps a code of the address, never the address itself.
    const QString delays =
        QString::fromUtf8(ReadHostDataFile(out(u"_iserv/blog/data/posts.dat"_s)));
    EXPECT_FALSE(delays.contains(u"127.0.0.1"_s));
    // The anchors apply to the whole file, so it holds a single record of 64 hex digits, a space
    // and a number, although three posts were sent. Refused posts add no line.
    EXPECT_TRUE(delays.contains(QRegularExpression(u"^[0-9a-f]{64} \\d+\\n$"_s)))
        << delays.toStdString();

    // A page that was never commented reads as an empty list.
    const LoopbackReply empty = php->get(u"/_iserv/blog/blog_addcom.php?paraid=other"_s);
    // An unknown page is no error for the reader: it gets status 200 and a complete XML document
    // without comments. Comments() would report an empty body.
    EXPECT_EQ(empty.status, 200);
    EXPECT_TRUE(Comments(empty.body).isEmpty());
    expectQuietLog();
}

TEST_F(ISBlogServerTest, Captcha_TheServiceDecidesUnlessCommentsGoWithoutOne)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // The stand-in of the service: only the token "good" under the site's secret passes.
    TestHttpServer service([](const TestHttpRequest &request) {
        // The request body has the form of a URL query, name=value pairs joined by "&", so the
        // query class can take it apart. A missing value reads as empty and fails the test below.
        const QUrlQuery query(QString::fromUtf8(request.body));
        // Both keys set below end in "-secret", so one check serves both services and still fails
        // if the script sends no key.
        const bool good = query.queryItemValue(u"response"_s) == u"good"_s &&
                          query.queryItemValue(u"secret"_s).endsWith(u"-secret"_s);
        return TestHttpResponse::text(good ? "{\"success\":true}" : "{\"success\":false}",
                                      "application/json");
    });
    ASSERT_TRUE(service.isListening()) << service.errorString().toStdString();
    // Points the captcha check at the local service. It is set before the loop so that it is in
    // place when serve() is called.
    qputenv("ZANVO_CAPTCHA_VERIFY_URL", service.url(u"/siteverify"_s).toUtf8());
    // Clears the variable on every way out, a failed ASSERT included, so that later cases in the
    // same process do not see it.
    const auto unset = qScopeGuard([] { qunsetenv("ZANVO_CAPTCHA_VERIFY_URL"); });

    // Where reCaptcha is false the row uses Turnstile. In the last row the service is switched on
    // but comments are exempt, so a post without a token has to pass.
    const struct
    {
        const char *what;
        bool reCaptcha;
        bool noCaptcha;
        QByteArray token;
        int status;
        const char *message;
    } cases[] = {
        {"reCAPTCHA solved", true, false, "good", 200, ""},
        {"reCAPTCHA wrong", true, false, "bad", 403, "m-required-ReCaptcha"},
        {"reCAPTCHA missing", true, false, {}, 403, "m-required-ReCaptcha"},
        {"Turnstile solved", false, false, "good", 200, ""},
        {"Turnstile wrong", false, false, "bad", 403, "m-required-Turnstile"},
        {"comments without captcha", true, true, {}, 200, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        publish([&c](ISBlogServerTest &t) {
            // Both switches are set in every row, so exactly one service is on.
            t.site->SetUseReCaptcha(c.reCaptcha);
            t.site->SetReCaptchaPrivKey(u"recaptcha-secret"_s);
            t.site->SetUseTurnstile(!c.reCaptcha);
            t.site->SetTurnstilePrivKey(u"turnstile-secret"_s);
            if (c.noCaptcha)
                t.config(u"nocaptcha"_s, u"1"_s);
        });
        serve();
        // The field names under which the two widgets hand over their answer in a form.
        const QByteArray field = c.reCaptcha ? "g-recaptcha-response" : "cf-turnstile-response";
        // A null token makes post() leave the field out, so the row for a missing answer sends no
        // captcha field at all, not an empty one.
        const LoopbackReply reply = post({{field, c.token.isNull() ? QByteArray() : c.token}});
        EXPECT_EQ(reply.status, c.status) << reply.body.constData();
        // A kept comment carries no message. It reads as an empty string, which is what the
        // passing rows expect.
        EXPECT_EQ(Json(reply)[u"message"_s].toString(), QString::fromUtf8(c.message));
        EXPECT_EQ(stored().size(), c.status == 200 ? 1 : 0);
    }
}

TEST_F(ISBlogServerTest, Mail_TellsTheAdministratorOnlyWhenAsked)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // Address, subject and form mail are set in both rounds. Only mailnotify differs, so it alone
    // must decide whether a mail goes out.
    for (const bool notify : {false, true}) {
        SCOPED_TRACE(notify ? "notify" : "silent");
        publish([notify](ISBlogServerTest &t) {
            t.site->SetUseISForm2mail(true);
            t.config(u"mailnotify"_s, notify ? u"1"_s : u"0"_s);
            t.config(u"mailnotifyaddr"_s, u"owner@example.com"_s);
            t.config(u"mailnotifysubject"_s, u"New comment"_s);
        });
        serve();
        // Must succeed before the mail is looked at: in the silent round a refused comment would
        // also send nothing, and the check would pass for the wrong reason.
        ASSERT_EQ(post({{"text", "Hello\nowner"}}).status, 200);
        const QByteArray mail = php->mail();
        if (notify) {
            EXPECT_TRUE(mail.contains("owner@example.com")) << mail.constData();
            EXPECT_TRUE(mail.contains("New comment"));
            EXPECT_TRUE(mail.contains("Hello")) << mail.constData();
        } else {
            EXPECT_TRUE(mail.isEmpty()) << mail.constData();
        }
        expectQuietLog();
    }
}

// ---------------------------------------------------------------- moderation

TEST_F(ISBlogServerTest, Moderation_DeletesOnlyWithTheSessionAndItsToken)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    publish();
    serve();
    // The tag in the name is there for the moderation page, which must show it as text.
    ASSERT_EQ(post({{"name", "First <i>"}}).status, 200);
    ASSERT_EQ(post({{"name", "Second"}, {"email", "second@example.net"}}).status, 200);
    const QList<QMap<QString, QString>> before = stored();
    ASSERT_EQ(before.size(), 2);
    // Stored comments keep their posting order, so this is the id of "First". Later checks expect
    // exactly this one to be gone.
    const QByteArray first = before[0][u"id"_s].toUtf8();

    AdminBrowser browser(*php);
    const QString view = kAdmin + u"?view=comments"_s;
    // Sends the delete request for the first comment and leaves the judgement to the caller.
    // Without a token the field is left out, which tests a missing token and not an empty one.
    const auto remove = [&](const QByteArray &csrf) {
        LoopbackForm form = {{"blg_page", "i-home"}, {"blg_delete", first}};
        if (!csrf.isEmpty())
            form.append({"znv_csrf", csrf});
        return browser.post(view, form);
    };

    // Without a session the view shows nothing and deletes nothing.
    remove(browser.token());
    // The answer to the delete above is not looked at. What counts is that the page shows no
    // comment and that both are still in the file.
    EXPECT_FALSE(browser.get(view).body.contains("First"));
    EXPECT_EQ(stored().size(), 2);

    // A successful login answers with a redirect, status 303, not with a page.
    ASSERT_EQ(browser.login(u"admin"_s, kPassword).status, 303);
    const QByteArray page = browser.get(view).body;
    EXPECT_TRUE(page.contains("First &lt;i&gt;")) << page.constData();
    EXPECT_FALSE(page.contains("First <i>"));
    // The administrator sees the visitor's address, which the public answer leaves out.
    EXPECT_TRUE(page.contains("second@example.net"));

    // Logged in, but without the token or with another one: refused.
    EXPECT_EQ(remove({}).status, 403);
    // A token that is present but wrong. Together with the missing one it shows that the value is
    // compared and not just looked for.
    EXPECT_EQ(remove(QByteArray(64, 'a')).status, 403);
    EXPECT_EQ(stored().size(), 2);

    // The token is asked for again here, after the login, so it belongs to the session that is now
    // open.
    EXPECT_EQ(remove(browser.token()).status, 200);
    const QList<QMap<QString, QString>> after = stored();
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0][u"name"_s], u"Second"_s);
    // Deleting must also take the visitor's address out of the second file. The line of the other
    // comment has to stay, as the next check shows.
    EXPECT_FALSE(text(u"_iserv/blog/data/i-home.txt"_s).contains(QString::fromUtf8(first)));
    EXPECT_TRUE(text(u"_iserv/blog/data/i-home.txt"_s).contains(after[0][u"id"_s]));
    // The view by itself answers nothing.
    EXPECT_EQ(php->get(u"/_iserv/blog/bo.php"_s).status, 403);
    expectQuietLog();
}

// The files the posting script writes are never served by the host's web server.
TEST_F(ISBlogServerTest, Apache_RefusesEveryCommentsDataFile)
{
    if (!PhpServer::available() || !ApacheServer::available())
        GTEST_SKIP() << "php or apache2 is missing";
    // The delay is switched on so that posting also writes posts.dat, one of the files asked for
    // below.
    publish([](ISBlogServerTest &t) { t.config(u"postdelay"_s, u"1"_s); });
    serve();
    ASSERT_EQ(post().status, 200);
    // PHP has done its part once the files are written. It is shut down before Apache takes over
    // the same folder.
    php.reset();

    // The stylesheet must be served. Without this answer, a server that refuses the whole folder
    // would pass as well.
    QList<std::pair<QString, int>> answers{{u"/_iserv/blog/blog.xsl"_s, 200}};
    // The data files as the scripts store them, behind their guard line.
    for (const char *path : {"/_iserv/blog/data/i-home.xml.php", "/_iserv/blog/data/i-home.txt.php",
                             "/_iserv/blog/data/posts.dat.php", "/_iserv/blog/data/index.html"}) {
        // A refusal means something only for a file that is there. mid(1) drops the leading slash
        // of the URL, because out() expects a relative path.
        EXPECT_TRUE(QFileInfo(out(QLatin1String(path).mid(1))).isFile()) << path;
        answers.append({QLatin1String(path), 403});
    }
    EXPECT_TRUE(ApacheAnswers(out(), filePath(u"apache"_s), answers));
}

// ---------------------------------------------------------------- in a browser

class BlogFlowsTest : public ServedBuildTest
{
protected:
    void SetUp() override
    {
        ServedBuildTest::SetUp();
        // A skip in the base class leaves only the base's SetUp(), and control comes back here.
        // Without this check the lines below would use a site that may not have been opened.
        if (IsSkipped())
            return;
        TQxTopic *home = site->GetTopicFromUID(u"home"_s);
        // Stops here if the base site has no such page, since the next lines write to its data.
        ASSERT_TRUE(home && home->FXMLData);
        home->FXMLData->WriteBool(u"iserv.blog.enabled"_s, true);
        home->FXMLData->WriteString(u"iserv.blog.mode"_s, u"allitems"_s);
        // Without ratings the form has no stars, and the script below clicks the fourth one.
        site->FXMLData->WriteBool(u"site.iserv.blog.config.rating"_s, true);
    }
};

TEST_F(BlogFlowsTest, Publish_PostARatedCommentAndSeeItListed)
{
    // The script waits until no jQuery request is running, so the count it notes is the loaded
    // one. The first attempt breaks three rules at once: no name, a script address as website, and
    // 2001 characters where 2000 are allowed. Text and website are then emptied by hand, because
    // typing adds to what a field already holds. The second attempt is correct and is read back
    // from the page.
    const QJsonObject r = flow(u"publish"_s, uR"JS(
await h.goto("index.html");
await h.waitFor(".qx-blogbar .blg-add");
await h.waitFor(() => window.jQuery && jQuery.active === 0);
const count = () => document.querySelector(".qx-blogbar .blg-count").textContent;
const before = await page.evaluate(count);
await page.click(".qx-blogbar .blg-add");
await h.waitFor(".blg-form [name=name]");
// The page's own checks first: nothing is sent while the form is wrong.
await page.$eval(".blg-form [name=text]", (e) => { e.value = "x".repeat(2001); });
await page.type(".blg-form [name=website]", "javascript:alert(1)");
await page.click(".blg-form button[type=submit]");
const refused = await page.$eval(".blg-errors", (e) => e.hidden ? "" : e.textContent);
await page.$eval(".blg-form [name=text]", (e) => { e.value = ""; });
await page.$eval(".blg-form [name=website]", (e) => { e.value = ""; });
await page.type(".blg-form [name=name]", "Ada <b>Gardener</b>");
await page.type(".blg-form [name=website]", "example.org/ada");
await page.type(".blg-form [name=text]", "Lovely roses.\nSee you soon.");
await page.click(".blg-form .blg-rate img:nth-of-type(4)");
await page.click(".blg-form button[type=submit]");
await h.waitFor(".blg-list .blg-comment");
return await page.evaluate((before, refused) => {
  const comment = document.querySelector(".blg-list .blg-comment");
  const name = comment.querySelector(".blg-name");
  return {
    before: before,
    after: document.querySelector(".qx-blogbar .blg-count").textContent,
    name: name.textContent,
    link: name.getAttribute("href") || "",
    markup: comment.querySelectorAll("b b, .blg-text *").length,
    text: comment.querySelector(".blg-text").textContent,
    stars: comment.querySelectorAll(".blg-stars img[src$='star-on.png']").length,
    formHidden: document.querySelector(".blg-post").hidden,
    cookie: document.cookie.indexOf("=") > 0,
    refused: refused,
    errorsHidden: document.querySelector(".blg-errors").hidden
  };
}, before, refused);
)JS"_s);
    // The space belongs to the check: "1 " does not match a label that begins with "10 ".
    EXPECT_TRUE(r[u"before"_s].toString().startsWith(u"0 "_s))
        << r[u"before"_s].toString().toStdString();
    EXPECT_TRUE(r[u"after"_s].toString().startsWith(u"1 "_s))
        << r[u"after"_s].toString().toStdString();
    EXPECT_EQ(r[u"name"_s].toString(), u"Ada <b>Gardener</b>"_s);
    EXPECT_EQ(r[u"link"_s].toString(), u"http://example.org/ada"_s);
    // Counts elements inside the comment that could only come from the visitor's tags: a b within
    // a b, or anything within the text. Zero means the name's tags are shown as plain characters.
    EXPECT_EQ(r[u"markup"_s].toInt(), 0);
    EXPECT_EQ(r[u"text"_s].toString(), u"Lovely roses.\nSee you soon."_s);
    // The click on the fourth star has to survive posting, storing and reading back, and come out
    // as four lit stars.
    EXPECT_EQ(r[u"stars"_s].toInt(), 4);
    EXPECT_TRUE(r[u"formHidden"_s].toBool());
    EXPECT_TRUE(r[u"cookie"_s].toBool());
    // The refusal names every fault, the length with its number.
    const QString refused = r[u"refused"_s].toString();
    for (const QString &part :
         {u"Your comment could not be posted:"_s, u"Please enter your name."_s,
          u"Please enter a valid website address."_s,
          u"Your comment is too long: it may hold 2000 characters at most."_s}) {
        // The parts are looked for one by one, so their order and the markup between them may
        // change without failing the case.
        EXPECT_TRUE(refused.contains(part)) << refused.toStdString();
    }
}

} // namespace uqxISBlogServer_test
