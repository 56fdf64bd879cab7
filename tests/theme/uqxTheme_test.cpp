/*
 * Drives one theme through opening, editing, saving, loading, generating and closing, and checks
 * the outcome mainly as bytes on disk. Three folders matter: the saved theme, the working copy
 * that edits belong to, and the output folder that receives the style sheets and pictures. Style
 * changes live in memory until a save carries them, with the pictures of the working copy, into
 * the saved theme. FModified records whether the two differ, so the tests check it next to the
 * bytes after an operation that should set, keep or clear it.
 */
#include "theme/uqxTheme.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKZipUnzip.h"
#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/HttpServer.h"
#include "support/TestPaths.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"
#include "support/ZipBomb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <optional>

namespace uqxTheme_test {

namespace {

// The UTF-8 byte order mark. The cases below expect it at the head of an html.ini that the opening
// wrote, and not on one that it left alone.
const QByteArray kBOM = "\xEF\xBB\xBF";

// The result ends in a slash, so callers append a file name to it directly.
QString TestThemeFolder(const QString &name)
{
    return TestSourceDir() + QStringLiteral("/data/themes/") + name + QLatin1Char('/');
}

} // namespace

// Opening is the one step here that may change the saved theme without a save: html.ini is brought
// up to date in the saved folder and in the working copy alike.
TEST_F(ThemeTest, Open_AddsTheLoginButtonToOlderLayoutsOnly)
{
    struct Case
    {
        const char *name;
        std::optional<QByteArray> saved; // none: no "html.ini"
        QByteArray expected;
    };
    // In the first case "button-cart|searchbox" becomes "button-cart|button-login|searchbox": the
    // new button follows the cart in toolbar2_r, while the cart in foot gets no companion. In the
    // second, button-login stands outside the Layout section, yet that is enough for the file to
    // stay as it was, without a byte order mark. In the third there is no toolbar to extend, so
    // the file gains only the mark and a line end.
    const Case cases[] = {
        {"layout without login button",
         QByteArray("[Layout]\r\ntoolbar2_r=button-cart|searchbox\r\nfoot=button-cart\r\n"
                    "[slider]\r\nx=1\r\n"),
         kBOM + "[Layout]\r\ntoolbar2_r=button-cart|button-login|searchbox\r\n"
                "foot=button-cart\r\n[slider]\r\nx=1\r\n"},
        {"login button named anywhere", QByteArray("[Other]\r\na=button-login\r\n"),
         "[Other]\r\na=button-login\r\n"},
        {"layout section last and empty", QByteArray("[Layout]"), kBOM + "[Layout]\r\n"},
        {"no html.ini", std::nullopt, kBOM},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left on disk. The last case supplies no html.ini and would
        // otherwise be able to find an older one.
        QDir(site.root).removeRecursively();
        QMap<QString, QByteArray> files;
        // An absent file is a case of its own, not an empty one, so no entry is made for it.
        if (c.saved)
            files.insert(QStringLiteral("html.ini"), *c.saved);
        OpenTheme(files);
        // Both copies must agree after the opening. As nothing is left to save then, the theme
        // must not count as modified either.
        EXPECT_EQ(ReadBytes(dataFolder() + "html.ini"), c.expected);
        EXPECT_EQ(ReadBytes(workFolder() + "html.ini"), c.expected);
        EXPECT_FALSE(theme->FModified);
    }
    // A theme without layout opens with an empty layout rather than the default one.
    EXPECT_FALSE(theme->FHtmlIni->SectionExists(QStringLiteral("Layout")));
}

// Opening the site that is already open must not read the files again, or the unsaved colour would
// be lost and GetStyle would fall back to its empty default.
TEST_F(ThemeTest, Open_TheSiteAlreadyOpen_KeepsTheEdits)
{
    OpenTheme({});
    theme->SetStyle(QStringLiteral("body"), QStringLiteral("color"), QStringLiteral("red"));
    theme->Open(&site);
    EXPECT_TRUE(theme->FModified);
    EXPECT_EQ(theme->GetStyle(QStringLiteral("body"), QStringLiteral("color"), QString()), "red");
    // The single mark comes from SetStyle; the second opening adds none.
    EXPECT_EQ(site.siteMarked, 1);
}

TEST_F(ThemeTest, CheckTheme_MigratesAnOlderTheme)
{
    OpenTheme({{QStringLiteral("css.ini"), ReadBytes(TestThemeFolder("older") + "css.ini")},
               {QStringLiteral("html.ini"), ReadBytes(TestThemeFolder("older") + "html.ini")}});
    // The whole list is compared, so the order of sections and keys counts, and an old section
    // left behind fails the test just as a missing one does.
    EXPECT_EQ(theme->FCssIni->GetStrings(),
              QStringList({"[#langselect > a]", "color=#222222", "padding=2px", "margin=0",
                           "[h1, .h1-spacer]", "font-size=30px", "[.thumbnail a > img]",
                           "border=1px solid #ccc", "[.banner]",
                           "background-image=radial-gradient(#fff 0%,#000 100%)"}));
    // After the migration the slides count from 1. slide1 holds the picture and its text joined by
    // "@/@", and no slide0 may remain beside it.
    EXPECT_EQ(theme->GetHtmlPropValue("slider", "slide1", ""), "banner.jpg@/@Welcome");
    EXPECT_FALSE(theme->FHtmlIni->ValueExists("slider", "slide0"));
    // The source file has "button-cart|searchbox", as the load test further down reads it from the
    // same folder; the login button came in with the opening.
    EXPECT_EQ(theme->GetHtmlPropValue("Layout", "toolbar2_r", ""),
              "button-cart|button-login|searchbox");
    // Migration happens in memory: the working copy's files change only when saved.
    EXPECT_EQ(ReadBytes(workFolder() + "css.ini"), ReadBytes(TestThemeFolder("older") + "css.ini"));
}

TEST_F(ThemeTest, Save_WritesTheWorkingCopyOnceAndAnswersSaved)
{
    OpenTheme({{QStringLiteral("css.ini"), "[body]\r\ncolor=red\r\n"}});
    theme->SetStyle(QStringLiteral("body"), QStringLiteral("color"), QStringLiteral("blue"));
    ASSERT_TRUE(theme->FModified);

    // The save writes the settings from memory over css.ini, clears the flag and makes the style
    // sheet in the output folder.
    EXPECT_TRUE(theme->Save());
    EXPECT_FALSE(theme->FModified);
    EXPECT_EQ(ReadBytes(dataFolder() + "css.ini"), "[body]\r\ncolor=blue\r\n");
    EXPECT_TRUE(QFileInfo::exists(outputFolder() + "style.css"));
    // Taken after the first save. The file in the working copy is then changed behind the theme's
    // back, so any further copying would show up as "green" in the saved folder.
    const auto saved = FolderBytes(dataFolder());

    // Nothing to save: still saved, and nothing is copied again.
    WriteBytes(workFolder() + "css.ini", "[body]\r\ncolor=green\r\n");
    EXPECT_TRUE(theme->Save());
    // Naming the theme's own folder counts as the ordinary save, not as an export, so an
    // unmodified theme copies nothing here either.
    EXPECT_TRUE(theme->Save(dataFolder()));
    EXPECT_EQ(FolderBytes(dataFolder()), saved);
    // The working copy stays inside the saved theme, and no temporary folder is left beside it.
    EXPECT_TRUE(QFileInfo(workFolder()).isDir());
    // The listing is of the parent folder, where a temporary folder used for the swap would show
    // up next to the theme's own.
    EXPECT_EQ(QDir(site.ThemeSiteDataDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
              QStringList({"_frame"}));
}

// A save is all or nothing: whatever step fails, the saved folder keeps its former bytes and the
// theme stays modified, so the user can try again.
TEST_F(ThemeTest, Save_FailureLeavesTheSavedThemeByteIdentical)
{
    // 65536 bytes, well above the limit of 4096 set below, whereas css.ini stays far under it. It
    // is therefore the picture that fails to be written.
    const QByteArray picture(64 * 1024, 'p');
    struct Case
    {
        const char *name;
        std::function<void()> fault;
        bool fullDisk;
    };
    // The second fault makes a folder called new.png, with a folder inside it, where the save has
    // to put the file new.png. The two faults thus strike for different reasons, one on size and
    // one on the name.
    const Case cases[] = {
        {"disk full while copying", [] {}, true},
        {"a folder in the way of a file", [this] { QDir().mkpath(dataFolder() + "new.png/keep"); },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(site.root).removeRecursively();
        OpenTheme({{QStringLiteral("css.ini"), "[body]\r\ncolor=red\r\n"},
                   {QStringLiteral("old.png"), "old"}});
        // The style names the new picture so that it counts as used; pictures that no setting
        // names are what GarbageCollect deletes.
        theme->SetStyle("body", "background-image", "url(new.png)");
        theme->SetStyle("body", "color", "blue");
        WriteBytes(workFolder() + "new.png", picture);
        c.fault();
        // Taken after the fault, because the second fault itself adds folders to the saved theme.
        const auto before = FolderBytes(dataFolder());
        // Starts as true, so the check below can only pass through the answer of Save.
        bool saved = true;
        {
            // The limit must cover the save alone. The optional applies it for one case only and
            // lifts it at the end of the block, before the checks run.
            std::optional<ScopedFileSizeLimit> fullDisk;
            if (c.fullDisk)
                fullDisk.emplace(4096);
            saved = theme->Save();
        }
        EXPECT_FALSE(saved);
        EXPECT_EQ(FolderBytes(dataFolder()), before);
        EXPECT_TRUE(theme->FModified);
        EXPECT_EQ(QDir(site.ThemeSiteDataDir()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                  QStringList({"_frame"}));
    }
}

// An export writes the current state, unsaved edits included, to a folder of the caller's choice
// and leaves the site's own theme alone.
TEST_F(ThemeTest, Save_IntoAnotherFolder_ExportsACopy)
{
    OpenTheme({{QStringLiteral("css.ini"), "[body]\r\ncolor=red\r\n"}});
    theme->SetStyle("body", "color", "blue");
    const QString target = dir() + "/export/";
    QDir().mkpath(target);
    WriteBytes(target + "stale.txt", "x");
    const auto saved = FolderBytes(dataFolder());

    EXPECT_TRUE(theme->Save(target));
    // The site's own theme folder has not got the change yet.
    EXPECT_TRUE(theme->FModified);
    // The export replaces what the folder held instead of adding to it.
    EXPECT_FALSE(QFileInfo::exists(target + "stale.txt"));
    EXPECT_EQ(ReadBytes(target + "css.ini"), "[body]\r\ncolor=blue\r\n");
    EXPECT_EQ(FolderBytes(dataFolder()), saved);
}

TEST_F(ThemeTest, Load_AFolderOrTheSavedTheme)
{
    OpenTheme({{QStringLiteral("css.ini"), "[body]\r\ncolor=red\r\n"}});
    theme->SetStyle("body", "color", "blue");

    // A folder that is not there costs nothing.
    EXPECT_FALSE(theme->Load(dir() + "/missing"));
    EXPECT_EQ(theme->GetStyle("body", "color", ""), "blue");

    // Loading replaces the settings in memory, so the blue set above is gone from here on.
    EXPECT_TRUE(theme->Load(TestThemeFolder("older")));
    EXPECT_EQ(theme->GetStyle("h1, .h1-spacer", "font-size", ""), "30px");
    // Loading applies no layout migration.
    EXPECT_EQ(theme->GetHtmlPropValue("Layout", "toolbar2_r", ""), "button-cart|searchbox");

    // An empty name stands for the saved theme: the colour is red again, neither the edited blue
    // nor the loaded theme. Unlike Revert, which clears FModified, this leaves the theme modified.
    EXPECT_TRUE(theme->Load(QString()));
    EXPECT_TRUE(theme->FModified);
    EXPECT_EQ(theme->GetStyle("body", "color", ""), "red");
}

// A name with the prefix "http:" is fetched from the gallery: "http:blue" becomes
// /themes/blue/blue.thm, next to the gallery page named in the program's ini file.
TEST_F(ThemeTest, Load_FromTheGallery_OverHttpsWithPlainNames)
{
    const QString caFile = TestHttpServer::caFile();
    ASSERT_FALSE(caFile.isEmpty()) << TestHttpServer::certificateError().toStdString();
    // The test server's certificate is issued under this file, so it has to be set before the
    // first request; the end of the test sets it back to empty.
    SetHTTPCAFile(caFile);
    // A good archive for "blue", a damaged one for "broken".
    const QString source = dir() + "/gallery/";
    QDir().mkpath(source);
    WriteBytes(source + "css.ini", "[body]\r\ncolor=navy\r\n");
    WriteBytes(source + "html.ini", "[Layout]\r\nsite=page\r\n");
    const QString archive = dir() + "/blue.thm";
    // ZipFolder answers with an error text, so an empty string means success.
    ASSERT_EQ(ZipFolder(archive, source, "*.*", QString(), {}, {}, QString(), QString()), "");
    const QByteArray good = ReadBytes(archive);
    // The archive begins with a proper css.ini, so it cannot be refused for lacking a theme; what
    // sets it apart is the size of the other entries.
    WriteBombArchive(dir() + "/bomb.thm",
                     QList<TBombEntry>{{"css.ini", "[body]\r\ncolor=navy\r\n", 0}} + BombEntries());
    const QByteArray bomb = ReadBytes(dir() + "/bomb.thm");
    // Three paths are served and anything else gets a 404, which is what "http:missing" runs into.
    TestHttpServer server(
        [good, bomb](const TestHttpRequest &request) {
            if (request.path == "/themes/blue/blue.thm")
                return TestHttpResponse::text(good, "application/octet-stream");
            if (request.path == "/themes/bomb/bomb.thm")
                return TestHttpResponse::text(bomb, "application/octet-stream");
            if (request.path == "/themes/broken/broken.thm")
                return TestHttpResponse::text("not a zip archive", "application/octet-stream");
            return TestHttpResponse::text("", "text/plain", 404);
        },
        {.tls = TestTls::On});
    ASSERT_TRUE(server.isListening());
    // The maker's gallery page; the themes lie in its folder.
    WriteBytes(services.dataDir + "quorel13.ini",
               "[General]\r\nSitesTemplates=" + server.url("/themes/gallery.html").toUtf8() +
                   "\r\n");

    OpenTheme({{QStringLiteral("css.ini"), "[body]\r\ncolor=red\r\n"}});
    // The first name brings data that is no archive, the second a 404, and the last two are no
    // plain names because they contain a slash. All four must leave the working copy and the flag
    // untouched.
    for (const char *name : {"http:broken", "http:missing", "http:../blue", "http:a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(theme->Load(QString::fromLatin1(name)));
        EXPECT_EQ(ReadBytes(workFolder() + "css.ini"), "[body]\r\ncolor=red\r\n");
        EXPECT_FALSE(theme->FModified);
    }
    {
        // A theme is small by nature: one that unpacks to hundreds of megabytes is refused by
        // its size before the disk is even asked, so nothing is written.
        const ScopedFileSizeLimit bounded(64 << 20);
        // Pretends that 1 TiB is free, so a lack of space cannot be the reason for the refusal,
        // and records which folders were asked about. An empty record shows that the size check
        // came first.
        const ScopedFreeSpace disk(qint64(1) << 40);
        EXPECT_FALSE(theme->Load("http:bomb"));
        EXPECT_EQ(disk.askedFolders, QStringList());
        EXPECT_EQ(ReadBytes(workFolder() + "css.ini"), "[body]\r\ncolor=red\r\n");
        EXPECT_FALSE(theme->FModified);
    }
    EXPECT_TRUE(theme->Load("http:blue"));
    EXPECT_EQ(theme->GetStyle("body", "color", ""), "navy");
    EXPECT_TRUE(theme->FModified);
    // The program's link names the gallery folder with "$NOP$" (no language folder), which is
    // no part of the address.
    WriteBytes(services.dataDir + "quorel13.ini",
               "[General]\r\nSitesTemplates=" + server.url("/$NOP$themes/").toUtf8() + "\r\n");
    // Counted beforehand, to show that the next load makes exactly one request and does not try a
    // second address.
    const qsizetype asked = server.requests().size();
    EXPECT_TRUE(theme->Load("http:blue"));
    ASSERT_EQ(server.requests().size(), asked + 1);
    // "/$NOP$themes/" and "/themes/gallery.html" must lead to the same address: the marker is
    // dropped in one, the page name in the other.
    EXPECT_EQ(server.requests().last().path, "/themes/blue/blue.thm");
    // Nothing but the archives was asked for, and no temporary archive stays.
    for (const TestHttpRequest &request : server.requests())
        EXPECT_TRUE(request.path.endsWith(".thm")) << request.path.constData();
    EXPECT_TRUE(QDir(services.TempDir()).entryList(QDir::Files).isEmpty());
    SetHTTPCAFile(QString());
}

// A picture is copied under a cleaned name: "Mon Logo.PNG" becomes "mon-logo.png", in lower case
// with a hyphen for the blank. That name and "-2" are taken, so the first free one is
// "mon-logo-3.png".
TEST_F(ThemeTest, AddImage_NamesAndCrops)
{
    OpenTheme({});
    WriteBytes(workFolder() + "mon-logo.png", "1");
    WriteBytes(workFolder() + "mon-logo-2.png", "2");
    const QString picture = dir() + "/Mon Logo.PNG";
    WriteBytes(picture, "3");

    // Negative sizes ask for a plain copy without cropping. The picture goes to the output folder
    // as well as to the working copy.
    EXPECT_EQ(theme->AddImage(picture, -1, -1), "mon-logo-3.png");
    EXPECT_EQ(ReadBytes(workFolder() + "mon-logo-3.png"), "3");
    EXPECT_EQ(ReadBytes(outputFolder() + "mon-logo-3.png"), "3");

    // Without a picture editor every crop is cancelled.
    EXPECT_EQ(theme->AddImage(picture, 100, 50), "");
    // A cancelled crop uses up no number, which is why the accepted one below still gets "-4".
    EXPECT_FALSE(QFileInfo::exists(workFolder() + "mon-logo-4.png"));

    QStringList calls;
    // The hook takes the place of the picture editor: it receives the source, the path to write
    // and the wanted size, and must write the file itself before it answers true.
    ThemeImageEditorHook = [&](const QString &file, const QString &saveAs, int cx, int cy) {
        calls << file << saveAs << QString::number(cx) << QString::number(cy);
        WriteBytes(saveAs, "cropped");
        return true;
    };
    EXPECT_EQ(theme->AddImage(picture, 100, 50), "mon-logo-4.png");
    // The hook refers to local variables of this test, so it has to be cleared before they go out
    // of scope.
    ThemeImageEditorHook = nullptr;
    EXPECT_EQ(calls, QStringList({picture, workFolder() + "mon-logo-4.png", "100", "50"}));
    EXPECT_EQ(ReadBytes(outputFolder() + "mon-logo-4.png"), "cropped");
}

TEST_F(ThemeTest, GarbageCollect_KeepsWhatTheFilesName)
{
    OpenTheme({{QStringLiteral("css.ini"), "[body]\r\nbackground-image=url(bg.jpg)\r\n"},
               {QStringLiteral("html.ini"), "[slider]\r\nslide1=slide.png@/@Hello\r\n"},
               {QStringLiteral("bg.jpg"), "b"},
               {QStringLiteral("slide.png"), "s"},
               {QStringLiteral("gone.png"), "g"},
               {QStringLiteral("gone.webp"), "w"},
               {QStringLiteral("thumb.jpg"), "t"},
               {QStringLiteral("qx-share-rss@2x.png"), "r"},
               {QStringLiteral("notes.txt"), "n"}});
    // Makes sure the opening put the picture into the output folder; without that, the check for
    // its removal would prove nothing.
    ASSERT_TRUE(QFileInfo::exists(outputFolder() + "gone.png"));
    theme->GarbageCollect();
    EXPECT_EQ(QDir(workFolder()).entryList(QDir::Files, QDir::Name),
              QStringList({"bg.jpg", "css.ini", "html.ini", "notes.txt", "qx-share-rss@2x.png",
                           "slide.png", "thumb.jpg"}));
    EXPECT_FALSE(QFileInfo::exists(outputFolder() + "gone.png"));
    EXPECT_FALSE(QFileInfo::exists(outputFolder() + "gone.webp"));
}

// The purpose decides the source of the pictures: "publish" takes them from the saved theme,
// "design" from the working copy. The two folders hold different bytes for logo.png to tell them
// apart.
TEST_F(ThemeTest, GenerateTheme_PublishTakesTheSavedPictures)
{
    OpenTheme({{QStringLiteral("logo.png"), "saved"}});
    WriteBytes(workFolder() + "logo.png", "edited");
    WriteBytes(outputFolder() + "old.gif", "old");
    theme->GenerateTheme("publish");
    EXPECT_EQ(ReadBytes(outputFolder() + "logo.png"), "saved");
    // Generating also clears out pictures that the theme does not have.
    EXPECT_FALSE(QFileInfo::exists(outputFolder() + "old.gif"));
    EXPECT_TRUE(QFileInfo::exists(outputFolder() + "style.css"));
    EXPECT_FALSE(QFileInfo::exists(outputFolder() + "style-rtl.css"));
    // The right-to-left sheet is made only for a site that asks for it, in addition to the
    // ordinary one.
    site.rtl = true;
    theme->GenerateTheme("design");
    EXPECT_EQ(ReadBytes(outputFolder() + "logo.png"), "edited");
    EXPECT_TRUE(QFileInfo::exists(outputFolder() + "style-rtl.css"));
}

TEST_F(ThemeTest, WebFonts_LinksAndCustomArchives)
{
    // The section maps an element to a font family or to an archive. Both names ending in .zip
    // must stay out of the link, which lists families only.
    OpenTheme({{QStringLiteral("css.ini"), "[WEBFONTS]\r\nh1=Open Sans\r\nbody=Lato\r\n"
                                           "p=mine.zip\r\nq=../../evil.zip\r\n"}});
    EXPECT_EQ(theme->GetWebFontLinks("&subset=latin"),
              "<link href=\"https://fonts.googleapis.com/css?family=Open+Sans%7CLato&amp;"
              "subset=latin\" rel=\"stylesheet\">");
    site.displaySwap = true;
    // The name holds an ampersand and quotes. Percent-encoded as %26 and %22, they can neither
    // start a new parameter nor end the href attribute.
    theme->UseWebFont("h2", "A&B\" onload=\"x");
    // Using a font does not by itself mark the theme as modified.
    EXPECT_FALSE(theme->FModified);
    EXPECT_EQ(theme->GetWebFontLinks(""),
              "<link href=\"https://fonts.googleapis.com/css?family=Open+Sans%7CLato%7CA%26B%22+"
              "onload%3D%22x&amp;display=swap\" rel=\"stylesheet\">");
    theme->FCssIni->EraseSection("WEBFONTS");
    theme->UseWebFont("p", "mine.zip");
    // With archives alone there is no family to ask for, so the result is empty and not a link
    // without fonts.
    EXPECT_EQ(theme->GetWebFontLinks(""), "");

    // Custom fonts come from the program's font store by plain name only.
    const QString fontSource = dir() + "/font/";
    QDir().mkpath(fontSource);
    WriteBytes(fontSource + "mine.css", "@font-face{font-family:Mine}");
    const QString store = services.TemplatesDir() + "fonts/";
    QDir().mkpath(store);
    ASSERT_EQ(ZipFolder(store + "mine.zip", fontSource, "*.*", {}, {}, {}, {}, {}), "");
    // A good archive as well, but outside the font store, so only its name can be the reason for
    // leaving it out.
    ASSERT_EQ(ZipFolder(services.dataDir + "evil.zip", fontSource, "*.*", {}, {}, {}, {}, {}), "");
    theme->UseWebFont("q", "../../evil.zip");
    QDir().mkpath(site.root + "Design/_fonts");
    // A leftover from an earlier run; the listing below shows that the folder is emptied of such
    // files.
    WriteBytes(site.root + "Design/_fonts/stale.css", "stale");
    EXPECT_EQ(theme->GetCustomWebFontCSS(true), "@font-face{font-family:Mine}");

    // A font archive that unpacks to hundreds of megabytes is refused before anything is written.
    WriteBombArchive(store + "bomb.zip",
                     QList<TBombEntry>{{"bomb.css", "@font-face{font-family:Bomb}", 0}} +
                         BombEntries());
    theme->UseWebFont("b", "bomb.zip");
    {
        const ScopedFileSizeLimit bounded(64 << 20);
        // With 1 TiB reported free, the large archive can only fail on its size. The single
        // recorded question belongs to mine.zip.
        const ScopedFreeSpace disk(qint64(1) << 40);
        EXPECT_EQ(theme->GetCustomWebFontCSS(true), "@font-face{font-family:Mine}");
        EXPECT_EQ(disk.askedFolders.size(), 1) << "asked for the good archive only";
    }
    // Hidden files are listed too, so a partly unpacked font could not go unnoticed.
    EXPECT_EQ(QDir(site.root + "Design/_fonts").entryList(QDir::Files | QDir::Hidden),
              QStringList({"mine.css"}));

    // The site's copies of archives no longer used leave through the site's trash.
    const QString siteFonts = site.ThemeSiteDataDir() + "_fonts/";
    QDir().mkpath(siteFonts);
    for (const char *name : {"mine.zip", "old.zip", "readme.txt"})
        WriteBytes(siteFonts + name, "z");
    theme->DeleteUnusedCustomWebFonts();
    // mine.zip is still named for "p" and readme.txt is no archive, so old.zip alone is handed
    // over.
    EXPECT_EQ(site.discarded, QStringList({siteFonts + "old.zip"}));
}

TEST_F(ThemeTest, SetModified_TellsTheSiteOnceAndDropsTheSheets)
{
    OpenTheme({});
    // An opened theme leaves its style sheet to be made when the page asks for it.
    EXPECT_FALSE(QFileInfo::exists(outputFolder() + "style.css"));
    theme->GenerateTheme("design");
    ASSERT_TRUE(QFileInfo::exists(outputFolder() + "style.css"));
    // Set twice on purpose: the site is told on the change from unmodified to modified, not on a
    // repeated call. The generated sheet goes, as it no longer matches the settings.
    theme->SetModified(true);
    theme->SetModified(true);
    EXPECT_EQ(site.siteMarked, 1);
    EXPECT_FALSE(QFileInfo::exists(outputFolder() + "style.css"));
    theme->SetModified(false);
    EXPECT_EQ(site.siteMarked, 1);
}

// The two ways to give up edits: Revert reads the saved theme again and keeps it open, while Close
// ends the work and removes the working copy.
TEST_F(ThemeTest, RevertAndClose)
{
    OpenTheme({{QStringLiteral("css.ini"), "[body]\r\ncolor=red\r\n"}});
    // Bound before the edit, so the one reload counted below covers SetStyle and Revert together.
    theme->BindView(&preview);
    theme->SetStyle("body", "color", "blue");
    theme->Revert();
    EXPECT_EQ(theme->GetStyle("body", "color", ""), "red");
    EXPECT_FALSE(theme->FModified);
    EXPECT_EQ(preview.reloads, 1);

    // A close that the user leaves without an answer keeps the theme open.
    theme->SetStyle("body", "color", "blue");
    EXPECT_FALSE(theme->Close(false));
    EXPECT_TRUE(QFileInfo(workFolder()).isDir());
    EXPECT_TRUE(theme->Close(true));
    EXPECT_FALSE(QFileInfo::exists(workFolder()));
    EXPECT_EQ(theme->FCssIni, nullptr);
    // A closed theme has nothing to save, which counts as saved and not as a failure, even though
    // its settings are gone.
    EXPECT_TRUE(theme->Save());
}

// A working copy that a program ended abruptly left behind: the opening brings it back to the
// saved theme, its edits and the files the saved theme has not gone.
TEST_F(ThemeTest, Open_BringsALeftWorkingCopyBackToTheSavedTheme)
{
    // Written before OpenTheme, to stand for a changed file, an extra file and an extra folder in
    // the leftover working copy.
    WriteBytes(workFolder() + "css.ini", "[body]\r\ncolor=green\r\n");
    WriteBytes(workFolder() + "dropped.png", "p");
    WriteBytes(workFolder() + "folder/x.png", "p");
    OpenTheme({{QStringLiteral("css.ini"), "[body]\r\ncolor=red\r\n"},
               {QStringLiteral("logo.png"), "logo"}});
    EXPECT_EQ(ReadBytes(workFolder() + "css.ini"), "[body]\r\ncolor=red\r\n");
    // The repair works in both directions: a file missing from the working copy is brought in, and
    // what the saved theme lacks is removed, subfolders included.
    EXPECT_EQ(ReadBytes(workFolder() + "logo.png"), "logo");
    EXPECT_FALSE(QFileInfo::exists(workFolder() + "dropped.png"));
    EXPECT_FALSE(QFileInfo::exists(workFolder() + "folder"));
    EXPECT_EQ(theme->GetStyle(QStringLiteral("body"), QStringLiteral("color"), QString()),
              u"red"_qs);
}

} // namespace uqxTheme_test
