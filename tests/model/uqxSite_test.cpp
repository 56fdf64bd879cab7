#include "model/uqxSite.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"
#include "model/uqxMainServices.h"
#include "model/uqxSiteLock.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "theme/uqxTheme.h"

#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/SiteFixture.h"
#include "support/TestPaths.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <stdexcept>
#include <unistd.h>

namespace uqxSite_test {

// The constructor's second argument is false here, so neither the theme nor the media library is
// opened. The folders and the creation date must therefore come from the opening itself, with no
// document on disk.
TEST_F(SiteTest, MissingDocument_GivesDocumentWithOnlyCreationDateAndCreatesFolders)
{
    TQxSite site(siteFile(), false);

    const TXMLTag *root = site.FXMLData->FindTag(QStringLiteral("site"));
    ASSERT_NE(root, nullptr);
    // The exact child counts here and below pin that nothing besides the creation date is written
    // into the new document.
    ASSERT_EQ(root->Children.size(), 1);
    const TXMLTag *general = root->Children.at(0);
    EXPECT_EQ(general->Name(), QStringLiteral("general"));
    ASSERT_EQ(general->Children.size(), 1);
    EXPECT_EQ(general->Children.at(0)->Name(), QStringLiteral("creationdate"));
    EXPECT_GT(site.FXMLData->ReadDateTime(QStringLiteral("site.general.creationdate")), 40000.0);

    for (const char *folder : {"Data/_shopcart/payments", "Data/_shopcart/shipments", "Data/_iserv",
                               "Data/_temp", "Design/_scripts"})
        EXPECT_TRUE(QFileInfo(siteDir() + u'/' + QLatin1String(folder)).isDir()) << folder;
    // Output folders for the other modes are not made in advance; only the design side exists
    // after opening.
    EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/Preview")));
    EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/Publish")));
    EXPECT_EQ(site.FDirData, siteDir() + QStringLiteral("/Data/"));
    EXPECT_EQ(site.FDirPayments, siteDir() + QStringLiteral("/Data/_shopcart/payments/"));
    // Until SetMode is called, output goes to the design folder.
    EXPECT_EQ(site.FDirOutput, site.FDirOutputDesign);
    EXPECT_EQ(site.FNewTheme, nullptr);
    EXPECT_EQ(site.FMediaLib, nullptr);
    // The root and the date were added in memory, yet an opening without data does not count as a
    // change. Opened with its data, a new site is modified at once.
    EXPECT_FALSE(site.Modified());
}

TEST_F(SiteTest, OpeningWithData_OpensThemeAndMediaLibrary)
{
    TQxSite site(siteFile(), true);
    ASSERT_NE(site.FNewTheme, nullptr);
    ASSERT_NE(site.FMediaLib, nullptr);
    EXPECT_EQ(site.FMediaLib->FFilename, siteDir() + QStringLiteral("/medialib.xml"));
    EXPECT_EQ(site.FMediaLib->FDir, siteDir() + QStringLiteral("/Design/_media/"));
}

// There is no Design folder beforehand, so the old folder can take that name as a whole. The
// picture inside proves that its contents moved along and that Design was not just created empty.
TEST_F(SiteTest, OldOutputFolder_IsMovedToDesign)
{
    QDir().mkpath(siteDir() + QStringLiteral("/Output/_media"));
    WriteBytes(siteDir() + QStringLiteral("/Output/_media/a.jpg"), "jpeg");

    TQxSite site(siteFile(), false);

    EXPECT_EQ(site.FDirOutputDesign, siteDir() + QStringLiteral("/Design/"));
    EXPECT_EQ(ReadBytes(siteDir() + QStringLiteral("/Design/_media/a.jpg")), "jpeg");
    EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/Output")));
}

// A plain file called Design blocks the move. The site must then go on with Output as its design
// folder, including the script folder it creates below it, and must not fail.
TEST_F(SiteTest, OldOutputFolder_ServesAsDesignFolderWhenItCannotBeMoved)
{
    QDir().mkpath(siteDir() + QStringLiteral("/Output"));
    WriteBytes(siteDir() + QStringLiteral("/Design"), "a file in the way");

    TQxSite site(siteFile(), false);

    EXPECT_EQ(site.FDirOutputDesign, siteDir() + QStringLiteral("/Output/"));
    EXPECT_TRUE(QFileInfo(siteDir() + QStringLiteral("/Output/_scripts")).isDir());
}

// A plain file called Data makes it impossible to create the folder. The main window is told which
// folder failed, and the opening ends with an exception.
TEST_F(SiteTest, DataFolderThatCannotBeCreated_StopsThroughTheMainWindow)
{
    QDir().mkpath(siteDir());
    WriteBytes(siteDir() + QStringLiteral("/Data"), "a file in the way");
    TQxSite *before = main.FCurrentSite;

    EXPECT_THROW(TQxSite(siteFile(), false), std::runtime_error);
    EXPECT_EQ(main.criticalFolder, siteDir() + QStringLiteral("/Data/"));
    // A constructor that throws gets no destructor call, so a pointer set to the failed object
    // would dangle. It has to be as it was before.
    EXPECT_EQ(main.FCurrentSite, before);
}

TEST_F(SiteTest, CurrentSite_IsTheNewObjectAndIsClearedWithIt)
{
    {
        TQxSite site(siteFile(), false);
        EXPECT_EQ(main.FCurrentSite, &site);
    }
    // The site's destructor must clear the pointer, since the object it names lived only in the
    // block above.
    EXPECT_EQ(main.FCurrentSite, nullptr);
}

// The major version is the first field and the build is the last one. The minor version usually
// joins the two between: 1 and 4 give 14, 10 and 0 give 100. But 2 and 12 give 12, not 32. With
// only "12.1" the 1 serves twice, as minor 10 and as build 1. Without a dot all three are 0, and a
// field that is no number counts as 0.
TEST_F(SiteTest, VersionParts)
{
    struct Case
    {
        const char *version;
        int major, minor, build;
    };
    const Case cases[] = {
        {"", 0, 0, 0},
        {"13.0.6.1006", 13, 6, 1006},
        {"12.1.4.973", 12, 14, 973},
        {"11.2.12.500", 11, 12, 500},
        {"12.10.0.1", 12, 100, 1},
        {"12.1", 12, 10, 1},
        {"13", 0, 0, 0},
        // A second field too large for the old counting gives the largest minor version.
        {"12.2147483647.1.5", 12, 2147483647, 5},
        // Digits too many to count: the largest number, so that a damaged stamp reads as newer.
        {"9999999999999999999.1.99999999999.99999999999", 2147483647, 2147483647, 2147483647},
        {"x.1.2.y", 0, 12, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.version);
        const QString version = QLatin1String(c.version);
        EXPECT_EQ(SiteMajorVersion(version), c.major);
        EXPECT_EQ(SiteMinorVersion(version), c.minor);
        EXPECT_EQ(SiteBuildVersion(version), c.build);
    }

    // The same split has to result when the version comes from the document's qxversion element
    // and not from a string passed in.
    writeDocument(QStringLiteral("<?xml version=\"1.0\"?><site><general>"
                                 "<qxversion>12.1.4.973</qxversion></general></site>"));
    TQxSite site(siteFile(), false);
    EXPECT_EQ(site.GetSiteMajorVersion(), 12);
    EXPECT_EQ(site.GetSiteMinorVersion(), 14);
    EXPECT_EQ(site.GetSiteBuildVersion(), 973);
}

// The upgrade works on the raw document text, before parsing, which is why the quotes in the
// sample are still written as entities. Besides the sequence traced below, "icon-large" ends as
// "fa-lg", "fa-moon" gains its "-o", and "fa-lemon-o-o y-o-o z" comes out as "fa-lemon-o z".
TEST_F(SiteTest, RawText_IconClassesOfOlderVersionsAreRewritten)
{
    const QString text = QStringLiteral(
        "<a class=&quot;icon-bell-alt icon-large&quot;></a> fa-moon x fa-lemon-o-o y-o-o z");
    // Rows apply in sequence: "icon-" becomes "fa fa-", then " fa-bell-alt" " fa-bell", then
    // " fa-bell" " fa-bell-o".
    EXPECT_EQ(
        UpgradeSiteDocumentText(text, QStringLiteral("12.1.4.972")),
        QStringLiteral("<a class=&quot;fa fa-bell-o fa-lg&quot;></a> fa-moon-o x fa-lemon-o z"));
    // A document without a version is treated like an old one and gets the same rewriting.
    EXPECT_EQ(UpgradeSiteDocumentText(text, QString()),
              UpgradeSiteDocumentText(text, QStringLiteral("12.1.4.972")));
    // The limit is exact: build 972 is rewritten and build 973 is left untouched, so classes that
    // are already new are not changed a second time.
    EXPECT_EQ(UpgradeSiteDocumentText(text, QStringLiteral("12.1.4.973")), text);
    EXPECT_EQ(ReadRawSiteVersion(QStringLiteral("<qxversion> 12.1.4.972 </qxversion>")),
              QStringLiteral("12.1.4.972"));
}

// The version used here lies beyond the limit for icon classes, which shows that this step does
// not depend on it. A description counts as the sample when it begins with the sample sentence, so
// the one with "More." behind it is emptied too, while the user's own text stays.
TEST_F(SiteTest, RawText_SampleDescriptionIsEmptiedWhateverTheVersion)
{
    const QString text = QStringLiteral(
        "<description>Nunc sit amet tortor sit amet lacus sagittis posuere cursus vitae nunc. "
        "More.</description><x/><description>Nunc sit amet tortor sit amet lacus sagittis posuere "
        "cursus vitae nunc.</description><description>Own</description>");
    EXPECT_EQ(UpgradeSiteDocumentText(text, QStringLiteral("13.0.6.1006")),
              QStringLiteral("<description/><x/><description/><description>Own</description>"));
}

// The markup sits in the document in escaped form and is rewritten in that form. Parsing then
// removes the escapes, so the value read back has real brackets and quotes with the new class
// between them.
TEST_F(SiteTest, Opening_RewritesOldIconClassesBeforeParsing)
{
    writeDocument(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general><qxversion>12.1.3.900"
        "</qxversion></general><p>&lt;i class=&quot;icon-ok&quot;&gt;</p></site>"));
    TQxSite site(siteFile(), false);
    EXPECT_EQ(site.FXMLData->ReadString(QStringLiteral("site.p")),
              QStringLiteral("<i class=\"fa fa-check\">"));
}

