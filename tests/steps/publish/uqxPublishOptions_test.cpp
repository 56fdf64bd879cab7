/*
 * Covers the helpers around a publication: wording of durations, the guard on export folders and
 * their emptying, names of backup archives, and the request that announces a sitemap together with
 * the display of its answer. The functions are called directly through O. Folder tests share the
 * ExportFolders fixture, which builds a small tree with a home, sites and program folder in a
 * temporary directory and describes the protected ones in TProtectedFolders. Nothing is sent over
 * the network; only addresses and texts are compared.
 */
#include "steps/publish/uqxPublishOptions.h"

#include "support/FileBytes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace uqxPublishOptions_test {

using namespace Qt::StringLiterals;
using O = TQxPublishOptions;

// Seconds are shown below five minutes and dropped from there on: 299 is the last value with them.
// For 200000, two days take 172800, seven hours 25200 of the remaining 27200, and 33 minutes 1980
// of the last 2000; the 20 seconds left over are lost. Only the leading unit has a singular form,
// hence "1 hour 1 minutes".
TEST(PublishOptions, FormatDurationWordsAndHiddenShortSpans)
{
    struct Case
    {
        qint64 seconds;
        const char *full;
        // False for spans under an hour, which come out as an empty string when short ones are
        // hidden; 3599 and 3600 mark the two sides.
        bool shownWhenHidingShort;
    };
    const Case cases[] = {
        {0, "0 seconds", false},
        {59, "59 seconds", false},
        {65, "1 minute 5 seconds", false},
        {120, "2 minutes 0 seconds", false},
        {300, "5 minutes", false},
        {3599, "59 minutes", false},
        {3600, "1 hour 0 minutes", true},
        {3660, "1 hour 1 minutes", true},
        {7200, "2 hours 0 minutes", true},
        {86399, "23 hours 59 minutes", true},
        {90000, "1 day 1 hours 0 minutes", true},
        {172800, "2 days 0 hours 0 minutes", true},
        {200000, "2 days 7 hours 33 minutes", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(O::FormatDuration(c.seconds, false), QString::fromUtf8(c.full)) << c.seconds;
        EXPECT_EQ(O::FormatDuration(c.seconds, true),
                  c.shownWhenHidingShort ? QString::fromUtf8(c.full) : QString())
            << c.seconds;
    }
    // A span in days goes to the nearest second.
    EXPECT_EQ(O::FormatTimeSpan(64.6 / 86400.0), u"1 minute 5 seconds"_s);
}

class ExportFolders : public ::testing::Test
{
protected:
    // The site folders lie inside the home folder, as does the permitted "export", so a guard that
    // refused everything under home would fail. Some protected paths end in a slash and others do
    // not, and both forms must work.
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        for (const char *d :
             {"home/sites/mysite/out", "home/sites/other", "home/export", "prog/data", "elsewhere"})
            ASSERT_TRUE(QDir().mkpath(path(d)));
        keep.home = path("home");
        keep.sites = path("home/sites/");
        keep.site = path("home/sites/mysite/");
        keep.program = {path("prog"), path("prog/data")};
    }
    QString path(const char *relative) const
    {
        return tmp.path() + u'/' + QString::fromUtf8(relative);
    }
    QTemporaryDir tmp;
    O::TProtectedFolders keep;
};

