/*
 * Checks how a plan-prices paragraph becomes markup and style text: marking a price string,
 * finding a template file and its colour, scoping its style rules to a colour class, and
 * generating the plans themselves. The first tests call helper functions directly; the later ones
 * open a small page built from XML text, run the generator through the fixture and compare the
 * result whole or in pieces. Site currency formats, design switches and the page mode belong to
 * the opened page, so each test sets them after opening it and before generating. The last part
 * fills the stored fields with troublesome values and runs the markup checker over the result.
 */
#include "generator/paragraphs/uqxParaPlanPrice.h"

#include "SharedUni/sNKHTMLUtils.h"
#include "SharedUni/sNKProgramServices.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "generator/uqxDesignKey.h"
#include "locale/uqxTranslate.h"

#include "support/MarkerValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QDir>

namespace uqxParaPlanPrice_test {

// The edit buttons of design pages hold an inline svg drawing, so these names are handed to the
// markup check as additionally allowed ones.
static const QStringList SvgElements = {"svg", "path"};
static const QStringList SvgAttributes = {"xmlns", "viewbox", "d"};

// A price-plans paragraph "p1" with the object's options and plans.
static QString PlanPara(const QString &options, const QString &plans)
{
    // Both arguments go in as raw XML: markup inside a value has to arrive escaped, as in &lt;a.
    // The name planprice occurs on two levels, for the object itself and for each plan inside
    // planprices.
    return "<brickval uid=\"p1\"><planprice used=\"yes\">" + options + "<planprices>" + plans +
           "</planprices></planprice></brickval>";
}

static QString Plan(const QString &inner)
{
    // An empty argument gives a plan without any field, which the generator fills with samples.
    // That differs from a plan whose fields are stored but empty, which stay empty.
    return "<planprice>" + inner + "</planprice>";
}

// The helpers work on the page opened last, so a test must call open() with a paragraph "p1"
// before generate().
class PlanPriceTest : public ParagraphTest
{
protected:
    QString generate()
    {
        // The preset text lets the check after the call tell a generator that clears the width
        // from one that never touches it.
        QString W = "unchanged";
        const QString html = BrickVal_GeneratePlanPrice(*gen, *topic, para("p1"), W);
        EXPECT_EQ(W, "");
        return html;
    }
    // The markup problems other than the fixed "javascript:;" addresses of design pages.
    static QStringList problemsOf(const QString &html, int *scriptAddresses = nullptr)
    {
        const MarkupReport report = CheckMarkup(html, {"onclick"}, SvgElements, SvgAttributes);
        // This can't be an ASSERT, since those macros return without a value and the function
        // returns a list.
        EXPECT_TRUE(report.ran) << report.error.toStdString();
        QStringList problems = report.problems;
        // Works on a copy, as the report is const. removeAll takes out each equal entry and
        // returns how many there were, so a test can still demand an exact number of them.
        const qsizetype n = problems.removeAll("script address in href of <a>");
        if (scriptAddresses)
            *scriptAddresses = int(n);
        return problems;
    }
};

// MarkPlanPrice needs only the string, so this test runs without the fixture.
TEST(PlanPrice, PriceMarking)
{
    // The first run of digits stays bare, what follows it up to the first blank goes into <i>, and
    // the rest with that blank goes into <u>. For "6.89€ / month" that is 6, then .89€, then " /
    // month". Parts with nothing in them get no element, as "12" and "9 &nbsp;/ day" show, and a
    // text without digits is wholly <i>.
    const struct
    {
        const char *price;
        const char *marked;
    } cases[] = {
        {"6.89€ / month", "6<i>.89€</i><u> / month</u>"},
        {"6.89€", "6<i>.89€</i>"},
        // A currency in front gets its own run; the decimals after the first digit a second.
        {"€6.89", "<i>€</i>6<i>.89</i>"},
        {"$12.50 per year", "<i>$</i>12<i>.50</i><u> per year</u>"},
        {"12", "12"},
        {"free", "<i>free</i>"},
        {"9 &nbsp;/ day", "9<u> &nbsp;/ day</u>"},
        {"", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.price);
        EXPECT_EQ(MarkPlanPrice(QString::fromUtf8(c.price)), QString::fromUtf8(c.marked));
    }
}

TEST(PlanPrice, TemplateColorOfFileName)
{
    // The colour starts after the first underscore, not the last, so "pbx-a_b_c.css" gives "b_c".
    // It ends before the "(" or the file suffix, and a name without an underscore has no colour.
    const struct
    {
        const char *file;
        const char *color;
    } cases[] = {
        {"pbx-Basic_3498db.css", "3498db"},
        {"pbx-Night_f1c40f(light).css", "f1c40f"},
        {"pbx-Plain.css", ""},
        {"pbx-a_b_c.css", "b_c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(GetPlanPriceTemplateColor(c.file), c.color);
    }
}

TEST_F(PlanPriceTest, FindTemplate_ShippedTemplatesAndPlainNamesOnly)
{
    // The name is matched without regard to case, but the file name comes back as it is spelled on
    // disk. The cut flag matters only for names with a bracketed part: Night gives "f1c40f(light)"
    // without it and "f1c40f" with it.
    const struct
    {
        const char *name;
        bool cut;
        const char *file;
        const char *color;
    } cases[] = {
        {"Basic", false, "pbx-Basic_3498db.css", "3498db"},
        {"basic", false, "pbx-Basic_3498db.css", "3498db"},
        {"Night", false, "pbx-Night_f1c40f(light).css", "f1c40f(light)"},
        {"Night", true, "pbx-Night_f1c40f(light).css", "f1c40f"},
        {"Nothing", false, "", ""},
        // A name from the document never reaches outside the templates folder or widens the mask.
        {"../css/pbx-Basic", false, "", ""},
        {"Ba*", false, "", ""},
        {"Ba?ic", false, "", ""},
        {"x/../../Basic", false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The stale start value proves that the colour is also cleared when no template is found.
        QString color = "stale";
        EXPECT_EQ(FindPlanPriceTemplate(c.name, color, c.cut), c.file);
        EXPECT_EQ(color, c.color);
    }
}

TEST_F(PlanPriceTest, TemplateCss_ScopedToTheColourClass)
{
    // Points the program's data folder at the test's own one, so that the template lookup below
    // meets only the file written here.
    main.dataDir = filePath("data/");
    const QString folder = main.dataDir + "templates/scripts/css/";
    // Folder and file are asserted, because without them the cases that expect an empty text would
    // pass for the wrong reason.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(WriteTextFile(folder + "pbx-Test_abcdef.css",
                              "/* test */\r\n.pbx{color:#abcdef}\r\n.pbx .pbx-head{b:1}\r\n"
                              ".pbx:hover{c:1}\r\n.pbx>ul li{d:1}\r\n.pbx-selected{e:1}\r\n"
                              ".pbx-white{f:1}\r\n.pbx-black{g:#ABCDEF}"));
    // The expected text shows the scoping rules: comments and line breaks go, ".pbx" gets the
    // colour wherever it starts a rule, nested names such as ".pbx-head" stay, and ">" becomes a
    // blank. The colour value is replaced only in the file's own spelling, so "#ABCDEF" survives
    // although "#abcdef" doesn't.
    const QString scoped = ".pbx-3498db{color:#3498db}.pbx-3498db .pbx-head{b:1}"
                           ".pbx-3498db:hover{c:1}.pbx-3498db ul li{d:1}"
                           ".pbx-3498db-selected{e:1}.pbx-3498db-white{f:1}"
                           ".pbx-3498db-black{g:#ABCDEF}";
    // The same rules under the file's own colour, which is used when the wanted colour is empty or
    // unusable.
    const QString base = QString(scoped).replace("3498db", "abcdef");
    // A template may be given by its plain name or its file name, and a colour with or without "#"
    // and in either case. A missing template gives an empty text. The last path would lead back to
    // the file that does exist, and still gives nothing.
    const struct
    {
        const char *templ;
        const char *color;
        QString css;
    } cases[] = {
        {"Test", "#3498DB", scoped},
        {"pbx-Test_abcdef.css", "3498db", scoped},
        {"Test", "", base},
        // A colour that is no hexadecimal digits would end up in the page's style text.
        {"Test", "red}</style><script>alert(1)</script>", base},
        {"Test", "#12 34", base},
        {"Missing", "#3498db", ""},
        {"pbx-Missing_abcdef.css", "#3498db", ""},
        {"../css/pbx-Test_abcdef.css", "#3498db", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.templ) + " " + c.color);
        EXPECT_EQ(GetPlanPriceTemplateCss(c.templ, c.color), c.css);
    }
}

