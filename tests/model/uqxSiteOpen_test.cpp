/*
 * Checks what is done to a site document and its folder around opening: older documents are told
 * by file name, renamed in place, converted to UTF-8 or copied to a new folder, a start site is
 * chosen, an untouched default site is told from one worth keeping, and withdrawn payment modes
 * are put aside. The tests build small sites in a scratch folder, call one function and compare
 * file lists and bytes, often of the source as well, so that stray files and unwanted changes show
 * up. A limit on file size plays the part of a full disk, and the log is read back where it tells
 * outcomes apart.
 */
#include "model/uqxSiteOpen.h"

#include "support/ZanvoTest.h"

#include "SharedUni/sNKLog.h"
#include "model/uqxSite.h"
#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/SiteFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace uqxSiteOpen_test {

namespace {

// "Привет, мир" and "Мир" in code page 1251.
const QByteArray HelloCp1251("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0");
const QByteArray WorldCp1251("\xCC\xE8\xF0");

// Hidden entries are included so that leftovers with a dot name are seen too; sorting by name lets
// the result be compared with a literal list.
QStringList EntriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                                  QDir::Name);
}

} // namespace

// File names by version

TEST(SiteOpenFileNames, OldAndMiddleVersionsAndTheRowOfTheFileName)
{
    // The row is the number in the file name, with a bare "site.xml" counting as 1 and the current
    // name as 0. "site12.xml" gives old, middle and row 12, while "site4.xml" is old but not
    // middle. "SITE12.XML" is old with row 0, so being old does not mean that the name has a row:
    // callers need to check for 0. The path with backslashes must give its row on every platform.
    const struct
    {
        const char *path;
        bool old;
        bool middle;
        int row;
    } cases[] = {
        {"/s/a/site.xml", true, false, 1},
        {"/s/a/site4.xml", true, false, 4},
        {"/s/a/site5.xml", true, true, 5},
        {"/s/a/site12.xml", true, true, 12},
        {"/s/a/site13.xml", false, false, 0},
        {"C:\\Sites\\a\\site9.xml", true, true, 9},
        // A folder name never decides the row: the file's own name does.
        {"/s/site5.xml.d/site.xml", true, false, 1},
        {"/s/site.xml/site12.xml", true, true, 12},
        {"/s/site12.xml.d/site7.xml", true, true, 7},
        {"/s/site.xml.d/site13.xml", false, false, 0},
        // Names are compared with case.
        {"/s/a/SITE12.XML", true, false, 0},
        {"/s/a/Site.xml", true, false, 0},
    };
    for (const auto &c : cases) {
        const QString path = QString::fromUtf8(c.path);
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsOldSiteFile(path), c.old);
        EXPECT_EQ(IsMiddleVersionSiteFile(path), c.middle);
        EXPECT_EQ(OldSiteFileRow(path), c.row);
    }
    // Both spellings of the folder must give the same path, without a doubled slash.
    EXPECT_EQ(DefaultSiteFile(QStringLiteral("/home/u/Zanvo Sites")),
              QStringLiteral("/home/u/Zanvo Sites/defaultV13/site13.xml"));
    EXPECT_EQ(DefaultSiteFile(QStringLiteral("/home/u/Zanvo Sites/")),
              QStringLiteral("/home/u/Zanvo Sites/defaultV13/site13.xml"));
}

class SiteOpenTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        SetLogFile(filePath(QStringLiteral("Zanvo.log")), 0);
    }
    // The log target is set through a free function and outlives the fixture, so it is reset here;
    // otherwise later tests of this process would still be pointed at this test's file.
    void TearDown() override { SetLogFile(QString(), 0); }

    QString log() const
    {
        return QString::fromUtf8(ReadBytes(filePath(QStringLiteral("Zanvo.log"))));
    }

    // An old site folder: its document, a topic folder, a hidden folder and a topic folder whose
    // declaration names the code page, all in code page 1251 unless the locale says otherwise.
    QString writeVersion3Site(const QString &folder, const QString &lcid)
    {
        QDir().mkpath(folder + QStringLiteral("/Data/t1"));
        QDir().mkpath(folder + QStringLiteral("/Data/t2"));
        QDir().mkpath(folder + QStringLiteral("/Data/.hidden"));
        const QString file = folder + QStringLiteral("/site.xml");
        // The declaration claims ISO-8859-1 although the title is in code page 1251, so only the
        // locale tells how to read it. Trusting the declaration would turn the byte CF into "Ï"
        // instead of "П".
        WriteBytes(file,
                   "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<site><general><lcid>" +
                       lcid.toLatin1() + "</lcid><title>" + HelloCp1251 +
                       "</title></general></site>");
        // The topics differ in the encoding named and in the kind of quotes, so rewriting the
        // declaration cannot rely on one fixed text.
        WriteBytes(folder + QStringLiteral("/Data/t1/topic.xml"), topicBytes("\"ISO-8859-1\""));
        WriteBytes(folder + QStringLiteral("/Data/t2/topic.xml"), topicBytes("'windows-1251'"));
        WriteBytes(folder + QStringLiteral("/Data/.hidden/topic.xml"),
                   topicBytes("\"ISO-8859-1\""));
        return file;
    }
    static QByteArray topicBytes(const QByteArray &encoding)
    {
        // The blanks around the equals sign and before the closing mark are deliberate: the
        // converted declaration drops the former and keeps the latter.
        return "<?xml version=\"1.0\" encoding = " + encoding + " ?><topic><title>" + WorldCp1251 +
               "</title></topic>";
    }
};

// Rename in place

TEST_F(SiteOpenTest, RenameInPlace_TheFileTakesTheCurrentNameInItsOwnFolder)
{
    // In two rows the folder's name itself contains a site file name. Replacing text in the whole
    // path would change "site5.xml.d" as well and point to a folder that does not exist; only the
    // last part of the path may change.
    const struct
    {
        const char *oldPath; // below the scratch folder
        const char *newPath; // empty: refused
    } cases[] = {
        {"a/site4.xml", "a/site13.xml"},
        {"site.xml.d/site12.xml", "site.xml.d/site13.xml"},
        {"site5.xml.d/site9.xml", "site5.xml.d/site13.xml"},
        {"b/other.xml", ""},
        {"c/SITE12.XML", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.oldPath);
        const QString oldPath = filePath(QString::fromUtf8(c.oldPath));
        QDir().mkpath(QFileInfo(oldPath).absolutePath());
        WriteBytes(oldPath, "<site/>");
        const QString newPath = RenameSiteFileInPlace(oldPath);
        // An empty expected path starts with the terminating zero, which selects the branch for a
        // refused rename.
        if (*c.newPath) {
            EXPECT_EQ(newPath, filePath(QString::fromUtf8(c.newPath)));
            EXPECT_EQ(ReadBytes(newPath), QByteArray("<site/>"));
            EXPECT_FALSE(QFileInfo::exists(oldPath));
        } else {
            EXPECT_EQ(newPath, QString());
            EXPECT_EQ(ReadBytes(oldPath), QByteArray("<site/>"));
        }
    }

    // A missing file, and a folder that holds a current document already: nothing moves.
    EXPECT_EQ(RenameSiteFileInPlace(filePath(QStringLiteral("none/site12.xml"))), QString());
    QDir().mkpath(filePath(QStringLiteral("both")));
    WriteBytes(filePath(QStringLiteral("both/site12.xml")), "old");
    WriteBytes(filePath(QStringLiteral("both/site13.xml")), "current");
    // Going on would cost one of the two documents, so the refusal has to leave both with their
    // own bytes.
    EXPECT_EQ(RenameSiteFileInPlace(filePath(QStringLiteral("both/site12.xml"))), QString());
    EXPECT_EQ(ReadBytes(filePath(QStringLiteral("both/site12.xml"))), QByteArray("old"));
    EXPECT_EQ(ReadBytes(filePath(QStringLiteral("both/site13.xml"))), QByteArray("current"));
}

// Code pages

