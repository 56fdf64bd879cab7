/*
 * Exercises the slider part of the theme: how slides are stored in the [slider] section of
 * html.ini, how they are edited, and how they become carousel markup and scripts. A test usually
 * opens a theme from an in-memory ini, calls getters, setters or the carousel generator, then
 * compares raw ini values, the scripts and reloads the bound preview received, and the generated
 * HTML. Language handling runs through the shared site object, whose suffix selects the key
 * variant that the theme reads and writes. Generated markup also goes through a separate checker,
 * and scripts are run to see the arguments they really pass. The swipe plugin is tested apart from
 * the theme, in a node process.
 */
#include "theme/uqxTheme.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ScriptRecorder.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>

namespace uqxThemeSlider_test {

namespace {

// The marks inside a stored slide value, which has the shape file@/@title@*@text, then kSup and a
// topic, then kDeg and a link tag. kCR stands for a line break within the text, since an ini value
// has to stay on one line.
const QString kSup = QString::fromUtf8("\u00B2\u00B2\u00B2");
const QString kDeg = QString::fromUtf8("\u00B0\u00B0\u00B0");
const QString kCR = QString::fromUtf8("\u00A4\u00A4CR\u00A4\u00A4");

// Joins the lines under a [slider] header with CRLF and encodes them as UTF-8, so the non-ASCII
// marks reach the theme as they would from a file. An empty list gives a section without keys,
// which the option tests use to see defaults.
QByteArray SliderIni(const QStringList &lines)
{
    return (QStringLiteral("[slider]\r\n") + lines.join(QStringLiteral("\r\n")) +
            QStringLiteral("\r\n"))
        .toUtf8();
}

// Adds two shortcuts to the theme fixture: one looks at the raw ini behind the getters, the other
// calls the carousel generator with its rarely needed arguments defaulted.
class SliderTest : public ThemeTest
{
protected:
    void TearDown() override
    {
        // The hook is global and some tests install a lambda that captures a local by reference.
        // Left in place, it would outlive that local and also reach the next test.
        ThemeImageEditorHook = nullptr;
        ThemeTest::TearDown();
    }
    QString Slide(int n, const QString &suffix = {})
    {
        return theme->FHtmlIni->ReadString("slider", "slide" + QString::number(n) + suffix,
                                           "<none>");
    }
    // The script comes back through js, while the markup is the return value. Callers often preset
    // js to "stale" to prove that it is replaced and not appended to.
    QString Carousel(const QString &mode, QString &js, const QString &topic = {},
                     bool noLink = false)
    {
        return theme->GetCarouselHtml(mode, js, topic, noLink);
    }
};

// Creates the folder first, because QImage::save does not. The format is fixed to PNG whatever the
// suffix, so a file named .webp written here holds PNG data; the tests that do so look at its
// presence or size, not its content.
void WritePng(const QString &file, int w, int h)
{
    QDir().mkpath(QFileInfo(file).path());
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::red);
    image.save(file, "PNG");
}

} // namespace

TEST_F(SliderTest, SlideParts_PerLanguageWithMainFallback)
{
    // Slide 1 has a full, an empty and a mark-less language value; slide 2 has just a main value,
    // with topic and link. The kSup mark before uid9 is doubled, and the topic must still read as
    // plain uid9.
    OpenTheme({{"html.ini", SliderIni({"slide1=a.jpg@/@Title@*@Text",
                                       "slide1-de=b.jpg@/@Titel@*@Zeile 1" + kCR + "Zeile 2",
                                       "slide1-fr=", "slide1-it=c.jpg",
                                       "slide2=d.jpg@/@T2@*@X2" + kSup + kSup + "uid9" + kDeg +
                                           "<a href=\"TOPIC_UID_uid7#part\">",
                                       "ShowCaptions=1"})}});
    // One row holds the parts expected for a slide number under a language suffix. An empty suffix
    // means the main language.
    struct Case
    {
        const char *suffix;
        int n;
        const char *file, *title, *text, *topic, *link;
    };
    const Case cases[] = {
        {"", 1, "a.jpg", "Title", "Text", "", ""},
        {"-de", 1, "b.jpg", "Titel", "Zeile 1\r\nZeile 2", "", ""},
        // An empty language value is kept for the file and text, the title falls back.
        {"-fr", 1, "", "Title", "", "", ""},
        // A value without "@/@" has no file; its title comes from the main value.
        {"-it", 1, "", "Title", "", "", ""},
        {"-es", 1, "a.jpg", "Title", "Text", "", ""},
        {"-es", 2, "d.jpg", "T2", "X2", "uid9", "<a href=\"TOPIC_UID_uid7#part\">"},
        {"", 3, "", "", "", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.suffix) + " slide " + std::to_string(c.n));
        // The theme stays open while the suffix changes, so the getters have to look at it on each
        // call rather than at opening.
        site.langSuffix = c.suffix;
        EXPECT_EQ(theme->GetSlideFile(c.n), c.file);
        EXPECT_EQ(theme->GetSlideTitle(c.n), c.title);
        EXPECT_EQ(theme->GetSlideText(c.n), c.text);
        EXPECT_EQ(theme->GetSlideTopic(c.n), c.topic);
        EXPECT_EQ(theme->GetSlideLink(c.n), c.link);
    }
    // The list calls below are checked for the main language. With false they give file names,
    // with true the raw key=value lines, and the slide1-de style entries appear in neither.
    site.langSuffix.clear();
    QStringList list;
    theme->GetSlideList(list, false);
    EXPECT_EQ(list, QStringList({"a.jpg", "d.jpg"}));
    theme->GetSlideList(list, true);
    // The same list is passed twice, so a size of 2 and not 4 shows that its old content is
    // replaced. This is an assertion because the next line indexes the list.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0], "slide1=a.jpg@/@Title@*@Text");
    EXPECT_EQ(theme->GetMaxSlides(), 2);
    // The result is the number of the linking slide, or -1. The whole id must match: uid7 is found
    // in TOPIC_UID_uid7#part in spite of the anchor, while its prefix uid and an empty id find
    // nothing.
    EXPECT_EQ(theme->HasSlideLink("uid7"), 2);
    EXPECT_EQ(theme->HasSlideLink("uid"), -1);
    EXPECT_EQ(theme->HasSlideLink(""), -1);
}

