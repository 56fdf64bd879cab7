#pragma once

// The slider's animation as the slider options dialog offers it: the interval list in seconds,
// the zoom effects, and what the dialog gives back to its caller. No widgets here.

#include <QString>
#include <QStringList>

#include <optional>

// "1" to "10", "20", "30", "40", "50", "60" and "9999" seconds.
QStringList SliderIntervalEntries();
// The entry of an interval in milliseconds: its whole seconds when the list holds them, else -1.
int SliderIntervalRow(int milliseconds);

// The zoom list: the translated "none" with a capital + "=", "Zoom-out=zoom-out",
// "Zoom-in=zoom-in".
QStringList SliderZoomEntries();
// The entry of the theme's zoom effect: the one holding that value, entry 0 when none does.
int SliderZoomRow(const QString &zoomEffect);

// What the dialog answers: after OK, the chosen interval in milliseconds (none when no interval
// entry is chosen: the caller keeps its interval), the chosen zoom effect (none when no zoom entry
// is chosen) and the transition ("" for sliding, "fade").
struct TQxSliderOptionsChoice
{
    bool OK = false;
    std::optional<int> IntervalMs;
    std::optional<QString> ZoomEffect;
    QString Transition;
    bool operator==(const TQxSliderOptionsChoice &) const = default;
};
