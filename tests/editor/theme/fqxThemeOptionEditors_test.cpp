/*
 * Drives the option controls of the theme editor and checks what they store in the site document
 * or the theme, how many page reloads they ask for, and that filling them writes nothing. The
 * fixture swaps the reload callback for a counter before it refreshes the tree and enters edit
 * mode, so a count is exact from the first change of a test. Tests put settings straight into the
 * site or theme, have the panels filled again, and then compare controls and stored values.
 * Modified flags are cleared just before the step under test, so that a set flag can come only
 * from that step. The colour bars work through a timer instead, and their shift function is
 * replaced by one that records its arguments.
 */
#include "editor/theme/fqxThemeOptionEditors.h"

#include "SharedUni/sNKIniFiles.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "app/sNKLabel.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"

#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QScopedValueRollback>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <array>

namespace fqxThemeOptionEditors_test {

using namespace Qt::StringLiterals;

// The theme editor of the build site's default theme without a design page: the reloads the
// editors ask for are counted instead.
class ThemeOptionEditorsTest : public TopicsStepTest
{
protected:
    // The callback is replaced before the queued events and the fill run, so any reload they ask
    // for ends in the counter. The counter is then zeroed, which makes the reload numbers in the
    // tests independent of the set-up.
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        editors = frame->FOptionEditors;
        ASSERT_NE(editors, nullptr);
        editors->FHost.ReloadPage = [this] { ++reloads; };
        // What the opening of the site left queued runs first.
        QCoreApplication::processEvents();
        frame->RefreshThemeTree();
        frame->SetThemeEditMode(false, false);
        reloads = 0;
    }

    TQxThemeStylePages &pages() { return *frame->FThemePages; }
    TQxTheme &theme() { return *site().FNewTheme; }
    QString stored(const QxSettings::TRow<QxSettings::TKind::String> &row)
    {
        return QxSettings::Get(site(), row);
    }
    // The "-" is the default handed to the lookup, so a result of "-" means that #page has no such
    // property.
    QString pageStyle(const QString &prop) { return theme().GetStyle(u"#page"_s, prop, u"-"_s); }
    // Chooses the entry as the user does.
    static void choose(QComboBox *list, const QString &entry)
    {
        // findText gives -1 for a missing entry. The assertion then leaves only this helper: the
        // failure is recorded, but the calling test runs on.
        const int at = list->findText(entry, Qt::MatchExactly);
        ASSERT_GE(at, 0) << entry.toStdString();
        // Qt signals an index change only when the index differs, so choosing the entry already
        // shown would trigger nothing in the editors.
        list->setCurrentIndex(at);
    }
    // isHidden looks at the control's own flag, whereas isVisible would also need all its parents
    // to be on screen. A control in a panel that is not showing can therefore still count as
    // shown.
    static bool shown(const QWidget *control) { return !control->isHidden(); }

    TQxThemeOptionEditors *editors = nullptr;
    int reloads = 0;
};

