/*
 * Checks the sitemap, picture sitemap and RSS feed produced for a site, mostly by comparing whole
 * entries or whole files byte for byte, CRLF line ends included. A test opens a site, sets options
 * or stored values on it, calls start() to get a fresh generator and output folder, and then
 * passes that generator to BuildSitemaps or BuildRSSFeed. Building only returns texts;
 * WriteSitemapFiles is the step that creates, keeps or deletes the files on disk. The clock is
 * fixed for the fixture's whole life, so dates can be compared exactly. Options that affect page
 * names have to be set before start(), which empties the site's FPagesFNDic.
 */
#include "generator/site/uqxSitemaps.h"

#include "SharedUni/sNKXML.h"
#include "generator/uqxGenerator.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/GenerationSource.h"
#include "support/HostileValues.h"
#include "support/SiteBuildFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace uqxSitemaps_test {

// A Thursday afternoon in UTC: the feed's time; the build date is its local date.
const QDateTime kClock(QDate(2026, 12, 3), QTime(17, 5, 9), Qt::UTC);
// Has no trailing slash: the expected addresses add it, and the feed's channel link is this text
// unchanged.
const QString kAddress = QStringLiteral("https://example.com");
// Stops before the closing ">" so that a test can append the namespaces it expects and then
// ">\r\n".
const QString kHeader = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
                                       "<urlset xmlns=\"http://www.sitemaps.org/schemas/"
                                       "sitemap/0.9\"");
// Both namespace texts begin with a space because they are glued to the attribute before them.
// When both are present the image one comes first, and the comparisons depend on that order.
const QString kImageNs =
    QStringLiteral(" xmlns:image=\"http://www.google.com/schemas/sitemap-image/1.1\"");
const QString kXhtmlNs = QStringLiteral(" xmlns:xhtml=\"http://www.w3.org/1999/xhtml\"");

// Makes the XML of one topic with a single enabled item holding a single paragraph. The uid also
// serves as name and title, which is why the page of "contact" is expected at contact.html. Extra
// markup in general lands just before the closing general tag, so it can add settings or names for
// another language.
QString Page(const QString &uid, const QString &general = QString(),
             const QString &type = QStringLiteral("page"))
{
    // general is joined on after arg() has run, so a percent sign followed by a digit inside it is
    // not taken for a placeholder.
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general><name>%1</name><title>%1</title>")
               .arg(uid, type) +
           general +
           QStringLiteral("</general><data><items><item uid=\"%1-i\" enabled=\"yes\"><brickvals>"
                          "<brickval uid=\"%1-p\"><title>%1 title</title><text>%1 text</text>"
                          "</brickval></brickvals></item></items></data></topic>")
               .arg(uid);
}

QString Read(const QString &fileName)
{
    // Opened without the Text flag so that "\r\n" reaches the comparison unchanged on every
    // platform. A file that can't be opened reads as an empty string, so tests that care about
    // absence ask QFileInfo::exists instead.
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The "url" entries of a sitemap, each from "  <url>" to its "  </url>" line.
QStringList Entries(const QString &sitemap)
{
    QStringList entries;
    // The lazy match stops at the first closing line; a greedy one would return all entries as a
    // single string. The dot has to match line breaks because an entry spans several lines.
    static const QRegularExpression entry(QStringLiteral("  <url>\r\n.*?  </url>\r\n"),
                                          QRegularExpression::DotMatchesEverythingOption);
    for (const QRegularExpressionMatch &m : entry.globalMatch(sitemap))
        entries << m.captured();
    return entries;
}

QStringList Locs(const QString &sitemap)
{
    QStringList locs;
    // Picture addresses are not picked up, since "<image:loc>" does not contain the text "<loc>".
    // The captured address is still escaped as in the file.
    static const QRegularExpression loc(QStringLiteral("<loc>(.*?)</loc>"));
    for (const QRegularExpressionMatch &m : loc.globalMatch(sitemap))
        locs << m.captured(1);
    return locs;
}

// xmllint's complaint about a written file; empty when it reads the file as well-formed XML.
QString XmlLintErrors(const QString &fileName)
{
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), fileName});
    // Also false when the program could not be started, so a missing xmllint gives a message here
    // and not an empty, successful result.
    if (!lint.waitForFinished(30000))
        return QStringLiteral("xmllint did not finish");
    if (lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0)
        return QString();
    return QString::fromUtf8(lint.readAllStandardError());
}

