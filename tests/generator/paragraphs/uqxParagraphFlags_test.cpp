/*
 * Pins down what a topic answers about its paragraphs and items: anchor names, toggle titles,
 * share buttons, meta values, RSS entries and sitemap images. Small helpers write the XML of
 * topics, items and paragraphs, and the fixture opens a site from it and finds a paragraph again
 * by its uid. The tests then change stored values, or the site's language extension, in place and
 * ask again, so steps within a test build on each other and their order matters. The sitemap test
 * also needs picture files on disk and a media catalogue that names them.
 */
#include "model/uqxTopic.h"

#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QImage>

namespace uqxParagraphFlags_test {

namespace {

// The uid serves as the name too. All four values go into one arg() call, which fills the places
// in a single pass; chained calls would search the inserted XML again for place markers, and some
// titles here contain percent signs.
QString Topic(const char *uid, const char *type, const QString &general, const QString &items)
{
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general><name>%1</name>%3</general>"
                          "<data><items>%4</items></data></topic>")
        .arg(QLatin1String(uid), QLatin1String(type), general, items);
}

// The extra XML, such as itemmeta, lands before the brickvals although it is the last parameter.
QString Item(const char *uid, const QString &brickvals, const QString &more = QString())
{
    return QStringLiteral("<item uid=\"%1\">%3<brickvals>%2</brickvals></item>")
        .arg(QLatin1String(uid), brickvals, more);
}

QString Para(const char *uid, const QString &inner = QString())
{
    return QStringLiteral("<brickval uid=\"%1\">%2</brickval>").arg(QLatin1String(uid), inner);
}

} // namespace

class ParagraphFlagsTest : public SiteTest
{
protected:
    // Returns the first paragraph with this uid in item order, or null when there is none. It is
    // the topic's own node, so what a test writes to it changes the topic's later answers.
    TXMLTag *para(TQxTopic *topic, const char *uid)
    {
        for (TXMLTag *item : topic->Item_GetAllItems()) {
            for (TXMLTag *brickval : TQxTopic::Item_ReadBrickVals(item)) {
                if (brickval->GetAttr("uid") == QLatin1String(uid))
                    return brickval;
            }
        }
        return nullptr;
    }
    std::unique_ptr<TQxSite> site;
};

