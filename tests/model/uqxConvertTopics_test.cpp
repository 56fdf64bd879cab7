/*
 * Checks what opening an old version-3 site document does to its topics: paragraphs, pictures,
 * documents and links are rewritten into the current form, and the files they used move from the
 * topic folders into the media library. A test first lays out files below the data folder, then
 * names a folder to watch, then opens the document, which runs the conversion at once. Afterwards
 * it inspects the converted XML, the library and the folder listing taken during the import. The
 * listing is needed because the topic folders no longer exist once opening has finished.
 */
#include "support/ZanvoTest.h"

#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxSiteConvert.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"
#include "support/FileBytes.h"
#include "support/SiteFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

namespace uqxConvertTopics_test {

namespace {

// Paragraphs, headings and automatic links.
constexpr int OldTextWiki = 3;

// Shared setup for the conversion tests. The conversion runs inside open(), so files and watch()
// have to come before it; anything added later is not seen by the import.
class ConvertTopicsTest : public SiteTest
{
protected:
    // The hook lives outside the fixture and its lambda captures this. Left in place, a conversion
    // in a later test would write into a destroyed object.
    void TearDown() override
    {
        SiteConvertStepHook = nullptr;
        SiteTest::TearDown();
    }
    // Records the files of the folder (below the data folder) right after the topic import:
    // the import of old sites deletes the topic folders afterwards.
    void watch(const QString &folder)
    {
        // QDir::System keeps links in the listing even when their target is gone, and sorting by
        // name gives a fixed order, so tests can compare the whole list exactly.
        SiteConvertStepHook = [this, folder](QLatin1StringView step) {
            if (step == QLatin1StringView("ImportVersion4Users"))
                afterImport =
                    QDir(dataDir() + folder).entryList(QDir::Files | QDir::System, QDir::Name);
        };
    }
    // Writes a version-3 document with these topics and opens it, which converts it.
    void open(const QString &topics)
    {
        writeDocument(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site><general>"
                                     "<lcid>1033</lcid><qxversion>3.0.0.100</qxversion></general>"
                                     "<topics>") +
                      topics + QStringLiteral("</topics></site>"));
        // The constructor does the loading and the conversion. The site stays in a member so that
        // the topics and library can still be read after open() returns.
        site = std::make_unique<TQxSite>(siteFile(), true);
    }
    // Ends with a slash, so a relative folder such as "album/values" can be appended directly.
    QString dataDir() const { return siteDir() + QStringLiteral("/Data/"); }
    // Writes a real, decodable image, for cases where the picture itself is imported. A failed
    // ASSERT_TRUE leaves just this helper, not the calling test.
    static void png(const QString &path, int width = 60, int height = 40)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(path, "PNG"));
    }
    // One byte is enough where a test looks at nothing but whether the file is still there; tests
    // that compare content pass their own bytes.
    static void file(const QString &path, const QByteArray &bytes = "x")
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteBytes(path, bytes);
    }
    TQxTopic *topic(int index) const { return site->FTopicList->Topic(index); }
    // Reads the paragraphs of the topic's first item. The documents built here give every topic a
    // single item, so that covers the whole topic.
    TXMLTags paragraphs(int index) const
    {
        TQxTopic *t = topic(index);
        return t->Item_GetBrickVals(t->Item_GetAllItems().value(0));
    }
    // Expected texts go through the site's own converter. The tests therefore pin which source
    // text is converted and in what order, not the exact HTML of the wiki conversion.
    QString wiki(const QString &text) const { return site->Wiki2Html(text, OldTextWiki); }

    std::unique_ptr<TQxSite> site;
    // Starts with a marker instead of an empty list. Several tests expect an empty folder, and
    // without the marker they would also pass if the hook had never run.
    QStringList afterImport = {QStringLiteral("not recorded")};
};

QString Topic(const QString &type, const QString &dir, const QString &name,
              const QString &paragraphs, const QString &extra = QString())
{
    // The multi-argument arg() fills the places in one pass, so a percent sign inside a value is
    // not taken for a placeholder. The values follow the numbering, not the parameter order: extra
    // is %4 and paragraphs is %5.
    return QStringLiteral("<topic type=\"%1\" dir=\"%2\"><general><name>%3</name>%4</general>"
                          "<data><items><item><brickvals>%5</brickvals></item></items></data>"
                          "</topic>")
        .arg(type, dir, name, extra, paragraphs);
}

} // namespace