// Fixture that owns one site and the generator working on it. The usual order is openSmall() or
// openBuild(), then changes to the site, then start() or build(). start() may be called again in
// the same test after further changes; it replaces the generator but keeps the site and its stored
// values.
class SitemapsTest : public SiteBuildTest
{
protected:
    void TearDown() override
    {
        // The generator was made from *site, so it is released first, and both are gone before the
        // base fixture cleans up.
        gen.reset();
        site.reset();
        SiteBuildTest::TearDown();
    }
    // Opens a site of these topics in English, with French as a second language when asked,
    // published at kAddress.
    void openSmall(const QString &topics, bool french)
    {
        // 1033 is the Windows language identifier of US English, which makes "en" the main
        // language. French is stored with disabled set to 0, the value a test can later turn to 1
        // to switch the language off.
        site = openSite(QStringLiteral("<general><lcid>1033</lcid></general>"
                                       "<host><remote_site>") +
                        kAddress + QStringLiteral("</remote_site></host>") +
                        (french ? QStringLiteral("<multilingual><enabled>1</enabled><languages><fr>"
                                                 "<disabled>0</disabled></fr></languages>"
                                                 "</multilingual>")
                                : QString()) +
                        QStringLiteral("<topics>") + topics + QStringLiteral("</topics>"));
    }
    void openBuild()
    {
        // The shared sample site has English as main language and Arabic as second. Its address is
        // overwritten so that expected locations can be written with kAddress.
        site = openBuildSite();
        site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"), kAddress);
    }
    // A publication of the site in its main language into a folder of the test.
    void start(const QString &mode = QStringLiteral("publish"))
    {
        // The old generator is destroyed before the site's language and page names are reset
        // beneath it.
        gen.reset();
        // A test may have left the site in another language, as SitemapOff_PictureFileAlone does
        // with Arabic; each run has to begin in the main one.
        site->SetFMLVars(site->SiteISO639Code(), true);
        // Names kept from an earlier run would hide a file name or title changed since then, as
        // happens in each round of the hostile values test.
        site->FPagesFNDic.clear();
        gen = std::make_unique<TQxGenerator>(*site, mode);
        // The trailing slash matters: out() simply appends the file name to this folder.
        site->FDirOutput = filePath(QStringLiteral("out/"));
        QDir().mkpath(site->FDirOutput);
    }
    TQxSitemapTexts build()
    {
        // Starts over on every call and writes nothing to disk. Tests that need a prepared output
        // folder, or want to write the files, call start() and BuildSitemaps themselves.
        start();
        return BuildSitemaps(*gen);
    }
    TQxTopic *topic(const char *uid) const { return site->GetTopicFromUID(QLatin1String(uid)); }
    // Valid only after start(), which sets FDirOutput.
    QString out(const char *name) const { return site->FDirOutput + QLatin1String(name); }
    static QString buildDate()
    {
        // Taken in local time because lastmod holds the local date. At UTC+8, 17:05 UTC on 3
        // December is already 01:05 on the 4th, so a fixed "2026-12-03" would fail there.
        return kClock.toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
    }
    void writeOld(const char *name) const
    {
        // Plants a leftover file whose content "old" shows afterwards whether it was kept,
        // replaced or deleted. Call it after start(), since the folder must exist. The ASSERT
        // leaves only this helper, not the test that called it.
        QFile file(out(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }

    // Declared before site and gen, so it is in force before either exists and outlives both.
    const ScopedGenerationSource source{7, kClock};
    std::unique_ptr<TQxSite> site;
    std::unique_ptr<TQxGenerator> gen;
};

// With one language the header carries neither extra namespace and the entries have no alternate
// links. It also fixes the defaults: a topic without sitemap settings gets the build date and
// priority 0.5, and the file ends at the closing tag without a line break.
TEST_F(SitemapsTest, OneLanguage_EntriesWithoutAlternates)
{
    openSmall(Page(QStringLiteral("home")) + Page(QStringLiteral("contact")), false);
    start();
    WriteSitemapFiles(*gen, BuildSitemaps(*gen));
    const QString D = buildDate();
    EXPECT_EQ(Read(out("sitemap.xml")), kHeader + ">\r\n" +
                                            "  <url>\r\n"
                                            "    <loc>https://example.com/</loc>\r\n"
                                            "    <lastmod>" +
                                            D +
                                            "</lastmod>\r\n"
                                            "    <priority>0.5</priority>\r\n"
                                            "  </url>\r\n"
                                            "  <url>\r\n"
                                            "    <loc>https://example.com/contact.html</loc>\r\n"
                                            "    <lastmod>" +
                                            D +
                                            "</lastmod>\r\n"
                                            "    <priority>0.5</priority>\r\n"
                                            "  </url>\r\n"
                                            "</urlset>");
    EXPECT_FALSE(QFileInfo::exists(out("images.xml")));
}

TEST_F(SitemapsTest, SecondLanguage_AlternatesAndAnEntryPerLanguage)
{
    // Neither topic has a French name or title here, so the French pages fall back to the main
    // name with "-fr" added: contact.html and contact-fr.html.
    openSmall(Page(QStringLiteral("home")) + Page(QStringLiteral("contact")), true);
    const QString sitemap = build().Sitemap;
    EXPECT_TRUE(sitemap.startsWith(kHeader + kXhtmlNs + ">\r\n"));
    const QString D = buildDate();
    // Both entries of a topic carry the same two links, including the one to the entry's own
    // address, so only loc differs between them. Entries go topic by topic, with the main language
    // first.
    const auto entry = [&](const QString &loc, const QString &en, const QString &fr) {
        return "  <url>\r\n    <loc>" + loc +
               "</loc>\r\n"
               "    <xhtml:link rel=\"alternate\" hreflang=\"en\" href=\"" +
               en +
               "\" />\r\n"
               "    <xhtml:link rel=\"alternate\" hreflang=\"fr\" href=\"" +
               fr + "\" />\r\n    <lastmod>" + D +
               "</lastmod>\r\n    <priority>0.5</priority>\r\n  </url>\r\n";
    };
    const QString home = "https://example.com/";
    const QString homeFr = "https://example.com/index-fr.html";
    const QString contact = "https://example.com/contact.html";
    const QString contactFr = "https://example.com/contact-fr.html";
    // The home page's main entry is the bare address: the index file name is removed.
    EXPECT_EQ(Entries(sitemap), QStringList({entry(home, home, homeFr), entry(homeFr, home, homeFr),
                                             entry(contact, contact, contactFr),
                                             entry(contactFr, contact, contactFr)}));
}

TEST_F(SitemapsTest, SwitchedOffLanguage_HasNoEntriesNorAlternates)
{
    openSmall(Page(QStringLiteral("home")) + Page(QStringLiteral("contact")), true);
    // Switched off after opening, so the language is still stored in the site but must count as
    // absent: two topics give two entries, not four.
    site->FXMLData->WriteString(QStringLiteral("site.multilingual.languages.fr.disabled"),
                                QStringLiteral("1"));
    const QString sitemap = build().Sitemap;
    EXPECT_FALSE(sitemap.contains(QStringLiteral("-fr.html"))) << sitemap.toStdString();
    EXPECT_FALSE(sitemap.contains(QStringLiteral("hreflang"))) << sitemap.toStdString();
    EXPECT_EQ(Entries(sitemap).size(), 2);
}

TEST_F(SitemapsTest, SecondLanguage_OwnFileNameOfTheLanguage)
{
    openSmall(Page(QStringLiteral("home")) +
                  Page(QStringLiteral("contact"),
                       QStringLiteral("<htmlfilename>contact.html</htmlfilename>"
                                      "<htmlfilename-fr>nous-joindre.html</htmlfilename-fr>")),
              true);
    // mid(2) skips the home page's English and French entries and leaves the two of the contact
    // topic.
    EXPECT_EQ(Locs(build().Sitemap).mid(2), QStringList({"https://example.com/contact.html",
                                                         "https://example.com/nous-joindre.html"}));
}

// A page of the second language is named from the topic's title in that language, as the build
// writes it: the sitemap names the same page, and the page names ask it the same.
TEST_F(SitemapsTest, SecondLanguage_PageNamedFromTheLanguagesTitle)
{
    // The French title "Nous joindre" becomes nous-joindre.html: lower case, with a hyphen for the
    // space and no "-fr" suffix, since the name already differs from contact.html.
    openSmall(
        Page(QStringLiteral("home")) +
            Page(QStringLiteral("contact"), QStringLiteral("<name-fr>Nous joindre</name-fr>"
                                                           "<title-fr>Nous joindre</title-fr>")),
        true);
    // Built before GetPageFN is asked directly, so the sitemap has to work out the French name
    // while the main language is current and does not find it prepared by the test.
    const QString sitemap = build().Sitemap;
    const QString french =
        kAddress + u'/' +
        site->GetPageFN(QStringLiteral("publish"), QStringLiteral("fr"), topic("contact"));
    EXPECT_EQ(french, "https://example.com/nous-joindre.html");
    EXPECT_EQ(Locs(sitemap).mid(2), QStringList({"https://example.com/contact.html", french}));
    EXPECT_TRUE(sitemap.contains("hreflang=\"fr\" href=\"" + french + "\""))
        << sitemap.toStdString();
    // Guards against the suffixed fallback name appearing anywhere, in a loc or in an alternate
    // link.
    EXPECT_FALSE(sitemap.contains(QStringLiteral("contact-fr.html"))) << sitemap.toStdString();
}

TEST_F(SitemapsTest, PriorityChangeFrequencyAndDateOfEachTopic)
{
    // The stored priority is a number of tenths: 7 gives 0.7, 10 gives 1.0 and 0 gives 0.0, while
    // a missing one gives 0.5, so zero must not be treated as unset. A changefreq of "auto" writes
    // no line. The topic's own date replaces the build date only when it is marked as used and is
    // not empty.
    const struct
    {
        const char *uid;
        const char *general;
        const char *lines; // what the entry holds between its loc and its end
    } cases[] = {
        {"p7", "<sitemap><priority>7</priority><changefreq>weekly</changefreq></sitemap>",
         "    <lastmod>$D</lastmod>\r\n    <priority>0.7</priority>\r\n"
         "    <changefreq>weekly</changefreq>\r\n"},
        {"none", "", "    <lastmod>$D</lastmod>\r\n    <priority>0.5</priority>\r\n"},
        {"top", "<sitemap><priority>10</priority><changefreq>auto</changefreq></sitemap>",
         "    <lastmod>$D</lastmod>\r\n    <priority>1.0</priority>\r\n"},
        {"zero", "<sitemap><priority>0</priority></sitemap>",
         "    <lastmod>$D</lastmod>\r\n    <priority>0.0</priority>\r\n"},
        {"dated", "<meta><datetime used=\"yes\"><date>2025-11-30</date></datetime></meta>",
         "    <lastmod>2025-11-30</lastmod>\r\n    <priority>0.5</priority>\r\n"},
        {"unused", "<meta><datetime used=\"no\"><date>2025-11-30</date></datetime></meta>",
         "    <lastmod>$D</lastmod>\r\n    <priority>0.5</priority>\r\n"},
        {"nodate", "<meta><datetime used=\"yes\"><date></date></datetime></meta>",
         "    <lastmod>$D</lastmod>\r\n    <priority>0.5</priority>\r\n"},
    };
    QString topics = Page(QStringLiteral("home"));
    for (const auto &c : cases)
        topics += Page(QLatin1String(c.uid), QLatin1String(c.general));
    openSmall(topics, false);
    const QStringList entries = Entries(build().Sitemap);
    // The home page comes first and is not in the table, hence the extra entry here and the i + 1
    // below. It is an ASSERT because at() must not run past the end of a shorter list.
    ASSERT_EQ(entries.size(), 1 + qsizetype(std::size(cases)));
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].uid);
        const QString loc = "https://example.com/" + QLatin1String(cases[i].uid) + ".html";
        EXPECT_EQ(
            entries.at(i + 1),
            "  <url>\r\n    <loc>" + loc + "</loc>\r\n" +
                QString::fromLatin1(cases[i].lines).replace(QStringLiteral("$D"), buildDate()) +
                "  </url>\r\n");
    }
}

