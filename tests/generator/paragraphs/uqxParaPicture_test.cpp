/*
 * Opens one-page sites whose paragraph p1 holds pictures, generates the picture markup and
 * compares it, largely as literal text, with what a page has to contain. A test first calls
 * openPictures, which opens the page and catalogues three pictures. It then takes markup for one
 * picture from pic() or for the whole paragraph from object(), both of which append start-up
 * statements to the generator's FGP_DocReadyJs. Other tests work on the topic's picture list
 * directly, or import several files at once and watch the threads, the progress window and the
 * undoing of a cancelled import. The last ones check the page libraries laid beside the program
 * and animated pictures in real GIF and WebP files.
 */
#include "generator/paragraphs/uqxParaPicture.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "generator/uqxDesignKey.h"
#include "locale/uqxTranslate.h"
#include "media/uqxMediaLib.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/TestGif.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QThread>

#include <gif_lib.h>
#include <webp/encode.h>

#include <algorithm>
#include <mutex>
#include <vector>

namespace uqxParaPicture_test {

// Pictures stored in the size folders of the design output's media folder, with their entries in
// the media catalogue.
class PicParaTest : public ParagraphTest
{
protected:
    // Needs an open site, because the catalogue goes into its media library. Each folder gets a
    // real PNG file 90 pixels high, 1600 wide in xlarge and 120 wide elsewhere. With an empty
    // folder list only the catalogue entry is made, which suits callers that have written the
    // files themselves.
    void addPicture(const char *uid, const QStringList &folders, const QString &more = QString())
    {
        // A failed assertion in here returns from this helper only; the calling test runs on with
        // the failure recorded.
        for (const QString &folder : folders) {
            const QString dir = siteDir() + "/Design/_media/img/" + folder + "/";
            QDir().mkpath(dir);
            QImage picture(folder == "xlarge" ? 1600 : 120, 90, QImage::Format_RGB32);
            picture.fill(Qt::white);
            ASSERT_TRUE(picture.save(dir + QLatin1String(uid), "PNG"));
        }
        // Both values go through one arg call, so a percent sign in the extra markup is not taken
        // for a place marker.
        catalogue += QStringLiteral("<media uid=\"%1\"><dstfn>%1</dstfn>%2</media>")
                         .arg(QLatin1String(uid), more);
        // Parse is given the whole catalogue each time, so the entries of earlier calls have to be
        // kept in the string and sent again.
        ASSERT_TRUE(site->FMediaLib->FXMLData->Parse("<medialib>" + catalogue + "</medialib>"));
    }
    // A page of one paragraph p1 holding the pictures, with more values of "picture".
    void openPictures(const QStringList &uids, const QString &picture, const char *mode,
                      const QString &siteGeneral = QString(), const char *type = "page",
                      const QString &itemMore = QString())
    {
        QString pics;
        for (const QString &uid : uids)
            pics += "<pic><muid>" + uid + "</muid></pic>";
        // The values in "picture" follow the picture list inside the same element, so a test can
        // add hover, frame, ribbon or mode settings as plain markup.
        open(Topic(type, {},
                   "<item uid=\"i1\">" + itemMore + "<brickvals>" +
                       Para("p1", "<picture used=\"yes\"><piclist>" + pics + "</piclist>" +
                                      picture + "</picture>") +
                       "</brickvals></item>"),
             mode, siteGeneral);
        // Starts the entries afresh. Without this a second call in the same test, as in the loops
        // over cases, would catalogue a.png, b.png and c.png twice.
        catalogue.clear();
        // Only a.png has a title, so title="Sea" is expected on its markup and no title attribute
        // on that of b.png.
        addPicture("a.png", {"thumb", "sq_icon", "xlarge"}, "<title>Sea</title>");
        addPicture("b.png", {"thumb", "sq_icon", "xlarge"});
        addPicture("c.png", {"thumb", "sq_icon", "xlarge"});
    }
    // An empty onclick or onhover leaves the paragraph's own setting in force, while a value given
    // here is used for this one call. Calls on the same page share the generator, so their
    // start-up statements add up.
    QString pic(int picNum = 0, int width = 0, const QString &onclick = {},
                const QString &onhover = {}, bool noRibbon = false, bool inIndex = false)
    {
        return BrickVal_GetPicHtml(*gen, *topic, para("p1"), picNum, width, onclick, onhover,
                                   noRibbon, inIndex);
    }
    QString object()
    {
        QString objW;
        return BrickVal_GeneratePicture(*gen, *topic, para("p1"), objW);
    }
    // The start-up statements are wrapped in a script element, so that they are parsed together
    // with the markup they belong to.
    static void expectClean(const QString &html, const QString &readyJs)
    {
        const MarkupReport report =
            CheckMarkup(html + "<script>" + readyJs + "</script>", {"onclick"}, {}, {"download"});
        // A checker that could not run may have no problems to report, so this has to hold before
        // an empty list means anything.
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList()) << html.toStdString();
    }

    // The media elements added so far, without the enclosing medialib element, which addPicture
    // puts around them for each parse.
    QString catalogue;
};

// The tag is left open on purpose: tests append the rest, such as the lazy loading attribute and
// the closing bracket. The set names all five size folders, although the fixture stores files in
// only two of them.
static const QString ImgA =
    "<img src=\"_media/img/thumb/a.png\" srcset=\"_media/img/thumb/a.png 160w,"
    "_media/img/small/a.png 480w,_media/img/medium/a.png 768w,_media/img/large/a.png 1024w,"
    "_media/img/xlarge/a.png 1600w\" style=\"max-width:100%;width:120px;\" alt=\"\" title=\"Sea\"";

TEST_F(PicParaTest, OnePicture_Golden)
{
    openPictures({"a.png"}, {}, "publish");
    EXPECT_EQ(object(), ImgA + " loading=\"lazy\">");
    EXPECT_EQ(gen->FGP_DocReadyJs, "");
}

