// Whole builds of the build site into preview, publish and export folders.
#include "generator/build/uqxSiteBuild.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgress.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKZipUnzip.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "theme/uqxTheme.h"

#include "support/BuiltTree.h"
#include "support/GenerationSource.h"
#include "support/HostileValues.h"
#include "support/SiteBuildFixture.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <functional>
#include <stdexcept>

namespace uqxSiteBuild_test {

// A fixed UTC time given to the generation source, so that the built files do not depend on the
// moment or the time zone of the test run.
const QDateTime kClock(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);

// The build dialog as a test sees it: every text shown, the bar, and a Cancel pressed when a
// text asks for it.
class RecordingProgress : public TNKProgress
{
public:
    // The text is recorded before cancelAt is asked, so the text that triggers a cancel is also in
    // the list. Only a flag is set here; the build notices it when it next calls HasCancelled.
    void SetText(const QString &text) override
    {
        texts << text;
        if (cancelAt && cancelAt(text))
            cancelled = true;
    }
    void SetRange(int min, int max) override
    {
        minimum = min;
        maximum = max;
    }
    void SetPosition(int p) override { position = p; }
    void Step() override { ++position; }
    bool HasCancelled() const override { return cancelled; }
    // Clears the flag but leaves cancelAt in place, so a matching text in a later build cancels
    // again.
    void ResetCancelled() override { cancelled = false; }

    // Grows over all builds of a test; a test that looks at one build alone has to clear it first.
    QStringList texts;
    int minimum = 0, maximum = 0, position = 0;
    bool cancelled = false;
    // Empty by default, which means that no text cancels the build.
    std::function<bool(const QString &)> cancelAt;
};

// Opens the build site afresh for each test and runs whole builds of it through build(), which
// leaves its outcome in progress and report.
class SiteBuildRunTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        UseDefaultLayout(*site->FNewTheme);
        // A valid address is stored so that publishing does not stop to ask for one; the test of
        // that question empties it again.
        site->SetOrderFormEmail(QStringLiteral("orders@example.org"));
    }
    void TearDown() override
    {
        // The handler is set outside the site and may hold a pointer to this test, so it is taken
        // away before the site and the fixture go.
        SetGeneratePageHandler({});
        site.reset();
        SiteBuildTest::TearDown();
    }
    // Runs one build and returns whether it was completed; a cancelled build gives false, while
    // some failures are thrown. An empty folder means the mode's own output folder, the one out()
    // names.
    bool build(const QString &mode, const QString &folder = QString())
    {
        return site->GenerateSite(mode, progress, folder, &report);
    }
    static QString read(const QString &fileName) { return ReadTextFileEnc(fileName); }
    // Every mode but publish maps to the preview folder. The path ends with a separator, so
    // callers append file names directly.
    QString out(const QString &mode) const
    {
        return mode == QLatin1String("publish") ? site->FDirOutputPublish : site->FDirOutputPreview;
    }
    // Writes a small file, making its parent folders and replacing earlier content. The assertion
    // only leaves this helper, so a test goes on after a failed open, though it is marked as
    // failed.
    static void touch(const QString &fileName, const QByteArray &bytes = "x")
    {
        QDir().mkpath(QFileInfo(fileName).path());
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    std::unique_ptr<TQxSite> site;
    RecordingProgress progress;
    TQxSiteBuildReport report;
};

