// Tests of the icon picker and its glyph table.

#include "editor/dialogs/fqxDialogBrowseIcon.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/widgets/sNKModal.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "editor/dialogs/uqxEditorDialogs.h"
#include "editor/dialogs/uqxIconGlyphs.h"
#include "editor/dialogs/uqxLinkMarkup.h"
#include "editor/paragraph/uqxDrawnItemDelegate.h"
#include "editor/topics/uqxChromiumView.h"
#include "editor/uqxEditorHooks.h"

#include "support/TopicsStepFixture.h"
#include "support/ZanvoTest.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWebEngineView>

namespace fqxDialogBrowseIcon_test {

using namespace Qt::StringLiterals;

TEST(IconGlyphsTest, TheTableHoldsTheListedNamesWithTheStyleSheetsCodePoints)
{
    const QList<TIcon> &glyphs = IconGlyphs();
    ASSERT_EQ(glyphs.size(), 593);
    EXPECT_EQ(glyphs.first().Name, u"adjust"_s);
    EXPECT_EQ(glyphs.last().Name, u"youtube-square"_s);
    int aliases = 0;
    for (const TIcon &glyph : glyphs) {
        SCOPED_TRACE(glyph.Name.toStdString());
        aliases += glyph.Name.endsWith(u" (alias)"_s);
        // Every glyph is one of the font's private code points.
        EXPECT_GE(glyph.ch, 0xF000u);
        EXPECT_LE(glyph.ch, 0xF2FFu);
    }
    EXPECT_EQ(aliases, 74);

    const struct
    {
        QString name;
        char32_t ch;
    } cases[] = {
        {u"adjust"_s, 0xF042},
        {u"envelope"_s, 0xF0E0},
        {u"heart"_s, 0xF004},
        {u"home"_s, 0xF015},
        {u"line-chart"_s, 0xF201},
        {u"link"_s, 0xF0C1},
        {u"phone"_s, 0xF095},
        {u"star"_s, 0xF005},
        {u"youtube-square"_s, 0xF166},
        {u"pied-piper"_s, 0xF2AE},
        {u"car"_s, 0xF1B9},
        // An alias has the code point of its glyph.
        {u"automobile"_s, 0xF1B9},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const int place = IconGlyphIndex(c.name);
        ASSERT_GE(place, 0);
        EXPECT_EQ(glyphs[place].ch, c.ch);
    }
    // Places count from 0, the alias suffix counts for nothing, an unknown name has none.
    EXPECT_EQ(IconGlyphIndex(u"youtube-square"_s), 592);
    EXPECT_EQ(IconGlyphIndex(u"adjust"_s), 0);
    EXPECT_EQ(IconGlyphIndex(u"automobile (alias)"_s), IconGlyphIndex(u"automobile"_s));
    EXPECT_EQ(IconGlyphIndex(u"no-such-glyph"_s), -1);
    EXPECT_EQ(IconGlyphClass(u"automobile (alias)"_s), u"automobile"_s);
    EXPECT_EQ(IconGlyphClass(u"car"_s), u"car"_s);
}

class DialogBrowseIconTest : public TempHomeTest
{
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        ProgramServices().Settings().EraseSection(u"DlgBrowseIcon"_s);
    }
    void TearDown() override
    {
        ClearModalAnswers();
        ProgramServices().Settings().EraseSection(u"DlgBrowseIcon"_s);
    }
    static QString glyphSegment(const QString &classes)
    {
        return WriteSegment(QxSegments::IcoFont, classes);
    }
    // The name of the selected glyph, as listed; empty for none.
    static QString selectedGlyph(const TQxDialogBrowseIcon &dialog)
    {
        const QList<QListWidgetItem *> items = dialog.lvwFA->selectedItems();
        if (items.isEmpty())
            return {};
        return IconGlyphs().value(items.first()->data(Qt::UserRole).toInt() - 1).Name;
    }
    static QString entry(const QComboBox *list) { return EntryName(list->currentText()); }
    // Clicks (or double-clicks) the glyph of the name in the list, as the user would.
    static void clickGlyph(TQxDialogBrowseIcon &dialog, const QString &name, bool twice = false)
    {
        QListWidgetItem *item = dialog.lvwFA->item(IconGlyphIndex(name));
        ASSERT_TRUE(item);
        // The list lays its items out once it is shown; a click needs their places.
        dialog.lvwFA->doItemsLayout();
        dialog.lvwFA->scrollToItem(item);
        const QPoint at = dialog.lvwFA->visualItemRect(item).center();
        // A double click is a click followed by the second press.
        QTest::mouseClick(dialog.lvwFA->viewport(), Qt::LeftButton, {}, at);
        if (twice)
            QTest::mouseDClick(dialog.lvwFA->viewport(), Qt::LeftButton, {}, at);
    }