// The part after evzh_ becomes the window position, so evzh_1 gives 1 and evzh_11 gives 11, while
// lens selects another kind of zoom. Three pictures with evzh_1 yield one statement, because it
// addresses the class and so covers them all. evzh_11 must still get its own, although evzh_1 is a
// prefix of it.
TEST_F(PicParaTest, ZoomStatements_OncePerPageAndValue)
{
    openPictures({"a.png", "b.png", "c.png"}, "<onhover>evzh_1</onhover>", "publish");
    // The two spaces before src are part of the expected text, here and in the class list test.
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(pic(i).startsWith("<img class=\"evzh_1\"  src=")) << pic(i).toStdString();
    // These calls matter only for the statements they add; their markup is not looked at.
    pic(0, 0, {}, "evzh_11");
    pic(1, 0, {}, "evzh_lens");
    EXPECT_EQ(gen->FGP_DocReadyJs, "$(\".evzh_1\").elevateZoom({zoomWindowPosition:1});"
                                   "$(\".evzh_11\").elevateZoom({zoomWindowPosition:11});"
                                   "$(\".evzh_lens\").elevateZoom({zoomType:\"lens\","
                                   "lensShape:\"round\",lensSize:200});");
    // The zoom plugin finds its large picture on the element.
    EXPECT_TRUE(pic(0).contains(" data-zoom-image=\"_media/img/xlarge/a.png\""));
}

// The hover value comes first and the frame follows as " frm-" plus its name, so a frame without
// hover leaves a leading space in the attribute. With neither, or with hover "none", there is no
// class attribute at all.
TEST_F(PicParaTest, ClassList_ByHoverAndFrame)
{
    const struct
    {
        const char *hover;
        const char *frame;
        const char *start; // how the picture markup starts
    } cases[] = {
        {"", "thin-border", "<img class=\" frm-thin-border\"  src="},
        {"evzh_inner", "", "<img class=\"evzh_inner\"  src="},
        {"evzh_13", "polaroid", "<img class=\"evzh_13 frm-polaroid\"  src="},
        {"textovr-top", "", "<img class=\"textovr-top\"  src="},
        {"none", "", "<img src="},
        {"", "", "<img src="},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.hover) + "/" + c.frame);
        openPictures({"a.png"},
                     QStringLiteral("<onhover>%1</onhover><frame>%2</frame>")
                         .arg(QLatin1String(c.hover), QLatin1String(c.frame)),
                     "publish");
        EXPECT_TRUE(pic().startsWith(QLatin1String(c.start))) << pic().toStdString();
    }
}

// The suffix of the hover value picks the variant, so textovr-pop gives ovr-pop and plain textovr
// gives no extra class. Text is #000 unless darktext is 0, which turns it #fff, and a missing
// bkcolor gives #AFEE5B. Every case also sets a badge and a ribbon, and neither may appear beside
// an overlay.
TEST_F(PicParaTest, TextOverlay_VariantsColoursAndPlace)
{
    const struct
    {
        const char *picture;
        const char *onclick;
        const char *overlay;
        bool insideLink;
    } cases[] = {
        {"<onhover>textovr</onhover><overlay><text>More</text></overlay>", "",
         "<div class=\"overlay\" style=\"color:#000;background-color:#AFEE5B\"><div "
         "class=\"overlay-text\"><b>Sea</b><br>More</div></div>",
         false},
        {"<onhover>textovr-pop</onhover><overlay><darktext>0</darktext><bkcolor>#123456</bkcolor>"
         "<text>More</text></overlay>",
         "", "<div class=\"overlay ovr-pop\" style=\"color:#fff;background-color:#123456\">",
         false},
        {"<onhover>textovr-left</onhover><onclick>zoom</onclick>", "zoom",
         "<div class=\"overlay ovr-left\" style=\"color:#000;background-color:#AFEE5B\"><div "
         "class=\"overlay-text\"><b>Sea</b><br>{default}</div></div>",
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.picture);
        openPictures({"a.png"},
                     QLatin1String(c.picture) +
                         "<badge_muid>b.png</badge_muid><ribbon_text>New</ribbon_text>",
                     "publish");
        const QString html = pic();
        // The default text is the site message of the page's language.
        const QString overlay = QString::fromLatin1(c.overlay).replace(
            "{default}", topic->_LC("Display text continuation "
                                    "prompt"));
        EXPECT_TRUE(html.contains(overlay)) << html.toStdString();
        // Compares both ways: with the zoom click the closing anchor must follow the two divs of
        // the overlay, which puts the overlay inside the link, and without a click there must be
        // no such ending.
        EXPECT_EQ(html.endsWith("</div></div></a>"), c.insideLink) << html.toStdString();
        EXPECT_FALSE(html.contains("ribbon")) << html.toStdString();
        EXPECT_FALSE(html.contains("qx-badge")) << html.toStdString();
    }
}

// In index cards the ribbon is shifted by the frame: 82px for no frame or "rounded", 5 more for
// "polaroid" (87) and 8 more for "wide-border" (90). Outside index cards the wrapper has no style,
// even with a frame.
TEST_F(PicParaTest, Ribbon_OffsetByFrameInIndexCards)
{
    const struct
    {
        const char *frame;
        bool inIndex;
        const char *wrapper;
    } cases[] = {
        {"wide-border", true, "<div class=\"ribbon-wrapper\" style=\"right:calc(50% - 90px)\">"},
        {"polaroid", true, "<div class=\"ribbon-wrapper\" style=\"right:calc(50% - 87px)\">"},
        {"rounded", true, "<div class=\"ribbon-wrapper\" style=\"right:calc(50% - 82px)\">"},
        {"", true, "<div class=\"ribbon-wrapper\" style=\"right:calc(50% - 82px)\">"},
        {"wide-border", false, "<div class=\"ribbon-wrapper\">"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.frame) + (c.inIndex ? " in index" : ""));
        openPictures({"a.png"},
                     QStringLiteral("<frame>%1</frame><ribbon_text>New</ribbon_text>"
                                    "<ribbon_color>#ff0000</ribbon_color>")
                         .arg(QLatin1String(c.frame)),
                     "publish");
        const QString html = pic(0, 0, {}, {}, false, c.inIndex);
        // Start and end together show the nesting: one img-wrapper holds the picture first and
        // then the ribbon, and its closing div comes last.
        EXPECT_TRUE(html.startsWith("<div class=\"img-wrapper\"><img ")) << html.toStdString();
        EXPECT_TRUE(html.endsWith(QLatin1String(c.wrapper) +
                                  "<div class=\"ribbon ribbon-ff0000\" data-color=\"ff0000\">New"
                                  "</div></div></div>"))
            << html.toStdString();
        // Read before the next call, so that the flag is known to come from the call that did
        // produce a ribbon.
        EXPECT_TRUE(gen->FGP_RibbonUsed);
        // The same page with noRibbon set: the ribbon text is still in the paragraph, yet nothing
        // of it may reach the markup.
        EXPECT_FALSE(pic(0, 0, {}, {}, true, c.inIndex).contains("ribbon"));
    }
}

