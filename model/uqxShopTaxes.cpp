/*
 * Reads the taxes of a site from its settings tree into a list of records, writes the list back,
 * and makes new records from a built-in table of preset rows, from the store's country or from an
 * existing tax. A preset passes through as text: the rows are translated, narrowed by country,
 * captioned, and the chosen text is parsed into a record. Zones travel inside a record as one
 * string of "zones=value" lines, which a pair of functions splits and joins. The makers only
 * return a record; it reaches the site when it is part of the list given to the save, which
 * replaces every stored tax entry.
 */
#include "model/uqxShopTaxes.h"

#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <cmath>

using namespace QxElementRows;
using namespace Qt::StringLiterals;

namespace {

const QString kTaxesPath = u"site.shopcart.taxes"_s;
const QString kTaxElement = u"tax"_s;
// Loading compares with this text and saving writes it, so changing it would turn fixed taxes
// already stored into rates.
const QString kFixed = u"fixed"_s;

// The element names of the labels: the bare one of the main language and those with a
// language's suffix ("-" + letters). Another name is never carried: written back as a path, a
// dot in it would make elements of its own.
bool IsLabelName(const QString &name)
{
    const QString &label = kRowShopTax_Label.StoredKey();
    if (name == label)
        return true;
    // At least one character must follow the "-": the label key with "-en" behind it passes, with
    // "-" alone it does not.
    if (!name.startsWith(label) || name.size() < label.size() + 2 || name.at(label.size()) != u'-')
        return false;
    for (qsizetype i = label.size() + 1; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // The limit of 127 comes first because isLetterOrNumber also accepts letters of other
        // scripts. Digits and further "-" or "_" are accepted, so a suffix such as "-pt-BR"
        // passes.
        if (c.unicode() > 127 || !(c.isLetterOrNumber() || c == u'-' || c == u'_'))
            return false;
    }
    return true;
}

QString MainLabelKey()
{
    return kRowShopTax_Label.StoredKey();
}

// A new tax's labels: the one of the language being edited, and the main language's too when it
// is another, so that every language reads a label.
QList<QPair<QString, QString>> NewLabels(const QString &key, const QString &label)
{
    // The entry of the language being edited goes last: both callers take TLabel from constLast().
    // When key is the main language's own, the list has that single entry.
    QList<QPair<QString, QString>> labels;
    if (key != MainLabelKey())
        labels.append({MainLabelKey(), label});
    labels.append({key, label});
    return labels;
}

// Built-in rows. The European Union rows name the union's member list by "EEC:" in place of their
// zone codes; Canada's provinces are spelt as the states files spell them.
const QStringList kPresetRows = {
    N_("AT/Austria (USt.) - Standard rate=EEC:20"),
    N_("AT/Austria (USt.) - Reduced rate 1=EEC:13"),
    N_("AT/Austria (USt.) - Reduced rate 2=EEC:10"),
    N_("BE/Belgium (TVA) - Standard rate=EEC:21"),
    N_("BE/Belgium (TVA) - Reduced rate 1=EEC:12"),
    N_("BE/Belgium (TVA) - Reduced rate 2=EEC:6"),
    N_("BG/Bulgaria (ДДС) - Standard rate=EEC:20"),
    N_("BG/Bulgaria (ДДС) - Reduced rate=EEC:9"),
    N_("CA/Canada (GST)=CAAB,CABC,CASK,CAMB,CAQC,CANT,CANU,CAYT:5"),
    N_("CA/Canada (HST)=CANB:15/CANS:15/CANL:15/CAON:13/CAPE:15"),
    N_("CA/Canada (PST)=CABC:7/CASK:6/CAMB:8/CAQC:9.975"),
    N_("CY/Cyprus (ΦΠΑ) - Standard rate=EEC:19"),
    N_("CY/Cyprus (ΦΠΑ) - Reduced rate 1=EEC:9"),
    N_("CY/Cyprus (ΦΠΑ) - Reduced rate 2=EEC:5"),
    N_("CZ/Czech Republic (DPH) - Standard rate=EEC:21"),
    N_("CZ/Czech Republic (DPH) - Reduced rate 1=EEC:15"),
    N_("CZ/Czech Republic (DPH) - Reduced rate 2=EEC:10"),
    N_("HR/Croatia (PDV) - Standard rate=EEC:25"),
    N_("HR/Croatia (PDV) - Reduced rate 1=EEC:13"),
    N_("HR/Croatia (PDV) - Reduced rate 2=EEC:5"),
    N_("DK/Denmark (moms) - Standard rate=EEC:25"),
    N_("EE/Estonia (km) - Standard rate=EEC:20"),
    N_("EE/Estonia (km) - Reduced rate=EEC:9"),
    N_("FI/Finland (ALV) - Standard rate=EEC:24"),
    N_("FI/Finland (ALV) - Reduced rate 1=EEC:14"),
    N_("FI/Finland (ALV) - Reduced rate 2=EEC:10"),
    N_("FR/France (TVA) - Standard rate=EEC:20"),
    N_("FR/France (TVA) - Reduced rate 1=EEC:10"),
    N_("FR/France (TVA) - Reduced rate 2=EEC:5.5"),
    N_("FR/France (TVA) - Reduced rate 3=EEC:2.1"),
    N_("DE/Germany (MwSt.) - Standard rate=EEC:19"),
    N_("DE/Germany (MwSt.) - Reduced rate 1=EEC:7"),
    N_("GR/Greece (ΦΠΑ) - Standard rate=EEC:24"),
    N_("GR/Greece (ΦΠΑ) - Reduced rate 1=EEC:13"),
    N_("GR/Greece (ΦΠΑ) - Reduced rate 2=EEC:6"),
    N_("HU/Hungary (ÁFA) - Standard rate=EEC:27"),
    N_("HU/Hungary (ÁFA) - Reduced rate 1=EEC:18"),
    N_("HU/Hungary (ÁFA) - Reduced rate 2=EEC:5"),
    N_("IE/Ireland (VAT) - Standard rate=EEC:23"),
    N_("IE/Ireland (VAT) - Reduced rate 1=EEC:13.5"),
    N_("IE/Ireland (VAT) - Reduced rate 2=EEC:9"),
    N_("IE/Ireland (VAT) - Reduced rate 3=EEC:4.8"),
    N_("IT/Italy (IVA) - Standard rate=EEC:22"),
    N_("IT/Italy (IVA) - Reduced rate 1=EEC:10"),
    N_("IT/Italy (IVA) - Reduced rate 2=EEC:5"),
    N_("IT/Italy (IVA) - Reduced rate 3=EEC:4"),
    N_("LV/Latvia (PVN) - Standard rate=EEC:21"),
    N_("LV/Latvia (PVN) - Reduced rate 1=EEC:12"),
    N_("LV/Latvia (PVN) - Reduced rate 2=EEC:5"),
    N_("LT/Lithuania (PVM) - Standard rate=EEC:21"),
    N_("LT/Lithuania (PVM) - Reduced rate 1=EEC:9"),
    N_("LT/Lithuania (PVM) - Reduced rate 2=EEC:5"),
    N_("LU/Luxembourg (TVA) - Standard rate=EEC:17"),
    N_("LU/Luxembourg (TVA) - Reduced rate 1=EEC:14"),
    N_("LU/Luxembourg (TVA) - Reduced rate 2=EEC:8"),
    N_("LU/Luxembourg (TVA) - Reduced rate 3=EEC:3"),
    N_("MT/Malta (VAT) - Standard rate=EEC:18"),
    N_("MT/Malta (VAT) - Reduced rate 1=EEC:7"),
    N_("MT/Malta (VAT) - Reduced rate 2=EEC:5"),
    N_("NL/Netherlands (BTW) - Standard rate=EEC:21"),
    N_("NL/Netherlands (BTW) - Reduced rate=EEC:9"),
    N_("PL/Poland (PTU) - Standard rate=EEC:23"),
    N_("PL/Poland (PTU) - Reduced rate 1=EEC:8"),
    N_("PL/Poland (PTU) - Reduced rate 2=EEC:5"),
    N_("PT/Portugal (IVA) - Standard rate=EEC:23"),
    N_("PT/Portugal (IVA) - Reduced rate 1=EEC:13"),
    N_("PT/Portugal (IVA) - Reduced rate 2=EEC:6"),
    N_("RO/Romania (TVA) - Standard rate=EEC:19"),
    N_("RO/Romania (TVA) - Reduced rate 1=EEC:9"),
    N_("RO/Romania (TVA) - Reduced rate 2=EEC:5"),
    N_("SK/Slovakia (DPH) - Standard rate=EEC:20"),
    N_("SK/Slovakia (DPH) - Reduced rate=EEC:10"),
    N_("SI/Slovenia (DDV) - Standard rate=EEC:22"),
    N_("SI/Slovenia (DDV) - Reduced rate 1=EEC:9.5"),
    N_("SI/Slovenia (DDV) - Reduced rate 2=EEC:5"),
    N_("ES/Spain (IVA) - Standard rate=EEC:21"),
    N_("ES/Spain (IVA) - Reduced rate 1=EEC:10"),
    N_("ES/Spain (IVA) - Reduced rate 2=EEC:4"),
    N_("SE/Sweden (Moms) - Standard rate=EEC:25"),
    N_("SE/Sweden (Moms) - Reduced rate 1=EEC:12"),
    N_("SE/Sweden (Moms) - Reduced rate 2=EEC:6"),
    N_("GB/United Kingdom (VAT) - Standard rate=GB:20"),
    N_("GB/United Kingdom (VAT) - Reduced rate=GB:5"),
    N_("US/United States (Sales tax)="
       "USAL:4/USAK:0/USAZ:5.6/USAR:6.5/USCA:7.25/USCO:2.9/USCT:6.35/USDE:0/"
       "USFL:6/USGA:4/USHI:4.166/USID:6/USIL:6.25/USIN:7/USIA:6/USKS:6.5/"
       "USKY:6/USLA:5/USME:5.5/USMD:6/USMA:6.25/USMI:6/USMN:6.875/USMS:7/"
       "USMO:4.225/USMT:0/USNE:5.5/USNV:6.85/USNH:0/USNJ:6.875/USNM:5.125/USNY:4/"
       "USNC:4.75/USND:5/USOH:5.75/USOK:4.5/USOR:0/USPA:6/USRI:7/USSC:6/"
       "USSD:4/USTN:7/USTX:6.25/USUT:5.95/USVT:6/USVA:5.3/USWA:6.5/USWV:6/"
       "USWI:5/USWY:4"),
};

} // namespace

