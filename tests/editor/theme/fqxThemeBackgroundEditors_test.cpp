/*
 * Exercises the background page of the theme editor on the "#page" element, switching between no
 * background, a gradient and a picture. Each test acts on the controls and reads the CSS they
 * leave through css(), where "-" means not stored. The picture tests also follow the files, since
 * a chosen picture is copied to the theme's working folder and its output folder and goes from
 * both when replaced or dropped. The file dialog is replaced by a callback that answers `chosen`,
 * so that has to be set before a click that asks for a picture. Changes made to the theme directly
 * reach the controls only after reselect().
 */
#include "editor/theme/fqxThemeBackgroundEditors.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKWinCompat.h"
#include "app/sNKColorBox.h"
#include "app/sNKColorDialog.h"
#include "editor/theme/fqxCaptionValueList.h"
#include "editor/theme/fqxThemeStylePages.h"
#include "editor/theme/fqxThemeTree.h"
#include "editor/topics/fqxMainFrameTopics.h"
#include "theme/uqxTheme.h"

#include "support/MessageAnswers.h"
#include "support/ThemeEditorFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace fqxThemeBackgroundEditors_test {

using namespace Qt::StringLiterals;

// A TColor keeps red in its lowest byte and blue in its highest, the reverse of an HTML colour.
constexpr TColor clRed = 0x0000FF, clBlue = 0xFF0000;
// The editors write colours as HSL text, so the expected values come from the same conversion.
const QString kWhite = ColorToHSLText(clWhite);
const QString kRed = ColorToHSLText(clRed);
const QString kBlue = ColorToHSLText(clBlue);

// The topics step's full theme editor on the build site's default theme, "#page" selected.
class ThemeBackgroundEditorsTest : public ThemeEditorTest
{
protected:
    void SetUp() override
    {
        ThemeEditorTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(select(u"page"_s));
        // The element starts without a background of its own.
        for (const QString &prop :
             {u"background-color"_s, u"background-image"_s, u"background"_s, u"background-size"_s})
            theme().DelStyle(sel, prop);
        // The deletions above went past the page, so it is filled again before its default button
        // is checked.
        ASSERT_NO_FATAL_FAILURE(reselect());
        ASSERT_TRUE(p().rbtBkDefault->isChecked());
        ASSERT_NE(frame->FBackgroundEditors, nullptr);
        ASSERT_TRUE(QDir().mkpath(theme().FThemeWkDir));
        ASSERT_TRUE(pictures.isValid());
        // Stands in for the file dialog: it notes the folder offered as a start and returns the
        // path in `chosen`.
        frame->FBackgroundEditors->FHost.ChoosePicture = [this](const QString &folder) {
            askedIn << folder;
            return chosen;
        };
    }

    // Fills the pages again from the stored values.
    void reselect()
    {
        ASSERT_NO_FATAL_FAILURE(select(u"menu"_s));
        ASSERT_NO_FATAL_FAILURE(select(u"page"_s));
    }
    // Writes a one-coloured PNG to the temporary folder and returns its full path, ready to be put
    // in `chosen`.
    QString picture(const QString &name, int width, int height, Qt::GlobalColor color = Qt::red)
    {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(color);
        const QString file = pictures.filePath(name);
        EXPECT_TRUE(image.save(file, "PNG"));
        return file;
    }
    QString working(const QString &name) { return QDir(theme().FThemeWkDir).filePath(name); }
    QString output(const QString &name) { return QDir(theme().GetDirOutput()).filePath(name); }

    QTemporaryDir pictures;
    QString chosen;
    QStringList askedIn;
};

