// Tests of the general input window: its text page, its value page and the icon of a value.

#include "editor/dialogs/fqxDialogInput.h"

#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/uqxEditorHooks.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"

#include "support/EditorDialogFixture.h"
#include "support/TestPictures.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <memory>

namespace fqxDialogInput_test {

using namespace Qt::StringLiterals;

// Adds nothing to the shared fixture and only gives this suite its name; the site, dir() and
// filePath() used below are inherited.
class DialogInputTest : public EditorDialogSiteTest
{
protected:
};

TEST_F(DialogInputTest, TheTextPageSelectsItsTextAndGivesItBack)
{
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogInput &>(dialog);
        EXPECT_EQ(d.windowTitle(), u"Edit"_s);
        EXPECT_EQ(d.lblTitle->text(), u"Modify"_s);
        // ATab 0 opens the text page; the tests below pass 1 for the value page.
        EXPECT_EQ(d.pgcInput->currentWidget(), d.tabMemo);
        // Shown, the text is selected in the focused field: typing replaces it.
        EXPECT_EQ(d.focusWidget(), d.mmoInput);
        // QTextCursor gives a paragraph break back as U+2029, so the "\n" of the text passed in
        // must be compared in that form here.
        EXPECT_EQ(d.mmoInput->textCursor().selectedText(), u"Price\u2029per month"_s);
        QTest::keyClicks(d.mmoInput, u"Total"_s);
        // Return has to start a new line in the text and not close the dialog: "net" is typed
        // after it, and the result holds both lines.
        QTest::keyClick(d.mmoInput, Qt::Key_Return);
        QTest::keyClicks(d.mmoInput, u"net"_s);
        d.btnOK->click();
    });
    TQxDialogInputArgs args;
    args.ATab = 0;
    args.Caption = u"Edit"_s;
    args.lblTitle = u"Modify"_s;
    args.mmoInput = u"Price\nper month"_s;
    const TQxDialogInputResult result = OpenDialogInput(args);
    EXPECT_TRUE(result.IsOK());
    // The break comes back as a plain "\n", not as the U+2029 that the cursor reported.
    EXPECT_EQ(result.mmoInput, u"Total\nnet"_s);
}

TEST_F(DialogInputTest, TheValuePageAsPercentagesAndKeyFiguresUseIt)
{
    // A percentage: the up-down steps the value within 0 to 100, a typed value is kept as typed.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogInput &>(dialog);
        EXPECT_EQ(d.pgcInput->currentWidget(), d.tabTextPercent);
        EXPECT_EQ(d.focusWidget(), d.edtPercentName);
        EXPECT_EQ(d.edtPercentName->selectedText(), u"Name"_s);
        // The arguments give no label for the value, so this is the text the page has by itself.
        // The key figure further down replaces it.
        EXPECT_EQ(d.lblPercentVal->text(), u"Percentage"_s);
        EXPECT_EQ(d.edtPercentVal->text(), u"60"_s);
        EXPECT_TRUE(d.updPercentVal->isVisible());
        EXPECT_FALSE(d.cbxUnit->isVisible());
        EXPECT_FALSE(d.btnIconOn->isVisible());
        EXPECT_FALSE(d.btnIconOff->isVisible());
        d.updPercentVal->btnUp->click();
        EXPECT_EQ(d.edtPercentVal->text(), u"61"_s);
        d.edtPercentVal->selectAll();
        // The "x" is refused and the digits stay, which makes 150. Typing may go past 100, since
        // only the up-down keeps the range.
        QTest::keyClicks(d.edtPercentVal, u"1x50"_s);
        EXPECT_EQ(d.edtPercentVal->text(), u"150"_s);
        // From 150 the step gives 99 and not 149: the value is first brought down to the upper
        // limit of 100 and then lowered by one.
        d.updPercentVal->btnDown->click();
        EXPECT_EQ(d.edtPercentVal->text(), u"99"_s);
        // The name is still selected from the opening, so the typed letters replace "Name" and are
        // not added to it.
        QTest::keyClicks(d.edtPercentName, u"Skills"_s);
        d.btnOK->click();
    });
    TQxDialogInputArgs percent;
    percent.ATab = 1;
    percent.edtPercentName = u"Name"_s;
    percent.edtPercentVal = u"60"_s;
    const TQxDialogInputResult bar = OpenDialogInput(percent);
    EXPECT_TRUE(bar.IsOK());
    EXPECT_EQ(bar.edtPercentName, u"Skills"_s);
    EXPECT_EQ(bar.edtPercentVal, u"99"_s);
    // Neither the arguments nor the answer sets a colour, so this is the value that comes back
    // when nobody chose one.
    EXPECT_EQ(bar.nkcPercentClr, TColor(65536));

    // A key figure: unit, no up-down, the value label and the icon button the caller asks for.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogInput &>(dialog);
        EXPECT_EQ(d.lblPercentVal->text(), u"Value"_s);
        EXPECT_FALSE(d.updPercentVal->isVisible());
        // Hidden and also detached from the field, so the range of 0 to 100 has no hold on a
        // figure such as 4200.
        EXPECT_EQ(d.updPercentVal->Associate(), nullptr);
        EXPECT_TRUE(d.cbxUnit->isVisible());
        EXPECT_TRUE(d.LblUnit->isVisible());
        EXPECT_EQ(d.cbxUnit->currentText(), u"km"_s);
        EXPECT_EQ(d.nkcPercentClr->SelectedHTML(), u"#ff0000"_s);
        EXPECT_TRUE(d.btnIconOn->isVisible());
        EXPECT_FALSE(d.btnIconOff->isVisible());
        d.edtPercentVal->selectAll();
        QTest::keyClicks(d.edtPercentVal, u"4200"_s);
        // findText gives -1 for a missing unit, which would leave the box without a choice; the
        // check of the returned unit would then fail.
        d.cbxUnit->setCurrentIndex(d.cbxUnit->findText(u"mph"_s));
        d.btnOK->click();
    });
    TQxDialogInputArgs figure;
    figure.ATab = 1;
    figure.edtPercentName = u"Speed"_s;
    figure.edtPercentVal = u"42"_s;
    figure.lblPercentVal = u"Value"_s;
    figure.HideUpDown = true;
    figure.ShowUnit = true;
    figure.cbxUnit = u"km"_s;
    // A TColor keeps red in its lowest byte, so 0x0000FF is pure red and reads "#ff0000" in HTML
    // notation, not blue.
    figure.nkcPercentClr = 0x0000FF;
    figure.btnIconOn = true;
    // Nobody clicks the icon button in this answer, so the icon must come back exactly as it went
    // in.
    figure.FIconUID = u"fa fa-line-chart"_s;
    const TQxDialogInputResult key = OpenDialogInput(figure);
    EXPECT_TRUE(key.IsOK());
    EXPECT_EQ(key.edtPercentVal, u"4200"_s);
    EXPECT_EQ(key.cbxUnit, u"mph"_s);
    EXPECT_EQ(key.nkcPercentClrHTML, u"#ff0000"_s);
    EXPECT_EQ(key.FIconUID, u"fa fa-line-chart"_s);

    // Cancel gives nothing back.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogInput &>(dialog);
        QTest::keyClicks(d.edtPercentName, u"changed"_s);
        d.btnCancel->click();
    });
    const TQxDialogInputResult cancelled = OpenDialogInput(figure);
    EXPECT_FALSE(cancelled.IsOK());
    // Compared with a freshly made result, so that neither the typed text nor the icon and colour
    // passed in slip through.
    EXPECT_EQ(cancelled, TQxDialogInputResult{});
}

