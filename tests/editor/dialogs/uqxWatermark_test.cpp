// Tests of the watermark tool without its dialog: the pictures it takes, its formulas, its layer
// and the writing of the variants, on a site whose picture variants the test makes.

#include "editor/dialogs/uqxWatermark.h"

#include "SharedUni/sNKGR32Files.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"

#include "support/FileBytes.h"
#include "support/FileFaults.h"
#include "support/WatermarkSite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QImageReader>
#include <QRect>

#include <gtest/gtest.h>

namespace uqxWatermark_test {

using namespace Qt::StringLiterals;

TEST(WatermarkFormulasTest, FontHeightAndPlacement)
{
    const struct
    {
        QSize picture;
        int size;
        int height;
    } heights[] = {
        {{768, 576}, 9, 69},    // "10": 12 % of 576 = 69.12
        {{1600, 1200}, 0, 36},  // "1": 3 %
        {{1024, 768}, 14, 131}, // "15": 17 % of 768 = 130.56, rounded up
        {{600, 1000}, 2, 30},   // the shorter side is the width
        {{30, 10}, 0, 1},       // never below one pixel
    };
    for (const auto &c : heights) {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(WatermarkFontHeight(c.picture, c.size), c.height);
    }

    // W 1000, H 800, layer 200 x 50, margin 10, dx 10 % (a = 100), dy 5 % (b = 40).
    const QSize picture(1000, 800), layer(200, 50);
    const struct
    {
        int position;
        QPoint at;
    } places[] = {
        {wmpTopLeft, {100, 40}},     {wmpTopCentered, {400, 40}},     {wmpTopRight, {700, 40}},
        {wmpBottomLeft, {100, 700}}, {wmpBottomCentered, {400, 700}}, {wmpBottomRight, {700, 700}},
    };
    for (const auto &c : places) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(PlaceWatermark(picture, layer, c.position, 10, 5, 10), c.at);
    }
    // Offsets are rounded per cent of the picture: 499.5 goes to 500.
    EXPECT_EQ(PlaceWatermark({999, 800}, layer, wmpTopLeft, 50, 0, 10).x(), 500);
    // Wider or taller than the picture: a left or top corner starts outside it, centred halves
    // the excess (truncated), the right and bottom corners stay at the edge.
    const QSize wide(1201, 900);
    EXPECT_EQ(PlaceWatermark(picture, wide, wmpTopLeft, 0, 0, 10), QPoint(-201, -100));
    EXPECT_EQ(PlaceWatermark(picture, wide, wmpTopCentered, 50, 0, 10).x(), -100);
    EXPECT_EQ(PlaceWatermark(picture, wide, wmpBottomRight, 0, 0, 10), QPoint(0, 0));
    // Offsets past the far edge are held at it.
    EXPECT_EQ(PlaceWatermark(picture, layer, wmpTopLeft, 100, 100, 10), QPoint(800, 750));
    EXPECT_EQ(PlaceWatermark(picture, layer, wmpBottomRight, 100, 100, 10), QPoint(0, 0));

    EXPECT_FALSE(WatermarkUsesDx(wmpTopCentered));
    EXPECT_FALSE(WatermarkUsesDx(wmpBottomCentered));
    EXPECT_TRUE(WatermarkUsesDx(wmpBottomRight));
}