// Compare the lists of built files with those kept beside this test; ZANVO_UPDATE_GOLDEN=1 writes
// them anew. Every page, script, server script and sitemap of both builds passes its checker.
TEST_F(SiteBuildRunTest, PreviewAndPublish_WriteTheExpectedTree)
{
    // Holds the fixed number and clock for the whole test, so both builds and later runs generate
    // from the same source.
    const ScopedGenerationSource source(20261214, kClock);
    // The feed, the public address and the error pages are turned on so that their files are part
    // of the compared lists and pass the checkers.
    site->SetUseRSS(true);
    site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"),
                                QStringLiteral("https://garden.example/"));
    site->SetUseErrorPages(true);
    // An unset variable reads as 0, so a normal run compares and writes nothing.
    const bool update = qEnvironmentVariableIntValue("ZANVO_UPDATE_GOLDEN") == 1;
    const QString golden = QStringLiteral(ZANVO_TEST_SOURCE_DIR "/generator/build/golden/");
    for (const char *mode : {"preview", "publish"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(build(QLatin1String(mode)));
        EXPECT_EQ(report.FailedTopics, QStringList());
        EXPECT_EQ(report.UnwrittenPages, QStringList());
        // A build redirects the site's output while it runs; afterwards the site must be back in
        // its design folder and design state, or later editing would work on the built copy.
        EXPECT_EQ(site->FDirOutput, site->FDirOutputDesign);
        EXPECT_TRUE(site->FGP_Design);

        // The script libraries are the program's own, mirrored from the design folder.
        QStringList files = BuiltFiles(out(QLatin1String(mode)));
        // Drops the mirrored libraries from the list but keeps the files a build makes itself:
        // _scripts/css/reset.css would go, while _scripts/index.html and _scripts/search/search.js
        // stay.
        files.removeIf([](const QString &file) {
            return file.startsWith(QLatin1String("_scripts/")) &&
                   file != QLatin1String("_scripts/index.html") &&
                   !file.startsWith(QLatin1String("_scripts/search/"));
        });
        const QString list = golden + QLatin1String(mode) + QStringLiteral("-files.txt");
        // Writing the lists anew skips only the comparison; the tree is still checked below.
        if (update) {
            QDir().mkpath(golden);
            ASSERT_TRUE(WriteUTF8TextFile(list, files.join(u'\n') + u'\n', false));
        } else {
            // The stored list ends with a line break, so one is added to the joined names as well.
            EXPECT_EQ(files.join(u'\n') + u'\n', ReadFileBytes(list))
                << "ZANVO_UPDATE_GOLDEN=1 writes the lists anew";
        }
        EXPECT_EQ(CheckBuiltTree(out(QLatin1String(mode))), QStringList());
    }
}

