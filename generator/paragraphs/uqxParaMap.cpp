/*
 * Stores and draws the map object of a paragraph, either as a Leaflet map or as the scripted map
 * service's map. The Leaflet position, title and text are worked out on reading from the centre
 * and marker lines, and a value stored in its own row takes their place, so older data needs no
 * conversion. For output, BrickVal_GenerateGMap checks the sizes, asks Leaflet_IsUsed which kind
 * to draw and calls one of two generators. Both return the container and append their script to
 * FGP_DocReadyJs, wrapped in a consent call when there is a consent to wait for. The setters store
 * text unchecked, so the position is checked again when it is drawn.
 */
#include "generator/paragraphs/uqxParaMap.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsMap.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxConsentWait.h"
#include "generator/paragraphs/uqxServiceHosts.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxLocale.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <QRegularExpression>

// Must itself pass IsValidLatLong: GenerateLeaflet puts it into the script without a further check
// when the paragraph's own position is unusable.
static const QString SampleLatLong = QStringLiteral("33.6608333,-95.5652778");

// Serves both as the default centre and as the value Leaflet_GetTitle compares with. Both uses
// need the same translated text, or the sample town would no longer be recognised.
static QString ParisTexas()
{
    return _("Paris, Texas");
}

static QStringList Lines(const QString &text)
{
    // The two-character break comes first in the pattern, so a Windows line end counts as one
    // break and leaves no empty line in between. Empty text still gives a list of one empty line,
    // which BeforeLineBreak relies on.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\n|\r"));
    return text.split(breaks);
}

static QString WithoutBlanks(QString text)
{
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\t'));
    return text;
}

static bool ParseDecimal(const QString &text, double &value)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!decimal.match(text).hasMatch())
        return false;
    value = text.toDouble();
    return true;
}

bool IsValidLatLong(const QString &text)
{
    const QString s = WithoutBlanks(text);
    const qsizetype comma = s.indexOf(QLatin1Char(','));
    // Refuses both a missing comma (-1) and an empty latitude (0). A second comma ends up in the
    // longitude part and fails in ParseDecimal, so "48,85,2,29" is not taken for a position.
    if (comma <= 0)
        return false;
    double lat = 0, lng = 0;
    if (!ParseDecimal(s.left(comma), lat) || !ParseDecimal(s.mid(comma + 1), lng))
        return false;
    return lat >= -90 && lat <= 90 && lng >= -180 && lng <= 180;
}

QString GetMapSampleLocation(bool byLanguage, bool coordinates)
{
    if (byLanguage) {
        static const struct
        {
            const char *lang, *coordinates, *address;
        } samples[] = {
            {"fr", "48.8587022,2.2945537",
             "Champ de Mars, 5 Avenue Anatole France, 75007 Paris, France"},
            {"it", "41.8899551,12.4942704", "Piazza del Colosseo, 1, 00184 Roma RM, Italia"},
            {"pt", "38.8182081,-9.1306596", "Av. Brasília, 1400-038 Lisboa, Portugal"},
            {"es", "37.1763575,-3.5895694",
             "Calle Real de la Alhambra, s/n, 18009 Granada, España"},
            {"de", "52.5165343,13.3794831", "Pariser Platz, 10117 Berlin, Deutschland"},
        };
        // The language must equal a code of the table exactly; any other falls through to the New
        // York sample below.
        const QString lang = GetUILanguage();
        for (const auto &s : samples)
            if (lang == QLatin1String(s.lang))
                return QString::fromUtf8(coordinates ? s.coordinates : s.address);
        return coordinates ? QStringLiteral("40.7483271,-73.9856549")
                           : QStringLiteral("350 5th Ave, New York, NY 10118, USA");
    }
    // These lines have the same form as stored marker lines, place before the first colon and
    // label after it, so the parsing functions below read the sample and real data alike.
    QString text = _("Provine St, Paris, Texas : I live here !") + QStringLiteral("\r\n") +
                   _("33.6608333 , -95.5652778 : I work here !");
    text.replace(QStringLiteral(" : "), QStringLiteral(": "));
    text.replace(QStringLiteral(", "), QStringLiteral(","));
    text.replace(QStringLiteral(" ,"), QStringLiteral(","));
    return text;
}

using namespace QxElementRows;
using TTextRow = QxSettings::TRow<QxSettings::TKind::String>;

