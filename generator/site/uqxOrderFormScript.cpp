// The order form script: the order form's fields, checks, billing block, terms box and block
// lists for the language being generated.
//
// Field labels, hints, lists and defaults are the merchant's stored texts, and the site
// messages are the merchant's too: each reaches the script as one complete string literal, so
// that none can end a string or add code to the checkout.
#include "generator/site/uqxOrderFormScript.h"

#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxFormDates.h"
#include "generator/site/uqxCartFiles.h"
#include "generator/uqxGenerator.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;
using namespace QxElementRows;

// Turns the merchant's order form settings into the checkout's client script by filling the
// placeholders of a template. SaveCustomerFormData builds a table of placeholders and values; its
// field list comes from OrderFormFieldRows, which writes the built-in fields first and then lets
// BuildCustomFieldRows add the merchant's own. Both hand each field to FormatFormFieldRow, which
// lays it out as one array row with a fixed order of columns. One TQxFormFieldIds passes through
// all these calls and collects the ids in use, so the built-in rows have to be made before the
// custom ones if they are to keep their plain ids.
static const QString CRLF = u"\r\n"_s;

// The field types that the cart scripts define.
static bool IsOrderFormTypeWord(const QString &type)
{
    // The comparison is exact, case included; a type written in another case is judged as a custom
    // name by OrderFormTypeColumn.
    static const QSet<QString> words = {
        u"CIF_TYPE_LOGIN"_s,   u"CIF_TYPE_EDIT"_s,          u"CIF_TYPE_MEMO"_s,
        u"CIF_TYPE_LABEL"_s,   u"CIF_TYPE_COMBOBOX"_s,      u"CIF_TYPE_LISTBOX"_s,
        u"CIF_TYPE_ONOFF"_s,   u"CIF_TYPE_RADIOBTN"_s,      u"CIF_TYPE_CHECKBOX"_s,
        u"CIF_TYPE_COUNTRY"_s, u"CIF_TYPE_COUNTRY_STATE"_s,
    };
    return words.contains(type);
}

// Words that cannot stand as a value in an array: one in the type column would stop the whole
// checkout script.
static bool IsOrderFormReservedWord(const QString &word)
{
    // These words all pass the plain-name pattern in OrderFormTypeColumn, so they need a list of
    // their own. The type column is written without quotes, where a bare "new" or "class" is a
    // syntax error.
    static const QSet<QString> words = {
        u"await"_s,    u"break"_s,      u"case"_s,    u"catch"_s,   u"class"_s,      u"const"_s,
        u"continue"_s, u"debugger"_s,   u"default"_s, u"delete"_s,  u"do"_s,         u"else"_s,
        u"enum"_s,     u"export"_s,     u"extends"_s, u"finally"_s, u"for"_s,        u"function"_s,
        u"if"_s,       u"implements"_s, u"import"_s,  u"in"_s,      u"instanceof"_s, u"interface"_s,
        u"let"_s,      u"new"_s,        u"package"_s, u"private"_s, u"protected"_s,  u"public"_s,
        u"return"_s,   u"static"_s,     u"super"_s,   u"switch"_s,  u"throw"_s,      u"try"_s,
        u"typeof"_s,   u"var"_s,        u"void"_s,    u"while"_s,   u"with"_s,       u"yield"_s,
    };
    return words.contains(word);
}

// The type column: the known words, and a custom type only when it is a plain name (the client
// may define it); anything else would be code of the merchant's in the checkout.
static QString OrderFormTypeColumn(const QString &type)
{
    static const QRegularExpression plainName(u"^[A-Za-z_][A-Za-z0-9_]*$"_s);
    if (IsOrderFormTypeWord(type))
        return type;
    if (plainName.match(type).hasMatch() && !IsOrderFormReservedWord(type))
        return type;
    // Reached by an empty type, by one such as "my-type" that is no plain name, and by a reserved
    // word. The row still gets a value in this column, so the field appears as a plain edit line.
    return u"CIF_TYPE_EDIT"_s;
}

