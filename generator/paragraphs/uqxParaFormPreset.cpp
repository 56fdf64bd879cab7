// Ready-made contact forms and the consent field of forms.
#include "generator/paragraphs/uqxParaFormPreset.h"

#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"
#include "model/uqxTopic.h"

#include <utility>

namespace Rows = QxElementRows;

// Built element by element: translations and the consent text may hold "<" and "&".
static void AddPresetField(TXMLTag *formfields, const TQxFormPresetField &f)
{
    TXMLTag *field = formfields->AddChild(QStringLiteral("formfield"));
    field->AddChild(QStringLiteral("label"), f.label);
    field->AddChild(QStringLiteral("hint"))->AddChild(QStringLiteral("text"));
    field->AddChild(QStringLiteral("required"),
                    f.required ? QStringLiteral("1") : QStringLiteral("0"));
    field->AddChild(QStringLiteral("confirmed"), QStringLiteral("0"));
    field->AddChild(QStringLiteral("hidden"), QStringLiteral("0"));
    field->AddChild(QStringLiteral("type"), QStringLiteral("input"));
    field->AddChild(QStringLiteral("password"), QStringLiteral("0"));
    // The stored value is 150 whatever the mode, so a preset only chooses between modes such as
    // "auto" and "xxlarge".
    TXMLTag *width = field->AddChild(QStringLiteral("width"));
    width->AddChild(QStringLiteral("mode"), QLatin1String(f.widthMode));
    width->AddChild(QStringLiteral("value"), QStringLiteral("150"));
    field->AddChild(QStringLiteral("height"), QString::number(f.height));
    field->AddChild(QStringLiteral("append2subject"), QStringLiteral("0"));
    field->AddChild(QStringLiteral("usemailasexp"), QStringLiteral("0"));
    TXMLTag *validator = field->AddChild(QStringLiteral("validator"));
    validator->AddChild(QStringLiteral("type"), QLatin1String(f.validator));
    validator->AddChild(QStringLiteral("minlen"), QStringLiteral("0"));
    validator->AddChild(QStringLiteral("maxlen"), QString::number(f.maxlen));
    field->AddChild(QStringLiteral("defaultvalue"));
}

// Appends the consent field at the end of the list and returns it, or returns null when there is
// no list. It does not look for a consent field already present, so a second call adds a second
// one; MakeFormCompliantToGDPR tests for that first.
TXMLTag *AppendFormConsentField(const TQxSite &site, TXMLTag *formfields)
{
    if (!formfields)
        return nullptr;
    TXMLTag *field = formfields->AddChild(QStringLiteral("formfield"));
    field->AddChild(QStringLiteral("label"));
    field->AddChild(QStringLiteral("hint"))->AddChild(QStringLiteral("text"));
    field->AddChild(QStringLiteral("required"), QStringLiteral("1"));
    // Readers take the first "confirmed"; the second is kept for older versions.
    field->AddChild(QStringLiteral("confirmed"), QStringLiteral("0"));
    // AddChild puts this after the "0" above, and that order matters: swapped, readers that take
    // the first element would see "1".
    field->AddChild(QStringLiteral("confirmed"), QStringLiteral("1"));
    field->AddChild(QStringLiteral("type"), QStringLiteral("confirm"));
    // The agreement stays text (the document escapes its angle brackets); its line breaks are
    // kept as the marks the form's generator turns into line breaks.
    QString message = site.GetAdviceMsg(14, false, false);
    // The pair goes before the single line feed; the other way round, each "\r\n" would leave a
    // stray "\r" in front of its mark. "a\r\nb\nc" becomes "a{CRLF}b{CRLF}c".
    message.replace(QStringLiteral("\r\n"), QStringLiteral("{CRLF}"))
        .replace(u'\n', QStringLiteral("{CRLF}"));
    field->AddChild(QStringLiteral("confirm_msg"), message);
    return field;
}

// The list is built anew on each call, so the labels are translated at that moment. Its order is a
// contract with Brickval_SetContactForm, which picks entries by index.
QList<TQxFormPresetField> ContactFormPresetFields()
{
    return {
        {_("First Name"), false, "xxlarge", 1, "none", 50},
        {_("Last Name"), true, "xxlarge", 1, "none", 50},
        {QStringLiteral("Email"), true, "xxlarge", 1, "email", 60},
        {_("Date"), false, "auto", 1, "dateus", 10},
        {_("URL (web address)"), false, "xxlarge", 1, "url", 150},
        {_("Message"), true, "xxlarge", 6, "none", 700},
    };
}