TEST_F(ExportFolders, DestinationGuard)
{
    // Gives the home folder a second name in a permitted place, so comparing the path text alone
    // would let it through.
    ASSERT_TRUE(QFile::link(path("home"), path("elsewhere/to-home")));
    struct Case
    {
        QString folder;
        bool refused;
    };
    const Case cases[] = {
        {u"/"_s, true},
        {QString(), true},
        {path("home"), true},
        {path("home/"), true},
        {tmp.path(), true}, // above the home folder
        {path("home/sites"), true},
        {path("home/sites/mysite"), true},
        {path("home/sites/mysite/out"), true}, // inside the site's own folder
        {path("home/sites/other"), true},      // another site
        {path("prog"), true},
        {path("prog/data/x"), true},
        {path("elsewhere/to-home"), true}, // a link to the home folder
        {path("home/export"), false},
        {path("elsewhere"), false},
        {path("home/export/new"), false}, // not made yet
    };
    // The refusal is a text for the user, and an empty one means the folder is accepted. A folder
    // that does not exist yet must still be judged, as the export may create it.
    for (const Case &c : cases)
        EXPECT_EQ(!O::ExportDestinationRefusal(c.folder, keep).isEmpty(), c.refused)
            << c.folder.toStdString();
}

TEST_F(ExportFolders, EmptyingNeverFollowsALinkOut)
{
    const QString target = path("home/export");
    WriteBytes(target + u"/index.html"_s, "old");
    QDir().mkpath(target + u"/sub/deeper"_s);
    WriteBytes(target + u"/sub/deeper/a.css"_s, "x");
    WriteBytes(target + u"/.hidden"_s, "x");
    WriteBytes(path("elsewhere/keep.txt"), "precious");
    // Both links lead out of the export folder. Emptying has to remove the links themselves and
    // leave their targets, which the check on keep.txt confirms.
    ASSERT_TRUE(QFile::link(path("elsewhere"), target + u"/linked-dir"_s));
    ASSERT_TRUE(QFile::link(path("elsewhere/keep.txt"), target + u"/linked-file"_s));

    EXPECT_TRUE(O::EmptyExportFolder(target));
    EXPECT_TRUE(QFileInfo(target).isDir());
    // Hidden and System are needed in the filter, or a leftover dot file or broken link would go
    // unseen and the folder would look empty.
    EXPECT_TRUE(
        QDir(target)
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .isEmpty());
    EXPECT_EQ(ReadBytes(path("elsewhere/keep.txt")), "precious");
    // A link given as the folder itself is not emptied through.
    ASSERT_TRUE(QFile::link(path("elsewhere"), path("home/export-link")));
    // Refusal is reported as false, and the linked folder keeps its file.
    EXPECT_FALSE(O::EmptyExportFolder(path("home/export-link")));
    EXPECT_TRUE(QFileInfo::exists(path("elsewhere/keep.txt")));
}

TEST_F(ExportFolders, BackupArchiveNames)
{
    // With true, the first free number is taken: site.wga, (1) and (2) exist, so (3) is next. With
    // false the plain name is returned although that file exists. A trailing slash on the folder
    // must not be doubled.
    const QString folder = path("elsewhere");
    EXPECT_EQ(O::BackupArchivePath(folder, u"site"_s, true), folder + u"/site.wga"_s);
    for (const char *name : {"site.wga", "site(1).wga", "site(2).wga"})
        WriteBytes(folder + u'/' + QString::fromUtf8(name), "x");
    EXPECT_EQ(O::BackupArchivePath(folder, u"site"_s, true), folder + u"/site(3).wga"_s);
    EXPECT_EQ(O::BackupArchivePath(folder + u'/', u"site"_s, true), folder + u"/site(3).wga"_s);
    EXPECT_EQ(O::BackupArchivePath(folder, u"site"_s, false), folder + u"/site.wga"_s);
    EXPECT_EQ(O::BackupArchivePath(folder + u'/', u"site"_s, false), folder + u"/site.wga"_s);
}

