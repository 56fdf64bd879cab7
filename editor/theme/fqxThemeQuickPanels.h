#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QCheckBox;
class QLineEdit;
class QToolButton;
class QWidget;
class TNKLabel;
class TQxSite;
class TQxTheme;
class TQxThemeFontEditors;
class TQxThemeOptionEditors;
class TQxThemeStylePages;

// What the quick panels use of the topics step that owns them.
struct TQxThemeQuickHost
{
    std::function<TQxTheme *()> Theme;
    std::function<TQxSite *()> Site;
    // The generated page, not one rule, shows the value: the design page is made again.
    std::function<void()> ReloadPage;
    // Asks for a picture file; empty when the user cancelled.
    std::function<QString(const QString &folder)> ChoosePicture;
    // Goes to a step of the main window with its tag (a negative tag selects a theme element).
    std::function<void(int frame, int tag)> GotoFrame;
    // Shows a page of the full editor's property pages.
    std::function<void(QWidget *page)> ShowStylePage;
    // Turns the theme-mode flag of the topics step on.
    std::function<void()> SetThemeMode;
};

// The quick page's logo texts and phone flags (shared with the full "Logo/Brand" page), the
// logo picture, the saving and cancelling of a colour shift and the "More..." links to the full
// editor. Every handler returns at once while the topics step fills controls (its FUpdating).
class TQxThemeQuickPanels : public QObject
{
    Q_OBJECT

public:
    // `updating` is the topics step's FUpdating. Connects the "Logo/Brand" page's texts and
    // boxes and adds the logo picture buttons to it.
    TQxThemeQuickPanels(TQxThemeStylePages &pages, TQxThemeFontEditors &fonts,
                        TQxThemeOptionEditors &options, bool &updating, TQxThemeQuickHost host,
                        QObject *parent = nullptr);

    // Makes the logo texts at the top of the quick "Logo" panel; called before the font fields
    // are added below them.
    void BuildLogoTexts(QWidget *panel);
    // Makes the slogan's phone flag below the font fields of the quick "Logo" panel.
    void BuildLogoFlags(QWidget *panel);
    // Connects the colour shift's two buttons, once the quick "Colors" section has them.
    void ConnectColorButtons();
    // Makes a "More..." link at the bottom of a quick panel and connects it.
    TNKLabel *MakeMoreLink(QWidget *panel, const QString &name, const char *caption);

    // Shows the site's logo texts of the edited language; the caller holds FUpdating.
    void LoadLogoTexts(TQxSite &site);
    // Shows the slogan's phone flag, which enables its smartphone size; the caller holds
    // FUpdating.
    void LoadLogoFlags(TQxSite &site);

    // A text of either logo panel, or a phone box of the full page.
    void edtLogoChange(QObject *sender);
    // The quick panel's phone flag of the slogan.
    void chkHideLogoOnPhonesQClick();
    void btnChangeLogoPicClick();
    void btnRemoveLogoPicClick();
    // Keeps the shown colour shift in the theme.
    void btnApplyColorsClick();
    // Drops the shown colour shift from the design page; the theme keeps its colours.
    void btnResetColorsClick();
    // Both "More..." links: the element in the full editor.
    void nklMoreShareboxQClick(QObject *sender);

    QLineEdit *edtLogoLTQ = nullptr, *edtLogoRTQ = nullptr, *edtLogoSloganQ = nullptr;
    QCheckBox *chkHideSloganOnPhonesQ = nullptr;
    // Never shown: the quick panel offers the slogan's flag only.
    QCheckBox *chkHideLogoOnPhonesQ = nullptr;
    QToolButton *btnChangeLogoPic = nullptr, *btnRemoveLogoPic = nullptr;
    TNKLabel *nklMoreShareboxQ = nullptr, *nklMoreSliderQ = nullptr;

    // What the panels reach of the topics step; a test may wrap its members.
    TQxThemeQuickHost FHost;

private:
    TQxSite *WritableSite() const;
    // The slogan's smartphone size is offered only while the slogan shows on phones.
    void EnableSloganMobileSize();

    TQxThemeStylePages &FPages;
    TQxThemeFontEditors &FFonts;
    TQxThemeOptionEditors &FOptions;
    bool &FUpdating;
};
