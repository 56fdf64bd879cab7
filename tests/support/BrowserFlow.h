#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

// A visitor's flow through served pages in Debian's chromium, driven by puppeteer-core
// (tests/support/browser/flow-run.mjs):
//
//   if (!BrowserFlowAvailable())
//       GTEST_SKIP() << BrowserFlowMissingMessage();
//   const BrowserFlow f = RunBrowserFlow(uR"JS(
//       await h.goto("index.html");
//       await page.click("#go");
//       await h.waitFor(() => document.title == "Done");
//       return await h.cookies();
//   )JS"_s, served.baseUrl());
//   ASSERT_TRUE(f.ok()) << f.error.toStdString();
//   EXPECT_EQ(f.result["siteagreement"].toString(), u"1"_s);
//
// The flow script is the body of an async function of (page, base, h):
// - page: the puppeteer Page of a fresh incognito browser context;
// - base: baseUrl with a trailing "/";
// - h: helpers, every wait bounded:
//   - h.goto(path [, host]) loads base + path (or the same port under host, see below) and waits
//     for the load event and for the page's ready code;
//   - h.waitFor(fnOrSelector [, arg]) waits until a function run in the page gives a truthy value
//     or a selector matches a visible element;
//   - h.cookies() gives the cookies of the page's address as an object of name to value;
//   - h.sleep(ms);
//   - h.allowConsoleError(regexText) lets console errors that match through;
//   - h.testHost is a host name that the browser resolves to 127.0.0.1; every other name fails
//     to resolve, so nothing outside the machine is ever reached;
//   - h.allowFailedRequest(regexText) lets a failed request to an address that matches through.
// Alerts, confirmations and prompts are accepted and recorded. A page error, a console error
// not allowed, a failed wait or the whole flow running past timeoutMs fail the flow.
// A request to the served site that fails or is answered with an error status fails it too
// (the browser's own request for "/favicon.ico" aside). A request to any other host is refused
// before it leaves the machine: the page sees a failed load, the flow goes on.
// Every wait is bounded by 10 s; the runner is killed when it overruns timeoutMs by much.
struct BrowserFlow
{
    // False when the flow failed or could not run; error tells why.
    bool passed = false;
    QString error;
    // What the flow returned, as JSON.
    QJsonValue result;
    // The messages of alerts, confirmations and prompts, in order.
    QStringList dialogs;
    // Every console message of the pages, "type: text".
    QStringList console;

    bool ok() const { return passed; }
};

// The texts of a JSON array that a flow returned.
QStringList JsonStrings(const QJsonValue &value);

// True when chromium and puppeteer-core are installed.
bool BrowserFlowAvailable();
const char *BrowserFlowMissingMessage();

BrowserFlow RunBrowserFlow(const QString &flowScript, const QString &baseUrl,
                           int timeoutMs = 60000);