    TQxEditorHookScope hooks;
};

TEST_F(DialogBrowseIconTest, OpeningShowsTheIconItWasOpenedOn)
{
    // A glyph with size and position: all three chosen, and the icon can be removed.
    TQxDialogBrowseIcon home(nullptr, glyphSegment(u"fa fa-home fa-5x pull-right"_s), false);
    EXPECT_EQ(home.windowTitle(), u"Select an Icon"_s);
    EXPECT_EQ(selectedGlyph(home), u"home"_s);
    EXPECT_EQ(entry(home.cbxFAIconSize), u"5x"_s);
    EXPECT_EQ(entry(home.cbxIconPos), u"Top right"_s);
    EXPECT_EQ(home.FOriginalPos, 2);
    EXPECT_TRUE(home.FFormerIconFont);
    EXPECT_TRUE(home.rbtIcon->isChecked());
    EXPECT_TRUE(home.btnNoIcon->isVisibleTo(&home));
    EXPECT_EQ(home.btnOK->text(), u"Update icon"_s);
    EXPECT_TRUE(home.btnOK->isEnabled());

    // A symbol with its size digit: the symbol list, the symbol and the size.
    TQxDialogBrowseIcon star(nullptr, WriteSegment(QxSegments::Symbol, u"\u26053"_s), false);
    EXPECT_TRUE(star.rbtSymbol->isChecked());
    EXPECT_TRUE(star.lvwSymbols->isVisibleTo(&star));
    EXPECT_FALSE(star.lvwFA->isVisibleTo(&star));
    ASSERT_EQ(star.lvwSymbols->selectedItems().size(), 1);
    EXPECT_EQ(star.lvwSymbols->selectedItems().first()->text(), u"\u2605"_s);
    EXPECT_EQ(entry(star.cbxFAIconSize), u"3x"_s);
    EXPECT_EQ(star.lvwSymbols->count(), IconSymbols.size());
    EXPECT_TRUE(star.btnNoIcon->isVisibleTo(&star));

    // Nothing: nothing to remove, and nothing to insert until a glyph is chosen.
    TQxDialogBrowseIcon none(nullptr, QString(), false);
    EXPECT_FALSE(none.btnNoIcon->isVisibleTo(&none));
    EXPECT_EQ(none.btnOK->text(), u"Insert icon"_s);
    EXPECT_FALSE(none.btnOK->isEnabled());
    EXPECT_TRUE(selectedGlyph(none).isEmpty());
    none.show();
    clickGlyph(none, u"heart"_s);
    EXPECT_EQ(selectedGlyph(none), u"heart"_s);
    EXPECT_TRUE(none.btnOK->isEnabled());

    // Inside a link: no colour and no position, but the alignment.
    TQxDialogBrowseIcon link(nullptr, glyphSegment(u"fa fa-star"_s), true);
    EXPECT_FALSE(link.nklColor->isVisibleTo(&link));
    EXPECT_FALSE(link.cbxIconPos->isVisibleTo(&link));
    EXPECT_TRUE(link.cbxIconAlign->isVisibleTo(&link));
    EXPECT_EQ(entry(link.cbxIconAlign), u"Left"_s);
    EXPECT_EQ(link.nklColor->Selected(), clAutomatic);
}

