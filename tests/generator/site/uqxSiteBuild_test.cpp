// Whole builds of the build site into preview, publish and export folders.
#include "generator/site/uqxSiteBuild.h"

#include "generator/site/uqxCartFiles.h"
#include "generator/site/uqxISFiles.h"
#include "generator/site/uqxProductRecords.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgress.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsListing.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKZipUnzip.h"
#include "generator/pages/uqxPageMenu.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "theme/uqxTheme.h"

#include "support/BuiltTree.h"
#include "support/GenerationSource.h"
#include "support/HostileValues.h"
#include "support/NodeScript.h"
#include "support/ShopTemplates.h"
#include "support/SiteBuildFixture.h"
#include "support/TestPaths.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

namespace uqxSiteBuild_test {

using namespace Qt::StringLiterals;

// A fixed moment, 14 March 2026 at 09:26:53 UTC, handed to ScopedGenerationSource together with a
// seed. With both held, two builds can be compared byte for byte, and the kept file lists do not
// depend on the day the test runs.
const QDateTime kClock(QDate(2026, 3, 14), QTime(9, 26, 53), Qt::UTC);

// The build dialog as a test sees it: every text shown, the bar, and a Cancel pressed when a
// text asks for it.
class RecordingProgress : public TNKProgress
{
public:
    // The text is stored before cancelAt is asked, so the text that triggers the Cancel is itself
    // found in texts. Nothing is interrupted here: only the flag is raised, and the build stops
    // when it next asks HasCancelled.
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
    // Only the flag is lowered. cancelAt stays set, so a later text that matches cancels again,
    // and texts keeps growing until a test clears it.
    void ResetCancelled() override { cancelled = false; }

