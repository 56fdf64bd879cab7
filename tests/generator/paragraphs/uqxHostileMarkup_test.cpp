/*
 * Checks that stored texts cannot break out of their place in the generated page, whatever
 * paragraph kind holds them. A table gives a sample and its fields for each kind; the main test
 * generates the sample, learns from it which elements, attributes and handlers the kind writes,
 * then puts hostile values into one field after another and lets the checker look for anything
 * beyond that. Two further tests prove the checker itself on small texts with known faults, and
 * another keeps the table in step with the generator's list of kinds.
 */
#include "generator/paragraphs/uqxParagraphFrame.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKXML.h"
#include "media/uqxMediaLib.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QImage>
#include <QSet>

namespace uqxHostileMarkup_test {

// One paragraph kind as the editor stores it: the kind's element with sample values, and the
// stored texts a hostile value is written to. A field is a path under the paragraph; "site:"
// starts a path in the site document; "~" marks the editor's rich text, which holds the value as
// the editor stores typed text (escaped).
struct KindCase
{
    // The name of the kind's element, or empty for a paragraph with just its frame, title and
    // text. openKind also compares it to decide which material outside the paragraph has to be
    // prepared.
    const char *kind;
    // Put into the paragraph after its title and text. It has to hold enough for the kind to
    // produce its usual markup, because that output decides what is allowed later.
    QString xml;
    // The dots separate nested elements. A path may name a text the sample lacks, such as
    // picture.frame; it is written for the check and then set back to what was read before.
    QStringList fields;
};

// The nested form of a point in time, here 9 March 2027, 08:05:07, joined into the countdown row.
static const QString Date = "<date><year>2027</year><month>3</month><day>9</day><hour>8</hour>"
                            "<minute>5</minute><second>7</second></date>";

static QList<KindCase> Kinds()
{
    // The prefixes decide how a value arrives. "~table.caption" receives it escaped, as typed
    // text; "picture.overlay.text" receives it raw, so the generator itself has to escape it; the
    // poll and mailing list rows use "site:" because their texts lie outside the paragraph, where
    // openKind puts the sample ones. A new field belongs in its row with the prefix that matches
    // how it is stored.
    return {
        {"", "", {"~title", "~text", "anchor", "titlealign", "design.cssparastyle"}},
        {"picture",
         "<picture used=\"yes\"><piclist><pic><muid>a.png</muid></pic><pic><muid>b.png</muid>"
         "</pic></piclist><multi_mode>grid-1-3</multi_mode><overlay><text>o</text><bkcolor>red"
         "</bkcolor></overlay><ribbon_text>r</ribbon_text><ribbon_color>red</ribbon_color>"
         "</picture>",
         {"picture.overlay.text", "picture.overlay.bkcolor", "picture.ribbon_text",
          "picture.ribbon_color", "picture.frame", "picture.multi_mode"}},
        {"table",
         "<table used=\"yes\"><rows>2</rows><cols>2</cols><cells><c0r0>a</c0r0><c1r0>b</c1r0>"
         "<c0r1>c</c0r1><c1r1>d</c1r1></cells><caption>cap</caption><legend>leg</legend></table>",
         {"~table.caption", "~table.legend", "~table.cells.c0r0", "~table.cells.c1r1"}},
        {"video",
         "<video used=\"yes\"><width>640</width><height>360</height><src_mp4>v.mp4</src_mp4>"
         "</video>",
         {"video.width", "video.height", "video.src_mp4", "video.src_webm", "video.src_ogv",
          "video.muid_poster"}},
        {"audio",
         "<audio used=\"yes\"><src_mp3>a.mp3</src_mp3></audio>",
         {"audio.src_mp3", "audio.src_ogg"}},
        {"gmap",
         "<gmap used=\"yes\"><center>Main Street</center><markers>Baker Street: home</markers>"
         "<height>250px</height></gmap>",
         {"gmap.center", "gmap.markers", "gmap.latlong", "gmap.title", "gmap.text", "gmap.width",
          "gmap.height", "gmap.zoom"}},
        {"youtube",
         "<youtube used=\"yes\"><videos>abc</videos><width>640</width></youtube>",
         {"youtube.width", "youtube.height", "youtube.videos"}},
        {"vimeo",
         "<vimeo used=\"yes\"><videos>https://player.vimeo.com/video/42</videos></vimeo>",
         {"vimeo.width", "vimeo.height", "vimeo.videos"}},
        {"percentbars",
         "<percentbars used=\"yes\"><width>50%</width><percentages><percentage><value>40"
         "</value><label>l</label></percentage></percentages></percentbars>",
         {"percentbars.width", "percentbars.fontsize", "percentbars.align", "percentbars.color",
          "percentbars.percentages.percentage.value", "percentbars.percentages.percentage.label",
          "percentbars.percentages.percentage.color"}},
        {"keyfigurebars",
         "<keyfigurebars used=\"yes\"><keyfigures><keyfigure><value>4</value><label>l</label>"
         "</keyfigure></keyfigures></keyfigurebars>",
         {"keyfigurebars.width", "keyfigurebars.fontsize", "keyfigurebars.bkgcolor",
          "keyfigurebars.duration", "keyfigurebars.color",
          "keyfigurebars.keyfigures.keyfigure.value", "keyfigurebars.keyfigures.keyfigure.unit",
          "keyfigurebars.keyfigures.keyfigure.color", "keyfigurebars.keyfigures.keyfigure.label"}},
        {"planprice",
         "<planprice used=\"yes\"><planprices><planprice><label>Basic</label><value>9</value>"
         "<details>d</details><msg>m</msg></planprice><planprice/></planprices></planprice>",
         {"planprice.color", "planprice.width", "planprice.fontsize", "planprice.align",
          "planprice.planprices.planprice.label", "planprice.planprices.planprice.value",
          "planprice.planprices.planprice.details", "planprice.planprices.planprice.msg",
          "planprice.planprices.planprice.link"}},
        {"timeline",
         "<timeline used=\"yes\"><timelines><timeline><type>panel</type><display_date>0"
         "</display_date><datetext>2024</datetext><title>t</title><text>x</text><bubble><type>"
         "text</type></bubble></timeline></timelines></timeline>",
         {"timeline.line", "timeline.panel", "timeline.timelines.timeline.datetext",
          "timeline.timelines.timeline.title", "timeline.timelines.timeline.text",
          "timeline.timelines.timeline.bubble.icon_text"}},
        {"ratings",
         "<ratings used=\"yes\"><ratings><rating><name>a</name><text>b</text><value>4</value>"
         "</rating><rating><name>c</name><text>d</text></rating></ratings></ratings>",
         {"ratings.width", "ratings.fontsize", "ratings.align", "ratings.color1", "ratings.style",
          "ratings.quote", "ratings.ratings.rating.name", "ratings.ratings.rating.text",
          "ratings.ratings.rating.value"}},
        {"lottie",
         "<lottie used=\"yes\"><url>a.json</url><width>300</width></lottie>",
         {"lottie.width", "lottie.speed", "lottie.url"}},
        // The pasted embed code is the user's own script: only its frame is checked.
        {"tiktok", "<tiktok used=\"yes\"><width>300</width></tiktok>", {"tiktok.width"}},
        {"multilinks",
         "<multilinks used=\"yes\"><design>button</design><links><link><url>https://a.example/"
         "</url><name>A</name></link><link/></links></multilinks>",
         {"multilinks.links.link.url", "multilinks.links.link.name", "multilinks.button-type",
          "multilinks.button-text"}},
        {"pdfviewer",
         "<pdfviewer used=\"yes\"><url>mine.pdf</url></pdfviewer>",
         {"pdfviewer.url", "pdfviewer.width", "pdfviewer.height"}},
        {"vcard",
         "<vcard used=\"yes\"><vcards><vcard><name>n</name><text>t</text><link>https://a.example/"
         "</link></vcard><vcard><text>t</text></vcard></vcards></vcard>",
         {"vcard.width", "vcard.fontsize", "vcard.style", "vcard.align", "vcard.bkgcolor",
          "vcard.hoverfx", "vcard.vcards.vcard.name", "vcard.vcards.vcard.text",
          "vcard.vcards.vcard.link"}},
        {"postit",
         "<postit used=\"yes\"><title>t</title><text>Hi</text><author>a</author></postit>",
         {"postit.width", "postit.fontsize", "postit.bkgcolor", "postit.pin.color", "postit.title",
          "postit.text", "postit.author", "postit.rotate"}},
        {"form",
         "<form used=\"yes\"><formfields><formfield uid=\"f1\"><label>Name</label><required>1"
         "</required></formfield><formfield uid=\"f2\"><type>popuplist</type><label>Pick</label>"
         "<list>a\r\nb</list></formfield></formfields></form>",
         {"form.formfields.formfield.label", "form.formfields.formfield.hint.text",
          "form.formfields.formfield.defaultvalue"}},
        {"poll",
         "<poll used=\"yes\"><uid>5</uid></poll>",
         {"site:site.iserv.polls.poll.name", "site:site.iserv.polls.poll.intro",
          "site:site.iserv.polls.poll.choices"}},
        {"mailinglist",
         "<mailinglist used=\"yes\"/>",
         {"site:site.iserv.mailinglist.config.fieldplaceholder",
          "site:site.iserv.mailinglist.config.buttontext"}},
        {"tweets",
         "<tweets used=\"yes\"><url>https://twitter.com/q</url></tweets>",
         {"tweets.url", "tweets.widget_id", "tweets.width", "tweets.height", "tweets.tweetlimit"}},
        {"countdown",
         "<countdown used=\"yes\">" + Date + "</countdown>",
         {"countdown.width", "countdown.height", "countdown.label_start", "countdown.label_end",
          "countdown.redirect", "countdown.days.color", "countdown.circle_bkcolor"}},
        {"chart",
         "<chart used=\"yes\"><labels>a\r\nb</labels><dataset><data><label>x</label><color>red"
         "</color><data>1, 2</data></data></dataset></chart>",
         {"chart.labels", "chart.width", "chart.height", "chart.dataset.data.label",
          "chart.dataset.data.color", "chart.dataset.data.data"}},
    };
}

// Adds to the paragraph fixture what the main test needs: openKind prepares a sample, page
// generates it, and write and read change and fetch one field. write and read must agree on the
// field prefixes, or a value would be put back in a different place from where it was taken.
class HostileMarkupTest : public ParagraphTest
{
protected:
    // It returns nothing because ASSERT_TRUE can be used only in a function without a result. The
    // site is opened first, and the pictures, poll or mailing list texts are then added to that
    // open site.
    void openKind(const KindCase &k, const char *mode)
    {
        open(Topic("page", {}, Item(Para("p1", "<title>Hello</title><text>World</text>" + k.xml))),
             mode);
        const QString kind = QLatin1String(k.kind);
        if (kind == "picture") {
            QString catalogue;
            for (const char *uid : {"a.png", "b.png"}) {
                // A picture is written in three sizes of folder, so the gallery finds real files
                // in whichever of them it uses for the thumbnail, the icon or the large view.
                for (const char *folder : {"thumb", "sq_icon", "xlarge"}) {
                    const QString dir =
                        siteDir() + "/Design/_media/img/" + QLatin1String(folder) + "/";
                    // Saving an image does not create missing folders, so the path has to exist
                    // first.
                    QDir().mkpath(dir);
                    QImage picture(120, 90, QImage::Format_RGB32);
                    // A new QImage holds uninitialised pixels; filling it makes the saved file the
                    // same on each run.
                    picture.fill(Qt::white);
                    picture.save(dir + QLatin1String(uid), "PNG");
                }
                // Both places take the same name, so the <muid> in the picture row, the catalogue
                // entry and the file on disk agree: "a.png" in all three.
                catalogue += QStringLiteral("<media uid=\"%1\"><dstfn>%1</dstfn><title>Sea</title>"
                                            "</media>")
                                 .arg(QLatin1String(uid));
            }
            ASSERT_TRUE(site->FMediaLib->FXMLData->Parse("<medialib>" + catalogue + "</medialib>"));
        } else if (kind == "poll") {
            TXMLTag *poll = site->FXMLData->FindTag("site.iserv.polls", true)->AddChild("poll");
            // Matches the <uid>5</uid> of the poll row; with another number the paragraph would
            // refer to a poll that is not there.
            poll->SetAttr("id", "5");
            poll->SetAttr("used", "yes");
            poll->WriteString("showpollname", "1");
            poll->WriteString("name", "Best pet");
            poll->WriteString("intro", "Pick one");
            // One choice per line, its number between "##" marks before the text.
            poll->WriteString("choices", "##1##Yes\r\n##2##No");
        } else if (kind == "mailinglist") {
            // The paragraph row is just an empty element, so the sample texts for the field and
            // the button are stored here, at the paths its "site:" fields name.
            TXMLTag *config = site->FXMLData->FindTag("site.iserv.mailinglist.config", true);
            config->WriteString("fieldplaceholder", "Your address");
            config->WriteString("buttontext", "Subscribe");
        }
    }
    // The paragraph with what it adds to the page's style and scripts.
    QString page()
    {
        // Generated before the text is put together, because this call is what fills the style and
        // script collections read below. Within one expression the order of evaluation would not
        // be certain.
        const QString html = GenerateBrick(*gen, *topic, para("p1"));
        // The collected parts are wrapped in style and script elements so that the checker parses
        // them as CSS and as script, not as text. Separate script elements keep the three
        // collections apart, so an unclosed string in one cannot swallow the next.
        return "<style>" + gen->FGP_DocCss + "</style>" + html + "<script>" + gen->FGP_DocCodeJs +
               "</script><script>" + gen->FGP_DocReadyJs + "</script><script>" +
               gen->FGP_DocLoadJs + "</script>";
    }
    // Stores value in the field, through the editor's escaping of typed text unless asTyped is
    // false.
    void write(const QString &field, const QString &value, bool asTyped = true)
    {
        // The prefixes are taken off a copy, so that the field name stays whole for the caller's
        // labels and for putting the value back.
        QString path = field;
        QString stored = value;
        if (path.startsWith(u'~')) {
            path.remove(0, 1);
            // Typed text gets the editor's escaping here, so a "<" arrives as a reference. Text
            // that came from read is already in stored form and must be written with asTyped
            // false, otherwise its "&amp;" would become "&amp;amp;".
            if (asTyped)
                stored = HTMLEscapeText(value, "<br>");
        }
        // Five characters are dropped, the length of "site:", and the rest is looked up in the
        // site document in place of the paragraph.
        if (path.startsWith(QLatin1String("site:")))
            site->FXMLData->WriteString(path.mid(5), stored);
        else
            para("p1")->WriteString(path, stored);
    }
    // Takes the same prefixes as write but gives the stored text as it is, without undoing any
    // escaping. To restore it, pass it back through write with asTyped false.
    QString read(QString field) const
    {
        if (field.startsWith(u'~'))
            field.remove(0, 1);
        if (field.startsWith(QLatin1String("site:")))
            return site->FXMLData->ReadString(field.mid(5));
        return para("p1")->ReadString(field);
    }
};

// The checker itself: each text holds one fault that a browser would build differently or run,
// next to a sound form that passes.
TEST(HostileMarkup, CheckerReportsWhatTheParserWouldChangeOrRun)
{
    const struct
    {
        const char *markup;
        // A part of the message is enough to match, so the wording around it may change. An empty
        // text demands that the markup passes with no problem at all, which guards against a
        // checker that complains about sound forms.
        const char *problem; // part of the one problem expected; empty: none
    } cases[] = {
        {"<p>a<div>b</div></p>", "<div> inside <p>"},
        {"<p>a</p><div>b</div>", ""},
        {"<a href=\"x\">a<a href=\"y\">b</a></a>", "<a> inside <a>"},
        {"<div><span>x</div>", "closes <span> early"},
        {"<div>x</div></span>", "no open <span>"},
        {"<ul><li>a<li>b</ul><table><tr><td>x<td>y</table>", ""},
        {"<div id=\"a\" id=\"b\"></div>", "duplicate-attribute"},
        {"<div class=\"a\"title=\"b\"></div>", "missing-whitespace-between-attributes"},
        {"<script>var s = \"</scr\" + \"ipt>alert(1)\"; // alert(1)\n</script>", ""},
        {"<script>x = 1;alert(1)</script>", "runs as script"},
        {"<div onclick=\"f('alert(1)')\"></div>", ""},
        {"<div onclick=\"f('');alert(1);//')\"></div>", "runs as script"},
        {"<style>.a{color:red}</style>", ""},
        {"<style>.a{color:red;}}</style>", "CSS does not parse"},
        {"<style>.a{color:red;}.zanvoHostile{display:none}</style>", "CSS rule of its own"},
        {"<div style=\"width:10px;color:red\"></div>", ""},
        {"<div style=\"width:red;}body{display:none}\"></div>", "CSS does not parse"},
        {"<div style=\"width:red;zanvoHostile:none\"></div>", "CSS declaration of its own"},
        {"<a href=\"javascript:f('alert(1)')\">x</a>", "script address in href"},
        // Which elements may hold which: faults the parser keeps as written.
        {"<ul><li>a</li><ul><li>b</li></ul></ul>", "<ul> directly in <ul>"},
        {"<ul><li>a<ul><li>b</li></ul></li></ul>", ""},
        {"<ul><script>var a = 1;</script><li>a</li></ul>", ""},
        {"<ol><li>a</li>b</ol>", "text directly in <ol>"},
        {"<li>a</li>", "<li> outside a list"},
        {"<table><tr><td><li>a</li></td></tr></table>", "<li> outside a list"},
        {"<p><legend>a</legend></p>", "a paragraph holds only phrasing content"},
        {"<p><span>a</span><select><option>1</option></select><video><source "
         "src=\"a.mp4\"></video></p>",
         ""},
        {"<!doctype html><html><head><title>t</title></head><body></body></html>\r\n<!-- c -->\r\n",
         ""},
        {"<!doctype html><html><head><title>t</title></head><body></body></html><div>x</div>",
         "<div> after </body>"},
        {"<!doctype html><html><head><title>t</title></head><body></body><p>x</p></html>",
         "<p> after </body>"},
        {"<!doctype html><html><head><title>t</title></head><body><p>x</p></body></html>y",
         "text after </body>"},
        {"<!doctype html><html><head><title>t</title><meta http-equiv=\"refresh\" "
         "content=\"5\"></head><body></body></html>",
         ""},
        {"<!doctype html><html><head><title>t</title><meta http-equiv=\"pragma\" "
         "content=\"no-cache\"></head><body></body></html>",
         "http-equiv \"pragma\" is no pragma of HTML"},
    };
    // The texts are collected first and checked in one call; the reports come back in the same
    // order, so an index serves both lists.
    QStringList markups;
    for (const auto &c : cases)
        markups.append(QString::fromUtf8(c.markup));
    // onclick and http-equiv are allowed by name, so the rows that use them are judged by their
    // content and not reported for the mere presence of the attribute.
    const QList<MarkupReport> reports = CheckMarkups(markups, {"onclick"}, {}, {"http-equiv"});
    // Stops here on a different number, because the loop uses the same index for the reports and
    // the table.
    ASSERT_EQ(reports.size(), std::size(cases));
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(cases[i].markup);
        // A checker that could not run has no problems to report, which must not be mistaken for a
        // pass.
        ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
        // The first character is the terminating zero when no problem is expected.
        if (!*cases[i].problem) {
            EXPECT_EQ(reports[i].problems, QStringList());
            continue;
        }
        ASSERT_FALSE(reports[i].problems.isEmpty());
        // One fault can lead to several messages, so they are joined and the expected part may
        // stand in any of them.
        EXPECT_TRUE(reports[i].problems.join(u'\n').contains(QLatin1String(cases[i].problem)))
            << reports[i].problems.join(u'\n').toStdString();
    }
    // A fragment is parsed where a paragraph lands, not as a page of its own.
    EXPECT_EQ(CheckMarkup("<td>x</td>").elements.size(), 0);

