/*
 * Tests the head tags that a generated page carries for link previews, icons, browser colours and
 * the Google crawler. The tests build a small two-topic site through the fixture, change settings
 * on the site, a topic or an item, and compare the returned HTML text with what those settings
 * should give. Site, topics and generator are shared fixture state, so a test opens the site
 * before it uses them, and a setting stays in force until it is overwritten. The last test gathers
 * the output for many awkward stored texts and passes it to a markup checker in one batch.
 */
#include "generator/pages/uqxPageMeta.h"

#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/TestPictures.h"
#include "support/ZanvoTest.h"

#include <QFile>
#include <QImage>

namespace uqxPageMeta_test {

// Tests that need a site call openTwoTopics first, which fills site, topic, second and gen. The
// picture helper works without it, as the image size test shows.
class PageMetaTest : public ParagraphTest
{
protected:
    // A home page topic "t1" and a second page topic "t2", each of one item, at a site address.
    void openTwoTopics(const QString &mode = QStringLiteral("publish"))
    {
        // The generator is built on the site, so the old one goes before openTopics supplies
        // another site.
        gen.reset();
        site = openTopics(
            Topic(QStringLiteral("page"), QString(), Item(QString())) +
            QStringLiteral(
                "<topic uid=\"t2\" type=\"page\"><general><name>t2</name><title>Second</title>"
                "<htmlfilename>second.html</htmlfilename></general><data><items>"
                "<item uid=\"i2\"></item></items></data></topic>"));
        site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"),
                                    QStringLiteral("https://example.com"));
        // Both pointers are looked up again on every call, because they must belong to the site
        // just opened.
        topic = site->GetTopicFromUID(QStringLiteral("t1"));
        second = site->GetTopicFromUID(QStringLiteral("t2"));
        gen = std::make_unique<TQxGenerator>(*site, mode, switches);
    }
    TXMLTag *item() const { return topic->Item_GetAllItems().first(); }
    // A PNG picture of that size in the scratch folder.
    QString picture(int width, int height, const QString &name = QStringLiteral("pic.png"))
    {
        // A second call with the same name overwrites the earlier picture, so tests that need two
        // pictures pass different names. The file closes when it goes out of scope, so the bytes
        // are written out by the time the caller has the path.
        const QString path = filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PngBytes(width, height, Qt::red));
        return path;
    }

    // Null until openTwoTopics has run.
    TQxTopic *second = nullptr;
};

TEST(CleanOGText, OneLineWithApostrophesTrimmed)
{
    // A carriage return with a line feed counts as one break and gives one space, while a lone
    // line feed, carriage return or tab gives one space too. Double quotes become apostrophes, and
    // text made of breaks alone ends up empty.
    const struct
    {
        const char *text;
        const char *expected;
    } cases[] = {
        {"Say \"hi\"\r\nnow", "Say 'hi' now"},
        {"one\ntwo\rthree\tfour", "one two three four"},
        {"  \r\n\t padded \t", "padded"},
        {"\r\n", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CleanOGText(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected));
    }
}

