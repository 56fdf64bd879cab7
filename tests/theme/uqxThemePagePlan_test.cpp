#include "theme/uqxThemePagePlan.h"

#include "theme/uqxTheme.h"

#include "support/ZanvoTest.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>

namespace uqxThemePagePlan_test {

using namespace Qt::StringLiterals;
using P = TQxThemePage;

namespace {

// The row of the element table with that selector (or, for a grouping row, that name).
int RowOf(const QString &selectorOrName)
{
    for (int i = 1; i <= TQxTheme::ElementCount; ++i) {
        if (TQxTheme::GetElementSelector(i) == selectorOrName ||
            (TQxTheme::GetElementSelector(i).isEmpty() &&
             TQxTheme::GetElementName(i).trimmed() == selectorOrName))
            return i;
    }
    return 0;
}

// The pages shown once the plan is applied to `state`.
QList<P> ShownPages(const TQxThemePagePlan &plan, const TQxThemePageState &state)
{
    QList<P> shown;
    for (int i = 0; i < kThemePageCount; ++i) {
        if (plan.ShownAfter(static_cast<P>(i), state))
            shown.append(static_cast<P>(i));
    }
    return shown;
}

QList<P> Css(std::initializer_list<P> more)
{
    QList<P> pages{P::Pos, P::Font, P::Bkgnd, P::Advanced};
    for (P page : more)
        pages.append(page);
    std::sort(pages.begin(), pages.end());
    return pages;
}

} // namespace

// Which pages real rows of the table get, from a panel that shows nothing yet.
TEST(ThemePagePlanTest, EachRowGetsItsPages)
{
    struct Case
    {
        const char *row; // selector, or the name of a grouping row
        QList<P> shown;
        P active;
    };
    const Case cases[] = {
        {"General", {}, P::Pos},
        {"Picture frames", {P::PictureFrame}, P::Pos},
        {".qx-para h2", Css({P::TimeStamp, P::FoldUnfold}), P::Pos},
        {"#main-carousel", Css({P::Slider}), P::Slider},
        // The slide legend shares the slider's page.
        {"#main-carousel .carousel-caption", Css({P::Slider}), P::Slider},
        {"#logo", Css({P::Logo}), P::Logo},
        {"#searchbox > input:focus", Css({P::Searchbox}), P::Searchbox},
        {"#top-sb", Css({P::Sidebar}), P::Sidebar},
        {"#mainmenu", Css({P::Menu}), P::Menu},
        {".btn", Css({P::Buttons}), P::Buttons},
        {"#footersmall", Css({P::FooterSmall}), P::FooterSmall},
        {"#footerfat", Css({P::FooterFat}), P::FooterFat},
        // The fat footer's paragraph title has an id: no date badge there.
        {"#footerfat .qx-para h2", Css({P::FooterFat}), P::FooterFat},
        {"#button-cart", Css({P::Shopcart}), P::Shopcart},
        {"#button-login", Css({P::Login}), P::Login},
        {"#sharebox", Css({P::Sharebox}), P::Sharebox},
        {".gallery-idx a img", Css({P::PhotoAlbums}), P::PhotoAlbums},
        {".btn-onoff", {P::BtnOnOff}, P::BtnOnOff},
        {"#site", Css({}), P::Pos},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.row);
        const int row = RowOf(QString::fromUtf8(c.row));
        ASSERT_GT(row, 0);
        const TQxThemePageState state;
        const TQxThemePagePlan plan = PlanThemePagesOf(row, state);
        QList<P> expected = c.shown;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(ShownPages(plan, state), expected);
        EXPECT_EQ(plan.Active, c.active);
    }
}

// The controls an editable row may use, by its capability options and selector.
TEST(ThemePagePlanTest, OptionsEnableTheirControls)
{
    struct Case
    {
        const char *options;
        const char *selector;
        bool box, family, list, content, transition, marginTB, marginLR, padding, outline;
    };
    const Case cases[] = {
        {"", ".x", true, false, false, false, false, true, true, true, false},
        {"alFontFamily,noPosition", "#site", false, true, false, false, false, true, true, true,
         false},
        {"noMargin,noPadding", "#topic", true, false, false, false, false, false, false, false,
         false},
        {"noLRMargin,alFontFamily", ".qx-para", true, true, false, false, false, true, false, true,
         false},
        {"alListStyle", ".qx-para li", true, false, true, false, false, true, true, true, false},
        {"alContent", "label:after", true, false, false, true, false, true, true, true, false},
        {"alTransition", "#searchbox > input:focus", true, false, false, false, true, true, true,
         true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.options);
        const TQxThemePagePlan plan = PlanThemePages(QString::fromUtf8(c.options), u"x"_s,
                                                     u"X"_s, QString::fromUtf8(c.selector), {});
        EXPECT_TRUE(plan.Editable);
        EXPECT_EQ(plan.BoxEnabled, c.box);
        EXPECT_EQ(plan.FontFamilyEnabled, c.family);
        EXPECT_EQ(plan.ListStyleEnabled, c.list);
        EXPECT_EQ(plan.ContentEnabled, c.content);
        EXPECT_EQ(plan.TransitionEnabled, c.transition);
        EXPECT_EQ(plan.MarginTopBottomEnabled, c.marginTB);
        EXPECT_EQ(plan.MarginLeftRightEnabled, c.marginLR);
        EXPECT_EQ(plan.MarginSliderVisible, c.marginTB || c.marginLR);
        EXPECT_EQ(plan.PaddingEnabled, c.padding);
        EXPECT_EQ(plan.PaddingSliderVisible, c.padding);
        EXPECT_EQ(plan.NoOutlineVisible, c.outline);
        EXPECT_TRUE(plan.DropMenuStyleVisible);
    }
}

// What the previous element left: a grouping row keeps the widget pages, the cart and login
// pages become active only when new, and a folding topic opens a title on "Folding".
TEST(ThemePagePlanTest, ThePanelsStateBeforeTheFillCounts)
{
    TQxThemePageState sliderShown;
    sliderShown.Shown[static_cast<int>(P::Slider)] = true;
    sliderShown.Shown[static_cast<int>(P::Pos)] = true;
    sliderShown.Active = P::Slider;
    const TQxThemePagePlan group = PlanThemePagesOf(RowOf(u"Photo albums"_s), sliderShown);
    EXPECT_FALSE(group.Editable);
    EXPECT_EQ(ShownPages(group, sliderShown), QList<P>{P::Slider});
    EXPECT_EQ(group.Active, P::Slider);

    TQxThemePageState cartShown;
    cartShown.Shown[static_cast<int>(P::Shopcart)] = true;
    cartShown.Active = P::Font;
    EXPECT_EQ(PlanThemePagesOf(RowOf(u"#button-cart:hover"_s), cartShown).Active, P::Font);
    EXPECT_EQ(PlanThemePagesOf(RowOf(u"#button-cart:hover"_s), {}).Active, P::Shopcart);

    TQxThemePageState folding;
    folding.TopicFolds = true;
    EXPECT_EQ(PlanThemePagesOf(RowOf(u".qx-para h2"_s), folding).Active, P::FoldUnfold);
    // Only a title row: other rows of a folding topic keep the active page.
    EXPECT_EQ(PlanThemePagesOf(RowOf(u".qx-para"_s), folding).Active, P::Pos);
}

} // namespace uqxThemePagePlan_test
