/*
 * Compares the HTML of the mailing-list subscription form with expected text across layouts, field
 * sizes, modes, languages and consent settings. openWith opens a page of one paragraph and writes
 * key and value pairs into the site's mailing-list configuration; form then generates the form
 * from them, so openWith has to come first. Changes to the site, such as the language or the
 * export switch, go between the two calls. The form posts either to the site's own script or to an
 * outside service, chosen by letrix.used, and the constants at the top hold the opening of each
 * kind.
 */
#include "generator/paragraphs/uqxParaSubscribe.h"

#include "generator/paragraphs/uqxParagraphFrame.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

namespace uqxParaSubscribe_test {

// The opening for the site's own list in publish mode, down to the hidden field that the outside
// service's form does not have. The handler returns its result to the browser, so a false from
// MailinglistAction stops the submission.
static const QString FormOpen =
    "<form class=\"qx-para form-horizontal obj-center\" style=\"margin-bottom:0;padding-bottom:0\" "
    "name=\"ml\" id=\"ml\" method=\"POST\" action=\"_iserv/mailinglist/mailinglist.php\" "
    "onSubmit=\"return MailinglistAction()\"><input type=\"hidden\" name=\"mlconfaction\" "
    "value=\"sub\">";
// The outside service has no submit handler and no hidden field. Its action is the stored address
// with backbtn=1 and lang=en added; since sub?l=7 already has a query, both are joined with &,
// escaped as &amp; in the attribute.
static const QString LetrixOpen =
    "<form class=\"qx-para form-horizontal obj-center\" "
    "style=\"margin-bottom:8px;padding-bottom:0\" "
    "name=\"ml\" id=\"ml\" method=\"POST\" "
    "action=\"https://letrix.example/sub?l=7&amp;backbtn=1&amp;lang=en\">";
// The closing "return false" keeps the browser from submitting once the message is dismissed.
static const QString PreviewAlert =
    "onSubmit=\"alert('This feature is not available in preview mode. You need to publish your "
    "website in order to use it.');return false\"";
// The label style of the one-line layout, used below to recognise that layout. It needs a prompt:
// when a placeholder replaces the label, this text is absent even on one line.
static const QString HorizontalPrompt = "style=\"display:inline;padding-right:8px\"";

using ConfigValues = QList<std::pair<const char *, QString>>;

// Keys that a test does not pass stay unset, so an empty list of values gives the form with its
// defaults.
class SubscribeTest : public ParagraphTest
{
protected:
    // A site in mode whose mailing-list configuration holds values; GDPR rules apply with consent.
    void openWith(const QString &mode, const ConfigValues &values, bool consent = false)
    {
        open(Topic("page", {}, Item(Para("p1", "<mailinglist used=\"yes\"/>"))), mode);
        site->SetComplyToGDPR(consent);
        // One message per line, as name=text with CRLF between them. The marker %QX-PRIVACY% in
        // the first is replaced by the text of the second, and the & and <terms> make missing or
        // doubled escaping visible.
        site->FML_LC_SiteUsr = "Privacy policy agreement=I agree to the %QX-PRIVACY% & <terms>\r\n"
                               "Privacy policy (%QX-PRIVACY%)=privacy policy\r\n";
        // Both catalogues get the same texts, so the result does not depend on which of them a
        // message is read from.
        site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
        TXMLTag *config = site->FXMLData->FindTag("site.iserv.mailinglist.config", true);
        for (const auto &[key, value] : values)
            config->WriteString(key, value);
    }
    QString form(bool home = false)
    {
        // Generates the form without the paragraph frame. The last argument tells whether the page
        // counts as the home page, which affects the automatic layout.
        return IS_MailingListGenerateSubscribeForm(*gen, *topic, "p1", para("p1"), home);
    }
};

TEST_F(SubscribeTest, GoldenForms)
{
    // The whole form is compared, so even the two spaces before class count and nothing may be
    // added unnoticed. The configured subbtnstyle replaces the button's complete class, which is
    // why the value repeats btn. The outside service differs in the field too: it is named email,
    // has the type email and is required, where the own list has a text field mlemail.
    const struct
    {
        const char *what;
        bool home;
        ConfigValues values;
        QString expected;
    } cases[] = {
        {"defaults off the home page: one field above the button",
         false,
         {},
         FormOpen + "<div style=\"max-width:100%\"><label for=\"mlemail\">EMail:</label><input "
                    "type=\"text\" name=\"mlemail\" id=\"mlemail\"  class=\"input-small\" "
                    "style=\"margin-bottom:8px\"><br><input class=\"btn\" style=\"margin-left:0\" "
                    "type=\"submit\" value=\"Subscribe\"></div></form>"},
        {"defaults on the home page: one line",
         true,
         {},
         FormOpen + "<label for=\"mlemail\" " + HorizontalPrompt +
             ">EMail:</label><input type=\"text\" name=\"mlemail\" id=\"mlemail\"  "
             "class=\"input-small\" style=\"padding-right:8px;margin-top:8px;\">&nbsp;<input "
             "class=\"btn\" style=\"margin-top:8px\" type=\"submit\" value=\"Subscribe\"></form>"},
        {"texts of the configuration",
         false,
         {{"mailprompt", "Mail <b>&</b>"},
          {"subbtntext", "Join \"us\" & 'them'"},
          {"subbtnstyle", "btn btn-large"}},
         FormOpen +
             "<div style=\"max-width:100%\"><label for=\"mlemail\">Mail &lt;b&gt;&amp;"
             "&lt;/b&gt;</label><input type=\"text\" name=\"mlemail\" id=\"mlemail\"  "
             "class=\"input-small\" style=\"margin-bottom:8px\"><br><input class=\"btn "
             "btn-large\" style=\"margin-left:0\" type=\"submit\" value=\"Join &quot;us&quot; "
             "&amp; &apos;them&apos;\"></div></form>"},
        {"placeholder in place of the prompt, stored horizontal layout",
         false,
         {{"mailplaceholder", "1"},
          {"mailtext", "Your \"best\" address"},
          {"layout", "horizontal"}},
         FormOpen + "<input type=\"text\" name=\"mlemail\" id=\"mlemail\"  class=\"input-small\" "
                    "placeholder=\"Your &quot;best&quot; address\" "
                    "style=\"padding-right:8px;margin-top:8px;\">&nbsp;<input class=\"btn "
                    "nowrap-phone\" style=\"margin-top:8px\" type=\"submit\" "
                    "value=\"Subscribe\"></form>"},
        {"the outside service",
         false,
         {{"letrix.used", "1"}, {"letrix.url", "https://letrix.example/sub?l=7"}},
         LetrixOpen + "<div style=\"max-width:100%\"><label for=\"email\">EMail:</label><input "
                      "type=\"email\" name=\"email\" id=\"email\" required  class=\"input-small\" "
                      "style=\"margin-bottom:8px\"><br><input class=\"btn\" "
                      "style=\"margin-left:0\" type=\"submit\" value=\"Subscribe\"></div></form>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openWith("publish", c.values);
        EXPECT_EQ(form(c.home), c.expected);
        // The form adds nothing to the generator's two script texts, whichever service it uses.
        EXPECT_EQ(gen->FGP_DocReadyJs, "");
        EXPECT_EQ(gen->FGP_DocCodeJs, "");
    }
}

TEST_F(SubscribeTest, LayoutByHomePageNamesAndPrivacyLabel)
{
    // The automatic layout puts the form on one line on the home page or when custnames is set.
    // The privacy label needs room, so consent forces the vertical form even where horizontal is
    // stored. The class nowrap-phone follows the stored value and not the outcome: horizontal with
    // consent is laid out vertically and still has it, while an automatic one-line form does not.
    const struct
    {
        const char *layout;
        bool home;
        bool custnames;
        bool consent;
        bool horizontal;
        bool nowrap;
    } cases[] = {
        {"auto", true, false, false, true, false},
        {"auto", false, false, false, false, false},
        {"auto", false, true, false, true, false},
        {"auto", true, false, true, false, false},
        {"horizontal", false, false, false, true, true},
        {"horizontal", true, false, true, false, true},
        {"vertical", true, true, false, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.layout) + (c.home ? " home" : "") +
                     (c.custnames ? " custnames" : "") + (c.consent ? " consent" : ""));
        openWith("publish", {{"layout", c.layout}, {"custnames", c.custnames ? "1" : "0"}},
                 c.consent);
        const QString html = form(c.home);
        EXPECT_EQ(html.contains(HorizontalPrompt), c.horizontal) << html.toStdString();
        // The div is the counterpart of the inline prompt: each form here has exactly one of the
        // two.
        EXPECT_EQ(html.contains("<div style=\"max-width:100%\">"), !c.horizontal);
        EXPECT_EQ(html.contains("nowrap-phone"), c.nowrap);
    }
}

TEST_F(SubscribeTest, FieldSizes)
{
    // A width counts only with the size custom: auto ignores the stored 30 and keeps input-small.
    // A plain number becomes the size attribute, with 20 when nothing is stored. A number with em,
    // px or % becomes a CSS width instead, after trimming and lower-casing, so " 15EM " ends up as
    // width:15em.
    const struct
    {
        const char *fieldsize;
        const char *fieldwidth; // null: not stored
        const char *input;
    } cases[] = {
        {"auto", "30", "id=\"mlemail\"  class=\"input-small\" style=\"margin-bottom:8px\">"},
        {"xxlarge", nullptr,
         "id=\"mlemail\"  class=\"input-xxlarge\" style=\"margin-bottom:8px\">"},
        {"custom", nullptr, "id=\"mlemail\" size=\"20\"  style=\"width:auto;margin-bottom:8px\">"},
        {"custom", "30", "id=\"mlemail\" size=\"30\"  style=\"width:auto;margin-bottom:8px\">"},
        {"custom", " 15EM ", "id=\"mlemail\"   style=\"width:15em;margin-bottom:8px\">"},
        {"custom", "320px", "id=\"mlemail\"   style=\"width:320px;margin-bottom:8px\">"},
        {"custom", "80%", "id=\"mlemail\"   style=\"width:80%;margin-bottom:8px\">"},
        {"custom", "12pt", "id=\"mlemail\" size=\"12pt\"  style=\"width:auto;margin-bottom:8px\">"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.fieldsize) + " " + (c.fieldwidth ? c.fieldwidth : "-"));
        ConfigValues values = {{"fieldsize", c.fieldsize}};
        // A null pointer leaves the key out of the configuration, which is how the default of 20
        // is reached.
        if (c.fieldwidth)
            values.emplaceBack("fieldwidth", c.fieldwidth);
        openWith("publish", values);
        const QString html = form();
        EXPECT_TRUE(html.contains(c.input)) << html.toStdString();
    }
}

