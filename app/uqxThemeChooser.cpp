/*
 * Holds the one registered chooser in a function-local static, made at first use and empty until
 * set.
 */
#include "app/uqxThemeChooser.h"

static TQxThemeChooser &InstalledThemeChooser()
{
    static TQxThemeChooser chooser;
    return chooser;
}

void SetThemeChooser(TQxThemeChooser chooser)
{
    InstalledThemeChooser() = std::move(chooser);
}

const TQxThemeChooser &ThemeChooser()
{
    return InstalledThemeChooser();
}