// The icon button opens the icon picker on the value's icon and takes what it answers. The
// picker is played by a stand-in that answers as the real one does.
TEST_F(DialogInputTest, TheIconButtonKeepsWhatThePickerGivesBackUnchanged)
{
    const QString picture = filePath(u"badge.png"_s);
    // The folder must exist first, because opening a file for writing does not create it.
    QDir().mkpath(dir());
    {
        // The inner block closes the file, so its bytes are on disk before the dialog is asked to
        // import it.
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(PngBytes(24, 24, Qt::blue));
    }
    // Builds an accepted answer: mrOK, plus whatever fields the row fills in. Left empty, as in
    // the "no icon" row, it means that the user confirmed having no icon.
    const auto ok = [](auto fill) {
        TQxDialogBrowseIconResult r;
        r.ModalResult = mrOK;
        fill(r);
        return r;
    };
    // Each row runs from the value held before, through the text the picker receives, to the value
    // kept after its answer. The kind of value picks the tag: a symbol goes into QXTI-SYMBOL, a
    // medium into QXTI-ICOFILE, and font classes into QXTI-ICOFONT.
    const struct
    {
        const char *name;
        QString before;
        // What the picker is opened on.
        QString segments;
        // The picker names a medium with the MEDIA_UID_ prefix in both unchanged picture rows. An
        // unchanged picture must nevertheless keep the form it had: "a1b2c3d4e5f6" stays bare, and
        // the prefixed value stays prefixed.
        TQxDialogBrowseIconResult answer;
        // Empty: the uid of the imported picture.
        QString after;
        // The uid of an imported file is not known beforehand, so such a row is checked by its
        // properties and not against a fixed text.
        bool imported = false;
    } cases[] = {
        {"symbol unchanged", u"\u2605"_s, u"<QXTI-SYMBOL>\u2605</QXTI-SYMBOL>"_s,
         ok([](auto &r) { r.FSelSymbol = u"\u2605"_s; }), u"\u2605"_s},
        {"symbol with a size", u"\u2605"_s, u"<QXTI-SYMBOL>\u2605</QXTI-SYMBOL>"_s, ok([](auto &r) {
             r.FSelSymbol = u"\u263A"_s;
             // The size is dropped: only the symbol itself is kept as the value.
             r.FSymbolSize = u"2em"_s;
         }),
         u"\u263A"_s},
        {"picture unchanged", u"a1b2c3d4e5f6"_s,
         u"<QXTI-ICOFILE>MEDIA_UID_a1b2c3d4e5f6</QXTI-ICOFILE>"_s,
         ok([](auto &r) { r.FSelIcon = u"MEDIA_UID_a1b2c3d4e5f6"_s; }), u"a1b2c3d4e5f6"_s},
        {"prefixed picture unchanged", u"MEDIA_UID_a1b2c3d4e5f6"_s,
         u"<QXTI-ICOFILE>MEDIA_UID_a1b2c3d4e5f6</QXTI-ICOFILE>"_s,
         ok([](auto &r) { r.FSelIcon = u"MEDIA_UID_a1b2c3d4e5f6"_s; }),
         u"MEDIA_UID_a1b2c3d4e5f6"_s},
        {"glyph", u"fa fa-line-chart"_s, u"<QXTI-ICOFONT>fa fa-line-chart</QXTI-ICOFONT>"_s,
         ok([](auto &r) { r.FSelIcon = u"fa fa-home fa-2x"_s; }), u"fa fa-home fa-2x"_s},
        {"new file", QString(), QString(), ok([&](auto &r) { r.FSelIcon = picture; }), QString(),
         true},
        {"no icon", u"fa fa-home"_s, u"<QXTI-ICOFONT>fa fa-home</QXTI-ICOFONT>"_s,
         ok([](auto &) {}), QString()},
        {"cancel", u"fa fa-home"_s, u"<QXTI-ICOFONT>fa fa-home</QXTI-ICOFONT>"_s,
         TQxDialogBrowseIconResult{}, u"fa fa-home"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QList<TQxDialogBrowseIconArgs> asked;
        // Set anew for each row, as it refers to the list and the answer of this pass only.
        EditorHooks().DialogBrowseIcon = [&](const TQxDialogBrowseIconArgs &args) {
            asked << args;
            return c.answer;
        };
        TQxDialogInput dialog(nullptr, 1);
        // The icon has to be in place before ShowIconButton, which chooses the button to show by
        // it. The dialog is built directly here, so no hook fills it.
        dialog.FIconUID = c.before;
        dialog.ShowIconButton();
        (c.before.isEmpty() ? dialog.btnIconOff : dialog.btnIconOn)->click();
        // An ASSERT, because the lines below read asked[0], which does not exist if the picker was
        // never called.
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked[0].AIcon, c.segments);
        EXPECT_TRUE(asked[0].AInsideLink);
        EXPECT_TRUE(asked[0].AHideAlignment);
        EXPECT_TRUE(asked[0].AHidePosition);
        if (c.imported) {
            EXPECT_FALSE(dialog.FIconUID.isEmpty());
            // The value holds the bare uid, without the prefix the picker uses, and the media
            // library must know it under that uid.
            EXPECT_FALSE(dialog.FIconUID.startsWith(u"MEDIA_UID_"_s));
            EXPECT_TRUE(site->FMediaLib->MediaExists(dialog.FIconUID))
                << dialog.FIconUID.toStdString();
        } else {
            EXPECT_EQ(dialog.FIconUID, c.after);
        }
        // The button shown tells whether the value has an icon.
        EXPECT_EQ(dialog.btnIconOn->isVisibleTo(&dialog), !dialog.FIconUID.isEmpty());
        // isVisibleTo asks whether the button would show once the dialog does. This dialog is
        // never shown, so isVisible would be false for both buttons.
        EXPECT_EQ(dialog.btnIconOff->isVisibleTo(&dialog), dialog.FIconUID.isEmpty());
    }
}

