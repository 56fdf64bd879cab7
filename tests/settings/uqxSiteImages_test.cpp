/*
 * Checks the picture options of a site: the defaults, how print mode, WebP and progressive JPEG
 * affect each other, and the background conversion to WebP that SetUseWebP starts. A worker thread
 * passes each picture of the media library to a converter, which the fixture replaces with a fake
 * that can be held at a gate. The end of a conversion is handled on the UI thread, so a test must
 * either run the event loop or call WaitForWebPConversion before it looks at the result. The
 * marker file ties the runs together: it is there while a conversion is unfinished, and a site
 * opened with it has WebP switched off. Later fixtures add a media catalogue for the sweep on
 * saving, and a theme with slide pictures.
 */
#include "model/uqxSite.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "media/uqxWebPConversion.h"
#include "theme/uqxTheme.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QScopeGuard>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace uqxSiteImages_test {

using namespace std::chrono_literals;

namespace {

// Stands in for the picture code: writes a twin of a few bytes for each picture, records what it
// was given, and can hold the worker at a gate or fail on one file.
struct FakeConverter
{
    // Runs on the worker thread while the test watches from its own. The file is recorded only
    // after its twin is written, so a picture that fails, or is still held at the gate, is missing
    // from done().
    QString convert(const QString &file)
    {
        // Counted before the wait, so entered == 1 tells a test that the worker is inside its
        // first picture and can go no further.
        ++entered;
        while (!gateOpen.load())
            std::this_thread::sleep_for(1ms);
        // Compared as a suffix: "bad.jpg" picks one file whatever its folder. The exception leaves
        // before the twin is created.
        if (!failOn.isEmpty() && file.endsWith(failOn))
            throw std::runtime_error("cannot read the picture");
        // Only the last extension is exchanged, so "img/small/a.jpg" gives "img/small/a.webp"
        // beside it.
        const QString twin = file.left(file.lastIndexOf(u'.')) + QStringLiteral(".webp");
        QFile out(twin);
        if (out.open(QIODevice::WriteOnly))
            out.write("RIFF");
        const std::lock_guard<std::mutex> hold(lock);
        converted << file;
        return twin;
    }
    QStringList done()
    {
        // Returns a copy made under the lock, because the worker may be appending to the list at
        // the same moment.
        const std::lock_guard<std::mutex> hold(lock);
        return converted;
    }

    // Open by default, so tests that don't care about timing run straight through. Atomic because
    // the test thread changes it while the worker polls it.
    std::atomic<bool> gateOpen = true;
    std::atomic<int> entered = 0;
    // Not guarded by the lock: set it before the conversion starts, since the worker reads it for
    // each picture.
    QString failOn;

private:
    // Guards converted, the one member that both threads use and that is not atomic, apart from
    // failOn, which is fixed beforehand.
    std::mutex lock;
    QStringList converted;
};

} // namespace

