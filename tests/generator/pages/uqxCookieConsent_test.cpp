/*
 * Checks the generated cookie consent script, the consent dialog and the video notices, both as
 * text and by running the scripts in node. The fixture gives a test its own data and output
 * folders, useServices picks the site's services, and writeScript starts a generation and returns
 * the text of the written file. RunConsent then hands that file, a starting cookie jar and a list
 * of calls to the harness, whose JSON answer comes back as a ScriptRun. Templates, settings and
 * tracing must be in place before the script is written, since a later change does not reach a
 * script of the same generation.
 */
#include "generator/pages/uqxCookieConsent.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace uqxCookieConsent_test {

using namespace Qt::StringLiterals;

// The settings of one service: whether the site uses it and whether it waits for the visitor's
// yes, its title and its text.
struct ServiceSetters
{
    // The name is also the cookie's name, the n of the generated functions and the end of the
    // switch id: "twitter" gives the cookie twitter and the input cksw-twitter. useServices
    // compares its lists with it, so a misspelt name there switches nothing on and reports
    // nothing.
    const char *name;
    void (TQxSite::*setUsed)(bool);
    // True makes a service without a cookie count as refused: its generated case falls back to ""
    // instead of "1", and the answer is whether the value equals "1".
    void (TQxSite::*setOff)(bool);
    void (TQxSite::*setTitle)(const QString &);
    void (TQxSite::*setText)(const QString &);
};

// The order of this table carries no meaning, as the loops over it only call setters. The script
// and the dialog have orders of their own, which the tests below check separately.
const ServiceSetters kServices[] = {
    {"recaptcha", &TQxSite::SetUseCustomCookieReCaptcha, &TQxSite::SetDisableReCaptcha,
     &TQxSite::SetCookieReCaptchaTitle, &TQxSite::SetCookieReCaptchaText},
    {"ga", &TQxSite::SetUseCustomCookieGoogleAnalytics, &TQxSite::SetDisableGoogleAnalytics,
     &TQxSite::SetCookieCoogleAnalyticsTitle, &TQxSite::SetCookieCoogleAnalyticsText},
    {"fbp", &TQxSite::SetUseCustomCookieFacebookPixel, &TQxSite::SetDisableFacebookPixel,
     &TQxSite::SetCookieFacebookPixelTitle, &TQxSite::SetCookieFacebookPixelText},
    {"fb", &TQxSite::SetUseCustomCookieFacebook, &TQxSite::SetDisableFacebook,
     &TQxSite::SetCookieFacebookTitle, &TQxSite::SetCookieFacebookText},
    {"youtube", &TQxSite::SetUseCustomCookieYouTube, &TQxSite::SetDisableYouTube,
     &TQxSite::SetCookieYouTubeTitle, &TQxSite::SetCookieYouTubeText},
    {"vimeo", &TQxSite::SetUseCustomCookieVimeo, &TQxSite::SetDisableVimeo,
     &TQxSite::SetCookieVimeoTitle, &TQxSite::SetCookieVimeoText},
    {"twitter", &TQxSite::SetUseCustomCookieTwitter, &TQxSite::SetDisableTwitter,
     &TQxSite::SetCookieTwitterTitle, &TQxSite::SetCookieTwitterText},
    {"pinit", &TQxSite::SetUseCustomCookiePInterest, &TQxSite::SetDisablePInterest,
     &TQxSite::SetCookiePInterestTitle, &TQxSite::SetCookiePInterestText},
    {"ads", &TQxSite::SetUseCustomCookieGoogleAd, &TQxSite::SetDisableGoogleAd,
     &TQxSite::SetCookieGoogleAdTitle, &TQxSite::SetCookieGoogleAdText},
};

// A consent template as the program's would be: the functions the generated ones call and the
// two placeholders, the message standing as a whole literal.
const QString kConsentTemplate =
    u"var ckieNoSkip=%ckieNoSkip%;\r\n"
    u"var ckieSkipMsg=%ckieSkipMsg%;\r\n"
    u"var ckieDlg=null;\r\n"
    u"function saveCookies(){\r\n"
    u"\t$(\".onoffswitch-checkbox\").each(function(){\r\n"
    u"\t\tsetCookieConsent(this.id.substring(5),this.checked?1:0);\r\n"
    u"\t});\r\n"
    u"\tsetCookieConsent(\"cookieconsent\",1);\r\n"
    u"}\r\n"
    u"function addSkipCkieLink(){\r\n"
    u"\tif(ckieNoSkip<0)return;\r\n"
    u"\t$(\".ui-dialog-buttonpane\").prepend($(\"<a href='#'>\").text(ckieSkipMsg));\r\n"
    u"}\r\n"
    u"function openDlgCookies(){customCookies(true);$(\"#dlgcookies\").dialog(\"open\");}\r\n"
    u"function ignoreCookies(){setCookieConsent(\"cookieconsent\",-1);}"_s;

// A video notice template: the two empty entries, the trace switch and line comments.
const QString kVideoTemplate = u"// Notices of the blocked players\r\n"
                               u"var dbg=false;\r\n"
                               u"var ckieVideo={\r\n"
                               u"\tyoutube:\"\",\r\n"
                               u"// the second service\r\n"
                               u"\tvimeo:\"\"\r\n"
                               u"};\r\n"
                               u"function videoNotice(s){\r\n"
                               u"\tif(dbg){console.log(s);}\r\n"
                               u"\treturn ckieVideo[s];\r\n"
                               u"}"_s;

// Runs a written consent script in node against a cookie jar and a recording jQuery, calls its
// functions in turn and reports what they answered and did.
const char *const kHarness = R"JS(
const fs = require('fs');
const [file, jarText, stepsText] = process.argv.slice(1);
const code = fs.readFileSync(file, 'utf8');
const jar = JSON.parse(jarText);
const log = [];
const Cookies = {
  get: (n) => jar[n],
  set: (n, v, o) => { jar[n] = v; log.push(['set', n, v, o ? o.expires : null]); },
  remove: (n) => { delete jar[n]; log.push(['remove', n]); },
};
const plain = (a) => typeof a === 'string' ? a : typeof a === 'function' ? '<fn>' :
  JSON.stringify(a, (k, v) => typeof v === 'function' ? '<fn>' : v);
const chains = [];
function $(selector) {
  const chain = { selector: plain(selector), calls: [] };
  chains.push(chain);
  const proxy = new Proxy({}, { get(_, name) {
    return (...args) => { chain.calls.push([String(name), ...args.map(plain)]); return proxy; };
  } });
  return proxy;
}
const loaded = [];
const document = { createElement: (tag) => ({ tag }), body: { appendChild: (s) => loaded.push(s.src) } };
const location = { reload: () => {} };
const logs = [];
const console = { log: (m) => logs.push(String(m)) };
const api = new Function('Cookies', '$', 'document', 'location', 'console', code +
  '\n;return {getCookieConsent, setCookieConsent, customCookies,' +
  ' skipMsg: typeof ckieSkipMsg === "undefined" ? null : ckieSkipMsg,' +
  ' noSkip: typeof ckieNoSkip === "undefined" ? null : ckieNoSkip};')(
  Cookies, $, document, location, console);
