/*
 * Checks the thumbnails of a shop catalogue, the cart form inside them and on the item's page, and
 * the lookup of stock states. Nearly every test first opens a catalogue of one item, which also
 * records the item and its identifier for the helpers that build a thumbnail or a cart form.
 * Tables reopen the catalogue where a row needs other content. With the cart on, the form is only
 * an empty placeholder, and the script collected in the generator fills it, so such tests check
 * both results.
 */
#include "generator/paragraphs/uqxCompactBrick.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "media/uqxMediaLib.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QImage>

namespace uqxCompactBrick_test {

// A catalogue "t1" of one item i1 whose first paragraph p1 has a title and a text, and whose shop
// values are given.
class CompactBrickTest : public ParagraphTest
{
protected:
    // The three texts are inserted as raw XML, so a caller has to encode the values it puts in
    // them. general holds the topic's settings, shopinfo the item's shop values and para the
    // content of p1.
    void openCatalogue(const char *mode, const QString &general, const QString &shopinfo,
                       const QString &para = "<title>Blue &amp; red</title><text>Nice</text>")
    {
        open(Topic("catalogue", general,
                   "<item uid=\"i1\"><brickvals>" + Para("p1", para) + "</brickvals><shopinfo>" +
                       shopinfo + "</shopinfo></item>"),
             mode);
        // Read only after open, since the item belongs to the topic just loaded. The topic has
        // exactly one item, so first never meets an empty list.
        item = topic->Item_GetAllItems().first();
        puid = topic->ShopItem_GetPUID(item);
    }
    // Without further arguments this is the ordinary small thumbnail. openCatalogue must have run,
    // because the call uses its topic and item.
    QString thumb(int layout, bool noToolbar = false, bool large = false)
    {
        return GenerateCompactBrick(*gen, *topic, para("p1"), item, 3, layout, noToolbar, large);
    }
    QString cartForm(bool priceOnly, bool cartButton = false)
    {
        // Only the last two arguments vary between tests. Besides the returned markup, the call
        // may add lines to gen->FGP_DocReadyJs.
        return GenerateCartForm(*gen, *topic, para("p1"), true, true, priceOnly, cartButton);
    }

