/*
 * Checks the tabbed style pages of the theme editor against a real theme and site: which tabs an
 * element brings up, which editors it enables and how stored CSS values are displayed. A typical
 * test stores a value with style(), passes the element through fill() to FillElement, and then
 * reads the controls. The pages keep state from one fill to the next, so the order of fills, and
 * of rows in a case table, is often part of what is tested. Filling is a read-only operation
 * guarded by frame->FUpdating, and separate tests hold it to both.
 */
#include "editor/theme/fqxThemeStylePages.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKXML.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "app/sNKLabel.h"
#include "model/uqxSettingAccess.h"
#include "theme/uqxTheme.h"

#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QTabWidget>

#include <set>
#include <stdexcept>

namespace fqxThemeStylePages_test {

using namespace Qt::StringLiterals;
using P = TQxThemePage;

// The first row of the element table with this display name whose selector holds `selector`.
int Row(const QString &name, const QString &selector = QString())
{
    // Rows count from 1, which leaves 0 free to mean that nothing matched. With the default empty
    // selector the second condition is true for every row, so the name alone decides.
    for (int i = 1; i <= TQxTheme::ElementCount; ++i)
        if (TQxTheme::GetElementName(i).trimmed() == name &&
            TQxTheme::GetElementSelector(i).contains(selector))
            return i;
    // fill() refuses this 0 through its ASSERT_GT, so a name missing from the table fails the test
    // instead of filling nothing.
    return 0;
}

// Shortcuts to the pages and theme owned by the frame and site of TopicsStepTest. They follow the
// pointers on each call, so a theme replaced during a test is picked up.
class ThemeStylePagesTest : public TopicsStepTest
{
protected:
    TQxThemeStylePages &pages() { return *frame->FThemePages; }
    TQxTheme &theme() { return *site().FNewTheme; }
    // Fills the pages as choosing the row in the tree would. The folds argument says whether the
    // topic folds, which decides the active tab for paragraph titles.
    void fill(int index, bool folds = false)
    {
        // In a helper a failed ASSERT leaves only the helper, so the test goes on with the pages
        // as the previous fill left them.
        ASSERT_GT(index, 0);
        pages().FillElement(
            {&theme(), &site(), index, TQxTheme::GetElementName(index).trimmed(), folds});
    }
    // Collects the tabs as a set, so comparisons ignore order and a failure prints the whole
    // difference.
    std::set<P> shown()
    {
        std::set<P> result;
        // The cast needs the tabs to stand in the same order as the enumerators of TQxThemePage,
        // counted from 0. Moving a tab without its enumerator breaks the comparisons here.
        for (int i = 0; i < kThemePageCount; ++i)
            if (pages().pgcStyle->isTabVisible(i))
                result.insert(static_cast<P>(i));
        return result;
    }
    // Uses the same match of tab index and enumerator as shown().
    P active() { return static_cast<P>(pages().pgcStyle->currentIndex()); }
    // The element's selector gets the style, as the theme stores it.
    void style(int index, const QString &prop, const QString &value)
    {
        // Writes to the theme only. The editors keep their old contents until the next fill().
        theme().SetStyle(TQxTheme::GetElementSelector(index), prop, value);
    }
};

// The four general CSS pages. Ordinary elements show all of them, while the grouping rows in the
// table below show none.
const std::set<P> kCss{P::Pos, P::Font, P::Bkgnd, P::Advanced};

// Works on a copy, so kCss stays as it is. CssAnd({P::Menu}) yields five pages: Pos, Font, Bkgnd,
// Advanced and Menu.
std::set<P> CssAnd(std::initializer_list<P> more)
{
    std::set<P> pages = kCss;
    pages.insert(more);
    return pages;
}

// The pages follow the elements chosen one after the other: a grouping row keeps the widget page
// of the element before it, a widget's page becomes the active one.
TEST_F(ThemeStylePagesTest, TheTabsFollowTheElementsChosenInTurn)
{
    // The pages and active fields describe the state after this row and the rows before it, not
    // the result of this element alone.
    struct Case
    {
        const char *what;
        int index;
        bool folds;
        std::set<P> pages;
        P active;
    };
    // The order matters. "General" expects just the Menu page because the menu row came before it,
    // "Picture frames" adds its own page to that kept one, and the site row then clears both. The
    // two paragraph title rows differ only in folds: false leaves Pos active, true activates
    // FoldUnfold. Insert a new row where it does not come between a grouping row and its
    // predecessor.
    const Case cases[] = {
        {"menu", TQxTheme::GetElementIdx(u"menu"_s), false, CssAnd({P::Menu}), P::Menu},
        {"a grouping row keeps the menu page", Row(u"General"_s), false, {P::Menu}, P::Menu},
        {"picture frames", Row(u"Picture frames"_s), false, {P::Menu, P::PictureFrame}, P::Menu},
        {"the site", TQxTheme::GetElementIdx(u"site"_s), false, kCss, P::Pos},
        {"a paragraph title", Row(u"Title"_s, u".qx-para h2"_s), false,
         CssAnd({P::TimeStamp, P::FoldUnfold}), P::Pos},
        {"a paragraph title of a folding topic", Row(u"Title"_s, u".qx-para h2"_s), true,
         CssAnd({P::TimeStamp, P::FoldUnfold}), P::FoldUnfold},
        {"slider", TQxTheme::GetElementIdx(u"slider"_s), false, CssAnd({P::Slider}), P::Slider},
        {"slide legend", Row(u"Slide legend"_s), false, CssAnd({P::Slider}), P::Slider},
        {"logo", TQxTheme::GetElementIdx(u"logo"_s), false, CssAnd({P::Logo}), P::Logo},
        {"search box input", Row(u"Input field"_s, u"#searchbox"_s), false, CssAnd({P::Searchbox}),
         P::Searchbox},
        {"sidebar", TQxTheme::GetElementIdx(u"SIDEBAR"_s), false, CssAnd({P::Sidebar}), P::Sidebar},
        {"default button", TQxTheme::GetElementIdx(u"BUTTONS"_s), false, CssAnd({P::Buttons}),
         P::Buttons},
        {"small footer", TQxTheme::GetElementIdx(u"footersmall"_s), false, CssAnd({P::FooterSmall}),
         P::FooterSmall},
        {"fat footer", TQxTheme::GetElementIdx(u"footerfat"_s), false, CssAnd({P::FooterFat}),
         P::FooterFat},
        {"share box", TQxTheme::GetElementIdx(u"sharebox"_s), false, CssAnd({P::Sharebox}),
         P::Sharebox},
        {"album thumbnail", TQxTheme::GetElementIdx(u"PA-THBIMG"_s), false,
         CssAnd({P::PhotoAlbums}), P::PhotoAlbums},
        {"photo albums group keeps the thumbnails",
         Row(u"Photo albums"_s),
         false,
         {P::PhotoAlbums},
         P::PhotoAlbums},
        {"cart button", TQxTheme::GetElementIdx(u"button-cart"_s), false, CssAnd({P::Shopcart}),
         P::Shopcart},
        {"the cart's font page stays when the cart page was shown already",
         Row(u"item count"_s, u"#button-cart"_s), false, CssAnd({P::Shopcart}), P::Shopcart},
        {"on/off switch", Row(u"On/Off button"_s), false, {P::BtnOnOff}, P::BtnOnOff},
        {"login button", TQxTheme::GetElementIdx(u"button-login"_s), false, CssAnd({P::Login}),
         P::Login},
    };
    // All rows run on the same pages without a reset between them, since what carries over is
    // under test.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fill(c.index, c.folds);
        // Asks whether the tabs would show if their parent did, so the result does not depend on
        // the window being on screen.
        EXPECT_TRUE(pages().pgcStyle->isVisibleTo(&pages()));
        EXPECT_EQ(shown(), c.pages);
        EXPECT_EQ(active(), c.active);
    }
    // The cart row after the cart page was shown keeps the page the user was on.
    fill(TQxTheme::GetElementIdx(u"button-cart"_s));
    // Stands for the user moving from the cart page to the font page.
    pages().pgcStyle->setCurrentIndex(static_cast<int>(P::Font));
    // Shopcart is visible before and after this fill, so no widget page newly appears and the
    // chosen tab must not jump back.
    fill(Row(u"item count"_s, u"#button-cart"_s));
    EXPECT_EQ(active(), P::Font);