// Whatever way the opening takes from bytes to tree, the values must equal those of the upgraded
// text. The cases differ in byte order mark, declaration, version and encoding. A lone "\n" inside
// a text is read as "\r\n" in each case that has one.
TEST_F(SiteTest, Opening_ReadsTheDocumentAsItsUpgradedText)
{
    QDir().mkpath(siteDir());
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    const QByteArray sample =
        "<description>Nunc sit amet tortor sit amet lacus sagittis posuere cursus vitae nunc. "
        "More</description>";
    const QByteArray icon = "<p>&lt;i class=&quot;icon-ok&quot;&gt;\nx</p>";
    // The third document has no declaration, and its byte E9 is not valid UTF-8, so it must be
    // read as a single-byte character. The fourth declares UTF-8 and uses two bytes for the same
    // letter. An element that is absent reads as an empty string, which compares equal to
    // QString().
    const struct
    {
        QByteArray document;
        QString description;
        QString p;
    } cases[] = {
        // The sample text goes whatever the version.
        {decl + "<site><general><qxversion> 13.0.6.1006 </qxversion></general>" + sample + icon +
             "</site>",
         QString(), u"<i class=\"icon-ok\">\r\nx"_qs},
        {"\xEF\xBB\xBF" + decl + "<site><general><qxversion>12.1.3.900</qxversion></general>" +
             icon + "</site>\n",
         QString(), u"<i class=\"fa fa-check\">\r\nx"_qs},
        {"<site><general><qxversion>13.0.6.1006</qxversion></general><description>caf\xE9"
         "</description>" +
             icon + "</site>",
         u"café"_qs, u"<i class=\"icon-ok\">\r\nx"_qs},
        {decl + "<site><general><qxversion>13.0.6.1006</qxversion></general><description>"
                "caf\xC3\xA9</description></site>",
         u"café"_qs, QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.document.toStdString());
        WriteBytes(siteFile(), c.document);
        TQxSite site(siteFile(), false);
        EXPECT_FALSE(site.DocumentDamaged());
        EXPECT_EQ(site.FXMLData->ReadString(QStringLiteral("site.description")), c.description);
        EXPECT_EQ(site.FXMLData->ReadString(QStringLiteral("site.p")), c.p);
    }
}

// The first field does not fit into an int and counts as the largest one. The document therefore
// lies above the limit for icon classes and keeps "icon-ok". Read as 0 or as a wrapped number, it
// would be rewritten as if it were old.
TEST_F(SiteTest, Opening_OverlongVersionNumberCountsAsNewerNotOlder)
{
    writeDocument(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general><qxversion>"
        "9999999999999999999.0.0.1</qxversion></general><p>&lt;i class=&quot;icon-ok&quot;&gt;"
        "</p></site>"));
    TQxSite site(siteFile(), false);
    EXPECT_EQ(site.FXMLData->ReadString(QStringLiteral("site.p")),
              QStringLiteral("<i class=\"icon-ok\">"));
}

