#pragma once

#include <QJsonArray>
#include <QString>
#include <QStringList>

// Generated scripts checked and run by node: the test skips when node is missing.
bool HaveNode();
// node's verdict on a script file: empty when it parses, else node's message.
QString NodeSyntaxError(const QString &fileName);
// Runs the script in a fresh context (with empty window, document, navigator and location
// objects), then evaluates each expression in it; the values as JSON, in order. A script or an
// expression that throws gives the error text in error and an empty array.
QJsonArray NodeValues(const QString &script, const QStringList &expressions,
                      QString *error = nullptr);
