#pragma once

#include <QString>

#include <optional>

class QWidget;
class TQxTopic;

// The link of a card, a price plan or a timeline event is stored as one anchor element. Before
// the link editor opens, the anchor is taken apart into the editor's tagged segments; the
// editor's result is joined into an anchor again. The attribute values are escaped, so a title
// or an address holding a double quote, "&" or "<" keeps its anchor whole.

// Which entry holds the anchor; each writes its attributes in its own order.
enum class TQxEntryAnchorKind {
    Card,     // href, title, rel, target
    Plan,     // href, class + " ta-center", rel, title, target
    Timeline, // href, class + " ta-center", title, rel, target
};

// The link as the link editor hands it back: plain attribute values, the content as markup.
struct TQxEntryLink
{
    QString Href;
    QString Class;
    QString Title;
    QString Rel;
    QString Target;
    QString Content;
};

// The tagged segments of the stored anchor for the link editor. A card gives its content, address,
// title, rel and target; a plan or an event also its button classes (without "ta-center"), the
// icon font and the icon's style, its text without the icon. An empty anchor of a plan or an
// event opens a new button reading `newButtonText` with the class "btn"; of a card, nothing.
QString EntryAnchorToSegments(const QString &anchor, TQxEntryAnchorKind kind,
                              const QString &newButtonText = QString());

// The anchor of the link as the entry stores it: only title, rel and target that are not empty;
// a plan's or an event's class ends with "ta-center", and a class holding "disabled" makes the
// address "javascript:;".
QString EntryAnchorHtml(const TQxEntryLink &link, TQxEntryAnchorKind kind);

// Opens the link editor on the entry's stored anchor (a new link reading `newButtonText` when
// there is none) and gives back the link's parts after OK; nothing after Cancel.
std::optional<TQxEntryLink> EditEntryLink(QWidget *owner, TQxTopic *topic, const QString &anchor,
                                          TQxEntryAnchorKind kind, bool textLinkMode,
                                          bool allowImgFile,
                                          const QString &newButtonText = QString());
