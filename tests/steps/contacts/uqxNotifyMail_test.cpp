/*
 * Checks the notification mail from its recipient list to its delivery over SMTP. Recipients go
 * through NotifyRecipients into a TNotifyMessage, BuildNotifyMessage turns that into raw mail
 * bytes, and SendSmtpMail hands those bytes to a server with a separate list of envelope
 * recipients. Small helpers take the raw bytes apart again, so the tests compare decoded headers
 * and parts instead of encoded text. The sending tests talk to a loopback sink that records the
 * conversation, and they share the process-wide CA file, which their fixture sets before each test
 * and clears after it.
 */
#include "steps/contacts/uqxNotifyMail.h"

#include "SharedUni/sNKUtilsHttp.h"

#include "support/HttpServer.h"
#include "support/SmtpSink.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace uqxNotifyMail_test {

using namespace Qt::StringLiterals;

namespace {

// The header block of a message, unfolded, one "Name: value" a line.
QStringList Headers(const QByteArray &mail)
{
    const QByteArray head = mail.left(mail.indexOf("\r\n\r\n"));
    QString text = QString::fromUtf8(head);
    // A line break followed by a blank or tab continues the header above it, so it has to be
    // joined before the split: "Subject: a\r\n b" becomes the single line "Subject: a b".
    text.replace(QRegularExpression(u"\r\n[ \t]+"_s), u" "_s);
    return text.split(u"\r\n"_s);
}

// Returns the value of the first header with that name. A missing header gives an empty string,
// the same as a header without a value.
QString Header(const QByteArray &mail, const QString &name)
{
    for (const QString &line : Headers(mail)) {
        // The colon and blank belong to the prefix, so "To" cannot match a longer name that starts
        // the same way. They are also the 2 characters skipped after the name.
        if (line.startsWith(name + u": "_s, Qt::CaseInsensitive))
            return line.mid(name.size() + 2);
    }
    return {};
}

// The decoded text of the message's part of that content type.
QString Part(const QByteArray &mail, const QByteArray &type)
{
    // The charset is part of the searched text, which takes the search past the multipart header
    // at the top of the mail to the part itself.
    const qsizetype at = mail.indexOf("Content-Type: " + type);
    if (at < 0)
        return {};
    const qsizetype body = mail.indexOf("\r\n\r\n", at) + 4;
    // The next boundary line ends the body. Base64 has no "-" in its alphabet, so the encoded body
    // cannot contain this sequence itself.
    const qsizetype end = mail.indexOf("\r\n--", body);
    // The default base64 decoding skips characters outside the alphabet, so the line breaks of a
    // wrapped body do no harm.
    return QString::fromUtf8(QByteArray::fromBase64(mail.mid(body, end - body)));
}

// Encoded words decoded (B encoding only, the one the sender writes).
QString DecodeWords(const QString &value)
{
    QString result;
    static const QRegularExpression word(u"=\\?UTF-8\\?B\\?([^?]*)\\?="_s,
                                         QRegularExpression::CaseInsensitiveOption);
    // The bytes of all words are joined before the UTF-8 decoding, so a character whose bytes fall
    // into two words still decodes. The folding blanks between the words are dropped on the way.
    QByteArray bytes;
    for (const QRegularExpressionMatch &m : word.globalMatch(value))
        bytes += QByteArray::fromBase64(m.captured(1).toLatin1());
    // A value without encoded words comes back unchanged, which lets callers pass plain ASCII
    // headers too.
    return bytes.isEmpty() ? value : QString::fromUtf8(bytes);
}

// A message to two people without an unsubscribe link. With bcc true both addresses are blind
// copies, with false both go to the To list.
TNotifyMessage SampleMessage(bool bcc)
{
    TNotifyMessage message;
    message.from = u"me@site.test"_s;
    message.recipients =
        NotifyRecipients({{u"Ann"_s, u"ann@a.test"_s}, {u"Bob"_s, u"bob@b.test"_s}}, bcc);
    message.subject = u"News"_s;
    message.text = u"Hello\r\nworld"_s;
    return message;
}

} // namespace

