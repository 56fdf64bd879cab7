/*
 * Checks the markup that BrickVal_GenerateCountdown writes for a paragraph's countdown, and the
 * template files behind it. Each fixture test opens a page topic with one paragraph in a given
 * mode, may then store further values in that paragraph, and only after that generates and
 * compares the result. The expected shape is a container div around a counter div whose data
 * attributes carry date, labels, colours and redirect. Publish mode gives the divs alone, while
 * design mode adds a script that starts the counter. The last test needs no topic and reads the
 * program's own templates.
 */
#include "generator/paragraphs/uqxParaCountdown.h"

#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/uqxDesignKey.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace uqxParaCountdown_test {

static QString Countdown(const QString &inner)
{
    return "<countdown used=\"yes\">" + inner + "</countdown>";
}

// Single digits are stored without leading zeros; the generator pads them, so this date has to
// come out as 2027-03-09 08:05:07.
static const QString Date = "<date><year>2027</year><month>3</month><day>9</day><hour>8</hour>"
                            "<minute>5</minute><second>7</second></date>";

TEST_F(ParagraphTest, Countdown_Defaults)
{
    open(Topic("page", {}, Item(Para("p1", Countdown({})))), "publish");
    const QString html = BrickVal_GenerateCountdown(*gen, *topic, para("p1"));
    // The pattern is anchored at both ends, so markup before or after the two divs fails the test.
    // The date group takes 19 characters, the length of yyyy-MM-dd hh:mm:ss, and the open stretch
    // before the circle colour leaves the attributes there unchecked.
    const QRegularExpressionMatch m =
        QRegularExpression("^<div id=\"p1-cnt\" style=\"max-width:780px;overflow:hidden;"
                           "text-align:center;\"><div id=\"p1-countdown\" class=\"countdown\" "
                           "style=\"width:780px;height:180px;\" data-date=\"(.{19})\" "
                           "data-days-color=\"#FFCC66\" data-hours-color=\"#99CCFF\" "
                           "data-minutes-color=\"#BBFFBB\" data-seconds-color=\"#FF9999\" "
                           "data-days-text=\"([^\"]*)\" .*data-circle-bkcolor=\"#60686F\" "
                           "data-count-up=\"0\" ></div></div>$")
            .match(html);
    // The groups read below are filled only when the pattern matched, so the test stops here
    // otherwise.
    ASSERT_TRUE(m.hasMatch()) << html.toStdString();
    // Without a stored date the event is now.
    const QDateTime date = QDateTime::fromString(m.captured(1), "yyyy-MM-dd hh:mm:ss");
    ASSERT_TRUE(date.isValid());
    // The clock runs on between generating and comparing, hence a tolerance of five seconds either
    // way.
    EXPECT_LE(qAbs(date.secsTo(QDateTime::currentDateTime())), 5);
    EXPECT_FALSE(m.captured(2).isEmpty());
    // With no start label stored the attribute is left out, not written empty.
    EXPECT_FALSE(html.contains("data-start-text"));
    EXPECT_FALSE(html.contains("<script"));
}

