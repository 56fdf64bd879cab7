/*
 * Checks that archives come out of ZipFolder and ZipAddFile, and files out of UnzipFiles, as
 * expected, using real files below a test folder. A test builds a source tree or an archive with
 * the fixture's helpers, makes the call, then compares names, bytes, methods and leftovers.
 * Written archives are read back through libzip or, where raw header fields matter, through
 * CentralDirectory, whose offsets also tell tests which bytes to patch. ZipFolder, ZipAddFile and
 * UnzipFiles report by text, where an empty string means success. Limits on file size or free
 * space hold for the scope that declares them.
 */
#include "SharedUni/sNKZipUnzip.h"

#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/ZanvoTest.h"
#include "support/ZipBomb.h"

#include <zip.h>

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPair>
#include <QRandomGenerator>
#include <QSet>

#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace sNKZipUnzip_test {

// One entry of an archive built directly with libzip, as other programs (or an attacker) would.
struct TTestEntry
{
    // Raw bytes as they go into the archive, so a test can use a code page of its choice. libzip
    // reads them up to the first NUL.
    QByteArray name;
    // For a symbolic link this holds the link's target.
    QByteArray data;
    // Tells libzip which encoding the name has, which decides whether the entry gets the UTF-8
    // flag.
    zip_flags_t nameFlags = ZIP_FL_ENC_GUESS;
    bool symlink = false;
    // ZIP_CM_STORE keeps the data readable in the archive's bytes, which a test needs to find and
    // change it there.
    zip_int32_t method = ZIP_CM_DEFLATE;
};

// One record of an archive's central directory, read from its bytes.
struct TCentralRecord
{
    // Undecoded, so tests can compare the exact bytes that were written.
    QByteArray name;
    // The tests look at bit 0 (enciphered) and 0x800 (name is UTF-8), and set 0x40 (strong
    // encryption).
    quint16 flags = 0;
    QByteArray extra;
    qsizetype offset = 0;      // of the record
    qsizetype localOffset = 0; // of the entry's local header
};

// Reads a little-endian number of up to 4 bytes. The bytes 34 12 with size 2 give 0x12 first, then
// 0x12 << 8 | 0x34 = 0x1234. The caller must keep at + size within the array.
static quint32 Le(const QByteArray &bytes, qsizetype at, int size)
{
    quint32 value = 0;
    // Starts at the highest byte, so each shift makes room for the next lower one. The cast to
    // quint8 matters where char is signed: a byte from 0x80 up would otherwise be sign-extended
    // and fill the upper bits with ones.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(bytes[at + i]);
    return value;
}

// The counterpart of Le for 4 bytes, overwriting in place without changing the length: 1000 =
// 0x3E8 becomes E8 03 00 00. Later offsets therefore stay valid.
static void SetLe32(QByteArray &bytes, qsizetype at, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

// Finds the end record, takes the entry count and the directory's start from it, then walks the
// records. It reads just the classic 16-bit and 32-bit fields, so it fits archives small enough to
// need no Zip64 records. Without an end record the list is empty, so callers check the size before
// they index it.
static QList<TCentralRecord> CentralDirectory(const QByteArray &bytes)
{
    QList<TCentralRecord> records;
    // Searched from the back because the end record follows all entries, and packed data may
    // happen to hold the same four bytes.
    const qsizetype end = bytes.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return records;
    const int count = int(Le(bytes, end + 10, 2));
    qsizetype at = qsizetype(Le(bytes, end + 16, 4));
    for (int i = 0; i < count; ++i) {
        TCentralRecord record;
        record.offset = at;
        record.flags = quint16(Le(bytes, at + 8, 2));
        const qsizetype nameLength = Le(bytes, at + 28, 2);
        const qsizetype extraLength = Le(bytes, at + 30, 2);
        const qsizetype commentLength = Le(bytes, at + 32, 2);
        record.localOffset = qsizetype(Le(bytes, at + 42, 4));
        record.name = bytes.mid(at + 46, nameLength);
        // The name, the extra field and the comment follow the 46 fixed bytes in this order, so
        // the extra field starts where the name ends.
        record.extra = bytes.mid(at + 46 + nameLength, extraLength);
        records.append(record);
        // A record's length varies with its three trailing fields. With a 5-byte name and nothing
        // else, the next record starts 51 bytes on.
        at += 46 + nameLength + extraLength + commentLength;
    }
    return records;
}

// The helpers take paths relative to the test's folder. Those that use ASSERT macros must return
// void, and a failed ASSERT ends just the helper: the calling test goes on.
class ZipUnzipTest : public TempHomeTest
{
protected:
    QString path(const QString &relative) const { return filePath(relative); }

    void write(const QString &relative, const QByteArray &content = {})
    {
        // The parent folders are made first, so a test can name a deep file without preparing its
        // tree.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path(relative)).path()));
        WriteBytes(path(relative), content);
    }
    QByteArray read(const QString &relative) const { return ReadBytes(path(relative)); }
    void link(const QString &target, const QString &relative)
    {
        // The target is stored as given and need not exist, which allows dangling links. The
        // folder that receives the link must exist already, so tests write a file there first.
        ASSERT_EQ(::symlink(QFile::encodeName(target).constData(),
                            QFile::encodeName(path(relative)).constData()),
                  0);
    }

    // The files of a tree by relative path, empty folders with a final "/", sorted.
    QStringList tree(const QString &relative) const
    {
        QStringList names;
        const QString root = path(relative);
        // Hidden brings in dot files, System brings in dangling links. Links to folders are listed
        // but not entered, since FollowSymlinks is not set. A root that does not exist gives an
        // empty list, which tests use to show that nothing was unpacked.
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            const QString name = QDir(root).relativeFilePath(info.filePath());
            // isDir() is also true for a link to a folder, so isSymLink() is needed to list such a
            // link as a plain name. Folders with content are left out because their files imply
            // them.
            if (!info.isDir() || info.isSymLink())
                names << name;
            else if (QDir(info.filePath())
                         .isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot))
                names << name + u'/';
        }
        // The iterator's order depends on the file system. Sorting goes by character code, so
        // upper case comes before lower case, and expected lists must be written that way.
        names.sort();
        return names;
    }

    // Adds the entries in list order without checking their names, so archives can be built that
    // ZipFolder would not write. The entries' data must live until zip_close, which is when libzip
    // reads it.
    void makeArchive(const QString &relative, const QList<TTestEntry> &entries,
                     const QByteArray &comment = {})
    {
        int error = 0;
        // ZIP_TRUNCATE drops what an earlier call stored, so a test can reuse one archive name for
        // several cases.
        zip_t *archive = zip_open(QFile::encodeName(path(relative)).constData(),
                                  ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        for (const TTestEntry &entry : entries) {
            // The final 0 leaves the buffer with the caller: libzip neither copies nor frees it.
            zip_source_t *source = zip_source_buffer(archive, entry.data.constData(),
                                                     zip_uint64_t(entry.data.size()), 0);
            const zip_int64_t index =
                zip_file_add(archive, entry.name.constData(), source, entry.nameFlags);
            // A failed add gives -1, which would turn into a huge index in the unsigned casts
            // below.
            ASSERT_GE(index, 0) << zip_strerror(archive);
            ASSERT_EQ(zip_set_file_compression(archive, zip_uint64_t(index), entry.method, 0), 0);
            // The Unix file mode sits in the upper 16 bits of the external attributes and counts
            // only with Unix as the host system. S_IFLNK | 0777 is 0xA1FF, so the stored value is
            // 0xA1FF0000.
            if (entry.symlink) {
                ASSERT_EQ(zip_file_set_external_attributes(archive, zip_uint64_t(index), 0,
                                                           ZIP_OPSYS_UNIX,
                                                           zip_uint32_t(S_IFLNK | 0777) << 16),
                          0);
            }
        }
        if (!comment.isEmpty()) {
            ASSERT_EQ(
                zip_set_archive_comment(archive, comment.constData(), zip_uint16_t(comment.size())),
                0);
        }
        // Writing happens here, so errors in the sources or the target file show up at this point
        // and not while adding.
        ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
    }

    // The entry names of an archive as libzip reads them.
    QStringList entryNames(const QString &relative) const
    {
        QStringList names;
        int error = 0;
        zip_t *archive =
            zip_open(QFile::encodeName(path(relative)).constData(), ZIP_RDONLY, &error);
        // A marker entry instead of an empty list keeps an unreadable file apart from a valid
        // archive without entries, which one test expects.
        if (archive == nullptr)
            return {u"<not an archive>"_qs};
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
            names << QString::fromUtf8(zip_get_name(archive, zip_uint64_t(i), 0));
        // Nothing was changed, so the archive is released without the write-back that zip_close is
        // for.
        zip_discard(archive);
        names.sort();
        return names;
    }

    // The compression and encryption methods of each entry, by name.
    QMap<QString, QPair<int, int>> methods(const QString &relative) const
    {
        // Keyed by name, so entries of the same name would collapse into one. An archive that
        // cannot be opened gives an empty map.
        QMap<QString, QPair<int, int>> result;
        int error = 0;
        zip_t *archive =
            zip_open(QFile::encodeName(path(relative)).constData(), ZIP_RDONLY, &error);
        if (archive == nullptr)
            return result;
        for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
            zip_stat_t status;
            zip_stat_index(archive, zip_uint64_t(i), 0, &status);
            result.insert(QString::fromUtf8(status.name),
                          {int(status.comp_method), int(status.encryption_method)});
        }
        zip_discard(archive);
        return result;
    }

    // Random bytes hardly compress, so an archive of them is about as large as the data. The tests
    // with a file size limit depend on that.
    static QByteArray randomBytes(qsizetype size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        return bytes;
    }

    void setModified(const QString &relative, const QDateTime &time)
    {
        QFile file(path(relative));
        // ReadWrite keeps the content, where WriteOnly alone would truncate it. Setting the time
        // needs an open file.
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // Files left behind in a folder by a write that did not finish.
    QStringList leftovers(const QString &relative, const QStringList &expected) const
    {
        // Looks at the files directly in the folder, hidden ones included, and not at subfolders.
        QStringList names = QDir(path(relative)).entryList(QDir::Files | QDir::Hidden);
        for (const QString &name : expected)
            names.removeAll(name);
        return names;
    }
};

