#include "editor/theme/uqxSharePanel.h"

#include "support/TempHome.h"

#include <QFile>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <utility>

namespace uqxSharePanel_test {

using namespace Qt::StringLiterals;
using namespace QxSharePanel;

TEST(SharePanelRules, TheSizeListMapsToStoredSizesAndImportSizes)
{
    // Large, Medium, Small.
    EXPECT_EQ(ButtonsSizeOfIndex(0), 3);
    EXPECT_EQ(ButtonsSizeOfIndex(1), 2);
    EXPECT_EQ(ButtonsSizeOfIndex(2), 1);
    EXPECT_EQ(ResizeOfIndex(0), 0);
    EXPECT_EQ(ResizeOfIndex(1), 24);
    EXPECT_EQ(ResizeOfIndex(2), 16);
    // Absent or another number reads as Medium.
    for (int size : {0, 4, -1, 2})
        EXPECT_EQ(IndexOfButtonsSize(size), 1) << size;
    EXPECT_EQ(IndexOfButtonsSize(3), 0);
    EXPECT_EQ(IndexOfButtonsSize(1), 2);
}

TEST(SharePanelRules, OnlyWebAndMailAddressesAreSafe)
{
    const std::pair<QString, bool> cases[] = {
        {u"https://example.org/page"_s, true},
        {u"HTTP://example.org"_s, true},
        {u"mailto:me@example.org"_s, true},
        {u"  https://example.org  "_s, true},
        {u"javascript:alert(1)"_s, false},
        {u"JavaScript:alert(1)"_s, false},
        {u"data:text/html,<script>x</script>"_s, false},
        {u"vbscript:msgbox"_s, false},
        {u"file:///etc/passwd"_s, false},
        {u"//example.org"_s, false},
        {u"example.org"_s, false},
        {u"https://"_s, false},
        {u"https://exa\nmple.org"_s, false},
        {QString(), false},
    };
    for (const auto &[address, safe] : cases)
        EXPECT_EQ(IsSafeLinkAddress(address), safe) << address.toStdString();
}

class SharePanelPictures : public TempHomeTest
{};

TEST_F(SharePanelPictures, OnlyDecodablePicturesAreRecognized)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(filePath(u"good.png"_s)));
    const auto write = [this](const QString &name, const QByteArray &bytes) {
        QFile file(filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    write(u"text.png"_s, "not a picture");
    write(u"good.svg"_s, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\">"
                         "<rect width=\"8\" height=\"8\" fill=\"red\"/></svg>");
    write(u"bad.svg"_s, "<html><script>alert(1)</script>");
    EXPECT_TRUE(PictureDecodes(filePath(u"good.png"_s)));
    EXPECT_TRUE(PictureDecodes(filePath(u"good.svg"_s)));
    EXPECT_FALSE(PictureDecodes(filePath(u"text.png"_s)));
    EXPECT_FALSE(PictureDecodes(filePath(u"bad.svg"_s)));
    EXPECT_FALSE(PictureDecodes(filePath(u"missing.png"_s)));
}

} // namespace uqxSharePanel_test