    QStringList texts;
    int minimum = 0, maximum = 0, position = 0;
    bool cancelled = false;
    // Left empty in the tests that do not cancel. SetText checks it before the call because
    // calling an empty std::function throws.
    std::function<bool(const QString &)> cancelAt;
};

// Common ground of the whole-build tests: one open site per test, built as often as the test
// likes. The progress and the report are members too, so what one build left in progress.texts is
// still there at the next one.
class SiteBuildRunTest : public SiteBuildTest
{
protected:
    // The order form gets a valid address here because a publication without one stops to ask for
    // it, as OrderEmail_AskedUntilValidOrCancelled shows. Without this line the other publishing
    // tests would depend on the answers of the input prompt.
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        UseDefaultLayout(*site->FNewTheme);
        site->SetOrderFormEmail(QStringLiteral("orders@example.org"));
    }
    // The page handler is set through a free function and so outlives the test that set it, while
    // its lambdas capture the fixture or locals of the test. It is taken away first, before the
    // site it calls is destroyed, and the base class closes last.
    void TearDown() override
    {
        SetGeneratePageHandler({});
        site.reset();
        SiteBuildTest::TearDown();
    }
    // With an empty folder the build goes to the output folder of its mode; a named folder makes
    // it an export. The result is false after a Cancel, while a refused folder or a failed copy
    // comes out as an exception, so tests use EXPECT_THROW for those.
    bool build(const QString &mode, const QString &folder = QString())
    {
        return site->GenerateSite(mode, progress, folder, &report);
    }
    static QString read(const QString &fileName) { return ReadTextFileEnc(fileName); }
    // Anything but "publish" gives the preview folder. Callers append file names directly, as in
    // out(mode) + "index.html", so they count on the folder ending in a separator.
    QString out(const QString &mode) const
    {
        return mode == QLatin1String("publish") ? site->FDirOutputPublish : site->FDirOutputPreview;
    }
    // Makes the missing parent folders and replaces a file that is already there, since WriteOnly
    // truncates. The ASSERT needs a function that returns void and leaves only this helper: the
    // calling test goes on after a failure.
    static void touch(const QString &fileName, const QByteArray &bytes = "x")
    {
        QDir().mkpath(QFileInfo(fileName).path());
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // Released by TearDown rather than by the destructor, so that the site is gone before the base
    // fixture takes down what it was opened on.
    std::unique_ptr<TQxSite> site;
    RecordingProgress progress;
    TQxSiteBuildReport report;
};

// Compare the lists of built files with those kept beside this test; ZANVO_UPDATE_GOLDEN=1 writes
// them anew. Every page, script, server script and sitemap of both builds passes its checker.
TEST_F(SiteBuildRunTest, PreviewAndPublish_WriteTheExpectedTree)
{
    // Lives until the end of the test, so both builds of the loop draw from one seeded sequence.
    // Changing the order of the modes would therefore change what each of them draws.
    const ScopedGenerationSource source(20261214, kClock);
    site->SetUseRSS(true);
    // The feed needs a public address: with an empty one no rss.xml is written, as the languages
    // test shows, and the kept lists would lose their entries for it.
    site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"),
                                QStringLiteral("https://garden.example/"));
    site->SetUseErrorPages(true);
    // An unset variable or one that holds no number reads as 0, so only the exact value 1
    // overwrites the lists. Every other run compares.
    const bool update = qEnvironmentVariableIntValue("ZANVO_UPDATE_GOLDEN") == 1;
    const QString golden = TestSourceDir() + QStringLiteral("/generator/site/golden/");
    for (const char *mode : {"preview", "publish"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(build(QLatin1String(mode)));
        EXPECT_EQ(report.FailedTopics, QStringList());
        EXPECT_EQ(report.UnwrittenPages, QStringList());
        // The build points the site at its target folder and leaves design mode while it works.
        // Both have to be back afterwards, or later work in the editor would go to the built
        // folder.
        EXPECT_EQ(site->FDirOutput, site->FDirOutputDesign);
        EXPECT_TRUE(site->FGP_Design);

        // The script libraries are the program's own, mirrored from the design folder.
        QStringList files = BuiltFiles(out(QLatin1String(mode)));
        // Out of _scripts/ only its index.html and the search folder stay in the list. So
        // _scripts/search/search.js is compared, while _scripts/cookie/gdpr-ckie.js is dropped; a
        // new library file then does not change the kept list.
        files.removeIf([](const QString &file) {
            return file.startsWith(QLatin1String("_scripts/")) &&
                   file != QLatin1String("_scripts/index.html") &&
                   !file.startsWith(QLatin1String("_scripts/search/"));
        });
        const QString list = golden + QLatin1String(mode) + QStringLiteral("-files.txt");
        if (update) {
            QDir().mkpath(golden);
            // The text written has the same form as the one compared in the other branch, one name
            // a line with a newline after the last. If one side changes, the other must follow, or
            // a fresh list fails at once.
            ASSERT_TRUE(WriteUTF8TextFile(list, files.join(u'\n') + u'\n', false));
        } else {
            EXPECT_EQ(files.join(u'\n') + u'\n', ReadFileBytes(list))
                << "ZANVO_UPDATE_GOLDEN=1 writes the lists anew";
        }
        // CheckBuiltTree returns its complaints as a list. Comparing it with an empty list, rather
        // than testing a flag, prints every complaint when the check fails.
        EXPECT_EQ(CheckBuiltTree(out(QLatin1String(mode))), QStringList());
    }
}

// Every page of both builds, in both directions, links the theme's style sheet once.
TEST_F(SiteBuildRunTest, EveryPage_LinksTheThemeSheetOnce)
{
    // Matches a whole link tag whose href starts with _frame/style.css or _frame/style-rtl.css,
    // with anything up to the closing quote after it, such as a query. A page that reached the
    // sheet by another path would count as having none.
    const QRegularExpression sheet(
        uR"(<link\b[^>]*\bhref="_frame/style(-rtl)?\.css[^"]*"[^>]*>)"_s);
    for (const char *mode : {"preview", "publish"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(build(QLatin1String(mode)));
        int pages = 0;
        // Pages lie at the top of the output folder, so a name with a slash is skipped. That
        // leaves out the placeholder indexes such as _scripts/index.html, which link no theme
        // sheet.
        for (const QString &file : BuiltFiles(out(QLatin1String(mode)))) {
            if (file.contains(u'/') || !file.endsWith(u".html"_s))
                continue;
            ++pages;
            const QString page = read(out(QLatin1String(mode)) + file);
            QStringList links;
            for (auto it = sheet.globalMatch(page); it.hasNext();)
                links << it.next().captured();
            // A preload link names the same sheet but only fetches it early, without applying it.
            // Counted along, it would make two links on a page that is right.
            links.removeIf([](const QString &link) { return link.contains(u"preload"_s); });
            EXPECT_EQ(links.size(), 1) << file.toStdString() << "\n"
                                       << links.join(u'\n').toStdString();
        }
        // Guards the loop itself: with an empty folder or a changed naming of pages no file would
        // be checked, and the test would pass without having looked at anything.
        EXPECT_GT(pages, 10);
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
    // The event is added once, before the rounds, and the pointer is kept. Each round then
    // overwrites its texts, so the calendar holds this one added event however many rounds run.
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
        // Each round goes on where the one before stopped and wraps at the end of the list. With
        // 20 topics and 30 values, round 0 gives topic 3 value 3, round 1 gives topic 3 value 23
        // and topic 10 value 0 again, and there is no round 2 because 40 is not below 30.
        const auto value = [&](qsizetype i) {
            return hostile.at((round * topics.size() + i) % hostile.size()).value;
        };
        // The settings of the site take values from the same window as the topics. A value can
        // thus stand in a setting and in a topic at once, which does no harm: the checkers look at
        // the built files, not at where a text came from.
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
            if (topics[i]->GetType() == QLatin1String("external"))
                continue;
            // Name, title, description and group name take four neighbouring values. A topic
            // therefore mixes different hostile texts on one page, instead of showing the same
            // text four times.
            TXMLTag *general = topics[i]->FXMLData->FindTag(QStringLiteral("general"), true);
            general->WriteString(QStringLiteral("name"), value(i));
            // The title is the editor's rich text, which holds what was typed escaped.
            general->WriteString(QStringLiteral("title"), HTMLEscapeText(value(i + 1), "<br>"));
            general->WriteString(QStringLiteral("meta.description"), value(i + 2));
            general->WriteString(QStringLiteral("groupname"), value(i + 3));
        }
        // Every round publishes into the same folder, so the later build also has to replace the
        // pages of the earlier one whose topics bore other names.
        ASSERT_TRUE(build(QStringLiteral("publish")));
        EXPECT_EQ(report.FailedTopics, QStringList());
        const QString published = out(QStringLiteral("publish"));
        EXPECT_EQ(CheckBuiltTree(published), QStringList());
        // The checked tree holds what the switches above make.
        for (const char *file : {"_scripts/cookie/gdpr-ckie.js", "_scripts/search/search.js",
                                 "_scripts/calendar/calendar.js", "_scripts/k.js"})
            EXPECT_TRUE(QFile::exists(published + QLatin1String(file))) << file;
        // The file name is asked of the topic after the build, because the names have just been
        // overwritten and the page may be called otherwise than in the round before.
        const QString calendar =
            read(published + site->GetTopicFromUID(QStringLiteral("events"))->TopicHTMLFilename());
        // These texts show that the event, the cookie dialog and the banner really came onto the
        // page. Without them the tree check could pass simply because the hostile values were
        // never written.
        EXPECT_TRUE(calendar.contains(QStringLiteral("var events=[{"))) << calendar.toStdString();
        EXPECT_TRUE(calendar.contains(QStringLiteral("id=\"dlgcookies\"")));
        EXPECT_TRUE(calendar.contains(QStringLiteral("topBanner")));
    }
}

// A publication carries nothing a web server should hand out or list by itself: no notes of
// the templates, no build marker, and an index in every folder of the scripts.
TEST_F(SiteBuildRunTest, Publish_NoNotesNoMarkerAndEveryScriptFolderIndexed)
{
    // The file has to hold something: downloads of zero length leave no _downloads folder, as the
    // downloads test shows, and the loop below asserts that this folder is there.
    touch(site->FDirData + QStringLiteral("_downloads/price.pdf"), "%PDF-1.4 prices");
    site->SetUseISForm2mail(true);
    site->SetUseISDownloadFiles(true);
    // A note a template folder holds reaches the design folder's scripts.
    touch(site->FDirOutputDesign + QStringLiteral("_scripts/security/README.md"), "# notes");
    ASSERT_TRUE(build(QStringLiteral("publish")));
    const QString published = out(QStringLiteral("publish"));
    EXPECT_FALSE(QFileInfo::exists(published + QLatin1String(kBuildMarkerFileName)));
    // QDirIterator returns what lies below its start but not the start itself, so each top folder
    // is put into the list by hand before its subfolders are added.
    QStringList folders;
    for (const char *top : {"_iserv", "_scripts", "_downloads"}) {
        ASSERT_TRUE(QFileInfo(published + QLatin1String(top)).isDir()) << top;
        folders << published + QLatin1String(top);
        QDirIterator it(published + QLatin1String(top), QDir::Dirs | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            folders << it.next();
    }
    for (const QString &folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        // Either index will do, since a folder of server scripts may answer with an index.php of
        // its own. What counts is that a server finds one and has no reason to list the folder.
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/index.html")) ||
                    QFileInfo::exists(folder + QStringLiteral("/index.php")));
    }
    // QDir::Hidden is needed for the search to see dot files and dot folders too. A note below one
    // of those would otherwise go unnoticed.
    QDirIterator notes(published, {QStringLiteral("*.md")}, QDir::Files | QDir::Hidden,
                       QDirIterator::Subdirectories);
    // The iterator is moved on only inside the message, which GoogleTest evaluates when the check
    // fails. The message then names the first note found.
    EXPECT_FALSE(notes.hasNext()) << (notes.hasNext() ? notes.next().toStdString() : "");
}

// What the head of every published page offers a visitor who hears the page or uses the
// keyboard: the logo link named by its text, a button to the top, and an e-mail button that
// shares the page it is on when the owner stored no address of their own.
TEST_F(SiteBuildRunTest, PageWidgets_LogoNamedByItsTextTopButtonAndMailSharingThePage)
{
    site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"),
                                QStringLiteral("https://garden.example/"));
    // The address as written; the disguise of addresses has its flow in the browser.
    site->SetEncryptEmails(false);
    // The share buttons are pictures, looked up here by names such as qx-share-mail.png in the
    // working folder of the theme. The content is no real image: the checks below read only the
    // markup around it.
    for (const char *network : {"facebook", "twitter", "mail"})
        touch(site->FNewTheme->FThemeWkDir + QStringLiteral("qx-share-") + QLatin1String(network) +
                  QStringLiteral(".png"),
              "png");
    ASSERT_TRUE(build(QStringLiteral("publish")));
    const QString published = out(QStringLiteral("publish"));
    // An empty language means the main language of the site. The set covers the home page, an
    // ordinary page in both languages, and an Arabic page of a news entry.
    struct Page
    {
        const char *uid;
        const char *lang;
    } pages[] = {{"home", ""}, {"photos", ""}, {"photos", "ar"}, {"news1", "ar"}};
    for (const Page &p : pages) {
        SCOPED_TRACE(std::string(p.uid) + " " + p.lang);
        const QString fileName = site->GetPageFN(QStringLiteral("publish"), QLatin1String(p.lang),
                                                 site->GetTopicFromUID(QLatin1String(p.uid)));
        const QString page = read(published + fileName);
        // An ASSERT, since a missing page would read as empty text and make the checks for absent
        // markup below pass for the wrong reason.
        ASSERT_FALSE(page.isEmpty()) << fileName.toStdString();
        EXPECT_TRUE(page.contains(QStringLiteral("<a id=\"logo\" href=\"")));
        EXPECT_FALSE(page.contains(QStringLiteral("aria-label=\"logo\"")));
        EXPECT_TRUE(page.contains(QStringLiteral("\\u003Cbutton type='button' class='toTop' ")));
        EXPECT_FALSE(page.contains(QStringLiteral("javascript:void(0)")));
        // The home page is shared by the site's own address.
        const QString address =
            QStringLiteral("https://garden.example/") +
            (QLatin1String(p.uid) == QLatin1String("home") && !*p.lang ? QString() : fileName);
        // The ampersand between subject and body has to be written as &amp; inside the attribute.
        // Both captures stop at a quote or an ampersand, so a value left unencoded would break the
        // match.
        const QRegularExpression share(
            QStringLiteral("<a href=\"mailto:\\?subject=([^\"&]+)&amp;body=([^\"&]+)\"><img[^>]* "
                           "alt=\"email\"></a>"));
        const QRegularExpressionMatch match = share.match(page);
        ASSERT_TRUE(match.hasMatch())
            << page.mid(page.indexOf(QStringLiteral("id=\"sharebox\"")), 900).toStdString();
        EXPECT_EQ(QUrl::fromPercentEncoding(match.captured(2).toLatin1()), address);
        EXPECT_FALSE(QUrl::fromPercentEncoding(match.captured(1).toLatin1()).trimmed().isEmpty());
    }
    EXPECT_EQ(CheckBuiltTree(published), QStringList());

    // Without a public address there is no page address to share: no e-mail button.
    site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"), QString());
    ASSERT_TRUE(build(QStringLiteral("publish")));
    const QString home = read(
        published + site->GetPageFN(QStringLiteral("publish"), QString(), site->GetHomePage()));
    // The facebook button shows that the share box is still on the page. Only with that do the
    // next two checks say that the e-mail button alone was dropped.
    EXPECT_TRUE(home.contains(QStringLiteral(" alt=\"facebook\""))) << home.toStdString();
    EXPECT_FALSE(home.contains(QStringLiteral(" alt=\"email\""))) << home.toStdString();
    EXPECT_FALSE(home.contains(QStringLiteral("href=\"mailto:"))) << home.toStdString();
}

TEST_F(SiteBuildRunTest, ChosenFolder_EmptyOrBuiltBefore)
{
    // The three builds below cover a folder not used so far, the same folder after a build, and a
    // folder with a foreign file. The first two are accepted and the last is refused.
    const QString folder = filePath(QStringLiteral("export"));
    // Without a final separator: the build adds it.
    ASSERT_TRUE(build(QStringLiteral("preview"), folder));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/index.html")));
    EXPECT_TRUE(QFileInfo::exists(folder + u'/' + QLatin1String(kBuildMarkerFileName)));
    // A folder it built before is built again.
    ASSERT_TRUE(build(QStringLiteral("preview"), folder + u'/'));

    // Any other folder that holds files is refused before anything is deleted.
    const QString documents = filePath(QStringLiteral("documents"));
    touch(documents + QStringLiteral("/letter.txt"));
    // The refusal is an exception, not a false result, so callers can tell it from a Cancel. The
    // letter must survive it, and the site must point at its design folder again.
    EXPECT_THROW(build(QStringLiteral("preview"), documents), std::runtime_error);
    EXPECT_TRUE(QFileInfo::exists(documents + QStringLiteral("/letter.txt")));
    EXPECT_EQ(site->FDirOutput, site->FDirOutputDesign);
}

TEST_F(SiteBuildRunTest, OrderEmail_AskedUntilValidOrCancelled)
{
    const struct
    {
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
        // Empties the address that SetUp or the case before left behind, since a valid stored one
        // would keep the prompt from appearing at all.
        site->SetOrderFormEmail(QString());
        main.inputPrompts.clear();
        main.inputAnswers = c.answers;
        // Takes away the pages the case before has built. The cancelled case comes last and
        // expects no index.html, so one left by an earlier case would make it fail.
        DeleteFiles(out(QStringLiteral("publish")) + QStringLiteral("*.*"));
        EXPECT_EQ(build(QStringLiteral("publish")), c.built);
        // In the second case the first answer is refused and the prompt returns, which makes two
        // prompts, and the second answer is stored. The list was cleared above, so it holds the
        // prompts of this build alone.
        EXPECT_EQ(main.inputPrompts.size(), c.asked);
        EXPECT_EQ(site->OrderFormEmail(), QLatin1String(c.stored));
        // Nothing is generated before the address is known.
        EXPECT_EQ(QFileInfo::exists(out(QStringLiteral("publish")) + QStringLiteral("index.html")),
                  c.built);
        // Holds for the cancelled case as well: giving up at the prompt has to leave the site in
        // design mode, just like a finished build.
        EXPECT_TRUE(site->FGP_Design);
    }
    // A valid stored address asks nothing.
    site->SetOrderFormEmail(QStringLiteral("orders@example.org"));
    main.inputPrompts.clear();
    ASSERT_TRUE(build(QStringLiteral("publish")));
    EXPECT_EQ(main.inputPrompts, QStringList());
}

TEST_F(SiteBuildRunTest, Languages_FeedsAndPagesPerEnabledLanguage)
{
    site->SetUseRSS(true);
    site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"),
                                QStringLiteral("https://garden.example"));
    // Both passes use this one folder, and Arabic is enabled in the first. The second pass
    // therefore has to remove the rss-ar.xml and photos-ar.html that the first one wrote; in the
    // reverse order their absence would prove little.
    const QString folder = out(QStringLiteral("preview"));
    for (const bool disabled : {false, true}) {
        SCOPED_TRACE(disabled ? "Arabic disabled" : "Arabic enabled");
        site->FXMLData->WriteString(QStringLiteral("site.multilingual.languages.ar.disabled"),
                                    disabled ? QStringLiteral("1") : QStringLiteral("0"));
        // The recorder keeps its texts across builds. Without the clearing, the Arabic texts of
        // the first pass would still be found in the second, where none are expected.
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

TEST_F(SiteBuildRunTest, UnderConstruction_InPreviewOnly)
{
    // The topic keeps its page name in both modes, which the ASSERT below makes sure of. What
    // changes is only whether a file of that name is written, so the check cannot pass because of
    // an empty name.
    TQxTopic *soon = site->GetTopicFromUID("soon");
    for (const char *mode : {"preview", "publish"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(build(QLatin1String(mode)));
        const QString page = site->GetPageFN(QLatin1String(mode), QString(), soon);
        ASSERT_FALSE(page.isEmpty());
        EXPECT_EQ(QFileInfo::exists(out(QLatin1String(mode)) + page),
                  QLatin1String(mode) == QLatin1String("preview"));
    }
}

TEST_F(SiteBuildRunTest, Downloads_ZippedOrMirroredAndGuarded)
{
    const QString downloads = site->FDirData + QStringLiteral("_downloads/");
    touch(downloads + QStringLiteral("price.pdf"), "%PDF-1.4 prices");
    // The ZIP end record alone, four signature bytes and 18 zeros, is a valid archive with no
    // entries. It is 22 bytes long, so it is not treated as an empty file.
    touch(downloads + QStringLiteral("price.zip"), "PK\x05\x06" + QByteArray(18, '\0'));
    const QString target = out(QStringLiteral("publish")) + QStringLiteral("_downloads/");

    // Each file lies under a name of the site secret, behind the guard line that ends a request
    // for it that reaches PHP.
    const auto stored = [&](const char *name) {
        // Looks a download up by its original name and takes the guard line off, giving the bytes
        // a visitor would receive. With zipping on, stored("price.pdf") is thus an archive,
        // although the name asked for still ends in .pdf.
        return ISUnguardedData(
            ReadFileBytes(target + ISDownloadStoredName(*site, QLatin1String(name))));
    };
    // With zipping on, a file that is an archive already must come through unchanged, not packed a
    // second time. That is why price.zip is compared with its source, and price.pdf is unpacked
    // below.
    site->SetISDownloadFiles_UseZIP(true);
    ASSERT_TRUE(build(QStringLiteral("publish")));
    EXPECT_EQ(stored("price.zip"), ReadFileBytes(downloads + QStringLiteral("price.zip")));
    EXPECT_TRUE(ReadFileBytes(target + ISDownloadStoredName(*site, QStringLiteral("price.zip")))
                    .startsWith(ISDataGuard()));
    // The plain name must not exist in the published folder. Were it there too, a visitor could
    // guess the address and fetch the file without going through the script.
    EXPECT_FALSE(QFileInfo::exists(target + QStringLiteral("price.zip")));
    EXPECT_EQ(ReadFileBytes(target + QStringLiteral("index.html")), "<html></html>");
    // The archive keeps the file's name, and holds the file under it.
    const QString unpacked = filePath(QStringLiteral("unpacked"));
    QDir().mkpath(unpacked);
    WriteFileAtomically(unpacked + QStringLiteral("/a.zip"), stored("price.pdf"));
    QProcess unzip;
    // Python reads the archive, so that it is judged by another ZIP implementation than the one
    // that wrote it. After -c the first further argument is sys.argv[1], here the path of the
    // archive.
    unzip.start(
        QStringLiteral("python3"),
        {QStringLiteral("-c"),
         QStringLiteral("import zipfile,sys;print(zipfile.ZipFile(sys.argv[1]).namelist())"),
         unpacked + QStringLiteral("/a.zip")});
    // Also false when python3 cannot be started, so a machine without it fails here, not at the
    // comparison of the names.
    ASSERT_TRUE(unzip.waitForFinished(20000));
    EXPECT_EQ(unzip.readAllStandardOutput().trimmed(), "['price.pdf']");
    EXPECT_TRUE(read(target + QStringLiteral(".htaccess")).contains("Require all denied"));

    // The same folder is published again without zipping. The file now lies there as it is behind
    // the guard, and the archive stored under the same name by the build before must be replaced.
    site->SetISDownloadFiles_UseZIP(false);
    ASSERT_TRUE(build(QStringLiteral("publish")));
    EXPECT_EQ(stored("price.pdf"), "%PDF-1.4 prices");

    // A preview has no downloads; an empty download folder leaves none either.
    ASSERT_TRUE(build(QStringLiteral("preview")));
    EXPECT_FALSE(QFileInfo::exists(out(QStringLiteral("preview")) + QStringLiteral("_downloads")));
    // Both files stay in the folder but have no content, which counts as nothing to offer. The
    // _downloads folder of the last publication then has to disappear as a whole.
    QFile::resize(downloads + QStringLiteral("price.pdf"), 0);
    QFile::resize(downloads + QStringLiteral("price.zip"), 0);
    ASSERT_TRUE(build(QStringLiteral("publish")));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(SiteBuildRunTest, PrintStyleSheet_SiteOwnOrDefault)
{
    const QString print = out(QStringLiteral("preview")) + QStringLiteral("_frame/print.css");
    ASSERT_TRUE(build(QStringLiteral("preview")));
    EXPECT_TRUE(read(print).startsWith(QStringLiteral("#mainmenu,#button-cart")));
    // A print.css in the root folder of the site takes the place of the default one. It is
    // compared byte for byte, so it has to be copied and not processed.
    touch(site->FDirRoot + QStringLiteral("print.css"), "body{color:black}");
    ASSERT_TRUE(build(QStringLiteral("preview")));
    EXPECT_EQ(ReadFileBytes(print), "body{color:black}");

    // A style sheet that cannot be copied ends the build, after its closing steps.
    QFile::remove(site->FDirRoot + QStringLiteral("print.css"));
    // A folder under the name of the file makes the copy fail on every platform, without touching
    // permissions, which would not stop a privileged user.
    ASSERT_TRUE(QDir().mkpath(site->FDirRoot + QStringLiteral("print.css")));
    // Gives the closing steps something to do: they remove _scripts/css from the built folder. Its
    // absence after the exception shows that they ran although the copy failed.
    touch(site->FDirOutputDesign + QStringLiteral("_scripts/css/reset.css"), "*{}");
    EXPECT_THROW(build(QStringLiteral("preview")), std::runtime_error);
    EXPECT_TRUE(site->FGP_Design);
    EXPECT_EQ(site->FDirOutput, site->FDirOutputDesign);
    EXPECT_FALSE(
        QFileInfo::exists(out(QStringLiteral("preview")) + QStringLiteral("_scripts/css")));
}

TEST_F(SiteBuildRunTest, Cancel_InSecondLanguage_KeepsFirstAndRestoresTheSite)
{
    // The site is set to Arabic before the build, so the check at the end can tell a restored
    // language from one merely reset to the main language or left where the build stopped.
    site->SetFMLVars(QStringLiteral("ar"), false);
    // Cancel comes while the Arabic page of the album is made.
    progress.cancelAt = [](const QString &text) { return text.contains(QStringLiteral("صور")); };
    // A Cancel is an ordinary end: the result is false and nothing is thrown. The main language is
    // built completely before Arabic begins, so its pages, events among them, are already there.
    EXPECT_FALSE(build(QStringLiteral("preview")));
    const QString folder = out(QStringLiteral("preview"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("index.html")));
    EXPECT_TRUE(QFileInfo::exists(folder + site->GetPageFN(QStringLiteral("preview"), QString(),
                                                           site->GetTopicFromUID("events"))));
    // The topics after the one under way when Cancel came are not written.
    EXPECT_FALSE(
        QFileInfo::exists(folder + site->GetPageFN(QStringLiteral("preview"), QStringLiteral("ar"),
                                                   site->GetTopicFromUID("events"))));
    // Cancelling halfway through a language must restore the same three things as a full build:
    // design mode, the output folder and the language that was active.
    EXPECT_TRUE(site->FGP_Design);
    EXPECT_EQ(site->FDirOutput, site->FDirOutputDesign);
    EXPECT_EQ(site->FML_LangISO639, QStringLiteral("ar"));
}

TEST_F(SiteBuildRunTest, FailedTopicsAndUnwrittenPages_AreReported)
{
    // A topic whose generation fails is told, and the build goes on with the next one.
    SetGeneratePageHandler([this](TQxGenerator &, TQxTopic &topic, TXMLTag *item, int page) {
        // The handler stands in for the generation of every page, so it has to call GeneratePage
        // itself for the topics it lets through. Throwing for one topic imitates an error deep
        // inside its page.
        if (topic.GetTopicUID() == QLatin1String("photos"))
            throw std::runtime_error("the album is damaged");
        site->GeneratePage(&topic, item, page);
    });
    // A folder where a page file belongs: that page cannot be written.
    const QString folder = out(QStringLiteral("preview"));
    const QString events =
        site->GetPageFN(QStringLiteral("preview"), QString(), site->GetTopicFromUID("events"));
    // The folder bears the exact name of the page file. The emptying at the start of a build must
    // leave it in place for this to work, and opening a file of that name for writing then fails.
    ASSERT_TRUE(QDir().mkpath(folder + events));

    // Failures of single topics and pages do not make the build fail: it still returns true.
    // Callers have to look into the report to learn of them.
    EXPECT_TRUE(build(QStringLiteral("preview")));
    // Two entries, because the album is generated once for the main language and once for Arabic,
    // and fails both times.
    EXPECT_EQ(report.FailedTopics.filter(QStringLiteral("the album is damaged")).size(), 2)
        << report.FailedTopics.join(u'|').toStdString();
    // Only the file of the main language is blocked. The Arabic page has a name of its own, in the
    // manner of photos-ar.html, and is written as usual.
    EXPECT_EQ(report.UnwrittenPages.filter(events).size(), 1)
        << report.UnwrittenPages.join(u'|').toStdString();
    EXPECT_TRUE(QFileInfo::exists(folder + site->GetPageFN(QStringLiteral("preview"), QString(),
                                                           site->GetTopicFromUID("guides"))));
}

TEST_F(SiteBuildRunTest, Closing_NoStyleSourcesAndPublishOnlyFiles)
{
    // Placed in the design folder, from which the scripts are mirrored, so the css folder would
    // reach both exports if the closing steps did not remove it.
    touch(site->FDirOutputDesign + QStringLiteral("_scripts/css/reset.css"), "*{}");
    site->SetUseErrorPages(true);
    // An export "ready to publish" has the server's files; a preview export has none.
    for (const char *mode : {"publish", "preview"}) {
        SCOPED_TRACE(mode);
        const QString folder = filePath(QStringLiteral("export-") + QLatin1String(mode)) + u'/';
        ASSERT_TRUE(build(QLatin1String(mode), folder));
        // The files for the server depend on the mode and not on the target: both builds here go
        // to a chosen folder, yet only the publish one gets .htaccess, the error page and
        // robots.txt.
        const bool publish = QLatin1String(mode) == QLatin1String("publish");
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("_scripts/css")));
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral(".htaccess")), publish);
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("_error-msg.php")), publish);
        EXPECT_EQ(QFileInfo::exists(folder + QStringLiteral("robots.txt")), publish);
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("_frame/index.html")));
    }
}