// The values are empty, five digits, a colour name, six characters with one that is no hex digit,
// and a valid colour followed by more text. The last would pass a test that looks only at the
// beginning, so the whole value has to match.
TEST_F(PicParaTest, Ribbon_ColourOtherThanHexTakesTheSiteDefault)
{
    for (const char *colour : {"", "#12345", "red", "#12345g", "#abcdef\" onmouseover=\"x"}) {
        SCOPED_TRACE(colour);
        // The colour is escaped for the fixture's XML, so the generator receives it with its
        // quotation mark intact instead of the page failing to parse.
        openPictures(
            {"a.png"},
            QStringLiteral("<ribbon_text>Sale</ribbon_text><ribbon_color>%1</ribbon_color>")
                .arg(TXMLTag::EncodeXMLEntities(QLatin1String(colour))),
            "publish");
        EXPECT_TRUE(pic().contains("<div class=\"ribbon ribbon-AFEE5B\" data-color=\"AFEE5B\">"))
            << pic().toStdString();
    }
}

// Left to right puts the badge top left, right to left top right. On a catalogue page a cart form
// aligned left swaps the two, so left to right with "left" gives qx-badge-tr. The last case shows
// that a plain page ignores the alignment: right to left with "left" remains qx-badge-tr.
TEST_F(PicParaTest, Badge_CornerByWritingDirectionAndCartForm)
{
    const struct
    {
        const char *type;
        bool rtl;
        const char *align;
        const char *corner;
    } cases[] = {
        {"page", false, "", "qx-badge-tl"},           {"page", true, "", "qx-badge-tr"},
        {"catalogue", true, "left", "qx-badge-tl"},   {"catalogue", false, "left", "qx-badge-tr"},
        {"catalogue", false, "right", "qx-badge-tl"}, {"page", true, "left", "qx-badge-tr"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.rtl ? " rtl " : " ltr ") + c.align);
        openPictures({"a.png"}, "<badge_muid>b.png</badge_muid>", "publish", {}, c.type,
                     QStringLiteral("<shopinfo><cartform_align>%1</cartform_align></shopinfo>")
                         .arg(QLatin1String(c.align)));
        // Has to come after openPictures, which opens the site this is set on.
        site->FML_IsRTL = c.rtl;
        // The generation takes the writing direction when it starts.
        setMode("publish");
        // The badge stands in its own positioned div ahead of the picture and takes its file from
        // the xlarge folder. Its id is built from the media name without the dot, so b.png becomes
        // bdgi-bpng.
        EXPECT_EQ(pic(), "<div style=\"position:relative;z-index:10\"><img id=\"bdgi-bpng\" "
                         "class=\"" +
                             QLatin1String(c.corner) +
                             "\" src=\"_media/img/xlarge/b.png\" alt=\"\"></div>" + ImgA +
                             " loading=\"lazy\">");
    }
}

TEST_F(PicParaTest, Link_AroundThePictureWithTheFirstPicturesAsFallback)
{
    openPictures({"a.png", "b.png", "c.png"},
                 "<onclick>link</onclick><piclist><pic><muid>x</muid></pic></piclist>", "publish");
    TXMLTag *p1 = para("p1");
    // Pictures 0 and 1 get links of their own and picture 2 gets none. Asking for picture 2
    // therefore returns the link of picture 0, while picture 1 keeps its own.
    topic->BrickVal_SetPicLink(p1, 0, "<a href=\"https://e.org/\">Go</a>");
    topic->BrickVal_SetPicLink(p1, 1, "<a href=\"two.html\">Two</a>");
    EXPECT_EQ(topic->BrickVal_GetPicLink(p1, 2), "<a href=\"https://e.org/\">Go</a>");
    EXPECT_EQ(topic->BrickVal_GetPicLink(p1, 1), "<a href=\"two.html\">Two</a>");
    // The image goes in just before the closing tag of the stored anchor, so the anchor's own text
    // "Go" ends up ahead of it.
    EXPECT_TRUE(pic(2).startsWith("<a href=\"https://e.org/\">Go<img src=\"_media/img/thumb/c.png"))
        << pic(2).toStdString();
    EXPECT_TRUE(pic(2).endsWith("></a>"));
    // A link without an anchor element leaves the picture alone.
    topic->BrickVal_SetPicLink(p1, 0, "https://e.org/");
    // Picture 2 changes although only the link of picture 0 was set, because the fallback is
    // looked up anew on each call.
    EXPECT_TRUE(pic(2).startsWith("<img src=")) << pic(2).toStdString();
}

// Lazy level 2 puts a data address into src and level 1 leaves the real file there; the link
// around the image names the xlarge file either way. Preview adds a target that opens another
// window, and design mode makes no link.
TEST_F(PicParaTest, Download_LinksThePicturesOwnFileInItsLargestFolder)
{
    const struct
    {
        const char *mode;
        int lazy;
        const char *start; // null: no link
    } cases[] = {
        {"publish", 2, "<a download=\"\" href=\"_media/img/xlarge/a.png\"><img src=\"data:"},
        {"publish", 1, "<a download=\"\" href=\"_media/img/xlarge/a.png\"><img src=\"_media"},
        {"preview", 0, "<a download=\"\" href=\"_media/img/xlarge/a.png\" target=\"_blank\"><img"},
        {"design", 2, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " lazy " + std::to_string(c.lazy));
        openPictures({"a.png"}, "<onclick>download</onclick>", c.mode,
                     QStringLiteral("<lazyload>%1</lazyload>").arg(c.lazy));
        const QString html = pic(0, 160);
        if (c.start) {
            EXPECT_TRUE(html.startsWith(QLatin1String(c.start))) << html.toStdString();
            EXPECT_TRUE(html.endsWith("</a>"));
        } else {
            // Without a link the markup has to begin with the image itself.
            EXPECT_TRUE(html.startsWith("<img ")) << html.toStdString();
        }
    }
}

