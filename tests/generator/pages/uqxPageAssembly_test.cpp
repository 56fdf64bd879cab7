/*
 * Generates pages of a small site and checks which files appear, under which names and with what
 * content. The fixture builds the site from XML made by Topic, Item and Title, and start() begins
 * a generation in a given mode. GeneratePage then writes a page into the output folder and returns
 * its full path, or an empty string when no page is made. The generator works on the fixture's
 * site, so a test calls start() before it asks for a page, and the generator has to go before the
 * site does.
 */
#include "generator/pages/uqxPageAssembly.h"

#include "SharedUni/sNKLog.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/SiteFixture.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace uqxPageAssembly_test {

// The general part and the items go in as finished XML, so plain text in them must be escaped
// beforehand, as Title and Item do. The four values are filled in by a single arg() call, which
// does not look for place markers inside the inserted texts.
QString Topic(const QString &uid, const QString &type, const QString &general,
              const QString &items = QString())
{
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general>%3</general><data><items>%4"
                          "</items></data></topic>")
        .arg(uid, type, general, items);
}

// The uid serves twice: item "h1" gets a paragraph with the uid "bh1". Title and text are escaped
// here, so callers pass plain text.
QString Item(const QString &uid, const QString &title, const QString &text = QString())
{
    return QStringLiteral("<item uid=\"%1\"><brickvals><brickval uid=\"b%1\"><title>%2</title>"
                          "<text>%3</text></brickval></brickvals></item>")
        .arg(uid, title.toHtmlEscaped(), text.toHtmlEscaped());
}

QString Title(const QString &title)
{
    return QStringLiteral("<title>%1</title>").arg(title.toHtmlEscaped());
}

