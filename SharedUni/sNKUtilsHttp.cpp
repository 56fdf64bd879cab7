/*
 * Sends HTTP and HTTPS requests through libcurl, downloads files, looks up the public IP address,
 * tests whether a host accepts a TCP connection and reads the expiry date of a server's
 * certificate. A public routine that sends a request fills in a THttpRequest and hands it to
 * performRequest, which blocks the calling thread until a THttpResponse is ready. Meanwhile
 * libcurl calls back into onConnected, onHeaderLine and onBodyData, which share one THttpTransfer
 * living on performRequest's stack. Redirects are not followed, so a 3xx answer is a result of its
 * own and counts as a failure wherever the content is wanted. The certificate reader uses a
 * libcurl handle of its own, and the host probe works on a plain socket. The CA file and the probe
 * target are process-wide settings behind a mutex.
 */
#include "SharedUni/sNKUtilsHttp.h"

#include "SharedUni/sNKCodePages.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsTextFile.h"

#include <curl/curl.h>

#include <QByteArrayList>
#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <exception>
#include <mutex>
#include <optional>

// The program's own limits, so that no request can wait for ever.
static constexpr int kConnectLimitMs = 30'000;
// Measured from the last data received, not from the start of the request, so a slow answer that
// keeps arriving does not run into it.
static constexpr int kReadLimitMs = 60'000;
// A floor rather than a fixed limit: performRequest raises it when the connect and read time-outs
// together are longer, unless the request sets wholeLimitExact.
static constexpr qint64 kRequestLimitMs = 2 * 60'000;
static constexpr qint64 kDownloadLimitMs = 30 * 60'000;

static const char kBrowserAgent[] = "Mozilla/5.0 (compatible; Quorel Software)";
static const char kStatusAgent[] = "Mozilla/3.0 (compatible; Quorel Software)";

using Clock = std::chrono::steady_clock;

// Process-wide values that may be set and read from different threads. The accessors below copy a
// value in or out while they hold the mutex; no reference to a member leaves them.
struct THttpSettings
{
    std::mutex mutex;
    QString caFile;
    QString probeHost = QStringLiteral("www.google.com");
    quint16 probePort = 443;
};

static THttpSettings &settings()
{
    // A local static is built on first use and its construction is thread-safe, so the order in
    // which other static objects are initialised does not matter.
    static THttpSettings instance;
    return instance;
}

// Takes effect with the next request, since performRequest reads the name once at its start; an
// empty name leaves libcurl its own default authorities.
void SetHTTPCAFile(const QString &fileName)
{
    const std::lock_guard lock(settings().mutex);
    settings().caFile = fileName;
}

QString HTTPCAFile()
{
    const std::lock_guard lock(settings().mutex);
    return settings().caFile;
}

void SetInternetProbeHost(const QString &host, quint16 port)
{
    const std::lock_guard lock(settings().mutex);
    settings().probeHost = host;
    settings().probePort = port;
}

QString InternetProbeHost()
{
    const std::lock_guard lock(settings().mutex);
    return settings().probeHost;
}

quint16 InternetProbePort()
{
    const std::lock_guard lock(settings().mutex);
    return settings().probePort;
}

// Requests

enum class THttpMethod { Get, Head, Post };

// One request as performRequest expects it. The defaults describe a plain GET with the program's
// limits whose body is collected in memory; it must stay alive and unchanged until performRequest
// returns, because the callbacks and libcurl read from it directly.
struct THttpRequest
{
    THttpMethod method = THttpMethod::Get;
    QString url;
    int connectTimeoutMs = 0; // 0: the program's limit
    int readTimeoutMs = 0;    // 0: the program's limit
    qint64 wholeLimitMs = kRequestLimitMs;
    // Set: `wholeLimitMs` bounds the whole request even below the connect and read time-outs.
    bool wholeLimitExact = false;
    // Above 0: a body that grows beyond this many bytes stops the transfer as a failure.
    qint64 maxBodyBytes = 0;
    QByteArray userAgent; // empty: the client library's own name
    QByteArray referer;
    QByteArrayList headers;
    QByteArray body;
    // Called once when the headers of the final answer have arrived, with its status and the
    // length it announces (-1 when unknown).
    std::function<void(int status, qint64 contentLength)> onHeaders;
    // Receives the body of the final answer in pieces in place of collecting it; false stops the
    // transfer, with `sinkError` as the reason.
    std::function<bool(int status, QByteArrayView bytes, QString &sinkError)> sink;
};

// The outcome of one request. An empty `error` means only that a complete HTTP answer came,
// whatever its status: a 404 is answered() but not succeeded().
struct THttpResponse
{
    QString error;      // empty when an answer arrived completely
    QString shortError; // the same without details, such as the address
    int status = 0;
    QString statusLine;
    QByteArray contentType;
    QByteArray body;

    bool answered() const { return error.isEmpty(); }
    // Only a 2xx answer carries the resource asked for: redirects are not followed.
    bool succeeded() const { return answered() && status >= 200 && status < 300; }
    // The reason of a failure: the transfer's error or else the answer's status line.
    QString failure() const
    {
        if (!answered())
            return error;
        // Reached for an answer that came completely, so this text explains a status outside 2xx,
        // for example "HTTP/1.1 404 Not Found". Ask for it only after succeeded() was false, since
        // it gives the status line of a good answer just as well.
        return statusLine.isEmpty() ? QStringLiteral("HTTP status %1").arg(status) : statusLine;
    }
};

