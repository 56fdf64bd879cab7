#pragma once

// HTTP(S) requests and network probes. Every request of the program that is not a file transfer
// or a mail goes through these routines. Each call blocks the calling thread until it ends, builds
// and frees its own connection, and turns every failure into its result: none of them throws.
//
// Common to the requests:
// - Only "http://" and "https://" addresses are requested (the scheme in any case); "https://"
//   uses TLS 1.2 or later with the server's certificate and host name checked against the
//   trusted certificate authorities (see SetHTTPCAFile).
// - Redirects are not followed. A redirect answer (3xx) is not the resource asked for, so the
//   routines that return a body or save a file treat it as a failure, as they do an error status
//   (400 and above); its status line is then the error's message, e.g. "HTTP/1.1 404 Not Found".
// - A text body is decoded by the character set that the response's Content-Type declares;
//   without one, as UTF-8 when the bytes are valid UTF-8, else as Windows-1252. Meta elements
//   inside an HTML body are never read.
// - Every request is bounded in time: a time-out of 0 (and the time-outs a routine does not take)
//   fall back to the program's own limits: 30 s to connect, 60 s of silence while reading, and
//   2 minutes for the whole request (30 minutes for a download), never less than the caller's
//   connect and read time-outs together.
// - The requests are made in HTTP/1.1, so that the status line has its classic form.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <utility>

// Progress events of a download: the expected size in bytes (0 when the server does not say),
// the bytes received so far, and the end of the transfer. They run on the calling thread; an
// exception thrown by one of them cancels the download.
using TWorkBeginEvent = std::function<void(qint64 workCountMax)>;
using TWorkEvent = std::function<void(qint64 workCount)>;
using TWorkEndEvent = std::function<void()>;

// The response body of a GET as text. On failure the empty text, or with `errorText` the error's
// message. `timeoutMs` bounds the connect and each wait for data. Referer and Accept-Language are
// sent only when not empty. `reserved` has no effect; `noMeta` is implied (see above).
QString HTTPGet(const QString &url, int timeoutMs, const QString &referer = {},
                bool reserved = false, bool noMeta = false, bool errorText = false,
                const QString &acceptLanguage = {});

// The answer to a GET whatever its status: `status` is 0 when no answer arrived; `body` is the
// decoded body of any answer (an error page included); `error` is empty for a 2xx answer and
// otherwise the reason of the failure (the transfer's error or the status line). For web services
// whose error answers carry meaning. With `maxBodyBytes` above 0 the answer is a failure once its
// body grows beyond that many bytes, and `timeoutMs` then bounds the whole request, not only the
// connect and each wait: for pages read from outside that must not hold the caller up.
struct THTTPAnswer
{
    int status = 0;
    QString body;
    QString error;

    bool succeeded() const { return error.isEmpty(); }
};
// An Accept-Language is sent when `acceptLanguage` is not empty.
THTTPAnswer HTTPGetAnswer(const QString &url, int timeoutMs, const QString &referer = {},
                          qint64 maxBodyBytes = 0, const QString &acceptLanguage = {});

// The public IP address of this computer as a public echo service ([Thirdparty] "GetIPurl" of
// the settings file; "KO" or empty turns it off) tells it, kept five minutes in the settings
// file; the empty text when none could be obtained, and always while [Thirdparty] "SendUserIP"
// is not 1: the address goes to third parties only when the user allowed it. Never raises.
QString GetUserIP(int timeoutMs = 10000);

// The status code of the answer to a HEAD request, whatever it is (404 included); 0 when no
// answer arrived.
int GetHTTPStatusCode(const QString &url, int timeoutMs);

// The length that a successful (2xx) answer to a HEAD request announces in its Content-Length;
// 0 on any failure, an error status or an answer without a length included.
qint64 GetHTTPContentLength(const QString &url, int timeoutMs);

// Saves the body of a GET into the file (created or replaced); `timeoutMs` bounds the connect.
// The body goes into a temporary file beside the target that replaces it only after the whole
// body arrived with a success status (2xx), so a failed download leaves the previous file as it
// was. False on any failure, the target's folder missing included.
bool HTTPDownloadToFile(const QString &url, const QString &fileName, int timeoutMs,
                        const TWorkBeginEvent &onWorkBegin = {},
                        const TWorkEndEvent &onWorkEnd = {}, const TWorkEvent &onWork = {});

