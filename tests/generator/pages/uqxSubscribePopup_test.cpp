/*
 * Pins down what the site object writes for its subscribe pop-up: the form markup, the script
 * functions that open and close it, and the ready code that triggers them. The fixture tests write
 * settings into the site, let the generator collect the script pieces and compare these with
 * expected text, often row by row from a table. One of them also runs the script in a page with a
 * small dialog replacement. Further tests build whole pages, once with awkward stored values in
 * many settings at once, and drive a previewed page in a real browser.
 */
#include "SharedUni/sNKDateTime.h"
#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include "support/BrowserFlow.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/PageRun.h"
#include "support/ParagraphFixture.h"
#include "support/ServedBuild.h"
#include "support/ThemeFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

namespace uqxSubscribePopup_test {

using namespace Qt::StringLiterals;

// The two prefixes are joined with a short key and written straight into the site's XML data. This
// lets a test store any text, such as words where a number belongs, without passing through a
// setter.
const QString kConfig = u"site.iserv.mailinglist.config."_s;
const QString kPopup = u"site.iserv.mailinglist.popup."_s;

// A one-topic site with the pop-up on, its privacy label a plain word.
class SubscribePopupTest : public ParagraphTest
{
protected:
    // Opens the site on the first call and afterwards changes just the mode and the template flag.
    // Settings written for one table row therefore survive into the next, so a row loop has to
    // write each setting its rows depend on.
    void start(const QString &mode, bool exportTemplate = false)
    {
        if (!site) {
            open(Topic(u"page"_s, {}, {}), mode);
            // The part in brackets is the word a consent text may contain, and "Our policy" is the
            // label the consent tests expect in its place. The user's list and the default list
            // get the same content, so the label doesn't depend on which one is read.
            site->FML_LC_SiteUsr = u"Privacy policy (%QX-PRIVACY%)=Our policy\r\n"_s;
            site->FML_LC_SiteDef = site->FML_LC_SiteUsr;
            site->SetUseSubscribePopup(true);
        }
        site->FGP_ExportTemplate = exportTemplate;
        setMode(mode);
    }
    void config(const QString &key, const QString &value)
    {
        site->FXMLData->WriteString(kConfig + key, value);
    }
    // Same prefix as config(), but stored as a Boolean.
    void flag(const QString &key, bool value) { site->FXMLData->WriteBool(kConfig + key, value); }
    void popup(const QString &key, const QString &value)
    {
        site->FXMLData->WriteString(kPopup + key, value);
    }
    // Draws a 40 by 30 picture, saves it under the test's own path and returns the media library's
    // id for it. The check is an EXPECT because a GoogleTest ASSERT can't be used in a function
    // that returns a value, so callers test the id for being empty.
    QString addPicture(const QString &name)
    {
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        EXPECT_TRUE(picture.save(filePath(name), "PNG"));
        return site->FMediaLib->AddMedia(filePath(name), {}, {}, {}, {}, 0);
    }
    // The pop-up's markup; its code and ready code in code and ready.
    QString generate()
    {
        // Both collections are emptied first so that code and ready hold the output of this call
        // alone. Some tests call this several times in a row and compare ready with a complete
        // string.
        gen->FGP_DocCodeJs.clear();
        gen->FGP_DocReadyJs.clear();
        const QString html = site->GenerateSubscribePopupScript();
        code = gen->FGP_DocCodeJs;
        ready = gen->FGP_DocReadyJs;
        return html;
    }

