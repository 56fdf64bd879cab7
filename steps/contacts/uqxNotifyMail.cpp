/*
 * Prepares a notification to a site's contacts and sends it by SMTP, and writes and reads contacts
 * as text. NotifyRecipients sorts the contacts into To or blind copies, BuildNotifyMessage turns
 * the message into MIME bytes, and SendSmtpMail hands such bytes to libcurl. The blind copies
 * appear nowhere in the built message, so SendSmtpMail must get the complete recipient list
 * separately. ContactsText and ParseContactLine are a pair: the quoting that one writes is undone
 * by the other.
 */
#include "steps/contacts/uqxNotifyMail.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsText.h"
#include "locale/uqxTranslate.h"

#include <QFile>
#include <QRandomGenerator>
#include <QUrl>
#include <QUuid>

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

using namespace Qt::StringLiterals;

bool IsMakerAddress(const QString &email)
{
    return email.contains(u"@"_s + QStringView(kMakerMailDomain).toString(), Qt::CaseInsensitive);
}

QString CutConfirmationList(const QString &list)
{
    // A list of 300 characters is shown whole; one of 301 becomes 303 with the dots. The cut may
    // fall inside an address, but it shortens only the displayed text, not the recipients.
    if (list.size() <= kConfirmationListLength)
        return list;
    return list.left(kConfirmationListLength) + u"..."_s;
}

TNotifyRecipients NotifyRecipients(const QList<TNotifyContact> &contacts, bool useBCC)
{
    TNotifyRecipients result;
    QString list;
    for (const TNotifyContact &contact : contacts) {
        if (contact.email.isEmpty() || IsMakerAddress(contact.email))
            continue;
        list += contact.email + u"\r\n"_s;
        (useBCC ? result.bcc : result.to).append(contact.email);
    }
    result.confirmation = CutConfirmationList(list);
    return result;
}

QString UnsubscribeAddress(const QString &siteUrl)
{
    QString url = siteUrl;
    while (url.endsWith(u'/'))
        url.chop(1);
    return url + u"/_iserv/mailinglist/unsubscribe.php"_s;
}

QString NotifyPlainText(const TNotifyMessage &message)
{
    QString text = message.text;
    if (!message.unsubscribeLabel.isEmpty() && !message.unsubscribeUrl.isEmpty())
        text += u"\r\n\r\n----------------\r\n"_s + message.unsubscribeLabel + u' ' +
                message.unsubscribeUrl;
    return text;
}

QString NotifyHtmlText(const TNotifyMessage &message)
{
    QString text = message.text;
    // CR LF has to go first: if lone CRs were turned first, each CR LF would end up as two line
    // breaks.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    // The break tags are put in after the escaping, which would otherwise turn them into visible
    // text.
    QString html = HTMLEscapeText(text, QString()).replace(u'\n', u"<br>"_s);
    if (!message.unsubscribeLabel.isEmpty() && !message.unsubscribeUrl.isEmpty())
        html += u"<br><br><hr><a href=\""_s + HTMLEscapeAttr(message.unsubscribeUrl) + u"\">"_s +
                HTMLEscapeText(message.unsubscribeLabel, u"<br>"_s) + u"</a>"_s;
    return u"<!DOCTYPE html>\r\n<html><head><meta charset=\"utf-8\"></head><body>"_s + html +
           u"</body></html>"_s;
}

QByteArray EncodeMailHeader(const QString &value)
{
    // Control characters count as not plain, so a CR or LF in a subject ends up inside base64 and
    // cannot start a header line of its own.
    bool plain = true;
    for (QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7e) {
            plain = false;
            break;
        }
    }
    // ASCII text holding "=?" is encoded as well, because a mail reader could take it for an
    // encoded word and decode it.
    if (plain && !value.contains(u"=?"_s))
        return value.toLatin1();
    // Encoded words of at most 75 characters, never cutting a character's UTF-8 bytes apart.
    QByteArray result;
    QByteArray chunk;
    const auto flush = [&] {
        if (chunk.isEmpty())
            return;
        // Decoders drop the white space between neighbouring encoded words, so the folding adds no
        // blank to the text.
        if (!result.isEmpty())
            result += "\r\n ";
        result += "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < value.size(); ++i) {
        // A surrogate pair is taken as one unit, since half a pair has no valid UTF-8 form.
        qsizetype n = value.at(i).isHighSurrogate() && i + 1 < value.size() ? 2 : 1;
        const QByteArray bytes = value.mid(i, n).toUtf8();
        // 45 bytes become 60 base64 characters, and the 12 of "=?UTF-8?B?" and "?=" make 72. With
        // 48 bytes it would be 64 + 12 = 76, one over the limit.
        if (chunk.size() + bytes.size() > 45)
            flush();
        chunk += bytes;
        i += n - 1;
    }
    flush();
    return result;
}

