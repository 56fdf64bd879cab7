/*
 * Writes the cart's order form script from a small template and compares what node evaluates it to
 * with the expected values and field rows. A test changes the shop in the fixture's `site`, then
 * has the script written, checked for syntax and read back as a `form` object and a `fields`
 * array. Settings and custom fields therefore have to be in place before the script is made, and
 * they stay in `site` until changed, so loops over cases set or clear what they depend on.
 * Expected rows are JSON arrays compared by position, which makes the column order part of what is
 * checked.
 */
#include "generator/site/uqxOrderFormScript.h"

#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/uqxGenerator.h"
#include "model/uqxSite.h"

#include "support/CartFixture.h"
#include "support/HostileValues.h"
#include "support/NodeScript.h"
#include "support/ZanvoTest.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>

using namespace Qt::StringLiterals;

namespace uqxOrderFormScript_test {

namespace {

// A stand-in for the order form template: the type words as the cart scripts define them (and
// one custom type a merchant's client code could define), every placeholder where a whole
// value stands, "%RTL_LANG%" twice.
const QString FormTemplate = uR"JS(var CIF_TYPE_LOGIN = "LOGIN", CIF_TYPE_EDIT = "EDIT",
  CIF_TYPE_MEMO = "MEMO", CIF_TYPE_LABEL = "LABEL", CIF_TYPE_COMBOBOX = "COMBOBOX",
  CIF_TYPE_LISTBOX = "LISTBOX", CIF_TYPE_ONOFF = "ONOFF", CIF_TYPE_RADIOBTN = "RADIOBTN",
  CIF_TYPE_CHECKBOX = "CHECKBOX", CIF_TYPE_COUNTRY = "COUNTRY",
  CIF_TYPE_COUNTRY_STATE = "COUNTRY_STATE", CIF_RADIOBTN_INLINE = "INLINE",
  signature = "SIGNATURE";
var form = {
  marker: %CI_USE_MANDATORY_FIELD_MARKER%,
  markerTitle: %CI_MANDATORY_FIELD_MARKER_TITLE%,
  ok: %CI_DATEPICKER_OK%,
  cancel: %CI_DATEPICKER_CANCEL%,
  emOn: %CI_EM_BLACKLIST_ENABLED%,
  em: %CI_EM_BLACKLIST%,
  emErr: %CI_EM_BLACKLIST_ERR%,
  ipOn: %CI_IP_BLACKLIST_ENABLED%,
  ip: %CI_IP_BLACKLIST%,
  ipErr: %CI_IP_BLACKLIST_ERR%,
  useCountry: %CI_USE_COUNTRY%,
  usePhone: %CI_USE_PHONE%,
  useEmail: %CI_USE_EMAIL%,
  otherAddress: %CBI_CHECKBOX_LBL%,
  billing: %CIF_BILLING_TITLE%,
  shipping: %CIF_SHIPPING_TITLE%,
  moreInfo: %CIF_MOREINFO_TITLE%,
  required: %CIF_REQUIRED_FIELD%,
  minSize: %CIF_MIN_SIZE_MSG%,
  maxSize: %CIF_MAX_SIZE_MSG%,
  size: %CIF_DEFAULT_FIELD_SIZE%,
  billingUsed: %CBI_FORM_USED%,
  billingOpened: %CBI_FORM_OPENED%,
  stateChange: %CBI_ENABLE_STATE_CHANGE%,
  termsUsed: %CIF_SALETERMS_USED%,
  termsBox: %CIF_SALETERMS_CHECKBOX%,
  termsMsg: %CIF_SALETERMS_MSG%,
  confirmLabel: %CIF_CONFIRM_LBL%,
  confirmMsg: %CIF_CONFIRM_MSG%,
  dateLang: %CIF_DATELANG%,
  rtl: [%RTL_LANG%, %RTL_LANG%],
  termsLabel: %CIF_SALETERMS_LBL%
};
var fields = [ %CI_FIELDS% ];
)JS"_s;

// The site messages the form reads, as a catalogue.
const QList<std::pair<QString, QString>> Messages = {
    {u"Customer email prompt"_s, u"E-mail"_s},
    {u"Customer company name prompt"_s, u"Company"_s},
    {u"Customer person title prompt"_s, u"Title"_s},
    {u"Customer first name prompt"_s, u"First name"_s},
    {u"Customer last name prompt"_s, u"Last name"_s},
    {u"Customer address prompt"_s, u"Address"_s},
    {u"Customer city prompt"_s, u"City"_s},
    {u"Customer postal code prompt"_s, u"Postal code"_s},
    {u"Customer country prompt"_s, u"Country"_s},
    {u"Customer phone prompt"_s, u"Phone"_s},
    {u"Customer fax prompt"_s, u"Fax"_s},
    {u"Customer comment label"_s, u"Comment"_s},
    {u"Form validation field prompt"_s, u"Please fill in this field."_s},
    {u"Form field person titles"_s, u"Mr.|Mrs.|Ms."_s},
    {u"Form field required alert"_s, u"{S} The field is required."_s},
    {u"Form field minimum size alert"_s, u"{S} At least {N} characters."_s},
    {u"Form field maximum size alert"_s, u"{S} At most {N} characters."_s},
    {u"Form field date format 1 alert"_s, u"{S} must be a date."_s},
    {u"Form field second time confirmation label"_s, u"{S} (again)"_s},
    {u"Form field second time confirmation alert"_s, u"{S} The two entries differ."_s},
    {u"OK button label"_s, u"OK"_s},
    {u"Cancel"_s, u"Cancel"_s},
    {u"Customer order email refused message"_s, u"No orders from {EMAIL}."_s},
    {u"Customer IP refused message"_s, u"No orders from {IP}."_s},
    {u"Customer shipping info checkbox label"_s, u"Deliver elsewhere"_s},
    {u"Billing information title"_s, u"Billing address"_s},
    {u"Shipping information title"_s, u"Shipping address"_s},
    {u"Add a comment prompt"_s, u"Add a comment:"_s},
    {u"Terms of sales confirmation"_s, u"Please accept the terms."_s},
    {u"Terms of sales confirmation text"_s, u"I accept the %QX-TOS% and the %QX-PRIVACY%."_s},
    {u"Terms of sales label"_s, u"terms of sale"_s},
    {u"Privacy policy (%QX-PRIVACY%)"_s, u"privacy policy"_s},
};

const QString Prompt = u"Please fill in this field."_s;

// Text that isn't valid JSON gives an empty array instead of an error, so a typo in an expected
// row shows up as a mismatch with the rows node returned.
QJsonArray JsonArray(const char *json)
{
    return QJsonDocument::fromJson(json).array();
}

// Holds the steps the tests share: `addField` and `clearFields` shape the shop, `makeScript`
// writes the script, `read` evaluates it, and `run` does both with the standard messages.
class OrderFormScriptTest : public CartTest
{
protected:
    void SetUp() override
    {
        CartTest::SetUp();
        // The skip returns from `SetUp` and keeps the test body from running, so no test gets as
        // far as a shop without the template below.
        if (!HaveNode())
            GTEST_SKIP() << "node is missing";
        putTemplate(u"qxsc.custform.js"_s, FormTemplate);
        openShop();
    }

