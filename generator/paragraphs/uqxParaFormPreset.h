#pragma once

class TQxTopic;
class TXMLTag;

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