// What the transfer callbacks share while a request runs.
struct THttpTransfer
{
    // Both pointers refer to objects that performRequest owns or was given. They stay valid
    // because the transfer runs to its end inside that call.
    const THttpRequest *request = nullptr;
    THttpResponse *response = nullptr;
    Clock::time_point lastActivity = Clock::now();
    // While this is false the read time-out is not checked, and libcurl's connect limit alone
    // bounds the wait.
    bool connected = false;
    int blockStatus = 0; // status of the header block being received
    qint64 blockLength = -1;
    // Keeps onHeaders to one call per header block, even if another blank line arrives before the
    // next status line.
    bool blockReported = false;
    // Why a callback stopped the transfer; performRequest prefers it to libcurl's general text for
    // a write error.
    QString callbackError;
};

static void ensureCurlInitialised()
{
    // Global initialisation must be complete before a handle is used, and the flag lets several
    // threads make their first request at the same time while it still runs once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

static QByteArray userAgentOf(const THttpRequest &request)
{
    if (!request.userAgent.isEmpty())
        return request.userAgent;
    // libcurl sends no User-Agent header unless it is given one, so the empty case is filled in
    // here.
    return QByteArray("libcurl/") + curl_version_info(CURLVERSION_NOW)->version;
}

// A header value taken from the caller must not be able to start a header of its own.
static QByteArray headerValue(const QString &value)
{
    // For example "de" followed by CR LF and "X-A: 1" becomes "de  X-A: 1", which stays the value
    // of a single header. Trimming afterwards turns a value made only of line breaks into an empty
    // one, which callers then leave out.
    QByteArray bytes = value.toUtf8();
    bytes.replace('\r', ' ').replace('\n', ' ');
    return bytes.trimmed();
}

static QByteArray encodedUrl(const QString &url)
{
    // Parsing and encoding again turns a blank in the path into "%20" and an international host
    // name into its ASCII form. An address that QUrl cannot parse goes to libcurl as it was typed,
    // so that the error comes from there and is reported like other failures.
    const QUrl parsed(url.trimmed());
    return parsed.isValid() ? parsed.toEncoded() : url.trimmed().toUtf8();
}

// Runs the callback's work for libcurl, which must never see an exception: an exception cancels
// the transfer instead.
template <typename Work>
static bool guarded(THttpTransfer &transfer, Work work)
{
    try {
        return work();
    } catch (const std::exception &e) {
        // Kept as text because the exception ends here; performRequest later hands it on as the
        // response's error.
        transfer.callbackError = QString::fromLocal8Bit(e.what());
    } catch (...) {
        transfer.callbackError = QStringLiteral("Cancelled");
    }
    // An exception may carry an empty message, but performRequest takes an empty callbackError to
    // mean that no callback gave a reason.
    if (transfer.callbackError.isEmpty())
        transfer.callbackError = QStringLiteral("Cancelled");
    return false;
}

// Receives one header line per call, the status line and the blank line that ends the block
// included. It has to return the number of bytes it was given; a different value makes libcurl
// abort with CURLE_WRITE_ERROR.
static size_t onHeaderLine(char *data, size_t size, size_t count, void *userData)
{
    auto &transfer = *static_cast<THttpTransfer *>(userData);
    const size_t length = size * count;
    // Trimming removes the CR LF, so the blank line at the end of a block arrives below as an
    // empty text. libcurl does not end `data` with a zero, hence the explicit length.
    const QByteArray line = QByteArray(data, qsizetype(length)).trimmed();
    transfer.lastActivity = Clock::now();
    if (line.startsWith("HTTP/")) {
        // Each answer (an interim 100 Continue included) starts a new header block.
        transfer.response->statusLine = QString::fromLatin1(line);
        // "HTTP/1.1 200 OK" splits into three parts and the second gives 200. A line without a
        // second part, or with one that is no number, gives 0, which is never reported to
        // onHeaders.
        const QByteArrayList parts = line.split(' ');
        transfer.blockStatus = parts.size() > 1 ? parts.at(1).toInt() : 0;
        transfer.blockLength = -1;
        transfer.blockReported = false;
    } else if (line.isEmpty()) {
        // The block has ended. Interim answers such as 100 stay below 200 and are passed over, so
        // onHeaders sees the status and length of the final answer.
        if (transfer.blockStatus >= 200 && !transfer.blockReported) {
            transfer.blockReported = true;
            if (transfer.request->onHeaders) {
                const bool ok = guarded(transfer, [&] {
                    transfer.request->onHeaders(transfer.blockStatus, transfer.blockLength);
                    return true;
                });
                if (!ok)
                    return CURL_WRITEFUNC_ERROR;
            }
        }
    } else {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 &&
            line.left(colon).trimmed().compare("content-length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            // A length that is no number or does not fit 64 bits counts as unknown.
            const qint64 value = line.mid(colon + 1).trimmed().toLongLong(&ok);
            transfer.blockLength = ok ? value : -1;
        }
    }
    return length;
}

// Receives the body piece by piece. Without a sink the pieces are collected in the response; with
// one they go to the sink only and the response's body stays empty. Returning anything but
// `length` aborts the transfer.
static size_t onBodyData(char *data, size_t size, size_t count, void *userData)
{
    auto &transfer = *static_cast<THttpTransfer *>(userData);
    const size_t length = size * count;
    transfer.lastActivity = Clock::now();
    if (!transfer.request->sink) {
        const qint64 cap = transfer.request->maxBodyBytes;
        // Tested before appending, so the collected body never exceeds the limit. With a limit of
        // 1000 and 900 bytes held, a piece of 100 is accepted and one of 101 stops the transfer.
        if (cap > 0 && transfer.response->body.size() + qint64(length) > cap) {
            transfer.callbackError = QStringLiteral("The answer is larger than %1 bytes").arg(cap);
            return CURL_WRITEFUNC_ERROR;
        }
        transfer.response->body.append(data, qsizetype(length));
        return length;
    }
    const bool ok = guarded(transfer, [&] {
        return transfer.request->sink(transfer.blockStatus, QByteArrayView(data, qsizetype(length)),
                                      transfer.callbackError);
    });
    // When the sink returns false it should have set the reason; if it leaves it empty,
    // performRequest falls back to libcurl's own error text.
    return ok ? length : CURL_WRITEFUNC_ERROR;
}

static int onConnected(void *userData, char *, char *, int, int)
{
    // From here on the read time-out counts: the connect and the TLS handshake are done.
    auto &transfer = *static_cast<THttpTransfer *>(userData);
    transfer.connected = true;
    // Restarted here because the time spent on connecting must not count as idle time of the
    // server.
    transfer.lastActivity = Clock::now();
    return CURL_PREREQFUNC_OK;
}

// Drives the transfer on the calling thread. The multi interface lets the read time-out count in
// milliseconds from the last data received, which libcurl's own low-speed check cannot.
static CURLcode runTransfer(CURL *easy, THttpTransfer &transfer, int readTimeoutMs,
                            bool &readTimedOut)
{
    // Owned by this function, while `easy` stays the caller's: on each way out the multi handle is
    // gone and the easy handle can still be asked for its status.
    CURLM *multi = curl_multi_init();
    if (!multi)
        return CURLE_OUT_OF_MEMORY;
    CURLcode result = CURLE_OK;
    if (curl_multi_add_handle(multi, easy) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_FAILED_INIT;
    }
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        // The multi handle holds a single transfer, so no running transfer means that this one has
        // ended, well or badly. Its result code comes only through the message queue, which must
        // be read before the handle is removed.
        if (running == 0) {
            int queued = 0;
            while (CURLMsg *message = curl_multi_info_read(multi, &queued)) {
                if (message->msg == CURLMSG_DONE)
                    result = message->data.result;
            }
            break;
        }
        // Upper bound of one wait, so that the loop comes back regularly to look at the idle time
        // even when nothing arrives.
        int waitMs = 250;
        if (transfer.connected) {
            const auto idleMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                    Clock::now() - transfer.lastActivity)
                                    .count();
            // Only a pause counts. With a limit of 60000 and data last seen 59900 ms ago, the
            // transfer goes on and the next wait is cut to 100 ms; if still nothing comes, the
            // following round ends it.
            if (idleMs >= readTimeoutMs) {
                readTimedOut = true;
                result = CURLE_OPERATION_TIMEDOUT;
                break;
            }
            waitMs = int(std::min<qint64>(waitMs, readTimeoutMs - idleMs));
        }
        // Returns early as soon as the socket has something to do, so the wait does not slow down
        // a transfer that is flowing.
        if (curl_multi_poll(multi, nullptr, 0, std::max(waitMs, 1), nullptr) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
    }
    // The easy handle has to leave the multi handle before either of them is cleaned up.
    curl_multi_remove_handle(multi, easy);
    curl_multi_cleanup(multi);
    return result;
}

