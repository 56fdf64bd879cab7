// The row lists of model/rows/ as definitions, in the settings unit that holds a table: each
// row is defined, and so are the accessors that its form does not leave to a hand-written
// function of the unit. SETTING defines the getter and the setter, GETTER only the getter (the
// setter has a rule of its own), SETTER only the setter (the getter computes; a setter that
// compares first compares with it), ROW only the row, for hand-written accessors. Included
// without a guard after settings/uqxSettings.h; model/uqxRowsEnd.h undoes it.

#include "model/uqxElementRows.h"
#include "model/uqxRowsEnd.h"

#define QX_DEFINE_ROW(Class, Name, Kind, Path, Default, Notes)                                     \
    const QxSettings::TRow<QxSettings::TKind::Kind> Class::kRow##Name{                             \
        QxSettings::ParsePath(Path), Default, [] {                                                 \
            using namespace QxSettings;                                                            \
            return unsigned(Notes);                                                                \
        }()};

#define QX_ELEMENT_GETTER_OF(Getter, Kind)                                                         \
    QxSettings::TValue<QxSettings::TKind::Kind> TQxTopic::Getter(const TXMLTag *AElement) const    \
    {                                                                                              \
        return QxSettings::Get(*this, AElement, kRow##Getter);                                     \
    }
#define QX_ELEMENT_SETTER_OF(Getter, Setter, Kind)                                                 \
    void TQxTopic::Setter(TXMLTag *AElement, QxSettings::TArg<QxSettings::TKind::Kind> Value)      \
    {                                                                                              \
        QX_COMPARE_FIRST(Getter, Getter(AElement), Value)                                          \
        QxSettings::Set(*this, AElement, kRow##Getter, Value);                                     \
    }

#define QX_SITE_SETTING(Name, Kind, Path, Default, Notes)                                          \
    QX_DEFINE_ROW(TQxSite, Name, Kind, Path, Default, Notes)                                       \
    QX_GETTER_OF(TQxSite, Name, Kind) QX_SETTER_OF(TQxSite, Name, Kind)
#define QX_SITE_GETTER(Name, Kind, Path, Default, Notes)                                           \
    QX_DEFINE_ROW(TQxSite, Name, Kind, Path, Default, Notes) QX_GETTER_OF(TQxSite, Name, Kind)
#define QX_SITE_SETTER(Name, Kind, Path, Default, Notes)                                           \
    QX_DEFINE_ROW(TQxSite, Name, Kind, Path, Default, Notes) QX_SETTER_OF(TQxSite, Name, Kind)
#define QX_SITE_ROW(Name, Kind, Path, Default, Notes)                                              \
    QX_DEFINE_ROW(TQxSite, Name, Kind, Path, Default, Notes)

#define QX_TOPIC_SETTING(Name, Kind, Path, Default, Notes)                                         \
    QX_DEFINE_ROW(TQxTopic, Name, Kind, Path, Default, Notes)                                      \
    QX_GETTER_OF(TQxTopic, Name, Kind) QX_SETTER_OF(TQxTopic, Name, Kind)
#define QX_TOPIC_GETTER(Name, Kind, Path, Default, Notes)                                          \
    QX_DEFINE_ROW(TQxTopic, Name, Kind, Path, Default, Notes) QX_GETTER_OF(TQxTopic, Name, Kind)
#define QX_TOPIC_SETTER(Name, Kind, Path, Default, Notes)                                          \
    QX_DEFINE_ROW(TQxTopic, Name, Kind, Path, Default, Notes) QX_SETTER_OF(TQxTopic, Name, Kind)
#define QX_TOPIC_ROW(Name, Kind, Path, Default, Notes)                                             \
    QX_DEFINE_ROW(TQxTopic, Name, Kind, Path, Default, Notes)

#define QX_ELEMENT_SETTING(Getter, Setter, Kind, Path, Default, Notes)                             \
    QX_DEFINE_ROW(TQxTopic, Getter, Kind, Path, Default, Notes)                                    \
    QX_ELEMENT_GETTER_OF(Getter, Kind) QX_ELEMENT_SETTER_OF(Getter, Setter, Kind)
#define QX_ELEMENT_GETTER(Getter, Setter, Kind, Path, Default, Notes)                              \
    QX_DEFINE_ROW(TQxTopic, Getter, Kind, Path, Default, Notes) QX_ELEMENT_GETTER_OF(Getter, Kind)
#define QX_ELEMENT_SETTER(Getter, Setter, Kind, Path, Default, Notes)                              \
    QX_DEFINE_ROW(TQxTopic, Getter, Kind, Path, Default, Notes)                                    \
    QX_ELEMENT_SETTER_OF(Getter, Setter, Kind)
#define QX_ELEMENT_ROW(Name, Kind, Path, Default, Notes)                                           \
    QX_DEFINE_ROW(QxElementRows, Name, Kind, Path, Default, Notes)