TEST_F(SitemapsTest, TopicsSearchEnginesMustNotListAreLeftOut)
{
    openBuild();
    // Two different ways out of the sitemap are set up: news1 is hidden from robots by its own
    // setting, news2 because the site uses it as the cookie consent's information page.
    topic("news1")->SetMETADisableRobots(true);
    site->SetCookieConsentMoreTopic(topic("news2"));
    start();
    const QStringList locs = Locs(BuildSitemaps(*gen).Sitemap);
    // Asks the site for the English page name, so the test doesn't depend on how the sample topics
    // are titled. The home page is checked apart, because its loc is the bare address and not a
    // file name.
    const auto has = [&](const char *uid) {
        return locs.contains("https://example.com/" + site->GetPageFN(QStringLiteral("publish"),
                                                                      QStringLiteral("en"),
                                                                      topic(uid)));
    };
    EXPECT_TRUE(locs.contains("https://example.com/"));
    for (const char *uid : {"about", "photos", "shop", "news", "guide1", "guide2", "events"})
        EXPECT_TRUE(has(uid)) << uid;
    // Under construction, an external link, the group that only leads to its first article, a
    // page hidden from robots and the cookie consent's information page.
    for (const char *uid : {"soon", "link", "news1", "news2"})
        EXPECT_FALSE(has(uid)) << uid;
    // Every listed topic comes in English and in Arabic; no products unless asked.
    EXPECT_EQ(locs.size(), 2 * 8);
}

