/*
 * Drives a list of HTTP GETs through one libcurl multi handle on the calling thread and turns each
 * outcome into a verdict. Each turn of the loop in CheckLinks starts waiting links within the
 * bounds, hands over finished results in list order, moves the transfers on and records the ones
 * that ended. The two callbacks cut a transfer short on purpose once its headers are in, and a
 * flag they leave in the transfer lets the recording step tell that cut from a real failure.
 * JudgeLink works on a stored result alone, so it needs no live handle.
 */
#include "SharedUni/sNKLinkCheck.h"

#include "SharedUni/sNKUtilsHttp.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

struct TLinkTransfer
{
    int Index = 0;
    QString Host;
    QByteArray Url;
    QByteArray StatusLine;
    // Set just before a callback aborts the transfer; without it, the resulting write error would
    // be recorded as a failed link.
    bool HeadersDone = false;
    // libcurl writes here while the transfer runs, so the buffer must live as long as Easy. A
    // first byte of 0 means no message was left.
    char ErrorBuffer[CURL_ERROR_SIZE] = {};
    // libcurl uses the list without copying it, so it is freed only after the handle is cleaned
    // up.
    curl_slist *Resolve = nullptr;
    CURL *Easy = nullptr;
};

size_t onHeaderLine(char *data, size_t size, size_t count, void *user)
{
    auto &transfer = *static_cast<TLinkTransfer *>(user);
    // The header bytes come without a closing NUL, so the length has to be passed.
    const QByteArray line(data, qsizetype(size * count));
    if (line.startsWith("HTTP/")) {
        transfer.StatusLine = line.trimmed();
    } else if (line.trimmed().isEmpty() && !transfer.StatusLine.isEmpty()) {
        // The verdict needs the status only: the body is never read.
        transfer.HeadersDone = true;
        // Returning less than the size offered makes libcurl end the transfer with a write error,
        // which saves the download of the body.
        return 0;
    }
    return size * count;
}

size_t onBodyData(char *, size_t, size_t, void *user)
{
    static_cast<TLinkTransfer *>(user)->HeadersDone = true;
    return 0;
}

QString hostOf(const QString &url)
{
    // Trimmed like the address that is requested, and in lower case, so that "Example.com" and
    // "example.com" share one count per host.
    return QUrl(url.trimmed()).host().toLower();
}

bool isTlsFailure(int code)
{
    switch (code) {
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_SHUTDOWN_FAILED:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CLIENTCERT:
    case CURLE_USE_SSL_FAILED:
        return true;
    default:
        return false;
    }
}

bool isTwitter(const QString &url)
{
    const QString host = hostOf(url);
    return host == u"twitter.com" || host == u"www.twitter.com" || host == u"x.com" ||
           host == u"www.x.com";
}

} // namespace

TLinkJudgement JudgeLink(const TLinkCheckResult &result)
{
    TLinkJudgement j;
    if (result.Status > 0) {
        j.Reason = TLinkReason::Status;
        j.Code = result.Status;
        // "HTTP/1.1 404 Not Found" is shown as "404 Not Found".
        const qsizetype blank = result.StatusLine.indexOf(u' ');
        j.Text = blank >= 0 ? result.StatusLine.mid(blank + 1).trimmed()
                            : QString::number(result.Status);
        // Only 200 counts as working: 204 or 301 is doubtful, as is 403, while 404 or 500 is dead.
        if (j.Code == 200)
            j.Verdict = TLinkVerdict::Working;
        else if (j.Code < 310 || j.Code == 403)
            j.Verdict = TLinkVerdict::Doubtful;
        else
            j.Verdict = TLinkVerdict::Dead;
        return j;
    }
    j.Text = result.Error.isEmpty()
                 ? QString::fromLatin1(curl_easy_strerror(CURLcode(result.CurlCode)))
                 : result.Error;
    // The order matters: a TLS failure or lack of memory keeps its own reason even for a Twitter
    // address, and the Twitter test comes before the network failures so that a timeout there is
    // doubtful, not dead. The branches below it set only the reason, as a new judgement already
    // starts as Dead and Other.
    if (isTlsFailure(result.CurlCode)) {
        j.Verdict = TLinkVerdict::Doubtful;
        j.Reason = TLinkReason::Tls;
    } else if (result.CurlCode == CURLE_OUT_OF_MEMORY) {
        j.Verdict = TLinkVerdict::Doubtful;
        j.Reason = TLinkReason::OutOfMemory;
    } else if (isTwitter(result.Url)) {
        j.Verdict = TLinkVerdict::Doubtful;
        j.Reason = TLinkReason::Twitter;
    } else if (result.CurlCode == CURLE_COULDNT_RESOLVE_HOST) {
        j.Reason = TLinkReason::NotFound;
    } else if (result.CurlCode == CURLE_GOT_NOTHING || result.CurlCode == CURLE_RECV_ERROR ||
               result.CurlCode == CURLE_SEND_ERROR ||
               result.CurlCode == CURLE_OPERATION_TIMEDOUT) {
        j.Reason = TLinkReason::NoAnswer;
    }
    return j;
}

