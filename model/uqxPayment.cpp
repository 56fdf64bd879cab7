/*
 * Holds one payment mode as an XML document and gives typed access to its values. Both
 * constructors parse into the object's own tree and then collect the field and script elements,
 * which the lookups by name search. Some values are rows of the document itself, while others sit
 * in named field entries, either once or per language of the open site. Setters change the tree in
 * memory, and Save writes it to a file. For the shop cart, GetPayment_SC_PAYMODE turns the mode
 * into the text of a JavaScript array. Several methods depend on the currently open site and have
 * a fixed answer when there is none.
 */
#include "model/uqxPayment.h"

#include "SharedUni/sNKUtilsFiles.h"
#include "SharedUni/sNKUtilsHTML.h"
#include "SharedUni/sNKUtilsTextFile.h"
#include "model/uqxElementRows.h"
#include "model/uqxMainServices.h"
#include "model/uqxSettingAccess.h"
#include "model/uqxSite.h"

#include <QFileInfo>

static const QString kFieldsPath = QStringLiteral("payment.fields");
static const QString kScriptsPath = QStringLiteral("payment.scriptfiles");

using namespace QxElementRows;
using QxSettings::TKind;
using QxSettings::TRow;

// The extension of a file name from its last dot, with the dot; empty when the last path
// segment has none.
static QString FileExt(const QString &fileName)
{
    // A dot counts only after the last slash of either kind: "icon.pm.cc.png" gives ".png", while
    // "v1.2/readme" has its dot before the slash and gives nothing. With neither dot nor slash
    // both positions are -1, so the comparison fails and the result is empty.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const qsizetype slash = qMax(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    return dot > slash ? fileName.mid(dot) : QString();
}

// Cuts off exactly what FileExt found, so "icon.pm.cc.png" with ".svg" becomes "icon.pm.cc.svg". A
// name without an extension simply gets the new one appended.
static QString ChangeFileExt(const QString &fileName, const QString &ext)
{
    const QString old = FileExt(fileName);
    return fileName.left(fileName.size() - old.size()) + ext;
}

// The first element of that name decides: one marked unused hides the name, even when a later
// element of the same name is in use.
static TXMLTag *FindVisible(const TXMLTags &tags, const QString &name)
{
    // Only the exact value "no" hides an element; anything else in that attribute leaves it in
    // use.
    for (TXMLTag *tag : tags) {
        if (tag->GetAttr(QStringLiteral("name")) == name)
            return tag->GetAttr(QStringLiteral("used")) == u"no" ? nullptr : tag;
    }
    return nullptr;
}

// The row of a field entry that holds that piece; null for a piece the entries do not have.
static const TRow<TKind::String> *FieldInfoRow(TQxPaymentFieldInfo info)
{
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added piece that has no row here.
    switch (info) {
    case TQxPaymentFieldInfo::PAYMENT_FIELD_VARNAME:
        return &kRowPayment_FieldVarName;
    case TQxPaymentFieldInfo::PAYMENT_FIELD_VALUE:
        return &kRowPayment_FieldValue;
    case TQxPaymentFieldInfo::PAYMENT_FIELD_TYPE:
        return &kRowPayment_FieldType;
    case TQxPaymentFieldInfo::PAYMENT_FIELD_LABEL:
        return &kRowPayment_FieldLabel;
    case TQxPaymentFieldInfo::PAYMENT_FIELD_DESC:
        return &kRowPayment_FieldDesc;
    case TQxPaymentFieldInfo::PAYMENT_FIELD_LIST:
        return &kRowPayment_FieldList;
    case TQxPaymentFieldInfo::PAYMENT_FIELD_MULTISELSEP:
        return &kRowPayment_FieldMultiSelSep;
    }
    return nullptr;
}

// Undoes the entity forms that the wiki conversion leaves doubly encoded and puts the text on one
// line (unless told to keep its lines); the quoting itself is the JSON encoder's, which also
// keeps backslashes, lone line feeds and "</script>" inside the string.
static QString CartText(QString text, bool oneLine = true)
{
    // "&#38;" is an encoded ampersand, so "&#38;#39;" is "&#39;" encoded once more and becomes a
    // plain apostrophe. The non-breaking space is dropped, not replaced by a space. All
    // replacements must come before the encoding: a quotation mark restored afterwards would end
    // the string early.
    text.replace(QStringLiteral("&#38;#39;"), QStringLiteral("'"));
    text.replace(QStringLiteral("&#38;#160;"), QString());
    text.replace(QStringLiteral("&#38;#34;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&#60;br&#62;"), QStringLiteral("<br>"));
    // Only complete CR LF pairs become a space, and this has to happen while they are still raw
    // characters, before the encoder escapes them.
    if (oneLine)
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return EncodeJSONString(text);
}

