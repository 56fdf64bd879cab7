/*
 * Checks the HTML built for a ratings paragraph, shown as a list or as a slide show, along with
 * its stars and its sample content. Most tests open a page whose paragraph "p1" is put together by
 * RatingsPara and Rating, then call generate, which runs BrickVal_GenerateRatings and can hand
 * back the width text it sets. A slide show also leaves its script in gen->FGP_DocReadyJs. The
 * picture tests first put an image into the media library, then swap the ratings object of the
 * open page for each case. Stars and samples are also tested directly, through GetRatingStars and
 * GetRatingsSample.
 */
#include "generator/paragraphs/uqxParaRatings.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "generator/uqxDesignKey.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"

#include "support/MarkerValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QImage>

namespace uqxParaRatings_test {

// A ratings paragraph "p1" with the object's options and ratings.
static QString RatingsPara(const QString &options, const QString &ratings)
{
    // The outer ratings tag holds the settings and the inner one of the same name holds the
    // entries. Arguments are pasted in as XML, so a text with angle brackets must arrive already
    // escaped.
    return "<brickval uid=\"p1\"><ratings used=\"yes\">" + options + "<ratings>" + ratings +
           "</ratings></ratings></brickval>";
}

static QString Rating(const QString &name, const QString &text, const QString &more = {})
{
    // Further tags such as value or img go in through more. Without a value the rating shows full
    // stars: five by default, one when maxrate is 1.
    return "<rating><name>" + name + "</name><text>" + text + "</text>" + more + "</rating>";
}

// Stars written as F (full), H (half) and O (empty).
static QString Compact(QString stars)
{
    // Just stars without a size class match, so a caller has to strip " fa-lg" and the like first.
    // The closing quote in each pattern keeps the full star from matching the start of the other
    // two.
    stars.replace("<i class=\"fa fa-star-half-full\"></i>", "H");
    stars.replace("<i class=\"fa fa-star-o\"></i>", "O");
    stars.replace("<i class=\"fa fa-star\"></i>", "F");
    return stars;
}

class RatingsTest : public ParagraphTest
{
protected:
    QString generate(QString *objW = nullptr)
    {
        // A start value the generator would not produce shows whether it really sets the argument:
        // a list must clear it, and a slide show must put its width there.
        QString W = "unchanged";
        const QString html = BrickVal_GenerateRatings(*gen, *topic, para("p1"), W);
        if (objW)
            *objW = W;
        return html;
    }
};

TEST(Ratings, StarsOfValueAndPlaces)
{
    // With a maxrate, empty stars fill up the row and anything above is cut: "1.5" of 3 gives FHO,
    // and "5.5" of 5 loses its half. With 0 there are no empty stars, so "2.5" gives FFH. Text
    // that is not a number counts as zero.
    const struct
    {
        const char *value;
        int maxrate;
        const char *stars;
    } cases[] = {
        {"4.5", 5, "FFFFH"}, {"3", 5, "FFFOO"}, {"7", 5, "FFFFF"},   {"2.5", 0, "FFH"},
        {"3", 0, "FFF"},     {"0", 3, "OOO"},   {"5.5", 5, "FFFFF"}, {"1.5", 3, "FHO"},
        {"", 2, "OO"},       {"abc", 0, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " / " + std::to_string(c.maxrate));
        EXPECT_EQ(Compact(GetRatingStars(c.value, c.maxrate, {})), c.stars);
    }
    // The size is appended to the class list as it stands, so it has to bring its own leading
    // space.
    EXPECT_EQ(GetRatingStars("1.5", 2, " fa-2x"),
              "<i class=\"fa fa-star fa-2x\"></i><i class=\"fa fa-star-half-full fa-2x\"></i>");
    // A value far beyond any rating does not make a page of stars.
    EXPECT_EQ(Compact(GetRatingStars("99999999999999", 0, {})), QString(100, 'F'));
    // The limit of 100 holds for the places as well as for the value; here it leaves two full
    // stars and 98 empty ones.
    EXPECT_EQ(Compact(GetRatingStars("2", 100000, {})).size(), 100);
}

TEST_F(RatingsTest, GoldenListOfOneRating)
{
    // The entry covers three conversions: {CRLF} becomes a br tag, the text read from XML as "<b>"
    // is escaped again for HTML, and the two spaces in the name are kept as non-breaking ones.
    open(Topic("page", {},
               Item(RatingsPara(
                   "<color2>#333</color2><size>fa-2x</size>",
                   Rating("Ann  Lee", "Great{CRLF}work &lt;b&gt;", "<value>4.5</value>")))),
         "publish");
    QString W;
    EXPECT_EQ(
        generate(&W),
        QString::fromUtf8(
            "<div style=\"width:100%;margin:0 1em 1em 0;text-align:left;overflow:hidden;\">"
            "<div style=\"width:100%;margin:0 1em 1em 0;text-align:left;overflow:hidden;\">"
            "<p style=\"line-height:1.4em;position:relative;\"><span style=\"font-size:1.4em;"
            "color:#333\">«</span>Great<br>work &lt;b&gt;<span style=\"position:absolute;"
            "bottom:.1em;font-size:1.4em;color:#333\">»</span></p><span style=\"color:"
            "#ff9800\"><i class=\"fa fa-star fa-2x\"></i><i class=\"fa fa-star fa-2x\"></i>"
            "<i class=\"fa fa-star fa-2x\"></i><i class=\"fa fa-star fa-2x\"></i><i class=\"fa "
            "fa-star-half-full fa-2x\"></i></span> <span style=\"color:#333;font-size:120%\">"
            "Ann&nbsp;&nbsp;Lee</span></div></div>"));
    // A list carries its width in its own div style, so nothing is passed back to the caller.
    EXPECT_EQ(W, "");
}

TEST_F(RatingsTest, QuoteStylesAndOrder)
{
    // Quote 0 leaves out the marks, 2 uses curly ones and 3 puts straight ones into the text,
    // outside the coloured span. Style 1 moves stars and name above the text. A bare width of 500
    // is taken as pixels, 80% stays as it is, and an empty width falls back to 100%.
    const struct
    {
        const char *options;
        const char *expected; // the first block after its two openings
    } cases[] = {
        {"<quote>0</quote>",
         "<p>Good</p><span style=\"color:#ff9800\">FFFFF</span> Bo</div></div>"},
        {"<quote>0</quote><color2>red</color2><fontsize>90%</fontsize>",
         "<p style=\"font-size:90%\"><span style=\"color:red\">Good</span></p>"},
        {"<quote>2</quote><style>1</style>",
         "<span style=\"color:#ff9800\">FFFFF</span> <span style=\"\">Bo</span><p "
         "style=\"line-height:1.3em;position:relative;\"><span style=\"font-size:1.3em\">“</span>"
         "Good<span style=\"position:absolute;bottom:.1em;font-size:1.3em\">”</span></p></div>"},
        {"<quote>3</quote><size>fa-3x</size>", "<p>\"Good\"</p><span style=\"color:#ff9800\">"},
        {"<quote>3</quote><color2>red</color2><size>fa-3x</size>",
         "<p>\"<span style=\"color:red\">Good</span>\"</p>"},
        {"<quote>3</quote><size>fa-3x</size><maxrate>1</maxrate>",
         "</span> <span style=\"font-style:italic;font-size:130%\">Bo</span></div>"},
        {"<align>center</align><quote>0</quote>",
         "<div style=\"width:100%;margin:0 1em 1em 0;overflow:hidden;\"><p>Good</p>"},
        {"<width>500</width><quote>0</quote>", "<div style=\"width:500px;"},
        {"<width>80%</width><quote>0</quote>", "<div style=\"width:80%;"},
        {"<width></width><quote>0</quote>", "<div style=\"width:100%;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options);
        open(Topic("page", {}, Item(RatingsPara(c.options, Rating("Bo", "Good")))), "publish");
        QString html = generate();
        // Size classes are removed before Compact runs, because it recognises plain stars only.
        // The effect of a size is therefore seen here in the name's font size, such as 130% for
        // fa-3x.
        html.replace(" fa-lg\"", "\"");
        html.replace(" fa-3x\"", "\"");
        html = Compact(html);
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.expected))) << html.toStdString();
    }
}