TEST(WatermarkLayerTest, FontsAndTheDrawnLayer)
{
    // A family with its style, a family, and what stands in for a missing font.
    const QFont bold = WatermarkFont(u"DejaVu Sans Bold"_s);
    EXPECT_EQ(QFontInfo(bold).family(), u"DejaVu Sans"_s);
    EXPECT_TRUE(QFontInfo(bold).bold());
    EXPECT_EQ(QFontInfo(WatermarkFont(u"DejaVu Sans"_s)).family(), u"DejaVu Sans"_s);
    const QFont missing = WatermarkFont(u"No Such Font 42"_s);
    EXPECT_EQ(missing.family(), WatermarkFont(QString()).family());
    EXPECT_FALSE(IsWatermarkFontInstalled(u"No Such Font 42"_s));
    // "Impact", or a font of letters in its place: never the symbols of an icon font that the
    // closest match of a missing name can be.
    const QString drawn = QFontInfo(missing).family();
    EXPECT_TRUE(IsWatermarkFontInstalled(drawn)) << drawn.toStdString();
    if (!IsWatermarkFontInstalled(u"Impact"_s)) {
        EXPECT_TRUE(QFontInfo(missing).bold());
        EXPECT_TRUE(QFontDatabase::writingSystems(drawn).contains(QFontDatabase::Latin));
        EXPECT_TRUE(QFontMetrics(missing).inFont(u'w'));
    }

    // The layer: the text's extent + 20 by its height + 2; white over a black shadow, softened.
    const QImage layer = RenderWatermarkLayer(u"Zanvo"_s, missing, 40);
    ASSERT_FALSE(layer.isNull());
    QFont sized = missing;
    sized.setPixelSize(40);
    const QFontMetrics metrics(sized);
    EXPECT_EQ(layer.size(),
              QSize(metrics.horizontalAdvance(u"Zanvo"_s) + 20, metrics.height() + 2));
    int white = 0, dark = 0, soft = 0;
    for (int y = 0; y < layer.height(); ++y) {
        for (int x = 0; x < layer.width(); ++x) {
            const QColor c = layer.pixelColor(x, y);
            if (c.alpha() > 200 && c.lightness() > 220)
                ++white;
            if (c.alpha() > 200 && c.lightness() < 40)
                ++dark;
            if (c.alpha() > 0 && c.alpha() < 255)
                ++soft;
        }
    }
    EXPECT_GT(white, 50);
    EXPECT_GT(dark, 20);
    EXPECT_GT(soft, 50);
    EXPECT_EQ(layer.pixelColor(0, 0).alpha(), 0);
    EXPECT_TRUE(RenderWatermarkLayer(QString(), missing, 40).isNull());
}

class WatermarkRunTest : public WatermarkSiteTest
{
protected:
    QString snapshotOf(const QString &path) const
    {
        QString name = path.mid(siteDir().size() + 1);
        name.replace(u'/', u"(--)"_s);
        return siteDir() + u"/Data/_temp/gc_snapfiles/"_s + name;
    }
    bool marked(const QString &uid) const { return site->FMediaLib->IsMediaWatermarked(uid, 768); }
    TQxWatermarkSettings settings() const { return TQxWatermarkSettings::Read(*site); }
    QStringList run(const QStringList &uids)
    {
        TQxWatermarkRun run(*site, settings(), WatermarkFont(settings().Font), 8);
        return run.Run(uids);
    }
    // Where the watermark of a picture of that size lies.
    QRect watermarkRect(QSize picture) const
    {
        const TQxWatermarkSettings s = settings();
        const QImage layer = RenderWatermarkLayer(s.Text, WatermarkFont(s.Font),
                                                  WatermarkFontHeight(picture, s.Size));
        return QRect(PlaceWatermark(picture, layer.size(), s.Position, s.Dx, s.Dy, 8),
                     layer.size());
    }

    std::unique_ptr<TQxSite> site;
};

TEST_F(WatermarkRunTest, CollectsTheTopicsUnmarkedPicturesOnceAndTheSitesAll)
{
    addPicture(u"a.png"_s);
    addPicture(u"b.png"_s);
    addPicture(u"done.png"_s, {480, 768, 1024}, true);
    addPicture(u"small.png"_s, {480});
    addPicture(u"elsewhere.png"_s);
    site = openPictures(
        PicturesTopic(u"alb"_s, u"album"_s,
                      {PictureParagraph(u"p1"_s, {u"done.png"_s, u"a.png"_s, u"small.png"_s}),
                       PictureParagraph(u"p2"_s, {u"a.png"_s}),
                       // The French page shows a picture of its own.
                       PictureParagraph(u"p3"_s, {u"<pic><muid>a.png</muid><muid-fr>b.png</muid-fr>"
                                                  u"</pic>"_s}),
                       PictureParagraph(u"p4"_s, {u"elsewhere.png"_s}, false)}) +
            PicturesTopic(u"only"_s, u"page"_s, {PictureParagraph(u"p5"_s, {u"done.png"_s})}),
        QString(), u"<multilingual><languages><fr/></languages></multilingual>"_s);
    ASSERT_TRUE(site);
    EXPECT_EQ(CollectWatermarkMedia(*site, site->GetTopicFromUID(u"alb"_s)),
              (QStringList{u"a.png"_s, u"b.png"_s}));
    EXPECT_TRUE(CollectWatermarkMedia(*site, site->GetTopicFromUID(u"only"_s)).isEmpty());
    // The whole site: every picture that can carry it, wherever it is used.
    EXPECT_EQ(CollectWatermarkMedia(*site, nullptr),
              (QStringList{u"a.png"_s, u"b.png"_s, u"elsewhere.png"_s}));
}

