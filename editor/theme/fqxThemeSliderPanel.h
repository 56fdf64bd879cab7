#pragma once

#include "editor/theme/uqxSliderPanel.h"

#include <QObject>
#include <QString>

#include <functional>

class QListWidget;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;
class QPushButton;
class QWidget;
class TQxSite;
class TQxTheme;
class TQxThemeStylePages;
class TQxTopic;

// Opens the slider options dialog on the theme's animation values; the caller stores the answer.
using TQxSliderOptionsDialog = std::function<TQxSliderOptionsChoice(QWidget *owner)>;

// What the slider panel uses of the topics step that owns it.
struct TQxThemeSliderHost
{
    std::function<TQxTheme *()> Theme;
    std::function<TQxSite *()> Site;
    // The topic being edited, the link editor's starting point; may be none.
    std::function<TQxTopic *()> CurrentTopic;
    // The step shows the theme (opened by the theme button or the slider's "More..." link): the
    // slide controls follow the slides only then.
    std::function<bool()> ThemeMode;
    // Runs a script in the design page.
    std::function<void(const QString &script)> RunScript;
    std::function<void()> ReloadPage;
    // The picture dialog, opened in the folder: the chosen file, empty when cancelled.
    std::function<QString(const QString &folder)> ChoosePicture;
    // Unset while the program has no such dialog: the button then says so and stores nothing.
    TQxSliderOptionsDialog SliderOptions;
    // Opens a help page of the program's link table.
    std::function<void(int linkNumber)> OpenHelp;
    // The owner of the dialogs.
    QWidget *Owner = nullptr;
};

// The slides of the theme's slider and its options: the full editor's "Slider" page and the
// quick panel "Slides". Adds, replaces, removes and orders slides, edits a slide's title, text
// and link, and shows the chosen slide in the design page. Every handler that stores returns at
// once while the topics step fills its controls (its FUpdating).
class TQxThemeSliderPanel : public QObject
{
    Q_OBJECT

public:
    // `updating` is the topics step's FUpdating. Connects the controls of the pages' "Slider"
    // page and takes the pages' slide hooks.
    TQxThemeSliderPanel(TQxThemeStylePages &pages, bool &updating, TQxThemeSliderHost host,
                        QObject *parent = nullptr);

    // Makes the quick panel's slide list and buttons in the panel and connects them.
    void BuildQuickSlides(QWidget *panel);
    // Fills the quick slide list from the theme and empties the full page's title and text; the
    // caller holds FUpdating.
    void LoadQuickSlides(TQxTheme &theme);

    // The handlers; `sender` tells the panel of the button (or list) used.
    void btnAddSlideClick(QObject *sender);
    void btnChangeSlidePicClick(QObject *sender);
    void btnDelSlideClick(QObject *sender);
    void imgSlideUpClick();
    void imgSlideDownClick();
    // Without a sender (the page's fill) the first slide is chosen and the page is left as it is.
    void lbxSlidesClick(QObject *sender);
    void lbxSlidesQClick();
    void lbxSlidesDrawItem(QListWidget *list, QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index);
    void edtSlideTitleChange();
    void mmoSlideTextChange();
    void btnLinkSlideImgClick();
    void btnUnlinkSlideImgClick();
    void chkSliderShowCaptionsClick();
    void chkSliderCenterCaptionsClick();
    void chkSliderHideCaptionsOnPhonesClick();
    void chkSliderHideOnPhonesClick();
    void chkSliderShowNewButtonsClick();
    void chkSliderShowIndicatorsClick();
    void chkSliderHomePageOnly2Click();
    void btnSliderAnimationClick();
    void btnSliderHelpClick();
    void UpdateSlideEnablers();

    // The design page's carousel shows the slide of the row.
    void ShowSlideInPreview(int row);

    // The quick panel's controls, made by BuildQuickSlides.
    QListWidget *lbxSlidesQ = nullptr;
    QPushButton *btnAddSlideQ = nullptr, *btnChangeSlidePicQ = nullptr, *btnDelSlideQ = nullptr;

    // What the panel reaches of the topics step; a test may wrap its members.
    TQxThemeSliderHost FHost;
    // The lists' thumbnails.
    TQxSlideThumbnails FThumbnails;

    // Row heights of the full page's list and of the quick list.
    static constexpr int kSlideRowHeight = 66;
    static constexpr int kQuickSlideRowHeight = 68;
    // The help page of the slider in the program's link table.
    static constexpr int kSliderHelpLink = 87;

private:
    // The list of the panel that the control belongs to.
    QListWidget *ListOf(QObject *sender) const;
    static int SelectedRow(const QListWidget *list);
    // One row per slide of the theme, as the page's fill makes them.
    static void FillList(QListWidget *list, TQxTheme &theme);
    // Selects the row without running the list's own handler.
    static void SelectRow(QListWidget *list, int row);
    // Runs the click handler of the list's panel.
    void ListClicked(QListWidget *list, QObject *sender);
    void UpdateCaptionsOnPhones();
    TQxTheme *Theme() const;

    TQxThemeStylePages &FPages;
    bool &FUpdating;
};