// Mode names are compared with their case: "Design" is stored as given but switches on none of the
// three flags. The SSL setting changes the scheme only when publishing; design and preview stay on
// plain http even with SSL enabled.
TEST_F(SiteTest, SetMode)
{
    struct Case
    {
        const char *mode;
        bool ssl;
        bool design, preview, publish;
        const char *scheme;
    };
    const Case cases[] = {
        {"design", true, true, false, false, "http://"},
        {"preview", true, false, true, false, "http://"},
        {"publish", false, false, false, true, "http://"},
        {"publish", true, false, false, true, "https://"},
        {"Design", true, false, false, false, "http://"},
    };
    TQxSite site(siteFile(), false);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.ssl ? " ssl" : ""));
        // The setting must be in the document before SetMode is called, because the scheme is
        // worked out in that call.
        site.FXMLData->WriteBool(QStringLiteral("site.host.ssl_enabled"), c.ssl);
        site.SetMode(QLatin1String(c.mode));
        EXPECT_EQ(site.FGP_mode, QLatin1String(c.mode));
        EXPECT_EQ(site.FGP_Design, c.design);
        EXPECT_EQ(site.FGP_Preview, c.preview);
        EXPECT_EQ(site.FGP_Publish, c.publish);
        EXPECT_EQ(site.FGP_HTTP_S, QLatin1String(c.scheme));
    }

    // Exporting a template turns SSL on when publishing even though the document says no.
    site.FXMLData->WriteBool(QStringLiteral("site.host.ssl_enabled"), false);
    site.FGP_ExportTemplate = true;
    site.SetMode(QStringLiteral("publish"));
    EXPECT_TRUE(site.FGP_SSL);

    // The console log needs both the setting and a suitable mode: preview switches it on, and
    // going back to design switches it off again although the setting is unchanged.
    main.Settings().WriteBool(QStringLiteral("DEBUG"), QStringLiteral("ConsoleLog"), true);
    site.SetMode(QStringLiteral("preview"));
    EXPECT_TRUE(site.FGP_ConsoleLog);
    site.SetMode(QStringLiteral("design"));
    EXPECT_FALSE(site.FGP_ConsoleLog);
}

TEST_F(SiteTest, SetModified_ReportsEveryCallAndFalseClearsEveryFlag)
{
    int calls = 0;
    TQxSite site(siteFile(), true, [&](TQxSite *sender) {
        // Opening with data can already call the handler, so the current-site pointer has to be
        // set before the first call, not at the end of the constructor.
        EXPECT_EQ(sender, main.FCurrentSite);
        ++calls;
    });
    // A new site counts as an old one and is modified by its opening already.
    calls = 0;
    main.resets = 0;
    site.SetModified(false);
    site.SetModified(false);
    // Setting the same state twice still reports twice; the handler is not limited to real
    // changes.
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(site.Modified());

    site.SetModified(true);
    EXPECT_TRUE(site.Modified());
    // Only setting the flag to true asks the main window for a reset. The two calls with false
    // before it have added nothing.
    EXPECT_EQ(main.resets, 1);

    // Modified() combines the site's own flag with those of its parts. The site's flag is cleared
    // first, and the theme's is taken back before the media library's is set, so that each part is
    // shown to be enough alone.
    site.SetModified(false);
    site.FNewTheme->FModified = true;
    EXPECT_TRUE(site.Modified());
    site.FNewTheme->FModified = false;
    site.FMediaLib->FModified = true;
    EXPECT_TRUE(site.Modified());
    site.FContactsModified = site.FUsersModified = site.FSiteFieldModified = true;
    site.SetModified(false);
    EXPECT_FALSE(site.FMediaLib->FModified || site.FContactsModified || site.FUsersModified ||
                 site.FSiteFieldModified);
    // Two calls before the true, the true itself, the false before the theme check and the last
    // false make 5. Setting the flags of the parts directly reports nothing.
    EXPECT_EQ(calls, 5);
}

// SetModified may be called from a worker, but its handler has to run on the UI thread, and the
// call must not return before the handler has finished.
TEST_F(SiteTest, SetModified_FromAnotherThreadRunsTheHandlerOnTheUIThread)
{
    QThread *handlerThread = nullptr;
    TQxSite site(siteFile(), false, [&](TQxSite *) { handlerThread = QThread::currentThread(); });
    bool handledBeforeReturn = false;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        site.SetModified(true);
        // Read in the worker right after the call, so it is true only if the call really waited. A
        // handler that was merely queued would leave the pointer null at this point.
        handledBeforeReturn = handlerThread != nullptr;
    }));
    // A plain wait without a time limit would deadlock: the worker waits for the handler, and the
    // handler waits for this thread's event loop. Waiting 10 ms at a time lets events be processed
    // in between.
    worker->start();
    // The worker waits for the UI thread, which must go on processing events meanwhile.
    while (!worker->wait(10))
        QCoreApplication::processEvents();
    EXPECT_EQ(handlerThread, QCoreApplication::instance()->thread());
    EXPECT_TRUE(handledBeforeReturn);
    EXPECT_TRUE(site.Modified());
}

// Save(true) writes only the document and leaves the modified state alone; Save(false) saves
// everything and clears it. Both keep the document they replace as ".bak".
TEST_F(SiteTest, Save_DocumentAloneKeepsModifiedStateFullSaveClearsIt)
{
    writeDocument(QStringLiteral("<?xml version=\"1.0\"?><site><general><title>Old</title>"
                                 "</general></site>"));
    const QByteArray before = ReadBytes(siteFile());
    TQxSite site(siteFile(), true);
    site.FXMLData->WriteString(QStringLiteral("site.general.title"), QStringLiteral("Neu ü"));
    site.SetModified(true);

    ASSERT_TRUE(site.Save(true));
    EXPECT_TRUE(site.Modified());
    const QByteArray saved = ReadBytes(siteFile());
    // The document was written without saying how it is encoded; the saved one starts with a byte
    // order mark and holds the umlaut as two UTF-8 bytes.
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF<?xml"));
    EXPECT_TRUE(saved.contains("<title>Neu \xC3\xBC</title>"));
    EXPECT_EQ(ReadBytes(siteFile() + QStringLiteral(".bak")), before);
    EXPECT_GT(site.FXMLData->ReadDateTime(QStringLiteral("site.general.lastmodificationdate")),
              40000.0);

    ASSERT_TRUE(site.Save(false));
    EXPECT_FALSE(site.Modified());
    // The backup moves on with every save: after the second one it holds the result of the first,
    // no longer the original document.
    EXPECT_EQ(ReadBytes(siteFile() + QStringLiteral(".bak")), saved);

    TQxSite reopened(siteFile(), false);
    EXPECT_EQ(reopened.FXMLData->ReadString(QStringLiteral("site.general.title")),
              QStringLiteral("Neu ü"));
}

// Changed media make the last picture optimisation out of date, so a full save with a modified
// library sets its date back to 0. The date is given a value other than 0 first, or the reset
// could not be seen.
TEST_F(SiteTest, Save_ModifiedMediaLibraryResetsPictureOptimisationDate)
{
    TQxSite site(siteFile(), true);
    site.FXMLData->WriteDateTime(QStringLiteral("site.general.lastimgoptimdate"), 45000.5);
    site.FMediaLib->FModified = true;
    ASSERT_TRUE(site.Save(false));
    EXPECT_EQ(site.LastImgOptimDate(), 0.0);
    EXPECT_TRUE(QFileInfo::exists(siteDir() + QStringLiteral("/medialib.xml")));
    EXPECT_FALSE(site.Modified());
}

