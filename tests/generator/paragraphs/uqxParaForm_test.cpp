/*
 * Checks the form generator: the markup of a form paragraph, the choice of its submit target, its
 * captcha variants and the validation script it adds to the page. FormTest builds a topic with one
 * paragraph from XML snippets, and tests change site settings after opening and before generating.
 * Generation returns the markup and leaves scripts in FGP_DocCodeJs and FGP_DocReadyJs of the
 * generator. These are searched as text, checked together with the markup, or run in Node against
 * a fake form by RunValidation, so the tests need a node program on the path.
 */
#include "generator/paragraphs/uqxParaForm.h"

#include "SharedUni/sNKCypher.h"
#include "SharedUni/sNKProgramServices.h"
#include "generator/paragraphs/uqxParagraphFrame.h"
#include "locale/uqxTranslate.h"

#include "support/FileBytes.h"
#include "support/HostileValues.h"
#include "support/MarkupCheck.h"
#include "support/ParagraphFixture.h"
#include "support/ZanvoTest.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>

namespace uqxParaForm_test {

namespace {

// Inline handlers that the form markup itself carries, such as onsubmit on the form tag and
// onmousemove on a range field. problems() hands the list to CheckMarkup along with the page.
const QStringList FormHandlers{"onsubmit", "onclick", "onmousemove", "ontouchmove"};
// Attributes that form markup carries, handed to CheckMarkup in the same way. small and normal are
// bare attributes written for fields of automatic width; data-max and data-last hold the upload
// count of the button that adds a file field.
const QStringList FormAttributes{
    "method",        "action",       "enctype",  "maxlength",  "pattern",  "required",
    "data-required", "autocomplete", "readonly", "spellcheck", "rows",     "checked",
    "selected",      "min",          "max",      "step",       "data-max", "data-last",
    "data-id",       "small",        "normal",   "async",      "defer",    "data-sitekey"};

// A form paragraph "p1" in a page topic; the generation runs in the given mode.
class FormTest : public ParagraphTest
{
protected:
    // Opens the topic without generating, so that a test can still change the site before it calls
    // generate(). The form text goes in by the last arg() call, after the layout, so a percent
    // sign followed by a digit inside it is not taken for a placeholder.
    void openForm(const QString &form, const QString &mode = QStringLiteral("publish"),
                  int layout = 0)
    {
        open(Topic("page", {},
                   Item(Para("p1", QStringLiteral("<design><layout>%1</layout></design>"
                                                  "<form>%2</form>")
                                       .arg(layout)
                                       .arg(form)))),
             mode);
        // Captcha stays off unless a test turns it on afterwards; left on, it would change the
        // submit button and the validation code.
        site->SetEnableCaptcha(false);
    }
    // Returns the markup only; the scripts that belong to it are found in gen afterwards.
    QString generate() { return BrickVal_GenerateForm(*gen, *topic, para("p1")); }
    // Opens and generates in one step, for tests that need no site setting in between. Each call
    // opens the topic anew, so a test can call it repeatedly with different fields.
    QString form(const QString &formXml, const QString &mode = QStringLiteral("publish"),
                 int layout = 0)
    {
        openForm(formXml, mode, layout);
        return generate();
    }
    // The second text goes behind the field list but inside the form element, the place of
    // settings for the whole form, such as label position, submit target or centring.
    static QString Fields(const QString &fields, const QString &more = QString())
    {
        return QStringLiteral("<formfields>") + fields + QStringLiteral("</formfields>") + more;
    }
    // The uid matters where another field refers to this one, as the switch with subfields f1=1
    // does in the validation test. Both values go in by one arg() call, so the text of the field
    // is not searched for placeholders.
    static QString Field(const QString &inner, const char *uid = "")
    {
        return QStringLiteral("<formfield uid=\"%1\">%2</formfield>")
            .arg(QLatin1String(uid), inner);
    }
    // Problems of the markup with the page scripts it added, as a browser would load them.
    QStringList problems(const QString &html) const
    {
        // The two scripts are put behind the markup in script elements of their own. A stored text
        // may end up in a script as well as in the HTML, and text that closes a script element
        // early shows only in such a page.
        const MarkupReport report =
            CheckMarkup(html + QStringLiteral("<script>") + gen->FGP_DocCodeJs +
                            QStringLiteral("</script><script>") + gen->FGP_DocReadyJs +
                            QStringLiteral("</script>"),
                        FormHandlers, {}, FormAttributes);
        // A checker that could not run is reported as a problem, so a comparison with an empty
        // list fails and does not pass unnoticed.
        if (!report.ran)
            return {QStringLiteral("checker did not run: ") + report.error};
        return report.problems;
    }
};

// What the validation function of a form does with the values of a fake page: the alerts it
// shows, the fields it focuses, what it returns and the values it leaves in the form.
struct FormRun
{
    // Node's error output after a failed or overlong run. The tests check it first, because the
    // other members stay empty in that case.
    QString error;
    QStringList alerts;
    QStringList focused;
    // Names of the elements on which the script called show(), for instance "agree_err" for an
    // unticked consent.
    QStringList shownErrors;
    // Undefined when the function returned nothing, as JSON leaves such a member out.
    QJsonValue result;
    // Only form members with a value property are kept, so tick boxes and radio groups do not
    // appear here.
    QJsonObject values;
};

// fields: name -> value (a string), checked state (a bool) or radio group (an array of bools);
// hidden: the field blocks that are not visible on the page.
FormRun RunValidation(const QString &code, const QString &function, const QJsonObject &fields,
                      const QStringList &hidden = {})
{
    // Builds a script with just enough of a page for the validation code. $ reduces "#id" and
    // "[name='id']" to the bare name, and two parents up from a field is its block, whose
    // visibility comes from the hidden set, as isFieldVisible asks for it. The form starts with
    // the subject and e-mail members into which validation copies field values. validDate returns
    // an empty string for a good date and the expected notation otherwise. One arg() call fills
    // all four places, so percent signs in the generated code stay untouched.
    const QString harness =
        QStringLiteral(R"JS(
const fields = %1, hidden = new Set(%2);
const out = {alerts: [], focused: [], shownErrors: []};
globalThis.alert = (s) => out.alerts.push(String(s));
const key = (s) => typeof s === 'string' ? s.replace(/^#/, '').replace(/^\[name='(.*)'\]$/, '$1') : '';
globalThis.$ = (s) => {
  const k = key(s);
  const block = {is: () => !hidden.has(k), show() {}, hide() {}};
  return {parent: () => ({parent: () => block}), show() { out.shownErrors.push(k); }, hide() {},
    val: () => (form[k] && form[k].value) || '', focus() { out.focused.push(k); },
    data() {}, attr() {}, removeAttr() {}, hasClass: () => false};
};
const form = {f2msubj: {value: '', getAttribute: () => 'Subject'},
  f2memail_exp: {value: ''}, f2memailc_exp: {value: ''}};
for (const [n, v] of Object.entries(fields)) {
  if (Array.isArray(v)) { form[n] = v.map((c) => ({checked: c})); continue; }
  form[n] = typeof v === 'boolean' ? {checked: v} : {value: v};
  form[n].focus = () => out.focused.push(n);
}
globalThis.convertDateToUserFormat = (v) => 'converted:' + v;
globalThis.validDate = (v) => /^\d\d\/\d\d\/\d\d\d\d$/.test(v) ? '' : 'DD.MM.YY';
%3
out.result = %4(form);
out.values = {};
for (const [n, f] of Object.entries(form)) if (f && 'value' in f) out.values[n] = f.value;
console.log(JSON.stringify(out));
)JS")
            .arg(QString::fromUtf8(QJsonDocument(fields).toJson()),
                 QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(hidden)).toJson()),
                 GetFieldVisibleScript() + code, function);
    FormRun run;
    QProcess node;
    // The dash makes Node read its program from standard input, which avoids a temporary file and
    // the limits on the length of a command line.
    node.start(QStringLiteral("node"), {QStringLiteral("-")});
    node.write(harness.toUtf8());
    // Node starts the script only at the end of its input; without closing the channel it would
    // wait until the timeout.
    node.closeWriteChannel();
    // False from waitForFinished covers a start that failed as well as a run beyond 30 seconds. An
    // uncaught exception in the script ends Node with a nonzero code.
    if (!node.waitForFinished(30000) || node.exitCode() != 0) {
        run.error = QString::fromUtf8(node.readAllStandardError());
        return run;
    }
    // The harness prints one JSON object at its end, so the whole output can be parsed at once.
    const QJsonObject out = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    for (const QJsonValue &v : out.value(QStringLiteral("alerts")).toArray())
        run.alerts << v.toString();
    for (const QJsonValue &v : out.value(QStringLiteral("focused")).toArray())
        run.focused << v.toString();
    for (const QJsonValue &v : out.value(QStringLiteral("shownErrors")).toArray())
        run.shownErrors << v.toString();
    run.result = out.value(QStringLiteral("result"));
    run.values = out.value(QStringLiteral("values")).toObject();
    return run;
}

// Text between the first from and the next to behind it, without the two marks; empty if either is
// absent. Between("k=v;", "=", ";") finds the marks at 1 and 3 and takes the one character "v".
QString Between(const QString &text, const QString &from, const QString &to)
{
    const qsizetype a = text.indexOf(from);
    if (a < 0)
        return QString();
    // The search starts behind from, so an end mark that overlaps it is not found.
    const qsizetype b = text.indexOf(to, a + from.size());
    return b < 0 ? QString() : text.mid(a + from.size(), b - a - from.size());
}

} // namespace

