/*
 * Checks how a site turns a topic, an item, an item number or a special page into a file name, and
 * how a design address is read back into those parts. Small builders assemble topics and items as
 * XML text, openTopics makes a site of them, and GetPageFN is asked for names in the modes design,
 * preview and publish. Design names spell out language, topic and item, while the other two modes
 * build names from titles or stored file names. Names given in those modes are held in the site's
 * FPagesFNDic, so results depend on the order of the calls, and several tests empty it between
 * rounds. A second fixture adds a log file to see what ExplodeDesignUrl reports.
 */
#include "model/uqxSite.h"

#include "model/uqxPageNames.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QFile>

namespace uqxPageNames_test {

namespace {

// A topic with further "general" values and the given items (inner XML of "data.items").
QString Topic(const QString &uid, const QString &type, const QString &general = QString(),
              const QString &items = QString())
{
    // The general values and items go in as XML, unescaped, so callers must pass well-formed
    // fragments such as those of Title. One arg call with four values replaces the placeholders in
    // a single pass, so a "%1" inside a value stays as it is.
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general>%3</general><data><items>%4"
                          "</items></data></topic>")
        .arg(uid, type, general, items);
}

QString Item(const QString &uid, const QString &enabled = QString())
{
    // Without a value the attribute is left out altogether, which gives an item in its default
    // state. The tests pass "no" or "0" for a disabled one.
    const QString enabledAttr =
        enabled.isEmpty() ? QString() : QStringLiteral(" enabled=\"%1\"").arg(enabled);
    // The uid is used twice: item "i1" gets a brickval "bi1", so the two elements never share a
    // uid.
    return QStringLiteral("<item uid=\"%1\"%2><brickvals><brickval uid=\"b%1\"/></brickvals>"
                          "</item>")
        .arg(uid, enabledAttr);
}

// An item whose first paragraph has that title (none: no title), with a stored file name.
QString TitledItem(const QString &uid, const QString &title, const QString &fileName = QString())
{
    // The test is for null, not for empty: QString() leaves the title element out, while an empty
    // string that is not null would write an empty one. Escaping keeps a title such as "<b> </b>"
    // as text instead of child elements.
    const QString titleTag =
        title.isNull() ? QString() : QStringLiteral("<title>%1</title>").arg(title.toHtmlEscaped());
    // The stored file name lies beside the brickvals and not in the paragraph, so an item can have
    // a title, a file name, both or neither.
    const QString meta = fileName.isNull() ? QString()
                                           : QStringLiteral("<itemmeta><filename>%1</filename>"
                                                            "</itemmeta>")
                                                 .arg(fileName.toHtmlEscaped());
    return QStringLiteral("<item uid=\"%1\">%2<brickvals><brickval uid=\"b%1\">%3</brickval>"
                          "</brickvals></item>")
        .arg(uid, meta, titleTag);
}

QString Title(const QString &title)
{
    // Escaped because the result is pasted into the topic's XML. An address with a quote or an
    // ampersand would otherwise not come back as it was given.
    return QStringLiteral("<title>%1</title>").arg(title.toHtmlEscaped());
}

} // namespace

// Adds nothing to SiteTest. It gives these tests their own suite name and serves as the base of
// DesignAddressTest.
class PageNamesTest : public SiteTest
{
protected:
};

TEST_F(PageNamesTest, SiteISO639Code_IsTheMainLanguageOfTheLocaleId)
{
    // In a Windows locale id the low ten bits are the main language: 1036 is 0x040C, with 0x0C for
    // French, and 1031 is 0x0407, with 0x07 for German.
    EXPECT_EQ(openSite("<general><lcid>1036</lcid></general>")->SiteISO639Code(), "fr");
    EXPECT_EQ(openSite("<general><lcid>1031</lcid></general>")->SiteISO639Code(), "de");
}

TEST_F(PageNamesTest, DesignAddress_NamesTopicAndItemByUidOrNumber)
{
    // One topic of each kind that chooses its item in its own way: a page with two items, an album
    // with index pages, and a calendar, which has no item.
    auto site = openTopics(Topic("pg", "page", {}, Item("i1") + Item("i2")) +
                           Topic("al", "album", {}, Item("p1")) + Topic("cal", "calendar"));
    TQxTopic *page = site->GetTopicFromUID("pg");
    TQxTopic *album = site->GetTopicFromUID("al");
    // The second item is taken so that the expected "i2" cannot come from a fallback to the page's
    // first item.
    TXMLTag *second = page->FXMLData->FindTag("data.items")->Children.at(1);

    // An empty language stands for the site's own, here "en". The parts of the address are
    // language, topic uid and item, each closed by an equals sign.
    EXPECT_EQ(site->GetPageFN("design", "", page, second), "_design=en=pg=i2=.html");
    EXPECT_EQ(site->GetPageFN("design", "fr", page, second), "_design=fr=pg=i2=.html");
    EXPECT_EQ(site->GetPageFN("design", "", album, nullptr, 3), "_design=en=al=3=.html");
    // A number wins over an element.
    EXPECT_EQ(site->GetPageFN("design", "", page, second, 100000), "_design=en=pg=100000=.html");
    // Albums and catalogues open on their first index page, other topics have no item.
    EXPECT_EQ(site->GetPageFN("design", "", album), "_design=en=al=1=.html");
    EXPECT_EQ(site->GetPageFN("design", "", site->GetTopicFromUID("cal")),
              "_design=en=cal=noitem=.html");
    // The current mode and language are those of the generation.
    site->FML_LangISO639 = "de";
    // This overload is given neither mode nor language. The site is in design mode here, so the
    // language just set shows up in a design address.
    EXPECT_EQ(site->GetPageFN(album), "_design=de=al=1=.html");
}