// Every page, script, server script, sitemap and feed of a whole publication stays well formed
// and inert with hostile texts stored as the site's and the topics' names, titles and
// descriptions.
TEST_F(SiteBuildRunTest, HostileStoredTexts_WholeBuildPassesItsCheckers)
{
    site->SetUseRSS(true);
    site->SetUseErrorPages(true);
    site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"),
                                QStringLiteral("https://garden.example/"));
    // Every page script the build writes or links: the custom cookie consent with its dialog,
    // the search index, the calendar's events, the keyword filter, the top banner and the gate
    // of the introduction page.
    site->SetComplyToGDPR(true);
    site->SetShowCookieConsent(true);
    site->SetUseCustomCookieConsent(true);
    site->SetDisplaySkipCookies(3);
    site->SetSE_Type(QStringLiteral("basic"));
    site->SetUseTopBanner(true);
    site->SetSiteIntroPageUID(QStringLiteral("news1"));
    site->GetTopicFromUID(QStringLiteral("news"))->SetUseKeywordFilter(true);
    // The event is added once, before the rounds; each round only replaces its texts.
    TXMLTag *event = site->GetTopicFromUID(QStringLiteral("events"))
                         ->FXMLData->FindTag(QStringLiteral("data.events"), true)
                         ->AddChild(QStringLiteral("event"));
    event->WriteDateTime(QStringLiteral("start"), 46000);
    event->WriteDateTime(QStringLiteral("end"), 46001);
    const QList<HostileValue> hostile = HostileValues();
    const QList<TQxTopic *> topics = site->FTopicList->Topics();
    // Two rounds, so that every value is a topic's name once.
    for (qsizetype round = 0; round * topics.size() < hostile.size(); ++round) {
        SCOPED_TRACE(round);
        // Picks the value at a place counted from the round's start and wraps round at the end of
        // the list: with 10 topics and 15 values, place 7 of round 1 is 17, which gives value 2.
        const auto value = [&](qsizetype i) {
            return hostile.at((round * topics.size() + i) % hostile.size()).value;
        };
        site->FXMLData->WriteString(QStringLiteral("site.general.title"), value(0));
        site->FXMLData->WriteString(QStringLiteral("site.general.author.name"), value(1));
        site->SetTopBannerText(value(2));
        site->SetCookieBoxTitle(value(3));
        site->SetCookieBoxIntro(value(4));
        site->SetCookieBoxAcceptBtn(value(5));
        event->WriteString(QStringLiteral("summary"), value(6));
        event->WriteString(QStringLiteral("description"), value(7));
        event->WriteString(QStringLiteral("color"), value(8));
        for (qsizetype i = 0; i < topics.size(); ++i) {
            // An external topic keeps its stored texts.
            if (topics[i]->GetType() == QLatin1String("external"))
                continue;
            TXMLTag *general = topics[i]->FXMLData->FindTag(QStringLiteral("general"), true);
            // The four fields take neighbouring values, so that within a topic the name, title,
            // description and group differ and a failure can be traced to one of them.
            general->WriteString(QStringLiteral("name"), value(i));
            // The title is the editor's rich text, which holds what was typed escaped.
            general->WriteString(QStringLiteral("title"), HTMLEscapeText(value(i + 1), "<br>"));
            general->WriteString(QStringLiteral("meta.description"), value(i + 2));
            general->WriteString(QStringLiteral("groupname"), value(i + 3));
        }
        ASSERT_TRUE(build(QStringLiteral("publish")));
        // The texts must not make a topic fail either; a failed topic would be missing from the
        // tree and so escape the checkers.
        EXPECT_EQ(report.FailedTopics, QStringList());
        const QString published = out(QStringLiteral("publish"));
        EXPECT_EQ(CheckBuiltTree(published), QStringList());
        // The checked tree holds what the switches above make.
        for (const char *file : {"_scripts/cookie/gdpr-ckie.js", "_scripts/search/search.js",
                                 "_scripts/calendar/calendar.js", "_scripts/k.js"})
            EXPECT_TRUE(QFile::exists(published + QLatin1String(file))) << file;
        // The events page is read because it brings three of the switched-on parts together: the
        // event data in its script, the cookie dialog and the banner.
        const QString calendar =
            read(published + site->GetTopicFromUID(QStringLiteral("events"))->TopicHTMLFilename());
        EXPECT_TRUE(calendar.contains(QStringLiteral("var events=[{"))) << calendar.toStdString();
        EXPECT_TRUE(calendar.contains(QStringLiteral("id=\"dlgcookies\"")));
        EXPECT_TRUE(calendar.contains(QStringLiteral("topBanner")));
    }
}

// A chosen folder is accepted when it is new or carries the marker of an earlier build; a folder
// with other files is refused with an exception.
TEST_F(SiteBuildRunTest, ChosenFolder_EmptyOrBuiltBefore)
{
    const QString folder = filePath(QStringLiteral("export"));
    // Without a final separator: the build adds it.
    ASSERT_TRUE(build(QStringLiteral("preview"), folder));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/index.html")));
    // The marker file is what lets the next build recognise the folder as its own and clear it.
    EXPECT_TRUE(QFileInfo::exists(folder + u'/' + QLatin1String(kBuildMarkerFileName)));
    // A folder it built before is built again.
    ASSERT_TRUE(build(QStringLiteral("preview"), folder + u'/'));

    // Any other folder that holds files is refused before anything is deleted.
    const QString documents = filePath(QStringLiteral("documents"));
    touch(documents + QStringLiteral("/letter.txt"));
    EXPECT_THROW(build(QStringLiteral("preview"), documents), std::runtime_error);
    // The letter must outlive the refusal, which shows that the check comes before the clearing.
    EXPECT_TRUE(QFileInfo::exists(documents + QStringLiteral("/letter.txt")));
    // A refused build also leaves the site pointing at its design folder.
    EXPECT_EQ(site->FDirOutput, site->FDirOutputDesign);
}