TEST_F(RatingsTest, SeparatorsBetweenListedRatingsOnly)
{
    // From two ratings on, each one is followed by a line, the last included, so two ratings give
    // two lines. A single rating, quote 0 and a slide show have none.
    const struct
    {
        const char *options;
        int ratings;
        int separators;
        // The line expected in the HTML, drawn in color2 when that is set; null where no line is
        // expected.
        const char *hr;
    } cases[] = {
        {"", 2, 2, "<hr style=\"margin:8px 0 0 0;\">"},
        {"<color2>#123456</color2>", 3, 3,
         "<hr style=\"margin:8px 0 0 0;opacity:.3;border-top:0;border-bottom: 1px solid "
         "#123456;\">"},
        {"", 1, 0, nullptr},
        {"<quote>0</quote>", 2, 0, nullptr},
        {"<display>slide</display>", 2, 0, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options);
        QString ratings;
        for (int i = 0; i < c.ratings; ++i)
            ratings += Rating("A", "B");
        open(Topic("page", {}, Item(RatingsPara(c.options, ratings))), "publish");
        const QString html = generate();
        // Counting with the trailing space matches the tags by their attributes, so the count
        // holds whichever style the line has.
        EXPECT_EQ(html.count("<hr "), c.separators) << html.toStdString();
        if (c.hr) {
            EXPECT_TRUE(html.contains(c.hr)) << html.toStdString();
        }
    }
}

