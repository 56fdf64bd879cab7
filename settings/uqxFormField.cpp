/*
 * Converts a form field between its stored element and the plain value TValues, and answers the
 * editor's questions about that value. Load reads the element into a TValues and Save writes one
 * back, each with a switch on the kind that touches the elements of that kind. Both lean on the
 * constant tables below, which tie enum values and list indexes to stored codes, and on the paired
 * Store and Read or Parse helpers for lists and date bounds. Check works on the raw text of the
 * controls, before any number is converted. Save can also change other fields, by giving them a
 * uid.
 */
#include "settings/uqxFormField.h"

#include "SharedUni/sNKUtilsNames.h"
#include "SharedUni/sNKUtilsText.h"
#include "SharedUni/sNKXML.h"
#include "locale/uqxTranslate.h"
#include "model/uqxElementRows.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

using namespace Qt::StringLiterals;
using namespace QxElementRows;

namespace QxFormField {

namespace {

// Caption as a msgid and stored code of one kind; its place in kKinds is the numeric value of its
// TKind.
struct TKindEntry
{
    const char *Name;
    const char *Type;
};
// Indexed directly by int(TKind), so the order must follow the enum: entry 1 is PopupList and must
// carry "popuplist". The array has a fixed size, so an entry left out would leave null pointers at
// the end, and one too many would not compile.
constexpr TKindEntry kKinds[kKindCount] = {
    {N_("Text field"), "input"},
    {N_("Popup list"), "popuplist"},
    {N_("Choice list"), "choicelist"},
    {N_("Label"), "label"},
    {N_("File"), "file"},
    {N_("Range"), "range"},
    {N_("Color"), "color"},
    {N_("Confirm"), "confirm"},
    {N_("OnOff"), "onoff"},
};

// The position matters as much as the code. Entry 0 is the fallback for unknown codes,
// AppendOffered accepts entries 0 to 2 and SenderOffered entry 5 ("email"), so an entry inserted
// in the middle shifts those rules. A code starting with "date" is treated as a date everywhere,
// through IsDateCode.
constexpr TValidator kValidators[kValidatorCount] = {
    {N_("No validator"), nullptr, "none"},
    {N_("Alphabetic text"), nullptr, "alphabetic"},
    {N_("Alphanumeric text"), nullptr, "alphanumeric"},
    {N_("Numeric"), nullptr, "numeric"},
    {N_("Decimal"), nullptr, "decimal"},
    {N_("Email"), nullptr, "email"},
    {N_("Date (mm/dd/yyyy)"), nullptr, "dateus"},
    {N_("Date (dd/mm/yyyy)"), nullptr, "datefr"},
    {N_("Date range"), " (mm/dd/yyyy - mm/dd/yyyy)", "daterangeus"},
    {N_("Date range"), " (dd/mm/yyyy - dd/mm/yyyy)", "daterangefr"},
    {N_("Time"), nullptr, "time"},
    {N_("URL (web address)"), nullptr, "url"},
    {N_("Custom"), nullptr, "custom"},
};

// Searched from the start by WidthIndex, so the order decides which entry a shared code reopens
// as. Entry 0 is also the fallback, and "custom" must stay at kWidthCustom (7).
constexpr TWidth kWidths[kWidthCount] = {
    {N_("Automatic"), "xxlarge"}, {N_("Mini"), "mini"},     {N_("Small"), "small"},
    {N_("Normal"), "normal"},     {N_("Large"), "large"},   {N_("XLarge"), "xlarge"},
    {N_("XXLarge"), "xxlarge"},   {N_("Custom"), "custom"},
};

const QString kCRLF = u"\r\n"_s;

// A stored integer of a text row: 0 when it is no number, as integer elements read.
int IntOf(const QString &text)
{
    bool ok = false;
    // toInt reports failure for empty text, for text such as "1.5" and for a number too large for
    // an int; each of these then reads as 0.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// The number of a text box, or fallback when it holds none.
int IntOr(const QString &text, int fallback)
{
    bool ok = false;
    // The same parse as IntOf, but the caller picks the fallback: Save uses 0 for the least length
    // and 4000 for the greatest.
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// Puts the number into an already translated message, so translators can place %d where their
// language needs it. The copy is needed because replace changes the string it is called on.
QString FormatD(const QString &text, int value)
{
    QString out = text;
    return out.replace(u"%d"_s, QString::number(value));
}

// Removes one question mark and nothing around it: "New user ?" becomes "New user " with its
// trailing space, and a second mark would stay.
QString NoFirstQuestionMark(QString text)
{
    const qsizetype at = text.indexOf(u'?');
    if (at >= 0)
        text.remove(at, 1);
    return text;
}

} // namespace

// Returns the msgid, so the caller has to translate it. There is no range check: the kind must be
// one of the enum's values.
const char *KindName(TKind kind)
{
    return kKinds[int(kind)].Name;
}

QString TypeCode(TKind kind)
{
    return QString::fromLatin1(kKinds[int(kind)].Type);
}

// Compares exactly, case included. Because of the fallback to Text, saving a field that was loaded
// with an unknown code stores "input" in its place.
TKind KindOfType(const QString &type)
{
    for (int i = 0; i < kKindCount; ++i) {
        if (type == QLatin1String(kKinds[i].Type))
            return TKind(i);
    }
    return TKind::Text;
}

// An index outside the table gives entry 0, so the reference is valid for any int and callers need
// not check first.
const TValidator &Validator(int index)
{
    return kValidators[index >= 0 && index < kValidatorCount ? index : 0];
}

// Only the caption goes through translation; the suffix is added as it stands. Entry 8 gives the
// translated "Date range" followed by " (mm/dd/yyyy - mm/dd/yyyy)".
QString ValidatorCaption(int index)
{
    const TValidator &v = Validator(index);
    QString caption = _(v.Caption);
    if (v.Suffix)
        caption += QLatin1String(v.Suffix);
    return caption;
}

// Entry 0 is both a real match for "none" and the answer for an unknown code, so the caller can't
// tell the two apart.
int ValidatorIndex(const QString &code)
{
    for (int i = 0; i < kValidatorCount; ++i) {
        if (code == QLatin1String(kValidators[i].Code))
            return i;
    }
    return 0;
}

// Tests the prefix, so it holds for the ranges too: "dateus", "datefr", "daterangeus" and
// "daterangefr" all pass. Code that treats ranges differently has to ask IsDateRangeCode first or
// as well.
bool IsDateCode(const QString &code)
{
    return code.startsWith(u"date"_s);
}

bool IsDateRangeCode(const QString &code)
{
    return code.startsWith(u"daterange"_s);
}

const TWidth &Width(int index)
{
    return kWidths[index >= 0 && index < kWidthCount ? index : 0];
}

int WidthIndex(const QString &code)
{
    for (int i = 0; i < kWidthCount; ++i) {
        if (code == QLatin1String(kWidths[i].Code))
            return i;
    }
    return 0;
}

// Entry 0 would store "xxlarge" for any other kind. A colour's "mini" reads back through
// WidthIndex as entry 1, so "Automatic" on a colour reopens as "Mini".
QString WidthCodeToStore(TKind kind, int index)
{
    if (kind == TKind::Color && index == 0)
        return u"mini"_s;
    return QString::fromLatin1(Width(index).Code);
}

const QList<int> &FileSizes()
{
    static const QList<int> sizes = {
        10,   20,   30,   40,   50,   60,   70,   80,   90,    100,   150,   200,   250,
        300,  350,  400,  450,  500,  600,  700,  800,  900,   1000,  1100,  1200,  1300,
        1400, 1500, 1600, 1700, 1800, 1900, 2000, 5000, 10000, 15000, 20000, 50000, 100000};
    return sizes;
}

// The lines "a" and "b" become "a", CR LF, "b", CR LF before the markers are added. A line must
// not contain a line break itself, or ReadList would return it as two.
QString StoreList(const QStringList &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + kCRLF;
    return AddTextMarkers(text);
}

QStringList ReadList(const QString &stored)
{
    QString text = RemoveTextMarkers(stored);
    // Every line ends with CR LF, the last too; a lone LF also ends a line.
    text.replace(kCRLF, u"\n"_s);
    // Only one final break is removed, since it ends the last line rather than starting a new one.
    // Without this, "a" and "b" would read back as three lines; empty lines before it are kept.
    if (text.endsWith(u'\n'))
        text.chop(1);
    // split on an empty text would give one empty line instead of no lines. It also means that a
    // list of just one empty line reads back as empty.
    if (text.isEmpty())
        return {};
    return text.split(u'\n');
}

// Tells the modes apart by the first character: empty is None, a sign starts a relative bound,
// anything else is a fixed date kept as typed. "-1+30" gives YearSign '-', Years "1", DaySign '+'
// and Days "30".
TDateBound ParseDateBound(const QString &stored)
{
    TDateBound bound;
    const QString text = stored.trimmed();
    if (text.isEmpty())
        return bound;
    if (text.front() != u'+' && text.front() != u'-') {
        bound.Mode = TDateBound::TMode::Fixed;
        bound.Fixed = text;
        return bound;
    }
    bound.Mode = TDateBound::TMode::Relative;
    bound.YearSign = text.front();
    // The search starts at 1 to skip the years' own sign. A '+' is looked for first and a '-' only
    // when there is none, so "-1-30" splits at position 2.
    qsizetype days = text.indexOf(u'+', 1);
    if (days < 0)
        days = text.indexOf(u'-', 1);
    // No second sign means that only years are stored: "+5" reads as five years and plus zero
    // days.
    if (days < 0) {
        bound.Years = DateNumberText(text.mid(1));
        bound.DaySign = u'+';
        bound.Days = u"0"_s;
    } else {
        bound.Years = DateNumberText(text.mid(1, days - 1));
        bound.DaySign = text.at(days);
        bound.Days = DateNumberText(text.mid(days + 1));
    }
    // DateNumberText may leave nothing, as for a lone "-"; "0" keeps the boxes of a relative bound
    // filled.
    if (bound.Years.isEmpty())
        bound.Years = u"0"_s;
    if (bound.Days.isEmpty())
        bound.Days = u"0"_s;
    return bound;
}

// Writes the form that ParseDateBound reads: sign, years, sign, days. A fixed bound whose text is
// blank is stored as empty and so comes back as None.
QString StoreDateBound(const TDateBound &bound)
{
    switch (bound.Mode) {
    case TDateBound::TMode::None:
        return {};
    case TDateBound::TMode::Fixed:
        return bound.Fixed.trimmed();
    case TDateBound::TMode::Relative:
        break;
    }
    // Anything other than '+' counts as '-', so the result begins with a sign, which is what marks
    // it as relative when read.
    const auto sign = [](QChar c) { return c == u'+' ? u'+' : u'-'; };
    // Filters the typed text again, so that no stray sign or letter gets between the two numbers;
    // an empty box counts as "0". Relative with both boxes empty and the default signs is stored
    // as "-0-0".
    const auto number = [](const QString &typed) {
        const QString digits = DateNumberText(typed);
        return digits.isEmpty() ? u"0"_s : digits;
    };
    return QString(sign(bound.YearSign)) + number(bound.Years) + sign(bound.DaySign) +
           number(bound.Days);
}

// Skips other characters instead of stopping at them: "12a345" gives "1234", as the fifth digit is
// dropped too. The result may be empty, which each caller handles.
QString DateNumberText(const QString &typed)
{
    QString digits;
    for (const QChar c : typed) {
        if (c >= u'0' && c <= u'9' && digits.size() < 4)
            digits += c;
    }
    return digits;
}

// Joins the rows as uid=1; or uid=0; with a semicolon after the last one too, for example
// "ab=1;cd=0;". SubfieldState relies on that final semicolon.
QString StoreSubfields(const QList<TSubfield> &rows)
{
    QString text;
    for (const TSubfield &row : rows)
        text += row.Uid + u'=' + (row.Shown ? u'1' : u'0') + u';';
    return text;
}

// With "ab=1;cd=0;" stored, "ab" gives true, "cd" gives false and "ef" gives no value. An entry
// without its closing semicolon counts as not listed.
std::optional<bool> SubfieldState(const QString &stored, const QString &uid)
{
    if (uid.isEmpty())
        return std::nullopt;
    const QString key = uid + u'=';
    const qsizetype at = stored.indexOf(key);
    if (at < 0)
        return std::nullopt;
    const qsizetype from = at + key.size();
    const qsizetype end = stored.indexOf(u';', from);
    if (end < 0)
        return std::nullopt;
    return stored.mid(from, end - from) == u"1"_s;
}

// Other kinds are named by their type and text fields by their validator. A validator code without
// an entry in the table, such as "none", goes on to the password flag and then to the height. A
// type not handled here is returned as its stored code, untranslated.
QString OnOffTypeName(const TQxSite &site, const TXMLTag *field)
{
    const QString type = QxSettings::Get(field, kRowForm_FieldType);
    if (type == u"label"_s)
        return _("Label");
    if (type == u"range"_s)
        return _("Range");
    if (type == u"color"_s)
        return _("Color");
    if (type == u"file"_s)
        return _("Attached files");
    if (type == u"popuplist"_s)
        return _("Popup list");
    if (type == u"choicelist"_s)
        return QxSettings::Get(field, kRowForm_FieldRadioList) ? _("Single selection list")
                                                               : _("Multiple selection list");
    if (type != u"input"_s)
        return type;
    // Differs from kValidators on purpose of display: both date codes give plain "Date", without
    // the format.
    static const struct
    {
        const char *Code, *Name;
    } names[] = {
        {"alphabetic", N_("Alphabetic text")},
        {"alphanumeric", N_("Alphanumeric text")},
        {"numeric", N_("Numeric")},
        {"decimal", N_("Decimal")},
        {"email", N_("Email")},
        {"dateus", N_("Date")},
        {"datefr", N_("Date")},
        {"daterangeus", N_("Date range")},
        {"daterangefr", N_("Date range")},
        {"time", N_("Time")},
        {"uploadfile", N_("Upload file")},
        {"custom", N_("Custom")},
    };
    const QString code = QxSettings::Get(field, kRowForm_FieldValidatorType);
    for (const auto &entry : names) {
        if (code == QLatin1String(entry.Code))
            return _(entry.Name);
    }
    if (QxSettings::Get(field, kRowForm_FieldPassword))
        return _("Password");
    (void)site;
    return QxSettings::Get(field, kRowForm_FieldHeight) < 2 ? _("Short text") : _("Long message");
}

// Builds captions such as "Name (Short text - Hidden)" and keeps the order of the fields passed
// in. Null entries are skipped, and the returned rows point at the caller's elements without
// owning them.
QList<TOnOffRow> OnOffFieldList(const TQxSite &site, const QList<TXMLTag *> &fields)
{
    QList<TOnOffRow> rows;
    for (TXMLTag *field : fields) {
        if (!field)
            continue;
        const QString type = QxSettings::Get(field, kRowForm_FieldType);
        if (type == u"confirm"_s || type == u"onoff"_s)
            continue;
        QString label = QxSettings::Get(site, field, kRowForm_FieldLabel).trimmed();
        if (label.isEmpty())
            label = _("<no label>");
        QString name = OnOffTypeName(site, field);
        if (QxSettings::Get(field, kRowForm_FieldHidden))
            name += u" - "_s + _("Hidden");
        rows.append({field, label + u" ("_s + name + u')'});
    }
    return rows;
}

bool SpellcheckOffered(const TValues &v)
{
    return v.Kind == TKind::Text && v.ValidatorIndex == 0;
}

// The choice must match what TypeCaption shows: codes with a caption of their own keep
// autocomplete at any height, while the others lose it once the caption becomes that of a long
// message.
bool AutocompleteOffered(const TValues &v)
{
    if (v.Kind != TKind::Text)
        return false;
    // The caption of a password or of a several-line text: the browser fills neither.
    if (v.Password)
        return false;
    const QString code = QLatin1String(Validator(v.ValidatorIndex).Code);
    // True for the codes whose caption depends on the height. At height 3, "alphabetic" is refused
    // and "email" is still offered.
    const bool captionByLines = !IsDateCode(code) && code != u"numeric"_s && code != u"decimal"_s &&
                                code != u"email"_s && code != u"url"_s;
    return !(captionByLines && v.Height > 1);
}

bool AppendOffered(const TValues &v, const TContext &c)
{
    // Indexes 0 to 2 of kValidators: no validator, alphabetic and alphanumeric.
    return c.AllowAppend && c.Form2mail && v.Kind == TKind::Text && v.Height <= 1 &&
           v.ValidatorIndex >= 0 && v.ValidatorIndex <= 2;
}

bool SenderOffered(const TValues &v, const TContext &c)
{
    // Index 5 of kValidators is "email", so only a field checked as an address can supply the
    // sender.
    return c.AllowAppend && c.Form2mail && v.Kind == TKind::Text && v.Height <= 1 &&
           v.ValidatorIndex == 5;
}

// Reads the common values first, then those of the kind. Members the kind doesn't use keep the
// defaults of TValues, so the result is complete for any kind.
TValues Load(const TQxSite &site, const TXMLTag *field)
{
    using QxSettings::Get;
    using QxSettings::GetOr;
    TValues v;
    v.Label = Get(site, field, kRowForm_FieldLabel);
    v.Hint = Get(site, field, kRowForm_FieldHint);
    v.Required = Get(field, kRowForm_FieldRequired);
    v.Confirmed = Get(field, kRowForm_FieldConfirmed);
    v.Hidden = Get(field, kRowForm_FieldHidden);
    const QString type = Get(field, kRowForm_FieldType);
    v.Kind = KindOfType(type);
    // Reads both width elements with fallbacks that depend on the kind; a mode code not in kWidths
    // ends up as entry 0.
    const auto width = [&](const QString &def, const QString &defValue) {
        v.WidthIndex = WidthIndex(GetOr(field, kRowForm_FieldWidthMode, def));
        v.WidthValue = GetOr(field, kRowForm_FieldWidthValue, defValue);
    };
    switch (v.Kind) {
    case TKind::Label:
        break;
    case TKind::Range:
        width(u"xxlarge"_s, u"50"_s);
        v.RangeMin = IntOf(Get(field, kRowForm_FieldRangeMin));
        v.RangeMax = IntOf(Get(field, kRowForm_FieldRangeMax));
        v.RangeStep = IntOf(Get(field, kRowForm_FieldRangeStep));
        v.RangeValue = IntOf(Get(field, kRowForm_FieldRangeValue));
        break;
    case TKind::Confirm:
        // Reads Required a second time, with true as the fallback, so a consent field with nothing
        // stored starts as required. On/off fields do the same.
        v.Required = GetOr(field, kRowForm_FieldRequired, true);
        // Only the language being edited: another language's consent text is no consent here.
        v.Message = QxSettings::IsStored(site, field, kRowForm_FieldConfirmMessage)
                        ? Get(site, field, kRowForm_FieldConfirmMessage)
                        : site.GetAdviceMsg(14, false, false);
        break;
    case TKind::OnOff:
        v.Required = GetOr(field, kRowForm_FieldRequired, true);
        v.Message = NoFirstQuestionMark(
            GetOr(site, field, kRowForm_FieldSwitchMessage, site._LC(u"New user"_s)));
        v.SwitchOn = QxSettings::GetText(field, kRowForm_FieldSwitchOn, u"0"_s) == u"1"_s;
        break;
    case TKind::Color:
        width(u"mini"_s, u"150"_s);
        v.DefColor = Get(field, kRowForm_FieldDefaultColor);
        break;
    case TKind::File:
        width(u"xxlarge"_s, u"50"_s);
        // The same element holds the greatest file size in KB here and the greatest number of
        // characters for a text field; hence the different fallbacks, 200 and 4000.
        v.FileSize = GetOr(field, kRowForm_FieldMaxLength, 200);
        v.AcceptedFiles = Get(field, kRowForm_FieldAcceptedFiles);
        v.MaxUploadFiles = Get(field, kRowForm_FieldMaxUploadFiles);
        // A first count makes sense only when several files are allowed; otherwise the stored one
        // is ignored and 1 is used.
        v.DefUploadFiles = v.MaxUploadFiles > 1 ? Get(field, kRowForm_FieldDefUploadFiles) : 1;
        break;
    case TKind::Text: {
        v.Height = Get(field, kRowForm_FieldHeight);
        v.AppendToSubject = Get(field, kRowForm_FieldAppendToSubject);
        v.MailAsSender = Get(field, kRowForm_FieldMailAsSender);
        const QString code = Get(field, kRowForm_FieldValidatorType);
        v.ValidatorIndex = ValidatorIndex(code);
        width(u"xxlarge"_s, u"150"_s);
        v.MinLength = QString::number(Get(field, kRowForm_FieldMinLength));
        v.MaxLength = QString::number(GetOr(field, kRowForm_FieldMaxLength, 4000));
        v.RegExp = Get(site, field, kRowForm_FieldRegExp);
        v.RegExpMessage = Get(site, field, kRowForm_FieldRegExpMessage);
        v.RegExpIgnoreCase = Get(field, kRowForm_FieldRegExpIgnoreCase);
        v.DefaultValue = Get(site, field, kRowForm_FieldDefaultValue);
        v.Password = Get(field, kRowForm_FieldPassword);
        // Taken from the table rather than from the stored code, so an unknown code counts as
        // "none" in all the tests below.
        const QString chosen = QLatin1String(Validator(v.ValidatorIndex).Code);
        // A date field with nothing stored starts with autocomplete off; one with a stored value
        // keeps it.
        v.Autocomplete =
            IsDateCode(chosen) && !QxSettings::IsStored(field, kRowForm_FieldAutocomplete)
                ? false
                : Get(field, kRowForm_FieldAutocomplete);
        // Needs Height and ValidatorIndex, both set above. Without a stored value, a text of
        // several lines is checked and a single line is not. Save repeats this fallback, so the
        // two must change together.
        v.Spellcheck =
            v.ValidatorIndex == 0 && GetOr(field, kRowForm_FieldSpellcheck, v.Height > 1);
        if (IsDateCode(chosen)) {
            v.ShowWeek = Get(field, kRowForm_FieldShowWeek);
            v.MinDate = ParseDateBound(Get(field, kRowForm_FieldMinDate));
            v.MaxDate = ParseDateBound(Get(field, kRowForm_FieldMaxDate));
        }
        if (IsDateRangeCode(chosen)) {
            // A negative number means no limit: -1 leaves the box unticked and shows "7" as a
            // proposal, while 30 ticks it and shows "30".
            const int days = Get(field, kRowForm_FieldMaxDays);
            v.MaxDaysUsed = days >= 0;
            v.MaxDays = days >= 0 ? QString::number(days) : u"7"_s;
        }
        break;
    }
    case TKind::PopupList:
        width(u"xxlarge"_s, u"150"_s);
        v.List = ReadList(Get(site, field, kRowForm_FieldList));
        break;
    case TKind::ChoiceList:
        v.List = ReadList(Get(site, field, kRowForm_FieldList));
        v.RadioList = Get(field, kRowForm_FieldRadioList);
        v.ListColumns = Get(field, kRowForm_FieldListColumns);
        break;
    }
    // Runs after the switch because it needs the list. A default that is no longer one of the
    // choices is dropped; Save applies the same rule.
    if (v.Kind == TKind::PopupList || v.Kind == TKind::ChoiceList) {
        const QString chosen = Get(site, field, kRowForm_FieldDefaultValue);
        v.DefaultValue = v.List.contains(chosen) ? chosen : QString();
    }
    return v;
}

// The common values are written first and the kind's own after them, which lets a kind override
// them, as a range does. Elements belonging to other kinds are mostly left as stored. The context
// decides which mail options and which on/off list may be written.
void Save(TQxSite &site, TXMLTag *field, const TValues &v, const TContext &c)
{
    using QxSettings::Write;
    if (!field)
        return;
    Write(site, field, kRowForm_FieldLabel, v.Label.trimmed());
    Write(site, field, kRowForm_FieldHint, v.Hint.trimmed());
    // A label takes no input, so only its texts and its type are written; the flags stored before
    // stay in the element.
    if (v.Kind == TKind::Label) {
        Write(field, kRowForm_FieldType, TypeCode(v.Kind));
        return;
    }
    Write(field, kRowForm_FieldRequired, v.Required);
    Write(field, kRowForm_FieldConfirmed, v.Confirmed);
    Write(field, kRowForm_FieldHidden, v.Hidden);
    Write(field, kRowForm_FieldType, TypeCode(v.Kind));
    // The width box, or the last good width when it holds no number.
    const auto width = [&] {
        Write(field, kRowForm_FieldWidthMode, WidthCodeToStore(v.Kind, v.WidthIndex));
        bool ok = false;
        const int typed = v.WidthValue.trimmed().toInt(&ok);
        // 150 is stored for a box that is empty or holds no number. No limits are applied here:
        // the range 10 to 500 is tested in Check.
        Write(field, kRowForm_FieldWidthValue, QString::number(ok ? typed : 150));
    };
    switch (v.Kind) {
    case TKind::Label:
        break;
    case TKind::Text: {
        Write(field, kRowForm_FieldPassword, v.Password);
        width();
        Write(field, kRowForm_FieldHeight, v.Height);
        if (SpellcheckOffered(v)) {
            // What Load would return now. Writing only a difference keeps the default unstored: at
            // height 3 with nothing stored, a ticked box writes nothing and an unticked one writes
            // false.
            const bool readBack = QxSettings::GetOr(field, kRowForm_FieldSpellcheck, v.Height > 1);
            if (v.Spellcheck != readBack)
                Write(field, kRowForm_FieldSpellcheck, v.Spellcheck);
        }
        // Written as false when the option isn't offered, so a flag set earlier doesn't stay
        // active after the validator, height or kind of text has changed. The sender flag below
        // works the same way.
        Write(field, kRowForm_FieldAppendToSubject, AppendOffered(v, c) && v.AppendToSubject);
        Write(field, kRowForm_FieldMailAsSender, SenderOffered(v, c) && v.MailAsSender);
        const QString code = QLatin1String(Validator(v.ValidatorIndex).Code);
        // A date field made from a preset gets autocomplete off whatever v.Autocomplete says. In
        // the remaining cases the value is written only when offered; otherwise the stored one is
        // left alone.
        if (v.FromPreset && IsDateCode(code))
            Write(field, kRowForm_FieldAutocomplete, false);
        else if (AutocompleteOffered(v))
            Write(field, kRowForm_FieldAutocomplete, v.Autocomplete);
        Write(field, kRowForm_FieldValidatorType, code);
        if (IsDateCode(code)) {
            Write(field, kRowForm_FieldShowWeek, v.ShowWeek);
            Write(field, kRowForm_FieldMinDate, StoreDateBound(v.MinDate));
            Write(field, kRowForm_FieldMaxDate, StoreDateBound(v.MaxDate));
            // A date's lengths follow from its format, so the typed ones are ignored: "mm/dd/yyyy"
            // has 10 characters, and a range has 10 + 3 for " - " + 10 = 23.
            Write(field, kRowForm_FieldMinLength, 0);
            if (IsDateRangeCode(code)) {
                Write(field, kRowForm_FieldMaxLength, 23);
                const int days = IntOf(DateNumberText(v.MaxDays));
                // -1 stands for no limit, as Load reads it. An empty box or "0" gives it too, even
                // when ticked.
                Write(field, kRowForm_FieldMaxDays, v.MaxDaysUsed && days != 0 ? days : -1);
            } else {
                Write(field, kRowForm_FieldMaxLength, 10);
            }
        } else {
            Write(field, kRowForm_FieldMinLength, IntOr(v.MinLength, 0));
            Write(field, kRowForm_FieldMaxLength, IntOr(v.MaxLength, 4000));
        }
        // For other validators the expression and its message stay as stored, so they are there
        // again if "custom" is chosen later.
        if (code == u"custom"_s) {
            Write(site, field, kRowForm_FieldRegExp, v.RegExp.trimmed());
            Write(field, kRowForm_FieldRegExpIgnoreCase, v.RegExpIgnoreCase);
            Write(site, field, kRowForm_FieldRegExpMessage, v.RegExpMessage);
        }
        // A date field stores an empty default, which clears one left from before the validator
        // was changed.
        Write(site, field, kRowForm_FieldDefaultValue,
              IsDateCode(code) ? QString() : v.DefaultValue);
        break;
    }
    case TKind::PopupList:
    case TKind::ChoiceList:
        if (v.Kind == TKind::PopupList) {
            width();
        } else {
            Write(field, kRowForm_FieldRadioList, v.RadioList);
            // Limits the columns to 1 to 4: 0 is stored as 1 and 9 as 4.
            Write(field, kRowForm_FieldListColumns, qBound(1, v.ListColumns, 4));
        }
        Write(site, field, kRowForm_FieldList, StoreList(v.List));
        Write(site, field, kRowForm_FieldDefaultValue,
              v.List.contains(v.DefaultValue) ? v.DefaultValue : QString());
        break;
    case TKind::File: {
        width();
        Write(field, kRowForm_FieldMaxLength, v.FileSize);
        Write(field, kRowForm_FieldAcceptedFiles, v.AcceptedFiles);
        // At least one file and at most ten. The first count is then held within that limit: 12
        // allowed and 15 shown first are stored as 10 and 10.
        const int most = qBound(1, v.MaxUploadFiles, 10);
        Write(field, kRowForm_FieldMaxUploadFiles, most);
        Write(field, kRowForm_FieldDefUploadFiles,
              most > 1 ? qBound(1, v.DefUploadFiles, most) : 1);
        break;
    }
    case TKind::Range:
        // A slider is always filled in: it has nothing to require, confirm or hide.
        QxSettings::Clear(site, field, kRowForm_FieldRequired);
        // The clearing has to come after the common writes at the top, which have just stored
        // these flags.
        QxSettings::Clear(site, field, kRowForm_FieldConfirmed);
        QxSettings::Clear(site, field, kRowForm_FieldHidden);
        width();
        // The four numbers are kept as text; Load turns them back with IntOf, where text that is
        // no number becomes 0.
        Write(field, kRowForm_FieldRangeMin, QString::number(v.RangeMin));
        Write(field, kRowForm_FieldRangeMax, QString::number(v.RangeMax));
        Write(field, kRowForm_FieldRangeStep, QString::number(v.RangeStep));
        Write(field, kRowForm_FieldRangeValue, QString::number(v.RangeValue));
        break;
    case TKind::Color:
        // Only the mode is written for a colour, not the width value, so the shared width helper
        // isn't used.
        Write(field, kRowForm_FieldWidthMode, WidthCodeToStore(v.Kind, v.WidthIndex));
        Write(field, kRowForm_FieldDefaultColor, v.DefColor);
        break;
    case TKind::Confirm:
        Write(site, field, kRowForm_FieldConfirmMessage, v.Message);
        break;
    case TKind::OnOff: {
        Write(site, field, kRowForm_FieldSwitchMessage, v.Message);
        Write(field, kRowForm_FieldSwitchOn, v.SwitchOn);
        // Without the form's fields the list in v says nothing about them, so the stored list is
        // kept instead of being replaced by an empty one.
        if (!c.HasFormFields)
            break;
        QList<TSubfield> rows;
        for (const TValues::TShown &shown : v.Subfields) {
            if (!shown.Field)
                continue;
            // The list names its fields by uid: a field gets one only once a button names it.
            QString uid = shown.Field->GetAttr(u"uid"_s);
            if (uid.isEmpty()) {
                // This changes another field of the form, not the one being saved. The uid must be
                // set on that element as well as in the list, or the entry would point to nothing.
                uid = RandomString(8);
                shown.Field->SetAttr(u"uid"_s, uid);
            }
            rows.append({uid, shown.Shown});
        }
        Write(field, kRowForm_FieldSubfields, StoreSubfields(rows));
        break;
    }
    }
}

QString AcceptedFilesHelp()
{
    return _("Enter here the list of file you authorized and leave blank if all types of files "
             "are accepted. List must contain the full extension with \".\" and separated with "
             "\"|\".\r\nFor example if you want to only authorize 3 types of images such as JPG, "
             "GIF and PNG then enter:\r\n\r\n.jpg|.gif|.png");
}

// Works in two stages: the name rule of an on/off button, then the rules of the input page for
// text, file and label fields. Other kinds pass without further tests. An empty result means that
// the values can be saved.
QList<TCheckMessage> Check(const TCheckInput &in)
{
    using TType = TCheckMessage::TType;
    QList<TCheckMessage> out;
    if (in.Kind == TKind::OnOff && in.OnOffListShown) {
        const qsizetype open = in.Label.indexOf(u"(("_s);
        // The closing pair is searched after the opening one, so "))" ahead of "((" doesn't count.
        // Here the name is required: "News (( ))" is refused like a label without brackets.
        const qsizetype close = open < 0 ? -1 : in.Label.indexOf(u"))"_s, open + 2);
        if (close < 0 || in.Label.mid(open + 2, close - open - 2).trimmed().isEmpty()) {
            // Builds the name of the example from the translated words, "Field name" giving
            // "field_name", and shows it appended to the user's own label.
            const QString name = _("Field name").toLower().replace(u' ', u'_');
            out.append({_("Please enter a field name in the label.") + u"\r\n\r\n"_s +
                            _("Example :") + u"\r\n"_s + in.Label + u"(("_s + name + u"))"_s,
                        TType::Warning, TCheckTarget::Label});
            return out;
        }
    }
    const bool inputPage =
        in.Kind == TKind::Text || in.Kind == TKind::File || in.Kind == TKind::Label;
    if (!inputPage)
        return out;
    const qsizetype open = in.Label.indexOf(u"(("_s);
    const qsizetype close = open < 0 ? -1 : in.Label.indexOf(u"))"_s, open + 2);
    // On this page the name is optional, so a label without a complete pair of brackets skips the
    // test.
    if (close >= 0) {
        const QString name = in.Label.mid(open + 2, close - open - 2).trimmed();
        // An empty name passes here. "1st" fails because of its first digit, and "Name" fails in
        // the loop because of the capital letter.
        bool good = name.isEmpty() || !name.front().isDigit();
        for (const QChar ch : name) {
            if (!((ch >= u'a' && ch <= u'z') || (ch >= u'0' && ch <= u'9') || ch == u'_'))
                good = false;
        }
        if (!good) {
            out.append({_("Field NAME ((%s)) contains invalid characters. Allowed characters are "
                          "lower case letters, numbers (but not at the first position) and the "
                          "underscore character. Spaces are not allowed.")
                            .replace(u"%s"_s, name),
                        TType::Warning, TCheckTarget::Label});
            return out;
        }
    }
    if (in.Hint.contains(u'"') || in.Hint.contains(u'\\')) {
        out.append({_("The hint text must not contain the characters ") + u"\" \\"_s,
                    TType::Information, TCheckTarget::Hint});
        return out;
    }
    // Looks only at the first character of the whole list: ".jpg|.gif" passes and "jpg|.gif" is
    // refused with the help text.
    if (in.FilePanelShown && !in.AcceptedFiles.isEmpty() && !in.AcceptedFiles.startsWith(u'.')) {
        out.append({AcceptedFilesHelp(), TType::Error, TCheckTarget::AcceptedFiles});
        return out;
    }
    // From here on messages add up instead of returning. The limits are inclusive: 10 and 500
    // pass, 9 and 501 don't.
    if (in.WidthEnabled) {
        bool ok = false;
        const int width = in.WidthValue.trimmed().toInt(&ok);
        if (!ok)
            out.append({_("Invalid field width."), TType::Warning, TCheckTarget::Width});
        else if (width < 10)
            out.append(
                {FormatD(_("Field width must be >= %d"), 10), TType::Warning, TCheckTarget::Width});
        else if (width > 500)
            out.append({FormatD(_("Field width must be <= %d"), 500), TType::Warning,
                        TCheckTarget::Width});
    }
    if (in.LengthEnabled) {
        bool okMin = false, okMax = false;
        const int least = in.MinLength.trimmed().toInt(&okMin);
        const int most = in.MaxLength.trimmed().toInt(&okMax);
        QString message;
        // One message at most, for the first rule broken. As the least length is known not to
        // exceed the greatest by the later steps, testing one end of each is enough to keep both
        // within 0 to 4000.
        if (!okMin || !okMax)
            message = _("Invalid minimum or maximum length.");
        else if (most < least)
            message = _("Minimum length must be <= maximum length.");
        else if (least < 0)
            message = FormatD(_("Minimum length must be >= %d characters."), 0);
        else if (most > 4000)
            message = FormatD(_("Maximum length must be <= %d characters."), 4000);
        if (!message.isEmpty())
            out.append({message, TType::Warning, TCheckTarget::Length});
    }
    return out;
}

// Kinds other than text return from the switch; a text field goes on to the tests below, whose
// order decides which caption wins.
TTypeCaption TypeCaption(const TValues &v, const QString &userDateFormat)
{
    // The format shown for dates comes from the user's setting, not from the field's validator
    // code; any setting other than "dd/mm/yyyy" shows the month first.
    const bool dayFirst = userDateFormat == u"dd/mm/yyyy"_s;
    switch (v.Kind) {
    case TKind::Text:
        break;
    case TKind::PopupList:
        return {u"form-dropdown"_s, _("Popup list")};
    case TKind::ChoiceList:
        return v.RadioList
                   ? TTypeCaption{u"radiobox-marked"_s, _("Single selection list (radio buttons)")}
                   : TTypeCaption{u"checkbox-outline"_s,
                                  _("Multiple selection list (check boxes)")};
    case TKind::Label:
        return {u"information-box-outline"_s, _("Label")};
    case TKind::File:
        return {u"paperclip"_s, _("Attached files")};
    case TKind::Range:
        return {u"electric-switch-closed"_s, _("Range")};
    case TKind::Color:
        return {u"palette-outline"_s, _("Color")};
    case TKind::Confirm:
        return {u"check-bold"_s, _("Confirmation")};
    case TKind::OnOff:
        return {u"toggle-switch-outline"_s, _("On/Off button")};
    }
    // Comes before the validator, so a numeric password is shown as a password.
    if (v.Password)
        return {u"form-textbox-password"_s, _("Password")};
    const QString code = QLatin1String(Validator(v.ValidatorIndex).Code);
    if (code == u"numeric"_s)
        return {u"numeric"_s, _("Integer value")};
    if (code == u"decimal"_s)
        return {u"decimal"_s, _("Decimal value")};
    if (code == u"email"_s)
        return {u"at"_s, _("Email")};
    if (code == u"url"_s)
        return {u"web"_s, _("URL (web address)")};
    // Must come before the test for single dates, which would match the range codes too.
    if (IsDateRangeCode(code))
        return {u"calendar-range-outline"_s,
                _("Date range") +
                    (dayFirst ? u" (dd/mm/yyyy - dd/mm/yyyy)"_s : u" (mm/dd/yyyy - mm/dd/yyyy)"_s)};
    if (IsDateCode(code))
        return {u"clock-time-eight-outline"_s,
                dayFirst ? _("Date (dd/mm/yyyy)") : _("Date (mm/dd/yyyy)")};
    // Reached by the validators without a caption of their own, such as "none", "time" and
    // "custom"; from height 2 they count as a long message.
    if (v.Height > 1)
        return {u"text-box-outline"_s, _("Long message (multiple lines)")};
    return {u"form-textbox"_s, _("Short text (only one line)")};
}

} // namespace QxFormField
