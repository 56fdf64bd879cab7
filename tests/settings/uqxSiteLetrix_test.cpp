// The campaign a site sends the Letrix service: its JSON text (order, spacing, escapes), where
// its pictures and texts come from, and the request with what becomes of the answer.
#include "settings/uqxSiteLetrix.h"

#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/HttpServer.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QScopeGuard>
#include <QTcpServer>

#include <mutex>

namespace uqxSiteLetrix_test {

using namespace Qt::StringLiterals;

namespace {

// A parse failure is recorded with the parser's message, the offset and the JSON itself, but the
// test goes on: the caller then gets an empty object, whose members read as undefined. The request
// test calls it for this check alone and drops the result.
QJsonObject Parsed(const QString &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << " at " << error.offset << " in "
        << json.toStdString();
    return document.object();
}

// The title and the paragraph go into the XML unescaped, so callers must pass well-formed markup.
// The three texts are filled in by one arg call, which does not look for place markers inside the
// inserted texts.
QString HomePage(const QString &type, const QString &title, const QString &paragraph)
{
    return u"<topic uid=\"home\" type=\"%1\"><general><title>%2</title></general><data><items>"
           "<item uid=\"i1\"><brickvals>%3</brickvals></item></items></data></topic>"_s.arg(
               type, title, paragraph);
}

class LetrixCampaignTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        // The trailing slash matters: the request test appends "quorel13.ini" straight to this
        // folder name.
        main.dataDir = dir() + u'/';
    }
    std::unique_ptr<TQxSite> open(const QString &topics, const QString &more = QString())
    {
        auto site = openSite(u"<general><lcid>1033</lcid><title>%1</title></general>"
                             "<host><remote_site>https://shop.test</remote_site></host>%2"
                             "<topics>%3</topics>"_s.arg(XmlText(siteName), more, topics));
        // The theme folder is only known from the opened site, so it is made here, before
        // themeFile writes css.ini or html.ini into it.
        QDir().mkpath(site->ThemeSiteDataDir() + u"_frame/_work"_s);
        return site;
    }
    void themeFile(const TQxSite &site, const QString &name, const QByteArray &text)
    {
        WriteBytes(site.ThemeSiteDataDir() + u"_frame/_work/"_s + name, text);
    }
    QString picture(const QString &name)
    {
        QImage image(40, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        EXPECT_TRUE(image.save(filePath(name), "PNG"));
        return filePath(name);
    }
    // One name covers several rules at once: outer blanks are trimmed, the accent must survive,
    // and quotes and the backslash need escaping. As the sender's name it keeps its double quotes,
    // while as a slogan they turn into single ones.
    QString siteName = u" Caf\u00e9 \"Lu\" \\ Co "_s;
};

} // namespace

TEST(LetrixCampaignText, CleanedTextsAndEscapedValues)
{
    // Leading blanks go, double quotes become single, the tab becomes a space and each CR LF
    // becomes one <br>. The end is not trimmed: both the blank before the last line break and the
    // break itself survive.
    EXPECT_EQ(CleanCampaignText(u"  Our \"best\"\tshop\r\nin town \r\n"_s),
              u"Our 'best' shop<br>in town <br>"_s);
    // A value never carries CR, LF or TAB, and quotes and backslashes are escaped.
    EXPECT_EQ(LetrixJSONValue(u"a\"b\\c\r\n\td"_s), u"\"a\\\"b\\\\cd\""_s);
}

