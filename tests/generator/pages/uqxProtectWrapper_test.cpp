// The login guard of a published protected page, filled from stub guard templates.
#include "generator/pages/uqxProtectWrapper.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgress.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "generator/pages/uqxPageLibraries.h"
#include "generator/site/uqxSiteBuild.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxSiteFieldList.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/PhpServer.h"
#include "support/ShopTemplates.h"
#include "support/SiteBuildFixture.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <optional>

using namespace Qt::StringLiterals;

namespace uqxProtectWrapper_test {

// A guard of the contract's shape. Tests steer it through globals: "znv_probe" stops after the
// settings, "znv_pass" lets the page through, "znv_keep" returns after the login page instead of
// ending the request.
const QString kGuard =
    u"<?php\n"
    "$znv_logins = array( '%LOGIN_INFORMATION%' );\n"
    "$znv_use_username = '%USE_USERNAME%';\n"
    "$znv_back = '%URL_BACK%';\n"
    "$znv_timeout = '%TIMEOUT_MINUTES%';\n"
    "$znv_wrong = '%INCORRECT_PASSWORD%';\n"
    "if (!empty($GLOBALS['znv_probe'])) return;\n"
    "if (empty($GLOBALS['znv_pass'])): ?>\n"
    "<html><head><title>%PAGE_TITLE%</title></head><body><h1>%PAGE_TITLE%</h1><p>%PAGE_MSG%</p>"
    "<form method=\"post\" action=\"\"><label for=\"znv-login\">%LBL_LOGIN%</label>"
    "<input id=\"znv-login\" name=\"login\"><label for=\"znv-pw\">%LBL_PASSWORD%</label>"
    "<input id=\"znv-pw\" type=\"password\" name=\"password\">"
    "<input type=\"submit\" value=\"%LBL_SUBMIT_BTN%\"></form>"
    "<p><?php echo htmlspecialchars($znv_wrong, ENT_QUOTES, 'UTF-8'); ?></p>"
    "<a href=\"<?php echo htmlspecialchars($znv_back === '' ? './' : $znv_back, ENT_QUOTES, "
    "'UTF-8'); ?>\">%LBL_GOBACK%</a></body></html>\n"
    "<?php if (!empty($GLOBALS['znv_keep'])) return; exit; endif; ?>"_s;
// Where kGuard ends in a page file.
const QString kGuardEnd = u"exit; endif; ?>"_s;

// messages() writes one "id=text" line for each of these, so an id the login page looks up but
// that is absent here would not get the test's text.
const char *const kMessageIds[] = {
    "Enter password title",          "Enter password prompt",        "Enter login label",
    "Enter password label",          "Submit password button title", "Invalid password alert",
    "Shopcart previous step button",
};

// Dressing expects the title as the first thing in the login page's head, ahead of the meta tags,
// while the page handed in there opens its head with a meta tag. Finding this string in a guard
// therefore points to the login page's head.
const QString kLoginHead = u"<head><title>"_s;
// The relative path under the published site. It stands among the page's own scripts and, when the
// language menu needs jQuery, in the login page too, so Dressing compares whole strings to tell
// the two uses apart.
const QString kLaidJQuery = u"<script src=\"_scripts/jquery/jquery.min.js\"></script>"_s;
// The site pages' own jQuery from the public service, checked against the laid file's bytes.
const QString kPublicJQuery = u"<script src=\"https://cdnjs.cloudflare.com/ajax/libs/jquery/1.12.4/"
                              "jquery.min.js\" integrity=\""_s +
                              JQueryIntegrity() + u"\" crossorigin=\"anonymous\"></script>"_s;

// A test sets the template, accounts and topic, then calls start(), which makes the generator and
// the output folder, and only then asks the topic for its guard or the site for its file. Tests
// that set no protection mode rely on the one the fixture's page already has: a single password
// and no user name, as the values expected in the Placeholders test show.
class ProtectWrapperTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        site->SetUniqueID(u"0123456789abcdef0123456789abcdef"_s);
        UseDefaultLayout(*site->FNewTheme);
        site->FXMLData->WriteString(u"site.host.remote_site"_s, u"https://garden.example/"_s);
        guardTemplate(kGuard);
    }
    // The generator was built on a reference to the site, so it goes first, and both go before the
    // base class clears up.
    void TearDown() override
    {
        gen.reset();
        site.reset();
        SiteBuildTest::TearDown();
    }
    // The program's guard template is text, or missing.
    void guardTemplate(const std::optional<QString> &text)
    {
        // SetUp() has already laid a template and some tests lay several in a row, so the folder
        // is emptied first and no earlier protect.php can remain.
        QDir(filePath(u"data"_s)).removeRecursively();
        // The README is laid in both cases, so a missing template differs from a present one by
        // protect.php alone.
        QMap<QString, QString> stubs{{u"security/README.md"_s, u"x"_s}};
        if (text)
            stubs.insert(u"security/protect.php"_s, *text);
        main.dataDir = DataFolderWithTemplates(filePath(u"data"_s), u"scripts"_s, stubs);
        // The folder links the program's own template, which a missing one must not leave.
        if (!text)
            QFile::remove(main.dataDir + u"templates/scripts/security/protect.php"_s);
    }
    void start(const QString &mode)
    {
        // Assigning the new generator directly would construct it while the old one still lives.
        // The reset keeps two generators from existing on the same site at once.
        gen.reset();
        gen = std::make_unique<TQxGenerator>(*site, mode);
        // One folder per mode, such as out/publish/. The slash at the end lets a file name be
        // appended as it is.
        site->FDirOutput = filePath(u"out/"_s + mode) + u'/';
        QDir().mkpath(site->FDirOutput);
    }
    // Every message of the login page reads text.
    void messages(const QString &text)
    {
        // The text goes in unescaped, so a line break inside it ends the catalogue line early: the
        // "fuzz" value of the hostile test, which ends in one, leaves an empty line behind it.
        QString catalogue;
        for (const char *id : kMessageIds)
            catalogue += QLatin1String(id) + u'=' + text + u"\r\n"_s;
        // Both catalogues get the same lines, so the result does not depend on which of them a
        // message is taken from.
        site->FML_LC_SiteUsr = catalogue;
        site->FML_LC_SiteDef = catalogue;
    }
    // Replaces the whole list; accounts from the fixture or from an earlier round of a loop are
    // gone afterwards.
    void users(const QList<std::pair<QString, QString>> &accounts)
    {
        site->FUsers->FEntries.clear();
        for (const auto &[name, password] : accounts)
            site->FUsers->AddSiteFieldValue(name, password);
    }
    TQxTopic *about() const { return site->GetTopicFromUID(u"about"_s); }
    // The published file of the page, and the guard it begins with.
    QString publish(TQxTopic *topic)
    {
        // GeneratePage() returns the path of the file it wrote, which is read back here. The call
        // to start() replaces the current generator, so a test that has to act between the two
        // steps calls them itself.
        start(u"publish"_s);
        return QString::fromUtf8(ReadBytes(site->GeneratePage(topic)));
    }
    // Works only for pages built with kGuard, whose last code is the marker. The first match
    // counts, and without one the result is empty, which makes pageOf() return the whole file.
    static QString guardOf(const QString &file)
    {
        const qsizetype end = file.indexOf(kGuardEnd);
        return end < 0 ? QString() : file.left(end + kGuardEnd.size());
    }
    // The page behind the guard as a browser gets it from PHP.
    static QString pageOf(const QString &file)
    {
        // In the published file a "<?" of the page is split by an empty PHP block so that PHP does
        // not run what follows. For example "<?xml" is stored as "<<?php ?>?xml"; PHP drops the
        // block and sends "<?xml", and the replacement does the same here.
        return file.mid(guardOf(file).size()).replace(u"<<?php ?>?"_s, u"<?"_s);
    }
    QString write(const QString &name, const QString &text)
    {
        const QString file = filePath(name);
        WriteBytes(file, text.toUtf8());
        return file;
    }
    // PHP's output of each file, included with the globals set to true.
    static QStringList phpRun(const QStringList &files, const QString &globals)
    {
        // One PHP run serves the whole list, with the comma-separated globals set before the first
        // include. Pass "znv_keep" or "znv_pass" for a kGuard page: otherwise its exit ends the
        // run before the JSON is written.
        QString code = u"$o = [];"_s;
        for (const QString &global : globals.split(u',', Qt::SkipEmptyParts))
            code += u"$GLOBALS["_s + EncodePHPLiteral(global) + u"] = true;"_s;
        // The closure gives each file its own variables, and a return inside the file ends just
        // that include. The output buffer catches what the file prints, so entry i of the result
        // belongs to file i.
        for (const QString &file : files)
            code += u"ob_start(); (function() { include "_s + EncodePHPLiteral(file) +
                    u"; })(); $o[] = ob_get_clean();"_s;
        code += u"echo json_encode($o);"_s;
        QStringList out;
        // Output that is not a JSON array gives an empty list instead of an error, so callers
        // compare the size with the number of files before they index it.
        for (const QJsonValue &value : QJsonDocument::fromJson(PhpOutput(code)).array())
            out << value.toString();
        return out;
    }

    // Members are destroyed in reverse order, so with the site declared first the generator goes
    // before it even where TearDown() has not reset them.
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// Which accounts get in, checked by PHP: the names, the switch of the user name, and
// password_verify accepting each password against its hash and refusing a wrong one.
TEST_F(ProtectWrapperTest, Credentials_BcryptHashOfEachAcceptedPassword)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    users({{u"alice"_s, u"pw a"_s},
           {u"bob"_s, QString()},
           {u"carol"_s, u"pw-c"_s},
           {u"dave"_s, u"pw-d"_s}});
    // Keyed by the array key PHP sees. In mode "password" the guard's array holds one hash without
    // a name, which PHP files under 0, hence the "0" entry.
    const QMap<QString, QString> passwords{{u"0"_s, SiteBuild::kPassword},
                                           {u"alice"_s, u"pw a"_s},
                                           {u"carol"_s, u"pw-c"_s},
                                           {u"dave"_s, u"pw-d"_s}};
    // The first case leaves "all" in the topic's users although the mode is "password", so it also
    // shows that the user list has no effect there. The names are in the order the guard must list
    // them.
    const struct
    {
        const char *mode, *users;
        QStringList names;
        bool useName;
    } cases[] = {
        {"password", "all", {u"0"_s}, false},
        // Bob has no password: never accepted, also under "all".
        {"users", "all", {u"alice"_s, u"carol"_s, u"dave"_s}, true},
        {"users", "alice;bob", {u"alice"_s}, true},
        // In the topic's order; a name the list does not hold is skipped.
        {"users", "dave;zed;;alice", {u"dave"_s, u"alice"_s}, true},
    };
    // One generator serves the four cases. Only the topic's mode and users change between them, so
    // the guard has to follow the topic's current settings on each call.
    start(u"publish"_s);
    // With the probe set, kGuard returns right after its settings. Without it the login page would
    // be printed into the JSON and its exit would end the script at the first case.
    QString code = u"$GLOBALS['znv_probe'] = true; $o = [];"_s;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.users);
        about()->SetProtectionMode(QLatin1String(c.mode));
        about()->SetUsers(QLatin1String(c.users));
        const QString guard = about()->GenerateProtectWrapper(u"<p>page</p>"_s);
        // Entries one to a line.
        EXPECT_EQ(guard.count(u",\r\n'"_s), c.names.size() - 1);
        // The script text grows with each case, so its length gives each file a name of its own.
        const QString file = write(u"case-"_s + QString::number(code.size()) + u".php"_s, guard);
        EXPECT_EQ(PhpLintError(file), QString());
        // Becomes the inside of a PHP array, for example 'alice' => 'pw a', for the case
        // "alice;bob". PHP allows the comma left at the end.
        QString expected;
        for (const QString &name : c.names)
            expected +=
                EncodePHPLiteral(name) + u" => "_s + EncodePHPLiteral(passwords[name]) + u',';
        // The flags add up over the names: one refused password turns accepted to false for good,
        // and one wrong password let in turns wrongAccepted to true. A name absent from the guard
        // gets an empty hash and so fails both the pattern and the verification. The keys go
        // through strval because PHP makes the key '0' an integer, which toString() on the C++
        // side would read as empty. Both arguments are filled in one pass, so a "%2" inside the
        // file name would not be replaced.
        code += uR"PHP($o[] = (function() use (&$o) {
            include %1;
            $r = ['names' => array_map('strval', array_keys($znv_logins)), 'use' => $znv_use_username,
                  'bcrypt' => true, 'accepted' => true, 'wrongAccepted' => false];
            foreach ([%2] as $name => $password) {
                $hash = isset($znv_logins[$name]) ? $znv_logins[$name] : '';
                $r['bcrypt'] = $r['bcrypt'] && preg_match('/^\$2b\$12\$[.\/A-Za-z0-9]{53}$/', $hash) === 1;
                $r['accepted'] = $r['accepted'] && password_verify($password, $hash);
                $r['wrongAccepted'] = $r['wrongAccepted'] || password_verify($password . '!', $hash);
            }
            return $r;
        })();)PHP"_s.arg(EncodePHPLiteral(file), expected);
    }
    const QJsonArray results =
        QJsonDocument::fromJson(PhpOutput(code + u"echo json_encode($o);"_s)).array();
    // If the PHP run fails the array is empty and the loop below would check nothing, so the count
    // has to stop the test here.
    ASSERT_EQ(results.size(), qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < results.size(); ++i) {
        const QJsonObject r = results[i].toObject();
        SCOPED_TRACE(cases[i].users);
        QStringList names;
        for (const QJsonValue &name : r[u"names"_s].toArray())
            names << name.toString();
        // The order counts too: "dave;zed;;alice" must give dave before alice, although alice was
        // added to the list first.
        EXPECT_EQ(names, cases[i].names);
        // The default of true makes a value that is no boolean fail where false is expected; the
        // isBool() check covers the cases that expect true. The template has the placeholder in
        // quotes, so a real boolean also shows that the quotes were replaced along with it.
        EXPECT_EQ(r[u"use"_s].toBool(true), cases[i].useName);
        EXPECT_TRUE(r[u"use"_s].isBool());
        EXPECT_TRUE(r[u"bcrypt"_s].toBool());
        EXPECT_TRUE(r[u"accepted"_s].toBool());
        EXPECT_FALSE(r[u"wrongAccepted"_s].toBool());
    }
}

