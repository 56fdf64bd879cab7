#pragma once

// The optimizer's report: a plain text file with one block per check row (its name framed by
// dashes, then its state or advice), written in UTF-8 with a byte-order mark and CR LF breaks.
// The rows come as plain values so that the report does not depend on the widgets that show
// them.

#include <QString>
#include <QStringList>

#include <functional>

struct TQxOptimReportRow
{
    int Id = 0;          // the check's row id (12 the dead links; 2, 3, 4, 5, 16 topic lists)
    QString Name;        // the caption of the row, "Meta <title>"
    bool Satisfied = false;
    // The row's advice as label markup: a bold heading, "<br><br>", then the advice.
    QString Advice;
    // For the topic-list rows, the lines "uid", "uid(fr,de)", "uid(3)(en,fr=3)"; or one of the
    // markers "NoCookieConsentBanner" and "NoCustomCookieConsent".
    QStringList TopicUIDs;
};

// What the report reads outside the rows.
struct TQxOptimReportSources
{
    std::function<QString(const QString &uid)> TopicName;  // empty: no such topic
    std::function<QString(int id)> TopicWarningsIntro;
    std::function<QString(const QString &marker)> MarkerSentence;
    QString LastVerification;  // the line of the last dead-link check (markup)
    QString DeadLinksAdvice;   // the advice of the dead-link row, plain
    QString DeadLinksReport;   // the dead links of the last run shown
};

QString DashLine(int n);
// The lines of a topic list with each uid replaced by the topic's name, the "(...)" kept.
QString TopicUIDsToNames(const QStringList &lines,
                         const std::function<QString(const QString &uid)> &topicName);
QString ComposeOptimReport(const QList<TQxOptimReportRow> &rows,
                           const TQxOptimReportSources &sources);

// The file's name in the chosen folder.
inline constexpr char16_t kOptimReportFileName[] = u"Zanvo-seo-report.txt";
// Writes the report into the folder atomically; false with the reason when it could not.
bool WriteOptimReport(const QString &folder, const QString &text, QString *file,
                      QString *error);
