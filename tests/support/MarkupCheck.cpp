/*
 * Sends markup or style sheets to a Node script as JSON and turns its answers into MarkupReport
 * values, which the ExpectClean functions assert to be free of problems. Every check goes through
 * Check(), which separates a failed exchange (error set) from a finished one (ran set). The two
 * ExpectClean functions share one loop and differ only in the filter that drops tolerated problems
 * before the comparison.
 */
#include "support/MarkupCheck.h"

#include "support/NodeServer.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

static MarkupReport ReportFrom(const QJsonObject &result)
{
    MarkupReport report;
    // A missing key gives an empty array here, so the loop then adds nothing and the report has no
    // problems.
    for (const QJsonValue &problem : result.value(QStringLiteral("problems")).toArray())
        report.problems << problem.toString();
    for (const QJsonValue &value : result.value(QStringLiteral("elements")).toArray()) {
        const QJsonObject element = value.toObject();
        MarkupReport::Element e;
        e.tag = element.value(QStringLiteral("tag")).toString();
        for (const QJsonValue &attr : element.value(QStringLiteral("attrs")).toArray())
            e.attrs << attr.toString();
        report.elements << e;
    }
    // Set only once an answer has been read, so that an empty problem list from a failed exchange
    // cannot pass for a good result: the expectation loop asserts ran before it looks at the
    // problems.
    report.ran = true;
    return report;
}

static QJsonArray JsonNames(const QStringList &names)
{
    return QJsonArray::fromStringList(names);
}

static MarkupReport Check(const QString &text, bool css, const QStringList &allowedHandlers,
                          const QStringList &allowedElements, const QStringList &allowedAttributes)
{
    QJsonObject request{{QStringLiteral("text"), text}, {QStringLiteral("css"), css}};
    request.insert(QStringLiteral("allowHandlers"), JsonNames(allowedHandlers));
    request.insert(QStringLiteral("allowElements"), JsonNames(allowedElements));
    request.insert(QStringLiteral("allowAttributes"), JsonNames(allowedAttributes));
    // This report only carries the error text out of Ask(). When that stays empty, a fresh report
    // built from the answer is returned instead.
    MarkupReport report;
    const QJsonObject answer = NodeServer::Ask(QStringLiteral(ZANVO_MARKUP_CHECK_SCRIPT),
                                               {QStringLiteral("--serve")}, request, report.error);
    return report.error.isEmpty() ? ReportFrom(answer) : report;
}

MarkupReport CheckMarkup(const QString &markup, const QStringList &allowedHandlers,
                         const QStringList &allowedElements, const QStringList &allowedAttributes)
{
    return Check(markup, false, allowedHandlers, allowedElements, allowedAttributes);
}

QList<MarkupReport> CheckMarkups(const QStringList &markups, const QStringList &allowedHandlers,
                                 const QStringList &allowedElements,
                                 const QStringList &allowedAttributes)
{
    QList<MarkupReport> reports;
    // One exchange per text, in order, and a failed one still adds its report, so reports[i]
    // belongs to markups[i].
    for (const QString &markup : markups)
        reports << Check(markup, false, allowedHandlers, allowedElements, allowedAttributes);
    return reports;
}

MarkupReport CheckStyleSheet(const QString &css)
{
    return Check(css, true, {}, {}, {});
}

QStringList WithoutAuthorsScriptLink(QStringList problems)
{
    // removeAll() compares whole strings, so these must match the script's wording exactly. The
    // same problem on another element, say "href of <area>: ...", stays in the list.
    problems.removeAll(QStringLiteral("onclick of <a>: a stored value runs as script"));
    problems.removeAll(QStringLiteral("href of <a>: a stored value became a script address"));
    return problems;
}

namespace {

// CheckMarkups as a test's check, each text's problems passed through keep first.
void ExpectCleanMarkupsKeeping(
    const QStringList &markups, const QStringList &labels, const QStringList &allowedHandlers,
    const QStringList &allowedElements, const QStringList &allowedAttributes,
    const std::function<QStringList(qsizetype index, QStringList problems)> &keep)
{
    const QList<MarkupReport> reports =
        CheckMarkups(markups, allowedHandlers, allowedElements, allowedAttributes);
    ASSERT_EQ(reports.size(), markups.size());
    for (qsizetype i = 0; i < reports.size(); ++i) {
        // value() gives an empty string past the end, so labels may be shorter than markups.
        SCOPED_TRACE(labels.value(i).toStdString());
        // Ends the loop at the first text that could not be checked; the later ones are then not
        // compared.
        ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
        QStringList problems = keep(i, reports[i].problems);
        // Runs after the filter, so a problem found on several elements is shown once in the
        // failure message.
        problems.removeDuplicates();
        EXPECT_EQ(problems, QStringList()) << markups[i].toStdString();
    }
}

} // namespace

void ExpectCleanMarkups(const QStringList &markups, const QStringList &labels,
                        const QStringList &allowedHandlers, const QStringList &allowedElements,
                        const QStringList &allowedAttributes,
                        const std::function<bool(const QString &problem)> &ignore)
{
    ExpectCleanMarkupsKeeping(markups, labels, allowedHandlers, allowedElements, allowedAttributes,
                              [&](qsizetype, QStringList problems) {
                                  // Calling an empty std::function throws, so without a filter the
                                  // problems pass unchanged.
                                  if (ignore)
                                      problems.removeIf(ignore);
                                  return problems;
                              });
}

void ExpectCleanLinkMarkups(const QStringList &markups, const QStringList &labels,
                            const QStringList &scriptLinks, const QStringList &allowedHandlers,
                            const QStringList &allowedElements,
                            const QStringList &allowedAttributes)
{
    ExpectCleanMarkupsKeeping(markups, labels, allowedHandlers, allowedElements, allowedAttributes,
                              [&](qsizetype i, QStringList problems) {
                                  // Links are matched by label, not by index: with labels {"a",
                                  // "b"} and scriptLinks {"b"}, only the second markup is allowed
                                  // its script address, and the first still fails on one.
                                  if (scriptLinks.contains(labels.value(i))) {
                                      problems = WithoutAuthorsScriptLink(problems);
                                      // WithoutAuthorsScriptLink() leaves this third message in,
                                      // so it is dropped here, for the listed links alone.
                                      problems.removeAll(
                                          QStringLiteral("script address in href of <a>"));
                                  }
                                  return problems;
                              });
}
