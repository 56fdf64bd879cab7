/*
 * Checks the generators of three paragraph objects: a pinned note, key figures drawn as rings or
 * icon blocks, and percentage bars. The tests write the object's XML into paragraph p1, call the
 * generator through a fixture helper and compare the markup, so defaults, size arithmetic and the
 * order of style declarations are all fixed here. Later tests cover the edit buttons of design
 * mode, the frame around each object and hostile values in the stored fields. The note and the key
 * figures hand back an empty width, whereas the bars return one for the frame.
 */
#include "generator/paragraphs/uqxParaNoteFigures.h"

#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/uqxDesignKey.h"
#include "media/uqxMediaLib.h"
#include "model/uqxIcons.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QImage>

namespace uqxParaNoteFigures_test {

// Supplies one opener for the three kinds of object and one helper per generator. The helpers
// generate afresh from the current state of p1, so a test may change the paragraph between calls
// without reopening it.
class NoteFiguresTest : public ParagraphTest
{
protected:
    // A page whose paragraph p1 holds the object element (kind, used) with this inner XML.
    void openObject(const char *kind, const QString &inner, const char *mode = "publish")
    {
        // The inner XML is inserted as is and must be well formed. Both texts go into a single arg
        // call, which fills the places in one pass, so a percent sign followed by a digit in the
        // inner text is not mistaken for a place.
        open(Topic("page", {},
                   Item(Para("p1", QStringLiteral("<%1 used=\"yes\">%2</%1>")
                                       .arg(QLatin1String(kind), inner)))),
             mode);
    }
    // The width must come back empty: the note limits its own size through max-width and asks
    // nothing of the frame.
    QString postIt()
    {
        QString w;
        const QString html = BrickVal_GeneratePostIt(*gen, *topic, para("p1"), w);
        EXPECT_EQ(w, "");
        return html;
    }
    // The stored width is the size of one figure, not of the row, so nothing is handed back for
    // the frame.
    QString keyFigures()
    {
        QString w;
        const QString html = BrickVal_GenerateKeyFigure(*gen, *topic, para("p1"), w);
        EXPECT_EQ(w, "");
        return html;
    }
    // Without a pointer the returned width is dropped unchecked; tests that care about it pass
    // one.
    QString percentages(QString *width = nullptr)
    {
        QString w;
        const QString html = BrickVal_GeneratePercentage(*gen, *topic, para("p1"), w);
        if (width)
            *width = w;
        return html;
    }
    // The edit buttons put this handle into their messages to tell the program which paragraph to
    // edit.
    QString handle() const { return site->ElementHandle(para("p1")); }