// Two pictures with no mode set give the viewer: a list of pictures and a list of square icons.
// The index passed to mpv_showpic counts from 0 and matches the order of both lists.
TEST_F(PicParaTest, ThumbnailViewer_Golden)
{
    openPictures({"a.png", "b.png"}, "<width>100</width>", "preview");
    // The paragraph's width of 100 turns up as width:100px, and the second argument adds the title
    // only for a.png.
    const auto li = [](const char *uid) {
        return QStringLiteral("<li><img src=\"_media/img/thumb/%1\" srcset=\"_media/img/thumb/%1 "
                              "160w,_media/img/small/%1 480w,_media/img/medium/%1 768w,"
                              "_media/img/large/%1 1024w,_media/img/xlarge/%1 1600w\" "
                              "style=\"max-width:100%;width:100px;\" alt=\"\"%2 loading=\"lazy\">"
                              "</li>")
            .arg(QLatin1String(uid),
                 QLatin1String(uid) == QLatin1String("a.png") ? " title=\"Sea\"" : "");
    };
    EXPECT_EQ(object(), "<div class=\"mpv\"><ul class=\"mpv_pics\">" + li("a.png") + li("b.png") +
                            "</ul><ul class=\"mpv_thb\">"
                            "<li><img class=\"mpv_thbimg\" onclick=\"mpv_showpic('p1', 0)\" "
                            "src=\"_media/img/sq_icon/a.png\" alt=\"\" /></li>"
                            "<li><img class=\"mpv_thbimg\" onclick=\"mpv_showpic('p1', 1)\" "
                            "src=\"_media/img/sq_icon/b.png\" alt=\"\" /></li></ul></div>");
    // Picture 0 is shown first and the scroll listener is attached after it, in one run of
    // statements for the whole paragraph.
    EXPECT_EQ(gen->FGP_DocReadyJs,
              "mpv_showpic(\"p1\",0);document.getElementById(\"p1\").querySelector(\".mpv_pics\")"
              ".addEventListener(\"scroll\", handler => mpv_updatePaginator(\"p1\"));");
}

// The mode text "grid-1-2 repeat" goes unchanged into the class of the picture list. In design
// mode each thumbnail's handler also sends an appmsg with the picture's index, which the published
// viewer does not have.
TEST_F(PicParaTest, Grid_GoldenWithPaginatorAndDesignMessages)
{
    openPictures({"a.png", "b.png"}, "<multi_mode>grid-1-2 repeat</multi_mode>", "design");
    const QString html = object();
    EXPECT_TRUE(html.startsWith("<div class=\"mpv mpv-as-grid\"><ul class=\"mpv_pics grid-1-2 "
                                "repeat\"><li><img "))
        << html.toStdString();
    // Every handler of the object is the program's: each carries the page's key.
    const QString on = "data-znv-onclick=\"" + PageKeyMark(gen->PageKey());
    // Built only once the page is open, since the key comes from its generator. The runs of spaces
    // inside the button tags are part of the comparison.
    const QString tail =
        "</li></ul>"
        "   <div class=\"mpv_paginator\">"
        "     <button       type=\"button\"       class=\"mpv_button_prev\""
        "       " +
        on +
        "mpv_scrollToItem('p1', -1)\"     >       &lsaquo;     </button>"
        "     <span>x / y</span>"
        "     <button       type=\"button\"       class=\"mpv_button_next\""
        "       " +
        on +
        "mpv_scrollToItem('p1', 1)\"     >       &rsaquo;     </button>"
        "   </div>"
        "<ul class=\"mpv_thb\">"
        "<li><img class=\"mpv_thbimg\" " +
        on +
        "mpv_showpic('p1', 0);"
        "appmsg('brick_mpv_changedpic:0');\" src=\"_media/img/sq_icon/a.png\" alt=\"\" /></li>"
        "<li><img class=\"mpv_thbimg\" " +
        on +
        "mpv_showpic('p1', 1);"
        "appmsg('brick_mpv_changedpic:1');\" src=\"_media/img/sq_icon/b.png\" alt=\"\" /></li>"
        "</ul></div>";
    EXPECT_TRUE(html.endsWith(tail)) << html.toStdString();
    expectClean(html, gen->FGP_DocReadyJs);
}

// With lazy level 2 and no hover the images carry a data address in src; with evzh_inner none may.
// The data-src of b.png is expected in both cases, so the hover takes away only the placeholder.
TEST_F(PicParaTest, Grid_PublishedWithHoverDropsTheLazyPlaceholders)
{
    for (const char *hover : {"", "evzh_inner"}) {
        SCOPED_TRACE(hover);
        openPictures({"a.png", "b.png"},
                     QStringLiteral("<multi_mode>grid-1</multi_mode><onhover>%1</onhover>")
                         .arg(QLatin1String(hover)),
                     "publish", "<lazyload>2</lazyload>");
        const QString html = object();
        // Compares the two conditions, so a placeholder that is missing without hover fails just
        // like one that remains with it.
        EXPECT_EQ(html.contains("src=\"data:image"), QLatin1String(hover).isEmpty())
            << html.toStdString();
        EXPECT_TRUE(html.contains("data-src=\"_media/img/thumb/b.png\""));
    }
}

