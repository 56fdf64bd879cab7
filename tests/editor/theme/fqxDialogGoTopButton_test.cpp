// Tests of the scroll buttons dialog on the build site through its controls and its hook, and
// from the design page's back-to-top button.

#include "editor/theme/fqxDialogGoTopButton.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/sNKColorBox.h"
#include "editor/dialogs/fqxDialogInput.h"
#include "editor/theme/fqxCaptionValueList.h"
#include "editor/theme/uqxGoTopButton.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "editor/uqxEditorHooks.h"
#include "model/uqxSite.h"

#include "support/EditorDialogFixture.h"
#include "support/TopicsStepFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace fqxDialogGoTopButton_test {

using namespace Qt::StringLiterals;

// Gives each test a site that stores none of the buttons' values, open as the current one; the
// helpers drive the dialog by clicks and keys and read back what the site document holds.
class DialogGoTopButtonTest : public EditorDialogSiteTest
{
protected:
    void SetUp() override
    {
        EditorDialogSiteTest::SetUp();
        // The hook gets an argument struct left at its defaults, so the site reaches it through
        // this pointer. The base fixture has to run first because it makes `site`.
        main.FCurrentSite = site.get();
        // The build site converted from an older version has round corners: each test starts
        // from a site that never stored the buttons.
        site->FXMLData->DeleteTag(u"site.general.gotopbutton"_s);
        // With the flag cleared after the preparation, Modified() tells only what the dialog did.
        site->SetModified(false);
    }
    void TearDown() override
    {
        // site.get() lent a plain pointer, so it is withdrawn before the base fixture takes its
        // objects down.
        main.FCurrentSite = nullptr;
        EditorDialogSiteTest::TearDown();
    }
    // Opens the dialog through its hook and lets `act` work on it as the user.
    TQxDialogGoTopButtonResult open(const std::function<void(TQxDialogGoTopButton &)> &act)
    {
        // The answer is queued first because the hook returns only after the dialog has closed;
        // for the same reason each `act` ends with a click on OK or Cancel. A dialog of another
        // class would make the reference cast throw.
        QueueModalAnswer(
            [&](QDialog &dialog) { act(dynamic_cast<TQxDialogGoTopButton &>(dialog)); });
        TQxDialogGoTopButtonArgs args;
        const TQxDialogGoTopButtonResult result = OpenDialogGoTopButton(args);
        // An answer still waiting would mean that no dialog appeared and the checks inside `act`
        // never ran.
        EXPECT_EQ(PendingModalAnswers(), 0);
        return result;
    }
    // Entries are lines of the form caption=value; the caption half is compared, so "8 times=8"
    // reads as "8 times".
    static QString caption(const QComboBox *list)
    {
        return TQxCaptionValueList::Caption(list->currentText());
    }
    // The values the site document holds of the buttons.
    QStringList storedKeys() const
    {
        // Looks for the tags themselves, since a getter's default would hide whether anything was
        // stored. Nine keys are asked for, in a fixed order.
        QStringList keys;
        for (const char *key : {"show", "icon", "size", "radius", "color", "bkgcolor", "startpos",
                                "down_anim", "down_anim_count"}) {
            if (site->FXMLData->FindTag(u"site.general.gotopbutton."_s + QLatin1String(key)))
                keys << QLatin1String(key);
        }
        return keys;
    }
    // Types by key events, because QLineEdit::setText() would pass by a validator. Backspace on
    // the selection empties the field even when `text` is empty, where typing alone would leave
    // the old number.
    static void typeStart(TQxDialogGoTopButton &d, const QString &text)
    {
        d.edtStartPos->selectAll();
        QTest::keyClick(d.edtStartPos, Qt::Key_Backspace);
        QTest::keyClicks(d.edtStartPos, text);
    }
};

