/*
 * Exports topics and groups from one small site to an archive and imports them into another, then
 * compares what arrived with what was sent. Sites are built from short XML texts, so each test
 * states only the parts it depends on. Between the two sites names, topic ids and media ids may
 * change, and the tests follow the new ids to the stored files and group members. Hand-made
 * archives check what an import must leave out or refuse, and that its work folder is gone
 * afterwards. The remaining tests cover the group count in an archive's comment and the filling of
 * missing page file names.
 */
#include "model/uqxTopicArchive.h"

#include "SharedUni/sNKSysInfo.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/sNKZipUnzip.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicList.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"
#include "support/ZipBomb.h"

#include <QDir>
#include <QFileInfo>

namespace uqxTopicArchive_test {

namespace {

// Builds a topic with one item that holds the given paragraphs. Values go in unescaped, so callers
// can pass whole tags but must escape markup meant as text. The four values are given to one arg
// call, which replaces them in a single pass, so a "%1" inside a value would stay as it is.
QString Topic(const QString &uid, const QString &type, const QString &general,
              const QString &bricks = QStringLiteral("<brickval uid=\"b1\"/>"))
{
    return QStringLiteral("<topic uid=\"%1\" type=\"%2\"><general>%3</general><data><items>"
                          "<item uid=\"item-%1\"><brickvals>%4</brickvals></item></items></data>"
                          "</topic>")
        .arg(uid, type, general, bricks);
}

QString Name(const QString &name)
{
    return QStringLiteral("<name>%1</name>").arg(name);
}

// Holds the second site, the file writer and the media lookup that the archive tests share. The
// first site comes from openTopics of the base fixture.
class TopicArchiveTest : public SiteTest
{
protected:
    // A second site in its own folder; it becomes the current site.
    std::unique_ptr<TQxSite> openSecondSite(const QString &topics)
    {
        const QString file = filePath(QStringLiteral("site2/site13.xml"));
        // Opening a file for writing does not create its folders, so the folder must be there
        // first.
        QDir().mkpath(QFileInfo(file).absolutePath());
        WriteBytes(file, (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><site>"
                                         "<general><qxversion>") +
                          ProgramFileVersion() +
                          QStringLiteral("</qxversion><lcid>1033</lcid></general><topics>") +
                          topics + QStringLiteral("</topics></site>"))
                             .toUtf8());
        auto site = std::make_unique<TQxSite>(file, true);
        // Loading may leave the flag set. It is cleared here so that a later Modified() can only
        // come from what the test did, such as an import.
        site->SetModified(false);
        return site;
    }

    // The name may contain folders, which lets a test create two files of the same name, such as
    // a/sound.ogg and b/sound.ogg. The returned full path can go straight to AddMedia.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        WriteBytes(path, bytes);
        return path;
    }

    static TQxTopic *LastTopic(const TQxSite &site)
    {
        return site.FTopicList->Topic(site.FTopicList->Count() - 1);
    }

    // Goes from the media id to its entry in the library, and from the entry's "dstfn" to the file
    // in the library's folder. An unknown id or a library without entries gives an empty string,
    // so the comparison in the test fails instead of a null pointer being read.
    static QString MediaFileBytes(const TQxSite &site, const QString &uid)
    {
        const TXMLTag *root = site.FMediaLib->FXMLData->FindTag(QStringLiteral("medialib"));
        const TXMLTag *media =
            root ? root->FindAttrTag(QStringLiteral("media"), QStringLiteral("uid"), uid) : nullptr;
        return media ? QString::fromUtf8(ReadBytes(site.FMediaLib->FDir +
                                                   media->ReadString(QStringLiteral("dstfn"))))
                     : QString();
    }
};