// Writing

TEST_F(ZipUnzipTest, ZipFolder_StoresRelativeNamesAndLeavesOutExclusions)
{
    // The tree holds, for each exclusion below, files that it must catch and near misses that it
    // must leave alone.
    write(u"site/index.html"_qs, "<html>");
    write(u"site/.gitignore"_qs, "*.tmp");
    write(u"site/old.wga"_qs, "backup");
    write(u"site/Backup/old.txt"_qs, "x");
    write(u"site/Backup/deep/older.txt"_qs, "x");
    write(u"site/Design/page.html"_qs, "generated");
    write(u"site/Design/style.css"_qs, "body{}");
    write(u"site/Design/sub/inner.html"_qs, "kept: the mask names the folder's own files");
    write(u"site/Data/_temp/t.txt"_qs, "temporary");
    write(u"site/Data/keep.txt"_qs, QByteArray(5000, 'k'));
    write(u"site/Data/nested/b.WGA"_qs, "backup");
    // An empty folder has no file to imply it, so it must get an entry of its own, "Data/empty/".
    ASSERT_TRUE(QDir().mkpath(path(u"site/Data/empty"_qs)));

    // A leading backslash ties a mask to the base folder: "\Backup" drops that folder with all
    // below it, and "\Design\*.html" drops page.html but not sub/inner.html. A mask without one,
    // like "*.wga", works at any depth and takes b.WGA too. Spaces around the semicolons do not
    // count.
    EXPECT_EQ(ZipFolder(path(u"backup.wga"_qs), path(u"site"_qs), u"*.*"_qs,
                        u"\\Backup; *.wga;\\Design\\*.html;\\Data\\_temp"_qs, {}, {}, {}, {}),
              QString());

    EXPECT_EQ(entryNames(u"backup.wga"_qs),
              QStringList({u".gitignore"_qs, u"Data/empty/"_qs, u"Data/keep.txt"_qs,
                           u"Design/style.css"_qs, u"Design/sub/inner.html"_qs, u"index.html"_qs}));
    const auto stored = methods(u"backup.wga"_qs);
    EXPECT_EQ(stored.value(u"Data/keep.txt"_qs), qMakePair(int(ZIP_CM_DEFLATE), int(ZIP_EM_NONE)));
    EXPECT_EQ(GetZipComment(path(u"backup.wga"_qs)), QString());
    // No Zip64 records where nothing needs them.
    const QByteArray bytes = ReadBytes(path(u"backup.wga"_qs));
    // These four bytes start the Zip64 end record.
    EXPECT_FALSE(bytes.contains(QByteArray("PK\x06\x06", 4)));
    // A Zip64 extra field starts with the number 1 in two bytes, low byte first. The explicit
    // length 2 is needed because the second byte is a NUL, which would end the literal.
    for (const TCentralRecord &record : CentralDirectory(bytes))
        EXPECT_FALSE(record.extra.startsWith(QByteArray("\x01\x00", 2))) << record.name.data();
}