    // Points into the topic opened last, and is set again by each openCatalogue. It is not deleted
    // here.
    TXMLTag *item = nullptr;
    QString puid;
};

// Expected wherever the paragraph has no picture in use, in large thumbnails as well as small
// ones.
static const QString Placeholder = "<img src=\"https://placehold.co/160x160\" alt=\"\">";

TEST_F(CompactBrickTest, Layouts_Golden)
{
    // The summary is stored as HTML that is itself XML-encoded. Reading it removes one level, so
    // the bold tag must come out as a real tag.
    openCatalogue("publish", {}, "<summary>Short &lt;b&gt;text&lt;/b&gt;</summary>");
    // Built from the same call that names the item's page, so the test does not depend on how the
    // name is formed. It needs the topic and item of the line above.
    const QString a = "<a href=\"" + site->GetPageFN(topic, item) + "\">";
    // Layouts 0 and 8 show only the picture and use a div; the others have a heading and use an
    // article. 8, 9 and 10 are centred, 3 and 4 float the picture left or right. Layout 10 puts
    // the summary after the caption without a paragraph around it, while 2, 3 and 4 keep it inside
    // the caption.
    const struct
    {
        int layout;
        QString html;
    } cases[] = {
        {0, "<div class=\"thumbnail\">" + a + Placeholder + "</a></div>"},
        {8, "<div class=\"thumbnail txt-center\">" + a + Placeholder + "</a></div>"},
        {9, "<article class=\"thumbnail txt-center\">" + a + Placeholder +
                "</a><div class=\"caption\"><h3>" + a + "Blue &amp; red</a></h3></div></article>"},
        {10, "<article class=\"thumbnail txt-center\">" + a + Placeholder +
                 "</a><div class=\"caption\"><h3>" + a +
                 "Blue &amp; red</a></h3></div>Short <b>text</b></article>"},
        {1, "<article class=\"thumbnail\">" + a + Placeholder + "</a><div class=\"caption\"><h3>" +
                a + "Blue &amp; red</a></h3></div></article>"},
        {2, "<article class=\"thumbnail\">" + a + Placeholder + "</a><div class=\"caption\"><h3>" +
                a + "Blue &amp; red</a></h3><p>Short <b>text</b></p></div></article>"},
        {3, "<article class=\"thumbnail\"><div class=\"float-l\" style=\"padding:8px\">" + a +
                Placeholder + "</a></div><div class=\"caption\"><h3>" + a +
                "Blue &amp; red</a></h3><p>Short <b>text</b></p></div></article>"},
        {4, "<article class=\"thumbnail\"><div class=\"float-r\" style=\"padding:8px\">" + a +
                Placeholder + "</a></div><div class=\"caption\"><h3>" + a +
                "Blue &amp; red</a></h3><p>Short <b>text</b></p></div></article>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        EXPECT_EQ(thumb(c.layout), c.html);
    }
    // Without a paragraph there is nothing to build from, and the result is an empty string and
    // not an empty frame.
    EXPECT_EQ(GenerateCompactBrick(*gen, *topic, nullptr, item, 0, 2, false, false), "");
}

TEST_F(CompactBrickTest, ThumbnailsOnly_NeitherPictureNorTitleLinks)
{
    openCatalogue("publish", {}, {});
    site->SetThumbOnlyCatalogs(true);
    // One layout with the picture alone, one with title and summary, and one centred with a title,
    // so both places that could hold a link are covered.
    for (int layout : {0, 2, 9}) {
        SCOPED_TRACE(layout);
        EXPECT_FALSE(thumb(layout).contains("<a ")) << thumb(layout).toStdString();
        EXPECT_TRUE(thumb(layout).contains(Placeholder));
    }
}

TEST_F(CompactBrickTest, Description_PlaceholderTextEmptySummaryAndNoText)
{
    // The placeholder text counts as no summary and leaves an empty paragraph. A summary that
    // already starts with its own paragraph is not wrapped again. In the last row the text is just
    // an empty paragraph, and the summary is then left out although it has content.
    const struct
    {
        const char *para;
        const char *summary;
        const char *caption; // what the caption holds after the title
    } cases[] = {
        {"<title>T</title><text>x</text>", "Lorem ipsum dolor sit amet", "</h3><p></p></div>"},
        {"<title>T</title><text>x</text>", "", "</h3><p></p></div>"},
        {"<title>T</title><text>x</text>", "&lt;p class=\"c\"&gt;Mine&lt;/p&gt;",
         "</h3><p class=\"c\">Mine</p></div>"},
        {"<title>T</title><text>&lt;p&gt; &lt;/p&gt;</text>", "Mine", "</h3></div>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.summary);
        openCatalogue("publish", {}, "<summary>" + QLatin1String(c.summary) + "</summary>",
                      QLatin1String(c.para));
        // Matching up to the closing tag also shows that nothing, such as a cart form, follows the
        // caption.
        EXPECT_TRUE(thumb(2).endsWith(QLatin1String(c.caption) + "</article>"))
            << thumb(2).toStdString();
    }
    // Without a title the thumbnail is no article and has no heading.
    openCatalogue("publish", {}, {}, "<text>x</text>");
    EXPECT_TRUE(thumb(2).startsWith("<div class=\"thumbnail\">"));
    EXPECT_FALSE(thumb(2).contains("<h3>"));
}

TEST_F(CompactBrickTest, DesignMarkup_ToolbarsAndEditableSummary)
{
    openCatalogue("design", {}, "<summary>Sum</summary>");
    const QString html = thumb(2);
    EXPECT_TRUE(html.startsWith("<article class=\"lve-editable thumbnail\" id=\"prod-p1\">"
                                "<div class=\"lve-toolbar\">"))
        << html.toStdString();
    // The summary's identifier is new in each generation, so the markup is checked in two pieces
    // on either side of it.
    EXPECT_TRUE(html.contains("<div class=\"lve-editable\"><div id=\"")) << html.toStdString();
    EXPECT_TRUE(
        html.contains("data-xmltagname=\"summary\"><p>Sum</p></div><div class=\"lve-toolbar\">"))
        << html.toStdString();
    EXPECT_TRUE(html.endsWith("</div><div style=\"clear:both\"></div></article>"));
    // Two generations, two fresh identifiers of the editable summary.
    EXPECT_NE(thumb(2), html);

    // Design mode without toolbars keeps the identifier and the clearing div but drops every
    // editing class, so the result differs from published markup too.
    const QString plain = thumb(2, true);
    EXPECT_TRUE(plain.startsWith("<article class=\"thumbnail\" id=\"prod-p1\">"))
        << plain.toStdString();
    EXPECT_FALSE(plain.contains("lve-"));
    EXPECT_TRUE(plain.endsWith("<div style=\"clear:both\"></div></article>"));
}

TEST_F(CompactBrickTest, Picture_SizesAndRibbonOfLargeThumbnails)
{
    // Both the ribbon and the frame are set, because the test is about where the ribbon lands on a
    // framed picture.
    openCatalogue("publish", {}, {},
                  "<title>T</title><picture used=\"yes\"><piclist><pic><muid>a.png</muid></pic>"
                  "</piclist><ribbon_text>New</ribbon_text><frame>wide-border</frame></picture>");
    // The xlarge copy is there so that the large thumbnail has a choice: it must take medium
    // although a bigger folder also has the picture.
    for (const char *folder : {"thumb", "medium", "xlarge"}) {
        const QString dir = siteDir() + "/Design/_media/img/" + folder + "/";
        QDir().mkpath(dir);
        // The thumb copy is 160 by 90 and the other two are 900 by 90, so the files differ in real
        // size and not just in folder.
        QImage picture(folder == QLatin1String("thumb") ? 160 : 900, 90, QImage::Format_RGB32);
        picture.fill(Qt::white);
        ASSERT_TRUE(picture.save(dir + "a.png", "PNG"));
    }
    // Gives the paragraph's media identifier an entry with a file name; the paragraph itself names
    // only the identifier.
    ASSERT_TRUE(site->FMediaLib->FXMLData->Parse(
        "<medialib><media uid=\"a.png\"><dstfn>a.png</dstfn></media></medialib>"));
    const QString small = thumb(0);
    EXPECT_TRUE(small.contains(" src=\"_media/img/thumb/a.png\"")) << small.toStdString();
    EXPECT_TRUE(small.contains("<div class=\"ribbon-wrapper\" style=\"right:calc(50% - 90px)\">"));
    const QString large = thumb(0, false, true);
    EXPECT_TRUE(large.contains(" src=\"_media/img/medium/a.png\"")) << large.toStdString();
    EXPECT_TRUE(large.contains("<div class=\"ribbon-wrapper\" style=\"top:-6px\">"))
        << large.toStdString();
    // The picture without a picture object shows the placeholder, at its one size.
    para("p1")->FindTag("picture")->SetAttr("used", "no");
    EXPECT_TRUE(thumb(0, false, true).contains(Placeholder));
}

TEST_F(CompactBrickTest, CartForm_PlaceholderAndScriptLines)
{
    const struct
    {
        const char *shopinfo;
        // The first flag is the reverse of this setting: showing the reference gives false for
        // hiding it. The other flags follow the item and the call, and a price of 0 still leaves
        // the item orderable.
        bool showRef;
        const char *flags; // hide-reference, orderable, cart button, compacted
    } cases[] = {
        {"<price>12.50</price>", true, "false,true,true,true"},
        {"<price>12.50</price><disable_order>1</disable_order>", true, "false,false,true,true"},
        {"<price>0</price>", false, "true,true,true,true"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shopinfo);
        openCatalogue("publish", "<useprice>1</useprice><usecart>1</usecart>",
                      QLatin1String(c.shopinfo));
        site->SetDisplayCatalogReference(c.showRef);
        // The comment node is all the markup holds; the prices and the button come from the script
        // checked next.
        EXPECT_EQ(cartForm(false, true), "<div id=\"" + puid + "\"><!----></div>");
        // Takes the second of the four flags. For "false,false,true,true" that is false, which the
        // closing "up" call must repeat.
        const QString orderable = QString::fromLatin1(c.flags).section(',', 1, 1);
        EXPECT_EQ(gen->FGP_DocReadyJs, "$(\"#" + puid + "\").html(dosc(\"dp\",\"" + puid + "\"," +
                                           QLatin1String(c.flags) + "));dosc(\"up\",\"" + puid +
                                           "\"," + orderable + ");");
        const MarkupReport report = CheckMarkup("<script>" + gen->FGP_DocReadyJs + "</script>");
        // Stops here if the checker did not run, because an empty list of problems would then mean
        // nothing.
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList());
    }
}

TEST_F(CompactBrickTest, CartForm_PricesByTopicSettingsAndPriceText)
{
    // A block appears only if the topic shows prices and the price reads as a number. Empty text,
    // "on request" and "1.234.5" with its two dots all give nothing. Asking for the price alone
    // writes it directly even when the cart is on.
    const struct
    {
        const char *general;
        const char *price;
        bool priceOnly;
        const char *start; // null: no price block
    } cases[] = {
        {"<useprice>1</useprice>", "12.50", false, "<table style="},
        {"<useprice>1</useprice>", "12.50", true, "<div style=\"text-align:center\"><span"},
        {"<useprice>1</useprice><usecart>1</usecart>", "12.50", true, "<div style=\"text-align"},
        {"<useprice>1</useprice><usecart>1</usecart>", "on request", false, nullptr},
        {"<useprice>1</useprice>", "", false, nullptr},
        {"<useprice>1</useprice>", "1.234.5", false, nullptr},
        {"", "12.50", false, nullptr},
    };
    // French writes decimals with a comma, while the stored price uses a dot. The same rows must
    // hold under both locales, so reading "12.50" must not follow the user's settings.
    for (const char *locale : {"en_US", "fr_FR"}) {
        ScopedUserLocale user{QLatin1String(locale)};
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(locale) + " " + c.general + " " + c.price);
            openCatalogue("publish", QLatin1String(c.general),
                          "<price>" + QLatin1String(c.price) + "</price>");
            const QString html = cartForm(c.priceOnly);
            if (c.start) {
                EXPECT_TRUE(html.startsWith(QLatin1String(c.start))) << html.toStdString();
                EXPECT_TRUE(html.contains("<span class=\"qx-price\">")) << html.toStdString();
            } else {
                EXPECT_EQ(html, "");
            }
            // None of these rows uses the script: either the price is written straight into the
            // markup or there is no form.
            EXPECT_EQ(gen->FGP_DocReadyJs, "");
        }
    }
}