TEST_F(SliderTest, Setters_WriteTheCurrentLanguageFromTheMainValue)
{
    // Slide 1 has neither topic nor link and slide 2 has both, so the test can clear parts that
    // exist as well as parts that do not.
    OpenTheme({{"html.ini",
                SliderIni({"slide1=a.jpg@/@One@*@Text", "slide2=b.jpg@/@Two@*@Old" + kSup + "t1" +
                                                            kDeg + "<a href=\"x.html\">"})}});
    theme->BindView(&preview);
    site.langSuffix = "-de";

    // No slide2-de key exists yet. The setter takes the main value, replaces the title and stores
    // the result under the language key, so file, text, topic and link come along and the main
    // value keeps "Two".
    theme->SetSlideTitle(2, "Zwei");
    EXPECT_EQ(Slide(2, "-de"), "b.jpg@/@Zwei@*@Old" + kSup + "t1" + kDeg + "<a href=\"x.html\">");
    EXPECT_EQ(Slide(2), "b.jpg@/@Two@*@Old" + kSup + "t1" + kDeg + "<a href=\"x.html\">");

    // From here on the language key exists and is the base for the change: the title stays "Zwei"
    // and is not fetched from the main value again. The line break is stored as kCR and turned
    // back on reading.
    theme->SetSlideText(2, "first\r\nsecond");
    EXPECT_EQ(Slide(2, "-de"),
              "b.jpg@/@Zwei@*@first" + kCR + "second" + kSup + "t1" + kDeg + "<a href=\"x.html\">");
    EXPECT_EQ(theme->GetSlideText(2), "first\r\nsecond");

    // Replacing the topic must leave the link behind it alone, as both follow the text in the same
    // value.
    theme->SetSlideTopic(2, "t2");
    EXPECT_EQ(theme->GetSlideTopic(2), "t2");
    EXPECT_EQ(theme->GetSlideLink(2), "<a href=\"x.html\">");
    // Clearing the link removes its kDeg mark too, and clearing the topic afterwards removes kSup,
    // so the value ends right after the text.
    theme->SetSlideLink(2, "");
    EXPECT_EQ(Slide(2, "-de"), "b.jpg@/@Zwei@*@first" + kCR + "second" + kSup + "t2");
    theme->SetSlideTopic(2, "");
    EXPECT_EQ(Slide(2, "-de"), "b.jpg@/@Zwei@*@first" + kCR + "second");
    // The three topic and link changes each reload the preview. The title and text changes are not
    // counted here, since they patch the page by script, as the list further down shows.
    EXPECT_EQ(preview.reloads, 3);

    // Clearing what a slide does not have writes nothing.
    theme->SetSlideTopic(1, "");
    theme->SetSlideLink(1, "");
    // A missing key, rather than a copy of the main value, shows that the setters return before
    // storing anything.
    EXPECT_EQ(Slide(1, "-de"), "<none>");
    EXPECT_EQ(preview.reloads, 3);

    // nth-child counts from 1 like the slide numbers, so no conversion is needed. The line break
    // of the text travels as a JavaScript escape and not as a kCR mark.
    EXPECT_EQ(preview.scripts,
              QStringList({"$(\"#main-carousel .carousel-inner > .item:nth-child(2) h4\")"
                           ".text(\"Zwei\");",
                           "$(\"#main-carousel .carousel-inner > .item:nth-child(2) p\")"
                           ".text(\"first\\r\\nsecond\");"}));
    EXPECT_TRUE(theme->FModified);
    // Slide numbers start at 1, and lower ones are ignored without creating a key such as
    // slide0-de.
    for (int n : {0, -1}) {
        theme->SetSlideTitle(n, "x");
        theme->SetSlideText(n, "x");
    }
    EXPECT_FALSE(theme->FHtmlIni->ValueExists("slider", "slide0-de"));
}

TEST_F(SliderTest, DelSlide_ShiftsEveryLanguage)
{
    // French has a value for slide 3 alone, which checks that a gap in one language does not stop
    // or misplace the shift.
    OpenTheme({{"html.ini", SliderIni({"slide1=1.jpg@/@", "slide2=2.jpg@/@", "slide3=3.jpg@/@",
                                       "slide1-de=1d.jpg@/@", "slide2-de=2d.jpg@/@",
                                       "slide3-de=3d.jpg@/@", "slide3-fr=3f.jpg@/@"})}});
    theme->BindView(&preview);
    // The languages are listed without the hyphen that the key suffix carries. German is the
    // current one, yet the main and French entries must move as well, or the languages would no
    // longer describe the same slide.
    site.subLanguages = {"de", "fr"};
    site.langSuffix = "-de";
    theme->DelSlide(2);
    const struct
    {
        const char *suffix;
        const char *first, *second;
    } cases[] = {
        {"", "1.jpg@/@", "3.jpg@/@"}, {"-de", "1d.jpg@/@", "3d.jpg@/@"}, {"-fr", "", "3f.jpg@/@"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.suffix);
        // French never had a slide 1, so there is no value to compare and the row's empty string
        // skips the check.
        if (*c.first) {
            EXPECT_EQ(Slide(1, c.suffix), c.first);
        }
        EXPECT_EQ(Slide(2, c.suffix), c.second);
        for (int n = 3; n <= 50; ++n)
            EXPECT_EQ(Slide(n, c.suffix), "") << n;
        EXPECT_EQ(Slide(51, c.suffix), "<none>");
    }
    // The emptied keys up to slide 50 do not count as slides.
    EXPECT_EQ(theme->GetMaxSlides(), 2);
    // The eq selector counts from 0, so slide 2 is addressed as 1, unlike the nth-child selectors
    // used for editing and moving.
    EXPECT_EQ(preview.scripts,
              QStringList({"$(\"#main-carousel .carousel-inner > .item:eq(1)\").remove();"}));
    EXPECT_TRUE(theme->FModified);
}

