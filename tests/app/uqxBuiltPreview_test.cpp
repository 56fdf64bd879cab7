#include "app/fqxMainForm.h"
#include "app/uqxOffscreenBrowser.h"
#include "app/uqxPreviewServer.h"
#include "app/uqxSitePreview.h"
#include "generator/site/uqxSiteBuild.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "theme/uqxTheme.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsCSS.h"
#include "SharedUni/widgets/sNKModal.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QWebEnginePage>

#include <cstdlib>
#include <memory>

namespace uqxBuiltPreview_test {

namespace {
// The title of the page at url as the browser engine reads it; empty when it does not load.
QString PageTitle(const QUrl &url)
{
    QWebEnginePage page;
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.load(url);
    if (!loaded.wait(30000) || !loaded.first().first().toBool())
        return QString();
    return page.title();
}

// What script gives on the page at url, once loaded; an invalid value when it does not load.
QVariant PageValue(const QUrl &url, const QString &script)
{
    QWebEnginePage page;
    QSignalSpy loaded(&page, &QWebEnginePage::loadFinished);
    page.load(url);
    if (!loaded.wait(30000) || !loaded.first().first().toBool())
        return {};
    QVariant value;
    bool answered = false;
    page.runJavaScript(script, [&](const QVariant &result) {
        value = result;
        answered = true;
    });
    if (!QTest::qWaitFor([&answered] { return answered; }, 10000))
        return {};
    return value;
}

// Whether two colours differ by at most tolerance in each of red, green and blue.
bool Near(QRgb actual, TAlphaColor expected, int tolerance)
{
    return std::abs(qRed(actual) - int((expected >> 16) & 0xff)) <= tolerance &&
           std::abs(qGreen(actual) - int((expected >> 8) & 0xff)) <= tolerance &&
           std::abs(qBlue(actual) - int(expected & 0xff)) <= tolerance;
}

// Whether the picture's column x shows the colour somewhere.
bool ColumnShows(const QImage &picture, int x, TAlphaColor colour, int tolerance)
{
    for (int y = 0; y < picture.height(); ++y)
        if (Near(picture.pixel(x, y), colour, tolerance))
            return true;
    return false;
}

QString Hex(QRgb colour)
{
    return QStringLiteral("#%1").arg(colour & 0xffffff, 6, 16, QLatin1Char('0'));
}
} // namespace

// The program as a new user first sees it: the default site in the main window, on an X11
// display, built with the program's own site build.
class BuiltPreviewTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        const QString sitesDir = filePath(QStringLiteral("sites"));
        QDir().mkpath(sitesDir);
        form = std::make_unique<TQxMainForm>();
        form->Settings().WriteString(QStringLiteral("General"), QStringLiteral("SitesDir"),
                                     sitesDir);
        RegisterSiteBuild();
    }
    void TearDown() override
    {
        SetSiteGenerator({});
        SetPreviewServerOriginSource({});
        form.reset();
        ClearModalAnswers();
    }

    std::unique_ptr<TQxMainForm> form;
};

TEST_F(BuiltPreviewTest, DefaultSite_OnX11_PreviewAndHomePageSnapshotShowTheTheme)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs an X11 display";
    form->OpenStartSite();
    ASSERT_TRUE(form->FNewDefaultSite);
    ASSERT_NE(form->FCurrentSite, nullptr);
    TQxSite &site = *form->FCurrentSite;
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));

    ASSERT_TRUE(PreviewSite(site, form.get(), false));
    EXPECT_TRUE(form->isEnabled());
    ASSERT_TRUE(QFileInfo(site.FDirOutputPreview + QStringLiteral("index.html")).isFile());

    // The built home page as the preview server gives it to the user's browser.
    TQxPreviewServer &server = PreviewServer();
    ASSERT_TRUE(server.Listen()) << server.ErrorString().toStdString();
    server.SetRootDir(site.FDirOutputPreview);
    const QUrl home(server.Address(QStringLiteral("index.html")));
    EXPECT_EQ(PageTitle(home), QStringLiteral("Welcome to my website"));
    // The page shows its title as its one heading.
    EXPECT_EQ(PageValue(home, QStringLiteral("var h=document.querySelectorAll('h1');"
                                             "h.length+'|'+(h.length?h[0].innerText:'')"))
                  .toString(),
              QStringLiteral("1|Welcome to my website"));
    // The small footer of a new site: its copyright line and the link to the terms of sale.
    const QString smallFooter =
        PageValue(home,
                  QStringLiteral(
                      "var "
                      "f=document.getElementById('footersmall'),t=document.getElementById('"
                      "lnkfootertos');"
                      "(f?f.innerText:'')+'|'+(t?t.getAttribute('href')+'|'+t.textContent:'')"))
            .toString();
    EXPECT_TRUE(smallFooter.contains(QStringLiteral("Copyright"))) << smallFooter.toStdString();
    EXPECT_TRUE(smallFooter.contains(QString::number(QDate::currentDate().year())))
        << smallFooter.toStdString();
    EXPECT_TRUE(smallFooter.endsWith(QStringLiteral("|_tos.html|") + site.GetSiteTermsLabel()))
        << smallFooter.toStdString();
    TQxOffscreenBrowser browser;
    const QImage picture = browser.Snapshot(home, 0);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(1280, 960));
    TAlphaColor body = 0;
    TAlphaColor footer = 0;
    ASSERT_TRUE(site.FNewTheme->ExtractCSSColor(QStringLiteral("body"),
                                                QStringLiteral("background-color"), body));
    ASSERT_TRUE(site.FNewTheme->ExtractCSSColor(QStringLiteral("#footersmall"),
                                                QStringLiteral("background-color"), footer));
    // Below the short page's content, the page's own background; hsl() rounds either way.
    const QRgb corner = picture.pixel(2, picture.height() - 3);
    EXPECT_TRUE(Near(corner, body, 3)) << Hex(corner).toStdString() << " for " << std::hex << body;
    // The theme's dark footer, far from any colour of a page without its style sheet.
    EXPECT_TRUE(ColumnShows(picture, 2, footer, 3));

    // The site list's pictures of the home page.
    const QString large = filePath(QStringLiteral("thumb.large.jpg"));
    const QString small = filePath(QStringLiteral("thumb.jpg"));
    ASSERT_TRUE(form->GetUrlSnapshot(QString(), large, small, false, 0));
    for (const auto &[file, width] : {std::pair{large, 512}, std::pair{small, 256}}) {
        QImageReader reader(file);
        EXPECT_EQ(reader.format(), QByteArray("jpeg")) << file.toStdString();
        EXPECT_EQ(reader.size(), QSize(width, width * 3 / 4)) << file.toStdString();
    }
    const QImage smallPicture(small);
    EXPECT_TRUE(Near(smallPicture.pixel(1, 190), body, 6));
    EXPECT_TRUE(ColumnShows(smallPicture, 1, footer, 8));
    // The page was made for the picture only, and the site is back in design mode.
    EXPECT_FALSE(QFileInfo::exists(site.FDirOutputDesign + QStringLiteral("index.html")));
    EXPECT_EQ(site.FGP_mode, QStringLiteral("design"));
    EXPECT_EQ(TQxGenerator::Current(site), nullptr);
}

} // namespace uqxBuiltPreview_test
