#include "editor/theme/fqxThemeFontEditors.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKZipUnzip.h"
#include "SharedUni/widgets/sNKHTMLText.h"
#include "app/fqxDialogSME.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/theme/fqxThemeTree.h"
#include "theme/uqxTheme.h"
#include "theme/uqxThemeCssCodec.h"

#include "support/FileBytes.h"
#include "support/MessageAnswers.h"
#include "support/TopicsStepFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace fqxThemeFontEditors_test {

using namespace Qt::StringLiterals;

// The row of the element table with that selector.
int Row(const QString &selector)
{
    for (int i = 1; i <= TQxTheme::ElementCount; ++i)
        if (TQxTheme::GetElementSelector(i) == selector)
            return i;
    return 0;
}

// The full theme editor of the build site's default theme, without a design page: what the
// editors ask of the page (a web font, a reload) is recorded instead, since a web font would be
// fetched from the font service.
class ThemeFontEditorsTest : public TopicsStepTest
{
protected:
    void SetUp() override
    {
        TopicsStepTest::SetUp();
        editors = frame->FFontEditors;
        ASSERT_NE(editors, nullptr);
        editors->FHost.LoadWebFont = [this](const QString &fontFamilies) { loaded << fontFamilies; };
        editors->FHost.ReloadPage = [this] { ++reloads; };
        // What the opening of the site left queued (the tree's own refresh) runs first.
        QCoreApplication::processEvents();
        frame->RefreshThemeTree();
        frame->SetThemeEditMode(false, false);
    }
    void TearDown() override
    {
        ClearModalAnswers();
        TopicsStepTest::TearDown();
    }

    TQxThemeStylePages &pages() { return *frame->FThemePages; }
    TQxTheme &theme() { return *site().FNewTheme; }
    void select(const QString &selector)
    {
        const int row = Row(selector);
        ASSERT_GT(row, 0) << selector.toStdString();
        ASSERT_TRUE(frame->FThemeTree->SelectElement(row)) << selector.toStdString();
        ASSERT_EQ(frame->GetSelectedElementSelector(), selector);
    }
    QString style(const QString &prop)
    {
        return theme().GetStyle(frame->GetSelectedElementSelector(), prop, u"-"_s);
    }
    QString webFont(const QString &selector)
    {
        return theme().FCssIni->ReadString(u"WEBFONTS"_s, selector, u"-"_s);
    }
    // Chooses the entry as the user does.
    static void choose(QComboBox *list, const QString &entry)
    {
        const int at = list->findText(entry, Qt::MatchExactly);
        ASSERT_GE(at, 0) << entry.toStdString();
        list->setCurrentIndex(at);
    }
    // Answers the program's message box (the smartphone size's) with OK, keeping its text.
    std::shared_ptr<QString> answerMessage()
    {
        auto text = std::make_shared<QString>();
        QueueModalAnswer([text](QDialog &dialog) {
            auto &box = dynamic_cast<TQxDialogSME &>(dialog);
            *text = box.htmlLabel->Text();
            box.btnOK->click();
        });
        return text;
    }

    TQxThemeFontEditors *editors = nullptr;
    QStringList loaded;
    int reloads = 0;
};