TEST_F(WatermarkRunTest, TheThreeVariantsChangeInsideTheWatermarkOnlyAndCanBeUndone)
{
    addPicture(u"p.png"_s);
    addPicture(u"q.jpg"_s);
    site = openPictures(QString());
    ASSERT_TRUE(site);
    const QByteArray small = ReadBytes(variant(u"p.png"_s, 480));
    QList<QImage> before;
    for (const int width : kWatermarkSizes)
        before << QImage(variant(u"p.png"_s, width));

    EXPECT_TRUE(run({u"p.png"_s, u"q.jpg"_s}).isEmpty());

    for (int i = 0; i < 3; ++i) {
        const int width = kWatermarkSizes[i];
        SCOPED_TRACE(width);
        const QString path = variant(u"p.png"_s, width);
        const QImage after = QImage(path).convertToFormat(QImage::Format_RGB32);
        const QImage source = before[i].convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(after.size(), source.size());
        // Bottom right, at the variant's own size.
        const QRect mark = watermarkRect(source.size());
        EXPECT_GT(mark.left(), source.width() / 3);
        EXPECT_GT(mark.top(), source.height() / 2);
        int inside = 0, outside = 0;
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                if (after.pixel(x, y) == source.pixel(x, y))
                    continue;
                (mark.contains(x, y) ? inside : outside)++;
            }
        }
        EXPECT_GT(inside, mark.width() * mark.height() / 20);
        EXPECT_EQ(outside, 0);
        // The state before is kept for a site left without saving.
        EXPECT_EQ(QImage(snapshotOf(path)).convertToFormat(QImage::Format_RGB32), source);
        // The JPEG stays a JPEG.
        EXPECT_EQ(QImageReader(variant(u"q.jpg"_s, width)).format(), "jpeg");
        EXPECT_TRUE(QFileInfo::exists(snapshotOf(variant(u"q.jpg"_s, width))));
    }
    EXPECT_TRUE(ReadBytes(variant(u"p.png"_s, 480)) == small);
    EXPECT_FALSE(QFileInfo::exists(snapshotOf(variant(u"p.png"_s, 480))));
    EXPECT_TRUE(marked(u"p.png"_s));
    EXPECT_TRUE(marked(u"q.jpg"_s));
    EXPECT_TRUE(site->Modified());
    EXPECT_TRUE(CollectWatermarkMedia(*site, nullptr).isEmpty());
}

TEST_F(WatermarkRunTest, AUidListedTwiceIsDrawnOnce)
{
    addPicture(u"p.png"_s);
    site = openPictures(QString());
    ASSERT_TRUE(site);
    const QImage source(variant(u"p.png"_s, 768));
    const QImage once = WatermarkImage(source, settings(), WatermarkFont(settings().Font), 8);
    EXPECT_TRUE(run({u"p.png"_s, u"p.png"_s}).isEmpty());
    EXPECT_EQ(QImage(variant(u"p.png"_s, 768)).convertToFormat(QImage::Format_RGB32),
              once.convertToFormat(QImage::Format_RGB32));
}

TEST_F(WatermarkRunTest, AnUnwritableVariantLeavesItsPictureWholeAndUnmarked)
{
    addPicture(u"p.png"_s);
    addPicture(u"q.png"_s);
    site = openPictures(QString());
    ASSERT_TRUE(site);
    const QString locked = variant(u"q.png"_s, 1024);
    const QByteArray q768 = ReadBytes(variant(u"q.png"_s, 768));
    const QByteArray q1600 = ReadBytes(variant(u"q.png"_s, 1600));
    const QByteArray p768 = ReadBytes(variant(u"p.png"_s, 768));
    ScopedUnwritableFile unwritable(locked);
    if (!unwritable.active())
        GTEST_SKIP() << "the file system cannot lock a file against its owner";

    const QStringList failures = run({u"q.png"_s, u"p.png"_s});
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.at(0).contains(QDir::toNativeSeparators(locked)));
    EXPECT_TRUE(WatermarkFailureMessage(failures).contains(u"large/q.png"_s));
    // The other picture is done; none of this one's variants is.
    EXPECT_TRUE(marked(u"p.png"_s));
    EXPECT_TRUE(ReadBytes(variant(u"p.png"_s, 768)) != p768);
    EXPECT_FALSE(marked(u"q.png"_s));
    EXPECT_TRUE(ReadBytes(variant(u"q.png"_s, 768)) == q768);
    EXPECT_TRUE(ReadBytes(variant(u"q.png"_s, 1600)) == q1600);
    EXPECT_TRUE(site->Modified());
}