    // The design buttons' "javascript:;" addresses are the only problems the checker may report.
    static void expectOnlyButtonAddresses(const QString &html, int buttons)
    {
        // The lists name the handler attribute and the drawing elements and attributes that go
        // with the edit buttons.
        const MarkupReport report =
            CheckMarkup(html, {"onclick"}, {"svg", "path", "g"}, {"viewbox", "d", "xmlns", "fill"});
        // A fatal assertion leaves this helper alone and the calling test goes on. It also
        // requires the function to return void.
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        // The expected list repeats one message per button, so both a missing button and an extra
        // problem fail. With zero buttons the report must be empty.
        EXPECT_EQ(report.problems,
                  QStringList(qsizetype(buttons), QStringLiteral("script address in href of <a>")))
            << html.toStdString();
    }
};

// Ends with its semicolon because it is placed directly before the next declaration of the ring's
// style.
static const char RingShadow[] =
    "box-shadow:inset 0 1px 0 rgba(255,255,255,.8), inset 0 3px 5px rgba(0,0,0,.25);";

// Compares the complete note for missing, unusable and explicit settings. Some values add no
// declaration: a rotation of 0, a font size of 100% and the background #ffffa5 leave the style as
// if they were not there.
TEST_F(NoteFiguresTest, PostIt_DefaultsAndValues)
{
    // Sizes are trimmed and lowered in case, so 250PX with blanks around it becomes 250px, while a
    // word like wide falls back to 300px. A rotation of +5 loses its sign and reads 5deg. Turning
    // dark text off gives white text.
    const struct
    {
        const char *inner;
        const char *pin;   // the pin element, or empty for none
        const char *style; // the note's style
    } cases[] = {
        {"", "<i class=\"qx-pin pindefault\"></i>",
         "max-width:300px;transform:rotate(-3deg);color:#000;"},
        {"<width>wide</width><rotate>0</rotate>", "<i class=\"qx-pin pindefault\"></i>",
         "max-width:300px;color:#000;"},
        {"<width> 250PX </width><rotate>+5</rotate><darktext>0</darktext>",
         "<i class=\"qx-pin pindefault\"></i>",
         "max-width:250px;transform:rotate(5deg);color:#fff;"},
        {"<bkgcolor>#ccffcc</bkgcolor><fontsize>120%</fontsize><pin><color>#ff0000</color></pin>",
         "<i class=\"qx-pin pinff0000\"></i>",
         "max-width:300px;background:#ccffcc;font-size:120%;transform:rotate(-3deg);color:#000;"},
        {"<bkgcolor>#ffffa5</bkgcolor><fontsize>100%</fontsize><pin><used>0</used></pin>", "",
         "max-width:300px;transform:rotate(-3deg);color:#000;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.inner);
        openObject("postit", c.inner);
        // The pin comes before the note inside the outer block, and the declarations keep a fixed
        // order: width, background, font size, rotation, colour. A pin that is switched off leaves
        // no element at all.
        EXPECT_EQ(postIt(), QStringLiteral("<div class=\"qx-postit\">") + c.pin +
                                "<div class=\"qx-note\" style=\"" + c.style + "\"></div></div>");
    }
}

TEST_F(NoteFiguresTest, PostIt_TitleTextAndAuthor)
{
    // The entities are decoded when the XML is read and must be encoded again on output. The CR LF
    // in the text has to give one line break, not two.
    openObject("postit", "<title>To do</title><text>Milk &amp; eggs\r\nBread</text>"
                         "<author>Ann &lt;ann&gt;</author><pin><used>0</used></pin>");
    // Comparing the end is enough here, since the test above fixes the beginning. Calling the
    // helper again for the message is harmless because it generates the same note from the same
    // page.
    EXPECT_TRUE(postIt().endsWith("color:#000;\"><b>To do</b><br>Milk &amp; eggs<br>Bread"
                                  "<div class=\"qx-author\">Ann &lt;ann&gt;</div></div></div>"))
        << postIt().toStdString();
    // A note with text alone has neither the bold title nor the author line.
    openObject("postit", "<text>Call</text><pin><used>0</used></pin>");
    // The text must follow directly on the end of the style, so no line break is left over from
    // the missing title.
    EXPECT_TRUE(postIt().endsWith(";\">Call</div></div>")) << postIt().toStdString();
}

// Pins down how a ring's measures derive from its width W, in whole pixels rounded down: margin
// W/5, border W/10, font W/4. The radius is W - 10 and the line height is W less twice the margin.
// For 99 this gives 19, 9, 24, 89 and 99 - 38 = 61.
TEST_F(NoteFiguresTest, KeyFigures_RingSizesFollowTheWidth)
{
    const struct
    {
        // An absent width and an unusable one have different defaults: 130 if the element is
        // missing, 160 if it is empty or holds a word.
        const char *width; // null: absent
        int W, margin, border, radius, font, line;
    } cases[] = {
        {"120px", 120, 24, 12, 110, 30, 72}, {nullptr, 130, 26, 13, 120, 32, 78},
        {"wide", 160, 32, 16, 150, 40, 96},  {"", 160, 32, 16, 150, 40, 96},
        {" 99PX", 99, 19, 9, 89, 24, 61},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width ? c.width : "absent");
        // A null pointer leaves the element out, whereas an empty text writes an empty element.
        // The two rows need this difference to reach their separate defaults.
        const QString width = c.width ? QStringLiteral("<width>%1</width>").arg(c.width) : "";
        openObject("keyfigurebars", width + "<keyfigures><keyfigure><value>42</value>"
                                            "<label>Clients</label></keyfigure></keyfigures>");
        // Chained arg calls fill the lowest numbered place left, so the calls must follow the
        // numbers, not the order in the text: the shadow is place 7 although it stands before
        // places 5 and 6. Places 1 and 3 occur twice and are filled together.
        const QString expected =
            QStringLiteral("<div style=\"position:relative;display:inline-block;width:%1px;"
                           "height:%1px;margin:%2px;border:%3px solid #99ccff;border-radius:%4px;"
                           "text-align:center;%7box-sizing:border-box;"
                           "border-bottom-color:transparent;\"><p style=\"position:absolute;"
                           "top:0;width:100%;margin:%3px 0;font-size:%5px;line-height:%6px;"
                           "font-weight:bold;\">42</p><span style=\"position:absolute;left:0;"
                           "bottom:-20px;width:100%;font-size:80%;text-transform:uppercase;"
                           "opacity:.5;font-weight:bold;\">Clients</span></div>")
                .arg(c.W)
                .arg(c.margin)
                .arg(c.border)
                .arg(c.radius)
                .arg(c.font)
                .arg(c.line)
                .arg(QLatin1String(RingShadow));
        EXPECT_EQ(keyFigures(), expected);
    }
}

// The two designs show the unit differently. A ring passes it as a data attribute on the value's
// element, an icon block prints it in a span of its own after the value.
TEST_F(NoteFiguresTest, KeyFigures_CounterAndUnitInBothDesigns)
{
    // A ring's value is marked as a counter once it has a duration or a unit, and a zero duration
    // writes no duration attribute. In an icon block the duration alone decides, so a unit of %
    // with duration 0 leaves a plain span.
    const struct
    {
        const char *design, *duration, *unit;
        const char *counter; // what the value's element carries
        const char *after;   // what follows the value
    } cases[] = {
        {"horseshoe", "0", "", "<p style=\"", "42</p>"},
        {"horseshoe", "0", "%", "<p class=\"kfcounter\" data-unit=\"%\" style=\"", "42</p>"},
        {"horseshoe", "2000", "", "<p class=\"kfcounter\" data-duration=\"2000\" data-unit=\"\" ",
         "42</p>"},
        {"horseshoe", "2000", "k€",
         "<p class=\"kfcounter\" data-duration=\"2000\" data-unit=\"k€\" ", "42</p>"},
        {"icon", "0", "%", "<span style=\"line-height:1em;", "42</span><span>%</span>"},
        {"icon", "1500", "", "<span class=\"kfcounter\" data-duration=\"1500\" style=\"",
         "42</span><span></span>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.design) + " " + c.duration + " " + c.unit);
        openObject("keyfigurebars", QStringLiteral("<design>%1</design><duration>%2</duration>"
                                                   "<keyfigures><keyfigure><value>42</value>"
                                                   "<unit>%3</unit></keyfigure></keyfigures>")
                                        .arg(c.design, c.duration, QString::fromUtf8(c.unit)));
        const QString html = keyFigures();
        // Two fragments are checked instead of the whole block, so these rows do not depend on
        // sizes and colours.
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.counter))) << html.toStdString();
        EXPECT_TRUE(html.contains(QString::fromUtf8(c.after))) << html.toStdString();
    }
}