TEST_F(ParagraphTest, Countdown_SettingsAsAttributes)
{
    const struct
    {
        // Appended to the fixed date. A width of 0 is kept and written without a unit, while 50%
        // is not taken and falls back to 780px, as the empty height does to 180px.
        const char *settings;
        const char *size; // width;height of the counter
        // Empty skips the attribute check. A part that is switched off gets a show attribute in
        // the place of its colour: with days off, data-days-show stands where data-days-color
        // would be.
        const char *attributes;
    } cases[] = {
        {"<width>0</width><height>200</height>", "0;height:200px", ""},
        {"<width>50%</width><height/>", "780px;height:180px", ""},
        {"<days><show>0</show></days><seconds><show>0</show></seconds><hours><color>red</color>"
         "</hours><nocircles>1</nocircles>",
         "780px;height:180px",
         "data-days-show=\"0\" data-hours-color=\"red\" data-minutes-color=\"#BBFFBB\" "
         "data-seconds-show=\"0\" data-nocircles=\"1\" "},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.settings);
        open(Topic("page", {}, Item(Para("p1", Countdown(Date + c.settings)))), "publish");
        const QString html = BrickVal_GenerateCountdown(*gen, *topic, para("p1"));
        // The container repeats only the width, so the part before the semicolon is cut out:
        // "0;height:200px" gives max-width:0.
        const QString width = QString(c.size).section(';', 0, 0);
        EXPECT_TRUE(
            html.startsWith("<div id=\"p1-cnt\" style=\"max-width:" + width +
                            ";overflow:hidden;text-align:center;\"><div id=\"p1-countdown\" "
                            "class=\"countdown\" style=\"width:" +
                            c.size + ";\" data-date=\"2027-03-09 08:05:07\" "))
            << html.toStdString();
        if (*c.attributes) {
            // The attributes must run straight into data-days-text, so a colour still written for
            // the hidden seconds would be noticed.
            EXPECT_TRUE(html.contains(QString(c.attributes) + "data-days-text="))
                << html.toStdString();
        }
    }
    // The count-up flag is the last attribute, so comparing the end of the markup is enough;
    // without the setting it is 0.
    open(Topic("page", {}, Item(Para("p1", Countdown("<count_past_zero>1</count_past_zero>")))),
         "publish");
    EXPECT_TRUE(BrickVal_GenerateCountdown(*gen, *topic, para("p1"))
                    .endsWith("data-count-up=\"1\" ></div></div>"));
}

TEST_F(ParagraphTest, Countdown_LabelsAreInsertedAsMarkupByThePage)
{
    open(Topic("page", {}, Item(Para("p1", Countdown(Date)))), "publish");
    TXMLTag *p1 = para("p1");
    // The flag picks the label: true for the start text, false for the end text. The getter must
    // return the text unchanged, line break and quotes included, since escaping belongs to
    // generation.
    BrickVal_SetCountdownLabel(*topic, p1, true, "Tom & Jerry\r\n<b>\"soon\"</b>");
    BrickVal_SetCountdownLabel(*topic, p1, false, "Done");
    EXPECT_EQ(BrickVal_GetCountdownLabel(*topic, p1, true), "Tom & Jerry\r\n<b>\"soon\"</b>");
    EXPECT_EQ(BrickVal_GetCountdownLabel(*topic, p1, false), "Done");
    // Quotes pass the first escaping step as they are and change only for the attribute, whereas
    // "<" is escaped by both steps.
    const QString html = BrickVal_GenerateCountdown(*gen, *topic, p1);
    // Escaped for the markup the page writes, then for the attribute: "&" and the line break
    // show as typed.
    EXPECT_TRUE(html.contains("data-date=\"2027-03-09 08:05:07\" data-start-text=\"Tom &amp;amp; "
                              "Jerry&lt;br&gt;&amp;lt;b&amp;gt;&#34;soon&#34;&amp;lt;/b&amp;gt;\" "
                              "data-end-text=\"Done\" data-days-color="))
        << html.toStdString();
}

TEST_F(ParagraphTest, Countdown_RedirectOnlyToWebAddresses)
{
    const struct
    {
        // A quote is dropped from the address and "&" is escaped. A script scheme is refused even
        // with a leading blank and a tab inside it, and design mode writes no redirect, even for a
        // web address.
        const char *mode, *redirect, *written; // null: no redirect
    } cases[] = {
        {"publish", "https://example.com/a\"b", "https://example.com/ab"},
        {"preview", "HTTP://example.com/?a=1&b=2", "HTTP://example.com/?a=1&amp;b=2"},
        {"publish", "next-page.html", "next-page.html"},
        {"publish", "javascript:alert(1)", nullptr},
        {"publish", " java\tscript:alert(1)", nullptr},
        {"publish", "data:text/html,x", nullptr},
        {"design", "https://example.com/", nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.redirect);
        open(Topic("page", {}, Item(Para("p1", Countdown({})))), c.mode);
        // Written after opening, so the address needs no XML escaping in the fixture text.
        site->WriteLocString(para("p1"), "countdown.redirect", c.redirect);
        const QString html = BrickVal_GenerateCountdown(*gen, *topic, para("p1"));
        if (c.written) {
            EXPECT_TRUE(
                html.contains("data-redirect=\"" + QString(c.written) + "\" data-circle-bkcolor="))
                << html.toStdString();
        } else {
            EXPECT_FALSE(html.contains("data-redirect")) << html.toStdString();
        }
    }
}