TEST_F(SiteOpenTest, CodePage_Version3SiteOfARussianLocaleBecomesUtf8)
{
    const QString oldFile = writeVersion3Site(siteDir(), QStringLiteral("1049"));
    // Taken before the rename, because the topic in the hidden folder is expected to keep its old
    // bytes and its old declaration.
    const QByteArray hidden = ReadBytes(siteDir() + QStringLiteral("/Data/.hidden/topic.xml"));

    // The rename also converts: this one call rewrites the document and the topics before the
    // checks below.
    const QString newFile = RenameSiteFileInPlace(oldFile);

    ASSERT_EQ(newFile, siteFile());
    EXPECT_FALSE(QFileInfo::exists(oldFile));
    // Besides the title only the declaration changes. The line end stays as it was, and so does
    // the locale number, which therefore cannot tell a later run that the work is done.
    EXPECT_EQ(QString::fromUtf8(ReadBytes(siteFile())),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<site><general>"
                             "<lcid>1049</lcid><title>Привет, мир</title></general></site>"));
    // Any encoding the declaration named becomes UTF-8, in whichever form it was written.
    EXPECT_EQ(QString::fromUtf8(ReadBytes(siteDir() + QStringLiteral("/Data/t1/topic.xml"))),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><topic><title>Мир"
                             "</title></topic>"));
    EXPECT_EQ(QString::fromUtf8(ReadBytes(siteDir() + QStringLiteral("/Data/t2/topic.xml"))),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><topic><title>Мир"
                             "</title></topic>"));
    EXPECT_EQ(ReadBytes(siteDir() + QStringLiteral("/Data/.hidden/topic.xml")), hidden);
    EXPECT_TRUE(log().contains(QStringLiteral("Conversion depuis la codepage 1251 effectuée !")))
        << log().toStdString();
    // The exact list shows that the conversion leaves no temporary or backup file beside the
    // document.
    EXPECT_EQ(EntriesOf(siteDir()),
              (QStringList{QStringLiteral("Data"), QStringLiteral("site13.xml")}));

    // Converted files say so: a second run changes nothing.
    const QByteArray converted = ReadBytes(siteFile());
    // Converting twice would spoil the text: "П" is the two bytes D0 9F in UTF-8, and reading them
    // as code page 1251 would give two other letters. The single log entry confirms that the
    // second call converted nothing, and the result true means that this counts as success.
    EXPECT_TRUE(ConvertSiteCodePage(siteFile()));
    EXPECT_EQ(ReadBytes(siteFile()), converted);
    EXPECT_EQ(log().count(QStringLiteral("Conversion depuis")), 1);
    EXPECT_EQ(QString::fromUtf8(ReadBytes(siteDir() + QStringLiteral("/Data/t1/topic.xml"))),
              QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><topic><title>Мир"
                             "</title></topic>"));
}

TEST_F(SiteOpenTest, CodePage_WesternOrMissingLocaleOrNoCodePageLeavesTheFiles)
{
    // In all five rows the rename still happens and the bytes stay as they were: having no
    // conversion to do, or no code page to do it with, does not stop a site from being opened. The
    // rows differ only in whether the log mentions it.
    const struct
    {
        const char *lcid;
        bool logged; // the locale has no code page to read the files in
    } cases[] = {{"1033", false}, {"1036", false}, {"", false}, {"1081", true}, {"x", true}};
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lcid);
        // Each row gets a folder of its own because the log is kept across the rows. The expected
        // message contains the file's path, so an entry of an earlier row cannot match a later
        // one.
        const QString folder = filePath(QStringLiteral("site%1").arg(++n));
        const QString oldFile = writeVersion3Site(folder, QString::fromUtf8(c.lcid));
        const QByteArray before = ReadBytes(oldFile);
        const QByteArray topic = ReadBytes(folder + QStringLiteral("/Data/t1/topic.xml"));

        const QString newFile = RenameSiteFileInPlace(oldFile);

        ASSERT_EQ(newFile, folder + QStringLiteral("/site13.xml"));
        EXPECT_EQ(ReadBytes(newFile), before);
        EXPECT_EQ(ReadBytes(folder + QStringLiteral("/Data/t1/topic.xml")), topic);
        EXPECT_EQ(log().contains(QStringLiteral("%1 is left as it is").arg(oldFile)), c.logged)
            << log().toStdString();
    }
    // One look after the loop covers every row, since the log has not been cleared in between.
    EXPECT_FALSE(log().contains(QStringLiteral("Conversion depuis")));

    // Without "<lcid>" at all nothing is converted either.
    QDir().mkpath(filePath(QStringLiteral("nolcid")));
    WriteBytes(filePath(QStringLiteral("nolcid/site.xml")), "<site>" + HelloCp1251 + "</site>");
    // True here means that nothing failed, not that something was converted.
    EXPECT_TRUE(ConvertSiteCodePage(filePath(QStringLiteral("nolcid/site.xml"))));
    EXPECT_EQ(ReadBytes(filePath(QStringLiteral("nolcid/site.xml"))),
              "<site>" + HelloCp1251 + "</site>");
}

