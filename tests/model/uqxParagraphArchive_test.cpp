/*
 * Runs paragraph export and import on small real site files in a temporary folder and checks what
 * reaches the target paragraph, the media library and the disk. A typical test opens a site with
 * one topic, rewrites its paragraph through ParseXML, exports it and imports the result into a
 * fresh paragraph of the same or a second site. Other tests build archives by hand and expect them
 * to be refused or to bring in no foreign file. main.FCurrentSite is shared state, and the
 * importing tests point it at the receiving site first. An export with a name must remove its work
 * folder, while one without a name leaves it for the next paragraph.
 */
#include "model/uqxParagraphArchive.h"

#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/sNKZipUnzip.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"
#include "support/ZipBomb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zip.h>

namespace uqxParagraphArchive_test {

// The helpers of the fixture rely on this shape: topicOf looks for uid "t1", and firstParagraph
// takes the first paragraph of the first item without checking that either exists.
static const QString OneTopic = QStringLiteral(
    "<topic type=\"page\" uid=\"t1\"><general><name>t1</name><index>0</index></general>"
    "<data><items><item><brickvals><brickval uid=\"p1\"><title>One</title></brickval>"
    "</brickvals></item></items></data></topic>");

// The text must begin with the opening tag of the general element, because openSecondSite cuts off
// exactly that many characters. The iserv part comes last, so a test can add poll data beside the
// topics.
static QString SiteBody(const QString &iserv = QString())
{
    return QStringLiteral("<general><lcid>1033</lcid></general><topics>") + OneTopic +
           QStringLiteral("</topics>") + iserv;
}

// An ASSERT in a helper leaves just the helper, so after a failed open the calling test still goes
// on. The QFile closes when it goes out of scope, which puts the bytes on disk before the caller
// reads or packs the file.
static void WriteFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ParagraphArchive : public SiteTest
{
protected:
    // A second site in its own folder, which becomes the current one.
    std::unique_ptr<TQxSite> openSecondSite(const QString &iserv = QString())
    {
        const QString file = filePath(QStringLiteral("site2/site13.xml"));
        // The opening tag of general is nine characters long, and mid(9) removes it from SiteBody
        // because this text opens that element itself to put the version before the lcid. Without
        // the cut the element would be opened twice and closed once.
        WriteFile(file, (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site>"
                                        "<general><qxversion>") +
                         ProgramFileVersion() + QStringLiteral("</qxversion>") +
                         SiteBody(iserv).mid(9) + QStringLiteral("</site>"))
                            .toUtf8());
        auto site = std::make_unique<TQxSite>(file, true);
        // This is a plain pointer to a site the caller owns, so the returned unique_ptr has to be
        // kept for as long as the test works with the current site.
        main.FCurrentSite = site.get();
        return site;
    }

    // Both sites of a test are built from SiteBody, so the same uid finds the topic in either of
    // them.
    static TQxTopic *topicOf(TQxSite &site) { return site.GetTopicFromUID(QStringLiteral("t1")); }
    static TXMLTag *firstParagraph(TQxSite &site)
    {
        TQxTopic *topic = topicOf(site);
        return topic->Item_GetBrickVals(topic->Item_GetAllItems().first()).first();
    }
    // Each call adds a further paragraph to the same item. Paragraphs from earlier calls stay in
    // the topic, which the tests for a second poll and for a used bookmark depend on.
    static TXMLTag *newParagraph(TQxSite &site)
    {
        TQxTopic *topic = topicOf(site);
        return topic->BrickVal_Add(topic->Item_GetAllItems().first(), 0);
    }
    // The bytes of the file a medium of the site is stored in.
    static QByteArray mediaBytes(TQxSite &site, const QString &uid)
    {
        const TXMLTag *media =
            site.FMediaLib->FXMLData->FindTag(QStringLiteral("medialib"))
                ->FindAttrTag(QStringLiteral("media"), QStringLiteral("uid"), uid);
        // An unknown uid gives an empty array, so a missing medium shows up as a failed comparison
        // instead of a null access. The root element is not checked, so the library must already
        // have one.
        return media ? ReadBytes(site.FMediaLib->FDir + media->ReadString(QStringLiteral("dstfn")))
                     : QByteArray();
    }
    static int mediaCount(TQxSite &site)
    {
        const TXMLTag *root = site.FMediaLib->FXMLData->FindTag(QStringLiteral("medialib"));
        // A library document without its root element counts as zero media, which is what a site
        // with no stored medium may look like.
        return root ? int(root->FindTags(QStringLiteral("media")).size()) : 0;
    }
    // Zips the folder into a paragraph archive as the export writes it.
    QString zip(const QString &folder, const QString &name)
    {
        const QString archive = filePath(name);
        // ZipFolder reports problems as text, so an empty string means success. EXPECT is used
        // because ASSERT cannot stand in a function that returns a value. The archive lies beside
        // the packed folder, not in it, so it cannot end up packing itself.
        EXPECT_EQ(ZipFolder(archive, folder, QStringLiteral("*.*"), QString(), {}, {}, QString(),
                            QString()),
                  QString());
        return archive;
    }
};

