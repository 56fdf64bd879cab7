/*
 * Drives the fields for size, position, transition, filter, transform and outline in the theme
 * editor and checks the CSS each one leaves in the theme. A test selects an element, which fills
 * the page from the stored styles, then types or chooses like a user and reads the property back
 * through css(), where "-" stands for a property that is not stored. Reading uses the selector in
 * `sel`, so it has to match the element selected in the tree. Filling must not write, and a text
 * that cannot be used either deletes its property or is refused with a message.
 */
#include "editor/theme/fqxThemeAdvancedEditors.h"

#include "SharedUni/sNKIniFiles.h"
#include "editor/theme/fqxCaptionValueList.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/theme/fqxThemeTree.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "theme/uqxTheme.h"

#include "support/MessageAnswers.h"
#include "support/ThemeEditorFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QStringList>
#include <QTest>

namespace fqxThemeAdvancedEditors_test {

using namespace Qt::StringLiterals;

// The topics step's full theme editor on the build site's default theme, the menu selected; the
// reloads of the design page are counted instead of made.
class ThemeAdvancedEditorsTest : public ThemeEditorTest
{
protected:
    void SetUp() override
    {
        ThemeEditorTest::SetUp();
        editors = frame->FAdvancedEditors;
        ASSERT_NE(editors, nullptr);
        // The callback captures this fixture and takes the place of the real reload, so a test can
        // count how often the editors ask for one.
        editors->FHost.ReloadPage = [this] { ++reloads; };
        ASSERT_NO_FATAL_FAILURE(select(u"menu"_s));
    }

