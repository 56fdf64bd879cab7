/*
 * Checks the model behind the form field editor: the text codecs for stored values, Load and Save
 * between a field element and TValues, the input checks and the captions. Load reads an element
 * without changing it and fills in defaults, while Save writes only what suits the kind of field
 * and the context it is given. Several tests therefore save, look at the raw stored text and load
 * again, because some values come back different from what was chosen. The codec, check and
 * caption tests need no site; the others share a fixture that opens an empty one.
 */
#include "settings/uqxFormField.h"

#include "SharedUni/sNKXML.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include "support/SiteFixture.h"
#include "support/ZanvoTest.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace uqxFormField_test {

using namespace Qt::StringLiterals;
using namespace QxFormField;
using TMode = TDateBound::TMode;

namespace {

// Gives the tests an open site and a detached form element to hang fields on. Fields made in one
// test stay side by side in the same form.
class FormFieldTest : public SiteTest
{
protected:
    void SetUp() override
    {
        SiteTest::SetUp();
        site = openSite(QString());
        ASSERT_TRUE(site);
    }
    // A field element of a form, read from its markup.
    TXMLTag *field(const QString &inner)
    {
        // The child is created first and then filled by parsing, so the form owns the element and
        // the returned pointer must not be deleted.
        TXMLTag *tag = form->AddChild(u"formfield"_s);
        EXPECT_TRUE(tag->ParseXML(u"<formfield>"_s + inner + u"</formfield>"_s));
        return tag;
    }
    // Must stay declared before form, whose initializer already uses it; members are initialized
    // in order of declaration.
    TXMLTag document;
    TXMLTag *form = document.AddChild(u"form"_s);
    // The values saved into an empty element, read back.
    TValues roundTrip(const TValues &v, TXMLTag *into, const TContext &c = {})
    {
        Save(*site, into, v, c);
        return Load(*site, into);
    }
    // Save and Load take the site as an argument, and SetUp stops the test if it could not be
    // opened.
    std::unique_ptr<TQxSite> site;
};

} // namespace

TEST(FormFieldCodecTest, ListIsStoredMarkedAndReadBackInAnyCase)
{
    // The separator follows the last item too, so reading must not turn it into an extra empty
    // item. Names in double brackets pass through untouched.
    const QString stored = StoreList({u"Red((R))"_s, u"Green((G))"_s});
    EXPECT_EQ(stored, u"¤¤START¤¤Red((R))¤¤CR¤¤Green((G))¤¤CR¤¤¤¤END¤¤"_s);
    EXPECT_EQ(ReadList(stored), (QStringList{u"Red((R))"_s, u"Green((G))"_s}));
    // Two separators in a row stand for an empty item in the middle, which is kept: a, empty, b.
    EXPECT_EQ(ReadList(u"¤¤start¤¤a¤¤cr¤¤¤¤cr¤¤b¤¤CR¤¤¤¤end¤¤"_s),
              (QStringList{u"a"_s, QString(), u"b"_s}));
    EXPECT_TRUE(ReadList(QString()).isEmpty());
}

TEST(FormFieldCodecTest, TablesReadUnknownCodesAsTheirFirstEntry)
{
    EXPECT_EQ(ValidatorIndex(u"email"_s), 5);
    EXPECT_EQ(ValidatorIndex(u"daterangefr"_s), 9);
    // This code belongs to the on/off list alone, so as a validator it counts as unknown and falls
    // back to 0.
    EXPECT_EQ(ValidatorIndex(u"uploadfile"_s), 0) << "only the on/off list names it";
    EXPECT_EQ(ValidatorIndex(u"bogus"_s), 0);
    EXPECT_EQ(ValidatorCaption(8), u"Date range (mm/dd/yyyy - mm/dd/yyyy)"_s);
    // Reading does not know xxlarge, although index 6 is stored as that code below. The round trip
    // therefore ends at index 0.
    for (const char *code : {"xxlarge", "", "huge"}) {
        EXPECT_EQ(WidthIndex(QString::fromLatin1(code)), 0) << code;
    }
    EXPECT_EQ(WidthIndex(u"custom"_s), kWidthCustom);
    EXPECT_EQ(WidthCodeToStore(TKind::Text, 6), u"xxlarge"_s);
    // A colour has no automatic width, so index 0 is stored as mini.
    EXPECT_EQ(WidthCodeToStore(TKind::Color, 0), u"mini"_s);
    EXPECT_EQ(KindOfType(u"choicelist"_s), TKind::ChoiceList);
    EXPECT_EQ(KindOfType(u"slider"_s), TKind::Text);
}

