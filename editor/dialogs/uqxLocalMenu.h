#pragma once

#include <QList>
#include <QString>

class TQxTopic;
class TXMLTag;

// The local menu of a page: a bar of links to its own paragraphs, with the style of the bar.

// The background a bar has while none is stored: half-transparent black.
inline constexpr char16_t kLocalMenuDefaultBkg[] = u"hsla(0,0%,0%,0.5)";

// One offered paragraph of the local menu dialog's list.
struct TQxLocalMenuRow
{
    TXMLTag *BrickVal = nullptr;
    // The link text shown and stored on OK.
    QString Caption;
    // The plain title, "<no title>" (translated) when the paragraph has none.
    QString Title;
    QString Anchor;
    bool InMenu = true;
};

// The rows of a page's local menu: every paragraph of its first enabled item from the second on
// (the first one heads the page). None for a topic that is not a page, that has no enabled item
// or fewer than two paragraphs. A link text that is empty, or long (15 characters and more, and
// longer than the replacement), becomes the topic's name + "." + the paragraph's 1-based
// position.
QList<TQxLocalMenuRow> FillLocalMenuList(const TQxTopic &topic);

// The paragraph's plain title, trimmed; empty when it has none.
QString LocalMenuPlainTitle(const TQxTopic &topic, const TXMLTag *ABrickVal);

// A link text as edited in the list: an empty one (after trimming) becomes the paragraph's
// plain title; double quotes and backslashes are dropped, as the bar's script takes the texts
// as they are.
QString LocalMenuEditedText(const QString &edited, const QString &plainTitle);

// The style of the bar as the dialog shows it and writes it on OK.
struct TQxLocalMenuStyle
{
    bool BlackText = false;
    bool Shadow = false;
    bool Fixed = false;
    // 0 left, 1 centre, 2 right.
    int Align = 1;
    // The stored background text; kLocalMenuDefaultBkg while none is stored, empty for no
    // background (the colour box's automatic entry).
    QString BkgColor = QString::fromUtf16(kLocalMenuDefaultBkg);
    bool operator==(const TQxLocalMenuStyle &) const = default;
};
TQxLocalMenuStyle ReadLocalMenuStyle(const TQxTopic &topic);
// The switches are stored only when on, and the centre alignment not at all, so that the
// defaults apply to them again.
void WriteLocalMenuStyle(TQxTopic &topic, const TQxLocalMenuStyle &style);