TEST_F(DialogBrowseIconTest, AGlyphGivesItsClassesAndOpensSelectedAgain)
{
    InstallEditorDialogs();
    // Chosen by a double click at the normal size and the cursor position: the bare classes.
    // An alias gives the class of its name, which the font knows; the listed suffix is none.
    const struct
    {
        QString name, classes;
    } cases[] = {
        {u"home"_s, u"fa fa-home"_s},
        {u"automobile (alias)"_s, u"fa fa-automobile"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        QueueModalAnswer([&c](QDialog &dialog) {
            clickGlyph(dynamic_cast<TQxDialogBrowseIcon &>(dialog), c.name, true);
        });
        TQxDialogBrowseIconArgs args;
        const TQxDialogBrowseIconResult result = OpenDialogBrowseIcon(args);
        EXPECT_TRUE(result.IsOK());
        EXPECT_EQ(result.FSelIcon, c.classes);
        EXPECT_TRUE(result.FSelSymbol.isEmpty());
        EXPECT_TRUE(result.FSelColor.isEmpty());

        TQxDialogBrowseIcon again(nullptr, glyphSegment(result.FSelIcon), false);
        EXPECT_EQ(selectedGlyph(again), c.name);
    }

    // A size and a position join the classes, and are remembered for the next icon.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogBrowseIcon &>(dialog);
        d.cbxFAIconSize->setCurrentIndex(2);
        d.cbxIconPos->setCurrentIndex(1);
        d.lvwFA->item(IconGlyphIndex(u"phone"_s))->setSelected(true);
        d.btnOK->click();
    });
    const TQxDialogBrowseIconResult sized = OpenDialogBrowseIcon({});
    EXPECT_EQ(sized.FSelIcon, u"fa fa-phone fa-2x pull-left"_s);
    EXPECT_EQ(ProgramServices().Settings().ReadInteger(u"DlgBrowseIcon"_s, u"LastSize"_s, 0), 2);
    EXPECT_EQ(ProgramServices().Settings().ReadInteger(u"DlgBrowseIcon"_s, u"LastPos"_s, 0), 1);

    // A symbol with a size: the symbol and its CSS size, no classes.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogBrowseIcon &>(dialog);
        d.rbtSymbol->click();
        d.cbxFAIconSize->setCurrentIndex(1);
        d.lvwSymbols->item(0)->setSelected(true);
        d.btnOK->click();
    });
    const TQxDialogBrowseIconResult symbol = OpenDialogBrowseIcon({});
    EXPECT_EQ(symbol.FSelSymbol, IconSymbols.left(1));
    EXPECT_EQ(symbol.FSymbolSize, u"1.33em"_s);

    // "No icon" empties the choice; Cancel answers nothing.
    QueueModalAnswer(
        [](QDialog &dialog) { dynamic_cast<TQxDialogBrowseIcon &>(dialog).btnNoIcon->click(); });
    TQxDialogBrowseIconArgs removal;
    removal.AIcon = glyphSegment(u"fa fa-home"_s) + u"<QXTI-STYLE>color:#ff0000</QXTI-STYLE>"_s;
    const TQxDialogBrowseIconResult removed = OpenDialogBrowseIcon(removal);
    EXPECT_TRUE(removed.IsOK());
    EXPECT_TRUE(removed.FSelIcon.isEmpty());
    EXPECT_TRUE(removed.FSelColor.isEmpty());
    EXPECT_TRUE(removed.FFormerIconFont);
    QueueModalAnswer(
        [](QDialog &dialog) { dynamic_cast<TQxDialogBrowseIcon &>(dialog).btnCancel->click(); });
    EXPECT_FALSE(OpenDialogBrowseIcon(removal).IsOK());
}

TEST_F(DialogBrowseIconTest, BrowseClosesWithThePictureFile)
{
    InstallEditorDialogs();
    const QString picture = filePath(u"icon.png"_s);
    QDir().mkpath(dir());
    {
        QFile file(picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        ASSERT_TRUE(image.save(&file, "PNG"));
    }
    // Opened on a symbol: the picture replaces it.
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogBrowseIcon &>(dialog);
        EXPECT_TRUE(d.sbtBrowseIcon->isEnabled());
        d.cbxIconPos->setCurrentIndex(2);
        d.sbtBrowseIcon->click();
    });
    QString title;
    QueueModalAnswer([&title, picture](QDialog &dialog) {
        auto &files = dynamic_cast<QFileDialog &>(dialog);
        title = files.windowTitle();
        auto *name = files.findChild<QLineEdit *>(u"fileNameEdit"_s);
        ASSERT_TRUE(name);
        files.setDirectory(QFileInfo(picture).absolutePath());
        name->setText(QFileInfo(picture).fileName());
        static_cast<QDialog &>(files).accept();
    });
    TQxDialogBrowseIconArgs args;
    args.AIcon = WriteSegment(QxSegments::Symbol, u"\u2605"_s);
    const TQxDialogBrowseIconResult result = OpenDialogBrowseIcon(args);
    EXPECT_EQ(title, u"Select an icon file"_s);
    EXPECT_TRUE(result.IsOK());
    EXPECT_EQ(result.FSelIcon, QFileInfo(picture).absoluteFilePath());
    EXPECT_EQ(result.FSelPos, u"pull-right"_s);
    EXPECT_TRUE(result.FSelSymbol.isEmpty());
    EXPECT_EQ(ProgramServices().Settings().ReadString(u"DlgBrowseIcon"_s, u"LastOpenDir"_s, {}),
              QFileInfo(picture).absolutePath());

    // An own picture it was opened on is kept by OK; choosing a glyph unticks it.
    TQxDialogBrowseIcon own(nullptr, WriteSegment(QxSegments::IcoFile, u"MEDIA_UID_abc"_s), false);
    EXPECT_TRUE(own.chkUseIconFile->isChecked());
    EXPECT_TRUE(own.btnNoIcon->isVisibleTo(&own));
    EXPECT_TRUE(own.btnOK->isEnabled());
    own.lvwFA->item(0)->setSelected(true);
    EXPECT_FALSE(own.chkUseIconFile->isChecked());
}