// Runs one request from start to end and reports failures in the response; exceptions from the
// request's callbacks are turned into errors by guarded. The settings, the request's body, the
// header list and the error buffer all have to outlive runTransfer, which is why they are locals
// here or members of the caller's request.
static THttpResponse performRequest(const THttpRequest &request)
{
    ensureCurlInitialised();
    THttpResponse response;
    CURL *easy = curl_easy_init();
    if (!easy) {
        response.error = response.shortError =
            QString::fromLatin1(curl_easy_strerror(CURLE_FAILED_INIT));
        return response;
    }

    const int connectMs = request.connectTimeoutMs > 0 ? request.connectTimeoutMs : kConnectLimitMs;
    const int readMs = request.readTimeoutMs > 0 ? request.readTimeoutMs : kReadLimitMs;
    // With 100000 ms for both connecting and reading, the usual 120000 would cut off a request
    // that keeps to both limits, so the whole limit becomes 200000. An exact limit is taken as it
    // is, even when it is shorter than the connect time-out.
    const qint64 wholeMs = request.wholeLimitExact
                               ? request.wholeLimitMs
                               : std::max<qint64>(request.wholeLimitMs, qint64(connectMs) + readMs);
    const QByteArray url = encodedUrl(request.url);
    const QByteArray agent = userAgentOf(request);
    const QByteArray caFile = QFile::encodeName(HTTPCAFile());
    char errorBuffer[CURL_ERROR_SIZE] = {};

    THttpTransfer transfer;
    transfer.request = &request;
    transfer.response = &response;

    curl_slist *headers = nullptr;
    for (const QByteArray &header : request.headers)
        headers = curl_slist_append(headers, header.constData());

    curl_easy_setopt(easy, CURLOPT_URL, url.constData());
    // Other schemes that libcurl may support, such as "file" or "ftp", are refused whatever
    // address the caller passes.
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps libcurl from using signals for its time-outs, which would not work with requests on
    // several threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    // Sets the lowest version accepted; newer ones are still negotiated.
    curl_easy_setopt(easy, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.constData());
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(connectMs));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(wholeMs));
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, agent.constData());
    if (!request.referer.isEmpty())
        curl_easy_setopt(easy, CURLOPT_REFERER, request.referer.constData());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // Without this the answer of a proxy to CONNECT would also reach onHeaderLine, which would
    // report the proxy's status to onHeaders as if the server had answered.
    curl_easy_setopt(easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeaderLine);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBodyData);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(easy, CURLOPT_PREREQFUNCTION, onConnected);
    curl_easy_setopt(easy, CURLOPT_PREREQDATA, &transfer);
    switch (request.method) {
    case THttpMethod::Get:
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
        break;
    case THttpMethod::Head:
        // Sends HEAD and ends after the headers; setting only the method name would leave libcurl
        // waiting for a body.
        curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
        break;
    case THttpMethod::Post:
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // Given explicitly because libcurl would otherwise measure the body up to its first zero
        // byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(request.body.size()));
        // libcurl keeps this pointer and does not copy the bytes.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDS, request.body.constData());
        break;
    }

    bool readTimedOut = false;
    const CURLcode result = runTransfer(easy, transfer, readMs, readTimedOut);

    // Stays 0 when no status line arrived. It may be set although the transfer failed later, so
    // callers test answered() before they use the status.
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    response.status = int(status);
    char *contentType = nullptr;
    // The text belongs to the easy handle and is copied here, before the cleanup frees it.
    if (curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
        response.contentType = contentType;

    // Tested first because runTransfer also reports this case as CURLE_OPERATION_TIMEDOUT, which
    // would otherwise end in the general branch and lose the exact reason.
    if (readTimedOut) {
        response.shortError = QStringLiteral("Read timed out");
        response.error = QStringLiteral("Read timed out after %1 milliseconds").arg(readMs);
    } else if (result == CURLE_WRITE_ERROR && !transfer.callbackError.isEmpty()) {
        response.error = response.shortError = transfer.callbackError;
    } else if (result != CURLE_OK) {
        // The general text of the error code, without host or address; the error buffer used for
        // `error` often names them.
        response.shortError = QString::fromLatin1(curl_easy_strerror(result));
        response.error =
            errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer).trimmed() : response.shortError;
    }

    curl_easy_cleanup(easy);
    // libcurl does not copy the header list, so it is freed only after the handle that refers to
    // it.
    curl_slist_free_all(headers);
    return response;
}

