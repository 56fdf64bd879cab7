#pragma once

// The values behind the paragraph properties dialog: what it reads of a paragraph, the rules of
// its boxes and what its OK writes. No widget: the dialog only shows and collects them.

#include <QDate>
#include <QString>

class TQxTopic;
class TXMLTag;

// A paragraph's date stamp, bookmark and width as the dialog shows them.
struct TQxParagPropsValues
{
    // A date stamp is shown under a title only.
    bool HasTitle = false;
    bool ShowHDate = false;
    // The stored date; 2000-01-01 when none is stored or it is no calendar date.
    QDate Date = QDate(2000, 1, 1);
    // The time as stored, texts.
    QString Hour, Minute, Second;
    // The anchor name, the uid when there is none; a hidden paragraph's cannot be changed.
    QString Bookmark;
    bool BookmarkReadOnly = false;
    // The paragraph's own width, 1 to 12; 0 for none.
    int RealWidth = 0;
};

// Reads a paragraph's values; adds nothing to the document.
TQxParagPropsValues ReadParagProps(const TQxTopic &topic, const TXMLTag *brickval);

// The bookmark as it is stored: trimmed, without double quotes and backslashes, which would end
// the attribute or the script string the anchor is written into.
QString CleanBookmarkName(const QString &typed);

// True when the paragraph may take the (cleaned) name: empty (no bookmark), its own current
// name, or a name that no other paragraph of the topic uses and the page does not reserve.
bool BookmarkNameAvailable(const TQxTopic &topic, const TXMLTag *brickval, const QString &name);

// True when the hour and minute texts make a time to store: both given, the hour below 24 and
// the minute below 60.
bool IsStorableTime(const QString &hour, const QString &minute);
// A time text as it is stored: one leading "0" removed ("08" is "8", "0" is empty, read as 0).
QString StoredTimeText(const QString &text);

// Writes the date stamp page: the width (removed unless 1 to 12), the display of the date stamp
// (removed without a title), the date, and the time when IsStorableTime allows it (else the
// stored time stays). Marks the topic modified.
void WriteParagDateStamp(TQxTopic &topic, TXMLTag *brickval, const TQxParagPropsValues &values);
