/*
 * Drives TNKColorDialog with clicks, typing and button presses, and checks that its views of one
 * colour agree: the palette cell in FIndex, the edits, the wheel and bar, and Selected(). Dialogs
 * share one stored value, LastColors under [Colors], which is read when a dialog is built and
 * written on OK, so the fixture empties it around each test. CellCentre turns a cell number into a
 * click point from the dialog's own geometry. Modal runs queue their answer before ExecModal,
 * which gives 1 for OK and 2 for Cancel.
 */
#include "app/sNKColorDialog.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKModal.h"

#include "support/TestValues.h"
#include "support/ZanvoTest.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QWindow>

namespace sNKColorDialog_test {

namespace {
// The empty default makes a missing key and a stored empty text look the same to the tests.
QString LastColors()
{
    return ProgramServices().Settings().ReadString(QStringLiteral("Colors"),
                                                   QStringLiteral("LastColors"), QString());
}

void SetLastColors(const QString &value)
{
    ProgramServices().Settings().WriteString(QStringLiteral("Colors"), QStringLiteral("LastColors"),
                                             value);
}

// A point well inside the cell and outside the corners its neighbours' hit areas reach into.
QPoint CellCentre(const TNKColorDialog &dialog, int cell)
{
    // The three large cells need an offset about twice that of the others. With FW2 10 and FH2 6,
    // an ordinary cell is hit at (10, 11) from its origin and a large one at (20, 22).
    const bool large = cell == 128 || cell == 144 || cell == 145;
    const int W = dialog.FW2, H = dialog.FH2;
    return dialog.CellOrigin(cell) + (large ? QPoint(2 * W, 2 * H + W) : QPoint(W, H + W / 2));
}

class ColorDialogTest : public ::testing::Test
{
protected:
    // Dialogs built in a test would otherwise list the colours that an earlier test stored.
    void SetUp() override { SetLastColors(QString()); }
    void TearDown() override { SetLastColors(QString()); }
};
} // namespace

TEST_F(ColorDialogTest, OpensOnThePageOfTheColour)
{
    TNKColorDialog white(nullptr, clWhite, false);
    EXPECT_EQ(white.pgcColorBox->currentWidget(), white.tabStandardColors);
    // White is in the palette twice, as cells 1 and 128, and the search by colour settles on the
    // first.
    EXPECT_EQ(white.FIndex, 1);
    white.pbxStandard->grab(); // both white cells are outlined
    EXPECT_EQ(white.edtHTML->text(), QStringLiteral("ffffff"));

    // This colour is in no palette cell, so the dialog opens on the other page and has no cell
    // index.
    TNKColorDialog other(nullptr, Rgb(0x12, 0x34, 0x56), false);
    EXPECT_EQ(other.pgcColorBox->currentWidget(), other.tabMoreColors);
    EXPECT_EQ(other.FIndex, -1);
    // The edits show decimal values: 0x12 is 18 and 0x56 is 86.
    EXPECT_EQ(other.edtR->text(), QStringLiteral("18"));
    EXPECT_EQ(other.edtB->text(), QStringLiteral("86"));
    EXPECT_EQ(other.pbxCurrentColor->toolTip(), QStringLiteral("#123456"));
    other.pbxHS->grab();
    other.pbxV->grab();
    EXPECT_EQ(other.GetAlpha(), 255) << "no alpha unless the box asks for it";
}

TEST_F(ColorDialogTest, PaletteClicksSelectTheCellUnderTheMouse)
{
    // Starting from a colour outside the palette means the first click has to change both the
    // colour and the index.
    TNKColorDialog dialog(nullptr, Rgb(0x12, 0x34, 0x56), false);
    const struct
    {
        int cell;
        TColor color;
    } cases[] = {
        {1, clWhite},
        {2, Rgb(0xFF, 0xCC, 0xFF)},
        {72, Rgb(0xFF, 0, 0)},
        {127, Rgb(0, 0, 0x66)},
        {128, clWhite},
        {137, Rgb(0x5F, 0x5F, 0x5F)},
        {143, Rgb(0x08, 0x08, 0x08)},
        {144, clBlack},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.cell);
        // The hit test is checked apart from the click, so a failure shows whether the geometry or
        // the mouse handling broke.
        EXPECT_EQ(dialog.CellAt(CellCentre(dialog, c.cell)), c.cell);
        QTest::mouseClick(dialog.pbxStandard, Qt::LeftButton, {}, CellCentre(dialog, c.cell));
        EXPECT_EQ(dialog.Selected(), c.color);
        EXPECT_EQ(dialog.FIndex, c.cell == 128 ? 1 : c.cell) << "white is found as cell 1";
    }
    // The corner of the palette is a margin that belongs to no cell.
    EXPECT_EQ(dialog.CellAt(QPoint(0, 0)), -1);
}