// Each case queues the answers given to the address prompt. An exhausted queue counts as Cancel,
// so the case without answers is asked once and builds nothing.
TEST_F(SiteBuildRunTest, OrderEmail_AskedUntilValidOrCancelled)
{
    const struct
    {
        // Names the case in failure messages; the answers, the expected result, the number of
        // prompts and the stored address follow. The first case also shows that blanks around an
        // answer are trimmed before it is stored.
        const char *name;
        QStringList answers;
        bool built;
        int asked;
        const char *stored;
    } cases[] = {
        {"answered", {" buyer@shop.example "}, true, 1, "buyer@shop.example"},
        {"invalid then valid",
         {"not an address", "buyer@shop.example"},
         true,
         2,
         "buyer@shop.example"},
        {"cancelled", {}, false, 1, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        site->SetOrderFormEmail(QString());
        main.inputPrompts.clear();
        main.inputAnswers = c.answers;
        // Output of the case before is deleted, so that index.html can only be there if this build
        // wrote it.
        DeleteFiles(out(QStringLiteral("publish")) + QStringLiteral("*.*"));
        EXPECT_EQ(build(QStringLiteral("publish")), c.built);
        EXPECT_EQ(main.inputPrompts.size(), c.asked);
        EXPECT_EQ(site->OrderFormEmail(), QLatin1String(c.stored));
        // Nothing is generated before the address is known.
        EXPECT_EQ(QFileInfo::exists(out(QStringLiteral("publish")) + QStringLiteral("index.html")),
                  c.built);
        // Holds for the cancelled case too: leaving early must not keep the site in its publishing
        // state.
        EXPECT_TRUE(site->FGP_Design);
    }
    // A valid stored address asks nothing.
    site->SetOrderFormEmail(QStringLiteral("orders@example.org"));
    main.inputPrompts.clear();
    ASSERT_TRUE(build(QStringLiteral("publish")));
    EXPECT_EQ(main.inputPrompts, QStringList());
}

// Builds with Arabic enabled first and disabled second, so the second build also has to remove the
// Arabic feed and pages that the first one left in the same folder.
TEST_F(SiteBuildRunTest, Languages_FeedsAndPagesPerEnabledLanguage)
{
    site->SetUseRSS(true);
    site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"),
                                QStringLiteral("https://garden.example"));
    const QString folder = out(QStringLiteral("preview"));
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "Arabic disabled" : "Arabic enabled");
        site->FXMLData->WriteString(QStringLiteral("site.multilingual.languages.ar.disabled"),
                                    disabled ? QStringLiteral("1") : QStringLiteral("0"));
        // Cleared for each run, as the texts of the enabled run would otherwise be found again in
        // the disabled one.
        progress.texts.clear();
        ASSERT_TRUE(build(QStringLiteral("preview")));
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("rss.xml")));
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("rss-ar.xml")), !disabled);
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("photos-ar.html")), !disabled);
        // The texts of a further language say which one it is.
        EXPECT_EQ(progress.texts.filter(QStringLiteral(" (")).isEmpty(), disabled)
            << progress.texts.join(u'|').toStdString();
    }
    // No public address: no feed, and the old one goes.
    site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"), QString());
    ASSERT_TRUE(build(QStringLiteral("preview")));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("rss.xml")));
}

