/*
 * Keeps the one registered transfer runner and quotes arguments for its commands.
 * HostTransferRunner falls back to a built-in runner that always returns an error message, so
 * callers need no null check.
 */
#include "generator/build/uqxHostTransfer.h"

#include "locale/uqxTranslate.h"

TQxHostTransferRunner::~TQxHostTransferRunner() = default;

namespace {
// Stands in while the program has no transfer program: every run fails and says why.
class TNoTransferRunner : public TQxHostTransferRunner
{
public:
    QString ExecFTPScriptOnHost(const QString &, const QString &, const QString &,
                                const QString &) override
    {
        return _("No file transfer program is available to reach the web host.") +
               QStringLiteral("\r\n");
    }
};

TQxHostTransferRunner *&RegisteredRunner()
{
    static TQxHostTransferRunner *runner = nullptr;
    return runner;
}
} // namespace

TQxHostTransferRunner &HostTransferRunner()
{
    static TNoTransferRunner none;
    // Only the pointer is stored, so a registered runner must stay alive until another one or null
    // replaces it.
    TQxHostTransferRunner *runner = RegisteredRunner();
    return runner ? *runner : none;
}

void SetHostTransferRunner(TQxHostTransferRunner *runner)
{
    RegisteredRunner() = runner;
}

std::optional<QString> TransferArgument(const QString &text)
{
    // Besides CR and LF, the Unicode line breaks and the null character are refused; a name with
    // spaces passes and is quoted.
    for (const QChar ch : text)
        if (ch == u'"' || ch == u'\r' || ch == u'\n' || ch == QChar(0x2028) ||
            ch == QChar(0x2029) || ch == QChar(0x85) || ch.unicode() == 0)
            return std::nullopt;
    return u'"' + text + u'"';
}
