/*
 * Checks how FillArchivesList shows a site's backup folder in a tree widget. Real files are
 * written to a temporary folder, the site is pointed at it, and the filled rows are compared with
 * what the file system reports. A row carries name, size, date and full path in its four columns,
 * plus the unformatted date as data on the first column.
 */
#include "model/widgets/uqxSiteBackupControls.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "locale/sNKLocale.h"
#include "locale/uqxLocale.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTreeWidget>

namespace uqxSiteBackupControls_test {

class SiteBackupControls : public SiteTest
{};

TEST_F(SiteBackupControls, FillArchivesList_ListsTheBackupsOfTheBackupFolder)
{
    auto site = openSite(QString());
    const QString folder = filePath(QStringLiteral("backups"));
    // A directory whose name ends like a backup must not be listed; only the two files with that
    // extension count, in either letter case.
    QDir().mkpath(folder + QStringLiteral("/folder.wga"));
    WriteBytes(folder + QStringLiteral("/Monday.wga"), QByteArray(2048, 'm'));
    WriteBytes(folder + QStringLiteral("/Tuesday.WGA"), QByteArray(10, 't'));
    WriteBytes(folder + QStringLiteral("/notes.txt"), "not a backup");
    QFile monday(folder + QStringLiteral("/Monday.wga"));
    // Setting the file time needs an open file, and a fixed time makes the formatted text below
    // predictable.
    ASSERT_TRUE(monday.open(QIODevice::ReadWrite));
    ASSERT_TRUE(monday.setFileTime(QDateTime(QDate(2024, 3, 4), QTime(9, 41, 30)),
                                   QFileDevice::FileModificationTime));
    monday.close();
    site->SetWgaBackupFolder(folder);

    QTreeWidget list;
    list.setColumnCount(4);
    new QTreeWidgetItem(&list, QStringList{QStringLiteral("stale")});
    FillArchivesList(*site, &list);

    ASSERT_EQ(list.topLevelItemCount(), 2);
    const QTreeWidgetItem *first = list.topLevelItem(0);
    EXPECT_EQ(first->text(0), "Monday");
    EXPECT_EQ(first->text(1), FormatByteSize(2048, "bytes", "KB", "MB", "GB"));
    // The expected date is read back from the file, so the row must hold the same number that
    // GetFileDate gives, with no loss through formatting.
    const TDateTime date = GetFileDate(folder + QStringLiteral("/Monday.wga"));
    EXPECT_EQ(first->data(0, Qt::UserRole).toDouble(), date);
    EXPECT_EQ(first->text(2), FormatDateTimeLCID(GetUserLCID(), "ddddd hh:nn", date));
    // The format has no seconds, so 9:41:30 shows as 09:41.
    EXPECT_THAT(first->text(2).toStdString(), testing::HasSubstr("09:41"));
    EXPECT_EQ(first->text(3), folder + QStringLiteral("/Monday.wga"));

    const QTreeWidgetItem *second = list.topLevelItem(1);
    EXPECT_EQ(second->text(0), "Tuesday");
    EXPECT_EQ(second->text(1), "10 bytes");
    EXPECT_EQ(second->data(0, Qt::UserRole).toDouble(),
              GetFileDate(folder + QStringLiteral("/Tuesday.WGA")));
    EXPECT_EQ(second->text(3), folder + QStringLiteral("/Tuesday.WGA"));

    EXPECT_EQ(list.currentItem(), first);
    EXPECT_TRUE(first->isSelected());
}

TEST_F(SiteBackupControls, FillArchivesList_WithoutABackupFolder_LeavesTheListEmpty)
{
    auto site = openSite(QString());
    QTreeWidget list;
    // The old row must go even when there is no folder to read, and nothing may then be current.
    new QTreeWidgetItem(&list, QStringList{QStringLiteral("stale")});
    FillArchivesList(*site, &list);
    EXPECT_EQ(list.topLevelItemCount(), 0);
    EXPECT_EQ(list.currentItem(), nullptr);
}

} // namespace uqxSiteBackupControls_test
