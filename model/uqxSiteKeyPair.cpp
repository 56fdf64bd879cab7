// The shop's key pair, made on this computer, and the site's unique id with the counter salt
// derived from it.
#include "model/uqxSite.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKUtilsProcess.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxSiteKeyFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <stdexcept>

static const char *const PrivateKeyFileName = "private_key.pem";
static const char *const PublicKeyFileName = "public_key.pem";
// The size of the RSA modulus of a new pair.
static const char *const KeyBitsOption = "rsa_keygen_bits:4096";

// The printed lines of a failed openssl run, without its progress marks.
static QString processReport(const QStringList &output)
{
    QStringList lines;
    for (const QString &line : output) {
        const QString trimmed = line.trimmed();
        bool progress = true;
        for (const QChar ch : trimmed)
            progress = progress && (ch == u'.' || ch == u'+' || ch == u'*');
        if (!trimmed.isEmpty() && !progress)
            lines << trimmed;
    }
    return lines.join(QStringLiteral(" "));
}

// Runs openssl with the arguments; the empty text or why it failed.
static QString runOpenSSL(const QString &program, const QStringList &arguments)
{
    QStringList output;
    QString errorText;
    const int exitCode =
        RunProcessCaptured(program, arguments, &output, QString(), nullptr, {}, &errorText);
    if (exitCode == 0)
        return QString();
    if (exitCode == -1)
        return errorText.trimmed();
    return QStringLiteral("openssl %1 (%2) %3")
        .arg(arguments.value(0), QString::number(exitCode), processReport(output))
        .trimmed();
}

QString TQxSite::GenerateKeys(bool RegenerateIfExists)
{
    const QString privateFile = FDirData + QLatin1String(PrivateKeyFileName);
    const QString publicFile = FDirData + QLatin1String(PublicKeyFileName);
    if (!RegenerateIfExists && QFileInfo::exists(privateFile) && QFileInfo::exists(publicFile))
        return QString();

    const QString failed = _("The key pair of the shop could not be made: %1");
    const QString program = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (program.isEmpty())
        return failed.arg(_("the program \"openssl\" is not installed."));
    // The new private key stays in a folder that only this user can enter (QTemporaryDir
    // creates it with mode 0700) until it is written into the data folder.
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/zanvo-keys-XXXXXX"));
    if (!work.isValid())
        return failed.arg(work.errorString());
    const QString newPrivate = work.filePath(QStringLiteral("private.pem"));
    const QString newPublic = work.filePath(QStringLiteral("public.pem"));
    QString error =
        runOpenSSL(program, {QStringLiteral("genpkey"), QStringLiteral("-algorithm"),
                             QStringLiteral("RSA"), QStringLiteral("-pkeyopt"),
                             QLatin1String(KeyBitsOption), QStringLiteral("-out"), newPrivate});
    if (error.isEmpty())
        error = runOpenSSL(program, {QStringLiteral("pkey"), QStringLiteral("-in"), newPrivate,
                                     QStringLiteral("-pubout"), QStringLiteral("-out"), newPublic});
    if (!error.isEmpty())
        return failed.arg(error);

    QByteArray privateBytes;
    QByteArray publicBytes;
    try {
        privateBytes = ReadFileBytes(newPrivate);
        publicBytes = ReadFileBytes(newPublic);
    } catch (const std::runtime_error &readError) {
        return failed.arg(QString::fromStdString(readError.what()));
    }
    if (!privateBytes.startsWith("-----BEGIN PRIVATE KEY-----") ||
        !publicBytes.startsWith("-----BEGIN PUBLIC KEY-----"))
        return failed.arg(_("openssl gave no key."));

    // A pair whose halves do not belong together is worse than none: a missing file makes the
    // next build try again.
    error = WriteSiteKeyFile(privateFile, privateBytes, 0600);
    if (error.isEmpty()) {
        error = WriteSiteKeyFile(publicFile, publicBytes, 0644);
        if (!error.isEmpty())
            QFile::remove(privateFile);
    }
    if (!error.isEmpty())
        return failed.arg(error);
    return QString();
}

// The text of a key file, empty when it is missing or cannot be read.
static QString readKeyFile(const QString &fileName)
{
    try {
        return ReadTextFileEnc(fileName, TEncoding::Auto);
    } catch (const std::runtime_error &) {
        qWarning("A key file of the site cannot be read: %s", qPrintable(fileName));
        return QString();
    }
}

QString TQxSite::GetPublicKey() const
{
    return readKeyFile(FDirData + QLatin1String(PublicKeyFileName));
}

QString TQxSite::GetPrivateKey() const
{
    return readKeyFile(FDirData + QLatin1String(PrivateKeyFileName));
}