const results = JSON.parse(stepsText).map(([fn, ...args]) => {
  const r = api[fn](...args);
  return r === undefined ? null : r;
});
process.stdout.write(JSON.stringify({ results, jar, log, chains, loaded, logs,
  skipMsg: api.skipMsg, noSkip: api.noSkip }));
)JS";

// One run of the harness. A failed run fills only error and leaves out empty, so the accessors
// then return empty lists; tests therefore assert on error before they compare anything else.
struct ScriptRun
{
    // Empty when node ended normally with code 0.
    QString error;
    QJsonObject out;
    QJsonArray results() const { return out[u"results"_s].toArray(); }
    QJsonObject jar() const { return out[u"jar"_s].toObject(); }
    // Every cookie call as "set name value expires" or "remove name".
    QStringList log() const
    {
        // An entry such as ["set","ga","1",30] becomes "set ga 1 30". The lifetime is the one
        // number in an entry and needs its own conversion, because toString() of a numeric
        // QJsonValue is empty.
        QStringList lines;
        for (const QJsonValue &entry : out[u"log"_s].toArray()) {
            QStringList parts;
            for (const QJsonValue &part : entry.toArray())
                parts << (part.isDouble() ? QString::number(part.toInt()) : part.toString());
            lines << parts.join(u' ');
        }
        return lines;
    }
    // The calls made on the elements of the selector, as "method arg...".
    QStringList calls(const QString &selector) const
    {
        // Every $() in the script opens a chain of its own, so one selector can have several
        // chains. Their calls are joined in the order in which the chains were opened.
        QStringList lines;
        for (const QJsonValue &chain : out[u"chains"_s].toArray())
            if (chain[u"selector"_s].toString() == selector)
                for (const QJsonValue &call : chain[u"calls"_s].toArray()) {
                    // The harness has already turned the arguments into text: a function is "<fn>"
                    // and an object is its JSON, so toString() is enough here.
                    QStringList parts;
                    for (const QJsonValue &part : call.toArray())
                        parts << part.toString();
                    lines << parts.join(u' ');
                }
        return lines;
    }
};

// The calls of a run; a list of one call would be taken for the call itself.
QJsonArray Steps(std::initializer_list<QJsonArray> steps)
{
    // Appending nests the step as one element: a single customCookies call becomes
    // [["customCookies",false]], which the harness can walk as a list of calls.
    QJsonArray all;
    for (const QJsonArray &step : steps)
        all.append(step);
    return all;
}

// Loads the script at file in node with jar as the starting cookies and makes the calls of steps
// in order. A step is an array of the function's name and its arguments, and results holds one
// answer per step, null where the function returned nothing.
ScriptRun RunConsent(const QString &file, const QJsonObject &jar, const QJsonArray &steps)
{
    ScriptRun run;
    QProcess node;
    // With -e there is no script path in process.argv, so the three arguments start at index 1,
    // which is where the harness slices. Their order must match its destructuring: file, jar,
    // steps.
    node.start(u"node"_s, {u"-e"_s, QString::fromUtf8(kHarness), file,
                           QString::fromUtf8(QJsonDocument(jar).toJson(QJsonDocument::Compact)),
                           QString::fromUtf8(QJsonDocument(steps).toJson(QJsonDocument::Compact))});
    // waitForFinished is also false when node could not be started, so a machine without node ends
    // up here and not with an empty result.
    if (!node.waitForFinished(30000) || node.exitStatus() != QProcess::NormalExit ||
        node.exitCode() != 0) {
        // After a timeout the process is still running and has to be stopped before the QProcess
        // goes out of scope.
        node.kill();
        run.error =
            u"node: "_s + QString::fromUtf8(node.readAllStandardError()) + node.errorString();
        return run;
    }
    // Output that is not a JSON object gives an empty out without setting error; the comparisons
    // in the tests then fail instead.
    run.out = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    return run;
}

// What "node --check" says of a script file: empty when it parses.
QString SyntaxErrors(const QString &file)
{
    // The check parses the file without running it, so calls to functions or objects that exist
    // only in a browser do no harm.
    QProcess node;
    node.start(u"node"_s, {u"--check"_s, file});
    if (!node.waitForFinished(30000))
        return u"node did not finish"_s;
    if (node.exitStatus() == QProcess::NormalExit && node.exitCode() == 0)
        return QString();
    // A failure never comes back as an empty string, since callers read that as a script that
    // parses.
    const QString errors = QString::fromUtf8(node.readAllStandardError());
    return errors.isEmpty() ? u"node --check failed"_s : errors;
}

// A published site in English with the build's cookie texts in a data folder of the test's own,
// where the script templates are the test's stand-ins.
class CookieConsentTest : public ParagraphTest
{
protected:
    // The base fixture must be set up first, because main and its data folder are read right after
    // it.
    void SetUp() override
    {
        ParagraphTest::SetUp();
        // Taken before dataDir is redirected; afterwards DataDir() would no longer lead to the
        // build's own texts.
        const QString built = main.DataDir() + u"locale/"_s;
        // The closing slash is part of the value, because paths are built by plain concatenation,
        // as in dataDir + "locale".
        main.dataDir = filePath(u"data"_s) + u'/';
        QDir().mkpath(main.dataDir + u"locale"_s);
        for (const QString &name : QDir(built).entryList(QDir::Files))
            QFile::copy(built + name, main.dataDir + u"locale/"_s + name);
        // Opened after the redirection, so that the site and the generator work with the test's
        // data folder from the start.
        open(Topic(u"page"_s, {}, Item({})), u"publish"_s);
        site->FDirOutput = filePath(u"out"_s) + u'/';
    }

    // The test's data folder starts with locale files and no script templates. A test that does
    // not call this gets the generated functions alone.
    void writeTemplate(const QString &name, const QString &text)
    {
        WriteBytes(main.dataDir + u"templates/scripts/cookie/"_s + name, text.toUtf8());
    }
    // Stores the switch first and then starts a new generation, so that what is written next
    // follows the new setting. Traced scripts keep their line breaks and log to the console; the
    // others are compacted.
    void setTracing(bool on)
    {
        main.Settings().WriteBool(u"DEBUG"_s, u"ConsoleLog"_s, on);
        setMode(u"publish"_s);
    }
    // Exactly the services named are in use; those in off wait for the visitor's yes, the others
    // are on until refused.
    void useServices(const QStringList &used, const QStringList &off = {})
    {
        // Every service is set on each call, also those not named, so nothing is left over from an
        // earlier call or case in the same test.
        for (const ServiceSetters &s : kServices) {
            const QString name = QLatin1String(s.name);
            (site.get()->*s.setUsed)(used.contains(name));
            (site.get()->*s.setOff)(off.contains(name));
        }
    }
    // The name carries no language, unlike the video scripts, which have one file for each
    // language.
    QString scriptFile() const { return site->FDirOutput + u"_scripts/cookie/gdpr-ckie.js"_s; }
    // The consent script as a fresh generation writes it.
    QString writeScript()
    {
        // Without a new generation the writer would keep the file it wrote before, and a second
        // call in a test would return the old text.
        setMode(u"publish"_s);
        WriteCookieConsentScript(*gen);
        return QString::fromUtf8(ReadBytes(scriptFile()));
    }
    QString videoFile(const char *lang) const
    {
        return site->FDirOutput + u"_scripts/cookie/gdpr-video-"_s + QLatin1String(lang) + u".js"_s;
    }
};