    // Filled by generate() and replaced on its next call, so checks on them belong before the next
    // generate().
    QString code, ready;
};

TEST_F(SubscribePopupTest, Off_NothingAndTheCollectionsUnchanged)
{
    start(u"publish"_s);
    // Has to follow start(), which switches the pop-up on when it opens the site.
    site->SetUseSubscribePopup(false);
    // The collections get some content beforehand, so both an added piece and a wrongly cleared
    // collection would show. For the same reason the site is called directly here, as generate()
    // would empty them.
    gen->FGP_DocCodeJs = u"var a;"_s;
    gen->FGP_DocReadyJs = u"b();"_s;
    EXPECT_EQ(site->GenerateSubscribePopupScript(), QString());
    EXPECT_EQ(gen->FGP_DocCodeJs, u"var a;"_s);
    EXPECT_EQ(gen->FGP_DocReadyJs, u"b();"_s);
}

// The whole pop-up of the default settings as the published site gets it.
TEST_F(SubscribePopupTest, Defaults_TheWholePopupAndItsCode)
{
    start(u"publish"_s);
    // Without this compliance the expected form ends right after its button, with no consent line.
    site->SetComplyToGDPR(false);
    site->SetSubscribePopupTitle(u"Join"_s);
    // The tags are there to be dropped: the markup below expects the plain text "News each month"
    // in its paragraph.
    site->SetSubscribePopupMessage(u"News <b>each</b> month"_s);
    EXPECT_EQ(generate(),
              u"<div id=\"subscribe_popup\" class=\"qx-para\" style=\"display:none\">"
              u"<h1 style=\"margin-top:0;margin-bottom:10px;text-align:center\">Join</h1>"
              u"<form class=\"form-horizontal\" id=\"subscribe_popup_form\" "
              u"onsubmit=\"return closeSubscribePopup(true);\" method=\"POST\" "
              u"action=\"_iserv/mailinglist/mailinglist.php\">"
              u"<input type=\"hidden\" name=\"mlconfaction\" value=\"sub\">"
              u"<p>News each month</p>"
              u"<label for=\"mlemail\" style=\"display:inline;padding-right:8px\">EMail:</label>"
              u"<input type=\"email\" name=\"mlemail\" id=\"mlemail\" required=\"\" "
              u"placeholder=\"Your email address\" class=\"input-xxlarge\" "
              u"style=\"margin-bottom:0;margin-right:6px;margin-bottom:6px;\">"
              u"<button id=\"subscribe_btn\" type=\"submit\" class=\"btn nowrap-phone\">Subscribe"
              u"</button></form></div>"_s);
    // The dialog's own close callback runs closeSubscribePopup(false), so closing with the X
    // stores the answer just as submitting does. The opening function returns early when the page
    // has no pop-up or the stored answer is "1", which also keeps later trigger calls from opening
    // it again.
    EXPECT_EQ(
        code,
        uR"JS(function closeSubscribePopup(bs){sessionStorage.setItem("popsubscribe","1");$("#subscribe_popup").dialog("close");return true}function openSubscribePopup(){var popup=$("#subscribe_popup");if(popup.length==0||sessionStorage.getItem("popsubscribe")=="1")return;id=popup.attr("id");popup.attr("title","");popup.dialog({modal:true,close:function(){closeSubscribePopup(false);},open:function(){$(".ui-dialog-titlebar-close").filter(function(){var dlg=$(this).parent().parent(),titlebar=$(this).parent();if(dlg.attr("aria-describedby")==id){$(this).html("X");$(this).css("right","-6px");$(this).css("padding","0 0 18px");$(this).css("margin","-8px -4px 0 0");titlebar.css("border","0");titlebar.css("background","none");titlebar.css("color","white");titlebar.css("padding","0");titlebar.css("margin-top","0");dlg.css("max-width","600px");dlg.css("padding","0 1em");dlg.css("box-shadow","0 0 10px 0 hsla(0,0%,0%,0.5)");}});}});return true};)JS"_s);
    // The default trigger is scrolling. Every scroll event beyond 100 pixels calls the opening
    // function, which relies on its stored-answer check to do nothing after the pop-up was closed.
    EXPECT_EQ(
        ready,
        u"$(window).scroll(function(){if($(this).scrollTop()>100){openSubscribePopup();}});"_s);
}

// Where the form posts to, by mode and service: only a published site that is no template
// posts, to the Letrix service only at a web address.
TEST_F(SubscribePopupTest, FormAddress_ByModeAndService)
{
    // Each row combines mode, template flag and service, then names the piece of markup from the
    // submit handler up to the message paragraph.
    const struct
    {
        const char *mode;
        bool exportTemplate, letrix;
        // An address that already has a query is continued with "&": "s?id=1" is expected as
        // "s?id=1&amp;backbtn=1&amp;lang=en" in the attribute. An empty address or one with the
        // javascript scheme gives a form without method and action.
        QString letrixUrl;
        // The closing "><p>" matters. When it directly follows the handler, the form has neither
        // method nor action and no hidden field comes before the message.
        QString formEnd;
        // The name of the address field follows the service, not the mode: "email" with Letrix and
        // "mlemail" without it, even where the form posts nowhere.
        const char *field;
        // The value both script functions return. It is "false" in the template rows, which stops
        // the submit, and "true" in the others, including previews.
        const char *result;
    } cases[] = {
        {"preview", false, false, {}, u"closeSubscribePopup(true);\"><p>"_s, "mlemail", "true"},
        {"publish",
         false,
         false,
         {},
         u"closeSubscribePopup(true);\" method=\"POST\" "
         u"action=\"_iserv/mailinglist/mailinglist.php\"><input type=\"hidden\" "
         u"name=\"mlconfaction\" value=\"sub\"><p>"_s,
         "mlemail",
         "true"},
        {"publish", true, false, {}, u"closeSubscribePopup(true);\"><p>"_s, "mlemail", "false"},
        {"publish", true, true, u"https://l.example/s?id=1"_s,
         u"closeSubscribePopup(true);\"><p>"_s, "email", "false"},
        {"preview", false, true, u"https://l.example/s?id=1"_s,
         u"closeSubscribePopup(true);\"><p>"_s, "email", "true"},
        {"publish", false, true, u"https://l.example/s?id=1"_s,
         u"closeSubscribePopup(true);\" method=\"POST\" "
         u"action=\"https://l.example/s?id=1&amp;backbtn=1&amp;lang=en\"><p>"_s,
         "email", "true"},
        {"publish", false, true, u"javascript:alert(1)//"_s, u"closeSubscribePopup(true);\"><p>"_s,
         "email", "true"},
        {"publish", false, true, {}, u"closeSubscribePopup(true);\"><p>"_s, "email", "true"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.exportTemplate ? " template " : " ") +
                     c.letrixUrl.toStdString() + (c.letrix ? " letrix" : ""));
        start(QLatin1String(c.mode), c.exportTemplate);
        site->SetIsLetrixUsed(c.letrix);
        config(u"letrix.url"_s, c.letrixUrl);
        const QString html = generate();
        EXPECT_TRUE(html.contains(c.formEnd)) << html.toStdString();
        // The hidden action field must appear once where the expected text names it and nowhere in
        // the other rows, so a stray copy elsewhere in the form is caught too.
        EXPECT_EQ(html.count(u"mlconfaction"_s), c.formEnd.count(u"mlconfaction"_s));
        const QString field = QLatin1String(c.field);
        EXPECT_TRUE(html.contains(u"<label for=\""_s + field + u'"')) << html.toStdString();
        EXPECT_TRUE(html.contains(u"name=\""_s + field + u"\" id=\""_s + field + u'"'));
        // Both functions tell the form whether to go on.
        EXPECT_EQ(code.count(u"return "_s + QLatin1String(c.result) + u'}'), 2)
            << code.toStdString();
    }
}

// How the answer is remembered and until when, and when the pop-up opens.
TEST_F(SubscribePopupTest, Script_MemoryEndDateAndTrigger)
{
    // Storage for the session is expected in each preview row and in the published row whose
    // frequency mode is empty. The published "days" rows use a cookie.
    const QString session = u"sessionStorage.setItem(\"popsubscribe\",\"1\");"_s;
    const QString sessionSeen =
        u"if(popup.length==0||sessionStorage.getItem(\"popsubscribe\")==\"1\")return;"_s;
    const QString cookieSeen = u"if(popup.length==0||$.cookie(\"popsubscribe\")==\"1\")return;"_s;
    // JavaScript counts months from 0, so 31 December 2025 becomes (2025,11,31).
    const QString end = u"var xpd=new Date(2025,11,31);"_s;
    const struct
    {
        // The numbers are kept as text so that a row can also store something that isn't a number.
        const char *mode, *freqMode, *days, *expires, *trigMode, *secs;
        bool endDate;
        // The expected script pieces: how closing stores the answer, how opening looks it up, the
        // optional end date check before that, and the trigger. The delay is the seconds followed
        // by three zeros, so "8" gives "8000" and "0" gives "0000". In the cookie rows without an
        // end date, submitting (bs is true) and merely closing have separate lifetimes, such as
        // 200 and 30 days. With an end date, both last until that day.
        QString store, seen, endCheck, ready;
    } cases[] = {
        {"preview",
         "",
         "90",
         "365",
         "",
         "5",
         false,
         session,
         sessionSeen,
         {},
         u"$(window).scroll(function(){if($(this).scrollTop()>100){openSubscribePopup();}});"_s},
        // A preview forgets the answer with the session whatever the settings say.
        {"preview",
         "days",
         "90",
         "365",
         "delay",
         "8",
         false,
         session,
         sessionSeen,
         {},
         u"setTimeout(\"openSubscribePopup()\",\"8000\");"_s},
        {"publish",
         "days",
         "30",
         "200",
         "delay",
         "8",
         false,
         u"if(bs){$.cookie(\"popsubscribe\",\"1\",{expires:200});}else{"
         u"$.cookie(\"popsubscribe\",\"1\",{expires:30});}"_s,
         cookieSeen,
         {},
         u"setTimeout(\"openSubscribePopup()\",\"8000\");"_s},
        // Numbers that are none give the settings' defaults.
        {"publish",
         "days",
         "1});alert(1);//",
         "x\"",
         "delay",
         "1\");alert(1);//",
         false,
         u"if(bs){$.cookie(\"popsubscribe\",\"1\",{expires:365});}else{"
         u"$.cookie(\"popsubscribe\",\"1\",{expires:90});}"_s,
         cookieSeen,
         {},
         u"setTimeout(\"openSubscribePopup()\",\"5000\");"_s},
        {"publish", "days", "90", "365", "scroll", "5", true,
         end + u"$.cookie(\"popsubscribe\",\"1\",{expires:xpd});"_s, cookieSeen,
         end + u"var ndt=new Date();ndt.setHours(0,0,0);if(ndt.getTime()>=xpd.getTime())return;"_s,
         u"$(window).scroll(function(){if($(this).scrollTop()>100){openSubscribePopup();}});"_s},
        {"publish", "", "90", "365", "delay", "0", true, session, sessionSeen,
         end + u"var ndt=new Date();ndt.setHours(0,0,0);if(ndt.getTime()>=xpd.getTime())return;"_s,
         u"setTimeout(\"openSubscribePopup()\",\"0000\");"_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.freqMode + " " + c.trigMode + " " + c.secs +
                     (c.endDate ? " end date" : ""));
        start(QLatin1String(c.mode));
        popup(u"freq_mode"_s, QLatin1String(c.freqMode));
        popup(u"freq_days"_s, QLatin1String(c.days));
        popup(u"trig_mode"_s, QLatin1String(c.trigMode));
        popup(u"trig_secs"_s, QLatin1String(c.secs));
        // This key lies outside both prefixes, so it is written in full. It supplies the cookie's
        // lifetime after a submit, as in the row with "200", while freq_days supplies the one
        // after a plain close.
        site->FXMLData->WriteString(u"site.general.cookieconsent.expires"_s,
                                    QLatin1String(c.expires));
        site->SetSubscribeUseEndDate(c.endDate);
        TDateTime date = 0;
        // The time of 18:30 is expected to vanish: the script holds the bare day. As the check
        // sets today to midnight and compares with >=, the pop-up already stays shut on 31
        // December itself.
        ASSERT_TRUE(TryEncodeDateTime(2025, 12, 31, 18, 30, 0, 0, date));
        // The date is stored in every row, so the rows without the end date flag also show that a
        // stored date alone adds nothing to the script.
        site->SetSubscribeEndDate(date);
        generate();
        // The storing code must come directly after the opening brace, before the dialog is
        // closed.
        EXPECT_TRUE(code.startsWith(u"function closeSubscribePopup(bs){"_s + c.store +
                                    u"$(\"#subscribe_popup\").dialog(\"close\");"_s))
            << code.toStdString();
        // The three pieces are matched as one unbroken run. An empty endCheck thus means that
        // nothing stands between finding the pop-up and looking up the answer.
        EXPECT_TRUE(code.contains(u"var popup=$(\"#subscribe_popup\");"_s + c.endCheck + c.seen +
                                  u"id=popup.attr(\"id\");"_s))
            << code.toStdString();
        EXPECT_EQ(ready, c.ready);
    }
}

// The picture above, beside or behind the text: its markup, the field's width beside it, its
// address in the dialog's code as the background.
TEST_F(SubscribePopupTest, Picture_ByPositionAndHeight)
{
    start(u"publish"_s);
    const QString uid = addPicture(u"pic.png"_s);
    ASSERT_FALSE(uid.isEmpty());
    // Asks the media library for the picture's tag instead of spelling it out. The test then pins
    // the box around it and its place in the pop-up, and a change in the library's own tag format
    // doesn't break it.
    const auto markup = [&](int height) {
        QString js;
        return site->FMediaLib->GetMediaImgHtml(uid, js, 1024, height, false, true, false);
    };
    // An empty tag would let the comparison below pass with an empty box, so this is checked
    // before the rows run.
    ASSERT_FALSE(markup(260).isEmpty());
    const struct
    {
        // 0 puts the picture above the text, 1 floats it left, 2 floats it right and 3 places it
        // behind as a background.
        int position;
        const char *width;
        QString box;
        // The number passed on to the media library for the stored width: "260px" gives 260,
        // "120px" gives 120 and "auto" gives 0. The background row doesn't use it.
        int height;
        // Floated pictures leave less room, so positions 1 and 2 expect the narrower input-xlarge,
        // while above and behind keep input-xxlarge.
        const char *fieldClass;
    } cases[] = {
        {0, "260px",
         u"<div class=\"pobj obj-before\" style=\"text-align:center;margin:0 auto 14px auto\">"_s,
         260, "input-xxlarge"},
        {1, "auto",
         u"<div class=\"pobj float-l\" style=\"margin-right:20px;margin-bottom:10px\">"_s, 0,
         "input-xlarge"},
        {2, "120px",
         u"<div class=\"pobj float-r\" style=\"margin-left:20px;margin-bottom:10px\">"_s, 120,
         "input-xlarge"},
        {3, "260px", {}, 0, "input-xxlarge"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.position);
        site->SetSubscribePopupImage(uid);
        site->SetSubscribePopupImagePos(c.position);
        popup(u"img.width"_s, QLatin1String(c.width));
        const QString html = generate();
        EXPECT_TRUE(html.contains(u"class=\""_s + QLatin1String(c.fieldClass) + u'"'));
        // An empty box marks the background case. The markup then has no picture box, and the
        // address is looked for in the script.
        if (c.box.isEmpty()) {
            EXPECT_FALSE(html.contains(u"pobj"_s)) << html.toStdString();
            const QString path = site->FMediaLib->GetMediaRelPath(uid, 1024, false);
            // Two layers of quoting meet here. The address is quoted with &quot; inside the style
            // attribute, and the finished element is then encoded as a JavaScript string. The
            // length check in the script keeps a second opening from adding the background again.
            EXPECT_TRUE(code.contains(
                u"if($(\"#subscribe_bkgimg\").length==0)dlg.prepend("_s +
                EncodeJSONString(u"<div id=\"subscribe_bkgimg\" style=\"background:url(&quot;"_s +
                                 path +
                                 u"&quot;) no-repeat center center;position:absolute;"
                                 u"z-index:-10000;height: 100%;opacity:.2;width:100%;\"></div>"_s) +
                u");dlg.css(\"padding\",\"0\");$(this).css(\"right\",\"8px\");}"_s))
                << code.toStdString();
        } else {
            // Running the match on to the heading shows that the picture comes before the title,
            // even when it floats beside the text.
            EXPECT_TRUE(html.contains(c.box + markup(c.height) + u"</div><h1"_s))
                << html.toStdString();
            EXPECT_FALSE(code.contains(u"subscribe_bkgimg"_s));
        }
    }
    // Without a picture the field takes the whole line whatever the position says.
    site->SetSubscribePopupImage(QString());
    site->SetSubscribePopupImagePos(1);
    EXPECT_TRUE(generate().contains(u"class=\"input-xxlarge\""_s));
}

// The consent line: the privacy label in place of its word or after the text, as a link or as
// text, as a required check box, dark links.
TEST_F(SubscribePopupTest, Consent_TheLabelInItsPlace)
{
    start(u"publish"_s);
    // The expected link is taken from the site itself. Its start is asserted because the dark row
    // builds its expectation by replacing "<a href="; with another start the replacement would
    // silently change nothing.
    const QString link = site->GetPrivacyPolicyLink(true);
    ASSERT_TRUE(link.startsWith(u"<a href="_s)) << link.toStdString();
    const struct
    {
        const char *what;
        bool used;
        QString message;
        // asLink chooses between the link and its bare label, userconf turns the line into a
        // required check box with another paragraph style, and dark gives the link its own colour.
        bool asLink, userconf, dark;
        // The complete paragraph, or empty when the form must not contain one.
        QString line;
    } cases[] = {
        {"word at the end", true, u"I agree to the %QX-PRIVACY%"_s, false, false, false,
         u"<p id=\"subscribe_policy\" style=\"font-size:80%;margin-top:6px;\">I agree to the Our "
         u"policy&nbsp;</p>"_s},
        {"no word", true, u"I <b>agree</b>"_s, false, false, false,
         u"<p id=\"subscribe_policy\" style=\"font-size:80%;margin-top:6px;\">I "
         u"agree&nbsp;Our policy&nbsp;</p>"_s},
        {"link, check box", true, u"Yes %QX-PRIVACY% & more"_s, true, true, false,
         u"<p class=\"checkbox\" id=\"subscribe_policy\"><input type=\"checkbox\" "
         u"name=\"ml_confirmed\" id=\"ml_confirmed\" required style=\"\">Yes "_s +
             link + u" &amp; more&nbsp;</p>"_s},
        {"dark link", true, u"Yes %QX-PRIVACY%"_s, true, false, true,
         u"<p id=\"subscribe_policy\" style=\"font-size:80%;margin-top:6px;\">Yes "_s +
             QString(link).replace(u"<a href="_s, u"<a style=\"color:#0088cc\" href="_s) +
             u"&nbsp;</p>"_s},
        {"script in the text", true, u"</p><script>alert(1)</script>ok"_s, false, false, false,
         u"<p id=\"subscribe_policy\" style=\"font-size:80%;margin-top:6px;\">alert(1)ok&nbsp;Our "
         u"policy&nbsp;</p>"_s},
        {"empty text", true, u"<b></b>"_s, false, false, false, {}},
        {"not used", false, u"Agree"_s, false, false, false, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        flag(u"privacyused"_s, c.used);
        config(u"mailmsg"_s, c.message);
        flag(u"privacylink"_s, c.asLink);
        flag(u"userconf"_s, c.userconf);
        site->SetSubscribePopupDarkMode(c.dark);
        const QString html = generate();
        if (c.line.isEmpty()) {
            EXPECT_FALSE(html.contains(u"subscribe_policy"_s)) << html.toStdString();
        } else {
            // Matching to the end of the markup shows that the line sits between the button and
            // the end of the form, with nothing else around it.
            EXPECT_TRUE(html.endsWith(u"</button>"_s + c.line + u"</form></div>"_s))
                << html.toStdString();
        }
    }
}

// Vertical forms stack the field over the button; the placeholder replaces the label; the
// setting's classes go to the field and the button.
TEST_F(SubscribePopupTest, Form_LayoutPlaceholderAndClasses)
{
    start(u"preview"_s);
    site->SetComplyToGDPR(false);
    config(u"layout"_s, u"vertical"_s);
    flag(u"mailplaceholder"_s, true);
    config(u"fieldsize"_s, u"medium"_s);
    // The same kinds of characters are treated differently by place. Quotes become &quot; in the
    // placeholder, which is an attribute, but stay as they are in the button's text, where "&" is
    // escaped. Tags go in both, and a space remains where the closing tag stood.
    config(u"mailtext"_s, u"Your \"best\" <i>address</i>"_s);
    config(u"subbtnstyle"_s, u"btn btn-primary"_s);
    config(u"subbtntext"_s, u"Go \"now\" & <b>win</b>"_s);
    // The match starts at the field and runs to the end, so it covers the line break before the
    // button and the missing right margin of the vertical layout. The label comes earlier in the
    // form and is not part of it.
    EXPECT_TRUE(generate().endsWith(
        u"<input type=\"email\" name=\"mlemail\" id=\"mlemail\" required=\"\" "
        u"placeholder=\"Your &quot;best&quot; address \" class=\"input-medium\" "
        u"style=\"margin-bottom:0;\"><br><button id=\"subscribe_btn\" type=\"submit\" "
        u"class=\"btn btn-primary\">Go \"now\" &amp; win </button></form></div>"_s))
        << generate().toStdString();
}

// The script runs as the dialog library expects: closing remembers the answer for the session
// and the pop-up does not open again; after the end date it does not open at all.
TEST_F(SubscribePopupTest, Script_RunsWithADialogStandIn)
{
    // Only jQuery itself is loaded, so dialog() is replaced by a version that counts openings and
    // closings and calls the open handler on the element, as the library does. Ticking 2000 ms
    // passes the one second delay. The state is noted, the pop-up is closed, and a second opening
    // is tried; it must leave the count alone because the answer is now stored.
    const QString steps = uR"JS(
var opened = 0, closed = 0;
$.fn.dialog = function (o) {
  if (o === "close") { closed++; return this; }
  opened++; this.show(); o.open.call(this[0]); return this;
};
tick(2000);
var first = [opened, $('#subscribe_popup').css('display'), sessionStorage.getItem('popsubscribe')];
var result = closeSubscribePopup(false);
openSubscribePopup();
return [first, opened, closed, result, sessionStorage.getItem('popsubscribe')];)JS"_s;
    // Both passes store the same past date and differ only in whether it is used, so a different
    // result can come only from that flag.
    for (const bool ended : {false, true}) {
        SCOPED_TRACE(ended);
        start(u"preview"_s);
        popup(u"trig_mode"_s, u"delay"_s);
        popup(u"trig_secs"_s, u"1"_s);
        site->SetSubscribeUseEndDate(ended);
        TDateTime past = 0;
        ASSERT_TRUE(TryEncodeDate(2020, 1, 1, past));
        site->SetSubscribeEndDate(past);
        const QString html = generate();
        // The functions are placed at the top level of the script, outside the ready handler,
        // because the timer runs its text as global code and must find openSubscribePopup there.
        const PageRun r =
            RunPage(u"<!DOCTYPE html><html><body>"_s + html + u"<script>"_s + code +
                        u"$(function(){"_s + ready + u"});</script></body></html>"_s,
                    {ProgramServices().TemplatesDir() + u"scripts/jquery/jquery.min.js"_s},
                    // The test's timers take functions only; a browser runs a text as global
                    // code.
                    uR"JS(var testTimeout = window.setTimeout;
window.setTimeout = function (fn, ms) {
  return testTimeout(typeof fn === "string" ? function () { window.eval(fn); } : fn, ms);
};)JS"_s,
                    steps);
        ASSERT_TRUE(r.ran) << r.error.toStdString();
        EXPECT_EQ(r.errors, QStringList());
        if (ended) {
            // After the end date nothing opens and the element stays hidden, but the explicit call
            // to the closing function still counts one close, stores "1" and returns true.
            EXPECT_EQ(r.result.toArray(),
                      QJsonArray({QJsonArray({0, u"none"_s, QJsonValue()}), 0, 1, true, u"1"_s}));
        } else {
            // One opening in total: the first entry was noted before closing, when nothing was
            // stored yet, and the second attempt added none.
            EXPECT_EQ(r.result.toArray(),
                      QJsonArray({QJsonArray({1, u"block"_s, QJsonValue()}), 1, 1, true, u"1"_s}));
        }
    }
}