TEST_F(FormTest, NoFormElement_GivesNothingAndAddsNoScript)
{
    open(Topic("page", {}, Item(Para("p1", "<title>t</title>"))), "publish");
    EXPECT_EQ(generate(), "");
    EXPECT_EQ(gen->FGP_DocCodeJs, "");
    EXPECT_EQ(gen->FGP_DocReadyJs, "");
    // Generating must not leave an empty form element in the stored paragraph.
    EXPECT_FALSE(para("p1")->FindTag("form"));
}

TEST_F(FormTest, FieldNames_FollowTheNamingRule)
{
    const struct
    {
        // The fields share one form, so a name already in use gets a number, and case does not
        // count: EMAIL becomes email3. Text in double brackets gives the name and vanishes from
        // the caption. In the name, letters go to lower case, a hyphen becomes an underscore,
        // blanks and accents are dropped, and a leading digit gets an underscore in front. An
        // empty label gives "field".
        const char *label;
        const char *name;
        const char *caption;
    } cases[] = {
        {"Email", "email", "Email"},
        {"Email", "email2", "Email"},
        {"EMAIL", "email3", "EMAIL"},
        {"Your city ((town))", "town", "Your city"},
        {"Size (( Big-One ))", "big_one", "Size"},
        {"2024 budget", "_2024budget", "2024 budget"},
        {"", "field", ""},
        {"Café", "cafe", "Café"},
    };
    QString fields;
    for (const auto &c : cases)
        fields += Field(QStringLiteral("<label>%1</label>").arg(QString::fromUtf8(c.label)));
    const QString html = form(Fields(fields, "<labels><position>aside</position></labels>"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_TRUE(html.contains(QStringLiteral("for=\"%1\">%2</label>")
                                      .arg(QLatin1String(c.name), QString::fromUtf8(c.caption))))
            << html.toStdString();
        // Name and id are the same, so the for attribute of the label and the scripts reach the
        // control by one name.
        EXPECT_TRUE(html.contains(QStringLiteral(" name=\"%1\" id=\"%1\"").arg(c.name)));
    }
}

TEST_F(FormTest, SizeClasses_AndTheFormWidthOfCentredForms)
{
    // Two widths in one form: the class of a centred form follows the wider one, xlarge, while
    // each control keeps its own class.
    const QString two = Fields(Field("<label>a</label><width><mode>small</mode></width>") +
                               Field("<label>b</label><width><mode>xlarge</mode></width>"));
    const struct
    {
        bool centred;
        // Centring alone is not enough for the width class: layouts 0 and 5 get it, layout 3 does
        // not.
        int layout;
        const char *formClass;
    } cases[] = {
        {true, 0, "class=\" form-hxlarge form-vertical\""},
        {true, 5, "class=\" form-hxlarge form-vertical\""},
        {true, 3, "class=\" form-vertical\""},
        {false, 0, "class=\" form-vertical\""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.layout);
        const QString html =
            form(two + (c.centred ? "<centered>1</centered>" : ""), "publish", c.layout);
        EXPECT_TRUE(html.contains(c.formClass)) << html.toStdString();
        EXPECT_TRUE(html.contains("id=\"a\" value=\"\" maxlength=\"2000\" class=\"input-small\""));
        EXPECT_TRUE(html.contains("class=\"input-xlarge\""));
    }
    const struct
    {
        // Named modes become classes and a custom width becomes a pixel style; with no width set
        // the control is xxlarge. Automatic width writes a bare attribute, small for a date and
        // normal for plain text. An unknown mode writes nothing, so its text cannot add an
        // attribute to the tag.
        const char *field;
        const char *size;
    } sizes[] = {
        {"<width><mode>mini</mode></width>", " class=\"input-mini\">"},
        {"<width><mode>normal</mode></width>", " class=\"input-medium\">"},
        {"<width><mode>large</mode></width>", " class=\"input-large\">"},
        {"", " class=\"input-xxlarge\">"},
        {"<width><mode>custom</mode><value>230</value></width>", " style=\"width:230px;\">"},
        {"<width><mode>auto</mode></width>", "maxlength=\"2000\" normal>"},
        {"<width><mode>auto</mode></width><validator><type>datefr</type></validator>",
         "maxlength=\"2000\" small autocomplete=\"off\">"},
        {"<width><mode>x onclick=alert(1)</mode></width>", "maxlength=\"2000\">"},
    };
    for (const auto &s : sizes) {
        SCOPED_TRACE(s.field);
        const QString html = form(Fields(Field(QStringLiteral("<label>a</label>") + s.field)));
        EXPECT_TRUE(html.contains(s.size)) << html.toStdString();
    }
}

TEST_F(FormTest, FieldKinds_InBothLayouts)
{
    // Each row is one field with a piece of its markup for captions beside the control and another
    // for captions above it. Only the piece is compared, so a row can stop where its own subject
    // ends.
    const struct
    {
        // A choice list is laid out in rows of twelve units: five entries in two columns give
        // span6 cells and the rows a b, c d and e. Nine columns come out as span3, four to a row,
        // and zero as span12. Boxes are numbered through the whole list, ch_1 to ch_5, while radio
        // buttons share the bare name so that the browser lets only one be chosen.
        const char *field;
        // In a pop-up list "Large ((l))" shows Large and sends l. Blank lines are skipped, and the
        // default is matched although it is stored with its brackets. A list without entries
        // leaves the control out. A range without a default starts at its minimum, here 1, which
        // also stands in the value display.
        const char *aside; // part of the horizontal markup
        // A hidden field shows no caption, and its input is not marked required, as a visitor
        // could not fill it in. Plain text gets maxlength 2000 unless maxlen says otherwise, 20
        // for the password, while the e-mail and number inputs have none. A required consent shows
        // a switch and an error text, an optional one just its message.
        const char *above; // part of the vertical markup
    } cases[] = {
        {"<type>input</type><label>Name</label><required>1</required>",
         "<div class=\"control-group\"><label class=\"control-label required\" for=\"name\">Name"
         "</label><div class=\"controls\"><input type=\"text\" name=\"name\" id=\"name\" "
         "value=\"\" maxlength=\"2000\" class=\"input-xxlarge\" required data-required=\"1\">"
         "</div></div>",
         "<div class=\"control-group\"><label class=\"required\" for=\"name\">Name</label><div>"
         "<input type=\"text\""},
        {"<label>Pw</label><password>1</password><validator><maxlen>20</maxlen></validator>",
         "<input type=\"password\" name=\"pw\" id=\"pw\" value=\"\" maxlength=\"20\" "
         "class=\"input-xxlarge\">",
         "<input type=\"password\""},
        {"<label>Mail</label><validator><type>email</type></validator>",
         "<input type=\"email\" name=\"mail\" id=\"mail\" value=\"\" class=\"input-xxlarge\" "
         "title=\"Mail The field must hold a valid e-mail address.\">",
         "<input type=\"email\""},
        {"<label>N</label><validator><type>numeric</type></validator>",
         "<input type=\"number\" step=\"1\" name=\"n\" id=\"n\" value=\"\" "
         "class=\"input-xxlarge\" pattern=\"^[0-9]*$\" title=\"N The field may only hold "
         "digits.\">",
         "step=\"1\""},
        {"<label>D</label><validator><type>decimal</type></validator>",
         "<input type=\"number\" step=\"any\"", "step=\"any\""},
        {"<label>Msg</label><height>4</height><defaultvalue>a \"b\"</defaultvalue>",
         "<textarea name=\"msg\" id=\"msg\" rows=\"4\" class=\"input-xxlarge\" "
         "spellcheck=\"true\">a \"b\"</textarea>",
         "<textarea"},
        {"<label>H</label><hidden>1</hidden><required>1</required><defaultvalue>v\"1"
         "</defaultvalue>",
         "for=\"h\"></label><div class=\"controls\"><input type=\"hidden\" name=\"h\" id=\"h\" "
         "value=\"v&quot;1\"></div></div>",
         "<input type=\"hidden\""},
        {"<type>color</type><label>C</label>",
         "<input type=\"color\" name=\"c\" id=\"c\" value=\"#ff0000\" class=\"input-mini\">",
         "<input type=\"color\""},
        {"<type>range</type><label>R</label><min>1</min><max>100</max>",
         "<div class=\"range-bar input-xxlarge\"><span class=\"range-value\" id=\"r-value\">1"
         "</span><span class=\"range-min\">1</span><input type=\"range\" min=\"1\" max=\"100\" "
         "step=\"1\" value=\"1\" name=\"r\" id=\"r\" class=\"input-xxlarge\" "
         "style=\"width:calc(100% - 8em);height:30px;\" onmousemove=",
         "height:30px;margin-bottom:15px\""},
        {"<type>popuplist</type><label>P</label><list>Small\r\nLarge ((l))\r\n\r\n</list>"
         "<defaultvalue>Large ((l))</defaultvalue>",
         "<select name=\"p\" id=\"p\" class=\"input-xxlarge\"><option value=\"small\">Small"
         "</option><option value=\"l\" selected>Large</option></select>",
         "<select"},
        {"<type>popuplist</type><label>E</label>",
         "for=\"e\">E</label><div class=\"controls\"></div></div>",
         "for=\"e\">E</label><div></div>"},
        {"<type>onoff</type><label>O</label><onoff_msg>On &lt;b&gt;</onoff_msg>"
         "<defaultvalue>1</defaultvalue><hint><text>tip</text></hint>",
         "<span class=\"hint-before\" style=\"margin-left:68px\">tip</span><label "
         "style=\"display:flex;align-items:center;margin-bottom:0\"><div class=\"btn-onoff\">"
         "<input type=\"checkbox\" name=\"o\" class=\"btn-onoff-checkbox\" id=\"o\" "
         "style=\"display:none\" checked><label class=\"btn-onoff-label\" for=\"o\"></label>"
         "</div><span style=\"padding: 0 8px\">On &lt;b&gt;</span></label>",
         "<input type=\"checkbox\" name=\"o\""},
        {"<type>choicelist</type><label>Ch</label><list>a\r\nb\r\nc\r\nd\r\ne</list>"
         "<listcolumns>2</listcolumns><defaultvalue>b</defaultvalue>",
         "<div class=\"qxpara-row row-fluid\" id=\"ch\" style=\"margin-top:5px\"><div "
         "class=\"span6\"><label class=\"checkbox\"><input type=\"checkbox\" name=\"ch_1\" "
         "value=\"a\">a</label></div><div class=\"span6\"><label class=\"checkbox\"><input "
         "type=\"checkbox\" name=\"ch_2\" value=\"b\" checked>b</label></div></div><div "
         "class=\"qxpara-row row-fluid\" id=\"ch\">",
         "<div class=\"span6\" style=\"margin-bottom:10px\"><label class=\"checkbox\"><input "
         "type=\"checkbox\" name=\"ch_5\" value=\"e\">e</label></div></div>"},
        {"<type>choicelist</type><label>Ra</label><list>a\r\nb</list><radiolist>1</radiolist>"
         "<listcolumns>9</listcolumns>",
         "<div class=\"span3\"><label class=\"radio\"><input type=\"radio\" name=\"ra\" "
         "value=\"a\">a</label></div>",
         "<label class=\"radio\"><input type=\"radio\" name=\"ra\" value=\"b\">"},
        {"<type>choicelist</type><label>One</label><list>x</list><listcolumns>0</listcolumns>",
         "<div class=\"span12\"><label class=\"checkbox\">",
         "<div class=\"span12\" style=\"margin-bottom:10px\"><label class=\"checkbox\" "
         "style=\"margin-bottom:20px\">"},
        {"<type>confirm</type><label>Ok</label><confirm_msg>I agree &lt;%QX-PRIVACY%&gt;"
         "</confirm_msg>",
         "<div class=\"control-group\" style=\"margin-bottom:4px\"><label class=\"control-label\" "
         "for=\"ok\">Ok</label><div class=\"controls\"><label>I agree &lt;<a "
         "href='_tos.html?qxtheme=no' class='tos cboxElement' rel='nofollow'>privacy policy</a>&gt;"
         "</label></div></div>",
         "<label>I agree &lt;<a href='_tos.html?qxtheme=no'"},
        {"<type>confirm</type><label>Ok</label><required>1</required>",
         "<span style=\"padding: 0 8px\">I agree that the data of this form is stored and used "
         "as described in the <a href='_tos.html?qxtheme=no' class='tos cboxElement' "
         "rel='nofollow'>privacy policy</a>.<br><span name=\"ok_err\" id=\"ok_err\" "
         "class=\"error\" style=\"cursor:text\">Ok The field is required.</span></span></label>",
         "id=\"ok_err\""},
        {"<type>label</type><label>Section</label><hint><text>about</text></hint>",
         "<div class=\"control-group\" style=\"margin-top:0;margin-bottom:0\"><div><legend "
         "id=\"legend_0\" style=\"margin-bottom:0\">Section</legend><span class=\"hint-before\" "
         "style=\"margin-bottom:20px\">about</span></div></div>",
         "<legend id=\"legend_0\""},
        {"<type>other</type><label>X</label><hint><text>h</text></hint>",
         "<label class=\"control-label\" for=\"x\">X</label><div class=\"controls\"><span "
         "class=\"hint-before\">h</span></div></div>",
         "<span class=\"hint-before\">h</span></div></div>"},
    };
    for (const auto &c : cases) {
        // Captions stand above the control when the form has no labels setting, so the second
        // round passes nothing extra.
        for (const bool aside : {true, false}) {
            SCOPED_TRACE(std::string(c.field) + (aside ? " aside" : " above"));
            const QString html =
                form(Fields(Field(QString::fromUtf8(c.field)),
                            aside ? "<labels><position>aside</position></labels>" : ""));
            EXPECT_TRUE(html.contains(QString::fromUtf8(aside ? c.aside : c.above)))
                << html.toStdString();
            // Checks the whole page with its scripts, which the comparison of a single piece does
            // not cover.
            EXPECT_EQ(problems(html), QStringList());
        }
    }
}

TEST_F(FormTest, RequiredMarker_AndHiddenFieldsShowNoCaption)
{
    const QString required = "<label>Name</label><required>1</required>";
    // The star needs both a required field and this setting of the form; required fields elsewhere
    // in these tests have a caption without it.
    QString html = form(Fields(Field(required), "<mandatory_marker>1</mandatory_marker>"));
    EXPECT_TRUE(html.contains("Name<span style=\"vertical-align:top;color:rgb(238,95,91)\" "
                              "title=\"The field is required.\">*</span></label>"))
        << html.toStdString();
    // A hidden field keeps its label element, but caption and star are left out, so no lone star
    // remains on the page.
    html = form(
        Fields(Field(required + "<hidden>1</hidden>"), "<mandatory_marker>1</mandatory_marker>"));
    EXPECT_TRUE(html.contains("<label class=\"required\" for=\"name\"></label>"))
        << html.toStdString();
    EXPECT_FALSE(html.contains("*</span>"));
}

TEST_F(FormTest, PrivacyPlaceholder_IsALinkOnlyOnCompliantSites)
{
    // The placeholder is replaced in both rounds: by a link to the policy page on a compliant
    // site, by the plain words on another.
    const QString consent = Fields(Field("<type>confirm</type><confirm_msg>See %QX-PRIVACY%."
                                         "</confirm_msg>"));
    for (const bool comply : {true, false}) {
        SCOPED_TRACE(comply);
        openForm(consent);
        // The switch has to be set between opening and generating, so form() cannot be used here.
        site->SetComplyToGDPR(comply);
        const QString html = generate();
        EXPECT_TRUE(html.contains(comply ? "<label>See <a href='_tos.html?qxtheme=no' class='tos "
                                           "cboxElement' rel='nofollow'>privacy policy</a>."
                                           "</label>"
                                         : "<label>See privacy policy.</label>"))
            << html.toStdString();
    }
}

TEST_F(FormTest, Hints_GoBeforeOrAfterTheControl)
{
    // The text is escaped here as XML, is read back with a bare "<", and has to be escaped again
    // for the markup.
    const QString field = Field("<label>A</label><hint><text>x &lt; y</text></hint>");
    QString html = form(Fields(field));
    EXPECT_TRUE(html.contains("<div><span class=\"hint-before\">x &lt; y</span><input"))
        << html.toStdString();
    // The position is a setting of the form, not of the field, so it is passed beside the field
    // list.
    html = form(Fields(field, "<hint><position>afterfield</position></hint>"));
    EXPECT_TRUE(html.contains("><span class=\"hint-after\">x &lt; y</span></div></div>"))
        << html.toStdString();
}

TEST_F(FormTest, FileField_UploadBlocksAndTheAddButton)
{
    // Two values come out changed: maxlen 100 counts kilobytes and gives MAX_FILE_SIZE 102400,
    // which is 100 times 1024, and the quote is dropped from the accepted extension.
    const QString file = Field("<type>file</type><label>Doc</label><required>1</required>"
                               "<acceptedfiles>pdf\"</acceptedfiles><maxuploadfiles>3"
                               "</maxuploadfiles><validator><maxlen>100</maxlen></validator>");
    openForm(Fields(file, "<labels><position>aside</position></labels>"));
    // With form files off for the site, the field shows a notice in place of the input and adds no
    // upload script.
    site->SetUseISFormFiles(false);
    QString html = generate();
    EXPECT_TRUE(html.contains("<div class=\"controls input-xxlarge\">Unavailable</div>"))
        << html.toStdString();
    EXPECT_FALSE(gen->FGP_DocReadyJs.contains("attachment"));

    openForm(Fields(file, "<labels><position>aside</position></labels>"));
    site->SetUseISFormFiles(true);
    site->SetUseISFormFilesByEmail(true);
    html = generate();
    EXPECT_TRUE(html.contains(
        "<div class=\"controls input-xxlarge\"><input type=\"hidden\" name=\"MAX_FILE_SIZE\" "
        "value=\"102400\"><input type=\"hidden\" name=\"f2muploadmode\" value=\"1\"><input "
        "type=\"hidden\" name=\"f2mauthext\" value=\"pdf\"><input type=\"hidden\" "
        "name=\"f2muploadmax\" value=\"3\"><input type=\"file\" name=\"attachment[]\" "
        "id=\"attachment1\" style=\"display:none\"><div class=\"input-append input-xxlarge\">"
        "<input type=\"text\" id=\"doc1\" name=\"doc\" class=\"input-xxlarge max-filebtn-width\" "
        "required data-required=\"1\" readonly>"))
        << html.toStdString();
    // One input exists at the start, though three files are allowed. The button adds the others,
    // with data-last as the highest number in use and data-max as the limit.
    EXPECT_EQ(html.count("type=\"file\""), 1);
    EXPECT_TRUE(html.contains("<a class=\"btn\" data-max=\"3\" data-last=\"1\" "
                              "id=\"addNewUploadField_p1_doc\" href=\"#\" onclick=\"return "
                              "addNewUploadField_p1_doc(this);\" style=\"margin-top:0\">+</a>"));
    // Paragraph uid and field name are part of the function name, so that several upload fields on
    // a page do not redefine each other's function.
    EXPECT_TRUE(gen->FGP_DocCodeJs.contains("function addNewUploadField_p1_doc(e){"));
    EXPECT_TRUE(gen->FGP_DocReadyJs.contains(
        "$(\"#doc1,#FilenameUploadProxyBtn1\").on(\"click\",function(){$(\"#attachment1\")."
        "click();});"));
    EXPECT_EQ(problems(html), QStringList());

    // The added block is the same block with its own number.
    const QString fn = gen->FGP_DocCodeJs.mid(gen->FGP_DocCodeJs.indexOf("function addNew"));
    // Runs the button's function with a stub of $. A string that starts with "<" is markup to
    // insert and is kept for comparison. Anything else is an element that reports 1 as the last
    // number and 3 as the maximum, so the function has to build block 2. Bindings and removals are
    // recorded in bound.
    const QString build = QStringLiteral(R"JS(
let inserted = ''; const bound = [];
globalThis.$ = (x) => typeof x === 'string' && x.startsWith('<') ? {insertBefore() { inserted = x; }}
  : {data(k, v) { if (v === undefined) return k === 'last' ? 1 : 3; }, remove() { bound.push('removed'); },
     on(ev) { bound.push(x + ' ' + ev); }};
%1
addNewUploadField_p1_doc({}); console.log(JSON.stringify({inserted, bound}));
)JS")
                              .arg(fn);
    QProcess node;
    node.start("node", {"-"});
    node.write(build.toUtf8());
    node.closeWriteChannel();
    ASSERT_TRUE(node.waitForFinished(30000));
    const QJsonObject out = QJsonDocument::fromJson(node.readAllStandardOutput()).object();
    QString second = Between(html, "<input type=\"file\"", "</a></div>");
    // The expected second block is made from the first by raising its numbers. The same markup
    // exists in the page and in the script, so a change to one that misses the other fails here.
    second.replace("attachment1", "attachment2").replace("doc1", "doc2").replace("Btn1", "Btn2");
    EXPECT_EQ(out.value("inserted").toString(), "<input type=\"file\"" + second + "</a></div>");
    EXPECT_EQ(out.value("bound").toArray().size(), 2);
}

TEST_F(FormTest, SubmitTarget_ChosenBySiteAndForm)
{
    const struct
    {
        // This switch comes first: with the service off the result is mailto, whatever the form
        // stores or the topics switch says. With both switches on it is i-service, again whatever
        // the form stores.
        bool service;
        bool topics;
        const char *hostScript; // FORMSCRIPT of host "Acme"; null: no host set
        // Counts when the service is on but not forced for topics. custom, mailto, i-service and
        // the name of the host are taken as they are, and a name that fits none of them falls back
        // to mailto. With no action stored, a host with a form script is chosen, otherwise the
        // i-service.
        const char *action;     // submit.action; null: absent
        const char *expected;
    } cases[] = {
        {false, true, "x", "custom", "mailto"},
        {false, false, "x", "Acme", "mailto"},
        {true, true, nullptr, "custom", "i-service"},
        {true, false, nullptr, "custom", "custom"},
        {true, false, nullptr, "mailto", "mailto"},
        {true, false, nullptr, "i-service", "i-service"},
        {true, false, "<form>", "Acme", "Acme"},
        {true, false, nullptr, "Other", "mailto"},
        {true, false, "<form>", nullptr, "Acme"},
        {true, false, "", nullptr, "i-service"},
        {true, false, nullptr, nullptr, "i-service"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.action ? c.action : "<undef>") + (c.service ? " on" : " off") +
                     (c.topics ? " topics" : ""));
        openForm(c.action ? QStringLiteral("<submit><action>%1</action></submit>").arg(c.action)
                          : QString());
        site->SetUseISForm2mail(c.service);
        site->SetUseISForm2mailForTopics(c.topics);
        // Null sets no host at all, while an empty text writes a host whose FORMSCRIPT is empty,
        // which is a case of its own.
        if (c.hostScript) {
            site->FXMLData->WriteString("site.host.host_name", "Acme");
            // The section name has to equal the host name stored in the site, as that links the
            // two, and the file must exist before the action is asked for.
            WriteBytes(ProgramServices().WritableDataDir() + "hosts13.ini",
                       QByteArray("[Acme]\r\nFORMSCRIPT=") + c.hostScript + "\r\n");
        }
        EXPECT_EQ(GetFormScriptAction(*site, para("p1")->FindTag("form")), c.expected);
    }
}