TEST_F(TopicArchiveTest, TopicRoundTrip_CarriesParagraphsAndMediaWithNewNames)
{
    auto site1 = openTopics(
        Topic(QStringLiteral("t1"), QStringLiteral("page"), Name(QStringLiteral("Offers")),
              QStringLiteral("<brickval uid=\"b1\"><title>One</title></brickval>"
                             "<brickval uid=\"b2\"><title>Two</title>"
                             "</brickval>")));
    // Two different files of the same name, one of them OGG audio held in "muid_ogg".
    const QString ogg1 = writeFile(QStringLiteral("a/sound.ogg"), "first sound");
    const QString ogg2 = writeFile(QStringLiteral("b/sound.ogg"), "second sound");
    const QString uid1 =
        site1->FMediaLib->AddMedia(ogg1, QString(), QString(), QString(), QString(), 0);
    const QString uid2 = site1->FMediaLib->AddMedia(ogg2, QStringLiteral("sound2.ogg"), QString(),
                                                    QString(), QString(), 0);
    ASSERT_FALSE(uid1.isEmpty());
    ASSERT_FALSE(uid2.isEmpty());
    TQxTopic *topic = site1->FTopicList->Topic(0);
    TXMLTags bricks = topic->Item_GetBrickVals(topic->Item_GetAllItems().first(), -1);
    // The next lines index the list, so a wrong count has to stop the test before they run.
    ASSERT_EQ(bricks.size(), 2);
    // The two ids are stored under different field names, so the export has to find media
    // references in both kinds of field.
    bricks[0]->WriteString(QStringLiteral("audio.muid_ogg"), uid1);
    bricks[1]->WriteString(QStringLiteral("image.muid"), uid2);

    const QString archive = filePath(QStringLiteral("out/Offers.qxt"));
    ASSERT_TRUE(Export_Topic(site1.get(), topic, archive));
    // Export collects its files in a work folder below the site's data; nothing of it may remain
    // once the archive is written.
    EXPECT_FALSE(QFileInfo::exists(site1->FDirData + QStringLiteral("_temp/zanvoparag")));
    // A topic exported on its own carries no group count, which reads as 0.
    EXPECT_EQ(GetGroupedTopicsInQxt(site1.get(), archive), 0);

    // The target already has a topic called "Offers". The import must therefore number its own,
    // and the expected name is "Offers 2".
    auto site2 = openSecondSite(
        Topic(QStringLiteral("x"), QStringLiteral("page"), Name(QStringLiteral("Offers"))));
    const int before = site2->FTopicList->Count();
    TQxTopic *imported = Import_Topic(site2.get(), archive);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(site2->FTopicList->Count(), before + 1);
    EXPECT_EQ(imported->TopicName(), QStringLiteral("Offers 2"));
    EXPECT_NE(imported->GetTopicUID(), QStringLiteral("t1"));
    EXPECT_TRUE(site2->Modified());

    TXMLTags got = imported->Item_GetBrickVals(imported->Item_GetAllItems().first(), -1);
    QStringList titles;
    QString newOgg, newImg;
    // The titles and new media ids are collected from whichever paragraph holds them, so the test
    // does not depend on the order of the paragraphs.
    for (TXMLTag *b : got) {
        titles << b->ReadString(QStringLiteral("title"));
        if (!b->ReadString(QStringLiteral("audio.muid_ogg")).isEmpty())
            newOgg = b->ReadString(QStringLiteral("audio.muid_ogg"));
        if (!b->ReadString(QStringLiteral("image.muid")).isEmpty())
            newImg = b->ReadString(QStringLiteral("image.muid"));
    }
    EXPECT_TRUE(titles.contains(QStringLiteral("One")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Two")));
    // A lost reference leaves the id empty, and the test stops here rather than comparing files
    // that cannot be found.
    ASSERT_TRUE(site2->FMediaLib->MediaExists(newOgg));
    ASSERT_TRUE(site2->FMediaLib->MediaExists(newImg));
    // The contents are compared, not the names. Both files began as sound.ogg, so an import that
    // mixed them up would still have two valid ids but would fail here.
    EXPECT_EQ(MediaFileBytes(*site2, newOgg), QStringLiteral("first sound"));
    EXPECT_EQ(MediaFileBytes(*site2, newImg), QStringLiteral("second sound"));
    EXPECT_FALSE(QFileInfo::exists(site2->FDirData + QStringLiteral("_temp/zanvoparag")));
}

TEST_F(TopicArchiveTest, GroupRoundTrip_ImportsGroupAndMembersUpToTheLimit)
{
    // "Other" stands between the members and has no parent id. The export must therefore choose
    // members by their parent and not take the topics that follow the group.
    auto site1 = openTopics(
        Topic(QStringLiteral("g"), QStringLiteral("group"), Name(QStringLiteral("Team"))) +
        Topic(QStringLiteral("p1"), QStringLiteral("page"),
              Name(QStringLiteral("Ann")) + QStringLiteral("<parenttopicuid>g</parenttopicuid>")) +
        Topic(QStringLiteral("o"), QStringLiteral("page"), Name(QStringLiteral("Other"))) +
        Topic(QStringLiteral("p2"), QStringLiteral("page"),
              Name(QStringLiteral("Bob")) + QStringLiteral("<parenttopicuid>g</parenttopicuid>")) +
        Topic(QStringLiteral("p3"), QStringLiteral("page"),
              Name(QStringLiteral("Cid")) + QStringLiteral("<parenttopicuid>g</parenttopicuid>")));
    main.FCurrentSite = site1.get();
    const QString archive = filePath(QStringLiteral("Team.qxt"));
    ASSERT_TRUE(Export_Group(site1.get(), site1->FTopicList->Topic(0), archive));
    // The count is that of the members Ann, Bob and Cid; the group topic itself is not included.
    EXPECT_EQ(GetGroupedTopicsInQxt(site1.get(), archive), 3);

    // -1 imports all members. With 2 the first two in site order are taken, Ann and Bob, and the
    // group itself does not use up the limit.
    for (const int limit : {-1, 2}) {
        SCOPED_TRACE(limit);
        // Each pass gets a new target with one topic, so members from the first pass cannot be
        // counted in the second.
        auto site2 = openSecondSite(
            Topic(QStringLiteral("x"), QStringLiteral("page"), Name(QStringLiteral("Home"))));
        main.FCurrentSite = site2.get();
        TQxTopic *group = Import_Topic(site2.get(), archive, limit);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetType(), QStringLiteral("group"));
        EXPECT_EQ(group->TopicName(), QStringLiteral("Team"));
        QStringList members;
        // Membership is checked against the group's id in the new site. Members still pointing at
        // the old "g" would be missing from the list unless the group had kept that id.
        for (TQxTopic *t : site2->FTopicList->Topics())
            if (t->ParentTopicUID() == group->GetTopicUID())
                members << t->TopicName();
        EXPECT_EQ(members, limit == -1
                               ? QStringList({QStringLiteral("Ann"), QStringLiteral("Bob"),
                                              QStringLiteral("Cid")})
                               : QStringList({QStringLiteral("Ann"), QStringLiteral("Bob")}));
        // The 2 stands for "Home" and the group. With the members this makes 5 topics without a
        // limit and 4 with a limit of 2.
        EXPECT_EQ(site2->FTopicList->Count(), 2 + members.size());
        EXPECT_FALSE(QFileInfo::exists(site2->FDirData + QStringLiteral("_temp/zanvogroup")));
        // The site is destroyed at the end of the pass, so the global pointer to it must be
        // cleared before that, or it would point to freed memory.
        main.FCurrentSite = nullptr;
    }
}

// The import is expected to succeed here: the topic arrives and only the media named from outside
// are left out.
TEST_F(TopicArchiveTest, HostileArchive_NeverImportsFilesFromOutsideTheArchive)
{
    const QByteArray secret = "secret data";
    const QString secretFile = writeFile(QStringLiteral("private/secret.txt"), secret);
    // Hand-made archive whose media list names local files, by absolute path and by traversal.
    const QString src = filePath(QStringLiteral("hostile"));
    QDir().mkpath(src);
    // The topic has no paragraphs of its own; they come from zanvo-parag.xml below, as they would
    // in an exported archive.
    WriteUTF8TextFile(
        src + QStringLiteral("/topic-x.xml"),
        Topic(QStringLiteral("t"), QStringLiteral("page"), Name(QStringLiteral("X")), QString()),
        true);
    WriteUTF8TextFile(src + QStringLiteral("/zanvo-parag.xml"),
                      QStringLiteral("<parag>\r\n<brickval uid=\"a\"><img><muid>M1</muid></img>"
                                     "<doc><muid>M2</muid></doc></brickval>\r\n</parag>\r\n"),
                      true);
    // Each line maps a media id to a file name. M1 names the private file by its full path and M2
    // by climbing up with backslashes, so the import has to deal with both forms on any platform.
    WriteTextFile(src + QStringLiteral("/zanvo-medialib.ini"),
                  QStringLiteral("M1=") + secretFile +
                      QStringLiteral("\r\nM2=..\\..\\private\\secret.txt"));
    const QString archive = filePath(QStringLiteral("hostile.qxt"));
    // ZipFolder reports success with an empty text; a failure text would stop the test here,
    // before an import could fail for the wrong reason.
    ASSERT_EQ(ZipFolder(archive, src, QStringLiteral("*.*"), ProgramFileVersion(), {}, {},
                        QString(), QString()),
              QString());

    auto site = openTopics(
        Topic(QStringLiteral("a"), QStringLiteral("page"), Name(QStringLiteral("Home"))));
    TQxTopic *topic = Import_Topic(site.get(), archive);
    ASSERT_NE(topic, nullptr);
    const TXMLTag *root = site->FMediaLib->FXMLData->FindTag(QStringLiteral("medialib"));
    // A library that never received media may have no root entry, which is as good as an empty
    // one. The folder is checked separately below, because a file could be copied without being
    // entered.
    EXPECT_TRUE(!root || root->FindTags(QStringLiteral("media")).isEmpty());
    const QStringList stored =
        QDir(site->FMediaLib->FDir).entryList(QDir::Files | QDir::NoDotAndDotDot);
    EXPECT_TRUE(stored.isEmpty()) << stored.join(u',').toStdString();
    TXMLTags bricks = topic->Item_GetBrickVals(topic->Item_GetAllItems().first(), -1);
    // An id that leads to no media is left in the paragraph as it was, so "M1" must still be
    // readable in its field.
    bool kept = false;
    for (TXMLTag *b : bricks)
        kept = kept || b->ReadString(QStringLiteral("img.muid")) == QLatin1String("M1");
    EXPECT_TRUE(kept);
}

TEST_F(TopicArchiveTest, HostileArchive_ThatUnpacksToHundredsOfMegabytes_IsRefusedBeforeWriting)
{
    auto site = openTopics(
        Topic(QStringLiteral("a"), QStringLiteral("page"), Name(QStringLiteral("Home"))));
    // The archive holds a real topic, so that only its size stands in the way; the disk is taken
    // as large enough.
    const QList<TBombEntry> topic = {
        {"topic-big.xml",
         Topic(QStringLiteral("t"), QStringLiteral("page"), Name(QStringLiteral("Big"))).toUtf8(),
         0}};
    // The shift gives 1,099,511,627,776 bytes. The cast has to come first, since shifting a 32-bit
    // int by 40 places is undefined. With this much free space, lack of room cannot be the reason
    // for the refusal.
    const ScopedFreeSpace disk(qint64(1) << 40);
    // The first pass imports the same topic without the huge entries and must succeed. That proves
    // the archive is otherwise valid, so the refusal in the second pass comes from the added
    // entries.
    for (const bool bomb : {false, true}) {
        SCOPED_TRACE(bomb);
        const QString archive =
            filePath(bomb ? QStringLiteral("bomb.qxt") : QStringLiteral("big.qxt"));
        WriteBombArchive(archive, bomb ? topic + BombEntries() : topic);
        // Counted anew in each pass, because the first pass adds a topic: the count goes from 1 to
        // 2 and must then stay at 2.
        const int before = site->FTopicList->Count();
        TQxTopic *imported = Import_Topic(site.get(), archive);
        EXPECT_EQ(imported != nullptr, !bomb);
        EXPECT_EQ(site->FTopicList->Count(), before + (bomb ? 0 : 1));
        EXPECT_FALSE(QFileInfo::exists(site->FDirData + QStringLiteral("_temp/zanvoparag")));
    }
}

// A marker with a number above 1 gives that number. "tt-group(1)" and "tt-group(a)" give -1, while
// an empty bracket or no marker gives 0, the same as for an ordinary topic. Callers have to tell
// -1 from 0.
TEST_F(TopicArchiveTest, GroupedTopicsInQxt_ReadsTheCountFromTheComment)
{
    const QString src = filePath(QStringLiteral("z"));
    QDir().mkpath(src);
    // Only the comment is under test; the file is there so that the archive has some content.
    WriteTextFile(src + QStringLiteral("/f.txt"), QStringLiteral("x"));
    const struct
    {
        const char *comment;
        int expected;
    } cases[] = {{"13.0.0.1 tt-group(4)", 4},
                 {"13.0.0.1 tt-group(1)", -1},
                 {"13.0.0.1 tt-group(a)", -1},
                 {"13.0.0.1 tt-group()", 0},
                 {"13.0.0.1", 0}};
    auto site = openTopics(QString());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.comment);
        // Every pass writes to the same name, so the new archive has to replace the old one
        // together with its comment.
        const QString archive = filePath(QStringLiteral("g.qxt"));
        ASSERT_EQ(ZipFolder(archive, src, QStringLiteral("*.*"), QString::fromUtf8(c.comment), {},
                            {}, QString(), QString()),
                  QString());
        EXPECT_EQ(GetGroupedTopicsInQxt(site.get(), archive), c.expected);
    }
    // A file that does not exist also gives 0, so 0 alone does not prove that the archive can be
    // read.
    EXPECT_EQ(GetGroupedTopicsInQxt(site.get(), filePath(QStringLiteral("missing.qxt"))), 0);
}

