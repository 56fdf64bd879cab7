/*
 * Builds small site documents from XML strings, runs GarbageCollect() on them and checks what is
 * left of the media catalogue, the files on disk and the document's own elements. A test opens a
 * site first, then creates files and fills the catalogue through setMedia(), collects, and
 * compares the result with the names it expects. Files taken out by the collection go to a trash
 * folder that mirrors the site's paths, so the checks look at both the old place and the trash. A
 * second group of tests makes the collection meet a failing walk, a damaged document or a site
 * opened without its data, and expects everything to stay. The last tests call GCDiscardFile()
 * directly for the rules on what may be moved.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <stdexcept>

// The collector's hook into its walk over the paragraphs, for the test of a walk that fails.
extern std::function<void(const TXMLTag *ABrickVal)> GCParagraphVisitHook;

namespace uqxSiteGC_test {

// A link to a media file as the editor stores it in a text: a quoted attribute value.
static QString Ref(const QString &uid)
{
    // The angle brackets are written as entities so that the XML parser yields a text value
    // holding a link, not a child element named a. The single quotes around the value matter,
    // because a reference without an opening quote does not keep its media.
    return QStringLiteral("&lt;a href='MEDIA_UID_%1'&gt;see&lt;/a&gt;").arg(uid);
}

static QString Topic(const QString &type, const QString &uid, int index, const QString &general,
                     const QString &items)
{
    // The arguments are filled in by one arg() call, so a percent sign followed by a digit inside
    // `general` or `items` is not taken for a placeholder again. The index is turned into a string
    // first because this form of arg() takes strings only.
    return QStringLiteral("<topic type=\"%1\" uid=\"%2\"><general><index>%3</index>%4</general>"
                          "<data><items>%5</items></data></topic>")
        .arg(type, uid, QString::number(index), general, items);
}

// An item whose paragraphs have these contents; `extra` goes before the paragraphs.
static QString Item(const QString &uid, const QStringList &paragraphs,
                    const QString &extra = QString())
{
    QString bricks;
    // Paragraph uids derive from the item's uid and the position, so item i1 with two paragraphs
    // gets i1-p0 and i1-p1. They stay distinct as long as the item uids are.
    for (int i = 0; i < paragraphs.size(); ++i)
        bricks += QStringLiteral("<brickval uid=\"%1-p%2\">%3</brickval>")
                      .arg(uid, QString::number(i), paragraphs.at(i));
    // With no paragraphs the item still has an empty brickvals element, which is how the product
    // items below are built.
    return QStringLiteral("<item uid=\"%1\">%2<brickvals>%3</brickvals></item>")
        .arg(uid, extra, bricks);
}

// A picture in use with one image. `more` lands inside the picture element after the list, where
// the tests put a badge or the ribbon values.
static QString Picture(const QString &uid, const QString &more = QString())
{
    return QStringLiteral("<picture used=\"yes\"><piclist><pic><muid>%1</muid></pic></piclist>%2"
                          "</picture>")
        .arg(uid, more);
}

// Fixture that owns the opened site and knows where its files lie. setMedia(), mediaUids(),
// keptOf() and paragraph() dereference `site`, so open() has to come first.
class SiteGCTest : public SiteTest
{
protected:
    // The hook is a global and would outlive the test that sets it. Clearing it here also works
    // when that test ends early on a failed assertion, so the throwing hook cannot reach the next
    // test's collection.
    void TearDown() override { GCParagraphVisitHook = nullptr; }

    // Opens the site; the files and the media catalogue are made afterwards, so that whatever
    // the opening does with them does not matter.
    void open(const QString &body, bool bReadData = true) { site = openSite(body, bReadData); }
    // The folder ends in a slash, so a uid or file name can be appended directly.
    QString mediaDir() const { return siteDir() + QStringLiteral("/Design/_media/"); }
    QString downloadDir() const { return siteDir() + QStringLiteral("/Data/_downloads/"); }
    // Where the collection puts a file of the site folder (path relative to it).
    QString trashed(const QString &relative) const
    {
        // The path inside the site is kept below the trash folder: Data/_downloads/stray.zip ends
        // up as Data/_temp/gc_trash/Data/_downloads/stray.zip. Files of the same name from
        // different folders therefore do not collide.
        return siteDir() + QStringLiteral("/Data/_temp/gc_trash/") + relative;
    }
    static void touch(const QString &fileName, const QByteArray &bytes = "x")
    {
        // The folders have to exist before the file can be written, and most of them are not there
        // in a freshly made site.
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        WriteBytes(fileName, bytes);
    }
    // A catalogue of media stored whole in the media folder, each under its uid.
    void setMedia(const QStringList &uids)
    {
        // Each entry uses its uid as the stored file name too, and a file of that name is created.
        // keptOf() relies on this pairing when it compares the catalogue with the folder.
        QString xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><medialib>");
        for (const QString &uid : uids) {
            xml += QStringLiteral("<media uid=\"%1\"><dstfn>%1</dstfn></media>").arg(uid);
            touch(mediaDir() + uid);
        }
        xml += QStringLiteral("</medialib>");
        // A failed assertion here leaves only this helper, not the test that called it; the test
        // is still reported as failed.
        ASSERT_TRUE(site->FMediaLib->FXMLData->Parse(xml));
    }
    QStringList mediaUids() const
    {
        // Reads the catalogue in memory, not the saved file. The uids come in document order, so
        // the expected lists have to follow the order given to setMedia(); a catalogue without its
        // root counts as empty.
        const TXMLTag *root = site->FMediaLib->FXMLData->FindTag(QStringLiteral("medialib"));
        return root ? UidsOf(root->FindTags(QStringLiteral("media"))) : QStringList();
    }
    // Which of these media are still in the catalogue and in the media folder; a removed one
    // must be in the trash.
    QStringList keptOf(const QStringList &uids) const
    {
        // The result follows the order of `uids`, which lets a test compare it directly with the
        // list it passed in. The expectations inside do not stop the loop, so one run reports
        // every name whose entry and file disagree.
        QStringList kept;
        const QStringList catalogue = mediaUids();
        for (const QString &uid : uids) {
            const bool listed = catalogue.contains(uid);
            EXPECT_EQ(listed, QFileInfo::exists(mediaDir() + uid)) << uid.toStdString();
            if (listed)
                kept << uid;
            else
                EXPECT_TRUE(QFileInfo::exists(trashed(QStringLiteral("Design/_media/") + uid)))
                    << uid.toStdString();
        }
        return kept;
    }
    TXMLTag *paragraph(int topic, int item, int index) const
    {
        // All three positions count from zero, and the item is looked up among all items of the
        // topic. The positions must exist, since at() does not return a null for a bad index. Call
        // it again after a collection, which may have changed the paragraph.
        TQxTopic *owner = site->FTopicList->Topic(topic);
        return owner->Item_GetBrickVals(owner->Item_GetAllItems().at(item), -1).at(index);
    }

    // Opening another site replaces this one. A test that deletes the site folder itself resets
    // the pointer first.
    std::unique_ptr<TQxSite> site;
};

// The keep list

TEST_F(SiteGCTest, ReferencedFromEveryPlace_KeptAndOrphanGoesToTrash)
{
    // Each media name says where it is referenced, so a name absent from the result points at the
    // place the walk did not reach. Two forms are mixed on purpose: quoted links inside texts, and
    // elements whose whole value is the uid.
    const QString page = Topic(
        QStringLiteral("page"), QStringLiteral("T1"), 0,
        QStringLiteral("<title>%1</title><summary>%2</summary><meta><og><img>og-topic.png</img>"
                       "</og><author><img><muid>author.png</muid></img></author></meta>")
            .arg(Ref(QStringLiteral("topic-title.png")), Ref(QStringLiteral("topic-summary.png"))),
        Item(QStringLiteral("i1"),
             {QStringLiteral(
                  "<title>%1</title><text>%2</text><design><bkg><muid>bkg.png</muid>"
                  "<muid_mp4>bkg.mp4</muid_mp4></bkg></design><video used=\"yes\">"
                  "<muid_poster>poster.png</muid_poster><muid_mp4>video.mp4</muid_mp4>"
                  "<muid_webm>video.webm</muid_webm><muid_ogv>video.ogv</muid_ogv></video>"
                  "<audio used=\"yes\"><muid_mp3>audio.mp3</muid_mp3><muid_ogg>audio.ogg"
                  "</muid_ogg></audio>")
                      .arg(Ref(QStringLiteral("para-title.png")),
                           Ref(QStringLiteral("para-text.png"))) +
                  Picture(QStringLiteral("pic.png"),
                          QStringLiteral("<badge_muid>badge.png</badge_muid>")),
              QStringLiteral(
                  "<planprice used=\"yes\"><planprices><planprice><link>%1</link></planprice>"
                  "</planprices></planprice><keyfigurebars used=\"yes\"><design>icon</design>"
                  "<keyfigures><keyfigure><icon>figure.png</icon></keyfigure></keyfigures>"
                  "</keyfigurebars><vcard used=\"yes\"><vcards><vcard><img><muid>vcard.png</muid>"
                  "</img><link>%2</link></vcard></vcards></vcard>")
                  .arg(Ref(QStringLiteral("plan-link.png")), Ref(QStringLiteral("vcard-link.png"))),
              QStringLiteral(
                  "<timeline used=\"yes\"><timelines><timeline><img><muid>timeline.png</muid>"
                  "</img><link>%1</link></timeline></timelines></timeline><ratings used=\"yes\">"
                  "<ratings><rating><img><muid>rating.png</muid></img></rating></ratings>"
                  "</ratings><table used=\"yes\"><cols>2</cols><rows>2</rows><cells><c1r1>%2"
                  "</c1r1></cells><caption>%3</caption><legend>%4</legend></table>")
                  .arg(Ref(QStringLiteral("timeline-link.png")), Ref(QStringLiteral("cell.png")),
                       Ref(QStringLiteral("caption.png")), Ref(QStringLiteral("legend.png")))},
             QStringLiteral("<itemmeta><og><img>og-item.png</img></og></itemmeta>")));
    // The item has no paragraphs at all, so its shop summary is found only if the item's own
    // values are read apart from the paragraphs.
    const QString catalogue = Topic(
        QStringLiteral("catalogue"), QStringLiteral("T2"), 1,
        QStringLiteral("<description>%1</description>").arg(Ref(QStringLiteral("cat-desc.png"))),
        Item(QStringLiteral("i2"), {},
             QStringLiteral("<shopinfo><summary>%1</summary></shopinfo>")
                 .arg(Ref(QStringLiteral("shop-summary.png")))));
    // These references belong to the site, not to a topic. The arg() call binds to the last
    // literal alone, so the finished topics joined before it are not searched for placeholders.
    open(QStringLiteral("<general><lcid>1033</lcid></general><topics>") + page + catalogue +
         QStringLiteral("</topics><tos><title>%1</title><text>%2</text></tos><themedata>"
                        "<footer_fat><sections><section6><text>%3</text></section6></sections>"
                        "</footer_fat><footer_small><sections><section3><text>%4</text>"
                        "</section3></sections></footer_small><sharebox><customlinks><customlink>"
                        "<img>sharebox.png</img></customlink></customlinks></sharebox></themedata>"
                        "<favicon_muid>favicon.png</favicon_muid><faviconex_muid>faviconex.png"
                        "</faviconex_muid><iserv><mailinglist><popup><img><muid>popup.png</muid>"
                        "</img></popup></mailinglist></iserv>")
             .arg(Ref(QStringLiteral("tos-title.png")), Ref(QStringLiteral("tos-text.png")),
                  Ref(QStringLiteral("footer-fat.png")), Ref(QStringLiteral("footer-small.png"))));
    const QStringList referenced = {
        "topic-title.png",  "topic-summary.png", "og-topic.png",      "author.png",
        "og-item.png",      "para-title.png",    "para-text.png",     "bkg.png",
        "bkg.mp4",          "poster.png",        "video.mp4",         "video.webm",
        "video.ogv",        "audio.mp3",         "audio.ogg",         "pic.png",
        "badge.png",        "plan-link.png",     "figure.png",        "vcard.png",
        "vcard-link.png",   "timeline.png",      "timeline-link.png", "rating.png",
        "cell.png",         "caption.png",       "legend.png",        "cat-desc.png",
        "shop-summary.png", "tos-title.png",     "tos-text.png",      "footer-fat.png",
        "footer-small.png", "sharebox.png",      "favicon.png",       "faviconex.png",
        "popup.png"};
    // The orphan is the counter-check: without an entry that has to go, a collection that does
    // nothing would pass too.
    setMedia(referenced + QStringList{QStringLiteral("orphan.png")});

    site->GarbageCollect();

    EXPECT_EQ(keptOf(referenced), referenced);
    // The empty result means the orphan left both the catalogue and the media folder; keptOf()
    // also checks that its file arrived in the trash.
    EXPECT_EQ(keptOf({QStringLiteral("orphan.png")}), QStringList());
    // The catalogue was saved without the orphan.
    const QString saved = QString::fromUtf8(ReadBytes(siteDir() + QStringLiteral("/medialib.xml")));
    EXPECT_TRUE(saved.contains(QLatin1String("popup.png")));
    EXPECT_FALSE(saved.contains(QLatin1String("orphan.png")));

    // Collecting only moves files. The trash folder stays until it is emptied by this separate
    // call, which must leave the kept media alone.
    site->GCEmptyTrash();
    EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/Data/_temp/gc_trash")));
    EXPECT_TRUE(QFileInfo::exists(mediaDir() + QStringLiteral("popup.png")));
}

TEST_F(SiteGCTest, TextReferences_OnlyQuotedValuesKeepTheirMedia)
{
    // The name of each media tells its case. The bare one has a space before it instead of a
    // quote, the unclosed one has no ending quote, and the one with an empty uid is passed over so
    // that next.png behind it is still found.
    const QStringList texts = {
        QStringLiteral("&lt;img src=&quot;MEDIA_UID_double.png&quot;&gt;"),
        QStringLiteral("&lt;img src='MEDIA_UID_single.png'&gt;"),
        QStringLiteral("see MEDIA_UID_bare.png here"),
        // A text opening with a reference ends the scan: the later one is not seen either.
        QStringLiteral("MEDIA_UID_first.png' and 'MEDIA_UID_after.png'"),
        QStringLiteral("x 'MEDIA_UID_unclosed.png"),
        QStringLiteral("x 'MEDIA_UID_' then 'MEDIA_UID_next.png'")};
    // Every text gets a paragraph of its own, so a scan that ends early in one of them cannot hide
    // the references of the others.
    QStringList paragraphs;
    for (const QString &text : texts)
        paragraphs << QStringLiteral("<text>%1</text>").arg(text);
    // The German text is the only reference of its media.
    paragraphs << QStringLiteral("<text>plain</text><text-de>%1</text-de>")
                      .arg(Ref(QStringLiteral("german.png")));
    // The second language has to be switched on and listed here for the text-de element to count
    // as a text of the site.
    open(QStringLiteral("<general><lcid>1033</lcid></general><multilingual><enabled>1</enabled>"
                        "<languages><de/></languages></multilingual><topics>") +
         Topic(QStringLiteral("page"), QStringLiteral("T1"), 0, QString(),
               Item(QStringLiteral("i1"), paragraphs)) +
         QStringLiteral("</topics>"));
    const QStringList all = {"double.png", "single.png",   "bare.png", "first.png",
                             "after.png",  "unclosed.png", "next.png", "german.png"};
    setMedia(all);

    site->GarbageCollect();

    // Of the pair in the fourth text neither survives, although after.png is correctly quoted: the
    // scan had already ended at the reference that opens the text.
    EXPECT_EQ(keptOf(all), QStringList({"double.png", "single.png", "next.png", "german.png"}));
}

TEST_F(SiteGCTest, GroupAndExternalTopics_ContributeNothing)
{
    // The same two places, a topic summary and a paragraph background, keep their media on a page
    // in the first test. Here only the topic type differs, so the type alone decides.
    const QString general =
        QStringLiteral("<summary>%1</summary>").arg(Ref(QStringLiteral("summary.png")));
    const QString items =
        Item(QStringLiteral("i1"), {QStringLiteral("<design><bkg><muid>bkg.png</muid></bkg>"
                                                   "</design>")});
    open(QStringLiteral("<general><lcid>1033</lcid></general><topics>") +
         Topic(QStringLiteral("group"), QStringLiteral("G1"), 0, general, items) +
         Topic(QStringLiteral("external"), QStringLiteral("E1"), 1, general, items) +
         QStringLiteral("</topics>"));
    // Both topics refer to the same two media, so a single one of them contributing would be
    // enough to keep an entry and fail the test.
    setMedia({QStringLiteral("summary.png"), QStringLiteral("bkg.png")});

    site->GarbageCollect();

    EXPECT_EQ(mediaUids(), QStringList());
}

TEST_F(SiteGCTest, ObjectsOfAnotherKind_LoseTheirElementsAndMedia)
{
    // The first paragraph shows a picture but still carries a video marked as unused and an audio
    // with no mark at all; both count as leftovers. The second is the reverse case, with a video
    // in use and an old picture that also has a badge.
    open(QStringLiteral("<general><lcid>1033</lcid></general><topics>") +
         Topic(QStringLiteral("page"), QStringLiteral("T1"), 0, QString(),
               Item(QStringLiteral("i1"),
                    {QStringLiteral("<video used=\"no\"><muid_mp4>old.mp4</muid_mp4></video>"
                                    "<audio><muid_mp3>old.mp3</muid_mp3></audio>") +
                         Picture(QStringLiteral("new.png")),
                     QStringLiteral("<picture used=\"no\"><piclist><pic><muid>gone.png</muid>"
                                    "</pic></piclist><badge_muid>badge.png</badge_muid>"
                                    "</picture><video used=\"yes\"><muid_mp4>new.mp4</muid_mp4>"
                                    "</video>")})) +
         QStringLiteral("</topics>"));
    setMedia({"old.mp4", "old.mp3", "new.png", "gone.png", "badge.png", "new.mp4"});

    site->GarbageCollect();

    // The leftovers must be gone from the document itself, not merely skipped when the references
    // are gathered, while the object in use stays in each paragraph.
    const TXMLTag *first = paragraph(0, 0, 0);
    EXPECT_EQ(first->FindTag(QStringLiteral("video")), nullptr);
    EXPECT_EQ(first->FindTag(QStringLiteral("audio")), nullptr);
    EXPECT_NE(first->FindTag(QStringLiteral("picture")), nullptr);
    const TXMLTag *second = paragraph(0, 0, 1);
    EXPECT_EQ(second->FindTag(QStringLiteral("picture")), nullptr);
    EXPECT_NE(second->FindTag(QStringLiteral("video")), nullptr);
    EXPECT_EQ(mediaUids(), QStringList({"new.png", "new.mp4"}));
}

TEST_F(SiteGCTest, KeyFigureIcons_IconFontClassesAreNoMedia)
{
    open(QStringLiteral("<general><lcid>1033</lcid></general><topics>") +
         Topic(QStringLiteral("page"), QStringLiteral("T1"), 0, QString(),
               Item(QStringLiteral("i1"),
                    {QStringLiteral("<keyfigurebars used=\"yes\"><design>icon</design><keyfigures>"
                                    "<keyfigure><icon>fa fa-star</icon></keyfigure><keyfigure>"
                                    "<icon>star.png</icon></keyfigure></keyfigures>"
                                    "</keyfigurebars>"),
                     // Without the icon design the figures show no icon.
                     QStringLiteral("<keyfigurebars used=\"yes\"><keyfigures><keyfigure>"
                                    "<icon>horseshoe.png</icon></keyfigure></keyfigures>"
                                    "</keyfigurebars>")})) +
         QStringLiteral("</topics>"));
    // The icon class is entered as a media uid as well, so that taking it for a reference would
    // keep the entry and show up in the result.
    setMedia({"fa fa-star", "star.png", "horseshoe.png"});

    site->GarbageCollect();

    EXPECT_EQ(mediaUids(), QStringList({"star.png"}));
}

TEST_F(SiteGCTest, TableCells_KeptWhereThePageShowsThem)
{
    // The first number of a cell name is compared with the rows and the second with the columns,
    // both from zero. With six columns and two rows, c1r5 is row 1, column 5 and is shown, while
    // c2r0 would be a third row. With the default of four by four, c3r3 is the last cell and c4r0
    // lies below the table.
    open(QStringLiteral("<general><lcid>1033</lcid></general><topics>") +
         Topic(QStringLiteral("page"), QStringLiteral("T1"), 0, QString(),
               Item(QStringLiteral("i1"),
                    {// No stored size: the page shows four columns and four rows.
                     QStringLiteral("<table used=\"yes\"><cells><c3r3>%1</c3r3><c4r0>%2</c4r0>"
                                    "</cells></table>")
                         .arg(Ref(QStringLiteral("c3r3.png")), Ref(QStringLiteral("c4r0.png"))),
                     QStringLiteral("<table used=\"yes\"><cols>6</cols><rows>2</rows><cells>"
                                    "<c1r5>%1</c1r5><c2r0>%2</c2r0></cells></table>")
                         .arg(Ref(QStringLiteral("c1r5.png")), Ref(QStringLiteral("c2r0.png"))),
                     QStringLiteral("<table used=\"no\"><cells><c0r0>%1</c0r0></cells></table>")
                         .arg(Ref(QStringLiteral("unused.png")))})) +
         QStringLiteral("</topics>"));
    setMedia({"c3r3.png", "c4r0.png", "c1r5.png", "c2r0.png", "unused.png"});

    site->GarbageCollect();

    // The cell of the unused table goes as well, although c0r0 would fit any size.
    EXPECT_EQ(mediaUids(), QStringList({"c3r3.png", "c1r5.png"}));
}

TEST_F(SiteGCTest, RibbonColors_RebuiltFromPicturesWithRibbonText)
{
    // The stored colors are not used by any picture, so both have to disappear. Pictures a and c
    // have a ribbon text and share #FF0000, which is listed once; b has a color but no text, so
    // #00FF00 is left out.
    open(QStringLiteral("<general><lcid>1033</lcid><ribbon><colors>#111111;#222222</colors>"
                        "</ribbon></general><topics>") +
         Topic(QStringLiteral("page"), QStringLiteral("T1"), 0, QString(),
               Item(QStringLiteral("i1"),
                    {Picture(QStringLiteral("a.png"),
                             QStringLiteral("<ribbon_text>Sale</ribbon_text>"
                                            "<ribbon_color>#FF0000</ribbon_color>")),
                     Picture(QStringLiteral("b.png"),
                             QStringLiteral("<ribbon_color>#00FF00</ribbon_color>")),
                     Picture(QStringLiteral("c.png"),
                             QStringLiteral("<ribbon_text>New</ribbon_text>"
                                            "<ribbon_color>#FF0000</ribbon_color>"))})) +
         QStringLiteral("</topics>"));
    // Cleared so that the flag checked at the end can only come from the collection, which has to
    // mark the site as changed when it rewrites the colors.
    site->SetModified(false);

    site->GarbageCollect();

    EXPECT_EQ(site->FXMLData->ReadString(QStringLiteral("site.general.ribbon.colors")),
              QStringLiteral("#FF0000"));
    EXPECT_TRUE(site->Modified());
}

// Downloads and the order logo

TEST_F(SiteGCTest, Downloads_OnlyFilesOfDownloadProductsStay)
{
    // A product item with its type and the name of its download file. The name is taken relative
    // to the downloads folder.
    const auto product = [](const QString &uid, const QString &ptype, const QString &dst) {
        return Item(uid, {},
                    QStringLiteral("<shopinfo><ptype>%1</ptype><dlfile><dst>%2</dst></dlfile>"
                                   "</shopinfo>")
                        .arg(ptype, dst));
    };
    // The files exist before the opening: an opening may collect already.
    for (const char *name : {"kept.zip", "other.zip", "stray.zip"})
        touch(downloadDir() + QLatin1String(name));
    // One level above the downloads folder, exactly where the name ../secret.zip of the fourth
    // product leads.
    touch(siteDir() + QStringLiteral("/Data/secret.zip"));
    // Only the first product meets all conditions. The second names a file that does not exist,
    // the third has a file but is not of the type for downloads, and the fourth points out of the
    // folder.
    open(QStringLiteral("<general><lcid>1033</lcid></general><topics>") +
         Topic(QStringLiteral("catalogue"), QStringLiteral("T1"), 0, QString(),
               product("i1", "file", "kept.zip") + product("i2", "file", "gone.zip") +
                   product("i3", "product", "other.zip") + product("i4", "file", "../secret.zip")) +
         QStringLiteral("</topics>"));
    setMedia({QStringLiteral("any.png")});

    site->GarbageCollect();

    const TXMLTags items = site->FTopicList->Topic(0)->Item_GetAllItems();
    // The download element is removed from the products that fail a condition, so looking for it
    // shows which ones were accepted.
    QStringList withFile;
    for (const TXMLTag *item : items) {
        if (item->FindTag(QStringLiteral("shopinfo.dlfile")))
            withFile << item->GetAttr(QStringLiteral("uid"));
    }
    EXPECT_EQ(withFile, QStringList({"i1"}));
    EXPECT_TRUE(QFileInfo::exists(downloadDir() + QStringLiteral("kept.zip")));
    EXPECT_FALSE(QFileInfo::exists(downloadDir() + QStringLiteral("stray.zip")));
    // The file is named by a product and still goes, because that product's type does not allow a
    // download.
    EXPECT_FALSE(QFileInfo::exists(downloadDir() + QStringLiteral("other.zip")));
    EXPECT_TRUE(QFileInfo::exists(trashed(QStringLiteral("Data/_downloads/stray.zip"))));
    // The name that leads out of the folder neither keeps a download nor gets the file it points
    // at moved away.
    EXPECT_TRUE(QFileInfo::exists(siteDir() + QStringLiteral("/Data/secret.zip")));
}

TEST_F(SiteGCTest, OrderLogo_DeletedOnlyWithoutLogoFileName)
{
    // The round without a logo name runs first and fills the trash, the round with a name must
    // find the trash empty.
    for (const bool named : {false, true}) {
        SCOPED_TRACE(named);
        open(QStringLiteral("<general><lcid>1033</lcid></general><shopcart><order>"
                            "<logo_filename>%1</logo_filename></order></shopcart>")
                 .arg(named ? QStringLiteral("logo.png") : QString()));
        const QString shopcart = siteDir() + QStringLiteral("/Data/_shopcart/");
        touch(shopcart + QStringLiteral("logo.png"));
        touch(shopcart + QStringLiteral("logo.jpg"));
        // Stays in both rounds: a file name that merely ends in logo.png is not the order logo.
        touch(shopcart + QStringLiteral("mylogo.png"));

        site->GarbageCollect();

        EXPECT_EQ(QFileInfo::exists(shopcart + QStringLiteral("logo.png")), named);
        EXPECT_EQ(QFileInfo::exists(shopcart + QStringLiteral("logo.jpg")), named);
        EXPECT_TRUE(QFileInfo::exists(shopcart + QStringLiteral("mylogo.png")));
        EXPECT_EQ(QFileInfo::exists(trashed(QStringLiteral("Data/_shopcart/logo.png"))), !named);
        // The site is closed before its folder is deleted. Without the removal, logo.png in the
        // trash from the first round would still be there in the second, where it is expected to
        // be absent.
        site.reset();
        QDir(siteDir()).removeRecursively();
    }
}

// Nothing is deleted on an incomplete picture of the site

class SiteGCSafetyTest : public SiteGCTest
{
protected:
    // An orphan media, a stray download and a logo without logo file name: all would go.
    void makeGarbage()
    {
        // Needs a site opened with its data, since setMedia() writes into its catalogue. The three
        // pieces cover the media, the downloads and the order logo, each of which is cleaned up in
        // its own way.
        setMedia({QStringLiteral("orphan.png")});
        touch(downloadDir() + QStringLiteral("stray.zip"));
        touch(siteDir() + QStringLiteral("/Data/_shopcart/logo.png"));
    }
    // The trash folder must not even exist, which shows that no file was moved, whatever its kind.
    void expectNothingDeleted()
    {
        EXPECT_EQ(mediaUids(), QStringList({"orphan.png"}));
        EXPECT_TRUE(QFileInfo::exists(mediaDir() + QStringLiteral("orphan.png")));
        EXPECT_TRUE(QFileInfo::exists(downloadDir() + QStringLiteral("stray.zip")));
        EXPECT_TRUE(QFileInfo::exists(siteDir() + QStringLiteral("/Data/_shopcart/logo.png")));
        EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/Data/_temp/gc_trash")));
    }
};

TEST_F(SiteGCSafetyTest, WalkFailingPartWay_DeletesNothing)
{
    // Two paragraphs are needed so that the walk has already passed one when it fails, and the
    // list of references is then incomplete, not empty.
    open(QStringLiteral("<general><lcid>1033</lcid></general><topics>") +
         Topic(QStringLiteral("page"), QStringLiteral("T1"), 0, QString(),
               Item(QStringLiteral("i1"),
                    {QStringLiteral("<title>one</title>"), QStringLiteral("<title>two</title>")})) +
         QStringLiteral("</topics>"));
    makeGarbage();
    // Throws only at the paragraph titled two, so the first one is visited normally.
    GCParagraphVisitHook = [](const TXMLTag *brickval) {
        if (brickval->ReadString(QStringLiteral("title")) == QLatin1String("two"))
            throw std::runtime_error("reader failed");
    };

    // The exception has to reach the caller. The deletions must therefore come after the whole
    // walk, or some of the garbage would be gone by now.
    EXPECT_THROW(site->GarbageCollect(), std::runtime_error);

    expectNothingDeleted();
}

TEST_F(SiteGCSafetyTest, DamagedDocument_DeletesNothing)
{
    // The document breaks off in the middle of a tag, so neither the topics nor the rest of the
    // site can be known.
    writeDocument(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general>"
                                 "<lcid>1033</lcid></general><topics><topic type=\"page\" "
                                 "uid=\"T1\"><general><ti"));
    // A damaged document is opened for reading values only.
    site = std::make_unique<TQxSite>(siteFile(), false);
    // Without the flag the checks below would say nothing about damaged documents, so the test
    // stops here.
    ASSERT_TRUE(site->DocumentDamaged()) << "the opening must flag a damaged document";
    touch(downloadDir() + QStringLiteral("stray.zip"));
    touch(siteDir() + QStringLiteral("/Data/_shopcart/logo.png"));

    site->GarbageCollect();

    EXPECT_TRUE(QFileInfo::exists(downloadDir() + QStringLiteral("stray.zip")));
    EXPECT_TRUE(QFileInfo::exists(siteDir() + QStringLiteral("/Data/_shopcart/logo.png")));
}

TEST_F(SiteGCSafetyTest, SiteWithoutData_DeletesNothing)
{
    // The document is intact this time, but the second argument opens the site without reading its
    // data. An absence of topics in memory must not be taken for a site that has none.
    open(QStringLiteral("<general><lcid>1033</lcid></general>"), false);
    touch(downloadDir() + QStringLiteral("stray.zip"));
    touch(siteDir() + QStringLiteral("/Data/_shopcart/logo.png"));

    site->GarbageCollect();

    EXPECT_TRUE(QFileInfo::exists(downloadDir() + QStringLiteral("stray.zip")));
    EXPECT_TRUE(QFileInfo::exists(siteDir() + QStringLiteral("/Data/_shopcart/logo.png")));
}

// The trash folder

TEST_F(SiteGCTest, DiscardFile_MovesIntoTrashReplacingAnOlderCopy)
{
    // The same file is discarded twice, with different contents, so that the second move meets a
    // copy already lying in the trash.
    open(QStringLiteral("<general><lcid>1033</lcid></general>"));
    const QString file = siteDir() + QStringLiteral("/Design/_media/img/small/a.jpg");
    touch(file, "old");
    // An assertion, not an expectation: if the first move fails there is no older copy and the
    // rest would prove nothing.
    ASSERT_TRUE(site->GCDiscardFile(file));
    touch(file, "new");

    EXPECT_TRUE(site->GCDiscardFile(file));

    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_EQ(ReadBytes(trashed(QStringLiteral("Design/_media/img/small/a.jpg"))), "new");
    // The file has already been moved, so a third call has nothing to discard and reports that.
    EXPECT_FALSE(site->GCDiscardFile(file));
}

TEST_F(SiteGCTest, DiscardFile_RefusesWhatLiesOutsideTheSiteFolder)
{
    open(QStringLiteral("<general><lcid>1033</lcid></general>"));
    const QString outside = filePath(QStringLiteral("outside.txt"));
    touch(outside);
    QDir().mkpath(mediaDir());
    const QString link = mediaDir() + QStringLiteral("link.png");
    // The link lies in the media folder but points to a file outside the site, so checking the
    // link's own path alone would accept it.
    ASSERT_TRUE(QFile::link(outside, link));
    const QString trashedFile = siteDir() + QStringLiteral("/Data/_temp/gc_trash/x.txt");
    touch(trashedFile);

    EXPECT_FALSE(site->GCDiscardFile(outside));
    // The path begins with the site folder, yet its two steps up lead out of it. Comparing the
    // beginning of the text is therefore not enough; the path has to be resolved first.
    EXPECT_FALSE(site->GCDiscardFile(siteDir() + QStringLiteral("/Design/../../outside.txt")));
    EXPECT_FALSE(site->GCDiscardFile(link));
    EXPECT_FALSE(site->GCDiscardFile(mediaDir()));
    EXPECT_FALSE(site->GCDiscardFile(QStringLiteral("relative.txt")));
    // What already lies in the trash is refused, or a file would be moved into a trash path below
    // the trash itself.
    EXPECT_FALSE(site->GCDiscardFile(trashedFile));

    EXPECT_TRUE(QFileInfo::exists(outside));
    // Asked of the link itself, since exists() follows a link and would answer for its target.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(trashedFile));
}

TEST_F(SiteGCTest, DiscardFile_MovesALinkWithinTheSiteAsALink)
{
    // Both ends of the link are inside the site, unlike in the refused case above. The link moves
    // and the file it points to stays in its place.
    open(QStringLiteral("<general><lcid>1033</lcid></general>"));
    const QString target = siteDir() + QStringLiteral("/Data/target.txt");
    touch(target);
    QDir().mkpath(mediaDir());
    ASSERT_TRUE(QFile::link(target, mediaDir() + QStringLiteral("link.txt")));

    EXPECT_TRUE(site->GCDiscardFile(mediaDir() + QStringLiteral("link.txt")));

    EXPECT_TRUE(QFileInfo(trashed(QStringLiteral("Design/_media/link.txt"))).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(target));
}

// The collection reads the site's values; a document without them is saved as it was.
TEST_F(SiteGCTest, SiteValues_ReadWithoutAddingTheirElements)
{
    open(QStringLiteral("<general><lcid>1033</lcid></general>"));
    setMedia({QStringLiteral("orphan.png")});
    // The starting state the test depends on: the first test reads a popup image below this
    // element, and here there is none to read.
    ASSERT_EQ(site->FXMLData->FindTag(QStringLiteral("site.iserv")), nullptr);
    // The number of children catches any other element added on reading, not just the one looked
    // up by name.
    const int before = site->FXMLData->FindTag(QStringLiteral("site"))->Count();

    site->GarbageCollect();

    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.iserv")), nullptr);
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site"))->Count(), before);
    // The orphan being gone proves that the collection ran to its end, so the unchanged document
    // is not the result of an early return.
    EXPECT_EQ(mediaUids(), QStringList());
}

} // namespace uqxSiteGC_test