    TQxThemeAdvancedEditors *editors = nullptr;
    int reloads = 0;
};

TEST_F(ThemeAdvancedEditorsTest, SizesAndOffsetsWriteTheirNormalisedLength)
{
    // The offset fields are enabled only while a position is set, so this has to come before the
    // cases for left, top, right and bottom.
    choose(p().cbxPosition, u"relative"_s);
    // A number without a unit gets px, "%" and "vw" are kept and a blank before the unit goes.
    // "20em" keeps its number but becomes 20px, 0 stays bare, and a text without a number deletes
    // the property.
    const struct
    {
        QLineEdit *field;
        const char *property, *typed, *written;
    } cases[] = {
        {p().edtSizeW, "width", "100 %", "100%"},
        {p().edtSizeW, "width", "50vw", "50vw"},
        {p().edtSizeW, "width", "20em", "20px"},
        {p().edtSizeMinH, "min-height", "300", "300px"},
        {p().edtMaxW, "max-width", "1200", "1200px"},
        {p().edtMaxW, "max-width", "", "-"},
        {p().edtPosL, "left", "-10", "-10px"},
        {p().edtPosT, "top", "0", "0"},
        {p().edtPosR, "right", "5 %", "5%"},
        {p().edtPosB, "bottom", "x", "-"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + c.typed);
        type(c.field, QString::fromUtf8(c.typed));
        EXPECT_EQ(css(QString::fromLatin1(c.property)), QString::fromUtf8(c.written));
    }

    // An emptied width deletes it, and the minimum height is written again from its own field.
    theme().SetStyle(sel, u"min-height"_s, QString(), false);
    type(p().edtSizeW, QString());
    EXPECT_EQ(css(u"width"_s), u"-"_s);
    EXPECT_EQ(css(u"min-height"_s), u"300px"_s);
}

TEST_F(ThemeAdvancedEditorsTest, AWidthChangeKeepsAMinimumHeightTheFieldCannotRead)
{
    theme().SetStyle(sel, u"min-height"_s, u"calc(100vh - 20px)"_s, false);
    // Selecting another element and coming back is what loads the value just stored into the
    // fields.
    ASSERT_NO_FATAL_FAILURE(select(u"topic"_s));
    ASSERT_NO_FATAL_FAILURE(select(u"menu"_s));
    ASSERT_EQ(p().edtSizeMinH->text(), u"calc(100vh - 20px)"_s);
    type(p().edtSizeW, u"640"_s);
    EXPECT_EQ(css(u"width"_s), u"640px"_s);
    EXPECT_EQ(css(u"min-height"_s), u"calc(100vh - 20px)"_s);
    // Typed into its own field, a text without a number deletes it.
    type(p().edtSizeMinH, u"calc"_s);
    EXPECT_EQ(css(u"min-height"_s), u"-"_s);
}

TEST_F(ThemeAdvancedEditorsTest, PositionEnablesTheOffsetsAndTheStackingOrder)
{
    const QList<QLineEdit *> fields{p().edtPosZIndex, p().edtPosL, p().edtPosT, p().edtPosR,
                                    p().edtPosB};
    // Collects the five states in one list, so a single comparison shows which field differs.
    const auto enabled = [&] {
        QList<bool> states;
        for (const QLineEdit *field : fields)
            states << field->isEnabled();
        return states;
    };
    choose(p().cbxPosition, u"relative"_s);
    EXPECT_EQ(css(u"position"_s), u"relative"_s);
    EXPECT_EQ(enabled(), QList<bool>(5, true));

    const struct
    {
        // The stacking order is a whole number: "2.5" loses its fraction and becomes 2, a minus
        // sign is kept, and "top" deletes the property.
        const char *typed, *written;
    } zIndexes[] = {{"10", "10"}, {"-1", "-1"}, {"2.5", "2"}, {"top", "-"}};
    for (const auto &c : zIndexes) {
        SCOPED_TRACE(c.typed);
        type(p().edtPosZIndex, QString::fromUtf8(c.typed));
        EXPECT_EQ(css(u"z-index"_s), QString::fromUtf8(c.written));
    }

    choose(p().cbxPosition, QString());
    EXPECT_EQ(css(u"position"_s), u"-"_s);
    EXPECT_EQ(enabled(), QList<bool>(5, false));

    choose(p().cbxFloat, u"left"_s);
    EXPECT_EQ(css(u"float"_s), u"left"_s);
    choose(p().cbxFloat, QString());
    EXPECT_EQ(css(u"float"_s), u"-"_s);
}

TEST_F(ThemeAdvancedEditorsTest, TheTransitionIsComposedOrDeleted)
{
    // The menu takes no transition; the account button does.
    ASSERT_NO_FATAL_FAILURE(select(u"button-login"_s));
    // The parts are joined as property, duration, timing and delay. Property, duration and timing
    // are all set before anything is written, while an empty delay counts as 0s. So "all", "0.3"
    // and "ease" give "all 0.3s ease 0s".
    choose(p().cbxTransProp, u"all"_s);
    type(p().edtTransDur, u"0.3"_s);
    // Without a timing there is no transition yet.
    EXPECT_EQ(css(u"transition"_s), u"-"_s);
    choose(p().cbxTransFunc, u"ease"_s);
    EXPECT_EQ(css(u"transition"_s), u"all 0.3s ease 0s"_s);
    type(p().edtTransDur, u"200 ms"_s);
    EXPECT_EQ(css(u"transition"_s), u"all 200ms ease 0s"_s);
    type(p().edtTransDur, u"0"_s);
    EXPECT_EQ(css(u"transition"_s), u"all 0s ease 0s"_s);
    type(p().edtTransDelay, u"1"_s);
    EXPECT_EQ(css(u"transition"_s), u"all 0s ease 1s"_s);
    choose(p().cbxTransFunc, QString());
    EXPECT_EQ(css(u"transition"_s), u"-"_s);
    // Choosing a timing again makes the value complete once more, so the deletion checked next
    // comes from the emptied duration alone.
    choose(p().cbxTransFunc, u"linear"_s);
    type(p().edtTransDur, QString());
    EXPECT_EQ(css(u"transition"_s), u"-"_s);
}

TEST_F(ThemeAdvancedEditorsTest, TheFilterWritesTheEntrysValueAndReloadsThePage)
{
    // The list shows a caption and the style gets the value behind it. Each of the three choices
    // asks for one reload, the deleting one included.
    choose(p().cbxGrayscale, u"Black & white"_s);
    EXPECT_EQ(css(u"filter"_s), u"grayscale(100%)"_s);
    EXPECT_EQ(reloads, 1);
    choose(p().cbxGrayscale, u"None"_s);
    EXPECT_EQ(css(u"filter"_s), u"none"_s);
    choose(p().cbxGrayscale, QString());
    EXPECT_EQ(css(u"filter"_s), u"-"_s);
    EXPECT_EQ(reloads, 3);
}

TEST_F(ThemeAdvancedEditorsTest, ATransformIsWrittenAsTypedAndAnUnsoundOneRefused)
{
    // No message on the way: "skew(5" is no value until its parenthesis is closed.
    type(p().edtTransform, u"skew(5deg)"_s);
    EXPECT_EQ(css(u"transform"_s), u"skew(5deg)"_s);
    choose(p().edtTransform, u"rotate(-3deg)"_s);
    EXPECT_EQ(css(u"transform"_s), u"rotate(-3deg)"_s);

    // A text that would leave its declaration is refused once, when the typing ends; the sound
    // text on its way stays.
    type(p().edtTransform, u"scale(2);color:red"_s);
    // Up to "scale(2)" the text is sound and is written; from the semicolon on, each longer text
    // is unsound and leaves the former value in place.
    EXPECT_EQ(css(u"transform"_s), u"scale(2)"_s);
    QStringList texts;
    // Queued before the key press, because the message box has to be answered while the Return key
    // is still being handled.
    AnswerMessageBox(QMessageBox::Ok, &texts);
    QTest::keyClick(p().edtTransform->lineEdit(), Qt::Key_Return);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains(u"transform: scale(2);color:red"_s))
        << texts.first().toStdString();
    EXPECT_EQ(css(u"transform"_s), u"scale(2)"_s);
    // Nor does the refused text join the list of transforms.
    EXPECT_EQ(p().edtTransform->findText(u"scale(2);color:red"_s), -1);

