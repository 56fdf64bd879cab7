#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a preview script did when run by node against a stand-in for jQuery: every call of `$`
// with its selector and the chain of methods called on the result with their arguments.
struct ScriptRun
{
    struct Call
    {
        QString method;
        // Text arguments as they arrived; other values as their JSON text, functions as "<fn>".
        QStringList args;
    };
    struct Chain
    {
        QString selector;
        QList<Call> calls;
    };
    // False when node could not run or the script threw or did not parse; error tells why.
    bool ran = false;
    QString error;
    QList<Chain> chains;

    // The first argument of every call of method, in order: of the chains of selector, or of
    // all chains when selector is null.
    QStringList FirstArgs(const QString &method, const QString &selector = QString()) const;
};

ScriptRun RunPreviewScript(const QString &script);
