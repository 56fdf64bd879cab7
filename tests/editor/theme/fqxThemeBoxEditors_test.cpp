/*
 * Drives the border, corner, margin, padding and shadow controls of the theme editor and checks
 * the CSS text each change leaves in the theme. The tests act as a user would, by typing into
 * fields, choosing list entries, moving bars and clicking, and then read the selected element's
 * properties back with css(), where "-" is the result for a property that is not set. Every test
 * starts with "menu" selected, and selecting another element refills the controls from the theme.
 * The last two tests check the caption lists and the language of the colour dialogs.
 */
#include "editor/theme/fqxThemeBoxEditors.h"

#include "SharedUni/sNKIniFiles.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/theme/fqxThemeTree.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "locale/uqxTranslate.h"
#include "theme/uqxTheme.h"

#include "support/MessageAnswers.h"
#include "support/ThemeEditorFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSlider>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

namespace fqxThemeBoxEditors_test {

using namespace Qt::StringLiterals;

// The topics step's full theme editor on the build site's default theme, an element selected.
class ThemeBoxEditorsTest : public ThemeEditorTest
{
protected:
    // The base set-up has to run first, since select() works on the editor it creates. A fatal
    // failure inside select() would only leave that function, so the wrapping assertion passes it
    // on and keeps the test body from running without a selected element.
    void SetUp() override
    {
        ThemeEditorTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(select(u"menu"_s));
    }