TEST_F(ThemeBackgroundEditorsTest, TheGradientFieldsWriteAColourOrAGradient)
{
    p().rbtBkGradient->click();
    // One colour: a plain colour, the other background properties deleted.
    EXPECT_EQ(css(u"background-color"_s), kWhite);
    EXPECT_EQ(css(u"background-image"_s), u"-"_s);

    // A second colour while its position is empty makes a two-stop gradient.
    p().nkcBkGradC1->SetSelected(clRed);
    EXPECT_EQ(p().edtBkGradP1->text(), u"100%"_s);
    EXPECT_EQ(p().cbxGradDir->currentIndex(), 0);
    EXPECT_EQ(css(u"background-image"_s),
              u"linear-gradient(left,"_s + kWhite + u" 0%,"_s + kRed + u" 100%)"_s);
    EXPECT_EQ(css(u"background-color"_s), u"-"_s);

    // The fourth stop waits for the third.
    p().nkcBkGradC3->SetSelected(clBlue);
    type(p().edtBkGradP3, u"90"_s);
    type(p().edtBkGradP1, u"40%"_s);
    EXPECT_EQ(css(u"background-image"_s),
              u"linear-gradient(left,"_s + kWhite + u" 0%,"_s + kRed + u" 40%)"_s);
    type(p().edtBkGradP2, u"60 %"_s);
    EXPECT_EQ(css(u"background-image"_s), u"linear-gradient(left,"_s + kWhite + u" 0%,"_s + kRed +
                                              u" 40%,"_s + kWhite + u" 60%,"_s + kBlue +
                                              u" 90px)"_s);

    // The direction list also chooses the kind of gradient: row 4 is radial and writes no
    // direction, row 2 is linear at -45deg.
    p().cbxGradDir->setCurrentIndex(4);
    EXPECT_TRUE(css(u"background-image"_s).startsWith(u"radial-gradient("_s + kWhite + u" 0%,"_s))
        << css(u"background-image"_s).toStdString();
    p().cbxGradDir->setCurrentIndex(2);
    EXPECT_TRUE(css(u"background-image"_s).startsWith(u"linear-gradient(-45deg,"_s));

    // A blank second position goes back to the plain first colour.
    type(p().edtBkGradP1, u" "_s);
    EXPECT_EQ(css(u"background-image"_s), u"-"_s);
    EXPECT_EQ(css(u"background-color"_s), kWhite);

    p().rbtBkDefault->click();
    for (const QString &prop :
         {u"background-color"_s, u"background-image"_s, u"background"_s, u"background-size"_s})
        EXPECT_EQ(css(prop), u"-"_s) << prop.toStdString();
}

TEST_F(ThemeBackgroundEditorsTest, APresetFillsTheStopsAndTheBarsShiftItsColours)
{
    p().rbtBkGradient->click();
    TQxCaptionValueList &list = *p().cbxGradientPreset;
    ASSERT_GE(list.count(), 1);
    // The count before the additions is the row of the first added entry; the second one follows
    // at `two + 1`.
    const int two = list.count();
    list.addItem(u"Two=#ff0000 10%,#0000ff 90%"_s);
    list.addItem(u"#00ff00 0%,#0000ff 50%,#ff0000"_s);

    choose(&list, two);
    EXPECT_EQ(p().nkcBkGradC0->SelectedHSL(), kRed);
    EXPECT_EQ(p().nkcBkGradC1->SelectedHSL(), kBlue);
    EXPECT_EQ(css(u"background-image"_s),
              u"linear-gradient(left,"_s + kRed + u" 10%,"_s + kBlue + u" 90%)"_s);

    // Half the hue circle: both colours turn, the positions stay.
    p().tbBkH->setValue(128);
    EXPECT_NE(p().nkcBkGradC0->SelectedHSL(), kRed);
    EXPECT_NE(p().nkcBkGradC1->SelectedHSL(), kBlue);
    EXPECT_EQ(p().edtBkGradP0->text(), u"10%"_s);
    EXPECT_EQ(p().edtBkGradP1->text(), u"90%"_s);
    // The expected text is built from the colour boxes, so it proves that the shifted colours
    // shown are also the ones written.
    EXPECT_EQ(css(u"background-image"_s), u"linear-gradient(left,"_s +
                                              p().nkcBkGradC0->SelectedHSL() + u" 10%,"_s +
                                              p().nkcBkGradC1->SelectedHSL() + u" 90%)"_s);

    // A line without "=" is all stops; the stop without a blank is transparent, unplaced.
    choose(&list, two + 1);
    // A new preset sets the bars back, so its colours appear as listed and not turned by the
    // former 128. The third stop has no position and stays out of the gradient.
    EXPECT_EQ(p().tbBkH->value(), 0);
    EXPECT_EQ(p().nkcBkGradC2->SelectedHSL(), u"transparent"_s);
    EXPECT_EQ(p().edtBkGradP2->text(), QString());
    EXPECT_EQ(css(u"background-image"_s), u"linear-gradient(left,"_s + ColorToHSLText(0x00FF00) +
                                              u" 0,"_s + kBlue + u" 50%)"_s);

    // The first entry resets everything: a white colour.
    p().tbBkL->setValue(40);
    choose(&list, 0);
    for (const QSlider *bar : {p().tbBkH, p().tbBkS, p().tbBkL})
        EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(css(u"background-color"_s), kWhite);
    EXPECT_EQ(css(u"background-image"_s), u"-"_s);
}