TEST_F(SiteOpenTest, CodePage_AFailedWriteLeavesTheOldSiteAsItWas)
{
    const QString oldFile = writeVersion3Site(siteDir(), QStringLiteral("1049"));
    const QByteArray before = ReadBytes(oldFile);

    QString newFile;
    {
        // Sixteen bytes is less than any file of this site, so no converted file can be written in
        // full. The block ends the limit before the checks and the second attempt below.
        ScopedFileSizeLimit full(16);
        newFile = RenameSiteFileInPlace(oldFile);
    }

    EXPECT_EQ(newFile, QString());
    EXPECT_EQ(ReadBytes(oldFile), before);
    // The document still has its old name: a failed conversion holds the rename back too, so the
    // site can be tried again from the same path.
    EXPECT_EQ(EntriesOf(siteDir()),
              (QStringList{QStringLiteral("Data"), QStringLiteral("site.xml")}));
    // No partly written file may stay beside the topic either.
    EXPECT_EQ(EntriesOf(siteDir() + QStringLiteral("/Data/t1")),
              QStringList{QStringLiteral("topic.xml")});

    // Once the disk has room again the same site converts.
    EXPECT_EQ(RenameSiteFileInPlace(oldFile), siteFile());
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(siteFile())).contains(QStringLiteral("Привет")));
}

// Copying an older site folder

class OldSiteCopyTest : public SiteOpenTest
{
protected:
    // Neither folder exists when a test begins. The source comes into being with the first write,
    // and the target is left for the copy to create unless a test makes it first.
    QString source() const { return filePath(QStringLiteral("old site")); }
    QString target() const { return filePath(QStringLiteral("new site")); }
    void write(const QString &relative, const QByteArray &bytes = "x")
    {
        const QString file = source() + u'/' + relative;
        QDir().mkpath(QFileInfo(file).absolutePath());
        WriteBytes(file, bytes);
    }
    // A site of version 12 with the data of every server service and pages of its design.
    void writeVersion12Site()
    {
        // The design page and the script "poll.php" are there to be left behind: from the design
        // folder a copy takes the media and the data folders of the services, not generated pages
        // or scripts.
        write(QStringLiteral("site12.xml"), "<site/>");
        write(QStringLiteral("medialib.xml"));
        write(QStringLiteral("Data/t1/topic.xml"));
        write(QStringLiteral("Data/_themes/saved/theme.qxd"));
        write(QStringLiteral("Design/index.html"));
        write(QStringLiteral("Design/_media/photo.jpg"));
        write(QStringLiteral("Design/_iserv/blog/data/posts.txt"));
        write(QStringLiteral("Design/_iserv/dlfiles/data/files.txt"));
        write(QStringLiteral("Design/_iserv/form2mail/data/mails.txt"));
        write(QStringLiteral("Design/_iserv/mailinglist/data/list.txt"));
        write(QStringLiteral("Design/_iserv/poll/data/votes.txt"));
        write(QStringLiteral("Design/_iserv/poll/poll.php"));
        write(QStringLiteral("Design/_iserv/qxsc/data/orders.txt"));
    }
    // Gives the files below a folder as sorted relative paths. The cut removes the folder and one
    // slash, so the folder must be passed without a slash at its end. Empty folders do not appear
    // in the result.
    QStringList treeOf(const QString &folder) const
    {
        QStringList files;
        for (const QString &file : FindAll(folder))
            files.append(file.mid(folder.size() + 1));
        files.sort();
        return files;
    }
    // Walks depth first and returns full paths of files only. The order follows the folders, which
    // is why the caller sorts the list.
    static QStringList FindAll(const QString &folder)
    {
        QStringList files;
        for (const QFileInfo &entry :
             QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            if (entry.isDir())
                files += FindAll(entry.filePath());
            else
                files.append(entry.filePath());
        }
        return files;
    }
};