// Base of all the fixtures here. Each test gets its own converter, an own program folder and
// helpers that build paths inside the site's folder.
class SiteImagesTest : public SiteTest
{
protected:
    void SetUp() override
    {
        // The base comes first, as main and filePath() belong to it.
        SiteTest::SetUp();
        // The closing slash matters: makerSettings() appends the file name directly to this
        // folder.
        main.dataDir = filePath(QStringLiteral("program/"));
        QDir().mkpath(main.dataDir);
        // The installed function holds a pointer to this fixture, so it must be taken out again
        // before the fixture goes; TearDown does that.
        SetWebPConverter([this](const QString &file) { return converter.convert(file); });
    }
    void TearDown() override
    {
        SetWebPConverter({});
        SiteTest::TearDown();
    }
    // Replaces the whole settings file, so a key left out of the text is really absent and the
    // program's default for it applies.
    void makerSettings(const char *text)
    {
        WriteBytes(main.dataDir + QStringLiteral("quorel13.ini"), text);
    }
    std::unique_ptr<TQxSite> open(const QString &general = QString())
    {
        // The text goes unescaped into the general element, so callers pass well-formed elements
        // such as "<usewebp>1</usewebp>".
        return openSite(QStringLiteral("<general>") + general + QStringLiteral("</general>"));
    }
    QString media(const QString &name) const
    {
        return siteDir() + QStringLiteral("/Design/_media/") + name;
    }
    // The content is a single byte, no real image. That is enough for the library's pictures
    // because the fake never reads them.
    static void touch(const QString &fileName)
    {
        QDir().mkpath(QFileInfo(fileName).absolutePath());
        WriteBytes(fileName, "x");
    }
    // Present from the start of a conversion until it completes. A cancelled, failed or abandoned
    // conversion leaves it behind for the next opening to find.
    QString marker() const { return siteDir() + QStringLiteral("/webp-in-process.txt"); }
    // Lets the UI thread's event loop run until the condition holds (at most 10 seconds).
    static bool processEventsUntil(const std::function<bool()> &done)
    {
        const QDeadlineTimer deadline(10s);
        while (!done() && !deadline.hasExpired()) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(1ms);
        }
        // Asked once more after the loop, so a condition that comes true during the last round is
        // not reported as a timeout.
        return done();
    }
    // Switches WebP on with the worker held at its first picture, cancels there, then lets the
    // worker go and waits for it to end.
    ::testing::AssertionResult cancelAtFirstPicture(TQxSite &site)
    {
        // The gate has to be shut before the switch, or the worker could run through all the
        // pictures before the cancel arrives.
        converter.gateOpen = false;
        site.SetUseWebP(true);
        if (!processEventsUntil([this] { return converter.entered == 1; }))
            return ::testing::AssertionFailure() << "the worker never reached its first picture";
        // Cancelling comes before the gate opens: the worker finishes the picture it is in, then
        // finds the request before it takes the next one. The other way round, the number of
        // converted pictures would depend on timing.
        site.CancelWebPConversion();
        converter.gateOpen = true;
        site.WaitForWebPConversion();
        return ::testing::AssertionSuccess();
    }

    // Used by the function given to SetWebPConverter and, through it, by the worker thread, so it
    // has to outlive any conversion.
    FakeConverter converter;
};

TEST_F(SiteImagesTest, NewSiteDefaults)
{
    auto site = open();
    EXPECT_FALSE(site->UsePreload());
    EXPECT_FALSE(site->UseDisplaySwap());
    EXPECT_EQ(site->LazyLoad(), 1);
    EXPECT_FALSE(site->UseProgressiveJPEG());
    EXPECT_EQ(site->JPEGQuality(), 90);
    EXPECT_FALSE(site->UseWebP());
    EXPECT_FALSE(site->FullWebP());
}

TEST_F(SiteImagesTest, PrintMode_SwitchesTheOptionsOffWithoutTouchingTheStoredValues)
{
    // Every option is stored with a value other than its default, so a zero or false below can
    // only come from a rule and not from a missing element.
    auto site = open(QStringLiteral("<lazyload>2</lazyload><usewebp>1</usewebp><fullwebp>1"
                                    "</fullwebp><jpeg><progressive>1</progressive></jpeg>"));
    // Kept as XML text to be compared at the end: print mode may change the answers but not a
    // single stored element.
    const QString stored = site->FXMLData->FindTag(QStringLiteral("site.general"))->GenerateXML();

    {
        TQxDesignSwitches printing;
        printing.PrintMode = true;
        // While this generator lives, the site's Page getters answer for it. The inner block ends
        // its life before the ordinary page is built below.
        const TQxGenerator print(*site, QStringLiteral("preview"), printing);
        EXPECT_EQ(print.LazyLoad(), 0);
        EXPECT_FALSE(print.UseWebP());
        EXPECT_FALSE(print.FullWebP());
        // What the media library asks about the page under way.
        EXPECT_EQ(site->PageLazyLoad(), 0);
        EXPECT_FALSE(site->PageUseWebP());
        EXPECT_FALSE(site->PageFullWebP());
        // Stored as 1 but read as false: full WebP leaving the printed page does not bring
        // progressive JPEG back.
        EXPECT_FALSE(site->UseProgressiveJPEG());
        // The media library keeps the site's files whatever a printed page shows.
        EXPECT_TRUE(site->SiteUseWebP());
        EXPECT_TRUE(site->SiteFullWebP());
        // The site's getters give the stored values.
        EXPECT_EQ(site->LazyLoad(), 2);
        EXPECT_TRUE(site->UseWebP());
    }

    const TQxGenerator page(*site, QStringLiteral("preview"), TQxDesignSwitches());
    EXPECT_EQ(page.LazyLoad(), 2);
    EXPECT_TRUE(page.UseWebP());
    EXPECT_TRUE(page.FullWebP());
    EXPECT_EQ(site->PageLazyLoad(), 2);
    EXPECT_TRUE(site->PageUseWebP());
    EXPECT_EQ(site->FXMLData->FindTag(QStringLiteral("site.general"))->GenerateXML(), stored);
}