    // A sound sheet with a nested media rule and no semicolon after the last declaration must
    // pass, so that the failure of the next one is owed to its surplus brace.
    const MarkupReport sheet = CheckStyleSheet(".a{color:red}\n@media (max-width:10px){.b{x:y}}");
    ASSERT_TRUE(sheet.ran) << sheet.error.toStdString();
    EXPECT_EQ(sheet.problems, QStringList());
    const MarkupReport broken = CheckStyleSheet(".a{color:red}}.zanvoHostile{x:y}");
    ASSERT_TRUE(broken.ran) << broken.error.toStdString();
    const QString said = broken.problems.join(u'\n');
    // In ".a{color:red}}" the first brace closes the rule at column 13, and the surplus one stands
    // at column 14, counted from one.
    EXPECT_TRUE(said.contains("CSS does not parse at line 1, column 14")) << said.toStdString();
    // The text after the surplus brace is still judged, so a rule smuggled in behind a parse error
    // is reported as well.
    EXPECT_TRUE(said.contains("CSS rule of its own")) << said.toStdString();
}

// The checker reads an address as a browser's address parser does before it judges the scheme:
// control characters and blanks around it dropped, tabs and line breaks dropped anywhere,
// references decoded, any letter case.
TEST(HostileMarkup, CheckerReadsScriptAddressesAsABrowserDoes)
{
    const struct
    {
        // Some literals are split after the control character because a hex escape takes all the
        // hex digits that follow: "\x0cdata" would read "da" as part of the code. Before
        // "javascript" no split is needed, since "j" is no hex digit.
        const char *markup;
        // The whole message is given here, not a part, so the attribute and the element it names
        // are checked too. The rows that expect none cover an image given as data in src, and
        // characters that a browser does not drop, such as the no-break space before the scheme or
        // a control character within it.
        const char *problem; // the script address expected; empty: none
    } cases[] = {
        {"<a href=\"\x01javascript:f()\">x</a>", "script address in href of <a>"},
        {"<a href=\"\x0bjavascript:f()\">x</a>", "script address in href of <a>"},
        {"<a href=\"\x1f javascript:f()\">x</a>", "script address in href of <a>"},
        {"<a href=\"&#x01;javascript:f()\">x</a>", "script address in href of <a>"},
        {"<a href=\"&#106;avascript:f()\">x</a>", "script address in href of <a>"},
        {"<a href=\"&Tab;java&NewLine;script&colon;f()\">x</a>", "script address in href of <a>"},
        {"<a href=\"ja\tva\nscr\ript:f()\">x</a>", "script address in href of <a>"},
        {"<a href=\"  JaVaScRiPt:f()\">x</a>", "script address in href of <a>"},
        {"<a href=\"\x01vbscript:f()\">x</a>", "script address in href of <a>"},
        {"<a href=\"\x0c"
         "data:text/html,x\">x</a>",
         "script address in href of <a>"},
        {"<img src=\"\x01javascript:f()\" alt=\"\">", "script address in src of <img>"},
        {"<img src=\"\x01"
         "data:image/png;base64,AAAA\" alt=\"\">",
         ""},
        {"<q cite=\"\x01javascript:f()\">x</q>", "script address in cite of <q>"},
        // What a browser reads as a relative address.
        {"<a href=\"\xC2\xA0javascript:f()\">x</a>", ""},
        {"<a href=\"java\x01script:f()\">x</a>", ""},
        {"<a href=\"page.html\">x</a>", ""},
        {"<a href=\"https://example.com/a?b=1&amp;c=2\">x</a>", ""},
    };
    QStringList markups;
    for (const auto &c : cases)
        markups.append(QString::fromUtf8(c.markup));
    const QList<MarkupReport> reports = CheckMarkups(markups);
    ASSERT_EQ(reports.size(), std::size(cases));
    for (qsizetype i = 0; i < reports.size(); ++i) {
        SCOPED_TRACE(testing::PrintToString(markups[i]));
        ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
        QStringList addresses;
        // The control characters and the bare elements may bring other messages; this test judges
        // the address alone and leaves those out.
        for (const QString &problem : reports[i].problems)
            if (problem.startsWith(QLatin1String("script address")))
                addresses.append(problem);
        // Compared as a list, so a row with a script address must give exactly one message, and a
        // harmless address must give none.
        EXPECT_EQ(addresses, *cases[i].problem ? QStringList{QString::fromUtf8(cases[i].problem)}
                                               : QStringList());
    }
}