    // A custom field of the order form with these values (dotted paths below "formfield").
    void addField(const QList<std::pair<QString, QString>> &values)
    {
        // The lookup has to give a tag even right after `clearFields` has deleted the list,
        // because its result is used unchecked. New fields go in as further children, and the rows
        // come out in the order of the calls.
        TXMLTag *field = site->FXMLData->FindTag(u"site.shopcart.order.form.formfields"_s, true)
                             ->AddChild(u"formfield"_s);
        // Flags and numbers are passed as text too, such as "1" for `required`, and a dotted path
        // such as `validator.type` reaches a value below the field's own tag.
        for (const auto &[path, value] : values)
            field->WriteString(path, value);
    }

    // Drops the whole list, so a loop that adds one field per case finds that field as the first
    // custom row.
    void clearFields() { site->FXMLData->DeleteTag(u"site.shopcart.order.form.formfields"_s); }

    // The catalogue above with one message changed.
    static QList<std::pair<QString, QString>> withMessage(const QString &id, const QString &text)
    {
        // Works on a copy, so the shared catalogue stays as it is for the other tests. An id that
        // isn't in the list changes nothing and raises no error.
        QList<std::pair<QString, QString>> messages = Messages;
        for (auto &[key, value] : messages)
            if (key == id)
                value = text;
        return messages;
    }

    // Writes the form script in mode with the site messages given (the catalogue above
    // otherwise) and checks that it parses; its text.
    QString makeScript(const QString &mode,
                       const QList<std::pair<QString, QString>> &messages = Messages)
    {
        // `gen` has to stay alive while the cart run below is in use, as the run is built on the
        // object it points to.
        auto gen = generation(mode);
        QString catalogue;
        // One "id=text" entry per line. A line break inside a text would cut the entry short, so
        // callers have to pass messages of a single line.
        for (const auto &[id, text] : messages)
            catalogue += id + u'=' + text + u"\r\n"_s;
        // Both catalogues get the same text, so the expected values don't depend on which of the
        // two a message is taken from.
        site->FML_LC_SiteUsr = catalogue;
        site->FML_LC_SiteDef = catalogue;
        TQxCartRun run(*gen);
        // The target folder is made here, before the call under test writes into it; `mkpath` also
        // succeeds when the folder is already there from an earlier case.
        QDir().mkpath(run.Folder);
        SaveCustomerFormData(run);
        // A syntax error is reported but doesn't stop the helper, so the text is still returned
        // and `read` can print it along with node's own error.
        const QString error = NodeSyntaxError(out() + u"_qxsc/qxsc.custform.js"_s);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();
        return cartFile(u"qxsc.custform.js"_s);
    }

