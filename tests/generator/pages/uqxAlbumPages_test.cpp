/*
 * Checks the HTML and the scripts that GenerateAlbumItemPage and GenerateAlbumIndexPage write for
 * a picture album, mostly by looking for exact fragments in the produced text. A test builds item
 * XML with PicItems, openAlbum turns it into a topic with real image files and a media catalogue,
 * and the test then adjusts the topic or site before asking for a page. itemPage and indexPage
 * return the body, while the page's scripts are left in gen. Each of these calls begins a new page
 * and replaces the run, so scripts have to be read before the next page is generated.
 */
#include "generator/pages/uqxAlbumPages.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "generator/pages/uqxPageRun.h"
#include "generator/paragraphs/uqxDesignMarkup.h"
#include "generator/uqxGenerator.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>

#include <memory>

namespace uqxAlbumPages_test {

// A picture paragraph of the picture stored as muid, with a title and a text as stored (rich
// text), each left out when empty.
static QString PicPara(int n, const QString &muid, const QString &title = {},
                       const QString &text = {})
{
    // An empty muid drops the whole picture element, not just its muid, which gives a paragraph
    // with texts but no picture. ItemPage_WithoutPictureHasNeitherBarNorArrows depends on that.
    QString inner;
    if (!title.isEmpty())
        inner += "<title>" + XmlText(title) + "</title>";
    if (!text.isEmpty())
        inner += "<text>" + XmlText(text) + "</text>";
    if (!muid.isEmpty())
        inner += "<picture used=\"yes\"><piclist><pic><muid>" + XmlText(muid) +
                 "</muid></pic></piclist></picture>";
    return QStringLiteral("<brickval uid=\"p%1\">").arg(n) + inner + "</brickval>";
}

// count enabled items "i1" ... with one picture paragraph each, all showing muid.
static QString PicItems(int count, const QString &muid = QStringLiteral("a.png"),
                        const QString &title = {}, const QString &text = {})
{
    // Item and paragraph numbers run together from 1, so item i2 holds paragraph p2. The design
    // index test relies on this when it looks for the id "pict-p2" on the picture with index 1.
    QString items;
    for (int n = 1; n <= count; ++n)
        items += QStringLiteral("<item uid=\"i%1\"><brickvals>").arg(n) +
                 PicPara(n, muid, title, text) + "</brickvals></item>";
    return items;
}

// The keys setMessages() fills with one common text. A message that is not listed here gets no
// text from it, so a new album message has to be added for the hostile text tests to reach it.
static const char *const kAlbumMessages[] = {
    "Album: previous picture icon title",
    "Album: next picture icon title",
    "Album: close icon title",
    "Album: fullscreen mode icon title",
    "Album: zoom icon title",
    "Album: autoplay icon title",
    "Album: download icon title",
    "Album: index icon title",
};

// An album "t1" whose pictures lie in the design output's media folder, the generation under
// way and page runs of its item and index pages.
class AlbumPagesTest : public ParagraphTest
{
protected:
    // Tests call this once per case, often in a loop, so it has to leave nothing of the previous
    // case behind. The general argument is XML for the topic's general settings, such as an
    // albummode element.
    void openAlbum(const QString &items, const char *mode, const QString &general = {})
    {
        open(Topic("album", general, items), mode);
        UseDefaultLayout(*site->FNewTheme);
        // Without this, a second call in the same test would list a.png twice, because
        // addPicture() only appends to the catalogue.
        catalogue.clear();
        // The gallery's 300-pixel picture comes from "small", the viewer's from "xlarge".
        addPicture("a.png", {{"small", QSize(480, 300)}, {"xlarge", QSize(1600, 1000)}});
    }
    // A size variant of a stored picture.
    void storeVariant(const QString &uid, const QString &folder, QSize size)
    {
        // The folder name selects the size variant, and the file name is the uid itself, matching
        // the dstfn that addPicture() enters in the catalogue. A failed assertion here only leaves
        // this helper; the calling test goes on.
        const QString dir = siteDir() + "/Design/_media/img/" + folder + "/";
        QDir().mkpath(dir);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::white);
        ASSERT_TRUE(picture.save(dir + uid, "PNG"));
    }
    // Stores the files first, then enters the picture in the catalogue. Variants added later with
    // storeVariant() alone need no second entry, since the entry names the file and not its
    // folders.
    void addPicture(const QString &uid, const QList<std::pair<QString, QSize>> &variants)
    {
        for (const auto &[folder, size] : variants)
            storeVariant(uid, folder, size);
        // The entries are collected in a string because the library is parsed anew as a whole each
        // time; parsing just the new entry would not carry the earlier ones along.
        catalogue +=
            "<media uid=\"" + XmlText(uid) + "\"><dstfn>" + XmlText(uid) + "</dstfn></media>";
        ASSERT_TRUE(site->FMediaLib->FXMLData->Parse("<medialib>" + catalogue + "</medialib>"));
    }
    // Writes one "key=text" line per message, then gives the site's default list the same content,
    // so a page shows this text whichever of the two lists the message is taken from.
    void setMessages(const QString &text)
    {
        site->FML_LC_SiteUsr.clear();
        for (const char *message : kAlbumMessages)
            site->FML_LC_SiteUsr += QLatin1String(message) + u'=' + text + "\r\n";
        site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
    }
    // Starts a page and a run with the fields both page kinds need; the caller adds the item or
    // the page number. The returned reference is valid until the next call, which destroys the run
    // it refers to.
    TQxPageRun &newRun()
    {
        gen->BeginPage();
        run = std::make_unique<TQxPageRun>(*gen);
        run->topic = topic;
        run->sTopicType = QStringLiteral("album");
        run->EnabledItems = topic->Item_GetEnabledItems();
        run->nItemCount = int(run->EnabledItems.size());
        return *run;
    }
    // The body of the item page at position.
    QString itemPage(int position)
    {
        // The position counts from 0 within the enabled items, and item, nItemIndex and ACurTag
        // must all describe that same item. ACurTag is its first paragraph, the one that PicItems
        // gives the picture.
        TQxPageRun &r = newRun();
        r.item = r.EnabledItems.at(position);
        r.nItemIndex = position;
        r.ACurTag = topic->Item_GetFirstBrickVal(r.item);
        GenerateAlbumItemPage(r);
        return r.sBody;
    }
    // The body of index page number.
    QString indexPage(int number = 1)
    {
        // No item is set here: an index page covers all enabled items of the run.
        TQxPageRun &r = newRun();
        r.nPageNum = number;
        GenerateAlbumIndexPage(r);
        return r.sBody;
    }
    // Expected addresses come from the site's own naming for the current mode and language, so the
    // tests check which page is linked and not how page files are named.
    QString itemAddress(int position) const
    {
        return site->GetPageFN(gen->Mode(), gen->Lang(), topic,
                               topic->Item_GetEnabledItems().at(position));
    }
    QString indexAddress(int number) const
    {
        return site->GetPageFN(gen->Mode(), gen->Lang(), topic, nullptr, number);
    }
    // The page as the checker sees it, with the scripts it collected.
    QString withScripts(const QString &body) const
    {
        // Puts the scripts inside real script elements, so a stored text containing "</script>"
        // would end the element early and show up as stray markup.
        return "<main>" + body + "</main><script>" + gen->FGP_DocCodeJs + "</script><script>" +
               gen->FGP_DocReadyJs + "</script>";
    }

