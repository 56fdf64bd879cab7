#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The rules of the payment mode editor, apart from its controls: how the texts and value lists
// of a payment document are shown, how a mode's charges are read and written, the address of
// its notification script, and which panels and tabs a mode shows.

// Help markup of the presets ("[[address|text]]", "[bold]...[/bold]", "{CRLF}") as HTML label
// markup. A link that does not lead to an http or https address keeps only its text: the text
// comes from the site's document, and a click must not start a program or a local file.
QString PaymentTextToHtml(const QString &text);

// The entries of a value list cut at every separator: a separator at the very end adds no
// entry, two in a row give an empty one, an empty text gives none.
QStringList SplitPaymentList(const QString &text, const QString &separator);
// An entry "label^value" shows its label and stands for its value; a plain entry is both.
QString PaymentEntryLabel(const QString &entry);
QString PaymentEntryValue(const QString &entry);
// The labels of a "|" list.
QStringList PaymentListLabels(const QString &list);
// The item a combo box of these labels selects for the current value: the label equal to it
// (any letter case), else the first; -1 for no labels.
int PaymentComboIndex(const QStringList &labels, const QString &current);

// Two radio buttons from a list of exactly two entries: their captions, the values they keep
// and which one is checked. Only an entry with a value can check its button.
struct TQxPaymentRadioPair
{
    bool Valid = false; // the list has two entries
    QString Caption[2];
    QString Value[2];
    bool Checked[2] = {false, false};
};
TQxPaymentRadioPair PaymentRadioPair(const QString &list, const QString &current);

// The rows of a list box of these entries to select for a field's value: with a separator the
// value is cut at it, else it is one value; an entry is selected when it ends with one of them.
QList<int> PaymentSelectedRows(const QStringList &entries, const QString &value,
                               const QString &separator);
// The value a list box of these entries writes: with a separator the values of the selected
// entries in list order joined by it (the first entry's value when none is selected), else the
// value of the selected entry.
QString PaymentSelectionValue(const QStringList &entries, const QList<int> &selectedRows,
                              const QString &separator);

// Charges of a payment mode ("payment.zones"): zones of country codes joined by "," with
// ":" and a charge, joined by "/", optionally ended by "*:" and the charge of every other zone.
struct TQxPaymentZone
{
    QString Countries; // codes joined by ";", as the grid shows them
    QString Charge;
};
struct TQxPaymentCharges
{
    QList<TQxPaymentZone> Zones;
    QString Others;
};
TQxPaymentCharges ReadPaymentCharges(const QString &zones);
// A charge as stored: trimmed, the user's decimal separator written "." and an optional "%"
// kept; empty when it is no number.
QString PaymentChargeNumber(const QString &charge, QChar decimalPoint);
// The stored text of the grid's zones and the other-zones charge. A zone whose charge is no
// number gets "0" (also in zones, so that the grid can show it); an other-zones charge that is
// no number, or 0, is left out. Every charge is stored with ".", whatever the user's locale.
QString WritePaymentCharges(QList<TQxPaymentZone> &zones, const QString &others,
                            QChar decimalPoint);

// The notification script's file name: the typed name without its extension, with only the
// letters A-Z and a-z, digits, "_" and "-" kept (so that the name stays a file of the server
// folder), and ".php"; empty when nothing is left.
QString PaymentScriptFileName(const QString &typed);
// The name a stored entry is written under: a plain name of the server folder stays as it is
// (the presets' names hold dots), any other goes through PaymentScriptFileName.
QString PaymentStoredScriptName(const QString &stored);
// What the address box of the notification script shows for the script's file name.
struct TQxPaymentScriptAddress
{
    enum TKind { NoRemoteSite, NoName, Address } Kind = NoRemoteSite;
    QString Url;
};
TQxPaymentScriptAddress PaymentScriptAddress(const QString &remoteSite, const QString &fileName,
                                             bool secure);
// The explanation above the address: "CGI2" is named "script IPN" unless the panel's heading
// names it so between its parentheses; French says to whom the address is given.
QString PaymentScriptText(const QString &format, const QString &title, const QString &heading,
                          const QString &uiLanguage);
// A title starting with "stripe" (any case): the provider needs no notification address.
bool PaymentHidesScriptAddress(const QString &title);

// The hour offset as the "Hour" list shows it ("+3") and as it is stored ("3").
QString PaymentOffsetShown(const QString &stored);
QString PaymentOffsetStored(const QString &shown);

// Which of the provider's panels show: for a PayPal mode the checkout and button panels with
// its own checkout buttons, else the notification script's panel (when the mode has one).
struct TQxPaymentPanels
{
    bool Checkout = false;
    bool Button = false;
    bool Script = false;
};
TQxPaymentPanels PaymentPanels(const QString &internalName, bool checkoutButtons, bool hasScript);

// The state of an upload box of the "Details" tab.
struct TQxPaymentUploadBox
{
    bool Enabled = true;
    int CheckState = 0; // Qt::CheckState
    bool Notice = false;
};
// The cart's content: a PayPal mode cannot send it while rebate coupons are on.
TQxPaymentUploadBox PaymentUploadCartBox(const QString &internalName, bool rebatesOn, bool set);
// The customer's details: only when the order form asks for every one PayPal needs.
TQxPaymentUploadBox PaymentUploadCustomerBox(bool validFields, bool set);
// An online mode keeps its "Details" tab only with something to transmit.
bool PaymentShowsDetails(const QString &type, bool cartBoxShown, bool customerBoxShown);