// The title stands everywhere, every other placeholder once; the guard's code gets PHP literals,
// the login page's markup escaped text.
TEST_F(ProtectWrapperTest, Placeholders_TitleEverywhereOthersOnceEachInItsForm)
{
    // %LOGIN_INFORMATION% has to stay first, because the pattern for the hash below is anchored to
    // the start of the stub.
    const QStringList placeholders{
        u"%LOGIN_INFORMATION%"_s, u"%USE_USERNAME%"_s,  u"%URL_BACK%"_s,
        u"%TIMEOUT_MINUTES%"_s,   u"%LBL_GOBACK%"_s,    u"%INCORRECT_PASSWORD%"_s,
        u"%LBL_LOGIN%"_s,         u"%LBL_PASSWORD%"_s,  u"%PAGE_TITLE%"_s,
        u"%PAGE_MSG%"_s,          u"%LBL_SUBMIT_BTN%"_s};
    // Each placeholder stands twice, which tells one replacement from many:
    // "[%TIMEOUT_MINUTES%][%TIMEOUT_MINUTES%]" must become "[60][%TIMEOUT_MINUTES%]".
    QString stub = u"<html><body>"_s;
    for (const QString &placeholder : placeholders)
        stub += u'[' + placeholder + u"]["_s + placeholder + u']';
    guardTemplate(stub + u"</body></html>"_s);
    start(u"publish"_s);
    // Holds the characters the two forms treat differently. In markup the quotes, the angle
    // brackets and the ampersand become entities; in the single-quoted PHP literal only the
    // apostrophe needs a backslash.
    const QString message = u"l'accès \"réservé\" <b> & co"_s;
    messages(message);
    const QString markup = u"l&apos;accès &quot;réservé&quot; &lt;b&gt; &amp; co"_s;
    const QString php = u"'l\\'accès \"réservé\" <b> & co'"_s;
    const QString guard = about()->GenerateProtectWrapper(u"<p>page</p>"_s);
    // Two placeholders are left out on purpose: the hash has a random salt and is matched by a
    // pattern, and the title has no unreplaced second copy, so it is checked on its own.
    const QMap<QString, QString> values{
        {u"%USE_USERNAME%"_s, u"false"_s}, {u"%URL_BACK%"_s, u"'https://garden.example'"_s},
        {u"%TIMEOUT_MINUTES%"_s, u"60"_s}, {u"%LBL_GOBACK%"_s, markup},
        {u"%INCORRECT_PASSWORD%"_s, php},  {u"%LBL_LOGIN%"_s, markup},
        {u"%LBL_PASSWORD%"_s, markup},     {u"%PAGE_MSG%"_s, markup},
        {u"%LBL_SUBMIT_BTN%"_s, markup}};
    for (const QString &placeholder : placeholders) {
        SCOPED_TRACE(placeholder.toStdString());
        const bool everywhere = placeholder == u"%PAGE_TITLE%"_s;
        EXPECT_EQ(guard.count(placeholder), everywhere ? 0 : 1);
        if (values.contains(placeholder)) {
            EXPECT_TRUE(guard.contains(u'[' + values[placeholder] + u"]["_s + placeholder + u']'));
        }
    }
    // Both copies of the title are replaced, so the text has to follow itself where the others
    // show their placeholder.
    EXPECT_TRUE(guard.contains(u'[' + markup + u"]["_s + markup + u']'));
    // The one password's hash in mode "password".
    static const QRegularExpression hash(u"^<html><body>\\['\\$2b\\$12\\$[./A-Za-z0-9]{53}'\\]"_s);
    EXPECT_TRUE(hash.match(guard).hasMatch()) << guard.left(100).toStdString();
    // A site without an address leaves the way back to the template.
    site->FXMLData->WriteString(u"site.host.remote_site"_s, QString());
    // The address is changed without a new generator, so the guard must read it again on this
    // call. kGuard turns the empty literal into './'.
    EXPECT_TRUE(about()->GenerateProtectWrapper(u"<p>page</p>"_s).contains(u"['']"_s));
}

