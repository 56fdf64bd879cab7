#pragma once

#include "editor/uqxEditorHooks.h"

#include <QString>
#include <QStringList>

// The entries of the background picture placement's lists.
const QStringList &BkgImgSizeEntries();   // "", "cover", "contain", "auto", "50%" ...
const QStringList &BkgImgRepeatEntries(); // "", "repeat", "repeat-x" ...
const QStringList &BkgImgSpacingUnits();  // "px", "em", "vh", "vw", "vmin", "vmax"
const QStringList &BkgImgAsideWidths();   // "10%" to "100%"
// The entrance effects, entry 0 (empty) being none.
const QStringList &BkgImgEffects();
// The blend width entries as caption "=" value: "Automatic=fit-content", "Mini=min-content",
// "Max. length=" (the captions translated).
QStringList BkgImgBlendWidthEntries();

// Which of the placement's controls take input.
struct TQxBkgImgPosEnablers
{
    // The options of a paragraph beside the picture, of one centred over it, and within the
    // latter the blend band's opacity and width.
    bool Aside = false, Center = false, BlendOptions = false;
    bool operator==(const TQxBkgImgPosEnablers &) const = default;
};
TQxBkgImgPosEnablers BkgImgPosEnablers(const TQxBkgImgPosControls &controls);

// "Default value": the picture centred and covering without repetition, the paragraph centred
// over it without a blend band, the aside layout's side and width back to left and "50%". The
// spacing, unit, colour, opacity and effect keep their values.
void ResetBkgImgPos(TQxBkgImgPosControls &controls);

// The hint of a position button: the column's word ("Left", "Centered", "Right") and, off the
// middle row, a blank and the row's word ("Top", "Bottom"); translated.
QString BkgImgPosHint(int row, int column);