// Walks the effect list through "hide" (1), "zoomout" (2) and none (0). The zoom size belongs to
// "zoomout" alone, while the background colour is usable with both effects and disabled without
// one.
TEST_F(ThemeOptionEditorsTest, TheHeaderEffectWritesTheSiteAndSetsUpItsCompanions)
{
    QComboBox *effect = frame->cbxFixedHeaderEffect;
    // Frame and editors must hold the same list, because the steps below change it through one and
    // expect the other to react.
    ASSERT_EQ(effect, editors->cbxFixedHeaderEffect);
    site().SetModified(false);

    effect->setCurrentIndex(1);
    EXPECT_EQ(stored(TQxSite::kRowFixedHeaderEffect), u"hide"_s);
    EXPECT_FALSE(shown(editors->cbxFixedHeaderZoomOut));
    EXPECT_FALSE(shown(editors->lblFixedHeaderZoomOut));
    EXPECT_TRUE(editors->nkcFixedHeaderBkgColor->isEnabled());
    EXPECT_TRUE(editors->lblFixedHeaderBkgColor->isEnabled());
    EXPECT_TRUE(site().Modified());
    EXPECT_EQ(reloads, 1);

    effect->setCurrentIndex(2);
    EXPECT_EQ(stored(TQxSite::kRowFixedHeaderEffect), u"zoomout"_s);
    EXPECT_TRUE(shown(editors->cbxFixedHeaderZoomOut));
    EXPECT_TRUE(shown(editors->lblFixedHeaderZoomOut));
    choose(editors->cbxFixedHeaderZoomOut, u"80%"_s);
    EXPECT_EQ(site().FixedHeaderZoomOut(), u"80%"_s);
    // The size row that shows now leaves the rows below it inside the section, whose height was
    // fixed when it was made.
    frame->SetThemeEditMode(true, false);
    QWidget *section = frame->nklQuickHeader->parentWidget();
    // Layout changes are carried out by queued events, so they have to run before positions and
    // sizes are read.
    QCoreApplication::processEvents();
    for (QWidget *row : {static_cast<QWidget *>(editors->cbxFixedHeaderZoomOut),
                         static_cast<QWidget *>(editors->nkcFixedHeaderBkgColor),
                         static_cast<QWidget *>(frame->chkNoHeaderEffectInDesign)}) {
        // A row may be nested deeper than one level, so its corner is translated into the
        // section's coordinates. The whole rectangle has to fit, not just the corner.
        const QRect place(row->mapTo(section, QPoint(0, 0)), row->size());
        EXPECT_TRUE(section->rect().contains(place)) << row->objectName().toStdString();
    }

    // A chosen colour is written as hsl; the automatic entry empties the value.
    editors->nkcFixedHeaderBkgColor->SetSelected(TColor(0x0000FF));
    // TColor keeps red in its lowest byte, so 0x0000FF is pure red: hue 0, full saturation, half
    // lightness.
    EXPECT_EQ(stored(TQxSite::kRowFixedHeaderBkgColor), u"hsl(0,100%,50%)"_s);
    editors->nkcFixedHeaderBkgColor->SetSelected(clAutomatic);
    EXPECT_EQ(stored(TQxSite::kRowFixedHeaderBkgColor), QString());
    // One reload for each change so far: effect 1, effect 2, the 80% size, the red and the
    // automatic colour make five. The switch to the quick panels in between added none.
    EXPECT_EQ(reloads, 5);

    effect->setCurrentIndex(0);
    EXPECT_EQ(stored(TQxSite::kRowFixedHeaderEffect), QString());
    EXPECT_FALSE(editors->nkcFixedHeaderBkgColor->isEnabled());
    EXPECT_FALSE(editors->lblFixedHeaderBkgColor->isEnabled());
    EXPECT_FALSE(shown(editors->cbxFixedHeaderZoomOut));
}

// The settings go in through the setters, behind the controls' backs, so the controls can know
// them only from the fill.
TEST_F(ThemeOptionEditorsTest, TheQuickPanelsShowTheStoredSettingsAndWriteNothing)
{
    site().SetFixedHeaderEffect(u"zoomout"_s);
    site().SetFixedHeaderZoomOut(u"85%"_s);
    site().SetFixedHeaderBkgColor(u"hsl(120,100%,25%)"_s);
    theme().SetStyle(u"#page"_s, u"max-width"_s, u"1000px"_s);
    site().SetModified(false);
    // Taken after the width was set, so any later difference would come from the fill.
    const QStringList css = theme().FCssIni->GetStrings();

    frame->SetThemeEditMode(true, true);
    EXPECT_EQ(frame->cbxFixedHeaderEffect->currentIndex(), 2);
    EXPECT_TRUE(shown(editors->cbxFixedHeaderZoomOut));
    EXPECT_TRUE(editors->nkcFixedHeaderBkgColor->isEnabled());
    EXPECT_EQ(editors->cbxFixedHeaderZoomOut->currentText(), u"85%"_s);
    EXPECT_EQ(editors->nkcFixedHeaderBkgColor->SelectedHSL(), u"hsl(120,100%,25%)"_s);
    EXPECT_EQ(editors->cbxPageMaxWidthQ->currentText(), u"1000px"_s);
    EXPECT_EQ(editors->tbH->value(), 0);
    EXPECT_EQ(reloads, 0);
    EXPECT_FALSE(site().Modified());
    EXPECT_EQ(theme().FCssIni->GetStrings(), css);

    // A value no entry shows: "None", with the size list at its default.
    site().SetFixedHeaderEffect(u"slide"_s);
    site().SetFixedHeaderZoomOut(u"7%"_s);
    // The second fill starts from controls that show "zoomout" and 85%, so it also proves that old
    // choices are replaced when the stored values match no entry.
    frame->SetThemeEditMode(true, true);
    EXPECT_EQ(frame->cbxFixedHeaderEffect->currentIndex(), 0);
    EXPECT_FALSE(editors->nkcFixedHeaderBkgColor->isEnabled());
    EXPECT_EQ(editors->cbxFixedHeaderZoomOut->currentText(), u"75%"_s);
    EXPECT_EQ(reloads, 0);
}