// The consent script

TEST_F(CookieConsentTest, ConsentScript_CompactScriptOfTheDefaults)
{
    // No template is written here, so the script begins directly with getCookieConsent. The
    // expected text also pins the defaults: a lifetime of 365 days, an empty site key and the
    // captcha branch, which is there although only ga is in use.
    useServices({u"ga"_s}, {u"ga"_s});
    const QString expected =
        u"function getCookieConsent(n){var gc=Cookies.get(\"cookieconsent\")==\"1\";"
        u"if(n==\"cookieconsent\")return gc;"
        u"if(n==\"ga\"){var ga=Cookies.get(\"ga\");if(typeof ga==='undefined')ga=\"\";"
        u"return(ga==\"1\")}return(Cookies.get(n)==\"1\")}"
        u"function setCookieConsent(n,b){var v=(b>0)?\"1\":\"\";"
        u"if(n==\"cookieconsent\"&&b>0){Cookies.set(n,v,{expires:365});"
        u"$(\"#cookieconsent\").fadeOut(0,function(){location.reload(true)})}"
        u"else if(b>0){Cookies.set(n,v,{expires:365});if(n==\"recaptcha\"){"
        u"var s=document.createElement(\"script\");"
        u"s.src=\"https://www.google.com/recaptcha/api.js?hl=en\";document.body.appendChild(s);"
        u"$(\".recaptcha-wall\").replaceWith("
        u"\"\\u003Cdiv class='g-recaptcha controls' data-sitekey=''>\\u003C/div>\")}}"
        u"else{Cookies.remove(n);if(n==\"cookieconsent\"){Cookies.remove(\"ga\")}"
        u"else Cookies.remove(n)}}"
        u"function customCookies(bfc){$(\"#dlgcookies\").dialog({modal:true,fluid:true,"
        u"resizable:false,autoOpen:!bfc&&!getCookieConsent(\"cookieconsent\"),buttons:["
        u"{text:\"Refuse all\",click:function(){$(\".onoffswitch-checkbox\").each(function(){"
        u"this.checked=false})}},"
        u"{text:\"Allow all\",click:function(){$(\".onoffswitch-checkbox\").each(function(){"
        u"this.checked=true})}},"
        u"{text:\"Save my choices\",click:function(){saveCookies();$(this).dialog(\"close\")}} ]"
        u",open:function(){var bs=$(\".ui-dialog-buttonpane\").find(\"button\").addClass(\"btn\");"
        u"bs.last().addClass(\"btn-primary\").focus();ckieDlg = $(this)}});"
        u"$(\".ui-dialog-titlebar-close\").html('<i class=\"fa fa-times\" "
        u"style=\"margin:0;padding:0;position:relative;top:-2px\"></i>')}"_s;
    EXPECT_EQ(writeScript(), expected);
}

// Asks for the script as text without writing a file. Tracing is on because the compact form would
// drop the tabs and line breaks that the expected bodies contain.
TEST_F(CookieConsentTest, ConsentScript_ServiceCasesInScriptOrderWithTheirVariables)
{
    // Only youtube waits for a yes, so its case falls back to "" while the other three fall back
    // to "1".
    useServices({u"recaptcha"_s, u"twitter"_s, u"ga"_s, u"youtube"_s}, {u"youtube"_s});
    setTracing(true);
    const QString script = QxCookieConsent::ConsentScript(*gen);
    // The rows stand in the order the script must have, which differs from the order passed to
    // useServices. The variable in the longer names is their first three letters: twitter gives
    // twi, youtube gives you, recaptcha gives rec.
    const struct
    {
        const char *name;
        QString body;
    } cases[] = {
        {"ga", u"\t\tvar ga=Cookies.get(\"ga\");\r\n\t\tif(typeof ga==='undefined')\r\n"
               u"\t\t\tga=\"1\";\r\n\t\treturn(ga==\"1\");\r\n"_s},
        {"twitter", u"\t\tvar twi=Cookies.get(\"twitter\");\r\n\t\tif(typeof twi==='undefined')"
                    u"\r\n\t\t\ttwi=\"1\";\r\n\t\treturn(twi==\"1\");\r\n"_s},
        {"youtube", u"\t\tvar you=Cookies.get(\"youtube\");\r\n\t\tif(typeof you==='undefined')"
                    u"\r\n\t\t\tyou=\"\";\r\n\t\treturn(you==\"1\");\r\n"_s},
        {"recaptcha", u"\t\tvar rec=Cookies.get(\"recaptcha\");\r\n"
                      u"\t\tif(typeof rec==='undefined')\r\n\t\t\trec=\"1\";\r\n"
                      u"\t\treturn(rec==\"1\");\r\n"_s},
    };
    // Each position must be greater than the one before. Starting at -1 lets the first branch
    // stand anywhere, yet still fails a missing one, for which indexOf returns -1.
    qsizetype previous = -1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString branch =
            u"\tif(n==\""_s + QLatin1String(c.name) + u"\"){\r\n"_s + c.body + u"\t}\r\n"_s;
        // The same branch is asked for alone and searched in the whole script, so both ways of
        // producing it have to agree.
        EXPECT_EQ(QxCookieConsent::ServiceCase(*gen, QLatin1String(c.name)), branch);
        const qsizetype at = script.indexOf(branch);
        EXPECT_GT(at, previous);
        previous = at;
    }
    // One name belongs to a service that is not in use, the other to no service at all; both give
    // an empty case, not a branch with nothing in it.
    EXPECT_EQ(QxCookieConsent::ServiceCase(*gen, u"fb"_s), QString());
    EXPECT_EQ(QxCookieConsent::ServiceCase(*gen, u"nothing"_s), QString());
    EXPECT_TRUE(script.contains(u"console.log(\"cookie cookieconsent set to 1 ( ga twitter "
                                u"youtube recaptcha )\");"_s));
}

