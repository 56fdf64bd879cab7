#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the markup checker (tests/support/markup-check.mjs, run by node) says of a markup text.
struct MarkupReport
{
    struct Element
    {
        QString tag;
        QStringList attrs;
    };
    // False when node or the checker could not run; error then tells why.
    bool ran = false;
    QString error;
    // Unexpected elements, attributes and handlers, and scripts that do not parse.
    QStringList problems;
    // Every element in document order with its attribute names.
    QList<Element> elements;
};

// Parses the markup as a browser would and checks it. allowedHandlers names the on* attributes
// the markup may hold; further elements and attributes may be allowed the same way.
MarkupReport CheckMarkup(const QString &markup, const QStringList &allowedHandlers = {},
                         const QStringList &allowedElements = {},
                         const QStringList &allowedAttributes = {});