TEST_F(OldSiteCopyTest, MiddleVersion_TakesTheServiceDataOfItsDesignFolder)
{
    writeVersion12Site();
    // Listed before the call, to show afterwards that copying neither renames nor removes anything
    // in the source.
    const QStringList sourceBefore = treeOf(source());

    const TOldSiteCopyResult result =
        CopyOldSiteFolder(source(), target(), QStringLiteral("site12.xml"), true);

    ASSERT_TRUE(result);
    EXPECT_EQ(result.SiteFile, target() + QStringLiteral("/site13.xml"));
    // The list must be in the order of the sort, in which capitals come before small letters:
    // "Data" and "Design" stand ahead of "medialib.xml". The document arrives under its current
    // name although the source holds "site12.xml".
    EXPECT_EQ(treeOf(target()), (QStringList{
                                    QStringLiteral("Data/_themes/saved/theme.qxd"),
                                    QStringLiteral("Data/t1/topic.xml"),
                                    QStringLiteral("Design/_iserv/blog/data/posts.txt"),
                                    QStringLiteral("Design/_iserv/dlfiles/data/files.txt"),
                                    QStringLiteral("Design/_iserv/form2mail/data/mails.txt"),
                                    QStringLiteral("Design/_iserv/mailinglist/data/list.txt"),
                                    QStringLiteral("Design/_iserv/poll/data/votes.txt"),
                                    QStringLiteral("Design/_iserv/qxsc/data/orders.txt"),
                                    QStringLiteral("Design/_media/photo.jpg"),
                                    QStringLiteral("medialib.xml"),
                                    QStringLiteral("site13.xml"),
                                }));
    EXPECT_EQ(treeOf(source()), sourceBefore);
}

TEST_F(OldSiteCopyTest, OtherVersions_LoseTheSavedThemesAndKeepNoDesignData)
{
    write(QStringLiteral("site4.xml"), "<site/>");
    write(QStringLiteral("Data/t1/topic.xml"));
    write(QStringLiteral("Data/_themes/saved/theme.qxd"));
    write(QStringLiteral("Data/_themes/mine.qxd"));
    write(QStringLiteral("Design/_media/photo.jpg"));

    // With false as the last argument the whole design folder is skipped, media included, and the
    // "saved" themes are dropped, while a theme lying directly in "_themes" is kept.
    const TOldSiteCopyResult result =
        CopyOldSiteFolder(source(), target(), QStringLiteral("site4.xml"), false);

    ASSERT_TRUE(result);
    EXPECT_EQ(treeOf(target()),
              (QStringList{QStringLiteral("Data/_themes/mine.qxd"),
                           QStringLiteral("Data/t1/topic.xml"), QStringLiteral("site13.xml")}));
    // The saved themes are missing from the copy only; the source must still have them.
    EXPECT_TRUE(QFileInfo::exists(source() + QStringLiteral("/Data/_themes/saved/theme.qxd")));
}

TEST_F(OldSiteCopyTest, AFailedCopyNamesWhatFailedAndTakesTheCopyAway)
{
    // At 64 KiB this file exceeds the 4096 byte limit set below, while the other files of the site
    // fit in easily. So the place of the big file alone decides which step of the copy fails.
    const QByteArray big(64 * 1024, 'b');
    // The reported folder is the one copied as a unit, not the one that holds the file: a picture
    // in "Data/t1" is reported as "Data". A file beside the document gives cfFiles with an empty
    // folder, and each service's data folder is a unit of its own.
    const struct
    {
        const char *bigFile;
        TOldSiteCopyResult::TFailure failure;
        const char *folder;
    } cases[] = {
        {"Data/t1/picture.jpg", TOldSiteCopyResult::cfFolder, "Data"},
        {"archive.bin", TOldSiteCopyResult::cfFiles, ""},
        {"Design/_media/video.mp4", TOldSiteCopyResult::cfFolder, "Design/_media"},
        {"Design/_iserv/poll/data/big.txt", TOldSiteCopyResult::cfFolder,
         "Design/_iserv/poll/data"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.bigFile);
        // The big file of the previous row would make the copy fail at the wrong step, so the
        // source is built anew.
        QDir(source()).removeRecursively();
        writeVersion12Site();
        write(QString::fromUtf8(c.bigFile), big);
        const QStringList sourceBefore = treeOf(source());

        TOldSiteCopyResult result;
        {
            // The limit covers the copy alone; the block ends it before the next row writes its
            // own big file.
            ScopedFileSizeLimit full(4096);
            result = CopyOldSiteFolder(source(), target(), QStringLiteral("site12.xml"), true);
        }

        EXPECT_FALSE(result);
        EXPECT_EQ(result.Failure, c.failure);
        EXPECT_EQ(result.FailedFolder, QString::fromUtf8(c.folder));
        EXPECT_EQ(result.SiteFile, QString());
        // The target did not exist before the call, so the folder itself has to go too, not just
        // its files.
        EXPECT_FALSE(QFileInfo::exists(target()));
        EXPECT_EQ(treeOf(source()), sourceBefore);
    }
}

