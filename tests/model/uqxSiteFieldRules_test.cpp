// The rules of the field library without its dialog: free names, attached file names and the
// copies of attached files in the output folder.

#include "model/uqxSiteFieldRules.h"

#include "support/FileBytes.h"
#include "support/TempHome.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace uqxSiteFieldRules_test {

using namespace Qt::StringLiterals;

TEST(SiteFieldRules, FreeNamesIgnoreCaseAndCopiesNeverTakeTheBareName)
{
    const struct
    {
        QStringList names;
        QString base;
        bool bare;
        QString expected;
    } cases[] = {
        {{}, u"NEW_FIELD"_s, true, u"NEW_FIELD"_s},
        {{u"NEW_FIELD"_s}, u"NEW_FIELD"_s, true, u"NEW_FIELD1"_s},
        {{u"new_field"_s}, u"NEW_FIELD"_s, true, u"NEW_FIELD1"_s},
        {{u"New_Field"_s, u"NEW_FIELD1"_s}, u"NEW_FIELD"_s, true, u"NEW_FIELD2"_s},
        {{u"LOGO"_s}, u"LOGO"_s, false, u"LOGO1"_s},
        {{u"LOGO"_s, u"LOGO1"_s}, u"LOGO"_s, false, u"LOGO2"_s},
        // A copy of a field whose source is not in the list still gets a number.
        {{}, u"LOGO"_s, false, u"LOGO1"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.names.join(u',').toStdString());
        EXPECT_EQ(FreeFieldName(c.names, c.base, c.bare), c.expected);
    }
}

TEST(SiteFieldRules, NamesKeepLettersDigitsAndUnderscoresAndDuplicatesAreExact)
{
    EXPECT_EQ(CleanFieldName(u"a b-c_1%é\n"_s), u"abc_1"_s);
    EXPECT_EQ(FirstDuplicateFieldName({u"A"_s, u"a"_s}), -1);
    EXPECT_EQ(FirstDuplicateFieldName({u"X"_s, u"B"_s, u"A"_s, u"B"_s}), 1);
    EXPECT_EQ(FirstDuplicateFieldName({}), -1);
}

TEST(SiteFieldRules, AttachedFileNamesAreOneComponentAndNeverAReservedPage)
{
    const struct
    {
        QString path;
        QString name;
        bool reserved;
    } cases[] = {
        {u"/home/u/x.js"_s, u"x.js"_s, false},
        {u"C:\\Scripts\\menu.css"_s, u"menu.css"_s, false},
        {u"/home/u/Index.HTML"_s, u"Index.HTML"_s, true},
        {u"/w/DEFAULT.htm"_s, u"DEFAULT.htm"_s, true},
        {u"main.html"_s, u"main.html"_s, true},
        {u"/w/index.php"_s, u"index.php"_s, false},
        // Names that would put the copy outside "_fields/", or be no file at all.
        {u"/home/u/.."_s, QString(), false},
        {u"C:\\x\\."_s, QString(), false},
        {u"/home/u/"_s, QString(), false},
        {QString(), QString(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(FieldFileName(c.path), c.name);
        EXPECT_EQ(IsReservedFieldFileName(c.name), c.reserved);
    }
}

TEST(SiteFieldRules, AddingAFileReplacesTheOneOfTheSameNameAndRefusesReservedNames)
{
    QStringList files = {u"/a/x.js"_s, u"/a/y.css"_s};
    EXPECT_EQ(AddFieldFile(files, u"/b/X.JS"_s), TQxFieldFileAdd::Replaced);
    EXPECT_EQ(files, (QStringList{u"/b/X.JS"_s, u"/a/y.css"_s}));
    EXPECT_EQ(AddFieldFile(files, u"/b/Index.HTML"_s), TQxFieldFileAdd::Reserved);
    EXPECT_EQ(AddFieldFile(files, u"/b/.."_s), TQxFieldFileAdd::Invalid);
    EXPECT_EQ(AddFieldFile(files, u"/b/z.png"_s), TQxFieldFileAdd::Added);
    EXPECT_EQ(files, (QStringList{u"/b/X.JS"_s, u"/a/y.css"_s, u"/b/z.png"_s}));

    // Stored one a line, each with its line break, and read back from any line break.
    EXPECT_EQ(JoinFieldFiles({u"/a"_s, u"/b"_s}), u"/a\r\n/b\r\n"_s);
    EXPECT_EQ(SplitFieldFiles(u"/a\n/b\r\n\r\n/c"_s), (QStringList{u"/a"_s, u"/b"_s, u"/c"_s}));
}

class SiteFieldCopies : public TempHomeTest
{};

TEST_F(SiteFieldCopies, CopyOnlyWhenDatesDifferSkipMissingAndStayInTheFolder)
{
    const QString sources = filePath(u"src/"_s);
    const QString fields = filePath(u"out/_fields/"_s);
    QDir().mkpath(sources);
    WriteBytes(sources + u"x.js"_s, "one");
    WriteBytes(sources + u"y.css"_s, "two");

    const QStringList list = {sources + u"x.js"_s, sources + u"gone.js"_s, sources + u"y.css"_s,
                              sources + u".."_s};
    TQxFieldFilesCopy first = CopyFieldFiles(list, fields);
    EXPECT_EQ(first.copied, (QStringList{sources + u"x.js"_s, sources + u"y.css"_s}));
    EXPECT_EQ(first.missing, QStringList{sources + u"gone.js"_s});
    EXPECT_TRUE(first.failed.isEmpty());
    EXPECT_EQ(ReadBytes(fields + u"x.js"_s), "one");
    EXPECT_EQ(QDir(filePath(u"out"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{u"_fields"_s});
    EXPECT_EQ(QDir(fields).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{u"x.js"_s, u"y.css"_s}));

    // The copies carry the sources' dates: a second save copies nothing, even over a copy
    // changed since (its date was kept).
    WriteBytes(fields + u"y.css"_s, "edited in place");
    QFile target(fields + u"y.css"_s);
    ASSERT_TRUE(target.open(QIODevice::ReadWrite));
    ASSERT_TRUE(target.setFileTime(QFileInfo(sources + u"y.css"_s).lastModified(),
                                   QFileDevice::FileModificationTime));
    target.close();
    TQxFieldFilesCopy second = CopyFieldFiles(list, fields);
    EXPECT_TRUE(second.copied.isEmpty());
    EXPECT_EQ(ReadBytes(fields + u"y.css"_s), "edited in place");

    // A source with another date is copied over its old copy.
    QFile source(sources + u"x.js"_s);
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    source.write("ONE");
    // Written out first: a flush at close would stamp the file with the time of the close.
    ASSERT_TRUE(source.flush());
    ASSERT_TRUE(source.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                   QFileDevice::FileModificationTime));
    source.close();
    TQxFieldFilesCopy third = CopyFieldFiles(list, fields);
    EXPECT_EQ(third.copied, QStringList{sources + u"x.js"_s});
    EXPECT_EQ(ReadBytes(fields + u"x.js"_s), "ONE");
}

} // namespace uqxSiteFieldRules_test
