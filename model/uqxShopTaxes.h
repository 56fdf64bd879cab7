#pragma once

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class TQxSite;

// The shop's taxes as the taxes page edits them, the built-in national presets, and the rules
// that turn a preset, an empty tax or a copy into a tax of the list.

enum class TQxTaxType { ttRate, ttFixed };
enum class TQxTaxState { fsNormal, fsChanged };

struct TQxTax
{
    // Six letters and digits given once and never changed: products, shipping and payment modes
    // name the tax by it.
    QString UID;
    QString TName;
    // The order-form label in the language being edited ("{RATE}" stands for the zone's value).
    QString TLabel;
    TQxTaxType TType = TQxTaxType::ttRate;
    bool TAutoApply = false;
    bool TShowByLine = false;
    // Zone lines joined by CR LF, each a zone list + "=" + a value written with ".".
    QString TZones;
    TQxTaxState TState = TQxTaxState::fsNormal;
    // The labels as stored, by element name ("label" for the main language, "label-de" ...), in
    // stored order. A save writes them all back: the page shows one language only, and
    // rebuilding the taxes from what it shows would lose the others.
    QList<QPair<QString, QString>> Labels;

    // Sets the label of the language stored under key (see TaxLabelKey).
    void SetLabel(const QString &key, const QString &label);
};
using TQxTaxes = QList<TQxTax>;

// The element name of the label of the language the site edits ("label", "label-de").
QString TaxLabelKey(const TQxSite &site);

// The "tax" entries of the site, in document order. A "type" other than "fixed" reads as a rate;
// the label reads in the language being edited, falling back to the main language's.
TQxTaxes LoadTaxes(const TQxSite &site);
// Replaces the site's tax entries by the list, in its order (the other values under the taxes
// stay), then marks the cart files outdated and the site modified.
void SaveTaxes(TQxSite &site, const TQxTaxes &taxes);

// A uid no tax of used bears: draw (by default six random letters and digits) is asked again
// while it gives a used one.
QString NewTaxUid(const QSet<QString> &used, const std::function<QString()> &draw = {});
QSet<QString> TaxUids(const TQxTaxes &taxes);

// The zones of the countries of the European Union, as the country selector's "EEC (all
// members)" entry lists them.
extern const QString kEECMembers;

// The preset rows, untranslated: country code + "/" + country name + " (" + tax name + ")"
// [+ " - " + rate name] + "=" + zone part ("EEC:" + rate, or "/"-separated entries of
// ","-separated zone codes + ":" + rate).
const QStringList &TaxPresetRows();
// The same rows in the interface language, as the page lists and uses them.
QStringList TaxPresetTexts();
// What the preset list shows of a row: from after its first "/" to before the next "=".
QString TaxPresetCaption(const QString &text);
// The indexes of the rows that begin with country + "/" (with case).
QList<int> TaxPresetRowsOfCountry(const QStringList &texts, const QString &country);
// The tax a translated preset row makes: its name, label "name @ {RATE}%", applied to every
// product unless the row is a reduced rate, its zones; a new uid, changed. The label is stored
// under labelKey, and as the main language's too when that has none.
TQxTax TaxFromPreset(const QString &text, const QString &labelKey, const QSet<QString> &usedUids);

// "tax", else "tax1", "tax2" ... (base translated): the first name no entry bears.
QString NewEmptyTaxName(const QStringList &names, const QString &base);
// A new tax with its first free name, the label "VAT @ {RATE}%" and one zone, the shop's
// country and state at 0.
TQxTax NewEmptyTax(const TQxTaxes &taxes, const QString &storeCountry, const QString &storeState,
                   const QString &labelKey);
// The copy of a tax under the name + " (copy)" and a new uid; changed.
TQxTax CopyOfTax(const TQxTax &tax, const TQxTaxes &taxes);

// One zone line: the zone list and its value.
struct TQxTaxZone
{
    QString Zone;
    QString Value;
};
// The non-empty lines of a zones text, each cut at its first "=" (no "=": an empty value).
QList<TQxTaxZone> TaxZoneLines(const QString &zones);
// Lines back to text, each ended by CR LF, as the page's grid gives them.
QString TaxZonesText(const QList<TQxTaxZone> &lines);
// A tax is complete when it has a zone whose first line holds a value after its "=".
bool TaxIsComplete(const TQxTax &tax);
// The zones with every value of a non-empty zone that is no number (read with ".") set to "0".
QList<TQxTaxZone> NumericTaxZones(const QList<TQxTaxZone> &lines);
// The check of the dialog use: the index of the first incomplete tax, -1 when all are complete.
int CheckTaxes(const TQxTaxes &taxes);
