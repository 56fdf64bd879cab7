/*
 * Checks the style sheets a theme generates from the site's option values, the theme's own options
 * and the lines of "css.ini". The fixture supplies a small reset sheet, generates, and reads the
 * result back from the work folder. Tests then look for fragments in it, or compare it whole with
 * a baseline sheet or a stored file; refused values are looked for in the log. An open theme is
 * kept between generations, so options can be changed and the sheet made again, while new
 * "css.ini" text needs the theme to be reset first. The last tests cover the preview and the
 * Bootstrap sheets.
 */
#include "theme/uqxTheme.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "support/FileBytes.h"
#include "support/MarkupCheck.h"
#include "support/TestPaths.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <functional>
#include <vector>

namespace uqxThemeCSS_test {

namespace {

// The two switch markers and the full-height rule, as the program's reset sheet holds them.
const char kResetCss[] = "/* reset */\r\nhtml, body { height: 100%; }\r\n"
                         ".onoffswitch-label { background: #E3E3E3; }\r\n"
                         ".onoffswitch-inner { color: #99CCFF; }\r\n"
                         ".onoffswitch-label:before { right: 0px; }\r\n"
                         "p { margin: 0; }\r\n";

// The same path serves the comparison and the rewriting of the reference sheets, so an update
// replaces the very files that later runs compare with.
QString GoldenFile(const QString &name)
{
    return TestSourceDir() + QStringLiteral("/data/themes/css/") + name + QStringLiteral(".css");
}

// Values in site.css belong to the fixture and are replaced as a whole between cases. Options set
// through the theme's setters live in the theme itself, so they last until their ini sections are
// erased or the theme is reset.
class ThemeCSSTest : public ThemeLogTest
{
protected:
    void SetUp() override
    {
        // The reset sheet has to be in the data folder before a theme generates, because the tests
        // expect its switch rules, with their colours exchanged, in the result.
        ThemeTest::SetUp();
        const QString templates = services.dataDir + QStringLiteral("templates/");
        QDir().mkpath(templates + "scripts/css");
        WriteBytes(templates + "scripts/css/reset.css", kResetCss);
        startLog();
    }
    // Opens a theme with the "css.ini" text and generates its sheets into the output.
    void Generate(const QByteArray &cssIni = {})
    {
        // Text passed while a theme is open is ignored. A test that tries several texts calls
        // theme.reset() before each, or it would go on checking the sheet of the first one.
        if (!theme)
            OpenTheme({{QStringLiteral("css.ini"), cssIni}});
        theme->GenerateCSS(true);
    }
    // Reads the copy in the work folder; the golden sheet test checks that the output folder holds
    // the same bytes.
    QString Sheet(const char *name = "style.css")
    {
        return QString::fromUtf8(ReadBytes(workFolder() + QLatin1String(name)));
    }
    // Every site option that adds a block switched off.
    void AllOptionsOff()
    {
        // The test of hostile values never sets these four, yet expects the blocks they control,
        // so it counts on their being on in a fresh TThemeCssSiteValues.
        site.css.UseGoTopButton = false;
        site.css.NoMobileParallax = false;
        site.css.NoMobileFullVH = false;
        site.css.NoMobileFloatObject = false;
    }
};

// Values that try to leave the declaration, the rule or the style element of a page.
const char *const kHostileCss[] = {
    "red;}body{display:none}",           "#fff\"",    "'#fff",
    "</style><script>alert(1)</script>", "1px}x{y:z", "url(javascript:alert(1))",
};

} // namespace

// Every stored value is written only when it is of its kind: a hostile one gives the very sheet
// of the default value, and the refusal is logged.
TEST_F(ThemeCSSTest, HostileSiteAndThemeValuesWriteTheDefault)
{
    using Set = std::function<void(TThemeCssSiteValues &, const QString &)>;
    // Switches on the features whose blocks hold the values tested below. With a feature off its
    // value would not reach the sheet, and the sound value could not be found there.
    const auto on = [](TThemeCssSiteValues &v) {
        v.UseSEButton = true;
        v.UseLowResMobileAnim = true;
        v.ShowCookieConsent = true;
        v.UseCustomCookieConsent = true;
        v.UseCustomScrollbars = true;
    };
    // Each row names one site value, the way to set it, a sound value and the text that value must
    // produce.
    const struct
    {
        const char *name;
        Set set;
        const char *sound;
        // The text is often not the sound value as given: a parallax width of 900 starts the rule
        // at 901px, a padding of 8 gains its unit, and the button background #123456 gains two
        // alpha digits and becomes #12345620.
        const char *written;
    } fields[] = {
        {"top button colour", [](auto &v, auto &x) { v.GoTopButtonColor = x; }, "rgb(1,2,3)",
         ".toBottom i{color:rgb(1,2,3);"},
        {"top button background", [](auto &v, auto &x) { v.GoTopButtonBkgColor = x; }, "#123456",
         "background-color:#12345620;"},
        {"top button radius", [](auto &v, auto &x) { v.GoTopButtonRadius = x; }, "50%",
         "border-radius:50%;"},
        {"search button size", [](auto &v, auto &x) { v.SEButtonSize = x; }, "2em",
         "font-size:2em;"},
        {"search button colour", [](auto &v, auto &x) { v.SEButtonColor = x; }, "blue",
         "font-size:140%;color:blue;"},
        {"parallax width", [](auto &v, auto &x) { v.MinWidthParallax = x; }, "900",
         "(min-device-width:901px)"},
        {"full height width", [](auto &v, auto &x) { v.MinWidthFullVH = x; }, "500",
         "(max-width:500px){.qx-fullvh"},
        {"portrait lock width", [](auto &v, auto &x) { v.LowResMobile = x; }, "400",
         "(max-width:400px){#page"},
        {"float width", [](auto &v, auto &x) { v.NoMobileFloatWidth = x; }, "600",
         "(max-width:600px){.pobj"},
        {"cookie switch on", [](auto &v, auto &x) { v.CookieBoxSwitchOnColor = x; }, "#00FF00",
         ".onoffswitch-inner{color:#00FF00}"},
        {"cookie switch off", [](auto &v, auto &x) { v.CookieBoxSwitchOffColor = x; }, "#0000FF",
         ".onoffswitch-label{background:#0000FF}"},
        {"side menu width", [](auto &v, auto &x) { v.CookieSidebarWidth = x; }, "12em",
         "--snwidth:12em;"},
        {"side menu padding", [](auto &v, auto &x) { v.CookieSidebarPadding = x; }, "8",
         "--snpadding:8px;"},
        {"side menu background", [](auto &v, auto &x) { v.CookieSidebarBkgColor = x; }, "#111",
         "--snbkg:#111;"},
        {"side menu text", [](auto &v, auto &x) { v.CookieSidebarTxtColor = x; }, "#222",
         "--snclr:#222;"},
        {"banner text", [](auto &v, auto &x) { v.CookieBannerTxtColor = x; }, "#333",
         ".cookie-consent{color:#333;"},
        {"banner background", [](auto &v, auto &x) { v.CookieBannerBkgColor = x; }, "#444",
         ";background:#444}"},
        {"banner link", [](auto &v, auto &x) { v.CookieBannerLinkColor = x; }, "#555",
         ".cookie-consent a{color:#555}"},
        {"scroll bar background", [](auto &v, auto &x) { v.ScrollbarsBkgColor = x; }, "#666",
         "body::-webkit-scrollbar-corner{background:#666;}"},
        {"scroll bar thumb", [](auto &v, auto &x) { v.ScrollbarsThumbColor = x; }, "#777",
         "body::-webkit-scrollbar-thumb{background:#777;"},
    };
    site.css = TThemeCssSiteValues();
    on(site.css);
    Generate();
    // Made from default values with the same features on. Comparing whole sheets means that any
    // remnant of a refused value fails the test, not only a complete hostile rule.
    const QString baseline = Sheet();
    for (const auto &f : fields) {
        SCOPED_TRACE(f.name);
        for (const char *hostile : kHostileCss) {
            SCOPED_TRACE(hostile);
            // Starts again from the defaults, so that one field alone is hostile and a difference
            // can be put down to it.
            site.css = TThemeCssSiteValues();
            on(site.css);
            f.set(site.css, QString::fromUtf8(hostile));
            // The log is emptied for each value; otherwise a refusal of an earlier value would
            // satisfy the check below.
            QFile::remove(logFile());
            Generate();
            EXPECT_EQ(Sheet(), baseline);
            EXPECT_TRUE(log().contains("refused")) << log().toStdString();
        }
        // The counterpart of the hostile loop: it proves that the field does reach the sheet. A
        // generator that refused everything would pass the loop above but fail here.
        site.css = TThemeCssSiteValues();
        on(site.css);
        f.set(site.css, QString::fromUtf8(f.sound));
        Generate();
        EXPECT_TRUE(Sheet().contains(QLatin1String(f.written))) << qPrintable(Sheet());
    }

    // The theme's own options of the on/off buttons and the fold symbols.
    site.css = TThemeCssSiteValues();
    on(site.css);
    // These options go through the theme's setters rather than site.css. The site values stay at
    // the baseline's throughout, so the same baseline sheet still applies.
    const struct
    {
        const char *name;
        std::function<void(TQxTheme &, const QString &)> set;
    } options[] = {
        {"on colour", [](TQxTheme &t, const QString &x) { t.SetBtnOnOffColorActivated(x); }},
        {"off colour", [](TQxTheme &t, const QString &x) { t.SetBtnOnOffColorDeactivated(x); }},
        {"fold colour", [](TQxTheme &t, const QString &x) { t.SetAccordeonIconColor(x); }},
        {"fold size", [](TQxTheme &t, const QString &x) { t.SetAccordeonIconSize(x); }},
        {"badge border", [](TQxTheme &t, const QString &x) { t.SetHDateColorBorder(x); }},
        {"badge background", [](TQxTheme &t, const QString &x) { t.SetHDateColorBackground(x); }},
        {"badge text", [](TQxTheme &t, const QString &x) { t.SetHDateColorForeground(x); }},
    };
    for (const auto &o : options) {
        SCOPED_TRACE(o.name);
        for (const char *hostile : kHostileCss) {
            SCOPED_TRACE(hostile);
            o.set(*theme, QString::fromUtf8(hostile));
            Generate();
            EXPECT_EQ(Sheet(), baseline);
        }
        // The setters keep their values in these sections and the theme stays open, so the last
        // hostile value would otherwise still be set while the next option is tried. All three are
        // erased whichever option was set.
        theme->FHtmlIni->EraseSection("BtnOnOff");
        theme->FHtmlIni->EraseSection("Accordeon");
        theme->FHtmlIni->EraseSection("HDATE");
    }
    theme->SetAccordeonIconColor("#ABCDEF");
    theme->SetAccordeonIconSize("150%");
    theme->SetHDateColorBorder("#102030");
    Generate();
    EXPECT_TRUE(Sheet().contains("font-size:150%;color:#ABCDEF;}")) << qPrintable(Sheet());
    // The border colour comes out in decimal: #102030 has the parts 0x10 = 16, 0x20 = 32 and 0x30
    // = 48.
    EXPECT_TRUE(Sheet().contains("box-shadow:2px 2px 2px rgb(16,32,48);")) << qPrintable(Sheet());
}

// The lines of "css.ini" reach the sheet only as sound selectors and declarations.
TEST_F(ThemeCSSTest, HostileCssIniLinesAreLeftOut)
{
    // Two sections of sound lines. The hostile runs start from this same text and must give the
    // same sheet, which also shows that a refused line does not take its sound neighbours with it.
    const QByteArray sound = "[#logo]\r\ncolor=#111\r\nbackground=#FFF url(logo.png) no-repeat "
                             "left top\r\n[h3]\r\nmargin=0 auto\r\n";
    Generate(sound);
    const QString baseline = Sheet();
    EXPECT_TRUE(baseline.contains("#logo{color:#111;background:#FFF url(logo.png) no-repeat left "
                                  "top;}h3{margin:0 auto;}"))
        << qPrintable(baseline);
    // Each hostile line goes into the section of "#logo", each hostile section at the end.
    const char *const hostile[] = {
        "background-color=red;}body{display:none}",
        "color;}body{display:none}x{=red",
        "background-image=url(javascript:alert(1))",
        "content=\"</style><script>alert(1)</script>\"",
        "margin=1px}x{y:z",
        "behavior=url(script.htc)",
        "-qxmobile-color=red;}body{display:none}",
        "[a{}body]\r\ncolor=red",
        "[WEBFONTS]\r\n#site=x}body{display:none",
    };
    for (const char *line : hostile) {
        SCOPED_TRACE(line);
        const bool section = line[0] == '[';
        QByteArray ini = sound;
        // A section goes at the end because, placed earlier, it would take over the lines that
        // follow it. A single line goes before "background=", so that in "#logo" it has a sound
        // declaration on either side.
        if (section)
            ini += QByteArray(line) + "\r\n";
        else
            ini.insert(ini.indexOf("background="), QByteArray(line) + "\r\n");
        theme.reset();
        QFile::remove(logFile());
        Generate(ini);
        EXPECT_EQ(Sheet(), baseline);
        // The web font section gives no rule of its own in the sheet even when it is sound, so
        // only the unchanged sheet is asked for here, not a logged refusal.
        if (!QByteArray(line).startsWith("[WEBFONTS]")) {
            EXPECT_TRUE(log().contains("refused")) << log().toStdString();
        }
    }

    // ".zip" makes a custom font of a value, never of a selector.
    theme.reset();
    Generate("[a.zip]\r\ncolor=red\r\n");
    EXPECT_TRUE(Sheet().contains("a.zip{color:red;}")) << qPrintable(Sheet());

    // A custom font's name is a CSS string whatever it holds.
    theme.reset();
    Generate("[#logo]\r\nfont-family=Fancy';}body{x:y}.zip\r\n");
    // The quote inside the name is escaped and ".zip" is dropped, so the braces after it remain
    // text within the string instead of closing the rule.
    EXPECT_TRUE(Sheet().contains("#logo{font-family:'Fancy\\';}body{x:y}';}"))
        << qPrintable(Sheet());
    theme.reset();
    Generate("[#site]\r\nfont-family=It's.zip, sans-serif\r\n");
    // In a list only the entry ending in ".zip" becomes a quoted name; the generic sans-serif must
    // stay bare, since in quotes it would name a font family.
    EXPECT_TRUE(Sheet().contains("button,label{font-family:'It\\'s',sans-serif;}"))
        << qPrintable(Sheet());
    // The font of "#site" is written twice, once for the form controls and once for "#site"
    // itself, and both must carry the escaped name.
    EXPECT_TRUE(Sheet().contains("#site{font-family:'It\\'s',sans-serif;}")) << qPrintable(Sheet());
}

// The styles of the program's own themes and widgets are written without a single refusal.
TEST_F(ThemeCSSTest, ShippedThemesPassUnchanged)
{
    const QString templates = TestSourceDir() + QStringLiteral("/../data/templates");
    QDirIterator files(templates, {"css.ini"}, QDir::Files, QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QString file = files.next();
        SCOPED_TRACE(file.toStdString());
        // Without this the first file's theme would stay open and each later file would be checked
        // against the first one's styles.
        theme.reset();
        QFile::remove(logFile());
        Generate(ReadBytes(file));
        EXPECT_FALSE(log().contains("refused")) << log().toStdString();
        // What the theme writes parses as CSS.
        const MarkupReport report = CheckStyleSheet(Sheet());
        // Stops here if the checker could not run, since an empty list of problems would then
        // prove nothing.
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList());
        ++count;
    }
    // Guards against a wrong or empty folder: the loop would then run no times and the test would
    // pass without checking a theme.
    EXPECT_GT(count, 3);
}

