/*
 * Checks moving the look of an element between themes as a widget folder under FThemesWgDir. A
 * test opens a theme, makes the folder through ExportWidget or by hand, imports it and then looks
 * at the styles, the element's HTML values and the pictures in the work and output folders. The
 * folder outlives a second OpenTheme, which lets one theme export and another import. The last
 * test puts the program's ready-made widgets through the same import.
 */
#include "theme/uqxTheme.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsIni.h"
#include "support/FileBytes.h"
#include "support/TestPictures.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QRegularExpression>

#include <functional>
#include <stdexcept>

namespace uqxThemeWidgets_test {

namespace {

class WidgetTest : public ThemeTest
{
protected:
    QString WidgetDir(const QString &name) const { return theme->FThemesWgDir + name + "/"; }
    int Sharebox() const { return TQxTheme::GetElementIdx("sharebox"); }
    QString Css(const QString &sel, const QString &prop)
    {
        // The default is a text no stored style here uses, so getting it back means the property
        // is absent.
        return theme->GetStyle(sel, prop, "<none>");
    }
};

// Width and float are layout of the root element and #other belongs to another element, so an
// export has to leave all three out.
const QByteArray kSourceCss =
    "[#sharebox]\r\nwidth=200px\r\nbackground=url(share.png) no-repeat\r\n"
    "float=right\r\npadding=4px\r\n"
    "[#sharebox img]\r\nborder=1px solid #000\r\n"
    "[#other]\r\ncolor=#111\r\n";

} // namespace

TEST_F(WidgetTest, Sharebox_RoundTripBetweenTwoThemes)
{
    OpenTheme({{"css.ini", kSourceCss},
               {"html.ini", "[sharebox]\r\nbuttons-size=3\r\n[Other]\r\nx=1\r\n"},
               {"share.png", PngBytes(4, 4, Qt::green)}});
    ASSERT_GT(Sharebox(), 0);
    ASSERT_TRUE(theme->ExportWidget(Sharebox(), "sharebtn-mine"));
    const QString folder = WidgetDir("sharebtn-mine");
    // The root loses its layout properties, while the child selector #sharebox img goes along
    // whole.
    EXPECT_EQ(ReadBytes(folder + "css.ini"),
              "[#sharebox]\r\nbackground=url(share.png) no-repeat\r\npadding=4px\r\n"
              "[#sharebox img]\r\nborder=1px solid #000\r\n");
    EXPECT_EQ(ReadBytes(folder + "html.ini"), "[sharebox]\r\nbuttons-size=3\r\n");
    EXPECT_EQ(IniReadString(folder + "config.ini", "General", "rootSelector", ""), "#sharebox");
    EXPECT_EQ(ReadBytes(folder + "share.png"), PngBytes(4, 4, Qt::green));

    // The other theme keeps its own placement of the box.
    OpenTheme({{"css.ini", "[#sharebox]\r\nwidth=300px\r\ncolor=red\r\n"
                           "[#sharebox img]\r\nopacity=0.5\r\n"
                           "[#sharebox img:hover]\r\nopacity=1\r\n[#other]\r\ncolor=#222\r\n"},
               {"html.ini", "[sharebox]\r\nold=1\r\n"}});
    // Removed so that its return later proves the import copied it from the widget.
    QFile::remove(workFolder() + "share.png");
    ASSERT_TRUE(theme->ImportWidget(Sharebox(), "sharebtn-mine", 0));
    // Import replaces the element's styles rather than merging them: color and the hover section
    // vanish although the widget doesn't mention them. Layout properties such as width are spared.
    EXPECT_EQ(Css("#sharebox", "width"), "300px");
    EXPECT_EQ(Css("#sharebox", "color"), "<none>");
    EXPECT_EQ(Css("#sharebox", "float"), "<none>");
    EXPECT_EQ(Css("#sharebox", "padding"), "4px");
    EXPECT_EQ(Css("#sharebox img", "opacity"), "<none>");
    EXPECT_EQ(Css("#sharebox img", "border"), "1px solid #000");
    EXPECT_FALSE(theme->FCssIni->SectionExists("#sharebox img:hover"));
    EXPECT_EQ(Css("#other", "color"), "#222");
    // The HTML values are replaced as a whole too.
    EXPECT_EQ(theme->GetHtmlPropValue("sharebox", "old", "<none>"), "<none>");
    EXPECT_EQ(theme->GetHtmlPropValue("sharebox", "buttons-size", ""), "3");
    EXPECT_TRUE(QFileInfo::exists(workFolder() + "share.png"));
    EXPECT_TRUE(QFileInfo::exists(outputFolder() + "share.png"));
    EXPECT_TRUE(QFileInfo::exists(outputFolder() + "style.css"));
    EXPECT_TRUE(theme->FModified);
}

TEST_F(WidgetTest, Import_ResizesPicturesAndTheirTwins)
{
    OpenTheme({});
    const QString folder = theme->FThemesWgDir + "sharebtn-round/";
    // A folder with no css.ini is enough for an import to succeed.
    WriteBytes(folder + "config.ini", "[General]\r\nrootSelector=#sharebox\r\n");
    WriteBytes(folder + "qx-share-rss.png", PngBytes(64, 48, Qt::green));
    WriteBytes(folder + "qx-share-rss@2x.png", PngBytes(128, 96, Qt::green));
    WriteBytes(folder + "qx-share-rss.svg", "<svg/>");
    theme->BindView(&preview);
    // A size of 16 turns 64x48 into 16x12, keeping the proportions, and gives the @2x twin double
    // that, 32x24. The svg is copied unchanged.
    ASSERT_TRUE(theme->ImportWidget(QStringLiteral("sharebox"), "sharebtn-round", 16));
    EXPECT_EQ(QImage(workFolder() + "qx-share-rss.png").size(), QSize(16, 12));
    EXPECT_EQ(QImage(workFolder() + "qx-share-rss@2x.png").size(), QSize(32, 24));
    EXPECT_EQ(QImage(outputFolder() + "qx-share-rss@2x.png").size(), QSize(32, 24));
    EXPECT_EQ(ReadBytes(outputFolder() + "qx-share-rss.svg"), "<svg/>");
    EXPECT_EQ(preview.reloads, 1);

    // Unresized pictures are copied as they are.
    ASSERT_TRUE(theme->ImportWidget(Sharebox(), "sharebtn-round", 0));
    // Importing again overwrites the 16x12 copy, and the widget's own files were not scaled by the
    // first import.
    EXPECT_EQ(QImage(workFolder() + "qx-share-rss.png").size(), QSize(64, 48));
}

TEST_F(WidgetTest, Import_OntoTheGroupingRowClearsEveryElementStyle)
{
    OpenTheme({{"css.ini", "[.btn]\r\ncolor=red\r\n[#sharebox]\r\nwidth=10px\r\n"
                           "[WEBFONTS]\r\n#site=Roboto\r\n"}});
    const QString folder = theme->FThemesWgDir + "look/";
    WriteBytes(folder + "css.ini", "[.btn]\r\npadding=2px\r\n");
    // The row number is fixed here, so the next check stops the test if the table behind it
    // shifts. An empty selector means the row stands for no single element.
    const int general = 2;
    ASSERT_EQ(TQxTheme::GetElementSelector(general), "");
    ASSERT_TRUE(theme->ImportWidget(general, "look", 0));
    EXPECT_EQ(Css(".btn", "color"), "<none>");
    EXPECT_EQ(Css(".btn", "padding"), "2px");
    // The widget has no #sharebox, yet the section goes: with no root selector, the import also
    // clears element styles it doesn't bring. WEBFONTS holds no element style and stays.
    EXPECT_FALSE(theme->FCssIni->SectionExists("#sharebox"));
    EXPECT_EQ(Css("WEBFONTS", "#site"), "Roboto");
}

TEST_F(WidgetTest, Failures_ChangeNothing)
{
    OpenTheme({{"css.ini", "[#sharebox]\r\ncolor=red\r\n"}});
    const QString folder = theme->FThemesWgDir + "stray/";
    WriteBytes(folder + "config.ini", "[General]\r\nrootSelector=#nosuchthing\r\n");
    WriteBytes(folder + "css.ini", "[#nosuchthing]\r\ncolor=blue\r\n");
    // Clears the flag so that the check after the loop sees just what the failing calls do.
    theme->SetModified(false);
    // Valid rows run from 1 to 286, so 0 and 287 lie just outside. The path case uses sharebox,
    // which has a style to export, so the name is what gets it refused; logo has none.
    const struct
    {
        const char *name;
        std::function<bool(TQxTheme &)> call;
    } cases[] = {
        {"root selector of no row", [](TQxTheme &t) { return t.ImportWidget(1, "stray", 0); }},
        {"missing widget", [](TQxTheme &t) { return t.ImportWidget(1, "absent", 0); }},
        {"unknown element id",
         [](TQxTheme &t) { return t.ImportWidget(QString("nope"), "stray", 0); }},
        {"row 0", [](TQxTheme &t) { return t.ImportWidget(0, "stray", 0); }},
        {"row 287", [](TQxTheme &t) { return t.ExportWidget(287, "x"); }},
        {"a path as name",
         [](TQxTheme &t) { return t.ExportWidget(t.GetElementIdx("sharebox"), "../escape"); }},
        {"nothing to export",
         [](TQxTheme &t) { return t.ExportWidget(t.GetElementIdx("logo"), "empty"); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(c.call(*theme));
    }
    EXPECT_FALSE(theme->FModified);
    EXPECT_EQ(Css("#sharebox", "color"), "red");
    // A refused export must not leave an empty folder behind, nor one outside the widgets folder.
    EXPECT_FALSE(QFileInfo::exists(theme->FThemesWgDir + "empty"));
    EXPECT_FALSE(QFileInfo::exists(theme->FThemesWgDir + "../escape"));
}

TEST_F(WidgetTest, Export_MissingPictureFailsBeforeTheConfig)
{
    OpenTheme({{"css.ini", "[#sharebox img]\r\nbackground=url(\"gone.png\")\r\n"}});
    // Export writes css.ini, then copies pictures, then writes config.ini, so a missing picture
    // leaves a folder without config.ini behind.
    EXPECT_THROW(theme->ExportWidget(Sharebox(), "broken"), std::runtime_error);
    EXPECT_TRUE(QFileInfo::exists(WidgetDir("broken") + "css.ini"));
    EXPECT_FALSE(QFileInfo::exists(WidgetDir("broken") + "config.ini"));
}

TEST_F(WidgetTest, LayoutPropertiesAndRows)
{
    for (const char *prop : {"position", "text-align", "left", "top", "right", "bottom", "display",
                             "float", "width", "height"})
        EXPECT_TRUE(TQxTheme::SkipWidgetStyle(prop)) << prop;
    // Names are compared whole and case-sensitively, so Width and min-width don't count as width.
    for (const char *prop : {"Width", "min-width", "margin", "background", ""})
        EXPECT_FALSE(TQxTheme::SkipWidgetStyle(prop)) << prop;
    for (int row : {1, 2, 286})
        EXPECT_TRUE(TQxTheme::CanImportExportWidget(row)) << row;
    for (int row : {0, -1, 287})
        EXPECT_FALSE(TQxTheme::CanImportExportWidget(row)) << row;
}

// The ready-made widgets of the program's data tree apply to the elements their prefixes name,
// carry no layout property on their root and bring every picture their styles name.
TEST_F(WidgetTest, ProgramWidgets_ApplyToTheirElements)
{
    const QString shipped = HeadlessProgramServices().TemplatesDir() + "widgets/";
    ASSERT_TRUE(QFileInfo(shipped).isDir()) << shipped.toStdString();
    const QMap<QString, QString> elements = {{"thbfrm-", "PA-THBIMG"},
                                             {"searchbox-", "searchbox"},
                                             {"cartbtn-", "button-cart"},
                                             {"sharebtn-", "sharebox"}};
    // Counted so that an empty or misnamed tree can't pass: each prefix needs two widgets at the
    // end.
    QMap<QString, int> counts;
    const QStringList folders = QDir(shipped).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : folders) {
        // The cart icons and the button style packs are no widgets of an element.
        if (name == "shopcart-icons" || name == "btn" || name.startsWith("btn-"))
            continue;
        SCOPED_TRACE(name.toStdString());
        // thbfrm-x gives thbfrm-. A name without a hyphen makes indexOf return -1, so the prefix
        // is empty and the next check fails.
        const QString prefix = name.left(name.indexOf('-') + 1);
        ASSERT_TRUE(elements.contains(prefix));
        ++counts[prefix];
        OpenTheme({});
        QDir().mkpath(theme->FThemesWgDir);
        // The import reads from the theme's widget folder, so the ready-made one is copied there
        // rather than used in place.
        CopyFolderFiles(shipped + name, theme->FThemesWgDir + name);
        const int row = TQxTheme::GetElementIdx(elements[prefix]);
        // config.ini and css.ini hold selectors in encoded form, so the table's selector is
        // encoded before comparing.
        const QString root = TQxTheme::EncodeStyleSelector(TQxTheme::GetElementSelector(row));
        EXPECT_EQ(IniReadString(shipped + name + "/config.ini", "General", "rootSelector", ""),
                  root);
        TMemIniFile css(shipped + name + "/css.ini");
        for (const QString &key : css.ReadSection(root))
            EXPECT_FALSE(TQxTheme::SkipWidgetStyle(key)) << key.toStdString();
        for (const QString &section : css.ReadSections())
            EXPECT_TRUE(section.startsWith(root)) << section.toStdString();

        ASSERT_TRUE(theme->ImportWidget(elements[prefix], name, prefix == "sharebtn-" ? 16 : 0));
        const QString styles = ReadBytes(workFolder() + "css.ini");
        // The capture is the raw text between the parentheses, so a quoted name would keep its
        // quotes and not be found.
        QRegularExpression url("url\\(([^)]*)\\)");
        for (auto it = url.globalMatch(styles); it.hasNext();) {
            const QString picture = it.next().captured(1);
            EXPECT_TRUE(QFileInfo::exists(workFolder() + picture)) << picture.toStdString();
            // Each picture needs a PNG of the same base name that really loads: for cart.svg that
            // is cart.png. If the style already names a PNG, the same file is checked twice.
            const QString png = QFileInfo(picture).completeBaseName() + ".png";
            EXPECT_FALSE(QImage(workFolder() + png).isNull()) << png.toStdString();
        }
        if (prefix == "sharebtn-") {
            EXPECT_EQ(QImage(workFolder() + "qx-share-rss.png").size(), QSize(16, 16));
            EXPECT_EQ(QImage(workFolder() + "qx-share-rss@2x.png").size(), QSize(32, 32));
            EXPECT_TRUE(QFileInfo::exists(workFolder() + "qx-share-rss.svg"));
        }
    }
    for (auto it = elements.cbegin(); it != elements.cend(); ++it)
        EXPECT_GE(counts.value(it.key()), 2) << it.key().toStdString();

    // The cart icons come in pairs, and custom share links have a picture of their own.
    const QString icons = shipped + "shopcart-icons/";
    const QStringList pngs = QDir(icons).entryList({"*.png"}, QDir::Files);
    // Without this lower bound an empty folder would pass the loop.
    EXPECT_GE(pngs.size(), 2);
    for (const QString &png : pngs) {
        EXPECT_EQ(QImage(icons + png).size(), QSize(32, 32)) << png.toStdString();
        EXPECT_TRUE(QFileInfo::exists(icons + QFileInfo(png).completeBaseName() + ".svg"));
    }
    EXPECT_EQ(QImage(HeadlessProgramServices().TemplatesDir() + "images/socialnetwork.png").size(),
              QSize(32, 32));
}

} // namespace uqxThemeWidgets_test
