#pragma once

// The check of a list of external web links: one GET per link, side by side within bounds, each
// ended as soon as its headers arrived, and a verdict for every answer or failure.
//
// - At most MaxTotal requests run at once, and at most MaxPerHost to one host name, so that a
//   long list goes fast without flooding any one server.
// - Redirects are not followed: a 3xx answer is itself the verdict's material.
// - Every request is bounded: ConnectMs to connect and WholeMs in all, so that a silent server
//   holds up only its own link.
// - Resolve holds CURLOPT_RESOLVE entries ("host:port:address") and NotFound host names that are
//   answered "not found" without a request: tests and benchmarks never ask a name server.
// - The results are handed over in list order, each as soon as it and all before it are known,
//   on the calling thread; Pump runs between two turns of the transfer loop, so that a window
//   keeps processing its events.

#include <QString>
#include <QStringList>

#include <functional>

struct TLinkCheckOptions
{
    int MaxTotal = 8;
    int MaxPerHost = 2;
    int ConnectMs = 10000;
    int WholeMs = 30000;
    QStringList Resolve;
    QStringList NotFound;
    // A PEM file of trusted authorities; empty: the one of SetHTTPCAFile, else the system's.
    QString CAFile;
};

// What one request gave: the status line of an answer, or libcurl's failure.
struct TLinkCheckResult
{
    QString Url;
    int Status = 0;      // 0 without an answer
    QString StatusLine;  // "HTTP/1.1 404 Not Found"
    int CurlCode = 0;    // CURLcode of the failure, 0 with an answer
    QString Error;       // libcurl's message of the failure
};

enum class TLinkVerdict { Working, Doubtful, Dead };
enum class TLinkReason {
    Status,       // judged by the status code
    Tls,          // certificate or TLS failure
    OutOfMemory,  // the client could not judge
    Twitter,      // a Twitter address that gave no status: its servers refuse robots
    NotFound,     // the host name does not resolve
    NoAnswer,     // reset, closed without answer, or silent until the bound
    Other         // refused connection and every other failure
};

struct TLinkJudgement
{
    TLinkVerdict Verdict = TLinkVerdict::Dead;
    TLinkReason Reason = TLinkReason::Other;
    int Code = 0;   // the status code, 0 without one
    QString Text;   // "404 Not Found", or the failure's message
};

// The verdict of one result; a pure function of it.
TLinkJudgement JudgeLink(const TLinkCheckResult &result);

// Checks the links. OnResult gets each result in list order with its index and returns false to
// stop the run (the requests under way are dropped, the rest never start). Pump, when given,
// runs between the turns of the loop. Returns false when OnResult stopped the run.
bool CheckLinks(const QStringList &urls, const TLinkCheckOptions &options,
                const std::function<bool(int index, const TLinkCheckResult &result)> &OnResult,
                const std::function<void()> &Pump = {});