TEST_F(SliderTest, ChangeSlidePos_MovesInEveryLanguage)
{
    // main and de list the values expected in places 1 to 3 after the move, and script is the tail
    // of the one jQuery call the preview should get.
    struct Case
    {
        int src, dst;
        QStringList main, de;
        const char *script;
    };
    // A move shifts the slides in between and does not swap two of them: A, B, C with 1 to 3 gives
    // B, C, A. Going up inserts after the target and going down inserts before it; the other way
    // round the item would land one place off.
    const Case cases[] = {
        {1,
         3,
         {"B", "C", "A"},
         {"b", "", ""},
         "insertAfter(\".carousel-inner > .item:nth-child(3)\");"},
        {3,
         1,
         {"C", "A", "B"},
         {"", "", "b"},
         "insertBefore(\".carousel-inner > .item:nth-child(1)\");"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.src) + "->" + std::to_string(c.dst));
        OpenTheme({{"html.ini", SliderIni({"slide1=A", "slide2=B", "slide3=C", "slide2-de=b"})}});
        // The preview object is shared by the rounds, so scripts of the previous one would spoil
        // the count below.
        preview.scripts.clear();
        theme->BindView(&preview);
        site.subLanguages = {"de"};
        theme->ChangeSlidePos(c.src, c.dst);
        // Moving a slide onto itself or from place 0 must do nothing. The order checked below and
        // the single recorded script would both reveal a change.
        theme->ChangeSlidePos(2, 2);
        theme->ChangeSlidePos(0, 2);
        for (int n = 1; n <= 3; ++n) {
            EXPECT_EQ(Slide(n), c.main[n - 1]);
            // German had just one entry, but after the move the other places hold empty strings
            // instead of missing keys.
            EXPECT_EQ(Slide(n, "-de"), c.de[n - 1]);
        }
        ASSERT_EQ(preview.scripts.size(), 1);
        EXPECT_EQ(preview.scripts[0], "$(\"#main-carousel .carousel-inner > .item:nth-child(" +
                                          QString::number(c.src) + ")\")." + c.script);
    }
}

TEST_F(SliderTest, Options_DefaultsLegacyKeysAndScripts)
{
    struct Mode
    {
        QStringList lines;
        int pageMode;
    };
    // HomePageOnly is the fallback for a missing PageMode, and it runs the other way: 0 gives mode
    // 1 and 1 gives mode 0. When both are present PageMode wins, as in the fourth row, and with
    // neither the mode is 0.
    const Mode modes[] = {{{}, 0},
                          {{"HomePageOnly=0"}, 1},
                          {{"HomePageOnly=1"}, 0},
                          {{"HomePageOnly=0", "PageMode=2"}, 2},
                          {{"PageMode=0"}, 0}};
    for (const Mode &m : modes) {
        SCOPED_TRACE(m.lines.join(',').toStdString());
        OpenTheme({{"html.ini", SliderIni(m.lines)}});
        EXPECT_EQ(theme->GetSliderPageMode(), m.pageMode);
    }
    // The theme from the last round is still open and holds nothing but PageMode=0, so these
    // values are the built-in defaults.
    EXPECT_TRUE(theme->GetSliderShowCaptions());
    EXPECT_TRUE(theme->GetSliderShowIndicators());
    EXPECT_TRUE(theme->GetSliderShowNavButtons());
    EXPECT_TRUE(theme->GetSliderHideCaptionsOnPhones());
    EXPECT_FALSE(theme->GetSliderHideOnPhones());
    EXPECT_FALSE(theme->GetSliderCenterCaptions());
    EXPECT_EQ(theme->GetSliderTransition(), "");
    EXPECT_EQ(theme->GetSliderZoomEffect(), "zoom-out");
    EXPECT_EQ(theme->GetSliderInterval(), 5000);

    theme->BindView(&preview);
    // Some of these calls set the value that is already the default. A script is still expected
    // for each of them, so the setters do not skip the preview when nothing changes.
    theme->SetSliderShowCaptions(false);
    theme->SetSliderShowIndicators(true);
    theme->SetSliderShowNavButtons(false);
    theme->SetSliderHideCaptionsOnPhones(true);
    theme->SetSliderHideOnPhones(false);
    theme->SetSliderCenterCaptions(true);
    theme->SetSliderTransition("fade");
    EXPECT_EQ(preview.scripts,
              QStringList({"$(\"#main-carousel .carousel-caption\").hide();",
                           "$(\"#main-carousel .carousel-indicators\").show();",
                           "$(\"#main-carousel .carousel-control\").hide();",
                           "$(\"#main-carousel .carousel-caption\").addClass(\"hidden-phone\");",
                           "$(\"#main-carousel\").removeClass(\"hidden-phone\");",
                           "$(\".carousel-caption\").addClass(\"txt-center\");",
                           "$(\"#main-carousel > .carousel-inner\").addClass(\"fade-trans\")"}));
    // A transition switches the zoom off whatever is stored.
    EXPECT_EQ(theme->GetSliderZoomEffect(), "");
    // Clears the flag set by the option changes above, so that the next check sees the zoom setter
    // alone.
    theme->SetModified(false);
    // With the fade transition active the zoom already reads as empty. Setting it to empty is
    // therefore no change and must not create a ZoomEffect key.
    theme->SetSliderZoomEffect("");
    EXPECT_FALSE(theme->FModified);
    EXPECT_FALSE(theme->FHtmlIni->ValueExists("slider", "ZoomEffect"));
    theme->SetSliderZoomEffect("zoom-in");
    EXPECT_TRUE(theme->FModified);

    theme->SetModified(false);
    theme->SetSliderInterval(3000);
    // The new interval reads back at once, while the modified flag stays clear.
    EXPECT_EQ(theme->GetSliderInterval(), 3000);
    EXPECT_FALSE(theme->FModified);
    theme->SetSliderPageMode(2);
    EXPECT_EQ(theme->GetSliderPageMode(), 2);
    EXPECT_TRUE(theme->FModified);
    EXPECT_EQ(preview.reloads, 2);
}