TEST_F(SitemapsTest, NoPublicAddress_HeaderAndClosingOnly)
{
    openBuild();
    // Without an address no loc can be formed, so both files are still written but hold no
    // entries. The header keeps both namespaces, which therefore depend on the site's options and
    // not on whether entries follow.
    site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"), QString());
    site->SetUseSitemapImg(true);
    start();
    WriteSitemapFiles(*gen, BuildSitemaps(*gen));
    const QString header = kHeader + kImageNs + kXhtmlNs + ">\r\n";
    EXPECT_EQ(Read(out("sitemap.xml")), header + "</urlset>");
    EXPECT_EQ(Read(out("images.xml")), header + "</urlset>");
}

TEST_F(SitemapsTest, Products_OneEntryEachWithTheOtherLanguagesAlone)
{
    openBuild();
    site->SetAddProductsToSitemap(true);
    // Gives the catalogue a date no other entry is expected to have. The test uses it to find the
    // catalogue's entries, and the products must show the same date as their own lastmod.
    topic("shop")->FXMLData->WriteString(QStringLiteral("general.meta.datetime.date"),
                                         QStringLiteral("2025-01-02"));
    topic("shop")->SetUseDate(true);
    start();
    const QStringList entries = Entries(BuildSitemaps(*gen).Sitemap);
    QStringList products;
    for (TXMLTag *item : topic("shop")->Item_GetEnabledItems()) {
        const QString en =
            site->GetPageFN(QStringLiteral("publish"), QStringLiteral("en"), topic("shop"), item);
        const QString ar =
            site->GetPageFN(QStringLiteral("publish"), QStringLiteral("ar"), topic("shop"), item);
        // If both languages shared one file name, the comparison below could not tell the page's
        // own address from its alternate.
        ASSERT_NE(en, ar);
        // Unlike a topic, a product gets one entry, under its main language address. It links only
        // to the Arabic page, not to itself, and has no priority line.
        products << "  <url>\r\n    <loc>https://example.com/" + en +
                        "</loc>\r\n"
                        "    <xhtml:link rel=\"alternate\" hreflang=\"ar\" "
                        "href=\"https://example.com/" +
                        ar +
                        "\" />\r\n"
                        "    <lastmod>2025-01-02</lastmod>\r\n  </url>\r\n";
    }
    ASSERT_EQ(products.size(), 5);
    // The products follow the catalogue's two entries.
    const qsizetype shop =
        entries.indexOf(entries.filter(QStringLiteral("<lastmod>2025-01-02")).value(0));
    EXPECT_EQ(entries.mid(shop + 2, 5), products);
}