TEST_F(ConvertTopicsTest, PageTexts_BecomeCurrentParagraphs)
{
    // Four paragraphs and three layout definitions, paired by position: b1 with 50 percent, b2
    // with 33 percent, b3 with px, b4 with none. Nothing in b2 is marked as used, so it should
    // vanish together with its definition.
    const QString page =
        QStringLiteral("<topic type=\"page\" dir=\"home\\\"><general><name>Home</name>"
                       "<description>Welcome %QX-SEARCH%**all**</description><meta><keywords>k"
                       "</keywords><rating>r</rating></meta></general>"
                       "<template><brickdefs>"
                       "<brickdef><custom_col_width_unit>%</custom_col_width_unit>"
                       "<custom_col_width>50</custom_col_width><position>right</position>"
                       "<layout>2</layout></brickdef>"
                       "<brickdef><custom_col_width_unit>%</custom_col_width_unit>"
                       "<custom_col_width>33</custom_col_width></brickdef>"
                       "<brickdef><custom_col_width_unit>px</custom_col_width_unit></brickdef>"
                       "</brickdefs></template><data><items><item><brickvals>"
                       "<brickval id=\"b1\"><title used=\"yes\">##h2##Hello **you**</title>"
                       "<text used=\"yes\">First line %QX-DATE%</text>"
                       "<list used=\"yes\"><listtext>* one</listtext></list>"
                       "<table used=\"no\"/><diapo>1</diapo></brickval>"
                       "<brickval id=\"b2\"><title used=\"no\">gone</title><text used=\"no\"/>"
                       "</brickval>"
                       "<brickval id=\"b3\"><title used=\"yes\">##ab</title>"
                       "<list used=\"yes\"><listtext>* lost</listtext></list>"
                       "<text used=\"no\">hidden</text></brickval>"
                       "<brickval id=\"b4\"><form used=\"yes\"/></brickval>"
                       "</brickvals></item></items></data></topic>");
    // Named after paragraph b1, so it counts as part of the converted topic; unrelated.txt matches
    // no paragraph and must survive.
    file(dataDir() + QStringLiteral("home/values/b1.lytbl"));
    file(dataDir() + QStringLiteral("home/values/unrelated.txt"));
    watch(QStringLiteral("home/values"));
    open(page);

    const TXMLTags p = paragraphs(0);
    // The description becomes a paragraph of its own, followed by b1, b3 and b4.
    ASSERT_EQ(p.size(), 4) << "the description first, the unused paragraph gone";
    EXPECT_EQ(p[0]->ReadString(QStringLiteral("title")), QString());
    // The %QX-SEARCH% placeholder is gone, while the bold marks are still converted as wiki text.
    EXPECT_EQ(p[0]->ReadString(QStringLiteral("text")), wiki(QStringLiteral("Welcome **all**")));

    // The heading prefix and the bold marks are stripped, as titles are now plain text. The "##ab"
    // title of b3 has no closing marks and stays unchanged.
    EXPECT_EQ(p[1]->ReadString(QStringLiteral("title")), QStringLiteral("Hello you"));
    // Text and list are converted separately and then joined, text first. The space before the
    // removed %QX-DATE% placeholder is kept.
    EXPECT_EQ(p[1]->ReadString(QStringLiteral("text")),
              wiki(QStringLiteral("First line ")) + wiki(QStringLiteral("* one")));
    // 50 percent arrives as 6, which is half of twelve columns.
    EXPECT_EQ(p[1]->ReadString(QStringLiteral("design.width")), QStringLiteral("6"));
    EXPECT_EQ(p[1]->ReadString(QStringLiteral("design.position")), QStringLiteral("right"));
    EXPECT_EQ(p[1]->ReadString(QStringLiteral("design.layout")), QStringLiteral("2"));
    for (const char *gone : {"list", "table", "diapo"})
        EXPECT_EQ(p[1]->FindTag(QLatin1StringView(gone)), nullptr) << gone;
    EXPECT_EQ(p[1]->GetAttr(QStringLiteral("id")), QString());

    // The third definition moved up to the third paragraph when the second one went.
    EXPECT_EQ(p[2]->ReadString(QStringLiteral("title")), QStringLiteral("##ab"));
    // The text of b3 is marked unused although it has content, so there is nothing to append its
    // list to. FindTag is used because ReadString would give an empty string for a missing tag as
    // well as for an empty one.
    EXPECT_EQ(p[2]->FindTag(QStringLiteral("text")), nullptr) << "the list is not kept alone";
    EXPECT_EQ(p[2]->FindTag(QStringLiteral("design.width")), nullptr) << "no percent unit";
    EXPECT_EQ(p[3]->FindTag(QStringLiteral("design.width")), nullptr) << "no definition left";

    // The old folder name, the template and the page description have been moved or used up, so
    // none may remain in the topic element.
    const TXMLTag *element = topic(0)->FXMLData;
    EXPECT_EQ(element->GetAttr(QStringLiteral("dir")), QString());
    for (const char *gone :
         {"template", "general.description", "general.meta.keywords", "general.meta.rating"})
        EXPECT_EQ(element->FindTag(QLatin1StringView(gone)), nullptr) << gone;
    EXPECT_EQ(afterImport, QStringList({"unrelated.txt"})) << "only the table layout went";
    EXPECT_TRUE(main.progress.contains(QStringLiteral("Importing data from \"Home\"...")));
}

