#pragma once

#include <QList>
#include <QString>

class TQxSite;
class TQxTopic;
class TXMLTag;

// One input field of a ready-made form: its label, whether it must be filled, its width mode,
// its height in lines, its validator and the most characters it takes.
struct TQxFormPresetField
{
    QString label;
    bool required;
    const char *widthMode;
    int height;
    const char *validator;
    int maxlen;
};

// The standard fields of a contact form in their order: first name, last name, e-mail, date,
// web address, message.
QList<TQxFormPresetField> ContactFormPresetFields();
// Replaces the content of the "form" element by the fields in their order, the consent field
// when the site complies with the personal-data rules, and labels beside the fields.
void FillPresetForm(TXMLTag *form, const TQxSite &site, const QList<TQxFormPresetField> &fields);

// Appends the required consent field, with the site's agreement text, as the last field.
TXMLTag *AppendFormConsentField(const TQxSite &site, TXMLTag *formfields);

// Makes the paragraph a centred contact form with the chosen standard fields, and a consent
// field when the site complies with the personal-data rules. The caller marks the site modified.
void Brickval_SetContactForm(TQxTopic &topic, TXMLTag *ABrickVal, bool bFirstName, bool bLastName,
                             bool bEmail, bool bDate, bool bURL, bool bMsg);
// Adds a required consent field to every form with fields of the topic's enabled items that has
// none; the number added. Marks nothing modified.
int MakeFormCompliantToGDPR(TQxTopic &topic);
// The paragraph has a form with at least one field.
bool BrickVal_HasForm(TXMLTag *ABrickVal);
// The paragraph's form has a consent field.
bool BrickVal_IsFormGDPR(TXMLTag *ABrickVal);
