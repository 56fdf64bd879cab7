/*
 * Turns the stored elements of a form into what a panel shows: the caption, kind and icon of a
 * field, the sentence on where submitted data go, and the consent mark and dialog state. The
 * functions keep no state between calls and read the settings afresh, so a caller asks again after
 * a change. FieldType is the shared test behind the rows and the date and file checks, and the
 * checks on a whole form go through FormFields. The consent functions only work out a status;
 * storing it is left to the caller.
 */
#include "editor/paragraph/uqxFormFieldList.h"

#include "SharedUni/sNKIniFiles.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "generator/paragraphs/uqxParaForm.h"
#include "generator/paragraphs/uqxParaFormPreset.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

using namespace Qt::StringLiterals;
using namespace QxElementRows;

// A name's position here is the number kept in TQxFormFieldRow::Icon, so names can be added at the
// end but not inserted or reordered. For example, 16 is calendar-range-outline, the number both
// date range checks carry in kValidators.
const QStringList &FormFieldIconNames()
{
    static const QStringList names = {u"form-textbox"_s,
                                      u"text-box-outline"_s,
                                      u"radiobox-marked"_s,
                                      u"checkbox-outline"_s,
                                      u"form-dropdown"_s,
                                      u"at"_s,
                                      u"numeric"_s,
                                      u"decimal"_s,
                                      u"clock-time-eight-outline"_s,
                                      u"web"_s,
                                      u"information-box-outline"_s,
                                      u"electric-switch-closed"_s,
                                      u"form-textbox-password"_s,
                                      u"paperclip"_s,
                                      u"palette-outline"_s,
                                      u"check-bold"_s,
                                      u"calendar-range-outline"_s,
                                      u"toggle-switch-outline"_s};
    return names;
}

namespace {

// Ties a stored value to its label and icon. N_ only marks the label for translation; FormFieldRow
// passes it through _() when it builds a row, so the words follow the language in use at that
// moment.
struct TKindText
{
    // Compared whole and case-sensitively with the stored setting.
    const char16_t *Value;
    const char *Text;
    // An index into FormFieldIconNames.
    int Icon;
};

// The checks of a text field that name its kind; any other is a short or long text or a
// password.
const TKindText kValidators[] = {
    {u"alphabetic", N_("Alphabetic text"), 0},
    {u"alphanumeric", N_("Alphanumeric text"), 0},
    {u"numeric", N_("Numeric"), 6},
    {u"decimal", N_("Decimal"), 7},
    {u"email", N_("Email"), 5},
    {u"dateus", N_("Date"), 8},
    {u"datefr", N_("Date"), 8},
    {u"daterangeus", N_("Date range"), 16},
    {u"daterangefr", N_("Date range"), 16},
    {u"time", N_("Time"), 8},
    {u"uploadfile", N_("Upload file"), 13},
    {u"custom", N_("Custom"), 0},
};

// The other kinds; a choice list is told by its "radiolist".
const TKindText kTypes[] = {
    {u"label", N_("Label"), 10},         {u"range", N_("Range"), 11},
    {u"color", N_("Color"), 14},         {u"confirm", N_("Confirm"), 15},
    {u"onoff", N_("On/Off"), 17},        {u"file", N_("Attached files"), 13},
    {u"popuplist", N_("Popup list"), 4},
};

QString FieldType(const TXMLTag *field)
{
    return QxSettings::Get(field, kRowForm_FieldType);
}

// Gives the text without its outer blanks, or def when nothing is left. def comes back as it
// stands, so a caller that wants it trimmed does that first.
QString TrimmedOr(const QString &text, const QString &def)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? def : trimmed;
}

} // namespace