TEST_F(ParagraphFlagsTest, Anchors_ReservedTakenOwnAndBlank)
{
    // The four paragraphs stand for four states: a stored anchor, none, an anchor on a hidden
    // paragraph, and one on a paragraph left out of the page.
    site = openTopics(Topic("pg", "page", {},
                            Item("i1", Para("u1", "<anchor>intro</anchor>") + Para("u2") +
                                           Para("u3", "<generatedmode>hidden</generatedmode>"
                                                      "<anchor>h</anchor>") +
                                           Para("u4", "<generatedmode>notgenerated</generatedmode>"
                                                      "<anchor>later</anchor>"))));
    TQxTopic *topic = site->GetTopicFromUID("pg");
    TXMLTag *u1 = para(topic, "u1");
    TXMLTag *u2 = para(topic, "u2");

    EXPECT_EQ(topic->BrickVal_GetAnchorName(u1, false), "intro");
    EXPECT_EQ(topic->BrickVal_GetAnchorName(u2, false), "");
    // With true, a paragraph without an anchor answers its uid instead of nothing.
    EXPECT_EQ(topic->BrickVal_GetAnchorName(u2, true), "u2");
    // A hidden paragraph answers its uid; one left out of the page still has its anchor.
    EXPECT_EQ(topic->BrickVal_GetAnchorName(para(topic, "u3"), false), "u3");
    EXPECT_FALSE(topic->BrickVal_IsVisible(para(topic, "u4")));
    EXPECT_EQ(topic->BrickVal_GetAnchorName(para(topic, "u4"), false), "later");
    EXPECT_EQ(topic->BrickVal_GetAnchorName(nullptr, true), "");

    // The cases run in order on the same paragraph and share its state. The first three are
    // refused and leave it without an anchor. "Menu" is stored, then replaced by "abc", which is
    // the fifth name with its outer blanks, quote and backslash removed. The sixth case sets that
    // same name again, and the blank one clears it.
    const struct
    {
        const char *name;
        bool result;
        const char *anchor;
    } cases[] = {
        {"menu", false, ""},    // reserved
        {"intro", false, ""},   // taken by u1
        {"u3", false, ""},      // the uid a hidden paragraph answers
        {"Menu", true, "Menu"}, // names are compared exactly
        {"  a\"b\\c ", true, "abc"},
        {"abc", true, "abc"}, // its own anchor: nothing to write
        {"  ", true, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(topic->BrickVal_SetAnchorName(u2, QLatin1String(c.name)), c.result);
        EXPECT_EQ(topic->BrickVal_GetAnchorName(u2, false), QLatin1String(c.anchor));
    }
    // A blank name removes the tag instead of storing an empty one.
    EXPECT_FALSE(u2->FindTag("anchor"));
    // No paragraph here is called "site", yet the name counts as taken. "u2" counts through its
    // uid, since its anchor has just been removed.
    EXPECT_TRUE(topic->BrickVal_AnchorNameExists("site"));
    EXPECT_TRUE(topic->BrickVal_AnchorNameExists("u2"));
    EXPECT_FALSE(topic->BrickVal_AnchorNameExists("nobody"));
    // A per-language anchor leaves the main one.
    site->FML_LangISO639Ext = "-fr";
    // The language extension is added to the tag name, so this write goes to anchor-fr.
    EXPECT_TRUE(topic->BrickVal_SetAnchorName(u1, "debut"));
    EXPECT_EQ(u1->ReadString("anchor-fr"), "debut");
    EXPECT_EQ(u1->ReadString("anchor"), "intro");
}

TEST_F(ParagraphFlagsTest, ToggleAndContentsTitles)
{
    // The topic switches toggle titles on, and the paragraphs differ in what overrides that. t1
    // follows the topic. t2 is placed in a panel and does not, unless it asks for it itself, as t3
    // does. t4 drops out through showhdate, t5 because its title is blank once the markup is gone,
    // and t6 through its own 0.
    site = openTopics(
        Topic(
            "pg", "page", "<toggleparags>1</toggleparags>",
            Item("i1",
                 Para("t1", "<title>&lt;b&gt;Hi&lt;/b&gt;</title>") +
                     Para("t2", "<title>Side</title><design><position>panel</position></design>") +
                     Para("t3", "<title>Side</title><toggletitle>1</toggletitle>"
                                "<design><position>panel</position></design>") +
                     Para("t4", "<title>Dated</title><showhdate>1</showhdate>") +
                     Para("t5", "<title> &lt;br&gt; </title>") +
                     Para("t6", "<title>Off</title><toggletitle>0</toggletitle>") +
                     Para("c1", "<title>abc##word %f%</title>") +
                     Para("c2", "<title>ab##word</title>"))),
        QString());
    // The field f gets a name but no value, so %f% in a title is replaced by nothing.
    site->FXMLData->WriteString("site.fields.field.name", "f");
    TQxTopic *topic = site->GetTopicFromUID("pg");
    const struct
    {
        const char *uid;
        bool toggle;
    } toggles[] = {{"t1", true},  {"t2", false}, {"t3", true},
                   {"t4", false}, {"t5", false}, {"t6", false}};
    for (const auto &c : toggles) {
        SCOPED_TRACE(c.uid);
        EXPECT_EQ(topic->BrickVal_IsToggleTitle(para(topic, c.uid)), c.toggle);
    }
    // t1 has no setting of its own, so it follows the topic's switch when that goes off.
    topic->SetToogleParags(false);
    EXPECT_FALSE(topic->BrickVal_IsToggleTitle(para(topic, "t1")));

    // "abc##word %f%" loses everything up to and including the ##, and the empty field leaves the
    // blank before it, hence "word ". "ab##word", with two characters before the ##, is kept
    // whole.
    EXPECT_EQ(topic->BrickVal_GetTocTitle(para(topic, "c1"), false), "word ");
    EXPECT_EQ(topic->BrickVal_GetTocTitle(para(topic, "c2"), true), "ab##word");
    EXPECT_EQ(topic->BrickVal_GetTocTitle(para(topic, "t4"), false), "Dated");
}

TEST_F(ParagraphFlagsTest, ShareButtonsAndCommentsByMode)
{
    const QString panel = "<design><position>panel</position></design>";
    // Both topics enable sharing, but only the album sets a mode. In the page, p1 is plain, p2
    // sits in a panel and p3 turns sharing off for itself.
    site =
        openTopics(Topic("pg", "page", "<share><enabled>1</enabled></share>",
                         Item("i1", Para("p1") + Para("p2", panel) +
                                        Para("p3", "<share><disabled>1</disabled></share>"))) +
                   Topic("al", "album", "<share><enabled>1</enabled><mode>allparas</mode></share>",
                         Item("a1", Para("q1"))));
    TQxTopic *page = site->GetTopicFromUID("pg");
    TQxTopic *album = site->GetTopicFromUID("al");
    TXMLTag *item = page->Item_GetAllItems().first();

    EXPECT_TRUE(page->Item_GetShowShareButtons(item));
    EXPECT_FALSE(page->BrickVal_GetShowShareButtons(para(page, "p1")));
    // Until now the item carried the buttons. The mode allparas moves them from the item to its
    // paragraphs, so the two answers swap.
    page->FXMLData->WriteString("general.share.mode", "allparas");
    EXPECT_FALSE(page->Item_GetShowShareButtons(item));
    EXPECT_TRUE(page->BrickVal_GetShowShareButtons(para(page, "p1")));
    // Panel paragraphs and those with their own disabled flag stay without buttons even under
    // allparas, and so does the album's paragraph.
    EXPECT_FALSE(page->BrickVal_GetShowShareButtons(para(page, "p2")));
    EXPECT_FALSE(page->BrickVal_GetShowShareButtons(para(page, "p3")));
    EXPECT_FALSE(album->BrickVal_GetShowShareButtons(para(album, "q1")));

    // The share title: stored, else the topic's title, else its meta title.
    EXPECT_EQ(page->getShareButtonTitle(), "");
    // The sources are filled from the last choice to the first, so each step shows the stronger
    // value taking over from the weaker.
    page->FXMLData->WriteString("general.meta.title", "Meta");
    EXPECT_EQ(page->getShareButtonTitle(), "Meta");
    page->FXMLData->WriteString("general.title", "Title");
    EXPECT_EQ(page->getShareButtonTitle(), "Title");
    page->SetShareButtonTitle("Shared");
    EXPECT_EQ(page->getShareButtonTitle(), "Shared");

    // The mailing-list form: the site's service (on by default) and the paragraph's switch.
    TXMLTag *p1 = para(page, "p1");
    // Both switches are needed: the paragraph's is still missing here, and further down the site's
    // is turned off while the paragraph's stays on.
    EXPECT_FALSE(page->BrickVal_GetUseISMailingList(p1));
    p1->WriteBool("iserv.mailinglist.enabled", true);
    EXPECT_TRUE(page->BrickVal_GetUseISMailingList(p1));
    site->FXMLData->WriteBool("site.iserv.mailinglist.enabled", false);
    EXPECT_FALSE(page->BrickVal_GetUseISMailingList(p1));

    EXPECT_TRUE(page->BrickVal_IsFirst(p1));
    EXPECT_FALSE(page->BrickVal_IsFirst(para(page, "p2")));
}

TEST_F(ParagraphFlagsTest, ItemMeta_FileNameOfASecondLanguageIsDerived)
{
    // i1 has a main file name and a Spanish one, but none for German. i2 has no meta values at
    // all.
    site = openTopics(Topic("ct", "catalogue", {},
                            Item("i1", Para("p1"),
                                 "<itemmeta><filename>prod.html</filename>"
                                 "<filename-es>producto.html</filename-es>"
                                 "<title>T</title></itemmeta>") +
                                Item("i2", Para("p2"))));
    TQxTopic *topic = site->GetTopicFromUID("ct");
    TXMLTag *i1 = topic->Item_GetAllItems().at(0);
    TXMLTag *i2 = topic->Item_GetAllItems().at(1);
    EXPECT_EQ(topic->Item_GetMeta(i1, "filename", "d"), "prod.html");
    site->FML_LangISO639Ext = "-de";
    // Without a German name of its own, the file name is derived by putting the language extension
    // before the suffix: prod.html and -de give prod-de.html. Other values, such as the title
    // below, fall back to the main language's text unchanged.
    EXPECT_EQ(topic->Item_GetMeta(i1, "filename", "d"), "prod-de.html");
    EXPECT_EQ(topic->Item_GetMeta(i1, "title", "d"), "T");
    // The caller's default comes back as it is, with no language extension added.
    EXPECT_EQ(topic->Item_GetMeta(i2, "filename", "d"), "d");
    EXPECT_EQ(topic->Item_GetMeta(nullptr, "title", "d"), "d");
    site->FML_LangISO639Ext = "-es";
    EXPECT_EQ(topic->Item_GetMeta(i1, "filename", "d"), "producto.html");
    // The write goes under the current extension, and it works although i2 had no itemmeta yet.
    topic->Item_SetMeta(i2, "title", "Titel");
    EXPECT_EQ(i2->ReadString("itemmeta.title-es"), "Titel");
}

TEST_F(ParagraphFlagsTest, RssItem_Golden)
{
    // The texts are escaped twice because they hold HTML inside XML: "&amp;amp;" is stored as
    // "&amp;", which the page shows as "&".
    site = openTopics(
        Topic("pg", "page", "<title>News &amp;amp; more</title>",
              Item("i1", Para("r1", "<title>A &amp;amp; B &lt;i&gt;x&lt;/i&gt; %f%</title>"
                                    "<text>&lt;p&gt;Hi &amp;amp; &lt;b&gt;you&lt;/b&gt;&lt;/p&gt;"
                                    "&lt;ul&gt;&lt;li&gt;one&lt;/li&gt;&lt;li&gt;two&lt;/li&gt;"
                                    "&lt;/ul&gt;</text><anchor>a&amp;b</anchor>") +
                             Para("r2", "<title>Only a title</title>") +
                             Para("r3", "<title>T</title><text>x</text>"
                                        "<generatedmode>hidden</generatedmode>"))),
        QString());
    site->FXMLData->WriteString("site.host.remote_site", "https://example.com");
    site->FXMLData->WriteString("site.fields.field.name", "f");
    site->SetMode("publish");
    TQxTopic *topic = site->GetTopicFromUID("pg");
    // The page's file name is asked from the site, so this test does not fix how pages are named.
    // The stored anchor is "a&b" and must appear escaped in the link.
    const QString link = "https://example.com/" + site->GetPageFN(topic) + "#a&amp;b";

    // Tags are dropped from title and text, and each list entry becomes "- one" followed by a line
    // break that is itself escaped for the feed. The title keeps the blank before the empty field.
    // The category is the stored topic title escaped once more, so its "&amp;" becomes
    // "&amp;amp;".
    EXPECT_EQ(topic->BrickVal_ToRSSItem(para(topic, "r1")),
              "<item>\r\n"
              "  <title>A &amp; B x </title>\r\n"
              "  <description>Hi &amp; you- one&lt;br&gt;- two&lt;br&gt;</description>\r\n"
              "  <link>" +
                  link +
                  "</link>\r\n"
                  "  <guid isPermaLink=\"true\">" +
                  link +
                  "</guid>\r\n"
                  "  <category>News &amp;amp; more</category>\r\n"
                  "</item>\r\n");
    // A paragraph without text gives no entry, and neither does a hidden one that has both title
    // and text.
    EXPECT_EQ(topic->BrickVal_ToRSSItem(para(topic, "r2")), "");
    EXPECT_EQ(topic->BrickVal_ToRSSItem(para(topic, "r3")), "");
}

class SitemapImagesTest : public ParagraphFlagsTest
{
protected:
    // Writes a real picture of the given width into the folder and adds its media entry to the
    // catalogue text. The site must be open already, and the catalogue takes effect only when the
    // test parses it after the last picture. Only the width varies; the height is always 10.
    void addPicture(const char *uid, const char *dstfn, const char *folder, int width,
                    const QString &alts)
    {
        const QString dir = siteDir() + "/Design/_media/img/" + QLatin1String(folder) + "/";
        QDir().mkpath(dir);
        QImage picture(width, 10, QImage::Format_RGB32);
        picture.fill(Qt::white);
        // When saving fails, the assertion leaves this helper before the entry is added, and the
        // test itself goes on.
        ASSERT_TRUE(picture.save(dir + QLatin1String(dstfn), "PNG"));
        catalogue += QStringLiteral("<media uid=\"%1\"><dstfn>%2</dstfn>%3</media>")
                         .arg(QLatin1String(uid), QLatin1String(dstfn), alts);
    }
    QString catalogue;
};

TEST_F(SitemapImagesTest, EntriesAtTheMinimumWidthWithTheStoredFileAndEscapedAlt)
{
    const QString pics = "<picture used=\"yes\"><piclist><pic><muid>photo.jpg-2</muid></pic>"
                         "<pic><muid>narrow.png</muid></pic><pic><muid>plain.png</muid></pic>"
                         "</piclist></picture>";
    // Three places use pictures: an album item, an album item whose picture is marked used="no",
    // and a page.
    site = openSite(
        "<general><lcid>1033</lcid></general><multilingual><enabled>1</enabled><languages><fr/>"
        "<de/></languages></multilingual><topics>" +
        Topic("al", "album", {},
              Item("i1", Para("p1", pics)) +
                  Item("i2", Para("p2", "<picture "
                                        "used=\"no\"><piclist><pic><muid>plain.png</"
                                        "muid></pic></piclist></picture>"))) +
        Topic("pg", "page", {}, Item("i3", Para("p3", pics))) + "</topics>");
    // The uid differs from the stored file name, so the address must be built from dstfn. Its
    // width of 240 is just enough, while the next picture with 239 is left out.
    addPicture("photo.jpg-2", "photo-2.png", "large", 240,
               "<alt>Tom &amp; Jerry &lt;3 &quot;x&quot; 'y'</alt><alt-fr>Chat</alt-fr>"
               "<alt-de>Katze</alt-de>");
    addPicture("narrow.png", "narrow.png", "xlarge", 239, "<alt>Narrow</alt>");
    addPicture("plain.png", "plain.png", "small", 300, QString());
    ASSERT_TRUE(site->FMediaLib->FXMLData->Parse("<medialib>" + catalogue + "</medialib>"));
    TQxTopic *album = site->GetTopicFromUID("al");
    TQxGenerator gen(*site, "publish");
    // Each sitemap reads the texts of its own language, then the generation's comes back to the
    // generation and to what the site and its media library read.
    gen.SetLanguage("de");
    // Run after a request for the main language and after one for French, as both differ from the
    // German that was set.
    const auto expectGermanBack = [&] {
        EXPECT_EQ(gen.Lang(), "de");
        EXPECT_EQ(gen.LangExt(), "-de");
        EXPECT_EQ(site->FML_LangISO639Ext, "-de");
        EXPECT_EQ(site->FMediaLib->FLangISO639Ext, "-de");
    };

    const QString plain =
        "    <image:image>\r\n"
        "      <image:loc>https://e.com/_media/img/small/plain.png</image:loc>\r\n"
        "    </image:image>\r\n";
    // The empty language asks for the main texts, so the title is the plain alt and not "Katze". A
    // picture without an alt gets no title line. plain.png is listed once, because the item with
    // used="no" adds nothing.
    EXPECT_EQ(
        album->GetSitemapImages(gen, "https://e.com/", ""),
        "    <image:image>\r\n"
        "      <image:loc>https://e.com/_media/img/large/photo-2.png</image:loc>\r\n"
        "      <image:title>Tom &amp; Jerry &lt;3 &quot;x&quot; &apos;y&apos;</image:title>\r\n"
        "    </image:image>\r\n" +
            plain);
    expectGermanBack();
    EXPECT_TRUE(album->GetSitemapImages(gen, "https://e.com/", "fr")
                    .contains("<image:title>Chat</image:title>"));
    expectGermanBack();

    // Pages are left out unless the site asks for them; a larger minimum leaves out more.
    TQxTopic *page = site->GetTopicFromUID("pg");
    EXPECT_EQ(page->GetSitemapImages(gen, "https://e.com/", ""), "");
    site->SetSitemapImgPage(true);
    // One above the width of photo-2.png, so only plain.png with 300 remains.
    site->SetSitemapImgMinSize(241);
    EXPECT_EQ(page->GetSitemapImages(gen, "https://e.com/", ""), plain);
    site->SetSitemapImgAlbum(false);
    EXPECT_EQ(album->GetSitemapImages(gen, "https://e.com/", ""), "");

    // Positions count from 0, so 2 is the last of the three pictures. A position outside the list
    // gives an empty uid.
    EXPECT_EQ(album->BrickVal_GetPicUID(para(album, "p1"), 2), "plain.png");
    EXPECT_EQ(album->BrickVal_GetPicUID(para(album, "p1"), 3), "");
    EXPECT_EQ(album->BrickVal_GetPicUID(para(album, "p1"), -1), "");
}

} // namespace uqxParagraphFlags_test