TEST_F(SliderTest, Carousel_GoldenMarkupAndScripts)
{
    // The ampersand shows escaping in both the caption and the alt text, and the kCR mark must
    // come out as a br tag.
    const QString one = "slide1=a.jpg@/@Sun & sea@*@Line 1" + kCR + "Line 2";
    const QString two = "slide2=b.png@/@Two@*@";
    // This slide has a link to topic t5 but an empty topic of its own; the next one belongs to
    // topic t5 but has no link. Page mode 2 picks slides by their topic, and noLink picks by the
    // link.
    const QString linked = "slide2=b.png@/@Two@*@" + kSup + kDeg + "<a href=\"TOPIC_UID_t5#x\">";
    const QString bound = "slide3=c.png@/@Three@*@" + kSup + "t5";
    const QString controls =
        "<a class=\"carousel-control left\" href=\"#main-carousel\" data-slide=\"prev\">&lsaquo;"
        "</a><a class=\"carousel-control right\" href=\"#main-carousel\" data-slide=\"next\">"
        "&rsaquo;</a>";
    // The slide index counts from 0. The expected markup gives the active class to each indicator,
    // not just to the first.
    auto indicators = [](int count) {
        QString s = "<ol class=\"carousel-indicators\">";
        for (int i = 0; i < count; ++i)
            s += "<li data-target=\"#main-carousel\" data-slide-to=\"" + QString::number(i) +
                 "\" class=\"active\"><!----></li>";
        return s + "</ol>";
    };
    const QString caption1 = "<div class=\"carousel-caption hidden-phone\"><h4>Sun &amp; sea</h4>"
                             "<p>Line 1<br>Line 2</p></div>";
    // A swipe to the right goes back and one to the left goes forward. The table expects this
    // script for the published carousel with two slides, but not for the preview one.
    const QString swipe =
        "$(\"#main-carousel\").swiperight(function(){$(\"#main-carousel\").carousel('prev');});"
        "$(\"#main-carousel\").swipeleft(function(){$(\"#main-carousel\").carousel('next');});";
    struct Case
    {
        const char *name;
        QStringList lines;
        const char *mode;
        const char *topic;
        bool noLink;
        QString html;
        QString js;
    };
    // The zoom row expects three items for two slides. A caption-less copy of the first picture
    // starts as the active item, the script moves on to the real first slide at once, and the copy
    // is removed after 700 ms. The indicators count two, without the copy. One slide alone gets no
    // controls and no script outside design mode, where controls are kept and hidden by script if
    // switched off.
    const Case cases[] = {
        {"one slide is a still picture",
         {one, "ZoomEffect="},
         "publish",
         "",
         false,
         "<div id=\"main-carousel\" class=\"carousel slide\">" + indicators(1) +
             "<div class=\"carousel-inner\"><div class=\"active item\"><img src=\"_frame/a.jpg\" "
             "alt=\"Sun &amp; sea\">" +
             caption1 + "</div></div></div>",
         ""},
        {"fade, no captions, no indicators",
         {one, two, "Transition=fade", "ShowCaptions=0", "ShowIndicators=0", "Interval=4000",
          "HideOnPhones=1"},
         "publish",
         "",
         false,
         "<div id=\"main-carousel\" class=\"carousel slide hidden-phone\"><div "
         "class=\"carousel-inner fade-trans\"><div class=\"active item\"><img "
         "src=\"_frame/a.jpg\" alt=\"Sun &amp; sea\"></div><div class=\"item\"><img "
         "src=\"_frame/b.png\" alt=\"Two\"></div></div>" +
             controls + "</div>",
         "$(\"#main-carousel\").carousel({interval:4000});" + swipe},
        {"zoom start item in preview",
         {one, two, "CenterCaptions=1", "HideCaptionsOnPhones=0"},
         "preview",
         "",
         false,
         "<div id=\"main-carousel\" class=\"carousel slide\">" + indicators(2) +
             "<div class=\"carousel-inner\"><div class=\"active item\" id=\"initcitem\" "
             "style=\"opacity:0.3;transform:scale(1.1);\"><img src=\"_frame/a.jpg\" alt=\"Sun "
             "&amp; sea\"></div><div class=\"item\"><img src=\"_frame/a.jpg\" alt=\"Sun &amp; "
             "sea\"><div class=\"carousel-caption txt-center\"><h4>Sun &amp; sea</h4><p>Line "
             "1<br>Line 2</p></div></div><div class=\"item\"><img src=\"_frame/b.png\" "
             "alt=\"Two\"><div class=\"carousel-caption txt-center\"><h4>Two</h4><p></p></div>"
             "</div></div>" +
             controls + "</div>",
         "$(\"#main-carousel\").carousel({interval:5000});$(\"#main-carousel\").carousel("
         "\"next\");setTimeout(()=>{$(\"#initcitem\").remove();},700);"},
        {"page mode 2 shows the topic's slides",
         {one, two, bound, "PageMode=2", "ZoomEffect=", "ShowCaptions=0"},
         "publish",
         "t5",
         false,
         "<div id=\"main-carousel\" class=\"carousel slide\">" + indicators(3) +
             "<div class=\"carousel-inner\"><div class=\"active item\"><img "
             "src=\"_frame/c.png\" alt=\"Three\"></div></div></div>",
         ""},
        {"noLink shows the linking slide alone, unlinked",
         {one, linked, "ZoomEffect=", "ShowCaptions=0", "ShowIndicators=0"},
         "publish",
         "t5",
         true,
         "<div id=\"main-carousel\" class=\"carousel slide\"><div class=\"carousel-inner\"><div "
         "class=\"active item\"><img src=\"_frame/b.png\" alt=\"Two\"></div></div></div>",
         ""},
        {"design keeps every control and hides the switched-off ones",
         {one, "ShowCaptions=0", "ZoomEffect="},
         "design",
         "",
         false,
         "<div id=\"main-carousel\" class=\"carousel slide\">" + indicators(1) +
             "<div class=\"carousel-inner\"><div class=\"active item\"><img src=\"_frame/a.jpg\" "
             "alt=\"Sun &amp; sea\">" +
             caption1 + "</div></div>" + controls + "</div>",
         "$(\"#main-carousel\").carousel({interval:5000});$(\"#main-carousel "
         ".carousel-control\").hide();$(\"#main-carousel .carousel-indicators\").hide();$(\"#main-"
         "carousel .carousel-caption\").hide();"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        OpenTheme({{"html.ini", SliderIni(c.lines)}});
        // A leftover value shows whether the generator really sets js, even when the expected
        // script is empty.
        QString js = "stale";
        EXPECT_EQ(Carousel(c.mode, js, c.topic, c.noLink), c.html);
        EXPECT_EQ(js, c.js);
        // The expected markup is what goes to the checker, joined with the produced script, so a
        // mistake in the golden text itself is noticed too.
        const MarkupReport report = CheckMarkup(c.html + "<script>" + js + "</script>");
        // Without this, a checker that could not start would report no problems and the next line
        // would pass.
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList());
    }
}

