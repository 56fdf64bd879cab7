// The group page models of the new-topic page as the build makes them, and the tool that makes
// them.

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKXML.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"
#include "model/uqxTopicArchive.h"
#include "model/uqxTopicList.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace TopicModels_test {

using namespace Qt::StringLiterals;

// Checks both ends of the process: the blog archive that the build left in the templates folder,
// by importing it into a site, and the tool itself, by running it on faulty descriptions.
class TopicModelsTest : public SiteTest
{
protected:
    static QString blogArchive() { return ProgramServices().TemplatesDir() + u"topics/Blog.qxt"_s; }
    // Runs the tool as the build does; its exit code.
    int runTool(const QStringList &arguments, QString *errorText = nullptr)
    {
        QProcess tool;
        // The tool is expected in the same folder as the test program.
        tool.start(QCoreApplication::applicationDirPath() + u"/zanvo-topic-models"_s, arguments);
        EXPECT_TRUE(tool.waitForFinished(60000));
        if (errorText)
            *errorText = QString::fromLocal8Bit(tool.readAllStandardError());
        // An exit code means something only after a normal end. A crash gives -1, so it cannot
        // pass for the refusal code 1 that the tests expect.
        return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
    }
};

TEST_F(TopicModelsTest, TheBuiltBlogModelImportsAsAGroupWithItsDatedPages)
{
    const QString archive = blogArchive();
    ASSERT_TRUE(QFileInfo(archive).isFile()) << archive.toStdString();
    // A site with one page is enough: the import needs a place to add to, and the counts below are
    // relative.
    auto site = openTopics(u"<topic uid=\"home\" type=\"page\"><general><name>Home</name></general>"
                           "<data><items><item/></items></data></topic>"_s);
    main.FCurrentSite = site.get();
    const int pages = GetGroupedTopicsInQxt(site.get(), archive);
    // At least two pages are needed, or the limit of 2 below could not be met.
    ASSERT_GT(pages, 1);

    // Every page, and the first two only, as the page-count choice of the wizard asks.
    for (const int limit : {-1, 2}) {
        SCOPED_TRACE(limit);
        // Counted anew in the loop, because the second import adds to the same site as the first.
        const int before = site->FTopicList->Count();
        TQxTopic *group = Import_Topic(site.get(), archive, limit);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->GetType(), u"group"_s);
        EXPECT_TRUE(group->TopicName().startsWith(u"Blog"_s)) << group->TopicName().toStdString();
        QList<TQxTopic *> members;
        // Members are found through their parent's identifier, so the pages of the first import
        // are not mistaken for those of the second.
        for (TQxTopic *topic : site->FTopicList->Topics())
            if (topic->ParentTopicUID() == group->GetTopicUID())
                members.append(topic);
        ASSERT_EQ(members.size(), limit == -1 ? pages : limit);
        // The import adds the group and its pages and nothing else: with the limit of 2 the count
        // grows by 3.
        EXPECT_EQ(site->FTopicList->Count(), before + 1 + members.size());
        for (TQxTopic *page : std::as_const(members)) {
            SCOPED_TRACE(page->TopicName().toStdString());
            EXPECT_EQ(page->GetType(), u"page"_s);
            EXPECT_TRUE(page->UseDate());
            EXPECT_FALSE(page->Date().isEmpty());
            const TXMLTags items = page->Item_GetAllItems();
            // Stops the test here when the list is empty, as first() must not be called on an
            // empty list.
            ASSERT_FALSE(items.isEmpty());
            const TXMLTags bricks = page->Item_GetBrickVals(items.first());
            ASSERT_FALSE(bricks.isEmpty());
            const QString text =
                QxSettings::Get(*page, bricks.first(), QxElementRows::kRowPara_Text);
            EXPECT_TRUE(text.startsWith(u"<p>"_s)) << text.toStdString();
            // The page's name heads its first paragraph; a second import numbers the name.
            const QString title =
                QxSettings::Get(*page, bricks.first(), QxElementRows::kRowPara_Title);
            EXPECT_FALSE(title.isEmpty());
            EXPECT_TRUE(page->TopicName().startsWith(title)) << title.toStdString();
        }
    }
    // The site belongs to this test and ends with it, so the pointer to it must not stay behind.
    main.FCurrentSite = nullptr;
}

TEST_F(TopicModelsTest, TheToolRefusesAMalformedDescriptionAndLeavesNoArchive)
{
    // The template folder is never reached: the description is read first.
    const QString templateDir = filePath(u"template"_s);
    QDir().mkpath(templateDir);
    // The first description is good and only the archive name is wrong. The others name out.qxt
    // and break one rule of the text: the group comes first, there are two pages or more, a page
    // has a text, a date is written as yyyy-MM-dd, the keys are known, and a line has a colon.
    const struct
    {
        const char *description;
        const char *archiveName;
        const char *reason;
    } cases[] = {
        {"group: G\npage: A\ntext: a\npage: B\ntext: b\n", "out.zip", ".qxt"},
        {"page: A\ntext: a\ngroup: G\n", "out.qxt", "after the group"},
        {"group: G\npage: A\ntext: a\n", "out.qxt", "at least two pages"},
        {"group: G\npage: A\ntext: a\npage: B\n", "out.qxt", "no text"},
        {"group: G\npage: A\ndate: 4 March\ntext: a\npage: B\ntext: b\n", "out.qxt", "yyyy-MM-dd"},
        {"group: G\npage: A\ntext: a\nauthor: x\npage: B\ntext: b\n", "out.qxt", "unknown key"},
        {"group: G\npage: A\ntext\n", "out.qxt", "key: value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        const QString description = filePath(u"model.txt"_s);
        WriteBytes(description, c.description);
        const QString archive = filePath(QString::fromLatin1(c.archiveName));
        QString error;
        // Exactly 1, which sets an orderly refusal apart from a crash.
        EXPECT_EQ(runTool({description, templateDir, archive}, &error), 1);
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.reason))) << error.toStdString();
        // The output path must still be free after a refusal, so nothing may be created there
        // before the description has been accepted.
        EXPECT_FALSE(QFileInfo::exists(archive));
    }

    // A template folder without a site document writes nothing either.
    WriteBytes(filePath(u"model.txt"_s), "group: G\npage: A\ntext: a\npage: B\ntext: b\n");
    QString error;
    // The description is sound this time, so the tool gets as far as the template folder, which is
    // empty.
    EXPECT_EQ(runTool({filePath(u"model.txt"_s), templateDir, filePath(u"out.qxt"_s)}, &error), 1);
    EXPECT_TRUE(error.contains(u"site13.xml"_s)) << error.toStdString();
    // Looks for any archive in the folder, which also covers the names used by the cases above
    // that end in .qxt.
    EXPECT_TRUE(QDir(dir()).entryList({u"*.qxt"_s}).isEmpty());
}

} // namespace TopicModels_test
