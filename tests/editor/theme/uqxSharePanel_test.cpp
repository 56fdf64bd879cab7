/*
 * Checks two sets of rules behind the share panel: how rows of the size list translate to stored
 * sizes and import sizes, and which link addresses are accepted. Both are plain functions called
 * with literal values, so no panel is built.
 */
#include "editor/theme/uqxSharePanel.h"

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
    // Rows run against the stored sizes: the size is 3 less the row, so row 1 is size 2.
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
    // Case of the scheme and blanks around the address do not matter, but a line break inside, a
    // missing scheme or a web address without a host is refused.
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

} // namespace uqxSharePanel_test
