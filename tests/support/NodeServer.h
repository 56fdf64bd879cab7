#pragma once

// A node script that answers one JSON request per line, started once for the whole test program
// and reused by every request: starting node (and loading what a script requires, a DOM or a
// markup parser) costs more than most requests, and the hostile-value tables make hundreds.
//
//   QString error;
//   const QJsonObject answer = NodeServer::Ask(script, {"--serve"}, request, error);
//
// A request that does not answer within its time stops the process; the next request starts it
// again. Asked from another thread than the first request's, a server of that thread's own runs.

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace NodeServer {
// The answer of "node <script> <arguments>" to request, or error (empty when it answered).
QJsonObject Ask(const QString &script, const QStringList &arguments, const QJsonObject &request,
                QString &error, int timeoutMs = 120000);
} // namespace NodeServer
