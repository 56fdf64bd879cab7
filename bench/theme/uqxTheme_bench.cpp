/*
 * Times the generation of a site's style sheet. BenchCssIni makes the styles as text, and
 * BM_GenerateCSS stores them in a temporary site folder, opens a TQxTheme on it and runs
 * GenerateCSS in the timed loop. TBenchThemeOwner stands for the site and answers with its folders
 * and options; the theme is given its address, so the owner must outlive it.
 */
#include "theme/uqxTheme.h"

#include "SharedUni/sNKUtilsTextFile.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A site with a right-to-left language and every option of the style sheets switched on.
class TBenchThemeOwner final : public TQxThemeOwner
{
public:
    // root must end with a slash, as the folder methods append their names to it directly.
    explicit TBenchThemeOwner(const QString &root)
        : FRoot(root)
    {
        FValues.DesignMode = true;
        FValues.UseSEButton = true;
        FValues.UseSEBox = true;
        FValues.PictureZoomFrame = true;
        FValues.UseLowResMobileAnim = true;
        FValues.ShowCookieConsent = true;
        FValues.UseCustomCookieConsent = true;
        FValues.CookieBoxSwitchOnColor = QStringLiteral("#00AA00");
        FValues.CookieBoxSwitchOffColor = QStringLiteral("#AA0000");
        FValues.UseTopBanner = true;
        FValues.UseCustomScrollbars = true;
        FValues.SubmenuIndicatorDisplay = 1;
        FValues.UseMLIcon = true;
        FValues.MLIconSquare = true;
        FValues.MLIconRounded = true;
        FValues.UseDisplaySwap = true;
        FValues.GoDownButtonAnim = QStringLiteral("bounce-up-down");
    }
    QString OutputDir() const override { return FRoot + QStringLiteral("Design/"); }
    QString ThemeSiteDir() const override { return FRoot; }
    QString ThemeSiteDataDir() const override { return FRoot + QStringLiteral("Data/"); }
    void ThemeMarkSiteModified() override {}
    bool ThemeIsRTLUsed() const override { return true; }
    bool SiteUseWebP() const override { return false; }
    bool ThemeUseDisplaySwap() const override { return false; }
    TThemeCssSiteValues ThemeCssValues() const override { return FValues; }
    QString ThemeSiteMessage(const QString &msgId) const override { return msgId; }
    bool GCDiscardFile(const QString &fileName) override { return QFile::remove(fileName); }

private:
    QString FRoot;
    TThemeCssSiteValues FValues;
};

// A "css.ini" of 300 sections: the selectors of the element table and more, each with the
// kinds of declarations a designed theme holds (mobile sizes, gradients, custom fonts, hover
// rules of buttons).
static QString BenchCssIni()
{
    QString ini;
    for (int i = 0; i < 300; ++i) {
        // Rows count from 1 to ElementCount; the remainder keeps the row in that range when i goes
        // past the table's end.
        const int row = i % TQxTheme::ElementCount + 1;
        QString selector = TQxTheme::GetElementSelector(row);
        // Past the table's end the same selectors would come round again, so these sections, like
        // those whose selector is empty, get a name built from i and stay distinct.
        if (selector.isEmpty() || i >= TQxTheme::ElementCount)
            selector = QStringLiteral(".bench-%1 > a:hover").arg(i);
        ini += QLatin1Char('[') + TQxTheme::EncodeStyleSelector(selector) + QStringLiteral("]\r\n");
        // Six hexadecimal digits, padded with zeros: section 1 gives 37, written as 000025.
        ini += QStringLiteral("color=#%1\r\n").arg(i * 37 % 0xFFFFFF, 6, 16, QLatin1Char('0'));
        ini += QStringLiteral("background-color=hsla(%1,50%,50%,0.5)\r\n").arg(i % 360);
        ini += QStringLiteral("background-image=linear-gradient(top,#FFF,#000)\r\n");
        ini += QStringLiteral("margin=0 0 0 0\r\npadding=1px 2px 3px 4px\r\n");
        ini += QStringLiteral("font-family=Custom%1.zip\r\n").arg(i % 7);
        ini += QStringLiteral("-qxmobile-font-size=%1px\r\n").arg(10 + i % 8);
        ini += QStringLiteral("text-align=left\r\nborder-radius=4px\r\n");
    }
    return ini;
}

static void BM_GenerateCSS(benchmark::State &state)
{
    QTemporaryDir root;
    const QString folder = root.path() + QLatin1Char('/');
    TBenchThemeOwner site(folder);
    // The folder has to exist before css.ini can be written into it. Both steps, like opening the
    // theme, stand before the loop and so stay out of the measured time.
    QDir().mkpath(folder + QStringLiteral("Data/_frame"));
    WriteTextFile(folder + QStringLiteral("Data/_frame/css.ini"), BenchCssIni());
    // Declared after the folder and the owner, so it is destroyed before them.
    TQxTheme theme;
    theme.Open(&site);
    for (auto _ : state)
        theme.GenerateCSS(true);
    // Taken once after the loop, while the theme is still open. A sheet that was not written shows
    // as 0, the size QFile gives for a missing file.
    state.counters["sheet_kB"] =
        double(QFile(theme.FThemeWkDir + QStringLiteral("style.css")).size()) / 1024.0;
    theme.Close(true);
}
BENCHMARK(BM_GenerateCSS)->Unit(benchmark::kMillisecond);