TEST_F(SiteTest, SaveFailure_KeepsPreviousDocumentAndModifiedState)
{
    writeDocument(
        QStringLiteral(
            "<?xml version=\"1.0\"?><site><general><qxversion>%1</qxversion><title>Old</title>"
            "</general></site>")
            .arg(ProgramFileVersion()));
    const QByteArray before = ReadBytes(siteFile());
    TQxSite site(siteFile(), true);
    // Gives the site a snapshot that a successful save would clear away, so that its survival
    // after the failure means something.
    site.GCSnapshotFile(site.FDirData + QStringLiteral("messages.txt"));
    // 100000 characters cannot fit below the limit of 4096 bytes, so writing the new document is
    // bound to break off partway.
    site.FXMLData->WriteString(QStringLiteral("site.general.payload"), QString(100000, u'x'));
    site.SetModified(true);
    {
        ScopedFileSizeLimit full(4096);
        EXPECT_FALSE(site.Save(false));
    }
    EXPECT_FALSE(site.SaveError().isEmpty());
    EXPECT_TRUE(site.Modified());
    EXPECT_EQ(ReadBytes(siteFile()), before);
    // Neither a half-written temporary file nor a new ".bak" stays behind, and the document itself
    // was seen to be unchanged just above.
    EXPECT_EQ(QDir(siteDir()).entryList(QDir::Files), QStringList{QStringLiteral("site13.xml")});
    // A failed save is no save: the snapshots of the last saved state stay.
    EXPECT_TRUE(QFileInfo(site.FDirData + QStringLiteral("_temp/gc_snapfiles")).isDir());

    // The site folder itself gone and a file in its place.
    ASSERT_TRUE(QDir().rename(siteDir(), siteDir() + QStringLiteral("-moved")));
    WriteBytes(siteDir(), "in the way");
    EXPECT_FALSE(site.Save(false));
    EXPECT_TRUE(site.Modified());
    // The old paths now lead through a plain file, so this save cannot create anything. The
    // document in the renamed folder is not touched either.
    EXPECT_EQ(ReadBytes(siteDir() + QStringLiteral("-moved/site13.xml")), before);
}