// Runs each colour box through a real colour and the automatic entry, and reads the result back
// through the theme's own getter.
TEST_F(ThemeOptionEditorsTest, TheOptionColoursWriteTheirAutomaticValues)
{
    TQxThemeStylePages &p = pages();
    const struct
    {
        TNKColorBox *box;
        // A pointer to the getter lets one loop check six different settings. The call needs the
        // form (theme().*c.read)().
        QString (TQxTheme::*read)();
        const char *automatic;
    } cases[] = {
        {p.nkcBtnOnOffActivated, &TQxTheme::GetBtnOnOffColorActivated, "#99CCFF"},
        {p.nkcBtnOnOffDeactivated, &TQxTheme::GetBtnOnOffColorDeactivated, "#E3E3E3"},
        {p.nkcHDateBg, &TQxTheme::GetHDateColorBackground, "transparent"},
        {p.nkcHDateFg, &TQxTheme::GetHDateColorForeground, "transparent"},
        {p.nkcHDateBd, &TQxTheme::GetHDateColorBorder, "transparent"},
        {p.nkcFoldUnfoldColor, &TQxTheme::GetAccordeonIconColor, "#000001"},
    };
    int expectedReloads = 0;
    for (const auto &c : cases) {
        const QString name = c.box->objectName();
        c.box->SetSelected(TColor(0x3366CC));
        // The bytes lie as blue, green, red: 0x3366CC has red CC, green 66 and blue 33, which is
        // written as #cc6633.
        EXPECT_EQ((theme().*c.read)(), u"#cc6633"_s) << name.toStdString();
        c.box->SetSelected(clAutomatic);
        EXPECT_EQ((theme().*c.read)(), QString::fromLatin1(c.automatic)) << name.toStdString();
        // Two changes per box, two reloads: after the sixth box the counter stands at 12.
        expectedReloads += 2;
        EXPECT_EQ(reloads, expectedReloads) << name.toStdString();
    }

    // The search button's colour goes into the site document, in lower case and never shortened.
    site().SetModified(false);
    // Blue FF, green AA and red 00 give #00aaff. Both this colour and the black below could be
    // written with three digits, so they would expose any shortening.
    p.nkcSearchBtnClr->SetSelected(TColor(0xFFAA00));
    EXPECT_EQ(site().SEButtonColor(), u"#00aaff"_s);
    p.nkcSearchBtnClr->SetSelected(TColor(0x000000));
    EXPECT_EQ(site().SEButtonColor(), u"#000000"_s);
    EXPECT_TRUE(site().Modified());
    EXPECT_EQ(reloads, expectedReloads + 2);
}