TEST_F(ParagraphTest, Countdown_DesignPageStartsItsOwnCounter)
{
    // The counter's style sheet comes from the program's script templates.
    const QString data = dir() + "/data/";
    ASSERT_TRUE(QDir().mkpath(data + "templates/scripts/countdown"));
    ASSERT_TRUE(WriteTextFile(data + "templates/scripts/countdown/countdown.css",
                              ".countdown {\r\n\tfont: \"x\";}\r\n/* </style></script> */\n"));
    // Has to point at the prepared folder before the page is generated, or the sheet written above
    // is not the one that is read.
    main.dataDir = data;
    open(Topic("page", {}, Item(Para("p1", Countdown(Date)))), "design");
    const QString html = BrickVal_GenerateCountdown(*gen, *topic, para("p1"));
    // The script carries the page key twice, as its nonce and in the mark at its start. It adds
    // the style element only if none with that id exists, so several counters on a page share one
    // sheet.
    EXPECT_TRUE(html.endsWith("</div></div><script nonce=\"" + gen->PageKey() + "\">" +
                              PageKeyMark(gen->PageKey()) +
                              "if(window.jQuery) {$.getScript("
                              "\"_scripts/countdown/countdown.js\",function(){"
                              "if($(\"#dynamic-countdown\").length == 0)"
                              "$(\"<style type='text/css' id='dynamic-countdown' />\")"
                              ".appendTo(\"head\");$(\"#dynamic-countdown\").text(\".countdown "
                              "{font: \\\"x\\\";}/* \\u003C/style>\\u003C/script> */\");"
                              "$(\".countdown\").TimeCircles();});\n}</script>"))
        << html.toStdString();
    const MarkupReport report = CheckMarkup(html);
    // An empty problem list says something only if the checker ran.
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList());
}

TEST_F(ParagraphTest, Countdown_HostileValuesStayInTheirPlaces)
{
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        for (const char *mode : {"design", "publish"}) {
            // Reopened for each value and mode, so nothing stored in an earlier round remains.
            open(Topic("page", {}, Item(Para("p1", Countdown({})))), mode);
            TXMLTag *p1 = para("p1");
            // Written straight into the parsed tags, so each value arrives raw and has not passed
            // through the label setter or the XML of the fixture.
            for (const char *path :
                 {"countdown.width", "countdown.height", "countdown.label_start",
                  "countdown.label_end", "countdown.redirect", "countdown.days.color",
                  "countdown.seconds.color", "countdown.circle_bkcolor"})
                p1->WriteString(path, hostile.value);
            const QString html = BrickVal_GenerateCountdown(*gen, *topic, p1);
            const MarkupReport report = CheckMarkup(html);
            ASSERT_TRUE(report.ran) << report.error.toStdString();
            EXPECT_EQ(report.problems, QStringList()) << mode << html.toStdString();
            // Only the container and the counter may exist: a third div would mean that a value
            // had opened an element of its own.
            int divs = 0;
            for (const MarkupReport::Element &e : report.elements)
                divs += e.tag == "div";
            EXPECT_EQ(divs, 2) << html.toStdString();
        }
    }
}

// What the build lays for the pages' counters: the ring script followed by the starter that
// reads each element's settings, and one style sheet for both.
TEST(CountdownObject, ScriptsOfThePages)
{
    const QString folder = ProgramServices().TemplatesDir() + "scripts/countdown/";
    const QString script = ReadTextFile(folder + "countdown.js");
    EXPECT_TRUE(script.contains("TimeCircles"));
    EXPECT_TRUE(script.contains("data-start-text"));
    EXPECT_LT(script.indexOf("time_circles"), script.indexOf("data-start-text"));
    // Wrapped in a script element, so that text in the script that would end the element early
    // shows up as a problem.
    const MarkupReport report = CheckMarkup("<script>" + script + "</script>");
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList());
    const QString css = ReadTextFile(folder + "countdown.css");
    EXPECT_TRUE(css.contains(".time_circles{"));
    EXPECT_TRUE(css.contains(".countdown-nocircles canvas{visibility:hidden}"));
    EXPECT_TRUE(QFileInfo::exists(folder + "LICENSE-timecircles.txt"));
}

} // namespace uqxParaCountdown_test