class PageAssemblyTest : public SiteTest
{
protected:
    void SetUp() override
    {
        // An override replaces the base version, so the base has to be set up explicitly, and
        // before its helpers are used below.
        SiteTest::SetUp();
        site = openTopics(
            Topic("home", "page", Title("Home"), Item("h1", "Welcome")) +
                Topic("about", "page", Title("About"), Item("a1", "Us")) +
                Topic("two", "page", Title("Two"), Item("w1", "First") + Item("w2", "Second")) +
                Topic("gal", "album", Title("Gallery"),
                      Item("g1", "Sunset") + Item("g2", "Dawn") + Item("g3", "Noon")) +
                Topic("empty", "album", Title("Empty"), "<item uid=\"e1\" enabled=\"no\"/>") +
                Topic("shop", "catalogue", Title("Shop"), Item("c1", "Cup") + Item("c2", "Pot")) +
                Topic("ext", "external", Title("example.org")) +
                Topic("grp", "group", Title("News")) + Topic("cal", "calendar", Title("Dates")) +
                // As a calendar that imported events holds one item for their paragraphs, and as
                // a hand-written one may hold it without a uid.
                Topic("board", "group", Title("Board"), Item("p1", "Notes")) +
                Topic("evt", "calendar", Title("Events"),
                      "<item><brickvals><brickval uid=\"e0\"><title>Ours</title></brickval>"
                      "</brickvals></item>"),
            QStringLiteral("<ads><other><scripts><banner468>FOOTER-AD</banner468></scripts>"
                           "</other></ads>"));
        UseDefaultLayout(*site->FNewTheme);
        // The closing slash matters, because the tests append file names directly to this folder.
        site->FDirOutput = filePath(QStringLiteral("out")) + u'/';
        QDir().mkpath(site->FDirOutput);
    }
    void TearDown() override
    {
        gen.reset();
        // The log file is set through a free function and not on the fixture, so it is switched
        // off here lest the next test write to it.
        SetLogFile(QString(), 0);
    }
    void start(const char *mode)
    {
        // Without this reset the new generator would be built while the old one still exists,
        // since the assignment below destroys the old one last.
        gen.reset();
        gen = std::make_unique<TQxGenerator>(*site, QLatin1String(mode));
    }
    TQxTopic *topic(const char *uid) const { return site->GetTopicFromUID(QLatin1String(uid)); }
    TXMLTag *item(const char *topicUid, int index) const
    {
        // The index counts from 0 and must exist in the topic's list of all items.
        return topic(topicUid)->Item_GetAllItems().at(index);
    }
    QString written(const QString &fileName) const
    {
        QFile file(fileName);
        // A file that cannot be opened reads as an empty string, so a test that looks for some
        // text in it fails.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    QStringList outputFiles() const
    {
        // Sorting by name makes the lists comparable whatever the order in which the pages were
        // written.
        return QDir(site->FDirOutput).entryList(QDir::Files, QDir::Name);
    }

    std::unique_ptr<TQxSite> site;
    // Declared after the site and therefore destroyed before it, as the generator was built on a
    // reference to that site.
    std::unique_ptr<TQxGenerator> gen;
};

TEST_F(PageAssemblyTest, NoTopicOrAnExternalLinkMakesNoPage)
{
    start("publish");
    // The mark shows how far GeneratePage gets. With no topic it returns before the page's
    // collections are cleared, so "kept" survives; with the external link it clears them first and
    // then makes no page.
    gen->FGP_DocCss = "kept";
    EXPECT_EQ(site->GeneratePage(TQxPageRef()), QString());
    EXPECT_EQ(gen->FGP_DocCss, "kept");
    EXPECT_EQ(site->GeneratePage(topic("ext")), QString());
    // The external link's run started: its collections are empty.
    EXPECT_EQ(gen->FGP_DocCss, QString());
    EXPECT_EQ(outputFiles(), QStringList());
}

// Published names come from titles and not from uids: the topic "gal" is titled "Gallery" and its
// photo "g1" is titled "Sunset", which gives "gallery-sunset.html". The home page is the exception
// with "index.html", and special pages have fixed names that begin with an underscore.
TEST_F(PageAssemblyTest, TheFileOfEachKindOfPage)
{
    start("publish");
    const struct
    {
        const char *what;
        TQxPageRef page;
        TXMLTag *item;
        // The index page to make, or 0 when none is asked for and the page follows from the topic
        // and the item.
        int number;
        const char *file;
    } cases[] = {
        {"home page", topic("home"), nullptr, 0, "index.html"},
        {"topic page", topic("about"), nullptr, 0, "about.html"},
        // A page of two items is made as a catalogue item: its first item by default.
        {"page of two items", topic("two"), nullptr, 0, "two.html"},
        {"its second item", topic("two"), item("two", 1), 0, "two2.html"},
        // An album without an item shows its first photo; with a number, that index page.
        {"album", topic("gal"), nullptr, 0, "gallery-sunset.html"},
        {"album index 2", topic("gal"), nullptr, 2, "gallery-index-2.html"},
        {"album photo", topic("gal"), item("gal", 2), 0, "gallery-noon.html"},
        {"album without photos", topic("empty"), nullptr, 0, "empty.html"},
        {"catalogue index 3", topic("shop"), nullptr, 3, "shop-index-3.html"},
        {"catalogue item", topic("shop"), item("shop", 1), 0, "shop-pot.html"},
        {"group", topic("grp"), nullptr, 0, "news.html"},
        {"calendar", topic("cal"), nullptr, 0, "dates.html"},
        {"search2", TQxPageRef::Special(3), nullptr, 0, "_search2.html"},
        {"terms of sale", TQxPageRef::Special(5), nullptr, 0, "_tos.html"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        // The error text is declared anew for each case and has to stay empty when the page was
        // written.
        const QString file = site->GeneratePage(c.page, c.item, c.number, &error);
        EXPECT_EQ(file, site->FDirOutput + QLatin1String(c.file));
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(error, QString());
    }
}

TEST_F(PageAssemblyTest, GroupAndCalendarPagesAreNamedByTheTopicWhateverItsItems)
{
    // Links and the design view ask for these pages by the topic alone: a page written under the
    // name of an item would never be found.
    const struct
    {
        const char *mode, *topic, *file;
    } cases[] = {
        {"design", "evt", "_design=en=evt=noitem=.html"},
        {"design", "board", "_design=en=board=noitem=.html"},
        {"publish", "evt", "events.html"},
        {"publish", "board", "board.html"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.topic);
        start(c.mode);
        // The name that links would use is worked out first, and the page must then be written
        // under exactly that name. In design it holds the uid and "noitem", as in
        // "_design=en=evt=noitem=.html"; when published it comes from the title "Events".
        const QString linked =
            site->GetPageFN(QLatin1String(c.mode), QString(), TQxPageRef(topic(c.topic)));
        EXPECT_EQ(linked, QLatin1String(c.file));
        const QString file = site->GeneratePage(topic(c.topic));
        EXPECT_EQ(file, site->FDirOutput + linked);
        EXPECT_TRUE(written(file).contains("<html"));
    }
    // Only the two design pages and the two published pages were written.
    EXPECT_EQ(outputFiles(), QStringList({"_design=en=board=noitem=.html",
                                          "_design=en=evt=noitem=.html", "board.html",
                                          "events.html"}));
}

TEST_F(PageAssemblyTest, ItemPagesTakeTheItemPath)
{
    start("design");
    // A page of two items shows its first item with the item's own "Save as PDF" button.
    const QString two = written(site->GeneratePage(topic("two")));
    // The button carries the handle of an item, so finding the handle of item 0 proves both that
    // the item path was taken and that the first item was chosen.
    EXPECT_TRUE(two.contains("print_pdf:" + site->ElementHandle(item("two", 0))));
    // A page of one item is a topic page.
    EXPECT_FALSE(written(site->GeneratePage(topic("about"))).contains("print_pdf:"));
}

TEST_F(PageAssemblyTest, ThumbnailsOnlyCataloguesHaveNoItemPages)
{
    site->SetThumbOnlyCatalogs(true);
    start("publish");
    // The item page is refused with an empty result and no file, while the index page of the same
    // catalogue is still made.
    EXPECT_EQ(site->GeneratePage(topic("shop"), item("shop", 0)), QString());
    EXPECT_EQ(outputFiles(), QStringList());
    EXPECT_FALSE(site->GeneratePage(topic("shop"), nullptr, 1).isEmpty());
}

// A title with an odd number of characters puts the ad above the content and one with an even
// number puts it below. A preview shows no ad unless the Down key is held.
TEST_F(PageAssemblyTest, FooterAdsStandByTheParityOfTheTitleWhenPublished)
{
    const struct
    {
        const char *mode, *topic;
        bool downHeld, top, bottom;
    } cases[] = {
        {"publish", "about", false, true, false}, // "About": 5 characters
        {"publish", "home", false, false, true},  // "Home": 4 characters
        {"preview", "about", false, false, false},
        // The author holds the Down arrow to see where the ads will stand.
        {"preview", "about", true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.topic + (c.downHeld ? " down" : ""));
        // Set for each case, so that a key held in one case does not carry over into the next.
        main.heldKeys = c.downHeld ? QSet<int>{Qt::Key_Down} : QSet<int>{};
        start(c.mode);
        // Has to follow start(), which makes a new generator. "other" is also the name of the
        // element in the fixture's site that holds the FOOTER-AD script.
        gen->F_AdProvider = "other";
        const QString page = written(site->GeneratePage(topic(c.topic)));
        const qsizetype ad = page.indexOf("FOOTER-AD");
        // The first content row serves as the landmark: an ad found before it stands at the top,
        // one found after it at the bottom.
        const qsizetype row = page.indexOf("<div class=\"row-fluid\"><div class=\"qx");
        EXPECT_EQ(ad >= 0, c.top || c.bottom) << page.toStdString();
        if (ad >= 0 && row >= 0) {
            EXPECT_EQ(ad < row, c.top);
        }
    }
}

TEST_F(PageAssemblyTest, DebugLineNamesTheSpecialPageByItsNumber)
{
    // The log must be open before the page is made; TearDown closes it again.
    SetLogFile(filePath(QStringLiteral("Zanvo.log")), 1);
    start("publish");
    site->GeneratePage(TQxPageRef::Special(3));
    EXPECT_TRUE(written(filePath(QStringLiteral("Zanvo.log"))).contains("GeneratePage(3)"));
}

TEST_F(PageAssemblyTest, GenerateTopicWritesEachPageOfATopicOnce)
{
    start("publish");
    // The album has three photos, so four files are expected: a page for each photo and
    // "gallery.html". No page of another topic may appear beside them.
    GenerateTopic(*gen, *topic("gal"));
    EXPECT_EQ(outputFiles(), QStringList({"gallery-dawn.html", "gallery-noon.html",
                                          "gallery-sunset.html", "gallery.html"}));
}

TEST_F(PageAssemblyTest, AFailedWriteIsTold)
{
    start("publish");
    // A folder stands where the page file would go.
    ASSERT_TRUE(QDir().mkpath(site->FDirOutput + QStringLiteral("about.html/x")));
    // The folder "about.html" is not even empty, because "x" lies in it, so the page cannot be
    // written under that name and the reason has to arrive in this text.
    QString error;
    site->GeneratePage(topic("about"), nullptr, 0, &error);
    EXPECT_FALSE(error.isEmpty());
}

} // namespace uqxPageAssembly_test