// Each row gives the two stored switches and the maker's setting. Full WebP needs all three;
// progressive JPEG, stored as 1 throughout, is in force exactly when full WebP is not.
TEST_F(SiteImagesTest, FullWebPNeedsWebPItsSwitchAndTheMakersAndRulesOutProgressiveJPEG)
{
    struct Case
    {
        const char *useWebP;
        const char *fullWebP;
        // An empty string stands for a settings file without the key, which counts as activated:
        // the last row expects full WebP.
        const char *maker;
        bool full;
        bool progressive;
    };
    const Case cases[] = {
        {"1", "1", "1", true, false}, {"1", "1", "0", false, true}, {"0", "1", "1", false, true},
        {"1", "0", "1", false, true}, {"1", "1", "", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.useWebP) + c.fullWebP + c.maker);
        // The settings are written before the site is opened, afresh for each row, so no row sees
        // the value of the one before.
        makerSettings(*c.maker ? QByteArray("[General]\nWebPActivated=") + c.maker + "\n"
                               : QByteArray("[General]\n"));
        auto site = open(QStringLiteral("<usewebp>%1</usewebp><fullwebp>%2</fullwebp>"
                                        "<jpeg><progressive>1</progressive></jpeg>")
                             .arg(QLatin1String(c.useWebP), QLatin1String(c.fullWebP)));
        EXPECT_EQ(site->FullWebP(), c.full);
        EXPECT_EQ(site->SiteFullWebP(), c.full);
        EXPECT_EQ(site->UseProgressiveJPEG(), c.progressive);
    }
}

TEST_F(SiteImagesTest, JPEGQuality_AStoredValueThatIsNoPercentageReadsTheDefault)
{
    // The accepted range is 1 to 100 with both ends included. "0", "101", "-5", a word and an
    // empty element all read as 90, not as the nearest limit.
    const std::pair<const char *, int> cases[] = {{"75", 75},  {"1", 1},   {"100", 100}, {"0", 90},
                                                  {"101", 90}, {"-5", 90}, {"high", 90}, {"", 90}};
    for (const auto &[stored, expected] : cases) {
        SCOPED_TRACE(stored);
        auto site =
            open(QStringLiteral("<jpeg><quality>%1</quality></jpeg>").arg(QLatin1String(stored)));
        EXPECT_EQ(site->JPEGQuality(), expected);
    }
}

TEST_F(SiteImagesTest, SetUseWebPOff_SwitchesWebPOnlyOffAndNotifiesForEachWrite)
{
    // Opened only to have the document written; the returned site is gone at the end of the
    // statement. The one under test is then built from the same file, with a callback.
    open(QStringLiteral("<usewebp>1</usewebp><fullwebp>1</fullwebp>"));
    int notified = 0;
    TQxSite site(siteFile(), true, [&notified](TQxSite *) { ++notified; });
    // Reset because opening may have notified already; only the setter's own calls are to be
    // counted.
    notified = 0;
    site.SetUseWebP(false);
    // One notification for usewebp and one for fullwebp, which is switched off along with it.
    EXPECT_EQ(notified, 2);
    // The default passed is true, so a missing element would fail here: the value must really be
    // stored as off.
    EXPECT_FALSE(site.FXMLData->ReadBool(QStringLiteral("site.general.usewebp"), true));
    EXPECT_FALSE(site.FXMLData->ReadBool(QStringLiteral("site.general.fullwebp"), true));
    EXPECT_TRUE(main.webpAnimation.isEmpty());
}