TEST_F(PageNamesTest, DesignAddress_ItemWithoutUidGetsOne)
{
    // The new item is added straight to the XML without a uid, a state the Item builder cannot
    // produce.
    auto site = openTopics(Topic("pg", "page", {}, Item("i1")));
    TQxTopic *page = site->GetTopicFromUID("pg");
    TXMLTag *item = page->FXMLData->FindTag("data.items")->AddChild("item");

    // Must run before the uid is read: asking for the name is what writes a uid into the item, so
    // this call changes the site's data.
    const QString name = site->GetPageFN("design", "", page, item);

    // The uid has to stay on the element, or the address just made would name an item that nobody
    // can find again.
    EXPECT_EQ(item->GetAttr("uid").size(), 32);
    EXPECT_EQ(name, "_design=en=pg=" + item->GetAttr("uid") + "=.html");
}

// Relies on the topic's enabled items.
TEST_F(PageNamesTest, DesignAddress_PageWithoutItemTakesFirstEnabledItem)
{
    // The disabled item stands first on purpose, so "on" is expected only if disabled items are
    // skipped. The page "none" has nothing but a disabled item and falls back to "noitem".
    auto site = openTopics(Topic("pg", "page", {}, Item("off", "no") + Item("on") + Item("i3")) +
                           Topic("none", "page", {}, Item("off2", "no")));

    EXPECT_EQ(site->GetPageFN("design", "", site->GetTopicFromUID("pg")), "_design=en=pg=on=.html");
    EXPECT_EQ(site->GetPageFN("design", "", site->GetTopicFromUID("none")),
              "_design=en=none=noitem=.html");
}

TEST_F(PageNamesTest, GroupPage_IsThePageOfTheNextTopicUnlessPortalOrLast)
{
    // The blog group is followed by "a1" and takes its page. The group without a grouptype keeps
    // its own page although "a2" follows it, and the last group has no topic after it to borrow
    // from.
    auto site =
        openTopics(Topic("blog", "group", "<grouptype>blog</grouptype>") + Topic("a1", "calendar") +
                   Topic("portal", "group") + Topic("a2", "calendar") +
                   Topic("last", "group", "<grouptype>blog</grouptype>"));

    EXPECT_EQ(site->GetPageFN("design", "", site->GetTopicFromUID("blog")),
              "_design=en=a1=noitem=.html");
    EXPECT_EQ(site->GetPageFN("design", "", site->GetTopicFromUID("portal")),
              "_design=en=portal=noitem=.html");
    EXPECT_EQ(site->GetPageFN("design", "", site->GetTopicFromUID("last")),
              "_design=en=last=noitem=.html");
}

TEST_F(PageNamesTest, NoTopic_IsTheMainTopic)
{
    // Each topic ahead of "main" is passed over for a different reason: an external link, the
    // intro page, a page under construction. "other" would qualify too, which shows that the first
    // match in site order wins.
    auto site = openTopics(Topic("ext", "external", Title("x.org")) + Topic("intro", "calendar") +
                               Topic("uc", "calendar", "<underconstruction>1</underconstruction>") +
                               Topic("main", "calendar") + Topic("other", "calendar"),
                           "<siteintropage>intro</siteintropage>");

    EXPECT_EQ(site->GetMainTopic(), site->GetTopicFromUID("main"));
    // A default TQxPageRef names neither a topic nor a special page, and GetPageFN then falls back
    // to the main topic.
    EXPECT_EQ(site->GetPageFN("design", "", TQxPageRef()), "_design=en=main=noitem=.html");

    // With no topics there is nothing to fall back to. GetMainTopic gives null, and GetPageFN must
    // cope with that and return an empty name.
    auto empty = openTopics(QString());
    EXPECT_EQ(empty->GetMainTopic(), nullptr);
    EXPECT_EQ(empty->GetPageFN("design", "", TQxPageRef()), "");
}