// A build into the folder of an earlier one, under the same seed and clock, gives the same
// files byte for byte. Meanwhile a visitor's server reads the pages: it may find one missing
// (the build empties the top of the folder first) but never one half written.
TEST_F(SiteBuildRunTest, Rebuild_SameFilesAndNoPageSeenHalfWritten)
{
    site->SetUseRSS(true);
    site->SetUseErrorPages(true);
    // Reads a whole folder into a map from file name to content. QMap sorts by key, so two trees
    // compare equal whatever order the file system lists them in.
    const auto treeBytes = [](const QString &folder) {
        QMap<QString, QByteArray> bytes;
        for (const QString &file : BuiltFiles(folder))
            bytes.insert(file, ReadFileBytes(folder + file));
        return bytes;
    };
    for (const char *mode : {"preview", "publish"}) {
        SCOPED_TRACE(mode);
        const QString folder = out(QLatin1String(mode));
        QMap<QString, QByteArray> first;
        {
            // Ends with its block, before the second build opens a source with the same seed. That
            // one starts from the beginning of the sequence; a source shared by both builds would
            // go on with other values.
            const ScopedGenerationSource source(20261217, kClock);
            ASSERT_TRUE(build(QLatin1String(mode)));
            first = treeBytes(folder);
        }
        QStringList pages;
        for (auto it = first.cbegin(); it != first.cend(); ++it)
            if (!it.key().contains(u'/') && it.key().endsWith(QLatin1String(".html")))
                pages << it.key();
        // The reader needs pages to watch. With an empty list it would loop without opening
        // anything, and the check for torn pages would mean nothing.
        ASSERT_GT(pages.size(), 5);

        // building and reads are shared by the two threads and therefore atomic. torn is a plain
        // list: only the reader writes it, and the test looks at it after the join.
        std::atomic<bool> building{true};
        std::atomic<int> reads{0};
        QStringList torn;
        std::thread reader([&] {
            while (building) {
                for (const QString &page : std::as_const(pages)) {
                    QFile file(folder + page);
                    // A page that cannot be opened is passed over, since the build removes the old
                    // pages before it writes the new ones. Only a page that opens counts as a read
                    // and has to be complete.
                    if (!file.open(QIODevice::ReadOnly))
                        continue;
                    ++reads;
                    // Old and new content are the same under one seed, so a single comparison
                    // covers both. A difference means the file was caught between the two, for
                    // example cut off in the middle.
                    if (file.readAll() != first.value(page))
                        torn << page;
                }
            }
        });
        {
            const ScopedGenerationSource source(20261217, kClock);
            // The result is kept and asserted only after the join. An ASSERT at this place would
            // leave the test while the thread still runs, and destroying a joinable std::thread
            // ends the program.
            const bool built = build(QLatin1String(mode));
            building = false;
            reader.join();
            ASSERT_TRUE(built);
        }
        // Shows that the reader got hold of pages at all; an empty list of torn pages says
        // something only then.
        EXPECT_GT(reads.load(), 0);
        EXPECT_EQ(torn, QStringList());
        const QMap<QString, QByteArray> second = treeBytes(folder);
        EXPECT_EQ(second.keys(), first.keys());
        QStringList differing;
        // The names are known to be equal from the check above, so each file is looked up in the
        // first tree. Collecting the differing names makes one failure show them all.
        for (auto it = second.cbegin(); it != second.cend(); ++it)
            if (first.value(it.key()) != it.value())
                differing << it.key();
        // The server scripts' token stays from one build to the next (a new one would send
        // the file up with every publication of the changes), so nothing differs.
        EXPECT_EQ(differing, QStringList());
    }
}

