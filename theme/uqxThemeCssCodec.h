#pragma once

#include <QString>
#include <QStringList>

// The value rules of the theme editor's property editors: how the controls of a page become one
// CSS value for `SetSelectedElementStyle`, how the preset lists read, and what the font list and
// the add-font dialog make of their texts. Pure functions, without widgets: the pages only move
// texts between their controls and these rules.

// ---- Box values: lengths, times, borders, corners, margins, box shadows, presets --------------
// (the box editors' developer fills this section)


// ---- Font values: font families, web-font specifications, text shadows, the font list ----------
// (the font editors' developer fills this section)


// ---- Font archives: the add-font dialog's style sheet checks and the archives' folders --------
// (the add-font dialog's developer fills this section)