// The map's values are read from the paragraph element alone: the editor asks for them without
// a site at hand.

// A stored value replaces what is derived from the older data, even an empty one.
static bool Stored(const TXMLTag *ABrickVal, const TTextRow &row, QString &value)
{
    // When nothing is stored, value keeps what the caller derived. That is why callers may ignore
    // the returned flag and pass their result straight in.
    if (!QxSettings::IsStored(ABrickVal, row))
        return false;
    value = QxSettings::GetOr(ABrickVal, row, QString());
    return true;
}

static QString Gmap(const TXMLTag *ABrickVal, const TTextRow &row)
{
    return QxSettings::Get(ABrickVal, row);
}

// The fallback belongs to the call, not to the row: a missing centre is read as the sample town in
// Leaflet_GetTitle, but as the sample coordinates in GenerateScriptedMap.
static QString Gmap(const TXMLTag *ABrickVal, const TTextRow &row, const QString &def)
{
    return QxSettings::GetOr(ABrickVal, row, def);
}

static int GmapNumber(const TXMLTag *ABrickVal, const QxSettings::TRow<QxSettings::TKind::Int> &row)
{
    return QxSettings::Get(ABrickVal, row);
}

bool Leaflet_IsUsed(TQxTopic &topic, const TXMLTag *ABrickVal)
{
    if (!ABrickVal)
        return true;
    // The markers are looked at only when the centre is empty. With both empty there is no older
    // data to respect, and Leaflet stays the default.
    QString S = Gmap(ABrickVal, kRowMap_Center);
    if (S.isEmpty())
        S = Gmap(ABrickVal, kRowMap_Markers);
    bool def = true;
    // Leaflet needs coordinates, so data holding only addresses goes to the scripted map, which
    // can geocode them. A position stored by Leaflet_SetLatLong counts as well, since
    // Leaflet_GetLatLong returns it in place of the derived one. A topic without a site is treated
    // like a site without a key.
    if (!S.isEmpty())
        def = !Leaflet_GetLatLong(ABrickVal, true).isEmpty() &&
              (!topic.FParentSite || topic.FParentSite->GoogleApiKey().isEmpty());
    return QxSettings::GetOr(ABrickVal, kRowMap_LeafletUsed, def);
}

void Leaflet_SetUsed(TXMLTag *ABrickVal, bool value)
{
    if (ABrickVal)
        QxSettings::Write(ABrickVal, kRowMap_LeafletUsed, value);
}

QString Leaflet_GetLatLong(const TXMLTag *ABrickVal, bool emptyIfNotValid)
{
    // A loose filter that only finds a line shaped like a position. It even matches a lone comma,
    // so the result still has to pass IsValidLatLong after the loop.
    static const QRegularExpression position(
        QStringLiteral("^-?\\d*(\\.\\d+)?\\s*,\\s*-?\\d*(\\.\\d+)?$"));
    const QString sample = GetMapSampleLocation(false, false);
    // The centre lines come before the marker lines, so coordinates given as the centre win over
    // those of a marker.
    const QString lines = ABrickVal ? Gmap(ABrickVal, kRowMap_Center, ParisTexas()) +
                                          QStringLiteral("\r\n") +
                                          Gmap(ABrickVal, kRowMap_Markers, sample)
                                    : sample;
    QString result;
    for (QString line : Lines(lines)) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        // Drops the label before matching: "33.66, -95.56: Office" becomes "33.66,-95.56" once the
        // blanks are gone too.
        if (colon >= 0)
            line = line.left(colon);
        line = WithoutBlanks(line);
        if (position.match(line).hasMatch()) {
            const qsizetype comma = line.indexOf(QLatin1Char(','));
            result = line.left(comma) + QLatin1Char(',') + line.mid(comma + 1);
            // The first line of the right shape ends the search, and its range is judged only
            // afterwards. With "95,10" first, later lines are not tried and the fallback applies.
            break;
        }
    }
    if (!IsValidLatLong(result))
        result = emptyIfNotValid ? QString() : SampleLatLong;
    // The stored value is returned as it stands, without the check above, and may be empty or
    // malformed even when emptyIfNotValid is set. A caller that puts it into script has to
    // validate it.
    QString stored;
    if (Stored(ABrickVal, kRowMap_LatLong, stored))
        result = stored;
    return result;
}