TEST_F(ThemeFontEditorsTest, AWebFontIsRecordedWithTheVariantOfTheWeightAndStyleLists)
{
    select(u"#site"_s);
    // The fill of an element writes nothing back.
    const QStringList before = theme().FCssIni->GetStrings();
    select(u"#mainmenu"_s);
    select(u"#site"_s);
    EXPECT_EQ(theme().FCssIni->GetStrings(), before);

    // A weight chosen with a system font loads no web font.
    choose(pages().cbxFontF, u"'Georgia',serif"_s);
    choose(pages().cbxFontW, u"700"_s);
    EXPECT_EQ(style(u"font-weight"_s), u"700"_s);
    EXPECT_EQ(webFont(u"#site"_s), QString());
    EXPECT_TRUE(loaded.isEmpty());

    // A new web family starts from its plain variant.
    choose(pages().cbxFontF, u"*'Roboto',cursive"_s);
    EXPECT_EQ(style(u"font-family"_s), u"'Roboto',cursive"_s);
    EXPECT_EQ(style(u"font-weight"_s), u"-"_s);
    EXPECT_EQ(pages().cbxFontW->currentIndex(), 0);
    EXPECT_EQ(webFont(u"#site"_s), u"Roboto"_s);
    EXPECT_EQ(loaded, QStringList{u"Roboto"_s});
    // The site's font reaches the whole page: it is reloaded.
    EXPECT_GT(reloads, 0);

    const struct
    {
        QComboBox *list;
        const char *entry, *property, *fontFamilies;
    } steps[] = {
        {pages().cbxFontW, "700", "font-weight", "Roboto:700"},
        {pages().cbxFontS, "italic", "font-style", "Roboto:700italic"},
        {pages().cbxFontW, "bold", "font-weight", "Roboto:italic"},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.fontFamilies);
        choose(s.list, QString::fromLatin1(s.entry));
        EXPECT_EQ(style(QString::fromLatin1(s.property)), QString::fromLatin1(s.entry));
        EXPECT_EQ(webFont(u"#site"_s), QString::fromLatin1(s.fontFamilies));
        EXPECT_EQ(loaded.last(), QString::fromLatin1(s.fontFamilies));
        EXPECT_EQ(style(u"font-family"_s), u"'Roboto',cursive"_s);
    }

    // The blank first line: no family, and an empty web-font record.
    ASSERT_EQ(pages().cbxFontF->itemText(0), QString());
    pages().cbxFontF->setCurrentIndex(0);
    EXPECT_EQ(style(u"font-family"_s), u"-"_s);
    EXPECT_TRUE(theme().FCssIni->ValueExists(u"WEBFONTS"_s, u"#site"_s));
    EXPECT_EQ(webFont(u"#site"_s), QString());
}

TEST_F(ThemeFontEditorsTest, AFontArchiveIsCopiedIntoTheSiteUnpackedAndThePageReloaded)
{
    // One archive of the user's own fonts.
    const QString fonts = UserWebFontsFolder();
    const QString source = filePath(u"font"_s) + u'/';
    ASSERT_TRUE(QDir().mkpath(fonts));
    ASSERT_TRUE(QDir().mkpath(source + u"files"_s));
    WriteBytes(source + u"myfont.css"_s,
               "@font-face{font-family:'MyFont';src:url('../_fonts/files/myfont.woff2')}");
    WriteBytes(source + u"files/myfont.woff2"_s, QByteArray(64, 'w'));
    ASSERT_EQ(ZipFolder(fonts + u"MyFont.zip"_s, source, u"*.*"_s, QString(), {}, {}, QString(),
                        QString()),
              QString());
    frame->ClearWebFontEntries(pages().cbxFontF);
    frame->AddWebFontArchives(pages().cbxFontF);
    ASSERT_EQ(pages().cbxFontF->itemText(1), u"MyFont.zip"_s);

    select(u"#site"_s);
    pages().cbxFontF->setCurrentIndex(1);
    EXPECT_TRUE(QFileInfo(site().FDirData + u"_fonts/MyFont.zip"_s).isFile());
    const QString unpacked = site().FDirRoot + u"Design/_fonts/"_s;
    EXPECT_TRUE(QFileInfo(unpacked + u"myfont.css"_s).isFile());
    EXPECT_TRUE(QFileInfo(unpacked + u"files/myfont.woff2"_s).isFile());
    EXPECT_EQ(webFont(u"#site"_s), u"MyFont.zip"_s);
    // Stored with its extension; the style sheet names the family (and the check lets it pass).
    EXPECT_EQ(style(u"font-family"_s), u"MyFont.zip"_s);
    EXPECT_EQ(reloads, 1);
    EXPECT_TRUE(loaded.isEmpty());

    // An archive gone from the folder is still recorded and written; a name that leaves the
    // folder is refused whole.
    pages().cbxFontF->addItem(u"Gone.zip"_s);
    pages().cbxFontF->addItem(u"../MyFont.zip"_s);
    choose(pages().cbxFontF, u"Gone.zip"_s);
    EXPECT_EQ(webFont(u"#site"_s), u"Gone.zip"_s);
    EXPECT_EQ(style(u"font-family"_s), u"Gone.zip"_s);
    EXPECT_FALSE(QFileInfo::exists(site().FDirData + u"_fonts/Gone.zip"_s));
    choose(pages().cbxFontF, u"../MyFont.zip"_s);
    EXPECT_EQ(webFont(u"#site"_s), u"Gone.zip"_s);
    EXPECT_EQ(style(u"font-family"_s), u"Gone.zip"_s);
    EXPECT_EQ(reloads, 2);
}

