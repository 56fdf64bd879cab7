// Tests of what the form panel shows of a form: the rows of its fields, the sentence on where
// its data go, its consent mark, and the consent dialog's status and answer.
#include "editor/paragraph/uqxFormFieldList.h"

#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxParaFormPreset.h"
#include "model/uqxSite.h"

#include "support/SiteBuildFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace uqxFormFieldList_test {

// Gives each test an opened build site and a way to parse markup written in the test itself. The
// tests hand the parsed elements to free functions such as FormFieldRow, FormSubmitHint and
// FormConsentMark and compare the texts, icon numbers and marks they return with fixed values.
// Some results also depend on site settings, so those tests set them just before the call.
class FormFieldListTest : public SiteBuildTest
{
protected:
    void SetUp() override
    {
        SiteBuildTest::SetUp();
        site = openBuildSite();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can
        // dereference site without checking it.
        ASSERT_TRUE(site);
    }
    // An element parsed from its markup, kept for the test.
    TXMLTag *parse(const QString &markup)
    {
        // Each element sits behind its own unique_ptr, so the raw pointers handed out stay valid
        // when a later parse makes the vector reallocate. The reference is used only until the
        // next emplace_back.
        auto &element = elements.emplace_back(std::make_unique<TXMLTag>());
        // An ASSERT would not compile here, because it returns without a value and this function
        // returns a pointer. After bad markup the test is marked as failed but runs on.
        EXPECT_TRUE(element->ParseXML(markup));
        return element.get();
    }

    std::unique_ptr<TQxSite> site;
    // Owns what parse returns. Callers must not delete those pointers, and they last as long as
    // the fixture object, that is, for one test.
    std::vector<std::unique_ptr<TXMLTag>> elements;
};

TEST_F(FormFieldListTest, EachKindHasItsTypeTextAndIcon)
{
    // Each row holds the markup that follows the label, then the expected type text and icon
    // number. For example, input with height 3 gives "Long message" and icon 1, while height 1
    // gives "Short text" and icon 0. The suffix " (Hidden)" is added to the text but leaves the
    // icon as it was.
    const struct
    {
        const char *inner, *type;
        // A position in FormFieldIconNames. 0 goes with short texts, but also with the custom
        // check and with a kind that has no type text, such as slider.
        int icon;
    } cases[] = {
        {"<type>label</type>", "Label", 10},
        {"<type>input</type><validator><type>alphabetic</type></validator>", "Alphabetic text", 0},
        {"<type>input</type><validator><type>numeric</type></validator>", "Numeric", 6},
        {"<type>input</type><validator><type>decimal</type></validator>", "Decimal", 7},
        {"<type>input</type><validator><type>email</type></validator>", "Email", 5},
        {"<type>input</type><validator><type>datefr</type></validator>", "Date", 8},
        {"<type>input</type><validator><type>daterangeus</type></validator>", "Date range", 16},
        {"<type>input</type><validator><type>time</type></validator>", "Time", 8},
        {"<type>input</type><validator><type>uploadfile</type></validator>", "Upload file", 13},
        {"<type>input</type><validator><type>custom</type></validator>", "Custom", 0},
        // The password outranks the height; a stored check of another kind counts as none.
        {"<type>input</type><password>1</password><height>3</height>", "Password", 12},
        {"<type>input</type><validator><type>url</type></validator><height>1</height>",
         "Short text", 0},
        {"<type>input</type><height>3</height>", "Long message", 1},
        // A field without type or height is a one-line text.
        {"", "Short text", 0},
        {"<type>input</type><hidden>1</hidden>", "Short text (Hidden)", 0},
        {"<type>input</type><height>2</height><hidden>1</hidden>", "Long message (Hidden)", 1},
        {"<type>file</type><hidden>1</hidden>", "Attached files (Hidden)", 13},
        // Other kinds never say hidden.
        {"<type>range</type><hidden>1</hidden>", "Range", 11},
        {"<type>color</type>", "Color", 14},
        {"<type>confirm</type>", "Confirm", 15},
        {"<type>onoff</type>", "On/Off", 17},
        {"<type>popuplist</type>", "Popup list", 4},
        {"<type>choicelist</type><radiolist>1</radiolist>", "Single selection list", 2},
        {"<type>choicelist</type>", "Multiple selection list", 3},
        {"<type>slider</type>", "", 0},
    };
    for (const auto &c : cases) {
        // Adds the row's markup to a failure message; without it the shared assertions would not
        // tell which row failed.
        SCOPED_TRACE(c.inner);
        const TQxFormFieldRow row =
            FormFieldRow(*site, parse(u"<formfield><label>F</label>"_s +
                                      QString::fromUtf8(c.inner) + u"</formfield>"_s));
        EXPECT_EQ(row.TypeText, QString::fromUtf8(c.type));
        EXPECT_EQ(row.Icon, c.icon);
        // value() returns an empty string for a number that has no entry, so this fails when a row
        // is given an icon without a name.
        EXPECT_FALSE(FormFieldIconNames().value(row.Icon).isEmpty());
    }
    // The highest icon number in the rows is 17, so numbering from 0 takes 18 names. A new icon
    // means changing this number too.
    EXPECT_EQ(FormFieldIconNames().size(), 18);
    // No row above yields icon 9, so its name would otherwise go unchecked.
    EXPECT_EQ(FormFieldIconNames().value(9), u"web"_s);
    EXPECT_EQ(FormFieldIconNames().value(13), u"paperclip"_s);
}