    // The form's values and its field rows as node reads them.
    std::pair<QJsonObject, QJsonArray> read(const QString &script)
    {
        // Evaluating the script, instead of searching its text, checks what a browser would get:
        // escapes are resolved and type names have become their values. If node fails, the missing
        // values turn into an empty object and an empty array, so the comparisons that follow fail
        // without a crash.
        QString error;
        const QJsonArray values = NodeValues(script, {u"form"_s, u"fields"_s}, &error);
        EXPECT_TRUE(error.isEmpty()) << error.toStdString() << "\n" << script.toStdString();
        return {values.at(0).toObject(), values.at(1).toArray()};
    }

    // The usual way through: standard catalogue, publish mode unless told otherwise, and the site
    // as the test has left it.
    std::pair<QJsonObject, QJsonArray> run(const QString &mode = u"publish"_s)
    {
        return read(makeScript(mode));
    }

    // The rows after the built-in ones of a site at its defaults.
    static QJsonArray customRows(const QJsonArray &fields)
    {
        QJsonArray rows;
        // At default settings the built-in rows run from `email` at 0 to `notes` at 9, so custom
        // fields begin at 10. A test that switches a built-in field on or off can't use this
        // helper, as the offset would shift.
        for (qsizetype i = 10; i < fields.size(); ++i)
            rows.append(fields.at(i));
        return rows;
    }
};

TEST_F(OrderFormScriptTest, Defaults_BuiltInRowsInOrderAndFormValues)
{
    const auto [form, fields] = run();

    // Columns as the tests show them: 0 and 2 the id, 1 the label, 3 the type, 5 whether it is
    // required, 7 the validator, 8 the alert text or the choices, 9 the size, 10 the default, 11
    // the hint, 12 whether it is hidden. For fields with a choice, column 7 carries the prompt
    // when an answer is required. A size like "47;0;2000;4" lists width, least length, greatest
    // length and height.
    EXPECT_EQ(fields, JsonArray(R"([
 ["email","E-mail","email","LOGIN",true,true,false,"null","Please fill in this field.",47,"","",false],
 ["firstname","First name","firstname","EDIT",true,true,false,"","Please fill in this field.",47,"","",false],
 ["lastname","Last name","lastname","EDIT",true,true,false,"","Please fill in this field.",47,"","",false],
 ["address1","Address","address1","EDIT",true,true,false,"","Please fill in this field.",47,"","",false],
 ["address2","","address2","EDIT",true,false,false,"","Please fill in this field.",47,"","",false],
 ["city","City","city","EDIT",true,true,false,"","Please fill in this field.",47,"","",false],
 ["zip","Postal code","zip","EDIT",true,true,false,"","Please fill in this field.",7,"","",false],
 ["country","Country","country","COUNTRY",true,false,false,"","Please fill in this field.",47,"","",false],
 ["state","","state","COUNTRY_STATE",true,false,false,"","Please fill in this field.",47,"","",false],
 ["notes","Comment","notes","MEMO",false,false,false,"","Please fill in this field.","47;0;2000;4","","",false]
])"));

    // JSON keeps types apart, so a flag written as the string "false" or a size written as "47"
    // would fail here. `markerTitle` is the required alert without its leading "{S} ", while
    // `required` keeps that mark. The two `rtl` entries show that a placeholder used twice is
    // replaced in both places.
    QJsonObject expected = QJsonDocument::fromJson(R"J({
  "marker": false, "markerTitle": "The field is required.", "ok": "OK", "cancel": "Cancel",
  "emOn": false, "em": "", "emErr": "No orders from {EMAIL}.",
  "ipOn": false, "ip": "", "ipErr": "No orders from {IP}.",
  "useCountry": true, "usePhone": false, "useEmail": true,
  "otherAddress": "Deliver elsewhere", "billing": "Billing address",
  "shipping": "Shipping address", "moreInfo": "Add a comment:",
  "required": "{S} The field is required.", "minSize": "{S} At least {N} characters.",
  "maxSize": "{S} At most {N} characters.", "size": 47,
  "billingUsed": false, "billingOpened": false, "stateChange": true,
  "termsUsed": true, "termsBox": true, "termsMsg": "Please accept the terms.",
  "confirmLabel": "{S} (again)", "confirmMsg": "{S} The two entries differ.",
  "dateLang": "", "rtl": [false, false]
})J")
                               .object();
    // The links open the terms page in the page's pop-up.
    expected.insert(u"termsLabel"_s,
                    u"I accept the <a href='_tos.html?qxtheme=no' class='tos cboxElement' "
                    u"rel='nofollow'>terms of sale</a> and the <a href='_tos.html?qxtheme=no' "
                    u"class='tos cboxElement' rel='nofollow'>privacy policy</a>."_s);
    // Comparing the whole object also catches a key that is missing or left over, which checks of
    // single values would let through.
    EXPECT_EQ(form, expected) << QJsonDocument(form).toJson().toStdString();
}

