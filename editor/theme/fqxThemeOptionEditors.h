#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QTimer;
class QWidget;
class TNKColorBox;
class TQxSite;
class TQxTheme;
class TQxThemeStylePages;

// What the option editors use of the topics step that owns them.
struct TQxThemeOptionHost
{
    std::function<TQxTheme *()> Theme;
    std::function<TQxSite *()> Site;
    // The generated page, not one rule, shows an option: the design page is made again.
    std::function<void()> ReloadPage;
};

// The editors of the theme's settings that are no style of the selected element: the options of
// the theme's layout file on the "Folding", "Date" and "On/Off button" pages, the site's search
// button colour, and the quick panels' "Header", "Page" and "Colors" sections (the fixed header's
// effect, size and colour, the width of the page container, the live colour shift). Every change
// handler returns at once while the topics step fills controls (its FUpdating), except where said.
class TQxThemeOptionEditors : public QObject
{
    Q_OBJECT

public:
    // `updating` is the topics step's FUpdating. Connects the option controls of the pages.
    TQxThemeOptionEditors(TQxThemeStylePages &pages, bool &updating, TQxThemeOptionHost host,
                          QObject *parent = nullptr);

    // Makes the controls of the quick sections beside the header's effect list (made by the
    // topics step with the section) and connects them.
    void BuildQuickFields(QWidget *header, QComboBox *effect, QWidget *page, QWidget *colors);
    // Shows the site's header settings, the page container's width and the colour bars at rest
    // (kept while a shift waits to be saved or cancelled); the caller holds FUpdating.
    void LoadQuickFields(TQxTheme &theme, TQxSite *site);

    // The "Folding" page.
    void cbxFoldUnfoldSymbolChange();
    void cbxFoldUnfoldSizeChange();
    void nkcFoldUnfoldColorChange();
    void chkFoldUnfoldInvertedClick();
    // The date badge, on/off button and search button colours.
    void nkcHDateBgChange();
    void nkcHDateFgChange();
    void nkcHDateBdChange();
    void nkcBtnOnOffActivatedChange();
    void nkcBtnOnOffDeactivatedChange();
    void nkcSearchBtnClrChange();
    // The fixed header: the effect list shows and enables its companions also while filled.
    void cbxFixedHeaderEffectChange();
    void cbxFixedHeaderZoomOutChange();
    void nkcFixedHeaderBkgColorChange();
    // The width of the page container, with the margins that centre it.
    void cbxPageMaxWidthQChange();
    // A move of one of the three colour bars: the shift follows once the bars rest.
    void tbHChange();
    // Shows the theme shifted by the bars in the design page only, and offers to keep it.
    void TimerApplyShifHSLTimer();
    // The design page was loaded again: a shift not yet saved nor cancelled shows in it again,
    // as the buttons that offer to keep it still do.
    void ShowPendingShift();

    // The quick sections' controls, made by BuildQuickFields.
    QComboBox *cbxFixedHeaderEffect = nullptr;
    QComboBox *cbxFixedHeaderZoomOut = nullptr;
    QLabel *lblFixedHeaderZoomOut = nullptr;
    TNKColorBox *nkcFixedHeaderBkgColor = nullptr;
    QLabel *lblFixedHeaderBkgColor = nullptr;
    QComboBox *cbxPageMaxWidthQ = nullptr;
    QSlider *tbH = nullptr, *tbS = nullptr, *tbL = nullptr;
    QPushButton *btnApplyColors = nullptr, *btnResetColors = nullptr;
    // Single shot, 300 ms after the last move of a bar.
    QTimer *TimerApplyShifHSL = nullptr;

    // What the editors reach of the topics step; a test may wrap its members.
    TQxThemeOptionHost FHost;
    // Shifts the theme's colours in the design page only; a test may count the shifts.
    std::function<void(TQxTheme &theme, int dH, int dS, int dL)> FShiftHSL;

private:
    // Writes a colour box into its option of the layout file, then reloads the page.
    void WriteOptionColor(TNKColorBox *box, int option, void (TQxTheme::*setter)(const QString &));
    // The theme and site to write into outside the filling, or null.
    TQxTheme *WritableTheme() const;
    TQxSite *WritableSite() const;
    void Reload();
    // The size list shown only for "Reduce size", the colour enabled for any effect.
    void ShowHeaderCompanions();

    TQxThemeStylePages &FPages;
    bool &FUpdating;
};