TEST_F(PlanPriceTest, ShippedTemplates_ScopeCompletely)
{
    // Reads the templates that come with the program, not the test's own one, so a newly added
    // template is checked without a change here.
    const QStringList files = QDir(ProgramServices().TemplatesDir() + "scripts/css/")
                                  .entryList({"pbx-*.css"}, QDir::Files, QDir::Name);
    // Without a minimum the loop below could pass over an empty list.
    ASSERT_GE(files.size(), 3);
    // Counts the names with a bracketed part, so that the check after the loop notices when that
    // kind is no longer among the files.
    int light = 0;
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        if (file.contains('('))
            ++light;
        const QString base = GetPlanPriceTemplateColor(file);
        // An empty colour would spoil the search for leftovers further down, since each text
        // contains the empty string.
        ASSERT_EQ(base.size(), 6);
        // The replacement has to differ from the template's own colour, or the search for that
        // colour below would find the replacement.
        const QString css = GetPlanPriceTemplateCss(file, "#0a0b0c");
        // Each template must define these rules, because the generated markup uses the selected,
        // white and black classes whichever template is chosen.
        for (const char *cls : {".pbx-0a0b0c{", ".pbx-0a0b0c ", ".pbx-0a0b0c-selected{",
                                ".pbx-0a0b0c-white{", ".pbx-0a0b0c-black{"})
            EXPECT_TRUE(css.contains(cls)) << cls;
        // Any of these in the result means a rule was left unscoped and would style the plans of
        // other colours on the same page. A scoped ".pbx-0a0b0c-selected" doesn't match
        // ".pbx-selected", so correct rules aren't caught.
        for (const char *generic : {".pbx{", ".pbx ", ".pbx:", ".pbx>", ".pbx-selected",
                                    ".pbx-white", ".pbx-black", "\r", "\n", "/*"})
            EXPECT_FALSE(css.contains(generic)) << generic;
        // Ignores case, although the replacement itself is bound to the file's spelling. A
        // template must therefore write its colour the same way in its name and in its rules.
        EXPECT_FALSE(css.contains(base, Qt::CaseInsensitive));
        EXPECT_EQ(css.count('{'), css.count('}'));
    }
    EXPECT_GE(light, 1);
}