// Digits after "slider" become the interval, so slider1000 gives interval:1000. A suffix that is
// not all digits falls back to the statement without options, and none of its text may reach the
// script. "carousel" is not a known mode and gives neither markup nor statement, although two
// pictures are present.
TEST_F(PicParaTest, Slider_IntervalFromTheMode)
{
    const struct
    {
        const char *mode;
        const char *statement; // null: no carousel at all
    } cases[] = {
        {"slider", "$(\"#carousel-p1\").carousel();"},
        {"slider1000", "$(\"#carousel-p1\").carousel({interval:1000});"},
        {"slider5000", "$(\"#carousel-p1\").carousel({interval:5000});"},
        {"slider1e3);alert(1", "$(\"#carousel-p1\").carousel();"},
        {"carousel", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        openPictures({"a.png", "b.png"},
                     "<width>300</width><multi_mode>" +
                         TXMLTag::EncodeXMLEntities(QLatin1String(c.mode)) + "</multi_mode>",
                     "publish");
        const QString html = object();
        if (!c.statement) {
            EXPECT_EQ(html, "");
            EXPECT_EQ(gen->FGP_DocReadyJs, "");
            continue;
        }
        EXPECT_EQ(gen->FGP_DocReadyJs, c.statement);
        // Only the first item is marked active; the next check finds the second one without that
        // class.
        EXPECT_TRUE(html.startsWith("<div id=\"carousel-p1\" class=\"carousel slide\"><div "
                                    "class=\"carousel-inner fade-trans\" style=\"max-width:100%;"
                                    "width:300px;margin:0 auto\"><div class=\"active item\"><img "))
            << html.toStdString();
        EXPECT_TRUE(html.contains("</div><div class=\"item\"><img "));
        EXPECT_TRUE(html.endsWith("></div></div></div>"));
    }
}

// A grid mode alone makes no empty frame, not even in design mode, and adds no start-up statement
// for a missing element.
TEST_F(PicParaTest, NoPicture_NoObject)
{
    openPictures({}, "<multi_mode>grid-1</multi_mode>", "design");
    EXPECT_EQ(object(), "");
    EXPECT_EQ(gen->FGP_DocReadyJs, "");
}

// The functions are looked up by their exact signatures, because the generated handlers call them
// by name with the paragraph's id first and an index or step second. Renaming one or changing its
// parameters means changing the markup as well.
TEST_F(PicParaTest, ViewerScript_ParsesAndDefinesThePageFunctions)
{
    const QString script = GetMultiPicViewerScript();
    const MarkupReport report = CheckMarkup("<script>" + script + "</script>");
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList());
    for (const char *name :
         {"function mpv_showpic(pid, pic)",
          "function mpv_filterthumbs(pid, "
          "indexes)",
          "function mpv_updatePaginator(pid)", "function mpv_scrollToItem(pid, delta)"})
        EXPECT_TRUE(script.contains(QLatin1String(name))) << name;
}

// Each value is tried in both generation modes and in three display modes. The markup and scripts
// of all three are gathered and checked as one document, so a tag or quotation mark left open in
// one piece also shows in the pieces after it.
TEST_F(PicParaTest, HostileValues_StayInTheirPlaces)
{
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        for (const char *genMode : {"design", "publish"}) {
            QString html;
            QString readyJs;
            for (const char *mode : {"grid-1-3", "slider1000", "mpv"}) {
                openPictures({"a.png", "b.png"},
                             QStringLiteral("<multi_mode>%1</multi_mode><onclick>link</onclick>")
                                 .arg(QLatin1String(mode)),
                             genMode);
                // The values are written into the parsed tree, not pasted into the fixture's
                // markup, so they need no escaping here and reach the generator as they are.
                TXMLTag *p1 = para("p1");
                p1->SetAttr("uid", hostile.value);
                for (const char *path :
                     {"picture.overlay.text", "picture.overlay.bkcolor", "picture.ribbon_text",
                      "picture.ribbon_color", "picture.frame", "picture.badge_muid"})
                    p1->WriteString(path, hostile.value);
                site->FMediaLib->SetMediaTitle("a.png", hostile.value);
                // What the link dialog stores: an anchor with the value escaped for its places.
                topic->BrickVal_SetPicLink(
                    p1, 0,
                    "<a href=\"https://e.org/?q=" + HTMLEscapeAttr(hostile.value) + "\">" +
                        HTMLEscapeText(hostile.value, "<br>") + "</a>");
                html += object();
                // Covers a picture with overlay and click in an index card, and a second one whose
                // hover value is itself the hostile text.
                for (const char *hover : {"textovr-pop", "evzh_1"})
                    html += pic(0, 0, "zoom", hover, false, true) + pic(1, 0, {}, hostile.value);
                // Comes last, because it replaces the valid mode whose output the calls above were
                // to produce.
                p1->WriteString("picture.multi_mode", hostile.value);
                html += object();
                // Has to be collected in this round, since the next openPictures starts with an
                // empty script.
                readyJs += gen->FGP_DocReadyJs;
            }
            expectClean(html, readyJs);
        }
    }
}

// Picture list

TEST_F(PicParaTest, MovingPictures_WithinTheList)
{
    // Moving before swaps a picture with the one ahead of it, so index 2 turns "a b c" into "a c
    // b"; moving after swaps it with the next. The first picture cannot go further forward nor the
    // last further back, and the indexes 3 and -1 lie outside the list and change nothing.
    const struct
    {
        bool before;
        int picNum;
        const char *order;
    } cases[] = {
        {true, 0, "a.png b.png c.png"},  {true, 2, "a.png c.png b.png"},
        {true, 3, "a.png b.png c.png"},  {false, 2, "a.png b.png c.png"},
        {false, 0, "b.png a.png c.png"}, {false, -1, "a.png b.png c.png"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.before ? "before " : "after ") + std::to_string(c.picNum));
        openPictures({"a.png", "b.png", "c.png"}, {}, "design");
        TXMLTag *p1 = para("p1");
        if (c.before)
            topic->BrickVal_MovePicBefore(p1, c.picNum);
        else
            topic->BrickVal_MovePicAfter(p1, c.picNum);
        // The order is read back through the topic's own count and index calls, so the two are
        // checked against each other as well.
        QStringList order;
        for (int i = 0; i < topic->BrickVal_GetPicCount(p1); ++i)
            order << topic->BrickVal_GetPicUID(p1, i);
        EXPECT_EQ(order.join(' '), c.order);
    }
}