// With true the topic "Home" is passed over and only "Bare" is reported; with false both count,
// which gives 2. "Named" has a file name and is in neither result. Each topic found adds its name
// and a line end to the text.
TEST_F(TopicArchiveTest, GetUnsetFilenames_ListsTopicsWithoutFileName)
{
    auto site = openTopics(
        Topic(QStringLiteral("a"), QStringLiteral("page"), Name(QStringLiteral("Home"))) +
        Topic(QStringLiteral("b"), QStringLiteral("page"),
              Name(QStringLiteral("Named")) +
                  QStringLiteral("<htmlfilename>named.html</htmlfilename>")) +
        Topic(QStringLiteral("c"), QStringLiteral("page"), Name(QStringLiteral("Bare"))));
    QString found;
    EXPECT_EQ(GetUnsetFilenames(site.get(), found, true), 1);
    EXPECT_EQ(found, QStringLiteral("Bare\r\n"));
    found.clear();
    EXPECT_EQ(GetUnsetFilenames(site.get(), found, false), 2);
}

// Paragraphs one and two both use poll 5, and only the first and third have a table. One import
// thus shows the limit of one poll for a topic and the sharing of the table setting.
TEST_F(TopicArchiveTest, Import_KeepsOnePollPerTopicAndSharesResponsiveTables)
{
    auto site1 = openTopics(
        Topic(QStringLiteral("t1"), QStringLiteral("page"), Name(QStringLiteral("Vote")),
              QStringLiteral(
                  "<brickval uid=\"b1\"><title>One</title><poll used=\"yes\"><uid>5</uid>"
                  "</poll><table used=\"yes\"/></brickval>"
                  "<brickval uid=\"b2\"><title>Two</title><poll used=\"yes\"><uid>5</uid>"
                  "</poll></brickval>"
                  "<brickval uid=\"b3\"><title>Three</title><table used=\"yes\"/></brickval>")));
    // The poll's own data live in the site, outside the topic; the paragraphs only hold its id.
    // The entry must exist before the export so that the poll can travel along.
    TXMLTag *poll = site1->FXMLData->FindTag(QStringLiteral("site.iserv.polls"), true)
                        ->AddChild(QStringLiteral("poll"));
    poll->SetAttr(QStringLiteral("id"), QStringLiteral("5"));
    poll->WriteString(QStringLiteral("question"), QStringLiteral("Why?"));
    TQxTopic *topic = site1->FTopicList->Topic(0);
    // Only the first paragraph's table is made responsive. The third stays as it was, so a true
    // value found there after the import can only come from the sharing.
    topic->Item_GetBrickVals(topic->Item_GetAllItems().first(), -1)
        .first()
        ->WriteBool(QStringLiteral("table.responsive"), true);
    const QString archive = filePath(QStringLiteral("out/Vote.qxt"));
    ASSERT_TRUE(Export_Topic(site1.get(), topic, archive));

    // The target starts without topics and polls of its own, so the single poll counted below is
    // the imported one.
    auto site2 = openSecondSite(QString());
    TQxTopic *imported = Import_Topic(site2.get(), archive);
    ASSERT_NE(imported, nullptr);
    const TXMLTags got = imported->Item_GetBrickVals(imported->Item_GetAllItems().first(), -1);
    // Three is expected, not two: the refused paragraph keeps its place, and "Three" is still
    // found at index 2.
    ASSERT_EQ(got.size(), 3);
    // The second poll is refused silently; its default paragraph stays in its place.
    EXPECT_EQ(got[0]->ReadString(QStringLiteral("title")), QStringLiteral("One"));
    EXPECT_NE(got[1]->ReadString(QStringLiteral("title")), QStringLiteral("Two"));
    EXPECT_FALSE(imported->BrickVal_GetFieldUsed(got[1], QStringLiteral("poll"), false));
    EXPECT_EQ(got[2]->ReadString(QStringLiteral("title")), QStringLiteral("Three"));
    // Refusing the second poll must not put a question to the user.
    EXPECT_TRUE(main.questions.isEmpty());
    EXPECT_EQ(site2->FXMLData->FindTag(QStringLiteral("site.iserv.polls"))
                  ->FindTags(QStringLiteral("poll"))
                  .size(),
              1);
    // A topic's tables are all responsive or none.
    EXPECT_TRUE(got[2]->ReadBool(QStringLiteral("table.responsive"), false));
}

