/*
 * Checks the HTML and start-up script that GeneratePoll builds for a poll, and that GenerateBrick
 * reaches the same form through the uid in a paragraph. A test opens a page in some mode, writes
 * poll records into the site's XML data, may change site settings, then generates and compares the
 * returned HTML and gen->FGP_DocReadyJs. Opening comes first because the records go into the
 * opened site. Published pages get a form that posts and a script, while preview and design pages
 * get buttons that show an alert. The last test stands apart and reads the cookie plugin from the
 * templates folder.
 */
#include "generator/paragraphs/uqxParaPoll.h"

#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsText.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/uqxDesignKey.h"
#include "locale/uqxTranslate.h"

#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/TextTranslator.h"
#include "support/ZanvoTest.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

namespace uqxParaPoll_test {

// The hostile-value test recognises the message by comparing against this exact string, so a
// change of wording in the generator has to be made here too.
static const QString Msg = "Polls are not operational in preview mode. To vote and see the vote "
                           "results you need to publish your website and use it online";
// Inputs expected for the two choices of addUsualPoll, the same in published and preview forms.
// The line "##2##No & maybe" gives value 2, id pollopt_5_2 and the escaped text "No &amp; maybe";
// the 5 is the poll's id.
static const QString Choices =
    "<label class=\"radio\" for=\"pollopt_5_1\" style=\"text-align:left;\"><input type=\"radio\" "
    "name=\"poll\" value=\"1\" id=\"pollopt_5_1\">Yes</label><label class=\"radio\" "
    "for=\"pollopt_5_2\" style=\"text-align:left;\"><input type=\"radio\" name=\"poll\" "
    "value=\"2\" id=\"pollopt_5_2\">No &amp; maybe</label><input type=\"hidden\" name=\"uid\" "
    "value=\"5\"><input type=\"hidden\" name=\"vote\" value=\"1\">";
// Start-up script of a published poll up to the point where the vote cookie check may follow.
// Tests append that check themselves when the vote is remembered.
static const QString ReadyJs = "pollUID=\"5\";$(\"#poll\"+pollUID).submit(pollFormProcess);"
                               "if($(\"#poll-results\").length>0)pollAnimateResults();";

// Tests that loop call openPoll again in each round. The first poll in use wins, so a record left
// over from an earlier round would hide the one under test.
class PollTest : public ParagraphTest
{
protected:
    // A site in mode with a paragraph showing poll "5" and the site messages of its buttons.
    void openPoll(const QString &mode)
    {
        open(Topic("page", {}, Item(Para("p1", "<poll used=\"yes\"><uid>5</uid></poll>"))), mode);
        // Messages are stored one to a line as name=text, which is why a text with a line break in
        // it could not be kept whole here.
        site->FML_LC_SiteUsr =
            "Poll: Vote button text=Vote\r\nPoll: View result link text=View the results\r\n";
        // Both fields hold the same messages, so the button texts do not depend on which of the
        // two is consulted.
        site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
    }
    TXMLTag *addPoll(const QString &id, const char *used,
                     const QList<std::pair<const char *, QString>> &values)
    {
        // Passing true makes the tag when it is missing, so the first poll of a freshly opened
        // site can be added without preparing the list.
        TXMLTag *poll = site->FXMLData->FindTag("site.iserv.polls", true)->AddChild("poll");
        poll->SetAttr("id", id);
        poll->SetAttr("used", used);
        // Values are written in list order, so a key given twice ends up with its last value.
        // addUsualPoll relies on this.
        for (const auto &[key, value] : values)
            poll->WriteString(key, value);
        // The tag stays part of the site's data; the pointer is for reading stored values back, as
        // the hostile-value test does with the choices.
        return poll;
    }
    // The usual poll: a name shown, an introduction on two lines, two coded choices.
    void addUsualPoll(const QList<std::pair<const char *, QString>> &more = {})
    {
        // The caller's values come after the usual ones and replace them: {"showpollname", "0"} in
        // more is written after "1" and hides the name.
        addPoll(
            "5", "yes",
            QList<std::pair<const char *, QString>>{{"showpollname", "1"},
                                                    {"name", "Best <pet>"},
                                                    {"intro", "Pick\r\none"},
                                                    {"choices", "##1##Yes\r\n##2##No & maybe"}} +
                more);
    }
};

// Name and introduction are escaped, and the CRLF in "Pick\r\none" turns into a br tag. The form
// posts to the poll script, and the button texts come from the site messages.
TEST_F(PollTest, GoldenPublishedForm)
{
    openPoll("publish");
    addUsualPoll();
    EXPECT_EQ(GeneratePoll(*gen, *site, "5"),
              "<a name=\"poll5\"></a><h3>Best &lt;pet&gt;</h3><p>Pick<br>one</p><div "
              "id=\"poll-container\"><form class=\"form-horizontal\" id=\"poll5\" "
              "action=\"_iserv/poll/poll.php\" method=\"post\" accept-charset=\"utf-8\">" +
                  Choices +
                  "<button class=\"btn btn-primary\" style=\"margin-top:8px\" type=\"submit\" "
                  "value=\"Vote\">Vote</button>&nbsp;&nbsp;<button class=\"btn\" "
                  "style=\"margin-top:8px\" type=\"button\" onclick=\"return pollShowResults();\" "
                  "value=\"View the results\">View the results</button></form></div>");
    // The usual poll sets no savevote value, so this also pins the default: the vote is remembered
    // and its cookie is looked up under the poll's id.
    EXPECT_EQ(gen->FGP_DocReadyJs, ReadyJs + "if($.cookie(\"vote_5\")){pollShowResults();}");
}

TEST_F(PollTest, GoldenPreviewForm)
{
    for (const char *mode : {"preview", "design"}) {
        SCOPED_TRACE(mode);
        openPoll(mode);
        addUsualPoll();
        // The same alert serves as the form's action and as the handler of both links, so neither
        // submitting nor clicking leaves the page.
        const QString alert = "alert('" + Msg + "');return false";
        // A design page's handlers carry its key.
        const QString onclick = QLatin1String(mode) == "design"
                                    ? "data-znv-onclick=\"" + PageKeyMark(gen->PageKey())
                                    : QStringLiteral("onclick=\"");
        EXPECT_EQ(GeneratePoll(*gen, *site, "5"),
                  "<a name=\"poll5\"></a><h3>Best &lt;pet&gt;</h3><p>Pick<br>one</p><div "
                  "id=\"poll-container\"><form class=\"form-horizontal\" id=\"poll5\" "
                  "action=\"javascript:" +
                      alert + "\" method=\"post\" accept-charset=\"utf-8\">" + Choices +
                      "<div style=\"margin-top:8px\"><a class=\"btn btn-primary\" " + onclick +
                      alert + "\">Vote</a>&nbsp;&nbsp;<a href=\"#\" class=\"btn\" " + onclick +
                      alert + "\">View the results</a></div></form></div>");
        // The form cannot post in these modes, so no submit handler or results animation is
        // attached to it.
        EXPECT_EQ(gen->FGP_DocReadyJs, "");
    }
}

TEST_F(PollTest, NoPollToShowGivesNothing)
{
    // A poll needs two choices, and the line break after a single choice does not count as a
    // second one. The last two rows have enough choices and fail on the used flag and on the id
    // alone.
    const struct
    {
        const char *what;
        const char *id;
        const char *used;
        const char *choices;
    } cases[] = {
        {"one choice", "5", "yes", "##1##Yes"},
        {"one choice and a line break", "5", "yes", "##1##Yes\r\n"},
        {"no choices", "5", "yes", ""},
        {"not in use", "5", "no", "##1##Yes\r\n##2##No"},
        {"another poll", "6", "yes", "##1##Yes\r\n##2##No"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openPoll("publish");
        addPoll(c.id, c.used, {{"choices", c.choices}});
        EXPECT_EQ(GeneratePoll(*gen, *site, "5"), "");
        // A script without its form would look for elements that are not on the page, so both have
        // to be empty together.
        EXPECT_EQ(gen->FGP_DocReadyJs, "");
        // Outside design pages the paragraph then shows no object at all.
        EXPECT_FALSE(GenerateBrick(*gen, *topic, para("p1")).contains("pobj"));
    }
}

TEST_F(PollTest, FirstPollInUseOfTheUidIsShown)
{
    openPoll("publish");
    // Three records share the uid. The first is skipped as not in use, the second is shown, and
    // the third is never reached although it is in use.
    addPoll("5", "no", {{"choices", "A\r\nB"}});
    addPoll("5", "yes", {{"choices", "C\r\nD"}});
    addPoll("5", "yes", {{"choices", "E\r\nF"}});
    const QString html = GeneratePoll(*gen, *site, "5");
    EXPECT_TRUE(html.contains("\">C</label>")) << html.toStdString();
    EXPECT_FALSE(html.contains("\">A</label>"));
    EXPECT_FALSE(html.contains("\">E</label>"));
}

TEST_F(PollTest, SettingsShapeTheForm)
{
    // Each row changes one thing against the usual poll. In the row on codes, "Plain" has none and
    // gets an empty value and the id pollopt_5_, while "####Hashes" has nothing between its marks
    // and keeps them as part of the text.
    const struct
    {
        const char *what;
        // Overrides for the usual poll's values; an empty list leaves it as it is.
        QList<std::pair<const char *, QString>> values;
        bool resultLink;
        bool rtl;
        // Goes between the script's name and its extension: "-fr" turns poll.php into poll-fr.php.
        const char *langExt;
        QStringList present;
        QStringList absent;
        // Whether the start-up script ends with the cookie check; false just for savevote "0".
        bool cookie;
    } cases[] = {
        {"name hidden, no introduction",
         {{"showpollname", "0"}, {"intro", ""}},
         true,
         false,
         "",
         {"<a name=\"poll5\"></a><div id=\"poll-container\">"},
         {"<h3>", "<p>"},
         true},
        {"vote not remembered", {{"savevote", "0"}}, true, false, "", {}, {}, false},
        {"no results link",
         {},
         false,
         false,
         "",
         {"value=\"Vote\">Vote</button></form></div>"},
         {"pollShowResults();\""},
         true},
        {"right to left",
         {},
         true,
         true,
         "",
         {"for=\"pollopt_5_1\" style=\"text-align:right;\"",
          "for=\"pollopt_5_2\" style=\"text-align:right;\""},
         {"text-align:left"},
         true},
        {"secondary language",
         {},
         true,
         false,
         "-fr",
         {"action=\"_iserv/poll/poll-fr.php\""},
         {},
         true},
        {"choices with and without a code",
         {{"choices", "##3##Three\r\nPlain\r\n####Hashes"}},
         true,
         false,
         "",
         {"for=\"pollopt_5_3\" style=\"text-align:left;\"><input type=\"radio\" name=\"poll\" "
          "value=\"3\" id=\"pollopt_5_3\">Three</label>",
          "<input type=\"radio\" name=\"poll\" value=\"\" id=\"pollopt_5_\">Plain</label>",
          "value=\"\" id=\"pollopt_5_\">####Hashes</label>"},
         {},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openPoll("publish");
        addUsualPoll(c.values);
        site->SetUseISPollResultLink(c.resultLink);
        site->FML_IsRTL = c.rtl;
        site->FML_LangISO639Ext = c.langExt;
        setMode("publish");
        const QString html = GeneratePoll(*gen, *site, "5");
        // Empty lists check nothing, so the row for a vote not remembered rests on the script
        // comparison below.
        for (const QString &part : c.present)
            EXPECT_TRUE(html.contains(part)) << part.toStdString() << "\n" << html.toStdString();
        for (const QString &part : c.absent)
            EXPECT_FALSE(html.contains(part)) << part.toStdString();
        EXPECT_EQ(gen->FGP_DocReadyJs,
                  ReadyJs + (c.cookie ? "if($.cookie(\"vote_5\")){pollShowResults();}" : ""));
    }
}

TEST_F(PollTest, ParagraphShowsThePollItNames)
{
    openPoll("publish");
    addUsualPoll();
    const QString html = GenerateBrick(*gen, *topic, para("p1"));
    EXPECT_TRUE(html.contains("<form class=\"form-horizontal\" id=\"poll5\""))
        << html.toStdString();
}

TEST_F(PollTest, HostileValuesStayInTheirPlaces)
{
    // The translator outlives the test, and a failing ASSERT returns early, so the guard puts it
    // back on every way out.
    const auto untranslated = qScopeGuard([] { SetUITranslator({}); });
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        // A translation of the preview message is no safer than the site's own texts.
        SetUITranslator(TranslatorOf(
            [&](const QString &text) { return text == Msg ? hostile.value : QString(); }));
        // Breaks become spaces because site messages and choices are both stored one to a line.
        // CRLF is replaced first so that it gives one space and not two.
        QString message = hostile.value;
        message.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
        // A "##" inside the code would end it early and push the rest into the choice's text.
        QString code = message;
        code.remove("##");
        for (const char *mode : {"publish", "preview"}) {
            SCOPED_TRACE(mode);
            openPoll(mode);
            site->FML_LC_SiteUsr = "Poll: Vote button text=" + message +
                                   "\r\nPoll: View result link text=" + message + "\r\n";
            site->SetISPollVoteLinkStyle(hostile.value);
            site->SetISPollResultLinkStyle(hostile.value);
            // The hostile value is the poll's id as well, and is then used to look the poll up, so
            // it reaches the anchor, the input ids and the script.
            const TXMLTag *poll =
                addPoll(hostile.value, "yes",
                        {{"showpollname", "1"},
                         {"name", hostile.value},
                         {"intro", hostile.value},
                         {"choices", "##" + code + "##" + message + "\r\n" + hostile.value}});
            const QString html = GeneratePoll(*gen, *site, hostile.value);
            ASSERT_FALSE(html.isEmpty());
            // The script is checked together with the HTML because the poll's id is also written
            // into it, as a quoted string.
            const MarkupReport report =
                CheckMarkup(html + "<script>" + gen->FGP_DocReadyJs + "</script>", {"onclick"}, {},
                            {"action", "method", "accept-charset"});
            ASSERT_TRUE(report.ran) << report.error.toStdString();
            // The preview form's own fixed action is the one script address allowed.
            QStringList problems = report.problems;
            // Just one report is taken out, so a second script address in a form's action would
            // still fail the test.
            if (QLatin1String(mode) == "preview") {
                EXPECT_TRUE(html.contains("\" action=\"javascript:alert('"));
                problems.removeOne("script address in action of <form>");
            }
            EXPECT_EQ(problems, QStringList()) << html.toStdString();
            QStringList tags;
            for (const MarkupReport::Element &e : report.elements)
                tags << e.tag;
            // The stored text is split again instead of expecting two lines, since the last choice
            // is the raw hostile value and may contain breaks of its own.
            EXPECT_EQ(tags.count("form"), 1);
            // A radio button per stored choice line and the two hidden values.
            EXPECT_EQ(tags.count("input"), SplitTextLines(poll->ReadString("choices")).size() + 2);
        }
    }
}

// The published poll's start-up code asks the cookie plugin whether the visitor has voted: the
// build lays it, minified, with its licence.
TEST(PollCookieScript, LaidMinifiedWithItsLicence)
{
    const QString folder = HeadlessProgramServices().TemplatesDir() + "scripts/cookie/";
    QFile file(folder + "jquery.cookie.min.js");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << folder.toStdString();
    const QString script = QString::fromUtf8(file.readAll());
    // The version banner is a comment that has to survive minifying.
    EXPECT_TRUE(script.contains("jQuery Cookie Plugin v1.4.1"));
    EXPECT_TRUE(script.contains("removeCookie"));
    // A line break followed by a tab is taken as the sign of indented, unminified source.
    EXPECT_FALSE(script.contains("\n\t"));
    EXPECT_TRUE(QFileInfo::exists(folder + "LICENSE-jquery.cookie.txt"));
    // Wrapped in a script element, as it would be inline, the plugin must not upset the markup
    // around it.
    const MarkupReport report = CheckMarkup("<script>" + script + "</script>");
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList());
}

} // namespace uqxParaPoll_test
