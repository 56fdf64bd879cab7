/*
 * Runs the picture editor on small generated pictures, half red and half blue, and checks the crop
 * band, the adjustments and the saved file. The constructor takes the parent, the picture to
 * enhance, the original to crop and the result file; either picture may be missing. The tests work
 * the dialog's own controls and then read its views, its transform or the file written by OK.
 * Track bar positions and the settings outlive one dialog, which some tests depend on.
 */
#include "app/fqxDialogEditImage.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKGR32Transform.h"
#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKProgramServices.h"

#include "support/FileBytes.h"
#include "support/TestPictures.h"
#include "support/ZanvoTest.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace fqxDialogEditImage_test {

namespace {

// Limits instead of an exact colour, since JPEG compression shifts the values a little.
bool Reddish(TColor32 pixel)
{
    return RedComponent(pixel) > 150 && BlueComponent(pixel) < 100;
}

QSize SizeOf(const TBitmap32 &bitmap)
{
    return QSize(bitmap.Width(), bitmap.Height());
}

} // namespace

class EditImageDialogTest : public TempHomeTest
{
protected:
    // Writes a picture whose left half is red and right half blue, as PNG or JPEG by the ending of
    // the name. An orientation above 0 may be given for a JPEG only, as the bytes put in would
    // break a PNG.
    QString picture(const QString &name, int width, int height, int orientation = 0)
    {
        const QString path = filePath(name);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(
            Halves(width, height).save(&buffer, name.endsWith(".png") ? "PNG" : "JPEG", 95));
        if (orientation > 0)
            bytes.insert(2, ExifSegment(orientation));
        WriteBytes(path, bytes);
        return path;
    }
    static void chooseFormat(TQxDialogEditImage &dialog, int row)
    {
        QListWidget *list = dialog.lbxCropRatio;
        list->setCurrentRow(row);
        // Changing the current row in code does not emit itemClicked, so the click is reported by
        // hand.
        emit list->itemClicked(list->item(row));
    }
    // The points are given in bitmap pixels and converted to the view, so a test need not know the
    // zoom of the view.
    static void dragBand(TQxDialogEditImage &dialog, QPointF from, QPointF to)
    {
        TQxImageView *view = dialog.imvCrop;
        const QPoint a = view->BitmapToView(from).toPoint();
        const QPoint b = view->BitmapToView(to).toPoint();
        QTest::mousePress(view, Qt::LeftButton, {}, a);
        QTest::mouseMove(view, b);
        QTest::mouseRelease(view, Qt::LeftButton, {}, b);
    }
};

TEST_F(EditImageDialogTest, FormatsFitTheLargestCentredBand)
{
    const QString original = picture(QStringLiteral("org.png"), 1200, 800);
    TQxDialogEditImage dialog(nullptr, QString(), original, filePath(QStringLiteral("out.png")));
    EXPECT_EQ(dialog.imvCrop->BandRect(), QRectF(0, 0, 1200, 800)); // a fresh transform: all
    // Sizes and margins lose their fractions. For 2:3 the width is 800 * 2 / 3 = 533 and the left
    // edge (1200 - 533) / 2 = 333. For 16:9 the height is 1200 * 9 / 16 = 675 and the top edge
    // (800 - 675) / 2 = 62.
    const struct
    {
        int row;
        QRectF band;
    } cases[] = {
        {7, QRectF(333, 0, 533, 800)}, // 2:3
        {4, QRectF(0, 0, 1200, 800)},  // 3:2
        {6, QRectF(200, 0, 800, 800)}, // 1:1
        {3, QRectF(0, 62, 1200, 675)}, // 16:9
        {2, QRectF(333, 0, 533, 800)}, // current, turned to portrait
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.row);
        chooseFormat(dialog, c.row);
        EXPECT_EQ(dialog.imvCrop->BandRect(), c.band);
    }
    // "Free" keeps the band as it is.
    chooseFormat(dialog, 0);
    EXPECT_EQ(dialog.imvCrop->BandRect(), cases[4].band);
}