bool CheckLinks(const QStringList &urls, const TLinkCheckOptions &options,
                const std::function<bool(int index, const TLinkCheckResult &result)> &OnResult,
                const std::function<void()> &Pump)
{
    const int count = int(urls.size());
    if (count == 0)
        return true;
    curl_global_init(CURL_GLOBAL_DEFAULT);
    CURLM *multi = curl_multi_init();
    if (!multi)
        return true;
    const int maxTotal = std::max(1, options.MaxTotal);
    const int maxPerHost = std::max(1, options.MaxPerHost);
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, long(maxPerHost));
    curl_multi_setopt(multi, CURLMOPT_MAX_TOTAL_CONNECTIONS, long(maxTotal));

    QStringList notFound;
    for (const QString &name : options.NotFound)
        notFound.append(name.trimmed().toLower());
    const QString caFile = options.CAFile.isEmpty() ? HTTPCAFile() : options.CAFile;
    const QByteArray caPath = caFile.toLocal8Bit();

    // An empty slot means the link has no outcome yet; the hand-over stops at the first such slot.
    std::vector<std::optional<TLinkCheckResult>> results;
    results.resize(size_t(count));
    std::vector<std::unique_ptr<TLinkTransfer>> active;
    QHash<QString, int> perHost;
    QList<int> waiting;
    for (int i = 0; i < count; ++i)
        waiting.append(i);
    int delivered = 0;
    bool stopped = false;

    // Must run before release, because it reads the status from the easy handle.
    const auto finish = [&](TLinkTransfer &t, CURLcode code) {
        TLinkCheckResult r;
        r.Url = urls.at(t.Index);
        long status = 0;
        curl_easy_getinfo(t.Easy, CURLINFO_RESPONSE_CODE, &status);
        if (t.HeadersDone && status > 0) {
            r.Status = int(status);
            r.StatusLine = QString::fromLatin1(t.StatusLine);
        } else {
            // A transfer that ended well but brought no status becomes "got nothing", so a result
            // without a status never carries code 0.
            r.CurlCode = code == CURLE_OK ? int(CURLE_GOT_NOTHING) : int(code);
            r.Error = t.ErrorBuffer[0] ? QString::fromLatin1(t.ErrorBuffer)
                                       : QString::fromLatin1(curl_easy_strerror(CURLcode(r.CurlCode)));
            if (code == CURLE_OK && status > 0) { // an answer without a blank line after it
                r.Status = int(status);
                r.StatusLine = QString::fromLatin1(t.StatusLine);
                r.CurlCode = 0;
                r.Error.clear();
            }
        }
        results[size_t(t.Index)] = r;
    };
    // Detaches the handle from the multi handle before freeing it and gives the host its place
    // back. The entry in active is left for the caller to erase.
    const auto release = [&](TLinkTransfer &t) {
        curl_multi_remove_handle(multi, t.Easy);
        curl_easy_cleanup(t.Easy);
        curl_slist_free_all(t.Resolve);
        perHost[t.Host] -= 1;
    };
    const QByteArray agent = QByteArray("libcurl/") + curl_version_info(CURLVERSION_NOW)->version;

    while (delivered < count && !stopped) {
        // Start what the bounds allow, in list order, skipping hosts already served twice.
        for (qsizetype w = 0; w < waiting.size() && int(active.size()) < maxTotal;) {
            const int index = waiting.at(w);
            const QString host = hostOf(urls.at(index));
            if (notFound.contains(host)) {
                TLinkCheckResult r;
                r.Url = urls.at(index);
                r.CurlCode = CURLE_COULDNT_RESOLVE_HOST;
                r.Error = QStringLiteral("Could not resolve host: ") + host;
                results[size_t(index)] = r;
                waiting.removeAt(w);
                continue;
            }
            if (perHost.value(host) >= maxPerHost) {
                ++w;
                continue;
            }
            // Allocated on its own because libcurl keeps pointers to it, which must stay valid
            // while the vector grows or shifts.
            auto t = std::make_unique<TLinkTransfer>();
            t->Index = index;
            t->Host = host;
            t->Url = urls.at(index).trimmed().toUtf8();
            t->Easy = curl_easy_init();
            if (!t->Easy) {
                TLinkCheckResult r;
                r.Url = urls.at(index);
                // No message is stored here; JudgeLink then takes libcurl's text for the code.
                r.CurlCode = CURLE_OUT_OF_MEMORY;
                results[size_t(index)] = r;
                waiting.removeAt(w);
                continue;
            }
            for (const QString &entry : options.Resolve)
                t->Resolve = curl_slist_append(t->Resolve, entry.toUtf8().constData());
            CURL *e = t->Easy;
            curl_easy_setopt(e, CURLOPT_URL, t->Url.constData());
            curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
            curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
            curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
            curl_easy_setopt(e, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
            // This sets the lowest version accepted, so TLS 1.3 can still be negotiated.
            curl_easy_setopt(e, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
            curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
            if (!caPath.isEmpty())
                curl_easy_setopt(e, CURLOPT_CAINFO, caPath.constData());
            // libcurl reads 0 as its default here and as no limit at all for the whole time, so at
            // least 1 ms is passed to keep both bounds in force.
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(std::max(1, options.ConnectMs)));
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(std::max(1, options.WholeMs)));
            curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->ErrorBuffer);
            curl_easy_setopt(e, CURLOPT_USERAGENT, agent.constData());
            curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeaderLine);
            curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
            curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBodyData);
            curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
            curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
            if (t->Resolve)
                curl_easy_setopt(e, CURLOPT_RESOLVE, t->Resolve);
            // A handle that was not added is neither in active nor counted for its host, so it is
            // freed here directly instead of through release.
            if (curl_multi_add_handle(multi, e) != CURLM_OK) {
                TLinkCheckResult r;
                r.Url = urls.at(index);
                r.CurlCode = CURLE_FAILED_INIT;
                results[size_t(index)] = r;
                curl_easy_cleanup(e);
                curl_slist_free_all(t->Resolve);
                waiting.removeAt(w);
                continue;
            }
            perHost[host] += 1;
            active.push_back(std::move(t));
            waiting.removeAt(w);
        }

        // Hand over what is known, in list order.
        while (delivered < count && results[size_t(delivered)]) {
            if (!OnResult(delivered, *results[size_t(delivered)])) {
                stopped = true;
                break;
            }
            ++delivered;
        }
        if (stopped || delivered >= count)
            break;

        int running = 0;
        curl_multi_perform(multi, &running);
        int queued = 0;
        bool finished = false;
        while (CURLMsg *message = curl_multi_info_read(multi, &queued)) {
            if (message->msg != CURLMSG_DONE)
                continue;
            finished = true;
            TLinkTransfer *done = nullptr;
            curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &done);
            // Copied now because the message is no longer valid once release removes the handle.
            const CURLcode code = message->data.result;
            for (auto it = active.begin(); it != active.end(); ++it) {
                if (it->get() != done)
                    continue;
                finish(**it, code);
                release(**it);
                // Erasing destroys the transfer and invalidates the iterator, so the search must
                // end here.
                active.erase(it);
                break;
            }
        }
        if (Pump)
            Pump();
        // A freed slot is filled at once: waiting here would hold the next link up behind the
        // slow ones that keep the other slots.
        if (!active.empty() && !(finished && !waiting.isEmpty()))
            curl_multi_poll(multi, nullptr, 0, 50, nullptr);
    }
    // Transfers are left here only after OnResult stopped the run. Their handles must leave the
    // multi handle before it is cleaned up.
    for (auto &t : active)
        release(*t);
    active.clear();
    curl_multi_cleanup(multi);
    return !stopped;
}