// The size column: a count or the inline word stand bare; the length limits ("47;0;2000") are
// a text the client splits.
static QString OrderFormSizeColumn(const QString &size)
{
    // "20" and "-1" match and stay bare, while "47;0;2000" does not and is quoted below. An empty
    // size writes nothing between its two commas; in an array literal that is a hole, so the
    // columns after it keep their positions.
    static const QRegularExpression count(u"^-?[0-9]+$"_s);
    if (size.isEmpty() || size == u"CIF_RADIOBTN_INLINE" || count.match(size).hasMatch())
        return size;
    return CartText(size);
}

static QString WithoutFirst(QString text, const QString &what)
{
    // Only the first occurrence goes, and a text without it comes back unchanged, so callers need
    // not test for it.
    const qsizetype at = text.indexOf(what);
    if (at >= 0)
        text.remove(at, what.size());
    return text;
}

// A site message for a one-line alert: its line breaks as blanks.
static QString OrderFormAlert(const TQxCartRun &run, const QString &id)
{
    return run.Msg(id).replace(CRLF, u" "_s);
}

// Joins the stored lines with bars and puts one at each end: "a" and "b" on two lines become
// "|a|b|". Every entry, the first and the last included, thus stands between two bars.
QString MakePipeList(const QString &text)
{
    // Blank text gives an empty string and not "||", because SaveCustomerFormData takes a
    // non-empty result as the sign that there is a blacklist to apply.
    if (text.trimmed().isEmpty())
        return QString();
    QString list = text;
    list.replace(CRLF, u"|"_s);
    return u'|' + list + u'|';
}

// Gives a custom field its id and records it in ids. The merchant can set the id inside the label:
// "Delivery ((Slot))" gives the id "slot" and leaves the label "Delivery". The label is changed in
// place, so the caller has to call this before it writes the label into the row.
QString MakeFieldId(TQxFormFieldIds &ids, QString &label)
{
    QString id;
    const qsizetype open = label.indexOf(u"(("_s);
    // The closing mark is looked for only after the opening one. An opening mark without a closing
    // one counts as ordinary label text, and the id is then made from the whole label.
    const qsizetype close = open >= 0 ? label.indexOf(u"))"_s, open + 2) : -1;
    if (close >= 0) {
        id = label.mid(open + 2, close - open - 2).trimmed().toLower();
        // Whatever follows the closing mark is dropped from the label together with the mark.
        label = label.left(open).trimmed();
    } else {
        id = TextToIdentifier(label);
        // An id made from a label such as "2nd address" would begin with a digit, so it gets an
        // underscore in front. An id set by the merchant between the marks is not changed in this
        // way.
        if (!id.isEmpty() && id.at(0).isDigit())
            id.prepend(u'_');
    }
    // A field without a name could not be sent with the order.
    if (id.isEmpty())
        id = u"field"_s;
    // Blanks can still be inside an id set between the marks: "my slot" becomes "my_slot". This
    // comes before the search for duplicates, so that the id compared is the one finally recorded.
    id.replace(u' ', u'_');
    // Used is one string of ids, each in angle brackets. The brackets make the search match whole
    // ids: "<name>" is not found in "<lastname>", though "name" would be. Case is ignored, so
    // "Zip" clashes with "zip".
    const auto used = [&ids](const QString &candidate) {
        return ids.Used.contains(u'<' + candidate + u'>', Qt::CaseInsensitive);
    };
    if (used(id)) {
        // The first field keeps the plain id and the next ones count from 2: three fields called
        // "slot" become "slot", "slot2" and "slot3". The loop also steps over a number that
        // another field already took by its own label.
        int n = 2;
        while (used(id + QString::number(n)))
            ++n;
        id += QString::number(n);
    }
    ids.Used += u'<' + id + u'>';
    return id;
}

