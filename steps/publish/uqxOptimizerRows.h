#pragma once

// The rules of the publish step's optimizer page that need no window: the rows of the check
// list with their states and advice, the count the badge shows, the reminders of the dead-link
// and certificate rows, what a click on a row opens and how a line of the topic warnings reads.
// The page only draws and dispatches what these answer.

#include "SharedUni/sNKDateTime.h"

#include <QList>
#include <QString>
#include <QStringList>

class TQxSite;

// Row states, as their icons tell.
enum TQxOptimState : int {
    osUnknown = 0, // not verified yet, or a reminder period ran out
    osSatisfied = 1,
    osImportant = 2, // not satisfied
    osWarning = 3,   // not satisfied, lesser advice (orange)
};

struct TQxOptimRow
{
    int Id = -1;  // -1 for the two fixed rows, 2 to 17 for the checks
    QString Name; // translated
    int State = osSatisfied;
    QString Advice;     // label markup; empty when satisfied
    bool Issue = false; // counts in the badge
    // The name opens the advice: a check that is not satisfied, or the dead-link row with links.
    bool Clickable = false;
    // "<b>" + name escaped + "</b><br>" + advice, the name label's hint.
    QString Hint;
};

struct TQxOptimRows
{
    QList<TQxOptimRow> Rows;
    int Issues = 0;
};

// The rows in their order, decided from the site and the time now.
TQxOptimRows BuildOptimizerRows(const TQxSite &site, TDateTime now);
// A state counts as an issue unless satisfied; orange ones not while warnings are ignored.
bool OptimStateIsIssue(int state, bool ignoreWarnings);
// The icon name of a state.
QString OptimStateIcon(int state);
// The badge caption of an issue count: the count, "!" above 9.
QString OptimBadgeCaption(int issues);
// "<b>" + name with "<", ">" and "&" escaped + "</b><br>" + advice.
QString OptimRowHint(const QString &name, const QString &advice);

// Reminders. The dead-link row: 0 while never checked or once the chosen period ran out, 1 while
// fresh, 2 after a failed check; bPassed (when given) gets the stored result.
int DeadLinkCheckState(const TQxSite &site, TDateTime now, bool *bPassed = nullptr);
// The certificate row: with SSL 2 when it expires within the warning days, else 1; without SSL
// 3, or 2 when the shop's cart is used.
int SSLCheckState(const TQxSite &site, TDateTime now);
// How long ago the last passed check was, without seconds; empty below five minutes or when
// the last check did not pass.
QString DeadLinkCheckAge(const TQxSite &site, TDateTime now);
// A duration in whole seconds as days, hours and minutes; empty below 300 seconds.
QString OptimDurationText(qint64 seconds);
// The items of the reminder boxes, "caption=value" each.
QStringList DeadLinkFrequencyItems();
QStringList SSLWarningItems();
// The item of items whose value is value ("=" + value ends it), else the item equal to value;
// -1 when none.
int ReminderItemIndex(const QStringList &items, const QString &value);

// The detail of a row, as its click opens it.
struct TQxOptimDetail
{
    bool ListForm = false; // a topic list, else a message
    QString Intro;         // label markup
    QStringList Lines;     // the list's lines in the list form
    int Tag = -1;          // the target of the action button: step * 1000 + page, 100000
    bool ButtonVisible = false;
    QString ButtonCaption;
};
// The target of the action button of a row (the message form for row 16's markers).
int OptimTargetTag(int id, bool messageForm);
TQxOptimDetail OptimizerDetail(int id, const QString &hint);
// The intro sentence of the topic lists of rows 2, 3, 4, 5 and 16; empty for any other id.
QString TopicWarningsIntro(int id);

// A line of a topic list as the warnings list draws it: the topic's name, and two blanks and the
// parenthesised languages or count in upper case; the raw line when no topic has its uid.
QString TopicWarningText(const TQxSite &site, const QString &line);
// A line split for the double click: the uid and what its last parentheses hold (the final ")"
// dropped); no inner text without parentheses.
struct TQxWarningLine
{
    QString Uid;
    QString Inner;
};
TQxWarningLine SplitWarningLine(const QString &line);