TEST_F(PicParaTest, PictureList_AddSetAndDelete)
{
    open(Topic("page", {}, Item(Para("p1", "<picture used=\"no\"/>"))), "design");
    TXMLTag *p1 = para("p1");
    // A file that does not exist adds no entry and must not switch the picture field on either.
    topic->BrickVal_AddPic(p1, filePath("missing.png"));
    EXPECT_EQ(topic->BrickVal_GetPicCount(p1), 0);
    EXPECT_FALSE(topic->BrickVal_GetFieldUsed(p1, "picture", false));

    // Index 5 lies beyond the end of an empty list, so the picture is added as the first one. The
    // two that follow bring the count to 3, and the field becomes used.
    topic->BrickVal_SetPicUID(p1, "a.png", 5);
    topic->BrickVal_AddPicsMUIDs(p1, {"b.png", "c.png"});
    EXPECT_EQ(topic->BrickVal_GetPicCount(p1), 3);
    EXPECT_TRUE(topic->BrickVal_GetFieldUsed(p1, "picture", false));
    EXPECT_TRUE(site->Modified());

    // A secondary language replaces and deletes only its own picture.
    site->FML_IsSubLang = true;
    site->FML_LangISO639Ext = "-fr";
    topic->BrickVal_SetPicUID(p1, "fr.png", 1);
    EXPECT_EQ(topic->BrickVal_GetPicUID(p1, 1), "fr.png");
    // The first delete removes only the French picture, so b.png shows through again. The second
    // finds no French one at this index and takes out the entry itself, which is why the main
    // language afterwards counts 2 pictures with c.png at index 1.
    topic->BrickVal_DelPic(p1, 1);
    EXPECT_EQ(topic->BrickVal_GetPicUID(p1, 1), "b.png");
    topic->BrickVal_DelPic(p1, 1);
    site->FML_IsSubLang = false;
    site->FML_LangISO639Ext.clear();
    EXPECT_EQ(topic->BrickVal_GetPicCount(p1), 2);
    EXPECT_EQ(topic->BrickVal_GetPicUID(p1, 1), "c.png");
    // An index past the end is ignored.
    topic->BrickVal_DelPic(p1, 7);
    EXPECT_EQ(topic->BrickVal_GetPicCount(p1), 2);
}

// A paragraph's pictures chosen as several files at once.
class PicFilesTest : public PicParaTest
{
protected:
    // The base class has to be set up first, because prepare opens a page through it.
    void SetUp() override
    {
        PicParaTest::SetUp();
        prepare();
    }
    // A fresh site whose paragraph p1 shows "a.png" (titled, with its alternative text), its
    // catalogue saved, the worker's files recorded.
    void prepare()
    {
        // The generator and site of an earlier round are dropped before their folder is deleted
        // and a new page is opened.
        gen.reset();
        site.reset();
        QDir(siteDir()).removeRecursively();
        openPictures({"a.png"}, {}, "design");
        // The site owns the library, so this pointer is stale after each site.reset() and has to
        // be fetched again here.
        lib = site->FMediaLib.get();
        lib->SetMediaAlt("a.png", "Sea at dawn");
        // Writes the catalogue to disk, so that the cancel test can compare the stored file as
        // well as the one in memory.
        ASSERT_TRUE(lib->Save());
        storedOn.clear();
        storedFiles.clear();
        // Called on the thread that stores the file, hence the lock around both lists.
        lib->FOnStoreFile = [this](const QString &file) {
            const std::lock_guard<std::mutex> lock(storing);
            storedOn << QThread::currentThread();
            storedFiles << QFileInfo(file).fileName();
        };
        main.progressCaptions.clear();
        // Comes last, because the steps above may mark the site as modified; from here on the flag
        // tells only what the import did.
        site->SetModified(false);
    }
    // Picture files of their own colours in the test folder.
    QStringList pictureFiles(const QStringList &names)
    {
        QStringList files;
        int hue = 0;
        for (const QString &name : names) {
            QImage image(640, 480, QImage::Format_RGB32);
            // The hue rises by 50 per file, so three files get 50, 100 and 150 and differ in
            // content. Up to seven names fit into the hue range, which ends at 359.
            image.fill(QColor::fromHsv(hue += 50, 200, 200));
            files << filePath("in/" + name);
            QDir().mkpath(filePath("in"));
            EXPECT_TRUE(image.save(files.last()));
        }
        return files;
    }
    QStringList picUids(TXMLTag *p1) const
    {
        QStringList uids;
        for (int i = 0; i < topic->BrickVal_GetPicCount(p1); ++i)
            uids << topic->BrickVal_GetPicUID(p1, i);
        return uids;
    }

    // Not owned; valid until the next prepare.
    TQxMediaLib *lib = nullptr;
    // Guards the two lists below while an import is running.
    std::mutex storing;
    // One entry per stored file, at the same position as its name in storedFiles.
    QList<QThread *> storedOn;
    QStringList storedFiles;
};

// Appended, or the first file in place of the paragraph's picture.
struct PicFilesCase
{
    const char *what;
    // Chooses the call: true puts the first file at index 0 through BrickVal_SetPics, false
    // appends them all through BrickVal_AddPics.
    bool replace;
    QStringList expected;
};
// Appending to a.png gives four pictures. Replacing gives three, because one.png takes the place
// of a.png and the other two follow it.
static const PicFilesCase PicFilesCases[] = {
    {"appended", false, {"a.png", "one.png", "two.png", "three.png"}},
    {"first in place", true, {"one.png", "two.png", "three.png"}},
};