// The shop folder holds generated files that can be built again, but while publishing they may be
// in use, so the call must then leave them alone. Otherwise it removes the contents and keeps the
// folder itself.
TEST_F(SiteTest, CartFilesDirty_EmptiesShopFolderUnlessPublishing)
{
    TQxSite site(siteFile(), false);
    const QString shop = site.FDirOutput + QStringLiteral("_qxsc/");
    QDir().mkpath(shop + QStringLiteral("sub"));
    WriteBytes(shop + QStringLiteral("cart.js"), "js");
    WriteBytes(shop + QStringLiteral("noext"), "x");
    WriteBytes(shop + QStringLiteral("sub/a.php"), "php");
    // A file without write permission must not stop the folder from being emptied.
    QFile::setPermissions(shop + QStringLiteral("cart.js"), QFileDevice::ReadOwner);

    main.FPublishing = true;
    site.CartFilesDirty();
    // Only the top level is listed: cart.js, noext and sub make 3, and the file inside sub is not
    // counted.
    EXPECT_EQ(QDir(shop).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3);

    main.FPublishing = false;
    site.CartFilesDirty();
    EXPECT_TRUE(QFileInfo(shop).isDir());
    // Hidden entries are included, so that a file left behind under a dotted name would be
    // noticed. The entries "." and ".." have to be left out, or no folder would ever be empty.
    EXPECT_TRUE(QDir(shop).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// The folder appears only after the opening, so the answer has to come from the disk on each call
// and not from a value stored by the constructor.
TEST_F(SiteTest, IsGitEnabled_FollowsTheRepositoryFolder)
{
    TQxSite site(siteFile(), false);
    EXPECT_FALSE(site.IsGitEnabled());
    QDir().mkpath(siteDir() + QStringLiteral("/.git"));
    EXPECT_TRUE(site.IsGitEnabled());
}

// With no lcid in the document a usable value must still come out, and FML_LCID has to agree with
// it. Once the document has a value, that one wins, even though the default was asked for before.
TEST_F(SiteTest, SiteLCID_DefaultsToTheUsersLocale)
{
    TQxSite site(siteFile(), false);
    EXPECT_GT(site.SiteLCID(), 0);
    EXPECT_EQ(site.FML_LCID, quint32(site.SiteLCID()));
    site.FXMLData->WriteInteger(QStringLiteral("site.general.lcid"), 1036);
    EXPECT_EQ(site.SiteLCID(), 1036);
}

// A save interrupted at any moment (the program killed, the power gone) must leave a document
// that reads either as the one before or as the one being saved, never a mixture or nothing.
TEST_F(SiteTest, SaveKilledAtAnyMoment_LeavesOldOrNewDocument)
{
    // The payload of 8 MiB makes the save last long enough for a random kill to land in the middle
    // of it.
    const QString payloadSize = QString::number(8 * 1024 * 1024);
    // Runs the child and, unless killAfterMs is negative, kills it that long after it began to
    // save; returns how long the save took when it was not killed.
    const auto runChild = [&](int killAfterMs) {
        QProcess child;
        child.start(TestSiteChild(),
                    {QStringLiteral("save"), siteFile(), QStringLiteral("new"), payloadSize});
        EXPECT_TRUE(child.waitForStarted());
        // Leaves the loop when a line has arrived, and also when the child ends or stays silent
        // for 30 seconds. In those cases the comparison after it reports the failure.
        while (!child.canReadLine() && child.waitForReadyRead(30000)) {
        }
        EXPECT_EQ(child.readLine().trimmed(), "saving");
        // Started only after the child's message, so the time a process needs to start does not
        // count as saving time.
        QElapsedTimer saving;
        saving.start();
        // The kill is sent only if the child is still running after the delay. For a finished
        // process processId() gives 0, and kill() with 0 would hit this test's own process group.
        // SIGKILL cannot be caught, so the child gets no chance to tidy up.
        if (killAfterMs >= 0 && !child.waitForFinished(killAfterMs))
            ::kill(pid_t(child.processId()), SIGKILL);
        child.waitForFinished(30000);
        return int(saving.elapsed());
    };

    writeDocument(QStringLiteral("<?xml version=\"1.0\"?><site><general><marker>old</marker>"
                                 "</general></site>"));
    const QByteArray oldDocument = ReadBytes(siteFile());
    // One run without a kill measures how long a save takes; the random delays below are drawn
    // from that span.
    const int saveTime = runChild(-1);
    const QByteArray newDocument = ReadBytes(siteFile());
    ASSERT_TRUE(newDocument.contains("<marker>new</marker>"));

    int sawOld = 0;
    int sawNew = 0;
    for (int i = 0; i < 20; ++i) {
        // Each round starts again from the old document, otherwise a completed save in one round
        // would hide what happened in the next.
        WriteBytes(siteFile(), oldDocument);
        // The upper bound is exclusive, so the + 1 lets the delay reach the full save time: with
        // 120 ms measured, it lies between 0 and 120.
        const int killAfter = int(QRandomGenerator::global()->bounded(saveTime + 1));
        SCOPED_TRACE(killAfter);
        runChild(killAfter);
        const QByteArray now = ReadBytes(siteFile());
        // The creation and modification dates differ between runs; everything else must be one
        // of the two documents, and it must parse completely.
        if (now == oldDocument) {
            ++sawOld;
            continue;
        }
        // A saved document begins with a byte order mark, which has to go before the text is
        // handed to the parser.
        QString text = QString::fromUtf8(now);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        TXMLParser parsed;
        ASSERT_TRUE(parsed.Parse(text)) << now.left(200).constData();
        EXPECT_EQ(parsed.ReadString(QStringLiteral("site.general.marker")), QStringLiteral("new"));
        // The full length shows that the long text was not cut short, which a matching marker
        // alone would not prove.
        EXPECT_EQ(parsed.ReadString(QStringLiteral("site.general.payload")).size(),
                  payloadSize.toInt());
        ++sawNew;
    }
    EXPECT_EQ(sawOld + sawNew, 20);
}

// A save killed between writing and renaming leaves its temporary file behind. The instance that
// holds the site's lock removes such files when it opens the site; without the lock they may be
// another instance's save under way. Files of other names are the user's.
TEST_F(SiteTest, InterruptedSaveLeftovers_GoOnlyWhenTheSiteIsOpenedWithItsLock)
{
    writeDocument(QStringLiteral("<?xml version=\"1.0\"?><site><general><lcid>1033</lcid>"
                                 "<qxversion>13.0.6.1006</qxversion></general></site>"));
    // Names that count as leftovers have a run of letters and digits between the file name and
    // ".tmp", here 10 or 13 characters long. The ".bak.tmp" names of the two site documents count
    // too, but only in the site folder itself.
    const QStringList leftovers = {"site13.xml.1y2p0ij32e8e7.tmp",
                                   "Data/contacts.xml.abcdefghij.tmp",
                                   "Data/_shopcart/payments/payment-1.xml.3w5e11264sgsf.tmp",
                                   "Data/_temp/zanvoparag/zanvo-parag.xml.9876543210.tmp",
                                   "site13.xml.bak.tmp",
                                   "site.xml.bak.tmp"};
    // Near misses that must stay: "old" is too short for such a run, two names have none at all,
    // one does not end in ".tmp", and the last has a backup name but lies in Data.
    const QStringList userFiles = {"site13.xml.old.tmp", "notes.tmp", "Data/contacts.xml.tmp",
                                   "Data/x.1y2p0ij32e8e7.tmp.txt", "Data/site13.xml.bak.tmp"};
    for (const QString &name : leftovers + userFiles) {
        QDir().mkpath(QFileInfo(siteDir() + u'/' + name).absolutePath());
        WriteBytes(siteDir() + u'/' + name, "x");
    }
    const auto present = [this](const QStringList &names) {
        QStringList found;
        for (const QString &name : names) {
            if (QFileInfo::exists(siteDir() + u'/' + name))
                found << name;
        }
        return found;
    };

    // The site is opened and destroyed at once, so only the effect of the opening remains on disk
    // and no site object is alive during the next step.
    std::make_unique<TQxSite>(siteFile(), true).reset();
    EXPECT_EQ(present(leftovers), leftovers) << "nobody holds the lock";
    {
        QProcess holder;
        holder.start(TestSiteChild(), {QStringLiteral("lock"), siteFile()});
        // The child has to report that it holds the lock before the site is opened, or the check
        // could run while the lock is still free.
        while (!holder.canReadLine())
            ASSERT_TRUE(holder.waitForReadyRead(10000)) << "the child did not take the lock";
        ASSERT_EQ(holder.readLine().trimmed(), QByteArray("locked"));
        std::make_unique<TQxSite>(siteFile(), true).reset();
        EXPECT_EQ(present(leftovers), leftovers) << "another instance holds the lock";
        holder.kill();
        // The child must be gone before this process tries to take the same lock below.
        ASSERT_TRUE(holder.waitForFinished(10000));
    }

    // Declared before the site, so it is destroyed after it: the lock is held for as long as the
    // site is open.
    TQxSiteLock lock;
    ASSERT_TRUE(lock.LockSite(siteFile()));
    TQxSite site(siteFile(), true);
    EXPECT_EQ(present(leftovers), QStringList());
    EXPECT_EQ(present(userFiles), userFiles);
    EXPECT_EQ(site.FXMLData->ReadString(QStringLiteral("site.general.lcid")),
              QStringLiteral("1033"));
}

// The temporary files in the site folder, wherever they come from.
static QStringList TemporaryFiles(const QString &folder)
{
    // Looks only at the folder itself, not below it. Hidden files are asked for because a listing
    // leaves out names with a leading dot otherwise.
    return QDir(folder).entryList({QStringLiteral("*.tmp")}, QDir::Files | QDir::Hidden);
}

// A save that failed after keeping its backup leaves the ".bak" as a second name of the
// document. Renaming a name onto another name of the same file does nothing, so the next save's
// temporary backup name must go some other way.
TEST_F(SiteTest, Save_WhenTheBackupIsALinkOfTheDocument_LeavesNoTemporaryFile)
{
    writeDocument(QStringLiteral("<?xml version=\"1.0\"?><site><general><title>Old</title>"
                                 "</general></site>"));
    const QByteArray before = ReadBytes(siteFile());
    // Builds that state directly: a hard link, so both names lead to the same file on disk.
    ASSERT_EQ(::link(QFile::encodeName(siteFile()).constData(),
                     QFile::encodeName(siteFile() + QStringLiteral(".bak")).constData()),
              0);
    TQxSite site(siteFile(), true);
    site.FXMLData->WriteString(QStringLiteral("site.general.title"), QStringLiteral("New"));

    ASSERT_TRUE(site.Save(true));

    EXPECT_EQ(TemporaryFiles(siteDir()), QStringList());
    // The document must be replaced by a new file. Written in place, the change would show up
    // under the ".bak" name as well, since both names share one file.
    EXPECT_EQ(ReadBytes(siteFile() + QStringLiteral(".bak")), before);
    EXPECT_TRUE(ReadBytes(siteFile()).contains("<title>New</title>"));
}

// A save killed between naming the backup and putting it in place leaves a file that the next
// opening with the lock takes for a leftover and removes; the document and its previous backup
// stay whole.
TEST_F(SiteTest, Save_KilledWhileKeepingTheBackup_LeavesALeftoverTheNextOpeningRemoves)
{
    writeDocument(QStringLiteral("<?xml version=\"1.0\"?><site><general><title>Old</title>"
                                 "</general></site>"));
    const QByteArray before = ReadBytes(siteFile());
    // A backup with its own content, so that it can be told apart from the document if the
    // interrupted save had already replaced it.
    WriteBytes(siteFile() + QStringLiteral(".bak"), "older");
    {
        TQxSite site(siteFile(), true);
        site.FXMLData->WriteString(QStringLiteral("site.general.title"), QStringLiteral("New"));
        // The exception stands for the kill: nothing of the save runs after it.
        SiteBackupLinkedHook = [] { throw std::runtime_error("killed"); };
        // The hook outlives this test, and every later save in the same process would throw if it
        // stayed set. The guard clears it on every way out of the block.
        const auto unhooked = qScopeGuard([] { SiteBackupLinkedHook = {}; });
        EXPECT_THROW(site.Save(true), std::runtime_error);
    }
    const QStringList left = TemporaryFiles(siteDir());
    ASSERT_EQ(left.size(), 1);
    // The name has to carry the backup's name and also fit the pattern for leftovers checked next.
    // If it did not fit, the next opening would leave the file lying there for good.
    EXPECT_TRUE(left.first().startsWith(QStringLiteral("site13.xml.bak.")))
        << left.first().toStdString();
    EXPECT_TRUE(IsAtomicWriteLeftover(left.first())) << left.first().toStdString();
    EXPECT_EQ(ReadBytes(siteFile()), before);
    EXPECT_EQ(ReadBytes(siteFile() + QStringLiteral(".bak")), "older");
    // SaveLeftovers only lists, with full paths. The file is removed by the opening below, which
    // first takes the lock.
    EXPECT_EQ(TQxSite::SaveLeftovers(siteDir()), QStringList({siteDir() + u'/' + left.first()}));

    TQxSiteLock lock;
    ASSERT_TRUE(lock.LockSite(siteFile()));
    TQxSite reopened(siteFile(), true);
    EXPECT_EQ(TemporaryFiles(siteDir()), QStringList());
    EXPECT_EQ(ReadBytes(siteFile()), before);
}

// Opening and saving with the data

TEST_F(SiteTest, DamagedDocument_RefusesToOpenAndDeletesNothing)
{
    writeDocument(QStringLiteral("<?xml version=\"1.0\"?><site><general><qxversion>13.0.6.1006"
                                 "</qxversion></general><topics><topic uid=\"a\" type=\"page\">"));
    const QByteArray damaged = ReadBytes(siteFile());
    QDir().mkpath(siteDir() + QStringLiteral("/Data/_downloads"));
    WriteBytes(siteDir() + QStringLiteral("/Data/_downloads/manual.pdf"), "pdf");
    QDir().mkpath(siteDir() + QStringLiteral("/Design/_media"));
    WriteBytes(siteDir() + QStringLiteral("/Design/_media/orphan.pdf"), "pdf");

    EXPECT_THROW(TQxSite(siteFile(), true), std::runtime_error);
    EXPECT_EQ(main.FCurrentSite, nullptr);
    EXPECT_EQ(ReadBytes(siteDir() + QStringLiteral("/Data/_downloads/manual.pdf")), "pdf");
    EXPECT_EQ(ReadBytes(siteDir() + QStringLiteral("/Design/_media/orphan.pdf")), "pdf");

    // Without its data the part read serves for reading, but is never saved over the file.
    TQxSite site(siteFile(), false);
    EXPECT_TRUE(site.DocumentDamaged());
    EXPECT_FALSE(site.Save(true));
    EXPECT_FALSE(site.SaveError().isEmpty());
    EXPECT_EQ(ReadBytes(siteFile()), damaged);
}

TEST_F(SiteTest, DamagedDocument_MessageNamesThePlaceAndTheError)
{
    const QString text = QStringLiteral(
        "<?xml version=\"1.0\"?>\r\n<site>\r\n<general><qxversion>13.0.6.1006</qxversion>"
        "</general>\r\n<topics <topic uid=\"a\"/></topics>\r\n</site>");
    writeDocument(text);
    try {
        TQxSite site(siteFile(), true);
        ADD_FAILURE() << "the damaged document was opened";
    } catch (const std::runtime_error &error) {
        // The search text ends with a blank, so it passes over "<topics " and finds the inner tag.
        // The offset is counted from 0 over the whole text, line breaks included.
        const QString offset = QStringLiteral("offset %1").arg(text.indexOf(u"<topic "));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("line 4, column 9"));
        EXPECT_THAT(error.what(), ::testing::HasSubstr(offset.toStdString()));
        EXPECT_THAT(error.what(), ::testing::HasSubstr("Unexpected \"<\" inside a start tag"));
    }
}

// These documents can be cut into tags but are no site: a wrong root, several roots, none at all,
// or names that XML does not allow. Each must be refused with a message that says which of these
// it is.
TEST_F(SiteTest, DamagedDocument_WithoutOneSiteRootOrWithABadName)
{
    QDir().mkpath(siteDir());
    const QByteArray decl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
    const struct
    {
        QByteArray document;
        const char *reason; // a part of the message
    } cases[] = {
        {decl + "<other><general><title>T</title></general></other>", "root element is \"other\""},
        {decl + "<site><general/></site>\r\n<extra/>", "2 root elements"},
        {decl + "<a/><b/>", "2 root elements"},
        {decl, "no element \"site\""},
        {"stray words", "no element \"site\""},
        {decl + "<site><general><title>T</title></general><a&lt;b/></site>", "name"},
        {"<\x90><&lt;</q><y</", "name"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.document.toStdString());
        WriteBytes(siteFile(), c.document);
        try {
            TQxSite site(siteFile(), true);
            // Without this line an opening that wrongly succeeds would pass unnoticed, as the
            // checks stand in the catch block.
            ADD_FAILURE() << "the damaged document was opened";
        } catch (const std::runtime_error &error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("is damaged"));
            EXPECT_THAT(error.what(), ::testing::HasSubstr(c.reason));
        }
        EXPECT_EQ(main.FCurrentSite, nullptr);

        // Read without its data, it gets no root of its own and is never saved.
        TQxSite site(siteFile(), false);
        EXPECT_TRUE(site.DocumentDamaged());
        // "<a/><b/>" already has two roots; a "site" root added by the opening would make three.
        EXPECT_LE(site.FXMLData->Count(), 2);
        EXPECT_FALSE(site.Save(true));
        EXPECT_EQ(ReadBytes(siteFile()), c.document);
    }
}