TEST_F(CompactBrickTest, CartForm_InThumbnailsWhenPricesShow)
{
    // The cart stays off, so the price is visible in the markup itself and not left to a
    // placeholder.
    openCatalogue("publish", "<useprice>1</useprice>", "<price>5</price>");
    EXPECT_TRUE(thumb(0).contains("</a><div style=\"text-align:center\"><span class=\"qx-price\">"))
        << thumb(0).toStdString();
    // Layout 0 gets just the centred price after its picture link, whereas layout 2 gets the full
    // table after the summary. The summary's paragraph is empty because the item has none.
    EXPECT_TRUE(thumb(2).contains("</h3><p></p><table style=")) << thumb(2).toStdString();
    EXPECT_FALSE(thumb(9).contains("qx-price"));
}

TEST_F(CompactBrickTest, StockStatus_ExactNamesOnly)
{
    openCatalogue("publish", {}, {});
    // The last three rows show that names are matched exactly: other capitals, a leading space and
    // an empty name all give neither an identifier nor a label.
    const struct
    {
        const char *name;
        const char *id;
        const char *label;
    } cases[] = {
        {"instock", "STS_OK", "Stock status: In stock"},
        {"limited", "STS_LTD", "Stock status: Limited quantity"},
        {"7days", "STS_OUT_1", "Stock status: 7 days"},
        {"7to15days", "STS_OUT_2", "Stock status: 7 to 15 days"},
        {"15daysmore", "STS_OUT_3", "Stock status: 15 days or more"},
        {"unknowndelay", "STS_OUT_4", "Stock status: Unknown delay"},
        {"outofstock", "STS_OUT_DEF", "Stock status: Out of stock"},
        {"InStock", "", ""},
        {" instock", "", ""},
        {"", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(site->GetStockStatusIDFromInternalName(QLatin1String(c.name)), c.id);
        const QString label = site->GetStockStatusLabelFromInternalName(QLatin1String(c.name));
        // The site message of the site language; its message id when it has no text.
        if (*c.label)
            EXPECT_FALSE(label.isEmpty());
        else
            EXPECT_EQ(label, "");
    }
}

TEST_F(CompactBrickTest, HostileValues_StayInTheirPlaces)
{
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        for (const char *mode : {"design", "publish"}) {
            // Encoded so that the catalogue's XML still parses and the value reaches the generator
            // whole.
            const QString v = TXMLTag::EncodeXMLEntities(hostile.value);
            // The summary is encoded twice because it is kept as HTML: first the value is turned
            // into HTML text, then that HTML into XML. The other fields are plain text and need
            // one step.
            openCatalogue(mode, "<useprice>1</useprice>",
                          "<price>3</price><strikedprice>" + v + "</strikedprice><reference>" + v +
                              "</reference><summary>" +
                              TXMLTag::EncodeXMLEntities(HTMLEscapeText(hostile.value, "<br>")) +
                              "</summary>",
                          "<title>" + v + "</title><text>" + v + "</text>");
            // Layout 0 has the picture and price, 2 adds the caption with title and summary, and
            // 10 places the summary outside the caption.
            for (int layout : {0, 2, 10}) {
                const QString html = thumb(layout);
                // The lists admit the handlers, drawing elements and attributes that the design
                // toolbars bring along. The same lists serve both modes, so publish output is not
                // held to a stricter one.
                const MarkupReport report =
                    CheckMarkup(html, {"onclick", "ondblclick"}, {"svg", "path", "g"},
                                {"viewbox", "d", "xmlns", "fill", "contenteditable"});
                ASSERT_TRUE(report.ran) << report.error.toStdString();
                EXPECT_EQ(report.problems, QStringList()) << mode << html.toStdString();
            }
        }
    }
}