TEST_F(OldSiteCopyTest, ATargetHoldingFilesIsRefusedAndAnEmptyOneStays)
{
    writeVersion12Site();
    const QStringList sourceBefore = treeOf(source());

    // Files of the target would be overwritten: a folder with files, the folder that holds the
    // source, and one with a current site document of its own are left as they are.
    QDir().mkpath(target());
    WriteBytes(target() + QStringLiteral("/site13.xml"), "theirs");
    const QStringList scratchBefore = EntriesOf(dir());
    // The second folder is the parent of both source and target. It is refused for what it
    // contains, and its listing must come out unchanged.
    for (const QString &folder : {target(), dir()}) {
        SCOPED_TRACE(folder.toStdString());
        const TOldSiteCopyResult result =
            CopyOldSiteFolder(source(), folder, QStringLiteral("site12.xml"), true);
        EXPECT_EQ(result.Failure, TOldSiteCopyResult::cfTargetNotEmpty);
        EXPECT_EQ(result.SiteFile, QString());
    }
    EXPECT_EQ(EntriesOf(dir()), scratchBefore);
    EXPECT_EQ(treeOf(target()), QStringList{QStringLiteral("site13.xml")});
    EXPECT_EQ(ReadBytes(target() + QStringLiteral("/site13.xml")), QByteArray("theirs"));
    EXPECT_EQ(treeOf(source()), sourceBefore);

    // An empty target that the copy fails in is emptied again, and stays.
    QFile::remove(target() + QStringLiteral("/site13.xml"));
    // The small files fit under the limit and may already be in the target when the video fails,
    // so the empty listing at the end shows that the copy clears up after itself.
    write(QStringLiteral("Design/_media/video.mp4"), QByteArray(64 * 1024, 'b'));
    TOldSiteCopyResult result;
    {
        ScopedFileSizeLimit full(4096);
        result = CopyOldSiteFolder(source(), target(), QStringLiteral("site12.xml"), true);
    }
    EXPECT_EQ(result.Failure, TOldSiteCopyResult::cfFolder);
    // A folder that was there before the call is kept, unlike one that the copy created itself.
    EXPECT_TRUE(QFileInfo(target()).isDir());
    EXPECT_EQ(EntriesOf(target()), QStringList());
}

TEST_F(OldSiteCopyTest, TheOlderDocumentWinsOverACurrentOneBesideIt)
{
    write(QStringLiteral("site9.xml"), "<site>9</site>");
    write(QStringLiteral("site13.xml"), "<site>13</site>");

    // Both source documents lay claim to the name "site13.xml" in the target. The one named in the
    // call must get it, so copying the other files must not bring the current document over it.
    const TOldSiteCopyResult result =
        CopyOldSiteFolder(source(), target(), QStringLiteral("site9.xml"), true);

    ASSERT_TRUE(result);
    EXPECT_EQ(ReadBytes(result.SiteFile), QByteArray("<site>9</site>"));
    EXPECT_EQ(ReadBytes(source() + QStringLiteral("/site13.xml")), QByteArray("<site>13</site>"));
    EXPECT_EQ(ReadBytes(source() + QStringLiteral("/site9.xml")), QByteArray("<site>9</site>"));
}

TEST_F(OldSiteCopyTest, TheSourceFolderAsTargetIsRenamedInPlace)
{
    writeVersion12Site();

    // The source is passed with a slash at its end and the target without, so the two must be seen
    // as one folder despite the different spelling. Otherwise the target would be refused for
    // holding files.
    const TOldSiteCopyResult result =
        CopyOldSiteFolder(source() + u'/', source(), QStringLiteral("site12.xml"), true);

    ASSERT_TRUE(result);
    EXPECT_EQ(result.SiteFile, source() + QStringLiteral("/site13.xml"));
    EXPECT_FALSE(QFileInfo::exists(source() + QStringLiteral("/site12.xml")));
    // In place nothing is filtered: the design page, which a copy leaves out, has to stay.
    EXPECT_TRUE(QFileInfo::exists(source() + QStringLiteral("/Design/index.html")));
}

