// The row lists of model/rows/ as member declarations: a list included inside TQxSite (site
// rows) or TQxTopic (topic, paragraph and item rows) declares each row as a static member
// kRow<Name> and, unless it is a ROW, the accessors of the row. SETTING, GETTER and SETTER
// rows declare the same pair: the form says which half settings/ writes by hand (see
// settings/uqxRowsDefine.h). Included without a guard: model/uqxRowsEnd.h undoes it.
//
// Columns of a site or topic row: the property's name, its kind (TKind), its path, its default
// ("{}" for none: false, 0 or the empty text) and its notes (TNote, joined by "|"). A paragraph
// or item row (ELEMENT) names its getter and its setter instead of the property; its accessors
// take the paragraph or item element first, and a read never adds to the document. An ELEMENT
// ROW is a value that generators and the editors read through the row itself: it is declared in
// the namespace QxElementRows by model/uqxElementRows.h, so that a change of such a list does not
// rebuild every user of TQxTopic.

#include "model/uqxRowsEnd.h"

#define QX_DECLARE_ROW(Name, Kind) static const QxSettings::TRow<QxSettings::TKind::Kind> kRow##Name;
#define QX_DECLARE_PAIR(Name, Kind)                                                                \
    QX_DECLARE_ROW(Name, Kind)                                                                     \
    QxSettings::TValue<QxSettings::TKind::Kind> Name() const;                                      \
    void Set##Name(QxSettings::TArg<QxSettings::TKind::Kind> Value);
#define QX_DECLARE_ELEMENT_PAIR(Getter, Setter, Kind)                                              \
    QX_DECLARE_ROW(Getter, Kind)                                                                   \
    QxSettings::TValue<QxSettings::TKind::Kind> Getter(const TXMLTag *AElement) const;             \
    void Setter(TXMLTag *AElement, QxSettings::TArg<QxSettings::TKind::Kind> Value);

#define QX_SITE_SETTING(Name, Kind, Path, Default, Notes) QX_DECLARE_PAIR(Name, Kind)
#define QX_SITE_GETTER(Name, Kind, Path, Default, Notes) QX_DECLARE_PAIR(Name, Kind)
#define QX_SITE_SETTER(Name, Kind, Path, Default, Notes) QX_DECLARE_PAIR(Name, Kind)
#define QX_SITE_ROW(Name, Kind, Path, Default, Notes) QX_DECLARE_ROW(Name, Kind)
#define QX_TOPIC_SETTING(Name, Kind, Path, Default, Notes) QX_DECLARE_PAIR(Name, Kind)
#define QX_TOPIC_GETTER(Name, Kind, Path, Default, Notes) QX_DECLARE_PAIR(Name, Kind)
#define QX_TOPIC_SETTER(Name, Kind, Path, Default, Notes) QX_DECLARE_PAIR(Name, Kind)
#define QX_TOPIC_ROW(Name, Kind, Path, Default, Notes) QX_DECLARE_ROW(Name, Kind)
#define QX_ELEMENT_SETTING(Getter, Setter, Kind, Path, Default, Notes)                             \
    QX_DECLARE_ELEMENT_PAIR(Getter, Setter, Kind)
#define QX_ELEMENT_GETTER(Getter, Setter, Kind, Path, Default, Notes)                              \
    QX_DECLARE_ELEMENT_PAIR(Getter, Setter, Kind)
#define QX_ELEMENT_SETTER(Getter, Setter, Kind, Path, Default, Notes)                              \
    QX_DECLARE_ELEMENT_PAIR(Getter, Setter, Kind)
// A paragraph or item row without accessors lives in the namespace QxElementRows
// (model/uqxElementRows.h), not in the class.
#define QX_ELEMENT_ROW(Name, Kind, Path, Default, Notes)