// Follows one paragraph from site to site. Its three media must arrive with their content, its
// poll must get a number from the receiving site, and values that belong to the old place must be
// dropped.
TEST_F(ParagraphArchive, ExportImport_CarriesMediaAndPollToAnotherSite)
{
    auto site1 = openSite(SiteBody(QStringLiteral(
        "<iserv><polls><poll id=\"5\"><question>Why?</question></poll></polls></iserv>")));
    // Two different files share the name clip.txt. Both the archive and the second library have to
    // keep them apart, or one content would replace the other.
    WriteFile(filePath(QStringLiteral("a/clip.txt")), "first clip");
    WriteFile(filePath(QStringLiteral("b/clip.txt")), "second clip");
    WriteFile(filePath(QStringLiteral("c/sound.ogg")), "ogg audio");
    TQxMediaLib &lib1 = *site1->FMediaLib;
    const QString a =
        lib1.AddMedia(filePath(QStringLiteral("a/clip.txt")), QString(), QStringLiteral("Title A"),
                      QString(), QStringLiteral("Alt A"), 0);
    const QString b = lib1.AddMedia(filePath(QStringLiteral("b/clip.txt")), QString(), QString(),
                                    QString(), QString(), 0);
    const QString ogg = lib1.AddMedia(filePath(QStringLiteral("c/sound.ogg")), QString(), QString(),
                                      QString(), QString(), 0);
    // The uids are written into the paragraph below. An empty one would leave a reference to
    // nothing, and the later checks would then say little about the export.
    ASSERT_FALSE(a.isEmpty());
    ASSERT_FALSE(b.isEmpty());
    ASSERT_FALSE(ogg.isEmpty());
    TXMLTag *para = firstParagraph(*site1);
    // The media are referenced in three ways: inside an escaped link in the text, in muid and in
    // muid_ogg. The arg call with three values fills all places in one pass, so a uid that
    // happened to contain a percent sign and digit would not be replaced again.
    ASSERT_TRUE(para->ParseXML(
        QStringLiteral("<brickval uid=\"p1\"><title>One</title><text>&lt;a href=&quot;MEDIA_UID_%1"
                       "&quot;&gt;x&lt;/a&gt;</text><muid>%2</muid><muid_ogg>%3</muid_ogg>"
                       "<poll used=\"yes\"><uid>5</uid></poll><anchor>mark</anchor>"
                       "<design><position>panel</position><width>6</width></design></brickval>")
            .arg(a, b, ogg)));

    // The requested name ends in .txt, but the archive is written as para.qxp. The extension is
    // replaced, not appended, and nothing is left under the requested name.
    ASSERT_TRUE(BrickVal_Export(topicOf(*site1), para, filePath(QStringLiteral("out/para.txt"))));
    const QString archive = filePath(QStringLiteral("out/para.qxp"));
    EXPECT_TRUE(QFileInfo(archive).isFile());
    EXPECT_FALSE(QFileInfo::exists(filePath(QStringLiteral("out/para.txt"))));
    // The export stores the program version as the comment of the zip file.
    EXPECT_EQ(GetZipComment(archive), ProgramFileVersion());
    EXPECT_FALSE(QFileInfo::exists(ParagraphWorkFolder(site1.get())));

    // The second site hands out 9 as its next poll number and has no polls element yet, so the
    // import has to create that list as well as the entry.
    auto site2 = openSecondSite(QStringLiteral("<iserv><poll><nextuid>9</nextuid></poll></iserv>"));
    TXMLTag *target = newParagraph(*site2);
    ASSERT_TRUE(BrickVal_Import(topicOf(*site2), archive, target, false, true, false));

    // Each medium arrives with its own bytes, the two same-named files included.
    const QString text = target->ReadString(QStringLiteral("text"));
    // The first section drops everything through the marker and the second stops at the closing
    // quote. With a link to MEDIA_UID_abc, the rest after the marker starts with abc and a quote,
    // which leaves abc.
    const QString newA = text.section(QStringLiteral("MEDIA_UID_"), 1).section(u'"', 0, 0);
    const QString newB = target->ReadString(QStringLiteral("muid"));
    const QString newOgg = target->ReadString(QStringLiteral("muid_ogg"));
    EXPECT_EQ(mediaBytes(*site2, newA), QByteArray("first clip"));
    EXPECT_EQ(mediaBytes(*site2, newB), QByteArray("second clip"));
    EXPECT_EQ(mediaBytes(*site2, newOgg), QByteArray("ogg audio"));
    const TXMLTag *mediaA = site2->FMediaLib->FXMLData->FindTag(QStringLiteral("medialib"))
                                ->FindAttrTag(QStringLiteral("media"), QStringLiteral("uid"), newA);
    ASSERT_NE(mediaA, nullptr);
    EXPECT_EQ(mediaA->ReadString(QStringLiteral("title")), QStringLiteral("Title A"));

    // A fresh poll number, the definition copied under it; layout values reset.
    EXPECT_EQ(target->ReadString(QStringLiteral("poll.uid")), QStringLiteral("9"));
    const TXMLTag *poll =
        site2->FXMLData->FindTag(QStringLiteral("site.iserv.polls"))
            ->FindAttrTag(QStringLiteral("poll"), QStringLiteral("id"), QStringLiteral("9"));
    ASSERT_NE(poll, nullptr);
    EXPECT_EQ(poll->ReadString(QStringLiteral("question")), QStringLiteral("Why?"));
    // The number 9 was taken for the imported poll, so the counter must move on to 10. Otherwise
    // the next poll would get the same number.
    EXPECT_EQ(site2->FXMLData->FindTag(QStringLiteral("site.iserv"))
                  ->ReadInteger(QStringLiteral("poll.nextuid")),
              10);
    // The receiving topic already has a paragraph p1, so taking over the uid from the archive
    // would create a duplicate.
    EXPECT_NE(target->GetAttr(QStringLiteral("uid")), QStringLiteral("p1"));
    EXPECT_EQ(target->ReadString(QStringLiteral("design.position")), QString());
    EXPECT_EQ(target->ReadString(QStringLiteral("design.width")), QString());
    // The bookmark survives here although this is not a full import, because no other paragraph of
    // the receiving topic uses the name.
    EXPECT_EQ(target->ReadString(QStringLiteral("anchor")), QStringLiteral("mark"));
    EXPECT_FALSE(QFileInfo::exists(ParagraphWorkFolder(site2.get())));

    // A second paragraph with a used poll is refused in the same topic, with the warning.
    main.questions.clear();
    // The paragraph imported above left a used poll in this topic. The list of questions was
    // emptied just before, so comparing the whole list shows that this call raised the one warning
    // and nothing else.
    EXPECT_FALSE(
        BrickVal_Import(topicOf(*site2), archive, newParagraph(*site2), false, false, false));
    EXPECT_EQ(main.questions, QStringList{QStringLiteral("Only one poll can be used per topic.")});
}