static QByteArray base64Lines(const QByteArray &bytes)
{
    const QByteArray encoded = bytes.toBase64();
    QByteArray result;
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        result += encoded.mid(i, 76) + "\r\n";
    return result;
}

static QByteArray addressList(const QStringList &addresses)
{
    QByteArray result;
    for (const QString &address : addresses) {
        // Each address after the first goes on a folded line, whose leading blank marks it as part
        // of the same header.
        if (!result.isEmpty())
            result += ",\r\n ";
        result += address.toUtf8();
    }
    return result;
}

QByteArray BuildNotifyMessage(const TNotifyMessage &message)
{
    // The boundary cannot turn up inside a part, because base64 has no "_". The "=" in it is why
    // the header below puts it in quotes.
    const QByteArray boundary = "=_zanvo_" + QUuid::createUuid().toByteArray(QUuid::Id128) + "_";
    const QString domain = message.from.section(u'@', 1);
    QByteArray mail;
    const QDateTime date = message.date.isValid() ? message.date : QDateTime::currentDateTime();
    mail += "Date: " + date.toString(Qt::RFC2822Date).toLatin1() + "\r\n";
    mail += "From: <" + message.from.toUtf8() + ">\r\n";
    // Blind copies only: the header stays away, so that no contact sees another.
    if (!message.recipients.to.isEmpty())
        mail += "To: " + addressList(message.recipients.to) + "\r\n";
    mail += "Subject: " + EncodeMailHeader(message.subject) + "\r\n";
    mail += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::Id128) + '@' +
            (domain.isEmpty() ? QByteArray("localhost") : domain.toUtf8()) + ">\r\n";
    mail += "MIME-Version: 1.0\r\n";
    mail += "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\r\n\r\n";
    const auto part = [&](const char *type, const QString &text) {
        mail += "--" + boundary + "\r\n";
        mail += QByteArray("Content-Type: ") + type + "; charset=utf-8\r\n";
        mail += "Content-Transfer-Encoding: base64\r\n\r\n";
        mail += base64Lines(text.toUtf8());
    };
    // In multipart/alternative the last part a reader can show is the preferred one, so the plain
    // text goes before the HTML.
    part("text/plain", NotifyPlainText(message));
    part("text/html", NotifyHtmlText(message));
    mail += "--" + boundary + "--\r\n";
    return mail;
}