TEST_F(RatingsTest, SlideShowWithFadedFirstSlide)
{
    for (const char *mode : {"publish", "design"}) {
        SCOPED_TRACE(mode);
        open(
            Topic("page", {},
                  Item(RatingsPara("<display>slide</display><width>600</width><align>center</align>"
                                   "<slider><speed>5</speed></slider><maxrate>1</maxrate>",
                                   Rating("Al", "One") + Rating("Bo", "Two")))),
            mode);
        // Design mode changes one detail in the expected HTML: the first real slide has an empty
        // style attribute.
        const bool design = QLatin1String(mode) == "design";
        QString W;
        const QString html = generate(&W);
        // The width passed back carries a further declaration behind it, so it can only be used at
        // the place of a width value inside a style.
        EXPECT_EQ(W, "600px;margin-bottom:0");
        // Content of the first slide, including the closing tag of its item. It is expected twice,
        // first in the faded starting item and then in the real first slide, and the second slide
        // is derived from it by replacing text and name.
        const QString slide1 =
            "<div style=\"justify-content:center;display:flex;flex-wrap:wrap;align-items:center;"
            "flex-direction:column;text-align:center\"><p style=\"line-height:1.4em;position:"
            "relative;\"><span style=\"font-size:1.4em\">«</span>One<span style=\"font-size:1.4em"
            "\">»</span></p><span style=\"color:#ff9800;line-height:1.2\"><i class=\"fa fa-star "
            "fa-lg\"></i></span><span><span style=\"\">Al</span></span></div></div>";
        // Two ratings give three items and three indicators, because the starting item
        // p1-initcitem and its indicator p1-idctr come on top. The indicators stay hidden until
        // the script has removed that extra pair.
        EXPECT_EQ(
            html,
            QString::fromUtf8(
                "<div id=\"p1-carousel\" class=\"carousel slide\" style=\"max-width:100%;"
                "width:600px;margin-top:8px;\"><ol class=\"carousel-indicators\" "
                "style=\"left:calc( 50% - 12px * 2 / 2 );top:-10px;display:none\">"
                "<li id=\"p1-idctr\" data-target=\"#p1-carousel\" data-slide-to=\"0\" "
                "class=\"active small\"><!----></li><li data-target=\"#p1-carousel\" "
                "data-slide-to=\"0\" class=\"active small\"><!----></li><li "
                "data-target=\"#p1-carousel\" data-slide-to=\"1\" class=\"active small\">"
                "<!----></li></ol><div class=\"carousel-inner\"><div id=\"p1-initcitem\" "
                "class=\"active item\" style=\"opacity:0.3;\">") +
                slide1 + (design ? "<div class=\"item\" style=\"\">" : "<div class=\"item\">") +
                slide1 + "<div class=\"item\" >" +
                QString(slide1).replace("One", "Two").replace(">Al<", ">Bo<") + "</div></div>");
        // Speed is given in seconds and becomes milliseconds, so 5 turns into interval:5000. The
        // script moves on to the first real slide at once and removes the starting item after 700
        // ms, when the change has had time to run.
        EXPECT_EQ(gen->FGP_DocReadyJs.contains(
                      "$(\"#p1-carousel\").carousel({interval:5000});$(\"#p1-carousel\")."
                      "carousel(\"next\");setTimeout(()=>{$(\"#p1-initcitem\").remove();"
                      "$(\"#p1-idctr\").remove();$(\"#p1-carousel\").find(\".carousel-indicators\")"
                      ".show();},700);"),
                  true)
            << gen->FGP_DocReadyJs.toStdString();
        // Slides get no edit buttons, not even in design mode, unlike the entries of a list.
        EXPECT_FALSE(html.contains("appmsg"));
    }
}

