#pragma once

// Single values of INI files addressed by file name, values of INI-like text files, the
// remembered placement of dialogs, and fitting a rectangle of an aspect ratio into a box.

#include <QRect>
#include <QString>

class TCustomIniFile;

// The value of a key, cut to maxLength - 1 characters; the default (uncut) when the file, the
// section or the key is missing. Never throws.
QString IniReadString(const QString &fileName, const QString &section, const QString &key,
                      const QString &defaultValue, int maxLength = 200);
// Creates the file, the section or the key as needed; false when the file could not be written.
bool IniWriteString(const QString &fileName, const QString &section, const QString &key,
                    const QString &value);
// The leading number of the value ("12abc" is 12, "abc" is 0, "0x1F" is 31); the default when
// the key is missing or its value empty.
int IniReadInteger(const QString &fileName, const QString &section, const QString &key,
                   int defaultValue);
bool IniWriteInteger(const QString &fileName, const QString &section, const QString &key,
                     int value);
// True when the low 8 bits of the number read are not all 0.
bool IniReadBool(const QString &fileName, const QString &section, const QString &key,
                 bool defaultValue);
bool IniWriteBool(const QString &fileName, const QString &section, const QString &key, bool value);

// Reads a value from an INI-like file that the INI routines cannot read: the section line must
// be exactly "[" + section + "]", the key line must start with key + "=", and the value is
// everything after the first "=", blanks and quotes included. The default when the file, the
// section or the key is missing; throws std::runtime_error when the file cannot be read.
QString ReadIniFileValue(const QString &fileName, const QString &section, const QString &key,
                         const QString &defaultValue);

// The largest rectangle of the ratio inside the box. Alignment 2 centres, 3 puts it at the
// right (bottom) edge, anything else at the left (top) edge. A ratio number of 0 or less gives
// the box itself.
QRect FitRect(const QRect &box, int ratioWidth, int ratioHeight, int horizontalAlignment,
              int verticalAlignment);

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

// A window's normal (restored) rectangle and its state.
struct TFormPlacement
{
    QRect Bounds;
    TWindowState State = TWindowState::wsNormal;
};

// Stores the placement under "FormLeft", "FormTop", "FormWidth", "FormHeight" and "FormState"
// of the section; nothing without an INI object.
void SaveFormPlacement(const TFormPlacement &placement, TCustomIniFile *ini,
                       const QString &section);
// The stored placement, each missing value taken from `current`; a missing state means
// maximised, a state of an unknown name keeps the current state. So a dialog without a saved
// placement opens maximised at its own bounds.
TFormPlacement LoadFormPlacement(const TFormPlacement &current, TCustomIniFile *ini,
                                 const QString &section);