TEST_F(DialogBrowseIconTest, TheHookHidesWhatTheCallerHasNoUseForAndAnswersTheAlignment)
{
    InstallEditorDialogs();
    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogBrowseIcon &>(dialog);
        EXPECT_FALSE(d.sbtBrowseIcon->isVisibleTo(&d));
        EXPECT_FALSE(d.chkUseIconFile->isVisibleTo(&d));
        EXPECT_FALSE(d.cbxIconPos->isVisibleTo(&d));
        EXPECT_TRUE(d.cbxIconAlign->isVisibleTo(&d));
        EXPECT_EQ(EntryName(d.cbxIconAlign->currentText()), u"Right"_s);
        d.lvwFA->item(0)->setSelected(true);
        d.btnOK->click();
    });
    TQxDialogBrowseIconArgs args;
    args.AInsideLink = true;
    args.AHideOwnFile = true;
    args.AHidePosition = true;
    args.AAlignment = u"right"_s;
    const TQxDialogBrowseIconResult result = OpenDialogBrowseIcon(args);
    EXPECT_EQ(result.FSelIcon, u"fa fa-adjust"_s);
    EXPECT_EQ(result.FAlignment, u"right"_s);
    // Inside a link the choices are the caller's: nothing is remembered for the next icon.
    EXPECT_EQ(ProgramServices().Settings().ReadInteger(u"DlgBrowseIcon"_s, u"LastSize"_s, -1), -1);

    QueueModalAnswer([](QDialog &dialog) {
        auto &d = dynamic_cast<TQxDialogBrowseIcon &>(dialog);
        EXPECT_FALSE(d.cbxIconAlign->isVisibleTo(&d));
        d.btnCancel->click();
    });
    args.AHideAlignment = true;
    EXPECT_FALSE(OpenDialogBrowseIcon(args).IsOK());
}

TEST_F(DialogBrowseIconTest, TheLastSizeAndColourOpenTheNextIcon)
{
    TCustomIniFile &settings = ProgramServices().Settings();
    settings.WriteInteger(u"DlgBrowseIcon"_s, u"LastSize"_s, 4);
    settings.WriteInteger(u"DlgBrowseIcon"_s, u"LastColor"_s, 0x00FF00);
    // A symbol without its size digit, and nothing at all, open at the last size and colour.
    for (const QString &icon : {WriteSegment(QxSegments::Symbol, u"\u2605"_s), QString()}) {
        SCOPED_TRACE(icon.toStdString());
        TQxDialogBrowseIcon dialog(nullptr, icon, false);
        EXPECT_EQ(EntryName(dialog.cbxFAIconSize->currentText()), u"4x"_s);
        EXPECT_EQ(dialog.nklColor->Selected(), 0x00FF00);
    }
    // The icon's own colour wins over the last one.
    TQxDialogBrowseIcon own(
        nullptr, glyphSegment(u"fa fa-home"_s) + WriteSegment(QxSegments::Color, u"#ff0000"_s),
        false);
    EXPECT_EQ(own.nklColor->Selected(), 0x0000FF);
    EXPECT_EQ(EntryName(own.cbxFAIconSize->currentText()), u"normal"_s);
}

TEST_F(DialogBrowseIconTest, ColoursShowInTheListsAndAVeryLightOneOnGrey)
{
    TQxDialogBrowseIcon dialog(nullptr, QString(), false);
    const QColor usual = dialog.palette().color(QPalette::Base);
    const struct
    {
        TColor colour;
        bool grey;
    } cases[] = {{0x0000FF, false}, {0xEEFFFF, true}, {clAutomatic, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.colour);
        dialog.nklColor->SetSelected(c.colour);
        for (const QListWidget *list : {dialog.lvwFA, dialog.lvwSymbols})
            EXPECT_EQ(list->palette().color(QPalette::Base),
                      c.grey ? QColor(128, 128, 128) : usual);
    }
    dialog.nklColor->SetSelected(0x0000FF);
    EXPECT_EQ(dialog.lvwFA->palette().color(QPalette::Text), QColor(255, 0, 0));
}

