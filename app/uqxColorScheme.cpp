/*
 * Builds the light and dark palettes, puts one of them on the whole application together with the
 * Fusion style, and reports when the desktop's colour preference changes. Both schemes pass
 * through one builder, so they differ in colours but not in which roles are set. The desktop's own
 * palette is recorded before the first replacement. The watcher applies nothing itself: it calls
 * the function it was given, which has to lead to ApplyColorScheme if the look is to follow the
 * desktop.
 */
#include "app/uqxColorScheme.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsOS.h"

#include <QApplication>
#include <QColor>
#include <QStyle>

// The schemes fill this by field name, and C++ requires such initialisers to follow the
// declaration order, so moving a field here means moving it in both schemes. A field left out
// there becomes an invalid QColor.
struct TSchemeColors
{
    QColor Window, WindowText, Base, AlternateBase, Text, Button, ButtonText, Highlight,
        HighlightedText, Link, LinkVisited, ToolTipBase, ToolTipText, PlaceholderText, Disabled,
        Light, Midlight, Mid, Dark, Shadow;
};

// Setting a role without a group writes it for the active, inactive and disabled states alike. The
// disabled colours must therefore come last, or the general ones would overwrite them.
static QPalette MakePalette(const TSchemeColors &c)
{
    QPalette palette;
    palette.setColor(QPalette::Window, c.Window);
    palette.setColor(QPalette::WindowText, c.WindowText);
    palette.setColor(QPalette::Base, c.Base);
    palette.setColor(QPalette::AlternateBase, c.AlternateBase);
    palette.setColor(QPalette::Text, c.Text);
    palette.setColor(QPalette::Button, c.Button);
    palette.setColor(QPalette::ButtonText, c.ButtonText);
    palette.setColor(QPalette::BrightText, Qt::red);
    palette.setColor(QPalette::Highlight, c.Highlight);
    palette.setColor(QPalette::HighlightedText, c.HighlightedText);
    palette.setColor(QPalette::Link, c.Link);
    palette.setColor(QPalette::LinkVisited, c.LinkVisited);
    palette.setColor(QPalette::ToolTipBase, c.ToolTipBase);
    palette.setColor(QPalette::ToolTipText, c.ToolTipText);
    palette.setColor(QPalette::PlaceholderText, c.PlaceholderText);
    palette.setColor(QPalette::Light, c.Light);
    palette.setColor(QPalette::Midlight, c.Midlight);
    palette.setColor(QPalette::Mid, c.Mid);
    palette.setColor(QPalette::Dark, c.Dark);
    palette.setColor(QPalette::Shadow, c.Shadow);
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::PlaceholderText})
        palette.setColor(QPalette::Disabled, role, c.Disabled);
    // A selection in a disabled control loses its blue and takes the neutral Mid shade.
    palette.setColor(QPalette::Disabled, QPalette::Highlight, c.Mid);
    return palette;
}

QPalette LightColorSchemePalette()
{
    return MakePalette({.Window = QColor(0xf3, 0xf4, 0xf6),
                        .WindowText = QColor(0x1f, 0x23, 0x28),
                        .Base = QColor(0xff, 0xff, 0xff),
                        .AlternateBase = QColor(0xf0, 0xf2, 0xf5),
                        .Text = QColor(0x1f, 0x23, 0x28),
                        .Button = QColor(0xea, 0xec, 0xef),
                        .ButtonText = QColor(0x1f, 0x23, 0x28),
                        .Highlight = QColor(0x2f, 0x6f, 0xdb),
                        .HighlightedText = QColor(0xff, 0xff, 0xff),
                        .Link = QColor(0x1a, 0x5f, 0xc8),
                        .LinkVisited = QColor(0x6a, 0x3f, 0xb5),
                        .ToolTipBase = QColor(0xff, 0xfb, 0xe6),
                        .ToolTipText = QColor(0x1f, 0x23, 0x28),
                        .PlaceholderText = QColor(0x80, 0x86, 0x8e),
                        .Disabled = QColor(0x9a, 0xa0, 0xa6),
                        .Light = QColor(0xff, 0xff, 0xff),
                        .Midlight = QColor(0xf7, 0xf8, 0xf9),
                        .Mid = QColor(0xc3, 0xc7, 0xcd),
                        .Dark = QColor(0x9c, 0xa1, 0xa8),
                        .Shadow = QColor(0x5f, 0x63, 0x68)});
}

