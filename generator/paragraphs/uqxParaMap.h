#pragma once

#include <QString>

class TQxGenerator;
class TQxTopic;
class TXMLTag;

// The map object of a paragraph ("gmap"): a Leaflet map drawn from coordinates over map tiles,
// or the scripted map service's map, which geocodes addresses in the visitor's browser. Both
// read one element; the Leaflet values (position, popup title and text) are derived from the
// older address-and-markers data until they are set. Setters write the document only: the
// caller marks the site modified.

// Latitude, comma, longitude (blanks anywhere), both decimal numbers with "." and within
// -90..90 and -180..180, bounds included.
bool IsValidLatLong(const QString &text);
// The sample place of a new map. byLanguage: a landmark of the interface language, as
// coordinates or as its address. Otherwise the two translated sample marker lines (an address,
// then coordinates, each with its label after ":").
QString GetMapSampleLocation(bool byLanguage, bool coordinates);

// Whether the Leaflet map is drawn: the stored choice, by default when the old data is empty or
// holds coordinates and the site has no key for the map service.
bool Leaflet_IsUsed(TQxTopic &topic, const TXMLTag *ABrickVal);
void Leaflet_SetUsed(TXMLTag *ABrickVal, bool value);
// The Leaflet position "lat,long". Without a paragraph, the coordinates of the sample lines.
// When none is found: empty with emptyIfNotValid, else the sample's coordinates. A stored
// position replaces what is derived.
QString Leaflet_GetLatLong(const TXMLTag *ABrickVal, bool emptyIfNotValid);
void Leaflet_SetLatLong(TXMLTag *ABrickVal, const QString &value);
// The popup text: the label of the first marker line, unless one is stored.
QString Leaflet_GetText(const TXMLTag *ABrickVal);
void Leaflet_SetText(TXMLTag *ABrickVal, const QString &value);
// The popup title: the first address line without a label, unless one is stored; the sample
// town on a Leaflet map stands for the site's organisation (or the site's name).
QString Leaflet_GetTitle(TQxTopic &topic, const TXMLTag *ABrickVal);
void Leaflet_SetTitle(TXMLTag *ABrickVal, const QString &value);

// Fills a new map paragraph: the place typed in the add-paragraph dialog (latlong, its title
// and address lines) or, with an empty latlong, the sample; marks the map object used.
void Brickval_SetGoogleMap(TQxTopic &topic, TXMLTag *ABrickVal, const QString &latlong,
                           const QString &title, const QString &address);

// The script of the scripted map service: with the site's key, or from the host that serves it
// without one.
QString GoogleMapsScriptAddress(const TQxGenerator &gen);

// The map container; the map script goes to the page's document-ready script, and objW gets
// the map's width.
QString BrickVal_GenerateGMap(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                              QString &objW);
