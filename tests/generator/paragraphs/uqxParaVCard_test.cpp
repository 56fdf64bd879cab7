/*
 * Compares the markup, style and script generated for a paragraph of cards with literal text.
 * CardsPara and Card build the paragraph's XML, open loads it in a mode, and generate runs the
 * generator, so open has to come first. The cards come back as HTML, while a marquee also leaves
 * its style in gen->FGP_DocCss and its script in gen->FGP_DocCodeJs, which the marquee tests read
 * after generate. Some tests change the opened paragraph between the two steps, for values that
 * could not be written as XML text or for a changed uid.
 */
#include "generator/paragraphs/uqxParaVCard.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "generator/uqxDesignKey.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"

#include "support/GenerationSource.h"
#include "support/MarkerValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QImage>
#include <QRegularExpression>

namespace uqxParaVCard_test {

// The edit buttons of design pages draw their icon as svg, so these names are passed to
// CheckMarkup along with the attribute list below.
static const QStringList SvgElements = {"svg", "path"};
static const QStringList SvgAttributes = {"xmlns", "viewbox", "d"};

// A cards paragraph "p1" with the object's options and cards.
static QString CardsPara(const QString &options, const QString &cards, const QString &more = {})
{
    // The tag vcard occurs at two levels: the outer one holds the options, the ones inside vcards
    // are the single cards. The text in more stands beside the outer one, as a setting of the
    // paragraph itself.
    return "<brickval uid=\"p1\">" + more + "<vcard used=\"yes\">" + options + "<vcards>" + cards +
           "</vcards></vcard></brickval>";
}

static QString Card(const QString &inner)
{
    // The inner text is raw XML, so a link's anchor has to be written with entities. An empty
    // argument gives a card without any field.
    return "<vcard>" + inner + "</vcard>";
}

// Square, rounded and letterbox cards carry this on the card itself, circle and oval ones on the
// picture area and the overlay.
static const QString Shadow =
    "box-shadow:0 4px 10px 0 rgba(0,0,0,.2),0 4px 20px 0 rgba(0,0,0,.19);";

class VCardTest : public ParagraphTest
{
protected:
    // The paragraph's cards; a paragraph whose uid a test changed is passed by itself.
    QString generate(TXMLTag *paragraph = nullptr)
    {
        // The start text makes the check below prove that the generator empties this argument, on
        // every call of every test.
        QString W = "unchanged";
        const QString html =
            BrickVal_GenerateVCard(*gen, *topic, paragraph ? paragraph : para("p1"), W);
        EXPECT_EQ(W, "");
        return html;
    }
    // The uid of a new picture of the library.
    QString addPicture(const QString &name)
    {
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        const QString file = filePath(name);
        // A fatal ASSERT needs a function returning void, so this helper can only record the
        // failure and go on.
        EXPECT_TRUE(picture.save(file));
        return site->FMediaLib->AddMedia(file, {}, {}, {}, {}, 0);
    }
};

// The link is written twice, around the picture area and around the name, while the text stays
// outside it; the anchor's own text x is dropped. The {CRLF} in the name becomes a line break, and
// its angle brackets, decoded by the XML, come out escaped again.
TEST_F(VCardTest, GoldenCardWithLink)
{
    open(Topic("page", {},
               Item(CardsPara("<align>left</align>",
                              Card("<name>Ann{CRLF}&lt;Lee&gt;</name><text>Chef</text>"
                                   "<link>&lt;a href=\"https://x.test/\"&gt;x&lt;/a&gt;</link>")))),
         "publish");
    EXPECT_EQ(generate(),
              "<div style=\"width:220px;margin:10px;" + Shadow +
                  "background:#ffffff;\"><a href=\"https://x.test/\"><div style=\"background-color:"
                  "#000000;width:100%;padding-top:100%;\"></div></a><div style=\"padding:8px;"
                  "text-align:left;color:#000000;\"><p style=\"margin:0;font-size:140%;\"><a "
                  "href=\"https://x.test/\">Ann<br>&lt;Lee&gt;</a></p><span style=\"width:100%;"
                  "font-size:100%;\">Chef</span></div></div>");
}

TEST_F(VCardTest, NameSizesAndCardWidths)
{
    // A null pointer leaves that part of the row unchecked. The sizes go together: 90% and 1.2em
    // give a bold name and a text of 80%, 100% a bold name with the text at 100%, and 120% a name
    // that is not bold.
    const struct
    {
        const char *options;
        // The closing quote belongs to the expected text, so 140% and 120% also prove that no bold
        // follows.
        const char *name;
        const char *text;
        const char *card;
    } cases[] = {
        {"", "font-size:140%;\"", "font-size:100%;\"", "width:220px;"},
        {"<fontsize>100%</fontsize>", "font-size:100%;font-weight:bold;\"", "font-size:100%;\"",
         nullptr},
        {"<fontsize>90%</fontsize>", "font-size:90%;font-weight:bold;\"", "font-size:80%;\"",
         nullptr},
        {"<fontsize>120%</fontsize>", "font-size:120%;\"", "font-size:100%;\"", nullptr},
        {"<fontsize>1.2em</fontsize>", "font-size:1.2em;font-weight:bold;\"", "font-size:80%;\"",
         nullptr},
        {"<width>300PX </width>", nullptr, nullptr, "width:300px;"},
        {"<width>180</width>", nullptr, nullptr, "width:180px;"},
        // Widths that are no number of pixels give the default card.
        {"<width>15em</width>", nullptr, nullptr, "width:220px;"},
        {"<width></width>", nullptr, nullptr, "width:220px;"},
        {"<width>50%</width>", nullptr, nullptr, "width:220px;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options);
        open(Topic("page", {}, Item(CardsPara(c.options, Card("<name>N</name><text>T</text>")))),
             "publish");
        const QString html = generate();
        if (c.name) {
            EXPECT_TRUE(html.contains(QString("<p style=\"margin:0;") + c.name + ">N</p>"))
                << html.toStdString();
        }
        if (c.text) {
            EXPECT_TRUE(html.contains(QString("<span style=\"width:100%;") + c.text + ">T</span>"))
                << html.toStdString();
        }
        if (c.card) {
            // Upper case and a trailing blank are accepted in the unit, as "300PX " gives 300px,
            // and a bare 180 is taken as pixels.
            EXPECT_TRUE(html.startsWith(QString("<div style=\"") + c.card + "margin:10px;"))
                << html.toStdString();
        }
    }
}

// Without hover the text stands below the picture, so a rounded picture area rounds only its upper
// corners; with hover the picture fills the card and all four are rounded. The height comes from
// padding-top, which CSS measures against the card's width: at 220px, 100% gives a height of 220
// and 50% gives 110.
TEST_F(VCardTest, ShapesWithAndWithoutHover)
{
    // Without a picture the area is filled with a plain colour, black as long as the option
    // darktext is not 0.
    const QString noPic = "background-color:#000000;width:100%;";
    const struct
    {
        const char *shape;
        bool hover;
        QString card;    // the card's style
        QString area;    // the picture area's style
        QString overlay; // the overlay's style after the text colour and background
    } cases[] = {
        {"square",
         false,
         "margin:10px;" + Shadow + "background:#ffffff;",
         noPic + "padding-top:100%;",
         {}},
        {"rounded",
         false,
         "margin:10px;border-radius:5px;" + Shadow + "background:#ffffff;",
         noPic + "padding-top:100%;border-radius:5px 5px 0 0;",
         {}},
        {"circle",
         false,
         "margin:10px;border-radius:50% 50% 0 0;background:#ffffff;",
         noPic + "padding-top:100%;border-radius:50%;" + Shadow,
         {}},
        {"oval",
         false,
         "margin:10px;border-radius:50% 50% 0 0;background:#ffffff;",
         noPic + "padding-top:50%;border-radius:50%;" + Shadow,
         {}},
        {"letterbox",
         false,
         "margin:10px;" + Shadow + "background:#ffffff;",
         noPic + "padding-top:50%;",
         {}},
        {"square", true, "margin:10px;" + Shadow, noPic + "padding-top:100%;", ""},
        {"rounded", true, "margin:10px;border-radius:5px;" + Shadow,
         noPic + "padding-top:100%;border-radius:5px;", "border-radius:5px;"},
        {"circle", true, "margin:10px;border-radius:50%;",
         noPic + "padding-top:100%;border-radius:50%;" + Shadow, "border-radius:50%;" + Shadow},
        {"oval", true, "margin:10px;border-radius:50%;",
         noPic + "padding-top:50%;border-radius:50%;" + Shadow, "border-radius:50%;" + Shadow},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.shape) + (c.hover ? " hover" : ""));
        // The effect zoom is stored in every row, so the rows without hover also prove that it has
        // no result there.
        open(Topic("page", {},
                   Item(CardsPara(QString("<style>") + c.shape + "</style><hovertxt>" +
                                      (c.hover ? "1" : "0") + "</hovertxt><hoverfx>zoom</hoverfx>",
                                  Card("<name>N</name>")))),
             "publish");
        const QString html = generate();
        // The styles are enclosed by their quotes, so a declaration too many or in another order
        // fails.
        EXPECT_TRUE(html.startsWith(QString("<div ") + (c.hover ? "class=\"sobj\" " : "") +
                                    "style=\"width:220px;" + c.card + "\"><div style=\"" + c.area +
                                    "\"></div>"))
            << html.toStdString();
        if (c.hover) {
            // The stored effect becomes a second class of the overlay.
            EXPECT_TRUE(html.contains("<div class=\"soverlay zoom\" style=\"text-align:center;"
                                      "color:#000000;background:#ffffff;" +
                                      c.overlay + "\"><div class=\"soverlay-text\"><p "))
                << html.toStdString();
        } else {
            EXPECT_FALSE(html.contains("soverlay"));
        }
    }
}

