/*
 * Checks how a backup archive gets its name and reaches it: a free name is found by counting up, a
 * temporary file is reserved in the target folder, and the finished file is moved to its final
 * name. Plain bytes stand for archives, and the tests judge by the names and contents left in the
 * scratch folder.
 */
#include "support/FileBytes.h"
#include "support/TempHome.h"
#include "support/ZanvoTest.h"

#include "model/uqxSiteMultiBackup.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

namespace uqxSiteMultiBackup_test {

using namespace Qt::StringLiterals;

namespace {
class MultiBackupFilesTest : public TempHomeTest
{
protected:
    // The trailing slash matters: the tests append file names to this string directly.
    QString folder() const { return dir() + u'/'; }
    QStringList files() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
};
} // namespace

TEST_F(MultiBackupFilesTest, UniqueNamesCountUpFromTheFirstTakenOne)
{
    struct Case
    {
        QStringList existing;
        QString expected;
    };
    const Case cases[] = {
        {{}, u"mysite.wga"_s},
        {{u"mysite.wga"_s}, u"mysite-0001.wga"_s},
        {{u"mysite.wga"_s, u"mysite-0001.wga"_s}, u"mysite-0002.wga"_s},
        // A gap is filled: the first free name is taken.
        {{u"mysite.wga"_s, u"mysite-0002.wga"_s}, u"mysite-0001.wga"_s},
    };
    for (const Case &c : cases) {
        // Files of the previous row would count as taken names, so every row starts with an empty
        // folder.
        QDir(folder()).removeRecursively();
        QDir().mkpath(folder());
        for (const QString &name : c.existing)
            WriteBytes(folder() + name, "x");
        EXPECT_EQ(UniqueBackupFileName(folder(), u"mysite"_s), folder() + c.expected)
            << c.existing.join(u' ').toStdString();
    }
}

TEST_F(MultiBackupFilesTest, EachRunHasItsOwnTemporaryArchiveAndTheMoveNeverReplacesAnother)
{
    QSet<QString> names;
    // The reserved files stay on disk during the loop, so each call has to avoid those before it.
    for (int i = 0; i < 20; ++i) {
        const QString temp = ReserveTemporaryArchive(folder());
        ASSERT_FALSE(temp.isEmpty());
        EXPECT_TRUE(QFileInfo(temp).isFile()) << "the name is reserved on disk";
        EXPECT_FALSE(names.contains(temp));
        names.insert(temp);
    }
    // They must go before the exact folder listing at the end.
    for (const QString &temp : std::as_const(names))
        QFile::remove(temp);

    // Another window wrote "mysite.wga" after this run chose its name: the move takes the next.
    WriteBytes(folder() + u"mysite.wga"_s, "other window");
    QString temp = ReserveTemporaryArchive(folder());
    WriteBytes(temp, "mine");
    EXPECT_EQ(MoveArchiveIntoPlace(temp, folder(), u"mysite"_s, false),
              folder() + u"mysite-0001.wga"_s);
    EXPECT_EQ(ReadBytes(folder() + u"mysite.wga"_s), "other window");
    EXPECT_EQ(ReadBytes(folder() + u"mysite-0001.wga"_s), "mine");

    // With overwrite on, the archive replaces the one of its name in a single rename.
    temp = ReserveTemporaryArchive(folder());
    WriteBytes(temp, "newer");
    EXPECT_EQ(MoveArchiveIntoPlace(temp, folder(), u"mysite"_s, true), folder() + u"mysite.wga"_s);
    EXPECT_EQ(ReadBytes(folder() + u"mysite.wga"_s), "newer");
    // The exact list also shows that neither move left its temporary file behind.
    EXPECT_EQ(files(), (QStringList{u"mysite-0001.wga"_s, u"mysite.wga"_s}));
}

} // namespace uqxSiteMultiBackup_test