TEST_F(PageNamesTest, SpecialPages_InDesignMode)
{
    // Special pages are named by number and belong to no topic. In a design address a fixed word
    // such as "tos" takes the place of the topic uid, and ExplodeDesignUrl turns it back into the
    // number.
    auto site = openTopics(Topic("p", "page"));
    const std::pair<int, QString> cases[] = {
        {1, "_design=fr=checkout=noitem=..html"}, {2, "_design=fr=search=noitem=..html"},
        {3, "_design=fr=search2=noitem=.html"},   {4, "_design=fr=message=noitem=.html"},
        {5, "_design=fr=tos=noitem=.html"},       {6, "_design=fr=accounts=noitem=.html"},
    };
    for (const auto &[page, expected] : cases)
        EXPECT_EQ(site->GetPageFN("design", "fr", TQxPageRef::Special(page)), expected) << page;
    EXPECT_EQ(site->GetPageFN("design", "", TQxPageRef::Special(5)), "_design=en=tos=noitem=.html");
    // The numbers end at 6, and one beyond that gives an empty name instead of some other page.
    EXPECT_EQ(site->GetPageFN("design", "fr", TQxPageRef::Special(7)), "");
}

TEST_F(PageNamesTest, SpecialPages_PublishedNamesCarryOnlyASecondLanguage)
{
    auto site = openTopics(Topic("p", "page"));
    // Entry 0 belongs to page 1, hence the "page - 1" below. Page 6, the accounts page, is left
    // out because its extension depends on further settings and has a test of its own.
    const char *const names[] = {"_checkout", "_search", "_search2", "_message", "_tos"};
    for (const char *mode : {"preview", "publish"}) {
        SCOPED_TRACE(mode);
        // While FML_Enabled is off, the language asked for is ignored, so "de" still gives
        // "_search.html".
        site->FML_Enabled = false;
        for (int page = 1; page <= 5; ++page) {
            EXPECT_EQ(site->GetPageFN(mode, "de", TQxPageRef::Special(page)),
                      QLatin1String(names[page - 1]) + QStringLiteral(".html"));
        }
        // With several languages on, a second language adds its code before the extension. The
        // main language "en" and an empty language add nothing.
        site->FML_Enabled = true;
        EXPECT_EQ(site->GetPageFN(mode, "de", TQxPageRef::Special(2)), "_search-de.html");
        EXPECT_EQ(site->GetPageFN(mode, "en", TQxPageRef::Special(2)), "_search.html");
        EXPECT_EQ(site->GetPageFN(mode, "", TQxPageRef::Special(5)), "_tos.html");
    }
}

TEST_F(PageNamesTest, AccountsPage_ExtensionFollowsTheGenerationNotTheMode)
{
    auto site = openTopics(Topic("p", "page"));
    site->FML_Enabled = true;
    const TQxPageRef accounts = TQxPageRef::Special(6);

    // The mode set on the site and the mode passed in differ on purpose. The extension follows
    // SetMode: after "preview" even a "publish" request gives html, and after "publish" a
    // "preview" request gives php.
    site->SetMode("preview");
    EXPECT_EQ(site->GetPageFN("publish", "de", accounts), "_accounts-de.html");
    site->SetMode("publish");
    EXPECT_EQ(site->GetPageFN("preview", "de", accounts), "_accounts-de.php");
    EXPECT_EQ(site->GetPageFN("publish", "", accounts), "_accounts.php");
    // An exported template gets the html extension even though the site is still set to publish.
    site->FGP_ExportTemplate = true;
    EXPECT_EQ(site->GetPageFN("publish", "", accounts), "_accounts.html");
}