// A topic under construction gets its page in a preview, while a publication leaves it out.
TEST_F(SiteBuildRunTest, UnderConstruction_InPreviewOnly)
{
    TQxTopic *soon = site->GetTopicFromUID("soon");
    for (const char *mode : {"preview", "publish"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(build(QLatin1String(mode)));
        const QString page = site->GetPageFN(QLatin1String(mode), QString(), soon);
        // Guards the next check: with an empty name it would look at the output folder itself,
        // which exists.
        ASSERT_FALSE(page.isEmpty());
        EXPECT_EQ(QFileInfo::exists(out(QLatin1String(mode)) + page),
                  QLatin1String(mode) == QLatin1String("preview"));
    }
}

TEST_F(SiteBuildRunTest, Downloads_ZippedOrMirroredAndGuarded)
{
    const QString downloads = site->FDirData + QStringLiteral("_downloads/");
    touch(downloads + QStringLiteral("price.pdf"), "%PDF-1.4 prices");
    // An end record of 4 signature bytes and 18 zero bytes, 22 in all, is a valid ZIP archive
    // without entries.
    touch(downloads + QStringLiteral("price.zip"), "PK\x05\x06" + QByteArray(18, '\0'));
    const QString target = out(QStringLiteral("publish")) + QStringLiteral("_downloads/");

    site->SetISDownloadFiles_UseZIP(true);
    ASSERT_TRUE(build(QStringLiteral("publish")));
    // A file that is already an archive is copied byte for byte and not packed a second time.
    EXPECT_EQ(ReadFileBytes(target + QStringLiteral("price.zip")),
              ReadFileBytes(downloads + QStringLiteral("price.zip")));
    // The archive keeps the file's name, and holds the file under it.
    const QString unpacked = filePath(QStringLiteral("unpacked"));
    QDir().mkpath(unpacked);
    // The published price.pdf is in fact an archive under the old name, so it is copied as a.zip
    // and listed with Python's zipfile module.
    QFile::copy(target + QStringLiteral("price.pdf"), unpacked + QStringLiteral("/a.zip"));
    QProcess unzip;
    unzip.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import zipfile,sys;print(zipfile.ZipFile(sys.argv[1]).namelist())"),
         unpacked + QStringLiteral("/a.zip")});
    ASSERT_TRUE(unzip.waitForFinished(20000));
    EXPECT_EQ(unzip.readAllStandardOutput().trimmed(), "['price.pdf']");
    // The folder is closed to direct requests by its own .htaccess.
    EXPECT_TRUE(read(target + QStringLiteral(".htaccess")).contains("Require all denied"));

    site->SetISDownloadFiles_UseZIP(false);
    ASSERT_TRUE(build(QStringLiteral("publish")));
    // Without packing, the plain file must replace the archive that the earlier build left under
    // the same name.
    EXPECT_EQ(ReadFileBytes(target + QStringLiteral("price.pdf")), "%PDF-1.4 prices");

    // A preview has no downloads; an empty download folder leaves none either.
    ASSERT_TRUE(build(QStringLiteral("preview")));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("preview")) + QStringLiteral("_downloads")));
    // The files are cut to zero bytes but stay in the source folder; the build then treats them as
    // nothing to offer and removes the old target folder.
    QFile::resize(downloads + QStringLiteral("price.pdf"), 0);
    QFile::resize(downloads + QStringLiteral("price.zip"), 0);
    ASSERT_TRUE(build(QStringLiteral("publish")));
    EXPECT_FALSE(QFileInfo::exists(target));
}

// A print.css in the site's root folder takes the place of the default style sheet; without one
// the default is written.
TEST_F(SiteBuildRunTest, PrintStyleSheet_SiteOwnOrDefault)
{
    const QString print = out(QStringLiteral("preview")) + QStringLiteral("_frame/print.css");
    ASSERT_TRUE(build(QStringLiteral("preview")));
    EXPECT_TRUE(read(print).startsWith(QStringLiteral("#mainmenu,#button-cart")));
    touch(site->FDirRoot + QStringLiteral("print.css"), "body{color:black}");
    ASSERT_TRUE(build(QStringLiteral("preview")));
    EXPECT_EQ(ReadFileBytes(print), "body{color:black}");

    // A style sheet that cannot be copied ends the build, after its closing steps.
    QFile::remove(site->FDirRoot + QStringLiteral("print.css"));
    // A folder under the name of the style sheet makes the copy fail.
    ASSERT_TRUE(QDir().mkpath(site->FDirRoot + QStringLiteral("print.css")));
    // Gives the closing steps something to remove, so that the check at the end can tell whether
    // they ran despite the exception.
    touch(site->FDirOutputDesign + QStringLiteral("_scripts/css/reset.css"), "*{}");
    EXPECT_THROW(build(QStringLiteral("preview")), std::runtime_error);
    EXPECT_TRUE(site->FGP_Design);
    EXPECT_EQ(site->FDirOutput, site->FDirOutputDesign);
    EXPECT_FALSE(
        QFileInfo::exists(out(QStringLiteral("preview")) + QStringLiteral("_scripts/css")));
}