// Bounds of a download whose address comes from an untrusted file: a body larger than MaxBytes
// or a transfer longer than WholeMs (both when above 0) fails, and the partial file is removed.
struct THTTPDownloadLimits
{
    int ConnectTimeoutMs = 0;
    qint64 MaxBytes = 0;
    int WholeMs = 0;
};
// The same download within the limits; `reason` (when given) receives why it failed.
bool HTTPDownloadToFile(const QString &url, const QString &fileName,
                        const THTTPDownloadLimits &limits, QString *reason = nullptr);

// The status line of the answer to a GET (e.g. "HTTP/1.1 200 OK", or "HTTP/1.1 302 Found" for a
// redirect). On failure, an error status included, the error's message, cut before its first "."
// when it holds a "." at or after its ninth character.
QString HTTPGetResponseText(const QString &url, int timeoutMs);

// POSTs the JSON text, without its CR LF pairs and TABs, in UTF-8 as "application/json" and
// returns the response body as text; on failure "Error on request: " + CR LF + the error's
// message. `timeoutMs` above 0 bounds the whole request, so that a silent service never holds
// the user up longer.
QString HTTPPostJSON(const QString &url, const QString &json, int timeoutMs = 0);

// POSTs the fields URL-encoded in UTF-8 ("application/x-www-form-urlencoded", in their order)
// and gives the answer as HTTPGetAnswer does. `timeoutMs` above 0 bounds the whole request, so
// that a silent host never holds the caller up longer.
THTTPAnswer HTTPPostForm(const QString &url, const QList<std::pair<QString, QString>> &fields,
                         int timeoutMs);

// The first IPv4 address of a host name (or the address written as text) as a number in host
// order (127.0.0.1 is 0x7F000001); 0 (0.0.0.0) and false when the name does not resolve.
bool HostToIP(const QString &hostName, quint32 &address);

// True when a TCP connection to the host's port opens within the time-out (0: the connect
// limit above). A refused connection counts as no answer.
bool PingHost(const QString &hostName, int timeoutMs, quint16 port = 443);

// The "not after" time, in UTC, of the certificate that the server of an "https://" address
// (host, and port when it names one, else 443) presents; an invalid date-time on any failure,
// with `error` (when given) set to the reason. Only the TCP connection and the TLS handshake are
// made: no request is sent. The certificate is read whether or not it is trusted, current or
// issued for that host, so an expired or self-signed one still tells its date. `timeoutMs` bounds
// the whole probe, name resolution, connection and handshake together (0: the connect limit).
QDateTime TLSCertificateExpiry(const QString &url, int timeoutMs, QString *error = nullptr);
// A certificate time as libcurl's certificate details print it, in UTC: "Dec 31 23:59:59 2025
// GMT" or "Jan  5 08:00:00.5 2026 GMT" (OpenSSL), "2025-12-31 23:59:59 GMT" (its other TLS
// backends). An invalid date-time for any other text or an impossible date or time.
QDateTime ParseCertificateTime(const QString &text);

// True when the probe host (see SetInternetProbeHost) answers PingHost within the time-out. With
// `hourglass` the wait cursor shows while the test runs.
bool IsInternetAvailable(int timeoutMs, bool hourglass);

// Whether an address may be handed to the desktop's browser: an http or https address with a
// host. Addresses that come from settings or a site's content could otherwise name a local file,
// a script or another program's scheme.
bool IsOpenableWebAddress(const QString &address);

// The host and port that IsInternetAvailable probes, for the whole process.
void SetInternetProbeHost(const QString &host, quint16 port = 443);
QString InternetProbeHost();
quint16 InternetProbePort();

// A PEM file of the certificate authorities that every HTTPS request of the process trusts in
// place of the system's; empty (the default) for the system's own.
void SetHTTPCAFile(const QString &fileName);
QString HTTPCAFile();
