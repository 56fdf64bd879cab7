/*
 * Checks how a caption list paints its entries and how a stored value is matched to one of them.
 * The fixture fills a list and calls its delegate directly, painting one entry into an off-screen
 * image, so the tests compare whole images or the set of colours found in them. Expected colours
 * come from the list's own palette, not from fixed numbers. The value lookup is static and takes a
 * plain string list, so it is tested without the fixture.
 */
#include "editor/theme/fqxCaptionValueList.h"

#include "support/ZanvoTest.h"

#include <QAbstractItemView>
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSet>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionViewItem>

namespace fqxCaptionValueList_test {

using namespace Qt::StringLiterals;

class CaptionValueListTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Rows are compared in pairs, 0 with 1, 2 with 3 and 4 with 5, and the tests name them by
        // number, so a new entry belongs at the end.
        list.addItems(
            {u"a&&b=1 2 3"_s, u"a&b"_s, u"plain=x=y"_s, u"plain"_s, u"=lead"_s, u"lead"_s});
        delegate = dynamic_cast<TQxCaptionValueDelegate *>(list.itemDelegate());
        ASSERT_NE(delegate, nullptr);
    }
    // The entry as the list draws it, selected or not, in an enabled or disabled list.
    QImage draw(int row, bool enabled, bool selected = false)
    {
        QImage image(160, 22, QImage::Format_RGB32);
        // Black marks what the delegate leaves unpainted: unless the base colour is black too, a
        // gap would show as a second colour in the set.
        image.fill(Qt::black);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.initFrom(list.view());
        option.rect = image.rect();
        option.font = list.font();
        option.state = enabled ? QStyle::State_Enabled : QStyle::State_None;
        if (selected)
            option.state |= QStyle::State_Selected;
        delegate->paint(&painter, option, row < 0 ? QModelIndex() : list.model()->index(row, 0));
        return image;
    }
    static QSet<QRgb> colours(const QImage &image)
    {
        QSet<QRgb> seen;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                seen.insert(image.pixel(x, y));
        return seen;
    }

    TQxCaptionValueList list;
    TQxCaptionValueDelegate *delegate = nullptr;
};

TEST_F(CaptionValueListTest, AnEntryShowsOnlyItsCaption)
{
    // The value never shows, a doubled "&" shows as one, and a leading "=" is part of the text.
    EXPECT_EQ(draw(0, true), draw(1, true));
    // Row 2 holds two "=" signs and the caption ends at the first, so "plain=x=y" draws like
    // "plain".
    EXPECT_EQ(draw(2, true), draw(3, true));
    EXPECT_NE(draw(4, true), draw(5, true));
    // The whole item is filled, and without an entry nothing else is drawn.
    const QRgb base = list.view()->palette().color(QPalette::Active, QPalette::Base).rgb();
    EXPECT_EQ(colours(draw(-1, true)), QSet<QRgb>{base});
    // The caption starts 2 pixels in from the item's edge.
    const QImage drawn = draw(3, true);
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < 2; ++x) {
            EXPECT_EQ(drawn.pixel(x, y), base) << x << "," << y;
        }
    }
}

TEST_F(CaptionValueListTest, ADisabledListDrawsItsCaptionsInTheGreyTextColour)
{
    const QPalette palette = list.view()->palette();
    const QRgb base = palette.color(QPalette::Active, QPalette::Base).rgb();
    const QColor grey = palette.color(QPalette::Disabled, QPalette::Text);
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    // With one colour for both states, the checks below could not tell them apart.
    ASSERT_NE(grey, text);
    const QSet<QRgb> disabled = colours(draw(3, false));
    const QSet<QRgb> enabled = colours(draw(3, true));
    // Smoothed glyph edges are blended with the background, so this needs just one pixel that has
    // the pure text colour.
    EXPECT_TRUE(disabled.contains(grey.rgb()));
    EXPECT_FALSE(disabled.contains(text.rgb()));
    EXPECT_TRUE(enabled.contains(text.rgb()));
    EXPECT_TRUE(disabled.contains(base));
    // A selected entry is drawn on the highlight.
    EXPECT_TRUE(colours(draw(3, true, true))
                    .contains(palette.color(QPalette::Active, QPalette::Highlight).rgb()));
}

// A list may set its captions further in; they are drawn the same, only moved.
TEST_F(CaptionValueListTest, AListWithAWiderIndentDrawsTheSameCaptionFurtherRight)
{
    const QImage at2 = draw(3, true);
    list.SetCaptionIndent(4);
    const QImage at4 = draw(3, true);
    const QRgb base = list.view()->palette().color(QPalette::Active, QPalette::Base).rgb();
    EXPECT_NE(at2, at4);
    for (int y = 0; y < at4.height(); ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(at4.pixel(x, y), base) << x << "," << y;
        }
    }
    // The caption moved by 4 - 2 = 2 pixels, so columns 4 to 103 of the new image must equal
    // columns 2 to 101 of the old one.
    EXPECT_EQ(at4.copy(4, 0, 100, at4.height()), at2.copy(2, 0, 100, at2.height()));
}

TEST(CaptionValueListValueTest, AStoredValueFindsTheEntryEndingWithItElseTheEqualOne)
{
    const QStringList entries = {u"No="_s, u"Bounce=bounce"_s, u"plain"_s, u"x=a=b"_s};
    EXPECT_EQ(TQxCaptionValueList::IndexOfValue(entries, u""_s), 0);
    EXPECT_EQ(TQxCaptionValueList::IndexOfValue(entries, u"bounce"_s), 1);
    EXPECT_EQ(TQxCaptionValueList::IndexOfValue(entries, u"plain"_s), 2);
    // A value may hold "=" itself: "a=b" finds "x=a=b".
    EXPECT_EQ(TQxCaptionValueList::IndexOfValue(entries, u"a=b"_s), 3);
    EXPECT_EQ(TQxCaptionValueList::IndexOfValue(entries, u"spin"_s), -1);
    // "Bounce=bounce" does end with "ounce", but no "=" stands right before it, so a bare match of
    // the ending is not enough.
    EXPECT_EQ(TQxCaptionValueList::IndexOfValue(entries, u"ounce"_s), -1);
}

} // namespace fqxCaptionValueList_test
