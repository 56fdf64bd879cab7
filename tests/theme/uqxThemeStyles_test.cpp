/*
 * Checks how a theme reads, mirrors, stores and recolours the CSS values of its css.ini. The
 * extractor tests open a file with one raw value and compare the parts handed back, for refused
 * values too. The later tests bind a preview and compare the text kept in FCssIni with the scripts
 * the page receives, which can differ, and watch whether FModified is raised.
 */
#include "theme/uqxTheme.h"

#include "SharedUni/sNKIniFiles.h"
#include "support/FileBytes.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <stdexcept>

namespace uqxThemeStyles_test {

namespace {

class ThemeStylesTest : public ThemeTest
{
protected:
    // Opens a theme whose "css.ini" holds one property of one selector.
    void OpenWith(const QString &value)
    {
        // The value is written raw, so it must hold no line break; an empty one still leaves the
        // key in place.
        OpenTheme({{QStringLiteral("css.ini"), "[x]\r\np=" + value.toUtf8() + "\r\n"}});
    }
};

} // namespace

// Brackets mark section headers in css.ini, so a selector's [ and ] are stored as (( and )).
// Encoding twice changes nothing more, so either form may be passed.
TEST(ThemeStyles, EncodeStyleSelector)
{
    const QString attribute = QStringLiteral("button.btn[data-toggle='collapse']");
    const QString encoded = QStringLiteral("button.btn((data-toggle='collapse'))");
    EXPECT_EQ(TQxTheme::EncodeStyleSelector(attribute), encoded);
    EXPECT_EQ(TQxTheme::EncodeStyleSelector(encoded), encoded);
    EXPECT_EQ(TQxTheme::EncodeStyleSelector(".a > b"), ".a > b");
}

TEST(ThemeStyles, RTLRule)
{
    // A horizontal 30% becomes 100 - 30 = 70% while the vertical part stays. Four margins run top,
    // right, bottom, left, so the second and fourth trade places; two values already treat both
    // sides alike.
    const std::pair<const char *, const char *> cases[] = {
        {"background:#fff url(a.png) no-repeat 30% top;",
         "background:#fff url(a.png) no-repeat 70% top;"},
        {"background:#fff url(a.png) left top;", "background:#fff url(a.png) right top;"},
        {"background:red;", "background:red;"},
        {"margin:1px 2px 3px 4px;", "margin:1px 4px 3px 2px;"},
        {"padding:1px 2px;", "padding:1px 2px;"},
        {"margin-left:3px;", "margin-right:3px;"},
        {"text-align:right;", "text-align:left;"},
    };
    for (const auto &[rule, mirrored] : cases)
        EXPECT_EQ(TQxTheme::RTLRule(QString::fromLatin1(rule)), mirrored) << rule;
}

TEST_F(ThemeStylesTest, ScalarExtractors)
{
    struct Case
    {
        const char *stored;
        const char *num;         // ExtractCSSNum with the default "d"
        const char *numWithUnit; // ExtractCSSNumWithUnit
        const char *unit;        // ExtractCSSNumUnit
    };
    // ExtractCSSNum takes leading digits, so 12.5px gives 12 and the minus of -4px yields the
    // default. ExtractCSSNumWithUnit keeps sign and fraction, drops px but not %, and gives an
    // empty string for 0px.
    const Case cases[] = {
        {"12.5px", "12", "12.5", "px"},
        {"-4px", "d", "-4", "px"},
        {"auto", "d", "", "px"},
        {"0px", "0", "", "px"},
        {"14PX", "14", "14", "px"},
        {"50%", "50", "50%", "%"},
        {"", "d", "", "px"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        OpenWith(QString::fromLatin1(c.stored));
        EXPECT_EQ(theme->ExtractCSSNum("x", "p", "d"), c.num);
        EXPECT_EQ(theme->ExtractCSSNumWithUnit("x", "p"), c.numWithUnit);
        EXPECT_EQ(theme->ExtractCSSNumUnit("x", "p"), c.unit);
        EXPECT_EQ(theme->ExtractCSSString("x", "p", "def"),
                  *c.stored ? QString::fromLatin1(c.stored) : QStringLiteral("def"));
    }
}

TEST_F(ThemeStylesTest, ExtractCSSSizes)
{
    struct Case
    {
        const char *stored;
        bool removePx;
        bool result;
        QStringList sides; // t, r, b, l
    };
    // Missing sides follow the CSS shorthand: in 1px 2PX 3px the left copies the right, giving 1,
    // 2, 3, 2 once px is removed in either case. Five values or none are refused.
    const Case cases[] = {
        {"5px", false, true, {"5px", "5px", "5px", "5px"}},
        {"1px  2px", true, true, {"1", "2", "1", "2"}},
        {"1px 2PX 3px", true, true, {"1", "2", "3", "2"}},
        {"1px 2px 3px 4px", false, true, {"1px", "2px", "3px", "4px"}},
        {"1 2 3 4 5", false, false, {"", "", "", ""}},
        {"", false, false, {"", "", "", ""}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        OpenWith(QString::fromLatin1(c.stored));
        // The old text shows that a refused value still clears all four outputs.
        QString t = "old", r = "old", b = "old", l = "old";
        EXPECT_EQ(theme->ExtractCSSSizes("x", "p", t, r, b, l, c.removePx), c.result);
        EXPECT_EQ(QStringList({t, r, b, l}), c.sides);
    }
}

TEST_F(ThemeStylesTest, ShadowAndMotionExtractors)
{
    QString dx, dy, blur, spread, style;
    TAlphaColor color = 0;
    OpenWith("none");
    EXPECT_TRUE(theme->ExtractCSSBoxShadow("x", "p", dx, dy, blur, spread, color, style));
    EXPECT_EQ(color, 0x10000u);
    EXPECT_EQ(style, "none");
    EXPECT_EQ(dx + dy + blur + spread, "");

    // Three lengths and a colour complete a text shadow but not a box shadow. The colour holds
    // alpha in the top byte, then red, green and blue, so opaque rgb(1,2,3) is 0xFF010203.
    OpenWith("1px 2px 3px rgb(1,2,3)");
    EXPECT_FALSE(theme->ExtractCSSBoxShadow("x", "p", dx, dy, blur, spread, color, style));
    EXPECT_TRUE(theme->ExtractCSSTextShadow("x", "p", dx, dy, blur, color));
    EXPECT_EQ(QStringList({dx, dy, blur}), QStringList({"1px", "2px", "3px"}));
    EXPECT_EQ(color, 0xFF010203u);

    OpenWith("1px 2px 3px 4px rgba(0,0,255,0.5) inset");
    EXPECT_TRUE(theme->ExtractCSSBoxShadow("x", "p", dx, dy, blur, spread, color, style));
    EXPECT_EQ(QStringList({dx, dy, blur, spread, style}),
              QStringList({"1px", "2px", "3px", "4px", "inset"}));

    QString a, b, c, d, e;
    // An animation has a fifth part, which may stay empty without failing the call.
    OpenWith("all 0.3s ease-in 0s");
    EXPECT_TRUE(theme->ExtractCSSTransition("x", "p", a, b, c, d));
    EXPECT_EQ(QStringList({a, b, c, d}), QStringList({"all", "0.3s", "ease-in", "0s"}));
    EXPECT_TRUE(theme->ExtractCSSAnimation("x", "p", a, b, c, d, e));
    EXPECT_EQ(e, "");
    OpenWith("'fade in' 1s");
    EXPECT_FALSE(theme->ExtractCSSAnimation("x", "p", a, b, c, d, e));
    EXPECT_EQ(a, "");
}

TEST_F(ThemeStylesTest, ExtractCSSBackground)
{
    struct Case
    {
        const char *stored;
        QStringList parts; // img, rep, att, posx, posy
    };
    // Parts are read in a fixed order after the colour: image, repeat, attachment, position. In
    // the fourth case fixed follows the position and isn't picked up, so att stays empty.
    const Case cases[] = {
        {"rgb(1,2,3) url(bg.png) no-repeat left top", {"bg.png", "no-repeat", "", "left", "top"}},
        {"rgb(1,2,3) url(bg.png) fixed", {"bg.png", "", "fixed", "", ""}},
        {"rgb(1,2,3) none repeat-x scroll center", {"", "repeat-x", "scroll", "center", ""}},
        {"rgb(1,2,3) url(a.png) 10% 20% fixed", {"a.png", "", "", "10%", "20%"}},
        {"rgb(1,2,3) url(a.png) repeat fixed left top",
         {"a.png", "repeat", "fixed", "left", "top"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        OpenWith(QString::fromLatin1(c.stored));
        TAlphaColor color = 0;
        QString img, rep, att, posx, posy;
        EXPECT_TRUE(theme->ExtractCSSBackground("x", "p", color, img, rep, att, posx, posy));
        EXPECT_EQ(QStringList({img, rep, att, posx, posy}), c.parts);
        EXPECT_EQ(color, 0xFF010203u);
    }
    OpenWith("rgb(1,2,3) url(a.png)");
    TAlphaColor color = 0;
    QString img = "old", rep, att, posx, posy;
    EXPECT_FALSE(theme->ExtractCSSBackground("x", "p", color, img, rep, att, posx, posy));
    EXPECT_EQ(img, "");
}

TEST_F(ThemeStylesTest, SetAndDelStyle_StoreAndShowLive)
{
    OpenTheme({});
    theme->BindView(&preview);
    const QString button = QStringLiteral("button.btn[data-toggle='collapse']");

    // Two scripts result: background none, then the colour. The reverse order would wipe the
    // colour, since the shorthand resets it.
    theme->SetStyle(button, "background-color", "rgb(1,2,3)");
    theme->SetStyle(".a", "margin-left", "3px", true);
    // Unescaped, the first quote would end the script's string and the rest would run as code.
    theme->SetStyle(".a", "color", "red\"); alert(1); (\"");
    EXPECT_EQ(
        theme->FCssIni->ReadString("button.btn((data-toggle='collapse'))", "background-color", ""),
        "rgb(1,2,3)");
    // Only the preview sees the mirrored rule.
    EXPECT_EQ(theme->GetStyle(".a", "margin-left", ""), "3px");
    EXPECT_EQ(
        preview.scripts,
        QStringList(
            {R"js(SSSet("button.btn[data-toggle='collapse']", "background", "none");)js",
             R"js(SSSet("button.btn[data-toggle='collapse']", "background-color", "rgb(1,2,3)");)js",
             R"js(SSSet(".a", "margin-right", "3px");)js",
             R"js(SSSet(".a", "color", "red\"); alert(1); (\"");)js"}));
    EXPECT_TRUE(theme->FModified);

    // A gradient keeps its old direction word in the style file; the page gets the form it reads.
    preview.scripts.clear();
    theme->SetStyle(".g", "background-image", "linear-gradient(left,hsl(0,0%,100%) 0%,red 100%)");
    EXPECT_EQ(theme->GetStyle(".g", "background-image", ""),
              "linear-gradient(left,hsl(0,0%,100%) 0%,red 100%)");
    EXPECT_EQ(
        preview.scripts,
        QStringList(
            {R"js(SSSet(".g", "background-image", "linear-gradient(to right,hsl(0,0%,100%) 0%,red 100%)");)js"}));

    preview.scripts.clear();
    // A blank value deletes the property, and the section goes with its last one.
    theme->SetStyle(button, "background-color", "  ");
    EXPECT_FALSE(theme->FCssIni->SectionExists("button.btn((data-toggle='collapse'))"));
    EXPECT_EQ(
        preview.scripts,
        QStringList({R"js(SSDel("button.btn[data-toggle='collapse']", "background-color");)js"}));
}

TEST_F(ThemeStylesTest, HtmlValuesAndResetAndImport)
{
    OpenTheme({{QStringLiteral("css.ini"),
                "[.btn]\r\na=1\r\n[.btn:hover]\r\nb=2\r\n[.btnx]\r\nc=3\r\n[.other]\r\nd=4\r\n"}});
    theme->SetHtmlPropValue("logo", "src", "logo.png");
    EXPECT_EQ(theme->GetHtmlPropValue("LOGO", "SRC", "x"), "logo.png");
    EXPECT_EQ(theme->GetHtmlPropValue("logo", "alt", "x"), "x");
    EXPECT_TRUE(theme->FModified);

    // Cleared so that the check after the resets shows what ResetClass itself does to the flag.
    theme->SetModified(false);
    theme->ResetClass(".other");
    // The star matches by plain prefix, so .btnx goes along with .btn and .btn:hover.
    theme->ResetClass(".btn*");
    EXPECT_EQ(theme->FCssIni->ReadSections(), QStringList());
    EXPECT_FALSE(theme->FModified);

    const QString file = dir() + "/button.ini";
    // The byte order mark and the blanks around key and value are dropped, as are keys under an
    // empty or unclosed header. The d is written as \x64 because a plain d would extend the hex
    // escape before it.
    WriteBytes(file,
               "\xEF\xBB\xBF[.btn((x))]\r\n color = r\xC3\xA9\x64 \r\nno key\r\n[]\r\nlost=1\r\n"
               "[.btn:hover\r\nlost=2\r\n");
    theme->ImportCssFileStyles(file);
    EXPECT_EQ(theme->FCssIni->GetStrings(),
              QStringList({"[.btn((x))]", QString::fromUtf8("color=réd")}));
    EXPECT_FALSE(theme->FModified);
}

TEST_F(ThemeStylesTest, ShiftHSL_PreviewOrKeep)
{
    const QByteArray css = "[a((b))]\r\ncolor=hsl(350, 40%, 60%)\r\n"
                           "background=hsla(10,40%,60%,0.5) hsl(x)\r\nborder=1px solid red\r\n"
                           "background-image=linear-gradient(top,hsl(0,0%,0%) 0%,hsl(0,0%,0%) 100%)"
                           "\r\n";
    OpenTheme({{QStringLiteral("css.ini"), css}});
    theme->BindView(&preview);

    // Hue wraps at 360, so 350 + 20 gives 10. Saturation and lightness move by a share of the room
    // left: 40% raised by 50 takes half of the remaining 60 and gives 70%, while 60% lowered by 50
    // halves to 30%.
    theme->ShiftHSL(20, 50, -50, false);
    // The border holds no hsl colour, so it sends no script.
    EXPECT_EQ(
        preview.scripts,
        QStringList(
            {R"js(SSSet("a[b]", "color", "hsl(10,70%,30%)");)js",
             R"js(SSSet("a[b]", "background", "hsla(30,70%,30%,0.5) hsl(x)");)js",
             R"js(SSSet("a[b]", "background-image", "linear-gradient(to bottom,hsl(20,50%,0%) 0%,hsl(20,50%,0%) 100%)");)js"}));
    EXPECT_EQ(theme->GetStyle("a[b]", "color", ""), "hsl(350, 40%, 60%)");
    EXPECT_FALSE(theme->FModified);

    // The shift starts from the stored colours, not the previewed ones, so 350 - 20 gives 330.
    theme->ShiftHSL(-20, -25, 25, true);
    EXPECT_EQ(theme->GetStyle("a[b]", "color", ""), "hsl(330,30%,70%)");
    EXPECT_EQ(theme->GetStyle("a[b]", "background", ""), "hsla(350,30%,70%,0.5) hsl(x)");
    EXPECT_TRUE(theme->FModified);

    // A hue that is no whole number ends the shift; the lines before it stay shifted.
    OpenTheme({{QStringLiteral("css.ini"),
                "[a]\r\ncolor=hsl(10,10%,10%)\r\n[b]\r\ncolor=hsl(1.5,10%,10%)\r\n"}});
    EXPECT_THROW(theme->ShiftHSL(10, 0, 0, true), std::runtime_error);
    EXPECT_EQ(theme->GetStyle("a", "color", ""), "hsl(20,10%,10%)");
    EXPECT_EQ(theme->GetStyle("b", "color", ""), "hsl(1.5,10%,10%)");
}

} // namespace uqxThemeStyles_test