// Finds the charset parameter in lower case and without quotes: `text/html; Charset="UTF-8"` gives
// "utf-8". The first part is the media type and is skipped. Empty when there is no such parameter.
static QByteArray charsetOf(const QByteArray &contentType)
{
    const QByteArrayList parameters = contentType.split(';');
    for (qsizetype i = 1; i < parameters.size(); ++i) {
        const QByteArray parameter = parameters.at(i).trimmed();
        const qsizetype equals = parameter.indexOf('=');
        if (equals < 0 || parameter.left(equals).trimmed().toLower() != "charset")
            continue;
        QByteArray value = parameter.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return value.trimmed().toLower();
    }
    return {};
}

// The body in the character set that the answer declares; a body without one, or with one that is
// not known, is read as UTF-8 when valid and else as Windows-1252.
static QString decodeBody(const QByteArray &body, const QByteArray &contentType)
{
    const QByteArray charset = charsetOf(contentType);
    if (charset.isEmpty())
        return DecodeText(body, TEncoding::Auto);
    if (charset == "utf-8" || charset == "utf8")
        return DecodeText(body, TEncoding::UTF8);
    // Browsers read Latin-1 and ASCII pages as Windows-1252, which only adds characters.
    static const QByteArrayList ansiNames = {"windows-1252", "cp1252",  "iso-8859-1", "iso8859-1",
                                             "latin1",       "latin-1", "us-ascii",   "ascii"};
    // Has to come before the decoder below, which knows ISO-8859-1 itself and would turn byte 0x80
    // into a control character instead of the euro sign.
    if (ansiNames.contains(charset))
        return DecodeText(body, TEncoding::ANSI);
    // The remaining names are left to Qt; which of them it knows depends on how it was built, so
    // an unknown one falls through to the automatic choice.
    QStringDecoder decoder(charset.constData());
    if (decoder.isValid())
        return decoder.decode(body);
    return DecodeText(body, TEncoding::Auto);
}

// What a caller reads of an answer: its status and its decoded text, or why none came.
static THTTPAnswer answerOf(const THttpResponse &response)
{
    // There are three outcomes: no complete answer leaves only an error; an answer outside 2xx
    // gives status, body and error together, so the caller can still read the server's error page;
    // a 2xx answer leaves the error untouched.
    THTTPAnswer answer;
    if (!response.answered()) {
        answer.error = response.failure();
        return answer;
    }
    answer.status = response.status;
    answer.body = decodeBody(response.body, response.contentType);
    if (!response.succeeded())
        answer.error = response.failure();
    return answer;
}

static THttpRequest getRequest(const QString &url, int connectTimeoutMs, int readTimeoutMs)
{
    THttpRequest request;
    request.url = url;
    request.connectTimeoutMs = connectTimeoutMs;
    request.readTimeoutMs = readTimeoutMs;
    return request;
}

