#pragma once

#include <QString>

class TQxGenerator;
class TQxSite;
class TQxTopic;
class TXMLTag;

// The HTML form of a paragraph's "form" element with its validation function, date pickers and
// submission target; empty (and nothing added to the page scripts) without a "form" element.
// Adds missing "formfields", "hint" and "validator" elements and the paragraph uid to the
// document without marking the site modified.
QString BrickVal_GenerateForm(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal);
// The same in the shape of the paragraph frame's object generators.
QString GenerateFormObject(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal, QString &objW);

// The site message of id in the language being generated with S for "{S}" and N for "{N}" (N
// below 0: none), the terms and privacy placeholders as plain labels, and no double quote.
QString FormatFieldAlert(const TQxTopic &topic, const QString &id, const QString &S, int N);

// Page functions the validation functions of forms call, placed once per page.
QString GetFieldVisibleScript();
QString GetShowHideFormFieldsScript();

// Where a form is sent: "mailto", "i-service", "custom" or the name of the site's host preset.
QString GetFormScriptAction(const TQxSite &site, const TXMLTag *form);
// The form tag and hidden fields of the site host's form script; empty without host or entry.
QString GetHostFormScript(const TQxSite &site);