TEST(NotifyMailTest, RecipientsSkipOurDomainAndTheConfirmationListIsCut)
{
    const TNotifyRecipients to = NotifyRecipients(
        {{u"A"_s, u"a@x.test"_s}, {u"Us"_s, u"team@ZANVO.com"_s}, {u"B"_s, u"b@y.test"_s}}, false);
    // The middle address is dropped although its domain is partly in capitals, so the domain
    // comparison ignores case. The others keep their order.
    EXPECT_EQ(to.to, (QStringList{u"a@x.test"_s, u"b@y.test"_s}));
    EXPECT_TRUE(to.bcc.isEmpty());
    // Each address in the confirmation ends with its own line break, the last one included.
    EXPECT_EQ(to.confirmation, u"a@x.test\r\nb@y.test\r\n"_s);

    // Each address has 21 characters and its line break 2 more, so 40 of them make 920 characters,
    // enough to force the cut. The zero padding keeps them all the same length.
    QList<TNotifyContact> many;
    for (int i = 0; i < 40; ++i)
        many.append({QString(), u"person%1@example.test"_s.arg(i, 2, 10, QChar(u'0'))});
    const TNotifyRecipients bcc = NotifyRecipients(many, true);
    EXPECT_TRUE(bcc.to.isEmpty());
    EXPECT_EQ(bcc.bcc.size(), 40);
    // The three dots come on top of the length limit and do not count towards it. Only the
    // confirmation text is cut; the 40 recipients stay complete.
    ASSERT_EQ(bcc.confirmation.size(), kConfirmationListLength + 3);
    EXPECT_TRUE(bcc.confirmation.endsWith(u"..."_s));
    EXPECT_TRUE(bcc.confirmation.startsWith(u"person00@example.test\r\nperson01"_s));
    // Exactly 300 characters stay as they are.
    EXPECT_EQ(CutConfirmationList(QString(300, u'x')), QString(300, u'x'));
}

TEST(NotifyMailTest, MessageHeadersAndParts)
{
    TNotifyMessage message = SampleMessage(true);
    message.subject = u"Été €"_s;
    message.text = u"<b>& \"tags\"\r\nline two"_s;
    message.unsubscribeLabel = u"Leave <here>"_s;
    message.unsubscribeUrl = u"https://site.test/_iserv/mailinglist/unsubscribe.php?a=1&b=2"_s;
    const QByteArray mail = BuildNotifyMessage(message);

    // Blind copies only: no To header at all.
    EXPECT_EQ(Header(mail, u"To"_s), QString());
    // Blind addresses belong in the SMTP envelope only. Written into the mail, they would be
    // readable by everyone who receives it.
    EXPECT_FALSE(mail.contains("ann@a.test"));
    const QString subject = Header(mail, u"Subject"_s);
    // A raw accented letter would survive the UTF-8 decoding in Headers, so its absence shows that
    // the subject was encoded.
    EXPECT_FALSE(subject.contains(u'É'));
    EXPECT_EQ(DecodeWords(subject), u"Été €"_s);
    EXPECT_TRUE(Header(mail, u"Content-Type"_s).startsWith(u"multipart/alternative"_s));
    for (const QString &line : Headers(mail)) {
        // 998 is the mail standard's limit for one line without its line break. The lines are
        // unfolded here, so a header that passes also passes in its shorter folded pieces.
        EXPECT_LT(line.size(), 998) << line.toStdString();
    }

    // The text part carries the message unescaped, then a blank line, a row of dashes and the
    // label with its address. That row cannot end the search in Part early, because the body is
    // still base64 at that point.
    const QString text = Part(mail, "text/plain; charset=utf-8");
    EXPECT_TRUE(
        text.startsWith(u"<b>& \"tags\"\r\nline two\r\n\r\n----------------\r\nLeave <here> "
                        u"https://site.test/"_s))
        << text.toStdString();
    const QString html = Part(mail, "text/html; charset=utf-8");
    // In the HTML part the angle brackets and the ampersand are escaped, the quotes stay as they
    // are, and a line break becomes a br element.
    EXPECT_TRUE(html.contains(u"&lt;b&gt;&amp; \"tags\"<br>line two"_s)) << html.toStdString();
    EXPECT_FALSE(html.contains(u"<b>"_s));
    // The ampersand inside the link address needs escaping as well, because it stands in an HTML
    // attribute.
    EXPECT_TRUE(html.contains(u"<a href=\"https://site.test/_iserv/mailinglist/unsubscribe.php"
                              u"?a=1&amp;b=2\">Leave &lt;here&gt;</a>"_s))
        << html.toStdString();

    // With To recipients the header lists them; without an unsubscribe label no link.
    const QByteArray plain = BuildNotifyMessage(SampleMessage(false));
    EXPECT_EQ(Header(plain, u"To"_s), u"ann@a.test, bob@b.test"_s);
    EXPECT_FALSE(Part(plain, "text/html; charset=utf-8").contains(u"<a "_s));
    // Without a link the text ends exactly where the message ends, with no dashes and no extra
    // line break.
    EXPECT_EQ(Part(plain, "text/plain; charset=utf-8"), u"Hello\r\nworld"_s);
    // Compared without DecodeWords: a pure ASCII subject has to stay readable in the raw header.
    EXPECT_EQ(Header(plain, u"Subject"_s), u"News"_s);
}