TEST_F(PageNamesTest, ExternalLink_Forms)
{
    struct Case
    {
        QString address;
        bool newTabs;
        QString mode;
        QString expected;
    };
    const Case cases[] = {
        {"./docs/a.html", true, "preview", "./docs/a.html"},
        {"../up.html", true, "publish", "../up.html"},
        {"./docs/a.html", true, "design", "http://./docs/a.html"},
        {"mailto:me@x.org", true, "publish", "mailto:me@x.org"},
        {"www.x.org", true, "publish", "http://www.x.org\" target=\"_blank"},
        {"https://x.org/a", true, "design", "https://x.org/a\" target=\"_blank"},
        {"http://x.org", false, "preview", "http://x.org"},
        // A quote in the address cannot end the attribute it is written into.
        {"x.org/\" onclick=\"alert(1)", false, "publish", "http://x.org/%22 onclick=%22alert(1)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.address + u' ' + c.mode).toStdString());
        // Opening in new tabs is the default, so the setting is written only for the case that
        // turns it off.
        const QString newTabs = c.newTabs ? QString()
                                          : QStringLiteral("<external_links_in_new_tabs>0"
                                                           "</external_links_in_new_tabs>");
        auto site =
            openTopics(Topic("p", "page") + Topic("ext", "external", Title(c.address)), newTabs);
        EXPECT_EQ(site->GetPageFN(c.mode, "", site->GetTopicFromUID("ext")), c.expected);
    }
}

TEST_F(PageNamesTest, ExternalLink_TitleOfTheGenerationLanguage)
{
    auto site = openTopics(Topic("p", "page") +
                           Topic("ext", "external", Title("x.org") + "<title-de>x.de</title-de>"));
    // This suffix selects the tag to read: "-de" leads to "title-de" although the language passed
    // below is empty.
    site->FML_LangISO639Ext = "-de";

    EXPECT_EQ(site->GetPageFN("preview", "", site->GetTopicFromUID("ext")),
              "http://x.de\" target=\"_blank");
}

TEST_F(PageNamesTest, PublishedNames_HomeIndexAndOneNamePerPage)
{
    // "home" comes first and so becomes the main topic, whose published name is "index" whatever
    // its title. "About" and "About!" both reduce to "about" and must therefore be told apart by a
    // number.
    auto site =
        openTopics(Topic("home", "page", Title("Welcome")) + Topic("a1", "page", Title("About")) +
                   Topic("a2", "page", Title("About!")) + Topic("idx", "page", Title("Index")) +
                   Topic("al", "album", Title("Gallery"), Item("p1")));
    site->FML_Enabled = true;
    TQxTopic *first = site->GetTopicFromUID("a1");
    TQxTopic *second = site->GetTopicFromUID("a2");
    for (const char *mode : {"preview", "publish"}) {
        SCOPED_TRACE(mode);
        // Each mode starts with no names held, so the numbers expected below do not rest on the
        // round before.
        site->FPagesFNDic.clear();
        EXPECT_EQ(site->GetPageFN(mode, "", site->GetTopicFromUID("home")), "index.html");
        EXPECT_EQ(site->GetPageFN(mode, "fr", site->GetTopicFromUID("home")), "index-fr.html");
        // Two pages of the same name: the later one is numbered, and each keeps its name.
        EXPECT_EQ(site->GetPageFN(mode, "", first), "about.html");
        EXPECT_EQ(site->GetPageFN(mode, "", second), "about2.html");
        EXPECT_EQ(site->GetPageFN(mode, "", first), "about.html");
        EXPECT_EQ(site->GetPageFN(mode, "fr", first), "about-fr.html");
        // A page named like the home page must not overwrite it.
        EXPECT_EQ(site->GetPageFN(mode, "", site->GetTopicFromUID("idx")), "index2.html");

        // Without a number an album's name is that of its first index page, plain "gallery.html".
        // Later index pages add "-index-" and their number.
        TQxTopic *album = site->GetTopicFromUID("al");
        EXPECT_EQ(site->GetPageFN(mode, "", album), "gallery.html");
        EXPECT_EQ(site->GetPageFN(mode, "", album, nullptr, 3), "gallery-index-3.html");
    }
}

TEST_F(PageNamesTest, PublishedNames_ProtectedPagesArePhpOnlyWhenPublished)
{
    // A fragment for the topic's general values, appended after the title, that protects the page
    // for all users.
    const QString protectedForAll = QStringLiteral(
        "<privacy><protected>1</protected><mode>users</mode><users>all</users></privacy>");
    // "shop.php" is not protected. It is php when published because its stored name says so, and
    // preview still replaces that extension by html.
    auto site = openTopics(Topic("home", "page", Title("Home") + protectedForAll) +
                           Topic("m", "page", Title("Members") + protectedForAll) +
                           Topic("s", "page", "<htmlfilename>shop.php</htmlfilename>"));
    const struct
    {
        const char *mode, *home, *members, *shop;
    } cases[] = {
        {"publish", "index.php", "members.php", "shop.php"},
        {"preview", "index.html", "members.html", "shop.html"},
    };
    // The names are not cleared between the modes, so preview meets names already held from
    // publish. A held name that kept its extension would give "members.php" in preview.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.mode);
        EXPECT_EQ(site->GetPageFN(c.mode, "", site->GetTopicFromUID("home")), c.home);
        EXPECT_EQ(site->GetPageFN(c.mode, "", site->GetTopicFromUID("m")), c.members);
        EXPECT_EQ(site->GetPageFN(c.mode, "", site->GetTopicFromUID("s")), c.shop);
        // The name held for the page takes the extension of the mode it is asked in.
        EXPECT_EQ(site->GetPageFN(c.mode, "", site->GetTopicFromUID("m")), c.members);
    }
}