TEST_F(SliderTest, Carousel_EmptyAnswers)
{
    const struct
    {
        const char *name;
        QStringList lines;
        const char *topic;
        bool noLink;
    } cases[] = {
        {"no slides", {"ShowCaptions=1"}, "", false},
        {"language entries only", {"slide1-de=a.jpg@/@T@*@"}, "", false},
        {"page mode 2, topic without slides",
         {"slide1=a.jpg@/@T@*@" + kSup + "t1", "PageMode=2"},
         "t2",
         false},
        {"noLink without a linking slide", {"slide1=a.jpg@/@T@*@"}, "t2", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        OpenTheme({{"html.ini", SliderIni(c.lines)}});
        QString js = "stale";
        // With nothing to show, both markup and script are empty, so a page gets no empty carousel
        // frame and no script for a missing element.
        EXPECT_EQ(Carousel("publish", js, c.topic, c.noLink), "");
        EXPECT_EQ(js, "");
    }
}

TEST_F(SliderTest, Carousel_WebPTwinsAndLinksOutsideTheDesignPage)
{
    // The text behind the anchor tag must be dropped. With zoom, captions and indicators off, the
    // markup is reduced to the link and its picture.
    OpenTheme({{"html.ini", SliderIni({"slide1=a.jpg@/@T@*@" + kSup + kDeg +
                                           "<a href=\"TOPIC_UID_t5\" title=\"go\">rest is ignored",
                                       "ZoomEffect=", "ShowCaptions=0", "ShowIndicators=0"})}});
    QDir().mkpath(outputFolder());
    // The WebP source is offered when a file of the same base name lies in the output folder; the
    // stored slide itself names just a.jpg.
    WritePng(outputFolder() + "a.webp", 2, 2);
    site.webp = true;
    site.html2PPHtml = [](QString &html) { html.replace("TOPIC_UID_t5", "page5.html"); };
    // The design page keeps the topic reference as stored and shows the plain picture, although
    // WebP is on and the twin exists. Other pages get the converted address and the picture
    // element.
    const struct
    {
        bool designPage;
        QString inner;
    } cases[] = {
        {false, "<a href=\"page5.html\" title=\"go\"><picture><source type=\"image/webp\" "
                "srcset=\"_frame/a.webp\"><source type=\"image/jpg\" srcset=\"_frame/a.jpg\">"
                "<img src=\"_frame/a.jpg\" alt=\"T\"></picture></a>"},
        {true, "<a href=\"TOPIC_UID_t5\" title=\"go\"><img src=\"_frame/a.jpg\" alt=\"T\"></a>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.designPage);
        site.generatingDesign = c.designPage;
        QString js;
        EXPECT_EQ(Carousel("preview", js),
                  "<div id=\"main-carousel\" class=\"carousel slide\"><div "
                  "class=\"carousel-inner\"><div class=\"active item\">" +
                      c.inner + "</div></div></div>");
    }
}

TEST_F(SliderTest, Carousel_StoredLinksKeepOnlyAPlainAddress)
{
    // The page conversion resolves references and page macros; a macro may stand for text that
    // ends the attribute, and a reference may stand for any address.
    site.html2PPHtml = [](QString &html) {
        html.replace("TOPIC_UID_t5", "page5.html");
        html.replace("TOPIC_UID_bad", "javascript:alert(1)");
        html.replace("[-phone]", "<span class=\"hidden-phone\">");
        html.remove(QChar(0x200B));
    };
    // Each row gives a stored tag and the anchor expected before and after conversion. An anchor
    // reduced to a bare a tag differs from an empty string, which means the stored text was no
    // link at all.
    const struct
    {
        const char *what;
        QString stored;
        QString designAnchor; // empty: no link at all
        QString pageAnchor;
    } cases[] = {
        {"script address", "<a href=\"javascript:alert(1)\">", "<a>", "<a>"},
        {"handler", "<a href=\"TOPIC_UID_t5\" onclick=\"alert(1)\" title=\"go\">",
         "<a href=\"TOPIC_UID_t5\" title=\"go\">", "<a href=\"page5.html\" title=\"go\">"},
        {"mixed case, blanks, unquoted handler",
         "<A HREF=\" JaVaScRiPt:alert(1)\" onMouseOver=alert(1) target=_blank>",
         "<a target=\"_blank\">", "<a target=\"_blank\">"},
        {"character references", "<a href=\"jav&#x61;script&colon;alert(1)\">", "<a>", "<a>"},
        {"tab inside the scheme", "<a href=\"java\tscript:alert(1)\">", "<a>", "<a>"},
        {"zero-width blank the conversion drops",
         QString::fromUtf8("<a href=\"java\u200Bscript:alert(1)\">"), "<a>", "<a>"},
        {"quote ending the title", "<a title='x\"><img src=x onerror=alert(1)>'>",
         "<a title=\"x&quot;&gt;&lt;img src=x onerror=alert(1)&gt;\">",
         "<a title=\"x&quot;&gt;&lt;img src=x onerror=alert(1)&gt;\">"},
        {"not a link", "<img src=x onerror=alert(1)>", "", ""},
        {"script target", "<a href=\"https://x.org\" target=\"javascript:alert(1)\">",
         "<a href=\"https://x.org\">", "<a href=\"https://x.org\">"},
        {"reference turned script address", "<a href=\"TOPIC_UID_bad\">",
         "<a href=\"TOPIC_UID_bad\">", "<a>"},
        {"macro ending the address", "<a href=\"x[-phone] onmouseover=alert(1) y\">",
         "<a href=\"x[-phone] onmouseover=alert(1) y\">", "<a href=\"x&lt;span class=\">"},
        {"mail link", "<a href=\"mailto:me@x.org?subject=Hi%20you\" target=\"_blank\">",
         "<a href=\"mailto:me@x.org?subject=Hi%20you\" target=\"_blank\">",
         "<a href=\"mailto:me@x.org?subject=Hi%20you\" target=\"_blank\">"},
    };
    // Every carousel on one page: the checker starts once.
    QString all;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        OpenTheme({{"html.ini", SliderIni({"slide1=a.jpg@/@T@*@" + kSup + kDeg + c.stored,
                                           "ZoomEffect=", "ShowCaptions=0", "ShowIndicators=0"})}});
        // Both kinds of page are built from the same opened theme, so the conversion must not
        // alter the stored link.
        for (const bool designPage : {true, false}) {
            SCOPED_TRACE(designPage);
            site.generatingDesign = designPage;
            const QString anchor = designPage ? c.designAnchor : c.pageAnchor;
            const QString picture = "<img src=\"_frame/a.jpg\" alt=\"T\">";
            QString js;
            const QString html = Carousel("preview", js);
            EXPECT_EQ(html, "<div id=\"main-carousel\" class=\"carousel slide\"><div "
                            "class=\"carousel-inner\"><div class=\"active item\">" +
                                (anchor.isEmpty() ? picture : anchor + picture + "</a>") +
                                "</div></div></div>");
            all += html + "\n";
        }
    }
    const MarkupReport report = CheckMarkup(all);
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList()) << all.toStdString();
}