TEST_F(LetrixCampaignTest, MembersInOrderWithTheirSpacing_ValuesEscaped)
{
    // Each network shows another case: a bare Facebook account is completed to an address, a full
    // Twitter address stays as it is, the disabled Pinterest account gives an empty text, and the
    // Instagram account holds a backslash and a quote to be escaped.
    auto site = open(HomePage(u"page"_s, u"Welcome \"home\""_s, u"<brickval/>"_s),
                     u"<themedata><sharebox>"
                     "<facebook><enabled>1</enabled><account>myshop</account></facebook>"
                     "<twitter><enabled>1</enabled><account>https://twitter.com/x</account>"
                     "</twitter><pinterest><enabled>0</enabled><account>pin</account></pinterest>"
                     "<instagram><enabled>1</enabled><account>ig\\\"x</account></instagram>"
                     "</sharebox></themedata>"_s);
    // The site's lcid stays at 1033, so "fr" in the output shows that the campaign takes its
    // language from this field.
    site->FML_LangISO639 = u"fr"_s;
    // Only the address inside url(...) of the [#logo] background counts: the colour before it and
    // the repeat word after it are cut off, and images/logo.png is placed below _frame/ on the
    // remote site.
    themeFile(*site, u"css.ini"_s,
              "[body]\r\ncolor=red\r\n\r\n[#logo]\r\nheight=40px\r\n"
              "background=#fff url(images/logo.png) no-repeat\r\n\r\n[a]\r\nx=1\r\n");
    // A slide holds its picture and its caption, split by "@"; the hero takes the part before it,
    // images/s1.jpg.
    themeFile(*site, u"html.ini"_s, "[slider]\r\nslide1=images/s1.jpg@Caption\r\n\r\n");
    QxSettings::Set(*site, TQxSite::kRowOrganizationName, u"Lu & Co"_s);
    QxSettings::Set(*site, TQxSite::kRowOrganizationAddress, u"1 Main St\r\nTown"_s);
    const QString row = LetrixProductRowJSON(
        1, {LetrixProductColumnJSON(u"<h3>Tea</h3>"_s, QString(), u"https://shop.test/t.html"_s)});
    const QString json = LetrixCampaignOf(*site, row).ToJSON();
    EXPECT_EQ(
        json,
        uR"({"messageData": {"lang": "fr","preview": "","logoSrc": "https://shop.test/_frame/images/logo.png",)"
        uR"("logoHref": "https://shop.test","slogan": "Welcome 'home'","sections": [)"
        uR"({"id" : "qx-hero","type" : "hero","heroSrc" : "https://shop.test/_frame/images/s1.jpg"},)"
        uR"({"id": "qx-product-row-1","type": "features","align": "center","columns": [)"
        uR"({"text" : "\u003Ch3>Tea\u003C/h3>","buttonTitle" : "+","imgSrc" : "","imgHref" : "https://shop.test/t.html"}]}],)"
        uR"("footer": "\u003Cp>Lu & Co\u003Cbr>1 Main St\u003Cbr>Town\u003C/p>",)"
        uR"("socialFacebook": "https://facebook.com/myshop","socialTwitter": "https://twitter.com/x",)"
        uR"("socialPinterest": "","socialInstagram": "ig\\\"x","socialYouTube": "","socialLinkedIn": "",)"
        uR"("linkColor": "#2f96b4","buttonColor": "#2f96b4","buttonRadius": "8px","fontFamily": "Vollkorn SC",)"
        uR"("fontSize": "16px","templateStyle": "3D","logoHeight": "64px","linkColorDark": "#ffffff",)"
        uR"("buttonColorDark": "#ffffff"},"envelopeData": {"subject": "","senderName": "Café \"Lu\" \\ Co"}})"_s);
    // Reading the text back shows that the escapes are right and not just as expected above:
    // decoding must give the original quotes, backslashes and tags again.
    const QJsonObject document = Parsed(json);
    EXPECT_EQ(document["envelopeData"_L1]["senderName"_L1].toString(), u"Caf\u00e9 \"Lu\" \\ Co"_s);
    const QJsonObject message = document["messageData"_L1].toObject();
    EXPECT_EQ(message["socialInstagram"_L1].toString(), u"ig\\\"x"_s);
    EXPECT_EQ(message["footer"_L1].toString(), u"<p>Lu & Co<br>1 Main St<br>Town</p>"_s);
    EXPECT_EQ(message["sections"_L1].toArray().size(), 2);
}