TEST_F(PageNamesTest, PublishedNames_AlbumAndCatalogueItemsAndIndexPages)
{
    // "gal" is first and so the home page, while "tr" is an ordinary album with a stored name. Its
    // items cover the sources of a name in turn: title, no title, a title of markup alone, a plain
    // stored file name, and stored names that contain a path.
    auto site = openTopics(
        Topic("gal", "album", Title("Gallery"), TitledItem("g1", "First")) +
        Topic("tr", "album", "<htmlfilename>travel.html</htmlfilename>",
              TitledItem("s", "Sunset") + TitledItem("n", QString()) + TitledItem("b", "<b> </b>") +
                  TitledItem("k", "Kept", "My Photo.HTML") +
                  TitledItem("k2", "Again", "My Photo.HTML") + TitledItem("up", "Up", "../x.html") +
                  TitledItem("sub", "Sub", "a/b.html") + TitledItem("drv", "Drive", "C:\\x.html") +
                  TitledItem("dots", "Dots", "..")) +
        Topic("shop", "catalogue", Title("Shop"), TitledItem("c1", QString())));
    site->FML_Enabled = true;
    TQxTopic *home = site->GetTopicFromUID("gal");
    TQxTopic *travel = site->GetTopicFromUID("tr");
    // The cast gives both returns the same type, which a lambda without a declared return type
    // needs. A uid that is not found gives null.
    auto item = [](TQxTopic *topic, const char *uid) {
        for (TXMLTag *tag : topic->Item_GetAllItems())
            if (tag->GetAttr("uid") == QLatin1String(uid))
                return tag;
        return static_cast<TXMLTag *>(nullptr);
    };
    const struct
    {
        TQxTopic *topic;
        const char *item;
        int number;
        const char *lang, *name;
    } cases[] = {
        // The home page is an album: its index pages are the site's index pages.
        {home, nullptr, 2, "", "index2.html"},
        {home, nullptr, 2, "de", "index2-de.html"},
        {home, "g1", 0, "", "gallery-first.html"},
        {travel, nullptr, 0, "", "travel.html"},
        {travel, nullptr, 1, "", "travel.html"},
        {travel, nullptr, 2, "", "travel-index-2.html"},
        {travel, "s", 0, "", "travel-sunset.html"},
        {travel, "s", 0, "de", "travel-sunset-de.html"},
        {travel, "n", 0, "", "travel-photo.html"},
        // A title of markup alone is no title.
        {travel, "b", 0, "", "travel-photo2.html"},
        // A stored plain file name is kept as it is, even when another page has it.
        {travel, "k", 0, "", "My Photo.HTML"},
        {travel, "k2", 0, "", "My Photo.HTML"},
        // One that would write elsewhere is not used.
        {travel, "up", 0, "", "travel-up.html"},
        {travel, "sub", 0, "", "travel-sub.html"},
        {travel, "drv", 0, "", "travel-drive.html"},
        {travel, "dots", 0, "", "travel-dots.html"},
        {site->GetTopicFromUID("shop"), "c1", 0, "", "shop-item.html"},
    };
    for (const char *mode : {"preview", "publish"}) {
        // The rows build on each other: "n" takes "travel-photo.html", and so "b" gets
        // "travel-photo2.html". Emptying the names lets the second mode go through the same
        // sequence.
        site->FPagesFNDic.clear();
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(mode) + " " + c.name);
            TXMLTag *tag = c.item ? item(c.topic, c.item) : nullptr;
            // A misspelt uid would give a null item and quietly test the album's index page
            // instead, so the test stops here.
            ASSERT_TRUE(!c.item || tag);
            EXPECT_EQ(site->GetPageFN(mode, c.lang, c.topic, tag, c.number), c.name);
        }
    }
}

// The names of the build's own files and folders belong to them, in any letter case, as a host
// whose file system ignores it reads them.
TEST(PageNamesReserved, BuildsOwnFilesAndFoldersAreReserved)
{
    // The rows come in near pairs that mark the border: "index-pt-br.html" is reserved but
    // "index-of-things.html" is not, "rss-fr.xml" is but "rss-feed.xml" is not, and "robots.txt"
    // is but "robots.html" is not. Folder names such as "_media" count without an extension.
    const struct
    {
        const char *name;
        bool reserved;
    } cases[] = {
        {"index.html", true},
        {"Index.HTML", true},
        {"index.php", true},
        {"index", true},
        {"index-fr.html", true},
        {"INDEX-AR.html", true},
        {"index-pt-br.html", true},
        {".htaccess", true},
        {".HTACCESS", true},
        {".htpasswd", true},
        {".zanvo-build", true},
        {"robots.txt", true},
        {"Robots.TXT", true},
        {"sitemap.xml", true},
        {"images.xml", true},
        {"rss.xml", true},
        {"rss-fr.xml", true},
        {"_search.html", true},
        {"_tos-fr.html", true},
        {"_Message.html", true},
        {"_frame", true},
        {"_media", true},
        {"_scripts", true},
        {"_downloads", true},
        {"accounts", true},
        // Ordinary page names.
        {"my-photo.html", false},
        {"index2.html", false},
        {"indexes.html", false},
        {"index-of-things.html", false},
        {"robots.html", false},
        {"sitemap.html", false},
        {"rss-feed.xml", false},
        {"about_us.html", false},
        {"my.index.html", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsReservedPageName(QString::fromUtf8(c.name)), c.reserved);
    }
}