TEST_F(ColorDialogTest, AutoCellOnlyWhenOffered)
{
    TNKColorDialog plain(nullptr, clBlack, false);
    // The point is worked out from the first dialog and used on the second too, which relies on
    // both having the same layout whether or not they offer the automatic cell.
    const QPoint autoCell = CellCentre(plain, 145);
    QTest::mouseClick(plain.pbxStandard, Qt::LeftButton, {}, autoCell);
    // Cell 145 is not offered here, so the click leaves the initial black in place.
    EXPECT_EQ(plain.Selected(), clBlack);

    TNKColorDialog automatic(nullptr, clBlack, true);
    QTest::mouseClick(automatic.pbxStandard, Qt::LeftButton, {}, autoCell);
    EXPECT_EQ(automatic.Selected(), clAutomatic);
    EXPECT_EQ(automatic.FIndex, 145);
    automatic.pbxStandard->grab();
}

TEST_F(ColorDialogTest, DoubleClickOnAPaletteColourClosesWithOK)
{
    TNKColorDialog dialog(nullptr, Rgb(0x12, 0x34, 0x56), false);
    // ExecModal returns once the dialog is closed, so the clicks must be queued before it is
    // called; they run while the dialog is shown.
    QueueModalAnswer([](QDialog &shown) {
        auto &d = dynamic_cast<TNKColorDialog &>(shown);
        const QPoint red = CellCentre(d, 72);
        QTest::mouseClick(d.pbxStandard, Qt::LeftButton, {}, red);
        QTest::mouseDClick(d.pbxStandard, Qt::LeftButton, {}, red);
    });
    // No button is pressed: the double click itself has to give the answer 1, the same as OK.
    EXPECT_EQ(ExecModal(dialog), 1);
    EXPECT_EQ(dialog.Selected(), Rgb(0xFF, 0, 0));
}

TEST_F(ColorDialogTest, EditsSelectTheColourTheyDescribe)
{
    TNKColorDialog dialog(nullptr, clBlack, false);
    dialog.edtHTML->clear();
    // Three digits are a short form in which each one is doubled: F0A gives FF, 00 and AA.
    QTest::keyClicks(dialog.edtHTML, QStringLiteral("F0A"));
    EXPECT_EQ(dialog.Selected(), Rgb(0xFF, 0x00, 0xAA));
    EXPECT_EQ(dialog.edtR->text(), QStringLiteral("255"));
    EXPECT_EQ(dialog.edtHTML->text(), QStringLiteral("F0A")) << "the HTML edit keeps the typing";
    QTest::keyClicks(dialog.edtHTML, QStringLiteral("1"));
    EXPECT_EQ(dialog.Selected(), clNone) << "four digits are no colour";

    dialog.edtHTML->clear();
    // Typed key by key, the g and the second # are refused, which leaves #12.
    QTest::keyClicks(dialog.edtHTML, QStringLiteral("#g1#2"));
    EXPECT_EQ(dialog.edtHTML->text(), QStringLiteral("#12")) << "hex digits and one leading #";

    // Back to black first, so that the green edit below is the only part that is not 0.
    dialog.SetSelected(clBlack);
    dialog.edtG->setText(QStringLiteral("128"));
    EXPECT_EQ(dialog.Selected(), Rgb(0, 128, 0));
    EXPECT_EQ(dialog.edtHTML->text(), QStringLiteral("008000"));
    // A pure green has full saturation, which is 255 on the edit's scale.
    EXPECT_EQ(dialog.edtS->text(), QStringLiteral("255"));

    // Hue 0, full saturation, half lightness: red.
    dialog.edtH->setText(QStringLiteral("0"));
    // Saturation is not typed here but carried over from the green above. At 255, a lightness of
    // 128 gives 255 and 1 as the largest and smallest parts, since (255 + 1) / 2 is 128.
    dialog.edtL->setText(QStringLiteral("128"));
    EXPECT_EQ(dialog.Selected(), Rgb(255, 1, 1));
    EXPECT_EQ(dialog.edtHTML->text(), QStringLiteral("ff0101"));

    // The argument comes to 128, the value GetAlpha then has to give back.
    dialog.ShowAlpha(300 - 172);
    EXPECT_EQ(dialog.GetAlpha(), 128);
    // An empty alpha edit counts as fully opaque, not as 0.
    dialog.edtA->setText(QString());
    EXPECT_EQ(dialog.GetAlpha(), 255);

    QTest::mouseClick(dialog.pbxCurrentColor, Qt::LeftButton);
    EXPECT_EQ(dialog.Selected(), clBlack) << "the initial colour is chosen again";
}