// Already separated by ";" as stored zones are, since it is pasted into a preset's zones in place
// of "EEC". Every "EEC:" preset applies to all the codes listed here.
const QString kEECMembers =
    u"AT;BE;BG;CY;CZ;DE;DK;ES;EE;FI;FR;GR;HR;HU;IE;IT;LV;LT;LU;MT;NL;PL;PT;RO;SK;SI;SE"_s;

// Keeps TLabel and the entry for key in step. Saving writes Labels and not TLabel, so a label
// changed in TLabel alone would be lost. A key not yet present is appended; the entries of other
// languages stay as they are.
void TQxTax::SetLabel(const QString &key, const QString &label)
{
    TLabel = label;
    for (auto &stored : Labels) {
        if (stored.first == key) {
            stored.second = label;
            return;
        }
    }
    Labels.append({key, label});
}

QString TaxLabelKey(const TQxSite &site)
{
    return kRowShopTax_Label.StoredKey() + site.FML_LangISO639Ext;
}

// A site without a taxes element gives an empty list, and nothing is created in the tree by
// asking.
TQxTaxes LoadTaxes(const TQxSite &site)
{
    TQxTaxes taxes;
    const TXMLTag *list = site.FXMLData->FindTag(kTaxesPath);
    if (!list)
        return taxes;
    for (const TXMLTag *element : list->FindTags(kTaxElement)) {
        TQxTax tax;
        tax.UID = QxSettings::Get(element, kRowShopTax_Uid);
        tax.TName = QxSettings::Get(element, kRowShopTax_Name);
        tax.TLabel = QxSettings::Get(site, element, kRowShopTax_Label);
        // Any type other than "fixed", a missing one included, loads as a rate.
        tax.TType = QxSettings::GetOr(element, kRowShopTax_Type, QString()) == kFixed
                        ? TQxTaxType::ttFixed
                        : TQxTaxType::ttRate;
        tax.TAutoApply = QxSettings::GetOr(element, kRowShopTax_AutoApply, false);
        tax.TShowByLine = QxSettings::GetOr(element, kRowShopTax_ShowByLine, false);
        tax.TZones = QxSettings::Get(element, kRowShopTax_Zones);
        // Collects the labels of all languages, not just the one shown, because saving rebuilds
        // each tax element from its record and would otherwise drop the others.
        for (const TXMLTag *child : element->Children)
            if (IsLabelName(child->Name()))
                tax.Labels.append({child->Name(), child->ReadString(QString())});
        taxes.append(tax);
    }
    return taxes;
}