TEST_F(LetrixCampaignTest, PicturesComeFromTheThemeThenTheSiteThenNowhere)
{
    // No theme pictures: the hero is the home page's background, the logo the large icon.
    {
        auto home = open(HomePage(u"page"_s, u"Home"_s, u"<brickval/>"_s));
        const QString media = home->FMediaLib->AddMedia(picture(u"bkg.png"_s), {}, {}, {}, {}, 0);
        TQxTopic *page = home->GetHomePage();
        ASSERT_TRUE(page);
        // The background belongs to the first paragraph of the first enabled item, the place where
        // the hero is looked for once the theme names no slide.
        QxSettings::Write(page->Item_GetBrickVals(page->Item_GetEnabledItems().first()).first(),
                          QxElementRows::kRowFrame_BkgPicture, media);
        home->SetFaviconEx(picture(u"icon.png"_s));
        // A logo section without a background picture is not taken.
        themeFile(*home, u"css.ini"_s,
                  "[#logo]\r\nbackground=#fff\r\n\r\n[x]\r\nbackground=url(a.png)");
        const QJsonObject message =
            Parsed(LetrixCampaignOf(*home, QString()).ToJSON())["messageData"_L1].toObject();
        const QString hero = u"https://shop.test/"_s + home->ThemeMediaRelPath(media, 1600);
        // An empty path would reduce the expected hero to the bare host address, and the
        // comparison below could then pass without any picture.
        EXPECT_FALSE(home->ThemeMediaRelPath(media, 1600).isEmpty());
        EXPECT_EQ(message["sections"_L1].toArray().at(0)["heroSrc"_L1].toString(), hero);
        EXPECT_EQ(message["logoSrc"_L1].toString(),
                  u"https://shop.test/"_s + home->GetFaviconExPath(true));
        EXPECT_EQ(message["slogan"_L1].toString(), u"Home"_s);
    }
    // A group as home page, no icon: no hero, the rows come first, the default logo.
    {
        auto site = open(HomePage(u"group"_s, QString(), u"<brickval/>"_s));
        // The row has no columns, yet it still counts as a section, and its number 1 ends up in
        // the id that is checked below.
        const QString row = LetrixProductRowJSON(1, {});
        const QJsonObject message =
            Parsed(LetrixCampaignOf(*site, row).ToJSON())["messageData"_L1].toObject();
        const QJsonArray sections = message["sections"_L1].toArray();
        ASSERT_EQ(sections.size(), 1);
        EXPECT_EQ(sections.at(0)["id"_L1].toString(), u"qx-product-row-1"_s);
        EXPECT_TRUE(message["logoSrc"_L1].toString().startsWith(u"https://www.letrix.com/"_s));
        // Without a home-page title the slogan is the site's name.
        EXPECT_EQ(message["slogan"_L1].toString(), u"Caf\u00e9 'Lu' \\ Co"_s);
        // Neither hero nor rows: an empty array, not a stray comma.
        EXPECT_EQ(
            Parsed(LetrixCampaignOf(*site, QString()).ToJSON())["messageData"_L1]["sections"_L1]
                .toArray()
                .size(),
            0);
    }
}

TEST_F(LetrixCampaignTest, FooterLineBreaksAndAnEmptyFooter)
{
    const struct
    {
        // Blank parts are skipped and the others trimmed before they are joined, so "Lu" and CR LF
        // followed by an address gives a single <br>, and three blank parts give an empty text
        // instead of an empty paragraph.
        const char16_t *name, *address, *contact, *footer;
    } cases[] = {
        {u"", u"", u"", u""},
        {u"Lu", u"", u"", u"<p>Lu</p>"},
        {u"Lu", u"", u"lu@shop.test", u"<p>Lu<br>lu@shop.test</p>"},
        {u"Lu\r\n", u"1 Main St", u"", u"<p>Lu<br>1 Main St</p>"},
        {u"", u"1 Main St", u"\t555 ", u"<p>1 Main St<br>555</p>"},
        {u" \t", u" ", u"\t", u""},
    };
    auto site = open(QString());
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.footer).toStdString());
        // All three rows are written in each round, empty ones included, because the same site
        // serves all the cases and a value left from the round before would show up in the footer.
        QxSettings::Set(*site, TQxSite::kRowOrganizationName, QString::fromUtf16(c.name));
        QxSettings::Set(*site, TQxSite::kRowOrganizationAddress, QString::fromUtf16(c.address));
        QxSettings::Set(*site, TQxSite::kRowOrganizationContact, QString::fromUtf16(c.contact));
        EXPECT_EQ(LetrixCampaignOf(*site, QString()).Footer, QString::fromUtf16(c.footer));
    }
}