// Covers the three icon choices of a block: none, a font icon given by its classes, and a picture
// from the media library.
TEST_F(NoteFiguresTest, KeyFigures_IconBlocks)
{
    // The library needs a real image file to take in, so one is painted and saved first; a failed
    // save ends the test.
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::green);
    ASSERT_TRUE(picture.save(filePath("star.png")));
    // The figure's colour goes to the icon if there is one, and otherwise to the value. The label
    // takes the background colour, #222222 in the second row, or the figure's colour where the
    // background is empty, as in the first.
    const struct
    {
        const char *icon, *bkg;
        const char *start; // the block up to the value's paragraph
        const char *label; // the label's colour
    } cases[] = {
        {"", "",
         "<div style=\"display:inline-block;width:120px;margin:20px;text-align:center;\">"
         "<p style=\"margin:0;color:#ff0000;\">",
         "color:#ff0000;"},
        {"fa fa-users", "#222222",
         "<div style=\"display:inline-block;width:120px;margin:20px;text-align:center;\">"
         "<p style=\"line-height:1em;color:#ff0000;font-size:30px;\"><i class=\"fa fa-users\">"
         "</i></p><p style=\"margin:0;\">",
         "color:#222222;"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.icon);
        openObject("keyfigurebars",
                   QStringLiteral("<width>120</width><design>icon</design><uppercase>0</uppercase>"
                                  "<bkgcolor>%1</bkgcolor><keyfigures><keyfigure><value>7</value>"
                                  "<color>#ff0000</color><icon>%2</icon><label>Shops</label>"
                                  "</keyfigure></keyfigures>")
                       .arg(c.bkg, c.icon));
        EXPECT_EQ(keyFigures(),
                  QString(c.start) +
                      "<span style=\"line-height:1em;font-size:30px;font-weight:bold;\">7</span>"
                      "<span></span></p><span style=\"font-size:80%;" +
                      c.label + "font-weight:bold;\">Shops</span></div>");
    }
    // Any other icon names a picture of the media library.
    const QString uid = site->FMediaLib->AddMedia(filePath("star.png"), {}, {}, {}, {}, 0);
    // This changes the page left open by the last row of the loop. Its background colour is still
    // set, which is why the value's paragraph below is expected without a colour.
    para("p1")->WriteString("keyfigurebars.keyfigures.keyfigure.icon", uid);
    QString js;
    // The expected picture comes from the library itself, so the test follows its markup. The
    // arguments matter: other ones could give a different element than the generator inserts.
    const QString img = site->FMediaLib->GetMediaImgHtml(uid, js, 0, 0, false, false, false);
    // An empty picture would let the check below pass even if the block showed no image, so it is
    // ruled out first.
    ASSERT_FALSE(img.isEmpty());
    EXPECT_TRUE(keyFigures().contains("text-align:center;\">" + img + "<p style=\"margin:0;\">"))
        << keyFigures().toStdString();
}