// Without an open site there is nothing to convert with, and the text is returned as it came.
static QString WikiToHtml(const QString &text)
{
    const TQxSite *site = QxMainServices().FCurrentSite;
    return site ? site->Wiki2Html(text, 0) : text;
}

// Copies the element by writing it out as XML and parsing that text, so later changes to this
// object do not reach xmlPayment. Null leaves the document without content. No file name is set
// here, so Save needs one from its caller.
TQxPayment::TQxPayment(const TXMLTag *xmlPayment)
{
    if (xmlPayment)
        (void)Parse(xmlPayment->GenerateXML()); // an element's own text reads back
    CollectFieldsAndScripts();
}

// The argument is either a path or the XML text itself: when no file of that name exists, the
// string is parsed as the document.
TQxPayment::TQxPayment(const QString &filename)
    : FFilename(filename)
{
    // A damaged payment mode offers the fields and scripts that could be read.
    if (!filename.isEmpty() && QFileInfo(filename).isFile())
        (void)Parse(ReadTextFileEnc(filename, TEncoding::UTF8));
    else
        (void)Parse(filename);
    // Must follow the parsing, because the lists are taken from the finished tree.
    CollectFieldsAndScripts();
}

// The lists hold pointers to elements inside this document's tree, which is why a change made
// through GetField ends up in what Save writes. They are a snapshot: code that parses again, or
// adds or removes field or script elements, has to call this again. A missing branch gives an
// empty list.
void TQxPayment::CollectFieldsAndScripts()
{
    FMissingFieldname.clear();
    const TXMLTag *fields = FindTag(kFieldsPath);
    Ffields = fields ? fields->FindTags(QStringLiteral("field")) : TXMLTags();
    const TXMLTag *scripts = FindTag(kScriptsPath);
    Fscripts = scripts ? scripts->FindTags(QStringLiteral("scriptfile")) : TXMLTags();
}

// A given name takes precedence but is not remembered, so a later call without a name still goes
// to FFilename. The text is written as UTF-8, the encoding the file constructor reads.
bool TQxPayment::Save(const QString &AFilename)
{
    const QString target = AFilename.isEmpty() ? FFilename : AFilename;
    if (target.isEmpty())
        return false;
    return WriteTextFileEnc(target, Generate(), TEncoding::UTF8, true);
}

// Null when the field is missing or marked unused, so callers must allow for both.
TXMLTag *TQxPayment::GetField(const QString &fieldname) const
{
    return FindVisible(Ffields, fieldname);
}

TXMLTag *TQxPayment::GetScript(const QString &fieldname) const
{
    return FindVisible(Fscripts, fieldname);
}

// The default stands in for a piece that an existing field lacks. A field that is missing or
// marked unused gives an empty string instead, whatever default was passed.
QString TQxPayment::GetFieldInfo(const QString &fieldname, TQxPaymentFieldInfo info,
                                 const QString &defaultInfo) const
{
    const TXMLTag *field = GetField(fieldname);
    if (!field)
        return QString();
    const TRow<TKind::String> *row = FieldInfoRow(info);
    return row ? QxSettings::GetOr(field, *row, defaultInfo) : defaultInfo;
}

// One script in use whose extension is ".php" is enough; scripts marked unused do not count. The
// comparison is case-sensitive.
bool TQxPayment::UsePHP() const
{
    for (const TXMLTag *script : Fscripts) {
        if (script->GetAttr(QStringLiteral("used")) == u"no")
            continue;
        if (FileExt(QxSettings::Get(script, kRowPayScript_FileName)) == u".php")
            return true;
    }
    return false;
}

QString TQxPayment::GetInternalName() const
{
    return QxSettings::Get(this, kRowPayment_Name);
}

QString TQxPayment::GetType() const
{
    return QxSettings::Get(this, kRowPayment_Type);
}

QString TQxPayment::GetVersion() const
{
    return QxSettings::Get(this, kRowPayment_Version);
}

QString TQxPayment::GetJSCallbackFunction() const
{
    return QxSettings::Get(this, kRowPayment_Callback);
}

