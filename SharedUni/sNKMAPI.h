#pragma once

// Hands one e-mail to the user's own mail program, which shows it in its compose window: the
// desktop's mail hand-off (xdg-email) receives the subject, the body, the recipients and the
// attachments. Nothing leaves the computer until the user sends it from the mail program.

#include <QObject>
#include <QString>
#include <QStringList>

// The result codes of Send (LastError), with the meaning they have for every mail hand-off.
inline constexpr int SUCCESS_SUCCESS = 0;
inline constexpr int MAPI_USER_ABORT = 1; // also: no mail hand-off installed, or it cannot start
inline constexpr int MAPI_E_FAILURE = 2;
inline constexpr int MAPI_E_ATTACHMENT_NOT_FOUND = 11;
inline constexpr int MAPI_E_ATTACHMENT_OPEN_FAILURE = 12;
inline constexpr int MAPI_E_TEXT_TOO_LARGE = 18;
inline constexpr int MAPI_E_INVALID_RECIPS = 25;

// The text of a result code, as error messages show it ("Attachment not found"); "Unknown Error
// Code: " and the number for codes without a text.
QString MAPIErrorText(int code);

class TNKMAPIMail : public QObject
{
public:
    // The owner (may be null) frees the mail with itself.
    explicit TNKMAPIMail(QObject *AOwner = nullptr);

    const QString &Subject() const { return FSubject; }
    void SetSubject(const QString &AValue) { FSubject = AValue; }
    // Plain text; line breaks are kept.
    const QString &Body() const { return FBody; }
    void SetBody(const QString &AValue) { FBody = AValue; }
    // The mail program always sends from its own account: the sender is kept but not handed on.
    const QString &SenderName() const { return FSenderName; }
    void SetSenderName(const QString &AValue) { FSenderName = AValue; }
    const QString &SenderAddress() const { return FSenderAddress; }
    void SetSenderAddress(const QString &AValue) { FSenderAddress = AValue; }

    // One recipient per line. "CC:" starts a copy recipient, "BCC:" a blind copy recipient (the
    // prefixes in any case, removed); any other line is a main recipient. Blanks around the
    // address are dropped, and a line without an address is passed over.
    const QStringList &Recipients() const { return FRecipients; }
    QStringList &Recipients() { return FRecipients; }
    void SetRecipients(const QStringList &AValue) { FRecipients = AValue; }
    // Paths of the files to attach; each must be a readable file.
    const QStringList &Attachments() const { return FAttachments; }
    QStringList &Attachments() { return FAttachments; }
    void SetAttachments(const QStringList &AValue) { FAttachments = AValue; }
    // Display names of the attachments by position. The mail program names attachments after
    // their files, so these are kept but not handed on.
    const QStringList &AttachmentNames() const { return FAttachmentNames; }
    QStringList &AttachmentNames() { return FAttachmentNames; }
    void SetAttachmentNames(const QStringList &AValue) { FAttachmentNames = AValue; }

    // The mail program always shows its compose window, whatever these say: the user sends the
    // mail from there. The address book is the mail program's, consulted as the user writes, and
    // a read receipt is the mail program's option.
    bool EditDialog() const { return FEditDialog; }
    void SetEditDialog(bool AValue) { FEditDialog = AValue; }
    bool ResolveNames() const { return FResolveNames; }
    void SetResolveNames(bool AValue) { FResolveNames = AValue; }
    bool RequestReceipt() const { return FRequestReceipt; }
    void SetRequestReceipt(bool AValue) { FRequestReceipt = AValue; }

    // The result code of the last Send.
    int LastError() const { return FLastError; }

    // Hands the mail to the mail program and waits until the hand-off ends, the interface staying
    // alive meanwhile. True when the mail program took the mail; otherwise LastError says why:
    // MAPI_USER_ABORT when no mail hand-off is installed, MAPI_E_ATTACHMENT_NOT_FOUND or
    // MAPI_E_ATTACHMENT_OPEN_FAILURE for an attachment that is missing or cannot be read,
    // MAPI_E_INVALID_RECIPS for a main recipient that is no mail address (it must hold "@" and
    // must not start with "-" or "mailto:"), MAPI_E_TEXT_TOO_LARGE for a subject or body beyond
    // what a program may be handed, MAPI_E_FAILURE when the hand-off failed. Nothing is handed on
    // when a recipient or an attachment is refused.
    bool Send();

private:
    QString FSubject;
    QString FBody;
    QString FSenderName;
    QString FSenderAddress;
    QStringList FRecipients;
    QStringList FAttachments;
    QStringList FAttachmentNames;
    bool FEditDialog = true;
    bool FResolveNames = false;
    bool FRequestReceipt = false;
    int FLastError = 0;
};