// An empty list gives nothing at all, and figures that lack a colour take the one set for the
// whole object.
TEST_F(NoteFiguresTest, KeyFigures_EntriesColoursAndEmptyList)
{
    openObject("keyfigurebars", "<keyfigures/>");
    EXPECT_EQ(keyFigures(), "");
    // The first figure is bare and inherits #123456, the second overrides it with #abcdef. No
    // width is given, so the rings have the 130px default with its margin of 26 and border of 13.
    openObject("keyfigurebars",
               "<color>#123456</color><bkgcolor></bkgcolor><keyfigures><keyfigure/>"
               "<keyfigure><color>#abcdef</color></keyfigure></keyfigures>");
    const QString html = keyFigures();
    EXPECT_EQ(html.count("<div "), 2);
    EXPECT_TRUE(html.startsWith("<div style=\"position:relative;display:inline-block;width:130px;"
                                "height:130px;margin:26px;border:13px solid #123456;"));
    EXPECT_TRUE(html.contains("border:13px solid #abcdef;"));
    // An empty ring background reads as transparent; a figure without a value shows 1.
    EXPECT_EQ(html.count("border-bottom-color:transparent;"), 2);
    EXPECT_EQ(html.count("font-weight:bold;\">1</p>"), 2);
}

// Unlike the key figures, an empty list of bars still gives its outer block, and a width of 460px
// is handed back even then.
TEST_F(NoteFiguresTest, Percentages_BarsWidthAndEmptyList)
{
    openObject("percentbars", "<percentages/>");
    QString width;
    EXPECT_EQ(percentages(&width), "<div></div>");
    EXPECT_EQ(width, "460px");

    // The first bar has a value but no colour and takes the object's #00aa00. The second has its
    // own colour but no value and counts as 100%.
    const QString inner = "<width>80%</width><align>right</align><rounded>0</rounded>"
                          "<darktext>1</darktext><color>#00aa00</color><percentages>"
                          "<percentage><value>75</value><label>PHP</label></percentage>"
                          "<percentage><color>#0000ff</color><label>C++</label></percentage>"
                          "</percentages>";
    // One bar as a pattern. The places are the label, an optional font size, the colour, the bar's
    // length and its text; the alignment set above applies to the label, while the text inside the
    // bar stays centred.
    const QString bar = "<p style=\"text-align:right\">%1</p><div style=\"background-color:#f1f1f1;"
                        "box-shadow:1px 1px 1px grey inset;%2margin-bottom:1em;\"><div style=\""
                        "background-color:%3;box-shadow:1px 1px 1px grey inset;text-align:center;"
                        "padding:0.01em;color:#000;width:%4\">%5</div></div>";
    openObject("percentbars", inner);
    EXPECT_EQ(percentages(&width),
              "<div>" + bar.arg("PHP", "font-size:80%;", "#00aa00", "75%", "75%") +
                  bar.arg("C++", "font-size:80%;", "#0000ff", "100%", "100%") + "</div>");
    // The width goes back to the caller and does not appear in the bars, which measure themselves
    // against whatever holds them.
    EXPECT_EQ(width, "80%");
    // Without a font size the bars hold a blank instead of their percentage.
    openObject("percentbars", inner + "<fontsize></fontsize>");
    // An empty font size is not the same as a missing one: above, without the element, the bars
    // used 80% and showed their percentage. The bar lengths are unaffected.
    EXPECT_EQ(percentages(), "<div>" + bar.arg("PHP", "", "#00aa00", "75%", "&nbsp;") +
                                 bar.arg("C++", "", "#0000ff", "100%", "&nbsp;") + "</div>");
    // Rounded light-text bars by default.
    openObject("percentbars", "<percentages><percentage/></percentages>");
    // Earlier bars switched rounding off and dark text on. With neither setting, the inner bar
    // gets the 16px radius and white text.
    EXPECT_TRUE(percentages().contains("padding:0.01em;color:#fff;border-radius:16px;width:100%\">"
                                       "100%</div>"))
        << percentages().toStdString();
}

