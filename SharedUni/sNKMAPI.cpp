#include "SharedUni/sNKMAPI.h"

#include "SharedUni/sNKUtilsOS.h"
#include "SharedUni/sNKUtilsProcess.h"

#include <QFileInfo>
#include <QStandardPaths>

QString MAPIErrorText(int code)
{
    switch (code) {
    case 1:
        return QStringLiteral("User cancelled request");
    case 2:
        return QStringLiteral("General MAPI failure");
    case 3:
        return QStringLiteral("Logon failure");
    case 4:
        return QStringLiteral("Disk full");
    case 5:
        return QStringLiteral("Insufficient memory");
    case 6:
        return QStringLiteral("Access denied");
    case 8:
        return QStringLiteral("Too many sessions");
    case 9:
        return QStringLiteral("Too many files open");
    case 10:
        return QStringLiteral("Too many recipients");
    case 11:
        return QStringLiteral("Attachment not found");
    case 12:
        return QStringLiteral("Failed to open attachment");
    case 13:
        return QStringLiteral("Failed to write attachment");
    case 14:
        return QStringLiteral("Unknown recipient");
    case 15:
        return QStringLiteral("Invalid recipient type");
    case 16:
        return QStringLiteral("No messages");
    case 17:
        return QStringLiteral("Invalid message");
    case 18:
        return QStringLiteral("Text too large.");
    case 19:
        return QStringLiteral("Invalid session");
    case 20:
        return QStringLiteral("Type not supported");
    case 21:
        return QStringLiteral("Ambiguous recipient");
    case 22:
        return QStringLiteral("Message in use");
    case 23:
        return QStringLiteral("Network failure");
    case 24:
        return QStringLiteral("Invalid edit fields");
    case 25:
        return QStringLiteral("Invalid recipients");
    case 26:
        return QStringLiteral("Not supported");
    default:
        return QStringLiteral("Unknown Error Code: %1").arg(code);
    }
}

TNKMAPIMail::TNKMAPIMail(QObject *AOwner)
    : QObject(AOwner)
{}

// The system refuses to start a program with one argument this long (bytes with the final NUL).
static constexpr qsizetype maxArgumentBytes = 128 * 1024;

static bool StartsWithPrefix(const QString &line, QLatin1StringView prefix)
{
    return line.startsWith(prefix, Qt::CaseInsensitive);
}

// The hand-off reads a main recipient as an address only when it holds "@"; one starting with
// "-" would be read as an option, and one starting with "mailto:" as a whole mail address with
// fields of its own (attachments included), which a contact's address must never be able to add.
static bool IsHandOffAddress(const QString &address)
{
    return address.contains(QLatin1Char('@')) && !address.startsWith(QLatin1Char('-')) &&
           !StartsWithPrefix(address, QLatin1StringView("mailto:"));
}

// The result code for the exit code of the mail hand-off.
static int ResultForHandOffExit(int exitCode)
{
    switch (exitCode) {
    case 0:
        return SUCCESS_SUCCESS;
    case 2: // a file to attach does not exist
        return MAPI_E_ATTACHMENT_NOT_FOUND;
    case 3: // no mail program to hand the mail to
        return MAPI_USER_ABORT;
    case 5: // a file to attach cannot be read
        return MAPI_E_ATTACHMENT_OPEN_FAILURE;
    default:
        return MAPI_E_FAILURE;
    }
}

bool TNKMAPIMail::Send()
{
    const auto result = [this](int code) {
        FLastError = code;
        return code == SUCCESS_SUCCESS;
    };

    // The texts reach the hand-off as UTF-8, whatever the user's locale says.
    QStringList arguments{QStringLiteral("--utf8")};
    QStringList mainRecipients;
    for (const QString &line : std::as_const(FRecipients)) {
        QString option;
        QString address = line;
        if (StartsWithPrefix(line, QLatin1StringView("CC:"))) {
            option = QStringLiteral("--cc");
            address = line.mid(3);
        } else if (StartsWithPrefix(line, QLatin1StringView("BCC:"))) {
            option = QStringLiteral("--bcc");
            address = line.mid(4);
        }
        address = address.trimmed();
        if (address.isEmpty())
            continue;
        if (!option.isEmpty()) {
            arguments << option << address;
        } else if (IsHandOffAddress(address)) {
            mainRecipients.append(address);
        } else {
            return result(MAPI_E_INVALID_RECIPS);
        }
    }

    // The hand-off refuses an empty subject or body: they are left out instead.
    if (!FSubject.isEmpty())
        arguments << QStringLiteral("--subject") << FSubject;
    // The hand-off writes every line break as CR LF itself: a CR of ours would be doubled.
    if (!FBody.isEmpty()) {
        QString body = FBody;
        body.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        arguments << QStringLiteral("--body") << body;
    }

    for (const QString &attachment : std::as_const(FAttachments)) {
        const QFileInfo file(attachment);
        if (attachment.isEmpty() || !file.exists() || !file.isFile())
            return result(MAPI_E_ATTACHMENT_NOT_FOUND);
        if (!file.isReadable())
            return result(MAPI_E_ATTACHMENT_OPEN_FAILURE);
        arguments << QStringLiteral("--attach") << file.absoluteFilePath();
    }
    arguments << mainRecipients;

    for (const QString &argument : std::as_const(arguments)) {
        if (argument.toUtf8().size() >= maxArgumentBytes)
            return result(MAPI_E_TEXT_TOO_LARGE);
    }

    const QString handOff = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (handOff.isEmpty()) {
        DebugLog(QStringLiteral("Mail hand-off: xdg-email is not installed"));
        return result(MAPI_USER_ABORT);
    }

    QStringList messages;
    QString errorText;
    const int exitCode =
        RunProcessCaptured(handOff, arguments, &messages, QString(), nullptr, {}, &errorText);
    if (exitCode == -1) {
        DebugLog(QStringLiteral("Mail hand-off: ") + errorText.simplified());
        return result(MAPI_USER_ABORT);
    }
    if (exitCode != 0)
        DebugLog(QStringLiteral("Mail hand-off: xdg-email ended with %1: %2")
                     .arg(exitCode)
                     .arg(messages.join(QLatin1Char(' '))));
    return result(ResultForHandOffExit(exitCode));
}