TEST_F(ThemeOptionEditorsTest, FillingTheFoldingPageWritesNothingAndAChoiceWritesAndReloads)
{
    TQxThemeStylePages &p = pages();
    theme().SetAccordeonIconSize(u"120%"_s);
    theme().SetAccordeonIconColor(u"#336699"_s);
    theme().SetModified(false);

    // The refresh fills the folding page again from the theme. The flag was cleared after the
    // setters ran, so a control that wrote its value back would set it.
    frame->RefreshThemeTree();
    ASSERT_EQ(p.cbxFoldUnfoldSize->currentText(), u"120%"_s);
    EXPECT_EQ(reloads, 0);
    EXPECT_FALSE(theme().FModified);
    EXPECT_EQ(theme().GetAccordeonIconColor(), u"#336699"_s);

    choose(p.cbxFoldUnfoldSize, u"80%"_s);
    EXPECT_EQ(theme().GetAccordeonIconSize(), u"80%"_s);
    EXPECT_TRUE(theme().FModified);
    EXPECT_EQ(reloads, 1);
    // A pair of symbols other than the one shown.
    QComboBox *symbols = p.cbxFoldUnfoldSymbol;
    ASSERT_GT(symbols->count(), 2);
    // The index must really change or no signal is sent: from 1 it goes to 2, from anything else
    // to 1. That is why at least three entries are required above.
    const int other = symbols->currentIndex() == 1 ? 2 : 1;
    symbols->setCurrentIndex(other);
    EXPECT_EQ(theme().GetAccordeonIcon(), symbols->itemText(other));
    EXPECT_EQ(reloads, 2);
    // The starting state is read rather than assumed, so the check holds whatever the default
    // theme stores.
    const bool inverted = theme().GetAccordeonIconInverted();
    p.chkFoldUnfoldInverted->show();
    p.chkFoldUnfoldInverted->click();
    EXPECT_EQ(theme().GetAccordeonIconInverted(), !inverted);
}

// Covers the three ways a width arrives: a chosen entry, the blank entry and typed text. A bare
// number gets the unit px, as 1200 becomes 1200px.
TEST_F(ThemeOptionEditorsTest, ThePageWidthWritesTheCentredContainer)
{
    frame->SetThemeEditMode(true, true);
    QComboBox *width = editors->cbxPageMaxWidthQ;
    ASSERT_TRUE(width->isEditable());
    EXPECT_EQ(width->itemText(0), QString());

    choose(width, u"1200"_s);
    EXPECT_EQ(pageStyle(u"max-width"_s), u"1200px"_s);
    EXPECT_EQ(pageStyle(u"margin-left"_s), u"auto"_s);
    EXPECT_EQ(pageStyle(u"margin-right"_s), u"auto"_s);

    // Emptied: the width goes, the centring margins stay.
    width->setCurrentIndex(0);
    EXPECT_EQ(pageStyle(u"max-width"_s), u"-"_s);
    EXPECT_EQ(pageStyle(u"margin-left"_s), u"auto"_s);
    EXPECT_EQ(pageStyle(u"margin-right"_s), u"auto"_s);

    // Typed: the value in its normal form; a zero width would fold the page away and is not
    // written.
    width->lineEdit()->clear();
    QTest::keyClicks(width->lineEdit(), u"90 %"_s);
    EXPECT_EQ(pageStyle(u"max-width"_s), u"90%"_s);
    // The selected text is replaced by the first key, so the field holds just "0" while the theme
    // still holds 90%.
    width->lineEdit()->selectAll();
    QTest::keyClicks(width->lineEdit(), u"0"_s);
    EXPECT_EQ(pageStyle(u"max-width"_s), u"90%"_s);
    // The page is restyled live, not reloaded.
    EXPECT_EQ(reloads, 0);
}