void Leaflet_SetLatLong(TXMLTag *ABrickVal, const QString &value)
{
    // Writing an empty value does not bring the derived position back, because a stored empty text
    // still counts as stored.
    if (ABrickVal)
        QxSettings::Write(ABrickVal, kRowMap_LatLong, value);
}

QString Leaflet_GetText(const TXMLTag *ABrickVal)
{
    QString result;
    if (!ABrickVal)
        return result;
    for (const QString &line :
         Lines(Gmap(ABrickVal, kRowMap_Markers, GetMapSampleLocation(false, false)))) {
        // Only the first colon separates, so a label may contain colons: "Main St: open 9:00"
        // gives "open 9:00". Lines without a colon are passed over rather than ending the search.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (!line.trimmed().isEmpty() && colon >= 0) {
            result = line.mid(colon + 1).trimmed();
            break;
        }
    }
    Stored(ABrickVal, kRowMap_Text, result);
    return result;
}

void Leaflet_SetText(TXMLTag *ABrickVal, const QString &value)
{
    if (ABrickVal)
        QxSettings::Write(ABrickVal, kRowMap_Text, value);
}

QString Leaflet_GetTitle(TQxTopic &topic, const TXMLTag *ABrickVal)
{
    QString result;
    if (!ABrickVal)
        return result;
    const QString lines = Gmap(ABrickVal, kRowMap_Center, ParisTexas()) + QStringLiteral("\r\n") +
                          Gmap(ABrickVal, kRowMap_Markers);
    for (const QString &line : Lines(lines)) {
        // A title is a plain address line: marker lines with a label and bare coordinates are
        // skipped. With the centre "48.85,2.29" and a marker line "Town Hall", the title is "Town
        // Hall".
        if (!line.trimmed().isEmpty() && !line.contains(QLatin1Char(':')) &&
            !IsValidLatLong(line)) {
            result = line;
            break;
        }
    }
    Stored(ABrickVal, kRowMap_Title, result);
    // Runs after the stored title is read, so a stored title equal to the sample town is replaced
    // as well. On a scripted map the town stays as it is.
    if (result == ParisTexas() && topic.FParentSite && Leaflet_IsUsed(topic, ABrickVal)) {
        result = topic.FParentSite->OrganizationName();
        if (result.isEmpty())
            result = topic.FParentSite->Name();
    }
    return result;
}

void Leaflet_SetTitle(TXMLTag *ABrickVal, const QString &value)
{
    if (ABrickVal)
        QxSettings::Write(ABrickVal, kRowMap_Title, value);
}

static QString BeforeLineBreak(const QString &text)
{
    return Lines(text).constFirst();
}

void Brickval_SetGoogleMap(TQxTopic &topic, TXMLTag *ABrickVal, const QString &latlong,
                           const QString &title, const QString &address)
{
    if (!ABrickVal)
        return;
    // Decided before anything is written: the default choice depends on the centre, markers and
    // position, which the lines below change.
    const bool leaflet = Leaflet_IsUsed(topic, ABrickVal);
    QString L = latlong, T = title, A = address;
    // An empty position means the sample is wanted, and then the title and address passed in are
    // ignored too.
    if (L.isEmpty()) {
        const QString sample = GetMapSampleLocation(false, false);
        QxSettings::Write(ABrickVal, kRowFrame_Layout, 0);
        L = Leaflet_GetLatLong(nullptr, false);
        const qsizetype colon = sample.indexOf(QLatin1Char(':'));
        T = BeforeLineBreak(sample.mid(colon + 1)).trimmed();
        A = leaflet ? sample.left(colon) : BeforeLineBreak(sample);
    }
    if (leaflet) {
        Leaflet_SetLatLong(ABrickVal, L);
        Leaflet_SetTitle(ABrickVal, T);
        Leaflet_SetText(ABrickVal, A);
    } else {
        // The scripted map gets no position: it works from the centre and marker lines, so L is
        // used only in the Leaflet branch.
        QxSettings::Write(ABrickVal, kRowMap_Center, T);
        QxSettings::Write(ABrickVal, kRowMap_Markers, A);
    }
    QxSettings::Write(ABrickVal, kRowMap_Zoom, kRowMap_Zoom.Default);
    QxSettings::Write(ABrickVal, kRowMap_Width, kRowMap_Width.Default);
    QxSettings::Write(ABrickVal, kRowMap_Height, kRowMap_Height.Default);
    topic.BrickVal_SetFieldUsed(ABrickVal, QStringLiteral("gmap"), true, false);
}