// The sheets of an empty "css.ini" with every option off, compared with reviewed sheets; set
// ZANVO_UPDATE_GOLDEN=1 to write them again after a deliberate change.
TEST_F(ThemeCSSTest, EmptyCssIni_GoldenSheets)
{
    // With the optional blocks gone, the reference sheets hold the basic rules and do not change
    // whenever one of those options does.
    AllOptionsOff();
    // Needed for the second sheet: without a right-to-left language "style-rtl.css" is not
    // written.
    site.rtl = true;
    Generate();
    // Only the value 1 rewrites the files; an unset or non-numeric variable counts as 0.
    const bool update = qEnvironmentVariableIntValue("ZANVO_UPDATE_GOLDEN") == 1;
    const std::pair<const char *, const char *> sheets[] = {{"empty", "style.css"},
                                                            {"empty-rtl", "style-rtl.css"}};
    for (const auto &[name, sheet] : sheets) {
        SCOPED_TRACE(name);
        const QByteArray css = ReadBytes(workFolder() + QLatin1String(sheet));
        if (update)
            WriteBytes(GoldenFile(name), css);
        // After an update this compares the sheet with the file just written, so only a run
        // without the variable tests anything here.
        EXPECT_EQ(css, ReadBytes(GoldenFile(name)));
    }
    EXPECT_EQ(ReadBytes(outputFolder() + "style.css"), ReadBytes(workFolder() + "style.css"));
    EXPECT_EQ(ReadBytes(outputFolder() + "style-rtl.css"),
              ReadBytes(workFolder() + "style-rtl.css"));
    // Filled from gallery caption rules, of which an empty "css.ini" has none.
    EXPECT_EQ(theme->FCssPSW, "");
}