// The time-out applies to connecting and to each pause in reading separately, so the call may last
// longer than `timeoutMs`. With `errorText` a failure comes back in place of the page;
// HTTPGetAnswer keeps the two apart.
QString HTTPGet(const QString &url, int timeoutMs, const QString &referer, bool reserved,
                bool noMeta, bool errorText, const QString &acceptLanguage)
{
    Q_UNUSED(reserved);
    Q_UNUSED(noMeta); // meta elements are never read: the answer's headers decide
    THttpRequest request = getRequest(url, timeoutMs, timeoutMs);
    request.userAgent = kBrowserAgent;
    request.referer = headerValue(referer);
    const QByteArray language = headerValue(acceptLanguage);
    if (!language.isEmpty())
        request.headers.append("Accept-Language: " + language);
    const THttpResponse response = performRequest(request);
    if (response.succeeded())
        return decodeBody(response.body, response.contentType);
    return errorText ? response.failure() : QString();
}

THTTPAnswer HTTPGetAnswer(const QString &url, int timeoutMs, const QString &referer,
                          qint64 maxBodyBytes, const QString &acceptLanguage)
{
    THttpRequest request = getRequest(url, timeoutMs, timeoutMs);
    request.userAgent = kBrowserAgent;
    request.referer = headerValue(referer);
    const QByteArray language = headerValue(acceptLanguage);
    if (!language.isEmpty())
        request.headers.append("Accept-Language: " + language);
    if (maxBodyBytes > 0) {
        // A page read for a few addresses: neither a slow server nor a huge one holds it up.
        request.maxBodyBytes = maxBodyBytes;
        // Without a time-out from the caller the program's limit for the whole request stays,
        // since an exact limit of 0 would mean none at all to libcurl.
        if (timeoutMs > 0) {
            request.wholeLimitMs = timeoutMs;
            request.wholeLimitExact = true;
        }
    }
    return answerOf(performRequest(request));
}

// Public IP lookup

static const QString kThirdparty = QStringLiteral("Thirdparty");
// Five minutes.
static constexpr qint64 kUserIPCacheMs = 300000;

// The stamp of the cached address; null when the stored text is no date-time.
static QDateTime readUserIPStamp(TCustomIniFile &settings)
{
    const QString text = settings.ReadString(kThirdparty, QStringLiteral("GetIPDTStamp"), {});
    QDateTime stamp = QDateTime::fromString(text, Qt::ISODateWithMs);
    return stamp.isValid() ? stamp : QDateTime();
}

// Gives the stored address while it is fresh and otherwise asks the configured service and stores
// its answer. The result is empty when the lookup is switched off or the service gives nothing
// that could be an address.
QString GetUserIP(int timeoutMs)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    // The lookup contacts an outside service, so it runs only when the setting is exactly 1; a
    // missing entry means no.
    if (settings.ReadInteger(kThirdparty, QStringLiteral("SendUserIP"), 0) != 1)
        return {};
    const QString lastIP = settings.ReadString(kThirdparty, QStringLiteral("GetIPLastIP"), {});
    const QDateTime stamp = readUserIPStamp(settings);
    const QDateTime now = QDateTime::currentDateTime();
    if (!lastIP.isEmpty() && stamp.isValid() && now <= stamp.addMSecs(kUserIPCacheMs))
        return lastIP;
    const QString url = settings.ReadString(kThirdparty, QStringLiteral("GetIPurl"),
                                            QStringLiteral("https://api.ipify.org"));
    // Either an empty entry or "KO" in the settings switches the request off, while a fresh stored
    // address is still returned above.
    if (url.isEmpty() || url == QLatin1String("KO"))
        return {};
    // An error page is no address: most are longer than an address can be.
    const QString answer = HTTPGet(url, timeoutMs);
    if (answer.size() < 7 || answer.size() > 39)
        return {};
    // Written only after the test, so a failed lookup leaves the previous address and its stamp
    // alone.
    settings.WriteString(kThirdparty, QStringLiteral("GetIPLastIP"), answer);
    settings.WriteString(kThirdparty, QStringLiteral("GetIPDTStamp"),
                         now.toString(Qt::ISODateWithMs));
    return answer;
}

// Asks with HEAD, so no body is transferred. An error status or a redirect is returned as it is; 0
// means that no complete answer came.
int GetHTTPStatusCode(const QString &url, int timeoutMs)
{
    THttpRequest request = getRequest(url, timeoutMs, timeoutMs);
    request.method = THttpMethod::Head;
    const THttpResponse response = performRequest(request);
    return response.answered() ? response.status : 0;
}

qint64 GetHTTPContentLength(const QString &url, int timeoutMs)
{
    THttpRequest request = getRequest(url, timeoutMs, timeoutMs);
    request.method = THttpMethod::Head;
    qint64 length = 0;
    request.onHeaders = [&length](int status, qint64 contentLength) {
        // An unknown length arrives as -1 and becomes 0, so a result of 0 can mean an empty
        // resource, an unannounced length or a failure.
        length = status >= 200 && status < 300 ? std::max<qint64>(contentLength, 0) : 0;
    };
    const THttpResponse response = performRequest(request);
    return response.succeeded() ? length : 0;
}