TEST_F(EditImageDialogTest, SlideModeFitsTheSizeAndWarnsWhenTheBandIsTooSmall)
{
    const QString original = picture(QStringLiteral("org.png"), 1000, 1000);
    const QString result = filePath(QStringLiteral("slide.png"));
    TQxDialogEditImage dialog(nullptr, QString(), original, result);
    dialog.SetSlideCropMode(940, 350);
    dialog.show();
    // The drag below needs a view that has been laid out, because its points are converted by the
    // size on screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_FALSE(dialog.lbxCropRatio->isVisible());
    EXPECT_TRUE(dialog.pnlSlide->isVisible());
    // The full width of 1000 gives a height of 1000 * 350 / 940 = 372, centred at (1000 - 372) / 2
    // = 314. That is larger than the slide, so there is no warning yet.
    EXPECT_EQ(dialog.imvCrop->BandRect(), QRectF(0, 314, 1000, 372));
    EXPECT_FALSE(dialog.lbl2SmallWarning->isVisible());

    // Shrinking the band by its right edge keeps the proportions and shows the warning.
    dragBand(dialog, QPointF(1000, 500), QPointF(900, 500));
    const QRectF band = dialog.imvCrop->BandRect();
    // Some tolerance is needed, since the mouse moves in whole view pixels and one of them can
    // cover more than one bitmap pixel.
    EXPECT_NEAR(band.width(), 900, 3);
    EXPECT_NEAR(band.height(), band.width() * 350 / 940, 1);
    EXPECT_TRUE(dialog.lbl2SmallWarning->isVisible());

    // OK saves the cropped part at exactly the slide size, without a picture to enhance.
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), 1);
    // The band is about 900 wide, less than the 940 wanted, so the picture is enlarged on saving;
    // the warning does not prevent OK.
    EXPECT_EQ(GetPictureDimensions(result), QSize(940, 350));
}

TEST_F(EditImageDialogTest, EscapeRightAfterOpeningCancelsAndWritesNothing)
{
    const QString original = picture(QStringLiteral("org.png"), 200, 100);
    const QString result = filePath(QStringLiteral("out.png"));
    TQxDialogEditImage dialog(nullptr, original, original, result);
    // The timer cannot fire before exec runs its event loop, so the key arrives as soon as the
    // dialog is open.
    QTimer::singleShot(0, &dialog, [&] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_EQ(dialog.exec(), 2);
    EXPECT_FALSE(QFile::exists(result));
}

TEST_F(EditImageDialogTest, TurnLeftAndOkSavesTheTurnedPicture)
{
    const QString original = picture(QStringLiteral("org.png"), 60, 40);
    const QString result = filePath(QStringLiteral("out.png"));
    TQxDialogEditImage dialog(nullptr, original, original, result);
    dialog.btnRotateL->click();
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), 1);
    TBitmap32 saved;
    LoadPngFile(saved, result);
    // Checked before the pixels are read, since the coordinates below fit only the turned size of
    // 40 by 60.
    ASSERT_EQ(SizeOf(saved), QSize(40, 60));
    // Turned counter-clockwise: the red left half ends at the bottom.
    EXPECT_TRUE(Reddish(saved.Pixel(20, 55)));
    EXPECT_FALSE(Reddish(saved.Pixel(20, 5)));
}

TEST_F(EditImageDialogTest, TrackBarPositionsAreRememberedAcrossEditorWindows)
{
    const QString original = picture(QStringLiteral("org.png"), 40, 30);
    {
        TQxDialogEditImage first(nullptr, original, original, filePath(QStringLiteral("a.png")));
        first.TabControl->setCurrentIndex(1);
        // The count is taken after the change of tab, so that a preview made by opening the tab
        // does not enter the comparison.
        const int before = first.PreviewCount();
        first.trbGamma->setValue(2);
        EXPECT_EQ(first.PreviewCount(), before + 1);
        // Even a dialog that is cancelled leaves its track bar positions behind for the next one.
        first.done(2);
    }
    TQxDialogEditImage second(nullptr, original, original, filePath(QStringLiteral("b.png")));
    second.TabControl->setCurrentIndex(1);
    int count = second.PreviewCount();
    second.trbGamma->setValue(2); // where the first window left it: no new preview
    EXPECT_EQ(second.PreviewCount(), count);
    second.ResetAllSettings();
    // Resetting makes one preview and puts the bar at 0, yet the remembered position stays 2.
    // Moving the bar back to 2 therefore makes no new preview.
    EXPECT_EQ(second.PreviewCount(), ++count);
    EXPECT_EQ(second.trbGamma->value(), 0);
    second.trbGamma->setValue(2); // still the remembered positions
    EXPECT_EQ(second.PreviewCount(), count);
    second.trbContrast->setValue(-3);
    EXPECT_EQ(second.PreviewCount(), ++count);
    // Bar positions reach the transform times ten: -3 becomes -30 and 2 becomes 20. The gamma
    // value counts although its own move made no preview.
    EXPECT_EQ(second.Transform().FAdjustContrast, -30);
    EXPECT_EQ(second.Transform().FAdjustGamma, 20);
}

