#include "theme/uqxDesignPreview.h"

#include "support/ZanvoTest.h"

namespace uqxDesignPreview_test {

TEST(DesignPreview, StyleScriptsQuoteEveryValue)
{
    // Style text from a theme file or the editor can never leave its string in the page.
    EXPECT_EQ(SetSelCSSScript("a[href=\"x\"]", "color", "red</script><script>alert(1)//"),
              "SSSet(\"a[href=\\\"x\\\"]\", \"color\", "
              "\"red\\u003C/script>\\u003Cscript>alert(1)//\");");
    EXPECT_EQ(DelSelCSSScript("p\\", "margin\n"), "SSDel(\"p\\\\\", \"margin\\n\");");
}

} // namespace uqxDesignPreview_test
