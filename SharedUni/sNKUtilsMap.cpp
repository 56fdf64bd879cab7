#include "SharedUni/sNKUtilsMap.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"

#include <QRegularExpression>
#include <QStringList>
#include <QStringView>

static const char *const kScriptMapTypes[] = {
    "google.maps.MapTypeId.ROADMAP",
    "google.maps.MapTypeId.SATELLITE",
    "google.maps.MapTypeId.HYBRID",
    "google.maps.MapTypeId.TERRAIN",
};
static const char *const kStaticMapTypes[] = {"roadmap", "satellite", "hybrid", "terrain"};

static const char kStaticMapAddress[] = "https://maps.googleapis.com/maps/api/staticmap?size=";

// Values written into script or an address without quoting

static bool isDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return false;
    }
    return true;
}

// Digits with an optional "." and more digits: the only number form written bare into the
// script or the picture's address.
static bool isPlainNumber(QStringView text)
{
    const qsizetype dot = text.indexOf(u'.');
    if (dot < 0)
        return isDigits(text);
    return isDigits(text.left(dot)) && isDigits(text.mid(dot + 1));
}

static QString mapZoom(const QString &zoom)
{
    const QString text = zoom.trimmed();
    return isPlainNumber(text) ? text : QStringLiteral("16");
}

// A size of the container's style: a plain number counts as pixels; a number with its own unit
// is written as it is, since "100%px" would make the browser drop the whole declaration.
static QString containerLength(const QString &length, const QString &fallback)
{
    const QString text = length.trimmed();
    if (isPlainNumber(text))
        return text + QStringLiteral("px");
    for (const char *unit : {"px", "%", "em", "rem", "vh", "vw"}) {
        const QLatin1StringView suffix(unit);
        if (text.endsWith(suffix) && isPlainNumber(QStringView(text).chopped(suffix.size())))
            return text;
    }
    return fallback;
}

// A size of the static picture, which the service takes in whole pixels.
static QString pictureLength(const QString &length, const QString &fallback)
{
    QStringView text = QStringView(length).trimmed();
    if (text.endsWith(u"px"))
        text.chop(2);
    return isDigits(text) ? text.toString() : fallback;
}

// A form value of the picture's address. The form encoder writes characters from U+20AC as "%"
// and their 16-bit code, which the service would read as other characters; those runs are
// written as the percent-encoded UTF-8 bytes instead. The result needs no escaping in the
// attribute, but passes through the attribute encoder all the same.
static QString encodeMapText(const QString &text)
{
    QString out;
    qsizetype i = 0;
    while (i < text.size()) {
        const bool wide = text[i].unicode() >= 0x20AC;
        qsizetype end = i;
        while (end < text.size() && (text[end].unicode() >= 0x20AC) == wide)
            ++end;
        const QString run = text.mid(i, end - i);
        out += wide ? URLEncodeUTF8(run) : URLEncodeForm(run);
        i = end;
    }
    return HTMLEscapeAttr(out);
}

// Markers

struct TMapMarker
{
    QString position;
    QString title;
};

static QList<TMapMarker> readMarkers(const QString &markers)
{
    QList<TMapMarker> result;
    for (const QString &rawLine : SplitTextLines(markers)) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0)
            result.append({line, QString()});
        else
            result.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    return result;
}

// Coordinates go into the script as they are, so the test must leave nothing but numbers,
// blanks and the comma. Each number needs a digit: "," or "-,-" would stop the whole script with
// a syntax error, so such a text is geocoded as an address instead.
static bool isCoordinates(const QString &position)
{
    static const QRegularExpression coordinates(QRegularExpression::anchoredPattern(
        QStringLiteral(R"(-?\d*(\.\d+)?\s*,\s*-?\d*(\.\d+)?)")));
    if (!coordinates.match(position).hasMatch())
        return false;
    const qsizetype comma = position.indexOf(u',');
    auto hasDigit = [](QStringView text) {
        for (const QChar ch : text) {
            if (ch >= u'0' && ch <= u'9')
                return true;
        }
        return false;
    };
    return hasDigit(QStringView(position).left(comma)) &&
           hasDigit(QStringView(position).mid(comma + 1));
}

// The two forms