TEST_F(SitemapsTest, Pictures_InsideTheSitemapOrInAFileOfTheirOwn)
{
    openBuild();
    site->SetUseSitemapImg(true);
    site->SetSitemapImgPage(true);
    const QString homePicture = "    <image:image>\r\n"
                                "      <image:loc>https://example.com/_media/img/xlarge/a.png"
                                "</image:loc>\r\n"
                                "    </image:image>\r\n";

    {
        SCOPED_TRACE("integrated");
        site->SetSitemapImgExternal(false);
        start();
        // Comes after start(), which makes the folder, and before writing, so that the check at
        // the end of this block can show the file was not touched.
        writeOld("images.xml");
        const TQxSitemapTexts texts = BuildSitemaps(*gen);
        EXPECT_EQ(texts.Images, "");
        WriteSitemapFiles(*gen, texts);
        const QString integrated = Read(out("sitemap.xml"));
        EXPECT_TRUE(integrated.startsWith(kHeader + kImageNs + kXhtmlNs + ">\r\n"));
        // Between the alternates and lastmod, the main language's pictures in every language.
        const QStringList entries = Entries(integrated);
        ASSERT_GE(entries.size(), 2);
        EXPECT_TRUE(entries.at(0).contains("\" />\r\n" + homePicture + "    <lastmod>"));
        EXPECT_TRUE(entries.at(1).contains("\" />\r\n" + homePicture + "    <lastmod>"));
        // With the pictures inside the sitemap an existing images.xml is left as it was. In
        // BothOff_OldFilesDeleted the Images text also equals "", yet there the file is deleted.
        EXPECT_EQ(Read(out("images.xml")), "old");
    }

    site->SetSitemapImgExternal(true);
    start();
    WriteSitemapFiles(*gen, BuildSitemaps(*gen));
    // The opening bracket is part of the search because the header may still declare xmlns:image
    // without any picture being listed.
    EXPECT_FALSE(Read(out("sitemap.xml")).contains("<image:"));
    const QString images = Read(out("images.xml"));
    EXPECT_TRUE(images.startsWith(kHeader + kImageNs + kXhtmlNs + ">\r\n"));
    EXPECT_TRUE(images.endsWith("  </url>\r\n</urlset>"));
    const QStringList pictureEntries = Entries(images);
    // The home page and the album, each in both languages; no priority.
    ASSERT_EQ(pictureEntries.size(), 4);
    const QStringList sitemapLocs = Locs(Read(out("sitemap.xml")));
    // Sitemap entries come in pairs per topic, so 0 and 1 are the home page and 4 and 5 the third
    // listed topic, the album. The topic at 2 and 3 has no entry in the picture file.
    EXPECT_EQ(Locs(images), QStringList({sitemapLocs.at(0), sitemapLocs.at(1), sitemapLocs.at(4),
                                         sitemapLocs.at(5)}));
    EXPECT_TRUE(pictureEntries.at(0).contains("\" />\r\n" + homePicture + "    <lastmod>"));
    // Index 2 is the album in the main language; its three pictures share one entry.
    EXPECT_EQ(pictureEntries.at(2).count("<image:image>"), 3);
    EXPECT_FALSE(images.contains("<priority>"));
}