TEST_F(ThemeFontEditorsTest, AListStyleOfAnInlineElementWarnsAndIsWrittenAllTheSame)
{
    const QString buttons = u"#mainmenu > li, #mainmenu .dropdown-toggle"_s;
    theme().SetStyle(buttons, u"display"_s, u"inline-block"_s);
    select(buttons);
    ASSERT_EQ(pages().cbxDisplay->currentText(), u"inline-block"_s);
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    choose(pages().cbxListStyleType, u"square"_s);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first(),
              u"List style is not compatible with horizontal menu (display:inline)"_s);
    EXPECT_EQ(style(u"list-style-type"_s), u"square"_s);

    // A block shows no warning (an unexpected box would fail the test).
    theme().SetStyle(buttons, u"display"_s, u"block"_s);
    frame->tvElementsChange();
    choose(pages().cbxListStyleType, u"circle"_s);
    EXPECT_EQ(style(u"list-style-type"_s), u"circle"_s);
}

TEST_F(ThemeFontEditorsTest, TheSmartphoneSizeShowsOnAskingAndHidesWhenEmptied)
{
    select(u"#site"_s);
    QLineEdit *mobile = pages().edtFontMobileSZ;
    QToolButton *button = pages().sbtFontMobileSZ;
    ASSERT_TRUE(mobile->isHidden());
    const auto said = answerMessage();
    button->click();
    EXPECT_TRUE(said->startsWith(u"In addition to the normal size"_s)) << said->toStdString();
    EXPECT_TRUE(button->isHidden());
    EXPECT_FALSE(mobile->isHidden());
    EXPECT_EQ(mobile->toolTip(), u"Size (smartphone)"_s);

    QTest::keyClicks(mobile, u"14"_s);
    EXPECT_EQ(style(u"-qxmobile-font-size"_s), u"14px"_s);
    const int afterTyping = reloads;
    EXPECT_GE(afterTyping, 2);
    QTest::keyClick(mobile, Qt::Key_Backspace);
    QTest::keyClick(mobile, Qt::Key_Backspace);
    EXPECT_EQ(style(u"-qxmobile-font-size"_s), u"-"_s);
    EXPECT_TRUE(mobile->isHidden());
    EXPECT_FALSE(button->isHidden());
    EXPECT_GT(reloads, afterTyping);
}

TEST_F(ThemeFontEditorsTest, FreeTextsAreWrittenSafelyOrRefusedOnceWithAMessage)
{
    select(u".qx-para form label.required:after"_s);
    ASSERT_TRUE(pages().edtContent->isEnabled());
    QTest::keyClicks(pages().edtContent, u"a\"b\\c"_s);
    EXPECT_EQ(style(u"content"_s), u"\"a\\\"b\\\\c\""_s);

    // No message on the way to a sound value; an unsound one is refused when the typing ends.
    QLineEdit *spacing = pages().edtLetterSpacing;
    QTest::keyClicks(spacing, u"1px"_s);
    EXPECT_EQ(style(u"letter-spacing"_s), u"1px"_s);
    spacing->selectAll();
    QTest::keyClicks(spacing, u"wide"_s);
    EXPECT_EQ(style(u"letter-spacing"_s), u"1px"_s);
    QStringList texts;
    AnswerMessageBox(QMessageBox::Ok, &texts);
    QTest::keyClick(spacing, Qt::Key_Return);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains(u"letter-spacing: wide"_s)) << texts.first().toStdString();
    EXPECT_EQ(style(u"letter-spacing"_s), u"1px"_s);
}