// Shared by both public overloads. The file is opened before the request, so a target that cannot
// be written fails without any network traffic. `reason` may be null and is set only on failure.
static bool downloadToFile(const QString &url, const QString &fileName, int timeoutMs,
                           const THTTPDownloadLimits &limits, const TWorkBeginEvent &onWorkBegin,
                           const TWorkEndEvent &onWorkEnd, const TWorkEvent &onWork,
                           QString *reason)
{
    // The body goes to a temporary file beside the target and replaces it only once complete,
    // so an interrupted download never leaves a partial file in place of the previous one.
    TAtomicFileWriter writer(fileName);
    if (!writer.Open()) {
        if (reason)
            *reason = writer.ErrorString();
        return false;
    }

    // Tells whether the begin event was due, so that the end event is raised only as its
    // counterpart.
    bool began = false;
    qint64 received = 0;
    // The caller's time-out covers connecting only; the 0 lets reading use the program's own
    // limit, since a long download may well pause.
    THttpRequest request = getRequest(url, timeoutMs, 0);
    request.wholeLimitMs = kDownloadLimitMs;
    if (limits.WholeMs > 0) {
        request.wholeLimitMs = limits.WholeMs;
        request.wholeLimitExact = true;
    }
    // An error page or a redirect is not the file: neither is written nor reported as progress.
    request.onHeaders = [&](int status, qint64 contentLength) {
        if (status < 200 || status >= 300)
            return;
        // Set before the event is raised: even when onWorkBegin throws and so cancels the
        // transfer, onWorkEnd still runs and the caller can clear its progress display.
        began = true;
        if (onWorkBegin)
            onWorkBegin(std::max<qint64>(contentLength, 0));
    };
    request.sink = [&](int status, QByteArrayView bytes, QString &sinkError) {
        // Returning true drops the bytes but lets the answer finish, so that the failure reported
        // is the server's status line and not an aborted transfer.
        if (status < 200 || status >= 300)
            return true;
        // Counted on the bytes received and not on the announced length, which may be missing.
        // Exactly MaxBytes is still accepted.
        if (limits.MaxBytes > 0 && received + bytes.size() > limits.MaxBytes) {
            sinkError = QStringLiteral("The answer is larger than %1 bytes").arg(limits.MaxBytes);
            return false;
        }
        if (!writer.Write(bytes)) {
            sinkError = writer.ErrorString();
            return false;
        }
        received += bytes.size();
        // Runs inside guarded, so a listener stops the download by throwing.
        if (onWork)
            onWork(received);
        return true;
    };
    const THttpResponse response = performRequest(request);

    bool ended = true;
    if (began && onWorkEnd) {
        // This event is raised outside the transfer, where guarded does not protect it. An
        // exception here counts as a stop too and discards the file, even when it had arrived
        // completely.
        try {
            onWorkEnd();
        } catch (...) {
            ended = false;
        }
    }
    if (!ended || !response.succeeded()) {
        // Gives up the temporary file and leaves the previous target as it was.
        writer.Cancel();
        if (reason)
            *reason = ended ? response.failure() : QStringLiteral("The download was stopped");
        return false;
    }
    // Only now does the new file take the target's place; this can still fail, so its result
    // decides the outcome.
    if (!writer.Commit()) {
        if (reason)
            *reason = writer.ErrorString();
        return false;
    }
    return true;
}

bool HTTPDownloadToFile(const QString &url, const QString &fileName, int timeoutMs,
                        const TWorkBeginEvent &onWorkBegin, const TWorkEndEvent &onWorkEnd,
                        const TWorkEvent &onWork)
{
    return downloadToFile(url, fileName, timeoutMs, {}, onWorkBegin, onWorkEnd, onWork, nullptr);
}

bool HTTPDownloadToFile(const QString &url, const QString &fileName,
                        const THTTPDownloadLimits &limits, QString *reason)
{
    return downloadToFile(url, fileName, limits.ConnectTimeoutMs, limits, {}, {}, {}, reason);
}

// An error message cut before its first "." when it holds one at or after its ninth character,
// so that a sentence such as "Connect timed out." loses its full stop.
static QString cutErrorMessage(const QString &message)
{
    // Starting at index 8 spares a status line such as "HTTP/1.1 404 Not Found", whose only full
    // stop is at index 6.
    if (message.indexOf(QLatin1Char('.'), 8) < 0)
        return message;
    return message.left(message.indexOf(QLatin1Char('.')));
}

// The result is a text to show in each case: the short error without the address when no answer
// came, or else the status line. Redirects and other statuses below 400 give their line uncut.
QString HTTPGetResponseText(const QString &url, int timeoutMs)
{
    THttpRequest request = getRequest(url, timeoutMs, timeoutMs);
    request.userAgent = kStatusAgent;
    const THttpResponse response = performRequest(request);
    if (!response.answered())
        return cutErrorMessage(response.shortError);
    if (response.status >= 400)
        return cutErrorMessage(response.statusLine);
    return response.statusLine;
}

QString HTTPPostJSON(const QString &url, const QString &json, int timeoutMs)
{
    QString text = json;
    // Valid JSON holds no raw line breaks or tabs inside its strings, where they are written as
    // escapes, so this removes layout only.
    text.remove(QStringLiteral("\r\n")).remove(QLatin1Char('\t'));
    THttpRequest request;
    request.method = THttpMethod::Post;
    request.url = url;
    request.body = text.toUtf8();
    request.headers = {"Content-Type: application/json", "Content-Encoding: utf-8",
                       // Sent at once: waiting for "100 Continue" only delays small bodies.
                       "Expect:"};
    // One time-out bounds connecting, reading and the whole request, so the call returns after
    // about that time at the latest.
    if (timeoutMs > 0) {
        request.connectTimeoutMs = timeoutMs;
        request.readTimeoutMs = timeoutMs;
        request.wholeLimitMs = timeoutMs;
        request.wholeLimitExact = true;
    }
    const THttpResponse response = performRequest(request);
    if (response.succeeded())
        return decodeBody(response.body, response.contentType);
    // A failure comes back through the same text as an answer; the fixed start is what lets a
    // caller recognise it.
    return QStringLiteral("Error on request: \r\n") + response.failure();
}