// Writes one field as an array row of thirteen columns; the client gets no column names, so their
// order must not change. Most of the work is choosing the check, message, size and default
// columns, whose meaning depends on the type. An empty name falls back to the id.
QString FormatFormFieldRow(TQxCartRun &run, TQxFormFieldIds &ids, const QString &id,
                           const QString &label, const QString &name, const QString &type,
                           const QString &hint, bool standard, bool required, bool confirm,
                           const QString &validator, const QString &size,
                           const QString &defaultValue, const QString &choices, bool hidden)
{
    run.LogStep(u"GenerateCartFiles.SaveCustomerFormData"_s);
    // Built-in ids are recorded only here. Custom ids were already recorded by MakeFieldId, and a
    // second entry makes no difference to its search. Labels have no id and leave no entry.
    if (!id.isEmpty())
        ids.Used += u'<' + id + u'>';

    // A choice the customer must make is checked by its prompt, never as a date.
    bool prompted = false;
    // These three start from the caller's values and are replaced below where the type, the id or
    // the check asks for something else.
    QString width = size;
    QString value = defaultValue;
    QString message = choices;
    const QString prompt = run.Msg(u"Form validation field prompt"_s);
    if (type == u"CIF_TYPE_ONOFF") {
        prompted = required;
    } else if (type == u"CIF_TYPE_COMBOBOX" || type == u"CIF_TYPE_RADIOBTN" ||
               type == u"CIF_TYPE_LISTBOX" || type == u"CIF_TYPE_CHECKBOX") {
        const bool radio = type == u"CIF_TYPE_RADIOBTN";
        // A radio field may keep an empty size, whereas the other three list types fall back to
        // 47.
        if (!radio && width.isEmpty())
            width = u"47"_s;
        // The person's title is laid out in one line whatever size was passed. When it is optional
        // the first choice is preselected: "Mr|Mrs" gives "Mr", and a text without a bar gives no
        // default. When it is required the caller's default stays, so the prompt can still ask for
        // a choice.
        if (radio && id == u"title") {
            width = u"CIF_RADIOBTN_INLINE"_s;
            if (!required) {
                const qsizetype bar = choices.indexOf(u'|');
                value = bar < 0 ? QString() : choices.left(bar);
            }
        }
        prompted = required;
    } else if (id == u"phone" || id == u"fax") {
        // The id alone decides here and for the postal code: the fixed width takes the place of
        // any size the caller passed.
        width = u"20"_s;
    } else if (id == u"zip") {
        width = u"7"_s;
    } else if (width.isEmpty()) {
        width = u"47"_s;
    }

    // For a required choice this column carries the prompt text itself in place of a validator's
    // name. An optional choice keeps the validator it was given.
    const QString check = prompted ? prompt : validator;
    // The words compared here are the ones InputValidator returns for its date kinds, so both
    // places must change together. A date field gives up its "47;min;max" size for a bare width,
    // and its message names the field by its label without the colon.
    if (!prompted && (check == u"daterange" || check == u"date")) {
        width = check == u"daterange" ? u"23"_s : u"10"_s;
        message = run.Msg(u"Form field date format 1 alert"_s);
        message = ReplaceFirst(message, u"{S}"_s, WithoutFirst(label, u":"_s));
    } else if (!id.isEmpty() && choices.isEmpty()) {
        // The message column serves two purposes: it holds the choices of a list when there are
        // any, and otherwise the prompt. A label, which has no id, keeps it empty.
        message = prompt;
    }

    // "range" and "color" are plain names that OrderFormTypeColumn would let through as custom
    // types, so they are turned into edit lines before it is asked.
    const QString shownType =
        type == u"range" || type == u"color" ? u"CIF_TYPE_EDIT"_s : OrderFormTypeColumn(type);
    const QStringList values = {
        CartText(id),
        CartText(label),
        CartText(name.isEmpty() ? id : name),
        shownType,
        CartBool(standard),
        CartBool(required),
        CartBool(confirm),
        CartText(check),
        CartText(message),
        OrderFormSizeColumn(width),
        CartText(value),
        CartText(hint),
        CartBool(hidden),
    };
    return u"[ "_s + values.join(u", "_s) + u" ]"_s;
}

