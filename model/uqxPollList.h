#pragma once

// The site's polls as the polls dialog edits them: a working copy of the list that goes back
// into the site only when the user confirms, the rules of the choice lines ("##" + code + "##" +
// text, the code being the choice's place when the poll was made and never changing after), and
// the request that clears a poll's votes on the web host.

#include "SharedUni/sNKXML.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class TQxSite;

// A copy of the site's poll list: the root "polls" holds one "poll" element per poll, in list
// order. Nothing reaches the site before Store().
class TQxPollList
{
public:
    // Copies the site's list (an empty one when the site has none).
    explicit TQxPollList(TQxSite &site);
    TQxPollList(const TQxPollList &) = delete;
    TQxPollList &operator=(const TQxPollList &) = delete;

    int Count() const { return FPolls.Count(); }
    // The poll at that place; null outside the list.
    TXMLTag *Poll(int index) const;
    int IndexOf(const TXMLTag *poll) const { return FPolls.GetTagIndex(poll); }

    QString Id(const TXMLTag *poll) const;
    // The name, the question and the choices in the language being edited.
    QString Name(const TXMLTag *poll) const;
    void SetName(TXMLTag *poll, const QString &name);
    QString Intro(const TXMLTag *poll) const;
    void SetIntro(TXMLTag *poll, const QString &intro);
    // The choice lines with their codes.
    QStringList Choices(const TXMLTag *poll) const;
    void SetChoices(TXMLTag *poll, const QStringList &lines);
    // A visitor votes once (remembered by the browser).
    bool SaveVote(const TXMLTag *poll) const;
    void SetSaveVote(TXMLTag *poll, bool once);
    bool ShowName(const TXMLTag *poll) const;
    void SetShowName(TXMLTag *poll, bool show);

    // Appends a poll with the site's next poll id, which the site hands out at once: a
    // cancelled dialog does not give it back, so that no two polls ever share an id, even one
    // deleted.
    TXMLTag *Create(const QString &name, const QString &intro, const QStringList &numberedChoices,
                    bool saveVote);
    void Delete(TXMLTag *poll);

    // Replaces the site's list by the copy and marks the site modified.
    void Store();

    const TXMLTag &Document() const { return FPolls; }

private:
    TQxSite &FSite;
    TXMLTag FPolls;
};

// The choices typed for a new poll, one a line: each trimmed and numbered from 1.
struct TQxNewPollChoices
{
    enum TStatus { Ok, TooFew, EmptyChoice };
    TStatus Status = Ok;
    QStringList Lines;
};
// Fewer than two lines is TooFew; a blank line among them (up to the first blank one) is
// EmptyChoice. A last line break adds no choice.
TQxNewPollChoices NumberNewPollChoices(const QString &text);

// The choice line after the user retyped its text: the trimmed text without "##" and "# #"
// after the line's own code. Empty (refused) when nothing but blanks and markers was typed.
QString RenamedPollChoice(const QString &line, const QString &typed);

// Exchanges the line with its neighbour above (delta -1) or below (+1); false when there is
// none.
bool MovePollChoice(QStringList &lines, int index, int delta);

// The reset of a poll's votes as the host's poll script takes it: a POST of the poll's id, the
// time of the request and their check code, which the script accepts once and only for a few
// minutes, so that a request seen in a log cannot be replayed.
struct TQxPollResetRequest
{
    // Empty when the site has no public address yet.
    QString Url;
    QList<std::pair<QString, QString>> Fields;
};
TQxPollResetRequest PollResetRequest(const TQxSite &site, const QString &pollId, qint64 unixTime);
// How long the program waits for the host's answer.
constexpr int kPollResetTimeoutMs = 20000;

// Posts a request and gives the answer's body; empty when it failed.
using TQxPollResetPost = std::function<QString(const TQxPollResetRequest &)>;
// Sends the reset of the poll's votes now (through `post`, by default the program's HTTP POST
// bounded by kPollResetTimeoutMs). True only when the host answered exactly "OK".
bool ResetPollVotes(const TQxSite &site, const QString &pollId, const TQxPollResetPost &post = {});