// What older publications left of account pages goes at build level, once per built language:
// no page lists the output folder, where every page lies, so the listings of it stay as many
// with four times the pages; and every page checks its menu against one reading of the topics.
TEST_F(SiteBuildRunTest, StaleAccountFiles_RemovedOncePerLanguageNeverPerPage)
{
    // gone and kept hold paths relative to the output folder, and a trailing slash marks a folder.
    // The same _account_old.php stands in gone at the top and in kept below shop/, because the
    // cleaning must not reach into other folders.
    const struct
    {
        const char *what;
        const char *mode;
        bool login;
        QStringList gone, kept;
    } cases[] = {
        {"publish with login",
         "publish",
         true,
         {u"accounts/"_s, u"_account_old.php"_s, u"_accounts-xx.php"_s},
         {u"_accounts.php"_s, u"_accounts-ar.php"_s, u"_iserv/accounts/account.php"_s,
          u"shop/_account_old.php"_s}},
        {"publish without login",
         "publish",
         false,
         {u"accounts/"_s, u"_account_old.php"_s, u"_accounts.php"_s, u"_accounts-ar.php"_s},
         {u"shop/_account_old.php"_s}},
        {"preview", "preview", true, {u"_account_old.php"_s}, {u"accounts/"_s}},
    };
    // The listings of the output folder, those made while a topic's page was generated, and the
    // readings of the site's topics for the menus, of the last build.
    int rootListings = 0;
    // Counts the listings that fall within a call of GeneratePage. It has to stay 0: one listing a
    // page would make the cost grow with the number of pages times the number of files.
    int pageListings = 0;
    int topicReadings = 0;
    bool inPage = false;
    // Kept in cleaned form, as is the folder the observer receives, so a trailing separator on one
    // side does not hide a match. Listings of subfolders differ from it and are not counted.
    QString root;
    SetFolderListingObserver([&](const QString &folder) {
        if (QDir::cleanPath(folder) != root)
            return;
        ++rootListings;
        if (inPage)
            ++pageListings;
    });
    SetGeneratePageHandler([&](TQxGenerator &gen, TQxTopic &topic, TXMLTag *item, int page) {
        // The flag brackets the real generation, so the observer can tell a listing made for a
        // page from one made by the build around it.
        inPage = true;
        site->GeneratePage(&topic, item, page);
        inPage = false;
        // Not every generator needs to have a menu cache. The maximum is taken because the value
        // grows within one cache, and the last page asked need not be the one that shows the most.
        if (gen.FMenuCache)
            topicReadings = std::max(topicReadings, gen.FMenuCache->TopicReadings);
    });
    // Takes the observer away on every way out of the test, including an ASSERT that returns
    // early. The observer refers to locals of this test, so it must not be called after they are
    // gone. The page handler is removed by TearDown.
    struct TUnwatch
    {
        ~TUnwatch() { SetFolderListingObserver({}); }
    } unwatch;
    // Runs one build with fresh counters and gives back how often the output folder was listed.
    // The folder has to be set before the build starts, since the observer compares with it from
    // the first call.
    const auto counted = [&](const QString &mode) {
        rootListings = pageListings = topicReadings = 0;
        root = QDir::cleanPath(out(mode));
        EXPECT_TRUE(build(mode));
        EXPECT_TRUE(report.FailedTopics.isEmpty()) << report.FailedTopics.join(u'|').toStdString();
        EXPECT_EQ(pageListings, 0);
        // The lower bound shows that the counter is connected: a cache that was never found would
        // leave 0 and satisfy the upper bound.
        EXPECT_GE(topicReadings, 1);
        EXPECT_LE(topicReadings, 2) << "once per language at most";
        return rootListings;
    };

    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        site->SetUseAccounts(c.login);
        const QString mode = QLatin1String(c.mode);
        // Everything is laid out anew before each case, the kept names too, so a case does not
        // depend on what the one before removed. A folder gets a file x.txt inside, because an
        // empty path alone could not be touched.
        for (const QString &name : c.gone + c.kept)
            touch(out(mode) + (name.endsWith(u'/') ? name + u"x.txt"_s : name));
        counted(mode);
        for (const QString &name : c.gone)
            EXPECT_FALSE(QFileInfo::exists(out(mode) + name)) << name.toStdString();
        for (const QString &name : c.kept)
            EXPECT_TRUE(QFileInfo::exists(out(mode) + name)) << name.toStdString();
    }

    // Four times the pages: the build lists its output folder as often as before.
    const auto addPages = [this](int from, int to) {
        for (int i = from; i < to; ++i)
            ASSERT_NE(site->AddTopic(u"page"_s, u"Extra "_s + QString::number(i),
                                     u"Extra page "_s + QString::number(i), false, false),
                      nullptr);
    };
    // The last case of the loop left accounts switched on already; setting it again keeps this
    // part independent of the order of the cases.
    site->SetUseAccounts(true);
    addPages(0, 3);
    const int fewer = counted(u"publish"_s);
    addPages(3, 12);
    const int more = counted(u"publish"_s);
    EXPECT_EQ(more, fewer);
    // The site is built in two languages, so one listing before the pages and one for each
    // language make 3. Equal counts alone would also accept a number that is high both times.
    EXPECT_LE(more, 3) << "once before the pages, then once per language";
}