// The list is the whole truth: a stored tax that is not in it disappears, and the order of the
// list becomes the stored order. TState is neither written nor reset here.
void SaveTaxes(TQxSite &site, const TQxTaxes &taxes)
{
    // Only the tax entries are rebuilt: the same element holds the price mode ("included").
    TXMLTag *list = site.FXMLData->FindTag(kTaxesPath, true);
    for (TXMLTag *old : list->FindTags(kTaxElement))
        TXMLTag::Remove(old);
    for (const TQxTax &tax : taxes) {
        TXMLTag *element = list->AddChild(kTaxElement);
        QxSettings::Write(element, kRowShopTax_Uid, tax.UID);
        QxSettings::Write(element, kRowShopTax_Name, tax.TName);
        // The keys are used as element names, so they have to be of the kind IsLabelName lets
        // through.
        for (const auto &[key, label] : tax.Labels)
            element->WriteString(key, label);
        QxSettings::Write(element, kRowShopTax_Type,
                          tax.TType == TQxTaxType::ttFixed ? kFixed : u"rate"_s);
        QxSettings::Write(element, kRowShopTax_AutoApply, tax.TAutoApply);
        QxSettings::Write(element, kRowShopTax_ShowByLine, tax.TShowByLine);
        QxSettings::Write(element, kRowShopTax_Zones, tax.TZones);
    }
    // Done on every call, even for an unchanged or empty list, as nothing is compared with what
    // was stored before.
    site.CartFilesDirty();
    site.SetModified(true);
}