// One stray byte in a document that says it is UTF-8 is damage at one place: the rest stays
// UTF-8, the user learns where, and the file is left alone until the site is saved.
TEST_F(SiteTest, DeclaredUTF8WithAStrayByte_OpensAsUTF8AndTellsWhere)
{
    // Stamping one document with the running program's version keeps it out of the text upgrade,
    // so both ways of reading are covered by the same checks.
    const QByteArray version = ProgramFileVersion().toLatin1();
    const struct
    {
        const char *label;
        QByteArray document;
    } cases[] = {
        // The program's own layout: read from the bytes as they stand.
        {"current", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<site>\r\n"
                    "\t<general>\r\n\t\t<qxversion>" +
                        version +
                        "</qxversion>\r\n\t\t<title>Caf\xC3\xA9 M\xC3\xBCller</title>\r\n"
                        "\t\t<note>ab\xFF</note>\r\n\t</general>\r\n</site>"},
        // An older document, brought up to date as a text.
        {"older", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n\r\n<site>\r\n"
                  "\t<general>\r\n\t\t<qxversion>12.0.0.1</qxversion>\r\n"
                  "\t\t<title>Caf\xC3\xA9 M\xC3\xBCller</title>\r\n"
                  "\t\t<note>ab\xFF</note>\r\n\t</general>\r\n</site>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QDir().mkpath(siteDir());
        WriteBytes(siteFile(), c.document);
        const QString bak = siteFile() + QStringLiteral(".bak");
        WriteBytes(bak, "the previous save");
        main.messages.clear();
        {
            TQxSite site(siteFile(), true);
            EXPECT_FALSE(site.DocumentDamaged());
            EXPECT_EQ(site.FXMLData->ReadString(QStringLiteral("site.general.title")),
                      u"Café Müller"_qs);
            EXPECT_EQ(site.FXMLData->ReadString(QStringLiteral("site.general.note")),
                      u"ab\uFFFD"_qs);
            // Exactly one message: the damage is reported once, and the site still opens.
            ASSERT_EQ(main.messages.size(), 1);
            EXPECT_THAT(main.messages.at(0).toStdString(),
                        ::testing::HasSubstr("line 7, column 11"));
            EXPECT_THAT(main.messages.at(0).toStdString(), ::testing::HasSubstr("site13.xml.bak"));
            // Opening writes nothing: neither the document nor its backup.
            EXPECT_EQ(ReadBytes(siteFile()), c.document);
            EXPECT_EQ(ReadBytes(bak), "the previous save");

            site.SetModified(true);
            ASSERT_TRUE(site.Save(true));
        }
        const QByteArray saved = ReadBytes(siteFile());
        EXPECT_TRUE(saved.contains("<title>Caf\xC3\xA9 M\xC3\xBC"
                                   "ller</title>"));
        // The replacement character takes the place of the stray byte and is now stored as its
        // three UTF-8 bytes.
        EXPECT_TRUE(saved.contains("<note>ab\xEF\xBF\xBD</note>"));
        // These bytes would show a double encoding: if C3 A9 were read as two single-byte
        // characters, the first of them would be saved again as C3 83.
        EXPECT_FALSE(saved.contains("\xC3\x83"));
        // The save keeps the file as it was opened, damaged bytes and all.
        EXPECT_EQ(ReadBytes(bak), c.document);

        // Saved, the site opens without a word.
        main.messages.clear();
        TQxSite again(siteFile(), true);
        EXPECT_EQ(again.FXMLData->ReadString(QStringLiteral("site.general.title")),
                  u"Café Müller"_qs);
        EXPECT_TRUE(main.messages.isEmpty());
    }
}

// Saving may tidy the text once, but from then on it has to be stable. The three line breaks in
// the gap become two with the first save, and three rounds of reopening and saving must not change
// them or anything else but the date.
TEST_F(SiteTest, Save_DocumentReopensAsItWasSaved)
{
    // A declaration value holding "?>", text in front of a child element, an empty line in it.
    writeDocument(
        QStringLiteral("<?xml version=\"1.0\" a=\"?&gt;\"?><site><general><qxversion>%1"
                       "</qxversion><title>Title</title><note>x<b/></note><gap>x\r\n\r\n\r\ny<b/>"
                       "</gap>"
                       "</general><topics><topic uid=\"a\" type=\"page\"/></topics></site>")
            .arg(ProgramFileVersion()));
    {
        TQxSite site(siteFile(), true);
        site.SetModified(true);
        ASSERT_TRUE(site.Save(false));
    }
    const QByteArray saved = ReadBytes(siteFile());
    for (int reopen = 0; reopen < 3; ++reopen) {
        SCOPED_TRACE(reopen);
        TQxSite site(siteFile(), true);
        EXPECT_FALSE(site.DocumentDamaged());
        EXPECT_EQ(site.FXMLData->HeaderAttr(QStringLiteral("a")), QStringLiteral("?>"));
        EXPECT_EQ(site.FXMLData->ReadString(QStringLiteral("site.general.title")),
                  QStringLiteral("Title"));
        EXPECT_EQ(site.FXMLData->FindTag(QStringLiteral("site.general.note"))->AsString(),
                  QStringLiteral("x"));
        EXPECT_EQ(site.FXMLData->FindTag(QStringLiteral("site.general.gap"))->AsString(),
                  QStringLiteral("x\r\n\r\ny"));
        EXPECT_EQ(site.FTopicList->Count(), 1);
        ASSERT_TRUE(site.Save(true));
        // Only the modification date changes from one save to the next.
        const auto withoutDate = [](const QByteArray &bytes) {
            // Cuts from the start tag up to the closing tag, so only the date itself and its start
            // tag drop out of the comparison.
            const qsizetype from = bytes.indexOf("<lastmodificationdate>");
            const qsizetype to = bytes.indexOf("</lastmodificationdate>");
            return bytes.left(from) + bytes.mid(to);
        };
        EXPECT_EQ(withoutDate(ReadBytes(siteFile())), withoutDate(saved));
    }
}

// In this old layout each topic has a document in a folder of its own. Opening takes it over into
// the topic list and then the folder is gone, as are old pages in Design. Folders such as _iserv
// hold other data and stay. The site is modified afterwards because the merged topics are not yet
// in the site document.
TEST_F(SiteTest, SiteOfVersion4_MergesTopicDocumentsAndDropsTopicFolders)
{
    QDir().mkpath(siteDir() + QStringLiteral("/Data/news"));
    QDir().mkpath(siteDir() + QStringLiteral("/Data/_iserv"));
    WriteBytes(siteDir() + QStringLiteral("/Data/news/topic.xml"),
               "<?xml version=\"1.0\"?>\r\n<topic uid=\"news\" type=\"page\"><general><name>News"
               "</name></general><data><items><item><brickvals><brickval uid=\"p1\"/></brickvals>"
               "</item></items></data></topic>");
    WriteBytes(siteDir() + QStringLiteral("/Data/_iserv/keep.txt"), "keep");
    QDir().mkpath(siteDir() + QStringLiteral("/Design"));
    WriteBytes(siteDir() + QStringLiteral("/Design/old.html"), "old");

    writeDocument(QStringLiteral("<?xml version=\"1.0\"?><site><general><qxversion>4.2.0.100"
                                 "</qxversion></general></site>"));
    auto site = std::make_unique<TQxSite>(siteFile(), true);

    ASSERT_EQ(site->FTopicList->Count(), 1);
    EXPECT_EQ(site->FTopicList->Topic(0)->TopicName(), QStringLiteral("News"));
    EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/Data/news")));
    EXPECT_EQ(ReadBytes(siteDir() + QStringLiteral("/Data/_iserv/keep.txt")), "keep");
    EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/Design/old.html")));
    EXPECT_TRUE(site->Modified());
}

// A missing version counts as old for the text upgrade, but it must not cost the document the
// topics it already holds.
TEST_F(SiteTest, DocumentWithoutVersionKeepsItsTopics)
{
    auto site = openSite(QStringLiteral("<topics><topic uid=\"a\" type=\"page\"/></topics>"));
    EXPECT_EQ(site->FTopicList->Count(), 1);
}

// The opening copies only part of the templates and also clears out old files in the site's own
// script folder. Here jquery.js and wait.svg arrive, while the other five templates do not, and
// the colorbox images and the ie6 folder already there disappear.
TEST_F(SiteTest, Opening_RefreshesTheScriptFolderFromTheProgramTemplates)
{
    // Has to be set before the site is opened, since the constructor does the copying.
    main.dataDir = filePath(QStringLiteral("program")) + u'/';
    const QString scripts = main.dataDir + QStringLiteral("templates/scripts/");
    for (const char *name : {"jquery/jquery.js", "capchk.js", "_design/editor.js", "sub/search.js",
                             "colorbox/images/border.png", "img/wait.svg", "img/wait.html"}) {
        QDir().mkpath(QFileInfo(scripts + QLatin1String(name)).path());
        // Each file contains its own name, so the check on the copy also shows that it came from
        // the right template.
        WriteBytes(scripts + QLatin1String(name), name);
    }
    QDir().mkpath(siteDir() + QStringLiteral("/Design/_scripts/colorbox/images/ie6"));
    WriteBytes(siteDir() + QStringLiteral("/Design/_scripts/colorbox/images/overlay.png"), "x");

    auto site = openSite(QString());

    const QString target = site->FDirOutput + QStringLiteral("_scripts/");
    EXPECT_EQ(ReadBytes(target + QStringLiteral("jquery/jquery.js")), "jquery/jquery.js");
    EXPECT_EQ(ReadBytes(target + QStringLiteral("img/wait.svg")), "img/wait.svg");
    for (const char *absent :
         {"capchk.js", "_design/editor.js", "sub/search.js", "colorbox/images/border.png",
          "colorbox/images/overlay.png", "colorbox/images/ie6", "img/wait.html"})
        EXPECT_FALSE(QFileInfo::exists(target + QLatin1String(absent))) << absent;
}

// The text file marks a conversion that was started and never finished. The opening then switches
// both WebP options off, removes the marker so that this happens once, and leaves the site
// modified so that the change gets saved.
TEST_F(SiteTest, UnfinishedWebPConversion_SwitchesWebPOff)
{
    QDir().mkpath(siteDir());
    WriteBytes(siteDir() + QStringLiteral("/webp-in-process.txt"), "Files=3");
    writeDocument(QStringLiteral("<?xml version=\"1.0\"?><site><general><qxversion>13.0.6.1006"
                                 "</qxversion><usewebp>1</usewebp><fullwebp>1</fullwebp>"
                                 "</general></site>"));
    auto site = std::make_unique<TQxSite>(siteFile(), true);
    // The default passed is true, so a removed element would fail the check; false has to be
    // stored in the document.
    EXPECT_FALSE(site->FXMLData->ReadBool(QStringLiteral("site.general.usewebp"), true));
    EXPECT_FALSE(site->FXMLData->ReadBool(QStringLiteral("site.general.fullwebp"), true));
    EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/webp-in-process.txt")));
    EXPECT_TRUE(site->Modified());
}

TEST_F(SiteTest, FailedSave_DeletesNothing)
{
    QDir().mkpath(siteDir() + QStringLiteral("/Data/_downloads"));
    auto site = openSite(QStringLiteral("<general><qxversion>13.0.6.1006</qxversion></general>"));
    // Left behind after the opening's own collection: a download that nothing names.
    WriteBytes(site->FDirData + QStringLiteral("_downloads/orphan.zip"), "zip");
    site->FXMLData->WriteString(QStringLiteral("site.general.payload"), QString(100000, u'x'));
    site->SetModified(true);
    {
        // The limit ends with this block, which is why the same payload can be saved in the second
        // attempt.
        ScopedFileSizeLimit full(4096);
        EXPECT_FALSE(site->Save(false));
    }
    EXPECT_EQ(ReadBytes(site->FDirData + QStringLiteral("_downloads/orphan.zip")), "zip");
    EXPECT_TRUE(site->Modified());

    // The counterpart: after a save that succeeds, the download that nothing names is removed. The
    // collection thus depends on the document being written first.
    ASSERT_TRUE(site->Save(false));
    EXPECT_FALSE(QFileInfo::exists(site->FDirData + QStringLiteral("_downloads/orphan.zip")));
}

TEST_F(SiteTest, Save_CommitsAVersionedSiteOncePerSave)
{
    if (QStandardPaths::findExecutable(QStringLiteral("git")).isEmpty())
        GTEST_SKIP() << "git is not installed";
    // Opened before the repository exists. This works because IsGitEnabled looks for the folder
    // each time it is asked.
    auto site = openSite(QStringLiteral("<general><qxversion>13.0.6.1006</qxversion></general>"));
    const auto git = [&](const QStringList &arguments) {
        QProcess process;
        process.setWorkingDirectory(siteDir());
        process.start(QStringLiteral("git"), arguments);
        process.waitForFinished(30000);
        return QString::fromUtf8(process.readAllStandardOutput());
    };
    git({QStringLiteral("init"), QStringLiteral("-q")});
    // Git refuses to commit without a name and an address, and the machine running the test may
    // have none configured, so they are set for this repository alone.
    git({QStringLiteral("config"), QStringLiteral("user.name"), QStringLiteral("Test")});
    git({QStringLiteral("config"), QStringLiteral("user.email"),
         QStringLiteral("test@example.org")});
    ASSERT_TRUE(site->IsGitEnabled());

    site->SetModified(true);
    ASSERT_TRUE(site->Save(false));
    site->FXMLData->WriteString(QStringLiteral("site.general.title"), QStringLiteral("Two"));
    site->SetModified(true);
    ASSERT_TRUE(site->Save(false));

    // Prints one subject per commit. The output ends with a line break, and the empty part after
    // it would otherwise be counted as a third entry.
    const QStringList log = git({QStringLiteral("log"), QStringLiteral("--format=%s")})
                                .split(u'\n', Qt::SkipEmptyParts);
    // Two saves, two commits: a save must neither split its changes over several commits nor leave
    // them uncommitted.
    ASSERT_EQ(log.size(), 2);
    for (const QString &subject : log)
        EXPECT_TRUE(subject.endsWith(QLatin1String(" save website changes")))
            << subject.toStdString();
}

} // namespace uqxSite_test