TEST_F(VCardTest, HoverLinkWrapsTheOverlay)
{
    // With darktext 0 both the text and the area without a picture turn white. The link keeps its
    // class and gets the text colour as a style, and it encloses only the overlay: the picture
    // area stays outside, and the name has no link of its own, as links cannot be nested.
    open(
        Topic("page", {},
              Item(CardsPara("<hovertxt>1</hovertxt><darktext>0</darktext><useshadow>0</useshadow>",
                             Card("<name>N</name><link>&lt;a href=\"https://x.test/\" "
                                  "class=\"c\"&gt;go&lt;/a&gt;</link>") +
                                 Card({})))),
        "publish");
    EXPECT_EQ(
        generate(),
        "<div class=\"sobj\" style=\"width:220px;margin:10px;\"><div style=\"background-color:"
        "#ffffff;width:100%;padding-top:100%;\"></div><a href=\"https://x.test/\" class=\"c\" "
        "style=\"color:#ffffff;\"><div class=\"soverlay\" style=\"text-align:center;color:"
        "#ffffff;background:#ffffff;\"><div class=\"soverlay-text\"><p style=\"margin:0;"
        "font-size:140%;\">N</p></div></div></a></div>"
        // A card without name and text has no text part at all.
        "<div class=\"sobj\" style=\"width:220px;margin:10px;\"><div style=\"background-color:"
        "#ffffff;width:100%;padding-top:100%;\"></div></div>");
}