namespace {

// The reading position in the message during a transfer. It does not own the bytes, which have to
// outlive curl_easy_perform.
struct TUpload
{
    const QByteArray *bytes = nullptr;
    qsizetype sent = 0;
};

// Read callback for libcurl: copies the next piece and returns its length; 0 tells libcurl that
// the message is complete. With 40000 bytes and a buffer of 16384 the calls return 16384, 16384,
// 7232 and 0.
size_t readUpload(char *buffer, size_t size, size_t count, void *user)
{
    auto *upload = static_cast<TUpload *>(user);
    const qsizetype left = upload->bytes->size() - upload->sent;
    const qsizetype n = std::min<qsizetype>(left, qsizetype(size * count));
    if (n > 0) {
        std::copy_n(upload->bytes->constData() + upload->sent, n, buffer);
        upload->sent += n;
    }
    return size_t(n);
}

void ensureCurl()
{
    static std::once_flag once;
    // call_once makes threads that send their first mail at the same time wait for one single
    // initialisation.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

} // namespace

QString SendSmtpMail(const TSmtpParams &params, const QString &from, const QStringList &recipients,
                     const QByteArray &message)
{
    const QString host = params.host.trimmed();
    const auto failure = [&host](const QString &reason) {
        return FormatText(_("The mail could not be sent through the server %s: %s"),
                          QStringList{host, reason});
    };
    // These characters would change how the URL built below is split into user, host and path.
    if (host.isEmpty() || host.contains(u'/') || host.contains(u'@') || host.contains(u' '))
        return failure(_("the server address is not valid"));
    if (recipients.isEmpty())
        return failure(_("no recipient"));
    ensureCurl();
    CURL *easy = curl_easy_init();
    if (!easy)
        return failure(QString::fromLatin1(curl_easy_strerror(CURLE_FAILED_INIT)));

    // A port outside 1 to 65535 falls back to 25, and the URL scheme follows from the port that
    // results.
    const int port = params.port > 0 && params.port < 65536 ? params.port : 25;
    const QByteArray url = QByteArray(port == params.implicitTlsPort ? "smtps://" : "smtp://") +
                           QUrl::toAce(host) + ':' + QByteArray::number(port);
    const QByteArray fromBytes = '<' + from.toUtf8() + '>';
    const QByteArray caFile = QFile::encodeName(HTTPCAFile());
    const QByteArray user = params.user.toUtf8();
    const QByteArray password = params.password.toUtf8();
    // libcurl keeps pointers to this buffer, to the recipient list and to upload, so all three
    // must live until the transfer is over. The text options it copies.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_slist *rcpt = nullptr;
    for (const QString &recipient : recipients)
        rcpt = curl_slist_append(rcpt, ('<' + recipient.toUtf8() + '>').constData());
    TUpload upload{&message, 0};

    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // A login needs the encrypted channel: without STARTTLS the sending stops before AUTH.
    curl_easy_setopt(
        easy, CURLOPT_USE_SSL,
        long(params.auth || port == params.implicitTlsPort ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(params.connectTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(params.wholeTimeoutMs));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    if (params.auth) {
        curl_easy_setopt(easy, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(easy, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(easy, CURLOPT_MAIL_FROM, fromBytes.constData());
    curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, rcpt);
    curl_easy_setopt(easy, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(easy, CURLOPT_READDATA, &upload);
    curl_easy_setopt(easy, CURLOPT_UPLOAD, 1L);

    const CURLcode code = curl_easy_perform(easy);
    curl_slist_free_all(rcpt);
    curl_easy_cleanup(easy);
    if (code == CURLE_OK)
        return {};
    // libcurl may leave the buffer empty, and then the general text for the code stands in.
    QString reason = QString::fromUtf8(errorBuffer).trimmed();
    if (reason.isEmpty())
        reason = QString::fromLatin1(curl_easy_strerror(code));
    if (code == CURLE_USE_SSL_FAILED)
        reason = _("the server offers no encrypted connection (STARTTLS), so the login was not "
                   "sent");
    else if (code == CURLE_LOGIN_DENIED)
        reason = _("the server refused the user name or the password");
    // A server may echo what it was sent: neither part of the login reaches the message.
    if (!password.isEmpty())
        reason.replace(params.password, u"***"_s);
    // The password is masked before the user name: with the name "shop" and the password
    // "shop2024", the other order would leave "***2024", which no longer matches the password.
    if (params.user.size() > 2)
        reason.replace(params.user, u"***"_s);
    return failure(reason);
}

QString ContactsText(const QList<TNotifyContact> &contacts, bool addressesOnly)
{
    QStringList lines;
    for (const TNotifyContact &contact : contacts) {
        if (addressesOnly) {
            lines << contact.email;
            continue;
        }
        QString name = contact.name;
        // Backslashes are doubled first; done second, the step would also double those just put
        // before the quotes.
        name.replace(u'\\', u"\\\\"_s).replace(u'"', u"\\\""_s);
        lines << u'"' + name + u"\" <"_s + contact.email + u'>';
    }
    return lines.join(u"\r\n"_s);
}

static QString withoutFirst(QString text, QChar c)
{
    const qsizetype at = text.indexOf(c);
    if (at >= 0)
        text.remove(at, 1);
    return text;
}

std::optional<TNotifyContact> ParseContactLine(const QString &line)
{
    if (line.size() <= 5)
        return std::nullopt;
    const QString s = line.trimmed();
    QString name, email;
    if (s.startsWith(u'"')) {
        // The quoted-name form that the export writes, its escapes undone.
        qsizetype i = 1;
        bool closed = false;
        for (; i < s.size(); ++i) {
            const QChar c = s.at(i);
            // A backslash takes over the next character as it stands, so an escaped quote does not
            // close the name.
            if (c == u'\\' && i + 1 < s.size()) {
                name += s.at(++i);
            } else if (c == u'"') {
                closed = true;
                ++i;
                break;
            } else {
                name += c;
            }
        }
        if (!closed)
            return std::nullopt;
        email = withoutFirst(withoutFirst(s.mid(i), u'<'), u'>').trimmed().toLower();
        name = name.trimmed();
    } else {
        const QString rest = withoutFirst(withoutFirst(s, u'<'), u'>').trimmed();
        const qsizetype open = rest.indexOf(u'"', 1);
        // Without a quoted name further on, the whole line is the address. Otherwise the name
        // stands between the quotes and the address after them, and text before the opening quote
        // is dropped.
        if (open < 0 || open == 1) {
            email = rest.toLower();
        } else {
            const qsizetype close = rest.indexOf(u'"', open + 1);
            if (close < 0)
                return std::nullopt;
            name = rest.mid(open + 1, close - open - 1).trimmed();
            email = rest.mid(close + 1).trimmed().toLower();
        }
    }
    if (!MatchesEmailPattern(email))
        return std::nullopt;
    if (name.isEmpty())
        name = email.left(email.indexOf(u'@'));
    return TNotifyContact{name, email};
}