// A fixed limit as the date picker reads it: the date in the picker's format, or nothing when
// the stored text is no date. Relative limits travel as client code in the same column, so a
// stored text that kept letters or brackets could pass for one; a "|" would shift the column.
static bool IsPickerDate(const QString &date, const QString &format)
{
    // With the format "dd/mm/yyyy", "31/12/2025" passes because the slash occurs in the format,
    // and "31-12-2025" fails at its first dash. The letters d, m and y are refused by name since
    // the format contains them itself. An empty text passes and simply gives an empty limit.
    for (const QChar c : date) {
        if (c.isDigit())
            continue;
        if (c == u'd' || c == u'm' || c == u'y' || !format.contains(c))
            return false;
    }
    return true;
}

// The date picker's options in the default column: week numbers, the limits and, for a range,
// its longest span.
static QString DatePickerOptions(TQxSite &site, const TXMLTag *field, bool range)
{
    // The parts are joined by bars in a fixed order, and a missing limit leaves its place empty:
    // week numbers on with only a lower limit gives "1|01/02/2025|".
    const QString minDate = QxSettings::Get(field, kRowForm_FieldMinDate);
    const QString maxDate = QxSettings::Get(field, kRowForm_FieldMaxDate);
    QString lowest;
    QString highest;
    if (!minDate.isEmpty() || !maxDate.isEmpty()) {
        QString format = site.ReadLocDateFormat(QString());
        // Makes the limits carry four-digit years: "dd/mm/yy" becomes "dd/mm/yyyy". Both the
        // conversion and the check in IsPickerDate use this widened format.
        format = ReplaceFirst(format, u"yy"_s, u"yyyy"_s);
        // Stored dates are written in the site's date format.
        const QString sourceKind = site.UserDateFormat();
        const auto limit = [&](const QString &stored) {
            if (stored.isEmpty())
                return QString();
            // Only digits of a stored limit reach the expression.
            if (stored.startsWith(u'+') || stored.startsWith(u'-'))
                return MakeMomentDateExpr(stored, u'\'');
            // A fixed date is converted first and checked afterwards, because the check compares
            // it with the picker's format and not with the stored one. Relative limits return
            // before this point, as the check would refuse the letters of their expression.
            const QString date = ConvertFormDate(stored, sourceKind, format);
            return IsPickerDate(date, format) ? date : QString();
        };
        lowest = limit(minDate);
        highest = limit(maxDate);
    }
    QString options = (QxSettings::Get(field, kRowForm_FieldShowWeek) ? u"1"_s : u"0"_s) + u'|' +
                      lowest + u'|' + highest;
    // The stored number of days is written less one: a longest range of 7 days becomes 6. Single
    // dates have no fourth part.
    if (range)
        options += u'|' + QString::number(QxSettings::Get(field, kRowForm_FieldMaxDays) - 1);
    return options;
}

// The pattern each input check stands for, as the client compiles it.
static QString InputValidator(const QString &kind)
{
    // The letter, letter-and-digit and digit patterns also match an empty input, so they do not
    // make a field mandatory; the required column does that. The decimal pattern needs a digit
    // before any point: "-1.5e3" matches and ".5" does not.
    if (kind == u"email")
        return u"email"_s;
    if (kind == u"alphabetic")
        return u"/^[A-Za-z]*$/"_s;
    if (kind == u"alphanumeric")
        return u"/^[A-Za-z0-9]*$/"_s;
    if (kind == u"numeric")
        return u"/^[0-9]*$/"_s;
    if (kind == u"decimal")
        return uR"(/^[+-]?\d+(\.\d+)?(e[-+]?\d+)?$/)"_s;
    if (kind == u"time")
        return uR"(/^((([0-1][0-9])|2[0-3])[\:]([0-5][0-9])([\:][0-5][0-9])?)|((([0][0-9])|1[0-2])[\:]([0-5][0-9])([\:][0-5][0-9])?([AM|PM])?)$/)"_s;
    if (kind == u"url")
        return u"url"_s;
    if (kind == u"dateus" || kind == u"datefr")
        return u"date"_s;
    // A prefix test, so any kind that begins with this word gives the same check, whatever follows
    // it.
    if (kind.startsWith(u"daterange"))
        return u"daterange"_s;
    // An unknown or empty kind sets no validator, and the field's check column stays empty.
    return QString();
}