    type(p().edtTransform, QString());
    EXPECT_EQ(css(u"transform"_s), u"-"_s);
}

TEST_F(ThemeAdvancedEditorsTest, TheFocusOutlineIsSwitchedOffOrDeleted)
{
    // Elements are numbered from 1, so 0 can mean "not found yet" and also stops the loop at the
    // first match.
    int row = 0;
    for (int i = 1; i <= TQxTheme::ElementCount && !row; ++i)
        if (TQxTheme::GetElementSelector(i) == u"#searchbox > input:focus"_s)
            row = i;
    ASSERT_GT(row, 0);
    ASSERT_TRUE(frame->FThemeTree->SelectElement(row));
    // This element is selected through the tree directly, so `sel` has to be renewed before css()
    // reads the right rule.
    sel = frame->GetSelectedElementSelector();
    // isHidden() tells the box's own state, while isVisible() would also depend on its parents
    // being on screen.
    ASSERT_FALSE(p().chkNoOutline->isHidden());
    p().chkNoOutline->click();
    EXPECT_EQ(css(u"outline"_s), u"none"_s);
    p().chkNoOutline->click();
    EXPECT_EQ(css(u"outline"_s), u"-"_s);
}

TEST_F(ThemeAdvancedEditorsTest, FillingThePageWritesNothing)
{
    // Several of these values are ones the fields would change if they wrote them: 1.5em would
    // become a px length, and "all 2 ease" would gain a unit and a delay. A write during the fill
    // therefore shows in the comparison.
    const QList<std::pair<QString, QString>> stored{
        {u"width"_s, u"50%"_s},
        {u"min-height"_s, u"calc(100vh - 20px)"_s},
        {u"max-width"_s, u"auto"_s},
        {u"position"_s, u"absolute"_s},
        {u"z-index"_s, u"-2"_s},
        {u"left"_s, u"1.5em"_s},
        {u"float"_s, u"right"_s},
        {u"transform"_s, u"skew(5deg)"_s},
        {u"transition"_s, u"all 2 ease"_s},
        {u"filter"_s, u"grayscale(100%)"_s},
    };
    for (const auto &[prop, value] : stored)
        theme().SetStyle(sel, prop, value, false);
    // Taken after the direct writes, so the two selections below are the only thing that could
    // change the lines.
    const QStringList before = theme().FCssIni->GetStrings();
    ASSERT_NO_FATAL_FAILURE(select(u"topic"_s));
    ASSERT_NO_FATAL_FAILURE(select(u"menu"_s));
    EXPECT_EQ(theme().FCssIni->GetStrings(), before);
    EXPECT_EQ(reloads, 0);
    // The fill's position enables the fields it shows.
    EXPECT_EQ(p().cbxPosition->currentText(), u"absolute"_s);
    EXPECT_TRUE(p().edtPosZIndex->isEnabled());
    EXPECT_EQ(p().edtTransform->currentText(), u"skew(5deg)"_s);
}

} // namespace fqxThemeAdvancedEditors_test