// Design mode adds one edit button per entry, whose message names the paragraph's handle and the
// entry's position counted from 0. The program needs both to find the right entry.
TEST_F(NoteFiguresTest, DesignButtonsCarryHandleAndIndex)
{
    // The entries are empty on purpose of no setting: buttons have to appear for figures and bars
    // that consist of defaults alone.
    const QString figures = "<keyfigures><keyfigure/><keyfigure/></keyfigures>";
    const QString bars = "<percentages><percentage/><percentage/></percentages>";
    for (const char *design : {"horseshoe", "icon"}) {
        SCOPED_TRACE(design);
        openObject("keyfigurebars", QStringLiteral("<design>%1</design>").arg(design) + figures,
                   "design");
        const QString html = keyFigures();
        // The buttons' handlers are the program's: they carry the page's key.
        for (int i = 0; i < 2; ++i)
            EXPECT_TRUE(html.contains(
                "<a class=\"lve-toolbar lve-toolbar-btn\" style=\"position:absolute;right:-10px;"
                "top:-10px\" title=\"Modify key figure\" href=\"javascript:;\" "
                "data-znv-onclick=\"" +
                PageKeyMark(gen->PageKey()) + "appmsg('edit_kfg:" + handle() + "," +
                QString::number(i) + "');\"><i class=\"fa fa-pencil\"></i></a>"))
                << html.toStdString();
        // The attribute text right after the class makes this count the wrappers themselves, one
        // per figure.
        EXPECT_EQ(html.count("<div class=\"lve-editable\" style="), 2);
        expectOnlyButtonAddresses(html, 2);
    }
    openObject("percentbars", bars, "design");
    const QString html = percentages();
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(html.contains(
            "<div class=\"lve-editable\" style=\"position:relative\"><a class=\"lve-toolbar "
            "lve-toolbar-btn\" style=\"position:absolute;top:0;right:0;\" title=\"Modify key "
            "figure\" href=\"javascript:;\" data-znv-onclick=\"" +
            PageKeyMark(gen->PageKey()) + "appmsg('edit_pct:" + handle() + "," +
            QString::number(i) + "');\">" + GetSVGIconAsText("pencil-outline", true) + "</a><p "))
            << html.toStdString();
    // Four blocks close at the end: the filled part, the bar, the editable wrapper and the outer
    // block. A button that upset the nesting would show here.
    EXPECT_TRUE(html.endsWith("</div></div></div></div>"));
    expectOnlyButtonAddresses(html, 2);

    // Theme editing and published pages have no buttons; without design editing the blocks
    // are not editable but keep their buttons.
    const struct
    {
        // Buttons need design mode with theme editing off, whatever the design editing switch
        // says. The editable class needs design mode with design editing on, so the first two rows
        // each show one without the other.
        const char *mode;
        bool themeEditing, designEditing;
        bool buttons, editable;
    } cases[] = {
        {"design", true, true, false, true},
        {"design", false, false, true, false},
        {"preview", false, true, false, false},
        {"publish", false, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.themeEditing ? " theme" : "") +
                     (c.designEditing ? " editing" : ""));
        // Both switches are set in every row before its pages are opened, so no row depends on the
        // one before it.
        switches.ThemeEditing = c.themeEditing;
        switches.DesignEditing = c.designEditing;
        openObject("keyfigurebars", figures, c.mode);
        EXPECT_EQ(keyFigures().contains("edit_kfg:"), c.buttons);
        EXPECT_EQ(keyFigures().contains("lve-editable"), c.editable);
        openObject("percentbars", bars, c.mode);
        EXPECT_EQ(percentages().contains("edit_pct:"), c.buttons);
        // The prefix also matches the button's own classes, so for bars it follows the buttons
        // column. The first row shows the difference from key figures: with theme editing on, the
        // bars have no editable wrapper, although the figures do.
        EXPECT_EQ(percentages().contains("lve-"), c.buttons);
    }
}

