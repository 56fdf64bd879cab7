#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The value rules of the theme editor's property editors: how the controls of a page become one
// CSS value for `SetSelectedElementStyle`, how the preset lists read, and what the font list and
// the add-font dialog make of their texts. Pure functions, without widgets: the pages only move
// texts between their controls and these rules.

// ---- Box values: lengths, times, borders, corners, margins, box shadows, presets --------------
// (the box editors' developer fills this section)

// A margin field's value: "auto" as typed (lower case, blanks around it allowed), otherwise the
// field's length in its normal form ("12" gives "12px", "12 %" "12%", "0" stays alone); a text
// without a number gives an empty value, which deletes the property. In every box value a number
// is digits with at most one "." followed by digits: a lone "." is no number, and a second "."
// ends it.
QString BoxMarginValue(const QString &text);
// A padding field's value: the length in its normal form, empty without a number.
QString BoxPaddingValue(const QString &text);
// "border-width" of the four width fields (top, right, bottom, left): the shortest box shorthand
// (one, two or three values where the sides allow it); a field without a number counts as unset
// and is written "0" beside the others; empty (deleted) when no field has a number.
QString BoxBorderWidthValue(const QString &top, const QString &right, const QString &bottom,
                            const QString &left);
// "border-radius" of the four corner fields (top-left, top-right, bottom-right, bottom-left):
// always the four values, never shortened, a corner without a number written "0"; empty when no
// corner has a number.
QString BoxRadiusValue(const QString &topLeft, const QString &topRight, const QString &bottomRight,
                       const QString &bottomLeft);
// "box-shadow" of the shadow fields: "none" for the style "none" or an empty spread; otherwise the
// offsets, blur and spread as lengths ("0" for a field without a number) and the colour (black
// when empty, which is the colour box's automatic entry) joined by blanks, with " inset" after
// them for the style "inset".
QString BoxShadowValue(const QString &dx, const QString &dy, const QString &blur,
                       const QString &spread, const QString &style, const QString &color);

// The preset lists of the box editors, "caption=value" entries after a first caption alone that
// only resets the fields. Border values: top, right, bottom and left widths, style, colour.
QStringList BoxBorderPresets();
// Corner values: top-left, top-right, bottom-right and bottom-left radii.
QStringList BoxRadiusPresets();
// Box-shadow values: horizontal and vertical offsets, blur, spread, style, colour.
QStringList BoxShadowPresets();
// The value of a preset entry (the text after its last "=", the whole text without one) split at
// blanks, empty pieces dropped.
QStringList SplitPresetValue(const QString &entry);
// The colour of a preset's colour piece: true only for a piece beginning with "rgb(" or "rgba("
// whose colour reads (alpha in the highest byte).
bool PresetPieceColor(const QString &piece, quint32 &color);


// ---- Font values: font families, web-font requests, text shadows, the font list ----------

// The value of an entry of an owner-drawn list: the text after its last "=" (the whole text when
// it has none).
QString ListEntryValue(const QString &entry);
// What an entry of the font list writes as "font-family": its value without its first "*" (the
// blank first line gives a blank value, which deletes the property).
QString FontFamilyOfEntry(const QString &entry);
// Whether the value of a font list entry names a public web font ("*'Family',cursive") or a
// custom font archive ("Name.zip").
bool IsWebFontEntry(const QString &value);
bool IsFontArchiveEntry(const QString &value);
// The bare family of a web-font entry: from its third character up to two characters before its
// first "," ("*'Roboto',cursive" gives Roboto); empty without a ",".
QString WebFontFamilyOfEntry(const QString &value);
// The web-font request of a family with the weight and style lists' values: "Roboto",
// "Roboto:700" for a weight that is an integer, "Roboto:italic" or "Roboto:700italic" with the
// style "italic"; other weights and styles add nothing.
QString WebFontSpecification(const QString &family, const QString &weight, const QString &style);
// A "font-family" of "css.ini" as the style sheets get it: a font archive name ("Name.zip")
// becomes the family name as a quoted CSS string ('Name'); any other value is kept.
QString FontFamilyForStyleSheet(const QString &value);