TEST_F(PlanPriceTest, GoldenPlanInPublishedPage)
{
    // The stored values are deliberately untidy: a colour in capitals, a width with a blank and
    // capitals, doubled blanks and lines holding only blanks. Each {CRLF} stands for a line break
    // inside a value.
    open(Topic("page", {},
               Item(PlanPara(
                   "<template>Basic</template><color>#E74C3C</color><width>300PX </width>"
                   "<fontsize>90%</fontsize><align>right</align>",
                   Plan("<label>Pro{CRLF}For  teams</label><value>6.89€ / month{CRLF}yearly</value>"
                        "<details>One{CRLF}  {CRLF}Two</details><msg>Hi{CRLF} {CRLF}there</msg>"
                        "<link>&lt;a href=\"https://x.test/\" class=\"btn\"&gt;Go&lt;/a&gt;</link>"
                        "<selected>1</selected>")))),
         "publish");
    // The first line of the label and of the price is the main text, and the next goes into a
    // <span>. "300PX " becomes 300px, and blank lines become &nbsp; so that they keep their
    // height. The name attribute keeps the template's file name even though the classes carry the
    // chosen colour.
    EXPECT_EQ(generate(),
              QString::fromUtf8(
                  "<div name=\"pbx-Basic_3498db.css\" class=\"pbx-e74c3c pbx-e74c3c-black "
                  "pbx-e74c3c-selected ta-right\" style=\"max-width:300px;font-size:90%;\">"
                  "<div class=\"pbx-head\"><div class=\"pbx-plan\">Pro<span>For &nbsp;teams</span>"
                  "</div><div class=\"pbx-price\">6<i>.89€</i><u> / month</u><span>yearly</span>"
                  "</div></div><ul class=\"ta-right\"><li>One</li><li>&nbsp;</li><li>Two</li></ul>"
                  "<div class=\"pbx-footer\"><p>Hi<br>&nbsp;<br>there</p>"
                  "<a href=\"https://x.test/\" class=\"btn\">Go</a></div></div>"));
}