// A whole page of the build site with the pop-up on and stored values that try to leave their
// places in every text, class, width, address and the picture's file name.
class SubscribePopupPageTest : public SiteBuildTest
{};

// Each language's page posts to the list script of its language or names it to the service.
TEST_F(SubscribePopupPageTest, FormAddress_InTheSecondLanguage)
{
    std::unique_ptr<TQxSite> site = openBuildSite();
    site->SetUseSubscribePopup(true);
    // The call on the site takes no language. The "-ar" names expected below come from this
    // generator, so it has to exist and have its language set first.
    TQxGenerator gen(*site, u"publish"_s);
    gen.SetLanguage(SiteBuild::kSecondLanguage);
    EXPECT_TRUE(site->GenerateSubscribePopupScript().contains(
        u" method=\"POST\" action=\"_iserv/mailinglist/mailinglist-ar.php\"><input "
        u"type=\"hidden\" name=\"mlconfaction\" value=\"sub\">"_s));
    site->SetIsLetrixUsed(true);
    // The address for the second language has its own key with the language as suffix. The same
    // code must then turn up as the lang value in the form's address.
    site->FXMLData->WriteString(kConfig + u"letrix.url-ar"_s, u"https://l.example/ar?x=1"_s);
    EXPECT_TRUE(site->GenerateSubscribePopupScript().contains(
        u" method=\"POST\" action=\"https://l.example/ar?x=1&amp;backbtn=1&amp;lang=ar\"><p>"_s));
}