    QString catalogue;
    // Kept in the fixture so that the reference handed out by newRun() outlives the call.
    std::unique_ptr<TQxPageRun> run;
};

// Album item pages

TEST_F(AlbumPagesTest, ItemPage_ArrowsKeysAndViewerLinkByItemsAndMode)
{
    // Positions count from 0 and wrap at both ends. With three pictures, position 0 has 2 before
    // it and 1 after it; with two pictures, both neighbours of position 0 are position 1. A single
    // picture has no neighbours, so its addresses are empty.
    const struct
    {
        const char *what;
        int count, position;
        const char *mode;
        const char *albumMode;
        int previous, next; // positions; -1: no address
        bool viewerLink;
    } cases[] = {
        {"middle of three", 3, 1, "publish", "photoswipe_direct", 0, 2, true},
        {"first wraps to last", 3, 0, "preview", "photoswipe", 2, 1, true},
        {"one picture", 1, 0, "publish", "photoswipe_direct", -1, -1, true},
        {"design", 3, 2, "design", "photoswipe_direct", 1, 0, false},
        {"viewer off", 2, 0, "publish", "colorbox", 1, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openAlbum(PicItems(c.count), c.mode,
                  "<albummode>" + QLatin1String(c.albumMode) + "</albummode>");
        const QString html = itemPage(c.position);
        const QString previous = c.previous < 0 ? QString() : itemAddress(c.previous);
        const QString next = c.next < 0 ? QString() : itemAddress(c.next);
        const bool design = QLatin1String(c.mode) == QLatin1String("design");

        EXPECT_TRUE(html.startsWith("<div id=\"top-content\" class=\"span12 gallery-pic "
                                    "ta-center\">"))
            << html.toStdString();
        EXPECT_TRUE(html.endsWith("</div>"));
        EXPECT_TRUE(html.contains("\"pobj posrel ")) << html.toStdString();
        // The bar (only with two pictures or more) and both arrows stand before the picture.
        const qsizetype img = html.indexOf("<img ");
        // The order checks below compare against this position, so they mean nothing without an
        // image.
        ASSERT_GE(img, 0);
        // With a single picture the bar is absent and indexOf gives -1, which is still less than
        // img, so the order check holds in that case too.
        const qsizetype bar = html.indexOf("album_nav_btn2");
        EXPECT_EQ(bar >= 0, c.count > 1);
        EXPECT_LT(bar, img);
        // Both arrows are expected even for a single picture, where href is empty. Finding left at
        // 0 or later and right after it also proves that right was found.
        const qsizetype left =
            html.indexOf("\" style=\"position:absolute;left:0;top:150px\" href=\"" +
                         HTMLEscapeAttr(previous) + "\" rel=\"prev\">");
        const qsizetype right =
            html.indexOf("\" style=\"position:absolute;right:0;top:150px\" href=\"" +
                         HTMLEscapeAttr(next) + "\" rel=\"next\">");
        EXPECT_GE(left, 0) << html.toStdString();
        EXPECT_GT(right, left);
        EXPECT_LT(right, img);

        // On design pages the keys must not leave the page while activeEditor is set, so both key
        // conditions carry the extra test.
        const QString editing = design ? QStringLiteral("&&!activeEditor") : QString();
        EXPECT_TRUE(gen->FGP_DocReadyJs.endsWith(
            "$(\"body\").keydown(function(e){if(e.keyCode==37" + editing +
            ")document.location.href=" + ScriptStringLiteral(previous) + ";else if(e.keyCode==39" +
            editing + ")document.location.href=" + ScriptStringLiteral(next) + ";});"))
            << gen->FGP_DocReadyJs.toStdString();

        // The viewer is opened on index page 1 with pid counting from 1: position 1 links with
        // pid=2. The index page's script subtracts 1 again when it calls openPS. The ampersand is
        // expected as "&amp;" because the address stands in an attribute.
        EXPECT_EQ(html.contains("<img onclick=\"document.location.href='" +
                                HTMLEscapeAttr(indexAddress(1)) +
                                "?gid=1&amp;pid=" + QString::number(c.position + 1) + "';\""),
                  c.viewerLink)
            << html.toStdString();
        EXPECT_EQ(html.contains("style=\"cursor:pointer;max-width:100%;"), c.viewerLink);
        EXPECT_FALSE(html.contains("%%PSCODE%%"));
    }
}

TEST_F(AlbumPagesTest, ItemPage_WithoutPictureHasNeitherBarNorArrows)
{
    // A second item with a picture keeps the album at two items, so the missing bar follows from
    // the first item having no picture and not from the album having a single item.
    openAlbum("<item uid=\"i1\"><brickvals>" + PicPara(1, QString(), "Only a title") +
                  "</brickvals></item><item uid=\"i2\"><brickvals>" + PicPara(2, "a.png") +
                  "</brickvals></item>",
              "publish");
    const QString html = itemPage(0);
    EXPECT_FALSE(html.contains("<img ")) << html.toStdString();
    EXPECT_FALSE(html.contains("album_nav_btn"));
    EXPECT_TRUE(html.contains("Only a title"));
    // The keys still turn the pages.
    EXPECT_TRUE(gen->FGP_DocReadyJs.contains("$(\"body\").keydown("));
}

TEST_F(AlbumPagesTest, ItemPage_ItemAdOnlyWithAnEvenTitleLength)
{
    // Records which parities were really tested. The final check expects an even title ("Even", 4
    // characters) and then an odd one ("Odd", 3), so changing the names cannot quietly drop one of
    // the two cases.
    QList<bool> parities;
    for (const char *name : {"Even", "Odd"}) {
        SCOPED_TRACE(name);
        openAlbum(PicItems(1), "publish");
        topic->SetTopicTitle(QLatin1String(name));
        parities << (topic->TopicTitle().size() % 2 == 0);
        // The run is set up by hand because sAdItem must be in place before the page is generated,
        // and itemPage() would start a fresh run without it.
        TQxPageRun &r = newRun();
        r.item = r.EnabledItems.at(0);
        r.nItemIndex = 0;
        r.ACurTag = topic->Item_GetFirstBrickVal(r.item);
        r.sAdItem = "<div class=\"ad-item\"></div>";
        GenerateAlbumItemPage(r);
        EXPECT_EQ(r.sBody.contains(r.sAdItem), topic->TopicTitle().size() % 2 == 0)
            << topic->TopicTitle().toStdString();
    }
    EXPECT_EQ(parities, QList<bool>({true, false}));
}

// Album index pages

TEST_F(AlbumPagesTest, IndexPage_ViewerItemsTakeTheLargeVariantAndEscapedCaptions)
{
    // The title is bold and a "<br>" joins it to the text only when both exist. The hide setting
    // drops the whole caption, as do two empty texts, and then no title property is written at
    // all.
    const struct
    {
        const char *what;
        QString title, text;
        bool hide;
        QString caption;
    } cases[] = {
        {"title only", "Sunset", "", false, ",title:" + EncodeJSONString("<b>Sunset</b>")},
        {"hidden", "Sunset", "By the sea", true, ""},
        {"title and text", "Sunset", "By the sea", false,
         ",title:" + EncodeJSONString("<b>Sunset</b><br>By the sea")},
        {"text only", "", "By the sea", false, ",title:" + EncodeJSONString("By the sea")},
        {"neither", "", "", false, ""},
        // Typed markup shows as text in the viewer.
        {"typed markup", HTMLEscapeText("<b>Sunset</b>", "<br>"), "", false,
         ",title:" + EncodeJSONString("<b>&lt;b&gt;Sunset&lt;/b&gt;</b>")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openAlbum(PicItems(1, "a.png", c.title, c.text), "publish");
        topic->SetHideImageTextTitle(c.hide);
        const QString html = indexPage();
        const QString thumb = site->FMediaLib->GetMediaRelPath("a.png", 300, false);
        // Guards the replacement below: if the path had no "/small/", large would stay equal to
        // thumb and the test would expect the wrong source.
        ASSERT_TRUE(thumb.contains("/small/")) << thumb.toStdString();
        QString large = thumb;
        large.replace("/small/", "/xlarge/");
        // Width and height are those of the xlarge file from openAlbum, 1600 by 1000, and not of
        // the 480 by 300 thumbnail. EncodeJSONString supplies the quotes around each value.
        const QString item = "{src:" + EncodeJSONString(large) +
                             ",w:1600,h:1000,msrc:" + EncodeJSONString(thumb) +
                             ",href:" + EncodeJSONString(itemAddress(0)) + c.caption + "}";
        EXPECT_TRUE(gen->FGP_DocCodeJs.startsWith("function initPS(){psItems=[" + item + "];}"))
            << gen->FGP_DocCodeJs.left(400).toStdString();
        // A second call would set up the same picture list again, so exactly one is expected.
        EXPECT_EQ(gen->FGP_DocReadyJs.count("initPS();"), 1);
        EXPECT_TRUE(html.contains("<a data-pswpidx=\"0\" href=\"" + HTMLEscapeAttr(itemAddress(0)) +
                                  "\">"));
    }
}

TEST_F(AlbumPagesTest, IndexPage_GalleryWidthPicksTheThumbnailFolder)
{
    // The gallery size and the folder names do not match by word: "large" thumbnails come from the
    // folder "small", while "small" ones come from "sq_icon".
    const struct
    {
        const char *size;
        const char *folder;
    } cases[] = {{"large", "small"}, {"medium", "thumb"}, {"small", "sq_icon"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        openAlbum(PicItems(1), "publish");
        // openAlbum stores just "small" and "xlarge", so the folders for the other two sizes need
        // files of their own.
        storeVariant("a.png", "sq_icon", QSize(75, 75));
        storeVariant("a.png", "thumb", QSize(160, 100));
        site->FXMLData->WriteString("site.themedata.gallery.thumbnails.size",
                                    QLatin1String(c.size));
        indexPage();
        // The viewer's source stays xlarge for every gallery size; only msrc follows the setting.
        const QString src = "{src:\"_media/img/xlarge/a.png\"";
        EXPECT_TRUE(gen->FGP_DocCodeJs.contains(src + ",w:1600,h:1000,msrc:\"_media/img/" +
                                                QLatin1String(c.folder) + "/a.png\""))
            << gen->FGP_DocCodeJs.left(300).toStdString();
    }
}

TEST_F(AlbumPagesTest, IndexPage_ScriptLazyLoadingLeavesTheThumbnailItsOwnAddress)
{
    openAlbum(PicItems(1), "publish");
    // In this mode the img tag carries its address in data-src. The viewer's msrc must still be
    // the real thumbnail address, and no inline placeholder image may appear in the page.
    site->SetLazyLoad(2);
    const QString html = indexPage();
    EXPECT_FALSE(html.contains("data:image/png;base64")) << html.toStdString();
    EXPECT_TRUE(html.contains("<img data-src=\"_media/img/small/a.png\"")) << html.toStdString();
    EXPECT_TRUE(gen->FGP_DocCodeJs.contains(
        "{src:\"_media/img/xlarge/a.png\",w:1600,h:1000,msrc:\"_media/img/small/a.png\""))
        << gen->FGP_DocCodeJs.left(300).toStdString();
}

TEST_F(AlbumPagesTest, IndexPage_PortfolioFillsFourColumnsAndListCropsSquare)
{
    openAlbum(PicItems(6), "publish");
    QString html = indexPage();
    // A column ends at the first closing div that is followed by another column or by the closing
    // div of the parent. Group 1 catches extra class text such as " pf-col2", group 2 the column's
    // content, whose links are then counted.
    static const QRegularExpression column(
        QStringLiteral("<div class=\"portfolio-col([^\"]*)\">(.*?)</div>(?=<div "
                       "class=\"portfolio-col|</div>)"));
    QList<int> links;
    QStringList extras;
    for (const QRegularExpressionMatch &m : column.globalMatch(html)) {
        links << int(m.captured(2).count("<a "));
        extras << m.captured(1);
    }
    // Pictures are dealt out in turn over four columns, so six give indexes 0 and 4, 1 and 5, 2,
    // and 3.
    EXPECT_EQ(links, QList<int>({2, 2, 1, 1})) << html.toStdString();
    EXPECT_EQ(extras, QStringList({"", "", "", ""}));
    // Column 1 holds pictures 1 and 5.
    EXPECT_TRUE(html.contains(QRegularExpression("portfolio-col\"><a data-pswpidx=\"1\"[^<]*<img"
                                                 "[^>]*>(</picture>)?</a><a data-pswpidx=\"5\"")))
        << html.toStdString();
    EXPECT_TRUE(html.contains("style=\"max-width:100%;\"")) << html.toStdString();

    // A maxcols of 2 leaves the number of column elements at four; what changes is the extra class
    // on each of them.
    openAlbum(PicItems(6), "publish", "<portfolio><maxcols>2</maxcols></portfolio>");
    html = indexPage();
    EXPECT_EQ(html.count("<div class=\"portfolio-col pf-col2\">"), 4);

    // Without portfolio, a list with square pictures.
    openAlbum(PicItems(2), "publish");
    topic->SetAlbumIndexPortfolioGrid(false);
    html = indexPage();
    EXPECT_FALSE(html.contains("portfolio")) << html.toStdString();
    EXPECT_EQ(html.count("<li><a data-pswpidx="), 2);
    // The stored file is 480 by 300, so a square of 300 can be filled only by cropping, which
    // object-fit:cover does in the browser.
    EXPECT_TRUE(html.contains("max-width:100%;width:300px;height:300px;object-fit:cover"));
}

TEST_F(AlbumPagesTest, IndexPage_DesignKeepsPictureIndexesWithoutViewer)
{
    for (const bool portfolio : {true, false}) {
        SCOPED_TRACE(portfolio ? "portfolio" : "list");
        openAlbum(PicItems(2), "design");
        topic->SetAlbumIndexPortfolioGrid(portfolio);
        const QString html = indexPage();
        // The index counts from 0 and the paragraph uid from 1, so the second picture has index 1
        // and id "pict-p2". The index is kept although design pages get none of the viewer's
        // markup or scripts.
        EXPECT_TRUE(html.contains("<a data-pswpidx=\"1\" id=\"pict-p2\" href=\""))
            << html.toStdString();
        EXPECT_FALSE(html.contains("pswp__")) << html.toStdString();
        EXPECT_TRUE(gen->FGP_DocCodeJs.isEmpty());
        EXPECT_FALSE(gen->FGP_DocReadyJs.contains("initPS"));
        EXPECT_TRUE(html.contains("<div class=\"lve-editable\" style=\"display:inline-block\">"));
        const QString handle = site->ElementHandle(topic->FXMLData);
        EXPECT_TRUE(html.contains("appmsg('items_add:" + handle + ".' + s);"));
        EXPECT_TRUE(html.contains("appmsg('items_sort_start:" + handle + "');"));
        // Only the list has an li per picture to carry the item's handle; the portfolio columns
        // hold the links directly.
        EXPECT_EQ(html.contains("<li data-pitem=\"" +
                                site->ElementHandle(topic->Item_GetEnabledItems().at(0)) + "\">"),
                  !portfolio);
    }
}

TEST_F(AlbumPagesTest, IndexPage_ViewerScriptsByAlbumModeAndWebP)
{
    // The direct mode expects the viewer without click handlers on the thumbnails, "photoswipe"
    // adds them, and "colorbox" gets none of this viewer.
    const struct
    {
        const char *albumMode;
        bool webP;
        bool binds;
    } cases[] = {
        {"photoswipe_direct", false, false},
        {"photoswipe", true, true},
        {"colorbox", false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.albumMode);
        openAlbum(PicItems(2), "publish",
                  "<albummode>" + QLatin1String(c.albumMode) + "</albummode>");
        site->FXMLData->WriteBool("site.general.usewebp", c.webP);
        const QString html = indexPage();
        const QString &code = gen->FGP_DocCodeJs;
        if (QLatin1String(c.albumMode) == QLatin1String("colorbox")) {
            EXPECT_TRUE(code.isEmpty());
            EXPECT_FALSE(html.contains("data-pswpidx"));
            EXPECT_FALSE(html.contains("class=pswp "));
            // The remaining checks are about the viewer, which this mode does not have.
            continue;
        }
        EXPECT_TRUE(html.contains("<div class=pswp tabindex=-1 role=dialog aria-hidden=true>"));
        EXPECT_TRUE(code.contains("new PhotoSwipe("));
        EXPECT_EQ(code.contains("$(\".gallery-idx a img\").each("), c.binds);
        EXPECT_EQ(code.contains("if(canUseWebP()){t.listen(\"close\""), c.webP);
        // The counterpart of the link on item pages: pid counts from 1 there, so pid=2 opens the
        // picture with index 1. This code must come last in the page's script.
        EXPECT_TRUE(code.endsWith("var i=$.urlParam('pid');if(i>=0) {document.addEventListener("
                                  "'DOMContentLoaded', function(){openPS(i-1);}, false);}"));
        EXPECT_EQ(gen->FGP_DocReadyJs, "initPS();");
    }
}

// The viewer scripts run in a browser: check that node parses them as one script.
TEST_F(AlbumPagesTest, ViewerScriptsParse)
{
    // Three pictures with captions, the binding mode and WebP together bring the optional parts of
    // the viewer script into one check.
    openAlbum(PicItems(3, "a.png", "T", "D"), "publish", "<albummode>photoswipe</albummode>");
    site->FXMLData->WriteBool("site.general.usewebp", true);
    setMessages("</script>'\"\\ \r\nx\u2028");
    indexPage();
    // Copied before itemPage() below, which begins another page in the same generator. The item
    // page's own script is then added, so node sees the code of both pages.
    const QString script = gen->FGP_DocCodeJs + "\n" + gen->FGP_DocReadyJs;
    itemPage(1);
    const QString file = filePath("album.js");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write((script + "\n" + gen->FGP_DocReadyJs).toUtf8());
    // Closing writes out buffered data; node has to find the complete file.
    out.close();
    QProcess node;
    // With --check node parses the file without running it, so browser objects such as document
    // need not exist. Node must be on the search path; otherwise the wait below fails.
    node.start("node", {"--check", file});
    ASSERT_TRUE(node.waitForFinished(30000));
    EXPECT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
}

// Puts each hostile value into the captions, the uids and the album messages at once, then
// generates three pages from it: an item page, the portfolio index and the list index.
TEST_F(AlbumPagesTest, HostileStoredTexts_StayInTheirPlaces)
{
    for (const char *mode : {"design", "publish"}) {
        SCOPED_TRACE(mode);
        const bool design = QLatin1String(mode) == QLatin1String("design");
        QStringList pages;
        QStringList what;
        for (const HostileValue &hostile : HostileValues()) {
            const QString label = QString::fromLatin1(hostile.what);
            // Titles and texts are stored as rich text, so the value is escaped as if a user had
            // typed it. The uids and messages below take it raw.
            const QString rich = HTMLEscapeText(hostile.value, "<br>");
            openAlbum(PicItems(2, "a.png", rich, rich), mode, "<albummode>photoswipe</albummode>");
            // The value goes in front of the old uid, which keeps the two items distinct. Only the
            // first item's paragraph has its uid replaced outright, so no two paragraphs end up
            // sharing it.
            for (TXMLTag *item : topic->Item_GetEnabledItems())
                item->SetAttr("uid", hostile.value + item->GetAttr("uid"));
            topic->Item_GetFirstBrickVal(topic->Item_GetEnabledItems().at(0))
                ->SetAttr("uid", hostile.value);
            setMessages(hostile.value);
            // Pages and labels are added in pairs, and both lists must stay in step so that a
            // problem is reported under the right page. The scripts are gathered at once, before
            // the next page begins.
            pages << withScripts(itemPage(0));
            what << "item " + label;
            pages << withScripts(indexPage());
            what << "index " + label;
            // Switched off after the portfolio page has been generated, so that both index layouts
            // are covered by the same album.
            topic->SetAlbumIndexPortfolioGrid(false);
            pages << withScripts(indexPage());
            what << "list " + label;
        }
        // The design toolbars' own "javascript:;" links; on design pages a gallery picture's
        // toolbar stands inside the picture's link, where it edits the picture.
        ExpectCleanMarkups(pages, what, {"onclick", "ondblclick"}, {"svg", "path", "g"},
                           {"viewbox", "d", "xmlns", "fill", "contenteditable", "+"},
                           [design](const QString &problem) {
                               // The nested link message is matched on design pages only; on
                               // published pages the same nesting still counts as a problem.
                               return problem.startsWith(QLatin1String("script address in ")) ||
                                      (design && problem.endsWith(QLatin1String(
                                                     "<a> inside <a>: the parser closes the "
                                                     "outer link")));
                           });
    }
}

} // namespace uqxAlbumPages_test
