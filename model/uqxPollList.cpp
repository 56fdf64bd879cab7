/*
 * Edits the site's polls on a copy and asks the server to reset a poll's votes. The constructor
 * fills FPolls from the site document, the accessors read and write poll tags, and Store puts the
 * copy's tags back into the document, so added or deleted polls need that call. Free functions
 * prepare choice lines of the form "##code##text", and ResetPollVotes sends what PollResetRequest
 * builds.
 */
#include "model/uqxPollList.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHttp.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QDateTime>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace {

const QString kPollsPath = u"site.iserv.polls"_s;
const QString kPollTag = u"poll"_s;
const QString kCRLF = u"\r\n"_s;

// The "##code##" a choice line starts with; empty when it has none.
QString CodePrefix(const QString &line)
{
    if (!line.startsWith(u"##"_s))
        return QString();
    // The search starts at 2 to step over the opening marker: "##3##Blue" gives "##3##", while
    // "##3" without a closing marker gives nothing.
    const qsizetype end = line.indexOf(u"##"_s, 2);
    return end < 0 ? QString() : line.left(end + 2);
}

} // namespace

TQxPollList::TQxPollList(TQxSite &site)
    : FSite(site)
{
    FPolls.SetName(u"polls"_s);
    const TXMLTag *polls =
        site.FXMLData ? std::as_const(*site.FXMLData).FindTag(kPollsPath) : nullptr;
    // Copying through XML text gives FPolls tags of its own, apart from those in the site
    // document.
    if (polls && polls->Count() > 0)
        static_cast<void>(FPolls.ParseXML(polls->GenerateXML()));
    // Set again after the parse, because Store gives this name to the element it writes.
    FPolls.SetName(u"polls"_s);
}

TXMLTag *TQxPollList::Poll(int index) const
{
    // An index out of range gives null, which Id answers with an empty text.
    return index >= 0 && index < FPolls.Count() ? FPolls.Children.at(index) : nullptr;
}

QString TQxPollList::Id(const TXMLTag *poll) const
{
    return poll ? poll->GetAttr(u"id"_s) : QString();
}

QString TQxPollList::Name(const TXMLTag *poll) const
{
    return QxSettings::Get(FSite, poll, kRowPoll_Name);
}

void TQxPollList::SetName(TXMLTag *poll, const QString &name)
{
    QxSettings::Write(FSite, poll, kRowPoll_Name, name);
}

QString TQxPollList::Intro(const TXMLTag *poll) const
{
    return QxSettings::Get(FSite, poll, kRowPoll_Intro);
}

void TQxPollList::SetIntro(TXMLTag *poll, const QString &intro)
{
    QxSettings::Write(FSite, poll, kRowPoll_Intro, intro);
}

QStringList TQxPollList::Choices(const TXMLTag *poll) const
{
    const QString text = QxSettings::Get(FSite, poll, kRowPoll_Choices);
    if (text.isEmpty())
        return {};
    QString lines = text;
    // The pair is replaced before the single return, or each CRLF would count as two breaks. Blank
    // lines are kept.
    lines.replace(kCRLF, u"\n"_s).replace(u'\r', u'\n');
    return lines.split(u'\n');
}

void TQxPollList::SetChoices(TXMLTag *poll, const QStringList &lines)
{
    QxSettings::Write(FSite, poll, kRowPoll_Choices, lines.join(kCRLF));
}

bool TQxPollList::SaveVote(const TXMLTag *poll) const
{
    return QxSettings::Get(poll, kRowPoll_SaveVote);
}

void TQxPollList::SetSaveVote(TXMLTag *poll, bool once)
{
    QxSettings::Write(poll, kRowPoll_SaveVote, once);
}

bool TQxPollList::ShowName(const TXMLTag *poll) const
{
    return QxSettings::Get(poll, kRowPoll_ShowName);
}

void TQxPollList::SetShowName(TXMLTag *poll, bool show)
{
    QxSettings::Write(poll, kRowPoll_ShowName, show);
}

TXMLTag *TQxPollList::Create(const QString &name, const QString &intro,
                             const QStringList &numberedChoices, bool saveVote)
{
    TXMLTag *poll = FPolls.AddChild(kPollTag);
    // The id is drawn from the site, though the tag is added to the copy. The choices are stored
    // as given, so they must already carry their codes, as NumberNewPollChoices writes them.
    poll->SetAttr(u"id"_s, QString::number(FSite.ISPollNextUID()));
    poll->SetAttr(u"used"_s, u"yes"_s);
    SetName(poll, name);
    SetIntro(poll, intro);
    SetChoices(poll, numberedChoices);
    SetSaveVote(poll, saveVote);
    return poll;
}