TEST_F(ColorDialogTest, WheelAndBarChooseHueSaturationAndValue)
{
    TNKColorDialog dialog(nullptr, Rgb(0x12, 0x34, 0x56), false);
    const QSize size = dialog.pbxHS->size();
    // Left of the centre on the rim: hue 0 at full saturation.
    QTest::mouseClick(dialog.pbxHS, Qt::LeftButton, {}, QPoint(0, size.height() / 2));
    EXPECT_EQ(dialog.Selected(), Rgb(255, 0, 0));
    QTest::mouseClick(dialog.pbxHS, Qt::LeftButton, {},
                      QPoint(size.width() / 2, size.height() / 2));
    EXPECT_EQ(dialog.Selected(), clWhite) << "the centre has no saturation";

    // The click on the centre left white, which has no hue, so the bar needs a saturated colour to
    // start from.
    dialog.SetSelected(Rgb(255, 0, 0));
    // Half way along the bar the value is about half of 255, so red falls to 128 while hue and
    // saturation stay.
    QTest::mouseClick(dialog.pbxV, Qt::LeftButton, {}, QPoint(4, dialog.pbxV->height() / 2));
    EXPECT_EQ(dialog.Selected(), Rgb(128, 0, 0));
}

TEST_F(ColorDialogTest, OKKeepsTheTenMostRecentColours)
{
    // The empty third part ends the list, so cccccc is dropped. The box then holds three entries:
    // a blank one at index 0, aaaaaa at 1 and bbbbbb at 2.
    SetLastColors(QStringLiteral("aaaaaa;bbbbbb;;cccccc"));
    {
        TNKColorDialog dialog(nullptr, clBlack, false);
        ASSERT_EQ(dialog.cbxLastColors->count(), 3) << "the list ends at the first empty part";
        EXPECT_EQ(dialog.cbxLastColors->itemText(0), QString());
        EXPECT_EQ(dialog.cbxLastColors->itemText(2), QStringLiteral("bbbbbb"));
        // Emitting the signal stands in for the user's choice; setting the current index from code
        // would not emit activated.
        dialog.cbxLastColors->activated(2);
        EXPECT_EQ(dialog.Selected(), Rgb(0xBB, 0xBB, 0xBB));
    }

    SetLastColors(QString());
    QStringList chosen;
    // Eleven colours are one more than the list keeps, so the oldest has to fall out.
    for (int i = 0; i < 11; ++i) {
        // One arg call fills all three places: i of 0 gives 101010 and i of 10 gives 202020.
        const QString text = QStringLiteral("%1%1%1").arg(i + 10);
        // Newest first is the order in which the dialog stores them, so the two lists can be
        // compared as text.
        chosen.prepend(text);
        // A new dialog in each round has to read back what the round before stored, so reading and
        // writing are both exercised.
        TNKColorDialog dialog(nullptr, clBlack, false);
        dialog.edtHTML->setText(text);
        dialog.btnOK->click();
        EXPECT_EQ(dialog.result(), 1);
    }
    // The first ten run from 202020 down to 111111; 101010 is gone.
    EXPECT_EQ(LastColors(), chosen.mid(0, 10).join(u';'));

    // Choosing a recent colour again moves it to the front without a copy.
    TNKColorDialog dialog(nullptr, clBlack, false);
    // This colour is already stored, sixth in the list, so the size must stay 10 when it moves to
    // the front.
    dialog.edtHTML->setText(QStringLiteral("151515"));
    dialog.btnOK->click();
    const QStringList stored = LastColors().split(u';');
    EXPECT_EQ(stored.size(), 10);
    EXPECT_EQ(stored.front(), QStringLiteral("151515"));
    EXPECT_EQ(stored.count(QStringLiteral("151515")), 1);

    // An empty text would end the list at its front when it is read again.
    TNKColorDialog empty(nullptr, clNone, false);
    empty.edtHTML->clear();
    empty.btnOK->click();
    EXPECT_EQ(LastColors().split(u';'), stored);
}

TEST_F(ColorDialogTest, CancelAnswersTwoAndStoresNothing)
{
    TNKColorDialog dialog(nullptr, clBlack, false);
    // The colour is changed first so that Cancel has something it must not store.
    dialog.edtHTML->setText(QStringLiteral("abcdef"));
    QueueModalAnswer(
        [](QDialog &shown) { dynamic_cast<TNKColorDialog &>(shown).btnCancel->click(); });
    EXPECT_EQ(ExecModal(dialog), 2);
    EXPECT_EQ(LastColors(), QString());
    EXPECT_FALSE(dialog.btnPickColor->isEnabled()) << "offscreen cannot grab the screen";
}