// One "css.ini" holds a line for each special rule of the conversion, and a single generation is
// checked for all of them. The sections are independent, so a new rule can be added as a further
// section.
TEST_F(ThemeCSSTest, CssIniRules)
{
    Generate("[.btn-primary:hover]\r\ncolor=#111\r\n"
             "[h3]\r\ncolor=\r\n-qxmobile-font-size=12px\r\nmargin=0 0 0 0\r\n"
             "[#site]\r\nfont-family=Fancy.zip\r\nfont-size=14px\r\n"
             "[WEBFONTS]\r\n#site=Fancy.zip\r\n"
             "[.gallery-pic .qx-para .ptext]\r\ncolor=#222\r\n"
             "[.gallery-pic .qx-para h2]\r\nfont-weight=bold\r\n"
             "[#searchbox > input::-webkit-input-placeholder]\r\ncolor=#333\r\n");
    const QString css = Sheet();
    // A hover rule of a button is extended to the focus state, so that keyboard users get the same
    // look.
    EXPECT_TRUE(css.contains(".btn-primary:hover,.btn-primary:focus{color:#111;}"))
        << qPrintable(css);
    // A key without a value is dropped rather than written as an empty declaration.
    EXPECT_FALSE(css.contains("color:;")) << qPrintable(css);
    // Four equal zeros shrink to one, and the mobile font size must not appear in this plain rule.
    EXPECT_TRUE(css.contains("h3{margin:0;}")) << qPrintable(css);
    // The "-qxmobile-" prefix is removed and the declaration moves into a media query. The count
    // below makes sure that it is written there alone.
    const qsizetype media = css.indexOf("@media(max-width:767px){h3{font-size:12px;}}");
    EXPECT_GE(media, 0) << qPrintable(css);
    EXPECT_EQ(css.count("font-size:12px"), 1) << qPrintable(css);
    // Browsers give form controls a font of their own instead of the inherited one, so the font of
    // "#site" is expected on button and label as well.
    EXPECT_TRUE(css.contains("button,label{font-family:'Fancy';font-size:14px;}"))
        << qPrintable(css);
    EXPECT_TRUE(css.contains("#site{font-family:'Fancy';font-size:14px;}")) << qPrintable(css);
    EXPECT_FALSE(css.contains("WEBFONTS")) << qPrintable(css);
    EXPECT_FALSE(css.contains(".zip")) << qPrintable(css);
    // One placeholder selector becomes four separate rules. Joined by commas they could all be
    // lost, because a browser drops a whole rule when it does not know one of its selectors.
    for (const char *variant : {"#searchbox>input::-webkit-input-placeholder{color:#333;}",
                                "#searchbox>input:-moz-placeholder{color:#333;}",
                                "#searchbox>input::-moz-placeholder{color:#333;}",
                                "#searchbox>input:-ms-input-placeholder{color:#333;}"})
        EXPECT_TRUE(css.contains(variant)) << variant;
    // The caption rules of the gallery are collected here under the selectors of the picture
    // viewer: the text goes to the caption itself and the h2 to its bold part.
    EXPECT_EQ(theme->FCssPSW,
              ".pswp__caption__center{color:#222;}.pswp__caption__center>b{font-weight:bold;}");
    // Without a right-to-left language no right-to-left sheet is written.
    EXPECT_FALSE(QFileInfo::exists(workFolder() + "style-rtl.css"));
}

