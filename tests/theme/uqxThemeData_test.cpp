/*
 * Checks the data the program ships instead of its logic: the default theme archive, the language
 * flags, and the Bootstrap, icon font and jQuery files. The program's own template folder is read
 * through HeadlessProgramServices, and whatever a test changes is first unpacked or copied into
 * the fixture's folders. The theme is then opened on those copies and saved, or made to refresh
 * the site's style sheets, and the resulting files are compared.
 */
#include "theme/uqxTheme.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKZipUnzip.h"
#include "support/FileBytes.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace uqxThemeData_test {

namespace {

// Each name is the middle of three file names: qx-share-NAME.png, its @2x version and the .svg.
const char *const kNetworks[] = {"facebook",  "rss",     "google",    "mail",   "linkedin",
                                 "pinterest", "twitter", "instagram", "youtube"};

} // namespace

// The theme of the default site template, as the build ships it: its pictures rendered from its
// drawings, and nothing of it lost when a site saves it.
TEST_F(ThemeTest, DefaultTheme_ShipsEveryPictureAndKeepsThemWhenSaved)
{
    const QString archive =
        HeadlessProgramServices().TemplatesDir() + QStringLiteral("themes/defaultV13.wga");
    ASSERT_TRUE(QFileInfo::exists(archive)) << archive.toStdString();
    // Unpacks into the site's root before the theme is opened; an empty result text counts as
    // success here.
    ASSERT_EQ(UnzipFiles(archive, site.root, {}, {}, QStringLiteral("*.*"), {}), "");
    // Five fixed files plus three for each of the nine networks make 32. The folder must hold
    // exactly these, so a picture added to the archive has to be added here as well.
    QStringList expected{"cart-icon.png", "cart-icon.svg", "css.ini", "html.ini", "thumb.jpg"};
    for (const char *network : kNetworks) {
        const QString base = QStringLiteral("qx-share-") + QLatin1String(network);
        expected << base + ".png" << base + "@2x.png" << base + ".svg";
        // An image that is missing or can't be decoded has no size, so this also proves that the
        // picture loads.
        EXPECT_EQ(QImage(dataFolder() + base + ".png").size(), QSize(32, 32)) << network;
        EXPECT_EQ(QImage(dataFolder() + base + "@2x.png").size(), QSize(64, 64)) << network;
    }
    // The lists are compared entry by entry, so both must be in name order.
    expected.sort();
    EXPECT_EQ(QDir(dataFolder()).entryList(QDir::Files, QDir::Name), expected);
    EXPECT_FALSE(QImage(dataFolder() + "thumb.jpg").isNull());

    OpenTheme({});
    EXPECT_EQ(theme->GetHtmlPropValue("Layout", "toolbar2_r", ""),
              "button-cart|button-login|searchbox");
    EXPECT_EQ(theme->GetHDateType(), 2);
    EXPECT_EQ(theme->GetAccordeonIcon(), QString::fromUtf8("\u25BE \u25B8"));
    EXPECT_FALSE(theme->GetWebFontLinks("").isEmpty());
    theme->SetModified(true);
    ASSERT_TRUE(theme->Save());
    // Saving may rewrite a file, but none of the 32 may be gone afterwards.
    for (const QString &name : expected)
        EXPECT_TRUE(QFileInfo::exists(dataFolder() + name)) << name.toStdString();
}

TEST(ThemeData, LanguageFlagsOfTheProgram)
{
    const QString flags =
        HeadlessProgramServices().TemplatesDir() + QStringLiteral("images/flags/");
    for (const char *language : {"en", "fr", "de", "es", "it", "pt", "pt-BR", "zh-TW", "ca"}) {
        const QString flag = flags + QLatin1String(language) + QStringLiteral(".svg");
        // The size of a missing file is 0, so one check covers both absent and empty flags.
        EXPECT_TRUE(QFileInfo(flag).size() > 0) << language;
    }
    EXPECT_TRUE(QFileInfo::exists(flags + QStringLiteral("LICENSE-flag-icons.txt")));
}

