#include "theme/uqxTheme.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKZipUnzip.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace {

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
    ASSERT_EQ(UnzipFiles(archive, site.root, {}, {}, QStringLiteral("*.*"), {}), "");
    QStringList expected{"cart-icon.png", "cart-icon.svg", "css.ini", "html.ini", "thumb.jpg"};
    for (const char *network : kNetworks) {
        const QString base = QStringLiteral("qx-share-") + QLatin1String(network);
        expected << base + ".png" << base + "@2x.png" << base + ".svg";
        EXPECT_EQ(QImage(dataFolder() + base + ".png").size(), QSize(32, 32)) << network;
        EXPECT_EQ(QImage(dataFolder() + base + "@2x.png").size(), QSize(64, 64)) << network;
    }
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
    for (const QString &name : expected)
        EXPECT_TRUE(QFileInfo::exists(dataFolder() + name)) << name.toStdString();
}

TEST(ThemeData, LanguageFlagsOfTheProgram)
{
    const QString flags =
        HeadlessProgramServices().TemplatesDir() + QStringLiteral("images/flags/");
    for (const char *language : {"en", "fr", "de", "es", "it", "pt", "pt-BR", "zh-TW", "ca"}) {
        const QString flag = flags + QLatin1String(language) + QStringLiteral(".svg");
        EXPECT_TRUE(QFileInfo(flag).size() > 0) << language;
    }
    EXPECT_TRUE(QFileInfo::exists(flags + QStringLiteral("LICENSE-flag-icons.txt")));
}