TEST_F(DialogBrowseIconTest, TheIconFontLivesAsLongAsTheDialog)
{
    ASSERT_FALSE(QFontDatabase::families().contains(u"FontAwesome"_s))
        << "the system's own fonts must not hold the icon font for this test";
    {
        TQxDialogBrowseIcon dialog(nullptr, QString(), false);
        EXPECT_EQ(dialog.IconFontFamily(), u"FontAwesome"_s);
        EXPECT_TRUE(QFontDatabase::families().contains(u"FontAwesome"_s));
        EXPECT_EQ(dialog.lvwFA->font().family(), u"FontAwesome"_s);
    }
    EXPECT_FALSE(QFontDatabase::families().contains(u"FontAwesome"_s));
}

// The home page of the build site in the design view, with the program's own icon picker.
class BrowseIconInPageTest : public EditorDialogsPageTest
{
protected:
    // The inline editor open on the text paragraph, the caret at the end of its text.
    void openEditor()
    {
        run(u"var el = $(document.getElementById('p-text')).find('.ptext')[0];"
            u"el.innerHTML = 'Call us'; doCKEdit(el); 1"_s);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return run(u"!!activeEditor && activeEditor.status == 'ready'"_s).toBool(); },
            20000));
        run(u"var ed = activeEditor; ed.focus(); var r = ed.createRange();"
            u"r.moveToElementEditEnd(ed.editable()); r.select(); 1"_s);
    }
};

// The toolbar's buttons work by the mouse although the page runs no inline handler; a copy of
// a button's handler outside the editor's toolbar runs nothing.
TEST_F(BrowseIconInPageTest, TheToolbarsIconButtonOpensThePickerByTheMouse)
{
    ASSERT_NO_FATAL_FAILURE(openEditor());
    const QString button = u"document.querySelector('.cke_button__zanvoicon')"_s;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return run(u"(function(){var b="_s + button +
                       u";return !!b && b.getBoundingClientRect().width > 0;})()"_s)
                .toBool();
        },
        10000));
    int asked = 0;
    QueueModalAnswer([&asked](QDialog &dialog) {
        ++asked;
        dialog.reject();
    });
    // The handler copied onto an element of the page itself.
    run(u"var fake = document.createElement('a'); fake.className = 'cke_button';"
        u"fake.setAttribute('onclick', "_s +
        button +
        u".getAttribute('onclick'));"
        u"document.body.appendChild(fake); fake.click(); 1"_s);
    QTest::qWait(300);
    EXPECT_EQ(asked, 0);

    const QVariantList at = run(u"(function(){var r="_s + button +
                                u".getBoundingClientRect();"
                                u"return [r.left + r.width / 2, r.top + r.height / 2];})()"_s)
                                .toList();
    ASSERT_EQ(at.size(), 2);
    QWidget *proxy = frame->PreviewView()->focusProxy();
    ASSERT_NE(proxy, nullptr);
    QTest::mouseClick(proxy, Qt::LeftButton, {}, QPoint(at[0].toInt(), at[1].toInt()));
    EXPECT_TRUE(QTest::qWaitFor([&] { return asked == 1; }, 10000));
}

TEST_F(BrowseIconInPageTest, TheInlineEditorsIconCommandInsertsTheChosenGlyph)
{
    ASSERT_NO_FATAL_FAILURE(openEditor());

    bool asked = false;
    QueueModalAnswer([&asked](QDialog &dialog) {
        auto *picker = dynamic_cast<TQxDialogBrowseIcon *>(&dialog);
        ASSERT_TRUE(picker);
        asked = true;
        picker->lvwFA->item(IconGlyphIndex(u"phone"_s))->setSelected(true);
        picker->btnOK->click();
    });
    run(u"activeEditor.execCommand('zanvoIcon'); 1"_s);
    EXPECT_TRUE(asked);
    const QString html = run(u"activeEditor.editable().$.innerHTML"_s).toString();
    EXPECT_TRUE(run(u"!!activeEditor.editable().$.querySelector('i.fa.fa-phone')"_s).toBool())
        << html.toStdString();
    EXPECT_TRUE(html.contains(u"Call us"_s)) << html.toStdString();
    // Exactly the glyph's classes: no position class left over, no stray blank.
    EXPECT_EQ(
        run(u"activeEditor.editable().$.querySelector('i.fa').getAttribute('class')"_s).toString(),
        u"fa fa-phone"_s);
}

} // namespace fqxDialogBrowseIcon_test