TEST_F(VCardTest, PicturesAndLinksThatAreNoAnchors)
{
    // The topic starts without cards. It is opened here because the pictures below are added to
    // its site's library.
    open(Topic("page", {}, Item(CardsPara({}, {}))), "publish");
    const QString plainUid = addPicture("plain.png");
    // A file stored by an older version may have a blank in its name.
    const QString old = site->FDirOutputDesign + "_media/img/small/old photo.png";
    ASSERT_TRUE(QImage(480, 360, QImage::Format_RGB32).save(old));
    // The entry is written into the library by hand, so that the stored name keeps its blank.
    TXMLTag *media = site->FMediaLib->FXMLData->FindTag("medialib")->AddChild("media");
    media->SetAttr("uid", "old");
    media->WriteString("dstfn", "old photo.png");
    const QString spacedUid = "old";
    const QString spaced = site->FMediaLib->GetMediaRelPath(spacedUid, 220, false);
    // The blank is what makes the generator put quotes around the address; without it the first
    // row would test nothing. The quotes are single because the style attribute uses double ones.
    ASSERT_TRUE(spaced.contains(' ')) << spaced.toStdString();
    // A picture uid unknown to the library falls back to the plain colour. A link that is another
    // element, or an anchor tag that is not closed, leaves the name unlinked.
    const struct
    {
        QString card;
        QString contains;
    } cases[] = {
        {"<img><muid>" + spacedUid + "</muid></img>",
         "<div style=\"background:url('" + spaced + "') no-repeat center;background-size:cover;"},
        {"<img><muid>" + plainUid + "</muid></img>",
         "<div style=\"background:url(" + site->FMediaLib->GetMediaRelPath(plainUid, 220, false) +
             ") no-repeat center;"},
        {"<img><muid>unknown.png</muid></img>", "<div style=\"background-color:#000000;"},
        {"<name>N</name><link>&lt;b&gt;x&lt;/b&gt;</link>",
         "<p style=\"margin:0;font-size:140%;\">N</p>"},
        {"<name>N</name><link>&lt;a href=\"x\"</link>",
         "<p style=\"margin:0;font-size:140%;\">N</p>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.card.toStdString());
        // Each row replaces the cards inside the opened topic and does not open another, so the
        // library entries added above stay in use. The old tag is deleted first, which leaves only
        // the row's own card.
        TXMLTag *p1 = para("p1");
        p1->DeleteTag("vcard");
        ASSERT_TRUE(
            p1->FindTag("vcard", true)
                ->ParseXML("<vcard used=\"yes\"><vcards>" + Card(c.card) + "</vcards></vcard>"));
        const QString html = generate();
        EXPECT_TRUE(html.contains(c.contains)) << html.toStdString();
        // The search for "<b" would also find a line break, so the names in these rows must not
        // contain one.
        EXPECT_FALSE(html.contains("<a") || html.contains("<b")) << html.toStdString();
    }
}

// With no stored number, one card fewer than there are is displayed, at most three: 2 cards give
// 1, 5 give 3 and a single card gives 0. A stored 3 holds for three cards, while 9 is cut to 3 for
// four. The seconds follow duration times (cards - 1) plus 1, with 3 as the default duration: 5
// cards give 3 * 4 + 1 = 13, and 4 cards with duration 2 give 2 * 3 + 1 = 7.
TEST_F(VCardTest, MarqueeCountsAndClones)
{
    const struct
    {
        int cards;
        const char *displayedOption;
        int displayed;
        int duration;
    } cases[] = {
        {2, "", 1, 4},
        {5, "", 3, 13},
        {3, "<displayed_cards>3</displayed_cards>", 3, 7},
        {4, "<displayed_cards>9</displayed_cards><duration>2</duration>", 3, 7},
        {1, "", 0, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cards);
        QString cards;
        for (int i = 0; i < c.cards; ++i)
            cards += Card("<name>N</name>");
        open(Topic("page", {},
                   Item(CardsPara("<marquee><used>1</used>" + QString(c.displayedOption) +
                                      "</marquee>",
                                  cards))),
             "publish");
        const QString html = generate();
        EXPECT_TRUE(html.startsWith("<div class=\"marquee-p1\" style=\"max-width:100%;"
                                    "align:center;\"><ul class=\"marquee-p1-content\"><li><div "
                                    "class=\"marquee-p1-item\"><div style=\"width:220px;"))
            << html.toStdString();
        // The HTML holds each card once; the copies are made by the script in the browser.
        EXPECT_EQ(html.count("<li><div class=\"marquee-p1-item\"><div "), c.cards);
        EXPECT_EQ(html.count("</div></div></li>"), c.cards);
        EXPECT_TRUE(html.endsWith("</div></li></ul></div>"));
        const QString D = QString::number(c.displayed);
        // The script appends copies of the first cards, as many as are displayed at once. They go
        // to the end, so the index i keeps pointing at the originals during the loop.
        EXPECT_EQ(gen->FGP_DocCodeJs,
                  "const marquee_p1 = document.querySelector(\"ul.marquee-p1-content\");"
                  "for(let i=0; i<" +
                      D + "; i++)marquee_p1.appendChild(marquee_p1.children[i].cloneNode(true));");
        // Published pages keep only the number of displayed cards as a property; the other values
        // stand directly in the rules, such as the default height of 300px.
        const QString css = gen->FGP_DocCss;
        EXPECT_TRUE(css.startsWith(":root{--marquee-p1-elements-displayed:" + D + ";}"))
            << css.toStdString();
        EXPECT_TRUE(css.contains(".marquee-p1{width:100%;height:300px;")) << css.toStdString();
        EXPECT_TRUE(css.contains("animation:marquee-p1-scrolling " + QString::number(c.duration) +
                                 "s linear infinite"))
            << css.toStdString();
        EXPECT_TRUE(css.contains("width:calc( 100% / var(--marquee-p1-elements-displayed) );"))
            << css.toStdString();
        // The row moves by the width of all its original cards. With 5 cards and 3 displayed it
        // moves five thirds of the visible width, after which the three copies show the same
        // picture as the start, so the repeat has no visible jump.
        EXPECT_TRUE(css.contains("translateX(calc(-1 * calc( 100% / "
                                 "var(--marquee-p1-elements-displayed) ) * " +
                                 QString::number(c.cards) + "))"))
            << css.toStdString();
        // A marquee-xx left in the style would match no element, since the classes in the HTML
        // carry the paragraph's uid.
        EXPECT_FALSE(css.contains("marquee-xx"));
        EXPECT_FALSE(css.contains("var(--marquee-p1-width)"));
        EXPECT_FALSE(css.contains('\r') || css.contains('\n'));
    }
}

// The script variable of a design page's marquee is drawn by the generation, so that two
// generations of equal seeds write the same page.
TEST_F(VCardTest, MarqueeVariableOfDesignPages_DrawnByTheGeneration)
{
    const auto variable = [this](unsigned seed) {
        // The source has to live through both open and generate, and the fixed time leaves the
        // seed as the only difference between two runs. The last check needs two seeds that draw
        // different numbers.
        ScopedGenerationSource source(seed, QDateTime(QDate(2030, 1, 2), QTime(3, 4)));
        open(Topic("page", {},
                   Item(CardsPara("<marquee><used>1</used></marquee>",
                                  Card("<name>A</name>") + Card("<name>B</name>")))),
             "design");
        generate();
        const QRegularExpressionMatch m =
            QRegularExpression("var (marquee_\\d+) = ").match(gen->FGP_DocCodeJs);
        EXPECT_TRUE(m.hasMatch()) << gen->FGP_DocCodeJs.toStdString();
        return m.captured(1);
    };
    EXPECT_EQ(variable(5), variable(5));
    EXPECT_NE(variable(5), variable(6));
}

// Design pages hold the marquee's settings as properties, set once in the style and again by the
// script, and the rules refer to them by var. The width of one card is calculated from the stored
// 80%, not from a full 100%.
TEST_F(VCardTest, MarqueeInDesignPagesSetsProperties)
{
    open(Topic("page", {},
               Item(CardsPara("<marquee><used>1</used><width>80%</width><height>200px</height>"
                              "<bkgcolor>#eee</bkgcolor></marquee>",
                              Card("<name>A</name>") + Card("<name>B</name>")))),
         "design");
    generate();
    EXPECT_TRUE(gen->FGP_DocCss.startsWith(
        ":root{--marquee-p1-width:80%;--marquee-p1-height:200px;--marquee-p1-elements:2;"
        "--marquee-p1-element-width:calc( 80% / var(--marquee-p1-elements-displayed) );"
        "--marquee-p1-animation-bkgcolor:#eee;--marquee-p1-animation-duration:4s;"
        "--marquee-p1-elements-displayed:1;}"))
        << gen->FGP_DocCss.toStdString();
    EXPECT_TRUE(gen->FGP_DocCss.contains("width:var(--marquee-p1-width)"));
    // The back-reference \1 requires the loop to use the very variable declared at the start,
    // whatever number was drawn. The anchors at both ends rule out any further script.
    static const QRegularExpression script(
        "^var root = document.documentElement;var (marquee_\\d+) = "
        "document.querySelector\\(\"ul.marquee-p1-content\"\\);"
        "root.style.setProperty\\(\"--marquee-p1-width\", \"80%\"\\);"
        "root.style.setProperty\\(\"--marquee-p1-height\", \"200px\"\\);"
        "root.style.setProperty\\(\"--marquee-p1-elements\", 2\\);"
        "root.style.setProperty\\(\"--marquee-p1-element-width\", \"calc\\( 80% / "
        "var\\(--marquee-p1-elements-displayed\\) \\)\"\\);"
        "root.style.setProperty\\(\"--marquee-p1-animation-bkgcolor\", \"#eee\"\\);"
        "root.style.setProperty\\(\"--marquee-p1-animation-duration\", \"4s\"\\);"
        "for\\(let i=0; i<1; "
        "i\\+\\+\\)\\1.appendChild\\(\\1.children\\[i\\].cloneNode\\(true\\)\\);$");
    const QRegularExpressionMatch match = script.match(gen->FGP_DocCodeJs);
    ASSERT_TRUE(match.hasMatch()) << gen->FGP_DocCodeJs.toStdString();
    // Dropping the 8 characters of "marquee_" leaves the drawn number.
    EXPECT_LT(match.captured(1).mid(8).toInt(), 120000);
}

TEST_F(VCardTest, NoMarqueeOverABackgroundOrWhenOff)
{
    // Two separate reasons are tried: the first round switches the marquee on over a background
    // colour, the second has no background but switches it off.
    for (const char *more : {"<design><bkg><color>#ff0000</color></bkg></design>", ""}) {
        SCOPED_TRACE(more);
        const QString used = *more ? "1" : "0";
        open(Topic("page", {},
                   Item(CardsPara("<marquee><used>" + used + "</used></marquee>",
                                  Card("<name>A</name>") + Card("<name>B</name>"), more))),
             "publish");
        const QString html = generate();
        EXPECT_FALSE(html.contains("marquee")) << html.toStdString();
        EXPECT_EQ(gen->FGP_DocCss, "");
        EXPECT_EQ(gen->FGP_DocCodeJs, "");
    }
}

// Each card has its own button, the empty second one too, and the message names the element's
// handle and the card's index, counted from 0.
TEST_F(VCardTest, DesignEditButtonsCarryHandleAndIndex)
{
    open(Topic("page", {}, Item(CardsPara({}, Card("<name>A</name>") + Card({})))), "design");
    const QString N = site->ElementHandle(para("p1"));
    const QString html = generate();
    for (int i : {0, 1})
        EXPECT_TRUE(html.contains(
            "<a class=\"lve-toolbar lve-toolbar-btn\" style=\"z-index:2;position:absolute;"
            "right:calc(50% - 10px);top:0;\" title=\"" +
            HTMLEscapeAttr(_("Modify") + " " + _("Card").toLower()) +
            "\" href=\"javascript:;\" data-znv-onclick=\"" + PageKeyMark(gen->PageKey()) +
            "appmsg('edit_vcard:" + N + "," + QString::number(i) + "');\"><svg "))
            << html.toStdString();
    // The cards need position:relative, because the button is placed absolutely and would
    // otherwise be aligned to some outer element. The count also proves that class and style stand
    // once on each card.
    EXPECT_EQ(html.count("position:relative;\" class=\"lve-editable\">"), 2);
    EXPECT_EQ(html.count("padding-top:100%;\" class=\"lve-editable\"></div>"), 2);
    // The icon's attributes are single-quoted.
    const qsizetype svg = html.indexOf("<svg ");
    // The text up to the first > is the svg tag itself, so only its attributes are searched.
    EXPECT_FALSE(html.mid(svg, html.indexOf('>', svg) - svg).contains('"'));

    // The same paragraph is generated again with the switch on, and both the buttons and the
    // editing classes have to be gone.
    setSwitch(&TQxDesignSwitches::ThemeEditing, true);
    const QString theme = generate();
    EXPECT_FALSE(theme.contains("appmsg"));
    EXPECT_FALSE(theme.contains("lve-editable"));
}

// Runs all twelve combinations of mode, hover and marquee. Only the first card has a link, so the
// link count separates the two layouts: two without hover, on the picture and the name, and one
// with hover, around the overlay. A marquee does not raise it, as its copies exist only in the
// browser.
TEST_F(VCardTest, ValidNestingInEveryShapeAndMode)
{
    for (const char *mode : {"design", "preview", "publish"}) {
        for (const char *hover : {"0", "1"}) {
            for (const char *marquee : {"0", "1"}) {
                SCOPED_TRACE(std::string(mode) + " hover " + hover + " marquee " + marquee);
                open(Topic("page", {},
                           Item(CardsPara(QString("<hovertxt>%1</hovertxt><marquee><used>%2</used>"
                                                  "</marquee>")
                                              .arg(hover, marquee),
                                          Card("<name>N</name><text>T</text><link>&lt;a "
                                               "href=\"https://x.test/\"&gt;x&lt;/a&gt;</link>") +
                                              Card("<name>M</name>")))),
                     mode);
                const QString html = generate();
                // Nothing a browser would build otherwise than written: no link in a link, no
                // block in a paragraph, no attribute twice.
                const MarkupReport report =
                    CheckMarkup(html, {"onclick"}, SvgElements, SvgAttributes);
                ASSERT_TRUE(report.ran) << report.error.toStdString();
                QStringList problems = report.problems;
                problems.removeAll("script address in href of <a>"); // the design toolbars' own
                EXPECT_EQ(problems, QStringList()) << html.toStdString();
                // The card's link stays on the picture, or in hover mode on the overlay.
                EXPECT_EQ(html.count("<a href=\"https://x.test/\""), *hover == '1' ? 1 : 2);
            }
        }
    }
}

// An HTML parser ignores a second class attribute, so the hover class and the editing class have
// to share one. The edit button is an anchor itself and therefore follows the closing tag of the
// card's link; inside it, the parser would end the link early.
TEST_F(VCardTest, HoverCardInDesignPagesHasOneClassAndItsButtonOutsideTheLink)
{
    open(Topic(
             "page", {},
             Item(CardsPara("<hovertxt>1</hovertxt><useshadow>0</useshadow>",
                            Card("<name>N</name><link>&lt;a href=\"https://x.test/\"&gt;x&lt;/a&gt;"
                                 "</link>")))),
         "design");
    const QString html = generate();
    EXPECT_TRUE(html.startsWith("<div class=\"sobj lve-editable\" style=\"width:220px;margin:10px;"
                                "position:relative;\">"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("</div></div></a><a class=\"lve-toolbar lve-toolbar-btn\""))
        << html.toStdString();
    EXPECT_TRUE(html.endsWith("</svg></a></div>")) << html.toStdString();
}

TEST_F(VCardTest, UidIsAnIdentifierInTheMarqueeStyleAndScript)
{
    for (const char *mode : {"design", "publish"}) {
        SCOPED_TRACE(mode);
        open(Topic("page", {},
                   Item(CardsPara("<marquee><used>1</used></marquee>",
                                  Card("<name>A</name>") + Card("<name>B</name>")))),
             mode);
        TXMLTag *p1 = para("p1");
        // The uid is changed after open, so the paragraph is handed to generate by pointer and not
        // looked up as p1 again.
        p1->SetAttr("uid", "x}</style><script>");
        const QString html = generate(p1);
        const QString css = gen->FGP_DocCss;
        EXPECT_FALSE(css.contains('<')) << css.toStdString();
        EXPECT_EQ(css.count('{'), css.count('}'));
        // In the style each special character becomes a backslash, its hex code and a blank: } is
        // 7d, < is 3c, / is 2f and > is 3e. The script needs two backslashes, since its string
        // literal uses up one. The class in the HTML holds the plain uid with entities, which is
        // the name these selectors match once decoded.
        EXPECT_TRUE(css.contains(".marquee-x\\7d \\3c \\2f style\\3e \\3c script\\3e -content{"))
            << css.toStdString();
        EXPECT_TRUE(gen->FGP_DocCodeJs.contains(
            "document.querySelector(\"ul.marquee-x\\\\7d \\\\3c \\\\2f style\\\\3e "
            "\\\\3c script\\\\3e -content\")"))
            << gen->FGP_DocCodeJs.toStdString();
        EXPECT_TRUE(html.startsWith("<div class=\"marquee-x}&lt;/style&gt;&lt;script&gt;\""))
            << html.toStdString();
    }
}

TEST_F(VCardTest, HostileValuesStayText)
{
    for (const HostileValue &hostile : HostileValuesWithMarkers()) {
        for (const char *mode : {"publish", "preview", "design"}) {
            for (const char *hover : {"0", "1"}) {
                SCOPED_TRACE(std::string(hostile.what) + " " + mode + " hover " + hover);
                open(Topic("page", {},
                           Item(CardsPara({}, Card("<name>n</name>") + Card("<text>t</text>")))),
                     mode);
                // The values are written into the parsed tree, because in the XML text they could
                // change the structure of the paragraph.
                TXMLTag *p1 = para("p1");
                for (const char *field :
                     {"width", "fontsize", "style", "useshadow", "align", "darktext", "bkgcolor",
                      "hoverfx", "marquee.displayed_cards", "marquee.width", "marquee.height",
                      "marquee.bkgcolor", "marquee.duration"})
                    p1->WriteString(QString("vcard.") + field, hostile.value);
                // These two fields get proper values, so that the hover and marquee code is sure
                // to be reached with the other fields filled.
                p1->WriteString("vcard.hovertxt", hover);
                p1->WriteString("vcard.marquee.used", "1");
                p1->SetAttr("uid", hostile.value);
                const TXMLTags cards = p1->FindTag("vcard.vcards")->FindTags("vcard");
                // Both cards first get the bare value as their link; the last one then gets a
                // well-formed anchor instead, so each round covers both kinds.
                for (TXMLTag *card : cards)
                    for (const char *field : {"name", "text", "link", "img.muid"})
                        card->WriteString(field, hostile.value);
                // A link as the link dialog stores it, with the value as its address.
                cards.last()->WriteString("link", "<a href=\"" + HTMLEscapeAttr(hostile.value) +
                                                      "\">x</a>");
                const QString html = generate(p1);
                // Style and script are checked inside their own elements, as on a page, so a value
                // that ended one of them early would show up as additional markup.
                const MarkupReport report =
                    CheckMarkup("<style>" + gen->FGP_DocCss + "</style>" + html + "<script>" +
                                    gen->FGP_DocCodeJs + "</script>",
                                {"onclick"}, SvgElements, SvgAttributes);
                ASSERT_TRUE(report.ran) << report.error.toStdString();
                QStringList problems = hostile.value.startsWith("javascript:")
                                           ? WithoutAuthorsScriptLink(report.problems)
                                           : report.problems;
                problems.removeAll("script address in href of <a>");
                EXPECT_EQ(problems, QStringList()) << html.toStdString();
                // Elements outside this list can only have come from a value that was read as
                // markup.
                for (const MarkupReport::Element &e : report.elements)
                    EXPECT_TRUE(
                        QStringList({"style", "div", "ul", "li", "p", "span", "br", "a", "kbd",
                                     "svg", "path", "script", "html", "head", "body"})
                            .contains(e.tag))
                        << e.tag.toStdString();
                // A "</" could close the style element, and an uneven number of braces would mean
                // that a value had opened or ended a rule.
                EXPECT_FALSE(gen->FGP_DocCss.contains("</"));
                EXPECT_EQ(gen->FGP_DocCss.count('{'), gen->FGP_DocCss.count('}'));
            }
        }
    }
}

} // namespace uqxParaVCard_test
