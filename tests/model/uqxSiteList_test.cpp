#include "support/ZanvoTest.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "model/uqxSiteList.h"
#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace uqxSiteList_test {

class SiteListTest : public TempHomeTest
{
protected:
    // Writes a file, making its folders; the text as UTF-8.
    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(path).path());
        WriteBytes(path, bytes);
    }
    // A site document with this title and more content of "general".
    static QByteArray document(const QString &title, const QString &general = QString())
    {
        return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<site>\r\n"
                               "\t<general>\r\n\t\t<title>") +
                title + QStringLiteral("</title>") + general +
                QStringLiteral("</general>\r\n\t<topics/>\r\n</site>"))
            .toUtf8();
    }
    void writeSite(const QString &path, const QString &title, const QString &general = QString())
    {
        writeFile(path, document(title, general));
    }
    static QStringList titlesOf(const TQxSiteMetaList &list)
    {
        QStringList titles;
        for (int i = 0; i < list.Count(); ++i) {
            EXPECT_EQ(list.Strings(i), list.Objects(i).title);
            titles << list.Strings(i);
        }
        return titles;
    }
    TCustomIniFile &settings() { return main.Settings(); }

    FakeMainServices main;
    ScopedUserLocale locale{QStringLiteral("en_US")};
};

// Entry reader

TEST_F(SiteListTest, ReadSiteMeta_ReadsEveryValueFromTheDocumentText)
{
    const QString general = QStringLiteral(
        "<qxversion>13.0.2.77</qxversion>"
        "<lastmodificationdate><year>2024</year><month>3</month><day>5</day><hour>14</hour>"
        "<minute>7</minute><second>9</second></lastmodificationdate>"
        "<lastarchivename>backup &amp; more.wga</lastarchivename>"
        "<backup_password>x4f2A</backup_password>"
        "<backup_comment>before &amp; after</backup_comment>"
        "<host><remote_site>https://example.com/?a=1&amp;b=2</remote_site></host>");
    const QString file = filePath(QStringLiteral("s/site13.xml"));
    writeSite(file, QStringLiteral("Tom &amp; Jerry &lt;3"), general);

    const TQxSiteMeta meta = ReadSiteMeta(file);
    EXPECT_EQ(meta.sitefile, file);
    EXPECT_EQ(meta.title, QStringLiteral("Tom & Jerry <3"));
    EXPECT_EQ(meta.qxversion, QStringLiteral("13.0.2.77"));
    EXPECT_EQ(meta.siteUrl, QStringLiteral("https://example.com/?a=1&amp;b=2"));
    EXPECT_EQ(meta.modifiedDate, QStringLiteral("3/5/24 2:07:09 PM"));
    EXPECT_EQ(meta.pubDate, QString());
    EXPECT_EQ(meta.backup_name, QStringLiteral("backup &amp; more.wga"));
    EXPECT_EQ(meta.backup_password, QStringLiteral("x4f2A"));
    EXPECT_EQ(meta.backup_comment, QStringLiteral("before &amp; after"));
    EXPECT_EQ(meta.previewFilename, QString());
}

