#pragma once

#include <QColor>
#include <QDBusConnection>
#include <QDBusVariant>
#include <QObject>
#include <QPalette>

#include <functional>

// The program's look at run time: the Fusion style with a light or a dark palette, and the
// desktop's switch between its light and dark schemes.

// The program's two palettes.
QPalette LightColorSchemePalette();
QPalette DarkColorSchemePalette();

// The colour of the interface icons: white in the dark scheme, dark grey (#333333) in the light
// one.
QColor SchemeIconColor(bool dark);
// The palette of the main window's toolbar. Its background and captions are made for the icons
// drawn on it (SchemeIconColor), whatever palette the rest of the program has: a dark toolbar
// with white icons and captions, or a white one with dark grey ones.
QPalette ToolbarPalette(bool dark);

// True when the program draws its own look: [General] "StyleManager" (default 1) of 1 or more.
// Below 1 the desktop's own style and palette stay.
bool UsesProgramStyle();

// Gives the application the Fusion style and the dark or light palette, unless the program
// leaves its look to the desktop. True when it did.
bool ApplyColorScheme(bool dark);

// Calls back whenever the desktop switches its colour scheme: the settings portal's
// "SettingChanged" signal for "org.freedesktop.appearance" "color-scheme". Without the bus (no
// desktop session) it watches nothing.
class TQxColorSchemeWatcher : public QObject
{
    Q_OBJECT

public:
    explicit TQxColorSchemeWatcher(std::function<void()> onChange,
                                   const QDBusConnection &bus = QDBusConnection::sessionBus(),
                                   QObject *parent = nullptr);

    bool IsWatching() const { return FWatching; }

private slots:
    void SettingChanged(const QString &nameSpace, const QString &key, const QDBusVariant &value);

private:
    std::function<void()> FOnChange;
    bool FWatching = false;
};
