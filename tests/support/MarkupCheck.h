#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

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
    // Parse errors, misnesting that changes the tree, unexpected elements, attributes and
    // handlers, scripts and CSS that do not parse, and stored test values that run as script or
    // add CSS rules of their own.
    QStringList problems;
    // Every element in document order with its attribute names.
    QList<Element> elements;
};

// Parses the markup as a browser would and checks it. allowedHandlers names the on* attributes
// the markup may hold; further elements and attributes may be allowed the same way.
MarkupReport CheckMarkup(const QString &markup, const QStringList &allowedHandlers = {},
                         const QStringList &allowedElements = {},
                         const QStringList &allowedAttributes = {});
// CheckMarkup for many texts in one run of the checker, one report each in order.
QList<MarkupReport> CheckMarkups(const QStringList &markups,
                                 const QStringList &allowedHandlers = {},
                                 const QStringList &allowedElements = {},
                                 const QStringList &allowedAttributes = {});
// CheckMarkups as a test's check: every text whose problems (each named once) are not all
// passed over by ignore fails the test, under its entry of labels.
void ExpectCleanMarkups(const QStringList &markups, const QStringList &labels,
                        const QStringList &allowedHandlers, const QStringList &allowedElements,
                        const QStringList &allowedAttributes,
                        const std::function<bool(const QString &problem)> &ignore = {});
// The problems without those a javascript link makes that the author stored on purpose: the link
// dialog keeps script links, and the page turns them into click handlers. Only for a test value
// stored as a link's address.
QStringList WithoutAuthorsScriptLink(QStringList problems);
// ExpectCleanMarkups for links: the texts labelled with an entry of scriptLinks hold a script
// address the author typed, which stays the author's own script link.
void ExpectCleanLinkMarkups(const QStringList &markups, const QStringList &labels,
                            const QStringList &scriptLinks, const QStringList &allowedHandlers = {},
                            const QStringList &allowedElements = {},
                            const QStringList &allowedAttributes = {});
// Parses a whole style sheet (style.css, a page's style collection) and reports CSS that does not
// parse and stored test values that add rules or declarations of their own.
MarkupReport CheckStyleSheet(const QString &css);
