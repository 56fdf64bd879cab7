/*
 * Drives the quick theme page through its real widgets and checks what reaches the site's
 * settings, the theme's styles and the preview. The fixture puts a recording preview and a reload
 * counter where the design page would be, so a test can tell a text sent as script from a full
 * page reload. A typical test stores settings, clears the modified marks, fills the page with
 * showQuick and then types or clicks. The order matters, since the page shows what was stored when
 * it was last filled. Several tests also open the full editor, because both pages edit the same
 * logo, slide and share box settings.
 */
#include "editor/theme/fqxThemeQuickPanels.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKXML.h"
#include "app/fqxMainForm.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "app/sNKLabel.h"
#include "editor/theme/fqxThemeFontEditors.h"
#include "editor/theme/fqxThemeOptionEditors.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/theme/fqxThemeTree.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "model/uqxSite.h"
#include "settings/uqxSettings.h"
#include "theme/uqxTheme.h"

#include "support/MessageAnswers.h"
#include "support/ThemeEditorFixture.h"
#include "support/ThemeFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSlider>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <array>

namespace fqxThemeQuickPanels_test {

using namespace Qt::StringLiterals;

// The quick page of the build site's default theme without a design page: the theme sends what
// it would show to a recording preview, and the step's reloads are counted.
class ThemeQuickPanelsTest : public ThemeEditorTest
{
protected:
    // The base set-up has to run first, because frame and its quick panels are read right after
    // it. The reload callback is replaced by a counter, so nothing is really reloaded and reloads
    // tells how often the page asked for it.
    void SetUp() override
    {
        ThemeEditorTest::SetUp();
        quick = frame->FQuickPanels;
        ASSERT_NE(quick, nullptr);
        quick->FHost.ReloadPage = [this] { ++reloads; };
        theme().BindView(&preview);
    }
    void TearDown() override
    {
        // The preview is a member of this fixture, so the theme lets go of it before the base
        // tear-down runs. Without a form the unbinding is skipped.
        if (form)
            theme().BindView(nullptr);
        ThemeEditorTest::TearDown();
    }

    // Shows the quick page, filled.
    void showQuick()
    {
        // This call also fills the panels again when the quick page is already showing, which the
        // tests that call showQuick repeatedly rely on. A failed assertion leaves just this
        // helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE.
        frame->SetThemeEditMode(true, true);
        ASSERT_EQ(frame->pgcEditor->currentWidget(), frame->tabEditThemeQuick);
    }
    bool stored(const QxSettings::TRow<QxSettings::TKind::Bool> &row)
    {
        return QxSettings::Get(site(), row);
    }
    // Clears the marks of site and theme, so that a mark seen later comes from the step under test
    // and not from the preparation. Calling it before showQuick includes the filling of the page
    // in that check.
    void unmark()
    {
        site().SetModified(false);
        theme().SetModified(false);
    }
    TQxThemeFontEditors &fonts() { return *frame->FFontEditors; }
    TQxThemeOptionEditors &options() { return *frame->FOptionEditors; }

