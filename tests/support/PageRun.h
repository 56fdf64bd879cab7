#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>

// What a generated page did when its scripts ran in a DOM (tests/support/page-run.mjs, jsdom in
// node) and a test's steps ran in it once it had loaded.
struct PageRun
{
    // False when node could not run the page; error tells why.
    bool ran = false;
    QString error;
    // The messages the page sent to the prompt and the alert, in order.
    QStringList prompts;
    QStringList alerts;
    // Script errors of the page and of the steps.
    QStringList errors;
    // What the steps returned, as JSON.
    QJsonValue result;
};

// Runs the page's inline scripts with the script files in place of those it links (they run
// first, in order, after the prelude's code), then the steps. The steps run with the test's
// timers (`tick(ms)` moves time on) and may use `click(el, init)`, `dblclick(el)`,
// `fire(el, type, init)` and `$id(id)`.
PageRun RunPage(const QString &html, const QStringList &files, const QString &prelude,
                const QString &steps);
