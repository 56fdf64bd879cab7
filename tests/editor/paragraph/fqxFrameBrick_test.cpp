#include "editor/paragraph/fqxFrameBrick.h"

#include "support/ZanvoTest.h"

namespace fqxFrameBrick_test {

TEST(FrameBrickScript, TheParagraphAndTheValueLandAsTheirPlaceWants)
{
    const struct
    {
        const char *script, *handle, *value, *expected;
    } cases[] = {
        {R"js($("{PARA} .pobj").replaceWith("{VALUE}"))js", "12", "<b>\"x\"</b>",
         R"js($(".qx-para[data-pbv='12'] .pobj").replaceWith("\u003Cb>\"x\"\u003C/b>"))js"},
        // A bare value is for numbers and the script's own literals.
        {"$(\"{PARA}\").css(\"width\",{VALUE}+\"px\")", "7", "40",
         "$(\".qx-para[data-pbv='7']\").css(\"width\",40+\"px\")"},
        // What is no handle selects nothing.
        {"$(\"{PARA}\").remove()", "1'],body,x['", "",
         "$(\".qx-para[data-pbv='']\").remove()"},
        {"$(\"{PARA}\").text(\"{VALUE}\")", "3", "a\\\"b\n</script>",
         "$(\".qx-para[data-pbv='3']\").text(\"a\\\\\\\"b\\n\\u003C/script>\")"},
        // A value that holds the tokens themselves stays text.
        {"$(\"{PARA}\").text(\"{VALUE}\")", "3", "{PARA}\"{VALUE}\"",
         "$(\".qx-para[data-pbv='3']\").text(\"{PARA}\\\"{VALUE}\\\"\")"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.script);
        EXPECT_EQ(FrameBrickScript(QString::fromUtf8(c.script), QString::fromUtf8(c.handle),
                                   QString::fromUtf8(c.value)),
                  QString::fromUtf8(c.expected));
    }
}

} // namespace fqxFrameBrick_test