TEST_F(EditImageDialogTest, ResetAfterSepiaShowsThePictureUnfiltered)
{
    const QString original = picture(QStringLiteral("org.png"), 40, 30);
    TQxDialogEditImage dialog(nullptr, original, original, filePath(QStringLiteral("out.png")));
    dialog.TabControl->setCurrentIndex(1);
    // Kept before a filter is chosen, so the reset can be judged by the pixels and not just by the
    // list of filters.
    const QImage plain = dialog.BitmapBeforeAdjust().ToImage();
    dialog.cbxFilters->setCurrentIndex(ifSepia);
    EXPECT_NE(dialog.imvAdjust->Bitmap().ToImage(), plain);
    dialog.ResetAllSettings();
    EXPECT_EQ(dialog.cbxFilters->currentIndex(), 0);
    EXPECT_EQ(dialog.imvAdjust->Bitmap().ToImage(), plain);
}

TEST_F(EditImageDialogTest, ExifOrientationTurnsOnlyTheOriginalUpright)
{
    // The same file serves as picture to enhance and as original, so the different sizes below
    // come from how each is loaded.
    const QString original = picture(QStringLiteral("org.jpg"), 60, 40, 6);
    TQxDialogEditImage dialog(nullptr, original, original, filePath(QStringLiteral("out.png")));
    const TBitmap32 &crop = dialog.imvCrop->Bitmap();
    ASSERT_EQ(SizeOf(crop), QSize(40, 60));
    EXPECT_TRUE(Reddish(crop.Pixel(20, 5))); // orientation 6 brings the left side to the top
    EXPECT_EQ(SizeOf(dialog.BitmapBeforeAdjust()), QSize(60, 40));
}

TEST_F(EditImageDialogTest, NoOriginalHidesCroppingAndClosingStoresPlacementAndTab)
{
    const QString source = picture(QStringLiteral("src.png"), 50, 20);
    // The original names a file that does not exist, which must turn cropping off instead of
    // failing.
    TQxDialogEditImage dialog(nullptr, source, filePath(QStringLiteral("gone.png")), QString());
    dialog.show();
    EXPECT_FALSE(dialog.HasOriginalImage());
    EXPECT_TRUE(dialog.lblNoCropping->isVisible());
    EXPECT_FALSE(dialog.pnlCrop->isVisible());
    EXPECT_FALSE(dialog.imvCrop->BandVisible());
    EXPECT_FALSE(dialog.imvCrop->Bitmap().Empty()); // the notice

    dialog.TabControl->setCurrentIndex(1);
    dialog.cbxFilters->setCurrentIndex(ifNegative);
    dialog.btnOk->click();
    EXPECT_EQ(dialog.result(), 1);
    TBitmap32 saved; // an empty result name writes over the picture to enhance
    LoadPngFile(saved, source);
    // In a picture 50 wide, x = 45 lies in the blue right half, and the negative of (0, 0, 255) is
    // (255, 255, 0).
    EXPECT_EQ(saved.Pixel(45, 10), Color32(255, 255, 0));
    TCustomIniFile &settings = ProgramServices().Settings();
    // The fallback of -1 differs from any tab index, so an entry that was not written cannot pass;
    // the 0 for the width below does the same.
    EXPECT_EQ(settings.ReadInteger(QStringLiteral("DlgEditImage"), QStringLiteral("LastTab"), -1),
              1);
    EXPECT_GT(settings.ReadInteger(QStringLiteral("DlgEditImage"), QStringLiteral("FormWidth"), 0),
              0);
}

} // namespace fqxDialogEditImage_test
