#pragma once

#include "app/fqxMainForm.h"
#include "app/uqxDataModule.h"
#include "model/uqxDirectories.h"
#include "model/uqxIcons.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPalette>
#include <QStyle>

// A test that switches the colour scheme while the program runs: made before the forms, it gives
// them the program's icons in the light scheme; gone, it puts the look, the icons and the data
// module back as the other tests expect them.
class SchemeSwitchScope
{
public:
    SchemeSwitchScope()
        : FStyle(QApplication::style()->name())
        , FMadeIcons(DataModule1() == nullptr)
    {
        SetDarkColorScheme(false);
        CreateDataModule1()->DataModuleCreate();
    }
    ~SchemeSwitchScope()
    {
        if (FMadeIcons)
            delete DataModule1();
        SetDarkColorScheme(false);
        SetIconsFixedColor(QColor());
        QApplication::setStyle(FStyle);
        QApplication::setPalette(QPalette());
    }
    SchemeSwitchScope(const SchemeSwitchScope &) = delete;
    SchemeSwitchScope &operator=(const SchemeSwitchScope &) = delete;

    // What the program does when the desktop switches its scheme while it runs.
    static void Switch(TQxMainForm &form, bool dark)
    {
        SetDarkColorScheme(dark);
        form.UpdateDarkColorMode();
        QCoreApplication::processEvents();
    }

private:
    QString FStyle;
    bool FMadeIcons;
};