// The field's list wins, and its single value is the fallback. With a value of "EUR" and no list
// the result is "EUR"; without a currency field both lookups are empty.
QString TQxPayment::GetCurrencyList() const
{
    const QString currency = QStringLiteral("currency");
    return GetFieldInfo(currency, TQxPaymentFieldInfo::PAYMENT_FIELD_LIST,
                        GetFieldInfo(currency, TQxPaymentFieldInfo::PAYMENT_FIELD_VALUE));
}

// Searches the tree directly instead of going through GetField, so fields marked unused are
// included.
TXMLTags TQxPayment::GetLocalizedFields() const
{
    const TXMLTag *fields = FindTag(kFieldsPath);
    return fields ? fields->FindAttrTags(QStringLiteral("field"), QStringLiteral("localized"),
                                         QStringLiteral("yes"))
                  : TXMLTags();
}

// For index 3 this looks for "payment-3-btn.*" in the site's payments folder, and a file
// "payment-3-btn.PNG" gives ".png". The first file found decides. A negative index, no open site
// or no payments folder gives an empty result.
QString TQxPayment::GetButtonImageFileExt(int paymentIndex) const
{
    const TQxSite *site = QxMainServices().FCurrentSite;
    if (paymentIndex < 0 || !site || site->FDirPayments.isEmpty())
        return {};
    QStringList files;
    FindFiles(site->FDirPayments + QStringLiteral("payment-") + QString::number(paymentIndex) +
                  QStringLiteral("-btn.*"),
              &files);
    return files.isEmpty() ? QString() : FileExt(files.first()).toLower();
}

// Builds the array by position, so the order of the entries must agree with the script that reads
// them. The wiki conversion runs before CartText, which cleans up the entities that conversion
// leaves behind.
QString TQxPayment::GetPayment_SC_PAYMODE(int index) const
{
    const QString description = CartText(WikiToHtml(Description()));
    const QString instructions = CartText(WikiToHtml(Instructions()));
    // The merchant's own payment code keeps its line breaks: on one line, the rest of the code
    // would join the first line comment.
    const QString script = CartText(GetType() == u"script" ? UserScriptCode() : QString(), false);
    QString icon = IconFilename();
    if (!icon.isEmpty()) {
        // A vector version is preferred when the templates folder has one: "icon.pm.cc.png"
        // becomes "icon.pm.cc.svg" if that file exists, otherwise the name stays.
        const QString svg = ChangeFileExt(icon, QStringLiteral(".svg"));
        if (QFileInfo(ShopTemplatesFolder() + svg).isFile())
            icon = svg;
    }
    // Fills the fourth and sixth positions, so that the entries after them do not shift.
    const QString empty = EncodeJSONString(QString());
    // The precision pads the index to four digits: 7 gives 'p0007' and 12345 gives 'p12345'. This
    // entry is quoted by hand because it holds nothing that needs escaping.
    const QStringList items = {
        QStringLiteral("'") + QString::asprintf("p%.4d", index) + QStringLiteral("'"),
        description,
        EncodeJSONString(Zones()),
        empty,
        EncodeJSONString(GetJSCallbackFunction()),
        empty,
        EncodeJSONString(icon),
        instructions,
        script,
    };
    return QStringLiteral("[ ") + items.join(QStringLiteral(", ")) + QStringLiteral(" ]");
}

// Document values

bool TQxPayment::Enabled() const
{
    // This value and the ones below it are rows of the document itself, not field entries, so
    // reading and writing them does not depend on a field being present or in use.
    return QxSettings::Get(this, kRowPayment_Enabled);
}

void TQxPayment::SetEnabled(bool Value)
{
    QxSettings::Write(this, kRowPayment_Enabled, Value);
}

QString TQxPayment::TimeOffset() const
{
    return QxSettings::Get(this, kRowPayment_TimeOffset);
}

void TQxPayment::SetTimeOffset(const QString &Value)
{
    QxSettings::Write(this, kRowPayment_TimeOffset, Value);
}

bool TQxPayment::UseServerTime() const
{
    return QxSettings::Get(this, kRowPayment_UseServerTime);
}

void TQxPayment::SetUseServerTime(bool Value)
{
    QxSettings::Write(this, kRowPayment_UseServerTime, Value);
}

QString TQxPayment::Presentation() const
{
    return QxSettings::Get(this, kRowPayment_ProviderPresentation);
}

// Returns the stored code for any type of mode; GetPayment_SC_PAYMODE passes it on only when the
// type is "script".
QString TQxPayment::UserScriptCode() const
{
    return QxSettings::Get(this, kRowPayment_UserScript);
}