TEST_F(SiteImagesTest, SetUseWebPOn_ConvertsThePicturesInTheBackgroundThenDeletesTheMarker)
{
    auto site = open();
    // Five files, of which four are pictures: the PDF is not counted, and "b.PNG" shows that the
    // letter case of the extension does not matter.
    for (const char *name :
         {"doc.pdf", "img/small/a.jpg", "img/large/a.jpg", "img/thumb/b.PNG", "img/small/c.gif"})
        touch(media(QLatin1String(name)));
    touch(siteDir() + QStringLiteral("/notes.txt"));

    converter.gateOpen = false;
    site->SetUseWebP(true);
    // The setter has returned while the worker waits at its first picture.
    EXPECT_TRUE(site->IsWebPConversionRunning());
    EXPECT_TRUE(site->FXMLData->ReadBool(QStringLiteral("site.general.usewebp"), false));
    EXPECT_TRUE(site->Modified());
    // The list records each start as true and each end as false, so a lone true means a conversion
    // under way.
    EXPECT_EQ(main.webpAnimation, QList<bool>({true}));
    // A conversion started without the user's confirmation is marked all the same.
    const QString markerText = QString::fromUtf8(ReadBytes(marker()));
    EXPECT_TRUE(markerText.startsWith(QLatin1String("StartTime=")));
    EXPECT_TRUE(markerText.endsWith(QLatin1String("\r\nDuration=0\r\nFiles=4\r\n")));

    converter.gateOpen = true;
    ASSERT_TRUE(processEventsUntil([this] { return main.webpAnimation.size() == 2; }));
    EXPECT_FALSE(site->IsWebPConversionRunning());
    EXPECT_EQ(main.webpAnimation, QList<bool>({true, false}));
    // The folders are taken in the order thumb, small, large, and inside small a.jpg comes before
    // c.gif. This differs from the order in which the files were made.
    EXPECT_EQ(converter.done(), QStringList({media("img/thumb/b.PNG"), media("img/small/a.jpg"),
                                             media("img/small/c.gif"), media("img/large/a.jpg")}));
    // Progress has its own wait, so the test does not depend on whether its last report arrives
    // before the end of the animation.
    ASSERT_TRUE(processEventsUntil([this] { return main.webpProgress.size() == 4; }));
    // One report per picture, 1 of 4 giving 25%. The fourth would be 100% but is shown as 99%.
    EXPECT_EQ(main.webpProgress,
              QStringList({"WebP (25%)", "WebP (50%)", "WebP (75%)", "WebP (99%)"}));
    EXPECT_FALSE(QFileInfo::exists(marker()));
    EXPECT_TRUE(QFileInfo::exists(siteDir() + QStringLiteral("/notes.txt")));
    EXPECT_TRUE(QFileInfo::exists(media(QStringLiteral("img/small/a.webp"))));
}

TEST_F(SiteImagesTest, CancelledConversion_KeepsTheMarkerAndTheNextOpeningSwitchesWebPOff)
{
    auto site = open();
    for (const char *name : {"img/small/a.jpg", "img/small/b.jpg", "img/small/c.jpg"})
        touch(media(QLatin1String(name)));
    // The user's confirmation wrote the marker: it is left as it is.
    WriteBytes(marker(), "StartTime=x\r\nDuration=1\r\nFiles=3\r\n");

    ASSERT_TRUE(cancelAtFirstPicture(*site));

    // The picture under way when the cancel came is completed and recorded; b.jpg and c.jpg are
    // never begun.
    EXPECT_EQ(converter.done(), QStringList({media("img/small/a.jpg")}));
    EXPECT_EQ(main.webpAnimation, QList<bool>({true, false}));
    EXPECT_EQ(ReadBytes(marker()), "StartTime=x\r\nDuration=1\r\nFiles=3\r\n");

    // Saved with WebP still on, so the site that opens next reads usewebp as set and has to switch
    // it off because of the marker, which it then deletes.
    site->Save();
    site.reset();
    TQxSite reopened(siteFile(), true);
    EXPECT_FALSE(reopened.UseWebP());
    EXPECT_FALSE(QFileInfo::exists(marker()));
}