static QString scriptedMap(const QString &containerTemplate, const QString &width,
                           const QString &height, const QString &zoom, const QString &centre,
                           const QString &markers, int mapType, const QString &elementId)
{
    // The id also ends a script variable name ("map" + id), where no escaping helps.
    const QString id =
        !elementId.isEmpty() && IsIdentifierText(elementId) ? elementId : RandomString(6);
    const QString mapVar = QStringLiteral("map") + id;
    const QString idAttr = HTMLEscapeAttr(id);

    QString out;
    if (!containerTemplate.isEmpty()) {
        out = containerTemplate;
        const qsizetype at = out.indexOf(QLatin1StringView("%ID%"));
        if (at >= 0)
            out.replace(at, 4, idAttr);
    } else {
        out = QStringLiteral("<div id=\"") + idAttr + QStringLiteral("\" style=\"width:") +
              HTMLEscapeAttr(containerLength(width, QStringLiteral("100%"))) +
              QStringLiteral("; height:") +
              HTMLEscapeAttr(containerLength(height, QStringLiteral("300px"))) +
              QStringLiteral("; max-width:100%; border: 1px solid #777; overflow: hidden;\">");
    }

    const char *type = kScriptMapTypes[mapType >= 0 && mapType <= 3 ? mapType : 0];
    out += QStringLiteral("</div><script>geocoder = new google.maps.Geocoder();var ") + mapVar +
           QStringLiteral(";geocoder.geocode( { address: ") + EncodeJSONString(centre) +
           QStringLiteral(" }, function(results, status) {"
                          "if (status == google.maps.GeocoderStatus.OK) {") +
           mapVar + QStringLiteral(" = new google.maps.Map(document.getElementById(") +
           EncodeJSONString(id) + QStringLiteral("), {center: results[0].geometry.location,zoom:") +
           mapZoom(zoom) + QStringLiteral(",mapTypeId: ") + QLatin1StringView(type) +
           QStringLiteral("});");

    for (const TMapMarker &marker : readMarkers(markers)) {
        const QString title = EncodeJSONString(marker.title);
        if (isCoordinates(marker.position)) {
            out += QStringLiteral("new google.maps.Marker({position:new google.maps.LatLng(") +
                   marker.position + QStringLiteral("),map: ") + mapVar +
                   QStringLiteral(",title:") + title + QStringLiteral("});");
        } else {
            out += QStringLiteral("geocoder.geocode({address:") +
                   EncodeJSONString(marker.position) +
                   QStringLiteral("},function(res,status){"
                                  "if(status==google.maps.GeocoderStatus.OK){"
                                  "var marker=new google.maps.Marker("
                                  "{position:res[0].geometry.location,map:") +
                   mapVar + QStringLiteral(",title:") + title +
                   QStringLiteral("});}else console.log(\"Google Maps error: \"+status);});");
        }
    }
    out += QStringLiteral("}});</script>");
    return out;
}

static QString staticMap(const QString &width, const QString &height, const QString &zoom,
                         const QString &centre, const QString &markers, int mapType)
{
    QString address = QLatin1StringView(kStaticMapAddress) +
                      pictureLength(width, QStringLiteral("600")) + u'x' +
                      pictureLength(height, QStringLiteral("300"));
    const QString trimmedCentre = centre.trimmed();
    if (!trimmedCentre.isEmpty())
        address += QStringLiteral("&center=") + encodeMapText(trimmedCentre);
    address += QStringLiteral("&markers=");
    for (const TMapMarker &marker : readMarkers(markers))
        address += encodeMapText(marker.position) + u'|';
    address += QStringLiteral("&zoom=") + mapZoom(zoom);
    if (mapType >= 0 && mapType <= 3)
        address += QStringLiteral("&maptype=") + QLatin1StringView(kStaticMapTypes[mapType]);
    address += QStringLiteral("&sensor=false");
    return QStringLiteral("<img src=\"") + address +
           QStringLiteral("\" style=\"border: 1px solid #777;\"/>");
}

QString MakeMapHTML(const QString &containerTemplate, const QString &width, const QString &height,
                    const QString &zoom, const QString &centre, const QString &markers, int mapType,
                    bool scripted, const QString &elementId)
{
    if (scripted)
        return scriptedMap(containerTemplate, width, height, zoom, centre, markers, mapType,
                           elementId);
    return staticMap(width, height, zoom, centre, markers, mapType);
}