void TQxPayment::SetUserScriptCode(const QString &Value)
{
    QxSettings::Write(this, kRowPayment_UserScript, Value);
}

// The filter applies to reading only: SetZones stores ":0" as given, and it then reads back as
// empty. A value such as ":0.5/1" does not match either test and is returned whole.
QString TQxPayment::Zones() const
{
    const QString zones = QxSettings::Get(this, kRowPayment_Zones);
    // ":0" is what the shop settings store for a mode without per-zone values.
    if (zones == u":0" || zones.startsWith(QStringLiteral(":0/")))
        return {};
    return zones;
}

void TQxPayment::SetZones(const QString &Value)
{
    QxSettings::Write(this, kRowPayment_Zones, Value);
}

QString TQxPayment::Taxes() const
{
    return QxSettings::Get(this, kRowPayment_Taxes);
}

void TQxPayment::SetTaxes(const QString &Value)
{
    QxSettings::Write(this, kRowPayment_Taxes, Value);
}

// Field values

// A field's value per language goes through the open site's languages, under the key of the
// entry's value.
static QString ReadFieldLoc(const TXMLTag *field)
{
    return field ? ReadSiteLocString(field, kRowPayment_FieldValue.StoredKey(), QString(), false)
                 : QString();
}

static void WriteFieldLoc(TXMLTag *field, const QString &value)
{
    // A missing or unused field is not created, so the value is dropped without notice.
    if (field)
        WriteSiteLocString(field, kRowPayment_FieldValue.StoredKey(), value, false);
}

// As in GetFieldInfo, the default serves a field without a value, while a null field gives an
// empty string.
static QString ReadFieldValue(const TXMLTag *field, const QString &defValue = QString())
{
    return field ? QxSettings::GetOr(field, kRowPayment_FieldValue, defValue) : QString();
}

static void WriteFieldValue(TXMLTag *field, const QString &value)
{
    QxSettings::Write(field, kRowPayment_FieldValue, value);
}

// A flag field: a field without its value counts as defValue, a missing field as off.
static bool ReadFieldFlag(const TXMLTag *field, const QString &defValue)
{
    // Only the exact text "1" means on; "yes" or "true" would read as off.
    return ReadFieldValue(field, defValue) == u"1";
}

