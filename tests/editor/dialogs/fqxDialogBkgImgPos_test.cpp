// Tests of the background picture placement as the paragraph editor opens it: the stored values
// it shows, the options each layout enables, "Default value", and what OK writes back.

#include "editor/dialogs/fqxDialogBkgImgPos.h"

#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/sNKColorBox.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/paragraph/fqxFrameBrick.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxDirectories.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/FrameBrickFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTest>

#include <functional>

namespace fqxDialogBkgImgPos_test {

using namespace Qt::StringLiterals;

// Drives the background placement dialog through the paragraph editor and checks both directions:
// stored values to controls, and controls back to the brick. SetUp maps the first brick of the
// fixture's item into the frame; a test then writes design.bkg values straight into that brick,
// calls open() and inspects the controls inside the callback. The callback has to end by clicking
// Button1 (OK) or Button2 (Cancel), because the dialog runs modally. What OK wrote is read from
// the same brick after open() returns, along with the site's modified flag.
class DialogBkgImgPosTest : public FrameBrickFixture<>
{
protected:
    void SetUp() override
    {
        FrameBrickFixture::SetUp();
        InstallEditorDialogs();
        // value(0) yields a null pointer for an empty list, so the assertion below stops the setup
        // before the frame is given a missing brick.
        brick = TQxTopic::Item_ReadBrickVals(item).value(0);
        ASSERT_TRUE(brick);
        frame->MapToBrickVal(home, item, brick, ownSite->ElementHandle(brick));
    }
    void TearDown() override
    {
        // An answer that a failed test left queued would otherwise be handed to the first modal
        // dialog of the next test.
        ClearModalAnswers();
        FrameBrickFixture::TearDown();
    }
    // Opens the dialog from the editor and hands it to `act`, which closes it.
    void open(const std::function<void(TQxDialogBkgImgPos &)> &act)
    {
        // Queued before the click, because the click does not return until the modal dialog has
        // closed. The reference cast throws if a different dialog turns up, so a wrong dialog
        // cannot pass unnoticed.
        QueueModalAnswer([&](QDialog &dialog) { act(dynamic_cast<TQxDialogBkgImgPos &>(dialog)); });
        frame->btnParagBkgImgPosClick();
        // A count above 0 means the click opened no dialog and the checks inside `act` never ran.
        EXPECT_EQ(PendingModalAnswers(), 0);
    }
    // The name of the checked position button.
    static QString checkedPosition(const TQxDialogBkgImgPos &d)
    {
        // Names are appended rather than returned at the first hit: two checked buttons give a
        // joined name and none gives an empty one, so either state fails a comparison with a
        // single name.
        QString name;
        for (QRadioButton *b : {d.rbtLeftTop, d.rbtCenterTop, d.rbtRightTop, d.rbtLeft, d.rbtCenter,
                                d.rbtRight, d.rbtLeftBottom, d.rbtCenterBottom, d.rbtRightBottom})
            if (b->isChecked())
                name += b->objectName();
        return name;
    }

