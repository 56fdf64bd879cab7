#pragma once

// One field of a form ("formfield" element): its kinds, checks and widths, the stored forms of
// its list, date bounds and show-and-hide list, and the whole field as a plain value read from and
// written into its element. The form field editor fills its controls from these values and hands
// them back on OK; nothing here shows anything.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class TQxSite;
class TXMLTag;

namespace QxFormField {

// The kinds in the editor's order; the stored "type" code of each is TypeCode().
enum class TKind {
    Text,
    PopupList,
    ChoiceList,
    Label,
    File,
    Range,
    Color,
    Confirm,
    OnOff,
};
inline constexpr int kKindCount = 9;
// The kind's name ("Text field", ...; a msgid) and its stored code ("input", ...).
const char *KindName(TKind kind);
QString TypeCode(TKind kind);
// The kind of a stored code; a code that is none of the nine is a text field.
TKind KindOfType(const QString &type);

// The validator list: caption (a msgid; the date ranges add their format after the translated
// "Date range") and stored code, by index.
struct TValidator
{
    const char *Caption;
    const char *Suffix;
    const char *Code;
};
inline constexpr int kValidatorCount = 13;
const TValidator &Validator(int index);
// The validator caption as the list shows it, translated.
QString ValidatorCaption(int index);
// The index of a stored code; 0 ("No validator") for one not in the list.
int ValidatorIndex(const QString &code);
bool IsDateCode(const QString &code);
bool IsDateRangeCode(const QString &code);

// The width list: caption (a msgid) and stored code, by index. "Automatic" and "XXLarge" share a
// code, and reading picks the first, so a stored "xxlarge" reopens as "Automatic".
struct TWidth
{
    const char *Caption;
    const char *Code;
};
inline constexpr int kWidthCount = 8;
inline constexpr int kWidthCustom = 7;
const TWidth &Width(int index);
// The index of a stored code; 0 ("Automatic") for a missing or unknown one.
int WidthIndex(const QString &code);
// The code a kind stores for the chosen entry: a colour stores "mini" for "Automatic".
QString WidthCodeToStore(TKind kind, int index);

// The greatest file sizes offered (KB).
const QList<int> &FileSizes();

// A list of choices, each line followed by CR LF, wrapped in the text markers.
QString StoreList(const QStringList &lines);
QStringList ReadList(const QString &stored);

// A date bound: none, relative to the day of the visit, or a fixed date as typed.
struct TDateBound
{
    enum class TMode {
        None,
        Relative,
        Fixed,
    };
    TMode Mode = TMode::None;
    QChar YearSign = u'-';
    QString Years;
    QChar DaySign = u'-';
    QString Days;
    QString Fixed;
    bool operator==(const TDateBound &) const = default;
};
TDateBound ParseDateBound(const QString &stored);
QString StoreDateBound(const TDateBound &bound);
// A number box of a relative bound or of the longest range: digits only, at most four of them.
QString DateNumberText(const QString &typed);

// One ticked row of an on/off button's list: the field's uid and whether the button shows it.
struct TSubfield
{
    QString Uid;
    bool Shown = true;
    bool operator==(const TSubfield &) const = default;
};
QString StoreSubfields(const QList<TSubfield> &rows);
// The stored state of one uid: "1" shown, anything else hidden; none when it is not listed.
std::optional<bool> SubfieldState(const QString &stored, const QString &uid);

// The fields an on/off button may show or hide (every field but confirm and on/off fields), with
// the caption of their row. Reading adds nothing: a field without a uid keeps none here.
struct TOnOffRow
{
    TXMLTag *Field = nullptr;
    QString Caption;
};
QList<TOnOffRow> OnOffFieldList(const TQxSite &site, const QList<TXMLTag *> &fields);
// The name of a field's type in that list ("Short text", "Date range", ...), translated.
QString OnOffTypeName(const TQxSite &site, const TXMLTag *field);

// Every value of a field, whatever its kind (those of other kinds keep their defaults).
struct TValues
{
    TKind Kind = TKind::Text;
    QString Label, Hint;
    bool Required = false, Confirmed = false, Hidden = false, Password = false;
    // The chosen width entry and the width box as typed.
    int WidthIndex = 0;
    QString WidthValue = QStringLiteral("150");
    int Height = 1;
    bool Spellcheck = false;
    bool AppendToSubject = false, MailAsSender = false;
    bool Autocomplete = true;
    int ValidatorIndex = 0;
    QString MinLength = QStringLiteral("0"), MaxLength = QStringLiteral("50");
    QString RegExp, RegExpMessage;
    bool RegExpIgnoreCase = false;
    QString DefaultValue;
    bool ShowWeek = false;
    TDateBound MinDate, MaxDate;
    // The longest range: ticked and its days box.
    bool MaxDaysUsed = false;
    QString MaxDays = QStringLiteral("7");
    QStringList List;
    bool RadioList = false;
    int ListColumns = 1;
    // The greatest file size in KB as stored (it may be none of FileSizes()).
    int FileSize = 200;
    QString AcceptedFiles;
    int MaxUploadFiles = 1, DefUploadFiles = 1;
    int RangeMin = 0, RangeMax = 10, RangeStep = 1, RangeValue = 5;
    QString DefColor = QStringLiteral("#ff0000");
    // The message of a confirm or on/off field.
    QString Message;
    bool SwitchOn = false;
    // Ticked rows of an on/off button's list, by field, in the form's order.
    struct TShown
    {
        TXMLTag *Field = nullptr;
        bool Shown = true;
    };
    QList<TShown> Subfields;
    // Made from a preset (a new field) rather than loaded.
    bool FromPreset = false;
};

// What the editor offers besides the values.
struct TContext
{
    bool OrderField = false;
    bool AllowAppend = true;
    // The site's form-to-mail i-Service is on.
    bool Form2mail = false;
    // The form's fields are known (the on/off list is built).
    bool HasFormFields = false;
};

// Controls that depend on other values.
bool SpellcheckOffered(const TValues &v);
bool AutocompleteOffered(const TValues &v);
bool AppendOffered(const TValues &v, const TContext &c);
bool SenderOffered(const TValues &v, const TContext &c);

// Reads the element without adding anything to it (nor to the form's other fields).
TValues Load(const TQxSite &site, const TXMLTag *field);
// Writes the values into the element. An on/off button's shown fields get a uid here when they
// have none.
void Save(TQxSite &site, TXMLTag *field, const TValues &v, const TContext &c);

// The checks of OK, in order, each message of a refusal (empty: OK). The on/off name check and the
// first checks of the input page stop at the first refusal; the width and the lengths are both
// reported.
enum class TCheckTarget {
    None,
    Label,
    Hint,
    AcceptedFiles,
    Width,
    Length,
};
struct TCheckMessage
{
    QString Text;
    // true: a warning; false: information (the hint) or an error (the accepted files).
    enum class TType {
        Warning,
        Information,
        Error,
    };
    TType Type = TType::Warning;
    TCheckTarget Target = TCheckTarget::None;
};
struct TCheckInput
{
    TKind Kind = TKind::Text;
    QString Label, Hint;
    bool OnOffListShown = false;
    bool FilePanelShown = false;
    QString AcceptedFiles;
    bool WidthEnabled = false;
    QString WidthValue;
    bool LengthEnabled = false;
    QString MinLength, MaxLength;
};
QList<TCheckMessage> Check(const TCheckInput &in);
// The help text of the accepted file types.
QString AcceptedFilesHelp();

// The caption of a field's type with the icon beside it.
struct TTypeCaption
{
    QString Icon;
    QString Caption;
};
TTypeCaption TypeCaption(const TValues &v, const QString &userDateFormat);

} // namespace QxFormField