    TQxThemeQuickPanels *quick = nullptr;
    RecordingPreview preview;
    int reloads = 0;
};

TEST_F(ThemeQuickPanelsTest, ASiteWithoutLogoShowsTheDefaultsAndStaysUnchanged)
{
    // With the whole logo tag gone, the texts expected below can come only from the defaults. The
    // tag must still be absent at the end, so reading a default may not create it.
    site().FXMLData->DeleteTag(u"site.themedata.logo"_s);
    // The full page's slide fields keep nothing of an earlier slide.
    p().edtSlideTitle->setText(u"Old"_s);
    unmark();
    ASSERT_NO_FATAL_FAILURE(showQuick());

    EXPECT_EQ(quick->edtLogoLTQ->text(), u"Web"_s);
    EXPECT_EQ(quick->edtLogoRTQ->text(), u"Site"_s);
    EXPECT_EQ(quick->edtLogoSloganQ->text(), u"Powered by Zanvo"_s);
    EXPECT_TRUE(quick->chkHideSloganOnPhonesQ->isChecked());
    EXPECT_TRUE(quick->chkHideLogoOnPhonesQ->isHidden());
    EXPECT_FALSE(fonts().sbtLogoSloganFontMobileSZQ->isEnabled());
    EXPECT_TRUE(p().edtSlideTitle->text().isEmpty());
    EXPECT_FALSE(p().edtSlideTitle->isEnabled());
    EXPECT_FALSE(p().mmoSlideText->isEnabled());

    EXPECT_EQ(site().FXMLData->FindTag(u"site.themedata.logo"_s), nullptr);
    EXPECT_FALSE(site().Modified());
    EXPECT_FALSE(theme().FModified);
    // The filling guard has to be down again afterwards. If it stayed up, later edits would be
    // taken for filling and would write nothing.
    EXPECT_FALSE(frame->FUpdating);
    EXPECT_EQ(reloads, 0);
}

TEST_F(ThemeQuickPanelsTest, TheSloganPhoneFlagEnablesItsStoredPhoneSize)
{
    // A stored phone size makes the edit field show in place of the button. Whether the two can be
    // used is a separate matter, decided by the phone flag, which starts off here so that the
    // field is enabled.
    theme().SetStyle(u"#logo #logo-sl"_s, u"-qxmobile-font-size"_s, u"12px"_s);
    QxSettings::Set(site(), TQxSite::kRowHideSloganOnPhones, false);
    unmark();
    ASSERT_NO_FATAL_FAILURE(showQuick());
    QLineEdit *phoneSize = fonts().edtLogoSloganFontMobileSZQ;
    QToolButton *phoneButton = fonts().sbtLogoSloganFontMobileSZQ;
    EXPECT_EQ(phoneSize->text(), u"12px"_s);
    EXPECT_FALSE(phoneSize->isHidden());
    EXPECT_TRUE(phoneButton->isHidden());
    EXPECT_FALSE(quick->chkHideSloganOnPhonesQ->isChecked());
    EXPECT_TRUE(phoneSize->isEnabled());

    // The click turns the flag from false to true. Both controls must go disabled, including the
    // hidden button, and the change costs one reload.
    quick->chkHideSloganOnPhonesQ->click();
    EXPECT_TRUE(stored(TQxSite::kRowHideSloganOnPhones));
    EXPECT_FALSE(phoneSize->isEnabled());
    EXPECT_FALSE(phoneButton->isEnabled());
    EXPECT_TRUE(site().Modified());
    EXPECT_EQ(reloads, 1);
    // The phone size stays as it was.
    EXPECT_EQ(theme().GetStyle(u"#logo #logo-sl"_s, u"-qxmobile-font-size"_s, u"-"_s), u"12px"_s);
}

TEST_F(ThemeQuickPanelsTest, TheHeaderColourShowsOnlyFunctionalColourTexts)
{
    // The same red is given in three spellings: "#ff0000" and "red" leave the box on automatic,
    // while "rgb(255,0,0)" is shown as a colour. Empty text also means automatic.
    const struct
    {
        const char *stored;
        bool automatic;
    } cases[] = {{"#ff0000", true}, {"red", true}, {"", true},
                 {"rgb(255,0,0)", false}, {"hsla(120,50%,50%,0.5)", false}};
    for (const auto &c : cases) {
        // The colour is written to the site behind the page's back, so the page must be filled
        // again for each case.
        QxSettings::Set(site(), TQxSite::kRowFixedHeaderBkgColor, QString::fromLatin1(c.stored));
        ASSERT_NO_FATAL_FAILURE(showQuick());
        EXPECT_EQ(options().nkcFixedHeaderBkgColor->Selected() == clAutomatic, c.automatic)
            << c.stored;
    }
}

TEST_F(ThemeQuickPanelsTest, AQuickLogoEditStoresTheTextsAndLeavesBothPhoneFlags)
{
    // Both stored flags differ from the full page's boxes, which were never filled.
    QxSettings::Set(site(), TQxSite::kRowHideLogoOnPhones, true);
    // Both flags are stored as true while the full page's box is still unchecked. If a quick edit
    // copied the full page's boxes into the site, the flags would turn false and the checks after
    // the typing would fail.
    QxSettings::Set(site(), TQxSite::kRowHideSloganOnPhones, true);
    ASSERT_FALSE(p().chkHideLogoOnPhones->isChecked());
    unmark();
    ASSERT_NO_FATAL_FAILURE(showQuick());

    // While the panels are filled, a change writes nothing.
    {
        // Raises the guard for this block and restores it at the end. The widgets still change
        // under the keystroke and the click, so the page is filled again afterwards to bring them
        // back to the stored values.
        const QScopedValueRollback<bool> updating(frame->FUpdating, true);
        QTest::keyClicks(quick->edtLogoRTQ, u"?"_s);
        quick->chkHideSloganOnPhonesQ->click();
    }
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowLogoRightText), u"Site"_s);
    EXPECT_TRUE(stored(TQxSite::kRowHideSloganOnPhones));
    EXPECT_FALSE(site().Modified());
    EXPECT_TRUE(preview.scripts.isEmpty());
    ASSERT_NO_FATAL_FAILURE(showQuick());

    // Moves the cursor behind the text without selecting it, so the typed character is appended
    // and "Web" becomes "Web!".
    quick->edtLogoLTQ->end(false);
    QTest::keyClicks(quick->edtLogoLTQ, u"!"_s);
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowLogoLeftText), u"Web!"_s);
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowLogoRightText), u"Site"_s);
    EXPECT_TRUE(stored(TQxSite::kRowHideLogoOnPhones));
    EXPECT_TRUE(stored(TQxSite::kRowHideSloganOnPhones));
    EXPECT_TRUE(site().Modified());
    // One keystroke gives one script, for the left text alone. The right text and the slogan are
    // not sent again, and no reload is needed.
    EXPECT_EQ(preview.scripts, QStringList{uR"js($("#logo-lt").text("Web!");)js"_s});
    EXPECT_EQ(reloads, 0);

    // The full page writes its boxes, and a box reloads the page.
    preview.scripts.clear();
    // Selecting the logo fills the full page's boxes from the stored flags. From then on it does
    // no harm that an edit there writes the boxes too.
    ASSERT_NO_FATAL_FAILURE(select(u"logo"_s));
    EXPECT_TRUE(p().chkHideLogoOnPhones->isChecked());
    p().edtLogoSlogan->selectAll();
    QTest::keyClicks(p().edtLogoSlogan, u"Hi"_s);
    EXPECT_EQ(QxSettings::Get(site(), TQxSite::kRowLogoSlogan), u"Hi"_s);
    // Two keystrokes may send a script each, so the last one is compared, which carries the
    // finished text.
    EXPECT_EQ(preview.scripts.last(), uR"js($("#logo-sl").text("Hi");)js"_s);
    p().chkHideLogoOnPhones->click();
    EXPECT_FALSE(stored(TQxSite::kRowHideLogoOnPhones));
    EXPECT_TRUE(stored(TQxSite::kRowHideSloganOnPhones));
    EXPECT_EQ(reloads, 1);
}

TEST_F(ThemeQuickPanelsTest, SwitchingTheLanguageReloadsTheLogoTexts)
{
    const QString second = SiteBuild::kSecondLanguage;
    // Logo texts are stored for the language set here. The second language gets "Wib" first, then
    // the site goes back to its main language for "Main", so that the page opens with the main
    // text.
    site().SetFMLVars(second, false);
    QxSettings::Set(site(), TQxSite::kRowLogoLeftText, u"Wib"_s);
    site().SetFMLVars(site().SiteISO639Code(), false);
    QxSettings::Set(site(), TQxSite::kRowLogoLeftText, u"Main"_s);
    go(1);
    ASSERT_NO_FATAL_FAILURE(showQuick());
    ASSERT_EQ(quick->edtLogoLTQ->text(), u"Main"_s);

    QComboBox *languages = form->cbxLangs;
    const auto chooseLanguage = [&](const QString &code) {
        // The entries end in an equals sign and the code. Searching with the sign keeps a code
        // from matching the tail of some longer word.
        const int at = languages->findText(u'=' + code, Qt::MatchEndsWith);
        ASSERT_GE(at, 0) << code.toStdString();
        choose(languages, at);
        QCoreApplication::processEvents();
    };
    ASSERT_NO_FATAL_FAILURE(chooseLanguage(second));
    EXPECT_EQ(frame->pgcEditor->currentWidget(), frame->tabEditThemeQuick);
    EXPECT_EQ(quick->edtLogoLTQ->text(), u"Wib"_s);
    // A language without its own text shows the main one.
    EXPECT_EQ(quick->edtLogoRTQ->text(), u"Site"_s);
    ASSERT_NO_FATAL_FAILURE(chooseLanguage(site().SiteISO639Code()));
    EXPECT_EQ(quick->edtLogoLTQ->text(), u"Main"_s);
}

TEST_F(ThemeQuickPanelsTest, CancelDropsTheShiftAndSaveKeepsIt)
{
    theme().SetStyle(u"#page"_s, u"color"_s, u"hsl(200,50%,50%)"_s);
    ASSERT_NO_FATAL_FAILURE(showQuick());
    int shifts = 0;
    std::array<int, 3> last{};
    // The replacement records the values and still performs the shift, so the styles compared
    // later are really shifted ones.
    options().FShiftHSL = [&](TQxTheme &shifted, int dH, int dS, int dL) {
        ++shifts;
        last = {dH, dS, dL};
        shifted.ShiftHSL(dH, dS, dL, false);
    };
    // Moves the hue bar and waits for the shift, which need not have happened when setValue
    // returns. Comparing with the count taken before keeps an earlier shift from ending the wait
    // too soon.
    const auto shift = [&] {
        const int before = shifts;
        options().tbH->setValue(30);
        ASSERT_TRUE(QTest::qWaitFor([&] { return shifts > before; }, 3000));
        ASSERT_FALSE(options().btnApplyColors->isHidden());
    };
    // The state that both cancelling and saving must leave: bars at zero and both buttons hidden,
    // so nothing is pending.
    const auto atRest = [&] {
        for (QSlider *bar : {options().tbH, options().tbS, options().tbL})
            EXPECT_EQ(bar->value(), 0) << bar->objectName().toStdString();
        EXPECT_TRUE(options().btnApplyColors->isHidden());
        EXPECT_TRUE(options().btnResetColors->isHidden());
    };
    const QStringList css = theme().FCssIni->GetStrings();

    unmark();
    ASSERT_NO_FATAL_FAILURE(shift());
    // Cancelling passes a shift of 0, 0, 0. The style lines must then equal the copy taken before
    // the first shift, with neither theme nor site marked as changed.
    options().btnResetColors->click();
    EXPECT_EQ(last, (std::array<int, 3>{0, 0, 0}));
    atRest();
    EXPECT_EQ(theme().FCssIni->GetStrings(), css);
    EXPECT_FALSE(theme().FModified);
    EXPECT_FALSE(site().Modified());

    ASSERT_NO_FATAL_FAILURE(shift());
    // Taken before the click, so neither applying nor the returning bars may call the shift once
    // more. Hue 200 moved by 30 is stored as 230.
    const int shown = shifts;
    options().btnApplyColors->click();
    atRest();
    EXPECT_EQ(theme().GetStyle(u"#page"_s, u"color"_s, QString()), u"hsl(230,50%,50%)"_s);
    EXPECT_TRUE(theme().FModified);
    // The bars going back to 0 shift nothing again.
    QTest::qWait(500);
    EXPECT_EQ(shifts, shown);
}

TEST_F(ThemeQuickPanelsTest, TheLogoPictureIsRefusedUnlessItDecodes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The name ends in .png but the content is plain text, so the refusal has to come from reading
    // the file and not from its suffix.
    const QString fake = dir.filePath(u"fake.png"_s);
    {
        QFile file(fake);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a picture");
    }
    const QString real = dir.filePath(u"logo.png"_s);
    QImage image(20, 10, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(real));
    QString chosen;
    // Stands in for the file dialog. It reads chosen at the time of the call, so each step sets
    // chosen before it clicks.
    quick->FHost.ChoosePicture = [&](const QString &) { return chosen; };
    const auto logo = [&](const char *prop) {
        // The fallback "-" tells a property that is absent from one that is stored.
        return theme().GetStyle(u"#logo"_s, QString::fromLatin1(prop), u"-"_s);
    };
    const QString background = logo("background");

    chosen = fake;
    QStringList messages;
    AnswerMessageBox(QMessageBox::Ok, &messages);
    quick->btnChangeLogoPic->click();
    EXPECT_EQ(messages, QStringList{u"Your picture file is not recognized"_s});
    EXPECT_EQ(logo("background"), background);

    chosen = real;
    quick->btnChangeLogoPic->click();
    EXPECT_TRUE(logo("background").contains(u"url("_s)) << logo("background").toStdString();
    // The picture is 20 pixels wide and the padding comes to 36, which is 16 more, so the text
    // starts to the right of the picture.
    EXPECT_EQ(logo("padding-left"), u"36px"_s);

    quick->btnRemoveLogoPic->click();
    EXPECT_EQ(logo("background"), u"-"_s);
    EXPECT_EQ(logo("padding-left"), u"-"_s);
}

TEST_F(ThemeQuickPanelsTest, TheMoreLinksShowTheirElementInTheFullEditor)
{
    go(1);
    ASSERT_NO_FATAL_FAILURE(showQuick());
    ASSERT_NE(quick->nklMoreSliderQ, nullptr);
    // The first link is tried through its signal, which also proves that it is connected. The
    // share box link below is tried by calling its handler directly.
    emit quick->nklMoreSliderQ->Clicked();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->pgcEditor->currentWidget(), frame->tabEditTheme);
    EXPECT_EQ(frame->FThemeTree->SelectedElement(), TQxTheme::GetElementIdx(u"slider"_s));
    EXPECT_EQ(p().pgcStyle->currentWidget(), p().tabSlider);
    EXPECT_TRUE(QxSettings::ThemeEditing());

    // Back to the quick page first, so that the second link has to switch the page itself.
    ASSERT_NO_FATAL_FAILURE(showQuick());
    quick->nklMoreShareboxQClick(quick->nklMoreShareboxQ);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->pgcEditor->currentWidget(), frame->tabEditTheme);
    EXPECT_EQ(frame->FThemeTree->SelectedElement(), TQxTheme::GetElementIdx(u"sharebox"_s));
    EXPECT_EQ(p().pgcStyle->currentWidget(), p().tabSharebox);
}

} // namespace fqxThemeQuickPanels_test
