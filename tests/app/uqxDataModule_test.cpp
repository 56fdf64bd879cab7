/*
 * Checks the icons and pictures that TDataModule1 hands out, and the labels that mark new
 * features. Drawn results are judged by their pixels through MainInk. The scheme flag and the
 * fixed icon colour are shared by the whole program: building a module or calling DataModuleCreate
 * derives the colour from the flag, and the fixture resets both. The label tests pass a day of
 * their own where a mark must still show, and UrlRecorder collects the links that clicks open.
 */
#include "app/uqxDataModule.h"

#include "model/uqxDirectories.h"
#include "model/uqxIcons.h"

#include "support/UrlRecorder.h"
#include "support/ZanvoTest.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QImage>
#include <QLabel>
#include <QMap>
#include <QSvgRenderer>
#include <QTest>
#include <QUrl>

#include <memory>

namespace uqxDataModule_test {

namespace {
// The colour that most opaque pixels of the picture have, and how many pixels are opaque.
struct TInk
{
    QRgb Color = 0;
    int Opaque = 0;
};

// Counts fully opaque pixels by colour and takes the most frequent. A picture without any gives 0
// for both fields, so Opaque has to be checked to tell that from black ink.
TInk MainInk(const QPixmap &pixmap)
{
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    QMap<QRgb, int> counts;
    TInk ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // Smoothed edges are partly transparent and would add blended colours to the count.
            if (qAlpha(pixel) == 255) {
                ++ink.Opaque;
                ++counts[pixel];
            }
        }
    int best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > best) {
            best = it.value();
            // The mask drops the alpha byte, so 0xFF333333 becomes 0x333333 and can be compared
            // with a plain colour.
            ink.Color = it.key() & 0xFFFFFF;
        }
    return ink;
}

class DataModuleTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        SetDarkColorScheme(false);
        SetIconsFixedColor(QColor());
    }
};
} // namespace

TEST_F(DataModuleTest, EveryIcon_DrawsInTheFixedColourOfTheScheme)
{
    TDataModule1 module;
    EXPECT_EQ(IconsFixedColor(), QColor(0x33, 0x33, 0x33));

    // Faults are collected so that one run names all the broken icons, not just the first.
    QStringList faults;
    for (const QString &name : SvgIconNames()) {
        if (!QSvgRenderer(GetSVGIconAsColoredText(name).toUtf8()).isValid())
            faults << name + QStringLiteral(": not a valid SVG");
        else if (MainInk(module.Icon(name).pixmap(24, 24)).Opaque == 0)
            faults << name + QStringLiteral(": draws nothing");
    }
    EXPECT_EQ(faults, QStringList());

    EXPECT_EQ(MainInk(module.Icon(QStringLiteral("cog")).pixmap(48, 48)).Color, 0x333333u);
    // A switch of scheme shows on the icons already handed out.
    const QIcon cog = module.Icon(QStringLiteral("cog"));
    SetDarkColorScheme(true);
    // The flag alone does not recolour anything here; this call derives the fixed colour from it
    // again.
    module.DataModuleCreate();
    EXPECT_EQ(IconsFixedColor(), QColor(Qt::white));
    EXPECT_EQ(MainInk(cog.pixmap(48, 48)).Color, 0xFFFFFFu);
    // These two icons do not follow the scheme: they keep their own colours although the fixed
    // colour is now white.
    EXPECT_EQ(MainInk(module.Icon(QStringLiteral("crown")).pixmap(48, 48)).Color, 0x333333u);
    EXPECT_EQ(MainInk(module.Icon(QStringLiteral("alertError")).pixmap(48, 48)).Color, 0xD93025u);
    // An icon is drawn centred in a size that is not square.
    EXPECT_EQ(module.Icon(QStringLiteral("cog")).pixmap(QSize(40, 20)).size(), QSize(40, 20));

    EXPECT_TRUE(module.Icon(QStringLiteral("no-such-icon")).isNull());
}

TEST_F(DataModuleTest, Pictures_FitTheirSizeAndKeepTheirProportions)
{
    TDataModule1 module;
    for (const QString &name : SvgPictureNames()) {
        SCOPED_TRACE(name.toStdString());
        const QPixmap picture = module.Picture(name, QSize(300, 300));
        ASSERT_FALSE(picture.isNull());
        // The size is taken without the screen's pixel ratio, so the limits also hold on a
        // high-density display.
        const QSizeF size = picture.deviceIndependentSize();
        EXPECT_LE(size.width(), 300);
        EXPECT_LE(size.height(), 300);
        // At least one side must fill the box, or a picture drawn too small would pass the two
        // limits above.
        EXPECT_TRUE(qFuzzyCompare(size.width(), 300) || qFuzzyCompare(size.height(), 300));
        EXPECT_GT(MainInk(picture).Opaque, 0);
    }
    // The favicon is square.
    EXPECT_EQ(
        module.Picture(QStringLiteral("Favicon-zanvo"), QSize(64, 32)).deviceIndependentSize(),
        QSizeF(32, 32));
    // An icon's name is not a picture's name, so this gives a null pixmap.
    EXPECT_TRUE(module.Picture(QStringLiteral("cog"), QSize(64, 64)).isNull());
}