TEST_F(FormTest, SubmitTarget_FormTags)
{
    // The i-Service is told the interface language: English here, whatever the machine's.
    UseUILanguage(QStringLiteral("en"));
    // Puts the machine's language back when the test ends, also when it leaves early, so that
    // later tests do not run in English by accident.
    const auto machine = qScopeGuard([] { UseUILanguage(QString()); });
    const QString mailData = "<submit><action>%1</action><emailaddress>me@x.org</emailaddress>"
                             "<subject>%2</subject><userscript><url>%3</url></userscript>"
                             "<returnurl>%4</returnurl></submit>";
    const struct
    {
        const char *action;
        const char *subject;
        const char *url;
        // Page to return to, written to f2murl behind the site's remote address. Empty gives
        // index.html; a uid that the site does not know is appended as it stands, as "gone" shows.
        const char *returnUid;
        // Decides how the i-service form carries the recipient. When on, f2memailc holds the
        // address with each letter moved 13 places, so "me" becomes "zr" and "org" becomes "bet";
        // when off, f2memail holds it unchanged. A mailto action shows the plain address even with
        // encryption on.
        bool encrypt;
        // In a mailto action the subject is percent-encoded, so a blank gives %20, and "&" gives
        // %26 and cannot start a second parameter. In a script address "&" is escaped for the
        // attribute instead. A refused scheme leaves the action empty but keeps the form tag.
        const char *expected;
    } cases[] = {
        {"mailto", "", "", "", true,
         "<form class=\" form-vertical\" method=\"post\" onsubmit=\"return "
         "validateForm_p1(this);\" "
         "action=\"mailto:me@x.org\" ENCTYPE=\"text/plain\">"},
        {"mailto", "Hi & \"you\"", "", "", true,
         "action=\"mailto:me@x.org?subject=Hi%20%26%20%22you%22\""},
        {"custom", "", "https://x.org/s.php?a=1&b=2", "", true,
         "<form class=\" form-vertical\" method=\"post\" onsubmit=\"return "
         "validateForm_p1(this);\" "
         "action=\"https://x.org/s.php?a=1&amp;b=2\">"},
        {"custom", "", " JavaScript:alert(1)", "", true, "action=\"\">"},
        // Only web, mail and relative addresses: other schemes run or load what they hold.
        {"custom", "", "data:text/html,<script>alert(1)</script>", "", true, "action=\"\">"},
        {"custom", "", "VBScript:msgbox(1)", "", true, "action=\"\">"},
        {"custom", "", "jav&#x61;script:alert(1)", "", true, "action=\"\">"},
        {"custom", "", "cgi-bin/send.php", "", true, "action=\"cgi-bin/send.php\">"},
        {"i-service", "S", "", "", true,
         "<form class=\" form-vertical\" name=\"Fp1\" id=\"Fp1\" onsubmit=\"return "
         "validateForm_p1(this);\" method=\"POST\" action=\"_iserv/form2mail/form2mail.php\" "
         "target=\"_top\" enctype=\"multipart/form-data\"><input type=\"hidden\" name=\"f2mlang\" "
         "value=\"en\"><input type=\"hidden\" name=\"f2msitelang\" value=\"en\"><input "
         "type=\"hidden\" name=\"f2mfid\" value=\"p1\"><input "
         "type=\"hidden\" name=\"f2memailc\" value=\"zr@k.bet\"><input type=\"hidden\" "
         "name=\"f2memailc_exp\" value=\"\"><input type=\"hidden\" name=\"f2msubj\" data-id=\"S\" "
         "value=\"S\"><input type=\"hidden\" name=\"f2murl\" "
         "value=\"https://www.x.org/index.html\"><div style=\"position:absolute;left:-9999px\" "
         "aria-hidden=\"true\"><input type=\"text\" name=\"f2mhp\" value=\"\" tabindex=\"-1\" "
         "autocomplete=\"off\"></div>"},
        {"i-service", "", "", "", false, "name=\"f2memail\" value=\"me@x.org\""},
        {"i-service", "", "", "gone", false, "name=\"f2murl\" value=\"https://www.x.org/gone\">"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.subject + c.url + c.returnUid);
        // Subject and script address become XML text here, so they are escaped first and the form
        // stores them as the table has them.
        openForm(mailData.arg(c.action, QString(c.subject).toHtmlEscaped(),
                              QString(c.url).toHtmlEscaped(), c.returnUid));
        // Left on, this switch would turn each row into an i-service form.
        site->SetUseISForm2mailForTopics(false);
        site->SetEncryptEmails(c.encrypt);
        site->FXMLData->WriteString("site.host.remote_site", "https://www.x.org");
        site->FML_LangISO639 = "en";
        // The mode is set again after a change to the site's FML_ members, as in the other tests
        // that write them, and before generating.
        setMode("publish");
        const QString html = generate();
        EXPECT_TRUE(html.contains(c.expected)) << html.toStdString();
        EXPECT_EQ(problems(html), QStringList());
    }
}