TEST(HostileMarkup, EveryParagraphKindHasItsRow)
{
    QStringList inTable;
    for (const KindCase &k : Kinds())
        inTable.append(QLatin1String(k.kind));
    // Works in one direction: a kind the generator knows must have its row in Kinds, while
    // additional rows, such as the unnamed one for the frame, are fine. A newly added kind fails
    // here until its sample and fields are written, and so cannot slip past the hostile values.
    for (const QString &kind : ParagraphObjectKinds())
        EXPECT_TRUE(inTable.contains(kind)) << "no row for the kind " << kind.toStdString();
}

// The script addresses the generator writes itself (design toolbars, a preview form's action)
// are no fault of a stored value: each is taken off a hostile page's problems once.
static QStringList WithoutOwnAddresses(QStringList problems, const QStringList &sample)
{
    // One equal message is removed for each one in the sample. If the sample has two script
    // addresses in href and the hostile page three, one remains and the test fails; removing all
    // equal ones would hide it.
    for (const QString &problem : sample)
        if (problem.startsWith(QLatin1String("script address in ")))
            problems.removeOne(problem);
    return problems;
}

// Works through every kind in three modes, since each mode can write different markup. The sample
// page sets the allowed names, and the hostile pages of that kind and mode are then judged against
// them in one batch. With three fields and ten values, a batch would hold thirty pages.
TEST_F(HostileMarkupTest, HostileValuesStayInTheirPlacesInEveryKindAndMode)
{
    const QList<HostileValue> hostiles = HostileValues();
    for (const KindCase &k : Kinds()) {
        for (const char *mode : {"design", "preview", "publish"}) {
            // The sample paragraph shows which elements, attributes and handlers the kind
            // itself writes; the stored values may add no others.
            openKind(k, mode);
            const QString sample = page();
            // Called without lists of allowed names: this run is meant to list what the kind
            // writes, not to judge it.
            const MarkupReport plain = CheckMarkup(sample);
            ASSERT_TRUE(plain.ran) << plain.error.toStdString();
            // "br" and "span" are allowed from the start, whether or not the sample happens to
            // contain them; write itself passes "<br>" to the escaping of typed text.
            QSet<QString> tags{"br", "span"}, attrs, handlers;
            for (const MarkupReport::Element &e : plain.elements) {
                tags.insert(e.tag);
                // An attribute whose name begins with "on" counts as a handler, the others as
                // plain attributes, because the checker takes the two in separate lists.
                for (const QString &a : e.attrs)
                    (a.startsWith("on") ? handlers : attrs).insert(a);
            }
            QStringList sampleProblems;
            // "unexpected" messages are natural here, as no names were allowed, and the
            // generator's own script addresses are dealt with later. Whatever remains, such as
            // wrong nesting or broken CSS, is a fault of the sample itself and would blur the
            // results below.
            for (const QString &problem : plain.problems)
                if (!problem.startsWith("unexpected ") && !problem.startsWith("script address in "))
                    sampleProblems.append(problem);
            EXPECT_EQ(sampleProblems, QStringList()) << k.kind << " " << mode << "\n"
                                                     << sample.toStdString();

            // The two lists grow together, so labels[i] tells which field, value and mode produced
            // pages[i] when a report fails.
            QStringList pages, labels;
            for (const QString &field : k.fields) {
                for (const HostileValue &hostile : hostiles) {
                    // Taken before the field is overwritten, because the restoring write below
                    // needs the exact stored text.
                    const QString saved = read(field);
                    write(field, hostile.value);
                    setMode(mode);
                    pages.append(page());
                    labels.append(QStringLiteral("kind %1, field %2, value \"%3\", mode %4")
                                      .arg(*k.kind ? k.kind : "(frame)", field,
                                           QLatin1String(hostile.what), mode));
                    // Restored unescaped before the next value, so a page differs from the sample
                    // in a single field and a problem can be traced to it.
                    write(field, saved, false);
                }
            }
            // The names collected from the sample are the permitted ones, so an element, attribute
            // or handler that a stored value manages to create, and that the kind does not write
            // itself, is reported.
            const QList<MarkupReport> reports =
                CheckMarkups(pages, handlers.values(), tags.values(), attrs.values());
            for (qsizetype i = 0; i < reports.size(); ++i) {
                ASSERT_TRUE(reports[i].ran) << reports[i].error.toStdString();
                // The unfiltered sample messages are passed, since they still contain the script
                // addresses that have to be taken off.
                EXPECT_EQ(WithoutOwnAddresses(reports[i].problems, plain.problems), QStringList())
                    << labels[i].toStdString() << "\n"
                    << pages[i].toStdString();
            }
        }
    }
}

} // namespace uqxHostileMarkup_test