TEST_F(ColorDialogTest, ScreenPicker_WithoutAPictureOfTheScreen_IsDisabledAndSaysWhy)
{
    // This test and the next split on the same question, so on a given display one of them runs
    // and the other is skipped.
    if (CanPickScreenColors())
        GTEST_SKIP() << "this display lets the program pick screen colours";
    TNKColorDialog dialog(nullptr, clWhite, false);
    EXPECT_FALSE(dialog.btnPickColor->isEnabled());
    EXPECT_EQ(dialog.btnPickColor->toolTip(),
              QStringLiteral("This system does not let Zanvo pick colors from the screen"));
    // A disabled button passes no click on, so the handler is called directly to show that it
    // makes no overlay by itself either.
    dialog.btnPickColorClick();
    EXPECT_EQ(dialog.FEDForm, nullptr);
    EXPECT_EQ(dialog.Selected(), clWhite);
}

// Runs only on an X11 display; the test list runs it under a virtual one (xvfb-run).
TEST_F(ColorDialogTest, ScreenPicker_OnX11_TakesTheColourUnderTheClickWhileTheDialogIsModal)
{
    if (!CanPickScreenColors())
        GTEST_SKIP() << "needs an X11 display";
    const QColor known(0x12, 0xab, 0x34);
    // Without a frame, the window's area is filled by the known colour alone.
    QWidget target(nullptr, Qt::FramelessWindowHint);
    QPalette palette = target.palette();
    palette.setColor(QPalette::Window, known);
    target.setPalette(palette);
    target.setAutoFillBackground(true);
    target.setGeometry(20, 20, 160, 160);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));

    TNKColorDialog dialog(nullptr, clWhite, false);
    EXPECT_TRUE(dialog.btnPickColor->isEnabled());
    EXPECT_EQ(dialog.btnPickColor->toolTip(), QStringLiteral("Pick a color from the screen"));
    // As the colour box shows it: modal, so every other window of the program is blocked.
    dialog.setWindowModality(Qt::ApplicationModal);
    // The target ends at x 180, so a dialog at x 300 does not cover the pixel to be picked.
    dialog.move(300, 20);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Let the target's pixels reach the screen before the picture is taken.
    QTest::qWait(200);

    // The overlay is freed by a queued call once it is hidden, which the test's own event
    // processing may run at any point: it is only looked at through a guarded pointer.
    const auto startPicking = [&dialog]() -> QPointer<QWidget> {
        dialog.btnPickColor->click();
        QWidget *overlay = dialog.FEDForm;
        // A null result makes the caller's ASSERT_NE stop the test before it clicks on an overlay
        // that never appeared.
        if (overlay && !QTest::qWaitForWindowExposed(overlay))
            return nullptr;
        return overlay;
    };
    const auto clickAt = [](QWidget *overlay, const QPoint &global) {
        // Through the window system, where a window that a modal dialog blocks gets nothing.
        QWindow *window = overlay->windowHandle();
        // The press picks; a release would go to a window that may be gone by then.
        QTest::mousePress(window, Qt::LeftButton, {}, window->mapFromGlobal(global));
    };
    // Kept in global coordinates, because the overlay's window has its own origin and clickAt maps
    // the point into it.
    const QPoint onTarget = target.mapToGlobal(target.rect().center());

    QPointer<QWidget> overlay = startPicking();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(overlay->geometry().contains(onTarget));
    clickAt(overlay, onTarget);
    EXPECT_EQ(dialog.Selected(), Rgb(0x12, 0xab, 0x34));
    EXPECT_EQ(dialog.edtHTML->text(), QStringLiteral("12ab34"));
    // The overlay may already be freed here, so a cleared pointer counts as hidden.
    EXPECT_TRUE(!overlay || !overlay->isVisible());
    // FEDForm is cleared from the event loop. Waiting for that keeps the next startPicking from
    // mistaking the old overlay for a new one.
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.FEDForm == nullptr; }));

    // Escape gives up and leaves the colour as it was.
    dialog.SetSelected(clWhite);
    overlay = startPicking();
    ASSERT_NE(overlay, nullptr);
    QTest::keyPress(overlay->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(!overlay || !overlay->isVisible());
    EXPECT_EQ(dialog.Selected(), clWhite);
    EXPECT_TRUE(QTest::qWaitFor([&dialog] { return dialog.FEDForm == nullptr; }));

    // The dialog's answer ends picking: the overlay does not stay over the screen.
    overlay = startPicking();
    ASSERT_NE(overlay, nullptr);
    // The dialog is closed with Cancel's answer while the overlay is still up and nothing has been
    // picked.
    dialog.done(2);
    EXPECT_TRUE(!overlay || !overlay->isVisible());
    EXPECT_EQ(dialog.Selected(), clWhite);
}

} // namespace sNKColorDialog_test
