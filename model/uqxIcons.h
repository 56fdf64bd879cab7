#pragma once

// The SVG icons of the user interface and the pictures of the product and its sister services,
// as texts read from "ui/icons/" and "ui/pictures/" of the data folder. The forms draw them; the
// page generators inline the icons into pages, also on the browser engine's threads, so every
// routine here may be called from any thread.

#include <QColor>
#include <QString>
#include <QStringList>

// The names of the icon collection in collection order, duplicates included: the forms and the
// generators refer to icons by these names.
const QStringList &SvgIconNames();
// The names of the pictures: the product logo, its favicon and the logos of the sister services.
const QStringList &SvgPictureNames();

// The SVG text of the icon as stored, without the collection's fixed colour (a page colours
// the icons it inlines by its own style sheet), every double quote made a single quote with
// bSingleQuote. A name that the collection does not have gives the empty text and a line on the
// debugger output.
QString GetSVGIconAsText(const QString &name, bool bSingleQuote = false);
// The SVG text of the icon as the interface draws it: recoloured by the collection's fixed
// colour, or by the icon's own fixed colour ("crown" is always #333333). Icons that carry
// colours of their own (the state icons) keep them. The empty text for an unknown name.
QString GetSVGIconAsColoredText(const QString &name);
// The SVG text of a picture; the empty text for an unknown name.
QString GetSVGPictureAsText(const QString &name);

// The colour every icon of the collection is drawn in (white in dark mode, #333333 in light
// mode); an invalid colour draws the icons in their own colours.
void SetIconsFixedColor(const QColor &color);
QColor IconsFixedColor();

// The SVG text with every shape filled with the colour. A text that names colours of its own
// (a fill or a stroke other than "none" and "currentColor") is given back unchanged, and so is
// any text for an invalid colour.
QString RecolorSVGText(const QString &svg, const QColor &color);