// A stored item file name that names a file of the build is not used: the page would replace
// the server's settings, the home page or a special page.
TEST_F(PageNamesTest, PublishedNames_StoredNamesOfTheBuildsOwnFilesAreNotUsed)
{
    const QStringList reserved = {".htaccess",    "index.html", "Index.HTML",  "index-fr.html",
                                  "_search.html", "robots.txt", "sitemap.xml", "rss.xml",
                                  "_frame",       ".htpasswd"};
    QString items;
    // Each item gets a title with its own number, so the fallback name shows which item it came
    // from: item 0, stored as ".htaccess", becomes "travel-photo-0.html".
    for (qsizetype i = 0; i < reserved.size(); ++i)
        items += TitledItem(QStringLiteral("r%1").arg(i), QStringLiteral("Photo %1").arg(i),
                            reserved.at(i));
    // The control case comes last: an ordinary stored name must survive among the rejected ones.
    items += TitledItem("ok", "Kept", "my-photo.html");
    auto site = openTopics(Topic("home", "page", Title("Home")) +
                           Topic("tr", "album", Title("Travel"), items) +
                           Topic("rb", "page", "<htmlfilename>robots.txt</htmlfilename>") +
                           Topic("ix", "page", "<htmlfilename>index.html</htmlfilename>"));
    site->FML_Enabled = true;
    TQxTopic *travel = site->GetTopicFromUID("tr");
    const TXMLTags tags = travel->Item_GetAllItems();
    // The loops below pair the item at an index with the reserved name at the same index, which
    // holds only if no item was dropped on the way.
    ASSERT_EQ(tags.size(), reserved.size() + 1);
    for (qsizetype i = 0; i < reserved.size(); ++i) {
        SCOPED_TRACE(reserved.at(i).toStdString());
        EXPECT_EQ(site->GetPageFN("publish", "", travel, tags.at(i)),
                  QStringLiteral("travel-photo-%1.html").arg(i));
    }
    EXPECT_EQ(site->GetPageFN("publish", "", travel, tags.last()), "my-photo.html");
    // Another language takes the stored name with its code, which may name the build's files
    // too ("index-fr.html", "_search-fr.html").
    for (const qsizetype i : {1, 2, 3, 4, 7, 8}) {
        // These indices are the three index names, "_search.html", "rss.xml" and "_frame". With
        // the code added, "rss.xml" would become "rss-fr.xml", which is reserved as well, so the
        // name made from the title is used and takes the code instead.
        SCOPED_TRACE(reserved.at(i).toStdString());
        EXPECT_EQ(site->GetPageFN("publish", "fr", travel, tags.at(i)),
                  QStringLiteral("travel-photo-%1-fr.html").arg(i));
    }
    EXPECT_EQ(site->GetPageFN("publish", "fr", travel, tags.last()), "my-photo-fr.html");
    // A topic's stored name of such a file is numbered like a name another page holds.
    site->FPagesFNDic.clear();
    // The home page has not been asked for since the names were cleared, so no page holds
    // "index.html" yet. "index2.html" therefore shows that the reservation itself forces the
    // number, whatever the order of the calls, and the home page still gets its name afterwards.
    EXPECT_EQ(site->GetPageFN("publish", "", site->GetTopicFromUID("rb")), "robots2.txt");
    EXPECT_EQ(site->GetPageFN("publish", "", site->GetTopicFromUID("ix")), "index2.html");
    EXPECT_EQ(site->GetPageFN("publish", "", site->GetTopicFromUID("home")), "index.html");
}

TEST_F(PageNamesTest, PublishedNames_EqualNamesAreNumberedInOrder)
{
    // Three equal titles compete for one name. The first page asked takes "same.html" and the
    // third "same3.html", in both rows.
    auto site =
        openTopics(Topic("home", "page", Title("Home")) + Topic("a", "page", Title("Same")) +
                   Topic("b", "page", Title("Same")) + Topic("c", "page", Title("Same")));
    site->FML_Enabled = true;
    const struct
    {
        const char *lang, *a, *b, *c;
    } cases[] = {
        {"", "same.html", "same2.html", "same3.html"},
        {"de", "same.html", "same-de.html", "same3.html"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lang);
        site->FPagesFNDic.clear();
        EXPECT_EQ(site->GetPageFN("preview", c.lang, site->GetTopicFromUID("a")), c.a);
        EXPECT_EQ(site->GetPageFN("preview", c.lang, site->GetTopicFromUID("b")), c.b);
        EXPECT_EQ(site->GetPageFN("preview", c.lang, site->GetTopicFromUID("c")), c.c);
        // Asked again, each keeps its name.
        EXPECT_EQ(site->GetPageFN("preview", c.lang, site->GetTopicFromUID("b")), c.b);
    }
}