TEST_F(SiteListTest, ReadSiteMeta_TakesTheFirstTitleUnlessAnEmptyOneComesFirst)
{
    const struct
    {
        const char *body;
        const char *title;
    } cases[] = {
        {"<general><title/></general><topic><title>Home</title></topic>", ""},
        {"<general><title>Site</title></general><topic><title/><title>Home</title></topic>",
         "Site"},
        {"<general><title>Site</title></general><topic><title>Home</title></topic>", "Site"},
        {"<general><name>No title</name></general>", ""},
    };
    const QString file = filePath(QStringLiteral("site13.xml"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        writeFile(file, QByteArray("<?xml version=\"1.0\"?><site>") + c.body + "</site>");
        EXPECT_EQ(ReadSiteMeta(file).title, QString::fromUtf8(c.title));
    }
}

TEST_F(SiteListTest, ReadSiteMeta_DateWithoutValidPartsGivesEmptyText)
{
    const struct
    {
        const char *date;
        const char *text;
    } cases[] = {
        {"<year>2023</year><month>12</month><day>31</day><hour>0</hour><minute>0</minute>"
         "<second>0</second>",
         "12/31/23 12:00:00 AM"},
        {"<year>20x3</year><month>12</month><day>31</day><hour>0</hour><minute>0</minute>"
         "<second>0</second>",
         ""},
        {"<year>2023</year><month>13</month><day>1</day><hour>0</hour><minute>0</minute>"
         "<second>0</second>",
         ""},
        {"<year>2023</year><month>2</month><day>30</day><hour>0</hour><minute>0</minute>"
         "<second>0</second>",
         ""},
        {"<year>2023</year><month>2</month><day>3</day><hour>24</hour><minute>0</minute>"
         "<second>0</second>",
         ""},
        {"<year>2023</year><month>2</month><day>3</day>", ""},
        {"", ""},
    };
    const QString file = filePath(QStringLiteral("site13.xml"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.date);
        writeSite(file, QStringLiteral("Dated"),
                  QStringLiteral("<lastpublicationdate>") + QString::fromUtf8(c.date) +
                      QStringLiteral("</lastpublicationdate>"));
        const TQxSiteMeta meta = ReadSiteMeta(file);
        EXPECT_EQ(meta.pubDate, QString::fromUtf8(c.text));
        EXPECT_EQ(meta.title, QStringLiteral("Dated"));
    }
}

TEST_F(SiteListTest, ReadSiteMeta_DateFollowsTheUserLocale)
{
    ScopedUserLocale german(QStringLiteral("de_DE"));
    const QString file = filePath(QStringLiteral("site13.xml"));
    writeSite(file, QStringLiteral("Datum"),
              QStringLiteral("<lastmodificationdate><year>2024</year><month>3</month><day>5</day>"
                             "<hour>14</hour><minute>7</minute><second>9</second>"
                             "</lastmodificationdate>"));
    EXPECT_EQ(ReadSiteMeta(file).modifiedDate, QStringLiteral("05.03.24 14:07:09"));
}

TEST_F(SiteListTest, ReadSiteMeta_PreviewIsTheFirstExistingPicture)
{
    const struct
    {
        QStringList pictures;
        const char *expected;
    } cases[] = {
        {{}, ""},
        {{"thumb.jpg"}, "thumb.jpg"},
        {{"thumb.jpg", "thumb.large.jpg"}, "thumb.large.jpg"},
        {{"thumb.jpg", "thumb.large.jpg", "preview.jpg"}, "preview.jpg"},
        {{"preview.jpg", "thumb.jpg"}, "preview.jpg"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expected);
        const QString siteDir = filePath(QStringLiteral("site%1").arg(++n));
        writeSite(siteDir + QStringLiteral("/site13.xml"), QStringLiteral("Pictures"));
        for (const QString &picture : c.pictures)
            writeFile(siteDir + QStringLiteral("/Data/_frame/") + picture, "jpg");
        const QString expected =
            *c.expected ? siteDir + QStringLiteral("/Data/_frame/") + QString::fromUtf8(c.expected)
                        : QString();
        EXPECT_EQ(ReadSiteMeta(siteDir + QStringLiteral("/site13.xml")).previewFilename, expected);
    }
}

TEST_F(SiteListTest, ReadSiteMeta_ReadsTheDocumentInItsEncoding)
{
    const QString title = QStringLiteral("Café Ørsted – 東京");
    const QByteArray utf8 = document(title);
    QByteArray utf16(reinterpret_cast<const char *>(u"\uFEFF"), 2);
    const QString text = QString::fromUtf8(utf8);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    const struct
    {
        const char *name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8 with byte-order mark", QByteArray("\xEF\xBB\xBF") + utf8},
        {"UTF-8 without byte-order mark", utf8},
        {"UTF-16 with byte-order mark", utf16},
    };
    const QString file = filePath(QStringLiteral("site13.xml"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file, c.bytes);
        EXPECT_EQ(ReadSiteMeta(file).title, title);
    }
}

TEST_F(SiteListTest, ReadSiteMeta_UnreadableDocumentGivesEmptyValues)
{
    // A folder cannot be read as a file: the reader must not raise, or one broken site would
    // keep every other site of the list from being shown.
    const QString folder = filePath(QStringLiteral("site/site13.xml"));
    QDir().mkpath(folder);
    writeFile(filePath(QStringLiteral("site/Data/_frame/thumb.jpg")), "jpg");
    TQxSiteMeta meta;
    EXPECT_NO_THROW(meta = ReadSiteMeta(folder));
    EXPECT_EQ(meta.sitefile, folder);
    EXPECT_EQ(meta.title, QString());
    EXPECT_EQ(meta.previewFilename, filePath(QStringLiteral("site/Data/_frame/thumb.jpg")));
}

// Site list

class SiteListFoldersTest : public SiteListTest
{
protected:
    void SetUp() override
    {
        SiteListTest::SetUp();
        root = filePath(QStringLiteral("sites"));
        writeSite(root + QStringLiteral("/a_current/site13.xml"), QStringLiteral("Current"));
        writeSite(root + QStringLiteral("/b_older/site12.xml"), QStringLiteral("Older"));
        writeSite(root + QStringLiteral("/c_both/site13.xml"), QStringLiteral("Both 13"));
        writeSite(root + QStringLiteral("/c_both/site12.xml"), QStringLiteral("Both 12"));
        writeSite(root + QStringLiteral("/d_marked/site13.xml"), QStringLiteral("Marked 13"));
        writeSite(root + QStringLiteral("/d_marked/site12.xml"), QStringLiteral("Marked 12"));
        writeFile(root + QStringLiteral("/d_marked/V13_imported.txt"), "");
        writeFile(root + QStringLiteral("/e_nosite/notes.txt"), "no site here");
        QDir().mkpath(root + QStringLiteral("/e_nosite/site13.xml"));
        QDir().mkpath(root + QStringLiteral("/e_nosite/site12.xml"));
        writeSite(root + QStringLiteral("/.hidden/site13.xml"), QStringLiteral("Hidden"));
        writeSite(root + QStringLiteral("/.hidden/site12.xml"), QStringLiteral("Hidden 12"));
        writeSite(root + QStringLiteral("/f_first/site.xml"), QStringLiteral("First"));
        writeSite(root + QStringLiteral("/g_v4/site4.xml"), QStringLiteral("Four"));
        writeSite(root + QStringLiteral("/g_v4/site.xml"), QStringLiteral("First in four"));
        writeSite(root + QStringLiteral("/h_baddate/site13.xml"), QStringLiteral("Bad date"),
                  QStringLiteral("<lastmodificationdate><year>x</year><month>1</month><day>1"
                                 "</day><hour>1</hour><minute>1</minute><second>1</second>"
                                 "</lastmodificationdate>"));
        writeSite(root + QStringLiteral("/site13.xml"), QStringLiteral("Loose file"));
    }

    QString root;
};

TEST_F(SiteListFoldersTest, CurrentVersionMode_ListsSubFoldersWithCurrentDocument)
{
    const TQxSiteList list(root, true);
    EXPECT_TRUE(list.FThisVersionSitesOnly);
    EXPECT_EQ(list.FSearchPaths, root);
    EXPECT_EQ(titlesOf(list), (QStringList{"Current", "Both 13", "Bad date"}));
    EXPECT_EQ(list.Objects(1).sitefile, root + QStringLiteral("/c_both/site13.xml"));
    EXPECT_EQ(list.Objects(2).modifiedDate, QString());
}

TEST_F(SiteListFoldersTest, OlderVersionMode_ListsNewestOlderDocumentNotTakenOver)
{
    const TQxSiteList list(root, false);
    EXPECT_FALSE(list.FThisVersionSitesOnly);
    EXPECT_EQ(titlesOf(list), (QStringList{"Older", "Both 12", "First", "Four"}));
    EXPECT_EQ(list.Objects(1).sitefile, root + QStringLiteral("/c_both/site12.xml"));
    EXPECT_EQ(list.Objects(3).sitefile, root + QStringLiteral("/g_v4/site4.xml"));
}

TEST_F(SiteListFoldersTest, Refresh_RebuildsFromTheDisk)
{
    TQxSiteList list(root, true);
    ASSERT_EQ(list.Count(), 3);
    QFile::remove(root + QStringLiteral("/a_current/site13.xml"));
    writeSite(root + QStringLiteral("/b_older/site13.xml"), QStringLiteral("Older now 13"));
    list.Refresh();
    EXPECT_EQ(titlesOf(list), (QStringList{"Older now 13", "Both 13", "Bad date"}));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(SiteListFoldersTest, SearchPaths_EachExistingFolderInTheirOrder)
{
    const QString other = filePath(QStringLiteral("other"));
    writeSite(other + QStringLiteral("/z/site13.xml"), QStringLiteral("Other"));
    // A missing folder and an empty line are skipped; an empty line must not stand for the
    // working folder, which holds sites here.
    struct RestoreWorkingFolder
    {
        QString saved = QDir::currentPath();
        ~RestoreWorkingFolder() { QDir::setCurrent(saved); }
    } restore;
    QDir::setCurrent(root);
    const QString paths = filePath(QStringLiteral("missing")) + QStringLiteral("\r\n\r\n") + other +
                          QStringLiteral("/\r\n") + root;
    const TQxSiteList list(paths, true);
    EXPECT_EQ(titlesOf(list), (QStringList{"Other", "Current", "Both 13", "Bad date"}));
    EXPECT_EQ(list.Objects(0).sitefile, other + QStringLiteral("/z/site13.xml"));
}

TEST_F(SiteListFoldersTest, SearchPaths_FromTheSettingsInMarkerForm)
{
    const QString other = filePath(QStringLiteral("other"));
    writeSite(other + QStringLiteral("/z/site13.xml"), QStringLiteral("Other"));
    settings().WriteString(QStringLiteral("Sites Manager"), QStringLiteral("SearchPaths"),
                           QStringLiteral("¤¤START¤¤") + other + QStringLiteral("¤¤CR¤¤") + root +
                               QStringLiteral("¤¤END¤¤"));
    const TQxSiteList list(QString(), true);
    EXPECT_EQ(list.FSearchPaths, other + QStringLiteral("\r\n") + root);
    EXPECT_EQ(titlesOf(list), (QStringList{"Other", "Current", "Both 13", "Bad date"}));
}

TEST_F(SiteListFoldersTest, SearchPaths_DefaultIsTheSitesFolder)
{
    settings().WriteString(QStringLiteral("General"), QStringLiteral("SitesDir"), root);
    const TQxSiteList list(QString(), false);
    EXPECT_EQ(list.FSearchPaths, root + u'/');
    EXPECT_EQ(titlesOf(list), (QStringList{"Older", "Both 12", "First", "Four"}));
}

// Recently used sites and templates

class SiteMRUTest : public SiteListTest
{
protected:
    void SetUp() override
    {
        SiteListTest::SetUp();
        // An empty sites folder, so that only the stored list feeds the recently used sites.
        sitesDir = filePath(QStringLiteral("sites"));
        QDir().mkpath(sitesDir);
        settings().WriteString(QStringLiteral("General"), QStringLiteral("SitesDir"), sitesDir);
    }
    void setMRU(const QStringList &files)
    {
        settings().WriteString(QStringLiteral("General"), QStringLiteral("MRU_V13"),
                               files.join(u'|'));
    }

    QString sitesDir;
};

TEST_F(SiteMRUTest, ListsExistingNonTemplateSitesNewestFirst)
{
    const QString newest = filePath(QStringLiteral("work/newest/site13.xml"));
    const QString deleted = filePath(QStringLiteral("work/deleted/site13.xml"));
    const QString tpl = filePath(QStringLiteral("work/tpl/site13.xml"));
    const QString oldest = filePath(QStringLiteral("work/oldest/site13.xml"));
    writeSite(newest, QStringLiteral("Newest"));
    writeSite(deleted, QStringLiteral("Deleted"));
    writeSite(tpl, QStringLiteral("Template"));
    writeFile(filePath(QStringLiteral("work/tpl/template.ini")), "[Template]\r\n");
    writeSite(oldest, QStringLiteral("Oldest"));
    QFile::remove(deleted);
    setMRU({newest, deleted, tpl, oldest});

    const TQxSiteMRU mru;
    EXPECT_FALSE(mru.FTemplatesOnly);
    EXPECT_EQ(titlesOf(mru), (QStringList{"Newest", "Oldest"}));
    EXPECT_EQ(mru.Objects(1).sitefile, oldest);
}

TEST_F(SiteMRUTest, TemplatesOnly_ListsTheUserTemplates)
{
    const QString tplDir = sitesDir + QStringLiteral("/_TEMPLATES");
    writeSite(tplDir + QStringLiteral("/shop/site13.xml"), QStringLiteral("Shop template"));
    writeFile(tplDir + QStringLiteral("/shop/template.ini"), "");
    writeSite(tplDir + QStringLiteral("/plain/site13.xml"), QStringLiteral("Not a template"));
    const QString recent = filePath(QStringLiteral("work/recent/site13.xml"));
    writeSite(recent, QStringLiteral("Recent"));
    setMRU({recent});

    TQxSiteMRU mru;
    EXPECT_EQ(titlesOf(mru), QStringList{"Recent"});
    mru.FTemplatesOnly = true;
    mru.Refresh();
    EXPECT_EQ(titlesOf(mru), QStringList{"Shop template"});
    EXPECT_EQ(mru.Objects(0).sitefile, tplDir + QStringLiteral("/shop/site13.xml"));
}

} // namespace uqxSiteList_test