TEST_F(ZipUnzipTest, ZipFolder_FileMasksAndExclusionsMatchWithoutCase)
{
    write(u"src/a.TXT"_qs, "a");
    write(u"src/b.txt.bak"_qs, "b");
    write(u"src/readme"_qs, "r");
    write(u"src/sub/c.txt"_qs, "c");
    write(u"src/Skip/d.txt"_qs, "d");

    // A mask must cover the whole name, so "*.txt" takes a.TXT but not b.txt.bak. It applies in
    // subfolders as well, which brings in sub/c.txt, while the exclusion "skip" removes the folder
    // Skip.
    EXPECT_EQ(ZipFolder(path(u"masks.zip"_qs), path(u"src"_qs), u"*.txt; readme"_qs, u"skip"_qs, {},
                        {}, {}, {}),
              QString());
    EXPECT_EQ(entryNames(u"masks.zip"_qs),
              QStringList({u"a.TXT"_qs, u"readme"_qs, u"sub/c.txt"_qs}));

    // "!" in the file masks takes files out again. "*.*" also matches readme, which has no dot.
    // Skip/d.txt is back because this call passes no exclusions.
    EXPECT_EQ(
        ZipFolder(path(u"masks.zip"_qs), path(u"src"_qs), u"*.*;!*.bak"_qs, {}, {}, {}, {}, {}),
        QString());
    EXPECT_EQ(entryNames(u"masks.zip"_qs),
              QStringList({u"Skip/d.txt"_qs, u"a.TXT"_qs, u"readme"_qs, u"sub/c.txt"_qs}));
}

TEST_F(ZipUnzipTest, ZipFolder_NeverFollowsSymbolicLinks)
{
    // The three links lead to a file, to a folder and to nothing. They are left out altogether,
    // neither followed nor stored as links, and the dangling one does not count as an error.
    write(u"outside/secret.txt"_qs, "secret");
    write(u"site/real.txt"_qs, "real");
    link(path(u"outside/secret.txt"_qs), u"site/link.txt"_qs);
    link(path(u"outside"_qs), u"site/linked"_qs);
    link(path(u"nowhere"_qs), u"site/dangling"_qs);

    EXPECT_EQ(ZipFolder(path(u"a.zip"_qs), path(u"site"_qs), u"*.*"_qs, {}, {}, {}, {}, {}),
              QString());
    EXPECT_EQ(entryNames(u"a.zip"_qs), QStringList{u"real.txt"_qs});
}

TEST_F(ZipUnzipTest, ZipFolder_ArchiveInsideTheBaseFolderIsNotStoredInItself)
{
    // No exclusion is given for the archive, and "*.*" matches it. ZipFolder itself has to leave
    // out the file that it is writing, along with the older one of that name.
    write(u"site/a.txt"_qs, "a");
    write(u"site/site.zip"_qs, "an older archive");
    EXPECT_EQ(ZipFolder(path(u"site/site.zip"_qs), path(u"site"_qs), u"*.*"_qs, {}, {}, {}, {}, {}),
              QString());
    EXPECT_EQ(entryNames(u"site/site.zip"_qs), QStringList{u"a.txt"_qs});
}

TEST_F(ZipUnzipTest, RoundTrip_KeepsContentDatesPasswordAndComment)
{
    write(u"site/a.txt"_qs, "first file");
    write(u"site/empty.txt"_qs);
    write(u"site/Data/_frame/picture.bin"_qs, randomBytes(100000));
    write(u"site/Data/ünïcödé €.txt"_qs, QByteArray(3000, 'u'));
    // ZIP's classic time field counts in steps of two seconds. The even 10 survives it, so the
    // unpacked date can be compared for equality.
    const QDateTime modified(QDate(2020, 5, 6), QTime(7, 8, 10));
    setModified(u"site/a.txt"_qs, modified);

    struct Case
    {
        QString password;
        QString comment;
    };
    // Passwords and comments vary independently, from none to characters outside Latin-1. The clef
    // needs two UTF-16 units and the line break must come back as it went in.
    const Case cases[] = {
        {{}, {}},
        {u"secret"_qs, {}},
        {{}, u"Weekly backup"_qs},
        {u"pässwörd€"_qs, u"Été: café ¤ 𝄞"_qs}, // fits the ANSI code page
        {u"пароль"_qs, u"Line 1\r\nLine 2"_qs}, // does not
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE((c.password + u" / "_qs + c.comment).toStdString());
        const QString archive = path(u"round%1.wga"_qs.arg(++round));
        ASSERT_EQ(ZipFolder(archive, path(u"site"_qs), u"*.*"_qs, u"*.wga"_qs, {}, {}, c.password,
                            c.comment),
                  QString());
        EXPECT_EQ(GetZipComment(archive), c.comment);
        const auto stored = methods(QFileInfo(archive).fileName());
        // Four files give four entries: folders with content get none. Without this check an empty
        // map would let the loop below pass without testing anything.
        ASSERT_EQ(stored.size(), 4);
        for (auto it = stored.begin(); it != stored.end(); ++it)
            EXPECT_EQ(it.value().second, c.password.isEmpty() ? ZIP_EM_NONE : ZIP_EM_TRAD_PKWARE)
                << it.key().toStdString();

        // Counts the questions. One answer must serve all four entries, so the password that
        // fitted is kept for the entries after it.
        int asked = 0;
        const QString out = u"out%1"_qs.arg(round);
        EXPECT_EQ(UnzipFiles(archive, path(out), {}, {}, u"*.*"_qs,
                             [&](const QString &, QString &newPassword, bool &) {
                                 ++asked;
                                 newPassword = c.password;
                             }),
                  QString());
        EXPECT_EQ(asked, c.password.isEmpty() ? 0 : 1);
        // Comparing the trees catches extra files as well as missing ones; the loop then compares
        // the contents.
        EXPECT_EQ(tree(out), tree(u"site"_qs));
        for (const QString &name : tree(u"site"_qs))
            EXPECT_EQ(read(out + u'/' + name), read(u"site/"_qs + name)) << name.toStdString();
        EXPECT_EQ(QFileInfo(path(out + u"/a.txt"_qs)).lastModified(), modified);
    }
}

TEST_F(ZipUnzipTest, ZipFolder_ParagraphAndTopicArchivesTakeTheFourthArgumentAsComment)
{
    write(u"para/a.txt"_qs, "a");
    write(u"para/b.xml"_qs, "b");
    struct Case
    {
        QString archive;
        QStringList names;
        QString comment;
    };
    // For .qxp and .qxt the fourth argument becomes the comment and excludes nothing, so a.txt is
    // stored although it matches "*.txt". The last argument is ignored there. With other
    // extensions the same call excludes a.txt and takes the last argument as the comment.
    const Case cases[] = {
        {u"p.qxp"_qs, {u"a.txt"_qs, u"b.xml"_qs}, u"*.txt"_qs},
        {u"t.qxt"_qs, {u"a.txt"_qs, u"b.xml"_qs}, u"*.txt"_qs},
        // Only the exact lower-case extensions make a paragraph or topic archive.
        {u"p.QXP"_qs, {u"b.xml"_qs}, u"last argument"_qs},
        {u"p.zip"_qs, {u"b.xml"_qs}, u"last argument"_qs},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.archive).toStdString());
        EXPECT_EQ(ZipFolder(path(c.archive), path(u"para"_qs), u"*.*"_qs, u"*.txt"_qs, {}, {}, {},
                            u"last argument"_qs),
                  QString());
        EXPECT_EQ(entryNames(c.archive), c.names);
        EXPECT_EQ(GetZipComment(path(c.archive)), c.comment);
    }
    // An empty fourth argument leaves a paragraph archive without comment.
    EXPECT_EQ(ZipFolder(path(u"p.qxp"_qs), path(u"para"_qs), u"*.*"_qs, {}, {}, {}, {},
                        u"last argument"_qs),
              QString());
    // The last argument does not step in when the fourth one is empty.
    EXPECT_EQ(GetZipComment(path(u"p.qxp"_qs)), QString());
}