TEST_F(ConvertTopicsTest, EmptyPage_GetsOneEmptyParagraph)
{
    // The sole paragraph has nothing in use and is dropped, but a page must not end up without
    // paragraphs, so an empty one takes its place.
    open(Topic(QStringLiteral("page"), QStringLiteral("empty\\"), QStringLiteral("E"),
               QStringLiteral("<brickval id=\"x\"><title used=\"no\"/></brickval>")));
    const TXMLTags p = paragraphs(0);
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p[0]->ReadString(QStringLiteral("title")), QString());
    EXPECT_EQ(p[0]->ReadString(QStringLiteral("text")), QString());
}

TEST_F(ConvertTopicsTest, AlbumPicture_ReachesTheMediaLibrary)
{
    const QString values = dataDir() + QStringLiteral("album/values/");
    // The size differs from the 60 by 40 default, so the size check on the stored picture shows
    // that it came from this file.
    png(values + QStringLiteral("p1.cropped.png"), 600, 300);
    png(values + QStringLiteral("p2.cropped.png"));
    // Companion files of p1, from earlier editing. They are not images and are not imported, yet
    // they have to disappear with the converted picture.
    file(values + QStringLiteral("p1.edited.png"));
    file(values + QStringLiteral("p1.lyit"));
    file(values + QStringLiteral("p1.ui.png"));
    watch(QStringLiteral("album/values"));
    open(Topic(QStringLiteral("album"), QStringLiteral("album\\"), QStringLiteral("Pics"),
               QStringLiteral("<brickval id=\"p1\"><title used=\"yes\">Sunset</title>"
                              "<text used=\"yes\">Red sky</text><picture used=\"yes\">"
                              "<picsrc>$(CLP)C:\\photos\\Beach.JPG</picsrc><alt>Sea</alt>"
                              "<picsize>480</picsize><zoompic>1</zoompic><quality>80</quality>"
                              "</picture><form used=\"yes\"/></brickval>"
                              "<brickval id=\"p2\"><title used=\"yes\">Second</title>"
                              "<picture used=\"yes\"><picsrc>D:\\a\\Shot.bmp</picsrc>"
                              "</picture></brickval>"
                              "<brickval id=\"p3\"><picture used=\"yes\"/></brickval>")));

    TQxMediaLib *lib = site->FMediaLib.get();
    const TXMLTags p = paragraphs(0);
    ASSERT_EQ(p.size(), 3);
    // The name comes from the title "Sunset" of the first paragraph, neither from the topic name
    // "Pics" nor from the chosen file Beach.JPG.
    const QString uid = p[0]->ReadString(QStringLiteral("picture.piclist.pic.muid"));
    EXPECT_EQ(uid, QStringLiteral("sunset.jpg")) << "named after the album title";
    EXPECT_TRUE(lib->MediaExists(uid));
    // The recorded source is the cropped file in the topic folder, not the path in picsrc. The
    // library returns it in lower case, hence toLower() on the expected side.
    EXPECT_EQ(lib->GetMediaSrc(uid), (values + QStringLiteral("p1.cropped.png")).toLower());
    const TXMLTag *media = lib->FXMLData->FindTag(QStringLiteral("medialib"))
                               ->FindAttrTag(QStringLiteral("media"), QStringLiteral("uid"), uid);
    // The titles themselves go in a later step of the import of sites before version 8.
    EXPECT_EQ(media->ReadString(QStringLiteral("desc")), wiki(QStringLiteral("Red sky")));
    EXPECT_EQ(media->ReadString(QStringLiteral("alt")), QStringLiteral("Sea"));
    // Loading the stored file proves that it decodes. It keeps its 600 by 300 pixels; the picsize
    // of 480 affects the paragraph's display width instead.
    EXPECT_EQ(QImage(siteDir() + QStringLiteral("/Design/_media/img/medium/sunset.jpg")).size(),
              QSize(600, 300));

    const TXMLTag *picture = p[0]->FindTag(QStringLiteral("picture"));
    EXPECT_EQ(picture->ReadString(QStringLiteral("width")), QStringLiteral("480"));
    EXPECT_EQ(picture->ReadString(QStringLiteral("onclick")), QStringLiteral("zoom"));
    for (const char *gone : {"picsrc", "alt", "picsize", "zoompic", "quality"})
        EXPECT_EQ(picture->FindTag(QLatin1StringView(gone)), nullptr) << gone;
    // The picture stays in use, but the form of an album paragraph is switched off even though the
    // old document had it on.
    EXPECT_EQ(picture->GetAttr(QStringLiteral("used")), QStringLiteral("yes"));
    EXPECT_EQ(p[0]->FindTag(QStringLiteral("form"))->GetAttr(QStringLiteral("used")),
              QStringLiteral("no"));

    // Not the first paragraph: named after the chosen file, a BMP stored as JPEG.
    EXPECT_EQ(p[1]->ReadString(QStringLiteral("picture.piclist.pic.muid")),
              QStringLiteral("shot.jpg"));
    // p3 asks for a picture, but there is no p3.cropped.png, so the whole tag is removed instead
    // of pointing at nothing.
    EXPECT_EQ(p[2]->FindTag(QStringLiteral("picture")), nullptr) << "no picture file";

    EXPECT_EQ(afterImport, QStringList()) << "converted files deleted";
    // The checks above read the library in memory; this one reads the file, so an import that
    // forgot to save would fail here.
    const QString saved = QString::fromUtf8(ReadBytes(siteDir() + QStringLiteral("/medialib.xml")));
    EXPECT_TRUE(saved.contains(QLatin1String("sunset.jpg"))) << "the library is saved";
}