// Off is written as "0" and not by removing the value, since a flag whose default is "1" would
// otherwise read as on again.
static void WriteFieldFlag(TXMLTag *field, bool value)
{
    WriteFieldValue(field, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QString TQxPayment::Title() const
{
    return ReadFieldLoc(GetField(QStringLiteral("payment_title")));
}

void TQxPayment::SetTitle(const QString &Value)
{
    WriteFieldLoc(GetField(QStringLiteral("payment_title")), Value);
}

QString TQxPayment::Description() const
{
    return ReadFieldLoc(GetField(QStringLiteral("payment_desc")));
}

void TQxPayment::SetDescription(const QString &Value)
{
    WriteFieldLoc(GetField(QStringLiteral("payment_desc")), Value);
}

QString TQxPayment::Instructions() const
{
    return ReadFieldLoc(GetField(QStringLiteral("payment_instr")));
}

void TQxPayment::SetInstructions(const QString &Value)
{
    WriteFieldLoc(GetField(QStringLiteral("payment_instr")), Value);
}

QString TQxPayment::ButtonText() const
{
    return ReadFieldLoc(GetField(QStringLiteral("button_text")));
}

void TQxPayment::SetButtonText(const QString &Value)
{
    WriteFieldLoc(GetField(QStringLiteral("button_text")), Value);
}

QString TQxPayment::EmailInstructions() const
{
    return ReadFieldLoc(GetField(QStringLiteral("email_instr")));
}

void TQxPayment::SetEmailInstructions(const QString &Value)
{
    WriteFieldLoc(GetField(QStringLiteral("email_instr")), Value);
}

// Translates old names on reading and leaves the stored value alone: "icon.pm.cc4.png" is reported
// as "icon.pm.cc.png". Names not listed below pass through unchanged.
QString TQxPayment::IconFilename() const
{
    const QString icon = ReadFieldValue(GetField(QStringLiteral("payment_icon")));
    // Icons of older versions were merged into one icon per kind.
    static const QList<std::pair<QStringList, QString>> merged = {
        {{QStringLiteral("icon.pm.pp2.png"), QStringLiteral("icon.pm.pp3.png"),
          QStringLiteral("icon.pm.pp4.png")},
         QStringLiteral("icon.pm.pp.png")},
        {{QStringLiteral("icon.pm.pagseguro1.png"), QStringLiteral("icon.pm.pagseguro2.png")},
         QStringLiteral("icon.pm.pagseguro.png")},
        {{QStringLiteral("icon.pm.mastercard2.png")}, QStringLiteral("icon.pm.mastercard.png")},
        {{QStringLiteral("icon.pm.check2.png"), QStringLiteral("icon.pm.check3.png")},
         QStringLiteral("icon.pm.check.png")},
        {{QStringLiteral("icon.pm.cc2.png"), QStringLiteral("icon.pm.cc3.png"),
          QStringLiteral("icon.pm.cc4.png"), QStringLiteral("icon.pm.cc5.png"),
          QStringLiteral("icon.pm.cc6.png")},
         QStringLiteral("icon.pm.cc.png")},
    };
    // No old name appears in two groups, so the order of the groups does not matter. A name added
    // to a second group would be decided by the first.
    for (const auto &[older, current] : merged) {
        if (older.contains(icon))
            return current;
    }
    return icon;
}

// Stores the name as given, so an old name set here reads back as its merged successor.
void TQxPayment::SetIconFilename(const QString &Value)
{
    WriteFieldValue(GetField(QStringLiteral("payment_icon")), Value);
}

QString TQxPayment::ButtonImage() const
{
    return ReadFieldValue(GetField(QStringLiteral("button_image")));
}

void TQxPayment::SetButtonImage(const QString &Value)
{
    WriteFieldValue(GetField(QStringLiteral("button_image")), Value);
}

// On when the field exists without a value, off when the mode has no such field.
bool TQxPayment::UploadSC() const
{
    return ReadFieldFlag(GetField(QStringLiteral("upload_sc")), QStringLiteral("1"));
}

void TQxPayment::SetUploadSC(bool Value)
{
    WriteFieldFlag(GetField(QStringLiteral("upload_sc")), Value);
}

// The stored flag is necessary but, for the mode named "PayPal", not sufficient: the open site's
// order form must qualify too. SetUploadCI(true) can therefore still read back as false.
bool TQxPayment::UploadCI() const
{
    if (!ReadFieldFlag(GetField(QStringLiteral("upload_ci")), QStringLiteral("1")))
        return false;
    if (GetInternalName() != u"PayPal")
        return true;
    // The provider receives the customer's details only when the order form collects them all;
    // without an open site that cannot be known.
    const TQxSite *site = QxMainServices().FCurrentSite;
    return site && site->ValidPayPalCIFields();
}

void TQxPayment::SetUploadCI(bool Value)
{
    WriteFieldFlag(GetField(QStringLiteral("upload_ci")), Value);
}

bool TQxPayment::UploadVersion() const
{
    return ReadFieldFlag(GetField(QStringLiteral("upload_version")), QStringLiteral("1"));
}

void TQxPayment::SetUploadVersion(bool Value)
{
    WriteFieldFlag(GetField(QStringLiteral("upload_version")), Value);
}

bool TQxPayment::PayPalShipping() const
{
    return ReadFieldFlag(GetField(QStringLiteral("use_shipping")), QStringLiteral("1"));
}

void TQxPayment::SetPayPalShipping(bool Value)
{
    WriteFieldFlag(GetField(QStringLiteral("use_shipping")), Value);
}

// Unlike the flags above, this one defaults to "0", so a field without a value means off.
bool TQxPayment::PayPalBtnPill() const
{
    return ReadFieldFlag(GetField(QStringLiteral("btn_pp_pill")), QStringLiteral("0"));
}

void TQxPayment::SetPayPalBtnPill(bool Value)
{
    WriteFieldFlag(GetField(QStringLiteral("btn_pp_pill")), Value);
}

// "gold" applies to a field without a value; a mode that lacks the field gives an empty string.
QString TQxPayment::PayPalBtnColor() const
{
    return ReadFieldValue(GetField(QStringLiteral("btn_pp_color")), QStringLiteral("gold"));
}

void TQxPayment::SetPayPalBtnColor(const QString &Value)
{
    WriteFieldValue(GetField(QStringLiteral("btn_pp_color")), Value);
}

// The result ends with a slash, and callers append a file name directly. DataDir is joined without
// a separator and so has to end with one itself.
QString ShopTemplatesFolder()
{
    return QxMainServices().DataDir() + QStringLiteral("templates/shopcart/");
}