TEST_F(SubscribePopupPageTest, HostileValues_StayInTheirPlaces)
{
    std::unique_ptr<TQxSite> site = openBuildSite();
    UseDefaultLayout(*site->FNewTheme);
    site->SetUseSubscribePopup(true);
    // The default scroll trigger has no seconds in its code, so the delay is chosen to bring the
    // stored trig_secs value into the script.
    site->SetSubscribeTriggerMode(u"delay"_s);
    QStringList pages, what;
    // Numbers a folder for each value, so two values that give the same file name don't overwrite
    // each other's picture.
    int n = 0;
    for (const HostileValue &hostile : HostileValues()) {
        const QString v = hostile.value;
        // A file name holds no "/"; the rest of the value stays in it.
        QString name = v;
        name.replace(u'/', u'|');
        const QString file = filePath(QString::number(++n) + u'/' + name + u".png"_s);
        // Saving a picture doesn't create its folder, so that is done first.
        QDir().mkpath(QFileInfo(file).path());
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::green);
        ASSERT_TRUE(picture.save(file, "PNG"));
        const QString uid = site->FMediaLib->AddMedia(file, {}, {}, {}, {}, 0);
        ASSERT_FALSE(uid.isEmpty()) << hostile.what;
        site->SetSubscribePopupImage(uid);
        site->SetSubscribePopupTitle(v);
        site->SetSubscribePopupMessage(v);
        for (const char *key :
             {"mailprompt", "mailtext", "subbtntext", "mailmsg", "fieldsize", "subbtnstyle"})
            site->FXMLData->WriteString(kConfig + QLatin1String(key), v);
        // The value follows a proper web address because an address of another kind isn't posted
        // to, and the value would then not reach the action attribute.
        site->FXMLData->WriteString(kConfig + u"letrix.url"_s, u"https://l.example/?a="_s + v);
        site->FXMLData->WriteString(kPopup + u"maxwidth"_s, v);
        site->FXMLData->WriteString(kPopup + u"trig_secs"_s, v);
        // The three variants cover a form that posts nowhere, one that posts to the list script
        // and one that posts to the service. Between them they also show the picture above, beside
        // and behind the text, and the privacy label both as text and as a link.
        const struct
        {
            const char *mode;
            bool letrix, privacyLink, userconf, dark;
            int position;
        } variants[] = {
            {"preview", false, true, false, false, 0},
            {"publish", false, false, true, true, 1},
            {"publish", true, true, false, true, 3},
        };
        for (const auto &variant : variants) {
            site->SetIsLetrixUsed(variant.letrix);
            site->FXMLData->WriteBool(kConfig + u"privacylink"_s, variant.privacyLink);
            site->FXMLData->WriteBool(kConfig + u"userconf"_s, variant.userconf);
            site->SetSubscribePopupDarkMode(variant.dark);
            site->SetSubscribePopupImagePos(variant.position);
            // The mode is given when the generator is made, so each variant gets its own, which
            // ends with the pass.
            TQxGenerator gen(*site, QLatin1String(variant.mode));
            // Both publish variants write to the same folder. That works because each page is read
            // back before the next one is generated.
            site->FDirOutput = filePath(u"out/"_s + QLatin1String(variant.mode)) + u'/';
            QDir().mkpath(site->FDirOutput);
            QFile page(site->GeneratePage(site->GetTopicFromUID(u"home"_s)));
            ASSERT_TRUE(page.open(QIODevice::ReadOnly));
            pages << QString::fromUtf8(page.readAll());
            // Without the pop-up on the page, the markup check after the loop would have nothing
            // of interest to look at.
            EXPECT_TRUE(pages.last().contains(u"id=\"subscribe_popup\""_s));
            // Added in step with pages, so the label at an index names the value, mode, position
            // and service of the page at that index.
            what << QString::fromLatin1(hostile.what) + u' ' + QLatin1String(variant.mode) + u' ' +
                        QString::number(variant.position) +
                        (variant.letrix ? u" letrix"_s : QString());
        }
    }
    // The lists name event handlers, elements and attributes for the check. Among them are the
    // ones the pop-up writes itself: onsubmit, method, action and required.
    ExpectCleanMarkups(pages, what, {"onclick", "ondblclick", "onload", "onsubmit"},
                       {"svg", "path", "g"},
                       {"viewbox", "d", "xmlns", "fill", "method", "action", "required"});
}