TEST_F(ThemeBackgroundEditorsTest, AChosenPictureIsCopiedWrittenAndDeletedAgain)
{
    // Set before the click, because ticking the picture button asks for a file at once.
    chosen = picture(u"wide.png"_s, 640, 200);
    p().rbtBkImg->click();
    // The name is read from the field and not taken from the source file, since the copy in the
    // theme may be named differently.
    const QString name = p().edtBkFile->text();
    ASSERT_FALSE(name.isEmpty());
    EXPECT_TRUE(QFileInfo(working(name)).isFile());
    EXPECT_TRUE(QFileInfo(output(name)).isFile()) << output(name).toStdString();
    EXPECT_TRUE(css(u"background"_s).contains(u" url("_s + name + u") "_s))
        << css(u"background"_s).toStdString();
    // The folder alone is remembered, and the next dialog starts there.
    EXPECT_EQ(ProgramServices().Settings().ReadString(u"ThemeEditor"_s, u"LastBkBrowseDir"_s, {}),
              QFileInfo(chosen).absolutePath());

    // The picture's own size, through the Advanced page's fields.
    p().btnBkAutoSize->click();
    EXPECT_EQ(p().edtSizeW->text(), u"640px"_s);
    EXPECT_EQ(p().edtSizeMinH->text(), u"200px"_s);
    EXPECT_EQ(css(u"width"_s), u"640px"_s);
    EXPECT_EQ(css(u"min-height"_s), u"200px"_s);

    // The style lists write the shorthand; the automatic colour is transparent.
    p().nkcBkImgColor->SetSelected(clAutomatic);
    choose(p().cbxBkRepeat, p().cbxBkRepeat->findText(u"no-repeat"_s));
    choose(p().cbxBkAttach, p().cbxBkAttach->findText(u"fixed"_s));
    choose(p().cbxBkHPos, p().cbxBkHPos->findText(u"center"_s));
    choose(p().cbxBkVPos, p().cbxBkVPos->findText(u"bottom"_s));
    // The shorthand has a fixed order: colour, picture, repeat, attachment, horizontal and
    // vertical position.
    EXPECT_EQ(css(u"background"_s),
              u"transparent url("_s + name + u") no-repeat fixed center bottom"_s);
    QTest::keyClicks(p().cbxBkSize->lineEdit(), u"100% 100%"_s);
    QTest::keyClick(p().cbxBkSize->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(css(u"background-size"_s), u"100% 100%"_s);
    // A typed size that would break the style sheet is refused, the former one kept.
    QStringList messages;
    // The closing brace in the typed size would end the rule and start another. The answer is
    // queued first because the message box opens while Return is being handled.
    AnswerMessageBox(QMessageBox::Ok, &messages);
    p().cbxBkSize->lineEdit()->selectAll();
    QTest::keyClicks(p().cbxBkSize->lineEdit(), u"1px}body{x"_s);
    QTest::keyClick(p().cbxBkSize->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(css(u"background-size"_s), u"100% 100%"_s);

    // Another picture replaces the first one in both folders.
    chosen = picture(u"other.png"_s, 20, 20);
    p().btnBkBrowsePic->click();
    // Both pictures lie in the one temporary folder, so the new one's path is also the folder
    // remembered from the first.
    EXPECT_EQ(askedIn.last(), QFileInfo(chosen).absolutePath());
    const QString second = p().edtBkFile->text();
    // Were the names equal, the checks that the first file is gone would look at the second one.
    ASSERT_NE(second, name);
    EXPECT_FALSE(QFileInfo::exists(working(name)));
    EXPECT_FALSE(QFileInfo::exists(output(name)));

    p().rbtBkDefault->click();
    EXPECT_FALSE(QFileInfo::exists(working(second)));
    EXPECT_FALSE(QFileInfo::exists(output(second)));
    EXPECT_EQ(css(u"background"_s), u"-"_s);
    EXPECT_EQ(css(u"background-size"_s), u"-"_s);
}

TEST_F(ThemeBackgroundEditorsTest, ANameWithABlankIsWrittenAsAQuotedUrl)
{
    chosen = picture(u"plain.png"_s, 8, 8);
    p().rbtBkImg->click();
    // No file of this name exists; only the text of the field matters for how the url is written.
    type(p().edtBkFile, u"my sky.png"_s);
    choose(p().cbxBkRepeat, p().cbxBkRepeat->findText(u"repeat-x"_s));
    EXPECT_TRUE(css(u"background"_s).contains(u" url(\"my sky.png\") repeat-x "_s))
        << css(u"background"_s).toStdString();
}

TEST_F(ThemeBackgroundEditorsTest, UnusablePicturesAreRefusedAndSizeNothing)
{
    // A file that does not decode never reaches the theme.
    chosen = pictures.filePath(u"fake.png"_s);
    {
        // The block closes the file, so its text is on disk before the click makes the editor read
        // it.
        QFile fake(chosen);
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write("no picture at all");
    }
    // Comparing the whole listing also catches a copy stored under another name.
    const QStringList before = QDir(theme().FThemeWkDir).entryList(QDir::Files);
    QStringList messages;
    AnswerMessageBox(QMessageBox::Ok, &messages);
    p().rbtBkImg->click();
    EXPECT_EQ(messages, QStringList{u"Your picture file is not recognized"_s});
    EXPECT_EQ(QDir(theme().FThemeWkDir).entryList(QDir::Files), before);
    EXPECT_EQ(css(u"background"_s), u"-"_s);

    // A picture whose size cannot be read, and an element without a width, get a message.
    {
        QFile odd(working(u"odd.tif"_s));
        // The length is passed because the text holds a null byte, at which the plain overload
        // would stop.
        ASSERT_TRUE(odd.open(QIODevice::WriteOnly));
        odd.write("II*\0", 4);
    }
    p().edtBkFile->setText(u"odd.tif"_s);
    // Remembered because the element may have a width of its own, which neither refusal may touch.
    const QString width = css(u"width"_s);
    messages.clear();
    AnswerMessageBox(QMessageBox::Ok, &messages);
    p().btnBkAutoSize->click();
    p().edtSizeW->setEnabled(false);
    // One answer is queued for each box, and both texts gather in the same list, hence the two
    // equal entries expected below.
    AnswerMessageBox(QMessageBox::Ok, &messages);
    p().btnBkAutoSize->click();
    EXPECT_EQ(messages, QStringList(2, u"Auto sizing is not available for the selected element"_s));
    EXPECT_EQ(css(u"width"_s), width);
    EXPECT_EQ(css(u"min-height"_s), u"-"_s);
}

TEST_F(ThemeBackgroundEditorsTest, APictureNameFromTheStyleFileDeletesNothingOutside)
{
    // Files beside the theme folders that a hand-edited name points at.
    const QString outside = QDir::cleanPath(working(u"../../victim.png"_s));
    const QString outsideOutput = QDir::cleanPath(output(u"../../victim.png"_s));
    for (const QString &file : {outside, outsideOutput}) {
        QFile victim(file);
        ASSERT_TRUE(victim.open(QIODevice::WriteOnly)) << file.toStdString();
        victim.write("keep");
    }
    // The style is set directly, as a loaded file would bring it, and reselect() then puts the
    // name in the field from which the deletion starts.
    theme().SetStyle(sel, u"background"_s, u"transparent url(../../victim.png) no-repeat"_s);
    ASSERT_NO_FATAL_FAILURE(reselect());
    ASSERT_TRUE(p().rbtBkImg->isChecked());
    ASSERT_EQ(p().edtBkFile->text(), u"../../victim.png"_s);

    p().rbtBkDefault->click();
    EXPECT_EQ(css(u"background"_s), u"-"_s);
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_TRUE(QFileInfo::exists(outsideOutput));
}

TEST_F(ThemeBackgroundEditorsTest, ThePreviewReadsThePictureOncePerNameAndDate)
{
    chosen = picture(u"red.png"_s, 40, 20, Qt::red);
    p().rbtBkImg->click();
    const QString file = working(p().edtBkFile->text());
    const QPoint centre(p().pbxElmBkg->width() / 2, p().pbxElmBkg->height() / 2);
    // Each call grabs the preview and so paints it anew; the centre pixel is enough because the
    // pictures have one colour.
    const auto shown = [this, centre] {
        return p().pbxElmBkg->grab().toImage().pixelColor(centre);
    };
    EXPECT_EQ(shown(), QColor(Qt::red));

    // The same name and date: the picture already read is drawn.
    const QDateTime date = QFileInfo(file).lastModified();
    QImage blue(40, 20, QImage::Format_ARGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(file, "PNG"));
    {
        QFile touch(file);
        // Setting a file time needs an open file, and ReadWrite keeps the contents, which
        // WriteOnly would cut to nothing.
        ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
        ASSERT_TRUE(touch.setFileTime(date, QFileDevice::FileModificationTime));
    }
    // The file is blue by now but its name and date are the old ones, so red proves that it was
    // not read again.
    EXPECT_EQ(shown(), QColor(Qt::red));
    // A new date reads it again.
    {
        QFile touch(file);
        ASSERT_TRUE(touch.open(QIODevice::ReadWrite));
        // Five seconds are a clear step even on a file system that stores times coarsely; the
        // contents stay the same, so the date alone causes the new reading.
        ASSERT_TRUE(touch.setFileTime(date.addSecs(5), QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(shown(), QColor(Qt::blue));
}

} // namespace fqxThemeBackgroundEditors_test