// Base is darker than Window here, while in the light scheme it is lighter. Mid is lighter than
// Light, so a disabled selection, which uses Mid (0x565a60), still stands out from Base
// (0x1f2023).
QPalette DarkColorSchemePalette()
{
    return MakePalette({.Window = QColor(0x2b, 0x2d, 0x31),
                        .WindowText = QColor(0xe6, 0xe7, 0xe9),
                        .Base = QColor(0x1f, 0x20, 0x23),
                        .AlternateBase = QColor(0x27, 0x29, 0x2d),
                        .Text = QColor(0xe6, 0xe7, 0xe9),
                        .Button = QColor(0x36, 0x39, 0x3e),
                        .ButtonText = QColor(0xe6, 0xe7, 0xe9),
                        .Highlight = QColor(0x3d, 0x7b, 0xd9),
                        .HighlightedText = QColor(0xff, 0xff, 0xff),
                        .Link = QColor(0x8a, 0xb8, 0xff),
                        .LinkVisited = QColor(0xc0, 0x9c, 0xf5),
                        .ToolTipBase = QColor(0x3a, 0x3d, 0x42),
                        .ToolTipText = QColor(0xe6, 0xe7, 0xe9),
                        .PlaceholderText = QColor(0x8b, 0x90, 0x97),
                        .Disabled = QColor(0x7a, 0x7f, 0x86),
                        .Light = QColor(0x4a, 0x4d, 0x53),
                        .Midlight = QColor(0x3e, 0x41, 0x46),
                        .Mid = QColor(0x56, 0x5a, 0x60),
                        .Dark = QColor(0x1a, 0x1b, 0x1e),
                        .Shadow = QColor(0x0e, 0x0f, 0x11)});
}

QColor SchemeIconColor(bool dark)
{
    return dark ? QColor(Qt::white) : QColor(0x33, 0x33, 0x33);
}

QPalette ToolbarPalette(bool dark)
{
    const QColor ink = SchemeIconColor(dark);
    // These match Base in the two schemes, so a change there needs the same change here.
    const QColor background = dark ? QColor(0x1f, 0x20, 0x23) : QColor(Qt::white);
    // Only the roles the toolbar draws with are set: the rest follows the program's palette.
    QPalette palette;
    palette.setColor(QPalette::Window, background);
    palette.setColor(QPalette::Base, background);
    // The face of a hovered or pressed step button.
    palette.setColor(QPalette::Button, dark ? QColor(0x36, 0x39, 0x3e) : QColor(0xea, 0xec, 0xef));
    for (const QPalette::ColorRole role :
         {QPalette::WindowText, QPalette::ButtonText, QPalette::Text}) {
        // This fills all three states, so the disabled colour has to be set after it.
        palette.setColor(role, ink);
        // A disabled step still reads, but plainly as disabled.
        palette.setColor(QPalette::Disabled, role,
                         dark ? QColor(0x8b, 0x90, 0x97) : QColor(0x9a, 0xa0, 0xa6));
    }
    return palette;
}

// A missing setting counts as 1, so the program's style is on by default; 0 or a negative value
// leaves the desktop's look alone. The setting is read again on each call.
bool UsesProgramStyle()
{
    return ProgramServices().Settings().ReadInteger(QStringLiteral("General"),
                                                    QStringLiteral("StyleManager"), 1) >= 1;
}

// Returns false, with style and palette untouched, when the settings turn the program's style off,
// and true once the palette is set.
bool ApplyColorScheme(bool dark)
{
    if (!UsesProgramStyle())
        return false;
    // Once the palette is the program's, only the recorded one tells the desktop's preference.
    static bool desktopRecorded = false;
    // Recording happens once per run and before the style and palette change. On a switch from
    // light to dark, for example, QApplication::palette() already returns the program's light
    // palette, which says nothing about the desktop.
    if (!desktopRecorded) {
        SetDesktopPalette(QApplication::palette());
        desktopRecorded = true;
    }
    // Setting a style makes Qt polish every widget again, so it is skipped when Fusion is already
    // active. The palette follows the style, so that the scheme's colours have the last word.
    if (QApplication::style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
        QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setPalette(dark ? DarkColorSchemePalette() : LightColorSchemePalette());
    return true;
}

TQxColorSchemeWatcher::TQxColorSchemeWatcher(std::function<void()> onChange,
                                             const QDBusConnection &bus, QObject *parent)
    : QObject(parent)
    , FOnChange(std::move(onChange))
{
    if (!bus.isConnected())
        return;
    // The bus finds the slot's parameter types by their names, which only a registered type has.
    qRegisterMetaType<QDBusVariant>();
    // Connecting needs a non-const object; the copy refers to the same underlying bus connection.
    // FWatching holds whether the subscription succeeded.
    QDBusConnection connection = bus;
    FWatching = connection.connect(QStringLiteral("org.freedesktop.portal.Desktop"),
                                   QStringLiteral("/org/freedesktop/portal/desktop"),
                                   QStringLiteral("org.freedesktop.portal.Settings"),
                                   QStringLiteral("SettingChanged"), this,
                                   SLOT(SettingChanged(QString, QString, QDBusVariant)));
}

// The portal sends this signal for other settings too, so both namespace and key must match: a
// change of accent-color in the same namespace is ignored. The new value is not passed on, so the
// callback has to find out the current preference itself. An empty callback is skipped.
void TQxColorSchemeWatcher::SettingChanged(const QString &nameSpace, const QString &key,
                                           const QDBusVariant &value)
{
    Q_UNUSED(value);
    if (nameSpace == QLatin1String("org.freedesktop.appearance") &&
        key == QLatin1String("color-scheme") && FOnChange)
        FOnChange();
}