TEST_F(PageNamesTest, PublishedNames_ThousandsOfEqualNamesAreNamedInLinearTime)
{
    // The limit below is on counted attempts and not on seconds, so a slow machine cannot fail it:
    // 3 * 5000 is 15000, where a scan would need about 12.5 million.
    const int count = 5000;
    QString topics = Topic("home", "page", Title("Home"));
    for (int i = 0; i < count; ++i)
        topics += Topic(QStringLiteral("t%1").arg(i), "page", Title("News"));
    auto site = openTopics(topics);
    site->FPagesFNDic.clear();
    for (int i = 0; i < count; ++i) {
        const QString name =
            site->GetPageFN("publish", "", site->GetTopicFromUID(QStringLiteral("t%1").arg(i)));
        // Stops at the first wrong name instead of reporting thousands. The number is the position
        // in the row: the second topic, i = 1, gets "news2.html" and the last "news5000.html".
        ASSERT_EQ(name,
                  i == 0 ? QStringLiteral("news.html") : QStringLiteral("news%1.html").arg(i + 1));
    }
    // A scan of the names given would try about count * count / 2 names.
    EXPECT_LT(site->FPagesFNDic.Attempts(), 3 * count);
}

TEST_F(PageNamesTest, PublishedNames_AskedAgainAfterTheCacheWasEmptiedStartAfresh)
{
    auto site = openTopics(Topic("home", "page", Title("Home")) +
                           Topic("a", "page", Title("Same")) + Topic("b", "page", Title("Same")));
    // The later topic is asked first and takes the plain name. After the names are emptied the
    // order is reversed and "b" moves to "same2.html", so a name lasts only as long as FPagesFNDic
    // holds it.
    EXPECT_EQ(site->GetPageFN("publish", "", site->GetTopicFromUID("b")), "same.html");
    site->FPagesFNDic.clear();
    EXPECT_EQ(site->GetPageFN("publish", "", site->GetTopicFromUID("a")), "same.html");
    EXPECT_EQ(site->GetPageFN("publish", "", site->GetTopicFromUID("b")), "same2.html");
}

TEST_F(PageNamesTest, MainTopic_OnlyInTheMainLanguage)
{
    // The external link comes first but cannot be the main topic, so "home" is.
    auto site = openTopics(Topic("ext", "external", Title("x.org")) +
                           Topic("home", "page", Title("Home"), Item("i1") + Item("i2")) +
                           Topic("al", "album", Title("Al"), Item("p1")));
    site->FML_Enabled = true;
    TQxTopic *home = site->GetTopicFromUID("home");
    const TXMLTags items = home->Item_GetAllItems();
    EXPECT_TRUE(site->IsMainTopic(home, nullptr));
    EXPECT_TRUE(site->IsMainTopic(home, nullptr, "en"));
    EXPECT_FALSE(site->IsMainTopic(home, nullptr, "de"));
    // The first item is what the page opens on, so naming it still means the main page. The second
    // item is a page of its own and is not.
    EXPECT_TRUE(site->IsMainTopic(home, items.at(0)));
    EXPECT_FALSE(site->IsMainTopic(home, items.at(1)));
    EXPECT_FALSE(site->IsMainTopic(site->GetTopicFromUID("al"), nullptr));
}

TEST_F(PageNamesTest, IntroPage_AUidOfNoTopicIsDroppedWithoutChangingTheSite)
{
    auto site =
        openTopics(Topic("home", "page", Title("Home")), "<siteintropage>gone</siteintropage>");
    // Asked before the XML is looked at: by then the tag with the unknown uid must be gone and not
    // merely passed over. The site must still count as unmodified, since nobody has edited it.
    EXPECT_EQ(site->SiteIntroPageUID(), QString());
    EXPECT_EQ(site->FXMLData->FindTag("site.general.siteintropage"), nullptr);
    EXPECT_FALSE(site->Modified());
    // A uid that belongs to a topic is kept and read back, so the check does not drop every value.
    site->SetSiteIntroPageUID("home");
    EXPECT_EQ(site->SiteIntroPageUID(), "home");
}