TEST_F(SiteImagesTest, FailedConversion_KeepsTheMarker)
{
    struct Case
    {
        const char *name;
        bool withConverter;
    };
    for (const Case &c : {Case{"no converter", false}}) {
        SCOPED_TRACE(c.name);
        auto site = open();
        touch(media(QStringLiteral("img/small/a.jpg")));
        touch(media(QStringLiteral("img/small/b.jpg")));
        converter.failOn = QStringLiteral("a.jpg");
        // An empty function takes out the fake that SetUp installed, leaving the conversion
        // nothing to convert with.
        if (!c.withConverter)
            SetWebPConverter({});

        site->SetUseWebP(true);
        site->WaitForWebPConversion();

        // A conversion that cannot work at all ends with an error and is not completed, unlike one
        // picture that cannot be read, which is merely skipped.
        EXPECT_FALSE(site->FWebPConversion->Completed());
        EXPECT_FALSE(site->FWebPConversion->Error().isEmpty());
        EXPECT_TRUE(QFileInfo::exists(marker()));
        EXPECT_EQ(main.webpAnimation.last(), false);
        // The marker would otherwise be found by the next site opened in this folder.
        QFile::remove(marker());
    }
}

TEST_F(SiteImagesTest, ClosingTheSiteDuringTheConversion_WaitsForTheWorkerAndNeverHandlesItsEnd)
{
    auto site = open();
    for (const char *name : {"img/small/a.jpg", "img/small/b.jpg", "img/small/c.jpg"})
        touch(media(QLatin1String(name)));
    converter.gateOpen = false;
    site->SetUseWebP(true);
    ASSERT_TRUE(processEventsUntil([this] { return converter.entered == 1; }));

    // The worker is still inside its first picture when the site goes.
    std::thread opener([this] {
        // The destructor blocks the test's thread until the worker ends, so the gate has to be
        // opened from another thread. The delay lets reset() begin its wait first.
        std::this_thread::sleep_for(100ms);
        converter.gateOpen = true;
    });
    site.reset();
    // Gone only once the worker had left the picture it was writing.
    EXPECT_FALSE(converter.done().isEmpty());
    opener.join();
    // Gives an end notice that is still queued the chance to arrive; the check below would prove
    // nothing without it.
    QCoreApplication::processEvents();
    // The end of a conversion whose site is gone is never handled.
    EXPECT_EQ(main.webpAnimation, QList<bool>({true}));
    EXPECT_TRUE(QFileInfo::exists(marker()));
}

// Adds what saving needs to sweep the media folders: a catalogue that tells which files belong to
// the site. A file it does not list is a stray that the save deletes.
class SiteImagesSweepTest : public SiteImagesTest
{
protected:
    // A site whose icon is the one picture of its catalogue, with its WebP twin.
    std::unique_ptr<TQxSite> openWithPicture()
    {
        touch(media(QStringLiteral("img/small/photo.jpg")));
        touch(media(QStringLiteral("img/small/photo.webp")));
        WriteBytes(siteDir() + QStringLiteral("/medialib.xml"),
                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?><medialib><media uid=\"photo.jpg\">"
                   "<dstfn>photo.jpg</dstfn></media></medialib>");
        // The icon refers to the catalogue entry by its uid, so the picture is in use and saving
        // keeps it.
        return openSite(QStringLiteral("<general><usewebp>1</usewebp></general>"
                                       "<favicon_muid>photo.jpg</favicon_muid>"));
    }
};

