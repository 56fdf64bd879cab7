// Tests of the slider options dialog on the build site's theme: what it shows of the theme's
// options and what it answers its caller.

#include "editor/theme/fqxDialogSliderOptions.h"

#include "SharedUni/widgets/sNKModal.h"
#include "editor/theme/fqxCaptionValueList.h"
#include "model/uqxSite.h"
#include "theme/uqxTheme.h"

#include "support/EditorDialogFixture.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace fqxDialogSliderOptions_test {

using namespace Qt::StringLiterals;

// Runs the dialog on the build site's own theme. Tests of the first state build the dialog
// directly; those of the answer go through choose(), which plays the user and hands back what the
// caller would get.
class DialogSliderOptionsTest : public EditorDialogSiteTest
{
protected:
    void SetUp() override
    {
        EditorDialogSiteTest::SetUp();
        // The site keeps ownership; the plain pointer is valid as long as the site holds this
        // theme.
        theme = site->FNewTheme.get();
        ASSERT_TRUE(theme);
    }
    // `act` works on the open dialog and has to close it with OK or Cancel, because
    // ChooseSliderOptions() returns only then. The check of pending answers proves that the dialog
    // really appeared.
    TQxSliderOptionsChoice choose(const std::function<void(TQxDialogSliderOptions &)> &act)
    {
        QueueModalAnswer(
            [&](QDialog &dialog) { act(dynamic_cast<TQxDialogSliderOptions &>(dialog)); });
        const TQxSliderOptionsChoice choice = ChooseSliderOptions(nullptr, theme);
        EXPECT_EQ(PendingModalAnswers(), 0);
        return choice;
    }
    static QString zoom(const TQxDialogSliderOptions &d)
    {
        return TQxCaptionValueList::Caption(d.cbxSliderZoomEffect->currentText());
    }
    TQxTheme *theme = nullptr;
};

TEST_F(DialogSliderOptionsTest, AThemeWithoutOptionsSlidesEveryFiveSecondsZoomingOut)
{
    TQxDialogSliderOptions d(nullptr, theme);
    EXPECT_EQ(d.windowTitle(), u"Slider options (Animation)"_s);
    EXPECT_EQ(d.rbtSlideTrans->text(), u"Slide"_s);
    EXPECT_EQ(d.rbtFadeTrans->text(), u"Fade"_s);
    EXPECT_TRUE(d.rbtSlideTrans->isChecked());
    EXPECT_EQ(d.cbxSliderInterval->currentText(), u"5"_s);
    EXPECT_EQ(d.cbxSliderInterval->count(), 16);
    EXPECT_EQ(d.cbxSliderInterval->itemText(15), u"9999"_s);
    EXPECT_EQ(zoom(d), u"Zoom-out"_s);
    // Nothing follows the "=", so the caption "None" stands for an empty value.
    EXPECT_EQ(d.cbxSliderZoomEffect->itemText(0), u"None="_s);
    EXPECT_TRUE(d.cbxSliderZoomEffect->isEnabled());

    // Fading leaves no zoom to choose; sliding again offers it.
    d.rbtFadeTrans->click();
    EXPECT_FALSE(d.cbxSliderZoomEffect->isEnabled());
    EXPECT_FALSE(d.lblSliderZoomEffect->isEnabled());
    d.rbtSlideTrans->click();
    EXPECT_TRUE(d.cbxSliderZoomEffect->isEnabled());

    d.show();
    EXPECT_TRUE(d.grab().toImage().save(filePath(u"slider-options.png"_s)));
}

TEST_F(DialogSliderOptionsTest, AFadingThemeShowsNoZoomInADisabledList)
{
    // The zoom-in is set so that the dialog has a zoom to leave out: fading alone decides that
    // "None" is shown.
    theme->SetSliderZoomEffect(u"zoom-in"_s);
    theme->SetSliderTransition(u"fade"_s);
    TQxDialogSliderOptions d(nullptr, theme);
    EXPECT_TRUE(d.rbtFadeTrans->isChecked());
    EXPECT_EQ(zoom(d), u"None"_s);
    EXPECT_FALSE(d.cbxSliderZoomEffect->isEnabled());
    EXPECT_FALSE(d.lblSliderZoomEffect->isEnabled());
}

TEST_F(DialogSliderOptionsTest, TheCallerGetsTheChoiceAfterOKAndNothingAfterCancel)
{
    theme->SetSliderInterval(15000);
    // 15 seconds is no entry: no interval is chosen, and none is answered.
    TQxSliderOptionsChoice choice = choose([](TQxDialogSliderOptions &d) {
        EXPECT_EQ(d.cbxSliderInterval->currentIndex(), -1);
        d.btnOK->click();
    });
    EXPECT_TRUE(choice.OK);
    // A list without a choice answers an empty optional rather than 0, so the caller can tell
    // "leave the interval" from a new one.
    EXPECT_FALSE(choice.IntervalMs.has_value());
    EXPECT_EQ(choice.ZoomEffect, std::optional<QString>(u"zoom-out"_s));
    // Sliding is answered as an empty text, fading as "fade".
    EXPECT_EQ(choice.Transition, u""_s);

    choice = choose([](TQxDialogSliderOptions &d) {
        // The list counts in seconds and the answer in milliseconds: the entry 30 comes back as
        // 30000.
        d.cbxSliderInterval->setCurrentIndex(d.cbxSliderInterval->findText(u"30"_s));
        d.cbxSliderZoomEffect->setCurrentIndex(2);
        d.btnOK->click();
    });
    EXPECT_EQ(choice.IntervalMs, std::optional<int>(30000));
    EXPECT_EQ(choice.ZoomEffect, std::optional<QString>(u"zoom-in"_s));

    choice = choose([](TQxDialogSliderOptions &d) {
        d.cbxSliderZoomEffect->setCurrentIndex(0);
        d.rbtFadeTrans->click();
        d.btnOK->click();
    });
    // "None" chosen is an optional that holds an empty text, which differs from an optional
    // without a value.
    EXPECT_EQ(choice.ZoomEffect, std::optional<QString>(u""_s));
    EXPECT_EQ(choice.Transition, u"fade"_s);

    choice = choose([](TQxDialogSliderOptions &d) {
        d.rbtFadeTrans->click();
        d.btnCancel->click();
    });
    // After Cancel the answer equals a freshly made one, so the click on Fade leaves no trace in
    // it.
    EXPECT_EQ(choice, TQxSliderOptionsChoice{});
    // The dialog stored nothing.
    EXPECT_EQ(theme->GetSliderInterval(), 15000);
    // Three answers were given with OK and the theme still has its first values: applying a choice
    // is left to the caller.
    EXPECT_EQ(theme->GetSliderTransition(), u""_s);
    EXPECT_EQ(theme->GetSliderZoomEffect(), u"zoom-out"_s);
}

TEST_F(DialogSliderOptionsTest, WithoutAThemeNothingIsChosenButTheSlide)
{
    // A null theme is allowed: the dialog opens with sliding ticked and the zoom "None", but
    // without an interval.
    TQxDialogSliderOptions d(nullptr, nullptr);
    EXPECT_TRUE(d.rbtSlideTrans->isChecked());
    EXPECT_EQ(d.cbxSliderInterval->currentIndex(), -1);
    EXPECT_EQ(zoom(d), u"None"_s);
}

} // namespace fqxDialogSliderOptions_test
