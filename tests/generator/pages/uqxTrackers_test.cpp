/*
 * Checks, character for character where it can, the HTML and script that the generator writes for
 * Google Analytics, the Facebook pixel, reCAPTCHA and Turnstile in each page mode and consent
 * setup. A test opens a one-paragraph page, sets the site's switches, turns the consent on last
 * and then calls one of the fixture's short wrappers around the generator. Some output is markup
 * held in a string of a script; the helpers at the top decode such strings so that the tests
 * compare what a browser would get. The reCAPTCHA code has a second result, the page-ready script
 * collected in the generator, which has to be read after the call that fills it.
 */
#include "generator/pages/uqxTrackers.h"

#include "SharedUni/sNKIniFiles.h"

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
#include <QRegularExpression>

namespace uqxTrackers_test {

namespace {

// Ends right after the "script" argument, so that a test can append the loader's address and the
// rest of the call. It has no script tag either, because the consent cases put a different opening
// tag before it.
const QString kUAStart =
    "(function(i,s,o,g,r,a,m){i['GoogleAnalyticsObject']=r;i[r]=i[r]||function(){"
    "(i[r].q=i[r].q||[]).push(arguments)},i[r].l=1*new Date();a=s.createElement(o),"
    "m=s.getElementsByTagName(o)[0];a.async=1;a.src=g;m.parentNode.insertBefore(a,m)"
    "})(window,document,\"script\",";
// A page may hold this twice, once before the default refusal and once before the config call. The
// "||[]" keeps a queue that already exists, so the second copy does not lose what the first one
// pushed.
const QString kDataLayer =
    "window.dataLayer=window.dataLayer||[];function gtag(){dataLayer.push(arguments);}";
// Unlike the two constants above, this one includes its opening script tag; the Pixel test swaps
// that tag to get the variant that waits for consent. The closing tag is left to the expected
// texts.
const QString kPixelStart =
    "<script>!function(f,b,e,v,n,t,s){if(f.fbq)return;n=f.fbq=function(){n.callMethod?"
    "n.callMethod.apply(n,arguments):n.queue.push(arguments)};if(!f._fbq)f._fbq=n;n.push=n;"
    "n.loaded=!0;n.version=\"2.0\";n.queue=[];t=b.createElement(e);t.async=!0;t.src=v;"
    "s=b.getElementsByTagName(e)[0];s.parentNode.insertBefore(t,s)}(window,document,\"script\","
    "\"https://connect.facebook.net/en_US/fbevents.js\");";
// Stops inside the src attribute. Each test goes on with its picture's name and its own tag
// ending, which is a space and slash for reCAPTCHA and a bare slash for Turnstile.
const QString kNotice =
    "<div class=\"controls alert alert-info\" style=\"font-family:Roboto,helvetica,arial,"
    "sans-serif;font-size:11px;font-weight:400;line-height:10px;display:flex;align-items:center;"
    "\"><img style=\"height:32px;\" src=\"_frame/";
// The two closing tags belong to the padded div that the tests open before this text and to the
// outer div opened by kNotice.
const QString kNoticeText = "This feature is not available in preview mode. You need to publish "
                            "your website in order to use it.</div></div>";
const QString kLink = "<script src=\"_scripts/cookie/gdpr-ckie.js\"></script>";

// The string literals that follow each occurrence of the prefix in a script, as it reads them.
QStringList Literals(const QString &script, const QString &prefix)
{
    QStringList values;
    // The prefix is escaped because the callers pass brackets and dollar signs. The group takes a
    // backslash together with the character after it, so an escaped quote does not end the
    // literal. With the prefix fbq("init", the text fbq("init","12'3") yields 12'3. A prefix
    // followed by anything but a double quote is passed over.
    const QRegularExpression literal(QRegularExpression::escape(prefix) +
                                     QStringLiteral(R"re(("(?:[^"\\]|\\.)*"))re"));
    for (auto it = literal.globalMatch(script); it.hasNext();) {
        // The literal is wrapped in an array so that the JSON parser gets a whole document and
        // undoes the escapes. An escape that JSON does not know makes the parse fail, and the
        // entry becomes an empty string instead of disappearing, so the number of entries still
        // equals the number of matches.
        const QJsonDocument doc =
            QJsonDocument::fromJson(("[" + it.next().captured(1) + "]").toUtf8());
        values.append(doc.array().at(0).toString());
    }
    return values;
}

// The markups that the page's script writes with document.write, as the script sees them.
QStringList WrittenMarkups(const QString &html)
{
    // Only calls that start with a string literal are found, in the order in which they stand in
    // the script and not in the order of running: both branches of an if are returned.
    return Literals(html, QStringLiteral("document.write("));
}

// A page topic in a site whose trackers and consent the tests switch.
class TrackersTest : public ParagraphTest
{
protected:
    void openIn(const QString &mode) { open(Topic("page", {}, Item(Para("p1", {}))), mode); }
    // The site's own consent banner, with the console traces of the program's debug setting.
    void customConsent(bool consoleLog = false)
    {
        // These three switches together give the custom dialog. The first two without the third
        // give the plain bar, which the end of Analytics_ConsentBranches relies on.
        site->SetComplyToGDPR(true);
        site->SetShowCookieConsent(true);
        site->SetUseCustomCookieConsent(true);
        // Written for false as well as true, so that a row without traces does not depend on what
        // an earlier row left in the settings.
        main.Settings().WriteBool("DEBUG", "ConsoleLog", consoleLog);
        // The mode itself does not change here; it is set once more to its present value after the
        // switches are in place.
        const QString mode = gen->Mode();
        setMode(mode);
    }
    // A data folder of the test's own whose English consent texts hold the reCAPTCHA texts.
    void reCaptchaTexts(const QString &text, const QString &href, const QString &button)
    {
        // The closing slash is needed, since the paths below are made by plain joining and
        // main.dataDir gets the same string.
        const QString data = filePath("data") + "/";
        QDir().mkpath(data + "locale");
        QFile file(data + "locale/gdpr-en.txt");
        // Truncating drops the texts of an earlier row. A failed assertion leaves only this
        // helper, so main.dataDir then keeps its former value while the test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Each value has to stay on its own line of the file, or its rest would be read as another
        // key. The parameter is a copy because replace works in place. A test that wants a
        // paragraph break writes {CRLF} instead.
        const auto line = [](QString value) { return value.replace('\r', ' ').replace('\n', ' '); };
        file.write(("[ReCaptcha]\nTEXT=" + line(text) + "\nHREF1=" + line(href) +
                    "\nBTN-LABEL=" + line(button) + "\n")
                       .toUtf8());
        // This redirects the program's whole data folder, not just the consent texts: the captcha
        // pictures are looked for there too, as the picture tests below show.
        main.dataDir = data;
    }
    QString analytics() { return GetAnalyticsHtml(*gen); }
    QString pixel() { return GetFacebookPixelHtml(*gen); }
    // The identifier is that of the submit button. It ends up in the page-ready script that
    // disables the button and in the click handler of the wall that enables it again.
    QString reCaptcha(const QString &submitId = "Fsbp1")
    {
        return GetReCaptchaHtml(*gen, submitId);
    }
};

TEST_F(TrackersTest, Analytics_ModesAndCodes)
{
    // Continues kUAStart after the loader's address. The calls that follow it differ between the
    // rows, because the anonymising call has to come before the page view is sent.
    const QString uaCode = "\"ga\");ga(\"create\",\"UA-1\",\"auto\");";
    // Design mode gives nothing even with both codes set, and preview gives nothing without a
    // code. With both codes the older script comes first. The anonymous flag shows up in two
    // forms: a separate call for the older code and a third argument of config for the newer one.
    const struct
    {
        const char *mode;
        const char *ua, *g;
        bool anonymous;
        QString expected;
    } cases[] = {
        {"design", "UA-1", "G-1", false, ""},
        {"preview", "", "", false, ""},
        {"preview", "UA-1", "", false,
         "<script>" + kUAStart + "\"http://www.google-analytics.com/analytics.js\"," + uaCode +
             "ga(\"send\",\"pageview\");</script>"},
        // Alone, the newer code starts with its loader: no empty script element before it.
        {"publish", "", "G-1", false,
         "<script async src=\"https://www.googletagmanager.com/gtag/js?id=G-1\"></script><script>" +
             kDataLayer + "gtag(\"js\",new Date());gtag(\"config\",\"G-1\");</script>"},
        {"publish", "UA-1", "G-1", true,
         "<script>" + kUAStart + "\"http://www.google-analytics.com/analytics.js\"," + uaCode +
             "ga(\"set\",\"anonymizeIp\",true);ga(\"send\",\"pageview\");</script>"
             "<script async src=\"https://www.googletagmanager.com/gtag/js?id=G-1\"></script>"
             "<script>" +
             kDataLayer +
             "gtag(\"js\",new Date());gtag(\"config\",\"G-1\",{\"anonymize_ip\":true});</script>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.ua + " " + c.g);
        openIn(c.mode);
        site->SetGoogleUACode(c.ua);
        site->SetGoogleAnalyticsCode(c.g);
        site->SetGoogleAnalyticsIPAnomization(c.anonymous);
        // Comparing the whole text also fixes the order of the two services and rules out any
        // stray element between them.
        EXPECT_EQ(analytics(), c.expected);
    }
}

// Under the site's own consent the services' scripts wait for the visitor's consent: to
// Google Analytics where the dialog lists it, else to the consent as a whole.
TEST_F(TrackersTest, Analytics_ConsentBranches)
{
    // A script of type text/plain is neither run nor fetched by the browser, and the address is in
    // data-ckie-src for the consent script to use. The place marker takes the name of the consent
    // that the script waits for, "ga" or "ckieall".
    const QString gtag =
        "<script type=\"text/plain\" data-ckie=\"%1\" "
        "data-ckie-src=\"https://www.googletagmanager.com/gtag/js?id=G-1\"></script>";
    // The place marker sits between create and send, where the call about ad features must stand
    // to apply to the page view. Rows without ads fill it with an empty string.
    const QString ua = "<script type=\"text/plain\" data-ckie=\"ga\">" + kUAStart +
                       "\"http://www.google-analytics.com/analytics.js\",\"ga\");ga(\"create\","
                       "\"UA-1\",\"auto\");%1ga(\"send\",\"pageview\");</script>";
    const struct
    {
        const char *ua, *g;
        // gaUsed lists Analytics in the dialog, and gaDef makes refusal the starting state.
        // adsUsed adds the ad storage or ad feature parts. log adds the console traces, but only
        // where there is a branch to trace: the last row has it on and expects none, since
        // Analytics is not listed there.
        bool gaUsed, gaDef, adsUsed, adsDef, log;
        QString expected; // what follows the consent script link
    } cases[] = {
        // No newer code, no ads and no traces: the refusal alone, the empty else left out.
        {"UA-1", "", true, true, false, false, false,
         "<script>if(!getCookieConsent(\"ga\")){window[\"ga-disable-UA-1\"]=true;}</script>" +
             ua.arg("")},
        {"UA-1", "", true, true, true, true, true,
         "<script>if(!getCookieConsent(\"ga\")){window[\"ga-disable-UA-1\"]=true;"
         "console.log(\"ga denied\");}else{console.log(\"ga granted\");}</script>" +
             ua.arg("ga(\"set\",\"allowAdFeatures\",getCookieConsent(\"ads\"));")},
        {"", "G-1", true, true, true, true, false,
         "<script>" + kDataLayer +
             "gtag(\"consent\",\"default\",{\"analytics_storage\":\"denied\",\"ad_storage\":"
             "\"denied\"});</script>" +
             gtag.arg("ga") + "<script>" + kDataLayer +
             "gtag(\"js\",new Date());gtag(\"config\",\"G-1\");if(!getCookieConsent(\"ga\")){"
             "gtag(\"consent\",\"update\",{\"analytics_storage\":\"denied\",\"ad_storage\":"
             "\"denied\"});}else{gtag(\"consent\",\"update\",{\"analytics_storage\":\"granted\","
             "\"ad_storage\":\"granted\"});}</script>"},
        // Accepted by default: no default refusal, the branch still follows the choice.
        {"", "G-1", true, false, false, false, false,
         gtag.arg("ga") + "<script>" + kDataLayer +
             "gtag(\"js\",new Date());gtag(\"config\",\"G-1\");if(!getCookieConsent(\"ga\")){"
             "gtag(\"consent\",\"update\",{\"analytics_storage\":\"denied\"});}else{gtag("
             "\"consent\",\"update\",{\"analytics_storage\":\"granted\"});}</script>"},
        // Left out of the banner: it waits for the consent as a whole.
        {"", "G-1", false, true, false, false, true,
         gtag.arg("ckieall") + "<script>" + kDataLayer +
             "gtag(\"js\",new Date());gtag(\"config\",\"G-1\");</script>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.ua) + c.g + (c.gaUsed ? " ga" : "") + (c.gaDef ? " def" : "") +
                     (c.adsUsed ? " ads" : "") + (c.log ? " log" : ""));
        openIn("publish");
        site->SetGoogleUACode(c.ua);
        site->SetGoogleAnalyticsCode(c.g);
        site->SetUseCustomCookieGoogleAnalytics(c.gaUsed);
        site->SetDisableGoogleAnalytics(c.gaDef);
        site->SetUseCustomCookieGoogleAd(c.adsUsed);
        site->SetDisableGoogleAd(c.adsDef);
        // Comes after the settings of the row, so that the mode is set again with all of them in
        // place.
        customConsent(c.log);
        EXPECT_EQ(analytics(), kLink + c.expected);
    }
    // With the plain bar both codes wait for the consent as a whole.
    openIn("publish");
    // From here only the plain bar is on. The custom switch is left alone, so no service has a
    // consent of its own.
    site->SetGoogleUACode("UA-1");
    site->SetGoogleAnalyticsCode("G-1");
    site->SetComplyToGDPR(true);
    site->SetShowCookieConsent(true);
    setMode("publish");
    // The search text includes the closing angle bracket, so it hits the data-ckie attribute and
    // not the "ga" argument inside the script. The replacement runs on a copy because ua is
    // constant, and arg then empties the place marker.
    EXPECT_EQ(analytics(), kLink + QString(ua).replace("\"ga\">", "\"ckieall\">").arg("") +
                               gtag.arg("ckieall") + "<script>" + kDataLayer +
                               "gtag(\"js\",new Date());gtag(\"config\",\"G-1\");</script>");
}

TEST_F(TrackersTest, Analytics_ConsentScriptLinkFollowsTheBanner)
{
    // The rows amount to one rule: the link needs preview or publish mode, the privacy rules and a
    // shown banner, and then either the custom dialog or a skip value other than -1. The rows with
    // -1 differ only in custom, which shows that the dialog ignores that value.
    const struct
    {
        const char *mode;
        bool gdpr, show, custom;
        int skip;
        bool link;
    } cases[] = {
        {"publish", true, true, false, 0, true},
        {"preview", true, true, false, 3, true},
        {"publish", true, true, false, -1, false},
        {"publish", true, true, true, -1, true},
        {"publish", true, false, true, 0, false},
        // The banner that writes the script shows only with the privacy rules on.
        {"publish", false, true, false, 0, false},
        {"publish", false, true, true, 0, false},
        {"design", true, true, true, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.gdpr ? " gdpr" : "") + (c.show ? " show" : "") +
                     (c.custom ? " custom" : "") + " " + std::to_string(c.skip));
        openIn(c.mode);
        site->SetComplyToGDPR(c.gdpr);
        site->SetShowCookieConsent(c.show);
        site->SetUseCustomCookieConsent(c.custom);
        site->SetDisplaySkipCookies(c.skip);
        // Written even without any analytics code.
        EXPECT_EQ(analytics(), c.link ? kLink : QString());
    }
}

TEST_F(TrackersTest, Pixel)
{
    // Begins by closing the pixel's own script, which is why kPixelStart and the calls after it
    // have no closing tag in the plain rows. The identifier put in for the quote case contains
    // %27, which a further arg call on the result would take for a place marker.
    const QString noscript =
        "</script><noscript><img height=\"1\" width=\"1\" alt=\"\" "
        "src=\"https://www.facebook.com/tr?id=%1&amp;ev=PageView&amp;noscript=1\"/></noscript>";
    // The same pixel code with only its opening tag changed, so a change to kPixelStart reaches
    // both variants.
    const QString waiting =
        QString(kPixelStart).replace("<script>", "<script type=\"text/plain\" data-ckie=\"fbp\">");
    const struct
    {
        const char *mode, *id;
        // log matters only in rows with consent, because customConsent is what writes the setting.
        bool consent, log;
        QString expected;
    } cases[] = {
        {"design", "123", false, false, ""},
        {"publish", "", false, false, ""},
        {"preview", "123", false, false,
         kPixelStart + "fbq(\"init\",\"123\");fbq(\"track\",\"PageView\");" + noscript.arg("123")},
        // A double quote becomes an apostrophe (percent-encoded in the address).
        {"publish", "12\"3", false, false,
         kPixelStart + "fbq(\"init\",\"12'3\");fbq(\"track\",\"PageView\");" +
             noscript.arg("12%273")},
        // Under the visitor's consent the pixel waits for it, without the picture of browsers
        // that run no script (they could never give it).
        {"publish", "12\"3", true, false,
         waiting + "if(getCookieConsent(\"fbp\")){fbq(\"init\",\"12'3\");fbq(\"track\","
                   "\"PageView\");}</script>"},
        {"publish", "123", true, true,
         waiting + "if(getCookieConsent(\"fbp\")){fbq(\"init\",\"123\");fbq(\"track\","
                   "\"PageView\");console.log(\"fbp on\");}else{console.log(\"fbp off\");}"
                   "</script>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.id + (c.consent ? " consent" : "") +
                     (c.log ? " log" : ""));
        openIn(c.mode);
        site->SetFacebookPixelId(c.id);
        // Set in every row, including those without consent. The plain rows therefore show that
        // this switch alone does not hold the pixel back.
        site->SetUseCustomCookieFacebookPixel(true);
        if (c.consent)
            customConsent(c.log);
        EXPECT_EQ(pixel(), c.expected);
    }
}

TEST_F(TrackersTest, ReCaptcha_ModesAndConsent)
{
    // The unguarded form: the loader first, then the element it fills. Both captcha services use
    // this order, and the consent form writes the same element from its script.
    const QString plain = "<script src=\"https://www.google.com/recaptcha/api.js?hl=en\" async "
                          "defer></script><div class=\"g-recaptcha controls\" "
                          "data-sitekey=\"rc-key\"></div>";
    // Runs when the page is ready and blocks the submit button as long as the captcha is refused.
    // It is expected only where refusal is the starting state and the site is published under the
    // custom consent.
    const QString ready = "if(!getCookieConsent(\"recaptcha\"))$(\"#Fsbp1\").prop(\"disabled\","
                          "true);";
    const struct
    {
        const char *mode;
        bool used, consent, def, log;
        // expected is the whole output in most rows, but only a fragment where the consent wall is
        // written, since the wall's texts come from the data folder. The preview fragment spans
        // the end of the granted branch and the start of the refused one, so it checks both traces
        // and the else between them.
        QString expected, ready;
    } cases[] = {
        {"publish", false, false, false, false, "", ""},
        {"design", true, true, true, false,
         kNotice + "recaptcha.png\" /> <div style=\"padding:8px\"><b>Google reCAPTCHA</b><br/>" +
             kNoticeText,
         ""},
        {"preview", true, false, true, false, plain, ""},
        {"publish", true, false, true, false, plain, ""},
        {"publish", true, true, true, false,
         "<script>if(getCookieConsent(\"recaptcha\")){var s=document.createElement(\"script\");"
         "s.src=\"https://www.google.com/recaptcha/api.js?hl=en\";document.body.appendChild(s);"
         "document.write(",
         ready},
        {"preview", true, true, false, true,
         "console.log(\"recaptcha on\");}else{console.log("
         "\"recaptcha off\");document.write(",
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.used ? " used" : "") + (c.consent ? " consent" : "") +
                     (c.def ? " def" : "") + (c.log ? " log" : ""));
        openIn(c.mode);
        site->SetUseReCaptcha(c.used);
        site->SetReCaptchaPubKey("rc-key");
        site->SetUseCustomCookieReCaptcha(true);
        site->SetDisableReCaptcha(c.def);
        if (c.consent)
            customConsent(c.log);
        // Called before FGP_DocReadyJs is looked at, because this call is what adds to it.
        const QString html = reCaptcha();
        // Design mode shows its notice whatever the consent, so that row is still compared whole.
        if (c.consent && QLatin1String(c.mode) != "design")
            EXPECT_TRUE(html.contains(c.expected)) << html.toStdString();
        else
            EXPECT_EQ(html, c.expected);
        // Equality also requires each opened page to start with an empty script: the last row
        // expects none directly after a row that fills it.
        EXPECT_EQ(gen->FGP_DocReadyJs, c.ready);
    }
}

TEST_F(TrackersTest, ReCaptcha_ConsentWallWritesTheMarkupItDescribes)
{
    openIn("publish");
    site->SetUseReCaptcha(true);
    site->SetReCaptchaPubKey("rc-key");
    site->SetUseCustomCookieReCaptcha(true);
    customConsent();
    // The text covers each kind of content at once: a bold lead up to the colon, the link's place
    // marker, a paragraph break, and characters that need escaping. The link is markup and has to
    // arrive unchanged, while the words around it must be escaped.
    reCaptchaTexts("Protection: read %QX-HREF1%.{CRLF}Allow <it> & go",
                   "<a href='https://example.com/p' target='_blank'>policy</a>", "Allow 'it'");
    const QStringList written = WrittenMarkups(reCaptcha());
    // One literal comes from the granted branch and one from the refused branch. This is an
    // assertion that stops the test, as the lines below index both.
    ASSERT_EQ(written.size(), 2);
    EXPECT_EQ(written[0], "<div class=\"g-recaptcha controls\" data-sitekey=\"rc-key\"></div>");
    // The click stores the consent, suppresses the default action of the button and enables the
    // submit button that the page-ready script disabled. The selector's quotes appear as &quot;
    // because they stand inside a double-quoted attribute. The comparison is on the decoded
    // literal, so character references remain as written.
    EXPECT_EQ(written[1],
              "<div class=\"controls recaptcha-wall\"><div class=\"recaptcha-info\"><p><b>"
              "Protection:</b> read <a href='https://example.com/p' target='_blank'>policy</a>."
              "</p><p>Allow &lt;it&gt; &amp; go</p><button class=\"btn\" "
              "style=\"margin-bottom:10px;\" onclick=\"setCookieConsent('recaptcha',true);"
              "window.event.preventDefault();$(&quot;#Fsbp1&quot;).prop('disabled',false);"
              "return false;\">Allow 'it'</button></div><div class=\"recaptcha-logo\"><img "
              "src=\"_frame/recaptcha.png\" width=32 height=32 /><br>Re&#67;APTCHA disabled"
              "</div></div>");
}

TEST_F(TrackersTest, ReCaptcha_WallText)
{
    // Holds a colon in its address on purpose, so that a search for the bold part's colon made
    // after the link was inserted would give a different result.
    const QString link = "<a href='https://example.com/p'>policy</a>";
    const struct
    {
        const char *text;
        // The bold part runs from the start up to the first colon of the first paragraph. In "See
        // %QX-HREF1%: now" the colon follows the place marker, so the link itself becomes part of
        // it. With {CRLF} in the row, the expected text also contains the start of the second
        // paragraph.
        QString expected; // the first paragraph of the wall
    } cases[] = {
        {"Protection: read %QX-HREF1%", "<b>Protection:</b> read " + link},
        {"No colon, see %QX-HREF1%", "No colon, see " + link},
        // The address's own colon never starts the bold part, nor does one past a line break.
        {"See %QX-HREF1% now", "See " + link + " now"},
        {"First{CRLF}second: part", "First</p><p>second: part"},
        {"See %QX-HREF1%: now", "<b>See " + link + ":</b> now"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        openIn("publish");
        site->SetUseReCaptcha(true);
        site->SetUseCustomCookieReCaptcha(true);
        customConsent();
        reCaptchaTexts(c.text, link, "");
        const QStringList written = WrittenMarkups(reCaptcha());
        ASSERT_EQ(written.size(), 2);
        // Anchored by the opening paragraph on the left and the button on the right, so nothing
        // may stand before or after the expected text. The empty row thus requires one empty
        // paragraph.
        EXPECT_TRUE(
            written[1].contains("<div class=\"recaptcha-info\"><p>" + c.expected + "</p><button"))
            << written[1].toStdString();
        // A text file without the keys gives an empty button.
        EXPECT_TRUE(written[1].contains("return false;\"></button>"));
    }
}

TEST_F(TrackersTest, Turnstile)
{
    // The key appears only in the preview row; the design notice names the service without it, and
    // an unused service gives no text at all.
    const struct
    {
        const char *mode;
        bool used;
        QString expected;
    } cases[] = {
        {"publish", false, ""},
        {"design", true,
         kNotice + "turnstile.png\"/> <div style=\"padding:8px\"><b>Cloudflare Turnstile</b><br/>" +
             kNoticeText},
        {"preview", true,
         "<script src=\"https://challenges.cloudflare.com/turnstile/v0/api.js\" async defer>"
         "</script><div class=\"cf-turnstile controls\" data-sitekey=\"ts-key\"></div>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.used ? " used" : ""));
        openIn(c.mode);
        site->SetUseTurnstile(c.used);
        site->SetTurnstilePubKey("ts-key");
        // No part of the consent.
        customConsent();
        // The script tag must stay an ordinary one with a real src even though the custom consent
        // was just switched on.
        EXPECT_EQ(GetTurnstileHtml(*gen), c.expected);
    }
}

TEST_F(TrackersTest, CaptchaPictures_CopiedIntoTheFrameFolderWhenPresent)
{
    // Design mode is used because its notice is what shows the pictures.
    openIn("design");
    site->SetUseReCaptcha(true);
    site->SetUseTurnstile(true);
    const QString frame = site->FDirOutput + "_frame/";
    QDir().mkpath(frame);
    // An older file under the same name must be replaced and not kept, which the signature check
    // below can tell apart from this content.
    WriteBytes(frame + "recaptcha.png", "old");
    // Called for the copy it makes; its text is not needed here.
    reCaptcha();
    GetTurnstileHtml(*gen);
    for (const char *picture : {"recaptcha.png", "turnstile.png"}) {
        SCOPED_TRACE(picture);
        const QByteArray bytes = ReadBytes(frame + picture);
        // PNG files begin with the byte 89 hex followed by the letters PNG. The escape ends before
        // the P, which is no hex digit, so the literal has the intended four bytes.
        EXPECT_TRUE(bytes.startsWith("\x89PNG")) << bytes.left(8).toStdString();
    }
    // Without the program's pictures the tags still name them.
    QFile::remove(frame + "turnstile.png");
    // This folder is never created, so there is no source picture to copy. The earlier copy had to
    // be removed first, or the last check would find it.
    main.dataDir = filePath("nodata") + "/";
    EXPECT_TRUE(GetTurnstileHtml(*gen).contains("src=\"_frame/turnstile.png\"/>"));
    EXPECT_FALSE(QFileInfo::exists(frame + "turnstile.png"));
}

TEST_F(TrackersTest, CaptchaPictures_AFailedCopyEndsThePage)
{
    openIn("design");
    site->SetUseReCaptcha(true);
    // A file where the frame folder should be.
    QDir(site->FDirOutput + "_frame").removeRecursively();
    // The output folder itself must exist before a file can be put in it, and removing the frame
    // folder does not ensure that.
    QDir().mkpath(site->FDirOutput);
    WriteBytes(site->FDirOutput + "_frame", "not a folder");
    // The failure has to reach the caller as an exception and not be passed over, in contrast to a
    // missing source picture, which the test above accepts.
    EXPECT_THROW(reCaptcha(), std::runtime_error);
}

TEST_F(TrackersTest, HostileValuesStayInTheirPlaces)
{
    // The two lists run in parallel, one label for each markup. They are gathered over all values
    // and checked in a single call at the end, so the label is what tells which value a problem
    // belongs to.
    QStringList markups, labels;
    for (const HostileValue &h : HostileValues()) {
        openIn("publish");
        site->SetGoogleUACode(h.value);
        site->SetGoogleAnalyticsCode(h.value);
        site->SetFacebookPixelId(h.value);
        site->SetUseReCaptcha(true);
        site->SetReCaptchaPubKey(h.value);
        site->SetUseTurnstile(true);
        site->SetTurnstilePubKey(h.value);
        site->SetUseCustomCookieGoogleAnalytics(true);
        site->SetUseCustomCookieGoogleAd(true);
        site->SetUseCustomCookieFacebookPixel(true);
        site->SetUseCustomCookieReCaptcha(true);
        // Makes refusal the starting state, without which no page-ready script would be written
        // and its checks below would have nothing to read.
        site->SetDisableReCaptcha(true);
        // The value stands before the colon, after the link, as the link and as the button's
        // label, so it passes through both the bold and the plain part of the wall.
        reCaptchaTexts(h.value + ": %QX-HREF1% " + h.value, h.value, h.value);
        // Has to be produced before the consent is switched on, as the unguarded form is not
        // available afterwards.
        const QString plainCaptcha = reCaptcha();
        customConsent(true);
        // The submit button's identifier carries the value too. It comes from the caller and not
        // from the site, which is why the last comparison uses the raw value.
        const QString consentCaptcha = reCaptcha(h.value);
        // The first two positions matter, since the comparisons below read analytics from 0 and
        // the pixel from 1. The page-ready script is bare code and gets a script element around it
        // so that it can be checked as markup.
        const QStringList snippets{analytics(),
                                   pixel(),
                                   plainCaptcha,
                                   consentCaptcha,
                                   GetTurnstileHtml(*gen),
                                   "<script>" + gen->FGP_DocReadyJs + "</script>"};
        for (const QString &snippet : snippets) {
            markups.append(snippet);
            labels.append(h.what);
        }
        // Markup inside a script's string is just text when the page is parsed, so it is checked
        // separately in its decoded form.
        for (const QString &written : WrittenMarkups(consentCaptcha)) {
            markups.append(written);
            labels.append(QString(h.what) + " (written)");
        }
        // Every value comes back whole (as the document keeps it) where the script reads it.
        const QString stored = site->GoogleUACode();
        // Comparing with a list of one also checks the count: a value that broke out of its
        // literal, or a second occurrence, would fail. The same holds for the comparisons that
        // follow.
        EXPECT_EQ(Literals(snippets[0], "window["), QStringList{"ga-disable-" + stored}) << h.what;
        EXPECT_EQ(Literals(snippets[0], "gtag(\"config\","), QStringList{stored}) << h.what;
        // The pixel code turns double quotes into apostrophes, as the Pixel test shows, so the
        // expected value goes through the same change.
        EXPECT_EQ(Literals(snippets[1], "fbq(\"init\","),
                  QStringList{QString(stored).replace('"', '\'')})
            << h.what;
        EXPECT_EQ(Literals(gen->FGP_DocReadyJs, "$("), QStringList{"#" + h.value}) << h.what;
    }
    // The lists admit what these snippets contain on purpose: the click handler of the wall's
    // button and the attributes of the captcha tags.
    ExpectCleanMarkups(markups, labels, {"onclick"}, {}, {"async", "defer", "data-sitekey"});
}

} // namespace

} // namespace uqxTrackers_test
