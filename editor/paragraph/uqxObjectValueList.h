#pragma once

// The value lists of a paragraph's objects (percentage bars, key figures, price plans, cards,
// ratings, timeline events, the list of links): each stored as object element, list element and
// one value element per value in display order. One controller reads a list as rows and runs
// the operations of the panels' buttons on the document, through the typed dialog hooks; the
// paragraph editor shows the rows and brings the list and the page up to date after a change.
// No widget is touched here.

#include "model/uqxSettingKinds.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TQxTopic;
class TXMLTag;

enum class TQxValueListKind { Percent, KeyFigure, PlanPrice, VCard, Rating, Timeline, LinkList };

// What makes one kind of list: its elements, its columns, what its panel offers and how it
// refuses an operation that needs a selected row.
struct TQxValueListInfo
{
    TQxValueListKind Kind;
    // The object, list and value element names.
    QString Object, List, Value;
    // The column captions, untranslated (N_ texts; a sign such as "%" stays as it is).
    QList<const char *> Columns;
    // The panel has a "Duplicate" button.
    bool CanDuplicate = false;
    // A refused edit or removal says why after the beep (else the beep alone).
    bool EditRefusalSays = false, RemoveRefusalSays = false;
};

// Every kind, in the order of the enumeration.
const QList<TQxValueListInfo> &ValueListKinds();
const TQxValueListInfo &ValueListInfo(TQxValueListKind kind);

// One row of a list: its value element, the texts of its columns, drawn bold (a highlighted
// plan), and its icon as an index of the editor's field-type icons (-1: none).
struct TQxValueRow
{
    TXMLTag *Value = nullptr;
    QStringList Texts;
    bool Bold = false;
    int Icon = -1;
};

// What an operation did. Changed: the topic is marked modified; the list is to be reloaded with
// Select selected (none: the same index) and the object refreshed. RemovedLast: the last value
// went, the paragraph is to lose its object. Refused: the user was told (beep, maybe a message).
struct TQxValueListChange
{
    enum TWhat { None, Refused, Changed, RemovedLast };
    TWhat What = None;
    TXMLTag *Select = nullptr;
    bool IsChanged() const { return What == Changed || What == RemovedLast; }
};

class TQxObjectValueList
{
public:
    TQxObjectValueList(TQxValueListKind kind, TQxTopic *topic, TXMLTag *brickVal);

    const TQxValueListInfo &Info() const { return FInfo; }
    // The list element, made (with its object element) when missing; null without a paragraph.
    TXMLTag *ListElement();
    // The value elements in document order.
    QList<TXMLTag *> Values();
    // One row per value, in document order.
    QList<TQxValueRow> Rows();
    // The row of one value.
    TQxValueRow Row(TXMLTag *value) const;

    // A new value from the kind's dialog, put right after the selected row (-1: none, last).
    TQxValueListChange Add(int selected);
    // The kind's dialog over the value (none: refused as an edit without a selection).
    TQxValueListChange Edit(TXMLTag *value);
    // The same for value index of the document, as the design page asks; an index that names
    // no value is refused, logged and beeped, and nothing changes.
    TQxValueListChange EditAt(int index);
    // The selected value removed after the kind's question.
    TQxValueListChange Remove(int selected);
    // A copy of the selected value, every language kept, appended at the end.
    TQxValueListChange Duplicate(int selected);
    // The selected value exchanged with its neighbour; nothing at the ends.
    TQxValueListChange Move(int selected, bool down);

    // The question asked before a value goes.
    QString RemoveQuestion(TXMLTag *value) const;
    // The date of a timeline event as the list shows it.
    QString TimelineDateText(const TXMLTag *value) const;

    // The dialogs' owner.
    QWidget *FOwner = nullptr;
    // The system beep (tests count them); unset, the application's.
    std::function<void()> FBeep;
    // The clock of new events and undated ones.
    std::function<QDateTime()> FNow;

private:
    QString ReadLoc(const TXMLTag *element, const QString &path, const QString &def) const;
    void WriteLoc(TXMLTag *element, const QString &path, const QString &value);
    void Beep();
    TQxValueListChange Refuse(bool says, const QString &message);
    // The row of a value's picture, and the picture's file.
    const QxSettings::TRow<QxSettings::TKind::String> &PictureRow() const;
    QString PictureOf(const TXMLTag *value) const;
    // The picture chosen in a dialog: imported and referenced, or the reference removed; an
    // unchanged one (same as shown) is left alone.
    void WritePicture(TXMLTag *value, const QString &shown, const QString &chosen);
    bool IsIconDesign();
    void Changed();
    // The dialogs of the kinds: filled from the value (none: a new one), written back on OK;
    // false when cancelled.
    // The kind's dialog on the value (a new one when null); true after OK.
    bool EditOfKind(TXMLTag *&value);
    bool EditPercent(TXMLTag *&value, bool keyFigure);
    bool EditPlan(TXMLTag *&value);
    bool EditCard(TXMLTag *&value, bool rating);
    bool EditTimeline(TXMLTag *&value);
    TXMLTag *Append();

    const TQxValueListInfo &FInfo;
    TQxTopic *FTopic;
    TXMLTag *FBrickVal;
};
