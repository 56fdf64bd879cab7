// zanvo-encipher <pass phrase> <source> <target>
//
// Enciphers one template of the data tree at build time, with the program's own cipher code, so
// that the template sources stay reviewable plain text while the program gets the enciphered
// form. The target deciphers to exactly the text the program reads from the plain source:
//
// - The source is read as the program reads a template: UTF-8, line breaks made CR LF, the
//   break after the last line dropped.
// - What is enciphered are the text's UTF-8 bytes, each taken as one Windows-1252 character.
//   That is the form the template reader decodes when asked to decode UTF-8, which it must be
//   for every template holding non-ASCII text; for ASCII text the form changes nothing.
// - The target holds one line of base64, without a line break.
//
// A source that already deciphers with the pass phrase is refused: the build would otherwise
// encipher it twice.

#include "SharedUni/sNKCodePages.h"
#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKUtilsScript.h"
#include "SharedUni/sNKUtilsTextFile.h"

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
    std::fprintf(stderr, "zanvo-encipher: %s\n", qPrintable(message));
    return 1;
}

static bool deciphers(const QString &text, const QString &passPhrase)
{
    // A failure gives the input and the empty text for the two failure choices; success gives
    // the same plain text for both.
    return !text.isEmpty() && DecryptString(text, passPhrase, false, false) ==
                                  DecryptString(text, passPhrase, false, true);
}

int main(int argc, char *argv[])
{
    const QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 4) {
        std::fprintf(stderr, "usage: zanvo-encipher <pass phrase> <source> <target>\n");
        return 2;
    }
    const QString &passPhrase = arguments[1];
    const QString &source = arguments[2];
    const QString &target = arguments[3];
    try {
        if (!QFileInfo(source).isFile())
            return fail(QStringLiteral("\"%1\" is not a file").arg(source));
        const QString text = ReadTextFileEnc(source, TEncoding::UTF8);
        if (deciphers(text, passPhrase))
            return fail(QStringLiteral("\"%1\" is already enciphered").arg(source));

        const QString bytesAsAnsi = DecodeText(text.toUtf8(), TEncoding::ANSI);
        const QString folder = QFileInfo(target).absolutePath();
        if (!QDir().mkpath(folder))
            return fail(QStringLiteral("cannot create the folder \"%1\"").arg(folder));
        if (!WriteCipheredFile(target, bytesAsAnsi, passPhrase))
            return fail(QStringLiteral("cannot write \"%1\"").arg(target));
        if (ReadCipheredFile(target, passPhrase, true, true) != text) {
            QFile::remove(target);
            return fail(QStringLiteral("\"%1\" does not read back as its source").arg(target));
        }
    } catch (const std::exception &error) {
        return fail(QString::fromLocal8Bit(error.what()));
    }
    return 0;
}