// Without the sitemap, pictures kept in a file of their own are still listed, each language
// with its own picture titles; pictures meant to go inside the sitemap give no file at all.
TEST_F(SitemapsTest, SitemapOff_PictureFileAlone)
{
    openBuild();
    site->SetUseSitemap(false);
    site->SetUseSitemapImg(true);
    site->SetSitemapImgPage(true);
    // The alternative text is stored for the language in force, so the site is switched to Arabic
    // between the two calls. start() goes back to the main language afterwards.
    site->FMediaLib->SetMediaAlt(QStringLiteral("a.png"), QStringLiteral("Garden"));
    site->SetFMLVars(QStringLiteral("ar"), true);
    site->FMediaLib->SetMediaAlt(QStringLiteral("a.png"), QStringLiteral("حديقة"));

    const struct
    {
        bool external;
        int entries;
    } cases[] = {{true, 4}, {false, -1}};
    // An entries value of -1 stands for "no picture file expected". Both rounds use the same site
    // and output folder.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.external ? "external" : "integrated");
        site->SetSitemapImgExternal(c.external);
        start();
        // The first round writes images.xml, which would otherwise still be lying there when the
        // second round checks that there is none.
        QFile::remove(out("images.xml"));
        // A sitemap left from an earlier publication has to disappear once the option is off, in
        // both rounds.
        writeOld("sitemap.xml");
        WriteSitemapFiles(*gen, BuildSitemaps(*gen));
        EXPECT_FALSE(QFileInfo::exists(out("sitemap.xml")));
        if (c.entries < 0) {
            EXPECT_FALSE(QFileInfo::exists(out("images.xml")));
            continue;
        }
        const QString images = Read(out("images.xml"));
        EXPECT_TRUE(images.startsWith(kHeader + kImageNs + kXhtmlNs + ">\r\n"));
        const QStringList entries = Entries(images);
        ASSERT_EQ(entries.size(), c.entries);
        EXPECT_EQ(Locs(images).at(0), "https://example.com/");
        EXPECT_TRUE(entries.at(0).contains("<image:title>Garden</image:title>"));
        EXPECT_TRUE(entries.at(1).contains(u"<image:title>حديقة</image:title>"));
    }
}

TEST_F(SitemapsTest, BothOff_OldFilesDeleted)
{
    openBuild();
    site->SetUseSitemap(false);
    start();
    // Both files are planted so that their absence at the end proves deletion and not merely that
    // nothing was written.
    writeOld("sitemap.xml");
    writeOld("images.xml");
    const TQxSitemapTexts texts = BuildSitemaps(*gen);
    EXPECT_EQ(texts.Sitemap, "");
    EXPECT_EQ(texts.Images, "");
    WriteSitemapFiles(*gen, texts);
    EXPECT_FALSE(QFileInfo::exists(out("sitemap.xml")));
    EXPECT_FALSE(QFileInfo::exists(out("images.xml")));
}

// RSS feed

TEST_F(SitemapsTest, Feed_HeadItemsAndEnd)
{
    // The day and month names stay English whatever the user's locale.
    const ScopedUserLocale french(QStringLiteral("fr_FR"));
    // Remembers the current default so it can be put back as soon as the feed is built. The
    // default QLocale is switched as well as the user's locale, so a name formatted through either
    // would come out in French and fail the comparison.
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("fr_FR")));
    const QString rss = QStringLiteral("<rss><publishmode>all</publishmode></rss>");
    openSmall(Page(QStringLiteral("home"), rss), false);
    site->SetName(QStringLiteral("Garden & Co"));
    // Changes the paragraph in the opened site, not in the XML given to openSmall, where an
    // unescaped BR tag would be read as markup.
    TXMLTag *text = topic("home")->Item_GetFirstBrickVal(topic("home")->Item_GetEnabledItems()[0]);
    text->WriteString(QStringLiteral("text"), QStringLiteral("one<BR>two"));
    start();
    const QString feed = BuildRSSFeed(*gen);
    QLocale::setDefault(before);
    const QString link = "https://example.com/";
    // The site's name serves as both title and description while the home page has no description,
    // with its ampersand escaped. The date is given in GMT with no leading zero on the day. The
    // item part is taken from BrickVal_ToRSSItem, so this comparison checks where the item stands,
    // while its content is checked separately below.
    EXPECT_EQ(feed, "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\r\n"
                    "<rss version=\"2.0\">\r\n"
                    "<channel>\r\n"
                    "  <title>Garden &amp; Co</title>\r\n"
                    "  <link>https://example.com</link>\r\n"
                    "  <description>Garden &amp; Co</description>\r\n"
                    "  <generator>Quorel Zanvo</generator>\r\n"
                    "  <language>en</language>\r\n"
                    "  <pubDate>Thu, 3 Dec 2026 17:05:09 GMT</pubDate>\r\n" +
                        topic("home")->BrickVal_ToRSSItem(text) +
                        "</channel>\r\n"
                        "</rss>");
    // The line break of the stored text stays one in the item's description.
    EXPECT_TRUE(feed.contains("one&lt;br&gt;two"));

    // A generator text set by the user removes the channel's generator line altogether; the text
    // is not written in its place.
    site->SetMetaGenerator(QStringLiteral("My own tools"));
    EXPECT_FALSE(BuildRSSFeed(*gen).contains("<generator>"));
    // The channel says what it is about with the home page's description when it has one.
    topic("home")->FXMLData->WriteString(QStringLiteral("general.meta.description"),
                                         QStringLiteral("Plants <and>\r\n\"seeds\" "));
    // The stored description is flattened to one line: the CRLF becomes a single space, the space
    // at the end goes, and the brackets and quotes are escaped.
    EXPECT_TRUE(BuildRSSFeed(*gen).contains(
        "  <link>https://example.com</link>\r\n"
        "  <description>Plants &lt;and&gt; &quot;seeds&quot;</description>\r\n"));
}