TEST_F(CompactBrickTest, CartForm_InTheItemPageParagraph)
{
    openCatalogue("publish", "<useprice>1</useprice><usecart>1</usecart>", "<price>5</price>");
    // The last argument is what asks for the form; the shorter call at the end of this test leaves
    // it out and must give no placeholder.
    const QString html = GenerateBrick(*gen, *topic, para("p1"), false, false, true);
    EXPECT_TRUE(html.contains("</h1><div id=\"" + puid + "\"><!----></div>")) << html.toStdString();
    // The last flag is false here, whereas the cart form tests above expect true: the item's own
    // page shows the form in full and not compacted.
    EXPECT_TRUE(gen->FGP_DocReadyJs.contains("\",false,true,true,false));"))
        << gen->FGP_DocReadyJs.toStdString();
    EXPECT_FALSE(GenerateBrick(*gen, *topic, para("p1")).contains("<!---->"));
}

// The program's own maker file names the service; the thumbnails ask it for pictures over https.
TEST(PlaceholdServiceAddress, TheProgramsServiceOverHttps)
{
    // The address ends in a slash, so a size such as 160x160 can follow it directly. The
    // Placeholder constant starts with the same address and has to change along with it.
    EXPECT_EQ(PlaceholdServiceAddress(), "https://placehold.co/");
}

} // namespace uqxCompactBrick_test