TEST_F(PlanPriceTest, ClassesWidthAndAlignment)
{
    // Without options the Basic template is used in its own colour, with dark text, centred and
    // 220px wide. A width counts only as whole pixels, so "20em" and "12.5" fall back to 220px
    // while " 180px" is trimmed and kept; a font size of 100% is left out. Centring puts its class
    // on the box alone, left on the list alone.
    const struct
    {
        const char *options;
        const char *opening; // the first plan's opening tag
        const char *list;    // the feature list's opening tag
    } cases[] = {
        {"", "class=\"pbx-3498db pbx-3498db-black ta-center\" style=\"max-width:220px;\">", "<ul>"},
        {"<color>#3498DB</color>", "class=\"pbx-3498db pbx-3498db-black ta-center\"", "<ul>"},
        {"<color>e74c3c</color><darktext>0</darktext>",
         "class=\"pbx-e74c3c pbx-e74c3c-white ta-center\"", "<ul>"},
        // A light template gives light text unless dark text is stored.
        {"<template>Night</template>", "class=\"pbx-f1c40f pbx-f1c40f-white ta-center\"", "<ul>"},
        {"<template>Night</template><darktext>1</darktext>",
         "class=\"pbx-f1c40f pbx-f1c40f-black ta-center\"", "<ul>"},
        {"<template>Night</template><color>#12345G</color>", "class=\"pbx-f1c40f pbx-f1c40f-white",
         "<ul>"},
        {"<align>left</align>",
         "class=\"pbx-3498db pbx-3498db-black\" style=", "<ul class=\"ta-left\">"},
        {"<width>20em</width>", "style=\"max-width:220px;\">", "<ul>"},
        {"<width> 180px</width><fontsize>100%</fontsize>", "style=\"max-width:180px;\">", "<ul>"},
        {"<width>12.5</width>", "style=\"max-width:220px;\">", "<ul>"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.options);
        // The plan has no fields, so its list begins with the first sample line. That lets the
        // check below tie the list's opening tag to a known text.
        open(Topic("page", {}, Item(PlanPara(c.options, Plan({})))), "publish");
        const QString html = generate();
        EXPECT_TRUE(html.contains(c.opening)) << html.toStdString();
        EXPECT_TRUE(html.contains(c.list + QString("<li>At vero eos</li>"))) << html.toStdString();
    }
}