TEST_F(OrderFormScriptTest, BuiltInFields_FollowTheirSettings)
{
    site->SetOrderFormCompanyRequired(true);
    site->SetOrderFormPhoneRequired(true);
    site->SetOrderFormPhoneMandatory(true);
    site->SetOrderFormFaxRequired(true);
    site->SetOrderFormCountryRequired(false);
    site->SetOrderFormNotes(false);
    // With the terms off, both flags are expected to be false and the caption empty, although the
    // catalogue still holds its text.
    site->FXMLData->WriteBool(u"site.tos.enabled"_s, false);
    const auto [form, fields] = run();

    QStringList ids;
    for (const QJsonValue &row : fields)
        ids << row.toArray().at(0).toString();
    // Optional rows have fixed places: company right after the e-mail, phone and fax after the
    // postal code. Switching the country off removes the state row along with it, and switching
    // the notes off removes the last row.
    EXPECT_EQ(ids,
              QStringList({u"email"_s, u"company"_s, u"firstname"_s, u"lastname"_s, u"address1"_s,
                           u"address2"_s, u"city"_s, u"zip"_s, u"phone"_s, u"fax"_s}));
    // Row 8 is the phone only because company is on and country is off in this test. Its size is
    // the plain number 20, not a list of limits.
    EXPECT_EQ(fields.at(8), JsonArray(R"(["phone","Phone","phone","EDIT",true,true,false,"",
        "Please fill in this field.",20,"","",false])"));
    EXPECT_EQ(fields.at(9).toArray().at(9), 20);
    EXPECT_EQ(form.value(u"useCountry"_s), false);
    EXPECT_EQ(form.value(u"usePhone"_s), true);
    EXPECT_EQ(form.value(u"moreInfo"_s), u""_s);
    EXPECT_EQ(form.value(u"termsUsed"_s), false);
    EXPECT_EQ(form.value(u"termsBox"_s), false);
    EXPECT_EQ(form.value(u"termsLabel"_s), u""_s);
}

TEST_F(OrderFormScriptTest, PersonTitles_DefaultToTheFirstOnlyWhenNotRequired)
{
    // With several titles and no obligation, the first one is preselected in column 10. A required
    // title starts empty and puts the prompt in column 7, so the customer has to choose. A list of
    // one, "Dr.", gets no default even when it isn't required.
    const struct
    {
        bool mandatory;
        const char *titles;
        const char *row;
    } cases[] = {
        {false, "Mr.|Mrs.|Ms.",
         R"(["title","Title","title","RADIOBTN",true,false,false,"","Mr.|Mrs.|Ms.","INLINE",
             "Mr.","",false])"},
        {true, "Mr.|Mrs.|Ms.",
         R"(["title","Title","title","RADIOBTN",true,true,false,"Please fill in this field.",
             "Mr.|Mrs.|Ms.","INLINE","","",false])"},
        {false, "Dr.",
         R"(["title","Title","title","RADIOBTN",true,false,false,"","Dr.","INLINE","","",
             false])"},
    };
    site->SetOrderFormPersonTitleRequired(true);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.titles + std::string(c.mandatory ? " required" : ""));
        site->SetOrderFormPersonTitleMandatory(c.mandatory);
        // The titles come from a site message, not from a setting of the field, so each case needs
        // a catalogue of its own.
        const auto [form, fields] = read(makeScript(
            u"publish"_s, withMessage(u"Form field person titles"_s, QString::fromUtf8(c.titles))));
        // Row 1, as the title follows the e-mail directly while the company field is off.
        EXPECT_EQ(fields.at(1), JsonArray(c.row));
    }
}

