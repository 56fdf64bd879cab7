/*
 * Checks the translation of text by three web services, first function by function and then
 * against a local HTTP server. Tokens in a text are replaced by numbered marks, the lines go out
 * in requests of their own, the answers are parsed into a TTranslateResult, and finishing puts the
 * tokens back, undoes escapes and removes scripts. A result that is not a translation has an empty
 * text and, where a service was asked, a reason. The server tests write the local addresses into
 * the Translator section of the settings, which has to happen before a service is called.
 */
#include "locale/sNKLocale.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "support/HttpServer.h"
#include "support/ScriptAddressCases.h"
#include "support/TempHome.h"
#include "support/ZanvoTest.h"

#include <QElapsedTimer>
#include <QUrl>
#include <QUrlQuery>

#include <mutex>

namespace sNKLocaleTranslate_test {

// Builders and parsers

TEST(Translate, StripTextMarkupRemovesEveryMark)
{
    // Only the marks go and the text between them stays. No space takes the place of a mark inside
    // a word, so a::b and a--b both become ab.
    EXPECT_EQ(StripTextMarkup("**bold** *!x!* [[link]] {{t}} ^^s^^ a::b __u__ \"q\" a--b //i//"),
              "bold x link t s ab u q ab i");
}

TEST(Translate, GoogleRequest)
{
    // The base address is just B in these calls, so the expected strings show exactly what the
    // builder appends. A space in the line becomes a plus sign, the bar between the languages
    // stays unencoded, and userip appears only when it is given.
    struct Case
    {
        QString line, userip, expected;
    };
    const QList<Case> cases = {
        {"Hello world", "",
         "B/ajax/services/language/translate?v=1.0&q=Hello+world&langpair=en|fr"},
        {"a=b&c \"d\" 50%", "1.2.3.4",
         "B/ajax/services/language/translate?v=1.0&q=a%3Db%26c+%22d%22+50%25&userip=1.2.3.4"
         "&langpair=en|fr"},
        {"<a href=\"https://x.org/a\">€</a>", "",
         "B/ajax/services/language/translate?v=1.0&q=%3Ca+href%3D%22https%3A%2F%2Fx%2Eorg%2Fa%22%"
         "3E%20AC%3C%2Fa%3E&langpair=en|fr"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(GoogleTranslateURL("B", c.line, "en", "fr", c.userip), c.expected);
    }
}

TEST(Translate, BingAndMyMemoryRequests)
{
    // Without an application id the query starts with "&text=".
    EXPECT_EQ(BingTranslateURL("B", "Hi ®x®", "en", "de", "", false),
              "B/V2/Http.svc/Translate?&text=Hi+x%C2%AE&from=en&to=de");
    // Chinese goes out as zh-CHS, whether it is the source language, as here, or the target, as in
    // the next check. The content type is added only when the last argument says that the text is
    // HTML.
    EXPECT_EQ(BingTranslateURL("B", "é", "zh", "en", "A1B2", true),
              "B/V2/Http.svc/Translate?appId=A1B2&text=%C3%A9&from=zh-CHS&to=en"
              "&contentType=text%2Fhtml");
    EXPECT_EQ(BingTranslateURL("B", "x", "en", "zh", "a&b", false),
              "B/V2/Http.svc/Translate?appId=a%26b&text=x&from=en&to=zh-CHS");
    // Without a contact address the query starts with "&q="; with one, the de parameter comes
    // first.
    EXPECT_EQ(MyMemoryTranslateURL("B", "®a b", "en", "zh", "", false),
              "B/get?&q=a+b&langpair=en|zh-CHS");
    EXPECT_EQ(MyMemoryTranslateURL("B", "<b>x</b>", "fr", "it", "me@x.org", true),
              "B/get?de=me@x.org&q=%3Cb%3Ex%3C%2Fb%3E&langpair=fr|it&contentType=text%2Fhtml");
}

TEST(Translate, JSONAnswers)
{
    using S = TTranslateResult::TStatus;
    struct Case
    {
        QString answer;
        int httpStatus;
        S status;
        QString text;  // when translated
        QString error; // a part of the reason, when not
    };
    // This form has spaces after its colons and the compact one below has none; the parser must
    // read both.
    const QString ok = R"({"responseData": {"translatedText":"%1"}, "responseDetails": null, )"
                       R"("responseStatus": 200})";
    const QList<Case> cases = {
        {ok.arg("Bonjour"), 200, S::tsTranslated, "Bonjour", ""},
        {ok.arg(R"(a \"b\" https:\/\/x.org\/p \\ \u00e9 \u003d)"), 200, S::tsTranslated,
         R"(a "b" https://x.org/p \ é \u003d)", ""},
        // the third service's compact form
        {R"({"responseData":{"translatedText":"Ciao","match":1},"responseStatus":200})", 200,
         S::tsTranslated, "Ciao", ""},
        {R"({"responseData": null, "responseDetails": "INVALID KEY", "responseStatus": 403})", 200,
         S::tsRefused, "", "INVALID KEY"},
        {R"({"responseStatus":"403"})", 200, S::tsRefused, "", "403"},
        {"", 403, S::tsRefused, "", "403"},
        // Errors are never the untranslated text passed off as a translation.
        {R"({"responseData": null, "responseStatus": 500})", 200, S::tsFailed, "", "500"},
        {R"({"responseDetails": "QUOTA", "responseStatus": 429})", 200, S::tsFailed, "", "QUOTA"},
        {"<html>Bad gateway</html>", 502, S::tsFailed, "", "502"},
        {"<html>garbage</html>", 200, S::tsFailed, "", "no translation"},
        {R"({"responseStatus": 200})", 200, S::tsFailed, "", "no translation"},
        {"", 0, S::tsFailed, "", "did not answer"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.answer.toStdString());
        const TTranslateResult line = ParseTranslateJSONAnswer(c.answer, c.httpStatus);
        EXPECT_EQ(line.Status, c.status);
        EXPECT_EQ(line.Text, c.text);
        // Needed beside the next check, because every string contains the empty one: without it, a
        // translated line with a stray reason would pass.
        EXPECT_EQ(line.Error.isEmpty(), c.error.isEmpty());
        EXPECT_TRUE(line.Error.contains(c.error)) << line.Error.toStdString();
    }
}

TEST(Translate, BingAnswers)
{
    // Only the first string element counts, and its entities are decoded once, so &amp;amp; gives
    // &amp; and not a bare ampersand. An empty element is a valid translation to an empty text,
    // which is why the result itself is tested as well as its text.
    const QList<std::pair<QString, QString>> cases = {
        {R"(<string xmlns="http://schemas.microsoft.com/2003/10/Serialization/">Hallo</string>)",
         "Hallo"},
        {"<string>&lt;b&gt;A &amp;amp; B&lt;/b&gt; &#233;</string><string>x</string>",
         "<b>A &amp; B</b> é"},
        {"<string />", ""},
    };
    for (const auto &[answer, expected] : cases) {
        SCOPED_TRACE(answer.toStdString());
        const TTranslateResult result = ParseBingAnswer(answer);
        EXPECT_TRUE(result);
        EXPECT_EQ(result.Text, expected);
    }
    // An answer without a string element must give a failure with a reason, unlike the empty
    // element above.
    const TTranslateResult garbage = ParseBingAnswer("<html>garbage</html>");
    EXPECT_EQ(garbage.Status, TTranslateResult::tsFailed);
    EXPECT_EQ(garbage.Text, "");
    EXPECT_FALSE(garbage.Error.isEmpty());
}

TEST(Translate, TokenProtection)
{
    const QStringList tokens = {"{OrderID}", "{SiteUrl}"};
    EXPECT_TRUE(TranslateProtectionOn("Order {OrderID}", tokens));
    EXPECT_FALSE(TranslateProtectionOn("Order", tokens));
    // With an empty entry ahead of it in the list, {x} does not turn protection on, although the
    // text contains it.
    EXPECT_FALSE(TranslateProtectionOn("Order {x}", {"", "{x}"}));
    // A text with %QX- in it needs protection even when the token list is empty.
    EXPECT_TRUE(TranslateProtectionOn("%QX-1", {}));
    // The number in a mark is the token's place in the list, and letter case does not matter in
    // the search: {orderid} matches entry 0 and becomes [0].
    EXPECT_EQ(ProtectTranslateTokens("{orderid} at {SiteUrl}", tokens), "[0] at [1]");
    // The mark is replaced by the list's own spelling, so a token typed as {orderid} would come
    // back as {OrderID}.
    EXPECT_EQ(FinishTranslation("[0] à [1]", tokens, true), "{OrderID} à {SiteUrl}");
    // Without protection a [0] belongs to the text itself and must not be taken for a mark.
    EXPECT_EQ(FinishTranslation("[0]", tokens, false), "[0]");
}

TEST(Translate, FinishingRepairsTheAnswer)
{
    const QList<std::pair<QString, QString>> cases = {
        {R"(\u0026quot;a\u0026quot; \u0026#39; \u0026amp; \u0026lt;b\u0026gt; \u003ci\u003e)",
         R"("a" ' & <b> <i>)"},
        {R"(a\u003db x\u200by \u0026nbsp;)", "a=b xy &nbsp;"},
        {"A &amp;amp; B &amp;amp; C", "A & B & C"},
        {"\u201Cquoted\u201D", "\"quoted\""},
        {"only \u201D right", "only \u201D right"},
        {"<a href=\"https://x.org/a--b//c\" title='x > y'>k -- \"q\"</a>",
         "<a href=\"https://x.org/a--b//c\" title='x > y'>k -- \"q\"</a>"},
    };
    for (const auto &[answer, expected] : cases) {
        SCOPED_TRACE(answer.toStdString());
        EXPECT_EQ(FinishTranslation(answer, {}, false), expected);
    }
}

// A service's answer may hold a link whose address only a browser's reading makes a script:
// the finished text keeps no such address, and harmless links as they came.
TEST(Translate, ScriptAddressesAreRemovedAsABrowserReadsThem)
{
    for (const ScriptAddressCase &c : kScriptAddressCases) {
        SCOPED_TRACE(testing::PrintToString(c.Markup()));
        EXPECT_EQ(FinishTranslation(c.Markup(), {}, false), QString::fromUtf8(c.sanitized));
    }
    // The same link in the escapes of a service's answer.
    EXPECT_EQ(FinishTranslation(QString::fromUtf8("\\u003ca href=\\u0026quot;\x01javascript:alert("
                                                  "1)\\u0026quot;\\u003ex\\u003c/a\\u003e"),
                                {}, false),
              QStringLiteral("<a>x</a>"));
}

TEST(Translate, ScriptsAndEventAttributesAreRemoved)
{
    // A script element goes with its content, in either letter case and with a space in its
    // closing tag; one that is never closed takes the rest of the text with it. Event attributes
    // go whether their value is quoted, unquoted or absent. The same letters stay inside another
    // attribute's value, in data-on or in plain text, and a lone < is not the start of a tag.
    const QList<std::pair<QString, QString>> cases = {
        {"a<script>alert(1)</script>b<SCRIPT src=x></SCRIPT >c", "abc"},
        {"a<script>never closed", "a"},
        {"<img src=\"p.png\" onerror=\"alert(1)\" alt='x'>", "<img src=\"p.png\" alt='x'>"},
        {"<div ONCLICK=go() class=c onmouseover>t</div>", "<div class=c>t</div>"},
        {"<p title=\"onclick=x\" data-on=\"1\">onclick=x</p>",
         "<p title=\"onclick=x\" data-on=\"1\">onclick=x</p>"},
        {"<br/> 1 < 2 > 0", "<br/> 1 < 2 > 0"},
    };
    for (const auto &[html, expected] : cases) {
        SCOPED_TRACE(html.toStdString());
        EXPECT_EQ(RemoveScriptsFromHTML(html), expected);
    }
}

// Against a server

class TranslateServiceTest : public TempHomeTest
{
protected:
    // The section is emptied before a test as well as after it, so addresses or a time-out written
    // elsewhere cannot reach the test.
    void SetUp() override
    {
        TempHomeTest::SetUp();
        settings().EraseSection(QStringLiteral("Translator"));
    }
    void TearDown() override { settings().EraseSection(QStringLiteral("Translator")); }
    static TCustomIniFile &settings() { return ProgramServices().Settings(); }
    void pointServicesAt(const TestHttpServer &server)
    {
        // The three services share one server; serviceRoutes tells them apart by the path of the
        // request.
        for (const char *key : {"GoogleURL", "BingURL", "MyMemoryURL"})
            settings().WriteString("Translator", QLatin1String(key), server.url("/"));
    }

    // No proxy of the environment may take the requests off this machine.
    ScopedEnvironmentVariable m_noProxy{"no_proxy", "*"};
    // Both spellings are set because they are two different variables where names are
    // case-sensitive. As members they last for the whole test.
    ScopedEnvironmentVariable m_noProxyUpper{"NO_PROXY", "*"};
};

// The query value of a request, as the service reads it.
static QString queryValue(const TestHttpRequest &request, const QString &name)
{
    // The request has only a path, so a made-up host is put before it to let QUrl split off the
    // query.
    const QUrl url(QString::fromLatin1("http://h" + request.path));
    // The value is kept encoded until the plus signs have become spaces. Decoded first, a %2B
    // would turn into a plus and then wrongly into a space.
    QString value = QUrlQuery(url.query(QUrl::FullyEncoded))
                        .queryItemValue(name, QUrl::FullyEncoded)
                        .replace(u'+', u' ');
    return QUrl::fromPercentEncoding(value.toLatin1());
}

static QByteArray jsonString(const QString &text)
{
    QByteArray out;
    for (QChar ch : text) {
        if (ch == u'"' || ch == u'\\')
            out += '\\';
        if (ch == u'/')
            out += '\\'; // the way PHP's encoder writes it
        if (ch == u'=') {
            out += "\\u003d";
            continue;
        }
        out += QString(ch).toUtf8();
    }
    return out;
}

// A route table that answers like the three services: the text comes back upper-cased, except
// "forbidden" (403 in the answer), "denied" (an HTTP 403), "boom" (an HTTP 500) and "garbage"
// (not an answer at all).
static TestHttpResponse serviceRoutes(const TestHttpRequest &request)
{
    const QByteArray path = request.path;
    const bool bing = path.startsWith("/V2/Http.svc/Translate?");
    // The second service names its text parameter differently from the other two. The trigger
    // words below are compared with the whole line, so they work only as a line of their own.
    const QString text = queryValue(request, bing ? "text" : "q");
    if (text == QLatin1String("garbage"))
        return TestHttpResponse::text("<html>Service Unavailable</html>", "text/html");
    if (text == QLatin1String("boom"))
        return TestHttpResponse::text("<html>Internal error</html>", "text/html", 500);
    if (text == QLatin1String("denied"))
        return TestHttpResponse::text("<html>Forbidden</html>", "text/html", 403);
    // The second service's answer has no status field, so its refusal has to be an HTTP 403. The
    // other two send HTTP 200 with the 403 inside the JSON.
    if (text == QLatin1String("forbidden")) {
        if (bing)
            return TestHttpResponse::text("<html>Forbidden</html>", "text/html", 403);
        return TestHttpResponse::text(R"({"responseData": null, "responseStatus": 403})",
                                      "application/json");
    }
    // The text is escaped to fit in an XML element, and ParseBingAnswer undoes that once.
    if (bing)
        return TestHttpResponse::text(
            "<string>" + text.toUpper().toHtmlEscaped().toUtf8() + "</string>", "text/xml");
    if (path.startsWith("/ajax/services/language/translate?") || path.startsWith("/get?"))
        return TestHttpResponse::text(R"({"responseData": {"translatedText":")" +
                                          jsonString(text.toUpper()) +
                                          R"("}, "responseDetails": null, "responseStatus": 200})",
                                      "application/json");
    // A request to an unexpected path gets no translation, so a wrongly built address shows up as
    // a failed test.
    return TestHttpResponse::text("not found", "text/plain", 404);
}