TEST_F(PlanPriceTest, MissingValuesTakeTheFirstSample)
{
    open(Topic("page", {}, Item(PlanPara({}, Plan({})))), "design");
    // The sample price is put together from the site's formats, so they are fixed here to give
    // exactly $6.89.
    site->SetSiteCurrencyString("$");
    site->SetSiteCurrencyFormat("before");
    site->SetSiteDecimalSeparator(".");
    // With theme editing on, a design page leaves out the edit buttons, whose commands hold a
    // handle and a page key. Only then can the whole markup be compared.
    setSwitch(&TQxDesignSwitches::ThemeEditing, true);
    // The words that pass through the translation are built with it here too, so the expectation
    // holds in each program language. The Latin filler is fixed text.
    EXPECT_EQ(generate(),
              "<div name=\"pbx-Basic_3498db.css\" class=\"pbx-3498db pbx-3498db-black ta-center\" "
              "style=\"max-width:220px;\"><div class=\"pbx-head\"><div class=\"pbx-plan\">" +
                  _("Plan") +
                  "<span>Interdum eget eleifend</span></div><div class=\"pbx-price\"><i>$</i>6"
                  "<i>.89</i><u> / " +
                  _("Month").toLower() +
                  "</u></div></div><ul><li>At vero eos</li><li>Aliquam facilisis purus</li>"
                  "<li>Fusce condimentum</li><li>Ut non libero</li><li>Consecte adiping elit</li>"
                  "</ul><div class=\"pbx-footer\"><p>Lorem ipsum dolor sit amet, consectetur "
                  "adipiscing elit. Ut non libero magna psum.<br></p><a href=\"javascript:;\" "
                  "class=\"btn ta-center\">" +
                  _("Sign up") + "</a></div></div>");
}

TEST_F(PlanPriceTest, SamplePriceFollowsTheSiteFormats)
{
    // The page has no paragraphs, because the sample function needs only the site.
    open(Topic("page", {}, {}), "publish");
    const QString month = " / " + _("Month").toLower();
    // The index picks the sample plan, and the amounts differ: 6.89, 4.49, 9.99, and 18.69 at
    // index 7. The separator replaces the point, so index 1 with "," and "after" gives 4,49$.
    const struct
    {
        const char *currency;
        const char *format;
        const char *separator;
        int index;
        QString value;
    } cases[] = {
        {"$", "before", ".", 0, "$6.89" + month},
        {"$", "after", ",", 1, "4,49$" + month},
        {"€", "after", ",", 2, QString::fromUtf8("9,99€") + month},
        {"X", "before", ".", 7, "X18.69" + month},
        // A currency text with its blank is shown with a one-character symbol.
        {" EUR", "after", ".", 0, "6.89$" + month},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index);
        // These settings outlast the loop. The French check after it relies on those of the last
        // case, so a new case belongs before that one.
        site->SetSiteCurrencyString(QString::fromUtf8(c.currency));
        site->SetSiteCurrencyFormat(c.format);
        site->SetSiteDecimalSeparator(c.separator);
        EXPECT_EQ(GetPlanPriceSample(*site, "en", "value", c.index), c.value);
    }
    // The symbol that stands for a currency text is the one of the language written in.
    EXPECT_EQ(GetPlanPriceSample(*site, "fr", "value", 0), QString::fromUtf8("6.89€") + month);
    // A sample label is a translated first line and an untranslated second one, parted by \r\n.
    // Index 9 still gives a label, and a field without samples gives the translated "<no label>".
    EXPECT_EQ(GetPlanPriceSample(*site, "en", "label", 2),
              _("Pro") + "\r\nOfficia deserunt mollitia");
    EXPECT_EQ(GetPlanPriceSample(*site, "en", "label", 9),
              _("Expert") + "\r\nMauris vitae bibendum");
    EXPECT_EQ(GetPlanPriceSample(*site, "en", "other", 0), _("<no label>"));
}