TEST_F(PicFilesTest, SeveralFiles_ImportedTogetherOffTheCallingThreadAndAllAdded)
{
    for (const PicFilesCase &c : PicFilesCases) {
        SCOPED_TRACE(c.what);
        // Repeated for each case although SetUp has done it once; otherwise the second case would
        // start from the four pictures the first one left.
        prepare();
        TXMLTag *p1 = para("p1");
        const QStringList files = pictureFiles({"one.png", "two.png", "three.png"});

        EXPECT_TRUE(c.replace ? topic->BrickVal_SetPics(p1, 0, files)
                              : topic->BrickVal_AddPics(p1, files));

        EXPECT_EQ(picUids(p1), c.expected);
        // Checks more than the list: each picture must be in the catalogue and have a file on
        // disk. In the appended case that includes a.png, which was there before.
        for (const QString &uid : c.expected) {
            SCOPED_TRACE(uid.toStdString());
            EXPECT_TRUE(lib->MediaExists(uid));
            EXPECT_TRUE(QFileInfo::exists(lib->GetMediaFullPath(uid, 100, false, false)));
        }
        // Stored by a worker behind the import's progress window, not one by one here.
        EXPECT_EQ(storedFiles, (QStringList{"one.png", "two.png", "three.png"}));
        // Read without the lock, which relies on the import having finished with its worker before
        // it returned.
        for (QThread *thread : std::as_const(storedOn))
            EXPECT_NE(thread, QThread::currentThread());
        EXPECT_EQ(main.progressCaptions, QStringList{_("Importing files")});
        // The picture put in place of another keeps its texts.
        EXPECT_EQ(lib->GetMediaAlt(topic->BrickVal_GetPicUID(p1, 0)), "Sea at dawn");
        // In the appended case index 0 is still a.png. In the other it is one.png, a new file that
        // has to have taken over both texts.
        EXPECT_EQ(lib->GetMediaTitle(topic->BrickVal_GetPicUID(p1, 0)), "Sea");
        EXPECT_TRUE(site->Modified());
    }
}

TEST_F(PicFilesTest, CancelPartWay_LeavesLibraryMediaFolderAndTopicAsTheyWere)
{
    // The state is recorded once, ahead of both cases. The second case does not prepare again, so
    // it also depends on the first having left everything unchanged.
    TXMLTag *p1 = para("p1");
    const QStringList files = pictureFiles({"one.png", "two.png", "three.png"});
    const QStringList tree = FileTree(siteDir());
    // Makes sure the recorded file tree contains the saved catalogue; without it the comparison
    // below would say nothing about that file.
    ASSERT_TRUE(QFileInfo::exists(siteDir() + "/medialib.xml"));
    const QString catalogue = lib->FXMLData->Generate();
    const QString document = topic->FXMLData->GenerateXML();
    for (const PicFilesCase &c : PicFilesCases) {
        SCOPED_TRACE(c.what);
        // Cancel is pressed once the first picture is done.
        main.cancelAtPosition = 1;
        storedFiles.clear();

        EXPECT_FALSE(c.replace ? topic->BrickVal_SetPics(p1, 0, files)
                               : topic->BrickVal_AddPics(p1, files));

        // Shows that at least one picture had been stored before the cancel took effect, so the
        // equal trees below mean that the work was undone and not that it never began.
        EXPECT_FALSE(storedFiles.isEmpty());
        EXPECT_EQ(FileTree(siteDir()), tree);
        EXPECT_EQ(lib->FXMLData->Generate(), catalogue);
        EXPECT_FALSE(lib->FModified);
        EXPECT_EQ(topic->FXMLData->GenerateXML(), document);
        EXPECT_FALSE(site->Modified());
        // No progress window may be left open after a cancel.
        EXPECT_EQ(main.openProgress, 0);
    }
}

TEST_F(PicParaTest, OverlayAndRibbonValues_Defaults)
{
    // With two site colours set, the defaults for overlay and ribbon are both the second one,
    // #102030. The default overlay text is returned escaped for an attribute, so the expected text
    // is escaped in the same way.
    openPictures({"a.png"}, {}, "design");
    site->SetRibbonColors("#AFEE5B;#102030");
    TXMLTag *p1 = para("p1");
    EXPECT_EQ(topic->BrickVal_GetImgHoverText(p1),
              HTMLEscapeAttr(topic->_LC("Display text continuation prompt")));
    EXPECT_EQ(topic->BrickVal_GetImgHoverBkgColor(p1), "#102030");
    EXPECT_EQ(topic->BrickVal_GetRibbonColor(p1), "#102030");
    const struct
    {
        const char *set;
        const char *stored;
    } colours[] = {{"#aabbcc", "#aabbcc"}, {"ff#aabbcc", "#aabbcc"}, {"#abc", "#abc"}};
    // Anything ahead of the # is dropped, so "ff#aabbcc" is stored as "#aabbcc"; a short colour
    // such as "#abc" is kept as it is.
    for (const auto &c : colours) {
        topic->BrickVal_SetRibbonColor(p1, c.set);
        EXPECT_EQ(topic->BrickVal_GetRibbonColor(p1), c.stored);
    }
    topic->BrickVal_SetImgHoverText(p1, "Read on");
    topic->BrickVal_SetRibbonText(p1, "New");
    EXPECT_EQ(topic->BrickVal_GetImgHoverText(p1), "Read on");
    EXPECT_EQ(topic->BrickVal_GetRibbonText(p1), "New");
}

TEST_F(PicParaTest, FirstTopicPicture)
{
    // This paragraph has no picture of its own, only a background, which counts when the whole
    // topic is searched and no picture is found.
    const QString noPic = Para("p0", "<design><bkg><muid>bkg.png</muid></bkg></design>");
    const QString withPic =
        Para("p1", "<picture used=\"yes\"><piclist><pic><muid>a.png</muid></pic></piclist>"
                   "</picture>");
    const struct
    {
        const char *what;
        QString items;
        // Null searches the whole topic. A named item limits the search to itself and has no
        // background to fall back on, and an item that is not enabled is passed over.
        const char *item; // the item asked for, null for none
        const char *uid;
    } cases[] = {
        {"picture of a later paragraph", Item(noPic + withPic), nullptr, "a.png"},
        {"background of the first paragraph", Item(noPic), nullptr, "bkg.png"},
        {"an item asked for has no background fallback", Item(noPic), "i1", ""},
        {"the item asked for", Item(noPic, "i1") + Item(withPic, "i2"), "i2", "a.png"},
        {"no enabled item",
         "<item uid=\"i1\" enabled=\"no\"><brickvals>" + withPic + "</brickvals></item>", nullptr,
         ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        open(Topic("page", {}, c.items), "design");
        // Looked up after the page is opened, because the element belongs to the topic just
        // created. An id that matches no item would leave this null and turn the case into a
        // search of the whole topic.
        TXMLTag *item = nullptr;
        for (TXMLTag *i : topic->Item_GetAllItems())
            if (c.item && i->GetAttr("uid") == QLatin1String(c.item))
                item = i;
        EXPECT_EQ(topic->GetFirstTopicPictureUID(item), c.uid);
    }
}

// The page libraries that picture markup starts, as the build lays them beside the program.
TEST(PicturePageLibraries, LightboxAndZoomPluginOfTheProgram)
{
    const QString scripts = HeadlessProgramServices().TemplatesDir() + "scripts/";
    const QString colorbox = scripts + "colorbox/";
    EXPECT_TRUE(ReadBytes(colorbox + "jquery.colorbox-min.js").contains("colorbox"));
    const QString css = QString::fromUtf8(ReadBytes(colorbox + "colorbox.css"));
    // Every picture the sheet names is laid beside it; no picture of old browsers is.
    static const QRegularExpression url(QStringLiteral("url\\(([^)]+)\\)"));
    // Counted so that a sheet in which the pattern finds no address cannot pass by checking
    // nothing.
    int pictures = 0;
    for (const QRegularExpressionMatch &m : url.globalMatch(css)) {
        // The addresses are relative to the sheet, so they are resolved against its own folder.
        EXPECT_TRUE(QFileInfo::exists(colorbox + m.captured(1))) << m.captured(1).toStdString();
        ++pictures;
    }
    EXPECT_GT(pictures, 0);
    for (const QString &name : QDir(colorbox + "images").entryList(QDir::Files))
        EXPECT_FALSE(name.contains("ie6")) << name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(colorbox + "LICENSE-colorbox.txt"));
    EXPECT_TRUE(
        ReadBytes(scripts + "evzoom/jquery.elevateZoom-3.0.8.min.js").contains("elevateZoom"));
}

