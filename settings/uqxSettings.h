#pragma once

// Typed settings over the site document. Every setting of the site, a topic, an item or a
// paragraph is one value of the document: a row (model/uqxSettingKinds.h) says where the value
// lies, how it is encoded, what a missing value reads and what a write does besides storing. The
// row lists are in model/rows/; the accessors of TQxSite and TQxTopic are declared from them
// and defined from them by the macros at the end; a setting with a rule of its own is a small
// hand-written function beside the rows of its table.

#include "model/uqxGenerationState.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSettingKinds.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QString>

namespace QxSettings {

// The program's design switches, which the topics step sets. A generation copies them when it
// starts (DesignSwitches) and its generators read its copy, never these.

// The program-wide print mode: on only while the topics step prints a topic to PDF, when pages
// leave out what a printed copy cannot use (lazy loading, WebP, folding, the cookie consent).
// Read from any thread.
bool PrintMode();
void SetPrintMode(bool Value);

// The program-wide design-editing switch: on unless the topics step shows its full-screen
// preview or edits the theme. Design pages carry their editing markup (ids and toolbars) only
// while it is on. Read from any thread.
bool DesignEditing();
void SetDesignEditing(bool Value);

// The program-wide theme-editing switch: on while the design view serves the theme editor; every
// step frame turns it off when it is activated or left.
bool ThemeEditing();
void SetThemeEditing(bool Value);

// The program-wide inline-editing switch of the design view: on at start, when editable fields
// are edited through the design page's rich-text editor instead of the browser's own editing.
bool CKEditMode();
void SetCKEditMode(bool Value);

// On while the paragraph editor regenerates one paragraph to replace it in the live design page:
// entry effects are then left out, so that the paragraph does not play them again.
bool InPlaceRefresh();
void SetInPlaceRefresh(bool Value);

// The key of the design page that the design view shows and the address of the program's script
// folder there, which the topics step sets: design pages made now carry them (TQxDesignSwitches).
// Read from any thread.
QString DesignPageKey();
void SetDesignPageKey(const QString &key);
QString DesignScriptsSource();
void SetDesignScriptsSource(const QString &source);

// The switches above as they stand now: what a generation starts with.
TQxDesignSwitches DesignSwitches();

// The map library's style sheet and script that the paragraph editor loads into a design page
// that has no map yet: [Leaflet] "CSS" and "Script" of the program settings when they hold an
// https address, else the copies laid with the site's scripts.
QString LeafletCSS();
QString LeafletScript();
// A library address of the settings file as it may be used: only fetched over https from a host,
// so that a setting can neither run a script of another kind nor load one over a connection that
// anyone on the way could change. Empty for anything else.
QString HttpsLibraryAddress(const QString &value);

} // namespace QxSettings

// Rows of the settings tables. Each macro is one row: the property's name, its kind (TKind),
// its path, its default ("{}" for none: false, 0 or the empty text) and its notes (TNote,
// joined by "|"). SETTING defines the getter and the setter, GETTER only the getter (the setter
// has a rule of its own), SETTER only the setter (the getter computes; a setter that compares
// first compares with it), ROW only the row, for hand-written accessors.
#define QX_ROW(Name, Kind, Path, Default, Notes)                                                   \
    static const QxSettings::TRow<QxSettings::TKind::Kind> kRow##Name{                             \
        QxSettings::ParsePath(Path), Default, [] {                                                 \
            using namespace QxSettings;                                                            \
            return unsigned(Notes);                                                                \
        }()};

#define QX_COMPARE_FIRST(Name, Getter, Value)                                                      \
    if ((kRow##Name.Notes & QxSettings::ComparesFirst) && Getter == (Value))                       \
        return;

// The accessors of a row named Name of Class (TQxSite or TQxTopic).
#define QX_GETTER_OF(Class, Name, Kind)                                                            \
    QxSettings::TValue<QxSettings::TKind::Kind> Class::Name() const                                \
    {                                                                                              \
        return QxSettings::Get(*this, kRow##Name);                                                 \
    }
#define QX_SETTER_OF(Class, Name, Kind)                                                            \
    void Class::Set##Name(QxSettings::TArg<QxSettings::TKind::Kind> Value)                         \
    {                                                                                              \
        QX_COMPARE_FIRST(Name, Name(), Value)                                                      \
        QxSettings::Set(*this, kRow##Name, Value);                                                 \
    }

#define QX_SITE_GETTER(Name, Kind, Path, Default, Notes)                                           \
    QX_ROW(Name, Kind, Path, Default, Notes) QX_GETTER_OF(TQxSite, Name, Kind)
#define QX_SITE_SETTER(Name, Kind, Path, Default, Notes)                                           \
    QX_ROW(Name, Kind, Path, Default, Notes) QX_SETTER_OF(TQxSite, Name, Kind)
#define QX_SITE_SETTING(Name, Kind, Path, Default, Notes)                                          \
    QX_ROW(Name, Kind, Path, Default, Notes)                                                       \
    QX_GETTER_OF(TQxSite, Name, Kind) QX_SETTER_OF(TQxSite, Name, Kind)

#define QX_TOPIC_GETTER(Name, Kind, Path, Default, Notes)                                          \
    QX_ROW(Name, Kind, Path, Default, Notes) QX_GETTER_OF(TQxTopic, Name, Kind)
#define QX_TOPIC_SETTER(Name, Kind, Path, Default, Notes)                                          \
    QX_ROW(Name, Kind, Path, Default, Notes) QX_SETTER_OF(TQxTopic, Name, Kind)
#define QX_TOPIC_SETTING(Name, Kind, Path, Default, Notes)                                         \
    QX_ROW(Name, Kind, Path, Default, Notes)                                                       \
    QX_GETTER_OF(TQxTopic, Name, Kind) QX_SETTER_OF(TQxTopic, Name, Kind)