TEST_F(TranslateServiceTest, EachServiceTranslatesLineByLine)
{
    TestHttpServer server(serviceRoutes);
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    pointServicesAt(server);
    const QStringList tokens = {"{OrderID}"};
    // Mixes both line endings on purpose: the result is joined with CRLF throughout, also where
    // the source had a bare LF.
    const QString text = "Order {OrderID}\r\n<a href=\"https://x.org/a--b\">a=b</a>\nend";
    // The server upper-cases what it gets, yet the token keeps its spelling, because it travelled
    // as [0], which has no letters to change.
    const QString expected = "ORDER {OrderID}\r\n<A HREF=\"HTTPS://X.ORG/A--B\">A=B</A>\r\nEND";

    EXPECT_EQ(TranslateWithGoogle(text, "en", "fr", tokens, "https://site.example", "1.2.3.4").Text,
              expected);
    EXPECT_EQ(TranslateWithBing(text, "en", "fr", tokens, BingAppID(), true).Text, expected);
    EXPECT_EQ(TranslateWithMyMemory(text, "en", "fr", tokens, "", false).Text, expected);

    const QList<TestHttpRequest> requests = server.requests();
    // Three lines for each of three services, in calling order: 0 to 2 belong to the first
    // service, 3 to 5 to the second and 6 to 8 to the third.
    ASSERT_EQ(requests.size(), 9);
    EXPECT_EQ(queryValue(requests.at(0), "q"), "Order [0]");
    EXPECT_EQ(queryValue(requests.at(0), "userip"), "1.2.3.4");
    EXPECT_EQ(requests.at(0).header("Referer"), "https://site.example");
    EXPECT_EQ(queryValue(requests.at(3), "appId"), "A9B8C7D6E5F4A3B2C1D0E9F8A7B6C5D4E3F2A1B0");
    EXPECT_EQ(queryValue(requests.at(4), "text"), "<a href=\"https://x.org/a--b\">a=b</a>");
    EXPECT_FALSE(requests.at(6).hasHeader("Referer"));
}

