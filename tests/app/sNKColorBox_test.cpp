/*
 * Checks TNKColorBox, the box that holds a colour with an optional alpha: the texts it gives for
 * style sheets, its contrast warning and its dialog. The tests set a colour, read it back as text
 * and count the OnChange signals. WithAlpha builds the alpha colours they feed in. The dialog test
 * queues its answer first, then clicks the box and waits until that answer has been used.
 */
#include "app/sNKColorBox.h"

#include "app/sNKColorDialog.h"

#include "SharedUni/widgets/sNKModal.h"

#include "support/SiteFixture.h"
#include "support/TestValues.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace sNKColorBox_test {

namespace {
// A colour of the picture layer: alpha, red, green, blue from the top byte down.
constexpr TAlphaColor WithAlpha(TColor color, int alpha)
{
    // TColor keeps red in the lowest byte, so red and blue change places while green stays where
    // it is. Rgb(255,128,0) is 0x0080FF and becomes 0xFFFF8000 with alpha 255.
    return TAlphaColor(alpha) << 24 | TAlphaColor(color & 0xFF) << 16 | (color & 0xFF00) |
           TAlphaColor(color >> 16 & 0xFF);
}
} // namespace

// The texts go into style sheets, which know only "." as decimal separator.
TEST(NKColorBox, ColourTextsUnderACommaLocale)
{
    const ScopedUserLocale french(QStringLiteral("fr_FR"));
    struct Case
    {
        const char *name;
        bool showAlpha;
        TAlphaColor colorA;
        const char *html, *rgb, *hsl;
    };
    // Alpha is written as a fraction of 255: 128 gives 0.5 and 1 gives 0.0039. It appears only if
    // the box shows alpha and the colour is not opaque, otherwise the plain rgb and hsl forms are
    // used. Lightness of #123456 is (86+18)/510, so 20%.
    const Case cases[] = {
        {"orange", false, WithAlpha(Rgb(255, 128, 0), 255), "#ff8000", "rgb(255,128,0)",
         "hsl(30,100%,50%)"},
        {"half red", true, WithAlpha(Rgb(255, 0, 0), 128), "#ff0000", "rgba(255,0,0,0.5)",
         "hsla(0,100%,50%,0.5)"},
        {"alpha ignored", false, WithAlpha(Rgb(255, 0, 0), 128), "#ff0000", "rgb(255,0,0)",
         "hsl(0,100%,50%)"},
        {"opaque with alpha on", true, WithAlpha(Rgb(0x12, 0x34, 0x56), 255), "#123456",
         "rgb(18,52,86)", "hsl(209,65%,20%)"},
        {"nearly clear", true, WithAlpha(Rgb(0, 0, 255), 1), "#0000ff", "rgba(0,0,255,0.0039)",
         "hsla(239,100%,50%,0.0039)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TNKColorBox box;
        box.SetShowAlpha(c.showAlpha);
        QSignalSpy changed(&box, &TNKColorBox::OnChange);
        box.SetSelectedA(c.colorA);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(box.SelectedHTML(), QLatin1String(c.html));
        EXPECT_EQ(box.SelectedRGB(), QLatin1String(c.rgb));
        EXPECT_EQ(box.SelectedHSL(), QLatin1String(c.hsl));
    }

    TNKColorBox box;
    box.SetShowAlpha(true);
    box.SetSelectedA(WithAlpha(0, 128));
    // No colour takes precedence over the alpha of 128 set just before: the three texts become the
    // same keyword.
    box.SetSelected(clNone);
    for (const QString &text : {box.SelectedHTML(), box.SelectedRGB(), box.SelectedHSL()})
        EXPECT_EQ(text, QStringLiteral("transparent"));
}

TEST(NKColorBox, StartsWhiteAndWarnsOfTooLittleContrast)
{
    TNKColorBox box;
    EXPECT_EQ(box.Selected(), clWhite);
    EXPECT_EQ(box.SelectedHTML(), QStringLiteral("#ffffff"));
    box.SetAssociatedColor(Rgb(0xF0, 0xF0, 0xF0));
    EXPECT_FALSE(box.ContrastWarning()) << "only when asked to check";

    box.SetCheckAssociated(true);
    EXPECT_TRUE(box.ContrastWarning());
    // White against black has ample contrast, so the warning must go as soon as the associated
    // colour changes.
    box.SetAssociatedColor(clBlack);
    EXPECT_FALSE(box.ContrastWarning());
    box.SetShowAutomatic(true);
    box.SetSelected(clAutomatic);
    box.SetAssociatedColor(clWhite);
    EXPECT_FALSE(box.ContrastWarning()) << "the automatic colour is not known here";
    box.grab(); // the warning and "Auto" paint without a fault
}

TEST(NKColorBox, ArrowOpensTheDialogAndTakesTheChosenColourAndAlpha)
{
    TNKColorBox box;
    box.SetShowAlpha(true);
    box.SetSelectedA(WithAlpha(Rgb(255, 0, 0), 200));
    box.resize(80, 24);
    box.show();
    // Created after the starting colour is set, so that change is not counted.
    QSignalSpy changed(&box, &TNKColorBox::OnChange);
    QueueModalAnswer([](QDialog &dialog) {
        auto &colorDialog = dynamic_cast<TNKColorDialog &>(dialog);
        // The dialog must open with the box's present colour and alpha, not with defaults.
        EXPECT_EQ(colorDialog.Selected(), Rgb(255, 0, 0));
        EXPECT_EQ(colorDialog.edtA->text(), QStringLiteral("200"));
        colorDialog.edtHTML->setText(QStringLiteral("123456"));
        colorDialog.edtA->setText(QStringLiteral("128"));
        colorDialog.btnOK->click();
    });
    QTest::mouseClick(&box, Qt::LeftButton);
    // Keeps processing events until the answer is used, so it does not matter whether the dialog
    // opens during the click or shortly after.
    QTRY_COMPARE(PendingModalAnswers(), 0);
    EXPECT_EQ(box.Selected(), Rgb(0x12, 0x34, 0x56));
    EXPECT_EQ(box.Alpha(), 128);
    EXPECT_EQ(box.SelectedRGB(), QStringLiteral("rgba(18,52,86,0.5)"));
    // Colour and alpha both changed, yet this must be reported as a single change.
    EXPECT_EQ(changed.count(), 1);

    // Ends the dialog with result 2 without touching its fields. The signal count must then still
    // be 1.
    QueueModalAnswer(2);
    box.showPopup();
    QTRY_COMPARE(PendingModalAnswers(), 0);
    EXPECT_EQ(box.Selected(), Rgb(0x12, 0x34, 0x56)) << "cancel keeps the colour";
    EXPECT_EQ(changed.count(), 1);
}

} // namespace sNKColorBox_test
