#pragma once

#include <QString>
#include <QStringList>

#include <utility>

class TQxTopic;

// True for an address a link of a list of links may point to, blanks around it ignored: an
// "http" or "https" address whose host has a dot ("https://t.co" included), or an address of the
// site itself starting with "./" or "../". With `allowBookmark`, also a bookmark of the page
// starting with "#". Anything else is refused, an empty text included.
bool IsLinkListAddress(const QString &address, bool allowBookmark = false);

// The entry of a topic in the link dialogs: its name, followed by its plain-text title in
// brackets when the title says something else than the name (letter case aside).
QString LinkListTopicCaption(const TQxTopic &topic);
// The stored target of a link to the topic: "TOPIC_UID_" and its uid.
QString LinkListTopicTarget(const TQxTopic &topic);

// The typed lines of a list of links: one link per line, text "=" address.
struct TQxLinkListLines
{
    // Accepted lines, as text "=" address, both trimmed.
    QStringList Links;
    // The same as pairs of text and address: a text may hold "=" where a line cannot say so.
    QList<std::pair<QString, QString>> Entries;
    // The message of the first refused line (markup of the message box); empty when none.
    QString Error;
    explicit operator bool() const { return Error.isEmpty(); }
};
// Reads the lines in order, skipping empty ones, and stops at the first refused line.
TQxLinkListLines ParseLinkListLines(const QString &text);

// The translated form of a typed line: "Text of the link=URL".
QString LinkListLineFormat();
// The message of the format help: the sample links of a new list, one per line.
QString LinkListFormatExample();