TEST_F(WatermarkRunTest, NoSnapshotNoChangeAndAFailedWriteTakesBackTheVariantsWritten)
{
    addPicture(u"p.png"_s, {480, 768, 1024, 1600}, false, true);
    site = openPictures(QString());
    ASSERT_TRUE(site);
    QList<QByteArray> before;
    for (const int width : kWatermarkSizes)
        before << ReadBytes(variant(u"p.png"_s, width));
    const auto unchanged = [&] {
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(ReadBytes(variant(u"p.png"_s, kWatermarkSizes[i])) == before[i]) << i;
    };

    // A file where the snapshot folder belongs: the change could not be undone.
    const QString snapshots = siteDir() + u"/Data/_temp/gc_snapfiles"_s;
    QDir().mkpath(QFileInfo(snapshots).path());
    WriteBytes(snapshots, "in the way");
    QStringList failures = run({u"p.png"_s});
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.at(0).contains(u"no copy could be kept"_s))
        << failures.at(0).toStdString();
    unchanged();
    EXPECT_FALSE(marked(u"p.png"_s));
    EXPECT_TRUE(site->Modified());

    // Snapshots at hand, then the disk fills up between the smallest and the largest variant.
    QFile::remove(snapshots);
    for (const int width : kWatermarkSizes)
        ASSERT_TRUE(site->GCSnapshotFile(variant(u"p.png"_s, width)));
    {
        ASSERT_LT(before[1].size() * 3 / 2, before[2].size());
        ScopedFileSizeLimit full((before[1].size() + before[2].size()) / 2);
        failures = run({u"p.png"_s});
    }
    ASSERT_EQ(failures.size(), 1);
    EXPECT_TRUE(failures.at(0).contains(u"xlarge"_s)) << failures.at(0).toStdString();
    unchanged();
    EXPECT_FALSE(marked(u"p.png"_s));
    // Nothing half written is left beside the pictures.
    for (const int width : kWatermarkSizes) {
        EXPECT_EQ(QDir(QFileInfo(variant(u"p.png"_s, width)).path()).entryList(QDir::Files),
                  QStringList{u"p.png"_s});
    }
}

TEST_F(WatermarkRunTest, TheWebPTwinOfAVariantCarriesTheWatermarkToo)
{
    addPicture(u"p.png"_s);
    site = openPictures(QString());
    ASSERT_TRUE(site);
    const QString twin = siteDir() + u"/Design/_media/img/medium/p.webp"_s;
    SaveWebPFile(TBitmap32::FromImage(Pattern(768, 576)), twin);
    const QByteArray original = ReadBytes(twin);
    EXPECT_EQ(run({u"p.png"_s}), QStringList());
    EXPECT_TRUE(ReadBytes(twin) != original);
    EXPECT_TRUE(ReadBytes(snapshotOf(twin)) == original);
    EXPECT_EQ(GetPictureDimensions(twin), QSize(768, 576));
}

TEST_F(WatermarkRunTest, SettingsReadClampedAndWritten)
{
    site = openPictures(QString(),
                        u"<size>99</size><opacity>0</opacity><dx>-4</dx><position>6</position>"_s);
    ASSERT_TRUE(site);
    TQxWatermarkSettings s = TQxWatermarkSettings::Read(*site);
    EXPECT_EQ(s.Size, 14);
    EXPECT_EQ(s.Opacity, 1);
    EXPECT_EQ(s.Dx, 0);
    EXPECT_EQ(s.Position, int(wmpBottomRight));

    s.Text = u"\u00A9 Mine"_s;
    s.Font.clear();
    s.Size = 3;
    s.Position = wmpTopCentered;
    s.Dx = 7;
    s.Dy = 8;
    s.Opacity = 200;
    s.Write(*site);
    EXPECT_TRUE(site->Modified());
    EXPECT_EQ(TQxWatermarkSettings::Read(*site), s);
}

} // namespace uqxWatermark_test