// The default site

class DefaultSiteTest : public SiteOpenTest
{
protected:
    QString sitesDir() const { return filePath(QStringLiteral("sites")); }
    QString makeSite(const QString &folder)
    {
        return TQxSite::CreateNewSite(QStringLiteral("My Web Site"), folder + u'/');
    }
};

TEST_F(DefaultSiteTest, AFreshDefaultSiteIsDisposable)
{
    const QString folder = sitesDir() + QStringLiteral("/defaultV13");
    const QString file = makeSite(folder);
    EXPECT_TRUE(IsDisposableNewDefaultSite(folder, sitesDir()));
    // A slash at the end of either path must not change the answer.
    EXPECT_TRUE(IsDisposableNewDefaultSite(folder + u'/', sitesDir() + u'/'));

    // Opened and saved as the main window does, it still is.
    {
        // The block destroys the site object before the folder is examined again, so whatever it
        // does at its end is covered as well.
        TQxSite site(file, true);
        ASSERT_TRUE(site.Save());
    }
    EXPECT_TRUE(IsDisposableNewDefaultSite(folder, sitesDir()));

    // Anything of the user's own makes it a site to keep.
    const char *const extras[] = {
        "notes.txt",
        "Data/_frame/logo.png",
        "Data/t1/",
        "Design/index.html",
        "Design/_scripts/jquery/datepicker/mine.js",
        ".git/",
    };
    for (const char *extra : extras) {
        SCOPED_TRACE(extra);
        const QString path = folder + u'/' + QString::fromUtf8(extra);
        if (path.endsWith(u'/'))
            QDir().mkpath(path);
        else
            WriteBytes(path, "mine");
        EXPECT_FALSE(IsDisposableNewDefaultSite(folder, sitesDir()));
        if (path.endsWith(u'/'))
            QDir(path).removeRecursively();
        else
            QFile::remove(path);
        // With the extra gone the site is disposable again. That ties the refusal to this one
        // entry and gives the next row a proper starting point.
        EXPECT_TRUE(IsDisposableNewDefaultSite(folder, sitesDir()));
    }
}

TEST_F(DefaultSiteTest, OnlyTheDefaultSiteOfTheSitesFolderIsDisposable)
{
    // A new site like the default one, but under another folder name: fresh content alone is not
    // enough.
    const QString other = sitesDir() + QStringLiteral("/My Web Site");
    makeSite(other);
    EXPECT_FALSE(IsDisposableNewDefaultSite(other, sitesDir()));

    // The default site of another sites folder, or reached through a link.
    const QString elsewhere = filePath(QStringLiteral("elsewhere/defaultV13"));
    makeSite(elsewhere);
    EXPECT_FALSE(IsDisposableNewDefaultSite(elsewhere, sitesDir()));
    // The path through the link has the right name in the right folder and leads to a fresh site,
    // so the refusal can only rest on its being a link.
    ASSERT_TRUE(QFile::link(elsewhere, sitesDir() + QStringLiteral("/defaultV13")));
    EXPECT_FALSE(
        IsDisposableNewDefaultSite(sitesDir() + QStringLiteral("/defaultV13"), sitesDir()));
    EXPECT_FALSE(IsDisposableNewDefaultSite(elsewhere, sitesDir()));

    // A folder without a site document is no site at all.
    QFile::remove(sitesDir() + QStringLiteral("/defaultV13"));
    QDir().mkpath(sitesDir() + QStringLiteral("/defaultV13"));
    EXPECT_FALSE(
        IsDisposableNewDefaultSite(sitesDir() + QStringLiteral("/defaultV13"), sitesDir()));
}

// The start site