// One topic holds all three kinds, so the test shows that the frame picks the generator by the
// element it finds and gives each kind its own style.
TEST_F(NoteFiguresTest, FrameDispatchesTheThreeKinds)
{
    open(Topic("page", {},
               Item(Para("p1", "<postit used=\"yes\"><text>Hi</text></postit>") +
                    Para("p2", "<keyfigurebars used=\"yes\"><keyfigures><keyfigure/>"
                               "</keyfigures></keyfigurebars>") +
                    // A width that is no CSS size gives the default one.
                    Para("p3", "<percentbars used=\"yes\"><width>50%\"x</width><percentages>"
                               "<percentage/></percentages></percentbars>"))),
         "publish");
    EXPECT_TRUE(GenerateBrick(*gen, *topic, para("p1"))
                    .contains("<div class=\"pobj obj-before\" style=\"text-align:center;\">"
                              "<div class=\"qx-postit\">"));
    // The figures sit in a flex row that wraps, so a long list flows onto further lines. No width
    // is set, in keeping with the empty one handed back.
    EXPECT_TRUE(
        GenerateBrick(*gen, *topic, para("p2"))
            .contains("<div class=\"pobj obj-before\" style=\"display:flex;justify-content:center;"
                      "flex-wrap:wrap;text-align:center;\"><div style=\"position:relative;"));
    // The bars' returned width lands on the frame with automatic side margins. Because it is
    // written into a style attribute, the unusable one with a quote has to be replaced before it
    // gets here.
    EXPECT_TRUE(GenerateBrick(*gen, *topic, para("p3"))
                    .contains("<div class=\"pobj obj-before\" style=\"width:460px;margin-left:auto;"
                              "margin-right:auto;\"><div><p "));
}

// Fills the stored fields of all three objects with the same hostile value, generates them in
// design and publish mode, and checks the collected markup in one go.
TEST_F(NoteFiguresTest, HostileValuesStayInTheirPlaces)
{
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        for (const char *mode : {"design", "publish"}) {
            // Each generator reads its own element, so one paragraph holds all three.
            open(Topic("page", {},
                       Item(Para("p1", "<postit/><keyfigurebars><keyfigures><keyfigure/>"
                                       "</keyfigures></keyfigurebars><percentbars><percentages>"
                                       "<percentage/></percentages></percentbars>"))),
                 mode);
            TXMLTag *p1 = para("p1");
            // The values are written into the opened tree, not into the XML text, so they reach
            // the generators unescaped. The design and the icon are left out here because they
            // choose which code runs, and are set separately below.
            for (const char *path : {"postit.width",
                                     "postit.fontsize",
                                     "postit.bkgcolor",
                                     "postit.pin.color",
                                     "postit.title",
                                     "postit.text",
                                     "postit.author",
                                     "postit.rotate",
                                     "keyfigurebars.width",
                                     "keyfigurebars.fontsize",
                                     "keyfigurebars.bkgcolor",
                                     "keyfigurebars.duration",
                                     "keyfigurebars.color",
                                     "keyfigurebars.keyfigures.keyfigure.value",
                                     "keyfigurebars.keyfigures.keyfigure.unit",
                                     "keyfigurebars.keyfigures.keyfigure.color",
                                     "keyfigurebars.keyfigures.keyfigure.label",
                                     "percentbars.width",
                                     "percentbars.fontsize",
                                     "percentbars.align",
                                     "percentbars.color",
                                     "percentbars.percentages.percentage.value",
                                     "percentbars.percentages.percentage.color",
                                     "percentbars.percentages.percentage.label"})
                p1->WriteString(path, hostile.value);
            // Without a design the figures are drawn as rings. The following steps change the same
            // paragraph and append their output, so the ring, the plain block and the block with
            // an icon are all checked.
            QString html = postIt() + keyFigures();
            p1->WriteString("keyfigurebars.design", "icon");
            html += keyFigures();
            // The leading icon classes keep the value on the path that writes a class attribute.
            // Without them it would be looked up as a picture of the media library.
            p1->WriteString("keyfigurebars.keyfigures.keyfigure.icon", "fa fa-x " + hostile.value);
            html += keyFigures();
            QString width;
            // The width is not part of the returned markup, so it is placed in a style attribute
            // here, as the frame would do, to have it checked too.
            html += percentages(&width) + "<div style=\"width:" + width + "\"></div>";
            // Design mode gives four buttons: the figure is generated three times and the bar
            // once, with one entry each, while the note has none. Published pages have no buttons,
            // so not a single problem is accepted.
            expectOnlyButtonAddresses(html, QLatin1String(mode) == "design" ? 4 : 0);
        }
    }
}

} // namespace uqxParaNoteFigures_test