// Draws until a value is not in used. A caller's own draw must therefore sooner or later give an
// unused value, or the loop does not end; without one, RandomString(6) is drawn.
QString NewTaxUid(const QSet<QString> &used, const std::function<QString()> &draw)
{
    for (;;) {
        const QString uid = draw ? draw() : RandomString(6);
        if (!used.contains(uid))
            return uid;
    }
}

QSet<QString> TaxUids(const TQxTaxes &taxes)
{
    QSet<QString> uids;
    for (const TQxTax &tax : taxes)
        uids.insert(tax.UID);
    return uids;
}

const QStringList &TaxPresetRows()
{
    return kPresetRows;
}

// Translates on each call rather than once, and keeps the order of TaxPresetRows, so an index into
// one list is valid in the other.
QStringList TaxPresetTexts()
{
    QStringList texts;
    texts.reserve(kPresetRows.size());
    for (const QString &row : kPresetRows)
        texts.append(_(row));
    return texts;
}

// The text between the first "/" and the next "=": "AT/Austria (USt.) - Standard rate=EEC:20"
// gives "Austria (USt.) - Standard rate". Without a "/" it starts at the beginning, and without a
// "=" it runs to the end.
QString TaxPresetCaption(const QString &text)
{
    const qsizetype slash = text.indexOf(u'/');
    const qsizetype equals = text.indexOf(u'=', slash + 1);
    return text.mid(slash + 1, equals < 0 ? -1 : equals - slash - 1);
}

// Returns positions in texts, not the texts. The "/" is part of the comparison so that only a
// complete code matches; a translated row must keep its code and "/" to be found.
QList<int> TaxPresetRowsOfCountry(const QStringList &texts, const QString &country)
{
    QList<int> rows;
    if (country.isEmpty())
        return rows;
    for (int i = 0; i < texts.size(); ++i)
        if (texts.at(i).startsWith(country + u'/'))
            rows.append(i);
    return rows;
}

// Takes a row apart at its first "(", the ")" after it and its first "=". "FR/France (TVA) -
// Reduced rate 1=EEC:10" gives the name "TVA - Reduced rate 1" and the label "TVA @ {RATE}%". A
// text without parentheses gets an empty name, one without "=" gets no zones.
TQxTax TaxFromPreset(const QString &text, const QString &labelKey, const QSet<QString> &usedUids)
{
    TQxTax tax;
    const qsizetype open = text.indexOf(u'(');
    const qsizetype close = text.indexOf(u')', open + 1);
    const QString name = open < 0 || close < 0 ? QString() : text.mid(open + 1, close - open - 1);
    const qsizetype equals = text.indexOf(u'=');
    tax.TName = name;
    if (close >= 0 && equals > close)
        tax.TName += text.mid(close + 1, equals - close - 1);
    tax.Labels = NewLabels(labelKey, name + u" @ {RATE}%"_s);
    tax.TLabel = tax.Labels.constLast().second;
    tax.UID = NewTaxUid(usedUids);
    tax.TType = TQxTaxType::ttRate;
    // Looks for the translated words, so the text has to be in the current language and its
    // translation has to use these same words.
    tax.TAutoApply = !text.contains(_("Reduced rate"));
    tax.TShowByLine = false;
    QString zones = equals < 0 ? QString() : text.mid(equals + 1);
    // Must come before the replacements below, which turn the ":" of "EEC:" into "=".
    const qsizetype eec = zones.indexOf(u"EEC:"_s);
    if (eec >= 0)
        zones.replace(eec, 4, kEECMembers + u':');
    // Turns the row's notation into stored zone lines: "CANB:15/CANS:15" becomes the lines
    // "CANB=15" and "CANS=15", and "CABC,CASK:5" becomes "CABC;CASK=5".
    zones.replace(u',', u';').replace(u':', u'=').replace(u"/"_s, u"\r\n"_s);
    tax.TZones = zones;
    tax.TState = TQxTaxState::fsChanged;
    return tax;
}