// The preview notice blanks a page served by any web server but the program's own preview.
TEST_F(SiteBuildRunTest, PreviewScript_SparesLocalFilesAndTheProgramsPreviewServer)
{
    // Quotes would end the script string that carries the notice, and the closing tag would end
    // the script itself. Both have to be made harmless on the way into the page.
    const QString notice = QStringLiteral("Say \"hi\" </script><b>");
    // Asked before an origin is set, so the script spares only file: addresses. Each double quote
    // of the notice becomes two backticks, as in ``online``, and the quotes of the markup itself
    // are escaped.
    EXPECT_EQ(
        site->GetPreviewScript(QStringLiteral("Not \"online\"")),
        QStringLiteral("var s=document.location.href.toLowerCase();if((s.indexOf(\"file:\"))<0)"
                       "document.body.innerHTML=\"<div style=\\\"text-align:center\\\">&nbsp;"
                       "<br>Not ``online``</div>\";"));
    SetPreviewServerOriginSource([] { return QStringLiteral("http://127.0.0.1:4321"); });
    // The origin is read while the script is made and becomes part of it. The source can therefore
    // be removed on the next line, which matters because it is global and would reach later tests.
    const QString script = site->GetPreviewScript(notice);
    SetPreviewServerOriginSource({});
    // The address in capitals checks that case is ignored. Port 4322 is another server, and 43210
    // begins with the digits of 4321, so a plain comparison of prefixes without a separator after
    // the port would wrongly spare it.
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
        // Node has no document, so a small one is put in front of the script with the address as
        // its location. With -e the first further argument is process.argv[1]. What the body holds
        // at the end is printed.
        node.start(QStringLiteral("node"),
                   {QStringLiteral("-e"),
                    QStringLiteral("var document={location:{href:process.argv[1]},body:{innerHTML:"
                                   "'page'}};") +
                        script + QStringLiteral("console.log(document.body.innerHTML);"),
                    QLatin1String(c.address)});
        ASSERT_TRUE(node.waitForFinished(20000));
        const QString body = QString::fromUtf8(node.readAllStandardOutput()).trimmed();
        EXPECT_EQ(body == QLatin1String("page"), !c.blanked) << body.toStdString();
        if (c.blanked) {
            EXPECT_TRUE(body.contains(QStringLiteral("Say ``hi``"))) << body.toStdString();
        }
    }
}

