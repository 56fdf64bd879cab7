#pragma once

// The notification mail to the site's contacts, without widgets: its recipients and the list the
// user confirms, the message itself, the SMTP sending, and the contacts text that the export
// writes and the import reads back.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct TNotifyContact
{
    QString name;
    QString email;
    bool operator==(const TNotifyContact &) const = default;
};

// Our own mail domain: mail to our addresses would only come back to us as noise, so it is
// never part of a notification.
inline constexpr char16_t kMakerMailDomain[] = u"zanvo.com";
bool IsMakerAddress(const QString &email);

// The confirmation list: at most this many characters of it, then "...".
inline constexpr int kConfirmationListLength = 300;

struct TNotifyRecipients
{
    QStringList to;
    QStringList bcc;
    // One address and CR LF per recipient, cut as kConfirmationListLength says.
    QString confirmation;
    bool isEmpty() const { return to.isEmpty() && bcc.isEmpty(); }
    QStringList all() const { return to + bcc; }
};

// The contacts in their order, our own addresses left out; every address in blind copy with
// useBCC, else in To.
TNotifyRecipients NotifyRecipients(const QList<TNotifyContact> &contacts, bool useBCC);
QString CutConfirmationList(const QString &list);

// "https" in place of a leading "http" when the site is served over SSL is the caller's: this is
// the address as the site's generation gives it.
QString UnsubscribeAddress(const QString &siteUrl);

struct TNotifyMessage
{
    QString from;
    TNotifyRecipients recipients;
    QString subject;
    // As typed; line breaks CR LF or LF.
    QString text;
    // Both empty, or the unsubscribe link's label and address.
    QString unsubscribeLabel;
    QString unsubscribeUrl;
    QDateTime date;
};

// The text part: the text as typed, then the unsubscribe line when there is one.
QString NotifyPlainText(const TNotifyMessage &message);
// The HTML part: the text escaped, line breaks as <br>, the unsubscribe link escaped too.
QString NotifyHtmlText(const TNotifyMessage &message);
// A header value in RFC 2047 encoded words when it is not plain ASCII.
QByteArray EncodeMailHeader(const QString &value);
// The whole message: headers (no To with blind copies only), a multipart/alternative body of a
// UTF-8 text/plain part and a UTF-8 text/html part, each in base64, lines ending CR LF.
QByteArray BuildNotifyMessage(const TNotifyMessage &message);

struct TSmtpParams
{
    QString host;
    int port = 25;
    // The port whose connection is encrypted from the start ("smtps://"); the others start plain
    // and turn to TLS with STARTTLS.
    int implicitTlsPort = 465;
    bool auth = false;
    QString user;
    QString password;
    int connectTimeoutMs = 30000;
    int wholeTimeoutMs = 180000;
};

// Sends the message over SMTP: port 465 with TLS from the start, any other port with STARTTLS,
// required when logging in (the login then never travels in clear) and used when offered
// otherwise. The server's certificate and name are checked against the trusted authorities of
// the HTTPS requests (SetHTTPCAFile). Empty on success, else the error as the user reads it: it
// names the server, never the login or the password.
QString SendSmtpMail(const TSmtpParams &params, const QString &from, const QStringList &recipients,
                     const QByteArray &message);

// The contacts text: one line per contact in order, CR LF between lines and none after the
// last. A line is the address, or with names the name in double quotes (its '"' and '\' escaped
// with a backslash), a blank and the address in angle brackets.
QString ContactsText(const QList<TNotifyContact> &contacts, bool addressesOnly);

// One line of an imported file: the contact it gives, the address in lower case and checked,
// the name the part before "@" when the line has none; nothing for a line of 5 characters or
// fewer or one without a valid address.
std::optional<TNotifyContact> ParseContactLine(const QString &line);
