// Whole publications of the site a new user starts with and of a richer copy of it: every file
// passes its checker and every address the site gives out leads to a file the build wrote.
#include "generator/site/uqxSiteBuild.h"

#include "SharedUni/sNKProgress.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "model/uqxPageNames.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/BrowserFlow.h"
#include "support/BuiltTree.h"
#include "support/NewSiteFixture.h"
#include "support/PhpServer.h"
#include "support/ServedScripts.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>
#include <QXmlStreamReader>

#include <memory>

namespace uqxNewSiteBuild_test {

using namespace Qt::StringLiterals;

// One address the site gives out, and where it was found.
struct TAddress
{
    QString Where;
    QString Address;
};

// The addresses of the sitemap's entries and of their language alternates.
QList<TAddress> SitemapAddresses(const QString &file)
{
    QList<TAddress> addresses;
    QXmlStreamReader xml(ReadTextFileEnc(file).toUtf8());
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("loc"))
            addresses << TAddress{QStringLiteral("sitemap.xml loc"), xml.readElementText()};
        else if (xml.name() == QLatin1String("link") && xml.attributes().hasAttribute("href"))
            addresses << TAddress{QStringLiteral("sitemap.xml ") +
                                      xml.attributes().value("hreflang").toString(),
                                  xml.attributes().value("href").toString()};
    }
    EXPECT_FALSE(xml.hasError()) << file.toStdString() << ": " << xml.errorString().toStdString();
    return addresses;
}

// The links of a feed: the channel's and its entries'.
QList<TAddress> FeedAddresses(const QString &file)
{
    QList<TAddress> addresses;
    QXmlStreamReader xml(ReadTextFileEnc(file).toUtf8());
    while (xml.readNext() != QXmlStreamReader::Invalid && !xml.atEnd()) {
        if (xml.isStartElement() && xml.name() == QLatin1String("link"))
            addresses << TAddress{QFileInfo(file).fileName(), xml.readElementText()};
    }
    EXPECT_FALSE(xml.hasError()) << file.toStdString() << ": " << xml.errorString().toStdString();
    return addresses;
}

QString Attribute(const QString &tag, const QString &name)
{
    const QRegularExpression value(QStringLiteral("\\s") + name +
                                   QStringLiteral("\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)')"));
    const QRegularExpressionMatch match = value.match(tag);
    if (!match.hasMatch())
        return QString();
    return match.captured(1).isNull() ? match.captured(2) : match.captured(1);
}

QString DecodeEntities(QString text)
{
    text.replace(QLatin1String("&quot;"), QLatin1String("\""));
    text.replace(QLatin1String("&#39;"), QLatin1String("'"));
    text.replace(QLatin1String("&lt;"), QLatin1String("<"));
    text.replace(QLatin1String("&gt;"), QLatin1String(">"));
    return text.replace(QLatin1String("&amp;"), QLatin1String("&"));
}

// The language alternates a page names in its head, and the links of its menu.
QList<TAddress> PageAddresses(const QString &folder, const QString &page)
{
    QList<TAddress> addresses;
    const QString html = ReadTextFileEnc(QDir(folder).filePath(page));
    static const QRegularExpression links(QStringLiteral("<link\\b[^>]*>"));
    for (const QRegularExpressionMatch &match : links.globalMatch(html)) {
        const QString tag = match.captured();
        if (Attribute(tag, QStringLiteral("hreflang")).isEmpty())
            continue;
        addresses << TAddress{page + QStringLiteral(" hreflang ") +
                                  Attribute(tag, QStringLiteral("hreflang")),
                              DecodeEntities(Attribute(tag, QStringLiteral("href")))};
    }
    // The menu bar: from its element to the end of its navigation list.
    const qsizetype start = html.indexOf(QStringLiteral("id=\"toolbar2\""));
    EXPECT_GE(start, 0) << page.toStdString() << " has no menu";
    if (start < 0)
        return addresses;
    const qsizetype end = html.indexOf(QStringLiteral("</nav>"), start);
    const QString menu = html.mid(start, end < 0 ? -1 : end - start);
    static const QRegularExpression anchors(QStringLiteral("<a\\b[^>]*>"));
    for (const QRegularExpressionMatch &match : anchors.globalMatch(menu)) {
        const QString href = DecodeEntities(Attribute(match.captured(), QStringLiteral("href")));
        // A drop-down's opener leads nowhere.
        if (href.isEmpty() || href.startsWith(u'#'))
            continue;
        addresses << TAddress{page + QStringLiteral(" menu"), href};
    }
    return addresses;
}