TEST_F(SliderTest, HostileTitlesAndTexts_StayTextInMarkupAndScripts)
{
    // The element tags that a carousel with plain one-letter texts produces, by mode. Any value
    // typed later must lead to the same tags, or part of it was read as markup.
    QMap<QString, QStringList> baseline;
    OpenTheme({{"html.ini", SliderIni({"slide1=a.jpg@/@x@*@y", "slide2=b.jpg@/@x@*@y"})}});
    for (const char *mode : {"design", "publish"}) {
        QString js;
        for (const MarkupReport::Element &e :
             CheckMarkup(Carousel(mode, js) + "<script>" + js + "</script>").elements)
            baseline[mode] << e.tag;
    }
    for (const HostileValue &h : HostileValues()) {
        SCOPED_TRACE(h.what);
        OpenTheme({{"html.ini", SliderIni({"slide1=a.jpg@/@x@*@y", "slide2=b.jpg@/@x@*@y"})}});
        // Drops what earlier rounds recorded, so that exactly the three setter calls below are run
        // and counted.
        preview.scripts.clear();
        theme->BindView(&preview);
        // Slide 2 gets a new text but keeps its title, and its file name is checked below to show
        // that the value did not run over into other parts.
        theme->SetSlideTitle(1, h.value);
        theme->SetSlideText(1, h.value);
        theme->SetSlideText(2, h.value);

        // Titles are one line; texts keep their lines.
        QString oneLine = h.value;
        // The CRLF pair has to be replaced first; otherwise it would give two spaces instead of
        // one.
        oneLine.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
        QString lines = h.value;
        // All kinds of line break are first reduced to a line feed and then widened to CRLF.
        // Widening directly would double the breaks that already are CRLF.
        lines.replace("\r\n", "\n").replace('\r', '\n').replace('\n', "\r\n");
        // A slide's own marks typed into a text are kept apart by an invisible word joiner.
        const auto read = [](QString text) { return text.remove(QChar(0x2060)); };
        EXPECT_EQ(read(theme->GetSlideTitle(1)), oneLine);
        EXPECT_EQ(read(theme->GetSlideText(1)), lines);
        EXPECT_EQ(theme->GetSlideFile(2), "b.jpg");

        // The scripts are executed rather than compared as text, so the checks see the strings
        // jQuery would receive after the JavaScript escapes are resolved.
        const ScriptRun run = RunPreviewScript(preview.scripts.join(""));
        ASSERT_TRUE(run.ran) << run.error.toStdString();
        ASSERT_EQ(run.chains.size(), 3);
        // The title reaches the page in its one-line form, while the text call passes the value
        // exactly as typed, with its original line breaks.
        EXPECT_EQ(run.chains[0].calls[0].args.join(u'|').remove(QChar(0x2060)), oneLine);
        EXPECT_EQ(run.chains[1].calls[0].args, QStringList({h.value}));

        for (const char *mode : {"design", "publish"}) {
            QString js;
            const QString html = Carousel(mode, js);
            const MarkupReport report = CheckMarkup(html + "<script>" + js + "</script>");
            ASSERT_TRUE(report.ran) << report.error.toStdString();
            EXPECT_EQ(report.problems, QStringList()) << mode;
            // Only the line breaks of the texts may add elements.
            QStringList tags;
            for (const MarkupReport::Element &e : report.elements) {
                // Texts may hold several lines, each break giving a br, so these are left out
                // before the comparison with the baseline.
                if (e.tag != "br")
                    tags << e.tag;
            }
            EXPECT_EQ(tags, baseline.value(mode)) << mode;
        }
    }
}