TEST_F(OrderFormScriptTest, CustomFieldIds_AvoidTakenIdsAndTakeTheMarkedOne)
{
    // Ids come from the label in lower case: "Email" meets the built-in `email` and becomes
    // `email2`, the next one `email3`. A name in double brackets is used instead and leaves the
    // label, so "Notes ((  My Id  ))" gives `my_id` and "Notes". "3 colours" gets an underscore in
    // front of its digit, an accent is dropped, and an empty label or empty brackets fall back to
    // `field`.
    for (const char *label : {"Email", "Email", "Your phone ((phone))", "3 colours",
                              "Notes ((  My Id  ))", "", "(())", "Café"})
        addField({{u"label"_s, QString::fromUtf8(label)}});
    const auto [form, fields] = run();

    QJsonArray got;
    for (const QJsonValue &row : customRows(fields)) {
        const QJsonArray r = row.toArray();
        // Column 9 is kept because the id affects it: the field marked `phone` gets size 20 like
        // the built-in one, while the others have the general "47;0;2000".
        got.append(QJsonArray{r.at(0), r.at(1), r.at(2), r.at(9)});
    }
    EXPECT_EQ(got, JsonArray(R"([
        ["email2", "Email", "email2", "47;0;2000"],
        ["email3", "Email", "email3", "47;0;2000"],
        ["phone", "Your phone", "phone", 20],
        ["_3colours", "3 colours", "_3colours", "47;0;2000"],
        ["my_id", "Notes", "my_id", "47;0;2000"],
        ["field", "", "field", "47;0;2000"],
        ["field2", "", "field2", "47;0;2000"],
        ["cafe", "Café", "cafe", "47;0;2000"]
    ])"));
}

TEST_F(OrderFormScriptTest, CustomFieldKinds_GiveTheirRows)
{
    // A label is text only, so it has no id. Its markup is kept, its quotes survive the trip and
    // its line break becomes "<br>".
    addField({{u"type"_s, u"label"_s},
              {u"label"_s, u"Please <b>note</b>: \"x\"\r\nnext"_s},
              {u"hint.text"_s, u"h"_s}});
    addField({{u"type"_s, u"onoff"_s},
              {u"label"_s, u"Agree"_s},
              {u"onoff_msg"_s, u"Yes\r\nreally"_s},
              {u"required"_s, u"1"_s}});
    // This list is stored with text markers and the ones below without; both have to end up as
    // plain choices joined by "|".
    addField({{u"type"_s, u"popuplist"_s},
              {u"label"_s, u"Colour"_s},
              {u"list"_s, AddTextMarkers(u"Red\r\nGreen"_s)}});
    // `radiolist` decides between RADIOBTN and CHECKBOX for the same stored type. Column 9 then
    // holds the number of columns, 3 here and 1 for the next field, which stores none.
    addField({{u"type"_s, u"choicelist"_s},
              {u"label"_s, u"Size"_s},
              {u"radiolist"_s, u"1"_s},
              {u"listcolumns"_s, u"3"_s},
              {u"list"_s, u"S\r\nM\r\nL"_s},
              {u"required"_s, u"1"_s}});
    addField({{u"type"_s, u"choicelist"_s}, {u"label"_s, u"Extras"_s}, {u"list"_s, u"A\r\nB"_s}});
    // The height of 4 turns the input into a MEMO, and with the lengths 2 and 80 its size reads
    // "47;2;80;4". The numeric validator is passed on as a regular expression, the e-mail one
    // further down by its name.
    addField({{u"label"_s, u"Count"_s},
              {u"height"_s, u"4"_s},
              {u"validator.type"_s, u"numeric"_s},
              {u"validator.minlen"_s, u"2"_s},
              {u"validator.maxlen"_s, u"80"_s},
              {u"defaultvalue"_s, u"12"_s},
              {u"hidden"_s, u"1"_s}});
    addField({{u"label"_s, u"Mail"_s}, {u"validator.type"_s, u"email"_s}});
    addField({{u"label"_s, u"Amount"_s}, {u"validator.type"_s, u"decimal"_s}});
    addField({{u"type"_s, u"confirm"_s}, {u"label"_s, u"Mail"_s}});
    addField({{u"type"_s, u"range"_s}, {u"label"_s, u"Range"_s}});
    // The type is written as a bare name that the script resolves, which is why the template's
    // variable `signature` yields "SIGNATURE". The two types after it can't stand as a name, one
    // for its punctuation and one as a reserved word, so they become EDIT and the script still
    // parses.
    addField({{u"type"_s, u"signature"_s}, {u"label"_s, u"Sign"_s}});
    addField({{u"type"_s, u"x);alert(1);//"_s}, {u"label"_s, u"Odd"_s}});
    addField({{u"type"_s, u"function"_s}, {u"label"_s, u"Word"_s}});
    const auto [form, fields] = run();

    EXPECT_EQ(customRows(fields), JsonArray(R"([
 ["","Please <b>note</b>: \"x\"<br>next","","LABEL",false,false,false,"","",47,"","h",false],
 ["agree","Agree","agree","ONOFF",false,true,false,"Please fill in this field.","Yes<br>really",null,"","",false],
 ["colour","Colour","colour","COMBOBOX",false,false,false,"","Red|Green",47,"","",false],
 ["size","Size","size","RADIOBTN",false,true,false,"Please fill in this field.","S|M|L",3,"","",false],
 ["extras","Extras","extras","CHECKBOX",false,false,false,"","A|B",1,"","",false],
 ["count","Count","count","MEMO",false,false,false,"/^[0-9]*$/","Please fill in this field.","47;2;80;4","12","",true],
 ["mail","Mail","mail","EDIT",false,false,false,"email","Please fill in this field.","47;0;2000","","",false],
 ["amount","Amount","amount","EDIT",false,false,false,"/^[+-]?\\d+(\\.\\d+)?(e[-+]?\\d+)?$/","Please fill in this field.","47;0;2000","","",false],
 ["range","Range","range","EDIT",false,false,false,"","Please fill in this field.",47,"","",false],
 ["sign","Sign","sign","SIGNATURE",false,false,false,"","Please fill in this field.",47,"","",false],
 ["odd","Odd","odd","EDIT",false,false,false,"","Please fill in this field.",47,"","",false],
 ["word","Word","word","EDIT",false,false,false,"","Please fill in this field.",47,"","",false]
])"));
    // The confirmation field took an id of its own although it has no row.
    EXPECT_EQ(customRows(fields).at(8).toArray().at(0), u"range"_s);
}