// Replaces the content of the form with the given fields in their order. The consent field comes
// last, and only when the site is set to comply with GDPR; a null form is left alone.
void FillPresetForm(TXMLTag *form, const TQxSite &site, const QList<TQxFormPresetField> &fields)
{
    if (!form)
        return;
    form->Clear();
    TXMLTag *formfields = form->AddChild(QStringLiteral("formfields"));
    for (const TQxFormPresetField &field : fields)
        AddPresetField(formfields, field);
    if (site.ComplyToGDPR())
        AppendFormConsentField(site, formfields);
    form->AddChild(QStringLiteral("labels"))
        ->AddChild(QStringLiteral("position"), QStringLiteral("aside"));
}

void Brickval_SetContactForm(TQxTopic &topic, TXMLTag *ABrickVal, bool bFirstName, bool bLastName,
                             bool bEmail, bool bDate, bool bURL, bool bMsg)
{
    if (!ABrickVal || !topic.FParentSite)
        return;
    QxSettings::Write(ABrickVal, Rows::kRowFrame_Layout, 5);
    const QList<TQxFormPresetField> presets = ContactFormPresetFields();
    // One flag per preset, in the order of ContactFormPresetFields. The loop runs to the size of
    // the preset list, so a preset added there needs a flag here, or the index passes the end of
    // this array. With only bEmail and bMsg set, entries 2 and 5 are taken.
    const bool chosen[] = {bFirstName, bLastName, bEmail, bDate, bURL, bMsg};
    QList<TQxFormPresetField> fields;
    for (qsizetype i = 0; i < presets.size(); ++i)
        if (chosen[i])
            fields.append(presets.at(i));
    TXMLTag *form = ABrickVal->FindTag(QStringLiteral("form"), true);
    FillPresetForm(form, *topic.FParentSite, fields);
    topic.BrickVal_SetFieldUsed(ABrickVal, QStringLiteral("form"), true, false);
    TQxSite &site = *topic.FParentSite;
    // These settings follow FillPresetForm because it clears the form, which would drop anything
    // stored there earlier.
    QxSettings::Write(site, form, Rows::kRowForm_LabelsPosition, QStringLiteral("aside"));
    QxSettings::Write(site, form, Rows::kRowForm_Centered, true);
}

// Going through the const FindTag keeps the queries below from changing the document. A null
// paragraph or a missing list gives an empty result.
static TXMLTags FormFields(TXMLTag *ABrickVal)
{
    // A read: a form without its list of fields is left without one.
    const TXMLTag *fields =
        ABrickVal ? std::as_const(*ABrickVal).FindTag(QStringLiteral("form.formfields")) : nullptr;
    return fields ? fields->FindTags(QStringLiteral("formfield")) : TXMLTags();
}

// A "form" element alone is not enough: without at least one "formfield" in its list the answer is
// false.
bool BrickVal_HasForm(TXMLTag *ABrickVal)
{
    return !FormFields(ABrickVal).isEmpty();
}

// The test relies on the type "confirm" that AppendFormConsentField writes, so a form it has
// extended is recognised here.
bool BrickVal_IsFormGDPR(TXMLTag *ABrickVal)
{
    // The kind is a plain text, read without a site at hand; a field of none stored is no
    // consent field.
    for (const TXMLTag *field : FormFields(ABrickVal))
        if (QxSettings::Get(field, Rows::kRowForm_FieldType) == QLatin1String("confirm"))
            return true;
    return false;
}

// Adds a consent field to the forms lacking one in the topic's enabled items and returns how many
// it extended. Of three paragraphs, one without a form, one with consent and one without, only the
// last changes and the result is 1; a repeated run gives 0. The site's GDPR setting is not
// consulted, so that decision lies with the caller.
int MakeFormCompliantToGDPR(TQxTopic &topic)
{
    if (!topic.FParentSite)
        return 0;
    int count = 0;
    for (TXMLTag *item : topic.Item_GetEnabledItems()) {
        for (TXMLTag *brickval = topic.Item_GetFirstBrickVal(item); brickval;
             brickval = topic.BrickVal_GetNext(brickval)) {
            // Paragraphs without form fields must be skipped before the lookup below, which is not
            // the read-only one FormFields uses.
            if (!BrickVal_HasForm(brickval) || BrickVal_IsFormGDPR(brickval))
                continue;
            AppendFormConsentField(*topic.FParentSite,
                                   brickval->FindTag(QStringLiteral("form.formfields"), true));
            ++count;
        }
    }
    return count;
}
