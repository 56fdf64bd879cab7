#pragma once

#include "app/fqxCustomForm.h"

class QEventLoop;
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

    // Shows the splash and returns once it is painted on the screen, or after a short wait: the
    // start that follows keeps the event loop busy, and a window the window system exposes later
    // than at once would stay black until the main window replaces it.
    void ShowAtOnce();

    QLabel *imgSplash;
    QLabel *lblVersion;
    QLabel *lblDebug;
    QProgressBar *pgbSplash;
    QLabel *lblCopyright;
    QLabel *lbl64bit;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void FormCreate(bool bPortable);

    bool FPainted = false;
    // The wait of ShowAtOnce while it lasts, ended by the first paint.
    QEventLoop *FPaintWait = nullptr;
};

// The splash while it exists, and its progress bar; null before and after.
TQxDialogSplash *DialogSplash();
QProgressBar *SplashProgressBar();
// Moves the splash's progress bar one step further; nothing without a splash.
void StepSplashProgress();