THTTPAnswer HTTPPostForm(const QString &url, const QList<std::pair<QString, QString>> &fields,
                         int timeoutMs)
{
    QByteArray body;
    for (const auto &[name, value] : fields) {
        // A field adds at least its "=", even with an empty name and value, so an empty body
        // always means the first field.
        if (!body.isEmpty())
            body += '&';
        // Names and values are encoded on their own, so a separator inside them stays data: the
        // field "a b" with the value "x&y" becomes "a%20b=x%26y".
        body += QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    }
    THttpRequest request;
    request.method = THttpMethod::Post;
    request.url = url;
    request.body = body;
    request.userAgent = kBrowserAgent;
    request.headers = {"Content-Type: application/x-www-form-urlencoded; charset=utf-8", "Expect:"};
    if (timeoutMs > 0) {
        request.connectTimeoutMs = timeoutMs;
        request.readTimeoutMs = timeoutMs;
        request.wholeLimitMs = timeoutMs;
        request.wholeLimitExact = true;
    }
    return answerOf(performRequest(request));
}

// Probes

bool HostToIP(const QString &hostName, quint32 &address)
{
    address = 0;
    // Converts an international name to the ASCII form that name servers use; a name that cannot
    // be converted comes back empty.
    const QByteArray name = QUrl::toAce(hostName.trimmed());
    if (name.isEmpty())
        return false;
    addrinfo hints{};
    // Limits the lookup to IPv4: a host with only IPv6 addresses counts as not found.
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(name.constData(), nullptr, &hints, &found) != 0 || !found)
        return false;
    bool resolved = false;
    for (const addrinfo *entry = found; entry; entry = entry->ai_next) {
        if (entry->ai_family == AF_INET && entry->ai_addr) {
            address = ntohl(reinterpret_cast<const sockaddr_in *>(entry->ai_addr)->sin_addr.s_addr);
            resolved = true;
            break;
        }
    }
    ::freeaddrinfo(found);
    return resolved;
}

// Waits for a connect that was started on a non-blocking socket and tells whether it succeeded.
static bool waitForConnect(int socket, int timeoutMs)
{
    // A fixed end time, so that a wait interrupted by signals and started again does not grow
    // beyond the time-out.
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto leftMs =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (leftMs <= 0)
            return false;
        pollfd entry{socket, POLLOUT, 0};
        const int ready = ::poll(&entry, 1, int(leftMs));
        // A signal ended the wait early; the loop works out the remaining time and goes on.
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return false;
        // The socket becomes writable when the attempt ends, also when it was refused. Only
        // SO_ERROR tells the two apart, with 0 for an established connection.
        int error = 0;
        socklen_t length = sizeof(error);
        return ::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
    }
}

// Tests whether the host accepts a TCP connection on the port; no ICMP echo and no data are sent.
// The time-out covers the connection only: the name lookup before it blocks for as long as the
// system's resolver takes.
bool PingHost(const QString &hostName, int timeoutMs, quint16 port)
{
    quint32 address = 0;
    if (!HostToIP(hostName, address))
        return false;
    // Non-blocking, so that connect returns at once with EINPROGRESS and waitForConnect can apply
    // the caller's time-out instead of the system's much longer one.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return false;
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(port);
    // Turns the host byte order of HostToIP back into network order.
    target.sin_addr.s_addr = htonl(address);
    bool answered = false;
    if (::connect(socket, reinterpret_cast<const sockaddr *>(&target), sizeof(target)) == 0)
        answered = true;
    else if (errno == EINPROGRESS)
        answered = waitForConnect(socket, timeoutMs > 0 ? timeoutMs : kConnectLimitMs);
    ::close(socket);
    return answered;
}

bool IsInternetAvailable(int timeoutMs, bool hourglass)
{
    // Holds the wait cursor for the rest of the function; when `hourglass` is false the object is
    // never created.
    std::optional<TNKWaitCursor> waitCursor;
    if (hourglass)
        waitCursor.emplace();
    return PingHost(InternetProbeHost(), timeoutMs, InternetProbePort());
}

// Certificate expiry