TEST_F(DataModuleTest, ProgramDataModule_IsMadeOnceAndOwnedByTheApplication)
{
    // The modules built as locals in other tests must not have registered themselves as the
    // program's own.
    ASSERT_EQ(DataModule1(), nullptr);
    TDataModule1 *module = CreateDataModule1();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->parent(), QCoreApplication::instance());
    EXPECT_EQ(CreateDataModule1(), module);
    EXPECT_EQ(DataModule1(), module);
    // Deleting the module has to clear the program's pointer, or later callers would get a
    // dangling one.
    delete module;
    EXPECT_EQ(DataModule1(), nullptr);
}

// New-feature marks

TEST(MarkNewFeatureLabel, AddsTheArrowOfThePositionOnce)
{
    // The marks still show on this day itself; the next test uses the day after.
    const QDate lastDay(2025, 12, 1);
    const struct
    {
        int code;
        const char *expected;
    } cases[] = {
        {-1, "New \u2192"}, {0, "\u2190 New"},   {-2, "\u2193 New"},
        {-3, "\u2191 New"}, {140, "\u2190 New"}, {-4, "New"},
    };
    for (const auto &test : cases) {
        SCOPED_TRACE(test.code);
        QWidget parent;
        auto *label = new QLabel(QStringLiteral("New"), &parent);
        label->move(5, 7);
        MarkNewFeatureLabel(label, test.code, 0, lastDay);
        EXPECT_EQ(label->text(), QString::fromUtf8(test.expected));
        // The parent is never shown, so isVisible would be false even for a label that was not
        // hidden.
        EXPECT_FALSE(label->isHidden());
        // A code above 0 is also the new x position: 140 moves the label from (5, 7) to (140, 7),
        // while the other codes leave it in place.
        EXPECT_EQ(label->pos(), QPoint(test.code > 0 ? test.code : 5, 7));
        // Marking again adds no second arrow, whatever the position.
        MarkNewFeatureLabel(label, test.code, 0, lastDay);
        EXPECT_EQ(label->text(), QString::fromUtf8(test.expected));
        // Code -4 adds no arrow, so there is nothing in the text to keep a later mark from adding
        // one.
        if (test.code != -4) {
            MarkNewFeatureLabel(label, -2, 0, lastDay);
            EXPECT_EQ(label->text(), QString::fromUtf8(test.expected));
        }
    }
}

TEST(MarkNewFeatureLabel, AfterTheLastDay_HidesTheLabelAndChangesNothingElse)
{
    QWidget parent;
    auto *label = new QLabel(QStringLiteral("New"), &parent);
    // A link number is passed as well, to show that an expired label gets neither the cursor nor
    // the Tag.
    MarkNewFeatureLabel(label, -1, 6, QDate(2025, 12, 2));
    EXPECT_TRUE(label->isHidden());
    EXPECT_EQ(label->text(), QStringLiteral("New"));
    EXPECT_FALSE(label->testAttribute(Qt::WA_SetCursor));
    EXPECT_FALSE(label->property("Tag").isValid());
    // The real day is long past the marks.
    QLabel today(QStringLiteral("New"));
    // Without a day argument the current date is used.
    MarkNewFeatureLabel(&today, -1, 0);
    EXPECT_TRUE(today.isHidden());
}

TEST(MarkNewFeatureLabel, WithALinkNumber_AClickOpensThatMakerLinkOnce)
{
    UrlRecorder recorder;
    QWidget parent;
    auto *linked = new QLabel(QStringLiteral("New"), &parent);
    linked->resize(60, 20);
    MarkNewFeatureLabel(linked, -1, 6, QDate(2025, 11, 30));
    // Marked twice on purpose: if the click were connected twice, the recorder would hold two
    // links.
    MarkNewFeatureLabel(linked, -1, 6, QDate(2025, 11, 30));
    EXPECT_EQ(linked->cursor().shape(), Qt::WhatsThisCursor);
    EXPECT_EQ(linked->property("Tag").toInt(), 6);
    QTest::mouseClick(linked, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(recorder.opened, QStringList({QUrl(GetWebLinkURL(6)).toString()}));

    auto *plain = new QLabel(QStringLiteral("New"), &parent);
    plain->resize(60, 20);
    MarkNewFeatureLabel(plain, -1, 0, QDate(2025, 11, 30));
    EXPECT_FALSE(plain->testAttribute(Qt::WA_SetCursor));
    QTest::mouseClick(plain, Qt::LeftButton, {}, QPoint(10, 10));
    // The count is still the one from the linked label, so this click opened nothing.
    EXPECT_EQ(recorder.opened.size(), 1);
}

TEST(NewFeatureLabelClick, OpensOnlyALinkNumberAboveZero)
{
    UrlRecorder recorder;
    QLabel label(QStringLiteral("New"));
    // The label has no Tag property yet, which must count as no link.
    NewFeatureLabelClick(&label);
    for (const int tag : {0, -3}) {
        label.setProperty("Tag", tag);
        NewFeatureLabelClick(&label);
    }
    // A null label is accepted and ignored.
    NewFeatureLabelClick(nullptr);
    EXPECT_TRUE(recorder.opened.isEmpty());
    label.setProperty("Tag", 6);
    NewFeatureLabelClick(&label);
    EXPECT_EQ(recorder.opened, QStringList({QUrl(GetWebLinkURL(6)).toString()}));
}

} // namespace uqxDataModule_test