// A size goes into style attributes and into the object wrapper's style: only a number with an
// optional CSS unit is taken.
static QString CssLength(const QString &value, const QString &def)
{
    // The pattern is anchored at both ends, so nothing can follow the unit. "50%" and "400" pass;
    // "50 px", "-5px" and "auto" give the default.
    static const QRegularExpression length(
        QStringLiteral("^\\d+(\\.\\d+)?(px|%|em|rem|vh|vw|vmin|vmax|pt|cm|mm|in)?$"));
    const QString v = value.trimmed();
    return length.match(v).hasMatch() ? v : def;
}

// Script names are made of the element id, so an id of other characters is not used as it is.
static bool IsScriptName(const QString &id)
{
    static const QRegularExpression name(QStringLiteral("^[A-Za-z0-9_]+$"));
    return name.match(id).hasMatch();
}

static QString LeafletSetting(const QString &key, const QString &def)
{
    // A key that is present but empty also gives the default, so a blank line in the settings
    // cannot leave the map without a tile address.
    const QString value =
        ProgramServices().Settings().ReadString(QStringLiteral("Leaflet"), key, def);
    return value.isEmpty() ? def : value;
}

static QString GenerateLeaflet(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                               const QString &width, const QString &height)
{
    const bool design = gen.Design();
    // In design mode each call gets fresh script names; otherwise they follow the paragraph's uid
    // and stay the same from one generation to the next, unless that uid has characters unfit for
    // a name.
    QString id = design ? gen.NewUniqueID().left(12) : topic.BrickVal_GetUId(ABrickVal);
    if (!IsScriptName(id))
        id = gen.NewUniqueID().left(12);

    // The popup is made of plain texts, so a stored text never becomes markup of the map.
    const QString title = HTMLToText(Leaflet_GetTitle(topic, ABrickVal)).trimmed();
    QString text = Leaflet_GetText(ABrickVal);
    // The line breaks are carried through HTMLToText and the escaping as a placeholder and become
    // break elements only at the end; inserted earlier, they would be escaped and shown as text.
    // The pair is replaced first, so no stray carriage return is left.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("{CRLF}"));
    text.replace(QLatin1Char('\n'), QStringLiteral("{CRLF}"));
    text = HTMLToText(text).trimmed();
    QString popup = HTMLEscapeText(text, QString());
    // With both parts the popup is the bold title, a break and the text; with a title alone no
    // break follows. With neither it stays empty, and no marker is drawn below.
    if (!title.isEmpty())
        popup = QStringLiteral("<b>") + HTMLEscapeText(title, QString()) + QStringLiteral("</b>") +
                (text.isEmpty() ? QString() : QStringLiteral("<br>") + popup);
    popup.replace(QStringLiteral("{CRLF}"), QStringLiteral("<br>"));

    // P goes unquoted into the script, and a stored position arrives unchecked, hence the second
    // validation. Blanks are valid in a position but are removed here: "48.85 , 2.29" is written
    // as "48.85,2.29".
    QString P = Leaflet_GetLatLong(ABrickVal, false);
    P = IsValidLatLong(P) ? WithoutBlanks(P) : SampleLatLong;
    const QString Z = QString::number(GmapNumber(ABrickVal, kRowMap_Zoom));
    const int type = GmapNumber(ABrickVal, kRowMap_MapType);
    // Odd types show satellite images, even ones streets. Types from 2 up also lose the
    // attribution control, so type 3 is a satellite map without it.
    const bool satellite = type % 2 != 0;
    // Leaflet fills in the braces for each tile. The row and column order differs between the
    // services, so an address has to keep its own order. A street address from the settings
    // replaces both street defaults.
    const QString tiles =
        satellite
            ? LeafletSetting(QStringLiteral("ApiUrlSatellite"),
                             QStringLiteral("https://server.arcgisonline.com/ArcGIS/rest/"
                                            "services/World_Imagery/MapServer/tile/"
                                            "{z}/{y}/{x}"))
            : LeafletSetting(QStringLiteral("ApiUrlStreet"),
                             type == 0 ? QStringLiteral("https://{s}.tile.openstreetmap.org/"
                                                        "{z}/{x}/{y}.png")
                                       : QStringLiteral("https://server.arcgisonline.com/ArcGIS/"
                                                        "rest/services/World_Street_Map/"
                                                        "MapServer/tile/{z}/{y}/{x}"));
    // Passed as the tile layer's id option, which Leaflet inserts where an address has a matching
    // placeholder. The default addresses have none, so it matters only for an address from the
    // settings.
    const QString layer =
        satellite
            ? LeafletSetting(QStringLiteral("mapsatellite"), QStringLiteral("mapbox.satellite"))
            : LeafletSetting(QStringLiteral("mapstreets"), QStringLiteral("mapbox/streets-v11"));
    // One name serves as the script variable, the id of the container returned below and the
    // selector that removes the notice, so the three must stay equal.
    const QString map = QStringLiteral("lfmap_") + id;
    QString js;
    if (design)
        js += QStringLiteral("/*lfstart*/");
    js += QStringLiteral("var ") + map + QStringLiteral("=L.map(\"") + map + QLatin1Char('"') +
          (type >= 2 ? QStringLiteral(",{attributionControl:false}") : QString()) +
          QStringLiteral(").setView([") + P + QStringLiteral("],") + Z + QStringLiteral(");");
    js += QStringLiteral("L.tileLayer(") + EncodeJSONString(tiles) +
          QStringLiteral(",{attribution:\"&copy; <a class='qx-lflnk' "
                         "href='https://www.openstreetmap.org/copyright' "
                         "target='_blank'>OpenStreetMap</a> \u00a9 <a class='qx-lflnk' "
                         "href='https://www.mapbox.com/about/maps/' "
                         "target='_blank'>Mapbox</a>\",id:") +
          EncodeJSONString(layer) + QStringLiteral("}).addTo(") + map + QStringLiteral(");");
    // Keeps the mouse wheel scrolling the page when the pointer crosses the map.
    js += map + QStringLiteral(".scrollWheelZoom.disable();");
    if (!popup.isEmpty()) {
        const QString marker = QStringLiteral("lfmkr_") + id;
        js += QStringLiteral("var ") + marker + QStringLiteral(" = L.marker([") + P +
              QStringLiteral("]).addTo(") + map + QStringLiteral(");") + marker +
              QStringLiteral(".bindPopup(") + EncodeJSONString(popup) +
              QStringLiteral(").openPopup();");
    }
    if (design)
        js += QStringLiteral("/*lfend*/");
    // The tiles come from the map service: the map is drawn once the visitor agrees, and until
    // then a notice tells what it waits for.
    const QString consent = ConsentToWaitFor(gen, TQxConsentService::Other);
    QString notice;
    if (!consent.isEmpty()) {
        // The notice sits inside the map container, so it is removed before the map is built
        // there. The script is wrapped only now, when it is complete, so everything in it waits
        // for consent.
        js = QStringLiteral("ckieWhen(") + EncodeJSONString(consent) +
             QStringLiteral(",function(){$(\"#") + map + QStringLiteral(">.ckie-map\").remove();") +
             js + QStringLiteral("});");
        const std::unique_ptr<TMemIniFile> texts = gen.Site().OpenGDPRTextFile(gen.Lang());
        notice = QStringLiteral("<p class=\"ckie-map\" style=\"margin:0;padding:14px 18px\">") +
                 HTMLEscapeText(texts ? texts->ReadString(QStringLiteral("Map"),
                                                          QStringLiteral("TEXT"), QString())
                                      : QString(),
                                QStringLiteral("<br>")) +
                 QStringLiteral("</p>");
    }
    gen.FGP_DocReadyJs += js;
    // The height has to be set here, because Leaflet does not size its container and a map without
    // height stays invisible.
    return QStringLiteral("<div class=\"lfmap\" style=\"width:") + width +
           QStringLiteral(";height:") + height + QStringLiteral("\" id=\"") + map +
           QStringLiteral("\">") + notice + QStringLiteral("</div>");
}