// Opens one small site for each test and sends the log to a file of the test, so that both the
// parts read from an address and the messages about it can be checked.
class DesignAddressTest : public PageNamesTest
{
protected:
    void SetUp() override
    {
        PageNamesTest::SetUp();
        // At level 0 errors are logged but ordinary addresses are not. The last test raises the
        // level to 1 to see those as well.
        SetLogFile(filePath(QStringLiteral("Zanvo.log")), 0);
        // Item "i2" is disabled, yet an address that names it must still find it.
        site = openTopics(Topic("abc", "page", Title("Home"), Item("i1") + Item("i2", "0")) +
                          Topic("al", "album", Title("Al"), Item("p1")));
    }
    // The log file is set through a free function and does not belong to the site, so it is taken
    // back here or it would outlast the test.
    void TearDown() override { SetLogFile(QString(), 0); }
    QString log() const
    {
        // A log file that cannot be opened reads as empty, so a log that was never written to
        // passes the checks for no messages.
        QFile file(filePath(QStringLiteral("Zanvo.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    std::unique_ptr<TQxSite> site;
};

TEST_F(DesignAddressTest, ExplodeDesignUrl_ReadsLanguagePageAndItem)
{
    TQxTopic *abc = site->GetTopicFromUID("abc");
    TXMLTag *disabledItem = abc->Item_GetAllItems().at(1);
    // An item part that is a number, such as "3", fills the item number and leaves the item null.
    // The first row has its equals signs percent-encoded, and the second has a path in front. An
    // unknown topic with a number keeps the language and the number and is not logged, unlike the
    // unknown topic with an item uid in the next test.
    const struct
    {
        const char *address, *lang;
        TQxTopic *topic;
        int special;
        TXMLTag *item;
        int number;
    } cases[] = {
        {"_design%3Dfr%3Dabc%3Dnoitem%3D.html", "fr", abc, 0, nullptr, 0},
        {"http://x/Design/_design=de=abc=i2=.html", "de", abc, 0, disabledItem, 0},
        {"_design=fr=abc=3=.html", "fr", abc, 0, nullptr, 3},
        {"_design=fr=nosuch=3=.html", "fr", nullptr, 0, nullptr, 3},
        {"_design=fr=checkout=noitem=..html", "fr", nullptr, 1, nullptr, 0},
        {"_design=fr=tos=noitem=.html", "fr", nullptr, 5, nullptr, 0},
        {"_design=en=accounts=noitem=.html", "en", nullptr, 6, nullptr, 0},
        // Only the last address counts.
        {"_design=de=al=1=.html?_design=fr=abc=i2=.html", "fr", abc, 0, disabledItem, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.address);
        const TQxSite::TDesignAddress address = site->ExplodeDesignUrl(c.address);
        EXPECT_EQ(address.Lang, c.lang);
        EXPECT_EQ(address.Page.Topic(), c.topic);
        EXPECT_EQ(address.Page.SpecialPage(), c.special);
        EXPECT_EQ(address.Item, c.item);
        EXPECT_EQ(address.ItemNumber, c.number);
    }
    // None of these is worth a line in the log.
    EXPECT_EQ(log(), QString());

    // Design addresses made by the page names read back as the page they name.
    const TXMLTag *item = abc->Item_GetAllItems().at(0);
    // The round trip ties both directions together: a change to the form of the address in
    // GetPageFN has to be matched in ExplodeDesignUrl.
    const TQxSite::TDesignAddress back =
        site->ExplodeDesignUrl(site->GetPageFN("design", "de", abc, abc->Item_GetAllItems().at(0)));
    EXPECT_EQ(back.Lang, "de");
    EXPECT_EQ(back.Page.Topic(), abc);
    EXPECT_EQ(back.Item, item);
}

TEST_F(DesignAddressTest, ExplodeDesignUrl_LogsWhatItCannotRead)
{
    // The organizer's address is left unread as a whole: even the language "fr" is not taken from
    // it, and nothing is logged.
    const TQxSite::TDesignAddress organizer =
        site->ExplodeDesignUrl("_design=fr=abc=noitem=.html?ui_organize_items");
    EXPECT_EQ(organizer.Lang, QString());
    EXPECT_TRUE(organizer.Page.IsPfn());
    EXPECT_EQ(organizer.Page.SpecialPage(), 0);
    EXPECT_EQ(log(), QString());

    // Topic and item parts are missing here. The language is still returned although the address
    // is reported as an error.
    const TQxSite::TDesignAddress short_ = site->ExplodeDesignUrl("_design=fr=abc");
    EXPECT_EQ(short_.Lang, "fr");
    EXPECT_EQ(short_.Page.Topic(), nullptr);
    EXPECT_TRUE(log().contains("ERROR in ExplodeDesignUrl(fr=abc) :")) << log().toStdString();

    // The log grows through the test, so the checks look for a piece of text and not for the whole
    // content. The line break right after the bracket shows that this message has no further text,
    // while the one before goes on after a colon.
    const TQxSite::TDesignAddress unknown = site->ExplodeDesignUrl("_design=fr=nosuch=i1=.html");
    EXPECT_EQ(unknown.Page.Topic(), nullptr);
    EXPECT_EQ(unknown.Item, nullptr);
    EXPECT_TRUE(log().contains("ERROR in ExplodeDesignUrl(fr=nosuch=i1=.html)\r\n"))
        << log().toStdString();
}

TEST_F(DesignAddressTest, ExplodeDesignUrl_DebugLevelLogsEveryAddress)
{
    SetLogFile(filePath(QStringLiteral("Zanvo.log")), 1);
    // The result is not needed, only the log line. It holds the address with its "_design="
    // prefix, which the error messages leave out.
    site->ExplodeDesignUrl("_design=fr=abc=noitem=.html");
    EXPECT_TRUE(log().contains("ExplodeDesignUrl(_design=fr=abc=noitem=.html)"));
}

} // namespace uqxPageNames_test