TEST_F(OrderFormScriptTest, DateFields_CarryThePickerOptionsAsTheirDefault)
{
    // Column 10 carries the picker's options in place of a default, so the stored "tomorrow"
    // doesn't appear: week flag, earliest date, latest date and, for ranges, a number. A `maxdays`
    // of 8 gives 7, none gives -2. In relative limits the first number counts years and the second
    // days: "+0+1" adds one day, "-1-0" takes off one year. Fixed dates are brought to the user's
    // format, so "3/4/30" becomes "03/04/2030".
    const struct
    {
        const char *kind;
        const char *userFormat;
        std::vector<std::pair<const char *, const char *>> more;
        const char *defaultColumn;
        int size;
        const char *validator;
    } cases[] = {
        {"datefr", "dd/mm/yyyy", {{"defaultvalue", "tomorrow"}}, "0||", 10, "date"},
        {"daterangefr",
         "dd/mm/yyyy",
         {{"daterange.showweek", "1"}, {"daterange.maxdays", "8"}},
         "1|||7",
         23,
         "daterange"},
        {"daterangeus", "mm/dd/yyyy", {}, "0|||-2", 23, "daterange"},
        {"datefr",
         "dd/mm/yyyy",
         {{"daterange.mindate", "+0+1"}, {"daterange.maxdate", "-1-0"}},
         "0|moment().add(1,'days').format('L')|moment().subtract(1,'years').format('L')",
         10,
         "date"},
        {"datefr",
         "dd/mm/yyyy",
         {{"daterange.mindate", "3/4/30"}, {"daterange.maxdate", "25.12.2030"}},
         "0|03/04/2030|25/12/2030",
         10,
         "date"},
        {"dateus",
         "mm/dd/yyyy",
         {{"daterange.mindate", "12/25/2030"}},
         "0|12/25/2030|",
         10,
         "date"},
        // A stored limit never reaches the client as code, nor splits the column.
        {"datefr",
         "dd/mm/yyyy",
         {{"daterange.mindate", "+1+0);alert(1)//"},
          {"daterange.maxdate", "moment().add(1,'days').format('L');alert(1)"}},
         "0||",
         10,
         "date"},
        {"datefr", "dd/mm/yyyy", {{"daterange.maxdate", "1|2"}}, "0||", 10, "date"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.defaultColumn);
        // Without this the fields of earlier cases would stay in front, and row 0 below would
        // still be the first case's.
        clearFields();
        site->SetUserDateFormat(QString::fromUtf8(c.userFormat));
        QList<std::pair<QString, QString>> values = {
            {u"label"_s, u"When: exactly"_s}, {u"validator.type"_s, QString::fromUtf8(c.kind)}};
        for (const auto &[path, value] : c.more)
            values.append({QString::fromUtf8(path), QString::fromUtf8(value)});
        addField(values);
        const auto [form, fields] = run();
        const QJsonArray row = customRows(fields).at(0).toArray();
        EXPECT_EQ(row.at(10), QString::fromUtf8(c.defaultColumn));
        EXPECT_EQ(row.at(9), c.size);
        EXPECT_EQ(row.at(7), QString::fromUtf8(c.validator));
        // The field's name is put into this alert when the script is written, whereas the required
        // alert goes out with "{S}" still in it. The colon of "When: exactly" is dropped on the
        // way, though the stored label has it.
        EXPECT_EQ(row.at(8), u"When exactly must be a date."_s);
    }
}