TEST_F(ParagraphArchive, ImportIntoSameSite_KeepsReferencesAndLayoutWithFullImport)
{
    auto site = openSite(SiteBody());
    main.FCurrentSite = site.get();
    WriteFile(filePath(QStringLiteral("a/clip.txt")), "clip");
    const QString uid = site->FMediaLib->AddMedia(filePath(QStringLiteral("a/clip.txt")), QString(),
                                                  QString(), QString(), QString(), 0);
    TXMLTag *para = firstParagraph(*site);
    ASSERT_TRUE(para->ParseXML(
        QStringLiteral("<brickval uid=\"p1\"><muid>%1</muid><muid>%1</muid><anchor>mark</anchor>"
                       "<design><position>panel</position><offset>2</offset></design></brickval>")
            .arg(uid)));
    // A name without an extension gets .qxp added, so "p" becomes p.qxp.
    ASSERT_TRUE(BrickVal_Export(topicOf(*site), para, filePath(QStringLiteral("p"))));
    const QString archive = filePath(QStringLiteral("p.qxp"));
    ASSERT_TRUE(QFileInfo(archive).isFile());

    // Counted after the export and before the import, so an equal number afterwards means that the
    // import stored no second copy.
    const int count = mediaCount(*site);
    TXMLTag *target = newParagraph(*site);
    ASSERT_TRUE(BrickVal_Import(topicOf(*site), archive, target, false, true, true));
    // The paragraph refers to one medium twice. Both references must stay, with the uid unchanged,
    // because this site already has the medium.
    EXPECT_EQ(target->FindTags(QStringLiteral("muid")).size(), 2);
    EXPECT_EQ(target->ReadString(QStringLiteral("muid")), uid);
    EXPECT_EQ(mediaCount(*site), count);
    EXPECT_EQ(target->ReadString(QStringLiteral("design.position")), QStringLiteral("panel"));
    EXPECT_EQ(target->ReadString(QStringLiteral("design.offset")), QStringLiteral("2"));
    EXPECT_EQ(target->ReadString(QStringLiteral("anchor")), QStringLiteral("mark"));

    // Without the full import, the bookmark already used in the topic is dropped.
    TXMLTag *third = newParagraph(*site);
    // The last argument turns the full import off and the fourth is now true. The layout is kept
    // this time, whereas the import into the second site passed false for both and lost it.
    ASSERT_TRUE(BrickVal_Import(topicOf(*site), archive, third, true, true, false));
    EXPECT_EQ(third->ReadString(QStringLiteral("anchor")), QString());
    EXPECT_EQ(third->ReadString(QStringLiteral("design.position")), QStringLiteral("panel"));
}

