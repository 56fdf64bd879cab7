/*
 * Tests the decisions behind the home screen for sites: the texts of the site entries, the
 * selection after a delete, the menu with its pages, the name of a new site and the advice. Most
 * of these functions take plain values and return text, numbers or a status, so tables of cases
 * cover them without any window. The checks that look for files work in a temporary folder, and
 * the advice is computed from a site opened through the fixture and a moment passed in as "now".
 * Reading advice or dates must leave the site unmodified.
 */
#include "settings/uqxSiteHome.h"

#include "SharedUni/sNKDateTime.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxSettingAccess.h"

#include "support/FileBytes.h"
#include "support/SiteAdvice.h"
#include "support/SiteFixture.h"
#include "support/TempHome.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <functional>

namespace uqxSiteHome_test {

namespace {

// Makes the folders above the file first, then writes one byte. An existing file is overwritten.
// The result is false when the file cannot be opened or the byte is not written, so that callers
// can assert it.
bool MakeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

using SiteHomeFiles = TempHomeTest;

} // namespace

// The template marks are put on before the title is tested for blanks, and an empty site skips the
// marks. So a blank title gives "<no title>" except for a template, whose marks already fill the
// text.
TEST(SiteHome, EntryTitle_TemplateMarksAndNoTitle)
{
    struct Case
    {
        const char *title;
        bool bEmpty;
        bool bTemplate;
        const char *expected;
    };
    const Case cases[] = {
        {"My shop", false, false, "My shop"},
        {"", false, false, "<no title>"},
        {"  \t", false, false, "<no title>"},
        {"Shop", false, true, "   << Shop >>"},
        // The marks alone are not blank: a template without title keeps them.
        {"", false, true, "   <<  >>"},
        // An empty site is drawn in red, never as a template.
        {"Shop", true, true, "Shop"},
        {" ", true, true, "<no title>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(SiteEntryTitle(QString::fromUtf8(c.title), c.bEmpty, c.bTemplate),
                  QString::fromUtf8(c.expected));
    }
}

// The mark of a template is a file template.ini in the same folder. The same path is asked before
// and after that file is made, so the answer has to come from the disk each time.
TEST_F(SiteHomeFiles, EntryTitle_TemplateFileBesideTheSiteFile)
{
    const QString site = filePath(QStringLiteral("tpl/site13.xml"));
    ASSERT_TRUE(MakeFile(site));
    EXPECT_FALSE(IsTemplateSiteFile(site));
    ASSERT_TRUE(MakeFile(filePath(QStringLiteral("tpl/template.ini"))));
    EXPECT_TRUE(IsTemplateSiteFile(site));
    // Only the site's own folder counts, not a folder above it.
    const QString inner = filePath(QStringLiteral("tpl/inner/site13.xml"));
    ASSERT_TRUE(MakeFile(inner));
    EXPECT_FALSE(IsTemplateSiteFile(inner));
}

// The text is made in three steps: the file name is cut off, a leading sites folder is shortened
// to its last name, and each "&" is doubled. The comparison with the sites folder has to come
// before the doubling, or "/srv/R&D/Zanvo Sites/" would no longer match. Doubling keeps a label
// from taking "&" as the mark of a shortcut key.
TEST(SiteHome, EntryFolderText_SitesFolderPrefixAndAmpersands)
{
    const QString sites = QStringLiteral("/home/ann/Documents/Zanvo Sites/");
    struct Case
    {
        const char *sitefile;
        const char *sitesDir;
        const char *expected;
    };
    const Case cases[] = {
        {"/home/ann/Documents/Zanvo Sites/bakery/site13.xml", nullptr, "Zanvo Sites/bakery/"},
        {"/home/ann/Documents/Zanvo Sites/old/site.xml", nullptr, "Zanvo Sites/old/"},
        {"/home/ann/Documents/Zanvo Sites/old/SITE7.XML", nullptr, "Zanvo Sites/old/"},
        {"/home/ann/Documents/Zanvo Sites/old/site12.xml", nullptr, "Zanvo Sites/old/"},
        {"/media/usb/Tom & Jerry/site13.xml", nullptr, "/media/usb/Tom && Jerry/"},
        {"/home/ann/Documents/Zanvo Sites/A&B/site13.xml", nullptr, "Zanvo Sites/A&&B/"},
        // A sites folder holding "&" is still recognised.
        {"/srv/R&D/Zanvo Sites/x/site13.xml", "/srv/R&D/Zanvo Sites/", "Zanvo Sites/x/"},
        // The sites folder given without its final separator.
        {"/srv/Zanvo Sites/x/site13.xml", "/srv/Zanvo Sites", "Zanvo Sites/x/"},
        // A sibling folder whose name only begins like the sites folder is not inside it.
        {"/home/ann/Documents/Zanvo Sites2/x/site13.xml", nullptr,
         "/home/ann/Documents/Zanvo Sites2/x/"},
        // A folder named like a site file is shown whole.
        {"/data/site.xml.d/site13.xml", nullptr, "/data/site.xml.d/"},
        {"/data/x/site13.xml", "", "/data/x/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sitefile);
        // A null folder stands for the usual one above, while an empty text is passed on and means
        // that there is no sites folder to shorten.
        const QString dir = c.sitesDir ? QString::fromUtf8(c.sitesDir) : sites;
        EXPECT_EQ(SiteEntryFolderText(QString::fromUtf8(c.sitefile), dir),
                  QString::fromUtf8(c.expected));
    }
}

// Count and selection are those before the delete. The entry above is selected next, so 3 becomes
// 2, and the first entry stays at 0. The two lists part when their last entry goes: the former
// sites give -1, the other list 0.
TEST(SiteHome, IndexAfterDelete)
{
    struct Case
    {
        bool bFormer;
        int count;
        int selected;
        int expected;
    };
    const Case cases[] = {
        {false, 5, 3, 2},
        {false, 5, 0, 0},
        {false, 1, 0, 0},
        {true, 5, 3, 2},
        {true, 2, 0, 0},
        {true, 2, 1, 0},
        // The last former site deleted: nothing is selected.
        {true, 1, 0, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.bFormer << " " << c.count << " " << c.selected);
        EXPECT_EQ(SiteIndexAfterDelete(c.bFormer, c.count, c.selected), c.expected);
    }
}

// Each case goes through two functions: the Tag and the empty state give an action, and the action
// gives its menu entry. None and NewSite have no entry, so their text is empty.
TEST(SiteHome, TagActions)
{
    using A = TQxSiteHomeAction;
    struct Case
    {
        int tag;
        bool bEmpty;
        A action;
        const char *entry;
    };
    const Case cases[] = {
        {0, false, A::None, ""},
        {1, false, A::None, ""},
        {2, false, A::Backup, "nklBackup"},
        {3, false, A::General, "nklGeneral"},
        {4, false, A::NewSite, ""},
        {5, false, A::None, ""},
        {6, false, A::Restore, "nklRestore"},
        {7, false, A::Git, "nklGit"},
        {99, false, A::None, ""},
        // An empty site goes to the new-site wizard whatever the Tag.
        {0, true, A::NewSite, ""},
        {3, true, A::NewSite, ""},
        {7, true, A::NewSite, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.tag << " " << c.bEmpty);
        const A action = SiteHomeTagAction(c.tag, c.bEmpty);
        EXPECT_EQ(action, c.action);
        EXPECT_EQ(SiteHomeMenuEntry(action), QString::fromUtf8(c.entry));
    }
}

// Goes from the entry to its page and back, so that the two directions cannot drift apart. An
// entry that opens no page gives -1, as does a name without its prefix.
TEST(SiteHome, MenuEntriesPagesAndPublishing)
{
    struct Case
    {
        const char *entry;
        int page;
        // Counts for entries with a page; the value is not looked at when the page is -1.
        bool bRefusedWhilePublishing;
    };
    const Case cases[] = {
        {"nklGeneral", 0, false},
        {"nklBackup", 1, false},
        {"nklRestore", 2, true},
        {"nklUSB", 3, true},
        // The entry and its page differ in case.
        {"nklGit", 4, true},
        {"nklNewSite", -1, false},
        {"nklOpenSite", -1, false},
        {"nklZanvoBlog", -1, false},
        {"General", -1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        const int page = SiteHomePageIndex(QString::fromUtf8(c.entry));
        EXPECT_EQ(page, c.page);
        // The questions below are about a page, and -1 is none.
        if (page >= 0) {
            EXPECT_EQ(SiteHomePageRefusedWhilePublishing(page), c.bRefusedWhilePublishing);
            // The page marks the entry that shows it.
            EXPECT_EQ(SiteHomeMenuEntryOfPage(page), QString::fromUtf8(c.entry));
        }
    }
    // The pages run from 0 to 4, so 5 and -1 are the nearest numbers outside and give an empty
    // text.
    EXPECT_EQ(SiteHomeMenuEntryOfPage(5), QString());
    EXPECT_EQ(SiteHomeMenuEntryOfPage(-1), QString());
}

// The name is judged before the folder, and the folder above before the new one. The folder name
// is the given name in lower case with blanks turned into hyphens and a separator at the end.
// "DefaultV13b" begins with "defaultv" and is reserved, while "default v" becomes "default-v" and
// passes.
TEST_F(SiteHomeFiles, NewSiteName_ChecksInOrder)
{
    const QString root = dir();
    ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/taken")));
    // A plain file takes up a name just as a folder does, so "afile" is reported as existing too.
    ASSERT_TRUE(MakeFile(root + QStringLiteral("/afile")));
    const QString missing = root + QStringLiteral("/gone");
    using S = TQxNewSiteNameCheck;
    struct Case
    {
        const char *name;
        QString rootPath;
        S::TStatus status;
        QString dirname;
    };
    const Case cases[] = {
        {"???", root, S::EmptyName, {}},
        {"", root, S::EmptyName, {}},
        // Dots alone would name the root folder or its parent; a leading dot a hidden folder.
        {"...", root, S::EmptyName, {}},
        {".", root, S::EmptyName, {}},
        {"..", root, S::EmptyName, {}},
        {".hidden", root, S::EmptyName, {}},
        {"DefaultV13b", root, S::ReservedName, {}},
        {"default v", root, S::Ok, QStringLiteral("default-v/")},
        {"My Site", root, S::Ok, QStringLiteral("my-site/")},
        {"my.site", root, S::Ok, QStringLiteral("my.site/")},
        {"Taken", root, S::FolderExists, QStringLiteral("taken/")},
        {"afile", root, S::FolderExists, QStringLiteral("afile/")},
        {"My Site", QString(), S::NoRootPath, QStringLiteral("my-site/")},
        {"My Site", missing, S::RootMissing, QStringLiteral("my-site/")},
        // A bad name is reported before a missing folder.
        {"???", QString(), S::EmptyName, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " in " << c.rootPath.toStdString());
        const TQxNewSiteNameCheck check = CheckNewSiteName(QString::fromUtf8(c.name), c.rootPath);
        EXPECT_EQ(check.Status, c.status);
        // The result converts to true for the status Ok alone, and a message comes with every
        // other status.
        EXPECT_EQ(bool(check), c.status == S::Ok);
        EXPECT_EQ(check.Message.isEmpty(), c.status == S::Ok);
        // For an empty or reserved name the folder name is not part of what is checked.
        if (c.status != S::EmptyName && c.status != S::ReservedName) {
            EXPECT_EQ(check.Dirname, c.dirname);
        }
        if (c.status == S::Ok) {
            // The root was given without a final separator, and the result adds it, so that root
            // and folder name can be joined directly.
            EXPECT_EQ(check.RootPath, root + QLatin1Char('/'));
        }
    }

    EXPECT_EQ(CheckNewSiteName(QStringLiteral("???"), root).Message,
              QStringLiteral("Please enter a name for your web site"));
    EXPECT_EQ(CheckNewSiteName(QStringLiteral("..."), root).Message,
              QStringLiteral("Please enter a name for your web site"));
    EXPECT_EQ(CheckNewSiteName(QStringLiteral("DefaultV13b"), root).Message,
              QStringLiteral(
                  "Names starting with \"defaultv\" are reserved, please choose a different name"));
    // The path in the message also carries the added separator, hence the "/" before the closing
    // quote.
    EXPECT_EQ(CheckNewSiteName(QStringLiteral("x"), missing).Message,
              QStringLiteral("Directory \"") + missing +
                  QStringLiteral("/\" is not accessible. Please check your drive and reselected "
                                 "a directory."));
    // The checks make nothing on disk.
    EXPECT_EQ(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{QStringLiteral("afile"), QStringLiteral("taken")}));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

// Shows the folder a name would lead to, without judging the name. "Crème & Co" becomes
// "creme-co": the accent goes, and the blanks with the "&" between them shrink to one hyphen. A
// name that leaves nothing gives the root alone, and without a root there is no text at all.
TEST(SiteHome, NewSiteFolderText)
{
    EXPECT_EQ(NewSiteFolderText(QString(), QStringLiteral("My Site")), QString());
    EXPECT_EQ(NewSiteFolderText(QStringLiteral("/srv/sites"), QStringLiteral("My Site")),
              QStringLiteral("/srv/sites/my-site/"));
    EXPECT_EQ(NewSiteFolderText(QStringLiteral("/srv/sites/"), QStringLiteral("Crème & Co")),
              QStringLiteral("/srv/sites/creme-co/"));
    EXPECT_EQ(NewSiteFolderText(QStringLiteral("/srv/sites/"), QStringLiteral("???")),
              QStringLiteral("/srv/sites/"));
}

namespace {

// Returns the numbers of the advice that applies, counted from 1 while the conditions are indexed
// from 0. They come in rising order, so the expected lists must be sorted as well.
std::vector<int> TrueConditions(const TQxSite &site)
{
    std::vector<int> indices;
    const auto conditions = SiteAdviceConditions(site, Now());
    for (int i = 0; i < int(conditions.size()); ++i)
        if (conditions[i])
            indices.push_back(i + 1);
    return indices;
}

} // namespace

TEST_F(SiteTest, SiteHome_AdviceOfANewSite)
{
    auto site = openSite(QString());
    // Sitemap, robots file and e-mail protection are on by default; the rest is advised.
    EXPECT_EQ(TrueConditions(*site), (std::vector<int>{6, 8, 9, 12, 13}));
    // The count agrees with the five numbers listed above.
    EXPECT_EQ(SiteAdviceCount(*site, Now()), 5);
    EXPECT_FALSE(site->Modified());
    // Brings every setting to its advised state, which is the starting point of the next tests
    // too.
    SetAllAdvised(*site);
    EXPECT_EQ(SiteAdviceCount(*site, Now()), 0);
    // Zero has a sentence of its own; other counts put the number before "advice", with no plural
    // form.
    EXPECT_EQ(SiteAdviceText(SiteAdviceCount(*site, Now())),
              QStringLiteral("Your website seems to be fully optimized !"));
    EXPECT_EQ(SiteAdviceText(1), QStringLiteral("1 advice"));
    EXPECT_EQ(SiteAdviceText(14), QStringLiteral("14 advice"));
}

// Each case starts from a site with nothing left to advise and undoes one thing, so the list shows
// exactly which advice depends on it. An empty list means that the change still satisfies the
// condition, as an older analytics code does in place of the newer one.
TEST_F(SiteTest, SiteHome_EachSettingCountsOnce)
{
    struct Case
    {
        const char *what;
        std::function<void(TQxSite &)> change;
        std::vector<int> advised;
    };
    // Taken once and copied into the lambdas, so that the ages count from one moment.
    // TrueConditions asks for the time again a little later: 30 days can only grow older, and 29.9
    // days leave 0.1 day, or 2.4 hours, before the limit.
    const TDateTime now = Now();
    const Case cases[] = {
        {"sitemap off", [](TQxSite &s) { s.SetUseSitemap(false); }, {5}},
        {"pictures optimised 30 days ago",
         [now](TQxSite &s) { s.SetLastImgOptimDate(now - 30); },
         {6}},
        {"pictures optimised 29.9 days ago",
         [now](TQxSite &s) { s.SetLastImgOptimDate(now - 29.9); },
         {}},
        {"old optimisation, unsaved media change",
         [now](TQxSite &s) {
             s.SetLastImgOptimDate(now - 400);
             // An unsaved change in the media library holds back the advice on pictures, even with
             // an optimisation 400 days old.
             s.FMediaLib->FModified = true;
         },
         {}},
        {"no verification", [](TQxSite &s) { s.SetGoogleDiagMethod(0); }, {8}},
        {"older analytics code only",
         [](TQxSite &s) {
             s.SetGoogleAnalyticsCode(QString());
             s.SetGoogleUACode(QStringLiteral("UA-1"));
         },
         {}},
        {"no analytics code", [](TQxSite &s) { s.SetGoogleAnalyticsCode(QString()); }, {9}},
        {"robots file neither made nor present", [](TQxSite &s) { s.SetRobotsAuto(false); }, {10}},
        {"own robots file",
         [](TQxSite &s) {
             s.SetRobotsAuto(false);
             // The data folder may not exist yet, and opening the file does not create folders.
             QDir().mkpath(s.FDirData);
             QFile file(s.FDirData + QStringLiteral("robots.txt"));
             // Opening for writing is enough to make the file, so an empty robots file counts as
             // present. A failed assertion leaves this lambda, not the whole test.
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         {}},
        {"RSS off", [](TQxSite &s) { s.SetUseRSS(false); }, {12}},
        {"error pages off", [](TQxSite &s) { s.SetUseErrorPages(false); }, {13}},
        {"e-mail protection off", [](TQxSite &s) { s.SetEncryptEmails(false); }, {14}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto site = openSite(QString());
        // The library is dereferenced below and in one of the cases, so its absence must stop the
        // test here.
        ASSERT_TRUE(site->FMediaLib);
        SetAllAdvised(*site);
        // A library still marked as modified would suppress the advice on pictures, and the 30-day
        // case would find nothing.
        site->FMediaLib->FModified = false;
        c.change(*site);
        EXPECT_EQ(TrueConditions(*site), c.advised);
        EXPECT_EQ(SiteAdviceCount(*site, now), int(c.advised.size()));
        // The file lies on disk and outlives the site object, so it is removed before the next
        // case.
        QFile::remove(site->FDirData + QStringLiteral("robots.txt"));
    }
}

// The page checks are the site's own: a topic without file name nor meta values, a picture
// without ALT text and an external link each add their advice, a clean site none.
TEST_F(SiteTest, SiteHome_SiteChecksOfThePages)
{
    // This topic has a name, a meta title and a description, which is enough to pass the checks of
    // the pages.
    const QString home =
        QStringLiteral("<topic uid=\"home\" type=\"page\"><general><name>Home</name>"
                       "<meta><title>A fine home page</title><description>Home.</description>"
                       "</meta></general></topic>");
    {
        auto site = openTopics(home);
        SetAllAdvised(*site);
        // Without this check of the clean page, the advice found below could not be put down to
        // the second topic.
        EXPECT_EQ(TrueConditions(*site), std::vector<int>{});
    }
    // The link is written with entities, so the XML reader sees it as the text of the element and
    // not as a child element.
    auto site = openTopics(
        home + QStringLiteral(
                   "<topic uid=\"t\" type=\"page\"><general><name>T</name></general><data>"
                   "<items><item enabled=\"1\"><brickvals><brickval uid=\"p\">"
                   "<picture used=\"yes\"><piclist><pic><muid>x</muid></pic></piclist>"
                   "</picture><text>&lt;a href=&quot;https://a.example&quot;&gt;A&lt;/a&gt;"
                   "</text></brickval></brickvals></item></items></data></topic>"));
    SetAllAdvised(*site);
    EXPECT_EQ(TrueConditions(*site), (std::vector<int>{1, 2, 3, 4, 11}));
}

TEST_F(SiteTest, SiteHome_DatesAndNotesThroughRows)
{
    auto site = openSite(QStringLiteral(
        "<general><lastpublicationdate><year>2024</year><month>3</month><day>14</day>"
        "<hour>9</hour><minute>5</minute></lastpublicationdate>"
        "<reminders>call Ann{CRLF}renew domain</reminders></general>"));
    // The bytes of the file are kept to prove later that reading wrote nothing to disk either.
    const QByteArray before = ReadBytes(siteFile());
    // Starts at -1, a value that neither a found date nor a missing one leaves behind here.
    TDateTime value = -1;
    EXPECT_TRUE(SiteHomeDate(*site, TQxSiteHomeDate::LastPublication, value));
    TDateTime expected = 0;
    // The stored date has no seconds, so they count as 0 in the expected value.
    ASSERT_TRUE(TryEncodeDateTime(2024, 3, 14, 9, 5, 0, 0, expected));
    EXPECT_DOUBLE_EQ(value, expected);
    // A date that is not stored returns false and still sets the value to 0, so the earlier date
    // does not linger in it.
    EXPECT_FALSE(SiteHomeDate(*site, TQxSiteHomeDate::LastBackup, value));
    EXPECT_EQ(value, 0.0);
    // The notes hold the mark {CRLF} in the XML, and the getter turns it into a real line break.
    EXPECT_EQ(site->Reminders(), QStringLiteral("call Ann\r\nrenew domain"));
    // Reading adds nothing and leaves the site unmodified.
    EXPECT_FALSE(QxSettings::IsStored(*site, QxSettings::SiteBase(*site), TQxSite::kRowLastBackupDate));
    EXPECT_FALSE(site->Modified());
    EXPECT_EQ(ReadBytes(siteFile()), before);

    // In contrast to the reads above, the setter marks the site modified.
    site->SetReminders(QStringLiteral("done"));
    EXPECT_TRUE(site->Modified());
    EXPECT_EQ(site->Reminders(), QStringLiteral("done"));
}

} // namespace uqxSiteHome_test