TEST_F(SliderTest, AddSlide_CropsStoresAndAppendsToThePreview)
{
    const QString picture = dir() + "/in/Big Photo.png";
    WritePng(picture, 40, 30);
    // crop is the size that the image editor should be asked for, given the files the theme is
    // opened with.
    struct Case
    {
        const char *name;
        QMap<QString, QByteArray> files;
        QSize crop;
    };
    // The size of the first slide's picture decides if there is one. Otherwise the height is 350
    // and the width is the page's max-width, falling back to 940 when that has a unit (1200px) or
    // is too narrow (150).
    const Case cases[] = {
        {"size of slide 1", {{"html.ini", SliderIni({"slide1=first.png@/@A@*@"})}}, {40, 30}},
        {"page width", {{"css.ini", "[#page]\r\nmax-width=1200\r\n"}}, {1200, 350}},
        {"page width with a unit", {{"css.ini", "[#page]\r\nmax-width=1200px\r\n"}}, {940, 350}},
        {"narrow page", {{"css.ini", "[#page]\r\nmax-width=150\r\n"}}, {940, 350}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QMap<QString, QByteArray> files = c.files;
        OpenTheme(files);
        // Comparing with a std::string compares the characters; two char pointers would compare
        // addresses.
        if (c.name == std::string("size of slide 1"))
            WritePng(workFolder() + "first.png", 40, 30);
        preview.scripts.clear();
        theme->BindView(&preview);
        QSize asked;
        // Takes the place of the image editor: it notes the requested size and copies the picture
        // uncropped. QFile::copy does not overwrite and returns false if the target exists, which
        // would count as a cancelled crop.
        ThemeImageEditorHook = [&asked](const QString &fileName, const QString &saveAs, int cx,
                                        int cy) {
            asked = QSize(cx, cy);
            return QFile::copy(fileName, saveAs);
        };
        const QString file = theme->AddSlide(2, picture, "T \"q\"", "a\r\nb");
        EXPECT_EQ(asked, c.crop);
        // The stored name is derived from the source name: "Big Photo.png" is lower-cased and its
        // space becomes a hyphen.
        EXPECT_EQ(file, "big-photo.png");
        EXPECT_TRUE(QFileInfo::exists(workFolder() + file));
        // The quotes are stored as typed and the line break as kCR. They are encoded for HTML or
        // JavaScript only when a page or script is made.
        EXPECT_EQ(Slide(2), "big-photo.png@/@T \"q\"@*@a" + kCR + "b");
        ASSERT_EQ(preview.scripts.size(), 2);
        const ScriptRun run = RunPreviewScript(preview.scripts.join(""));
        ASSERT_TRUE(run.ran) << run.error.toStdString();
        ASSERT_EQ(run.chains.size(), 2);
        EXPECT_EQ(run.chains[0].calls[0].args, QStringList({"src", "_frame/big-photo.png"}));
        // The first argument of the second script is the markup of the new item. The quotes stay
        // as they are because they stand in element text, where they need no escaping, and the
        // break becomes a br tag.
        const QString item = run.chains[1].calls[0].args.value(0);
        EXPECT_EQ(item, "<div class=\"item\"><img src=\"_frame/big-photo.png\" alt=\"\"><div "
                        "class=\"carousel-caption\"><h4>T \"q\"</h4><p>a<br>b</p></div></div>");
    }

    // A cancelled crop or a missing file changes nothing.
    ThemeImageEditorHook = [](const QString &, const QString &, int, int) { return false; };
    // An empty file name is the sign of failure, and the missing slide3 key confirms that nothing
    // was stored.
    EXPECT_EQ(theme->AddSlide(3, picture, "t", "x"), "");
    EXPECT_EQ(theme->AddSlide(3, dir() + "/in/missing.png", "t", "x"), "");
    EXPECT_EQ(theme->AddSlide(0, picture, "t", "x"), "");
    EXPECT_EQ(Slide(3), "<none>");
}

TEST_F(SliderTest, ConvertSlides2WebP_AddsMissingTwins)
{
    OpenTheme({{"html.ini", SliderIni({"slide1=a.png@/@A@*@", "slide2=b.png@/@B@*@"})}});
    WritePng(workFolder() + "a.png", 8, 8);
    WritePng(workFolder() + "b.png", 8, 8);
    // This twin already exists and is smaller in dimensions than its source. Its unchanged size
    // below is taken as proof that the conversion left it alone.
    WritePng(workFolder() + "b.webp", 1, 1);
    const qint64 before = QFileInfo(workFolder() + "b.webp").size();
    // Clears the flag so that the check below reflects the conversion and not the opening.
    theme->SetModified(false);
    theme->ConvertSlides2WebP();
    EXPECT_TRUE(QFileInfo::exists(workFolder() + "a.webp"));
    EXPECT_EQ(QFileInfo(workFolder() + "b.webp").size(), before);
    EXPECT_TRUE(theme->FModified);

    // Without slides there is nothing to convert, and the theme must not be marked as changed.
    OpenTheme({{"html.ini", ""}});
    theme->ConvertSlides2WebP();
    EXPECT_FALSE(theme->FModified);
}

// The swipe events that the published carousel listens to, run by node on a stand-in for jQuery
// that keeps handlers and triggers them.
TEST(SwipePlugin, SidewaysTouchesTriggerTheirEvent)
{
    // Uses the script from the templates folder itself, so the test follows changes to the plugin.
    const QString plugin =
        HeadlessProgramServices().TemplatesDir() + QStringLiteral("scripts/jquery.swipe.js");
    const QString code = ReadTextFileEnc(plugin, TEncoding::UTF8);
    ASSERT_FALSE(code.isEmpty()) << plugin.toStdString();
    const char *harness = R"JS(
const code = require('fs').readFileSync(0, 'utf8');
function Wrap(els) { this.els = els; }
function $(x) { return new Wrap([x]); }
$.fn = Wrap.prototype;
$.each = (list, fn) => list.forEach((v, i) => fn(i, v));
$.fn.each = function (fn) { this.els.forEach((e) => fn.call(e)); return this; };
$.fn.data = function (k, v) {
  const e = this.els[0]; e.d = e.d || {};
  if (v === undefined) return e.d[k];
  e.d[k] = v; return this;
};
$.fn.on = function (names, fn) {
  for (const n of names.split(' ')) {
    const base = n.split('.')[0];
    this.els.forEach((e) => { e.h = e.h || {}; (e.h[base] = e.h[base] || []).push(fn); });
  }
  return this;
};
$.fn.trigger = function (name, ev) {
  this.els.forEach((e) => ((e.h || {})[name] || []).forEach((f) => f.call(e, ev || {})));
  return this;
};
new Function('jQuery', code)($);
const el = {};
let fired = [];
$(el).swipeleft(() => fired.push('left')).swiperight(() => fired.push('right'));
$(el).swipeleft(() => fired.push('left2'));
const results = [];
for (const [x0, y0, x1, y1] of JSON.parse(process.argv[1])) {
  fired = [];
  $(el).trigger('touchstart', { originalEvent: { touches: [{ pageX: x0, pageY: y0 }] } });
  $(el).trigger('touchend', { originalEvent: { changedTouches: [{ pageX: x1, pageY: y1 }] } });
  results.push(fired.join(','));
}
$(el).trigger('touchend', { originalEvent: { changedTouches: [{ pageX: 0, pageY: 0 }] } });
results.push(fired.join(','));
process.stdout.write(JSON.stringify(results));
)JS";
    QProcess node;
    // With -e there is no script file name, so the extra argument is process.argv[1]. Each touch
    // is start x, start y, end x, end y: 200 to 100 is a left swipe, 100 to 220 a right one, 30
    // sideways is too short, and 60 sideways with 90 down is too steep.
    node.start("node", {"-e", QString::fromUtf8(harness),
                        "[[200,50,100,60],[100,50,220,40],[100,50,130,50],[100,50,160,140]]"});
    ASSERT_TRUE(node.waitForStarted(10000));
    node.write(code.toUtf8());
    // The harness reads its input to the end before it does anything. Without closing the channel
    // node would wait until the timeout below.
    node.closeWriteChannel();
    ASSERT_TRUE(node.waitForFinished(30000));
    ASSERT_EQ(node.exitCode(), 0) << node.readAllStandardError().toStdString();
    QStringList results;
    // Output that is not a JSON array gives an empty list here, so the comparison below fails
    // rather than the loop.
    for (const QJsonValue &v : QJsonDocument::fromJson(node.readAllStandardOutput()).array())
        results << v.toString();
    // Left, right, too short, too steep; an end without a start is no swipe.
    EXPECT_EQ(results, QStringList({"left,left2", "right", "", "", ""}));
}