TEST(PublishOptions, SitemapRequest)
{
    EXPECT_EQ(O::SitemapAddress(u"https://www.example.org"_s),
              u"https://www.example.org/sitemap.xml"_s);
    EXPECT_EQ(O::SitemapAddress(u"https://www.example.org/"_s),
              u"https://www.example.org/sitemap.xml"_s);
    // The sitemap address is one query value: its own "?" and "&" cannot add parameters.
    EXPECT_EQ(O::PingAddress(u"https://engine.test/ping?sitemap="_s,
                             u"https://a.example/x y/sitemap.xml?a=1&b=2"_s),
              u"https://engine.test/ping?sitemap="
              u"https%3A%2F%2Fa.example%2Fx%20y%2Fsitemap.xml%3Fa%3D1%26b%3D2"_s);
    EXPECT_EQ(O::AcceptLanguage(u"de"_s), u"de;q=0.9, en;q=0.8"_s);
    // English needs no header of its own, while other languages are sent with English as second
    // choice.
    EXPECT_EQ(O::AcceptLanguage(u"en"_s), QString());

    QTemporaryDir tmp;
    const QString ini = tmp.path() + u"/quorel13.ini"_s;
    // The ini file has not been written yet, so these are the built-in addresses.
    EXPECT_EQ(O::PingBase(O::TEngine::Google, ini),
              u"https://www.google.com/webmasters/tools/ping?sitemap="_s);
    EXPECT_EQ(O::PingBase(O::TEngine::Bing, ini),
              u"https://www.bing.com/webmaster/ping.aspx?siteMap="_s);
    WriteBytes(ini, "[Sitemap]\r\nGoogle=http://127.0.0.1:9/g?s=\r\nBing=file:///etc/passwd\r\n");
    // Each engine is looked up by itself: the Google entry is used, plain http included, while the
    // refused Bing entry falls back to its built-in address.
    EXPECT_EQ(O::PingBase(O::TEngine::Google, ini), u"http://127.0.0.1:9/g?s="_s);
    EXPECT_EQ(O::PingBase(O::TEngine::Bing, ini),
              u"https://www.bing.com/webmaster/ping.aspx?siteMap="_s)
        << "only a web address is taken from the file";
}

TEST(PublishOptions, SitemapAnswerShownAsPlainTextWithItsLink)
{
    // The page title in the head is left out, tags and line breaks disappear without leaving a
    // space, which joins "Received" to "See", and a bare address becomes a link.
    EXPECT_EQ(
        O::SitemapAnswerText(u"<html><head><title>T</title></head><body class=\"x\">\n<h1>Sitemap "
                             u"Notification Received</h1>\n<p>See http://www.example.org/help for "
                             u"more.</p></body></html>"_s),
        u"Sitemap Notification ReceivedSee <a href=\"http://www.example.org/help\">"
        u"http://www.example.org/help</a> for more."_s);
    // Without a body the whole answer is shown, stripped of its tags.
    EXPECT_EQ(O::SitemapAnswerText(u"<p>Thanks</p>\nhttps://e.test/a done"_s),
              u"Thanks<a href=\"https://e.test/a\">https://e.test/a</a> done"_s);
    // The engine's text is no markup of ours.
    EXPECT_EQ(O::SitemapAnswerText(u"<body>&lt;img src=x onerror=alert(1)&gt;</body>"_s),
              u"&lt;img src=x onerror=alert(1)&gt;"_s);
    EXPECT_EQ(O::SitemapAnswerText(u"<body>\n</body>"_s), QString());

    // On success the server's answer is not shown; on failure the message carries the reason, the
    // engine's name and the answer, which comes last in italics.
    EXPECT_EQ(O::SitemapMessage(true, QString(), QString(), u"GOOGLE"_s),
              u"<b>Sitemap file successfully submitted !</b>"_s);
    const QString failed = O::SitemapMessage(false, u"Not Found"_s, u"gone"_s, u"BING/YAHOO"_s);
    EXPECT_FALSE(failed.contains(u"successfully"_s));
    EXPECT_TRUE(failed.contains(u"Not Found"_s));
    EXPECT_TRUE(failed.contains(u"Below is the answer of the BING/YAHOO server:"_s));
    EXPECT_TRUE(failed.endsWith(u"<i>gone</i>"_s));
}

} // namespace uqxPublishOptions_test