TEST_F(SubscribeTest, TargetAndSubmitHandlerByMode)
{
    // Preview and design replace the handler of the own list with the alert, while the outside
    // service keeps its real address even in preview. Switching the list service off matters only
    // when a template is exported: the action is then "#", but an ordinary publication keeps the
    // script. For the outside service an empty address or one with the javascript scheme also ends
    // in "#".
    const struct
    {
        const char *mode;
        bool letrix;
        bool exportTemplate;
        bool serviceOn;
        const char *url;
        QString expected; // a part of the form tag
    } cases[] = {
        {"publish", false, false, true, "", FormOpen},
        {"preview", false, false, true, "", PreviewAlert},
        {"design", false, false, true, "", PreviewAlert},
        {"publish", false, true, true, "", "action=\"_iserv/mailinglist/mailinglist.php\""},
        {"publish", false, true, false, "", "action=\"#\" onSubmit=\"return MailinglistAction()\""},
        {"publish", false, false, false, "", FormOpen},
        {"publish", true, false, false, "https://letrix.example/sub?l=7", LetrixOpen},
        {"preview", true, false, true, "https://letrix.example/sub?l=7", LetrixOpen},
        {"publish", true, false, true, "javascript:alert(1)//", "method=\"POST\" action=\"#\">"},
        {"publish", true, false, true, "", "method=\"POST\" action=\"#\">"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.letrix ? " letrix " : " ") + c.url +
                     (c.exportTemplate ? " export" : "") + (c.serviceOn ? "" : " off"));
        openWith(c.mode, {{"letrix.used", c.letrix ? "1" : "0"}, {"letrix.url", c.url}});
        // Both switches belong to the site that openWith has just opened, and they are set before
        // setMode applies the mode again.
        site->SetUseISMailingList(c.serviceOn);
        site->FGP_ExportTemplate = c.exportTemplate;
        setMode(c.mode);
        const QString html = form();
        EXPECT_TRUE(html.contains(c.expected)) << html.toStdString();
        // Only the site's own list has a handler and an action of its own.
        EXPECT_EQ(html.contains("onSubmit="), !c.letrix);
        EXPECT_EQ(html.contains("name=\"mlconfaction\""), !c.letrix);
    }
}

