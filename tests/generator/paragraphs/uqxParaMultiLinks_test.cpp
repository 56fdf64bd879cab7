/*
 * Checks the markup generated for a paragraph's list of links and for an embedded PDF, and the
 * sample names and addresses offered for links. Apart from the sample test, the tests build a
 * small topic as XML, open it in design, preview or publish mode, fetch a paragraph by its id and
 * compare the returned string, often character for character. Direct generator calls show the bare
 * object, while GenerateBrick shows it inside the paragraph's frame. The generators also hand back
 * a width through their last argument, which is checked beside the markup.
 */
#include "generator/paragraphs/uqxParaMultiLinks.h"

#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "support/MarkerValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>

namespace uqxParaMultiLinks_test {

// Adds to the paragraph fixture a shortcut from an XML fragment to generated links, and keeps the
// width argument of the latest call for the test to inspect.
class MultiLinksTest : public ParagraphTest
{
protected:
    // The values are pasted unescaped inside the multilinks element, so they must be well-formed
    // XML with special characters already written as entities. A new page holding the single
    // paragraph p1 is opened on each call.
    QString links(const QString &values, const char *mode)
    {
        open(Topic("page", {},
                   Item(Para("p1", "<multilinks used=\"yes\">" + values + "</multilinks>"))),
             mode);
        // The starting text proves that the generator itself empties the string: if it left the
        // argument untouched, a later comparison with the empty string would fail.
        objW = "unset";
        return BrickVal_GenerateMultiLinks(*gen, *topic, para("p1"), objW);
    }
    QString objW;
};

// The first link carries entities in both address and name, plus a CR LF in the name that must
// become a single line break. The second link is empty, so it shows what the generator fills in
// for missing values.
static const QString TwoLinks =
    "<links><link><url>https://a.example/x?y=1&amp;z=2</url><name>A &lt;b&gt; &amp; co\r\n"
    "two</name></link><link/></links>";

// Compares the whole list for each design. A missing design equals bullet, basic ends each link
// with a line break including the last one, and an unknown design yields bare list items with no
// list around them.
TEST_F(MultiLinksTest, ListByDesign)
{
    // Reading the XML decodes the entities once, so the generator has to encode them again. The
    // angle brackets of the name thus end up as text, not as a bold element.
    const QString a = "<a href=\"https://a.example/x?y=1&amp;z=2\">A &lt;b&gt; &amp; co<br>two</a>";
    // The empty link is not dropped from the list: it appears with a default address and name.
    const QString b = "<a href=\"https://www.quorel.com\">Zanvo</a>";
    const struct
    {
        // This fragment follows the links in the XML and may hold more than the design: the last
        // row also sets the button's classes and text, replacing the defaults seen in the row
        // before it.
        const char *design;
        QString expected;
    } cases[] = {
        {"", "<ul><li>" + a + "</li><li>" + b + "</li></ul>"},
        {"<design>bullet</design>", "<ul><li>" + a + "</li><li>" + b + "</li></ul>"},
        {"<design>number</design>", "<ol><li>" + a + "</li><li>" + b + "</li></ol>"},
        {"<design>basic</design>", a + "<br>" + b + "<br>"},
        {"<design>other</design>", "<li>" + a + "</li><li>" + b + "</li>"},
        {"<design>button</design>",
         "<div class=\"dropdown\"><button class=\"btn btn-primary dropdown-toggle\" "
         "type=\"button\" data-toggle=\"dropdown\">List of Links&nbsp;<span class=\"caret\">"
         "</span></button><ul class=\"dropdown-menu\" style=\"position:relative;float:none;\">"
         "<li>" +
             a + "</li><li>" + b + "</li></ul></div>"},
        {"<design>button</design><button-type>btn btn-danger</button-type>"
         "<button-text>Go &amp; see</button-text>",
         "<div class=\"dropdown\"><button class=\"btn btn-danger dropdown-toggle\" "
         "type=\"button\" data-toggle=\"dropdown\">Go &amp; see&nbsp;<span class=\"caret\">"
         "</span></button><ul class=\"dropdown-menu\" style=\"position:relative;float:none;\">"
         "<li>" +
             a + "</li><li>" + b + "</li></ul></div>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.design);
        // Both modes share one expected string because these links contain no topic address,
        // marker or media file, the things that differ by mode in the tests below.
        for (const char *mode : {"design", "publish"}) {
            EXPECT_EQ(links(TwoLinks + c.design, mode), c.expected) << mode;
            EXPECT_EQ(objW, "");
        }
        // Without links there is nothing, not even an empty list or button.
        EXPECT_EQ(links(c.design, "publish"), "");
        // The check above leaves the links element out, this one has it present but empty. Both
        // must give an empty string in every design.
        EXPECT_EQ(links("<links/>" + QString(c.design), "design"), "");
    }
}

// A topic address stays as stored in design mode and is replaced on publishing. A script address
// is emptied in both modes, while its link and name remain in the list.
TEST_F(MultiLinksTest, TargetsAreResolvedAndScriptAddressesLeftOut)
{
    const QString list = "<links><link><url>TOPIC_UID_t1</url><name>Home</name></link>"
                         "<link><url>javascript:alert(1)</url><name>Bad</name></link></links>";
    EXPECT_EQ(links(list, "design"),
              "<ul><li><a href=\"TOPIC_UID_t1\">Home</a></li><li><a href=\"\">Bad</a></li></ul>");
    // The test requires that the topic placeholder is gone but leaves open which address replaces
    // it.
    const QString published = links(list, "publish");
    EXPECT_FALSE(published.contains("TOPIC_UID_")) << published.toStdString();
    EXPECT_TRUE(published.contains("<a href=\"\">Bad</a>"));
}

// The same marker is treated differently by place: in the address it stays literal in all three
// modes, in the name it turns into a keyboard element in preview and publish and stays raw in
// design.
TEST_F(MultiLinksTest, AddressesKeepTheirMarkersAndNamesConvert)
{
    const QString list = "<links><link><url>x[-phone]y[[K]]z</url><name>a[[K]]b</name></link>"
                         "<link><url>_media/f.pdf</url><name>F</name></link></links>";
    // The media address differs in the publish row alone; the marker in the name already differs
    // from preview on.
    const struct
    {
        const char *mode;
        const char *expected;
    } cases[] = {
        {"design", "<ul><li><a href=\"x[-phone]y[[K]]z\">a[[K]]b</a></li><li><a "
                   "href=\"_media/f.pdf\">F</a></li></ul>"},
        {"preview", "<ul><li><a href=\"x[-phone]y[[K]]z\">a<kbd>K</kbd>b</a></li><li><a "
                    "href=\"_media/f.pdf\">F</a></li></ul>"},
        // Published files are downloaded through the download script.
        {"publish", "<ul><li><a href=\"x[-phone]y[[K]]z\">a<kbd>K</kbd>b</a></li><li><a "
                    "href=\"_iserv/dlfiles/dl.php?ddl=f.pdf\">F</a></li></ul>"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(links(list, c.mode), c.expected) << c.mode;
}

// Goes through GenerateBrick to check the frame's style. A centred list gets an extra inline
// wrapper and bullets placed inside, a plain one has its text alignment unset.
TEST_F(MultiLinksTest, FramePlacesTheList)
{
    open(Topic("page", {},
               Item(Para("p1", "<multilinks used=\"yes\"><centered>1</centered>" + TwoLinks +
                                   "</multilinks>") +
                    Para("p2", "<multilinks used=\"yes\">" + TwoLinks + "</multilinks>") +
                    Para("p3", "<multilinks used=\"yes\"/>"))),
         "publish");
    EXPECT_TRUE(GenerateBrick(*gen, *topic, para("p1"))
                    .contains("<div class=\"pobj obj-before\" style=\"list-style-position:inside;"
                              "text-align:center;\"><div class=\"dropdown btn-group\" "
                              "style=\"font-size:inherit;\"><ul><li>"));
    EXPECT_TRUE(GenerateBrick(*gen, *topic, para("p2"))
                    .contains("<div class=\"pobj obj-before\" style=\"text-align:unset;\"><ul>"));
    // An object without links must leave no frame block behind either, not merely an empty one.
    EXPECT_FALSE(GenerateBrick(*gen, *topic, para("p3")).contains("pobj"));
}

// A stored document and size replace the sample's; a size that is no plain length and an
// address a page may not load give the sample's, and the address reaches its attributes escaped.
TEST_F(MultiLinksTest, PdfViewerShowsTheStoredDocumentWithinItsPlace)
{
    // Decoded, the address of p1 contains a quote and an italic element, which would end the
    // attribute early if written as is. In p2 the width has a second declaration, the height a
    // quote with an event handler, and the address a script scheme despite its pdf ending.
    open(Topic("page", {},
               Item(Para("p1", "<pdfviewer used=\"yes\"><width>640px</width><height>80vh</height>"
                               "<url>https://docs.example.org/a%20b.pdf?x=&quot;&gt;&lt;i&gt;</url>"
                               "</pdfviewer>") +
                    Para("p2", "<pdfviewer used=\"yes\"><width>100%;background:red</width>"
                               "<height>1px\" onload=\"x</height>"
                               "<url>javascript:alert(1)//a.pdf</url></pdfviewer>"))),
         "publish");
    QString w1, w2;
    // The stored width comes back through the last argument for the frame to use, so the object
    // itself stays at 100% of its place. The height goes straight into the object's style.
    const QString stored = BrickVal_GeneratePdfViewer(*gen, *topic, para("p1"), w1);
    EXPECT_EQ(w1, "640px");
    EXPECT_TRUE(stored.startsWith(
        "<object data=\"https://docs.example.org/a%20b.pdf?x=&quot;&gt;&lt;i&gt;#view=fith\""))
        << stored.toStdString();
    EXPECT_TRUE(stored.contains("style=\"width:100%;min-height:80vh\""));
    // The link text is the last part of the address, with the query cut off and the escape
    // decoded: a%20b.pdf followed by its query reads as a b.pdf.
    EXPECT_TRUE(stored.contains(">a b.pdf</a>"));
    EXPECT_FALSE(stored.contains("<i>"));
    const QString refused = BrickVal_GeneratePdfViewer(*gen, *topic, para("p2"), w2);
    EXPECT_EQ(w2, "100%");
    EXPECT_TRUE(refused.startsWith("<object data=\"../../../../Downloads/Zanvo.pdf#view=fith\""));
    // The height is rejected as a whole and becomes 50vh: its valid beginning, 1px, is not kept.
    EXPECT_TRUE(refused.contains("min-height:50vh\">"));
    EXPECT_FALSE(refused.contains("javascript"));
    // The hostile address and sizes stay values of their attributes, as a browser reads them.
    ExpectCleanMarkups({stored, refused}, {QStringLiteral("stored"), QStringLiteral("refused")}, {},
                       {QStringLiteral("object")},
                       {QStringLiteral("data"), QStringLiteral("trusted"),
                        QStringLiteral("application")});
}

// A bare file name such as mine.pdf gives the same output as no address at all, which is why the
// two paragraphs are compared with each other before the exact text is checked.
TEST_F(MultiLinksTest, PdfViewerIsOnePlaceholder)
{
    open(Topic("page", {},
               Item(Para("p1", "<pdfviewer used=\"yes\"><url>mine.pdf</url></pdfviewer>") +
                    Para("p2", "<pdfviewer used=\"yes\"/>"))),
         "publish");
    QString w1, w2;
    const QString first = BrickVal_GeneratePdfViewer(*gen, *topic, para("p1"), w1);
    EXPECT_EQ(first, BrickVal_GeneratePdfViewer(*gen, *topic, para("p2"), w2));
    EXPECT_EQ(w1, "100%");
    EXPECT_EQ(first,
              "<object data=\"../../../../Downloads/Zanvo.pdf#view=fith\" type=\"application/pdf\" "
              "trusted=\"yes\" application=\"yes\" title=\"My Pdf Name\" "
              "style=\"width:100%;min-height:50vh\">view=fith<a class=\"btn\" "
              "href=\"../../../../Downloads/Zanvo.pdf#view=fith\">My Pdf Name</a></object>");
    // The width handed back, 100%, ends up on the frame, together with automatic side margins that
    // centre a narrower viewer.
    EXPECT_TRUE(GenerateBrick(*gen, *topic, para("p1"))
                    .contains("<div class=\"pobj obj-before\" style=\"text-align:center;width:100%;"
                              "margin-left:auto;margin-right:auto;\"><object "));
}

// Sample addresses depend on an ini file in the data folder and on the user's locale, so the test
// supplies both.
TEST_F(MultiLinksTest, SampleLinksByInterfaceLanguage)
{
    const QString data = filePath("data") + "/";
    QDir().mkpath(data);
    // There is a French blog key but no French video key, so French users get their own blog and
    // the English video page. The help address has no language in its key name; the language is
    // inserted after the host instead.
    WriteTextFile(data + "quorel13.ini",
                  "[General]\r\nHelp=https://www.quorel.com/zanvo/help/\r\n"
                  "BlogFR=https://blog.example/fr\r\nBlogEN=https://blog.example/en\r\n"
                  "YouTubeChannelEN=https://video.example/en\r\n");
    main.dataDir = data;
    // German has no keys here and falls back to English throughout.
    const struct
    {
        const char *locale;
        const char *help, *blog, *video;
    } cases[] = {
        {"en_US", "https://www.quorel.com/en/zanvo/help/", "https://blog.example/en",
         "https://video.example/en"},
        {"fr_FR", "https://www.quorel.com/fr/zanvo/help/", "https://blog.example/fr",
         "https://video.example/en"},
        {"de_DE", "https://www.quorel.com/en/zanvo/help/", "https://blog.example/en",
         "https://video.example/en"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.locale);
        const ScopedUserLocale locale(c.locale);
        // Samples repeat in groups of three: help, blog, video. Index 4, for example, is 3 + 1 and
        // gives the blog again.
        for (int index : {0, 3, 6}) {
            EXPECT_EQ(GetMultiLinksSample("url", index), c.help);
            EXPECT_EQ(GetMultiLinksSample("url", index + 1), c.blog);
            EXPECT_EQ(GetMultiLinksSample("url", index + 2), c.video);
        }
    }
    // The names compared below are English texts, so the locale is fixed before asking for them.
    const ScopedUserLocale english("en_US");
    EXPECT_EQ(GetMultiLinksSample("name", 3), "Zanvo online help");
    EXPECT_EQ(GetMultiLinksSample("name", 4), "Zanvo's blog");
    EXPECT_EQ(GetMultiLinksSample("name", 5), "Zanvo video tutorials");
    EXPECT_EQ(GetMultiLinksSample("title", 0), "<no label>");
    // Without the maker's keys the maker's own pages.
    WriteTextFile(data + "quorel13.ini", "[General]\r\n");
    // The rewritten ini file takes effect without any reset, so the addresses must not be
    // remembered from the loop above.
    EXPECT_EQ(GetMultiLinksSample("url", 1), "https://www.quorel.com/en/zanvo-blog.html");
    EXPECT_EQ(GetMultiLinksSample("url", 2), "https://www.youtube.com/@quorel");
}

// Puts each hostile value into the address, the name and both button fields, then has the markup
// checker look for anything that escaped its attribute or text, across three designs and three
// modes.
TEST_F(MultiLinksTest, HostileValuesStayInTheirPlaces)
{
    for (const HostileValue &hostile : HostileValuesWithMarkers()) {
        for (const char *design : {"bullet", "basic", "button"}) {
            for (const char *mode : {"design", "preview", "publish"}) {
                SCOPED_TRACE(std::string(hostile.what) + " " + design + " " + mode);
                // The call is made to open the page, and its result is dropped. The hostile text
                // is written into the opened tree afterwards, so it needs no XML escaping and
                // reaches the generator exactly as given.
                links(QString("<design>%1</design><links><link/></links>").arg(design), mode);
                TXMLTag *p1 = para("p1");
                p1->WriteString("multilinks.links.link.url", hostile.value);
                p1->WriteString("multilinks.links.link.name", hostile.value);
                p1->WriteString("multilinks.button-type", hostile.value);
                p1->WriteString("multilinks.button-text", hostile.value);
                const QString html = BrickVal_GenerateMultiLinks(*gen, *topic, p1, objW);
                const MarkupReport report = CheckMarkup(html);
                // If the checker did not run, an empty problem list would prove nothing, so the
                // test stops here.
                ASSERT_TRUE(report.ran) << report.error.toStdString();
                EXPECT_EQ(report.problems, QStringList()) << html.toStdString();
            }
        }
    }
}

} // namespace uqxParaMultiLinks_test