// How the font list draws an entry: the family between the first "'" and the following "',",
// in italics for a system font stack, upright for a web font ("*" first); an entry without such
// a family other than the first is a font archive, drawn in bold without its first ".zip".
struct TQxFontEntryLook
{
    QString Text;
    bool Bold = false;
    bool Italic = false;
};
TQxFontEntryLook FontEntryLook(const QString &entry, int index);

// The "text-shadow" value of the shadow fields: "none" when the two offsets and the blur are all
// empty; otherwise each as a normalised length (an empty one "0") and the colour, or
// "hsl(0,0%,0%)" for an empty colour (the colour box's automatic entry), joined by blanks.
QString TextShadowValue(const QString &dx, const QString &dy, const QString &blur,
                        const QString &color);
// The text-shadow presets: the caption-only first entry (translated "<shadow presets>"), then
// "caption=value" entries.
QStringList TextShadowPresets();
// A preset's value taken apart at blanks: with at least four pieces the first three are the
// offsets and the blur as written, and the fourth the colour when it is an "rgb(" or "rgba("
// colour. False, with the outputs emptied, for fewer than four pieces.
struct TQxTextShadowPreset
{
    QString Dx, Dy, Blur;
    bool HasColor = false;
    // Alpha in the top byte, then red, green and blue (the TAlphaColor of the colour boxes).
    quint32 Color = 0;
};
bool ParseTextShadowPreset(const QString &value, TQxTextShadowPreset &preset);


// ---- Font archives: the add-font dialog's style sheet checks and the archives' folders --------

// What the check of a pasted @font-face style sheet found.
struct TQxFontCSSCheck
{
    // The style sheet without comments, doubled line breaks and a leading line break: the text
    // the dialog shows again.
    QString Css;
    // Empty when the style sheet is usable, else the message to show.
    QString Status;
    // The family of the first @font-face rule, first letter in upper case ("Open sans").
    QString Family;
    explicit operator bool() const { return Status.isEmpty(); }
};
TQxFontCSSCheck CheckFontCSS(const QString &css);

// The style sheet in one line without comments or needless blanks, its url('...') references
// (single quotes only) pointing at `prefix` followed by the file's own name.
QString NormalizeFontCSS(const QString &css, const QString &prefix);

// The name (without extension) of the archive and the style sheet of a family: its web-safe
// form, so that no typed family names a file elsewhere ("../x" gives "x"). Empty when nothing is
// left.
QString WebFontFileName(const QString &family);

// The style sheet with the family of every @font-face rule written as `family` in quotes: the
// site's styles name a custom font by its archive's name.
QString SetFontFaceFamily(const QString &css, const QString &family);

// The folders that hold font archives, the user's first: "fonts/" of the user's templates folder
// and of the program's. Each ends with "/".
QString UserWebFontsFolder();
QString ProgramWebFontsFolder();

// The file of a font archive ("Open.zip"): the user's copy, else the program's; empty when
// neither folder holds it or the name is no plain file name.
QString WebFontArchiveFile(const QString &zipName);

// The names of the font archives of both folders, each once, sorted without regard to case.
QStringList WebFontArchiveNames();

// Stores a font program-wide as the archive `name` + ".zip" of the user's fonts folder, holding
// `name` + ".css" with the style sheet and every file of the user's ZIP. The archive is made in a
// working folder beside it and replaces the former archive of that name only once complete, so a
// failed store keeps the former font. Returns the empty text, or the message of the failure.
QString StoreWebFontArchive(const QString &name, const QString &css, const QString &userZip);



// ---- Background values: gradients, the picture shorthand, the gradient presets ------------
// (the background editors' developer fills this section; theme/uqxThemeCssCodecBackground.cpp)

// "background-image" of the gradient fields: the four colours (as colour texts), the four stop
// positions as typed and the direction list's index. The first stop is always written, its
// position normalised with "0%"; the second with "100%"; the third only when its position is not
// blank, and the fourth only when the third was written and its own position is not blank.
// Index 4 gives "radial-gradient(" + stops + ")", index 0 to 3 "linear-gradient(" with "left",
// "top", "-45deg" or "45deg" before the stops, any other index "left".
QString BackgroundGradientValue(const QStringList &colors, const QStringList &positions,
                                int direction);
// "background" of the picture fields: the colour text, the file's CSS url, the repeat, the
// attachment and the two positions joined by single blanks; an empty item leaves its part empty
// with the blanks around it.
QString BackgroundPictureValue(const QString &color, const QString &file, const QString &repeat,
                               const QString &attachment, const QString &hpos,
                               const QString &vpos);