TEST_F(SiteImagesSweepTest, SaveInPrintMode_KeepsTheWebPTwins)
{
    auto site = openWithPicture();
    touch(media(QStringLiteral("img/small/stray.jpg")));

    TQxDesignSwitches printing;
    printing.PrintMode = true;
    const TQxGenerator print(*site, QStringLiteral("preview"), printing);
    ASSERT_TRUE(site->Save());

    // The stray's disappearance proves that the sweep did run, so the twin below survived by rule
    // and not because nothing was cleaned.
    EXPECT_FALSE(QFileInfo::exists(media(QStringLiteral("img/small/stray.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(media(QStringLiteral("img/small/photo.webp"))));
}

TEST_F(SiteImagesSweepTest, SaveDuringTheConversion_LeavesTheMediaFoldersToTheNextSave)
{
    auto site = openWithPicture();
    touch(media(QStringLiteral("img/small/stray.jpg")));
    converter.gateOpen = false;
    site->SetUseWebP(true);
    ASSERT_TRUE(processEventsUntil([this] { return converter.entered == 1; }));

    // The save itself succeeds during the conversion; only the sweep is left out, as the worker is
    // still reading and writing in those folders.
    ASSERT_TRUE(site->Save());
    EXPECT_TRUE(QFileInfo::exists(media(QStringLiteral("img/small/stray.jpg"))));

    converter.gateOpen = true;
    // The sweep takes place again only when the conversion is over, hence the wait before the
    // second save.
    site->WaitForWebPConversion();
    ASSERT_TRUE(site->Save());
    EXPECT_FALSE(QFileInfo::exists(media(QStringLiteral("img/small/stray.jpg"))));
    EXPECT_TRUE(QFileInfo::exists(media(QStringLiteral("img/small/photo.webp"))));
}

TEST_F(SiteImagesTest, UnreadablePicture_IsSkippedTheRestConvertedAndTheUserTold)
{
    auto site = open();
    for (const char *name : {"img/small/a.jpg", "img/small/bad.jpg", "img/large/c.png"})
        touch(media(QLatin1String(name)));
    converter.failOn = QStringLiteral("bad.jpg");

    site->SetUseWebP(true);
    site->WaitForWebPConversion();

    // Skipping a picture does not make the conversion a failure: it still completes, so the marker
    // goes and WebP stays on at the next opening.
    EXPECT_TRUE(site->FWebPConversion->Completed());
    EXPECT_EQ(site->FWebPConversion->Skipped(), QStringList({media("img/small/bad.jpg")}));
    EXPECT_EQ(converter.done(), QStringList({media("img/small/a.jpg"), media("img/large/c.png")}));
    EXPECT_TRUE(QFileInfo::exists(media(QStringLiteral("img/large/c.webp"))));
    ASSERT_EQ(main.messages.size(), 1);
    EXPECT_TRUE(main.messages[0].startsWith(
        _("These pictures could not be converted to WebP and were skipped:")));
    EXPECT_TRUE(main.messages[0].contains(QStringLiteral("bad.jpg")));
    // The search is for a plain substring, which works because "bad.jpg" does not contain "a.jpg".
    EXPECT_FALSE(main.messages[0].contains(QStringLiteral("a.jpg")));
    EXPECT_EQ(main.webpAnimation, QList<bool>({true, false}));

    // The conversion completed: the next opening keeps WebP on.
    EXPECT_FALSE(QFileInfo::exists(marker()));
    site->Save();
    site.reset();
    TQxSite reopened(siteFile(), true);
    EXPECT_TRUE(reopened.UseWebP());
}

// Adds slide pictures in the theme's working folder. They are not part of the media library and
// get their twins in a later step.
class SiteImagesSlidesTest : public SiteImagesTest
{
protected:
    // A site whose theme shows the given slide pictures (names of its working copy).
    std::unique_ptr<TQxSite> openWithSlides(const QStringList &pictures)
    {
        auto site = open();
        TQxTheme &theme = *site->FNewTheme;
        for (int i = 0; i < pictures.size(); ++i) {
            const QString file = theme.FThemeWkDir + pictures[i];
            // A name beginning with "bad" gets text in place of an image, which the conversion
            // cannot read.
            if (pictures[i].startsWith(QLatin1String("bad"))) {
                WriteBytes(file, "not a picture");
            } else {
                // Real images are needed here: the slides do not go through the fake converter, as
                // its record shows in the tests below.
                QImage image(16, 8, QImage::Format_RGB32);
                image.fill(Qt::blue);
                EXPECT_TRUE(image.save(file));
            }
            // The keys count from 1, so the picture at index 0 is stored as "slide1".
            theme.FHtmlIni->WriteString(QStringLiteral("slider"),
                                        QStringLiteral("slide") + QString::number(i + 1),
                                        pictures[i] + QStringLiteral("@/@T@*@"));
        }
        // Cleared after the setup, so that FModified later tells whether the conversion touched
        // the theme.
        theme.SetModified(false);
        return site;
    }
};

TEST_F(SiteImagesSlidesTest, SwitchingWebPOn_GivesTheSlidesTheirTwinsAfterTheLibrary)
{
    auto site = openWithSlides({"one.png", "bad.png", "two.jpg"});
    const QString work = site->FNewTheme->FThemeWkDir;
    touch(media(QStringLiteral("img/small/a.jpg")));

    site->SetUseWebP(true);
    ASSERT_TRUE(processEventsUntil([this] { return main.webpAnimation.size() == 2; }));

    // Only the library's picture went through the fake; the slides' twins checked next were made
    // without it.
    EXPECT_EQ(converter.done(), QStringList({media("img/small/a.jpg")}));
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("one.webp")));
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("two.webp")));
    EXPECT_FALSE(QFileInfo::exists(work + QStringLiteral("bad.webp")));
    EXPECT_TRUE(site->FNewTheme->FModified);
    // The broken slide is named to the user; the conversion still counts as done.
    ASSERT_EQ(main.messages.size(), 1);
    EXPECT_TRUE(main.messages[0].contains(QStringLiteral("bad.png")));
    EXPECT_FALSE(main.messages[0].contains(QStringLiteral("one.png")));
    EXPECT_FALSE(QFileInfo::exists(marker()));
}