TEST_F(RatingsTest, SlideLayoutsBesideThePicture)
{
    // The page is opened once with an empty object; each case below replaces that object and keeps
    // the page and the media library.
    open(Topic("page", {}, Item(RatingsPara({}, {}))), "publish");
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString file = filePath("face.png");
    ASSERT_TRUE(picture.save(file));
    // The returned name is what the ratings refer to in their muid tag. A failure stops the test
    // here, since each case needs the picture.
    ASSERT_EQ(site->FMediaLib->AddMedia(file, {}, {}, {}, {}, 0), "face.png");
    // A width of 100px counts as narrow, while 200 and 50% count as wide. Style 1 puts stars and
    // name above the text within the column. The align setting picks the picture's side, and with
    // it whether the picture comes before or after the column in the HTML.
    const struct
    {
        const char *options;
        const char *expected;
    } cases[] = {
        // Narrow pictures leave the text below the row; wide ones put it in the column.
        {"<align>left</align><img><width>100px</width></img>",
         "<div style=\"display:flex;flex-direction:row\"><div class=\"imgcarousel-left\"><img "},
        {"<align>left</align><img><width>100px</width></img>",
         "max-width:70%\"><span style=\"color:#ff9800;line-height:1.2;margin-bottom:8px\">"},
        {"<align>left</align><img><width>100px</width></img>", "</div></div><p style="},
        {"<align>right</align><img><width>200</width></img><style>1</style>",
         "max-width:70%\"><span style=\"color:#ff9800;line-height:1.2;margin-bottom:8px\"><i "
         "class=\"fa fa-star fa-lg\"></i></span><span style=\"margin-bottom:0.8em\"><span "
         "style=\"\">Al</span></span><p style=\"line-height:1.4em;position:relative;\">"},
        {"<align>right</align><img><width>200</width></img><style>1</style>",
         "»</span></p></div><div class=\"imgcarousel-right\"><img "},
        {"<align>right</align><img><width>50%</width></img><style>1</style>",
         "»</span></p></div><div class=\"imgcarousel-right\"><img "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options);
        TXMLTag *p1 = para("p1");
        // Removing the old object first keeps the settings of the previous case from leaking into
        // this one; FindTag with true then makes an empty tag for ParseXML to fill.
        p1->DeleteTag("ratings");
        ASSERT_TRUE(
            p1->FindTag("ratings", true)
                ->ParseXML("<ratings used=\"yes\"><display>slide</display><maxrate>1</maxrate>" +
                           QString(c.options) + "<ratings>" +
                           Rating("Al", "One", "<img><muid>face.png</muid></img>") +
                           "</ratings></ratings>"));
        const QString html = generate();
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.expected))) << html.toStdString();
    }
}