TEST_F(FormTest, SubmitTarget_HostScriptGetsThePlainAddress)
{
    openForm("<submit><action>Acme</action><emailaddress>me@x.org</emailaddress></submit>");
    site->SetUseISForm2mailForTopics(false);
    // Encryption is on, yet the host's script must get the address unchanged, because it would
    // take the shifted letters for the real recipient.
    site->SetEncryptEmails(true);
    site->FXMLData->WriteString("site.host.host_name", "Acme");
    // %FORM_ID% becomes Fp1 in both places, %EMAIL% the address, and {CRLF} disappears. The
    // template has no onsubmit, so the generator has to insert its own in front of method; without
    // it the form would be sent unchecked.
    WriteBytes(ProgramServices().WritableDataDir() + "hosts13.ini",
               "[Acme]\r\nFORMSCRIPT=<form id=\"%FORM_ID%\" name=\"%FORM_ID%\" method=\"post\" "
               "action=\"/cgi/mail\">{CRLF}<input type=\"hidden\" name=\"to\" value=\"%EMAIL%\">"
               "\r\n");
    EXPECT_TRUE(generate().startsWith(
        "<form id=\"Fp1\" name=\"Fp1\" onsubmit=\"return validateForm_p1(this);\" method=\"post\" "
        "action=\"/cgi/mail\"><input type=\"hidden\" name=\"to\" value=\"me@x.org\">"));
}