TEST_F(ZipUnzipTest, ZipFolder_NothingToStoreGivesAnEmptyArchiveWithItsComment)
{
    ASSERT_TRUE(QDir().mkpath(path(u"empty"_qs)));
    // The file in the archive's place is not a ZIP. It must be replaced, not opened and extended.
    write(u"empty.wga"_qs, "previous archive");
    EXPECT_EQ(ZipFolder(path(u"empty.wga"_qs), path(u"empty"_qs), u"*.*"_qs, {}, {}, {}, {},
                        u"Nothing yet"_qs),
              QString());
    // An empty list proves a readable archive, since entryNames returns its marker for anything
    // that libzip cannot open.
    EXPECT_EQ(entryNames(u"empty.wga"_qs), QStringList());
    EXPECT_EQ(GetZipComment(path(u"empty.wga"_qs)), u"Nothing yet"_qs);
    EXPECT_EQ(UnzipFiles(path(u"empty.wga"_qs), path(u"out"_qs), {}, {}, u"*.*"_qs, {}), QString());
}

TEST_F(ZipUnzipTest, ZipFolder_FailureKeepsThePreviousArchive)
{
    // Random content stays near 300000 bytes when packed, well above the limit of 65536, so the
    // write is bound to fail.
    write(u"site/big.bin"_qs, randomBytes(300000));
    write(u"site/small.txt"_qs, "small");
    const QByteArray previous = "previous archive";
    write(u"backup.wga"_qs, previous);

    // A full disk is the one failure reported by a fixed text.
    {
        // The limit ends with this block, so the failures tested after it come from their own
        // causes and not from a lack of room.
        ScopedFileSizeLimit diskFull(64 * 1024);
        EXPECT_EQ(ZipFolder(path(u"backup.wga"_qs), path(u"site"_qs), u"*.*"_qs, {}, {}, {}, {},
                            u"comment"_qs),
                  u"DISK_FULL"_qs);
        // ZipAddFile fails under the same limit but with another text, so DISK_FULL can be
        // expected from ZipFolder and not from here.
        const QString error = ZipAddFile(path(u"backup.wga"_qs), path(u"site/big.bin"_qs));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_NE(error, u"DISK_FULL"_qs);
    }
    EXPECT_EQ(read(u"backup.wga"_qs), previous);

    // A cancelled write, from either progress callback.
    EXPECT_FALSE(ZipFolder(path(u"backup.wga"_qs), path(u"site"_qs), u"*.*"_qs, {},
                           [](double progress, bool &cancel) { cancel = progress > 0; }, {}, {}, {})
                     .isEmpty());
    EXPECT_EQ(read(u"backup.wga"_qs), previous);
    // This callback cancels at its first call, whatever the progress. The one before waits until
    // the overall progress is above 0, when work is under way.
    EXPECT_FALSE(ZipFolder(path(u"backup.wga"_qs), path(u"site"_qs), u"*.*"_qs, {}, {},
                           [](const QString &, double, bool &cancel) { cancel = true; }, {}, {})
                     .isEmpty());
    EXPECT_EQ(read(u"backup.wga"_qs), previous);

    // A missing base folder.
    EXPECT_FALSE(
        ZipFolder(path(u"backup.wga"_qs), path(u"missing"_qs), u"*.*"_qs, {}, {}, {}, {}, {})
            .isEmpty());
    EXPECT_EQ(read(u"backup.wga"_qs), previous);
    // Checked once after all the failures: none of them may leave an unfinished file beside the
    // archive.
    EXPECT_EQ(leftovers({}, {u"backup.wga"_qs}), QStringList());
}

TEST_F(ZipUnzipTest, ZipFolder_ReportsProgressOfEachFileAndOverall)
{
    write(u"site/a.txt"_qs, QByteArray(70000, 'a'));
    write(u"site/sub/b.txt"_qs, "b");
    // Below any valid progress, so a first report of 0 counts as ordered.
    double last = -1;
    bool ordered = true;
    QSet<QString> files;
    EXPECT_EQ(ZipFolder(
                  path(u"p.zip"_qs), path(u"site"_qs), u"*.*"_qs, {},
                  [&](double progress, bool &) {
                      // Once false it stays false, so a single step backwards anywhere fails the
                      // test. Equal values in a row are allowed.
                      ordered = ordered && progress >= last;
                      last = progress;
                  },
                  [&](const QString &name, double progress, bool &) {
                      // An exact comparison: each file has to end on precisely 100, not merely
                      // close to it.
                      if (progress == 100.0)
                          files.insert(name);
                  },
                  {}, {}),
              QString());
    EXPECT_TRUE(ordered);
    EXPECT_DOUBLE_EQ(last, 100.0);
    EXPECT_EQ(files, QSet<QString>({u"a.txt"_qs, u"sub/b.txt"_qs}));
}

TEST_F(ZipUnzipTest, ZipAddFile_StoresTheOneFileUnderItsName)
{
    // other.php lies in the same folder to show that just the named file is stored, and without
    // its folders.
    write(u"build/_iserv/page.php"_qs, QByteArray(2000, 'p'));
    write(u"build/_iserv/other.php"_qs, "o");
    write(u"kit.zip"_qs, "previous");
    EXPECT_EQ(ZipAddFile(path(u"kit.zip"_qs), path(u"build/_iserv/page.php"_qs)), QString());
    EXPECT_EQ(entryNames(u"kit.zip"_qs), QStringList{u"page.php"_qs});
    EXPECT_EQ(methods(u"kit.zip"_qs).value(u"page.php"_qs).first, ZIP_CM_DEFLATE);

    // Taken after a successful call, so the comparison below shows that a missing source leaves a
    // valid archive untouched.
    const QByteArray archive = read(u"kit.zip"_qs);
    EXPECT_FALSE(ZipAddFile(path(u"kit.zip"_qs), path(u"build/missing.php"_qs)).isEmpty());
    EXPECT_EQ(read(u"kit.zip"_qs), archive);
}