TEST_F(RatingsTest, PictureFrames)
{
    open(Topic("page", {}, Item(RatingsPara({}, {}))), "publish");
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::green);
    const QString file = filePath("face.png");
    ASSERT_TRUE(picture.save(file));
    ASSERT_EQ(site->FMediaLib->AddMedia(file, {}, {}, {}, {}, 0), "face.png");
    // The rounded frame is made with style declarations and the wood frame with a class on the img
    // tag. Without an align setting the picture stands on the left.
    const struct
    {
        const char *options;
        const char *block;
        // Start of the img tag's style attribute, or null where the style is not checked.
        const char *img;
    } cases[] = {
        {"", "<div class=\"imgcarousel-left\"><img ", nullptr},
        {"<img><frame>rounded</frame></img>", "<div class=\"imgcarousel-left\"><img ",
         "border-radius:50%;overflow:hidden;"},
        {"<img><frame>wood</frame></img><align>center</align>",
         "<div class=\"imgcarousel-center imgc-center5px\"><img class=\"frm-wood\" ", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options);
        TXMLTag *p1 = para("p1");
        p1->DeleteTag("ratings");
        ASSERT_TRUE(p1->FindTag("ratings", true)
                        ->ParseXML("<ratings used=\"yes\">" + QString(c.options) + "<ratings>" +
                                   Rating("Al", "One", "<img><muid>face.png</muid></img>") +
                                   "</ratings></ratings>"));
        const QString html = generate();
        EXPECT_TRUE(html.contains(c.block)) << html.toStdString();
        if (c.img) {
            // Cuts out the first img tag up to its closing bracket, so that styles of the elements
            // around it cannot satisfy the checks.
            const qsizetype img = html.indexOf("<img ");
            const QString tag = html.mid(img, html.indexOf('>', img) - img);
            EXPECT_TRUE(tag.contains(QString(" style=\"") + c.img)) << tag.toStdString();
            // Browsers keep only the first of two attributes with the same name, so the frame's
            // style has to be merged with the picture's other styles into one attribute.
            EXPECT_EQ(tag.count(" style=\""), 1) << tag.toStdString();
        }
    }
}

TEST_F(RatingsTest, DesignEditButtonsCarryHandleAndIndex)
{
    open(Topic("page", {}, Item(RatingsPara({}, Rating("A", "B") + Rating("C", "D")))), "design");
    // The handle names the paragraph in the edit command, and the number after it is the rating's
    // position counted from 0. The command for the second rating therefore ends in ",1".
    const QString N = site->ElementHandle(para("p1"));
    const QString html = generate();
    for (int i : {0, 1})
        EXPECT_TRUE(html.contains(
            "<a class=\"lve-toolbar lve-toolbar-btn\" style=\"color:black;z-index:2;position:"
            "absolute;right:calc(50% - 10px);top:0;\" title=\"" +
            HTMLEscapeAttr(_("Modify") + " " + _("Rating").toLower()) +
            "\" href=\"javascript:;\" data-znv-onclick=\"" + PageKeyMark(gen->PageKey()) +
            "appmsg('edit_rating:" + N + "," + QString::number(i) +
            "');\"><i class=\"fa fa-pencil\"></i></a><hr"))
            << html.toStdString();
    // Two ratings with two nested blocks each make four; both blocks are positioned so that the
    // button can be placed inside them.
    EXPECT_EQ(html.count("overflow:hidden;position:relative;\" class=\"lve-editable\">"), 4);

    // The same page is generated again with theme editing on, which must take away the buttons and
    // the editable marks although the mode is still design.
    setSwitch(&TQxDesignSwitches::ThemeEditing, true);
    const QString theme = generate();
    EXPECT_FALSE(theme.contains("appmsg"));
    EXPECT_FALSE(theme.contains("lve-editable"));
}