// Works out the caption first, then the kind and icon from the type. A null field gives an empty
// row, and an unknown type keeps its caption with an empty TypeText and icon 0, the same icon as a
// short text.
TQxFormFieldRow FormFieldRow(const TQxSite &site, const TXMLTag *field)
{
    TQxFormFieldRow row;
    if (!field)
        return row;
    const QString noLabel = _("<no label>");
    row.Caption = QxSettings::GetOr(site, field, kRowForm_FieldLabel, noLabel);
    // The fallback given above serves a label that is not stored; this test also catches one
    // stored as blanks, which would leave the row without visible text.
    if (row.Caption.trimmed().isEmpty())
        row.Caption = noLabel;
    const QString type = FieldType(field);
    if (type == u"onoff"_s) {
        // A switch is named by its message when it has one; with an empty message the label found
        // above stays.
        const QString message = QxSettings::Get(site, field, kRowForm_FieldSwitchMessage);
        if (!message.isEmpty())
            row.Caption = message;
    }
    const bool hidden = QxSettings::Get(field, kRowForm_FieldHidden);
    if (type == u"input"_s) {
        const QString validator = QxSettings::Get(field, kRowForm_FieldValidatorType);
        // Stays false when no check in the table matches; the password and height settings then
        // decide the kind.
        bool named = false;
        for (const TKindText &kind : kValidators) {
            if (validator == QStringView(kind.Value)) {
                row.TypeText = _(kind.Text);
                row.Icon = kind.Icon;
                named = true;
                break;
            }
        }
        if (!named) {
            // Tested before the height, so a password field reads as a password whatever height is
            // stored.
            if (QxSettings::Get(field, kRowForm_FieldPassword)) {
                row.TypeText = _("Password");
                row.Icon = 12;
            } else if (QxSettings::Get(field, kRowForm_FieldHeight) < 2) {
                // A height of 0 or 1 counts as a single line; from 2 up the field is a long
                // message.
                row.TypeText = _("Short text");
                row.Icon = 0;
            } else {
                row.TypeText = _("Long message");
                row.Icon = 1;
            }
        }
    } else if (type == u"choicelist"_s) {
        const bool single = QxSettings::Get(field, kRowForm_FieldRadioList);
        row.TypeText = single ? _("Single selection list") : _("Multiple selection list");
        row.Icon = single ? 2 : 3;
    } else {
        // Without a match the loop leaves the row's defaults, an empty text and icon 0.
        for (const TKindText &kind : kTypes) {
            if (type == QStringView(kind.Value)) {
                row.TypeText = _(kind.Text);
                row.Icon = kind.Icon;
                break;
            }
        }
    }
    // The mark is added after the kind is known, as in "Email (Hidden)". Other types do not show
    // it even when the setting is on.
    if (hidden && (type == u"input"_s || type == u"file"_s))
        row.TypeText += u" ("_s + _("Hidden") + u')';
    return row;
}

// A null form, or one without a "formfields" element, gives an empty list. The pointers lead to
// the document's own elements, so they are good only as long as those elements exist.
QList<TXMLTag *> FormFields(const TXMLTag *form)
{
    const TXMLTag *fields = form ? form->FindTag(u"formfields"_s) : nullptr;
    return fields ? fields->FindTags(u"formfield"_s) : QList<TXMLTag *>();
}

bool IsFormDateField(const TXMLTag *field)
{
    // The prefix covers dateus, datefr, daterangeus and daterangefr in one test, and leaves out
    // "time". A new check whose name starts with "date" would count as a date field too.
    return field && FieldType(field) == u"input"_s &&
           QxSettings::Get(field, kRowForm_FieldValidatorType).startsWith(u"date"_s);
}

bool FormHasDateField(const TXMLTag *form)
{
    // Held in a variable so that begin and end belong to the same list; two calls to FormFields
    // would give iterators of two different lists.
    const QList<TXMLTag *> fields = FormFields(form);
    return std::any_of(fields.begin(), fields.end(), IsFormDateField);
}

bool FormHasFileField(const TXMLTag *form)
{
    const QList<TXMLTag *> fields = FormFields(form);
    return std::any_of(fields.begin(), fields.end(),
                       [](const TXMLTag *field) { return FieldType(field) == u"file"_s; });
}

// Tries the destinations in a fixed order: the user's own script, then an address to mail to, then
// the i-service, then the provider's script. The first case that applies gives the sentence, and
// the warning flag is set when its URL or address is unusable.
TQxFormSubmitHint FormSubmitHint(const TQxSite &site, const TXMLTag *form)
{
    const QString action = GetFormScriptAction(site, form);
    if (action == u"custom"_s) {
        const QString url = QxSettings::Get(form, kRowForm_SubmitUserScriptUrl).trimmed();
        if (url.isEmpty())
            return {_("Configure the form data submission mode by clicking the \"Form settings\" "
                      "button."),
                    true};
        return {FormatText(_("The form data will be sent to the URL:  \"%s\"."), url), false};
    }
    // Mailto needs an address by itself; another action needs one only if the host's script
    // contains the %EMAIL% mark. The i-service is excluded before the script is looked at.
    const bool needsEmail =
        action == u"mailto"_s ||
        (action != u"i-service"_s && GetHostFormScript(site).contains(u"%EMAIL%"_s));
    if (needsEmail) {
        // A blank address is no address: the owner's is used, as the published form does.
        const QString email = TrimmedOr(QxSettings::Get(form, kRowForm_SubmitEmailAddress),
                                        site.GetDefaultUserEmail().trimmed());
        // The check is on the address finally chosen. A stored address that is malformed but not
        // blank is not replaced by the owner's, so it leads to the warning.
        if (MatchesEmailPattern(email))
            return {FormatText(_("The form data will be sent to %s. Please verify carefully its "
                                 "correctness otherwise you will never receive any form data."),
                               email),
                    false};
        return {_("No valid email was defined yet to send the form data. Click on the \"Form "
                  "settings\" button."),
                true};
    }
    if (action == u"i-service"_s)
        return {_("The form data will be sent thru the \"form to email\" i-service."), false};
    // The site's own host name comes first, then the one in the program's settings.
    const QString host =
        QxSettings::GetOr(site, TQxSite::kRowHostName,
                          QxMainServices().Settings().ReadString(u"WebHost"_s, u"HostName"_s, {}));
    return {FormatText(_("The form data will be sent with the script of your provider (%s)"), host),
            false};
}