TEST_F(TranslateServiceTest, RefusalsAndBadAnswers)
{
    TestHttpServer server(serviceRoutes);
    pointServicesAt(server);
    // A refusal ends the run: the lines after it would be refused too.
    const TTranslateResult google =
        TranslateWithGoogle("one\nforbidden\nthree", "en", "fr", {}, "", "");
    EXPECT_EQ(google.Status, TTranslateResult::tsRefused);
    EXPECT_EQ(google.Text, "");
    EXPECT_EQ(TranslateWithMyMemory("forbidden\nthree", "en", "fr", {}, "", false).Status,
              TTranslateResult::tsRefused);
    // The first call sent "one" and "forbidden" but not "three", the second call only "forbidden":
    // two and one make three.
    EXPECT_EQ(server.requests().size(), 3);
    // One line without a usable answer fails the whole text: half a translation is none.
    const TTranslateResult half = TranslateWithGoogle("one\ngarbage", "en", "fr", {}, "", "");
    EXPECT_EQ(half.Status, TTranslateResult::tsFailed);
    EXPECT_EQ(half.Text, "");
    // A failed request of the second service is an error, never a blank line in the text.
    const TTranslateResult bing = TranslateWithBing("one\nforbidden", "en", "fr", {}, "", false);
    EXPECT_EQ(bing.Status, TTranslateResult::tsRefused);
    // The reason here is the HTTP status line, not the HTML page that came with it.
    EXPECT_EQ(bing.Error, "HTTP/1.1 403 Forbidden");
}

