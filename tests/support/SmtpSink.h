#pragma once

// A loopback SMTP server (tests/support/smtp-sink.py) for the mail tests:
//
//   SmtpSink sink;                               // STARTTLS offered, logins after TLS only
//   ASSERT_TRUE(sink.isRunning()) << sink.errorString().toStdString();
//   SetHTTPCAFile(TestHttpServer::caFile());     // its certificate is of the test authority
//   ... send to 127.0.0.1:sink.port() (or sink.implicitTlsPort() for TLS from the start) ...
//   sink.messages();   // every message as received, in order
//   sink.transcript(); // every command line, each "tls ..." or "plain ..."
//
// The login it accepts is user() / password(). Modes: StartTls (the usual server), NoTls (no
// STARTTLS, AUTH offered in clear, as a careless server would), Refuse (every recipient refused);
// a recipient with "refused" in its address is refused in every mode. The server needs
// /usr/bin/python3 and the openssl program; without them isRunning() is false.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class SmtpSink
{
public:
    enum class Mode { StartTls, NoTls, Refuse };
    explicit SmtpSink(Mode mode = Mode::StartTls);
    ~SmtpSink();
    SmtpSink(const SmtpSink &) = delete;
    SmtpSink &operator=(const SmtpSink &) = delete;

    bool isRunning() const { return m_port != 0; }
    QString errorString() const { return m_error; }
    quint16 port() const { return m_port; }
    quint16 implicitTlsPort() const { return m_tlsPort; }
    static QString user() { return QStringLiteral("sender@sink.test"); }
    static QString password() { return QStringLiteral("s3cret-Pa55"); }

    QList<QByteArray> messages() const;
    // The envelope of each message: the sender line, then one line per recipient.
    QList<QStringList> envelopes() const;
    QStringList transcript() const;

private:
    QTemporaryDir m_folder;
    QProcess m_process;
    quint16 m_port = 0;
    quint16 m_tlsPort = 0;
    QString m_error;
};