TEST(NotifyMailTest, LongSubjectsFoldIntoShortEncodedWords)
{
    // One repeat takes 16 bytes in UTF-8, so twelve make 192 bytes or 256 base64 characters. That
    // cannot fit into one encoded word, so the header has to be split.
    const QString subject = QString(u"àéîõü 😀 "_s).repeated(12);
    const QByteArray encoded = EncodeMailHeader(subject);
    for (const QByteArray &line : encoded.split('\n')) {
        // 75 characters is the standard's limit for one encoded word. Trimming removes the
        // carriage return and the blank that starts a folded line, which are not part of the word.
        EXPECT_LE(line.trimmed().size(), 75);
    }
    EXPECT_EQ(DecodeWords(QString::fromLatin1(encoded)), subject);
}

TEST(NotifyMailTest, ContactLinesParseAsTheExportWritesThem)
{
    struct Case
    {
        QString line;
        std::optional<TNotifyContact> contact;
    };
    // Without a quoted name, the part before the @ becomes the name. Addresses are trimmed and put
    // in lower case while a quoted name keeps its capitals, and a backslash inside the quotes
    // protects a quote or another backslash.
    const Case cases[] = {
        {u"a@b.c"_s, std::nullopt}, // 5 characters: skipped
        {u"ab@cd.ef"_s, TNotifyContact{u"ab"_s, u"ab@cd.ef"_s}},
        {u"<jo@site.fr>"_s, TNotifyContact{u"jo"_s, u"jo@site.fr"_s}},
        {u"  JO@Site.FR  "_s, TNotifyContact{u"jo"_s, u"jo@site.fr"_s}},
        {u"\"Name\" <A@B.CD>"_s, TNotifyContact{u"Name"_s, u"a@b.cd"_s}},
        {u"\"Dupont, \\\"Jo\\\" \\\\ fils\" <jo@dupont.fr>"_s,
         TNotifyContact{u"Dupont, \"Jo\" \\ fils"_s, u"jo@dupont.fr"_s}},
        {u"not an address"_s, std::nullopt},
        {u"\"Unclosed <a@b.cd>"_s, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        const std::optional<TNotifyContact> got = ParseContactLine(c.line);
        // Has to be an ASSERT: the comparisons below read c.contact whenever a contact was parsed,
        // which is valid only if both sides agree.
        ASSERT_EQ(got.has_value(), c.contact.has_value());
        if (got) {
            EXPECT_EQ(got->name, c.contact->name);
            EXPECT_EQ(got->email, c.contact->email);
        }
    }

    // The first name ends in a backslash on purpose. Written without doubling, it would escape the
    // closing quote and the line could not be read back.
    const QList<TNotifyContact> contacts{{u"Élodie \"Lo\" \\"_s, u"lo@x.test"_s},
                                         {u"Bob"_s, u"bob@y.test"_s}};
    const QString text = ContactsText(contacts, false);
    EXPECT_EQ(text, u"\"Élodie \\\"Lo\\\" \\\\\" <lo@x.test>\r\n\"Bob\" <bob@y.test>"_s);
    QList<TNotifyContact> back;
    // A line that fails to parse becomes an empty contact, so it shows up as a difference in the
    // final comparison.
    for (const QString &line : text.split(u"\r\n"_s))
        back.append(ParseContactLine(line).value_or(TNotifyContact{}));
    EXPECT_EQ(back, contacts);
    // With true as the second argument only the bare addresses are written, without names or
    // brackets.
    EXPECT_EQ(ContactsText({contacts.at(1)}, true), u"bob@y.test"_s);
    EXPECT_EQ(ContactsText({}, false), QString());
}

// The SMTP sending against the loopback sink.
class SmtpSendTest : public ::testing::Test
{
protected:
    // The sink's certificate is accepted only through this CA file. The setting outlives a test,
    // so TearDown clears it for the tests that follow.
    void SetUp() override { SetHTTPCAFile(TestHttpServer::caFile()); }
    void TearDown() override { SetHTTPCAFile(QString()); }
};

TEST_F(SmtpSendTest, SendingTable)
{
    enum class Port { StartTls, Implicit };
    struct Case
    {
        const char *what;
        SmtpSink::Mode mode;
        Port port;
        bool auth;
        QString password;
        QStringList recipients;
        bool sent;
        // Text the error has to contain when sending fails; not read for rows that succeed.
        const char *errorPart;
    };
    const QStringList two{u"ann@a.test"_s, u"bob@b.test"_s};
    const Case cases[] = {
        {"587 with a login", SmtpSink::Mode::StartTls, Port::StartTls, true, SmtpSink::password(),
         two, true, ""},
        {"465", SmtpSink::Mode::StartTls, Port::Implicit, true, SmtpSink::password(), two, true,
         ""},
        {"no login", SmtpSink::Mode::StartTls, Port::StartTls, false, QString(), two, true, ""},
        {"wrong password", SmtpSink::Mode::StartTls, Port::StartTls, true, u"wrong-Pa55"_s, two,
         false, "refused the user name or the password"},
        {"refused recipient", SmtpSink::Mode::Refuse, Port::StartTls, false, QString(), two, false,
         "550"},
        {"no STARTTLS with a login", SmtpSink::Mode::NoTls, Port::StartTls, true,
         SmtpSink::password(), two, false, "STARTTLS"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new sink for each row, so its transcript and messages hold this one conversation only.
        SmtpSink sink(c.mode);
        ASSERT_TRUE(sink.isRunning()) << sink.errorString().toStdString();
        TSmtpParams params;
        params.host = u"localhost"_s;
        // The sink's free port stands in for 465.
        params.port = c.port == Port::Implicit ? sink.implicitTlsPort() : sink.port();
        // Set for every row: the port equals it in the "465" row only, and the other rows start in
        // plain text and depend on STARTTLS.
        params.implicitTlsPort = sink.implicitTlsPort();
        params.auth = c.auth;
        // The user is filled in even for rows without a login, so the auth flag alone has to
        // decide whether one is sent.
        params.user = SmtpSink::user();
        params.password = c.password;
        params.connectTimeoutMs = 5000;
        params.wholeTimeoutMs = 20000;
        TNotifyMessage message = SampleMessage(true);
        message.recipients.bcc = c.recipients;
        const QString error =
            SendSmtpMail(params, message.from, c.recipients, BuildNotifyMessage(message));
        const QStringList transcript = sink.transcript();
        if (c.sent) {
            EXPECT_EQ(error, QString());
            // An ASSERT, because reading the first envelope below needs the message to exist.
            ASSERT_EQ(sink.messages().size(), 1);
            EXPECT_EQ(sink.envelopes().at(0),
                      (QStringList{u"FROM:<me@site.test>"_s, u"TO:<ann@a.test>"_s,
                                   u"TO:<bob@b.test>"_s}));
        } else {
            EXPECT_TRUE(error.contains(QLatin1StringView(c.errorPart))) << error.toStdString();
            EXPECT_TRUE(error.contains(u"localhost"_s)) << error.toStdString();
            // One refused recipient stops the whole mail; nothing is delivered to the others.
            EXPECT_TRUE(sink.messages().isEmpty());
        }
        // Never the login in a message, never a login over a plain channel.
        EXPECT_FALSE(error.contains(SmtpSink::password()));
        EXPECT_FALSE(error.contains(SmtpSink::user()));
        for (const QString &line : transcript) {
            if (line.startsWith(u"plain "_s)) {
                // The 6 characters skipped are the "plain " mark in front of the command.
                EXPECT_FALSE(line.mid(6).startsWith(u"AUTH"_s, Qt::CaseInsensitive))
                    << line.toStdString();
            }
        }
        // Keeps the position of the last AUTH and requires it after STARTTLS. If no login was
        // sent, auth stays -1 and the comparison fails, so the check cannot pass by accident.
        if (c.auth && c.port == Port::StartTls && c.mode == SmtpSink::Mode::StartTls) {
            const qsizetype tls = transcript.indexOf(u"plain STARTTLS"_s);
            qsizetype auth = -1;
            for (qsizetype i = 0; i < transcript.size(); ++i) {
                if (transcript.at(i).startsWith(u"tls AUTH"_s))
                    auth = i;
            }
            EXPECT_GE(tls, 0);
            EXPECT_GT(auth, tls);
        }
        // The connection is upgraded even when there is no password to protect, as long as the
        // server offers it.
        if (!c.auth && c.mode != SmtpSink::Mode::NoTls) {
            EXPECT_TRUE(transcript.contains(u"plain STARTTLS"_s));
        }
    }
}

TEST_F(SmtpSendTest, UntrustedCertificateAndBadServerAreRefused)
{
    SmtpSink sink;
    ASSERT_TRUE(sink.isRunning()) << sink.errorString().toStdString();
    // Undoes what SetUp did, so the sink's certificate has no known issuer and the TLS handshake
    // has to fail.
    SetHTTPCAFile(QString());
    TSmtpParams params;
    params.host = u"localhost"_s;
    params.port = sink.port();
    params.auth = true;
    params.user = SmtpSink::user();
    params.password = SmtpSink::password();
    params.connectTimeoutMs = 5000;
    const QString error = SendSmtpMail(params, u"me@site.test"_s, {u"a@b.test"_s}, "x\r\n");
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(sink.messages().isEmpty());
    // The login must not appear on either channel, neither before the failed handshake nor as a
    // fallback after it.
    for (const QString &line : sink.transcript()) {
        EXPECT_FALSE(line.contains(u"AUTH"_s)) << line.toStdString();
    }

    // A host that carries a login of its own is turned down as not valid.
    params.host = u"user:pw@localhost"_s;
    EXPECT_TRUE(
        SendSmtpMail(params, u"me@site.test"_s, {u"a@b.test"_s}, "x\r\n").contains(u"not valid"_s));
}

TEST_F(SmtpSendTest, ASilentServerEndsWithinTheBound)
{
    // In SMTP the server speaks first, so a listener that accepts and stays silent keeps the
    // client waiting for the greeting.
    TestHttpServer silent({}, TestHttpOptions{.mode = TestHttpMode::NeverAnswer});
    ASSERT_TRUE(silent.isListening());
    TSmtpParams params;
    params.host = u"127.0.0.1"_s;
    params.port = silent.port();
    params.connectTimeoutMs = 1000;
    params.wholeTimeoutMs = 1500;
    QElapsedTimer timer;
    timer.start();
    const QString error = SendSmtpMail(params, u"me@site.test"_s, {u"a@b.test"_s}, "x\r\n");
    EXPECT_FALSE(error.isEmpty());
    // Far above the 1500 ms limit, so a slow machine does not fail the test while an endless wait
    // still does.
    EXPECT_LT(timer.elapsed(), 10000);
}

} // namespace uqxNotifyMail_test