// Writes a still picture. That is enough here, because the catalogue flag, and not the file, marks
// the entry as animated.
static void WriteWebP(const QString &fileName, int width, int height)
{
    // RGBA8888 stores its bytes in the order the encoder reads, and the line length is handed over
    // separately because rows may be padded.
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(Qt::green);
    uint8_t *out = nullptr;
    const size_t size =
        WebPEncodeRGBA(image.constBits(), width, height, int(image.bytesPerLine()), 80, &out);
    // The encoder returns 0 when it fails.
    ASSERT_GT(size, 0u);
    WriteBytes(fileName, QByteArray(reinterpret_cast<const char *>(out), qsizetype(size)));
    // The buffer was allocated by the library and has to be released by it, after WriteBytes has
    // used it.
    WebPFree(out);
}

// Unlike the set for still pictures, which names all five folders, the set for an animated one may
// name only files that exist. Each case stores a few sizes, and every address in the generated set
// is looked up on disk.
TEST_F(PicParaTest, AnimatedPictures_SetNamesOnlyTheirStoredFiles)
{
    struct Case
    {
        const char *uid;
        const char *flag;
        QStringList folders;
        // The size of the picture itself, which the folder that is not square keeps in full.
        int width, height;
        // The entry for the stored size, which the set keeps.
        const char *kept;
    };
    // The expected entry gives the stored file's own width, so a 500 pixel picture in the medium
    // folder is listed as 500w and not under the 768w used for still pictures. tiny.gif has only
    // an icon, so no entry is required for it.
    const Case cases[] = {
        {"anim.gif",
         "isanigif",
         {"sq_icon", "sq_thumb", "medium"},
         500,
         300,
         "_media/img/medium/anim.gif 500w"},
        {"big.gif",
         "isanigif",
         {"sq_icon", "sq_thumb", "large"},
         900,
         500,
         "_media/img/large/big.gif 900w"},
        {"moving.webp",
         "isaniwebp",
         {"sq_icon", "sq_thumb", "small"},
         200,
         100,
         "_media/img/small/moving.webp 200w"},
        {"tiny.gif", "isanigif", {"sq_icon"}, 60, 40, nullptr},
    };
    static const QRegularExpression set(QStringLiteral("srcset=\"([^\"]*)\""));
    for (const char *lazy : {"1", "2"}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.uid) + " lazy " + lazy);
            openPictures({c.uid}, {}, "publish",
                         QStringLiteral("<lazyload>%1</lazyload>").arg(QLatin1String(lazy)));
            for (const QString &folder : c.folders) {
                const QString dir = siteDir() + "/Design/_media/img/" + folder + "/";
                QDir().mkpath(dir);
                const bool square = folder.startsWith("sq_");
                // Square files are cut to the icon or thumbnail size but never exceed the
                // picture's height: 500 by 300 gives 75 and 160, 200 by 100 gives 75 and 100, and
                // 60 by 40 gives an icon of 40.
                const int w = square ? std::min(c.height, folder == "sq_icon" ? 75 : 160) : c.width;
                const int h = square ? w : c.height;
                if (QString::fromLatin1(c.uid).endsWith(".gif"))
                    WriteTwoFrameGif(dir + c.uid, w, h);
                else
                    WriteWebP(dir + c.uid, w, h);
            }
            // The files are already written, so no folders are passed; the call only adds the
            // entry with its animation flag.
            addPicture(c.uid, {}, QStringLiteral("<%1>1</%1>").arg(QLatin1String(c.flag)));

            // Width 0 asks for no particular size; the others run from below the icon size to more
            // than some of the pictures measure.
            for (const int width : {0, 60, 120, 600}) {
                const QString html = pic(0, width);
                SCOPED_TRACE(html.toStdString());
                expectClean(html, gen->FGP_DocReadyJs);
                QStringList entries;
                // The pattern is not tied to the start of a name, so it also finds an attribute
                // whose name merely ends in srcset.
                for (const QRegularExpressionMatch &m : set.globalMatch(html))
                    entries += m.captured(1).split(u',');
                for (const QString &entry : std::as_const(entries)) {
                    // An entry is an address, a space and a width, so the part before the first
                    // space is the file, relative to the design output.
                    const QString address = entry.section(u' ', 0, 0);
                    EXPECT_TRUE(QFileInfo::exists(siteDir() + "/Design/" + address))
                        << entry.toStdString();
                }
                // Guards against a set that passes merely by being empty: at the largest width the
                // full stored size has to be listed.
                if (c.kept && width == 600) {
                    EXPECT_TRUE(entries.contains(QLatin1String(c.kept)));
                }
            }
        }
    }
}

} // namespace uqxParaPicture_test
