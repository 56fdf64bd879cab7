#pragma once

#include <QString>

#include <functional>

class QWidget;

// What the user chose in the theme gallery: nothing (Chosen false), the blank theme, or a theme
// of the gallery described by its template info (as the gallery page sent it).
struct TQxThemeChoice
{
    bool Chosen = false;
    bool Blank = false;
    QString TemplateInfo;
    bool operator==(const TQxThemeChoice &) const = default;
};

// Shows the theme gallery; with choiceRequired the user must take a theme or the blank theme.
// The editor owns the gallery and installs it at start; the main window asks through it, as it
// cannot reach the editor itself.
using TQxThemeChooser = std::function<TQxThemeChoice(QWidget *owner, bool choiceRequired)>;
// Null takes the chooser away; without one a new site gets the default theme without asking.
void SetThemeChooser(TQxThemeChooser chooser);
const TQxThemeChooser &ThemeChooser();