// The file of the built tree an address of the site leads to, relative to the tree; empty when
// it leads off the site. A folder's address leads to its index page.
QString FileOf(const QString &address, const QString &base, const QStringList &files)
{
    const QUrl url = QUrl(base).resolved(QUrl(address));
    QString path = url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    // The site's address without its final "/" is its root too.
    if (path + u'/' == base)
        path = base;
    if (!path.startsWith(base))
        return QString();
    path = QUrl::fromPercentEncoding(path.mid(base.size()).toUtf8());
    if (path.isEmpty() || path.endsWith(u'/')) {
        for (const char *index : {"index.html", "index.php"})
            if (files.contains(path + QLatin1String(index)))
                return path + QLatin1String(index);
        return path + QStringLiteral("index.html");
    }
    return path;
}

class NewSiteBuildTest : public SiteTest
{
protected:
    // Publishes the site into a folder of its own and answers that folder, with "/".
    QString publish(const QString &siteFile, const QString &name)
    {
        auto site = std::make_unique<TQxSite>(siteFile, true);
        TNKSilentProgress progress;
        TQxSiteBuildReport report;
        const QString folder = filePath(QStringLiteral("out-") + name) + u'/';
        EXPECT_TRUE(site->GenerateSite(QStringLiteral("publish"), progress, folder, &report));
        EXPECT_EQ(report.FailedTopics, QStringList());
        EXPECT_EQ(report.UnwrittenPages, QStringList());
        return folder;
    }
    // Every address of the sitemap, the feeds, the menus and the language alternates of the
    // pages at the tree's root that names no file of the tree, one "where: address" each.
    static QStringList MissingAddresses(const QString &folder)
    {
        const QStringList files = BuiltFiles(folder);
        const QString base = NewSite::kPublicAddress;
        QStringList missing;
        const auto check = [&](const QList<TAddress> &addresses, const QString &pageAddress) {
            for (const TAddress &address : addresses) {
                const QString file = FileOf(address.Address, pageAddress, files);
                if (file.isEmpty()) {
                    // Only the menu may lead off the site (an external link topic).
                    if (!address.Where.endsWith(QLatin1String(" menu")))
                        missing << address.Where + QStringLiteral(": ") + address.Address +
                                       QStringLiteral(" (off the site)");
                } else if (!files.contains(file)) {
                    missing << address.Where + QStringLiteral(": ") + address.Address;
                }
            }
        };
        if (files.contains(QStringLiteral("sitemap.xml")))
            check(SitemapAddresses(folder + QStringLiteral("sitemap.xml")), base);
        for (const QString &file : files) {
            if (file.contains(u'/'))
                continue;
            if (file.startsWith(QLatin1String("rss")) && file.endsWith(QLatin1String(".xml")))
                check(FeedAddresses(folder + file), base);
            // The pages of the site, the special pages too; not the build's server scripts
            // ("_error-msg.php").
            const bool page = file.endsWith(QLatin1String(".html")) ||
                              (file.endsWith(QLatin1String(".php")) && !file.startsWith(u'_'));
            if (page)
                check(PageAddresses(folder, file), base + file);
        }
        return missing;
    }
};

// The site a new user publishes first: valid files, and every address leads somewhere.
TEST_F(NewSiteBuildTest, DefaultSite_ValidFilesAndEveryAddressExists)
{
    const QString folder = publish(NewSite::WriteDefault(siteDir()), QStringLiteral("default"));
    EXPECT_EQ(CheckBuiltTree(folder), QStringList());
    EXPECT_EQ(MissingAddresses(folder), QStringList());
}

// The richer site in three languages: each language's pages are named from its own topic
// names, and the sitemap, the feeds, the menus and the pages' language links name those pages.
TEST_F(NewSiteBuildTest, RicherSite_ValidFilesAndEveryAddressExists)
{
    const QString folder = publish(NewSite::WriteRicher(siteDir()), QStringLiteral("richer"));
    const QStringList files = BuiltFiles(folder);
    // What the comparison covers is there: the sitemap with the alternates and the feeds of
    // every language.
    for (const char *file : {"sitemap.xml", "rss.xml", "rss-fr.xml", "rss-ar.xml"})
        EXPECT_TRUE(files.contains(QLatin1String(file))) << file;
    const QString sitemap = ReadTextFileEnc(folder + QStringLiteral("sitemap.xml"));
    EXPECT_TRUE(sitemap.contains(QStringLiteral("hreflang=\"fr\""))) << sitemap.toStdString();
    EXPECT_EQ(CheckBuiltTree(folder), QStringList());
    EXPECT_EQ(MissingAddresses(folder), QStringList());
}