TEST_F(ConvertTopicsTest, DocumentsAndLinks_BecomeMediaAndHtmlLinks)
{
    const QString values = dataDir() + QStringLiteral("docs/values/");
    // Two files share a name but differ in content, so the bytes found in the library tell which
    // one was imported.
    file(values + QStringLiteral("manual.pdf"), "local copy");
    file(filePath(QStringLiteral("elsewhere/manual.pdf")), "outside original");
    // Icons are found by paragraph id: "licon" belongs to the link of d1, "ticon" to the title of
    // d2.
    png(values + QStringLiteral("d1.licon.png"), 16, 16);
    png(values + QStringLiteral("d2.ticon.png"), 16, 16);
    watch(QStringLiteral("docs/values"));
    const QString link = QStringLiteral("<brickval id=\"%1\"><title used=\"yes\">%2</title>"
                                        "<text used=\"yes\">Body</text><link used=\"yes\">%3"
                                        "</link></brickval>");
    // One paragraph for each case: a document with a button and icon, a web address, a page of
    // this site, a mail address, and a document without any file name.
    open(Topic(QStringLiteral("page"), QStringLiteral("docs\\"), QStringLiteral("Docs"),
               link.arg(QStringLiteral("d1"), QStringLiteral("Manual"),
                        QStringLiteral("<type>doc</type><caption>Get it</caption>"
                                       "<doclocalname>manual.pdf</doclocalname><docsrc>") +
                            filePath(QStringLiteral("elsewhere/manual.pdf")) +
                            QStringLiteral("</docsrc><uselinkbutton>1</uselinkbutton>"
                                           "<icon><position>2</position></icon>")) +
                   link.arg(QStringLiteral("d2"), QStringLiteral("Web"),
                            QStringLiteral("<type>url</type><caption>www.Example.com/A?B=C"
                                           "</caption><align>center</align>")) +
                   link.arg(QStringLiteral("d3"), QStringLiteral("Page"),
                            QStringLiteral("<type>page</type><topicdir>../docs/index.html"
                                           "</topicdir><target>0</target>")) +
                   link.arg(QStringLiteral("d4"), QStringLiteral("Mail"),
                            QStringLiteral("<type>email</type><email>a@b.c</email>")) +
                   link.arg(QStringLiteral("d5"), QStringLiteral("None"),
                            QStringLiteral("<type>doc</type><caption>X</caption>"))));

    TQxMediaLib *lib = site->FMediaLib.get();
    const TXMLTags p = paragraphs(0);
    ASSERT_EQ(p.size(), 5);
    const QString body = wiki(QStringLiteral("Body"));

    EXPECT_TRUE(lib->MediaExists(QStringLiteral("manual.pdf")));
    EXPECT_EQ(lib->GetMediaSrc(QStringLiteral("manual.pdf")),
              (values + QStringLiteral("manual.pdf")).toLower())
        << "an original outside the site is not read";
    EXPECT_EQ(ReadBytes(siteDir() + QStringLiteral("/Design/_media/manual.pdf")),
              QByteArray("local copy"));
    // The link is appended after the body text. Setting uselinkbutton gives the button classes,
    // and icon position 2 puts the image behind the caption with its margin on the left. The
    // comparison is exact, including the double space before target.
    EXPECT_EQ(p[0]->ReadString(QStringLiteral("text")),
              body + QStringLiteral("<p><a class=\"btn btn-primary\"  target=\"_blank\" "
                                    "href=\"MEDIA_UID_manual.pdf\">Get it<img style=\"margin-left:"
                                    "8px;vertical-align:middle\" src=\"MEDIA_UID_d1.licon.png\" "
                                    "alt=\"\"></a></p>"));
    EXPECT_EQ(p[0]->FindTag(QStringLiteral("link")), nullptr);

    // With no separate address, the caption serves as one. It gets a scheme and is lower-cased up
    // to the question mark, while the query B=C keeps its case; the visible caption is unchanged.
    EXPECT_EQ(p[1]->ReadString(QStringLiteral("text")),
              body + QStringLiteral("<p><p style=\"text-align:center\"><a  target=\"_blank\" "
                                    "href=\"http://www.example.com/a?B=C\">www.Example.com/A?B=C"
                                    "</a></p></p>"));
    EXPECT_EQ(p[1]->ReadString(QStringLiteral("icon.muid")), QStringLiteral("d2.ticon.png"));
    // The title icon appears twice: as the icon of the paragraph and as an image inside the title.
    EXPECT_EQ(p[1]->ReadString(QStringLiteral("title")),
              QStringLiteral("<img style=\"margin-right:8px;vertical-align:middle\" alt=\"\" "
                             "src=\"MEDIA_UID_d2.ticon.png\">&nbsp;Web"));

    // The old relative path leads to folder "docs", which is this very topic, so the link now
    // carries its UID and survives renaming of folders. With no caption the topic name is shown,
    // and target 0 means the same window; the links without a target open a new one.
    EXPECT_EQ(p[2]->ReadString(QStringLiteral("text")),
              body + QStringLiteral("<p><a  target=\"_self\" href=\"TOPIC_UID_") +
                  topic(0)->GetTopicUID() + QStringLiteral("\">Docs</a></p>"));
    EXPECT_EQ(p[3]->ReadString(QStringLiteral("text")),
              body + QStringLiteral("<p><a  target=\"_blank\" href=\"mailto:a@b.c\">"
                                    "mailto:a@b.c</a></p>"))
        << "without a caption the address shows";
    // With no document to link to, the link shows a message instead. Only its beginning is
    // checked, so the wording may change.
    EXPECT_TRUE(p[4]->ReadString(QStringLiteral("text"))
                    .contains(QLatin1String("href=\"javascript:alert(%22")))
        << p[4]->ReadString(QStringLiteral("text")).toStdString();

    // The document and both icons were imported and removed from the topic folder, while the
    // original elsewhere keeps its content.
    EXPECT_EQ(afterImport, QStringList());
    EXPECT_EQ(ReadBytes(filePath(QStringLiteral("elsewhere/manual.pdf"))),
              QByteArray("outside original"));
}