// A key is letters, digits, "_" and "-": anything else could leave the address's query.
static bool IsMapsKey(const QString &key)
{
    if (key.isEmpty())
        return false;
    for (const QChar c : key)
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != u'_' && c != u'-')
            return false;
    return true;
}

QString GoogleMapsScriptAddress(const TQxGenerator &gen)
{
    const QString key = gen.Site().GoogleApiKey();
    // A malformed key is handled like a missing one and gives the address without a key.
    // Leaflet_IsUsed only asks whether the key is empty, so such a key still leads to the scripted
    // map by default.
    return IsMapsKey(key) ? gen.HTTP_S() + QLatin1String(QxHosts::GoogleMapsHost) +
                                QStringLiteral("/maps/api/js?key=") + key
                          : gen.HTTP_S() + QLatin1String(QxHosts::GoogleMapsKeylessHost) +
                                QStringLiteral("/maps/api/js");
}

static QString GenerateScriptedMap(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                   const QString &width, const QString &height)
{
    const QString sample = GetMapSampleLocation(false, false);
    const qsizetype lf = sample.indexOf(QLatin1Char('\n'));
    // The default marker is the second sample line, the one with coordinates, and the default
    // centre is its part before the colon: "33.6608333,-95.5652778".
    const QString defMarkers = lf < 0 ? QString() : sample.mid(lf + 1);
    const QString defCentre = defMarkers.left(defMarkers.indexOf(QLatin1Char(':'))).trimmed();
    const QString zoom = QString::number(GmapNumber(ABrickVal, kRowMap_Zoom));
    // The id ends the map's script names; a paragraph uid that cannot be part of one is replaced
    // here by a random one of the generation, so the map never draws on the system's randomness.
    QString elementId = QStringLiteral("map_") + topic.BrickVal_GetUId(ABrickVal);
    if (!IsIdentifierText(elementId))
        elementId = gen.RandomText(6);
    const QString map =
        MakeMapHTML(QStringLiteral("<div id=\"%ID%\" class=\"ggmap element-to-stretch\" "
                                   "style=\"border:1px solid silver; overflow:hidden\">"),
                    width, height, zoom, Gmap(ABrickVal, kRowMap_Center, defCentre),
                    Gmap(ABrickVal, kRowMap_Markers, defMarkers),
                    GmapNumber(ABrickVal, kRowMap_MapType), true, elementId);
    // The height is given as bottom padding. CSS measures a percentage there against the width of
    // the containing block, so "50%" makes the map half as high as that block is wide.
    QString html = QStringLiteral("<div class=\"wrapper-with-intrinsic-ratio\" "
                                  "style=\"padding-bottom:") +
                   height + QStringLiteral("\">") + map + QStringLiteral("</div>");
    // The map waits for the page's map script, so its code runs with the document-ready code.
    const qsizetype open = html.indexOf(QLatin1String("<script"));
    if (open >= 0) {
        // A tag with no closing bracket gives -1 + 1 = 0, which the test on body below catches. If
        // either end is not found, the script stays where it is in the HTML.
        const qsizetype body = html.indexOf(QLatin1Char('>'), open) + 1;
        const qsizetype close = html.indexOf(QLatin1String("</script>"), body);
        if (body > 0 && close >= 0) {
            QString js = html.mid(body, close - body);
            // Under the visitor's consent the map service's script loads, and the map is drawn,
            // once the visitor agrees.
            const QString consent = ConsentToWaitFor(gen, TQxConsentService::Other);
            if (!consent.isEmpty())
                js = QStringLiteral("ckieWhen(") + EncodeJSONString(consent) +
                     QStringLiteral(",function(){ckieScript(") +
                     EncodeJSONString(GoogleMapsScriptAddress(gen)) +
                     QStringLiteral(",function(){") + js + QStringLiteral("});});");
            gen.FGP_DocReadyJs += js;
            // The 9 is the length of the closing script tag, so the whole element goes. With open
            // 100 and close 400, 309 characters are removed.
            html.remove(open, close + 9 - open);
        }
    }
    return html;
}

QString BrickVal_GenerateGMap(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal, QString &objW)
{
    // On this early return objW keeps whatever the caller had in it.
    if (!ABrickVal || !topic.FParentSite)
        return QString();
    const QString height = CssLength(Gmap(ABrickVal, kRowMap_Height), kRowMap_Height.Default);
    // The checked width is both reported to the caller and used inside the map, so the wrapper and
    // its content agree.
    objW = CssLength(Gmap(ABrickVal, kRowMap_Width), kRowMap_Width.Default);
    return Leaflet_IsUsed(topic, ABrickVal)
               ? GenerateLeaflet(gen, topic, ABrickVal, objW, height)
               : GenerateScriptedMap(gen, topic, ABrickVal, objW, height);
}