// Whatever goes wrong, no service passes the source text (or nothing) off as its translation.
TEST_F(TranslateServiceTest, EveryServiceReportsFailuresAsFailures)
{
    using S = TTranslateResult::TStatus;
    TestHttpServer server(serviceRoutes);
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    pointServicesAt(server);
    struct Case
    {
        const char *text;
        const char *referer;
        S status;
        const char *error; // a part of the reason
    };
    // The word "garbage" arrives with HTTP 200, so only the missing translation can give it away.
    // A refusal must be reported as one with a referer and without.
    const Case cases[] = {
        {"Good day", "", S::tsTranslated, ""},
        {"boom", "", S::tsFailed, "500"},
        {"garbage", "", S::tsFailed, "translation"},
        {"denied", "", S::tsRefused, "403"},
        {"denied", "https://site.example", S::tsRefused, "403"},
        {"forbidden", "https://site.example", S::tsRefused, "403"},
    };
    for (const char *service : {"google", "bing", "mymemory"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(service) + " " + c.text + " " + c.referer);
            const TTranslateResult result = TranslateWithService(
                service, QString::fromLatin1(c.text), "en", "fr", {}, c.referer, "", false);
            EXPECT_EQ(result.Status, c.status);
            if (c.status == S::tsTranslated) {
                EXPECT_EQ(result.Text, QString::fromLatin1(c.text).toUpper());
                EXPECT_EQ(result.Error, "");
            } else {
                EXPECT_EQ(result.Text, "");
                EXPECT_TRUE(result.Error.contains(QLatin1String(c.error)))
                    << result.Error.toStdString();
            }
        }
    }
    // The referer goes to the first service only, which needs it to identify the site.
    const QList<TestHttpRequest> requests = server.requests();
    // Three services times six one-line cases, so a failed request is not sent again. Requests 4
    // and 10 are the same case, "denied" with a referer, for the first and the second service (6 +
    // 4 = 10).
    ASSERT_EQ(requests.size(), 18);
    EXPECT_EQ(requests.at(4).header("Referer"), "https://site.example");
    EXPECT_FALSE(requests.at(10).hasHeader("Referer"));
}