// The choices of a list, one per stored line.
static QString ListChoices(const QString &stored, const QString &separator)
{
    // "red" and "blue" on two lines become "red|blue" with a bar as separator. Switch messages
    // pass "<br>" instead, since they are lines of one text and not separate choices.
    return RemoveTextMarkers(stored).replace(CRLF, separator);
}

// Translates each stored field into the type, size, choices and validator that FormatFormFieldRow
// expects, and returns the rows already joined. Stored types that match no branch go on under
// their own name and are settled by the type column. The ids must already hold those of the
// built-in fields.
QString BuildCustomFieldRows(TQxCartRun &run, TQxFormFieldIds &ids)
{
    TQxSite &site = run.Site;
    const TXMLTag *list =
        site.FXMLData ? site.FXMLData->FindTag(u"site.shopcart.order.form.formfields"_s) : nullptr;
    if (!list)
        return QString();
    QStringList rows;
    for (const TXMLTag *field : list->FindTags(u"formfield"_s)) {
        const QString stored = QxSettings::Get(field, kRowForm_FieldType);
        const QString kind = QxSettings::Get(field, kRowForm_FieldValidatorType);
        const QString hint = QxSettings::Get(site, field, kRowForm_FieldHint);
        QString type = stored;
        QString choices;
        QString size;
        QString validator;
        if (stored == u"label") {
            type = u"CIF_TYPE_LABEL"_s;
        } else if (stored == u"popuplist") {
            type = u"CIF_TYPE_COMBOBOX"_s;
            choices = ListChoices(QxSettings::Get(site, field, kRowForm_FieldList), u"|"_s);
        } else if (stored == u"onoff") {
            type = u"CIF_TYPE_ONOFF"_s;
            choices =
                ListChoices(QxSettings::Get(site, field, kRowForm_FieldSwitchMessage), u"<br>"_s);
        } else if (stored == u"choicelist") {
            type = QxSettings::Get(field, kRowForm_FieldRadioList) ? u"CIF_TYPE_RADIOBTN"_s
                                                                   : u"CIF_TYPE_CHECKBOX"_s;
            choices = ListChoices(QxSettings::Get(site, field, kRowForm_FieldList), u"|"_s);
            // For radio buttons and checkboxes the size column carries the number of columns,
            // written bare because it is a plain count.
            size = QString::number(QxSettings::Get(field, kRowForm_FieldListColumns));
        } else if (stored == u"input") {
            const int height = QxSettings::Get(field, kRowForm_FieldHeight);
            // The size holds width, minimum and maximum length, so limits of 0 and 100 give
            // "47;0;100". A field of two or more lines becomes a memo and adds its height: with 4
            // lines, "47;0;100;4".
            size = u"47;"_s + QString::number(QxSettings::Get(field, kRowForm_FieldMinLength)) +
                   u';' + QString::number(QxSettings::Get(field, kRowForm_FieldMaxLength));
            if (height < 2) {
                type = u"CIF_TYPE_EDIT"_s;
            } else {
                type = u"CIF_TYPE_MEMO"_s;
                size += u';' + QString::number(height);
            }
            validator = InputValidator(kind);
        }

        QString defaultValue = QxSettings::Get(site, field, kRowForm_FieldDefaultValue);
        QString label = QxSettings::Get(site, field, kRowForm_FieldLabel);
        // A label is not sent as a field, so it reserves no id and its text is not searched for
        // the "((" mark.
        const QString id = type == u"CIF_TYPE_LABEL" ? QString() : MakeFieldId(ids, label);
        // The picker reads its options from the default column, so for the date kinds they take
        // the place of the stored default value.
        if (kind.startsWith(u"date"))
            defaultValue = DatePickerOptions(site, field, kind.startsWith(u"daterange"));
        // A field of this type writes no row, but its id is already reserved at this point: a
        // later field with the same id gets a number.
        if (type == u"confirm")
            continue;
        rows << FormatFormFieldRow(run, ids, id, label, id, type, hint, false,
                                   QxSettings::Get(field, kRowForm_FieldRequired), false, validator,
                                   size, defaultValue, choices,
                                   QxSettings::Get(field, kRowForm_FieldHidden));
    }
    return rows.join(u',' + CRLF);
}