// The login page wears the page's head, header and footer, never the page's content or its
// scripts; the introduction page and a page without navigation have no footer. The language
// menu brings the scripts it needs.
TEST_F(ProtectWrapperTest, Dressing_FrameOfThePageWithoutItsContent)
{
    // The capital words mark what survives: LEAD and END, outside the html element, are kept, and
    // FORM goes into the page's frame. TAIL, between the two closing tags, must be gone.
    guardTemplate(u"<?php $l = array( '%LOGIN_INFORMATION%' ); ?>LEAD<html><head><title>"
                  "%PAGE_TITLE%</title></head><body>FORM</body>TAIL</html>END"_s);
    // The %1 takes the onclick of the language menu or nothing, here and in the expected login
    // page alike.
    const QString top =
        u"<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>About "
        "us</title><style>p{}</style></head><body><header><a href=\"a.html\"%1>Menu"
        "</a></header><main id=\"content\" class=\"container-fluid\">"_s;
    // Differs from the page's own top only in the head: "About us" is gone and the login title
    // stands before the meta tag.
    const QString loginTop =
        u"<!doctype html><html lang=\"en\">"_s + kLoginHead +
        u"Login</title><meta charset=\"utf-8\"><style>p{}</style></head><body><header><a "
        "href=\"a.html\"%1>Menu</a></header><main id=\"content\" class=\"container-fluid\">"_s;
    // The quote has a footer of its own. Taking the first footer tag for the site's footer would
    // carry "Secret two" and "Secret three" into the login page.
    const QString content = u"<h1>About</h1><p>Secret one</p><blockquote><p>q</p><footer>Secret "
                            "two</footer></blockquote><p>Secret three</p>"_s;
    // This script sits inside the footer and belongs to the frame, so it stays, unlike the scripts
    // that follow the frame.
    const QString frameBottom =
        u"</main><footer><p>Copyright</p><script>footerWidget();</script></footer></div></div>"_s;
    // These follow the footer and must not reach the login page, jQuery included: the ordinary
    // page without a language menu expects no jQuery at all.
    const QString pageScripts =
        kLaidJQuery + u"<script>var chart=\"Secret four\";</script><script>$(document).ready("
                      "function(){ucc();});</script>"_s;
    const QString menu = u" onclick=\"onChangeSiteLang(this.href);return(false)\""_s;
    // Expected behind the jQuery tag, because these scripts use it as they load or through $. They
    // come from the laid files even in the case where jQuery comes from the public service.
    const QString menuScripts =
        u"<script src=\"_scripts/bootstrap/js/bootstrap.min.js\"></script><script "
        "src=\"_scripts/jquery/jquery.mobile.custom.min.js\"></script><script>function "
        "onChangeSiteLang(href){var i=location.href.indexOf(\"?\");if(i>0)href+=location.href."
        "substr(i);document.location.href=href;}$(document).ready(function(){$(\".dropdown-"
        "toggle\").dropdown();});</script>"_s;
    const struct
    {
        const char *what;
        bool intro, noNav, languageMenu, publicLibraries;
        QString jquery;
    } cases[] = {
        {"ordinary page", false, false, false, false, QString()},
        {"ordinary page with a language menu", false, false, true, false, kLaidJQuery},
        {"public libraries", false, false, true, true, kPublicJQuery},
        {"introduction page", true, false, false, false, QString()},
        {"introduction page with a language menu", true, false, true, false, kLaidJQuery},
        {"page without navigation", false, true, true, false, kLaidJQuery},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one site, so each setting is written in each round, and the empty page
        // id takes back an earlier introduction page.
        site->SetSiteIntroPageUID(c.intro ? u"about"_s : QString());
        about()->SetNoNavStruct(c.noNav);
        site->SetUseExternalFontLibrairies(c.publicLibraries);
        start(u"publish"_s);
        messages(u"Login"_s);
        const QString link = c.languageMenu ? menu : QString();
        const QString page =
            top.arg(link) + content + frameBottom + pageScripts + u"</body></html>"_s;
        const QString guard = about()->GenerateProtectWrapper(page);
        const QString scripts = c.jquery.isEmpty() ? QString() : c.jquery + menuScripts;
        // The login page's scripts stand at the start of main, before the form. Without the
        // footer, main and the two div elements around it still have to be closed.
        const QString expected = u"LEAD"_s + loginTop.arg(link) + scripts + u"FORM"_s +
                                 (c.intro || c.noNav ? u"</main></div></div></body></html>"_s
                                                     : frameBottom + u"</body></html>"_s) +
                                 u"END"_s;
        // The text before LEAD holds a freshly salted hash that differs on each call, so the
        // comparison starts at the marker.
        EXPECT_EQ(guard.mid(guard.indexOf(u"LEAD"_s)), expected);
        // Covers the part before LEAD as well, which the comparison above leaves out.
        EXPECT_FALSE(guard.contains(u"Secret"_s));
    }
}