// Tries the bare base first, then base1, base2 and so on: with "tax" and "tax1" taken, the result
// is "tax2".
QString NewEmptyTaxName(const QStringList &names, const QString &base)
{
    for (int n = 0;; ++n) {
        const QString name = n == 0 ? base : base + QString::number(n);
        if (!names.contains(name))
            return name;
    }
}

TQxTax NewEmptyTax(const TQxTaxes &taxes, const QString &storeCountry, const QString &storeState,
                   const QString &labelKey)
{
    QStringList names;
    for (const TQxTax &tax : taxes)
        names.append(tax.TName);
    TQxTax tax;
    tax.TName = NewEmptyTaxName(names, _("tax"));
    tax.Labels = NewLabels(labelKey, _("VAT @ {RATE}%"));
    tax.TLabel = tax.Labels.constLast().second;
    tax.UID = NewTaxUid(TaxUids(taxes));
    tax.TType = TQxTaxType::ttRate;
    tax.TAutoApply = true;
    tax.TShowByLine = false;
    // Country and state are joined without a separator, as in the preset codes: "US" and "CA" give
    // "USCA=0". The value 0 is enough for TaxIsComplete to accept the new tax.
    tax.TZones = storeCountry + storeState + u"=0"_s;
    tax.TState = TQxTaxState::fsChanged;
    return tax;
}

// Labels, zones and settings are taken over as they are. Only the UID is made unique; two copies
// of one tax share the same name.
TQxTax CopyOfTax(const TQxTax &tax, const TQxTaxes &taxes)
{
    TQxTax copy = tax;
    copy.TName = tax.TName + _(" (copy)");
    copy.UID = NewTaxUid(TaxUids(taxes));
    copy.TState = TQxTaxState::fsChanged;
    return copy;
}

// Accepts lines ending in "\r\n" or "\n" and skips empty ones. A line is cut at its first "=", so
// "FR;DE=20" gives the zone "FR;DE" with value "20"; a line without "=" is all zone, with an empty
// value.
QList<TQxTaxZone> TaxZoneLines(const QString &zones)
{
    QList<TQxTaxZone> lines;
    for (const QString &line : zones.split(u'\n')) {
        const QString text = line.endsWith(u'\r') ? line.chopped(1) : line;
        if (text.isEmpty())
            continue;
        const qsizetype equals = text.indexOf(u'=');
        if (equals < 0)
            lines.append({text, QString()});
        else
            lines.append({text.left(equals), text.mid(equals + 1)});
    }
    return lines;
}

// The reverse of TaxZoneLines, with a line break after the last line too. It writes "=" even for
// an empty value, so a line read as "FR" comes back as "FR=", which reads as the same pair.
QString TaxZonesText(const QList<TQxTaxZone> &lines)
{
    QString text;
    for (const TQxTaxZone &line : lines)
        text += line.Zone + u'=' + line.Value + u"\r\n"_s;
    return text;
}

// Judges by the first line alone: its value must not be empty, though it need not be a number.
// Later lines are not looked at.
bool TaxIsComplete(const TQxTax &tax)
{
    const QList<TQxTaxZone> lines = TaxZoneLines(tax.TZones);
    return !lines.isEmpty() && !lines.constFirst().Value.isEmpty();
}

// Works on a copy and keeps the number and order of the lines. Lines without a zone are left
// alone, and a valid value stays exactly as typed, spaces included.
QList<TQxTaxZone> NumericTaxZones(const QList<TQxTaxZone> &lines)
{
    QList<TQxTaxZone> fixed = lines;
    for (TQxTaxZone &line : fixed) {
        if (line.Zone.isEmpty())
            continue;
        bool ok = false;
        const double value = line.Value.trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(value))
            line.Value = u"0"_s;
    }
    return fixed;
}

// Gives the index of the first incomplete tax, or -1 when all pass or the list is empty.
int CheckTaxes(const TQxTaxes &taxes)
{
    for (int i = 0; i < taxes.size(); ++i)
        if (!TaxIsComplete(taxes.at(i)))
            return i;
    return -1;
}