// Shop templates as the cart files need them: every placeholder where a whole value stands (as
// "v.NAME = %NAME%;"), the rows and the markers the steps replace. The program's own templates
// keep the same places.
QMap<QString, QString> StubShopTemplates()
{
    // placeholders is a list separated by blanks, each turned into one assignment. more is script
    // text appended as it stands, for rows inside arrays and for the markers and phrases that are
    // replaced.
    const struct
    {
        const char16_t *name;
        const char16_t *placeholders;
        const char16_t *more;
    } scripts[] = {
        {u"shop",
         u"%RTL_LANG% %TC_ADDQTYFIELD% %TC_LBL_FIELDSEP% %TC_LBL_MORE% %TC_LBL_PRICE% "
         u"%TC_LBL_REFERENCE% %TC_LBL_QUANTITY% %TC_ERR_INVALIDQTY% %TC_LBL_AVAILABILITY% "
         u"%TC_LBL_ADDTOCART% %TC_DISPLAY_PRICEVOL% %TC_LBL_PRICEVOL1% %TC_LBL_PRICEVOL2% "
         u"%TC_LBL_BUYNOW% %TC_LBL_SHOWCART% %URL_CHECKOUT% %TC_SHOWSTOCK% %TC_RADIO_SUBPRODUCTS% "
         u"%FBPIXEL_EVENT_ACTIVATED% %GA_EVENT_ACTIVATED%",
         u""},
        {u"qxsc.validate",
         u"%VO_MERCHANT_LANG% %VO_VALIDATE_METHOD% %VO_SHOW_ERRORS% %VO_CUSTFIELDS_TITLE% "
         u"%VO_CUSTFIELDS_SHOWN% %VO_STR_MAIL_VENDOR_SUBJECT% %VO_STR_UON% %VO_STR_DATE% "
         u"%VO_STR_EMAIL% %VO_STR_PHONE% %VO_STR_PRINTORDER% %VO_STR_PRINTINST% %VO_STR_THANKS% "
         u"%VO_STR_MAIL_THK_SUBJECT% %VO_STR_MAIL_ORDER_ANCHOR% %VO_STR_BACKTOSHOP% "
         u"%VO_PAYNOW_PMINST% %VO_ERR_MSG% %DIR_RTL% %TA_LEFT% %TA_RIGHT% %VO_PRINT_TITLE% "
         u"%VO_PRINT_HEADER% %VO_PRINT_FOOTER% %VO_ORDER_LOGO% %VO_ORDER_INTRO% "
         u"%VO_ORDER_INTRO_ALIGN% %URL_O2MSCRIPT% %MERCHANT_EMAIL% %VO_CTR% "
         u"%FBPIXEL_EVENT_ACTIVATED% %GA_EVENT_ACTIVATED%",
         u"function back() { window.location.href='./'; }\r\n"
         u"function warn() { #PREVIEW_ALERT_START#var w = 1;#PREVIEW_ALERT_END# }\r\n"
         u"function print() { window.print(); }\r\nvar marks = \"{br}{hr}\";\r\n"},
        {u"qxsc.paywith", u"%PW_LANGUAGECODE% %PW_ORDERLABEL%", u""},
        {u"qxsc.delmode", u"%STR_NODELIVERYMODE% %BTN_OK% %STR_MR_LABEL_PR% %STR_MR_NO_PR%",
         u"function pick() { if(false==true){ var d = 1; return false;} return true; }\r\n"},
        {u"qxsc.checkout",
         u"%CO_STEPPER_COLOR_INACTIVE% %CO_STEPPER_COLOR% %CO_USE_ACCOUNTS% %CO_ACCOUNT_PAGE% "
         u"%CO_USE_LOG% %CO_STR_ACCOUNT_LOGIN% %CO_STR_CREATE_ACCOUNT% %CO_STR_REBATE_LOGIN_HINT% "
         u"%CO_STR_LOGIN_HINT% %CO_STR_NEXT% %CO_STR_RETURN% %CO_STR_VALIDATE% "
         u"%CO_STR_BACKTOSHOP% %CO_URL_CHECKOUT%",
         u"var CO_STEPID_SHOPCART = 1, CO_STEPID_CUSTINFO = 2, CO_STEPID_DELMODE = 3, "
         u"CO_STEPID_PAYMODE = 4, CO_STEPID_VALIDATE = 5;\r\n"
         u"var steps = [\r\n%CO_STEPS%];\r\nfunction back() { javascript:history.go(-1); }\r\n"},
        {u"qxsc.shopcart",
         u"%SC_ADDITEM_NOTIFY% %STR_PCONFIRMADD% %STR_PCONFIRMADDEX% %SC_REB_COUPONS_SENS% "
         u"%STR_REB_CPNLBL% %SC_REB_COUPONS_SALT% %PUID_LEN% %SC_LANG% %SC_VENDOR_DATE_FORMAT% "
         u"%SC_SHOP_COUNTRY% %SC_USE_COUNTRIES% %SC_LOCAL_CURRDEC% %SC_SHOP_UTC_OFFSET% "
         u"%SC_LOCAL_CURRFORMAT% %SC_LOCAL_WEIGHTDEC% %SC_LOCAL_WEIGHTFORMAT% "
         u"%SC_LOCAL_DECIMALSEP% %SC_SHOW_WPRODS_IN_DM% %SC_TTCMODE_ENABLED% "
         u"%SC_TTCMODE_HIDETAXFOOT% %SC_DELMODE_ENABLED% %SC_PAYMODE_ENABLED% "
         u"%SC_ALLOW_SPIN_PDELETE% %SC_SHOW_PSHIPCST_BYLINE% %SC_MAXQTE% %SC_MINAMOUNT% "
         u"%SC_MAXAMOUNT% %SC_MINWEIGHT% %SC_MAXWEIGHT% %SC_DISPLAY_REFERENCES% "
         u"%SC_REBATES_ENABLED% %SC_REB_GLOBAL_ENABLED% %SC_REB_COUPONS_ENABLED% %SC_CPN_MAXL% "
         u"%SC_STORAGE_UID% %SC_SC1_UON% %SC_SEND_MAILS% %SC_LOCAL_PREVIEW% "
         u"%SC_DISPLAYSTOCKAVAIL% %SC_CENTERPRICEINFO% %SC_SINGLE_PRODUCT_MODE% %STR_SC_EMPTY% "
         u"%STR_PREF_COL% %STR_PLBL_COL% %STR_PPRICEHT_COL% %STR_PPRICETTC_COL% %STR_PQTE_COL% "
         u"%STR_PPRICEHTTOT_COL% %STR_PPRICETTCTOT_COL% %STR_PSTOCK_COL% %STR_PSTOCK_OK% "
         u"%IMG_PSTOCK_OK% %IMG_PSTOCK_KO% %STR_PSTOCK_KO% %STR_SCTOTAL% %STR_TOTALTTC% "
         u"%STR_TOTALHT% %STR_SUBTOTAL% %STR_EX_DM% %STR_EX_TAXDM% %STR_TAXINC_PREFIX% "
         u"%STR_BLTAXINC_PREFIX% %STR_BLTAXEX_PREFIX% %STR_PREF_PM% %STR_PREF_DM% %STR_REB_COLOR% "
         u"%STR_ALERT_COLOR% %STR_REB_BYLINELBL% %STR_DM_COUNTRY% %STR_DM_STATE% %STR_DM_MODE% "
         u"%STR_DM_ADDR% %STR_PM_MODE% %STR_DM_1PROD% %STR_DM_NPRODS% %STR_DM_OFFERED% "
         u"%STR_DM_ERROR% %STR_CP_ENTER% %STR_PSHIPSUP_LBL% %STR_PCNTEX_KO% %STR_PCONFIRMDEL% "
         u"%SC_ADDITEM_DISPLAY% %SC_ALERT_TIMEOUT% %STR_ERR_MAXQTE% %STR_ERR_ITEMMAXQTE% "
         u"%STR_ERR_ITEMABOVEMAXQTE% %STR_ERR_MINAMOUNT% %STR_ERR_MAXAMOUNT% %STR_ERR_MINWEIGHT% "
         u"%STR_ERR_MAXWEIGHT% %STR_ERR_NODM% %STR_ERR_NOPM% %STR_ERR_STOCK% %STR_ERR_WMAX% "
         u"%STR_ERR_AMAX% %STR_ERR_QMAX% %STR_ERR_WMIN% %STR_ERR_AMIN% %STR_ERR_QMIN% "
         u"%STR_ERR_INSC% %SC_SHOW_PRODUCT_LINKS% %SC_RTSTOCK_LIMITED%",
         u"function back() { javascript:history.go(-1); }\r\n"},
        {u"qxsc.custform",
         u"%CI_USE_MANDATORY_FIELD_MARKER% %CI_MANDATORY_FIELD_MARKER_TITLE% %CI_DATEPICKER_OK% "
         u"%CI_DATEPICKER_CANCEL% %CI_EM_BLACKLIST_ENABLED% %CI_EM_BLACKLIST% "
         u"%CI_EM_BLACKLIST_ERR% %CI_IP_BLACKLIST_ENABLED% %CI_IP_BLACKLIST% "
         u"%CI_IP_BLACKLIST_ERR% %CI_USE_COUNTRY% %CI_USE_PHONE% %CI_USE_EMAIL% "
         u"%CBI_CHECKBOX_LBL% %CIF_BILLING_TITLE% %CIF_SHIPPING_TITLE% %CIF_MOREINFO_TITLE% "
         u"%CIF_REQUIRED_FIELD% %CIF_MIN_SIZE_MSG% %CIF_MAX_SIZE_MSG% %CIF_DEFAULT_FIELD_SIZE% "
         u"%CBI_FORM_USED% %CBI_FORM_OPENED% %CBI_ENABLE_STATE_CHANGE% %CIF_SALETERMS_USED% "
         u"%CIF_SALETERMS_CHECKBOX% %CIF_SALETERMS_MSG% %CIF_CONFIRM_LBL% %CIF_CONFIRM_MSG% "
         u"%CIF_DATELANG% %RTL_LANG% %CIF_SALETERMS_LBL%",
         u"var CIF_TYPE_LOGIN = 1, CIF_TYPE_EDIT = 2, CIF_TYPE_MEMO = 3, CIF_TYPE_LABEL = 4, "
         u"CIF_TYPE_COMBOBOX = 5, CIF_TYPE_ONOFF = 6, CIF_TYPE_RADIOBTN = 7, "
         u"CIF_TYPE_CHECKBOX = 8, CIF_TYPE_COUNTRY = 9, CIF_TYPE_COUNTRY_STATE = 10, "
         u"CIF_RADIOBTN_INLINE = 11;\r\nvar fields = [\r\n%CI_FIELDS%];\r\n"},
        {u"qxsc.data",
         u"%PM_ORG_NAME% %PM_ORG_CONTACT% %PM_ORG_ADDRESS% %PM_ORG_WEBSITE% %STS_LTD_MIN%",
         u"var STS_OK = 1, STS_LTD = 2, STS_OUT_1 = 3, STS_OUT_2 = 4, STS_OUT_3 = 5, "
         u"STS_OUT_4 = 6, STS_OUT_DEF = 7;\r\nvar coupons = [\r\n%SC_REBATES%];\r\n"
         u"var stockStates = [\r\n%SC_STOCK_STATES%];\r\nvar countries = [%SC_COUNTRIES%];\r\n"
         u"var taxes = [\r\n%SC_TAXES%];\r\nvar delModes = [\r\n%SC_DELMODES%];\r\n"
         u"var payModes = [\r\n%SC_PAYMODES%];\r\nvar products = [%SC_PRODUCTS%];\r\n"
         u"var subProducts = [%SC_SUBPRODUCTS%];\r\n"},
        {u"qxsc.search2",
         u"%STR_SEARCH_QUERY_MSG% %STR_NEW_SEARCH% %LBL_PRODUCT% %LBL_MINPRICE% %LBL_MAXPRICE% "
         u"%LBL_PRICEORDER% %LBL_SORT_PRICE_UP% %LBL_SORT_PRICE_DOWN% %LBL_SORT_NONE% "
         u"%LBL_SEARCHIN% %LBL_ALLCATALOGUES% %LBL_PICTURE% %STR_NO_RESULT% %STR_SEARCH_BUTTON% "
         u"%LBL_QUERY_RESULT% %LBL_ITREFERENCE% %LBL_ITPRICE% %LBL_PRICEERROR% %LBL_CURRENCY% "
         u"%MIN_WORD_LEN% %BOLD_LINKS% %ALLWORDSONLY% %SHOWREFERENCES% %MIN_PRICE% %MAX_PRICE% "
         u"%SE_SEARCHCAT% %SE_SEARCHCAT_ALL% %SE_SORT_NONE% %SE_SORT_PRICE_DOWN% "
         u"%SE_SORT_PRICE_UP% %SE_SORT% %SE_CATALOG_DISPLAY_STYLE% %SE_USE_CART% %SE_MAX_RESULT% "
         u"%SE_IMG_SIZE% %FBPIXEL_EVENT_ACTIVATED% %GA_EVENT_ACTIVATED% %SE_SORTCOMPARE%",
         u"var catalogs = [%SE_CATALOGS%];\r\nvar catalogsAgain = [%SE_CATALOGS%];\r\n"
         u"var products = [\r\n%SE_PRODUCTS%];\r\n"},
    };
    QMap<QString, QString> templates;
    for (const auto &script : scripts) {
        // Each template declares the object v first, so every assignment that follows has a place
        // to go and a test can read any value as a member of v. The placeholder %PW_LANGUAGECODE%
        // becomes the line v.PW_LANGUAGECODE = %PW_LANGUAGECODE%; and the build puts a script
        // value on its right side.
        QString text = u"var v = {};\r\n"_s;
        for (const QString &placeholder :
             QString::fromUtf16(script.placeholders).split(u' ', Qt::SkipEmptyParts))
            text += u"v."_s + placeholder.mid(1, placeholder.size() - 2) + u" = "_s + placeholder +
                    u";\r\n"_s;
        templates.insert(QString::fromUtf16(script.name) + u".js"_s,
                         text + QString::fromUtf16(script.more));
    }
    // These three carry no placeholders but have to exist among the templates. A single variable
    // makes each of them a valid script.
    templates.insert(u"qxsc.common.js"_s, u"var common = 1;\r\n"_s);
    templates.insert(u"qxsc.realtime.js"_s, u"var realtime = 1;\r\n"_s);
    templates.insert(u"qxsc.paymode.js"_s, u"var paymode = 1;\r\n"_s);
    // A build picks the obfuscated set: the same scripts here.
    const QMap<QString, QString> readable = templates;
    // Walks over a copy because the loop inserts into templates itself. Each script gets a second
    // entry with the same text, so shop.js is also found as shop.sec.js.
    for (auto it = readable.cbegin(); it != readable.cend(); ++it)
        templates.insert(QString(it.key()).replace(u".js"_s, u".sec.js"_s), it.value());
    return templates;
}