TEST_F(ConvertTopicsTest, HostileFolderAndFileNames_TouchNothingOutside)
{
    // "dir" leading out of the site, and names leading out of a topic's own folder.
    const QString outside = filePath(QStringLiteral("outside/values/"));
    // These files carry the names the import looks for, so a path that was followed out of the
    // site would find something to import or delete.
    png(outside + QStringLiteral("x.cropped.png"));
    file(outside + QStringLiteral("x.edited.png"));
    file(outside + QStringLiteral("x.lytbl"));
    file(outside + QStringLiteral("manual.pdf"));
    // Seen from the data folder, "../outside" leads here: still within the site, but beside the
    // data folder.
    const QString inSite = siteDir() + QStringLiteral("/outside/values/");
    file(inSite + QStringLiteral("x.lytbl"));
    // The counterexample: an ordinary document that must still be imported, so that refusing
    // everything would not pass.
    file(dataDir() + QStringLiteral("ok/values/keep.txt"));
    // The name itself is harmless and lies in the topic's own folder; just the resolved target is
    // outside, so comparing names alone would not notice it.
    QFile::link(outside + QStringLiteral("x.cropped.png"),
                dataDir() + QStringLiteral("ok/values/y.cropped.png"));
    watch(QStringLiteral("ok/values"));

    // The id selects the picture and the layout files, doclocalname the document, so both ways of
    // naming a file are tried together.
    const QString paragraph =
        QStringLiteral("<brickval id=\"%1\"><title used=\"yes\">T</title><picture used=\"yes\"/>"
                       "<link used=\"yes\"><type>doc</type><doclocalname>%2</doclocalname>"
                       "</link></brickval>");
    // Topic A climbs out of the site, B out of the data folder, and D gives an absolute path. C
    // has a proper folder, but its first paragraph climbs out through the id and the document
    // name, and its second uses the link and the ordinary document.
    open(Topic(QStringLiteral("page"), QStringLiteral("../../outside/"), QStringLiteral("A"),
               paragraph.arg(QStringLiteral("x"), QStringLiteral("manual.pdf"))) +
         Topic(QStringLiteral("page"), QStringLiteral("../outside"), QStringLiteral("B"),
               paragraph.arg(QStringLiteral("x"), QStringLiteral("manual.pdf"))) +
         Topic(QStringLiteral("page"), QStringLiteral("ok\\"), QStringLiteral("C"),
               paragraph.arg(QStringLiteral("../../../outside/values/x"),
                             QStringLiteral("../../../outside/values/manual.pdf")) +
                   paragraph.arg(QStringLiteral("y"), QStringLiteral("keep.txt"))) +
         Topic(QStringLiteral("page"), filePath(QStringLiteral("outside/")), QStringLiteral("D"),
               paragraph.arg(QStringLiteral("x"), QStringLiteral("manual.pdf"))));

    // Imported files are deleted from their folder, so a missing file here would mean that the
    // import had reached it.
    for (const char *name : {"x.cropped.png", "x.edited.png", "x.lytbl", "manual.pdf"})
        EXPECT_TRUE(QFileInfo::exists(outside + QLatin1StringView(name))) << name;
    EXPECT_TRUE(QFileInfo::exists(inSite + QStringLiteral("x.lytbl"))) << "outside the data folder";
    // keep.txt is absent because it was imported; the link stays because it was passed over.
    EXPECT_EQ(afterImport, QStringList({"y.cropped.png"}))
        << "a link leading out is neither read nor deleted";
    for (int index = 0; index < 4; ++index) {
        for (const TXMLTag *p : paragraphs(index))
            EXPECT_EQ(p->FindTag(QStringLiteral("picture")), nullptr) << index;
    }
    const TXMLTag *root = site->FMediaLib->FXMLData->FindTag(QStringLiteral("medialib"));
    ASSERT_NE(root, nullptr);
    // The exact list also rules out an entry for manual.pdf or for a picture taken through the
    // link.
    EXPECT_EQ(UidsOf(root->FindTags(QStringLiteral("media"))), QStringList({"keep.txt"}))
        << "only the document inside the topic's own folder";
}

} // namespace uqxConvertTopics_test