TEST_F(SiteOpenTest, StartSite_CommandLineThenRecentThenLastOpenedThenDefault)
{
    const QString sites = filePath(QStringLiteral("sites"));
    const QString defaultSite = sites + QStringLiteral("/defaultV13/site13.xml");
    const QString argSite = filePath(QStringLiteral("arg/site13.xml"));
    const QString recent = filePath(QStringLiteral("recent/site13.xml"));
    const QString last = filePath(QStringLiteral("last/site13.xml"));
    const QString lastOld = filePath(QStringLiteral("lastold/site12.xml"));
    // These files really exist, so a candidate that loses does so by its rank or its name;
    // `missing` is deliberately not created.
    for (const QString &file : {argSite, recent, last, lastOld}) {
        QDir().mkpath(QFileInfo(file).absolutePath());
        WriteBytes(file, "<site/>");
    }
    const QString missing = filePath(QStringLiteral("gone/site13.xml"));

    // In the first two rows the lower candidates are valid as well, which tests the order and not
    // just which one is there. The other rows use up the stored paths one by one: an older
    // document, a missing file, a folder, and none at all.
    const struct
    {
        QString commandLine, lastOpen, lastSiteOpened;
        QString expected;
        bool newDefault;
    } cases[] = {
        {argSite, recent, last, argSite, false},
        {QString(), recent, last, recent, false},
        {QString(), QString(), last, last, false},
        // A stored path that is not a current site file, or names no file, is set aside.
        {QString(), QString(), lastOld, defaultSite, true},
        {QString(), QString(), missing, defaultSite, true},
        {QString(), QString(), filePath(QStringLiteral("last")), defaultSite, true},
        {QString(), QString(), QString(), defaultSite, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.lastSiteOpened.toStdString());
        // Four rows in turn expect a new default site, so choosing must not create its document:
        // the second of them would then find it and report false.
        const TStartSite start =
            ChooseStartSite(c.commandLine, c.lastOpen, c.lastSiteOpened, sites);
        EXPECT_EQ(start.SiteFile, c.expected);
        EXPECT_EQ(start.NewDefaultSite, c.newDefault);
    }

    // A default site made before is opened as it is.
    QDir().mkpath(sites + QStringLiteral("/defaultV13"));
    WriteBytes(defaultSite, "<site/>");
    // The sites folder now ends with a slash, and the result must still be the path without a
    // doubled one.
    const TStartSite start = ChooseStartSite(QString(), QString(), QString(), sites + u'/');
    EXPECT_EQ(start.SiteFile, defaultSite);
    EXPECT_FALSE(start.NewDefaultSite);
}

// Withdrawn payment modes

TEST_F(SiteOpenTest, WithdrawnPaymentModesAreRenamedOrElseDeleted)
{
    const QString shop = filePath(QStringLiteral("shopcart"));
    QDir().mkpath(shop);
    WriteBytes(shop + QStringLiteral("/pm.bnp-fr.xml"), "fr");
    WriteBytes(shop + QStringLiteral("/pm.bnp-en.xml"), "en");
    // The English mode was withdrawn once already: the new copy cannot take the name and goes.
    WriteBytes(shop + QStringLiteral("/pm.bnp-en._xml"), "en before");
    // A mode that is not withdrawn; it has to come through untouched.
    WriteBytes(shop + QStringLiteral("/pm.paypal-en.xml"), "paypal");

    WithdrawPaymentModes(shop);

    // Of the two English files only the one renamed earlier is left, and the check of its bytes
    // below shows that it was not replaced.
    EXPECT_EQ(EntriesOf(shop),
              (QStringList{QStringLiteral("pm.bnp-en._xml"), QStringLiteral("pm.bnp-fr._xml"),
                           QStringLiteral("pm.paypal-en.xml")}));
    EXPECT_EQ(ReadBytes(shop + QStringLiteral("/pm.bnp-fr._xml")), QByteArray("fr"));
    EXPECT_EQ(ReadBytes(shop + QStringLiteral("/pm.bnp-en._xml")), QByteArray("en before"));

    // The English mode alone is withdrawn too; a missing folder is no error.
    WriteBytes(shop + QStringLiteral("/pm.bnp-en.xml"), "en again");
    // This frees the name, so that the English file can now be renamed instead of deleted. The
    // French mode has no active file any more, which must not keep the English one from being
    // handled.
    QFile::remove(shop + QStringLiteral("/pm.bnp-en._xml"));
    WithdrawPaymentModes(shop + u'/');
    EXPECT_EQ(ReadBytes(shop + QStringLiteral("/pm.bnp-en._xml")), QByteArray("en again"));
    WithdrawPaymentModes(filePath(QStringLiteral("none")));
}

} // namespace uqxSiteOpen_test