// The site's setting is decisive: when it is off, the help mark is returned without looking at the
// form.
TQxFormConsentMark FormConsentMark(const TQxSite &site, TXMLTag *brickVal)
{
    if (!site.ComplyToGDPR())
        return TQxFormConsentMark::Help;
    const TXMLTag *form = brickVal ? std::as_const(*brickVal).FindTag(u"form"_s) : nullptr;
    // Without a form element the status counts as "auto", which leaves the answer to detection.
    const QString status = form ? QxSettings::Get(form, kRowForm_GdprStatus) : u"auto"_s;
    // A stored "ok" wins without detection. "ko", or a status not known here, ends in the warning.
    if (status == u"ok"_s || (status == u"auto"_s && BrickVal_IsFormGDPR(brickVal)))
        return TQxFormConsentMark::Compliant;
    return TQxFormConsentMark::Warning;
}

// A stored "ok" or "ko" decides which button is checked, and "auto" follows detection. So "auto"
// checks rbtOK on a detected form and rbtKO on an undetected one.
TQxFormConsentState FormConsentState(bool detected, const QString &status)
{
    const QString base = _("Nevertheless, if you want to, you may select an action below to "
                           "change the status of this form.");
    const bool knownStatus = status == u"auto"_s || status == u"ok"_s || status == u"ko"_s;
    // With an unknown status neither button is checked, so the user has to make a choice.
    if (!knownStatus)
        return {base, false, false};
    if (detected) {
        if (status == u"ko"_s)
            return {_("This form was saved as not compliant to the GDPR.") + u"\r\n"_s + base,
                    false, true};
        return {_("Zanvo has detected your form as compliant to the GDPR, therefore no other "
                  "action should be needed."),
                true, false};
    }
    if (status == u"ok"_s)
        return {_("This form was saved as compliant to the GDPR but not detected like it by "
                  "Zanvo.") +
                    u"\r\n"_s + base,
                true, false};
    return {_("Zanvo has not detected your form as compliant to the GDPR but you may change the "
              "status of this form by applying another action below."),
            false, true};
}

// A choice that agrees with detection is kept as "auto", so the form goes on following detection;
// one that goes against it is stored outright. For example, a detected form with status "ko" and
// rbtOK checked gives "auto", and with status "auto" it gives no change.
std::optional<QString> FormConsentNewStatus(bool detected, const QString &status, bool rbtOK,
                                            bool rbtKO)
{
    const bool automatic = status == u"auto"_s;
    if (rbtOK) {
        // Returned even when the status is already "ok"; the comparison with the stored status is
        // made only where the answer would be "auto".
        if (!detected)
            return u"ok"_s;
        return automatic ? std::nullopt : std::optional<QString>(u"auto"_s);
    }
    if (rbtKO) {
        if (detected)
            return u"ko"_s;
        return automatic ? std::nullopt : std::optional<QString>(u"auto"_s);
    }
    return std::nullopt;
}

QString FormFieldRemoveQuestion(const QString &label)
{
    QString question = FormatText(_("Remove the field \"%s\" ?"), label);
    if (label.isEmpty()) {
        // An empty label leaves two quotes side by side. A translation that uses other quote marks
        // is not matched and keeps its text.
        const qsizetype at = question.indexOf(u"\"\""_s);
        // The blank after the quotes goes with them, so that "Remove the field "" ?" becomes
        // "Remove the field ?" and not a text with two blanks. The size test keeps at() within the
        // text when the quotes end it.
        if (at >= 0)
            question.remove(at, at + 2 < question.size() && question.at(at + 2) == u' ' ? 3 : 2);
    }
    return question;
}
