/*
 * Compares the markup generated for a paragraph's tweets with literal HTML in design, preview and
 * publish mode. The fixture puts option tags into a one-paragraph topic, opens it in the wanted
 * mode and runs the generator, which returns the HTML and writes a width through its last
 * argument. Tests then read both results, and gen as that run left it. Most cases sit in tables
 * whose rows give the stored options and the fragments expected from them. The name shown for an
 * address is checked directly, without the fixture.
 */
#include "generator/paragraphs/uqxParaTweets.h"

#include "SharedUni/sNKHTMLUtils.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

namespace uqxParaTweets_test {

class TweetsTest : public ParagraphTest
{
protected:
    // Opens the topic anew on each call, so gen, topic and objW belong to the latest call. The
    // values are spliced in as raw XML: they must be well formed, and text containing markup has
    // to be escaped by the caller.
    QString tweets(const QString &values, const char *mode)
    {
        open(Topic("page", {}, Item(Para("p1", "<tweets used=\"yes\">" + values + "</tweets>"))),
             mode);
        // With this start value, an expected empty objW proves that the generator cleared it, not
        // that it was left untouched.
        objW = "unset";
        return BrickVal_GenerateTweets(*gen, *topic, para("p1"), objW);
    }
    QString objW;
};

// A hashtag address gives # and the rest of the address including its query, a user address gives
// @ and the first path part only. The mobile host counts as Twitter; another host or an empty
// address gives no name.
TEST(Tweets, NameOfAnAddress)
{
    const struct
    {
        const char *url, *name;
    } cases[] = {
        {"https://twitter.com/hashtag/zanvo?src=hash", "#zanvo?src=hash"},
        {"https://twitter.com/quorel", "@quorel"},
        {"https://twitter.com/quorel/status/123", "@quorel"},
        {"https://mobile.twitter.com/quorel/", "@quorel"},
        {"https://example.com/quorel", ""},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(TweetsName(c.url), c.name);
    }
}

TEST_F(TweetsTest, DesignBoxWithDefaults)
{
    // No width tag is stored here, which leaves objW empty although the box itself falls back to
    // 520 by 180.
    const QString html = tweets("<url>https://twitter.com/quorel</url>", "design");
    EXPECT_TRUE(html.startsWith("<div style=\"border-radius:5px;background-color:#fff;"
                                "text-overflow:hidden;padding:0;margin:0 auto;min-width:180px;"
                                "max-width:520px;height:180px;max-height:180px;"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("font-weight:bold\">Twitter Widget</span></div>"));
    EXPECT_TRUE(html.contains("overflow-y:scroll;min-height:74px;max-height:74px;padding:12px;"));
    EXPECT_TRUE(html.contains("Here goes your Twitter widget  @quorel<br>To run and see this "
                              "widget, press F12</span></td></tr></table>"));
    EXPECT_TRUE(html.endsWith("cursor:default;\">Tweet @quorel</div></div></div>"));
    EXPECT_EQ(objW, "");
    EXPECT_EQ(gen->FGP_DocReadyJs, "");

    // Tags that are present but empty differ from absent ones: the box looks the same, but objW
    // now becomes 520px.
    tweets("<width></width><height></height><widget_id>42</widget_id>", "design");
    EXPECT_EQ(objW, "520px");
    EXPECT_TRUE(tweets("<width></width><height></height><widget_id>42</widget_id>", "design")
                    .contains("max-width:520px;height:180px;"));
    // Without an address the widget id takes the place of the name.
    EXPECT_TRUE(tweets("<widget_id>42</widget_id>", "design").contains("widget (42) <br>"));
}

// The scrolling part takes what the chrome leaves of the height. At the default 180 it is 74;
// dropping the header adds 37 (111), dropping the footer adds 41 (115), dropping both gives 152. A
// height of 300 adds its extra 120 to 74 and gives 194.
TEST_F(TweetsTest, DesignBoxChrome)
{
    const struct
    {
        const char *values;
        int inner;
        bool header, footer;
        // A second border-width overrides the first, as the last declaration wins in CSS. That is
        // how the body draws the edge and the round corners of a missing header or footer.
        const char *bodyBorder;
    } cases[] = {
        {"", 74, true, true, "border:1px solid #e8e8e8;border-width:0 1px;overflow-y"},
        {"<no_header>1</no_header>", 111, false, true,
         "border-width:1px 1px 0 1px;border-top-left-radius:5px;border-top-right-radius:5px;"
         "overflow-y"},
        {"<no_footer>1</no_footer>", 115, true, false,
         "border-width:0 1px;border-width:0 1px 1px 1px;border-bottom-left-radius:5px;"
         "border-bottom-right-radius:5px;overflow-y"},
        {"<no_header>1</no_header><no_footer>1</no_footer><dark_theme>1</dark_theme>", 152, false,
         false, "border:1px solid #333;border-width:1px 1px 1px 1px;border-radius:5px;"},
        {"<transparent>1</transparent><height>300</height>", 194, true, true,
         "<div style=\"border-width:0 1px;overflow-y"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.values);
        const QString html = tweets(c.values, "design");
        EXPECT_TRUE(html.contains(QString("min-height:%1px;max-height:%1px;").arg(c.inner)))
            << html.toStdString();
        EXPECT_EQ(html.contains("Twitter Widget"), c.header);
        // These rows store no address, so the footer's name is empty and a blank stands right
        // before the closing tag.
        EXPECT_EQ(html.contains(">Tweet </div>"), c.footer);
        EXPECT_TRUE(html.contains(c.bodyBorder)) << html.toStdString();
        // Both flags are read from the row's text, so a row that merely names one of these tags,
        // even with the value 0, would be expected to show its effect.
        const bool transparent = QString(c.values).contains("transparent");
        const bool dark = QString(c.values).contains("dark");
        EXPECT_EQ(html.startsWith("<div style=\"border-radius:5px;background-color:#"),
                  !transparent);
        EXPECT_EQ(html.contains("#cfcfcf"), dark);
    }
}

// A /status/ address gives a blockquote for one tweet, other Twitter addresses an anchor for a
// timeline. The two differ in attribute order, and only the timeline carries the link colour,
// tweet limit and widget id.
TEST_F(TweetsTest, PublishedTimelineAndTweet)
{
    EXPECT_EQ(tweets("<url>https://twitter.com/hashtag/zanvo</url><widget_id>42</widget_id>"
                     "<transparent>1</transparent><tweetlimit>5</tweetlimit>",
                     "publish"),
              "<a class=\"twitter-timeline\" href=\"https://twitter.com/hashtag/zanvo\" "
              "data-theme=\"light\" data-link-color=\"#000000\" data-chrome=\"transparent\" "
              "data-tweet-limit=\"5\" data-dnt=\"true\" width=\"520\" height=\"180\" "
              "data-widget-id=\"42\">Tweets #zanvo</a>");
    EXPECT_EQ(objW, "520px");
    EXPECT_EQ(tweets("<url>https://twitter.com/quorel/status/7</url><dark_theme>1</dark_theme>"
                     "<transparent>1</transparent><no_header>1</no_header>"
                     "<no_footer>1</no_footer><width>300</width><height>1000</height>",
                     "preview"),
              "<blockquote class=\"twitter-tweet\" data-theme=\"dark\" data-chrome=\"transparent "
              "noheader nofooter\" width=\"300\" height=\"1000\" data-dnt=\"true\"><a "
              "href=\"https://twitter.com/quorel/status/7\">Tweet @quorel</a></blockquote>");
    EXPECT_EQ(objW, "300px");
}

// Width is capped at 520 (600 becomes 520) and height raised to at least 180 (150 becomes 180),
// while a height of 1000 passes. An empty width drops the attribute and empties objW, whereas an
// empty height still gives 180.
TEST_F(TweetsTest, PublishedSizesAreBounded)
{
    const struct
    {
        const char *width, *height, *attrs, *objW;
    } cases[] = {
        {"600", "1000", "width=\"520\" height=\"1000\" ", "520px"},
        {"520", "150", "width=\"520\" height=\"180\" ", "520px"},
        {"180", "180", "width=\"180\" height=\"180\" ", "180px"},
        {"", "", "height=\"180\" ", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        const QString html =
            tweets(QString("<url>https://twitter.com/q</url><width>%1</width><height>%2</height>")
                       .arg(c.width, c.height),
                   "publish");
        // The sizes must fill the whole gap between two neighbouring attributes, so an unexpected
        // width fails too; each attrs text therefore ends with a blank.
        EXPECT_TRUE(html.contains(QString("data-dnt=\"true\" ") + c.attrs + "data-widget-id"))
            << html.toStdString();
        EXPECT_EQ(objW, c.objW);
        EXPECT_FALSE(html.contains("data-tweet-limit"));
    }
}

// Stored options replace the matching data attributes of a pasted timeline: width 300 becomes 600,
// here without the cap of 520, and the light theme becomes dark. Other pasted code is kept as it
// is. Preview adds http: to script addresses that start with two slashes.
TEST_F(TweetsTest, EmbedCodeTakesTheStoredOptions)
{
    // One data attribute stands before the class and one after it, so replacing and removing are
    // tried on both sides.
    const QString pasted =
        "<a data-width=\"300\" class=\"twitter-timeline\" data-theme=\"light\" "
        "href=\"https://twitter.com/q\">Tweets</a> <script async src=\"//platform.twitter.com/"
        "widgets.js\"></script>";
    const struct
    {
        const char *mode;
        QString code;
        const char *values;
        QString expected;
    } cases[] = {
        {"publish", pasted,
         "<tweetlimit>3</tweetlimit><width>600</width><dark_theme>1</dark_theme>"
         "<no_header>1</no_header><transparent>1</transparent>",
         "<a class=\"twitter-timeline\" data-tweet-limit=\"3\" data-width=\"600\" "
         "data-height=\"180\" data-theme=\"dark\" data-chrome=\"noheader transparent noborder\" "
         "href=\"https://twitter.com/q\">Tweets</a> <script async "
         "src=\"//platform.twitter.com/widgets.js\"></script>"},
        {"preview", pasted, "<width></width><height></height>",
         "<a class=\"twitter-timeline\"  href=\"https://twitter.com/q\">Tweets</a> <script async "
         "src=\"http://platform.twitter.com/widgets.js\"></script>"},
        {"publish", "<div>mine</div><script src=\"//x.example/a.js\"></script>", "",
         "<div>mine</div><script src=\"//x.example/a.js\"></script>"},
        {"preview", "<div>mine</div><script src=\"//x.example/a.js\"></script>", "",
         "<div>mine</div><script src=\"http://x.example/a.js\"></script>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code.toStdString() + c.values);
        // Escaping keeps the pasted tags as text of htmlcode; unescaped they would be parsed as
        // child tags of the paragraph.
        EXPECT_EQ(tweets("<htmlcode>" + HTMLEscapeText(c.code, "\r\n") + "</htmlcode>" + c.values,
                         c.mode),
                  c.expected);
        EXPECT_EQ(objW, "");
    }
}

TEST_F(TweetsTest, HostileValuesStayInTheirPlaces)
{
    for (const HostileValue &hostile : HostileValues()) {
        for (const char *mode : {"design", "preview", "publish"}) {
            // One address leads to the timeline and one to the single tweet, so each value reaches
            // both forms.
            for (const char *url : {"https://twitter.com/", "https://twitter.com/x/status/"}) {
                SCOPED_TRACE(std::string(hostile.what) + " " + mode + " " + url);
                // This call only builds the topic. The values are written into its tags
                // afterwards, since spliced into the XML they could change its structure.
                tweets({}, mode);
                TXMLTag *p1 = para("p1");
                for (const char *field : {"widget_id", "width", "height", "tweetlimit"})
                    p1->WriteString(QString("tweets.") + field, hostile.value);
                p1->WriteString("tweets.url", url + hostile.value);
                objW.clear();
                const QString html = BrickVal_GenerateTweets(*gen, *topic, p1, objW);
                // objW is meant for a style, so it is checked inside one, together with the HTML.
                const MarkupReport report =
                    CheckMarkup(html + "<div style=\"width:" + objW + "\"></div>");
                ASSERT_TRUE(report.ran) << report.error.toStdString();
                EXPECT_EQ(report.problems, QStringList()) << html.toStdString();
            }
        }
    }
    // A script address is not written as the timeline's link.
    EXPECT_TRUE(tweets("<url>javascript:alert(1)//twitter.com/x</url>", "publish")
                    .startsWith("<a class=\"twitter-timeline\" href=\"\" "));
}

} // namespace uqxParaTweets_test