// The built-in fields the form shows, in their order, then the custom ones.
static QString OrderFormFieldRows(TQxCartRun &run, TQxFormFieldIds &ids)
{
    TQxSite &site = run.Site;
    QStringList rows;
    // The defaults at the end fit a plain standard field, so most calls below give only the id,
    // the label's message and whether the field is mandatory. An empty labelId means a row without
    // a label, and no message is looked up for it.
    const auto add = [&](const QString &id, const QString &labelId, const QString &type,
                         bool required, const QString &validator = QString(),
                         const QString &size = QString(), const QString &choices = QString(),
                         bool standard = true) {
        rows << FormatFormFieldRow(run, ids, id, labelId.isEmpty() ? QString() : run.Msg(labelId),
                                   _(id), type, QString(), standard, required, false, validator,
                                   size, QString(), choices, false);
    };
    const QString edit = u"CIF_TYPE_EDIT"_s;
    // The email row does not depend on a setting, so the list is never empty and its id is always
    // the first one reserved.
    add(u"email"_s, u"Customer email prompt"_s, u"CIF_TYPE_LOGIN"_s, true, u"null"_s);
    if (site.OrderFormCompanyRequired())
        add(u"company"_s, u"Customer company name prompt"_s, edit,
            site.OrderFormCompanyMandatory());
    if (site.OrderFormPersonTitleRequired())
        add(u"title"_s, u"Customer person title prompt"_s, u"CIF_TYPE_RADIOBTN"_s,
            site.OrderFormPersonTitleMandatory(), QString(), u"0"_s,
            run.Msg(u"Form field person titles"_s));
    if (site.OrderFormFirstnameRequired())
        add(u"firstname"_s, u"Customer first name prompt"_s, edit,
            site.OrderFormFirstnameMandatory());
    if (site.OrderFormLastnameRequired())
        add(u"lastname"_s, u"Customer last name prompt"_s, edit, site.OrderFormLastnameMandatory());
    if (site.OrderFormAddressRequired()) {
        // The second address line has no label of its own and is optional even when the first one
        // is mandatory.
        add(u"address1"_s, u"Customer address prompt"_s, edit, site.OrderFormAddressMandatory());
        add(u"address2"_s, QString(), edit, false);
    }
    if (site.OrderFormCityRequired())
        add(u"city"_s, u"Customer city prompt"_s, edit, site.OrderFormCityMandatory());
    if (site.OrderFormPostalCodeRequired())
        add(u"zip"_s, u"Customer postal code prompt"_s, edit, site.OrderFormPostalCodeMandatory());
    if (site.OrderFormCountryRequired()) {
        add(u"country"_s, u"Customer country prompt"_s, u"CIF_TYPE_COUNTRY"_s,
            site.OrderFormCountryMandatory());
        // The state row goes with the country: it appears only together with it and is mandatory
        // under the same setting.
        add(u"state"_s, QString(), u"CIF_TYPE_COUNTRY_STATE"_s, site.OrderFormCountryMandatory());
    }
    if (site.OrderFormPhoneRequired())
        add(u"phone"_s, u"Customer phone prompt"_s, edit, site.OrderFormPhoneMandatory());
    if (site.OrderFormFaxRequired())
        add(u"fax"_s, u"Customer fax prompt"_s, edit, site.OrderFormFaxMandatory());
    if (site.OrderFormNotes())
        add(u"notes"_s, u"Customer comment label"_s, u"CIF_TYPE_MEMO"_s,
            site.OrderFormNotesMandatory(), QString(), u"47;0;2000;4"_s, QString(), false);
    // Called after the built-in rows have recorded their ids, so a custom field that asks for
    // "email" becomes "email2". The result is already one joined text, and an empty one is left
    // out so that no stray comma ends the list.
    const QString custom = BuildCustomFieldRows(run, ids);
    if (!custom.isEmpty())
        rows << custom;
    return rows.join(u',' + CRLF);
}