TEST_F(SubscribeTest, ScriptNameFollowsTheLanguageBeingGenerated)
{
    // A German and a plain message are both stored, so the result shows which one wins: mailmsg-de
    // is used and its marker replaced. The script name takes the same suffix and becomes
    // mailinglist-de.php.
    openWith("publish", {{"mailmsg-de", "Ja %QX-PRIVACY%"}, {"mailmsg", "Yes %QX-PRIVACY%"}}, true);
    site->FML_LangISO639 = "de";
    site->FML_LangISO639Ext = "-de";
    setMode("publish");
    const QString html = form();
    EXPECT_TRUE(html.contains("action=\"_iserv/mailinglist/mailinglist-de.php\""));
    EXPECT_TRUE(html.contains("<label>Ja privacy policy</label>")) << html.toStdString();
}

TEST_F(SubscribeTest, ConsentTextAndPrivacyLabel)
{
    // The default message after the marker is replaced and the text escaped once. A second pass
    // would turn &amp; into &amp;amp;.
    const QString agreement = "I agree to the privacy policy &amp; &lt;terms&gt;";
    // A message without the marker still gets the policy label, placed directly behind it and
    // followed by &nbsp;, and its line break becomes <br>. An empty message leaves the label
    // alone. The value privacyused can switch the consent off, but it cannot switch it on for a
    // site outside the GDPR rules.
    const struct
    {
        const char *what;
        bool gdpr;
        ConfigValues values;
        QString expected; // what follows the field's line break; null: no consent at all
    } cases[] = {
        {"default message, escaped once", true, {}, "<label>" + agreement + "</label>"},
        {"own message without the marker",
         true,
         {{"mailmsg", "Yes\r\nplease"}},
         "<label>Yes<br>pleaseprivacy policy&nbsp;</label>"},
        {"empty message", true, {{"mailmsg", ""}}, "<label>privacy policy&nbsp;</label>"},
        {"check box",
         true,
         {{"userconf", "1"}},
         "<label class=\"checkbox\"><input type=\"checkbox\" name=\"ml_confirmed\" "
         "id=\"ml_confirmed\" required>" +
             agreement + "</label>"},
        {"label as a link", true, {{"privacylink", "1"}}, "{LINK}"},
        {"consent not used", true, {{"privacyused", "0"}}, {}},
        {"site outside the rules", false, {{"privacyused", "1"}}, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        openWith("publish", c.values, c.gdpr);
        const QString html = form();
        const QString button = "<input class=\"btn\" style=\"margin-left:0\"";
        // The test is for null and not for empty: a null text marks the cases in which the button
        // follows the field directly.
        if (c.expected.isNull()) {
            EXPECT_TRUE(html.contains("margin-bottom:8px\"><br>" + button)) << html.toStdString();
            continue;
        }
        // The link has to be asked of the open site, but the table is built before openWith runs.
        // It therefore holds {LINK}, which is filled in here; the other expected texts pass
        // through unchanged.
        QString expected = c.expected;
        expected.replace("{LINK}", "<label>I agree to the " + site->GetPrivacyPolicyLink(true) +
                                       " &amp; &lt;terms&gt;</label>");
        // Field end, line break, consent and button are joined into one text, so anything extra
        // between them fails the test.
        EXPECT_TRUE(html.contains("margin-bottom:8px\"><br>" + expected + button))
            << html.toStdString();
    }
}

TEST_F(SubscribeTest, HostileValuesStayInTheirPlaces)
{
    // These keys all receive the same hostile value at once; the size, the width and the switches
    // are varied separately below.
    static const char *const texts[] = {"layout",     "subbtntext", "letrix.url", "mailmsg",
                                        "mailprompt", "mailtext",   "subbtnstyle"};
    for (const HostileValue &hostile : HostileValues()) {
        SCOPED_TRACE(hostile.what);
        // Site messages are one line each in their catalogue.
        QString message = hostile.value;
        // The pair \r\n goes first, so that it becomes one space and not two.
        message.replace("\r\n", " ").replace('\r', ' ').replace('\n', ' ');
        // Every variant's form side by side, checked at once.
        QString html;
        // Two modes, two services, three sizes and two kinds of page make 24 forms for each
        // hostile value. A field and a button in each give 48 inputs; 12 forms of the own list add
        // the hidden field and 12 off the home page add the check box, which makes 72.
        int forms = 0, inputs = 0;
        for (const char *mode : {"publish", "preview"})
            for (const bool letrix : {false, true})
                for (const char *sizes : {"hostile", "custom", "custom-px"})
                    for (const bool home : {false, true}) {
                        ConfigValues values;
                        for (const char *key : texts)
                            values.emplaceBack(key, hostile.value);
                        values.emplaceBack("letrix.used", letrix ? "1" : "0");
                        // The home flag also steers the placeholder, the check box and the
                        // consent. The home page has a placeholder and no consent, the other page
                        // a prompt with consent and a check box, so both variants are covered
                        // without further loops.
                        values.emplaceBack("mailplaceholder", home ? "1" : "0");
                        values.emplaceBack("userconf", home ? "0" : "1");
                        values.emplaceBack("fieldsize", QLatin1String(sizes) == "hostile"
                                                            ? hostile.value
                                                            : QString("custom"));
                        // Following the cases of FieldSizes, the bare value aims at the size
                        // attribute and the one ending in px at the CSS width.
                        values.emplaceBack("fieldwidth", QLatin1String(sizes) == "custom-px"
                                                             ? hostile.value + "px"
                                                             : hostile.value);
                        openWith(mode, values, !home);
                        // This has to follow openWith, which fills the catalogue with its own
                        // plain texts and would overwrite the hostile message.
                        site->FML_LC_SiteUsr = "Privacy policy agreement=" + message +
                                               "\r\nPrivacy policy (%QX-PRIVACY%)=" + message +
                                               "\r\n";
                        html += form(home);
                        // The field, the button, the service's hidden value, the consent box.
                        ++forms;
                        inputs += 2 + (letrix ? 0 : 1) + (home ? 0 : 1);
                    }
        const MarkupReport report = CheckMarkup(
            html, {"onsubmit"}, {}, {"action", "method", "accept-charset", "required", "size"});
        ASSERT_TRUE(report.ran) << report.error.toStdString();
        EXPECT_EQ(report.problems, QStringList()) << html.toStdString();
        // Counting the elements catches a value that opens a well-formed form or input of its own,
        // which would change the totals even if the markup had no other problem.
        QStringList tags;
        for (const MarkupReport::Element &e : report.elements)
            tags << e.tag;
        EXPECT_EQ(tags.count("form"), forms);
        EXPECT_EQ(tags.count("input"), inputs);
    }
}

TEST_F(SubscribeTest, ParagraphShowsTheForm)
{
    openWith("publish", {});
    // Goes through the paragraph frame with an empty configuration. The closing div after the
    // button belongs to the vertical layout, so the page is not treated as the home page here.
    const QString html = GenerateBrick(*gen, *topic, para("p1"));
    EXPECT_TRUE(html.contains(FormOpen)) << html.toStdString();
    EXPECT_TRUE(html.contains("value=\"Subscribe\"></div></form>")) << html.toStdString();
}

} // namespace uqxParaSubscribe_test