TEST_F(ParagraphArchive, HostileArchive_TakesNoFileFromOutsideTheArchive)
{
    auto site = openSite(SiteBody());
    main.FCurrentSite = site.get();
    // A file of this computer that the archive names by its full path and by a climbing path.
    const QString secret = filePath(QStringLiteral("private/secret.txt"));
    WriteFile(secret, "private data");
    const QString folder = filePath(QStringLiteral("hostile"));
    WriteFile(folder + QStringLiteral("/zanvo-parag.xml"),
              "<parag><brickval uid=\"x\"><muid>s1</muid><muid>s2</muid></brickval></parag>");
    // Each line of the list maps a uid to a file. s1 gives a full path and s2 climbs out with
    // backslashes, so both styles are covered, and the text is written in the local 8-bit
    // encoding.
    WriteFile(folder + QStringLiteral("/zanvo-medialib.ini"),
              (QStringLiteral("s1=") + secret +
               QStringLiteral("\r\ns2=..\\..\\..\\..\\private\\secret.txt"))
                  .toLocal8Bit());
    const QString archive = zip(folder, QStringLiteral("hostile.qxp"));

    TXMLTag *target = newParagraph(*site);
    // The import still succeeds. A medium that is not taken is left out by itself, and the
    // paragraph keeps its reference s1 as plain text, with nothing in the library behind it.
    ASSERT_TRUE(BrickVal_Import(topicOf(*site), archive, target, false, true, false));
    EXPECT_FALSE(site->FMediaLib->MediaExists(QStringLiteral("s1")));
    EXPECT_EQ(mediaCount(*site), 0);
    EXPECT_EQ(target->FindTags(QStringLiteral("muid")).first()->AsString(), QStringLiteral("s1"));
}

TEST_F(ParagraphArchive, Import_RefusesIncompleteOrMisnamedArchives)
{
    auto site = openSite(SiteBody());
    main.FCurrentSite = site.get();
    const QString folder = filePath(QStringLiteral("nolist"));
    WriteFile(folder + QStringLiteral("/zanvo-parag.xml"), "<brickval uid=\"x\"></brickval>");
    // The order of these steps matters: this archive is packed before the media list is written,
    // so it lacks the list. The next one comes from the same folder with an empty list added,
    // which leaves the capital letters of its extension as the reason for refusal.
    const QString noList = zip(folder, QStringLiteral("nolist.qxp"));
    WriteFile(folder + QStringLiteral("/zanvo-medialib.ini"), "");
    const QString capital = zip(folder, QStringLiteral("capital.QXP"));
    WriteFile(filePath(QStringLiteral("notzip.qxp")), "not an archive");

    for (const QString &archive : {noList, capital, filePath(QStringLiteral("notzip.qxp")),
                                   filePath(QStringLiteral("missing.qxp"))}) {
        SCOPED_TRACE(archive.toStdString());
        TXMLTag *target = newParagraph(*site);
        // The text of the paragraph is taken before the call, because a refused import must leave
        // the target exactly as it was, not half filled.
        const QString before = target->GenerateXML();
        EXPECT_FALSE(BrickVal_Import(topicOf(*site), archive, target, false, true, false));
        EXPECT_EQ(target->GenerateXML(), before);
        EXPECT_FALSE(QFileInfo::exists(ParagraphWorkFolder(site.get())));
    }
}

