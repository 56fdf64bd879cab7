#pragma once

// The markup of a map paragraph that shows a place with markers on the map service.

#include <QString>

// Either the scripted map (`scripted`): the container, then a script for the map service's
// JavaScript interface that geocodes the centre address, draws the map into the container and
// adds the markers; or a picture of the service's static-map interface.
//
// `containerTemplate` is markup whose first "%ID%" is replaced by the element id; without it a
// bordered <div> of `width` x `height` is made. `markers` holds one marker per non-empty line:
// a position (coordinates "lat,lng" or an address), optionally ":" and a title. `mapType` 0 to
// 3 is road map, satellite, hybrid or terrain. An empty `elementId` becomes 6 random letters
// and digits.
//
// Every stored text is written for its context, so nothing a user typed can change the page's
// markup or script: texts in the script are complete string literals, texts in the picture's
// address are form-encoded. An element id that is not made of ASCII letters, digits and "_"
// (it is also part of a script variable name) is replaced by a random one; a zoom that is not a
// plain number is written as 16; a width or height that is not a plain number or a number with
// a CSS unit is written as 100% and 300px in the container and as 600 and 300 pixels in the
// picture, which takes whole pixels only.
QString MakeMapHTML(const QString &containerTemplate, const QString &width, const QString &height,
                    const QString &zoom, const QString &centre, const QString &markers, int mapType,
                    bool scripted, const QString &elementId);