    // The element's properties in the order they were first written.
    QStringList keys() { return theme().FCssIni->ReadSection(sel); }
    // The texts come back in the order the fields are passed, with an empty string for an empty
    // field, so four sides can be compared in one expectation.
    static QStringList texts(std::initializer_list<QLineEdit *> fields)
    {
        QStringList result;
        for (const QLineEdit *field : fields)
            result << field->text();
        return result;
    }
};

TEST_F(ThemeBoxEditorsTest, AWidthTypedIntoABorderWithoutStyleWritesSolidFirst)
{
    // "solid" is only filled in where no style is set, so the test must begin without one, both in
    // the theme and in the list.
    ASSERT_EQ(css(u"border-style"_s), u"-"_s);
    ASSERT_TRUE(p().cbxBorderS->currentText().isEmpty());
    type(p().edtBorderR, u"2"_s);
    EXPECT_EQ(p().cbxBorderS->currentText(), u"solid"_s);
    EXPECT_EQ(css(u"border-style"_s), u"solid"_s);
    // The order is top, right, bottom, left. Only the right field holds 2, the empty ones count as
    // 0, and a zero is written without a unit.
    EXPECT_EQ(css(u"border-width"_s), u"0 2px 0 0"_s);
    const QStringList written = keys();
    // indexOf() gives -1 for a missing name, which would also count as smaller; the check of
    // border-style above has already shown that the name is there.
    EXPECT_LT(written.indexOf(u"border-style"_s), written.indexOf(u"border-width"_s));

    // A style the user chose stays when the next width is typed.
    choose(p().cbxBorderS, u"dotted"_s);
    EXPECT_EQ(css(u"border-style"_s), u"dotted"_s);
    type(p().edtBorderL, u"2"_s);
    EXPECT_EQ(css(u"border-style"_s), u"dotted"_s);
    // Right and left are 2 while top and bottom are empty, so 0 2px 0 2px is shortened to the pair
    // "0 2px".
    EXPECT_EQ(css(u"border-width"_s), u"0 2px"_s);
    // Emptying every field deletes the widths, not the style.
    type(p().edtBorderR, QString());
    type(p().edtBorderL, QString());
    EXPECT_EQ(css(u"border-width"_s), u"-"_s);
    EXPECT_EQ(css(u"border-style"_s), u"dotted"_s);
}

TEST_F(ThemeBoxEditorsTest, TheBorderBarWritesItsWidthAndAtMinusOneTakesTheBorderAway)
{
    // On this bar 0 and -1 mean different things: 0 writes a width of 0 and still fills in a solid
    // style, while -1 empties the fields and removes both properties.
    p().tbBorderW->setValue(0);
    EXPECT_EQ(texts({p().edtBorderT, p().edtBorderR, p().edtBorderB, p().edtBorderL}),
              QStringList(4, u"0"_s));
    EXPECT_EQ(css(u"border-width"_s), u"0"_s);
    EXPECT_EQ(css(u"border-style"_s), u"solid"_s);
    p().tbBorderW->setValue(3);
    // Four equal sides are shortened to one value, so 3 on every side becomes "3px". The corners
    // further down are not shortened.
    EXPECT_EQ(css(u"border-width"_s), u"3px"_s);

    p().tbBorderW->setValue(-1);
    EXPECT_EQ(texts({p().edtBorderT, p().edtBorderR, p().edtBorderB, p().edtBorderL}),
              QStringList(4, QString()));
    EXPECT_EQ(p().cbxBorderS->currentIndex(), 0);
    EXPECT_EQ(css(u"border-width"_s), u"-"_s);
    EXPECT_EQ(css(u"border-style"_s), u"-"_s);

    // The corner bar sets the four corners, written in full.
    p().tbRadius->setValue(10);
    EXPECT_EQ(css(u"border-radius"_s), u"10px 10px 10px 10px"_s);
    p().tbRadius->setValue(-1);
    EXPECT_EQ(css(u"border-radius"_s), u"-"_s);
}

TEST_F(ThemeBoxEditorsTest, TheMarginAndPaddingBarsLeaveDisabledFieldsAlone)
{
    // The default paragraph style takes no side margins: its left margin stays as stored.
    const QString paragraph = TQxTheme::GetElementSelector(TQxTheme::GetElementIdx(u">QXPS"_s));
    // The margin must be stored before the element is selected, because selecting is what loads
    // the fields. The 7 in the disabled field comes from here.
    theme().SetStyle(paragraph, u"margin-left"_s, u"7px"_s);
    ASSERT_NO_FATAL_FAILURE(select(u">QXPS"_s));
    // isEnabledTo() with the direct parent asks for the field's own state, so a disabled page
    // around it cannot make this pass.
    ASSERT_FALSE(p().edtMarginL->isEnabledTo(p().edtMarginL->parentWidget()));
    ASSERT_EQ(p().edtMarginL->text(), u"7"_s);
    p().tbMarginW->setValue(5);
    // Only the free sides, top and bottom, take the 5. The right field is disabled and stays
    // empty, and the left one keeps its 7.
    EXPECT_EQ(texts({p().edtMarginT, p().edtMarginR, p().edtMarginB, p().edtMarginL}),
              (QStringList{u"5"_s, QString(), u"5"_s, u"7"_s}));
    EXPECT_EQ(css(u"margin-top"_s), u"5px"_s);
    EXPECT_EQ(css(u"margin-bottom"_s), u"5px"_s);
    EXPECT_EQ(css(u"margin-left"_s), u"7px"_s);
    EXPECT_EQ(css(u"margin-right"_s), u"-"_s);
    p().tbMarginW->setValue(-1);
    EXPECT_EQ(css(u"margin-top"_s), u"-"_s);
    EXPECT_EQ(css(u"margin-left"_s), u"7px"_s);
    // Its paddings are all free.
    p().tbPaddingW->setValue(4);
    for (const char *side : {"padding-top", "padding-right", "padding-bottom", "padding-left"}) {
        EXPECT_EQ(css(QString::fromLatin1(side)), u"4px"_s) << side;
    }

    // The topic area takes neither margins nor paddings: its bars write nothing.
    ASSERT_NO_FATAL_FAILURE(select(u"topic"_s));
    // Comparing the property names before and after shows a margin or padding added by either bar,
    // whatever its value.
    const QStringList before = keys();
    p().tbMarginW->setValue(9);
    p().tbPaddingW->setValue(9);
    EXPECT_EQ(keys(), before);
}

TEST_F(ThemeBoxEditorsTest, TheFieldsWriteTheirOwnPropertyAsTyped)
{
    type(p().edtMarginT, u" auto "_s);
    EXPECT_EQ(css(u"margin-top"_s), u"auto"_s);
    // The keyword is matched with its case. "Auto" is no value, so the property is removed instead
    // of keeping the earlier "auto".
    type(p().edtMarginT, u"Auto"_s);
    EXPECT_EQ(css(u"margin-top"_s), u"-"_s);
    // Margins may be negative, and a bare number gets px.
    type(p().edtMarginB, u"-5"_s);
    EXPECT_EQ(css(u"margin-bottom"_s), u"-5px"_s);
    type(p().edtPaddingL, u"12 %"_s);
    EXPECT_EQ(css(u"padding-left"_s), u"12%"_s);
    // Every key of a decimal typed from its point is a value the style road takes: no refusal.
    QStringList messages;
    AnswerMessageBox(QMessageBox::Ok, &messages);
    type(p().edtPaddingT, u".5"_s);
    EXPECT_EQ(css(u"padding-top"_s), u".5px"_s);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    // No box came up to use the queued answer, so it is dropped before the next fields are typed.
    ClearModalAnswers();
    type(p().edtRadiusTL, u"50%"_s);
    // The top left corner comes first, and the three empty corners count as 0.
    EXPECT_EQ(css(u"border-radius"_s), u"50% 0 0 0"_s);

    // The shadow has none until its spread is given; "inset" comes last.
    type(p().edtBSdx, u"2"_s);
    EXPECT_EQ(css(u"box-shadow"_s), u"none"_s);
    type(p().edtBSspread, u"0"_s);
    // A spread of 0 is enough to complete the shadow, as 0 differs from an empty field. The empty
    // second offset and blur are written as 0, and the colour is black until one is picked.
    EXPECT_EQ(css(u"box-shadow"_s), u"2px 0 0 0 hsl(0,0%,0%)"_s);
    choose(p().cbxBSStyle, u"inset"_s);
    EXPECT_EQ(css(u"box-shadow"_s), u"2px 0 0 0 hsl(0,0%,0%) inset"_s);
    p().nkcBScol->SetSelectedA(0xFFFFFFFF);
    EXPECT_EQ(css(u"box-shadow"_s), u"2px 0 0 0 hsl(0,0%,100%) inset"_s);
}

TEST_F(ThemeBoxEditorsTest, APresetFillsItsGroupAndWritesIt)
{
    choose(p().cbxBorderPreset, u"simple grey 1"_s);
    EXPECT_EQ(texts({p().edtBorderT, p().edtBorderR, p().edtBorderB, p().edtBorderL}),
              QStringList(4, u"1"_s));
    EXPECT_EQ(p().cbxBorderS->currentText(), u"solid"_s);
    EXPECT_EQ(css(u"border-width"_s), u"1px"_s);
    EXPECT_EQ(css(u"border-style"_s), u"solid"_s);
    // A partly transparent colour is written as hsla with its alpha, here 0.25, whereas opaque
    // colours appear as hsl.
    EXPECT_EQ(css(u"border-color"_s), u"hsla(0,0%,0%,0.25)"_s);
    // The caption entry takes the border away.
    choose(p().cbxBorderPreset, u"<border preset>"_s);
    EXPECT_EQ(texts({p().edtBorderT, p().edtBorderR, p().edtBorderB, p().edtBorderL}),
              QStringList(4, QString()));
    EXPECT_EQ(p().nkcBorderC->Selected(), clAutomatic);
    for (const char *prop : {"border-width", "border-style", "border-color"}) {
        EXPECT_EQ(css(QString::fromLatin1(prop)), u"-"_s) << prop;
    }

    choose(p().cbxBSPreset, u"bottom"_s);
    EXPECT_EQ(texts({p().edtBSdx, p().edtBSdy, p().edtBSblur, p().edtBSspread}),
              (QStringList{u"0"_s, u"8"_s, u"10"_s, u"-6"_s}));
    // The four numbers keep the order of the fields: two offsets, blur, spread. The negative
    // spread is kept, and 0 has no unit.
    EXPECT_EQ(css(u"box-shadow"_s), u"0 8px 10px -6px hsl(0,0%,0%)"_s);
    choose(p().cbxBSPreset, u"inset top"_s);
    EXPECT_EQ(p().cbxBSStyle->currentText(), u"inset"_s);
    EXPECT_EQ(css(u"box-shadow"_s), u"0 8px 12px -8px hsl(0,0%,0%) inset"_s);
    choose(p().cbxBSPreset, u"<box shadow preset>"_s);
    EXPECT_EQ(p().cbxBSStyle->currentText(), u"default"_s);
    // Unlike the border and corner captions, which remove their properties, this one writes an
    // explicit "none".
    EXPECT_EQ(css(u"box-shadow"_s), u"none"_s);

    // A value that starts with a blank, and percentages.
    choose(p().cbxRadiusPreset, u"asym 2"_s);
    EXPECT_EQ(css(u"border-radius"_s), u"0 10px 0 10px"_s);
    choose(p().cbxRadiusPreset, u"round"_s);
    EXPECT_EQ(css(u"border-radius"_s), u"50% 50% 50% 50%"_s);
    choose(p().cbxRadiusPreset, u"<corner preset>"_s);
    EXPECT_EQ(css(u"border-radius"_s), u"-"_s);
}

TEST_F(ThemeBoxEditorsTest, NothingIsWrittenWhileTheStepFillsItsControls)
{
    const QStringList before = keys();
    {
        // The controls still send their signals while the flag is set, so it is the handlers that
        // must hold back. The inner block ends before the refill below, which therefore runs with
        // the flag back at its former value.
        const QScopedValueRollback<bool> updating(frame->FUpdating, true);
        type(p().edtMarginT, u"3"_s);
        type(p().edtBorderT, u"3"_s);
        p().tbPaddingW->setValue(3);
        p().tbBorderW->setValue(3);
        p().tbRadius->setValue(3);
        choose(p().cbxBorderPreset, u"simple black"_s);
        choose(p().cbxBSPreset, u"basic"_s);
        p().nkcBorderC->SetSelectedA(0xFF00FF00);
    }
    EXPECT_EQ(keys(), before);
    // Filling the pages again for the element writes nothing either.
    frame->tvElementsChange();
    EXPECT_EQ(keys(), before);
}

TEST_F(ThemeBoxEditorsTest, TheHiddenButtonStretchesTheElementAndTakesItBack)
{
    // The negative side margins widen the box and the equal paddings push the content back to its
    // place. click() also works on a button that is not shown, provided it is enabled, and a
    // second click removes all four properties.
    frame->btn100Percent->click();
    EXPECT_EQ(css(u"margin-left"_s), u"-100%"_s);
    EXPECT_EQ(css(u"margin-right"_s), u"-100%"_s);
    EXPECT_EQ(css(u"padding-left"_s), u"100%"_s);
    EXPECT_EQ(css(u"padding-right"_s), u"100%"_s);
    frame->btn100Percent->click();
    for (const char *prop : {"margin-left", "margin-right", "padding-left", "padding-right"}) {
        EXPECT_EQ(css(QString::fromLatin1(prop)), u"-"_s) << prop;
    }
}

// The step's lists of "caption=value" entries show their captions only, drawn by one delegate.
TEST_F(ThemeBoxEditorsTest, EveryCaptionValueListOfTheStepDrawsItsCaptions)
{
    for (QComboBox *list : std::initializer_list<QComboBox *>{
             p().cbxBorderPreset, p().cbxRadiusPreset, p().cbxBSPreset, p().cbxFontSHPreset,
             p().cbxGradientPreset, p().cbxGrayscale, frame->cbxRating}) {
        SCOPED_TRACE(list->objectName().toStdString());
        // dynamic_cast gives null for any other class, so a plain combo box or a default delegate
        // fails here, with the list's name in the trace.
        EXPECT_NE(dynamic_cast<TQxCaptionValueList *>(list), nullptr);
        EXPECT_NE(dynamic_cast<TQxCaptionValueDelegate *>(list->itemDelegate()), nullptr);
    }
}

TEST_F(ThemeBoxEditorsTest, TheColourDialogsOfTheStepFollowTheInterfaceLanguage)
{
    // The language and the catalogue apply to the whole process. The guard resets both even when
    // an assertion leaves the test early, so later tests do not run in French.
    const auto restore = qScopeGuard([] {
        UseUILanguage(QString());
        UseQtCatalogue(QString());
    });
    const QString english = QCoreApplication::translate("QLineEdit", "&Copy");
    UseUILanguage(u"fr"_s);
    for (TNKColorBox *box : {p().nkcBorderC, p().nkcBScol, p().nkcFontC, p().nkcBkGradC3,
                             p().nkcHDateBd, p().nkcSearchBtnClr, p().nkcBtnOnOffDeactivated}) {
        // The Qt catalogue is reset for each box, and the next line proves it. Otherwise the
        // French loaded for the first box would let all the others pass without a handler of their
        // own.
        UseQtCatalogue(QString());
        ASSERT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), english);
        // Sending the signal directly runs the box's handler without opening a dialog.
        emit box->OnTranslateColorDialog(nullptr);
        // The ampersand only marks the shortcut key and may stand elsewhere in a translation, so
        // it is removed before comparing.
        EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy").remove(u'&'), u"Copier"_s)
            << box->objectName().toStdString();
    }
}

} // namespace fqxThemeBoxEditors_test
