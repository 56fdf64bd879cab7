/*
 * Checks the addresses and integrity values the generator gives for the script and style libraries
 * a page loads. The fixture tests open a page in a given mode, switch the site's external-library
 * setting and compare the address functions' answers with the laid or public path. The plain tests
 * work from files on disk: they hash library files afresh and compare the results with the values
 * the code returns, and look into the templates folder for the files pages need. One of them also
 * runs the laid jQuery and its dialog build in a page. Replacing a hashed file without its value,
 * or changing a version in only one place, makes these tests fail.
 */
#include "generator/pages/uqxPageLibraries.h"

#include "SharedUni/sNKProgramServices.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/PageRun.h"
#include "support/ParagraphFixture.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>

#include <functional>

using namespace Qt::StringLiterals;

namespace uqxPageLibraries_test {

// The value a browser checks a file against.
static QString IntegrityOf(const QString &file)
{
    // The raw 48-byte digest is encoded, not its hex text, which gives 64 base64 characters after
    // the prefix.
    return QStringLiteral("sha384-") +
           QString::fromLatin1(
               QCryptographicHash::hash(ReadBytes(file), QCryptographicHash::Sha384).toBase64());
}

TEST(PageLibraries, IntegrityFitsTheLaidFiles)
{
    const QString scripts = HeadlessProgramServices().TemplatesDir() + QStringLiteral("scripts/");
    const QByteArray jquery = ReadBytes(scripts + "jquery/jquery.min.js");
    // The public address used below names 1.12.4, so a laid file of another version stops the test
    // before its hash is compared.
    ASSERT_TRUE(jquery.contains("jQuery v1.12.4"));
    EXPECT_EQ(JQueryIntegrity(), IntegrityOf(scripts + "jquery/jquery.min.js"));
    EXPECT_EQ(FontAwesomeIntegrity(), IntegrityOf(scripts + "bootstrap/css/font-awesome.min.css"));
}

// GoogleTest does not let TEST and TEST_F share a suite name, so the tests that need the fixture's
// gen and site get a suite of their own.
class PageLibrariesTest : public ParagraphTest
{};

TEST_F(PageLibrariesTest, PublicCopiesOnlyOutsideDesignWhenTheSiteAsks)
{
    const QString jquery = "https://cdnjs.cloudflare.com/ajax/libs/jquery/1.12.4/jquery.min.js";
    const QString fontAwesome =
        "https://cdnjs.cloudflare.com/ajax/libs/font-awesome/4.7.0/css/font-awesome.min.css";
    for (const char *mode : {"design", "preview", "publish"}) {
        SCOPED_TRACE(mode);
        // Each round needs a site with the setting off again. If the true set in the preview round
        // survived, the first two checks of the publish round would get public addresses.
        open(Topic("page", QString(), Item(QString())), mode);
        EXPECT_EQ(JQueryAddress(*gen), "_scripts/jquery/jquery.min.js");
        EXPECT_EQ(FontAwesomeAddress(*gen), "_scripts/bootstrap/css/font-awesome.min.css");
        // The page stays open while the setting changes, so the same generator has to answer
        // differently on the next call.
        site->SetUseExternalFontLibrairies(true);
        // Wrapping both sides compares the text; two plain char pointers would compare addresses.
        const bool design = QLatin1String(mode) == QLatin1String("design");
        EXPECT_EQ(JQueryAddress(*gen), design ? "_scripts/jquery/jquery.min.js" : jquery);
        EXPECT_EQ(FontAwesomeAddress(*gen),
                  design ? "_scripts/bootstrap/css/font-awesome.min.css" : fontAwesome);
    }
    // Only the public copies come with the values of the laid files.
    EXPECT_EQ(LibraryIntegrityOf(jquery), JQueryIntegrity());
    EXPECT_EQ(LibraryIntegrityOf(fontAwesome), FontAwesomeIntegrity());
    // A laid path has no integrity value. QString() also equals an empty string, so either form
    // passes.
    EXPECT_EQ(LibraryIntegrityOf("_scripts/jquery/jquery.min.js"), QString());
    // Only the version differs from the known address. A value returned here would make the
    // browser refuse the file, since its bytes differ.
    EXPECT_EQ(
        LibraryIntegrityOf("https://cdnjs.cloudflare.com/ajax/libs/jquery/1.10.2/jquery.min.js"),
        QString());
    EXPECT_EQ(DesignWebFontLoaderAddress(), "_scripts/_design/webfont.js");
}

// The libraries taken from the package service: the address function, the laid copy, the
// service's copy of the pinned version and the package file it serves.
struct PackageLibrary
{
    const char *name;
    std::function<QString(const TQxGenerator &)> address;
    QString laid;
    QString service;
    QString packageFile;
};

static const QList<PackageLibrary> &PackageLibraries()
{
    // Built on the first call and shared afterwards. The order matters: the picker checks take the
    // style at index 2 and the script at index 3, so new entries belong at the end.
    static const QList<PackageLibrary> libraries = {
        {"lottie player", LottiePlayerAddress, u"_scripts/lottie/lottie-player.js"_s,
         u"https://unpkg.com/@lottiefiles/lottie-player@2.0.12/dist/lottie-player.js"_s,
         u"@lottiefiles/lottie-player/dist/lottie-player.js"_s},
        {"dotlottie player", DotLottiePlayerAddress, u"_scripts/lottie/dotlottie-player.js"_s,
         u"https://unpkg.com/@dotlottie/player-component@2.7.12/dist/dotlottie-player.js"_s,
         u"@dotlottie/player-component/dist/dotlottie-player.js"_s},
        {"leaflet style", LeafletStyleAddress, u"_scripts/leaflet/leaflet.css"_s,
         u"https://unpkg.com/leaflet@1.9.4/dist/leaflet.css"_s, u"leaflet/dist/leaflet.css"_s},
        {"leaflet script", LeafletScriptAddress, u"_scripts/leaflet/leaflet.js"_s,
         u"https://unpkg.com/leaflet@1.9.4/dist/leaflet.js"_s, u"leaflet/dist/leaflet.js"_s},
    };
    return libraries;
}

TEST_F(PageLibrariesTest, PackageServiceCopiesOfThePinnedVersionsOnlyOutsideDesign)
{
    for (const char *mode : {"design", "preview", "publish"}) {
        open(Topic("page", QString(), Item(QString())), mode);
        const bool design = QLatin1String(mode) == QLatin1String("design");
        // Both values are set explicitly, so this test does not lean on the default. Three modes,
        // two settings and four libraries make 24 checks.
        for (const bool external : {false, true}) {
            site->SetUseExternalFontLibrairies(external);
            for (const PackageLibrary &library : PackageLibraries()) {
                // The std::string comes first because two char pointers cannot be added. A trace
                // reads, for example, "preview external leaflet style".
                SCOPED_TRACE(std::string(mode) + (external ? " external " : " laid ") +
                             library.name);
                EXPECT_EQ(library.address(*gen),
                          external && !design ? library.service : library.laid);
            }
        }
    }
    // The parcel-shop picker takes the same pinned copies whatever the setting.
    EXPECT_EQ(PublicLeafletScriptAddress(), PackageLibraries()[3].service);
    EXPECT_EQ(PublicLeafletStyleAddress(), PackageLibraries()[2].service);
}

// The service serves the package's own file, so the value is that of the file as the package
// ships it, not of a copy the build made from it.
TEST(PageLibraries, PackageServiceIntegrityFitsThePackageFiles)
{
    const QString packages = TestSourceDir() + QStringLiteral("/../data/node_modules/");
    for (const PackageLibrary &library : PackageLibraries()) {
        SCOPED_TRACE(library.name);
        // A missing package ends the whole test here, leaving the remaining libraries unchecked.
        ASSERT_TRUE(QFileInfo::exists(packages + library.packageFile));
        EXPECT_EQ(LibraryIntegrityOf(library.service), IntegrityOf(packages + library.packageFile));
        EXPECT_EQ(LibraryIntegrityOf(library.laid), QString());
    }
    // Another version, or the package's newest one, is no file the value was made from.
    EXPECT_EQ(LibraryIntegrityOf(u"https://unpkg.com/leaflet@1.7.1/dist/leaflet.js"_s), QString());
    EXPECT_EQ(LibraryIntegrityOf(u"https://unpkg.com/leaflet/dist/leaflet.js"_s), QString());
}

TEST(PageLibraries, LaidProgramFilesAreInTheDataTree)
{
    const QString scripts = HeadlessProgramServices().TemplatesDir() + u"scripts/"_s;
    for (const char *file : {"photoswipe/photoswipe.css",
                             "photoswipe/photoswipe.min.js",
                             "photoswipe/photoswipe-ui-default.min.js",
                             "photoswipe/default-skin/default-skin.css",
                             "photoswipe/default-skin/default-skin.png",
                             "photoswipe/default-skin/default-skin.svg",
                             "photoswipe/default-skin/preloader.gif",
                             "photoswipe/LICENSE-photoswipe.txt",
                             "raty/jquery.raty.js",
                             "raty/jquery.raty.css",
                             "raty/images/star-on.png",
                             "raty/images/star-off.png",
                             "raty/images/star-half.png",
                             "raty/images/cancel-on.png",
                             "raty/images/cancel-off.png",
                             "raty/fonts/raty.woff",
                             "raty/LICENSE-raty.txt",
                             "jquery/ui/jquery.ui.min.js",
                             "jquery/ui/jquery.ui.css",
                             "jquery/ui/images/ui-icons_444444_256x240.png",
                             "cookie/jquery.ckie.min.js",
                             "_design/jquery.ckie.min.js",
                             "_design/LICENSE-jquery.cookie-design.txt",
                             "jquery/jquery.mobile.custom.min.js"}) {
        SCOPED_TRACE(file);
        // QFileInfo gives size 0 for a file that does not exist, so this catches missing and empty
        // files alike, and the loop still goes on to report the others.
        EXPECT_TRUE(QFileInfo(scripts + QLatin1String(file)).size() > 0);
    }
    // The pages load the plugins under these names: the jQuery forms, not look-alikes.
    EXPECT_TRUE(ReadBytes(scripts + "raty/jquery.raty.js").contains("$.fn.raty = function"));
    // Both jquery.ckie.min.js files must match this one byte for byte, so updating one means
    // updating all three. The loop above fails on an empty copy, so equal but empty reads cannot
    // pass unnoticed.
    const QByteArray cookie = ReadBytes(scripts + "cookie/jquery.cookie.min.js");
    EXPECT_EQ(ReadBytes(scripts + "cookie/jquery.ckie.min.js"), cookie);
    EXPECT_EQ(ReadBytes(scripts + "_design/jquery.ckie.min.js"), cookie);
    EXPECT_TRUE(ReadBytes(scripts + "jquery/jquery.mobile.custom.min.js").contains("swipeleft"));
    // The style sheet's pictures lie beside it, where its addresses point.
    const QByteArray css = ReadBytes(scripts + "jquery/ui/jquery.ui.css");
    // The searches rely on the minified form, with no space before the brace; a reformatted style
    // sheet would fail them.
    EXPECT_TRUE(css.contains(".ui-dialog{"));
    EXPECT_TRUE(css.contains(".ui-resizable-handle{"));
    // The address may be written with or without quotes. It resolves against the style sheet's
    // folder, which leads to the images/ file listed above.
    EXPECT_TRUE(css.contains("url(images/ui-icons_444444_256x240.png)") ||
                css.contains("url(\"images/ui-icons_444444_256x240.png\")"));
}

TEST(PageLibraries, DialogBuildOpensAndClosesADialogWithTheLaidJQuery)
{
    const QString scripts = HeadlessProgramServices().TemplatesDir() + u"scripts/"_s;
    // jQuery comes before the UI build, which attaches itself to it. The script reads five values
    // while the dialog is open, then clicks OK and adds three more. The title holds a tag on
    // purpose: inserted as markup, its text would read back without the "<b>".
    const PageRun run =
        RunPage(u"<!DOCTYPE html><html><body><div id=\"d\">Saved</div></body></html>"_s,
                {scripts + u"jquery/jquery.min.js"_s, scripts + u"jquery/ui/jquery.ui.min.js"_s},
                QString(), uR"JS(var d = $('#d').dialog({modal: true, title: 'Note <b>',
            buttons: [{text: 'OK', click: function () { $(this).dialog('close'); }}]});
          var shown = [d.dialog('isOpen'), $('.ui-dialog-title').text(),
                       $('.ui-widget-overlay').length, $('.ui-dialog').hasClass('ui-resizable'),
                       $('.ui-dialog').hasClass('ui-draggable')];
          click($('.ui-dialog-buttonpane button')[0]);
          return shown.concat([d.dialog('isOpen'), $('.ui-widget-overlay').length,
                               $.fn.jquery]);)JS"_s);
    // Without a completed run the result means nothing, so the test stops and shows the run's
    // error.
    ASSERT_TRUE(run.ran) << run.error.toStdString();
    EXPECT_EQ(run.errors, QStringList());
    // In order: open, title text, one overlay, resizable, draggable; then, after the click,
    // closed, no overlay left, and the jQuery version in use.
    EXPECT_EQ(run.result.toArray(),
              QJsonArray({true, u"Note <b>"_s, 1, true, true, false, 0, u"1.12.4"_s}));
}

} // namespace uqxPageLibraries_test