TEST_F(ThemeFontEditorsTest, AShadowPresetFillsTheFieldsAndWritesOnce)
{
    select(u"#site"_s);
    TQxThemeStylePages &p = pages();
    int writes = 0;
    const auto setStyle = editors->FHost.SetStyle;
    editors->FHost.SetStyle = [&](const QString &prop, const QString &value) {
        writes += prop == "text-shadow"_L1;
        setStyle(prop, value);
    };
    p.cbxFontSHPreset->setCurrentIndex(3);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(p.edtFontSHdy->text(), u"14px"_s);
    EXPECT_EQ(style(u"text-shadow"_s), u"0 14px 5px hsla(0,0%,0%,0.15)"_s);
    // The caption entry empties the fields.
    p.cbxFontSHPreset->setCurrentIndex(0);
    EXPECT_EQ(style(u"text-shadow"_s), u"none"_s);
    EXPECT_EQ(p.nkcFontSHC->Selected(), clAutomatic);
    QTest::keyClicks(p.edtFontSHdy, u"4"_s);
    EXPECT_EQ(style(u"text-shadow"_s), u"0 4px 0 hsl(0,0%,0%)"_s);
}

TEST_F(ThemeFontEditorsTest, TheLogoFontFieldsWriteTheirFixedSelectors)
{
    // The quick panel, whatever element the tree shows.
    select(u"#mainmenu"_s);
    const QStringList menu = theme().FCssIni->ReadSectionValues(u"#mainmenu"_s);
    theme().SetStyle(u"#logo #logo-sl"_s, u"-qxmobile-font-size"_s, u"12px"_s);
    frame->SetThemeEditMode(true, true);
    EXPECT_FALSE(editors->edtLogoSloganFontMobileSZQ->isHidden());
    EXPECT_TRUE(editors->sbtLogoSloganFontMobileSZQ->isHidden());
    EXPECT_TRUE(editors->edtLogoRightFontMobileSZQ->isHidden());
    const int loadedReloads = reloads;
    EXPECT_EQ(reloads, 0);

    QTest::keyClicks(editors->edtLogoLeftFontSZQ, u"24"_s);
    EXPECT_EQ(theme().GetStyle(u"#logo #logo-lt"_s, u"font-size"_s, u"-"_s), u"24px"_s);
    EXPECT_GT(reloads, loadedReloads);

    // Pure red; the automatic entry takes the colour away again.
    editors->nkcFontLogoSloganQ->SetSelected(0x0000FF);
    EXPECT_EQ(theme().GetStyle(u"#logo #logo-sl"_s, u"color"_s, u"-"_s), u"hsl(0,100%,50%)"_s);
    editors->nkcFontLogoSloganQ->SetSelected(clAutomatic);
    EXPECT_EQ(theme().GetStyle(u"#logo #logo-sl"_s, u"color"_s, u"-"_s), u"-"_s);

    const auto said = answerMessage();
    editors->sbtLogoRightFontMobileSZQ->click();
    EXPECT_FALSE(said->isEmpty());
    QLineEdit *mobile = editors->edtLogoRightFontMobileSZQ;
    ASSERT_FALSE(mobile->isHidden());
    QTest::keyClicks(mobile, u"18"_s);
    EXPECT_EQ(theme().GetStyle(u"#logo #logo-rt"_s, u"-qxmobile-font-size"_s, u"-"_s), u"18px"_s);
    QTest::keyClick(mobile, Qt::Key_Backspace);
    QTest::keyClick(mobile, Qt::Key_Backspace);
    EXPECT_EQ(theme().GetStyle(u"#logo #logo-rt"_s, u"-qxmobile-font-size"_s, u"-"_s), u"-"_s);
    EXPECT_TRUE(mobile->isHidden());
    EXPECT_FALSE(editors->sbtLogoRightFontMobileSZQ->isHidden());
    // The element of the tree got nothing.
    EXPECT_EQ(theme().FCssIni->ReadSectionValues(u"#mainmenu"_s), menu);
}

} // namespace fqxThemeFontEditors_test