TEST_F(DialogGoTopButtonTest, ASiteWithoutTheButtonsOpensOnTheDefaultsAndCancelStoresNothing)
{
    ASSERT_EQ(storedKeys(), QStringList());
    {
        // Built directly and not run, so the test itself can read the controls; the block destroys
        // it before the hook makes its own.
        TQxDialogGoTopButton d(nullptr, *site);
        EXPECT_EQ(d.windowTitle(), u"Button \"Back to top\" + \"Scroll down\""_s);
        EXPECT_TRUE(d.chkUseButton->isChecked());
        EXPECT_EQ(d.cbxIconStyle->currentIndex(), 2);
        EXPECT_EQ(d.cbxIconStyle->currentData().toString(), u"arrow-circle-up"_s);
        EXPECT_EQ(caption(d.cbxIconSize), u"Medium"_s);
        EXPECT_TRUE(d.rbtShapeSquare->isChecked());
        EXPECT_FALSE(d.rbtShapeRounded->isChecked() || d.rbtShapeDisc->isChecked());
        EXPECT_EQ(d.nkcIconColor->SelectedHTML(), u"#000000"_s);
        EXPECT_EQ(d.nkcIconBkgColor->SelectedHTML(), u"#a5a5a5"_s);
        EXPECT_EQ(d.edtStartPos->text(), u"220"_s);
        EXPECT_EQ(d.updStartPos->Position(), 220);
        EXPECT_EQ(caption(d.cbxBtnAnim), u"No"_s);
        EXPECT_EQ(caption(d.cbxBtnAnimCount), u"Infinite"_s);
        EXPECT_FALSE(d.cbxBtnAnimCount->isEnabled());
        EXPECT_FALSE(d.lblBtnAnimCount->isEnabled());
        EXPECT_TRUE(d.cbxBtnAnim->isEnabled());
        // The lists show the size names, the animations and their loops.
        QStringList sizes, animations;
        for (int i = 0; i < d.cbxIconSize->count(); ++i)
            sizes << TQxCaptionValueList::Caption(d.cbxIconSize->itemText(i));
        for (int i = 0; i < d.cbxBtnAnim->count(); ++i)
            animations << TQxCaptionValueList::Caption(d.cbxBtnAnim->itemText(i));
        EXPECT_EQ(sizes,
                  QStringList({u"Small"_s, u"Medium"_s, u"Large"_s, u"Large+"_s, u"Large++"_s}));
        EXPECT_EQ(animations, QStringList({u"No"_s, u"Bounce"_s, u"Zoom(+ / -)"_s}));
        EXPECT_EQ(d.cbxBtnAnimCount->count(), 8);
        EXPECT_EQ(d.cbxBtnAnimCount->itemText(7), u"8 times=8"_s);
        // The help names the three options, the first with its first two examples only.
        EXPECT_EQ(d.htmButtonDownHlp->Text(),
                  u"The scroll down button appears automatically only when the following 3 "
                  u"options are activated in a topic:<ul><li><b>No navigation </b>(no header, "
                  u"no menu)</li><li><b>No theme</b></li><li>whose first paragraph uses the "
                  u"<b>Full height</b> option</li></ul>"_s);
        // Choosing an animation offers its loop.
        d.cbxBtnAnim->setCurrentIndex(1);
        // A call of setCurrentIndex() emits no activated(), so the loop list follows the change of
        // index itself, whether the user or code made it.
        EXPECT_TRUE(d.cbxBtnAnimCount->isEnabled());
        EXPECT_TRUE(d.lblBtnAnimCount->isEnabled());
        d.cbxBtnAnim->setCurrentIndex(0);
        EXPECT_FALSE(d.cbxBtnAnimCount->isEnabled());
    }
    EXPECT_EQ(storedKeys(), QStringList()) << "reading the defaults stores none";

    const TQxDialogGoTopButtonResult result = open([](TQxDialogGoTopButton &d) {
        // Both clicks change the dialog's state, so that Cancel has something to throw away.
        d.rbtShapeDisc->click();
        d.chkUseButton->click();
        d.btnCancel->click();
    });
    EXPECT_FALSE(result.IsOK());
    EXPECT_EQ(storedKeys(), QStringList());
    EXPECT_FALSE(site->Modified());
}