TEST_F(SitemapsTest, Feed_WhichParagraphsBecomeItems)
{
    // Four paragraphs, each with its own reason to be in or out: a is ordinary, b is marked for
    // publishing, c is marked but hidden, and d is not generated. Mode "all" therefore allows A
    // and B, and "manual" only B.
    const QString paragraphs =
        "<brickval uid=\"a\"><title>A</title><text>a</text></brickval>"
        "<brickval uid=\"b\"><title>B</title><text>b</text><rss><publish>1</publish></rss>"
        "</brickval>"
        "<brickval uid=\"c\"><title>C</title><text>c</text><rss><publish>1</publish></rss>"
        "<generatedmode>hidden</generatedmode></brickval>"
        "<brickval uid=\"d\"><title>D</title><text>d</text>"
        "<generatedmode>notgenerated</generatedmode></brickval>";
    const auto topicOf = [&](const char *uid, const char *type, const char *mode,
                             const char *more = "") {
        // The same paragraphs are repeated in a disabled item, so a feed that ignored the enabled
        // flag would list titles twice. The uid is also the topic's name, which lets the check
        // below recognise its items.
        return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general><name>%1</name><title>%1"
                              "</title><rss><publishmode>%3</publishmode></rss>%4</general>"
                              "<data><items>"
                              "<item uid=\"%1-1\" enabled=\"yes\"><brickvals>%5</brickvals></item>"
                              "<item uid=\"%1-2\" enabled=\"no\"><brickvals>%5</brickvals></item>"
                              "</items></data></topic>")
            .arg(QLatin1String(uid), QLatin1String(type), QLatin1String(mode), QLatin1String(more),
                 paragraphs);
    };
    const struct
    {
        const char *uid;
        const char *type;
        const char *mode;
        const char *more;
        QStringList titles;
    } cases[] = {
        {"pall", "page", "all", "", {"A", "B"}},
        {"pman", "page", "manual", "", {"B"}},
        {"pnone", "page", "none", "", {}},
        {"prot",
         "page",
         "all",
         "<privacy><protected>1</protected><mode>password</mode></privacy>",
         {}},
        {"alb", "album", "all", "", {"A"}},
        {"cman", "catalogue", "manual", "", {}},
        {"cal", "calendar", "all", "", {}},
    };
    QString topics = Page(QStringLiteral("home"));
    for (const auto &c : cases)
        topics += topicOf(c.uid, c.type, c.mode, c.more);
    openSmall(topics, false);
    // The protected topic gets an actual password besides its stored privacy settings, so its
    // paragraphs must stay out of the feed even in mode "all".
    topic("prot")->SetPassword(QStringLiteral("x"));
    start();
    const QString feed = BuildRSSFeed(*gen);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.uid);
        QStringList titles;
        // Takes an item's title and its category, which holds the topic's name. The feed mixes the
        // items of all topics, and the category is what assigns each title to its case.
        static const QRegularExpression item(
            QStringLiteral("<item>\r\n  <title>(\\w+)</title>.*?<category>(\\w+)</category>"),
            QRegularExpression::DotMatchesEverythingOption);
        for (const QRegularExpressionMatch &m : item.globalMatch(feed))
            if (m.captured(2) == QLatin1String(c.uid))
                titles << m.captured(1);
        EXPECT_EQ(titles, c.titles);
    }
}

TEST_F(SitemapsTest, Feed_OfTheLanguageBeingGenerated)
{
    openBuild();
    site->SetUseRSS(true);
    topic("home")->FXMLData->WriteString(QStringLiteral("general.rss.publishmode"),
                                         QStringLiteral("all"));
    start();
    // Has to follow start(), which sets the main language again. Channel title, language code and
    // item titles must then all be the Arabic ones.
    gen->SetLanguage(SiteBuild::kSecondLanguage);
    const QString feed = BuildRSSFeed(*gen);
    EXPECT_TRUE(feed.contains(u"  <title>الحديقة وشركاه</title>\r\n"));
    EXPECT_TRUE(feed.contains("  <language>ar</language>\r\n"));
    EXPECT_TRUE(feed.contains(u"<title>أهلا وسهلا</title>"));
    // The forwarder of the site gives the same feed.
    EXPECT_EQ(site->BuildRSSFeed(), feed);
}