TEST_F(ZipUnzipTest, ZipFolder_WritesZip64RecordsWhenTheEntryCountNeedsThem)
{
    // One entry more than the classic end record can count.
    ASSERT_TRUE(QDir().mkpath(path(u"many"_qs)));
    // Counting from 0 to 0xFFFF inclusive makes 65536 empty files. With last.txt there are 65537,
    // the 0x10001 expected below. Each QFile closes at the end of its round, so the descriptors do
    // not pile up.
    for (int i = 0; i <= 0xFFFF; ++i) {
        QFile file(path(u"many/f%1.txt"_qs.arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    write(u"many/last.txt"_qs, "last");
    ASSERT_EQ(ZipFolder(path(u"many.zip"_qs), path(u"many"_qs), u"*.*"_qs, {}, {}, {}, {}, {}),
              QString());
    EXPECT_TRUE(ReadBytes(path(u"many.zip"_qs)).contains(QByteArray("PK\x06\x06", 4)));
    EXPECT_EQ(entryNames(u"many.zip"_qs).size(), 0x10001);
    // The mask picks one entry, which tests reading by way of the Zip64 records without unpacking
    // 65537 files.
    EXPECT_EQ(UnzipFiles(path(u"many.zip"_qs), path(u"out"_qs), {}, {}, u"last.txt"_qs, {}),
              QString());
    EXPECT_EQ(tree(u"out"_qs), QStringList{u"last.txt"_qs});
    EXPECT_EQ(read(u"out/last.txt"_qs), "last");
}

// Reading

TEST_F(ZipUnzipTest, UnzipFiles_MaskSelectsAFolderAndReplacesReadOnlyFiles)
{
    makeArchive(u"theme.wga"_qs, {{"Data/_frame/a.css", "new a"},
                                  {"Data/_frame/_work/b.png", "new b"},
                                  {"Data\\_frame\\c.txt", "new c"},
                                  {"Data/other.txt", "new other"},
                                  {"site13.xml", "<site/>"}});
    write(u"site/Data/_frame/a.css"_qs, "old a");
    // Read-only for its owner. Unpacking must replace the file all the same and leave it writable.
    ASSERT_TRUE(QFile::setPermissions(path(u"site/Data/_frame/a.css"_qs), QFile::ReadOwner));
    write(u"site/Data/other.txt"_qs, "old other");
    write(u"site/keep.txt"_qs, "keep");

    // The mask covers the folder and its subfolders, and it matches entries written with either
    // slash. Entries outside it leave existing files as they are, and files that the archive does
    // not know stay.
    EXPECT_EQ(
        UnzipFiles(path(u"theme.wga"_qs), path(u"site"_qs), {}, {}, u"Data\\_frame\\*.*"_qs, {}),
        QString());
    EXPECT_EQ(tree(u"site"_qs),
              QStringList({u"Data/_frame/_work/b.png"_qs, u"Data/_frame/a.css"_qs,
                           u"Data/_frame/c.txt"_qs, u"Data/other.txt"_qs, u"keep.txt"_qs}));
    EXPECT_EQ(read(u"site/Data/_frame/a.css"_qs), "new a");
    EXPECT_TRUE(QFileInfo(path(u"site/Data/_frame/a.css"_qs)).permissions() & QFile::WriteOwner);
    EXPECT_EQ(read(u"site/Data/_frame/_work/b.png"_qs), "new b");
    EXPECT_EQ(read(u"site/Data/other.txt"_qs), "old other");
}

TEST_F(ZipUnzipTest, UnzipFiles_RefusesEntriesThatWouldLeaveTheDestination)
{
    const QByteArray absolute = QFile::encodeName(path(u"outside/abs.txt"_qs));
    // Each entry leaves the destination in its own way: parent steps with either slash, a step
    // down followed by two up, an absolute path, a drive letter with and without a backslash, and
    // a link that points outside.
    const TTestEntry hostile[] = {
        {"../evil.txt", "x"},
        {"..\\evil.txt", "x"},
        {"a/../../evil.txt", "x"},
        {absolute, "x"},
        {"C:\\evil.txt", "x"},
        {"c:evil.txt", "x"},
        {"link", "../outside", ZIP_FL_ENC_GUESS, true},
    };
    ASSERT_TRUE(QDir().mkpath(path(u"outside"_qs)));
    for (const TTestEntry &entry : hostile) {
        SCOPED_TRACE(entry.name.constData());
        // The harmless entry comes first on purpose. If names were checked one by one during
        // unpacking, first.txt would be on the disk before the refusal.
        makeArchive(u"hostile.zip"_qs, {{"first.txt", "harmless"}, entry});
        // The destination is one level deeper than the tree that is checked, so "../evil.txt"
        // would land in dest and be seen there.
        const QString error =
            UnzipFiles(path(u"hostile.zip"_qs), path(u"dest/inner"_qs), {}, {}, u"*.*"_qs, {});
        EXPECT_FALSE(error.isEmpty());
        // Refused before anything was written.
        EXPECT_EQ(tree(u"dest"_qs), QStringList());
        EXPECT_EQ(tree(u"outside"_qs), QStringList());
        EXPECT_FALSE(QFileInfo::exists(path(u"evil.txt"_qs)));
    }
    // An entry that the mask leaves out cannot do harm.
    makeArchive(u"hostile.zip"_qs, {{"first.txt", "harmless"}, {"../evil.txt", "x"}});
    EXPECT_EQ(UnzipFiles(path(u"hostile.zip"_qs), path(u"dest"_qs), {}, {}, u"first.txt"_qs, {}),
              QString());
    EXPECT_EQ(tree(u"dest"_qs), QStringList{u"first.txt"_qs});
}

TEST_F(ZipUnzipTest, UnzipFiles_NeverWritesThroughLinksOutOfTheDestination)
{
    write(u"outside/secret.txt"_qs, "secret");
    write(u"dest/real/placeholder"_qs, "p");
    link(path(u"outside"_qs), u"dest/away"_qs);
    link(path(u"outside/secret.txt"_qs), u"dest/file.txt"_qs);
    // This link stays within the destination, unlike the two above, and must go on working.
    link(path(u"dest/real"_qs), u"dest/inside"_qs);

    makeArchive(u"a.zip"_qs, {{"away/x.txt", "x"}});
    EXPECT_FALSE(UnzipFiles(path(u"a.zip"_qs), path(u"dest"_qs), {}, {}, u"*.*"_qs, {}).isEmpty());
    // Here a subfolder would have to be made behind the link. tree() lists empty folders, so even
    // a bare "new" in outside would be noticed.
    makeArchive(u"a.zip"_qs, {{"away/new/x.txt", "x"}});
    EXPECT_FALSE(UnzipFiles(path(u"a.zip"_qs), path(u"dest"_qs), {}, {}, u"*.*"_qs, {}).isEmpty());
    EXPECT_EQ(tree(u"outside"_qs), QStringList{u"secret.txt"_qs});

    // A link in the file's place is replaced by the file; one that stays inside is followed.
    makeArchive(u"a.zip"_qs, {{"file.txt", "replaced"}, {"inside/y.txt", "y"}});
    EXPECT_EQ(UnzipFiles(path(u"a.zip"_qs), path(u"dest"_qs), {}, {}, u"*.*"_qs, {}), QString());
    EXPECT_FALSE(QFileInfo(path(u"dest/file.txt"_qs)).isSymLink());
    EXPECT_EQ(read(u"dest/file.txt"_qs), "replaced");
    // The link was replaced, not written through, so its former target keeps its content.
    EXPECT_EQ(read(u"outside/secret.txt"_qs), "secret");
    EXPECT_EQ(read(u"dest/real/y.txt"_qs), "y");
}

TEST_F(ZipUnzipTest, UnzipFiles_CapsTheUnpackedSize)
{
    // 4 MiB of zeros pack into a few KB, so the archive's own size tells nothing about what it
    // unpacks to.
    const QByteArray zeros(4 * 1024 * 1024, '\0');
    makeArchive(u"bomb.zip"_qs, {{"zeros.bin", zeros}});
    EXPECT_FALSE(UnzipFiles(path(u"bomb.zip"_qs), path(u"out"_qs), {}, {}, u"*.*"_qs, {}, 1 << 20)
                     .isEmpty());
    EXPECT_EQ(tree(u"out"_qs), QStringList());
    // The refusal names the archive as it is called, placeholders and all.
    const QString oddName = path(u"bomb %1.zip"_qs);
    ASSERT_TRUE(QFile::copy(path(u"bomb.zip"_qs), oddName));
    // The file's name itself contains "%1". A message that inserts the name and then calls arg()
    // again would put the next value into the name.
    EXPECT_EQ(
        UnzipFiles(oddName, path(u"out"_qs), {}, {}, u"*.*"_qs, {}, 1 << 20),
        QStringLiteral("The archive \"%1\" unpacks to more than 1048576 bytes.").arg(oddName));

    // A header that understates the size does not get past the cap either.
    QByteArray bytes = ReadBytes(path(u"bomb.zip"_qs));
    const QList<TCentralRecord> records = CentralDirectory(bytes);
    ASSERT_EQ(records.size(), 1);
    // Offset 24 in the central record and 22 in the local header hold the unpacked size. Both are
    // changed so that they agree. 1000 lies below the cap of 1048576, so a look at the declared
    // sizes alone would let the entry pass.
    SetLe32(bytes, records[0].offset + 24, 1000);
    SetLe32(bytes, records[0].localOffset + 22, 1000);
    WriteBytes(path(u"liar.zip"_qs), bytes);
    EXPECT_FALSE(UnzipFiles(path(u"liar.zip"_qs), path(u"out"_qs), {}, {}, u"*.*"_qs, {}, 1 << 20)
                     .isEmpty());
    EXPECT_EQ(tree(u"out"_qs), QStringList());

    // The same archive unpacks without the last argument, so it was the cap that refused it and
    // not the content.
    EXPECT_EQ(UnzipFiles(path(u"bomb.zip"_qs), path(u"out"_qs), {}, {}, u"*.*"_qs, {}), QString());
    EXPECT_EQ(read(u"out/zeros.bin"_qs), zeros);
}

TEST_F(ZipUnzipTest, UnzipFiles_RefusesWhatTheDiskCannotHold_BeforeWritingAnything)
{
    // The hand-built archives declare their true sizes: this one unpacks as it says.
    WriteBombArchive(path(u"small.zip"_qs), {{"a/hello.txt", "hello", 0}, {"zeros.bin", {}, 2}});
    // "hello" has 5 bytes and zeros.bin 2 MiB, together 2097157 bytes.
    const qint64 declared = 5 + (2 << 20);
    // Room for the declared bytes is not enough, and neither is 1 MiB on top: a larger margin is
    // demanded. A free space of -1 means that it could not be found out, which must not stop the
    // unpacking.
    const struct
    {
        const char *name;
        qint64 free;
        bool unpacked;
    } cases[] = {
        {"exactly the declared bytes", declared, false},
        {"no margin to spare", declared + (1 << 20), false},
        {"plenty", qint64(1) << 30, true},
        {"unknown", -1, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Every round needs a missing destination, both to show that a refusal does not even make
        // the folder and to test which parent is measured.
        QDir(path(u"out"_qs)).removeRecursively();
        const ScopedFreeSpace disk(c.free);
        const QString result =
            UnzipFiles(path(u"small.zip"_qs), path(u"out/site"_qs), {}, {}, u"*.*"_qs, {});
        if (c.unpacked) {
            EXPECT_EQ(result, QString());
            EXPECT_EQ(read(u"out/site/a/hello.txt"_qs), "hello");
            EXPECT_EQ(read(u"out/site/zeros.bin"_qs), QByteArray(2 << 20, '\0'));
        } else {
            EXPECT_EQ(result, u"DISK_FULL"_qs);
            EXPECT_FALSE(QFileInfo::exists(path(u"out"_qs)));
        }
        // The destination does not exist yet: its nearest existing parent is measured.
        EXPECT_EQ(disk.askedFolders, QStringList{QDir::cleanPath(dir())});
    }

    // About 600 KB that unpack to 629 MB get past the overall cap, not past a smaller disk.
    WriteBombArchive(path(u"bomb.zip"_qs), BombEntries());
    EXPECT_LT(QFileInfo(path(u"bomb.zip"_qs)).size(), 1 << 20);
    // The last round above unpacked into this folder. It has to go, or the final check would find
    // it.
    QDir(path(u"out"_qs)).removeRecursively();
    // 512 MiB is about 537 MB, less than the 629 MB that the archive declares.
    const ScopedFreeSpace disk(qint64(512) << 20);
    // Were it not refused, the extraction would stop at a size that a test may write.
    const ScopedFileSizeLimit bounded(64 << 20);
    EXPECT_EQ(UnzipFiles(path(u"bomb.zip"_qs), path(u"out"_qs), {}, {}, u"*.*"_qs, {}),
              u"DISK_FULL"_qs);
    EXPECT_FALSE(QFileInfo::exists(path(u"out"_qs)));
}

TEST_F(ZipUnzipTest, MediaArchiveMaxUnpackedSize_GrowsWithTheArchive)
{
    const qint64 allowance = qint64(64) << 20;
    // Media is stored compressed already: an archive of it unpacks to about its own size, which
    // a sparse file stands for.
    QFile media(path(u"media.qxt"_qs));
    ASSERT_TRUE(media.open(QIODevice::WriteOnly));
    // Sets the length to 300 MiB without writing data. The file is no archive, so the limit has to
    // follow from its size and not from its entries. At least 64 + 300 = 364 MiB are expected.
    ASSERT_TRUE(media.resize(qint64(300) << 20));
    media.close();
    EXPECT_GE(MediaArchiveMaxUnpackedSize(path(u"media.qxt"_qs), allowance),
              allowance + (qint64(300) << 20));
    // A small archive gets little more than the allowance, far from what a bomb declares.
    WriteBombArchive(path(u"bomb.qxt"_qs), BombEntries());
    // Allows at most 8 MiB on top of the allowance, so the limit stays below 72 MiB for an archive
    // that declares 629 MB.
    EXPECT_LT(MediaArchiveMaxUnpackedSize(path(u"bomb.qxt"_qs), allowance), allowance + (8 << 20));
    EXPECT_FALSE(UnzipFiles(path(u"bomb.qxt"_qs), path(u"out"_qs), {}, {}, u"*.*"_qs, {},
                            MediaArchiveMaxUnpackedSize(path(u"bomb.qxt"_qs), allowance))
                     .isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(u"out"_qs)));
}

TEST_F(ZipUnzipTest, UnzipFiles_DamagedArchivesReportAnError)
{
    write(u"site/a.txt"_qs, randomBytes(20000));
    ASSERT_EQ(
        ZipFolder(path(u"good.zip"_qs), path(u"site"_qs), u"*.*"_qs, {}, {}, {}, {}, u"comment"_qs),
        QString());
    const QByteArray good = ReadBytes(path(u"good.zip"_qs));
    // Half of the file lacks the end record and the central directory, so the entries can no
    // longer be listed.
    WriteBytes(path(u"cut.zip"_qs), good.left(good.size() / 2));
    WriteBytes(path(u"notzip.zip"_qs), "plain text");

    for (const QString &name : {u"cut.zip"_qs, u"notzip.zip"_qs, u"missing.zip"_qs}) {
        SCOPED_TRACE((name).toStdString());
        EXPECT_FALSE(UnzipFiles(path(name), path(u"out"_qs), {}, {}, u"*.*"_qs, {}).isEmpty());
        EXPECT_EQ(tree(u"out"_qs), QStringList());
        // GetZipComment has no error text to return, as an empty string already stands for an
        // archive without comment. It throws instead.
        EXPECT_THROW(GetZipComment(path(name)), std::runtime_error);
    }
}

TEST_F(ZipUnzipTest, UnzipFiles_StopsAtTheFirstFailingEntry)
{
    // Stored without compression, so the text can be found in the archive and a changed byte
    // leaves the entry readable. Just the checksum tells that it is wrong.
    makeArchive(u"damaged.zip"_qs,
                {{"a.txt", "first entry", ZIP_FL_ENC_GUESS, false, ZIP_CM_STORE},
                 {"b.txt", "second entry", ZIP_FL_ENC_GUESS, false, ZIP_CM_STORE},
                 {"c.txt", "third entry", ZIP_FL_ENC_GUESS, false, ZIP_CM_STORE}});
    QByteArray bytes = ReadBytes(path(u"damaged.zip"_qs));
    const qsizetype data = bytes.indexOf("second entry");
    ASSERT_GT(data, 0);
    // Same length, one letter different, so all offsets and sizes still hold.
    bytes[data] = 'S';
    WriteBytes(path(u"damaged.zip"_qs), bytes);
    write(u"out/b.txt"_qs, "previous b");

    EXPECT_FALSE(
        UnzipFiles(path(u"damaged.zip"_qs), path(u"out"_qs), {}, {}, u"*.*"_qs, {}).isEmpty());
    EXPECT_EQ(read(u"out/a.txt"_qs), "first entry");
    // The earlier file survives, so new content may not take its place before its checksum has
    // been verified. c.txt is missing from the tree below because unpacking ended at b.txt.
    EXPECT_EQ(read(u"out/b.txt"_qs), "previous b");
    EXPECT_EQ(tree(u"out"_qs), QStringList({u"a.txt"_qs, u"b.txt"_qs}));
}

TEST_F(ZipUnzipTest, UnzipFiles_FullDiskKeepsThePreviousFile)
{
    makeArchive(u"a.zip"_qs, {{"big.bin", randomBytes(200000)}});
    write(u"out/big.bin"_qs, "previous");
    {
        // 200000 random bytes cannot fit into 4096, so the write fails partway through the file.
        ScopedFileSizeLimit diskFull(4096);
        EXPECT_FALSE(
            UnzipFiles(path(u"a.zip"_qs), path(u"out"_qs), {}, {}, u"*.*"_qs, {}).isEmpty());
    }
    EXPECT_EQ(read(u"out/big.bin"_qs), "previous");
    EXPECT_EQ(leftovers(u"out"_qs, {u"big.bin"_qs}), QStringList());
}

TEST_F(ZipUnzipTest, Names_UnflaggedAreOemFlaggedAreUtf8)
{
    // "é" is 0x82 and "ø" 0x9B in CP850 (0x9B would be "¢" in CP437).
    makeArchive(u"old.zip"_qs,
                {{"caf\x82.txt", "1", ZIP_FL_ENC_CP437},
                 {"Data\\\x9b.txt", "2", ZIP_FL_ENC_CP437},
                 {"\xc3\xa9t\xc3\xa9.txt", "3", ZIP_FL_ENC_UTF_8},
                 {"plain.txt", "4"}},
                "Cafe");
    // A comment written by an older version, in the ANSI code page.
    QByteArray bytes = ReadBytes(path(u"old.zip"_qs));
    // The comment forms the very end of the archive, which makes its last letter the last byte.
    // Replacing one byte by one keeps the stored comment length right.
    ASSERT_TRUE(bytes.endsWith("Cafe"));
    // In the Western code page 0xE9 is "é". Standing alone at the end it is not valid UTF-8, so
    // the reader has to fall back to the code page.
    bytes[bytes.size() - 1] = '\xe9';
    WriteBytes(path(u"old.zip"_qs), bytes);

    EXPECT_EQ(UnzipFiles(path(u"old.zip"_qs), path(u"out"_qs), {}, {}, u"*.*"_qs, {}), QString());
    EXPECT_EQ(tree(u"out"_qs),
              QStringList({u"Data/ø.txt"_qs, u"café.txt"_qs, u"plain.txt"_qs, u"été.txt"_qs}));
    EXPECT_EQ(GetZipComment(path(u"old.zip"_qs)), u"Café"_qs);

    // What we write: UTF-8 with the flag where a name is not ASCII, plain ASCII otherwise.
    write(u"site/été.txt"_qs, "e");
    write(u"site/plain.txt"_qs, "p");
    ASSERT_EQ(ZipFolder(path(u"new.zip"_qs), path(u"site"_qs), u"*.*"_qs, {}, {}, {}, {}, {}),
              QString());
    const QList<TCentralRecord> records = CentralDirectory(ReadBytes(path(u"new.zip"_qs)));
    ASSERT_EQ(records.size(), 2);
    for (const TCentralRecord &record : records) {
        const bool ascii = record.name == "plain.txt";
        EXPECT_EQ(record.name, ascii ? QByteArray("plain.txt") : u"été.txt"_qs.toUtf8());
        // 0x800 marks a name as UTF-8. It must be set for "été.txt" and clear for "plain.txt".
        EXPECT_EQ((record.flags & 0x800) != 0, !ascii) << record.name.data();
    }
}

TEST_F(ZipUnzipTest, UnzipFiles_AsksForThePasswordUntilItFitsOrTheFileIsSkipped)
{
    write(u"site/a.txt"_qs, QByteArray(1000, 'a'));
    write(u"site/b.txt"_qs, QByteArray(1000, 'b'));
    ASSERT_EQ(
        ZipFolder(path(u"locked.wga"_qs), path(u"site"_qs), u"*.*"_qs, {}, {}, {}, u"right"_qs, {}),
        QString());

    // A wrong password that passes the one-byte check of the classic encryption.
    QByteArray lucky;
    {
        int error = 0;
        zip_t *archive =
            zip_open(QFile::encodeName(path(u"locked.wga"_qs)).constData(), ZIP_RDONLY, &error);
        ASSERT_NE(archive, nullptr);
        const zip_int64_t index = zip_name_locate(archive, "a.txt", 0);
        // The check compares one byte, so about one wrong password in 256 passes. 100000 tries
        // make a hit practically certain.
        for (int i = 0; i < 100000 && lucky.isEmpty(); ++i) {
            const QByteArray candidate = "wrong" + QByteArray::number(i);
            // libzip opens the entry once the check byte fits. The content is not read here, so a
            // false match goes unnoticed, and that is what the test is after.
            if (zip_file_t *file = zip_fopen_index_encrypted(archive, zip_uint64_t(index), 0,
                                                             candidate.constData())) {
                zip_fclose(file);
                lucky = candidate;
            }
        }
        zip_discard(archive);
        ASSERT_FALSE(lucky.isEmpty());
    }

    struct Case
    {
        QStringList answers; // "" ends with a skip
        QStringList files;
        bool ok;
        int asked;
    };
    // In the second case "wrong" and an empty answer each lead to another question, and "right"
    // then serves both files: 3 questions. The lucky password passes the check but not the
    // content, so a second question follows. In the last case a.txt is asked for twice and
    // skipped, then b.txt is asked for anew: 3 again. Skipping is not an error.
    const Case cases[] = {
        {{u"right"_qs}, {u"a.txt"_qs, u"b.txt"_qs}, true, 1},
        {{u"wrong"_qs, {}, u"right"_qs}, {u"a.txt"_qs, u"b.txt"_qs}, true, 3},
        {{QString::fromLatin1(lucky), u"right"_qs}, {u"a.txt"_qs, u"b.txt"_qs}, true, 2},
        {{u"wrong"_qs, u"skip"_qs, u"skip"_qs}, {}, true, 3},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE((c.answers.join(u", "_qs)).toStdString());
        const QString out = u"out%1"_qs.arg(++round);
        // An earlier a.txt shows whether a skipped or wrongly deciphered file was left alone.
        write(out + u"/a.txt"_qs, "previous");
        int asked = 0;
        const QString result = UnzipFiles(path(u"locked.wga"_qs), path(out), {}, {}, u"*.*"_qs,
                                          [&](const QString &, QString &newPassword, bool &skip) {
                                              // Beyond the end of the list the answer is a skip,
                                              // so a reader that keeps asking gives a wrong count
                                              // instead of looping forever.
                                              const QString answer =
                                                  c.answers.value(asked++, u"skip"_qs);
                                              skip = answer == u"skip"_qs;
                                              newPassword = answer;
                                          });
        EXPECT_EQ(result.isEmpty(), c.ok) << result.toStdString();
        EXPECT_EQ(asked, c.asked);
        for (const QString &name : c.files)
            EXPECT_EQ(read(out + u'/' + name), read(u"site/"_qs + name)) << name.toStdString();
        if (c.files.isEmpty()) {
            EXPECT_EQ(read(out + u"/a.txt"_qs), "previous");
        }
    }

    // Without a password callback an enciphered entry is an error.
    EXPECT_FALSE(
        UnzipFiles(path(u"locked.wga"_qs), path(u"out9"_qs), {}, {}, u"*.*"_qs, {}).isEmpty());
    EXPECT_EQ(tree(u"out9"_qs), QStringList());
}

TEST_F(ZipUnzipTest, UnzipFiles_EncipheredEntryOfAnUnknownMethodFailsWithoutAPassword)
{
    write(u"site/a.txt"_qs, QByteArray(1000, 'a'));
    ASSERT_EQ(
        ZipFolder(path(u"locked.zip"_qs), path(u"site"_qs), u"*.*"_qs, {}, {}, {}, u"right"_qs, {}),
        QString());
    const QByteArray good = ReadBytes(path(u"locked.zip"_qs));
    const QList<TCentralRecord> records = CentralDirectory(good);
    ASSERT_EQ(records.size(), 1);
    ASSERT_NE(records[0].flags & 1, 0); // enciphered
    // Imploding, a method of old archivers that libzip cannot read.
    constexpr quint16 imploded = 6;
    // Makes sure that the premise holds: were libzip able to read this method, the first case
    // would test nothing.
    ASSERT_FALSE(zip_compression_method_supported(imploded, 0));

    // The same field sits 2 bytes later in the central record than in the local header. The
    // encryption case adds to the existing flags, so the entry still counts as enciphered.
    const struct
    {
        const char *what;
        qsizetype centralField, localField; // offsets in the central and the local header
        quint16 value;
    } cases[] = {
        {"compression", 10, 8, imploded},
        // The flag of the strong encryption, which libzip cannot undo.
        {"encryption", 8, 6, quint16(records[0].flags | 0x40)},
    };
    int round = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy each round, so the two changes do not add up.
        QByteArray bytes = good;
        // Both headers get the same value. Otherwise the entry could fail because they disagree
        // and not because of the method.
        for (const qsizetype at :
             {records[0].offset + c.centralField, records[0].localOffset + c.localField}) {
            // Low byte first: the method 6 is written as 06 00.
            bytes[at] = char(c.value & 0xFF);
            bytes[at + 1] = char(c.value >> 8);
        }
        WriteBytes(path(u"odd.zip"_qs), bytes);
        const QString out = u"out%1"_qs.arg(++round);
        int asked = 0;
        // The callback would give the right password, so a failure cannot be blamed on the answer.
        const QString result = UnzipFiles(path(u"odd.zip"_qs), path(out), {}, {}, u"*.*"_qs,
                                          [&](const QString &, QString &newPassword, bool &) {
                                              ++asked;
                                              newPassword = u"right"_qs;
                                          });
        // The text is checked as well, since a damaged entry or a wrong password would give an
        // error too.
        EXPECT_TRUE(result.contains(u"not supported"_qs)) << result.toStdString();
        // No password can make the entry readable, so none is asked for.
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(tree(out), QStringList());
    }
}

} // namespace sNKZipUnzip_test