TEST_F(SiteBuildRunTest, Cancel_InSecondLanguage_KeepsFirstAndRestoresTheSite)
{
    // Arabic is made the current language beforehand, so that the last check can tell a restored
    // language from one the build merely left behind.
    site->SetFMLVars(QStringLiteral("ar"), false);
    // Cancel comes while the Arabic page of the album is made.
    progress.cancelAt = [](const QString &text) { return text.contains(QStringLiteral("صور")); };
    // A cancel is reported by the return value and not by an exception.
    EXPECT_FALSE(build(QStringLiteral("preview")));
    const QString folder = out(QStringLiteral("preview"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("index.html")));
    // The first language was finished before the cancel, so its events page is there, while the
    // Arabic one below is not.
    EXPECT_TRUE(QFileInfo::exists(folder + site->GetPageFN(QStringLiteral("preview"), QString(),
                                                           site->GetTopicFromUID("events"))));
    // The topics after the one under way when Cancel came are not written.
    EXPECT_FALSE(
        QFileInfo::exists(folder + site->GetPageFN(QStringLiteral("preview"), QStringLiteral("ar"),
                                                   site->GetTopicFromUID("events"))));
    EXPECT_TRUE(site->FGP_Design);
    EXPECT_EQ(site->FDirOutput, site->FDirOutputDesign);
    // The build switches languages as it goes and must return to the one the user had, even when
    // it is cut short.
    EXPECT_EQ(site->FML_LangISO639, QStringLiteral("ar"));
}

// Covers two kinds of failure that do not end a build: a topic that throws, and a page whose file
// cannot be written. Each goes into its own list of the report.
TEST_F(SiteBuildRunTest, FailedTopicsAndUnwrittenPages_AreReported)
{
    // A topic whose generation fails is told, and the build goes on with the next one.
    SetGeneratePageHandler([this](TQxGenerator &, TQxTopic &topic, TXMLTag *item, int page) {
        // Only the album throws; the other topics are passed on to the site's own page generation.
        if (topic.GetTopicUID() == QLatin1String("photos"))
            throw std::runtime_error("the album is damaged");
        site->GeneratePage(&topic, item, page);
    });
    // A folder where a page file belongs: that page cannot be written.
    const QString folder = out(QStringLiteral("preview"));
    const QString events =
        site->GetPageFN(QStringLiteral("preview"), QString(), site->GetTopicFromUID("events"));
    // A folder already stands at the path of the events page, so opening that path as a file
    // fails.
    ASSERT_TRUE(QDir().mkpath(folder + events));

    // The build still counts as completed, so a caller has to read the report to learn what is
    // missing.
    EXPECT_TRUE(build(QStringLiteral("preview")));
    // The album is reported twice because it is generated once in each of the two languages.
    EXPECT_EQ(report.FailedTopics.filter(QStringLiteral("the album is damaged")).size(), 2)
        << report.FailedTopics.join(u'|').toStdString();
    EXPECT_EQ(report.UnwrittenPages.filter(events).size(), 1)
        << report.UnwrittenPages.join(u'|').toStdString();
    // The guides page shows that topics other than the failed ones are still written.
    EXPECT_TRUE(QFileInfo::exists(folder + site->GetPageFN(QStringLiteral("preview"), QString(),
                                                           site->GetTopicFromUID("guides"))));
}