TEST_F(FormTest, Preview_EveryTargetGivesTheSameTagAndNeverSends)
{
    // Three targets have to give the same tag with an empty action, since the preview does not
    // send to any of them.
    for (const char *action : {"mailto", "custom", "i-service"}) {
        SCOPED_TRACE(action);
        openForm(QStringLiteral("<submit><action>%1</action></submit>").arg(action), "preview");
        site->SetUseISForm2mailForTopics(false);
        const QString html = generate();
        EXPECT_TRUE(html.startsWith("<form class=\" form-vertical\" method=\"post\" id=\"Fp1\" "
                                    "onsubmit=\"return validateForm_p1(this);\" action=\"\">"))
            << html.toStdString();
        // The form has no fields, so none are passed and the script goes straight to the preview
        // notice. The result false is what keeps the browser from sending the form.
        const FormRun run = RunValidation(gen->FGP_DocCodeJs, "validateForm_p1", {});
        EXPECT_EQ(run.error, "");
        EXPECT_EQ(run.result, QJsonValue(false));
        // Stops on a wrong count, as the next line reads the first alert.
        ASSERT_EQ(run.alerts.size(), 1);
        EXPECT_TRUE(run.alerts[0].startsWith("The form data can't be sent in local preview"));
    }
}

TEST_F(FormTest, Captcha_Variants)
{
    const QString base = "<submit><action>mailto</action><emailaddress>me@x.org</emailaddress>"
                         "%1</submit>";
    const char *reCaptchaWidget =
        "<div class=\"control-group\"><script "
        "src=\"https://www.google.com/recaptcha/api.js?hl=en\" async defer></script><div "
        "class=\"g-recaptcha controls\" data-sitekey=\"rc-key\"></div></div>";
    const struct
    {
        bool enabled;
        bool recaptcha;
        bool turnstile;
        // A setting of the form, not of the site. The form then carries a hidden code in isrv-nrc,
        // even with reCAPTCHA on.
        bool nocaptcha;
        bool aside;
        const char *mode;
        const char *expected; // part of the markup
        // The built-in picture code is checked in the page by capchk, so publish mode writes a
        // plain button in place of the submit button: dosubmit_p1 validates, then sets the target
        // and sends. In preview the submit button stays and capchk runs ahead of the notice. With
        // reCAPTCHA or Turnstile the validation has no code to compare and ends in return true.
        const char *script;   // part of the code script
    } cases[] = {
        {true, false, false, false, true, "publish",
         "<div class=\"control-group\"><label class=\"control-label required\" "
         "for=\"capform-p1\">Please type the code shown in the picture:</label><div "
         "class=\"controls\"><div id=\"capform-p1\">CAPTCHA</div></div></div><div "
         "class=\"form-actions\"><button type=\"button\" class=\"btn btn-primary\" id=\"Fsbp1\" "
         "onClick=\"dosubmit_p1(this.form)\">Send</button></div></form>",
         "return capchk(\"capform-p1\");}function dosubmit_p1(objForm){if(validateForm_p1("
         "objForm)){objForm.action=\"mailto:me@x.org\";objForm.submit();}}"},
        {true, false, false, false, false, "publish",
         "for=\"capform-p1\">Please type the code shown in the picture:</label><div "
         "id=\"capform-p1\">CAPTCHA</div></div>",
         "dosubmit_p1"},
        {true, false, false, false, false, "preview", "<button type=\"submit\"",
         "if(!capchk(\"capform-p1\")){return false;}alert("},
        {true, true, false, false, true, "publish", reCaptchaWidget, "return true;}"},
        // reCAPTCHA wins when both services are on.
        {true, true, true, false, true, "publish", reCaptchaWidget, "return true;}"},
        {true, false, true, false, true, "publish",
         "<div class=\"control-group\"><script "
         "src=\"https://challenges.cloudflare.com/turnstile/v0/api.js\" async defer></script><div "
         "class=\"cf-turnstile controls\" data-sitekey=\"ts-key\"></div></div>",
         "return true;}"},
        {true, true, false, true, true, "publish",
         "<input type=\"hidden\" name=\"isrv-nrc\" value=\"", "return true;}"},
        {false, false, false, false, true, "publish", "<button type=\"submit\"", "return true;}"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.recaptcha ? " recaptcha" : "") +
                     (c.turnstile ? " turnstile" : "") + (c.nocaptcha ? " nocaptcha" : "") +
                     (c.aside ? " aside" : ""));
        openForm(base.arg(c.nocaptcha ? "<nocaptcha>1</nocaptcha>" : "") +
                     (c.aside ? "<labels><position>aside</position></labels>" : ""),
                 c.mode);
        // With the service off the target is mailto, which puts the recipient into the action or
        // the script, where the checks below look for it.
        site->SetUseISForm2mail(false);
        site->SetEnableCaptcha(c.enabled);
        site->SetUseReCaptcha(c.recaptcha);
        site->SetReCaptchaPubKey("rc-key");
        site->SetUseTurnstile(c.turnstile);
        site->SetTurnstilePubKey("ts-key");
        const QString html = generate();
        EXPECT_TRUE(html.contains(c.expected)) << html.toStdString();
        EXPECT_TRUE(gen->FGP_DocCodeJs.contains(c.script)) << gen->FGP_DocCodeJs.toStdString();
        // Picks the rows with the built-in picture code in publish mode. The nocaptcha row is left
        // out because it has reCAPTCHA on.
        if (c.enabled && !c.recaptcha && !c.turnstile && QLatin1String(c.mode) == "publish") {
            // The address stays out of the page until the code is right.
            EXPECT_FALSE(html.contains("me@x.org"));
            EXPECT_TRUE(html.contains("method=\"post\" action=\"\" ENCTYPE"));
            // The word CAPTCHA in the markup is only a placeholder; this line of the ready script
            // replaces it with the result of scapchk once the page has loaded.
            EXPECT_TRUE(gen->FGP_DocReadyJs.contains(
                "$(\"#capform-p1\").replaceWith(scapchk(\"input-medium\",\"capform-p1\",false));"));
        }
        // Only the nocaptcha row starts like this. Its expected text stops at the opening quote,
        // as the code is computed by the site and cannot be written in the table.
        if (QByteArrayView(c.expected).startsWith("<input type=\"hidden\" name=\"isrv-nrc\"")) {
            // The code names this form alone and says nothing of the administrator's password.
            EXPECT_TRUE(html.contains(
                QStringLiteral("name=\"isrv-nrc\" value=\"") +
                site->CounterCode(QStringLiteral("nrc:"), QStringLiteral("p1")) + u'"'))
                << html.toStdString();
        }
        EXPECT_EQ(problems(html), QStringList());
    }
}