// The names a page may not take are those of the files and folders the build writes for itself:
// every entry of the richer publication's root is a page of a topic or a name the page names
// refuse.
TEST_F(NewSiteBuildTest, RicherSite_EveryRootEntryButTheTopicsPagesIsReserved)
{
    const QString siteFile = NewSite::WriteRicher(siteDir());
    const QString folder = publish(siteFile, QStringLiteral("names"));
    TQxSite site(siteFile, true);
    site.FML_Enabled = true;
    QSet<QString> pages;
    for (TQxTopic *topic : site.FTopicList->Topics()) {
        for (const QString &language : {QString(), NewSite::kFrench, NewSite::kArabic})
            pages << site.GetPageFN(QStringLiteral("publish"), language, topic);
    }
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    ASSERT_FALSE(entries.isEmpty());
    for (const QString &entry : entries) {
        SCOPED_TRACE(entry.toStdString());
        // The home page is a topic's page and still reserved.
        if (pages.contains(entry) && !entry.startsWith(QLatin1String("index"))) {
            EXPECT_FALSE(IsReservedPageName(entry));
        } else {
            EXPECT_TRUE(IsReservedPageName(entry));
        }
    }
}

// Under the consent notice a visitor's browser asks no outside host before the visitor agrees:
// not the video players, not the map's service, not the analytics. Once the visitor agrees, they
// load. The theme's web fonts are not the notice's business.
TEST_F(NewSiteBuildTest, RicherSite_NothingOutsideBeforeConsentEverythingAfter)
{
    if (!PhpServer::available())
        GTEST_SKIP() << PhpServer::missingMessage();
    if (!BrowserFlowAvailable())
        GTEST_SKIP() << BrowserFlowMissingMessage();
    const QString siteFile = NewSite::WriteRicher(siteDir());
    const QString folder = publish(siteFile, QStringLiteral("consent"));
    QString videos, contact;
    {
        TQxSite site(siteFile, true);
        videos = site.GetPageFN(QStringLiteral("publish"), QString(),
                                site.GetTopicFromUID(QStringLiteral("videos")));
        contact = site.GetPageFN(QStringLiteral("publish"), QString(),
                                 site.GetTopicFromUID(QStringLiteral("contact")));
    }
    std::unique_ptr<PhpServer> server;
    ASSERT_TRUE(StartPhpServer(server, folder, filePath(QStringLiteral("php"))));
    const BrowserFlow f = RunBrowserFlow(
        QStringLiteral("const pages = [\"index.html\", \"%1\", \"%2\"];\n").arg(videos, contact) +
            uR"JS(
h.allowFailedRequest("/_frame/");
const outside = [];
page.on("request", (r) => {
    const url = new URL(r.url());
    if (/^https?:$/.test(url.protocol) && !["127.0.0.1", h.testHost].includes(url.hostname) &&
        !/^fonts\.(googleapis|gstatic)\.com$/.test(url.hostname))
        outside.push(url.hostname.replace(/^[a-c]\.tile\./, "tile."));
});
const hosts = () => [...new Set(outside)].sort();
for (const p of pages) {
    await h.goto(p);
    await h.sleep(1000);
}
const before = hosts();
await h.goto(pages[1]);
await h.waitFor("#cookieconsent button");
await Promise.all([
    page.waitForNavigation({ waitUntil: "load", timeout: 15000 }).catch(() => {}),
    page.click("#cookieconsent button")]);
await h.sleep(1500);
for (const p of pages) {
    await h.goto(p);
    await h.sleep(1500);
}
return { before, after: hosts() };
)JS"_s,
        server->url(QStringLiteral("/")), 90000);
    ASSERT_TRUE(f.ok()) << f.error.toStdString() << "\n" << f.console.join(u'\n').toStdString();
    const QJsonObject r = f.result.toObject();
    EXPECT_EQ(JsonStrings(r[QStringLiteral("before")]), QStringList());
    const QStringList after = JsonStrings(r[QStringLiteral("after")]);
    for (const char *host : {"www.youtube.com", "player.vimeo.com", "www.googletagmanager.com"})
        EXPECT_TRUE(after.contains(QLatin1String(host)))
            << host << ": " << after.join(u' ').toStdString();
    // The map: its tiles or the map service's script, whichever the paragraph uses.
    EXPECT_TRUE(after.contains(QStringLiteral("tile.openstreetmap.org")) ||
                after.contains(QStringLiteral("maps.googleapis.com")))
        << after.join(u' ').toStdString();
}

} // namespace uqxNewSiteBuild_test