// The cart files of every language in preview and publish pass the script checker with hostile
// texts in the shop's settings and in the site messages the scripts carry, and each script
// gives those texts back unchanged.
TEST_F(SiteBuildRunTest, CartFiles_EveryLanguageWithHostileShopTexts)
{
    if (!HaveNode())
        GTEST_SKIP() << "node is not installed";
    // Points the program at a data folder made from the stub templates. It has to be in place
    // before the first build, which takes the cart scripts from there.
    main.dataDir = DataFolderWithShopTemplates(filePath(u"data"_s), StubShopTemplates());
    site->FXMLData->WriteString(u"site.host.remote_site"_s, u"https://garden.example/"_s);
    // Settings and site messages hold one line each here: a catalogue keeps one line per
    // message.
    QStringList hostile;
    // Values with a line break are left out, as a message catalogue would cut them at the break
    // and the comparison with the full text would fail.
    for (const HostileValue &h : HostileValues()) {
        if (!h.value.contains(u'\r') && !h.value.contains(u'\n'))
            hostile << h.value;
    }
    // The numbers are handed out so that each place has its own: 0 to 12 for settings and the form
    // field, 13 to 18 for the six messages, 19 to 22 for the merchant and the product. With fewer
    // values than that, the count starts again from the first.
    const auto value = [&](int i) { return hostile.at(i % hostile.size()); };
    site->SetOrderFormIntro(value(0));
    site->SetSiteCurrencyString(value(1));
    site->SetWeightUnitString(value(2));
    site->SetSC_InactiveStepColor(value(3));
    site->SetSC_CompletedStepColor(value(4));
    site->SetMondialRelayLabelPR(value(5));
    site->SetMondialRelayNoPR(value(6));
    site->SetOrderIntroType(4);
    site->SetOrderIntroCustom(value(7));
    site->SetOrderFormSubmitAction(u"script"_s);
    site->SetOrderFormSubmitScript(value(8));
    // The catalogue search, and hostile texts in the merchant and in a product.
    site->SetSE_Type(u"catalog"_s);
    site->SetOrganizationName(value(19));
    TQxTopic *shopTopic = nullptr;
    // Takes the first catalogue among the topics. The checks further down read products[0], so the
    // changed product has to be the one that is written first.
    for (TQxTopic *topic : site->FTopicList->Topics()) {
        if (topic->GetType() == u"catalogue" && !shopTopic)
            shopTopic = topic;
    }
    ASSERT_NE(shopTopic, nullptr);
    TXMLTag *product = shopTopic->Item_GetEnabledItems().at(0);
    product->WriteString(u"shopinfo.reference"_s, value(20));
    // The first definition of a variant gets the hostile name. It comes back as
    // subProducts[0][1][0][0]: first product with variants, its kinds, first kind, name.
    product->FindTag(u"shopinfo.subitems_defs.subitem_def"_s)->SetAttr(u"name"_s, value(21));
    shopTopic->Item_GetFirstBrickVal(product)->WriteString(u"title"_s, XmlText(value(22)));
    site->SetOrderFormEmailBlacklist(value(9));
    // The field is appended after those the form has already, which is why the check finds it as
    // fields[fields.length - 1] and its label at position 1.
    TXMLTag *field = site->FXMLData->FindTag(u"site.shopcart.order.form.formfields"_s, true)
                         ->AddChild(u"formfield"_s);
    field->WriteString(u"label"_s, value(10));
    field->WriteString(u"hint.text"_s, value(11));
    field->WriteString(u"defaultvalue"_s, value(12));
    // The position in this list links three things: msg(i) reads the message, value(13 + i) is its
    // text in the catalogue, and the checks name it by number. A new message belongs at the end,
    // and the values from 19 on would then have to move.
    const QStringList messages = {u"Display text continuation prompt"_s,
                                  u"Order thanks message"_s,
                                  u"Empty shopcart message"_s,
                                  u"Shopcart Order Step title"_s,
                                  u"Customer email prompt"_s,
                                  u"No delivery mode choices message"_s};
    const QString locales = site->FDirData + u"_locales/"_s;
    QDir().mkpath(locales);
    // Both languages get the same hostile texts, in catalogues of one key=value line a message.
    // The Arabic scripts are thus tested with them as well, even if their values are not compared.
    for (const char *code : {"en", "ar"}) {
        QString catalogue = u"[General]\r\n"_s;
        for (int i = 0; i < messages.size(); ++i)
            catalogue += messages[i] + u'=' + value(13 + i) + u"\r\n"_s;
        ASSERT_TRUE(WriteUTF8TextFile(
            locales + u"LCSiteMessages-"_s + QLatin1String(code) + u".txt"_s, catalogue, false));
    }
    site->SetFMLVars(u"clear"_s, true);
    // Asks the site for the message instead of using value(13 + i), so the expectation is the text
    // as the catalogue gives it back. It has to be called after the catalogues are written.
    const auto msg = [&](int i) { return QJsonValue(site->_LC(messages[i])); };

    // What each script of the main language gives back.
    const QString notice = u"<div class=\"row-fluid\"><div class=\"span12\" "_s
                           u"style=\"text-align:center;margin-bottom:8px;\">"_s +
                           site->OrderFormIntro() + u"</div></div>"_s;
    // {P} marks the place of the price. With a currency string of EUR the format is EUR{P} when it
    // stands before, and {P}EUR otherwise.
    const QString currency = site->SiteCurrencyFormat() == u"before"
                                 ? site->SiteCurrencyString() + u"{P}"_s
                                 : u"{P}"_s + site->SiteCurrencyString();
    // Each row names a script, an expression that Node evaluates after running it, and the array
    // it must give. The expected texts come from the getters of the site, so the test asks that a
    // script carries exactly what the site holds.
    const struct
    {
        const char *script;
        const char *expression;
        QJsonArray expected;
    } checks[] = {
        {"shop", "[v.TC_LBL_MORE]", {msg(0)}},
        {"qxsc.validate",
         "[v.VO_STR_THANKS, v.VO_ORDER_INTRO, v.URL_O2MSCRIPT]",
         {msg(1), site->OrderIntroCustom(), site->OrderFormSubmitScript()}},
        {"qxsc.shopcart",
         "[v.STR_SC_EMPTY, v.SC_LOCAL_CURRFORMAT, v.SC_LOCAL_WEIGHTFORMAT]",
         {msg(2), currency, u"{W}"_s + site->WeightUnitString()}},
        {"qxsc.checkout",
         "[v.CO_STEPPER_COLOR_INACTIVE, v.CO_STEPPER_COLOR, steps[0][1], steps[0][3]]",
         {site->SC_InactiveStepColor(), site->SC_CompletedStepColor(), msg(3), notice}},
        {"qxsc.delmode",
         "[v.STR_NODELIVERYMODE, v.STR_MR_LABEL_PR, v.STR_MR_NO_PR]",
         {msg(5), site->MondialRelayLabelPR(), site->MondialRelayNoPR()}},
        {"qxsc.custform", "[fields[0][1], fields[fields.length - 1][1]]", {msg(4), value(10)}},
        {"qxsc.data",
         "[v.PM_ORG_NAME, products[0][1], subProducts[0][1][0][0], taxes[0][0]]",
         {value(19), value(20), value(21), u"tx1"_s}},
        {"qxsc.search2",
         "[catalogs.length > 0, catalogsAgain.length, products.length > 0]",
         {true, 1, true}},
    };
    for (const char *mode : {"preview", "publish"}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(build(QLatin1String(mode)));
        const QString folder = out(QLatin1String(mode));
        EXPECT_EQ(CheckBuiltTree(folder), QStringList());
        for (const char *lang : {"", "-ar"}) {
            for (const auto &check : checks) {
                // The main language has no suffix, so the names run from _qxsc/qxsc.shopcart.js to
                // _qxsc/qxsc.shopcart-ar.js.
                const QString file = folder + u"_qxsc/"_s + QLatin1String(check.script) +
                                     QLatin1String(lang) + u".js"_s;
                SCOPED_TRACE(file.toStdString());
                QString error;
                // NodeValues gives one result for each expression. There is a single expression
                // here, itself an array, so the values to compare are the element at 0.
                const QJsonArray values =
                    NodeValues(read(file), {QLatin1String(check.expression)}, &error);
                // Checked for both languages: a hostile text that broke the Arabic script would
                // show here as an error, though its values are not compared.
                EXPECT_EQ(error, QString());
                // The second language's messages are its own: only the main one is compared.
                if (!*lang) {
                    EXPECT_EQ(values.at(0).toArray(), check.expected);
                }
            }
        }
        // The data script carries the walk's records as they are.
        TQxGenerator gen(*site, QLatin1String(mode));
        // The expected rows are made from the same product walk the program offers, so the test
        // compares what the script holds with the records and not with a list kept by hand.
        QJsonArray products;
        QJsonArray variants;
        for (const TQxProductRecord &r : BuildProductRecords(gen)) {
            // Six values in the order in which the expression below picks them: positions 0 to 4
            // of a row and then 6. The price goes through CartNumber and the taxes are joined by
            // commas, to give them the form they have in the script.
            products.append(QJsonArray({r.UID, r.Reference, r.Title, r.Link,
                                        CartNumber(QString::number(r.Price)), r.Taxes.join(u',')}));
            QJsonArray keys;
            for (const TQxVariant &variant : r.Variants)
                keys.append(QJsonArray({variant.Key, variant.Reference, variant.Price}));
            // Only a product with kinds of variants has a row in subProducts. Adding an empty one
            // for the others would shift the rows and fail the comparison.
            if (!r.Kinds.isEmpty())
                variants.append(QJsonArray({r.UID, keys}));
        }
        // Two empty lists would be equal, so the walk has to have found something before the
        // comparison counts.
        EXPECT_FALSE(products.isEmpty());
        QString error;
        // Two expressions give an array of two results, products first. The second one takes key,
        // reference and price of each variant from positions 0, 1 and 3 of its row.
        const QJsonArray readBack =
            NodeValues(read(folder + u"_qxsc/qxsc.data.js"_s),
                       {u"products.map(p => [p[0], p[1], p[2], p[3], p[4], p[6]])"_s,
                        u"subProducts.map(v => [v[0], v[2].map(x => [x[0], x[1], x[3]])])"_s},
                       &error);
        EXPECT_EQ(error, QString());
        // Compares the order as well as the content, since JSON arrays are equal only element by
        // element. A change in the order of the walk that the script does not follow fails here.
        EXPECT_EQ(readBack, QJsonArray({products, variants}));
    }
}

} // namespace uqxSiteBuild_test
