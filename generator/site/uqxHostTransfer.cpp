/*
 * Keeps one program-wide pointer to the runner of transfer scripts, with a failing runner behind
 * it, and builds the quoted arguments and the address such runs take.
 */
#include "generator/site/uqxHostTransfer.h"

#include "locale/uqxTranslate.h"

#include <QUrl>

TQxHostTransferRunner::~TQxHostTransferRunner() = default;

namespace {
// Stands in while the program has no transfer program: every run fails and says why.
class TNoTransferRunner : public TQxHostTransferRunner
{
public:
    QString ExecFTPScriptOnHost(const QString &, const QString &, const QString &,
                                const QString &) override
    {
        // Must not be empty: an empty result would read as a run without failures.
        return _("No file transfer program is available to reach the web host.") +
               QStringLiteral("\r\n");
    }
};

// Returned by reference, so the setter and the getter work on the same pointer.
TQxHostTransferRunner *&RegisteredRunner()
{
    static TQxHostTransferRunner *runner = nullptr;
    return runner;
}
} // namespace

TQxHostTransferRunner &HostTransferRunner()
{
    static TNoTransferRunner none;
    TQxHostTransferRunner *runner = RegisteredRunner();
    // A reference fetched earlier does not follow a later registration.
    return runner ? *runner : none;
}

void SetHostTransferRunner(TQxHostTransferRunner *runner)
{
    RegisteredRunner() = runner;
}

bool FitsTransferLine(const QString &text, TTransferValue kind)
{
    const bool quoted = kind == TTransferValue::Quoted;
    for (const QChar ch : text) {
        if (ch == u'\r' || ch == u'\n' || ch.unicode() == 0)
            return false;
        // As a bare value a"b passes; as a quoted one it fails.
        if (quoted &&
            (ch == u'"' || ch == QChar(0x2028) || ch == QChar(0x2029) || ch == QChar(0x85)))
            return false;
    }
    return true;
}

std::optional<QString> TransferArgument(const QString &text)
{
    // Empty text fits and becomes a pair of quotes.
    if (!FitsTransferLine(text, TTransferValue::Quoted))
        return std::nullopt;
    return u'"' + text + u'"';
}

QString HostConnectionAddress(const QString &scheme, const QString &login,
                              const QString &password, const QString &host, bool encodePassword)
{
    // Encoded, p@s:1 becomes p%40s%3A1, so its "@" and ":" cannot pass for the address's
    // separators; the login goes in unencoded.
    const QString secret =
        encodePassword ? QString::fromLatin1(QUrl::toPercentEncoding(password)) : password;
    return scheme + login + u':' + secret + u'@' + host;
}