namespace {
// One line of the table that SaveCustomerFormData fills. Value is inserted as script text just as
// it stands, so it must already be a complete literal, a bare word or finished rows.
struct TOrderFormValue
{
    QString Placeholder;
    QString Value;
    // True replaces the placeholder wherever it occurs in the template, false only at its first
    // place.
    bool Every;
};
} // namespace

// The placeholders in the table's order; stored values never take part in a later search.
static QString FillOrderFormTemplate(const QString &text, const QList<TOrderFormValue> &values)
{
    TQxCartTemplate script(text);
    for (const TOrderFormValue &value : values) {
        if (value.Every)
            script.Every(value.Placeholder, value.Value);
        else
            script.First(value.Placeholder, value.Value);
    }
    return script.Text();
}

// The terms-of-sale box's caption: markup with the links to the terms and the privacy policy.
static QString SaleTermsCaption(TQxCartRun &run)
{
    TQxSite &site = run.Site;
    // The links escape the double quotes of their captions for a script string of their own;
    // here the whole caption becomes one literal, which escapes them once.
    QString terms = site.GetTermsOfSaleLink(true).replace(u"\\\""_s, u"\""_s);
    QString privacy = site.GetPrivacyPolicyLink(true).replace(u"\\\""_s, u"\""_s);
    QString caption = run.Msg(u"Terms of sales confirmation text"_s);
    // Both markers stand for the same link to the terms, so a message may use either. A marker
    // that the message does not contain changes nothing.
    caption = ReplaceFirst(caption, u"%QX-TOS%"_s, terms);
    caption = ReplaceFirst(caption, u"%QX-CDV%"_s, terms);
    caption = ReplaceFirst(caption, u"%QX-PRIVACY%"_s, privacy);
    return caption;
}