TEST_F(PlanPriceTest, EmptyPartsAndButtons)
{
    // These fields are stored, so no samples replace them. Details with nothing but blanks give no
    // list, and a link without text or without its closing tag gives no button. A message of a
    // single line ends with <br>, unlike the one of several lines in the golden page.
    const struct
    {
        const char *plan;
        const char *mode;
        bool list;
        const char *footer;
    } cases[] = {
        {"<details></details><msg></msg><link></link>", "publish", false,
         "<div class=\"pbx-footer\"><p></p></div>"},
        {"<details>  </details><msg>One</msg><link>&lt;a href=\"x\"&gt;&lt;/a&gt;</link>",
         "publish", false, "<div class=\"pbx-footer\"><p>One<br></p></div>"},
        {"<details>A</details><msg>One</msg><link>&lt;a href=\"x\"&gt;Go</link>", "publish", true,
         "<div class=\"pbx-footer\"><p>One<br></p></div>"},
        // Only an anchor element makes a button.
        {"<details>A</details><msg>One</msg><link>&lt;b&gt;Go&lt;/a&gt;</link>", "publish", true,
         "<div class=\"pbx-footer\"><p>One<br></p></div>"},
        // In design pages the edit button stays where no button is shown.
        {"<details></details><msg></msg><link>&lt;a href=\"x\"&gt;&lt;/a&gt;</link>", "design",
         false,
         "<div class=\"pbx-footer\"><p></p><div style=\"position:relative\"><a "
         "class=\"lve-toolbar lve-toolbar-btn\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.plan);
        open(Topic("page", {}, Item(PlanPara({}, Plan(c.plan)))), c.mode);
        const QString html = generate();
        EXPECT_EQ(html.contains("<ul"), c.list) << html.toStdString();
        // The expected footer may stop in the middle of a tag, as in the design case, since the
        // rest of the edit button is checked in a test of its own.
        EXPECT_TRUE(html.contains(c.footer)) << html.toStdString();
    }
}

TEST_F(PlanPriceTest, DesignEditButtonsCarryHandleAndIndex)
{
    // The two plans differ on purpose: the first has no link and so shows the sample button, the
    // second brings a real one.
    open(Topic("page", {},
               Item(PlanPara(
                   {}, Plan({}) +
                           Plan("<link>&lt;a href=\"https://x.test/\"&gt;Go&lt;/a&gt;</link>")))),
         "design");
    const QString N = site->ElementHandle(para("p1"));
    const QString html = generate();
    const QString title =
        HTMLEscapeAttr(_("Modify") + " " + (_("Plan") + " & " + _("Price")).toLower());
    // The buttons' handlers are the program's: they carry the page's key.
    const QString mark = PageKeyMark(gen->PageKey());
    for (int i : {0, 1}) {
        // The index is the plan's position from zero, so the second plan's command ends in ",1".
        const QString command = "appmsg('edit_pbx:" + N + "," + QString::number(i) + "');";
        EXPECT_TRUE(html.contains("<a class=\"lve-toolbar lve-toolbar-btn\" "
                                  "style=\"position:absolute;top:0\" title=\"" +
                                  title + "\" href=\"javascript:;\" data-znv-onclick=\"" + mark +
                                  command + "\"><svg"))
            << html.toStdString();
    }
    // The sample button of the first plan sends its plan's command too; a real link does not.
    EXPECT_TRUE(html.contains("<a href=\"javascript:;\" data-znv-onclick=\"" + mark +
                              "appmsg('edit_pbx:" + N + ",0');\" class=\"btn ta-center\">"))
        << html.toStdString();
    EXPECT_TRUE(html.contains("<a href=\"https://x.test/\">Go</a><a class=\"lve-toolbar"));
    // Two edit buttons and the first plan's sample button make three commands.
    EXPECT_EQ(html.count("appmsg("), 3);
    int addresses = 0;
    // The same three anchors carry the "javascript:;" address. The check sets them aside and
    // counts them, so a fourth would be noticed.
    EXPECT_EQ(problemsOf(html, &addresses), QStringList());
    EXPECT_EQ(addresses, 3);

    // The theme editor shows the plans without their edit buttons, and so do other modes.
    setSwitch(&TQxDesignSwitches::ThemeEditing, true);
    // The page isn't opened again: the switch takes effect at the next generation.
    EXPECT_FALSE(generate().contains("appmsg"));
    // Has to be off again before the preview check, or the missing buttons could be due to the
    // switch and not to the mode.
    switches.ThemeEditing = false;
    setMode("preview");
    EXPECT_FALSE(generate().contains("appmsg"));
}

TEST_F(PlanPriceTest, UnknownTemplateGivesNothing_FrameShowsItsPlaceholder)
{
    // The generator itself returns an empty text for an unknown template, although the plan would
    // otherwise be filled with samples. What stands in its place is left to the frame.
    open(Topic("page", {}, Item(PlanPara("<template>Nothing</template>", Plan({})))), "design");
    EXPECT_EQ(generate(), "");
    setSwitch(&TQxDesignSwitches::DesignEditing, false);
    const QString placeholder = GenerateBrick(*gen, *topic, para("p1"));
    EXPECT_TRUE(placeholder.contains(
        "<div class=\"pobj obj-before\" style=\"display:none;text-align:center;\"><!----></div>"))
        << placeholder.toStdString();
    // A known template is laid out by the frame as a centred row of blocks.
    para("p1")->WriteString("planprice.template", "Flat");
    // The template was changed in the stored paragraph, and the frame reads it anew. The expected
    // text runs on into the first plan, which shows that nothing stands between the row and its
    // plans.
    EXPECT_TRUE(
        GenerateBrick(*gen, *topic, para("p1"))
            .contains("<div class=\"pobj obj-before\" style=\"display:flex;justify-content:center;"
                      "flex-wrap:wrap;text-align:center;\"><div name=\"pbx-Flat_27ae60.css\""));
}

TEST_F(PlanPriceTest, HostileValuesStayText)
{
    for (const HostileValue &hostile : HostileValuesWithMarkers()) {
        for (const char *mode : {"publish", "preview", "design"}) {
            SCOPED_TRACE(std::string(hostile.what) + " " + mode);
            // Opened anew for each value and mode, because the fields are overwritten below.
            open(Topic("page", {}, Item(PlanPara({}, Plan({}) + Plan({}) + Plan({})))), mode);
            TXMLTag *p1 = para("p1");
            // The template field isn't among these: a name that matches no file would give an
            // empty result, and nothing else would be tested. It has its own check at the end.
            for (const char *field : {"color", "width", "fontsize", "align", "darktext"})
                p1->WriteString(QString("planprice.") + field, hostile.value);
            const TXMLTags plans = p1->FindTag("planprice.planprices")->FindTags("planprice");
            for (TXMLTag *plan : plans)
                for (const char *field : {"label", "value", "details", "msg", "link", "selected"})
                    plan->WriteString(field, hostile.value);
            // A button as the link dialog stores it, the value as its address and its text.
            plans.last()->WriteString("link", "<a class=\"btn\" href=\"" +
                                                  HTMLEscapeAttr(hostile.value) + "\">" +
                                                  HTMLEscapeText(hostile.value, "<br>") + "</a>");
            const QString html = generate();
            // A value that is itself a script address ends up as the target of the button's stored
            // link. For these values the result is compared after WithoutAuthorsScriptLink; all
            // others must show no problem.
            EXPECT_EQ(hostile.value.startsWith("javascript:")
                          ? WithoutAuthorsScriptLink(problemsOf(html))
                          : problemsOf(html),
                      QStringList())
                << html.toStdString();
            // The problem list alone doesn't say which elements were made. This second pass allows
            // only the kinds the plans are built from, so a value that opened an element of
            // another kind would show up.
            const MarkupReport report = CheckMarkup(html, {"onclick"}, SvgElements, SvgAttributes);
            for (const MarkupReport::Element &e : report.elements)
                EXPECT_TRUE(QStringList({"div", "ul", "li", "p", "span", "i", "u", "br", "a", "kbd",
                                         "svg", "path", "html", "head", "body"})
                                .contains(e.tag))
                    << e.tag.toStdString();
            // Looks at the plain text, apart from the checker's reading of it: the opening bracket
            // of a stored value must not come through unescaped.
            EXPECT_FALSE(html.contains("<img"));
        }
    }
    // A template name that is no plain name shows nothing.
    open(Topic("page", {}, Item(PlanPara("<template>../Basic</template>", Plan({})))), "publish");
    EXPECT_EQ(generate(), "");
}

} // namespace uqxParaPlanPrice_test