// Through the installed hook the value's icon comes back with the other fields.
TEST_F(DialogInputTest, TheChosenIconComesBackThroughTheHook)
{
    EditorHooks().DialogBrowseIcon = [](const TQxDialogBrowseIconArgs &) {
        TQxDialogBrowseIconResult r;
        r.ModalResult = mrOK;
        r.FSelIcon = u"fa fa-star"_s;
        return r;
    };
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogInput &>(dialog);
        // The caller asks for the button that stands for no icon. This dialog is really shown, so
        // isVisible can be used.
        EXPECT_TRUE(d.btnIconOff->isVisible());
        EXPECT_FALSE(d.btnIconOn->isVisible());
        QTest::mouseClick(d.btnIconOff, Qt::LeftButton);
        // The buttons change places as soon as the picker has answered, before OK is pressed.
        EXPECT_TRUE(d.btnIconOn->isVisible());
        EXPECT_FALSE(d.btnIconOff->isVisible());
        d.btnOK->click();
    });
    TQxDialogInputArgs args;
    args.ATab = 1;
    args.btnIconOff = true;
    const TQxDialogInputResult result = OpenDialogInput(args);
    EXPECT_TRUE(result.IsOK());
    EXPECT_EQ(result.FIconUID, u"fa fa-star"_s);
}

} // namespace fqxDialogInput_test
