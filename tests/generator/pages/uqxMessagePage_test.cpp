/*
 * Checks the address that MakeMsgPageURL builds: a page name, "?", the message HTML as reversed
 * base64, "$" and a code. Split takes such an address apart, Decode turns the middle part back
 * into HTML, and OpenSSLHmac works out the code independently with the openssl program. The tests
 * open a site from the fixture, ask it for an address and compare one or more of the three parts.
 */
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <memory>

namespace uqxMessagePage_test {

namespace {

// The parts of a message page address: page, R and C.
struct MessageAddress
{
    QString page;
    QString message;
    QString code;
};

// Cuts at the first "?" and the last "$", two characters that base64 does not use.
// "_message.html?jJWY$0f" gives the page "_message.html", the message "jJWY" and the code "0f".
MessageAddress Split(const QString &url)
{
    const qsizetype query = url.indexOf(u'?');
    const qsizetype code = url.lastIndexOf(u'$');
    // A missing "$" gives -1, which is below any found "?", so this one test covers both missing
    // separators. The whole address then counts as the page, and comparisons of message or code
    // see empty strings.
    if (query < 0 || code < query)
        return {url, QString(), QString()};
    // The length leaves out both separators: in "p?abc$1" they stand at 1 and 5, so 5 - 1 - 1
    // takes the 3 characters "abc".
    return {url.left(query), url.mid(query + 1, code - query - 1), url.mid(code + 1)};
}

// The HTML the message page shows: R turned forwards, base64-decoded, read as UTF-8.
QString Decode(const QString &message)
{
    QByteArray base64 = message.toLatin1();
    std::reverse(base64.begin(), base64.end());
    // With the abort option a foreign character, such as the "%" of a percent escape, fails the
    // decoding instead of being skipped, and the marker text below then shows up in the
    // comparison.
    const auto decoded =
        QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QString::fromUtf8(*decoded) : QStringLiteral("<not base64>");
}

// openssl's HMAC-SHA256 of bytes keyed with the hex key; empty when it cannot be run.
QString OpenSSLHmac(const QString &hexKey, const QByteArray &bytes)
{
    QProcess process;
    // The "hexkey:" form makes openssl turn the hex digits into raw key bytes; they are not used
    // as text.
    process.start(QStringLiteral("openssl"),
                  {QStringLiteral("dgst"), QStringLiteral("-sha256"), QStringLiteral("-mac"),
                   QStringLiteral("HMAC"), QStringLiteral("-macopt"),
                   QStringLiteral("hexkey:") + hexKey});
    process.write(bytes);
    // openssl reads its input until the end, so without closing the channel it would wait until
    // the time limit below.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QString();
    // "HMAC-SHA2-256(stdin)= <hex>" or "(stdin)= <hex>", by version.
    return QString::fromLatin1(process.readAllStandardOutput()).trimmed().section(u' ', -1);
}

} // namespace

class MessagePageTest : public SiteTest
{
protected:
    // A site in English with German and French as further languages.
    std::unique_ptr<TQxSite> openMultilingual()
    {
        auto site = openSite(
            QStringLiteral("<general><lcid>1033</lcid></general><multilingual><enabled>1</enabled>"
                           "<languages><fr/><de/></languages></multilingual>"));
        site->SetFMLVars(QStringLiteral("en"), true);
        return site;
    }
};

// An empty page title, paragraph title or text leaves out its whole element. Texts and the link's
// title are HTML-escaped, whereas the address goes into the href unchanged, so "&b=2" keeps its
// bare "&".
TEST_F(MessagePageTest, MessageBlock_EscapesTheTextsAndTakesTheLinkAsGiven)
{
    struct Case
    {
        const char *name;
        QStringList texts; // pagetitle, paratitle, paratext
        QStringList link;  // title, address, class, icon; empty for the overload without link
        bool center;
        QString expected;
    };
    const Case cases[] = {
        {"empty", {"", "", ""}, {}, false, "<div class=\"qx-para\"><br><br></div>"},
        {"centred",
         {"Page", "Para", "Text"},
         {},
         true,
         "<div style=\"text-align:center\"><h1>Page</h1><div class=\"qx-para\"><h2>Para</h2>"
         "<p>Text</p><br><br></div></div>"},
        {"escaped",
         {"a<b", "say \"hi\"", "Tom & Jerry's"},
         {},
         false,
         "<h1>a&lt;b</h1><div class=\"qx-para\"><h2>say &quot;hi&quot;</h2>"
         "<p>Tom &amp; Jerry&apos;s</p><br><br></div>"},
        {"link with icon",
         {"", "", "Gone"},
         {"Home <now>", "https://x.org/?a=1&b=2", "btn btn-primary", "fa fa-home"},
         true,
         "<div style=\"text-align:center\"><div class=\"qx-para\"><p>Gone</p>"
         "<a class=\"btn btn-primary\" href=\"https://x.org/?a=1&b=2\">"
         "<i class=\"fa fa-home\"></i>&nbsp;Home &lt;now&gt;</a><br><br></div></div>"},
        {"link without icon",
         {"", "", ""},
         {"Back", "index.html", "btn", ""},
         false,
         "<div class=\"qx-para\"><a class=\"btn\" href=\"index.html\">Back</a><br><br></div>"},
        {"no address, no link",
         {"", "", ""},
         {"Back", "", "btn", "fa fa-home"},
         false,
         "<div class=\"qx-para\"><br><br></div>"},
    };
    auto site = openSite(QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The last case still goes to the overload with a link, because its list has four entries
        // and just the address is empty. It shows that a title and an icon alone make no link.
        const QString url =
            c.link.isEmpty() ? site->MakeMsgPageURL(c.texts[0], c.texts[1], c.texts[2], c.center)
                             : site->MakeMsgPageURL(c.texts[0], c.texts[1], c.texts[2], c.link[0],
                                                    c.link[1], c.link[2], c.link[3], c.center);
        EXPECT_EQ(Decode(Split(url).message), c.expected);
    }
}

TEST_F(MessagePageTest, Message_IsUtf8Base64WrittenBackwards)
{
    auto site = openSite(QString());
    // "abc" is "YWJj" in base64, which reads "jJWY" backwards; "ab" is "YWI=", so the fill
    // character comes first.
    EXPECT_EQ(Split(site->MakeMsgPageURL(QStringLiteral("abc"))).message, "jJWY");
    EXPECT_EQ(Split(site->MakeMsgPageURL(QStringLiteral("ab"))).message, "=IWY");
    // Every character comes through, not only those of one code page; "+" and "/" and the fill
    // stay as they are in the address.
    for (const QString &html : {QStringLiteral("<p>Grüße — 東京 😀</p>"), QStringLiteral("?>>?"),
                                QStringLiteral("x\r\n\"$&")}) {
        // "?>>?" is "Pz4+Pw==" in base64, so its message is "==wP+4zP", with "+" and "=" not
        // percent-escaped.
        const MessageAddress parts = Split(site->MakeMsgPageURL(html));
        EXPECT_EQ(Decode(parts.message), html);
        // The code covers the message as it stands in the address, reversed, and not the HTML
        // behind it.
        EXPECT_EQ(parts.code, site->CounterCode(QStringLiteral("x"), parts.message));
    }
}

TEST_F(MessagePageTest, Page_IsTheMessagePageOfTheGenerationsLanguage)
{
    auto site = openMultilingual();
    TQxGenerator build(*site, QStringLiteral("publish"));
    EXPECT_TRUE(site->MakeMsgPageURL(QStringLiteral("m")).startsWith("_message.html?"));
    // The address is asked of the site, yet it follows the language set on the generator that was
    // built on that site.
    build.SetLanguage(QStringLiteral("de"));
    EXPECT_TRUE(site->MakeMsgPageURL(QStringLiteral("m")).startsWith("_message-de.html?"));
    EXPECT_EQ(Split(site->MakeMsgPageURL(QStringLiteral("m"))).page, "_message-de.html");
}

TEST_F(MessagePageTest, Code_TiesTheMessageToItsSite)
{
    auto site = openSite(QString());
    const QString other = filePath(QStringLiteral("other/site13.xml"));
    // Both site files hold the same bytes, so the differing codes below cannot come from the
    // content of the files.
    WriteBytes(other, ReadBytes(siteFile()));
    TQxSite second(other, true);

    const QString html = QStringLiteral("<p>Mailing list left</p>");
    const MessageAddress first = Split(site->MakeMsgPageURL(html));
    const MessageAddress fromSecond = Split(second.MakeMsgPageURL(html));
    EXPECT_EQ(first.message, fromSecond.message);
    EXPECT_NE(first.code, fromSecond.code);
    // A SHA-256 value has 32 bytes, written as 64 hex digits.
    EXPECT_EQ(first.code.size(), 64);
}

TEST_F(MessagePageTest, Code_IsWhatTheHostComputesWithTheHexSecret)
{
    if (QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty())
        GTEST_SKIP() << "openssl is not installed";
    auto site = openSite(QString());
    for (const QString &html : {QStringLiteral("abc"), QStringLiteral("<p>Grüße — 東京</p>")}) {
        const MessageAddress parts = Split(site->MakeMsgPageURL(html));
        // The "x" in front of the message is the same one that is given to CounterCode above. If
        // openssl fails, the helper returns an empty string and the comparison fails too.
        EXPECT_EQ(parts.code, OpenSSLHmac(site->SiteSecretHex(), "x" + parts.message.toLatin1()));
    }
}

} // namespace uqxMessagePage_test