TEST_F(DialogGoTopButtonTest, OKStoresWhatTheControlsHold)
{
    const TQxDialogGoTopButtonResult result = open([](TQxDialogGoTopButton &d) {
        // An emptied start position is no error: OK falls back to 220, the value also shown for a
        // site that stores none.
        typeStart(d, u""_s);
        d.cbxIconSize->setCurrentIndex(0);
        d.rbtShapeDisc->click();
        d.cbxIconStyle->setCurrentIndex(5);
        d.nkcIconColor->SetSelected(HTMLToColor(u"#12AB34"_s));
        d.cbxBtnAnim->setCurrentIndex(1);
        // Row 2 is "3 times" and is stored as 3, while row 0, "Infinite", is stored as -1.
        d.cbxBtnAnimCount->setCurrentIndex(2);
        d.btnOK->click();
    });
    EXPECT_TRUE(result.IsOK());
    EXPECT_TRUE(site->Modified());
    // Whole structs are compared, so the members not set below also count: the untouched controls
    // must give the struct's own defaults.
    TQxGoTopButtonLook expected;
    expected.StartPos = 220; // the emptied field
    expected.Icon = u"chevron-up"_s;
    expected.Size = u""_s; // "Small"
    expected.Radius = u"50%"_s;
    expected.Color = u"#12ab34"_s;
    expected.DownAnim = u"bounce-up-down"_s;
    expected.DownAnimCount = 3;
    EXPECT_EQ(ReadGoTopButtonLook(*site), expected);

    // The field takes digits only; round corners and the endless loop of an animation.
    open([](TQxDialogGoTopButton &d) {
        EXPECT_TRUE(d.rbtShapeDisc->isChecked());
        EXPECT_EQ(caption(d.cbxIconSize), u"Small"_s);
        EXPECT_EQ(caption(d.cbxBtnAnimCount), u"3 times"_s);
        // The digits of this text are 1, 2, 3, 4 and 5, yet the field ends with 1234: it takes
        // four at most, which fits the upper limit of 9999.
        typeStart(d, u"-1a2b3.4 5"_s);
        EXPECT_EQ(d.edtStartPos->text(), u"1234"_s);
        d.rbtShapeRounded->click();
        d.cbxBtnAnim->setCurrentIndex(2);
        d.cbxBtnAnimCount->setCurrentIndex(0);
        d.btnOK->click();
    });
    EXPECT_EQ(site->GoTopButtonStartPos(), 1234);
    // The shape is stored as a corner radius: 14% for rounded, 50% for the disc.
    EXPECT_EQ(site->GoTopButtonRadius(), u"14%"_s);
    EXPECT_EQ(site->GoDownButtonAnim(), u"zoom-in-out"_s);
    EXPECT_EQ(site->GoDownButtonAnimCount(), -1);

    // The arrows step within 1 to 9999 and write the field.
    open([](TQxDialogGoTopButton &d) {
        // At the limit Up leaves the text alone, and one Down gives 9998, which OK then stores.
        typeStart(d, u"9999"_s);
        d.updStartPos->btnUp->click();
        EXPECT_EQ(d.edtStartPos->text(), u"9999"_s);
        d.updStartPos->btnDown->click();
        d.btnOK->click();
    });
    EXPECT_EQ(site->GoTopButtonStartPos(), 9998);
}

TEST_F(DialogGoTopButtonTest, UntickedEveryPropertyIsDisabledYetOKStoresThemAll)
{
    open([](TQxDialogGoTopButton &d) {
        // Row 3, "Large+", is chosen before the box is unticked; finding fa-4x afterwards proves
        // that OK reads disabled controls too.
        d.cbxIconSize->setCurrentIndex(3);
        d.chkUseButton->click();
        // findChildren() goes down through all levels. The count below guards the loop, which
        // would check nothing if the panel were empty.
        const QList<QWidget *> controls = d.pnlButtonProps->findChildren<QWidget *>();
        ASSERT_GT(controls.size(), 20);
        for (const QWidget *control : controls) {
            EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
        }
        // The check box itself stays usable, or the buttons could not be switched on again.
        EXPECT_TRUE(d.chkUseButton->isEnabled());
        d.btnOK->click();
    });
    EXPECT_FALSE(site->UseGoTopButton());
    // Every value is written, the unchanged ones too.
    EXPECT_EQ(storedKeys().size(), 9) << storedKeys().join(u',').toStdString();
    EXPECT_EQ(site->GoTopButtonSize(), u"fa-4x"_s);
    EXPECT_EQ(site->GoTopButtonIcon(), u"arrow-circle-up"_s);

    // Ticked again, the properties come back with the loop still following the animation.
    open([](TQxDialogGoTopButton &d) {
        EXPECT_FALSE(d.cbxIconStyle->isEnabled());
        d.chkUseButton->click();
        EXPECT_TRUE(d.cbxIconStyle->isEnabled());
        EXPECT_TRUE(d.edtStartPos->isEnabled());
        EXPECT_TRUE(d.rbtShapeDisc->isEnabled());
        // Enabling the properties does not override the loop's own condition: the animation is
        // still "No", so its count stays disabled.
        EXPECT_FALSE(d.cbxBtnAnimCount->isEnabled());
        d.btnCancel->click();
    });
}