void TQxPollList::Delete(TXMLTag *poll)
{
    // Null, or a tag that is not a child of the copy, is ignored.
    if (poll && FPolls.GetTagIndex(poll) >= 0)
        TXMLTag::Remove(poll);
}

void TQxPollList::Store()
{
    if (!FSite.FXMLData)
        return;
    TXMLTag *polls = FSite.FXMLData->FindTag(kPollsPath, true);
    // Cleared first so that polls deleted from the copy leave the site too; without any polls the
    // element stays empty.
    polls->Clear();
    if (FPolls.Count() > 0)
        static_cast<void>(polls->ParseXML(FPolls.GenerateXML()));
    polls->SetName(FPolls.Name());
    FSite.SetModified(true);
}

TQxNewPollChoices NumberNewPollChoices(const QString &text)
{
    QString plain = text;
    plain.replace(kCRLF, u"\n"_s).replace(u'\r', u'\n');
    QStringList lines = plain.split(u'\n');
    // The line break after the last choice starts no choice of its own.
    if (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    TQxNewPollChoices result;
    // "Red" and "Blue" on two lines give "##1##Red" and "##2##Blue". A single trailing blank line
    // was dropped above; any other blank line refuses the whole input, before the number of
    // choices is checked.
    for (int i = 0; i < lines.size(); ++i) {
        const QString choice = lines.at(i).trimmed();
        if (choice.isEmpty()) {
            result.Status = TQxNewPollChoices::EmptyChoice;
            result.Lines.clear();
            return result;
        }
        result.Lines << u"##"_s + QString::number(i + 1) + u"##"_s + choice;
    }
    // Empty text arrives here with no lines and is reported as too few choices.
    if (result.Lines.size() < 2) {
        result.Status = TQxNewPollChoices::TooFew;
        result.Lines.clear();
    }
    return result;
}

QString RenamedPollChoice(const QString &line, const QString &typed)
{
    QString text = typed.trimmed();
    if (text.isEmpty())
        return QString();
    // The markers would shift the code the poll script reads out of the line.
    text.remove(u"##"_s).remove(u"# #"_s);
    // Markers alone would make an empty choice.
    if (text.trimmed().isEmpty())
        return QString();
    // The code stays with the line: "##3##Blue" renamed to "Green" becomes "##3##Green". The empty
    // results above mean that nothing usable was typed.
    return CodePrefix(line) + text;
}

bool MovePollChoice(QStringList &lines, int index, int delta)
{
    const int other = index + delta;
    if (index < 0 || index >= lines.size() || other < 0 || other >= lines.size() || delta == 0)
        return false;
    // Whole lines are swapped, code included, so a choice keeps its code wherever it stands. A
    // delta beyond one step does not shift the lines between.
    lines.swapItemsAt(index, other);
    return true;
}

TQxPollResetRequest PollResetRequest(const TQxSite &site, const QString &pollId, qint64 unixTime)
{
    TQxPollResetRequest request;
    const QString address = site.GetAbsoluteURL();
    // The empty Url tells ResetPollVotes that there is nowhere to send the request.
    if (address.isEmpty())
        return request;
    // The code covers the id and the time together: the script refuses it for another poll, once
    // used, and once a few minutes old.
    const QString time = QString::number(unixTime);
    request.Url = AddURLScheme(address, site.UseSSL()) + u"/_iserv/poll/poll.php"_s;
    // The time field and the code use the same string, so they agree: for id 7 at time 1000 the
    // code is made from "7:1000".
    request.Fields = {{u"uid"_s, pollId},
                      {u"t"_s, time},
                      {u"ctr"_s, site.CounterCode(u"poll-reset:"_s, pollId + u':' + time)}};
    return request;
}

bool ResetPollVotes(const TQxSite &site, const QString &pollId, const TQxPollResetPost &post)
{
    const TQxPollResetRequest request =
        PollResetRequest(site, pollId, QDateTime::currentSecsSinceEpoch());
    if (request.Url.isEmpty())
        return false;
    QString answer;
    // A given post function takes the place of the HTTP call. A failed reply leaves the answer
    // empty, which counts as failure like any text other than exactly "OK".
    if (post) {
        answer = post(request);
    } else {
        const THTTPAnswer reply = HTTPPostForm(request.Url, request.Fields, kPollResetTimeoutMs);
        if (reply.succeeded())
            answer = reply.body;
    }
    return answer == u"OK"_s;
}