// The target already has a topic called "Topic". The result "Topic 2" therefore shows two steps:
// the missing name is replaced by the default, and that default is then numbered like any other
// name already taken.
TEST_F(TopicArchiveTest, Import_UnnamedTopicGetsTheDefaultName)
{
    auto site1 = openTopics(Topic(QStringLiteral("t1"), QStringLiteral("page"), QString()));
    const QString archive = filePath(QStringLiteral("out/nameless.qxt"));
    ASSERT_TRUE(Export_Topic(site1.get(), site1->FTopicList->Topic(0), archive));
    auto site2 = openSecondSite(
        Topic(QStringLiteral("x"), QStringLiteral("page"), Name(QStringLiteral("Topic"))));
    TQxTopic *imported = Import_Topic(site2.get(), archive);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->TopicName(), QStringLiteral("Topic 2"));
}

// A file name is made from the title if there is one, otherwise from the topic's name. The title
// reads as "<b>Our Offers</b>" once the XML is parsed; the tags are dropped, the letters
// lower-cased and the blank turned into a hyphen, giving our-offers.html. A name already set is
// kept.
TEST_F(TopicArchiveTest, SetUnsetFilenames_FillsComputedNamesOnly)
{
    auto site = openTopics(
        Topic(QStringLiteral("a"), QStringLiteral("page"), Name(QStringLiteral("Home"))) +
        Topic(QStringLiteral("b"), QStringLiteral("page"),
              Name(QStringLiteral("Named")) +
                  QStringLiteral("<htmlfilename>named.html</htmlfilename>")) +
        Topic(QStringLiteral("c"), QStringLiteral("page"),
              Name(QStringLiteral("Bare")) +
                  QStringLiteral("<title>&lt;b&gt;Our Offers&lt;/b&gt;</title>")) +
        Topic(QStringLiteral("d"), QStringLiteral("page"), Name(QStringLiteral("Only Name"))));
    // Reads the stored field from the topic's own XML, so a name that was merely computed and not
    // saved would show as empty.
    auto fileName = [&](int i) {
        return site->FTopicList->Topic(i)->FXMLData->ReadString(
            QStringLiteral("general.htmlfilename"));
    };
    SetUnsetFilenames(site.get(), true);
    // With true "Home" is left without a name, in line with GetUnsetFilenames, which passes over
    // it with the same argument.
    EXPECT_EQ(fileName(0), QString());
    EXPECT_EQ(fileName(1), QStringLiteral("named.html"));
    EXPECT_EQ(fileName(2), QStringLiteral("our-offers.html"));
    EXPECT_EQ(fileName(3), QStringLiteral("only-name.html"));
    // Filling in computed names must not mark the site as changed.
    EXPECT_FALSE(site->Modified());
    QString found;
    // Both functions must use the same rule: after filling with true, the search with true has
    // nothing left to report.
    EXPECT_EQ(GetUnsetFilenames(site.get(), found, true), 0);
    // With false "Home" is included and gets its name in the same way, home.html.
    SetUnsetFilenames(site.get(), false);
    EXPECT_EQ(fileName(0), QStringLiteral("home.html"));
}

} // namespace

} // namespace uqxTopicArchive_test
