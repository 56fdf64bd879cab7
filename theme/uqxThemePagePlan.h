#pragma once

#include <QString>

#include <array>

// Which property pages of the theme editor an element of the theme element table gets, and which
// of their controls it may use: a pure decision on the element's capability options, id and
// display name, so that the panel's widgets only apply it.

// The pages of the element editor, in the order of its page control.
enum class TQxThemePage {
    Pos,          // "Box"
    Font,         // "Font"
    Bkgnd,        // "Background"
    Advanced,     // "Advanced"
    PictureFrame, // "Picture"
    TimeStamp,    // "Date"
    FoldUnfold,   // "Folding"
    Slider,       // "Slider"
    Logo,         // "Logo/Brand"
    Searchbox,    // "Search box"
    Sidebar,      // "Sidebar"
    Menu,         // "Menu"
    Buttons,      // "Buttons"
    FooterSmall,  // "Footer (small)"
    FooterFat,    // "Footer (fat)"
    Shopcart,     // "Shopcart buttons"
    Login,        // "Login"
    Sharebox,     // "Social Buttons"
    PhotoAlbums,  // "Thumbnails"
    BtnOnOff,     // "On/Off button"
};
inline constexpr int kThemePageCount = 20;

// What a page of the plan comes to: shown, hidden, or left as the previous element left it (a
// grouping element changes only the pages it has no use for).
enum class TQxPageVisibility { Keep, Show, Hide };

// The state the plan starts from: what the panel shows before the fill.
struct TQxThemePageState
{
    // Whether each page is shown now.
    std::array<bool, kThemePageCount> Shown{};
    // The page now active; the plan keeps it unless a page of the element takes its place.
    TQxThemePage Active = TQxThemePage::Pos;
    // The current topic folds its paragraphs.
    bool TopicFolds = false;
};

struct TQxThemePagePlan
{
    std::array<TQxPageVisibility, kThemePageCount> Pages{};
    TQxThemePage Active = TQxThemePage::Pos;
    // Whether the element has its CSS pages (not a grouping element); the control states below
    // mean something only then.
    bool Editable = false;
    // The "Box" page and every control on it.
    bool BoxEnabled = false;
    bool FontFamilyEnabled = false;
    bool ListStyleEnabled = false;
    bool ContentEnabled = false;
    bool TransitionEnabled = false;
    // Top and bottom margins; right and left margins; the four paddings.
    bool MarginTopBottomEnabled = false;
    bool MarginLeftRightEnabled = false;
    bool PaddingEnabled = false;
    // The sliders that set the four margins or paddings at once.
    bool MarginSliderVisible = false;
    bool PaddingSliderVisible = false;
    // "outline : none", for selectors of a focused state.
    bool NoOutlineVisible = false;
    // The drop-menu style choice beside the date and folding pages.
    bool DropMenuStyleVisible = false;

    TQxPageVisibility Visibility(TQxThemePage page) const
    {
        return Pages[static_cast<int>(page)];
    }
    // The page's shown state once the plan is applied to `state`.
    bool ShownAfter(TQxThemePage page, const TQxThemePageState &state) const;
};

// The plan of the element with these capability options (the table's option text, whose words
// are tested as substrings), id (without its leading ">"), English display name (leading blanks
// allowed) and CSS selector, from the panel's state before the fill.
TQxThemePagePlan PlanThemePages(const QString &options, const QString &id,
                                const QString &displayName, const QString &selector,
                                const TQxThemePageState &state);

// The same for row `elementIndex` of the theme element table (1 to 286).
TQxThemePagePlan PlanThemePagesOf(int elementIndex, const TQxThemePageState &state);
