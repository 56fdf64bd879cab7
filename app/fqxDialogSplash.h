#pragma once

#include "app/fqxCustomForm.h"

class QLabel;
class QProgressBar;

// The window shown while the main window is being built: the product's picture, its version
// and a progress bar that the construction of the main window advances.
class TQxDialogSplash : public TQxForm<QWidget>
{
    Q_OBJECT

public:
    // bPortable: the program runs from a portable folder, which the version line tells.
    explicit TQxDialogSplash(bool bPortable, QWidget *parent = nullptr);
    ~TQxDialogSplash() override;

    QLabel *imgSplash;
    QLabel *lblVersion;
    QLabel *lblDebug;
    QProgressBar *pgbSplash;
    QLabel *lblCopyright;
    QLabel *lbl64bit;

private:
    void FormCreate(bool bPortable);
};

// The splash while it exists, and its progress bar; null before and after.
TQxDialogSplash *DialogSplash();
QProgressBar *SplashProgressBar();
// Moves the splash's progress bar one step further; nothing without a splash.
void StepSplashProgress();