TEST(FormFieldCodecTest, DateBoundsRelativeAndFixed)
{
    struct Case
    {
        const char *stored;
        TMode mode;
        QChar yearSign;
        const char *years;
        QChar daySign;
        const char *days;
        const char *again;
    };
    // For fixed and empty bounds the signs and numbers are mere fillers, since the loop compares
    // them only in relative mode. In "+-" both numbers are missing and read as 0, so it is stored
    // again as "+0-0", not as it came.
    const Case cases[] = {
        {"-1-0", TMode::Relative, u'-', "1", u'-', "0", "-1-0"},
        {"+0+30", TMode::Relative, u'+', "0", u'+', "30", "+0+30"},
        // The days begin at the first "+" after the first character, else at the first "-".
        {"-2+5", TMode::Relative, u'-', "2", u'+', "5", "-2+5"},
        {"+-", TMode::Relative, u'+', "0", u'-', "0", "+0-0"},
        {"01/01/2099", TMode::Fixed, u'-', "", u'-', "", "01/01/2099"},
        {"", TMode::None, u'-', "", u'-', "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        const TDateBound bound = ParseDateBound(QString::fromLatin1(c.stored));
        EXPECT_EQ(bound.Mode, c.mode);
        if (c.mode == TMode::Relative) {
            EXPECT_EQ(bound.YearSign, c.yearSign);
            EXPECT_EQ(bound.Years, QLatin1String(c.years));
            EXPECT_EQ(bound.DaySign, c.daySign);
            EXPECT_EQ(bound.Days, QLatin1String(c.days));
        }
        // Storing the parsed bound again shows that a well-formed text survives unchanged.
        EXPECT_EQ(StoreDateBound(bound), QLatin1String(c.again));
    }
    // Typed numbers keep their digits only, four at most, so the stored form stays a bound.
    TDateBound typed;
    // From "1a2-3456" the digits 123456 remain and are cut to 1234. The inner minus must vanish,
    // or it would be taken for the start of the days. A blank number becomes 0.
    typed.Mode = TMode::Relative;
    typed.YearSign = u'+';
    typed.Years = u"1a2-3456"_s;
    typed.DaySign = u'-';
    typed.Days = u" "_s;
    EXPECT_EQ(StoreDateBound(typed), u"+1234-0"_s);
    EXPECT_EQ(DateNumberText(u"+30x"_s), u"30"_s);
}

TEST(FormFieldCodecTest, ShowAndHideList)
{
    // The answer has three states: shown, hidden, or not named at all. A caller must not treat a
    // missing uid as hidden.
    const QString stored = StoreSubfields({{u"uid1"_s, true}, {u"uid2"_s, false}});
    EXPECT_EQ(stored, u"uid1=1;uid2=0;"_s);
    EXPECT_EQ(SubfieldState(stored, u"uid1"_s), std::optional<bool>(true));
    EXPECT_EQ(SubfieldState(stored, u"uid2"_s), std::optional<bool>(false));
    // A state that is not a number still names the field, so it reads as hidden rather than as
    // missing.
    EXPECT_EQ(SubfieldState(u"a=x;"_s, u"a"_s), std::optional<bool>(false));
    EXPECT_EQ(SubfieldState(stored, u"uid3"_s), std::nullopt);
    EXPECT_EQ(SubfieldState(stored, QString()), std::nullopt);
}

TEST_F(FormFieldTest, MissingAndBadValuesReadTheirDefaults)
{
    // Both codes are present but unknown, and must read like missing ones.
    const auto text = field(u"<validator><type>bogus</type></validator><width><mode>huge</mode>"
                            u"</width>"_s);
    const TValues v = Load(*site, text);
    EXPECT_EQ(v.Kind, TKind::Text);
    EXPECT_EQ(v.ValidatorIndex, 0);
    EXPECT_EQ(v.WidthIndex, 0);
    // The editor's own defaults of a text field, not the generator's.
    EXPECT_EQ(v.WidthValue, u"150"_s);
    EXPECT_EQ(v.MaxLength, u"4000"_s);
    EXPECT_TRUE(v.Autocomplete);

    // The default width depends on the kind: 50 for a file field against 150 for a text field.
    const auto file = field(u"<type>file</type>"_s);
    const TValues f = Load(*site, file);
    EXPECT_EQ(f.FileSize, 200);
    EXPECT_EQ(f.WidthValue, u"50"_s);

    const auto color = field(u"<type>color</type>"_s);
    EXPECT_EQ(Load(*site, color).WidthIndex, 1) << "a colour reads \"mini\" when missing";

    // With nothing stored, a confirmation is required and takes its text from the site's own
    // messages.
    const auto confirm = field(u"<type>confirm</type>"_s);
    const TValues c = Load(*site, confirm);
    EXPECT_TRUE(c.Required);
    EXPECT_EQ(c.Message, site->GetAdviceMsg(14, false, false));

    // A minimum that is no number falls back to 0 just as a missing one would, without disturbing
    // the other two defaults.
    const auto range = field(u"<type>range</type><min>abc</min>"_s);
    const TValues r = Load(*site, range);
    EXPECT_EQ(r.RangeMin, 0);
    EXPECT_EQ(r.RangeMax, 10);
    EXPECT_EQ(r.RangeValue, 1);
}

TEST_F(FormFieldTest, LoadingAddsNothingToTheElement)
{
    // One element per kind, mostly with settings left out, since looking up a missing setting is
    // where an empty child could slip in.
    const char *const inners[] = {
        "<type>input</type><label>Name</label>",
        "<type>input</type><validator><type>daterangeus</type></validator>",
        "<type>popuplist</type><list>¤¤START¤¤a¤¤CR¤¤¤¤END¤¤</list>",
        "<type>choicelist</type>",
        "<type>label</type>",
        "<type>file</type>",
        "<type>range</type>",
        "<type>color</type>",
        "<type>confirm</type>",
        "<type>onoff</type><subfields>x=1;</subfields>",
    };
    for (const char *inner : inners) {
        SCOPED_TRACE(inner);
        // The list markers are not ASCII, so the text has to be decoded as UTF-8.
        const auto tag = field(QString::fromUtf8(inner));
        // Taken after parsing, so both sides of the comparison come from the same writer and
        // differ only if Load changed the element.
        const QString before = tag->GenerateXML();
        Load(*site, tag);
        EXPECT_EQ(tag->GenerateXML(), before);
    }
}

TEST_F(FormFieldTest, ConfirmMessageOfAnotherLanguageIsNotUsed)
{
    // The extension becomes part of the element name, so Load looks for confirm_msg-fr. The plain
    // confirm_msg is passed over and the site's default message is used instead.
    site->FML_LangISO639Ext = u"-fr"_s;
    const auto tag = field(u"<type>confirm</type><confirm_msg>I agree</confirm_msg>"_s);
    EXPECT_EQ(Load(*site, tag).Message, site->GetAdviceMsg(14, false, false));
    const auto own = field(u"<type>confirm</type><confirm_msg-fr>J'accepte</confirm_msg-fr>"_s);
    EXPECT_EQ(Load(*site, own).Message, u"J'accepte"_s);
}

TEST_F(FormFieldTest, SaveByKind)
{
    using QxSettings::GetText;
    using namespace QxElementRows;
    {
        SCOPED_TRACE("a range keeps nothing to require, confirm or hide");
        // The element starts with the three settings on, and the values ask for them as well. Save
        // must still remove the elements, not just write 0.
        const auto tag =
            field(u"<required>1</required><confirmed>1</confirmed><hidden>1</hidden>"_s);
        TValues v;
        v.Kind = TKind::Range;
        v.Required = v.Confirmed = v.Hidden = true;
        Save(*site, tag, v, {});
        EXPECT_EQ(tag->FindTag(u"required"_s), nullptr);
        EXPECT_EQ(tag->FindTag(u"confirmed"_s), nullptr);
        EXPECT_EQ(tag->FindTag(u"hidden"_s), nullptr);
        EXPECT_EQ(GetText(tag, kRowForm_FieldType), u"range"_s);
    }
    {
        SCOPED_TRACE("a colour stores \"mini\" for Automatic and reopens as Mini");
        TXMLTag *tag = field(QString());
        TValues v;
        v.Kind = TKind::Color;
        // Stored as mini, index 0 reads back as 1, the same index that a colour without any stored
        // width gets.
        v.WidthIndex = 0;
        EXPECT_EQ(roundTrip(v, tag).WidthIndex, 1);
        EXPECT_EQ(GetText(tag, kRowForm_FieldWidthMode), u"mini"_s);
        EXPECT_EQ(tag->FindTag(u"width.value"_s), nullptr) << "a colour stores no width value";
    }
    {
        SCOPED_TRACE("XXLarge is stored as xxlarge and reopens as Automatic");
        TXMLTag *tag = field(QString());
        TValues v;
        v.WidthIndex = 6;
        EXPECT_EQ(roundTrip(v, tag).WidthIndex, 0);
    }
    {
        SCOPED_TRACE("a date made from its preset may not be filled in by the browser");
        TXMLTag *tag = field(QString());
        TValues v;
        // Index 6 is the single date. Its maximum length is 10, the length of dd/mm/yyyy, whatever
        // the values ask for.
        v.ValidatorIndex = 6;
        // The preset overrules the ticked autocomplete on the next line, and the stored 0 then
        // keeps it off when the field is loaded.
        v.FromPreset = true;
        v.Autocomplete = true;
        Save(*site, tag, v, {});
        EXPECT_EQ(GetText(tag, kRowForm_FieldAutocomplete), u"0"_s);
        EXPECT_EQ(GetText(tag, kRowForm_FieldMaxLength), u"10"_s);
        EXPECT_FALSE(Load(*site, tag).Autocomplete);
    }
    {
        SCOPED_TRACE("a 0-day longest range stores none and reopens unticked with 7");
        TXMLTag *tag = field(QString());
        TValues v;
        // Index 8 is a date range, written as two dates of 10 characters with " - " between them:
        // 10 + 3 + 10 = 23.
        v.ValidatorIndex = 8;
        v.MaxDaysUsed = true;
        v.MaxDays = u"0"_s;
        const TValues back = roundTrip(v, tag);
        // Zero days cannot be a limit, so -1 is stored to mean none. Load turns that into an
        // unticked box with 7 as the suggested number.
        EXPECT_EQ(GetText(tag, kRowForm_FieldMaxDays), u"-1"_s);
        EXPECT_EQ(GetText(tag, kRowForm_FieldMaxLength), u"23"_s);
        EXPECT_FALSE(back.MaxDaysUsed);
        EXPECT_EQ(back.MaxDays, u"7"_s);
        v.MaxDays = u"12"_s;
        // Saved into the same element, so this also shows that a real limit replaces the earlier
        // -1.
        EXPECT_EQ(roundTrip(v, tag).MaxDays, u"12"_s);
    }
    {
        SCOPED_TRACE("a stored file size that the list lacks is kept");
        // A file field keeps its size limit in the same maxlen setting that a text field uses for
        // its length. A value outside the offered sizes must survive opening and saving without
        // being moved to a nearby one.
        const auto tag = field(u"<type>file</type><validator><maxlen>333</maxlen></validator>"_s);
        const TValues v = Load(*site, tag);
        Save(*site, tag, v, {});
        EXPECT_EQ(GetText(tag, kRowForm_FieldMaxLength), u"333"_s);
    }
    {
        SCOPED_TRACE("the e-mail options are written off unless offered");
        TXMLTag *tag = field(QString());
        TValues v;
        v.AppendToSubject = true;
        TContext c;
        c.Form2mail = true;
        // The tick alone is not enough: while the option is not offered, Save writes 0 over it.
        // The second save uses the same values and differs only in this flag.
        c.AllowAppend = false;
        Save(*site, tag, v, c);
        EXPECT_EQ(GetText(tag, kRowForm_FieldAppendToSubject), u"0"_s);
        c.AllowAppend = true;
        Save(*site, tag, v, c);
        EXPECT_EQ(GetText(tag, kRowForm_FieldAppendToSubject), u"1"_s);
    }
}

TEST_F(FormFieldTest, SpellcheckIsWrittenOnlyWhenItDiffersFromWhatWouldBeRead)
{
    struct Case
    {
        const char *stored;
        int height;
        bool ticked;
        int validator;
        const char *written;
    };
    // With nothing stored, height 1 reads as off and height 4 as on, so only the opposite choice
    // needs writing. The row with a stored 1 shows that the comparison is with the value in the
    // element: off is what height 1 gives by default, yet 0 must be written to overrule the 1.
    // With validator 3 the tick is not stored. A null in the last column means that no element may
    // exist.
    const Case cases[] = {
        {"", 1, false, 0, nullptr}, {"", 4, true, 0, nullptr}, {"", 1, true, 0, "1"},
        {"", 4, false, 0, "0"},     {"0", 4, false, 0, "0"},   {"1", 1, false, 0, "0"},
        {"", 1, true, 3, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " " << c.height << " " << c.ticked);
        // An empty stored value stands for no element at all, not for an element without text.
        const auto tag =
            field(*c.stored ? u"<spellcheck>"_s + QLatin1String(c.stored) + u"</spellcheck>"_s
                            : QString());
        TValues v;
        v.Height = c.height;
        v.Spellcheck = c.ticked;
        v.ValidatorIndex = c.validator;
        Save(*site, tag, v, {});
        const TXMLTag *spell = tag->FindTag(u"spellcheck"_s);
        if (c.written) {
            ASSERT_NE(spell, nullptr);
            EXPECT_EQ(spell->AsString(), QLatin1String(c.written));
        } else {
            EXPECT_EQ(spell, nullptr);
        }
    }
}

TEST_F(FormFieldTest, OnOffListNamesFieldsAndGivesUidsOnlyOnSave)
{
    // A separate document is used so that the button can sit outside the form whose fields it
    // switches. The local form hides the fixture's member of the same name.
    TXMLTag document2;
    TXMLTag &root = *document2.AddChild(u"root"_s);
    TXMLTag &form = *root.AddChild(u"form"_s);
    const auto add = [&form](const QString &inner) {
        TXMLTag *tag = form.AddChild(u"formfield"_s);
        EXPECT_TRUE(tag->ParseXML(u"<formfield>"_s + inner + u"</formfield>"_s));
        return tag;
    };
    TXMLTag *url = add(u"<type>input</type><label>Site</label><validator><type>url</type>"
                       u"</validator>"_s);
    // Confirmations and other on/off buttons cannot be switched, so these two must be missing from
    // the list and only three rows remain.
    add(u"<type>confirm</type><label>Agree</label>"_s);
    add(u"<type>onoff</type><label>Other</label>"_s);
    TXMLTag *hidden = add(u"<type>choicelist</type><radiolist>1</radiolist><hidden>1</hidden>"_s);
    TXMLTag *text = add(u"<type>input</type><label>Notes</label><height>3</height>"_s);
    const QList<TXMLTag *> fields = form.FindTags(u"formfield"_s);
    const QString before = form.GenerateXML();

    const QList<TOnOffRow> rows = OnOffFieldList(*site, fields);
    ASSERT_EQ(rows.size(), 3);
    // A caption joins the label and the type. The address field counts as short text, while height
    // 3 makes the notes a long message.
    EXPECT_EQ(rows.at(0).Caption, u"Site (Short text)"_s);
    EXPECT_EQ(rows.at(1).Caption, u"<no label> (Single selection list - Hidden)"_s);
    EXPECT_EQ(rows.at(2).Caption, u"Notes (Long message)"_s);
    EXPECT_EQ(rows.at(1).Field, hidden);
    EXPECT_EQ(form.GenerateXML(), before) << "listing gives no uid";

    // The button lies under another parent, so the uids must reach the fields through the pointers
    // in Subfields, not through a search among its siblings.
    TXMLTag &button = *root.AddChild(u"other"_s)->AddChild(u"formfield"_s);
    TValues v;
    v.Kind = TKind::OnOff;
    v.Label = u"More((more))"_s;
    // Fields are named by pointer here because they have no uid yet. Save gives one to each field
    // in this list and stores it with its state, in the order of the list.
    v.Subfields = {{url, true}, {hidden, false}};
    TContext c;
    c.HasFormFields = true;
    Save(*site, &button, v, c);
    const QString uidUrl = url->GetAttr(u"uid"_s), uidHidden = hidden->GetAttr(u"uid"_s);
    EXPECT_EQ(uidUrl.size(), 8);
    EXPECT_EQ(uidHidden.size(), 8);
    EXPECT_TRUE(text->GetAttr(u"uid"_s).isEmpty()) << "a field the button does not name";
    EXPECT_EQ(QxSettings::GetText(&button, QxElementRows::kRowForm_FieldSubfields),
              uidUrl + u"=1;"_s + uidHidden + u"=0;"_s);
    EXPECT_EQ(QxSettings::GetText(&button, QxElementRows::kRowForm_FieldSwitchOn), u"0"_s);
}

TEST(FormFieldCheckTest, Refusals)
{
    struct Case
    {
        const char *what;
        TCheckInput in;
        QStringList messages;
    };
    // Each of these helpers fills in one group of inputs and, where there is one, the flag that
    // makes its check apply, so a case triggers no messages from other groups.
    const auto text = [](const QString &label) {
        TCheckInput in;
        in.Label = label;
        return in;
    };
    const auto width = [](const QString &value) {
        TCheckInput in;
        in.WidthEnabled = true;
        in.WidthValue = value;
        return in;
    };
    const auto lengths = [](const QString &least, const QString &most) {
        TCheckInput in;
        in.LengthEnabled = true;
        in.MinLength = least;
        in.MaxLength = most;
        return in;
    };
    const auto files = [](const QString &types) {
        TCheckInput in;
        in.Kind = TKind::File;
        in.FilePanelShown = true;
        in.AcceptedFiles = types;
        return in;
    };
    const auto onOff = [](TKind kind, const QString &label) {
        TCheckInput in;
        in.Kind = kind;
        in.Label = label;
        in.OnOffListShown = true;
        return in;
    };
    // The placeholder takes the name found between the double brackets, not the whole label.
    const QString badName = u"Field NAME ((%1)) contains invalid characters. Allowed characters "
                            u"are lower case letters, numbers (but not at the first position) and "
                            u"the underscore character. Spaces are not allowed."_s;
    // Two independent faults, in the width and in the lengths, must both be reported by one call,
    // width first.
    TCheckInput both = width(u"abc"_s);
    both.LengthEnabled = true;
    both.MinLength = u"5"_s;
    both.MaxLength = u"3"_s;
    // A width of 9 is refused on its own, but here only the hint message may appear, because a
    // refused hint ends the checks before the width is looked at.
    TCheckInput badHintAndWidth = width(u"9"_s);
    badHintAndWidth.Hint = u"say \"hi\""_s;
    // An empty or unclosed name is accepted for ordinary fields; only an on/off field must have
    // one, and a confirmation with the same list shown need not. The limits themselves are
    // allowed: width 500 passes and 501 fails, and length 4001 is over the limit of 4000.
    const Case cases[] = {
        {"e-mail", text(u"Email((e-mail))"_s), {badName.arg(u"e-mail"_s)}},
        {"digit first", text(u"Age((2nd))"_s), {badName.arg(u"2nd"_s)}},
        {"good name", text(u"Age((age_2))"_s), {}},
        {"empty name", text(u"Age(())"_s), {}},
        {"unclosed", text(u"Age((age"_s), {}},
        {"on/off without a name",
         onOff(TKind::OnOff, u"Show more"_s),
         {u"Please enter a field name in the label.\r\n\r\nExample :\r\nShow more((field_name))"_s}},
        {"on/off with a name", onOff(TKind::OnOff, u"Show more((more))"_s), {}},
        {"confirm", onOff(TKind::Confirm, u"I agree"_s), {}},
        {"width 9", width(u"9"_s), {u"Field width must be >= 10"_s}},
        {"width 501", width(u"501"_s), {u"Field width must be <= 500"_s}},
        {"width abc", width(u"abc"_s), {u"Invalid field width."_s}},
        {"width 500", width(u"500"_s), {}},
        {"min over max", lengths(u"5"_s, u"3"_s), {u"Minimum length must be <= maximum length."_s}},
        {"max 4001", lengths(u"0"_s, u"4001"_s), {u"Maximum length must be <= 4000 characters."_s}},
        {"min 60 max 100", lengths(u"60"_s, u"100"_s), {}},
        {"length x", lengths(u"x"_s, u"3"_s), {u"Invalid minimum or maximum length."_s}},
        {"negative min", lengths(u"-1"_s, u"3"_s), {u"Minimum length must be >= 0 characters."_s}},
        {".jpg|png", files(u".jpg|png"_s), {}},
        {"jpg", files(u"jpg"_s), {AcceptedFilesHelp()}},
        {"quote",
         [] {
             TCheckInput in;
             in.Hint = u"a\"b"_s;
             return in;
         }(),
         {u"The hint text must not contain the characters \" \\"_s}},
        {"backslash",
         [] {
             TCheckInput in;
             in.Hint = u"a\\b"_s;
             return in;
         }(),
         {u"The hint text must not contain the characters \" \\"_s}},
        {"width and lengths in one click",
         both,
         {u"Invalid field width."_s, u"Minimum length must be <= maximum length."_s}},
        {"a refused hint stops the width check",
         badHintAndWidth,
         {u"The hint text must not contain the characters \" \\"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The whole list is compared, so an extra message or a changed order fails as well as a
        // missing one.
        QStringList got;
        for (const TCheckMessage &m : Check(c.in))
            got << m.Text;
        EXPECT_EQ(got, c.messages);
    }
    // Lists, ranges and colours have no checks, whatever their label.
    EXPECT_TRUE(Check(onOff(TKind::PopupList, u"x((Bad Name))"_s)).isEmpty());
}

TEST(FormFieldCaptionTest, TypeCaptionFollowsTheSiteDateFormatOnly)
{
    TValues v;
    v.ValidatorIndex = 6;
    EXPECT_EQ(TypeCaption(v, u"dd/mm/yyyy"_s).Caption, u"Date (dd/mm/yyyy)"_s);
    EXPECT_EQ(TypeCaption(v, u"mm/dd/yyyy"_s).Caption, u"Date (mm/dd/yyyy)"_s);
    // Index 9 is the code daterangefr, yet its caption shows mm/dd/yyyy: the site's format
    // decides, not the order of the stored code.
    v.ValidatorIndex = 9;
    EXPECT_EQ(TypeCaption(v, u"mm/dd/yyyy"_s).Caption, u"Date range (mm/dd/yyyy - mm/dd/yyyy)"_s);
    EXPECT_EQ(TypeCaption(v, u"mm/dd/yyyy"_s).Icon, u"calendar-range-outline"_s);
    v.ValidatorIndex = 0;
    v.Height = 3;
    EXPECT_EQ(TypeCaption(v, {}).Icon, u"text-box-outline"_s);
    // The height is still 3 from above, so this also shows that a password takes precedence over a
    // long message.
    v.Password = true;
    EXPECT_EQ(TypeCaption(v, {}).Caption, u"Password"_s);
}

} // namespace uqxFormField_test