TEST_F(SliderTest, TitlesAndTextsHoldingTheMarks_SurviveASaveAndAReload)
{
    const QString joiner = QString(QChar(0x2060));
    // Values that contain the separators whole, overlapping or alone, plus near misses such as a
    // mail address. One already holds the joiner that keeps typed marks apart, and it must come
    // back with that joiner.
    const QStringList values = {"a@*@b",
                                "a@/@b",
                                "@*@*@ and @/@/@",
                                "@/@*@/@",
                                "x" + kSup + "y" + kDeg + "z",
                                kSup + kSup,
                                kCR + "@",
                                "mail@example.com",
                                "@" + joiner + "/@ typed with its joiner",
                                "@"};
    for (const QString &value : values) {
        SCOPED_TRACE(value.toStdString());
        OpenTheme({{"html.ini", SliderIni({"slide1=a.jpg@/@x@*@y", "slide2=b.jpg@/@x@*@y"})}});
        theme->SetSlideTitle(1, value);
        // The value appears twice with a line break between, so marks at the end of a line and at
        // the start of the next are covered.
        theme->SetSlideText(1, value + "\r\n" + value);
        WritePng(dir() + "/in/c.png", 4, 4);
        ThemeImageEditorHook = [](const QString &fileName, const QString &saveAs, int, int) {
            return QFile::copy(fileName, saveAs);
        };
        // Adding a slide stores title and text by a route of its own, so it is checked beside the
        // two setters.
        const QString added = theme->AddSlide(3, dir() + "/in/c.png", value, value);
        ASSERT_FALSE(added.isEmpty());
        ASSERT_TRUE(theme->Save());
        // Drops the state in memory, so that the checks below read what Save wrote to disk.
        theme->Revert();

        for (int n : {1, 3}) {
            EXPECT_EQ(theme->GetSlideTitle(n), value) << n;
            EXPECT_EQ(theme->GetSlideText(n), n == 1 ? value + "\r\n" + value : value) << n;
            // A kSup or kDeg mark typed into the text must not be taken for the start of a topic
            // or link.
            EXPECT_EQ(theme->GetSlideTopic(n), "") << n;
            EXPECT_EQ(theme->GetSlideLink(n), "") << n;
        }
        EXPECT_EQ(theme->GetSlideFile(1), "a.jpg");
        EXPECT_EQ(theme->GetSlideFile(3), added);
        // Slide 2 was not edited and must be unaffected by the marks in its neighbours.
        EXPECT_EQ(theme->GetSlideTitle(2), "x");
        QStringList files;
        theme->GetSlideList(files, false);
        EXPECT_EQ(files, QStringList({"a.jpg", "b.jpg", added}));

        // The carousel shows the title as typed.
        QString js;
        const QString html = Carousel("design", js);
        EXPECT_TRUE(html.contains("<h4>" + HTMLEscapeText(value, QString()) + "</h4>"))
            << html.toStdString();
    }
}

TEST_F(SliderTest, TitlesStoredByEarlierVersions_ReadAsTyped)
{
    const QString j = QString(QChar(0x2060));
    // In slide 1 each typed mark has a joiner after its first @, so only the mark without one
    // separates title from text. Reading drops the joiner: the stored title becomes T@*@1@/@2
    // again. Slide 2 has no joiners and must be split as usual.
    OpenTheme({{"html.ini",
                SliderIni({"slide1=a.jpg@/@T@" + j + "*@1@" + j + "/@2@*@text @" + j + "*@ end",
                           "slide2=b.jpg@/@plain@*@line 1" + kCR + "line 2" + kSup + "uid" + kDeg +
                               "<a href=\"x\">"})}});
    EXPECT_EQ(theme->GetSlideTitle(1), "T@*@1@/@2");
    EXPECT_EQ(theme->GetSlideText(1), "text @*@ end");
    EXPECT_EQ(theme->GetSlideTitle(2), "plain");
    EXPECT_EQ(theme->GetSlideText(2), "line 1\r\nline 2");
    EXPECT_EQ(theme->GetSlideTopic(2), "uid");
    EXPECT_EQ(theme->GetSlideLink(2), "<a href=\"x\">");
}

TEST_F(SliderTest, ConvertSlides2WebP_PassesOverABrokenPictureAndNamesIt)
{
    OpenTheme({{"html.ini", SliderIni({"slide1=a.png@/@A@*@", "slide2=bad.png@/@B@*@",
                                       "slide3=c.png@/@C@*@"})}});
    WritePng(workFolder() + "a.png", 8, 8);
    // The file starts with a valid PNG signature but no image data follows, so it can be
    // recognised as a PNG and still fails to load.
    WriteBytes(workFolder() + "bad.png", QByteArray("\x89PNG\r\n\x1a\n", 8) + "broken");
    WritePng(workFolder() + "c.png", 8, 8);
    QStringList skipped;
    theme->ConvertSlides2WebP(&skipped);
    // The list receives the full path of the picture in the work folder. The good picture after it
    // is converted as well, so one failure does not end the run.
    EXPECT_EQ(skipped, QStringList({workFolder() + "bad.png"}));
    EXPECT_TRUE(QFileInfo::exists(workFolder() + "a.webp"));
    EXPECT_TRUE(QFileInfo::exists(workFolder() + "c.webp"));
    EXPECT_FALSE(QFileInfo::exists(workFolder() + "bad.webp"));
    // Without a list to fill, the broken picture is passed over all the same.
    QFile::remove(workFolder() + "c.webp");
    theme->ConvertSlides2WebP();
    EXPECT_TRUE(QFileInfo::exists(workFolder() + "c.webp"));
}

} // namespace uqxThemeSlider_test