// Stored names, messages and titles that try to leave their literal or their markup: the page
// file parses, the names reach PHP as they are, and the login page PHP shows is clean markup.
TEST_F(ProtectWrapperTest, HostileTexts_PageFileParsesAndLoginPageStaysMarkup)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    QList<HostileValue> hostile = HostileValues();
    hostile.append({"fuzz", u"\" ' \\ $ {$x} </script>\r\n"_s});
    about()->SetProtectionMode(u"users"_s);
    about()->SetUsers(u"all"_s);
    QStringList files, names, what;
    for (qsizetype i = 0; i < hostile.size(); ++i) {
        const HostileValue &h = hostile.at(i);
        // A user name never holds "=", which parts it from the password in the list.
        users({{QString(h.value).remove(u'='), u"pw"_s}});
        // Read back from the site, so PHP's keys are compared with the name as the list holds it,
        // not with the text handed in.
        names << site->FUsers->Name(0);
        about()->SetTopicName(h.value);
        about()
            ->FXMLData->FindTag(u"general"_s, true)
            ->WriteString(u"title"_s, HTMLEscapeText(h.value, u"<br>"_s));
        // Both dressings: with and without the footer.
        about()->SetNoNavStruct(i % 2 == 1);
        // The steps of publish() are done by hand because the messages are set between the new
        // generator and the page.
        start(u"publish"_s);
        messages(h.value);
        const QString text = QString::fromUtf8(ReadBytes(site->GeneratePage(about())));
        ASSERT_TRUE(text.startsWith(u"<?php"_s)) << h.what;
        files << write(u"hostile-"_s + QString::number(i) + u".php"_s, text);
        EXPECT_EQ(PhpLintError(files.last()), QString()) << h.what;
        what << QLatin1String(h.what) + (i % 2 ? u" without navigation"_s : QString());
    }
    // The probe return ends only the include, so the closure goes on and returns the names from
    // the guard's settings.
    QString code = u"$GLOBALS['znv_probe'] = true; $o = [];"_s;
    for (const QString &file : files)
        code += u"$o[] = (function() { include "_s + EncodePHPLiteral(file) +
                u"; return array_keys($znv_logins); })();"_s;
    const QJsonArray logins =
        QJsonDocument::fromJson(PhpOutput(code + u"echo json_encode($o);"_s)).array();
    ASSERT_EQ(logins.size(), files.size());
    for (qsizetype i = 0; i < files.size(); ++i)
        EXPECT_EQ(logins[i].toArray().first().toString(), names[i]) << what[i].toStdString();
    // The exit after the login page would end the run at the first file, so the guards are told to
    // return instead.
    const QStringList loginPages = phpRun(files, u"znv_keep"_s);
    ASSERT_EQ(loginPages.size(), files.size());
    ExpectCleanMarkups(loginPages, what, {"onclick", "onload", "onchange"}, {},
                       {"http-equiv", "selected", "action", "method"});
}

