#pragma once

#include <QString>

class TQxGenerator;
class TQxSite;
class TQxTopic;
class TXMLTag;

// The price-plans object of a paragraph: plan blocks side by side, styled by a template style
// sheet "css/pbx-<name>_<base colour>.css" of the script templates that is scoped to one class
// per plan colour.

// The plan blocks of the paragraph's "planprice" object; empty when its template has no file.
// The object takes no width of its own (objW is left empty).
QString BrickVal_GeneratePlanPrice(TQxGenerator &gen, TQxTopic &topic, TXMLTag *ABrickVal,
                                   QString &objW);
// The bare file name of the first template file for a template name, and in colorPart the text
// after its first "_" without ".css"; both empty when no file matches or the name is not a
// plain name. bCut cuts the colour part before a "(".
QString FindPlanPriceTemplate(const QString &name, QString &colorPart, bool bCut = false);
// The base colour of a template file name: the text after its first "_", before a "(", without
// ".css".
QString GetPlanPriceTemplateColor(const QString &fileName);
// The template (a name, or a file name with its extension) scoped to the class "pbx-" + colour
// and minified; empty when the template file does not exist. A colour that is not hexadecimal
// digits (a "#" in front allowed) gives the template's base colour.
QString GetPlanPriceTemplateCss(const QString &templ, const QString &color);
// The value that a new plan of a given index (0 to 3) takes for a field ("label", "value",
// "details", "msg", "link"), as a text of the site in language lang (its code).
QString GetPlanPriceSample(const TQxSite &site, const QString &lang, const QString &field,
                           int index);
// A price with its digits plain, the other characters before the first blank in "<i>" runs and
// the rest, the unit, in "<u>": "6.89€ / month" gives "6<i>.89€</i><u> / month</u>".
QString MarkPlanPrice(const QString &price);