TEST_F(FormTest, Buttons_ResetMarginFollowsTheWritingDirection)
{
    const QString reset = "<showresetbutton>1</showresetbutton><submitbtntitle>Go &lt;now&gt;"
                          "</submitbtntitle>";
    // The gap between the buttons is a margin on the side where the reset button follows: right
    // when text runs left to right, left when it runs the other way.
    for (const bool rtl : {false, true}) {
        openForm(reset);
        site->FML_IsRTL = rtl;
        setMode("publish");
        const QString html = generate();
        // Comparing the end of the markup also fixes the order: submit button, reset button, end
        // of the form.
        EXPECT_TRUE(html.endsWith(QStringLiteral("<div class=\"form-actions\"><button "
                                                 "type=\"submit\" class=\"btn btn-primary\" "
                                                 "id=\"Fsbp1\" style=\"margin-%1:1em\" >Go "
                                                 "&lt;now&gt;</button><button type=\"reset\" "
                                                 "class=\"btn\">Reset</button></div></form>")
                                      .arg(rtl ? "left" : "right")))
            << html.toStdString();
    }
}

TEST_F(FormTest, Validation_RunsAgainstTheFieldsOfThePage)
{
    // One field for each kind of check, and three special ones: Bad has an expression that does
    // not compile, so its check has to be left out; Pw asks for a second entry; and Extra, with
    // uid f1, is required only while the switch More shows it.
    const QString fields = Fields(
        Field("<label>Name</label><required>1</required><validator><minlen>2</minlen>"
              "<maxlen>5</maxlen></validator><append2subject>1</append2subject>") +
        Field("<label>Mail</label><validator><type>email</type></validator>"
              "<usemailasexp>1</usemailasexp>") +
        Field("<label>Age</label><required>1</required><validator><type>numeric</type>"
              "</validator>") +
        Field("<label>Code</label><validator><type>custom</type><regexp>[A-Z]{2}\\d\"</regexp>"
              "<regexp_errmsg>Like AB1\"</regexp_errmsg><regexp_ignorecase>1</regexp_ignorecase>"
              "</validator>") +
        Field("<label>Bad</label><validator><type>custom</type><regexp>([</regexp>"
              "<regexp_errmsg>never</regexp_errmsg></validator>") +
        Field("<label>Pw</label><confirmed>1</confirmed>") +
        Field("<type>choicelist</type><label>Pick</label><required>1</required>"
              "<list>a\r\nb\r\nc</list>") +
        Field("<type>choicelist</type><label>One</label><required>1</required><radiolist>1"
              "</radiolist><list>x\r\ny</list>") +
        Field("<type>onoff</type><label>More</label><subfields>f1=1</subfields>") +
        Field("<label>Extra</label><required>1</required>", "f1") +
        Field("<type>confirm</type><label>Agree</label><required>1</required>"));
    openForm(fields);
    site->SetEncryptEmails(true);
    const QString html = generate();
    EXPECT_EQ(problems(html), QStringList());
    // The end anchor is added by the generator, as the stored expression has none, and the quote
    // is escaped for the attribute.
    EXPECT_TRUE(html.contains("pattern=\"[A-Z]{2}\\d&quot;$\""));
    EXPECT_TRUE(gen->FGP_DocReadyJs.contains("initSwitch_more();"));

    // Passes all checks while extra is hidden. f2mcfpw is the second entry for pw, pick_1 to
    // pick_3 are the boxes of one list, and the radio group one is an array. The code is in lower
    // case and passes only because its field ignores case.
    const QJsonObject valid{{"name", "Ann"},
                            {"mail", "a@b.org"},
                            {"age", "42"},
                            {"code", "ab1\""},
                            {"bad", "x"},
                            {"pw", "s"},
                            {"f2mcfpw", "s"},
                            {"pick_1", false},
                            {"pick_2", true},
                            {"pick_3", false},
                            {"one", QJsonArray{false, true}},
                            {"more", false},
                            {"extra", ""},
                            {"agree", true}};
    // Changes one value in a copy, so that a failing case has a single cause and valid stays as it
    // is for the others.
    const auto with = [&valid](const char *name, const QJsonValue &value) {
        QJsonObject o = valid;
        o[name] = value;
        return o;
    };
    const QString code = gen->FGP_DocCodeJs;
    const struct
    {
        const char *what;
        QJsonObject fields;
        // Fields not listed are visible. Leaving extra out makes it count as required, and as it
        // is empty in valid, that case has to fail.
        QStringList hidden;
        const char *alert; // null: passes
        // Null expects no focus: after a pass, for box and radio groups, where the alert alone
        // names the field, and for the consent.
        const char *focus;
    } cases[] = {
        {"valid, the switched field hidden", valid, {"extra"}, nullptr, nullptr},
        {"required", with("name", ""), {"extra"}, "Name The field is required.", "name"},
        {"too short",
         with("name", "A"),
         {"extra"},
         "Name The field must hold at least 2 characters.",
         "name"},
        {"too long",
         with("name", "Annabel"),
         {"extra"},
         "Name The field must not hold more than 5 characters.",
         "name"},
        {"optional e-mail left empty", with("mail", ""), {"extra"}, nullptr, nullptr},
        {"bad e-mail",
         with("mail", "abc"),
         {"extra"},
         "Mail The field must hold a valid e-mail address.",
         "mail"},
        {"numeric", with("age", "4x"), {"extra"}, "Age The field may only hold digits.", "age"},
        {"custom",
         with("code", "a1"),
         {"extra"},
         "Code The field is not written in the expected form. Like AB1\"",
         "code"},
        {"confirmation",
         with("f2mcfpw", "t"),
         {"extra"},
         "Pw The two entries are not the same.",
         "f2mcfpw"},
        {"no box ticked", with("pick_2", false), {"extra"}, "Pick The field is required.", nullptr},
        {"no radio chosen",
         with("one", QJsonArray{false, false}),
         {"extra"},
         "One The field is required.",
         nullptr},
        {"switched field shown", valid, {}, "Extra The field is required.", "extra"},
        {"consent", with("agree", false), {"extra"}, nullptr, nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const FormRun run = RunValidation(code, "validateForm_p1", c.fields, c.hidden);
        ASSERT_EQ(run.error, "");
        // The consent is handled differently from the other checks: the form is not sent, but no
        // alert appears; the error text agree_err beside the switch is shown instead.
        const bool consent = QLatin1String(c.what) == "consent";
        if (c.alert) {
            EXPECT_EQ(run.alerts, QStringList{c.alert});
            EXPECT_EQ(run.result, QJsonValue(false));
        } else {
            EXPECT_EQ(run.alerts, QStringList());
            EXPECT_EQ(run.result, QJsonValue(!consent));
        }
        EXPECT_EQ(run.focused, c.focus ? QStringList{c.focus} : QStringList());
        EXPECT_EQ(run.shownErrors, consent ? QStringList{"agree_err"} : QStringList());
        // After a pass the copied values are compared too. Name is marked for the subject, so the
        // stub's "Subject" becomes "Subject Ann", and the visitor's address goes unchanged to
        // f2memailc_exp, the member that belongs to f2memailc.
        if (!c.alert && !consent) {
            EXPECT_EQ(run.values.value("f2msubj").toString(),
                      "Subject " + c.fields.value("name").toString());
            EXPECT_EQ(run.values.value("f2memailc_exp").toString(),
                      c.fields.value("mail").toString());
        }
    }
}

TEST_F(FormTest, FormatFieldAlert_FillsTheMessage)
{
    openForm("");
    // The last argument fills the number in the message; -1 is passed for messages that have none.
    EXPECT_EQ(FormatFieldAlert(*topic, "Form field minimum size alert", "Name", 3),
              "Name The field must hold at least 3 characters.");
    // An alert cannot show a link, so the placeholder for the privacy policy comes out as plain
    // words here, unlike in the markup of a consent field.
    EXPECT_EQ(FormatFieldAlert(*topic, "Privacy policy agreement", "", -1),
              "I agree that the data of this form is stored and used as described in the "
              "privacy policy.");
    // Quotes are removed from the label, not escaped.
    EXPECT_EQ(FormatFieldAlert(*topic, "Form field required alert", "say \"hi\"", -1),
              "say hi The field is required.");
}

TEST_F(FormTest, DateFields_CheckConvertAndSetUpThePicker)
{
    // When has a relative lower limit, -0-7, which ends up as seven days before today, and a
    // default 3/4/24 that is completed to 03/04/2024. Stay allows one day, written as a span of 0,
    // because the span counts the days after the first. Trip has 0 days, which sets no span, and a
    // lower limit that does not fit the notation and has to be dropped.
    openForm(Fields(
        Field("<label>When</label><validator><type>datefr</type></validator>"
              "<defaultvalue>3/4/24</defaultvalue><daterange><mindate>-0-7</mindate>"
              "<maxdate>25/12/2030</maxdate><showweek>1</showweek></daterange>") +
        Field("<label>Stay</label><required>1</required><validator><type>daterangeus</type>"
              "</validator><daterange><maxdays>1</maxdays></daterange>") +
        Field("<label>Trip</label><validator><type>daterangefr</type></validator>"
              "<daterange><maxdays>0</maxdays><mindate>+1);alert(1)//+0</mindate></daterange>")));
    // Day first, so the upper limit 25/12/2030 is a valid date.
    site->SetUserDateFormat("dd/mm/yyyy");
    const QString html = generate();
    EXPECT_EQ(problems(html), QStringList());
    EXPECT_TRUE(html.contains("id=\"when\" value=\"03/04/2024\" maxlength=\"2000\" "
                              "class=\"input-xxlarge\" autocomplete=\"off\">"))
        << html.toStdString();
    // The range field is readonly, so it is filled through the picker and not by typing; the
    // single date above has no such attribute.
    EXPECT_TRUE(html.contains("id=\"stay\" value=\"\" maxlength=\"2000\" class=\"input-xxlarge\" "
                              "required data-required=\"1\" autocomplete=\"off\" readonly>"));
    const QString &ready = gen->FGP_DocReadyJs;
    EXPECT_TRUE(ready.contains("$(\"#when\").daterangepicker({singleDatePicker:true,"
                               "showWeekNumbers:true,minDate:moment().subtract(7,\"days\")."
                               "format(\"L\"),maxDate:\"25/12/2030\",locale:{"))
        << ready.toStdString();
    EXPECT_TRUE(ready.contains("applyLabel:\"OK\",cancelLabel:\"Cancel\"},autoUpdateInput:false,"
                               "showDropdowns:true});$(\"#when\").on(\"apply.daterangepicker\","
                               "function(e,p){$(this).val(p.startDate.format(\"L\"));});"));
    EXPECT_TRUE(ready.contains("$(\"#stay\").daterangepicker({maxSpan:{\"days\":0},locale:"));
    // Undoes the look of a readonly field, so that Stay does not appear switched off although a
    // click opens its picker.
    EXPECT_TRUE(ready.contains("$(\"#stay\").addClass(\"enabled\").css({\"background\":\"#fff\","
                               "\"cursor\":\"default\"});"));
    // locale follows the opening brace at once, which shows that neither a span nor a lower limit
    // was written for Trip.
    EXPECT_TRUE(ready.contains("$(\"#trip\").daterangepicker({locale:{"));
    EXPECT_FALSE(ready.contains("alert"));

    // The stub validDate refuses "1.2", and the run ends with this first bad field: Stay would
    // need validDateRange, which this run does not define. The stub answers DD.MM.YY, so the
    // four-digit year in the alert comes from the generated code.
    const FormRun bad = RunValidation(gen->FGP_DocCodeJs, "validateForm_p1",
                                      {{"when", "1.2"}, {"stay", "x"}, {"trip", ""}});
    ASSERT_EQ(bad.error, "");
    EXPECT_EQ(bad.alerts, QStringList{"When The field must hold a date written DD.MM.YYYY."});
    // The range functions are defined in front of the code, because the harness has stubs for
    // single dates only. Their different prefixes show which conversion a field went through.
    const FormRun good = RunValidation(
        "function validDateRange(){return '';}function converDateRangeToUserFormat(v){return "
        "'range:'+v;}" +
            gen->FGP_DocCodeJs,
        "validateForm_p1", {{"when", "03/04/2024"}, {"stay", "s"}, {"trip", "t"}});
    ASSERT_EQ(good.error, "");
    EXPECT_EQ(good.result, QJsonValue(true));
    // After a pass the fields are left with the converted text, so that is what the browser would
    // send.
    EXPECT_EQ(good.values.value("when").toString(), "converted:03/04/2024");
    EXPECT_EQ(good.values.value("stay").toString(), "range:s");
}

TEST_F(FormTest, DateFields_AUsSiteReadsItsFixedLimitsMonthFirst)
{
    openForm(Fields(Field("<label>When</label><validator><type>dateus</type></validator>"
                          "<daterange><maxdate>3/4/2030</maxdate></daterange>")));
    site->SetUserDateFormat("mm/dd/yyyy");
    generate();
    // The 4th of March, in the order of the picker's own format.
    const bool pickerMonthFirst = site->ReadLocDateFormat(QString()).startsWith(u'm');
    // Read day first, 3/4/2030 would be the 3rd of April and would print as the other of these two
    // texts. The order of the picker's format must be known to tell a right reading from a wrong
    // one.
    const QString march4 = pickerMonthFirst ? "03/04/2030" : "04/03/2030";
    EXPECT_TRUE(gen->FGP_DocReadyJs.contains("maxDate:\"" + march4 + "\""))
        << gen->FGP_DocReadyJs.toStdString();
}

TEST_F(FormTest, HostileStoredTexts_StayText)
{
    // One text stands in label, hint, default, expression, message and width at once; a single
    // arg() call fills all the places, since they share the same number.
    const QString fieldText =
        "<label>%1</label><hint><text>%1</text></hint><defaultvalue>%1</defaultvalue>"
        "<required>1</required><confirmed>1</confirmed><append2subject>1</append2subject>"
        "<validator><type>custom</type><regexp>%1</regexp><regexp_errmsg>%1</regexp_errmsg>"
        "</validator><width><mode>custom</mode><value>%1</value></width>";
    for (const HostileValue &h : HostileValues()) {
        for (const char *action : {"mailto", "custom", "i-service"}) {
            SCOPED_TRACE(std::string(h.what) + " " + action);
            // Escaped so that the topic still parses; reading the XML gives the raw value back to
            // the generator.
            const QString v = h.value.toHtmlEscaped();
            // One field for each kind that handles stored texts in its own way, because the value
            // reaches different places in each: attributes, script strings, list entries, numbers
            // or date limits.
            const QString fields =
                Field(fieldText.arg(v)) +
                Field(QStringLiteral("<type>popuplist</type><label>%1</label><list>%1\r\nb</list>"
                                     "<required>1</required>")
                          .arg(v)) +
                Field(QStringLiteral("<type>choicelist</type><label>%1</label><list>%1</list>"
                                     "<required>1</required>")
                          .arg(v)) +
                Field(QStringLiteral("<type>onoff</type><label>%1</label><onoff_msg>%1"
                                     "</onoff_msg><required>1</required>")
                          .arg(v)) +
                Field(QStringLiteral("<type>confirm</type><label>%1</label><confirm_msg>%1"
                                     "</confirm_msg><required>1</required>")
                          .arg(v)) +
                Field(QStringLiteral("<type>range</type><label>%1</label><min>%1</min><max>%1"
                                     "</max><defval>%1</defval>")
                          .arg(v)) +
                Field(QStringLiteral("<type>color</type><label>%1</label><defcolor>%1"
                                     "</defcolor>")
                          .arg(v)) +
                Field(QStringLiteral("<type>file</type><label>%1</label><acceptedfiles>%1"
                                     "</acceptedfiles><maxuploadfiles>2</maxuploadfiles>")
                          .arg(v)) +
                Field(QStringLiteral("<type>label</type><label>%1</label>").arg(v)) +
                Field(QStringLiteral("<label>%1</label><validator><type>datefr</type>"
                                     "</validator><daterange><maxdate>%1</maxdate><mindate>%1"
                                     "</mindate></daterange>")
                          .arg(v));
            openForm(Fields(fields,
                            QStringLiteral("<submit><action>%2</action><emailaddress>%1"
                                           "</emailaddress><subject>%1</subject><userscript><url>%1"
                                           "</url></userscript><returnurl>%1</returnurl></submit>"
                                           "<submitbtntitle>%1</submitbtntitle><showresetbutton>1"
                                           "</showresetbutton><resetbtntitle>%1</resetbtntitle>"
                                           "<mandatory_marker>1</mandatory_marker>")
                                .arg(v, action)));
            // Without these three settings the page under test would shrink: the stored action
            // would be overruled, the upload field would show only its notice, and the captcha
            // code would be missing.
            site->SetUseISForm2mailForTopics(false);
            site->SetUseISFormFiles(true);
            site->SetEnableCaptcha(true);
            const QString html = generate();
            EXPECT_EQ(problems(html), QStringList()) << html.toStdString();
            EXPECT_FALSE(html.contains("href=\"javascript:", Qt::CaseInsensitive));
            EXPECT_FALSE(html.contains("action=\"javascript:", Qt::CaseInsensitive));
            // With the captcha on, the target is written into the script and not into the tag, so
            // it has to be looked for here as well.
            EXPECT_FALSE(gen->FGP_DocCodeJs.contains("objForm.action=\"javascript:"));
        }
    }
}

TEST_F(FormTest, PageScripts_AreExact)
{
    EXPECT_EQ(GetFieldVisibleScript(),
              "function isFieldVisible(x){var p=null;if(x&&$(x))p=$(x).parent().parent();"
              "return(p&&p.is(\":visible\"));}");
    // The long script is pinned by its start, its end and its length together, not by its full
    // text.
    EXPECT_TRUE(GetShowHideFormFieldsScript().startsWith(
        "function showHideFormfields(x,on,s){var p=$(x);if(!p)return;var bShow=($(x).data("
        "\"checked\")==\"show\"&&on)||"));
    EXPECT_TRUE(GetShowHideFormFieldsScript().endsWith(
        "p=p.parent().parent();if(cft)p=p.parent();if(p)p.hide(s);}}}}"));
    // Any edit that changes the length of the script needs a new number here.
    EXPECT_EQ(GetShowHideFormFieldsScript().size(), 800);
    const MarkupReport report = CheckMarkup("<script>" + GetFieldVisibleScript() +
                                            GetShowHideFormFieldsScript() + "</script>");
    ASSERT_TRUE(report.ran) << report.error.toStdString();
    EXPECT_EQ(report.problems, QStringList());
}

TEST_F(FormTest, Frame_PlacesTheFormOfAParagraph)
{
    open(Topic("page", {},
               Item(Para("p1", "<form used=\"yes\"><formfields><formfield><label>A</label>"
                               "</formfield></formfields></form>"))),
         "publish");
    // This test opens the topic itself, so it has to switch the captcha off as openForm() does.
    site->SetEnableCaptcha(false);
    // Goes through the paragraph frame and not straight to the form generator, so the form element
    // is marked as used, unlike in the tests above.
    const QString html = GenerateBrick(*gen, *topic, para("p1"));
    EXPECT_TRUE(html.contains("<form class=\" form-vertical\"")) << html.toStdString();
    EXPECT_TRUE(html.contains("</form>"));
    EXPECT_TRUE(gen->FGP_DocCodeJs.startsWith("function validateForm_p1(objForm){"));
}

TEST_F(FormTest, Validators_AcceptAndRefuse)
{
    const struct
    {
        const char *type;
        // Accepted although less common: a leading zero among digits, a sign and an exponent in a
        // decimal, dots and a hyphen in an e-mail address, a query in a web address.
        const char *good;
        // A near miss for each type: a blank among letters and digits, a decimal comma, a mail
        // domain without a dot, a web address without a scheme, and 24:00, one minute past the
        // last valid time.
        const char *bad;
        const char *alert;
    } cases[] = {
        {"alphabetic", "Abc", "Ab1", "V The field may only hold letters."},
        {"alphanumeric", "Ab1", "Ab 1", "V The field may only hold letters and digits."},
        {"numeric", "0123", "1.5", "V The field may only hold digits."},
        {"decimal", "-1.5e3", "1,5", "V The field must hold a decimal number."},
        {"email", "a.b-c@d.example.org", "a@b", "V The field must hold a valid e-mail address."},
        {"url", "https://x.org/a?b=1", "x.org", "V The field must hold a valid web address."},
        {"time", "23:59", "24:00", "V The field must hold a time written HH:MM."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        openForm(Fields(Field(
            QStringLiteral("<label>V</label><validator><type>%1</type></validator>").arg(c.type))));
        generate();
        // The field is not required, so the empty value in the middle must pass for every type.
        for (const char *value : {c.good, "", c.bad}) {
            SCOPED_TRACE(value);
            const FormRun run =
                RunValidation(gen->FGP_DocCodeJs, "validateForm_p1", {{"v", value}});
            ASSERT_EQ(run.error, "");
            // Compares pointers, not texts, which works because the loop takes the pointer from
            // the row itself.
            EXPECT_EQ(run.alerts, value == c.bad ? QStringList{c.alert} : QStringList());
        }
    }
}

TEST_F(FormTest, HostileParagraphUid_NamesNoScript)
{
    // Read as XML, the uid holds a quote, a bracket and a semicolon, which would end a string and
    // a call if it were copied into a script as it stands.
    open(Topic("page", {},
               Item(Para("p&quot;);alert(1);//", "<form><formfields><formfield><label>A</label>"
                                                 "<type>file</type></formfield></formfields>"
                                                 "<submit><action>mailto</action></submit>"
                                                 "</form>"))),
         "publish");
    site->SetUseISForm2mail(false);
    site->SetUseISFormFiles(true);
    site->SetEnableCaptcha(true);
    // Taken by its place in the topic, not by its uid as para() would.
    TXMLTag *p = topic->Item_GetAllItems().first()->FindTag("brickvals.brickval");
    const QString html = BrickVal_GenerateForm(*gen, *topic, p);
    // Only the letters and digits of the uid are kept, giving palert1. The function and the button
    // must use the same reduced name, or the page could not connect them.
    EXPECT_TRUE(gen->FGP_DocCodeJs.contains("function validateForm_palert1(objForm){"));
    EXPECT_TRUE(html.contains("id=\"Fsbpalert1\""));
    EXPECT_EQ(problems(html), QStringList());
}

// A confirmation text is the language's own: a language without one gets the site's advice
// message, never the main language's text.
TEST_F(FormTest, ConfirmText_IsTheLanguagesOwn)
{
    // The suffix on the element name marks a language's own text; the element without a suffix
    // belongs to the main language.
    const QString both = QStringLiteral(
        "<confirm_msg>Main words</confirm_msg><confirm_msg-fr>Mots</confirm_msg-fr>");
    const QString mainOnly = QStringLiteral("<confirm_msg>Main words</confirm_msg>");
    // An element that is present but empty still counts as the language's own text, unlike one
    // that is absent.
    const QString emptyOwn =
        QStringLiteral("<confirm_msg>Main words</confirm_msg><confirm_msg-fr></confirm_msg-fr>");
    const QString emptyText = QStringLiteral("<label></label>");
    const struct
    {
        const char *suffix;
        QString stored;
        QString shown;
        // Texts that must not appear. Each row names the text of the other language, so a mix of
        // the two is caught even when the right text is present.
        QStringList hidden;
    } cases[] = {
        {"", both, "Main words", {"Mots"}},
        {"-fr", both, "Mots", {"Main words"}},
        // The advice message: neither the main language's text nor an empty one.
        {"-fr", mainOnly, "", {"Main words", emptyText}},
        // A stored empty text stays empty.
        {"-fr", emptyOwn, emptyText, {"Main words"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.suffix + c.stored.toStdString());
        openForm(Fields(Field(QStringLiteral("<type>confirm</type><label>Ok</label>") + c.stored)));
        // Selects the language whose elements are read; it has to be set after opening and before
        // the page is generated.
        site->FML_LangISO639Ext = QLatin1String(c.suffix);
        setMode("publish");
        const QString html = generate();
        EXPECT_TRUE(html.contains(c.shown)) << html.toStdString();
        for (const QString &hidden : c.hidden)
            EXPECT_FALSE(html.contains(hidden)) << hidden.toStdString();
    }
}

} // namespace uqxParaForm_test
