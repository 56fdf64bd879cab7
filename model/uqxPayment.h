#pragma once

#include "SharedUni/sNKXML.h"

#include <QString>

// The parts of a payment field, in this order.
enum class TQxPaymentFieldInfo {
    PAYMENT_FIELD_VARNAME,    // "var_name"
    PAYMENT_FIELD_VALUE,      // "value"
    PAYMENT_FIELD_TYPE,       // "var_type"
    PAYMENT_FIELD_LABEL,      // "var_label"
    PAYMENT_FIELD_DESC,       // "var_desc"
    PAYMENT_FIELD_LIST,       // "var_list"
    PAYMENT_FIELD_MULTISELSEP // "var_multisel_sep"
};

// One payment mode of the shop: a document whose root is "payment", with its fields and script
// files, read from a preset file, a "payment" element of the site document or an XML text.
class TQxPayment : public TXMLParser
{
public:
    // A detached copy of a "payment" element.
    explicit TQxPayment(const TXMLTag *xmlPayment);
    // The file when it exists (read as UTF-8), else the argument read as a payment-mode text.
    explicit TQxPayment(const QString &filename);

    // Writes the document (UTF-8 with byte-order mark) to AFilename, else to the file it was read
    // from; false when it could not be written.
    bool Save(const QString &AFilename = QString());

    // The visible field (or script file) of that name: the first of the name, unless it is
    // marked "used" = "no".
    TXMLTag *GetField(const QString &fieldname) const;
    TXMLTag *GetScript(const QString &fieldname) const;
    QString GetFieldInfo(const QString &fieldname, TQxPaymentFieldInfo info,
                         const QString &defaultInfo = QString()) const;
    bool UsePHP() const;
    QString GetInternalName() const;
    QString GetType() const;
    QString GetVersion() const;
    QString GetJSCallbackFunction() const;
    QString GetCurrencyList() const;
    TXMLTags GetLocalizedFields() const;
    // The lower-case extension of the site's button image of the mode at that position.
    QString GetButtonImageFileExt(int paymentIndex) const;
    // The mode's row of the cart's payment list.
    QString GetPayment_SC_PAYMODE(int index) const;
    // Writes the mode's icon, button image, client scripts and server scripts into the output
    // folder of the main window's current site, in its generation under way (a step of the site
    // build, with its options) or a design one.
    void GeneratePaymentScripts();

    // Properties.
    bool Enabled() const;
    void SetEnabled(bool Value);
    QString TimeOffset() const;
    void SetTimeOffset(const QString &Value);
    bool UseServerTime() const;
    void SetUseServerTime(bool Value);
    QString Presentation() const;
    QString UserScriptCode() const;
    void SetUserScriptCode(const QString &Value);
    QString Zones() const;
    void SetZones(const QString &Value);
    QString Taxes() const;
    void SetTaxes(const QString &Value);
    QString Title() const;
    void SetTitle(const QString &Value);
    QString Description() const;
    void SetDescription(const QString &Value);
    QString Instructions() const;
    void SetInstructions(const QString &Value);
    QString ButtonText() const;
    void SetButtonText(const QString &Value);
    QString EmailInstructions() const;
    void SetEmailInstructions(const QString &Value);
    QString IconFilename() const;
    void SetIconFilename(const QString &Value);
    QString ButtonImage() const;
    void SetButtonImage(const QString &Value);
    bool UploadSC() const;
    void SetUploadSC(bool Value);
    bool UploadCI() const;
    void SetUploadCI(bool Value);
    bool UploadVersion() const;
    void SetUploadVersion(bool Value);
    bool PayPalShipping() const;
    void SetPayPalShipping(bool Value);
    bool PayPalBtnPill() const;
    void SetPayPalBtnPill(bool Value);
    QString PayPalBtnColor() const;
    void SetPayPalBtnColor(const QString &Value);

    QString FFilename;
    TXMLTags Ffields;
    TXMLTags Fscripts;
    QString FMissingFieldname;

private:
    void CollectFieldsAndScripts();
};

// The program's shop templates folder ("templates/shopcart/" of the program data folder).
QString ShopTemplatesFolder();