// Each case starts from default site values, changes a few and generates again with the same open
// theme. Texts in "present" must appear and those in "absent" must not; an empty list checks
// nothing.
TEST_F(ThemeCSSTest, SiteOptions)
{
    struct Case
    {
        const char *name;
        std::function<void(TThemeCssSiteValues &)> set;
        std::vector<const char *> present;
        std::vector<const char *> absent;
    };
    const Case cases[] = {
        {"scroll button 3x chevron",
         [](TThemeCssSiteValues &v) {
             v.GoTopButtonSize = "fa-3x";
             v.GoTopButtonIcon = "chevron-up";
         },
         {"padding:0 calc(.5 * 0.2685em) 0.2685em;", "left:calc(50% - 1.7685em);}"},
         {}},
        {"scroll down bounce",
         [](TThemeCssSiteValues &v) {
             v.GoDownButtonAnim = "bounce-up-down";
             v.GoDownButtonAnimCount = 3;
         },
         {"animation-iteration-count:3;", "translateY(-0.66666em)"},
         {}},
        {"search button without shadow",
         [](TThemeCssSiteValues &v) {
             v.UseSEButton = true;
             v.SEButtonShadow = false;
         },
         {"#searchbox::after{font-family:FontAwesome;", "content:\"\\f002\";"},
         {"text-shadow:.08em", "#search-btn::after"}},
        {"search button with box",
         [](TThemeCssSiteValues &v) {
             // Compared with the case before, the box adds "#search-btn" to the selector and
             // brings the "#modal-search" rule. The shadow is not set here and is expected, so it
             // is on by default.
             v.UseSEButton = true;
             v.UseSEBox = true;
         },
         {"#search-btn::after,#searchbox::after{", "text-shadow:.08em .08em hsla(0,0%,0%,.3);",
          "#modal-search{display: flex;"},
         {}},
        {"cookie side menu",
         [](TThemeCssSiteValues &v) {
             // The width is given as 12EM and must come out in lower case. The padding is left at
             // its default of 20px, and as only the "on" colour is set, the "off" background is
             // still #E3E3E3.
             v.ShowCookieConsent = true;
             v.UseCustomCookieConsent = true;
             v.CookieSidebarWidth = "12EM";
             v.CookieBoxSwitchOnColor = "#00FF00";
         },
         {"--snwidth:12em;", "--snpadding:20px;", ".cookie-consent{color:#FFFFFF;",
          ".onoffswitch-label{background:#E3E3E3}.onoffswitch-inner{color:#00FF00}"},
         {}},
        {"portrait lock in design",
         [](TThemeCssSiteValues &v) {
             // In design mode the lock depends on the width alone, without the orientation
             // condition, and a ".lh-off" rule is added. The next case sets the same option
             // outside design mode and expects the reverse.
             v.DesignMode = true;
             v.UseLowResMobileAnim = true;
         },
         {"@media only screen and (max-width:460px){#page{display:none}", ".lh-off{"},
         {"orientation:portrait"}},
        {"portrait lock outside design",
         [](TThemeCssSiteValues &v) { v.UseLowResMobileAnim = true; },
         {"@media only screen and (orientation:portrait)and (max-width:460px){"},
         {".lh-off{"}},
        {"generator comment",
         [](TThemeCssSiteValues &v) { v.MetaGenerator = "None"; },
         {"/* "},
         {}},
        {"flags, scroll bars and submenu indicators",
         [](TThemeCssSiteValues &v) {
             // Square and rounded together give a flag 16px wide, cropped to fit, with a radius of
             // 50%. Submenu indicator 2 must bring its own rule and leave out the texts listed as
             // absent.
             v.UseMLIcon = true;
             v.MLIconSquare = true;
             v.MLIconRounded = true;
             v.UseCustomScrollbars = true;
             v.ScrollbarsWidth = "thin";
             v.SubmenuIndicatorDisplay = 2;
         },
         {".langflg{height:16px;vertical-align:middle;margin-right:4px;width:16px;object-fit:cover;"
          "border-radius:50%;border:solid #787878 1px;}.langmnu{min-width:56px}",
          "scrollbar-width:thin;", ".navbar .nav>li>ul.dropdown-menu:before"},
         {"single-button", "a.dropdown-toggle>small"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        site.css = TThemeCssSiteValues();
        c.set(site.css);
        Generate();
        const QString css = Sheet();
        for (const char *text : c.present)
            EXPECT_TRUE(css.contains(QLatin1String(text))) << text << "\n" << qPrintable(css);
        for (const char *text : c.absent)
            EXPECT_FALSE(css.contains(QLatin1String(text))) << text << "\n" << qPrintable(css);
    }
    // The button copies the switch rules; without the custom cookie box the switches go.
    site.css = TThemeCssSiteValues();
    theme->SetBtnOnOffColorActivated("#123456");
    Generate();
    // Only the "on" colour is set, so #123456 takes the place of the reset sheet's #99CCFF, while
    // the background #E3E3E3 and the right:0px are copied as they are.
    EXPECT_TRUE(Sheet().contains(".btn-onoff-label{background:#E3E3E3}.btn-onoff-inner{color:"
                                 "#123456}.btn-onoff-label:before{right:0px}.btn-onoff{margin-"
                                 "right:10px}"))
        << qPrintable(Sheet());
    EXPECT_FALSE(Sheet().contains(".onoffswitch")) << qPrintable(Sheet());
}

// The picture follows the option: generating with the lock on copies it to the work and output
// folders, and generating with it off removes both copies. The theme stays open in between, so the
// second half starts from the files of the first.
TEST_F(ThemeCSSTest, PortraitLockPicture)
{
    const QString templates = services.dataDir + QStringLiteral("templates/images/");
    QDir().mkpath(templates);
    WriteBytes(templates + "rotate_screen.gif", "GIF89a");
    site.css.UseLowResMobileAnim = true;
    Generate();
    EXPECT_EQ(ReadBytes(workFolder() + "rotate_screen.gif"), "GIF89a");
    EXPECT_EQ(ReadBytes(outputFolder() + "rotate_screen.gif"), "GIF89a");
    site.css.UseLowResMobileAnim = false;
    Generate();
    EXPECT_FALSE(QFileInfo::exists(workFolder() + "rotate_screen.gif"));
    EXPECT_FALSE(QFileInfo::exists(outputFolder() + "rotate_screen.gif"));
}

TEST_F(ThemeCSSTest, RefreshPreview)
{
    OpenTheme({});
    // Removed first, so that a sheet found later can only come from RefreshPreview. Without a
    // bound view the call must write nothing; with one it generates and reloads the view once.
    QFile::remove(workFolder() + "style.css");
    theme->RefreshPreview();
    EXPECT_FALSE(QFileInfo::exists(workFolder() + "style.css"));
    theme->BindView(&preview);
    theme->RefreshPreview();
    EXPECT_TRUE(QFileInfo::exists(workFolder() + "style.css"));
    EXPECT_EQ(preview.reloads, 1);
}

// The steps build on each other: stock copies, copies adapted to a breakpoint, stock again. Each
// call finds the files the one before left behind, so the order of the steps matters.
TEST_F(ThemeCSSTest, CheckBSFiles)
{
    const QString source = services.dataDir + QStringLiteral("templates/scripts/bootstrap/css/");
    const QString target = site.OutputDir() + QStringLiteral("_scripts/bootstrap/css/");
    QDir().mkpath(source);
    const QStringList sheets = {"bootstrap.min.css", "bootstrap-rtl.min.css",
                                "bootstrap.flat.min.css", "bootstrap-rtl.flat.min.css"};
    // Each sheet has the two media bounds that get adapted, and its own name in a comment, so that
    // a copy made from the wrong source is noticed.
    for (const QString &name : sheets)
        WriteBytes(source + name, "@media (max-width:979px){body{padding-top:0}}@media "
                                  "(min-width:980px){.nav-collapse{x:y}}/*" +
                                      name.toUtf8() + "*/");
    OpenTheme({});

    theme->CheckBSFiles();
    for (const QString &name : sheets)
        EXPECT_EQ(ReadBytes(target + name), ReadBytes(source + name)) << qPrintable(name);

    // A breakpoint of 768 turns the lower bound 980 into 768 and the upper bound 979 into 767, so
    // the two ranges still meet without overlapping.
    theme->SetMenuCollapseBreakpoint(768);
    theme->CheckBSFiles();
    for (const QString &name : sheets) {
        const QString text = QString::fromUtf8(ReadBytes(target + name));
        EXPECT_TRUE(text.contains("max-width:767px){body{padding-top:0")) << qPrintable(text);
        EXPECT_TRUE(text.contains("min-width:768px){.nav-collapse")) << qPrintable(text);
        EXPECT_TRUE(text.contains(name)) << qPrintable(text);
    }
    // Adapted once, the sheets are left alone.
    for (const QString &name : sheets)
        SetFileDate(target + name, 45000);
    theme->CheckBSFiles();
    // The date set above serves as a marker: writing the file again would have replaced it.
    EXPECT_EQ(GetFileDate(target + "bootstrap.min.css"), 45000);

    // A breakpoint of 0 brings back the stock sheets, byte for byte.
    theme->SetMenuCollapseBreakpoint(0);
    theme->CheckBSFiles();
    for (const QString &name : sheets)
        EXPECT_EQ(ReadBytes(target + name), ReadBytes(source + name)) << qPrintable(name);
    // Untouched stock copies are not copied again.
    WriteBytes(target + "bootstrap-rtl.min.css", "changed");
    SetFileDate(target + "bootstrap-rtl.min.css", 45000);
    theme->CheckBSFiles();
    // The altered text must survive, which shows that a stock copy is not compared with its source
    // on each call.
    EXPECT_EQ(ReadBytes(target + "bootstrap-rtl.min.css"), "changed");

    // Restoring from a program without the sheets fails loudly.
    QFile::remove(source + "bootstrap.min.css");
    // The copy in the target folder still exists, so it is the missing source alone that makes the
    // call throw.
    EXPECT_THROW(theme->CheckBSFiles(), std::runtime_error);
}

} // namespace uqxThemeCSS_test