// Stored values that would break the markup stay text in every written sitemap and feed.
TEST_F(SitemapsTest, HostileStoredValues_WellFormedFilesAndFeeds)
{
    // Skips the test, and does not fail it, on a machine without the tool, since every check in
    // the loop relies on it.
    if (QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty())
        GTEST_SKIP() << "xmllint is not installed: the sitemaps are not checked";
    openBuild();
    site->SetUseSitemapImg(true);
    site->SetSitemapImgPage(true);
    site->SetAddProductsToSitemap(true);
    site->SetUseRSS(true);
    for (const char *uid : {"home", "photos", "shop"})
        topic(uid)->FXMLData->WriteString(QStringLiteral("general.rss.publishmode"),
                                          QStringLiteral("all"));
    TXMLTag *homeGeneral = topic("home")->FXMLData->FindTag(QStringLiteral("general"));
    TXMLTag *aboutGeneral = topic("about")->FXMLData->FindTag(QStringLiteral("general"));
    TXMLTag *text = topic("home")->Item_GetFirstBrickVal(topic("home")->Item_GetEnabledItems()[0]);
    TXMLTag *product = topic("shop")->Item_GetEnabledItems()[0];
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        // The previous round ended with the generator in Arabic. Starting again restores the main
        // language before SetMediaAlt below, which stores its text for the language in force.
        start();
        site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"),
                                    kAddress + QStringLiteral("/") + hostile.value);
        site->FXMLData->WriteString(QStringLiteral("site.general.title"), hostile.value);
        site->FXMLData->WriteString(QStringLiteral("site.general.title-ar"), hostile.value);
        aboutGeneral->WriteString(QStringLiteral("htmlfilename"), hostile.value);
        aboutGeneral->WriteString(QStringLiteral("htmlfilename-ar"), hostile.value);
        // Keeps an .html ending so that the hostile part sits inside a product file name.
        product->WriteString(QStringLiteral("itemmeta.filename"), hostile.value + ".html");
        aboutGeneral->WriteString(QStringLiteral("sitemap.changefreq"), hostile.value);
        homeGeneral->WriteString(QStringLiteral("meta.datetime.date"), hostile.value);
        topic("home")->SetUseDate(true);
        text->WriteString(QStringLiteral("title"), hostile.value);
        homeGeneral->WriteString(QStringLiteral("meta.description"), hostile.value);
        homeGeneral->WriteString(QStringLiteral("meta.description-ar"), hostile.value);
        site->FMediaLib->SetMediaAlt(QStringLiteral("a.png"), hostile.value);
        // The external round has to come first: it writes images.xml, and the integrated round
        // leaves that file in place, so it is there to be read both times.
        for (bool external : {true, false}) {
            site->SetSitemapImgExternal(external);
            // Needed again after the values were written, so that page names are worked out from
            // the hostile file names.
            start();
            WriteSitemapFiles(*gen, BuildSitemaps(*gen));
            for (const char *name : {"sitemap.xml", "images.xml"})
                EXPECT_EQ(XmlLintErrors(out(name)), "") << name << " external " << external;
        }
        for (const QString &lang : {SiteBuild::kLanguage, SiteBuild::kSecondLanguage}) {
            gen->SetLanguage(lang);
            const QString feed = out("rss.xml");
            QFile file(feed);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            const QString written = BuildRSSFeed(*gen);
            file.write(written.toUtf8());
            // Closed before xmllint runs, so that the buffered text is on disk when the other
            // process reads it.
            file.close();
            EXPECT_EQ(XmlLintErrors(feed), "") << "feed " << lang.toStdString();
            // One description belongs to the channel and one to each item, so three items give
            // four. A hostile value must not add or swallow one.
            EXPECT_EQ(written.count("<description>"), written.count("<item>") + 1);
        }
    }

    // Escaped once, where it lands: the reader gets the stored name back.
    site->FXMLData->WriteString(QStringLiteral("site.host.remote_site"), kAddress);
    // The ampersand must become "&amp;" and not "&amp;amp;", which a second escaping would give.
    // The spaces stay as they are, so the name is not percent-encoded.
    product->WriteString(QStringLiteral("itemmeta.filename"), QStringLiteral("a&b \"c\" <d>.html"));
    start();
    EXPECT_TRUE(BuildSitemaps(*gen).Sitemap.contains(
        "<loc>https://example.com/a&amp;b &quot;c&quot; &lt;d&gt;.html</loc>"));
}

} // namespace uqxSitemaps_test