// The gradient presets of "gradients.txt": one "caption=stops" entry per non-blank line, trimmed.
QStringList GradientPresetEntries(const QString &fileText);
// A stop of a preset: its colour (a TColor, red in the lowest byte; the "none" colour 0x1FFFFFFF
// for a stop without a blank) and its position (empty for such a stop).
struct TQxGradientPresetStop
{
    quint32 Color = 0x1FFFFFFF;
    QString Position;
};
// The first four stops of a preset entry: its text after the last "=" (the whole text without
// one) split at ",", empty pieces dropped; each stop the colour before its first blank
// ("#rrggbb") and the position after it.
QList<TQxGradientPresetStop> GradientPresetStops(const QString &entry);
// The colours of a preset entry moved by the three shift bars (hue -128 to 128 on a scale of 256,
// saturation and lightness -100 to 100): each "#" followed by six hex digits, at most four, in
// the order they appear. TColor values, red in the lowest byte.
QList<quint32> ShiftedGradientPresetColors(const QString &entry, int hue, int saturation,
                                           int lightness);


// ---- Advanced values: sizes, offsets, stacking order, transitions, filters ----------------
// (the advanced editors' developer fills this section; theme/uqxThemeCssCodecAdvanced.cpp)

// A size or offset field's value ("width", "min-height", "max-width", "left" ...): the length in
// its normal form ("100 %" gives "100%", "50vw" stays, "20em" gives "20px", "0" stays alone);
// empty, which deletes the property, when the text holds no number.
QString AdvancedLengthValue(const QString &text);
// Whether the text holds a length that AdvancedLengthValue reads; false for an empty text and for
// one without a number, such as a stored "calc(...)" that the field shows as it is.
bool HoldsAdvancedLength(const QString &text);
// "z-index" of its field: the whole number read from it with its sign and without unit ("10",
// "-1"); a fraction keeps its whole part, since the property takes integers only ("2.5" gives
// "2"). Empty without a number.
QString ZIndexValue(const QString &text);
// "transition" of its four controls: the property, the duration, the timing function and the
// delay joined by single blanks, the times in their normal form ("0.3" gives "0.3s", "200 ms"
// "200ms", an empty or zero delay "0s"). Empty, deleting the property, when the property or the
// timing is empty or the duration field is blank.
QString TransitionValue(const QString &property, const QString &duration, const QString &timing,
                        const QString &delay);


// ---- Theme option values: folding symbols, badge and switch colours, header, page width -----
// (the option editors' developer fills this section; theme/uqxThemeCssCodecOptions.cpp)

// The entries of the fixed header's effect list, in their order: "None", "Show/Hide" and
// "Reduce size".
enum class TQxFixedHeaderEffect { None, ShowHide, ZoomOut };
// The site value of an entry of the effect list: "", "hide" or "zoomout".
QString FixedHeaderEffectValue(TQxFixedHeaderEffect effect);
// The entry showing a stored effect; a value the list does not know shows as "None".
TQxFixedHeaderEffect FixedHeaderEffectOf(const QString &value);
// The entries of the zoom-out list: 100% down to 50% in steps of 5.
QStringList FixedHeaderZoomOutEntries();

// The options of the theme's layout file set from a colour box, each with the value its
// automatic entry stands for.
enum class TQxThemeOptionColor { FoldUnfold, HDate, BtnOnOffActivated, BtnOnOffDeactivated };
// "#000001" (the folding symbols' own), "transparent", "#99CCFF", "#E3E3E3".
QString ThemeOptionAutomaticColor(TQxThemeOptionColor option);
// What a colour box writes into the option: its "#rrggbb" colour, or the automatic value.
QString ThemeOptionColorValue(TQxThemeOptionColor option, bool automatic, const QString &html);

// The entries of the page width list after its empty first entry.
QStringList PageMaxWidthEntries();
// The "max-width" of the page container for the text of the width list in the normal form of a
// length (a bare number, or a unit other than "%", "vh" and "vw", in pixels); empty (the width
// deleted) for an empty text or one without a number. False, and nothing to write, for a width
// no page could be laid out in: negative, or zero.
bool PageMaxWidthValue(const QString &text, QString &value);
