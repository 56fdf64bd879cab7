/*
 * Turns the description of one theme element into a plan of which editor pages to show, hide or
 * keep, which page becomes active and which controls are usable. The plan starts from the panel's
 * present state, and later steps overwrite earlier ones: first the CSS pages, then the title
 * pages, then the widget pages chosen by id prefix, and last the on/off page, which depends on the
 * result for the login page. Nothing here touches a widget or stores anything, so the same input
 * gives the same plan.
 */
#include "theme/uqxThemePagePlan.h"

#include "theme/uqxTheme.h"

namespace {

void Set(TQxThemePagePlan &plan, TQxThemePage page, TQxPageVisibility visibility)
{
    // The enum value is the index into the array, so the order of the enum and kThemePageCount
    // must change together.
    plan.Pages[static_cast<int>(page)] = visibility;
}

bool Has(const QString &options, const char *option)
{
    return options.contains(QLatin1String(option));
}

// Ties the start of an element id to the page it opens. A new widget page needs a row here, or the
// plan leaves it at Keep.
struct RWidgetPage
{
    const char *Prefix;
    TQxThemePage Page;
    // The page becomes the active one only when it was hidden before: the cart and login
    // buttons share their rows with elements the user edits on the CSS pages.
    bool ActivateOnlyWhenNew;
};

// Tested in this order; prefixes compare with letter case.
constexpr RWidgetPage kWidgetPages[] = {
    {"slider", TQxThemePage::Slider, false},
    {"logo", TQxThemePage::Logo, false},
    {"searchbox", TQxThemePage::Searchbox, false},
    {"SIDEBAR", TQxThemePage::Sidebar, false},
    {"menu", TQxThemePage::Menu, false},
    {"BUTTONS", TQxThemePage::Buttons, false},
    {"footersmall", TQxThemePage::FooterSmall, false},
    {"footerfat", TQxThemePage::FooterFat, false},
    {"button-cart", TQxThemePage::Shopcart, true},
    {"button-login", TQxThemePage::Login, true},
    {"sharebox", TQxThemePage::Sharebox, false},
    {"PA-", TQxThemePage::PhotoAlbums, false},
};

} // namespace

bool TQxThemePagePlan::ShownAfter(TQxThemePage page, const TQxThemePageState &state) const
{
    switch (Visibility(page)) {
    case TQxPageVisibility::Show:
        return true;
    case TQxPageVisibility::Hide:
        return false;
    case TQxPageVisibility::Keep:
        break;
    }
    // Only Keep gets here: the page stays as the panel had it before the plan.
    return state.Shown[static_cast<int>(page)];
}

TQxThemePagePlan PlanThemePages(const QString &options, const QString &id,
                                const QString &displayName, const QString &selector,
                                const TQxThemePageState &state)
{
    TQxThemePagePlan plan;
    plan.Pages.fill(TQxPageVisibility::Keep);
    plan.Active = state.Active;

    constexpr TQxThemePage cssPages[] = {TQxThemePage::Pos, TQxThemePage::Font,
                                         TQxThemePage::Bkgnd, TQxThemePage::Advanced};
    // A grouping row ends here with Editable false and the active page unchanged. Pages not set in
    // this branch stay at Keep.
    if (Has(options, "noEdit")) {
        // A grouping row: its CSS pages go, the other pages stay as the last element left them.
        Set(plan, TQxThemePage::PictureFrame,
            Has(options, "alPictureFrame") ? TQxPageVisibility::Show : TQxPageVisibility::Hide);
        for (TQxThemePage page : cssPages)
            Set(plan, page, TQxPageVisibility::Hide);
        return plan;
    }

    plan.Editable = true;
    Set(plan, TQxThemePage::PictureFrame, TQxPageVisibility::Hide);
    for (TQxThemePage page : cssPages)
        Set(plan, page, TQxPageVisibility::Show);
    // Words with "no" withdraw a control and words with "al" grant one. An empty option text
    // therefore gives the box, margins and paddings, but no font family, list style, content or
    // transition.
    plan.BoxEnabled = !Has(options, "noPosition");
    plan.FontFamilyEnabled = Has(options, "alFontFamily");
    plan.ListStyleEnabled = Has(options, "alListStyle");
    plan.ContentEnabled = Has(options, "alContent");
    plan.TransitionEnabled = Has(options, "alTransition");
    plan.MarginTopBottomEnabled = !Has(options, "noMargin");
    // "noMargin" switches off both pairs, while "noLRMargin" does not contain "noMargin" and so
    // switches off only left and right.
    plan.MarginLeftRightEnabled = plan.MarginTopBottomEnabled && !Has(options, "noLRMargin");
    plan.MarginSliderVisible = plan.MarginTopBottomEnabled || plan.MarginLeftRightEnabled;
    plan.PaddingEnabled = !Has(options, "noPadding");
    plan.PaddingSliderVisible = plan.PaddingEnabled;
    plan.NoOutlineVisible = selector.contains(QLatin1String(":focus"));

    // The title rows of the paragraph styles, of the fat footer's paragraphs and of the
    // catalogue thumbnails have a date badge and folding symbols.
    const bool title = id.isEmpty() && displayName.trimmed() == QLatin1String("Title");
    const TQxPageVisibility titlePages = title ? TQxPageVisibility::Show : TQxPageVisibility::Hide;
    Set(plan, TQxThemePage::TimeStamp, titlePages);
    Set(plan, TQxThemePage::FoldUnfold, titlePages);
    // A title has an empty id, so no prefix below can match and take the active page away from the
    // folding page.
    if (title && state.TopicFolds)
        plan.Active = TQxThemePage::FoldUnfold;
    plan.DropMenuStyleVisible = true;

    // The loop does not stop at a match, because the pages of the other widgets must still be
    // hidden. For the id "button-cart" the cart page is shown and the other eleven are hidden.
    for (const RWidgetPage &widget : kWidgetPages) {
        if (!id.startsWith(QLatin1String(widget.Prefix))) {
            Set(plan, widget.Page, TQxPageVisibility::Hide);
            continue;
        }
        // The old state is asked, not the plan: moving between two cart elements keeps the page
        // the user was on, while coming from elsewhere opens the cart page.
        if (!widget.ActivateOnlyWhenNew || !state.Shown[static_cast<int>(widget.Page)])
            plan.Active = widget.Page;
        Set(plan, widget.Page, TQxPageVisibility::Show);
    }

    const bool onOff = displayName.contains(QLatin1String("On/Off"));
    // This must follow the loop, which sets the login page to Show or Hide. An "On/Off" element of
    // the login button keeps its CSS pages and leaves the on/off page as it was.
    if (onOff && plan.Visibility(TQxThemePage::Login) == TQxPageVisibility::Hide) {
        // The switch has only its own colours to edit.
        Set(plan, TQxThemePage::BtnOnOff, TQxPageVisibility::Show);
        plan.Active = TQxThemePage::BtnOnOff;
        for (TQxThemePage page : cssPages)
            Set(plan, page, TQxPageVisibility::Hide);
    } else if (!onOff) {
        Set(plan, TQxThemePage::BtnOnOff, TQxPageVisibility::Hide);
    }
    return plan;
}

TQxThemePagePlan PlanThemePagesOf(int elementIndex, const TQxThemePageState &state)
{
    // The four texts must come from the same row, since the rules combine them: a title, for
    // example, needs both the name and an empty id.
    return PlanThemePages(TQxTheme::GetElementOptions(elementIndex),
                          TQxTheme::GetElementID(elementIndex),
                          TQxTheme::GetElementName(elementIndex),
                          TQxTheme::GetElementSelector(elementIndex), state);
}