// A visitor of a previewed page: the pop-up waits for its delay, closes with its X, stays closed
// for the session and its form posts nowhere.
class SubscribePopupFlowTest : public ServedBuildTest
{};

TEST_F(SubscribePopupFlowTest, Preview_OpensAfterItsDelayAndStaysClosedForTheSession)
{
    // The test needs a real browser and is skipped with an explanation where there is none.
    if (!BrowserFlowAvailable())
        GTEST_SKIP() << BrowserFlowMissingMessage();
    site->SetShowCookieConsent(false);
    site->SetUseSubscribePopup(true);
    site->SetSubscribeTriggerMode(u"delay"_s);
    // One second is the base of the times in the script: opening less than 900 ms after the page
    // was ready counts as too early, and the second visit waits 2000 ms, well past the delay.
    site->SetSubscribeTriggerSeconds(u"1"_s);
    // Optional: a path in this variable makes the script save a picture of the open dialog, and
    // without one that step is skipped. The path is encoded as a JavaScript string before it is
    // joined into the script.
    const QString shot = qEnvironmentVariable("ZANVO_POPUP_SCREENSHOT");
    // The listeners are installed before the first visit, since they must be in place when the
    // page starts loading. The observer notes the moment the pop-up is moved inside the dialog's
    // element. After the X is clicked the page is loaded again in the same tab, where session
    // storage persists, to see whether the stored answer holds.
    const QJsonObject r = flow(u"preview"_s, uR"JS(
        const shown = () => page.evaluate(() => $("#subscribe_popup").is(":visible"));
        // When the page was ready and when the dialog took the pop-up in: a slow machine may
        // load the page for longer than the delay, so the delay is measured, not raced.
        await page.evaluateOnNewDocument(() => {
          window.zReadyAt = null;
          window.zOpenedAt = null;
          document.addEventListener("DOMContentLoaded", () => {
            window.zReadyAt = performance.now();
          });
          new MutationObserver(() => {
            const popup = document.getElementById("subscribe_popup");
            if (window.zOpenedAt === null && popup && popup.closest(".ui-dialog"))
              window.zOpenedAt = performance.now();
          }).observe(document, { subtree: true, childList: true });
        });
        await h.goto("index.html");
        await h.waitFor("#subscribe_popup");
        const atLoad = await page.evaluate(() => window.zOpenedAt === null ||
                                                 window.zReadyAt === null ||
                                                 window.zOpenedAt - window.zReadyAt < 900);
        const form = await page.evaluate(() => {
          const f = document.getElementById("subscribe_popup_form");
          return { action: f.hasAttribute("action"), method: f.hasAttribute("method") };
        });
        const shot = )JS"_s + EncodeJSONString(shot) +
                                                 uR"JS(;
        if (shot) await page.screenshot({ path: shot });
        // The visitor sees the "X" and the whole field inside the dialog.
        const looks = await page.evaluate(() => {
          const close = document.querySelector(".ui-dialog-titlebar-close");
          const dialog = close.closest(".ui-dialog").getBoundingClientRect();
          const field = document.getElementById("mlemail").getBoundingClientRect();
          return { x: close.textContent, indent: getComputedStyle(close).textIndent,
                   fieldInside: field.left >= dialog.left && field.right <= dialog.right };
        });
        await page.click(".ui-dialog-titlebar-close");
        await h.waitFor(() => !$("#subscribe_popup").is(":visible"));
        const stored = await page.evaluate(() => sessionStorage.getItem("popsubscribe"));
        await h.goto("index.html");
        await h.sleep(2000);
        return { atLoad, form, looks, stored, again: await shown(),
                 dialogs: await page.evaluate(() => $(".ui-dialog:visible").length) };
    )JS"_s);
    // The whole object is compared, so a missing or extra entry fails as well. atLoad being false
    // means the opening was seen and came at least 900 ms after the page was ready.
    EXPECT_EQ(r, (QJsonObject{{u"atLoad"_s, false},
                              {u"form"_s, QJsonObject{{u"action"_s, false}, {u"method"_s, false}}},
                              {u"looks"_s, QJsonObject{{u"x"_s, u"X"_s},
                                                       {u"indent"_s, u"0px"_s},
                                                       {u"fieldInside"_s, true}}},
                              {u"stored"_s, u"1"_s},
                              {u"again"_s, false},
                              {u"dialogs"_s, 0}}));
}

} // namespace uqxSubscribePopup_test