// The stock sheets the build lays from the pinned packages hold the two rules that a site's menu
// breakpoint rewrites, in every variant, and a site's copies take the breakpoint.
TEST_F(ThemeTest, StockSheetsOfTheProgram_TakeTheMenuBreakpoint)
{
    // The sheets travel through three folders: `stock` is the program's, `source` the test's copy
    // of it, and `target` the site's output, which CheckBSFiles fills.
    const QString stock =
        HeadlessProgramServices().TemplatesDir() + QStringLiteral("scripts/bootstrap/");
    const QString source = services.dataDir + QStringLiteral("templates/scripts/bootstrap/css/");
    const QString target = site.OutputDir() + QStringLiteral("_scripts/bootstrap/css/");
    // QFile::copy creates no folders, so the source folder has to exist before the loop.
    QDir().mkpath(source);
    const QStringList sheets = {"bootstrap.min.css", "bootstrap-rtl.min.css",
                                "bootstrap.flat.min.css", "bootstrap-rtl.flat.min.css"};
    for (const QString &name : sheets) {
        const QString text = QString::fromUtf8(ReadBytes(stock + "css/" + name));
        // The two rules meet without overlapping: up to 979px the menu is collapsed, from 980px it
        // is open.
        EXPECT_TRUE(text.contains("max-width:979px){body{padding-top:0")) << qPrintable(name);
        EXPECT_TRUE(text.contains("min-width:980px){.nav-collapse")) << qPrintable(name);
        // Comparing two truth values tests both directions: the rule must be in the flat sheets
        // and must be absent from the others. The next check does the same for right to left.
        EXPECT_EQ(name.contains("flat"), text.contains(".btn{border-color:")) << qPrintable(name);
        EXPECT_EQ(name.contains("rtl"), text.contains(".pull-left{float:right}"))
            << qPrintable(name);
        // Right to left mirrors sides, not the places of the icons in their picture.
        EXPECT_TRUE(text.contains(".icon-star{background-position:-120px 0}")) << qPrintable(name);
        ASSERT_TRUE(QFile::copy(stock + "css/" + name, source + name));
    }
    OpenTheme({});
    // With the breakpoint untouched the site's copies must equal their source byte for byte.
    theme->CheckBSFiles();
    for (const QString &name : sheets)
        EXPECT_EQ(ReadBytes(target + name), ReadBytes(source + name)) << qPrintable(name);
    theme->SetMenuCollapseBreakpoint(768);
    // The copies already exist by now, so this call has to bring them up to date. A breakpoint of
    // 768 gives max-width 767 and min-width 768.
    theme->CheckBSFiles();
    for (const QString &name : sheets) {
        const QString text = QString::fromUtf8(ReadBytes(target + name));
        EXPECT_TRUE(text.contains("max-width:767px){body{padding-top:0")) << qPrintable(name);
        EXPECT_TRUE(text.contains("min-width:768px){.nav-collapse")) << qPrintable(name);
        // The old width must be gone too; a new rule merely added beside it would pass the two
        // checks above.
        EXPECT_FALSE(text.contains("979px){body")) << qPrintable(name);
    }

    // What the pages load beside the sheets: the icon font the icon sheet names, the plugins and
    // jQuery 1.
    const QString icons = QString::fromUtf8(ReadBytes(stock + "css/font-awesome.min.css"));
    EXPECT_TRUE(icons.contains("url('../fonts/fontawesome-webfont.woff2?v=4.7.0')"));
    for (const char *font : {"woff2", "woff", "ttf", "eot", "svg"})
        EXPECT_GT(QFileInfo(stock + "fonts/fontawesome-webfont." + font).size(), 0) << font;
    EXPECT_TRUE(ReadBytes(stock + "js/bootstrap.min.js").contains("collapse"));
    // The hex escape ends at "P", which is no hex digit, so the text is the byte 0x89 followed by
    // "PNG", the start of every PNG file.
    EXPECT_TRUE(ReadBytes(stock + "img/glyphicons-halflings.png").startsWith("\x89PNG"));
    const QByteArray jquery = ReadBytes(HeadlessProgramServices().TemplatesDir() +
                                        QStringLiteral("scripts/jquery/jquery.min.js"));
    // On failure only the first 100 bytes are printed, since the script is one large text.
    EXPECT_TRUE(jquery.contains("jQuery v1.12.4")) << jquery.left(100).toStdString();
}

} // namespace uqxThemeData_test