// The generated functions as a visitor's browser runs them, per set of services.
TEST_F(CookieConsentTest, ConsentScript_AnswersAcceptsAndRefusesLikeTheVisitorChose)
{
    writeTemplate(u"gdpr-ckie.js"_s, kConsentTemplate);
    // Thirty differs from the 365 days of the default, so the log shows which cookies follow the
    // setting and which keep a fixed year.
    site->SetCookieExpires(u"30"_s);
    site->SetReCaptchaPubKey(u"site-key"_s);
    const QString fade = u"fadeOut 0 <fn>"_s;
    const QString hide = u"hide"_s;
    // Each case writes a fresh script for its services, starts from jar and makes the calls of
    // steps in one run, so later steps see the cookies that earlier ones left.
    const struct
    {
        const char *what;
        QStringList used, off;
        QJsonObject jar;
        // The number passed to setCookieConsent matters beyond its sign test: for a service that
        // is on until refused, 0 records the refusal as cookie "-1", while -1 only removes the
        // cookie. In the last case twitter with 0 logs a set to -1, and ga with -1 logs removals
        // alone.
        QJsonArray steps;
        QJsonArray results;
        // Order and repeats count. Refusing as a whole in the last case removes cookieconsent,
        // then sets ga to -1, removes fb, which waits for a yes anyway, and sets twitter to -1,
        // these two values for 30 days. Refusing twitter alone afterwards sets -1 for 365 days.
        QStringList log;
        // The calls made on the banner element, joined by a bar; empty when the run never touched
        // it.
        QString banner;
    } cases[] = {
        {"no service: the plain cookie test, no refusal of services",
         {},
         {},
         {{u"ga"_s, u"1"_s}, {u"cookieconsent"_s, u"1"_s}},
         {QJsonArray{u"getCookieConsent"_s, u"ga"_s}, QJsonArray{u"getCookieConsent"_s, u"fb"_s},
          QJsonArray{u"setCookieConsent"_s, u"cookieconsent"_s, 0}},
         {true, false, QJsonValue::Null},
         {u"remove cookieconsent"_s},
         {}},
        {"the defaults: off until accepted, accepting reloads the page",
         {u"ga"_s, u"fb"_s, u"twitter"_s},
         {u"ga"_s, u"fb"_s, u"twitter"_s},
         {},
         {QJsonArray{u"getCookieConsent"_s, u"ga"_s},
          QJsonArray{u"getCookieConsent"_s, u"cookieconsent"_s},
          QJsonArray{u"setCookieConsent"_s, u"cookieconsent"_s, 1},
          QJsonArray{u"getCookieConsent"_s, u"cookieconsent"_s},
          QJsonArray{u"setCookieConsent"_s, u"ga"_s, 1}, QJsonArray{u"getCookieConsent"_s, u"ga"_s},
          QJsonArray{u"setCookieConsent"_s, u"cookieconsent"_s, 0}},
         {false, false, QJsonValue::Null, true, QJsonValue::Null, true, QJsonValue::Null},
         {u"set cookieconsent 1 30"_s, u"set ga 1 30"_s, u"remove cookieconsent"_s, u"remove ga"_s,
          u"remove fb"_s, u"remove twitter"_s},
         fade},
        {"YouTube alone: accepting hides the banner",
         {u"youtube"_s},
         {u"youtube"_s},
         {},
         {QJsonArray{u"setCookieConsent"_s, u"cookieconsent"_s, 1},
          QJsonArray{u"getCookieConsent"_s, u"youtube"_s}},
         {QJsonValue::Null, false},
         {u"set cookieconsent 1 30"_s},
         hide},
        {"on until refused: refused as a whole for the consent's time, alone for a year",
         {u"ga"_s, u"fb"_s, u"twitter"_s},
         {u"fb"_s},
         {{u"cookieconsent"_s, u"1"_s}, {u"fb"_s, u"1"_s}},
         {QJsonArray{u"getCookieConsent"_s, u"ga"_s}, QJsonArray{u"getCookieConsent"_s, u"fb"_s},
          QJsonArray{u"setCookieConsent"_s, u"cookieconsent"_s, 0},
          QJsonArray{u"getCookieConsent"_s, u"ga"_s},
          QJsonArray{u"setCookieConsent"_s, u"twitter"_s, 0},
          QJsonArray{u"setCookieConsent"_s, u"fb"_s, 0},
          QJsonArray{u"setCookieConsent"_s, u"ga"_s, -1},
          QJsonArray{u"setCookieConsent"_s, u"cookieconsent"_s, -1},
          QJsonArray{u"setCookieConsent"_s, u"youtube"_s, 0}},
         {true, true, QJsonValue::Null, false, QJsonValue::Null, QJsonValue::Null, QJsonValue::Null,
          QJsonValue::Null, QJsonValue::Null},
         {u"remove cookieconsent"_s, u"set ga -1 30"_s, u"remove fb"_s, u"set twitter -1 30"_s,
          u"remove twitter"_s, u"set twitter -1 365"_s, u"remove fb"_s, u"remove fb"_s,
          u"remove ga"_s, u"remove ga"_s, u"remove cookieconsent"_s, u"remove ga"_s, u"remove fb"_s,
          u"remove twitter"_s, u"remove youtube"_s, u"remove youtube"_s},
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        useServices(c.used, c.off);
        // The set remembers which consent scripts this generation has written. An entry left in it
        // would make the writer keep the previous case's file.
        gen->FCookieConsentScripts.clear();
        const QString script = writeScript();
        // The opening brace tells the branch that refuses the services from the plain test in
        // getCookieConsent, which is followed by return. With no service in use there is nothing
        // to list, so the branch is left out.
        EXPECT_EQ(script.contains(u"if(n==\"cookieconsent\"){"_s), !c.used.isEmpty());
        const ScriptRun run = RunConsent(scriptFile(), c.jar, c.steps);
        // Stops here when node failed, since comparing an empty result would bury the real
        // message.
        ASSERT_EQ(run.error, QString());
        EXPECT_EQ(run.results(), c.results);
        EXPECT_EQ(run.log(), c.log);
        // The harness records the fade but does not run its callback, so "<fn>" stands for the
        // reload that would follow in a browser. With YouTube alone the banner is only hidden.
        const QStringList banner = run.calls(u"#cookieconsent"_s);
        EXPECT_EQ(banner.join(u'|'), c.banner);
    }
}

TEST_F(CookieConsentTest, ConsentScript_AllowedCaptchaLoadsItsScriptAndWidget)
{
    useServices({u"recaptcha"_s}, {u"recaptcha"_s});
    // As a hand-edited document may hold it.
    site->FXMLData->WriteString(u"site.general.recaptcha.pubkey"_s, u"6Lc'key\"<x>"_s);
    writeScript();
    // Two calls in one run: the first allows the captcha and the second must see the cookie it
    // set. A list of two arrays needs no Steps, as it cannot be taken for a copy of one array.
    const ScriptRun run = RunConsent(scriptFile(), {},
                                     {QJsonArray{u"setCookieConsent"_s, u"recaptcha"_s, 1},
                                      QJsonArray{u"getCookieConsent"_s, u"recaptcha"_s}});
    ASSERT_EQ(run.error, QString());
    EXPECT_EQ(run.results(), (QJsonArray{QJsonValue::Null, true}));
    // The harness's document only notes the src of the appended element, so nothing is fetched.
    EXPECT_EQ(run.out[u"loaded"_s].toArray(),
              QJsonArray{u"https://www.google.com/recaptcha/api.js?hl=en"_s});
    // The key is encoded for the attribute first and then written as part of a script string. Node
    // has undone the string level here, so what is left is the attribute's encoding: ' as &apos;,
    // " as &quot;, < as &lt;.
    EXPECT_EQ(run.calls(u".recaptcha-wall"_s),
              QStringList{u"replaceWith <div class='g-recaptcha controls' "
                          u"data-sitekey='6Lc&apos;key&quot;&lt;x&gt;'></div>"_s});
}

TEST_F(CookieConsentTest, ConsentScript_DialogButtonsLooksAndSkipLink)
{
    // The skip link needs the template, because addSkipCkieLink and its two variables are defined
    // there and not in the generated functions.
    writeTemplate(u"gdpr-ckie.js"_s, kConsentTemplate);
    useServices({u"ga"_s}, {u"ga"_s});
    site->SetCookieBoxSelectAllBtn(u"All \"yes\""_s);
    // The ";}" is in the label on purpose, to pin what compaction does inside a string.
    site->SetCookieBoxUnselectAllBtn(u"None;}"_s);
    site->SetCookieBoxAcceptBtn(u"Keep <these>"_s);
    site->SetCookieBoxSelectAllStyle(u"btn-success"_s);
    site->SetCookieBoxUnselectAllStyle(u"btn-danger"_s);
    site->SetCookieBoxTitleBkgColor(u"#123456"_s);
    site->SetCookieBoxTitleColor(u"red"_s);
    site->SetForceCookieConsent(true);
    site->SetDisplaySkipCookies(2);
    const QString script = writeScript();
    // A single call has to go through Steps; braces alone could turn it into the list itself.
    const ScriptRun run =
        RunConsent(scriptFile(), {}, Steps({QJsonArray{u"customCookies"_s, false}}));
    ASSERT_EQ(run.error, QString());

    const QStringList dialog = run.calls(u"#dlgcookies"_s);
    // Asserted because the next statement reads the first element.
    ASSERT_EQ(dialog.size(), 1);
    // The recorded call is the word dialog, a blank and the options as JSON. With the word and the
    // blank cut off, the rest can be parsed as an object.
    const QJsonObject options =
        QJsonDocument::fromJson(dialog[0].mid(QStringLiteral("dialog ").size()).toUtf8()).object();
    QStringList labels;
    for (const QJsonValue &button : options[u"buttons"_s].toArray())
        labels << button[u"text"_s].toString();
    // Compaction shortens ";}" in the whole script, labels included.
    EXPECT_EQ(labels, (QStringList{u"None}"_s, u"All \"yes\""_s, u"Keep <these>"_s}));
    // The dialog opens by itself because customCookies got false and the jar holds no
    // cookieconsent: !false && !false is true.
    EXPECT_EQ(options[u"autoOpen"_s], true);
    EXPECT_EQ(options[u"open"_s], u"<fn>"_s);
    EXPECT_EQ(run.calls(u".ui-dialog-titlebar-close"_s), QStringList{u"hide"_s});
    // Background and text colour go to the title bar in one css call, with the values as they were
    // set.
    EXPECT_EQ(run.calls(u".ui-widget-header"_s),
              QStringList{u"css {\"background\":\"#123456\",\"color\":\"red\"}"_s});
    // Checked in the text because the open handler is recorded as "<fn>" and not run. The order
    // follows the buttons: refuse all comes first and takes btn-danger, allow all is next and
    // takes btn-success.
    EXPECT_TRUE(script.contains(u"bs.first().addClass(\"btn-danger\").next().addClass(\""
                                u"btn-success\");"_s));
    // The link passed to prepend is itself a recording object without properties of its own, hence
    // "{}".
    EXPECT_EQ(run.calls(u".ui-dialog-buttonpane"_s), QStringList{u"prepend {}"_s});
    // The setting 2 reaches the template as 0, which passes its test for a negative value, so the
    // link is added. The setting 1 further down arrives as -1 and the function returns early.
    EXPECT_EQ(run.out[u"noSkip"_s], 0);
    EXPECT_EQ(run.out[u"skipMsg"_s], site->_LC(u"Continue without accepting cookies"_s));

    // Without the flag, no link and the close button shows.
    site->SetForceCookieConsent(false);
    site->SetDisplaySkipCookies(1);
    gen->FCookieConsentScripts.clear();
    writeScript();
    // Here customCookies gets true, the argument with which the template's openDlgCookies calls it
    // before opening the dialog.
    const ScriptRun plain =
        RunConsent(scriptFile(), {}, Steps({QJsonArray{u"customCookies"_s, true}}));
    ASSERT_EQ(plain.error, QString());
    EXPECT_EQ(plain.calls(u".ui-dialog-buttonpane"_s), QStringList());
    EXPECT_EQ(plain.out[u"noSkip"_s], -1);
    // value(0) gives an empty string when there was no call, so a missing button fails the
    // comparison instead of reading past the list. Seven characters cover "html <i", the start of
    // the icon.
    EXPECT_EQ(plain.calls(u".ui-dialog-titlebar-close"_s).value(0).left(7), u"html <i"_s);
}

TEST_F(CookieConsentTest, ConsentScript_PlaceholdersOfTheTemplateOnly)
{
    // Any case in the template, with any line breaks; a label that holds a placeholder keeps it
    // as text.
    writeTemplate(u"gdpr-ckie.js"_s, u"var a=%CKIENOSKIP%;\nvar b=%ckieskipmsg%;\n"_s);
    // The label holds the same placeholders as the template. They must survive, which works only
    // if the template is filled before the generated functions are joined to it.
    site->SetCookieBoxAcceptBtn(u"%ckieSkipMsg% %ckieNoSkip%"_s);
    const QString script = writeScript();
    // EncodeJSONString supplies the quotes too, so the placeholder stands bare in the template.
    // The line breaks after both statements are gone through compaction.
    EXPECT_TRUE(
        script.startsWith(u"var a=-1;var b="_s +
                          EncodeJSONString(site->_LC(u"Continue without accepting cookies"_s)) +
                          u";function getCookieConsent(n){"_s))
        << script.toStdString();
    EXPECT_TRUE(script.contains(u"{text:\"%ckieSkipMsg% %ckieNoSkip%\","_s));

    // Without the template the placeholders have no place at all.
    QFile::remove(main.dataDir + u"templates/scripts/cookie/gdpr-ckie.js"_s);
    gen->FCookieConsentScripts.clear();
    const QString bare = writeScript();
    EXPECT_TRUE(bare.startsWith(u"function getCookieConsent(n){"_s));
    EXPECT_TRUE(bare.contains(u"{text:\"%ckieSkipMsg% %ckieNoSkip%\","_s));
    // The placeholders left in the label sit inside a string literal, so the script still parses.
    EXPECT_EQ(SyntaxErrors(scriptFile()), QString());
}

TEST_F(CookieConsentTest, ConsentScript_TracesOrCompacts)
{
    writeTemplate(u"gdpr-ckie.js"_s, kConsentTemplate);
    useServices({u"ga"_s, u"youtube"_s, u"recaptcha"_s}, {u"ga"_s});
    site->SetDisplaySkipCookies(2);
    setTracing(false);
    const QString compact = writeScript();
    // None of these may be left in the compact script. The template contributes tabs, line breaks
    // and several ";}" of its own, so this covers it as well as the generated functions.
    for (const char *text : {"\t", "\r", "\n", ";}", "console.log"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(compact.contains(QLatin1String(text)));
    }

    setTracing(true);
    const QString traced = writeScript();
    // The expected start is built from the template itself, which shows that tracing changes
    // nothing in it but the two placeholders.
    QString filled = kConsentTemplate;
    filled.replace(u"%ckieNoSkip%"_s, u"0"_s)
        .replace(u"%ckieSkipMsg%"_s,
                 EncodeJSONString(site->_LC(u"Continue without accepting cookies"_s)));
    EXPECT_TRUE(traced.startsWith(filled + u"\r\nfunction getCookieConsent(n){\r\n"_s));
    // The third text has addSkipCkieLink directly before the closing brace: the link is added once
    // the dialog exists.
    for (const QString &line :
         {u"\t\tconsole.log(\"cookie \"+n+\" set to 1\");\r\n"_s,
          u"\t\tconsole.log(\"cookie \"+n+\" deleted\");\r\n\t}\r\n}\r\n"_s,
          u"\tconsole.log(\"cookie dlg created\");\r\naddSkipCkieLink();}\r\n"_s}) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_TRUE(traced.contains(line));
    }
    const ScriptRun run = RunConsent(scriptFile(), {},
                                     {QJsonArray{u"setCookieConsent"_s, u"cookieconsent"_s, 1},
                                      QJsonArray{u"setCookieConsent"_s, u"ga"_s, 0}});
    ASSERT_EQ(run.error, QString());
    // Accepting logs one line that also names the services in use, in the script's order. Removing
    // ga logs a single line, although the removal itself can happen twice.
    EXPECT_EQ(run.out[u"logs"_s].toArray(),
              (QJsonArray{u"cookie cookieconsent set to 1 ( ga youtube recaptcha )"_s,
                          u"cookie ga deleted"_s}));
}

TEST_F(CookieConsentTest, WriteCookieConsentScript_OncePerLanguageOfAGeneration)
{
    useServices({u"ga"_s});
    setMode(u"publish"_s);
    WriteCookieConsentScript(*gen);
    EXPECT_EQ(gen->FCookieConsentScripts, QSet<QString>{QString()});
    // Kept for comparison, to prove that a label changed within the same generation does not reach
    // the file.
    const QByteArray first = ReadBytes(scriptFile());
    EXPECT_TRUE(first.startsWith("function getCookieConsent(n){"));

    // The same generation keeps its script; a new one writes it again.
    site->SetCookieBoxAcceptBtn(u"Changed"_s);
    WriteCookieConsentScript(*gen);
    EXPECT_EQ(ReadBytes(scriptFile()), first);
    setMode(u"publish"_s);
    WriteCookieConsentScript(*gen);
    EXPECT_TRUE(ReadBytes(scriptFile()).contains("{text:\"Changed\""));
}

// Puts each difficult value into every label, style, colour, key and message at once. The script
// has to parse, run and hand the key and the message back unchanged, in the compact and in the
// traced form.
TEST_F(CookieConsentTest, ConsentScript_HostileSettingsStayLiterals)
{
    writeTemplate(u"gdpr-ckie.js"_s, kConsentTemplate);
    useServices({u"ga"_s, u"recaptcha"_s}, {u"recaptcha"_s});
    site->SetDisplaySkipCookies(2);
    // Both forms are tried because compaction rewrites the text after the literals are in place
    // and could damage them.
    for (const bool trace : {false, true}) {
        for (const HostileValue &hostile : HostileValues()) {
            SCOPED_TRACE(std::string(hostile.what) + (trace ? " traced" : " compact"));
            const QString &v = hostile.value;
            site->SetCookieBoxSelectAllBtn(v);
            site->SetCookieBoxUnselectAllBtn(v);
            site->SetCookieBoxAcceptBtn(v);
            site->SetCookieBoxSelectAllStyle(v);
            site->SetCookieBoxUnselectAllStyle(v);
            site->SetCookieBoxAcceptStyle(v);
            site->SetCookieBoxTitleBkgColor(v);
            site->SetCookieBoxTitleColor(v);
            site->FXMLData->WriteString(u"site.general.recaptcha.pubkey"_s, v);
            // The site's own translations are lines of the form text=translation, so this makes
            // the value the message of the skip link. User and default texts are both set, so that
            // either source gives the same message.
            site->FML_LC_SiteUsr = u"Continue without accepting cookies="_s + v + u"\r\n"_s;
            site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
            // The setting is written directly, without setTracing, because writeScript starts the
            // new generation itself.
            main.Settings().WriteBool(u"DEBUG"_s, u"ConsoleLog"_s, trace);
            writeScript();
            EXPECT_EQ(SyntaxErrors(scriptFile()), QString());
            // One call builds the dialog with its labels and colours, the other inserts the
            // captcha with its key, so the code holding the values is really executed.
            const ScriptRun run =
                RunConsent(scriptFile(), {},
                           {QJsonArray{u"customCookies"_s, false},
                            QJsonArray{u"setCookieConsent"_s, u"recaptcha"_s, 1}});
            ASSERT_EQ(run.error, QString());
            // The key reaches the widget's attribute as it was typed.
            const QStringList wall = run.calls(u".recaptcha-wall"_s);
            // Guards the access to the first element below.
            ASSERT_EQ(wall.size(), 1);
            // Twelve characters are "replaceWith " with its blank; what remains is the markup
            // alone. data-sitekey is passed as an attribute that may occur besides the checker's
            // own.
            const MarkupReport widget = CheckMarkup(wall[0].mid(12), {}, {}, {u"data-sitekey"_s});
            EXPECT_EQ(widget.problems, QStringList());
            // The message arrives as typed; compaction shortens its ";}" as anywhere else.
            QString message = site->_LC(u"Continue without accepting cookies"_s);
            if (!trace)
                message.replace(u";}"_s, u"}"_s);
            EXPECT_EQ(run.out[u"skipMsg"_s], message);
        }
    }
}

// The dialog

TEST_F(CookieConsentTest, Dialog_EmptyOrOneRowPerServiceInUse)
{
    // With no service, no intro and no end text there is nothing to show, so neither markup nor
    // ready code may appear.
    useServices({});
    site->SetCookieBoxIntro(QString());
    site->SetCookieBoxEndText(QString());
    EXPECT_EQ(GetCookieConsentDialog(*gen), QString());
    EXPECT_EQ(gen->FGP_DocReadyJs, QString());

    useServices({u"twitter"_s});
    site->SetCookieBoxTitle(u"Your \"cookies\""_s);
    site->SetCookieTwitterTitle(u"Tweets"_s);
    site->SetCookieTwitterText(QString());
    site->SetCookieBoxMaxHeight(u"150"_s);
    // The empty service text leaves out its paragraph altogether, and the quotes of the title are
    // encoded because it stands in an attribute.
    EXPECT_EQ(
        GetCookieConsentDialog(*gen),
        u"<div id=\"dlgcookies\" title=\"Your &quot;cookies&quot;\">"
        u"<div style=\"max-height:150px\"><table><tr>"
        u"<td style=\"padding:0 10px 10px 2px;vertical-align:top;\"><div class=\"onoffswitch\">"
        u"<input type=\"checkbox\" name=\"onoffswitch\" class=\"onoffswitch-checkbox\" "
        u"id=\"cksw-twitter\"><label class=\"onoffswitch-label\" for=\"cksw-twitter\">"
        u"</label></div></td><td style=\"width:100%;vertical-align:top;padding-bottom:10px\">"
        u"<p style=\"font-size:110%;font-weight:300;margin:0\">Tweets</p></td> </tr>"
        u"</table></div></div>"_s);
    // The switch starts unchecked in the markup. This ready code checks it when the visitor has
    // allowed the service, so the page itself stays the same for everyone.
    EXPECT_EQ(gen->FGP_DocReadyJs,
              u"if(getCookieConsent(\"twitter\"))$(\"#cksw-twitter\").attr(\"checked\",true);"_s);

    // Rows in the dialog's order, between the intro and the end text.
    gen->FGP_DocReadyJs.clear();
    // Named in an order other than the dialog's, which is recaptcha, ga, ads, so the check below
    // cannot pass by following the list.
    useServices({u"ads"_s, u"recaptcha"_s, u"ga"_s});
    site->SetCookieBoxIntro(u"Intro"_s);
    site->SetCookieBoxEndText(u"End"_s);
    const QString dialog = GetCookieConsentDialog(*gen);
    const qsizetype intro = dialog.indexOf(u"<p style=\"font-weight:normal\">Intro</p><table>"_s);
    const qsizetype recaptcha = dialog.indexOf(u"cksw-recaptcha"_s);
    const qsizetype ga = dialog.indexOf(u"cksw-ga"_s);
    const qsizetype ads = dialog.indexOf(u"cksw-ads"_s);
    const qsizetype end = dialog.indexOf(u"</table><p style=\"font-weight:normal\">End</p>"_s);
    // A part that is missing gives -1 and breaks the chain: the intro by its own test, the others
    // by not being greater than the one before.
    EXPECT_TRUE(intro >= 0 && intro < recaptcha && recaptcha < ga && ga < ads && ads < end)
        << dialog.toStdString();
    // The blank before the closing tag marks the end of a service's row, so three services give
    // three matches, and each adds one test to the ready code.
    EXPECT_EQ(dialog.count(u" </tr>"_s), 3);
    EXPECT_EQ(gen->FGP_DocReadyJs.count(u"getCookieConsent("_s), 3);
}

TEST_F(CookieConsentTest, PrepareText_LinksBracketedAddresses)
{
    const struct
    {
        const char *what;
        QString text;
        QString html;
    } cases[] = {
        {"one address", u"See [https://example.com/a?b=1&c=2] now"_s,
         u"See <a href=\"https://example.com/a?b=1&amp;c=2\" rel=\"noreferrer\" "
         u"target=\"_blank\">https://example.com/a?b=1&amp;c=2</a>  now"_s},
        {"two addresses", u"[https://a.org][https://b.org]"_s,
         u"<a href=\"https://a.org\" rel=\"noreferrer\" target=\"_blank\">https://a.org</a> "
         u"<a href=\"https://b.org\" rel=\"noreferrer\" target=\"_blank\">https://b.org</a> "_s},
        {"an empty pair ends the conversion", u"[https://] and [https://a.org]"_s,
         u"[https://] and [https://a.org]"_s},
        {"no closing bracket", u"[https://a.org and more"_s, u"[https://a.org and more"_s},
        {"quotes stay in the attribute", u"[https://a.org/\"onmouseover=\"alert(1)']"_s,
         u"<a href=\"https://a.org/&quot;onmouseover=&quot;alert(1)&#39;\" rel=\"noreferrer\" "
         u"target=\"_blank\">https://a.org/\"onmouseover=\"alert(1)'</a> "_s},
        {"an address inside an address", u"[https://a[https://b.org] c]"_s,
         u"<a href=\"https://a[https://b.org\" rel=\"noreferrer\" target=\"_blank\">"
         u"https://a[https://b.org</a>  c]"_s},
        {"markup is text", u"<b>bold</b>\r\nnext"_s, u"&lt;b&gt;bold&lt;/b&gt;<br>next"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(QxCookieConsent::PrepareText(*gen, c.text), c.html);
    }
}

TEST_F(CookieConsentTest, Dialog_HostileTextsStayText)
{
    QStringList markups, labels;
    const QStringList all = {u"recaptcha"_s, u"ga"_s,      u"fbp"_s,   u"fb"_s, u"youtube"_s,
                             u"vimeo"_s,     u"twitter"_s, u"pinit"_s, u"ads"_s};
    useServices(all);
    // A copy, so that bracketed addresses can be added; they matter here because PrepareText turns
    // such texts into links.
    QList<HostileValue> values = HostileValues();
    values.append({"link leaving its attribute", u"[https://x\" onclick=\"alert(1)]"_s});
    values.append({"link inside a link", u"[https://a[https://b onclick=alert(1) x] ]"_s});
    for (const HostileValue &hostile : values) {
        const QString &v = hostile.value;
        site->SetCookieBoxTitle(v);
        site->SetCookieBoxIntro(v);
        site->SetCookieBoxEndText(v);
        for (const ServiceSetters &s : kServices) {
            (site.get()->*s.setTitle)(v);
            (site.get()->*s.setText)(v);
        }
        // The dialog appends to the ready code. Without this, each page would also carry the code
        // of the values before it.
        gen->FGP_DocReadyJs.clear();
        // The ready code is wrapped in a script element so that the checker reads markup and code
        // as one page.
        markups << GetCookieConsentDialog(*gen) + u"<script>"_s + gen->FGP_DocReadyJs +
                       u"</script>"_s;
        labels << QLatin1String(hostile.what);
    }
    // Markups and labels belong together by position, so both lists must grow in the same turn of
    // the loop. All pages go to the checker in one call.
    ExpectCleanMarkups(markups, labels, {}, {}, {});
}

// The video notices

TEST_F(CookieConsentTest, VideoNotice_FromTheLanguagesCookieTexts)
{
    // Reads the copy of the build's English texts, so a change to those texts needs a change here.
    TMemIniFile texts(main.dataDir + u"locale/gdpr-en.txt"_s);
    EXPECT_EQ(
        QxCookieConsent::VideoNotice(texts, u"YouTube"_s),
        u"<strong>YouTube video</strong><div><p><b>Content from YouTube:</b> this video is hosted "
        u"by Google.<br>Playing it loads content from YouTube, which may set cookies and collect "
        u"data about your visit, as described in the <a href='https://policies.google.com/privacy'"
        u" target='_blank' rel='noopener'>Google privacy policy</a>.</p><p>Click the button to "
        u"allow it and play the video.</p></div><a href='https://policies.google.com/technologies/"
        u"cookies' target='_blank' rel='noopener'>How YouTube uses cookies</a><button title='Allow "
        u"the cookies of this service and play the video'>Play the video</button>"_s);

    // Without a subtitle or a second link.
    const QString file = filePath(u"texts.txt"_s);
    // EMBED holds only "%s", which takes the service's name and gives the heading Vimeo. {CRLF} in
    // the text ends one paragraph and starts the next.
    WriteBytes(file, "[Video]\r\nEMBED=%s\r\nBTN-TITLE=it's \"on\"\r\nBTN-LABEL=<Play>\r\n"
                     "[Vimeo]\r\nTEXT=a<b{CRLF}c\r\n");
    TMemIniFile own(file);
    // The button's title is encoded for an attribute, quotes of both kinds included; its label is
    // text, where the angle brackets are what has to be encoded.
    EXPECT_EQ(QxCookieConsent::VideoNotice(own, u"Vimeo"_s),
              u"<strong>Vimeo</strong><div><p>a&lt;b</p><p>c</p></div>"
              u"<button title='it&apos;s &quot;on&quot;'>&lt;Play&gt;</button>"_s);
}

TEST_F(CookieConsentTest, WriteVideoConsentScript_OncePerLanguageWithBothNotices)
{
    writeTemplate(u"gdpr-video.js"_s, kVideoTemplate);
    // A video script without a language in its name. The writer removes it from the output folder
    // on every call, also when it has nothing to write.
    const QString stray = site->FDirOutput + u"_scripts/cookie/gdpr-video.js"_s;
    WriteBytes(stray, "old");

    setTracing(false);
    WriteVideoConsentScript(*gen, u"en"_s);
    EXPECT_FALSE(QFileInfo::exists(stray));
    const QString compact = QString::fromUtf8(ReadBytes(videoFile("en")));
    // The line comments must go before the lines are joined, as a "//" left in a single line would
    // turn the rest of the script into a comment. The last two texts check for that.
    for (const char *text : {"\t", "\r", "\n", ";}", "Notices of", "the second service"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(compact.contains(QLatin1String(text))) << compact.toStdString();
    }
    EXPECT_TRUE(compact.startsWith(u"var dbg=false;var ckieVideo={youtube:\""_s));

    // A later page keeps the file; the stray one goes every time.
    WriteBytes(stray, "old");
    // Replacing the contents shows whether the second call writes: a rewritten file would no
    // longer read "kept".
    WriteBytes(videoFile("en"), "kept");
    WriteVideoConsentScript(*gen, u"en"_s);
    EXPECT_EQ(ReadBytes(videoFile("en")), "kept");
    EXPECT_FALSE(QFileInfo::exists(stray));

    // Another language has its own; traced, the script keeps its lines and turns tracing on.
    setTracing(true);
    WriteVideoConsentScript(*gen, u"fr"_s);
    const QString traced = QString::fromUtf8(ReadBytes(videoFile("fr")));
    // Tracing keeps the template's comment and line breaks and turns its dbg switch from false to
    // true.
    EXPECT_TRUE(traced.startsWith(u"// Notices of the blocked players\r\nvar dbg=true;\r\n"_s));
    EXPECT_TRUE(traced.contains(u"\tvimeo:"_s));

    // A code that is no language names no file.
    WriteVideoConsentScript(*gen, u"../x"_s);
    EXPECT_FALSE(QFileInfo::exists(site->FDirOutput + u"_scripts/x.js"_s));
    // Lists the whole folder, so a file under an unexpected name would be noticed too.
    EXPECT_EQ(QDir(site->FDirOutput + u"_scripts/cookie"_s).entryList(QDir::Files),
              (QStringList{u"gdpr-video-en.js"_s, u"gdpr-video-fr.js"_s}));
}

TEST_F(CookieConsentTest, WriteVideoConsentScript_HostileTextsStayInTheirNotice)
{
    writeTemplate(u"gdpr-video.js"_s, kVideoTemplate);
    // A custom text file for de, from which the script's notices must come.
    const QString custom = main.dataDir + u"locale/gdpr-de.custom.txt"_s;
    QStringList notices, labels;
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        QString v = hostile.value;
        // An INI value is one line.
        v.replace(u'\r', u' ').replace(u'\n', u' ');
        // The value goes into each key of the shared section and into subtitle and text of both
        // services, so every part of a notice carries it.
        QByteArray ini = "[Video]\r\n";
        for (const char *key : {"EMBED", "EXT", "BTN-TITLE", "BTN-LABEL"})
            ini += QByteArray(key) + '=' + v.toUtf8() + "\r\n";
        ini += "[YouTube]\r\nSUBTITLE=" + v.toUtf8() + "\r\nTEXT=" + v.toUtf8() + "\r\n" +
               "[Vimeo]\r\nSUBTITLE=" + v.toUtf8() + "\r\nTEXT=" + v.toUtf8() + "\r\n";
        WriteBytes(custom, ini);
        // The writer keeps an existing file, so the script of the previous value has to go first.
        QFile::remove(videoFile("de"));
        WriteVideoConsentScript(*gen, u"de"_s);
        EXPECT_EQ(SyntaxErrors(videoFile("de")), QString());

        // The script holds each notice exactly as the page will show it.
        QProcess node;
        // Runs the script as a function body and returns its ckieVideo object as JSON. Output that
        // cannot be parsed gives an empty object, and the comparisons below fail.
        node.start(u"node"_s, {u"-e"_s,
                               u"const code=require('fs').readFileSync(process.argv[1],"
                               u"'utf8');process.stdout.write(JSON.stringify(new "
                               u"Function(code+';return ckieVideo;')()));"_s,
                               videoFile("de")});
        ASSERT_TRUE(node.waitForFinished(30000));
        const QJsonObject entries = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
        // Compaction shortens a ";}" of the texts as anywhere else in the script.
        TMemIniFile texts(custom);
        // The expected notice is built from the same texts through VideoNotice, so the comparison
        // covers the path from notice to script string and back.
        const QString youtube = QxCookieConsent::VideoNotice(texts, u"YouTube"_s);
        // The replacement works on a copy, as youtube is needed unchanged for the markup check
        // after the loop.
        EXPECT_EQ(entries[u"youtube"_s].toString(), QString(youtube).replace(u";}"_s, u"}"_s));
        EXPECT_EQ(entries[u"vimeo"_s].toString(),
                  QxCookieConsent::VideoNotice(texts, u"Vimeo"_s).replace(u";}"_s, u"}"_s));
        notices << youtube;
        labels << QLatin1String(hostile.what);
    }
    ExpectCleanMarkups(notices, labels, {}, {}, {});
}

} // namespace uqxCookieConsent_test