// A real page of the site: the login page has the site's frame and the language menu's scripts,
// none of the page's text; PHP outputs the page behind the guard byte for byte, even where it
// holds "<?".
TEST_F(ProtectWrapperTest, RealPage_LoginShowsTheFrameAndPhpPassesThePageAsItIs)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    // The head goes into the page and the login page alike, so these tags try the escaping in
    // both. If PHP ran the first one, the output would hold a bare "ran" and the checks for its
    // source text would fail.
    site->SetCustomHEAD(u"<!-- <?php echo 'ran'; ?> <?= 'ran' ?> <?xml version=\"1.0\"?> -->"_s);
    const QString file = write(u"about.php"_s, publish(about()));
    EXPECT_EQ(PhpLintError(file), QString());
    const QString page = pageOf(QString::fromUtf8(ReadBytes(file)));
    // Makes sure the texts are in the page at all; otherwise their absence from the login page
    // would prove nothing.
    ASSERT_TRUE(page.contains(u"Who we are"_s));
    ASSERT_TRUE(page.contains(u"<?php echo 'ran'; ?>"_s));

    const QStringList login = phpRun({file}, u"znv_keep"_s);
    const QStringList passed = phpRun({file}, u"znv_pass"_s);
    ASSERT_EQ(login.size(), 1);
    ASSERT_EQ(passed.size(), 1);
    EXPECT_EQ(passed[0], page);
    EXPECT_TRUE(login[0].contains(u"<header>"_s));
    EXPECT_TRUE(login[0].contains(u"<footer>"_s));
    EXPECT_TRUE(login[0].contains(u"<?php echo 'ran'; ?>"_s));
    EXPECT_TRUE(login[0].contains(kLaidJQuery));
    EXPECT_FALSE(login[0].contains(u"Who we are"_s));
    EXPECT_FALSE(login[0].contains(u"function ucc("_s));
    // The login title has to take the place of the page's title, not stand beside it.
    EXPECT_EQ(login[0].count(u"<title>"_s), 1);
}

