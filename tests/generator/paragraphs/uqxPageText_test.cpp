/*
 * Checks the passes that clean up page HTML and CSS, and small helpers for flags, string positions
 * and date parts. The functions are called directly with literal input and compared with whole
 * expected strings, so a changed blank or line break fails as surely as a changed tag. No page or
 * site is opened.
 */
#include "generator/paragraphs/uqxPageText.h"

#include "model/uqxDirectories.h"

#include "support/ZanvoTest.h"

namespace uqxPageText_test {

// A line that starts with // after its indentation is dropped, while a comment behind code stays.
// Compact mode joins style lines but keeps the breaks in scripts, since joining "x=1; // set" with
// "y=2;" would pull the second statement into the comment. The last line gains a CRLF the input
// did not have.
TEST(CompactStylesAndScripts, CommentLinesGoAndCompactBlocksKeepLineCommentsApart)
{
    const struct
    {
        const char *html;
        bool compact;
        const char *result;
    } cases[] = {
        {"<style>a{color:red}\r\n// note\r\nb{color:blue}</style>", false,
         "<style>a{color:red}\r\nb{color:blue}\r\n</style>"},
        {"<style>a{color:red}\r\n// note\r\nb{color:blue}</style>", true,
         "<style>a{color:red}b{color:blue}\r\n</style>"},
        {"<script>\r\n\tx=1; // set\r\n  y=2;\r\n</script>", true,
         "<script>x=1; // set\r\ny=2;\r\n</script>"},
        {"<script type=\"text/javascript\">  // only\r\nf();</script>", false,
         "<script type=\"text/javascript\">f();\r\n</script>"},
        // An empty block ends the pass: the block after it is left as it is.
        {"<style></style><style>// c\r\na{}</style>", false,
         "<style></style><style>// c\r\na{}</style>"},
        {"<style>// c\r\na{}</style><style></style><style>// d\r\nb{}</style>", false,
         "<style>a{}\r\n</style><style></style><style>// d\r\nb{}</style>"},
        {"<p>// not a block</p>", true, "<p>// not a block</p>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.html);
        EXPECT_EQ(CompactStylesAndScripts(QString::fromUtf8(c.html), c.compact),
                  QString::fromUtf8(c.result));
    }
}

TEST(MinifyCss, CommentsTabsLineBreaksAndBlanks)
{
    EXPECT_EQ(MinifyCss(QStringLiteral("/* x */a > b, .c { }\r\n\t/* y */d{}"), false),
              "a>b,.c { }d{}");
    // With true the comment stays, though the line break between the rules still goes.
    EXPECT_EQ(MinifyCss(QStringLiteral("/* x */a{}\r\nb{}"), true), "/* x */a{}b{}");
    // An unclosed comment is left in place, along with the blank before it.
    EXPECT_EQ(MinifyCss(QStringLiteral("a{} /* open"), false), "a{} /* open");
}

TEST(MakePrintableHtml, DropsHeaderFooterAndSnowAndAddsThePageBreak)
{
    const QString snow = QStringLiteral("<script src=\"") + MakerHomeAddress() +
                         QStringLiteral("/goodies/snow/snow.js?v=2\"></script>");
    // Two footers show that just the first one is cut.
    const QString html = QStringLiteral("<header>h</header><div id=\"page\">p</div>") + snow +
                         QStringLiteral("<footer>f</footer><footer>g</footer>");
    EXPECT_EQ(MakePrintableHtml(html, false), "<div id=\"page\">p</div><footer>g</footer>");
    EXPECT_EQ(MakePrintableHtml(html, true),
              "<div id=\"page\" style=\"page-break-after: always;\">p</div><footer>g</footer>");
    const QString other = QStringLiteral("<script src=\"https://elsewhere.example/goodies/snow/"
                                         "snow.js\"></script>");
    EXPECT_EQ(MakePrintableHtml(other, false), other);
}

TEST(PageTextTests, FlagsPositionsAndDateParts)
{
    // A zero value fails even when no flag is asked for, whereas 6 with 0 passes.
    EXPECT_FALSE(HasAllFlags(0, 0));
    EXPECT_FALSE(HasAllFlags(0, 4));
    EXPECT_TRUE(HasAllFlags(6, 4));
    EXPECT_TRUE(HasAllFlags(6, 0));
    EXPECT_FALSE(HasAllFlags(6, 5));

    EXPECT_EQ(LastPos(QStringLiteral("aa"), QStringLiteral("aaaa")), 3);
    // Positions count from 1, and 0 means not found. The search resumes behind a match, not inside
    // it: in "aaa" it goes on at the third character, so the result is 1 and not 2.
    EXPECT_EQ(LastPos(QStringLiteral("aa"), QStringLiteral("aaa")), 1);
    EXPECT_EQ(LastPos(QStringLiteral("b"), QStringLiteral("abcb")), 4);
    EXPECT_EQ(LastPos(QStringLiteral("x"), QStringLiteral("abc")), 0);
    EXPECT_EQ(LastPos(QString(), QStringLiteral("abc")), 0);
    EXPECT_EQ(LastPos(QStringLiteral("a"), QString()), 0);

    EXPECT_EQ(GetDatePart(QStringLiteral("31/12/2025"), u'/', 1), "31");
    EXPECT_EQ(GetDatePart(QStringLiteral("31/12/2025"), u'/', 3), "2025");
    // A part number past the end yields the last part.
    EXPECT_EQ(GetDatePart(QStringLiteral("31/12"), u'/', 3), "12");
    EXPECT_EQ(GetDatePart(QStringLiteral("2025"), u'.', 2), "2025");
}

} // namespace uqxPageText_test