// Checks that the bars wait for a pause: each setValue only arms the single-shot timer, and one
// shift then takes the positions that all three bars have at that moment.
TEST_F(ThemeOptionEditorsTest, BarMovesInQuickSuccessionShiftTheColoursOnceWithTheLastPositions)
{
    frame->SetThemeEditMode(true, true);
    theme().SetStyle(u"#page"_s, u"color"_s, u"hsl(200,50%,50%)"_s);
    const QStringList css = theme().FCssIni->GetStrings();
    int shifts = 0;
    std::array<int, 3> last{};
    // Stands in for the shift function, noting count and arguments, and still passes them on to
    // the theme so that the rest of the chain runs. It captures locals by reference, so it must
    // not be called once the test has returned.
    editors->FShiftHSL = [&](TQxTheme &shifted, int dH, int dS, int dL) {
        ++shifts;
        last = {dH, dS, dL};
        shifted.ShiftHSL(dH, dS, dL, false);
    };
    EXPECT_EQ(editors->TimerApplyShifHSL->interval(), 300);
    EXPECT_TRUE(editors->TimerApplyShifHSL->isSingleShot());
    EXPECT_FALSE(shown(editors->btnApplyColors));
    EXPECT_FALSE(shown(editors->btnResetColors));

    // Five moves, each well within the wait of the one before.
    const std::pair<QSlider *, int> moves[] = {{editors->tbH, 10},
                                               {editors->tbS, 20},
                                               {editors->tbH, 30},
                                               {editors->tbL, -40},
                                               {editors->tbH, 45}};
    for (const auto &[bar, value] : moves) {
        bar->setValue(value);
        // The event loop runs during the wait, so a timer that is due could fire. Five waits of 40
        // ms come to about 200 ms, below the interval of 300 ms.
        QTest::qWait(40);
        EXPECT_EQ(shifts, 0);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return shifts > 0; }, 2000));
    // Longer than one interval, so a second shift still pending would have run before the count is
    // checked.
    QTest::qWait(400);
    EXPECT_EQ(shifts, 1);
    // The hue bar went to 10, 30 and 45, and only its last position counts. Saturation and
    // lightness moved once each.
    EXPECT_EQ(last, (std::array<int, 3>{45, 20, -40}));
    EXPECT_FALSE(editors->TimerApplyShifHSL->isActive());
    // Only the design page sees the shift: the stored colours stay.
    EXPECT_EQ(theme().FCssIni->GetStrings(), css);
    // Shown in the section, not cut off by its height, fixed when it was made.
    QWidget *section = frame->nklQuickColors->parentWidget();
    QCoreApplication::processEvents();
    for (QPushButton *button : {editors->btnApplyColors, editors->btnResetColors}) {
        EXPECT_TRUE(shown(button));
        const QRect place(button->mapTo(section, QPoint(0, 0)), button->size());
        EXPECT_TRUE(section->rect().contains(place)) << button->objectName().toStdString();
    }
    EXPECT_EQ(reloads, 0);

    // A design page loaded again (a header option reloads it) shows the pending shift again.
    emit frame->DesignPageCompleted();
    // The shift is applied directly by the signal, without the timer: the count is already up when
    // emit returns.
    EXPECT_EQ(shifts, 2);
    EXPECT_EQ(last, (std::array<int, 3>{45, 20, -40}));

    // Bars set while the panels are filled start no shift; a pending shift keeps its bars.
    frame->SetThemeEditMode(true, true);
    EXPECT_EQ(editors->tbH->value(), 45);
    EXPECT_FALSE(editors->TimerApplyShifHSL->isActive());
    {
        // The flag marks a fill in progress, and the bar's change must then arm nothing. The
        // rollback restores the old value at the closing brace, before the timer is checked.
        const QScopedValueRollback<bool> updating(frame->FUpdating, true);
        editors->tbS->setValue(-60);
    }
    EXPECT_FALSE(editors->TimerApplyShifHSL->isActive());
}

TEST_F(ThemeOptionEditorsTest, AQuickSectionHeaderClosesAndReopensItsSection)
{
    frame->SetThemeEditMode(true, true);
    QCoreApplication::processEvents();
    for (TNKLabel *header : {frame->nklQuickColors, frame->nklQuickHeader}) {
        QWidget *section = header->parentWidget();
        // The open height is measured once the layout has settled, as it is the value that
        // reopening has to restore exactly.
        const int open = section->height();
        ASSERT_FALSE(TQxMainFrameTopics::IsSectionClosed(header));
        QTest::mouseClick(header, Qt::LeftButton);
        EXPECT_TRUE(TQxMainFrameTopics::IsSectionClosed(header));
        EXPECT_LT(section->height(), open);
        // Closing went through a real mouse click; reopening calls the click handler directly with
        // the same label.
        frame->NKLabel9Click(header);
        EXPECT_FALSE(TQxMainFrameTopics::IsSectionClosed(header));
        EXPECT_EQ(section->height(), open);
    }
}

} // namespace fqxThemeOptionEditors_test