TEST_F(LetrixCampaignTest, PostedCampaignOpensTheAnswerOrShowsIt)
{
    QString answer;
    // The handler takes this lock to read the answer. The test therefore sets the answer in a
    // block of its own, which frees the lock before the request goes out; holding it during the
    // call would keep the handler from answering.
    std::mutex lock;
    TestHttpServer server([&](const TestHttpRequest &) {
        const std::lock_guard guard(lock);
        return TestHttpResponse::text(answer.toUtf8());
    });
    ASSERT_TRUE(server.isListening()) << server.errorString().toStdString();
    WriteBytes(main.dataDir + u"quorel13.ini"_s,
               "[Letrix]\r\nurl=" + server.url(u"/"_s).toUtf8() + "\r\n");
    QStringList opened;
    LetrixCampaignOpener() = [&opened](const QString &address) {
        opened << address;
        return true;
    };
    // The opener is a shared hook that refers to the local list opened. Declared after that list,
    // the guard runs before the list is destroyed, so no later test can call a hook with a
    // dangling reference.
    const auto restore = qScopeGuard([] { LetrixCampaignOpener() = nullptr; });
    auto site = open(QString());

    {
        const std::lock_guard guard(lock);
        answer = server.url(u"/campaign/edit/42"_s);
    }
    CreateLetrixCampaign(*site, QString());
    EXPECT_EQ(opened, QStringList{server.url(u"/campaign/edit/42"_s)});
    EXPECT_TRUE(main.messages.isEmpty());
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests().at(0).path, "/api/load-save-builder-campaign");
    Parsed(QString::fromUtf8(server.requests().at(0).body));

    {
        const std::lock_guard guard(lock);
        answer = u"Invalid campaign data"_s;
    }
    // The answer is now a plain text and not an address, so it must land in the messages, while
    // opened stays at the one entry of the first call.
    CreateLetrixCampaign(*site, QString());
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(main.messages, QStringList{u"Invalid campaign data"_s});

    // A port nobody listens on.
    QTcpServer closed;
    // Listening and closing again yields a port number that was free a moment ago, so the
    // connection should be refused at once. The site stays open while the ini file is rewritten,
    // which also shows that the address is read anew for each request.
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    WriteBytes(main.dataDir + u"quorel13.ini"_s,
               "[Letrix]\r\nurl=http://127.0.0.1:" + QByteArray::number(port) + "/\r\n");
    main.messages.clear();
    CreateLetrixCampaign(*site, QString());
    ASSERT_EQ(main.messages.size(), 1);
    // Just the prefix is checked, since the reason that follows it depends on the network layer.
    EXPECT_TRUE(main.messages.at(0).startsWith(u"Error on request: \r\n"_s))
        << main.messages.at(0).toStdString();
    EXPECT_EQ(opened.size(), 1);
}

TEST(LetrixCampaignRequest, ABoundedRequestGivesUpOnASilentService)
{
    TestHttpServer silent({}, TestHttpOptions{.mode = TestHttpMode::NeverAnswer});
    ASSERT_TRUE(silent.isListening());
    QElapsedTimer clock;
    clock.start();
    // The limit of 300 lies far below the 5000 ms allowed, so a slow machine passes while an
    // unbounded wait fails. Giving up yields an error text in place of an answer, not an empty
    // string.
    const QString answer = HTTPPostJSON(silent.url(u"/api"_s), u"{}"_s, 300);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_TRUE(answer.startsWith(u"Error on request: \r\n"_s)) << answer.toStdString();
}

} // namespace uqxSiteLetrix_test