void SaveCustomerFormData(TQxCartRun &run)
{
    TQxSite &site = run.Site;
    const QString text = run.ReadTemplate(u"qxsc.custform"_s, false);

    const QString action = site.OrderFormSubmitAction();
    // An empty action counts as the order service. With any other action the blacklists and their
    // refusal messages are written empty, which also switches both checks off.
    const bool toOrderService = action.isEmpty() || action == u"order2mail";
    // The addresses are put in lower case here, so whatever is compared with this list must be in
    // lower case too.
    const QString emails = toOrderService
                               ? MakePipeList(site.OrderFormEmailBlacklist()).toLower().trimmed()
                               : QString();
    const QString addresses =
        toOrderService ? MakePipeList(site.OrderFormIPBlacklist()).trimmed() : QString();
    // The blacklist checks are enabled only in a published site; in other builds the lists are
    // still written, but their flags are off.
    const bool publish = run.Gen.Publish();
    // Without the site's data the terms box is off, and its caption is then written empty without
    // the links being built.
    const bool terms = site.FXMLData && QxSettings::Get(site, TQxSite::kRowTermsOfSaleEnabled);
    // A new, empty set for each generated script, so ids are unique within one form and the
    // numbering does not carry over from an earlier run.
    TQxFormFieldIds ids;

    const QList<TOrderFormValue> values = {
        {u"%CI_USE_MANDATORY_FIELD_MARKER%"_s, CartBool(site.OrderFormUseMandatoryMarker()), false},
        {u"%CI_MANDATORY_FIELD_MARKER_TITLE%"_s,
         CartText(WithoutFirst(run.Msg(u"Form field required alert"_s), u"{S} "_s)), false},
        {u"%CI_DATEPICKER_OK%"_s, CartText(run.Msg(u"OK button label"_s)), false},
        {u"%CI_DATEPICKER_CANCEL%"_s, CartText(run.Msg(u"Cancel"_s)), false},
        {u"%CI_EM_BLACKLIST_ENABLED%"_s, CartBool(publish && !emails.isEmpty()), false},
        {u"%CI_EM_BLACKLIST%"_s, CartText(emails), false},
        {u"%CI_EM_BLACKLIST_ERR%"_s,
         CartText(toOrderService ? run.Msg(u"Customer order email refused message"_s) : QString()),
         false},
        {u"%CI_IP_BLACKLIST_ENABLED%"_s, CartBool(publish && !addresses.isEmpty()), false},
        {u"%CI_IP_BLACKLIST%"_s, CartText(addresses), false},
        {u"%CI_IP_BLACKLIST_ERR%"_s,
         CartText(toOrderService ? run.Msg(u"Customer IP refused message"_s) : QString()), false},
        {u"%CI_USE_COUNTRY%"_s, CartBool(site.OrderFormCountryRequired()), false},
        {u"%CI_USE_PHONE%"_s, CartBool(site.OrderFormPhoneRequired()), false},
        {u"%CI_USE_EMAIL%"_s, CartBool(true), false},
        {u"%CBI_CHECKBOX_LBL%"_s, CartText(run.Msg(u"Customer shipping info checkbox label"_s)),
         false},
        {u"%CIF_BILLING_TITLE%"_s, CartText(run.Msg(u"Billing information title"_s)), false},
        {u"%CIF_SHIPPING_TITLE%"_s, CartText(run.Msg(u"Shipping information title"_s)), false},
        {u"%CIF_MOREINFO_TITLE%"_s,
         CartText(site.OrderFormNotes() ? run.Msg(u"Add a comment prompt"_s) : QString()), false},
        {u"%CIF_REQUIRED_FIELD%"_s, CartText(OrderFormAlert(run, u"Form field required alert"_s)),
         false},
        {u"%CIF_MIN_SIZE_MSG%"_s, CartText(OrderFormAlert(run, u"Form field minimum size alert"_s)),
         false},
        {u"%CIF_MAX_SIZE_MSG%"_s, CartText(OrderFormAlert(run, u"Form field maximum size alert"_s)),
         false},
        {u"%CIF_DEFAULT_FIELD_SIZE%"_s, u"47"_s, false},
        {u"%CBI_FORM_USED%"_s, CartBool(site.OrderFormBillingUsed()), false},
        {u"%CBI_FORM_OPENED%"_s, CartBool(site.OrderFormBillingOpened()), false},
        {u"%CBI_ENABLE_STATE_CHANGE%"_s, CartBool(true), false},
        {u"%CIF_SALETERMS_USED%"_s, CartBool(terms), false},
        {u"%CIF_SALETERMS_CHECKBOX%"_s, CartBool(terms), false},
        {u"%CIF_SALETERMS_MSG%"_s, CartText(run.Msg(u"Terms of sales confirmation"_s)), false},
        {u"%CIF_CONFIRM_LBL%"_s, CartText(run.Msg(u"Form field second time confirmation label"_s)),
         false},
        {u"%CIF_CONFIRM_MSG%"_s,
         CartText(OrderFormAlert(run, u"Form field second time confirmation alert"_s)), false},
        {u"%CIF_DATELANG%"_s, CartText(site.DatePickerLangExt()), false},
        {u"%RTL_LANG%"_s, CartBool(run.Gen.IsRTL()), true},
        {u"%CIF_SALETERMS_LBL%"_s, CartText(terms ? SaleTermsCaption(run) : QString()), false},
        {u"%CI_FIELDS%"_s, OrderFormFieldRows(run, ids), false},
    };
    run.Write(u"qxsc.custform"_s + run.L() + u".js"_s, FillOrderFormTemplate(text, values));
}
