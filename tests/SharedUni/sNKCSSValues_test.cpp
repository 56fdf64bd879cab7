/*
 * Checks the CSS value functions with tables of accepted and refused texts. One shared list of
 * texts that try to break out of their place is run against the value kinds and against whole
 * declarations. The last test covers the quoting function and feeds its result back into a value
 * check, so the two must agree on what is acceptable.
 */
#include "SharedUni/sNKCSSValues.h"

#include "support/ZanvoTest.h"

namespace sNKCSSValues_test {

namespace {

// Texts that try to leave the declaration, the rule or the style element they are written into.
const char *const kBreakouts[] = {
    "red;}body{display:none",
    "#fff\"",
    "'#fff",
    "red}",
    "10px{",
    "</style><script>alert(1)</script>",
    "url(javascript:alert(1))",
    "url(\"java\\\nscript:alert(1)\")",
    "expression(alert(1))",
    "red/* open comment",
    "red\\",
    "red\r\nbody{x:y}",
    "calc(1px",
    "@import url(x.css)",
};

} // namespace

TEST(CSSValueChecks, KindsAcceptTheirValuesAndNothingElse)
{
    // One kind with the texts it must accept and those it must refuse.
    struct Case
    {
        TCSSValueKind kind;
        std::vector<const char *> sound;
        std::vector<const char *> refused;
    };
    // The near misses mark the borders between kinds. A length needs a unit unless it is 0, so
    // "12" fails as a Length but would do as a Number. Numbers take no minus sign or exponent, and
    // integers no plus sign. In the font names an escaped quote does not end the string: 'It\'s'
    // is complete, while 'a\' is still open at its end. "!important" needs a value before it.
    const Case cases[] = {
        {TCSSValueKind::Color,
         {"#fff", "#FFFFFF", "#ffff", "#11223344", "red", "Transparent", "currentColor", "inherit",
          "rgb(1,2,3)", "rgba(0,0,0,0.25)", "hsl(205,70%,40%)", "hsla(0,0%,0%,.8)",
          "rgb(10 20 30 / 50%)"},
         {"", "#ff", "#ggg", "notacolour", "rgb(1,2)", "rgb(a,b,c)", "hsl(1,2%,3%", "red blue",
          "url(x.png)"}},
        {TCSSValueKind::Length,
         {"0", "12px", "1.3rem", "-4px", "50%", "100vh", "calc(100% - 10px)", ".5em"},
         {"", "12", "auto", "12 px", "px", "12furlongs", "calc(1px;)"}},
        {TCSSValueKind::LengthOrAuto, {"auto", "3px"}, {"autox", ""}},
        {TCSSValueKind::Number, {"1024", "0.5", "480"}, {"", "-1", "12px", "1e3", "1 2"}},
        {TCSSValueKind::Integer, {"0", "720"}, {"", "7.5", "+7", "7a"}},
        {TCSSValueKind::FontFamily,
         {"Arial", "'Open Sans', Arial, sans-serif", "Montserrat, Arial, sans-serif",
          "\"Times New Roman\", serif", "Open Sans", "'It\\'s'"},
         {"", "'Open Sans", "Arial,", "'a\\' b", "'a\\'", "12px Arial", "Arial; x", "'a<b'"}},
        {TCSSValueKind::Declaration,
         {"1px solid #ccc", "#F4EFE6 url(thbfrm-linen.png) repeat left top",
          "radial-gradient(center,ellipse cover,#fff 0%,#000 100%)", "\"a=b\"", "all 0.3s ease 0s",
          "red !important", "url(\"my logo.png\")",
          "progid:DXImageTransform.Microsoft.gradient(startColorstr='#80000000')"},
         {"", "!important", "red ! x", "a > b"}},
    };
    for (const Case &c : cases) {
        // Adds the kind's number to a failure message, since the same texts recur under several
        // kinds.
        SCOPED_TRACE(static_cast<int>(c.kind));
        for (const char *value : c.sound)
            EXPECT_TRUE(IsCSSValueOfKind(QString::fromUtf8(value), c.kind)) << value;
        for (const char *value : c.refused)
            EXPECT_FALSE(IsCSSValueOfKind(QString::fromUtf8(value), c.kind)) << value;
        // The kind check alone may let such a text through; what is required is that it and
        // IsSafeCSSValue never both accept it.
        for (const char *value : kBreakouts)
            EXPECT_FALSE(IsCSSValueOfKind(QString::fromUtf8(value), c.kind) &&
                         IsSafeCSSValue(QString::fromUtf8(value)))
                << value;
    }
}

TEST(CSSValueChecks, DeclarationsAndSelectors)
{
    const std::pair<const char *, const char *> sound[] = {
        {"color", "hsl(210,30%,18%)"},
        {"background-color", "#fff !important"},
        {"border-color", "#5B9BD5 transparent"},
        {"font-family", "'Open Sans', Arial, sans-serif"},
        {"-qxmobile-font-size", "12px"},
        {"font-size", "larger"},
        {"margin", "0 auto"},
        {"padding", "4px 26px 4px 2px"},
        {"border-radius", "10px 5px / 20px"},
        {"line-height", "1.6"},
        {"max-width", "none"},
        {"width", "calc(100% - 38px)"},
        {"transition", "background-color 0.2s ease-in-out 0s"},
        {"--brand", "#123"},
    };
    for (const auto &[prop, value] : sound)
        EXPECT_TRUE(IsSoundCSSDeclaration(prop, value)) << prop << ": " << value;
    // Either half can cause the refusal. "color;x" and "color}body{x" try to break out through the
    // property name. The behavior and -moz-binding properties let old browsers attach script, even
    // with a plain url. A margin takes at most four lengths, so the fifth fails.
    const std::pair<const char *, const char *> refused[] = {
        {"color", "notacolour"},
        {"color;x", "red"},
        {"color}body{x", "red"},
        {"behavior", "url(x.htc)"},
        {"-moz-binding", "url(x.xml#y)"},
        {"font-family", "Fancy\"; x"},
        {"margin", "1px 2px 3px 4px 5px"},
        {"font-size", "huge"},
        {"background", "url(javascript:alert(1))"},
    };
    for (const auto &[prop, value] : refused)
        EXPECT_FALSE(IsSoundCSSDeclaration(prop, value)) << prop << ": " << value;
    // Here a single call has to refuse every breakout, with no second check beside it.
    for (const char *value : kBreakouts)
        EXPECT_FALSE(IsSoundCSSDeclaration("background", value)) << value;

    // Quotes, brackets and the > combinator are ordinary in a selector, though "a > b" is refused
    // above as a declaration value.
    for (const char *selector :
         {"#site", ".btn-primary:hover", "button.btn[data-toggle='collapse']",
          "#searchbox > input::-webkit-input-placeholder", "h1, .h1-spacer", "a:not(.btn)"})
        EXPECT_TRUE(IsSafeCSSSelector(selector)) << selector;
    // An unclosed quote, a comment opening and a backslash before a brace are refused as well as
    // plain braces, since each could change where the rule begins or ends.
    for (const char *selector : {"", "a{}body", "a;b", "a[x='1]", "a</style>", "a/*", "a\\{"})
        EXPECT_FALSE(IsSafeCSSSelector(selector)) << selector;
}

TEST(CSSValueChecks, CSSStringEscapesWhatCouldEndIt)
{
    EXPECT_EQ(CSSString("Fancy"), "\"Fancy\"");
    EXPECT_EQ(CSSString("Fancy", '\''), "'Fancy'");
    // Only the quote in use and the backslash are escaped; the other kind of quote stays as it is.
    EXPECT_EQ(CSSString("a\"b\\c'd", '"'), "\"a\\\"b\\\\c'd\"");
    EXPECT_EQ(CSSString("it's", '\''), "'it\\'s'");
    // Line breaks and < become hex escapes, each closed by a space. The space is needed because
    // CSS goes on reading hex digits: without it, \a followed by the letter b would be read as the
    // single character \ab.
    EXPECT_EQ(CSSString("a\r\nb</style>"), "\"a\\d \\a b\\3c /style>\"");
    EXPECT_TRUE(IsSafeCSSValue(CSSString("x';}</style><script>\r\n")));
}

} // namespace sNKCSSValues_test