TEST_F(PageMetaTest, ImageSizeTags_LargeOnlyWiderThanOnePointThree)
{
    // The limit itself is not large: 1300 by 1000 is exactly 1.3, 1301 by 1000 is 1.301 and just
    // passes. The portrait picture, about 0.77, guards against comparing the longer side with the
    // shorter.
    const struct
    {
        int width, height;
        bool large;
    } cases[] = {{1300, 1000, false}, {1301, 1000, true}, {1000, 1300, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        // Starts as the opposite of the expected answer, so a call that left the flag alone would
        // fail in both directions.
        bool large = !c.large;
        EXPECT_EQ(GetImageSizeTags(picture(c.width, c.height), large),
                  QStringLiteral("<meta property=\"og:image:width\" content=\"%1\">"
                                 "<meta property=\"og:image:height\" content=\"%2\">")
                      .arg(c.width)
                      .arg(c.height));
        EXPECT_EQ(large, c.large);
    }

    // A file whose size cannot be read leaves the flag as it was.
    const QString missing = filePath(QStringLiteral("missing.png"));
    const QString broken = filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing writes the buffered text out before the file is read by path below.
    file.close();
    for (const QString &path : {missing, broken, filePath(QStringLiteral("text.txt"))}) {
        SCOPED_TRACE(path.toStdString());
        // True is the telling start value here: a call that reset the flag to false on failure
        // would be noticed.
        bool large = true;
        EXPECT_EQ(GetImageSizeTags(path, large), QString());
        EXPECT_TRUE(large);
    }
}

TEST_F(PageMetaTest, TopicCard_AddressesTitleAndChosenPicture)
{
    openTwoTopics();
    // The quotes in the name and title pass two steps: they become apostrophes, and these are then
    // written as &apos; in the attribute.
    site->SetName(QStringLiteral("My \"site\""));
    topic->SetOGTitle(QStringLiteral("Line one\r\nsays \"hi\""));
    topic->SetOGDesc(QStringLiteral(" About\tus "));

    // The home page is the site's address itself; the icon setting without an icon shows none.
    EXPECT_EQ(GetOGMetaHEAD(*gen, *topic),
              "<meta property=\"og:url\" content=\"https://example.com/\">"
              "<meta property=\"og:type\" content=\"website\">"
              "<meta property=\"og:site_name\" content=\"My &apos;site&apos;\">"
              "<meta property=\"og:title\" content=\"Line one says &apos;hi&apos;\">"
              "<meta property=\"og:description\" content=\"About us\">"
              "<meta name=\"twitter:card\" content=\"summary\">"
              "<meta name=\"twitter:title\" content=\"Line one says &apos;hi&apos;\">"
              "<meta name=\"twitter:description\" content=\"About us\">");

    // Another topic adds its page file; a chosen picture brings its size and the card's kind.
    const struct
    {
        // The same two sizes on either side of the 1.3 limit, now followed through to the kind of
        // card.
        int width, height;
        const char *card;
    } cases[] = {{1300, 1000, "summary"}, {1301, 1000, "summary_large_image"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.card);
        second->SetOGImg(picture(c.width, c.height, QStringLiteral("card%1.png").arg(c.width)));
        // The setter was given a file path, but what is read back is a media uid, which is what
        // the media library needs to find the picture's address.
        const QString uid = second->OGImg();
        ASSERT_FALSE(uid.isEmpty());
        const QString address = QStringLiteral("https://example.com/") +
                                site->FMediaLib->GetMediaRelPath(uid, 1600, false);
        // Makes sure that the library returned a real media path. With an empty one the address
        // would be just the host, and the checks below would compare against the wrong thing.
        ASSERT_TRUE(address.contains(QStringLiteral("/_media/"))) << address.toStdString();
        const QString tags = GetOGMetaHEAD(*gen, *second);
        EXPECT_TRUE(tags.startsWith(
            "<meta property=\"og:url\" content=\"https://example.com/second.html\">"))
            << tags.toStdString();
        EXPECT_TRUE(
            tags.contains(QStringLiteral("<meta property=\"og:image\" content=\"%1\">"
                                         "<meta property=\"og:image:width\" content=\"%2\">"
                                         "<meta property=\"og:image:height\" content=\"%3\">")
                              .arg(address)
                              .arg(c.width)
                              .arg(c.height)))
            << tags.toStdString();
        // No card title was set for this topic, so its own title "Second" is used. It has no
        // description either, so the picture follows the title directly.
        EXPECT_TRUE(tags.endsWith(
            QStringLiteral("<meta name=\"twitter:card\" content=\"%1\">")
                .arg(QLatin1String(c.card)) +
            QStringLiteral("<meta name=\"twitter:title\" content=\"Second\">") +
            QStringLiteral("<meta name=\"twitter:image\" content=\"%1\">").arg(address)))
            << tags.toStdString();
    }

    // A uid that names no media has no picture.
    second->SetOGImg(QStringLiteral("nosuchmedia"));
    EXPECT_FALSE(GetOGMetaHEAD(*gen, *second).contains(QStringLiteral("image")));
}

TEST_F(PageMetaTest, TopicCard_FaviconPictureLargeIconFirst)
{
    openTwoTopics();
    // No picture is chosen for this topic, so the card falls back to the site's icons. With no
    // large icon yet, the small one is used.
    site->SetFavicon(picture(64, 64, QStringLiteral("small.png")));
    EXPECT_TRUE(GetOGMetaHEAD(*gen, *topic)
                    .contains("<meta name=\"twitter:image\" content=\"https://example.com/" +
                              site->GetFaviconPath(true) + "\">"));
    // The small icon stays set, so finding the large one in the tags proves that it takes
    // precedence.
    site->SetFaviconEx(picture(200, 100, QStringLiteral("large.png")));
    const QString tags = GetOGMetaHEAD(*gen, *topic);
    EXPECT_TRUE(tags.contains("<meta property=\"og:image\" content=\"https://example.com/" +
                              site->GetFaviconExPath(true) + "\">"))
        << tags.toStdString();
    // Shrunk to 144 by 72, which is wider than 1.3 to 1.
    EXPECT_TRUE(tags.contains("content=\"summary_large_image\"")) << tags.toStdString();
}

TEST_F(PageMetaTest, NoCardInDesignOrWhenNotUsed)
{
    openTwoTopics(QStringLiteral("design"));
    EXPECT_EQ(GetOGMetaHEAD(*gen, *topic), QString());
    EXPECT_EQ(Item_GetOGMetaHEAD(*gen, *topic, item()), QString());

    // The same generator goes on in another mode. Preview does produce cards, as the last check
    // shows, so the empty results in between come from the topic's switch and not from the mode.
    setMode(QStringLiteral("preview"));
    topic->SetUseOGMeta(false);
    EXPECT_EQ(GetOGMetaHEAD(*gen, *topic), QString());
    // An item follows its topic unless it says otherwise.
    EXPECT_EQ(Item_GetOGMetaHEAD(*gen, *topic, item()), QString());
    // The topic is still switched off, so a card here means that the item's own setting wins.
    topic->Item_SetUseOGMeta(item(), true);
    EXPECT_NE(Item_GetOGMetaHEAD(*gen, *topic, item()), QString());
}

TEST_F(PageMetaTest, ItemCard_AddressOnlyWithAFileNamePlainTexts)
{
    openTwoTopics();
    // Set so that the missing site name in the expected text means something: an unnamed site
    // might leave it out anyway.
    site->SetName(QStringLiteral("Site"));
    topic->Item_SetMeta(item(), QStringLiteral("itemmeta.og.title"),
                        QStringLiteral("<b>Bold</b> \"title\""));
    // The stored text is HTML. Its tags are dropped and &amp; is decoded to a plain ampersand,
    // which is escaped once more on output; without the decoding the result would read &amp;amp;.
    topic->Item_SetMeta(item(), QStringLiteral("itemmeta.og.description"),
                        QStringLiteral("<p>Text &amp; more</p>"));
    // No page file of its own: no address, but still the type; no site name on an item's card.
    EXPECT_EQ(Item_GetOGMetaHEAD(*gen, *topic, item()),
              "<meta property=\"og:type\" content=\"website\">"
              "<meta property=\"og:title\" content=\"Bold &apos;title&apos;\">"
              "<meta property=\"og:description\" content=\"Text &amp; more\">"
              "<meta name=\"twitter:card\" content=\"summary\">"
              "<meta name=\"twitter:title\" content=\"Bold &apos;title&apos;\">"
              "<meta name=\"twitter:description\" content=\"Text &amp; more\">");

    // A file name of its own gives the item an address, and that tag comes ahead of the type.
    topic->Item_SetMeta(item(), QStringLiteral("filename"), QStringLiteral("my-item.html"));
    EXPECT_TRUE(Item_GetOGMetaHEAD(*gen, *topic, item())
                    .startsWith("<meta property=\"og:url\" content=\"https://example.com/"
                                "my-item.html\"><meta property=\"og:type\" content=\"website\">"));
}

TEST_F(PageMetaTest, ItemCard_FirstPictureOfTheItemByDefault)
{
    openTwoTopics();
    const QString uid = site->FMediaLib->AddMedia(picture(1400, 1000), QString(), QString(),
                                                  QString(), QString(), 0);
    ASSERT_FALSE(uid.isEmpty());
    // Puts the picture into the item's content only. No card picture is set, so the card has to
    // find this one by itself.
    item()->WriteString(QStringLiteral("brickvals.brickval.picture.piclist.pic.muid"), uid);
    const QString address =
        QStringLiteral("https://example.com/") + site->FMediaLib->GetMediaRelPath(uid, 1600, false);

    const QString tags = Item_GetOGMetaHEAD(*gen, *topic, item());
    EXPECT_TRUE(tags.contains("<meta property=\"og:image\" content=\"" + address + "\">" +
                              "<meta property=\"og:image:width\" content=\"1400\">"))
        << tags.toStdString();
    // 1400 by 1000 is 1.4, above the 1.3 limit, so a picture found by default also decides the
    // kind of card.
    EXPECT_TRUE(tags.contains("<meta name=\"twitter:card\" content=\"summary_large_image\">"))
        << tags.toStdString();
    EXPECT_TRUE(tags.endsWith("<meta name=\"twitter:image\" content=\"" + address + "\">"))
        << tags.toStdString();
}

TEST_F(PageMetaTest, Favicons_IconsAndBrowserColours)
{
    openTwoTopics();
    EXPECT_EQ(GetFaviconsHtml(*site), QString());
    // Icons whose media are gone link to nothing.
    site->FXMLData->WriteString(QStringLiteral("site.favicon_muid"), QStringLiteral("gone"));
    site->FXMLData->WriteString(QStringLiteral("site.faviconex_muid"), QStringLiteral("gone"));
    EXPECT_EQ(GetFaviconsHtml(*site), QString());

    // 65536 stands for no colour and gives no tags, while 0 is a real colour, black. In 0x3322AA
    // the blue byte is 33, the green 22 and the red AA, so the HTML colour is #aa2233.
    const struct
    {
        int color;
        const char *expected;
    } colours[] = {
        {65536, ""},
        {0, "<meta name=\"theme-color\" content=\"#000000\">"
            "<meta name=\"msapplication-navbutton-color\" content=\"#000000\">"},
        // Blue, green and red bytes from high to low.
        {0x3322AA, "<meta name=\"theme-color\" content=\"#aa2233\">"
                   "<meta name=\"msapplication-navbutton-color\" content=\"#aa2233\">"},
    };
    for (const auto &c : colours) {
        SCOPED_TRACE(c.color);
        site->SetBrowserNavbarColor(c.color);
        EXPECT_EQ(GetFaviconsHtml(*site), QString::fromUtf8(c.expected));
    }

    // Takes back the last colour of the loop, since the exact comparison below has no colour tags.
    site->SetBrowserNavbarColor(65536);
    site->SetFavicon(picture(64, 64, QStringLiteral("small.png")));
    site->SetFaviconEx(picture(200, 200, QStringLiteral("large.png")));
    site->SetSafariNavbarColor(QStringLiteral("black-translucent"));
    site->SetNoPhoneDetection(true);
    const QString small = site->GetFaviconPath(true);
    const QString large = site->GetFaviconExPath(true);
    // Empty paths would also end up in the expected text, so the comparison could pass without any
    // icon.
    ASSERT_FALSE(small.isEmpty());
    ASSERT_FALSE(large.isEmpty());
    // Icon links hold the path alone, without the site address that the cards put in front. The
    // large icon serves twice, as touch icon and as tile image.
    EXPECT_EQ(GetFaviconsHtml(*site),
              "<link href=\"" + small + "\" rel=\"shortcut icon\" type=\"image/png\">" +
                  "<link href=\"" + large + "\" rel=\"apple-touch-icon\">" +
                  "<meta name=\"msapplication-TileColor\" content=\"#5835b8\">" +
                  "<meta name=\"msapplication-TileImage\" content=\"" + large + "\">" +
                  "<meta name=\"mobile-web-app-capable\" content=\"yes\">" +
                  "<meta name=\"apple-mobile-web-app-status-bar-style\" "
                  "content=\"black-translucent\">" +
                  "<meta name=\"format-detection\" content=\"telephone=no\">");
}

TEST_F(PageMetaTest, Googlebot_SettingsAndDesign)
{
    openTwoTopics();
    // Both settings share one tag, joined by a comma in a fixed order, and with neither set there
    // is no tag at all.
    const struct
    {
        bool noImageIndex, noTranslate;
        const char *expected;
    } cases[] = {
        {false, false, ""},
        {true, false, "<meta name=\"googlebot\" content=\"noimageindex\">"},
        {false, true, "<meta name=\"googlebot\" content=\"notranslate\">"},
        {true, true, "<meta name=\"googlebot\" content=\"noimageindex, notranslate\">"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        site->SetUseGoogleNoImageIndex(c.noImageIndex);
        site->SetUseGoogleNoTranslate(c.noTranslate);
        EXPECT_EQ(GetGooglebotMetaTag(*gen), QString::fromUtf8(c.expected));
    }
    // The last case left both settings on, so the empty result comes from the design mode.
    setMode(QStringLiteral("design"));
    EXPECT_EQ(GetGooglebotMetaTag(*gen), QString());
}

TEST_F(PageMetaTest, HostileStoredTexts_StayInsideTheirAttributes)
{
    openTwoTopics();
    QStringList pages;
    QStringList names;
    // Each value goes into the address, names, titles, descriptions, file names and status bar
    // style at once, so one page per value covers them together.
    for (const HostileValue &hostile : HostileValues()) {
        site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"), hostile.value);
        site->SetName(hostile.value);
        second->SetOGTitle(hostile.value);
        second->SetOGDesc(hostile.value);
        second->SetTopicHTMLFilename(hostile.value);
        TXMLTag *secondItem = second->Item_GetAllItems().first();
        second->Item_SetMeta(secondItem, QStringLiteral("filename"), hostile.value);
        second->Item_SetMeta(secondItem, QStringLiteral("itemmeta.og.title"), hostile.value);
        second->Item_SetMeta(secondItem, QStringLiteral("itemmeta.og.description"), hostile.value);
        site->SetSafariNavbarColor(hostile.value);
        const QString head = GetOGMetaHEAD(*gen, *second) +
                             Item_GetOGMetaHEAD(*gen, *second, secondItem) +
                             GetFaviconsHtml(*site) + GetGooglebotMetaTag(*gen);
        // The tags are wrapped in a complete document, so the checker sees them where they belong,
        // inside the head.
        pages.append(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\">"
                                    "<title>t</title>") +
                     head + QStringLiteral("</head><body><p>x</p></body></html>"));
        names.append(QString::fromUtf8(hostile.what));
    }
    // All pages are checked in one call. Reports, pages and names are matched by index, which is
    // why the sizes must agree before the loop.
    const QList<MarkupReport> reports = CheckMarkups(pages);
    ASSERT_EQ(reports.size(), pages.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(names[i].toStdString());
        // A check that did not run might have no problems to report, so this comes before the list
        // is trusted.
        ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
        EXPECT_EQ(reports[i].problems, QStringList());
        // Every value stayed inside its tag: one meta or link element per tag written.
        for (const MarkupReport::Element &element : reports[i].elements)
            EXPECT_TRUE(element.tag == "meta" || element.tag == "link" || element.tag == "html" ||
                        element.tag == "head" || element.tag == "title" || element.tag == "body" ||
                        element.tag == "p")
                << element.tag.toStdString();
    }
}

} // namespace uqxPageMeta_test