TEST_F(SiteImagesSlidesTest, CancelledConversion_LeavesTheSlidesAlone)
{
    auto site = openWithSlides({"one.png"});
    touch(media(QStringLiteral("img/small/a.jpg")));
    touch(media(QStringLiteral("img/small/b.jpg")));
    ASSERT_TRUE(cancelAtFirstPicture(*site));

    // The slides come after the library, so a cancel during the library's first picture means that
    // step is never reached and the theme stays unmodified.
    EXPECT_FALSE(QFileInfo::exists(site->FNewTheme->FThemeWkDir + QStringLiteral("one.webp")));
    EXPECT_FALSE(site->FNewTheme->FModified);
}

TEST_F(SiteImagesSlidesTest, Confirmation_CountsTheSlidesWithTheLibrarysPictures)
{
    auto site = openWithSlides({"one.png", "two.png"});
    for (const char *name : {"img/small/a.jpg", "img/large/a.jpg", "img/thumb/b.gif"})
        touch(media(QLatin1String(name)));
    // The reply that the message stub gives; with it the confirmation returns true.
    main.messageAnswer = 6;

    EXPECT_TRUE(site->ConfirmConvertAllMedia2WebP());
    ASSERT_EQ(main.messages.size(), 1);
    EXPECT_TRUE(main.messages[0].startsWith(
        _("%d image files are about to be converted to WebP format which may take time "
          "depending on your computer's performance.")
            .replace(QLatin1String("%d"), QStringLiteral("5"))));
    // Three library pictures and two slides make 5, in the question and in the marker alike. The
    // marker is written by the confirmation itself, before any conversion starts.
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(marker())).endsWith(QLatin1String("\r\nFiles=5\r\n")));
}

} // namespace uqxSiteImages_test