    // Calls FillElement directly, because fill() would fail on index 0. Without an element the
    // whole tab control is hidden.
    pages().FillElement({&theme(), &site(), 0, QString(), false});
    EXPECT_FALSE(pages().pgcStyle->isVisibleTo(&pages()));
}

// An element's capabilities reach the controls in two ways: position editors are disabled, while
// the padding bar and the outline box are hidden.
TEST_F(ThemeStylePagesTest, TheBoxPageFollowsTheElementsCapabilities)
{
    TQxThemeStylePages &p = pages();
    // The marginTB field stands for both the top and the bottom editor and marginLR for both
    // sides, while padding is checked on the left editor alone.
    struct Case
    {
        const char *what;
        int index;
        bool box, marginTB, marginLR, padding, paddingBar, outline;
    };
    // The site row disables the position page yet expects the padding bar, since paddingBar is
    // about visibility and not about being enabled. Of these rows only the focused input offers
    // the outline box.
    const Case cases[] = {
        {"site: no position", TQxTheme::GetElementIdx(u"site"_s), false, false, false, false, true,
         false},
        {"topic: no margin, no padding", TQxTheme::GetElementIdx(u"topic"_s), true, false, false,
         false, false, false},
        {"default paragraph: no side margins", TQxTheme::GetElementIdx(u"QXPS"_s), true, true,
         false, true, true, false},
        {"focused input: outline", Row(u"Input field (focused)"_s), true, true, true, true, true,
         true},
        {"menu: everything", TQxTheme::GetElementIdx(u"menu"_s), true, true, true, true, true,
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fill(c.index);
        EXPECT_EQ(p.tabPos->isEnabled(), c.box);
        EXPECT_EQ(p.edtMarginT->isEnabled(), c.marginTB);
        EXPECT_EQ(p.edtMarginB->isEnabled(), c.marginTB);
        EXPECT_EQ(p.edtMarginR->isEnabled(), c.marginLR);
        EXPECT_EQ(p.edtMarginL->isEnabled(), c.marginLR);
        EXPECT_EQ(p.edtPaddingL->isEnabled(), c.padding);
        // Visibility is asked relative to the bar's own page, so it does not matter which tab is
        // in front. The outline box is asked the same way.
        EXPECT_EQ(p.tbPaddingW->isVisibleTo(p.tabPos), c.paddingBar);
        EXPECT_EQ(p.chkNoOutline->isVisibleTo(p.tabAdvanced), c.outline);
    }
    // A focused element without outline shows the box ticked.
    const int focused = Row(u"Input field (focused)"_s);
    // The box is worded as a negation, so the stored value "none" must tick it.
    style(focused, u"outline"_s, u"none"_s);
    fill(focused);
    EXPECT_TRUE(p.chkNoOutline->isChecked());
}

// Covers the way from a stored CSS value to what the user reads: units dropped or kept, list
// entries found, shorthands split, and unreadable values shown as empty.
TEST_F(ThemeStylePagesTest, TheEditorsShowTheStoredValues)
{
    TQxThemeStylePages &p = pages();
    const int para = TQxTheme::GetElementIdx(u"QXPS"_s);
    // Web fonts are listed with a "*"; an older theme stored the bare family.
    p.cbxFontF->clear();
    // A fixed list keeps the expected entries independent of the fonts otherwise offered. Two
    // entries begin with *Roboto, so the rows below can tell a bare family from a family with a
    // fallback.
    p.cbxFontF->addItems(
        {u" "_s, u"'Arial','Helvetica',sans-serif"_s, u"*Roboto"_s, u"*Roboto,cursive"_s});
    // The shown field is a function and not a string because the control has to be read after the
    // fill of its row.
    struct Case
    {
        const char *prop;
        const char *value;
        std::function<QString()> shown;
        const char *expected;
    };
    // Each helper returns a closure holding the control. Reading the text right here would freeze
    // the contents from before the first fill.
    const auto text = [](QLineEdit *edit) { return [edit] { return edit->text(); }; };
    const auto item = [](QComboBox *list) { return [list] { return list->currentText(); }; };
    const auto index = [](QComboBox *list) {
        return [list] { return QString::number(list->currentIndex()); };
    };
    // Pixel values lose their unit in the size and margin editors, so "12px" shows as 12, while
    // "50%" and "1.5em" stay whole. In "1px 2px" the second number is for left and right, hence 2
    // for the left border. "Roboto, sans-serif" finds "*Roboto,cursive" although the generic
    // family differs. The values stay stored on the paragraph from row to row, and the checks
    // after the loop use the last gradient.
    const Case cases[] = {
        {"width", "0px", text(p.edtSizeW), ""},
        {"width", "auto", text(p.edtSizeW), ""},
        {"width", "12px", text(p.edtSizeW), "12"},
        {"width", "50%", text(p.edtSizeW), "50%"},
        {"margin-top", "-5px", text(p.edtMarginT), "-5"},
        {"padding-left", "1.5em", text(p.edtPaddingL), "1.5em"},
        {"font-family", "Roboto", item(p.cbxFontF), "*Roboto"},
        {"font-family", "Roboto, sans-serif", item(p.cbxFontF), "*Roboto,cursive"},
        {"font-family", "'Arial','Helvetica',sans-serif", item(p.cbxFontF),
         "'Arial','Helvetica',sans-serif"},
        {"font-family", "Nothing", index(p.cbxFontF), "-1"},
        {"font-weight", "BOLD", item(p.cbxFontW), "bold"},
        {"filter", "grayscale(100%)", item(p.cbxGrayscale), "Black && white=grayscale(100%)"},
        {"filter", "none", index(p.cbxGrayscale), "1"},
        {"background-image", "linear-gradient(45deg,rgb(255,0,0) 0%,rgb(0,0,255) 100%)",
         index(p.cbxGradDir), "3"},
        {"background-image", "linear-gradient(top,rgb(255,0,0) 0%,rgb(0,0,255) 100%)",
         index(p.cbxGradDir), "1"},
        {"background-image", "linear-gradient(to right,rgb(255,0,0) 0%,rgb(0,0,255) 100%)",
         index(p.cbxGradDir), "4"},
        {"background-image", "linear-gradient(to right,rgb(255,0,0) 10%,rgb(0,0,255) 90%)",
         text(p.edtBkGradP1), "90%"},
        {"border-width", "1px 2px", text(p.edtBorderL), "2"},
        {"text-shadow", "2px 4px 3px rgba(0,0,0,0.3)", text(p.edtFontSHdy), "4px"},
        {"transition", "all 0.3s ease 0s", item(p.cbxTransFunc), "ease"},
    };
    for (const Case &c : cases) {
        // Several rows share a property, so the trace names the value as well.
        SCOPED_TRACE(std::string(c.prop) + ": " + c.value);
        style(para, QString::fromLatin1(c.prop), QString::fromLatin1(c.value));
        fill(para);
        EXPECT_EQ(c.shown(), QString::fromLatin1(c.expected));
        // Checked for each row, so a value that leaves the flag raised is named by its trace.
        EXPECT_FALSE(frame->FUpdating);
    }

    // A gradient chooses its kind of background; without any background the default kind.
    EXPECT_TRUE(p.rbtBkGradient->isChecked());
    EXPECT_TRUE(p.pnlBkGrad->isEnabled());
    // An empty value stands for having no background image. The next fill must also move the
    // choice away from the gradient, which the previous fill had selected.
    style(para, u"background-image"_s, QString());
    fill(para);
    EXPECT_TRUE(p.rbtBkDefault->isChecked());
    EXPECT_FALSE(p.pnlBkGrad->isEnabled());
    // Unparsed shadows and colours show empty fields and the automatic colour.
    style(para, u"text-shadow"_s, u"garbage"_s);
    // Neither text can be parsed, and the fill must then show neutral editors instead of failing
    // or keeping the colours shown before.
    style(para, u"color"_s, u"nonsense"_s);
    fill(para);
    EXPECT_EQ(p.edtFontSHdy->text(), QString());
    // clAutomatic is how a colour box says that no colour is set.
    EXPECT_EQ(p.nkcFontSHC->Selected(), clAutomatic);
    EXPECT_EQ(p.nkcFontC->Selected(), clAutomatic);
    // An element without the font family capability selects no family.
    fill(TQxTheme::GetElementIdx(u"topic"_s));
    // An unknown family gives -1 as well, so the disabled state on the next line is what marks the
    // missing capability.
    EXPECT_EQ(p.cbxFontF->currentIndex(), -1);
    EXPECT_FALSE(p.cbxFontF->isEnabled());
}

// Filling every element of the table, and the options, leaves the theme's files, the site
// document and the modified marks exactly as they were.
TEST_F(ThemeStylePagesTest, TheFillWritesNothing)
{
    // Both marks are cleared first, so one that is set at the end can only come from the fills.
    theme().FModified = false;
    site().SetModified(false);
    const QString cssFile = theme().FThemeWkDir + u"css.ini"_s;
    const QString htmlFile = theme().FThemeWkDir + u"html.ini"_s;
    // A file that cannot be opened yields a marker text, so a fill that creates or removes the
    // file shows up as a difference.
    const auto bytes = [](const QString &name) {
        QFile file(name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    };
    const QByteArray css = bytes(cssFile), html = bytes(htmlFile);
    // The lines in memory are compared besides the bytes on disk, because a change could sit in
    // the ini object without having been saved.
    const QStringList cssLines = theme().FCssIni->GetStrings();
    const QStringList htmlLines = theme().FHtmlIni->GetStrings();
    const QString document = site().FXMLData->GenerateXML();

    pages().FillThemeOptions(&theme());
    // Grouping rows are included, and folds is true so that the folding variant of the fill runs
    // too.
    for (int index = 1; index <= TQxTheme::ElementCount; ++index)
        pages().FillElement({&theme(), &site(), index, TQxTheme::GetElementName(index), true});

    EXPECT_EQ(bytes(cssFile), css);
    EXPECT_EQ(bytes(htmlFile), html);
    EXPECT_EQ(theme().FCssIni->GetStrings(), cssLines);
    EXPECT_EQ(theme().FHtmlIni->GetStrings(), htmlLines);
    EXPECT_EQ(site().FXMLData->GenerateXML(), document);
    // The marks are tested apart from the contents: writing back an equal value leaves the
    // contents alike but could still mark the theme or site as modified.
    EXPECT_FALSE(theme().FModified);
    EXPECT_FALSE(site().Modified());
    EXPECT_FALSE(frame->FUpdating);
}

// FUpdating must come down on each way out of a fill, exceptions included, or the editors would
// stay locked for the user.
TEST_F(ThemeStylePagesTest, AnErrorDuringTheFillLeavesTheEditorsFree)
{
    const int menu = TQxTheme::GetElementIdx(u"menu"_s);
    bool sawUpdating = false;
    // The hook runs inside the fill, so throwing from it stands for a failure halfway through.
    pages().FBeforeFill = [&] {
        sawUpdating = frame->FUpdating;
        throw std::runtime_error("fault");
    };
    // The error has to reach the caller; a fill that swallowed it would fail here.
    EXPECT_THROW(fill(menu), std::runtime_error);
    // Proves that the hook ran while the flag was up. Without this the next check would also pass
    // if the flag had never been raised.
    EXPECT_TRUE(sawUpdating);
    EXPECT_FALSE(frame->FUpdating);

    // Nor does the error leave the fill locked: the next one runs.
    pages().FBeforeFill = {};
    fill(menu);
    EXPECT_TRUE(pages().pgcStyle->isTabVisible(static_cast<int>(P::Menu)));

    // A fill asked for while one runs returns at once.
    pages().FBeforeFill = [&] {
        pages().FBeforeFill = {};
        fill(TQxTheme::GetElementIdx(u"slider"_s));
    };
    fill(menu);
    // The inner request is dropped and not queued: the slider page never appears, and the outer
    // fill finishes with the menu.
    EXPECT_FALSE(pages().pgcStyle->isTabVisible(static_cast<int>(P::Slider)));
    EXPECT_EQ(active(), P::Menu);
}

// Each block stores what it needs, fills the element that owns the page and reads the controls.
// Several expectations are defaults, so they hold only while the test site stores nothing for
// them.
TEST_F(ThemeStylePagesTest, TheWidgetPagesShowTheSiteAndThemeOptions)
{
    TQxThemeStylePages &p = pages();
    // Defaults of a site that stores none of them.
    fill(TQxTheme::GetElementIdx(u"sharebox"_s));
    EXPECT_TRUE(p.chkSLFacebook->isChecked());
    EXPECT_TRUE(p.chkSLEmail->isChecked());
    EXPECT_FALSE(p.chkSLInstagram->isChecked());
    EXPECT_EQ(p.cbxSLSetSize->currentIndex(), 1);
    // Only the presence of entries is checked, so the number of icon sets may change.
    EXPECT_GT(p.cbxSLSet->count(), 0);

    fill(TQxTheme::GetElementIdx(u"footersmall"_s));
    EXPECT_TRUE(p.rbtSF2Sec->isChecked());
    fill(TQxTheme::GetElementIdx(u"footerfat"_s));
    EXPECT_EQ(p.cbxFFNSec->currentIndex(), 3);
    // The width bars count from 0. With three sections in use bar 2 is the last one enabled and
    // bar 3 is already off.
    EXPECT_TRUE(p.tbFFSecW[2]->isEnabled());
    EXPECT_FALSE(p.tbFFSecW[3]->isEnabled());

    // Both options are stored before the fills, because the pages read them only while filling.
    theme().SetSidebarWidth(4);
    theme().SetMenuCollapseBreakpoint(0);
    fill(TQxTheme::GetElementIdx(u"SIDEBAR"_s));
    // The width is kept as the entry's data, so the check does not depend on its caption.
    EXPECT_EQ(p.cbxSbWidth->currentData().toInt(), 4);
    fill(TQxTheme::GetElementIdx(u"menu"_s));
    // Entries of this list have the form caption=value. The stored breakpoint 0 is found by the
    // part after the sign and shows as 980px.
    EXPECT_EQ(p.cbxMenuCollapseWidth->currentText(), u"980px=0"_s);
    // The cart icons of the widgets folder.
    fill(TQxTheme::GetElementIdx(u"button-cart"_s));
    EXPECT_GE(p.cbxCartCOIcon->findText(u"cart.png"_s), 0);
    EXPECT_GT(p.cbxCartCOStyle->count(), 0);

    // The widget lists come from the widgets folder, without their prefix.
    fill(TQxTheme::GetElementIdx(u"searchbox"_s));
    EXPECT_TRUE(p.cbxSearchStyle->findText(u"pill"_s) >= 0);
    // No style is stored, so none may be preselected although the list has entries.
    EXPECT_EQ(p.cbxSearchStyle->currentIndex(), -1);
    EXPECT_EQ(p.edtSearchPH->text(), u"Search..."_s);
    EXPECT_FALSE(p.pnlSearchBtn->isEnabled());
    fill(TQxTheme::GetElementIdx(u"PA-THBIMG"_s));
    EXPECT_TRUE(p.cbxGalleryIdxFrm->findText(u"polaroid"_s) >= 0);
    EXPECT_EQ(p.cbxGalleryIdxSize->currentIndex(), 2);
    EXPECT_EQ(p.cbxMaxPhotoH->currentText(), u"500px"_s);
    // A stored 0 (no limit) shows as the empty entry and stays stored.
    QxSettings::Set(site(), TQxSite::kRowGalleryPictureMaxHeight, 0);
    // Storing the 0 may mark the site as modified. Clearing the mark here lets the last check of
    // this block speak for the fill alone.
    site().SetModified(false);
    fill(TQxTheme::GetElementIdx(u"PA-THBIMG"_s));
    EXPECT_EQ(p.cbxMaxPhotoH->currentIndex(), 0);
    // The "<absent>" default tells a stored 0 from an entry the fill has removed, which would
    // otherwise look alike in the list.
    EXPECT_EQ(
        site().FXMLData->ReadString(u"site.themedata.gallery.picture.maxheight"_s, u"<absent>"_s),
        u"0"_s);
    EXPECT_FALSE(site().Modified());

    // The options of the date badge, folding symbols and switches.
    theme().SetBtnOnOffColorActivated(u"#102030"_s);
    p.FillThemeOptions(&theme());
    EXPECT_EQ(p.cbxHDateType->currentIndex(), 2);
    EXPECT_EQ(p.cbxHDateSize->currentText(), u"48"_s);
    // The boxes hold colour values and not text, so the expected HTML colour is converted before
    // comparing.
    EXPECT_EQ(p.nkcHDateBd->Selected(), HTMLToColor(u"#B2B2B2"_s));
    // The empty first entry is the choice of having no symbol, and it has to stay first.
    EXPECT_EQ(p.cbxFoldUnfoldSymbol->itemText(0), QString());
    EXPECT_GT(p.cbxFoldUnfoldSymbol->count(), 2);
    // The entry pairs a triangle pointing down with one pointing right.
    EXPECT_EQ(p.cbxFoldUnfoldSymbol->currentText(), u"\u25BE \u25B8"_s);
    EXPECT_EQ(p.nkcFoldUnfoldColor->Selected(), clAutomatic);
    // This colour was stored just before the fill, while the deactivated one below was not and
    // shows its default.
    EXPECT_EQ(p.nkcBtnOnOffActivated->Selected(), HTMLToColor(u"#102030"_s));
    EXPECT_EQ(p.nkcBtnOnOffDeactivated->Selected(), HTMLToColor(u"#E3E3E3"_s));
    EXPECT_FALSE(frame->FUpdating);
}

// The topics step's display settings are the pages' controls, each on its page, and the quick
// page's sections open and close by their headers.
TEST_F(ThemeStylePagesTest, TheStepsThemeControlsLiveOnTheirPages)
{
    TQxThemeStylePages &p = pages();
    // Each pair holds a control reached through the frame and the page that must contain it. A
    // control moved to another page needs its pair changed here.
    const std::pair<QWidget *, QWidget *> placed[] = {
        {frame->cbxAnimEffect, p.tabAdvanced},
        {frame->cbxOpacity, p.tabAdvanced},
        {frame->cbxGalleryIdxFrm, p.tabPhotoAlbums},
        {frame->cbxHDateType, p.tabTimeStamp},
        {frame->cbxSbWidth, p.tabSidebar},
        {frame->cbxFFNSec, p.tabFooterFAt},
        {frame->chkUseSearchBtn, p.tabSearchbox},
        {frame->cbxLoginIcon, p.tabLogin},
        {frame->chkFlatButtons, p.tabButtons},
        {frame->lbxBtnStyles, p.tabButtons},
        {frame->rbtBkImg, p.tabBkgnd},
        {frame->chkImgNoZoomBorder, p.tabPictureFrame},
        {frame->nklRSSMore, p.tabSharebox},
        {frame->rbtDropMenuAsIcon, p.tabMenu},
        {frame->lbxSlides, p.tabSlider},
        {frame->cbxSliderTopics, p.tabSlider},
        {frame->cbxFontF, p.tabFont},
    };
    for (const auto &[control, page] : placed) {
        SCOPED_TRACE(control->objectName().toStdString());
        // Holds at any depth, so panels and group boxes between the page and the control do not
        // matter.
        EXPECT_TRUE(page->isAncestorOf(control));
    }
    EXPECT_EQ(frame->tabPhotoAlbums, p.tabPhotoAlbums);
    // The list of button styles starts with the basic one.
    ASSERT_GT(p.lbxBtnStyles->count(), 0);
    // Only the end is compared, so text in front of the file name does not matter.
    EXPECT_TRUE(p.lbxBtnStyles->item(0)->text().endsWith(u"btn/btn.png"_s));
    EXPECT_EQ(p.cbxGrayscale->count(), 3);
    EXPECT_EQ(frame->cbxFixedHeaderEffect->count(), 3);

    // The quick page has to be in front, since the header can take a click and its section a laid
    // out height only while shown.
    frame->pgcEditor->setCurrentWidget(frame->tabEditThemeQuick);
    QWidget *section = frame->nklQuickHeader->parentWidget();
    // The open height is remembered because the second click has to restore exactly this value,
    // not just some larger one.
    const int open = section->height();
    QTest::mouseClick(frame->nklQuickHeader, Qt::LeftButton);
    EXPECT_LT(section->height(), open);
    QTest::mouseClick(frame->nklQuickHeader, Qt::LeftButton);
    EXPECT_EQ(section->height(), open);
}

// ListValueIndex is static and works on a plain list, so no frame or site is needed.
TEST(ThemeListValue, CaptionValueEntriesMatchTheirValueFirst)
{
    // The text "none" occurs twice, as the value of entry 1 and as the whole of entry 3, so the
    // two ways of matching give different answers.
    const QStringList entries{QString(), u"None=none"_s, u"Black && white=grayscale(100%)"_s,
                              u"none"_s, u"Tall"_s};
    struct Case
    {
        const char *value;
        bool captionValue;
        int expected;
    };
    // With captionValue the part after the sign is compared, so "none" gives 1; without it whole
    // entries are compared and the answer is 3. An entry without a sign still matches as a whole:
    // "TALL" finds "Tall" at 4, ignoring case. An empty value finds the empty entry, and a value
    // found nowhere gives -1.
    const Case cases[] = {
        {"none", true, 1},
        {"none", false, 3},
        {"grayscale(100%)", true, 2},
        {"TALL", true, 4},
        {"tall", false, 4},
        {"", false, 0},
        {"missing", true, -1},
        {"grayscale(100%)", false, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(
            TQxThemeStylePages::ListValueIndex(entries, QString::fromUtf8(c.value), c.captionValue),
            c.expected);
    }
}

} // namespace fqxThemeStylePages_test