TEST_F(RatingsTest, Samples)
{
    EXPECT_EQ(GetRatingsSample("text", 5), "Elementum ornare sapien");
    // Sample names repeat: index 7 gives the same one as index 1, so a list may ask for any number
    // of them.
    EXPECT_EQ(GetRatingsSample("name", 7), GetRatingsSample("name", 1));
    EXPECT_NE(GetRatingsSample("name", 0), GetRatingsSample("name", 1));
    const QString images = ProgramServices().TemplatesDir() + "images/";
    // The pictures fit a cycle of six: index 6 is back at avatar.png like index 0, and 9 gives
    // avatar3.png as 3 would. Indexes 0 and 1 share a file, which has no number in its name.
    const struct
    {
        int index;
        const char *file;
    } pictures[] = {{0, "avatar.png"},  {1, "avatar.png"}, {2, "avatar2.png"},
                    {5, "avatar5.png"}, {6, "avatar.png"}, {9, "avatar3.png"}};
    for (const auto &p : pictures) {
        SCOPED_TRACE(p.index);
        EXPECT_EQ(GetRatingsSample("img", p.index), images + p.file);
        // Loading the file shows that it exists in the templates and is a readable image, which
        // comparing paths would not.
        EXPECT_FALSE(QImage(GetRatingsSample("img", p.index)).isNull());
    }
    // Builds the expected text from the translated one: the angle brackets at both ends are cut
    // off and the first letter is raised, so "<not defined yet>" becomes "Not defined yet".
    QString undefined = _("<not defined yet>");
    undefined = undefined.mid(1, undefined.size() - 2);
    undefined[0] = undefined[0].toUpper();
    EXPECT_EQ(GetRatingsSample("link", 0),
              "<a href=\"javascript:alert('" + _("Link") + " : " + undefined + "');\"></a>");
    // A kind that is not known gives the general placeholder and not an empty string.
    EXPECT_EQ(GetRatingsSample("other", 0), _("<no label>"));
}

TEST_F(RatingsTest, HostileValuesStayText)
{
    for (const HostileValue &hostile : HostileValuesWithMarkers()) {
        for (const char *mode : {"publish", "preview", "design"}) {
            for (const char *display : {"list", "slide"}) {
                SCOPED_TRACE(std::string(hostile.what) + " " + mode + " " + display);
                // Two ratings are needed for the list to draw its separators, whose colour is one
                // of the hostile values.
                open(Topic("page", {}, Item(RatingsPara({}, Rating("a", "b") + Rating("c", "d")))),
                     mode);
                TXMLTag *p1 = para("p1");
                // Dotted names reach into nested tags, so img.width is the width tag inside img.
                // Display is left out because it is what selects the layout.
                for (const char *field : {"width", "fontsize", "align", "color1", "color2", "style",
                                          "quote", "img.frame", "img.width", "slider.indicators",
                                          "slider.speed", "size", "maxrate"})
                    p1->WriteString(QString("ratings.") + field, hostile.value);
                // Written with a valid value so that both layouts really run with hostile
                // settings.
                p1->WriteString("ratings.display", display);
                for (TXMLTag *rating : p1->FindTag("ratings.ratings")->FindTags("rating"))
                    for (const char *field : {"name", "text", "value", "img.muid"})
                        rating->WriteString(field, hostile.value);
                QString W;
                const QString html = generate(&W);
                // The width passed back is checked inside a style attribute and the start-up
                // script inside a script element, the places where these texts have to hold.
                const MarkupReport report =
                    CheckMarkup(html + "<div style=\"width:" + W + "\"></div><script>" +
                                    gen->FGP_DocReadyJs + "</script>",
                                {"onclick"});
                // An empty list of problems means nothing unless the checker has run.
                ASSERT_TRUE(report.ran) << report.error.toStdString();
                QStringList problems = report.problems;
                // Edit buttons have "javascript:;" as their address and there is one for each
                // listed rating, so every such report is dropped here.
                problems.removeAll("script address in href of <a>");
                EXPECT_EQ(problems, QStringList()) << html.toStdString();
                // A tag outside this list could only come from a value that broke out of its
                // place. There is no img in it, so a hostile muid must not produce a picture
                // either.
                for (const MarkupReport::Element &e : report.elements)
                    EXPECT_TRUE(QStringList({"div", "p", "span", "i", "a", "hr", "br", "ol", "li",
                                             "kbd", "script", "html", "head", "body"})
                                    .contains(e.tag))
                        << e.tag.toStdString();
            }
        }
    }
}

} // namespace uqxParaRatings_test