TEST_F(SiteBuildRunTest, Closing_NoStyleSourcesAndPublishOnlyFiles)
{
    // A style source is placed in the design folder, from where the scripts are mirrored; the
    // build must not leave it in the export.
    touch(site->FDirOutputDesign + QStringLiteral("_scripts/css/reset.css"), "*{}");
    site->SetUseErrorPages(true);
    // An export "ready to publish" has the server's files; a preview export has none.
    for (const char *mode : {"publish", "preview"}) {
        SCOPED_TRACE(mode);
        // Each mode exports to a folder of its own, so files of the publish run cannot be mistaken
        // for those of the preview run.
        const QString folder = filePath(QStringLiteral("export-") + QLatin1String(mode)) + u'/';
        ASSERT_TRUE(build(QLatin1String(mode), folder));
        const bool publish = QLatin1String(mode) == QLatin1String("publish");
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("_scripts/css")));
        // The server's settings, the error page script and robots.txt depend on the mode and not
        // on the folder, although both runs here go to a chosen one.
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral(".htaccess")), publish);
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("_error-msg.php")), publish);
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("robots.txt")), publish);
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("_frame/index.html")));
    }
}

// The preview notice blanks a page served by any web server but the program's own preview.
TEST_F(SiteBuildRunTest, PreviewScript_SparesLocalFilesAndTheProgramsPreviewServer)
{
    const QString notice = QStringLiteral("Say \"hi\" </script><b>");
    // Without a preview server the script spares only addresses that hold file:. Double quotes in
    // the notice become two backticks each, because the text sits inside a quoted script string.
    EXPECT_EQ(
        site->GetPreviewScript(QStringLiteral("Not \"online\"")),
        QStringLiteral("var s=document.location.href.toLowerCase();if((s.indexOf(\"file:\"))<0)"
                       "document.body.innerHTML=\"<div style=\\\"text-align:center\\\">&nbsp;"
                       "<br>Not ``online``</div>\";"));
    // The source is needed only while the script is made, as the origin is written into its text.
    // It is reset at once so that later tests do not see it.
    SetPreviewServerOriginSource([] { return QStringLiteral("http://127.0.0.1:4321"); });
    const QString script = site->GetPreviewScript(notice);
    SetPreviewServerOriginSource({});
    // The addresses probe the edges of the comparison: capitals are lowered first, so HTTP
    // matches; port 4322 differs; and 43210 begins with 4321, so a bare prefix test would wrongly
    // spare it.
    const struct
    {
        const char *address;
        bool blanked;
    } cases[] = {
        {"file:///home/user/site/index.html", false}, {"http://127.0.0.1:4321/index.html", false},
        {"HTTP://127.0.0.1:4321/shop.html", false},   {"http://127.0.0.1:4322/index.html", true},
        {"https://www.example.com/index.html", true}, {"http://127.0.0.1:43210/index.html", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        QProcess node;
        // Runs the script in Node against a minimal document object. With -e there is no script
        // file, so the address is argv[1].
        node.start(QStringLiteral("node"),
                   {QStringLiteral("-e"),
                    QStringLiteral("var document={location:{href:process.argv[1]},body:{innerHTML:"
                                   "'page'}};") +
                        script + QStringLiteral("console.log(document.body.innerHTML);"),
                    QLatin1String(c.address)});
        ASSERT_TRUE(node.waitForFinished(20000));
        const QString body = QString::fromUtf8(node.readAllStandardOutput()).trimmed();
        // The body still reads page if the script left it alone; any other content means that the
        // notice replaced it.
        EXPECT_EQ(body == QLatin1String("page"), !c.blanked) << body.toStdString();
        if (c.blanked) {
            EXPECT_TRUE(body.contains(QStringLiteral("Say ``hi``"))) << body.toStdString();
        }
    }
}

} // namespace uqxSiteBuild_test