TEST_F(OrderFormScriptTest, BlockLists_OnlyInPublishForTheOrderService)
{
    const struct
    {
        const char *mode;
        const char *action;
        const char *emails;
        bool on;
        const char *emailList;
        const char *ipList;
    } cases[] = {
        {"publish", "order2mail", "Spam@Example.com\r\nx@y.z", true, "|spam@example.com|x@y.z|",
         "|10.0.0.1|10.0.0.2|"},
        {"preview", "order2mail", "Spam@Example.com\r\nx@y.z", false, "|spam@example.com|x@y.z|",
         "|10.0.0.1|10.0.0.2|"},
        {"publish", "", "a@b.c", true, "|a@b.c|", "|10.0.0.1|10.0.0.2|"},
        {"publish", "script", "a@b.c", false, "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.action);
        site->FXMLData->WriteString(u"site.shopcart.order.submit.action"_s,
                                    QString::fromUtf8(c.action));
        site->SetOrderFormEmailBlacklist(QString::fromUtf8(c.emails));
        site->SetOrderFormIPBlacklist(u"10.0.0.1\r\n10.0.0.2"_s);
        const auto [form, fields] = run(QString::fromUtf8(c.mode));
        // The refusal messages depend on the action alone, so preview has them too, even with the
        // flag off.
        const bool service = QLatin1String(c.action) != "script";
        EXPECT_EQ(form.value(u"emOn"_s), c.on);
        EXPECT_EQ(form.value(u"ipOn"_s), c.on);
        EXPECT_EQ(form.value(u"em"_s), QString::fromUtf8(c.emailList));
        EXPECT_EQ(form.value(u"ip"_s), QString::fromUtf8(c.ipList));
        EXPECT_EQ(form.value(u"emErr"_s), service ? u"No orders from {EMAIL}."_s : u""_s);
        EXPECT_EQ(form.value(u"ipErr"_s), service ? u"No orders from {IP}."_s : u""_s);
    }
    // An empty list stays off in publish.
    site->FXMLData->WriteString(u"site.shopcart.order.submit.action"_s, u"order2mail"_s);
    // A single space counts as empty: it gives no list at all, not one with a blank entry, and so
    // the flag stays off in a mode and with an action that would otherwise turn it on.
    site->SetOrderFormEmailBlacklist(u" "_s);
    const auto [form, fields] = run();
    EXPECT_EQ(form.value(u"emOn"_s), false);
    EXPECT_EQ(form.value(u"em"_s), u""_s);
}

TEST_F(OrderFormScriptTest, MakePipeList)
{
    // Entries stand between bars, with one at each end, so "a" becomes "|a|". Blank text gives an
    // empty string, not bare bars. A line break at the end of other text counts as one more, empty
    // entry: "a\r\n" gives "|a||".
    const struct
    {
        const char *text;
        const char *list;
    } cases[] = {
        {"", ""},          {" \r\n ", ""}, {"a", "|a|"}, {"a@b.c\r\nd@e.f", "|a@b.c|d@e.f|"},
        {"a\r\n", "|a||"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MakePipeList(QString::fromUtf8(c.text)), QString::fromUtf8(c.list));
    }
}

// Stored texts and site messages come back from node as they were stored (line breaks of
// fields as "<br>", of lists as "|"), whatever they hold: none ends its literal, and a value
// holding a placeholder's name keeps it.
TEST_F(OrderFormScriptTest, HostileValues_ComeBackUnchanged)
{
    QList<HostileValue> values = HostileValues();
    // Replacing placeholders one after another over the whole text would expand these names inside
    // a value already filled in. With this value the test notices that.
    values.append({"placeholder names", u"%CI_FIELDS% %RTL_LANG% %CIF_SALETERMS_LBL%"_s});
    for (const HostileValue &hostile : values) {
        SCOPED_TRACE(hostile.what);
        // The value as the site document keeps it (its lone line breaks as CR LF).
        site->FXMLData->WriteString(u"site.scratch"_s, hostile.value);
        // Expectations are built from the value read back, not from the original, because storing
        // it may already change its line breaks.
        const QString v = site->FXMLData->ReadString(u"site.scratch"_s);
        // Site messages are one line each.
        QString message = v;
        // The pair goes first, so that CR LF becomes one space; replacing the single characters
        // first would leave two.
        message.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
        QString shown = v;
        shown.replace(u"\r\n"_s, u"<br>"_s);

        clearFields();
        site->SetOrderFormEmailBlacklist(v);
        site->SetOrderFormIPBlacklist(v);
        // The order of these five fields fixes the indexes used below: text input, list, switch,
        // label, date.
        addField({{u"label"_s, v}, {u"hint.text"_s, v}, {u"defaultvalue"_s, v}});
        addField({{u"type"_s, u"popuplist"_s}, {u"label"_s, u"List"_s}, {u"list"_s, v}});
        addField({{u"type"_s, u"onoff"_s}, {u"label"_s, u"Switch"_s}, {u"onoff_msg"_s, v}});
        addField({{u"type"_s, u"label"_s}, {u"label"_s, v}});
        // The name in brackets gives the field a fixed id whatever the value holds, and it is cut
        // from the label together with the space before it.
        addField({{u"label"_s, v + u" ((d))"_s}, {u"validator.type"_s, u"datefr"_s}});
        QList<std::pair<QString, QString>> messages;
        for (const auto &[id, text] : Messages) {
            // The terms text gets a placeholder for the link, without which the caption would hold
            // no anchor to check. The two alerts get "{S}" so that both ways of treating the mark,
            // keeping it and filling it in, meet the awkward values.
            if (id == u"Terms of sales confirmation text")
                messages.append({id, message + u" %QX-TOS%"_s});
            else if (id == u"Form field required alert" || id == u"Form field date format 1 alert")
                messages.append({id, u"{S} "_s + message});
            else
                messages.append({id, message});
        }
        const auto [form, fields] = read(makeScript(u"publish"_s, messages));

        // These messages have to arrive word for word. `markerTitle` belongs here because the "{S}
        // " added above is taken off again, while `required` keeps it and is checked by itself.
        for (const char *key : {"markerTitle", "ok", "cancel", "emErr", "ipErr", "otherAddress",
                                "billing", "shipping", "moreInfo", "minSize", "maxSize", "termsMsg",
                                "confirmLabel", "confirmMsg"})
            EXPECT_EQ(form.value(QLatin1String(key)), message) << key;
        EXPECT_EQ(form.value(u"required"_s).toString(), u"{S} "_s + message);
        // `MakePipeList` has a test of its own, so it can supply the expected list here. Only the
        // e-mail list is put in lower case; the IP list keeps its letters as stored.
        EXPECT_EQ(form.value(u"em"_s).toString(), MakePipeList(v).toLower().trimmed());
        EXPECT_EQ(form.value(u"ip"_s).toString(), MakePipeList(v).trimmed());
        // The caption links the terms with their own caption, no escape left in it.
        const QString caption = form.value(u"termsLabel"_s).toString();
        // The caption starts with the message text and ends with a link whose own text is the same
        // message, so both places where a text enters the markup are covered.
        EXPECT_TRUE(caption.startsWith(message + u" <a href='"_s)) << caption.toStdString();
        EXPECT_TRUE(caption.endsWith(u"rel='nofollow'>"_s + message + u"</a>"_s))
            << caption.toStdString();

        const QJsonArray custom = customRows(fields);
        // Fatal, unlike the checks around it, because the rows below are read by index; a missing
        // row ends the test here.
        ASSERT_EQ(custom.size(), 5);
        const QJsonArray input = custom.at(0).toArray();
        EXPECT_EQ(input.at(1).toString(), shown);
        EXPECT_EQ(input.at(8).toString(), message);
        EXPECT_EQ(input.at(10).toString(), shown);
        EXPECT_EQ(input.at(11).toString(), shown);
        // `replace` changes the string it is called on, so a copy is used and `v` stays intact for
        // the checks that follow. Choices are joined without the outer bars that block lists have.
        EXPECT_EQ(custom.at(1).toArray().at(8).toString(), QString(v).replace(u"\r\n"_s, u"|"_s));
        EXPECT_EQ(custom.at(2).toArray().at(8).toString(), shown);
        EXPECT_EQ(custom.at(3).toArray().at(1).toString(), shown);
        // The date alert names the field by its label without its first colon.
        const QJsonArray date = custom.at(4).toArray();
        // Cutting the bracketed id also trims the label, so blanks at either end of the value are
        // gone from this row, unlike in the first field, which keeps them.
        QString label = v.trimmed();
        EXPECT_EQ(date.at(1).toString(), QString(label).replace(u"\r\n"_s, u"<br>"_s));
        // Only the first colon goes: "a:b:c" would be named "ab:c" in the alert. Column 1, checked
        // just before, still has them all.
        const qsizetype colon = label.indexOf(u':');
        if (colon >= 0)
            label.remove(colon, 1);
        EXPECT_EQ(date.at(8).toString(), label.replace(u"\r\n"_s, u"<br>"_s) + u' ' + message);
    }
}

} // namespace

} // namespace uqxOrderFormScript_test
