// zanvo-zipfolder <folder> <archive>
//
// Zips a folder of the data tree into an archive at build time, with the program's own zip code,
// so that archives the program ships (the default site template) are exactly what the program
// itself would write and read back. Every file of the folder and its sub-folders is taken; the
// archive has no password and no comment, and replaces an existing one.

#include "SharedUni/sNKZipUnzip.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <exception>

static int fail(const QString &message)
{
    std::fprintf(stderr, "zanvo-zipfolder: %s\n", qPrintable(message));
    return 1;
}

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 3) {
        std::fprintf(stderr, "usage: zanvo-zipfolder <folder> <archive>\n");
        return 2;
    }
    const QString &folder = arguments[1];
    const QString &archive = arguments[2];
    try {
        if (!QFileInfo(folder).isDir())
            return fail(QStringLiteral("\"%1\" is not a folder").arg(folder));
        const QString archiveFolder = QFileInfo(archive).absolutePath();
        if (!QDir().mkpath(archiveFolder))
            return fail(QStringLiteral("cannot create the folder \"%1\"").arg(archiveFolder));
        const QString error = ZipFolder(archive, folder, QStringLiteral("*.*"), QString(), {}, {},
                                        QString(), QString());
        if (!error.isEmpty()) {
            // A half-written archive must not pass for a built one in the next build.
            QFile::remove(archive);
            return fail(QStringLiteral("cannot write \"%1\": %2").arg(archive, error));
        }
    } catch (const std::exception &error) {
        QFile::remove(archive);
        return fail(QString::fromLocal8Bit(error.what()));
    }
    return 0;
}
