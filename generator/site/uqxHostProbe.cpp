// Questions put to the site's web host from this computer.
#include "model/uqxSite.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <exception>

// The wait for the host's answer; the callers keep the wait cursor up meanwhile.
static constexpr int kCertificateProbeMs = 30'000;

// The expiry date of the certificate at the public address, or 0 with the reason.
static TDateTime certificateExpiryDate(const QString &publicAddress, QString &reason)
{
    if (publicAddress.isEmpty()) {
        reason = QStringLiteral("The site has no public address");
        return 0;
    }
    // The certificate is the one that serves the site: an http:// address is asked on https.
    const QString address = AddURLScheme(publicAddress, true);
    const QDateTime expiry = TLSCertificateExpiry(address, kCertificateProbeMs, &reason);
    if (!expiry.isValid()) {
        if (reason.isEmpty())
            reason = QStringLiteral("No certificate date from %1").arg(address);
        return 0;
    }
    const QDate date = expiry.toUTC().date();
    TDateTime result = 0;
    if (!TryEncodeDate(date.year(), date.month(), date.day(), result)) {
        reason = QStringLiteral("Impossible certificate date %1").arg(date.toString(Qt::ISODate));
        return 0;
    }
    return result;
}

TDateTime TQxSite::GetSSLExpDateFromHost() const
{
    TDateTime result = 0;
    QString reason;
    try {
        result = certificateExpiryDate(GetAbsoluteURL(), reason);
    } catch (const std::exception &e) {
        result = 0;
        reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
        result = 0;
        reason = QStringLiteral("Unexpected failure");
    }
    // The file tells why the last probe found no date; a probe that found one removes it.
    try {
        const QString logFile =
            ProgramServices().WritableDataDir() + QStringLiteral("sslexpdate.txt");
        if (reason.isEmpty())
            DeleteFileSafe(logFile);
        else
            WriteTextFile(logFile, QStringLiteral("ERROR: ") + reason + QStringLiteral("\r\n"));
    } catch (...) {
        // The date stands whether or not its log could be kept.
    }
    return result;
}
