// Extracts any bytes as a zip archive into a folder, under the program's default cap and under
// the cap of media archives. Whatever the archive says, nothing lands outside the destination,
// no link is made, and the files written stay within the cap.

#include "FuzzSupport.h"

#include "SharedUni/sNKZipUnzip.h"

#include <QDirIterator>
#include <QFileInfo>

#include <stdexcept>

namespace {

// Checks what one extraction left in the scratch folder: only the archive beside the
// destination, and inside it plain files and folders of at most `cap` bytes in all.
void checkExtraction(const QString &scratch, const QString &destination, qint64 cap,
                     const QString &result)
{
    const QStringList beside = QDir(scratch).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    FUZZ_CHECK(beside == (QStringList{QStringLiteral("archive.zip"), QStringLiteral("out")}) ||
                   beside == QStringList{QStringLiteral("archive.zip")},
               QStringLiteral("written beside the destination: ") +
                   beside.join(QStringLiteral(", ")) + QStringLiteral(" (result: ") + result +
                   QLatin1Char(')'));
    qint64 total = 0;
    QDirIterator it(destination,
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        FUZZ_CHECK(!entry.isSymLink(), QStringLiteral("link extracted: ") + entry.filePath());
        FUZZ_CHECK(entry.isFile() || entry.isDir(),
                   QStringLiteral("neither file nor folder: ") + entry.filePath());
        if (entry.isFile())
            total += entry.size();
    }
    FUZZ_CHECK(total <= cap, QStringLiteral("%1 bytes extracted under a cap of %2")
                                 .arg(QString::number(total), QString::number(cap)));
}

void extract(const QString &scratch, const QString &archive, qint64 cap)
{
    const QString destination = scratch + QStringLiteral("/out");
    QDir(destination).removeRecursively();
    const auto skipEnciphered = [](const QString &, QString &, bool &skipFile) { skipFile = true; };
    const QString result =
        UnzipFiles(archive, destination, {}, {}, QStringLiteral("*.*"), skipEnciphered, cap);
    checkExtraction(scratch, destination, cap, result);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    zanvo_fuzz::InitProcess(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString scratch = zanvo_fuzz::Scratch();
    const QString archive = scratch + QStringLiteral("/archive.zip");
    zanvo_fuzz::WriteFile(archive, zanvo_fuzz::Input(data, size));

    try {
        (void)GetZipComment(archive);
    } catch (const std::runtime_error &) {
        // Not an archive: extraction has to say so as well.
    }
    extract(scratch, archive, ZIP_DEFAULT_MAX_UNPACKED_SIZE);
    extract(scratch, archive, MediaArchiveMaxUnpackedSize(archive, 64 * 1024));
    return 0;
}