    // Points into the list read from the topic item. Tests write their starting values through it
    // and read the results back from it.
    TXMLTag *brick = nullptr;
};

// Runs a table of stored values through the dialog, one opening per row, and compares what the
// controls show and which of them are enabled.
TEST_F(DialogBkgImgPosTest, ShowsTheStoredValuesAndEnablesTheChosenLayout)
{
    // `stored` holds path and value pairs to write before opening; the other fields are what the
    // dialog must then show. `aside` is the expected layout, with its options enabled and the
    // centre panel disabled, and `blendOptions` tells whether the band's own options are enabled.
    struct Case
    {
        QList<std::pair<QString, QString>> stored;
        QString position, size, repeat;
        bool aside;
        QString asideSide, asideWidth, blendWidth;
        bool blendOptions;
    };
    // For the band's width, a missing value and an unknown one such as "wide" both show
    // "Automatic", while a value stored as empty shows "Max. length". The band's options follow
    // the blend mode alone: modes 1 and 2 enable them whatever the width is.
    const Case cases[] = {
        // Nothing stored: the defaults, centred without a band.
        {{},
         u"rbtCenter"_s,
         u"cover"_s,
         u"no-repeat"_s,
         false,
         u"Left"_s,
         u"50%"_s,
         u"Automatic"_s,
         false},
        // Values no entry holds select the empty entry, or the centre.
        {{{u"design.bkg.position"_s, u"middle"_s},
          {u"design.bkg.size"_s, u"huge"_s},
          {u"design.bkg.repeat"_s, u"twice"_s}},
         u"rbtCenter"_s,
         QString(),
         QString(),
         false,
         u"Left"_s,
         u"50%"_s,
         u"Automatic"_s,
         false},
        {{{u"design.bkg.position"_s, u"right bottom"_s},
          {u"design.bkg.size"_s, u"contain"_s},
          {u"design.bkg.aside.position"_s, u"left"_s},
          {u"design.bkg.aside.width"_s, u"30%"_s}},
         u"rbtRightBottom"_s,
         u"contain"_s,
         u"no-repeat"_s,
         true,
         u"Left"_s,
         u"30%"_s,
         u"Automatic"_s,
         false},
        {{{u"design.bkg.position"_s, u"center top"_s},
          {u"design.bkg.aside.position"_s, u"right"_s}},
         u"rbtCenterTop"_s,
         u"cover"_s,
         u"no-repeat"_s,
         true,
         u"Right"_s,
         u"50%"_s,
         u"Automatic"_s,
         false},
        // The blend band's width by its stored value.
        {{{u"design.bkg.center.blendmode"_s, u"1"_s},
          {u"design.bkg.center.width"_s, u"min-content"_s}},
         u"rbtCenter"_s,
         u"cover"_s,
         u"no-repeat"_s,
         false,
         u"Left"_s,
         u"50%"_s,
         u"Mini"_s,
         true},
        {{{u"design.bkg.center.blendmode"_s, u"2"_s}, {u"design.bkg.center.width"_s, QString()}},
         u"rbtCenter"_s,
         u"cover"_s,
         u"no-repeat"_s,
         false,
         u"Left"_s,
         u"50%"_s,
         u"Max. length"_s,
         true},
        {{{u"design.bkg.center.blendmode"_s, u"1"_s}, {u"design.bkg.center.width"_s, u"wide"_s}},
         u"rbtCenter"_s,
         u"cover"_s,
         u"no-repeat"_s,
         false,
         u"Left"_s,
         u"50%"_s,
         u"Automatic"_s,
         true},
    };
    for (const Case &c : cases) {
        // All rows share one brick, so the whole branch is dropped first; otherwise the size
        // "contain" of one row would still show in the next, which expects "cover".
        brick->DeleteTag(u"design.bkg"_s);
        for (const auto &[path, value] : c.stored)
            brick->WriteString(path, value);
        // Labels a failure with the row's first stored value. The empty row needs its own label
        // because constFirst() requires a non-empty list.
        SCOPED_TRACE(c.stored.isEmpty() ? u"nothing"_s.toStdString()
                                        : c.stored.constFirst().second.toStdString());
        open([&](TQxDialogBkgImgPos &d) {
            EXPECT_EQ(d.windowTitle(), u"Background image position"_s);
            EXPECT_EQ(checkedPosition(d), c.position);
            EXPECT_EQ(d.cbxSize->currentText(), c.size);
            EXPECT_EQ(d.cbxRepeat->currentText(), c.repeat);
            EXPECT_EQ(d.rbtOutsideParag->isChecked(), c.aside);
            EXPECT_EQ(d.rbtInsideParag->isChecked(), !c.aside);
            EXPECT_EQ(d.cbxAsidePos->currentText(), c.asideSide);
            EXPECT_EQ(d.cbxAsideWidth->currentText(), c.asideWidth);
            EXPECT_EQ(d.cbxBlendWidth->currentText(), c.blendWidth);
            // Each layout's options, and the band's only with a band.
            EXPECT_EQ(d.pnlAsideOptions->isEnabled(), c.aside);
            EXPECT_EQ(d.cbxParaDisplay->isEnabled(), c.aside);
            EXPECT_EQ(d.pnlParagCenter->isEnabled(), !c.aside);
            EXPECT_EQ(d.chkBlendOpacity->isEnabled(), c.blendOptions);
            EXPECT_EQ(d.cbxBlendWidth->isEnabled(), c.blendOptions);
            d.Button2->click();
        });
    }
    // The hints name the place of each button.
    open([](TQxDialogBkgImgPos &d) {
        EXPECT_EQ(d.rbtLeftTop->toolTip(), u"Left Top"_s);
        EXPECT_EQ(d.rbtCenter->toolTip(), u"Centered"_s);
        EXPECT_EQ(d.rbtRightBottom->toolTip(), u"Right Bottom"_s);
        d.Button2->click();
    });
    // The rows went straight into the brick and each opening ended with Cancel, so the dialog had
    // no reason to mark the site as modified.
    EXPECT_FALSE(ownSite->Modified());
}

// Checks that opacity and width are tied to the blend mode, both in what is enabled and in what OK
// writes.
TEST_F(DialogBkgImgPosTest, WithoutABandItsOptionsStayDisabledAndUnwritten)
{
    // Opacity and width are stored without a blend mode, so the dialog opens with mode 0 although
    // both values exist.
    brick->WriteString(u"design.bkg.center.opacity"_s, u"1"_s);
    brick->WriteString(u"design.bkg.center.width"_s, u"min-content"_s);
    open([](TQxDialogBkgImgPos &d) {
        ASSERT_EQ(d.cbxBlendMode->currentIndex(), 0);
        EXPECT_FALSE(d.chkBlendOpacity->isEnabled());
        // A band enables them, "No" again disables them.
        d.cbxBlendMode->setCurrentIndex(2);
        EXPECT_TRUE(d.chkBlendOpacity->isEnabled());
        EXPECT_TRUE(d.cbxBlendWidth->isEnabled());
        // Unticked while a band is chosen, so the control disagrees with the stored "1" when the
        // mode goes back to 0. The stored opacity can then survive OK only if OK skips it.
        d.chkBlendOpacity->setChecked(false);
        d.cbxBlendWidth->setCurrentIndex(0);
        d.cbxBlendMode->setCurrentIndex(0);
        EXPECT_FALSE(d.chkBlendOpacity->isEnabled());
        EXPECT_FALSE(d.lblBlendWidth->isEnabled());
        d.rbtLeftTop->click();
        d.Button1->click();
    });
    EXPECT_EQ(brick->ReadString(u"design.bkg.position"_s), u"left top"_s);
    // No mode was stored before, so this "0" shows that OK writes the mode itself even when there
    // is no band.
    EXPECT_EQ(brick->ReadString(u"design.bkg.center.blendmode"_s), u"0"_s);
    EXPECT_TRUE(brick->ReadBool(u"design.bkg.center.opacity"_s));
    EXPECT_EQ(brick->ReadString(u"design.bkg.center.width"_s), u"min-content"_s);
    EXPECT_TRUE(ownSite->Modified());
}

TEST_F(DialogBkgImgPosTest, DefaultValueResetsThePlacementAndKeepsTheAsideLook)
{
    // Position, size, repeat, side and width all differ from their defaults, for example "80%"
    // against "50%", so a control that fails to reset is noticed.
    const QList<std::pair<QString, QString>> stored = {
        {u"design.bkg.position"_s, u"left"_s},   {u"design.bkg.size"_s, u"auto"_s},
        {u"design.bkg.repeat"_s, u"repeat-x"_s}, {u"design.bkg.aside.position"_s, u"right"_s},
        {u"design.bkg.aside.width"_s, u"80%"_s}, {u"design.bkg.aside.margin"_s, u"5"_s},
        {u"design.bkg.aside.padding"_s, u"3"_s}, {u"design.bkg.aside.space_unit"_s, u"px"_s},
        {u"design.bkg.aside.opacity"_s, u"4"_s}, {u"design.bkg.aside.color"_s, u"255"_s},
        {u"design.bkg.effect"_s, u"zoom-in"_s}};
    for (const auto &[path, value] : stored)
        brick->WriteString(path, value);

    open([](TQxDialogBkgImgPos &d) {
        // The colour is stored as decimal text. 255 is 0x0000FF, and TColor keeps red in the
        // lowest byte, so this is pure red.
        EXPECT_EQ(d.clrParagBkg->Selected(), TColor(255));
        EXPECT_EQ(d.cbxParaDisplay->currentText(), u"zoom-in"_s);
        ASSERT_TRUE(d.cbxParaDisplay->isEnabled());
        QTest::mouseClick(d.Button3, Qt::LeftButton);
        EXPECT_EQ(checkedPosition(d), u"rbtCenter"_s);
        EXPECT_TRUE(d.rbtInsideParag->isChecked());
        EXPECT_EQ(d.cbxSize->currentText(), u"cover"_s);
        EXPECT_EQ(d.cbxRepeat->currentText(), u"no-repeat"_s);
        EXPECT_EQ(d.cbxAsidePos->currentIndex(), 0);
        EXPECT_EQ(d.cbxAsideWidth->currentText(), u"50%"_s);
        EXPECT_EQ(d.cbxBlendMode->currentIndex(), 0);
        // The aside look stays, out of reach until that layout is chosen again.
        EXPECT_EQ(d.cbxParaDisplay->currentText(), u"zoom-in"_s);
        EXPECT_FALSE(d.cbxParaDisplay->isEnabled());
        EXPECT_EQ(d.edtMargin->text(), u"5"_s);
        EXPECT_EQ(d.cbxSpacingUnit->currentText(), u"px"_s);
        EXPECT_EQ(d.clrParagBkg->Selected(), TColor(255));
        // OK is pressed with the centred layout chosen and the aside controls still filled, which
        // sets up the checks of what is written and what is left alone.
        d.Button1->click();
    });
    EXPECT_EQ(brick->ReadString(u"design.bkg.position"_s), u"center"_s);
    EXPECT_EQ(brick->ReadString(u"design.bkg.size"_s), u"cover"_s);
    // Leaving the aside layout is recorded as the side "no"; the entry is not removed.
    EXPECT_EQ(brick->ReadString(u"design.bkg.aside.position"_s), u"no"_s);
    EXPECT_EQ(brick->ReadString(u"design.bkg.effect"_s), u"zoom-in"_s);
    // Written only with the aside layout: kept.
    EXPECT_EQ(brick->ReadString(u"design.bkg.aside.width"_s), u"80%"_s);
    // The width is the stronger proof that OK skipped the aside values: its control showed "50%"
    // while "80%" stayed stored. The margin control still showed "5", so this line shows only that
    // the value was not removed.
    EXPECT_EQ(brick->ReadString(u"design.bkg.aside.margin"_s), u"5"_s);
}

TEST_F(DialogBkgImgPosTest, TheAsideLayoutIsWrittenAsTheControlsHoldIt)
{
    // A snapshot of the whole site's XML catches a stray write at any path, not just under
    // design.bkg.
    const QString before = ownSite->FXMLData->GenerateXML();
    // Cancel writes nothing, whatever was changed.
    open([](TQxDialogBkgImgPos &d) {
        d.rbtOutsideParag->click();
        d.Button2->click();
    });
    EXPECT_EQ(ownSite->FXMLData->GenerateXML(), before);
    EXPECT_FALSE(ownSite->Modified());

    QString help;
    open([&](TQxDialogBkgImgPos &d) {
        // Replaces the opener before the help button is clicked, so the address lands in `help`
        // and no browser is started.
        d.FOpenUrl = [&](const QString &address) { help = address; };
        QTest::mouseClick(d.btnBkgParagImgHelp, Qt::LeftButton);
        d.rbtOutsideParag->click();
        EXPECT_TRUE(d.pnlAsideOptions->isEnabled());
        EXPECT_FALSE(d.pnlParagCenter->isEnabled());
        d.cbxAsidePos->setCurrentIndex(1);
        // In a combo box that is not editable, setCurrentText() ignores a text without a matching
        // entry, so the checks after OK also prove that these entries exist.
        d.cbxAsideWidth->setCurrentText(u"70%"_s);
        d.edtMargin->setText(u"4"_s);
        d.edtPadding->setText(u"2"_s);
        d.cbxSpacingUnit->setCurrentText(u"vh"_s);
        // The opacity is stored as the entry's index: index 3 is read back below as "3". The side
        // is stored as a word instead, index 1 becoming "right".
        d.cbxBkgOpacity->setCurrentIndex(3);
        d.cbxParaDisplay->setCurrentText(u"fade-up"_s);
        d.cbxRepeat->setCurrentText(u"space"_s);
        d.Button1->click();
    });
    EXPECT_EQ(help, GetWebLinkURL(85));
    // Ties the number 85 to its key, so a shifted link table fails here even though the address
    // comparison above would still agree with itself.
    EXPECT_EQ(WebLinkKey(85), u"BkgParagImgHelp"_s);
    EXPECT_EQ(brick->ReadString(u"design.bkg.aside.position"_s), u"right"_s);
    EXPECT_EQ(brick->ReadString(u"design.bkg.aside.width"_s), u"70%"_s);
    EXPECT_EQ(brick->ReadString(u"design.bkg.aside.margin"_s), u"4"_s);
    EXPECT_EQ(brick->ReadString(u"design.bkg.aside.padding"_s), u"2"_s);
    EXPECT_EQ(brick->ReadString(u"design.bkg.aside.space_unit"_s), u"vh"_s);
    EXPECT_EQ(brick->ReadString(u"design.bkg.aside.opacity"_s), u"3"_s);
    // The test never touches the colour box, so this is the colour it opened with: 16777215 is
    // 0xFFFFFF, white.
    EXPECT_EQ(brick->ReadString(u"design.bkg.aside.color"_s), u"16777215"_s);
    EXPECT_EQ(brick->ReadString(u"design.bkg.effect"_s), u"fade-up"_s);
    EXPECT_EQ(brick->ReadString(u"design.bkg.repeat"_s), u"space"_s);
}

} // namespace fqxDialogBkgImgPos_test