TEST_F(DialogGoTopButtonTest, ValuesOutsideTheTablesShowTheFirstIconAndNoSizeAndAreWrittenOnOK)
{
    site->SetGoTopButtonIcon(u"rocket\"><script>"_s);
    site->SetGoTopButtonSize(u"fa-9x"_s);
    site->SetGoDownButtonAnim(u"spin"_s);
    site->SetGoDownButtonAnimCount(12);
    site->SetGoTopButtonColor(u"#ABC"_s);
    site->SetGoTopButtonRadius(u"3px"_s);
    open([](TQxDialogGoTopButton &d) {
        // An unknown icon falls back to row 0, whereas an unknown size, animation or loop leaves
        // its list without a choice, row -1. The radius 3px shows as rounded, and the short colour
        // #ABC has each digit doubled.
        EXPECT_EQ(d.cbxIconStyle->currentIndex(), 0);
        EXPECT_EQ(d.cbxIconSize->currentIndex(), -1);
        EXPECT_EQ(d.cbxBtnAnim->currentIndex(), -1);
        EXPECT_EQ(d.cbxBtnAnimCount->currentIndex(), -1);
        EXPECT_TRUE(d.rbtShapeRounded->isChecked());
        EXPECT_EQ(d.nkcIconColor->SelectedHTML(), u"#aabbcc"_s);
        d.btnCancel->click();
    });
    EXPECT_EQ(site->GoTopButtonIcon(), u"rocket\"><script>"_s) << "Cancel writes nothing back";
    EXPECT_EQ(site->GoTopButtonSize(), u"fa-9x"_s);

    // OK without any edit still rewrites everything from the controls: a list without a choice
    // gives an empty size or animation, and the loop count 12 becomes -1.
    open([](TQxDialogGoTopButton &d) { d.btnOK->click(); });
    EXPECT_EQ(site->GoTopButtonIcon(), u"arrow-up"_s);
    EXPECT_EQ(site->GoTopButtonSize(), u""_s);
    EXPECT_EQ(site->GoDownButtonAnim(), u""_s);
    EXPECT_EQ(site->GoDownButtonAnimCount(), -1);
    EXPECT_EQ(site->GoTopButtonColor(), u"#aabbcc"_s);
    EXPECT_EQ(site->GoTopButtonRadius(), u"14%"_s);
}

// The icon list draws its pairs of arrows in the icon font of the templates folder.
TEST_F(DialogGoTopButtonTest, TheIconListShowsTheArrowsOfTheIconFont)
{
    TQxDialogGoTopButton d(nullptr, *site);
    EXPECT_EQ(TQxDialogGoTopButton::IconFontFamily(), u"FontAwesome"_s);
    const QFont font = d.cbxIconStyle->font();
    // QFontInfo tells the family really used, while QFont would only repeat the one asked for, so
    // a substituted font shows up here.
    EXPECT_EQ(QFontInfo(font).family(), u"FontAwesome"_s);
    const QFontMetrics metrics(font);
    for (const TQxGoTopIcon &icon : GoTopIcons()) {
        EXPECT_TRUE(metrics.inFontUcs4(icon.UpGlyph)) << QString::fromUtf16(icon.Up).toStdString();
        EXPECT_TRUE(metrics.inFontUcs4(icon.DownGlyph));
    }
    ASSERT_EQ(d.cbxIconStyle->count(), kGoTopIconCount);
    // A second dialog finds the font without adding it again.
    TQxDialogGoTopButton again(nullptr, *site);
    EXPECT_EQ(QFontInfo(again.cbxIconStyle->font()).family(), u"FontAwesome"_s);

    d.show();
    // No reference picture is compared: the dialog only has to paint and the file to be written.
    const QImage look = d.grab().toImage();
    EXPECT_FALSE(look.isNull());
    EXPECT_TRUE(look.save(filePath(u"gotop-button.png"_s)));
}

// Without an open site there is nothing to edit: the hook answers Cancel without a dialog.
TEST_F(DialogGoTopButtonTest, WithoutAnOpenSiteTheHookAnswersCancel)
{
    // No answer is queued here, so a dialog that did open would find nobody to close it.
    main.FCurrentSite = nullptr;
    EXPECT_FALSE(OpenDialogGoTopButton({}).IsOK());
}

// The design page's back-to-top button opens the dialog; OK reloads the topic's page.
class GoTopButtonInPageTest : public EditorDialogsPageTest
{};

TEST_F(GoTopButtonInPageTest, ClickingTheButtonsToolbarOpensTheDialogAndOKReloadsThePage)
{
    // Without the buttons in use and their toolbar in the page, the click below would have no
    // target.
    ASSERT_TRUE(site().UseGoTopButton());
    ASSERT_TRUE(run(u"document.querySelector('#totop-btn .lve-toolbar') !== null"_s).toBool());
    bool opened = false;
    QueueModalAnswer([&opened](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogGoTopButton &>(dialog);
        opened = true;
        d.rbtShapeDisc->click();
        d.btnOK->click();
    });
    // The spy has to listen before the click, since the reload can be signalled before the test
    // gets round to waiting for it.
    QSignalSpy reloaded(frame, &TQxMainFrameTopics::DesignPageCompleted);
    run(u"document.querySelector('#totop-btn .lve-toolbar').click(); true"_s);
    // The dialog may open only after the script has returned, so the flag is awaited for up to
    // 10000 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened; }, 10000));
    EXPECT_EQ(PendingModalAnswers(), 0);
    EXPECT_EQ(site().GoTopButtonRadius(), u"50%"_s);
    EXPECT_TRUE(completed(reloaded)) << "the topic is selected again";
    EXPECT_EQ(shown(), topic(u"home"_s));
}

} // namespace fqxDialogGoTopButton_test