// The month of an English three-letter abbreviation ("Jan" ... "Dec"); 0 for anything else.
static int monthOfAbbreviation(QStringView name)
{
    // A fixed table instead of the locale's names, because certificates print the months in
    // English whatever language the program runs in. The month is 1-based, hence the index month -
    // 1.
    static const char *const names[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec"};
    for (int month = 1; month <= 12; ++month) {
        if (name.compare(QLatin1StringView(names[month - 1]), Qt::CaseInsensitive) == 0)
            return month;
    }
    return 0;
}

// Reads two printed forms, such as "Jan  5 12:30:00 2030 GMT" and "2030-01-05 12:30:00 GMT". One
// starts with letters and the other with digits, so a text can match only one. Any other text, or
// an impossible date or time, gives a null date-time.
QDateTime ParseCertificateTime(const QString &text)
{
    // Month, day, time with optional fraction, year, zone.
    static const QRegularExpression printed(
        QStringLiteral(R"(^([A-Za-z]{3})\s+(\d{1,2})\s+(\d{1,2}):(\d{2}):(\d{2})(?:\.\d+)?)"
                       R"(\s+(\d{4})(?:\s+(?:GMT|UTC|Z))?$)"));
    // Year-month-day, time with optional fraction, zone.
    static const QRegularExpression numeric(
        QStringLiteral(R"(^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2}):(\d{2})(?:\.\d+)?)"
                       R"(\s*(?:GMT|UTC|Z)?$)"));
    // The times of a certificate are in UTC.
    const QString trimmed = text.trimmed();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    const QRegularExpressionMatch inWords = printed.match(trimmed);
    const QRegularExpressionMatch inDigits = numeric.match(trimmed);
    if (inWords.hasMatch()) {
        // An unknown abbreviation gives month 0, which makes the date below invalid and so the
        // result null.
        month = monthOfAbbreviation(inWords.capturedView(1));
        day = inWords.capturedView(2).toInt();
        hour = inWords.capturedView(3).toInt();
        minute = inWords.capturedView(4).toInt();
        second = inWords.capturedView(5).toInt();
        year = inWords.capturedView(6).toInt();
    } else if (inDigits.hasMatch()) {
        year = inDigits.capturedView(1).toInt();
        month = inDigits.capturedView(2).toInt();
        day = inDigits.capturedView(3).toInt();
        hour = inDigits.capturedView(4).toInt();
        minute = inDigits.capturedView(5).toInt();
        second = inDigits.capturedView(6).toInt();
    } else {
        return {};
    }
    // A leap second ("23:59:60") is the last second of its day.
    const QDate date(year, month, day);
    // QTime knows no second 60, so it is lowered to 59 here; the test below still refuses 61 and
    // above by the value as read.
    const QTime time(hour, minute, std::min(second, 59));
    if (!date.isValid() || !time.isValid() || second > 60)
        return {};
    return QDateTime(date, time, Qt::UTC);
}

// The value of a "Name:value" entry of one certificate's details; null when it has none.
static QString certificateField(const curl_slist *fields, const char *name)
{
    // The colon is part of the comparison, so a name that merely begins with the same words does
    // not match. The first matching entry wins.
    const QByteArray prefix = QByteArray(name) + ':';
    for (const curl_slist *field = fields; field; field = field->next) {
        const QByteArray entry(field->data);
        if (entry.startsWith(prefix))
            return QString::fromLatin1(entry.mid(prefix.size()));
    }
    return {};
}

// Gives the expiry date in UTC, or an invalid date-time together with the reason in `error`, which
// may be null.
QDateTime TLSCertificateExpiry(const QString &url, int timeoutMs, QString *error)
{
    QString reason;
    QDateTime expiry;
    // Each way out goes through this, so `*error` is also overwritten on success, with an empty
    // text that removes an earlier message.
    auto finish = [&]() {
        if (error)
            *error = reason;
        return expiry;
    };

    const QString trimmed = url.trimmed();
    const QUrl parsed(trimmed);
    if (!trimmed.startsWith(QLatin1StringView("https://"), Qt::CaseInsensitive) ||
        !parsed.isValid() || parsed.host().isEmpty()) {
        // Without what an address may hold of a secret: a login, a query.
        reason = QStringLiteral("Not an https:// address: \"%1\"")
                     .arg(parsed.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveQuery |
                                                 QUrl::RemoveFragment));
        return finish();
    }
    // Only the server counts: a path, query or login of the address plays no part.
    QUrl server;
    server.setScheme(QStringLiteral("https"));
    server.setHost(parsed.host());
    server.setPort(parsed.port(443));
    const QByteArray serverUrl = server.toEncoded();

    ensureCurlInitialised();
    CURL *easy = curl_easy_init();
    if (!easy) {
        reason = QString::fromLatin1(curl_easy_strerror(CURLE_FAILED_INIT));
        return finish();
    }
    const long limitMs = timeoutMs > 0 ? timeoutMs : kConnectLimitMs;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_URL, serverUrl.constData());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The connection and the handshake only: the transfer stops before any request is sent.
    curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
    // Has to be set before the handshake, since libcurl collects the certificate details only
    // while it connects.
    curl_easy_setopt(easy, CURLOPT_CERTINFO, 1L);
    // The certificate is neither checked against the authorities nor against the host name, so
    // that an expired, self-signed or misplaced certificate still tells its date. This is safe
    // because nothing is sent over the connection and nothing it carries is believed but the
    // date, which is only shown to the user; every other request keeps its checks.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limitMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, limitMs);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);

    // The plain blocking call is enough here: no body is read, so no idle time needs watching, and
    // the limits set above bound the connection as a whole.
    const CURLcode result = curl_easy_perform(easy);
    if (result != CURLE_OK) {
        reason = errorBuffer[0] ? QString::fromLocal8Bit(errorBuffer).trimmed()
                                : QString::fromLatin1(curl_easy_strerror(result));
    } else {
        // The chain belongs to the easy handle and must be read before the cleanup below.
        curl_certinfo *chain = nullptr;
        if (curl_easy_getinfo(easy, CURLINFO_CERTINFO, &chain) != CURLE_OK || !chain ||
            chain->num_of_certs < 1) {
            reason = QStringLiteral("The server presented no certificate");
        } else {
            // The chain starts with the server's own certificate; the authorities' follow.
            const QString text = certificateField(chain->certinfo[0], "Expire date");
            expiry = ParseCertificateTime(text);
            // A null text means that the entry is missing, while any other text was there but in
            // neither form that ParseCertificateTime reads.
            if (!expiry.isValid())
                reason = text.isNull()
                             ? QStringLiteral("The server's certificate has no expiry date")
                             : QStringLiteral("Unreadable expiry date \"%1\"").arg(text.trimmed());
        }
    }
    curl_easy_cleanup(easy);
    return finish();
}

bool IsOpenableWebAddress(const QString &address)
{
    // Strict parsing refuses what the tolerant mode would quietly repair, such as a blank inside
    // the address; blanks around it are trimmed first.
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