TEST_F(TranslateServiceTest, ASilentServiceEndsAtTheTimeOut)
{
    // The route table is empty because no answer is ever made; the client's own time-out has to
    // end the wait.
    TestHttpServer server({}, {.mode = TestHttpMode::NeverAnswer});
    pointServicesAt(server);
    settings().WriteInteger("Translator", "TimeOut", 300);
    QElapsedTimer timer;
    timer.start();
    for (const char *service : {"google", "bing", "mymemory"}) {
        SCOPED_TRACE(service);
        const TTranslateResult result =
            TranslateWithService(service, "Hello", "en", "fr", {}, "", "", false);
        EXPECT_EQ(result.Status, TTranslateResult::tsFailed);
        EXPECT_EQ(result.Text, "");
        EXPECT_TRUE(result.Error.contains(QLatin1String("timed out"), Qt::CaseInsensitive))
            << result.Error.toStdString();
    }
    // The services wait one after another, so this bound in milliseconds covers the sum of three
    // time-outs.
    EXPECT_LT(timer.elapsed(), 10000);
}

TEST_F(TranslateServiceTest, NoServiceSendsNothing)
{
    TestHttpServer server(serviceRoutes);
    pointServicesAt(server);
    // Only addresses have been written to the section, not a choice of service, so the shipped
    // choice still shows.
    EXPECT_EQ(TranslationService(), "no"); // the shipped maker settings
    // An empty or unknown name behaves like "no": the result tests false, its text is empty and
    // nothing is sent.
    for (const char *service : {"no", "", "other"}) {
        const TTranslateResult result =
            TranslateWithService(service, "Hello", "en", "fr", {}, "", "", false);
        EXPECT_FALSE(result);
        EXPECT_EQ(result.Text, "");
    }
    EXPECT_TRUE(server.requests().isEmpty());
    // Proves that the server could be reached all along; otherwise the empty request list above
    // might only mean a wrong address.
    EXPECT_EQ(TranslateWithService("mymemory", "Hello", "en", "fr", {}, "", "", false).Text,
              "HELLO");
}

} // namespace sNKLocaleTranslate_test
