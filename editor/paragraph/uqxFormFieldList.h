#pragma once

// What the form panel of the paragraph editor shows of a form, without its controls: the row of
// each field, the sentence on where the submitted data go, the personal-data consent mark, and
// the consent dialog's status text and answer.

#include <QString>
#include <QStringList>

#include <optional>

class TQxSite;
class TXMLTag;

// The icons of the field rows by number, as program icon names.
const QStringList &FormFieldIconNames();

// One row of the field list: the field's caption in the language edited, its kind in words
// (translated, empty for an unknown kind) and its icon's number.
struct TQxFormFieldRow
{
    QString Caption;
    QString TypeText;
    int Icon = 0;
    bool operator==(const TQxFormFieldRow &) const = default;
};
TQxFormFieldRow FormFieldRow(const TQxSite &site, const TXMLTag *field);

// The fields of a form element, in form order.
QList<TXMLTag *> FormFields(const TXMLTag *form);
// A text field with a date or date-range check: the page needs its date scripts.
bool IsFormDateField(const TXMLTag *field);
bool FormHasDateField(const TXMLTag *form);
// The form's file-attachment field; a form holds one at most.
bool FormHasFileField(const TXMLTag *form);

// The sentence on where the form's data go, and whether it is a warning (nothing usable is set
// up) rather than the ready look.
struct TQxFormSubmitHint
{
    QString Text;
    bool Warning = false;
    bool operator==(const TQxFormSubmitHint &) const = default;
};
TQxFormSubmitHint FormSubmitHint(const TQxSite &site, const TXMLTag *form);

// The consent mark of a form paragraph: the help image when the site does not follow the
// consent rule, else compliant or not.
enum class TQxFormConsentMark { Help, Compliant, Warning };
TQxFormConsentMark FormConsentMark(const TQxSite &site, TXMLTag *brickVal);

// The consent dialog opened on a form: its status text and the button checked first, from
// whether a consent field was found and the stored status.
struct TQxFormConsentState
{
    QString lblStatus;
    bool rbtOK = false, rbtKO = false;
    bool operator==(const TQxFormConsentState &) const = default;
};
TQxFormConsentState FormConsentState(bool detected, const QString &status);
// The status to store after the dialog's OK with rbtOK or rbtKO checked; none when it stays.
std::optional<QString> FormConsentNewStatus(bool detected, const QString &status, bool rbtOK,
                                            bool rbtKO);

// The question before a field is removed; an empty label loses its quotes.
QString FormFieldRemoveQuestion(const QString &label);