TEST_F(FormFieldListTest, CaptionsFallBackToNoLabelAndOnOffFieldsShowTheirText)
{
    // An empty, a blank and a missing label all end in the placeholder. For a switch onoff_msg
    // wins over the label, yet an empty onoff_msg falls back to it: label L with an empty message
    // gives L, not the placeholder.
    const struct
    {
        const char *field, *caption;
    } cases[] = {
        {"<formfield><label>Name</label></formfield>", "Name"},
        {"<formfield><label/></formfield>", "<no label>"},
        {"<formfield><label>   </label></formfield>", "<no label>"},
        {"<formfield/>", "<no label>"},
        {"<formfield><type>onoff</type><label>L</label><onoff_msg>I agree</onoff_msg>"
         "</formfield>",
         "I agree"},
        {"<formfield><type>onoff</type><label>L</label><onoff_msg/></formfield>", "L"},
        // Only switches show their text.
        {"<formfield><type>input</type><label>L</label><onoff_msg>M</onoff_msg></formfield>", "L"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        EXPECT_EQ(FormFieldRow(*site, parse(QString::fromUtf8(c.field))).Caption,
                  QString::fromUtf8(c.caption));
    }
}

TEST_F(FormFieldListTest, DateAndFileFieldsAreFound)
{
    // One field matches each question: an input with a date range check, and a field of kind file.
    // A range thus counts as a date just as a single date would have to.
    const TXMLTag *form = parse(
        u"<form><formfields><formfield><type>input</type><validator><type>daterangefr</type>"
        "</validator></formfield><formfield><type>file</type></formfield></formfields></form>"_s);
    EXPECT_TRUE(FormHasDateField(form));
    EXPECT_TRUE(FormHasFileField(form));
    // A date check on another kind is no date field.
    const TXMLTag *other =
        parse(u"<form><formfields><formfield><type>popuplist</type><validator>"
              "<type>dateus</type></validator></formfield></formfields></form>"_s);
    // The check here is dateus, but the kind is popuplist, so the answer shows that the field's
    // kind is looked at as well as its check.
    EXPECT_FALSE(FormHasDateField(other));
    EXPECT_FALSE(FormHasFileField(other));
    // A null form is accepted and reads as a form without date fields.
    EXPECT_FALSE(FormHasDateField(nullptr));
    // A form without a formfields element yields an empty list, so callers can loop over the
    // result directly.
    EXPECT_TRUE(FormFields(parse(u"<form/>"_s)).isEmpty());
}

TEST_F(FormFieldListTest, TheSentenceSaysWhereTheDataGo)
{
    // The fallback address for forms that carry none or a blank one. It has to be set before the
    // first hint is asked for, since the first two rows expect it in their sentence.
    site->SetOrderFormEmail(u"owner@example.org"_s);
    const QString owner =
        u"The form data will be sent to owner@example.org. Please verify carefully its "
        "correctness otherwise you will never receive any form data."_s;
    // Expected for the address "me@". An address that is filled in but invalid is reported, not
    // quietly replaced by the site's own address.
    const QString noEmail = u"No valid email was defined yet to send the form data. Click on "
                            "the \"Form settings\" button."_s;
    const struct
    {
        const char *what;
        bool form2mail, forTopics;
        QString form;
        QString text;
        // True in the two rows where the data have no usable destination: the bad address and the
        // custom action without a URL.
        bool warning;
    } cases[] = {
        // Without the form-to-mail service every form is sent by the visitor's mail program.
        {"mailto without address", false, false, u"<form/>"_s, owner, false},
        {"mailto blank address", false, false,
         u"<form><submit><emailaddress>  </emailaddress></submit></form>"_s, owner, false},
        {"mailto own address", false, false,
         u"<form><submit><emailaddress> me@example.com </emailaddress></submit></form>"_s,
         u"The form data will be sent to me@example.com. Please verify carefully its "
         "correctness otherwise you will never receive any form data."_s,
         false},
        {"mailto bad address", false, false,
         u"<form><submit><emailaddress>me@</emailaddress></submit></form>"_s, noEmail, true},
        {"service", true, true, u"<form/>"_s,
         u"The form data will be sent thru the \"form to email\" i-service."_s, false},
        {"custom with address", true, false,
         u"<form><submit><action>custom</action><userscript><url> https://x.test/f.php "
         "</url></userscript></submit></form>"_s,
         u"The form data will be sent to the URL:  \"https://x.test/f.php\"."_s, false},
        {"custom without address", true, false,
         u"<form><submit><action>custom</action></submit></form>"_s,
         u"Configure the form data submission mode by clicking the \"Form settings\" button."_s,
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one site, so both settings are written for each of them; otherwise a row
        // would run with the values left by the one before.
        site->SetUseISForm2mail(c.form2mail);
        site->SetUseISForm2mailForTopics(c.forTopics);
        const TQxFormSubmitHint hint = FormSubmitHint(*site, parse(c.form));
        EXPECT_EQ(hint.Text, c.text);
        EXPECT_EQ(hint.Warning, c.warning);
    }
}

TEST_F(FormFieldListTest, TheConsentMarkFollowsTheSiteTheStatusAndTheConsentField)
{
    // A confirm field marked as required is what counts as consent here. AppendFormConsentField
    // writes the same two values, so a field added by it fits this pattern.
    const QString consent = u"<formfield><type>confirm</type><required>1</required></formfield>"_s;
    // The inputs rank in a fixed order. With the site rule off, both rows give Help, even with a
    // status and a consent field. With it on, a stored ok or ko decides, so ko gives Warning
    // although the field is there. With auto or no status, the presence of the consent field
    // decides.
    const struct
    {
        const char *what;
        bool comply;
        QString status, fields;
        TQxFormConsentMark mark;
    } cases[] = {
        {"rule off, declared", false, u"ok"_s, consent, TQxFormConsentMark::Help},
        {"rule off, nothing", false, QString(), QString(), TQxFormConsentMark::Help},
        {"declared compliant", true, u"ok"_s, QString(), TQxFormConsentMark::Compliant},
        {"detected", true, QString(), consent, TQxFormConsentMark::Compliant},
        {"detected, declared not", true, u"ko"_s, consent, TQxFormConsentMark::Warning},
        {"nothing", true, u"auto"_s, QString(), TQxFormConsentMark::Warning},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        site->SetComplyToGDPR(c.comply);
        // An empty status leaves the gdpr_status element out, so those rows stand for a form that
        // was never given a status rather than for one with an empty value.
        const QString status =
            c.status.isEmpty() ? QString() : u"<gdpr_status>"_s + c.status + u"</gdpr_status>"_s;
        // FormConsentMark takes the paragraph element and finds the form inside it, so the form is
        // wrapped in a brickval.
        TXMLTag *brick = parse(u"<brickval><form used=\"yes\">"_s + status + u"<formfields>"_s +
                               c.fields + u"</formfields></form></brickval>"_s);
        EXPECT_EQ(FormConsentMark(*site, brick), c.mark);
    }
}

TEST_F(FormFieldListTest, TheConsentDialogOpensOnTheStatusAndItsAnswerIsStored)
{
    // The common ending of several dialog texts. It stands alone for a status that is none of
    // auto, ok and ko, as in the "maybe" row.
    const QString base = u"Nevertheless, if you want to, you may select an action below to "
                         "change the status of this form."_s;
    // ok and ko tell which answer the dialog starts on. With auto it follows detection: ok when
    // detected, ko when not. A stored ok or ko overrides that, and an unknown status selects
    // neither. The text changes as well when the stored status contradicts the detection.
    const struct
    {
        bool detected;
        const char *status;
        QString text;
        bool ok, ko;
    } opened[] = {
        {true, "auto",
         u"Zanvo has detected your form as compliant to the GDPR, therefore no other action "
         "should be needed."_s,
         true, false},
        {true, "ok",
         u"Zanvo has detected your form as compliant to the GDPR, therefore no other action "
         "should be needed."_s,
         true, false},
        {true, "ko", u"This form was saved as not compliant to the GDPR.\r\n"_s + base, false,
         true},
        {false, "auto",
         u"Zanvo has not detected your form as compliant to the GDPR but you may change the "
         "status of this form by applying another action below."_s,
         false, true},
        {false, "ok",
         u"This form was saved as compliant to the GDPR but not detected like it by Zanvo.\r\n"_s +
             base,
         true, false},
        {true, "maybe", base, false, false},
    };
    for (const auto &c : opened) {
        SCOPED_TRACE(c.status);
        EXPECT_EQ(FormConsentState(c.detected, QString::fromLatin1(c.status)),
                  (TQxFormConsentState{c.text, c.ok, c.ko}));
    }

    // An answer that agrees with the detection is stored as auto, not as ok or ko. A detected form
    // saved as ko and answered ok therefore goes back to auto, while an undetected form answered
    // ok stores ok. If the current status already amounts to the answer, or no answer is given,
    // there is nothing to store.
    const struct
    {
        bool detected;
        const char *status;
        bool ok, ko;
        // No value means that the status stays untouched, which differs from storing an empty one.
        std::optional<QString> stored;
    } answered[] = {
        {false, "auto", true, false, u"ok"_s},     {true, "ko", true, false, u"auto"_s},
        {true, "auto", true, false, std::nullopt}, {true, "auto", false, true, u"ko"_s},
        {false, "ok", false, true, u"auto"_s},     {false, "auto", false, true, std::nullopt},
        {true, "ko", false, false, std::nullopt},
    };
    for (const auto &c : answered) {
        // The status alone would not identify a row, since auto occurs in several, so detection
        // and answer are added to the trace.
        SCOPED_TRACE(std::string(c.status) + (c.detected ? " detected" : "") +
                     (c.ok   ? " ok"
                      : c.ko ? " ko"
                             : ""));
        EXPECT_EQ(FormConsentNewStatus(c.detected, QString::fromLatin1(c.status), c.ok, c.ko),
                  c.stored);
    }
}

TEST_F(FormFieldListTest, TheConsentFieldIsAppendedLastWithTheAgreementAsText)
{
    TXMLTag *fields =
        parse(u"<formfields><formfield><label>Name</label></formfield></formfields>"_s);
    TXMLTag *field = AppendFormConsentField(*site, fields);
    ASSERT_TRUE(field);
    // Position 1 is right behind the existing Name field, which proves the new one was appended.
    // value() yields null when the position does not exist, so a missing field fails the check
    // instead of stopping the program.
    EXPECT_EQ(fields->FindTags(u"formfield"_s).value(1), field);
    EXPECT_EQ(field->ReadString(u"type"_s), u"confirm"_s);
    EXPECT_TRUE(field->ReadBool(u"required"_s));
    EXPECT_EQ(field->FindTags(u"confirmed"_s).size(), 2);
    const QString message = field->ReadString(u"confirm_msg"_s);
    // Without this, an empty advice text would let the comparison at the end pass with nothing on
    // either side.
    EXPECT_FALSE(message.isEmpty());
    EXPECT_FALSE(message.contains(u'\n'));
    EXPECT_EQ(field->FindTag(u"confirm_msg"_s)->Count(), 0);
    // The order of the replacements matters. The pair of carriage return and newline goes first
    // and becomes one {CRLF}; replacing single newlines first would leave a stray carriage return
    // before each mark.
    EXPECT_EQ(message, QString(site->GetAdviceMsg(14, false, false))
                           .replace(u"\r\n"_s, u"{CRLF}"_s)
                           .replace(u'\n', u"{CRLF}"_s));
}

TEST_F(FormFieldListTest, AnEmptyLabelLosesItsQuotesInTheQuestion)
{
    // The quotes are dropped for an empty label only. The list's placeholder is ordinary text to
    // this function and gets quoted, so the wording depends on whether the caller passes the raw
    // label or the caption shown in the row.
    EXPECT_EQ(FormFieldRemoveQuestion(u"Name"_s), u"Remove the field \"Name\" ?"_s);
    EXPECT_EQ(FormFieldRemoveQuestion(QString()), u"Remove the field ?"_s);
    EXPECT_EQ(FormFieldRemoveQuestion(u"<no label>"_s), u"Remove the field \"<no label>\" ?"_s);
}

} // namespace uqxFormFieldList_test