// Without a usable template the page is refused to every visitor, on the host too.
TEST_F(ProtectWrapperTest, UnusableTemplate_GuardRefusesEveryVisitor)
{
    // Valid on its own, so each of the last five cases fails for the one fault in its markup.
    const QString credentials = u"<?php $l = array( '%LOGIN_INFORMATION%' ); ?>"_s;
    // A null optional lays no file, while an empty QString lays a file without content.
    const struct
    {
        const char *what;
        std::optional<QString> text;
    } cases[] = {
        {"missing", std::nullopt},
        {"empty", QString()},
        {"no credentials", u"<html><body>x</body></html>"_s},
        {"no <html>", credentials + u"<body>x</body></html>"_s},
        {"no <body>", credentials + u"<html>x</body></html>"_s},
        {"no </body>", credentials + u"<html><body>x</html>"_s},
        {"no </html>", credentials + u"<html><body>x</body>"_s},
        {"markers out of order", credentials + u"<body><html>x</html></body>"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        guardTemplate(c.text);
        start(u"publish"_s);
        EXPECT_EQ(about()->GenerateProtectWrapper(u"<main id=\"content\">x</main>"_s),
                  RefusingProtectGuard());
    }

    // Stands after the loop so that the comparisons above run on machines without PHP too.
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    guardTemplate(std::nullopt);
    start(u"publish"_s);
    const QString file = site->GeneratePage(about());
    QDir().mkpath(filePath(u"php"_s));
    // The server is given the folder of the page file, so the request needs only the file name.
    PhpServer php(QFileInfo(file).path(), filePath(u"php"_s));
    ASSERT_TRUE(php.start()) << php.errorString().toStdString();
    const LoopbackReply reply = php.get(u"/"_s + QFileInfo(file).fileName());
    EXPECT_EQ(reply.status, 403);
    EXPECT_FALSE(reply.body.contains("Who we are"));
}

// A whole build: the published protected page, in each language, is the guard and the page; the
// preview writes the page alone.
TEST_F(ProtectWrapperTest, SiteBuild_PublishedPageIsGuardAndPagePreviewHasNoGuard)
{
    site->SetOrderFormEmail(u"orders@example.org"_s);
    TNKSilentProgress progress;
    TQxSiteBuildReport report;
    ASSERT_TRUE(site->GenerateSite(u"publish"_s, progress, QString(), &report));
    for (const char *name : {"about.php", "about-ar.php"}) {
        SCOPED_TRACE(name);
        const QString file = site->FDirOutputPublish + QLatin1String(name);
        const QString text = QString::fromUtf8(ReadBytes(file));
        EXPECT_TRUE(text.startsWith(u"<?php"_s));
        // The hash follows the bracket as a single literal, which shows that the quotes around the
        // template's placeholder were not doubled.
        EXPECT_TRUE(guardOf(text).contains(u"$znv_logins = array( '$2b$12$"_s));
        EXPECT_TRUE(guardOf(text).contains(kLoginHead));
        // Nothing, not even a line break, may stand between the end of the guard and the page.
        EXPECT_TRUE(pageOf(text).startsWith(u"<!doctype html>"_s, Qt::CaseInsensitive));
        EXPECT_TRUE(pageOf(text).endsWith(u"</html>"_s));
        EXPECT_EQ(PhpLintError(file), QString());
    }
    // The same site is built a second time, so the protected topic is unchanged and only the mode
    // decides that no guard is written.
    ASSERT_TRUE(site->GenerateSite(u"preview"_s, progress, QString(), &report));
    const QString preview = QString::fromUtf8(ReadBytes(site->FDirOutputPreview + u"about.html"_s));
    EXPECT_TRUE(preview.startsWith(u"<!doctype html>"_s, Qt::CaseInsensitive));
    EXPECT_FALSE(preview.contains(u"<?php"_s));
    // The file name follows the mode as well: about.html in the preview, with no about.php next to
    // it.
    EXPECT_FALSE(QFileInfo::exists(site->FDirOutputPreview + u"about.php"_s));
}

} // namespace uqxProtectWrapper_test