TEST_F(ParagraphArchive, HostileArchive_WithClimbingEntryIsRefusedBeforeWriting)
{
    auto site = openSite(SiteBody());
    main.FCurrentSite = site.get();
    const QString archive = filePath(QStringLiteral("climb.qxp"));
    // The two required files come first and are in order, so the climbing names further down are
    // what makes this archive unacceptable. They climb one and three folders.
    const QList<std::pair<QByteArray, QByteArray>> entries = {
        {"zanvo-parag.xml", "<brickval uid=\"x\"><muid>e</muid></brickval>"},
        {"zanvo-medialib.ini", "e=../evil.txt"},
        {"../evil.txt", "evil"},
        {"../../../evil.txt", "evil"},
    };
    int error = 0;
    zip_t *zip =
        zip_open(QFile::encodeName(archive).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(zip, nullptr);
    for (const auto &[name, data] : entries) {
        // With a last argument of 0, libzip neither copies nor frees the buffer. The bytes are
        // read when the archive is closed, so entries has to outlive zip_close.
        zip_source_t *source =
            zip_source_buffer(zip, data.constData(), zip_uint64_t(data.size()), 0);
        ASSERT_GE(zip_file_add(zip, name.constData(), source, ZIP_FL_ENC_GUESS), 0);
    }
    // libzip writes the file on closing. Before this call there is no finished archive to import.
    ASSERT_EQ(zip_close(zip), 0);

    TXMLTag *target = newParagraph(*site);
    EXPECT_FALSE(BrickVal_Import(topicOf(*site), archive, target, false, true, false));
    EXPECT_EQ(mediaCount(*site), 0);
    // The three places checked are the _temp folder, the data folder and the site folder, where a
    // climbing name could have put its file.
    EXPECT_FALSE(QFileInfo::exists(site->FDirData + QStringLiteral("_temp/evil.txt")));
    EXPECT_FALSE(QFileInfo::exists(site->FDirData + QStringLiteral("evil.txt")));
    EXPECT_FALSE(QFileInfo::exists(siteDir() + QStringLiteral("/evil.txt")));
    EXPECT_FALSE(QFileInfo::exists(ParagraphWorkFolder(site.get())));
}

TEST_F(ParagraphArchive, HostileArchive_ThatUnpacksToHundredsOfMegabytes_IsRefusedBeforeWriting)
{
    auto site = openSite(SiteBody());
    main.FCurrentSite = site.get();
    // The archive holds a real paragraph, so that only its size stands in the way; the disk is
    // taken as large enough.
    const QList<TBombEntry> paragraph = {
        {"zanvo-parag.xml", "<parag>\r\n<brickval uid=\"x\"><title>Big</title></brickval>", 0},
        {"zanvo-medialib.ini", "", 0}};
    // The shift gives 1,099,511,627,776, which a 32-bit int cannot hold, hence the cast to qint64.
    // The setting lasts until the end of the test, so a lack of disk space cannot be the cause of
    // the refusal.
    const ScopedFreeSpace disk(qint64(1) << 40);
    // The plain archive runs first as a control. It must import, which shows that the paragraph
    // itself is acceptable and that the added entries cause the refusal in the second round.
    for (const bool bomb : {false, true}) {
        SCOPED_TRACE(bomb);
        const QString archive =
            filePath(bomb ? QStringLiteral("bomb.qxp") : QStringLiteral("p.qxp"));
        WriteBombArchive(archive, bomb ? paragraph + BombEntries() : paragraph);
        TXMLTag *target = newParagraph(*site);
        const QString before = target->GenerateXML();
        EXPECT_EQ(BrickVal_Import(topicOf(*site), archive, target, false, true, false), !bomb);
        if (bomb)
            EXPECT_EQ(target->GenerateXML(), before);
        else
            EXPECT_EQ(target->ReadString(QStringLiteral("title")), "Big");
        EXPECT_FALSE(QFileInfo::exists(ParagraphWorkFolder(site.get())));
    }
}

TEST_F(ParagraphArchive, ExportTwice_KeepsMediaTextsThatAreNotPlainAnsi)
{
    auto site = openSite(SiteBody());
    main.FCurrentSite = site.get();
    TQxTopic *topic = topicOf(*site);
    TXMLTag *para = firstParagraph(*site);
    const QString work = ParagraphWorkFolder(site.get());
    const QString list = work + QStringLiteral("zanvo-medialib.ini");
    // A character outside the code page, and code-page bytes that would read as UTF-8.
    int n = 0;
    // In the second title the two last characters are the bytes C3 A9 in a western code page, and
    // the same bytes read as UTF-8 give a single é. A reader that guessed the encoding from the
    // bytes would change the title.
    for (const QString &title : {QStringLiteral("Ωmega"), QStringLiteral("cafÃ©")}) {
        SCOPED_TRACE(title.toStdString());
        const QString file = filePath(QStringLiteral("a/m%1.txt").arg(++n));
        WriteFile(file, "stored");
        const QString uid =
            site->FMediaLib->AddMedia(file, QString(), title, QString(), QString(), 0);
        ASSERT_TRUE(para->ParseXML(
            QStringLiteral("<brickval uid=\"p1\"><muid_mp3>%1</muid_mp3></brickval>").arg(uid)));
        // An empty name makes the export leave its files in the work folder, so the list can be
        // read here and found again by the second export.
        ASSERT_TRUE(BrickVal_Export(topic, para, QString()));
        const QString line = ReadTextFile(list);
        EXPECT_TRUE(line.startsWith(uid + u'=') && line.endsWith(u';' + title))
            << line.toStdString();
        // The second export reads the list the first one wrote and keeps its line.
        ASSERT_TRUE(BrickVal_Export(topic, para, QString()));
        // Both exports name the same medium, so the list holds the same line twice, joined by a
        // line break and with none at the end.
        EXPECT_EQ(ReadTextFile(list), line + QStringLiteral("\r\n") + line);
        // Clears the list for the next title. Without this the second round would start with the
        // two lines of the first.
        ASSERT_TRUE(QDir(work).removeRecursively());
    }
}

TEST_F(ParagraphArchive, ExportWithoutName_UsesStoredCopyAndLeavesFilesForTheNextParagraph)
{
    auto site = openSite(SiteBody());
    main.FCurrentSite = site.get();
    WriteFile(filePath(QStringLiteral("a/gone.txt")), "stored");
    const QString uid = site->FMediaLib->AddMedia(filePath(QStringLiteral("a/gone.txt")), QString(),
                                                  QString(), QString(), QString(), 0);
    // The original file is deleted, so the export can get the content just from the copy that the
    // library stored.
    ASSERT_TRUE(QFile::remove(filePath(QStringLiteral("a/gone.txt"))));
    TXMLTag *para = firstParagraph(*site);
    ASSERT_TRUE(para->ParseXML(
        QStringLiteral("<brickval uid=\"p1\"><muid_mp3>%1</muid_mp3></brickval>").arg(uid)));

    TQxTopic *topic = topicOf(*site);
    ASSERT_TRUE(BrickVal_Export(topic, para, QString()));
    ASSERT_TRUE(BrickVal_Export(topic, para, QString()));
    const QString work = ParagraphWorkFolder(site.get());
    // The medium appears once although two exports used it, and the second paragraph gets a
    // numbered file name instead of replacing the first. Sorting by name puts the dot before the
    // digit 0, hence the order of the last two.
    EXPECT_EQ(
        QDir(work).entryList(QDir::Files, QDir::Name),
        QStringList({QStringLiteral("gone.txt"), QStringLiteral("zanvo-medialib.ini"),
                     QStringLiteral("zanvo-parag.xml"), QStringLiteral("zanvo-parag000001.xml")}));
    EXPECT_EQ(ReadBytes(work + QStringLiteral("gone.txt")), QByteArray("stored"));
    // This medium has no title, so its line ends after the path, without the semicolon part that a
    // title would add.
    const QString line = uid + QStringLiteral("=") + work + QStringLiteral("gone.txt");
    EXPECT_EQ(ReadTextFile(work + QStringLiteral("zanvo-medialib.ini")),
              line + QStringLiteral("\r\n") + line);

    // The second paragraph file is read from the folder by its name; the folder stays.
    TXMLTag *target = newParagraph(*site);
    // The folder in this path does not exist. Just the file name is used, and the file is looked
    // up in the work folder of the site.
    ASSERT_TRUE(BrickVal_Import(topic, QStringLiteral("/elsewhere/zanvo-parag000001.xml"), target,
                                false, true, false));
    EXPECT_EQ(target->ReadString(QStringLiteral("muid_mp3")), uid);
    EXPECT_TRUE(QFileInfo(work).isDir());
}

} // namespace uqxParagraphArchive_test
